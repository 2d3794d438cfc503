// Computes the eigenstructures of the Catmull-Clark subdivision matrix around an interior
// extraordinary vertex of valence N = 3 .. 50 and around a boundary corner of 2 to 20 edges, the
// data of exact limit-surface evaluation, and writes them in the forms the library reads:
// - a C++ source that defines Facetry::eigenData and Facetry::boundaryEigenData (layouts in
//   FacetryEigenData.h), compiled into the geometry library as its built-in tables;
// - the binary eigenstructure file "ccdata50NT.dat" (a little-endian 32-bit largest valence, then
//   per valence K eigenvalues, the K x K inverse eigenvector matrix with the weight of control
//   point j in projected point i at i + K*j, and per sub-patch the spline coefficients of
//   eigenbasis function i at i + K*(4*vIndex + uIndex)), which the tests use.
//
// The method: the K = 2N + 8 control points of a quad whose corner P00 has valence N are the
// corner, its one-ring of 2N points and seven points beyond the quad's far side. One subdivision
// step maps them linearly to the same configuration at half the size, by the subdivision matrix A
// (K x K); 2N + 17 points of the new level (the extended matrix) hold the control nets of the three
// regular sub-patches of the quad's outer half, and a picking matrix takes each net's 16 points.
// With A = V diag(lambda) V^-1, the surface over sub-patch k at level n is the sum of the projected
// points V^-1 C, each times lambda^(n-1) and times an eigenbasis function: the bicubic B-spline
// whose net is a column of (picking * extended * V).
//
// A has the block form [S 0; S11 S12]: S acts on the corner and its ring, S12 on the outer seven
// points. The eigenvectors of S come from null spaces of S - lambda I (clusters of equal
// eigenvalues come from the rotational symmetry), those of S12 for its known eigenvalues the
// same way, and the outer part of each ring eigenvector solves (sigma I - S12) u1 = S11 u0. Every
// valence is checked (A V = V diag(lambda) and V^-1 V = I to 1e-9); the program fails otherwise,
// and the build with it.
//
// A boundary patch follows the same method with the boundary's cubic B-spline rules, control nets
// extrapolated beyond the boundary (2 * boundary point - point inside), and one difference: the
// ring block of a boundary corner is defective for N with (N + 1) mod 4 != 0, so its repeated
// eigenvalue gets a Jordan chain (S v1 = lambda v1 + v0) instead of two eigenvectors, checked as
// A V = V J.
//
// Usage: facetry_eigendata_gen <source to write> <data file to write>

// GCC 12 reports a use after free inside Eigen's aligned allocation once it is inlined (a false
// positive of the optimiser's check); it is silenced for Eigen's code alone.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
#include <Eigen/Dense>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;

constexpr int minValence = 3;
constexpr int maxValence = 50;
constexpr double tolerance = 1e-9;
// Outer eigenvalues in the order of the table, after the 2N + 1 ring eigenvalues.
const std::array<double, 7> outerEigenValues
    = {1.0 / 64, 1.0 / 8, 1.0 / 16, 1.0 / 32, 1.0 / 8, 1.0 / 16, 1.0 / 32};

[[noreturn]] void fail(int valence, const std::string &what)
{
    std::ostringstream message;
    message << "valence " << valence << ": " << what;
    throw std::runtime_error(message.str());
}

// Quads around a corner over a numbered set of control points, with the edges that lie on the
// mesh's boundary, and the weights of one Catmull-Clark step's new points over the control
// points: Catmull-Clark rules inside, the cubic B-spline curve rules on the boundary (edge point
// = midpoint, vertex point = (6v + p + q) / 8 with p and q its boundary neighbours).
class Configuration
{
public:
    Configuration(int valence, int size)
        : n(valence)
        , k(size)
    { }

    void addFace(const std::array<int, 4> &face) { faces.push_back(face); }
    void addBoundaryEdge(int a, int b) { boundaryEdges.push_back({a, b}); }

    VectorXd facePoint(const std::array<int, 4> &face) const
    {
        VectorXd weights = VectorXd::Zero(k);
        for (int corner : face)
            weights[corner] += 0.25;
        return weights;
    }

    // The face point of the face with corners a, b and c; false when there is none.
    bool facePointOf(int a, int b, int c, VectorXd &weights) const
    {
        for (const auto &face : faces) {
            const auto has = [&face](int corner) {
                return std::find(face.begin(), face.end(), corner) != face.end();
            };
            if (has(a) && has(b) && has(c)) {
                weights = facePoint(face);
                return true;
            }
        }
        return false;
    }

    VectorXd facePointOf(int a, int b, int c) const
    {
        VectorXd weights;
        if (!facePointOf(a, b, c, weights))
            fail(n, "no such face");
        return weights;
    }

    VectorXd edgePoint(int a, int b) const
    {
        VectorXd weights = VectorXd::Zero(k);
        if (isBoundaryEdge(a, b)) {
            weights[a] += 0.5;
            weights[b] += 0.5;
            return weights;
        }
        weights[a] += 0.25;
        weights[b] += 0.25;
        int faceCount = 0;
        for (const auto &face : faces) {
            if (hasEdge(face, a, b)) {
                weights += 0.25 * facePoint(face);
                ++faceCount;
            }
        }
        if (faceCount != 2)
            fail(n, "edge point of an edge without its two faces");
        return weights;
    }

