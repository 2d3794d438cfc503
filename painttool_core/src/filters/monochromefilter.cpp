/*
 * Turns the paint chain's top image into shades of grey as soon as its action is triggered.
 * onActivate() first fills the dialog's preview, then commits the converted full-size image and
 * deactivates; both paths go through convertImage(). That function writes opaque greys from lookup
 * tables and restores the coverage in a second step with the untouched source. Without a chain or
 * an image, the preview is null and nothing is committed.
 */
#include "filters/monochromefilter.h"

#include "filters/adjustmentframe.h"
#include "ltui_styleconfig.h"
#include "base/paintchain.h"
#include "base/toolhandler.h"

#include <QAction>
#include <QBrush>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// The weighted components of an 8-bit value as QColor gives its fraction (v * 0x101 / 65535),
// one table per weight: the grey is their sum in the order red, green, blue.
struct GreyWeights
{
    double red[256];
    double green[256];
    double blue[256];

    GreyWeights()
    {
        for (int value = 0; value < 256; ++value) {
            // Multiplying by 0x101 repeats the byte in 16 bits, so the ends are exact: 255 * 257 =
            // 65535 gives 1.0, and 128 gives 32896 / 65535, about 0.502.
            const double fraction = (value * 0x101) / 65535.0;
            red[value] = 0.299 * fraction;
            green[value] = 0.587 * fraction;
            blue[value] = 0.114 * fraction;
        }
    }
};

const GreyWeights &greyWeights()
{
    // Built on the first call and shared by later ones; the language guarantees a single
    // initialisation even with concurrent callers.
    static const GreyWeights weights;
    return weights;
}

// The 8-bit grey of an opaque colour as toGrayscale and QColor's 16-bit store give it: the
// fraction kept in 16 bits, read back rounded (x * 255 / 65535 to the nearest).
inline int greyOf(const GreyWeights &weights, QRgb pixel)
{
    // The sum is narrowed to float because toGrayscale() does the same; staying in double could
    // round some greys differently. It also brings the three weights' sum for white to exactly 1.
    const float grey = float(
        weights.red[qRed(pixel)] + weights.green[qGreen(pixel)] + weights.blue[qBlue(pixel)]);
    // Pure red: 0.299 * 65535 rounds to 19595, plus 128 is 19723; less 19723 >> 8 = 77 leaves
    // 19646, and >> 8 gives 76. White gives 65663 - 256 = 65407, hence 255, so the result stays
    // within a byte.
    const unsigned stored = unsigned(qRound(double(grey) * 65535.0)) + 128u;
    return int((stored - (stored >> 8)) >> 8);
}

} // namespace

void Ui_MonochromeFilterSettings::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("MonochromeFilterSettings"));
    dialog->resize(210, 213);
    dialog->setModal(false);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    widget = new QLabel(dialog);
    widget->setObjectName(QStringLiteral("widget"));
    // The pixmap is stretched to the label's size, without regard to its aspect ratio.
    widget->setScaledContents(true);
    verticalLayout->addWidget(widget);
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

void Ui_MonochromeFilterSettings::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(
        QCoreApplication::translate("MonochromeFilterSettings", "Grayscale preview"));
    // Setting a label's text replaces its content, so calling this again after setPreview()
    // removes the picture.
    widget->setText(QString());
}

MonochromeFilterSettings::MonochromeFilterSettings(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_MonochromeFilterSettings)
{
    ui->setupUi(this);
    // Must follow setupUi(), which creates the button box. That call already connected accepted to
    // accept(), and slots run in connection order, so the dialog has closed by the time
    // signalApply is emitted.
    connect(
        ui->buttonBox, &QDialogButtonBox::accepted, this, &MonochromeFilterSettings::signalApply);
}

MonochromeFilterSettings::~MonochromeFilterSettings()
{
    delete ui;
}

