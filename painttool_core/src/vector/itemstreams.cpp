#include "vector/itemstreams.h"

#include "ltu_picture.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QLineF>
#include <QtEndian>

#include <cstring>

namespace itemstreams {

namespace {

// Walks the bytes ahead of a stream as Qt writes a pen or a brush, checking only sizes and counts.
class Lookahead
{
public:
    Lookahead(const QByteArray &bytes, QDataStream::ByteOrder order)
        : m_bytes(bytes)
        , m_bigEndian(order == QDataStream::BigEndian)
    { }

    bool skip(qint64 count)
    {
        if (count < 0 || count > m_bytes.size() - m_pos)
            return false;
        m_pos += count;
        return true;
    }

    bool readUInt8(quint8 &value)
    {
        if (m_pos + 1 > m_bytes.size())
            return false;
        value = quint8(m_bytes.at(int(m_pos)));
        ++m_pos;
        return true;
    }

    bool readUInt32(quint32 &value)
    {
        if (m_pos + 4 > m_bytes.size())
            return false;
        const uchar *data = reinterpret_cast<const uchar *>(m_bytes.constData()) + m_pos;
        value = m_bigEndian ? qFromBigEndian<quint32>(data) : qFromLittleEndian<quint32>(data);
        m_pos += 4;
        return true;
    }

    // A double as Qt writes it at double precision: its eight bytes in the stream's byte order.
    bool readDouble(double &value)
    {
        if (m_pos + 8 > m_bytes.size())
            return false;
        const uchar *data = reinterpret_cast<const uchar *>(m_bytes.constData()) + m_pos;
        const quint64 bits
            = m_bigEndian ? qFromBigEndian<quint64>(data) : qFromLittleEndian<quint64>(data);
        std::memcpy(&value, &bits, sizeof value);
        m_pos += 8;
        return true;
    }

    qint64 left() const { return m_bytes.size() - m_pos; }
    qint64 pos() const { return m_pos; }

    // The bytes from the current position on, without moving.
    QByteArray rest() const { return m_bytes.mid(int(m_pos)); }

    // The texture's picture as the guarded reader decoded it, with where its file lies among the
    // bytes (after its marker); at -1 without a texture.
    void noteTexture(qint64 at, qint64 length, const QImage &image)
    {
        m_textureAt = at;
        m_textureLength = length;
        m_texture = image;
    }
    qint64 textureAt() const { return m_textureAt; }
    qint64 textureLength() const { return m_textureLength; }
    const QImage &texture() const { return m_texture; }

private:
    const QByteArray &m_bytes;
    bool m_bigEndian;
    qint64 m_pos = 0;
    qint64 m_textureAt = -1;
    qint64 m_textureLength = 0;
    QImage m_texture;
};

// Qt's colour record: the colour model (1), alpha, red, green, blue and padding (2 each).
constexpr qint64 ColorBytes = 11;
// A QTransform: nine doubles.
constexpr qint64 TransformBytes = 72;
// A QPointF: two doubles.
constexpr qint64 PointBytes = 16;
// The most bytes looked at: a longer pen or brush (thousands of dashes or stops) is refused.
constexpr qint64 LookaheadBytes = 64 * 1024;

// The length of the PNG file at the start of bytes: its signature and chunks up to and with
// IEND; 0 when the bytes hold no whole PNG file.
qint64 pngLength(const QByteArray &bytes)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(signature))
        return 0;
    qint64 pos = signature.size();
    while (pos + 12 <= bytes.size()) {
        const uchar *data = reinterpret_cast<const uchar *>(bytes.constData()) + pos;
        const qint64 length = qFromBigEndian<quint32>(data);
        const QByteArray type = bytes.mid(int(pos + 4), 4);
        if (length > bytes.size() - pos - 12)
            return 0;
        pos += 12 + length;
        if (type == "IEND")
            return pos;
    }
    return 0;
}

