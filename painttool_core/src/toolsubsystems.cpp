/*
 * Connects a tool's role objects when its uuid is activated and disconnects them when it is
 * deactivated. Registering fills a hash, where a second object under the same uuid replaces the
 * first; activateTool() and deactivateTool() look the object up and hand it what it needs, or
 * null. The event chain and the cursor are shared between tools, so those two classes also
 * remember which tool is current. The hashes hold raw pointers, so a registered object must live
 * as long as its uuid may still be looked up.
 */
#include "toolsubsystems.h"

#include "base/cursorbuilder.h"
#include "base/eventchain.h"
#include "base/tool.h"

// --- Event end points ---------------------------------------------------------------------------

EventSubsystem::EventSubsystem(QObject *parent)
    : QObject(parent)
    , m_chain(new EventChain(this))
{ }

void EventSubsystem::setEventSource(AbstractEventSource *source)
{
    m_chain->setEventSource(source);
}

void EventSubsystem::addEventSource(AbstractEventSource *source)
{
    m_chain->addEventSource(source);
}

void EventSubsystem::removeEventSource(AbstractEventSource *source)
{
    m_chain->removeEventSource(source);
}

void EventSubsystem::registerEventLink(const QString &uuid, AbstractMouseEventLink *link)
{
    (void)uuid;
    // The uuid is not kept, so nothing here can later tie the link to a tool.
    m_chain->addEventLink(link);
}

void EventSubsystem::registerEventListener(const QString &uuid, AbstractEventListener *listener)
{
    m_listeners.insert(uuid, listener);
}

void EventSubsystem::activateTool(const QString &uuid)
{
    // A uuid without a listener leaves both the previous end point and m_currentUuid in place, so
    // the earlier tool can still clear itself.
    if (AbstractEventListener *listener = m_listeners.value(uuid, nullptr)) {
        m_chain->setEventEndPoint(listener);
        m_currentUuid = uuid;
    }
}

void EventSubsystem::deactivateTool(const QString &uuid)
{
    // With A active, activating B and only then deactivating A finds m_currentUuid at B, so B
    // stays the end point.
    if (m_listeners.contains(uuid) && uuid == m_currentUuid) {
        m_chain->setEventEndPoint(nullptr);
        m_currentUuid.clear();
    }
}

// --- Layer generators ---------------------------------------------------------------------------

LayerGeneratoSubsystem::LayerGeneratoSubsystem(QObject *parent)
    : QObject(parent)
{ }

void LayerGeneratoSubsystem::registerLayerGenerator(const QString &uuid, LayerGenerator *generator)
{
    m_generators.insert(uuid, generator);
}

void LayerGeneratoSubsystem::activateTool(const QString &uuid)
{
    // The manager is read at this moment: one set later reaches the generator only at its next
    // activation.
    if (LayerGenerator *generator = m_generators.value(uuid, nullptr))
        generator->setLayerManager(m_layerManager);
}

void LayerGeneratoSubsystem::deactivateTool(const QString &uuid)
{
    if (LayerGenerator *generator = m_generators.value(uuid, nullptr))
        generator->setLayerManager(nullptr);
}

// --- Cursors ------------------------------------------------------------------------------------

CursorsSubsystem::CursorsSubsystem(QObject *parent)
    : QObject(parent)
    , m_default(new DefaultCursor(Qt::ArrowCursor, this))
{ }

CursorBuilder *CursorsSubsystem::defaultCursor() const
{
    return m_default;
}

// The receiver is kept as a raw pointer and told on every change, so it has to be removed before
// it is destroyed. Added twice, it is told twice; removeReceiver() drops both entries.
void CursorsSubsystem::addReceiver(CursorReceiver *receiver)
{
    m_receivers.append(receiver);
    if (m_current)
        receiver->setCursorBuilder(m_current);
}

void CursorsSubsystem::removeReceiver(CursorReceiver *receiver)
{
    m_receivers.removeAll(receiver);
}

