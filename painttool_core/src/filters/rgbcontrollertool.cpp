#include "filters/rgbcontrollertool.h"

#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"
#include "paintchain.h"
#include "toolhandler.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A double truncated toward zero and bounded to a channel; values far outside are bounded first,
// so that the conversion to int is always defined.
int boundedChannel(double value)
{
    if (std::isnan(value))
        return 0;
    value = capMax(value, 1.0e6, -1.0e6);
    return capMax(int(value), 255, 0);
}

} // namespace

CalcRGBImage::CalcRGBImage(QObject *parent)
    : AdjustmentComputation(parent)
{
    qRegisterMetaType<RGBValues>("RGBValues");
}

QImage CalcRGBImage::calcImage(const QImage &source, const RGBValues &factors,
    Filters::TYPE_CHANGE mode, const std::atomic_bool *stop)
{
    if (source.isNull())
        return QImage();
    // Each component depends on itself alone: one table per channel.
    quint8 tables[4][256];
    const double perChannel[4] = {factors.red, factors.green, factors.blue, factors.alpha};
    for (int channel = 0; channel < 4; ++channel) {
        for (int value = 0; value < 256; ++value) {
            const double changed = mode == Filters::MULTIPLY ? value * perChannel[channel]
                                                             : value + perChannel[channel];
            tables[channel][value] = quint8(boundedChannel(changed));
        }
    }
    // The source is read unpremultiplied through the image library's conversion; the result is
    // premultiplied pixel by pixel with the arithmetic of the conversion back.
    const QImage input = source.convertToFormat(QImage::Format_ARGB32);
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    const int width = source.width();
    const int height = source.height();
    for (int y = 0; y < height; ++y) {
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        const QRgb *in = reinterpret_cast<const QRgb *>(input.constScanLine(y));
        QRgb *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = in[x];
            out[x] = qPremultiply(qRgba(tables[0][qRed(pixel)], tables[1][qGreen(pixel)],
                tables[2][qBlue(pixel)], tables[3][qAlpha(pixel)]));
        }
    }
    return result;
}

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
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    preview = new ImagePreview(dialog);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setMinimumSize(QSize(250, 250));
    verticalLayout->addWidget(preview);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalSpacer = new QSpacerItem(170, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    reset = new QPushButton(dialog);
    reset->setObjectName(QStringLiteral("reset"));
    horizontalLayout->addWidget(reset);
    checkBox = new QCheckBox(dialog);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    horizontalLayout->addWidget(checkBox);
    verticalLayout->addLayout(horizontalLayout);
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    const struct
    {
        QLabel **label;
        const char *labelName;
        ColorSlider **slider;
        const char *sliderName;
        ColorSpinBox **spinBox;
        const char *spinBoxName;
    } rows[] = {
        {&label, "label", &redSlider, "redSlider", &redSpinBox, "redSpinBox"},
        {&label_2, "label_2", &greenSlider, "greenSlider", &greenSpinBox, "greenSpinBox"},
        {&label_3, "label_3", &blueSlider, "blueSlider", &blueSpinBox, "blueSpinBox"},
        {&label_4, "label_4", &alphaSlider, "alphaSlider", &alphaSpinBox, "alphaSpinBox"},
    };
    int row = 0;
    for (const auto &entry : rows) {
        *entry.label = new QLabel(dialog);
        (*entry.label)->setObjectName(QString::fromLatin1(entry.labelName));
        gridLayout->addWidget(*entry.label, row, 0);
        *entry.slider = new ColorSlider(dialog, Filters::RGB_MODEL, Filters::MULTIPLY);
        (*entry.slider)->setObjectName(QString::fromLatin1(entry.sliderName));
        (*entry.slider)->setOrientation(Qt::Horizontal);
        gridLayout->addWidget(*entry.slider, row, 1);
        *entry.spinBox = new ColorSpinBox(dialog, Filters::RGB_MODEL, Filters::MULTIPLY);
        (*entry.spinBox)->setObjectName(QString::fromLatin1(entry.spinBoxName));
        gridLayout->addWidget(*entry.spinBox, row, 2);
        ColorSlider *slider = *entry.slider;
        ColorSpinBox *spinBox = *entry.spinBox;
        QObject::connect(
            slider, &ColorSlider::scaleValueChanged, spinBox, &QDoubleSpinBox::setValue);
        QObject::connect(spinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), slider,
            &ColorSlider::setValueDouble);
        QObject::connect(checkBox, &QCheckBox::stateChanged, slider, &ColorSlider::setTypeFactor);
        QObject::connect(checkBox, &QCheckBox::stateChanged, spinBox, &ColorSpinBox::setTypeFactor);
        QObject::connect(reset, &QPushButton::clicked, slider, &ColorSlider::setDefaultValues);
        QObject::connect(reset, &QPushButton::clicked, spinBox, &ColorSpinBox::setDefaultValues);
        ++row;
    }
    verticalLayout->addLayout(gridLayout);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    verticalLayout->addWidget(buttonBox);
    retranslateUi(dialog);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_RGBControllerSettings::retranslateUi(QDialog *dialog)
{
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

RGBControllerSettings::RGBControllerSettings(const QImage &image, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_RGBControllerSettings)
{
    ui->setupUi(this);
    ui->preview->setImage(image);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &RGBControllerSettings::signalApply);
    for (ColorSpinBox *spinBox :
        {ui->redSpinBox, ui->greenSpinBox, ui->blueSpinBox, ui->alphaSpinBox}) {
        connect(spinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &RGBControllerSettings::changedColor);
    }
    connect(ui->reset, &QPushButton::clicked, this, &RGBControllerSettings::resetPreview);
    for (ColorSlider *slider : {ui->redSlider, ui->greenSlider, ui->blueSlider, ui->alphaSlider})
        slider->setColorModel(Filters::RGB_MODEL);
    for (ColorSpinBox *spinBox :
        {ui->redSpinBox, ui->greenSpinBox, ui->blueSpinBox, ui->alphaSpinBox})
        spinBox->setColorModel(Filters::RGB_MODEL);
    ui->checkBox->hide();
    setDefaultValues();
}

