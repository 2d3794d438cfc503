/*
 * Evaluates, edits, converts and interpolates B-spline curves, and pairs such a curve with a plane
 * for sampling into polylines. A curve holds control points and a sorted knot vector; its working
 * degree p follows from the two counts (knots - points - 1), so a step that changes one must also
 * change the other. Changing the number of points rebuilds uniform clamped knots, while knot
 * insertion adds one knot and one point and keeps the shape. Conversion to Bezier pieces rests on
 * that insertion, and interpolation fills a linear system with basis function values and solves it
 * for the control points.
 */
#include "FacetryBSpline.h"

#include "FacetryBezier.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <stdexcept>

namespace Facetry {

namespace {

const char *const knotCountError
    = "Knots vector have to contain at least one more entry than controlpoints exist.";
const char *const parameterRangeError
    = "Evaluation of BSplineT out of the BSplineT's parameter range.";
const char *const knotIndexError = "Knot index out of range.";

} // namespace

// ---- BSplineBasis ----

BSplineBasis::BSplineBasis(const std::vector<double> &knots)
    : m_knots(knots)
{ }

unsigned int BSplineBasis::getKnotCount() const
{
    return static_cast<unsigned int>(m_knots.size());
}

double BSplineBasis::getKnot(unsigned int i) const
{
    return m_knots.at(i);
}

// Cox-de Boor recursion for basis function i of degree p, which depends on the knots u[i] to u[i +
// p + 1]. With knots 0 0 0 1 1 1, i = 1, p = 2 and t = 0.5, both degree 1 terms are 0.5 and both
// weights are 0.5, so the result is 0.5.
double BSplineBasis::evaluate(double t, unsigned int i, unsigned int p) const
{
    const std::uint64_t count = m_knots.size();
    // Summed in 64 bits, so that a huge i or p cannot wrap round to a valid index; a function
    // whose knots run past the vector counts as 0.
    const std::uint64_t last = std::uint64_t(i) + p + 1;
    if (last >= count)
        return 0.0;
    const std::vector<double> &u = m_knots;

    // End rule: the last function is 1 at the end of a clamped knot vector.
    if (last + 1 == count && u[last] == u[i + 1] && t == u[i + 1])
        return 1.0;

    // The interval is half-open, so a t on an inner knot belongs to the interval that starts there
    // and is not counted twice.
    if (p == 0)
        return (u[i] <= t && t < u[i + 1]) ? 1.0 : 0.0;

    // A zero denominator drops its term (0 / 0 = 0).
    double result = 0.0;
    const double leftSpan = u[i + p] - u[i];
    if (leftSpan != 0.0)
        result += (t - u[i]) / leftSpan * evaluate(t, i, p - 1);
    const double rightSpan = u[last] - u[i + 1];
    if (rightSpan != 0.0)
        result += (u[last] - t) / rightSpan * evaluate(t, i + 1, p - 1);
    return result;
}

// Takes the degree from the first knot's multiplicity, so it suits clamped vectors: 0 0 0 1 1 1
// starts with three equal knots and gives degree 2.
double BSplineBasis::evaluate(double t, unsigned int i) const
{
    if (m_knots.empty())
        return 0.0;
    return evaluate(t, i, getMultiplicity(0) - 1);
}

// Counts equal knots in both directions from i, so each index of a run gives the same answer. The
// comparison is exact; knots that differ by rounding are distinct.
unsigned int BSplineBasis::getMultiplicity(unsigned int i) const
{
    const size_t count = m_knots.size();
    if (i >= count)
        return 0;
    const double knot = m_knots[i];
    unsigned int multiplicity = 1;
    for (size_t j = i; j + 1 < count && m_knots[j + 1] == knot; ++j)
        ++multiplicity;
    for (size_t j = i; j > 0 && m_knots[j - 1] == knot; --j)
        ++multiplicity;
    return multiplicity;
}

// Returns the index of the last knot <= t. For 0 0 0 0.5 1 1 1, t = 0 gives 2 and t = 0.5 gives 3.
// Below the first knot it gives 0; at or beyond the last knot it gives the knot count, 7 here,
// which is not a valid index, so callers must clamp it or rule it out.
unsigned int BSplineBasis::searchKnotInterval(double t) const
{
    const auto greater = std::upper_bound(m_knots.begin(), m_knots.end(), t);
    if (greater == m_knots.end())
        return static_cast<unsigned int>(m_knots.size());
    if (greater == m_knots.begin())
        return 0;
    return static_cast<unsigned int>(greater - m_knots.begin() - 1);
}

// Places t behind the knots equal to it, which keeps the vector sorted, and returns the interval
// that held t before the insertion.
unsigned int BSplineBasis::insertKnot(double t)
{
    const unsigned int interval = searchKnotInterval(t);
    m_knots.insert(std::upper_bound(m_knots.begin(), m_knots.end(), t), t);
    return interval;
}

std::ostream &operator<<(std::ostream &stream, const BSplineBasis &basis)
{
    stream << basis.getKnotCount();
    for (unsigned int i = 0; i < basis.getKnotCount(); ++i)
        stream << ' ' << basis.getKnot(i);
    return stream;
}

// The basis is replaced only after the last knot has been read; a failed read leaves it as it was
// and the stream in its failed state. The order of the knots is not checked.
std::istream &operator>>(std::istream &stream, BSplineBasis &basis)
{
    unsigned int count = 0;
    if (!(stream >> count))
        return stream;
    // The count comes from outside: the knots are collected as they are read, never reserved
    // ahead, so a count without knots behind it costs nothing.
    std::vector<double> knots;
    for (unsigned int i = 0; i < count; ++i) {
        double knot = 0.0;
        if (!(stream >> knot))
            return stream;
        knots.push_back(knot);
    }
    basis = BSplineBasis(knots);
    return stream;
}

// ---- BSplineT ----

template<typename P>
BSplineT<P>::BSplineT(unsigned int degree)
    : m_degree(degree)
{ }

template<typename P>
BSplineT<P>::BSplineT(const std::vector<P> &controlPoints, unsigned int degree)
    : m_controlPoints(controlPoints)
    , m_degree(degree)
{
    generateKnotVector();
}

// The degree is whatever the counts imply: 7 knots with 4 points give degree 2. At least one knot
// more than points is required, or the subtraction would wrap.
template<typename P>
BSplineT<P>::BSplineT(const BSplineBasis &knots, const std::vector<P> &controlPoints)
    : m_controlPoints(controlPoints)
    , m_basis(knots)
{
    if (controlPoints.size() >= knots.getKnotCount())
        throw std::runtime_error(knotCountError);
    m_degree = static_cast<unsigned int>(knots.getKnotCount() - controlPoints.size() - 1);
}

template<typename P>
BSplineT<P>::BSplineT(const std::vector<double> &knots, const std::vector<P> &controlPoints)
    : BSplineT(BSplineBasis(knots), controlPoints)
{ }

// The effective degree, which can be below the requested m_degree while points are few: degree 3
// requested with 2 points generates the knots 0 0 1 1, hence 4 - 2 - 1 = 1.
template<typename P>
unsigned int BSplineT<P>::getDegree() const
{
    const size_t knotCount = m_basis.getKnotCount();
    const size_t pointCount = m_controlPoints.size();
    // Only a curve without points (and knots) has no effective degree.
    if (knotCount <= pointCount)
        return m_degree;
    return static_cast<unsigned int>(knotCount - pointCount - 1);
}

// Rebuilds the whole knot vector, so inserted or custom knots are lost and the curve changes
// shape. The effective degree rises with the points until it reaches m_degree.
template<typename P>
void BSplineT<P>::addControlPoint(const P &point)
{
    m_controlPoints.push_back(point);
    generateKnotVector();
}

template<typename P>
void BSplineT<P>::eraseLastControlPoint()
{
    if (m_controlPoints.empty())
        return;
    m_controlPoints.pop_back();
    generateKnotVector();
}

template<typename P>
P &BSplineT<P>::getControlPoint(unsigned int i)
{
    return m_controlPoints.at(i);
}

template<typename P>
const P &BSplineT<P>::getControlPoint(unsigned int i) const
{
    return m_controlPoints.at(i);
}

template<typename P>
unsigned int BSplineT<P>::getControlPointCount() const
{
    return static_cast<unsigned int>(m_controlPoints.size());
}

// The curve is defined from u[p] to u[n], n being the point count, since only there do p + 1 basis
// functions overlap. The index is capped so that a short knot vector still yields a knot.
template<typename P>
double BSplineT<P>::getLowerBound() const
{
    const unsigned int knotCount = m_basis.getKnotCount();
    if (knotCount == 0)
        return 0.0;
    return m_basis.getKnot(std::min(getDegree(), knotCount - 1));
}

template<typename P>
double BSplineT<P>::getUpperBound() const
{
    const unsigned int knotCount = m_basis.getKnotCount();
    if (knotCount == 0)
        return 0.0;
    return m_basis.getKnot(std::min(getControlPointCount(), knotCount - 1));
}

template<typename P>
const BSplineBasis &BSplineT<P>::getBasis() const
{
    return m_basis;
}

// Builds a clamped uniform vector over [0, 1]: p + 1 zeros, n - p - 1 inner knots, p + 1 ones.
// Five points of degree 2 give 0 0 0 1/3 2/3 1 1 1, which is 8 = 5 + 2 + 1 knots. Without points
// the vector is empty.
template<typename P>
void BSplineT<P>::generateKnotVector()
{
    const std::uint64_t count = m_controlPoints.size();
    std::vector<double> knots;
    if (count > 0) {
        // The requested degree is capped by the point count; compared unsigned, so that no
        // requested degree, however large, turns negative.
        const std::uint64_t p = std::min<std::uint64_t>(m_degree, count - 1);
        knots.assign(p + 1, 0.0);
        for (std::uint64_t j = 1; j + p + 1 <= count; ++j)
            knots.push_back(double(j) / double(count - p));
        knots.insert(knots.end(), p + 1, 1.0);
    }
    m_basis = BSplineBasis(knots);
}

// De Boor's algorithm: only the p + 1 points that influence the interval k are copied, then
// blended pairwise in p rounds until one is left. Throws std::range_error for an empty curve or a
// t outside the range; both ends of the range are allowed.
template<typename P>
P BSplineT<P>::evaluate(double t) const
{
    const unsigned int n = getControlPointCount();
    const unsigned int p = getDegree();
    if (n == 0 || p >= n)
        throw std::range_error(parameterRangeError);
    const std::vector<P> &points = m_controlPoints;
    const BSplineBasis &u = m_basis;
    // Written so that a parameter that is not a number fails too.
    if (!(t >= u.getKnot(p) && t <= u.getKnot(n)))
        throw std::range_error(parameterRangeError);

    // At the upper end the search runs past the last usable interval: with knots 0 0 0 1 1 1,
    // three points and t = 1 it returns 6, which is cut to 2, the interval from 0 to 1.
    unsigned int k = u.searchKnotInterval(t);
    if (k >= n)
        k = n - 1;
    if (k < p)
        k = p;

    std::vector<P> d(points.begin() + (k - p), points.begin() + (k + 1));
    for (unsigned int r = 1; r <= p; ++r) {
        // Runs downward because d is updated in place and d[j - 1] must still hold the previous
        // round's value. The span from a to b encloses the interval k, so it is not zero as long
        // as u[k] < u[k + 1].
        for (unsigned int j = p; j >= r; --j) {
            const double b = u.getKnot(j + k + 1 - r);
            const double a = u.getKnot(j + k - p);
            const double alpha = (b - t) / (b - a);
            d[j] = P(d[j - 1] * float(alpha) + d[j] * float(1.0 - alpha));
        }
    }
    return d[p];
}

// The derivative has one degree and one point less, and loses the first and last knot. Each new
// point is p * (P[i + 1] - P[i]) / (u[i + p + 1] - u[i + 1]); a line from A to B with knots 0 0 1
// 1 becomes the single point B - A with knots 0 1. A curve of degree 0 leaves as many points as
// knots, which the constructor rejects with std::runtime_error.
template<typename P>
BSplineT<P> BSplineT<P>::derive() const
{
    const unsigned int n = getControlPointCount();
    if (n == 0)
        throw std::runtime_error(knotCountError);
    const unsigned int p = getDegree();
    const unsigned int knotCount = m_basis.getKnotCount();

    std::vector<double> knots;
    for (unsigned int i = 1; i + 1 < knotCount; ++i)
        knots.push_back(m_basis.getKnot(i));

    std::vector<P> points;
    for (unsigned int i = 0; i + 1 < n; ++i) {
        const float span = float(m_basis.getKnot(i + p + 1) - m_basis.getKnot(i + 1));
        const float factor = float(p) / span;
        points.push_back(P(P(m_controlPoints[i + 1] - m_controlPoints[i]) * factor));
    }
    return BSplineT(knots, points);
}

// Adds a knot without changing the curve. A t outside the half-open range is ignored silently; the
// upper end is excluded because the interval search would return an index past the last span
// there.
template<typename P>
void BSplineT<P>::insertKnot(double t)
{
    const unsigned int n = getControlPointCount();
    const unsigned int p = getDegree();
    if (n == 0 || p >= n)
        return;
    if (!(t >= m_basis.getKnot(p) && t < m_basis.getKnot(n)))
        return;

    insertKnotAfter(t, m_basis.searchKnotInterval(t));
}

template<typename P>
void BSplineT<P>::insertKnotAfter(double t, unsigned int k)
{
    // Read before anything is inserted: the degree follows from the counts, which disagree until
    // the new point is in as well.
    const unsigned int p = getDegree();
    // The basis puts t after every knot <= t; with t = u[k + 1] that is the same vector as t at
    // index k + 1.
    m_basis.insertKnot(t);
    // The duplicate keeps the old point k at index k + 1, while the loop overwrites indices k down
    // to k - p + 1.
    m_controlPoints.insert(m_controlPoints.begin() + k, m_controlPoints.at(k));

    // Downward, so that each point j - 1 is still the old one when it is used.
    const BSplineBasis &u = m_basis;
    // The knots are read after the insertion, so the upper one sits one index higher than in the
    // old vector, while those up to k have not moved.
    for (unsigned int i = 0; i < p; ++i) {
        const unsigned int j = k - i;
        const double upper = u.getKnot(k + p - i + 1);
        const double span = upper - u.getKnot(j);
        const float alpha = float((t - u.getKnot(j)) / span);
        const float beta = float((upper - t) / span);
        m_controlPoints.at(j) = P(m_controlPoints.at(j) * alpha + m_controlPoints.at(j - 1) * beta);
    }
}

// Cuts out the piece that starts at knot i, where i is a knot index from p to n - 1 and not a
// piece number. With degree 2 and knots 0 0 0 0.5 1 1 1, index 2 gives the piece over [0, 0.5] and
// index 3 the one over [0.5, 1].
template<typename P>
BezierCurveT<P> BSplineT<P>::toBezierCurve(unsigned int i) const
{
    const unsigned int n = getControlPointCount();
    const unsigned int p = getDegree();
    // Index n passes for a knot of the range but starts no piece: its span would end past the
    // knots.
    if (n == 0 || i < p || i >= n)
        throw std::range_error(knotIndexError);
    const double a = m_basis.getKnot(i);
    if (!(a < getUpperBound()))
        throw std::range_error(knotIndexError);
    // Moves to the first knot of the run, because i + s below must point just behind the whole
    // run: index 2 in 0 0 0 0.5 1 1 1 goes back to 0, and with s = 3 the end knot is found at 3.
    while (i > 0 && m_basis.getKnot(i - 1) == a)
        --i;

    // Raise both ends of the span to multiplicity p on a copy; its points between them are then
    // the piece's Bezier points.
    BSplineT copy(*this);
    unsigned int s = copy.m_basis.getMultiplicity(i);
    if (s < p) {
        for (unsigned int k = s; k < p; ++k)
            copy.insertKnot(a);
        s = p;
    }
    const unsigned int e = i + s;
    const double b = copy.m_basis.getKnot(e);
    // Inserted into the span [a, b] from its left, so that b may also be the end of the range.
    for (unsigned int k = copy.m_basis.getMultiplicity(e); k < p; ++k)
        copy.insertKnotAfter(b, e - 1);

    // Index e - 1 is the last knot equal to a, so the p + 1 points ending there are those that
    // shape the span. In the example above, the first piece takes points 0 to 2 and, after 0.5 has
    // been doubled, the second takes 2 to 4, sharing the point at the joint.
    BezierCurveT<P> piece(p, RangeT<double>(a, b));
    for (unsigned int m = 0; m <= p; ++m)
        piece.getControlPoint(m) = copy.getControlPoint(e - 1 - p + m);
    return piece;
}

template<typename P>
BezierSplineT<P> BSplineT<P>::toBezierSpline() const
{
    const unsigned int n = getControlPointCount();
    if (n == 0)
        throw std::range_error(knotIndexError);
    const double upper = getUpperBound();
    BezierSplineT<P> spline;
    // Starts below the range, so that the first knot is not taken for a repeat.
    double marker = getLowerBound() - 1.0;
    // Every distinct knot of the range but its end starts one piece.
    for (unsigned int i = getDegree(); i < n; ++i) {
        const double knot = m_basis.getKnot(i);
        if (knot == marker || !(knot < upper))
            continue;
        marker = knot;
        spline.add(toBezierCurve(i));
    }
    return spline;
}

// Finds the control points of a curve that passes through points[i] at parameters[i]. The result
// runs over its own range from 0 to the end knot, not over the given parameters. Throws
// std::runtime_error for fewer than two points, a differing number of parameters, or equal first
// and last parameters, which would divide by zero in the mapping. The working is printed to
// std::cout.
template<typename P>
BSplineT<P> BSplineT<P>::interpolateOpened(
    unsigned int degree, std::vector<P> points, std::vector<double> parameters)
{
    const size_t n = points.size();
    if (n < 2)
        throw std::runtime_error("at least two points to interpolate an open B-Spline.");
    if (parameters.size() != n)
        throw std::runtime_error("need a parameter.");
    if (parameters.front() == parameters.back())
        throw std::runtime_error("need different first and last parameters.");

    // n points carry at most degree n - 1; a higher one would leave the system singular.
    const size_t p = std::min<size_t>(degree, n - 1);

    // Clamped knots with unit steps, n + p + 1 in all: five points of degree 2 give 0 0 0 1 2 3 3
    // 3.
    std::vector<double> knots(p + 1, 0.0);
    while (knots.size() < n)
        knots.push_back(knots.back() + 1.0);
    const double end = knots.back() + 1.0;
    knots.insert(knots.end(), p + 1, end);
    const BSplineBasis basis(knots);
    const size_t knotCount = knots.size();

    // Carries the parameters linearly onto the knot range: 0, 0.25, 0.5, 0.75, 1 become 0, 0.75,
    // 1.5, 2.25, 3 for the knots above.
    std::vector<double> mapped(n);
    for (size_t i = 0; i < n; ++i) {
        mapped[i] = (parameters[i] - parameters[0]) * (knots[knotCount - 1] - knots[0])
                / (parameters[n - 1] - parameters[0])
            + knots[0];
    }

    // Schoenberg-Whitney: every parameter inside the support of its basis function; the last
    // one may sit on the end knot.
    std::ostream &trace = std::cout;
    bool valid = true;
    for (size_t i = 0; i < n; ++i) {
        trace << "knots[" << i << "] = " << knots[i] << " <= " << mapped[i] << " < knots["
              << i + p + 1 << "] = " << knots[i + p + 1] << '\n';
        if (knots[i] <= mapped[i] && mapped[i] < knots[i + p + 1])
            continue;
        if (!(i == n - 1 && mapped[i] == knots[i + p + 1]))
            valid = false;
        break;
    }
    trace << '\n' << "params:" << '\n';
    for (double parameter : mapped)
        trace << parameter << ' ';
    trace << '\n' << "knots:" << '\n';
    for (double knot : knots)
        trace << knot << ' ';
    trace << '\n';
    if (!valid)
        trace << "The matrix is NOT invertable!" << '\n';

    // Row k holds the values of the n basis functions at parameter k, so row k times the unknown
    // control points must give point k.
    std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
    for (size_t k = 0; k < n; ++k) {
        for (size_t l = 0; l < n; ++l)
            a[k][l] = basis.evaluate(
                mapped[k], static_cast<unsigned int>(l), static_cast<unsigned int>(p));
    }
    const auto writeMatrix = [&]() {
        for (const std::vector<double> &row : a) {
            for (double entry : row)
                trace << entry << ' ';
            trace << '\n';
        }
        trace << '\n';
    };
    writeMatrix();

    // Forward elimination without pivoting; the matrix is banded, so every column and every row
    // update stops at the first exact zero.
    std::vector<P> &x = points;
    // The right-hand side is updated together with the matrix, so points is gradually turned into
    // the solution. Rows are not exchanged; for increasing parameters that meet the condition
    // above the matrix is totally positive, a class for which elimination is known to work without
    // pivoting.
    for (size_t c = 0; c < n; ++c) {
        for (size_t r = c + 1; r < n && a[r][c] != 0.0; ++r) {
            trace << "eliminate entry " << r << " " << c << '\n';
            const double factor = a[r][c] / a[c][c];
            a[r][c] = 0.0;
            for (size_t j = c + 1; j < n && a[c][j] != 0.0; ++j)
                a[r][j] -= a[c][j] * factor;
            x[r] -= x[c] * float(factor);
        }
    }
    writeMatrix();
    trace.flush();

    // Back substitution over the band.
    for (size_t i = n; i-- > 0;) {
        P value = x[i];
        for (size_t j = i + 1; j < n && a[i][j] != 0.0; ++j)
            value -= x[j] * float(a[i][j]);
        x[i] = P(value / float(a[i][i]));
    }

    return BSplineT(basis, x);
}

// The member templates are defined in this source, so a curve over another point type needs its
// own instantiation here.
template class BSplineT<Vec3>;

// ---- CurveOnPlane ----

class CurveOnPlane::Impl
{
public:
    // Holds its own constant copies of the plane and the curve, so later changes to the caller's
    // objects have no effect.
    Impl(const PlaneT<float> &plane, const BSplineT<Vec3> &curve)
        : supportPlane(plane)
        , splineCurve(curve)
    { }

