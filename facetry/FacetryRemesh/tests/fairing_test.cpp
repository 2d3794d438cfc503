// Fairing of lofted base meshes: the energy weights, the constraint rows of corners and curve
// vertices, the assembled system, the sparse solve, and fairMesh on small hand-marked meshes.

#include "FacetryFairing.h"

#include "FacetryFairingImpl.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include "test_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Facetry {
struct FairingInternalAccess
{
    using Impl = Fairing::Impl;
};
} // namespace Facetry

using namespace Facetry;
using Impl = FairingInternalAccess::Impl;

namespace {

constexpr double pi = 3.14159265358979323846;

// Heights without symmetry, so that no weight agrees with another by accident.
float bumpy(int x, int y)
{
    return 0.1f * float((x * 7 + y * 3) % 5) + 0.05f * float(x * y % 3);
}

// width x height unit quads; vertex (x, y) has index y * (width + 1) + x.
SharedPointer<Mesh> gridOf(int width, int height, float (*z)(int, int) = bumpy)
{
    return gridMeshOf(width, height, z, withNormals | everyFaceTaken);
}

// n quads around vertex 0: ring vertex j (1 + j) at angle j pi / n, the even ones on the spokes,
// so vertex 0's edge neighbours are the even ring vertices and its face neighbours the odd ones.
SharedPointer<Mesh> fanOf(int n)
{
    std::vector<Vec3> points = {{0, 0, 0.3f}};
    for (int j = 0; j < 2 * n; ++j) {
        const double angle = j * pi / n;
        points.emplace_back(float(std::cos(angle)), float(std::sin(angle)), 0.05f * float(j % 3));
    }
    const auto ring = [n](int j) { return 1 + (j % (2 * n)); };
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < n; ++i)
        faces.push_back({0, ring(2 * i), ring(2 * i + 1), ring(2 * i + 2)});
    return meshOf(points, faces, withNormals | everyFaceTaken);
}

// The fan with a second ring of quads outside it, so that every vertex has three edges or more.
SharedPointer<Mesh> polarOf(int n)
{
    std::vector<Vec3> points = {{0, 0, 1}};
    for (int r = 1; r <= 2; ++r) {
        for (int j = 0; j < 2 * n; ++j) {
            const double angle = j * pi / n;
            points.emplace_back(
                float(r * std::cos(angle)), float(r * std::sin(angle)), 0.05f * float((j + r) % 3));
        }
    }
    const auto ring1 = [n](int j) { return 1 + (j % (2 * n)); };
    const auto ring2 = [n](int j) { return 1 + 2 * n + (j % (2 * n)); };
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < n; ++i)
        faces.push_back({0, ring1(2 * i), ring1(2 * i + 1), ring1(2 * i + 2)});
    for (int j = 0; j < 2 * n; ++j)
        faces.push_back({ring1(j), ring2(j), ring2(j + 1), ring1(j + 1)});
    return meshOf(points, faces, withNormals | everyFaceTaken);
}

MeshKernel &kernelOf(const SharedPointer<Mesh> &mesh)
{
    return mesh->getMeshData().data();
}

using VertexPair = std::pair<int, int>;

// What lofting marks on a base mesh. multiFaces: -1 leaves the property out.
struct Network
{
    std::vector<int> controls;
    std::vector<int> corners;
    std::vector<VertexPair> curveEdges;
    std::vector<VertexPair> sharpEdges;
    int multiFaces = 1;
};

OpenMesh::EdgeHandle edgeOf(MeshKernel &kernel, VertexPair pair)
{
    const OpenMesh::HalfedgeHandle halfedge = kernel.find_halfedge(
        OpenMesh::VertexHandle(pair.first), OpenMesh::VertexHandle(pair.second));
    EXPECT_TRUE(halfedge.is_valid()) << pair.first << "-" << pair.second;
    return kernel.edge_handle(halfedge);
}

