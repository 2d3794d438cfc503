/*
 * Samples the Catmull-Clark limit surface of a quad mesh from eigenvalue tables, either to replace
 * faces by finer grids of limit points or to answer a query for one point. A public call wraps the
 * mesh in a temporary Impl, which picks the table and gathers a face's control points in a fixed
 * order. The refinement makes its limit vertices while the old faces still stand, then swaps the
 * faces, ties the remaining neighbours to the new points and collects garbage last. That order
 * matters, because faces, edges and corners are remembered by handles that the collection may
 * renumber.
 */
#include "FacetryLimitSurfaceEvaluator.h"

#include "FacetryEigenData.h"
#include "FacetryLimitSurfaceEvaluatorImpl.h"

#include <ltu_statusobserver.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

namespace Facetry {

namespace {

// The table file, looked for in the current working directory at every call.
const char *const eigenFileName = "ccdata50NT.dat";
// Valences a table file may announce: fewer than 3 gives no record, and no mesh of this
// application reaches 256 edges at a vertex.
constexpr std::int32_t smallestFileCount = 3;
constexpr std::int32_t largestFileCount = 255;

// Size of the control net of a face with one corner of the given valence: that corner, the 2 *
// valence vertices of the faces around it, and seven more beyond the two far sides. Valence 4
// gives 16, the net of an ordinary bicubic patch; valence 3 gives 14.
unsigned int controlPointCount(unsigned int valence)
{
    return 2 * valence + 8;
}

// One NaN or infinity in a table would spread through the weighted sums into the vertices made
// from that record, so a single bad value is enough to refuse the table.
bool allFinite(const std::vector<double> &values)
{
    for (double value : values) {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

bool isFinite(const Vec3 &v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// The direction of v, or the fallback where v has no direction.
Vec3 directionOr(const Vec3 &v, const Vec3 &fallback)
{
    // Zero, NaN and infinite lengths all leave here, before the division.
    const float length = v.length();
    if (!(length > 0.0f) || !std::isfinite(length))
        return fallback;
    const Vec3 direction = v / length;
    return isFinite(direction) ? direction : fallback;
}

// The uniform cubic B-spline basis at t and its derivative.
void bsplineBasis(float t, float *basis, float *derivative)
{
    // The four basis values add up to 1 and the four derivatives to 0. At t = 0 they are 1/6, 4/6,
    // 1/6, 0 and -0.5, 0, 0.5, 0.
    const float s = 1.0f - t;
    const float t2 = t * t;
    const float t3 = t2 * t;
    basis[0] = s * s * s / 6.0f;
    basis[1] = (3.0f * t3 - 6.0f * t2 + 4.0f) / 6.0f;
    basis[2] = (-3.0f * t3 + 3.0f * t2 + 3.0f * t + 1.0f) / 6.0f;
    basis[3] = t3 / 6.0f;
    derivative[0] = -0.5f * s * s;
    derivative[1] = 1.5f * t2 - 2.0f * t;
    derivative[2] = -1.5f * t2 + t + 0.5f;
    derivative[3] = 0.5f * t2;
}

} // namespace

// Value of eigenbasis function i at a patch point, scaled by its eigenvalue to the power level -
// 1. Kind 1 takes the derivative along u, kind 2 along v, and 0 the plain value. The derivatives
// are those of the sub-patch: the factor 2^level from the chain rule is left out, which changes
// their length but not their direction, and only the direction is used. constructRefinement
// computes the same sum by another route, so the two have to change together.
double LimitSurfaceEvaluator::Impl::eigenTerm(
    const EigenValueStruct &record, const PatchParameters &parameters, unsigned int i, int kind)
{
    float basisU[4], derivativeU[4], basisV[4], derivativeV[4];
    bsplineBasis(parameters.u, basisU, derivativeU);
    bsplineBasis(parameters.v, basisV, derivativeV);
    const float *factorU = kind == 1 ? derivativeU : basisU;
    const float *factorV = kind == 2 ? derivativeV : basisV;
    const std::vector<double> &coefficients
        = record.splineCoefficients[static_cast<std::size_t>(parameters.subPatch)];
    const std::size_t k = record.eigenValues.size();
    double sum = 0.0;
    for (std::size_t c = 0; c < 4; ++c) {
        // Coefficients are interleaved by eigen index, with r following u and c following v. For k
        // = 16, i = 2, c = 1 and r = 3 the entry read is 2 + 16 * 7 = 114.
        for (std::size_t r = 0; r < 4; ++r)
            sum += coefficients[i + k * (4 * c + r)] * factorU[r] * factorV[c];
    }
    return sum
        * powChecked(
            static_cast<float>(record.eigenValues[i]), static_cast<float>(parameters.level - 1));
}

// --- B-spline helpers

namespace Spline {

// Each row times (t^3, t^2, t, 1) gives six times one function of bsplineBasis; row 0, for
// instance, is (1 - t)^3. The missing sixth in each direction is made up by the division by 36 in
// eval.
const float bspline_matrix[16] = {
    -1.0f, 3.0f, -3.0f, 1.0f, //
    3.0f, -6.0f, 0.0f, 4.0f, //
    -3.0f, 3.0f, 3.0f, 1.0f, //
    1.0f, 0.0f, 0.0f, 0.0f, //
};

// The matrices are stored row by row. The output has to be a separate array, because entries are
// written while later sums still read both inputs.
void multMatrix(const float *a, const float *b, float *out)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * r + k] * b[4 * k + c];
            out[4 * r + c] = sum;
        }
    }
}

// Swapping the indices of a multiplies by its transpose without building it. eval uses this to
// bring the basis matrix to the u side of the coefficients.
void multMatrixT(const float *a, const float *b, float *out)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * k + r] * b[4 * k + c];
            out[4 * r + c] = sum;
        }
    }
}

void multMatrixVec(const float *m, const float *x, float *out)
{
    for (int r = 0; r < 4; ++r) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k)
            sum += m[4 * r + k] * x[k];
        out[r] = sum;
    }
}

// Computes U^T * B^T * C * B * V / 36, where B is bspline_matrix and C the 4 x 4 coefficient block
// of one eigenbasis function. The offset picks the function and the stride is the number of
// functions interleaved in the array. The caller's power vectors alone decide whether a value or a
// derivative comes out.
float eval(const double *coefficients, unsigned int stride, unsigned int offset,
    const float *powersU, const float *powersV)
{
    float m[16];
    for (unsigned int r = 0; r < 4; ++r) {
        for (unsigned int c = 0; c < 4; ++c)
            m[4 * r + c] = static_cast<float>(coefficients[offset + stride * (4 * c + r)]);
    }
    float t1[16];
    float t2[16];
    float w[4];
    multMatrixT(bspline_matrix, m, t1);
    multMatrix(t1, bspline_matrix, t2);
    multMatrixVec(t2, powersV, w);
    return (powersU[0] * w[0] + powersU[1] * w[1] + powersU[2] * w[2] + powersU[3] * w[3]) / 36.0f;
}

