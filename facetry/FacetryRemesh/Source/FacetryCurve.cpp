/*
 * Evaluates curves as weighted sums of control points. CurveT::evaluate asks its basis for one
 * weight per control point, using the point's array position as the basis function's index, and
 * BezierBasis::evaluate computes that weight for Bezier curves. No results are kept between calls.
 */
#include "FacetryCurve.h"

#include <cstdint>

namespace Facetry {

BezierBasis::BezierBasis(unsigned int degree, const RangeT<double> &range)
    : m_degree(degree)
    , m_range(range)
{ }

double BezierBasis::evaluate(double t, unsigned int i) const
{
    const unsigned int n = m_degree;
    // Must come before the loops below: n - i is unsigned and would wrap round to a huge count for
    // i > n.
    if (i > n)
        return 0.0;
    const double u = (t - m_range.lbound()) / (m_range.ubound() - m_range.lbound());

    // Pascal's triangle row by row in one array: C(r, j) = C(r - 1, j - 1) + C(r - 1, j). In 64
    // bits the largest entry, C(n, n / 2), is exact up to n = 67; B-spline pieces read from files
    // reach degree 64.
    std::vector<std::uint64_t> binomial(n + 1, 0);
    binomial[0] = 1;
    for (unsigned int r = 1; r <= n; ++r) {
        binomial[r] = 1;
        // Runs downwards so that binomial[j - 1] still holds the previous row: for r = 3, 1 2 1 1
        // becomes 1 2 3 1, then 1 3 3 1.
        for (unsigned int j = r - 1; j >= 1; --j)
            binomial[j] += binomial[j - 1];
    }

    // An exponent of 0 leaves the product at 1, also for u = 0. Degree 2 over [0, 2], t = 0.5, i =
    // 1: u = 0.25, weight 2 * 0.25 * 0.75 = 0.375.
    double power = 1.0;
    for (unsigned int k = 0; k < i; ++k)
        power *= u;
    double complement = 1.0;
    for (unsigned int k = 0; k < n - i; ++k)
        complement *= 1.0 - u;
    return static_cast<double>(binomial[i]) * power * complement;
}

void BezierBasis::reparameterize(const RangeT<double> &range)
{
    m_range = range;
}

unsigned int BezierBasis::getDegree() const
{
    return m_degree;
}

const RangeT<double> &BezierBasis::getRange() const
{
    return m_range;
}

template<typename P, typename Basis>
CurveT<P, Basis>::CurveT(
    const std::vector<P> &points, const Basis &basis, const RangeT<double> &range)
    : m_controlPoints(points)
    , m_basis(basis)
    , m_parameterRange(range)
{ }

// May reallocate the array, which invalidates references obtained from getControlPoint.
template<typename P, typename Basis>
void CurveT<P, Basis>::addControlPoint(const P &point)
{
    m_controlPoints.push_back(point);
}

template<typename P, typename Basis>
P &CurveT<P, Basis>::getControlPoint(unsigned int i)
{
    return m_controlPoints[i];
}

template<typename P, typename Basis>
const P &CurveT<P, Basis>::getControlPoint(unsigned int i) const
{
    return m_controlPoints[i];
}

template<typename P, typename Basis>
unsigned int CurveT<P, Basis>::getControlPointCount() const
{
    return static_cast<unsigned int>(m_controlPoints.size());
}

template<typename P, typename Basis>
const RangeT<double> &CurveT<P, Basis>::getParameterRange() const
{
    return m_parameterRange;
}

template<typename P, typename Basis>
double CurveT<P, Basis>::getLowerBound() const
{
    return m_parameterRange.lbound();
}

template<typename P, typename Basis>
double CurveT<P, Basis>::getUpperBound() const
{
    return m_parameterRange.ubound();
}

template<typename P, typename Basis>
const Basis &CurveT<P, Basis>::getBasis() const
{
    return m_basis;
}

template<typename P, typename Basis>
P CurveT<P, Basis>::evaluate(double t) const
{
    P result(0.0f, 0.0f, 0.0f);
    for (unsigned int i = 0; i < m_controlPoints.size(); ++i)
        result += m_controlPoints[i] * static_cast<float>(m_basis.evaluate(t, i));
    return result;
}

// The template bodies are defined in this source file, so another point type or basis needs its
// own instantiation here.
template class CurveT<Vec3, BezierBasis>;
template class CurveT<Vec3, BSplineBasis>;

} // namespace Facetry
