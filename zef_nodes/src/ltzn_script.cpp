/*
 * Lets a host supply the pixel functions and parameters of a filter node, and keeps stored
 * parameter values until the lists they belong to exist. Loading a project puts unmatched lists
 * into m_saved; setParamContainer later adds the host's lists and has loadScriptParams fill them
 * from there; storeState writes back what is still unmatched. During a pass, onFilterStart records
 * the picture size and asks the host, then getSample and getSample3 forward to the callbacks or
 * pass the inputs through. The state lock is not recursive, so it is released before the base's
 * load and before listeners are called.
 */
#include "ltzn_script.h"

#include "ltzn_nodegraph.h"
#include "ltzn_nodetypes.h"

#include <QCoreApplication>
#include <QImage>
#include <QReadLocker>
#include <QWriteLocker>

namespace LTZEFNodes {

namespace {

QString scriptText(const char *text)
{
    return QCoreApplication::translate("LTZEFNodes::NodeScript", text);
}

// The index of the first list named name; -1 when none (or the name is empty).
int listIndex(const QList<VAZevir::ParameterList> &lists, const QString &name)
{
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < lists.size(); ++i) {
        if (lists.at(i).name == name)
            return i;
    }
    return -1;
}

} // namespace

// --- NodeScriptContainer -------------------------------------------------------------------------

NodeScriptContainer::NodeScriptContainer(LTNodes::Node *owner, const QString &name)
    : LTNodes::NodeParameterContainer(owner, name, QString())
{
    // The root element is made once and never removed; loadState empties only its children. The
    // other methods can therefore use documentElement() without a null check.
    m_saved.appendChild(m_saved.createElement(QStringLiteral("saved")));
}

int NodeScriptContainer::loadState(const QDomElement &section)
{
    {
        // The inner block ends the lock before the base's loadState, which takes the same lock
        // itself and would otherwise deadlock. Clearing comes first because that call refills
        // m_saved through unknownParamList.
        QWriteLocker locker(&stateLock());
        QDomElement root = m_saved.documentElement();
        while (!root.firstChild().isNull())
            root.removeChild(root.firstChild());
    }
    return VAZevir::ParameterContainer::loadState(section);
}

int NodeScriptContainer::unknownParamList(const QDomElement &element)
{
    // Called by loadState under the write lock.
    m_saved.documentElement().appendChild(m_saved.importNode(element, true));
    return 0;
}

int NodeScriptContainer::storeState(
    QDomDocument &document, QDomElement &parent, bool firstFlag, bool embed) const
{
    const int result = VAZevir::ParameterContainer::storeState(document, parent, firstFlag, embed);
    // The base's section is looked up as the parent's last child, so this has to follow the base
    // call directly. With no child element there is nothing to extend.
    QDomElement section = parent.lastChildElement();
    if (section.isNull())
        return result;
    QReadLocker locker(&stateLock());
    QDomNode after;
    for (QDomElement e = section.firstChildElement(QStringLiteral("paramset")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("paramset")))
        after = e;
    for (QDomElement saved = m_saved.documentElement().firstChildElement(); !saved.isNull();
         saved = saved.nextSiblingElement()) {
        // A list that exists now has been written by the base from its live values; adding the
        // saved element too would store the name twice, with outdated values.
        if (listIndex(paramLists(), saved.attribute(QStringLiteral("name"))) >= 0)
            continue;
        const QDomNode copy = document.importNode(saved, true);
        // Moving the insertion point to the copy just placed keeps the saved order: with A written
        // by the base and B and C saved, the section reads A, B, C. Without a "paramset" the first
        // copy goes to the front of the section.
        after = after.isNull() ? section.insertBefore(copy, section.firstChild())
                               : section.insertAfter(copy, after);
    }
    return result;
}

