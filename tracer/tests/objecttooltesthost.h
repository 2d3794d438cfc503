#pragma once

// A fake host for the object tools' tests: an event dispatcher whose modes and snap settings the
// test sets, which brings the scene's paths up to date when asked and snaps to one chosen object;
// a tool callback with an undo stack; a manipulator drawer and a handle element whose drag result
// the test sets; and a small scene of object graphs, each a transform node fed by a sphere.

#include "nodetransform.h"
#include "scenetestobjects.h"

#include "lton_eventdispatcher.h"
#include "lton_manipulatordrawer.h"
#include "lton_nodegraph.h"
#include "lton_oglcontext.h"
#include "lton_oglelement.h"
#include "lton_sceneviewpalette.h"
#include "lton_tool.h"
#include "lton_transformpath.h"

#include "ltn_nodepublisher.h"

#include <QString>
#include <QUndoStack>

#include <memory>
#include <vector>

namespace ObjectToolTest {

// The dispatcher. updateBoxes brings the root's paths up to date, as the application does; the
// snapping first does the same (as the tracer does before it snaps) and then snaps point + delta
// to the lowest corner of the target object's path box when SnapToCorners is set and that corner
// lies within reach on every axis.
class FakeDispatcher : public LTOVNodes::IEventDispatcher
{
public:
    explicit FakeDispatcher(LTOVNodes::OVNodeGraph *root = nullptr)
        : root(root)
    { }

    void subscribe(LTOVNodes::IEventSubscriber *subscriber, QFlags<EventFlag> flags) override
    {
        subscribed = subscriber;
        subscribedFlags = int(flags);
    }
    void unsubscribe(LTOVNodes::IEventSubscriber *subscriber) override
    {
        if (subscriber == subscribed)
            subscribed = nullptr;
        ++unsubscribes;
    }
    LTOVNodes::ToolMode toolMode() const override { return mode; }
    LTOVNodes::TransformCenter transformCenter() const override { return centre; }
    int snapFlags() const override { return snap; }
    bool worldSpaceTrans() const override { return world; }
    LTOVNodes::IEventSubscriber *srmSubscriber() const override { return subscribed; }
    const LTOVNodes::OglContext *currentOglContext() const override { return nullptr; }
    void updateBoxes() override
    {
        ++boxUpdates;
        if (root)
            root->updateTransPaths();
    }
    VAZevir::Point snapPoint(const VAZevir::Point &point, const VAZevir::Vector &delta,
        const float *grid, float *snapped, LTOVNodes::TransformPath **paths,
        const QList<LTOVNodes::OVNodeGraph *> *exclude) const override
    {
        return snapTo(point, delta, grid, snapped, paths, exclude, false);
    }
    VAZevir::Point snapPointAlongDelta(const VAZevir::Point &point, const VAZevir::Vector &delta,
        const float *grid, float *snapped, LTOVNodes::TransformPath **paths,
        const QList<LTOVNodes::OVNodeGraph *> *exclude) const override
    {
        return snapTo(point, delta, grid, snapped, paths, exclude, true);
    }
    void setSnapPoints(const QList<VAZevir::Point> &) override { }
    bool findClosestObject(const VAZevir::Ray &, LTTracer::HitRecord &,
        QFlags<LTOVNodes::VisibilityFlags>) const override
    {
        return false;
    }

    // The path of the target's shape in the root's list now; null when it has none.
    LTOVNodes::TransformPath *targetPath() const
    {
        if (!root || !target)
            return nullptr;
        for (LTOVNodes::TransformPath &path : *root->transPathList()) {
            for (const LTOVNodes::TransformPathKnot &knot : path.knots) {
                if (knot.node == target)
                    return &path;
            }
        }
        return nullptr;
    }

    LTOVNodes::OVNodeGraph *root;
    LTOVNodes::ToolMode mode = LTOVNodes::MoveMode;
    LTOVNodes::TransformCenter centre = LTOVNodes::SelectionCenter;
    int snap = 0;
    bool world = false;
    // The node whose path the snapping snaps to, and how near the corner must be.
    const LTTracer::BaseGeometricNode *target = nullptr;
    float reach = 1.5f;

    LTOVNodes::IEventSubscriber *subscribed = nullptr;
    int subscribedFlags = 0;
    int unsubscribes = 0;
    int boxUpdates = 0;
    // What the snapping was asked.
    mutable int snapCalls = 0;
    mutable int alongCalls = 0;
    mutable VAZevir::Point lastPoint {0.0f, 0.0f, 0.0f};
    mutable VAZevir::Vector lastDelta {0.0f, 0.0f, 0.0f};
    mutable const QList<LTOVNodes::OVNodeGraph *> *lastExclude = nullptr;

private:
    VAZevir::Point snapTo(const VAZevir::Point &point, const VAZevir::Vector &delta,
        const float *grid, float *snapped, LTOVNodes::TransformPath **paths,
        const QList<LTOVNodes::OVNodeGraph *> *exclude, bool along) const
    {
        Q_UNUSED(grid)
        ++snapCalls;
        if (along)
            ++alongCalls;
        lastPoint = point;
        lastDelta = delta;
        lastExclude = exclude;
        if (root)
            root->updateTransPaths();
        const VAZevir::Point free = point + delta;
        LTOVNodes::TransformPath *path = targetPath();
        if (!(snap & LTOVNodes::SnapToCorners) || !path)
            return free;
        const VAZevir::Point corner = path->worldBox.min;
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(corner[i] - free[i]) > reach)
                return free;
        }
        for (int i = 0; i < 3; ++i) {
            snapped[i] = corner[i];
            paths[i] = path;
        }
        return corner;
    }
};

