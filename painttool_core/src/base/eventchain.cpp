/*
 * Passes input events from listener to listener by direct virtual calls and keeps the pointers
 * between them in step as sources, links and the end point change. The rest of the chain has run
 * by the time a link's handler returns, so the sender can then read the accepted flag. EventChain
 * holds only the lists; the path itself lies in the listener pointer of each source and link, so a
 * change of the links has to be matched by rewiring.
 */
#include "base/eventchain.h"

#include "base/paintmouseevent.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWheelEvent>

// Qt events start out accepted, so a listener that does not override a handler has to ignore the
// event explicitly to report it as unhandled.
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

AbstractMouseEventFilter::AbstractMouseEventFilter(QObject *parent)
    : QObject(parent)
{ }

PaintMouseEvent AbstractMouseEventFilter::passedOn(const PaintMouseEvent &event)
{
    // Returns a separate event either way, so what happens further down the chain does not alter
    // the caller's event.
    return m_state ? filteredEvent(event) : PaintMouseEvent(event);
}

// The qualified call picks the forwarding handler of the base class; an unqualified one would
// dispatch back to this override without end. Since the listener sees only the passed event, its
// accepted flag must be copied back. Other event kinds, such as wheel and key, use the plain
// forwarding and are not filtered.
#define FILTER_EVENT(Handler)                                         \
    void AbstractMouseEventFilter::Handler(PaintMouseEvent &event)    \
    {                                                                 \
        PaintMouseEvent passed = passedOn(event);                     \
        AbstractMouseEventLink::Handler(passed);                      \
        event.setAccepted(passed.isAccepted());                       \
    }

FILTER_EVENT(mouseMoveEvent)
FILTER_EVENT(mouseMovedEvent)
FILTER_EVENT(mousePressEvent)
FILTER_EVENT(mouseReleaseEvent)
FILTER_EVENT(mouseDoubleClickEvent)

#undef FILTER_EVENT

EventChain::EventChain(QObject *parent)
    : QObject(parent)
{
    // With the chain listed as a source, wireSources() also sets the listener the chain inherits
    // as a link. eventSources() therefore includes the chain itself.
    m_sources.append(static_cast<AbstractEventSource *>(this));
}

void EventChain::wireSources(AbstractEventListener *listener)
{
    if (m_eventSource)
        m_eventSource->setMouseEventListener(listener);
    // qAsConst keeps the loop from detaching, and so copying, the shared list.
    for (AbstractEventSource *source : qAsConst(m_sources))
        source->setMouseEventListener(listener);
}

void EventChain::setEventSource(AbstractEventSource *source)
{
    // The main source set before is not touched and keeps its listener.
    m_eventSource = source;
    if (!m_eventSource)
        return;
    if (!m_links.isEmpty())
        m_eventSource->setMouseEventListener(m_links.first());
    else if (m_endPoint)
        m_eventSource->setMouseEventListener(m_endPoint);
}

void EventChain::addEventSource(AbstractEventSource *source)
{
    if (!source)
        return;
    m_sources.append(source);
    // Works without a main source too. With neither link nor end point, the source's listener is
    // left as it was.
    if (!m_links.isEmpty())
        source->setMouseEventListener(m_links.first());
    else if (m_endPoint)
        source->setMouseEventListener(m_endPoint);
}

void EventChain::removeEventSource(AbstractEventSource *source)
{
    m_sources.removeOne(source);
}

void EventChain::setEventEndPoint(AbstractEventListener *listener)
{
    // With links present only the last one is changed, so switching the end point leaves the
    // sources and earlier links alone. A null listener makes that last link ignore what reaches
    // it.
    m_endPoint = listener;
    if (!m_links.isEmpty())
        m_links.last()->setMouseEventListener(listener);
    else if (m_eventSource)
        wireSources(listener);
}

void EventChain::addEventLink(AbstractMouseEventLink *link)
{
    if (!link)
        return;
    if (m_links.isEmpty()) {
        if (m_eventSource)
            wireSources(link);
    } else {
        // The new link is not in the list yet, so last() is still its predecessor. Appending has
        // to stay the final step.
        m_links.last()->setMouseEventListener(link);
    }
    if (m_endPoint)
        link->setMouseEventListener(m_endPoint);
    m_links.append(link);
}

void EventChain::removeEventLink(AbstractMouseEventLink *link)
{
    m_links.removeOne(link);
    if (m_links.isEmpty()) {
        if (m_eventSource)
            wireSources(m_endPoint);
        return;
    }
    // With links A, B, C and B removed, the sources get A, C gets the end point, and the loop
    // points A to C. The removed link keeps its own listener.
    if (m_eventSource)
        wireSources(m_links.first());
    if (m_endPoint)
        m_links.last()->setMouseEventListener(m_endPoint);
    for (int index = 0; index + 1 < m_links.size(); ++index)
        m_links.at(index)->setMouseEventListener(m_links.at(index + 1));
}
