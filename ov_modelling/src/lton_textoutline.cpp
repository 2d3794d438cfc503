#include "lton_textoutline.h"

#include "FacetryMeshTriangulator.h"

#include "ltu_statusobserver.h"

#include <QLineF>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace LTOVNodes {

namespace {

// A slack far above the rounding of the geometry operations and far below any feature of an
// outline: what lies further than this outside a bounding box cannot be inside by any test here.
double slackOf(const QRectF &rect)
{
    const double extent = std::max({std::abs(rect.left()), std::abs(rect.right()),
        std::abs(rect.top()), std::abs(rect.bottom()), rect.width(), rect.height()});
    return 1e-9 * (1.0 + extent);
}

// A quick rejection for QPolygonF::containsPoint, with the same answer wherever it rejects.
// Points above, below or left of the box (by more than the slack) cross no edge on their left.
// Points right of the box cross every edge that spans their height, up and down as often, unless
// an edge that is nearly but not exactly horizontal (which the point test ignores) spans it: only
// polygons without such an edge reject on the right. A polygon without height has only
// horizontal edges, which the point test ignores: it contains nothing.
class PolygonBounds
{
public:
    explicit PolygonBounds(const QPolygonF &polygon)
        : m_rect(polygon.boundingRect())
        , m_slack(slackOf(m_rect))
        , m_rightRejects(true)
        , m_empty(m_rect.height() == 0.0)
    {
        const int count = polygon.size();
        for (int i = 0; i < count && m_rightRejects; ++i) {
            const double y1 = polygon.at(i).y();
            const double y2 = polygon.at((i + 1) % count).y();
            if (y1 != y2 && qFuzzyCompare(y1, y2))
                m_rightRejects = false;
        }
    }

    // True when the point is certainly outside the polygon.
    bool rejects(const QPointF &point) const
    {
        if (m_empty)
            return true;
        if (point.y() < m_rect.top() - m_slack || point.y() > m_rect.bottom() + m_slack)
            return true;
        if (point.x() < m_rect.left() - m_slack)
            return true;
        return m_rightRejects && point.x() > m_rect.right() + m_slack;
    }

    // Whether every point of the rectangle is certainly outside.
    bool rejectsAll(const QRectF &rect) const
    {
        return m_empty || rect.bottom() < m_rect.top() - m_slack || rect.top() > m_rect.bottom() + m_slack
            || rect.right() < m_rect.left() - m_slack
            || (m_rightRejects && rect.left() > m_rect.right() + m_slack);
    }

    bool rightRejects() const { return m_rightRejects; }
    bool empty() const { return m_empty; }
    const QRectF &rect() const { return m_rect; }
    double slack() const { return m_slack; }

private:
    QRectF m_rect;
    double m_slack;
    bool m_rightRejects;
    bool m_empty;
};

bool containsWithin(const QPolygonF &polygon, const PolygonBounds &bounds, const QPointF &point,
    Qt::FillRule rule)
{
    return !bounds.rejects(point) && polygon.containsPoint(point, rule);
}

// Whether some point of inner lies inside outer (winding rule), in the order of inner.
bool anyPointInside(const QPolygonF &outer, const QPolygonF &inner)
{
    if (outer.isEmpty() || inner.isEmpty())
        return false;
    const PolygonBounds bounds(outer);
    if (bounds.rejectsAll(inner.boundingRect()))
        return false;
    for (const QPointF &point : inner) {
        if (containsWithin(outer, bounds, point, Qt::WindingFill))
            return true;
    }
    return false;
}

// False only where intersects is false for certain: each polygon's box lies outside the other.
bool mayMeet(const PolygonBounds &a, const PolygonBounds &b)
{
    return !(a.rejectsAll(b.rect()) && b.rejectsAll(a.rect()));
}

// The remaining polygon of an ear search that found no further ear, as the geometry library's
// triangulator covers it (in the plane z = 0; single precision, as the mesh stores it anyway).
QList<QPolygonF> coverRest(const QPolygonF &rest)
{
    std::vector<Facetry::Vec3> points;
    points.reserve(static_cast<std::size_t>(rest.size()));
    for (const QPointF &point : rest)
        points.emplace_back(static_cast<float>(point.x()), static_cast<float>(point.y()), 0.0f);
    std::vector<Facetry::Vec3> corners;
    Facetry::MeshTriangulator().triangulate3(points, corners);
    QList<QPolygonF> triangles;
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        QPolygonF triangle;
        for (std::size_t c = i; c < i + 3; ++c)
            triangle.append(QPointF(corners[c][0], corners[c][1]));
        triangles.append(triangle);
    }
    return triangles;
}

