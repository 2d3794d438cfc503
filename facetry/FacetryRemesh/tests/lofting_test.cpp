// The lofting engine: cutting face loops into sides, skinning and marking a network on the base
// mesh, the whole lofting with its progress, the conversion of curve networks (orientation of
// the patches included) and the debug operations. The networks are small grids of quad faces
// whose curves are the grid lines, written out by hand.

#include "FacetryLofting.h"

#include "FacetryCurveNetwork.h"
#include "FacetryLoftingImpl.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryPolylineNetwork.h"

#include "ltu_statusobserver.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace Facetry;

namespace {

using Impl = Lofting::Impl;
using IndexList = std::vector<int>;
using IndexLists = std::vector<std::vector<int>>;

constexpr double pi = 3.14159265358979323846;

// ------------------------------------------------------------------------------- networks

// A network of columns x rows quad faces over the square grid of unit cells in the plane
// z = height(x, y), each cell side cut into `segments` segments. The curves are the grid lines:
// horizontal line k (y = k) is polyline k, vertical line k (x = k) polyline rows + 1 + k. Every
// grid node lies on two lines and is a corner. The faces run counterclockwise seen from +z, so
// neighbours run along their common curve in opposite directions.
struct GridNetwork
{
    int columns = 0;
    int rows = 0;
    int segments = 0;
    std::vector<Vec3> points;
    std::map<std::pair<int, int>, int> indexOf; // lattice (a, b) -> control point
    PolylineNetwork::CornerVertexMap corners;
    IndexLists polylines;
    IndexLists faces;
    PolylineNetwork::SharpEdgeMap sharp;

    int horizontal(int k) const { return k; }
    int vertical(int k) const { return rows + 1 + k; }
    // The control point at grid node (i, j).
    int node(int i, int j) const { return indexOf.at({i * segments, j * segments}); }
    Vec3 nodePoint(int i, int j) const { return points[std::size_t(node(i, j))]; }
    bool onBoundary(int i, int j) const { return i == 0 || j == 0 || i == columns || j == rows; }

    PolylineNetwork network() const
    {
        return PolylineNetwork(points, corners, polylines, faces, {}, sharp);
    }
};

float flat(double, double)
{
    return 0.0f;
}

// A dome over the grid, so that fairing has something to smooth.
std::function<float(double, double)> dome(double width, double height)
{
    return [width, height](double x, double y) {
        return float(0.5 * std::sin(pi * x / width) * std::sin(pi * y / height));
    };
}

GridNetwork gridNetwork(int columns, int rows, int segments,
    const std::function<float(double, double)> &height = flat,
    const std::function<bool(const GridNetwork &, int)> &isSharp = nullptr)
{
    GridNetwork grid;
    grid.columns = columns;
    grid.rows = rows;
    grid.segments = segments;
    const int width = columns * segments;
    const int depth = rows * segments;
    for (int b = 0; b <= depth; ++b) {
        for (int a = 0; a <= width; ++a) {
            if (a % segments != 0 && b % segments != 0)
                continue;
            const double x = double(a) / segments;
            const double y = double(b) / segments;
            grid.indexOf[{a, b}] = int(grid.points.size());
            grid.points.emplace_back(float(x), float(y), height(x, y));
        }
    }
    for (int k = 0; k <= rows; ++k) {
        IndexList line;
        for (int a = 0; a <= width; ++a)
            line.push_back(grid.indexOf.at({a, k * segments}));
        grid.polylines.push_back(line);
    }
    for (int k = 0; k <= columns; ++k) {
        IndexList line;
        for (int b = 0; b <= depth; ++b)
            line.push_back(grid.indexOf.at({k * segments, b}));
        grid.polylines.push_back(line);
    }
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i)
            grid.corners[grid.node(i, j)] = {grid.horizontal(j), grid.vertical(i)};
    }
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const int a0 = i * segments, a1 = (i + 1) * segments;
            const int b0 = j * segments, b1 = (j + 1) * segments;
            IndexList face;
            for (int a = a0; a < a1; ++a)
                face.push_back(grid.indexOf.at({a, b0}));
            for (int b = b0; b < b1; ++b)
                face.push_back(grid.indexOf.at({a1, b}));
            for (int a = a1; a > a0; --a)
                face.push_back(grid.indexOf.at({a, b1}));
            for (int b = b1; b > b0; --b)
                face.push_back(grid.indexOf.at({a0, b}));
            grid.faces.push_back(face);
        }
    }
    for (int p = 0; p < int(grid.polylines.size()); ++p)
        grid.sharp[p] = isSharp && isSharp(grid, p) ? 1 : 0;
    return grid;
}

bool boundaryLine(const GridNetwork &grid, int p)
{
    return p == grid.horizontal(0) || p == grid.horizontal(grid.rows) || p == grid.vertical(0)
        || p == grid.vertical(grid.columns);
}

bool everyLine(const GridNetwork &, int)
{
    return true;
}

// ------------------------------------------------------------------------------- mesh queries

MeshKernel &kernelOf(const SharedPointer<Mesh> &mesh)
{
    return mesh->getMeshData().data();
}

bool vertexFlag(const SharedPointer<Mesh> &mesh, const char *name, OpenMesh::VertexHandle v)
{
    OpenMesh::VPropHandleT<InitializedBool> property;
    if (!kernelOf(mesh).get_property_handle(property, name))
        return false;
    return kernelOf(mesh).property(property, v).value;
}

bool edgeFlag(const SharedPointer<Mesh> &mesh, const char *name, OpenMesh::EdgeHandle e)
{
    OpenMesh::EPropHandleT<InitializedBool> property;
    if (!kernelOf(mesh).get_property_handle(property, name))
        return false;
    return kernelOf(mesh).property(property, e).value;
}

// The value of "multi_faces"; -1 when the mesh has no such property.
int multiFaces(const SharedPointer<Mesh> &mesh)
{
    OpenMesh::MPropHandleT<InitializedBool> property;
    if (!kernelOf(mesh).get_property_handle(property, MeshPropertyName::multiFaces))
        return -1;
    return kernelOf(mesh).property(property).value ? 1 : 0;
}

