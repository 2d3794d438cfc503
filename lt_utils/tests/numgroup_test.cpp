/*
 * Exercises groups of int and float values that are kept within a range, report changes to
 * listeners and can be animated with keyframes. The fixture wires a container to a recorder, so a
 * test changes a group and then checks the return code, the stored values and the number of
 * notifications. Return codes follow one pattern: -1 means refused, and setters otherwise give the
 * number of values taken, or 0 when nothing changed. Setting the current frame recomputes the
 * values from the keys, so most keyframe tests depend on the order of their calls. Later tests
 * resize groups that already have keys and defaults.
 */
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace VAZevir;

namespace {

// Records every change that reaches the container's listeners.
struct ChangeRecorder
{
    // Keeps the sender of each notification in order, so tests can check both how many arrived and
    // from which parameter.
    void paramChanged(Parameter *p) { changes.append(p); }
    QList<Parameter *> changes;
};

// A container of 100 frames that owns the groups under test and records their notifications.
class NumGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list has to exist before a group is created, because own() appends to list 0. The
        // callback stores the address of the recorder, which TearDown unregisters again.
        owner.paramLists().append(ParameterList("main", true));
        owner.paramCallbacks().append({&paramChangeCallback<ChangeRecorder>, &recorder});
    }
    void TearDown() override { owner.removeFromParamCallbacks(&recorder); }

    // Puts a new parameter into the container's first list and returns it with its own type. The
    // container deletes it, so tests must not.
    template<typename P>
    P *own(P *p)
    {
        owner.paramLists()[0].parameters.append(p);
        return p;
    }

    // With no storage given, the group allocates its own. The slider flag is off.
    NumGroupParameter<int> *intGroup(int count, int min, int max, int def, int *storage = nullptr)
    {
        return own(new NumGroupParameter<int>(
            "ints", "Ints", &owner, storage, count, min, max, def, false, 1));
    }

    NumGroupParameter<float> *floatGroup(
        int count, float min, float max, float def, float *storage = nullptr)
    {
        return own(new NumGroupParameter<float>(
            "floats", "Floats", &owner, storage, count, min, max, def, false, 1));
    }

    // A count of -1 asks for all values, and the vector is sized from the group first so that they
    // fit.
    template<typename T>
    static std::vector<T> valuesOf(const NumGroupParameter<T> &g)
    {
        std::vector<T> out(static_cast<size_t>(g.numValues()));
        g.getValues(out.data(), -1);
        return out;
    }

    int notifications() const { return recorder.changes.size(); }

    // Declared before the owner and therefore destroyed after it, so the address registered as
    // callback stays valid for the container's whole life.
    ChangeRecorder recorder;
    ParameterContainer owner {"Owner", "Owner"};
};

