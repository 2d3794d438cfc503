/*
 * Turns raw mouse and key events into what the active listener should see, adding straight lines
 * and axis-locked drags while Shift is held. A press sets the anchor and either passes on, marks a
 * point or draws a line; moves then choose and apply the lock, and the release ends it. Key events
 * switch the Shift state that the mouse handlers read, so the outcome depends on the order in
 * which keys and buttons arrive.
 */
#include "base/coremouseeventfilter.h"

#include "base/toolhandler.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPixmap>

#include <cstdlib>

// The stored press is a placeholder. It is sent only while m_markPending is set, and
// mousePressEvent() overwrites it before setting that.
CoreMouseEventFilter::CoreMouseEventFilter(QObject *parent)
    : Tool(parent)
    , m_pendingPress(QMouseEvent(QEvent::MouseButtonPress, QPointF(0, 0), Qt::LeftButton,
          Qt::LeftButton, Qt::NoModifier))
{ }

QString CoreMouseEventFilter::toolName() const
{
    return QString();
}

QPixmap CoreMouseEventFilter::toolIcon() const
{
    return QPixmap();
}

QWidget *CoreMouseEventFilter::toolSettings()
{
    return nullptr;
}

QString CoreMouseEventFilter::uuid() const
{
    return UUID;
}

void CoreMouseEventFilter::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, false);
    handler->registerEventLink(UUID, this);
}

// The copy has its own accepted state, so callers that need the listener's answer must copy it
// back to the original event.
PaintMouseEvent CoreMouseEventFilter::eventAt(const PaintMouseEvent &event, const QPoint &point)
{
    return PaintMouseEvent(QMouseEvent(event.type(), QPointF(point), event.button(),
        event.buttons(), event.modifiers()));
}

QPoint CoreMouseEventFilter::lockedPoint(const QPoint &pos) const
{
    // Needs one lock to be set, since without any it acts as the vertical one. With the anchor at
    // (10, 20) and a horizontal lock, (50, 26) becomes (50, 20).
    if (has(LockHorizontal))
        return QPoint(pos.x(), m_anchor.y());
    return QPoint(m_anchor.x(), pos.y());
}

void CoreMouseEventFilter::mousePressEvent(PaintMouseEvent &event)
{
    set(ButtonDown);
    m_anchor = event.pos();
    AbstractEventListener *next = mouseEventListener();
    if (!(m_filterEnabled && has(ShiftHeld) && next)) {
        AbstractMouseEventLink::mousePressEvent(event);
        return;
    }
    if (m_hasLineStart) {
        // A straight stroke from the previous point to the clicked one.
        PaintMouseEvent start = eventAt(event, m_lineStart.toPoint());
        next->mousePressEvent(start);
        next->mouseMovedEvent(event);
    } else {
        next->markPointEvent(event);
        m_pendingPress = event;
        m_markPending = true;
    }
    // Each Shift+click becomes the start of the next line, so a row of clicks draws connected
    // segments.
    m_lineStart = event.localPos();
    m_hasLineStart = true;
}

void CoreMouseEventFilter::mouseMoveEvent(PaintMouseEvent &event)
{
    // Tracked without a button too, because a key event has no position and keyPressEvent() takes
    // the anchor from here.
    m_lastPos = event.pos();
    AbstractEventListener *next = mouseEventListener();
    if (has(ButtonDown) && next) {
        if (m_filterEnabled && has(ShiftHeld)) {
            if (m_markPending) {
                // The held-back press arrives once the mouse moves.
                m_markPending = false;
                next->mousePressEvent(m_pendingPress);
            }
            // The axis is chosen once and then kept. From (10, 20) to (14, 22) dx is 4 and dy 2,
            // so y stays 20; a tie locks vertically.
            if (!has(LockHorizontal) && !has(LockVertical)) {
                const int dx = std::abs(event.pos().x() - m_anchor.x());
                const int dy = std::abs(event.pos().y() - m_anchor.y());
                set(dx > dy ? LockHorizontal : LockVertical);
            }
            const QPoint point = lockedPoint(event.pos());
            PaintMouseEvent locked = eventAt(event, point);
            // The next line starts where the locked drag ended, not at the raw pointer.
            m_lineStart = QPointF(point);
            next->mouseMovedEvent(locked);
            event.setAccepted(locked.isAccepted());
        } else {
            next->mouseMovedEvent(event);
        }
    }
    AbstractMouseEventLink::mouseMoveEvent(event);
}

void CoreMouseEventFilter::mouseReleaseEvent(PaintMouseEvent &event)
{
    clear(ButtonDown);
    if (m_markPending) {
        // A Shift+click that did not move: the listener saw only the mark.
        m_markPending = false;
        // The listener got no press, so it must get no release either. The line start stays for
        // the next click.
        return;
    }
    AbstractEventListener *next = mouseEventListener();
    if (!m_filterEnabled || !next || !(has(LockHorizontal) || has(LockVertical))) {
        AbstractMouseEventLink::mouseReleaseEvent(event);
        return;
    }
    PaintMouseEvent locked = eventAt(event, lockedPoint(event.pos()));
    next->mouseReleaseEvent(locked);
    event.setAccepted(locked.isAccepted());
    // Cleared last because lockedPoint() reads the lock. ShiftHeld stays set, so the next drag
    // picks its own axis.
    clear(has(LockHorizontal) ? LockHorizontal : LockVertical);
}

void CoreMouseEventFilter::keyPressEvent(QKeyEvent &event)
{
    m_keyDown = true;
    if (event.key() == Qt::Key_Shift) {
        set(ShiftHeld);
        m_anchor = m_lastPos;
    }
    AbstractMouseEventLink::keyPressEvent(event);
}

void CoreMouseEventFilter::keyReleaseEvent(QKeyEvent &event)
{
    m_keyDown = false;
    if (event.key() == Qt::Key_Shift) {
        clear(ShiftHeld | LockHorizontal | LockVertical);
        // Lines join only within one hold of Shift; the next hold begins with a new mark.
        m_hasLineStart = false;
    }
    AbstractMouseEventLink::keyReleaseEvent(event);
}

void CoreMouseEventFilter::focusOutEvent(QFocusEvent &event)
{
    if (!m_keyDown)
        clear(ShiftHeld | LockHorizontal | LockVertical);
    m_hasLineStart = false;
    event.ignore();
}