// The vertices at exactly this position.
std::vector<OpenMesh::VertexHandle> verticesAt(const SharedPointer<Mesh> &mesh, const Vec3 &p)
{
    std::vector<OpenMesh::VertexHandle> found;
    for (auto v : kernelOf(mesh).vertices()) {
        if (cvt(kernelOf(mesh).point(v)) == p)
            found.push_back(v);
    }
    return found;
}

// The edge between the vertices at these two positions, invalid when there is none.
OpenMesh::EdgeHandle edgeBetween(const SharedPointer<Mesh> &mesh, const Vec3 &p, const Vec3 &q)
{
    const auto from = verticesAt(mesh, p);
    const auto to = verticesAt(mesh, q);
    if (from.size() != 1 || to.size() != 1)
        return OpenMesh::EdgeHandle();
    const OpenMesh::HalfedgeHandle h = kernelOf(mesh).find_halfedge(from[0], to[0]);
    return h.is_valid() ? kernelOf(mesh).edge_handle(h) : OpenMesh::EdgeHandle();
}

std::vector<Vec3> positions(const SharedPointer<Mesh> &mesh)
{
    std::vector<Vec3> result;
    for (auto v : kernelOf(mesh).vertices())
        result.push_back(cvt(kernelOf(mesh).point(v)));
    return result;
}

// The distance from p to the nearest vertex marked "network_corner".
double nearestCorner(const SharedPointer<Mesh> &mesh, const Vec3 &p)
{
    double nearest = std::numeric_limits<double>::max();
    for (auto v : kernelOf(mesh).vertices()) {
        if (vertexFlag(mesh, MeshPropertyName::networkCorner, v))
            nearest = std::min(nearest, double((cvt(kernelOf(mesh).point(v)) - p).length()));
    }
    return nearest;
}

int countVertexFlags(const SharedPointer<Mesh> &mesh, const char *name)
{
    int count = 0;
    for (auto v : kernelOf(mesh).vertices())
        count += vertexFlag(mesh, name, v) ? 1 : 0;
    return count;
}

// How many properties of each kind carry this name.
int propertiesNamed(const MeshKernel &kernel, const std::string &name)
{
    int count = 0;
    const auto countIn = [&](auto begin, auto end) {
        for (auto it = begin; it != end; ++it) {
            if (*it && (*it)->name() == name)
                ++count;
        }
    };
    countIn(kernel.vprops_begin(), kernel.vprops_end());
    countIn(kernel.eprops_begin(), kernel.eprops_end());
    countIn(kernel.mprops_begin(), kernel.mprops_end());
    return count;
}

// The sum of the faces' geometric normals.
OpenMesh::Vec3f normalSum(const SharedPointer<Mesh> &mesh)
{
    OpenMesh::Vec3f sum(0.0f, 0.0f, 0.0f);
    for (auto f : kernelOf(mesh).faces())
        sum += kernelOf(mesh).calc_face_normal(f);
    return sum;
}

bool allQuads(const SharedPointer<Mesh> &mesh)
{
    for (auto f : kernelOf(mesh).faces()) {
        if (kernelOf(mesh).valence(f) != 4)
            return false;
    }
    return kernelOf(mesh).n_faces() > 0;
}

// Skins and marks a network into a new mesh, without fairing or subdivision.
SharedPointer<Mesh> skinned(const PolylineNetwork &network, bool flip = false)
{
    SharedPointer<Mesh> mesh(new Mesh);
    Impl impl(mesh);
    impl.setPolyNets(network);
    impl.flipNormals = flip;
    impl.buildSurfaceTopology();
    return mesh;
}

SharedPointer<Mesh> lofted(const PolylineNetwork &network, unsigned levels,
    VAZevir::StatusObserver *observer = nullptr, bool flip = false)
{
    SharedPointer<Mesh> mesh(new Mesh);
    Lofting lofting(mesh);
    lofting.constructCCSurface(network, levels, flip, observer);
    return mesh;
}

// ------------------------------------------------------------------------------- progress

struct Event
{
    std::string kind;
    std::string text;
    double current = 0.0;
    double total = 0.0;
};

class Recorder : public VAZevir::StatusObserver
{
public:
    void started() override { events.push_back({"started", {}, 0.0, 0.0}); }
    void statusChanged(const QString &text) override
    {
        events.push_back({"status", text.toStdString(), 0.0, 0.0});
    }
    void operationStarted(double share) override
    {
        events.push_back({"operation", {}, share, 0.0});
    }
    void completePercentChanged(double current, double total) override
    {
        events.push_back({"progress", {}, current, total});
    }
    void completed() override { events.push_back({"completed", {}, 0.0, 0.0}); }
    bool cancelationRequested() override { return false; }

    std::vector<Event> events;
};

void expectEvents(const std::vector<Event> &actual, const std::vector<Event> &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(actual[i].kind, expected[i].kind);
        EXPECT_EQ(actual[i].text, expected[i].text);
        EXPECT_NEAR(actual[i].current, expected[i].current, 1e-12);
        EXPECT_NEAR(actual[i].total, expected[i].total, 1e-12);
    }
}

// ------------------------------------------------------------------------------- curve networks

// The bytes of a curve-network file: little-endian int32 and float32 in the file's order.
struct CurveSpec
{
    int sharp = 0;
    int start = 0;
    int end = 0;
    std::vector<Vec3> points;
};

class CurveFile
{
public:
    CurveFile(const std::vector<Vec3> &corners, const std::vector<CurveSpec> &curves,
        const IndexLists &patches)
    {
        word(int(corners.size()));
        word(int(curves.size()));
        word(int(patches.size()));
        for (const Vec3 &corner : corners) {
            word(0); // no list A
            word(0); // no list B
            point(corner);
            word(0); // no colinear pairs
        }
        for (const CurveSpec &curve : curves) {
            word(curve.sharp);
            word(curve.start);
            word(curve.end);
            word(int(curve.points.size()));
            for (const Vec3 &p : curve.points)
                point(p);
        }
        for (const IndexList &patch : patches) {
            word(int(patch.size()));
            for (int corner : patch)
                word(corner);
        }
    }