void CursorsSubsystem::registerCursor(const QString &uuid, CursorBuilder *cursor)
{
    m_cursors.insert(uuid, cursor);
}

void CursorsSubsystem::showOnAll(CursorBuilder *builder)
{
    for (CursorReceiver *receiver : qAsConst(m_receivers))
        receiver->setCursorBuilder(builder);
}

void CursorsSubsystem::activateTool(const QString &uuid)
{
    if (CursorBuilder *builder = m_cursors.value(uuid, nullptr)) {
        showOnAll(builder);
        m_current = builder;
    } else {
        // Unlike the event end point, the cursor of the previous tool does not survive a tool that
        // has none.
        showOnAll(m_default);
        m_current = nullptr;
    }
}

void CursorsSubsystem::deactivateTool(const QString &uuid)
{
    CursorBuilder *builder = m_cursors.value(uuid, nullptr);
    if (builder && builder == m_current) {
        showOnAll(m_default);
        m_current = nullptr;
    }
}

// --- Canvas modification ------------------------------------------------------------------------

CanvasModifySubsystem::CanvasModifySubsystem(QObject *parent)
    : QObject(parent)
{ }

void CanvasModifySubsystem::addModifier(const QString &uuid, CanvasModifier *modifier)
{
    m_modifiers.insert(uuid, modifier);
}

void CanvasModifySubsystem::addListener(const QString &uuid, CanvasModificationListener *listener)
{
    m_listeners.insert(uuid, listener);
}

void CanvasModifySubsystem::modifyCanvas(const QRect &rect, const QTransform &transform)
{
    if (!m_canvas)
        return;
    // The canvas changes first, so that listeners see the new geometry. They get the real canvas,
    // not this subsystem, and run in the unspecified order of the hash, so none may rely on
    // another having run.
    m_canvas->modifyCanvas(rect, transform);
    for (CanvasModificationListener *listener : qAsConst(m_listeners))
        listener->onCanvasModified(m_canvas);
}

QRect CanvasModifySubsystem::workingRect() const
{
    return m_canvas ? m_canvas->workingRect() : QRect();
}

QRect CanvasModifySubsystem::documentRect() const
{
    return m_canvas ? m_canvas->documentRect() : QRect();
}

int CanvasModifySubsystem::dpi() const
{
    // 72 is the resolution of a document that states none.
    return m_canvas ? m_canvas->dpi() : 72;
}

void CanvasModifySubsystem::setDpi(int dpi)
{
    if (m_canvas)
        m_canvas->setDpi(dpi);
}

void CanvasModifySubsystem::activateTool(const QString &uuid)
{
    // Passing this object rather than m_canvas sends the tool's changes through modifyCanvas()
    // above, so the listeners hear of them. It also lets setMutableCanvas() swap the canvas under
    // an active tool.
    if (CanvasModifier *modifier = m_modifiers.value(uuid, nullptr))
        modifier->setMutableCanvas(this);
}

void CanvasModifySubsystem::deactivateTool(const QString &uuid)
{
    if (CanvasModifier *modifier = m_modifiers.value(uuid, nullptr))
        modifier->setMutableCanvas(nullptr);
}

// --- Text ---------------------------------------------------------------------------------------

TextSubsystem::TextSubsystem(QObject *parent)
    : QObject(parent)
{ }

void TextSubsystem::registerTextReciver(const QString &uuid, TextReciver *receiver)
{
    m_receivers.insert(uuid, receiver);
}

void TextSubsystem::activateTool(const QString &uuid)
{
    // Null when no source is registered; a replaced source reaches the receiver at its next
    // activation.
    if (TextReciver *receiver = m_receivers.value(uuid, nullptr))
        receiver->setTextSource(m_source);
}

void TextSubsystem::deactivateTool(const QString &uuid)
{
    if (TextReciver *receiver = m_receivers.value(uuid, nullptr))
        receiver->setTextSource(nullptr);
}
