#pragma once

// The one-shot operation tools of the mesh editor. Element operations of the work modes: Create
// Face, Delete Vertex, Weld Vertices, Vertex Connection and Measure Distance (vertex mode),
// Delete Edge and Switch Sharpness (edge mode), Remesh Face, Delete Face and Triangulate Face
// (face mode). Whole-mesh operations of the mesh editor's own table: Fill Holes, Global Remesh,
// Triangulate Mesh and Update Normals, and the Catmull-Clark subdivision, which no table lists.
// Each row's status function offers its tool for the current element selection and hands out the
// tool's parameter container; the tool does its whole work in its constructor, where it hands
// one undo command (lton_mesh_editor_undo.h) to the host, whose push performs the edit. Measure
// Distance changes nothing and writes its read-out into its container instead.
//
// Every class is a MeshEditorTool (bound to the first graph's mesh editor) without members of its
// own; its activeStatus is the base's 0, so the host deletes it at its next check. Ownership: the
// host owns the tool and the container it passed; the graphs, the node, the dispatcher and the
// callback are borrowed. Interface thread only.
//
// Status rules. The selection rule looks at the first graph alone: 0 when it holds no mesh editor
// among its own nodes or the editor has a subdivision applied, else 2 when the count of selected
// elements of the tool's kind satisfies the tool's condition, else 0. The base rule is
// MeshEditorTool::status (exactly one graph); Vertex Connection and Measure Distance also want
// exactly two selected vertices, the whole-mesh tools nothing more. With out given, the container
// is built first, whatever the answer (the caller owns it).

#include "lton_mesheditortool.h"