    CurveNetwork read() const
    {
        CurveNetwork network;
        EXPECT_TRUE(network.constructCurveNetworkFromBytes(bytes.data(), bytes.size()));
        return network;
    }

    std::string bytes;

private:
    void word(std::int32_t value) { bits(static_cast<std::uint32_t>(value)); }
    void point(const Vec3 &p)
    {
        for (int k = 0; k < 3; ++k) {
            std::uint32_t value;
            const float coordinate = p[k];
            std::memcpy(&value, &coordinate, sizeof value);
            bits(value);
        }
    }
    void bits(std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes += char((value >> shift) & 0xff);
    }
};

// Corners at (i, 0, 0) and curves without interior points between the given corner pairs.
CurveFile straightNetwork(
    int cornerCount, const std::vector<std::pair<int, int>> &curves, const IndexLists &patches)
{
    std::vector<Vec3> corners;
    for (int i = 0; i < cornerCount; ++i)
        corners.emplace_back(float(i), 0.0f, 0.0f);
    std::vector<CurveSpec> specs;
    for (const auto &curve : curves)
        specs.push_back({0, curve.first, curve.second, {}});
    return CurveFile(corners, specs, patches);
}

// Two unit squares side by side in the plane z = 0, counterclockwise seen from +z: corners
// (0,0) (1,0) (2,0) (2,1) (1,1) (0,1); every curve runs through its midpoint; the middle curve
// 1 -> 4 is sharp. The second patch runs 4 -> 1 where the first runs 1 -> 4: taken forward.
CurveFile twoSquares()
{
    const std::vector<Vec3> corners
        = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}};
    std::vector<CurveSpec> curves;
    const std::vector<std::pair<int, int>> ends
        = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {1, 4}};
    for (const auto &end : ends) {
        const Vec3 &a = corners[std::size_t(end.first)];
        const Vec3 &b = corners[std::size_t(end.second)];
        curves.push_back({end == std::make_pair(1, 4) ? 1 : 0, end.first, end.second,
            {Vec3((a[0] + b[0]) * 0.5f, (a[1] + b[1]) * 0.5f, 0.0f)}});
    }
    return CurveFile(corners, curves, {{0, 1, 4, 5}, {3, 4, 1, 2}});
}

// ================================================================================ side lists

TEST(LoftingSides, FaceLoopsAreCutAtTheirCorners)
{
    struct Case
    {
        const char *name;
        IndexList face;
        std::set<int> corners;
        int pointCount;
        IndexLists sides;
    };
    const IndexList hexagon = {0, 1, 2, 3, 4, 5};
    const std::vector<Case> cases = {
        {"three corners", hexagon, {0, 2, 4}, 6, {{0, 1, 2}, {2, 3, 4}, {4, 5, 0}}},
        // The last corner's side runs round the end of the loop to the first corner.
        {"two corners", hexagon, {2, 4}, 6, {{2, 3, 4}, {4, 5, 0, 1, 2}}},
        {"one corner", hexagon, {3}, 6, {{3, 4, 5, 0, 1, 2, 3}}},
        {"every point a corner", {0, 1, 2}, {0, 1, 2}, 3, {{0, 1}, {1, 2}, {2, 0}}},
        // Faces of a one-polyline network have no corner: one side from the first point round.
        {"no corner", hexagon, {}, 6, {{0, 1, 2, 3, 4, 5, 0}}},
        {"corner keys outside the face", hexagon, {7, 9}, 10, {{0, 1, 2, 3, 4, 5, 0}}},
        // A repeated corner (closed polylines give [.., 2, 2, ..]) makes no side of no length.
        {"repeated neighbours", {0, 1, 2, 2, 3, 4, 5, 0}, {0, 2, 4}, 6,
            {{0, 1, 2}, {2, 3, 4}, {4, 5, 0}}},
        {"empty loop", {}, {}, 6, {}},
        {"two points", {0, 1}, {0, 1}, 6, {}},
        {"three entries, two points", {0, 1, 1, 0}, {}, 6, {}},
        {"index past the control points", {0, 1, 6}, {}, 6, {}},
        {"negative index", {0, -1, 2, 3}, {}, 6, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PolylineNetwork::CornerVertexMap corners;
        for (int corner : c.corners)
            corners[corner] = {0, 1};
        EXPECT_EQ(Impl::cutFaceIntoSides(c.face, corners, c.pointCount), c.sides);
    }
}

TEST(LoftingSides, ControlPointLookUpTakesTheFirstExactMatch)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Vec3> points = {{1, 2, 3}, {0, 0, 0}, {1, 2, 3}, {4, 5, 6}, {nan, 0, 0}};
    struct Case
    {
        const char *name;
        Vec3 position;
        int index;
    };
    const std::vector<Case> cases = {
        {"equal points give the lower index", {1, 2, 3}, 0},
        {"single match", {4, 5, 6}, 3},
        // Component-wise float equality: -0 equals 0.
        {"negative zero", {-0.0f, 0.0f, -0.0f}, 1},
        {"near is not equal", {4, 5, std::nextafter(6.0f, 7.0f)}, -1},
        {"not a number equals nothing", {nan, 0, 0}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Impl::getVertexPos(points, c.position), c.index);
    }
    EXPECT_EQ(Impl::getVertexPos({}, Vec3(0, 0, 0)), -1);
}

TEST(LoftingSides, PolylinesAreReadAsClosedLoops)
{
    const IndexLists polylines = {{0, 1, 2}, {5, 6}, {2, 1}, {7}, {}, {-1, 3}};
    struct Case
    {
        int i, j, polyline;
    };
    const std::vector<Case> cases = {
        {0, 1, 0},
        {1, 0, 0},
        {1, 2, 0}, // the first polyline holding the pair wins
        {2, 0, 0}, // last entry followed by the first
        {6, 5, 1},
        {7, 7, 3},
        {0, 2, 0},
        {3, 5, -1},
        {-1, 3, -1}, // negative entries never match
        {3, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.i) + " " + std::to_string(c.j));
        EXPECT_EQ(Impl::findPolylineWithSegment(polylines, c.i, c.j), c.polyline);
    }
}

