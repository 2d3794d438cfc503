#include "ltu_params_container.h"

#include "ltu_color.h"
#include "ltu_params_choice.h"
#include "ltu_params_color.h"
#include "ltu_params_numgroup.h"

#include <QReadLocker>
#include <QSet>
#include <QWriteLocker>

namespace VAZevir {

namespace {

bool passesTypeFilter(const Parameter *parameter, ParamType type, ParamType altType)
{
    if (type == ParamAny)
        return true;
    const ParamType actual = parameter->type();
    return actual == type || (altType != ParamAny && actual == altType);
}

// The search of getParamByName and dereferenceParam: this container's lists, then each child's
// (children only, not their children).
QList<const QList<ParameterList> *> searchedLists(
    const QList<ParameterList> &own, const QList<IParameterContainer *> &children)
{
    QList<const QList<ParameterList> *> result;
    result.append(&own);
    for (const IParameterContainer *child : children)
        result.append(&child->paramLists());
    return result;
}

Parameter *findParameter(const QList<const QList<ParameterList> *> &containers, const QString &name,
    ParamType type, ParamType altType)
{
    for (const QList<ParameterList> *lists : containers) {
        for (const ParameterList &list : *lists) {
            for (Parameter *parameter : list.parameters) {
                if (parameter->name() == name && passesTypeFilter(parameter, type, altType))
                    return parameter;
            }
        }
    }
    for (const QList<ParameterList> *lists : containers) {
        for (const ParameterList &list : *lists) {
            for (Parameter *parameter : list.parameters) {
                if (parameter->name().startsWith(name, Qt::CaseSensitive)
                    && passesTypeFilter(parameter, type, altType))
                    return parameter;
            }
        }
    }
    return nullptr;
}

template<typename Kind>
Kind *findKind(
    ParameterContainer *container, const QString &name, ParamType type, ParamType altType)
{
    Parameter *parameter = container->getParamByName(name, type, altType);
    return parameter ? static_cast<Kind *>(*parameter) : nullptr;
}

template<typename Kind>
const Kind *findKind(
    const ParameterContainer *container, const QString &name, ParamType type, ParamType altType)
{
    const Parameter *parameter = container->getParamByName(name, type, altType);
    return parameter ? static_cast<const Kind *>(*parameter) : nullptr;
}

} // namespace

ParameterContainer::ParameterContainer(const QString &name, const QString &text)
    : m_name(name.isEmpty() ? QStringLiteral("ParamSet") : name)
    , m_text(text)
    , m_undoBlockCallback {nullptr, nullptr, nullptr}
    , m_undoBlockActive(false)
    , m_numFrames(100)
    , m_currentFrame(0)
    , m_blocked(false)
{
    m_recordingCallbacks.append(ParameterCallback {&ParameterContainer::paramChangeStore, this});
}

ParameterContainer::~ParameterContainer()
{
    // Work on a copy: an owned parameter that also lists this container among its referencing
    // containers takes itself out of our lists while it is deleted. A parameter listed several
    // times is deleted once.
    const QList<ParameterList> lists = m_paramLists;
    QSet<Parameter *> deleted;
    for (const ParameterList &list : lists) {
        for (Parameter *parameter : list.parameters) {
            if (deleted.contains(parameter))
                continue;
            if (parameter->container() == this) {
                deleted.insert(parameter);
                delete parameter;
            } else {
                parameter->removeRefContainer(this);
            }
        }
    }
}

void ParameterContainer::setParamListState(int index, bool active, bool notify)
{
    if (index < 0 || index >= m_paramLists.size())
        return;
    if (m_paramLists[index].active == active)
        return;
    m_paramLists[index].active = active;
    if (!notify)
        return;

    // The real listeners, also while blocked; parameterUpdated is not called.
    GroupBoxParameter token(QStringLiteral("paramListState"),
        QStringLiteral("Fake parameter used to signal "
                       "activation/deactivation of parameter lists"),
        nullptr, 1, false);
    const QList<ParameterCallback> callbacks = m_callbacks;
    for (const ParameterCallback &callback : callbacks) {
        if (callback.function)
            callback.function(this, &token, callback.userData);
    }
}

void ParameterContainer::resetToDefaults(bool silent)
{
    for (const ParameterList &list : m_paramLists) {
        for (Parameter *parameter : list.parameters)
            parameter->resetToDefaults(silent);
    }
}

Parameter *ParameterContainer::getParamByName(
    const QString &name, ParamType type, ParamType altType)
{
    return findParameter(searchedLists(m_paramLists, m_children), name, type, altType);
}

const Parameter *ParameterContainer::getParamByName(
    const QString &name, ParamType type, ParamType altType) const
{
    return findParameter(searchedLists(m_paramLists, m_children), name, type, altType);
}

int ParameterContainer::groupParamSize(const QString &name) const
{
    if (const auto *group
        = findKind<NumGroupParameter<int>>(this, name, ParamIntGroup, ParamCheckBox))
        return group->numValues();
    if (const auto *group
        = findKind<NumGroupParameter<float>>(this, name, ParamFloatGroup, ParamAny))
        return group->numValues();
    return 0;
}

int ParameterContainer::setIntParam(const QString &name, int value, int index)
{
    auto *group = findKind<NumGroupParameter<int>>(this, name, ParamIntGroup, ParamCheckBox);
    return group ? group->setValue(value, index, false) : 0;
}

int ParameterContainer::getIntParam(const QString &name, int index) const
{
    const auto *group = findKind<NumGroupParameter<int>>(this, name, ParamIntGroup, ParamCheckBox);
    return group ? group->value(index) : 0;
}

int ParameterContainer::setIntGroupParam(const QString &name, const int *values)
{
    auto *group = findKind<NumGroupParameter<int>>(this, name, ParamIntGroup, ParamCheckBox);
    return group ? group->setValues(values, -1, false) : 0;
}

const int *ParameterContainer::getIntGroupParam(const QString &name) const
{
    const auto *group = findKind<NumGroupParameter<int>>(this, name, ParamIntGroup, ParamCheckBox);
    return group ? group->values(nullptr) : nullptr;
}

void ParameterContainer::getIntGroupParam(const QString &name, int *out) const
{
    const auto *group = findKind<NumGroupParameter<int>>(this, name, ParamIntGroup, ParamCheckBox);
    if (group)
        group->getValues(out, -1);
}

int ParameterContainer::setFloatParam(const QString &name, float value, int index)
{
    auto *group = findKind<NumGroupParameter<float>>(this, name, ParamFloatGroup, ParamAny);
    return group ? group->setValue(value, index, false) : 0;
}

float ParameterContainer::getFloatParam(const QString &name, int index) const
{
    const auto *group = findKind<NumGroupParameter<float>>(this, name, ParamFloatGroup, ParamAny);
    return group ? group->value(index) : 0.0f;
}

int ParameterContainer::setFloatGroupParam(const QString &name, const float *values)
{
    auto *group = findKind<NumGroupParameter<float>>(this, name, ParamFloatGroup, ParamAny);
    return group ? group->setValues(values, -1, false) : 0;
}

const float *ParameterContainer::getFloatGroupParam(const QString &name) const
{
    const auto *group = findKind<NumGroupParameter<float>>(this, name, ParamFloatGroup, ParamAny);
    return group ? group->values(nullptr) : nullptr;
}

void ParameterContainer::getFloatGroupParam(const QString &name, float *out) const
{
    const auto *group = findKind<NumGroupParameter<float>>(this, name, ParamFloatGroup, ParamAny);
    if (group)
        group->getValues(out, -1);
}

int ParameterContainer::setColorParam(const QString &name, const Color &c)
{
    auto *parameter = findKind<ColorParameter>(this, name, ParamColor, ParamAny);
    return parameter ? parameter->setValue(c, false) : 0;
}

Color ParameterContainer::getColorParam(const QString &name) const
{
    const auto *parameter = findKind<ColorParameter>(this, name, ParamColor, ParamAny);
    return parameter ? parameter->value() : Color(0.0f, 0.0f, 0.0f, 1.0f);
}

int ParameterContainer::setStringParam(const QString &name, const QString &s)
{
    if (auto *parameter = findKind<StringParameter>(this, name, ParamString, ParamFileName))
        parameter->setValue(s, false);
    return 0;
}

QString ParameterContainer::getStringParam(const QString &name) const
{
    const auto *parameter = findKind<StringParameter>(this, name, ParamString, ParamFileName);
    return parameter ? parameter->value() : QString();
}

int ParameterContainer::setListParam(const QString &name, int id)
{
    if (auto *parameter = findKind<ListParameter>(this, name, ParamListBox, ParamAny))
        parameter->setValue(id, false);
    return 0;
}

int ParameterContainer::setListParam(const QString &name, const QString &itemName)
{
    if (auto *parameter = findKind<ListParameter>(this, name, ParamListBox, ParamAny))
        parameter->setValueByName(itemName, false);
    return 0;
}

const ListItem *ParameterContainer::getListParam(const QString &name) const
{
    const auto *parameter = findKind<ListParameter>(this, name, ParamListBox, ParamAny);
    return parameter ? parameter->value() : nullptr;
}

void ParameterContainer::blockSignals(bool block)
{
    if (block == m_blocked)
        return;
    m_blocked = block;
    if (block) {
        m_changedParams.clear();
        return;
    }

    // Replay over the lists as they stand now: listeners added or removed meanwhile do not
    // change this replay. Listener-major: each listener hears of every changed parameter before
    // the next one hears of any. Listeners may delete parameters and this container: the
    // registered copy loses a parameter destroyed before its turn (a null entry, skipped), and
    // once the container is gone nothing of it is touched again.
    QList<Parameter *> changed = m_changedParams;
    const NotificationReplay replay(this, changed);
    for (int i = 0; i < changed.size(); ++i) {
        if (Parameter *parameter = changed.at(i))
            parameterUpdated(parameter);
        if (replay.containerGone())
            return;
    }
    const QList<ParameterCallback> callbacks = m_callbacks;
    for (const ParameterCallback &callback : callbacks) {
        if (!callback.function)
            continue;
        for (int i = 0; i < changed.size(); ++i) {
            if (Parameter *parameter = changed.at(i))
                callback.function(this, parameter, callback.userData);
            if (replay.containerGone())
                return;
        }
    }
}

void ParameterContainer::setUndoBlockCallback(const UndoBlockCallback *cb)
{
    if (cb)
        m_undoBlockCallback = *cb;
    else
        m_undoBlockCallback = UndoBlockCallback {nullptr, nullptr, nullptr};
}

int ParameterContainer::undoBlockBegin(const QString &text, int id)
{
    if (undoBlockActive())
        undoBlockEnd(true);
    m_undoBlockActive = true;
    if (m_undoBlockCallback.beginFunction)
        m_undoBlockCallback.beginFunction(this, text, id, m_undoBlockCallback.userData);
    return 0;
}

int ParameterContainer::undoBlockEnd(bool commit)
{
    m_undoBlockActive = false;
    if (m_undoBlockCallback.endFunction)
        m_undoBlockCallback.endFunction(this, commit, m_undoBlockCallback.userData);
    return 0;
}

QList<ParameterCallback> &ParameterContainer::paramCallbacks()
{
    return m_blocked ? m_recordingCallbacks : m_callbacks;
}

void ParameterContainer::removeFromParamCallbacks(void *userData)
{
    for (int i = m_callbacks.size() - 1; i >= 0; --i) {
        if (m_callbacks.at(i).userData == userData) {
            m_callbacks.removeAt(i);
            return;
        }
    }
}

void ParameterContainer::setNumFrames(int n)
{
    if (n < 0)
        return;
    QWriteLocker locker(&m_lock);
    m_numFrames.store(n);
    for (IParameterContainer *child : m_children)
        child->setNumFrames(n);
}

QList<Parameter *> ParameterContainer::keyframeParameters() const
{
    QList<Parameter *> result;
    for (const QList<ParameterList> *lists : searchedLists(m_paramLists, m_children)) {
        for (const ParameterList &list : *lists) {
            for (Parameter *parameter : list.parameters) {
                if (parameter->supportsKeyframes())
                    result.append(parameter);
            }
        }
    }
    return result;
}

bool ParameterContainer::isKeyframe(int frame) const
{
    QReadLocker locker(&m_lock);
    for (const Parameter *parameter : keyframeParameters()) {
        if (parameter->isKeyframe(frame))
            return true;
    }
    return false;
}

QList<int> ParameterContainer::keyframes() const
{
    QReadLocker locker(&m_lock);
    const QList<Parameter *> parameters = keyframeParameters();
    const int frames = m_numFrames.load();
    QList<int> result;
    for (int frame = 0; frame < frames; ++frame) {
        for (const Parameter *parameter : parameters) {
            if (parameter->isKeyframe(frame)) {
                result.append(frame);
                break;
            }
        }
    }
    return result;
}

template<typename Operation>
int ParameterContainer::walkKeyframes(Operation operation)
{
    // Declared before the locker, so the held-back notifications are delivered after the lock
    // has been released.
    NotificationDeferral deferral;
    QWriteLocker locker(&m_lock);
    for (Parameter *parameter : keyframeParameters()) {
        if (operation(parameter) < 0)
            return -1;
    }
    return 0;
}

int ParameterContainer::setKeyframeAt(int frame)
{
    return walkKeyframes([frame](Parameter *parameter) { return parameter->setKeyframeAt(frame); });
}

int ParameterContainer::deleteKeyframe(int frame)
{
    return walkKeyframes(
        [frame](Parameter *parameter) { return parameter->deleteKeyframe(frame); });
}

int ParameterContainer::moveKeyframe(int from, int to)
{
    return walkKeyframes(
        [from, to](Parameter *parameter) { return parameter->moveKeyframe(from, to); });
}

int ParameterContainer::setCurrentFrame(int frame)
{
    if (frame == m_currentFrame.load())
        return 0;
    NotificationDeferral deferral;
    QWriteLocker locker(&m_lock);
    m_currentFrame.store(frame);
    for (Parameter *parameter : keyframeParameters()) {
        if (parameter->setCurrentFrame(frame) < 0)
            return -1;
    }
    return 0;
}

void ParameterContainer::removeAllKeyframes()
{
    NotificationDeferral deferral;
    QWriteLocker locker(&m_lock);
    m_currentFrame.store(0);
    for (const ParameterList &list : m_paramLists) {
        for (Parameter *parameter : list.parameters)
            parameter->removeAllKeyframes();
    }
}

void ParameterContainer::dereferenceParam(Parameter *p)
{
    // A parameter that dies while recorded must not be replayed.
    m_changedParams.removeAll(p);

    QList<QList<ParameterList> *> containers;
    containers.append(&m_paramLists);
    for (IParameterContainer *child : m_children)
        containers.append(&child->paramLists());
    for (QList<ParameterList> *lists : containers) {
        for (ParameterList &list : *lists) {
            if (list.parameters.removeOne(p))
                return;
        }
    }
}

IParameterContainer *ParameterContainer::referenceCopy()
{
    auto *copy = new ParameterContainer(m_name, m_text);
    copy->m_helpItem = m_helpItem;
    copy->m_paramLists = m_paramLists;
    for (const ParameterList &list : m_paramLists) {
        for (Parameter *parameter : list.parameters)
            parameter->addRefContainer(copy);
    }
    return copy;
}

void ParameterContainer::parameterUpdated(Parameter *p)
{
    Q_UNUSED(p)
}

int ParameterContainer::paramFlags(const QString &name) const
{
    const Parameter *parameter = getParamByName(name, ParamAny, ParamAny);
    return parameter ? parameter->displayFlags() : 0;
}

void ParameterContainer::setParamFlags(const QString &name, int flags)
{
    if (Parameter *parameter = getParamByName(name, ParamAny, ParamAny))
        parameter->setDisplayFlags(flags);
}

void ParameterContainer::paramChangeStore(
    IParameterContainer *container, Parameter *p, void *userData)
{
    Q_UNUSED(container)
    auto *self = static_cast<ParameterContainer *>(userData);
    if (self && !self->m_changedParams.contains(p))
        self->m_changedParams.append(p);
}

} // namespace VAZevir
