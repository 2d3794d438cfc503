// The patch evaluators of exact evaluation: bicubic B-spline patches and the eigenbasis evaluation
// of patches with one extraordinary corner, inside the mesh and on its boundary, with the offset
// tables into the built-in eigenstructures.

#include "FacetryEigenData.h"
#include "FacetryModifiedCCSubdivisionImpl.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Facetry {

namespace {

// Evaluates a surface patch exactly, giving the position and two derivatives at a parameter pair.
// evalBspline handles a regular patch directly; a patch with an extraordinary corner is first
// projected onto the eigenvectors by projectControlPoints or projectBoundaryControlPoints, and
// that result can then be evaluated at many parameters. The evaluators let eigenSubPatch find the
// subdivision level and sub-patch that hold the parameters, then sum the eigenbasis nets weighted
// by powers of the eigenvalues. Projection and evaluation must be given the same valence, and on a
// boundary the same position, because these select the table blocks.
constexpr int largestInteriorValence = eigenDataMaxValence;
constexpr int smallestBoundaryValence = 2;
constexpr int largestBoundaryValence = 20;
// Parameters at or below this are evaluated at it: the level of a parameter pair grows without
// bound towards the corner.
constexpr double smallestParameter = 0.000001;

// Offset in eigenData of one block of valence n: 0 the eigenvalues, 1 the inverse matrix, 2 + k
// the coefficient blocks of sub-patch k.
constexpr int eigenIndex(int n, int block)
{
    // k is both the number of control points and the number of eigenvalues of an interior patch.
    // For valence 4 it is 16, so the inverse starts 16 doubles into the record, sub-patch 0 at 16
    // + 256 = 272 and sub-patch 1 at 272 + 16 * 16 = 528.
    const int k = 2 * n + 8;
    const int record = eigenDataRecordOffset(n);
    if (block == 0)
        return record;
    if (block == 1)
        return record + k;
    return record + k + k * k + 16 * k * (block - 2);
}

// Doubles that boundary valence n takes in boundaryEigenData: its eigenvalues, its ring block, and
// per stored position the mixed block and the three coefficient blocks.
constexpr int boundaryRecordSize(int n)
{
    // Valence 2 does not fit the general formula, which would give 10 points instead of 9. It
    // takes 9 eigenvalues, a 4 x 4 ring block, a 5 x 4 mixed block and three sets of nine nets,
    // 477 doubles together.
    if (n == smallestBoundaryValence)
        return 9 + 16 + 20 + 3 * 9 * 16;
    int size = (n == 3 ? 2 * n + 6 : 2 * n + 7) + 4 * n * n;
    // Positions run from 0 to n / 2 - 1 in integer division, so valence 3 stores one position and
    // valence 5 two. Valence 3 therefore takes 12 + 36 + 36 + 576 = 660 doubles.
    for (int position = 0; position <= n / 2 - 1; ++position) {
        const int points = position == 0 ? 2 * n + 6 : 2 * n + 7;
        size += (points - 2 * n) * 2 * n + 3 * 16 * points;
    }
    return size;
}

// The three shared outer blocks (5 x 5, 6 x 6, 7 x 7) come first.
constexpr int boundaryOuterBlocksSize = 25 + 36 + 49;

constexpr int boundaryTableSize()
{
    int size = boundaryOuterBlocksSize;
    for (int n = smallestBoundaryValence; n <= largestBoundaryValence; ++n)
        size += boundaryRecordSize(n);
    return size;
}

// Stops the build when the size formula and the table disagree. buildBoundaryEigenIndices steps
// through the table by the same amounts, so a change of layout has to be made in both places.
static_assert(boundaryTableSize() == boundaryEigenDataSize,
    "the boundary records fill the boundary table exactly");

std::once_flag boundaryIndicesBuilt;

// One eigenbasis function, a bicubic net phi in grid order, at the basis values of u and v: its
// value and its two derivatives (in the sub-patch's own parameters).
void evalNet(const double *phi, const double bu[4], const double du[4], const double bv[4],
    const double dv[4], double &value, double &valueU, double &valueV)
{
    value = 0.0;
    valueU = 0.0;
    valueV = 0.0;
    // The net is summed along u first; the plain row sum then serves both the value and the v
    // derivative.
    for (int r = 0; r < 4; ++r) {
        double row = 0.0;
        double rowU = 0.0;
        for (int c = 0; c < 4; ++c) {
            row += phi[4 * r + c] * bu[c];
            rowU += phi[4 * r + c] * du[c];
        }
        value += bv[r] * row;
        valueU += bv[r] * rowU;
        valueV += dv[r] * row;
    }
}

const Vec3 zero(0.0f, 0.0f, 0.0f);

} // namespace

