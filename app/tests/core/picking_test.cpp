// Picking, click selection and brush selection against a real tracer. The scene, seen from
// above (rays start at z = 10 and point down): spheres of the unit primitive (radius 0.5) A at the
// origin, B at (5, 0, 0) and C at (0, 0, -3) right below A, and a group G whose transform at (10,
// 0, 0) holds a template-made object T (the same sphere), so that T's path runs G's transform, T's
// transform, T's shape.

#include "coretestsupport.h"

#include "ovcore.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "tracerecords.h"

#include "lton_nodegraph.h"
#include "lton_transformpath.h"

#include <gtest/gtest.h>

#include <QMouseEvent>

#include <cmath>
#include <memory>

using CoreTest::FakeSceneView;

namespace {

// Where the rays of the cases start (x; y is 0): over A, B, T, and over nothing.
constexpr float OverA = 0.0f;
constexpr float OverB = 5.0f;
constexpr float OverT = 10.0f;
constexpr float OverNothing = 20.0f;

VAZevir::Ray downAt(float x)
{
    return VAZevir::Ray(VAZevir::Point(x, 0.0f, 10.0f), VAZevir::Vector(0.0f, 0.0f, -1.0f));
}

// The scene of the file, in a UI-less core.
struct PickScene
{
    PickScene()
    {
        const CoreTest::SceneObjectGraph sphereA = CoreTest::makeSmallScene(core);
        const CoreTest::SceneObjectGraph sphereB
            = CoreTest::addSphereGraph(core, QStringLiteral("B"), 5.0f, 0.0f, 0.0f);
        const CoreTest::SceneObjectGraph sphereC
            = CoreTest::addSphereGraph(core, QStringLiteral("C"), 0.0f, 0.0f, -3.0f);

        LTOVNodes::OVNodeGraph *root = core.tracer()->graph();
        groupGraph = root->addSubGraph(-1);
        groupGraph->setName(QStringLiteral("G"));
        groupTransform = groupGraph->addNode(QStringLiteral("geometry.afftrans"), -1);
        innerGraph = groupGraph->addSubGraph(-1);
        innerGraph->setName(QStringLiteral("T"));
        innerShape = innerGraph->addNode(QStringLiteral("geometry.shape"), -1);
        LTOVNodes::OVNode *innerTransform
            = innerGraph->addNode(QStringLiteral("geometry.afftrans"), -1);
        innerShape->paramContainer()->setIntParam(QStringLiteral("primitiveType"), 0);
        EXPECT_EQ(
            innerShape->connect(QStringLiteral("out"), innerTransform, QStringLiteral("in")), 0);
        EXPECT_EQ(
            innerTransform->connect(QStringLiteral("out"), groupTransform, QStringLiteral("in")),
            0);
        const float position[3] = {10.0f, 0.0f, 0.0f};
        groupTransform->paramContainer()->setFloatGroupParam(QStringLiteral("position"), position);

        core.updateAfterChangingGraph(nullptr);
        a = core.findObjectOfNode(sphereA.graph);
        b = core.findObjectOfNode(sphereB.graph);
        c = core.findObjectOfNode(sphereC.graph);
        g = core.findObjectOfNode(groupGraph);
        t = core.findObjectOfNode(innerGraph);
        EXPECT_TRUE(a && b && c && g && t);
        if (t)
            t->setBasedOnTemplateUuid(QStringLiteral("{5a7e0b9c-3d1f-4e2a-9b8c-7d6e5f4a3b2c}"));
    }

    LTNGObject *byName(char name) const
    {
        switch (name) {
        case 'A':
            return a;
        case 'B':
            return b;
        case 'C':
            return c;
        case 'G':
            return g;
        case 'T':
            return t;
        default:
            return nullptr;
        }
    }
    QList<LTNGObject *> objects(const char *names) const
    {
        QList<LTNGObject *> list;
        for (const char *name = names; *name; ++name)
            list.append(byName(*name));
        return list;
    }
    void select(const char *names)
    {
        const QList<LTNGObject *> list = objects(names);
        if (list.isEmpty())
            core.setSelectedObject(nullptr);
        else
            core.setSelectedObjects(list);
    }

