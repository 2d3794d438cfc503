#pragma once

// The motion path, "geometry.path": the node that keeps the trajectories the user draws (its
// first polyline is the one a transform node follows), its shared drawer state and drawer, the
// "Motion Path" tool that makes a path object and draws or edits its trajectory, the "Bind Object
// to Path" tool, and their undo steps.
//
// A path object is a sub-graph "Path" of the scene holding a transform node and a path node, the
// path's "out" feeding the transform's "in". Binding moves the path object into an object's graph
// and links the path's "out" to the "path" input of the object's transform node, which then keys
// its "position" along the trajectory (LTTracer::NodeTransform::bindMotionPath).

#include "basegeometricdrawer.h"
#include "imotionpath.h"

#include "lton_linedrawer.h"
#include "lton_lineeditdata.h"
#include "lton_lineedittool.h"

#include "lton_baseshape.h"
#include "lton_descriptors.h"
#include "lton_drawershareddata.h"
#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"

#include "ltn_node.h"

#include "FacetryPolyline.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QUndoCommand>

#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QGLContext;
QT_END_NAMESPACE

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

namespace LTOVNodes {

class NodeGraphDrawer;

// The path node: its own shape, but invisible to rays (hit and refineHit never report a hit, so
// renders never show it and viewport clicks never pick it); the viewport shows it through
// PathDrawer. It has no parameters, one output "out" (input flags 0, output flags 9) and an empty
// display mesh. Its polylines are in the node's own space; the first is the trajectory, the others
// are drawn and stored only. They are stored in the child "polylines" (PolylinesElement's
// polylines-only form), written only when there is at least one polyline.
//
// Ownership: the node owns its container, its mesh and its polylines; its shared drawer state
// (PathDrawer::PathShared) is made with the node and goes with it. Interface thread only: the
// polylines change through the line editor's commands and through loading; hit, refineHit,
// calcBox, mesh and trajectory only read.
class NodePath : public LTTracer::BaseShape,
                 public LTTracer::BaseGeometricPrimitive,
                 public LTTracer::IMotionPath
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodePath)

public:
    // The built-in record of "geometry.path" (uuid d52b07a7-6765-495d-b10e-e171ca7ce2d7).
    static const OVNodeDescriptor &m_descriptor;
    // The type's tool table: "Motion Path", "Bind Object to Path".
    static const ToolDescriptor *const m_tools_desc;

    static LTNodes::Node *create(int uid);

    explicit NodePath(int uid);
    ~NodePath() override;

    NodePath(const NodePath &) = delete;
    NodePath &operator=(const NodePath &) = delete;

    // The path node with that uid under top (at any depth); null when there is none.
    static NodePath *find(const LTNodes::NodeGraph *top, int uid);
    // The first path node among graph's own nodes (sub-graphs not searched); null without one.
    static NodePath *ownPath(const LTNodes::NodeGraph *graph);

    LTNodes::NodeParameterContainer *paramContainer() override
    {
        return BaseGeometricPrimitive::paramContainer();
    }
    const LTNodes::NodeParameterContainer *paramContainer() const override
    {
        return BaseGeometricPrimitive::paramContainer();
    }
    const OVNodeDescriptor *descriptor() const override { return &m_descriptor; }
    void *objectPtr() override { return this; }
    // The node itself.
    LTTracer::BaseShape *shape() const override;

    // Never a hit; the record is not touched.
    int hit(const VAZevir::Ray &ray, LTTracer::HitRecord &record, int face) const override;
    int refineHit(const LTTracer::SolidRay &ray, LTTracer::HitRecord &record) const override;
    // The box of the trajectory's points (mapped through transform when given); an axis thinner
    // than 0.0002 is widened to 0.0002 about its middle. Without a point: (0, 0, 0)-(0, 0, 0).
    void calcBox(
        VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const override;
    // The empty display mesh.
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override;

    // The first polyline; an empty one when the node has none.
    const Facetry::PolylineT<Facetry::Vec3> &trajectory() const override;

    // Appends "polylines" unless the node has none; embed is not used. 0.
    int storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const override;
    // Replaces the polylines by those of "polylines"; no such child keeps them, and a damaged
    // block keeps them with a warning. Always 0.
    int loadStateSpecific(const QDomElement &element) override;

    std::vector<Facetry::PolylineT<Facetry::Vec3>> polylines;

private:
    Facetry::SharedPointer<Facetry::Mesh> m_mesh;
};

