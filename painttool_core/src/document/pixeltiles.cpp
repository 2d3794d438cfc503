#include "document/pixeltiles.h"

#include <QHashFunctions>

#include <zlib.h>

#include <cstring>

namespace {

constexpr int BytesPerPixel = 4;
constexpr int TileBytes = PixelTiles::TileSize * PixelTiles::TileSize * BytesPerPixel;
// A tile is at most 16 KiB: a window of 16 KiB finds nearly every repeat the default one of 32 KiB
// finds there, with half the state to set up for each tile.
constexpr int DeflateWindowBits = 14;

QImage premultiplied(const QImage &image)
{
    if (image.isNull() || image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Whether every pixel of the tightly packed bytes is the first one.
bool singleColour(const QByteArray &bytes)
{
    const int count = bytes.size() / BytesPerPixel;
    const auto *pixels = reinterpret_cast<const quint32 *>(bytes.constData());
    for (int i = 1; i < count; ++i) {
        if (pixels[i] != pixels[0])
            return false;
    }
    return count > 0;
}

uint pixelHash(const QByteArray &bytes)
{
    return qHashBits(bytes.constData(), size_t(bytes.size()));
}

// The tile's pixels (width a line, tightly) as their four byte planes one after the other (the
// first byte of every pixel, then the second ones, and so on), each byte of a line below the
// first as its difference (modulo 256) from the byte above it. Neighbouring pixels of a picture
// differ little in each channel, and an opaque one's alpha not at all: such planes deflate to
// less than the pixels as they stand, or the plain planes, do.
void toPlanes(const uchar *pixels, int width, int height, uchar *planes)
{
    const int count = width * height;
    for (int channel = 0; channel < BytesPerPixel; ++channel) {
        uchar *plane = planes + qsizetype(channel) * count;
        const uchar *from = pixels + channel;
        for (int i = 0; i < count; ++i)
            plane[i] = from[i * BytesPerPixel];
        // From the bottom up, so that every line is taken from the one above as it stands.
        for (int i = count - 1; i >= width; --i)
            plane[i] = uchar(plane[i] - plane[i - width]);
    }
}

// Undoes toPlanes: the planes, whose lines are summed up in place, give the pixels back.
void fromPlanes(uchar *planes, int width, int height, uchar *pixels)
{
    const int count = width * height;
    for (int channel = 0; channel < BytesPerPixel; ++channel) {
        uchar *plane = planes + qsizetype(channel) * count;
        for (int i = width; i < count; ++i)
            plane[i] = uchar(plane[i] + plane[i - width]);
        uchar *into = pixels + channel;
        for (int i = 0; i < count; ++i)
            into[i * BytesPerPixel] = plane[i];
    }
}

// The planes deflated at zlib's fastest level into out, which holds one byte less than the
// planes: the deflated size, or 0 when they do not fit there (deflating would save nothing) or
// zlib fails.
int deflatePlanes(const uchar *planes, int bytes, uchar *out)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    if (deflateInit2(&stream, 1, Z_DEFLATED, DeflateWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return 0;
    stream.next_in = const_cast<uchar *>(planes);
    stream.avail_in = uInt(bytes);
    stream.next_out = out;
    stream.avail_out = uInt(bytes - 1);
    const int status = deflate(&stream, Z_FINISH);
    const int size = status == Z_STREAM_END ? int(stream.total_out) : 0;
    deflateEnd(&stream);
    return size;
}

} // namespace

QVector<QRect> PixelTiles::gridOver(const QRect &area)
{
    QVector<QRect> rects;
    if (area.isEmpty())
        return rects;
    // Floor division, so that the grid stays anchored at the origin left of and above it too.
    const auto floorTile = [](int v) { return (v >= 0 ? v : v - TileSize + 1) / TileSize; };
    const int firstColumn = floorTile(area.left());
    const int lastColumn = floorTile(area.right());
    const int firstRow = floorTile(area.top());
    const int lastRow = floorTile(area.bottom());
    rects.reserve((lastColumn - firstColumn + 1) * (lastRow - firstRow + 1));
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column)
            rects.append(
                QRect(column * TileSize, row * TileSize, TileSize, TileSize).intersected(area));
    }
    return rects;
}

QByteArray PixelTiles::readPixels(const QImage &image, const QRect &imageRect, const QRect &rect)
{
    const int lineBytes = rect.width() * BytesPerPixel;
    QByteArray bytes(lineBytes * rect.height(), '\0');
    const QRect inside = rect.intersected(imageRect);
    if (inside.isEmpty() || image.isNull())
        return bytes;
    char *out = bytes.data();
    const int inBytes = inside.width() * BytesPerPixel;
    const int outOffset = (inside.left() - rect.left()) * BytesPerPixel;
    const int imageX = inside.left() - imageRect.left();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const uchar *line = image.constScanLine(y - imageRect.top()) + imageX * BytesPerPixel;
        std::memcpy(out + (y - rect.top()) * lineBytes + outOffset, line, std::size_t(inBytes));
    }
    return bytes;
}

