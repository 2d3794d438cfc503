// The UV atlas on real mesh editor nodes: the per-texture vector graphs of the texturing mesh, the
// corner reads and writes, the material ids, the texture view's highlight, and the undo base of
// atlas edits.

#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"
#include "lton_meshtexturing.h"
#include "lton_modellingtypes.h"

#include "mesheditortestsupport.h"
#include "tracertypes.h"

#include "lton_drawershareddata.h"
#include "lton_nodegraph.h"
#include "lton_uvpainter.h"

#include "khv_path.h"

#include "FacetryMesh.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <set>
#include <vector>

using LTOVNodes::AtlasEditUndo;
using LTOVNodes::NodeMeshEditor;
using LTOVNodes::UvAtlas;
using LTOVNodes::UvVertex;

namespace {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

// Two unit quads side by side in z = 0 and a triangle on top of the right one:
//   6
//   | \
//   3--4--5      face 0: 0 1 4 3, face 1: 1 2 5 4, face 2: 4 5 6
//   |  |  |
//   0--1--2
// Every corner's UV is (x / 2, y / 2) of its vertex, so that the shared corners coincide.
MeshPtr makeStrip()
{
    // Vertices go in by order of this table, so row i becomes vertex i; the face lists below and
    // the vertex numbers in the tests rely on that.
    MeshPtr mesh(new Facetry::Mesh);
    const float points[7][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}};
    for (const auto &p : points)
        mesh->addVertex(Facetry::Vec3(p[0], p[1], 0.0f));
    const std::vector<std::vector<int>> faces = {{0, 1, 4, 3}, {1, 2, 5, 4}, {4, 5, 6}};
    for (const std::vector<int> &face : faces) {
        std::vector<Facetry::VertexHandle> corners;
        for (int v : face)
            corners.emplace_back(v);
        mesh->addFace(corners);
    }
    // A UV belongs to a (vertex, face) pair, so vertex 4, at (1, 1), gets (0.5, 0.5) three times,
    // once for each of its faces. Tests can then move one face's copy and open a seam. The values
    // 0, 0.5 and 1 are exact in float, which lets the tests compare with equality.
    for (int f = 0; f < mesh->faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> corners = mesh->face(f);
        for (int j = 0; j < corners.vertexCount(); ++j) {
            const int v = corners.v(j).idx();
            const Facetry::Vec3 p = mesh->vertex(v);
            mesh->setVertexTexCoord(v, f, Facetry::Vec3(p[0] / 2, p[1] / 2, 0));
        }
    }
    mesh->updateNormals(true, true);
    return mesh;
}

// Each test gets its own graph, editor node and strip mesh. The mesh is held by both the node and
// the test, so a test can change it directly and look at the result through the atlas, or the
// other way round.
class UvAtlasTest : public ::testing::Test
{
protected:
    // Runs once before the first fixture is built; the constructor makes its node by type name,
    // which needs the types registered.
    static void SetUpTestSuite()
    {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
    }

    UvAtlasTest()
        : root(nullptr, nullptr)
    {
        graph = root.addSubGraph(-1);
        // The graph holds the node, so this raw pointer is good only until the node is removed.
        // The inner dereference is needed because the cast to the editor type goes through a
        // conversion of the node object, not of its pointer.
        editor = static_cast<NodeMeshEditor *>(*static_cast<LTOVNodes::OVNode *>(
            graph->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1)));
        mesh = makeStrip();
        editor->setMesh(mesh);
        atlas.setMeshNode(editor);
    }

    // Reads the mesh directly and not through the atlas, so that an atlas write is checked
    // independently of the atlas's own reads.
    Facetry::Vec3 uvAt(int vertex, int face) const { return mesh->vertexTexCoord(vertex, face); }

    // The data that the drawer singleton keeps for this editor. Only a raw pointer is handed out,
    // so it may be null and does not keep the data alive; check it before use.
    LTOVNodes::MeshEditorDrawer::MeshEditorShared *shared() const
    {
        return LTOVNodes::DrawerSingleton::instance()
            .getSharedData<LTOVNodes::MeshEditorDrawer::MeshEditorShared>(editor)
            .data();
    }

    // Declared first and so destroyed last: the atlas and the test's share of the mesh go before
    // the graph that holds the node.
    LTOVNodes::OVNodeGraph root;
    LTOVNodes::OVNodeGraph *graph = nullptr;
    NodeMeshEditor *editor = nullptr;
    MeshPtr mesh;
    UvAtlas atlas;
};

