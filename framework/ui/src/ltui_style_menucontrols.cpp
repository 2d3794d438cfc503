// The application style's menus and menu bar: pop-up menu entries (also those of a combo box's
// list), menu-bar titles with their roll-out and separator looks, and the menu bar's background,
// which doubles as the window's title bar with the corner picture, the window buttons and the
// window title.

#include "ltui_style.h"

#include "ltui_dockwidgettitlebar.h"
#include "ltui_style_helpers.h"
#include "ltui_styleconfig.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <QToolBar>

#include <algorithm>

namespace {

// Fills rect (left, top, width x height) as a rounded box with the given outline and gradient
// fill; the outline lies on the rectangle's last column and row.
void drawRoundedBox(QPainter *painter, const QRect &rect, const QString &penKey,
                    const QString &gradientKey)
{
    painter->setPen(LTStyleValue<QPen>(penKey));
    painter->setBrush(gradientBetween(gradientKey, rect.topLeft(), rect.bottomLeft()));
    painter->drawRoundedRect(rect.adjusted(0, 0, -1, -1), 2, 2, Qt::AbsoluteSize);
}

// The skin's colours for the roles the base style paints a menu entry with.
void applyMenuPalette(QPalette &palette)
{
    const struct {
        QPalette::ColorRole role;
        const char *key;
    } roles[] = {
        {QPalette::Highlight, "MenuItem.paletteHighlight"},
        {QPalette::Button, "MenuItem.paletteButton"},
        {QPalette::Dark, "MenuItem.paletteDark"},
        {QPalette::Light, "MenuItem.paletteLight"},
        {QPalette::Midlight, "MenuItem.paletteMidlight"},
        {QPalette::Shadow, "MenuItem.paletteShadow"},
        {QPalette::HighlightedText, "MenuItem.paletteHighlightedText"},
        {QPalette::ButtonText, "MenuItem.paletteButtonText"},
    };
    for (const auto &entry : roles)
        palette.setBrush(entry.role, QBrush(LTStyleValue<QColor>(QLatin1String(entry.key))));
}

} // namespace

void LTStyle::drawMenuControl(ControlElement element, const QStyleOption *option,
                              QPainter *painter, const QWidget *widget) const
{
    const auto *menuOption = qstyleoption_cast<const QStyleOptionMenuItem *>(option);

    if (element == CE_MenuBarEmptyArea) {
        // The background alone needs no particular option type.
        const QRect &r = option->rect;
        painter->fillRect(r, gradientBetween(QStringLiteral("MenuBarEmptyArea.backgroundGradient"),
                                             QPointF(0, 0), QPointF(0, r.bottom())));
        // The lines run from the widget's left edge whatever part of it is painted.
        painter->setPen(LTStyleValue<QPen>(QStringLiteral("MenuBarEmptyArea.borderTopPen")));
        painter->drawLine(QPoint(0, 0), QPoint(r.right(), 0));
        painter->setPen(LTStyleValue<QPen>(QStringLiteral("MenuBarEmptyArea.borderBottomPen1")));
        painter->drawLine(QPoint(0, r.bottom() - 1), QPoint(r.right(), r.bottom() - 1));
        painter->setPen(LTStyleValue<QPen>(QStringLiteral("MenuBarEmptyArea.borderBottomPen2")));
        painter->drawLine(QPoint(0, r.bottom()), QPoint(r.right(), r.bottom()));

        // Without its bar (or tool bar) there is no window to decorate: the background only.
        if (!widget)
            return;
        const auto *toolBar = qobject_cast<const QToolBar *>(widget);
        if (toolBar && toolBar->isMovable())
            return;
        drawMenuBarDecorations(option, painter, widget);
        return;
    }

    if (!menuOption) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    if (element == CE_MenuItem)
        drawMenuItem(*menuOption, painter, widget);
    else if (element == CE_MenuBarItem)
        drawMenuBarItem(*menuOption, painter, widget);
    else
        QProxyStyle::drawControl(element, option, painter, widget);
}

