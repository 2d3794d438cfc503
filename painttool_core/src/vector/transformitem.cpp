/*
 * Shows one content at a time, a pixmap, line, polygon, path or text, and carries it through a
 * data stream. The kind field decides which content is measured, painted and written, and the
 * setters empty all contents before storing a new one. Painting happens in device pixels, with
 * only the geometry mapped through the view's transform. Reading is strict: counts, coordinates
 * and picture sizes are checked, and the content is replaced only once the record has been read
 * into locals.
 */
#include "vector/transformitem.h"

#include "vector/pathshift.h"
#include "vector/itemstreams.h"
#include "khv_checkedstream.h"
#include "ltu_picture.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGraphicsSceneHoverEvent>
#include <QImage>
#include <QImageReader>
#include <QIODevice>
#include <QPainter>
#include <QPointF>
#include <QtEndian>

#include <cmath>

const QString TransformItem::CLASS_ID = QStringLiteral("TransformItem");

QSize TransformItem::SmallPixmapSize = QSize(16, 16);
QSize TransformItem::MediumPixmapSize = QSize(24, 24);
QSize TransformItem::LargePixmapSize = QSize(32, 32);

namespace {

// The pen colours of the polygon's middle and inner outlines.
const QColor FaintOutline(221, 221, 221, 64);
const QColor OpaqueOutline(221, 221, 221, 255);
// Bytes of a QPointF in the stream: two doubles.
constexpr qint64 PointBytes = 16;

bool isFinite(const QPointF &point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// The 32-bit value ahead of the stream, without reading it; false when there are not 4 bytes.
bool peekUInt32(QDataStream &stream, quint32 &value)
{
    QIODevice *device = stream.device();
    if (!device)
        return false;
    // Peeking leaves the device position alone, so the later read by Qt still finds the count at
    // the front of the record.
    const QByteArray ahead = device->peek(4);
    if (ahead.size() != 4)
        return false;
    const uchar *data = reinterpret_cast<const uchar *>(ahead.constData());
    // The bytes are taken past QDataStream, so its byte order has to be applied by hand.
    value = stream.byteOrder() == QDataStream::BigEndian ? qFromBigEndian<quint32>(data)
                                                         : qFromLittleEndian<quint32>(data);
    return true;
}

// A counted record (a polygon, a string, a byte array) whose count says its size: read by Qt only
// when count * unitBytes fits the bytes after the count. 0xffffffff (a null string or array) is
// let through when allowNull.
template<typename T>
bool readCounted(kh_vector::CheckedStream &in, T &value, qint64 unitBytes, bool allowNull)
{
    if (!in.ok())
        return false;
    quint32 count = 0;
    if (!peekUInt32(in.stream(), count)) {
        in.fail();
        return false;
    }
    // With 100 bytes left, 96 follow the count, so a polygon of 16-byte points may announce at
    // most 6; a count of 7 fails before Qt acts on it. The cast to 64 bits keeps 0xffffffff a huge
    // positive number, so it is refused as well where null is not allowed.
    if (!(allowNull && count == 0xffffffffu)
        && qint64(count) > (in.bytesLeft() - 4) / unitBytes) {
        in.fail();
        return false;
    }
    return in.read(value);
}

// Fits the pixmap into the square of the given type and keeps its proportions: 64 x 32 as
// MediumPixmap becomes 24 x 12. A type without a size of its own returns the pixmap unscaled.
QPixmap scaledPixmap(const QPixmap &pixmap, TransformItem::PixmapType type)
{
    QSize size;
    switch (type) {
    case TransformItem::SmallPixmap:
        size = TransformItem::SmallPixmapSize;
        break;
    case TransformItem::MediumPixmap:
        size = TransformItem::MediumPixmapSize;
        break;
    case TransformItem::LargePixmap:
        size = TransformItem::LargePixmapSize;
        break;
    default:
        return pixmap;
    }
    // QPixmap::scaled prints a warning for a null pixmap, so that case returns early.
    if (pixmap.isNull())
        return pixmap;
    return pixmap.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation);
}

// The pixmap of a stored PNG, read through the guarded picture reader. A PNG whose header
// announces a picture beyond the reader's bounds is refused (false) before anything is decoded;
// bytes that are no PNG or do not decode give a null pixmap, as a picture that fails to load does.
bool pixmapFromPng(const QByteArray &bytes, QPixmap &pixmap)
{
    // The result is null from the start, so the paths that return true without a picture need no
    // further step. Empty bytes are such a case: serialize() writes them for an item whose pixmap
    // is null.
    pixmap = QPixmap();
    if (bytes.isEmpty())
        return true;
    const QList<QByteArray> png {QByteArrayLiteral("png")};
    const QString name = QStringLiteral("transform item picture");
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QSize size;
    // A failed size read does not say why it failed. The header is therefore looked at a second
    // time, from the beginning of the buffer, to tell an oversized picture (refused) from bytes
    // that are no picture (accepted as a null pixmap).
    if (!VAZevir::readPictureSize(buffer, name, size, png)) {
        buffer.seek(0);
        QImageReader header(&buffer, "png");
        const QSize told = header.size();
        // The area is computed in 64 bits, because a header may announce 65536 x 65536, whose
        // product does not fit an int.
        const bool oversized = told.isValid()
            && (told.width() > VAZevir::MaxPictureSide || told.height() > VAZevir::MaxPictureSide
                || qint64(told.width()) * told.height() > VAZevir::MaxPicturePixels);
        return !oversized;
    }
    buffer.seek(0);
    QImage image;
    if (VAZevir::readPicture(buffer, name, image, png))
        pixmap = QPixmap::fromImage(image);
    return true;
}

} // namespace

