/*
 * Checks what a manipulator element takes from its constructor, where it places its snap point,
 * and what an event subscriber answers when it overrides nothing. The snap point depends on a
 * chain of objects: the element asks its drawer for the centre, and the drawer's dispatcher leads
 * to the subscriber, whose control state may hold a transform. The small classes below fill in
 * this chain so that a test can cut it at a chosen link.
 */
#include "lton_manipulatordrawer.h"
#include "lton_oglcontext.h"
#include "lton_oglelement.h"
#include "lton_sceneviewpalette.h"
#include "lton_tool.h"

#include <gtest/gtest.h>

using LTOVNodes::IEventSubscriber;
using LTOVNodes::IOglElement;
using LTOVNodes::ISrmDrawer;
using LTOVNodes::OglContext;
using VAZevir::Point;

namespace {

// Makes the base class concrete and opens its protected palette members to the tests. The
// constructor arguments are fixed values that the first test reads back.
class PlainElement : public IOglElement
{
public:
    explicit PlainElement(const ISrmDrawer *drawer)
        : IOglElement(drawer, pivotColor, Scale, SpaceYZ)
    { }
    void draw(State state) const override { Q_UNUSED(state) }
    const VAZevir::Color *palette() const { return m_palette; }
    SceneViewPalette entry() const { return m_paletteEntry; }
};

// A manipulator without elements whose centre the test places.
class CenteredDrawer : public ISrmDrawer
{
public:
    // The dispatcher may be null, as in the first test, which asks for nothing that needs one.
    CenteredDrawer(OglContext *context, const LTOVNodes::IEventDispatcher *dispatcher)
        : ISrmDrawer(context, dispatcher)
    { }
    IOglElement **elements() override { return nullptr; }
    const IOglElement *const *elements() const override { return nullptr; }
    const int *elementStates() const override { return nullptr; }
    void drawElements(const VAZevir::Ray &, bool) override { }
    Point center() const override { return centre; }
    // The starting point of the snap point cases; with no transform in effect it is also the
    // expected result.
    Point centre {1.0f, 2.0f, 3.0f};
};

// Overrides nothing, so what it answers are the interface's own defaults.
class Subscriber : public IEventSubscriber
{ };

// A dispatcher whose only answer that matters is the manipulator subscriber.
class SubscriberDispatcher : public LTOVNodes::IEventDispatcher
{
public:
    void subscribe(IEventSubscriber *, QFlags<EventFlag>) override { }
    void unsubscribe(IEventSubscriber *) override { }
    LTOVNodes::ToolMode toolMode() const override { return LTOVNodes::SelectMode; }
    LTOVNodes::TransformCenter transformCenter() const override
    {
        return LTOVNodes::SelectionCenter;
    }
    int snapFlags() const override { return 0; }
    bool worldSpaceTrans() const override { return false; }
    // The link that the snap point test switches between null and a real subscriber.
    IEventSubscriber *srmSubscriber() const override { return subscriber; }
    const OglContext *currentOglContext() const override { return nullptr; }
    void updateBoxes() override { }
    Point snapPoint(const Point &p, const VAZevir::Vector &, const float *, float *,
        LTOVNodes::TransformPath **, const QList<LTOVNodes::OVNodeGraph *> *) const override
    {
        // Returns the point unchanged and leaves the output arguments unwritten.
        return p;
    }
    Point snapPointAlongDelta(const Point &p, const VAZevir::Vector &, const float *, float *,
        LTOVNodes::TransformPath **, const QList<LTOVNodes::OVNodeGraph *> *) const override
    {
        return p;
    }
    void setSnapPoints(const QList<Point> &) override { }
    bool findClosestObject(const VAZevir::Ray &, LTTracer::HitRecord &,
        QFlags<LTOVNodes::VisibilityFlags>) const override
    {
        return false;
    }
    // Set by the test and not owned here; null means that no manipulator subscriber is present.
    IEventSubscriber *subscriber = nullptr;
};

} // namespace

TEST(OglElementTest, ElementTakesTheSharedPaletteAndItsEntry)
{
    OglContext context;
    CenteredDrawer drawer(&context, nullptr);
    PlainElement element(&drawer);
    // Compares addresses: the element has to point at the shared palette, not at a copy.
    EXPECT_EQ(element.palette(), sceneViewPalette());
    EXPECT_EQ(element.entry(), pivotColor);
    EXPECT_EQ(element.action(), IOglElement::Scale);
    EXPECT_EQ(element.activeSpace(), IOglElement::SpaceYZ);
}