// ================================================================================ skin and mark

TEST(LoftingMarks, LoopPointsBecomeMarkedVerticesAtTheirPositions)
{
    const GridNetwork grid = gridNetwork(2, 2, 3, dome(2, 2));
    const SharedPointer<Mesh> mesh = skinned(grid.network());
    const MeshKernel &kernel = kernelOf(mesh);
    ASSERT_GT(kernel.n_faces(), 4u);

    std::set<int> seen;
    for (std::size_t i = 0; i < grid.points.size(); ++i) {
        SCOPED_TRACE("control point " + std::to_string(i));
        const auto at = verticesAt(mesh, grid.points[i]);
        ASSERT_EQ(at.size(), 1u);
        seen.insert(at[0].idx());
        EXPECT_TRUE(vertexFlag(mesh, MeshPropertyName::networkControl, at[0]));
        EXPECT_EQ(vertexFlag(mesh, MeshPropertyName::networkCorner, at[0]),
            grid.corners.count(int(i)) == 1);
    }
    // Skinning adds interior vertices; they carry no mark.
    EXPECT_GT(kernel.n_vertices(), grid.points.size());
    for (auto v : kernel.vertices()) {
        if (seen.count(v.idx()))
            continue;
        EXPECT_FALSE(vertexFlag(mesh, MeshPropertyName::networkControl, v));
        EXPECT_FALSE(vertexFlag(mesh, MeshPropertyName::networkCorner, v));
    }
    EXPECT_EQ(multiFaces(mesh), 1);
}

TEST(LoftingMarks, TwoFacesShareTheirSharpPolyline)
{
    // Two cells side by side; the middle line x = 1 is sharp.
    const GridNetwork grid = gridNetwork(
        2, 1, 4, dome(2, 1), [](const GridNetwork &g, int p) { return p == g.vertical(1); });
    const SharedPointer<Mesh> mesh = skinned(grid.network());
    const MeshKernel &kernel = kernelOf(mesh);

    // Each segment of each grid line is one mesh edge between single vertices: a network edge,
    // sharp exactly on the middle line.
    std::set<int> networkEdges;
    for (int p = 0; p < int(grid.polylines.size()); ++p) {
        const IndexList &line = grid.polylines[std::size_t(p)];
        for (std::size_t k = 0; k + 1 < line.size(); ++k) {
            SCOPED_TRACE("polyline " + std::to_string(p) + " segment " + std::to_string(k));
            const OpenMesh::EdgeHandle e = edgeBetween(
                mesh, grid.points[std::size_t(line[k])], grid.points[std::size_t(line[k + 1])]);
            ASSERT_TRUE(e.is_valid());
            EXPECT_TRUE(edgeFlag(mesh, MeshPropertyName::networkEdge, e));
            EXPECT_EQ(edgeFlag(mesh, MeshPropertyName::edgeSharpness, e), p == grid.vertical(1));
            networkEdges.insert(e.idx());
        }
    }
    // The shared line's edges lie between the two faces' quads.
    const IndexList &middle = grid.polylines[std::size_t(grid.vertical(1))];
    for (std::size_t k = 0; k + 1 < middle.size(); ++k) {
        const OpenMesh::EdgeHandle e = edgeBetween(
            mesh, grid.points[std::size_t(middle[k])], grid.points[std::size_t(middle[k + 1])]);
        EXPECT_FALSE(kernel.is_boundary(e));
    }
    for (auto e : kernel.edges()) {
        if (networkEdges.count(e.idx()))
            continue;
        EXPECT_FALSE(edgeFlag(mesh, MeshPropertyName::networkEdge, e)) << "edge " << e.idx();
        EXPECT_FALSE(edgeFlag(mesh, MeshPropertyName::edgeSharpness, e)) << "edge " << e.idx();
    }
}

TEST(LoftingMarks, OpenPolylineMarksItsClosingEdge)
{
    // One open polyline 0 .. 3 around a quad; no corner, so the loop is one side, and the quad's
    // edge 3-0 joins the polyline's last point to its first.
    const std::vector<Vec3> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const PolylineNetwork network(points, {}, {{0, 1, 2, 3}}, {{0, 1, 2, 3}}, {}, {{0, 1}});
    const SharedPointer<Mesh> mesh = skinned(network);
    ASSERT_EQ(kernelOf(mesh).n_faces(), 1u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const OpenMesh::EdgeHandle e = edgeBetween(mesh, points[k], points[(k + 1) % 4]);
        ASSERT_TRUE(e.is_valid());
        EXPECT_TRUE(edgeFlag(mesh, MeshPropertyName::networkEdge, e));
        EXPECT_TRUE(edgeFlag(mesh, MeshPropertyName::edgeSharpness, e));
    }
    EXPECT_EQ(multiFaces(mesh), 0);
}

TEST(LoftingMarks, EqualControlPointsMarkByTheLowerIndex)
{
    // Control point 4 repeats point 2. Whether the vertex there is a corner depends on the lower
    // index alone.
    const std::vector<Vec3> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 1, 0}};
    const IndexLists polylines = {{0, 1, 2, 3, 0}};
    const IndexLists faces = {{0, 1, 2, 3}};
    struct Case
    {
        const char *name;
        std::set<int> corners;
        bool corner;
    };
    const std::vector<Case> cases = {
        {"only the higher index is a corner", {0, 4}, false},
        {"only the lower index is a corner", {0, 2}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PolylineNetwork::CornerVertexMap corners;
        for (int corner : c.corners)
            corners[corner] = {0};
        const SharedPointer<Mesh> mesh
            = skinned(PolylineNetwork(points, corners, polylines, faces, {}, {}));
        const auto at = verticesAt(mesh, points[2]);
        ASSERT_EQ(at.size(), 1u);
        EXPECT_TRUE(vertexFlag(mesh, MeshPropertyName::networkControl, at[0]));
        EXPECT_EQ(vertexFlag(mesh, MeshPropertyName::networkCorner, at[0]), c.corner);
    }
}

