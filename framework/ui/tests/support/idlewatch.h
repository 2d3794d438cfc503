#pragma once

// Counts what the program does while nobody acts: the paint events of every widget and the timer
// events of every object, seen by an event filter on the application object over a still
// stretch of the event loop. A widget that repaints itself without end, or a timer left running,
// shows as a count that grows with the stretch; a program at rest counts (almost) nothing.

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

class IdleWatch : public QObject
{
public:
    IdleWatch() { QApplication::instance()->installEventFilter(this); }
    ~IdleWatch() override { QApplication::instance()->removeEventFilter(this); }
    IdleWatch(const IdleWatch &) = delete;
    IdleWatch &operator=(const IdleWatch &) = delete;

    // Runs the event loop for milliseconds (the events due first, then a still stretch),
    // counting from the start of the stretch. The loop sleeps while nothing comes, as the
    // program's own does; the timer that ends the stretch is not counted.
    void watch(int milliseconds)
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        clear();
        QEventLoop stretch;
        m_end.setSingleShot(true);
        m_end.setInterval(milliseconds);
        QObject::connect(&m_end, &QTimer::timeout, &stretch, &QEventLoop::quit);
        m_end.start();
        stretch.exec();
        QObject::disconnect(&m_end, nullptr, &stretch, nullptr);
    }

    void clear()
    {
        paints.clear();
        timers.clear();
    }

    // The paint events counted on widget and every widget inside it.
    int paintsWithin(const QWidget *widget) const
    {
        int total = 0;
        for (auto entry = paints.cbegin(); entry != paints.cend(); ++entry) {
            const QWidget *painted = entry.value().widget;
            if (painted && (painted == widget || widget->isAncestorOf(painted)))
                total += entry.value().count;
        }
        return total;
    }
    // The most paint events any one widget had: a repaint of the window counts once, a widget
    // that repaints itself without end counts on.
    int mostPaintsOfOneWidget() const { return mostOf(paints); }
    // The same among the widgets beside widget: neither it, nor one inside it, nor one it lies
    // on (a repaint of a widget that is not opaque repaints what lies beneath it).
    int mostPaintsOfOneWidgetBeside(const QWidget *widget) const
    {
        int most = 0;
        for (const Counted &counted : paints) {
            const QWidget *painted = counted.widget;
            if (painted && painted != widget && !widget->isAncestorOf(painted)
                && !painted->isAncestorOf(widget))
                most = std::max(most, counted.count);
        }
        return most;
    }
    // The most timer events any one object had: a single shot counts once, a running timer on.
    int mostWakeupsOfOneTimer() const { return mostOf(timers); }
    // The timer events that object had.
    int wakeupsOf(const QObject *object) const { return timers.value(object).count; }

    // What was counted, most first: "<class> '<object name>' x<count>" per object.
    QString report() const
    {
        QStringList lines;
        const auto describe
            = [&lines](const QHash<const QObject *, Counted> &counts, const char *kind) {
                  QList<Counted> sorted = counts.values();
                  std::sort(sorted.begin(), sorted.end(),
                      [](const Counted &a, const Counted &b) { return a.count > b.count; });
                  for (const Counted &counted : sorted)
                      lines << QStringLiteral("%1 of %2 x%3")
                                   .arg(QLatin1String(kind), counted.name)
                                   .arg(counted.count);
              };
        describe(paints, "paint");
        describe(timers, "timer");
        return lines.join(QStringLiteral("\n"));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            count(paints, watched);
        else if (event->type() == QEvent::Timer && watched != &m_end)
            count(timers, watched);
        return false;
    }

private:
    struct Counted
    {
        QPointer<QWidget> widget;
        QString name;
        int count = 0;
    };

    static int mostOf(const QHash<const QObject *, Counted> &counts)
    {
        int most = 0;
        for (const Counted &counted : counts)
            most = std::max(most, counted.count);
        return most;
    }

    static void count(QHash<const QObject *, Counted> &counts, QObject *object)
    {
        Counted &counted = counts[object];
        if (counted.count == 0) {
            counted.widget = qobject_cast<QWidget *>(object);
            QString name = QString::fromLatin1(object->metaObject()->className());
            QObject *named = object;
            while (named && named->objectName().isEmpty())
                named = named->parent();
            if (named)
                name += QStringLiteral(" in '%1'").arg(named->objectName());
            counted.name = name;
        }
        ++counted.count;
    }

    QHash<const QObject *, Counted> paints;
    QHash<const QObject *, Counted> timers;
    // Ends a still stretch.
    QTimer m_end;
};