// The points of a polygon during ear clipping: a ring in index order with removal, and a grid of
// cells over the points so that the blocking test of an ear visits only the points near it.
// Removing a point keeps the others in their order, so that the node at ring position k is the
// point the plain index k names.
class EarRing
{
public:
    explicit EarRing(const QPolygonF &polygon)
        : m_points(polygon)
        , m_bounds(polygon)
    {
        const int count = polygon.size();
        m_next.resize(static_cast<std::size_t>(count));
        m_previous.resize(static_cast<std::size_t>(count));
        m_alive.assign(static_cast<std::size_t>(count), 1);
        m_states.assign(static_cast<std::size_t>(count), Unknown);
        for (int i = 0; i < count; ++i)
            m_unknown.insert(m_unknown.end(), i);
        m_blockers.assign(static_cast<std::size_t>(count), -1);
        m_blocking.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            m_next[static_cast<std::size_t>(i)] = (i + 1) % count;
            m_previous[static_cast<std::size_t>(i)] = (i + count - 1) % count;
        }
        m_count = count;

        // About eight points a cell: late ears span much of the polygon, and empty cells cost too.
        const int side = std::max(1, static_cast<int>(std::sqrt(count / 8.0)));
        m_columns = side;
        m_rows = side;
        const QRectF &rect = m_bounds.rect();
        m_cellWidth = rect.width() > 0 ? rect.width() / m_columns : 1.0;
        m_cellHeight = rect.height() > 0 ? rect.height() / m_rows : 1.0;
        m_cells.resize(static_cast<std::size_t>(m_columns * m_rows));
        for (int i = 0; i < count; ++i)
            m_cells[static_cast<std::size_t>(cellOf(polygon.at(i)))].push_back(i);
    }

    int count() const { return m_count; }
    int head() const { return m_head; }
    int next(int node) const { return m_next[static_cast<std::size_t>(node)]; }
    int previous(int node) const { return m_previous[static_cast<std::size_t>(node)]; }
    const QPointF &point(int node) const { return m_points.at(node); }

    // What is known of a corner's ear test while its neighbours and the point found inside its
    // triangle stay: removing points changes a corner's answer only when a neighbour goes (a new
    // triangle) or the point that blocked it goes.
    enum EarState : char { Unknown, NoTurn, Blocked };
    void setNoTurn(int node)
    {
        m_states[static_cast<std::size_t>(node)] = NoTurn;
        m_unknown.erase(node);
    }
    void setBlocked(int node, int blocker)
    {
        m_states[static_cast<std::size_t>(node)] = Blocked;
        m_unknown.erase(node);
        m_blockers[static_cast<std::size_t>(node)] = blocker;
        m_blocking[static_cast<std::size_t>(blocker)].push_back(node);
    }

    void remove(int node)
    {
        const int before = previous(node);
        const int after = next(node);
        forget(before);
        forget(after);
        for (int blocked : m_blocking[static_cast<std::size_t>(node)]) {
            if (m_blockers[static_cast<std::size_t>(blocked)] == node
                && m_alive[static_cast<std::size_t>(blocked)])
                forget(blocked);
        }
        m_blocking[static_cast<std::size_t>(node)].clear();
        m_unknown.erase(node);
        std::vector<int> &cell = m_cells[static_cast<std::size_t>(cellOf(point(node)))];
        cell.erase(std::find(cell.begin(), cell.end(), node));
        m_next[static_cast<std::size_t>(before)] = after;
        m_previous[static_cast<std::size_t>(after)] = before;
        m_alive[static_cast<std::size_t>(node)] = 0;
        if (node == m_head)
            m_head = after;
        --m_count;
    }

    // The first corner whose ear test is not known, in ring order from node (itself included) on
    // round the ring; -1 when every remaining corner is known to be no ear. Indices keep the ring's
    // order, so the next in ring order is the next larger index, or the smallest after the last.
    int nextUnknown(int node) const
    {
        if (m_unknown.empty())
            return -1;
        const auto found = m_unknown.lower_bound(node);
        return found != m_unknown.end() ? *found : *m_unknown.begin();
    }

    // The remaining points in ring order from the head.
    QPolygonF remaining() const
    {
        QPolygonF rest;
        int node = m_head;
        for (int i = 0; i < m_count; ++i) {
            rest.append(point(node));
            node = next(node);
        }
        return rest;
    }

    // A remaining point other than the three corners a, b, c that lies inside the triangle and
    // is not on one of its edges; -1 when there is none.
    template<typename Blocks>
    int blocker(const QPolygonF &triangle, int a, int b, int c, Blocks blocks) const
    {
        const PolygonBounds bounds(triangle);
        if (bounds.empty())
            return -1;
        auto test = [&](int node) {
            if (!m_alive[static_cast<std::size_t>(node)] || node == a || node == b || node == c)
                return false;
            const QPointF &candidate = point(node);
            return !bounds.rejects(candidate) && blocks(candidate);
        };
        if (!bounds.rightRejects()) {
            int node = m_head;
            for (int i = 0; i < m_count; ++i, node = next(node)) {
                if (test(node))
                    return node;
            }
            return -1;
        }
        const QRectF &rect = bounds.rect();
        const double slack = bounds.slack();
        const int firstColumn = columnOf(rect.left() - slack);
        const int lastColumn = columnOf(rect.right() + slack);
        const int firstRow = rowOf(rect.top() - slack);
        const int lastRow = rowOf(rect.bottom() + slack);
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                for (int node : m_cells[static_cast<std::size_t>(row * m_columns + column)]) {
                    if (test(node))
                        return node;
                }
            }
        }
        return -1;
    }