// Runs one element through three states of the chain. The centre is moved by the transform just
// when both a subscriber and a transform are present; otherwise it comes back as it is.
TEST(OglElementTest, SnapPointIsTheCentreInWorldSpace)
{
    OglContext context;
    SubscriberDispatcher dispatcher;
    CenteredDrawer drawer(&context, &dispatcher);
    PlainElement element(&drawer);
    Subscriber subscriber;
    // Scale 2 then translation (10, 0, 0): (1, 2, 3) -> (2, 4, 6) + (10, 0, 0).
    VAZevir::ComposedTransform composed;
    for (int axis = 0; axis < 3; ++axis)
        composed.scale[axis] = 2.0f;
    composed.translation[0] = 10.0f;
    // The control state stores the address of this transform, so it has to stay alive for the
    // whole loop.
    const VAZevir::AffineTransform transform(composed);

    struct Case
    {
        const char *name;
        bool withSubscriber;
        bool withTransform;
        Point expected;
    };
    const Case cases[] = {
        {"no dispatcher subscriber", false, false, Point(1.0f, 2.0f, 3.0f)},
        {"subscriber in world space", true, false, Point(1.0f, 2.0f, 3.0f)},
        {"subscriber in object space", true, true, Point(12.0f, 4.0f, 6.0f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both links are set anew in each round because the cases share one dispatcher and one
        // subscriber, and a leftover transform would spoil the next case.
        dispatcher.subscriber = c.withSubscriber ? &subscriber : nullptr;
        subscriber.srmState.transform = c.withTransform ? &transform : nullptr;
        const Point p = element.snapPoint();
        EXPECT_NEAR(p.x(), c.expected.x(), 1e-5f);
        EXPECT_NEAR(p.y(), c.expected.y(), 1e-5f);
        EXPECT_NEAR(p.z(), c.expected.z(), 1e-5f);
    }
}

TEST(ToolInterfaceTest, SubscriberDefaults)
{
    Subscriber subscriber;
    const LTOVNodes::SrmControlState *state = subscriber.srmControlState();
    // The accessor returns the address of the public member, so a change to srmState is seen
    // through it.
    EXPECT_EQ(state, &subscriber.srmState);
    for (const LTOVNodes::SrmModeState *mode : {&state->scale, &state->rotate, &state->move}) {
        EXPECT_EQ(mode->offset, nullptr);
        EXPECT_EQ(mode->rotation, nullptr);
        // As an int, -1 has all bits set, so no element is masked out by default.
        EXPECT_EQ(mode->elementMask, -1);
        EXPECT_EQ(mode->extra, 0);
    }
    EXPECT_EQ(state->transform, nullptr);
    // The default box is empty, which shows as a minimum that lies above the maximum.
    EXPECT_TRUE(state->box.min.x() > state->box.max.x());
    // The default handlers return false for the events tried here.
    EXPECT_FALSE(
        subscriber.commonEvent(LTOVNodes::EscapeKey, LTOVNodes::EventContext(true), nullptr));
    EXPECT_FALSE(subscriber.scaleEvent(LTOVNodes::ScaleStart, Point(1.0f, 1.0f, 1.0f)));
    EXPECT_FALSE(subscriber.moveEvent(LTOVNodes::MoveStart, VAZevir::Vector(1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(int(subscriber.srmToolsSupported()), 0);
    EXPECT_EQ(subscriber.srmToolsAutoActivation(), 0);
    EXPECT_TRUE(subscriber.worldTransSupported());
    EXPECT_EQ(subscriber.preferredTransMode(), 0);
    // Pins the number itself: an enumerator inserted before this one would shift it.
    EXPECT_EQ(int(LTOVNodes::WorldSpaceSwitched), 21);

    const LTOVNodes::EventContext empty(true);
    // (-1, -1) lies outside the pixel range of a window, which starts at (0, 0).
    EXPECT_EQ(empty.position, QPoint(-1, -1));
    EXPECT_EQ(empty.ray.direction.x(), 0.0f);
    EXPECT_EQ(empty.modifiers, 0);
    EXPECT_EQ(empty.detail, 0);
    // The two flags together fill the bits 1 and 4: 1 | 4 = 5.
    EXPECT_EQ(int(IEventSubscriber::SrmScale | IEventSubscriber::SrmMove), 5);
}
