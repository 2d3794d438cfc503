// Elements marked deleted but not yet collected: the walks around a face or a vertex answer at once
// for them, and every walker over the whole mesh gives the result it gives after collectGarbage.

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "gridmesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

// A 2 x 2 grid of unit quads in z = 0: vertex 3 * row + column at (column, row, 0), faces 0..3
// (bottom left, bottom right, top left, top right), every element with its id. Then face 3 is
// deleted with the vertex it leaves alone (8, and its edges 5-8 and 7-8), and vertex 0 with its
// face 0 (which leaves vertex 0 itself alone). Faces 1 and 2 and vertices 1 to 7 stay.
//
// Walking face 0 from its stored halfedge never comes back to it (its links were relinked when
// the edges around vertex 0 went), and walking face 3 runs round the new border: eight corners.
Mesh markedGrid()
{
    Mesh mesh;
    FacetryTest::buildGrid(mesh);
    for (int v = 0; v < mesh.vertexCount(); ++v)
        mesh.vertexDynHandle(VertexHandle(v));
    for (int f = 0; f < mesh.faceCount(); ++f)
        mesh.faceDynHandle(FaceHandle(f));
    for (int e = 0; e < mesh.edgeCount(); ++e)
        mesh.edgeDynHandle(EdgeHandle(e));
    mesh.deleteFace(FaceHandle(3), true);
    mesh.deleteVertex(VertexHandle(0), true);
    return mesh;
}

std::string text(const Vec3 &v)
{
    std::ostringstream out;
    out << '(' << v[0] << ' ' << v[1] << ' ' << v[2] << ')';
    return out.str();
}

// What a walker saw, keyed by element id so that the renumbering of the compaction does not
// count, as one text.
std::string joined(const std::map<long long, std::string> &entries)
{
    std::string result;
    for (const auto &entry : entries)
        result += std::to_string(entry.first) + ": " + entry.second + "\n";
    return result;
}

} // namespace