PixelTiles PixelTiles::capture(const QImage &image, const QRect &imageRect, const QRect &area)
{
    return read(image, imageRect, area, false);
}

PixelTiles PixelTiles::capturePacked(const QImage &image, const QRect &imageRect, const QRect &area)
{
    return read(image, imageRect, area, true);
}

PixelTiles PixelTiles::read(
    const QImage &image, const QRect &imageRect, const QRect &area, bool packAsRead)
{
    PixelTiles tiles;
    if (area.isEmpty())
        return tiles;
    tiles.m_area = area;
    const QImage source = premultiplied(image);
    const QVector<QRect> rects = gridOver(area);
    tiles.m_tiles.reserve(rects.size());
    for (const QRect &rect : rects) {
        Tile tile;
        tile.rect = rect;
        tile.bytes = readPixels(source, imageRect, rect);
        if (packAsRead) {
            tile.hash = pixelHash(tile.bytes);
            tile.hashed = true;
            packTile(tile);
        }
        tiles.m_tiles.append(tile);
    }
    return tiles;
}

PixelTiles PixelTiles::captureLike(
    const PixelTiles &pattern, const QImage &image, const QRect &imageRect)
{
    PixelTiles tiles;
    tiles.m_area = pattern.m_area;
    const QImage source = premultiplied(image);
    tiles.m_tiles.reserve(pattern.m_tiles.size());
    for (const Tile &kept : pattern.m_tiles) {
        Tile tile;
        tile.rect = kept.rect;
        tile.bytes = readPixels(source, imageRect, kept.rect);
        packTile(tile);
        tiles.m_tiles.append(tile);
    }
    return tiles;
}

void PixelTiles::dropUnchanged(const QImage &image, const QRect &imageRect)
{
    const QImage source = premultiplied(image);
    QVector<Tile> kept;
    kept.reserve(m_tiles.size());
    for (const Tile &tile : qAsConst(m_tiles)) {
        const QByteArray now = readPixels(source, imageRect, tile.rect);
        bool unchanged = false;
        if (tile.packing == Packing::Loose)
            unchanged = tile.bytes == now;
        else if (!tile.hashed || tile.hash == pixelHash(now))
            unchanged = unpacked(tile) == now;
        if (!unchanged)
            kept.append(tile);
    }
    m_tiles = kept;
}

