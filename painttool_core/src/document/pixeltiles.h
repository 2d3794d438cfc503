#pragma once

// The pixels an undo step keeps of a layer, cut into tiles of TileSize x TileSize document
// pixels on a grid anchored at the document's origin (tiles at the edges of the captured area are
// cut to it). A step keeps only the tiles it changed, so that its cost follows the change and not
// the size of the picture.
//
// A tile is either loose (its pixels as they stand, while a step still compares them) or packed:
// one value for a tile of a single colour, else the pixels deflated with zlib at its fastest level
// when that is smaller, laid out first as four byte planes whose lines are their differences from
// the line above (neighbouring pixels differ little in each channel, and an opaque tile's alpha
// not at all), else as they stand. Unpacking gives back every bit. A step may also keep its tiles
// packed from the capture on; comparing them then tells the same tiles apart. Pixels are ARGB32
// premultiplied, as layers keep them; an image of another format is read converted.
//
// A value type: copies share the tiles' bytes (Qt's implicit sharing). No locks; GUI thread, as
// the layers.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QVector>

class PixelTiles
{
public:
    static constexpr int TileSize = 64;

    PixelTiles() = default;

    // The pixels of area (document coordinates) as image shows them lying at imageRect, loose;
    // pixels the image does not cover count as transparent. Empty for an empty area.
    static PixelTiles capture(const QImage &image, const QRect &imageRect, const QRect &area);
    // The same reading, every tile packed as it is read: only one tile's loose pixels are held at
    // a time, instead of the whole area's before a pack() (whose memory the packed tiles would
    // then lie scattered in).
    static PixelTiles capturePacked(const QImage &image, const QRect &imageRect, const QRect &area);
    // The same reading over exactly the tiles of pattern, packed.
    static PixelTiles captureLike(
        const PixelTiles &pattern, const QImage &image, const QRect &imageRect);

    // Drops every tile whose pixels image, lying at imageRect, shows unchanged.
    void dropUnchanged(const QImage &image, const QRect &imageRect);
    // Packs every loose tile.
    void pack();
    // Writes every tile into image lying at imageRect, cut to the image, in place of the pixels
    // there. The image must be ARGB32 premultiplied (of any other format nothing is written).
    void paste(QImage &image, const QRect &imageRect) const;
    // An image of rect holding the tiles' pixels, transparent elsewhere; a null image for an
    // empty rect.
    QImage toImage(const QRect &rect) const;

    // The area captured, whatever tiles were dropped since.
    QRect area() const { return m_area; }
    // The smallest rectangle holding every kept tile; null without tiles.
    QRect bounds() const;
    QVector<QRect> tileRects() const;
    int tileCount() const { return m_tiles.size(); }
    bool isEmpty() const { return m_tiles.isEmpty(); }
    // The bytes the kept tiles hold (the room of their pixel bytes, packed or loose, and each
    // tile's record).
    qint64 byteCost() const;
    void clear();

private:
    enum class Packing { Loose, Single, Deflated };
    struct Tile
    {
        QRect rect;
        Packing packing = Packing::Loose;
        QByteArray bytes;
        // For a tile packed as it was captured, a hash of its pixels as they stood: a different
        // hash tells a changed tile without unpacking it (an equal one is checked on the pixels).
        bool hashed = false;
        uint hash = 0;
    };

    // The tile's pixels as they stand, rect's width times 4 bytes a line.
    static QByteArray unpacked(const Tile &tile);
    static void packTile(Tile &tile);
    // capture, or capturePacked with packAsRead.
    static PixelTiles read(
        const QImage &image, const QRect &imageRect, const QRect &area, bool packAsRead);
    // The pixels of rect as image at imageRect shows them (transparent beyond it), tightly.
    static QByteArray readPixels(const QImage &image, const QRect &imageRect, const QRect &rect);
    static QVector<QRect> gridOver(const QRect &area);

    QRect m_area;
    QVector<Tile> m_tiles;
};
