#include "pdfsampler.h"

#include "ltu_random.h"

#include <algorithm>
#include <cmath>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace LTTracer {

namespace {

// Tables up to this size are searched by counting, longer ones by halving.
constexpr int CountedSearchLength = 64;

// The index of the first of the n ascending values that is not below key (key above 0) or that
// is above 0 (key 0); n when there is none. In a short table that is the number of values that
// come before it, counted four at a time without a branch on the values: the sampling of every
// light direction searches the rows of an environment's map.
int firstAbove(const float *values, int n, float key)
{
    if (n > CountedSearchLength) {
        const float *found = key > 0.0f ? std::lower_bound(values, values + n, key)
                                        : std::upper_bound(values, values + n, 0.0f);
        return static_cast<int>(found - values);
    }
    int before = 0;
    int i = 0;
#ifdef __SSE2__
    // The number of bits set in each four-bit mask: the processors this runs on need not count
    // bits in one instruction.
    static constexpr int BitsSet[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
    const __m128 limit = _mm_set1_ps(key);
    for (; i + 4 <= n; i += 4) {
        const __m128 v = _mm_loadu_ps(values + i);
        // Values below a positive key, or values not above a zero key.
        const __m128 comesBefore
            = key > 0.0f ? _mm_cmplt_ps(v, limit) : _mm_cmple_ps(v, _mm_setzero_ps());
        before += BitsSet[_mm_movemask_ps(comesBefore)];
    }
#endif
    for (; i < n; ++i)
        before += key > 0.0f ? (values[i] < key ? 1 : 0) : (!(0.0f < values[i]) ? 1 : 0);
    return before;
}

} // namespace

PdfSampler::PdfSampler(const float *weights, int n, float *totalOut)
    : m_count(std::max(n, 0))
    , m_uniform(false)
    , m_invPdf(static_cast<size_t>(m_count))
    , m_cdf(static_cast<size_t>(m_count) + 1)
{
    float sum = 0.0f;
    for (int i = 0; i < m_count; ++i)
        sum += weights[i];
    if (totalOut)
        *totalOut = sum;

    m_cdf[0] = 0.0f;
    if (m_count == 0)
        return;

    const float fn = static_cast<float>(m_count);
    const float mean = sum / fn;
    // A black row (or one whose total overflowed) has no meaningful density: sample it uniformly.
    if (!(mean > 0.0f) || !std::isfinite(mean)) {
        m_uniform = true;
        for (int i = 0; i < m_count; ++i) {
            m_invPdf[static_cast<size_t>(i)] = 1.0f;
            m_cdf[static_cast<size_t>(i) + 1] = static_cast<float>(i + 1);
        }
        makeGuide();
        return;
    }

    const float infinity = std::numeric_limits<float>::infinity();
    for (int i = 0; i < m_count; ++i) {
        const float w = weights[i];
        m_invPdf[static_cast<size_t>(i)] = w > 0.0f ? mean / w : infinity;
        if (i > 0)
            m_cdf[static_cast<size_t>(i)]
                = m_cdf[static_cast<size_t>(i) - 1] + weights[i - 1] / mean;
    }
    // Rounding can leave the last entries a little above n; they become exactly n.
    for (int i = m_count - 1; i >= 0; --i) {
        if (m_cdf[static_cast<size_t>(i)] <= fn)
            break;
        m_cdf[static_cast<size_t>(i)] = fn;
    }
    m_cdf[static_cast<size_t>(m_count)] = fn;
    makeGuide();
}

void PdfSampler::makeGuide()
{
    m_guide.clear();
    for (int i = 0; i < m_count; ++i) {
        if (!(m_cdf[static_cast<size_t>(i)] <= m_cdf[static_cast<size_t>(i) + 1]))
            return;
    }
    m_guide.resize(static_cast<size_t>(m_count) + 1);
    int below = 0;
    for (int k = 0; k <= m_count; ++k) {
        while (below <= m_count && m_cdf[static_cast<size_t>(below)] < static_cast<float>(k))
            ++below;
        m_guide[static_cast<size_t>(k)] = below;
    }
}

PdfSampler::~PdfSampler() = default;

float PdfSampler::sample(float u, float *invPdfOut) const
{
    if (m_count == 0) {
        if (invPdfOut)
            *invPdfOut = 0.0f;
        return 0.0f;
    }
    const float fn = static_cast<float>(m_count);
    float key = u * fn;
    if (!(key > 0.0f))
        key = 0.0f; // also a NaN u
    else if (key > fn)
        key = fn;

    // The first entry not below key that is also above 0: for key 0 that is the end of the first
    // cell of positive weight. cdf[n] = n > 0, so one is always found, and never at index 0.
    const int j = std::clamp(
        m_guide.empty() ? firstAbove(m_cdf.data(), m_count + 1, key) : guidedFirstAbove(key), 1,
        m_count);

    if (invPdfOut)
        *invPdfOut = m_invPdf[static_cast<size_t>(j) - 1];
    const float high = m_cdf[static_cast<size_t>(j)];
    const float low = m_cdf[static_cast<size_t>(j) - 1];
    const float step = high - low;
    if (!(step > 0.0f))
        return static_cast<float>(j);
    return static_cast<float>(j) - (high - key) / step;
}

int PdfSampler::guidedFirstAbove(float key) const
{
    // In an ascending table the first entry not below key (key above 0) or above 0 (key 0) is
    // where the count of firstAbove ends; the guide skips the entries below floor(key).
    const float *cdf = m_cdf.data();
    const int last = m_count;
    int j = 0;
    if (key > 0.0f) {
        j = m_guide[static_cast<size_t>(std::min(static_cast<int>(key), last))];
        while (j <= last && cdf[j] < key)
            ++j;
    } else {
        while (j <= last && !(0.0f < cdf[j]))
            ++j;
    }
    return j;
}

int PdfSampler::sample(
    float *out, int count, VAZevir::UniformRandomGen &gen, float *invPdfOut) const
{
    for (int i = 0; i < count; ++i)
        out[i] = sample(gen.get(), invPdfOut ? invPdfOut + i : nullptr);
    return count;
}

PdfSampler2D::PdfSampler2D(const float *weights, int width, int height)
    : m_width(width > 0 && height > 0 ? width : 0)
    , m_height(width > 0 && height > 0 ? height : 0)
{
    std::vector<float> rowSums(static_cast<size_t>(m_height));
    m_rows.reserve(static_cast<size_t>(m_height));
    for (int y = 0; y < m_height; ++y) {
        m_rows.push_back(std::make_unique<PdfSampler>(
            weights + static_cast<size_t>(y) * static_cast<size_t>(m_width), m_width,
            &rowSums[static_cast<size_t>(y)]));
    }
    m_marginal = std::make_unique<PdfSampler>(rowSums.data(), m_height, nullptr);
}

PdfSampler2D::~PdfSampler2D() = default;

void PdfSampler2D::sample(float u1, float u2, float &x, float &y, float *invPdfOut) const
{
    if (m_height == 0) {
        x = 0.0f;
        y = 0.0f;
        if (invPdfOut)
            *invPdfOut = 0.0f;
        return;
    }
    float invY = 0.0f;
    y = m_marginal->sample(u2, &invY);
    const float top = static_cast<float>(m_height) - 0.001f;
    if (y > top)
        y = top;
    if (y < 0.0f)
        y = 0.0f;
    // Guards the row index against a height so large that height - 0.001 rounds to height.
    const int rowIndex = std::min(static_cast<int>(y), m_height - 1);
    float invX = 0.0f;
    x = m_rows[static_cast<size_t>(rowIndex)]->sample(u1, &invX);
    if (invPdfOut)
        *invPdfOut = invX * invY;
}

} // namespace LTTracer