TEST(DeletedElementsTest, FaceOfAFaceThatIsNotThereAnswersAtOnceWithNoCorners)
{
    Mesh mesh = markedGrid();
    ASSERT_TRUE(mesh.faceStatus(0).deleted());
    ASSERT_TRUE(mesh.faceStatus(3).deleted());
    ASSERT_TRUE(mesh.vertexStatus(0).deleted());
    ASSERT_TRUE(mesh.vertexStatus(8).deleted());

    struct Case
    {
        const char *name;
        FaceHandle face;
    };
    const Case cases[] = {
        {"deleted, its walk endless", FaceHandle(0)},
        {"deleted, its walk round the border", FaceHandle(3)},
        {"invalid handle", FaceHandle()},
        {"below the range", FaceHandle(-2)},
        {"just past the range", FaceHandle(4)},
        {"far past the range", FaceHandle(1000)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FaceT<VertexHandle> face = mesh.face(c.face);
        EXPECT_EQ(face.vertexCount(), 0);
        EXPECT_FALSE(face.handle().isValid());
        EXPECT_EQ(mesh.face(c.face.idx()).vertexCount(), 0);
        EXPECT_EQ(mesh.dynamicFace(c.face).vertexCount(), 0);
        // Vertex 4 is a corner of every face of the grid.
        EXPECT_EQ(mesh.halfedgeIdx(4, c.face.idx()), -1);
        EXPECT_EQ(mesh.vertexTexCoord(4, c.face.idx()), Vec3(0, 0, 0));
    }

    // The live faces keep their corners: face 1 is the square 1, 2, 5, 4.
    const FaceT<VertexHandle> live = mesh.face(1);
    EXPECT_EQ(live.handle().idx(), 1);
    std::set<int> corners;
    for (int k = 0; k < live.vertexCount(); ++k)
        corners.insert(live.v(k).idx());
    EXPECT_EQ(live.vertexCount(), 4);
    EXPECT_EQ(corners, (std::set<int> {1, 2, 4, 5}));
    EXPECT_GE(mesh.halfedgeIdx(4, 1), 0);
}

TEST(DeletedElementsTest, CornerCoordinatesOfADeletedFaceAreNeitherReadNorWritten)
{
    Mesh mesh = markedGrid();
    const int halfedges = int(mesh.getMeshData().data().n_halfedges());
    for (int h = 0; h < halfedges; ++h)
        mesh.setHalfedgeTexCoord(h, Vec3(0.25f, 0.75f, 0.0f));

    mesh.setVertexTexCoord(4, 3, Vec3(1, 1, 0));
    mesh.setVertexTexCoord(4, 0, Vec3(1, 1, 0));
    for (int h = 0; h < halfedges; ++h)
        EXPECT_EQ(mesh.halfedgeTexCoord(h), Vec3(0.25f, 0.75f, 0.0f)) << "halfedge " << h;
}

TEST(DeletedElementsTest, NeighbourhoodsOfAVertexThatIsNotThereAreEmpty)
{
    Mesh mesh = markedGrid();
    for (const int vertex : {0, 8, 9, -1}) {
        SCOPED_TRACE(vertex);
        std::vector<FaceHandle> faces;
        std::vector<EdgeHandle> edges;
        std::vector<VertexHandle> vertices;
        mesh.facesForVertex(VertexHandle(vertex), faces);
        mesh.edgesForVertex(VertexHandle(vertex), edges);
        mesh.verticesForVertex(VertexHandle(vertex), vertices);
        EXPECT_TRUE(faces.empty());
        EXPECT_TRUE(edges.empty());
        EXPECT_TRUE(vertices.empty());
    }
    // Vertex 4 lies on the two live faces, with its four edges to 1, 3, 5 and 7.
    std::vector<FaceHandle> faces;
    std::vector<VertexHandle> vertices;
    mesh.facesForVertex(VertexHandle(4), faces);
    mesh.verticesForVertex(VertexHandle(4), vertices);
    EXPECT_EQ(faces.size(), 2u);
    EXPECT_EQ(vertices.size(), 4u);
}

TEST(DeletedElementsTest, WholeMeshWalkersGiveTheResultOfTheCollectedMesh)
{
    struct Walker
    {
        const char *name;
        std::function<std::string(Mesh &)> walk;
    };
    const Walker walkers[] = {
        {"face corners",
            [](Mesh &mesh) {
                std::map<long long, std::string> seen;
                for (int f = 0; f < mesh.faceCount(); ++f) {
                    const FaceT<VertexHandle> face = mesh.face(f);
                    if (face.vertexCount() == 0)
                        continue;
                    std::string corners;
                    for (int k = 0; k < face.vertexCount(); ++k)
                        corners += text(mesh.vertex(face.v(k)));
                    seen[mesh.faceDynHandle(FaceHandle(f)).idx()] = corners;
                }
                return joined(seen);
            }},
        {"face corner ids",
            [](Mesh &mesh) {
                std::map<long long, std::string> seen;
                for (int f = 0; f < mesh.faceCount(); ++f) {
                    const FaceT<VertexDynHandle> face = mesh.dynamicFace(FaceHandle(f));
                    std::string corners;
                    for (int k = 0; k < face.vertexCount(); ++k)
                        corners += std::to_string(face.v(k).idx()) + " ";
                    if (!corners.empty())
                        seen[mesh.faceDynHandle(FaceHandle(f)).idx()] = corners;
                }
                return joined(seen);
            }},
        {"bounding box",
            [](Mesh &mesh) {
                Vec3 low, high;
                mesh.computeAABoundingBox(low, high);
                return text(low) + text(high);
            }},
        {"normals after orienting",
            [](Mesh &mesh) {
                mesh.setOrientation(FaceHandle(1), Vec3(0, 0, -1), nullptr);
                std::map<long long, std::string> seen;
                for (int f = 0; f < mesh.faceCount(); ++f) {
                    if (!mesh.faceStatus(f).deleted())
                        seen[mesh.faceDynHandle(FaceHandle(f)).idx()] = text(mesh.faceNormal(f));
                }
                for (int v = 0; v < mesh.vertexCount(); ++v) {
                    if (!mesh.vertexStatus(v).deleted())
                        seen[1000 + mesh.vertexDynHandle(VertexHandle(v)).idx()]
                            = text(mesh.vertexNormal(v));
                }
                return joined(seen);
            }},
        {"vertex and corner normals",
            [](Mesh &mesh) {
                mesh.updateNormals(true, true);
                mesh.setSmoothShadingAngle(30.0f);
                std::map<long long, std::string> seen;
                for (int v = 0; v < mesh.vertexCount(); ++v) {
                    if (mesh.vertexStatus(v).deleted())
                        continue;
                    std::string normals = text(mesh.vertexNormal(v));
                    std::vector<FaceHandle> faces;
                    mesh.facesForVertex(VertexHandle(v), faces);
                    for (const FaceHandle &face : faces)
                        normals += " " + std::to_string(mesh.faceDynHandle(face).idx());
                    seen[mesh.vertexDynHandle(VertexHandle(v)).idx()] = normals;
                }
                return joined(seen);
            }},
    };
    for (const Walker &walker : walkers) {
        SCOPED_TRACE(walker.name);
        Mesh marked = markedGrid();
        Mesh collected = markedGrid();
        collected.collectGarbage();
        ASSERT_EQ(collected.faceCount(), 2);
        ASSERT_EQ(collected.vertexCount(), 7);
        const std::string expected = walker.walk(collected);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(walker.walk(marked), expected);
    }
}
