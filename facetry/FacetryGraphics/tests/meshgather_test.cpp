// The drawer's gatherers: index lists, per-corner data and the splitting of large faces. No
// OpenGL is involved.

#include "gltestsupport.h"

#include "FacetryMesh.h"
#include "FacetryMeshDrawer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

using namespace Facetry;
using IndexList = MeshDrawer::IndexList;

namespace {

// Holds every output of one gathering call. The flat and edge-angle gatherers take no edge or
// vertex lists, so those four members stay empty after gatherFlat and gatherEdgeAngle.
struct Gathered
{
    std::vector<float> positions, normals, texCoords, colors;
    IndexList selectedTriangles, triangles, selectedQuads, quads;
    IndexList selectedEdges, edges, selectedVertices, vertices;
};

// Passes the address of all four optional lists, so edges and vertices are requested along with
// the faces.
Gathered gatherSmooth(const MeshDrawer &drawer)
{
    Gathered g;
    drawer.getDataForSmoothVBO(g.positions, g.normals, g.texCoords, g.colors, g.selectedTriangles,
        g.triangles, g.selectedQuads, g.quads, &g.selectedEdges, &g.edges, &g.selectedVertices,
        &g.vertices);
    return g;
}

Gathered gatherFlat(const MeshDrawer &drawer)
{
    Gathered g;
    drawer.getDataForFlatVBO(g.positions, g.normals, g.texCoords, g.colors, g.selectedTriangles,
        g.triangles, g.selectedQuads, g.quads);
    return g;
}

Gathered gatherEdgeAngle(const MeshDrawer &drawer, float angle)
{
    Gathered g;
    drawer.getDataForEdgeAngleVBO(angle, g.positions, g.normals, g.texCoords, g.colors,
        g.selectedTriangles, g.triangles, g.selectedQuads, g.quads);
    return g;
}

// The index counts vertices, not floats: index 4 reads floats 12 to 14. There is no bounds check,
// so index must be below array.size() / 3; the size assertions in the tests come first for that
// reason.
Vec3 at(const std::vector<float> &array, std::uint32_t index)
{
    return Vec3(&array[3 * std::size_t(index)]);
}

// Keeps the face's own corner order, so comparing a gathered list with this one also checks the
// winding and the starting corner, not just the set of vertices.
IndexList corners(const Mesh &mesh, int face)
{
    const FaceT<VertexHandle> corners = mesh.face(face);
    IndexList list;
    for (int k = 0; k < corners.vertexCount(); ++k)
        list.push_back(std::uint32_t(corners.v(k).idx()));
    return list;
}

// Sorts the two ends of each edge, so 4-1 and 1-4 count as the same edge. The set also swallows
// duplicates, so a caller that cares about repeated edges has to check the length of the list as
// well.
std::set<std::pair<std::uint32_t, std::uint32_t>> edgeSet(const IndexList &list)
{
    std::set<std::pair<std::uint32_t, std::uint32_t>> edges;
    // Writing the bound as i + 1 < size avoids the unsigned underflow that size - 1 would give for
    // an empty list, and an odd last index is skipped.
    for (std::size_t i = 0; i + 1 < list.size(); i += 2)
        edges.insert(std::minmax(list[i], list[i + 1]));
    return edges;
}

// The 2 x 2 grid with its last face (1,1) deleted, together with the edges and the vertex that
// only that face used; face 0, vertex 4 and the edge from 1 to 4 are selected.
SharedPointer<Mesh> gridWithDeletedFace()
{
    SharedPointer<Mesh> mesh = GlTest::makeGrid();
    mesh->deleteFace(FaceHandle(3), true);
    mesh->setFaceStatus(0, StatusInfo(StatusInfo::Selected));
    mesh->setVertexStatus(4, StatusInfo(StatusInfo::Selected));
    for (int e = 0; e < mesh->edgeCount(); ++e) {
        const Edge edge = mesh->edge(e);
        // An edge may be stored in either direction, hence the sorting. std::minmax returns
        // references to its arguments, which may be temporaries here, so they are copied into a
        // pair of int values before the full expression ends.
        if (std::pair<int, int>(std::minmax(edge.v1().idx(), edge.v2().idx()))
            == std::make_pair(1, 4))
            mesh->setEdgeStatus(e, StatusInfo(StatusInfo::Selected));
    }
    return mesh;
}

// A convex pentagon in the plane z = 1, counter-clockwise seen from +z.
const std::vector<Vec3> pentagon
    = {Vec3(0, 0, 1), Vec3(2, 0, 1), Vec3(3, 1.5f, 1), Vec3(1, 3, 1), Vec3(-1, 1.5f, 1)};

// Half the length of the cross product, so the result is never negative and does not depend on the
// winding of the triangle.
float area(const Vec3 &a, const Vec3 &b, const Vec3 &c)
{
    return 0.5f * Vec3(b - a).cross(c - a).length();
}

// Vertices are added in the order of the array, so mesh vertex k is pentagon[k]. The normals have
// to be computed here because the flat test compares them with +z.
SharedPointer<Mesh> pentagonMesh()
{
    SharedPointer<Mesh> mesh = new Mesh;
    std::vector<VertexHandle> handles;
    for (const Vec3 &p : pentagon)
        handles.push_back(mesh->addVertex(p));
    mesh->addFace(handles);
    mesh->updateNormals(true, true);
    return mesh;
}

// Checks that `indices` are triangles of distinct pentagon corners that cover it exactly.
void expectPentagonCovered(const std::vector<float> &positions, const IndexList &indices)
{
    // A polygon with n corners splits into n - 2 triangles, here 3 with 9 indices, and the loop
    // below relies on that length. A failed ASSERT leaves only this helper; the calling test goes
    // on.
    ASSERT_EQ(indices.size(), 9u) << "three triangles";
    float covered = 0.0f;
    for (std::size_t t = 0; t < 9; t += 3) {
        std::set<std::size_t> cornersUsed;
        for (std::size_t k = 0; k < 3; ++k) {
            const Vec3 p = at(positions, indices[t + k]);
            // Corners are recognised by their coordinates, not by index, so the check works both
            // for shared vertices and for buffers that repeat a vertex for each triangle. Exact
            // comparison is enough as long as the gatherer passes positions through unchanged.
            const auto corner = std::find(pentagon.begin(), pentagon.end(), p);
            ASSERT_NE(corner, pentagon.end()) << "a triangle corner is a pentagon corner";
            cornersUsed.insert(std::size_t(corner - pentagon.begin()));
        }
        EXPECT_EQ(cornersUsed.size(), 3u);
        // A fan from corner 0, for example, adds up as 1.5 + 3.75 + 2.25 = 7.5. Another split
        // gives other parts but the same sum.
        covered += area(at(positions, indices[t]), at(positions, indices[t + 1]),
            at(positions, indices[t + 2]));
    }
    // Shoelace area of the pentagon: (0 + 3 + 7.5 + 4.5 + 0) / 2.
    EXPECT_NEAR(covered, 7.5f, 1e-5f);
}

} // namespace