// Keeps the order of the paths, so a comparison with a list checks the order of the faces as well
// as which ones are present.
QList<int> pathFaces(const kh_vector::Graph &graph)
{
    QList<int> faces;
    for (const kh_vector::Path &path : graph.pathes())
        faces.append(path.faceIdx());
    return faces;
}

// The distinct point objects of a graph, by vertex index.
std::multiset<int> pointVertices(const kh_vector::Graph &graph)
{
    // Points are told apart by address, not by coordinates: corners that share one object count
    // once, while a vertex split by a seam turns up twice in the multiset. Looking at curve starts
    // is enough, since in a closed loop every end is the start of the next curve.
    std::set<const kh_vector::Point *> seen;
    std::multiset<int> vertices;
    for (const kh_vector::Path &path : graph.pathes()) {
        for (const kh_vector::Curve &curve : path.path()) {
            if (seen.insert(curve.start().data()).second)
                vertices.insert(curve.start()->vertexIdx());
        }
    }
    return vertices;
}

TEST_F(UvAtlasTest, TexturingMeshIsTheBaseMeshWhileSubdivided)
{
    EXPECT_EQ(LTOVNodes::mesh_for_texturing(nullptr).ptr(), nullptr);
    EXPECT_EQ(LTOVNodes::mesh_for_texturing(editor).ptr(), mesh.ptr());
    // A copy with the same contents, so only the pointer comparison can tell which of the two
    // meshes was answered.
    const MeshPtr subdivided(new Facetry::Mesh(*mesh));
    editor->baseMesh = mesh;
    editor->setMesh(subdivided);
    EXPECT_EQ(LTOVNodes::mesh_for_texturing(editor).ptr(), mesh.ptr());
    EXPECT_EQ(editor->mesh().ptr(), subdivided.ptr());
}

TEST_F(UvAtlasTest, GraphHoldsThePathsOfTheActiveTexture)
{
    // Texture ids 0, 2, 0: texturesNum 3, and no face carries id 1.
    mesh->setTextureId(0, 0);
    mesh->setTextureId(1, 2);
    mesh->setTextureId(2, 0);
    // Material ids 3, 4 and 5 are the face index plus 3, so the check in the loop notices a path
    // that carries another face's id.
    mesh->setMaterialId(0, 3);
    mesh->setMaterialId(1, 4);
    mesh->setMaterialId(2, 5);
    ASSERT_EQ(mesh->texturesNum(), 3);
    const struct
    {
        // Any of the negative ids tried here selects all faces; an id that no face carries still
        // gives one graph, but without paths.
        int active;
        QList<int> faces;
    } cases[] = {
        {-1, {0, 1, 2}},
        {-7, {0, 1, 2}},
        {0, {0, 2}},
        {2, {1}},
        {1, {}},
    };
    for (const auto &c : cases) {
        // The ids tried here stay below texturesNum, because choosing one at or beyond it would
        // write that id to every face and spoil the later cases.
        atlas.setActiveTextureId(c.active);
        const QVector<kh_vector::Graph> graphs = atlas.uvGraph();
        ASSERT_EQ(graphs.size(), 1) << c.active;
        EXPECT_EQ(pathFaces(graphs.first()), c.faces) << c.active;
        for (const kh_vector::Path &path : graphs.first().pathes())
            EXPECT_EQ(path.materialId(), 3 + path.faceIdx()) << c.active;
    }
    // Choosing ids below texturesNum left the faces alone.
    EXPECT_EQ(mesh->textureId(1), 2);
    EXPECT_EQ(mesh->texturesNum(), 3);
}