private:
    void forget(int node)
    {
        m_states[static_cast<std::size_t>(node)] = Unknown;
        m_unknown.insert(node);
    }

    static int clampedCell(double cell, int cells)
    {
        if (!(cell > 0.0))
            return 0;
        return cell < cells - 1 ? static_cast<int>(cell) : cells - 1;
    }
    int columnOf(double x) const
    {
        return clampedCell(std::floor((x - m_bounds.rect().left()) / m_cellWidth), m_columns);
    }
    int rowOf(double y) const
    {
        return clampedCell(std::floor((y - m_bounds.rect().top()) / m_cellHeight), m_rows);
    }
    int cellOf(const QPointF &point) const
    {
        return rowOf(point.y()) * m_columns + columnOf(point.x());
    }

    QPolygonF m_points;
    PolygonBounds m_bounds;
    std::vector<int> m_next;
    std::vector<int> m_previous;
    std::vector<char> m_alive;
    std::vector<EarState> m_states;
    // The point that blocked each corner, and the corners each point blocked.
    std::vector<int> m_blockers;
    std::vector<std::vector<int>> m_blocking;
    // The remaining corners whose ear test is not known.
    std::set<int> m_unknown;
    int m_head = 0;
    int m_count = 0;
    int m_columns = 1;
    int m_rows = 1;
    double m_cellWidth = 1.0;
    double m_cellHeight = 1.0;
    std::vector<std::vector<int>> m_cells;
};

