#pragma once

// Bezier curves and piecewise Bezier splines: evaluation by three schemes, derivative, degree
// elevation, subdivision at the middle of the range, and cubic interpolation of a point sequence,
// open or closed. Every scalar factor (normalised parameter, binomial coefficient, power, weight)
// is computed in double precision and narrowed to float where it scales a point; point sums and
// differences are single precision.
//
// Errors are standard exceptions with fixed English texts: std::runtime_error for a curve without
// control points and for interpolation input that is too short or has the wrong number of
// parameters (the point count is checked first), std::range_error for a spline evaluated outside
// its bounds. Segment and control point indices are the caller's to keep inside.

#include "FacetryCurve.h"
#include "FacetryTypes.h"

#include <utility>
#include <vector>

namespace Facetry {

// One Bezier curve: a curve over the Bernstein basis whose degree is the control point count
// minus one. The curve keeps its basis's range equal to its own parameter range, so the three
// evaluation schemes agree. A plain value: copies own their points. No scheme checks the
// parameter against the range; outside it the polynomial is extrapolated. Used with P = Vec3.
template<typename P>
class BezierCurveT : public CurveT<P, BezierBasis>
{
public:
    // The curve of degree count - 1 over the range; throws std::runtime_error for an empty list.
    BezierCurveT(const std::vector<P> &controlPoints, const RangeT<double> &range);
    // A curve of the degree with degree + 1 control points, all at the origin, for the caller to
    // set.
    BezierCurveT(unsigned int degree, const RangeT<double> &range);
    BezierCurveT(unsigned int degree, double lowerBound, double upperBound);

    unsigned int getDegree() const;

    // The point at t; the Horner scheme.
    P evaluate(double t) const;
    P evaluateHornerScheme(double t) const;
    P evaluateDeCasteljau(double t) const;
    // The sum of the control points weighted by the basis, as the base curve computes it.
    P evaluateExplicit(double t) const;

    // The derivative with respect to t: a curve one degree lower over the same range. A curve of
    // degree 0 is constant; its derivative is the degree-0 curve of the zero vector.
    BezierCurveT derive() const;
    // The same shape as a curve one degree higher over the same range.
    BezierCurveT incrementDegree() const;
    // The two halves of the curve, split at the middle of its range: (first, second).
    std::pair<BezierCurveT, BezierCurveT> subdivide() const;

    // Moves the curve (and its basis) to another range; the control points stay.
    void reparameterize(const RangeT<double> &range);

private:
    // The normalised parameter (t - a) / (b - a) over the curve's range [a, b].
    double normalized(double t) const;
};

// Segments in parameter order, owned by value. Segments appended with add follow on: the first
// starts at parameter 0 and each next one where the previous one ends, keeping its own length.
// The spline does not make its segments meet; only the interpolations build segments that do.
// A plain value. Used with P = Vec3.
template<typename P>
class BezierSplineT
{
public:
    typedef BezierCurveT<P> Curve;

    BezierSplineT() = default;
    explicit BezierSplineT(const Curve &curve);
    // The first curve, then the second, each appended with add.
    explicit BezierSplineT(const std::pair<Curve, Curve> &curves);

    // Appends a copy of the curve, moved to start where the spline ends (at 0 when it is empty).
    void add(const Curve &curve);

    // The lower bound of the first segment and the upper bound of the last; 0 for an empty
    // spline.
    double getLowerBound() const;
    double getUpperBound() const;

    // Segment i; throws std::out_of_range for an index at or past size().
    Curve &getBezierCurve(unsigned int i);
    const Curve &getBezierCurve(unsigned int i) const;
    int size() const;

    // Every segment split in two at its middle, over the same domain.
    BezierSplineT subdivide() const;

    // The point at t, from the segment that holds t (found by bisection; a parameter on a joint
    // goes to the segment the bisection probes first). Throws std::range_error when t lies below
    // the lower or above the upper bound, is not a number, or the spline has no segments.
    P evaluate(double t) const;

    // The C1 cubic spline through the points at the parameters (one parameter per point, not
    // checked for order): one cubic per pair of neighbours, the tangent at an inner point the
    // chord between its neighbours, halved. Spans [0, last - first parameter]. Throws
    // std::runtime_error for fewer than two points or a parameter count other than the point
    // count.
    static BezierSplineT interpolateOpened(
        const std::vector<P> &points, const std::vector<double> &parameters);
    // The closed C1 cubic spline through the points: one parameter more than points, the last
    // closing the loop back to the first point. Throws std::runtime_error for fewer than three
    // points or a parameter count other than the point count + 1.
    static BezierSplineT interpolateClosed(
        const std::vector<P> &points, const std::vector<double> &parameters);

private:
    std::vector<Curve> m_segments;
};

extern template class BezierCurveT<Vec3>;
extern template class BezierSplineT<Vec3>;

} // namespace Facetry