void markNetwork(const SharedPointer<Mesh> &mesh, const Network &network)
{
    MeshKernel &kernel = kernelOf(mesh);
    const auto find = [&kernel](auto &handle, const char *name) {
        if (!kernel.get_property_handle(handle, name))
            kernel.add_property(handle, name);
    };
    OpenMesh::VPropHandleT<InitializedBool> control, corner;
    OpenMesh::EPropHandleT<InitializedBool> curve, sharp;
    find(control, MeshPropertyName::networkControl);
    find(corner, MeshPropertyName::networkCorner);
    find(curve, MeshPropertyName::networkEdge);
    find(sharp, MeshPropertyName::edgeSharpness);
    for (int v : network.controls)
        kernel.property(control, OpenMesh::VertexHandle(v)).value = true;
    for (int v : network.corners)
        kernel.property(corner, OpenMesh::VertexHandle(v)).value = true;
    for (VertexPair pair : network.curveEdges)
        kernel.property(curve, edgeOf(kernel, pair)).value = true;
    for (VertexPair pair : network.sharpEdges)
        kernel.property(sharp, edgeOf(kernel, pair)).value = true;
    if (network.multiFaces >= 0) {
        OpenMesh::MPropHandleT<InitializedBool> multiFaces;
        find(multiFaces, MeshPropertyName::multiFaces);
        kernel.property(multiFaces).value = network.multiFaces != 0;
    }
}

std::vector<OpenMesh::Vec3f> positionsOf(const SharedPointer<Mesh> &mesh)
{
    const MeshKernel &kernel = kernelOf(mesh);
    std::vector<OpenMesh::Vec3f> points;
    for (size_t v = 0; v < kernel.n_vertices(); ++v)
        points.push_back(kernel.point(OpenMesh::VertexHandle(int(v))));
    return points;
}

// The constraint rows B (3C x 3N) and their right-hand side c, as the fairing of the mesh now
// would build them.
struct Constraints
{
    Eigen::MatrixXd basis;
    Eigen::VectorXd c;
    std::vector<unsigned> controlIndex;
};

Constraints constraintsOf(const SharedPointer<Mesh> &mesh, unsigned d = 3)
{
    Impl impl(mesh);
    impl.numberVertices();
    Impl::Entries entries;
    Constraints result;
    impl.createBasisMatrix(entries, result.c, d);
    Impl::SparseMatrix basis(d * impl.controlCount, d * impl.vertexCount);
    basis.setFromTriplets(entries.begin(), entries.end());
    result.basis = Eigen::MatrixXd(basis);
    result.controlIndex = impl.controlIndex;
    return result;
}

// The two-face base mesh: 4 x 2 quads split by the curve x = 2 into two network faces of 2 x 2
// quads, with the borders as curves.
//   10 11 12 13 14
//    5  6  7  8  9
//    0  1  2  3  4
// Vertices 6 and 8 are free. The middle curve is sharp, so 7 is creased; the bottom curve is
// sharp next to 2, which has three creases; 12 has one and takes the corner rule (valence 3).
Network twoFaceNetwork()
{
    Network network;
    network.controls = {0, 1, 2, 3, 4, 5, 7, 9, 10, 11, 12, 13, 14};
    network.corners = {0, 2, 4, 10, 12, 14};
    network.curveEdges = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {10, 11}, {11, 12}, {12, 13}, {13, 14},
        {0, 5}, {5, 10}, {4, 9}, {9, 14}, {2, 7}, {7, 12}};
    network.sharpEdges = {{2, 7}, {7, 12}, {1, 2}, {2, 3}};
    return network;
}

SharedPointer<Mesh> twoFaceMesh()
{
    SharedPointer<Mesh> mesh = gridOf(4, 2);
    markNetwork(mesh, twoFaceNetwork());
    return mesh;
}

double distance(const OpenMesh::Vec3f &a, const OpenMesh::Vec3f &b)
{
    return double((a - b).norm());
}