void PixelTiles::packTile(Tile &tile)
{
    if (tile.packing != Packing::Loose)
        return;
    if (singleColour(tile.bytes)) {
        tile.bytes = tile.bytes.left(BytesPerPixel);
        tile.packing = Packing::Single;
        return;
    }
    const int width = tile.rect.width();
    const int height = tile.rect.height();
    const int bytes = tile.bytes.size();
    if (bytes > TileBytes || bytes != width * height * BytesPerPixel)
        return;
    // The planes and the deflated bytes on the stack: the packed bytes are then allocated at
    // their size, without the room of a worst case behind them that the heap would keep free
    // between two tiles.
    uchar planes[TileBytes];
    uchar deflated[TileBytes];
    toPlanes(reinterpret_cast<const uchar *>(tile.bytes.constData()), width, height, planes);
    const int size = deflatePlanes(planes, bytes, deflated);
    // Else the tile stays as it stands.
    if (size > 0) {
        tile.bytes = QByteArray(reinterpret_cast<const char *>(deflated), size);
        tile.packing = Packing::Deflated;
    }
}

void PixelTiles::pack()
{
    for (Tile &tile : m_tiles)
        packTile(tile);
}

QByteArray PixelTiles::unpacked(const Tile &tile)
{
    switch (tile.packing) {
    case Packing::Loose:
        return tile.bytes;
    case Packing::Deflated: {
        const int width = tile.rect.width();
        const int height = tile.rect.height();
        uLongf size = uLongf(width) * uLongf(height) * BytesPerPixel;
        uchar planes[TileBytes];
        QByteArray bytes(int(size), Qt::Uninitialized);
        if (size > uLongf(TileBytes)
            || uncompress(planes, &size, reinterpret_cast<const Bytef *>(tile.bytes.constData()),
                   uLong(tile.bytes.size()))
                != Z_OK
            || size != uLongf(bytes.size()))
            return QByteArray();
        fromPlanes(planes, width, height, reinterpret_cast<uchar *>(bytes.data()));
        return bytes;
    }
    case Packing::Single: {
        const int count = tile.rect.width() * tile.rect.height();
        QByteArray bytes(count * BytesPerPixel, Qt::Uninitialized);
        quint32 value = 0;
        std::memcpy(&value, tile.bytes.constData(), sizeof value);
        auto *pixels = reinterpret_cast<quint32 *>(bytes.data());
        for (int i = 0; i < count; ++i)
            pixels[i] = value;
        return bytes;
    }
    }
    return QByteArray();
}

void PixelTiles::paste(QImage &image, const QRect &imageRect) const
{
    if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    for (const Tile &tile : m_tiles) {
        const QRect inside = tile.rect.intersected(imageRect);
        if (inside.isEmpty())
            continue;
        const QByteArray bytes = unpacked(tile);
        const int lineBytes = tile.rect.width() * BytesPerPixel;
        if (bytes.size() != lineBytes * tile.rect.height())
            continue;
        const int inBytes = inside.width() * BytesPerPixel;
        const int tileX = (inside.left() - tile.rect.left()) * BytesPerPixel;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            uchar *line = image.scanLine(y - imageRect.top())
                + (inside.left() - imageRect.left()) * BytesPerPixel;
            std::memcpy(line, bytes.constData() + (y - tile.rect.top()) * lineBytes + tileX,
                std::size_t(inBytes));
        }
    }
}

QImage PixelTiles::toImage(const QRect &rect) const
{
    if (rect.isEmpty())
        return QImage();
    QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    paste(image, rect);
    return image;
}

QRect PixelTiles::bounds() const
{
    QRect united;
    for (const Tile &tile : m_tiles)
        united |= tile.rect;
    return united;
}

QVector<QRect> PixelTiles::tileRects() const
{
    QVector<QRect> rects;
    rects.reserve(m_tiles.size());
    for (const Tile &tile : m_tiles)
        rects.append(tile.rect);
    return rects;
}

qint64 PixelTiles::byteCost() const
{
    qint64 bytes = 0;
    for (const Tile &tile : m_tiles)
        bytes += tile.bytes.capacity() + qint64(sizeof(Tile));
    return bytes;
}

void PixelTiles::clear()
{
    m_area = QRect();
    m_tiles.clear();
    m_tiles.squeeze();
}
