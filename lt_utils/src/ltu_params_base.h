#ifndef LTU_PARAMS_BASE_H
#define LTU_PARAMS_BASE_H

// Parameter base, help records, the parameter container interface, parameter lists and the
// listener records.
//
// Locking. Every Parameter and every parameter container guards its own state with its own
// non-recursive QReadWriteLock. Lock order: container before parameter (a container's keyframe
// walk holds the container's lock while each parameter takes its own). No parameter calls
// notifyUpdate() while it holds its own lock, and notifyUpdate() takes none, so listeners may
// read the parameter. Notifications that parameters make while a container holds its lock (the
// keyframe walks, state loading) are held back by a NotificationDeferral and delivered after the
// container has released its lock, so listeners may call the locking operations of that container.

#include <QIcon>
#include <QList>
#include <QMap>
#include <QReadWriteLock>
#include <QString>
#include <QUrl>
#include <QVariant>

QT_BEGIN_NAMESPACE
class QByteArray;
class QDomDocument;
class QDomElement;
QT_END_NAMESPACE

namespace VAZevir {

class Color;
struct ListItem;

class GroupBoxParameter;
template<typename T>
class NumGroupParameter;
class ColorParameter;
class ListParameter;
class StringParameter;
class ImageParameter;
class ButtonGroupParameter;

class IParameterContainer;
class Parameter;

// Type codes of the parameter kinds. The numbers are stored in files and must not change; no kind
// uses 4. As a filter of getParamByName, ParamAny accepts every kind.
enum ParamType {
    ParamAny = 0,
    ParamGroupBox = 1,
    ParamFloatGroup = 2,
    ParamIntGroup = 3,
    ParamCheckBox = 5,
    ParamColor = 6,
    ParamListBox = 7,
    ParamString = 8,
    ParamFileName = 9,
    ParamButtonGroup = 10,
    ParamImage = 11
};

// One link of a help item: the text shown for it and where it leads.
class HelpLink
{
public:
    HelpLink(const QString &name, const QUrl &url);

    QString name() const { return m_name; }
    QUrl url() const { return m_url; }

private:
    QString m_name;
    QUrl m_url;
};

// Help shown for a parameter, a container or a node type: a title, an HTML body and related
// links. A plain value.
class HelpItem
{
public:
    HelpItem();
    HelpItem(const QString &title, const QString &body);

    QString title() const { return m_title; }
    QString body() const { return m_body; }
    const QList<HelpLink> &links() const { return m_links; }

    void setTitle(const QString &title);
    void setBody(const QString &body);
    void addLink(const HelpLink &link);

private:
    QString m_title;
    QString m_body;
    QList<HelpLink> m_links;
};

// Abstract base of every parameter kind: one named, typed setting that editors show and stored
// state restores. Holds name, user-interface text, user description, help, display flags, the
// current frame and the parameter's lock. It is owned by its owning container (container()),
// which deletes it; referencing containers list it without owning it and are told when it dies.
// Every accepted change is reported through notifyUpdate(): first to the owning container, then
// to each referencing container.
//
// Display flags: bit 0 (1) active, bit 1 (2) hidden, bit 2 (4) important.
class Parameter
{
public:
    // Stores the four values; adds the parameter to no list and notifies nobody.
    Parameter(
        const QString &name, const QString &text, IParameterContainer *container, int displayFlags);
    // Takes the parameter out of the lists of its referencing containers; the owning container is
    // not told.
    virtual ~Parameter();

    Parameter(const Parameter &) = delete;
    Parameter &operator=(const Parameter &) = delete;

    virtual ParamType type() const = 0;

