// Whole-mesh commands: triangulating the whole mesh and building a shell, both with whole-copy
// undo, updating normals with undo of the recorded kinds only, and the bridge and extend commands,
// which record by ids.

#include "FacetryWholeMeshCommands.h"

#include "FacetryElementCommands.h"
#include "FacetryExtrusionCommands.h"
#include "commandtestsupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <vector>

using namespace Facetry;
using namespace CommandTest;

TEST(TriangulateMeshCmd, SplitsEveryPolygonAndUndoesExactly)
{
    SharedPointer<Mesh> mesh = makeGrid();
    const MeshDescription original = describe(*mesh);
    CommandManager manager(100);
    manager.execute(new TriangulateMeshCmd(mesh, "Triangulate Mesh"), nullptr);
    const MeshDescription executed = describe(*mesh);
    EXPECT_EQ(8, executed.liveFaces);
    for (const auto &entry : executed.faces)
        EXPECT_EQ(3u, entry.second.corners.size());

    // Whole copies: edge ids come back too.
    manager.undo(nullptr);
    EXPECT_EQ("", difference(original, describe(*mesh)));
    manager.redo(nullptr);
    EXPECT_EQ("", difference(executed, describe(*mesh)));
}

TEST(UpdateNormalsCmd, UndoRestoresTheKindsItRecomputed)
{
    struct Case
    {
        bool faces;
        bool vertices;
    };
    for (const Case &c : {Case {true, false}, Case {false, true}, Case {true, true}}) {
        SCOPED_TRACE(testing::Message() << "faces " << c.faces << ", vertices " << c.vertices);
        SharedPointer<Mesh> mesh = makeGrid();
        const MeshDescription original = describe(*mesh);
        CommandManager manager(100);
        manager.execute(new UpdateNormalsCmd(mesh, c.faces, c.vertices, "Update Normals"), nullptr);
        EXPECT_EQ("Update Normals", manager.undoText());
        const MeshDescription executed = describe(*mesh);

        // Fixture normals: face 3 (0.03, 0, 1), vertex 8 (0, 0.08, 1). The grid lies in z = 0.
        const Vec3 faceNormal = mesh->faceNormal(3);
        const Vec3 vertexNormal = mesh->vertexNormal(8);
        EXPECT_EQ(c.faces ? Vec3(0, 0, 1) : Vec3(0.03f, 0, 1), faceNormal);
        if (c.vertices) {
            const Vec3 expected = (c.faces ? Vec3(0, 0, 1) : Vec3(0.03f, 0, 1)).normalize();
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(expected[i], vertexNormal[i], 1e-6f);
        } else {
            EXPECT_EQ(Vec3(0, 0.08f, 1), vertexNormal);
        }

        manager.undo(nullptr);
        EXPECT_EQ("", difference(original, describe(*mesh)));
        manager.redo(nullptr);
        EXPECT_EQ("", difference(executed, describe(*mesh)));
    }
}

