// The manipulators drawn and picked in a real OpenGL context: which handle wins under the mouse,
// what a drag shows, where the frame is placed and what the snap guides look like.

#include "ovgltest.h"
#include "srmtestsupport.h"

#include "lton_oglcontext.h"
#include "lton_oglelements.h"
#include "lton_sceneviewpalette.h"
#include "lton_srmdrawers.h"

#include "ltu_color.h"
#include "ltu_transform.h"

#include <GL/gl.h>

#include <QPoint>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using LTOVNodes::IOglElement;
using LTOVNodes::ISrmDrawer;
using LTOVNodes::MoveToolDrawer;
using LTOVNodes::OglContext;
using LTOVNodes::PivotToolDrawer;
using LTOVNodes::RotateToolDrawer;
using LTOVNodes::ScaleToolDrawer;
using OVGlTest::targetSize;
using SrmTestSupport::FakeDispatcher;
using SrmTestSupport::FakeSubscriber;
using SrmTestSupport::orthoContext;
using SrmTestSupport::pixelRay;
using VAZevir::Point;
using VAZevir::Vector;

namespace {

const Vector screenRight(1.0f, 0.0f, 0.0f);
const Vector screenUp(0.0f, 0.0f, 1.0f);

// Opens the picking results of a drawer to the test.
template<class Drawer>
class Probe : public Drawer
{
public:
    using Drawer::Drawer;

    void hover(int index) { this->m_hovered = index; }
    int hovered() const { return this->m_hovered; }
    unsigned int samples(int index) const { return this->m_samples[index]; }
    std::string states() const
    {
        std::string digits;
        for (int i = 0; i < this->m_elementCount; ++i)
            digits += char('0' + this->elementStates()[i]);
        return digits;
    }
};

class SrmDrawerGlTest : public OVGlTest::GlFixture
{
protected:
    void SetUp() override
    {
        GlFixture::SetUp();
        dispatcher.subscriber = &subscriber;
    }

    // Loads the view's matrices, as the scene view does before it draws the manipulators.
    static void loadView(const OglContext &context)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(context.projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixd(context.modelview);
    }

    static bool lit(int x, int y)
    {
        const std::array<int, 4> rgba = pixel(x, y);
        return rgba[0] + rgba[1] + rgba[2] > 0;
    }
    // A line along a pixel border lights the pixels on one side or both.
    static bool litBeside(int x, int y) { return lit(x - 1, y) || lit(x, y); }

    FakeSubscriber subscriber;
    FakeDispatcher dispatcher;
};

} // namespace

TEST_F(SrmDrawerGlTest, ThePlaneHandleBeatsTheArrowItLiesOn)
{
    // Front view, 100 pixels per unit, the manipulator centre at pixel (2, 32). The XY handle is
    // seen edge-on, so both its corners lie on the X arrow's line; the axes are given equal screen
    // lengths so that it is drawn. Its outer corner covers x 2..44 and the arrow's shaft 23..76
    // on row 32: at x 33 and 34 both cover the same samples.
    OglContext context = orthoContext(screenRight, screenUp, 100.0f, Point(0.3f, 0.0f, 0.0f));
    context.axisPixelLength.set(1.0f, 1.0f, 1.0f);
    loadView(context);
    Probe<MoveToolDrawer> drawer(&context, &dispatcher);
    const QPoint mouse(34, 32);
    const VAZevir::Ray ray = pixelRay(context, 34.0f, 32.0f);

    EXPECT_TRUE(drawer.overNewElement(ray, mouse));
    EXPECT_EQ(drawer.hovered(), 3);
    EXPECT_GT(drawer.samples(0), 0u);
    EXPECT_EQ(drawer.samples(3), drawer.samples(0));
    // While it is hovered, the X and Y arrows show hovered with it.
    drawer.setElementStates(nullptr);
    EXPECT_EQ(drawer.states(), "33232210000000000");

    // Drawn hovered (thicker) both still tie, and the plane stays.
    EXPECT_FALSE(drawer.overNewElement(ray, mouse));
    EXPECT_EQ(drawer.hovered(), 3);
    EXPECT_EQ(drawer.samples(3), drawer.samples(0));
}