// A texture as Qt writes it: the picture's null marker, then a PNG file. The picture must pass the
// guarded picture reader: a texture announcing a picture too large or that does not decode is
// refused. The picture it decodes is the texture's (Qt's own reader never sees the file).
bool walkTexture(Lookahead &ahead)
{
    quint32 marker = 0;
    if (!ahead.readUInt32(marker))
        return false;
    if (marker == 0)
        return true;
    const QByteArray rest = ahead.rest();
    const qint64 length = pngLength(rest);
    if (length == 0)
        return false;
    QImage image;
    if (!VAZevir::readPictureData(rest.left(int(length)), image))
        return false;
    ahead.noteTexture(ahead.pos(), length, image);
    return ahead.skip(length);
}

// A radial gradient's centre, focal point and radius. Qt's reader makes the gradient through the
// constructor that moves a focal point lying beyond the radius less a thousandth of it onto that
// circle (the other way for a negative radius), so that such a gradient reads back with another
// focal point each time; Qt writes none from a gradient it made, and such a record is refused.
// The test is Qt's own (a focal point at a distance above 0 and above that radius moves, however
// near the centre), so every record it keeps reads back unchanged.
bool walkRadialGeometry(Lookahead &ahead)
{
    double centreX = 0;
    double centreY = 0;
    double focalX = 0;
    double focalY = 0;
    double radius = 0;
    if (!ahead.readDouble(centreX) || !ahead.readDouble(centreY) || !ahead.readDouble(focalX)
        || !ahead.readDouble(focalY) || !ahead.readDouble(radius))
        return false;
    const QLineF toFocal(QPointF(centreX, centreY), QPointF(focalX, focalY));
    const double withinRadius = radius - radius * 0.001;
    const double length = toFocal.length();
    return !(length > 0) || !(length > withinRadius);
}

bool walkBrush(Lookahead &ahead, bool textures)
{
    quint8 style = 0;
    if (!ahead.readUInt8(style) || !ahead.skip(ColorBytes))
        return false;
    if (style == Qt::TexturePattern && (!textures || !walkTexture(ahead)))
        return false;
    if (style == Qt::LinearGradientPattern || style == Qt::RadialGradientPattern
        || style == Qt::ConicalGradientPattern) {
        quint32 type = 0;
        // Type, spread, coordinate mode and interpolation mode.
        if (!ahead.readUInt32(type) || !ahead.skip(12))
            return false;
        quint32 stops = 0;
        // A stop: its position (double) and its colour.
        if (!ahead.readUInt32(stops) || qint64(stops) > ahead.left() / (8 + ColorBytes))
            return false;
        // A stop lies at a position from 0 to 1. Qt's gradient drops one outside that range with
        // a warning, and puts one whose position is no number before the stops it already holds,
        // so that a gradient holding such a stop reads back with its stops in another order each
        // time. Qt writes neither from a sound gradient: both are refused.
        for (quint32 i = 0; i < stops; ++i) {
            double position = 0;
            if (!ahead.readDouble(position) || !(position >= 0 && position <= 1)
                || !ahead.skip(ColorBytes))
                return false;
        }
        if (type == 1) {
            if (!walkRadialGeometry(ahead))
                return false;
        } else {
            qint64 geometry = 0;
            if (type == 0)
                geometry = 2 * PointBytes;
            else if (type == 2)
                geometry = PointBytes + 8;
            else
                return false;
            if (!ahead.skip(geometry))
                return false;
        }
    }
    return ahead.skip(TransformBytes);
}

// A string as Qt writes it: its length in bytes (0xffffffff for a null string), then the bytes.
// An odd length is refused: Qt's reader takes none of such a string's bytes and marks the stream
// corrupt, and the font's list after it, whose reader clears that mark for itself, would take its
// count from the string's bytes.
bool walkString(Lookahead &ahead)
{
    quint32 bytes = 0;
    if (!ahead.readUInt32(bytes))
        return false;
    if (bytes == 0xffffffffu)
        return true;
    return bytes % 2 == 0 && ahead.skip(qint64(bytes));
}