void LTStyle::drawMenuItem(const QStyleOptionMenuItem &option, QPainter *painter,
                           const QWidget *widget) const
{
    QStyleOptionMenuItem item = option;

    // A combo box's list paints its entries with the combo box as widget: they carry no check
    // marks, and without an icon their text moves into the icon column.
    if (qobject_cast<const QComboBox *>(widget)) {
        item.checkType = QStyleOptionMenuItem::NotCheckable;
        painter->fillRect(option.rect,
                          LTStyleValue<QColor>(QStringLiteral("MenuItem.backgroundColor2")));
        if (item.icon.isNull())
            item.rect.adjust(-16, 0, 0, 0);
    }
    const QRect r = item.rect;

    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
        painter->fillRect(r, LTStyleValue<QColor>(QStringLiteral("MenuItem.backgroundColor")));
        int textWidth = 0;
        const bool hasText = !item.text.isEmpty();
        if (hasText) {
            painter->setFont(item.font);
            drawItemText(painter, r, Qt::AlignCenter, item.palette, item.state & State_Enabled,
                         item.text, QPalette::Text);
            textWidth = item.fontMetrics.horizontalAdvance(item.text);
        }
        const int y = r.center().y() + 1;
        painter->setPen(LTStyleValue<QPen>(QStringLiteral("MenuItem.separator.borderPen")));
        if (hasText) {
            painter->drawLine(QPoint(r.left() + 2, y),
                              QPoint(r.center().x() - textWidth / 2 - 4, y));
            painter->drawLine(QPoint(r.center().x() + textWidth / 2 + 2, y),
                              QPoint(r.right() - 4, y));
        } else {
            painter->drawLine(QPoint(r.left() + 2, y), QPoint(r.right() - 4, y));
        }
        return;
    }

    painter->fillRect(option.rect,
                      LTStyleValue<QColor>((option.state & State_Selected)
                                               ? QStringLiteral("MenuItem.selected.backgroundColor")
                                               : QStringLiteral("MenuItem.backgroundColor")));
    const bool checked
        = item.checkType != QStyleOptionMenuItem::NotCheckable && option.checked;
    if (item.menuHasCheckableItems)
        item.maxIconWidth = std::max(item.maxIconWidth, 20);
    // The check mark is the skin's picture, drawn below; the base style draws none of its own.
    item.checkType = QStyleOptionMenuItem::NotCheckable;
    applyMenuPalette(item.palette);
    QProxyStyle::drawControl(CE_MenuItem, &item, painter, widget);

    if (checked) {
        // Radio entries show the same pictures as check-box entries.
        const QPixmap picture = LTStyleValue<QPixmap>(
            QStringLiteral("checkbox") + QStringLiteral("Checked")
            + ((option.state & State_Selected) ? QStringLiteral("Highlighted")
                                               : QStringLiteral("Default")));
        painter->drawPixmap(r.topLeft() + QPoint(5, (r.height() - picture.height()) / 2),
                            picture);
    }
}

void LTStyle::drawMenuBarItem(const QStyleOptionMenuItem &option, QPainter *painter,
                              const QWidget *widget) const
{
    const QRect r0 = option.rect;
    const auto *menuBar = qobject_cast<const QMenuBar *>(widget);
    // Judged on the full text: the bar's action carries the braces.
    const bool followed = actionFollowedBySeparator(menuBar, option.text);
    const bool rollout = isRollOutText(option.text);

    QStyleOptionMenuItem item = option;
    if (rollout)
        item.text = option.text.mid(1, option.text.size() - 2);

    painter->save();
    painter->setClipRect(r0);
    if (menuBar) {
        // The bar's own background, clipped to this title, lies under it.
        QStyleOptionMenuItem emptyArea;
        emptyArea.rect = menuBar->rect();
        drawControl(CE_MenuBarEmptyArea, &emptyArea, painter, widget);
    }
    if (followed) {
        painter->setClipping(false);
        painter->setPen(LTStyleValue<QPen>(QStringLiteral("MenuBarItem.followedByStepPen1")));
        painter->drawLine(r0.topRight(), r0.bottomRight());
        painter->setPen(LTStyleValue<QPen>(QStringLiteral("MenuBarItem.followedByStepPen2")));
        painter->drawLine(r0.topRight() + QPoint(-1, 0), r0.bottomRight() + QPoint(-1, 0));
    }
    painter->restore();

    const QRect r = r0.adjusted(0, 0, -((followed ? 6 : 0) + (rollout ? 20 : 0)), 0);

    if (rollout) {
        // The arrow box starts in the title's last column and fills most of the 20 pixels
        // reserved after it; no other background is drawn for a roll-out title.
        const int h = static_cast<int>(r.height() * 0.75);
        const int w = static_cast<int>(h * 0.9);
        const QRect box(r.topRight() + QPoint(0, (r.height() - h) / 2 + 1), QSize(w, h));
        drawRoundedBox(painter, box, QStringLiteral("MenuBarItem.rollout.borderPen"),
                       (option.state & State_Sunken)
                           ? QStringLiteral("MenuBarItem.rollout.pressed.backgroundGradient")
                           : QStringLiteral("MenuBarItem.rollout.backgroundGradient"));
        item.rect = box.adjusted(3, 3, -3, -3);
        item.state |= State_Sunken;
        drawPrimitive(PE_IndicatorArrowDown, &item, painter, nullptr);
    } else if (option.state & State_Enabled) {
        if (option.state & State_Sunken)
            drawRoundedBox(painter, r, QStringLiteral("MenuBarItem.pressed.borderPen"),
                           QStringLiteral("MenuBarItem.pressed.backgroundGradient"));
        else if (option.state & State_Selected)
            drawRoundedBox(painter, r, QStringLiteral("MenuBarItem.selected.borderPen"),
                           QStringLiteral("MenuBarItem.selected.backgroundGradient"));
    }

    QStyleOptionMenuItem label = item;
    label.rect = r;
    label.state &= ~State_Selected;
    QProxyStyle::drawControl(CE_MenuBarItem, &label, painter, widget);
}