TEST_F(SrmDrawerGlTest, ABoxCornerBeatsTheArrowItLiesOn)
{
    // Centre at pixel (2, 32); the box corner (minimum x and y, maximum z) at (0.46, -0.5, 0)
    // sits at pixel (48, 32) on the X arrow's shaft, and its bracket into the box runs 15 pixels
    // along +x (0.15 units, below 45 % of the box's thinnest visible extent, 1 along z).
    OglContext context = orthoContext(screenRight, screenUp, 100.0f, Point(0.3f, 0.0f, 0.0f));
    loadView(context);
    subscriber.srmState.box.min.set(0.46f, -0.5f, -1.0f);
    subscriber.srmState.box.max.set(2.0f, 0.5f, 0.0f);
    struct Case
    {
        const char *name;
        int viewType;
        int snapFlags;
        int expected;
    };
    const Case cases[] = {
        {"snapping in the front view: the corner", 0, 1, 13},
        {"snapping in the isometric view: no corners", 6, 1, 0},
        {"snapping off: no corners", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        context.viewType = c.viewType;
        dispatcher.snap = c.snapFlags;
        Probe<MoveToolDrawer> drawer(&context, &dispatcher);
        drawer.overNewElement(pixelRay(context, 56.0f, 32.0f), QPoint(56, 32));
        EXPECT_EQ(drawer.hovered(), c.expected);
        EXPECT_GT(drawer.samples(0), 0u);
        if (c.expected == 13) {
            EXPECT_EQ(drawer.samples(13), drawer.samples(0));
        }
    }
}

TEST_F(SrmDrawerGlTest, ThePivotCrossIsNeverHovered)
{
    // The cross's x bar runs from pixel 20 to 44 on row 32; nothing else is near (38, 32).
    OglContext context = SrmTestSupport::frontContext(100.0f);
    loadView(context);
    Probe<PivotToolDrawer> drawer(&context, &dispatcher);
    const VAZevir::Ray ray = pixelRay(context, 38.0f, 32.0f);
    EXPECT_FALSE(drawer.overNewElement(ray, QPoint(38, 32)));
    EXPECT_EQ(drawer.hovered(), -1);

    // It is there, under the mouse.
    glClear(GL_COLOR_BUFFER_BIT);
    drawer.drawElements(ray, false);
    EXPECT_TRUE(lit(37, 31) || lit(37, 32));
    EXPECT_TRUE(lit(38, 31) || lit(38, 32));

    // An arrow of the same drawer is found as usual (the Z arrow runs up from row 53).
    EXPECT_TRUE(drawer.overNewElement(pixelRay(context, 32.0f, 58.0f), QPoint(32, 58)));
    EXPECT_EQ(drawer.hovered(), 2);
}

TEST_F(SrmDrawerGlTest, AHoverTestDuringADragChangesNothing)
{
    OglContext context = SrmTestSupport::frontContext(100.0f);
    loadView(context);
    Probe<MoveToolDrawer> drawer(&context, &dispatcher);
    const VAZevir::Ray onX = pixelRay(context, 58.0f, 32.0f);
    ASSERT_TRUE(drawer.overNewElement(onX, QPoint(58, 32)));
    ASSERT_EQ(drawer.hovered(), 0);
    ASSERT_NE(drawer.selectElement(onX), nullptr);
    drawer.startDragEvent(onX);

    // Over the Z arrow now.
    EXPECT_FALSE(drawer.overNewElement(pixelRay(context, 32.0f, 58.0f), QPoint(32, 58)));
    EXPECT_EQ(drawer.hovered(), 0);
    EXPECT_EQ(drawer.state(), 2);
    EXPECT_EQ(context.activeElement, drawer.elements()[0]);
}

TEST_F(SrmDrawerGlTest, DraggingTheZArrowShowsItWithTheDragLine)
{
    // Front view, centre at (32, 32): the Z arrow runs up from row 53, the X arrow right from
    // column 53. During the drag the centre moves down to row 12: the line joins the start
    // mark at row 32 to the centre mark at row 12.
    OglContext context = SrmTestSupport::frontContext(100.0f);
    loadView(context);
    struct Case
    {
        const char *name;
        int mask;
        const char *states;
        bool line;
    };
    const Case cases[] = {
        {"all elements", -1, "00400040000000022", true},
        {"a mask without the line", ~(1 << 16), "00400040000000020", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Vector centre(0.0f, 0.0f, 0.0f);
        subscriber.srmState.move.offset = &centre;
        subscriber.srmState.move.elementMask = c.mask;
        Probe<MoveToolDrawer> drawer(&context, &dispatcher);
        const VAZevir::Ray onZ = pixelRay(context, 32.0f, 58.0f);
        ASSERT_TRUE(drawer.overNewElement(onZ, QPoint(32, 58)));
        ASSERT_EQ(drawer.hovered(), 2);
        ASSERT_NE(drawer.selectElement(onZ), nullptr);
        drawer.startDragEvent(onZ);
        centre.set(0.0f, 0.0f, -0.2f);

        glClear(GL_COLOR_BUFFER_BIT);
        drawer.drawElements(onZ, false);
        EXPECT_EQ(drawer.states(), c.states);
        EXPECT_EQ(litBeside(32, 22), c.line);
        // The start mark and the centre mark.
        EXPECT_TRUE(litBeside(32, 32));
        EXPECT_TRUE(litBeside(32, 12));
        // The Z arrow follows the centre: from row 33 up.
        EXPECT_TRUE(litBeside(32, 45));
        // No X arrow, neither at the start nor at the centre, and no plane handle.
        EXPECT_FALSE(lit(60, 32));
        EXPECT_FALSE(lit(60, 12));
        EXPECT_FALSE(litBeside(53, 20));
        context.activeElement = nullptr;
    }
}

TEST_F(SrmDrawerGlTest, SnapGuidesRunThroughTheSnappedCoordinates)
{
    // Front view, 10 pixels per unit, shifted half a pixel: world x = 2 falls on the middle of
    // column 52, z = 1.5 on row 47, x = 0 on column 32 and z = 0 on row 32. A guide along Y runs
    // towards the viewer and shows as one point at most.
    OglContext context = orthoContext(screenRight, screenUp, 10.0f, Point(-0.05f, 0.0f, -0.05f));
    struct Case
    {
        const char *name;
        float snapped[3];
        float snapStep[3];
        int column; // the lit column, or -1
        int row; // the lit row, or -1
    };
    const float none = -1000.0f;
    const Case cases[] = {
        {"x in a view without a Y step: along Z", {2.0f, none, none}, {1.0f, 0.0f, 1.0f}, 52, -1},
        {"x with a Y step: along Y", {2.0f, none, none}, {1.0f, 1.0f, 1.0f}, -1, -1},
        {"z with an X step: along X", {none, none, 1.5f}, {1.0f, 0.0f, 1.0f}, -1, 47},
        {"z without an X step: along Y", {none, none, 1.5f}, {0.0f, 0.0f, 1.0f}, -1, -1},
        {"y with an X step: along X", {none, 3.0f, none}, {1.0f, 0.0f, 1.0f}, -1, 32},
        {"y without an X step: along Z", {none, 3.0f, none}, {0.0f, 1.0f, 1.0f}, 32, -1},
        {"x and z", {2.0f, none, 1.5f}, {1.0f, 0.0f, 1.0f}, 52, 47},
        {"nothing snapped", {none, none, none}, {1.0f, 0.0f, 1.0f}, -1, -1},
    };
    const VAZevir::Color &highlight = sceneViewPalette()[highlightedColor];
    const std::array<int, 4> guideColour {int(highlight.r * 255.0f + 0.5f),
        int(highlight.g * 255.0f + 0.5f), int(highlight.b * 255.0f + 0.5f), 255};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 3; ++i)
            context.snapStep[i] = c.snapStep[i];
        loadView(context);
        glClear(GL_COLOR_BUFFER_BIT);
        LTOVNodes::drawSnapMarks(c.snapped, &context);
        int elsewhere = 0;
        for (int y = 0; y < targetSize; ++y) {
            for (int x = 0; x < targetSize; ++x) {
                if (x == c.column || y == c.row) {
                    EXPECT_EQ(pixel(x, y), guideColour) << "pixel " << x << ", " << y;
                } else if (lit(x, y)) {
                    ++elsewhere;
                }
            }
        }
        EXPECT_LE(elsewhere, 1);
    }

    // Null arguments draw nothing.
    glClear(GL_COLOR_BUFFER_BIT);
    const float snapped[3] = {2.0f, none, none};
    LTOVNodes::drawSnapMarks(nullptr, &context);
    LTOVNodes::drawSnapMarks(snapped, nullptr);
    EXPECT_FALSE(lit(52, 5));
}