#include <QList>

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTOVNodes {

// "Create Face" (vertex table): 3 or 4 selected vertices; "Face Create" (FaceCreateUndo).
class FaceCreateTool : public MeshEditorTool
{
public:
    static constexpr const char *ClassName = "FaceCreateTool";
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    FaceCreateTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~FaceCreateTool() override;
};

// "Delete Vertex" (vertex table): at least one selected vertex; "Vertex Delete"
// (VertexDeleteUndo).
class VertexDeleteTool : public MeshEditorTool
{
public:
    static constexpr const char *ClassName = "VertexDeleteTool";
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    VertexDeleteTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~VertexDeleteTool() override;
};

// "Weld Vertices" (vertex table): at least one selected vertex; "Vertices Weld" (WeldUndo, which
// reads "weldToAverage" of the container).
class WeldTool : public MeshEditorTool
{
public:
    static constexpr const char *ClassName = "WeldTool";
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    WeldTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~WeldTool() override;
};

// "Vertex Connection" (vertex table): base rule and exactly two selected vertices; "Vertex
// Connection" (VertexConnectionUndo).
class VertexConnectionTool : public MeshEditorTool
{
public:
    static constexpr const char *ClassName = "VertexConnectionTool";
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    VertexConnectionTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~VertexConnectionTool() override;
};

// "Measure Distance" (vertex table): base rule and exactly two selected vertices. With exactly
// two selected vertices of the mesh, p0 the first and p1 the second, the constructor writes the
// length of p1 - p0 into "dist" and then its three components into "xyzDist" of the container it
// was given (nothing without one); it builds no command.
class DistanceMeasurementTool : public MeshEditorTool
{
public:
    static constexpr const char *ClassName = "DistanceMeasurementTool";
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    DistanceMeasurementTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~DistanceMeasurementTool() override;
};

// "Delete Edge" (edge table): at least one selected edge; "Edge Delete" (EdgeDeleteUndo).
class EdgeDeleteTool : public MeshEditorTool
{
public:
    static constexpr const char *ClassName = "EdgeDeleteTool";
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    EdgeDeleteTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~EdgeDeleteTool() override;
};

// "Switch Sharpness" (edge table): at least one selected edge; "Switch Sharpness"
// (SwitchSharpnessUndo).
class SwitchSharpnessTool : public MeshEditorTool
{
public:
    static constexpr const char *ClassName = "SwitchSharpnessTool";
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    SwitchSharpnessTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~SwitchSharpnessTool() override;
};

// "Remesh Face" (face table): at least one selected face; "Face Subdivision" (FaceRemeshUndo).
// Its remesh parameters are shared with the whole-mesh remesh and both remesh commands.
class FaceRemeshTool : public MeshEditorTool
{
public:
    // The values generateParams binds, in the order of the parameters.
    struct Params
    {
        int numVerts = 100;
        float gradation = 0.0f;
        int subsamplingThreshold = 10;
        int needMerge = 1;
    };

    static constexpr const char *ClassName = "FaceRemeshTool";
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "Remesh Mesh" ("General", "numVerts", "gradation",
    // "subsampling_threshold", and "needMerge" only with merge) to the container and sets its
    // help to the Remesh Face title and body. With params given the values live in its fields
    // (loading a stored state into the container fills the record); without, in the parameters'
    // own storage.
    static void generateParams(VAZevir::IParameterContainer *container, Params *params, bool merge);

    FaceRemeshTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~FaceRemeshTool() override;
};

// "Delete Face" (face table): at least one selected face; "Face Delete" (FaceDeleteUndo).
class FaceDeleteTool : public MeshEditorTool
{
public:
    static constexpr const char *ClassName = "FaceDeleteTool";
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    FaceDeleteTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~FaceDeleteTool() override;
};

// "Triangulate Face" (face table): at least one selected face; "Face Triangulate"
// (FaceTriangulateUndo).
class FaceTriangulateTool : public MeshEditorTool
{
public:
    static constexpr const char *ClassName = "FaceTriangulateTool";
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    FaceTriangulateTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~FaceTriangulateTool() override;
};

// "Fill Holes" (mesh editor table): base rule; "Fill Holes" (FillHolesUndo, no parameters). Every
// hole of the mesh is closed by a smoothed patch; the selection stays.
class FillHolesTool : public MeshEditorTool
{
public:
    static constexpr const char *ClassName = "FillHolesTool";
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    FillHolesTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~FillHolesTool() override;
};

// "Global Remesh" (mesh editor table): base rule; "Global Remesh" (GlobalRemeshUndo). Its
// container "globalremesh" holds the remesh parameters of Remesh Face without "needMerge", with
// help of its own. The selection stays.
class GlobalRemeshTool : public MeshEditorTool
{
public:
    static constexpr const char *ClassName = "GlobalRemeshTool";
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    GlobalRemeshTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~GlobalRemeshTool() override;
};

// "Triangulate Mesh" (mesh editor table): base rule; "Mesh Triangulate" (MeshTriangulateUndo).
// Clears the selection.
class MeshTriangulateTool : public MeshEditorTool
{
public:
    static constexpr const char *ClassName = "MeshTriangulateTool";
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    MeshTriangulateTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~MeshTriangulateTool() override;
};

// "Update Normals" (mesh editor table): base rule; "Update Normals" (UpdateNormalsUndo). The
// selection stays.
class UpdateNormalsTool : public MeshEditorTool
{
public:
    // The values generateParams binds, in the order of the parameters (0 or 1 each).
    struct Params
    {
        int updateFaceNormals = 1;
        int updateVertexNormals = 1;
    };

    static constexpr const char *ClassName = "UpdateNormalsTool";
    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "Update Normals" ("General", "updateFaceNormals", "updateVertexNormals")
    // and sets the help with its link. Storage as for FaceRemeshTool::generateParams.
    static void generateParams(VAZevir::IParameterContainer *container, Params *params);

    UpdateNormalsTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~UpdateNormalsTool() override;
};

// The Catmull-Clark subdivision of the whole mesh: base rule; "Catmull-Clark Subdivision"
// (CCSubdivisionUndo) by "numIters" levels. Complete, but no tool table lists it and it has no
// factory: the mesh editor's subdivision row starts the subdivision modifier's tool instead. The
// selection stays.
class CCSubdivisionTool : public MeshEditorTool
{
public:
    // The values generateParams binds.
    struct Params
    {
        int numIters = 1;
    };

    static constexpr const char *ClassName = "CCSubdivisionTool";
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "Catmull-Clark Subdivision" ("General", "numIters") and sets the help with
    // its link. Storage as for FaceRemeshTool::generateParams.
    static void generateParams(VAZevir::IParameterContainer *container, Params *params);

    CCSubdivisionTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~CCSubdivisionTool() override;
};

} // namespace LTOVNodes