TEST(MeshShellCmd, ShellsByNormalsOrDirectionAndUndoesExactly)
{
    struct Case
    {
        const char *name;
        float thickness;
        Vec3 direction;
        // Where the grid's centre vertex 4, at (1, 1, 0) with the normal (0, 0.04, 1), ends up.
        Vec3 centre;
    };
    const Case cases[] = {
        // The source layer moves by the stored normal times the thickness.
        {"along the normals", 0.5f, Vec3(0, 0, 0), Vec3(1, 1.02f, 0.5f)},
        // Against vertex 0's normal (0, 0, 1): the copy layer moves and the source stays.
        {"direction", 0.2f, Vec3(0, 0, -1), Vec3(1, 1, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<Mesh> mesh = makeGrid();
        const MeshDescription original = describe(*mesh);
        CommandManager manager(100);
        manager.execute(new MeshShellCmd(mesh, c.thickness, c.direction, "Shell"), nullptr);
        EXPECT_EQ("Shell", manager.undoText());

        // Nine copies (not of the loose vertex 9), four reversed faces, eight boundary quads.
        ASSERT_EQ(19, mesh->vertexCount());
        ASSERT_EQ(16, mesh->faceCount());
        const Vec3 centre = mesh->vertex(4);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c.centre[i], centre[i], 1e-6f);
        EXPECT_EQ(Vec3(5, 5, 5), mesh->vertex(9));
        const MeshDescription executed = describe(*mesh);
        std::vector<Vec3> positions;
        for (int v = 0; v < mesh->vertexCount(); ++v)
            positions.push_back(mesh->vertex(v));

        manager.undo(nullptr);
        EXPECT_EQ(10, mesh->vertexCount());
        EXPECT_EQ("", difference(original, describe(*mesh)));
        manager.redo(nullptr);
        EXPECT_EQ("", difference(executed, describe(*mesh)));
        ASSERT_EQ(positions.size(), size_t(mesh->vertexCount()));
        for (int v = 0; v < mesh->vertexCount(); ++v)
            EXPECT_EQ(positions[v], mesh->vertex(v)) << "vertex " << v;
    }
}

namespace {

// A closed cube [0, 1]^3 whose sides are each split into 3 x 3 quads, counter-clockwise seen
// from outside, every element with an id. centre(0) is the middle quad of the top (z = 1),
// centre(1) that of the bottom (z = 0).
struct DividedCube
{
    DividedCube()
        : mesh(new Mesh)
    {
        using L = std::array<int, 3>;
        const int n = 3;
        // Per side: origin, u, v with u x v the outward normal; top and bottom first.
        const std::array<std::array<L, 3>, 6> sides = {{
            {L {0, 0, n}, L {1, 0, 0}, L {0, 1, 0}},
            {L {0, 0, 0}, L {0, 1, 0}, L {1, 0, 0}},
            {L {n, 0, 0}, L {0, 1, 0}, L {0, 0, 1}},
            {L {0, 0, 0}, L {0, 0, 1}, L {0, 1, 0}},
            {L {0, n, 0}, L {0, 0, 1}, L {1, 0, 0}},
            {L {0, 0, 0}, L {1, 0, 0}, L {0, 0, 1}},
        }};
        std::map<L, VertexHandle> lattice;
        auto point = [&](const std::array<L, 3> &s, int a, int b) {
            L p;
            for (int i = 0; i < 3; ++i)
                p[i] = s[0][i] + a * s[1][i] + b * s[2][i];
            auto found = lattice.find(p);
            if (found == lattice.end()) {
                found
                    = lattice
                          .emplace(p, mesh->addVertex(Vec3(p[0] / 3.0f, p[1] / 3.0f, p[2] / 3.0f)))
                          .first;
            }
            return found->second;
        };
        for (int side = 0; side < 6; ++side) {
            for (int b = 0; b < n; ++b) {
                for (int a = 0; a < n; ++a) {
                    const FaceHandle face
                        = mesh->addFace({point(sides[side], a, b), point(sides[side], a + 1, b),
                            point(sides[side], a + 1, b + 1), point(sides[side], a, b + 1)});
                    if (a == 1 && b == 1 && side < 2)
                        centres[side] = face;
                }
            }
        }
        mesh->updateNormals(true, true);
        giveIds(*mesh, true);
    }

    FaceHandle centre(int side) const { return centres[side]; }

    SharedPointer<Mesh> mesh;
    std::array<FaceHandle, 2> centres;
};

void select(Mesh &mesh, const FaceHandle &face)
{
    StatusInfo status = mesh.faceStatus(face);
    status.setSelected(true);
    mesh.setFaceStatus(face, status);
}

} // namespace

TEST(MeshBridgeCmd, UndoAndRedoSwapTheGivenFacesAndTheTunnel)
{
    DividedCube cube;
    Mesh &mesh = cube.mesh.reference();
    // Surface data on the given faces, which the bridge removes and undo must bring back.
    for (int side : {0, 1}) {
        const FaceHandle face = cube.centre(side);
        select(mesh, face);
        mesh.setMaterialId(face.idx(), 2 + side);
        mesh.setTextureId(face.idx(), side);
        const FaceT<VertexHandle> corners = mesh.face(face);
        for (int c = 0; c < corners.vertexCount(); ++c)
            mesh.setVertexTexCoord(corners.v(c).idx(), face.idx(), Vec3(0.1f * c, side, 0));
    }
    const MeshDescription original = describe(mesh);

    CommandManager manager(100);
    manager.execute(
        new MeshBridgeCmd(cube.mesh, {cube.centre(0), cube.centre(1)}, "Bridge"), nullptr);
    const MeshDescription bridged = describe(mesh);
    // 54 - 2 + 4 faces; every vertex stays.
    EXPECT_EQ(56, bridged.liveFaces);
    EXPECT_EQ(56, bridged.liveVertices);
    EXPECT_EQ(56, mesh.faceCount());

    manager.undo(nullptr);
    EXPECT_EQ("", difference(original, describe(mesh)));
    EXPECT_EQ(54, mesh.faceCount());
    manager.redo(nullptr);
    EXPECT_EQ("", difference(bridged, describe(mesh)));
    manager.undo(nullptr);
    EXPECT_EQ("", difference(original, describe(mesh)));

    // Undo and redo name faces by ids only: a copy of the mesh serves as well.
    SharedPointer<Mesh> copy(new Mesh(mesh));
    manager.setRedoMeshPtr(copy);
    manager.redo(nullptr);
    EXPECT_EQ("", difference(bridged, describe(*copy)));
    EXPECT_EQ("", difference(original, describe(mesh)));
}

TEST(MeshBridgeCmd, BridgeThatChangesNothingIsUndoneAsNothing)
{
    struct Case
    {
        const char *name;
        // Whether to select the two opposite sides of an undivided cube, which the kernel refuses
        // to join, or one area of the divided cube.
        bool undivided;
    };
    for (const Case &c : {Case {"ring refused", true}, Case {"one area", false}}) {
        SCOPED_TRACE(c.name);
        SharedPointer<Mesh> mesh;
        std::vector<FaceHandle> faces;
        if (c.undivided) {
            mesh = new Mesh;
            for (int i = 0; i < 8; ++i)
                mesh->addVertex(Vec3(float(i & 1), float((i >> 1) & 1), float(i >> 2)));
            const int sides[6][4] = {
                {4, 5, 7, 6}, {0, 2, 3, 1}, {1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}};
            for (const auto &side : sides) {
                mesh->addFace({VertexHandle(side[0]), VertexHandle(side[1]), VertexHandle(side[2]),
                    VertexHandle(side[3])});
            }
            for (int f = 0; f < 6; ++f)
                mesh->faceDynHandle(FaceHandle(f));
            for (int v = 0; v < 8; ++v)
                mesh->vertexDynHandle(VertexHandle(v));
            for (int e = 0; e < mesh->edgeCount(); ++e)
                mesh->edgeDynHandle(EdgeHandle(e));
            faces = {FaceHandle(0), FaceHandle(1)};
        } else {
            DividedCube cube;
            mesh = cube.mesh;
            // The top's centre and its neighbour share an edge.
            faces = {cube.centre(0), FaceHandle(cube.centre(0).idx() + 1)};
        }
        select(*mesh, faces[0]);
        const MeshDescription original = describe(*mesh);

        CommandManager manager(100);
        manager.execute(new MeshBridgeCmd(mesh, faces, "Bridge"), nullptr);
        EXPECT_EQ("", difference(original, describe(*mesh)));
        manager.undo(nullptr);
        EXPECT_EQ("", difference(original, describe(*mesh)));
        manager.redo(nullptr);
        EXPECT_EQ("", difference(original, describe(*mesh)));
    }
}

TEST(MeshBridgeCmd, UndoAfterACommandThatSweepsLooseVerticesRebuildsTheAreas)
{
    // Each 2 x 2 corner patch of the top and of the bottom has an inner vertex, which the bridge
    // keeps without faces. A later command that sweeps such vertices must bring them back on its
    // undo, or the bridge's undo cannot rebuild the faces round them.
    struct Case
    {
        const char *name;
        std::function<Command *(SharedPointer<Mesh>, const FaceHandle &)> make;
    };
    const Case cases[] = {
        {"extrusion",
            [](SharedPointer<Mesh> mesh, const FaceHandle &face) -> Command * {
                return new MeshExtrudeCmd(mesh, {face}, 0.5f, 0.0f, "Extrude Face");
            }},
        {"local remesh",
            [](SharedPointer<Mesh> mesh, const FaceHandle &face) -> Command * {
                MeshOptimizer::RemeshingParams params;
                params.numVerts = 20;
                return new MeshOptimizeLocalCmd(mesh, {face}, params, true, "Local Remeshing");
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DividedCube cube;
        Mesh &mesh = cube.mesh.reference();
        // The centre of the side x = 1 touches neither patch; the bridge renumbers the faces.
        const FaceDynHandle other = mesh.faceDynHandle(FaceHandle(2 * 9 + 4));
        const MeshDescription original = describe(mesh);

        CommandManager manager(100);
        manager.execute(new MeshBridgeCmd(cube.mesh,
                            {FaceHandle(0), FaceHandle(1), FaceHandle(3), FaceHandle(4),
                                FaceHandle(9), FaceHandle(10), FaceHandle(12), FaceHandle(13)},
                            "Bridge"),
            nullptr);
        const MeshDescription bridged = describe(mesh);
        ASSERT_EQ(54 - 8 + 8, bridged.liveFaces);
        manager.execute(c.make(cube.mesh, mesh.getFaceHandle(other)), nullptr);
        const MeshDescription done = describe(mesh);
        ASSERT_NE("", difference(bridged, done));

        manager.undo(nullptr);
        EXPECT_EQ("", difference(bridged, describe(mesh)));
        manager.undo(nullptr);
        EXPECT_EQ("", difference(original, describe(mesh)));
        manager.redo(nullptr);
        EXPECT_EQ("", difference(bridged, describe(mesh)));
        // Redo of the extrusion recomputes the normals round the extruded face, which execute
        // leaves; the elements are those of execute.
        manager.redo(nullptr);
        const MeshDescription redone = describe(mesh);
        EXPECT_EQ(done.liveVertices, redone.liveVertices);
        EXPECT_EQ(done.liveFaces, redone.liveFaces);
    }
}

TEST(ExtendCmd, UndoSelectsExactlyTheGivenEdgesAndRedoExtendsAgainWithNewIds)
{
    // The bottom border of the grid, vertices 0-1-2, moved up by one.
    SharedPointer<Mesh> mesh = makeGrid();
    const std::vector<EdgeHandle> edges = {edgeBetween(*mesh, 0, 1), edgeBetween(*mesh, 1, 2)};
    for (const EdgeHandle &edge : edges) {
        StatusInfo status = mesh->edgeStatus(edge);
        status.setSelected(true);
        mesh->setEdgeStatus(edge, status);
    }
    const MeshDescription original = describe(*mesh);
    // An edge selected after construction is not among the given ones.
    const EdgeHandle other = edgeBetween(*mesh, 6, 7);

    CommandManager manager(100);
    manager.execute(new ExtendCmd(mesh, edges, Vec3(0, 0, 1), "Extend Edge"), nullptr);
    const MeshDescription extended = describe(*mesh);
    EXPECT_EQ(original.liveVertices + 3, extended.liveVertices);
    EXPECT_EQ(original.liveFaces + 2, extended.liveFaces);
    std::vector<EdgeHandle> selected;
    mesh->getSelectedEdges(selected, true);
    ASSERT_EQ(2u, selected.size());
    for (const EdgeHandle &edge : selected) {
        EXPECT_FLOAT_EQ(1.0f, mesh->vertex(mesh->edge(edge).v1()).z());
        EXPECT_FLOAT_EQ(1.0f, mesh->vertex(mesh->edge(edge).v2()).z());
    }

    StatusInfo status = mesh->edgeStatus(other);
    status.setSelected(true);
    mesh->setEdgeStatus(other, status);
    manager.undo(nullptr);
    EXPECT_EQ("", difference(original, describe(*mesh)));

    // Redo: the same strip, by positions, from new elements.
    manager.redo(nullptr);
    const MeshDescription redone = describe(*mesh);
    EXPECT_EQ(extended.liveVertices, redone.liveVertices);
    EXPECT_EQ(extended.liveFaces, redone.liveFaces);
    std::multiset<std::vector<float>> extendedPositions;
    std::multiset<std::vector<float>> redonePositions;
    for (const auto &vertex : extended.vertices) {
        if (!original.vertices.count(vertex.first)) {
            extendedPositions.insert(
                {vertex.second.position[0], vertex.second.position[1], vertex.second.position[2]});
            EXPECT_FALSE(redone.vertices.count(vertex.first)) << "id " << vertex.first;
        }
    }
    for (const auto &vertex : redone.vertices) {
        if (!original.vertices.count(vertex.first)) {
            redonePositions.insert(
                {vertex.second.position[0], vertex.second.position[1], vertex.second.position[2]});
        }
    }
    EXPECT_EQ(3u, extendedPositions.size());
    EXPECT_EQ(extendedPositions, redonePositions);
    for (const auto &face : extended.faces) {
        if (!original.faces.count(face.first)) {
            EXPECT_FALSE(redone.faces.count(face.first)) << "id " << face.first;
        }
    }

    manager.undo(nullptr);
    EXPECT_EQ("", difference(original, describe(*mesh)));
}

TEST(ExtendCmd, UndoSkipsCreatedElementsThatAreGoneAlready)
{
    SharedPointer<Mesh> mesh = makeGrid();
    CommandManager manager(100);
    manager.execute(new ExtendCmd(mesh, {edgeBetween(*mesh, 0, 1), EdgeHandle(), EdgeHandle(999)},
                        Vec3(0, 0, 1), "Extend Edge"),
        nullptr);
    ASSERT_EQ(12, mesh->vertexCount());
    ASSERT_EQ(5, mesh->faceCount());

    // Outside the history: the strip face goes (and garbage is collected), so its id resolves no
    // more; undo still removes the moved vertices and nothing else.
    mesh->deleteFace(FaceHandle(4), false);
    mesh->collectGarbage();
    manager.undo(nullptr);
    EXPECT_EQ(10, mesh->vertexCount());
    EXPECT_EQ(4, mesh->faceCount());
}