TEST_F(SrmDrawerGlTest, TheMoveAndPivotManipulatorsDrawTheSnapGuides)
{
    // As above: a snapped x = 2 in the front view lights column 52; the handles stay above row
    // 30 there.
    OglContext context = orthoContext(screenRight, screenUp, 10.0f, Point(-0.05f, 0.0f, -0.05f));
    context.snapStep[0] = 1.0f;
    context.snapStep[1] = 0.0f;
    context.snapStep[2] = 1.0f;
    const float snapped[3] = {2.0f, -1000.0f, -1000.0f};
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<ISrmDrawer>()> make;
        bool guides;
    };
    const Case cases[] = {
        {"move", [&] { return std::make_unique<MoveToolDrawer>(&context, &dispatcher); }, true},
        {"pivot", [&] { return std::make_unique<PivotToolDrawer>(&context, &dispatcher); }, true},
        {"scale", [&] { return std::make_unique<ScaleToolDrawer>(&context, &dispatcher); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ISrmDrawer> drawer = c.make();
        const VAZevir::Ray ray = pixelRay(context, 5.0f, 5.0f);
        loadView(context);
        glClear(GL_COLOR_BUFFER_BIT);
        drawer->setSnappedAt(snapped);
        drawer->drawElements(ray, false);
        for (int y = 0; y < 30; y += 5)
            EXPECT_EQ(lit(52, y), c.guides) << "row " << y;

        glClear(GL_COLOR_BUFFER_BIT);
        drawer->setSnappedAt(nullptr);
        drawer->drawElements(ray, false);
        EXPECT_FALSE(lit(52, 5));
    }
}

TEST_F(SrmDrawerGlTest, DrawingSetsTheObjectScaleOfTheFrame)
{
    OglContext context = SrmTestSupport::frontContext(100.0f);
    loadView(context);
    // Axis scales 2, 4 and 0.5: the inverse scales are 0.5, 0.25 and 2.
    VAZevir::ComposedTransform composed;
    composed.scale[0] = 2.0f;
    composed.scale[1] = 4.0f;
    composed.scale[2] = 0.5f;
    const VAZevir::AffineTransform scaled(composed);
    const Vector quarterAboutZ(0.0f, 0.0f, 90.0f);
    auto move
        = [&] { return std::unique_ptr<ISrmDrawer>(new MoveToolDrawer(&context, &dispatcher)); };
    auto scale
        = [&] { return std::unique_ptr<ISrmDrawer>(new ScaleToolDrawer(&context, &dispatcher)); };
    auto rotate
        = [&] { return std::unique_ptr<ISrmDrawer>(new RotateToolDrawer(&context, &dispatcher)); };
    auto pivot
        = [&] { return std::unique_ptr<ISrmDrawer>(new PivotToolDrawer(&context, &dispatcher)); };
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<ISrmDrawer>()> make;
        const VAZevir::AffineTransform *transform;
        bool worldSpace;
        const Vector *rotation;
        Point expected;
    };
    const Case cases[] = {
        {"move, no object", move, nullptr, false, nullptr, Point(1.0f, 1.0f, 1.0f)},
        {"move, object frame", move, &scaled, false, nullptr, Point(0.5f, 0.25f, 2.0f)},
        // The handles turned a quarter about Z lie along the object's Y, -X and Z, of lengths
        // 4, 2 and 0.5.
        {"move, turned handles", move, &scaled, false, &quarterAboutZ, Point(0.25f, 0.5f, 2.0f)},
        {"move, world space", move, &scaled, true, &quarterAboutZ, Point(1.0f, 1.0f, 1.0f)},
        {"scale, turned handles: the object's own scales", scale, &scaled, false, &quarterAboutZ,
            Point(0.5f, 0.25f, 2.0f)},
        {"scale, world space", scale, &scaled, true, nullptr, Point(1.0f, 1.0f, 1.0f)},
        {"rotate, turned handles", rotate, &scaled, false, &quarterAboutZ,
            Point(0.5f, 0.25f, 2.0f)},
        {"pivot", pivot, &scaled, false, &quarterAboutZ, Point(0.5f, 0.25f, 2.0f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        subscriber.srmState.transform = c.transform;
        subscriber.srmState.move.rotation = c.rotation;
        subscriber.srmState.scale.rotation = c.rotation;
        subscriber.srmState.rotate.rotation = c.rotation;
        dispatcher.worldSpace = c.worldSpace;
        std::unique_ptr<ISrmDrawer> drawer = c.make();
        context.objectScale.set(7.0f, 7.0f, 7.0f);
        drawer->drawElements(pixelRay(context, 5.0f, 5.0f), false);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(context.objectScale[i], c.expected[i]) << "axis " << i;
        // The caller's matrix is left as it was.
        double modelview[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(modelview[i], context.modelview[i]) << "entry " << i;
    }
}

TEST_F(SrmDrawerGlTest, TheHandlesSitInTheObjectOrWorldFrame)
{
    // Front view, centre at (32, 32). Unturned, the Z arrow runs up column 32 from row 53; a
    // quarter turn about Y (of the handles or of the object, in the object frame) points the X
    // arrow down column 32 instead.
    OglContext context = SrmTestSupport::frontContext(100.0f);
    loadView(context);
    const VAZevir::AffineTransform turned([] {
        VAZevir::ComposedTransform composed;
        composed.rotation[1] = 90.0f;
        return composed;
    }());
    const VAZevir::AffineTransform shifted([] {
        VAZevir::ComposedTransform composed;
        composed.translation[0] = 0.1f;
        return composed;
    }());
    const Vector quarterAboutY(0.0f, 90.0f, 0.0f);
    const Vector shift(0.1f, 0.0f, 0.0f);
    struct Case
    {
        const char *name;
        const VAZevir::AffineTransform *transform;
        bool worldSpace;
        const Vector *rotation;
        const Vector *centre;
        int upColumn; // the column the Z arrow runs up, or -1
        bool downArrow; // the X arrow points down column 32
    };
    const Case cases[] = {
        {"nothing", nullptr, false, nullptr, nullptr, 32, false},
        {"turned handles", nullptr, false, &quarterAboutY, nullptr, -1, true},
        {"turned object, object frame", &turned, false, nullptr, nullptr, -1, true},
        {"turned object, world space", &turned, true, nullptr, nullptr, 32, false},
        // Centre 0.1 in the object, which is itself moved 0.1: 20 pixels right.
        {"moved object, object frame", &shifted, false, nullptr, &shift, 52, false},
        {"moved object, world space", &shifted, true, nullptr, &shift, 52, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        subscriber.srmState.transform = c.transform;
        subscriber.srmState.move.rotation = c.rotation;
        subscriber.srmState.move.offset = c.centre;
        dispatcher.worldSpace = c.worldSpace;
        MoveToolDrawer drawer(&context, &dispatcher);
        glClear(GL_COLOR_BUFFER_BIT);
        drawer.drawElements(pixelRay(context, 5.0f, 5.0f), false);
        EXPECT_EQ(litBeside(32, 58), c.upColumn == 32);
        if (c.upColumn >= 0) {
            EXPECT_TRUE(litBeside(c.upColumn, 58));
        }
        EXPECT_EQ(litBeside(32, 5), c.downArrow);
    }
}

TEST_F(SrmDrawerGlTest, TheScreenRingDragDrawsItsLinesAboutTheWorldCentre)
{
    // The object is turned a quarter about Y and moved 0.1 along X: the centre is at pixel
    // (42, 32). Grabbing the screen ring straight below the centre draws the grab lines down
    // column 42; drawn in the object's frame they would run left along row 32.
    OglContext context = SrmTestSupport::frontContext(100.0f);
    loadView(context);
    VAZevir::ComposedTransform composed;
    composed.rotation[1] = 90.0f;
    composed.translation[0] = 0.1f;
    const VAZevir::AffineTransform transform(composed);
    subscriber.srmState.transform = &transform;
    Probe<RotateToolDrawer> drawer(&context, &dispatcher);
    drawer.hover(3);
    drawer.setElementStates(nullptr);
    const VAZevir::Ray below = pixelRay(context, 42.0f, 10.0f);
    ASSERT_NE(drawer.selectElement(below), nullptr);
    drawer.startDragEvent(below);
    EXPECT_EQ(drawer.states(), "2404200024");

    glClear(GL_COLOR_BUFFER_BIT);
    drawer.drawElements(below, false);
    EXPECT_TRUE(litBeside(42, 20));
    EXPECT_TRUE(litBeside(42, 2));
    EXPECT_FALSE(lit(30, 32));
    EXPECT_FALSE(lit(30, 31));
}

TEST_F(SrmDrawerGlTest, ARingDragDrawsTheGrabLineAndFollowsTheMouse)
{
    // Front view, centre at pixel (10, 10). The Y ring lies in the screen plane with a radius
    // of 52 pixels; it is grabbed at (62, 10) and dragged to (10, 62): the grab line runs along
    // row 10, the current line up column 10.
    OglContext context = orthoContext(screenRight, screenUp, 100.0f, Point(0.22f, 0.0f, 0.22f));
    loadView(context);
    Probe<RotateToolDrawer> drawer(&context, &dispatcher);
    drawer.hover(6);
    drawer.setElementStates(nullptr);
    const VAZevir::Ray grab = pixelRay(context, 62.0f, 10.0f);
    ASSERT_NE(drawer.selectElement(grab), nullptr);
    drawer.startDragEvent(grab);
    EXPECT_EQ(drawer.states(), "2400204024");

    const VAZevir::Ray now = pixelRay(context, 10.0f, 62.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    drawer.drawElements(now, false);
    EXPECT_TRUE(lit(36, 9) || lit(36, 10));
    EXPECT_TRUE(litBeside(10, 36));
    // Nothing else crosses the space between the two lines.
    EXPECT_FALSE(lit(30, 30));
}

TEST_F(SrmDrawerGlTest, WithoutAControlStateTheDrawersDrawAndPick)
{
    FakeDispatcher withoutSubscriber;
    withoutSubscriber.snap = 1;
    FakeSubscriber withoutState;
    withoutState.hasState = false;
    FakeDispatcher withStatelessSubscriber;
    withStatelessSubscriber.subscriber = &withoutState;
    const LTOVNodes::IEventDispatcher *dispatchers[]
        = {nullptr, &withoutSubscriber, &withStatelessSubscriber};
    OglContext context = SrmTestSupport::frontContext(100.0f);
    for (const LTOVNodes::IEventDispatcher *host : dispatchers) {
        SCOPED_TRACE(host ? (host == &withoutSubscriber ? "no subscriber" : "no control state")
                          : "no dispatcher");
        std::vector<std::unique_ptr<ISrmDrawer>> drawers;
        drawers.emplace_back(new MoveToolDrawer(&context, host));
        drawers.emplace_back(new ScaleToolDrawer(&context, host));
        drawers.emplace_back(new RotateToolDrawer(&context, host));
        drawers.emplace_back(new PivotToolDrawer(&context, host));
        for (std::unique_ptr<ISrmDrawer> &drawer : drawers) {
            loadView(context);
            const VAZevir::Ray onX = pixelRay(context, 58.0f, 32.0f);
            context.objectScale.set(7.0f, 7.0f, 7.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            drawer->drawElements(onX, false);
            EXPECT_TRUE(lit(58, 32) || lit(58, 31));
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(context.objectScale[i], 1.0f);
            // Every manipulator has a handle along X there (an arrow, an axis handle or the
            // Z ring seen edge-on).
            EXPECT_TRUE(drawer->overNewElement(onX, QPoint(58, 32)));
            ASSERT_NE(drawer->selectElement(onX), nullptr);
            drawer->startDragEvent(onX);
            drawer->drawElements(onX, false);
            drawer->endDragEvent();
        }
    }
}
