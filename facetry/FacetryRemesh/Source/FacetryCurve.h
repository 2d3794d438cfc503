#pragma once

// Parametric curves over a basis: the Bernstein basis of one degree (BezierBasis) and the curve
// template CurveT, the sum of its control points weighted by the basis. Parameters are double
// precision; control points are single-precision Vec3, so weights are narrowed to float where they
// scale a point.

#include "FacetryBSpline.h"
#include "FacetryTypes.h"

#include <vector>

namespace Facetry {

// The Bernstein polynomials B(i, n) of degree n over a parameter interval [a, b], which is mapped
// onto [0, 1]. A plain value; nothing is cached, each weight recomputes its binomial row.
class BezierBasis
{
public:
    // Degree 0 over [0, 1].
    BezierBasis() = default;
    BezierBasis(unsigned int degree, const RangeT<double> &range);

    // B(i, n) at t, with u = (t - a) / (b - a) not clamped: a parameter outside the range
    // extrapolates, and a range of zero length gives weights that are not finite. The binomial
    // coefficients are 64-bit, exact up to degree 67. An index above the degree has weight 0.
    double evaluate(double t, unsigned int i) const;

    void reparameterize(const RangeT<double> &range);
    unsigned int getDegree() const;
    const RangeT<double> &getRange() const;

private:
    unsigned int m_degree = 0;
    RangeT<double> m_range = RangeT<double>(0.0, 1.0);
};

// A curve: control points, a basis and a parameter range. The point at t is the sum of the
// control points, each weighted by the basis's evaluate(t, i); t goes to the basis unchanged, so
// the curve's parameter range is reported to callers but not applied (a Bezier basis maps t
// through its own range). With a Bezier basis the curve holds at most degree + 1 points. A plain
// value; indices below the point count are the caller's duty. Instantiated for Vec3 with
// BezierBasis (the body of the Bezier curves) and with BSplineBasis.
template<typename P, typename Basis>
class CurveT
{
public:
    // No control points, a default basis, the range [0, 1].
    CurveT() = default;
    CurveT(const std::vector<P> &points, const Basis &basis, const RangeT<double> &range);

    void addControlPoint(const P &point);
    P &getControlPoint(unsigned int i);
    const P &getControlPoint(unsigned int i) const;
    unsigned int getControlPointCount() const;

    const RangeT<double> &getParameterRange() const;
    double getLowerBound() const;
    double getUpperBound() const;
    const Basis &getBasis() const;

    P evaluate(double t) const;

protected:
    std::vector<P> m_controlPoints;
    Basis m_basis;
    RangeT<double> m_parameterRange = RangeT<double>(0.0, 1.0);
};

extern template class CurveT<Vec3, BezierBasis>;
extern template class CurveT<Vec3, BSplineBasis>;

} // namespace Facetry
