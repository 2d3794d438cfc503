/*
 * Checks how a colour parameter stores, validates, animates and announces its value. Most tests go
 * through a fixture that owns one container and one listener: a parameter is added to the
 * container, edited or moved along the frames, and then its colour, its key list and the
 * listener's count are compared. A key is "current" when the shown colour comes straight from it,
 * and an edit then goes into that key; much of the file probes when this link is made, moved or
 * dropped. The methods tested report success as 0 and refusal as -1, and a refusal leaves the
 * colour and the keys as they were. The last test works without a container and reads from a
 * second thread.
 */
#include "ltu_params_color.h"
#include "ltu_params_container.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

using VAZevir::Color;
using VAZevir::ColorParameter;
using VAZevir::IParameterContainer;
using VAZevir::Parameter;
using VAZevir::ParameterCallback;
using VAZevir::ParameterContainer;
using VAZevir::ParameterList;
using VAZevir::ScaledRgb;

namespace {

// Compares each channel within the few units of rounding that EXPECT_FLOAT_EQ allows, for colours
// that were interpolated or decoded from bytes. Where a stored colour must come back unchanged,
// the tests use EXPECT_EQ on the whole colour instead.
void expectColor(const Color &c, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

Color grey(float level, float alpha = 1.0f)
{
    return Color(level, level, level, alpha);
}

// Counts the change notifications of a container and reads the changed colour parameter from
// inside the notification, which only works when the parameter released its lock before.
struct Recorder
{
    // Static, because the container calls it through a plain function pointer; the recorder itself
    // comes back as the user data registered beside it.
    static void onChange(IParameterContainer *, Parameter *p, void *userData)
    {
        Recorder *self = static_cast<Recorder *>(userData);
        ++self->count;
        // The cast runs a conversion of Parameter that gives null when the parameter is of another
        // type, so a change of such a parameter is counted but not read.
        if (const ColorParameter *colour = static_cast<ColorParameter *>(*p))
            self->last = colour->value();
    }

    int count = 0;
    // Negative channels are refused by setValue, so this start value can't be mistaken for a
    // colour that was notified.
    Color last = Color(-1.0f, -1.0f, -1.0f, -1.0f);
};

// A container of 100 frames with one listener; the colour parameters added to it belong to it.
class ColorParameterTest : public ::testing::Test
{
protected:
    ColorParameterTest()
        : container("Colours", "Colours")
    {
        // add() indexes list 0 without a check, so the list has to exist before the first
        // parameter is made.
        container.paramLists().append(ParameterList("main", true));
        container.paramCallbacks().append(ParameterCallback {&Recorder::onChange, &recorder});
    }

    // Hands the parameter to the container and returns the same pointer, so that a test can create
    // and add it in one expression. A test that deletes such a parameter itself has to take it out
    // of the list first.
    ColorParameter *add(ColorParameter *p)
    {
        container.paramLists()[0].parameters.append(p);
        return p;
    }

    // A parameter of the container with its own colour, opaque white by default.
    ColorParameter *makeParam()
    {
        return add(new ColorParameter("tint", "Tint", &container, nullptr, 1));
    }

    // A parameter with keys at frame 0 (red 0) and frame 10 (red 1); the current frame is 0.
    ColorParameter *makeKeyed()
    {
        ColorParameter *p = makeParam();
        // EXPECT is used here because the ASSERT macros return without a value and so don't
        // compile in a function that returns a pointer. The alphas 0.2 and 1 differ on purpose for
        // the tests: they show which key the alpha came from.
        EXPECT_EQ(p->setKeyframeAt(0, Color(0.0f, 0.5f, 0.0f, 0.2f)), 0);
        EXPECT_EQ(p->setKeyframeAt(10, Color(1.0f, 0.5f, 0.0f, 1.0f)), 0);
        // Setting up the keys may already have changed the colour and notified, so the tests start
        // counting from zero here.
        recorder.count = 0;
        return p;
    }

    // Declared before the container and so destroyed after it: the callback holds this object's
    // address for as long as the container lives.
    Recorder recorder;
    ParameterContainer container;
};

} // namespace

TEST_F(ColorParameterTest, ConstructionWithoutStorageStartsWhite)
{
    ColorParameter *p = makeParam();
    EXPECT_EQ(p->type(), VAZevir::ParamColor);
    EXPECT_EQ(static_cast<ColorParameter *>(*static_cast<Parameter *>(p)), p);
    // The conversion to a parameter type that this one is not has to give null rather than a
    // wrongly typed pointer.
    EXPECT_EQ(
        static_cast<VAZevir::NumGroupParameter<float> *>(*static_cast<Parameter *>(p)), nullptr);
    EXPECT_TRUE(p->supportsDefaults());
    EXPECT_TRUE(p->supportsKeyframes());
    EXPECT_EQ(p->value(), Color::white());
    EXPECT_TRUE(p->keyframes().isEmpty());

    ASSERT_EQ(p->setValue(grey(0.5f)), 0);
    ASSERT_EQ(p->resetToDefaults(false), 0);
    EXPECT_EQ(p->value(), Color::white());
    // One notification for the grey and one for the reset to white; creating the parameter and
    // adding it to the list notified nobody.
    EXPECT_EQ(recorder.count, 2);
}

TEST_F(ColorParameterTest, OwnerStorageIsEditedInPlace)
{
    Color storage(0.2f, 0.3f, 0.4f, 0.5f);
    ColorParameter *p = add(new ColorParameter("tint", "Tint", &container, &storage, 1));
    EXPECT_EQ(p->value(), Color(0.2f, 0.3f, 0.4f, 0.5f));

    ASSERT_EQ(p->setValue(Color(1.0f, 0.0f, 0.0f, 1.0f)), 0);
    EXPECT_EQ(storage, Color(1.0f, 0.0f, 0.0f, 1.0f));

    // The default is the storage's colour at construction.
    ASSERT_EQ(p->resetToDefaults(true), 0);
    // The silent reset still writes to the owner's storage; silence only concerns the listeners.
    EXPECT_EQ(storage, Color(0.2f, 0.3f, 0.4f, 0.5f));

    Color other(0.0f, 0.0f, 0.0f, 0.0f);
    ColorParameter *q = add(
        new ColorParameter("other", "Other", &container, &other, Color(0.1f, 0.2f, 0.3f, 1.0f), 1));
    EXPECT_EQ(other, Color(0.1f, 0.2f, 0.3f, 1.0f)) << "the default is written at construction";
    ASSERT_EQ(q->setValue(Color::black()), 0);

    // Out of the list before the delete, or the container would keep a dangling pointer and free
    // it a second time.
    container.paramLists()[0].parameters.removeOne(q);
    delete q;
    EXPECT_EQ(other, Color::black()) << "the owner keeps the last value";
}

TEST_F(ColorParameterTest, RejectsInvalidColours)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float Infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        Color colour;
        int result;
    };
    // The rule behind the rows: red, green and blue are finite and at least 0 with no upper limit,
    // alpha lies within 0 to 1. A red of 5 is therefore accepted, while an alpha of 1.0001 is
    // refused.
    const Case cases[] = {
        {Color(0.5f, 0.5f, 0.5f, 1.0f), 0},
        {Color(0.5f, 0.5f, 0.5f, 0.0f), 0},
        {Color(0.5f, 0.5f, 0.5f, 1.0001f), -1},
        {Color(0.5f, 0.5f, 0.5f, -0.0001f), -1},
        {Color(5.0f, 0.0f, 0.0f, 1.0f), 0},
        {Color(0.0f, -0.001f, 0.0f, 1.0f), -1},
        {Color(-1.0f, 0.0f, 0.0f, 1.0f), -1},
        {Color(0.0f, 0.0f, -1.0f, 1.0f), -1},
        {Color(0.0f, 0.0f, 0.0f, 0.5f), 0},
        // Every range test is false for NaN, and an infinite channel is no colour either.
        {Color(NaN, 0.5f, 0.5f, 1.0f), -1},
        {Color(0.5f, NaN, 0.5f, 1.0f), -1},
        {Color(0.5f, 0.5f, NaN, 1.0f), -1},
        {Color(0.5f, 0.5f, 0.5f, NaN), -1},
        {Color(Infinity, 0.5f, 0.5f, 1.0f), -1},
        {Color(0.5f, 0.5f, Infinity, 1.0f), -1},
        {Color(0.5f, -Infinity, 0.5f, 1.0f), -1},
    };
    ColorParameter *p = makeParam();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.colour.r << ", " << c.colour.g << ", " << c.colour.b << ", " << c.colour.a);
        const Color before = p->value();
        // The count is expected to grow by exactly one for an accepted colour, so each accepted
        // row has to differ from the accepted row before it. A new row that repeats it would fail,
        // as an equal colour notifies nobody.
        const int notified = recorder.count;
        EXPECT_EQ(p->setValue(c.colour), c.result);
        if (c.result == 0) {
            EXPECT_EQ(p->value(), c.colour);
            EXPECT_EQ(recorder.count, notified + 1);
            EXPECT_EQ(recorder.last, c.colour) << "the listener reads the new colour";
        } else {
            EXPECT_EQ(p->value(), before);
            EXPECT_EQ(recorder.count, notified);
        }
    }
}