    VectorXd vertexPoint(int v) const
    {
        VectorXd weights = VectorXd::Zero(k);
        std::vector<int> boundaryNeighbours;
        for (const auto &edge : boundaryEdges) {
            if (edge.first == v)
                boundaryNeighbours.push_back(edge.second);
            else if (edge.second == v)
                boundaryNeighbours.push_back(edge.first);
        }
        if (!boundaryNeighbours.empty()) {
            if (boundaryNeighbours.size() != 2)
                fail(n, "boundary vertex without two boundary edges");
            weights[v] += 0.75;
            weights[boundaryNeighbours[0]] += 0.125;
            weights[boundaryNeighbours[1]] += 0.125;
            return weights;
        }
        std::vector<int> neighbours;
        std::vector<const std::array<int, 4> *> around;
        for (const auto &face : faces) {
            for (int i = 0; i < 4; ++i) {
                if (face[i] != v)
                    continue;
                around.push_back(&face);
                for (int other : {face[(i + 1) % 4], face[(i + 3) % 4]}) {
                    if (std::find(neighbours.begin(), neighbours.end(), other) == neighbours.end())
                        neighbours.push_back(other);
                }
            }
        }
        const double valence = static_cast<double>(neighbours.size());
        if (neighbours.size() != around.size())
            fail(n, "vertex point of a vertex without all its faces");
        weights[v] += (valence - 2.0) / valence;
        for (int neighbour : neighbours)
            weights[neighbour] += 1.0 / (valence * valence);
        for (const auto *face : around)
            weights += facePoint(*face) / (valence * valence);
        return weights;
    }

    int n;
    int k;
    std::vector<std::array<int, 4>> faces;

private:
    static bool hasEdge(const std::array<int, 4> &face, int a, int b)
    {
        for (int i = 0; i < 4; ++i) {
            const int from = face[i];
            const int to = face[(i + 1) % 4];
            if ((from == a && to == b) || (from == b && to == a))
                return true;
        }
        return false;
    }

    bool isBoundaryEdge(int a, int b) const
    {
        for (const auto &edge : boundaryEdges) {
            if ((edge.first == a && edge.second == b) || (edge.first == b && edge.second == a))
                return true;
        }
        return false;
    }

    std::vector<std::pair<int, int>> boundaryEdges;
};

// The control configuration of an interior corner of valence N: points numbered in the
// evaluator's order, the N faces around P00 and the five regular faces beyond the quad's far
// side, all counter-clockwise.
//
// Point 0 is P00. Ring face s (s = 0 .. N-1, taken clockwise, so that the evaluated quad is face
// 1) has the cycle P00, e(s+1), f(s), e(s), with its edge point e(s) = 2s + 1 and its face point
// f(s) = 2s + 2 and e(N) = e(0). In the quad's lattice (u from P00 to P10 = 5, v from P00 to P01
// = 3) the outer points 2N+1 .. 2N+7 sit at (2,2), (2,1), (2,0), (2,-1), (1,2), (0,2), (-1,2).
int interiorEdgePoint(int n, int sector)
{
    return 2 * (sector % n) + 1;
}

Configuration interiorConfiguration(int n)
{
    Configuration cfg(n, 2 * n + 8);
    for (int s = 0; s < n; ++s)
        cfg.addFace({0, interiorEdgePoint(n, s + 1), 2 * s + 2, interiorEdgePoint(n, s)});
    const int q = 2 * n; // outer point 2N + j is q + j
    cfg.addFace({5, q + 3, q + 2, 4}); // [1,2] x [0,1]
    cfg.addFace({4, q + 2, q + 1, q + 5}); // [1,2] x [1,2]
    cfg.addFace({3, 4, q + 5, q + 6}); // [0,1] x [1,2]
    cfg.addFace({6, q + 4, q + 3, 5}); // [1,2] x [-1,0]
    cfg.addFace({2, 3, q + 6, q + 7}); // [-1,0] x [1,2]
    return cfg;
}

// The extended subdivision matrix: rows 0 .. K-1 are the K control points of the next level (the
// subdivision matrix A), rows K .. K+8 the points beyond them that the sub-patches need, at the
// half-size lattice positions (3,-1), (3,0), (3,1), (3,2), (3,3), (2,3), (1,3), (0,3), (-1,3).
MatrixXd extendedMatrix(const Configuration &cfg)
{
    const int n = cfg.n;
    const int k = cfg.k;
    const int q = 2 * n;
    MatrixXd extended(k + 9, k);
    extended.row(0) = cfg.vertexPoint(0);
    for (int s = 0; s < n; ++s) {
        extended.row(2 * s + 1) = cfg.edgePoint(0, 2 * s + 1);
        extended.row(2 * s + 2) = cfg.facePoint(cfg.faces[static_cast<size_t>(s)]);
    }
    extended.row(q + 1) = cfg.vertexPoint(4); // (2,2) is the new point of (1,1)
    extended.row(q + 2) = cfg.edgePoint(5, 4); // (2,1): edge (1,0)-(1,1)
    extended.row(q + 3) = cfg.vertexPoint(5); // (2,0)
    extended.row(q + 4) = cfg.edgePoint(5, 6); // (2,-1): edge (1,0)-(1,-1)
    extended.row(q + 5) = cfg.edgePoint(3, 4); // (1,2): edge (0,1)-(1,1)
    extended.row(q + 6) = cfg.vertexPoint(3); // (0,2)
    extended.row(q + 7) = cfg.edgePoint(3, 2); // (-1,2): edge (0,1)-(-1,1)
    extended.row(k + 0) = cfg.facePointOf(6, q + 4, q + 3); // (3,-1)
    extended.row(k + 1) = cfg.edgePoint(5, q + 3); // (3,0)
    extended.row(k + 2) = cfg.facePointOf(5, q + 3, q + 2); // (3,1)
    extended.row(k + 3) = cfg.edgePoint(4, q + 2); // (3,2)
    extended.row(k + 4) = cfg.facePointOf(q + 2, q + 1, q + 5); // (3,3)
    extended.row(k + 5) = cfg.edgePoint(4, q + 5); // (2,3)
    extended.row(k + 6) = cfg.facePointOf(4, q + 5, q + 6); // (1,3)
    extended.row(k + 7) = cfg.edgePoint(3, q + 6); // (0,3)
    extended.row(k + 8) = cfg.facePointOf(3, q + 6, q + 7); // (-1,3)
    return extended;
}

