/*
 * Keeps a slider and a spin box in step through an adapter that scales between positions and
 * values. A spin-box change is divided by the factor and moves the slider; a slider move is
 * multiplied by it and set in the spin box. The slider swaps its underlying range as the value
 * crosses the middle. The echo between the two dies out because setting an unchanged value emits
 * nothing, and the integer panel also moves its slider silently.
 */
#include "options/templateoption.h"

#include <QMouseEvent>
#include <QWheelEvent>

Adapter::Adapter(double factor, QObject *parent)
    : QObject(parent)
    , m_factor(factor)
{
    // Made first, so the report goes out before the slider follows a spin-box change.
    connect(this, &Adapter::spinBoxValueChanged, this, &Adapter::emitValueChanged);
}

void Adapter::setSliderValue(int value)
{
    setSliderValue(double(value));
}

void Adapter::setSliderValue(double value)
{
    // Position 7 with factor 0.5 goes out as 3.5 and as the truncated 3; each panel listens to the
    // overload of its own type.
    const double scaled = value * m_factor;
    emit sliderValueChanged(scaled);
    emit sliderValueChanged(int(scaled));
}

void Adapter::setSpinBoxValue(int value)
{
    setSpinBoxValue(double(value));
}

void Adapter::setSpinBoxValue(double value)
{
    emit beginChange();
    // The factor must not be zero. With factor 0.5 a value of 1.3 becomes 2.6, hence position 3,
    // and emitValueChanged then reports 1.5, not 1.3.
    emit spinBoxValueChanged(qRound(value / m_factor));
    emit endChange();
}

void Adapter::emitValueChanged(int v)
{
    const double scaled = v * m_factor;
    emit valueChanged(int(scaled));
    emit valueChanged(scaled);
}

SliderEx::SliderEx(QWidget *parent)
    : QSlider(parent)
{
    connectModeSwitch();
    updateRange();
    setOrientation(Qt::Horizontal);
}

void SliderEx::connectModeSwitch()
{
    // The handle is kept so that updateRange can cut just this link and leave other listeners of
    // valueChanged connected.
    m_modeSwitch = connect(this, &QSlider::valueChanged, this, &SliderEx::setValuePrivate);
}

void SliderEx::setMinimum(int minimum)
{
    m_minimum = minimum;
    updateRange();
}

void SliderEx::setMaximum(int maximum)
{
    m_maximum = maximum;
    updateRange();
}

void SliderEx::setMiddle(int middle)
{
    m_middle = middle;
    updateRange();
}

void SliderEx::updateRange()
{
    // The mode switch stays out while the range changes, so a value clamped by the new range
    // cannot switch the mode again from inside this call.
    disconnect(m_modeSwitch);
    // Either range puts the middle at the centre of the track. With minimum 0, middle 100 and
    // maximum 1600, the lower half uses 0 to 200 and the upper half -1400 to 1600.
    if (m_upperHalf) {
        QSlider::setMinimum(2 * m_middle - m_maximum);
        QSlider::setMaximum(m_maximum);
    } else {
        QSlider::setMinimum(m_minimum);
        QSlider::setMaximum(2 * m_middle - m_minimum);
    }
    connectModeSwitch();
}

void SliderEx::setCustomValue(int v)
{
    const bool wasBlocked = blockSignals(true);
    // Blocked signals keep the mode switch from running, so the half is chosen by hand, and before
    // setValue, which would clamp to the old range.
    setValuePrivate(v);
    setValue(v);
    blockSignals(wasBlocked);
}

void SliderEx::setModeFor(int v)
{
    const bool wasBlocked = blockSignals(true);
    setValuePrivate(v);
    blockSignals(wasBlocked);
}

void SliderEx::setValuePrivate(int v)
{
    // A value equal to the middle lies in both ranges and keeps the current half.
    if (!m_upperHalf && v > m_middle)
        m_upperHalf = true;
    if (m_upperHalf && v < m_middle)
        m_upperHalf = false;
    updateRange();
}

void SliderEx::mousePressEvent(QMouseEvent *event)
{
    emit beginChange();
    emit blockOutSignals(true);
    QSlider::mousePressEvent(event);
}

void SliderEx::mouseReleaseEvent(QMouseEvent *event)
{
    // The base settles the final position first. Unmuting then makes the spin box announce it, so
    // the drag's report goes out before endChange.
    QSlider::mouseReleaseEvent(event);
    emit blockOutSignals(false);
    emit endChange();
}

void SliderEx::wheelEvent(QWheelEvent *event)
{
    QSlider::wheelEvent(event);
    emit endChange();
}

void connectIntegerPanel(SliderEx *slider, SpinBoxEx *spinBox, Adapter *adapter)
{
    const auto spinBoxValueChanged = static_cast<void (QSpinBox::*)(int)>(&QSpinBox::valueChanged);
    const auto spinBoxValue = static_cast<void (Adapter::*)(int)>(&Adapter::setSpinBoxValue);
    const auto sliderValue = static_cast<void (Adapter::*)(int)>(&Adapter::setSliderValue);
    const auto sliderValueChanged
        = static_cast<void (Adapter::*)(int)>(&Adapter::sliderValueChanged);
    QObject::connect(slider, &SliderEx::blockOutSignals, spinBox, &SpinBoxEx::blockOutSignals);
    QObject::connect(spinBox, spinBoxValueChanged, adapter, spinBoxValue);
    QObject::connect(adapter, &Adapter::spinBoxValueChanged, slider, &SliderEx::setCustomValue);
    QObject::connect(slider, &QSlider::valueChanged, adapter, sliderValue);
    QObject::connect(slider, &SliderEx::beginChange, adapter, &Adapter::beginChange);
    QObject::connect(slider, &SliderEx::endChange, adapter, &Adapter::endChange);
    QObject::connect(adapter, sliderValueChanged, spinBox, &QSpinBox::setValue);
}

void connectDoublePanel(SliderEx *slider, QDoubleSpinBox *spinBox, Adapter *adapter)
{
    const auto spinBoxValueChanged
        = static_cast<void (QDoubleSpinBox::*)(double)>(&QDoubleSpinBox::valueChanged);
    const auto spinBoxValue = static_cast<void (Adapter::*)(double)>(&Adapter::setSpinBoxValue);
    const auto sliderValue = static_cast<void (Adapter::*)(int)>(&Adapter::setSliderValue);
    const auto sliderValueChanged
        = static_cast<void (Adapter::*)(double)>(&Adapter::sliderValueChanged);
    QObject::connect(spinBox, spinBoxValueChanged, adapter, spinBoxValue);
    // The half first: a position beyond the current half's range would otherwise be clamped
    // to its end, and the clamped position reported and shown in the spin box instead.
    QObject::connect(adapter, &Adapter::spinBoxValueChanged, slider, &SliderEx::setModeFor);
    QObject::connect(adapter, &Adapter::spinBoxValueChanged, slider,
        static_cast<void (QSlider::*)(int)>(&QSlider::setValue));
    // Here the slider moves with its signals on, so a typed 1.3 with factor 0.5 comes back to the
    // spin box as 1.5; that maps to position 3 again and the loop stops.
    QObject::connect(slider, &QSlider::valueChanged, adapter, sliderValue);
    QObject::connect(slider, &SliderEx::beginChange, adapter, &Adapter::beginChange);
    QObject::connect(slider, &SliderEx::endChange, adapter, &Adapter::endChange);
    QObject::connect(adapter, sliderValueChanged, spinBox, &QDoubleSpinBox::setValue);
}