TransformItem::TransformItem(QGraphicsItem *parent)
    : GenericVectorItem(parent)
{ }

TransformItem::TransformItem(TransformCursorBuilder::CursorId id, QGraphicsItem *parent)
    : GenericVectorItem(parent)
    , m_cursorId(id)
{ }

TransformItem::TransformItem(const QPixmap &pixmap, PixmapType type, QGraphicsItem *parent)
    : GenericVectorItem(parent)
{
    setPixmap(pixmap, type);
}

TransformItem::TransformItem(const QLineF &line, QGraphicsItem *parent)
    : GenericVectorItem(parent)
{
    setLine(line);
}

TransformItem::TransformItem(const QPolygonF &polygon, QGraphicsItem *parent)
    : GenericVectorItem(parent)
{
    setPolygon(polygon);
}

// A new item has nothing to clear, so the kind and the path are set directly.
TransformItem::TransformItem(const QPainterPath &path, QGraphicsItem *parent)
    : GenericVectorItem(parent)
    , m_kind(PathKind)
    , m_path(path)
{ }

TransformItem::TransformItem(const QString &text, QGraphicsItem *parent)
    : GenericVectorItem(parent)
{
    setText(text);
}

TransformItem::~TransformItem() = default;

// Empties the contents of every kind but leaves m_kind, the pens, the brush and the font as they
// are, so a caller must set the kind afterwards. The geometry change is announced first because
// boundingRect() depends on these fields.
void TransformItem::clear()
{
    prepareGeometryChange();
    m_pixmap = QPixmap();
    setAcceptHoverEvents(false);
    m_line = QLineF();
    m_polygon.clear();
    m_text.clear();
    m_path = QPainterPath();
}

void TransformItem::setPixmap(const QPixmap &pixmap, PixmapType type)
{
    clear();
    m_pixmap = scaledPixmap(pixmap, type);
    m_kind = PixmapKind;
    // Has to follow clear(), which turns hover events off; of the kinds, only a pixmap turns them
    // on.
    setAcceptHoverEvents(true);
}

void TransformItem::setLine(const QLineF &line)
{
    clear();
    m_line = line;
    m_kind = LineKind;
}