int NodeScriptContainer::loadScriptParams()
{
    {
        // Declared before the locker: what the parameters tell their own containers while they
        // load is delivered after the lock is released.
        VAZevir::NotificationDeferral deferral;
        QWriteLocker locker(&stateLock());
        resetCurrentFrameLocked();
        QList<VAZevir::ParameterList> &lists = paramLists();
        for (QDomElement saved = m_saved.documentElement().firstChildElement(); !saved.isNull();
             saved = saved.nextSiblingElement()) {
            const int index = listIndex(lists, saved.attribute(QStringLiteral("name")));
            if (index < 0)
                continue;
            // A missing or empty attribute leaves the list's flag as it is; "0" and text that is
            // not a number both switch it off.
            const QString active = saved.attribute(QStringLiteral("active"));
            if (!active.isEmpty())
                lists[index].active = active.toInt() != 0;
            const QList<VAZevir::Parameter *> parameters = lists.at(index).parameters;
            for (QDomNode child = saved.firstChild(); !child.isNull();
                 child = child.nextSibling()) {
                // Text and comment nodes turn into a null element here, whose name is empty, so
                // the check below skips them as well as unnamed elements.
                const QDomElement element = child.toElement();
                const QString name = element.attribute(QStringLiteral("name"));
                if (name.isEmpty())
                    continue;
                for (VAZevir::Parameter *parameter : parameters) {
                    if (parameter->name() == name) {
                        parameter->load(element);
                        break;
                    }
                }
            }
        }
    }
    // A copy: a listener may change the listeners.
    const QList<VAZevir::ParameterCallback> callbacks = ownParamCallbacks();
    for (const VAZevir::ParameterCallback &callback : callbacks) {
        // The null parameter means that all values may have changed. For the node's own entry this
        // leads to NodeScript::paramChanged, which refreshes the picture size and tells the host.
        if (callback.function)
            callback.function(this, nullptr, callback.userData);
    }
    return 0;
}

QList<QDomElement> NodeScriptContainer::savedParamLists() const
{
    QReadLocker locker(&stateLock());
    QList<QDomElement> result;
    // QDomElement is a handle to a shared node, so only a deep clone keeps callers from reading or
    // altering m_saved outside the lock.
    for (QDomElement saved = m_saved.documentElement().firstChildElement(); !saved.isNull();
         saved = saved.nextSiblingElement())
        result.append(saved.cloneNode(true).toElement());
    return result;
}

// --- NodeScript ----------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeScript::m_descriptor
    = *BuiltinZefNodeTypes::find(QUuid(QStringLiteral("c1ddf186-9bb1-4894-982d-7f137306138b")));

LTNodes::Node *NodeScript::create(int uid)
{
    return new NodeScript(uid);
}

NodeScript::NodeScript(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, m_descriptor.path)
    , m_alphaInput(nullptr)
    , m_rgbInput(nullptr)
    , m_width(-1)
    , m_height(-1)
    , m_scriptParams(nullptr)
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("in"), ColourBit, none);
    addInTerminal(QStringLiteral("inAlpha"), GreyBit, none);
    addOutTerminal(QStringLiteral("out"), SeveralLinksBit | ColourBit, none);
    addOutTerminal(QStringLiteral("outAlpha"), SeveralLinksBit | GreyBit, none);

    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list(QStringLiteral("script"), false);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("scriptBox"), scriptText("Scripts"), c, 1, false));
    list.parameters.append(new VAZevir::StringParameter(QStringLiteral("paramContainer"),
        scriptText("Parameter Container Script:"), c, &m_paramContainerScript, false, 1));
    list.parameters.append(new VAZevir::StringParameter(QStringLiteral("paramChanged"),
        scriptText("paramChanged() function:"), c, &m_paramChangedScript, false, 1));
    list.parameters.append(new VAZevir::StringParameter(QStringLiteral("onFilterStart"),
        scriptText("onFilterStart() function:"), c, &m_onFilterStartScript, false, 1));
    list.parameters.append(new VAZevir::StringParameter(QStringLiteral("getSample3"),
        scriptText("getSample3() function:"), c, &m_getSample3Script, false, 1));
    // This list has to stay the last one: setParamContainer and the destructor remove lists from
    // the front until one is left, and that one must be "script".
    m_container.paramLists().append(list);

    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(scriptText(
        "The node allows to create your own filtering algorithms using script language."));
    m_container.paramCallbacks().append(
        VAZevir::ParameterCallback {VAZevir::paramChangeCallback<NodeScript>, this});
    paramChanged(nullptr);
}