TEST_F(UvAtlasTest, WithoutMeshNodeEverythingIsEmpty)
{
    UvAtlas detached;
    // The id is remembered even with no mesh to apply it to.
    detached.setActiveTextureId(4);
    EXPECT_EQ(detached.activeTextureId(), 4);
    EXPECT_TRUE(detached.uvGraph().isEmpty());
    EXPECT_TRUE(detached.uv(-1).isEmpty());
    // Without a node the answer is all zeros, even the vertex, although vertex 1 was asked for. An
    // atlas with a node keeps the requested pair instead.
    const UvVertex corner = detached.uv(0, 1);
    EXPECT_EQ(corner.u, 0.0f);
    EXPECT_EQ(corner.v, 0.0f);
    EXPECT_EQ(corner.face, 0);
    EXPECT_EQ(corner.vertex, 0);
    EXPECT_EQ(detached.id(0), -1);
    EXPECT_TRUE(detached.selection().isEmpty());
    detached.setUv(UvVertex {0.9f, 0.9f, 0, 1});
    detached.setId({}, 6);
    detached.setSelection({0});
    // The node's mesh is untouched.
    EXPECT_EQ(uvAt(1, 0), Facetry::Vec3(0.5f, 0, 0));
    EXPECT_EQ(mesh->materialId(0), 0);
    // The strip is built without texture ids, so its count starts at 0; a stray write of id 4
    // would have raised it.
    EXPECT_EQ(mesh->texturesNum(), 0);
}

TEST_F(UvAtlasTest, PathsAreClosedLoopsOfTheFaceCorners)
{
    const QVector<kh_vector::Graph> graphs = atlas.uvGraph();
    ASSERT_EQ(graphs.size(), 1);
    const QList<kh_vector::Path> &paths = graphs.first().pathes();
    ASSERT_EQ(paths.size(), 3);
    for (const kh_vector::Path &path : paths) {
        const Facetry::FaceT<Facetry::VertexHandle> corners = mesh->face(path.faceIdx());
        const QList<kh_vector::Curve> curves = path.path();
        // A quad gives four curves, the triangle three.
        ASSERT_EQ(curves.size(), corners.vertexCount()) << path.faceIdx();
        for (int i = 0; i < curves.size(); ++i) {
            const kh_vector::Curve &curve = curves[i];
            EXPECT_EQ(curve.start()->vertexIdx(), corners.v(i).idx());
            // Compares the point objects, not their coordinates, so moving one point moves both
            // curves that meet there. The modulo closes the loop: in a quad, curve 3 ends at the
            // start of curve 0.
            EXPECT_EQ(curve.end().data(), curves[(i + 1) % curves.size()].start().data());
            EXPECT_EQ(curve.startVector(), QVector2D(0, 0));
            EXPECT_EQ(curve.endVector(), QVector2D(0, 0));
            const Facetry::Vec3 uv = uvAt(corners.v(i).idx(), path.faceIdx());
            // Widening a float to double is exact, so equality holds without a tolerance.
            EXPECT_EQ(curve.start()->x(), double(uv[0]));
            EXPECT_EQ(curve.start()->y(), double(uv[1]));
        }
    }
}

