// Parameter base: display flags, change notification, referencing containers, notification
// deferral, help records, the free functions on parameter lists and the container-instance
// forwarders.

#include "ltu_params.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <thread>

using namespace VAZevir;

namespace {

// A parameter kind with no value of its own; counts what the container asks of it.
class ProbeParameter : public Parameter
{
public:
    // The default flags of 1 hold the bit that setActive sets, so a probe starts active unless a
    // test passes other flags. A counter given as destroyed must outlive the probe, because the
    // destructor writes through the stored pointer.
    ProbeParameter(const QString &name, IParameterContainer *container, int flags = 1,
        int *destroyed = nullptr)
        : Parameter(name, QStringLiteral("Probe ") + name, container, flags)
        , m_destroyed(destroyed)
    { }
    ~ProbeParameter() override
    {
        if (m_destroyed)
            ++*m_destroyed;
    }
    ParamType type() const override { return ParamAny; }

private:
    int *m_destroyed;
};

// A container that logs every parameterUpdated it receives into a shared event log.
class SpyContainer : public ParameterContainer
{
public:
    SpyContainer(const QString &name, QStringList *log)
        : ParameterContainer(name, QString())
        , m_log(log)
    { }
    void parameterUpdated(Parameter *p) override
    {
        // A null parameter is logged as "-" so that such a call leaves an entry instead of being
        // dereferenced. A container named owner that hears of p logs "owner.updated:p".
        m_log->append(name() + QStringLiteral(".updated:") + (p ? p->name() : QStringLiteral("-")));
    }

private:
    QStringList *m_log;
};

// A change listener that logs "tag:parameter" into a shared event log.
class Listener
{
public:
    Listener(const QString &tag, QStringList *log)
        : m_tag(tag)
        , m_log(log)
    { }
    virtual ~Listener() { }
    // Virtual because the registered callback is the Listener instantiation for derived listeners
    // too; only virtual dispatch takes the call on to their overrides.
    virtual void paramChanged(Parameter *p) { m_log->append(m_tag + QLatin1Char(':') + p->name()); }
    void listenTo(IParameterContainer *container)
    {
        // Inside this method the user data is a Listener pointer even for a derived object, which
        // matches the type given to the callback template. The registration holds a raw pointer
        // and the destructor does not withdraw it, so the listener must stay alive for as long as
        // the container may notify.
        container->paramCallbacks().append(
            ParameterCallback {&paramChangeCallback<Listener>, this});
    }

protected:
    QString m_tag;
    QStringList *m_log;
};

// Captures the warnings logged while it lives.
class WarningCapture
{
public:
    struct Message
    {
        QtMsgType type;
        QString text;
        QString file;
        QString function;
    };

    WarningCapture()
    {
        // The list is static because a Qt message handler is a plain function without an object to
        // store into. It is emptied here so that messages of an earlier capture do not count,
        // which also means that two captures must not overlap: the second would wipe what the
        // first collected.
        s_messages.clear();
        // The replaced handler is kept and put back by the destructor, so a failing ASSERT, which
        // returns early from the test, restores it as well.
        m_previous = qInstallMessageHandler(&WarningCapture::handler);
    }
    ~WarningCapture() { qInstallMessageHandler(m_previous); }
    // This is the live list, not a snapshot. It grows while the capture exists, and a reference to
    // one of its elements must not be used after a further message, since appending may move the
    // elements.
    const QList<Message> &messages() const { return s_messages; }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // The context's character pointers are copied into strings at once, as they are only good
        // for the duration of the handler call. A null file or function becomes an empty string.
        // Messages of every type are recorded, so a test has to check the type itself.
        s_messages.append(Message {
            type, text, QString::fromLatin1(context.file), QString::fromLatin1(context.function)});
    }

    QtMessageHandler m_previous;
    static QList<Message> s_messages;
};

QList<WarningCapture::Message> WarningCapture::s_messages;

} // namespace

TEST(ParameterBase, ConstructionStoresValuesAndStartsEmpty)
{
    ParameterContainer container(QStringLiteral("C"), QString());
    // The constructor keeps the flags as given; only the setters mask them.
    ProbeParameter p(QStringLiteral("scale"), &container, 9);

    EXPECT_EQ(p.name(), QStringLiteral("scale"));
    EXPECT_EQ(p.text(), QStringLiteral("Probe scale"));
    EXPECT_EQ(p.container(), &container);
    // 9 is binary 1001. Masked to the low three bits it would read back as 1, so getting 9 proves
    // that the constructor applies no mask.
    EXPECT_EQ(p.displayFlags(), 9);
    EXPECT_EQ(p.currentFrame(), 0);
    EXPECT_TRUE(p.userDescription().isEmpty());
    EXPECT_TRUE(p.helpItem().title().isEmpty());
    EXPECT_TRUE(p.refContainers().isEmpty());
    // Construction lists the parameter nowhere.
    EXPECT_TRUE(container.paramLists().isEmpty());

    // The name test compares the whole text with regard to case. A prefix such as "sca" fails
    // here, although getParamByName would accept it when no exact match exists.
    EXPECT_TRUE(p.named(QStringLiteral("scale")));
    EXPECT_FALSE(p.named(QStringLiteral("Scale")));
    EXPECT_FALSE(p.named(QStringLiteral("sca")));
}