float eval(const double *coefficients, unsigned int stride, unsigned int offset, float u, float v)
{
    const float powersU[4] = {u * u * u, u * u, u, 1.0f};
    const float powersV[4] = {v * v * v, v * v, v, 1.0f};
    return eval(coefficients, stride, offset, powersU, powersV);
}

// Only the powers of u are differentiated: (u^3, u^2, u, 1) becomes (3u^2, 2u, 1, 0). The slope is
// therefore relative to the sub-patch's own u, not to that of the whole face.
float eval_du(
    const double *coefficients, unsigned int stride, unsigned int offset, float u, float v)
{
    const float powersU[4] = {3.0f * u * u, 2.0f * u, 1.0f, 0.0f};
    const float powersV[4] = {v * v * v, v * v, v, 1.0f};
    return eval(coefficients, stride, offset, powersU, powersV);
}

float eval_dv(
    const double *coefficients, unsigned int stride, unsigned int offset, float u, float v)
{
    const float powersU[4] = {u * u * u, u * u, u, 1.0f};
    const float powersV[4] = {3.0f * v * v, 2.0f * v, 1.0f, 0.0f};
    return eval(coefficients, stride, offset, powersU, powersV);
}

} // namespace Spline

// --- the working state

LimitSurfaceEvaluator::Impl::Impl(SharedPointer<Mesh> target)
    : mesh(target)
    , kernel(target->getMeshData().data())
    , eigenStructures(loadEigenValues())
{ }

LimitSurfaceEvaluator::Impl::~Impl() = default;

// Falls back to the built-in table when the file is absent or refused. This runs inside the
// constructor's initialiser list and writes fileTable, so fileTable has to be declared before
// eigenStructures in the class; otherwise it would be used before its own construction. The
// reference returned points either into this object or to a table that lives as long as the
// program.
const EigenStructureTable &LimitSurfaceEvaluator::Impl::loadEigenValues()
{
    if (loadEigenValuesFromFile(eigenFileName, fileTable))
        return fileTable;
    return builtInEigenValues();
}

// The overloads taking an error code report failure through their result instead of throwing, so a
// path that cannot be examined simply counts as no table file. The size is taken up front so that
// the stream reader can check it against the announced record count.
bool LimitSurfaceEvaluator::Impl::loadEigenValuesFromFile(
    const std::string &fileName, EigenStructureTable &table)
{
    table.clear();
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error))
        return false;
    const std::uintmax_t fileSize = std::filesystem::file_size(fileName, error);
    if (error)
        return false;
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return false;
    return loadEigenValuesFromStream(file, fileSize, table);
}

// Reads into a local table and moves it out only after the last value has passed, so a failure at
// any point leaves the caller's table empty rather than half filled. The size is that of the whole
// stream, including the four count bytes.
bool LimitSurfaceEvaluator::Impl::loadEigenValuesFromStream(
    std::istream &in, std::uintmax_t size, EigenStructureTable &table)
{
    table.clear();
    unsigned char countBytes[4];
    if (!in.read(reinterpret_cast<char *>(countBytes), sizeof(countBytes)))
        return false;
    // Assembled from the lowest byte up, so the result does not depend on the byte order of the
    // machine. A set top bit makes the count negative, which the range check below turns away.
    const std::int32_t count = static_cast<std::int32_t>(static_cast<std::uint32_t>(countBytes[0])
        | static_cast<std::uint32_t>(countBytes[1]) << 8
        | static_cast<std::uint32_t>(countBytes[2]) << 16
        | static_cast<std::uint32_t>(countBytes[3]) << 24);
    if (count < smallestFileCount || count > largestFileCount)
        return false;

    // Every announced record must be there before anything is allocated for it.
    std::uintmax_t needed = sizeof(countBytes);
    // A record holds k eigenvalues, a k x k matrix and three coefficient blocks of 16 * k,
    // together k * (k + 49) doubles. For valence 3, k is 14 and the record takes 14 * 63 = 882
    // doubles, or 7056 bytes.
    for (std::int32_t valence = 3; valence <= count; ++valence) {
        const std::uintmax_t k = controlPointCount(static_cast<unsigned int>(valence));
        needed += sizeof(double) * k * (k + 49);
    }
    if (size < needed)
        return false;

    // The file stores little-endian doubles, as the machines this runs on do.
    auto readValues = [&in](std::vector<double> &values, std::size_t count) {
        values.resize(count);
        return static_cast<bool>(in.read(reinterpret_cast<char *>(values.data()),
                   std::streamsize(count * sizeof(double))))
            && allFinite(values);
    };
    // Entry 0 belongs to valence 3, which is why lookups use valence - 3. A count of 10 gives 8
    // entries, for valences 3 to 10.
    EigenStructureTable loaded(static_cast<std::size_t>(count - 2));
    for (std::int32_t valence = 3; valence <= count; ++valence) {
        const std::size_t k = controlPointCount(static_cast<unsigned int>(valence));
        EigenValueStruct &record = loaded[static_cast<std::size_t>(valence - 3)];
        bool ok
            = readValues(record.eigenValues, k) && readValues(record.inverseEigenVectors, k * k);
        // The stream has no markers between its parts, so they must be read in exactly this order.
        // Once a read fails, the short-circuit skips the remaining ones.
        for (std::vector<double> &coefficients : record.splineCoefficients)
            ok = ok && readValues(coefficients, 16 * k);
        if (!ok)
            return false;
    }
    table = std::move(loaded);
    return true;
}

void LimitSurfaceEvaluator::Impl::loadBuiltInEigenValues(EigenStructureTable &table)
{
    table = builtInEigenValues();
}

const EigenStructureTable &LimitSurfaceEvaluator::Impl::builtInEigenValues()
{
    // eigenData keeps the inverse matrix row by row and each eigenbasis function as one block of
    // 16; the file keeps both interleaved by eigen index. The transposed table never changes, so
    // it is built once.
    static const EigenStructureTable builtIn = [] {
        EigenStructureTable records;
        for (int valence = eigenDataMinValence; valence <= eigenDataMaxValence; ++valence) {
            const std::size_t k = controlPointCount(static_cast<unsigned int>(valence));
            const double *data = eigenData + eigenDataRecordOffset(valence);
            EigenValueStruct record;
            record.eigenValues.assign(data, data + k);
            data += k;
            record.inverseEigenVectors.resize(k * k);
            // Entry (i, j) moves from row order to column order: with k = 14, the value at 14 * 1
            // + 2 = 16 lands at 1 + 14 * 2 = 29. The readers index the matrix as i + k * j,
            // whichever source the table came from.
            for (std::size_t i = 0; i < k; ++i) {
                for (std::size_t j = 0; j < k; ++j)
                    record.inverseEigenVectors[i + k * j] = data[k * i + j];
            }
            data += k * k;
            for (std::vector<double> &coefficients : record.splineCoefficients) {
                coefficients.resize(16 * k);
                for (std::size_t i = 0; i < k; ++i) {
                    for (std::size_t q = 0; q < 16; ++q)
                        coefficients[i + k * q] = data[16 * i + q];
                }
                data += 16 * k;
            }
            records.push_back(std::move(record));
        }
        return records;
    }();
    return builtIn;
}