TEST_F(UvAtlasTest, NearCornersShareAPointAndSeamsSplitIt)
{
    // Vertex 1 (faces 0 and 1): 5e-5 apart, one point. Vertex 4 (faces 0, 1 and 2): face 1 moved
    // by 2e-4, a seam; face 2 stays on face 0's UV.
    mesh->setVertexTexCoord(1, 1, Facetry::Vec3(0.5f + 5e-5f, 0, 0));
    // The two offsets lie on either side of the merging tolerance: 5e-5 is still merged, 2e-4 is
    // not.
    mesh->setVertexTexCoord(4, 1, Facetry::Vec3(0.5f, 0.5f + 2e-4f, 0));
    const kh_vector::Graph graph = atlas.uvGraph().first();
    const std::multiset<int> vertices = pointVertices(graph);
    // Seven vertices, one more point for the seam at vertex 4.
    EXPECT_EQ(vertices, (std::multiset<int> {0, 1, 2, 3, 4, 4, 5, 6}));

    const auto startOf
        = [&](int path, int corner) { return graph.pathes()[path].path()[corner].start().data(); };
    // Face 0 is 0 1 4 3, face 1 is 1 2 5 4, face 2 is 4 5 6 (corner order from the first vertex).
    ASSERT_EQ(mesh->face(0).v(1).idx(), 1);
    ASSERT_EQ(mesh->face(1).v(0).idx(), 1);
    EXPECT_EQ(startOf(0, 1), startOf(1, 0));
    EXPECT_NE(startOf(0, 2), startOf(1, 3));
    EXPECT_EQ(startOf(0, 2), startOf(2, 0));
    EXPECT_EQ(startOf(1, 3)->vertexIdx(), 4);
}

TEST_F(UvAtlasTest, WritingBackUneditedGraphsKeepsTheUvs)
{
    mesh->setVertexTexCoord(1, 1, Facetry::Vec3(0.5f + 5e-5f, 0, 0));
    mesh->setVertexTexCoord(4, 1, Facetry::Vec3(0.5f, 0.5f + 2e-4f, 0));
    // A deep copy, since the write below changes the mesh in place.
    const MeshPtr before(new Facetry::Mesh(*mesh));
    const QVector<kh_vector::Graph> graphs = atlas.uvGraph();
    // Writing back is not quite lossless. Vertex 1 of face 1 had u = 0.50005 but shares a point
    // with face 0, so it comes back as 0.5. The seam at vertex 4 survives because it has two
    // points.
    atlas.setUv(-1, QList<kh_vector::Graph>(graphs.begin(), graphs.end()));
    for (int f = 0; f < mesh->faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> corners = mesh->face(f);
        for (int j = 0; j < corners.vertexCount(); ++j) {
            const int v = corners.v(j).idx();
            // The one near pair takes the UV of its first corner (face 0's).
            const Facetry::Vec3 expected
                = v == 1 && f == 1 ? before->vertexTexCoord(1, 0) : before->vertexTexCoord(v, f);
            EXPECT_EQ(uvAt(v, f), expected) << "vertex " << v << " face " << f;
        }
    }
}

TEST_F(UvAtlasTest, ActiveTextureIdBeyondTheCountTexturesEveryFace)
{
    mesh->fillWithTexture(0);
    ASSERT_EQ(mesh->texturesNum(), 1);
    // Id 0 is below the count of 1, so the faces are left alone.
    atlas.setActiveTextureId(0);
    EXPECT_EQ(mesh->texturesNum(), 1);
    for (int f = 0; f < mesh->faceCount(); ++f)
        EXPECT_EQ(mesh->textureId(f), 0);

    // Id 2 is not below the count of 1, so every face takes it, and the count becomes 3, one more
    // than the highest id.
    atlas.setActiveTextureId(2);
    EXPECT_EQ(atlas.activeTextureId(), 2);
    EXPECT_EQ(mesh->texturesNum(), 3);
    for (int f = 0; f < mesh->faceCount(); ++f)
        EXPECT_EQ(mesh->textureId(f), 2);
}