bool finite(const OpenMesh::Vec3f &p)
{
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// --- energy weights

TEST(FairingWeights, CalcParamsFollowsTheRingHarmonics)
{
    const double third = 1.0 / 3.0;
    struct Case
    {
        const char *name;
        unsigned centre, index, n, p;
        double a, b, c;
    };
    const Case cases[] = {
        // The vertex itself, whatever the valence and position.
        {"centre", 5, 5, 4, 3, 0.0, 0.0, -1.0},
        {"centre at position 0", 0, 0, 7, 0, 0.0, 0.0, -1.0},
        // Valence 4: 0.25 cos(p pi), 0.25 sin(p pi) (zero up to rounding), 1/4.
        {"valence 4, p 1", 0, 1, 4, 1, -0.25, 0.0, 0.25},
        {"valence 4, p 2", 0, 2, 4, 2, 0.25, 0.0, 0.25},
        {"valence 4, p 3", 0, 3, 4, 3, -0.25, 0.0, 0.25},
        {"valence 4, p 4", 0, 4, 4, 4, 0.25, 0.0, 0.25},
        // Valence 3, p 1: (2/3) cos(4 pi / 3) = -1/3, (2/3) sin(4 pi / 3) = -sqrt(3)/3.
        {"valence 3, p 1", 0, 1, 3, 1, -third, -std::sqrt(3.0) / 3.0, third},
        // Valence 5, p 2: 0.4 cos(8 pi / 5) = 0.4 cos(288 deg), 0.4 sin(288 deg), 1/5.
        {"valence 5, p 2", 9, 3, 5, 2, 0.4 * 0.30901699437494745, -0.4 * 0.95105651629515353, 0.2},
        // Valence 6, p 3: the angle 2 pi; (1/3, 0, 1/6).
        {"valence 6, p 3", 1, 0, 6, 3, third, 0.0, 1.0 / 6.0},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        double a = 7.0, b = 7.0, c = 7.0;
        Impl::calcParams(test.centre, test.index, test.n, test.p, a, b, c);
        EXPECT_NEAR(a, test.a, 1e-12);
        EXPECT_NEAR(b, test.b, 1e-12);
        EXPECT_NEAR(c, test.c, 1e-12);
    }
}

// --- constraint rows

TEST(FairingConstraints, RowsOfCornersAndCurveVertices)
{
    // 3 x 3 grid:  6 7 8 / 3 4 5 / 0 1 2 (bottom row first).
    const double ninth = 1.0 / 9.0;
    struct Case
    {
        const char *name;
        SharedPointer<Mesh> (*build)();
        Network network;
        int vertex;
        std::map<int, double> row;
    };
    const auto grid = [] { return gridOf(2, 2); };
    const auto fan5 = [] { return fanOf(5); };
    const auto fan6 = [] { return fanOf(6); };
    std::vector<Case> cases = {
        // Catmull-Clark limit mask of a regular vertex.
        {"corner of valence 4", grid, {{4}, {4}, {}, {}}, 4,
            {{4, 4 * ninth}, {1, ninth}, {3, ninth}, {5, ninth}, {7, ninth}, {0, 1.0 / 36},
                {2, 1.0 / 36}, {6, 1.0 / 36}, {8, 1.0 / 36}}},
        // 4/45 per spoke, 1/45 per face vertex, 1 - 20/45 - 5/45 = 4/9 for itself.
        {"corner of valence 5", fan5, {{0}, {0}, {}, {}}, 0,
            {{0, 4 * ninth}, {1, 4.0 / 45}, {3, 4.0 / 45}, {5, 4.0 / 45}, {7, 4.0 / 45},
                {9, 4.0 / 45}, {2, 1.0 / 45}, {4, 1.0 / 45}, {6, 1.0 / 45}, {8, 1.0 / 45},
                {10, 1.0 / 45}}},
        // A single crease does not hold a corner.
        {"corner with one crease", grid, {{4}, {4}, {}, {{3, 4}}}, 4,
            {{4, 4 * ninth}, {1, ninth}, {3, ninth}, {5, ninth}, {7, ninth}, {0, 1.0 / 36},
                {2, 1.0 / 36}, {6, 1.0 / 36}, {8, 1.0 / 36}}},
        // Two edges only: the curve rule, here with both neighbours on one side (5/6, 1/12 each),
        // not the corner rule's 1/2, 2/9, 1/18.
        {"corner of valence 2", grid, {{0}, {0}, {}, {}}, 0,
            {{0, 5.0 / 6}, {1, 1.0 / 12}, {3, 1.0 / 12}}},
        // 2/3 for itself, 1/6 for the neighbour on each side, nothing along the curve.
        {"curve vertex", grid, {{4}, {}, {{3, 4}, {4, 5}}, {}}, 4,
            {{4, 2.0 / 3}, {1, 1.0 / 6}, {7, 1.0 / 6}}},
        // A side of two neighbours shares its 1/6.
        {"curve vertex with two neighbours a side", fan6, {{0}, {}, {{0, 1}, {0, 7}}, {}}, 0,
            {{0, 2.0 / 3}, {3, 1.0 / 12}, {5, 1.0 / 12}, {9, 1.0 / 12}, {11, 1.0 / 12}}},
        // Sides of one and of three neighbours.
        {"curve vertex with unequal sides", fan6, {{0}, {}, {{0, 1}, {0, 5}}, {}}, 0,
            {{0, 2.0 / 3}, {3, 1.0 / 6}, {7, 1.0 / 18}, {9, 1.0 / 18}, {11, 1.0 / 18}}},
        // On the border: one side only, 5/6 for itself.
        {"curve vertex on the border", grid, {{1}, {}, {{0, 1}, {1, 2}}, {}}, 1,
            {{1, 5.0 / 6}, {4, 1.0 / 6}}},
        {"creased corner", grid, {{4}, {4}, {}, {{3, 4}, {4, 5}}}, 4, {{4, 1.0}}},
        {"creased curve vertex", grid, {{4}, {}, {{3, 4}, {4, 5}}, {{3, 4}, {4, 5}}}, 4,
            {{4, 1.0}}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        SharedPointer<Mesh> mesh = test.build();
        markNetwork(mesh, test.network);
        const Constraints constraints = constraintsOf(mesh);
        const unsigned j = constraints.controlIndex[size_t(test.vertex)];
        ASSERT_NE(j, Impl::noIndex);
        const OpenMesh::Vec3f position = kernelOf(mesh).point(OpenMesh::VertexHandle(test.vertex));
        for (int k = 0; k < 3; ++k) {
            const Eigen::Index row = 3 * j + k;
            for (Eigen::Index column = 0; column < constraints.basis.cols(); ++column) {
                const auto expected = test.row.find(int(column / 3));
                const double weight
                    = column % 3 == k && expected != test.row.end() ? expected->second : 0.0;
                EXPECT_NEAR(constraints.basis(row, column), weight, 1e-12)
                    << "coordinate " << k << ", vertex " << column / 3;
            }
            EXPECT_NEAR(constraints.c[row], position[k], 1e-7);
        }
    }
}

TEST(FairingConstraints, RightHandSideBeyondThreeCoordinates)
{
    // Six coordinates per vertex: the position, then the vertex normal; beyond six, zero.
    SharedPointer<Mesh> mesh = gridOf(2, 2);
    markNetwork(mesh, {{4}, {4}, {}, {}});
    const OpenMesh::Vec3f position = kernelOf(mesh).point(OpenMesh::VertexHandle(4));
    const OpenMesh::Vec3f normal = kernelOf(mesh).normal(OpenMesh::VertexHandle(4));
    const Constraints six = constraintsOf(mesh, 6);
    ASSERT_EQ(six.c.size(), 6);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(six.c[k], position[k], 1e-7);
        EXPECT_NEAR(six.c[3 + k], normal[k], 1e-7);
        // The weights repeat for every coordinate: 4/9 for the vertex itself.
        EXPECT_NEAR(six.basis(3 + k, 6 * 4 + 3 + k), 4.0 / 9.0, 1e-12);
    }
    const Constraints seven = constraintsOf(mesh, 7);
    ASSERT_EQ(seven.c.size(), 7);
    EXPECT_EQ(seven.c.cwiseAbs().maxCoeff(), 0.0);
}

TEST(FairingConstraints, CreaseCounts)
{
    // The centre of the 3 x 3 grid with 0 to 4 of its edges sharp.
    const std::vector<VertexPair> spokes = {{4, 1}, {4, 3}, {4, 5}, {4, 7}};
    for (size_t sharp = 0; sharp <= spokes.size(); ++sharp) {
        SCOPED_TRACE(sharp);
        SharedPointer<Mesh> mesh = gridOf(2, 2);
        markNetwork(mesh,
            {{}, {}, {}, std::vector<VertexPair>(spokes.begin(), spokes.begin() + long(sharp))});
        Impl impl(mesh);
        EXPECT_EQ(impl.isCreasedVertex(OpenMesh::VertexHandle(4)), sharp >= 2);
        EXPECT_EQ(impl.isCreasedCorner(OpenMesh::VertexHandle(4)), sharp >= 3);
    }
    EXPECT_TRUE(Impl::isValidIdx({}, 3));
    EXPECT_TRUE(Impl::isValidIdx({1, 2, 4}, 3));
    EXPECT_FALSE(Impl::isValidIdx({1, 3, 4}, 3));
}

// --- the assembled system

TEST(FairingSystem, HoldsTheEntriesOfTheDenseSystem)
{
    // 3 x 3 grid with a sharp border: every border vertex is creased, so only the centre (valence
    // 4, ring 1 3 5 7 in some turn) adds energy: per coordinate, with the forms u = mean - centre,
    // a = 0.25 (-n1 + n2 - n3 + n4):
    //   centre-centre 1, centre-neighbour -1/4,
    //   neighbour-itself and opposite neighbours 1/16 + 1/16 = 1/8,
    //   adjacent neighbours -1/16 + 1/16 = 0, which a dense matrix would not hand over either.
    // Vertex 0, creased, is the one control vertex: its row holds 1 at its own variable.
    SharedPointer<Mesh> mesh = gridOf(2, 2);
    Network network;
    network.controls = {0};
    network.sharpEdges = {{0, 1}, {1, 2}, {2, 5}, {5, 8}, {8, 7}, {7, 6}, {6, 3}, {3, 0}};
    markNetwork(mesh, network);
    Impl impl(mesh);
    impl.numberVertices();
    Impl::SparseMatrix system;
    Eigen::VectorXd rightHandSide;
    impl.buildSystem(system, rightHandSide);
    ASSERT_EQ(system.rows(), 27 + 3);
    ASSERT_EQ(system.cols(), 27 + 3);

    std::map<VertexPair, double> energy = {{{4, 4}, 1.0}};
    for (int m : {1, 3, 5, 7}) {
        energy[{4, m}] = energy[{m, 4}] = -0.25;
        energy[{m, m}] = 0.125;
    }
    for (VertexPair opposite : {VertexPair {1, 7}, VertexPair {3, 5}}) {
        energy[opposite] = energy[{opposite.second, opposite.first}] = 0.125;
    }
    int expectedEntries = 0;
    for (int k = 0; k < 3; ++k) {
        for (const auto &entry : energy) {
            EXPECT_NEAR(system.coeff(3 * entry.first.first + k, 3 * entry.first.second + k),
                entry.second, 1e-12);
            ++expectedEntries;
        }
        EXPECT_EQ(system.coeff(27 + k, k), 1.0);
        EXPECT_EQ(system.coeff(k, 27 + k), 1.0);
        expectedEntries += 2;
        EXPECT_NEAR(
            rightHandSide[27 + k], kernelOf(mesh).point(OpenMesh::VertexHandle(0))[k], 1e-7);
    }
    // Nothing else is stored, no stored entry is 0, and the right-hand side is zero above.
    EXPECT_EQ(system.nonZeros(), expectedEntries);
    for (int column = 0; column < system.outerSize(); ++column) {
        for (Impl::SparseMatrix::InnerIterator it(system, column); it; ++it)
            EXPECT_NE(it.value(), 0.0) << it.row() << ", " << it.col();
    }
    EXPECT_EQ(rightHandSide.head(27).cwiseAbs().maxCoeff(), 0.0);
}

TEST(FairingSystem, EnergyIsSymmetricAndIgnoresTranslation)
{
    // Every vertex of the double polar mesh has three edges or more, so each form it adds sums
    // to zero over a translation; the energy has the same weight for (u, v) as for (v, u).
    for (int n : {3, 4, 5, 6}) {
        SCOPED_TRACE(n);
        SharedPointer<Mesh> mesh = polarOf(n);
        markNetwork(mesh, {{1}, {}, {}, {}});
        Impl impl(mesh);
        impl.numberVertices();
        Impl::Entries entries;
        impl.createFairnessMatrix(entries, 3);
        const Eigen::Index size = 3 * Eigen::Index(impl.vertexCount);
        Impl::SparseMatrix energy(size, size);
        energy.setFromTriplets(entries.begin(), entries.end());
        const Eigen::MatrixXd dense(energy);
        EXPECT_LT((dense - dense.transpose()).cwiseAbs().maxCoeff(), 1e-12);
        for (int k = 0; k < 3; ++k) {
            Eigen::VectorXd shift = Eigen::VectorXd::Zero(size);
            for (Eigen::Index v = 0; v < size / 3; ++v)
                shift[3 * v + k] = 1.0;
            EXPECT_LT((dense * shift).cwiseAbs().maxCoeff(), 1e-12);
        }
        // And it is not empty: moving the centre alone costs energy.
        Eigen::VectorXd bump = Eigen::VectorXd::Zero(size);
        bump[2] = 1.0;
        EXPECT_GT(bump.dot(dense * bump), 0.5);
    }
}

TEST(FairingSystem, SolveReportsFailure)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *name;
        int size;
        std::vector<Eigen::Triplet<double>> entries;
        std::vector<double> rightHandSide;
        bool solved;
        std::vector<double> solution;
    };
    const Case cases[] = {
        {"regular", 2, {{0, 0, 2.0}, {1, 1, 4.0}, {0, 1, 1.0}}, {4.0, 8.0}, true, {1.0, 2.0}},
        // Zero diagonal, as in the multiplier block: pivoting finds the way.
        {"indefinite", 2, {{0, 1, 1.0}, {1, 0, 1.0}}, {3.0, 5.0}, true, {5.0, 3.0}},
        // An unknown that appears nowhere.
        {"empty column", 2, {{0, 0, 1.0}, {1, 0, 1.0}}, {1.0, 1.0}, false, {}},
        // Rows that are multiples of each other: the second pivot is exactly zero.
        {"dependent rows", 2, {{0, 0, 1.0}, {0, 1, 2.0}, {1, 0, 2.0}, {1, 1, 4.0}}, {1.0, 2.0},
            false, {}},
        {"not a number on the right", 2, {{0, 0, 1.0}, {1, 1, 1.0}}, {nan, 1.0}, false, {}},
        {"infinite on the right", 2, {{0, 0, 1.0}, {1, 1, 1.0}}, {1.0, HUGE_VAL}, false, {}},
        {"right-hand side of the wrong size", 2, {{0, 0, 1.0}, {1, 1, 1.0}}, {1.0}, false, {}},
        {"empty system", 0, {}, {}, false, {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        Impl::SparseMatrix system(test.size, test.size);
        system.setFromTriplets(test.entries.begin(), test.entries.end());
        const Eigen::VectorXd rightHandSide = Eigen::Map<const Eigen::VectorXd>(
            test.rightHandSide.data(), Eigen::Index(test.rightHandSide.size()));
        Eigen::VectorXd x = Eigen::VectorXd::Constant(3, 7.0);
        EXPECT_EQ(Impl::solveLinearEq(system, rightHandSide, x), test.solved);
        if (!test.solved) {
            EXPECT_TRUE(x.size() == 3 && (x.array() == 7.0).all()) << "a failed solve leaves x";
            continue;
        }
        ASSERT_EQ(x.size(), Eigen::Index(test.solution.size()));
        for (size_t i = 0; i < test.solution.size(); ++i)
            EXPECT_NEAR(x[Eigen::Index(i)], test.solution[i], 1e-12);
    }
}

TEST(FairingSystem, ExportMatrixWritesRowsAsText)
{
    const std::string path = testing::TempDir() + "fairing_matrix.txt";
    Eigen::MatrixXd matrix(2, 3);
    matrix << 1.0, -2.5, 0.0, 4.0, 0.125, 6.0;
    Impl::exportMatrix(matrix, path);
    std::ifstream file(path);
    std::string line;
    std::vector<std::vector<double>> rows;
    while (std::getline(file, line)) {
        std::istringstream values(line);
        rows.emplace_back();
        for (double value; values >> value;)
            rows.back().push_back(value);
    }
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<double> {1.0, -2.5, 0.0}));
    EXPECT_EQ(rows[1], (std::vector<double> {4.0, 0.125, 6.0}));
    std::remove(path.c_str());

    testing::internal::CaptureStdout();
    Impl::exportMatrix(matrix, testing::TempDir() + "no_such_folder/matrix.txt");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to open file");
}