TEST_F(ColorParameterTest, NotifiesOnlyRealChangesUnlessSilent)
{
    ColorParameter *p = makeParam();
    EXPECT_EQ(p->setValue(Color::white(), false), 0);
    EXPECT_EQ(recorder.count, 0) << "an equal colour is no change";

    // The second argument is the silent flag: the colour changes, the listener hears nothing.
    EXPECT_EQ(p->setValue(grey(0.25f), true), 0);
    EXPECT_EQ(p->value(), grey(0.25f));
    EXPECT_EQ(recorder.count, 0);

    EXPECT_EQ(p->resetToDefaults(true), 0);
    EXPECT_EQ(p->value(), Color::white());
    EXPECT_EQ(recorder.count, 0);

    EXPECT_EQ(p->setValue(grey(0.25f), false), 0);
    EXPECT_EQ(recorder.count, 1);
}

TEST_F(ColorParameterTest, EightBitSettersCompareEncodedColours)
{
    ColorParameter *p = makeParam();
    const Color current(1.0f, 0.5f, 0.25f, 0.5f);
    // Set silently, so that the count is still 0 for the checks below.
    ASSERT_EQ(p->setValue(current, true), 0);

    // The same encoding is no change: the colour keeps its exact floats.
    const unsigned char sameLinear[4] = {255, 127, 63, 128};
    // The channels 0.5 and 0.25 times 255 are 127.5 and 63.75 and match the bytes 127 and 63, so
    // the fraction is dropped, whereas the alpha 0.5 matches 128. Were the bytes decoded and
    // stored, green would become 127 / 255, about 0.498, and the colour would drift with each such
    // call.
    EXPECT_EQ(p->setValue(sameLinear, 1.0f, 1.0f, false), 0);
    const unsigned char sameGamma[4] = {255, 186, 136, 128};
    // With gamma, 0.5 to the power 1 / 2.2 is about 0.730 and matches 186, and 0.25 gives about
    // 0.533 and matches 136. The alpha byte is the same 128 as in the linear case, since gamma
    // does not apply to it.
    EXPECT_EQ(p->setValue(sameGamma, 2.2f, 1.0f / 2.2f, false), 0);
    EXPECT_EQ(p->value(), current);
    EXPECT_EQ(recorder.count, 0);

    const unsigned char other[4] = {255, 51, 0, 102};
    EXPECT_EQ(p->setValue(other, 1.0f, 1.0f, false), 0);
    // Each byte is divided by 255: 51 gives 0.2 and 102 gives 0.4.
    expectColor(p->value(), 1.0f, 0.2f, 0.0f, 0.4f);
    EXPECT_EQ(recorder.count, 1);

    const Color bright(2.0f, 1.0f, 0.5f, 1.0f);
    ASSERT_EQ(p->setValue(bright, true), 0);
    // The scale 2 is the largest channel of the colour: 2, 1 and 0.5 divided by it are 1, 0.5 and
    // 0.25, hence the bytes 255, 127 and 63. Alpha is not scaled.
    EXPECT_EQ(p->setValue(ScaledRgb {255, 127, 63, 255, 2.0f}, 1.0f, 1.0f, false), 0);
    EXPECT_EQ(p->value(), bright);
    EXPECT_EQ(recorder.count, 1);
    // The same bytes under another scale are a different colour, so the scale has to take part in
    // the comparison.
    EXPECT_EQ(p->setValue(ScaledRgb {255, 127, 63, 255, 4.0f}, 1.0f, 1.0f, false), 0);
    expectColor(p->value(), 4.0f, 4.0f * 127.0f / 255.0f, 4.0f * 63.0f / 255.0f, 1.0f);
    EXPECT_EQ(recorder.count, 2);
}

