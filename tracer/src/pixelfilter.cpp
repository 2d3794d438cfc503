/*
 * Splats a pixel's samples into the bins of its own block, then gathers a finished pixel from the
 * matching bins of the blocks around it. Each filterSamples clears its block, accumulates weighted
 * colours and normalises them, so synthesizePixel only has to add. That sum is right only once
 * every block in the window has been filled by a filter of the same extent. The box and tent share
 * filter3x3 and differ in weight and reference table, while the Mitchell filter derives its
 * coefficients and shares in its constructor.
 */
#include "pixelfilter.h"

#include <cmath>

namespace LTTracer {

namespace {

void clearBins(VAZevir::Color *block, int count)
{
    // Alpha is set here once; addScaled and scale leave it alone.
    for (int i = 0; i < count; ++i)
        block[i] = VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f);
}

void addScaled(VAZevir::Color &bin, const VAZevir::Color &c, float f)
{
    bin.r += c.r * f;
    bin.g += c.g * f;
    bin.b += c.b * f;
}

void scale(VAZevir::Color &bin, float f)
{
    bin.r *= f;
    bin.g *= f;
    bin.b *= f;
}

// Offset of a sample from the centre of the pixel that bin index receives along one axis.
float binOffset(float position, int half, int index)
{
    // With half = 1 and position 0.25, indices 0, 1, 2 give -1.25, -0.25 and 0.75: index 0 stands
    // for the pixel to the right, whose centre lies at 1.5.
    return position - (float(half) + 0.5f) + float(index);
}

// Shared pass of the 3x3 filters: each sample adds weight(dx, dy) of its colour to every bin
// whose pixel lies within one pixel of it; each bin is then normalised to its reference share,
// and a bin no sample reached borrows the centre's colour at its own share.
template <typename Weight>
void filter3x3(const float (*positions)[2], const VAZevir::Color *colours, int count,
    VAZevir::Color *block, const float (&referenceWeights)[3][3], float centreShare, Weight weight)
{
    float sums[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    clearBins(block, 9);
    for (int s = 0; s < count; ++s) {
        for (int r = 0; r < 3; ++r) {
            const float dy = binOffset(positions[s][1], 1, r);
            // The comparison is strict and negated, so an offset of exactly 1 is skipped, and so
            // is a NaN.
            if (!(std::fabs(dy) < 1.0f))
                continue;
            for (int q = 0; q < 3; ++q) {
                const float dx = binOffset(positions[s][0], 1, q);
                if (!(std::fabs(dx) < 1.0f))
                    continue;
                const float w = weight(dx, dy);
                addScaled(block[r * 3 + q], colours[s], w);
                sums[r * 3 + q] += w;
            }
        }
    }
    VAZevir::Color &centre = block[4];
    // The centre is normalised first because unreached bins copy it below. Its sum is positive for
    // count >= 1, as positions in [0, 1) lie at most 0.5 from the centre.
    scale(centre, centreShare / sums[4]);
    for (int i = 0; i < 9; ++i) {
        if (i == 4)
            continue;
        const float reference = referenceWeights[i / 3][i % 3];
        // A bin can stay empty: if every sample has x <= 0.5, column 0 gets nothing.
        if (sums[i] > 0.0f) {
            scale(block[i], reference / sums[i]);
        } else {
            block[i] = centre;
            // Dividing by centreShare undoes the centre's own scaling. For a box corner the factor
            // is (1/16) / (1/4) = 1/4, which leaves 1/16 of the mean colour.
            scale(block[i], reference / centreShare);
        }
    }
}

} // namespace

Filter::~Filter() = default;

void Filter::synthesizePixel(VAZevir::Color &out, const VAZevir::Color *window, int rowStride) const
{
    const int extent = getExtent();
    const int blockSize = extent * extent;
    out.r = 0.0f;
    out.g = 0.0f;
    out.b = 0.0f;
    for (int i = 0; i < extent; ++i) {
        const VAZevir::Color *row = window + i * rowStride;
        for (int j = 0; j < extent; ++j) {
            // Block (i, j) of the window contributes its bin (i, j). With extent 3, i = 0 and j =
            // 2 the index is 2 * 9 + 0 + 2 = 20, the upper right block's bin for its lower left
            // neighbour.
            const VAZevir::Color &bin = row[j * blockSize + i * extent + j];
            out.r += bin.r;
            out.g += bin.g;
            out.b += bin.b;
        }
    }
}

void BoxNonOverlapFilter::filterSamples(const float (*positions)[2], const VAZevir::Color *colours,
    int count, VAZevir::Color *block) const
{
    (void)positions;
    clearBins(block, 1);
    const float f = 1.0f / float(count);
    for (int s = 0; s < count; ++s)
        addScaled(block[0], colours[s], f);
}

int BoxNonOverlapFilter::getExtent() const
{
    return 1;
}

// Products of the per-axis shares 1/4, 1/2, 1/4. The nine sum to 1, so a uniform image keeps its
// brightness.
const float BoxFilter::referenceWeights[3][3] = {
    {1.0f / 16.0f, 1.0f / 8.0f, 1.0f / 16.0f},
    {1.0f / 8.0f, 1.0f / 4.0f, 1.0f / 8.0f},
    {1.0f / 16.0f, 1.0f / 8.0f, 1.0f / 16.0f},
};

void BoxFilter::filterSamples(const float (*positions)[2], const VAZevir::Color *colours, int count,
    VAZevir::Color *block) const
{
    // The centre share must equal the table's middle entry.
    filter3x3(positions, colours, count, block, referenceWeights, 0.25f,
        [](float, float) { return 1.0f; });
}

int BoxFilter::getExtent() const
{
    return 3;
}

// Products of the per-axis shares 1/8, 6/8, 1/8; the middle entry, 36/64, is the 0.5625 passed
// below.
const float TentFilter::referenceWeights[3][3] = {
    {1.0f / 64.0f, 6.0f / 64.0f, 1.0f / 64.0f},
    {6.0f / 64.0f, 36.0f / 64.0f, 6.0f / 64.0f},
    {1.0f / 64.0f, 6.0f / 64.0f, 1.0f / 64.0f},
};

void TentFilter::filterSamples(const float (*positions)[2], const VAZevir::Color *colours,
    int count, VAZevir::Color *block) const
{
    filter3x3(positions, colours, count, block, referenceWeights, 0.5625f,
        [](float dx, float dy) { return (1.0f - std::fabs(dx)) * (1.0f - std::fabs(dy)); });
}

int TentFilter::getExtent() const
{
    return 3;
}

MitchellFilter::MitchellFilter(int catmull)
{
    const float b = catmull == 0 ? 1.0f / 3.0f : 0.0f;
    const float c = catmull == 0 ? 1.0f / 3.0f : 0.5f;
    m_c[0] = 12.0f - 9.0f * b - 6.0f * c;
    m_c[1] = -18.0f + 12.0f * b + 6.0f * c;
    m_c[2] = 6.0f - 2.0f * b;
    m_c[3] = -b - 6.0f * c;
    m_c[4] = 6.0f * b + 30.0f * c;
    m_c[5] = -12.0f * b - 48.0f * c;
    m_c[6] = 8.0f * b + 24.0f * c;

    // Antiderivatives of the two pieces of the weight; the weight integrates to 6 over [-2, 2].
    const auto inner = [this](float t) {
        return m_c[0] * t * t * t * t / 4.0f + m_c[1] * t * t * t / 3.0f + m_c[2] * t;
    };
    const auto outer = [this](float t) {
        return m_c[3] * t * t * t * t / 4.0f + m_c[4] * t * t * t / 3.0f + m_c[5] * t * t / 2.0f
            + m_c[6] * t;
    };
    m_share[2] = 2.0f * inner(0.5f) / 6.0f;
    // This pixel spans distances 0.5 to 1.5 and crosses the joint at 1, so each piece is
    // integrated on its own side. For Catmull-Rom the share is 0.09375.
    m_share[1] = (inner(1.0f) - inner(0.5f) + outer(1.5f) - outer(1.0f)) / 6.0f;
    m_share[0] = (outer(2.0f) - outer(1.5f)) / 6.0f;
    m_share[3] = m_share[1];
    m_share[4] = m_share[0];
}

float MitchellFilter::mitchellWeight(float t) const
{
    // Callers pass absolute offsets; a negative t would wrongly land in this piece.
    if (t < 1.0f)
        return m_c[0] * t * t * t + m_c[1] * t * t + m_c[2];
    if (t < 2.0f)
        return m_c[3] * t * t * t + m_c[4] * t * t + m_c[5] * t + m_c[6];
    return 0.0f;
}

void MitchellFilter::filterSamples(const float (*positions)[2], const VAZevir::Color *colours,
    int count, VAZevir::Color *block) const
{
    // An outer row or column is reached only by samples in one half of the pixel, so its count is
    // about half of the total; the factor 2 makes up for that.
    static const float edge[5] = {2.0f, 1.0f, 1.0f, 1.0f, 2.0f};
    int counters[25] = {};
    VAZevir::Color mean(0.0f, 0.0f, 0.0f, 1.0f);
    clearBins(block, 25);
    for (int s = 0; s < count; ++s) {
        addScaled(mean, colours[s], 1.0f / float(count));
        for (int r = 0; r < 5; ++r) {
            const float dy = std::fabs(binOffset(positions[s][1], 2, r));
            if (!(dy < 2.0f))
                continue;
            const float wy = mitchellWeight(dy);
            for (int q = 0; q < 5; ++q) {
                const float dx = std::fabs(binOffset(positions[s][0], 2, q));
                if (!(dx < 2.0f))
                    continue;
                addScaled(block[r * 5 + q], colours[s], mitchellWeight(dx) * wy);
                ++counters[r * 5 + q];
            }
        }
    }
    for (int r = 0; r < 5; ++r) {
        for (int q = 0; q < 5; ++q) {
            VAZevir::Color &bin = block[r * 5 + q];
            const int n = counters[r * 5 + q];
            if (n > 0) {
                // Each axis weight is six times the cubic, hence 36. The divisor is a count
                // because the weights turn negative beyond distance 1 and their sum could cancel
                // to zero.
                scale(bin, 1.0f / (float(n) * 36.0f * edge[r] * edge[q]));
            } else {
                bin = mean;
                scale(bin, m_share[r] * m_share[q]);
            }
        }
    }
}

int MitchellFilter::getExtent() const
{
    return 5;
}

Filter *createFilter(int filteringMode)
{
    switch (filteringMode) {
    case 1:
        return new BoxFilter;
    case 2:
        return new TentFilter;
    case 3:
        return new MitchellFilter(0);
    case 4:
        return new MitchellFilter(1);
    // Mode 0 and unknown values end here, so the result is never null.
    default:
        return new BoxNonOverlapFilter;
    }
}

} // namespace LTTracer