// --- evaluation of one patch

void LimitSurfaceEvaluator::Impl::findProjectedPts(
    const std::vector<OpenMesh::VertexHandle> &controlVertices, unsigned int K,
    unsigned int tableIndex, std::vector<Vec3> &projected) const
{
    // Expresses the control points in the eigenbasis: projected[i] is the sum over j of inverse(i,
    // j) times control point j. The control points must be in the order findNeibhors gives them,
    // since column j belongs to position j of that order. With j outside and i inside, the loops
    // walk the matrix in memory order.
    const std::vector<double> &inverse = eigenStructures[tableIndex].inverseEigenVectors;
    projected.assign(K, Vec3(0.0f, 0.0f, 0.0f));
    for (unsigned int j = 0; j < K; ++j) {
        const Vec3 position = cvt(kernel.point(controlVertices[j]));
        for (unsigned int i = 0; i < K; ++i)
            projected[i] += position * static_cast<float>(inverse[i + K * j]);
    }
}

// With u and v up to 1 the level is at least 1, so the exponent passed here is 0 or more.
// Coordinates above 1 can push the level lower; the power then counts as 1 instead of growing.
float LimitSurfaceEvaluator::Impl::powChecked(float base, float exponent)
{
    if (exponent < 0.0f)
        return 1.0f;
    return std::pow(base, exponent);
}

float LimitSurfaceEvaluator::Impl::log2r(float x)
{
    return std::log(x) / std::log(2.0f);
}

// Finds the subdivision level and the sub-patch that hold (u, v), and the coordinates inside that
// sub-patch. Each level halves the region around the corner at (0, 0), and three of its four
// quarters are regular patches. Example: u = 0.3 and v = 0.1 give min(1.74, 3.32), so level 2 and
// scale 2; the scaled point (0.6, 0.2) lies in sub-patch 0 at (0.2, 0.4).
LimitSurfaceEvaluator::Impl::PatchParameters LimitSurfaceEvaluator::Impl::patchParameters(
    float u, float v, float smallest)
{
    PatchParameters result;
    // Zero has no finite logarithm, so both coordinates are raised to the given minimum first.
    // That minimum also bounds the level: with 1e-12 at the corner, -log2 is about 39.9 and the
    // level is 40.
    u = max(u, smallest);
    v = max(v, smallest);
    result.level = static_cast<int>(std::floor(min(-log2r(u), -log2r(v)))) + 1;
    const float scale = powChecked(2.0f, static_cast<float>(result.level - 1));
    u *= scale;
    v *= scale;
    // The scaling has brought the larger coordinate above 0.5, so a small v means a large u and
    // the reverse. The fourth quarter, with both below 0.5, therefore does not occur and needs no
    // branch. The numbers 0, 1 and 2 are also the order of the coefficient blocks in a record.
    if (v < 0.5f) {
        result.subPatch = 0;
        result.u = 2.0f * u - 1.0f;
        result.v = 2.0f * v;
    } else if (u < 0.5f) {
        result.subPatch = 2;
        result.u = 2.0f * u;
        result.v = 2.0f * v - 1.0f;
    } else {
        result.subPatch = 1;
        result.u = 2.0f * u - 1.0f;
        result.v = 2.0f * v - 1.0f;
    }
    return result;
}

// Evaluates position, normal and tangent at one (u, v) as a sum over the K eigenbasis functions.
// The projected points must come from findProjectedPts with the same table index. setFallbackFrame
// has to have run for this face, because directionsOf may need its result.
Vec3 LimitSurfaceEvaluator::Impl::constructRefinement(float u, float v,
    const std::vector<Vec3> &projected, unsigned int K, unsigned int tableIndex, Vec3 &normal,
    Vec3 &tangent) const
{
    const EigenValueStruct &record = eigenStructures[tableIndex];
    const PatchParameters parameters = patchParameters(u, v);
    const double *coefficients
        = record.splineCoefficients[static_cast<std::size_t>(parameters.subPatch)].data();
    const float exponent = static_cast<float>(parameters.level - 1);

    Vec3 position(0.0f, 0.0f, 0.0f);
    Vec3 du(0.0f, 0.0f, 0.0f);
    Vec3 dv(0.0f, 0.0f, 0.0f);
    for (unsigned int i = 0; i < K; ++i) {
        // The power of the eigenvalue stands for the level - 1 subdivision steps between the given
        // control net and the one around the point, so no step is actually carried out.
        const Vec3 weight
            = projected[i] * powChecked(static_cast<float>(record.eigenValues[i]), exponent);
        position += weight * Spline::eval(coefficients, K, i, parameters.u, parameters.v);
        du += weight * Spline::eval_du(coefficients, K, i, parameters.u, parameters.v);
        dv += weight * Spline::eval_dv(coefficients, K, i, parameters.u, parameters.v);
    }
    directionsOf(du, dv, normal, tangent);
    return position;
}

// Where the derivatives vanish or run parallel, their cross product has no direction and the frame
// last stored by setFallbackFrame is used. A frame left over from another face would give a wrong
// direction here, so it must be refreshed for each face.
void LimitSurfaceEvaluator::Impl::directionsOf(
    const Vec3 &du, const Vec3 &dv, Vec3 &normal, Vec3 &tangent) const
{
    normal = directionOr(du.cross(dv), fallbackNormal);
    tangent = directionOr(du, fallbackTangent);
}

// Takes the frame from the flat corners of the face itself. The given halfedge runs along u, from
// the corner at (0, 0) to the one at (1, 0), so the fallback tangent points the same way as du.
void LimitSurfaceEvaluator::Impl::setFallbackFrame(const OpenMesh::HalfedgeHandle &halfedge)
{
    const OpenMesh::HalfedgeHandle h1 = kernel.next_halfedge_handle(halfedge);
    const OpenMesh::HalfedgeHandle h2 = kernel.next_halfedge_handle(h1);
    const OpenMesh::HalfedgeHandle h3 = kernel.next_halfedge_handle(h2);
    const Vec3 p00 = cvt(kernel.point(kernel.from_vertex_handle(halfedge)));
    const Vec3 p10 = cvt(kernel.point(kernel.from_vertex_handle(h1)));
    const Vec3 p11 = cvt(kernel.point(kernel.from_vertex_handle(h2)));
    const Vec3 p01 = cvt(kernel.point(kernel.from_vertex_handle(h3)));
    // The cross product of the diagonals: the normal of a planar quad, an average one otherwise.
    fallbackNormal = directionOr(Vec3(p11 - p00).cross(p01 - p10), Vec3(0.0f, 0.0f, 1.0f));
    fallbackTangent = directionOr(p10 - p00, Vec3(1.0f, 0.0f, 0.0f));
}

