// Buttons and small indicators of the application style: tool-button panels, check boxes and
// radio buttons, arrows, the expand sign of tree views and the sort indicator of header sections.

#include "ltui_style.h"

#include "ltui_style_helpers.h"
#include "ltui_styleconfig.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <array>
#include <utility>
#include <vector>

namespace {

// The state words of the check-box and radio-button pictures: "Checked" or "Unchecked", then
// "Selected" (focused), "Hover" (enabled under the mouse) or "Default".
QString indicatorPictureKey(const char *prefix, QStyle::State state)
{
    const QString checkWord
        = (state & QStyle::State_On) ? QStringLiteral("Checked") : QStringLiteral("Unchecked");
    QString lookWord = QStringLiteral("Default");
    if (state & QStyle::State_HasFocus)
        lookWord = QStringLiteral("Selected");
    else if ((state & QStyle::State_MouseOver) && (state & QStyle::State_Enabled))
        lookWord = QStringLiteral("Hover");
    return QString(QLatin1String(prefix) + QStringLiteral("%1%2")).arg(checkWord).arg(lookWord);
}

// Draws picture at its own size around the rectangle's centre; lowerBy shifts it down by half
// of that many pixels (rounded), which the radio buttons use to sit a little low.
void drawIndicatorPicture(QPainter *painter, const QRect &rect, const QPixmap &picture, int lowerBy)
{
    if (picture.isNull())
        return;
    const QPoint centre = rect.center();
    const QPoint topLeft = centre
        - QPoint(qRound(picture.width() / 2.0), qRound((picture.height() - lowerBy) / 2.0));
    painter->drawPixmap(topLeft, picture);
}

// A tool button that is a tab bar's scroll button (or sits in a tab widget) is painted as a tab.
void drawTabLikeToolButton(
    const QStyle *style, const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    QStyleOptionTab tab;
    tab.rect = option->rect.adjusted(0, 0, 2, 0);
    tab.state = option->state;
    painter->fillRect(tab.rect.adjusted(0, 0, 0, -2),
        LTStyleValue<QColor>(QStringLiteral("PanelButtonTool.backgroundColor")));

    // The scroll button next to the tabs overlaps them by one pixel, so that its tab edge meets
    // the neighbouring tab's.
    const int arrowType = widget->property("arrowType").toInt();
    if (arrowType == Qt::LeftArrow && option->direction == Qt::LeftToRight)
        tab.rect.adjust(1, 0, 1, 0);
    else if (arrowType == Qt::RightArrow && option->direction == Qt::RightToLeft)
        tab.rect.adjust(-1, 0, -1, 0);

    style->drawControl(QStyle::CE_TabBarTabShape, &tab, painter, widget);
}

// Any other tool button: flat when idle; a filled box with an outline whose corner pixels stay
// open when hovered (on the element's edge) or checked (one pixel inside it).
void drawFlatToolButton(const QStyleOption *option, QPainter *painter)
{
    const QRect &r = option->rect;
    const QStyle::State state = option->state;
    if ((state & QStyle::State_MouseOver) && (state & QStyle::State_Enabled)) {
        painter->fillRect(r.adjusted(1, 1, -1, -1),
            LTStyleValue<QColor>(QStringLiteral("PanelButtonTool.stateMouseOver.backgroundColor")));
        painter->setPen(
            LTStyleValue<QPen>(QStringLiteral("PanelButtonTool.stateMouseOver.borderPen")));
        drawOpenCornerOutline(painter, r, 0);
        return;
    }
    if (state & QStyle::State_On) {
        painter->fillRect(r.adjusted(2, 2, -2, -2),
            LTStyleValue<QColor>(QStringLiteral("PanelButtonTool.stateOn.backgroundColor")));
        painter->setPen(LTStyleValue<QPen>(QStringLiteral("PanelButtonTool.stateOn.borderPen")));
        drawOpenCornerOutline(painter, r, 1);
    }
}

// The expand sign of a tree item with children: a plus while collapsed, a minus while expanded,
// in the painter's pen widened to 2 pixels (the wider pen stays). Branch lines are not drawn.
void drawBranchSign(const QStyleOption *option, QPainter *painter)
{
    QPen pen = painter->pen();
    pen.setWidth(2);
    painter->setPen(pen);
    if (!(option->state & QStyle::State_Children))
        return;
    const QPoint centre = option->rect.center();
    if (!(option->state & QStyle::State_Open))
        painter->drawLine(centre + QPoint(0, -2), centre + QPoint(0, 2));
    painter->drawLine(centre + QPoint(-2, 0), centre + QPoint(2, 0));
}

// The sort indicator of a header section: a black triangle with a tip two pixels wide, filling
// the option's rectangle, pointing down for SortUp and up for SortDown, whatever the skin.
void drawHeaderArrow(const QStyleOption *option, QPainter *painter)
{
    const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
    if (!header || header->sortIndicator == QStyleOptionHeader::None)
        return;
    const QRect &r = header->rect;
    if (r.isEmpty())
        return;

    QPixmap picture(r.size());
    picture.fill(Qt::transparent);
    {
        QPainter picturePainter(&picture);
        picturePainter.setPen(QPen(Qt::black));
        picturePainter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
        const int width = picture.width();
        const int bottom = picture.height() - 1;
        const QPoint points[4] = {QPoint(width / 2, bottom), QPoint(width / 2 - 1, bottom),
            QPoint(0, 0), picture.rect().topRight()};
        picturePainter.drawPolygon(points, 4, Qt::OddEvenFill);
    }

    if (header->sortIndicator == QStyleOptionHeader::SortUp) {
        painter->drawPixmap(r, picture);
    } else if (header->sortIndicator == QStyleOptionHeader::SortDown) {
        // Turned about the rectangle's bottom-right corner, the picture covers the same pixels.
        const QPoint corner = r.bottomRight();
        painter->translate(corner);
        painter->rotate(180);
        painter->drawPixmap(QPointF(-1.0, -1.0), picture);
        painter->rotate(-180);
        painter->translate(-corner);
    }
}

// The palette an arrow of the base style is drawn with: one shared by every arrow of the same
// colours. The base style draws an arrow from its button text colour (light and mid ones when
// disabled) and keeps the picture in the pixmap cache under the palette's identity; a palette
// changed for one paint (the combo and spin boxes' arrow colours) is a new palette at every paint,
// and each paint would cache one more picture, never found again, until the cache (10 MiB) held
// nothing else. A palette whose brushes are not plain colours is kept as it is.
QPalette sharedArrowPalette(const QPalette &palette)
{
    constexpr QPalette::ColorRole roles[] = {QPalette::ButtonText, QPalette::Light, QPalette::Mid};
    std::array<quint64, 3> colours;
    for (size_t i = 0; i < colours.size(); ++i) {
        const QBrush &brush = palette.brush(roles[i]);
        if (brush.style() != Qt::SolidPattern)
            return palette;
        colours[i] = brush.color().rgba64();
    }
    // A skin has a few arrow colours; the bound only keeps the list short whatever happens.
    static std::vector<std::pair<std::array<quint64, 3>, QPalette>> shared;
    for (const auto &entry : shared) {
        if (entry.first == colours)
            return entry.second;
    }
    if (shared.size() >= 64)
        shared.clear();
    QPalette arrowPalette;
    for (QPalette::ColorRole role : roles)
        arrowPalette.setBrush(role, palette.brush(role));
    shared.emplace_back(colours, arrowPalette);
    return arrowPalette;
}

} // namespace