#define FACETRY_EIGEN_ROW(n)                                                                       \
    {                                                                                              \
        eigenIndex(n, 0), eigenIndex(n, 1), eigenIndex(n, 2), eigenIndex(n, 3), eigenIndex(n, 4)   \
    }

// The first row is valence 3 and the last valence 50. Readers index a row with valence -
// eigenDataMinValence and take column 0 for the eigenvalues, 1 for the inverse matrix and 2 + k
// for the nets of sub-patch k.
const int ModifiedCCSubdivision::Impl::m_eigenIndices[48][5]
    = {FACETRY_EIGEN_ROW(3), FACETRY_EIGEN_ROW(4), FACETRY_EIGEN_ROW(5), FACETRY_EIGEN_ROW(6),
        FACETRY_EIGEN_ROW(7), FACETRY_EIGEN_ROW(8), FACETRY_EIGEN_ROW(9), FACETRY_EIGEN_ROW(10),
        FACETRY_EIGEN_ROW(11), FACETRY_EIGEN_ROW(12), FACETRY_EIGEN_ROW(13), FACETRY_EIGEN_ROW(14),
        FACETRY_EIGEN_ROW(15), FACETRY_EIGEN_ROW(16), FACETRY_EIGEN_ROW(17), FACETRY_EIGEN_ROW(18),
        FACETRY_EIGEN_ROW(19), FACETRY_EIGEN_ROW(20), FACETRY_EIGEN_ROW(21), FACETRY_EIGEN_ROW(22),
        FACETRY_EIGEN_ROW(23), FACETRY_EIGEN_ROW(24), FACETRY_EIGEN_ROW(25), FACETRY_EIGEN_ROW(26),
        FACETRY_EIGEN_ROW(27), FACETRY_EIGEN_ROW(28), FACETRY_EIGEN_ROW(29), FACETRY_EIGEN_ROW(30),
        FACETRY_EIGEN_ROW(31), FACETRY_EIGEN_ROW(32), FACETRY_EIGEN_ROW(33), FACETRY_EIGEN_ROW(34),
        FACETRY_EIGEN_ROW(35), FACETRY_EIGEN_ROW(36), FACETRY_EIGEN_ROW(37), FACETRY_EIGEN_ROW(38),
        FACETRY_EIGEN_ROW(39), FACETRY_EIGEN_ROW(40), FACETRY_EIGEN_ROW(41), FACETRY_EIGEN_ROW(42),
        FACETRY_EIGEN_ROW(43), FACETRY_EIGEN_ROW(44), FACETRY_EIGEN_ROW(45), FACETRY_EIGEN_ROW(46),
        FACETRY_EIGEN_ROW(47), FACETRY_EIGEN_ROW(48), FACETRY_EIGEN_ROW(49), FACETRY_EIGEN_ROW(50)};

#undef FACETRY_EIGEN_ROW

// Entry valence - 2 is empty until buildBoundaryEigenIndices has run, so a reader calls that
// first.
ModifiedCCSubdivision::Impl::BoundedEigenStruct
    ModifiedCCSubdivision::Impl::m_boundaryEigenIndices[20];

// Gives the control point count of a boundary patch, or -1 for a valence and position the tables
// do not hold; callers test for -1 before they index anything. Valence 5 gives 16 at position 0,
// 17 at position 1 and -1 at position 2.
int ModifiedCCSubdivision::Impl::boundaryPointCount(int valence, int position)
{
    static_assert(maxInteriorValence == largestInteriorValence
            && maxBoundaryValence == largestBoundaryValence,
        "the tables hold exactly the valences the evaluation accepts");
    if (valence == smallestBoundaryValence)
        return position == 0 ? 9 : -1;
    if (valence < smallestBoundaryValence || valence > largestBoundaryValence || position < 0
        || position > valence / 2 - 1)
        return -1;
    return position == 0 ? 2 * valence + 6 : 2 * valence + 7;
}

// Computes the four uniform cubic B-spline weights and their derivatives. At t = 0 they are 1/6,
// 2/3, 1/6, 0 and -1/2, 0, 1/2, 0. The weights sum to 1 for any t and the derivatives to 0, so
// shifting the whole net shifts the position and leaves the derivatives as they are.
void ModifiedCCSubdivision::Impl::bsplineCoeffs(double t, double basis[4], double derivative[4])
{
    static const double c = 1.0 / 6.0;
    static const double c4 = 2.0 / 3.0;
    const double t2 = t * t;
    const double t3 = t2 * t;
    basis[0] = c + 0.5 * (t2 - t) - c * t3;
    basis[1] = c4 - t2 + 0.5 * t3;
    basis[2] = c + 0.5 * (t + t2 - t3);
    basis[3] = c * t3;
    derivative[0] = t - 0.5 - 0.5 * t2;
    derivative[1] = -2.0 * t + 1.5 * t2;
    derivative[2] = 0.5 + t - 1.5 * t2;
    derivative[3] = 0.5 * t2;
}