// Row of the extended matrix that holds the next level's point at half-size lattice position
// (a, b), for the positions the three sub-patch nets use.
int extendedRow(const Configuration &cfg, int a, int b)
{
    const int q = 2 * cfg.n;
    const int k = cfg.k;
    if (a == 3)
        return k + b + 1; // b = -1 .. 3
    if (b == 3)
        return k + 7 - a; // a = 2 .. -1
    struct Position
    {
        int a, b, row;
    };
    const Position positions[] = {{0, 0, 0}, {1, 0, 5}, {0, 1, 3}, {1, 1, 4}, {2, 2, q + 1},
        {2, 1, q + 2}, {2, 0, q + 3}, {2, -1, q + 4}, {1, 2, q + 5}, {0, 2, q + 6}, {-1, 2, q + 7},
        {1, -1, 6}, {0, -1, interiorEdgePoint(cfg.n, 3)}, {-1, 0, 1}, {-1, 1, 2}};
    for (const Position &position : positions) {
        if (position.a == a && position.b == b)
            return position.row;
    }
    fail(cfg.n, "no point at a lattice position of a sub-patch");
}

// The picking matrix of sub-patch k (0: u in [1/2, 1], v in [0, 1/2]; 1: both in [1/2, 1]; 2: u in
// [0, 1/2], v in [1/2, 1]): row 4*vIndex + uIndex picks the net point of those B-spline indices.
MatrixXd pickingMatrix(const Configuration &cfg, int subPatch)
{
    // Half-size lattice position of the net point with indices (0, 0).
    const int originA = subPatch == 2 ? -1 : 0;
    const int originB = subPatch == 0 ? -1 : 0;
    MatrixXd picking = MatrixXd::Zero(16, cfg.k + 9);
    for (int vIndex = 0; vIndex < 4; ++vIndex) {
        for (int uIndex = 0; uIndex < 4; ++uIndex)
            picking(4 * vIndex + uIndex, extendedRow(cfg, originA + uIndex, originB + vIndex))
                = 1.0;
    }
    return picking;
}

// An orthonormal basis of the null space of m, which must have exactly `dimension` singular
// values below the tolerance.
MatrixXd nullSpace(const MatrixXd &m, int dimension, int valence)
{
    Eigen::JacobiSVD<MatrixXd> svd(m, Eigen::ComputeFullV);
    const VectorXd &singular = svd.singularValues();
    const int size = static_cast<int>(singular.size());
    if (singular[size - dimension] > 1e-8
        || (size > dimension && singular[size - dimension - 1] < 1e-6))
        fail(valence, "an eigenvalue's multiplicity differs from its eigenspace's dimension");
    return svd.matrixV().rightCols(dimension);
}

// Fixes the scale and sign of an eigenvector: unit length, largest entry positive.
void normalizeEigenVector(Eigen::Ref<VectorXd> vector)
{
    Eigen::Index largest = 0;
    vector.cwiseAbs().maxCoeff(&largest);
    vector /= vector.norm();
    if (vector[largest] < 0.0)
        vector = -vector;
}

struct EigenStructure
{
    VectorXd eigenValues; // K
    MatrixXd inverseEigenVectors; // K x K
    std::array<MatrixXd, 3> nets; // 16 x K each: column i is eigenbasis function i
};

