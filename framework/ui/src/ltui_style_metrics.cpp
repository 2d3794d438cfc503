// The measuring side of the application style: pixel metrics, style hints, sizes from contents,
// sub-control and sub-element rectangles. They give the skin its proportions: thin scroll bars
// without arrow buttons, slider and indicator sizes from the skin's pictures, menu-bar margins
// from the corner picture, room for a tab widget's add-tab button and roll-out menu-bar items
// ("{" text "}") as wide as the widest entry of their menu. Nothing is cached: every call reads
// the skin store, the widget and the option afresh.
//
// Options are taken through qstyleoption_cast; an option of another type, or a missing widget
// where the rule reads one, leaves the call to the base style. The one exception is the inner
// measure of a roll-out menu-bar item, which passes no widget on purpose.

#include "ltui_style.h"

#include "ltui_style_helpers.h"
#include "ltui_styleconfig.h"
#include "ltui_toolbox.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cstdint>

namespace {

// The width and height of a skin picture; a picture the skin lacks measures 0 x 0.
QSize skinPictureSize(const char *key)
{
    const QPixmap picture = LTStyleValue<QPixmap>(QLatin1String(key));
    return picture.isNull() ? QSize(0, 0) : picture.size();
}

// True when widget has a parent widget that is a tab widget with its add-tab button shown and
// the tab is the last one (or the only one) of its bar.
bool isLastTabBesideAddTabButton(const QWidget *widget, const QStyleOptionTab &tab)
{
    const QWidget *parent = widget ? widget->parentWidget() : nullptr;
    if (!parent || !parent->property("addTabButtonVisible").toBool())
        return false;
    return tab.position == QStyleOptionTab::End || tab.position == QStyleOptionTab::OnlyOneTab;
}

} // namespace

QSize contentsSize(QAction *action, const QFontMetrics &metrics)
{
    if (!action)
        return QSize(0, 0);
    return metrics.size(Qt::TextShowMnemonic, action->text());
}

int LTStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                         const QWidget *widget) const
{
    switch (metric) {
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
        // Tool buttons on a tab bar (the scroll arrows) do not shift their label when pressed.
        if (qobject_cast<const QToolButton *>(widget)
            && qobject_cast<const QTabBar *>(widget->parentWidget()))
            return 0;
        break;
    case PM_ScrollBarExtent:
        return 12;
    case PM_SliderControlThickness:
        return 20;
    case PM_SliderLength:
        // The horizontal handle picture's width serves vertical sliders as well.
        return skinPictureSize("sliderHandleHorizontalNormal").width();
    case PM_DockWidgetFrameWidth:
        return 3;
    case PM_TabBarTabHSpace:
        return QProxyStyle::pixelMetric(metric, option, widget) + 31;
    case PM_TabBarBaseOverlap:
        return 2;
    case PM_SplitterWidth:
        return 6;
    case PM_MenuPanelWidth:
        return 1;
    case PM_MenuBarItemSpacing:
        return 4;
    case PM_MenuBarVMargin:
        if (widget) {
            // Centre the tallest item on the corner picture (which is 4 pixels shorter than the
            // bar's own height, see CT_MenuBar).
            const QFontMetrics metrics = widget->fontMetrics();
            const int iconSize = pixelMetric(PM_SmallIconSize, nullptr, widget);
            int tallest = 0;
            if (qobject_cast<const QMenuBar *>(widget)) {
                const auto actions = widget->actions();
                for (QAction *action : actions) {
                    int height = 0;
                    if (!action->icon().isNull())
                        height = iconSize;
                    else if (!action->text().isEmpty())
                        height = contentsSize(action, metrics).height();
                    tallest = std::max(tallest, height);
                }
            }
            return (menuBarPixmap.height() + 4 - tallest) / 2;
        }
        break;
    case PM_MenuBarHMargin:
        if (widget)
            return widget->height() - menuBarPixmap.height() + menuBarPixmap.width();
        break;
    case PM_IndicatorWidth:
        return skinPictureSize("checkboxCheckedDefault").width() + 2;
    case PM_IndicatorHeight:
        return skinPictureSize("checkboxCheckedDefault").height();
    case PM_ExclusiveIndicatorWidth:
        return skinPictureSize("radiobuttonCheckedDefault").width() + 2;
    case PM_ExclusiveIndicatorHeight:
        return skinPictureSize("radiobuttonCheckedDefault").height();
    case PM_TabBarTabShiftHorizontal:
        return 0;
    case PM_TabBarTabShiftVertical:
        return -1;
    case PM_ToolBarItemMargin:
        return 2;
    case PM_LayoutTopMargin:
        // Pages of a tool box keep a gap below their caption.
        if (widget && qobject_cast<const LTToolBox *>(widget->parentWidget()))
            return 11;
        break;
    case PM_TabCloseIndicatorWidth:
    case PM_TabCloseIndicatorHeight:
        return 14;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int LTStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                       QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_EtchDisabledText:
        return 0;
    case SH_ComboBox_Popup:
        return 1;
    case SH_Table_GridLineColor:
        // Always opaque; a colour the skin lacks gives the value of an invalid colour.
        return static_cast<int>(LTStyleValue<QColor>(QStringLiteral("Table.gridLineColor")).rgb());
    case SH_TitleBar_ModifyNotification:
        return 0;
    case SH_DialogButtonLayout:
        return QDialogButtonBox::MacLayout;
    case SH_MessageBox_CenterButtons:
        return 0;
    case SH_Menu_FadeOutOnHide:
        return 1;
    case SH_FormLayoutLabelAlignment:
        return Qt::AlignRight;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QSize LTStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                const QWidget *widget) const
{
    if (!option)
        return QProxyStyle::sizeFromContents(type, option, size, widget);

    switch (type) {
    case CT_ToolButton: {
        const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
        if (!button || !widget)
            break;
        const QWidget *parent = widget->parentWidget();
        const bool onBar = qobject_cast<const QToolBar *>(parent)
            || qobject_cast<const QMenuBar *>(parent);
        // Flat text buttons outside tool and menu bars are tall (a tab bar parent included).
        if (!onBar && button->icon.isNull() && (button->state & State_AutoRaise)) {
            QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
            result.setHeight(47);
            return result;
        }
        if (isRollOutText(button->text)) {
            // Measured like a roll-out menu-bar item; the arrow area comes back in there.
            QStyleOptionMenuItem item;
            item.text = button->text;
            return sizeFromContents(CT_MenuBarItem, &item, QSize(size.width() - 25, size.height()),
                                    widget);
        }
        break;
    }
    case CT_MenuItem: {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (item && item->menuItemType == QStyleOptionMenuItem::Separator
            && !item->text.isEmpty())
            result.setHeight(item->fontMetrics.height());
        else
            result.rwidth() += skinPictureSize("checkboxCheckedDefault").width();
        return result;
    }
    case CT_MenuBarItem:
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option))
            return menuBarItemSize(*item, size, widget);
        break;
    case CT_MenuBar:
        return QProxyStyle::sizeFromContents(type, option, size, widget)
            .expandedTo(QSize(menuBarPixmap.width() + 20, menuBarPixmap.height() + 8));
    case CT_TabBarTab: {
        const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
        if (!tab || !widget)
            break;
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (isLastTabBesideAddTabButton(widget, *tab))
            result.rwidth() += AddTabButtonWidth;
        result.setHeight(std::max(result.height(), 29));
        return result;
    }
    case CT_Slider:
    case CT_ScrollBar: {
        const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (!slider)
            break;
        const int thickness = type == CT_Slider ? 20 : 12;
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (slider->orientation == Qt::Horizontal)
            result.setHeight(std::max(result.height(), thickness));
        else
            result.setWidth(std::max(result.width(), thickness));
        return result;
    }
    case CT_HeaderSection: {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        result.setHeight(std::max(result.height(), 23));
        return result;
    }
    case CT_ItemViewItem: {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        result.setHeight(std::max(result.height(), 21));
        return result;
    }
    default:
        break;
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

QSize LTStyle::menuBarItemSize(const QStyleOptionMenuItem &option, const QSize &size,
                               const QWidget *widget) const
{
    QStyleOptionMenuItem item = option;
    const auto *bar = qobject_cast<const QMenuBar *>(widget);
    const bool followedBySeparator = actionFollowedBySeparator(bar, item.text);
    const bool rollOut = isRollOutText(item.text);

    QSize result;
    const QMenu *menu = nullptr;
    if (rollOut) {
        if (const auto *button = qobject_cast<const QToolButton *>(widget)) {
            menu = button->menu();
            if (!menu && button->defaultAction())
                menu = button->defaultAction()->menu();
        } else if (const QAction *action = findAction(bar, item.text)) {
            menu = action->menu();
        }
    }
    if (menu) {
        // As wide as the widest entry, each measured as a roll-out item of its own without a
        // widget (so without menu or separator look-up): its narrowed text plus the arrow area.
        result = QSize(0, 0);
        const auto actions = menu->actions();
        for (QAction *action : actions) {
            item.text = QStringLiteral("{%1}").arg(action->text());
            QSize entry = contentsSize(action, option.fontMetrics);
            entry.rwidth() -= 25;
            result = sizeFromContents(CT_MenuBarItem, &item, entry, nullptr).expandedTo(result);
        }
    } else {
        result = QProxyStyle::sizeFromContents(CT_MenuBarItem, &option, size, widget);
    }

    if (followedBySeparator)
        result.rwidth() += 6;
    if (rollOut)
        result.rwidth() += 20;
    result.setHeight(std::max(result.height(), 24));
    return result;
}

QRect LTStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                              SubControl subControl, const QWidget *widget) const
{
    switch (control) {
    case CC_GroupBox:
        if (subControl == SC_GroupBoxLabel) {
            QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
            const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
            // A flat group box without a check box shows its title flush with the frame's left.
            if (box && (box->features & QStyleOptionFrame::Flat)
                && !(box->subControls & SC_GroupBoxCheckBox))
                rect.moveLeft(-3);
            return rect;
        }
        break;
    case CC_ToolButton:
        if (subControl == SC_ToolButtonMenu) {
            const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
            if (!button)
                break;
            // A roll-out button drops its menu from anywhere on it.
            if (isRollOutText(button->text))
                return button->rect;
            QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
            rect.setLeft(rect.left() + 2);
            return rect;
        }
        break;
    case CC_ComboBox:
        if (subControl == SC_ComboBoxEditField) {
            QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
            rect.setLeft(rect.left() + 2);
            return rect;
        }
        break;
    case CC_ScrollBar:
        if (const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option))
            return scrollBarRect(*slider, subControl, widget);
        break;
    default:
        break;
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

QRect LTStyle::scrollBarRect(const QStyleOptionSlider &option, SubControl subControl,
                             const QWidget *widget) const
{
    // The scroll bar has no arrow buttons: groove, pages and slider share the whole length.
    if (subControl == SC_ScrollBarAddLine || subControl == SC_ScrollBarSubLine)
        return QRect();

    const QRect &bounds = option.rect;
    const bool horizontal = option.orientation == Qt::Horizontal;
    const int maxLength = horizontal ? bounds.width() : bounds.height();

    int sliderLength = maxLength;
    if (option.maximum != option.minimum) {
        const int sliderMinimum = proxy()->pixelMetric(PM_ScrollBarSliderMin, &option, widget);
        // The range and the divisor are unsigned 32-bit values, so that the widest ranges do not
        // overflow; a divisor that wraps to 0 leaves the minimum length instead of dividing.
        const std::uint32_t range = static_cast<std::uint32_t>(option.maximum)
            - static_cast<std::uint32_t>(option.minimum);
        const std::uint32_t divisor = range + static_cast<std::uint32_t>(option.pageStep);
        qint64 length = sliderMinimum;
        if (divisor != 0)
            length = (qint64(option.pageStep) * maxLength) / qint64(divisor);
        if (length < sliderMinimum || range > 0x3fffffffu)
            length = sliderMinimum;
        if (length > maxLength)
            length = maxLength;
        sliderLength = static_cast<int>(length);
    }

    const int sliderStart = sliderPositionFromValue(option.minimum, option.maximum,
                                                    option.sliderPosition,
                                                    maxLength - sliderLength, option.upsideDown);
    const int afterSlider = maxLength - sliderStart - sliderLength;

    QRect rect;
    switch (subControl) {
    case SC_ScrollBarSubPage:
        rect = horizontal ? QRect(0, 0, sliderStart, bounds.height())
                          : QRect(0, 0, bounds.width(), sliderStart);
        break;
    case SC_ScrollBarAddPage:
        rect = horizontal ? QRect(sliderStart + sliderLength, 0, afterSlider, bounds.height())
                          : QRect(0, sliderStart + sliderLength, bounds.width(), afterSlider);
        break;
    case SC_ScrollBarSlider:
        rect = horizontal ? QRect(sliderStart, 0, sliderLength, bounds.height())
                          : QRect(0, sliderStart, bounds.width(), sliderLength);
        break;
    case SC_ScrollBarGroove:
        rect = bounds;
        break;
    default:
        break;
    }
    return visualRect(option.direction, bounds, rect);
}

QRect LTStyle::subElementRect(SubElement element, const QStyleOption *option,
                              const QWidget *widget) const
{
    if (!option)
        return QProxyStyle::subElementRect(element, option, widget);

    switch (element) {
    case SE_HeaderLabel: {
        QRect rect = QProxyStyle::subElementRect(element, option, widget);
        rect.setLeft(rect.left() + 4);
        return rect;
    }
    case SE_HeaderArrow:
        // Centred at the top of the section, whatever the section's own top.
        return QRect(option->rect.center().x() - 4, 2, 8, 4);
    case SE_TabWidgetTabContents: {
        const auto *frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame *>(option);
        if (!frame)
            break;
        QRect rect = QProxyStyle::subElementRect(element, option, widget);
        if (frame->shape == QTabBar::RoundedNorth)
            rect.setTop(rect.top() + 4);
        else
            rect.setBottom(rect.bottom() - 4);
        return rect;
    }
    case SE_ItemViewItemDecoration: {
        QRect rect = QProxyStyle::subElementRect(element, option, widget);
        if (const auto *list = qobject_cast<const QListView *>(widget)) {
            if (list->viewMode() == QListView::IconMode)
                rect.setBottom(rect.bottom() - 4);
        } else if (qobject_cast<const QTreeView *>(widget)) {
            rect.setTop(option->rect.top() + 2);
            rect.setBottom(option->rect.bottom() - 2);
        }
        return rect;
    }
    case SE_ItemViewItemText: {
        QRect rect = QProxyStyle::subElementRect(element, option, widget);
        if (const auto *list = qobject_cast<const QListView *>(widget)) {
            if (list->viewMode() == QListView::IconMode)
                rect.translate(0, -2);
            else if (option->direction == Qt::LeftToRight)
                rect.setLeft(rect.left() + 5);
            else
                rect.setRight(rect.right() - 5);
        }
        return rect;
    }
    case SE_TabBarTabRightButton: {
        // The tab's close button: placed from the unselected tab's geometry, so it does not jump
        // when the tab is selected, and left of the add-tab button on the last tab.
        const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
        if (!tab || !widget)
            break;
        QStyleOptionTab unselected = *tab;
        unselected.state &= ~State_Selected;
        QRect rect = QProxyStyle::subElementRect(element, &unselected, widget);
        rect.moveRight(static_cast<int>(tab->rect.right() - 1.5 * rect.top()));
        if (isLastTabBesideAddTabButton(widget, *tab))
            rect.translate(-AddTabButtonWidth, 0);
        return rect;
    }
    default:
        break;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}
