#include "ovcloudpainter.h"

#include "document/drawingpayload.h"
#include "base/text.h"

#include <QDomElement>
#include <QDomNodeList>
#include <QFont>
#include <QPainter>
#include <QStringList>
#include <QVector>

std::atomic<int> OVCloudPainter::ids {0};

namespace {

int integerOf(const QDomElement &element, const QString &name)
{
    return element.attribute(name).toInt(nullptr, 10);
}

// The layer's opacity: a missing or unreadable value, or one outside 0..1, reads as 1, as the
// paint editor's own readers take it (0 would make the paint invisible).
qreal opacityOf(const QDomElement &layer)
{
    bool ok = false;
    const double opacity = layer.attribute(QStringLiteral("opacity")).toDouble(&ok);
    return ok && opacity >= 0.0 && opacity <= 1.0 ? opacity : 1.0;
}

// The text of a text layer as the paint editor's scene reader builds it: a font size below 1
// keeps the default size; a colour of fewer than three parts keeps the default colour, and
// components are clamped to 0..255.
Text textOf(const QDomElement &layer)
{
    Text text;
    QFont font(layer.attribute(QStringLiteral("fontfamily")));
    bool ok = false;
    const int points = layer.attribute(QStringLiteral("fontsize")).toInt(&ok, 10);
    if (ok && points >= 1)
        font.setPointSize(points);
    font.setBold(integerOf(layer, QStringLiteral("text_bold")) != 0);
    font.setItalic(integerOf(layer, QStringLiteral("text_italic")) != 0);
    font.setUnderline(integerOf(layer, QStringLiteral("text_underline")) != 0);
    text.setFont(font);
    const QStringList parts = layer.attribute(QStringLiteral("text_color")).split(QLatin1Char(','));
    if (parts.size() >= 3) {
        auto component = [&parts](int index) {
            return qBound(0, parts.at(index).toInt(nullptr, 10), 255);
        };
        text.setColor(QColor(component(0), component(1), component(2), 255));
    }
    text.setText(layer.attribute(QStringLiteral("text_content")));
    return text;
}

// Draws the text layer's text at its stored position. A text whose box would not fit a layer of
// its own (a huge point size, a position far outside) draws nothing.
void drawText(QPainter &painter, const QDomElement &layer)
{
    Text text = textOf(layer);
    if (text.text().isEmpty())
        return;
    text.setPosition(QPoint(0, 0));
    const QSize box = text.rect().size();
    const qint64 x = integerOf(layer, QStringLiteral("text_pos_x"));
    const qint64 y = integerOf(layer, QStringLiteral("text_pos_y"));
    if (!DrawingBounds::rectWithin(x, y, box.width(), box.height()))
        return;
    text.setPosition(QPoint(int(x), int(y)));
    const QImage image = text.toImage();
    if (!image.isNull())
        painter.drawImage(text.position(), image);
}

// One visible layer as read from the element, its picture decoded.
struct StoredLayer
{
    QDomElement element;
    QString base64;
    QRect rect;
    bool hasRect = false;
    QImage picture;
};

} // namespace

OVCloudPainter::OVCloudPainter(int id)
    : m_id(id == -1 ? takeId() : id)
{ }

OVCloudPainter::OVCloudPainter(const OVCloudPainter &other)
    : LTOVNodes::UvPainter()
    , m_id(takeId())
    , m_texture(other.m_texture)
{ }

OVCloudPainter::~OVCloudPainter() = default;

int OVCloudPainter::takeId()
{
    return ids.fetch_add(1);
}

void OVCloudPainter::storePaintState(QDomElement &element, QDomDocument &document) const
{
    Q_UNUSED(element)
    Q_UNUSED(document)
}

void OVCloudPainter::loadPaintState(const QDomElement &element)
{
    const QImage composed = composeState(element);
    if (!composed.isNull())
        m_texture = composed;
    if (LTOVNodes::UvPainterOwner *painterOwner = owner())
        painterOwner->textureUpdated();
}

QImage OVCloudPainter::texture() const
{
    return m_texture;
}

QImage OVCloudPainter::composeState(const QDomElement &element)
{
    if (integerOf(element, QStringLiteral("allocated")) == 0)
        return QImage();
    const QDomElement layers = element.elementsByTagName(QStringLiteral("layers")).item(0).toElement();
    const QDomNodeList layerNodes = layers.elementsByTagName(QStringLiteral("layer"));
    if (layers.isNull() || layerNodes.isEmpty())
        return QImage();
    const QSize size(integerOf(layers, QStringLiteral("width")),
        integerOf(layers, QStringLiteral("height")));
    if (!DrawingBounds::sizeWithin(size))
        return QImage();

    // The visible layers, each picture's text and rectangle read first (the DOM is read on this
    // thread alone); the pictures are then decoded side by side (they are independent), and drawn
    // in document order.
    QVector<StoredLayer> visible;
    for (int i = 0; i < layerNodes.count(); ++i) {
        const QDomElement layer = layerNodes.item(i).toElement();
        if (integerOf(layer, QStringLiteral("visible")) == 0)
            continue;
        StoredLayer stored;
        stored.element = layer;
        const QDomElement image = layer.elementsByTagName(QStringLiteral("image")).item(0).toElement();
        if (!image.isNull()) {
            const qint64 x = integerOf(image, QStringLiteral("x_offset"));
            const qint64 y = integerOf(image, QStringLiteral("y_offset"));
            const qint64 width = integerOf(image, QStringLiteral("width"));
            const qint64 height = integerOf(image, QStringLiteral("height"));
            if (DrawingBounds::rectWithin(x, y, width, height)) {
                stored.rect = QRect(int(x), int(y), int(width), int(height));
                stored.hasRect = true;
                stored.base64 = image.text();
            }
        }
        visible.append(stored);
    }
    DrawingPayload::runInParallel(visible.size(), [&visible](int index) {
        StoredLayer &stored = visible[index];
        if (stored.hasRect && !stored.base64.isEmpty())
            DrawingPayload::decodePng(
                DrawingPayload::decodeBase64(stored.base64.toLatin1()), stored.picture);
        stored.base64.clear();
    });

    QImage texture(size, QImage::Format_ARGB32_Premultiplied);
    if (texture.isNull())
        return QImage();
    texture.fill(0);
    QPainter painter(&texture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const StoredLayer &stored : qAsConst(visible)) {
        painter.setOpacity(opacityOf(stored.element));
        if (!stored.picture.isNull())
            painter.drawImage(stored.rect, stored.picture);
        if (integerOf(stored.element, QStringLiteral("istextlayer")) != 0)
            drawText(painter, stored.element);
    }
    painter.end();
    return texture;
}

OVCloudPaintFactory::OVCloudPaintFactory() = default;

OVCloudPaintFactory::~OVCloudPaintFactory() = default;

LTOVNodes::UvPainter *OVCloudPaintFactory::newInstance(int documentId) const
{
    return new OVCloudPainter(documentId);
}

LTOVNodes::UvPainter *OVCloudPaintFactory::clone(LTOVNodes::UvPainter *painter) const
{
    auto *cloud = dynamic_cast<OVCloudPainter *>(painter);
    return cloud ? new OVCloudPainter(*cloud) : nullptr;
}

void OVCloudPaintFactory::deleteInstance(LTOVNodes::UvPainter *painter) const
{
    delete painter;
}

void OVCloudPaintFactory::setHaveToKeepId(bool keep)
{
    Q_UNUSED(keep)
}
