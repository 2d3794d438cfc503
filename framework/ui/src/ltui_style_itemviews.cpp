// The application style's panel behind one item of an item view: a rounded, gradient-filled
// panel with separator lines joining the cells of a row in list, tree and table views, and in
// icon-mode lists a highlight across the text rows and the icon rows of the selected item only.

#include "ltui_style.h"

#include "ltui_styleconfig.h"

#include <QAbstractItemView>
#include <QLinearGradient>
#include <QListView>
#include <QPainter>
#include <QPen>
#include <QStyleOption>

namespace {

// The rounded outline every item panel gets, with the painter's current pen and brush.
void drawRoundedPanel(QPainter *painter, const QRect &rect)
{
    painter->drawRoundedRect(
        QRectF(rect).adjusted(1.2, 1.2, -2.0, -2.0), 1.25, 1.25, Qt::AbsoluteSize);
}

// The skin gradient under key, running vertically from two rows below top to two rows above
// bottom.
QLinearGradient verticalGradient(const QString &key, const QRect &rect)
{
    QLinearGradient gradient = LTStyleValue<QLinearGradient>(key);
    gradient.setStart(0, rect.top() + 2);
    gradient.setFinalStop(0, rect.bottom() - 2);
    return gradient;
}

// A cell of a list, tree or table row. The fill goes first and the separator lines over it, so
// that the lines of neighbouring cells show where the cells meet.
void drawRowItemPanel(const QStyleOptionViewItem *item, QPainter *painter, const QWidget *widget)
{
    const QRect r = item->rect;
    const QString prefix = QStringLiteral("PanelItemViewItem.");
    const QString state = (item->state & QStyle::State_Selected)
        ? QStringLiteral("selectedAndSorted.")
        : QStringLiteral("notSelectedAndSorted.");
    const QLinearGradient gradient
        = verticalGradient(prefix + state + QStringLiteral("backgroundGradient"), r);
    painter->setPen(LTStyleValue<QPen>(prefix + state + QStringLiteral("borderPen")));

    // A cell showing an editor or another index widget keeps its own look.
    const auto *view = qobject_cast<const QAbstractItemView *>(widget);
    if (view && view->indexWidget(item->index))
        return;

    drawRoundedPanel(painter, r);

    QStyleOptionViewItem::ViewItemPosition position = item->viewItemPosition;
    if (item->direction == Qt::RightToLeft) {
        if (position == QStyleOptionViewItem::Beginning)
            position = QStyleOptionViewItem::End;
        else if (position == QStyleOptionViewItem::End)
            position = QStyleOptionViewItem::Beginning;
    }

    const auto lineInsideRight = [&] {
        painter->drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() + QPoint(-1, -1));
    };
    const auto linesAtLeft = [&] {
        painter->drawLine(r.topLeft() + QPoint(0, 1), r.bottomLeft() + QPoint(0, -1));
        painter->drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -1));
    };
    switch (position) {
    case QStyleOptionViewItem::Beginning:
        painter->fillRect(r.adjusted(2, 2, -1, -2), gradient);
        lineInsideRight();
        break;
    case QStyleOptionViewItem::Middle:
        painter->fillRect(r.adjusted(0, 2, -1, -2), gradient);
        lineInsideRight();
        linesAtLeft();
        break;
    case QStyleOptionViewItem::End:
        painter->fillRect(r.adjusted(0, 2, -2, -2), gradient);
        linesAtLeft();
        break;
    case QStyleOptionViewItem::OnlyOne:
        painter->fillRect(r.adjusted(2, 2, -2, -2), gradient);
        break;
    case QStyleOptionViewItem::Invalid:
        break;
    }
}

// The selected item of an icon-mode list: one panel across the text rows and one across the
// icon rows, both as wide as the item. The icon fill uses the skin's gradient untouched, so
// beyond the painter's origin it shows its last stop's flat colour.
void drawIconModeItemPanel(
    const QStyle *style, const QStyleOptionViewItem *item, QPainter *painter, const QWidget *widget)
{
    if (!(item->state & QStyle::State_Selected))
        return;
    const QRect r = item->rect;

    QRect text
        = style->subElementRect(QStyle::SE_ItemViewItemText, item, widget).adjusted(0, -1, 0, 0);
    text.setX(r.x());
    text.setWidth(r.width());
    painter->setPen(
        LTStyleValue<QPen>(QStringLiteral("PanelItemViewItem.iconMode.textRoundedBorderPen")));
    drawRoundedPanel(painter, text);
    painter->setPen(LTStyleValue<QPen>(QStringLiteral("PanelItemViewItem.iconMode.textBorderPen")));
    painter->fillRect(text.adjusted(2, 2, -2, -2),
        verticalGradient(QStringLiteral("PanelItemViewItem.iconMode.backgroundGradient"), text));

    QRect decoration = style->subElementRect(QStyle::SE_ItemViewItemDecoration, item, widget)
                           .adjusted(0, -2, 0, 2);
    decoration.setX(r.x());
    decoration.setWidth(r.width());
    painter->setPen(LTStyleValue<QPen>(
        QStringLiteral("PanelItemViewItem.iconMode.decorationRoundedBorderPen")));
    drawRoundedPanel(painter, decoration);
    painter->fillRect(decoration.adjusted(2, 2, -2, -2),
        LTStyleValue<QLinearGradient>(
            QStringLiteral("PanelItemViewItem.iconMode.decorationBackgroundGradient")));
}

} // namespace

void LTStyle::drawItemViewPrimitive(
    PrimitiveElement pe, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    if (pe != PE_PanelItemViewItem || !painter)
        return;
    // Item views always pass a view-item option; anything else has no position or index to
    // paint from and gets nothing.
    const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
    if (!item)
        return;
    const auto *list = qobject_cast<const QListView *>(widget);
    if (list && list->viewMode() == QListView::IconMode)
        drawIconModeItemPanel(this, item, painter, widget);
    else
        drawRowItemPanel(item, painter, widget);
}
