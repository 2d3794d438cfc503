/*
 * Inverts the colours of the paint chain's top image in one pass, without opening a dialog. The
 * action made in the constructor activates the tool; onActivate() then reads the chain's image,
 * has a copy inverted, commits that copy and deactivates. A chain must have been set by then, or
 * the activation changes nothing. The settings dialog belongs to the tool, and scaledPreview()
 * takes its target rectangle from it.
 */
#include "filters/inversefilter.h"

#include "filters/adjustmentframe.h"
#include "filters/filterpreviewwidgets.h"
#include "base/paintchain.h"
#include "base/toolhandler.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>

void Ui_InverseFilterSettings::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("InverseFilterSettings"));
    dialog->resize(258, 291);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    preview = new ImagePreview(dialog);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setMinimumSize(QSize(250, 250));
    gridLayout->addWidget(preview, 0, 0);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    gridLayout->addWidget(buttonBox, 1, 0);
    retranslateUi(dialog);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_InverseFilterSettings::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("InverseFilterSettings", "Dialog"));
}

InverseFilterSettings::InverseFilterSettings(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_InverseFilterSettings)
{
    ui->setupUi(this);
}

InverseFilterSettings::~InverseFilterSettings()
{
    // Frees only the struct of pointers, which is no QObject; the widgets it names are children of
    // the dialog and go with the QDialog base.
    delete ui;
}

QImage InverseFilterSettings::preview() const
{
    return ui->preview->image();
}

void InverseFilterSettings::setPreview(const QImage &image)
{
    ui->preview->setImage(image);
}

QRect InverseFilterSettings::previewRect() const
{
    return ui->preview->rect();
}

InverseFilter::InverseFilter(QObject *parent)
    : CanvasTool(parent)
    , m_settings(new InverseFilterSettings(nullptr))
{
    auto *action = new QAction(tr("Invert Image"), this);
    action->setToolTip(tr("Inverse Filter"));
    action->setStatusTip(tr("Inverse Filter"));
    connect(action, &QAction::triggered, this, &Tool::activate);
    m_actions.append(qMakePair(64u, action));
}

InverseFilter::~InverseFilter()
{
    // The dialog was created without a parent, so nothing else deletes it.
    delete m_settings;
}

void InverseFilter::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    handler->wantDraw(UUID, this);
}

void InverseFilter::onActivate()
{
    slotApply();
    deactivate();
}

QImage InverseFilter::invPreview()
{
    if (!m_canvas || m_canvas->topTarget().isNull())
        return QImage();
    // Works in place, so the state carries over between calls: a second call inverts the pixels
    // back.
    previewImage.invertPixels(QImage::InvertRgb);
    return previewImage.copy();
}

QImage InverseFilter::scaledPreview(const QImage &image) const
{
    return AdjustmentFrame::scaledInto(image, m_settings->previewRect());
}

QImage InverseFilter::invertedImage(const QImage &image, QImage::InvertMode mode)
{
    QImage result = image.copy();
    // The loop below covers one format and one mode; another format, or a mode that also inverts
    // alpha, takes the library's route.
    if (result.format() != QImage::Format_ARGB32_Premultiplied || mode != QImage::InvertRgb) {
        result.invertPixels(mode);
        return result;
    }
    // The library inverts premultiplied pixels unpremultiplied and premultiplies them again; one
    // pass with the same per-pixel arithmetic (opaque pixels need neither step).
    const int width = result.width();
    const int height = result.height();
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            // The exclusive-or turns each colour byte v into 255 - v and leaves alpha: 0xff102030
            // becomes 0xffefdfcf. Translucent pixels must be unpremultiplied first: full red at
            // alpha 128 is stored as 128, unpremultiplies to 255 and inverts to 0, whereas
            // flipping the stored 128 would give 127, almost full red again. Alpha 0 stays 0
            // throughout.
            if (qAlpha(pixel) == 255)
                line[x] = pixel ^ 0x00ffffffu;
            else
                line[x] = qPremultiply(qUnpremultiply(pixel) ^ 0x00ffffffu);
        }
    }
    return result;
}

void InverseFilter::slotApply()
{
    if (!m_canvas)
        return;
    const QImage image = m_canvas->topTarget();
    if (image.isNull())
        return;
    AdjustmentFrame::commitWhole(this, m_canvas, invertedImage(image, invMode));
}
