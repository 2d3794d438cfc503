#include "filters/floodfill.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <typeinfo>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const QRgb FloodFill::ORIGINAL_VALUE = qRgba(0, 0, 0, 0);
const QRgb FloodFill::EDGE_VALUE = qRgba(255, 0, 0, 0);

FloodFill::FloodFill(const QImage &image, int tolerance)
    : m_image(image)
    , m_tolerance(tolerance)
{
    const QImage::Format format = m_image.format();
    m_premultiplied = format == QImage::Format_ARGB32_Premultiplied;
    m_pixels = format == QImage::Format_ARGB32 || m_premultiplied
        ? m_image
        : m_image.convertToFormat(QImage::Format_ARGB32);
    m_bits = m_pixels.constBits();
    m_bytesPerLine = m_pixels.bytesPerLine();
    m_width = m_pixels.width();
    m_height = m_pixels.height();
    m_words = (m_width + 63) / 64;
}

namespace {

// Zeroed memory, or std::bad_alloc as a vector would throw: a null block must never be indexed.
void *zeroedBlock(size_t count, size_t size)
{
    void *block = std::calloc(std::max<size_t>(count, 1), size);
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace

FloodFill::Bits FloodFill::zeroedBits(size_t words)
{
    return Bits(static_cast<quint64 *>(zeroedBlock(words, sizeof(quint64))));
}

const QRgb *FloodFill::convertedRow(int y) const
{
    // Qt's own conversion, a row at a time, so that every colour is the one a converted copy of
    // the whole image holds.
    if (m_convertedRows.empty())
        m_convertedRows.resize(size_t(m_height));
    QImage &row = m_convertedRows[size_t(y)];
    if (row.isNull()) {
        row = QImage(m_bits + y * m_bytesPerLine, m_width, 1, m_bytesPerLine,
            QImage::Format_ARGB32_Premultiplied)
                  .convertToFormat(QImage::Format_ARGB32);
    }
    return reinterpret_cast<const QRgb *>(row.constBits());
}

const QRgb *FloodFill::colours(int x, int y, int count) const
{
    const QRgb *raw = reinterpret_cast<const QRgb *>(m_bits + y * m_bytesPerLine) + x;
    if (!m_premultiplied)
        return raw;
    // Opaque premultiplied pixels are their own ARGB32 colours.
    QRgb all = 0xffffffffu;
    for (int i = 0; i < count; ++i)
        all &= raw[i];
    if (qAlpha(all) == 255)
        return raw;
    return convertedRow(y) + x;
}

QRgb FloodFill::colorAt(const QPoint &point) const
{
    return *colours(point.x(), point.y(), 1);
}

bool FloodFill::checkColor(const QPoint &point) const
{
    const QRgb c = colorAt(point);
    return std::abs(qRed(c) - qRed(m_seedColor)) < m_tolerance
        && std::abs(qGreen(c) - qGreen(m_seedColor)) < m_tolerance
        && std::abs(qBlue(c) - qBlue(m_seedColor)) < m_tolerance;
}

quint64 FloodFill::plainTest(int x, int y, int count) const
{
    const quint64 all = count == 64 ? ~quint64(0) : (quint64(1) << count) - 1;
    if (m_tolerance <= 0)
        return 0;
    if (m_tolerance > 255)
        return all; // no difference of whole channels reaches it
    const QRgb *pixels = colours(x, y, count);
    const QRgb seed = m_seedColor;
    quint64 passes = 0;
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time: the channels' absolute differences, less the largest difference
    // that passes, are all zero (alpha masked out) exactly where the pixel passes.
    const __m128i seeds = _mm_set1_epi32(int(seed));
    const __m128i largest = _mm_set1_epi8(char(m_tolerance - 1));
    const __m128i colourChannels = _mm_set1_epi32(0x00ffffff);
    for (; i + 4 <= count; i += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + i));
        const __m128i difference = _mm_or_si128(_mm_subs_epu8(c, seeds), _mm_subs_epu8(seeds, c));
        const __m128i over = _mm_and_si128(_mm_subs_epu8(difference, largest), colourChannels);
        const __m128i pass = _mm_cmpeq_epi32(over, _mm_setzero_si128());
        passes |= quint64(unsigned(_mm_movemask_ps(_mm_castsi128_ps(pass)))) << i;
    }
#endif
    const int red = qRed(seed), green = qGreen(seed), blue = qBlue(seed);
    for (; i < count; ++i) {
        const QRgb c = pixels[i];
        if (std::abs(qRed(c) - red) < m_tolerance && std::abs(qGreen(c) - green) < m_tolerance
            && std::abs(qBlue(c) - blue) < m_tolerance)
            passes |= quint64(1) << i;
    }
    return passes;
}

