// The application style's control elements: the entry rule and the dispatch by element shared by
// all of them, and the elements of item views, header sections and tool bars.

#include "ltui_style.h"

#include "ltui_style_helpers.h"
#include "ltui_styleconfig.h"

#include <QCursor>
#include <QLayout>
#include <QLinearGradient>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPen>
#include <QStyleOption>
#include <QToolBar>
#include <QTreeView>

namespace {

// The skin gradient under key with its first two colours exchanged, for the pressed look of a
// header's drop-down strip. A gradient without stops stands for black at 0 and white at 1 (and
// so turns into white-to-black); one with a single stop keeps it, as there is nothing to swap.
QLinearGradient reversedGradient(const QLinearGradient &gradient)
{
    const QGradientStops stops = gradient.stops();
    if (stops.size() < 2)
        return gradient;
    QLinearGradient reversed(gradient.start(), gradient.finalStop());
    reversed.setColorAt(0.0, stops.at(1).second);
    reversed.setColorAt(1.0, stops.at(0).second);
    return reversed;
}

} // namespace

void LTStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                          const QWidget *widget) const
{
    if (!option || !painter)
        return;

    // Disabled elements are drawn faded, except inside menus, which grey their own entries. The
    // opacity is left on the painter for the caller's following steps.
    applyEntryOpacity(painter, option, widget);

    switch (element) {
    case CE_ItemViewItem:
    case CE_HeaderSection:
    case CE_ToolBar:
        drawItemControl(element, option, painter, widget);
        return;
    case CE_ToolBoxTab:
    case CE_TabBarTabLabel:
    case CE_TabBarTabShape:
        drawTabControl(element, option, painter, widget);
        return;
    case CE_ScrollBarAddPage:
    case CE_ScrollBarSubPage:
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine:
    case CE_ScrollBarSlider:
    case CE_PushButtonBevel:
    case CE_ToolButtonLabel:
    case CE_Splitter:
        drawScrollButtonControl(element, option, painter, widget);
        return;
    case CE_MenuItem:
    case CE_MenuBarItem:
    case CE_MenuBarEmptyArea:
        drawMenuControl(element, option, painter, widget);
        return;
    case CE_FocusFrame:
        // The skin shows focus through the elements themselves; the floating frame stays empty.
        return;
    default:
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
}

void LTStyle::drawItemControl(ControlElement element, const QStyleOption *option,
                              QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    case CE_ItemViewItem:
        if (const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option)) {
            drawItemViewItem(*item, painter, widget);
            return;
        }
        break;
    case CE_HeaderSection:
        if (const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option)) {
            drawHeaderSection(*header, painter, widget);
            return;
        }
        break;
    case CE_ToolBar:
        if (const auto *toolBar = qstyleoption_cast<const QStyleOptionToolBar *>(option)) {
            drawToolBar(*toolBar, painter, widget);
            return;
        }
        break;
    default:
        break;
    }
    // An option of another type than the element's carries none of the fields read here.
    QProxyStyle::drawControl(element, option, painter, widget);
}

