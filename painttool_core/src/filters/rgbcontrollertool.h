#pragma once

// The colour balance tool ("Color Balance..."): shifts (or multiplies) the red, green, blue and
// alpha components of every pixel of the current layer by values set in a dialog with a live
// preview. The tool owns its dialog and its computation thread; previews are computed on the
// thread from a copy of the layer scaled into the 250 x 250 preview, the full image when the user
// confirms, waited for in a local event loop (a progress dialog with Cancel after half a second).
// The whole result is committed into the main paint chain as one step.
//
// Everything but CalcRGBImage::run lives on the interface thread (see adjustmentframe.h).

#include "filters/factoradjustmenttool.h"

#include <atomic>

// The four factors in order red, green, blue, alpha.
struct RGBValues
{
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 0.0;
};

// The colour balance computation: each component plus (add mode) or times (multiply mode) its
// factor, truncated toward zero and bounded to 0 to 255.
class CalcRGBImage : public AdjustmentComputation
{
    Q_OBJECT

public:
    explicit CalcRGBImage(QObject *parent = nullptr);

    // The colour balance of the source as 32-bit premultiplied ARGB (the source is read
    // unpremultiplied); a null source gives a null image. With a stop flag given, the
    // computation ends early once it is set (its result is then incomplete and never shown).
    static QImage calcImage(const QImage &source, const RGBValues &factors,
        Filters::TYPE_CHANGE mode, const std::atomic_bool *stop = nullptr);

public slots:
    // Stores the image, factors and mode and starts the thread (it is not running).
    void start(const QImage &image, const RGBValues &factors, Filters::TYPE_CHANGE mode);

protected:
    void run() override;

private:
    RGBValues factors;
    Filters::TYPE_CHANGE typeChange = Filters::MULTIPLY;
};

class Ui_RGBControllerSettings
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    ImagePreview *preview = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QPushButton *reset = nullptr;
    QCheckBox *checkBox = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *label = nullptr;
    ColorSlider *redSlider = nullptr;
    ColorSpinBox *redSpinBox = nullptr;
    QLabel *label_2 = nullptr;
    ColorSlider *greenSlider = nullptr;
    ColorSpinBox *greenSpinBox = nullptr;
    QLabel *label_3 = nullptr;
    ColorSlider *blueSlider = nullptr;
    ColorSpinBox *blueSpinBox = nullptr;
    QLabel *label_4 = nullptr;
    ColorSlider *alphaSlider = nullptr;
    ColorSpinBox *alphaSpinBox = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

// The colour balance dialog: a preview, Reset, the hidden "Switch Factor" box (always checked:
// add mode), one slider and spin box per factor, OK and Cancel. It announces every change of a
// spin box (changedColor), Reset (resetPreview) and OK (signalApply, after closing).
class RGBControllerSettings : public FactorSettingsDialog
{
    Q_OBJECT

public:
    RGBControllerSettings(const QImage &image, QWidget *parent = nullptr);
    ~RGBControllerSettings() override;

    // Every factor back to 0 in add mode.
    void setDefaultValues() override;
    RGBValues colorValues() const;

    Ui_RGBControllerSettings *form() const { return ui; }

private:
    Ui_RGBControllerSettings *ui;
};

class RGBControllerTool : public FactorAdjustmentTool
{
    Q_OBJECT

public:
    static inline const QString UUID = QStringLiteral("{84666bdc-2862-4db9-870e-61e813c0ce2b}");

    explicit RGBControllerTool(QObject *parent = nullptr);

    QString uuid() const override { return UUID; }

    RGBControllerSettings *settingsDialog() const
    {
        return static_cast<RGBControllerSettings *>(m_settings);
    }
    CalcRGBImage *computation() const { return static_cast<CalcRGBImage *>(m_thread); }

protected:
    void startComputation(const QImage &image) override;
};

Q_DECLARE_METATYPE(RGBValues)
