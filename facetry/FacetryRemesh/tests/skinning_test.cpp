#include "FacetrySkinning.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetrySkinningImpl.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <OpenMesh/Core/System/omstream.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace Facetry;

namespace {

using Sides = std::vector<PolylineT<Vec3>>;
using Impl = Skinning::Impl;
using Position = std::tuple<float, float, float>;

PolylineT<Vec3> polyline(const std::vector<Vec3> &points)
{
    PolylineT<Vec3> result;
    for (const Vec3 &point : points)
        result.pushBack(point);
    return result;
}

// The loop of `total` points evenly spaced on the unit circle, counterclockwise from (1, 0).
std::vector<Vec3> circle(int total)
{
    std::vector<Vec3> points;
    for (int i = 0; i < total; ++i) {
        const double angle = 2.0 * M_PI * double(i) / double(total);
        points.emplace_back(float(std::cos(angle)), float(std::sin(angle)), 0.0f);
    }
    return points;
}

// Sides of the given lengths cut from a loop of as many points as they have segments in all:
// side i runs from the loop's point at the sum of the lengths before it to the next corner.
Sides sidesOfLoop(const std::vector<Vec3> &loop, const std::vector<int> &lengths)
{
    Sides sides;
    int start = 0;
    for (int length : lengths) {
        PolylineT<Vec3> side;
        for (int i = 0; i <= length; ++i)
            side.pushBack(loop[(start + i) % loop.size()]);
        sides.push_back(side);
        start += length;
    }
    return sides;
}

int total(const std::vector<int> &lengths)
{
    int sum = 0;
    for (int length : lengths)
        sum += length;
    return sum;
}

// The square [0, n] x [0, n] in the plane z = 0, counterclockwise from the origin, with n unit
// segments per side.
Sides square(int n, float x0 = 0.0f)
{
    Sides sides(4);
    for (int i = 0; i <= n; ++i) {
        const float t = float(i);
        const float n1 = float(n);
        sides[0].pushBack(Vec3(x0 + t, 0.0f, 0.0f));
        sides[1].pushBack(Vec3(x0 + n1, t, 0.0f));
        sides[2].pushBack(Vec3(x0 + n1 - t, n1, 0.0f));
        sides[3].pushBack(Vec3(x0, n1 - t, 0.0f));
    }
    return sides;
}

Position position(const Vec3 &p)
{
    return Position(p[0], p[1], p[2]);
}

// The corner positions of every face, in face order.
std::vector<std::vector<Position>> facePositions(const Mesh &mesh)
{
    std::vector<std::vector<Position>> faces;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const FaceT<VertexHandle> corners = mesh.face(f);
        std::vector<Position> face;
        for (int c = 0; c < corners.vertexCount(); ++c)
            face.push_back(position(mesh.vertex(corners.v(c))));
        faces.push_back(face);
    }
    return faces;
}

std::vector<int> faceSizes(const Mesh &mesh)
{
    std::vector<int> sizes;
    for (int f = 0; f < mesh.faceCount(); ++f)
        sizes.push_back(mesh.face(f).vertexCount());
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

// Expects the mesh to be one disk of faces whose border is the loop: every loop point one vertex,
// the border edges exactly the loop's segments, run by the faces in the loop's direction (against
// it when flipped), and V - E + F = 1.
void expectFillsLoop(
    const Mesh &mesh, const std::vector<Vec3> &loop, bool flip, const std::string &name)
{
    const MeshKernel &kernel = mesh.getMeshData().data();
    const long euler = long(kernel.n_vertices()) - long(kernel.n_edges()) + long(kernel.n_faces());
    EXPECT_EQ(euler, 1) << name;

    std::multiset<std::pair<Position, Position>> border;
    for (const OpenMesh::HalfedgeHandle h : kernel.halfedges()) {
        if (!kernel.is_boundary(h))
            continue;
        // The face side of a border edge runs against the free halfedge.
        const OpenMesh::HalfedgeHandle inner = kernel.opposite_halfedge_handle(h);
        border.emplace(position(cvt(kernel.point(kernel.from_vertex_handle(inner)))),
            position(cvt(kernel.point(kernel.to_vertex_handle(inner)))));
    }
    std::multiset<std::pair<Position, Position>> expected;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Position from = position(loop[i]);
        const Position to = position(loop[(i + 1) % loop.size()]);
        expected.emplace(flip ? to : from, flip ? from : to);
    }
    EXPECT_EQ(border, expected) << name;

    std::multiset<Position> vertices;
    for (const OpenMesh::VertexHandle v : kernel.vertices())
        vertices.insert(position(cvt(kernel.point(v))));
    for (const Vec3 &point : loop)
        EXPECT_EQ(vertices.count(position(point)), 1u) << name;
}