// --- the mesh

bool LimitSurfaceEvaluator::Impl::isLiveFace(const OpenMesh::FaceHandle &face) const
{
    // The range test has to come before the status lookup, which indexes an array with the handle.
    // Deleted faces keep their slot until garbage collection, so a valid index alone does not mean
    // a live face.
    return face.is_valid() && static_cast<std::size_t>(face.idx()) < kernel.n_faces()
        && !kernel.status(face).deleted();
}

// Collects the control net of a face in the order the tables expect and returns the halfedge that
// starts at the (0, 0) corner. The list must be empty on entry, since entries are appended and
// later addressed by absolute index. On failure it may already hold a corner, so it is of no use
// then. The boundary flag is set only when a boundary was what ended the search; other refusals
// are a face or neighbour that is not a quad, or a second corner whose valence is not 4.
bool LimitSurfaceEvaluator::Impl::findNeibhors(const OpenMesh::FaceHandle &face,
    std::vector<OpenMesh::VertexHandle> &controlVertices, OpenMesh::HalfedgeHandle &halfedge,
    unsigned int &valence, bool &boundary) const
{
    valence = 0;
    boundary = false;
    if (!isLiveFace(face) || kernel.valence(face) != 4)
        return false;

    const OpenMesh::HalfedgeHandle first = kernel.halfedge_handle(face);
    OpenMesh::HalfedgeHandle h = first;
    bool extraordinaryFound = false;
    for (int corner = 0; corner < 4; ++corner, h = kernel.next_halfedge_handle(h)) {
        if (kernel.is_boundary(kernel.edge_handle(h))) {
            boundary = true;
            return false;
        }
        // The walk below needs every corner inside the mesh with quads all around it.
        const OpenMesh::VertexHandle w = kernel.from_vertex_handle(h);
        for (OpenMesh::HalfedgeHandle outgoing : kernel.voh_range(w)) {
            // A boundary halfedge has no face, so this test must precede the valence query on its
            // face below.
            if (kernel.is_boundary(outgoing)) {
                boundary = true;
                return false;
            }
            if (kernel.valence(kernel.face_handle(outgoing)) != 4)
                return false;
        }
        const unsigned int cornerValence = kernel.valence(w);
        if (cornerValence != 4) {
            // The tables describe a net with a single extraordinary corner. With a second one
            // there is no matching record and the face cannot be evaluated.
            if (extraordinaryFound)
                return false;
            extraordinaryFound = true;
            halfedge = h;
            valence = cornerValence;
            controlVertices.push_back(w);
        }
    }
    if (!extraordinaryFound) {
        // With four regular corners each could serve as (0, 0). The one chosen here still fixes
        // the direction of u and v for everything that follows.
        halfedge = kernel.next_halfedge_handle(first);
        valence = 4;
        controlVertices.push_back(kernel.from_vertex_handle(halfedge));
    }

    const unsigned int n = valence;
    const unsigned int k = controlPointCount(n);
    // Places the face on a grid with the chosen corner at (0, 0) and the halfedge running to (1,
    // 0). Here g starts in the face across the side from (0, 0) to (0, 1), and t is set to the
    // halfedge from (-1, 2) to (-1, 1), where the outer row begins.
    OpenMesh::HalfedgeHandle g
        = kernel.opposite_halfedge_handle(kernel.prev_halfedge_handle(halfedge));
    OpenMesh::HalfedgeHandle t = kernel.prev_halfedge_handle(
        kernel.opposite_halfedge_handle(kernel.next_halfedge_handle(g)));
    g = kernel.prev_halfedge_handle(kernel.prev_halfedge_handle(g));
    // Circles the corner face by face and adds two vertices per face: the neighbour along an edge,
    // then the one diagonally opposite. The evaluated face comes second, so its corners (0, 1),
    // (1, 1) and (1, 0) end up at entries 3, 4 and 5, after the corner itself at entry 0.
    for (unsigned int i = 0; i < n; ++i) {
        controlVertices.push_back(kernel.to_vertex_handle(g));
        g = kernel.prev_halfedge_handle(g);
        controlVertices.push_back(kernel.to_vertex_handle(g));
        g = kernel.prev_halfedge_handle(g);
        g = kernel.prev_halfedge_handle(kernel.opposite_halfedge_handle(g));
    }

    // Steps from one quad to the next along a row by crossing the side opposite the current
    // halfedge. This relies on quads all around the corners, which the checks above have
    // established.
    auto acrossTwo = [this](OpenMesh::HalfedgeHandle from) {
        return kernel.opposite_halfedge_handle(
            kernel.prev_halfedge_handle(kernel.prev_halfedge_handle(from)));
    };
    controlVertices.resize(k);
    // Fills the seven outer vertices. Entries 2n + 7, 2n + 6 and 2n + 5 are (-1, 2), (0, 2) and
    // (1, 2). The plain step back then turns the corner to (2, 2) at 2n + 1, and the loop
    // continues down to (2, 1), (2, 0) and (2, -1) at 2n + 2 to 2n + 4.
    controlVertices[2 * n + 7] = kernel.from_vertex_handle(t);
    t = acrossTwo(t);
    controlVertices[2 * n + 6] = kernel.from_vertex_handle(t);
    t = acrossTwo(t);
    controlVertices[2 * n + 5] = kernel.from_vertex_handle(t);
    t = kernel.prev_halfedge_handle(t);
    controlVertices[2 * n + 1] = kernel.from_vertex_handle(t);
    for (unsigned int i = 2; i <= 4; ++i) {
        t = acrossTwo(t);
        controlVertices[2 * n + i] = kernel.from_vertex_handle(t);
    }
    return true;
}

OpenMesh::VertexHandle LimitSurfaceEvaluator::Impl::constructVertexWithNormal(
    float u, float v, const std::vector<Vec3> &projected, unsigned int K, unsigned int tableIndex)
{
    Vec3 normal;
    Vec3 tangent;
    const Vec3 position = constructRefinement(u, v, projected, K, tableIndex, normal, tangent);
    const OpenMesh::VertexHandle vertex = kernel.add_vertex(cvt(position));
    kernel.set_normal(vertex, cvt(normal));
    if (tangentProperty.is_valid())
        kernel.property(tangentProperty, vertex) = cvt(tangent);
    return vertex;
}