TEST(ParameterBase, BaseAnswersOfTheVirtualOperations)
{
    ProbeParameter p(QStringLiteral("p"), nullptr);
    Parameter &base = p;
    const Parameter &constBase = p;

    EXPECT_EQ(base.clone(nullptr, nullptr, false), nullptr);
    EXPECT_FALSE(base.supportsDefaults());
    EXPECT_EQ(base.resetToDefaults(false), 0);
    EXPECT_FALSE(base.supportsKeyframes());
    EXPECT_TRUE(base.keyframes().isEmpty());
    EXPECT_FALSE(base.isKeyframe(0));
    EXPECT_EQ(base.setKeyframeAt(3), 0);
    EXPECT_EQ(base.deleteKeyframe(3), 0);
    EXPECT_EQ(base.moveKeyframe(3, 4), 0);
    // The return value of 0 does not mean that nothing happened: the frame is stored all the same,
    // as the next check shows.
    EXPECT_EQ(base.setCurrentFrame(7), 0);
    EXPECT_EQ(base.currentFrame(), 7);

    // A static_cast from an object to a pointer type can only run a conversion operator, so no
    // address is reinterpreted here. Each kind has one operator for const and one for non-const
    // parameters, and on a parameter of another kind both must answer null, which lets callers use
    // the cast as a type test.
    EXPECT_EQ(static_cast<GroupBoxParameter *>(base), nullptr);
    EXPECT_EQ(static_cast<const GroupBoxParameter *>(constBase), nullptr);
    EXPECT_EQ(static_cast<NumGroupParameter<int> *>(base), nullptr);
    EXPECT_EQ(static_cast<const NumGroupParameter<int> *>(constBase), nullptr);
    EXPECT_EQ(static_cast<NumGroupParameter<float> *>(base), nullptr);
    EXPECT_EQ(static_cast<const NumGroupParameter<float> *>(constBase), nullptr);
    EXPECT_EQ(static_cast<ColorParameter *>(base), nullptr);
    EXPECT_EQ(static_cast<const ColorParameter *>(constBase), nullptr);
    EXPECT_EQ(static_cast<ListParameter *>(base), nullptr);
    EXPECT_EQ(static_cast<const ListParameter *>(constBase), nullptr);
    EXPECT_EQ(static_cast<StringParameter *>(base), nullptr);
    EXPECT_EQ(static_cast<const StringParameter *>(constBase), nullptr);
    EXPECT_EQ(static_cast<ImageParameter *>(base), nullptr);
    EXPECT_EQ(static_cast<const ImageParameter *>(constBase), nullptr);
    EXPECT_EQ(static_cast<ButtonGroupParameter *>(base), nullptr);
    EXPECT_EQ(static_cast<const ButtonGroupParameter *>(constBase), nullptr);
}

TEST(ParameterBase, KindsAnswerTheirOwnCastThroughTheBase)
{
    int checked = 0;
    CheckParameter check(QStringLiteral("on"), QStringLiteral("On"), nullptr, &checked, 0, 1);
    NumGroupParameter<float> floats(
        QStringLiteral("f"), QStringLiteral("F"), nullptr, nullptr, 2, 0.0f, 1.0f, 0.5f, false, 1);
    // Both objects are reached through Parameter references, so the answers have to come from the
    // object's actual kind and not from its static type.
    Parameter &checkBase = check;
    Parameter &floatBase = floats;

    // A check box answers the int-group pair.
    EXPECT_EQ(static_cast<NumGroupParameter<int> *>(checkBase), &check);
    EXPECT_EQ(static_cast<NumGroupParameter<float> *>(checkBase), nullptr);
    EXPECT_EQ(static_cast<NumGroupParameter<float> *>(floatBase), &floats);
    // The int and float groups are separate kinds: neither answers for the other, and a caller
    // that handles numbers has to try both.
    EXPECT_EQ(static_cast<NumGroupParameter<int> *>(floatBase), nullptr);
    EXPECT_EQ(static_cast<ColorParameter *>(floatBase), nullptr);
}