// Collects the warnings of the Qt message log while it lives.
class WarningCollector
{
public:
    WarningCollector() { m_previous = qInstallMessageHandler(&WarningCollector::handle); }
    ~WarningCollector()
    {
        qInstallMessageHandler(m_previous);
        lines().clear();
    }

    static QStringList &lines()
    {
        static QStringList collected;
        return collected;
    }

    QStringList skinningLines() const { return lines().filter(QStringLiteral("Skinning")); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg)
            lines().append(text);
    }

    QtMessageHandler m_previous;
};

// The kernel reports the faces it refuses on its own error stream.
class QuietKernel
{
public:
    QuietKernel() { omerr().disable(); }
    ~QuietKernel() { omerr().enable(); }
};

SharedPointer<Mesh> skin(const Sides &sides, bool flip)
{
    SharedPointer<Mesh> mesh(new Mesh);
    Skinning().evaluate(mesh, sides, flip);
    return mesh;
}

} // namespace

// The cases named by the procedure: how many faces of which sizes each side pattern gives, and
// that each fills its loop completely.
TEST(Skinning, SidePatternsGiveTheirFaces)
{
    struct Case
    {
        const char *name;
        std::vector<int> lengths;
        std::vector<int> faceSizes;
        int vertices;
    };
    const std::vector<Case> cases = {
        // No phase runs (lengths not above 2, fewer than two lengths other than 1, sum 4).
        {"four unit sides", {1, 1, 1, 1}, {4}, 4},
        // Phase 1 advances side 2 (two quads) over a midpoint row; the rest is a quad.
        {"three sides of two", {2, 2, 2}, {4, 4, 4}, 7},
        // Preliminary phase: strips of 3, 2, 2 and 1 quads, then the inner quad.
        {"four sides of three", {3, 3, 3, 3}, {4, 4, 4, 4, 4, 4, 4, 4, 4}, 16},
        // Phase 2 cuts one quad off side 0 (sides 5 and 1 deleted); four unit sides remain.
        {"six unit sides", {1, 1, 1, 1, 1, 1}, {4, 4}, 6},
        // Nothing runs; the final face is the pentagon.
        {"five unit sides", {1, 1, 1, 1, 1}, {5}, 5},
        // Phase 1 pushes side 3 in and bridges side 2 (type 2): a 2 x 2 grid.
        {"four sides of two", {2, 2, 2, 2}, {4, 4, 4, 4}, 9},
        // Two sides: the preliminary phase pushes each in once with the other as both neighbours
        // (3 + 1 quads around a row of two inner points).
        {"two sides of three", {3, 3}, {4, 4, 4, 4}, 8},
        // Too short for any phase with two sides: one polygon.
        {"two sides of two", {2, 2}, {4}, 4},
        // Phase 2 cuts two corner quads off the start of the long side (type 4), which leaves
        // four boundary segments: the last quad.
        {"three units and a side of five", {1, 1, 1, 5}, {4, 4, 4}, 8},
        // Two corner quads leave two sides, one of five segments; a corner quad needs three
        // sides, so the hexagon left is the final face.
        {"three units and a side of seven", {1, 1, 1, 7}, {4, 4, 6}, 10},
        // Every side has a unit neighbour: the fallback bridges sides 2 and 3 between sides 1 and
        // 0 (two quads), which leaves three sides of two. Their indices are still blocked from
        // before, with no run to bridge: the stale list is dropped and side 2 advances (two
        // quads); a quad is left.
        {"two long sides side by side", {3, 3, 1, 1}, {4, 4, 4, 4, 4}, 10},
    };
    for (const Case &c : cases) {
        for (bool flip : {false, true}) {
            const std::string name = std::string(c.name) + (flip ? " (flipped)" : "");
            WarningCollector warnings;
            const std::vector<Vec3> loop = circle(total(c.lengths));
            const SharedPointer<Mesh> mesh = skin(sidesOfLoop(loop, c.lengths), flip);
            EXPECT_EQ(faceSizes(mesh.reference()), c.faceSizes) << name;
            EXPECT_EQ(mesh->vertexCount(), c.vertices) << name;
            expectFillsLoop(mesh.reference(), loop, flip, name);
            EXPECT_TRUE(warnings.skinningLines().isEmpty()) << name;
        }
    }
}