TEST_F(UvAtlasTest, CornersAreReadAndWrittenByFaceAndVertex)
{
    // Vertex 6 lies at (1, 2), which makes its UV (0.5, 1).
    const UvVertex corner = atlas.uv(2, 6);
    EXPECT_EQ(corner.u, 0.5f);
    EXPECT_EQ(corner.v, 1.0f);
    EXPECT_EQ(corner.face, 2);
    EXPECT_EQ(corner.vertex, 6);
    // Vertex 0 is no corner of face 2: zero UV, the pair kept.
    const UvVertex none = atlas.uv(2, 0);
    EXPECT_EQ(none.u, 0.0f);
    EXPECT_EQ(none.v, 0.0f);
    EXPECT_EQ(none.face, 2);
    EXPECT_EQ(none.vertex, 0);

    atlas.setUv(UvVertex {0.25f, 0.75f, 2, 6});
    EXPECT_EQ(uvAt(6, 2), Facetry::Vec3(0.25f, 0.75f, 0));
    // Taken after the valid write, so that the loop below shows the next write, to a vertex that
    // is no corner of face 2, changing nothing anywhere.
    const MeshPtr before(new Facetry::Mesh(*mesh));
    atlas.setUv(UvVertex {0.9f, 0.9f, 2, 0});
    for (int f = 0; f < mesh->faceCount(); ++f) {
        for (int j = 0; j < mesh->face(f).vertexCount(); ++j) {
            const int v = mesh->face(f).v(j).idx();
            EXPECT_EQ(uvAt(v, f), before->vertexTexCoord(v, f));
        }
    }

    // Every face listed, whatever the argument, corners in face order.
    for (int argument : {-1, 0, 5}) {
        // Unlike uvGraph(), this list is not filtered by texture: -1, 0 and 5 all give the three
        // faces.
        const QVector<QVector<UvVertex>> faces = atlas.uv(argument);
        ASSERT_EQ(faces.size(), 3);
        for (int f = 0; f < 3; ++f) {
            ASSERT_EQ(faces[f].size(), mesh->face(f).vertexCount());
            for (int j = 0; j < faces[f].size(); ++j) {
                EXPECT_EQ(faces[f][j].face, f);
                EXPECT_EQ(faces[f][j].vertex, mesh->face(f).v(j).idx());
                EXPECT_EQ(faces[f][j].u, uvAt(faces[f][j].vertex, f)[0]);
            }
        }
    }

    // A point written to the listed faces' corners of its vertex.
    QSharedPointer<kh_vector::Point> point(new kh_vector::Point(QPointF(0.125, 0.375)));
    // The point names its vertex through this index and the call names the faces; together they
    // pick the corners to write. The coordinates 0.125 and 0.375 survive the narrowing from double
    // to float exactly.
    point->setVertexIdx(4);
    atlas.setUv({0, 2}, point);
    EXPECT_EQ(uvAt(4, 0), Facetry::Vec3(0.125f, 0.375f, 0));
    EXPECT_EQ(uvAt(4, 2), Facetry::Vec3(0.125f, 0.375f, 0));
    // Face 1 was not listed and keeps its UV, so the write opens a seam at vertex 4.
    EXPECT_EQ(uvAt(4, 1), before->vertexTexCoord(4, 1));
}

TEST_F(UvAtlasTest, WritingFaceListsSetsTheirMaterialIds)
{
    // Face 0 already has id 2 while the others start at 0, so the write below meets both an equal
    // and a differing id.
    mesh->setMaterialId(0, 2);
    QVector<QVector<UvVertex>> faces = atlas.uv(-1);
    faces[1][0].u = 0.875f;
    // With a texture id, faces whose material id differs take it.
    atlas.setUv(2, faces);
    EXPECT_EQ(uvAt(faces[1][0].vertex, 1)[0], 0.875f);
    EXPECT_EQ(mesh->materialId(0), 2);
    EXPECT_EQ(mesh->materialId(1), 2);
    EXPECT_EQ(mesh->materialId(2), 2);
    // Without one the ids stay.
    atlas.setUv(-1, QVector<QVector<UvVertex>> {{UvVertex {0, 0, 0, 0}}});
    EXPECT_EQ(mesh->materialId(0), 2);

    EXPECT_EQ(atlas.id(1), 2);
    // The strip has faces 0 to 2; an index past the end answers -1.
    EXPECT_EQ(atlas.id(3), -1);
    // Index 7 is no face and is skipped, while face 1 in the same list is still written.
    atlas.setId({1, 7}, 4);
    EXPECT_EQ(mesh->materialId(1), 4);
    EXPECT_EQ(mesh->materialId(0), 2);
    // An empty list means every face here, unlike setSelection(), where it clears the highlight.
    atlas.setId({}, 6);
    for (int f = 0; f < mesh->faceCount(); ++f)
        EXPECT_EQ(mesh->materialId(f), 6);
}