EigenStructure computeEigenStructure(int valence)
{
    const Configuration cfg = interiorConfiguration(valence);
    const int k = cfg.k;
    const int ring = 2 * valence + 1;
    const MatrixXd extended = extendedMatrix(cfg);
    const MatrixXd a = extended.topRows(k);
    if (a.topRightCorner(ring, k - ring).cwiseAbs().maxCoeff() != 0.0)
        fail(valence, "the ring depends on outer points");
    const MatrixXd s = a.topLeftCorner(ring, ring);
    const MatrixXd s11 = a.bottomLeftCorner(k - ring, ring);
    const MatrixXd s12 = a.bottomRightCorner(k - ring, k - ring);

    // Ring eigenvalues, real and in decreasing order, grouped into clusters of equal values.
    Eigen::EigenSolver<MatrixXd> solver(s, false);
    std::vector<double> sigma;
    for (Eigen::Index i = 0; i < solver.eigenvalues().size(); ++i) {
        const std::complex<double> value = solver.eigenvalues()[i];
        if (std::abs(value.imag()) > tolerance)
            fail(valence, "complex eigenvalue");
        sigma.push_back(value.real());
    }
    std::sort(sigma.begin(), sigma.end(), std::greater<double>());

    VectorXd eigenValues(k);
    MatrixXd v = MatrixXd::Zero(k, k);
    for (int first = 0; first < ring;) {
        int last = first + 1;
        while (last < ring
            && sigma[static_cast<size_t>(first)] - sigma[static_cast<size_t>(last)] < 1e-7)
            ++last;
        double mean = 0.0;
        for (int i = first; i < last; ++i)
            mean += sigma[static_cast<size_t>(i)];
        mean /= last - first;
        const MatrixXd basis
            = nullSpace(s - mean * MatrixXd::Identity(ring, ring), last - first, valence);
        for (int i = first; i < last; ++i) {
            eigenValues[i] = mean;
            v.col(i).head(ring) = basis.col(i - first);
        }
        first = last;
    }
    // The eigenvalue 1 belongs to the constant vector (a translation moves every point alike):
    // scaled to all ones, its projected point is the limit position of P00.
    if (std::abs(eigenValues[0] - 1.0) > tolerance)
        fail(valence, "the dominant eigenvalue is not 1");
    v.col(0).head(ring) /= v(0, 0);
    for (int i = 1; i < ring; ++i)
        normalizeEigenVector(v.col(i).head(ring));

    // Outer block: known eigenvalues.
    const int outer = k - ring;
    for (double value : {1.0 / 64, 1.0 / 8, 1.0 / 16, 1.0 / 32}) {
        std::vector<int> columns;
        for (int i = 0; i < outer; ++i) {
            if (outerEigenValues[static_cast<size_t>(i)] == value)
                columns.push_back(ring + i);
        }
        const MatrixXd basis = nullSpace(s12 - value * MatrixXd::Identity(outer, outer),
            static_cast<int>(columns.size()), valence);
        for (size_t c = 0; c < columns.size(); ++c) {
            eigenValues[columns[c]] = value;
            v.col(columns[c]).tail(outer) = basis.col(static_cast<Eigen::Index>(c));
            normalizeEigenVector(v.col(columns[c]).tail(outer));
        }
    }

    // Outer parts of the ring eigenvectors. Where a ring eigenvalue equals an outer one the system
    // is singular; it must then still be consistent (the matrix is not defective), and the
    // least-norm solution is taken.
    for (int i = 0; i < ring; ++i) {
        const MatrixXd system = eigenValues[i] * MatrixXd::Identity(outer, outer) - s12;
        const VectorXd rhs = s11 * v.col(i).head(ring);
        const VectorXd solution = system.completeOrthogonalDecomposition().solve(rhs);
        if ((system * solution - rhs).cwiseAbs().maxCoeff() > tolerance)
            fail(valence, "the subdivision matrix is defective");
        v.col(i).tail(outer) = solution;
    }

    EigenStructure result;
    result.eigenValues = eigenValues;
    result.inverseEigenVectors = v.fullPivLu().inverse();
    const double eigenResidual = (a * v - v * eigenValues.asDiagonal()).cwiseAbs().maxCoeff();
    const double inverseResidual
        = (result.inverseEigenVectors * v - MatrixXd::Identity(k, k)).cwiseAbs().maxCoeff();
    if (!(eigenResidual <= tolerance) || !(inverseResidual <= tolerance)) {
        std::ostringstream what;
        what << "check failed: |A V - V L| = " << eigenResidual
             << ", |V^-1 V - I| = " << inverseResidual;
        fail(valence, what.str());
    }
    for (int subPatch = 0; subPatch < 3; ++subPatch)
        result.nets[static_cast<size_t>(subPatch)] = pickingMatrix(cfg, subPatch) * extended * v;
    return result;
}

// --- boundary corners

constexpr int minBoundaryValence = 2;
constexpr int maxBoundaryValence = 20;

// Outer eigenvalues of the boundary patches, by number of outer points: 5 for a corner vertex
// (N = 2), 6 at position 0 (the patch's v side on the boundary), 7 at positions 1 and more.
const std::vector<double> &boundaryOuterEigenValues(int outer)
{
    static const std::vector<double> corner = {1.0 / 64, 1.0 / 16, 1.0 / 8, 1.0 / 16, 1.0 / 8};
    static const std::vector<double> edge
        = {1.0 / 64, 1.0 / 8, 1.0 / 16, 1.0 / 32, 1.0 / 8, 1.0 / 16};
    static const std::vector<double> inner
        = {1.0 / 64, 1.0 / 8, 1.0 / 16, 1.0 / 32, 1.0 / 8, 1.0 / 16, 1.0 / 32};
    return outer == 5 ? corner : outer == 6 ? edge : inner;
}

// The index of the first of the two ring eigenvalues that form a Jordan block, and their value,
// for a boundary corner with N edges; -1 when the ring has none. The evaluation adds the block's
// off-diagonal term at exactly this index.
int jordanIndex(int n, double *value)
{
    const int r = (n + 1) % 4;
    if (r == 0)
        return -1;
    *value = r == 2 ? 0.5 : 0.25;
    return r == 2 ? (n - 1) / 2 : n;
}

