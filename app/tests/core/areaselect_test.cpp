// Rectangle and lasso selection: the lasso map (outline, outside by rows, by columns and by
// filling hidden concavities), the object selection by one ray per pixel, and the offer of a
// region to the subscribers before the core selects anything itself.
//
// The scenes are seen by an orthographic grid: pixel (x, y) casts the ray from (x / 10, -y / 10,
// 10) straight down the z axis, so a sphere of radius 0.5 at (X, Y, 0) covers the pixels within
// 5 of (10 X, -10 Y).

#include "coretestsupport.h"

#include "ovcore.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "lton_tool.h"

#include <QSet>
#include <QVector>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace CoreTest;

namespace {

VAZevir::Ray rayAt(const QPoint &pixel)
{
    return VAZevir::Ray(VAZevir::Point(float(pixel.x()) / 10.0f, -float(pixel.y()) / 10.0f, 10.0f),
        VAZevir::Vector(0.0f, 0.0f, -1.0f));
}

// The corner rays of the rectangle from a to b, in the order the views hand them over.
struct Corners
{
    Corners(const QPoint &a, const QPoint &b)
        : rays {rayAt(a), rayAt(QPoint(a.x(), b.y())), rayAt(b), rayAt(QPoint(b.x(), a.y()))}
    { }
    VAZevir::Ray rays[4];
};

// The map as text, one string per row ("0" inside, "1" outline, "2" outside).
QStringList mapRows(const char *map, int w, int h)
{
    QStringList rows;
    for (int row = 0; row < h; ++row) {
        QString text;
        for (int col = 0; col < w; ++col)
            text += QChar('0' + map[row * w + col]);
        rows.append(text);
    }
    return rows;
}

QStringList lassoMap(const QList<QPoint> &points, const QPoint &topLeft, const QPoint &bottomRight,
    int *wOut = nullptr, int *hOut = nullptr)
{
    int w = -1;
    int h = -1;
    std::unique_ptr<char[]> map(OVCore::calcLassoMap(points, topLeft, bottomRight, w, h));
    if (wOut)
        *wOut = w;
    if (hOut)
        *hOut = h;
    return map ? mapRows(map.get(), w, h) : QStringList();
}

QList<QPoint> moved(const QList<QPoint> &points, const QPoint &offset)
{
    QList<QPoint> result;
    for (const QPoint &p : points)
        result.append(p + offset);
    return result;
}

QList<QPoint> scaled(const QList<QPoint> &points, int factor)
{
    QList<QPoint> result;
    for (const QPoint &p : points)
        result.append(p * factor);
    return result;
}

// --- The lasso map -----------------------------------------------------------------------------

// A "C": its open pocket (row 3, x 3 to 6) is outside by the row scan from the right; the arms
// and the spine stay inside.
const QList<QPoint> cShape = {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 4}, {6, 4}, {6, 6}, {0, 6}};

// A square with a channel that enters from the bottom at x = 5 (rows 5 to 8) and turns left
// into row 5 (x 3 and 4). The channel's column is outside by the column scan from the bottom;
// the turned part is seen by neither scan (outline on all four sides) and is reached only by
// filling from the channel: (3, 5) is scanned before (4, 5), which is the first cell next to an
// outside cell.
const QList<QPoint> hookShape
    = {{0, 0}, {8, 0}, {8, 8}, {6, 8}, {6, 4}, {2, 4}, {2, 6}, {4, 6}, {4, 8}, {0, 8}};

