#pragma once

// Shared pieces of the command tests: the test mesh, an element-by-element description of a mesh
// that two states can be compared by, and an observer that records what it is told.

#include "FacetryMesh.h"
#include "ltu_statusobserver.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Facetry {

// Readable vectors in test failure messages.
inline void PrintTo(const VecT<float, 3> &v, std::ostream *out)
{
    *out << "(" << v[0] << ", " << v[1] << ", " << v[2] << ")";
}

inline void PrintTo(const Vec3 &v, std::ostream *out)
{
    PrintTo(static_cast<const VecT<float, 3> &>(v), out);
}

} // namespace Facetry

namespace CommandTest {

// Issues an id to every vertex, then every face, then (with edges) every edge, each in index
// order.
void giveIds(Facetry::Mesh &mesh, bool edges);

// A 2 x 2 grid of unit quads plus one isolated vertex that belongs to the user:
// - vertex 3 * row + column at (column, row, 0), vertex 9 (the user's) at (5, 5, 5);
// - faces 0..3 (bottom left, bottom right, top left, top right), counter-clockwise seen from +z,
//   face f with corners (v, v + 1, v + 4, v + 3) for v = 3 * (f / 2) + f % 2;
// - face f has material f and texture f - 1 (face 0 none);
// - the corner of vertex (x, y) in face f has the UV (x / 4 + 0.03 f, y / 4 + 0.05 f);
// - vertex v has the normal (0, v / 100, 1), face f the normal (f / 100, 0, 1);
// - every element has an id: vertices 0..9, faces 10..13, edges from 14 on, in index order.
Facetry::SharedPointer<Facetry::Mesh> makeGrid();

// The closed unit cube of six quads facing outward, vertex i at (i & 1, (i >> 1) & 1, i >> 2),
// normals computed and an id on every vertex and face.
Facetry::SharedPointer<Facetry::Mesh> cubeWithIds();

// The edge between two vertices, or the invalid handle.
Facetry::EdgeHandle edgeBetween(const Facetry::Mesh &mesh, int a, int b);
// The edge between the vertices at a and b, or the invalid handle.
Facetry::EdgeHandle edgeAt(
    const Facetry::Mesh &mesh, const Facetry::Vec3 &a, const Facetry::Vec3 &b);

// The element ids as stored, without issuing any.
std::int64_t storedId(const Facetry::Mesh &mesh, const Facetry::VertexHandle &vertex);
std::int64_t storedId(const Facetry::Mesh &mesh, const Facetry::FaceHandle &face);
std::int64_t storedId(const Facetry::Mesh &mesh, const Facetry::EdgeHandle &edge);

struct VertexRecord
{
    Facetry::Vec3 position;
    Facetry::Vec3 normal;
    unsigned int status = 0;
};

struct FaceRecord
{
    // Corner vertex ids and the corners' UVs, rotated to start at the smallest id (a restored
    // face may start its loop at another corner).
    std::vector<std::int64_t> corners;
    std::vector<Facetry::Vec3> uvs;
    Facetry::Vec3 normal;
    unsigned int status = 0;
    int material = 0;
    int texture = 0;
};

struct EdgeRecord
{
    std::int64_t id = -1;
    unsigned int status = 0;
    bool sharp = false;
};

// The live (not deleted) elements of a mesh by id; edges by the ids of their end vertices.
struct MeshDescription
{
    int liveVertices = 0;
    int liveFaces = 0;
    std::map<std::int64_t, VertexRecord> vertices;
    std::map<std::int64_t, FaceRecord> faces;
    std::map<std::pair<std::int64_t, std::int64_t>, EdgeRecord> edges;
    int materialsNum = 0;
    int texturesNum = 0;
};

MeshDescription describe(const Facetry::Mesh &mesh);

// Empty when the two descriptions agree, else one line per difference. An edge that had no id
// yet in `expected` may have one in `actual`, since ids are issued on demand (lookups issue them
// to every edge they pass).
std::string difference(const MeshDescription &expected, const MeshDescription &actual);

// Empty when the two kernels hold the same: element counts, every link, every property value
// (bit for bit) and the id generator's next id; else one line per kind of difference. Reading the
// generators' next ids leaves them as they are.
std::string kernelDifference(Facetry::Mesh &a, Facetry::Mesh &b);

// Records every call as one line: "started", "status <text>", "operation", "progress",
// "completed".
class RecordingObserver : public VAZevir::StatusObserver
{
public:
    void started() override { calls.push_back("started"); }
    void statusChanged(const QString &text) override
    {
        calls.push_back("status " + text.toStdString());
    }
    void operationStarted(double) override { calls.push_back("operation"); }
    void completePercentChanged(double, double) override { calls.push_back("progress"); }
    void completed() override { calls.push_back("completed"); }
    bool cancelationRequested() override { return false; }

    std::vector<std::string> calls;
};

} // namespace CommandTest