    OVCore core {nullptr};
    LTOVNodes::OVNodeGraph *groupGraph = nullptr;
    LTOVNodes::OVNode *groupTransform = nullptr;
    LTOVNodes::OVNodeGraph *innerGraph = nullptr;
    LTOVNodes::OVNode *innerShape = nullptr;
    LTNGObject *a = nullptr;
    LTNGObject *b = nullptr;
    LTNGObject *c = nullptr;
    LTNGObject *g = nullptr;
    LTNGObject *t = nullptr;
};

// A subscriber that records the select and common events it gets and answers as told.
class RecordingSubscriber : public LTOVNodes::IEventSubscriber
{
public:
    bool commonEvent(LTOVNodes::CommonEvent event, const LTOVNodes::EventContext &context,
        const LTOVNodes::OglContext *ogl) override
    {
        Q_UNUSED(context)
        Q_UNUSED(ogl)
        commonEvents.append(event);
        return consumeCommon;
    }
    bool selectEvent(
        LTOVNodes::SelectEvent event, const VAZevir::Point *points, QFlags<ViewFlag> view) override
    {
        selectEvents.append(event);
        QList<VAZevir::Point> copied;
        for (int i = 0; i < 3; ++i)
            copied.append(points[i]);
        selectPoints.append(copied);
        viewFlags.append(int(view));
        return consumeSelect;
    }

    bool consumeCommon = false;
    bool consumeSelect = false;
    QList<LTOVNodes::CommonEvent> commonEvents;
    QList<LTOVNodes::SelectEvent> selectEvents;
    QList<QList<VAZevir::Point>> selectPoints;
    QList<int> viewFlags;
};

// A view whose pixel (x, y) looks straight down from (x, y, 10).
std::unique_ptr<FakeSceneView> topView(int dragMode)
{
    auto view = std::make_unique<FakeSceneView>(0);
    view->drag = dragMode;
    view->rayOfPixel = [](const QPoint &pixel) {
        return VAZevir::Ray(VAZevir::Point(float(pixel.x()), float(pixel.y()), 10.0f),
            VAZevir::Vector(0.0f, 0.0f, -1.0f));
    };
    return view;
}

QMouseEvent mouseAt(float x, QEvent::Type type, Qt::KeyboardModifiers modifiers)
{
    const Qt::MouseButtons held
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    return QMouseEvent(type, QPointF(double(x), 0.0), Qt::LeftButton, held, modifiers);
}

} // namespace