TEST(Skinning, FourUnitSidesGiveTheQuadOfTheirCorners)
{
    const Vec3 p0(0.0f, 0.0f, 0.0f), p1(2.0f, 0.0f, 0.0f), p2(2.0f, 1.0f, 0.5f),
        p3(0.0f, 1.0f, 0.5f);
    const Sides sides
        = {polyline({p0, p1}), polyline({p1, p2}), polyline({p2, p3}), polyline({p3, p0})};
    struct Case
    {
        bool flip;
        std::vector<Position> corners;
    };
    const std::vector<Case> cases = {
        {false, {position(p0), position(p1), position(p2), position(p3)}},
        {true, {position(p0), position(p3), position(p2), position(p1)}},
    };
    for (const Case &c : cases) {
        const SharedPointer<Mesh> mesh = skin(sides, c.flip);
        ASSERT_EQ(mesh->faceCount(), 1) << c.flip;
        EXPECT_EQ(facePositions(mesh.reference())[0], c.corners) << c.flip;
    }
}

// Rows of evenly spaced sides land on the grid points exactly: (b - a) * i / 3 + a is exact in
// floats for the integers here.
TEST(Skinning, SquareOfThreeSegmentsPerSideGivesTheUnitGrid)
{
    const SharedPointer<Mesh> mesh = skin(square(3), false);
    ASSERT_EQ(mesh->faceCount(), 9);
    EXPECT_EQ(mesh->vertexCount(), 16);
    std::set<Position> cells;
    for (const std::vector<Position> &face : facePositions(mesh.reference())) {
        ASSERT_EQ(face.size(), 4u);
        const Position low = *std::min_element(face.begin(), face.end());
        const float x = std::get<0>(low), y = std::get<1>(low);
        const std::set<Position> corners(face.begin(), face.end());
        const std::set<Position> unit = {Position(x, y, 0.0f), Position(x + 1, y, 0.0f),
            Position(x + 1, y + 1, 0.0f), Position(x, y + 1, 0.0f)};
        EXPECT_EQ(corners, unit);
        cells.insert(low);
    }
    std::set<Position> grid;
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y)
            grid.insert(Position(float(x), float(y), 0.0f));
    }
    EXPECT_EQ(cells, grid);
}