bool walkFont(Lookahead &ahead, int version)
{
    // Before version 5.13 a font holds no list: nothing its reader would reserve room for.
    if (version < QDataStream::Qt_5_13)
        return true;
    // The family and the style name, 31 bytes of sizes, style, spacing and hints, then the list of
    // families, each a string of at least its four bytes of length.
    if (!walkString(ahead) || !walkString(ahead) || !ahead.skip(31))
        return false;
    quint32 families = 0;
    if (!ahead.readUInt32(families) || qint64(families) > ahead.left() / 4)
        return false;
    for (quint32 i = 0; i < families; ++i) {
        if (!walkString(ahead))
            return false;
    }
    return true;
}

bool walkPen(Lookahead &ahead, bool textures)
{
    // Style bits (2), cosmetic flag (1), width (8), then the brush.
    if (!ahead.skip(3 + 8) || !walkBrush(ahead, textures))
        return false;
    quint32 dashes = 0;
    // Miter limit, then the dash pattern as a count of doubles.
    if (!ahead.skip(8) || !ahead.readUInt32(dashes) || qint64(dashes) > ahead.left() / 8
        || !ahead.skip(qint64(dashes) * 8))
        return false;
    // Dash offset and the default-width flag.
    return ahead.skip(8 + 1);
}

void setTexture(QBrush &brush, const QImage &image)
{
    brush.setTextureImage(image);
}

void setTexture(QPen &pen, const QImage &image)
{
    QBrush brush = pen.brush();
    brush.setTextureImage(image);
    pen.setBrush(brush);
}

// A font has no texture (its walk notes none).
void setTexture(QFont &, const QImage &) { }

// Reads the value through Qt from a copy of the bytes ahead whose texture is the null picture
// (its marker 0, its file left out), then gives it the picture the walk decoded: Qt's reader
// would decode the file a second time. The stream moves past the whole record.
template<typename T>
bool readWithTexture(QDataStream &stream, const QByteArray &ahead, const Lookahead &walker, T &read)
{
    const qint64 at = walker.textureAt();
    const qint64 length = walker.textureLength();
    QByteArray record = ahead.left(int(at - 4));
    record.append(4, '\0');
    record.append(ahead.constData() + at + length, int(ahead.size() - at - length));
    QDataStream copy(record);
    copy.setVersion(stream.version());
    copy.setByteOrder(stream.byteOrder());
    copy.setFloatingPointPrecision(stream.floatingPointPrecision());
    copy >> read;
    const qint64 consumed = copy.device()->pos();
    if (copy.status() != QDataStream::Ok || consumed < at) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    setTexture(read, walker.texture());
    const int skipped = int(consumed + length);
    if (stream.skipRawData(skipped) != skipped) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    return true;
}

template<typename T, typename Walk>
bool readChecked(QDataStream &stream, T &value, Walk walk)
{
    if (stream.status() != QDataStream::Ok)
        return false;
    QIODevice *device = stream.device();
    // The walk counts every double as 8 bytes: a stream reading them as floats would read another
    // record than the one checked, and splice the texture's marker in at the wrong place.
    if (!device || stream.version() < QDataStream::Qt_5_5
        || stream.floatingPointPrecision() != QDataStream::DoublePrecision) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    // A pen or brush record is small; a cap keeps a long blob of many items from being copied
    // whole for every field read.
    const QByteArray ahead = device->peek(qMin<qint64>(device->bytesAvailable(), LookaheadBytes));
    Lookahead walker(ahead, stream.byteOrder());
    if (!walk(walker)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    T read;
    if (walker.textureAt() >= 0) {
        if (!readWithTexture(stream, ahead, walker, read))
            return false;
    } else {
        stream >> read;
        if (stream.status() != QDataStream::Ok)
            return false;
    }
    value = read;
    return true;
}

} // namespace

bool readPen(QDataStream &stream, QPen &pen, Textures textures)
{
    return readChecked(
        stream, pen, [textures](Lookahead &ahead) { return walkPen(ahead, textures == Allowed); });
}

bool readBrush(QDataStream &stream, QBrush &brush, Textures textures)
{
    return readChecked(stream, brush,
        [textures](Lookahead &ahead) { return walkBrush(ahead, textures == Allowed); });
}

bool readFont(QDataStream &stream, QFont &font)
{
    const int version = stream.version();
    return readChecked(
        stream, font, [version](Lookahead &ahead) { return walkFont(ahead, version); });
}

} // namespace itemstreams