const LimitSurfaceEvaluator::Impl::SampleWeights &LimitSurfaceEvaluator::Impl::sampleWeights(
    unsigned int tableIndex, unsigned int res)
{
    // The cache is keyed by valence alone, not by res. That holds because an Impl serves one
    // public call with one res; reusing an Impl for a different res would return weights for the
    // wrong grid.
    auto found = m_sampleWeights.find(tableIndex);
    if (found != m_sampleWeights.end())
        return found->second;

    // The limit point at a grid point is sum_i e_i(u, v) * projected_i with
    // e_i = lambda_i^(n-1) * phi_i(k, u', v'), and projected_i = sum_j inverse_ij * P_j: folding
    // both sums gives one weight per control point, the same for every face of this valence.
    const EigenValueStruct &record = eigenStructures[tableIndex];
    const unsigned int k = static_cast<unsigned int>(record.eigenValues.size());
    SampleWeights &samples = m_sampleWeights[tableIndex];
    samples.K = k;
    const unsigned int gridSize = (res + 1) * (res + 1);
    samples.weights.assign(std::size_t(gridSize) * 3 * k, 0.0f);
    std::vector<double> eigenTerms(3 * std::size_t(k));
    for (unsigned int a = 0; a <= res; ++a) {
        for (unsigned int b = 0; b <= res; ++b) {
            const float u = static_cast<float>(a) / static_cast<float>(res);
            const float v = static_cast<float>(b) / static_cast<float>(res);
            // The position is taken at the corner or side itself; the derivatives, whose
            // eigenbasis terms vanish there, a little inside as everywhere else.
            const PatchParameters positionParameters = patchParameters(u, v, 1e-12f);
            const PatchParameters derivativeParameters = patchParameters(u, v);
            for (unsigned int i = 0; i < k; ++i) {
                // Triples of value, u derivative and v derivative per eigen index. They are
                // computed once per grid point and reused for all k control points in the loop
                // below.
                eigenTerms[3 * i] = eigenTerm(record, positionParameters, i, 0);
                eigenTerms[3 * i + 1] = eigenTerm(record, derivativeParameters, i, 1);
                eigenTerms[3 * i + 2] = eigenTerm(record, derivativeParameters, i, 2);
            }
            // A grid point owns three runs of k weights: position, du, dv. With res = 2 and k =
            // 16, the point a = 1, b = 2 is number 5 and its weights start at 5 * 48 = 240.
            // addGridVertex reads the same layout.
            float *weights = &samples.weights[std::size_t((res + 1) * a + b) * 3 * k];
            for (unsigned int j = 0; j < k; ++j) {
                double value = 0.0;
                double du = 0.0;
                double dv = 0.0;
                for (unsigned int i = 0; i < k; ++i) {
                    const double inverse = record.inverseEigenVectors[i + k * j];
                    value += eigenTerms[3 * i] * inverse;
                    du += eigenTerms[3 * i + 1] * inverse;
                    dv += eigenTerms[3 * i + 2] * inverse;
                }
                weights[j] = static_cast<float>(value);
                weights[k + j] = static_cast<float>(du);
                weights[2 * k + j] = static_cast<float>(dv);
            }
        }
    }
    return samples;
}

OpenMesh::VertexHandle LimitSurfaceEvaluator::Impl::addGridVertex(const SampleWeights &samples,
    unsigned int res, unsigned int a, unsigned int b, const std::vector<OpenMesh::Vec3f> &points)
{
    // Applies the stored weights to the control positions, which must be in the order of
    // findNeibhors. The tangent property is written without a check, so evaluate has to have
    // created it first, and the fallback frame must belong to the current face.
    const unsigned int k = samples.K;
    const float *weights = &samples.weights[std::size_t((res + 1) * a + b) * 3 * k];
    OpenMesh::Vec3f position(0.0f, 0.0f, 0.0f);
    OpenMesh::Vec3f du(0.0f, 0.0f, 0.0f);
    OpenMesh::Vec3f dv(0.0f, 0.0f, 0.0f);
    for (unsigned int j = 0; j < k; ++j) {
        const OpenMesh::Vec3f &point = points[j];
        position += point * weights[j];
        du += point * weights[k + j];
        dv += point * weights[2 * k + j];
    }
    Vec3 normal;
    Vec3 tangent;
    directionsOf(cvt(du), cvt(dv), normal, tangent);
    const OpenMesh::VertexHandle vertex = kernel.add_vertex(position);
    kernel.set_normal(vertex, cvt(normal));
    kernel.property(tangentProperty, vertex) = cvt(tangent);
    return vertex;
}