    // Each kind overrides the pair of its own class to return itself; the base answers null.
    virtual operator GroupBoxParameter *();
    virtual operator const GroupBoxParameter *() const;
    virtual operator NumGroupParameter<int> *();
    virtual operator const NumGroupParameter<int> *() const;
    virtual operator NumGroupParameter<float> *();
    virtual operator const NumGroupParameter<float> *() const;
    virtual operator ColorParameter *();
    virtual operator const ColorParameter *() const;
    virtual operator ListParameter *();
    virtual operator const ListParameter *() const;
    virtual operator StringParameter *();
    virtual operator const StringParameter *() const;
    virtual operator ImageParameter *();
    virtual operator const ImageParameter *() const;
    virtual operator ButtonGroupParameter *();
    virtual operator const ButtonGroupParameter *() const;

    virtual bool supportsDefaults() const;
    // Base: changes nothing, returns 0.
    virtual int resetToDefaults(bool silent);

    // Stored state (the "param" element of a container section; see ltu_params_xml.h). store
    // writes the common attributes under the read lock, then storeSpecific; load reads them and
    // loadSpecific under the write lock, then applies the stored frame through setCurrentFrame.
    // load returns -1 when loadSpecific refuses the element, else 0.
    virtual int store(QDomElement &element, QDomDocument &document) const;
    virtual int load(const QDomElement &element);
    // Appends a "data" element carrying the parameter's bytes to the section; the base has none
    // and returns 0.
    virtual int embedData(QDomElement &section, QDomDocument &document) const;
    // Takes the bytes of a "data" element back; the base ignores it and returns 0.
    virtual int parseEmbeddedData(const QDomElement &data);
    // The embedded bytes a file-name parameter carries; null for every other kind.
    virtual const QByteArray *embeddedData() const;
    virtual QByteArray *embeddedData();

    // A new parameter of the same kind owned by the caller (see the kinds); the base cannot be
    // copied and returns null.
    virtual Parameter *clone(
        IParameterContainer *container, void *storage, bool defaultValue) const;

    // Keyframes. Results: 0 success, negative failure. The base has none.
    virtual bool supportsKeyframes() const;
    virtual bool isKeyframe(int frame) const;
    virtual QList<int> keyframes() const;
    virtual int setKeyframeAt(int frame);
    virtual int deleteKeyframe(int frame);
    virtual int moveKeyframe(int from, int to);
    // Base: stores frame as the current frame under the write lock; returns 0.
    virtual int setCurrentFrame(int frame);
    virtual void removeAllKeyframes();

    // The content of each kind in its "param" element. Both run with the parameter's lock held
    // by store (read) or load (write), so they must not take it again. The base writes and reads
    // nothing and returns 0.
    virtual int storeSpecific(QDomElement &element, QDomDocument &document) const;
    virtual int loadSpecific(const QDomElement &element);

    // The accessors below take no lock and notify nobody.
    const QString &name() const { return m_name; }
    // True when s equals the name exactly (case-sensitive).
    bool named(const QString &s) const { return s == m_name; }
    const QString &text() const { return m_text; }
    const QString &userDescription() const { return m_userDescription; }
    void setUserDescription(const QString &description);
    HelpItem &helpItem() { return m_helpItem; }
    const HelpItem &helpItem() const { return m_helpItem; }
    void setHelpItem(const HelpItem &item);

    IParameterContainer *container() const { return m_container; }
    // Replaces the owning container and nothing else.
    void setContainer(IParameterContainer *container);
    const QList<IParameterContainer *> &refContainers() const { return m_refContainers; }
    // Appends, duplicates included.
    void addRefContainer(IParameterContainer *container);
    // Removes the first occurrence, if any.
    void removeRefContainer(IParameterContainer *container);

    // The frame last set by setCurrentFrame(), under the read lock.
    int currentFrame() const;

    // Display flags, under the parameter's lock. The setters keep the low three bits and notify
    // after releasing the lock when the flags changed.
    int displayFlags() const;
    // Returns the flags after the call.
    int setDisplayFlags(int flags);
    // Sets the mask's bits only when none of them is set yet.
    void setDisplayFlagOne(int mask);
    // Clears the mask's bits when any of them is set.
    void setDisplayFlagZero(int mask);
    void setActive() { setDisplayFlagOne(1); }
    void setInactive() { setDisplayFlagZero(1); }

