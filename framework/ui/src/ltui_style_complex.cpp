// Complex controls of the application style: spin boxes, combo boxes, sliders and tool buttons
// painted from skin values; scroll bars and every other complex control are left to the base
// style. Geometry comes from the style's own sub-control rectangles and pixel metrics, and the
// arrows, tool-button labels and menu-bar items are painted through the style's own virtual
// operations, so that overrides of those are honoured.

#include "ltui_style.h"

#include "ltui_style_helpers.h"
#include "ltui_styleconfig.h"

#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>
#include <QWidget>

namespace {

// Opaque greys of the flat tool button that are not skin values.
const QColor FlatButtonHoverPen(148, 148, 148);
const QColor FlatButtonPen(109, 109, 109);
const QColor FlatButtonPressedText(81, 81, 81);
// The edit area of an editable combo box.
const QColor ComboEditArea(28, 28, 28);

// The border shared by spin boxes and combo boxes: the focus outline (when focused), four lines
// that leave the corner pixels open, and the inner fill with the gradient running from two rows
// below the top to two rows above the bottom.
void drawFieldFrame(QPainter *painter, const QRect &r, QStyle::State state, const QPen &focusPen,
    const QBrush &focusBrush, const QString &borderKey, const QString &gradientKey)
{
    if (state & QStyle::State_HasFocus) {
        painter->setPen(focusPen);
        painter->setBrush(focusBrush);
        drawFocusOutline(painter, r);
    }

    painter->setPen(LTStyleValue<QPen>(borderKey));
    drawOpenCornerOutline(painter, r, 1);

    QLinearGradient gradient = LTStyleValue<QLinearGradient>(gradientKey);
    gradient.setStart(r.topLeft() + QPoint(2, 2));
    gradient.setFinalStop(r.bottomLeft() + QPoint(2, -2));
    painter->fillRect(
        QRect(r.topLeft() + QPoint(2, 2), r.bottomRight() + QPoint(-2, -2)), gradient);
}

// The option of a spin box arrow: the spin box's state without State_On, sunken only while this
// arrow is the pressed sub-control, and the arrow colours as ButtonText.
QStyleOption spinArrowOption(const QStyleOptionSpinBox *spin, QStyle::SubControl which,
    const QRect &rect, const QString &colourKey, const QString &disabledColourKey)
{
    QStyleOption arrow;
    arrow.direction = spin->direction;
    arrow.fontMetrics = spin->fontMetrics;
    arrow.state = spin->state & ~QStyle::State_On;
    if (spin->activeSubControls == which && (spin->state & QStyle::State_Sunken)) {
        arrow.state |= QStyle::State_On | QStyle::State_Sunken;
    } else {
        arrow.state |= QStyle::State_Raised;
        arrow.state &= ~QStyle::State_Sunken;
    }
    arrow.rect = rect;
    arrow.palette = spin->palette;
    arrow.palette.setColor(QPalette::ButtonText, LTStyleValue<QColor>(colourKey));
    arrow.palette.setColor(
        QPalette::Disabled, QPalette::ButtonText, LTStyleValue<QColor>(disabledColourKey));
    return arrow;
}

} // namespace

void LTStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
    QPainter *painter, const QWidget *widget) const
{
    if (!option || !painter)
        return;

    // Disabled controls are drawn faded, except inside menus. The opacity stays on the painter.
    applyEntryOpacity(painter, option, widget);

    // Each painter below takes its option as its own type; an option of another type (or a tool
    // button painted without its widget, whose parent decides the look) goes to the base style.
    bool painted = false;
    switch (control) {
    case CC_SpinBox:
        if (const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option)) {
            drawSpinBoxControl(spin, painter, widget);
            painted = true;
        }
        break;
    case CC_ComboBox:
        if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
            drawComboBoxControl(combo, painter, widget);
            painted = true;
        }
        break;
    case CC_Slider:
        if (const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            drawSliderControl(slider, painter, widget);
            painted = true;
        }
        break;
    case CC_ToolButton:
        if (const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
            if (widget) {
                drawToolButtonControl(button, painter, widget);
                painted = true;
            }
        }
        break;
    default:
        break;
    }
    if (!painted)
        QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void LTStyle::drawSpinBoxControl(
    const QStyleOptionSpinBox *spin, QPainter *painter, const QWidget *widget) const
{
    const QRect r = spin->rect;
    drawFieldFrame(painter, r, spin->state,
        LTStyleValue<QPen>(QStringLiteral("SpinBox.hasFocus.borderPen")),
        QBrush(Qt::transparent, Qt::SolidPattern), QStringLiteral("SpinBox.borderPen"),
        (spin->state & State_On) ? QStringLiteral("SpinBox.stateOn.arrowsBackgroundGradient")
                                 : QStringLiteral("SpinBox.arrowsBackgroundGradient"));

    const QRect up = subControlRect(CC_SpinBox, spin, SC_SpinBoxUp, widget);
    const QColor editColour = LTStyleValue<QColor>(QStringLiteral("SpinBox.backgroundColor"));
    if (up.isNull()) {
        // No buttons: the whole inside is the edit field.
        painter->fillRect(
            QRect(r.topLeft() + QPoint(2, 2), r.bottomRight() + QPoint(-2, -2)), editColour);
        return;
    }

    // The edit field reaches one pixel into the buttons' column; the separator sits on it.
    painter->fillRect(
        QRect(r.topLeft() + QPoint(2, 2), QPoint(up.left() + 1, r.bottom() - 2)), editColour);
    painter->setPen(LTStyleValue<QPen>(QStringLiteral("SpinBox.borderPen2")));
    painter->drawLine(
        QPoint(up.left() + 1, up.top() + 1), QPoint(up.left() + 1, r.bottom() - up.top() - 1));

    if (spin->subControls & SC_SpinBoxUp) {
        const QStyleOption arrow = spinArrowOption(spin, SC_SpinBoxUp, up.adjusted(4, 3, 1, 2),
            QStringLiteral("SpinBox.arrowUpColor"), QStringLiteral("SpinBox.arrowUpDisabledColor"));
        drawPrimitive(PE_IndicatorArrowUp, &arrow, painter, widget);
    }
    if (spin->subControls & SC_SpinBoxDown) {
        const QRect downRect = subControlRect(CC_SpinBox, spin, SC_SpinBoxDown, widget);
        const QStyleOption arrow = spinArrowOption(spin, SC_SpinBoxDown,
            downRect.adjusted(4, 0, 1, -1), QStringLiteral("SpinBox.arrowDownColor"),
            QStringLiteral("SpinBox.arrowDownDisabledColor"));
        drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
    }
}