// Expects 16 points, four to a row, with u running along a row and v from row to row. The count is
// not checked here.
void ModifiedCCSubdivision::Impl::evalBspline(
    const Vec3 *points, double u, double v, Vec3 &position, Vec3 &derivativeU, Vec3 &derivativeV)
{
    double bu[4];
    double du[4];
    double bv[4];
    double dv[4];
    bsplineCoeffs(u, bu, du);
    bsplineCoeffs(v, bv, dv);
    position = zero;
    derivativeU = zero;
    derivativeV = zero;
    for (int r = 0; r < 4; ++r) {
        Vec3 row = zero;
        Vec3 rowU = zero;
        for (int c = 0; c < 4; ++c) {
            row += points[4 * r + c] * float(bu[c]);
            rowU += points[4 * r + c] * float(du[c]);
        }
        position += row * float(bv[r]);
        derivativeU += rowU * float(bv[r]);
        derivativeV += row * float(dv[r]);
    }
}

// Replaces u and v by the local parameters of the sub-patch that contains them and returns its
// number: 0 when only u is in the far half, 1 when both are, 2 when only v is. For u = 0.3 and v =
// 0.1 the level n is 2 and s is 4, the scaled pair is 1.2 and 0.4, and the result is sub-patch 0
// at 0.2 and 0.4.
int ModifiedCCSubdivision::Impl::eigenSubPatch(double &u, double &v, int &n, int &s)
{
    // Also catches NaN; above 1 the pair would leave the patch (and the level drop below 1).
    if (!(u > smallestParameter))
        u = smallestParameter;
    if (!(v > smallestParameter))
        v = smallestParameter;
    u = std::min(u, 1.0);
    v = std::min(v, 1.0);
    const double ln2 = std::log(2.0);
    // The larger parameter decides the level: n is chosen so that this parameter times 2^n falls
    // between 1 and 2. Because of the lower clamp n is at most 20, so the shift below stays well
    // inside an int.
    n = int(std::floor(std::min(-std::log(u) / ln2, -std::log(v) / ln2))) + 1;
    s = 1 << n;
    u *= s;
    v *= s;
    // At least one scaled parameter reaches 1, so when v is below 1 it is u that lies in the far
    // half and gets shifted back.
    if (v < 1.0) {
        u -= 1.0;
        return 0;
    }
    if (u < 1.0) {
        v -= 1.0;
        return 2;
    }
    u -= 1.0;
    v -= 1.0;
    return 1;
}

// Returns the index of the first function of the repeated eigenvalue's pair and sets lambda to
// that eigenvalue, or returns -1 and leaves lambda alone. Valences 3 and 7 have no pair, valence 5
// gives index 2 with 0.5, and valence 4 gives index 4 with 0.25.
int ModifiedCCSubdivision::Impl::jordanIndex(int valence, double &lambda)
{
    const int r = (valence + 1) % 4;
    if (valence < smallestBoundaryValence || r == 0)
        return -1;
    if (r == 2) {
        lambda = 0.5;
        return (valence - 1) / 2;
    }
    lambda = 0.25;
    return valence;
}

// Multiplies the control points by the inverse eigenvector matrix. This does not depend on u and
// v, so one projection serves a whole patch. An unsupported valence or a wrong point count leaves
// the output empty, which evalEigenBasis answers with zero vectors.
void ModifiedCCSubdivision::Impl::projectControlPoints(
    int valence, const std::vector<Vec3> &points, std::vector<Vec3> &projected)
{
    projected.clear();
    if (valence < eigenDataMinValence || valence > largestInteriorValence)
        return;
    const int k = 2 * valence + 8;
    if (int(points.size()) != k)
        return;
    const double *inverse = eigenData + m_eigenIndices[valence - eigenDataMinValence][1];
    projected.assign(size_t(k), zero);
    for (int i = 0; i < k; ++i) {
        Vec3 sum = zero;
        for (int j = 0; j < k; ++j)
            sum += points[size_t(j)] * float(inverse[i * k + j]);
        projected[size_t(i)] = sum;
    }
}