void TransformItem::setPolygon(const QPolygonF &polygon)
{
    clear();
    m_polygon = polygon;
    m_kind = PolygonKind;
}

void TransformItem::setText(const QString &text)
{
    clear();
    m_text = text;
    m_kind = TextKind;
}

void TransformItem::setFont(const QFont &font)
{
    // The bounds of a text item are measured with this font, so the scene must be told before it
    // changes.
    prepareGeometryChange();
    m_font = font;
}

QRectF TransformItem::boundingRect() const
{
    switch (m_kind) {
    case PixmapKind: {
        const double width = m_pixmap.width();
        const double height = m_pixmap.height();
        // Centred on the item's origin: a 32 x 16 pixmap gives (-16, -8, 32, 16).
        return QRectF(-width / 2, -height / 2, width, height);
    }
    case LineKind: {
        // The margin keeps the rectangle from collapsing for a horizontal or vertical line: (0, 0)
        // to (30, 0) gives (-10, -10, 50, 20).
        const double margin = 10;
        const double width = std::fabs(m_line.dx()) + 2 * margin;
        const double height = std::fabs(m_line.dy()) + 2 * margin;
        const QPointF centre = m_line.pointAt(0.5);
        return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
    }
    case PolygonKind:
        return m_polygon.boundingRect();
    case PathKind:
        return m_path.boundingRect();
    case TextKind:
        // The rectangle is relative to the start of the baseline, the point where paint() places
        // the text.
        return QFontMetricsF(m_font).boundingRect(m_text);
    case EmptyKind:
        break;
    }
    return QRectF();
}

void TransformItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // Taken before the reset below, since each kind maps its own geometry with it. Drawing then
    // goes on in device pixels, so pixmaps and text keep their size at any zoom.
    const QTransform transform = painter->transform();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->resetTransform();
    painter->setClipping(false);
    switch (m_kind) {
    case PixmapKind: {
        const QPoint half(m_pixmap.width() / 2, m_pixmap.height() / 2);
        // Only the centre goes through the transform; the pixmap is then laid around it unscaled
        // and unrotated.
        const QPointF centre = transform.map(boundingRect().center());
        painter->drawPixmap(centre - QPointF(half), m_pixmap);
        break;
    }
    case LineKind:
        painter->setPen(pen());
        painter->drawLine(transform.map(m_line));
        break;
    case PolygonKind: {
        QPainterPath outline;
        outline.addPolygon(m_polygon);
        outline = transform.map(outline);
        painter->setRenderHint(QPainter::Antialiasing, false);
        QPen outlinePen = pen();
        painter->setPen(outlinePen);
        // Three strokes lie side by side: the item's own pen one pixel to one side, a faint grey
        // in place, and an opaque grey one pixel to the other side. The path is already mapped, so
        // the shift is one device pixel whatever the zoom.
        painter->drawPath(PathShift::shift(outline, 1));
        outlinePen.setColor(FaintOutline);
        painter->setPen(outlinePen);
        painter->drawPath(outline);
        outlinePen.setColor(OpaqueOutline);
        painter->setPen(outlinePen);
        painter->drawPath(PathShift::shift(outline, -1));
        break;
    }
    case PathKind:
        renderPath(painter, transform.map(m_path));
        break;
    case TextKind:
        painter->setFont(m_font);
        painter->setPen(pen());
        painter->drawText(transform.map(QPointF(0, 0)), m_text);
        break;
    case EmptyKind:
        break;
    }
    painter->restore();
}

void TransformItem::renderPath(QPainter *painter, const QPainterPath &path)
{
    painter->setPen(pen());
    painter->drawPath(path);
}

void TransformItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    event->ignore();
}

void TransformItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    event->ignore();
}