// One click on a fresh scene with a given selection.
TEST(CorePicking, SingleClicks)
{
    struct Case
    {
        const char *label;
        const char *before;
        float x;
        LTOVNodes::SelectEvent event;
        bool result;
        const char *after;
    };
    const Case cases[] = {
        {"miss clears a selection", "A", OverNothing, LTOVNodes::SelectClick, true, ""},
        {"miss with nothing selected", "", OverNothing, LTOVNodes::SelectClick, false, ""},
        {"adding miss", "A", OverNothing, LTOVNodes::SelectClickAdd, false, "A"},
        {"removing miss", "A", OverNothing, LTOVNodes::SelectClickSubtract, false, "A"},
        {"replace", "", OverA, LTOVNodes::SelectClick, true, "A"},
        {"replace a larger selection", "AB", OverA, LTOVNodes::SelectClick, true, "A"},
        // The only selected object, and its path offers no other object.
        {"again on the only selected", "A", OverA, LTOVNodes::SelectClick, false, "A"},
        {"add", "B", OverA, LTOVNodes::SelectClickAdd, true, "BA"},
        {"add what is selected", "A", OverA, LTOVNodes::SelectClickAdd, true, "A"},
        {"remove", "AB", OverA, LTOVNodes::SelectClickSubtract, true, "B"},
        {"remove what is not selected", "B", OverA, LTOVNodes::SelectClickSubtract, true, "B"},
        // The outermost template-made object on the path, not the group around it.
        {"template-made object in a group", "", OverT, LTOVNodes::SelectClick, true, "T"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        PickScene scene;
        scene.select(c.before);
        EXPECT_EQ(scene.core.onObjectSelect(downAt(c.x), c.event), c.result);
        EXPECT_EQ(scene.core.selectedObjects(), scene.objects(c.after));
    }
}

// Repeated replacing clicks on the same path step outward and then stay; another path, or another
// kind of click, starts again at the template-made object.
TEST(CorePicking, RepeatedClicksStepOutward)
{
    struct Step
    {
        float x;
        LTOVNodes::SelectEvent event;
        bool result;
        const char *after;
    };
    const Step steps[] = {
        {OverT, LTOVNodes::SelectClick, true, "T"},
        {OverT, LTOVNodes::SelectClick, true, "G"}, // one level out: the group
        {OverT, LTOVNodes::SelectClick, false, "G"}, // nothing further out
        {OverT, LTOVNodes::SelectClick, false, "G"},
        {OverA, LTOVNodes::SelectClick, true, "A"}, // another path
        {OverT, LTOVNodes::SelectClick, true, "T"}, // starts again
        {OverT, LTOVNodes::SelectClickAdd, true, "T"}, // another kind of click
        {OverT, LTOVNodes::SelectClick, false, "T"}, // starts again: T, already the selection
        {OverT, LTOVNodes::SelectClick, true, "G"},
        {OverNothing, LTOVNodes::SelectClick, true, ""}, // a miss
        {OverT, LTOVNodes::SelectClick, true, "T"},
    };
    PickScene scene;
    int index = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(index++);
        EXPECT_EQ(scene.core.onObjectSelect(downAt(step.x), step.event), step.result);
        EXPECT_EQ(scene.core.selectedObjects(), scene.objects(step.after));
    }
}

