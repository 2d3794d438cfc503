#include "ltui_connectingline.h"

#include "ltui_styleconfig.h"

#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cmath>

const QString ConnectingLine::ID_TAG_ANTIALIASING = QStringLiteral("ConnectingLineAntialiasingFlag");

bool ConnectingLine::m_Antialiasing = true;

namespace {

// The name under which a line travels in a QVariant, registered before main runs so that the
// type can be found by name from the start.
[[maybe_unused]] const int connectingLineTypeId = qRegisterMetaType<ConnectingLine>("ConnectingLine");

// Half the opening angle of the arrow head: 30 degrees.
constexpr double ArrowHalfAngle = 0.5235987755982988;

}

ConnectingLine::ConnectingLine() = default;

ConnectingLine::ConnectingLine(QPointF begin, QPointF end, bool bumpHorizontalLine, bool straight)
    : m_begin(begin), m_end(end), m_bumpHorizontalLine(bumpHorizontalLine), m_straight(straight)
{
    m_Antialiasing = LTStyleConfig::instance()->value<bool>(ID_TAG_ANTIALIASING);
}

void ConnectingLine::setBegin(QPointF begin)
{
    m_begin = begin;
    update();
}

void ConnectingLine::setEnd(QPointF end)
{
    m_end = end;
    update();
}

void ConnectingLine::setLinePosition(QPointF begin, QPointF end)
{
    m_begin = begin;
    m_end = end;
    update();
}

void ConnectingLine::setArcRadius(double radius)
{
    m_arcRadius = radius;
    update();
}

void ConnectingLine::setArrowLength(double length)
{
    m_arrowLength = length;
    update();
}

void ConnectingLine::setBumpHorizontalLine(bool bump)
{
    m_bumpHorizontalLine = bump;
    update();
}

void ConnectingLine::setTopBottom(bool topBottom)
{
    m_topBottom = topBottom;
    update();
}

void ConnectingLine::setPenLine(const QPen &pen)
{
    m_penLine = pen;
    update();
}

void ConnectingLine::setPenArrow(const QPen &pen)
{
    m_penArrow = pen;
    update();
}

void ConnectingLine::setAntialiasing(bool antialiasing)
{
    m_Antialiasing = antialiasing;
}

bool ConnectingLine::getAntialiasing()
{
    return m_Antialiasing;
}

void ConnectingLine::update()
{
    m_linePath = QPainterPath();
    m_arrowPath = QPainterPath();
    createLine(m_begin, m_end);
    createArrow(m_begin, m_end);
}

QPainterPath ConnectingLine::path() const
{
    QPainterPath result = m_linePath;
    if (!m_straight)
        result.addPath(m_arrowPath);
    return result;
}

void ConnectingLine::draw(QPainter &painter) const
{
    // strokePath leaves the painter's pen and brush as they were and never fills: the routes are
    // open, and a brush left on the painter would otherwise fill the area under a corner.
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, m_Antialiasing);
    painter.strokePath(m_linePath, m_penLine);
    if (!m_straight)
        painter.strokePath(m_arrowPath, m_penArrow);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

double ConnectingLine::cornerRadius(const QPointF &begin, const QPointF &end) const
{
    const double dx = std::abs(begin.x() - end.x());
    const double dy = std::abs(begin.y() - end.y());
    return std::min({m_arcRadius, dx / 2, dy / 2});
}

bool ConnectingLine::isLevelRoute(const QPointF &begin, const QPointF &end) const
{
    const double dx = std::abs(begin.x() - end.x());
    const double dy = std::abs(begin.y() - end.y());
    return m_topBottom && dy < m_arcRadius && m_arcRadius <= dx / 2;
}

void ConnectingLine::createLine(QPointF begin, QPointF end)
{
    if (m_straight) {
        m_linePath.moveTo(begin);
        m_linePath.lineTo(end);
        return;
    }
    const double r = cornerRadius(begin, end);
    if (m_topBottom) {
        if (isLevelRoute(begin, end))
            createTopBottomHorisontalLine(begin, end);
        else
            createTopBottomLine(begin, end, r);
        return;
    }
    if (begin.x() > end.x())
        std::swap(begin, end);
    createLeftRightLine(begin, end, r);
}

void ConnectingLine::createLeftRightLine(QPointF begin, QPointF end, double r)
{
    // begin is the left point; the vertical run lies r to the left of end. The move-to steps
    // leave the corners as separate pieces of the path.
    const double xv = end.x() - r;
    QPainterPath &path = m_linePath;
    path.moveTo(begin);
    path.lineTo(xv - r, begin.y());
    if (end.y() > begin.y()) {
        // Down: the first corner is drawn from the top of the vertical run back to the end of
        // the horizontal run.
        path.moveTo(xv, begin.y() + r);
        path.arcTo(QRectF(xv - 2 * r, begin.y(), 2 * r, 2 * r), 0, 90);
        path.moveTo(xv, begin.y() + r);
        path.lineTo(xv, end.y() - r);
        path.arcTo(QRectF(xv, end.y() - 2 * r, 2 * r, 2 * r), 180, 90);
    } else {
        path.arcTo(QRectF(xv - 2 * r, begin.y() - 2 * r, 2 * r, 2 * r), 270, 90);
        path.moveTo(xv, begin.y() - r);
        path.lineTo(xv, end.y() + r);
        path.moveTo(end);
        path.arcTo(QRectF(xv, end.y(), 2 * r, 2 * r), 90, 90);
    }
}