// The control points of the patch at position l around a boundary corner with N edges and N - 1
// faces. Point 0 is the corner; ring face s (s = 0 .. N-2) has the cycle corner, e(s+1), f(s),
// e(s) with e(s) = 2s + 1 and f(s) = 2s + 2, so the ring runs from the boundary edge e(0) to the
// boundary edge e(N-1). The patch is face l, with (0,1) = e(l), (1,1) = f(l), (1,0) = e(l+1); the
// outer points follow at 2N, 2N + 1, ... in the order (2,2), (2,1), (2,0), (2,-1), (1,2), (0,2),
// (-1,2), without (2,-1) when face l + 1 does not exist (N = 2) and without (-1,2) when l = 0.
class BoundaryPatch
{
public:
    BoundaryPatch(int valence, int position)
        : n(valence)
        , l(position)
        , cfg(valence, 0)
    {
        place(0, 0, 0);
        place(0, 1, e(l));
        place(1, 1, f(l));
        place(1, 0, e(l + 1));
        if (l >= 1) {
            place(-1, 1, f(l - 1));
            place(-1, 0, e(l - 1));
        }
        if (l + 1 <= n - 2)
            place(1, -1, f(l + 1));
        if (l + 2 <= n - 1)
            place(0, -1, e(l + 2));
        m = 2 * n;
        const std::pair<int, int> outerOrder[]
            = {{2, 2}, {2, 1}, {2, 0}, {2, -1}, {1, 2}, {0, 2}, {-1, 2}};
        for (const auto &position : outerOrder) {
            if ((position == std::make_pair(2, -1) && l + 1 > n - 2)
                || (position == std::make_pair(-1, 2) && l == 0))
                continue;
            outerPositions.push_back(position);
            place(position.first, position.second, m++);
        }
        cfg = Configuration(n, m);
        for (int s = 0; s <= n - 2; ++s)
            cfg.addFace({0, e(s + 1), f(s), e(s)});
        for (const auto &square : {std::make_pair(1, 0), std::make_pair(1, 1), std::make_pair(0, 1),
                 std::make_pair(1, -1), std::make_pair(-1, 1)}) {
            const int x = square.first;
            const int y = square.second;
            if (at(x, y) >= 0 && at(x + 1, y) >= 0 && at(x + 1, y + 1) >= 0 && at(x, y + 1) >= 0)
                cfg.addFace({at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)});
        }
        cfg.addBoundaryEdge(0, e(0));
        cfg.addBoundaryEdge(0, e(n - 1));
        if (l == 0)
            cfg.addBoundaryEdge(at(0, 1), at(0, 2));
        if (at(2, -1) < 0)
            cfg.addBoundaryEdge(at(1, 0), at(2, 0));
    }

    // The control point at a lattice position of the patch, or -1.
    int at(int a, int b) const
    {
        const auto found = lattice.find({a, b});
        return found == lattice.end() ? -1 : found->second;
    }

    // The subdivision matrix: row i holds the next level's control point i.
    MatrixXd subdivisionMatrix() const
    {
        MatrixXd a(m, m);
        a.row(0) = cfg.vertexPoint(0);
        for (int s = 0; s < n; ++s)
            a.row(e(s)) = cfg.edgePoint(0, e(s));
        for (int s = 0; s <= n - 2; ++s)
            a.row(f(s)) = cfg.facePoint(cfg.faces[static_cast<size_t>(s)]);
        for (const auto &position : outerPositions)
            a.row(at(position.first, position.second)) = newPoint(position.first, position.second);
        return a;
    }

    // The control net of sub-patch k at the next level (16 x M, row 4*vIndex + uIndex), points
    // beyond the boundary extrapolated from the boundary row and the row inside it.
    MatrixXd net(int subPatch) const
    {
        const int originA = subPatch == 2 ? -1 : 0;
        const int originB = subPatch == 0 ? -1 : 0;
        MatrixXd result(16, m);
        for (int vIndex = 0; vIndex < 4; ++vIndex) {
            for (int uIndex = 0; uIndex < 4; ++uIndex)
                result.row(4 * vIndex + uIndex) = newPoint(originA + uIndex, originB + vIndex);
        }
        return result;
    }

    const int n;
    const int l;
    int m = 0;
    std::vector<std::pair<int, int>> outerPositions;

private:
    int e(int s) const { return 2 * s + 1; }
    int f(int s) const { return 2 * s + 2; }
    void place(int a, int b, int index) { lattice[{a, b}] = index; }

    // The next level's point at half-size lattice position (a, b): a vertex, edge or face point
    // of the control points by the parity of a and b; beyond the boundary 2 * (boundary point) -
    // (point inside), which makes the B-spline nets reproduce the boundary rules.
    VectorXd newPoint(int a, int b) const
    {
        const auto half = [](int x) { return x >= 0 ? x / 2 : -((-x + 1) / 2); };
        const bool evenA = a % 2 == 0;
        const bool evenB = b % 2 == 0;
        const int a0 = half(a);
        const int b0 = half(b);
        VectorXd weights;
        bool found = false;
        if (evenA && evenB) {
            found = at(a0, b0) >= 0;
            if (found)
                weights = cfg.vertexPoint(at(a0, b0));
        } else if (!evenA && evenB) {
            found = at(a0, b0) >= 0 && at(a0 + 1, b0) >= 0 && hasSquareAlong(a0, b0, true);
            if (found)
                weights = cfg.edgePoint(at(a0, b0), at(a0 + 1, b0));
        } else if (evenA && !evenB) {
            found = at(a0, b0) >= 0 && at(a0, b0 + 1) >= 0 && hasSquareAlong(a0, b0, false);
            if (found)
                weights = cfg.edgePoint(at(a0, b0), at(a0, b0 + 1));
        } else {
            found = at(a0, b0) >= 0 && at(a0 + 1, b0) >= 0 && at(a0, b0 + 1) >= 0
                && cfg.facePointOf(at(a0, b0), at(a0 + 1, b0), at(a0, b0 + 1), weights);
        }
        if (found)
            return weights;
        if (a == -1 && l == 0)
            return 2.0 * newPoint(0, b) - newPoint(1, b);
        if (b == -1 && at(2, -1) < 0)
            return 2.0 * newPoint(a, 0) - newPoint(a, 1);
        std::ostringstream what;
        what << "position " << l << ": no point at (" << a << ", " << b << ")";
        fail(n, what.str());
    }

    // Whether the edge from (a0, b0) along u (or v) has a face on at least one side in the
    // configuration, so that its edge point can be formed.
    bool hasSquareAlong(int a0, int b0, bool alongU) const
    {
        const int from = at(a0, b0);
        const int to = alongU ? at(a0 + 1, b0) : at(a0, b0 + 1);
        for (const auto &face : cfg.faces) {
            const bool hasFrom = std::find(face.begin(), face.end(), from) != face.end();
            const bool hasTo = std::find(face.begin(), face.end(), to) != face.end();
            if (hasFrom && hasTo)
                return true;
        }
        return false;
    }

    Configuration cfg;
    std::map<std::pair<int, int>, int> lattice;
};

