/*
 * Applies four per-channel factors to an image on a worker thread and provides the dialog that
 * supplies them. The tool reads the spin boxes into an RGBValues, and start stores it with the
 * image and mode before the thread begins, so run works on values fixed at that moment. calcImage
 * is static and uses nothing but its arguments. Lists of channels must keep one order wherever
 * they are matched by position.
 */
#include "filters/rgbcontrollertool.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

using FactorAdjustment::boundedChannel;

CalcRGBImage::CalcRGBImage(QObject *parent)
    : AdjustmentComputation(parent)
{
    // Registering the type lets RGBValues travel as an argument of queued signal connections.
    qRegisterMetaType<RGBValues>("RGBValues");
}

QImage CalcRGBImage::calcImage(const QImage &source, const RGBValues &factors,
    Filters::TYPE_CHANGE mode, const std::atomic_bool *stop)
{
    if (source.isNull())
        return QImage();
    // Each component depends on itself alone: one table per channel.
    quint8 tables[4][256];
    // The order here fixes the table indices used in the pixel loop below.
    const double perChannel[4] = {factors.red, factors.green, factors.blue, factors.alpha};
    for (int channel = 0; channel < 4; ++channel) {
        for (int value = 0; value < 256; ++value) {
            // Adding -30 to 20 gives -10, which is bounded to 0; multiplying 200 by 1.5 gives 300,
            // bounded to 255. The factor that changes nothing is 0 when adding and 1 when
            // multiplying.
            const double changed = mode == Filters::MULTIPLY ? value * perChannel[channel]
                                                             : value + perChannel[channel];
            tables[channel][value] = quint8(boundedChannel(changed));
        }
    }
    // The source is read unpremultiplied through the image library's conversion; the result is
    // premultiplied pixel by pixel with the arithmetic of the conversion back.
    const QImage input = source.convertToFormat(QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the rows not reached after a stop hold no usable
    // colours.
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    const int width = source.width();
    const int height = source.height();
    for (int y = 0; y < height; ++y) {
        // The flag is read once per row, which bounds the delay of a cancel to one row. Relaxed
        // order is enough because no other data is passed through the flag.
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        const QRgb *in = reinterpret_cast<const QRgb *>(input.constScanLine(y));
        QRgb *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = in[x];
            // The colour is multiplied by the changed alpha, not the original one: a changed red
            // of 200 with a changed alpha of 128 is stored as 100. Adding to alpha also makes
            // fully transparent pixels visible.
            out[x] = qPremultiply(qRgba(tables[0][qRed(pixel)], tables[1][qGreen(pixel)],
                tables[2][qBlue(pixel)], tables[3][qAlpha(pixel)]));
        }
    }
    return result;
}

// The fields are written without a lock, so they must be set before the thread starts and left
// alone while it runs. The qualified call reaches the base method that this overload hides.
void CalcRGBImage::start(
    const QImage &image, const RGBValues &newFactors, Filters::TYPE_CHANGE mode)
{
    setWorkImage(image);
    factors = newFactors;
    typeChange = mode;
    QThread::start();
}

void CalcRGBImage::run()
{
    const QImage image = beginRun();
    finishRun(calcImage(image, factors, typeChange, &stopRequested));
}

void Ui_RGBControllerSettings::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("RGBControllerSettings"));
    dialog->resize(258, 432);
    // The form builder gets the addresses of the member pointers, which are null until it fills
    // them; retranslateUi dereferences them and therefore has to come afterwards.
    FactorAdjustment::buildForm(dialog,
        {&verticalLayout, &preview, "preview", &horizontalLayout, &horizontalSpacer, 170, &reset,
            "reset", &checkBox, &gridLayout, &buttonBox},
        {
            {&label, "label", &redSlider, "redSlider", &redSpinBox, "redSpinBox"},
            {&label_2, "label_2", &greenSlider, "greenSlider", &greenSpinBox, "greenSpinBox"},
            {&label_3, "label_3", &blueSlider, "blueSlider", &blueSpinBox, "blueSpinBox"},
            {&label_4, "label_4", &alphaSlider, "alphaSlider", &alphaSpinBox, "alphaSpinBox"},
        },
        Filters::RGB_MODEL);
    retranslateUi(dialog);
    FactorAdjustment::finishForm(dialog, buttonBox);
}

void Ui_RGBControllerSettings::retranslateUi(QDialog *dialog)
{
    // Translations are looked up under this context name, so a changed name would lose the
    // existing ones.
    const char *context = "RGBControllerSettings";
    dialog->setWindowTitle(QCoreApplication::translate(context, "Color Balance"));
    reset->setText(QCoreApplication::translate(context, "Reset"));
    const QString switchTip = QCoreApplication::translate(context,
        "On - adds to the color components factor, off - multiplies the color components by "
        "factor");
    checkBox->setText(QCoreApplication::translate(context, "Switch Factor"));
    checkBox->setToolTip(switchTip);
    checkBox->setStatusTip(switchTip);
    label->setText(QCoreApplication::translate(context, "Red"));
    label_2->setText(QCoreApplication::translate(context, "Green"));
    label_3->setText(QCoreApplication::translate(context, "Blue"));
    label_4->setText(QCoreApplication::translate(context, "Alpha"));
}

// setupUi comes first because bindForm is passed the widgets it creates. The slider and spin box
// lists run in the same channel order. The virtual setDefaultValues called here is this class's
// own version.
RGBControllerSettings::RGBControllerSettings(const QImage &image, QWidget *parent)
    : FactorSettingsDialog(parent)
    , ui(new Ui_RGBControllerSettings)
{
    ui->setupUi(this);
    bindForm(image, ui->preview, ui->buttonBox, ui->reset, ui->checkBox,
        {ui->redSlider, ui->greenSlider, ui->blueSlider, ui->alphaSlider},
        {ui->redSpinBox, ui->greenSpinBox, ui->blueSpinBox, ui->alphaSpinBox}, Filters::RGB_MODEL);
    setDefaultValues();
}

RGBControllerSettings::~RGBControllerSettings()
{
    // The form structure has no destructor, so this frees the pointers it holds and not the
    // widgets.
    delete ui;
}

void RGBControllerSettings::setDefaultValues()
{
    resetFactors({{ui->alphaSlider, ui->alphaSpinBox}, {ui->redSlider, ui->redSpinBox},
        {ui->greenSlider, ui->greenSpinBox}, {ui->blueSlider, ui->blueSpinBox}});
}

// The values come from the spin boxes, not from the sliders beside them.
RGBValues RGBControllerSettings::colorValues() const
{
    RGBValues values;
    values.red = ui->redSpinBox->value();
    values.green = ui->greenSpinBox->value();
    values.blue = ui->blueSpinBox->value();
    values.alpha = ui->alphaSpinBox->value();
    return values;
}

// settingsDialog() and computation() cast the base class's pointers back without a check, so the
// objects created here must be of exactly those types or derived from them.
RGBControllerTool::RGBControllerTool(QObject *parent)
    : FactorAdjustmentTool(tr("Color Balance"), tr("Color Balance..."),
        QStringLiteral("rgb_filter"), new RGBControllerSettings(QImage(), nullptr),
        new CalcRGBImage(), parent)
{ }

void RGBControllerTool::startComputation(const QImage &image)
{
    // Factors and mode are copied at the call, so later changes in the dialog do not reach a
    // computation that is already running.
    computation()->start(
        image, settingsDialog()->colorValues(), settingsDialog()->typeChangeColor());
}
