// The style's event filter: the painting the base style cannot do from painting calls alone
// (icon-mode list band, tool-box page and dock borders), the column menu of table headers, the
// add-tab button of tab bars, hover repaints, roll-out menus dropping from their arrow strip and
// the menu bar acting as the window's title bar.

#include "ltui_style.h"

#include "ltui_style_helpers.h"
#include "ltui_styleconfig.h"
#include "ltui_toolbox.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>

namespace {

// The geometry of the screen holding point, the primary screen's when the point lies on none.
QRect screenGeometryAt(const QPoint &point)
{
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

// Places a roll-out menu below the arrow strip at the right end of its item (or above it when
// only that fits), kept on the screen.
void placeRollOutMenu(QMenu *menu, QMenuBar *bar, QWidget *rollOutButton)
{
    QWidget *host = bar ? static_cast<QWidget *>(bar)
                        : (rollOutButton ? rollOutButton->parentWidget() : nullptr);
    if (!host)
        return;

    const QRect item = rollOutButton ? rollOutButton->geometry().adjusted(0, 0, 6, 0)
                                     : bar->actionGeometry(menu->menuAction());
    const QRect anchor(item.topRight() - QPoint(25, 0), QSize(25, item.height() - 1));

    const QSize size = menu->sizeHint();
    QPoint pos = host->mapToGlobal(QPoint(anchor.left(), anchor.bottom() + 1));
    const QRect screen = screenGeometryAt(pos + QPoint(anchor.width() / 2, 0));
    pos = QPoint(qMax(pos.x(), screen.x()), qMax(pos.y(), screen.y()));

    const bool fitUp = host->mapToGlobal(anchor.topLeft()).y() >= size.height();
    const bool fitDown = pos.y() + size.height() <= screen.bottom();
    const bool rtl = host->isRightToLeft();
    const int w = anchor.width();

    if (!fitUp && !fitDown) {
        bool shiftRight = !rtl;
        if (rtl && size.width() > pos.x())
            shiftRight = true;
        else if (w + size.width() + pos.x() > screen.right())
            shiftRight = false;
        if (shiftRight)
            pos.rx() += w + (rtl ? size.width() : 0);
        else if (!rtl)
            pos.rx() -= size.width();
    } else if (rtl) {
        pos.rx() += w;
    }

    pos.setX(qMin(screen.right(), pos.x() + size.width()) - size.width());

    if ((bar && bar->isDefaultUp()) || (fitUp && !fitDown))
        pos.setY(qMax(screen.y(), host->mapToGlobal(QPoint(0, anchor.top() - size.height())).y()));

    menu->move(pos);
}

// The column menu of a horizontal header, opened by a press in the last 20 pixels of a section
// while no resize cursor shows. True when the menu ran (the press is then consumed).
bool runHeaderColumnMenu(QHeaderView *header, const QMouseEvent *press)
{
    QAbstractItemModel *model = header->model();
    if (!model || header->orientation() != Qt::Horizontal)
        return false;

    const int index = header->logicalIndexAt(press->pos());
    if (index < 0)
        return false;
    const int offset = header->offset();
    const int p = press->pos().x() + offset;
    const int sectionPos = header->sectionPosition(index);
    const int sectionSize = header->sectionSize(index);
    if (header->cursor().shape() != Qt::ArrowCursor || header->count() <= 1
        || p - sectionPos <= sectionSize - 20)
        return false;

    QMenu menu(header);
    const int columns = model->columnCount();
    for (int column = 1; column < columns; ++column) {
        QAction *action = menu.addAction(
            model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        action->setData(column);
        action->setCheckable(true);
        action->setChecked(!header->isSectionHidden(column));
        menu.addSeparator();
    }

    header->update();
    QAction *chosen = menu.exec(
        header->mapToGlobal(QPoint(sectionPos + sectionSize - offset - 20, header->height())));
    if (chosen) {
        const int column = chosen->data().toInt();
        if (chosen->isChecked())
            header->showSection(column);
        else
            header->hideSection(column);
    }
    return true;
}

void paintIconModeBand(QListView *view)
{
    QWidget *viewport = view->viewport();
    QRect band = viewport->rect();
    band.setTop(5);
    band.setHeight(view->iconSize().height() - 2);
    QPainter painter(viewport);
    painter.fillRect(band, gradientBetween(QStringLiteral("ListView.backgroundGradient"),
                                           QPointF(0, band.top()), QPointF(0, band.bottom())));
}

void paintToolBoxPageTop(QWidget *page)
{
    const int width = page->width();
    QPainter painter(page);
    painter.setPen(LTStyleValue<QPen>(QStringLiteral("ToolBox.borderPen")));
    painter.drawLine(0, 0, width, 0);
    painter.setPen(LTStyleValue<QPen>(QStringLiteral("ToolBox.borderPen2")));
    painter.drawLine(0, 1, width, 1);
    painter.fillRect(QRect(0, 2, width, 8),
                     gradientBetween(QStringLiteral("ToolBox.backgroundGradient"), QPointF(0, 2),
                                     QPointF(0, 10)));
}

void paintDockWidget(QDockWidget *dock)
{
    const QWidget *titleBar = dock->titleBarWidget();
    const int th = titleBar ? titleBar->height() : 0;
    const QRect rect = dock->rect();
    QPainter painter(dock);
    if (dock->isFloating()) {
        painter.fillRect(rect, LTStyleValue<QColor>(QStringLiteral("DockWidget.floating.borderColor")));
        painter.fillRect(rect.adjusted(1, 1, -1, -1),
                         LTStyleValue<QColor>(QStringLiteral("DockWidget.floating.borderColor2")));
        painter.fillRect(rect.adjusted(3, th + 3, -3, -3), dock->palette().color(QPalette::Window));
    } else {
        painter.fillRect(rect, LTStyleValue<QColor>(QStringLiteral("DockWidget.borderColor")));
        painter.fillRect(QRect(0, th, rect.width(), 8),
                         gradientBetween(QStringLiteral("DockWidget.backgroundGradient"),
                                         QPointF(0, th), QPointF(0, th + 8)));
    }
}

// Acts on the window of a menu bar's window button: minimize, toggle maximized, close.
void actOnWindowButton(QWidget *window, int hint)
{
    switch (hint) {
    case Qt::WindowMinimizeButtonHint:
        window->showMinimized();
        break;
    case Qt::WindowMaximizeButtonHint:
        window->setWindowState(window->windowState() & Qt::WindowMaximized ? Qt::WindowNoState
                                                                            : Qt::WindowMaximized);
        break;
    case Qt::WindowCloseButtonHint:
        window->close();
        break;
    default:
        break;
    }
}

} // namespace

bool LTStyle::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ChildAdded)
        return QObject::eventFilter(watched, event);

