#pragma once

// The slider and spin-box panels of the numeric options: a SliderEx on the left and a spin box
// on the right inside one panel widget, kept in step through an Adapter that converts between
// slider positions and values with a factor (the option's single step).
//
// A TemplateOption object builds one panel and is owned by the option that made it; the panel
// widget belongs to the option's widget tracking or to the container it is put into, and may
// go first (widget() then reads null and every setter does nothing). The adapter, spin box and
// slider are children of the panel. GUI thread only.

#include "options/sizeoption.h"
#include "options/toolwidget.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QObject>
#include <QPointer>
#include <QSlider>
#include <QString>

class QMouseEvent;
class QWheelEvent;

// Converts slider positions to values (position x factor) and back (value / factor, rounded),
// and relays the start and end of a change.
class Adapter : public QObject
{
    Q_OBJECT

public:
    Adapter(double factor, QObject *parent = nullptr);

    double factor() const { return m_factor; }
    void setFactor(double factor) { m_factor = factor; }

public slots:
    // A slider position: sliderValueChanged with position x factor (as double, then truncated).
    void setSliderValue(int value);
    void setSliderValue(double value);
    // A spin-box value: beginChange, spinBoxValueChanged with the nearest slider position,
    // endChange.
    void setSpinBoxValue(int value);
    void setSpinBoxValue(double value);
    // valueChanged with position v x factor (truncated, then as double).
    void emitValueChanged(int v);

signals:
    void spinBoxValueChanged(int value);
    void sliderValueChanged(int value);
    void sliderValueChanged(double value);
    void beginChange();
    void endChange();
    void valueChanged(double value);
    void valueChanged(int value);

private:
    double m_factor;
};

// A horizontal slider whose track has a movable middle mark: below the middle the track's left
// half covers minimum to middle, above it the right half covers middle to maximum. minimum(),
// maximum() and middle() are the slider's own positions; the QAbstractSlider range is derived
// from them and from the half the value lies in.
class SliderEx : public QSlider
{
    Q_OBJECT

public:
    explicit SliderEx(QWidget *parent = nullptr);

    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setMiddle(int middle);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int middle() const { return m_middle; }
    bool isUpperHalf() const { return m_upperHalf; }

    // Derives the QAbstractSlider range from the fields and the current half.
    void updateRange();

public slots:
    // Moves the thumb to v without any signal.
    void setCustomValue(int v);
    // Takes the half and range that v lies in, without any signal, so that a plain setValue(v)
    // that follows is not clamped by the range of the other half.
    void setModeFor(int v);

signals:
    void beginChange();
    void endChange();
    // True while a drag runs: the spin box is muted meanwhile.
    void blockOutSignals(bool value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private slots:
    void setValuePrivate(int v);

private:
    void connectModeSwitch();

    int m_minimum = 0;
    int m_maximum = 2;
    int m_middle = 1;
    bool m_upperHalf = false;
    QMetaObject::Connection m_modeSwitch;
};

// One panel of a numeric option. T is the value type, Spin the spin box, Container the panel.
template<typename T, typename Spin, typename Container>
class TemplateOption
{
public:
    explicit TemplateOption(QWidget *parent) { makeObjects(1.0, parent); }
    TemplateOption(const TemplateOption &) = delete;
    TemplateOption &operator=(const TemplateOption &) = delete;
    virtual ~TemplateOption() = default;

    // Connects the panel's value report to member (a SIGNAL or SLOT string) of receiver.
    virtual bool connectToValueChangedPrivate(const QObject *receiver, const char *member) = 0;
    // Connects the adapter's signal to member of receiver.
    virtual bool connectToAdapter(QObject *receiver, const char *signal, const char *member) = 0;

    // Builds the panel: slider then spin box in a row without margins, range 0 to 100, step 1.
    void makeObjects(double factor, QWidget *parent)
    {
        m_widget = new Container(parent);
        m_layout = new QHBoxLayout;
        m_layout->setSpacing(0);
        m_widget->setContentsMargins(0, 0, 0, 0);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_adapter = new Adapter(factor, m_widget);
        m_spinBox = new Spin(m_widget);
        m_slider = new SliderEx(m_widget);
        m_slider->setOrientation(Qt::Horizontal);
        m_layout->addWidget(m_slider, 0);
        m_layout->addWidget(m_spinBox, 0);
        m_widget->setLayout(m_layout);
        m_slider->setSingleStep(1);
        m_slider->setTickInterval(1);
        setMinimum(0);
        setMaximum(100);
        setSingleStep(1);
        setFlags(m_flags);
    }