TEST_F(ColorParameterTest, InterpolatesBetweenKeysAndHoldsBeyondThem)
{
    ColorParameter *p = makeKeyed();
    EXPECT_EQ(p->keyframes(), (QList<int> {0, 10}));

    // Frame 3 lies 3 / 10 of the way from red 0 to red 1, which gives 0.3.
    ASSERT_EQ(p->setCurrentFrame(3), 0);
    // Alpha comes from the earlier key.
    expectColor(p->value(), 0.3f, 0.5f, 0.0f, 0.2f);
    EXPECT_EQ(p->currentFrame(), 3);
    EXPECT_EQ(recorder.count, 1);

    ASSERT_EQ(p->setCurrentFrame(10), 0);
    expectColor(p->value(), 1.0f, 0.5f, 0.0f, 1.0f);
    ASSERT_EQ(p->setCurrentFrame(12), 0);
    expectColor(p->value(), 1.0f, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(recorder.count, 2) << "frame 12 holds the colour of frame 10";

    // Beyond the last key the last key is current: an edit there changes it.
    ASSERT_EQ(p->setValue(Color(0.5f, 0.5f, 0.0f, 1.0f)), 0);
    // Going away and back makes the parameter load the colour from the key again, which proves
    // that the edit reached the key and not just the shown colour.
    ASSERT_EQ(p->setCurrentFrame(0), 0);
    ASSERT_EQ(p->setCurrentFrame(10), 0);
    expectColor(p->value(), 0.5f, 0.5f, 0.0f, 1.0f);
    ASSERT_EQ(p->setCurrentFrame(5), 0);
    // Halfway between red 0 at frame 0 and the edited 0.5 at frame 10; the untouched key would
    // have given 0.5.
    expectColor(p->value(), 0.25f, 0.5f, 0.0f, 0.2f);
}

TEST_F(ColorParameterTest, EditBetweenKeysLastsUntilTheNextFrameChange)
{
    ColorParameter *p = makeKeyed();
    ASSERT_EQ(p->setCurrentFrame(5), 0);
    // No key is current at frame 5, so the edit changes the shown colour alone and neither
    // neighbour key takes it over.
    ASSERT_EQ(p->setValue(Color(0.0f, 0.0f, 1.0f, 1.0f)), 0);
    EXPECT_EQ(p->value(), Color(0.0f, 0.0f, 1.0f, 1.0f));

    ASSERT_EQ(p->setCurrentFrame(0), 0);
    expectColor(p->value(), 0.0f, 0.5f, 0.0f, 0.2f);
    ASSERT_EQ(p->setCurrentFrame(5), 0);
    expectColor(p->value(), 0.5f, 0.5f, 0.0f, 0.2f);
}

TEST_F(ColorParameterTest, BeforeTheFirstKeyTheFirstKeyIsCurrent)
{
    ColorParameter *p = makeParam();
    ASSERT_EQ(p->setKeyframeAt(5, grey(0.2f)), 0);
    ASSERT_EQ(p->setKeyframeAt(9, grey(0.6f)), 0);
    ASSERT_EQ(p->setCurrentFrame(2), 0);
    EXPECT_EQ(p->value(), grey(0.2f));

    ASSERT_EQ(p->setValue(grey(0.4f)), 0);
    ASSERT_EQ(p->setCurrentFrame(7), 0);
    // Frame 7 is halfway between the edited 0.4 at frame 5 and 0.6 at frame 9. Had the edit missed
    // the key, 0.2 and 0.6 would give 0.4.
    expectColor(p->value(), 0.5f, 0.5f, 0.5f, 1.0f);
}

TEST_F(ColorParameterTest, KeyframeFramesAreBounded)
{
    ColorParameter *p = makeParam();
    EXPECT_EQ(p->setKeyframeAt(-1), -1);
    EXPECT_EQ(p->setKeyframeAt(100), -1);
    EXPECT_EQ(p->setKeyframeAt(99), 0);
    // A second key on the same frame is refused, with or without a colour: setKeyframeAt creates
    // keys and never overwrites one.
    EXPECT_EQ(p->setKeyframeAt(99), -1);
    EXPECT_EQ(p->setKeyframeAt(99, Color::black()), -1);
    EXPECT_EQ(p->keyframes(), QList<int> {99});
    EXPECT_TRUE(p->isKeyframe(99));
    EXPECT_FALSE(p->isKeyframe(98));
    EXPECT_FALSE(p->isKeyframe(-1));

    EXPECT_EQ(p->setCurrentFrame(-1), -1);
    EXPECT_EQ(p->setCurrentFrame(100), -1);
    // The refused frame changes left the current frame alone.
    EXPECT_EQ(p->currentFrame(), 0);
    EXPECT_EQ(p->deleteKeyframe(100), -1);
    EXPECT_EQ(p->moveKeyframe(99, 100), -1);

    // The bound follows the container's length.
    container.setNumFrames(50);
    EXPECT_FALSE(p->isKeyframe(99));
    EXPECT_EQ(p->setKeyframeAt(50), -1);
    EXPECT_EQ(p->setKeyframeAt(49), 0);

    // Without a container there is no upper bound.
    ColorParameter free("free", "Free", nullptr, nullptr, 1);
    EXPECT_EQ(free.setKeyframeAt(1000000), 0);
    EXPECT_TRUE(free.isKeyframe(1000000));
    EXPECT_EQ(free.setCurrentFrame(2000000), 0);
    EXPECT_EQ(free.setKeyframeAt(-1), -1);
}

TEST_F(ColorParameterTest, NewKeyTakesTheColourOrTheGivenOne)
{
    ColorParameter *p = makeParam();
    ASSERT_EQ(p->setValue(grey(0.3f)), 0);
    ASSERT_EQ(p->setKeyframeAt(20), 0);
    ASSERT_EQ(p->setKeyframeAt(4, grey(0.7f)), 0);
    // The new key takes the colour shown at the current frame, 0.7, and not the one interpolated
    // at frame 12, which would be 0.5, halfway between 0.7 at 4 and 0.3 at 20.
    ASSERT_EQ(p->setKeyframeAt(12), 0);
    EXPECT_EQ(p->keyframes(), (QList<int> {4, 12, 20}));

    // The current frame 0 lies before the first key, so the new key at 4 set the colour.
    EXPECT_EQ(p->value(), grey(0.7f));
    ASSERT_EQ(p->setCurrentFrame(12), 0);
    EXPECT_EQ(p->value(), grey(0.7f));
    ASSERT_EQ(p->setCurrentFrame(20), 0);
    EXPECT_EQ(p->value(), grey(0.3f));
}

TEST_F(ColorParameterTest, MovingKeys)
{
    ColorParameter *p = makeKeyed();
    EXPECT_EQ(p->moveKeyframe(3, 5), -1) << "no key at 3";
    EXPECT_EQ(p->moveKeyframe(0, 0), -1);
    EXPECT_EQ(p->moveKeyframe(0, -1), -1);
    EXPECT_EQ(p->moveKeyframe(-1, 5), -1);
    // None of the refused moves has taken the key out of the list.
    EXPECT_EQ(p->keyframes(), (QList<int> {0, 10}));

    ASSERT_EQ(p->moveKeyframe(0, 5), 0);
    EXPECT_EQ(p->keyframes(), (QList<int> {5, 10}));
    // The moved key passes the one at 10, so the list must be sorted anew: the search for the
    // neighbours of a frame relies on the order.
    ASSERT_EQ(p->moveKeyframe(5, 15), 0);
    EXPECT_EQ(p->keyframes(), (QList<int> {10, 15}));
    ASSERT_EQ(p->setCurrentFrame(15), 0);
    expectColor(p->value(), 0.0f, 0.5f, 0.0f, 0.2f);

    ColorParameter *q = makeParam();
    for (int frame : {10, 12, 20})
        ASSERT_EQ(q->setKeyframeAt(frame, grey(frame / 100.0f)), 0);
    // This key lands between two others, neither first nor last, and brings its own grey 0.1
    // along.
    ASSERT_EQ(q->moveKeyframe(10, 15), 0);
    EXPECT_EQ(q->keyframes(), (QList<int> {12, 15, 20}));
    ASSERT_EQ(q->setCurrentFrame(15), 0);
    EXPECT_EQ(q->value(), grey(0.1f));
}

TEST_F(ColorParameterTest, MovingOntoTheCurrentKeyReplacesIt)
{
    ColorParameter *p = makeKeyed();
    ASSERT_EQ(p->setCurrentFrame(10), 0);

    // The key at 10 is current and is deleted by the move.
    ASSERT_EQ(p->moveKeyframe(0, 10), 0);
    EXPECT_EQ(p->keyframes(), QList<int> {10});
    expectColor(p->value(), 0.0f, 0.5f, 0.0f, 0.2f);

    // The moved key is current now: edits reach it.
    ASSERT_EQ(p->setValue(grey(0.9f)), 0);
    // The move left a single key, so frame 0 now shows it as well, and the edit made at frame 10
    // is visible here.
    ASSERT_EQ(p->setCurrentFrame(0), 0);
    EXPECT_EQ(p->value(), grey(0.9f));
    ASSERT_EQ(p->setValue(grey(0.1f)), 0);
    ASSERT_EQ(p->setCurrentFrame(10), 0);
    EXPECT_EQ(p->value(), grey(0.1f)) << "frame 0 lies before the only key, which is current";
}

TEST_F(ColorParameterTest, DeletingKeys)
{
    ColorParameter *p = makeKeyed();
    ASSERT_EQ(p->setCurrentFrame(10), 0);
    EXPECT_EQ(p->deleteKeyframe(5), -1);
    EXPECT_EQ(p->deleteKeyframe(11), -1);

    // Deleting the current key applies the frame again, so the colour changes at once without a
    // call of setCurrentFrame.
    ASSERT_EQ(p->deleteKeyframe(10), 0);
    EXPECT_EQ(p->keyframes(), QList<int> {0});
    // Frame 10 now lies after the key at 0.
    expectColor(p->value(), 0.0f, 0.5f, 0.0f, 0.2f);

    ASSERT_EQ(p->deleteKeyframe(0), 0);
    EXPECT_TRUE(p->keyframes().isEmpty());
    ASSERT_EQ(p->setValue(grey(0.5f)), 0);
    ASSERT_EQ(p->setCurrentFrame(3), 0);
    EXPECT_EQ(p->value(), grey(0.5f)) << "without keys the colour is free";
}

TEST_F(ColorParameterTest, KeyChangesWhileTheCurrentFrameIsOutOfRange)
{
    // Frame 10 shows the key at 3; after the container shrinks, re-applying frame 10 is refused,
    // so a deleted current key must not stay linked.
    ColorParameter *p = makeParam();
    ASSERT_EQ(p->setKeyframeAt(0, grey(0.2f)), 0);
    ASSERT_EQ(p->setKeyframeAt(3, grey(0.6f)), 0);
    // Has to come before the container shrinks, since frame 10 would be refused afterwards.
    ASSERT_EQ(p->setCurrentFrame(10), 0);
    container.setNumFrames(5);

    // Replaces the key at 3, which is the current one, while frame 10 is out of range. If the
    // parameter still pointed to the replaced key, the next setValue would write into a deleted
    // object.
    ASSERT_EQ(p->moveKeyframe(0, 3), 0);
    EXPECT_EQ(p->keyframes(), QList<int> {3});
    ASSERT_EQ(p->setValue(grey(0.9f)), 0);
    EXPECT_EQ(p->value(), grey(0.9f));
    container.setNumFrames(100);
    ASSERT_EQ(p->setCurrentFrame(10), 0);
    EXPECT_EQ(p->value(), grey(0.2f)) << "the edit did not reach the moved key";

    container.setNumFrames(5);
    // The same situation through deleteKeyframe, this time with no key left to take over.
    ASSERT_EQ(p->deleteKeyframe(3), 0);
    EXPECT_TRUE(p->keyframes().isEmpty());
    ASSERT_EQ(p->setValue(grey(0.4f)), 0);
    EXPECT_EQ(p->value(), grey(0.4f));
}

TEST_F(ColorParameterTest, RemovingAllKeysLeavesTheColour)
{
    ColorParameter *p = makeKeyed();
    ASSERT_EQ(p->setCurrentFrame(10), 0);
    recorder.count = 0;

    p->removeAllKeyframes();
    EXPECT_TRUE(p->keyframes().isEmpty());
    EXPECT_FALSE(p->isKeyframe(10));
    expectColor(p->value(), 1.0f, 0.5f, 0.0f, 1.0f);
    // The shown colour stays as it is, so there is no change to announce.
    EXPECT_EQ(recorder.count, 0);

    ASSERT_EQ(p->setValue(grey(0.5f)), 0);
    ASSERT_EQ(p->setCurrentFrame(3), 0);
    EXPECT_EQ(p->value(), grey(0.5f));
    EXPECT_TRUE(p->keyframes().isEmpty());

    // The container's walk reaches the parameter as well.
    ASSERT_EQ(p->setKeyframeAt(4), 0);
    container.removeAllKeyframes();
    EXPECT_TRUE(p->keyframes().isEmpty());
}

TEST_F(ColorParameterTest, InvalidKeyColourIsNotApplied)
{
    ColorParameter *p = makeParam();
    ASSERT_EQ(p->setValue(grey(0.5f)), 0);
    ASSERT_EQ(p->setCurrentFrame(5), 0);

    // The key is created and 0 is returned, although its red is negative: the colour is only
    // checked when it is applied to the parameter, and there it is dropped in favour of the old
    // one.
    EXPECT_EQ(p->setKeyframeAt(5, Color(-1.0f, 0.0f, 0.0f, 1.0f)), 0);
    EXPECT_EQ(p->value(), grey(0.5f));
    EXPECT_EQ(p->setCurrentFrame(5), 0);
    EXPECT_EQ(p->value(), grey(0.5f));

    // The invalid key is current, so a valid edit repairs it.
    ASSERT_EQ(p->setValue(grey(0.25f)), 0);
    ASSERT_EQ(p->setKeyframeAt(0, grey(1.0f)), 0);
    ASSERT_EQ(p->setCurrentFrame(0), 0);
    // Leaving frame 5 and returning loads the key again; the grey 0.25 shows that the edit
    // replaced the invalid colour inside it.
    ASSERT_EQ(p->setCurrentFrame(5), 0);
    EXPECT_EQ(p->value(), grey(0.25f));
}

TEST_F(ColorParameterTest, FrameChangesNotifyOnlyWhenTheColourChanges)
{
    ColorParameter *p = makeKeyed();
    ASSERT_EQ(p->setCurrentFrame(0), 0);
    EXPECT_EQ(recorder.count, 0);
    ASSERT_EQ(p->setCurrentFrame(10), 0);
    EXPECT_EQ(recorder.count, 1);
    expectColor(recorder.last, 1.0f, 0.5f, 0.0f, 1.0f);
    ASSERT_EQ(p->setCurrentFrame(20), 0);
    EXPECT_EQ(recorder.count, 1);

    // Through the container's walk.
    ASSERT_EQ(container.setCurrentFrame(5), 0);
    EXPECT_EQ(recorder.count, 2);
    expectColor(p->value(), 0.5f, 0.5f, 0.0f, 0.2f);
}

TEST_F(ColorParameterTest, ClonesCarryTheColourButNoKeys)
{
    ColorParameter *p = add(
        new ColorParameter("tint", "Tint", &container, nullptr, Color(0.1f, 0.2f, 0.3f, 1.0f), 5));
    ASSERT_EQ(p->setKeyframeAt(3), 0);
    // The current frame 0 lies before the only key, so this edit changes both that key and the
    // shown colour, which now differs from the default.
    ASSERT_EQ(p->setValue(grey(0.6f)), 0);

    ColorParameter *copy = p->clone(nullptr, nullptr, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), QString("tint"));
    EXPECT_EQ(copy->text(), QString("Tint"));
    EXPECT_EQ(copy->container(), nullptr);
    // The parameter was built with 5 as its last argument, and the clone reports 1, so the bit of
    // value 4 is not among its display flags.
    EXPECT_EQ(copy->displayFlags(), 1);
    EXPECT_EQ(copy->value(), grey(0.6f));
    EXPECT_TRUE(copy->keyframes().isEmpty());
    ASSERT_EQ(copy->resetToDefaults(false), 0);
    // The clone takes over the default too, not just the present colour.
    EXPECT_EQ(copy->value(), Color(0.1f, 0.2f, 0.3f, 1.0f));
    delete copy;

    Parameter *asBase = p;
    // Called through the base class, as code that handles mixed parameters does; true asks for the
    // default colour in place of the present one.
    Parameter *atDefault = asBase->clone(nullptr, nullptr, true);
    ASSERT_NE(atDefault, nullptr);
    EXPECT_EQ(static_cast<ColorParameter *>(*atDefault)->value(), Color(0.1f, 0.2f, 0.3f, 1.0f));
    delete atDefault;

    // A clone into storage edits that storage and notifies the container it is given.
    Color storage(0.0f, 0.0f, 0.0f, 0.0f);
    const int notified = recorder.count;
    ColorParameter *bound = p->clone(&container, &storage, false);
    EXPECT_EQ(bound->container(), &container);
    EXPECT_EQ(storage, grey(0.6f));
    // The colour written into the storage counts as a change, and the container is told even
    // though the clone is not in one of its lists.
    EXPECT_EQ(recorder.count, notified + 1);
    delete bound;
    EXPECT_EQ(storage, grey(0.6f));
}

TEST(ColorParameterThreads, ReadersSeeWholeColours)
{
    Color storage = Color::white();
    ColorParameter p("tint", "Tint", nullptr, &storage, 1);
    // All four channels of a colour are equal and the two colours differ in each of them, so a
    // read that mixes both always shows unequal channels.
    const Color first(0.0f, 0.0f, 0.0f, 0.0f);
    const Color second(1.0f, 1.0f, 1.0f, 1.0f);
    std::atomic<bool> done(false);
    std::atomic<int> torn(0);

    std::thread reader([&] {
        while (!done.load()) {
            const Color c = p.value();
            if (!(c.r == c.g && c.g == c.b && c.b == c.a))
                ++torn;
        }
    });
    // Written silently and alternating, so that from the second write on each one changes the
    // colour under the reader.
    for (int i = 0; i < 20000; ++i)
        p.setValue(i % 2 ? first : second, true);
    done = true;
    // The thread holds references to the locals above, so it must end before they go out of scope
    // and before the count is final.
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}