TEST(LoftingMarks, BadIndicesAreSkipped)
{
    const GridNetwork grid = gridNetwork(2, 1, 2, dome(2, 1));
    const SharedPointer<Mesh> good = skinned(grid.network());

    // A face naming a point past the list, one naming -1 and a face too short to bound anything
    // are left out; the good faces are skinned as without them.
    IndexLists faces = grid.faces;
    faces.insert(faces.begin() + 1, IndexList {0, 1, int(grid.points.size())});
    faces.push_back({-1, 0, 1, 2});
    faces.push_back({0, 1});
    faces.push_back({});
    const SharedPointer<Mesh> withBadFaces = skinned(
        PolylineNetwork(grid.points, grid.corners, grid.polylines, faces, {}, grid.sharp));
    EXPECT_EQ(kernelOf(withBadFaces).n_faces(), kernelOf(good).n_faces());
    EXPECT_EQ(positions(withBadFaces), positions(good));

    // Polyline entries outside the control points never match: a vertex that is no control point
    // (index -1) gets no network edge from a polyline that lists -1 next to a real point.
    IndexLists polylines = grid.polylines;
    for (const auto &node : grid.corners) {
        polylines.push_back({-1, node.first});
        polylines.push_back({node.first, int(grid.points.size()) + 5});
    }
    const SharedPointer<Mesh> withBadEntries = skinned(
        PolylineNetwork(grid.points, grid.corners, polylines, grid.faces, {}, grid.sharp));
    const MeshKernel &kernel = kernelOf(withBadEntries);
    int networkEdges = 0;
    for (auto e : kernel.edges()) {
        if (!edgeFlag(withBadEntries, MeshPropertyName::networkEdge, e))
            continue;
        ++networkEdges;
        const auto h = kernel.halfedge_handle(e, 0);
        EXPECT_TRUE(vertexFlag(
            withBadEntries, MeshPropertyName::networkControl, kernel.to_vertex_handle(h)));
        EXPECT_TRUE(vertexFlag(
            withBadEntries, MeshPropertyName::networkControl, kernel.from_vertex_handle(h)));
    }
    // 2 x 1 cells of 2 segments a side: 2 horizontal lines of 4 segments, 3 vertical of 2.
    EXPECT_EQ(networkEdges, 2 * 4 + 3 * 2);
}

TEST(LoftingMarks, FlipTurnsTheFacesOver)
{
    const GridNetwork grid = gridNetwork(2, 2, 2);
    EXPECT_GT(normalSum(skinned(grid.network(), false))[2], 0.0f);
    EXPECT_LT(normalSum(skinned(grid.network(), true))[2], 0.0f);
    EXPECT_GT(normalSum(lofted(grid.network(), 1, nullptr, false))[2], 0.0f);
    EXPECT_LT(normalSum(lofted(grid.network(), 1, nullptr, true))[2], 0.0f);
}

// ================================================================================ lofting

TEST(Lofting, OneFaceNetworkIsNeitherFairedNorLeftSharp)
{
    const GridNetwork grid = gridNetwork(1, 1, 4, dome(1, 1), everyLine);
    const SharedPointer<Mesh> base = skinned(grid.network());
    EXPECT_EQ(multiFaces(base), 0);

    // Fairing runs only for networks of several faces: with no levels the lofted mesh is the
    // skinned one, vertex for vertex.
    const SharedPointer<Mesh> unrefined = lofted(grid.network(), 0);
    EXPECT_EQ(multiFaces(unrefined), 0);
    EXPECT_EQ(positions(unrefined), positions(base));

    // The single-face subdivision clears every crease, the sharp polylines' included.
    const SharedPointer<Mesh> refined = lofted(grid.network(), 2);
    EXPECT_EQ(multiFaces(refined), 0);
    EXPECT_TRUE(allQuads(refined));
    for (auto e : kernelOf(refined).edges())
        EXPECT_FALSE(edgeFlag(refined, MeshPropertyName::edgeSharpness, e)) << "edge " << e.idx();
}

TEST(Lofting, CreasedControlPointsSurviveFairing)
{
    // Every line sharp: each control point has two creases, which fairing holds in place, while
    // the vertices inside the faces move off the skinned positions.
    const GridNetwork grid = gridNetwork(2, 2, 3, dome(2, 2), everyLine);
    const SharedPointer<Mesh> base = skinned(grid.network());
    const SharedPointer<Mesh> faired = lofted(grid.network(), 0);
    EXPECT_EQ(multiFaces(faired), 1);
    for (std::size_t i = 0; i < grid.points.size(); ++i) {
        SCOPED_TRACE("control point " + std::to_string(i));
        ASSERT_EQ(verticesAt(faired, grid.points[i]).size(), 1u);
    }
    const std::vector<Vec3> before = positions(base);
    const std::vector<Vec3> after = positions(faired);
    ASSERT_EQ(before.size(), after.size());
    double largestMove = 0.0;
    for (std::size_t v = 0; v < before.size(); ++v)
        largestMove = std::max(largestMove, double((after[v] - before[v]).length()));
    EXPECT_GT(largestMove, 1e-3);
}

TEST(Lofting, TwoLevelsOnFourFacesKeepTheCorners)
{
    const GridNetwork grid = gridNetwork(2, 2, 2, dome(2, 2), boundaryLine);
    const SharedPointer<Mesh> mesh = lofted(grid.network(), 2);
    EXPECT_TRUE(allQuads(mesh));
    EXPECT_EQ(multiFaces(mesh), 1);
    // Nine grid nodes, each still marked once.
    EXPECT_EQ(countVertexFlags(mesh, MeshPropertyName::networkCorner), 9);

    // The nodes on the sharp boundary have two creases each and stay where they were.
    for (int j = 0; j <= 2; ++j) {
        for (int i = 0; i <= 2; ++i) {
            if (!grid.onBoundary(i, j))
                continue;
            SCOPED_TRACE("node " + std::to_string(i) + " " + std::to_string(j));
            const Vec3 node = grid.nodePoint(i, j);
            double nearest = std::numeric_limits<double>::max();
            for (auto v : kernelOf(mesh).vertices()) {
                if (vertexFlag(mesh, MeshPropertyName::networkCorner, v))
                    nearest
                        = std::min(nearest, double((cvt(kernelOf(mesh).point(v)) - node).length()));
            }
            EXPECT_LT(nearest, 1e-6);
        }
    }
}