TEST(MeshDrawParamsTest, Defaults)
{
    const MeshDrawParams params;
    EXPECT_EQ(params.getShadingMode(), MeshDrawParams::Smooth);
    EXPECT_EQ(params.getFaceColor(), Vec4T<float>(0.8f, 0.8f, 0.8f, 1));
    EXPECT_EQ(params.getSelFaceColor(), Vec4T<float>(1, 0.4f, 0.4f, 1));
    EXPECT_EQ(params.getEdgeColor(), Vec4T<float>(0.6f, 0.6f, 0.6f, 1));
    EXPECT_EQ(params.getSelEdgeColor(), Vec4T<float>(1, 0, 0, 1));
    EXPECT_EQ(params.getVertexColor(), Vec4T<float>(0.8f, 0.8f, 0.8f, 1));
    EXPECT_EQ(params.getSelVertexColor(), Vec4T<float>(1, 0.4f, 0.4f, 1));
    EXPECT_EQ(params.getEdgeAngle(), 0.0f);

    // The drawer hands out its own parameters for change in place.
    const MeshDrawer drawer(new Mesh);
    // The drawer is const, yet drawParams() still gives write access. Reading the colour back
    // through getDrawParams() shows that both reach the same object.
    drawer.drawParams().setFaceColor(Vec4T<float>(0, 0, 1, 1));
    EXPECT_EQ(drawer.getDrawParams().getFaceColor(), Vec4T<float>(0, 0, 1, 1));
}