void LTStyle::drawComboBoxControl(
    const QStyleOptionComboBox *combo, QPainter *painter, const QWidget *widget) const
{
    const QRect r = combo->rect;
    drawFieldFrame(painter, r, combo->state,
        LTStyleValue<QPen>(QStringLiteral("ComboBox.hasFocus.borderPen")),
        QBrush(LTStyleValue<QColor>(QStringLiteral("ComboBox.hasFocus.backgroundColor")),
            Qt::SolidPattern),
        QStringLiteral("ComboBox.borderPen"),
        (combo->state & State_On) ? QStringLiteral("ComboBox.stateOn.backgroundGradient")
                                  : QStringLiteral("ComboBox.backgroundGradient"));

    const QRect a = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
    if (!combo->editable) {
        painter->setPen(LTStyleValue<QPen>(QStringLiteral("ComboBox.borderPen")));
        painter->drawLine(a.topLeft() + QPoint(0, 1), a.bottomLeft() + QPoint(0, -1));
    } else {
        painter->fillRect(
            QRect(r.topLeft() + QPoint(2, 2), QPoint(a.left() + 1, r.bottom() - 2)), ComboEditArea);
    }
    painter->setPen(LTStyleValue<QPen>(QStringLiteral("ComboBox.borderPen2")));
    painter->drawLine(a.topLeft() + QPoint(1, 1), a.bottomLeft() + QPoint(1, -1));

    QStyleOption arrow;
    arrow.direction = combo->direction;
    arrow.fontMetrics = combo->fontMetrics;
    arrow.state = combo->state & ~State_On;
    arrow.rect = a.adjusted(4, 3, 0, -1);
    arrow.palette = combo->palette;
    arrow.palette.setColor(
        QPalette::ButtonText, LTStyleValue<QColor>(QStringLiteral("ComboBox.arrowColor")));
    arrow.palette.setColor(QPalette::Disabled, QPalette::ButtonText,
        LTStyleValue<QColor>(QStringLiteral("ComboBox.arrowDisabledColor")));
    drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);

    // Left on the painter: the combo box writes its current text next with this painter and no
    // explicit text role, so the text takes this pen.
    painter->setPen(
        LTStyleValue<QColor>(combo->editable ? QStringLiteral("ComboBox.textColor")
                                             : QStringLiteral("ComboBox.notEditable.textColor")));
}

void LTStyle::drawSliderControl(
    const QStyleOptionSlider *slider, QPainter *painter, const QWidget *widget) const
{
    QStyleOptionSlider rest(*slider);
    const bool focus = slider->state & State_HasFocus;
    const bool hover = slider->state & State_MouseOver;
    const QString prefix
        = (focus || hover) ? QStringLiteral("Slider.hasFocus") : QStringLiteral("Slider");
    const QColor c1 = LTStyleValue<QColor>(prefix + QStringLiteral(".color1"));
    const QColor c2 = LTStyleValue<QColor>(prefix + QStringLiteral(".color2"));
    const QColor c3 = LTStyleValue<QColor>(prefix + QStringLiteral(".color3"));
    const QColor c4 = LTStyleValue<QColor>(prefix + QStringLiteral(".color4"));
    const bool horizontal = slider->orientation == Qt::Horizontal;

    if (rest.subControls & SC_SliderGroove) {
        const int thickness = pixelMetric(PM_SliderControlThickness, slider, widget);
        const int length = pixelMetric(PM_SliderLength, slider, widget);
        QRect g = subControlRect(CC_Slider, slider, SC_SliderGroove, widget);
        const int h = thickness / 2;
        // The groove lines stop half a handle short of either end.
        if (horizontal) {
            g.setLeft(g.left() + length / 2);
            g.setRight(g.right() - length / 2);
            painter->setPen(c1);
            painter->drawLine(g.x() + 1, g.y() + h - 2, g.right(), g.y() + h - 2);
            painter->setPen(c2);
            painter->drawLine(g.x(), g.y() + h - 1, g.right(), g.y() + h - 1);
            painter->setPen(c3);
            painter->drawLine(g.x() + 1, g.y() + h, g.right(), g.y() + h);
            painter->setPen(c4);
            painter->drawLine(g.x() + 1, g.y() + h + 1, g.right(), g.y() + h + 1);
        } else {
            // The vertical lines sit one pixel further toward the low side than the horizontal
            // ones.
            g.setTop(g.top() + length / 2);
            g.setBottom(g.bottom() - length / 2);
            painter->setPen(c1);
            painter->drawLine(g.x() + h - 3, g.y() + 1, g.x() + h - 3, g.bottom());
            painter->setPen(c2);
            painter->drawLine(g.x() + h - 2, g.y(), g.x() + h - 2, g.bottom());
            painter->setPen(c3);
            painter->drawLine(g.x() + h - 1, g.y() + 1, g.x() + h - 1, g.bottom());
            painter->setPen(c4);
            painter->drawLine(g.x() + h, g.y() + 1, g.x() + h, g.bottom());
        }
        rest.subControls &= ~SC_SliderGroove;
    }

    if (rest.subControls & SC_SliderHandle) {
        const QRect handle = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
        rest.subControls &= ~SC_SliderHandle;
        // Focus wins over hover.
        const QString word = focus ? QStringLiteral("Selected")
            : hover                ? QStringLiteral("Hover")
                                   : QStringLiteral("Normal");
        if (horizontal) {
            const QPixmap picture
                = LTStyleValue<QPixmap>(QStringLiteral("sliderHandleHorizontal%1").arg(word));
            if (!picture.isNull())
                painter->drawPixmap(
                    handle.left() + (handle.width() - picture.width()) / 2, handle.top(), picture);
        } else {
            const QPixmap picture
                = LTStyleValue<QPixmap>(QStringLiteral("sliderHandleVertical%1").arg(word));
            if (!picture.isNull())
                painter->drawPixmap(handle.right() - picture.width(),
                    handle.top() + (handle.height() - picture.height()) / 2, picture);
        }
    }

    // Tick marks and whatever else is asked for.
    QProxyStyle::drawComplexControl(CC_Slider, &rest, painter, widget);
}