NodeScript::~NodeScript()
{
    // Unregistered first, so that taking the lists apart cannot call back into a node that is
    // being destroyed. The copied lists then go while the container they came from still exists.
    m_container.removeFromParamCallbacks(this);
    QList<VAZevir::ParameterList> &lists = m_container.paramLists();
    while (lists.size() > 1)
        lists.removeFirst();
    delete m_scriptParams;
    m_scriptParams = nullptr;
}

const LTNodes::NodeDescriptor *NodeScript::descriptor() const
{
    return &m_descriptor;
}

void NodeScript::setCallbacks(const Callbacks &callbacks)
{
    m_callbacks = callbacks;
}

void NodeScript::setParamContainer(VAZevir::IParameterContainer *container)
{
    // Without this early return, handing over the held container again would delete it and then
    // read its lists.
    if (container == m_scriptParams)
        return;
    QList<VAZevir::ParameterList> &lists = m_container.paramLists();
    while (lists.size() > 1)
        lists.removeFirst();
    delete m_scriptParams;
    m_scriptParams = container;
    if (container) {
        const QList<VAZevir::ParameterList> &scriptLists = container->paramLists();
        // Prepending turns the order round: lists A and B end up as B, A, "script".
        for (int i = 0; i < scriptLists.size(); ++i)
            lists.prepend(scriptLists.at(i));
    }
    // Runs after m_scriptParams is set, so a listener called from here already sees the new
    // container.
    m_container.loadScriptParams();
}

void NodeScript::paramChanged(VAZevir::Parameter *parameter)
{
    // Without a graph or a picture the last known size stays in place.
    if (!parameter && m_graph && m_graph->originalImage()) {
        m_width = m_graph->originalImage()->width();
        m_height = m_graph->originalImage()->height();
    }
    if (m_callbacks.paramChangedCallback)
        m_callbacks.paramChangedCallback(parameter, m_callbacks.userData);
    if (parameter)
        sendNotification(LTNodes::NodeSubscriber::ValuesChanged);
}

int NodeScript::onFilterStart(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    if (!m_graph || !m_graph->originalImage())
        return -1;
    m_width = m_graph->originalImage()->width();
    m_height = m_graph->originalImage()->height();
    // The size and inputs are current before the host is asked. A result of 0 or more counts as
    // success and is returned as 0.
    if (m_callbacks.filterStartCallback
        && m_callbacks.filterStartCallback(
               m_alphaInput, m_rgbInput, m_width, m_height, m_callbacks.userData)
            < 0)
        return -1;
    return 0;
}

unsigned char NodeScript::getSample(const QPoint &position) const
{
    if (m_callbacks.getSampleCallback) {
        // The input is passed on even when unconnected, so the callback has to cope with null; the
        // size is still −1 if no picture has been seen.
        return m_callbacks.getSampleCallback(
            position, m_alphaInput, m_width, m_height, m_callbacks.userData);
    }
    return m_alphaInput ? m_alphaInput->getSample(position) : 128;
}

QRgb NodeScript::getSample3(const QPoint &position) const
{
    if (m_callbacks.getSample3Callback) {
        // An installed callback replaces the pass-through entirely, so here too the host's
        // function must handle a null input.
        return m_callbacks.getSample3Callback(
            position, m_rgbInput, m_width, m_height, m_callbacks.userData);
    }
    return m_rgbInput ? m_rgbInput->getSample3(position) : NeutralColour;
}

int NodeScript::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("in"))) {
        m_rgbInput = nullptr;
        getGeneratorInterface(&m_rgbInput, other, nullptr);
    } else if (own->named(QStringLiteral("inAlpha"))) {
        m_alphaInput = nullptr;
        getGeneratorInterface(&m_alphaInput, other, nullptr);
    }
    return LTNodes::Node::onConnect(own, other);
}

void NodeScript::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // The borrowed pointer is dropped before the base handles the disconnection, so the node no
    // longer refers to the other node's generator from then on.
    if (own->named(QStringLiteral("in")))
        m_rgbInput = nullptr;
    else if (own->named(QStringLiteral("inAlpha")))
        m_alphaInput = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

} // namespace LTZEFNodes