QRect FloodFill::rectRegion() const
{
    if (m_minX > m_maxX || m_minY > m_maxY)
        return QRect();
    return QRect(QPoint(m_minX, m_minY), QPoint(m_maxX, m_maxY));
}

bool FloodFill::filledAt(int x, int y) const
{
    return m_filledBits[wordIndex(x, y)] & bit(x);
}

void FloodFill::resetState()
{
    const size_t words = size_t(m_words) * size_t(m_height);
    m_filledBits = zeroedBits(words);
    m_passBits = zeroedBits(words);
    m_queuedBits.reset();
    m_tested.reset(static_cast<unsigned char *>(zeroedBlock(words, 1)));
    m_filled = true;
    m_maskCurrent = false;
}

void FloodFill::edge(const QPoint &point)
{
    if (!m_pixels.rect().contains(point) || !m_filled)
        return;
    if (!m_queuedBits)
        m_queuedBits = zeroedBits(size_t(m_words) * size_t(m_height));
    const size_t at = wordIndex(point.x(), point.y());
    m_queuedBits[at] |= bit(point.x());
    m_filledBits[at] &= ~bit(point.x());
}

bool FloodFill::isEdge(const QPoint &point) const
{
    if (!m_pixels.rect().contains(point) || !m_filled || !m_queuedBits)
        return false;
    return m_queuedBits[wordIndex(point.x(), point.y())] & bit(point.x());
}

void FloodFill::analysed(const QPoint &point)
{
    if (!m_pixels.rect().contains(point) || !m_filled)
        return;
    const size_t at = wordIndex(point.x(), point.y());
    m_filledBits[at] |= bit(point.x());
    if (m_queuedBits)
        m_queuedBits[at] &= ~bit(point.x());
    m_maskCurrent = false;
}

bool FloodFill::isAnalysed(const QPoint &point) const
{
    if (!m_pixels.rect().contains(point) || !m_filled)
        return false;
    return filledAt(point.x(), point.y());
}

bool FloodFill::isOriginal(const QPoint &point) const
{
    return !isEdge(point) && !isAnalysed(point);
}

void FloodFill::recalcRect(const QPoint &point)
{
    if (point.x() < m_minX)
        m_minX = point.x();
    if (point.x() > m_maxX)
        m_maxX = point.x();
    if (point.y() < m_minY)
        m_minY = point.y();
    if (point.y() > m_maxY)
        m_maxY = point.y();
}

QList<QPoint> FloodFill::growPoint(const QPoint &point)
{
    return {QPoint(point.x() - 1, point.y()), QPoint(point.x() + 1, point.y()),
        QPoint(point.x(), point.y() - 1), QPoint(point.x(), point.y() + 1)};
}

