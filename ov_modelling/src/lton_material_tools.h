#pragma once

// The texturing tools of editable meshes: UV mapping (planar, cylindrical, cubic and spherical
// projection, or angle-based flattening, into a new texture with its image texture node), the
// removal of one texture with the nodes that fed it, and the material id of the selected faces.
// Each tool does its work in its constructor through one undo command handed to the host.
//
// Texture id t of a face is served by the material dispatcher's inputs "tex" t+1 and "alpha" t+1.

#include "lton_mesheditortool.h"

#include "lton_nodegraph.h"
#include "lton_uvpainter.h"

#include "FacetryTypes.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QString>
#include <QUndoCommand>

#include <utility>
#include <vector>

namespace VAZevir {
class IParameterContainer;
class Parameter;
} // namespace VAZevir

namespace LTTracer {
class NodeMaterialDispatcher;
} // namespace LTTracer

namespace LTOVNodes {

// "UV Mapping", offered twice: as a face tool that maps the selected faces (every face when none
// is selected) and as an object tool that clears the element selection and maps the whole mesh.
// The pivot of the cylindrical and spherical projections is the centre of the selection's box in
// mesh coordinates (the origin when nothing is selected). Without a container (a script host
// that asked for none) the mapping runs with the tool's default parameters.
//
// Ownership: as MeshEditorTool; the container is the host's. Interface thread only.
class UVMappingTool : public MeshEditorTool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::UVMappingTool)

public:
    static constexpr const char *ClassName = "UVMappingTool";

    // What the parameters can bind to.
    struct Params
    {
        int axis = 0;
        int mapType = 0;
        int worldCoordinates = 0;
    };

    UVMappingTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params, bool objectMode);
    ~UVMappingTool() override;

    // The face tool; null with the warning "UVMappingTool tool creation failed: nodegraph is not
    // specified" for an empty list.
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // The object tool; null without a warning for an empty list.
    static ITool *create_object_mode(const QList<OVNodeGraph *> &graphs,
        IEventDispatcher *dispatcher, IToolCallback *callback,
        VAZevir::IParameterContainer *params);
    // The mesh rows' common status; with out given, *out is a new "uvmapping" container (the
    // caller's) with UVMappingParamCallback registered.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out,
        bool objectMode);
    static int status_face_mode(
        const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    static int status_object_mode(
        const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "UV Mapping" and the help; the parameters bind to params when given.
    static void generateParams(
        VAZevir::IParameterContainer *container, Params *params, bool objectMode);
};

// The "uvmapping" container's change callback: "Cubic" and "ABF" switch "axis" inactive, the
// other map types switch it active. userData is not used.
void UVMappingParamCallback(
    VAZevir::IParameterContainer *container, VAZevir::Parameter *parameter, void *userData);

// The whole mapping as one undo step. The first redo projects the faces (or flattens them) and
// records their former UVs and texture ids; every redo then gives the faces a new texture and
// links an image texture node to the next free "tex" N and "alpha" N of the object's material
// dispatcher (the material provider of the node's first transformation path); undo puts UVs and
// texture ids back, removes the mesh's last texture and keeps the image node in a holding graph
// of the command's own, so that redo brings back the same node on the same inputs.
//
// When no image node can be linked (no dispatcher, the image type not registered, or no free
// "tex" input) the UVs and the texture ids are still written, a warning says why, and later
// steps leave the image node out likewise. A node gone at undo or redo makes that step do
// nothing (the mesh editor), or leaves the image node alone (the image node).
//
// Ownership: the scene undo stack owns the command; the command owns its holding graph and what
// it holds; the top-level graph and the callback are borrowed. Interface thread only.
class UVMappingUndo : public AtlasEditUndo
{
public:
    // Per dominant axis (X, Y, Z) and normal sign (<= 0, > 0): the offset of a cube side's
    // quarter-size UVs in the cross laid out on a 4 x 4 grid.
    static const Facetry::Vec3 g_cube_face_displacement[3][2];

    UVMappingUndo(const QString &text, const NodeMeshEditor *node, const Facetry::Vec3 &pivot,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~UVMappingUndo() override;

    void redo() override;
    void undo() override;

    // The raw projected UVs of one face's corners, written into mesh; box is (min, max).
    void uvMap(Facetry::Mesh &mesh, int face, const std::pair<Facetry::Vec3, Facetry::Vec3> &box);
    void uvPlanar(Facetry::Mesh &mesh, int face, int axis,
        const std::pair<Facetry::Vec3, Facetry::Vec3> &box, bool allAxes);
    void uvCylindric(Facetry::Mesh &mesh, int face);
    void uvCubic(Facetry::Mesh &mesh, int face, const std::pair<Facetry::Vec3, Facetry::Vec3> &box);
    void uvSpherical(Facetry::Mesh &mesh, int face);

    // The image texture node's graph uid (-1 while none was linked) and the inputs it feeds
    // (empty until a redo linked it).
    int imageUid() const { return m_imageUid; }
    const QString &textureInput() const { return m_textureInput; }
    const QString &alphaInput() const { return m_alphaInput; }

protected:
    QList<Corner> execute() override;

private:
    // The angular projections: cylinder when spherical is false.
    void uvAngular(Facetry::Mesh &mesh, int face, bool spherical);
    // The dispatcher of the node's first transformation path; null without one.
    LTTracer::NodeMaterialDispatcher *dispatcherOf(NodeMeshEditor *node) const;
    // Links the image node (the held one, or a new one) to the dispatcher; false, with a warning
    // on the first redo, when it cannot.
    bool linkImage(NodeMeshEditor *node);
    // The painters' atlasUpdated, ContentChanged from the node and a change notice to the host.
    void announce(NodeMeshEditor *node);

    int m_uid;
    LTNodes::NodeGraph *m_topGraph;
    OVNodeGraph m_holding;
    IToolCallback *m_callback;
    int m_axis;
    int m_mapType;
    int m_worldCoordinates;
    Facetry::Vec3 m_pivot;
    QList<QPair<Facetry::FaceDynHandle, int>> m_previousTextureIds;
    int m_imageUid;
    QString m_textureInput;
    QString m_alphaInput;
    bool m_redone;
    // Set on the first redo when no image node could be linked: later steps leave it out.
    bool m_withoutImage;
};

// "Remove Texture": removes one texture ("textureId") of the object: its faces lose their
// texture, the image node that fed it (with the nodes that feed only that node) leaves the object
// graph, and the textures after it close the gap in the faces' ids and the dispatcher's inputs.
// Ownership: as MeshEditorTool. Interface thread only.
class RemoveTextureTool : public MeshEditorTool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::RemoveTextureTool)

public:
    static constexpr const char *ClassName = "RemoveTextureTool";

    struct Params
    {
        int textureId = 0;
    };

    RemoveTextureTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~RemoveTextureTool() override;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // The mesh rows' common status; with out given, *out is a new "removetexture" container.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    static void generateParams(VAZevir::IParameterContainer *container, Params *params);
};

