// Parameter container: lookup by name, typed access, blocking and replay of listeners, undo
// blocks, keyframe walks (also with listeners that call back into the container), reference
// copies and the ownership rules of the destructor.

#include "ltu_params.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

using namespace VAZevir;

namespace {

// A parameter kind without a value that counts what the container asks of it.
class ProbeParameter : public Parameter
{
public:
    // The keyframes flag becomes the answer of supportsKeyframes(), which decides whether the
    // frame and key walks visit this probe. destroyed may be null; otherwise it must outlive the
    // probe, because the destructor still writes through it.
    ProbeParameter(const QString &name, IParameterContainer *container, bool keyframes = false,
        int *destroyed = nullptr)
        : Parameter(name, QString(), container, 1)
        , m_keyframes(keyframes)
        , m_destroyed(destroyed)
    { }
    ~ProbeParameter() override
    {
        if (m_destroyed)
            ++*m_destroyed;
    }
    ParamType type() const override { return ParamAny; }
    bool supportsKeyframes() const override { return m_keyframes; }
    // Counts the call and then lets the base class do its work, so a test can check both that the
    // walk came by and that currentFrame() moved.
    int setCurrentFrame(int frame) override
    {
        ++currentFrameCalls;
        return Parameter::setCurrentFrame(frame);
    }
    // Only counts and does not forward to the base class, so the number of calls is all a test can
    // read from it.
    void removeAllKeyframes() override { ++removeAllCalls; }
    // Appends one entry per call, so comparing the list with {true} checks in one step that there
    // was exactly one call and that silent was passed through unchanged.
    int resetToDefaults(bool silent) override
    {
        resetCalls.append(silent);
        return 0;
    }

    int currentFrameCalls = 0;
    int removeAllCalls = 0;
    QList<bool> resetCalls;

private:
    bool m_keyframes;
    int *m_destroyed;
};

// A container that logs every parameterUpdated into a shared event log.
class SpyContainer : public ParameterContainer
{
public:
    // The log is borrowed and shared with the listeners of a test. It has to outlive the
    // container.
    SpyContainer(const QString &name, QStringList *log)
        : ParameterContainer(name, QString())
        , m_log(log)
    { }
    // Does not call the base class. The container's name goes in front, as in "C.updated:a", so
    // these entries can be told from those of listeners and their relative order can be compared
    // in one list.
    void parameterUpdated(Parameter *p) override
    {
        m_log->append(name() + QStringLiteral(".updated:") + p->name());
    }

private:
    QStringList *m_log;
};

// A change and undo listener that logs into a shared event log.
class Listener
{
public:
    // The tag tells several listeners apart in one log: tag "first" and parameter "a" give
    // "first:a".
    Listener(const QString &tag, QStringList *log)
        : m_tag(tag)
        , m_log(log)
    { }
    // Reads the name through p, so p must still be alive at the moment of the call. The tests that
    // delete parameters inside a notification depend on this.
    void paramChanged(Parameter *p) { m_log->append(m_tag + QLatin1Char(':') + p->name()); }
    // The three strings are filled in by one arg() call and the number by a second one, which
    // replaces the marker that is left, %4. Tag U, container C, text Move and id 3 give "U:begin C
    // Move 3".
    void undoBlockBegin(IParameterContainer *container, const QString &text, int id)
    {
        m_log->append(
            QStringLiteral("%1:begin %2 %3 %4").arg(m_tag, container->name(), text).arg(id));
    }
    void undoBlockEnd(IParameterContainer *container, bool commit)
    {
        m_log->append(QStringLiteral("%1:end %2 %3")
                          .arg(m_tag, container->name(),
                              commit ? QStringLiteral("commit") : QStringLiteral("revert")));
    }
    // Registers this object's address as the user data of the entry, so the listener must stay in
    // place while it is registered. The same address is what removeFromParamCallbacks() looks for.
    // The entry goes to the end of whatever list paramCallbacks() returns at that moment, which
    // matters while the container is blocked.
    void listenTo(IParameterContainer *container)
    {
        container->paramCallbacks().append(
            ParameterCallback {&paramChangeCallback<Listener>, this});
    }

private:
    QString m_tag;
    QStringList *m_log;
};

// Appends an active list and returns a reference into the container's own storage. Use the
// reference before another list is added, since appending may move the elements.
ParameterList &addList(IParameterContainer &container, const QString &name = QString())
{
    container.paramLists().append(ParameterList(name, true));
    return container.paramLists().last();
}

// The new group goes into the last list, so addList() must have run first: last() needs a
// non-empty list. The container passed in becomes the owner and deletes the group, so callers only
// borrow the returned pointer.
NumGroupParameter<float> *addFloat(
    IParameterContainer &container, const QString &name, float value = 0.0f, int count = 1)
{
    auto *p = new NumGroupParameter<float>(
        name, name, &container, nullptr, count, -1000.0f, 1000.0f, value, false, 1);
    container.paramLists().last().parameters.append(p);
    return p;
}

// A single value with the range 0 to 1 makes a group of the kind ParamCheckBox, not ParamIntGroup.
// The lookup tests build their check boxes this way. With the default range, 10 is the highest
// value accepted.
NumGroupParameter<int> *addInt(IParameterContainer &container, const QString &name, int value = 0,
    int count = 1, int min = 0, int max = 10)
{
    auto *p = new NumGroupParameter<int>(
        name, name, &container, nullptr, count, min, max, value, false, 1);
    container.paramLists().last().parameters.append(p);
    return p;
}

// Runs body on a helper thread. False when it has not finished after ten seconds (a deadlock on
// a container's lock); the thread is then abandoned, and whatever body uses must be leaked.
bool finishesInTime(const std::function<void()> &body)
{
    // Shared between this function and the thread. If the wait times out and this function
    // returns, the lambda still holds a reference, so a late set_value() finds a live promise.
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> future = finished->get_future();
    // body is captured by value, because the caller's function object may be gone by the time an
    // abandoned thread uses it. Whatever body itself refers to is not copied.
    std::thread worker([body, finished] {
        body();
        finished->set_value();
    });
    if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // A std::thread that is still joinable when it is destroyed terminates the program, so the
        // stuck thread has to be detached before returning.
        worker.detach();
        return false;
    }
    // The promise is fulfilled shortly before the thread function ends, so this join waits only
    // for that remainder and leaves the thread object fit for destruction.
    worker.join();
    return true;
}

} // namespace

TEST(ParameterContainer, NamesAndInitialState)
{
    ParameterContainer unnamed(QString(), QStringLiteral("Some text"));
    // An empty name is replaced by a default one, while the text is kept as given.
    EXPECT_EQ(unnamed.name(), QStringLiteral("ParamSet"));
    EXPECT_EQ(unnamed.text(), QStringLiteral("Some text"));

    ParameterContainer cube(QStringLiteral("CubeParams"), QString());
    EXPECT_EQ(cube.name(), QStringLiteral("CubeParams"));
    // With the default of 100 frames the valid frames are 0 to 99; the keyframe tests below use
    // 100 as the first refused frame.
    EXPECT_EQ(cube.numFrames(), 100);
    EXPECT_EQ(cube.currentFrame(), 0);
    EXPECT_FALSE(cube.undoBlockActive());
    EXPECT_EQ(cube.owner(), nullptr);
    EXPECT_TRUE(cube.paramCallbacks().isEmpty());
    EXPECT_TRUE(cube.keyframes().isEmpty());
}

