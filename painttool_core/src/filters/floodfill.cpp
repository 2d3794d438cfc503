#include "filters/floodfill.h"

#include <cstdlib>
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
}

QRgb FloodFill::colorAt(const QPoint &point) const
{
    return reinterpret_cast<const QRgb *>(m_pixels.constScanLine(point.y()))[point.x()];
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
    return stateAt(point) == Original;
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

void FloodFill::fillSpan(int left, int right, int y)
{
    const size_t width = size_t(m_pixels.width());
    unsigned char *state = m_state.data() + size_t(y) * width;
    QRgb *mask = reinterpret_cast<QRgb *>(m_fillMask.scanLine(y));
    for (int x = left; x <= right; ++x) {
        state[x] = Filled;
        mask[x] = m_markValue;
    }
    recalcRect(QPoint(left, y));
    recalcRect(QPoint(right, y));
    m_pointCount += right - left + 1;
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
    m_fillMask = QImage(m_image.size(), QImage::Format_ARGB32);
    m_fillMask.fill(ORIGINAL_VALUE);
    m_state.assign(size_t(width) * size_t(height), Original);
    if (!m_pixels.rect().contains(seed))
        return;
    m_seedColor = m_image.pixel(seed);

    // A span fill: the area is the seed plus every pixel that passes the test and joins it
    // through 4-neighbours that pass, so the order of the visits does not change the result.
    // Each queued point is the start of a run of passing pixels in its row.
    std::vector<std::pair<int, int>> pending;
    pending.emplace_back(seed.x(), seed.y());
    edge(seed);
    auto queueRow = [&](int left, int right, int y) {
        if (y < 0 || y >= height)
            return;
        const unsigned char *state = m_state.data() + size_t(y) * size_t(width);
        bool inRun = false;
        for (int x = left; x <= right; ++x) {
            const bool open = state[x] == Original && passes(x, y);
            if (open && !inRun)
                pending.emplace_back(x, y);
            inRun = open;
        }
    };
    while (!pending.empty()) {
        const std::pair<int, int> start = pending.back();
        pending.pop_back();
        const int y = start.second;
        unsigned char *state = m_state.data() + size_t(y) * size_t(width);
        if (state[start.first] == Filled)
            continue;
        int left = start.first;
        while (left > 0 && state[left - 1] == Original && passes(left - 1, y))
            --left;
        int right = start.first;
        while (right + 1 < width && state[right + 1] == Original && passes(right + 1, y))
            ++right;
        fillSpan(left, right, y);
        queueRow(left, right, y - 1);
        queueRow(left, right, y + 1);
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
    return red / sum > 0.4 && green / sum < 0.3 - threshold / 10 && blue / sum < 0.36;
}
