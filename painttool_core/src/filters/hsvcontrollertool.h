#pragma once

// The hue and saturation tool ("Hue/Saturation..."): changes the saturation and the value of
// every pixel of the current layer in the hue, saturation and value colour model, keeping its
// hue, then spreads or gathers the pixels' luminance around their mean (contrast), by values set
// in a dialog with a live preview. The tool owns its dialog and its computation thread; previews
// are computed on the thread from a copy of the layer scaled into the 250 x 250 preview, the full
// image when the user confirms, waited for in a local event loop (a progress dialog with Cancel
// after half a second). The whole result is committed into the main paint chain as one step.
//
// Everything but CalcHSVImage::run lives on the interface thread (see adjustmentframe.h).

#include "filters/factoradjustmenttool.h"

#include <atomic>

// The three factors in order saturation, value, contrast.
struct HSVValues
{
    double saturation = 0.0;
    double value = 0.0;
    double contrast = 0.0;
};

// The hue and saturation computation. Saturation and value are whole numbers 0 to 255 and the
// hue whole degrees (-1 for a grey), as QColor gives them; the conversions are QColor's results
// without making colours (hsvarithmetic.h), so results are the same bit for bit.
class CalcHSVImage : public AdjustmentComputation
{
    Q_OBJECT

public:
    explicit CalcHSVImage(QObject *parent = nullptr);

    // Saturation and value of every pixel plus (add mode) or times (multiply mode) the factors,
    // truncated toward zero and bounded to 0 to 255; hue and alpha kept, a grey stays grey. A
    // null source gives a null image; the loops end early once the stop flag is set.
    QImage calcImage(const QImage &source, const HSVValues &factors, Filters::TYPE_CHANGE mode);
    // Every pixel that is not black moves its components away from (positive) or toward
    // (negative) the mean luminance of those pixels, by (luminance - mean) * contrast / 100.
    QImage changeContrastImage(const QImage &source, double contrast);

    // The whole computation of one run on an image of any format: ARGB32, saturation and
    // value, contrast, premultiplied ARGB32.
    QImage compute(const QImage &image, const HSVValues &factors, Filters::TYPE_CHANGE mode);

public slots:
    void start(const QImage &image, const HSVValues &factors, Filters::TYPE_CHANGE mode);

protected:
    void run() override;

private:
    // The luminance (times 1000) of the pixels that are not black, and their number.
    struct LuminanceSum
    {
        qint64 sum = 0;
        qint64 count = 0;
    };
    // The two steps on the picture itself (ARGB32 or any format). The first sums the new
    // pixels' luminance when given a sum, and writes them premultiplied into a picture of the
    // same size when given one (the ARGB32 picture then stays as it was, unless it is that
    // picture: each line is read before it is written).
    void saturationAndValue(QImage &image, const HSVValues &factors, Filters::TYPE_CHANGE mode,
        LuminanceSum *luminanceSum, QImage *premultiplied);
    void contrast(QImage &image, double contrast);

    HSVValues factors;
    Filters::TYPE_CHANGE typeChange = Filters::MULTIPLY;
    double contrastScale = 100.0;
};

class Ui_HSVControllerSettings
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    ImagePreview *Preview = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QPushButton *Reset = nullptr;
    QCheckBox *checkBox = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *label_2 = nullptr;
    ColorSlider *SaturationSlider = nullptr;
    ColorSpinBox *SaturationSpinBox = nullptr;
    QLabel *label_3 = nullptr;
    ColorSlider *ValueSlider = nullptr;
    ColorSpinBox *ValueSpinBox = nullptr;
    QLabel *label_4 = nullptr;
    ColorSlider *ContrastSlider = nullptr;
    ColorSpinBox *ContrastSpinBox = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

// The hue and saturation dialog: a preview, Reset, the hidden "Switch Factor" box (always
// checked: add mode), one slider and spin box per factor, OK and Cancel. It announces every change
// of a spin box (changedColor), Reset (resetPreview) and OK (signalApply, after closing).
class HSVControllerSettings : public FactorSettingsDialog
{
    Q_OBJECT

public:
    HSVControllerSettings(const QImage &image, QWidget *parent = nullptr);
    ~HSVControllerSettings() override;

    // Saturation, value and contrast back to 0 in add mode.
    void setDefaultValues() override;
    HSVValues colorValues() const;

    Ui_HSVControllerSettings *form() const { return ui; }

private:
    Ui_HSVControllerSettings *ui;
};

class HSVControllerTool : public FactorAdjustmentTool
{
    Q_OBJECT

public:
    // An identifier as it stands (its last group has thirteen digits): never parsed.
    static inline const QString UUID = QStringLiteral("{34563cfa-6734-56d3-870e-15e184cf374cd}");

    explicit HSVControllerTool(QObject *parent = nullptr);

    QString uuid() const override { return UUID; }

    HSVControllerSettings *settingsDialog() const
    {
        return static_cast<HSVControllerSettings *>(m_settings);
    }
    CalcHSVImage *computation() const { return static_cast<CalcHSVImage *>(m_thread); }

protected:
    void startComputation(const QImage &image) override;
};

Q_DECLARE_METATYPE(HSVValues)