    // Roll-out menus drop from the arrow strip of their item.
    if (auto *menu = qobject_cast<QMenu *>(watched)) {
        QMenuBar *bar = qobject_cast<QMenuBar *>(menu->parentWidget());
        const bool rollOut = pressedBraceToolButton || (bar && isRollOutText(menu->title()));
        if (rollOut && type == QEvent::Show)
            placeRollOutMenu(menu, bar, pressedBraceToolButton);
    }

    // Column menu of a horizontal header (the filter sits on its viewport).
    if (type == QEvent::MouseButtonPress) {
        if (auto *header = qobject_cast<QHeaderView *>(watched->parent())) {
            if (runHeaderColumnMenu(header, static_cast<QMouseEvent *>(event)))
                return true;
        }
    }

    if (type == QEvent::Paint) {
        auto *list = qobject_cast<QListView *>(watched->parent());
        if (list && list->viewMode() == QListView::IconMode)
            paintIconModeBand(list);

        auto *toolBox = qobject_cast<LTToolBox *>(watched->parent());
        auto *page = qobject_cast<QWidget *>(watched);
        if (toolBox && page) {
            const int index = toolBox->indexOf(page);
            if (index >= 0 && toolBox->widget(index) == page)
                paintToolBoxPageTop(page);
        }
    }

    // The add-tab button after the last tab.
    QTabBar *tabBar = qobject_cast<QTabBar *>(watched);
    if (!tabBar)
        tabBar = qobject_cast<QTabBar *>(watched->parent());
    if (tabBar
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick)
        && addTabButtonRect(tabBar).contains(tabBar->mapFromGlobal(QCursor::pos()))) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (type == QEvent::MouseButtonPress) {
            if (mouse->button() == Qt::LeftButton)
                pressedAddTabBar = tabBar;
            tabBar->update();
        } else if (type == QEvent::MouseButtonRelease) {
            if (pressedAddTabBar && mouse->button() == Qt::LeftButton) {
                if (QWidget *tabWidget = pressedAddTabBar->parentWidget())
                    QMetaObject::invokeMethod(tabWidget, "addTabRequested", Qt::AutoConnection);
                pressedAddTabBar = nullptr;
            }
            tabBar->update();
        }
        return true;
    }

    if (auto *dock = qobject_cast<QDockWidget *>(watched)) {
        if (type == QEvent::Paint) {
            paintDockWidget(dock);
        } else if (type == QEvent::DynamicPropertyChange) {
            if (QWidget *titleBar = dock->titleBarWidget())
                titleBar->update();
        }
    }

    if (auto *button = qobject_cast<QToolButton *>(watched)) {
        const bool rollOut = isRollOutText(button->text());
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            pressedBraceToolButton = rollOut ? button : nullptr;
        } else if (type == QEvent::ToolTip && rollOut) {
            const QString text = button->text();
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                               text.mid(1, text.size() - 2), button);
            return true;
        }
    }

    // Hover and pressed looks are painted by the style; repaint on every pointer change.
    if (watched->isWidgetType()
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseMove || type == QEvent::Enter || type == QEvent::Leave)) {
        auto *widget = static_cast<QWidget *>(watched);
        if (type == QEvent::MouseButtonRelease) {
            pressedAddTabBar = nullptr;
            pressedBraceToolButton = nullptr;
        }
        if (type == QEvent::MouseMove) {
            if (QWidget *parent = widget->parentWidget())
                parent->update();
        }
        widget->update();
    }

    // The menu bar doubles as the window's title bar.
    if (auto *bar = qobject_cast<QMenuBar *>(watched)) {
        // The title it paints is its new parent's from now on.
        if (type == QEvent::ParentChange && bar->parentWidget())
            bar->parentWidget()->installEventFilter(menuBarTitleWatcher);
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove
            || type == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const int hit = titleBarButtonAt(bar, mouse->pos());
            bar->update();
            if (type == QEvent::MouseMove) {
                if (bar == pressedMenuBar && pressedTitleBarButton == 0) {
                    if (mouse->buttons() & Qt::LeftButton)
                        pressedMenuBar->window()->move(mouse->globalPos() - menuBarPressPos);
                    return true;
                }
            } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
                pressedMenuBar = nullptr;
                const int armed = pressedTitleBarButton;
                pressedTitleBarButton = 0;
                if (hit != 0 && hit == armed) {
                    actOnWindowButton(bar->window(), hit);
                    return true;
                }
            } else if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
                if (hit != 0 || !bar->actionAt(mouse->pos())) {
                    if (hit != 0)
                        pressedTitleBarButton = hit;
                    pressedMenuBar = bar;
                    if (hit == 0)
                        menuBarPressPos = mouse->pos();
                }
            }
        }
    }

    return QObject::eventFilter(watched, event);
}