TEST(MeshGatherTest, SmoothGatheringLeavesDeletedElementsOutOfTheIndexLists)
{
    const SharedPointer<Mesh> mesh = gridWithDeletedFace();
    // The drawer is a temporary that is gone after this statement; the gathered vectors are the
    // test's own and stay valid.
    const Gathered g = gatherSmooth(MeshDrawer(mesh));

    // Buffer vertex k is mesh vertex k, the deleted vertex 8 included.
    ASSERT_EQ(g.positions.size(), 27u);
    ASSERT_EQ(g.normals.size(), 27u);
    for (std::uint32_t v = 0; v < 9; ++v) {
        EXPECT_EQ(at(g.positions, v), Vec3(float(v % 3), float(v / 3), 0));
        EXPECT_EQ(at(g.normals, v), Vec3(0, 0, 1));
    }
    // Two floats for each of the nine vertices, all zero because no texture coordinates were set
    // on this mesh.
    EXPECT_EQ(g.texCoords, std::vector<float>(18, 0.0f));
    EXPECT_TRUE(g.colors.empty());

    // A selected face appears in the selected list alone; the plain list checked next starts with
    // face 1.
    EXPECT_EQ(g.selectedQuads, corners(*mesh, 0));
    IndexList quads = corners(*mesh, 1);
    const IndexList third = corners(*mesh, 2);
    quads.insert(quads.end(), third.begin(), third.end());
    EXPECT_EQ(g.quads, quads) << "the deleted face 3 is left out";
    EXPECT_TRUE(g.triangles.empty());
    EXPECT_TRUE(g.selectedTriangles.empty());

    // The grid's twelve edges less the two that only the deleted face had (5-8, 7-8).
    const std::set<std::pair<std::uint32_t, std::uint32_t>> expectedEdges
        = {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {6, 7}, {0, 3}, {3, 6}, {4, 7}, {2, 5}};
    // Nine edges with two indices each: of the twelve, two are deleted and the selected edge 1-4
    // goes to its own list. The length is checked apart from the set, which would hide an edge
    // listed twice.
    EXPECT_EQ(g.edges.size(), 18u);
    EXPECT_EQ(edgeSet(g.edges), expectedEdges);
    EXPECT_EQ(
        edgeSet(g.selectedEdges), (std::set<std::pair<std::uint32_t, std::uint32_t>> {{1, 4}}));

    // Vertex 4 is missing too, because it is selected and belongs in the other list.
    EXPECT_EQ(g.vertices, (IndexList {0, 1, 2, 3, 5, 6, 7})) << "the deleted vertex 8 is left out";
    EXPECT_EQ(g.selectedVertices, IndexList {4});
}

TEST(MeshGatherTest, SmoothGatheringFillsOnlyTheRequestedOptionalLists)
{
    const MeshDrawer drawer(gridWithDeletedFace());
    // The stale values 9 and 42 show whether old content survives: appending would give 28
    // position floats instead of 27 and leave 42 at the front of the vertex list.
    std::vector<float> positions = {9}, normals, texCoords, colors;
    IndexList selectedTriangles, triangles, selectedQuads, quads, vertices = {42};
    // Null stands for a list that is not wanted. Each optional list is independent, so the plain
    // vertices can be requested without the selected ones or the edges.
    drawer.getDataForSmoothVBO(positions, normals, texCoords, colors, selectedTriangles, triangles,
        selectedQuads, quads, nullptr, nullptr, nullptr, &vertices);
    EXPECT_EQ(positions.size(), 27u) << "outputs are replaced, not appended to";
    EXPECT_EQ(vertices, (IndexList {0, 1, 2, 3, 5, 6, 7}));
}