// A face bounded by one closed polyline (one corner): the polyline is cut into four sides of
// near-equal length; three segments or fewer make one polygon.
TEST(Skinning, ClosedPolylineIsFilled)
{
    struct Case
    {
        int segments;
        std::vector<int> faceSizes;
    };
    const std::vector<Case> cases = {
        {3, {3}},
        {4, {4}},
        {10, {}},
        {17, {}},
    };
    for (const Case &c : cases) {
        for (bool flip : {false, true}) {
            const std::string name
                = std::to_string(c.segments) + " segments" + (flip ? " (flipped)" : "");
            WarningCollector warnings;
            const std::vector<Vec3> loop = circle(c.segments);
            std::vector<Vec3> closed = loop;
            closed.push_back(loop.front());
            const SharedPointer<Mesh> mesh = skin({polyline(closed)}, flip);
            ASSERT_GT(mesh->faceCount(), 0) << name;
            if (!c.faceSizes.empty()) {
                EXPECT_EQ(faceSizes(mesh.reference()), c.faceSizes) << name;
            }
            expectFillsLoop(mesh.reference(), loop, flip, name);
            EXPECT_TRUE(warnings.skinningLines().isEmpty()) << name;
        }
    }
}

// Sides that form no cycle are refused before anything is added; the mesh keeps what it had.
TEST(Skinning, SidesThatFormNoCycleLeaveTheMeshUnchanged)
{
    const Sides good = square(2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char *name;
        Sides sides;
    };
    std::vector<Case> cases;
    cases.push_back({"no sides", {}});
    {
        Sides sides = good;
        sides[1] = polyline({Vec3(2.0f, 0.0f, 0.0f)});
        cases.push_back({"a side of one point", sides});
    }
    {
        Sides sides = good;
        sides[1].data().front() = Vec3(2.0f, 0.0f, 0.001f);
        cases.push_back({"broken between sides 0 and 1", sides});
    }
    {
        Sides sides = good;
        sides[3].data().back() = Vec3(0.0f, 0.0f, std::nextafter(0.0f, 1.0f));
        cases.push_back({"last side misses the start by one bit", sides});
    }
    {
        Sides sides = good;
        std::swap(sides[1], sides[2]);
        cases.push_back({"crossed: sides 1 and 2 swapped", sides});
    }
    {
        Sides sides = good;
        std::reverse(sides[2].data().begin(), sides[2].data().end());
        cases.push_back({"crossed: side 2 runs backwards", sides});
    }
    {
        Sides sides = good;
        sides[0].data()[1] = Vec3(nan, 0.0f, 0.0f);
        cases.push_back({"a point not a number", sides});
    }
    {
        Sides sides = good;
        sides[2].data()[1] = Vec3(1.0f, infinity, 0.0f);
        cases.push_back({"an infinite point", sides});
    }
    cases.push_back({"an open single polyline", {polyline(good[0].getData())}});

    for (const Case &c : cases) {
        for (bool flip : {false, true}) {
            SharedPointer<Mesh> mesh(new Mesh);
            const VertexHandle a = mesh->addVertex(Vec3(5.0f, 5.0f, 0.0f));
            const VertexHandle b = mesh->addVertex(Vec3(6.0f, 5.0f, 0.0f));
            const VertexHandle d = mesh->addVertex(Vec3(5.0f, 6.0f, 0.0f));
            mesh->addFace({a, b, d});
            const unsigned long long generation = mesh->editGeneration();

            Skinning().evaluate(mesh, c.sides, flip);
            EXPECT_EQ(mesh->vertexCount(), 3) << c.name;
            EXPECT_EQ(mesh->faceCount(), 1) << c.name;
            EXPECT_EQ(mesh->editGeneration(), generation) << c.name;
        }
    }
}