float boundingArea(const QPolygonF &polygon)
{
    const QRectF rect = polygon.boundingRect();
    return static_cast<float>(rect.width()) * static_cast<float>(rect.height());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Outline conversion

PainterPathConverter::PainterPathConverter()
    : m_splitFactor(1.0)
    , m_maximumSize(1e100, 1.0)
{ }

void PainterPathConverter::setMaximumHeight(double height)
{
    m_maximumSize.setHeight(height);
}

void PainterPathConverter::setSplitFactor(double splitFactor)
{
    m_splitFactor = splitFactor;
}

QList<QPolygonF> PainterPathConverter::convertPath(const QPainterPath &path) const
{
    const QRectF rect = path.boundingRect();
    const QSizeF size = rect.size();
    const QSizeF scaled = size.scaled(m_maximumSize, Qt::KeepAspectRatio);
    double scaleX = scaled.width() / size.width();
    double scaleY = scaled.height() / size.height();
    // A flat outline has nothing to scale into the height.
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY))
        scaleX = scaleY = 0.0;
    const QTransform transform = QTransform::fromTranslate(-rect.width() / 2, rect.height() / 2)
        * QTransform::fromScale(scaleX, scaleY);
    return pathPolygons(path, transform);
}

QList<QPolygonF> PainterPathConverter::pathPolygons(
    const QPainterPath &path, const QTransform &transform) const
{
    QList<QPolygonF> polygons;
    QPolygonF current;
    const QTransform inverse = transform.inverted();
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            if (!current.isEmpty()) {
                polygons.append(current);
                current.clear();
            }
            current.append(transform.map(QPointF(element)));
            break;
        case QPainterPath::LineToElement:
            current.append(transform.map(QPointF(element)));
            break;
        case QPainterPath::CurveToElement: {
            if (i + 2 >= count) {
                i = count;
                break;
            }
            const QPointF start = current.isEmpty() ? QPointF() : inverse.map(current.last());
            QPainterPath curve(start);
            curve.cubicTo(QPointF(element), QPointF(path.elementAt(i + 1)),
                QPointF(path.elementAt(i + 2)));
            i += 2;
            // Evenly spaced by the split factor along the curve, but never more than the most
            // samples a curve gets (a tiny split factor on a large font would otherwise make tens
            // of thousands); a step that is not a number takes the smallest step.
            double step = m_splitFactor / curve.length();
            const double smallestStep = 1.0 / MaximumCurveSamples;
            if (!(step >= smallestStep))
                step = smallestStep;
            for (double t = step; t <= 1.0; t += step)
                current.append(transform.map(curve.pointAtPercent(t)));
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    if (!current.isEmpty())
        polygons.append(current);
    return polygons;
}

Facetry::Vec3 PainterPathConverter::convertPoint(const QPointF &point, double depth)
{
    return Facetry::Vec3(static_cast<float>(point.x()), static_cast<float>(-depth),
        static_cast<float>(-point.y()));
}

// ---------------------------------------------------------------------------------------------
// Triangulation

QList<QPolygonF> PolygonTriangulation::triangulatePolygons(
    const QList<QPolygonF> &outlines, VAZevir::StatusObserver *observer) const
{
    QList<QPolygonF> triangles;
    if (outlines.isEmpty())
        return triangles;
    const QList<QPolygonF> linked = linkHoles(sortPolygons(outlines));
    const double step = 1.0 / outlines.size();
    double progress = 0.0;
    for (const QPolygonF &polygon : linked) {
        if (isPolygonValid(polygon))
            triangles.append(triangulatePolygon(polygon));
        progress += step;
        if (observer)
            observer->completePercentChanged(progress, progress);
    }
    return triangles;
}

QList<QPolygonF> PolygonTriangulation::sortPolygons(const QList<QPolygonF> &polygons) const
{
    // Groups of indices into polygons; the bounds spare the containment test of polygons whose
    // boxes lie apart.
    std::vector<PolygonBounds> bounds;
    bounds.reserve(static_cast<std::size_t>(polygons.size()));
    for (const QPolygonF &polygon : polygons)
        bounds.emplace_back(polygon);
    std::vector<std::vector<int>> groups;
    for (int p = 0; p < polygons.size(); ++p) {
        bool placed = false;
        for (std::vector<int> &group : groups) {
            for (const int member : group) {
                if (mayMeet(bounds[static_cast<std::size_t>(member)],
                        bounds[static_cast<std::size_t>(p)])
                    && intersects(polygons.at(member), polygons.at(p))) {
                    group.push_back(p);
                    placed = true;
                    break;
                }
            }
            if (placed)
                break;
        }
        if (!placed)
            groups.push_back({p});
    }

    QList<QPolygonF> sorted;
    for (const std::vector<int> &members : groups) {
        QList<QPolygonF> group;
        group.reserve(static_cast<int>(members.size()));
        for (const int member : members)
            group.append(polygons.at(member));
        std::sort(group.begin(), group.end(), &PolygonTriangulation::sizeDescending);
        sorted.append(group.takeFirst());
        std::sort(group.begin(), group.end(), &PolygonTriangulation::xDescending);
        sorted.append(sortPolygons(group));
    }
    return sorted;
}

QList<QPolygonF> PolygonTriangulation::linkHoles(const QList<QPolygonF> &polygons) const
{
    QList<QPolygonF> result;
    // The direction and the bounds of each result polygon, kept as it changes.
    std::vector<int> directions;
    std::vector<PolygonBounds> bounds;
    for (const QPolygonF &hole : polygons) {
        const int holeDirection = determineDirection(hole);
        const PolygonBounds holeBounds(hole);
        int outerIndex = -1;
        for (int i = 0; i < result.size(); ++i) {
            if (directions[static_cast<std::size_t>(i)] != holeDirection
                && mayMeet(bounds[static_cast<std::size_t>(i)], holeBounds)
                && intersects(result.at(i), hole)) {
                outerIndex = i;
                break;
            }
        }
        if (outerIndex < 0 || hole.isEmpty()) {
            result.append(hole);
            directions.push_back(holeDirection);
            bounds.push_back(holeBounds);
            continue;
        }
        const QPolygonF outer = result.at(outerIndex);
        const int direction = directions[static_cast<std::size_t>(outerIndex)];

        // The hole's point with the largest x (the first on ties).
        int m = 0;
        for (int i = 1; i < hole.size(); ++i) {
            if (hole.at(i).x() > hole.at(m).x())
                m = i;
        }
        const QPointF start = hole.at(m);

        // The nearest edge that the ray to the right meets (the closing edge is not tested).
        const QLineF ray(start, start + QPointF(1e100, 0));
        int a = 0;
        int b = 0;
        QPointF hit(0, 0);
        double distance = 1e100;
        bool found = false;
        for (int e = 1; e < outer.size(); ++e) {
            QPointF crossing;
            if (ray.intersects(QLineF(outer.at(e - 1), outer.at(e)), &crossing)
                != QLineF::BoundedIntersection)
                continue;
            if (!found || crossing.x() - start.x() < distance) {
                found = true;
                a = e - 1;
                b = e;
                hit = crossing;
                distance = crossing.x() - start.x();
            }
        }

        int bridge;
        if (outer.isEmpty())
            bridge = 0;
        else if (hit == outer.at(a))
            bridge = a;
        else if (hit == outer.at(b))
            bridge = b;
        else
            bridge = outer.at(b).x() > outer.at(a).x() ? a : b;

        // A reflex vertex inside the triangle of the ray takes the bridge when it is nearer.
        if (!outer.isEmpty()) {
            const QPolygonF triangle = QPolygonF() << start << hit << outer.at(bridge);
            const int chosen = bridge;
            for (int c = 0; c < outer.size(); ++c) {
                if (c == chosen || !triangle.containsPoint(outer.at(c), Qt::OddEvenFill)
                    || isConvex(outer, c, direction))
                    continue;
                if (QLineF(start, outer.at(c)).length() < QLineF(start, outer.at(bridge)).length())
                    bridge = c;
            }
        }

        QPolygonF linked;
        linked.reserve(outer.size() + hole.size() + 2);
        for (int i = 0; i <= bridge && i < outer.size(); ++i)
            linked.append(outer.at(i));
        for (int i = 0; i <= hole.size(); ++i)
            linked.append(polygonPoint(hole, m + i));
        for (int i = bridge; i < outer.size(); ++i)
            linked.append(outer.at(i));
        result[outerIndex] = linked;
        directions[static_cast<std::size_t>(outerIndex)] = determineDirection(linked);
        bounds[static_cast<std::size_t>(outerIndex)] = PolygonBounds(linked);
    }
    return result;
}

bool PolygonTriangulation::isPolygonValid(const QPolygonF &polygon) const
{
    const int count = polygon.size();
    if (count <= 2)
        return false;

    // Only segments whose boxes overlap (within the slack) can meet: the pairs are visited in
    // the order of their left edges, each pair once, as (earlier segment, later segment).
    const int segments = count - 1;
    struct Box
    {
        double left, right, top, bottom;
    };
    std::vector<Box> boxes(static_cast<std::size_t>(segments));
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const QPointF &p = polygon.at(i);
        const QPointF &q = polygon.at(i + 1);
        boxes[static_cast<std::size_t>(i)] = {std::min(p.x(), q.x()), std::max(p.x(), q.x()),
            std::min(p.y(), q.y()), std::max(p.y(), q.y())};
        // A segment without length has no direction: it meets nothing in this test.
        if (p.x() != q.x() || p.y() != q.y())
            order.push_back(i);
    }
    std::sort(order.begin(), order.end(), [&boxes](int a, int b) {
        return boxes[static_cast<std::size_t>(a)].left < boxes[static_cast<std::size_t>(b)].left;
    });
    const double slack = slackOf(polygon.boundingRect());

    for (std::size_t s = 0; s < order.size(); ++s) {
        const Box &first = boxes[static_cast<std::size_t>(order[s])];
        for (std::size_t t = s + 1; t < order.size(); ++t) {
            const Box &second = boxes[static_cast<std::size_t>(order[t])];
            if (second.left > first.right + slack)
                break;
            if (second.top > first.bottom + slack || second.bottom < first.top - slack)
                continue;
            const int i = std::min(order[s], order[t]);
            const int j = std::max(order[s], order[t]);
            QPointF crossing;
            const QLineF earlier(polygon.at(i), polygon.at(i + 1));
            if (earlier.intersects(QLineF(polygon.at(j), polygon.at(j + 1)), &crossing)
                    == QLineF::BoundedIntersection
                && crossing != polygon.at(i) && crossing != polygon.at(i + 1))
                return false;
        }
    }
    return true;
}