template <typename Test>
void FloodFill::spanFill(const QPoint &seed, const Test &test)
{
    // A span fill over bit rows: the area is the seed plus every pixel that passes the test and
    // joins it through 4-neighbours that pass, so the order of the visits does not change the
    // result. Runs are found 64 pixels at a time: a word's pixels are tested together the first
    // time the fill reaches it, and the pixels still open to the fill are the passing ones not
    // filled yet. Every run taken has the rows above and below searched along it.
    const int width = m_width;
    const int height = m_height;
    quint64 *filled = m_filledBits.get();
    quint64 *passBits = m_passBits.get();
    unsigned char *tested = m_tested.get();
    const auto open = [&](int word, int y) -> quint64 {
        const size_t at = size_t(y) * size_t(m_words) + size_t(word);
        if (!tested[at]) {
            passBits[at] = test(word * 64, y, std::min(64, width - word * 64));
            tested[at] = 1;
        }
        return passBits[at] & ~filled[at];
    };
    // The last pixel of the open run right of x (x itself when there is none).
    const auto runEnd = [&](int x, int y) {
        int next = x + 1;
        while (next < width) {
            const int shift = next & 63;
            const quint64 closed = ~(open(next >> 6, y) >> shift);
            const int length = closed ? __builtin_ctzll(closed) : 64;
            next += length;
            if (length < 64 - shift)
                break;
        }
        return next - 1;
    };
    // The first pixel of the open run left of x (x itself when there is none).
    const auto runStart = [&](int x, int y) {
        int previous = x - 1;
        while (previous >= 0) {
            const int place = previous & 63;
            const quint64 closed = ~(open(previous >> 6, y) << (63 - place));
            const int length = closed ? __builtin_clzll(closed) : 64;
            previous -= length;
            if (length < place + 1)
                break;
        }
        return previous + 1;
    };
    struct Span
    {
        int left, right, y;
    };
    std::vector<Span> pending;
    // Takes the run through x in row y, x itself open or the seed, and queues it.
    const auto takeRun = [&](int x, int y) {
        const int left = runStart(x, y);
        const int right = runEnd(x, y);
        quint64 *row = filled + size_t(y) * size_t(m_words);
        const int first = left >> 6, last = right >> 6;
        const quint64 head = ~quint64(0) << (left & 63);
        const quint64 tail = ~quint64(0) >> (63 - (right & 63));
        if (first == last) {
            row[first] |= head & tail;
        } else {
            row[first] |= head;
            for (int word = first + 1; word < last; ++word)
                row[word] = ~quint64(0);
            row[last] |= tail;
        }
        recalcRect(QPoint(left, y));
        recalcRect(QPoint(right, y));
        m_pointCount += right - left + 1;
        pending.push_back({left, right, y});
        return right;
    };
    takeRun(seed.x(), seed.y()); // the seed is never tested
    while (!pending.empty()) {
        const Span span = pending.back();
        pending.pop_back();
        for (const int y : {span.y - 1, span.y + 1}) {
            if (y < 0 || y >= height)
                continue;
            int x = span.left;
            while (x <= span.right) {
                int word = x >> 6;
                quint64 bits = open(word, y) & (~quint64(0) << (x & 63));
                while (!bits && (word + 1) * 64 <= span.right)
                    bits = open(++word, y);
                if (!bits)
                    break;
                const int found = word * 64 + __builtin_ctzll(bits);
                if (found > span.right)
                    break;
                // The pixel after a run is closed: the search goes on past it.
                x = takeRun(found, y) + 2;
            }
        }
    }
}

namespace {

// FloodFillRed::testRed for one threshold over many colours, its constants worked out once.
class RedTest
{
public:
    explicit RedTest(double threshold)
        : m_threshold(threshold)
        , m_bound(0.3 - threshold / 10)
    {
        // Red above 100 t: red at least the first whole value that passes.
        while (m_leastRed < 256 && !(double(m_leastRed) > 100 * threshold))
            ++m_leastRed;
        // Green: g / s below the bound. At 0 or below no share passes, above 1 every share does.
        m_anyGreen = m_bound > 0;
        m_everyGreen = m_bound > 1;
    }

    quint64 passes(const QRgb *colors, int count) const;

private:
    double m_threshold;
    double m_bound;
    int m_leastRed = 0;
    bool m_anyGreen = false;
    bool m_everyGreen = false;
};

quint64 RedTest::passes(const QRgb *colors, int count) const
{
    if (m_leastRed > 255 || !m_anyGreen)
        return 0;
    quint64 passes = 0;
    int i = 0;
#if defined(__SSE2__)
    // Between 0 and 1, with n = floor(bound 2^14): d = 2^14 g - n s below 0 puts g / s at least
    // 1 / (2^14 s) below the bound (far more than the division's rounding), d of s or more puts
    // it above; between, the division itself decides.
    const int scaledBound = m_everyGreen ? 0 : int(std::floor(m_bound * 16384));
    const __m128i greenFactors
        = _mm_set1_epi32(int(unsigned(16384) | (unsigned(-scaledBound) << 16)));
    const __m128i channel = _mm_set1_epi32(0xff);
    const __m128i redFloor = _mm_set1_epi32(m_leastRed - 1);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(colors + i));
        const __m128i red = _mm_and_si128(_mm_srli_epi32(c, 16), channel);
        const __m128i green = _mm_and_si128(_mm_srli_epi32(c, 8), channel);
        const __m128i blue = _mm_and_si128(c, channel);
        const __m128i sum = _mm_add_epi32(_mm_add_epi32(red, green), blue);
        // Red above 0.4 s as 5 r > 2 s (which black fails), blue below 0.36 s as 25 b < 9 s:
        // exact for whole channels (the products stay below 2^15).
        const __m128i red5 = _mm_mullo_epi16(red, _mm_set1_epi32(5));
        const __m128i sum2 = _mm_add_epi32(sum, sum);
        const __m128i blue25 = _mm_mullo_epi16(blue, _mm_set1_epi32(25));
        const __m128i sum9 = _mm_mullo_epi16(sum, _mm_set1_epi32(9));
        __m128i pass = _mm_and_si128(_mm_cmpgt_epi32(red, redFloor), _mm_cmpgt_epi32(red5, sum2));
        pass = _mm_and_si128(pass, _mm_cmplt_epi32(blue25, sum9));
        unsigned lanes = unsigned(_mm_movemask_ps(_mm_castsi128_ps(pass)));
        if (!lanes)
            continue;
        if (!m_everyGreen) {
            const __m128i apart
                = _mm_madd_epi16(_mm_or_si128(green, _mm_slli_epi32(sum, 16)), greenFactors);
            const __m128i below = _mm_cmplt_epi32(apart, zero);
            const __m128i close = _mm_andnot_si128(below, _mm_cmplt_epi32(apart, sum));
            unsigned closeLanes = lanes & unsigned(_mm_movemask_ps(_mm_castsi128_ps(close)));
            lanes &= unsigned(_mm_movemask_ps(_mm_castsi128_ps(below)));
            while (closeLanes) {
                const int lane = __builtin_ctz(closeLanes);
                closeLanes &= closeLanes - 1;
                if (FloodFillRed::testRed(colors[i + lane], m_threshold))
                    lanes |= 1u << lane;
            }
        }
        passes |= quint64(lanes) << i;
    }