    const PlaneT<float> supportPlane;
    const BSplineT<Vec3> splineCurve;
};

CurveOnPlane::CurveOnPlane(const PlaneT<float> &supportPlane, const BSplineT<Vec3> &splineCurve)
    : m_impl(new Impl(supportPlane, splineCurve))
{ }

// Defined after Impl, which is a complete type only in this source.
CurveOnPlane::~CurveOnPlane() = default;

PlaneT<float> CurveOnPlane::getSupportPlane() const
{
    return m_impl->supportPlane;
}

BSplineT<Vec3> CurveOnPlane::getSplineCurve() const
{
    return m_impl->splineCurve;
}

// Samples the parameters from 0 to 1, both included: samples = 4 gives five points at steps of
// 0.25. An empty curve gives an empty polyline, a single control point is returned as it is, and
// samples = 0 gives just the start. A curve whose range does not contain [0, 1] makes evaluate
// throw std::range_error.
PolylineT<Vec3> CurveOnPlane::convertToPolyline(unsigned long samples) const
{
    const BSplineT<Vec3> &curve = m_impl->splineCurve;
    PolylineT<Vec3> polyline;
    if (curve.getControlPointCount() == 0)
        return polyline;
    if (curve.getControlPointCount() < 2) {
        polyline.pushBack(curve.getControlPoint(0));
        return polyline;
    }
    if (samples == 0) {
        polyline.pushBack(curve.evaluate(0.0));
        return polyline;
    }
    // Each parameter is a product and not a running sum, so rounding errors do not add up and push
    // the last one past 1, where evaluate would throw for a curve ending there.
    const double step = 1.0 / double(samples);
    for (unsigned long i = 0; i <= samples; ++i)
        polyline.pushBack(curve.evaluate(step * double(i)));
    return polyline;
}

PolylineT<Vec3> CurveOnPlane::getControlPolyline() const
{
    const BSplineT<Vec3> &curve = m_impl->splineCurve;
    PolylineT<Vec3> polyline;
    for (unsigned int i = 0; i < curve.getControlPointCount(); ++i)
        polyline.pushBack(curve.getControlPoint(i));
    return polyline;
}

} // namespace Facetry