// The host's callback: pushes the steps on an undo stack, as the application does.
class FakeCallback : public LTOVNodes::IToolCallback
{
public:
    int showDialog(const LTOVNodes::ToolDialog &) override { return -1; }
    int hideDialog(int) override { return -1; }
    VAZevir::StatusObserver *getProgressDialog(const QString &) override { return nullptr; }
    void notifyChange(QUndoCommand *command) override
    {
        if (command)
            stack.push(command);
    }
    void redrawScene() override { ++redraws; }
    void graphIsGoingToBeRemoved(LTNodes::NodeGraph *) override { }
    QList<QBuffer *> &copyBuffers() override { return buffers; }
    void setCopyBuffers(const QList<QBuffer *> &list) override { buffers = list; }

    QUndoStack stack;
    QList<QBuffer *> buffers;
    int redraws = 0;
};

// A manipulator in the middle of a drag; shows what a tool snapped to.
class FakeManipulator : public LTOVNodes::ISrmDrawer
{
public:
    explicit FakeManipulator(LTOVNodes::OglContext *context)
        : ISrmDrawer(context, nullptr)
    {
        m_state = 2;
    }
    LTOVNodes::IOglElement **elements() override { return nullptr; }
    const LTOVNodes::IOglElement *const *elements() const override { return nullptr; }
    const int *elementStates() const override { return nullptr; }
    void drawElements(const VAZevir::Ray &, bool) override { }

    VAZevir::Point snappedAt() const { return VAZevir::Point(m_snappedAt); }
};

// A handle whose drag result, angle and snap point the test sets.
class FakeElement : public LTOVNodes::IOglElement
{
public:
    FakeElement(const LTOVNodes::ISrmDrawer *drawer, Action action, Space space)
        : IOglElement(drawer, xAxisColor, action, space)
    { }
    void draw(State) const override { }
    VAZevir::Vector delta(const VAZevir::Ray &, float &angleOut) const override
    {
        angleOut = angle;
        return result;
    }
    VAZevir::Point snapPoint() const override { return snapFrom; }

    VAZevir::Vector result {0.0f, 0.0f, 0.0f};
    float angle = 0.0f;
    VAZevir::Point snapFrom {0.0f, 0.0f, 0.0f};
};

// A view: context record, manipulator and status text, in a front view (type 0).
struct FakeView
{
    FakeView()
        : manipulator(&context)
    {
        context.srmDrawer = &manipulator;
        context.infoText = &infoText;
        context.viewType = 0;
        context.screenX = VAZevir::Vector(1.0f, 0.0f, 0.0f);
        context.screenY = VAZevir::Vector(0.0f, 0.0f, 1.0f);
    }
    // Makes a new active handle of that kind; the view keeps it.
    FakeElement *grab(LTOVNodes::IOglElement::Action action, LTOVNodes::IOglElement::Space space)
    {
        element.reset(new FakeElement(&manipulator, action, space));
        context.activeElement = element.get();
        return element.get();
    }

    LTOVNodes::OglContext context;
    FakeManipulator manipulator;
    QString infoText;
    std::unique_ptr<FakeElement> element;
};

// A pick ray whose origin tells one drag step from the next.
inline LTOVNodes::EventContext pick(float originX, float originY = -10.0f, float originZ = 0.0f)
{
    LTOVNodes::EventContext context(true);
    context.ray = VAZevir::Ray(
        VAZevir::Point(originX, originY, originZ), VAZevir::Vector(0.0f, 1.0f, 0.0f));
    return context;
}

// Hands the node events on to the tool, as the host does.
class Forwarder : public LTNodes::NodeSubscriber
{
public:
    void notify(LTNodes::Node *node, Event event) override
    {
        if (tool)
            tool->nodeGraphNotification(node, event);
    }
    LTOVNodes::IEventSubscriber *tool = nullptr;
};

// One object of the scene: its graph, its transform node and the sphere node feeding it.
struct SceneObject
{
    LTOVNodes::OVNodeGraph *graph = nullptr;
    LTTracer::NodeTransform *transform = nullptr;
    SceneTest::ObjectNode *shape = nullptr;
};

// A root with objects; the spheres (radius 1 about the origin of the shape's frame) live as long
// as the scene.
class Scene
{
public:
    // An object graph named name under parent (the root when null) whose transform node sits at
    // position and is fed by a sphere; no path update.
    SceneObject add(const QString &name, const VAZevir::Point &position,
        LTOVNodes::OVNodeGraph *parent = nullptr)
    {
        SceneObject object;
        object.graph = (parent ? parent : &root)->addSubGraph(-1);
        object.graph->setName(name);
        spheres.emplace_back(new SceneTest::Sphere(VAZevir::Point(0.0f, 0.0f, 0.0f), 1.0f));
        object.shape = new SceneTest::ObjectNode(QStringLiteral("shape"));
        object.shape->ownShape = spheres.back().get();
        object.graph->addNode(object.shape, -1);
        object.transform = new LTTracer::NodeTransform(0);
        object.graph->addNode(object.transform, -1);
        object.shape->connect(QStringLiteral("out"), object.transform, QStringLiteral("in"));
        object.transform->paramContainer()->setFloatGroupParam(
            QStringLiteral("position"), position.data());
        return object;
    }

    std::vector<std::unique_ptr<SceneTest::Sphere>> spheres;
    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
};

inline VAZevir::Point valuesOf(const LTTracer::NodeTransform *node, const char *name)
{
    return VAZevir::Point(node->paramContainer()->getFloatGroupParam(QLatin1String(name)));
}

inline void setValues(LTTracer::NodeTransform *node, const char *name, const VAZevir::Point &p)
{
    node->paramContainer()->setFloatGroupParam(QLatin1String(name), p.data());
}

} // namespace ObjectToolTest