// Eigenvalues and eigenvectors (with the Jordan chain where the ring has one) of the ring block of
// a boundary corner with N edges, in decreasing order of the eigenvalues.
struct RingDecomposition
{
    VectorXd values;
    MatrixXd vectors;
    int jordan = -1;
};

RingDecomposition decomposeBoundaryRing(const MatrixXd &s, int n)
{
    const int size = static_cast<int>(s.rows());
    Eigen::EigenSolver<MatrixXd> solver(s, false);
    std::vector<double> sigma;
    for (Eigen::Index i = 0; i < solver.eigenvalues().size(); ++i) {
        const std::complex<double> value = solver.eigenvalues()[i];
        if (std::abs(value.imag()) > 1e-6)
            fail(n, "complex boundary eigenvalue");
        sigma.push_back(value.real());
    }
    std::sort(sigma.begin(), sigma.end(), std::greater<double>());

    double jordanValue = 0.0;
    const int expectedJordan = jordanIndex(n, &jordanValue);
    RingDecomposition result;
    result.values = VectorXd(size);
    result.vectors = MatrixXd::Zero(size, size);
    for (int first = 0; first < size;) {
        int last = first + 1;
        // A defective pair is split by about the square root of the rounding error.
        while (last < size
            && sigma[static_cast<size_t>(first)] - sigma[static_cast<size_t>(last)] < 1e-6)
            ++last;
        const int multiplicity = last - first;
        double mean = 0.0;
        for (int i = first; i < last; ++i)
            mean += sigma[static_cast<size_t>(i)];
        mean /= multiplicity;
        const bool holdsJordan = expectedJordan >= first && expectedJordan + 1 < last;
        if (holdsJordan) {
            if (std::abs(mean - jordanValue) > 1e-6)
                fail(n, "the repeated boundary eigenvalue is not where the evaluation expects it");
            mean = jordanValue;
        }
        const MatrixXd shifted = s - mean * MatrixXd::Identity(size, size);
        Eigen::JacobiSVD<MatrixXd> svd(shifted, Eigen::ComputeFullV);
        int geometric = 0;
        for (Eigen::Index i = 0; i < svd.singularValues().size(); ++i)
            geometric += svd.singularValues()[i] < 1e-8 ? 1 : 0;
        if (geometric != multiplicity - (holdsJordan ? 1 : 0))
            fail(n, "a boundary eigenvalue's eigenspace has an unexpected dimension");
        MatrixXd eigenBasis = svd.matrixV().rightCols(geometric);
        int column = first;
        if (holdsJordan) {
            // A generalized eigenvector v1 ((S - l)^2 v1 = 0, (S - l) v1 != 0) and its partner
            // v0 = (S - l) v1, so that S v1 = l v1 + v0.
            const MatrixXd square = shifted * shifted;
            const MatrixXd generalized = nullSpace(square, multiplicity, n);
            const MatrixXd outside
                = generalized - eigenBasis * (eigenBasis.transpose() * generalized);
            Eigen::Index best = 0;
            outside.colwise().norm().maxCoeff(&best);
            VectorXd v1 = outside.col(best);
            v1 /= v1.norm();
            VectorXd v0 = shifted * v1;
            const double scale = v0.norm();
            v0 /= scale;
            v1 /= scale;
            // The other eigenvectors of the cluster: the eigenspace without v0's direction.
            const MatrixXd rest = eigenBasis - v0 * (v0.transpose() * eigenBasis);
            Eigen::JacobiSVD<MatrixXd> restSvd(rest, Eigen::ComputeThinU);
            for (int i = first; i < last; ++i)
                result.values[i] = mean;
            int restColumn = 0;
            for (int i = first; i < last; ++i) {
                if (i == expectedJordan)
                    result.vectors.col(i) = v0;
                else if (i == expectedJordan + 1)
                    result.vectors.col(i) = v1;
                else
                    result.vectors.col(i) = restSvd.matrixU().col(restColumn++);
            }
            result.jordan = expectedJordan;
            first = last;
            continue;
        }
        for (; column < last; ++column) {
            result.values[column] = mean;
            result.vectors.col(column) = eigenBasis.col(column - first);
            if (column > 0)
                normalizeEigenVector(result.vectors.col(column));
        }
        first = last;
    }
    if (expectedJordan >= 0 && result.jordan != expectedJordan)
        fail(n, "no Jordan pair where the evaluation expects it");
    if (std::abs(result.values[0] - 1.0) > tolerance)
        fail(n, "the dominant boundary eigenvalue is not 1");
    result.vectors.col(0) /= result.vectors(0, 0);
    return result;
}