TEST(ParameterContainer, GetParamByNameSearchesExactThenPrefixOverOwnListsAndChildren)
{
    ParameterContainer container(QStringLiteral("C"), QString());
    ParameterContainer child(QStringLiteral("Child"), QString());
    ParameterContainer grandchild(QStringLiteral("Grandchild"), QString());
    // The children are objects on the stack, entered by address, so putting a container into
    // children() must not hand over its ownership.
    container.children().append(&child);
    child.children().append(&grandchild);

    addList(container); // empty first list
    addList(container);
    Parameter *scale = addFloat(container, QStringLiteral("scale"));
    Parameter *scaleX = addFloat(container, QStringLiteral("scaleX"));
    Parameter *count = addInt(container, QStringLiteral("count"));
    Parameter *check = addInt(container, QStringLiteral("checked"), 0, 1, 0, 1);
    addList(child);
    Parameter *childCount = addFloat(child, QStringLiteral("count"));
    Parameter *offset = addFloat(child, QStringLiteral("offset"));
    addList(grandchild);
    // The result is not kept, because no lookup from the top container may return this parameter.
    addFloat(grandchild, QStringLiteral("deep"));

    struct Case
    {
        const char *name;
        // A parameter passes the filter when its kind is type or altType. ParamAny as type lets
        // the kinds through without a check, but as altType it widens nothing.
        ParamType type;
        ParamType altType;
        Parameter *expected;
    };
    // The names overlap on purpose. "sca" starts both scale and scaleX, and scale wins because it
    // was added first. "count" exists as an int group here and as a float group in the child, so
    // the requested kind decides which of the two is returned.
    const Case cases[] = {
        {"scale", ParamAny, ParamAny, scale},
        {"sca", ParamAny, ParamAny, scale}, // prefix: first in list order
        {"scaleX", ParamAny, ParamAny, scaleX}, {"scale", ParamIntGroup, ParamCheckBox, nullptr},
        {"", ParamAny, ParamAny, scale}, // the first parameter of the first non-empty list
        {"count", ParamFloatGroup, ParamAny, childCount}, // exact in a child passes the filter
        {"count", ParamIntGroup, ParamCheckBox, count},
        {"checked", ParamIntGroup, ParamCheckBox, check}, // through altType
        {"checked", ParamIntGroup, ParamAny, nullptr}, // altType 0 adds nothing
        {"off", ParamAny, ParamAny, offset},
        {"deep", ParamAny, ParamAny, nullptr}, // children only, not their children
        {"Scale", ParamAny, ParamAny, nullptr}, // case-sensitive
    };
    // The const and non-const lookups are checked side by side and must return the same parameter
    // for each case.
    const ParameterContainer &constContainer = container;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            container.getParamByName(QString::fromLatin1(c.name), c.type, c.altType), c.expected);
        EXPECT_EQ(constContainer.getParamByName(QString::fromLatin1(c.name), c.type, c.altType),
            c.expected);
    }

    // An exact name that fails the filter is passed over for a prefix match that passes it.
    addList(container);
    Parameter *countdown = addFloat(container, QStringLiteral("countdown"));
    // The child has a float group named exactly count, which would pass the filter too. With the
    // child gone, countdown is the only float group whose name starts with "count".
    container.children().clear();
    EXPECT_EQ(
        container.getParamByName(QStringLiteral("count"), ParamFloatGroup, ParamAny), countdown);
}