void LimitSurfaceEvaluator::Impl::evaluate(
    unsigned int res, VAZevir::StatusObserver *statusObserver)
{
    // Returns before the observer hears anything, so a res of 0 produces neither a start nor a
    // completion.
    if (res == 0)
        return;
    observer = statusObserver;
    if (observer) {
        observer->started();
        observer->operationStarted(1.0);
        observer->completePercentChanged(0.0, 0.0);
        observer->statusChanged(QStringLiteral("Performing Limit surface evaluation..."));
    }
    if (!kernel.has_vertex_normals()) {
        kernel.request_vertex_normals();
        kernel.update_vertex_normals();
    }
    if (!kernel.has_face_normals()) {
        kernel.request_face_normals();
        kernel.update_face_normals();
    }
    // An existing tangent property is kept with its contents; the limit vertices only add their
    // own entries.
    if (!kernel.get_property_handle(tangentProperty, MeshPropertyName::vertexTangents)) {
        kernel.add_property(tangentProperty, MeshPropertyName::vertexTangents);
        // New entries are unset; tangents nobody wrote read as zero.
        for (OpenMesh::Vec3f &tangent : kernel.property(tangentProperty).data_vector())
            tangent = OpenMesh::Vec3f(0.0f, 0.0f, 0.0f);
    }

    const std::size_t faceCount = kernel.n_faces();
    std::size_t gathered = 0;
    // Room for the grids beside the old elements, so the kernel's arrays grow once: per face its
    // (res - 1)^2 inner points, per edge res - 1 and per vertex one limit point; res^2 quads per
    // face with about two new edges each.
    const std::size_t inner = std::size_t(res - 1) * (res - 1);
    const std::size_t quads = std::size_t(res) * res;
    kernel.reserve(kernel.n_vertices() * 2 + faceCount * inner + kernel.n_edges() * (res - 1),
        kernel.n_edges() * (1 + res) + faceCount * 2 * quads, faceCount * (1 + quads));
    std::vector<OpenMesh::VertexHandle> controlVertices;
    std::vector<OpenMesh::Vec3f> points;

    // First pass: the limit vertices of every face that can be evaluated, each shared corner and
    // edge point made once, by the first face in index order that has it.
    for (std::size_t index = 0; index < faceCount; ++index) {
        const OpenMesh::FaceHandle face(static_cast<int>(index));
        controlVertices.clear();
        OpenMesh::HalfedgeHandle start;
        unsigned int valence = 0;
        bool boundary = false;
        // Faces that cannot be evaluated stay in the mesh as they are. Those touching a rebuilt
        // face are handled later by reconnectNeighbours.
        if (!findNeibhors(face, controlVertices, start, valence, boundary))
            continue;
        const unsigned int tableIndex = valence - 3;
        // Refuses valences beyond the table. The index is unsigned, so a valence of 2 wraps round
        // to a huge number and is refused by the same test.
        if (tableIndex >= eigenStructures.size())
            continue;
        const SampleWeights &samples = sampleWeights(tableIndex, res);
        // Positions are copied out because adding vertices may move the kernel's point storage.
        // They are still the original ones: this pass only adds vertices and leaves the existing
        // points and faces alone.
        points.clear();
        for (OpenMesh::VertexHandle vertex : controlVertices)
            points.push_back(kernel.point(vertex));
        setFallbackFrame(start);

        PerFaceInfo &info = faceInfos[face];
        info.halfedge = start;
        info.interiorVertices.resize(std::size_t(res - 1) * (res - 1));
        for (unsigned int i = 1; i < res; ++i) {
            for (unsigned int j = 1; j < res; ++j)
                info.interiorVertices[(res - 1) * (i - 1) + (j - 1)]
                    = addGridVertex(samples, res, i, j, points);
        }

        // Grid points of the four sides, each list in the direction of its halfedge, and of the
        // corners at the halfedges' from-vertices.
        const unsigned int cornerA[4] = {0, res, res, 0};
        // Side s starts at the corner (cornerA[s], cornerB[s]): (0, 0), (res, 0), (res, res), (0,
        // res), in step with the halfedges from start.
        const unsigned int cornerB[4] = {0, 0, res, res};
        OpenMesh::HalfedgeHandle h = start;
        for (int side = 0; side < 4; ++side, h = kernel.next_halfedge_handle(h)) {
            const OpenMesh::EdgeHandle edge = kernel.edge_handle(h);
            // Two faces sharing an edge have to use the same vertices, or the new grids would not
            // be joined there. The halfedge is stored with the list so that the second face can
            // tell which way it runs.
            if (edgeInfos.find(edge) == edgeInfos.end()) {
                PerEdgeInfo &edgeInfo = edgeInfos[edge];
                edgeInfo.halfedge = h;
                for (unsigned int k = 1; k < res; ++k) {
                    unsigned int a = 0;
                    unsigned int b = 0;
                    // Sides 0 and 1 run with growing u and v, sides 2 and 3 against them. For res
                    // = 4, side 2 lists its points at a = 3, 2, 1.
                    switch (side) {
                    case 0:
                        a = k, b = 0;
                        break;
                    case 1:
                        a = res, b = k;
                        break;
                    case 2:
                        a = res - k, b = res;
                        break;
                    default:
                        a = 0, b = res - k;
                        break;
                    }
                    edgeInfo.vertices.push_back(addGridVertex(samples, res, a, b, points));
                }
            }
            const OpenMesh::VertexHandle corner = kernel.from_vertex_handle(h);
            if (cornerVertices.find(corner) == cornerVertices.end())
                cornerVertices[corner]
                    = addGridVertex(samples, res, cornerA[side], cornerB[side], points);
        }

        ++gathered;
        if (observer) {
            // Faces that were skipped are not counted, so the fraction may stay below 1 in this
            // pass.
            const double fraction = static_cast<double>(gathered) / static_cast<double>(faceCount);
            observer->completePercentChanged(fraction, fraction);
        }
    }

    // Second pass: every gathered face becomes its res x res grid.
    std::vector<OpenMesh::VertexHandle> oldCorners;
    std::vector<OpenMesh::VertexHandle> grid;
    for (auto &[face, info] : faceInfos) {
        const unsigned int side = res + 1;
        grid.assign(std::size_t(side) * side, OpenMesh::VertexHandle());
        // Inner points fill the grid without its rim, hence the shift by one in both directions.
        // With res = 1 there are none, nor any edge points, and the face becomes a single quad of
        // four limit points.
        for (unsigned int i = 0; i + 1 < res; ++i) {
            for (unsigned int j = 0; j + 1 < res; ++j)
                grid[side * (i + 1) + (j + 1)] = info.interiorVertices[(res - 1) * i + j];
        }
        OpenMesh::HalfedgeHandle h = info.halfedge;
        // The sides must be read before delete_face below, which unlinks the halfedges of this
        // face. The stored edge and corner handles keep matching throughout, because deleted
        // elements hold their index until the collection at the end of evaluate.
        for (int s = 0; s < 4; ++s, h = kernel.next_halfedge_handle(h)) {
            const PerEdgeInfo &edgeInfo = edgeInfos.at(kernel.edge_handle(h));
            // False when the face across the edge made the list, which then runs the other way as
            // seen from here.
            const bool forward = edgeInfo.halfedge == h;
            for (unsigned int k = 0; k + 1 < res; ++k) {
                // Position k along the side in the grid's own direction (growing u or v).
                const bool growing = s < 2 ? forward : !forward;
                // For res = 4 and side 2 with the face's own list (a = 3, 2, 1), growing is false,
                // so k = 0 reads entry 2, the point at a = 1, and stores it in grid row 1.
                const OpenMesh::VertexHandle vertex = edgeInfo.vertices[growing ? k : res - 2 - k];
                switch (s) {
                case 0:
                    grid[side * (k + 1)] = vertex;
                    break;
                case 1:
                    grid[side * res + k + 1] = vertex;
                    break;
                case 2:
                    grid[side * (k + 1) + res] = vertex;
                    break;
                default:
                    grid[k + 1] = vertex;
                    break;
                }
            }
            const OpenMesh::VertexHandle corner = kernel.from_vertex_handle(h);
            // A corner enters this list once for each rebuilt face around it; the clean-up in
            // evaluate tolerates the repeats by testing for deletion first.
            oldCorners.push_back(corner);
            const unsigned int cornerEntry[4] = {0, side * res, side * res + res, res};
            grid[cornerEntry[s]] = cornerVertices.at(corner);
        }

        // The second argument keeps vertices that lose their last face. The old corners are still
        // needed as keys and, should the kernel refuse a polygon, as corners of a restored
        // neighbour.
        kernel.delete_face(face, false);
        for (unsigned int a = 0; a < res; ++a) {
            for (unsigned int b = 0; b < res; ++b) {
                const OpenMesh::VertexHandle quad[4] = {grid[side * a + b],
                    grid[side * (a + 1) + b], grid[side * (a + 1) + b + 1], grid[side * a + b + 1]};
                const OpenMesh::FaceHandle added = kernel.add_face(quad, 4);
                if (!added.is_valid())
                    continue;
                // The face normal is the normalised sum of the limit normals at the four corners,
                // not one computed from the quad's own shape.
                OpenMesh::Vec3f normal(0.0f, 0.0f, 0.0f);
                for (const OpenMesh::VertexHandle &corner : quad)
                    normal += kernel.normal(corner);
                kernel.set_normal(added, cvt(directionOr(cvt(normal), Vec3(0.0f, 0.0f, 1.0f))));
            }
        }
        if (observer)
            observer->completePercentChanged(1.0, 1.0);
    }

    // Without a rebuilt face the topology is unchanged and the mesh is not marked as edited.
    // Otherwise the neighbours come first, because only after they have moved to the limit
    // vertices can the old corners be isolated. Garbage collection is last, as it may invalidate
    // the handles held in the maps and lists.
    if (!faceInfos.empty()) {
        reconnectNeighbours(oldCorners);
        for (const OpenMesh::VertexHandle &vertex : oldCorners) {
            if (!kernel.status(vertex).deleted() && kernel.is_isolated(vertex))
                kernel.delete_vertex(vertex, false);
        }
        collectKernelGarbage(kernel, true, true, true);
        mesh->markEdited();
    }
    if (observer)
        observer->completed();
}

