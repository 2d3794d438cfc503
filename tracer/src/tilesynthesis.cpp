// Tile synthesis: builds the output pixels of a tile from the filter bins of the colour buffer,
// applies exposure and gamma, writes 8-bit colour in the trace's layout, merges the tile's
// statistics and reports progress.

#include "basetracer.h"
#include "pixelfilter.h"

#include <QMutexLocker>

#include <algorithm>

namespace LTTracer {

namespace {

// A tile's statistics, collected without a lock and merged once per tile.
struct TileStatistics
{
    float sum[3] = {0.0f, 0.0f, 0.0f};
    // The extremes start reversed, so the first pixel added replaces both.
    float minimum[3] = {1e6f, 1e6f, 1e6f};
    float maximum[3] = {-1e6f, -1e6f, -1e6f};
    qint64 byteSum[3] = {0, 0, 0};
    int byteMinimum[3] = {255, 255, 255};
    int byteMaximum[3] = {0, 0, 0};

    void add(const VAZevir::Color &colour, const unsigned char *bytes)
    {
        for (int c = 0; c < 3; ++c) {
            const float value = colour[c];
            sum[c] += value;
            minimum[c] = std::min(minimum[c], value);
            maximum[c] = std::max(maximum[c], value);
            byteSum[c] += bytes[c];
            byteMinimum[c] = std::min(byteMinimum[c], int(bytes[c]));
            byteMaximum[c] = std::max(byteMaximum[c], int(bytes[c]));
        }
    }
};

// Pixels of the w x h tile at (x, y) that lie inside the inclusive region.
int pixelsInRegion(int x, int y, int w, int h, const int *region)
{
    if (!region)
        return w * h;
    // Both region ends are inclusive, hence the + 1: a tile at x = 16 with w = 16 and a region
    // from 20 to 100 gives 31 - 20 + 1 = 12 columns.
    const int columns = std::min(x + w - 1, region[2]) - std::max(x, region[0]) + 1;
    const int rows = std::min(y + h - 1, region[3]) - std::max(y, region[1]) + 1;
    // Both counts are tested because two negative ones would multiply to a positive area.
    return columns > 0 && rows > 0 ? columns * rows : 0;
}

} // namespace

int BaseTracer::synthesizeTile(int x, int y, int w, int h)
{
    const float exponent = 1.0f / m_traceParams.gamma;
    const bool statistics = m_traceParams.statistics != 0;
    const int *region = renderRegion();
    const int half = m_filterExtent / 2;
    TileStatistics tile;

    for (int j = 0; j < h; ++j) {
        const int py = y + j;
        unsigned char *out
            = m_outBuffer + qptrdiff(py) * m_outRowStride + qptrdiff(x) * m_outBytesPerPixel;
        for (int i = 0; i < w; ++i, out += m_outBytesPerPixel) {
            const int px = x + i;
            // A pixel outside the region keeps this black; it is still written and still enters
            // the statistics.
            VAZevir::Color colour(0.0f, 0.0f, 0.0f, 1.0f);
            const bool outside
                = region && (px < region[0] || py < region[1] || px > region[2] || py > region[3]);
            if (!outside) {
                // The block read starts half a filter extent above and to the left of the pixel,
                // so pixels at the image's top and left edges pass negative coordinates to
                // colorBlock when half is above 0.
                m_filter->synthesizePixel(
                    colour, colorBlock(px - half, py - half), m_colorRowStride);
                // Exposure scales the linear colour, before the conversion to bytes applies the
                // gamma exponent.
                colour.r *= m_exposure;
                colour.g *= m_exposure;
                colour.b *= m_exposure;
            }
            if (m_outBlueFirst)
                colour.to8bitBgr(out, exponent);
            else
                colour.to8bitRgb(out, exponent);
            if (statistics)
                tile.add(colour, out);
        }
    }

    // Held to the end of the function, across the callback too: this serializes the progress calls
    // and guards m_pixelsFinished. It is taken before the record's mutex; keep that order.
    QMutexLocker statisticsLock(&m_statMutex);
    if (statistics) {
        for (int c = 0; c < 3; ++c) {
            m_statSum[c] += tile.sum[c];
            m_statMin[c] = std::min(m_statMin[c], tile.minimum[c]);
            m_statMax[c] = std::max(m_statMax[c], tile.maximum[c]);
            m_statByteSum[c] += tile.byteSum[c];
            m_statByteMin[c] = std::min(m_statByteMin[c], tile.byteMinimum[c]);
            m_statByteMax[c] = std::max(m_statByteMax[c], tile.byteMaximum[c]);
        }
    }
    if (ITracerCallback *receiver = callback()) {
        TraceStat &record = traceStatRecord();
        {
            // Released before progressInfo runs, because a receiver locks this non-recursive mutex
            // itself and would otherwise deadlock.
            QMutexLocker recordLock(&record.mutex);
            record.tileX = x;
            record.tileY = y;
            ++record.tilesDone;
            m_pixelsFinished += pixelsInRegion(x, y, w, h, region);
            // Completion is decided by tiles, not pixels, since tiles wholly outside the region
            // add no pixels but still count as done.
            if (record.tilesDone == record.tilesTotal) {
                record.percent = 100;
            } else if (m_pixelsToRender > 0) {
                // Rounds to the nearest percent: 995 of 1000 pixels gives (99500 + 500) / 1000 =
                // 100, which the clamp holds at 99 while tiles remain. The 64-bit product matters
                // because 100 times the count leaves the int range beyond about 21 million pixels.
                const qint64 percent
                    = (qint64(m_pixelsFinished) * 100 + m_pixelsToRender / 2) / m_pixelsToRender;
                record.percent = int(std::clamp<qint64>(percent, 0, 99));
            } else {
                record.percent = 0;
            }
        }
        receiver->progressInfo(&record);
    }
    return 0;
}

} // namespace LTTracer