void LTStyle::drawItemViewItem(const QStyleOptionViewItem &option, QPainter *painter,
                               const QWidget *widget) const
{
    // The base style draws a changed copy; the panel primitive gets the caller's option.
    QStyleOptionViewItem copy(option);

    if (qobject_cast<const QTreeView *>(widget)) {
        // The first cell of a selected row is bold; every cell starts one row lower so that the
        // panel's top line stays free.
        const bool rowStart = option.viewItemPosition == QStyleOptionViewItem::Beginning
            || option.viewItemPosition == QStyleOptionViewItem::OnlyOne;
        if ((option.state & State_Selected) && rowStart)
            copy.font.setBold(true);
        copy.rect.adjust(0, 1, 0, 0);
        QProxyStyle::drawControl(CE_ItemViewItem, &copy, painter, widget);
        return;
    }

    if (const auto *list = qobject_cast<const QListView *>(widget)) {
        if (list->viewMode() == QListView::IconMode) {
            if (option.state & State_Selected) {
                drawPrimitive(PE_PanelItemViewItem, &option, painter, widget);
                copy.palette.setColor(QPalette::Text,
                    LTStyleValue<QColor>(QStringLiteral("ItemViewItem.textColor")));
                copy.state &= ~State_Selected;
            }
            QProxyStyle::drawControl(CE_ItemViewItem, &copy, painter, widget);
            return;
        }
        // List mode: the item's own background, the item unselected, then the selection panel
        // over it.
        painter->fillRect(copy.rect.adjusted(2, 2, -2, -2), option.backgroundBrush);
        copy.state &= ~State_Selected;
        QProxyStyle::drawControl(CE_ItemViewItem, &copy, painter, widget);
        drawPrimitive(PE_PanelItemViewItem, &option, painter, widget);
        return;
    }

    QProxyStyle::drawControl(CE_ItemViewItem, &copy, painter, widget);
}

void LTStyle::drawHeaderSection(const QStyleOptionHeader &option, QPainter *painter,
                                const QWidget *widget) const
{
    const QRect r = option.rect;

    // Headers stay opaque even when disabled.
    painter->setOpacity(1.0);

    const QString gradientKey = QStringLiteral("HeaderSection.")
        + (option.sortIndicator == QStyleOptionHeader::None
                  ? QStringLiteral("backgroundGradient")
                  : QStringLiteral("backgroundGradient2"));
    QLinearGradient gradient = LTStyleValue<QLinearGradient>(gradientKey);
    gradient.setStart(0, 2);
    gradient.setFinalStop(0, r.height() - 3);
    painter->setBrush(gradient);

    // The first section is outlined from its own left edge; the others start one pixel left, so
    // that their left edge covers the right edge of the section before them.
    const QPen borderPen = LTStyleValue<QPen>(QStringLiteral("HeaderSection.borderPen"));
    painter->setPen(borderPen);
    const bool first = option.position == QStyleOptionHeader::Beginning
        || option.position == QStyleOptionHeader::OnlyOneSection;
    painter->drawRect(first ? r.adjusted(0, 0, -1, -1) : r.adjusted(-1, 0, -1, -1));

    // The drop-down hint needs the header itself: its column menu and the cursor over it.
    if (!widget)
        return;

    // The column menu, when open, stands just below the left edge of a section's drop-down
    // strip; that tells which section it belongs to.
    const QMenu *menu = widget->findChild<QMenu *>();
    const bool menuHere = menu
        && menu->pos() == widget->mapToGlobal(QPoint(r.right() - 19, widget->height()));
    const bool hasHint = option.orientation == Qt::Horizontal
        && (option.section > 0 || !option.text.isEmpty()) && (!menu || menuHere)
        && r.contains(widget->mapFromGlobal(QCursor::pos()))
        && (option.state & State_Active) && (option.state & State_Enabled);
    if (!hasHint)
        return;

    if (menuHere) {
        painter->setBrush(reversedGradient(gradient));
        painter->setPen(borderPen);
        painter->drawRect(r.adjusted(r.width() - 20, 0, -1, -1));
    }

    painter->setPen(LTStyleValue<QPen>(QStringLiteral("HeaderSection.borderLeftPen")));
    painter->drawLine(QPoint(r.right() - 19, 1), QPoint(r.right() - 19, r.bottom() - 1));

    // The arrow's row is fixed; it does not follow the section's top.
    QStyleOptionHeader arrow;
    arrow.sortIndicator = QStyleOptionHeader::SortUp;
    arrow.rect = QRect(r.right() - 13, 10, 8, 4);
    drawPrimitive(PE_IndicatorHeaderArrow, &arrow, painter, widget);
}

