#pragma once

// The extrusion object, "geometry.extruder": the node that keeps control polylines and extrudes
// one of them, as a planar outline, into its mesh; its shared drawer state and drawer; the
// "Extrusion Tool" with its sub-tools "Edit Line" and "Create Mesh"; and the undo step that makes
// the object graph.

#include "basegeometricdrawer.h"
#include "trianglemesh.h"

#include "lton_linedrawer.h"
#include "lton_lineeditdata.h"
#include "lton_lineobjecttools.h"

#include "lton_basetool.h"
#include "lton_descriptors.h"
#include "lton_drawershareddata.h"
#include "lton_geometricnode.h"
#include "lton_nodedatacopy.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"

#include "ltn_node.h"

#include "FacetryPolyline.h"
#include "FacetryTypes.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QUndoCommand>

#include <vector>

QT_BEGIN_NAMESPACE
class QDomDocument;
class QDomElement;
class QGLContext;
QT_END_NAMESPACE

namespace VAZevir {
class IParameterContainer;
class Parameter;
} // namespace VAZevir

namespace LTOVNodes {

class NodeGraphDrawer;

// The node is at once the tracer's triangle-mesh shape (the extruded mesh renders like any mesh
// object) and a geometric primitive with one geometry output "out". Its control polylines change
// through the polyline editor's commands; the mesh only through buildMesh (the "Create Mesh"
// tool), loading and assignment. Both are stored in the child element "polylines"
// (PolylinesElement).
//
// The type is one of the built-in types that a root does not offer: a root lists it only after
// addNodeType.
//
// Ownership: the node owns its container (which lists the shape's "mesh" parameters while the
// node lives) and its polylines, and shares its mesh with drawers and the tracer. Its shared
// drawer state (ExtruderDrawer::ExtruderShared) is made with the node and dies with it. The graph
// owns the node. Threads: interface thread only; buildMesh, loading and assignment replace the
// mesh, so they must not happen during a render.
class NodeExtruder : public LTTracer::TriangleMesh,
                     public LTTracer::BaseGeometricPrimitive,
                     public INodeDataCopy
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeExtruder)

public:
    // The built-in record of "geometry.extruder" (uuid aa1f78ae-770f-4c87-9349-c7b3a9e94634).
    static const OVNodeDescriptor &m_descriptor;
    // The type's tool table: "Extrusion Tool".
    static const ToolDescriptor *const m_tools_desc;

    // The node factory of the type: a new node with that uid.
    static LTNodes::Node *create(int uid);

    // No polylines, an empty mesh, the output "out" and the shape's "mesh" list in the node's
    // container.
    explicit NodeExtruder(int uid);
    // Gives the "mesh" list back to the shape, which deletes its parameters.
    ~NodeExtruder() override;

    NodeExtruder(const NodeExtruder &) = delete;
    // Copies other's control polylines and gives this node a deep copy of other's mesh; the
    // parameters, terminals and connections stay this node's own.
    NodeExtruder &operator=(const NodeExtruder &other);
    // The node-graph copy's hook: the assignment from source when it is an extrusion node,
    // nothing otherwise.
    void copyNodeDataFrom(const LTNodes::Node *source) override;

    // The extrusion node with that uid under top (at any depth); null when there is none.
    static NodeExtruder *find(const LTNodes::NodeGraph *top, int uid);

    // Extrudes control polyline index, as an outline on its plane, by extrusion along the
    // plane's normal, with the bevel and the caps (a cap and a bevel need a closed outline: last
    // point equal to the first), and installs the result as the mesh, then sends event 7. The
    // plane passes through the first point, the next point distinct from it and the first point
    // after those off their line. False, with nothing changed, for an index that names no
    // polyline and for a polyline without such three points (a warning says so for the latter).
    // The polylines are not changed; nothing goes on an undo stack.
    bool buildMesh(int index, float extrusion, float bevel, bool top, bool bottom);

    LTNodes::NodeParameterContainer *paramContainer() override { return &nodeParams; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &nodeParams; }
    const OVNodeDescriptor *descriptor() const override { return &m_descriptor; }
    void *objectPtr() override { return this; }
    // The node itself, as its triangle-mesh shape.
    LTTracer::BaseShape *shape() const override;

    // Null, "edgeSmoothingAngle" or "smoothShading": the mesh takes the current
    // "edgeSmoothingAngle" as its smoothing angle. Other parameters change nothing.
    void paramChanged(VAZevir::Parameter *parameter) override;
    // The geometric node's link handling.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    // Appends "polylines"; embed is not used. 0.
    int storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const override;
    // Reads "polylines" (see PolylinesElement::load); a damaged block keeps the node as it was.
    // Always 0: the rest of the scene still loads.
    int loadStateSpecific(const QDomElement &element) override;

    // The control polylines in index order.
    std::vector<Facetry::PolylineT<Facetry::Vec3>> polylines;

private:
    LTNodes::NodeParameterContainer nodeParams;
};

// The drawer of extrusion nodes: the control polylines, and the mesh while no line is edited.
class ExtruderDrawer : public LTTracer::BaseGeometricDrawer
{
public:
    // The per-node state that the drawer, the tools and the polyline commands share: the line
    // data (pointing at the node's polylines and at the selection lists below), the line editing
    // state, the selection and the flag that ends the line editing. Made with the node, kept on
    // it through the drawer store until the node is destroyed; everyone else holds handles.
    // Interface thread only; the base's lock guards the mesh buffers.
    class ExtruderShared : public LTTracer::BaseGeometricDrawer::BaseGeometricShared
    {
    public:
        LineEditData lineData;
        LineEditShared lineState;
        std::vector<LinePoint> selectedPoints;
        std::vector<int> selectedPolylines;
        // Set by Escape in Edit Line: the Extrusion Tool and Edit Line then report finished.
        bool finished = false;
    };

