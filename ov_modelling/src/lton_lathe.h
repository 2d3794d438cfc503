#pragma once

// The lathe object, "geometry.lathe": the node that turns its first control polyline, a profile,
// about a coordinate axis into a surface of revolution; its shared drawer state and drawer; the
// "Lathe Tool" with its sub-tools "Edit Line" and "Create Mesh"; and the undo step that makes the
// object graph.

#include "basegeometricdrawer.h"
#include "trianglemesh.h"

#include "lton_linedrawer.h"
#include "lton_lineeditdata.h"
#include "lton_lineobjecttools.h"

#include "lton_basetool.h"
#include "lton_descriptors.h"
#include "lton_drawershareddata.h"
#include "lton_geometricnode.h"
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
class ParameterList;
} // namespace VAZevir

namespace LTOVNodes {

class NodeGraphDrawer;

// The node is the tracer's triangle-mesh shape over the revolved mesh and a geometric primitive
// with one geometry output "out", like the extrusion node; it stores its polylines and mesh in
// the same "polylines" element (PolylinesElement). The revolution settings (degrees, segments,
// axis) are plain members, not parameters, and are not stored: a loaded node has 360, 16 and Z
// until Create Mesh sets them again, while its stored mesh keeps the shape it was built with.
// The type is offered by every root.
//
// Ownership and threads as for the extrusion node: the node owns its container and polylines,
// shares its mesh; its shared drawer state (LatheDrawer::LatheShared) is made with it; interface
// thread only, and updateMesh and loading must not happen during a render.
class NodeLathe : public LTTracer::TriangleMesh, public LTTracer::BaseGeometricPrimitive
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeLathe)

public:
    // The built-in record of "geometry.lathe" (uuid 9dd483e0-a584-49a7-b9c2-a061ab60395d).
    static const OVNodeDescriptor &m_descriptor;
    // The type's tool table: "Lathe Tool".
    static const ToolDescriptor *const m_tools_desc;

    static LTNodes::Node *create(int uid);

    // No polylines, an empty mesh, the output "out", the shape's "mesh" list in the node's
    // container; degrees 360, segments 16, axis 2 (Z).
    explicit NodeLathe(int uid);
    ~NodeLathe() override;

    NodeLathe(const NodeLathe &) = delete;
    NodeLathe &operator=(const NodeLathe &) = delete;

    // The lathe node with that uid under top (at any depth); null when there is none.
    static NodeLathe *find(const LTNodes::NodeGraph *top, int uid);

    // Appends "degrees" ("Degrees", 0 to 360, 360), "segments" ("Number of segments", 1 to
    // 25000, 16) and "axis" ("Axis": Z (2), X (0), Y (1); Z) to list, with container as their
    // container, bound to node's settings when a node is given (each holds its own value else).
    static void generateParameters(
        VAZevir::IParameterContainer *container, VAZevir::ParameterList *list, NodeLathe *node);

    // Rebuilds the mesh from the first polyline and the settings: R rings (segments for exactly
    // 360 degrees, segments + 1 otherwise), ring i the profile turned by i steps of degrees /
    // segments about the axis through the origin, consecutive rings joined by quads (the last to
    // the first on a full turn of two segments or more; a full turn of one keeps its ring without
    // faces); no vertices merged, no caps. Normals are recomputed, the shape
    // updated and event 7 sent. False, with nothing changed, when the node has no polyline or
    // segments is below 1.
    bool updateMesh();
    // Whether the node has no profile or its mesh has no face (a profile of fewer than two
    // points, or a full turn of one segment, which keeps its one ring of vertices).
    bool meshless() const;

    LTNodes::NodeParameterContainer *paramContainer() override { return &nodeParams; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &nodeParams; }
    const OVNodeDescriptor *descriptor() const override { return &m_descriptor; }
    void *objectPtr() override { return this; }
    LTTracer::BaseShape *shape() const override;

    // The triangle-mesh shape's handler: null or "edgeSmoothingAngle" hands the angle to the
    // mesh; "smoothShading" changes nothing.
    void paramChanged(VAZevir::Parameter *parameter) override;

    // Appends "polylines"; embed is not used. 0.
    int storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const override;
    // Reads "polylines" (see PolylinesElement::load); a damaged block keeps the node as it was.
    // Always 0.
    int loadStateSpecific(const QDomElement &element) override;

    std::vector<Facetry::PolylineT<Facetry::Vec3>> polylines;
    // The revolution settings, set by Create Mesh just before updateMesh.
    float degrees;
    int segments;
    // 0 X, 1 Y, 2 Z; any other value turns about the zero vector.
    int axis;