void LTStyle::drawToolBar(const QStyleOptionToolBar &option, QPainter *painter,
                          const QWidget *widget) const
{
    if (option.toolBarArea != Qt::LeftToolBarArea) {
        drawControl(CE_MenuBarEmptyArea, &option, painter, widget);
        return;
    }

    const QRect R = option.rect;
    // Without the tool bar, it is painted as standing at its parent's origin with no bar above
    // it and no window: band, lines, handle and body; no title, and nothing is moved.
    const int x = widget ? widget->x() : 0;
    const int y = widget ? widget->y() : 0;
    const QWidget *window = widget ? widget->window() : nullptr;

    // Another bar directly above (not a button inside one) lets the band start one pixel higher
    // only, so the two bars join.
    bool barAbove = false;
    if (widget && window != widget) {
        const QWidget *above = window->childAt(widget->mapTo(window, QPoint(0, -4)));
        barAbove = qobject_cast<const QToolBar *>(above) || qobject_cast<const QMenuBar *>(above);
    }
    QRect band = R.adjusted(-1, barAbove ? -1 : -6, -6, 0);
    band.setHeight(21);

    painter->fillRect(band, LTStyleValue<QColor>(QStringLiteral("ToolBar.backgroundColor")));
    painter->setPen(LTStyleValue<QPen>(QStringLiteral("ToolBar.borderPen")));
    painter->drawLine(band.bottomLeft() + QPoint(0, -1), band.bottomRight() + QPoint(-1, -1));
    painter->setPen(LTStyleValue<QPen>(QStringLiteral("ToolBar.borderPen2")));
    painter->drawLine(band.bottomLeft(), band.bottomRight() + QPoint(-1, 0));

    QLinearGradient bandGradient =
        LTStyleValue<QLinearGradient>(QStringLiteral("ToolBar.backgroundGradient"));
    bandGradient.setStart(0, 1);
    bandGradient.setFinalStop(0, band.bottom() - 2);
    const QRect titleRect = band.adjusted(1, 1, -1, -2);
    painter->fillRect(titleRect, bandGradient);

    if (widget) {
        painter->setPen(LTStyleValue<QColor>(QStringLiteral("AppPalette.active.windowTextColor")));
        painter->drawText(titleRect, Qt::AlignCenter, widget->windowTitle());
    }

    // The resize handle covers the rightmost 6 pixels over the whole height; it is drawn in the
    // window's coordinates, where the dock separators live.
    QStyleOption handle(1, QStyleOption::SO_Default);
    handle.state = State_None;
    QRect handleRect = R;
    handleRect.moveTo(x, y);
    handleRect.setLeft(handleRect.right() - 5);
    handle.rect = handleRect;
    painter->translate(-x, -y);
    drawPrimitive(PE_IndicatorDockWidgetResizeHandle, &handle, painter, window);
    painter->translate(x, y);

    // The body's gradient runs from the parent's left edge to the handle; with three stops the
    // last segment is squeezed to the last two pixels.
    const int bodyWidth = x + R.width() - 6;
    QLinearGradient bodyGradient =
        LTStyleValue<QLinearGradient>(QStringLiteral("ToolBar.backgroundGradient2"));
    QGradientStops stops = bodyGradient.stops();
    if (stops.size() == 3 && bodyWidth > 0) {
        // Kept inside the gradient's range for bars narrower than two pixels.
        stops[1].first = qBound(0.0, 1.0 - 2.0 / bodyWidth, 1.0);
        bodyGradient.setStops(stops);
    }
    bodyGradient.setStart(0, 22);
    bodyGradient.setFinalStop(bodyWidth, 22);
    painter->fillRect(R.adjusted(0, 22, -6, 0), bodyGradient);

    if (!widget)
        return;

    // The bar's own children are centred in its width left of the handle, at every paint.
    const int barWidth = widget->width();
    const QList<QWidget *> children =
        widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        const int left = static_cast<int>((barWidth - 5) / 2.0 - child->width() / 2.0);
        child->move(left, child->y());
    }
    if (QLayout *layout = widget->layout(); layout && layout->spacing() != 6)
        layout->setSpacing(6);
}
