/*
 * Shows one brush as a row with a small preview and a name, and reports a mouse release on it
 * through brushActivate. The image comes from a file or from the caller; both constructors then
 * run buildForm before showPreview, which needs the preview label's final size. The highlight is
 * separate state: a release does not set it here, setActivate does.
 */
#include "brush/brushview.h"

#include "ltu_picture.h"
#include "ltui_styleconfig.h"

#include <QBitmap>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

// Used as both the minimum and the maximum of the preview label, which fixes it at this size at
// once, before any layout has run.
constexpr int PreviewSide = 32;

QImage readPicture(const QString &path)
{
    QImage picture;
    if (!VAZevir::readPictureFile(path, picture))
        return QImage();
    return picture;
}

} // namespace

BrushView::BrushView(const QFileInfo &file, BrushView::Type type, QWidget *parent)
    : QWidget(parent)
    , m_preview(new QLabel(this))
    , m_label(new QLabel(this))
    , m_active(false)
    , m_type(type)
{
    const QString path = file.absoluteFilePath();
    m_image = type == Image ? readPicture(path) : createShapeFromAlphaMask(path);
    // baseName stops at the first dot, so "soft.round.png" is labelled "soft".
    buildForm(file.baseName());
    // Read again: a mask's preview shows the file itself, not the white texture.
    showPreview(QPixmap::fromImage(readPicture(path)));
}

BrushView::BrushView(
    QImage image, const QString &name, const QString &uuid, BrushView::Type type, QWidget *parent)
    : QWidget(parent)
    , m_preview(new QLabel(this))
    , m_label(new QLabel(this))
    , m_image(std::move(image))
    , m_active(false)
    , m_type(type)
    , m_uuid(uuid)
    , m_name(name)
{
    buildForm(name);
    // The parameter has been moved from, so the preview must be made from the member. The type is
    // only stored here; a mask image is not converted.
    showPreview(QPixmap::fromImage(m_image));
}

void BrushView::buildForm(const QString &label)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BrushView"));
    resize(313, 50);
    setMaximumSize(16777215, 50);
    setWindowTitle(tr("Form"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_preview->setObjectName(QStringLiteral("widget"));
    m_preview->setMinimumSize(PreviewSide, PreviewSide);
    m_preview->setMaximumSize(PreviewSide, PreviewSide);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setText(label);
    layout->addWidget(m_preview);
    layout->addWidget(m_label);
}

void BrushView::showPreview(const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return;
    // The longer side is fitted to the label and the aspect ratio kept: 100 x 50 becomes 32 x 16,
    // and 8 x 8 grows to 32 x 32.
    m_preview->setPixmap(pixmap.width() > pixmap.height()
            ? pixmap.scaledToWidth(m_preview->width(), Qt::FastTransformation)
            : pixmap.scaledToHeight(m_preview->height(), Qt::FastTransformation));
}

QImage BrushView::createShapeFromAlphaMask(const QString &path) const
{
    const QImage file = readPicture(path);
    if (file.isNull())
        return QImage();
    // The conversion QBitmap's file constructor makes: set bits are the dark pixels.
    const QBitmap bitmap = QBitmap::fromImage(file, Qt::MonoOnly);
    QPixmap masked(bitmap.size());
    masked.fill(Qt::red);
    // The mask leaves the pixmap opaque at the dark pixels only. DestinationOut looks at alpha
    // alone, so the red never shows: dark pixels are erased from the white image and light ones
    // stay white.
    masked.setMask(bitmap);
    QImage result(bitmap.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.drawPixmap(0, 0, masked);
    return result;
}

void BrushView::setActivate(bool active)
{
    m_active = active;
    update();
}

void BrushView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    LTStyleConfig *skin = LTStyleConfig::instance();
    const QString key = QStringLiteral("LayerView.hightlight");
    // Without the highlight colour in the style, or while inactive, the fill is transparent and
    // changes nothing.
    painter.fillRect(rect(),
        m_active && skin->containsValue(key) ? skin->value<QColor>(key) : QColor(Qt::transparent));
    painter.end();
    QWidget::paintEvent(event);
}

void BrushView::mouseReleaseEvent(QMouseEvent *event)
{
    // The press position and the button are not checked. A connected slot must not delete the view
    // directly, since the handler still uses it afterwards; the base call then ignores the event,
    // which lets it reach the parent widget.
    emit brushActivate(brush());
    QWidget::mouseReleaseEvent(event);
}
