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

class EventChain : public QObject
{
    Q_OBJECT

public:
    explicit EventChain(QObject *parent = nullptr);

    // The main source; it gets the first link, or the end point without links.
    void setEventSource(AbstractEventSource *source);
    // A further source (an extra viewport's canvas), attached the same way.
    void addEventSource(AbstractEventSource *source);
    void removeEventSource(AbstractEventSource *source);
    // Appends the link: the first link is attached to every source, a later one to the previous
    // last link; the link gets the end point, if any, as its own listener.
    void addEventLink(AbstractMouseEventLink *link);
    // The listener (or null) of the last link or, without links, of every source.
    void setEventEndPoint(AbstractEventListener *listener);
    AbstractEventListener *eventEndPoint() const { return m_endPoint; }

private:
    AbstractEventListener *firstListener() const;

    AbstractEventSource *m_source = nullptr;
    QList<AbstractEventSource *> m_furtherSources;
    QList<AbstractMouseEventLink *> m_links;
    AbstractEventListener *m_endPoint = nullptr;
};