void LimitSurfaceEvaluator::Impl::reconnectNeighbours(
    std::vector<OpenMesh::VertexHandle> &oldCorners)
{
    // The faces that keep their place but share a corner with a rebuilt face. The rebuilt faces
    // are deleted already, so every face left around a replaced corner is one of them.
    std::set<OpenMesh::FaceHandle> neighbours;
    // The set lists a neighbour once even if it touches several replaced corners, and orders the
    // faces by handle, so the rebuilding order does not depend on the order of cornerVertices.
    for (const auto &[corner, limitVertex] : cornerVertices) {
        for (OpenMesh::FaceHandle face : kernel.vf_range(corner))
            neighbours.insert(face);
    }

    struct Replacement
    {
        OpenMesh::FaceHandle face;
        std::vector<OpenMesh::VertexHandle> oldPolygon;
        std::vector<OpenMesh::VertexHandle> newPolygon;
    };
    std::vector<Replacement> replacements;
    for (const OpenMesh::FaceHandle &face : neighbours) {
        Replacement replacement;
        replacement.face = face;
        // Walks the old polygon and writes the new one beside it: each replaced corner becomes its
        // limit vertex, and each rebuilt edge adds its inner points. A quad that touches rebuilt
        // faces only along one side, with res = 4, becomes a polygon of 2 limit corners, 3 edge
        // points and 2 old corners, 7 in all.
        for (OpenMesh::HalfedgeHandle h : kernel.fh_range(face)) {
            const OpenMesh::VertexHandle from = kernel.from_vertex_handle(h);
            replacement.oldPolygon.push_back(from);
            const auto corner = cornerVertices.find(from);
            replacement.newPolygon.push_back(
                corner == cornerVertices.end() ? from : corner->second);
            const auto edge = edgeInfos.find(kernel.edge_handle(h));
            if (edge == edgeInfos.end())
                continue;
            // The rebuilt face's halfedge runs against this one: read its list backwards.
            const std::vector<OpenMesh::VertexHandle> &vertices = edge->second.vertices;
            if (edge->second.halfedge == h)
                replacement.newPolygon.insert(
                    replacement.newPolygon.end(), vertices.begin(), vertices.end());
            else
                replacement.newPolygon.insert(
                    replacement.newPolygon.end(), vertices.rbegin(), vertices.rend());
        }
        replacements.push_back(std::move(replacement));
    }

    // All neighbours are deleted before the first is added again. add_face refuses a vertex with
    // no open place around it, and a corner shared by several of these faces opens only once they
    // are gone.
    for (const Replacement &replacement : replacements) {
        kernel.delete_face(replacement.face, false);
        // These include corners that were not replaced; the isolation test in evaluate keeps the
        // ones still in use.
        oldCorners.insert(
            oldCorners.end(), replacement.oldPolygon.begin(), replacement.oldPolygon.end());
    }
    for (const Replacement &replacement : replacements) {
        OpenMesh::FaceHandle added = kernel.add_face(replacement.newPolygon);
        // A polygon the kernel refuses keeps its old corners rather than leave a hole.
        if (!added.is_valid())
            added = kernel.add_face(replacement.oldPolygon);
        if (added.is_valid())
            kernel.set_normal(added, kernel.calc_face_normal(added));
    }
}

bool LimitSurfaceEvaluator::Impl::evaluateAtPoint(
    const FaceHandle &face, const Vec3 &point, Vec3 &limitPoint, Vec3 &normal, Vec3 &tangent)
{
    // The three results are written only on success, so a caller's values survive a failed query.
    // The mesh itself is not changed.
    std::vector<OpenMesh::VertexHandle> controlVertices;
    OpenMesh::HalfedgeHandle start;
    unsigned int valence = 0;
    bool boundary = false;
    if (!findNeibhors(cvt(face), controlVertices, start, valence, boundary))
        return false;
    const unsigned int tableIndex = valence - 3;
    if (tableIndex >= eigenStructures.size())
        return false;
    const unsigned int k = controlPointCount(valence);
    std::vector<Vec3> projected;
    findProjectedPts(controlVertices, k, tableIndex, projected);
    float u = 0.0f;
    float v = 0.0f;
    // The coordinates must be measured from the same halfedge that ordered the control points;
    // another starting corner would turn the patch under the point.
    if (!xyz2uv(cvt(face), start, point, u, v))
        return false;
    setFallbackFrame(start);
    Vec3 limitNormal;
    Vec3 limitTangent;
    const Vec3 position
        = constructRefinement(u, v, projected, k, tableIndex, limitNormal, limitTangent);
    // Checked before the outputs are touched. The normal and tangent need no such test, because
    // directionsOf replaces directions that are not finite.
    if (!isFinite(position))
        return false;
    limitPoint = position;
    normal = limitNormal;
    tangent = limitTangent;
    return true;
}

// The product of two vectors is their dot product here, so the result holds the coordinates of the
// vector along the two axes and a z of 0.
Vec3 LimitSurfaceEvaluator::Impl::projectToPlane(
    const Vec3 &axisX, const Vec3 &axisY, const Vec3 &vector)
{
    return Vec3(axisX * vector, axisY * vector, 0.0f);
}