// Faces filled one after another into one mesh share the vertices of their common polyline, and
// the lookup takes the first vertex at a position among those the mesh already holds.
TEST(Skinning, PointsReuseTheFirstVertexAtTheirExactPosition)
{
    // Two squares side by side: the right side of the first is the left side of the second,
    // run the other way.
    {
        SharedPointer<Mesh> mesh(new Mesh);
        Skinning skinning;
        skinning.evaluate(mesh, square(2), false);
        skinning.evaluate(mesh, square(2, 2.0f), false);
        EXPECT_EQ(mesh->vertexCount(), 9 + 9 - 3);
        EXPECT_EQ(mesh->faceCount(), 8);
        std::vector<Vec3> loop;
        for (int i = 0; i < 4; ++i)
            loop.push_back(Vec3(float(i), 0.0f, 0.0f));
        for (int i = 0; i < 2; ++i)
            loop.push_back(Vec3(4.0f, float(i), 0.0f));
        for (int i = 4; i > 0; --i)
            loop.push_back(Vec3(float(i), 2.0f, 0.0f));
        for (int i = 2; i > 0; --i)
            loop.push_back(Vec3(0.0f, float(i), 0.0f));
        expectFillsLoop(mesh.reference(), loop, false, "two squares");
    }

    const Sides quad = square(1);
    struct Case
    {
        const char *name;
        Vec3 existing[2];
        bool deleteFirst;
        int vertices;
        int cornerOfOrigin;
    };
    const float above = std::nextafter(0.0f, 1.0f);
    const std::vector<Case> cases = {
        // The first of two equal vertices.
        {"two vertices at the corner", {Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 0.0f)}, false, 5,
            0},
        // -0 equals 0 as a float.
        {"negative zero", {Vec3(-0.0f, 0.0f, -0.0f), Vec3(9.0f, 9.0f, 9.0f)}, false, 5, 0},
        // One bit off is another position.
        {"one bit off", {Vec3(0.0f, above, 0.0f), Vec3(9.0f, 9.0f, 9.0f)}, false, 6, 2},
        // A deleted vertex is no longer a vertex of the mesh.
        {"deleted first", {Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 0.0f)}, true, 5, 1},
    };
    for (const Case &c : cases) {
        SharedPointer<Mesh> mesh(new Mesh);
        mesh->addVertex(c.existing[0]);
        mesh->addVertex(c.existing[1]);
        if (c.deleteFirst)
            mesh->deleteVertex(VertexHandle(0), false);
        Skinning().evaluate(mesh, quad, false);
        ASSERT_EQ(mesh->faceCount(), 1) << c.name;
        EXPECT_EQ(mesh->vertexCount(), c.vertices) << c.name;
        EXPECT_EQ(mesh->face(0).v(0).idx(), c.cornerOfOrigin) << c.name;
    }
}

// A face the mesh refuses is left out and counted; one warning line per call reports them.
TEST(Skinning, RefusedFacesAreReportedOncePerCall)
{
    QuietKernel quiet;
    WarningCollector warnings;
    SharedPointer<Mesh> mesh(new Mesh);
    Skinning skinning;
    skinning.evaluate(mesh, square(3), false);
    EXPECT_TRUE(warnings.skinningLines().isEmpty());

    // The same square again: every vertex is found, and every quad runs over halfedges that
    // carry faces already (the final quad in both orders).
    skinning.evaluate(mesh, square(3), false);
    EXPECT_EQ(mesh->faceCount(), 9);
    EXPECT_EQ(mesh->vertexCount(), 16);
    const QStringList lines = warnings.skinningLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Skinning: 9 face(s) refused by the mesh")))
        << lines[0].toStdString();

    // The flipped square fits on the other side of the free border edges only: its strips along
    // the border are refused on their inner edges, and so on.
    skinning.evaluate(mesh, square(3), true);
    EXPECT_EQ(warnings.skinningLines().size(), 2);
}

