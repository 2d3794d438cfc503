#include "ltui_style_helpers.h"

#include "ltui_dockwidgettitlebar.h"
#include "ltui_styleconfig.h"

#include <QAction>
#include <QEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

int titleBarButtonAt(const QMenuBar *bar, const QPoint &pos)
{
    if (!bar)
        return 0;
    static const int hints[] = {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                Qt::WindowCloseButtonHint};
    for (int hint : hints) {
        if (titleBarButtonRect(bar, hint).contains(pos, false))
            return hint;
    }
    return 0;
}

QAction *findAction(const QMenuBar *bar, const QString &text)
{
    if (!bar)
        return nullptr;
    const QList<QAction *> actions = bar->actions();
    for (QAction *action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

bool actionFollowedBySeparator(const QMenuBar *bar, const QString &text)
{
    if (!bar)
        return false;
    const QList<QAction *> actions = bar->actions();
    for (int i = 0; i < actions.size(); ++i) {
        if (actions.at(i)->text() != text)
            continue;
        return i + 1 < actions.size() && actions.at(i + 1)->isSeparator();
    }
    return false;
}

// Resolves the "[*]" placeholders the way window captions do. The search resumes at the index
// just after each run as counted before the run was edited, so a placeholder within three
// characters after an edited run is passed over and stays literal.
QString qt_setWindowTitle_helperHelper(const QString &title, const QWidget *widget)
{
    QString text = title;
    if (text.isEmpty())
        return text;

    const QString placeholder = QStringLiteral("[*]");
    const int width = placeholder.size();
    const bool showMark = widget && widget->isWindowModified()
        && widget->style()->styleHint(QStyle::SH_TitleBar_ModifyNotification, nullptr, widget) != 0;

    int index = text.indexOf(placeholder);
    while (index != -1) {
        int run = 0;
        int next = index;
        while (text.midRef(next, width) == placeholder) {
            ++run;
            next += width;
        }
        if (run % 2 == 1) {
            const int last = next - width;
            if (showMark)
                text.replace(last, width, QWidget::tr("*"));
            else
                text.remove(last, width);
        }
        index = next < text.size() ? text.indexOf(placeholder, next) : -1;
    }
    return text.replace(QStringLiteral("[*][*]"), placeholder);
}

namespace {

class MenuBarTitleWatcher : public QObject
{
public:
    explicit MenuBarTitleWatcher(QObject *parent)
        : QObject(parent)
    { }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::WindowTitleChange || type == QEvent::ModifiedChange) {
            const auto bars
                = watched->findChildren<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly);
            for (QMenuBar *bar : bars)
                bar->update();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QObject *newMenuBarTitleWatcher(QObject *parent)
{
    return new MenuBarTitleWatcher(parent);
}

void applyEntryOpacity(QPainter *painter, const QStyleOption *option, const QWidget *widget)
{
    const bool disabled = !(option->state & QStyle::State_Enabled);
    painter->setOpacity(disabled && !qobject_cast<const QMenu *>(widget) ? 0.5 : 1.0);
}

void drawFocusOutline(QPainter *painter, const QRect &rect)
{
    painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -1.0, -1.0), 2.5, 2.5,
                             Qt::AbsoluteSize);
}

void drawOpenCornerOutline(QPainter *painter, const QRect &rect, int inset)
{
    const int i = inset;
    const int j = inset + 1;
    painter->drawLine(rect.topLeft() + QPoint(i, j), rect.bottomLeft() + QPoint(i, -j));
    painter->drawLine(rect.topLeft() + QPoint(j, i), rect.topRight() + QPoint(-j, i));
    painter->drawLine(rect.bottomLeft() + QPoint(j, -i), rect.bottomRight() + QPoint(-j, -i));
    painter->drawLine(rect.topRight() + QPoint(-i, j), rect.bottomRight() + QPoint(-i, -j));
}

bool isRollOutText(const QString &text)
{
    return text.startsWith(QLatin1Char('{')) && text.endsWith(QLatin1Char('}'));
}

QLinearGradient gradientBetween(const QString &key, const QPointF &start, const QPointF &finalStop)
{
    QLinearGradient gradient = LTStyleValue<QLinearGradient>(key);
    gradient.setStart(start);
    gradient.setFinalStop(finalStop);
    return gradient;
}