QList<QPolygonF> PolygonTriangulation::triangulatePolygon(const QPolygonF &polygon) const
{
    QPolygonF points = polygon;
    if (points.size() > 1 && points.first() == points.last())
        points.removeLast();
    QList<QPolygonF> triangles;
    if (points.size() < 3)
        return triangles;
    const int direction = determineDirection(points);

    EarRing ring(points);
    const auto blocks = [this](const QPolygonF &triangle) {
        return [this, &triangle](const QPointF &candidate) {
            return triangle.containsPoint(candidate, Qt::OddEvenFill)
                && !onTheEdge(triangle, candidate);
        };
    };
    // The search walks the corners in ring order from the head and cuts the first ear, then
    // starts again at the head; it gives up after 100 times the point count of steps without a
    // cut. Corners whose answer is known (and cannot have changed) are passed over at once: when
    // every corner is known to be no ear, the search can only run into that limit.
    int corner = ring.head();
    while (ring.count() >= 4) {
        corner = ring.nextUnknown(corner);
        if (corner < 0)
            break;
        const int forward = direction > 0 ? ring.next(corner) : ring.previous(corner);
        const int backward = direction > 0 ? ring.previous(corner) : ring.next(corner);
        const QPointF &a = ring.point(corner);
        const QPointF &b = ring.point(forward);
        const QPointF &c = ring.point(backward);
        if (QLineF(a, b).angleTo(QLineF(a, c)) <= 180.0) {
            const QPolygonF triangle = QPolygonF() << b << a << c;
            const int blocker = ring.blocker(triangle, corner, forward, backward, blocks(triangle));
            if (blocker < 0) {
                triangles.append(triangle);
                ring.remove(corner);
                corner = ring.head();
                continue;
            }
            ring.setBlocked(corner, blocker);
        } else {
            ring.setNoTurn(corner);
        }
        corner = ring.next(corner);
    }
    if (ring.count() == 3)
        triangles.append(ring.remaining());
    else if (ring.count() > 3)
        triangles.append(coverRest(ring.remaining()));
    return triangles;
}

