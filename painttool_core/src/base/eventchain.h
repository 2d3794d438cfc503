#pragma once

// The event chain: input from the canvases (the sources) passes through the event links, which
// stay whatever tool is active, to one end point, the active tool's listener. The chain holds
// sources, links and the end point by pointer and owns none of them. GUI thread only.

#include <QList>
#include <QObject>

QT_BEGIN_NAMESPACE
class QEvent;
class QFocusEvent;
class QKeyEvent;
class QWheelEvent;
QT_END_NAMESPACE

class PaintMouseEvent;

// Receives input; every handler ignores the event by default. The canvas reads the event's
// accepted state back after the mouse, wheel, key and focus handlers.
class AbstractEventListener
{
public:
    virtual void mouseMoveEvent(PaintMouseEvent &event);
    virtual void mouseMovedEvent(PaintMouseEvent &event);
    virtual void mousePressEvent(PaintMouseEvent &event);
    virtual void mouseReleaseEvent(PaintMouseEvent &event);
    virtual void mouseDoubleClickEvent(PaintMouseEvent &event);
    virtual void wheelEvent(QWheelEvent &event);
    virtual void keyPressEvent(QKeyEvent &event);
    virtual void keyReleaseEvent(QKeyEvent &event);
    virtual void focusInEvent(QFocusEvent &event);
    virtual void focusOutEvent(QFocusEvent &event);
    virtual void markPointEvent(PaintMouseEvent &event);
    virtual void enterEvent(QEvent &event);
    virtual void leaveEvent(QEvent &event);
    virtual void generatedEvent(QEvent &event);

protected:
    ~AbstractEventListener() = default;
};

// Sends input to one listener, which the chain attaches.
class AbstractEventSource
{
public:
    virtual void setMouseEventListener(AbstractEventListener *listener) = 0;

protected:
    ~AbstractEventSource() = default;
};

// A link of the chain: forwards every event to its listener, ignores it without one.
class AbstractMouseEventLink : public AbstractEventListener, public AbstractEventSource
{
public:
    void setMouseEventListener(AbstractEventListener *listener) override;
    AbstractEventListener *mouseEventListener() const { return m_listener; }

    void mouseMoveEvent(PaintMouseEvent &event) override;
    void mouseMovedEvent(PaintMouseEvent &event) override;
    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    void mouseDoubleClickEvent(PaintMouseEvent &event) override;
    void wheelEvent(QWheelEvent &event) override;
    void keyPressEvent(QKeyEvent &event) override;
    void keyReleaseEvent(QKeyEvent &event) override;
    void focusInEvent(QFocusEvent &event) override;
    void focusOutEvent(QFocusEvent &event) override;
    void markPointEvent(PaintMouseEvent &event) override;
    void enterEvent(QEvent &event) override;
    void leaveEvent(QEvent &event) override;
    void generatedEvent(QEvent &event) override;

protected:
    ~AbstractMouseEventLink() = default;

private:
    AbstractEventListener *m_listener = nullptr;
};

// A link that may rewrite mouse events on their way: while it is on, the five mouse handlers pass
// on filteredEvent() of the incoming event, while off a copy of it; the incoming event's accepted
// flag follows the one passed on. A filter never swallows an event. Off at construction.
class AbstractMouseEventFilter : public QObject, public AbstractMouseEventLink
{
    Q_OBJECT

public:
    explicit AbstractMouseEventFilter(QObject *parent = nullptr);

    void mouseMoveEvent(PaintMouseEvent &event) override;
    void mouseMovedEvent(PaintMouseEvent &event) override;
    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    void mouseDoubleClickEvent(PaintMouseEvent &event) override;
    // The event as this filter rewrites it.
    virtual PaintMouseEvent filteredEvent(const PaintMouseEvent &event) = 0;

    void filterOn() { m_state = true; }
    void filterOff() { m_state = false; }
    bool isOn() const { return m_state; }
    bool isOff() const { return !m_state; }
    bool state() const { return m_state; }

public slots:
    void setState(bool state) { m_state = state; }

private:
    // The event to pass on: rewritten while on, a copy while off.
    PaintMouseEvent passedOn(const PaintMouseEvent &event);

    bool m_state = false;
};

// Wires sources, links and the end point together: every source feeds the first link (the end
// point while there are none), each link the next, the last link the end point. The chain is a link
// itself: its own source side is listed among the sources from construction, so events handed to
// the chain travel the same way. The listed sources are rewired only while a main source is set.
class EventChain : public QObject, public AbstractMouseEventLink
{
    Q_OBJECT

public:
    explicit EventChain(QObject *parent = nullptr);

    // The main source; wired at once to the first link, else to the end point if there is one.
    void setEventSource(AbstractEventSource *source);
    AbstractEventSource *eventSource() const { return m_eventSource; }
    // A further source (an extra viewport's canvas), wired the same way.
    void addEventSource(AbstractEventSource *source);
    // Forgets the source; its listener stays as it is.
    void removeEventSource(AbstractEventSource *source);
    QList<AbstractEventSource *> eventSources() const { return m_sources; }
    // Appends the link after the last one, before the end point.
    void addEventLink(AbstractMouseEventLink *link);
    // Takes the link out and closes the chain again.
    void removeEventLink(AbstractMouseEventLink *link);
    QList<AbstractMouseEventLink *> eventLinks() const { return m_links; }
    // The listener (or null) after the last link or, without links, of every source.
    void setEventEndPoint(AbstractEventListener *listener);
    AbstractEventListener *eventEndPoint() const { return m_endPoint; }

private:
    // Gives the main source and every listed source the listener.
    void wireSources(AbstractEventListener *listener);

    QList<AbstractEventSource *> m_sources;
    AbstractEventSource *m_eventSource = nullptr;
    QList<AbstractMouseEventLink *> m_links;
    AbstractEventListener *m_endPoint = nullptr;
};