// The eigenvectors of an outer block for its known eigenvalues, in the stored order.
MatrixXd decomposeOuter(const MatrixXd &s12, int n)
{
    const int outer = static_cast<int>(s12.rows());
    const std::vector<double> &values = boundaryOuterEigenValues(outer);
    MatrixXd w = MatrixXd::Zero(outer, outer);
    std::vector<double> distinct(values);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (double value : distinct) {
        std::vector<int> columns;
        for (int i = 0; i < outer; ++i) {
            if (values[static_cast<size_t>(i)] == value)
                columns.push_back(i);
        }
        const MatrixXd basis = nullSpace(
            s12 - value * MatrixXd::Identity(outer, outer), static_cast<int>(columns.size()), n);
        for (size_t c = 0; c < columns.size(); ++c) {
            w.col(columns[c]) = basis.col(static_cast<Eigen::Index>(c));
            normalizeEigenVector(w.col(columns[c]));
        }
    }
    return w;
}

// What one boundary position stores: the mixed block of the inverse and the eigenbasis nets.
struct BoundaryPosition
{
    MatrixXd mixed; // (M - 2N) x 2N
    std::array<MatrixXd, 3> nets; // 16 x M each
};

struct BoundaryStructure
{
    VectorXd eigenValues; // 2N ring values, then the outer ones of the widest position
    MatrixXd ring; // 2N x 2N
    std::vector<BoundaryPosition> positions;
};

// The shared outer blocks of the inverse (W^-1) by number of outer points, taken from the first
// valence that has them; every later one must have the same outer block of the subdivision matrix.
struct OuterBlocks
{
    std::map<int, MatrixXd> subdivision; // S12 by size
    std::map<int, MatrixXd> vectors; // W by size
    std::map<int, MatrixXd> inverse; // W^-1 by size
};

BoundaryStructure computeBoundaryStructure(int n, OuterBlocks &outerBlocks)
{
    BoundaryStructure result;
    RingDecomposition ring;
    const int positions = n == 2 ? 1 : n / 2;
    for (int l = 0; l < positions; ++l) {
        const BoundaryPatch patch(n, l);
        const int m = patch.m;
        const int ringSize = 2 * n;
        const int outer = m - ringSize;
        const MatrixXd a = patch.subdivisionMatrix();
        if (a.topRightCorner(ringSize, outer).cwiseAbs().maxCoeff() != 0.0)
            fail(n, "the boundary ring depends on outer points");
        const MatrixXd s = a.topLeftCorner(ringSize, ringSize);
        const MatrixXd s11 = a.bottomLeftCorner(outer, ringSize);
        const MatrixXd s12 = a.bottomRightCorner(outer, outer);
        if (l == 0) {
            ring = decomposeBoundaryRing(s, n);
            result.ring = ring.vectors.fullPivLu().inverse();
        }
        if (!outerBlocks.subdivision.count(outer)) {
            outerBlocks.subdivision[outer] = s12;
            outerBlocks.vectors[outer] = decomposeOuter(s12, n);
            outerBlocks.inverse[outer] = outerBlocks.vectors[outer].fullPivLu().inverse();
        } else if ((outerBlocks.subdivision[outer] - s12).cwiseAbs().maxCoeff() != 0.0) {
            fail(n, "an outer block differs from the shared one");
        }
        const MatrixXd &w = outerBlocks.vectors[outer];
        const std::vector<double> &outerValues = boundaryOuterEigenValues(outer);

        // Outer parts of the ring vectors: (sigma - S12) u1 = S11 u0, and for the second vector of
        // the Jordan pair (sigma - S12) u1' = S11 u0' - u1.
        MatrixXd u1(outer, ringSize);
        for (int i = 0; i < ringSize; ++i) {
            const MatrixXd system = ring.values[i] * MatrixXd::Identity(outer, outer) - s12;
            VectorXd rhs = s11 * ring.vectors.col(i);
            if (i == ring.jordan + 1 && ring.jordan >= 0)
                rhs -= u1.col(i - 1);
            const VectorXd solution = system.completeOrthogonalDecomposition().solve(rhs);
            if ((system * solution - rhs).cwiseAbs().maxCoeff() > tolerance)
                fail(n, "the boundary subdivision matrix is defective beyond its Jordan pair");
            u1.col(i) = solution;
        }
        MatrixXd v = MatrixXd::Zero(m, m);
        v.topLeftCorner(ringSize, ringSize) = ring.vectors;
        v.bottomLeftCorner(outer, ringSize) = u1;
        v.bottomRightCorner(outer, outer) = w;
        MatrixXd jordan = MatrixXd::Zero(m, m);
        for (int i = 0; i < ringSize; ++i)
            jordan(i, i) = ring.values[i];
        for (int i = 0; i < outer; ++i)
            jordan(ringSize + i, ringSize + i) = outerValues[static_cast<size_t>(i)];
        if (ring.jordan >= 0)
            jordan(ring.jordan, ring.jordan + 1) = 1.0;

        BoundaryPosition stored;
        stored.mixed = -outerBlocks.inverse[outer] * u1 * result.ring;
        MatrixXd inverse = MatrixXd::Zero(m, m);
        inverse.topLeftCorner(ringSize, ringSize) = result.ring;
        inverse.bottomLeftCorner(outer, ringSize) = stored.mixed;
        inverse.bottomRightCorner(outer, outer) = outerBlocks.inverse[outer];
        const double eigenResidual = (a * v - v * jordan).cwiseAbs().maxCoeff();
        const double inverseResidual
            = (inverse * v - MatrixXd::Identity(m, m)).cwiseAbs().maxCoeff();
        if (!(eigenResidual <= tolerance) || !(inverseResidual <= tolerance)) {
            std::ostringstream what;
            what << "boundary position " << l << " check failed: |A V - V J| = " << eigenResidual
                 << ", |V^-1 V - I| = " << inverseResidual;
            fail(n, what.str());
        }
        for (int subPatch = 0; subPatch < 3; ++subPatch)
            stored.nets[static_cast<size_t>(subPatch)] = patch.net(subPatch) * v;
        result.positions.push_back(stored);
        if (l == positions - 1) {
            result.eigenValues = VectorXd(m);
            result.eigenValues.head(ringSize) = ring.values;
            for (int i = 0; i < outer; ++i)
                result.eigenValues[ringSize + i] = outerValues[static_cast<size_t>(i)];
        }
    }
    return result;
}

