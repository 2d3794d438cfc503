// The application style's control elements of tool boxes and tab bars: the tab of a tool-box
// page, the label and the shape of a tab-bar tab, and the add-tab button that the shape paints as
// a pseudo tab over the right-most 24 pixels of the last tab. Each reads its skin keys afresh at
// every paint.

#include "ltui_style.h"

#include "ltui_style_helpers.h"
#include "ltui_styleconfig.h"

#include <QCursor>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QRegion>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

namespace {

// The text of the pseudo tab that carries the add-tab button's background; a tab with this text
// never gets a button of its own, which ends the recursion of the shape painting.
const QString addButtonMarker = QStringLiteral("dontdrawmeimtheaddbutton");

bool isLastTab(const QStyleOptionTab &tab)
{
    return tab.position == QStyleOptionTab::End || tab.position == QStyleOptionTab::OnlyOneTab;
}

// The add-tab button's rectangle for this tab: null for the pseudo tab itself and whenever the
// button is hidden or the widget is no tab bar.
QRect addButtonRectFor(const QStyleOptionTab &tab, const QWidget *widget)
{
    if (tab.text == addButtonMarker)
        return QRect();
    return addTabButtonRect(widget);
}

// CE_ToolBoxTab: outline, bottom and right lines, interior gradient, the open/closed arrow and
// the elided caption; the hovered look follows State_MouseOver.
void drawToolBoxTab(const QStyleOptionToolBox &box, QPainter *painter)
{
    const QRect r = box.rect;
    const bool hovered = box.state & QStyle::State_MouseOver;
    const QString look
        = hovered ? QStringLiteral("ToolBoxTab.mouseOver.") : QStringLiteral("ToolBoxTab.");

    painter->setPen(LTStyleValue<QPen>(look + QStringLiteral("borderPen")));
    painter->drawRect(r);
    painter->setPen(LTStyleValue<QPen>(look + QStringLiteral("borderBottomPen")));
    painter->drawLine(r.bottomLeft() + QPoint(1, 0), r.bottomRight());
    painter->setPen(LTStyleValue<QPen>(QStringLiteral("ToolBoxTab.borderRightPen")));
    painter->drawLine(r.bottomRight() + QPoint(0, -1), r.topRight() + QPoint(0, 1));
    painter->fillRect(r.adjusted(1, 1, -1, -1),
        gradientBetween(look + QStringLiteral("backgroundGradient"), QPointF(0, r.top() + 1),
            QPointF(0, r.bottom() - 1)));

    QString word = QStringLiteral("Left");
    if (box.state & QStyle::State_Selected)
        word = QStringLiteral("Down");
    else if (box.direction == Qt::LeftToRight)
        word = QStringLiteral("Right");
    const QPixmap arrow = LTStyleValue<QPixmap>(QStringLiteral("arrow%1").arg(word));

    const QRect textRect(r.left() + 42, r.top(), r.width() - 42, r.height());
    if (!arrow.isNull()) {
        // The arrow's height is centred on the tab's height alone, without the tab's top.
        const QRect logical(
            r.left() + 10, (r.height() - arrow.height()) / 2, arrow.width(), arrow.height());
        painter->drawPixmap(QStyle::visualRect(box.direction, textRect, logical).topLeft(), arrow);
    }

    painter->setPen(LTStyleValue<QColor>(look + QStringLiteral("textColor")));
    const QString text = box.fontMetrics.elidedText(box.text, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignVCenter, text);
}

// The outline and interior of an unselected tab (also the add-tab button's look): pressed,
// hovered or normal. addButton is the add-tab rectangle, where the tab never shows hover.
void drawUnselectedTab(const QStyleOptionTab &tab, const QRect &r, bool north,
    const QRect &addButton, QPainter *painter, const QWidget *widget)
{
    painter->save();
    painter->setClipRect(north ? r.adjusted(0, 0, 0, -2) : r.adjusted(0, 2, 0, 0), Qt::ReplaceClip);
    painter->setPen(LTStyleValue<QPen>(QStringLiteral("TabBarTabShape.borderPen")));
    painter->drawRect(r.adjusted(0, 0, -1, 0));

    // Hover needs the widget to place the cursor; a tab over which the bar's scroll arrow lies
    // is not hovered.
    bool hovered = false;
    if (widget && (tab.state & QStyle::State_Enabled)) {
        const QPoint cursor = widget->mapFromGlobal(QCursor::pos());
        const auto *button = qobject_cast<const QToolButton *>(widget->childAt(cursor));
        hovered = r.contains(cursor) && !addButton.contains(cursor)
            && (!button || button->arrowType() == Qt::NoArrow);
    }
    QString key = QStringLiteral("TabBarTabShape.backgroundGradient");
    if (tab.state & QStyle::State_Sunken)
        key = QStringLiteral("TabBarTabShape.pressed.backgroundGradient");
    else if (hovered)
        key = QStringLiteral("TabBarTabShape.hovered.backgroundGradient");
    const QPointF start = north ? QPointF(0, r.top() + 1) : QPointF(0, r.bottom() - 1);
    const QPointF finalStop = north ? QPointF(0, r.bottom()) : QPointF(0, r.top());
    painter->fillRect(r.adjusted(1, 1, -1, 0), gradientBetween(key, start, finalStop));
    painter->restore();

    painter->setPen(LTStyleValue<QPen>(QStringLiteral("TabBarTabShape.borderPen2")));
    if (north)
        painter->drawLine(r.bottomLeft() + QPoint(0, -1), r.bottomRight() + QPoint(0, -1));
    else
        painter->drawLine(r.topLeft() + QPoint(0, 1), r.topRight() + QPoint(0, 1));
    painter->setPen(LTStyleValue<QPen>(QStringLiteral("TabBarTabShape.borderPen3")));
    if (north)
        painter->drawLine(r.bottomLeft(), r.bottomRight());
    else
        painter->drawLine(r.topLeft(), r.topRight());
}

// The selected tab: outline without the base rows, interior, side columns, highlight line and
// its two corner pixels.
void drawSelectedTab(const QRect &r, bool north, QPainter *painter)
{
    painter->save();
    painter->setPen(LTStyleValue<QPen>(QStringLiteral("TabBarTabShape.selected.borderPen")));
    painter->setClipRect(north ? r.adjusted(0, 0, 0, -2) : r.adjusted(0, 2, 0, 0), Qt::ReplaceClip);
    painter->drawRect(r.adjusted(0, 0, -1, 0));
    painter->restore();

    const QPointF start = north ? QPointF(0, r.top() + 2) : QPointF(0, r.bottom() - 2);
    const QPointF finalStop = north ? QPointF(0, r.bottom()) : QPointF(0, r.top());
    painter->fillRect(north ? r.adjusted(2, 2, -2, 0) : r.adjusted(2, 0, -2, 0),
        gradientBetween(
            QStringLiteral("TabBarTabShape.selected.borderGradient"), start, finalStop));

    const QLinearGradient sides = gradientBetween(
        QStringLiteral("TabBarTabShape.selected.backgroundGradient"), start, finalStop);
    const int columnTop = north ? r.top() + 2 : r.top();
    painter->fillRect(QRect(r.right() - 1, columnTop, 1, r.height() - 1), sides);
    painter->fillRect(QRect(r.left() + 1, columnTop, 1, r.height() - 1), sides);

    painter->setPen(LTStyleValue<QPen>(QStringLiteral("TabBarTabShape.selected.borderPen2")));
    const int lineY = north ? r.top() + 1 : r.bottom() - 1;
    painter->drawLine(QPoint(r.left() + 2, lineY), QPoint(r.right() - 2, lineY));

    const QColor corner
        = LTStyleValue<QColor>(QStringLiteral("TabBarTabShape.selected.cornerColor"));
    const int cornerY = north ? r.top() + 1 : r.bottom() - 2;
    painter->fillRect(QRect(r.right() - 1, cornerY, 1, 1), corner);
    painter->fillRect(QRect(r.left() + 1, cornerY, 1, 1), corner);
}

} // namespace

