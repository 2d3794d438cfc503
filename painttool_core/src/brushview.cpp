/*
 * Shows one brush file as a row with a small preview and a name, and reports a mouse release on it
 * through brushActivate(). The constructor loads the file twice: into m_image, as a picture or as
 * a shape cut from a mask depending on the type, and into a pixmap for the preview. The highlight
 * follows m_active, which only setActivate() changes after construction.
 */
#include "brushview.h"

#include "ltui_styleconfig.h"

#include <QBitmap>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int PreviewSide = 32;

} // namespace

BrushView::BrushView(const QFileInfo &file, BrushView::Type type, QWidget *parent)
    : QWidget(parent)
    , m_preview(new QLabel(this))
    , m_label(new QLabel(this))
    , m_active(false)
    , m_type(type)
{
    const QString path = file.absoluteFilePath();
    m_image = type == Image ? QImage(path) : createShapeFromAlphaMask(path);

    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BrushView"));
    resize(313, 50);
    // 16777215 is Qt's largest widget size, so only the height is limited.
    setMaximumSize(16777215, 50);
    setWindowTitle(tr("Form"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_preview->setObjectName(QStringLiteral("widget"));
    m_preview->setMinimumSize(PreviewSide, PreviewSide);
    m_preview->setMaximumSize(PreviewSide, PreviewSide);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_label->setObjectName(QStringLiteral("label"));
    // baseName() stops at the first dot: "soft.round.png" shows as "soft", which is also what
    // name() returns.
    m_label->setText(file.baseName());
    layout->addWidget(m_preview);
    layout->addWidget(m_label);

    const QPixmap pixmap(path);
    if (!pixmap.isNull()) {
        // The longer side becomes 32 so that the picture fits the label: 64x16 turns into 32x8,
        // 16x64 into 8x32. Smaller pictures are enlarged.
        m_preview->setPixmap(pixmap.width() > pixmap.height()
                ? pixmap.scaledToWidth(PreviewSide, Qt::FastTransformation)
                : pixmap.scaledToHeight(PreviewSide, Qt::FastTransformation));
    }
}

// Turns a file into white with transparent holes. Loading as a bitmap leaves one bit per pixel;
// dark pixels are set bits and stay opaque in masked, light ones become transparent.
// DestinationOut then erases the white wherever masked is opaque, so light parts of the file
// remain. Only the alpha of the red fill matters. An unreadable file gives a null image.
QImage BrushView::createShapeFromAlphaMask(const QString &path) const
{
    const QBitmap bitmap(path);
    if (bitmap.isNull())
        return QImage();
    QPixmap masked(bitmap.size());
    masked.fill(Qt::red);
    masked.setMask(bitmap);
    QImage result(bitmap.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.drawPixmap(0, 0, masked);
    return result;
}

QString BrushView::name() const
{
    return m_label->text();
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
    // A skin without the key falls back to transparent, which leaves the background as it is.
    painter.fillRect(rect(),
        m_active && skin->containsValue(key) ? skin->value<QColor>(key) : QColor(Qt::transparent));
    painter.end();
    QWidget::paintEvent(event);
}

void BrushView::mouseReleaseEvent(QMouseEvent *event)
{
    emit brushActivate(brush());
    QWidget::mouseReleaseEvent(event);
}