    // Tells the owning container, then every referencing container, of a change: each gets
    // parameterUpdated(this), then its paramCallbacks() are called in order. Runs synchronously
    // on the calling thread and takes no lock; must not be called while holding the parameter's
    // lock. Held back while a NotificationDeferral is open on this thread.
    //
    // Listeners may delete containers and the parameter itself: every referencing container
    // still alive when its turn comes is served once per entry (one listed twice, twice), a
    // container deleted by its own listeners is not served further, and the walk ends when the
    // parameter is deleted.
    void notifyUpdate();

protected:
    // Guards the display flags, the current frame and, in the kinds, the value and keyframes.
    mutable QReadWriteLock m_lock;
    // Written by setCurrentFrame() under the write lock.
    int m_currentFrame;

private:
    void warnNullRefContainer(const char *function) const;

    QString m_name;
    QString m_text;
    QString m_userDescription;
    QIcon m_icon;
    HelpItem m_helpItem;
    IParameterContainer *m_container;
    QList<IParameterContainer *> m_refContainers;
    int m_displayFlags;
};

// Holds back Parameter::notifyUpdate() on the current thread while at least one deferral is
// alive there: the notifying parameters are recorded in order instead. When the outermost
// deferral of the thread ends, the recorded notifications are delivered in that order.
//
// A container opens one before taking its own lock for an operation that makes parameters
// notify (the keyframe walks), and lets it end after releasing the lock, so listeners run
// without the container's lock held. A parameter destroyed while recorded is dropped from the
// record, also while the record is being delivered (a listener may delete a parameter whose
// turn has not come yet).
class NotificationDeferral
{
public:
    NotificationDeferral();
    ~NotificationDeferral();

    NotificationDeferral(const NotificationDeferral &) = delete;
    NotificationDeferral &operator=(const NotificationDeferral &) = delete;

private:
    friend class Parameter;
    // True when a deferral is open on this thread; the parameter is then recorded.
    static bool record(Parameter *parameter);
    static void forget(Parameter *parameter);
};

// Registers, on the current thread and for its lifetime, a container's replay of the changes it
// recorded while blocked (ParameterContainer::blockSignals), so its listeners may delete what the
// replay has yet to touch: a parameter destroyed meanwhile is set to null in the registered list
// (the replay skips it), and containerGone() turns true once the container is destroyed (the
// replay must then stop without touching it). Replays may nest: a listener may block and unblock
// a container itself.
class NotificationReplay
{
public:
    NotificationReplay(const IParameterContainer *container, QList<Parameter *> &parameters);
    ~NotificationReplay();

    NotificationReplay(const NotificationReplay &) = delete;
    NotificationReplay &operator=(const NotificationReplay &) = delete;

    bool containerGone() const { return m_containerGone; }

private:
    friend class Parameter;
    friend class IParameterContainer;
    static void forgetParameter(const Parameter *parameter);
    static void forgetContainer(const IParameterContainer *container);

    const IParameterContainer *m_container;
    QList<Parameter *> &m_parameters;
    bool m_containerGone;
    NotificationReplay *m_outer;
};

// A named group of parameters that editors show as one section, switched on and off by the
// active flag, with a help of its own for an editor that shows the list apart from the rest of
// its container. The list does not own its parameters: each belongs to its owning container.
class ParameterList
{
public:
    ParameterList()
        : name()
        , active(true)
    { }
    ParameterList(const QString &name, bool active)
        : name(name)
        , active(active)
    { }

    // Appends a copy of this list to c's lists and makes c the owning container of each of its
    // parameters. This list stays where it is and its holder is not recorded with the
    // parameters: it must drop the list, or be destroyed, before c deletes them.
    void moveToContainer(IParameterContainer *c) const;

