#ifndef LTU_PARAMS_CONTAINER_H
#define LTU_PARAMS_CONTAINER_H

// Locking: the container's own non-recursive read-write lock guards the number of frames and the
// current frame and serialises the keyframe walks and the stored state (storeState reads, loadState
// writes). Lock order: container before parameter. The walks and loadState, which make parameters
// notify, hold the notifications back until the lock is released (see NotificationDeferral), and
// loadState tells its containers of the loaded state after releasing it, so listeners may call
// this container's locking operations.

#include "ltu_params_base.h"

#include <QList>
#include <QMap>
#include <QReadWriteLock>
#include <QString>
#include <QVariant>

#include <atomic>

namespace VAZevir {

// The parameter container of a node, a modelling tool, the ray tracer or the scene view. Groups
// parameters into named lists, finds them by name (its own lists first, then its children's),
// reads and writes them in typed form, passes every change on to its listeners (held back and
// replayed once while blocked), brackets undo blocks and drives the keyframes of all its
// parameters.
//
// Ownership: the container owns, and deletes when destroyed, the parameters whose owning
// container it is; parameters listed from elsewhere (reference copies, injected parameters) are
// only unregistered. Children, listeners and aux data are not owned.
class ParameterContainer : public IParameterContainer
{
public:
    // An empty name gives "ParamSet".
    ParameterContainer(const QString &name, const QString &text);
    ~ParameterContainer() override;

    ParameterContainer(const ParameterContainer &) = delete;
    ParameterContainer &operator=(const ParameterContainer &) = delete;

    const QString &name() const override { return m_name; }
    const QString &text() const override { return m_text; }

    // Appends a new section (createXmlSection) to parent and fills it under the read lock: the
    // current frame, one "paramset" per list, the embedded data when embed is set, one "custom"
    // element per store callback. firstFlag is only handed on to createXmlSection. Returns 0.
    int storeState(
        QDomDocument &document, QDomElement &parent, bool firstFlag, bool embed) const override;
    // Restores the lists and parameters that the section names, under the write lock; elements
    // it cannot place go to unknownParamList and unknownParam. Every affected container is then
    // told once, with a null parameter, after the lock has been released. Returns 0.
    int loadState(const QDomElement &section) override;

    QList<ParameterList> &paramLists() override { return m_paramLists; }
    const QList<ParameterList> &paramLists() const override { return m_paramLists; }
    // Sets the active flag of the list at index; with notify, the listeners (also while blocked)
    // hear of it through a temporary group-box parameter named "paramListState".
    void setParamListState(int index, bool active, bool notify) override;
    // On every parameter of the own lists; children untouched.
    void resetToDefaults(bool silent) override;

    // Exact names first (own lists, then each child's), then names that begin with name. A
    // parameter passes when type is ParamAny, or its type equals type, or altType is not ParamAny
    // and its type equals altType.
    Parameter *getParamByName(
        const QString &name, ParamType type = ParamAny, ParamType altType = ParamAny) override;
    const Parameter *getParamByName(const QString &name, ParamType type = ParamAny,
        ParamType altType = ParamAny) const override;
    // Value count of the int or check group of that name, else of the float group, else 0.
    int groupParamSize(const QString &name) const override;

    // Typed access by name. Setters notify on an accepted change and return the kind's result
    // (string and list setters always 0); a missing name gives 0, null, Color(0, 0, 0, 1) or a
    // null string.
    int setIntParam(const QString &name, int value, int index = 0) override;
    int getIntParam(const QString &name, int index = 0) const override;
    int setIntGroupParam(const QString &name, const int *values) override;
    const int *getIntGroupParam(const QString &name) const override;
    void getIntGroupParam(const QString &name, int *out) const override;
    int setFloatParam(const QString &name, float value, int index = 0) override;
    float getFloatParam(const QString &name, int index = 0) const override;
    int setFloatGroupParam(const QString &name, const float *values) override;
    const float *getFloatGroupParam(const QString &name) const override;
    void getFloatGroupParam(const QString &name, float *out) const override;
    int setColorParam(const QString &name, const Color &c) override;
    Color getColorParam(const QString &name) const override;
    int setStringParam(const QString &name, const QString &s) override;
    QString getStringParam(const QString &name) const override;
    int setListParam(const QString &name, int id) override;
    int setListParam(const QString &name, const QString &itemName) override;
    const ListItem *getListParam(const QString &name) const override;

