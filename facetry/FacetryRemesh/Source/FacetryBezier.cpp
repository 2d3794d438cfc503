/*
 * Evaluates, differentiates, raises and splits Bezier curves, and chains them into splines that
 * can also interpolate points. The curve operations read the inherited control points and
 * parameter range and return new curves; reparameterize instead changes the curve it is called on.
 * Splines grow through add, which lays segments end to end from 0, and the bisection in spline
 * evaluation relies on that gapless order. Both interpolations build cubic segments and hand them
 * to add, so the differences between parameters count, not their absolute values.
 */
#include "FacetryBezier.h"

#include <stdexcept>

namespace Facetry {

namespace {

const char *const noControlPointError = "Bezier Curve have at least one control point.";
const char *const evaluationRangeError = "The evaluation parameter is out";
const char *const openInterpolationError
    = "at least two points to interpolate an open bezier spline.";
const char *const closedInterpolationError
    = "at least three points to interpolate a closed bezier spline.";
const char *const parameterCountError = "need a parameter.";

// The degree of a curve through the points; refuses an empty list before anything is built.
template<typename P>
unsigned int degreeOf(const std::vector<P> &points)
{
    // Runs while the base class arguments are being formed. Without it, size() - 1 would wrap for
    // an empty list and yield a huge degree.
    if (points.empty())
        throw std::runtime_error(noControlPointError);
    return static_cast<unsigned int>(points.size() - 1);
}

template<typename P>
P zeroPoint()
{
    return P(0.0f, 0.0f, 0.0f);
}

} // namespace

// ---- BezierCurveT ----

template<typename P>
BezierCurveT<P>::BezierCurveT(const std::vector<P> &controlPoints, const RangeT<double> &range)
    : CurveT<P, BezierBasis>(controlPoints, BezierBasis(degreeOf(controlPoints), range), range)
{ }

template<typename P>
BezierCurveT<P>::BezierCurveT(unsigned int degree, const RangeT<double> &range)
    : CurveT<P, BezierBasis>(
        std::vector<P>(size_t(degree) + 1, zeroPoint<P>()), BezierBasis(degree, range), range)
{ }

template<typename P>
BezierCurveT<P>::BezierCurveT(unsigned int degree, double lowerBound, double upperBound)
    : BezierCurveT(degree, RangeT<double>(lowerBound, upperBound))
{ }

template<typename P>
unsigned int BezierCurveT<P>::getDegree() const
{
    return this->m_basis.getDegree();
}

// Maps the range to [0, 1]: over [2, 6], t = 3 gives 0.25. Needs a range of non-zero length, since
// the length is the divisor.
template<typename P>
double BezierCurveT<P>::normalized(double t) const
{
    const RangeT<double> &range = this->m_parameterRange;
    return (t - range.lbound()) / (range.ubound() - range.lbound());
}

template<typename P>
P BezierCurveT<P>::evaluate(double t) const
{
    return evaluateHornerScheme(t);
}

// Sums the Bernstein terms in one pass. Each loop step multiplies the running sum by 1 - u, so
// c[i] ends up with the factor (1 - u)^(n - i), while power and binomial supply u^i and the
// binomial coefficient. For n = 2 and u = 0.25 the weights come out as 0.5625, 0.375 and 0.0625.
template<typename P>
P BezierCurveT<P>::evaluateHornerScheme(double t) const
{
    const std::vector<P> &c = this->m_controlPoints;
    const unsigned int n = getDegree();
    // A constant curve: the sum below would give c0 (1 - u) + c0 u, which float rounding need
    // not bring back to c0.
    if (n == 0)
        return c[0];
    const double u = normalized(t);
    const float complement = float(1.0 - u);
    double power = 1.0;
    double binomial = 1.0;
    P result = P(c[0] * complement);
    for (unsigned int i = 1; i < n; ++i) {
        power *= u;
        // Steps from one binomial coefficient to the next without factorials; for n = 3 the values
        // are 3, then 3.
        binomial = binomial * double(n - i + 1) / double(i);
        result = P((result + c[i] * float(binomial * power)) * complement);
    }
    // The last term has no 1 - u factor, so it stays outside the loop. At u = 1 the complement is
    // 0, which clears the sum and leaves c[n].
    return P(result + c[n] * float(power * u));
}

template<typename P>
P BezierCurveT<P>::evaluateDeCasteljau(double t) const
{
    const RangeT<double> &range = this->m_parameterRange;
    const double s = (range.ubound() - t) / (range.ubound() - range.lbound());
    const float left = float(s);
    const float right = float(normalized(t));
    std::vector<P> w = this->m_controlPoints;
    const unsigned int n = getDegree();
    // Each pass blends neighbours and shortens the list by one. Ascending i lets it work in place,
    // because w[i + 1] still holds the previous pass's value when w[i] is written. Values 0, 4, 4
    // with weights 0.75 and 0.25 become 1, 4 and then 1.75.
    for (unsigned int r = 1; r <= n; ++r) {
        for (unsigned int i = 0; i + r <= n; ++i)
            w[i] = P(w[i] * left + w[i + 1] * right);
    }
    return w[0];
}

template<typename P>
P BezierCurveT<P>::evaluateExplicit(double t) const
{
    // The qualified name is needed: a plain evaluate(t) would pick this class's own version, the
    // Horner scheme.
    return CurveT<P, BezierBasis>::evaluate(t);
}

template<typename P>
BezierCurveT<P> BezierCurveT<P>::derive() const
{
    const RangeT<double> &range = this->m_parameterRange;
    const unsigned int n = getDegree();
    // Handled first because n - 1 below would wrap for degree 0.
    if (n == 0)
        return BezierCurveT(std::vector<P>(1, zeroPoint<P>()), range);
    const std::vector<P> &c = this->m_controlPoints;
    // The division by the range length is the chain rule for normalized: a cubic over a range of
    // length 2 scales its point differences by 3 / 2 = 1.5.
    const float factor = float(double(n) / (range.ubound() - range.lbound()));
    BezierCurveT result(n - 1, range);
    for (unsigned int i = 0; i < n; ++i)
        result.getControlPoint(i) = P(P(c[i + 1] - c[i]) * factor);
    return result;
}

template<typename P>
BezierCurveT<P> BezierCurveT<P>::incrementDegree() const
{
    const std::vector<P> &c = this->m_controlPoints;
    const unsigned int n = getDegree();
    BezierCurveT result(n + 1, this->m_parameterRange);
    result.getControlPoint(0) = c[0];
    result.getControlPoint(n + 1) = c[n];
    // The end points are copied, so the curve's ends do not move; each inner point is a blend of
    // two old neighbours. For n = 2, values 0, 6, 0 become 0, 4, 4, 0.
    for (unsigned int i = 1; i <= n; ++i) {
        const double alpha = double(i) / double(n + 1);
        result.getControlPoint(i) = P(c[i - 1] * float(alpha) + c[i] * float(1.0 - alpha));
    }
    return result;
}

template<typename P>
std::pair<BezierCurveT<P>, BezierCurveT<P>> BezierCurveT<P>::subdivide() const
{
    const RangeT<double> &range = this->m_parameterRange;
    const double a = range.lbound();
    const double b = range.ubound();
    const double middle = (a + b) / 2.0;
    const unsigned int n = getDegree();
    BezierCurveT first(n, a, middle);
    BezierCurveT second(n, middle, b);

    // De Casteljau at the middle: the first point of every pass belongs to the first half, the
    // last one to the second half.
    const float left = float((b - middle) / (b - a));
    const float right = float((middle - a) / (b - a));
    std::vector<P> w = this->m_controlPoints;
    first.getControlPoint(0) = w[0];
    second.getControlPoint(n) = w[n];
    for (unsigned int r = 1; r <= n; ++r) {
        for (unsigned int i = 0; i + r <= n; ++i)
            w[i] = P(w[i] * left + w[i + 1] * right);
        // Pass r leaves w[0] to w[n - r] current, so these are its two outer entries. Values 0, 4,
        // 4 give 0, 2, 3 for the first half and 3, 4, 4 for the second. Both halves take w[0] in
        // the last pass, so they meet in the same point.
        first.getControlPoint(r) = w[0];
        second.getControlPoint(n - r) = w[n - r];
    }
    return std::make_pair(first, second);
}

template<typename P>
void BezierCurveT<P>::reparameterize(const RangeT<double> &range)
{
    // Both ranges must change together: normalized reads this one, while evaluateExplicit weights
    // the points through the basis.
    this->m_parameterRange = range;
    this->m_basis.reparameterize(range);
}

// The member bodies are in this source file and the header declares this instantiation extern, so
// another point type needs its own instantiation here.
template class BezierCurveT<Vec3>;

// ---- BezierSplineT ----

template<typename P>
BezierSplineT<P>::BezierSplineT(const Curve &curve)
{
    add(curve);
}

template<typename P>
BezierSplineT<P>::BezierSplineT(const std::pair<Curve, Curve> &curves)
{
    add(curves.first);
    add(curves.second);
}

template<typename P>
void BezierSplineT<P>::add(const Curve &curve)
{
    // Read before the push, since afterwards getUpperBound would report the new segment's own end.
    // With a spline ending at 2, a curve over [5, 8] is moved to [2, 5].
    const double start = getUpperBound();
    m_segments.push_back(curve);
    m_segments.back().reparameterize(
        RangeT<double>(start, start + curve.getParameterRange().length()));
}

template<typename P>
double BezierSplineT<P>::getLowerBound() const
{
    return m_segments.empty() ? 0.0 : m_segments.front().getLowerBound();
}

template<typename P>
double BezierSplineT<P>::getUpperBound() const
{
    return m_segments.empty() ? 0.0 : m_segments.back().getUpperBound();
}

// The reference is mutable. A caller that reparameterizes a segment through it must keep the
// ranges ordered and adjoining, because evaluate bisects on them.
template<typename P>
typename BezierSplineT<P>::Curve &BezierSplineT<P>::getBezierCurve(unsigned int i)
{
    return m_segments.at(i);
}

template<typename P>
const typename BezierSplineT<P>::Curve &BezierSplineT<P>::getBezierCurve(unsigned int i) const
{
    return m_segments.at(i);
}

template<typename P>
int BezierSplineT<P>::size() const
{
    return static_cast<int>(m_segments.size());
}

template<typename P>
BezierSplineT<P> BezierSplineT<P>::subdivide() const
{
    BezierSplineT result;
    // Segment i becomes segments 2i and 2i + 1. Ranges [0, 2] and [2, 5] turn into [0, 1], [1, 2],
    // [2, 3.5] and [3.5, 5].
    for (const Curve &segment : m_segments) {
        const std::pair<Curve, Curve> halves = segment.subdivide();
        result.add(halves.first);
        result.add(halves.second);
    }
    return result;
}

template<typename P>
P BezierSplineT<P>::evaluate(double t) const
{
    // An empty spline has nothing to evaluate, whatever its bounds read; written so that a
    // parameter that is not a number fails too.
    if (m_segments.empty() || !(t >= getLowerBound() && t <= getUpperBound()))
        throw std::range_error(evaluationRangeError);

    unsigned int low = 0;
    unsigned int high = static_cast<unsigned int>(m_segments.size() - 1);
    // With segments [0, 1], [1, 3], [3, 4] and t = 3.5, the first probe is segment 1; t lies above
    // it, so low becomes 2, meets high and ends the search.
    while (low < high) {
        const unsigned int middle = (low + high) / 2;
        const Curve &segment = m_segments[middle];
        // middle - 1 cannot wrap: t is not below segment 0, which the check above compared.
        if (t < segment.getLowerBound()) {
            high = middle - 1;
        } else if (t > segment.getUpperBound()) {
            low = middle + 1;
        } else {
            low = middle;
            break;
        }
    }
    return m_segments[low].evaluate(t);
}

template<typename P>
BezierSplineT<P> BezierSplineT<P>::interpolateOpened(
    const std::vector<P> &points, const std::vector<double> &parameters)
{
    const size_t count = points.size();
    if (count < 2)
        throw std::runtime_error(openInterpolationError);
    if (parameters.size() != count)
        throw std::runtime_error(parameterCountError);

    BezierSplineT result;
    // Two points have no inner point to take a chord from. The control points are spaced evenly on
    // the line instead, 0, 2, 4, 6 for the points 0 and 6, which gives constant speed.
    if (count == 2) {
        const float third = 1.0f / 3.0f;
        const float twoThirds = 2.0f / 3.0f;
        Curve segment(3, parameters[0], parameters[1]);
        segment.getControlPoint(0) = points[0];
        segment.getControlPoint(1) = P(points[1] * third + points[0] * twoThirds);
        segment.getControlPoint(2) = P(points[0] * third + points[1] * twoThirds);
        segment.getControlPoint(3) = points[1];
        result.add(segment);
        return result;
    }

    // The tangent chord of inner point j.
    const auto chord = [&points](size_t j) { return P(points[j + 1] - points[j - 1]); };
    for (size_t i = 0; i + 1 < count; ++i) {
        const double h = parameters[i + 1] - parameters[i];
        // The tangent is half the chord, and a cubic's inner control point lies a third of h along
        // the tangent, hence h / 6 on the whole chord. With h = 3 and a chord of 4 the offset is
        // 2, and the slope 3 * 2 / 3 = 2 is half the chord.
        const float sixth = float(h / 6.0);
        Curve segment(3, parameters[i], parameters[i + 1]);
        P &c0 = segment.getControlPoint(0);
        P &c1 = segment.getControlPoint(1);
        P &c2 = segment.getControlPoint(2);
        P &c3 = segment.getControlPoint(3);
        c0 = points[i];
        c3 = points[i + 1];
        // At least three points remain here, so the first and last segments are different ones and
        // each has one inner point with a chord.
        if (i == 0) {
            // The open ends have no chord: their inner control point is the midpoint between the
            // end point and the other inner control point.
            c2 = P(points[1] - chord(1) * sixth);
            // Must follow c2, which it reads. The midpoint makes c0 - 2 c1 + c2 zero, so the
            // second derivative vanishes at the open end.
            c1 = P((points[0] + c2) * 0.5f);
        } else if (i + 2 == count) {
            c1 = P(points[i] + chord(i) * sixth);
            c2 = P((c1 + points[count - 1]) * 0.5f);
        } else {
            c1 = P(points[i] + chord(i) * sixth);
            c2 = P(points[i + 1] - chord(i + 1) * sixth);
        }
        // Shifts the segment to follow the previous one: parameters 5, 7, 10 yield the ranges [0,
        // 2] and [2, 5].
        result.add(segment);
    }
    return result;
}

template<typename P>
BezierSplineT<P> BezierSplineT<P>::interpolateClosed(
    const std::vector<P> &points, const std::vector<double> &parameters)
{
    const size_t count = points.size();
    if (count < 3)
        throw std::runtime_error(closedInterpolationError);
    if (parameters.size() != count + 1)
        throw std::runtime_error(parameterCountError);

    // Point indices wrap around the loop.
    const auto point = [&points, count](size_t j) { return points[j % count]; };
    BezierSplineT result;
    // The last round joins the last point to point(count), which is the first point again, and
    // uses the extra parameter as its end.
    for (size_t i = 0; i < count; ++i) {
        const double h = parameters[i + 1] - parameters[i];
        const float sixth = float(h / 6.0);
        Curve segment(3, parameters[i], parameters[i + 1]);
        segment.getControlPoint(0) = point(i);
        // Adding count before subtracting 1 keeps the unsigned index from wrapping at i = 0; with
        // four points it selects point 3.
        segment.getControlPoint(1) = P(point(i) + P(point(i + 1) - point(i + count - 1)) * sixth);
        // This is the chord around point i + 1, the same one the next segment uses for its start,
        // so the slopes agree at the joint even when the two intervals differ in length.
        segment.getControlPoint(2) = P(point(i + 1) - P(point(i + 2) - point(i)) * sixth);
        segment.getControlPoint(3) = point(i + 1);
        result.add(segment);
    }
    return result;
}

template class BezierSplineT<Vec3>;

} // namespace Facetry