RGBControllerSettings::~RGBControllerSettings()
{
    delete ui;
}

void RGBControllerSettings::setDefaultValues()
{
    ui->alphaSlider->setDefaultValues();
    ui->alphaSpinBox->setDefaultValues();
    ui->redSlider->setDefaultValues();
    ui->redSpinBox->setDefaultValues();
    ui->greenSlider->setDefaultValues();
    ui->greenSpinBox->setDefaultValues();
    ui->blueSlider->setDefaultValues();
    ui->blueSpinBox->setDefaultValues();
    ui->checkBox->setChecked(true);
}

QImage RGBControllerSettings::preview() const
{
    return ui->preview->image();
}

void RGBControllerSettings::setPreview(const QImage &image)
{
    ui->preview->setImage(image);
}

RGBValues RGBControllerSettings::colorValues() const
{
    RGBValues values;
    values.red = ui->redSpinBox->value();
    values.green = ui->greenSpinBox->value();
    values.blue = ui->blueSpinBox->value();
    values.alpha = ui->alphaSpinBox->value();
    return values;
}

Filters::TYPE_CHANGE RGBControllerSettings::typeChangeColor() const
{
    return ui->checkBox->isChecked() ? Filters::ADD : Filters::MULTIPLY;
}

QRect RGBControllerSettings::previewRect() const
{
    return ui->preview->rect();
}

RGBControllerTool::RGBControllerTool(QObject *parent)
    : CanvasTool(parent)
    , m_name(tr("Color Balance"))
    , m_settings(new RGBControllerSettings(QImage(), nullptr))
    , m_thread(new CalcRGBImage())
{
    auto *action = new QAction(tr("Color Balance..."), this);
    action->setToolTip(action->text());
    action->setStatusTip(action->text());
    action->setIcon(toolIcon());
    connect(action, &QAction::triggered, this, &Tool::activate);
    m_actions.append(qMakePair(72u, action));
    connect(m_settings, &RGBControllerSettings::signalApply, this, &RGBControllerTool::slotApply);
    connect(
        m_settings, &RGBControllerSettings::changedColor, this, &RGBControllerTool::updatePreview);
    connect(
        m_settings, &RGBControllerSettings::resetPreview, this, &RGBControllerTool::resetPreview);
    connect(m_thread, &AdjustmentComputation::calcFinished, this, &RGBControllerTool::showComputed);
}

RGBControllerTool::~RGBControllerTool()
{
    m_thread->stop();
    m_thread->wait();
    delete m_settings;
    delete m_thread;
}

QString RGBControllerTool::toolName() const
{
    return m_name;
}

QPixmap RGBControllerTool::toolIcon() const
{
    return LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("rgb_filter"));
}

void RGBControllerTool::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    handler->wantDraw(UUID, this);
}

QImage RGBControllerTool::scaledPreview(const QImage &image) const
{
    return AdjustmentFrame::scaledInto(image, m_settings->previewRect());
}

void RGBControllerTool::onActivate()
{
    if (m_canvas) {
        const QImage image = m_canvas->topTarget();
        if (!image.isNull()) {
            previewSource = scaledPreview(image);
            m_settings->setPreview(previewSource.copy());
            m_settings->setDefaultValues();
            OVUserPrompts::execDialog(m_settings);
        }
    }
    deactivate();
}

void RGBControllerTool::updatePreview(double)
{
    if (m_thread->isRunning()) {
        m_thread->stop();
        m_thread->wait();
    }
    m_thread->start(previewSource, m_settings->colorValues(), m_settings->typeChangeColor());
}

void RGBControllerTool::resetPreview()
{
    m_settings->setPreview(previewSource.copy());
}

void RGBControllerTool::showComputed(const QImage &image)
{
    const QSize box = m_settings->previewRect().size();
    if (image.width() <= box.width() && image.height() <= box.height())
        m_settings->setPreview(image);
}

void RGBControllerTool::slotApply()
{
    if (!m_canvas)
        return;
    const QImage image = m_canvas->topTarget();
    if (image.isNull())
        return;
    m_thread->stop();
    m_thread->wait();
    m_thread->start(image, m_settings->colorValues(), m_settings->typeChangeColor());
    if (!AdjustmentFrame::waitForComputation(m_thread, toolName()))
        return;
    // The chain may have gone while the computation ran (the editor closed the document).
    if (!m_canvas)
        return;
    AdjustmentFrame::commitWhole(this, m_canvas, m_thread->resultCalculation());
}