// Inverts the bilinear map of the flat quad: projects the corners and the point into a plane,
// solves a quadratic for v, then a linear equation for u. Points outside the quad are clamped to
// its rim. It fails for a dead face, a halfedge of another face, axes that are not finite, or a
// quadratic without a real root.
bool LimitSurfaceEvaluator::Impl::xyz2uv(const OpenMesh::FaceHandle &face,
    const OpenMesh::HalfedgeHandle &halfedge, const Vec3 &point, float &u, float &v) const
{
    if (!isLiveFace(face) || !halfedge.is_valid()
        || static_cast<std::size_t>(halfedge.idx()) >= kernel.n_halfedges()
        || kernel.face_handle(halfedge) != face)
        return false;
    const OpenMesh::HalfedgeHandle h1 = kernel.next_halfedge_handle(halfedge);
    const OpenMesh::HalfedgeHandle h2 = kernel.next_halfedge_handle(h1);
    const OpenMesh::HalfedgeHandle h3 = kernel.next_halfedge_handle(h2);
    const Vec3 p00 = cvt(kernel.point(kernel.from_vertex_handle(halfedge)));
    const Vec3 p10 = cvt(kernel.point(kernel.from_vertex_handle(h1)));
    const Vec3 p11 = cvt(kernel.point(kernel.from_vertex_handle(h2)));
    const Vec3 p01 = cvt(kernel.point(kernel.from_vertex_handle(h3)));

    // The first axis points from p10 towards p00, so the picture is mirrored. The corners and the
    // point share the same axes, and the mirroring cancels out of u and v.
    const Vec3 e1 = -(p10 - p00).normalize();
    const Vec3 m = -Vec3(e1.cross(p01 - p00)).normalize();
    const Vec3 e2 = Vec3(e1.cross(m)).normalize();
    if (!isFinite(e1) || !isFinite(m) || !isFinite(e2))
        return false;

    const Vec3 pa = projectToPlane(e1, e2, p00 - p00);
    const Vec3 pb = projectToPlane(e1, e2, p10 - p00);
    const Vec3 pc = projectToPlane(e1, e2, p11 - p00);
    const Vec3 pd = projectToPlane(e1, e2, p01 - p00);
    const Vec3 px = projectToPlane(e1, e2, point - p00);
    const float ax = pa.x(), ay = pa.y(), bx = pb.x(), by = pb.y(), cx = pc.x(), cy = pc.y();
    const float dx = pd.x(), dy = pd.y(), xx = px.x(), xy = px.y();

    // Coefficients of a * v^2 + b * v + c = 0. For a unit square and the point (0.25, 0.5), the
    // projected corners are (0, 0), (-1, 0), (-1, 1) and (0, 1) and the point is (-0.25, 0.5).
    // That gives a = 0, b = -1 and c = 0.5, hence v = 0.5.
    const float a = bx * (ay - dy) + cx * (dy - ay) - (ax - dx) * (by - cy);
    const float b = cx * ay + bx * (dy - 2.0f * ay) + 2.0f * ax * by - dx * by - ax * cy
        + xx * (ay - dy - by + cy) + xy * (dx + bx - ax - cx);
    const float c = bx * (ay - xy) + ax * (xy - by) + xx * (by - ay);
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c))
        return false;

    float vs = 0.0f;
    // When the sides along v are parallel, as in a parallelogram, the square term vanishes and
    // dividing by a would fail; the equation is then linear. If b vanishes too, v is not
    // determined and the middle is taken.
    if (std::fabs(static_cast<double>(a)) < 0.000001) {
        vs = std::fabs(static_cast<double>(b)) > 0.000001 ? -c / b : 0.5f;
    } else {
        const float d = b * b - 4.0f * a * c;
        // A discriminant this close to zero, even slightly below it, counts as a double root, so
        // rounding does not turn a solvable case into a failure.
        if (std::fabs(static_cast<double>(d)) <= 0.0001) {
            vs = -b / (2.0f * a);
        } else if (d < 0.0f) {
            return false;
        } else {
            const double root = std::sqrt(static_cast<double>(d));
            // Adding two numbers of the same sign avoids the cancellation of the textbook formula.
            // The roots are q / a and c / q; the second is taken when the first lies outside 0 to
            // 1. q cannot be zero here, since the discriminant is above the threshold.
            const float q = static_cast<float>(b > 0.0f ? -(static_cast<double>(b) + root) / 2.0
                                                        : -(static_cast<double>(b) - root) / 2.0);
            vs = q / a;
            if (vs < 0.0f || vs > 1.0f)
                vs = c / q;
        }
    }
    vs = std::min(std::max(vs, 0.0f), 1.0f);

    const float nx = (xx - ax) + vs * (ax - dx);
    const float dxDenominator = (bx - ax) + vs * (ax - dx - bx + cx);
    const float ny = (xy - ay) + vs * (ay - dy);
    const float dyDenominator = (by - ay) + vs * (ay - dy - by + cy);
    // u can be solved from either coordinate, and the larger denominator is the more accurate
    // choice. In the unit square example the denominators are -1 and 0, so u = -0.25 / -1 = 0.25,
    // while the other quotient would be 0 / 0.
    float us = std::fabs(dxDenominator) > std::fabs(dyDenominator) ? nx / dxDenominator
                                                                   : ny / dyDenominator;
    if (!std::isfinite(us) || !std::isfinite(vs))
        return false;
    us = std::min(std::max(us, 0.0f), 1.0f);
    u = us;
    v = vs;
    return true;
}

// True when all faces are quads with at most one corner of valence other than 4. Boundary vertices
// get no exemption: in an open flat grid the rim vertices have valence 3 or 2, so rim faces have
// two or more such corners and the mesh fails. A mesh without faces passes.
bool LimitSurfaceEvaluator::Impl::isMeshCCCompatible() const
{
    for (OpenMesh::FaceHandle face : kernel.faces()) {
        if (kernel.valence(face) != 4)
            return false;
        int extraordinary = 0;
        for (OpenMesh::VertexHandle vertex : kernel.fv_range(face)) {
            if (kernel.valence(vertex) != 4)
                ++extraordinary;
        }
        if (extraordinary > 1)
            return false;
    }
    return true;
}

// A looser test than isMeshCCCompatible: boundary vertices do not count, and two extraordinary
// corners per face are allowed. Passing it does not mean that evaluate can refine each face,
// because findNeibhors still refuses boundary faces and faces with two such corners.
bool LimitSurfaceEvaluator::Impl::isQuadrilateralMesh() const
{
    for (OpenMesh::FaceHandle face : kernel.faces()) {
        if (kernel.valence(face) != 4)
            return false;
        int extraordinary = 0;
        for (OpenMesh::VertexHandle vertex : kernel.fv_range(face)) {
            if (!kernel.is_boundary(vertex) && kernel.valence(vertex) != 4)
                ++extraordinary;
        }
        if (extraordinary > 2)
            return false;
    }
    return true;
}

// --- public operations

LimitSurfaceEvaluator::LimitSurfaceEvaluator() = default;

LimitSurfaceEvaluator::~LimitSurfaceEvaluator() = default;

void LimitSurfaceEvaluator::evaluate(
    SharedPointer<Mesh> mesh, unsigned int res, VAZevir::StatusObserver *observer)
{
    if (!mesh || res == 0)
        return;
    // The temporary Impl gives the call empty maps and a fresh weight cache. It also looks for the
    // table file again.
    Impl(mesh).evaluate(res, observer);
}

bool LimitSurfaceEvaluator::evaluateAtPoint(SharedPointer<Mesh> mesh, const FaceHandle &face,
    const Vec3 &point, Vec3 &limitPoint, Vec3 &normal, Vec3 &tangent)
{
    if (!mesh)
        return false;
    // The tables are looked up anew for each point, which adds up when many points are queried in
    // a loop.
    return Impl(mesh).evaluateAtPoint(face, point, limitPoint, normal, tangent);
}

bool LimitSurfaceEvaluator::isMeshCCCompatible(SharedPointer<Mesh> mesh)
{
    return mesh && Impl(mesh).isMeshCCCompatible();
}

bool LimitSurfaceEvaluator::isQuadrilateralMesh(SharedPointer<Mesh> mesh)
{
    return mesh && Impl(mesh).isQuadrilateralMesh();
}

} // namespace Facetry
