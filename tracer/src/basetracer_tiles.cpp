// Tile scheduling of a trace: the spiral from the centre, the readiness counters of the tile map
// and the border copies of edge tiles.

#include "basetracer.h"

#include <QMutexLocker>

#include <algorithm>

namespace LTTracer {

namespace {

// Tile map byte bits: handed out, and handed out plus synthesized.
const unsigned char handedOutBit = 0x40;
// The six bits below the flags hold a countdown, so m_binsPerPixel must stay under 64 or it would
// run into handedOutBit. With a filter extent of 3 a byte starts at 9 and reads 0x49 once handed
// out, if no trace has lowered it yet.
const unsigned char synthesizedBits = 0xC0;

} // namespace

// Updates the best candidate only for a tile inside the grid that carries neither flag and lies
// strictly nearer the centre tile, so on a tie the earlier probe stays.
void check_pos(const unsigned char *map, int x, int y, int tilesX, int tilesY, int *bestDistance,
    int *bestX, int *bestY)
{
    if (x < 0 || y < 0 || x >= tilesX || y >= tilesY)
        return;
    if (map[y * tilesX + x] & synthesizedBits)
        return;
    const int dx = x - tilesX / 2;
    const int dy = y - tilesY / 2;
    const int distance = dx * dx + dy * dy;
    if (distance < *bestDistance) {
        *bestDistance = distance;
        *bestX = x;
        *bestY = y;
    }
}

void next_tile(const unsigned char *map, int *cx, int *cy, int tilesX, int tilesY)
{
    int bestDistance = 16777216;
    int bestX = -1;
    int bestY = -1;
    // Probe order settles ties: from the centre of a 3 x 3 grid all four neighbours are at
    // distance 1, and the cursor moves right.
    check_pos(map, *cx + 1, *cy, tilesX, tilesY, &bestDistance, &bestX, &bestY);
    check_pos(map, *cx, *cy - 1, tilesX, tilesY, &bestDistance, &bestX, &bestY);
    check_pos(map, *cx - 1, *cy, tilesX, tilesY, &bestDistance, &bestX, &bestY);
    check_pos(map, *cx, *cy + 1, tilesX, tilesY, &bestDistance, &bestX, &bestY);
    // With no free neighbour the cursor is mirrored through the middle of the grid: in a 3 x 1
    // grid it goes from column 1 to 2, then jumps to 0.
    if (bestX >= 0) {
        *cx = bestX;
        *cy = bestY;
    } else {
        *cx = tilesX - 1 - *cx;
        *cy = tilesY - 1 - *cy;
    }
}

// Returns 0 with a pixel rectangle, or -1 once every tile is out. Edge tiles are clipped: at width
// 100 the seventh column starts at 96 and is 4 wide.
int BaseTracer::getNextTile(int *x, int *y, int *w, int *h)
{
    QMutexLocker locker(&m_tileMutex);
    if (m_tilesHandedOut >= m_tilesX * m_tilesY)
        return -1;
    *x = 16 * m_tileCursor[0];
    *y = 16 * m_tileCursor[1];
    *w = std::min(16, m_width - *x);
    *h = std::min(16, m_height - *y);
    // The mark must precede next_tile, which overwrites the cursor.
    m_tileMap[m_tileCursor[1] * m_tilesX + m_tileCursor[0]] |= handedOutBit;
    next_tile(m_tileMap, &m_tileCursor[0], &m_tileCursor[1], m_tilesX, m_tilesY);
    ++m_tilesHandedOut;
    return 0;
}

// Returns how many tiles became ready and writes their pixel origins to ready as x, y pairs. Up to
// (2r + 1)² tiles can be reported at once, so ready needs room for twice that many ints.
int BaseTracer::onTileTraced(int x, int y, int w, int h, int *ready)
{
    QMutexLocker locker(&m_tileMutex);
    const int i = x / 16;
    const int j = y / 16;
    const int r = m_filterExtent / 2;
    int loX = 0;
    int hiX = 0;
    int loY = 0;
    int hiY = 0;
    // Border copies come before the countdown, so a tile reported ready finds its border bins
    // filled.
    if (m_filterExtent > 1)
        extendOverEdges(x, y, w, h, &loX, &hiX, &loY, &hiY);

    int count = 0;
    // Each nonzero offset stands for a virtual tile beyond the edge, which counts down its
    // neighbours like a traced one. With extent 3, column 0 gets two counts per row from its own
    // tile and one from column 1, making the same 3 as an inner column.
    for (int oy = loY; oy <= hiY; ++oy) {
        for (int ox = loX; ox <= hiX; ++ox) {
            const int firstRow = std::max(0, j - r + oy);
            const int lastRow = std::min(m_tilesY - 1, j + r + oy);
            const int firstColumn = std::max(0, i - r + ox);
            const int lastColumn = std::min(m_tilesX - 1, i + r + ox);
            for (int b = firstRow; b <= lastRow; ++b) {
                for (int a = firstColumn; a <= lastColumn; ++a) {
                    unsigned char &byte = m_tileMap[b * m_tilesX + a];
                    --byte;
                    // Equality means handed out with nothing outstanding. Setting both flags under
                    // the lock keeps the tile from being reported twice.
                    if (byte == handedOutBit) {
                        ready[2 * count] = 16 * a;
                        ready[2 * count + 1] = 16 * b;
                        ++count;
                        byte = synthesizedBits;
                    }
                }
            }
        }
    }
    return count;
}

// Replicates edge pixels into the d-wide border of the colour buffer. Ranges for untouched edges
// are left alone, so the caller must zero them first.
void BaseTracer::extendOverEdges(int x, int y, int w, int h, int *loX, int *hiX, int *loY, int *hiY)
{
    const int d = m_filterExtent / 2;
    const int bins = m_binsPerPixel;
    auto copyBlock = [this, bins](int fromX, int fromY, int toX, int toY) {
        const VAZevir::Color *from = colorBlock(fromX, fromY);
        std::copy(from, from + bins, colorBlock(toX, toY));
    };
    const bool left = x == 0;
    const bool right = x + w >= m_width;
    const bool top = y == 0;
    const bool bottom = y + h >= m_height;

    if (left) {
        for (int row = y; row < y + h; ++row)
            for (int k = 1; k <= d; ++k)
                copyBlock(0, row, -k, row);
        *loX = -d;
    }
    if (right) {
        const int last = x + w - 1;
        for (int row = y; row < y + h; ++row)
            for (int k = 1; k <= d; ++k)
                copyBlock(last, row, last + k, row);
        *hiX = d;
    }
    if (top) {
        for (int col = x; col < x + w; ++col)
            for (int k = 1; k <= d; ++k)
                copyBlock(col, 0, col, -k);
        *loY = -d;
    }
    if (bottom) {
        const int last = y + h - 1;
        for (int col = x; col < x + w; ++col)
            for (int k = 1; k <= d; ++k)
                copyBlock(col, last, col, last + k);
        *hiY = d;
    }

    // Corners the tile touches on both edges: the corner pixel's block fills the d x d border
    // pixels diagonally beyond it.
    const int lastX = m_width - 1;
    const int lastY = m_height - 1;
    // With d = 1 in a 100 x 50 image, the block of (99, 49) goes to (100, 50).
    auto fillCorner = [&](int cornerX, int cornerY, int stepX, int stepY) {
        for (int a = 1; a <= d; ++a)
            for (int b = 1; b <= d; ++b)
                copyBlock(cornerX, cornerY, cornerX + stepX * b, cornerY + stepY * a);
    };
    // The tests are independent because a single-tile image owns all four corners.
    if (left && top)
        fillCorner(0, 0, -1, -1);
    if (right && top)
        fillCorner(lastX, 0, 1, -1);
    if (left && bottom)
        fillCorner(0, lastY, -1, 1);
    if (right && bottom)
        fillCorner(lastX, lastY, 1, 1);
}

} // namespace LTTracer