TEST(Lofting, ReportsItsStagesAsOneRunFromZeroToOne)
{
    const GridNetwork grid = gridNetwork(2, 2, 2, dome(2, 2));
    SharedPointer<Mesh> mesh(new Mesh);
    Lofting lofting(mesh);
    Recorder loft;
    lofting.constructCCSurface(grid.network(), 1, false, &loft);
    // Weights 0.2, 0.3 and 0.5: each stage's completion c gives (weights before) + c * weight.
    expectEvents(loft.events,
        {
            {"started", {}, 0, 0},
            {"operation", {}, 0.2, 0},
            {"status", "Skinning polyline network...", 0, 0},
            {"progress", {}, 0.0, 0.0},
            {"operation", {}, 0.3, 0},
            {"status", "Fairing base mesh...", 0, 0},
            {"progress", {}, 0.2, 0.2 + 0.2 * 0.3}, // 0.26
            {"operation", {}, 0.5, 0},
            {"status", "Subdivide fair mesh...", 0, 0},
            {"progress", {}, 0.5, 0.5 + 0.5 * 0.5}, // 0.75
            {"progress", {}, 1.0, 0.5 + 1.0 * 0.5}, // 1.0
            {"completed", {}, 0, 0},
        });

    const std::size_t facesBefore = kernelOf(mesh).n_faces();
    Recorder refine;
    lofting.subdivide(1, &refine);
    expectEvents(refine.events,
        {
            {"started", {}, 0, 0},
            {"operation", {}, 1.0, 0},
            {"status", "Subdivide mesh...", 0, 0},
            {"progress", {}, 0.0, 0.0},
            {"progress", {}, 1.0, 1.0},
            {"completed", {}, 0, 0},
        });
    EXPECT_EQ(kernelOf(mesh).n_faces(), 4 * facesBefore);
    EXPECT_TRUE(allQuads(mesh));
    EXPECT_EQ(countVertexFlags(mesh, MeshPropertyName::networkCorner), 9);

    // Without an observer the same work is done silently.
    EXPECT_EQ(kernelOf(lofted(grid.network(), 1)).n_faces(), facesBefore);
}

TEST(Lofting, LoftingAgainReplacesTheSurface)
{
    const GridNetwork four = gridNetwork(2, 2, 2, dome(2, 2));
    const GridNetwork one = gridNetwork(1, 1, 2, dome(1, 1), everyLine);
    const std::size_t fourFaces = kernelOf(lofted(four.network(), 1)).n_faces();
    const std::size_t oneFace = kernelOf(lofted(one.network(), 1)).n_faces();

    SharedPointer<Mesh> mesh(new Mesh);
    Lofting lofting(mesh);
    lofting.constructCCSurface(four.network(), 1, false, nullptr);
    lofting.constructCCSurface(four.network(), 1, false, nullptr);
    EXPECT_EQ(kernelOf(mesh).n_faces(), fourFaces);
    EXPECT_EQ(countVertexFlags(mesh, MeshPropertyName::networkCorner), 9);

    // A one-face network after a four-face one: no trace of the first, "multi_faces" false.
    lofting.constructCCSurface(one.network(), 1, false, nullptr);
    EXPECT_EQ(kernelOf(mesh).n_faces(), oneFace);
    EXPECT_EQ(multiFaces(mesh), 0);
    for (const char *name : {MeshPropertyName::networkControl, MeshPropertyName::networkCorner,
             MeshPropertyName::networkEdge, MeshPropertyName::edgeSharpness,
             MeshPropertyName::multiFaces}) {
        EXPECT_EQ(propertiesNamed(kernelOf(mesh), name), 1) << name;
    }
}

TEST(Lofting, NullMeshAndEmptyNetworkAreHarmless)
{
    Lofting nothing {SharedPointer<Mesh>()};
    Recorder recorder;
    nothing.constructCCSurface(gridNetwork(1, 1, 2).network(), 2, false, &recorder);
    nothing.constructCCSurface(CurveNetwork(), 1, &recorder);
    nothing.subdivide(1, &recorder);
    EXPECT_TRUE(recorder.events.empty());

    const SharedPointer<Mesh> mesh = lofted(PolylineNetwork(), 2);
    EXPECT_EQ(kernelOf(mesh).n_vertices(), 0u);
    EXPECT_EQ(kernelOf(mesh).n_faces(), 0u);
    EXPECT_EQ(multiFaces(mesh), 0);
}

// ================================================================================ curve networks

TEST(LoftingCurveNetwork, CurvesBecomePolylinesAndPatchesFaces)
{
    struct Case
    {
        const char *name;
        CurveFile file;
        IndexLists polylines;
        IndexLists faces;
        std::vector<int> flags;
    };
    const std::vector<Case> cases = {
        // Curve 2 runs 3 -> 2 and is walked backwards from 2 to 3; curve 3 forwards from 3 to 0.
        {"four corners", straightNetwork(4, {{0, 1}, {1, 2}, {3, 2}, {3, 0}}, {{0, 1, 2, 3}}),
            {{0, 1}, {1, 2}, {3, 2}, {3, 0}}, {{0, 1, 2, 3}}, {1}},
        // The second patch lists 1 before 2 like the first: it is taken reversed.
        {"two triangles",
            straightNetwork(4, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 1}}, {{0, 1, 2}, {1, 2, 3}}),
            {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 1}}, {{0, 1, 2}, {3, 2, 1}}, {1, -1}},
        // Interior points follow the corners; the backward walk lists them backwards.
        {"interior points",
            CurveFile({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                {{0, 0, 1, {{0.5f, 0, 0}}}, {0, 1, 2, {}}, {1, 3, 2, {{0.3f, 1, 0}, {0.7f, 1, 0}}},
                    {0, 3, 0, {}}},
                {{0, 1, 2, 3}}),
            {{0, 4, 1}, {1, 2}, {3, 5, 6, 2}, {3, 0}}, {{0, 4, 1, 2, 6, 5, 3}}, {1}},
        // Two corners without a curve between them contribute the first corner alone.
        {"missing curve", straightNetwork(3, {{0, 1}, {1, 2}}, {{0, 1, 2}}), {{0, 1}, {1, 2}},
            {{0, 1, 2}}, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<Mesh> mesh(new Mesh);
        Impl impl(mesh);
        impl.contructPolyNets(c.file.read());
        EXPECT_EQ(impl.polylineNetwork.getIndexedPolylines(), c.polylines);
        EXPECT_EQ(impl.polylineNetwork.getIndexedFaces(), c.faces);
        EXPECT_EQ(impl.patchFlags, c.flags);
    }
}

