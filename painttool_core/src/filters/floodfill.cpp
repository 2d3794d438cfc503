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

FloodFill::State FloodFill::stateAt(const QPoint &point) const
{
    if (!m_pixels.rect().contains(point) || m_state.empty())
        return Original;
    return State(m_state[size_t(point.y()) * size_t(m_pixels.width()) + size_t(point.x())]);
}

void FloodFill::edge(const QPoint &point)
{
    if (m_pixels.rect().contains(point) && !m_state.empty())
        m_state[size_t(point.y()) * size_t(m_pixels.width()) + size_t(point.x())] = Queued;
}

bool FloodFill::isEdge(const QPoint &point) const
{
    return stateAt(point) == Queued;
}

void FloodFill::analysed(const QPoint &point)
{
    if (!m_pixels.rect().contains(point) || m_state.empty())
        return;
    m_state[size_t(point.y()) * size_t(m_pixels.width()) + size_t(point.x())] = Filled;
    m_fillMask.setPixel(point, m_markValue);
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
    auto claim = [&](unsigned char *state, int x, int y) {
        if (state[x] != Original)
            return false;
        if (!test(x, y)) {
            state[x] = Rejected;
            return false;
        }
        state[x] = Filled;
        return true;
    };
    struct Span
    {
        int left, right, y;
    };
    std::vector<Span> pending;
    // Takes the run through x in row y, x itself taken already, and queues it.
    auto takeRun = [&](unsigned char *state, int x, int y) {
        int left = x;
        while (left > 0 && claim(state, left - 1, y))
            --left;
        int right = x;
        while (right + 1 < width && claim(state, right + 1, y))
            ++right;
        recalcRect(QPoint(left, y));
        recalcRect(QPoint(right, y));
        m_pointCount += right - left + 1;
        pending.push_back({left, right, y});
        return right;
    };
    unsigned char *seedRow = m_state.data() + size_t(seed.y()) * size_t(width);
    seedRow[seed.x()] = Filled; // never tested
    takeRun(seedRow, seed.x(), seed.y());
    while (!pending.empty()) {
        const Span span = pending.back();
        pending.pop_back();
        for (const int y : {span.y - 1, span.y + 1}) {
            if (y < 0 || y >= height)
                continue;
            unsigned char *state = m_state.data() + size_t(y) * size_t(width);
            for (int x = span.left; x <= span.right; ++x) {
                if (claim(state, x, y))
                    x = takeRun(state, x, y) + 1;
            }
        }
    }
}

void FloodFill::buildMask(const QPoint &seed, QRgb value)
{
    m_markValue = value;
    m_pointCount = 0;
    if (m_image.isNull()) {
        m_fillMask = QImage();
        return;
    }
    const int width = m_pixels.width();
    const int height = m_pixels.height();
    m_state.assign(size_t(width) * size_t(height), Original);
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
    // The mask in one pass from the fill's state.
    m_fillMask = QImage(m_image.size(), QImage::Format_ARGB32);
    const QRgb mark = m_markValue;
    const QRgb untouched = ORIGINAL_VALUE;
    for (int y = 0; y < height; ++y) {
        QRgb *mask = reinterpret_cast<QRgb *>(m_fillMask.scanLine(y));
        const unsigned char *state = m_state.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const QRgb filled = 0u - QRgb(state[x] == Filled);
            mask[x] = (mark & filled) | (untouched & ~filled);
        }
    }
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
