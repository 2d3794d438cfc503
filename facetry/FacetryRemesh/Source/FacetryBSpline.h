#pragma once

// B-spline curves: the knot vector with its basis functions (BSplineBasis), the curve
// (BSplineT) and a curve paired with its support plane (CurveOnPlane). Parameters and knots are
// double precision; control points are single-precision Vec3, so weights are narrowed to float
// where they scale a point.

#include "FacetryMatrix.h"
#include "FacetryPolyline.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <iosfwd>
#include <memory>
#include <vector>

namespace Facetry {

template<typename P>
class BezierCurveT;
template<typename P>
class BezierSplineT;

// A knot vector u[0] .. u[K-1] and the B-spline basis functions over it (Cox-de Boor). The
// knots are kept as given; the operations expect them non-decreasing and nothing checks it. A
// plain value. Nothing is cached: each value recomputes its recursion.
class BSplineBasis
{
public:
    BSplineBasis() = default;
    explicit BSplineBasis(const std::vector<double> &knots);

    unsigned int getKnotCount() const;
    // u[i]; throws std::out_of_range for an index past the knots.
    double getKnot(unsigned int i) const;

    // The basis function N(i, p) at t: half-open intervals, except that the last function is 1
    // at the end of a knot vector whose last p + 1 knots are equal. A function that the knot
    // vector does not hold (i + p + 1 at or past the knot count) is 0.
    double evaluate(double t, unsigned int i, unsigned int p) const;
    // The weight of control point i of a curve over a clamped knot vector: N(i, p) with the
    // degree p read from the clamped start (the multiplicity of the first knot minus one). 0 for
    // an empty knot vector.
    double evaluate(double t, unsigned int i) const;

    // The length of the run of knots equal to u[i] that contains index i; 0 past the knots.
    unsigned int getMultiplicity(unsigned int i) const;
    // The index of the last knot <= t; the knot count when no knot is greater than t, and 0 when
    // t lies below the first knot.
    unsigned int searchKnotInterval(double t) const;
    // Inserts t after every knot <= t, so the vector stays sorted, and returns the interval index
    // that searchKnotInterval gave before the insertion.
    unsigned int insertKnot(double t);

private:
    std::vector<double> m_knots;
};

// Text form: the knot count, then each knot after one blank, as the stream formats numbers; no
// line end.
std::ostream &operator<<(std::ostream &stream, const BSplineBasis &basis);
// Reads the text form. The basis takes the new knots only when the count and every knot were
// read; otherwise it keeps its knots and the stream reports the failure.
std::istream &operator>>(std::istream &stream, BSplineBasis &basis);

// A B-spline curve: control points, a knot vector and a requested degree. While the curve is
// built point by point it keeps a clamped uniform knot vector on [0, 1] whose degree follows the
// point count up to the requested degree (0 with one point, 1 with two, ...). The effective
// degree is p = knot count - point count - 1; the parameter range is [u[p], u[n]]. A plain value.
//
// Errors are standard exceptions with fixed texts: std::runtime_error when a knot vector is not
// longer than the point list, std::range_error when a parameter lies outside the curve's range
// (a curve without control points has no range). Operations that throw leave the curve as it
// was. Used with P = Vec3.
template<typename P>
class BSplineT
{
public:
    // No control points, no knots.
    explicit BSplineT(unsigned int degree);
    // Copies the points and generates the knot vector for the degree.
    BSplineT(const std::vector<P> &controlPoints, unsigned int degree);
    // The given knots and points; the degree becomes knot count - point count - 1. Throws when
    // the points are not fewer than the knots.
    BSplineT(const BSplineBasis &knots, const std::vector<P> &controlPoints);
    BSplineT(const std::vector<double> &knots, const std::vector<P> &controlPoints);

    // The effective degree; for a curve without control points and knots, the requested degree.
    unsigned int getDegree() const;

    // Both regenerate the knot vector; erasing from a curve without points does nothing.
    void addControlPoint(const P &point);
    void eraseLastControlPoint();

    // Point i; throws std::out_of_range for an index past the points.
    P &getControlPoint(unsigned int i);
    const P &getControlPoint(unsigned int i) const;
    unsigned int getControlPointCount() const;

    // u[p] and u[n]; 0 for a curve without knots.
    double getLowerBound() const;
    double getUpperBound() const;
    const BSplineBasis &getBasis() const;

    // Replaces the knot vector by the clamped uniform one on [0, 1] for the current points and
    // the requested degree.
    void generateKnotVector();

    // The curve point at t (de Boor); throws std::range_error outside [u[p], u[n]], for a
    // parameter that is not a number and on a curve without a parameter range.
    P evaluate(double t) const;
    // The derivative curve, one degree lower; throws std::runtime_error when it would have no
    // knot more than points (a curve of degree 0 or without points).
    BSplineT derive() const;
    // Inserts one knot by Boehm's algorithm, keeping the curve's shape; a parameter outside
    // [u[p], u[n]) changes nothing.
    void insertKnot(double t);

    // The Bezier piece of degree p over the knot span that starts at knot i (a run of equal
    // knots starts one span): the curve on [u[i], next greater knot] in Bezier form. Throws
    // std::range_error for an index below the degree, at or past the point count, on a knot at
    // the end of the range (which starts no piece) and on a curve without points. Needs the
    // full declaration from FacetryBezier.h.
    BezierCurveT<P> toBezierCurve(unsigned int i) const;
    // The pieces of every span of the range in order, appended with BezierSplineT::add, so the
    // spline starts at parameter 0 and each piece keeps its span's length. Throws
    // std::range_error on a curve without points.
    BezierSplineT<P> toBezierSpline() const;

    // The curve of the given degree through the points at the parameters (collocation over a
    // clamped knot vector with unit spacing). Writes a trace of the system to standard output.
    // A degree above point count - 1 is lowered to it. Throws std::runtime_error for fewer than
    // two points, a parameter count different from the point count, or equal first and last
    // parameters.
    static BSplineT interpolateOpened(
        unsigned int degree, std::vector<P> points, std::vector<double> parameters);

private:
    // One step of Boehm's algorithm with t placed right after knot k, for u[k] <= t <= u[k+1]
    // and p <= k < n. Unlike insertKnot it also takes t = u[k+1] at the end of the range.
    void insertKnotAfter(double t, unsigned int k);

    std::vector<P> m_controlPoints;
    BSplineBasis m_basis;
    unsigned int m_degree = 0;
};

extern template class BSplineT<Vec3>;

// A B-spline curve together with its support plane. Shared through SharedPointer<CurveOnPlane>;
// both parts are copied in at construction and never change, so any number of holders may read
// it at once.
class CurveOnPlane : public RefCountedItem
{
public:
    CurveOnPlane(const PlaneT<float> &supportPlane, const BSplineT<Vec3> &splineCurve);
    ~CurveOnPlane() override;

    CurveOnPlane(const CurveOnPlane &) = delete;
    CurveOnPlane &operator=(const CurveOnPlane &) = delete;

    PlaneT<float> getSupportPlane() const;
    BSplineT<Vec3> getSplineCurve() const;

    // The curve sampled at t = i / samples for i = 0 .. samples (the curve's start alone for 0
    // samples); a curve of one control point gives that point, a curve without points an empty
    // polyline. Throws std::range_error when the curve's range does not cover [0, 1].
    PolylineT<Vec3> convertToPolyline(unsigned long samples) const;
    // The control points in order.
    PolylineT<Vec3> getControlPolyline() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