// Reading and writing use different lists: selection() answers the element selection,
// setSelection() fills the highlighted faces. A value that was set is therefore not read back.
TEST_F(UvAtlasTest, SelectionGoesToTheHighlightedFaces)
{
    ASSERT_NE(shared(), nullptr);
    shared()->selection.faces = {2, 0};
    EXPECT_EQ(atlas.selection(), (QVector<int> {2, 0}));
    atlas.setSelection({1, 2});
    EXPECT_EQ(shared()->highlightedFaces, (std::vector<int> {1, 2}));
    atlas.setSelection({});
    EXPECT_TRUE(shared()->highlightedFaces.empty());
    // The element selection is not touched.
    EXPECT_EQ(shared()->selection.faces, (QList<int> {2, 0}));
}

// An atlas edit: moves the listed corners of the node's texturing mesh by (du, dv) through an
// atlas bound to the node, answering their halfedges with the former UVs.
class MoveCornersUndo : public AtlasEditUndo
{
public:
    MoveCornersUndo(NodeMeshEditor *node, QList<QPair<int, int>> corners, float du, float dv)
        : AtlasEditUndo(QStringLiteral("Move UVs"), node)
        , m_corners(std::move(corners))
        , m_du(du)
        , m_dv(dv)
    { }

    int executions = 0;

protected:
    // Makes the edit and answers the former UVs, which the base class later swaps with those on
    // the mesh for undo and redo. It is not called again for a redo.
    QList<Corner> execute() override
    {
        ++executions;
        QList<Corner> changed;
        // The node is looked up at the time of the edit and may be gone; the mesh is then null and
        // the empty list leaves nothing to swap.
        NodeMeshEditor *node = findNode();
        const MeshPtr target = LTOVNodes::mesh_for_texturing(node);
        if (!target)
            return changed;
        UvAtlas atlas(node);
        for (const QPair<int, int> &corner : qAsConst(m_corners)) {
            // Must be read before the write below, or undo would have the new UV in place of the
            // former one.
            const UvVertex before = atlas.uv(corner.first, corner.second);
            // The pairs hold (face, vertex), but the halfedge lookup takes the vertex first.
            changed.append(Corner(target->halfedgeIdx(corner.second, corner.first),
                Facetry::Vec3(before.u, before.v, 0)));
            atlas.setUv(UvVertex {before.u + m_du, before.v + m_dv, corner.first, corner.second});
        }
        return changed;
    }

private:
    // Each pair is (face, vertex), the order in which the atlas takes them.
    QList<QPair<int, int>> m_corners;
    float m_du;
    float m_dv;
};