// Sums, over the eigenfunctions, the projected point times the eigenvalue to the power n - 1 times
// the function's value in the sub-patch. u and v are taken by value because eigenSubPatch
// overwrites them.
void ModifiedCCSubdivision::Impl::evalEigenBasis(const std::vector<Vec3> &projected, int valence,
    double u, double v, Vec3 &position, Vec3 &derivativeU, Vec3 &derivativeV)
{
    position = zero;
    derivativeU = zero;
    derivativeV = zero;
    if (valence < eigenDataMinValence || valence > largestInteriorValence)
        return;
    const int k = 2 * valence + 8;
    if (int(projected.size()) != k)
        return;
    int n = 0;
    int s = 0;
    const int subPatch = eigenSubPatch(u, v, n, s);
    double bu[4];
    double du[4];
    double bv[4];
    double dv[4];
    bsplineCoeffs(u, bu, du);
    bsplineCoeffs(v, bv, dv);
    const int *offsets = m_eigenIndices[valence - eigenDataMinValence];
    const double *eigenValues = eigenData + offsets[0];
    const double *nets = eigenData + offsets[2 + subPatch];
    for (int i = 0; i < k; ++i) {
        // The exponent n - 1 makes the factor 1 at level 1, whatever the eigenvalue, so nothing is
        // scaled for parameters in the outermost sub-patches.
        const Vec3 weight = projected[size_t(i)] * float(std::pow(eigenValues[i], n - 1));
        double value = 0.0;
        double valueU = 0.0;
        double valueV = 0.0;
        evalNet(nets + 16 * i, bu, du, bv, dv, value, valueU, valueV);
        position += weight * float(value);
        derivativeU += weight * float(valueU);
        derivativeV += weight * float(valueV);
    }
    // The nets are differentiated in local parameters, which run s times as fast as the patch
    // parameters; the chain rule brings the factor back.
    derivativeU *= float(s);
    derivativeV *= float(s);
}

void ModifiedCCSubdivision::Impl::buildBoundaryEigenIndices(int maxValence)
{
    // The table always covers every valence the data holds: it is built only once, so a first
    // call asking for fewer must not leave the larger valences without offsets for later callers.
    (void)maxValence;
    // The offset lists grow by push_back, so a second run would append duplicates; call_once
    // prevents that and lets several threads arrive together.
    std::call_once(boundaryIndicesBuilt, [] {
        int offset = 0;
        const int outerCorner = offset;
        offset += 25;
        const int outerEdge = offset;
        offset += 36;
        const int outerInner = offset;
        offset += 49;

        // Valence 2 comes right after the 110 doubles of the shared blocks: eigenvalues at 110,
        // ring block at 119, mixed block at 135, nets at 155, 299 and 443. Valence 3 then starts
        // at 587.
        BoundedEigenStruct &corner = m_boundaryEigenIndices[0];
        corner.eigenValueOffset = offset;
        offset += 9;
        corner.ringBlockOffset = offset;
        offset += 16;
        corner.outerBlockOffsetEdge = outerCorner;
        corner.outerBlockOffsetInner = outerCorner;
        corner.mixedBlockOffsets.push_back(offset);
        offset += 5 * 4;
        for (std::vector<int> &coefficients : corner.coefficientOffsets) {
            coefficients.push_back(offset);
            offset += 9 * 16;
        }

        for (int n = 3; n <= largestBoundaryValence; ++n) {
            BoundedEigenStruct &entry = m_boundaryEigenIndices[n - smallestBoundaryValence];
            entry.eigenValueOffset = offset;
            offset += n == 3 ? 2 * n + 6 : 2 * n + 7;
            entry.ringBlockOffset = offset;
            offset += 4 * n * n;
            entry.outerBlockOffsetEdge = outerEdge;
            // Valence 3 has position 0 alone, whose outer block is 6 x 6, so its inner offset
            // names the same block.
            entry.outerBlockOffsetInner = n == 3 ? outerEdge : outerInner;
            for (int position = 0; position <= n / 2 - 1; ++position) {
                const int points = boundaryPointCount(n, position);
                entry.mixedBlockOffsets.push_back(offset);
                offset += (points - 2 * n) * 2 * n;
                for (std::vector<int> &coefficients : entry.coefficientOffsets) {
                    coefficients.push_back(offset);
                    offset += 16 * points;
                }
            }
        }
    });
}