bool PolygonTriangulation::sizeDescending(const QPolygonF &a, const QPolygonF &b)
{
    return boundingArea(a) > boundingArea(b);
}

bool PolygonTriangulation::xDescending(const QPolygonF &a, const QPolygonF &b)
{
    return a.boundingRect().left() > b.boundingRect().left();
}

bool PolygonTriangulation::intersects(const QPolygonF &a, const QPolygonF &b)
{
    return anyPointInside(a, b) || anyPointInside(b, a);
}

int PolygonTriangulation::normalIndex(const QPolygonF &polygon, int index) const
{
    const int count = polygon.size();
    if (count == 0)
        return 0;
    if (index >= count)
        return index % count;
    if (index < 0)
        return normalIndex(polygon, index + count);
    return index;
}

QPointF PolygonTriangulation::polygonPoint(const QPolygonF &polygon, int index) const
{
    return polygon.isEmpty() ? QPointF() : polygon.at(normalIndex(polygon, index));
}

int PolygonTriangulation::determineDirection(const QPolygonF &polygon) const
{
    int count = polygon.size();
    if (count > 1 && polygon.first() == polygon.last())
        --count;
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        const QPointF &p = polygon.at(i);
        const QPointF &q = polygon.at(i + 1 < count ? i + 1 : 0);
        const double term = p.x() * q.y() - q.x() * p.y();
        sum = static_cast<float>(sum + term);
    }
    return sum > 0.0f ? -1 : 1;
}