// Every run of side lengths 1 to 3 on three to six sides fills its loop as one disk, without a
// refused face, in both orientations.
TEST(Skinning, EverySmallSidePatternFillsItsLoop)
{
    WarningCollector warnings;
    for (int count = 3; count <= 6; ++count) {
        std::vector<int> lengths(count, 1);
        for (;;) {
            for (bool flip : {false, true}) {
                std::string name = flip ? "flipped" : "plain";
                for (int length : lengths)
                    name += " " + std::to_string(length);
                const std::vector<Vec3> loop = circle(total(lengths));
                const SharedPointer<Mesh> mesh = skin(sidesOfLoop(loop, lengths), flip);
                expectFillsLoop(mesh.reference(), loop, flip, name);
                EXPECT_TRUE(warnings.skinningLines().isEmpty()) << name;
                warnings.lines().clear();
            }
            int i = 0;
            while (i < count && lengths[i] == 3)
                lengths[i++] = 1;
            if (i == count)
                break;
            ++lengths[i];
        }
    }
}

// Phase 1's fallback bridges a run of unit sides between two long ones. Fourteen sides where
// every side has a unit neighbour block every advance; the runs between the long sides 0, 5, 6
// and 9 are 4, 0, 2 and 4 long.
TEST(Skinning, FallbackBridgesOnlyRunsOfUnitSides)
{
    const std::vector<int> lengths = {2, 1, 1, 1, 1, 2, 2, 1, 1, 2, 1, 1, 1, 1};
    Impl::ChainLengths L(static_cast<Eigen::Index>(lengths.size()));
    for (std::size_t i = 0; i < lengths.size(); ++i)
        L(static_cast<Eigen::Index>(i)) = lengths[i];
    unsigned int p = 99, q = 99;
    ASSERT_TRUE(Impl::findFallbackPair(L, p, q));
    // 5 to 9 would be shorter but holds the long side 6, whose inner point would be lost.
    EXPECT_EQ(p, 0u);
    EXPECT_EQ(q, 5u);

    for (bool flip : {false, true}) {
        const std::vector<Vec3> loop = circle(total(lengths));
        const SharedPointer<Mesh> mesh = skin(sidesOfLoop(loop, lengths), flip);
        expectFillsLoop(mesh.reference(), loop, flip, flip ? "flipped" : "plain");
    }
}

TEST(Skinning, ChainMatrixAndFallbackPairs)
{
    EXPECT_EQ(Impl::createChainMatrix(1), (Impl::ChainMatrix(1, 1) << 1).finished());
    EXPECT_EQ(Impl::createChainMatrix(2), (Impl::ChainMatrix(2, 2) << 0, 1, 1, 0).finished());
    EXPECT_EQ(Impl::createChainMatrix(4),
        (Impl::ChainMatrix(4, 4) << 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 0).finished());

    struct Case
    {
        const char *name;
        std::vector<int> lengths;
        bool found;
        unsigned int p, q;
    };
    const std::vector<Case> cases = {
        {"one long side", {2, 1, 1, 1}, false, 0, 0},
        {"no long side", {1, 1, 1}, false, 0, 0},
        {"long sides next to each other all round", {2, 3, 2}, false, 0, 0},
        {"first pair", {2, 1, 1, 2, 1, 1}, true, 0, 3},
        // The first pair with a gap after two adjacent long sides.
        {"after adjacent long sides", {2, 2, 1, 1, 2, 1, 1, 1}, true, 1, 4},
        // A shorter run further on.
        {"shorter run later", {2, 1, 1, 1, 2, 1, 2, 1, 1, 1}, true, 4, 6},
        // The run across the end of the cycle is the shortest.
        {"across the end", {1, 2, 1, 1, 1, 2}, true, 5, 1},
    };
    for (const Case &c : cases) {
        Impl::ChainLengths L(static_cast<Eigen::Index>(c.lengths.size()));
        for (std::size_t i = 0; i < c.lengths.size(); ++i)
            L(static_cast<Eigen::Index>(i)) = c.lengths[i];
        unsigned int p = 0, q = 0;
        EXPECT_EQ(Impl::findFallbackPair(L, p, q), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(p, c.p) << c.name;
            EXPECT_EQ(q, c.q) << c.name;
        }
    }
}