// The click memory may hold a level from a longer path of the same signature: the walk starts at
// the last knot of the path at hand and never reads past it.
TEST(CorePicking, RememberedLevelBeyondThePathIsBounded)
{
    PickScene scene;
    LTTracer::HitRecord hit;
    ASSERT_TRUE(scene.core.findClosestObject(
        downAt(OverT), hit, QFlags<LTOVNodes::VisibilityFlags>(LTOVNodes::VisibleInSceneViews)));
    ASSERT_NE(hit.path, nullptr);
    // G's transform, T's transform, T's shape.
    ASSERT_EQ(hit.path->knots.size(), 3);

    struct Case
    {
        const char *label;
        int level;
        const char *after;
    };
    const Case cases[] = {
        // Start at knot 2 (the shape, whose object is T): T.
        {"level far beyond", 9, "T"},
        {"level one beyond", 4, "T"},
        // Start at knot 1 (T's transform): T.
        {"level 2", 2, "T"},
        // Start at knot 0 (G's transform): G.
        {"level 1", 1, "G"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        scene.select("A");
        OVCoreTestAccess::setClickMemory(scene.core, int(hit.path->identityHash), c.level, nullptr);
        EXPECT_TRUE(scene.core.onObjectSelect(downAt(OverT), LTOVNodes::SelectClick));
        EXPECT_EQ(scene.core.selectedObjects(), scene.objects(c.after));
    }
}

// Isolated selection: the pick walks through unselected objects to a selected one; the distance
// counts from the given ray's origin. A's top (z = 0.5) lies 9.5 below the origin (z = 10), C's top
// (z = -2.5) 12.5; the walk goes in through A's top, out through its bottom and on to C.
TEST(CorePicking, IsolatedPickWalksThroughUnselectedObjects)
{
    struct Case
    {
        const char *label;
        const char *selected;
        bool found;
        LTNGObject *PickScene::*object;
        float distance;
    };
    const Case cases[] = {
        {"selected behind an unselected one", "C", true, &PickScene::c, 12.5f},
        {"selected in front", "A", true, &PickScene::a, 9.5f},
        {"both selected: the nearer", "CA", true, &PickScene::a, 9.5f},
        {"nothing selected", "", false, nullptr, 0.0f},
        {"selected elsewhere", "B", false, nullptr, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        PickScene scene;
        scene.core.setIsolatedSelection(true);
        scene.select(c.selected);
        // The isolated pick works on the scene as last refreshed.
        scene.core.refreshForPicking();
        LTTracer::HitRecord isolated;
        EXPECT_EQ(scene.core.findClosestObjectIsolatedSelection(downAt(OverA), isolated), c.found);
        if (!c.found)
            continue;
        ASSERT_NE(isolated.path, nullptr);
        EXPECT_EQ(scene.core.pathObject(isolated.path, nullptr), scene.*c.object);
        EXPECT_NEAR(isolated.distance, c.distance, 0.01f);
    }
}

// A click in isolated-selection mode selects the selected object behind the unselected one.
TEST(CorePicking, IsolatedClickSelectsTheSelectedObjectBehind)
{
    PickScene scene;
    scene.select("CB");
    scene.core.setIsolatedSelection(true);
    EXPECT_TRUE(scene.core.onObjectSelect(downAt(OverA), LTOVNodes::SelectClick));
    EXPECT_EQ(scene.core.selectedObjects(), scene.objects("C"));

    scene.core.setIsolatedSelection(false);
    EXPECT_TRUE(scene.core.onObjectSelect(downAt(OverA), LTOVNodes::SelectClick));
    EXPECT_EQ(scene.core.selectedObjects(), scene.objects("A"));
}

// The core's own brush, without subscribers: drag mode 5 replaces (at the press), 6 adds, 7
// removes; Control alone paints nothing.
TEST(CoreBrushSelect, CoreBrushByModeAndPhase)
{
    struct Case
    {
        const char *label;
        int mode;
        bool start;
        Qt::KeyboardModifiers modifiers;
        float x;
        const char *before;
        const char *after;
    };
    const Case cases[] = {
        {"press, replace", 5, true, Qt::NoModifier, OverA, "B", "A"},
        {"press, replace, miss clears", 5, true, Qt::NoModifier, OverNothing, "A", ""},
        {"press, add", 6, true, Qt::NoModifier, OverA, "B", "BA"},
        {"press, add, miss", 6, true, Qt::NoModifier, OverNothing, "A", "A"},
        {"press, remove", 7, true, Qt::NoModifier, OverA, "AB", "B"},
        {"press, remove, miss", 7, true, Qt::NoModifier, OverNothing, "A", "A"},
        {"move, replace mode adds", 5, false, Qt::NoModifier, OverB, "A", "AB"},
        {"move, replace mode, miss", 5, false, Qt::NoModifier, OverNothing, "A", "A"},
        {"move, add, already selected", 6, false, Qt::NoModifier, OverA, "A", "A"},
        {"move, remove", 7, false, Qt::NoModifier, OverA, "AB", "B"},
        {"Control alone", 5, true, Qt::ControlModifier, OverA, "B", "B"},
        {"Control alone, move", 6, false, Qt::ControlModifier, OverA, "B", "B"},
        {"template-made object", 5, true, Qt::NoModifier, OverT, "", "T"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        PickScene scene;
        scene.select(c.before);
        std::unique_ptr<FakeSceneView> view = topView(c.mode);
        QMouseEvent event
            = mouseAt(c.x, c.start ? QEvent::MouseButtonPress : QEvent::MouseMove, c.modifiers);
        scene.core.brushSelect(view.get(), &event, c.start);
        EXPECT_EQ(scene.core.selectedObjects(), scene.objects(c.after));
        QMouseEvent release = mouseAt(c.x, QEvent::MouseButtonRelease, c.modifiers);
        scene.core.brushSelectEnd(view.get(), &release);
        EXPECT_EQ(scene.core.selectedObjects(), scene.objects(c.after));
    }
}

// Select subscribers get the brush as three points: origin, origin + direction, and a point 0.1
// from the second, across the ray. A subscriber that consumes it keeps the core out.
TEST(CoreBrushSelect, SelectSubscribersGetTheBrushPoints)
{
    struct Case
    {
        const char *label;
        bool start;
        Qt::KeyboardModifiers modifiers;
        LTOVNodes::SelectEvent expected;
    };
    const Case cases[] = {
        {"press", true, Qt::NoModifier, LTOVNodes::SelectBrushStart},
        {"press, Shift", true, Qt::ShiftModifier, LTOVNodes::SelectBrushStartAdd},
        {"press, Shift and Control", true, Qt::ShiftModifier | Qt::ControlModifier,
            LTOVNodes::SelectBrushStartSubtract},
        {"move", false, Qt::NoModifier, LTOVNodes::SelectBrushAdd},
        {"move, Shift", false, Qt::ShiftModifier, LTOVNodes::SelectBrushAdd},
        {"move, Shift and Control", false, Qt::ShiftModifier | Qt::ControlModifier,
            LTOVNodes::SelectBrushSubtract},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        PickScene scene;
        scene.select("B");
        RecordingSubscriber subscriber;
        subscriber.consumeSelect = true;
        scene.core.subscribe(&subscriber,
            LTOVNodes::IEventDispatcher::CommonEvents | LTOVNodes::IEventDispatcher::SelectEvents);
        std::unique_ptr<FakeSceneView> view = topView(5);
        view->isPerspective = true;
        QMouseEvent event
            = mouseAt(OverA, c.start ? QEvent::MouseButtonPress : QEvent::MouseMove, c.modifiers);
        scene.core.brushSelect(view.get(), &event, c.start);

        EXPECT_EQ(subscriber.commonEvents,
            QList<LTOVNodes::CommonEvent>(
                {c.start ? LTOVNodes::BrushStart : LTOVNodes::BrushContinue}));
        ASSERT_EQ(subscriber.selectEvents, QList<LTOVNodes::SelectEvent>({c.expected}));
        const QList<VAZevir::Point> &points = subscriber.selectPoints.first();
        EXPECT_EQ(subscriber.viewFlags.first(), 0); // perspective, no backside selection
        EXPECT_FLOAT_EQ(points[0].z(), 10.0f);
        EXPECT_FLOAT_EQ(points[1].z(), 9.0f);
        EXPECT_FLOAT_EQ(points[0].x(), 0.0f);
        EXPECT_FLOAT_EQ(points[1].x(), 0.0f);
        // Across the ray (z constant) and 0.1 from the second point.
        EXPECT_NEAR(points[2].z(), 9.0f, 1e-6f);
        EXPECT_NEAR(std::sqrt(points[2].distTo2(points[1])), 0.1f, 1e-5f);
        // Consumed: the core's own brush did nothing.
        EXPECT_EQ(scene.core.selectedObjects(), scene.objects("B"));
        scene.core.unsubscribe(&subscriber);
    }
}

// A common subscriber that consumes the brush event keeps it from the select subscribers and the
// core; one that does not lets it through; the brush end reaches select subscribers with two
// points and the core itself does nothing at the end.
TEST(CoreBrushSelect, CommonSubscribersComeFirst)
{
    PickScene scene;
    scene.select("B");
    RecordingSubscriber common;
    RecordingSubscriber selecting;
    scene.core.subscribe(&selecting, LTOVNodes::IEventDispatcher::SelectEvents);
    scene.core.subscribe(&common, LTOVNodes::IEventDispatcher::CommonEvents);
    std::unique_ptr<FakeSceneView> view = topView(5);
    view->isPerspective = false;
    view->backside = true;

    common.consumeCommon = true;
    QMouseEvent press = mouseAt(OverA, QEvent::MouseButtonPress, Qt::NoModifier);
    scene.core.brushSelect(view.get(), &press, true);
    EXPECT_EQ(common.commonEvents, QList<LTOVNodes::CommonEvent>({LTOVNodes::BrushStart}));
    EXPECT_TRUE(selecting.selectEvents.isEmpty());
    EXPECT_EQ(scene.core.selectedObjects(), scene.objects("B"));

    // Nobody consumes: the select subscriber is asked, then the core replaces the selection.
    common.consumeCommon = false;
    scene.core.brushSelect(view.get(), &press, true);
    EXPECT_EQ(selecting.selectEvents, QList<LTOVNodes::SelectEvent>({LTOVNodes::SelectBrushStart}));
    EXPECT_EQ(selecting.viewFlags.last(),
        int(LTOVNodes::IEventSubscriber::OrthographicView
            | LTOVNodes::IEventSubscriber::BacksideSelect));
    EXPECT_EQ(scene.core.selectedObjects(), scene.objects("A"));

    QMouseEvent release = mouseAt(OverA, QEvent::MouseButtonRelease, Qt::NoModifier);
    scene.core.brushSelectEnd(view.get(), &release);
    EXPECT_EQ(common.commonEvents.last(), LTOVNodes::BrushEnd);
    EXPECT_EQ(selecting.selectEvents.last(), LTOVNodes::SelectBrushEnd);
    const QList<VAZevir::Point> &endPoints = selecting.selectPoints.last();
    EXPECT_FLOAT_EQ(endPoints[0].z(), 10.0f);
    EXPECT_FLOAT_EQ(endPoints[1].z(), 9.0f);
    EXPECT_EQ(scene.core.selectedObjects(), scene.objects("A"));

    scene.core.unsubscribe(&common);
    scene.core.unsubscribe(&selecting);
}

// A click through the scene view's release: Control alone selects nothing, no modifier selects,
// Shift adds.
TEST(CorePicking, ClickThroughTheViewByModifier)
{
    struct Case
    {
        const char *label;
        Qt::KeyboardModifiers modifiers;
        const char *after;
    };
    const Case cases[] = {
        {"no modifier", Qt::NoModifier, "A"},
        {"Shift", Qt::ShiftModifier, "BA"},
        {"Shift and Control", Qt::ShiftModifier | Qt::ControlModifier, "B"},
        {"Control alone", Qt::ControlModifier, "B"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        PickScene scene;
        scene.select("B");
        std::unique_ptr<FakeSceneView> view = topView(0);
        QMouseEvent press = mouseAt(OverA, QEvent::MouseButtonPress, c.modifiers);
        scene.core.sceneViewMousePress(&press, view.get());
        QMouseEvent release = mouseAt(OverA, QEvent::MouseButtonRelease, c.modifiers);
        scene.core.sceneViewMouseRelease(&release, view.get());
        EXPECT_EQ(scene.core.selectedObjects(), scene.objects(c.after));
    }
}

// The camera view's brush must not hit the camera's own gizmo: a stroke over the scene camera
// (at (0, -5, 2)) selects the camera object in another view and nothing in the camera view.
TEST(CoreBrushSelect, CameraViewDoesNotHitTheCameraGizmo)
{
    struct Case
    {
        const char *label;
        int viewType;
        bool selectsCamera;
    };
    const Case cases[] = {
        {"axis view", 0, true},
        {"camera view", 7, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        PickScene scene;
        LTNGObject *camera = scene.core.findObjectOfNode(CoreTest::sceneCamera(scene.core));
        ASSERT_NE(camera, nullptr);
        scene.select("A");
        std::unique_ptr<FakeSceneView> view = topView(5);
        view->type = c.viewType;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(0.0, -5.0), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        scene.core.brushSelect(view.get(), &press, true);
        EXPECT_EQ(scene.core.selectedObjects(),
            c.selectsCamera ? QList<LTNGObject *>({camera}) : QList<LTNGObject *>());
    }
}