TEST_F(NumGroupTest, ConstructionFillsStorageAndDefaults)
{
    // The -7 entries show that the constructor overwrites what the caller's array held.
    int storage[3] = {-7, -7, -7};
    NumGroupParameter<int> *g = intGroup(3, 0, 10, 4, storage);
    EXPECT_EQ(storage[0], 4);
    EXPECT_EQ(storage[1], 4);
    EXPECT_EQ(storage[2], 4);
    // The group works directly in the caller's array, so tests can watch changes through it.
    EXPECT_EQ(g->values(nullptr), storage);
    EXPECT_EQ(g->defaults()[2], 4);

    float vec[3] = {9.f, 9.f, 9.f};
    // This form gives each value its own default after the common range, here 0, -1 and 0.
    auto *v = own(new NumGroupParameter<float>("dir", "Direction", &owner, vec,
        NumGroupRangeDefs3<float>(-100.f, 100.f, 0.f, -1.f, 0.f), true, 1));
    EXPECT_EQ(vec[0], 0.f);
    EXPECT_EQ(vec[1], -1.f);
    EXPECT_EQ(vec[2], 0.f);
    EXPECT_EQ(v->defaults()[1], -1.f);
    EXPECT_TRUE(v->showAsSlider());
    // The starting values differ from the expected ones, so an output that is left unwritten is
    // noticed.
    float min = 0, max = 0, def = 5;
    EXPECT_EQ(v->getRange(&min, &max, &def), 0);
    EXPECT_EQ(min, -100.f);
    EXPECT_EQ(max, 100.f);
    EXPECT_EQ(def, 0.f);

    // Own storage; the default is not tested against the range.
    NumGroupParameter<int> *free = intGroup(2, 0, 10, 20);
    // Starts at 0 so that the count of 2 must come from the call.
    int count = 0;
    EXPECT_NE(free->values(&count), nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(free->value(1), 20);

    // Filling the values during construction is not reported as a change.
    EXPECT_EQ(notifications(), 0);
}

TEST_F(NumGroupTest, TypeAndCastsFollowTheShape)
{
    struct Case
    {
        int count, min, max;
        ParamType expected;
    };
    // Only a single int with the exact range 0 to 1 becomes a check box; a wider range, a second
    // value or a lower minimum makes it an int group. The float with the same shape, tested below,
    // stays a float group.
    const Case cases[] = {
        {1, 0, 1, ParamCheckBox},
        {1, 0, 2, ParamIntGroup},
        {2, 0, 1, ParamIntGroup},
        {1, -1, 1, ParamIntGroup},
    };
    for (const Case &c : cases)
        EXPECT_EQ(intGroup(c.count, c.min, c.max, 0)->type(), c.expected)
            << c.count << " values in " << c.min << ".." << c.max;
    EXPECT_EQ(floatGroup(1, 0.f, 1.f, 0.f)->type(), ParamFloatGroup);

    auto *check = own(new CheckParameter("on", "On", &owner, nullptr, 1, 1));
    EXPECT_EQ(check->type(), ParamCheckBox);
    EXPECT_EQ(check->value(0), 1);
    EXPECT_FALSE(check->showAsSlider());
    // The caller owns a clone, hence the unique_ptr. It is made without a container or storage and
    // must still report the check box type.
    std::unique_ptr<NumGroupParameter<int>> copy(check->clone(nullptr, nullptr, false));
    EXPECT_EQ(copy->type(), ParamCheckBox);

    Parameter *p = check;
    const Parameter *cp = check;
    // The dereferenced parameter converts to a pointer to a group of the requested value type. A
    // mismatch yields null instead of an error, so callers have to test the pointer.
    EXPECT_EQ(static_cast<NumGroupParameter<int> *>(*p), check);
    EXPECT_EQ(static_cast<const NumGroupParameter<int> *>(*cp), check);
    EXPECT_EQ(static_cast<NumGroupParameter<float> *>(*p), nullptr);
    Parameter *f = floatGroup(1, 0.f, 1.f, 0.f);
    EXPECT_NE(static_cast<NumGroupParameter<float> *>(*f), nullptr);
    EXPECT_EQ(static_cast<NumGroupParameter<int> *>(*f), nullptr);
}

TEST_F(NumGroupTest, SetValueResults)
{
    struct Case
    {
        const char *what;
        int min, max, def;
        int index, value;
        bool silent;
        int result, stored, notified;
    };
    // The value is compared with the live one before the range is tested, which is why 20 gives 0
    // in a 0 to 10 group whose default is 20. A minimum above the maximum, as in 0 to -1, switches
    // the range test off, while equal bounds accept just that one number.
    const Case cases[] = {
        {"upper bound", 0, 10, 0, 1, 10, false, 1, 10, 1},
        {"silent", 0, 10, 0, 1, 10, true, 1, 10, 0},
        {"above range", 0, 10, 0, 1, 11, false, -1, 0, 0},
        {"below range", 0, 10, 0, 1, -1, false, -1, 0, 0},
        {"equal, though outside the range", 0, 10, 20, 1, 20, false, 0, 20, 0},
        {"open range", 0, -1, 0, 1, -5000, false, 1, -5000, 1},
        {"point range, the point", 5, 5, 0, 1, 5, false, 1, 5, 1},
        {"point range, another", 5, 5, 0, 1, 6, false, -1, 0, 0},
        {"index -1", 0, 10, 0, -1, 3, false, -1, 0, 0},
        {"index = count", 0, 10, 0, 2, 3, false, -1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder is shared by all rows, so notifications of the previous one have to be
        // dropped.
        recorder.changes.clear();
        NumGroupParameter<int> *g = intGroup(2, c.min, c.max, c.def);
        EXPECT_EQ(g->setValue(c.value, c.index, c.silent), c.result);
        EXPECT_EQ(g->value(1), c.stored);
        // The neighbouring value must keep its default, whether the call succeeds or not.
        EXPECT_EQ(g->value(0), c.def);
        EXPECT_EQ(notifications(), c.notified);
    }
}

TEST_F(NumGroupTest, FloatNaNIsAcceptedAndAlwaysAChange)
{
    NumGroupParameter<float> *g = floatGroup(1, 0.f, 1.f, 0.f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(g->setValue(1.5f, 0, false), -1);
    // Ordered comparisons with NaN are false, so it is neither below the minimum nor above the
    // maximum. It also differs from itself, so setting it again counts as a change and notifies
    // each time.
    EXPECT_EQ(g->setValue(nan, 0, false), 1);
    EXPECT_TRUE(std::isnan(g->value(0)));
    EXPECT_EQ(g->setValue(nan, 0, false), 1);
    const float again[1] = {nan};
    EXPECT_EQ(g->setValues(again, 1, false), 1);
    EXPECT_EQ(notifications(), 3);
}

TEST_F(NumGroupTest, SetValuesIsAllOrNothing)
{
    int storage[3];
    NumGroupParameter<int> *g = intGroup(3, 0, 10, 1, storage);

    const int inRange[3] = {2, 3, 4};
    // A count of 10 is cut to the group's 3 values, so the source array is not read past its end.
    EXPECT_EQ(g->setValues(inRange, 10, false), 3);
    EXPECT_EQ(valuesOf(*g), (std::vector<int> {2, 3, 4}));
    // One notification covers the whole call, however many values changed.
    EXPECT_EQ(notifications(), 1);

    const int oneOutside[3] = {5, 11, 6};
    // The 11 fails the range test, so the valid 5 and 6 are not stored either.
    EXPECT_EQ(g->setValues(oneOutside, -1, false), -1);
    EXPECT_EQ(valuesOf(*g), (std::vector<int> {2, 3, 4}));

    // Equal values and a null source both return 0 rather than -1, and neither notifies.
    EXPECT_EQ(g->setValues(inRange, 3, false), 0);
    EXPECT_EQ(g->setValues(nullptr, 3, false), 0);
    EXPECT_EQ(notifications(), 1);

    const int firstOnly[3] = {9, 99, 99};
    // Only the first entry is read; the 99s would be refused if they took part in the range test.
    EXPECT_EQ(g->setValues(firstOnly, 1, true), 1);
    EXPECT_EQ(valuesOf(*g), (std::vector<int> {9, 3, 4}));
    EXPECT_EQ(notifications(), 1);

    EXPECT_EQ(g->resetToDefaults(false), 3);
    EXPECT_EQ(storage[0], 1);
    EXPECT_EQ(storage[2], 1);
    EXPECT_EQ(g->resetToDefaults(false), 0);
    EXPECT_EQ(notifications(), 2);

    // Values equal to the live ones are not range-tested.
    NumGroupParameter<int> *outside = intGroup(3, 0, 10, 20);
    const int partly[3] = {20, 5, 20};
    // The result is the number of values taken, not of those that differ: only the middle one
    // changes, yet 3 is returned.
    EXPECT_EQ(outside->setValues(partly, -1, false), 3);
    EXPECT_EQ(valuesOf(*outside), (std::vector<int> {20, 5, 20}));
}

TEST_F(NumGroupTest, ReadersOutsideTheGroup)
{
    NumGroupParameter<int> *g = intGroup(3, 0, 10, 0);
    const int v[3] = {4, 5, 6};
    g->setValues(v, -1, true);
    // An index outside the group reads the first value. The result alone therefore cannot reveal a
    // wrong index.
    EXPECT_EQ(g->value(-1), 4);
    EXPECT_EQ(g->value(3), 4);
    EXPECT_EQ(g->getValues(nullptr, 3), 0);
    int out[3] = {-1, -1, -1};
    // Copying stops at the requested count, so the third entry keeps its -1. The larger request
    // below is cut to the group's size.
    EXPECT_EQ(g->getValues(out, 2), 2);
    EXPECT_EQ(out[1], 5);
    EXPECT_EQ(out[2], -1);
    EXPECT_EQ(g->getValues(out, 7), 3);
    EXPECT_EQ(out[2], 6);
}

TEST_F(NumGroupTest, CloneCopiesValuesAndDefaultsButNoKeys)
{
    // Values, defaults and the keyframe are all made distinct, so that the test can tell which of
    // them a clone takes over.
    auto *source = own(new NumGroupParameter<float>("pos", "Position", &owner, nullptr,
        NumGroupRangeDefs3<float>(-10.f, 10.f, 1.f, 2.f, 3.f), true, 5));
    const float v[3] = {4.f, 5.f, 6.f};
    source->setValues(v, -1, true);
    source->setKeyframeAt(0);

    // Creating the source and its key may already have been recorded, and only the clone's own
    // notification is wanted.
    recorder.changes.clear();
    // The clone refers to the owner as its container but is not added to its parameter list, so
    // the unique_ptr is the only one to delete it.
    std::unique_ptr<NumGroupParameter<float>> copy(source->clone(&owner, nullptr, false));
    EXPECT_EQ(copy->name(), "pos");
    EXPECT_EQ(copy->text(), "Position");
    EXPECT_EQ(copy->container(), &owner);
    EXPECT_EQ(valuesOf(*copy), (std::vector<float> {4.f, 5.f, 6.f}));
    EXPECT_EQ(copy->defaults()[2], 3.f);
    EXPECT_FALSE(copy->showAsSlider());
    EXPECT_EQ(copy->displayFlags(), 1);
    EXPECT_TRUE(copy->keyframes().isEmpty());
    EXPECT_EQ(notifications(), 1);
    // The listener is told about the clone, not about the source.
    EXPECT_EQ(recorder.changes.value(0), copy.get());

    float storage[3];
    // With the last argument true, the clone starts from the defaults instead of the source's
    // values 4, 5, 6, and it sends no notification.
    std::unique_ptr<NumGroupParameter<float>> plain(source->clone(&owner, storage, true));
    EXPECT_EQ(plain->values(nullptr), storage);
    // Every value holds the first default; the defaults themselves are all copied.
    EXPECT_EQ(storage[0], 1.f);
    EXPECT_EQ(storage[2], 1.f);
    EXPECT_EQ(plain->defaults()[1], 2.f);
    EXPECT_EQ(notifications(), 1);
}

// Int keys at two frames and the value computed for a frame.
struct InterpolationCase
{
    // The two keys may be given in either frame order.
    int frameA, valueA, frameB, valueB;
    int frame;
    int expected;
};

class NumGroupInterpolation : public NumGroupTest,
                              public ::testing::WithParamInterface<InterpolationCase>
{ };

TEST_P(NumGroupInterpolation, IntKeys)
{
    const InterpolationCase c = GetParam();
    NumGroupParameter<int> *g = intGroup(1, -100, 100, 0);
    ASSERT_EQ(g->setKeyframeAt(c.frameA, &c.valueA), 0);
    ASSERT_EQ(g->setKeyframeAt(c.frameB, &c.valueB), 0);
    // Setting the frame makes the group compute its values from the keys, so the value has to be
    // read after this call.
    EXPECT_EQ(g->setCurrentFrame(c.frame), 0);
    EXPECT_EQ(g->value(0), c.expected);
    EXPECT_EQ(g->currentFrame(), c.frame);
}

// Between keys, each key is weighted by the distance to the other one. Keys 0 at frame 0 and 10 at
// frame 3 give 10 / 3, rounded to 3, at frame 1 and 20 / 3, rounded to 7, at frame 2. Before the
// first key and after the last, the nearest key's value holds.
INSTANTIATE_TEST_SUITE_P(Keys, NumGroupInterpolation,
    ::testing::Values(InterpolationCase {10, 0, 20, 10, 15, 5},
        InterpolationCase {10, 0, 20, 10, 5, 0}, InterpolationCase {10, 0, 20, 10, 25, 10},
        InterpolationCase {10, 0, 20, 10, 10, 0}, InterpolationCase {10, 0, 20, 10, 20, 10},
        InterpolationCase {0, 0, 2, 1, 1, 1}, InterpolationCase {0, 0, 2, -1, 1, -1},
        InterpolationCase {0, 0, 3, 10, 1, 3}, InterpolationCase {0, 0, 3, 10, 2, 7},
        // Keys set in descending order land sorted.
        InterpolationCase {20, 10, 10, 0, 12, 2}));

TEST(InterpolateLinear, IntRoundsHalvesAwayFromZeroWithoutOverflow)
{
    struct Case
    {
        // The result is (a * wa + b * wb) / (wa + wb), rounded for ints.
        int a, b, wa, wb;
        int expected;
    };
    // Halves move away from zero, so INT_MAX and INT_MIN with equal weights give -0.5 and thus -1.
    // For 1000000 and 2000000 with weights 3000 and 1000, the sum is 5000000000, beyond 32 bits,
    // while the mean is 1250000. Weights 1 and -1 add up to zero, where a division would fail, and
    // the first value is returned.
    const Case cases[] = {
        {0, 1, 1, 1, 1},
        {0, -1, 1, 1, -1},
        {0, 10, 2, 1, 3},
        {0, 10, 1, 2, 7},
        {7, 7, 3, 5, 7},
        {INT_MAX, INT_MIN, 1, 1, -1},
        // a * wa + b * wb leaves the 32-bit range; the mean does not.
        {INT_MAX, INT_MAX, 1, 1, INT_MAX},
        {INT_MIN, INT_MIN, 1, 1, INT_MIN},
        {INT_MAX - 1, INT_MAX, 1, 1, INT_MAX},
        {1000000, 2000000, 3000, 1000, 1250000},
        {-1000000, -2000000, 3000, 1000, -1250000},
        // A mean beyond the int range is clamped.
        {INT_MAX, 0, 2, -1, INT_MAX},
        {INT_MIN, 0, 2, -1, INT_MIN},
        // No weight at all: the first value.
        {5, 9, 1, -1, 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(interpolateLinear(c.a, c.b, c.wa, c.wb), c.expected)
            << c.a << ", " << c.b << ", " << c.wa << ", " << c.wb;
}

TEST_F(NumGroupTest, FloatKeysInterpolateWithoutRounding)
{
    EXPECT_EQ(interpolateLinear(0.f, 1.f, 1, 3), 0.75f);
    EXPECT_EQ(interpolateLinear(2.f, 4.f, 1, 1), 3.f);

    NumGroupParameter<float> *g = floatGroup(2, -10.f, 10.f, 0.f);
    const float a[2] = {0.f, 1.f};
    const float b[2] = {1.f, -2.f};
    g->setKeyframeAt(0, a);
    g->setKeyframeAt(3, b);
    // Frame 1 lies between keys at 0 and 3, so the weights are 2 and 1: (0 * 2 + 1 * 1) / 3 is a
    // third, and (1 * 2 - 2 * 1) / 3 is 0.
    g->setCurrentFrame(1);
    EXPECT_FLOAT_EQ(g->value(0), 1.f / 3.f);
    EXPECT_FLOAT_EQ(g->value(1), 0.f);
}

TEST_F(NumGroupTest, ValuesSetAtAKeyLastBetweenKeysTheyDoNot)
{
    NumGroupParameter<int> *g = intGroup(1, -100, 100, 0);
    const int zero = 0, ten = 10;
    g->setKeyframeAt(10, &zero);
    g->setKeyframeAt(20, &ten);

    // Frame 10 has a key, so the 3 set next goes into that key as well and takes part in every
    // later interpolation.
    g->setCurrentFrame(10);
    EXPECT_EQ(g->setValue(3, 0, false), 1);
    g->setCurrentFrame(15);
    EXPECT_EQ(g->value(0), 7); // (3 * 5 + 10 * 5) / 10 = 6.5
    EXPECT_EQ(g->setValue(50, 0, false), 1);
    // The 50 set at frame 15, which has no key, is lost here because a frame change computes the
    // values anew from the keys.
    g->setCurrentFrame(16);
    EXPECT_EQ(g->value(0), 7); // (3 * 4 + 10 * 6) / 10 = 7.2
    g->setCurrentFrame(15);
    EXPECT_EQ(g->value(0), 7);
    g->setCurrentFrame(10);
    EXPECT_EQ(g->value(0), 3);

    // A key change re-applies the current frame at once.
    recorder.changes.clear();
    g->setCurrentFrame(15);
    // Only the key at 10 remains, so frame 15 now lies after the last key and takes its value, 3.
    // The two notifications are those of the frame change and of this deletion.
    EXPECT_EQ(g->deleteKeyframe(20), 0);
    EXPECT_EQ(g->value(0), 3);
    EXPECT_EQ(g->keyframes(), QList<int> {10});
    EXPECT_EQ(notifications(), 2);
}

TEST_F(NumGroupTest, FrameValuesOutsideTheRangeArePlayedBack)
{
    NumGroupParameter<int> *g = intGroup(1, 0, 10, 0);
    const int outside = 50;
    EXPECT_EQ(g->setKeyframeAt(5, &outside), 0); // keys are not range-tested
    EXPECT_EQ(g->setCurrentFrame(5), 0);
    EXPECT_EQ(g->value(0), 50);
    EXPECT_EQ(g->currentFrame(), 5);
    // The key at 5 is current: an accepted value goes into it as well.
    EXPECT_EQ(g->setValue(7, 0, false), 1);
    // Frame 0 lies before the only key, so it shows the 7 that went into the key.
    g->setCurrentFrame(0);
    EXPECT_EQ(g->value(0), 7);

    // A default outside the range (a direction of -90 degrees on a 0..360 dial), keyed before it
    // was turned, and the values between it and a later key.
    float azimuth = -90.0f;
    auto *dial = own(new NumGroupParameter<float>(
        "azimuth", "Azimuth", &owner, &azimuth, 1, 0.0f, 360.0f, -90.0f, true, 1));
    // Without a value pointer the live value is keyed, here the default of -90 that lies outside
    // the range.
    ASSERT_EQ(dial->setKeyframeAt(0), 0);
    ASSERT_EQ(dial->setCurrentFrame(50), 0);
    ASSERT_EQ(dial->setValue(100.0f, 0, false), 1);
    // The 100 is keyed before any frame change; frame 50 had no key until now, so moving away
    // first would have dropped it.
    ASSERT_EQ(dial->setKeyframeAt(50), 0);
    const struct
    {
        int frame;
        float expected;
    } frames[] = {{25, 5.0f}, {0, -90.0f}, {50, 100.0f}, {5, -71.0f}};
    // Frame 25 gives (-90 + 100) / 2 = 5, and frame 5 gives (-90 * 45 + 100 * 5) / 50 = -71. Both
    // -90 and -71 are below the minimum of 0 and are still played back without clamping. The
    // frames are visited out of order, as the result depends only on the keys.
    for (const auto &f : frames) {
        EXPECT_EQ(dial->setCurrentFrame(f.frame), 0);
        EXPECT_FLOAT_EQ(dial->value(0), f.expected) << f.frame;
    }
}

TEST_F(NumGroupTest, KeySetters)
{
    NumGroupParameter<int> *g = intGroup(2, 0, 10, 0);
    const int v[2] = {4, 5};
    g->setValues(v, -1, true);
    EXPECT_EQ(g->setKeyframeAt(3), 0);
    const int other[2] = {9, 9};
    // An existing key is not overwritten by either form of the call. To change it, make its frame
    // current and set the values, or delete it first.
    EXPECT_EQ(g->setKeyframeAt(3), -1);
    EXPECT_EQ(g->setKeyframeAt(3, other), -1);
    EXPECT_EQ(g->setKeyframeAt(4, nullptr), -1);
    EXPECT_EQ(g->keyframes(), QList<int> {3});
    EXPECT_TRUE(g->isKeyframe(3));
    EXPECT_FALSE(g->isKeyframe(4));

    // The key holds a copy of the live values.
    g->setValues(other, -1, true);
    // Frame 6 lies after the only key, so the 4 and 5 stored there replace the live 9s.
    g->setCurrentFrame(6);
    EXPECT_EQ(valuesOf(*g), (std::vector<int> {4, 5}));
}

TEST_F(NumGroupTest, MoveKeyframe)
{
    NumGroupParameter<int> *g = intGroup(1, 0, 100, 0);
    const int k10 = 10, k12 = 12, k20 = 20;
    g->setKeyframeAt(10, &k10);
    g->setKeyframeAt(12, &k12);
    g->setKeyframeAt(20, &k20);

    // The moved key passes the one at 12, and the list stays sorted by frame.
    EXPECT_EQ(g->moveKeyframe(10, 15), 0);
    EXPECT_EQ(g->keyframes(), (QList<int> {12, 15, 20}));
    // Moving a key onto itself, moving from a frame without a key and moving outside 0 to 99 are
    // each refused.
    EXPECT_EQ(g->moveKeyframe(15, 15), -1);
    EXPECT_EQ(g->moveKeyframe(11, 16), -1);
    EXPECT_EQ(g->moveKeyframe(15, -1), -1);
    EXPECT_EQ(g->moveKeyframe(15, 100), -1);

    // Onto an existing key: it is replaced by the moved one.
    g->setCurrentFrame(20);
    // The key at 20 is current, so replacing it changes the live value from 20 to 10 at once,
    // without another frame change.
    EXPECT_EQ(g->moveKeyframe(15, 20), 0);
    EXPECT_EQ(g->keyframes(), (QList<int> {12, 20}));
    EXPECT_EQ(g->value(0), 10);
    g->setCurrentFrame(25);
    EXPECT_EQ(g->value(0), 10);
}

TEST_F(NumGroupTest, FramesAreBoundedByTheOwner)
{
    NumGroupParameter<int> *g = intGroup(1, 0, 10, 0);
    const int one = 1;
    // With 100 frames the last valid one is 99, and both forms of the call check it.
    EXPECT_EQ(g->setKeyframeAt(100), -1);
    EXPECT_EQ(g->setKeyframeAt(100, &one), -1);
    EXPECT_EQ(g->setKeyframeAt(-1), -1);
    EXPECT_EQ(g->setCurrentFrame(100), -1);
    EXPECT_EQ(g->setCurrentFrame(-1), -1);
    // The refused calls left the current frame where it was.
    EXPECT_EQ(g->currentFrame(), 0);
    EXPECT_EQ(g->setKeyframeAt(99, &one), 0);
    EXPECT_TRUE(g->isKeyframe(99));
    EXPECT_EQ(g->moveKeyframe(99, 100), -1);
    owner.setNumFrames(200);
    EXPECT_EQ(g->moveKeyframe(99, 100), 0);
    // Shortening the owner does not delete keys. The one at 100 stays in the list, but isKeyframe
    // and deleteKeyframe treat its frame as out of bounds until the owner grows again.
    owner.setNumFrames(100);
    EXPECT_FALSE(g->isKeyframe(100));
    EXPECT_EQ(g->deleteKeyframe(100), -1);
    EXPECT_EQ(g->keyframes(), QList<int> {100});

    // Without a container there is no upper limit on frames, and only negative ones are refused.
    NumGroupParameter<int> unowned("free", "Free", nullptr, nullptr, 1, 0, 10, 0, false, 1);
    EXPECT_EQ(unowned.setKeyframeAt(1000000), 0);
    EXPECT_EQ(unowned.setCurrentFrame(5000000), 0);
    EXPECT_EQ(unowned.setKeyframeAt(-1), -1);
}

TEST_F(NumGroupTest, RemoveAllKeyframesLeavesTheValuesFree)
{
    NumGroupParameter<int> *g = intGroup(1, 0, 10, 0);
    const int four = 4, eight = 8;
    g->setKeyframeAt(0, &four);
    g->setKeyframeAt(10, &eight);
    g->setCurrentFrame(0);
    recorder.changes.clear();
    // The live values stay as the last frame left them, and since nothing changes, no one is
    // notified.
    g->removeAllKeyframes();
    EXPECT_TRUE(g->keyframes().isEmpty());
    EXPECT_EQ(g->value(0), 4);
    EXPECT_EQ(notifications(), 0);
    EXPECT_EQ(g->setValue(6, 0, false), 1);
    // Without keys a frame change has nothing to compute from, so the 6 survives it.
    g->setCurrentFrame(10);
    EXPECT_EQ(g->value(0), 6);
}

TEST_F(NumGroupTest, ResizeBounds)
{
    NumGroupParameter<float> *g = floatGroup(2, 0.f, 1.f, 0.f);
    // The largest accepted count is 262144. A refused resize changes neither the count nor the
    // values and sends no notification.
    EXPECT_EQ(g->resize(nullptr, 262145), -1);
    EXPECT_EQ(g->resize(nullptr, -1), -1);
    EXPECT_EQ(g->numValues(), 2);
    EXPECT_EQ(notifications(), 0);
    EXPECT_EQ(g->resize(nullptr, 262144), 0);
    EXPECT_EQ(g->numValues(), 262144);
    // An empty group is allowed, and reading a value from it gives 0.
    EXPECT_EQ(g->resize(nullptr, 0), 0);
    EXPECT_EQ(g->numValues(), 0);
    EXPECT_EQ(g->value(0), 0.f);
    EXPECT_EQ(notifications(), 2);
}

// Growing and shrinking a keyed group: defaults and keys follow the count, so frame changes,
// setValues and resetToDefaults stay inside every array.
TEST_F(NumGroupTest, ResizeCarriesDefaultsAndKeys)
{
    // The range is followed by one default per value, 1 and 2, which differ from both keys so that
    // a reset can be recognised below.
    auto *g = own(new NumGroupParameter<int>(
        "v", "V", &owner, nullptr, NumGroupRangeDefs2<int>(-100, 100, 1, 2), false, 1));
    const int a[2] = {10, 20};
    const int b[2] = {30, 40};
    g->setKeyframeAt(0, a);
    g->setKeyframeAt(10, b);
    g->setCurrentFrame(0);

    // The pointer passed is the group's own storage, which held two values, and the group must
    // still end up with four. The added values, and their defaults, are 0.
    EXPECT_EQ(g->resize(g->values(nullptr), 4), 0);
    EXPECT_EQ(valuesOf(*g), (std::vector<int> {10, 20, 0, 0}));
    EXPECT_EQ(g->defaults()[3], 0);

    // Halfway between the keys, the first two values are 20 and 30. The added entries are 0 in
    // both keys and stay 0.
    g->setCurrentFrame(5);
    EXPECT_EQ(valuesOf(*g), (std::vector<int> {20, 30, 0, 0}));
    const int four[4] = {1, 1, 1, 1};
    EXPECT_EQ(g->setValues(four, -1, false), 4);
    // Returns 4 although the first value already equals its default of 1, as the count covers all
    // values taken.
    EXPECT_EQ(g->resetToDefaults(false), 4);
    EXPECT_EQ(valuesOf(*g), (std::vector<int> {1, 2, 0, 0}));
    g->setCurrentFrame(10); // the key at 10 is current and receives all four values
    EXPECT_EQ(g->setValue(7, 3, false), 1);
    // Leaving the frame and coming back shows that the 7 was stored in the key and not only in the
    // live values.
    g->setCurrentFrame(0);
    g->setCurrentFrame(10);
    EXPECT_EQ(valuesOf(*g), (std::vector<int> {30, 40, 0, 7}));

    // Shrinking cuts the keys and defaults too, so the frame change and the reset below handle a
    // single value.
    EXPECT_EQ(g->resize(nullptr, 1), 0);
    g->setCurrentFrame(5);
    EXPECT_EQ(valuesOf(*g), (std::vector<int> {20}));
    EXPECT_EQ(g->resetToDefaults(false), 1);
    EXPECT_EQ(g->value(0), 1);
}

TEST_F(NumGroupTest, ResizeIntoOwnerStorage)
{
    // The group uses only the first two entries at first; the other two show what a later resize
    // does with memory it did not fill.
    int storage[4] = {-7, -7, -7, -7};
    NumGroupParameter<int> *g = intGroup(2, -10, 10, 3, storage);
    const int key[2] = {5, 6};
    g->setKeyframeAt(20, key);

    // Frame 0 lies before the only key, so the values are held at the key's.
    EXPECT_EQ(valuesOf(*g), (std::vector<int> {5, 6}));

    // The entries beyond the old count stay as the owner left them and enter the key.
    EXPECT_EQ(g->resize(storage, 4), 0);
    EXPECT_EQ(valuesOf(*g), (std::vector<int> {5, 6, -7, -7}));
    EXPECT_EQ(g->setValue(1, 2, false), 1); // between keys: lasts until the next frame change
    // The key was extended with the -7 entries found at the resize, and they replace the 1 that
    // was set at frame 0, where there is no key.
    g->setCurrentFrame(20);
    EXPECT_EQ(valuesOf(*g), (std::vector<int> {5, 6, -7, -7}));

    // Moving to new storage copies the kept values; the old storage is no longer written.
    int moved[3] = {0, 0, 9};
    // Three of the four old values are kept, so the 9 in the new array is overwritten with the
    // third, -7.
    EXPECT_EQ(g->resize(moved, 3), 0);
    EXPECT_EQ(moved[0], 5);
    EXPECT_EQ(moved[2], -7);
    // The new value reaches the new array only; the first entry of the old one keeps its 5.
    EXPECT_EQ(g->setValue(1, 0, false), 1);
    EXPECT_EQ(moved[0], 1);
    EXPECT_EQ(storage[0], 5);
}

} // namespace
