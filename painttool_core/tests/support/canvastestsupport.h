#pragma once

// Doubles for the canvas widgets' tests: a listener that records every paint event it is handed
// and accepts the calls it is told to, an active window that records the status tips it receives,
// a prompt responder that records the menus it is shown, and makers of the mouse and tablet
// events a user's pointer and pen would send. GUI thread only.

#include "base/eventchain.h"
#include "ltui_userprompts.h"
#include "base/paintmouseevent.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QStringList>
#include <QTabletEvent>
#include <QWidget>

// Records each listener call with the event it was handed; accepts the kinds listed in accept.
class RecordingListener : public AbstractEventListener
{
public:
    enum Call { Move, Press, Release, DoubleClick, Wheel, KeyPress, KeyRelease, FocusIn, FocusOut };

    struct Received
    {
        Call call;
        QPoint pos;
        QPointF realPos;
        double pressure;
    };

    void mouseMoveEvent(PaintMouseEvent &event) override { record(Move, event); }
    void mousePressEvent(PaintMouseEvent &event) override { record(Press, event); }
    void mouseReleaseEvent(PaintMouseEvent &event) override { record(Release, event); }
    void mouseDoubleClickEvent(PaintMouseEvent &event) override { record(DoubleClick, event); }
    void wheelEvent(QWheelEvent &) override { calls.append({Wheel, QPoint(), QPointF(), 0.0}); }
    void keyPressEvent(QKeyEvent &) override { calls.append({KeyPress, QPoint(), QPointF(), 0.0}); }
    void keyReleaseEvent(QKeyEvent &) override
    {
        calls.append({KeyRelease, QPoint(), QPointF(), 0.0});
    }
    void focusInEvent(QFocusEvent &) override { calls.append({FocusIn, QPoint(), QPointF(), 0.0}); }
    void focusOutEvent(QFocusEvent &) override
    {
        calls.append({FocusOut, QPoint(), QPointF(), 0.0});
    }
    // Counted apart from calls: a shown window may get them from the platform at any time.
    void enterEvent(QEvent &) override { ++enters; }
    void leaveEvent(QEvent &) override { ++leaves; }

    QList<Call> callKinds() const
    {
        QList<Call> kinds;
        for (const Received &received : calls)
            kinds.append(received.call);
        return kinds;
    }

    QList<Received> calls;
    QList<Call> accept;
    int enters = 0;
    int leaves = 0;

private:
    void record(Call call, PaintMouseEvent &event)
    {
        calls.append({call, event.pos(), event.realPos(), event.pressure()});
        event.setAccepted(accept.contains(call));
    }
};

// A window made the application's active window for its lifetime; keeps the status tips sent to
// it.
class StatusTipWindow : public QWidget
{
public:
    StatusTipWindow() { QApplication::setActiveWindow(this); }
    ~StatusTipWindow() override
    {
        if (QApplication::activeWindow() == this)
            QApplication::setActiveWindow(nullptr);
    }

    QStringList tips;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::StatusTip) {
            tips.append(static_cast<QStatusTipEvent *>(event)->tip());
            return true;
        }
        return QWidget::event(event);
    }
};

// Answers every prompt by closing it without a choice; keeps the menus it was shown. Installed
// for its lifetime.
class MenuRecorder : public OVPromptResponder
{
public:
    MenuRecorder() { m_previous = OVUserPrompts::setResponder(this); }
    ~MenuRecorder() override { OVUserPrompts::setResponder(m_previous); }

    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        if (prompt.kind == OVPrompt::Menu) {
            menus.append(prompt.menu);
            positions.append(prompt.position);
        }
        return OVPromptAnswer();
    }

    QList<QMenu *> menus;
    QList<QPoint> positions;

private:
    OVPromptResponder *m_previous = nullptr;
};

// Sends a mouse event of type at local position pos to widget; answers whether it came back
// accepted.
inline bool sendMouse(QWidget *widget, QEvent::Type type, const QPointF &pos,
    Qt::MouseButton button = Qt::LeftButton, Qt::MouseButtons buttons = Qt::NoButton)
{
    if (type == QEvent::MouseButtonPress && buttons == Qt::NoButton)
        buttons = button;
    if (type == QEvent::MouseMove)
        button = Qt::NoButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos.toPoint()), button, buttons,
        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

// Sends a pen event (TabletPress, TabletMove or TabletRelease) of a pen on the tablet with
// pressure at local position pos; answers whether it came back accepted.
inline bool sendTablet(QWidget *widget, QEvent::Type type, const QPointF &pos, double pressure)
{
    // The pen touches the tablet from the press to the release: moves carry the button.
    const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
    QTabletEvent event(type, pos, QPointF(widget->mapToGlobal(pos.toPoint())),
        QTabletEvent::Stylus, QTabletEvent::Pen, pressure, 0, 0, 0.0, 0.0, 0, Qt::NoModifier, 1,
        button, buttons);
    event.ignore();
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}