// --- fairMesh

TEST(FairMesh, HoldsTheNetworkLimitPointsAndMovesTheRest)
{
    SharedPointer<Mesh> mesh = twoFaceMesh();
    const std::vector<OpenMesh::Vec3f> before = positionsOf(mesh);
    const Constraints constraints = constraintsOf(mesh);
    const unsigned long long generation = mesh->editGeneration();

    Fairing().fairMesh(mesh);

    const std::vector<OpenMesh::Vec3f> after = positionsOf(mesh);
    Eigen::VectorXd x(3 * Eigen::Index(after.size()));
    for (size_t v = 0; v < after.size(); ++v) {
        ASSERT_TRUE(finite(after[v])) << v;
        for (int k = 0; k < 3; ++k)
            x[3 * Eigen::Index(v) + k] = double(after[v][k]);
    }
    const Eigen::VectorXd residual = constraints.basis * x - constraints.c;
    for (Eigen::Index row = 0; row < residual.size(); ++row)
        EXPECT_NEAR(residual[row], 0.0, 1e-4) << "constraint row " << row;
    // Creased network vertices stay; the free interior vertices move.
    EXPECT_LT(distance(after[2], before[2]), 1e-6);
    EXPECT_LT(distance(after[7], before[7]), 1e-6);
    EXPECT_GT(distance(after[6], before[6]), 1e-3);
    EXPECT_GT(distance(after[8], before[8]), 1e-3);
    EXPECT_GT(mesh->editGeneration(), generation);
}