private:
    LTNodes::NodeParameterContainer nodeParams;
};

// The drawer of lathe nodes: the profile polylines, and the mesh while no line is edited.
class LatheDrawer : public LTTracer::BaseGeometricDrawer
{
public:
    // The per-node state that the drawer, the tools and the polyline commands share, as the
    // extrusion's: line data, line editing state, selection and the finished flag (set by
    // Escape; the lathe tools stay active all the same). Made with the node, dies with it.
    class LatheShared : public LTTracer::BaseGeometricDrawer::BaseGeometricShared
    {
    public:
        LineEditData lineData;
        LineEditShared lineState;
        std::vector<LinePoint> selectedPoints;
        std::vector<int> selectedPolylines;
        bool finished = false;
    };

    static LatheShared *shared(const OVNode *node)
    {
        return DrawerSingleton::instance().getSharedData<LatheShared>(node).data();
    }

    static IDrawer *create(const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer);

    LatheDrawer(const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer);
    ~LatheDrawer() override;

    void init();
    void draw(const TransPathRef *ref) override;

    NodeLathe *lathe() const { return m_lathe; }

private:
    NodeLathe *m_lathe;
    DrawerSharedData<LatheShared> m_shared;
    LineDrawer m_lineDrawer;
};

// "Lathe Tool": binds the lathe node among the first graph's own nodes, or makes a "Lathe"
// object through a LatheObjectUndo handed to the host. Active (1) until another tool is chosen,
// also after Escape. Keeps the node's uid and top-level graph, not the node.
class LatheObjectTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::LatheObjectTool)

public:
    static constexpr const char *ClassName = "LatheObjectTool";
    static const ToolDescriptor *const m_tools_desc;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // The rule of the Extrusion Tool for the lathe type; container "lathe" (help only).
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    static VAZevir::IParameterContainer *generateParams();

    LatheObjectTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~LatheObjectTool() override;

    LatheObjectTool(const LatheObjectTool &) = delete;
    LatheObjectTool &operator=(const LatheObjectTool &) = delete;

    // Always 1; graphs, when given, receives the node's object graph.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;

    NodeLathe *lathe() const;

private:
    LTNodes::NodeGraph *topLevelGraph;
    int latheUid;
    IEventDispatcher *dispatcher;
};

// "Edit Line" of the lathe: the polyline editor on the profile (see LineObjectEditTool). Escape
// sets the shared finished flag and asks the host to check its tools, but the tool stays (1).
class LatheLineEditorTool : public LineObjectEditTool<NodeLathe, LatheDrawer::LatheShared>
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::LatheLineEditorTool)

public:
    static constexpr const char *ClassName = "LatheLineEditorTool";

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // The editor's handle container, titled "Edit Line (Lathe Tool)" with the lathe's help; 2.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);

    LatheLineEditorTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);

    // Always 1.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;
};

// "Create Mesh" of the lathe: in its constructor, copies "degrees", "segments" and "axis" from
// the panel (each one the panel lacks leaves the node's setting) and revolves the first polyline,
// whatever is selected. Nothing changes for a lathe without polylines. Pushes no undo step;
// finished at once (0).
class LatheCreateMeshTool : public BaseTool<NodeLathe>
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::LatheCreateMeshTool)

public:
    static constexpr const char *ClassName = "LatheCreateMeshTool";

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // With out, a new container "Create Lathe Mesh" at 360, 16, Z. 0 without a graph or a lathe
    // node in the first graph; 2 when exactly one polyline is selected or the node has exactly
    // one polyline; else 0.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);

    LatheCreateMeshTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);

    // Always 0.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;
};

// "Lathe Object": as ExtrudeObjectUndo, with the object graph "Lathe" around a lathe node.
class LatheObjectUndo : public QUndoCommand
{
public:
    LatheObjectUndo(const QString &text, OVNodeGraph *graph, IToolCallback *callback);
    ~LatheObjectUndo() override;

    void undo() override;
    void redo() override;

    NodeLathe *lathe() const;
    int objectGraphUid() const { return object.objectUid; }

private:
    LineObjectGraph object;
};

} // namespace LTOVNodes