TEST(ParameterBase, DisplayFlagSettersMaskAndNotifyOnlyOnChange)
{
    enum Operation { Set, One, Zero, Active, Inactive };
    struct Case
    {
        const char *what;
        int initial;
        Operation operation;
        int argument;
        int expectedFlags;
        int expectedNotifications;
    };
    // Worked values: Set stores argument & 7, so 9 becomes 1. One adds its mask only when none of
    // the mask's bits is set yet: 1 with mask 3 stays 1, while 1 with mask 6 becomes 7. A mask of
    // 8 has no bit within the three and changes nothing. Zero removes the mask's bits, so 7 with
    // mask 6 becomes 1. A notification is expected exactly where the stored value differs
    // afterwards.
    const Case cases[] = {
        {"set keeps the low three bits", 0, Set, 9, 1, 1},
        {"set to the stored flags", 1, Set, 1, 1, 0},
        {"set masked to the stored flags", 1, Set, 9, 1, 0},
        {"one with a bit of the mask already set", 1, One, 3, 1, 0},
        {"one with no bit of the mask set", 1, One, 6, 7, 1},
        {"one with a mask outside the three bits", 0, One, 8, 0, 0},
        {"zero with a bit of the mask set", 1, Zero, 3, 0, 1},
        {"zero with no bit of the mask set", 0, Zero, 1, 0, 0},
        {"zero clears every bit of the mask", 7, Zero, 6, 1, 1},
        {"set active", 0, Active, 0, 1, 1},
        {"set active when active", 5, Active, 0, 5, 0},
        {"set inactive", 5, Inactive, 0, 4, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList log;
        // Each case gets its own container and log, so the count starts at zero and no
        // notification from another row can leak in.
        SpyContainer container(QStringLiteral("C"), &log);
        ProbeParameter p(QStringLiteral("p"), &container, c.initial);
        switch (c.operation) {
        case Set:
            // Of the five operations only this one has its return value checked: it must be the
            // flags after masking, not the argument.
            EXPECT_EQ(p.setDisplayFlags(c.argument), c.expectedFlags);
            break;
        case One:
            p.setDisplayFlagOne(c.argument);
            break;
        case Zero:
            p.setDisplayFlagZero(c.argument);
            break;
        case Active:
            p.setActive();
            break;
        case Inactive:
            p.setInactive();
            break;
        }
        EXPECT_EQ(p.displayFlags(), c.expectedFlags);
        // The probe has one container, no referencing containers and no listeners, so one log
        // entry stands for one notification.
        EXPECT_EQ(log.size(), c.expectedNotifications);
    }
}

TEST(ParameterBase, FreeStandingParameterAcceptsChangesAndNotifiesNobody)
{
    ProbeParameter p(QStringLiteral("p"), nullptr, 0);
    // The flags go from 0 to 1, a real change, so this call takes the notifying path with a null
    // container. The explicit notifyUpdate below takes it again.
    p.setActive();
    p.notifyUpdate();
    EXPECT_EQ(p.displayFlags(), 1);
}

TEST(ParameterBase, NotifiesOwnerThenReferencingContainersInOrder)
{
    QStringList log;
    SpyContainer owner(QStringLiteral("owner"), &log);
    SpyContainer other(QStringLiteral("other"), &log);
    // Made on the heap because the container that a parameter names as its own deletes it together
    // with its lists. A probe on the stack must therefore not be left in its owner's lists.
    auto *p = new ProbeParameter(QStringLiteral("p"), &owner);
    owner.paramLists().append(ParameterList(QStringLiteral("main"), true));
    owner.paramLists().last().parameters.append(p);
    ParameterList referenced;
    // injectParam appends p to the list and records the given container with p. Copying the list
    // into other below copies only the pointer, so other is still recorded once and hears of a
    // change once.
    injectParam(referenced, p, &other);
    other.paramLists().append(referenced);

    Listener first(QStringLiteral("owner.first"), &log);
    Listener second(QStringLiteral("owner.second"), &log);
    Listener third(QStringLiteral("other.listener"), &log);
    first.listenTo(&owner);
    second.listenTo(&owner);
    third.listenTo(&other);

    p->notifyUpdate();
    // For each container parameterUpdated comes first and then its callbacks in the order of
    // registration. The owner is finished completely before the first referencing container
    // begins.
    EXPECT_EQ(log,
        QStringList({"owner.updated:p", "owner.first:p", "owner.second:p", "other.updated:p",
            "other.listener:p"}));
}

TEST(ParameterBase, ListenerAddedDuringTheWalkIsCalledInTheSameWalk)
{
    QStringList log;
    ParameterContainer container(QStringLiteral("C"), QString());
    ProbeParameter p(QStringLiteral("p"), &container);
    Listener late(QStringLiteral("late"), &log);

    class Registering : public Listener
    {
    public:
        Registering(QStringList *log, IParameterContainer *container, Listener *late)
            : Listener(QStringLiteral("early"), log)
            , m_container(container)
            , m_late(late)
        { }
        void paramChanged(Parameter *p) override
        {
            // Logging comes before the registration, so the log shows that the early listener was
            // already being served when the late one was added.
            Listener::paramChanged(p);
            if (m_late) {
                // This appends to the callback list that is being walked at this moment. The walk
                // therefore has to look at the list's size again after each call and must not hold
                // an iterator or element reference across a call, since the append may move the
                // elements.
                m_late->listenTo(m_container);
                // Clearing the pointer makes the registration happen once; another notification
                // would otherwise add the late listener a second time.
                m_late = nullptr;
            }
        }

    private:
        IParameterContainer *m_container;
        Listener *m_late;
    } early(&log, &container, &late);
    early.listenTo(&container);

    p.notifyUpdate();
    EXPECT_EQ(log, QStringList({"early:p", "late:p"}));
}

// Three reference copies A, B, C of the owner hear of p in that order. On one copy a listener,
// called before that copy's logging listener, deletes a copy or the parameter itself. The walk
// must not touch what died, must not go on inside a copy that died, and must still reach every
// living copy exactly once.
TEST(ParameterBase, ListenerMayDeleteAReferencingContainerOrTheParameter)
{
    // One past the last copy index, so it cannot be mistaken for one of the victims 0 to 2.
    const int TheParameter = 3;
    struct Case
    {
        const char *name;
        int host; // the copy whose listener deletes
        int victim; // 0..2 a copy, 3 the parameter
        QStringList expected;
    };
    // When a copy deletes itself, its own logging listener must stay silent: "A.kill:p" is
    // followed directly by "B:p". When the parameter dies while B is served, the walk ends there,
    // so neither B's logger nor copy C appears. The owner comes first in every row because its
    // parameterUpdated runs before the copies are reached.
    const Case cases[] = {
        {"the copy it listens on", 0, 0, {"owner.updated:p", "A.kill:p", "B:p", "C:p"}},
        // Deleting A shifts B and C down one place in p's list while B is being served.
        {"an earlier copy", 1, 0, {"owner.updated:p", "A:p", "B.kill:p", "B:p", "C:p"}},
        {"a later copy", 0, 1, {"owner.updated:p", "A.kill:p", "A:p", "C:p"}},
        {"a later copy, from the middle", 1, 2, {"owner.updated:p", "A:p", "B.kill:p", "B:p"}},
        {"the parameter", 1, TheParameter, {"owner.updated:p", "A:p", "B.kill:p"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList log;
        SpyContainer owner(QStringLiteral("owner"), &log);
        owner.paramLists().append(ParameterList(QStringLiteral("main"), true));
        auto *p = new ProbeParameter(QStringLiteral("p"), &owner);
        // The parameter has to be in the owner's list before the copies are made, because a
        // reference copy takes over the lists as they are at that moment.
        owner.paramLists().last().parameters.append(p);

        IParameterContainer *copies[3];
        std::unique_ptr<Listener> loggers[3];
        const char *const tags[3] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i)
            copies[i] = owner.referenceCopy();

        struct Killer : Listener
        {
            // The slots are passed by address so that the killer can clear them after deleting. A
            // null copy argument selects the parameter as the victim.
            Killer(const QString &tag, QStringList *log, ParameterContainer *owner,
                IParameterContainer **copy, Parameter **parameter)
                : Listener(tag, log)
                , m_owner(owner)
                , m_copy(copy)
                , m_parameter(parameter)
            { }
            void paramChanged(Parameter *p) override
            {
                m_log->append(m_tag + QStringLiteral(".kill:") + p->name());
                if (m_copy) {
                    // The slot in the copies array is set to null right after this, which turns
                    // the final clean-up loop's delete for that copy into a no-op and so prevents
                    // a double delete.
                    delete *m_copy;
                    *m_copy = nullptr;
                } else {
                    // The pointer leaves the owner's list before the object dies; the owner would
                    // otherwise be left with a dangling entry when it deletes its parameters.
                    m_owner->paramLists()[0].parameters.removeOne(*m_parameter);
                    delete *m_parameter;
                    *m_parameter = nullptr;
                }
            }
            ParameterContainer *m_owner;
            IParameterContainer **m_copy;
            Parameter **m_parameter;
        };
        Parameter *parameter = p;
        Killer killer(QLatin1String(tags[c.host]), &log, &owner,
            c.victim == TheParameter ? nullptr : &copies[c.victim], &parameter);
        for (int i = 0; i < 3; ++i) {
            // On the host copy the killer is registered ahead of the logger. The logger's entry
            // after the kill, or its absence, then shows whether the walk went on inside that
            // copy.
            if (i == c.host)
                killer.listenTo(copies[i]);
            loggers[i] = std::make_unique<Listener>(QLatin1String(tags[i]), &log);
            loggers[i]->listenTo(copies[i]);
        }

        p->notifyUpdate();
        EXPECT_EQ(log, c.expected);

        // The surviving copies belong to the test. They are deleted before the owner goes out of
        // scope, while the parameter they refer to, if it was not the victim, still exists.
        for (IParameterContainer *copy : copies)
            delete copy;
    }
}

TEST(ParameterBase, NullReferencingContainerIsSkippedWithAWarning)
{
    QStringList log;
    SpyContainer other(QStringLiteral("other"), &log);
    WarningCapture capture;
    {
        // The inner block ends the probe's life while the capture is still installed, so the
        // warning issued by the destructor is collected as well.
        ProbeParameter p(QStringLiteral("lonely"), nullptr);
        p.addRefContainer(nullptr);
        p.addRefContainer(&other);

        p.notifyUpdate();
        // The null entry stands before the valid container, so this entry in the log proves that
        // the walk continues after the warning.
        EXPECT_EQ(log, QStringList({"other.updated:lonely"}));
        ASSERT_EQ(capture.messages().size(), 1);
        const WarningCapture::Message &message = capture.messages().first();
        EXPECT_EQ(message.type, QtWarningMsg);
        EXPECT_EQ(
            message.text, QStringLiteral("Parameter \"lonely\" has NULL referencing container"));
        EXPECT_EQ(message.file, QStringLiteral("lt_utils/src/ltu_params"));
        // Only a part of the text is compared, which accepts a full signature around the function
        // name.
        EXPECT_TRUE(message.function.contains(QStringLiteral("notifyUpdate")));
        // The destructor still unregisters from the valid container.
        other.paramLists().append(ParameterList());
        // The probe is listed by hand, because addRefContainer records the container with the
        // parameter but does not touch the container's lists. The destructor then has an entry to
        // remove.
        other.paramLists().last().parameters.append(&p);
    }
    // The second message comes from the destructor, which meets the same null entry while it
    // unregisters.
    ASSERT_EQ(capture.messages().size(), 2);
    EXPECT_EQ(capture.messages().at(1).text,
        QStringLiteral("Parameter \"lonely\" has NULL referencing container"));
    // A leftover entry would point to a stack object that no longer exists.
    EXPECT_TRUE(other.paramLists().first().parameters.isEmpty());
}

TEST(ParameterBase, DeletedParameterLeavesEveryReferenceInTheCopy)
{
    QStringList log;
    ParameterContainer owner(QStringLiteral("owner"), QString());
    SpyContainer copy(QStringLiteral("copy"), &log);
    copy.paramLists().append(ParameterList(QStringLiteral("a"), true));
    copy.paramLists().append(ParameterList(QStringLiteral("b"), true));

    // This probe is on no list of its owner, so the test alone is responsible for deleting it.
    auto *doomed = new ProbeParameter(QStringLiteral("doomed"), &owner);
    ProbeParameter kept(QStringLiteral("kept"), &owner);
    injectParam(copy.paramLists()[0], doomed, &copy);
    injectParam(copy.paramLists()[0], &kept, &copy);
    // The same parameter goes into two lists of one container, which records that container twice.
    // The destructor has to clear both lists, not just the first one that holds it.
    injectParam(copy.paramLists()[1], doomed, &copy);
    EXPECT_EQ(doomed->refContainers().count(&copy), 2);

    delete doomed;
    EXPECT_EQ(copy.paramLists()[0].parameters, QList<Parameter *>({&kept}));
    EXPECT_TRUE(copy.paramLists()[1].parameters.isEmpty());

    kept.notifyUpdate();
    EXPECT_EQ(log, QStringList({"copy.updated:kept"}));
    // Both halves of injectParam are undone by hand, the list entry and the recorded container, so
    // that neither object refers to the other when the test ends.
    copy.paramLists()[0].parameters.clear();
    kept.removeRefContainer(&copy);
}

TEST(ParameterBase, ReferencingContainersAreRecordedInOrderWithDuplicates)
{
    ParameterContainer a(QStringLiteral("a"), QString());
    ParameterContainer b(QStringLiteral("b"), QString());
    ProbeParameter p(QStringLiteral("p"), nullptr);
    p.addRefContainer(&a);
    p.addRefContainer(&b);
    p.addRefContainer(&a);
    // Removal takes out only the first matching entry: a, b, a becomes b, a. A container that was
    // added twice must also be removed twice.
    p.removeRefContainer(&a);
    EXPECT_EQ(p.refContainers(), QList<IParameterContainer *>({&b, &a}));
    p.removeRefContainer(&b);
    p.removeRefContainer(&b); // absent: nothing
    p.removeRefContainer(&a);
    p.removeRefContainer(&a); // empty: nothing
    EXPECT_TRUE(p.refContainers().isEmpty());

    // Replacing the owning container changes nothing else.
    p.addRefContainer(&b);
    p.setContainer(&a);
    EXPECT_EQ(p.container(), &a);
    EXPECT_EQ(p.refContainers(), QList<IParameterContainer *>({&b}));
    p.removeRefContainer(&b);
}

TEST(NotificationDeferral, HoldsNotificationsBackUntilTheOutermostScopeEnds)
{
    QStringList log;
    SpyContainer container(QStringLiteral("C"), &log);
    Listener listener(QStringLiteral("L"), &log);
    listener.listenTo(&container);
    ProbeParameter a(QStringLiteral("a"), &container);
    ProbeParameter b(QStringLiteral("b"), &container);
    {
        NotificationDeferral outer;
        a.notifyUpdate();
        {
            // Deferrals nest. When this inner scope ends, the outer one is still open, so the
            // notification for b stays recorded, as the check after the block shows.
            NotificationDeferral inner;
            b.notifyUpdate();
        }
        EXPECT_TRUE(log.isEmpty());
        // The repeated notification for a is not merged with the first one: three calls lead to
        // three deliveries and six log entries.
        a.notifyUpdate();
        EXPECT_TRUE(log.isEmpty());
    }
    // Delivered in the order made, each notification as it was made.
    EXPECT_EQ(log, QStringList({"C.updated:a", "L:a", "C.updated:b", "L:b", "C.updated:a", "L:a"}));

    // Afterwards notifications go out at once again.
    log.clear();
    b.notifyUpdate();
    EXPECT_EQ(log, QStringList({"C.updated:b", "L:b"}));
}

TEST(NotificationDeferral, DropsParametersDestroyedWhileRecorded)
{
    QStringList log;
    SpyContainer container(QStringLiteral("C"), &log);
    ProbeParameter survivor(QStringLiteral("survivor"), &container);
    {
        NotificationDeferral deferral;
        auto *doomed = new ProbeParameter(QStringLiteral("doomed"), &container);
        doomed->notifyUpdate();
        survivor.notifyUpdate();
        // The parameter dies with a notification still pending. Its destructor has to drop that
        // record, or the end of the scope would notify through a dangling pointer.
        delete doomed;
    }
    EXPECT_EQ(log, QStringList({"C.updated:survivor"}));
}

TEST(NotificationDeferral, OnlyAffectsItsOwnThread)
{
    QStringList log;
    SpyContainer container(QStringLiteral("C"), &log);
    ProbeParameter p(QStringLiteral("p"), &container);
    NotificationDeferral deferral;
    // The deferral on the test's thread stays open throughout, yet this call must deliver at once,
    // because the other thread has no deferral of its own.
    std::thread other([&p] { p.notifyUpdate(); });
    // Joining before the log is read matters for more than timing: the other thread writes to the
    // log, and without the join the two accesses would race.
    other.join();
    EXPECT_EQ(log, QStringList({"C.updated:p"}));
}

// A parameter that lives in storage of its thread made before the thread's first deferral goes
// after the deferral record at the thread's end (thread-local objects go in the reverse order of
// their making; exit handlers of the main thread run later still). Its destruction must not reach
// into the record that is already gone.
TEST(NotificationDeferral, ParametersOutlivingTheirThreadsRecordAreDestroyedCleanly)
{
    int destroyed = 0;
    std::thread worker([&destroyed] {
        struct Holder
        {
            std::unique_ptr<ProbeParameter> parameter;
        };
        // The holder is constructed when control passes this line. It has to stand before the
        // deferral below; with the order swapped the parameter would be destroyed first and the
        // test would miss the case it is about.
        thread_local Holder holder;
        holder.parameter
            = std::make_unique<ProbeParameter>(QStringLiteral("late"), nullptr, 1, &destroyed);
        NotificationDeferral deferral; // makes this thread's record, after the holder
        // Recording the parameter brings the thread's record into use. The deferral ends with the
        // lambda, before any thread-local object is destroyed, and with no container there is
        // nobody to deliver to.
        holder.parameter->notifyUpdate();
    });
    // The worker's thread-local objects are destroyed before join returns, so the counter is final
    // and can be read without a lock.
    worker.join();
    EXPECT_EQ(destroyed, 1);
}

TEST(HelpRecords, HoldTitleBodyAndLinksByValue)
{
    HelpItem item(QStringLiteral("Cube"), QStringLiteral("<b>Size</b><br>edge length"));
    item.addLink(HelpLink(QStringLiteral("Nodes"), QUrl(QStringLiteral("help:nodes"))));
    item.addLink(HelpLink(QStringLiteral("Shapes"), QUrl(QStringLiteral("help:shapes"))));

    // The copy is taken between filling the item and editing it, so the checks below would fail if
    // the two shared their title or body.
    HelpItem copy = item;
    item.setTitle(QStringLiteral("Sphere"));
    item.setBody(QString());

    EXPECT_EQ(copy.title(), QStringLiteral("Cube"));
    EXPECT_EQ(copy.body(), QStringLiteral("<b>Size</b><br>edge length"));
    // ASSERT stops the test here if the size is wrong; the checks that follow index the second
    // link.
    ASSERT_EQ(copy.links().size(), 2);
    EXPECT_EQ(copy.links().at(1).name(), QStringLiteral("Shapes"));
    EXPECT_EQ(copy.links().at(1).url(), QUrl(QStringLiteral("help:shapes")));
    EXPECT_EQ(item.title(), QStringLiteral("Sphere"));
    EXPECT_TRUE(HelpItem().links().isEmpty());

    ProbeParameter p(QStringLiteral("p"), nullptr);
    p.setHelpItem(copy);
    // helpItem gives access to the parameter's own record, so the edit sticks. The item passed to
    // setHelpItem was copied and keeps its body.
    p.helpItem().setBody(QStringLiteral("changed in place"));
    EXPECT_EQ(p.helpItem().body(), QStringLiteral("changed in place"));
    EXPECT_EQ(copy.body(), QStringLiteral("<b>Size</b><br>edge length"));
}

TEST(ParameterListFunctions, GetParamByNamePrefersExactMatchesOverPrefixes)
{
    ProbeParameter scaleX(QStringLiteral("scaleX"), nullptr);
    ProbeParameter scale(QStringLiteral("scale"), nullptr);
    ProbeParameter size(QStringLiteral("size"), nullptr);

    QList<ParameterList> lists;
    lists.append(ParameterList(QStringLiteral("a"), true));
    // The longer name sits in the first list and the exact match for "scale" in the second. A
    // search that took the first name with a fitting start would return scaleX for "scale".
    lists.last().parameters = {&scaleX};
    lists.append(ParameterList(QStringLiteral("b"), false));
    lists.last().parameters = {&size, &scale};

    struct Case
    {
        const char *name;
        Parameter *expected;
    };
    // The search runs in two stages over all lists: first for an exact name, then for a name that
    // begins with the text. The prefix rule works one way only, so "scaleXY" finds nothing
    // although "scaleX" is a prefix of it.
    const Case listCases[] = {
        {"scale", &scale}, // exact match in a later (inactive) list beats a prefix match
        {"sca", &scaleX}, // first prefix match in list order
        {"scaleX", &scaleX}, //
        {"Scale", nullptr}, // case-sensitive
        {"scaleXY", nullptr}, {"", &scaleX}, // every name begins with the empty text
    };
    for (const Case &c : listCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getParamByName(lists, QString::fromLatin1(c.name)), c.expected);
    }

    const QList<Parameter *> plain = {&scaleX, &size, &scale};
    EXPECT_EQ(getParamByName(plain, QStringLiteral("scale")), &scale);
    // All three names begin with "s" and none equals it, so the first in list order wins.
    EXPECT_EQ(getParamByName(plain, QStringLiteral("s")), &scaleX);
    EXPECT_EQ(getParamByName(plain, QStringLiteral("si")), &size);
    EXPECT_EQ(getParamByName(plain, QStringLiteral("x")), nullptr);
    // The empty text matches any name as a prefix, but an empty list has no name to offer, so the
    // answer is null.
    EXPECT_EQ(getParamByName(QList<Parameter *>(), QString()), nullptr);
}

TEST(ParameterListFunctions, ExtractContainersToNotifyAddsEachContainerOnce)
{
    ParameterContainer owner(QStringLiteral("owner"), QString());
    ParameterContainer a(QStringLiteral("a"), QString());
    ParameterContainer b(QStringLiteral("b"), QString());
    ProbeParameter p(QStringLiteral("p"), &owner);
    p.addRefContainer(&a);
    p.addRefContainer(&owner); // the owner also listed as a referencing container
    p.addRefContainer(nullptr);
    p.addRefContainer(&a);

    // The output list starts with an entry to show that the function adds to it rather than
    // replacing it. From p come the owner and then a; the second mention of the owner, the null
    // entry and the repeated a are left out.
    QList<IParameterContainer *> out = {&b};
    extractContainersToNotify(&p, out);
    EXPECT_EQ(out, QList<IParameterContainer *>({&b, &owner, &a}));

    ProbeParameter q(QStringLiteral("q"), &owner);
    q.addRefContainer(&b);
    // Both containers of q, the owner and b, are already present, so a list gathered over several
    // parameters still names each container once.
    extractContainersToNotify(&q, out);
    EXPECT_EQ(out, QList<IParameterContainer *>({&b, &owner, &a}));

    ProbeParameter freeStanding(QStringLiteral("free"), nullptr);
    QList<IParameterContainer *> none;
    extractContainersToNotify(&freeStanding, none);
    EXPECT_TRUE(none.isEmpty());

    // Leave no dangling records for the destructors.
    while (!p.refContainers().isEmpty())
        p.removeRefContainer(p.refContainers().first());
    q.removeRefContainer(&b);
}

TEST(ParameterListFunctions, InjectParamTwiceNotifiesThatContainerTwice)
{
    QStringList log;
    ParameterContainer owner(QStringLiteral("owner"), QString());
    SpyContainer shape(QStringLiteral("shape"), &log);
    auto *p = new ProbeParameter(QStringLiteral("p"), &owner);
    owner.paramLists().append(ParameterList(QStringLiteral("main"), true));
    owner.paramLists().last().parameters.append(p);

    shape.paramLists().append(ParameterList(QStringLiteral("mesh"), true));
    injectParam(shape.paramLists().last(), p, &shape);
    // Nothing filters a repeated injection: the list gets a second pointer to p and p gets a
    // second record of the same container.
    injectParam(shape.paramLists().last(), p, &shape);
    EXPECT_EQ(shape.paramLists().last().parameters, QList<Parameter *>({p, p}));
    EXPECT_EQ(p->refContainers(), QList<IParameterContainer *>({&shape, &shape}));
    EXPECT_EQ(p->container(), &owner);

    // The probe was built with flags 1, so only the setInactive that follows is a change. That
    // single change gives the two log entries expected below.
    p->setActive(); // already active: no notification
    p->setInactive();
    EXPECT_EQ(log, QStringList({"shape.updated:p", "shape.updated:p"}));
}

TEST(ParameterListFunctions, MoveToContainerCopiesTheListAndHandsOverOwnership)
{
    int destroyed = 0;
    // Made on the heap so that the test can end the source's life while the target still exists.
    auto *source = new ParameterContainer(QStringLiteral("source"), QString());
    ParameterContainer target(QStringLiteral("target"), QString());
    target.paramLists().append(ParameterList(QStringLiteral("first"), true));

    // The list is inactive, unlike a default one, so the check on the copied flag cannot pass by
    // accident.
    source->paramLists().append(ParameterList(QStringLiteral("moved"), false));
    auto *a = new ProbeParameter(QStringLiteral("a"), source, 1, &destroyed);
    auto *b = new ProbeParameter(QStringLiteral("b"), source, 1, &destroyed);
    source->paramLists().last().parameters = {a, b};

    // The target receives a copy of the list behind its existing one, at index 1, and each
    // parameter's container becomes the target. The source keeps its list with the same pointers,
    // so from here on the parameter's container, not the list it stands in, decides who deletes
    // it.
    source->paramLists().last().moveToContainer(&target);
    ASSERT_EQ(target.paramLists().size(), 2);
    EXPECT_EQ(target.paramLists()[1].name, QStringLiteral("moved"));
    EXPECT_FALSE(target.paramLists()[1].active);
    EXPECT_EQ(target.paramLists()[1].parameters, QList<Parameter *>({a, b}));
    EXPECT_EQ(a->container(), &target);
    EXPECT_EQ(b->container(), &target);
    // The list stays where it was.
    ASSERT_EQ(source->paramLists().size(), 1);
    EXPECT_EQ(source->paramLists()[0].parameters.size(), 2);

    // The former owner, destroyed first, deletes nothing it no longer owns.
    delete source;
    // The source still listed both probes when it was deleted, so a count of 0 proves that it goes
    // by ownership and not by list membership.
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(a->refContainers().isEmpty());
}

TEST(ParameterListFunctions, DefaultListIsActiveAndUnnamed)
{
    ParameterList list;
    EXPECT_TRUE(list.name.isEmpty());
    EXPECT_TRUE(list.active);
    EXPECT_TRUE(list.parameters.isEmpty());
}

TEST(ListenerBindings, NullUserDataCallsNobodyAndRemovalStopsOnlyThatRegistration)
{
    QStringList log;
    ParameterContainer a(QStringLiteral("a"), QString());
    ParameterContainer b(QStringLiteral("b"), QString());
    // Starting with flags 0 makes the setActive calls below real changes; with the default of 1
    // they would notify nobody.
    ProbeParameter pa(QStringLiteral("pa"), &a, 0);
    ProbeParameter pb(QStringLiteral("pb"), &b, 0);
    Listener listener(QStringLiteral("L"), &log);
    listener.listenTo(&a);
    listener.listenTo(&b);
    // This registration has a valid function but no user data. The callback has to check for null
    // before it calls paramChanged.
    a.paramCallbacks().append(ParameterCallback {&paramChangeCallback<Listener>, nullptr});

    pa.setActive();
    EXPECT_EQ(log, QStringList({"L:pa"}));

    // Registrations are removed by their user data and from this container only. The same listener
    // stays registered with b, which is why "L:pb" still arrives while the change to pa goes
    // unheard.
    a.removeFromParamCallbacks(&listener);
    pa.setInactive();
    pb.setActive();
    EXPECT_EQ(log, QStringList({"L:pa", "L:pb"}));
}

namespace {

// An object that has a parameter container, reached through the typed shortcuts.
class Holder : public ParameterContainerInstance
{
public:
    Holder()
        : m_container(QStringLiteral("HolderParams"), QString())
    {
        m_container.paramLists().append(ParameterList(QStringLiteral("main"), true));
        // The reference points into the last list, so no further list may be appended while it is
        // in use.
        QList<Parameter *> &params = m_container.paramLists().last().parameters;
        // The size of 2 has to agree with the length of m_count, since the group writes its
        // components straight into that array. The float group and m_size depend on each other in
        // the same way with 3.
        params.append(new NumGroupParameter<int>(
            QStringLiteral("count"), QString(), &m_container, m_count, 2, 0, 10, 1, false, 1));
        params.append(new NumGroupParameter<float>(QStringLiteral("size"), QString(), &m_container,
            m_size, 3, 0.0f, 5.0f, 1.0f, false, 1));
        params.append(new ColorParameter(QStringLiteral("tint"), QString(), &m_container, &m_tint,
            Color(0.5f, 0.5f, 0.5f, 1.0f), 1));
        params.append(new StringParameter(
            QStringLiteral("label"), QString(), &m_container, &m_label, false, 1));
        // This array is gone when the constructor returns, yet getListParam later hands out the
        // item "Smooth". The parameter therefore needs items of its own and cannot keep a pointer
        // to this array.
        const ListItem items[]
            = {ListItem(0, QStringLiteral("Linear")), ListItem(1, QStringLiteral("Smooth"))};
        params.append(new ListParameter(
            QStringLiteral("mode"), QString(), &m_container, &m_mode, items, 2, 0, 1));
    }

    // Both overloads return the same container. The const one is needed for the getters, which the
    // test calls through a const reference.
    IParameterContainer *paramContainer() override { return &m_container; }
    const IParameterContainer *paramContainer() const override { return &m_container; }

    int m_count[2];
    float m_size[3];
    Color m_tint;
    QString m_label;
    int m_mode = -1;

private:
    // Declared after the bound values on purpose of lifetime: members are destroyed in reverse
    // order, so the container and its parameters go while the storage they point to still exists.
    ParameterContainer m_container;
};

} // namespace

TEST(ParameterContainerInstance, ForwardsToItsContainer)
{
    Holder holder;
    const Holder &constHolder = holder;

    EXPECT_EQ(constHolder.groupParamSize(QStringLiteral("count")), 2);
    EXPECT_EQ(constHolder.groupParamSize(QStringLiteral("size")), 3);

    // Return values differ by kind in this test: the number setters answer with a count, 1 for a
    // single component and 3 for the whole group, while the colour, string and list setters answer
    // 0 on success. A caller cannot treat zero alike for all of them.
    EXPECT_EQ(holder.setIntParam(QStringLiteral("count"), 4, 1), 1);
    EXPECT_EQ(constHolder.getIntParam(QStringLiteral("count"), 1), 4);
    EXPECT_EQ(holder.m_count[1], 4);

    EXPECT_EQ(holder.setFloatParam(QStringLiteral("size"), 2.5f, 2), 1);
    EXPECT_EQ(constHolder.getFloatParam(QStringLiteral("size"), 2), 2.5f);
    const float sizes[] = {3.0f, 3.0f, 3.0f};
    EXPECT_EQ(holder.setFloatGroupParam(QStringLiteral("size"), sizes), 3);
    // This compares addresses, not values: the group getter returns the bound array itself, so
    // later changes show through the pointer.
    EXPECT_EQ(constHolder.getFloatGroupParam(QStringLiteral("size")), holder.m_size);

    EXPECT_EQ(holder.setColorParam(QStringLiteral("tint"), Color(1.0f, 0.0f, 0.0f, 1.0f)), 0);
    EXPECT_EQ(constHolder.getColorParam(QStringLiteral("tint")).r, 1.0f);
    EXPECT_EQ(holder.m_tint.r, 1.0f);

    EXPECT_EQ(holder.setStringParam(QStringLiteral("label"), QStringLiteral("hello")), 0);
    EXPECT_EQ(constHolder.getStringParam(QStringLiteral("label")), QStringLiteral("hello"));

    EXPECT_EQ(holder.setListParam(QStringLiteral("mode"), 1), 0);
    // The check has to be an ASSERT because the next line dereferences the pointer.
    ASSERT_NE(constHolder.getListParam(QStringLiteral("mode")), nullptr);
    EXPECT_EQ(constHolder.getListParam(QStringLiteral("mode"))->name, QStringLiteral("Smooth"));
    // The bound integer receives the chosen index, here 1 for the second item.
    EXPECT_EQ(holder.m_mode, 1);

    // The base reaction to a change does nothing.
    holder.parameterUpdated(nullptr);
}
