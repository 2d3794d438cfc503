/*
 * Draws a preview image in a fixed square and lets a slider and a numeric field act as two views
 * of one factor. Both factor widgets follow one scheme: a mode flag picks the range,
 * applySettings() installs it with the value saved for that mode, and switchTypeFactor() saves the
 * old value before changing over. The slider knows only whole positions, so valueScaled() turns a
 * position into a factor and setValueDouble() goes the other way silently, which keeps a connected
 * pair from echoing.
 */
#include "filters/filterpreviewwidgets.h"

#include "ltui_styleconfig.h"

#include <QBrush>
#include <QPainter>
#include <QSignalBlocker>

#include <cmath>

namespace {

// Switches a factor widget to add (type not 0) or multiply mode, keeping the value of the mode it
// leaves for its return; the switch itself announces nothing. Staying in the same mode leaves
// nothing to keep for later.
template<class Widget, class Value>
void switchTypeFactor(Widget *widget, int type, bool &typeFactor, Value &savedAdd,
    Value &savedMultiply, void (Widget::*applySettings)())
{
    const bool add = type != 0;
    if (add == typeFactor)
        return;
    const QSignalBlocker blocker(widget);
    // The value must be read before applySettings() changes the range, which could clamp it, and
    // the flag must change before that call, which reads it. A slider left at 120 in add mode thus
    // gets 120 back on its return.
    if (add)
        savedMultiply = widget->value();
    else
        savedAdd = widget->value();
    typeFactor = add;
    (widget->*applySettings)();
}

} // namespace

ImagePreview::ImagePreview(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(250, 250);
}

void ImagePreview::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void ImagePreview::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QRect target(QPoint(0, 0), m_image.size());
    // A 100 x 50 image lands at (75, 100). A larger one is centred as well and the widget's edges
    // cut it off.
    target.moveCenter(rect().center());
    QPainter painter(this);
    const QImage background
        = LTStyleConfig::instance()->value<QImage>(QStringLiteral("background"));
    if (!background.isNull())
        painter.fillRect(target, QBrush(background));
    painter.drawImage(target.topLeft(), m_image);
}

ColorSlider::ColorSlider(QWidget *parent, Filters::COLOR_MODEL model, Filters::TYPE_CHANGE type)
    : QSlider(parent)
    , m_typeFactor(type != Filters::MULTIPLY)
    , m_colorModel(model)
{
    connect(this, &QSlider::valueChanged, this, &ColorSlider::valueScaled);
    applySettings();
}

void ColorSlider::setColorModel(Filters::COLOR_MODEL model)
{
    // The current value is not saved first: the widget returns to the value last saved for its
    // mode, and a resulting change is announced.
    m_colorModel = model;
    applySettings();
}

void ColorSlider::applySettings()
{
    // The range comes before the value, because a saved -50 would be clamped to 0 while the range
    // is still 0 to 200.
    if (m_typeFactor) {
        setMaximum(255);
        setMinimum(-255);
        setValue(m_savedAddValue);
    } else {
        setMaximum(200);
        setMinimum(0);
        setValue(m_savedMultiplyValue);
    }
    setSingleStep(1);
}

void ColorSlider::valueScaled(int position)
{
    // In multiply mode 50 gives 0.5, 100 gives 1.0 and 150 gives 50 / 5 + 1 = 11, so fine steps
    // lie below 1 and coarse ones above.
    double factor = position;
    if (!m_typeFactor)
        factor = position <= 100 ? position / 100.0 : (position - 100) / m_stepDivisor + 1.0;
    emit scaleValueChanged(factor);
}

void ColorSlider::setValueDouble(double factor)
{
    // Without the blocker the rounded position would travel back to the field: 1.07 sits at
    // position 100, which would return as 1.0.
    const QSignalBlocker blocker(this);
    if (m_typeFactor) {
        setValue(int(factor));
        return;
    }
    const double position = factor <= 1.0 ? 100.0 * factor : (factor - 1.0) * m_stepDivisor + 100.0;
    // Rounds to the nearest position; plain truncation would put 0.57 at 56, since 100.0 * 0.57
    // falls just short of 57 in binary.
    setValue(int(std::floor(position + 0.5)));
}

void ColorSlider::setTypeFactor(int type)
{
    switchTypeFactor(this, type, m_typeFactor, m_savedAddValue, m_savedMultiplyValue,
        &ColorSlider::applySettings);
}

void ColorSlider::setDefaultValues()
{
    m_savedAddValue = 0;
    m_savedMultiplyValue = 100;
    // Only the active mode's value is shown now; the other default waits for the next switch. A
    // widget already at its default emits nothing.
    setValue(m_typeFactor ? 0 : 100);
}

ColorSpinBox::ColorSpinBox(QWidget *parent, Filters::COLOR_MODEL model, Filters::TYPE_CHANGE type)
    : QDoubleSpinBox(parent)
    , m_typeFactor(type != Filters::MULTIPLY)
    , m_colorModel(model)
{
    setDecimals(2);
    applySettings();
}

void ColorSpinBox::setColorModel(Filters::COLOR_MODEL model)
{
    m_colorModel = model;
    applySettings();
}

void ColorSpinBox::applySettings()
{
    if (m_typeFactor) {
        setMaximum(255);
        setMinimum(-255);
        // The field saves the factor itself, not a position, so a switch of mode and back loses
        // none of its two decimals.
        setValue(m_savedAddValue);
        setSingleStep(1);
    } else {
        setMaximum(20);
        setMinimum(0);
        setValue(m_savedMultiplyValue);
        setSingleStep(0.01);
    }
}

void ColorSpinBox::setTypeFactor(int type)
{
    switchTypeFactor(this, type, m_typeFactor, m_savedAddValue, m_savedMultiplyValue,
        &ColorSpinBox::applySettings);
}

void ColorSpinBox::setDefaultValues()
{
    m_savedAddValue = 0.0;
    m_savedMultiplyValue = 1.0;
    setValue(m_typeFactor ? 0.0 : 1.0);
}