TEST_F(UvAtlasTest, UndoAndRedoSwapTheEditedUvs)
{
    const MeshPtr original(new Facetry::Mesh(*mesh));
    QUndoStack stack;
    // Vertex 1 is moved in both of its faces, vertex 6 in its only one. For vertex 6 the UV asked
    // for is (0.6, 0.95) from (0.5, 1).
    auto *command = new MoveCornersUndo(editor, {{0, 1}, {1, 1}, {2, 6}}, 0.1f, -0.05f);
    // Pushing calls redo() at once, which makes the edit. The stack owns the command from here on,
    // so the pointer is good only while the stack keeps it.
    stack.push(command);
    EXPECT_EQ(command->executions, 1);
    const MeshPtr edited(new Facetry::Mesh(*mesh));
    EXPECT_NE(edited->vertexTexCoord(6, 2), original->vertexTexCoord(6, 2));

    // Equality can be exact because stored UVs are swapped; subtracting 0.1 again could leave a
    // rounding error. The second round shows that each swap stores what the next one needs.
    for (int round = 0; round < 2; ++round) {
        stack.undo();
        for (int f = 0; f < 3; ++f) {
            for (int j = 0; j < mesh->face(f).vertexCount(); ++j) {
                const int v = mesh->face(f).v(j).idx();
                EXPECT_EQ(uvAt(v, f), original->vertexTexCoord(v, f)) << round;
            }
        }
        stack.redo();
        for (int f = 0; f < 3; ++f) {
            for (int j = 0; j < mesh->face(f).vertexCount(); ++j) {
                const int v = mesh->face(f).v(j).idx();
                EXPECT_EQ(uvAt(v, f), edited->vertexTexCoord(v, f)) << round;
            }
        }
    }
    // The edit ran once; later redos only swap.
    EXPECT_EQ(command->executions, 1);
}

TEST_F(UvAtlasTest, UndoBaseSendsNoNotification)
{
    MeshEditorTest::EventRecorder nodeEvents;
    MeshEditorTest::EventRecorder graphEvents;
    nodeEvents.subscribe(editor);
    graphEvents.subscribe(graph);
    QUndoStack stack;
    // Push, undo and redo are all covered: neither the first edit nor a swap sends an event from
    // the node or its graph.
    stack.push(new MoveCornersUndo(editor, {{0, 1}}, 0.5f, 0.5f));
    stack.undo();
    stack.redo();
    EXPECT_TRUE(nodeEvents.entries.isEmpty());
    EXPECT_TRUE(graphEvents.entries.isEmpty());
    nodeEvents.unsubscribe(editor);
    graphEvents.unsubscribe(graph);
}

TEST_F(UvAtlasTest, UndoOfAGoneNodeDoesNothing)
{
    QUndoStack stack;
    auto *command = new MoveCornersUndo(editor, {{2, 6}}, 0.1f, 0.1f);
    stack.push(command);
    const Facetry::Vec3 edited = uvAt(6, 2);
    // The mesh outlives the node through this test's share of it.
    graph->removeNode(editor);
    editor = nullptr;
    // A command that still reached the mesh would end this undo, redo, undo sequence with the
    // original UV, so finding the edited one shows that no swap took place.
    stack.undo();
    stack.redo();
    stack.undo();
    EXPECT_EQ(uvAt(6, 2), edited);
}

TEST_F(UvAtlasTest, UndoSwapsOnTheBaseMeshWhileSubdivided)
{
    // The copy starts with the same UVs as the base mesh, so a write to the wrong mesh would show
    // in the last check.
    const MeshPtr subdivided(new Facetry::Mesh(*mesh));
    editor->baseMesh = mesh;
    editor->setMesh(subdivided);
    const Facetry::Vec3 original = uvAt(6, 2);
    const Facetry::Vec3 untouched = subdivided->vertexTexCoord(6, 2);

    QUndoStack stack;
    stack.push(new MoveCornersUndo(editor, {{2, 6}}, 0.25f, 0.0f));
    // From (0.5, 1) to (0.75, 1): the edit picks its mesh through mesh_for_texturing(), which
    // answers the base mesh here. The undo and redo below must swap on that same mesh.
    const Facetry::Vec3 edited = uvAt(6, 2);
    EXPECT_EQ(edited, Facetry::Vec3(original[0] + 0.25f, original[1], 0));
    stack.undo();
    EXPECT_EQ(uvAt(6, 2), original);
    stack.redo();
    EXPECT_EQ(uvAt(6, 2), edited);
    // The subdivided mesh was never written.
    EXPECT_EQ(subdivided->vertexTexCoord(6, 2), untouched);
}

} // namespace
