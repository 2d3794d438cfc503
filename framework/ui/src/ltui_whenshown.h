#pragma once

// Work kept until a widget is shown: content that only matters once someone can see it, such as
// the settings panel on a page or in a dock that is hidden, is made when the page or the dock is
// shown instead of at every change of what it would show.

#include <QObject>

#include <functional>

class QEvent;
class QWidget;

// Runs a piece of work for one watched widget, once: at once when the widget is visible or its
// window is not shown (a window being set up, or driven without being shown, gets its content as
// before), else at the widget's next show, whether the widget itself or a page, a dock or a window
// around it is shown. Newer work replaces work still kept; cancel() drops it. Work that refers
// to objects which may go in the meantime must guard them itself.
//
// Ownership: a child of the watched widget, and goes with it; the work is owned. Interface thread
// only.
class LTWhenShown : public QObject
{
    Q_OBJECT

public:
    explicit LTWhenShown(QWidget *watched);

    // Runs work now, or keeps it for the watched widget's next show (see the class).
    void run(std::function<void()> work);
    // Drops the kept work, if any.
    void cancel();
    // Whether work waits for the next show.
    bool pending() const { return static_cast<bool>(m_work); }

    // Runs the kept work at the watched widget's show. Never consumes an event.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_watched;
    std::function<void()> m_work;
};
