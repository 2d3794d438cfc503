#pragma once

// The small widgets the adjustment dialogs are built from: a fixed 250 x 250 square that shows a
// dialog's preview centred over the skin's background pattern, and a slider and a numeric field
// that together edit one adjustment factor. A pair works either adding a value to a colour
// component or multiplying the component by a factor; each widget keeps the last value of the
// mode it leaves, so switching back and forth restores what was set. A dialog pairs them: the
// slider's scaleValueChanged goes to the spin box's setValue, the spin box's valueChanged to the
// slider's setValueDouble, and it listens to the spin box alone. GUI thread only.

#include <QDoubleSpinBox>
#include <QImage>
#include <QSlider>
#include <QWidget>

namespace Filters {
// How a factor changes a component: 0 multiplies, any other value adds.
enum TYPE_CHANGE { MULTIPLY = 0, ADD = 1 };
// The kind of row a factor widget edits: 0 red, green, blue or alpha; 1 saturation, value or
// contrast. Stored only: the ranges do not depend on it.
enum COLOR_MODEL { RGB_MODEL = 0, HSV_MODEL = 1 };
} // namespace Filters

// Shows one image unscaled in the middle of a fixed 250 x 250 square, over the skin picture
// "background" behind the image alone.
class ImagePreview : public QWidget
{
    Q_OBJECT

public:
    explicit ImagePreview(QWidget *parent = nullptr);

    // Stores the image and schedules a repaint.
    void setImage(const QImage &image);
    QImage image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

// A slider over one factor: add mode -255 to 255; multiply mode positions 0 to 200, where
// positions up to 100 are hundredths and each stepDivisor positions above 100 one whole factor.
class ColorSlider : public QSlider
{
    Q_OBJECT

public:
    ColorSlider(QWidget *parent, Filters::COLOR_MODEL model, Filters::TYPE_CHANGE type);

    // True in add mode.
    bool typeFactor() const { return m_typeFactor; }
    Filters::COLOR_MODEL colorModel() const { return m_colorModel; }
    // Stores the model and applies the mode's settings again.
    void setColorModel(Filters::COLOR_MODEL model);

signals:
    // The factor for the current position.
    void scaleValueChanged(double factor);

public slots:
    // Shows a factor as a position without emitting any signal.
    void setValueDouble(double factor);
    // Non-zero: add mode. The position of the mode left is kept for switching back.
    void setTypeFactor(int type);
    // Both modes back to their defaults (0 and 100); the change is announced.
    void setDefaultValues();

private slots:
    void valueScaled(int position);

private:
    void applySettings();

    bool m_typeFactor;
    Filters::COLOR_MODEL m_colorModel;
    double m_stepDivisor = 5.0;
    int m_savedAddValue = 0;
    int m_savedMultiplyValue = 100;
};

// A numeric field over one factor, two decimals: add mode -255 to 255 in steps of 1, multiply
// mode 0 to 20 in steps of 0.01.
class ColorSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    ColorSpinBox(QWidget *parent, Filters::COLOR_MODEL model, Filters::TYPE_CHANGE type);

    bool typeFactor() const { return m_typeFactor; }
    Filters::COLOR_MODEL colorModel() const { return m_colorModel; }
    void setColorModel(Filters::COLOR_MODEL model);

public slots:
    void setTypeFactor(int type);
    // Both modes back to their defaults (0 and 1.0); the change is announced.
    void setDefaultValues();

private:
    void applySettings();

    bool m_typeFactor;
    Filters::COLOR_MODEL m_colorModel;
    double m_savedAddValue = 0.0;
    double m_savedMultiplyValue = 1.0;
};
