/*
 * Computes translations that scatter boxes over a range or a rectangle, reproducibly for a given
 * seed. The one-axis path fixes how many boxes take part, shuffles their order, then walks along
 * the range once, spending the free length as gaps. The two-axis path works by trial: it hands the
 * boxes in list order to a Box2Dispatcher, keeps the attempt that placed the most, and may enlarge
 * the caller's region between rounds. Both return offsets relative to each box's own minimum, so a
 * result only fits the box list it was computed from.
 */
#include "randomarrange.h"

#include "ltu_random.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace LTTracer {

void shuffledIndices(int *out, int n, unsigned seed)
{
    if (n <= 0)
        return;
    for (int i = 0; i < n; ++i)
        out[i] = i;
    std::uint32_t state = seed;
    for (int pass = 0; pass < 2; ++pass) {
        for (int j = 0; j < n; ++j) {
            // The step of VAZevir::UniformRandomGen.
            state = (state ^ 0x78e98b58u) * 987654323u;
            // The remainder is taken unsigned, so r stays in 0 .. n-1; converting state to int
            // first could give a negative index.
            const int r = int(state % std::uint32_t(n));
            if (r != j)
                std::swap(out[j], out[r]);
        }
    }
}

QList<float> randomArrange1D(const QList<VAZevir::BoundingBox> &boxes, VAZevir::Axis axis, float lo,
    float hi, unsigned seed, bool force)
{
    const auto length
        = [&boxes, axis](int i) { return boxes.at(i).max[axis] - boxes.at(i).min[axis]; };

    const float total = hi - lo;
    float used = 0.0f;
    int n = 0;
    for (int i = 0; i < boxes.size(); ++i) {
        const float len = length(i);
        if (!force && used + len > total)
            break;
        used += len;
        ++n;
    }
    if (used > total) {
        // Only with force: the boxes lie edge to edge, centred on the range.
        lo -= (used - total) / 2.0f;
        // Leaves a free length of exactly zero, so every gap below is zero. For a range 0 .. 10
        // and boxes totalling 14, lo becomes -2 and the row ends at 12.
        used = total;
    }
    if (n == 0)
        return {};

    QVarLengthArray<int, 16> order(n);
    shuffledIndices(order.data(), n, seed);
    VAZevir::UniformRandomGen gen(seed, 1.0f, 0.0f);
    float pos = lo;
    float freeLength = total - used;

    QList<float> result;
    result.reserve(n);
    for (int k = 0; k < n; ++k) {
        const int b = order[k];
        // Each gap is a random part of an even share of what is still free. With 5 free, two boxes
        // and draws of 0.5, the gaps are 1.25 and then 1.875 (half of the remaining 3.75).
        const float gap = gen.get() * (freeLength / float(n - k));
        pos += gap;
        freeLength -= gap;

        // The values so far are those of the boxes already placed, in box order.
        int at = 0;
        // Counts the placed boxes with a smaller index, which is the insert position. For the
        // order 2, 0, 1 the values go in at 0, 0 and 1.
        for (int earlier = 0; earlier < k; ++earlier) {
            if (order[earlier] < b)
                ++at;
        }
        result.insert(at, pos - boxes.at(b).min[axis]);
        pos += length(b);
    }
    return result;
}

QList<float> randomArrange2D(const QList<VAZevir::BoundingBox> &boxes, const VAZevir::Axis *axes,
    float *lo, float *hi, unsigned seed, bool grow)
{
    // Seeded once for the whole call: later attempts continue the sequence instead of repeating
    // the first one's draws.
    VAZevir::UniformRandomGen gen(seed, 1.0f, 0.0f);
    const int n = boxes.size();
    QVector<Box2> working(n);
    QVector<Box2> best(n);
    int bestCount = -1;

    float size[2] = {hi[0] - lo[0], hi[1] - lo[1]};
    float largest[2] = {size[0], size[1]};
    float boxesArea = 0.0f;
    for (int i = 0; i < n; ++i) {
        const VAZevir::BoundingBox &box = boxes.at(i);
        const float min[2] = {box.min[axes[0]], box.min[axes[1]]};
        const float max[2] = {box.max[axes[0]], box.max[axes[1]]};
        working[i].set(min, max);
        boxesArea += working[i].area;
        for (int k = 0; k < 2; ++k)
            largest[k] = std::max(largest[k], working[i].size[k]);
    }

    const auto growBy = [lo, hi, &size](int k, float d) {
        lo[k] -= d;
        hi[k] += d;
        size[k] += 2.0f * d;
    };
    if (grow) {
        // First room for the largest box, then for the boxes' total area with a tenth to spare.
        for (int k = 0; k < 2; ++k) {
            if (largest[k] > size[k]) {
                const float d = (largest[k] - size[k]) / 2.0f;
                lo[k] -= d;
                hi[k] += d;
                size[k] = largest[k];
            }
        }
        const float regionArea = size[0] * size[1];
        if (boxesArea > regionArea) {
            // The factor applies per side: a 10 x 10 region for boxes of area 144 gets f = 1.32
            // and becomes 13.2 x 13.2.
            const float f = std::sqrt(boxesArea / regionArea) * 1.1f;
            for (int k = 0; k < 2; ++k)
                growBy(k, (f - 1.0f) * size[k] / 2.0f);
        }
    }

    using Placement = int (Box2Dispatcher::*)(Box2 &, VAZevir::UniformRandomGen &);
    const Placement placements[2] = {&Box2Dispatcher::placeBox, &Box2Dispatcher::placeBoxOptimal};
    const int stages = grow ? 3 : 1;
    Box2Dispatcher dispatcher;
    for (int stage = 0; stage < stages; ++stage) {
        for (Placement place : placements) {
            for (int attempt = 0; attempt < 3; ++attempt) {
                dispatcher.set(lo, hi);
                int placed = 0;
                while (placed < n && (dispatcher.*place)(working[placed], gen) == 0)
                    ++placed;
                // Strictly greater, so a tie keeps the earlier attempt. Starting from -1 lets even
                // an attempt that places nothing register, leaving bestCount at 0.
                if (placed > bestCount) {
                    for (int i = 0; i < placed; ++i)
                        best[i] = working[i];
                    bestCount = placed;
                }
                if (placed == n)
                    return boxesReady(best, n, boxes, axes);
            }
        }
        // No growth after the last stage, so lo and hi end as the region last tried.
        if (stage < stages - 1) {
            for (int k = 0; k < 2; ++k)
                growBy(k, 0.1f * size[k] / 2.0f);
        }
    }
    return boxesReady(best, bestCount, boxes, axes);
}

// Relies on best[i] belonging to boxes[i], which holds because boxes are placed in list order. A
// box with minimum 3 placed at 7.5 yields 4.5.
QList<float> boxesReady(const QVector<Box2> &best, int count,
    const QList<VAZevir::BoundingBox> &boxes, const VAZevir::Axis *axes)
{
    QList<float> result;
    result.reserve(2 * std::max(count, 0));
    for (int i = 0; i < count; ++i) {
        result.append(best.at(i).min[0] - boxes.at(i).min[axes[0]]);
        result.append(best.at(i).min[1] - boxes.at(i).min[axes[1]]);
    }
    return result;
}

} // namespace LTTracer
