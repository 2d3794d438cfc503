#pragma once

// From glyph outlines to cap triangles for the text node: the painter-path converter flattens a
// text outline into polygons scaled to a height, and the triangulation sorts those polygons into
// outer contours and holes, bridges every hole into its outer contour and cuts each result into
// triangles by ear clipping. All geometry is Qt's double-precision QPolygonF, QPointF, QLineF and
// QTransform; only the sums of determineDirection, the areas of sizeDescending and the area of
// isNullTriangle are taken in single precision. Points compare with Qt's fuzzy equality (1e-12).

#include "FacetryTypes.h"

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>

QT_BEGIN_NAMESPACE
class QPainterPath;
class QTransform;
QT_END_NAMESPACE

namespace VAZevir {
class StatusObserver;
} // namespace VAZevir

namespace LTOVNodes {

// Flattens a QPainterPath into polygons, one per subpath in path order: move-to and line-to
// points as they are, curves sampled every split factor units of arc length (measured in the
// path's own units), at most MaximumCurveSamples samples a curve. convertPath scales the outline
// so that its bounding box is as high as the maximum height and moves it to the origin.
// A value type without shared state; any thread.
class PainterPathConverter
{
public:
    // The most samples one curve gets, whatever the split factor and the curve's length: the step
    // along a curve is at least 1 / MaximumCurveSamples of it.
    static constexpr int MaximumCurveSamples = 256;

    PainterPathConverter();

    // The height of the maximum size; its width stays 1e100, so the height decides the scale.
    void setMaximumHeight(double height);
    void setSplitFactor(double splitFactor);
    double splitFactor() const { return m_splitFactor; }
    QSizeF maximumSize() const { return m_maximumSize; }

    // The outline polygons of path, scaled into the maximum size (aspect kept) and moved by
    // (-width / 2, +height / 2) of its bounding rectangle before scaling. A path without height
    // (or without width) scales by 0: every point goes to the origin.
    QList<QPolygonF> convertPath(const QPainterPath &path) const;
    // The flattened path, every point mapped through transform.
    QList<QPolygonF> pathPolygons(const QPainterPath &path, const QTransform &transform) const;
    // (p.x, -depth, -p.y) in single precision: the outline upright in the x-z plane.
    static Facetry::Vec3 convertPoint(const QPointF &point, double depth);

private:
    double m_splitFactor;
    QSizeF m_maximumSize;
};

// Cuts outline polygons into triangles (each a QPolygonF of three points). Holds no state; the
// steps are public so that they can be checked one by one. Polygons that cross themselves are
// skipped (their area is missing from the result); where the ear search gives up on a polygon
// (after 100 times its point count of rounds without a cut) the rest of it is covered by
// Facetry::MeshTriangulator::triangulate3, so that no area is lost. Any thread.
class PolygonTriangulation
{
public:
    // The triangles of every outline: sortPolygons, linkHoles, then the ear clipping of each
    // valid linked polygon. After each linked polygon the progress grows by 1 / outlines.size()
    // and is reported as completePercentChanged(progress, progress) when observer is given; it
    // stays below 1 when holes were linked. An empty list reports nothing.
    QList<QPolygonF> triangulatePolygons(
        const QList<QPolygonF> &outlines, VAZevir::StatusObserver *observer) const;

    // Groups polygons by mutual containment (intersects), puts each group's largest polygon
    // first and sorts the rest of the group by descending left edge, recursively: every outer
    // contour comes before the polygons it surrounds. The sorts are unstable.
    QList<QPolygonF> sortPolygons(const QList<QPolygonF> &polygons) const;
    // Bridges each polygon into the first earlier result polygon that intersects it and runs the
    // other way (a hole into its outer contour); the others are appended as they are.
    QList<QPolygonF> linkHoles(const QList<QPolygonF> &polygons) const;

    // False for two points or fewer, or when two of the open segments Q[i]Q[i+1] meet at a point
    // that is not an end of the earlier one; parallel and collinear segments never meet here.
    bool isPolygonValid(const QPolygonF &polygon) const;
    // Ear clipping of one polygon (its repeated closing point dropped); see the class comment.
    QList<QPolygonF> triangulatePolygon(const QPolygonF &polygon) const;

    // Bounding-rectangle area of a greater than that of b (single-precision areas).
    static bool sizeDescending(const QPolygonF &a, const QPolygonF &b);
    // Bounding-rectangle left edge of a greater than that of b.
    static bool xDescending(const QPolygonF &a, const QPolygonF &b);
    // Some point of b lies inside a (winding rule), or else some point of a inside b.
    static bool intersects(const QPolygonF &a, const QPolygonF &b);

    // index modulo the point count (negative indices wrapped once); the point at that index.
    int normalIndex(const QPolygonF &polygon, int index) const;
    QPointF polygonPoint(const QPolygonF &polygon, int index) const;
    // -1 when the shoelace sum (terms in double, sum in single precision) is positive, else +1.
    int determineDirection(const QPolygonF &polygon) const;
    // Whether point lies on an edge of polygon by equal ratios of its offsets (exact, in double:
    // a horizontal or vertical edge never counts).
    bool onTheEdge(const QPolygonF &polygon, const QPointF &point) const;
    // Whether the corner at index turns by less than 180 degrees for that direction.
    bool isConvex(const QPolygonF &polygon, int index, int direction) const;
};

// Twice the signed area of the first three points (double, then single precision) is below 1e-15
// in magnitude.
bool isNullTriangle(const QPolygonF &triangle);

} // namespace LTOVNodes