TEST(LoftingCurveNetwork, ControlPointsCornersAndFlags)
{
    const CurveNetwork network = twoSquares().read();
    SharedPointer<Mesh> mesh(new Mesh);
    Impl impl(mesh);
    impl.contructPolyNets(network);
    const PolylineNetwork &converted = impl.polylineNetwork;

    // Six corners, then the seven midpoints in curve order.
    const std::vector<Vec3> points = converted.getControlPoints();
    ASSERT_EQ(points.size(), 13u);
    EXPECT_EQ(points[2], Vec3(2, 0, 0));
    EXPECT_EQ(points[6], Vec3(0.5f, 0, 0));
    EXPECT_EQ(points[12], Vec3(1, 0.5f, 0));
    // Each curve is listed at both of its corners, start first.
    const PolylineNetwork::CornerVertexMap corners = converted.getIndexedCornerVertices();
    EXPECT_EQ(corners.at(1), IndexList({0, 1, 6}));
    EXPECT_EQ(corners.at(4), IndexList({3, 4, 6}));
    EXPECT_EQ(converted.getSharpEdges(),
        PolylineNetwork::SharpEdgeMap({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1}}));
    // The second patch runs 4 -> 1 where the first runs 1 -> 4: taken forward.
    EXPECT_EQ(impl.patchFlags, std::vector<int>({1, 1}));
    EXPECT_EQ(converted.getIndexedFaces(),
        IndexLists({{0, 6, 1, 12, 4, 10, 5, 11}, {3, 9, 4, 12, 1, 7, 2, 8}}));
}

TEST(LoftingCurveNetwork, PatchesOutOfReachAreTakenForwardInOrder)
{
    struct Case
    {
        const char *name;
        CurveFile file;
        IndexLists faces;
        std::vector<int> flags;
    };
    const std::vector<std::pair<int, int>> curves
        = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {5, 6}, {6, 4}};
    const std::vector<Case> cases = {
        // Patch 1 shares no corner pair with patch 0: taken forward; patch 2 is reached from it
        // across 4 -> 5, which it lists in the same direction, so it is reversed.
        {"second component", straightNetwork(7, curves, {{0, 1, 2}, {3, 4, 5}, {4, 5, 6}}),
            {{0, 1, 2}, {3, 4, 5}, {6, 5, 4}}, {1, 1, -1}},
        // The walk from patch 0 reaches patch 2; patch 1 is the lowest left and starts a new
        // walk, which reaches patch 3 across 0 -> 1 (listed there as 1 -> 0: forward).
        {"two walks", straightNetwork(7, curves, {{3, 4, 5}, {0, 1, 2}, {4, 5, 6}, {2, 1, 0}}),
            {{3, 4, 5}, {0, 1, 2}, {6, 5, 4}, {2, 1, 0}}, {1, 1, -1, 1}},
        // A patch without corners adds no pair to the table: the walk goes on to the next.
        {"empty first patch", straightNetwork(3, {{0, 1}, {1, 2}, {2, 0}}, {{}, {0, 1, 2}}),
            {{}, {0, 1, 2}}, {1, 1}},
        {"no patches", straightNetwork(3, {{0, 1}}, {}), {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<Mesh> mesh(new Mesh);
        Impl impl(mesh);
        impl.contructPolyNets(c.file.read());
        EXPECT_EQ(impl.polylineNetwork.getIndexedFaces(), c.faces);
        EXPECT_EQ(impl.patchFlags, c.flags);
    }
}

TEST(LoftingCurveNetwork, FindNextFaceTakesTheLowestUnvisitedPatch)
{
    // Patches 1 and 2 both hold the pair 1-2: 1 in the order 2, 1; 2 in the order 1, 2.
    const CurveNetwork network = straightNetwork(5,
        {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 1}, {1, 4}, {4, 2}},
        {{0, 1, 2}, {2, 1, 3},
            {1, 2, 4}}).read();
    SharedPointer<Mesh> mesh(new Mesh);
    Impl impl(mesh);
    impl.contructPolyNets(network);
    // All three visited now; mark only patch 0 visited and ask again.
    impl.patchFlags = {1, 0, 0};
    for (auto &entry : impl.patchesByPair)
        entry.second.firstUnvisited = 0;
    bool inOrder = true;
    EXPECT_EQ(impl.findNextFace(1, 2, inOrder), 1);
    EXPECT_FALSE(inOrder);
    impl.patchFlags = {1, 1, 0};
    EXPECT_EQ(impl.findNextFace(1, 2, inOrder), 2);
    EXPECT_TRUE(inOrder);
    impl.patchFlags = {1, 1, 1};
    EXPECT_EQ(impl.findNextFace(1, 2, inOrder), -1);
    // Patch 0 never comes back, and pairs no patch holds find nothing.
    impl.patchFlags = {0, 1, 1};
    for (auto &entry : impl.patchesByPair)
        entry.second.firstUnvisited = 0;
    EXPECT_EQ(impl.findNextFace(0, 1, inOrder), -1);
    EXPECT_EQ(impl.findNextFace(3, 4, inOrder), -1);
}