TEST(FairMesh, StrayAndDeletedVerticesStayOutOfTheSystem)
{
    // The two-face mesh, then two vertices without edges (one marked as a network vertex) and a
    // quad deleted with its vertices: the mesh is faired as without them, and they keep their
    // positions (a vertex without edges would have a weight on itself alone and go to the
    // origin; a deleted one an empty row).
    SharedPointer<Mesh> plain = twoFaceMesh();
    Fairing().fairMesh(plain);
    const std::vector<OpenMesh::Vec3f> expected = positionsOf(plain);

    SharedPointer<Mesh> mesh = twoFaceMesh();
    const VertexHandle stray = mesh->addVertex(Vec3(5.0f, 5.0f, 5.0f));
    mesh->addVertex(Vec3(-5.0f, 5.0f, 5.0f));
    std::vector<VertexHandle> quad;
    for (int i = 0; i < 4; ++i)
        quad.push_back(mesh->addVertex(Vec3(10.0f + float(i % 2), float(i / 2), 1.0f)));
    const FaceHandle extra = mesh->addFace({quad[0], quad[1], quad[3], quad[2]});
    ASSERT_TRUE(extra.isValid());
    mesh->deleteFace(extra, true);
    // Marks on them must not bring them into the system either.
    MeshKernel &kernel = kernelOf(mesh);
    OpenMesh::VPropHandleT<InitializedBool> control;
    ASSERT_TRUE(kernel.get_property_handle(control, MeshPropertyName::networkControl));
    kernel.property(control, cvt(stray)).value = true;
    kernel.property(control, cvt(quad[0])).value = true;
    const std::vector<OpenMesh::Vec3f> before = positionsOf(mesh);

    Fairing().fairMesh(mesh);

    const std::vector<OpenMesh::Vec3f> after = positionsOf(mesh);
    ASSERT_EQ(after.size(), expected.size() + 6);
    for (size_t v = 0; v < expected.size(); ++v)
        EXPECT_LT(distance(after[v], expected[v]), 1e-5) << v;
    for (size_t v = expected.size(); v < after.size(); ++v)
        EXPECT_EQ(after[v], before[v]) << v;
}