// The drawer of path nodes: the polylines through the line drawer, and the (empty) mesh while no
// line is edited.
class PathDrawer : public LTTracer::BaseGeometricDrawer
{
public:
    // The per-node state that the drawer, the Motion Path tool and the polyline commands share:
    // line data (the node's polylines and this record's selection lists), the line editing state,
    // the selection, and finished (set by the second Escape, cleared when a Motion Path tool
    // starts on the node). Made with the node, dies with it.
    class PathShared : public LTTracer::BaseGeometricDrawer::BaseGeometricShared
    {
    public:
        LineEditData lineData;
        LineEditShared lineState;
        std::vector<LinePoint> selectedPoints;
        std::vector<int> selectedPolylines;
        bool finished = false;
    };

    static PathShared *shared(const OVNode *node)
    {
        return DrawerSingleton::instance().getSharedData<PathShared>(node).data();
    }

    static IDrawer *create(const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer);

    PathDrawer(const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer);
    ~PathDrawer() override;

    void init();
    void draw(const TransPathRef *ref) override;

    NodePath *path() const { return m_path; }

private:
    NodePath *m_path;
    DrawerSharedData<PathShared> m_shared;
    LineDrawer m_lineDrawer;
};

// "Motion Path": for the scene root or a camera's graph makes a new path object through a
// NewPathUndo and starts drawing (Add Points); for a selected path object edits it (Select). The
// first Escape in Add Points switches to Select, an Escape in Select finishes the tool. Whenever
// it starts, the path object and its sub-graphs are set to active and shown in scene views only
// (their lock state stays). Keeps the path node's uid and top-level graph, not the node: when the
// node is gone (its creation undone) the tool ignores events and reports 0.
//
// A tool made without a callback, or for a selection the tool does not apply to (status 0), does
// nothing and reports 0. Ownership: the host owns the tool and its container; the tool owns its
// polyline editor. Interface thread.
class PathTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::PathTool)

public:
    static constexpr const char *ClassName = "PathTool";
    using Editor = LineEditTool<NodePath, PathDrawer::PathShared>;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 1 for no graph, the root or a camera's graph; 2 for one graph that holds a path node itself;
    // 0 otherwise. With out, a new container from generateParams.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // The polyline editor's handle container with the tool's help.
    static VAZevir::IParameterContainer *generateParams();

    PathTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~PathTool() override;

    PathTool(const PathTool &) = delete;
    PathTool &operator=(const PathTool &) = delete;

    bool commonEvent(
        CommonEvent event, const EventContext &context, const OglContext *oglContext) override;
    bool selectEvent(SelectEvent event, const VAZevir::Point *points,
        QFlags<IEventSubscriber::ViewFlag> view) override;
    bool scaleEvent(ScaleEvent event, const VAZevir::Point &factors) override;
    bool rotateEvent(RotateEvent event, const VAZevir::Vector &axis, float degrees) override;
    bool moveEvent(MoveEvent event, const VAZevir::Vector &delta) override;
    bool pivotMoveEvent(MoveEvent event, const VAZevir::Vector &delta) override;
    // Scale, rotate and move with a selected polyline or more than one selected point; move alone
    // with exactly one point; none otherwise.
    QFlags<IEventSubscriber::SrmFlag> srmToolsSupported() const override;

    // 0 once finished (or without a path node), else 1; graphs, when given, is emptied and
    // receives the path object.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;
    VAZevir::IParameterContainer *contextMenuParams() const override;

    NodePath *path() const;
    // The polyline editor; null for a tool that does nothing.
    Editor *lineEditor() const { return m_editor.get(); }