void ConnectingLine::createTopBottomLine(QPointF begin, QPointF end, double r)
{
    if (begin.y() > end.y())
        std::swap(begin, end);
    // begin is the upper point; the horizontal run lies at the middle height.
    const double ym = begin.y() - (begin.y() - end.y()) / 2;
    QPainterPath &path = m_linePath;
    path.moveTo(begin);
    path.lineTo(begin.x(), ym - r);
    if (end.x() > begin.x()) {
        path.arcTo(QRectF(begin.x(), ym - 2 * r, 2 * r, 2 * r), 180, 90);
        path.lineTo(end.x() - r, ym);
        path.moveTo(end.x(), ym + r);
        path.arcTo(QRectF(end.x() - 2 * r, ym, 2 * r, 2 * r), 0, 90);
        path.moveTo(end.x(), ym + r);
    } else {
        path.moveTo(begin.x() - r, ym);
        path.arcTo(QRectF(begin.x() - 2 * r, ym - 2 * r, 2 * r, 2 * r), 270, 90);
        path.moveTo(begin.x() - r, ym);
        path.lineTo(end.x() + r, ym);
        path.arcTo(QRectF(end.x(), ym, 2 * r, 2 * r), 90, 90);
    }
    path.lineTo(end);
}

void ConnectingLine::createTopBottomHorisontalLine(QPointF begin, QPointF end)
{
    if (begin.x() > end.x())
        std::swap(begin, end);
    // begin is the left point. a and b are the radii of the corners at the two points: the
    // corner at the point farther from the horizontal run takes the full arc radius.
    const double dy = std::abs(begin.y() - end.y());
    double a = m_arcRadius - dy;
    double b = m_arcRadius;
    QPainterPath &path = m_linePath;
    if (m_bumpHorizontalLine) {
        // Rises to the arc radius above the lower point.
        if (begin.y() > end.y())
            std::swap(a, b);
        path.moveTo(begin.x() + a, begin.y() - a);
        path.arcTo(QRectF(begin.x(), begin.y() - a, 2 * a, 2 * a), 90, 90);
        path.moveTo(begin.x() + a, begin.y() - a);
        path.lineTo(end.x() - b, end.y() - b);
        path.moveTo(end);
        path.arcTo(QRectF(end.x() - 2 * b, end.y() - b, 2 * b, 2 * b), 0, 90);
    } else {
        // Dips to the arc radius below the higher point.
        if (end.y() > begin.y())
            std::swap(a, b);
        path.moveTo(begin);
        path.arcTo(QRectF(begin.x(), begin.y() - a, 2 * a, 2 * a), 180, 90);
        path.lineTo(end.x() - b, end.y() + b);
        path.arcTo(QRectF(end.x() - 2 * b, end.y() - b, 2 * b, 2 * b), 270, 90);
    }
}

void ConnectingLine::createArrow(const QPointF &begin, const QPointF &end)
{
    const double dx = std::abs(begin.x() - end.x());
    const double dy = std::abs(begin.y() - end.y());
    const double r = cornerRadius(begin, end);
    const double length = m_arrowLength;
    QPointF middle = (begin + end) / 2;

    // Where the head sits: on the vertical run, on the first horizontal run, or on the level
    // route's run.
    if (!m_topBottom) {
        if (dy >= dx || 4 * r > dx)
            middle.setX(std::max(begin.x(), end.x()) - r);
        else
            middle.setY(end.x() > begin.x() ? begin.y() : end.y());
    } else if (isLevelRoute(begin, end)) {
        middle.setY(m_bumpHorizontalLine ? std::max(begin.y(), end.y()) - m_arcRadius
                                         : std::min(begin.y(), end.y()) + m_arcRadius);
    }

    // The orientation test uses 4r strictly, the position test above does not: at dx = 4r the
    // head sits on the horizontal run and stands vertically.
    const bool horizontal = dy <= length || (m_topBottom && dx > length)
            || (!m_topBottom && dx > dy && dx > 4 * r);
    const bool forward = horizontal ? end.x() > begin.x() : end.y() > begin.y();
    double s = std::sin(ArrowHalfAngle) * length / 2;
    if (!forward)
        s = -s;
    const double h = length / 2;

    QPainterPath &path = m_arrowPath;
    if (horizontal) {
        path.moveTo(middle.x() + s, middle.y());
        path.lineTo(middle.x() - s, middle.y() + h);
        path.moveTo(middle.x() + s, middle.y());
        path.lineTo(middle.x() - s, middle.y() - h);
    } else {
        path.moveTo(middle.x(), middle.y() + s);
        path.lineTo(middle.x() - h, middle.y() - s);
        path.moveTo(middle.x(), middle.y() + s);
        path.lineTo(middle.x() + h, middle.y() - s);
    }
}

ConnectingLineItem::ConnectingLineItem(QGraphicsItem *parent)
    : QGraphicsItem(parent), m_line(QPointF(0, 0), QPointF(0, 0), false, false)
{
}

ConnectingLineItem::ConnectingLineItem(const ConnectingLine &line, QGraphicsItem *parent)
    : QGraphicsItem(parent), m_line(line)
{
}

ConnectingLineItem::~ConnectingLineItem() = default;

QRectF ConnectingLineItem::boundingRect() const
{
    return m_line.path().boundingRect();
}

void ConnectingLineItem::paint(
    QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    m_line.draw(*painter);
}

void ConnectingLineItem::setConnectingLine(const ConnectingLine &line)
{
    prepareGeometryChange();
    m_line = line;
}

void ConnectingLineItem::modifyConnectingLine(const std::function<void(ConnectingLine &)> &change)
{
    prepareGeometryChange();
    change(m_line);
}