bool PolygonTriangulation::onTheEdge(const QPolygonF &polygon, const QPointF &point) const
{
    for (int i = 0; i < polygon.size(); ++i) {
        const QPointF a = polygonPoint(polygon, i - 1);
        const QPointF b = polygonPoint(polygon, i);
        if ((point.y() - a.y()) / (b.y() - a.y()) == (point.x() - a.x()) / (b.x() - a.x()))
            return true;
    }
    return false;
}

bool PolygonTriangulation::isConvex(const QPolygonF &polygon, int index, int direction) const
{
    const QPointF corner = polygonPoint(polygon, index);
    return QLineF(corner, polygonPoint(polygon, index + direction))
               .angleTo(QLineF(corner, polygonPoint(polygon, index - direction)))
        < 180.0;
}

bool isNullTriangle(const QPolygonF &triangle)
{
    if (triangle.size() < 3)
        return true;
    const double x0 = triangle.at(0).x(), y0 = triangle.at(0).y();
    const double x1 = triangle.at(1).x(), y1 = triangle.at(1).y();
    const double x2 = triangle.at(2).x(), y2 = triangle.at(2).y();
    const double twiceArea = x0 * y1 - x1 * y0 + x1 * y2 - x2 * y1 + x2 * y0 - x0 * y2;
    return std::abs(static_cast<float>(twiceArea)) < 1e-15f;
}

} // namespace LTOVNodes
