#define GL_GLEXT_PROTOTYPES 1

#include "ovgltest.h"

#include "lton_manipulatordrawer.h"
#include "lton_oglcontext.h"
#include "lton_oglelement.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <QPoint>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using LTOVNodes::IOglElement;
using LTOVNodes::ISrmDrawer;
using LTOVNodes::OglContext;
using OVGlTest::GlFixture;

namespace {

// A handle that records the drags started on it.
class RecordingElement : public IOglElement
{
public:
    explicit RecordingElement(const ISrmDrawer *drawer)
        : IOglElement(drawer, static_cast<SceneViewPalette>(0), Move, SpaceX)
    { }

    void draw(State state) const override { Q_UNUSED(state) }
    // Keeps the ray's origin as well as the count, so a test can tell that the drag's own ray
    // arrived and not that of the earlier press.
    void startDrag(const VAZevir::Ray &ray) override
    {
        ++drags;
        dragOrigin = ray.origin;
    }

    int drags = 0;
    VAZevir::Point dragOrigin;
};

// A pixel rectangle [x0, x1) x [y0, y1) at a depth (-1 near, 1 far).
struct Rect
{
    int x0;
    int y0;
    int x1;
    int y1;
    float depth;
};

// A manipulator whose element i is the rectangle rects[i], drawn in white in both passes (the
// picking pass under element i's query, for pickable elements only, as the manipulators do).
// Records the passes and the state recomputations it was asked for.
class TestManipulator : public ISrmDrawer
{
public:
    TestManipulator(OglContext *context, const std::vector<Rect> &rects)
        : ISrmDrawer(context, nullptr)
        , rects(rects)
    {
        // owned, pointers and states run parallel to rects: index i means the same element in all
        // four, and also in m_queries. Inside this body the name rects is the parameter, not the
        // member.
        for (std::size_t i = 0; i < rects.size(); ++i) {
            owned.emplace_back(new RecordingElement(this));
            pointers.push_back(owned.back().get());
            states.push_back(IOglElement::ElementNormal);
        }
        m_elementCount = int(rects.size());
    }

    IOglElement **elements() override { return pointers.data(); }
    const IOglElement *const *elements() const override { return pointers.data(); }
    const int *elementStates() const override { return states.data(); }

    void drawElements(const VAZevir::Ray &viewRay, bool secondPass) override
    {
        Q_UNUSED(viewRay)
        ++(secondPass ? pickingPasses : plainPasses);
        glColor3f(1.0f, 1.0f, 1.0f);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            // An element may be missing (null pointer) while the element count still includes its
            // index, so the pointer is tested here in both passes.
            if (!pointers[i] || states[i] == IOglElement::ElementHidden)
                continue;
            // This relies on the order of the enumerators: a state below ElementNormal, such as
            // ElementPassive, is still drawn in the plain pass but gets no query and so cannot
            // collect samples.
            if (secondPass && states[i] < IOglElement::ElementNormal)
                continue;
            // The query index is the element index, not a running number, so a skipped element
            // leaves a gap and does not shift the results of those after it. m_queries must
            // already hold names when the picking pass runs.
            if (secondPass)
                glBeginQuery(GL_SAMPLES_PASSED, m_queries[i]);
            const Rect &r = rects[i];
            glBegin(GL_QUADS);
            glVertex3f(float(r.x0), float(r.y0), r.depth);
            glVertex3f(float(r.x1), float(r.y0), r.depth);
            glVertex3f(float(r.x1), float(r.y1), r.depth);
            glVertex3f(float(r.x0), float(r.y1), r.depth);
            glEnd();
            // GL allows neither glBeginQuery nor glEndQuery between glBegin and glEnd, and only
            // one active query per target, so each query is closed here before the next element
            // opens its own.
            if (secondPass)
                glEndQuery(GL_SAMPLES_PASSED);
        }
    }