    QString name;
    bool active;
    QList<Parameter *> parameters;
    // What a panel that begins with this list describes it with; empty (the default): the
    // container's help stands for the list. Not stored with the container's state.
    HelpItem help;
};

// Change listener record: function (container, changed parameter, userData).
struct ParameterCallback
{
    using Function = void (*)(IParameterContainer *container, Parameter *parameter, void *userData);
    Function function;
    void *userData;
};

// Undo-block listener record: told where an undoable edit begins and ends.
struct UndoBlockCallback
{
    using BeginFunction
        = void (*)(IParameterContainer *container, const QString &text, int id, void *userData);
    using EndFunction = void (*)(IParameterContainer *container, bool commit, void *userData);
    BeginFunction beginFunction;
    EndFunction endFunction;
    void *userData;
};

// Record of a listener that adds its own XML to a container's stored state.
struct StoreXmlCallback
{
    using Function
        = void (*)(const IParameterContainer *container, QDomElement &element, void *userData);
    Function function;
    void *userData;
};

// The interface through which all code reaches a parameter container (ParameterContainer is the
// implementation and documents each operation). A container owns the parameters whose owning
// container it is; its lists, referencing copies and children own nothing.
class IParameterContainer
{
public:
    // Ends the change notifications that are serving this container on this thread (a listener
    // may delete the container that calls it).
    virtual ~IParameterContainer();

    virtual const QString &name() const = 0;
    virtual const QString &text() const = 0;

    // Writes the container's section into parent; reads it back from the section itself.
    virtual int storeState(
        QDomDocument &document, QDomElement &parent, bool firstFlag, bool embed) const = 0;
    virtual int loadState(const QDomElement &section) = 0;

    virtual QList<ParameterList> &paramLists() = 0;
    virtual const QList<ParameterList> &paramLists() const = 0;
    virtual void setParamListState(int index, bool active, bool notify) = 0;
    virtual void resetToDefaults(bool silent) = 0;

    virtual Parameter *getParamByName(
        const QString &name, ParamType type = ParamAny, ParamType altType = ParamAny)
        = 0;
    virtual const Parameter *getParamByName(
        const QString &name, ParamType type = ParamAny, ParamType altType = ParamAny) const = 0;
    virtual int groupParamSize(const QString &name) const = 0;

    virtual int setIntParam(const QString &name, int value, int index = 0) = 0;
    virtual int getIntParam(const QString &name, int index = 0) const = 0;
    virtual int setIntGroupParam(const QString &name, const int *values) = 0;
    virtual const int *getIntGroupParam(const QString &name) const = 0;
    virtual void getIntGroupParam(const QString &name, int *out) const = 0;
    virtual int setFloatParam(const QString &name, float value, int index = 0) = 0;
    virtual float getFloatParam(const QString &name, int index = 0) const = 0;
    virtual int setFloatGroupParam(const QString &name, const float *values) = 0;
    virtual const float *getFloatGroupParam(const QString &name) const = 0;
    virtual void getFloatGroupParam(const QString &name, float *out) const = 0;
    virtual int setColorParam(const QString &name, const Color &c) = 0;
    virtual Color getColorParam(const QString &name) const = 0;
    virtual int setStringParam(const QString &name, const QString &s) = 0;
    virtual QString getStringParam(const QString &name) const = 0;
    virtual int setListParam(const QString &name, int id) = 0;
    virtual int setListParam(const QString &name, const QString &itemName) = 0;
    virtual const ListItem *getListParam(const QString &name) const = 0;

    virtual void blockSignals(bool block) = 0;
    virtual void setUndoBlockCallback(const UndoBlockCallback *cb) = 0;
    // The undo-block listener record as last set (all null when none), so that a listener can
    // tell whether it is still the one installed before it clears it.
    virtual UndoBlockCallback undoBlockCallback() const = 0;
    virtual int undoBlockBegin(const QString &text, int id) = 0;
    virtual int undoBlockEnd(bool commit) = 0;
    virtual bool undoBlockActive() const = 0;
    virtual QList<ParameterCallback> &paramCallbacks() = 0;
    virtual QList<StoreXmlCallback> &storeCallbacks() = 0;
    virtual void removeFromParamCallbacks(void *userData) = 0;

