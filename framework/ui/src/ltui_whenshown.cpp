/*
 * Postpones work by filtering the watched widget's events until a show event arrives, with m_work
 * as the single slot for kept work.
 */
#include "ltui_whenshown.h"

#include <QEvent>
#include <QWidget>

#include <utility>

LTWhenShown::LTWhenShown(QWidget *watched)
    : QObject(watched)
    , m_watched(watched)
{
    m_watched->installEventFilter(this);
}

void LTWhenShown::run(std::function<void()> work)
{
    QWidget *window = m_watched->window();
    if (m_watched->isVisible() || !window->isVisible()) {
        // Older work is dropped before the new runs, so anything work() itself arms through run()
        // is kept.
        m_work = nullptr;
        work();
        return;
    }
    m_work = std::move(work);
}

void LTWhenShown::cancel()
{
    m_work = nullptr;
}

bool LTWhenShown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watched && event->type() == QEvent::Show && m_work) {
        // Taken out first: the work may arm new work or cancel.
        const std::function<void()> work = std::move(m_work);
        m_work = nullptr;
        work();
    }
    return false;
}