    void setElementStates(const VAZevir::Ray *viewRay) override
    {
        // The origin's x serves as a tag for the call. The tests use rays with x of 0 or more,
        // which keeps -1 free to mean that no ray was given.
        stateRequests.push_back(viewRay ? viewRay->origin.x() : -1.0f);
    }

    // Reads owned and not pointers, so the element can still be reached after a test has set its
    // entry in pointers to null.
    RecordingElement *element(int i) { return owned[std::size_t(i)].get(); }
    int hovered() const { return m_hovered; }
    const unsigned int *queries() const { return m_queries; }
    const float *snappedAt() const { return m_snappedAt; }
    void setElementCount(int count) { m_elementCount = count; }

    std::vector<Rect> rects;
    std::vector<std::unique_ptr<RecordingElement>> owned;
    std::vector<IOglElement *> pointers;
    // Tests may replace the whole vector; it needs one entry per rectangle, since drawElements
    // indexes it without a check.
    std::vector<int> states;
    int plainPasses = 0;
    int pickingPasses = 0;
    // The x of the ray origin of every setElementStates call; -1 for a call without a ray.
    std::vector<float> stateRequests;
};

// The mouse is at (32, 32): the hover box covers the pixels 31 and 32 in x and in y.
const QPoint cursor(32, 32);
// Covers all four pixels of the box, against one and two for the next two rectangles. These counts
// decide which element wins in the tests below.
const Rect wholeTarget {0, 0, OVGlTest::targetSize, OVGlTest::targetSize, 0.0f};
const Rect onePixelOfBox {31, 31, 32, 32, 0.0f};
const Rect twoPixelsOfBox {31, 31, 32, 33, 0.0f};
// Covers most of the target but none of the box.
const Rect leftOfBox {0, 0, 31, OVGlTest::targetSize, 0.0f};
const Rect farCorner {50, 50, 60, 60, 0.0f};

// Only x varies, so that a recorded ray can be traced back to the call that passed it.
VAZevir::Ray rayFrom(float x)
{
    return VAZevir::Ray(VAZevir::Point(x, 0.0f, 0.0f), VAZevir::Vector(0.0f, 0.0f, -1.0f));
}

// gtest builds a new fixture object for each test, so an activeElement left in the context does
// not reach the next test.
class ManipulatorPickingTest : public GlFixture
{
protected:
    OglContext context;
};

} // namespace

// Runs without the GL fixture: no hover test takes place, and the query names are not created
// before one does.
TEST(ManipulatorDrawer, DefaultsOfTheBase)
{
    OglContext context;
    TestManipulator manipulator(&context, {});
    EXPECT_EQ(manipulator.state(), 0);
    EXPECT_EQ(manipulator.hovered(), -1);
    EXPECT_EQ(manipulator.queries(), nullptr);
    EXPECT_EQ(manipulator.oglContext(), &context);
    EXPECT_EQ(manipulator.subscriber(), nullptr);

    const VAZevir::Point centre = manipulator.center();
    EXPECT_EQ(centre.x(), 0.0f);
    EXPECT_EQ(centre.y(), 0.0f);
    EXPECT_EQ(centre.z(), 0.0f);
    VAZevir::Vector axes[3];
    manipulator.worldAxesDir(axes);
    for (int axis = 0; axis < 3; ++axis) {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(axes[axis][c], axis == c ? 1.0f : 0.0f) << "axis " << axis << " part " << c;
    }

    // -1000 in all three components stands for "not snapped"; passing null to setSnappedAt brings
    // it back.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(manipulator.snappedAt()[c], -1000.0f);
    const float point[3] = {2.0f, -3.0f, 4.5f};
    manipulator.setSnappedAt(point);
    EXPECT_EQ(manipulator.snappedAt()[0], 2.0f);
    EXPECT_EQ(manipulator.snappedAt()[1], -3.0f);
    EXPECT_EQ(manipulator.snappedAt()[2], 4.5f);
    manipulator.setSnappedAt(nullptr);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(manipulator.snappedAt()[c], -1000.0f);
}

