#include "filters/floodfill.h"

#include <cstdlib>
#include <typeinfo>
#include <utility>

const QRgb FloodFill::ORIGINAL_VALUE = qRgba(0, 0, 0, 0);
const QRgb FloodFill::EDGE_VALUE = qRgba(255, 0, 0, 0);

FloodFill::FloodFill(const QImage &image, int tolerance)
    : m_image(image)
    , m_tolerance(tolerance)
{
    m_pixels = m_image.format() == QImage::Format_ARGB32
        ? m_image
        : m_image.convertToFormat(QImage::Format_ARGB32);
    m_bits = m_pixels.constBits();
    m_bytesPerLine = m_pixels.bytesPerLine();
}

QRgb FloodFill::colorAt(const QPoint &point) const
{
    return reinterpret_cast<const QRgb *>(m_bits + point.y() * m_bytesPerLine)[point.x()];
}

bool FloodFill::checkColor(const QPoint &point) const
{
    const QRgb c = colorAt(point);
    return std::abs(qRed(c) - qRed(m_seedColor)) < m_tolerance
        && std::abs(qGreen(c) - qGreen(m_seedColor)) < m_tolerance
        && std::abs(qBlue(c) - qBlue(m_seedColor)) < m_tolerance;
}

QRect FloodFill::rectRegion() const
{
    if (m_minX > m_maxX || m_minY > m_maxY)
        return QRect();
    return QRect(QPoint(m_minX, m_minY), QPoint(m_maxX, m_maxY));
}

FloodFill::State FloodFill::stateAt(int x, int y) const
{
    const std::vector<unsigned char> &tile
        = m_state[size_t(y >> TileShift) * size_t(m_tilesX) + size_t(x >> TileShift)];
    if (tile.empty())
        return Original;
    return State(tile[size_t((y & (TileSide - 1)) << TileShift) + size_t(x & (TileSide - 1))]);
}

FloodFill::State FloodFill::stateAt(const QPoint &point) const
{
    if (!m_pixels.rect().contains(point) || !m_filled)
        return Original;
    return stateAt(point.x(), point.y());
}

unsigned char &FloodFill::stateRef(int x, int y)
{
    std::vector<unsigned char> &tile
        = m_state[size_t(y >> TileShift) * size_t(m_tilesX) + size_t(x >> TileShift)];
    if (tile.empty())
        tile.assign(size_t(TileSide) * size_t(TileSide), Original);
    return tile[size_t((y & (TileSide - 1)) << TileShift) + size_t(x & (TileSide - 1))];
}

void FloodFill::resetState()
{
    m_tilesX = (m_pixels.width() + TileSide - 1) >> TileShift;
    m_tilesY = (m_pixels.height() + TileSide - 1) >> TileShift;
    m_state.clear();
    m_state.resize(size_t(m_tilesX) * size_t(m_tilesY));
    m_filled = true;
    m_maskCurrent = false;
}

void FloodFill::edge(const QPoint &point)
{
    if (m_pixels.rect().contains(point) && m_filled)
        stateRef(point.x(), point.y()) = Queued;
}

bool FloodFill::isEdge(const QPoint &point) const
{
    return stateAt(point) == Queued;
}

void FloodFill::analysed(const QPoint &point)
{
    if (!m_pixels.rect().contains(point) || !m_filled)
        return;
    stateRef(point.x(), point.y()) = Filled;
    m_maskCurrent = false;
}

bool FloodFill::isAnalysed(const QPoint &point) const
{
    return stateAt(point) == Filled;
}

bool FloodFill::isOriginal(const QPoint &point) const
{
    const State state = stateAt(point);
    return state != Queued && state != Filled;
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
    // A span fill: the area is the seed plus every pixel that passes the test and joins it
    // through 4-neighbours that pass, so the order of the visits does not change the result. A
    // pixel is taken as soon as it passes next to a taken one, each is tested at most once, and
    // every taken run of a row has the rows above and below searched along it.
    const int width = m_pixels.width();
    const int height = m_pixels.height();
    auto claim = [&](int x, int y) {
        unsigned char &state = stateRef(x, y);
        if (state != Original)
            return false;
        if (!test(x, y)) {
            state = Rejected;
            return false;
        }
        state = Filled;
        return true;
    };
    struct Span
    {
        int left, right, y;
    };
    std::vector<Span> pending;
    // Takes the run through x in row y, x itself taken already, and queues it.
    auto takeRun = [&](int x, int y) {
        int left = x;
        while (left > 0 && claim(left - 1, y))
            --left;
        int right = x;
        while (right + 1 < width && claim(right + 1, y))
            ++right;
        recalcRect(QPoint(left, y));
        recalcRect(QPoint(right, y));
        m_pointCount += right - left + 1;
        pending.push_back({left, right, y});
        return right;
    };
    stateRef(seed.x(), seed.y()) = Filled; // never tested
    takeRun(seed.x(), seed.y());
    while (!pending.empty()) {
        const Span span = pending.back();
        pending.pop_back();
        for (const int y : {span.y - 1, span.y + 1}) {
            if (y < 0 || y >= height)
                continue;
            for (int x = span.left; x <= span.right; ++x) {
                if (claim(x, y))
                    x = takeRun(x, y) + 1;
            }
        }
    }
}

void FloodFill::buildMask(const QPoint &seed, QRgb value)
{
    m_markValue = value;
    m_pointCount = 0;
    m_fillMask = QImage();
    m_maskCurrent = false;
    if (m_image.isNull()) {
        m_filled = false;
        m_state.clear();
        m_maskCurrent = true;
        return;
    }
    resetState();
    if (m_pixels.rect().contains(seed)) {
        m_seedColor = m_image.pixel(seed);
        // The two tests of this file are called directly, any other through the virtual call.
        if (typeid(*this) == typeid(FloodFill)) {
            const int red = qRed(m_seedColor), green = qGreen(m_seedColor);
            const int blue = qBlue(m_seedColor), tolerance = m_tolerance;
            spanFill(seed, [&](int x, int y) {
                const QRgb c = reinterpret_cast<const QRgb *>(m_bits + y * m_bytesPerLine)[x];
                return std::abs(qRed(c) - red) < tolerance && std::abs(qGreen(c) - green) < tolerance
                    && std::abs(qBlue(c) - blue) < tolerance;
            });
        } else if (typeid(*this) == typeid(FloodFillRed)) {
            const double threshold = static_cast<const FloodFillRed *>(this)->redThreshold();
            spanFill(seed, [&](int x, int y) {
                return FloodFillRed::testRed(
                    reinterpret_cast<const QRgb *>(m_bits + y * m_bytesPerLine)[x], threshold);
            });
        } else {
            spanFill(seed, [this](int x, int y) { return checkColor(QPoint(x, y)); });
        }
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
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(mask.scanLine(y - rect.top())) - rect.left();
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (stateAt(x, y) == Filled)
                line[x] = mark;
        }
    }
    return mask;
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
