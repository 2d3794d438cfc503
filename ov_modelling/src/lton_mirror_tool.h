#pragma once

// The mirror tool of the object and mesh tools ("Mirror Mesh"): keeps the part of an editable
// mesh on one side of a plane perpendicular to an axis, adds its reflection on the other side and
// can weld the seam, live while the tool is active; its geometry command and its scene undo step
// "Mirror Mesh".

#include "lton_mesh_editor_undo.h"
#include "lton_mesheditortool.h"

#include "ltu_transform.h"
#include "ltu_vector.h"

#include "FacetryCommand.h"
#include "FacetryFaceBuildRecord.h"
#include "FacetryMirroredObject.h"
#include "FacetryReplaceMeshCmd.h"
#include "FacetryShared.h"

#include <QCoreApplication>
#include <QList>

#include <memory>

namespace LTOVNodes {

struct TransformPath;

// The mesh-wide values a mirror's result depends on or carries: the material and texture counts
// and the smoothing angle, which change without raising the edit generation.
struct MirrorMeshValues
{
    static MirrorMeshValues of(const Facetry::Mesh &mesh);
    // The same values, the angle to the bit.
    bool operator==(const MirrorMeshValues &other) const;

    int materials = 0;
    int textures = 0;
    float smoothingAngle = 0.0f;
};

// What the mirror's preview steps share. The face records: a step that cuts (and welds) the same
// faces as one before it writes the links of its halves and of the welded join from them (see
// Facetry::FaceBuildRecord). And the kept half's template for the source they read: steps clip
// that source straight into a copy of it instead of clipping a copy of the source.
struct MirrorFaceRecords
{
    // An empty mesh with the source's properties and mesh-wide values (a cleared copy of it),
    // made anew when the source is another one, or its edit generation, material or texture
    // count or smooth-shading angle has changed since.
    const Facetry::Mesh &keptTemplate(const Facetry::SharedPointer<Facetry::Mesh> &source);

    Facetry::FaceBuildRecord kept;
    Facetry::FaceBuildRecord reflected;
    Facetry::FaceBuildRecord joined;

private:
    Facetry::SharedPointer<Facetry::Mesh> m_template;
    Facetry::SharedPointer<Facetry::Mesh> m_templateSource;
    unsigned long long m_templateGeneration = 0;
};

// The mirror as a replace-mesh command on target. The mirror runs on a fresh copy of source when
// one is given (a world-space copy of the object: the result is then mapped back into object
// space with the transform; with records, it reads source itself, see MirrorFaceRecords), else
// on a fresh copy of the target, so the target changes only by the final assignment: when the
// mirror delivers no mesh (nothing lies on the kept side) the target stays exactly as it was. Faces
// of more than four corners in the result become triangles, and the result's face and vertex
// normals are computed in the target's space. The target's former contents become the stored state
// by a swap, not a copy. The command keeps its own copy of the transform, since the transforms of
// the scene's paths are rebuilt by scene changes.
//
// A preview step (with records) may replace `previous`, the step undone right before it, as the
// steps of a drag of the offset follow each other: when previous mirrored the same source (the
// same world copy, unchanged, or the target, not edited since: ReplaceMeshCmd::undoneResult; and
// the same material and texture counts and smoothing angle of the source and the result) with
// the same transform and settings but the offset, and the plane divides the source's vertices as
// it did (Facetry::MirroredObject::remirror), execute takes over previous's result and rewrites
// only what the plane moved, instead of mirroring again; previous then holds no state
// (ReplaceMeshCmd::takeOver). Either way the result is the same. "Not edited" means what the edit
// generation tells (faces and positions) and the mesh-wide values named: corner coordinates, ids
// or flags changed on the mesh by something else between two steps of the tool are not looked for.
// Ownership: shares of the meshes; interface thread only.
class MirrorCmd : public Facetry::ReplaceMeshCmd
{
public:
    MirrorCmd(Facetry::SharedPointer<Facetry::Mesh> target,
        Facetry::MirroredObject::MirrorAxis axis, bool weld, bool flip, float offset, int tolerance,
        const VAZevir::AffineTransform *transform, Facetry::SharedPointer<Facetry::Mesh> source,
        std::shared_ptr<MirrorFaceRecords> records = nullptr,
        Facetry::SharedPointer<MirrorCmd> previous = nullptr);
    ~MirrorCmd() override;

    // The point of the mirror plane the last run found (in the space of the mirrored mesh);
    // (0, 0, 0) before the first run.
    const Facetry::Vec3 &planePos() const { return m_planePos; }
    // Whether the last run replaced the target by a mirrored mesh.
    bool mirrored() const { return m_mirrored; }
    // Whether the last run rewrote the previous step's result instead of mirroring again.
    bool rewrotePrevious() const { return m_rewrotePrevious; }

protected:
    void doOperation(VAZevir::StatusObserver *observer) override;

private:
    // The mirrored object of a run on source, with this step's settings.
    Facetry::SharedPointer<Facetry::MirroredObject> mirrorOf(
        Facetry::SharedPointer<Facetry::Mesh> source) const;
    // Previous's result rewritten for this step, swapped into the target; false (nothing
    // changed) when refused.
    bool remirrorPrevious();