void LTStyle::drawButtonPrimitive(PrimitiveElement element, const QStyleOption *option,
    QPainter *painter, const QWidget *widget) const
{
    if (!option || !painter)
        return;
    switch (element) {
    case PE_PanelButtonTool: {
        const QWidget *parent = widget ? widget->parentWidget() : nullptr;
        if (qobject_cast<const QTabBar *>(parent) || qobject_cast<const QTabWidget *>(parent))
            drawTabLikeToolButton(this, option, painter, widget);
        else
            drawFlatToolButton(option, painter);
        break;
    }
    case PE_IndicatorCheckBox:
        drawIndicatorPicture(painter, option->rect,
            LTStyleValue<QPixmap>(indicatorPictureKey("checkbox", option->state)), 0);
        break;
    case PE_IndicatorRadioButton:
        drawIndicatorPicture(painter, option->rect,
            LTStyleValue<QPixmap>(indicatorPictureKey("radiobutton", option->state)), 3);
        break;
    case PE_IndicatorBranch:
        drawBranchSign(option, painter);
        break;
    case PE_IndicatorHeaderArrow:
        drawHeaderArrow(option, painter);
        break;
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
    case PE_IndicatorArrowUp: {
        // The four arrows look as the base style draws them. The copy is a plain option: it
        // holds none of a derived option's fields.
        QStyleOption arrow(*option);
        arrow.type = QStyleOption::SO_Default;
        arrow.version = QStyleOption::Version;
        arrow.palette = sharedArrowPalette(option->palette);
        QProxyStyle::drawPrimitive(element, &arrow, painter, widget);
        break;
    }
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        break;
    }
}