// The boundary table in its stored layout: the three shared outer blocks, then per N the
// eigenvalues, the ring block and per position the mixed block and the three nets.
std::vector<double> boundaryTable()
{
    OuterBlocks outerBlocks;
    std::vector<BoundaryStructure> structures;
    for (int n = minBoundaryValence; n <= maxBoundaryValence; ++n)
        structures.push_back(computeBoundaryStructure(n, outerBlocks));
    std::vector<double> table;
    const auto putRows = [&table](const MatrixXd &matrix) {
        for (Eigen::Index r = 0; r < matrix.rows(); ++r) {
            for (Eigen::Index c = 0; c < matrix.cols(); ++c)
                table.push_back(matrix(r, c));
        }
    };
    for (int outer : {5, 6, 7})
        putRows(outerBlocks.inverse.at(outer));
    for (const BoundaryStructure &structure : structures) {
        for (Eigen::Index i = 0; i < structure.eigenValues.size(); ++i)
            table.push_back(structure.eigenValues[i]);
        putRows(structure.ring);
        for (const BoundaryPosition &position : structure.positions) {
            putRows(position.mixed);
            // Per sub-patch, one block of 16 per control point.
            for (const MatrixXd &net : position.nets)
                putRows(net.transpose());
        }
    }
    return table;
}

void writeDouble(std::ostream &out, double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%a", value);
    out << text;
}

void writeLittleEndian(std::ostream &out, const void *data, size_t size)
{
    const auto *bytes = static_cast<const unsigned char *>(data);
    const std::uint16_t probe = 1;
    if (*reinterpret_cast<const unsigned char *>(&probe) == 1) {
        out.write(reinterpret_cast<const char *>(bytes), static_cast<std::streamsize>(size));
        return;
    }
    for (size_t i = size; i-- > 0;)
        out.put(static_cast<char>(bytes[i]));
}

void writeDataDouble(std::ostream &out, double value)
{
    writeLittleEndian(out, &value, sizeof value);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: facetry_eigendata_gen <source to write> <data file to write>\n";
        return 2;
    }
    try {
        std::vector<EigenStructure> structures;
        for (int valence = minValence; valence <= maxValence; ++valence)
            structures.push_back(computeEigenStructure(valence));

        std::ofstream source(argv[1], std::ios::trunc);
        source << "// Generated by facetry_eigendata_gen when the library is built; not edited by "
                  "hand.\n\n#include \"FacetryEigenData.h\"\n\nnamespace Facetry {\n\n"
                  "const double eigenData[eigenDataSize] = {\n";
        size_t written = 0;
        const auto put = [&](double value) {
            writeDouble(source, value);
            source << (++written % 4 == 0 ? ",\n" : ", ");
        };
        for (const EigenStructure &structure : structures) {
            const Eigen::Index k = structure.eigenValues.size();
            for (Eigen::Index i = 0; i < k; ++i)
                put(structure.eigenValues[i]);
            for (Eigen::Index i = 0; i < k; ++i) {
                for (Eigen::Index j = 0; j < k; ++j)
                    put(structure.inverseEigenVectors(i, j));
            }
            for (const MatrixXd &net : structure.nets) {
                for (Eigen::Index i = 0; i < k; ++i) {
                    for (Eigen::Index entry = 0; entry < 16; ++entry)
                        put(net(entry, i));
                }
            }
        }
        source << "};\n\nconst double boundaryEigenData[boundaryEigenDataSize] = {\n";
        const std::vector<double> boundary = boundaryTable();
        if (boundary.size() != 196702)
            throw std::runtime_error("the boundary table does not have its stored size");
        written = 0;
        for (double value : boundary)
            put(value);
        source << "};\n\n} // namespace Facetry\n";
        source.close();
        if (!source)
            throw std::runtime_error(std::string("cannot write ") + argv[1]);

        std::ofstream data(argv[2], std::ios::binary | std::ios::trunc);
        const std::int32_t count = maxValence;
        writeLittleEndian(data, &count, sizeof count);
        for (const EigenStructure &structure : structures) {
            const Eigen::Index k = structure.eigenValues.size();
            for (Eigen::Index i = 0; i < k; ++i)
                writeDataDouble(data, structure.eigenValues[i]);
            // Column by column: the weight of point j in projected point i at i + K*j.
            for (Eigen::Index j = 0; j < k; ++j) {
                for (Eigen::Index i = 0; i < k; ++i)
                    writeDataDouble(data, structure.inverseEigenVectors(i, j));
            }
            for (const MatrixXd &net : structure.nets) {
                for (Eigen::Index entry = 0; entry < 16; ++entry) {
                    for (Eigen::Index i = 0; i < k; ++i)
                        writeDataDouble(data, net(entry, i));
                }
            }
        }
        data.close();
        if (!data)
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
        std::cout << "eigenstructures of valences " << minValence << " to " << maxValence
                  << " and of boundary valences " << minBoundaryValence << " to "
                  << maxBoundaryValence << "\n";
    } catch (const std::exception &error) {
        std::cerr << "facetry_eigendata_gen: " << error.what() << '\n';
        std::remove(argv[1]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
