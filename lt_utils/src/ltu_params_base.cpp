#include "ltu_params_base.h"

#include "ltu_color.h"

#include <QDebug>
#include <QMessageLogger>
#include <QReadLocker>
#include <QWriteLocker>

#include <utility>

namespace VAZevir {

namespace {

// Display flags keep only the three defined bits (active, hidden, important).
const int DisplayFlagBits = 0x7;

// Per-thread state of NotificationDeferral: how many deferrals are open, which parameters
// notified meanwhile, in order, and the records being delivered now (innermost last: a listener
// may end a deferral of its own while an outer record is delivered). A parameter destroyed
// before its turn is taken out of all of them.
//
// A thread's objects with thread or static storage may outlive this record (thread-local objects
// go in the reverse order of their making, exit handlers run after the main thread's records):
// a parameter destroyed then finds the record gone and has nothing to be taken out of. The flag
// is trivially destructible, so it stays readable until the thread's storage itself goes.
thread_local bool deferredNotificationsGone = false;

struct DeferredNotifications
{
    ~DeferredNotifications() { deferredNotificationsGone = true; }

    int depth = 0;
    QList<Parameter *> pending;
    QList<QList<Parameter *> *> delivering;
};

thread_local DeferredNotifications deferredNotifications;

// One notifyUpdate in progress on this thread: the parameter, the container being served and
// the containers served so far (a container listed twice appears twice). Parameter and container
// destructors mark the walks they end, so a listener may delete either.
struct NotificationWalk
{
    const Parameter *parameter;
    const IParameterContainer *container;
    bool parameterGone;
    bool containerGone;
    QList<const IParameterContainer *> served;
    NotificationWalk *outer;
};

// The innermost walk of this thread; listeners may start further walks from inside one.
thread_local NotificationWalk *activeWalks = nullptr;

// The innermost replay of a blocked container on this thread (see NotificationReplay).
thread_local NotificationReplay *activeReplays = nullptr;

// Registers a walk for its lifetime, also when a listener throws.
class WalkRegistration
{
public:
    explicit WalkRegistration(NotificationWalk &walk)
        : m_walk(walk)
    {
        m_walk.outer = activeWalks;
        activeWalks = &m_walk;
    }
    ~WalkRegistration() { activeWalks = m_walk.outer; }
    WalkRegistration(const WalkRegistration &) = delete;
    WalkRegistration &operator=(const WalkRegistration &) = delete;

private:
    NotificationWalk &m_walk;
};

// Registers a record being delivered for its lifetime, also when a listener throws.
class DeliveryRegistration
{
public:
    explicit DeliveryRegistration(QList<Parameter *> &batch)
    {
        deferredNotifications.delivering.append(&batch);
    }
    ~DeliveryRegistration() { deferredNotifications.delivering.removeLast(); }
    DeliveryRegistration(const DeliveryRegistration &) = delete;
    DeliveryRegistration &operator=(const DeliveryRegistration &) = delete;
};

// The next referencing container a walk must serve: the first entry of the live list beyond as
// many entries of its container as were served already. Sets found to false when none is left.
IParameterContainer *nextUnserved(
    const QList<IParameterContainer *> &refContainers, const NotificationWalk &walk, bool &found)
{
    QList<const IParameterContainer *> seen;
    for (IParameterContainer *container : refContainers) {
        seen.append(container);
        if (seen.count(container) > walk.served.count(container)) {
            found = true;
            return container;
        }
    }
    found = false;
    return nullptr;
}

// Tells one container of the parameter's change: parameterUpdated, then its listeners. False
// when a listener deleted the parameter: the walk must then end without touching it.
bool notifyContainer(Parameter *parameter, IParameterContainer *container, NotificationWalk &walk)
{
    walk.container = container;
    walk.containerGone = false;
    container->parameterUpdated(parameter);
    // Re-read the list and its length at every step: listeners may register further listeners
    // (they are called in the same walk) or unregister themselves. Nothing of a container, or of
    // this parameter, is touched again once a listener has deleted it.
    for (int i = 0;
         !walk.parameterGone && !walk.containerGone && i < container->paramCallbacks().size();
         ++i) {
        const ParameterCallback callback = container->paramCallbacks().at(i);
        if (callback.function)
            callback.function(container, parameter, callback.userData);
    }
    walk.container = nullptr;
    return !walk.parameterGone;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Help records

HelpLink::HelpLink(const QString &name, const QUrl &url)
    : m_name(name)
    , m_url(url)
{ }

HelpItem::HelpItem() { }

HelpItem::HelpItem(const QString &title, const QString &body)
    : m_title(title)
    , m_body(body)
{ }

void HelpItem::setTitle(const QString &title)
{
    m_title = title;
}

void HelpItem::setBody(const QString &body)
{
    m_body = body;
}

void HelpItem::addLink(const HelpLink &link)
{
    m_links.append(link);
}

// ---------------------------------------------------------------------------------------------
// Notification deferral

NotificationDeferral::NotificationDeferral()
{
    if (!deferredNotificationsGone)
        ++deferredNotifications.depth;
}

NotificationDeferral::~NotificationDeferral()
{
    if (deferredNotificationsGone)
        return;
    DeferredNotifications &state = deferredNotifications;
    if (--state.depth > 0)
        return;
    // Take the record first: listeners run with no deferral open, so whatever they change is
    // delivered at once, and a deferral they open themselves starts from an empty record. The
    // taken record stays reachable to forget(): a listener may delete a parameter still waiting.
    QList<Parameter *> batch = std::move(state.pending);
    state.pending.clear();
    const DeliveryRegistration registration(batch);
    while (!batch.isEmpty())
        batch.takeFirst()->notifyUpdate();
}

bool NotificationDeferral::record(Parameter *parameter)
{
    if (deferredNotificationsGone)
        return false;
    DeferredNotifications &state = deferredNotifications;
    if (state.depth <= 0)
        return false;
    state.pending.append(parameter);
    return true;
}

void NotificationDeferral::forget(Parameter *parameter)
{
    if (deferredNotificationsGone)
        return;
    DeferredNotifications &state = deferredNotifications;
    if (!state.pending.isEmpty())
        state.pending.removeAll(parameter);
    for (QList<Parameter *> *batch : qAsConst(state.delivering))
        batch->removeAll(parameter);
}

NotificationReplay::NotificationReplay(
    const IParameterContainer *container, QList<Parameter *> &parameters)
    : m_container(container)
    , m_parameters(parameters)
    , m_containerGone(false)
    , m_outer(activeReplays)
{
    activeReplays = this;
}

NotificationReplay::~NotificationReplay()
{
    activeReplays = m_outer;
}

void NotificationReplay::forgetParameter(const Parameter *parameter)
{
    // Null, not removed: the replay walks its list once per listener by position.
    for (NotificationReplay *replay = activeReplays; replay; replay = replay->m_outer) {
        for (int i = 0; i < replay->m_parameters.size(); ++i) {
            if (replay->m_parameters.at(i) == parameter)
                replay->m_parameters[i] = nullptr;
        }
    }
}

void NotificationReplay::forgetContainer(const IParameterContainer *container)
{
    for (NotificationReplay *replay = activeReplays; replay; replay = replay->m_outer) {
        if (replay->m_container == container)
            replay->m_containerGone = true;
    }
}

// ---------------------------------------------------------------------------------------------
// Parameter

Parameter::Parameter(
    const QString &name, const QString &text, IParameterContainer *container, int displayFlags)
    : m_currentFrame(0)
    , m_name(name)
    , m_text(text)
    , m_container(container)
    , m_displayFlags(displayFlags)
{ }

Parameter::~Parameter()
{
    // dereferenceParam() leaves this parameter's records alone, so the list is stable here.
    const QList<IParameterContainer *> refContainers = m_refContainers;
    for (IParameterContainer *container : refContainers) {
        if (!container) {
            warnNullRefContainer("VAZevir::Parameter::~Parameter");
            continue;
        }
        container->dereferenceParam(this);
    }
    NotificationDeferral::forget(this);
    NotificationReplay::forgetParameter(this);
    for (NotificationWalk *walk = activeWalks; walk; walk = walk->outer) {
        if (walk->parameter == this)
            walk->parameterGone = true;
    }
}

Parameter::operator GroupBoxParameter *()
{
    return nullptr;
}

Parameter::operator const GroupBoxParameter *() const
{
    return nullptr;
}

Parameter::operator NumGroupParameter<int> *()
{
    return nullptr;
}

Parameter::operator const NumGroupParameter<int> *() const
{
    return nullptr;
}

Parameter::operator NumGroupParameter<float> *()
{
    return nullptr;
}

Parameter::operator const NumGroupParameter<float> *() const
{
    return nullptr;
}

Parameter::operator ColorParameter *()
{
    return nullptr;
}

Parameter::operator const ColorParameter *() const
{
    return nullptr;
}

Parameter::operator ListParameter *()
{
    return nullptr;
}

Parameter::operator const ListParameter *() const
{
    return nullptr;
}

Parameter::operator StringParameter *()
{
    return nullptr;
}

Parameter::operator const StringParameter *() const
{
    return nullptr;
}

Parameter::operator ImageParameter *()
{
    return nullptr;
}

Parameter::operator const ImageParameter *() const
{
    return nullptr;
}

Parameter::operator ButtonGroupParameter *()
{
    return nullptr;
}

Parameter::operator const ButtonGroupParameter *() const
{
    return nullptr;
}

bool Parameter::supportsDefaults() const
{
    return false;
}

int Parameter::resetToDefaults(bool silent)
{
    Q_UNUSED(silent)
    return 0;
}

Parameter *Parameter::clone(IParameterContainer *container, void *storage, bool defaultValue) const
{
    Q_UNUSED(container)
    Q_UNUSED(storage)
    Q_UNUSED(defaultValue)
    return nullptr;
}

bool Parameter::supportsKeyframes() const
{
    return false;
}

bool Parameter::isKeyframe(int frame) const
{
    Q_UNUSED(frame)
    return false;
}

QList<int> Parameter::keyframes() const
{
    return QList<int>();
}

int Parameter::setKeyframeAt(int frame)
{
    Q_UNUSED(frame)
    return 0;
}

int Parameter::deleteKeyframe(int frame)
{
    Q_UNUSED(frame)
    return 0;
}

int Parameter::moveKeyframe(int from, int to)
{
    Q_UNUSED(from)
    Q_UNUSED(to)
    return 0;
}

int Parameter::setCurrentFrame(int frame)
{
    QWriteLocker locker(&m_lock);
    m_currentFrame = frame;
    return 0;
}

void Parameter::removeAllKeyframes() { }

void Parameter::setUserDescription(const QString &description)
{
    m_userDescription = description;
}

void Parameter::setHelpItem(const HelpItem &item)
{
    m_helpItem = item;
}

void Parameter::setContainer(IParameterContainer *container)
{
    m_container = container;
}

void Parameter::addRefContainer(IParameterContainer *container)
{
    m_refContainers.append(container);
}

void Parameter::removeRefContainer(IParameterContainer *container)
{
    m_refContainers.removeOne(container);
}

int Parameter::currentFrame() const
{
    QReadLocker locker(&m_lock);
    return m_currentFrame;
}

int Parameter::displayFlags() const
{
    QReadLocker locker(&m_lock);
    return m_displayFlags;
}

int Parameter::setDisplayFlags(int flags)
{
    flags &= DisplayFlagBits;
    bool changed = false;
    {
        QWriteLocker locker(&m_lock);
        if (m_displayFlags != flags) {
            m_displayFlags = flags;
            changed = true;
        }
    }
    if (changed)
        notifyUpdate();
    // What was stored, without reading the field again after the lock was released.
    return flags;
}

void Parameter::setDisplayFlagOne(int mask)
{
    mask &= DisplayFlagBits;
    bool changed = false;
    {
        QWriteLocker locker(&m_lock);
        if (mask != 0 && (m_displayFlags & mask) == 0) {
            m_displayFlags |= mask;
            changed = true;
        }
    }
    if (changed)
        notifyUpdate();
}

void Parameter::setDisplayFlagZero(int mask)
{
    mask &= DisplayFlagBits;
    bool changed = false;
    {
        QWriteLocker locker(&m_lock);
        if ((m_displayFlags & mask) != 0) {
            m_displayFlags &= ~mask;
            changed = true;
        }
    }
    if (changed)
        notifyUpdate();
}

void Parameter::notifyUpdate()
{
    if (NotificationDeferral::record(this))
        return;

    NotificationWalk walk {this, nullptr, false, false, {}, nullptr};
    const WalkRegistration registration(walk);

    if (IParameterContainer *owning = m_container) {
        if (!notifyContainer(this, owning, walk))
            return;
    }

    // Over the live list, never a copy: a listener may delete a reference copy (which
    // unregisters itself here, shifting the entries after it) or make a new one. Each step
    // serves the first entry not served yet, so every living entry is served once.
    for (;;) {
        bool found = false;
        IParameterContainer *container = nextUnserved(m_refContainers, walk, found);
        if (!found)
            return;
        walk.served.append(container);
        if (!container) {
            warnNullRefContainer("VAZevir::Parameter::notifyUpdate");
            continue;
        }
        if (!notifyContainer(this, container, walk))
            return;
    }
}

void Parameter::warnNullRefContainer(const char *function) const
{
    QMessageLogger("lt_utils/src/ltu_params", __LINE__, function).warning()
        << "Parameter" << m_name << "has NULL referencing container";
}

// ---------------------------------------------------------------------------------------------
// Parameter container interface

IParameterContainer::~IParameterContainer()
{
    // A listener may delete the container that is calling it, or one already served.
    for (NotificationWalk *walk = activeWalks; walk; walk = walk->outer) {
        if (walk->container == this)
            walk->containerGone = true;
        walk->served.removeAll(this);
    }
    NotificationReplay::forgetContainer(this);
}

// ---------------------------------------------------------------------------------------------
// Parameter lists and free functions

void ParameterList::moveToContainer(IParameterContainer *c) const
{
    c->paramLists().append(*this);
    for (Parameter *parameter : parameters)
        parameter->setContainer(c);
}

Parameter *getParamByName(const QList<Parameter *> &params, const QString &name)
{
    for (Parameter *parameter : params) {
        if (parameter->name() == name)
            return parameter;
    }
    for (Parameter *parameter : params) {
        if (parameter->name().startsWith(name, Qt::CaseSensitive))
            return parameter;
    }
    return nullptr;
}

Parameter *getParamByName(const QList<ParameterList> &lists, const QString &name)
{
    for (const ParameterList &list : lists) {
        for (Parameter *parameter : list.parameters) {
            if (parameter->name() == name)
                return parameter;
        }
    }
    for (const ParameterList &list : lists) {
        for (Parameter *parameter : list.parameters) {
            if (parameter->name().startsWith(name, Qt::CaseSensitive))
                return parameter;
        }
    }
    return nullptr;
}

void extractContainersToNotify(Parameter *p, QList<IParameterContainer *> &out)
{
    if (IParameterContainer *owning = p->container()) {
        if (!out.contains(owning))
            out.append(owning);
    }
    for (IParameterContainer *container : p->refContainers()) {
        if (container && !out.contains(container))
            out.append(container);
    }
}

void injectParam(ParameterList &list, Parameter *p, IParameterContainer *c)
{
    list.parameters.append(p);
    p->addRefContainer(c);
}

// ---------------------------------------------------------------------------------------------
// ParameterContainerInstance

int ParameterContainerInstance::groupParamSize(const QString &name) const
{
    return paramContainer()->groupParamSize(name);
}

void ParameterContainerInstance::parameterUpdated(Parameter *p)
{
    Q_UNUSED(p)
}

int ParameterContainerInstance::getIntParam(const QString &name, int index) const
{
    return paramContainer()->getIntParam(name, index);
}

int ParameterContainerInstance::setIntParam(const QString &name, int value, int index)
{
    return paramContainer()->setIntParam(name, value, index);
}

float ParameterContainerInstance::getFloatParam(const QString &name, int index) const
{
    return paramContainer()->getFloatParam(name, index);
}

int ParameterContainerInstance::setFloatParam(const QString &name, float value, int index)
{
    return paramContainer()->setFloatParam(name, value, index);
}

const float *ParameterContainerInstance::getFloatGroupParam(const QString &name) const
{
    return paramContainer()->getFloatGroupParam(name);
}

int ParameterContainerInstance::setFloatGroupParam(const QString &name, const float *values)
{
    return paramContainer()->setFloatGroupParam(name, values);
}

Color ParameterContainerInstance::getColorParam(const QString &name) const
{
    return paramContainer()->getColorParam(name);
}

int ParameterContainerInstance::setColorParam(const QString &name, const Color &c)
{
    return paramContainer()->setColorParam(name, c);
}

QString ParameterContainerInstance::getStringParam(const QString &name) const
{
    return paramContainer()->getStringParam(name);
}

int ParameterContainerInstance::setStringParam(const QString &name, const QString &s)
{
    return paramContainer()->setStringParam(name, s);
}

int ParameterContainerInstance::setListParam(const QString &name, int id)
{
    return paramContainer()->setListParam(name, id);
}

const ListItem *ParameterContainerInstance::getListParam(const QString &name) const
{
    return paramContainer()->getListParam(name);
}

} // namespace VAZevir