void LTStyle::drawTabControl(ControlElement element, const QStyleOption *option, QPainter *painter,
    const QWidget *widget) const
{
    if (!option || !painter)
        return;

    if (element == CE_ToolBoxTab) {
        const auto *box = qstyleoption_cast<const QStyleOptionToolBox *>(option);
        if (box)
            drawToolBoxTab(*box, painter);
        else
            QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }

    const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
    if (!tab || (element != CE_TabBarTabLabel && element != CE_TabBarTabShape)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const bool shortened = addTabButtonShown(widget) && isLastTab(*tab);
    const QRect addButton = addButtonRectFor(*tab, widget);

    if (element == CE_TabBarTabLabel) {
        QStyleOptionTab label = *tab;
        label.palette.setColor(QPalette::WindowText,
            LTStyleValue<QColor>((tab->state & State_Selected)
                    ? QStringLiteral("TabBarTabLabel.selected.textColor")
                    : QStringLiteral("TabBarTabLabel.textColor")));
        if (shortened)
            label.rect.setWidth(label.rect.width() - AddTabButtonWidth);
        // The label never paints into the add-tab button or the 2-pixel gap left of it.
        QRegion clip(label.rect);
        if (!addButton.isNull())
            clip -= QRegion(addButton.adjusted(-2, 0, 0, 0));
        painter->save();
        painter->setClipRegion(clip, Qt::ReplaceClip);
        QProxyStyle::drawControl(CE_TabBarTabLabel, &label, painter, widget);
        painter->restore();
        return;
    }

    // CE_TabBarTabShape: every shape but north is painted with the base edge at the top.
    QRect r = tab->rect.adjusted(0, 0, -2, 0);
    if (shortened)
        r.setWidth(r.width() - AddTabButtonWidth);
    const bool north = tab->shape == QTabBar::RoundedNorth;
    if (tab->state & State_Selected)
        drawSelectedTab(r, north, painter);
    else
        drawUnselectedTab(*tab, r, north, addButton, painter, widget);

    if (addButton.isNull())
        return;
    // addButton is only ever non-null for a tab bar, so widget is set here.
    const QPoint cursor = widget->mapFromGlobal(QCursor::pos());
    painter->fillRect(addButton.adjusted(-2, 0, 0, -2),
        LTStyleValue<QColor>(QStringLiteral("TabBarTabShape.plusButton.regionColor")));

    QStyleOptionTab pseudo = *tab;
    pseudo.rect = addButton;
    pseudo.position = QStyleOptionTab::Beginning;
    pseudo.state &= ~(State_Selected | State_Sunken);
    pseudo.text = addButtonMarker;
    if (pressedAddTabBar == widget && addButton.contains(cursor))
        pseudo.state |= State_Sunken;
    drawControl(CE_TabBarTabShape, &pseudo, painter, widget);

    painter->setPen(LTStyleValue<QPen>(QStringLiteral("TabBarTabShape.plusButton.borderPen")));
    painter->setBrush(
        LTStyleValue<QColor>(QStringLiteral("TabBarTabShape.plusButton.backgroundColor")));
    QPolygon plus;
    plus << QPoint(4, 0) << QPoint(5, 0) << QPoint(5, 4) << QPoint(9, 4) << QPoint(9, 5)
         << QPoint(5, 5) << QPoint(5, 9) << QPoint(4, 9) << QPoint(4, 5) << QPoint(0, 5)
         << QPoint(0, 4) << QPoint(4, 4);
    plus.translate(addButton.topLeft() + QPoint(6, 8));
    painter->drawPolygon(plus, Qt::OddEvenFill);
}