    // The spin box takes v, clamped to its range.
    void setValue(T v)
    {
        if (m_widget)
            m_spinBox->setValue(v);
    }
    void setMinimum(T v)
    {
        if (!m_widget)
            return;
        m_spinBox->setMinimum(v);
        updateValues();
    }
    void setMaximum(T v)
    {
        if (!m_widget)
            return;
        m_spinBox->setMaximum(v);
        updateValues();
    }
    void setMiddle(T v)
    {
        m_middle = v;
        if (m_widget)
            updateValues();
    }
    // The factor of the adapter and the spin box's step.
    void setSingleStep(T v)
    {
        if (!m_widget)
            return;
        m_adapter->setFactor(double(v));
        m_spinBox->setSingleStep(v);
        updateValues();
    }
    // Bit 0 shows the slider, bit 1 the spin box.
    void setFlags(int f)
    {
        if (!m_widget)
            return;
        m_slider->setVisible(f & 1);
        m_spinBox->setVisible(f & 2);
    }
    void setSpinBoxSuffix(const QString &suffix)
    {
        if (m_widget)
            m_spinBox->setSuffix(suffix);
    }
    void setEnabled(bool enabled)
    {
        if (m_widget)
            m_widget->setEnabled(enabled);
    }

    // The panel; null once it has been destroyed.
    Container *widget() const { return m_widget.data(); }

    // Re-derives the slider's middle, range and position from the spin box (divisions by the
    // factor truncated toward zero).
    void updateValues()
    {
        if (!m_widget)
            return;
        const double f = m_adapter->factor();
        const int position = int(double(m_spinBox->value()) / f);
        m_slider->setMiddle(int(double(m_middle) / f));
        m_slider->setMinimum(int(double(m_spinBox->minimum()) / f));
        m_slider->setMaximum(int(double(m_spinBox->maximum()) / f));
        // The range mode follows the value against the middle now in force: a value placed
        // while the middle was another one may have left the slider in the other mode, and
        // setting the same value again reports no change that would switch it.
        m_slider->setModeFor(position);
        static_cast<QSlider *>(m_slider)->setValue(position);
    }

    // The panel's parts; null once the panel has been destroyed.
    Spin *spinBox() const { return m_widget ? m_spinBox : nullptr; }
    SliderEx *slider() const { return m_widget ? m_slider : nullptr; }
    Adapter *adapter() const { return m_widget ? m_adapter : nullptr; }

protected:
    QPointer<Container> m_widget;
    QHBoxLayout *m_layout = nullptr;
    Adapter *m_adapter = nullptr;
    Spin *m_spinBox = nullptr;
    SliderEx *m_slider = nullptr;
    T m_middle = 1;
    int m_flags = 3;
};

// The wiring both integer panels share.
void connectIntegerPanel(SliderEx *slider, SpinBoxEx *spinBox, Adapter *adapter);

// The integer panel of IntOption.
template<typename Container>
class IntOptionTemplate : public TemplateOption<int, SpinBoxEx, Container>
{
public:
    explicit IntOptionTemplate(QWidget *parent = nullptr)
        : TemplateOption<int, SpinBoxEx, Container>(parent)
    {
        connectSignals();
    }

    // The report is the adapter's valueChanged(int).
    bool connectToValueChangedPrivate(const QObject *receiver, const char *member) override
    {
        return bool(QObject::connect(this->m_adapter, SIGNAL(valueChanged(int)), receiver, member));
    }
    bool connectToAdapter(QObject *receiver, const char *signal, const char *member) override
    {
        return bool(QObject::connect(this->m_adapter, signal, receiver, member));
    }

private:
    void connectSignals() { connectIntegerPanel(this->m_slider, this->m_spinBox, this->m_adapter); }
};

// The zoom panel of ScaleIntOption: its spin box steps along the zoom ladder.
template<typename Container>
class ScaleOptionTemplate : public TemplateOption<int, SpinBoxMutableStep, Container>
{
public:
    explicit ScaleOptionTemplate(QWidget *parent = nullptr)
        : TemplateOption<int, SpinBoxMutableStep, Container>(parent)
    {
        connectSignals();
    }

    bool connectToValueChangedPrivate(const QObject *receiver, const char *member) override
    {
        return bool(QObject::connect(this->m_adapter, SIGNAL(valueChanged(int)), receiver, member));
    }
    bool connectToAdapter(QObject *receiver, const char *signal, const char *member) override
    {
        return bool(QObject::connect(this->m_adapter, signal, receiver, member));
    }

private:
    void connectSignals() { connectIntegerPanel(this->m_slider, this->m_spinBox, this->m_adapter); }
};

// The wiring of the real-valued panel (nothing muted: a slider drag reports every position).
void connectDoublePanel(SliderEx *slider, QDoubleSpinBox *spinBox, Adapter *adapter);

// The real-valued panel of DoubleOption: it reports only when the slider position changes.
template<typename Container>
class DoubleOptionTemplate : public TemplateOption<double, QDoubleSpinBox, Container>
{
public:
    explicit DoubleOptionTemplate(QWidget *parent = nullptr)
        : TemplateOption<double, QDoubleSpinBox, Container>(parent)
    {
        connectSignals();
    }

    // The report is the adapter's sliderValueChanged(double).
    bool connectToValueChangedPrivate(const QObject *receiver, const char *member) override
    {
        return bool(QObject::connect(
            this->m_adapter, SIGNAL(sliderValueChanged(double)), receiver, member));
    }
    bool connectToAdapter(QObject *receiver, const char *signal, const char *member) override
    {
        return bool(QObject::connect(this->m_adapter, signal, receiver, member));
    }

private:
    void connectSignals() { connectDoublePanel(this->m_slider, this->m_spinBox, this->m_adapter); }
};