TEST(ParameterContainer, TypedAccessFindsTheKindByName)
{
    ParameterContainer container(QStringLiteral("C"), QString());
    ParameterContainer child(QStringLiteral("Child"), QString());
    container.children().append(&child);
    addList(container);
    addInt(container, QStringLiteral("count"), 3);
    addInt(container, QStringLiteral("steps"), 1, 3, 0, 10);
    addInt(container, QStringLiteral("on"), 0, 1, 0, 1);
    addFloat(container, QStringLiteral("size"), 1.5f, 2);
    addList(child);
    addFloat(child, QStringLiteral("count"), 7.5f);

    // Each kind is found under its own type codes.
    EXPECT_EQ(container.getIntParam(QStringLiteral("count")), 3);
    // The container's own count is an int group, so the float lookup passes it over and answers
    // from the child.
    EXPECT_EQ(container.getFloatParam(QStringLiteral("count"), 0), 7.5f);
    // The check box has a kind of its own, yet the int accessors must reach it as well. Going from
    // 0 to 1 is a change, hence the result 1.
    EXPECT_EQ(container.setIntParam(QStringLiteral("on"), 1, 0), 1);
    EXPECT_EQ(container.getIntParam(QStringLiteral("on")), 1);

    struct GroupSize
    {
        const char *name;
        int expected;
    };
    // Int groups, check boxes and float groups all report how many values they hold. 0 stands for
    // an unknown name, so a caller can size a buffer from this result.
    for (const GroupSize &c : {GroupSize {"steps", 3}, GroupSize {"on", 1}, GroupSize {"size", 2},
             GroupSize {"missing", 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(container.groupParamSize(QString::fromLatin1(c.name)), c.expected);
    }

    const int steps[] = {4, 5, 6};
    // All three values differ from the initial 1, and the call answers 3. An unknown name answers
    // 0, as checked further down.
    EXPECT_EQ(container.setIntGroupParam(QStringLiteral("steps"), steps), 3);
    const int *stepValues = container.getIntGroupParam(QStringLiteral("steps"));
    ASSERT_NE(stepValues, nullptr);
    EXPECT_EQ(stepValues[2], 6);
    int out[3] = {0, 0, 0};
    // This overload copies into the caller's array and does not report how much it wrote, so the
    // array needs room for the whole group, here three values.
    container.getIntGroupParam(QStringLiteral("steps"), out);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 5);

    const float sizes[] = {2.0f, 3.0f};
    EXPECT_EQ(container.setFloatGroupParam(QStringLiteral("size"), sizes), 2);
    // The last argument is the index within the group. Only the second value becomes 4, and the
    // first keeps the 2 set one line earlier.
    EXPECT_EQ(container.setFloatParam(QStringLiteral("size"), 4.0f, 1), 1);
    float sizeOut[2] = {0.0f, 0.0f};
    container.getFloatGroupParam(QStringLiteral("size"), sizeOut);
    EXPECT_EQ(sizeOut[0], 2.0f);
    EXPECT_EQ(sizeOut[1], 4.0f);
    EXPECT_EQ(container.getFloatGroupParam(QStringLiteral("size"))[1], 4.0f);

    // Names that no parameter of the kind has.
    int untouched[2] = {-7, -7};
    float untouchedFloats[2] = {-7.0f, -7.0f};
    EXPECT_EQ(container.getIntParam(QStringLiteral("missing")), 0);
    EXPECT_EQ(container.setIntGroupParam(QStringLiteral("missing"), steps), 0);
    EXPECT_EQ(container.getIntGroupParam(QStringLiteral("missing")), nullptr);
    // The copying overload returns nothing, so the only trace of an unknown name is that the
    // buffer keeps its old content. The -7 would be overwritten if anything were copied.
    container.getIntGroupParam(QStringLiteral("missing"), untouched);
    EXPECT_EQ(untouched[0], -7);
    EXPECT_EQ(container.getFloatParam(QStringLiteral("missing")), 0.0f);
    EXPECT_EQ(container.setFloatParam(QStringLiteral("missing"), 1.0f), 0);
    EXPECT_EQ(container.setFloatGroupParam(QStringLiteral("missing"), sizes), 0);
    EXPECT_EQ(container.getFloatGroupParam(QStringLiteral("missing")), nullptr);
    container.getFloatGroupParam(QStringLiteral("missing"), untouchedFloats);
    EXPECT_EQ(untouchedFloats[1], -7.0f);
}

TEST(ParameterContainer, SetIntParamReturnsTheGroupsResultAndNotifiesOnChange)
{
    QStringList log;
    ParameterContainer container(QStringLiteral("C"), QString());
    addList(container);
    addInt(container, QStringLiteral("level"), 0, 1, 0, 10);
    Listener listener(QStringLiteral("L"), &log);
    listener.listenTo(&container);

    struct Case
    {
        const char *name;
        int value;
        int expectedResult;
        int expectedValue;
        int expectedNotifications;
    };
    // The cases run in this order on one parameter, so each starts from the value the one before
    // left. A result of 0 has two meanings: the value was equal already, or the name is unknown.
    // Only -1 signals a refused value, here 11 against a maximum of 10.
    const Case cases[] = {
        {"level", 5, 1, 5, 1}, // changed
        {"level", 5, 0, 5, 0}, // equal
        {"level", 11, -1, 5, 0}, // out of range
        {"levels", 6, 0, 5, 0}, // no such name (and no prefix either)
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Emptied for each case, so that the size of the log is the number of notifications of
        // this one call.
        log.clear();
        EXPECT_EQ(container.setIntParam(QString::fromLatin1(c.name), c.value, 0), c.expectedResult);
        EXPECT_EQ(container.getIntParam(QStringLiteral("level"), 0), c.expectedValue);
        EXPECT_EQ(log.size(), c.expectedNotifications);
    }
}

TEST(ParameterContainer, ColourStringAndListAccess)
{
    QStringList log;
    ParameterContainer container(QStringLiteral("C"), QString());
    addList(container);
    QString label;
    QString path;
    int mode = 0;
    QList<Parameter *> &params = container.paramLists().last().parameters;
    params.append(new ColorParameter(
        QStringLiteral("tint"), QString(), &container, nullptr, Color(0.2f, 0.4f, 0.6f, 1.0f), 1));
    // The parameter is given the address of label, so a change made through the container shows up
    // in the variable itself. The texture parameter differs in the flag that makes it a file name.
    params.append(
        new StringParameter(QStringLiteral("label"), QString(), &container, &label, false, 1));
    params.append(
        new StringParameter(QStringLiteral("texture"), QString(), &container, &path, true, 1));
    const ListItem items[]
        = {ListItem(0, QStringLiteral("Linear")), ListItem(1, QStringLiteral("Smooth"))};
    params.append(
        new ListParameter(QStringLiteral("mode"), QString(), &container, &mode, items, 2, 1, 1));
    Listener listener(QStringLiteral("L"), &log);
    listener.listenTo(&container);

    const Color tint = container.getColorParam(QStringLiteral("tint"));
    EXPECT_EQ(tint.g, 0.4f);
    // A successful colour change answers 0, unlike setIntParam(), which answers 1 for a change.
    EXPECT_EQ(container.setColorParam(QStringLiteral("tint"), Color(1.0f, 0.0f, 0.0f, 1.0f)), 0);
    EXPECT_EQ(container.getColorParam(QStringLiteral("tint")).r, 1.0f);
    // A refused colour gives the kind's result.
    EXPECT_EQ(container.setColorParam(QStringLiteral("tint"), Color(1.0f, 0.0f, 0.0f, 2.0f)), -1);
    // An unknown colour name gives opaque black: alpha is 1, not 0. The setter answers 0 for such
    // a name, the same as for success, so its result does not reveal a misspelt name.
    const Color missing = container.getColorParam(QStringLiteral("shade"));
    EXPECT_EQ(missing.r, 0.0f);
    EXPECT_EQ(missing.g, 0.0f);
    EXPECT_EQ(missing.b, 0.0f);
    EXPECT_EQ(missing.a, 1.0f);
    EXPECT_EQ(container.setColorParam(QStringLiteral("shade"), Color(1.0f, 1.0f, 1.0f, 1.0f)), 0);

    // String setters answer 0 whether or not the value changed; file names are found too.
    EXPECT_EQ(container.setStringParam(QStringLiteral("label"), QStringLiteral("Hello")), 0);
    EXPECT_EQ(container.setStringParam(QStringLiteral("label"), QStringLiteral("Hello")), 0);
    EXPECT_EQ(label, QStringLiteral("Hello"));
    EXPECT_EQ(container.setStringParam(QStringLiteral("texture"), QStringLiteral("a.png")), 0);
    EXPECT_EQ(container.getStringParam(QStringLiteral("texture")), QStringLiteral("a.png"));
    // The check is for a null string, which is stricter than an empty one: isEmpty() would also
    // accept a label that was set to "".
    EXPECT_TRUE(container.getStringParam(QStringLiteral("nothing")).isNull());

    // List setters answer 0 even for an unknown item.
    EXPECT_EQ(container.setListParam(QStringLiteral("mode"), 99), 0);
    // mode was declared as 0. It is 1 here because building the ListParameter stored its default
    // in the variable; the unknown item 99 left that alone.
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(container.setListParam(QStringLiteral("mode"), QStringLiteral("Linear")), 0);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(container.setListParam(QStringLiteral("mode"), QStringLiteral("linear")), 0);
    ASSERT_NE(container.getListParam(QStringLiteral("mode")), nullptr);
    EXPECT_EQ(container.getListParam(QStringLiteral("mode"))->name, QStringLiteral("Linear"));
    EXPECT_EQ(container.getListParam(QStringLiteral("missing")), nullptr);
    EXPECT_EQ(container.setListParam(QStringLiteral("missing"), 0), 0);

    // One entry for each real change. The second "Hello", the refused colour, the unknown list
    // item and the setters with unknown names leave no trace.
    EXPECT_EQ(log, QStringList({"L:tint", "L:label", "L:texture", "L:mode"}));
}

TEST(ParameterContainer, ParamFlagsByName)
{
    ParameterContainer container(QStringLiteral("C"), QString());
    addList(container);
    Parameter *p = addFloat(container, QStringLiteral("size"));
    // 13 is 8 + 4 + 1 and 5 is 4 + 1, so the bit with the value 8 is not stored while the other
    // two are.
    container.setParamFlags(QStringLiteral("size"), 13);
    EXPECT_EQ(p->displayFlags(), 5);
    EXPECT_EQ(container.paramFlags(QStringLiteral("size")), 5);
    EXPECT_EQ(container.paramFlags(QStringLiteral("missing")), 0);
    // Has nothing to check afterwards: an unknown name must simply be tolerated.
    container.setParamFlags(QStringLiteral("missing"), 2);
}

TEST(ParameterContainer, ResetToDefaultsReachesOwnListsOnly)
{
    ParameterContainer container(QStringLiteral("C"), QString());
    ParameterContainer child(QStringLiteral("Child"), QString());
    container.children().append(&child);
    addList(container);
    // Two lists with one parameter each, so that a reset which stopped after the first list would
    // leave b without a call.
    addList(container);
    auto *a = new ProbeParameter(QStringLiteral("a"), &container);
    auto *b = new ProbeParameter(QStringLiteral("b"), &container);
    container.paramLists()[0].parameters.append(a);
    container.paramLists()[1].parameters.append(b);
    addList(child);
    auto *c = new ProbeParameter(QStringLiteral("c"), &child);
    child.paramLists()[0].parameters.append(c);

    container.resetToDefaults(true);
    EXPECT_EQ(a->resetCalls, QList<bool>({true}));
    EXPECT_EQ(b->resetCalls, QList<bool>({true}));
    EXPECT_TRUE(c->resetCalls.isEmpty());
}

namespace {

// Blocking, replay and the listener list.
class BlockedContainer : public ::testing::Test
{
protected:
    BlockedContainer()
        : container(QStringLiteral("C"), &log)
        , first(QStringLiteral("first"), &log)
        , second(QStringLiteral("second"), &log)
    {
        addList(container);
        a = addFloat(container, QStringLiteral("a"));
        b = addFloat(container, QStringLiteral("b"));
        first.listenTo(&container);
        second.listenTo(&container);
    }

    // Declared before the container and the listeners, which hold its address. Members are built
    // in this order and destroyed in reverse, so the log outlives its users.
    QStringList log;
    SpyContainer container;
    Listener first;
    Listener second;
    NumGroupParameter<float> *a;
    NumGroupParameter<float> *b;
};

} // namespace

TEST_F(BlockedContainer, RecordsEachChangedParameterOnceAndReplaysListenerMajor)
{
    // While blocked, the real listeners are set aside and an entry of the container itself records
    // who changed. parameterUpdated() is not held back by this, so a appears twice in the log
    // although it is recorded once.
    container.blockSignals(true);
    a->setValue(1.0f, 0);
    b->setValue(1.0f, 0);
    a->setValue(2.0f, 0);
    EXPECT_EQ(log, QStringList({"C.updated:a", "C.updated:b", "C.updated:a"}));

    log.clear();
    // The replay first calls parameterUpdated() for each recorded parameter and only then turns to
    // the listeners. Each listener gets all recorded parameters before the next one is served, in
    // the order of the first change: a, then b.
    container.blockSignals(false);
    EXPECT_EQ(log,
        QStringList({"C.updated:a", "C.updated:b", "first:a", "first:b", "second:a", "second:b"}));

    // Changes after unblocking go out at once again.
    log.clear();
    b->setValue(5.0f, 0);
    EXPECT_EQ(log, QStringList({"C.updated:b", "first:b", "second:b"}));
}

TEST_F(BlockedContainer, BlockingDoesNotNest)
{
    container.blockSignals(true);
    // A second block changes nothing and is not counted, so the single blockSignals(false) below
    // ends the blocking and replays a.
    container.blockSignals(true);
    a->setValue(1.0f, 0);
    container.blockSignals(false);
    log.clear();
    container.blockSignals(false); // already unblocked: no second replay
    EXPECT_TRUE(log.isEmpty());

    // A new block starts with an empty record.
    container.blockSignals(true);
    // Only b changes in this round. If the record of the earlier block were still there, a would
    // turn up in the replay too.
    b->setValue(1.0f, 0);
    log.clear();
    container.blockSignals(false);
    EXPECT_EQ(log, QStringList({"C.updated:b", "first:b", "second:b"}));
}

TEST_F(BlockedContainer, ListenerAddedWhileBlockedLandsInTheRecordingList)
{
    container.blockSignals(true);
    Listener late(QStringLiteral("late"), &log);
    // paramCallbacks() returns the temporary list while the container is blocked. The late
    // listener therefore hears the change at once, next to the recording entry.
    late.listenTo(&container);
    a->setValue(1.0f, 0);
    EXPECT_EQ(log, QStringList({"C.updated:a", "late:a"}));

    log.clear();
    container.blockSignals(false);
    EXPECT_EQ(log, QStringList({"C.updated:a", "first:a", "second:a"}));
    log.clear();
    // Unblocking puts the list that was set aside back and drops the temporary one, and late goes
    // with it. It does not return for later changes.
    a->setValue(2.0f, 0);
    EXPECT_EQ(log, QStringList({"C.updated:a", "first:a", "second:a"}));
}

TEST_F(BlockedContainer, ReplayWalksTheListenersAsTheyStoodWhenItBegan)
{
    // The first listener removes the second during the replay; the second still hears it.
    class Remover
    {
    public:
        Remover(IParameterContainer *container, void *victim, QStringList *log)
            : m_container(container)
            , m_victim(victim)
            , m_log(log)
        { }
        void paramChanged(Parameter *p)
        {
            m_log->append(QStringLiteral("remover:") + p->name());
            // Changes the listener list in the middle of the replay. The replay must therefore
            // iterate over a copy; the removal takes effect from the next change on.
            m_container->removeFromParamCallbacks(m_victim);
        }

    private:
        IParameterContainer *m_container;
        void *m_victim;
        QStringList *m_log;
    } remover(&container, &second, &log);
    // Put in front, so that the removal happens before the turn of second. At the end of the list
    // it would come too late to test anything.
    container.paramCallbacks().prepend(ParameterCallback {&paramChangeCallback<Remover>, &remover});

    container.blockSignals(true);
    a->setValue(1.0f, 0);
    log.clear();
    container.blockSignals(false);
    EXPECT_EQ(log, QStringList({"C.updated:a", "remover:a", "first:a", "second:a"}));

    log.clear();
    a->setValue(2.0f, 0);
    EXPECT_EQ(log, QStringList({"C.updated:a", "remover:a", "first:a"}));
}

TEST_F(BlockedContainer, RemoveFromParamCallbacksTakesOnlyTheLastMatchingEntry)
{
    // Removing the last match leaves first, second. Removing the first match would leave second,
    // first, and the order in the log below would be reversed.
    first.listenTo(&container); // first, second, first
    container.removeFromParamCallbacks(&first);
    container.removeFromParamCallbacks(&log); // no entry carries it: nothing
    a->setValue(1.0f, 0);
    EXPECT_EQ(log, QStringList({"C.updated:a", "first:a", "second:a"}));

    // While blocked, the recording entry stays.
    container.blockSignals(true);
    // The recording entry carries the container's address as its user data, so this call would
    // match it. Losing it would mean that the change to b below is never replayed.
    container.removeFromParamCallbacks(&container);
    // second is not in the temporary list but in the one set aside. The removal has to reach it
    // there, or second would come back when the blocking ends.
    container.removeFromParamCallbacks(&second);
    b->setValue(1.0f, 0);
    log.clear();
    container.blockSignals(false);
    EXPECT_EQ(log, QStringList({"C.updated:b", "first:b"}));
}

TEST_F(BlockedContainer, ParamListStateReachesTheRealListenersEvenWhileBlocked)
{
    class TokenCheck
    {
    public:
        // The values are copied during the call and the pointer is not kept, so the checks below
        // do not depend on how long the signalled parameter exists.
        void paramChanged(Parameter *p)
        {
            ++calls;
            name = p->name();
            text = p->text();
            type = p->type();
            container = p->container();
            flags = p->displayFlags();
        }
        int calls = 0;
        QString name;
        QString text;
        int type = -1;
        // Starts with an address that is not null, as type and flags start with -1. Otherwise the
        // later comparison with nullptr would pass even if paramChanged() had never run.
        IParameterContainer *container = &dummy;
        int flags = -1;
        ParameterContainer dummy {QStringLiteral("dummy"), QString()};
    } check;
    container.paramCallbacks().append(ParameterCallback {&paramChangeCallback<TokenCheck>, &check});
    addList(container, QStringLiteral("extra"));

    // There are two lists, so 0 and 1 are the valid indices. An index beyond either end is ignored
    // without a notification.
    container.setParamListState(5, false, true); // no such list
    container.setParamListState(-1, false, true);
    EXPECT_EQ(check.calls, 0);

    container.blockSignals(true);
    // The arguments are the index, the new state and whether to notify. Unlike parameter changes,
    // this signal goes straight to the listeners that were set aside.
    container.setParamListState(0, false, true);
    EXPECT_FALSE(container.paramLists()[0].active);
    EXPECT_EQ(check.calls, 1);
    EXPECT_EQ(check.name, QStringLiteral("paramListState"));
    EXPECT_EQ(check.text,
        QStringLiteral("Fake parameter used to signal activation/deactivation of parameter "
                       "lists"));
    EXPECT_EQ(check.type, ParamGroupBox);
    EXPECT_EQ(check.container, nullptr);
    EXPECT_EQ(check.flags, 1);
    // parameterUpdated is not called.
    EXPECT_EQ(log, QStringList({"first:paramListState", "second:paramListState"}));

    container.setParamListState(0, false, true); // already inactive
    EXPECT_EQ(check.calls, 1);
    // The last argument suppresses only the notification; the list still changes its state.
    container.setParamListState(1, false, false); // silently
    EXPECT_FALSE(container.paramLists()[1].active);
    EXPECT_EQ(check.calls, 1);

    // The token was not recorded for the replay.
    log.clear();
    container.blockSignals(false);
    EXPECT_TRUE(log.isEmpty());
}

// Both parameters changed while blocked; a listener ahead of the others, hearing of a, deletes
// b, whose turn in the replay has not come yet: b must be skipped, not passed on freed.
TEST_F(BlockedContainer, ReplaySkipsAParameterDeletedBeforeItsTurn)
{
    struct Deleter
    {
        IParameterContainer *container;
        Parameter *first;
        Parameter *doomed;
        QStringList *log;
        void paramChanged(Parameter *p)
        {
            log->append(QStringLiteral("deleter:") + p->name());
            if (p == first && doomed) {
                // The container deletes the owned parameters that are in its lists, so the entry
                // must go before the delete, or the destructor would delete the parameter a second
                // time.
                container->paramLists()[0].parameters.removeOne(doomed);
                delete doomed;
                doomed = nullptr;
            }
        }
    } deleter {&container, a, b, &log};
    container.paramCallbacks().prepend(ParameterCallback {&paramChangeCallback<Deleter>, &deleter});

    container.blockSignals(true);
    a->setValue(1.0f, 0);
    b->setValue(1.0f, 0);
    log.clear();
    container.blockSignals(false);
    // b was still alive during the parameterUpdated() pass, so it appears there. After deleter:a
    // it is gone, and none of the three listeners may receive it, not even the deleter itself,
    // whose next turn it would have been.
    EXPECT_EQ(log, QStringList({"C.updated:a", "C.updated:b", "deleter:a", "first:a", "second:a"}));
    EXPECT_EQ(container.paramLists()[0].parameters, QList<Parameter *>({a}));
}

// A listener that deletes the container (and with it its parameters) ends the replay: no later
// parameter or listener is served from the dead container.
TEST(ContainerListeners, MayDeleteTheContainerDuringTheReplay)
{
    QStringList log;
    // On the heap, because the listener deletes it. The log and the listeners stay on the stack
    // and can be examined afterwards.
    auto *container = new SpyContainer(QStringLiteral("C"), &log);
    addList(*container);
    NumGroupParameter<float> *a = addFloat(*container, QStringLiteral("a"));
    NumGroupParameter<float> *b = addFloat(*container, QStringLiteral("b"));
    struct Killer
    {
        IParameterContainer *container;
        QStringList *log;
        void paramChanged(Parameter *p)
        {
            log->append(QStringLiteral("killer:") + p->name());
            // Runs inside the container's own blockSignals(false), so once this returns, the
            // replay must not touch a member of the container again. Its lists and the parameters
            // a and b are gone as well.
            delete container;
            // Shows the test that the deletion took place.
            container = nullptr;
        }
    } killer {container, &log};
    Listener after(QStringLiteral("after"), &log);
    container->paramCallbacks().append(ParameterCallback {&paramChangeCallback<Killer>, &killer});
    // Registered behind the killer, so its entry is the one that would appear if the replay went
    // on.
    after.listenTo(container);

    container->blockSignals(true);
    a->setValue(1.0f, 0);
    b->setValue(1.0f, 0);
    log.clear();
    container->blockSignals(false);
    EXPECT_EQ(killer.container, nullptr);
    EXPECT_EQ(log, QStringList({"C.updated:a", "C.updated:b", "killer:a"}));
}

TEST(ParameterContainer, UndoBlocksCommitAnOpenBlockBeforeANewOne)
{
    QStringList log;
    ParameterContainer container(QStringLiteral("C"), QString());
    Listener listener(QStringLiteral("U"), &log);
    const UndoBlockCallback callback {
        &undoBlockBeginCallback<Listener>, &undoBlockEndCallback<Listener>, &listener};
    EXPECT_EQ(container.undoBlockCallback().userData, nullptr);
    container.setUndoBlockCallback(&callback);
    EXPECT_EQ(container.undoBlockCallback().userData, &listener);
    EXPECT_EQ(container.undoBlockCallback().beginFunction, callback.beginFunction);

    EXPECT_EQ(container.undoBlockBegin(QStringLiteral("Move"), 3), 0);
    EXPECT_TRUE(container.undoBlockActive());
    // The first block is still open, so the container ends it with a commit before it begins the
    // new one. This gives the "U:end C commit" between the two begin entries; the revert after
    // them belongs to the second block.
    EXPECT_EQ(container.undoBlockBegin(QStringLiteral("Move"), 3), 0);
    EXPECT_EQ(container.undoBlockEnd(false), 0);
    EXPECT_FALSE(container.undoBlockActive());
    // The end function is called even without an open block.
    EXPECT_EQ(container.undoBlockEnd(true), 0);
    EXPECT_EQ(log,
        QStringList({"U:begin C Move 3", "U:end C commit", "U:begin C Move 3", "U:end C revert",
            "U:end C commit"}));

    log.clear();
    // Null clears all three fields. Blocks can still be opened and closed without a callback, and
    // undoBlockActive() keeps following them.
    container.setUndoBlockCallback(nullptr);
    EXPECT_EQ(container.undoBlockCallback().beginFunction, nullptr);
    EXPECT_EQ(container.undoBlockCallback().endFunction, nullptr);
    EXPECT_EQ(container.undoBlockCallback().userData, nullptr);
    container.undoBlockBegin(QStringLiteral("Scale"), -1);
    EXPECT_TRUE(container.undoBlockActive());
    container.undoBlockEnd(true);
    EXPECT_TRUE(log.isEmpty());

    // Null user data reaches no listener.
    const UndoBlockCallback anonymous {
        &undoBlockBeginCallback<Listener>, &undoBlockEndCallback<Listener>, nullptr};
    // Both functions are set but there is no object to forward to, so the calls must end without
    // reaching a Listener.
    container.setUndoBlockCallback(&anonymous);
    container.undoBlockBegin(QStringLiteral("Scale"), 0);
    container.undoBlockEnd(true);
    EXPECT_TRUE(log.isEmpty());
}

namespace {

// Keyframe walks over an int and a float group of the container and a float group of a child,
// with a value-less parameter between them.
class KeyframeWalks : public ::testing::Test
{
protected:
    KeyframeWalks()
        : container(QStringLiteral("Anim"), QString())
        , child(QStringLiteral("Child"), QString())
    {
        container.children().append(&child);
        addList(container);
        a = addFloat(container, QStringLiteral("a"));
        // Reports no keyframe support, so the walks must pass over it and go on to b. Its position
        // between a and b would show a walk that stopped there.
        probe = new ProbeParameter(QStringLiteral("probe"), &container);
        container.paramLists().last().parameters.append(probe);
        // The maximum of 100 leaves room for the animated values used below, which go up to 10.
        b = addInt(container, QStringLiteral("b"), 0, 1, 0, 100);
        addList(child);
        c = addFloat(child, QStringLiteral("c"));
    }

    ParameterContainer container;
    ParameterContainer child;
    NumGroupParameter<float> *a;
    ProbeParameter *probe;
    NumGroupParameter<int> *b;
    NumGroupParameter<float> *c;
};

} // namespace

TEST_F(KeyframeWalks, KeyOperationsVisitKeyframeCapableParametersOfOwnListsAndChildren)
{
    EXPECT_EQ(container.setKeyframeAt(10), 0);
    EXPECT_EQ(a->keyframes(), QList<int>({10}));
    EXPECT_EQ(b->keyframes(), QList<int>({10}));
    EXPECT_EQ(c->keyframes(), QList<int>({10}));
    EXPECT_TRUE(container.isKeyframe(10));
    EXPECT_FALSE(container.isKeyframe(11));

    EXPECT_EQ(container.moveKeyframe(10, 20), 0);
    EXPECT_EQ(c->keyframes(), QList<int>({20}));
    // Three parameters have a key at 20, yet the container lists the frame once.
    EXPECT_EQ(container.keyframes(), QList<int>({20}));

    // As with setting and moving, one call on the container removes the key from its own
    // parameters and from those of the child.
    EXPECT_EQ(container.deleteKeyframe(20), 0);
    EXPECT_TRUE(container.keyframes().isEmpty());
    EXPECT_EQ(probe->currentFrameCalls, 0);
}

TEST_F(KeyframeWalks, WalkStopsAtTheFirstRefusalAndKeepsEarlierChanges)
{
    // Gives b a key in advance, so that b is the one to refuse. The walk goes a, b, c: a accepts
    // the new key, b already has one at 30 and answers -1, and c is never asked. Nothing is rolled
    // back, so a keeps its key.
    ASSERT_EQ(b->setKeyframeAt(30), 0);
    EXPECT_EQ(container.setKeyframeAt(30), -1);
    EXPECT_EQ(a->keyframes(), QList<int>({30}));
    EXPECT_TRUE(c->keyframes().isEmpty()); // after the refusing parameter: not visited

    // Frames at or beyond the number of frames are refused.
    EXPECT_EQ(container.setKeyframeAt(100), -1);
    EXPECT_FALSE(container.isKeyframe(100));
    // No parameter has a key at 40, so the first one asked refuses and its -1 becomes the result.
    EXPECT_EQ(container.deleteKeyframe(40), -1);
}

TEST_F(KeyframeWalks, KeyframesListsOnlyFramesBelowTheNumberOfFrames)
{
    // The number is passed on to the child. Without that c would refuse the key at 150 set below.
    container.setNumFrames(200);
    EXPECT_EQ(child.numFrames(), 200);
    ASSERT_EQ(c->setKeyframeAt(150), 0);
    ASSERT_EQ(a->setKeyframeAt(5), 0);
    // The container's list is sorted and takes in the key of the child's parameter.
    EXPECT_EQ(container.keyframes(), QList<int>({5, 150}));

    container.setNumFrames(-1); // ignored
    EXPECT_EQ(container.numFrames(), 200);
    // Lowering the number deletes no keys. c still has its key at 150, and only the container's
    // list leaves it out, because 150 is not below 100.
    container.setNumFrames(100); // keys stay
    EXPECT_EQ(child.numFrames(), 100);
    EXPECT_EQ(c->keyframes(), QList<int>({150}));
    EXPECT_EQ(container.keyframes(), QList<int>({5}));
}

TEST_F(KeyframeWalks, SetCurrentFrameMovesTheParametersButNotTheChildsFrame)
{
    const float a0 = 0.0f, a10 = 10.0f;
    const int b0 = 0, b10 = 10;
    // The second argument gives the value to store in the key. The calls without it, as in the
    // tests above, take the current value.
    ASSERT_EQ(a->setKeyframeAt(0, &a0), 0);
    ASSERT_EQ(a->setKeyframeAt(10, &a10), 0);
    ASSERT_EQ(b->setKeyframeAt(0, &b0), 0);
    ASSERT_EQ(b->setKeyframeAt(10, &b10), 0);
    probe->setKeyframeAt(0); // a value-less parameter is skipped

    EXPECT_EQ(container.setCurrentFrame(0), 0); // the current frame: nothing to do
    EXPECT_EQ(a->currentFrame(), 0);

    EXPECT_EQ(container.setCurrentFrame(5), 0);
    EXPECT_EQ(container.currentFrame(), 5);
    // Frame 5 lies halfway between the keys 0 and 10, whose values are 0 and 10, which gives 5 for
    // both groups.
    EXPECT_EQ(a->value(0), 5.0f);
    EXPECT_EQ(b->value(0), 5);
    EXPECT_EQ(c->currentFrame(), 5);
    // The walk goes to the child's parameters directly and not through the child's own
    // setCurrentFrame(), so c is at frame 5 while the child still reports 0.
    EXPECT_EQ(child.currentFrame(), 0);
    EXPECT_EQ(probe->currentFrameCalls, 0);

    EXPECT_EQ(container.setCurrentFrame(5), 0);
    EXPECT_EQ(a->currentFrame(), 5);

    // The first parameter refuses a frame beyond the number of frames; the container keeps it.
    EXPECT_EQ(container.setCurrentFrame(100), -1);
    // The container stores the new frame before it asks the parameters, and a refusal does not
    // restore the old one. After a result of -1 the container and its parameters can therefore be
    // at different frames.
    EXPECT_EQ(container.currentFrame(), 100);
    EXPECT_EQ(a->value(0), 5.0f);
}

TEST_F(KeyframeWalks, SetCurrentFrameVisitsKeyframeCapableProbes)
{
    auto *animated = new ProbeParameter(QStringLiteral("animated"), &container, true);
    container.paramLists().last().parameters.append(animated);
    EXPECT_EQ(container.setCurrentFrame(3), 0);
    EXPECT_EQ(animated->currentFrameCalls, 1);
    EXPECT_EQ(animated->currentFrame(), 3);
    // The frame is the current one already, so the container returns 0 without a walk and the
    // counter stays at 1.
    EXPECT_EQ(container.setCurrentFrame(3), 0);
    EXPECT_EQ(animated->currentFrameCalls, 1);
}

TEST_F(KeyframeWalks, RemoveAllKeyframesResetsTheFrameAndSkipsChildren)
{
    ASSERT_EQ(container.setKeyframeAt(10), 0);
    // Moves away from frame 0 first, since otherwise the return to 0 could not be observed.
    ASSERT_EQ(container.setCurrentFrame(10), 0);
    container.removeAllKeyframes();
    EXPECT_EQ(container.currentFrame(), 0);
    EXPECT_TRUE(a->keyframes().isEmpty());
    EXPECT_TRUE(b->keyframes().isEmpty());
    EXPECT_EQ(probe->removeAllCalls, 1); // every parameter, keyframes or not
    // Unlike setting, moving and deleting single keys, this operation does not go into the
    // children, so the child's key at 10 remains.
    EXPECT_EQ(c->keyframes(), QList<int>({10}));
}

namespace {

// Two animated groups with keys at frames 0 (value 0) and 10 (value 10), at frame 5, and a
// listener that calls the container's locking operations from inside the notifications.
struct ReentrantScene
{
    // What the listener saw in one notification.
    struct Observation
    {
        QString parameter;
        int currentFrame;
        QList<int> keyframes;
        bool keyAt10;
        float a;
        int b;
    };

    class Listener
    {
    public:
        explicit Listener(ReentrantScene *scene)
            : m_scene(scene)
        { }
        // The queries are made from inside the notification. They need the container's lock, so
        // they return only if the operation that triggered the notification no longer holds it.
        void paramChanged(Parameter *p)
        {
            ParameterContainer &c = m_scene->container;
            m_scene->observations.append(
                Observation {p->name(), c.currentFrame(), c.keyframes(), c.isKeyframe(10),
                    c.getFloatParam(QStringLiteral("a")), c.getIntParam(QStringLiteral("b"))});
            if (m_scene->jumpTo >= 0) {
                const int frame = m_scene->jumpTo;
                // Cleared before the nested call, because the jump raises notifications of its own
                // that arrive here again. They find -1 and do not start another jump.
                m_scene->jumpTo = -1;
                m_scene->jumpResult = c.setCurrentFrame(frame);
            }
        }

    private:
        ReentrantScene *m_scene;
    };

    ReentrantScene()
        : container(QStringLiteral("Anim"), QString())
        , listener(this)
    {
        addList(container);
        a = addFloat(container, QStringLiteral("a"));
        b = addInt(container, QStringLiteral("b"), 0, 1, 0, 100);
        // The keys lie on a straight line, so between them the value equals the frame number. That
        // makes the expected values easy to check: frame 7 gives 7.
        const float a0 = 0.0f, a10 = 10.0f;
        const int b0 = 0, b10 = 10;
        a->setKeyframeAt(0, &a0);
        a->setKeyframeAt(10, &a10);
        b->setKeyframeAt(0, &b0);
        b->setKeyframeAt(10, &b10);
        // Done before the listener is registered, so the changes made by the setup do not appear
        // among the observations.
        container.setCurrentFrame(5);
        container.paramCallbacks().append(
            ParameterCallback {&paramChangeCallback<Listener>, &listener});
    }

    ParameterContainer container;
    Listener listener;
    NumGroupParameter<float> *a;
    NumGroupParameter<int> *b;
    QList<Observation> observations;
    // A negative value means that the listener only observes.
    int jumpTo = -1;
    int jumpResult = 0;
};

} // namespace

TEST(ContainerListeners, MayQueryTheContainerDuringSetCurrentFrame)
{
    // On the heap, so that it can be given up with release() when the helper thread is stuck.
    // Destroying it then would pull the container away from under that thread.
    auto scene = std::make_unique<ReentrantScene>();
    ReentrantScene *s = scene.get();
    // The container answers 0 or -1, so a remaining -2 would mean that no result was stored.
    int result = -2;
    if (!finishesInTime([s, &result] { result = s->container.setCurrentFrame(7); })) {
        scene.release(); // the helper thread is stuck on it
        FAIL() << "deadlock: a listener could not query the container during setCurrentFrame";
    }
    EXPECT_EQ(result, 0);
    // Delivered after the walk, in parameter order, each seeing the new frame and values.
    ASSERT_EQ(s->observations.size(), 2);
    EXPECT_EQ(s->observations[0].parameter, QStringLiteral("a"));
    EXPECT_EQ(s->observations[1].parameter, QStringLiteral("b"));
    // The first notification, the one about a, must already see b at 7. This holds because the
    // notifications wait until the whole walk is done.
    for (const ReentrantScene::Observation &o : s->observations) {
        EXPECT_EQ(o.currentFrame, 7);
        EXPECT_EQ(o.keyframes, QList<int>({0, 10}));
        EXPECT_TRUE(o.keyAt10);
        EXPECT_EQ(o.a, 7.0f);
        EXPECT_EQ(o.b, 7);
    }
}

TEST(ContainerListeners, MayQueryTheContainerDuringKeyOperations)
{
    struct Case
    {
        const char *what;
        std::function<int(ParameterContainer &)> operation;
        QList<int> expectedKeys;
        float expectedA;
        int expectedB;
    };
    // At frame 5 between keys 0 (0) and 10 (10). A new key at 2 holds the live 5, so frame 5
    // lies 3/8 of the way from 5 to 10: 6.875, rounded 7. Moving 10 to 20 puts frame 5 a quarter
    // of the way from 0 to 10: 2.5, rounded away from zero 3.
    const Case cases[] = {
        {"setKeyframeAt", [](ParameterContainer &c) { return c.setKeyframeAt(2); },
            QList<int>({0, 2, 10}), 6.875f, 7},
        {"deleteKeyframe", [](ParameterContainer &c) { return c.deleteKeyframe(10); },
            QList<int>({0}), 0.0f, 0},
        {"moveKeyframe", [](ParameterContainer &c) { return c.moveKeyframe(10, 20); },
            QList<int>({0, 20}), 2.5f, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new scene, since the operations alter the keys. After the
        // deletion only the key at 0 with the value 0 is left, so both groups fall from 5 to 0.
        auto scene = std::make_unique<ReentrantScene>();
        ReentrantScene *s = scene.get();
        int result = -2;
        const auto operation = c.operation;
        if (!finishesInTime([s, &result, operation] { result = operation(s->container); })) {
            scene.release();
            FAIL() << "deadlock: a listener could not query the container";
        }
        EXPECT_EQ(result, 0);
        // One notification for each group, and none for the queries the listener makes in between.
        ASSERT_EQ(s->observations.size(), 2);
        for (const ReentrantScene::Observation &o : s->observations) {
            EXPECT_EQ(o.currentFrame, 5);
            EXPECT_EQ(o.keyframes, c.expectedKeys);
            EXPECT_EQ(o.a, c.expectedA);
            EXPECT_EQ(o.b, c.expectedB);
        }
    }
}

TEST(ContainerListeners, MayChangeTheFrameFromInsideAFrameChange)
{
    auto scene = std::make_unique<ReentrantScene>();
    ReentrantScene *s = scene.get();
    s->jumpTo = 10;
    int result = -2;
    if (!finishesInTime([s, &result] { result = s->container.setCurrentFrame(3); })) {
        scene.release();
        FAIL() << "deadlock: a listener could not change the frame during setCurrentFrame";
    }
    // The outer call still reports success, although the nested one has moved on and the container
    // ends at frame 10, not 3.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(s->jumpResult, 0);
    EXPECT_EQ(s->container.currentFrame(), 10);
    EXPECT_EQ(s->a->value(0), 10.0f);
    EXPECT_EQ(s->b->value(0), 10);
    // The first notification (a at frame 3) triggered the jump; the jump's own notifications and
    // the held-back notification of b all see frame 10.
    ASSERT_EQ(s->observations.size(), 4);
    EXPECT_EQ(s->observations[0].currentFrame, 3);
    EXPECT_EQ(s->observations[0].a, 3.0f);
    // Entry 1 and entry 2 come from the jump, for a and b. Entry 3 is the notification of b from
    // the outer call, delivered only after the jump has returned.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(s->observations[i].currentFrame, 10);
}

// Two keyed groups at frame 5; the listener, hearing of a, deletes b, whose held-back
// notification is still waiting its turn: it must be dropped, not delivered to freed memory.
TEST(ContainerListeners, MayDeleteAParameterWhoseNotificationIsStillHeldBack)
{
    QStringList log;
    ParameterContainer container(QStringLiteral("Anim"), QString());
    addList(container);
    NumGroupParameter<float> *a = addFloat(container, QStringLiteral("a"));
    NumGroupParameter<float> *b = addFloat(container, QStringLiteral("b"));
    const float zero = 0.0f, ten = 10.0f;
    // Both groups need the same keys, so that moving to frame 5 changes both and leaves a
    // notification for b waiting while a is being served.
    for (NumGroupParameter<float> *p : {a, b}) {
        ASSERT_EQ(p->setKeyframeAt(0, &zero), 0);
        ASSERT_EQ(p->setKeyframeAt(10, &ten), 0);
    }

    struct Deleter
    {
        ParameterContainer *container;
        Parameter *first;
        Parameter *doomed;
        QStringList *log;
        void paramChanged(Parameter *p)
        {
            log->append(p->name());
            if (p == first && doomed) {
                // Taken out of the list first, because the container's destructor deletes the
                // owned parameters it finds there and b is about to be freed here.
                container->paramLists()[0].parameters.removeOne(doomed);
                delete doomed;
                doomed = nullptr;
            }
        }
    } deleter {&container, a, b, &log};
    container.paramCallbacks().append(ParameterCallback {&paramChangeCallback<Deleter>, &deleter});

    // Frame 5 lies halfway between the keys: both groups change to 5 and both notify.
    EXPECT_EQ(container.setCurrentFrame(5), 0);
    // The log has a alone: the waiting entry for b was dropped when b was destroyed.
    EXPECT_EQ(log, QStringList({"a"}));
    EXPECT_EQ(a->value(0), 5.0f);
    EXPECT_EQ(container.paramLists()[0].parameters, QList<Parameter *>({a}));
}

TEST(ParameterContainer, DereferenceParamRemovesTheFirstOccurrenceOnly)
{
    // Declared first: the containers unregister from them when destroyed.
    ProbeParameter p(QStringLiteral("p"), nullptr);
    ProbeParameter q(QStringLiteral("q"), nullptr);
    ParameterContainer container(QStringLiteral("C"), QString());
    ParameterContainer child(QStringLiteral("Child"), QString());
    container.children().append(&child);
    addList(container).parameters = {&q};
    // p stands on both sides of q, so the result shows which occurrence was removed: {p, q, p}
    // becomes {q, p} and then {q}. The probes have no container and are therefore only referenced
    // here, not owned.
    addList(container).parameters = {&p, &q, &p};
    addList(child).parameters = {&p};

    container.dereferenceParam(&p);
    EXPECT_EQ(container.paramLists()[1].parameters, QList<Parameter *>({&q, &p}));
    container.dereferenceParam(&p);
    EXPECT_EQ(container.paramLists()[1].parameters, QList<Parameter *>({&q}));
    EXPECT_EQ(child.paramLists()[0].parameters.size(), 1);
    // The container's own lists no longer hold p, so this third call goes on to the child. Each
    // call removes at most one entry over all of them.
    container.dereferenceParam(&p);
    EXPECT_TRUE(child.paramLists()[0].parameters.isEmpty());
    container.dereferenceParam(&p); // nowhere any more: nothing
    EXPECT_EQ(container.paramLists()[0].parameters, QList<Parameter *>({&q}));
}

TEST(ReferenceCopy, ListsTheSameParametersAndHearsTheirChangesAfterTheOwner)
{
    QStringList log;
    SpyContainer owner(QStringLiteral("Owner"), &log);
    owner.helpItem().setTitle(QStringLiteral("Cube"));
    // Differs from the default, so the 100 found in the copy below proves that the number of
    // frames is not taken over. The auxiliary data is filled for the same reason.
    owner.setNumFrames(50);
    owner.auxData().insert(QStringLiteral("posX"), 3);
    Listener ownerListener(QStringLiteral("owner"), &log);
    ownerListener.listenTo(&owner);
    owner.paramLists().append(ParameterList(QStringLiteral("main"), true));
    NumGroupParameter<float> *a = addFloat(owner, QStringLiteral("a"));
    owner.paramLists().append(ParameterList(QStringLiteral("extra"), false));
    NumGroupParameter<float> *b = addFloat(owner, QStringLiteral("b"));
    owner.paramLists().last().parameters.append(a); // a listed twice

    // The caller owns the returned container. The copy lists the same parameter objects but does
    // not own them, so container() still names the original.
    std::unique_ptr<IParameterContainer> copy(owner.referenceCopy());
    EXPECT_EQ(copy->name(), QStringLiteral("Owner"));
    EXPECT_EQ(copy->helpItem().title(), QStringLiteral("Cube"));
    EXPECT_EQ(copy->numFrames(), 100);
    EXPECT_TRUE(copy->auxData().isEmpty());
    EXPECT_TRUE(copy->paramCallbacks().isEmpty());
    ASSERT_EQ(copy->paramLists().size(), 2);
    EXPECT_EQ(copy->paramLists()[1].name, QStringLiteral("extra"));
    EXPECT_FALSE(copy->paramLists()[1].active);
    EXPECT_EQ(copy->paramLists()[1].parameters, QList<Parameter *>({b, a}));
    // The copy is registered once for each place where a parameter is listed: a stands in two
    // lists and has two entries, b has one. Each of these has to be taken back when the copy is
    // destroyed.
    EXPECT_EQ(a->refContainers(), QList<IParameterContainer *>({copy.get(), copy.get()}));
    EXPECT_EQ(b->refContainers(), QList<IParameterContainer *>({copy.get()}));
    EXPECT_EQ(a->container(), &owner);

    Listener copyListener(QStringLiteral("copy"), &log);
    copyListener.listenTo(copy.get());
    // Changes b, which the copy lists only once. The owner's hook and listeners come first, then
    // those of the copy.
    b->setValue(1.0f, 0);
    EXPECT_EQ(log, QStringList({"Owner.updated:b", "owner:b", "copy:b"}));

    // The lists are separate from then on.
    owner.paramLists()[1].parameters.removeLast();
    EXPECT_EQ(copy->paramLists()[1].parameters.size(), 2);

    // Destroying the copy first only unregisters it.
    copy.reset();
    EXPECT_TRUE(a->refContainers().isEmpty());
    EXPECT_TRUE(b->refContainers().isEmpty());
    log.clear();
    a->setValue(2.0f, 0);
    EXPECT_EQ(log, QStringList({"Owner.updated:a", "owner:a"}));
}

TEST(ReferenceCopy, DestroyingTheOwnerEmptiesTheCopysLists)
{
    int destroyed = 0;
    auto owner = std::make_unique<ParameterContainer>(QStringLiteral("Owner"), QString());
    // Both probes name the owner as their container, which makes it responsible for deleting them.
    // The counter shows whether that happened.
    addList(*owner).parameters
        = {new ProbeParameter(QStringLiteral("a"), owner.get(), false, &destroyed),
            new ProbeParameter(QStringLiteral("b"), owner.get(), false, &destroyed)};
    std::unique_ptr<IParameterContainer> copy(owner->referenceCopy());
    owner.reset();
    EXPECT_EQ(destroyed, 2);
    // The list itself stays and only its entries are gone. Each destroyed parameter has to
    // disappear from the containers registered with it, or the copy would be left with pointers to
    // freed memory.
    ASSERT_EQ(copy->paramLists().size(), 1);
    EXPECT_TRUE(copy->paramLists()[0].parameters.isEmpty());
    // Still usable.
    EXPECT_EQ(copy->getParamByName(QStringLiteral("a")), nullptr);
    EXPECT_TRUE(copy->keyframes().isEmpty());
}

TEST(ReferenceCopy, ParameterDeletedWhileTheCopyIsBlockedIsNotReplayed)
{
    QStringList log;
    ParameterContainer owner(QStringLiteral("Owner"), QString());
    addList(owner);
    NumGroupParameter<float> *a = addFloat(owner, QStringLiteral("a"));
    std::unique_ptr<IParameterContainer> copy(owner.referenceCopy());
    Listener listener(QStringLiteral("copy"), &log);
    listener.listenTo(copy.get());

    // Only the copy is blocked, so it is the copy that holds a record of a when the parameter is
    // deleted.
    copy->blockSignals(true);
    a->setValue(1.0f, 0);
    // Keeps the owner from deleting a again later. The entry in the copy's list is left alone
    // here; destroying the parameter has to remove it, along with the recorded change.
    owner.paramLists()[0].parameters.removeOne(a);
    delete a;
    copy->blockSignals(false);
    EXPECT_TRUE(log.isEmpty());
}

TEST(ContainerDestructor, DeletesOwnedParametersAndUnregistersFromTheOthers)
{
    int destroyed = 0;
    int foreignDestroyed = 0;
    // Declared outside the inner block, so it outlives mesh and can show what the destruction of
    // mesh did to a parameter owned elsewhere.
    ParameterContainer shape(QStringLiteral("Shape"), QString());
    addList(shape);
    auto *foreign = new ProbeParameter(QStringLiteral("foreign"), &shape, false, &foreignDestroyed);
    shape.paramLists()[0].parameters.append(foreign);
    {
        ParameterContainer mesh(QStringLiteral("Mesh"), QString());
        ParameterList &list = addList(mesh);
        auto *owned = new ProbeParameter(QStringLiteral("owned"), &mesh, false, &destroyed);
        list.parameters.append(owned);
        list.parameters.append(owned); // listed twice: deleted once
        // Puts the parameter into the list of mesh and registers mesh with it as a referring
        // container. The owner remains shape.
        injectParam(list, foreign, &mesh);
        // An owned parameter injected into its own owner as well.
        auto *selfInjected = new ProbeParameter(QStringLiteral("self"), &mesh, false, &destroyed);
        // This one is both owned by mesh and registered as a reference to it. Ownership decides,
        // so it must be deleted, and only once.
        injectParam(list, selfInjected, &mesh);
        EXPECT_EQ(foreign->refContainers(), QList<IParameterContainer *>({&mesh}));
    }
    // owned and self give one count each, although owned stands in the list twice. The destructor
    // has to avoid deleting the same address again.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(foreignDestroyed, 0);
    // If mesh were still registered, the next change to the parameter would be passed to a
    // container that no longer exists.
    EXPECT_TRUE(foreign->refContainers().isEmpty());
    EXPECT_EQ(shape.paramLists()[0].parameters, QList<Parameter *>({foreign}));
}