TEST(FairMesh, LeavesThePositionsWhenItMustNotOrCannotFair)
{
    struct Case
    {
        const char *name;
        // Edits the marked two-face mesh.
        void (*edit)(const SharedPointer<Mesh> &);
    };
    const Case cases[] = {
        {"multi_faces false",
            [](const SharedPointer<Mesh> &mesh) {
                OpenMesh::MPropHandleT<InitializedBool> multiFaces;
                kernelOf(mesh).get_property_handle(multiFaces, MeshPropertyName::multiFaces);
                kernelOf(mesh).property(multiFaces).value = false;
            }},
        {"multi_faces missing",
            [](const SharedPointer<Mesh> &mesh) {
                OpenMesh::MPropHandleT<InitializedBool> multiFaces;
                kernelOf(mesh).get_property_handle(multiFaces, MeshPropertyName::multiFaces);
                kernelOf(mesh).remove_property(multiFaces);
            }},
        // Every vertex creased: no energy, and the free vertices 6 and 8 in no row.
        {"singular system",
            [](const SharedPointer<Mesh> &mesh) {
                OpenMesh::EPropHandleT<InitializedBool> sharp;
                kernelOf(mesh).get_property_handle(sharp, MeshPropertyName::edgeSharpness);
                for (auto edge : kernelOf(mesh).edges())
                    kernelOf(mesh).property(sharp, edge).value = true;
            }},
        {"control vertex not a number",
            [](const SharedPointer<Mesh> &mesh) {
                kernelOf(mesh).set_point(OpenMesh::VertexHandle(0),
                    OpenMesh::Vec3f(0, std::numeric_limits<float>::quiet_NaN(), 0));
            }},
        {"control vertex infinite",
            [](const SharedPointer<Mesh> &mesh) {
                kernelOf(mesh).set_point(OpenMesh::VertexHandle(11),
                    OpenMesh::Vec3f(std::numeric_limits<float>::infinity(), 1, 0));
            }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        SharedPointer<Mesh> mesh = twoFaceMesh();
        test.edit(mesh);
        const std::vector<OpenMesh::Vec3f> before = positionsOf(mesh);
        Fairing().fairMesh(mesh);
        const std::vector<OpenMesh::Vec3f> after = positionsOf(mesh);
        ASSERT_EQ(after.size(), before.size());
        for (size_t v = 0; v < before.size(); ++v) {
            for (int k = 0; k < 3; ++k) {
                // Untouched values, the non-finite ones included.
                EXPECT_TRUE(after[v][k] == before[v][k]
                    || (std::isnan(after[v][k]) && std::isnan(before[v][k])))
                    << "vertex " << v;
            }
        }
        OpenMesh::MPropHandleT<InitializedBool> multiFaces;
        EXPECT_TRUE(kernelOf(mesh).get_property_handle(multiFaces, MeshPropertyName::multiFaces));
    }
}

TEST(FairMesh, AddsMissingPropertiesAllFalse)
{
    struct Case
    {
        const char *name;
        SharedPointer<Mesh> mesh;
    };
    SharedPointer<Mesh> isolated(new Mesh);
    isolated->addVertex(Vec3(1.0f, 2.0f, 3.0f));
    const Case cases[] = {
        {"bare grid", gridOf(2, 2)},
        {"empty mesh", SharedPointer<Mesh>(new Mesh)},
        {"vertex without edges", isolated},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const std::vector<OpenMesh::Vec3f> before = positionsOf(test.mesh);
        Fairing().fairMesh(test.mesh);
        EXPECT_EQ(positionsOf(test.mesh), before);
        MeshKernel &kernel = kernelOf(test.mesh);
        OpenMesh::VPropHandleT<InitializedBool> control, corner;
        OpenMesh::EPropHandleT<InitializedBool> curve, sharp;
        OpenMesh::MPropHandleT<InitializedBool> multiFaces;
        ASSERT_TRUE(kernel.get_property_handle(control, MeshPropertyName::networkControl));
        ASSERT_TRUE(kernel.get_property_handle(corner, MeshPropertyName::networkCorner));
        ASSERT_TRUE(kernel.get_property_handle(curve, MeshPropertyName::networkEdge));
        ASSERT_TRUE(kernel.get_property_handle(sharp, MeshPropertyName::edgeSharpness));
        ASSERT_TRUE(kernel.get_property_handle(multiFaces, MeshPropertyName::multiFaces));
        EXPECT_FALSE(kernel.property(multiFaces).value);
        for (auto v : kernel.vertices()) {
            EXPECT_FALSE(kernel.property(control, v).value);
            EXPECT_FALSE(kernel.property(corner, v).value);
        }
        for (auto e : kernel.edges()) {
            EXPECT_FALSE(kernel.property(curve, e).value);
            EXPECT_FALSE(kernel.property(sharp, e).value);
        }
    }

    // With "multi_faces" true, meshes without a vertex that has edges are left alone too.
    for (SharedPointer<Mesh> mesh : {SharedPointer<Mesh>(new Mesh), isolated}) {
        markNetwork(mesh, Network());
        const std::vector<OpenMesh::Vec3f> before = positionsOf(mesh);
        Fairing().fairMesh(mesh);
        EXPECT_EQ(positionsOf(mesh), before);
    }
    Fairing().fairMesh(SharedPointer<Mesh>());
}

} // namespace