    Facetry::SharedPointer<Facetry::Mesh> m_target;
    Facetry::MirroredObject::MirrorAxis m_axis;
    bool m_weld;
    bool m_flip;
    float m_offset;
    int m_tolerance;
    Facetry::Vec3 m_planePos;
    bool m_mirrored = false;
    bool m_hasTransform;
    VAZevir::AffineTransform m_transform;
    Facetry::SharedPointer<Facetry::Mesh> m_source;
    std::shared_ptr<MirrorFaceRecords> m_records;
    Facetry::SharedPointer<MirrorCmd> m_previous;
    bool m_rewrotePrevious = false;
    // How the last run's result is made (preview steps only), the world copy's edit generation
    // it was made from, and the mesh-wide values of the source it read and of the result (which
    // change without raising the edit generation).
    Facetry::MirrorLayout m_layout;
    unsigned long long m_sourceGeneration = 0;
    MirrorMeshValues m_sourceValues;
    MirrorMeshValues m_resultValues;
};

// The committed mirror as one undo step: the first redo reads the stored parameters and runs one
// MirrorCmd on the node's live mesh through the node's command manager; later runs move that
// manager by the step. After every undo and redo the UV painters of the object are told that the
// atlas changed. The transform is kept as a copy. Ownership as for the mesh edits; interface
// thread only.
class MirrorUndo : public MeshEditorCommandUndo
{
public:
    MirrorUndo(const QString &text, NodeMeshEditor *node,
        Facetry::SharedPointer<Facetry::CommandManager> manager, IToolCallback *callback,
        VAZevir::IParameterContainer *params, const VAZevir::AffineTransform *transform,
        Facetry::SharedPointer<Facetry::Mesh> source);
    ~MirrorUndo() override;

    void undo() override;
    void redo() override;

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;

private:
    void tellUvPainters();

    bool m_hasTransform;
    VAZevir::AffineTransform m_transform;
    Facetry::SharedPointer<Facetry::Mesh> m_source;
};

// The interactive mirror. Every parameter change, drag of the plane (the move handle, restricted
// to the mirror axis) and switch of the host's world-space mode undoes the one preview on the
// tool's own command manager and mirrors again; the plane is shown through the node's shared
// drawer state. In world-space mode the mirror works on a world-space copy of the mesh taken at
// the start. Closing the tool pushes one "Mirror Mesh"; after terminate (Escape) the mesh is left
// as it was.
//
// Ownership: as MeshEditorTool; the tool owns its world-space copy and its preview manager; the
// container is the host's unless the tool had to make one. The plane transform it lends the
// shared drawer state is withdrawn in the destructor. Interface thread only.
class MirrorTool : public MeshEditorTool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::MirrorTool)

public:
    static constexpr const char *ClassName = "MirrorTool";

    // What the parameters bind to.
    struct Params
    {
        int axis = 0;
        int weld = 0;
        int flip = 0;
        float offset = 0.0f;
        int tolerance = 2;
    };

    MirrorTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~MirrorTool() override;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // The mesh rows' common status; with out given, *out is a new "mirror" container.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "Mirror" and the help; the values bind to storage when given.
    static void generateParams(VAZevir::IParameterContainer *container, Params *storage);

    bool commonEvent(
        CommonEvent kind, const EventContext &context, const OglContext *oglContext) override;
    bool moveEvent(MoveEvent kind, const VAZevir::Vector &delta) override;
    QFlags<SrmFlag> srmToolsSupported() const override { return SrmMove; }
    int srmToolsAutoActivation() const override { return SrmMove; }
    int preferredTransMode() const override { return 2; }
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;
    bool terminate() override;

    void paramChanged(VAZevir::Parameter *parameter);

    Facetry::SharedPointer<Facetry::CommandManager> previewManager() const { return m_preview; }

private:
    bool worldSpace() const;
    void clearSnapMarks();

    Facetry::SharedPointer<Facetry::Mesh> m_worldCopy;
    // Shared by the preview steps of this tool.
    std::shared_ptr<MirrorFaceRecords> m_records {std::make_shared<MirrorFaceRecords>()};
    Facetry::SharedPointer<Facetry::CommandManager> m_preview;
    // The preview's last step, which the next one may take over.
    Facetry::SharedPointer<MirrorCmd> m_lastStep;
    VAZevir::IParameterContainer *m_container = nullptr;
    VAZevir::AffineTransform m_objectTransform;
    VAZevir::AffineTransform m_handleTransform;
    TransformPath *m_snapPaths[3] = {nullptr, nullptr, nullptr};
    float m_dragOffset = 0.0f;
    bool m_cancelled = false;
    bool m_ownsContainer = false;
};

} // namespace LTOVNodes