    virtual const QList<IParameterContainer *> &children() const = 0;
    virtual QList<IParameterContainer *> &children() = 0;
    virtual QMap<QString, QVariant> &auxData() = 0;

    virtual int numFrames() const = 0;
    virtual void setNumFrames(int n) = 0;
    virtual bool isKeyframe(int frame) const = 0;
    virtual QList<int> keyframes() const = 0;
    virtual int setKeyframeAt(int frame) = 0;
    virtual int deleteKeyframe(int frame) = 0;
    virtual int moveKeyframe(int from, int to) = 0;
    virtual int setCurrentFrame(int frame) = 0;
    virtual int currentFrame() const = 0;
    virtual void removeAllKeyframes() = 0;

    virtual HelpItem &helpItem() = 0;
    virtual void dereferenceParam(Parameter *p) = 0;
    // A new container owned by the caller that lists the same parameters without owning them.
    virtual IParameterContainer *referenceCopy() = 0;
    virtual void parameterUpdated(Parameter *p) = 0;
    virtual void *owner() const = 0;
};

// Change listener binding: calls T::paramChanged(p) on userData taken as a T.
template<typename T>
void paramChangeCallback(IParameterContainer *container, Parameter *p, void *userData)
{
    Q_UNUSED(container)
    if (userData)
        static_cast<T *>(userData)->paramChanged(p);
}

// Undo-block binding: calls T::undoBlockBegin(container, text, id) on userData taken as a T.
template<typename T>
void undoBlockBeginCallback(
    IParameterContainer *container, const QString &text, int id, void *userData)
{
    if (userData)
        static_cast<T *>(userData)->undoBlockBegin(container, text, id);
}

// Undo-block binding: calls T::undoBlockEnd(container, commit) on userData taken as a T.
template<typename T>
void undoBlockEndCallback(IParameterContainer *container, bool commit, void *userData)
{
    if (userData)
        static_cast<T *>(userData)->undoBlockEnd(container, commit);
}

// Interface of everything that has a parameter container (nodes, the ray tracer, its shapes and
// lights, the scene view; nodes use it as a virtual base), with typed shortcuts to the container.
// Does not own the container it returns unless the implementer says so.
class ParameterContainerInstance
{
public:
    virtual ~ParameterContainerInstance() { }

    virtual int groupParamSize(const QString &name) const;
    virtual IParameterContainer *paramContainer() = 0;
    virtual const IParameterContainer *paramContainer() const = 0;
    // Called by the container on every change; does nothing here.
    virtual void parameterUpdated(Parameter *p);

    int getIntParam(const QString &name, int index = 0) const;
    int setIntParam(const QString &name, int value, int index = 0);
    float getFloatParam(const QString &name, int index = 0) const;
    int setFloatParam(const QString &name, float value, int index = 0);
    const float *getFloatGroupParam(const QString &name) const;
    int setFloatGroupParam(const QString &name, const float *values);
    Color getColorParam(const QString &name) const;
    int setColorParam(const QString &name, const Color &c);
    QString getStringParam(const QString &name) const;
    int setStringParam(const QString &name, const QString &s);
    int setListParam(const QString &name, int id);
    const ListItem *getListParam(const QString &name) const;
};

// The first parameter whose name equals name; else the first whose name begins with name
// (case-sensitive); else null.
Parameter *getParamByName(const QList<Parameter *> &params, const QString &name);
// The same over all lists: an exact match in any list wins over a prefix match.
Parameter *getParamByName(const QList<ParameterList> &lists, const QString &name);
// Appends p's owning container and its non-null referencing containers to out, each once.
void extractContainersToNotify(Parameter *p, QList<IParameterContainer *> &out);
// Appends p to list and records c as a referencing container of p.
void injectParam(ParameterList &list, Parameter *p, IParameterContainer *c);

} // namespace VAZevir

#endif // LTU_PARAMS_BASE_H