    // The shared state of node as an extrusion node's; null for a null node and for a node
    // whose shared state is of another kind.
    static ExtruderShared *shared(const OVNode *node)
    {
        return DrawerSingleton::instance().getSharedData<ExtruderShared>(node).data();
    }

    // The descriptor's drawer factory: a new drawer, initialised, owned by the caller.
    static IDrawer *create(const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer);

    ExtruderDrawer(const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer);
    ~ExtruderDrawer() override;

    // Takes the shared state, runs the base's initialisation, shows the mesh (mode Normal) and
    // points the line drawer at the node's polylines and the selection.
    void init();
    // The polylines in the current drawing mode; the mesh too while that mode is Normal.
    void draw(const TransPathRef *ref) override;

    NodeExtruder *extruder() const { return m_extruder; }
    ExtruderShared *extruderShared() { return m_shared.data(); }

private:
    NodeExtruder *m_extruder;
    DrawerSharedData<ExtruderShared> m_shared;
    LineDrawer m_lineDrawer;
};

// "Extrusion Tool": binds the extrusion node among the first graph's own nodes, or makes a new
// "Extruder" object through an ExtrudeObjectUndo handed to the host, and stays active (1) until
// Escape in Edit Line sets the shared finished flag. When the node cannot be made (the type is
// not registered), the tool binds nothing and reports 0. It subscribes to nothing; its
// destruction shows the mesh again. It keeps the node's uid and top-level graph and finds the
// node again whenever it needs it. The host owns the tool; the rest is borrowed. Interface thread.
class ExtrudeObjectTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::ExtrudeObjectTool)

public:
    static constexpr const char *ClassName = "ExtrudeObjectTool";
    // The sub-tools "Edit Line" and "Create Mesh".
    static const ToolDescriptor *const m_tools_desc;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // With out, a new container "extruder" (help only). Then 0 unless exactly one graph; 1 for
    // a graph holding the camera; 2 for a graph holding an extrusion node itself; 0 for any other
    // object graph; 1 for the scene's root.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    static VAZevir::IParameterContainer *generateParams();

    ExtrudeObjectTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~ExtrudeObjectTool() override;

    ExtrudeObjectTool(const ExtrudeObjectTool &) = delete;
    ExtrudeObjectTool &operator=(const ExtrudeObjectTool &) = delete;

    // 1 while the node is there and not finished, else 0; graphs, when given, receives the
    // node's object graph.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;

    NodeExtruder *extruder() const;

private:
    LTNodes::NodeGraph *topLevelGraph;
    int extruderUid;
    IEventDispatcher *dispatcher;
};

// "Edit Line" of the extrusion: the polyline editor on the node's control polylines (see
// LineObjectEditTool). Escape sets the shared finished flag, which ends this tool and the
// Extrusion Tool.
class EditExtruderLineTool : public LineObjectEditTool<NodeExtruder, ExtruderDrawer::ExtruderShared>
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::EditExtruderLineTool)

public:
    static constexpr const char *ClassName = "EditExtruderLineTool";

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // The editor's handle container, titled "Edit Line (Extrusion Tool)"; 2 whatever the graphs.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);

    EditExtruderLineTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);

    // 1 until the shared finished flag is set (or the node is gone), then 0.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;
};

// "Create Mesh" of the extrusion: in its constructor, extrudes the selected polyline (the first
// selected one, polyline 0 when none is) with the panel's values and shows the mesh. Pushes no
// undo step; finished at once (0).
class CreateExtruderObjectTool : public BaseTool<NodeExtruder>
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::CreateExtruderObjectTool)

public:
    static constexpr const char *ClassName = "CreateExtruderObjectTool";

    // The panel's values.
    struct Params
    {
        float extrusion = 1.0f;
        float bevel = 0.0f;
        int top = 0;
        int bottom = 0;
    };

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // With out, a new container "createobject" at the defaults. 0 without a graph or an
    // extrusion node in the first graph; 2 when exactly one polyline is selected or the node has
    // exactly one polyline; else 0.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "Extruder Object" ("generalBox", "extrusion", "bevel", "top", "bottom")
    // to container, bound to record's fields when one is given, and sets the container's help.
    static void generateParams(VAZevir::IParameterContainer *container, Params *record);

    CreateExtruderObjectTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);

    // The values the mesh was built with.
    Params record;
};

// "Extrude Object": the first redo adds the sub-graph "Extruder" to the top-level graph with an
// extrusion node, a material dispatcher, a transform and a material (collapsed into a sub-graph
// "Material"), made by type uuid and checked one by one; when one cannot be made, nothing is
// left behind, extruder() stays null and the step makes itself obsolete. Undo parks the object
// graph, uids kept, in a holding graph of the step's own; redo moves it back. The step keeps no
// node pointer: the top-level graph must outlive it; the callback (may be null) is borrowed and
// hears notifyChange(null) after every change. Interface thread only.
class ExtrudeObjectUndo : public QUndoCommand
{
public:
    // Keeps the callback and graph's top-level graph; dispatcher and params are not used.
    ExtrudeObjectUndo(const QString &text, OVNodeGraph *graph, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~ExtrudeObjectUndo() override;

    void undo() override;
    void redo() override;

    // The created node; null before the creating redo, after a failed one and while parked.
    NodeExtruder *extruder() const;
    // The uid of the object graph in the top-level graph; -1 before the creating redo.
    int objectGraphUid() const { return object.objectUid; }

private:
    LineObjectGraph object;
};

} // namespace LTOVNodes