    // While blocked, listeners are not called: changed parameters are recorded (each once) and
    // replayed to every listener when unblocked. Calls do not nest. A parameter that a listener
    // destroys before its turn in the replay is skipped; a listener may destroy the container,
    // which ends the replay.
    void blockSignals(bool block) override;
    // Copies the record; null clears it. One undo listener per container.
    void setUndoBlockCallback(const UndoBlockCallback *cb) override;
    UndoBlockCallback undoBlockCallback() const override { return m_undoBlockCallback; }
    // Ends an open block with commit first.
    int undoBlockBegin(const QString &text, int id) override;
    int undoBlockEnd(bool commit) override;
    bool undoBlockActive() const override { return m_undoBlockActive; }
    // The listeners; while blocked, the recording list instead.
    QList<ParameterCallback> &paramCallbacks() override;
    QList<StoreXmlCallback> &storeCallbacks() override { return m_storeCallbacks; }
    // Removes the last listener with this user data (never the recording entry).
    void removeFromParamCallbacks(void *userData) override;

    const QList<IParameterContainer *> &children() const override { return m_children; }
    QList<IParameterContainer *> &children() override { return m_children; }
    QMap<QString, QVariant> &auxData() override { return m_auxData; }

    // Read without the lock: parameters ask for it inside the keyframe walks.
    int numFrames() const override { return m_numFrames.load(); }
    // Ignores a negative count; passes the count on to every child.
    void setNumFrames(int n) override;
    // The keyframe walks visit the keyframe-capable parameters of the own lists, then of each
    // child's lists. The changing walks stop with -1 at the first parameter that refuses.
    bool isKeyframe(int frame) const override;
    QList<int> keyframes() const override;
    int setKeyframeAt(int frame) override;
    int deleteKeyframe(int frame) override;
    int moveKeyframe(int from, int to) override;
    int setCurrentFrame(int frame) override;
    int currentFrame() const override { return m_currentFrame.load(); }
    // Current frame 0; every parameter of the own lists drops its keys; children untouched.
    void removeAllKeyframes() override;

    HelpItem &helpItem() override { return m_helpItem; }
    // Takes p out of the first list (own, then children's) that holds it.
    void dereferenceParam(Parameter *p) override;
    // A new container, owned by the caller, with the same name, text, help and lists, recorded
    // with every listed parameter as a referencing container.
    IParameterContainer *referenceCopy() override;
    // Does nothing; subclasses react to changes here.
    void parameterUpdated(Parameter *p) override;
    void *owner() const override { return nullptr; }

    // Display flags of the parameter of that name of any kind; 0 when there is none.
    int paramFlags(const QString &name) const;
    void setParamFlags(const QString &name, int flags);

    // The recording listener installed while blocked: adds the parameter to the changed
    // parameters of the container given as user data, once.
    static void paramChangeStore(IParameterContainer *container, Parameter *p, void *userData);

    // Hooks of loadState for a parameter element, or a "paramset" element, that matches nothing
    // here; a subclass may keep a deep copy to apply later. The base ignores it and returns 0.
    virtual int unknownParam(const QDomElement &element);
    virtual int unknownParamList(const QDomElement &element);
    // The section element of storeState: an element of document named after the container. The
    // base ignores both flags; subclasses add attributes and children.
    virtual QDomElement createXmlSection(QDomDocument &document, bool firstFlag, bool embed) const;

protected:
    // For subclasses that load parameter state of their own the way loadState does: the
    // container's lock (not recursive: listeners are called after it is released), the reset of
    // the current frame that a load begins with (under the write lock), and the listeners
    // themselves, also while blocked (paramCallbacks() then answers the recording list).
    QReadWriteLock &stateLock() const { return m_lock; }
    void resetCurrentFrameLocked() { m_currentFrame.store(0); }
    const QList<ParameterCallback> &ownParamCallbacks() const { return m_callbacks; }

private:
    // The parameters that the keyframe walks visit, in walk order.
    QList<Parameter *> keyframeParameters() const;
    template<typename Operation>
    int walkKeyframes(Operation operation);

    QString m_name;
    QString m_text;
    HelpItem m_helpItem;
    QList<ParameterList> m_paramLists;
    QList<ParameterCallback> m_callbacks;
    QList<StoreXmlCallback> m_storeCallbacks;
    UndoBlockCallback m_undoBlockCallback;
    bool m_undoBlockActive;
    QMap<QString, QVariant> m_auxData;
    // Atomic because numFrames(), currentFrame() and the early return of setCurrentFrame() read
    // them without the lock, while writers change them under it.
    std::atomic<int> m_numFrames;
    std::atomic<int> m_currentFrame;
    bool m_blocked;
    mutable QReadWriteLock m_lock;
    QList<IParameterContainer *> m_children;
    QList<ParameterCallback> m_recordingCallbacks;
    QList<Parameter *> m_changedParams;
};

} // namespace VAZevir

#endif // LTU_PARAMS_CONTAINER_H