#endif
    for (; i < count; ++i) {
        if (FloodFillRed::testRed(colors[i], m_threshold))
            passes |= quint64(1) << i;
    }
    return passes;
}

} // namespace

void FloodFill::buildMask(const QPoint &seed, QRgb value)
{
    m_markValue = value;
    m_pointCount = 0;
    m_fillMask = QImage();
    m_maskCurrent = false;
    if (m_image.isNull()) {
        m_filled = false;
        m_filledBits.reset();
        m_passBits.reset();
        m_queuedBits.reset();
        m_tested.reset();
        m_maskCurrent = true;
        return;
    }
    resetState();
    if (m_pixels.rect().contains(seed)) {
        m_seedColor = m_image.pixel(seed);
        // The two tests of this file are called directly, any other through the virtual call.
        if (typeid(*this) == typeid(FloodFill)) {
            spanFill(seed, [this](int x, int y, int count) { return plainTest(x, y, count); });
        } else if (typeid(*this) == typeid(FloodFillRed)) {
            const RedTest red(static_cast<const FloodFillRed *>(this)->redThreshold());
            spanFill(seed, [&](int x, int y, int count) {
                return red.passes(colours(x, y, count), count);
            });
        } else {
            spanFill(seed, [this](int x, int y, int count) {
                quint64 passes = 0;
                for (int i = 0; i < count; ++i) {
                    if (checkColor(QPoint(x + i, y)))
                        passes |= quint64(1) << i;
                }
                return passes;
            });
        }
    }
}

void FloodFill::runsInRow(int y, std::vector<Run> &runs) const
{
    runs.clear();
    if (!m_filled || y < 0 || y >= m_height)
        return;
    const quint64 *row = m_filledBits.get() + size_t(y) * size_t(m_words);
    int word = 0;
    quint64 bits = m_words > 0 ? row[0] : 0;
    while (true) {
        while (!bits) {
            if (++word >= m_words)
                return;
            bits = row[word];
        }
        const int left = word * 64 + __builtin_ctzll(bits);
        // The run goes on through the words that are filled to their last bit.
        quint64 gaps = ~bits & (~quint64(0) << (left & 63));
        while (!gaps && word + 1 < m_words) {
            bits = row[++word];
            gaps = ~bits;
        }
        const int right = gaps ? word * 64 + __builtin_ctzll(gaps) - 1 : m_words * 64 - 1;
        runs.push_back({left, right});
        if (!gaps)
            return;
        bits &= ~quint64(0) << ((right + 1) & 63);
    }
}

QImage FloodFill::mask() const
{
    if (!m_maskCurrent) {
        m_fillMask = m_filled ? maskInRect(m_pixels.rect()) : QImage();
        m_maskCurrent = true;
    }
    return m_fillMask;
}