private:
    PathDrawer::PathShared *sharedState() const;
    // Hands the command to the host (null announces a change without a command).
    void report(QUndoCommand *command);

    LTNodes::NodeGraph *m_topLevelGraph;
    int m_pathUid;
    std::unique_ptr<Editor> m_editor;
    IEventDispatcher *m_dispatcher;
    IToolCallback *m_callback;
};

// "Bind Object to Path": pushes one BindPathUndo for the two selected graphs in its constructor
// and is finished at once (0). Without a callback, or for a selection the binding cannot use, it
// changes nothing.
class BindPathTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::BindPathTool)

public:
    static constexpr const char *ClassName = "BindPathTool";

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 1 for exactly two graphs of which exactly one holds a path node itself and the other ends
    // in a transform node; 0 otherwise (never 2). Sets *out to null when given.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);

    BindPathTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~BindPathTool() override;

    // Always 0; graphs, when given, is emptied and receives the object graph.
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;

private:
    LTNodes::NodeGraph *m_topLevelGraph;
    int m_objectUid;
};

// "Create new path": redo adds the path object "Path" at the end of the top-level graph of the
// first graph (a transform node and a path node, the path's "out" linked to the transform's
// "in"); undo tells the host the object goes and parks it, uids kept, in a holding graph of the
// command; the next redo puts the same object back, so the line edits recorded after it find
// their node again. The holding graph, and a parked object with it, goes with the command.
// Keeps the top-level graph (which must outlive the command) and the object's uid; the callback
// (may be null) is borrowed.
class NewPathUndo : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NewPathUndo)

public:
    NewPathUndo(const QList<OVNodeGraph *> &graphs, IToolCallback *callback);
    ~NewPathUndo() override;

    NewPathUndo(const NewPathUndo &) = delete;
    NewPathUndo &operator=(const NewPathUndo &) = delete;

    void undo() override;
    void redo() override;

    // The path object in the scene; null before the first redo and while parked.
    OVNodeGraph *pathGraph() const;

private:
    IToolCallback *m_callback;
    OVNodeGraph *m_topLevelGraph;
    OVNodeGraph m_holdingGraph;
    // The parked path object, null while it is in the scene.
    LTNodes::Node *m_parked;
    int m_pathUid;
};

// "Bind <object> to <path>": redo saves the object's "position" (value and keys), tells the host
// the path object moves, moves it (uid kept) into the object graph and links the path's "out" to
// the "path" input of the object's transform node (its last node), which keys "position" along
// the trajectory. Undo unlinks, moves the path object into the top-level graph and loads the
// saved "position". Keeps the top-level graph and the uids of the two graphs and the transform,
// finding them again each time; does nothing when one is gone. The document keeps one "state"
// element per redo; the latest is used.
class BindPathUndo : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::BindPathUndo)

public:
    // The first graph is the path object when it holds a path node itself, else the second is;
    // the other is the object graph. Fewer or more than two graphs, or no path among them: a
    // command that does nothing.
    BindPathUndo(const QList<OVNodeGraph *> &graphs, IToolCallback *callback);
    ~BindPathUndo() override;

    BindPathUndo(const BindPathUndo &) = delete;
    BindPathUndo &operator=(const BindPathUndo &) = delete;

    void undo() override;
    void redo() override;

    OVNodeGraph *objectGraph() const;
    OVNodeGraph *pathGraph() const;

private:
    LTNodes::NodeGraph *m_topLevelGraph;
    int m_objectUid;
    int m_pathUid;
    int m_transformUid;
    IToolCallback *m_callback;
    QDomDocument m_document;
    QDomElement m_saved;
};

} // namespace LTOVNodes