TEST(LoftingCurveNetwork, NetworkFromAFileLofts)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("squares.net").toStdString();
    {
        std::ofstream out(path, std::ios::binary);
        const std::string bytes = twoSquares().bytes;
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    CurveNetwork network;
    ASSERT_TRUE(network.constructCurveNetwork(path.c_str()));

    SharedPointer<Mesh> mesh(new Mesh);
    Lofting lofting(mesh);
    Recorder recorder;
    lofting.constructCCSurface(network, 1, &recorder);
    EXPECT_TRUE(allQuads(mesh));
    EXPECT_EQ(multiFaces(mesh), 1);
    EXPECT_EQ(countVertexFlags(mesh, MeshPropertyName::networkCorner), 6);
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ(recorder.events.back().kind, "completed");
    // The patches run counterclockwise seen from +z and are not flipped.
    EXPECT_GT(normalSum(mesh)[2], 0.0f);

    // The middle curve is sharp and the only crease after one level.
    int sharpEdges = 0;
    for (auto e : kernelOf(mesh).edges())
        sharpEdges += edgeFlag(mesh, MeshPropertyName::edgeSharpness, e) ? 1 : 0;
    EXPECT_EQ(sharpEdges, 4); // two segments, each split once
}

TEST(LoftingCurveNetwork, UnreachablePatchesAreLofted)
{
    // Two squares that share no curve, the second listed clockwise: it is taken forward and
    // skinned as it stands.
    const std::vector<Vec3> corners
        = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {3, 0, 0}, {3, 1, 0}, {4, 1, 0}, {4, 0, 0}};
    std::vector<CurveSpec> curves;
    for (int k = 0; k < 4; ++k) {
        curves.push_back({0, k, (k + 1) % 4, {}});
        curves.push_back({0, 4 + k, 4 + (k + 1) % 4, {}});
    }
    const CurveFile file(corners, curves, {{0, 1, 2, 3}, {4, 5, 6, 7}});
    SharedPointer<Mesh> mesh(new Mesh);
    Lofting lofting(mesh);
    lofting.constructCCSurface(file.read(), 1, nullptr);
    EXPECT_TRUE(allQuads(mesh));
    EXPECT_EQ(kernelOf(mesh).n_faces(), 8u);
    EXPECT_EQ(multiFaces(mesh), 1);
    // The corners have two edges each and stay put (up to the rounding of the fairing solve).
    for (const Vec3 &corner : corners)
        EXPECT_LT(nearestCorner(mesh, corner), 1e-6);
}

// ================================================================================ debug operations

TEST(LoftingDebug, BasisMatricesHoldTheRuleWeightsInRowZero)
{
    const Eigen::MatrixXd corner = Impl::createCornerBasis(3);
    ASSERT_EQ(corner.rows(), 7);
    ASSERT_EQ(corner.cols(), 7);
    // 4/9 + 3 * 4/27 + 3 * 1/27 = 4/9 + 15/27 = 1.
    EXPECT_NEAR(corner.row(0).sum(), 1.0, 1e-12);
    EXPECT_NEAR(corner(0, 0), 4.0 / 9.0, 1e-15);
    EXPECT_NEAR(corner(0, 2), 4.0 / 27.0, 1e-15);
    EXPECT_NEAR(corner(0, 6), 1.0 / 27.0, 1e-15);
    EXPECT_TRUE(corner.bottomRows(6).isApprox(Eigen::MatrixXd::Identity(7, 7).bottomRows(6)));

    const Eigen::MatrixXd interior = Impl::createInteriorBasis(2, 4);
    ASSERT_EQ(interior.rows(), 9);
    // 2/3 + 2 * 1/12 + 4 * 1/24 = 1, then two zeros.
    EXPECT_NEAR(interior.row(0).sum(), 1.0, 1e-12);
    EXPECT_NEAR(interior(0, 2), 1.0 / 12.0, 1e-15);
    EXPECT_NEAR(interior(0, 3), 1.0 / 24.0, 1e-15);
    EXPECT_EQ(interior(0, 7), 0.0);
    EXPECT_EQ(interior(0, 8), 0.0);
    EXPECT_TRUE(interior.bottomRows(8).isApprox(Eigen::MatrixXd::Identity(9, 9).bottomRows(8)));

    const Eigen::MatrixXd lone = Impl::createCornerBasis(0);
    ASSERT_EQ(lone.rows(), 1);
    EXPECT_NEAR(lone(0, 0), 4.0 / 9.0, 1e-15);
}

TEST(LoftingDebug, RebuildPolyNetCreasesTheNetworkEdges)
{
    const GridNetwork grid = gridNetwork(2, 1, 2);
    const SharedPointer<Mesh> mesh = skinned(grid.network());
    Impl impl(mesh);
    impl.rebuildPolyNet();
    int networkEdges = 0;
    for (auto e : kernelOf(mesh).edges()) {
        const bool network = edgeFlag(mesh, MeshPropertyName::networkEdge, e);
        networkEdges += network ? 1 : 0;
        EXPECT_EQ(edgeFlag(mesh, MeshPropertyName::edgeSharpness, e), network);
    }
    EXPECT_EQ(networkEdges, 2 * 4 + 3 * 2);
}

TEST(LoftingDebug, ExportWritesTheMeshOrSaysWhyNot)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const SharedPointer<Mesh> mesh = skinned(gridNetwork(1, 1, 2).network());
    Impl impl(mesh);

    const std::string written = folder.filePath("base.obj").toStdString();
    testing::internal::CaptureStderr();
    impl.exportMeshFile(written);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("Cannot write"), std::string::npos);
    std::ifstream in(written);
    std::string line;
    int vertexLines = 0;
    while (std::getline(in, line))
        vertexLines += line.rfind("v ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(vertexLines, int(kernelOf(mesh).n_vertices()));

    testing::internal::CaptureStderr();
    impl.exportMeshFile(folder.filePath("missing/base.obj").toStdString());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Cannot write mesh to file"),
        std::string::npos);
}

} // namespace