void LTStyle::drawMenuBarDecorations(const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    const QRect &r = option->rect;
    const int m = (widget->height() - menuBarPixmap.height()) / 2;
    const QRect pictureRect = visualRect(option->direction, widget->rect(),
                                         QRect(r.topLeft() + QPoint(m, m), menuBarPixmap.size()));
    if (!menuBarPixmap.isNull())
        painter->drawPixmap(pictureRect, menuBarPixmap);

    const QPoint cursor = widget->mapFromGlobal(QCursor::pos());
    const int pressed = pressedMenuBar == widget ? pressedTitleBarButton : 0;

    const auto *menuBar = qobject_cast<const QMenuBar *>(widget);
    if (!menuBar)
        return;

    // The free area for the window title: right of the corner picture and the titles, left of
    // the window buttons (mirrored for right-to-left).
    const bool leftToRight = option->direction != Qt::RightToLeft;
    QRect free = r;
    free.setLeft(menuBarPixmap.width());
    const auto actions = menuBar->actions();
    for (QAction *action : actions) {
        const QRect geometry = menuBar->actionGeometry(action);
        // A hidden action has no place in the bar and must not narrow the free area.
        if (geometry.isNull())
            continue;
        if (leftToRight)
            free.setLeft(std::max(free.left(), geometry.right()));
        else
            free.setRight(std::min(free.right(), geometry.left()));
    }

    painter->setOpacity(1.0);
    const struct {
        int hint;
        const char *icon;
    } buttons[] = {
        {Qt::WindowMinimizeButtonHint, "titleBarMinimize"},
        {Qt::WindowMaximizeButtonHint, "titleBarMaximize"},
        {Qt::WindowCloseButtonHint, "titleBarClose"},
    };
    for (const auto &button : buttons) {
        const QRect box = titleBarButtonRect(menuBar, button.hint);
        if (box.isNull())
            continue;
        const bool under = box.contains(cursor);
        QString word = QStringLiteral("Normal");
        if (under && pressed == 0)
            word = QStringLiteral("Hover");
        else if (under && pressed == button.hint)
            word = QStringLiteral("Pressed");
        painter->drawPixmap(box, LTStyleValue<QPixmap>(QStringLiteral("titleBarButton%1").arg(word)));
        painter->drawPixmap(box, LTStyleValue<QPixmap>(QLatin1String(button.icon)));
        if (leftToRight)
            free.setRight(std::min(free.right(), box.left()));
        else
            free.setLeft(std::max(free.left(), box.right()));
    }

    free.adjust(m, m, -m, -m);
    QFont font = painter->font();
    font.setBold(true);
    painter->setFont(font);
    const QWidget *parent = menuBar->parentWidget();
    const QString title = parent
        ? qt_setWindowTitle_helperHelper(parent->windowTitle(), parent)
        : QString();
    const QString shown = QFontMetrics(font).elidedText(title, Qt::ElideRight, free.width());
    painter->setPen(LTStyleValue<QColor>(QStringLiteral("MenuBarEmptyArea.textColor")));
    painter->drawText(free, Qt::AlignLeft | Qt::AlignVCenter, shown);
}