// Applies the inverse matrix block by block. The first 2 * valence points, the ring, do not depend
// on the outer ones, so that zero block is not stored. Points must come ring first. Valence 4 at
// position 1 has 15 points and uses an 8 x 8 ring, a 7 x 8 mixed and a 7 x 7 outer block.
void ModifiedCCSubdivision::Impl::projectBoundaryControlPoints(
    int valence, int position, const std::vector<Vec3> &points, std::vector<Vec3> &projected)
{
    projected.clear();
    const int m = boundaryPointCount(valence, position);
    if (m < 0 || int(points.size()) != m)
        return;
    buildBoundaryEigenIndices(largestBoundaryValence);
    const BoundedEigenStruct &entry = m_boundaryEigenIndices[valence - smallestBoundaryValence];
    const int ring = 2 * valence;
    const int outer = m - ring;
    const double *ringBlock = boundaryEigenData + entry.ringBlockOffset;
    const double *mixedBlock = boundaryEigenData + entry.mixedBlockOffsets[size_t(position)];
    const double *outerBlock = boundaryEigenData
        + (position != 0 ? entry.outerBlockOffsetInner : entry.outerBlockOffsetEdge);
    projected.assign(size_t(m), zero);
    for (int i = 0; i < ring; ++i) {
        Vec3 sum = zero;
        for (int j = 0; j < ring; ++j)
            sum += points[size_t(j)] * float(ringBlock[i * ring + j]);
        projected[size_t(i)] = sum;
    }
    for (int i = 0; i < outer; ++i) {
        Vec3 sum = zero;
        for (int j = 0; j < ring; ++j)
            sum += points[size_t(j)] * float(mixedBlock[i * ring + j]);
        for (int j = 0; j < outer; ++j)
            sum += points[size_t(ring + j)] * float(outerBlock[i * outer + j]);
        projected[size_t(ring + i)] = sum;
    }
}

// Works like evalEigenBasis but selects the nets by position as well and adds a term for a
// repeated eigenvalue. A wrong count, such as the empty result of a failed projection, gives zero
// vectors.
void ModifiedCCSubdivision::Impl::evalBoundaryEigenBasis(const std::vector<Vec3> &projected,
    int valence, int position, double u, double v, Vec3 &position3, Vec3 &derivativeU,
    Vec3 &derivativeV)
{
    position3 = zero;
    derivativeU = zero;
    derivativeV = zero;
    const int m = boundaryPointCount(valence, position);
    if (m < 0 || int(projected.size()) != m)
        return;
    buildBoundaryEigenIndices(largestBoundaryValence);
    const BoundedEigenStruct &entry = m_boundaryEigenIndices[valence - smallestBoundaryValence];
    int n = 0;
    int s = 0;
    const int subPatch = eigenSubPatch(u, v, n, s);
    double bu[4];
    double du[4];
    double bv[4];
    double dv[4];
    bsplineCoeffs(u, bu, du);
    bsplineCoeffs(v, bv, dv);
    const double *eigenValues = boundaryEigenData + entry.eigenValueOffset;
    const double *nets = boundaryEigenData + entry.coefficientOffsets[subPatch][size_t(position)];
    double lambda = 0.0;
    const int jordan = jordanIndex(valence, lambda);
    double jordanValue = 0.0;
    double jordanValueU = 0.0;
    double jordanValueV = 0.0;
    for (int i = 0; i < m; ++i) {
        const Vec3 weight = projected[size_t(i)] * float(std::pow(eigenValues[i], n - 1));
        double value = 0.0;
        double valueU = 0.0;
        double valueV = 0.0;
        evalNet(nets + 16 * i, bu, du, bv, dv, value, valueU, valueV);
        // Kept for after the loop, where the same function is needed again with its partner's
        // projected point.
        if (i == jordan) {
            jordanValue = value;
            jordanValueU = valueU;
            jordanValueV = valueV;
        }
        position3 += weight * float(value);
        derivativeU += weight * float(valueU);
        derivativeV += weight * float(valueV);
    }
    // The repeated eigenvalue's 2 x 2 Jordan block raised to the power n - 1 has the off-diagonal
    // entry (n - 1) lambda^(n - 2): the partner's projected point enters the first function too.
    if (n > 1 && jordan >= 0 && jordan + 1 < m) {
        // At level 3 with lambda 0.5 the factor is 2 * 0.5 = 1. At level 1 there is no such term,
        // and the test above also keeps the exponent from going negative.
        const Vec3 weight
            = projected[size_t(jordan + 1)] * float((n - 1) * std::pow(lambda, n - 2));
        position3 += weight * float(jordanValue);
        derivativeU += weight * float(jordanValueU);
        derivativeV += weight * float(jordanValueV);
    }
    // Scaled last, so that the extra term gets the chain rule factor too.
    derivativeU *= float(s);
    derivativeV *= float(s);
}

} // namespace Facetry