// A failed press still has an effect: it clears an active element left from before. It neither
// changes the state nor asks for new element states.
TEST(ManipulatorDrawer, APressWithNothingHoveredSelectsNothing)
{
    OglContext context;
    TestManipulator manipulator(&context, {wholeTarget});
    RecordingElement stale(&manipulator);
    context.activeElement = &stale;
    EXPECT_EQ(manipulator.selectElement(rayFrom(1.0f)), nullptr);
    EXPECT_EQ(context.activeElement, nullptr);
    EXPECT_EQ(manipulator.state(), 0);
    EXPECT_TRUE(manipulator.stateRequests.empty());
}

TEST_F(ManipulatorPickingTest, TheElementWithTheMostSamplesInTheBoxIsHovered)
{
    const int normal = IOglElement::ElementNormal;
    const int passive = IOglElement::ElementPassive;
    struct Case
    {
        const char *name;
        std::vector<Rect> rects;
        std::vector<int> states;
        // Index whose pointer is null, or -1.
        int missing;
        // Index of the element that must be hovered, or -1 for none.
        int expected;
    };
    const Case cases[] = {
        {"equal counts: the higher index wins", {wholeTarget, wholeTarget}, {normal, normal}, -1,
            1},
        {"more samples beat a higher index", {wholeTarget, onePixelOfBox}, {normal, normal}, -1, 0},
        {"two pixels beat one", {onePixelOfBox, twoPixelsOfBox, onePixelOfBox},
            {normal, normal, normal}, -1, 1},
        {"a passive element is not picked", {wholeTarget, wholeTarget}, {normal, passive}, -1, 0},
        {"a hovered-state element is picked", {wholeTarget, wholeTarget},
            {normal, IOglElement::ElementHovered}, -1, 1},
        {"a missing element is skipped", {wholeTarget, wholeTarget}, {normal, normal}, 1, 0},
        {"only samples inside the box count", {leftOfBox, onePixelOfBox}, {normal, normal}, -1, 1},
        {"nothing under the mouse", {leftOfBox, farCorner}, {normal, normal}, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new manipulator for each case starts with hovered at -1, so overNewElement returns
        // true exactly when an element is found.
        TestManipulator manipulator(&context, c.rects);
        manipulator.states = c.states;
        // Only the pointer goes; the element count stays 2, so the hover test has to step over the
        // gap itself.
        if (c.missing >= 0)
            manipulator.pointers[std::size_t(c.missing)] = nullptr;
        EXPECT_EQ(manipulator.overNewElement(rayFrom(0.0f), cursor), c.expected != -1);
        EXPECT_EQ(manipulator.hovered(), c.expected);
        EXPECT_EQ(manipulator.plainPasses, 1);
        EXPECT_EQ(manipulator.pickingPasses, 1);
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    }
}

TEST_F(ManipulatorPickingTest, AnElementBehindAnotherLoses)
{
    // Element 1 lies behind element 0: with the depth test on it gets no sample, although the
    // higher index would win a tie.
    glEnable(GL_DEPTH_TEST);
    // GL_LEQUAL also passes a fragment at the depth already stored, so a rectangle drawn again at
    // the same depth can still be counted.
    glDepthFunc(GL_LEQUAL);
    TestManipulator manipulator(&context, {{0, 0, 64, 64, -0.5f}, {0, 0, 64, 64, 0.5f}});
    manipulator.overNewElement(rayFrom(0.0f), cursor);
    // Depth testing goes back to the GL defaults, disabled and GL_LESS, so that the setting does
    // not outlast this test.
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    EXPECT_EQ(manipulator.hovered(), 0);
}

// The rectangle covers the whole target, so the black pixels right beside the box (x = 30 and x =
// 33) show that drawing was clipped to it.
TEST_F(ManipulatorPickingTest, DrawingStaysInsideTheHoverBox)
{
    TestManipulator manipulator(&context, {wholeTarget});
    manipulator.overNewElement(rayFrom(0.0f), cursor);
    const std::array<int, 4> white {255, 255, 255, 255};
    const std::array<int, 4> black {0, 0, 0, 0};
    EXPECT_EQ(pixel(31, 31), white);
    EXPECT_EQ(pixel(32, 32), white);
    EXPECT_EQ(pixel(30, 31), black);
    EXPECT_EQ(pixel(33, 32), black);
    EXPECT_EQ(pixel(5, 5), black);
}

// The return value tells of a change, not of a hit: the hover goes -1 to 1 (true), stays 1
// (false), goes to 0 at (55, 55), which farCorner covers, and back to -1 at (10, 40), where losing
// the element also counts as a change.
TEST_F(ManipulatorPickingTest, ReportsOnlyAChangeOfTheHoveredElement)
{
    TestManipulator manipulator(&context, {farCorner, onePixelOfBox});
    EXPECT_TRUE(manipulator.overNewElement(rayFrom(0.0f), cursor));
    EXPECT_EQ(manipulator.hovered(), 1);
    EXPECT_FALSE(manipulator.overNewElement(rayFrom(0.0f), cursor));
    EXPECT_TRUE(manipulator.overNewElement(rayFrom(0.0f), QPoint(55, 55)));
    EXPECT_EQ(manipulator.hovered(), 0);
    EXPECT_TRUE(manipulator.overNewElement(rayFrom(0.0f), QPoint(10, 40)));
    EXPECT_EQ(manipulator.hovered(), -1);
}

// Walks through the states: 0 is idle, 1 is selected after a press, 2 is dragging. Element 0 is
// hovered first because it covers four pixels of the box against one for element 1.
TEST_F(ManipulatorPickingTest, SelectDragAndRelease)
{
    TestManipulator manipulator(&context, {wholeTarget, onePixelOfBox});
    manipulator.overNewElement(rayFrom(0.0f), cursor);
    ASSERT_EQ(manipulator.hovered(), 0);
    RecordingElement *handle = manipulator.element(0);

    // The press grabs the hovered element.
    EXPECT_EQ(manipulator.selectElement(rayFrom(1.0f)), handle);
    EXPECT_EQ(context.activeElement, handle);
    EXPECT_EQ(manipulator.state(), 1);
    // The single entry also shows that the hover test before the press asked for no state
    // recomputation.
    EXPECT_EQ(manipulator.stateRequests, std::vector<float>({1.0f}));

    // The drag starts on it with the drag's ray.
    EXPECT_EQ(manipulator.startDragEvent(rayFrom(2.0f)), handle);
    EXPECT_EQ(manipulator.state(), 2);
    EXPECT_EQ(handle->drags, 1);
    EXPECT_EQ(handle->dragOrigin.x(), 2.0f);
    EXPECT_EQ(manipulator.stateRequests.back(), 2.0f);

    // Hovering elsewhere during the drag changes nothing and draws nothing.
    EXPECT_FALSE(manipulator.overNewElement(rayFrom(0.0f), QPoint(5, 5)));
    EXPECT_EQ(manipulator.hovered(), 0);
    // Still the one pass of the first hover test. Element 0 covers (5, 5) too, so the hovered
    // index alone would not show that the test was skipped.
    EXPECT_EQ(manipulator.plainPasses, 1);

    manipulator.endDragEvent();
    EXPECT_EQ(manipulator.hovered(), -1);
    EXPECT_EQ(context.activeElement, nullptr);
    EXPECT_EQ(manipulator.state(), 0);
    EXPECT_EQ(manipulator.stateRequests.back(), -1.0f);

    // From the selected state the release leaves the same way.
    manipulator.overNewElement(rayFrom(0.0f), cursor);
    manipulator.selectElement(rayFrom(3.0f));
    ASSERT_EQ(manipulator.state(), 1);
    manipulator.deselectEvent();
    EXPECT_EQ(manipulator.hovered(), -1);
    EXPECT_EQ(context.activeElement, nullptr);
    EXPECT_EQ(manipulator.state(), 0);
}

TEST_F(ManipulatorPickingTest, AHoveredElementThatTurnedPassiveIsNotGrabbed)
{
    TestManipulator manipulator(&context, {wholeTarget});
    manipulator.overNewElement(rayFrom(0.0f), cursor);
    ASSERT_EQ(manipulator.hovered(), 0);
    // The hovered index stays 0 after this change, so the press has to look at the element's
    // current state and not rely on the earlier hover result.
    manipulator.states[0] = IOglElement::ElementPassive;
    RecordingElement stale(&manipulator);
    context.activeElement = &stale;
    EXPECT_EQ(manipulator.selectElement(rayFrom(1.0f)), nullptr);
    EXPECT_EQ(context.activeElement, nullptr);
    EXPECT_EQ(manipulator.state(), 0);

    // A drag started anyway has no element to start.
    EXPECT_EQ(manipulator.startDragEvent(rayFrom(1.0f)), nullptr);
    EXPECT_EQ(manipulator.element(0)->drags, 0);
}

TEST_F(ManipulatorPickingTest, WithoutElementsNothingIsQueriedOrFound)
{
    TestManipulator manipulator(&context, {});
    // Replaces the 0 set by the constructor: a negative count must act like an empty manipulator,
    // with no query names created.
    manipulator.setElementCount(-1);
    EXPECT_FALSE(manipulator.overNewElement(rayFrom(0.0f), cursor));
    EXPECT_EQ(manipulator.hovered(), -1);
    EXPECT_EQ(manipulator.queries(), nullptr);
}

TEST_F(ManipulatorPickingTest, TheQueriesLiveAsLongAsTheDrawer)
{
    std::vector<GLuint> names;
    {
        TestManipulator manipulator(&context, {wholeTarget, wholeTarget});
        manipulator.overNewElement(rayFrom(0.0f), cursor);
        ASSERT_NE(manipulator.queries(), nullptr);
        // The names are copied because the array belongs to the manipulator, which is destroyed at
        // the end of this block while the names are still needed.
        names.assign(manipulator.queries(), manipulator.queries() + 2);
        // A second test reuses them.
        manipulator.overNewElement(rayFrom(0.0f), cursor);
        EXPECT_EQ(manipulator.queries()[0], names[0]);
        // glIsQuery is true only once a name has been used in glBeginQuery, so this also shows
        // that both elements were drawn under their queries.
        for (GLuint name : names)
            EXPECT_TRUE(glIsQuery(name));
    }
    for (GLuint name : names)
        EXPECT_FALSE(glIsQuery(name));
}

TEST_F(ManipulatorPickingTest, ReleasedQueriesAreMadeAgainByTheNextHoverTest)
{
    // A view whose context is made anew lets its manipulator's names go with the old context.
    TestManipulator manipulator(&context, {farCorner, onePixelOfBox});
    manipulator.overNewElement(rayFrom(0.0f), cursor);
    ASSERT_NE(manipulator.queries(), nullptr);
    const std::vector<GLuint> names(manipulator.queries(), manipulator.queries() + 2);
    manipulator.releaseQueries();
    EXPECT_EQ(manipulator.queries(), nullptr);
    for (GLuint name : names)
        EXPECT_FALSE(glIsQuery(name));
    // The element hovered stays; the next test finds the other one with new names.
    EXPECT_EQ(manipulator.hovered(), 1);
    // GL may hand out the deleted names again, so the checks below ask whether the names are live
    // queries and do not compare them with the old ones.
    EXPECT_TRUE(manipulator.overNewElement(rayFrom(0.0f), QPoint(55, 55)));
    EXPECT_EQ(manipulator.hovered(), 0);
    ASSERT_NE(manipulator.queries(), nullptr);
    EXPECT_TRUE(glIsQuery(manipulator.queries()[0]));
    EXPECT_TRUE(glIsQuery(manipulator.queries()[1]));
    // Released twice, or destroyed after, nothing is deleted twice.
    manipulator.releaseQueries();
    manipulator.releaseQueries();
    EXPECT_EQ(manipulator.queries(), nullptr);
}