TEST(LassoMap, OutlineAndOutsideOfHandDrawnShapes)
{
    struct Case
    {
        const char *name;
        QList<QPoint> points;
        QPoint topLeft;
        QPoint bottomRight;
        QStringList expected;
    };
    const Case cases[] = {
        {"C shape: the pocket is outside by rows", cShape, {0, 0}, {6, 6},
            {"1111111", "1000001", "1011111", "1012222", "1011111", "1000001", "1111111"}},
        // The same C placed away from the origin: cells are addressed relative to the box.
        {"C shape off the origin", moved(cShape, QPoint(10, 5)), {10, 5}, {16, 11},
            {"1111111", "1000001", "1011111", "1012222", "1011111", "1000001", "1111111"}},
        {"hook: the turned channel is filled", hookShape, {0, 0}, {8, 8},
            {"111111111", "100000001", "100000001", "100000001", "101111101", "101222101",
                "101112101", "100012101", "111112111"}},
        // Self-crossing (a bow tie from (0, 0) over (6, 6), (6, 0) and (0, 6)): the lines are
        // x = 0, x = 6, x = y and x = 6 - y. The triangles above and below the crossing are
        // reached by the column scans; the left and right ones are closed and stay inside.
        {"bow tie crossing itself", {{0, 0}, {6, 6}, {6, 0}, {0, 6}}, {0, 0}, {6, 6},
            {"1222221", "1122211", "1012101", "1001001", "1012101", "1122211", "1222221"}},
        // A triangle: x = 0 from (0, 0) to (0, 4), y = 4 to (4, 4), and the diagonal back. Right
        // of the diagonal is outside by the row scan from the right.
        {"right triangle", {{0, 0}, {0, 4}, {4, 4}}, {0, 0}, {4, 4},
            {"12222", "11222", "10122", "10012", "11111"}},
        // Shallow segments (|dx| > |dy|): from (0, 0) to (4, 1) the y offset is
        // trunc(i / 4 + 0.5) = 0, 0, 1, 1, 1 for i = 0..4, marking (0, 0), (1, 0), (2, 1), (3, 1),
        // (4, 1); back from (4, 1) the offset is taken upwards: (4, 1), (3, 1), (2, 0), (1, 0),
        // (0, 0). Row 0 then holds x 0..2, row 1 x 2..4; the rest is outside by the row scans.
        {"shallow segment there and back", {{0, 0}, {4, 1}}, {0, 0}, {4, 1}, {"11122", "22111"}},
        // A single point: its one pixel.
        {"one point", {{3, 2}}, {3, 2}, {3, 2}, {"1"}},
        // Vertices beyond the box: the cells outside it are skipped, the ones inside are drawn
        // (top and bottom rows and the left column); the right side lies outside the box.
        {"outline leaving the box", {{0, 0}, {10, 0}, {10, 4}, {0, 4}}, {0, 0}, {4, 4},
            {"11111", "12222", "12222", "12222", "11111"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int w = 0;
        int h = 0;
        EXPECT_EQ(lassoMap(c.points, c.topLeft, c.bottomRight, &w, &h), c.expected);
        EXPECT_EQ(w, c.expected.first().size());
        EXPECT_EQ(h, c.expected.size());
    }
}

// The steep branch (|dx| < |dy|) on a 3 x 7 box: from (0, 0) to (2, 6) the x offset is
// trunc(i * 2 / 6 + 0.5) = 0, 0, 1, 1, 1, 2, 2 for i = 0..6; the outline is that staircase and
// the cells beside it are outside by the row scans.
TEST(LassoMap, SteepSegmentsFollowTheRoundedColumn)
{
    // The closing segment from (2, 6) back to (0, 0) goes upwards with x = 2 - offset: rows 6
    // to 0 get columns 2, 2, 1, 1, 1, 0, 0, the same cells.
    EXPECT_EQ(lassoMap({{0, 0}, {2, 6}}, {0, 0}, {2, 6}),
        QStringList({"122", "122", "212", "212", "212", "221", "221"}));
    // Mirrored: from (2, 0) to (0, 6), x = 2 - offset.
    EXPECT_EQ(lassoMap({{2, 0}, {0, 6}}, {0, 0}, {2, 6}),
        QStringList({"221", "221", "212", "212", "212", "122", "122"}));
}

// A concavity as large as a view is filled without recursion: the hook scaled by 250 (a 2001 x
// 2001 map) has a hidden pocket of about half a million cells.
TEST(LassoMap, LargeHiddenPocketIsFilled)
{
    int w = 0;
    int h = 0;
    std::unique_ptr<char[]> map(
        OVCore::calcLassoMap(scaled(hookShape, 250), QPoint(0, 0), QPoint(2000, 2000), w, h));
    ASSERT_TRUE(map);
    ASSERT_EQ(w, 2001);
    ASSERT_EQ(h, 2001);
    auto cell = [&](int x, int y) { return int(map[std::size_t(y) * 2001 + std::size_t(x)]); };
    EXPECT_EQ(cell(750, 1250), 2); // the turned part of the channel
    EXPECT_EQ(cell(1250, 1750), 2); // the channel's column
    EXPECT_EQ(cell(100, 100), 0); // the square's inside
    EXPECT_EQ(cell(250, 1750), 0); // the inside left of the channel
    EXPECT_EQ(cell(500, 1250), 1); // the outline
}

// --- Selection in a scene ----------------------------------------------------------------------

// A UI-less core with three spheres of radius 0.5 (the unit-diameter sphere primitive at scale 1):
// A at (2, -2), B at (6, -2) and C at (2, -6) (pixels (20, 20), (60, 20) and (20, 60)), and the
// scene camera at (0, -5, 2) (pixel (0, 50)).
class AreaSelect : public ::testing::Test
{
protected:
    void SetUp() override
    {
        a = addSphereGraph(core, QStringLiteral("A"), 2.0f, -2.0f, 0.0f, 1.0f);
        b = addSphereGraph(core, QStringLiteral("B"), 6.0f, -2.0f, 0.0f, 1.0f);
        c = addSphereGraph(core, QStringLiteral("C"), 2.0f, -6.0f, 0.0f, 1.0f);
        ASSERT_NE(c.graph, nullptr);
        core.initCamera(true);
        core.updateAfterChangingGraph(nullptr);
        objectA = LTNGObject::objectOf(a.graph);
        objectB = LTNGObject::objectOf(b.graph);
        objectC = LTNGObject::objectOf(c.graph);
        ASSERT_NE(objectA, nullptr);
        ASSERT_NE(objectB, nullptr);
        ASSERT_NE(objectC, nullptr);
        view.isPerspective = false;
        view.position = VAZevir::Point(0.0f, 0.0f, 10.0f);
        view.direction = VAZevir::Vector(0.0f, 0.0f, -1.0f);
    }

    QSet<LTNGObject *> selection() const
    {
        const QList<LTNGObject *> list = core.selectedObjects();
        return QSet<LTNGObject *>(list.begin(), list.end());
    }

    void select(const QList<LTNGObject *> &objects)
    {
        if (objects.isEmpty())
            core.setSelectedObject(nullptr);
        else
            core.setSelectedObjects(objects);
    }

    void rectangle(const QPoint &from, const QPoint &to, LTOVNodes::SelectEvent event)
    {
        const Corners corners(from, to);
        core.rectangleSelect(corners.rays, from, to, &view, event);
    }

    void lasso(const QList<QPoint> &outline, LTOVNodes::SelectEvent event)
    {
        QList<VAZevir::Ray> rays;
        int left = outline.first().x(), right = left, top = outline.first().y(), bottom = top;
        for (const QPoint &p : outline) {
            rays.append(rayAt(p));
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        const QPoint topLeft(left, top);
        const QPoint bottomRight(right, bottom);
        const Corners corners(topLeft, bottomRight);
        core.lassoSelect(rays, corners.rays, outline, topLeft, bottomRight, &view, event);
    }

    OVCore core {nullptr};
    FakeSceneView view {0};
    SceneObjectGraph a, b, c;
    LTNGObject *objectA = nullptr;
    LTNGObject *objectB = nullptr;
    LTNGObject *objectC = nullptr;
};

TEST_F(AreaSelect, RectangleReplacesAddsAndRemoves)
{
    struct Case
    {
        const char *name;
        QList<LTNGObject *> before;
        QPoint from;
        QPoint to;
        LTOVNodes::SelectEvent event;
        QList<LTNGObject *> expected;
    };
    // Rectangles: around A (10..30, 10..30), around A and B (10..70, 10..30), empty space
    // (35..50, 35..45), and a thin one touching only A's rim (x 24, radius 5 from 20 reaches 25).
    const Case cases[] = {
        {"replace around A", {objectB}, {10, 10}, {30, 30}, LTOVNodes::SelectAreaWindow, {objectA}},
        {"replace dragged from the right", {}, {70, 30}, {10, 10}, LTOVNodes::SelectAreaCrossing,
            {objectA, objectB}},
        {"replace over empty space clears", {objectA, objectB}, {35, 35}, {50, 45},
            LTOVNodes::SelectAreaWindow, {}},
        {"add over empty space keeps", {objectB}, {35, 35}, {50, 45},
            LTOVNodes::SelectAreaWindowAdd, {objectB}},
        {"add around A", {objectB}, {10, 10}, {30, 30}, LTOVNodes::SelectAreaCrossingAdd,
            {objectA, objectB}},
        {"add what is selected", {objectA}, {10, 10}, {30, 30}, LTOVNodes::SelectAreaWindowAdd,
            {objectA}},
        {"remove around A", {objectA, objectB, objectC}, {10, 10}, {30, 30},
            LTOVNodes::SelectAreaWindowSubtract, {objectB, objectC}},
        {"remove over empty space", {objectA}, {35, 35}, {50, 45},
            LTOVNodes::SelectAreaCrossingSubtract, {objectA}},
        {"remove the last ones", {objectA, objectB}, {10, 10}, {70, 30},
            LTOVNodes::SelectAreaWindowSubtract, {}},
        // Partly enclosed counts: any object a sample ray hits.
        {"rim only", {}, {24, 10}, {40, 30}, LTOVNodes::SelectAreaWindow, {objectA}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(c.before);
        rectangle(c.from, c.to, c.event);
        EXPECT_EQ(selection(), QSet<LTNGObject *>(c.expected.begin(), c.expected.end()));
    }
}

TEST_F(AreaSelect, CameraIsNeverSelected)
{
    LTNGObject *cameraObject = core.findObjectOfNode(sceneCamera(core));
    ASSERT_NE(cameraObject, nullptr);
    // The camera lies under the rectangle: a ray through its place hits it.
    ASSERT_EQ(core.hitObject(rayAt(QPoint(0, 50)), nullptr,
                  QFlags<LTOVNodes::VisibilityFlags>(LTOVNodes::VisibleInSceneViews)),
        cameraObject);

    select({});
    rectangle({-10, 40}, {10, 60}, LTOVNodes::SelectAreaWindow);
    EXPECT_TRUE(selection().isEmpty());

    // With C beside it, only C.
    rectangle({-10, 40}, {30, 70}, LTOVNodes::SelectAreaCrossing);
    EXPECT_EQ(selection(), QSet<LTNGObject *>({objectC}));

    select({objectA});
    lasso({{-10, 40}, {10, 40}, {10, 60}, {-10, 60}}, LTOVNodes::SelectAreaWindowAdd);
    EXPECT_EQ(selection(), QSet<LTNGObject *>({objectA}));
}

// A "C" over the scene, 80 pixels square with arms 30 high: A (20, 20) lies in the top arm, C
// (20, 60) in the bottom arm; B (60, 40 here, moved into the pocket) lies in the open pocket
// between y 30 and 50 right of x 30.
TEST_F(AreaSelect, LassoSelectsInsideTheOutlineNotInThePocket)
{
    const float pocket[3] = {6.0f, -4.0f, 0.0f};
    b.transform->paramContainer()->setFloatGroupParam(QStringLiteral("position"), pocket);
    core.updateAfterChangingGraph(nullptr);
    // B is really at (60, 40): a rectangle around it finds it.
    rectangle({50, 35}, {70, 45}, LTOVNodes::SelectAreaWindow);
    ASSERT_EQ(selection(), QSet<LTNGObject *>({objectB}));

    const QList<QPoint> outline
        = {{0, 0}, {80, 0}, {80, 30}, {30, 30}, {30, 50}, {80, 50}, {80, 80}, {0, 80}};
    lasso(outline, LTOVNodes::SelectAreaWindow);
    EXPECT_EQ(selection(), QSet<LTNGObject *>({objectA, objectC}));

    // The same outline drawn the other way round selects the same.
    QList<QPoint> reversed;
    for (int i = outline.size() - 1; i >= 0; --i)
        reversed.append(outline.at(i));
    select({});
    lasso(reversed, LTOVNodes::SelectAreaCrossing);
    EXPECT_EQ(selection(), QSet<LTNGObject *>({objectA, objectC}));
}

// A lasso one pixel wide (x = 20, y 0..80): the map has one column, which is sampled at u = 0;
// A and C lie under it, B does not.
TEST_F(AreaSelect, OnePixelWideOrHighRegionSamplesItsLine)
{
    lasso({{20, 0}, {20, 80}}, LTOVNodes::SelectAreaWindow);
    EXPECT_EQ(selection(), QSet<LTNGObject *>({objectA, objectC}));

    // One pixel high (y = 20, x 0..80): A and B.
    lasso({{0, 20}, {80, 20}}, LTOVNodes::SelectAreaWindow);
    EXPECT_EQ(selection(), QSet<LTNGObject *>({objectA, objectB}));

    // A direct call with equal corners samples the one ray.
    core.tracer()->update();
    const Corners onB(QPoint(60, 20), QPoint(60, 20));
    core.areaSelect(onB.rays, LTOVNodes::SelectAreaWindow, 1, 1, false, nullptr);
    EXPECT_EQ(selection(), QSet<LTNGObject *>({objectB}));
    const Corners beside(QPoint(40, 40), QPoint(40, 40));
    core.areaSelect(beside.rays, LTOVNodes::SelectAreaWindow, 1, 1, false, nullptr);
    EXPECT_TRUE(selection().isEmpty());
}

// The mask skips cells marked 2: a 3 x 1 strip over A, empty space and B with the middle and the
// last cell masked finds A only.
TEST_F(AreaSelect, MaskedCellsAreNotSampled)
{
    core.tracer()->update();
    const Corners strip(QPoint(20, 20), QPoint(60, 20));
    const char mask[3] = {0, 1, 2};
    core.areaSelect(strip.rays, LTOVNodes::SelectAreaWindow, 3, 1, false, mask);
    EXPECT_EQ(selection(), QSet<LTNGObject *>({objectA}));
    core.areaSelect(strip.rays, LTOVNodes::SelectAreaWindow, 3, 1, false, nullptr);
    EXPECT_EQ(selection(), QSet<LTNGObject *>({objectA, objectB}));
}

// --- Subscribers -------------------------------------------------------------------------------

struct CommonCall
{
    LTOVNodes::CommonEvent event;
    QPoint position;
    int modifiers;
    int detail;
    float rayX;
    float rayY;
    const LTOVNodes::OglContext *ogl;
};

struct SelectCall
{
    LTOVNodes::SelectEvent event;
    QVector<VAZevir::Point> points; // up to and with the end marker
    QFlags<LTOVNodes::IEventSubscriber::ViewFlag> flags;
};

// Records what it is offered; takes the region when takeRegion is set (answering true to its
// first call only) and select events when consumeSelect is set.
class RegionSubscriber : public LTOVNodes::IEventSubscriber
{
public:
    bool commonEvent(LTOVNodes::CommonEvent event, const LTOVNodes::EventContext &context,
        const LTOVNodes::OglContext *ogl) override
    {
        common.append({event, context.position, context.modifiers, context.detail,
            context.ray.origin.x(), context.ray.origin.y(), ogl});
        return takeRegion && common.size() == 1;
    }
    bool selectEvent(
        LTOVNodes::SelectEvent event, const VAZevir::Point *points, QFlags<ViewFlag> flags) override
    {
        SelectCall call {event, {}, flags};
        for (int i = 0; points && i < 1000; ++i) {
            call.points.append(points[i]);
            if (points[i].x() == 1000000.0f && points[i].y() == 1000000.0f
                && points[i].z() == 1000000.0f)
                break;
        }
        selects.append(call);
        return consumeSelect;
    }

    bool takeRegion = false;
    bool consumeSelect = false;
    QList<CommonCall> common;
    QList<SelectCall> selects;
};

const QFlags<LTOVNodes::IEventDispatcher::EventFlag> commonAndSelect
    = LTOVNodes::IEventDispatcher::CommonEvents | LTOVNodes::IEventDispatcher::SelectEvents;

TEST_F(AreaSelect, SubscriberThatTakesTheRectangleGetsEveryCorner)
{
    struct Case
    {
        LTOVNodes::SelectEvent event;
        LTOVNodes::CommonEvent expectedEvent;
        int expectedModifiers;
    };
    const Case cases[] = {
        {LTOVNodes::SelectAreaWindow, LTOVNodes::AreaWindow, 0},
        {LTOVNodes::SelectAreaCrossing, LTOVNodes::AreaCrossing, 0},
        {LTOVNodes::SelectAreaWindowAdd, LTOVNodes::AreaWindow, 1},
        {LTOVNodes::SelectAreaCrossingAdd, LTOVNodes::AreaCrossing, 1},
        {LTOVNodes::SelectAreaWindowSubtract, LTOVNodes::AreaWindow, 3},
        {LTOVNodes::SelectAreaCrossingSubtract, LTOVNodes::AreaCrossing, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.event));
        RegionSubscriber older;
        RegionSubscriber taker;
        taker.takeRegion = true;
        core.subscribe(&older, commonAndSelect);
        core.subscribe(&taker, commonAndSelect); // asked first
        select({objectB});

        rectangle({10, 10}, {30, 40}, c.event);

        // Corner 0 at the press point, 1 at (press x, release y), 2 at the release point, 3 at
        // (release x, press y); the closing call keeps corner 3's ray and position.
        struct Expected
        {
            QPoint position;
            int detail;
        };
        const Expected expected[]
            = {{{10, 10}, 0}, {{10, 40}, 1}, {{30, 40}, 2}, {{30, 10}, 3}, {{30, 10}, -1}};
        ASSERT_EQ(taker.common.size(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(taker.common[i].event, c.expectedEvent);
            EXPECT_EQ(taker.common[i].modifiers, c.expectedModifiers);
            EXPECT_EQ(taker.common[i].position, expected[i].position);
            EXPECT_EQ(taker.common[i].detail, expected[i].detail);
            EXPECT_FLOAT_EQ(taker.common[i].rayX, float(expected[i].position.x()) / 10.0f);
            EXPECT_FLOAT_EQ(taker.common[i].rayY, -float(expected[i].position.y()) / 10.0f);
            EXPECT_EQ(taker.common[i].ogl, view.oglContext());
        }
        // Nobody else is asked, no select event goes out and no object is selected.
        EXPECT_TRUE(older.common.isEmpty());
        EXPECT_TRUE(taker.selects.isEmpty());
        EXPECT_TRUE(older.selects.isEmpty());
        EXPECT_EQ(selection(), QSet<LTNGObject *>({objectB}));
        core.unsubscribe(&taker);
        core.unsubscribe(&older);
    }
}

TEST_F(AreaSelect, SubscriberThatTakesTheLassoGetsEveryVertex)
{
    RegionSubscriber taker;
    taker.takeRegion = true;
    core.subscribe(&taker, LTOVNodes::IEventDispatcher::CommonEvents);
    select({});
    const QList<QPoint> outline = {{0, 0}, {80, 0}, {80, 80}, {0, 80}, {5, 40}};
    lasso(outline, LTOVNodes::SelectAreaCrossingAdd);

    ASSERT_EQ(taker.common.size(), 6);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(taker.common[i].event, LTOVNodes::AreaCrossing);
        EXPECT_EQ(taker.common[i].modifiers, 1);
        EXPECT_EQ(taker.common[i].detail, i);
        EXPECT_EQ(taker.common[i].position, outline.at(i));
        EXPECT_FLOAT_EQ(taker.common[i].rayX, float(outline.at(i).x()) / 10.0f);
    }
    EXPECT_EQ(taker.common[5].detail, -1);
    EXPECT_EQ(taker.common[5].position, outline.last());
    EXPECT_TRUE(selection().isEmpty());
    core.unsubscribe(&taker);
}

// A common subscriber that declines the first call is asked once; then the select subscribers
// get the region as points: view position, corner origins (or outline origins), view position +
// view direction, end marker.
TEST_F(AreaSelect, SelectSubscribersGetTheRegionPoints)
{
    view.backside = true;
    RegionSubscriber decliner;
    RegionSubscriber consumer;
    consumer.consumeSelect = true;
    core.subscribe(&consumer, LTOVNodes::IEventDispatcher::SelectEvents);
    core.subscribe(&decliner, commonAndSelect);
    select({objectB});
    const int repaints = view.updateGLCalls;

    rectangle({10, 10}, {30, 40}, LTOVNodes::SelectAreaWindowAdd);

    ASSERT_EQ(decliner.common.size(), 1);
    EXPECT_EQ(decliner.common[0].detail, 0);
    ASSERT_EQ(decliner.selects.size(), 1);
    ASSERT_EQ(consumer.selects.size(), 1);
    const SelectCall &call = consumer.selects[0];
    EXPECT_EQ(call.event, LTOVNodes::SelectAreaWindowAdd);
    EXPECT_EQ(int(call.flags),
        int(LTOVNodes::IEventSubscriber::OrthographicView
            | LTOVNodes::IEventSubscriber::BacksideSelect));
    // Corner origins: (1, -1), (1, -4), (3, -4), (3, -1) at z 10.
    const VAZevir::Point expected[7]
        = {{0.0f, 0.0f, 10.0f}, {1.0f, -1.0f, 10.0f}, {1.0f, -4.0f, 10.0f}, {3.0f, -4.0f, 10.0f},
            {3.0f, -1.0f, 10.0f}, {0.0f, 0.0f, 9.0f}, {1000000.0f, 1000000.0f, 1000000.0f}};
    ASSERT_EQ(call.points.size(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(call.points[i].x(), expected[i].x());
        EXPECT_FLOAT_EQ(call.points[i].y(), expected[i].y());
        EXPECT_FLOAT_EQ(call.points[i].z(), expected[i].z());
    }
    EXPECT_EQ(core.currentOglContext(), view.oglContext());
    // Consumed: the view repaints and the core selects nothing.
    EXPECT_GT(view.updateGLCalls, repaints);
    EXPECT_EQ(selection(), QSet<LTNGObject *>({objectB}));

    // Lasso: n + 3 points.
    consumer.selects.clear();
    lasso({{0, 0}, {80, 0}, {40, 80}}, LTOVNodes::SelectAreaWindowSubtract);
    ASSERT_EQ(consumer.selects.size(), 1);
    EXPECT_EQ(consumer.selects[0].points.size(), 6);
    EXPECT_FLOAT_EQ(consumer.selects[0].points[3].x(), 4.0f);
    EXPECT_FLOAT_EQ(consumer.selects[0].points[3].y(), -8.0f);
    EXPECT_EQ(selection(), QSet<LTNGObject *>({objectB}));

    // Nobody consumes: the core selects by sampling.
    consumer.consumeSelect = false;
    rectangle({10, 10}, {30, 30}, LTOVNodes::SelectAreaWindow);
    EXPECT_EQ(selection(), QSet<LTNGObject *>({objectA}));
    core.unsubscribe(&decliner);
    core.unsubscribe(&consumer);
}

// A subscriber whose handles work in a moved frame gets the points in its object space, all but
// the end marker.
TEST_F(AreaSelect, SelectPointsAreInTheSubscribersObjectSpace)
{
    VAZevir::ComposedTransform moved;
    moved.translation[0] = 1.0f;
    moved.translation[1] = 2.0f;
    moved.translation[2] = 3.0f;
    const VAZevir::AffineTransform transform(moved);
    RegionSubscriber consumer;
    consumer.consumeSelect = true;
    consumer.srmState.transform = &transform;
    core.subscribe(&consumer, LTOVNodes::IEventDispatcher::SelectEvents);

    rectangle({10, 10}, {30, 40}, LTOVNodes::SelectAreaWindow);
    ASSERT_EQ(consumer.selects.size(), 1);
    const QVector<VAZevir::Point> &points = consumer.selects[0].points;
    ASSERT_EQ(points.size(), 7);
    // The view position (0, 0, 10) less the translation.
    EXPECT_FLOAT_EQ(points[0].x(), -1.0f);
    EXPECT_FLOAT_EQ(points[0].y(), -2.0f);
    EXPECT_FLOAT_EQ(points[0].z(), 7.0f);
    // Corner 2 at (3, -4, 10).
    EXPECT_FLOAT_EQ(points[3].x(), 2.0f);
    EXPECT_FLOAT_EQ(points[3].y(), -6.0f);
    EXPECT_FLOAT_EQ(points[6].x(), 1000000.0f);
    EXPECT_FLOAT_EQ(points[6].z(), 1000000.0f);
    core.unsubscribe(&consumer);
}

// A subscriber that takes the region and unsubscribes itself on its first call is not called
// again.
class LeavingSubscriber : public RegionSubscriber
{
public:
    explicit LeavingSubscriber(OVCore &core)
        : m_core(core)
    { }
    bool commonEvent(LTOVNodes::CommonEvent event, const LTOVNodes::EventContext &context,
        const LTOVNodes::OglContext *ogl) override
    {
        RegionSubscriber::commonEvent(event, context, ogl);
        m_core.unsubscribe(this);
        return true;
    }

private:
    OVCore &m_core;
};

TEST_F(AreaSelect, SubscriberLeavingDuringTheRegionIsNotCalledAgain)
{
    LeavingSubscriber leaver(core);
    core.subscribe(&leaver, LTOVNodes::IEventDispatcher::CommonEvents);
    select({objectB});
    rectangle({10, 10}, {30, 30}, LTOVNodes::SelectAreaWindow);
    EXPECT_EQ(leaver.common.size(), 1);
    EXPECT_EQ(selection(), QSet<LTNGObject *>({objectB}));
}

} // namespace