QImage FloodFill::maskInRect(const QRect &rect) const
{
    if (rect.isEmpty())
        return QImage();
    QImage mask(rect.size(), QImage::Format_ARGB32);
    mask.fill(ORIGINAL_VALUE);
    if (!m_filled)
        return mask;
    const QRect inside = rect & m_pixels.rect();
    const QRgb mark = m_markValue;
    std::vector<Run> runs;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(mask.scanLine(y - rect.top())) - rect.left();
        runsInRow(y, runs);
        for (const Run &run : runs) {
            const int left = std::max(run.left, inside.left());
            const int right = std::min(run.right, inside.right());
            if (left <= right)
                std::fill(line + left, line + right + 1, mark);
        }
    }
    return mask;
}

QImage FloodFill::drawnOver(const QImage &image) const
{
    QImage result = image;
    if (!m_filled || image.size() != m_pixels.size()
        || image.format() != QImage::Format_ARGB32_Premultiplied) {
        const QImage filledMask = mask();
        if (!filledMask.isNull() && !result.isNull()) {
            QPainter painter(&result);
            painter.drawImage(result.rect().topLeft(), filledMask);
        }
        return result;
    }
    // A mark without alpha leaves every pixel as it is, as does an empty fill.
    if (m_pointCount == 0 || qAlpha(m_markValue) == 0)
        return result;
    uchar *bits = result.bits();
    const qsizetype bytesPerLine = result.bytesPerLine();
    const QRgb mark = m_markValue;
    // Source-over works on each channel alone: what QPainter makes of each value of a channel
    // under the mark, read from one row of every value, is what it makes of that channel in any
    // pixel. An opaque mark replaces the pixels.
    unsigned char table[4][256];
    const bool opaque = qAlpha(mark) == 255;
    if (!opaque) {
        QImage values(256, 1, QImage::Format_ARGB32_Premultiplied);
        QRgb *line = reinterpret_cast<QRgb *>(values.bits());
        for (int value = 0; value < 256; ++value)
            line[value] = qRgba(value, value, value, value);
        QImage marks(256, 1, QImage::Format_ARGB32);
        marks.fill(mark);
        {
            QPainter painter(&values);
            painter.drawImage(0, 0, marks);
        }
        for (int value = 0; value < 256; ++value) {
            table[0][value] = uchar(qBlue(line[value]));
            table[1][value] = uchar(qGreen(line[value]));
            table[2][value] = uchar(qRed(line[value]));
            table[3][value] = uchar(qAlpha(line[value]));
        }
    }
    std::vector<Run> runs;
    for (int y = m_minY; y <= m_maxY; ++y) {
        runsInRow(y, runs);
        QRgb *line = reinterpret_cast<QRgb *>(bits + y * bytesPerLine);
        for (const Run &run : runs) {
            if (opaque) {
                std::fill(line + run.left, line + run.right + 1, mark);
                continue;
            }
            for (int x = run.left; x <= run.right; ++x) {
                const QRgb p = line[x];
                line[x] = QRgb(table[0][p & 0xff]) | QRgb(table[1][(p >> 8) & 0xff]) << 8
                    | QRgb(table[2][(p >> 16) & 0xff]) << 16 | QRgb(table[3][p >> 24]) << 24;
            }
        }
    }
    return result;
}

QImage FloodFill::buildMask(const QImage &image, const QPoint &seed, QRgb value, int tolerance)
{
    FloodFill fill(image, tolerance);
    fill.buildMask(seed, value);
    return fill.mask();
}

FloodFillRed::FloodFillRed(const QImage &image, double threshold)
    : FloodFill(image, 0)
    , m_redThreshold(threshold)
{ }

bool FloodFillRed::checkColor(const QPoint &point) const
{
    return testRed(colorAt(point), m_redThreshold);
}

bool FloodFillRed::testRed(QRgb color, double threshold)
{
    const double red = qRed(color);
    const double green = qGreen(color);
    const double blue = qBlue(color);
    const double sum = red + green + blue;
    if (!(red > 100 * threshold))
        return false;
    if (sum <= 0)
        return false; // black: every share is 0 / 0
    // For whole channels red / sum > 0.4 and blue / sum < 0.36 answer as the products below do,
    // even where a share equals the bound (2 / 5, 9 / 25); the bound of green depends on the
    // threshold and keeps its division.
    return red > 0.4 * sum && green / sum < 0.3 - threshold / 10 && blue < 0.36 * sum;
}

quint64 FloodFillRed::testReds(const QRgb *colors, int count, double threshold)
{
    return RedTest(threshold).passes(colors, count);
}
