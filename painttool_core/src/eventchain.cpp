/*
 * Gives listeners and links their default behaviour and wires sources, links and end point
 * together. Events do not pass through EventChain itself: it only sets listeners, and each link
 * then calls the next one directly. Sources, links and the end point may be set in any order,
 * since the chain remembers them and attaches a latecomer to what is already there.
 */
#include "eventchain.h"

#include "paintmouseevent.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWheelEvent>

// Qt events are created accepted, so a handler that is not overridden has to clear the flag, or
// the event would count as handled.
void AbstractEventListener::mouseMoveEvent(PaintMouseEvent &event) { event.ignore(); }
void AbstractEventListener::mouseMovedEvent(PaintMouseEvent &event) { event.ignore(); }
void AbstractEventListener::mousePressEvent(PaintMouseEvent &event) { event.ignore(); }
void AbstractEventListener::mouseReleaseEvent(PaintMouseEvent &event) { event.ignore(); }
void AbstractEventListener::mouseDoubleClickEvent(PaintMouseEvent &event) { event.ignore(); }
void AbstractEventListener::wheelEvent(QWheelEvent &event) { event.ignore(); }
void AbstractEventListener::keyPressEvent(QKeyEvent &event) { event.ignore(); }
void AbstractEventListener::keyReleaseEvent(QKeyEvent &event) { event.ignore(); }
void AbstractEventListener::focusInEvent(QFocusEvent &event) { event.ignore(); }
void AbstractEventListener::focusOutEvent(QFocusEvent &event) { event.ignore(); }
void AbstractEventListener::markPointEvent(PaintMouseEvent &event) { event.ignore(); }
void AbstractEventListener::enterEvent(QEvent &event) { event.ignore(); }
void AbstractEventListener::leaveEvent(QEvent &event) { event.ignore(); }
void AbstractEventListener::generatedEvent(QEvent &event) { event.ignore(); }

void AbstractMouseEventLink::setMouseEventListener(AbstractEventListener *listener)
{
    m_listener = listener;
}

// Each handler hands the event on, or ignores it without a listener.
#define FORWARD_EVENT(Handler, Type)                        \
    void AbstractMouseEventLink::Handler(Type &event)       \
    {                                                       \
        if (m_listener)                                     \
            m_listener->Handler(event);                     \
        else                                                \
            event.ignore();                                 \
    }

// The link leaves the accepted state as its listener set it. A subclass that overrides a handler
// must call this version for the event to travel on.
FORWARD_EVENT(mouseMoveEvent, PaintMouseEvent)
FORWARD_EVENT(mouseMovedEvent, PaintMouseEvent)
FORWARD_EVENT(mousePressEvent, PaintMouseEvent)
FORWARD_EVENT(mouseReleaseEvent, PaintMouseEvent)
FORWARD_EVENT(mouseDoubleClickEvent, PaintMouseEvent)
FORWARD_EVENT(wheelEvent, QWheelEvent)
FORWARD_EVENT(keyPressEvent, QKeyEvent)
FORWARD_EVENT(keyReleaseEvent, QKeyEvent)
FORWARD_EVENT(focusInEvent, QFocusEvent)
FORWARD_EVENT(focusOutEvent, QFocusEvent)
FORWARD_EVENT(markPointEvent, PaintMouseEvent)
FORWARD_EVENT(enterEvent, QEvent)
FORWARD_EVENT(leaveEvent, QEvent)
FORWARD_EVENT(generatedEvent, QEvent)

#undef FORWARD_EVENT

EventChain::EventChain(QObject *parent)
    : QObject(parent)
{ }

// Where a source enters the chain; null when there are neither links nor an end point.
AbstractEventListener *EventChain::firstListener() const
{
    return m_links.isEmpty() ? m_endPoint : m_links.first();
}

void EventChain::setEventSource(AbstractEventSource *source)
{
    m_source = source;
    if (m_source)
        m_source->setMouseEventListener(firstListener());
}

void EventChain::addEventSource(AbstractEventSource *source)
{
    if (!source || m_furtherSources.contains(source))
        return;
    m_furtherSources.append(source);
    source->setMouseEventListener(firstListener());
}

// A removed source is passed over when the first link or the end point changes later; an unknown
// one is ignored.
void EventChain::removeEventSource(AbstractEventSource *source)
{
    m_furtherSources.removeAll(source);
}

void EventChain::addEventLink(AbstractMouseEventLink *link)
{
    if (m_links.isEmpty()) {
        if (m_source)
            m_source->setMouseEventListener(link);
        for (AbstractEventSource *source : qAsConst(m_furtherSources))
            source->setMouseEventListener(link);
    } else {
        // The previous last link is turned from the end point to the new link, which must happen
        // before the append changes what last() returns. With A in place, adding B gives sources,
        // A, B, end point.
        m_links.last()->setMouseEventListener(link);
    }
    m_links.append(link);
    if (m_endPoint)
        link->setMouseEventListener(m_endPoint);
}

void EventChain::setEventEndPoint(AbstractEventListener *listener)
{
    // Stored even when links exist, because a link added later takes it over. The sources then
    // stay on the first link, and only the last link is changed.
    m_endPoint = listener;
    if (!m_links.isEmpty()) {
        m_links.last()->setMouseEventListener(listener);
        return;
    }
    if (m_source)
        m_source->setMouseEventListener(listener);
    for (AbstractEventSource *source : qAsConst(m_furtherSources))
        source->setMouseEventListener(listener);
}