void LTStyle::drawToolButtonControl(
    const QStyleOptionToolButton *button, QPainter *painter, const QWidget *widget) const
{
    const QRect r = button->rect;
    const State state = button->state;
    const QWidget *parent = widget->parentWidget();
    const bool inBar = qobject_cast<const QTabBar *>(parent)
        || qobject_cast<const QToolBar *>(parent) || qobject_cast<const QMenuBar *>(parent);
    const bool pressed = state & (State_Sunken | State_On);

    if (!inBar && button->icon.isNull() && (state & State_AutoRaise)) {
        // A flat button in a panel: a rounded gradient box, the label over it.
        const QString look
            = pressed ? QStringLiteral("ToolButton.pressed.") : QStringLiteral("ToolButton.");
        QLinearGradient gradient
            = LTStyleValue<QLinearGradient>(look + QStringLiteral("backgroundGradient"));
        gradient.setStart(0, r.top() + 1);
        gradient.setFinalStop(0, r.bottom() - 1);
        painter->setPen(LTStyleValue<QPen>(look + QStringLiteral("borderPen")));
        painter->setBrush(gradient);
        painter->drawRoundedRect(r.adjusted(0, 0, -1, -1), 2, 2, Qt::AbsoluteSize);

        painter->setPen((state & State_MouseOver) && (state & State_Enabled) ? FlatButtonHoverPen
                                                                             : FlatButtonPen);
        QStyleOptionToolButton label(*button);
        if (pressed)
            label.palette.setColor(QPalette::ButtonText, FlatButtonPressedText);
        drawControl(CE_ToolButtonLabel, &label, painter, widget);
        return;
    }

    const QString &text = button->text;
    if (isRollOutText(text)) {
        // A roll-out button looks like a roll-out item of the menu bar it stands in for.
        QStyleOptionMenuItem item;
        item.text = text;
        item.rect = r;
        item.state = state;
        item.palette = button->palette;
        item.palette.setColor(QPalette::Button, Qt::transparent);
        item.direction = button->direction;
        item.fontMetrics = button->fontMetrics;
        drawControl(CE_MenuBarItem, &item, painter, parent);
        return;
    }

    // A checked button is shown as a hovered raised one.
    QStyleOptionToolButton shown(*button);
    if (shown.state & State_On) {
        shown.state |= State_MouseOver | State_Raised;
        shown.state &= ~State_On;
    }
    if ((shown.state & State_MouseOver) && (shown.state & State_Enabled))
        shown.palette.setBrush(QPalette::ButtonText,
            QBrush(LTStyleValue<QColor>(QStringLiteral("ToolButton.stateOn.textColor")),
                Qt::SolidPattern));
    QProxyStyle::drawComplexControl(CC_ToolButton, &shown, painter, widget);
}