void MonochromeFilterSettings::setPreview(const QImage &image)
{
    // A null image becomes a null pixmap, which leaves the label empty.
    ui->widget->setPixmap(QPixmap::fromImage(image));
}

MonochromeFilter::MonochromeFilter(QObject *parent)
    : CanvasTool(parent)
    , m_name(tr("To Grayscale"))
    , m_settings(new MonochromeFilterSettings(nullptr))
{
    auto *action = new QAction(m_name, this);
    action->setToolTip(tr("Monochrome Filter"));
    action->setStatusTip(tr("Monochrome Filter"));
    connect(action, &QAction::triggered, this, &Tool::activate);
    m_actions.append(qMakePair(64u, action));
}

MonochromeFilter::~MonochromeFilter()
{
    // Created without a parent, so the tool has to delete it.
    delete m_settings;
}

QPixmap MonochromeFilter::toolIcon() const
{
    return LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("mono_icon"));
}

void MonochromeFilter::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    handler->wantDraw(UUID, this);
}

void MonochromeFilter::onActivate()
{
    // Comes before slotApply() so that the preview is made from the layer as it was, not from the
    // committed grey.
    m_settings->setPreview(preview(m_settings->previewSize()));
    slotApply();
    deactivate();
}

QColor MonochromeFilter::toGrayscale(const QColor &colour)
{
    const float grey
        = float(0.299 * colour.redF() + 0.587 * colour.greenF() + 0.114 * colour.blueF());
    return QColor::fromRgbF(grey, grey, grey, colour.alphaF());
}

QImage MonochromeFilter::convertImage(const QImage &source)
{
    if (source.isNull())
        return QImage();
    // A deep copy: the source must keep its pixels, since its alpha is needed once more after the
    // loop.
    QImage grey = source.copy();
    const GreyWeights &weights = greyWeights();
    const QImage::Format format = grey.format();
    // These formats hold one 32-bit QRgb per pixel, so a scan line can be read and written
    // directly; others go through pixel() and setPixel().
    const bool direct = format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32;
    const int width = grey.width();
    const int height = grey.height();
    for (int y = 0; y < height; ++y) {
        if (direct) {
            QRgb *line = reinterpret_cast<QRgb *>(grey.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int value = greyOf(weights, line[x]);
                // qRgb() sets alpha to 255, so until the painter step below the whole image is
                // opaque.
                line[x] = qRgb(value, value, value);
            }
        } else {
            for (int x = 0; x < width; ++x) {
                const int value = greyOf(weights, grey.pixel(x, y));
                grey.setPixel(x, y, qRgb(value, value, value));
            }
        }
    }
    QPainter painter(&grey);
    // DestinationIn keeps the grey and multiplies it by the source's alpha: 255 becomes 128 where
    // the source has 128, and 0 where it is transparent. The mode must be set before drawing, or
    // the default would paint the source's colours over the grey.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, source);
    painter.end();
    return grey;
}

QImage MonochromeFilter::preview(const QSize &size)
{
    if (!m_canvas)
        return QImage();
    const QImage image = m_canvas->topTarget();
    if (image.isNull())
        return QImage();
    // The result has the full requested size even when the picture is narrower or lower: a 300 x
    // 150 layer in 150 x 150 fills the upper 150 x 75, and the background shows below it.
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.fillRect(result.rect(),
        QBrush(LTStyleConfig::instance()->value<QImage>(QStringLiteral("background"))));
    // Nearest sampling picks pixels, so scaling before the conversion gives the same picture.
    painter.drawImage(
        0, 0, convertImage(image.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation)));
    painter.end();
    return result;
}

void MonochromeFilter::slotApply()
{
    if (!m_canvas)
        return;
    const QImage image = m_canvas->topTarget();
    // Returning here still lets onActivate() deactivate the tool, so an empty layer does not leave
    // it active.
    if (image.isNull())
        return;
    AdjustmentFrame::commitWhole(this, m_canvas, convertImage(image));
}