TEST(MeshGatherTest, FlatGatheringGivesEveryCornerItsFacesData)
{
    const SharedPointer<Mesh> mesh = gridWithDeletedFace();
    // Face 0 is left with its default material, which the expected colours below take to be
    // material 0.
    mesh->setMaterialId(1, 1);
    mesh->setMaterialId(2, 5); // no colour for material 5
    mesh->setTextureId(2, 1); // two textures now: slots of width 1/3
    for (int f = 0; f < 3; ++f) {
        // Texture coordinates are set per vertex and face, so a vertex shared by several faces
        // needs one call for each of them.
        for (std::uint32_t v : corners(*mesh, f)) {
            const Vec3 p = mesh->vertex(int(v));
            mesh->setVertexTexCoord(int(v), f, Vec3(p[0] / 2, p[1] / 2, 0));
        }
    }
    MeshDrawer drawer(mesh);
    // Three floats per material, so these are materials 0 and 1. Material 5 would need floats 15
    // to 17, which do not exist, and its face becomes white.
    drawer.setMaterialColors({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f});
    const Gathered g = gatherFlat(drawer);

    // Faces 0 (selected), 1 and 2 in order, four corners each; the deleted face gives nothing.
    ASSERT_EQ(g.positions.size(), 36u);
    ASSERT_EQ(g.normals.size(), 36u);
    ASSERT_EQ(g.colors.size(), 36u);
    ASSERT_EQ(g.texCoords.size(), 24u);
    // These indices number the gathered corners, not the mesh vertices. They run on from face to
    // face across both lists, so the selected face takes 0 to 3 and the others 4 to 11.
    EXPECT_EQ(g.selectedQuads, (IndexList {0, 1, 2, 3}));
    EXPECT_EQ(g.quads, (IndexList {4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_TRUE(g.triangles.empty());

    const Vec3 faceColours[3] = {Vec3(0.1f, 0.2f, 0.3f), Vec3(0.4f, 0.5f, 0.6f), Vec3(1, 1, 1)};
    const float textureIds[3] = {-1, -1, 1};
    for (std::uint32_t k = 0; k < 12; ++k) {
        // Corner k belongs to face k / 4 and is its corner k % 4; corner 6, for instance, is
        // corner 2 of face 1.
        const int face = int(k / 4);
        const std::uint32_t vertex = corners(*mesh, face)[k % 4];
        const Vec3 p = mesh->vertex(int(vertex));
        EXPECT_EQ(at(g.positions, k), p) << k;
        EXPECT_EQ(at(g.normals, k), Vec3(0, 0, 1)) << k;
        EXPECT_EQ(at(g.colors, k), faceColours[face]) << k;
        // With two textures the strip has three slots, and texture id t uses slot t + 1. A corner
        // at x = 1 has u = 0.5, which becomes (0.5 - 1 + 1) / 3 = 1/6 without a texture and (0.5 +
        // 1 + 1) / 3 = 5/6 with texture 1. Only u is squeezed; v stays as it was.
        EXPECT_FLOAT_EQ(g.texCoords[2 * k], (p[0] / 2 + textureIds[face] + 1) / 3) << k;
        EXPECT_FLOAT_EQ(g.texCoords[2 * k + 1], p[1] / 2) << k;
    }
}

TEST(MeshGatherTest, MaterialWithoutACompleteColourIsWhite)
{
    struct Case
    {
        std::vector<float> colours;
        int materialId;
        Vec3 expected;
    };
    // Material m needs floats 3m to 3m + 2 to be complete. An empty list, a list that ends partway
    // through the colour and a negative id all fall back to white; the last case is the smallest
    // list that holds material 1.
    const Case cases[] = {
        {{}, 0, Vec3(1, 1, 1)},
        {{0.5f, 0.5f, 0.5f, 0.2f}, 1, Vec3(1, 1, 1)}, // one float of material 1 only
        {{0.5f, 0.5f, 0.5f}, -1, Vec3(1, 1, 1)},
        {{0, 0, 0, 0.2f, 0.3f, 0.4f}, 1, Vec3(0.2f, 0.3f, 0.4f)},
    };
    for (const Case &c : cases) {
        const SharedPointer<Mesh> mesh = GlTest::makeGrid();
        mesh->setMaterialId(0, c.materialId);
        MeshDrawer drawer(mesh);
        drawer.setMaterialColors(c.colours);
        const Gathered g = gatherFlat(drawer);
        // Four faces with four corners of three floats each. Face 0 comes first, so corner 0
        // carries the colour of the material under test.
        ASSERT_EQ(g.colors.size(), 48u);
        EXPECT_EQ(at(g.colors, 0), c.expected) << "material " << c.materialId;
    }
}

TEST(MeshGatherTest, UntexturedFaceTakesTheFirstSlotOfTheStrip)
{
    const SharedPointer<Mesh> mesh = GlTest::makeGrid();
    mesh->setTextureId(1, 1); // two textures; face 0 keeps texture -1
    const std::uint32_t first = corners(*mesh, 0)[0];
    // u = 1 is the right end of the face's own texture range, so it must land on the right end of
    // slot 0: (1 - 1 + 1) / 3 = 1/3.
    mesh->setVertexTexCoord(int(first), 0, Vec3(1, 0.25f, 0));
    const Gathered g = gatherFlat(MeshDrawer(mesh));
    EXPECT_FLOAT_EQ(g.texCoords[0], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(g.texCoords[1], 0.25f);
}

TEST(MeshGatherTest, PentagonIsSplitIntoTrianglesOfItsOwnCorners)
{
    const SharedPointer<Mesh> mesh = pentagonMesh();
    mesh->setMaterialId(0, 1);
    mesh->setTextureId(0, 0); // one texture: slot 1 of two
    for (int v = 0; v < 5; ++v)
        mesh->setVertexTexCoord(v, 0, Vec3(0.5f, 0.5f, 0));
    MeshDrawer drawer(mesh);
    drawer.setMaterialColors({0, 0, 0, 0.25f, 0.5f, 0.75f});

    const Gathered smooth = gatherSmooth(drawer);
    EXPECT_TRUE(smooth.quads.empty());
    // The smooth buffer shares the five mesh vertices between the triangles, while the flat one
    // below repeats corners and needs nine.
    expectPentagonCovered(smooth.positions, smooth.triangles);

    const Gathered flat = gatherFlat(drawer);
    ASSERT_EQ(flat.positions.size(), 27u) << "nine corners";
    EXPECT_EQ(flat.triangles, (IndexList {0, 1, 2, 3, 4, 5, 6, 7, 8}));
    expectPentagonCovered(flat.positions, flat.triangles);
    for (std::uint32_t k = 0; k < 9; ++k) {
        EXPECT_EQ(at(flat.normals, k), Vec3(0, 0, 1));
        EXPECT_EQ(at(flat.colors, k), Vec3(0.25f, 0.5f, 0.75f));
        // The strip has two slots here, so u = 0.5 in texture 0 becomes (0.5 + 0 + 1) / 2 = 0.75.
        EXPECT_FLOAT_EQ(flat.texCoords[2 * k], 0.75f) << "the middle of texture 0's slot";
    }

    // The status changes after the drawer was made, so this also shows that gathering reads the
    // mesh as it is at the time of the call. All three triangles of the split face must follow its
    // selection.
    mesh->setFaceStatus(0, StatusInfo(StatusInfo::Selected));
    const Gathered selected = gatherEdgeAngle(drawer, 0);
    EXPECT_TRUE(selected.triangles.empty());
    expectPentagonCovered(selected.positions, selected.selectedTriangles);
}

TEST(MeshGatherTest, EdgeAngleGatheringTakesTheMeshsCornerNormals)
{
    // Two unit squares folded by 90 degrees along the edge x = 1: the top one faces +z, the side
    // one +x.
    SharedPointer<Mesh> mesh = new Mesh;
    const VertexHandle a = mesh->addVertex(Vec3(0, 0, 0)), b = mesh->addVertex(Vec3(1, 0, 0)),
                       c = mesh->addVertex(Vec3(1, 1, 0)), d = mesh->addVertex(Vec3(0, 1, 0)),
                       e = mesh->addVertex(Vec3(1, 0, -1)), f = mesh->addVertex(Vec3(1, 1, -1));
    mesh->addFace({a, b, c, d});
    // This face runs from c to b where the first runs from b to c. Opposite directions along the
    // shared edge keep the orientation consistent and make the second normal point to +x.
    mesh->addFace({c, b, e, f});
    mesh->updateNormals(true, true);
    // 30 degrees: the faces around the fold are 90 degrees apart, so each corner keeps its own
    // face's normal, while the vertex normals on the fold lean halfway.
    mesh->setSmoothShadingAngle(30);
    // Makes sure the test can tell the two kinds of normals apart: if the vertex normal at b were
    // already +z, normals taken per vertex could pass for corner normals on the top face.
    ASSERT_NE(mesh->vertexNormal(b), Vec3(0, 0, 1));

    const MeshDrawer drawer(mesh);
    const Gathered g = gatherEdgeAngle(drawer, 30);
    ASSERT_EQ(g.normals.size(), 24u);
    for (std::uint32_t k = 0; k < 8; ++k) {
        // The first four corners belong to the top face and the next four to the side face, in the
        // order the faces were added.
        const Vec3 expected = k < 4 ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
        EXPECT_NEAR((at(g.normals, k) - expected).length(), 0.0f, 1e-6f) << k;
    }
    // The edge angle given to the gatherer changes nothing.
    EXPECT_EQ(gatherEdgeAngle(drawer, 170).normals, g.normals);
}

TEST(MeshGatherTest, QuadsAndTrianglesGoToTheirOwnLists)
{
    SharedPointer<Mesh> mesh = new Mesh;
    const VertexHandle a = mesh->addVertex(Vec3(0, 0, 0)), b = mesh->addVertex(Vec3(1, 0, 0)),
                       c = mesh->addVertex(Vec3(1, 1, 0)), d = mesh->addVertex(Vec3(0, 1, 0)),
                       e = mesh->addVertex(Vec3(2, 0, 0));
    mesh->addFace({a, b, c, d});
    mesh->addFace({b, e, c});
    const Gathered g = gatherFlat(MeshDrawer(mesh));
    // One corner counter serves both lists: the quad uses corners 0 to 3, so the triangle starts
    // at 4 although it is the first entry of its own list.
    EXPECT_EQ(g.quads, (IndexList {0, 1, 2, 3}));
    EXPECT_EQ(g.triangles, (IndexList {4, 5, 6}));
    EXPECT_TRUE(g.selectedQuads.empty());
    EXPECT_TRUE(g.selectedTriangles.empty());
}