// The removal as one undo step. Every redo works from the current state; a texture whose
// "tex" t+1 input is missing or not linked (or a node gone) changes nothing, and the undo of
// that step does nothing either. A texture id at or above the mesh's texture count whose input
// is linked all the same (an image linked by hand) leaves the faces' ids and the count alone;
// its nodes and inputs are handled as for any other. The removed nodes wait in a holding graph
// of the command's own; every node is found by uid at each step.
//
// Ownership: the scene undo stack owns the command; the command owns its holding graph and what
// it holds; the top-level graph and the callback are borrowed. Interface thread only.
class RemoveTextureUndo : public QUndoCommand
{
public:
    RemoveTextureUndo(const QString &text, const NodeMeshEditor *node,
        LTTracer::NodeMaterialDispatcher *dispatcher, IToolCallback *callback,
        VAZevir::IParameterContainer *params);
    ~RemoveTextureUndo() override;

    void redo() override;
    void undo() override;

    bool nothingRemoved() const { return m_nothingRemoved; }

private:
    IToolCallback *m_callback;
    int m_nodeUid;
    int m_dispatcherUid;
    LTNodes::NodeGraph *m_topGraph;
    bool m_nothingRemoved;
    // Whether the last redo took the texture off the mesh (its id below the texture count).
    bool m_meshChanged;
    // The mesh's texture count before the last redo, which undo gives back exactly.
    int m_texturesBefore;
    int m_textureId;
    std::vector<int> m_faces;
    OVNodeGraph m_holding;
    int m_colourUid;
    int m_alphaUid;
    QString m_colourTerminal;
    QString m_alphaTerminal;
};

// The material id tool: the selected faces take one material id ("materialId"). It has no row in
// any tool table. Ownership: as MeshEditorTool. Interface thread only.
class SetMaterialIdTool : public MeshEditorTool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::SetMaterialIdTool)

public:
    static constexpr const char *ClassName = "SetMaterialIdTool";

    struct Params
    {
        int materialId = 0;
    };

    SetMaterialIdTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~SetMaterialIdTool() override;

    // The mesh rows' common status; with out given, *out is a new "setmaterialid" container.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    static void generateParams(VAZevir::IParameterContainer *container, Params *params);
};

// The material id as one undo step. The first redo that finds selected faces records them with
// their ids; every redo sets their id (raising the mesh's material count as needed), undo gives
// them their former ids back (the count stays raised). Neither step notifies. Faces are found by
// their dynamic ids; a node gone makes a step do nothing.
class SetMaterialIdUndo : public QUndoCommand
{
public:
    SetMaterialIdUndo(
        const QString &text, const NodeMeshEditor *node, VAZevir::IParameterContainer *params);
    ~SetMaterialIdUndo() override;

    void redo() override;
    void undo() override;

private:
    NodeMeshEditor *findNode() const;

    int m_nodeUid;
    LTNodes::NodeGraph *m_topGraph;
    int m_materialId;
    QList<QPair<Facetry::FaceDynHandle, int>> m_previousMaterialIds;
};

} // namespace LTOVNodes
