// Computes the eigenstructures of the Catmull-Clark subdivision matrix around an interior
// extraordinary vertex of valence N = 3 .. 50, the data of exact limit-surface evaluation, and
// writes them in the two forms the library reads:
// - a C++ source that defines Facetry::eigenData (layout in FacetryEigenData.h), compiled into
//   the geometry library as its built-in table;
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
// Usage: facetry_eigendata_gen <source to write> <data file to write>

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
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

// The control configuration of one valence: points numbered in the evaluator's order, the N
// faces around P00 and the five regular faces beyond the quad's far side, all counter-clockwise.
//
// Point 0 is P00. Ring face s (s = 0 .. N-1, taken clockwise, so that the evaluated quad is face
// 1) has the cycle P00, e(s+1), f(s), e(s), with its edge point e(s) = 2s + 1 and its face point
// f(s) = 2s + 2 and e(N) = e(0). In the quad's lattice (u from P00 to P10 = 5, v from P00 to P01
// = 3) the outer points 2N+1 .. 2N+7 sit at (2,2), (2,1), (2,0), (2,-1), (1,2), (0,2), (-1,2).
class Configuration
{
public:
    explicit Configuration(int valence)
        : n(valence)
        , k(2 * valence + 8)
    {
        for (int s = 0; s < n; ++s)
            faces.push_back({0, edgePoint(s + 1), 2 * s + 2, edgePoint(s)});
        const int q = 2 * n; // outer point 2N + j is q + j
        faces.push_back({5, q + 3, q + 2, 4}); // [1,2] x [0,1]
        faces.push_back({4, q + 2, q + 1, q + 5}); // [1,2] x [1,2]
        faces.push_back({3, 4, q + 5, q + 6}); // [0,1] x [1,2]
        faces.push_back({6, q + 4, q + 3, 5}); // [1,2] x [-1,0]
        faces.push_back({2, 3, q + 6, q + 7}); // [-1,0] x [1,2]
    }

    int edgePoint(int sector) const { return 2 * (sector % n) + 1; }

    // Weights of a face point, an edge point and a vertex point of one Catmull-Clark step over
    // the K control points.
    VectorXd facePoint(const std::array<int, 4> &face) const
    {
        VectorXd weights = VectorXd::Zero(k);
        for (int corner : face)
            weights[corner] += 0.25;
        return weights;
    }

    VectorXd facePointOf(int a, int b, int c) const { return facePoint(faceWith(a, b, c)); }

    VectorXd edgePoint(int a, int b) const
    {
        VectorXd weights = VectorXd::Zero(k);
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
            fail(n, "edge point of a border edge");
        return weights;
    }

    VectorXd vertexPoint(int v) const
    {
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
            fail(n, "vertex point of a border vertex");
        VectorXd weights = VectorXd::Zero(k);
        weights[v] += (valence - 2.0) / valence;
        for (int neighbour : neighbours)
            weights[neighbour] += 1.0 / (valence * valence);
        for (const auto *face : around)
            weights += facePoint(*face) / (valence * valence);
        return weights;
    }

    const int n;
    const int k;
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

    // The face with corners a, b and c.
    const std::array<int, 4> &faceWith(int a, int b, int c) const
    {
        for (const auto &face : faces) {
            const auto has = [&face](int corner) {
                return std::find(face.begin(), face.end(), corner) != face.end();
            };
            if (has(a) && has(b) && has(c))
                return face;
        }
        fail(n, "no such face");
    }
};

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
        {1, -1, 6}, {0, -1, cfg.edgePoint(3)}, {-1, 0, 1}, {-1, 1, 2}};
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
    const Configuration cfg(valence);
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
        std::cout << "eigenstructures of valences " << minValence << " to " << maxValence << ": "
                  << written << " values\n";
    } catch (const std::exception &error) {
        std::cerr << "facetry_eigendata_gen: " << error.what() << '\n';
        std::remove(argv[1]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