void TransformItem::serialize(QDataStream &stream)
{
    // A kind outside the range is written as 0, and its record ends after the position.
    const qint32 kind = (m_kind >= PixmapKind && m_kind <= TextKind) ? qint32(m_kind) : 0;
    stream << kind << scenePos();
    switch (kind) {
    case PixmapKind: {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        m_pixmap.toImage().save(&buffer, "PNG");
        stream << bytes;
        // A pixmap record ends here, without pens or brush; deserialize() must skip them for the
        // same kind.
        return;
    }
    case LineKind:
        stream << m_line;
        break;
    case PolygonKind:
        stream << m_polygon;
        break;
    case PathKind:
        stream << m_path;
        break;
    case TextKind:
        stream << m_text << m_font;
        break;
    default:
        return;
    }
    stream << pen() << m_secondPen << brush();
}

void TransformItem::deserialize(QDataStream &stream)
{
    kh_vector::CheckedStream in(stream);
    qint32 kind = 0;
    QPointF position;
    // A failure up to the position check returns with the item untouched; later failures leave it
    // empty at the new position.
    if (!in.read(kind) || !in.read(position))
        return;
    if (!isFinite(position)) {
        in.fail();
        return;
    }
    setPos(position);
    setAcceptHoverEvents(false);
    // An unknown kind gives an empty item and does not fail the stream.
    if (kind < PixmapKind || kind > TextKind)
        kind = EmptyKind;

    // Everything is read into locals first, so a record that breaks off halfway never mixes with
    // the old contents. Values that a kind does not carry keep these defaults and are applied at
    // the end.
    QPen firstPen;
    QPen second;
    QBrush fill;
    QFont font;
    QPixmap pixmap;
    QLineF line;
    QPolygonF polygon;
    QPainterPath path;
    QString text;
    bool read = true;
    switch (kind) {
    case PixmapKind: {
        QByteArray bytes;
        read = readCounted(in, bytes, 1, true) && pixmapFromPng(bytes, pixmap);
        break;
    }
    case LineKind:
        read = in.read(line) && isFinite(line.p1()) && isFinite(line.p2());
        break;
    case PolygonKind:
        read = readCounted(in, polygon, PointBytes, false);
        for (int i = 0; read && i < polygon.size(); ++i)
            read = isFinite(polygon.at(i));
        break;
    case PathKind:
        read = kh_vector::readPainterPath(stream, path);
        break;
    case TextKind:
        // A string's count is its length in bytes.
        read = readCounted(in, text, 1, true) && itemstreams::readFont(stream, font);
        break;
    default:
        break;
    }
    // Mirrors serialize(): kinds from LineKind up carry two pens and a brush, in this order. The
    // comparison relies on PixmapKind coming before the others in the enumeration.
    if (read && kind >= LineKind) {
        read = itemstreams::readPen(stream, firstPen, itemstreams::Allowed)
            && itemstreams::readPen(stream, second, itemstreams::Allowed)
            && itemstreams::readBrush(stream, fill, itemstreams::Allowed);
    }

    // Also reached when the bytes read well but their values were refused, such as a non-finite
    // point or an oversized picture, so the stream is failed explicitly.
    if (!read) {
        // Refused: an empty item where the record placed it.
        in.fail();
        clear();
        m_kind = EmptyKind;
        setPen(QPen());
        setSecondPen(QPen());
        setBrush(QBrush());
        setFont(QFont());
        return;
    }
    switch (kind) {
    case PixmapKind:
        clear();
        // Stored without scaling, since the pixmap that was written had already been through
        // scaledPixmap().
        m_pixmap = pixmap;
        m_kind = PixmapKind;
        setAcceptHoverEvents(true);
        break;
    case LineKind:
        setLine(line);
        break;
    case PolygonKind:
        setPolygon(polygon);
        break;
    case PathKind:
        clear();
        m_path = path;
        m_kind = PathKind;
        break;
    case TextKind:
        setText(text);
        break;
    default:
        clear();
        m_kind = EmptyKind;
        break;
    }
    // clear() does not touch these four, so they are set for every kind; otherwise an item read
    // twice would keep the pens, brush or font of its earlier record.
    setPen(firstPen);
    setSecondPen(second);
    setBrush(fill);
    setFont(font);
}
