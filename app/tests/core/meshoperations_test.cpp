// The one-shot element operations of the mesh editor's work modes, started through the core as
// the tool browser starts them: the work mode runs, the row's status function hands out its
// container, the test sets parameters in it, the core makes the row's tool as a sub-tool, and the
// tool's step lands on the core's undo stack. Each row of the table is one case on a small
// fixture (quad strip, cube, lone quad, pentagon beside a quad, a grid with a hole): the counts
// and positions after the operation, one step with the tool's text, undo back to the exact mesh
// (positions, corner order, material and texture ids, corner coordinates), redo to the result.

#include "coretestsupport.h"
#include "mesheditortestsupport.h"

#include "ovcore.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "lton_drawershareddata.h"
#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"
#include "lton_nodegraph.h"
#include "lton_tooltables.h"

#include "ltu_params_container.h"

#include "FacetryMesh.h"

#include <QCoreApplication>
#include <QUndoStack>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

using Facetry::SharedPointer;
using Facetry::Vec3;
using MeshEditorTest::boundaryEdges;
using MeshEditorTest::edgeBetween;
using Mesh = Facetry::Mesh;
using Shared = LTOVNodes::MeshEditorDrawer::MeshEditorShared;

// The rows.
const char EditVerticesRow[] = "9f05a2a4-2f12-4b50-9905-6c2236e09264";
const char EditEdgesRow[] = "06ca6b54-8ebe-4105-8af7-a49f5ad6207e";
const char EditFacesRow[] = "b5b9f32d-6680-4917-a0ee-607c9f9d383b";
const char CreateFace[] = "34527303-8310-46ee-b801-42d06c2e836c";
const char DeleteVertex[] = "4cb0469b-6559-4f7b-a91e-fdf717c49607";
const char WeldVertices[] = "0b453dd0-0aef-41f0-9ac2-e1aa56c77016";
const char VertexConnection[] = "ac302b22-4c15-4ad3-8e4e-2d3f187bad9a";
const char MeasureDistance[] = "a6536a37-dd8a-4ced-9ded-daff2950cea2";
const char DeleteEdge[] = "a3a14827-6308-4057-88fe-1e38155cd6be";
const char SwitchSharpness[] = "f4a56a6b-e3b5-4372-aa61-75807fb805e0";
const char RemeshFace[] = "fff42929-6cee-4c33-b693-0a5cb0e96055";
const char DeleteFace[] = "f5437c8f-d660-41fb-9882-9c94d2fc7f0e";
const char TriangulateFace[] = "d0a68dff-d42e-4bfa-aa15-88b4dd50bb5c";
// Whole-mesh rows of the mesh editor's own table.
const char FillHoles[] = "878f95cb-f239-43d0-b5a0-1985b16f8ae9";
const char GlobalRemesh[] = "7e2acb35-af20-4dbb-8c47-37f3bf71871c";
const char TriangulateMesh[] = "5143334b-bc92-4b57-8f54-f0dac6f397e1";
const char UpdateNormals[] = "d0b7cd5b-8bc8-4dcf-9dbd-8d5594c631f0";

// --- Fixtures ---------------------------------------------------------------------------------

SharedPointer<Mesh> meshOf(
    const std::vector<Vec3> &points, const std::vector<std::vector<int>> &faces)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (const Vec3 &point : points)
        mesh->addVertex(point);
    for (const std::vector<int> &face : faces) {
        std::vector<Facetry::VertexHandle> corners;
        for (int index : face)
            corners.emplace_back(index);
        EXPECT_TRUE(mesh->addFace(corners).isValid());
    }
    mesh->updateNormals(true, true);
    return mesh;
}

// Two quads and a triangle in z = 0: bottom row 0-3 at y = 0 (x = 0 to 3), top row 4-6 at y = 1
// (x = 0 to 2). A (0 1 5 4), material 1; B (1 2 6 5), material 2, texture 0, corner coordinates
// (u, v) = (x / 4, y / 2); T (2 3 6), material 3. Vertex 2 and 6 are joined by the edge B and T
// share.
SharedPointer<Mesh> quadStrip()
{
    SharedPointer<Mesh> mesh = meshOf({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(3, 0, 0),
                                          Vec3(0, 1, 0), Vec3(1, 1, 0), Vec3(2, 1, 0)},
        {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 6}});
    mesh->setMaterialId(0, 1);
    mesh->setMaterialId(1, 2);
    mesh->setTextureId(1, 0);
    mesh->setMaterialId(2, 3);
    for (int corner : {1, 2, 6, 5}) {
        const Vec3 p = mesh->vertex(corner);
        mesh->setVertexTexCoord(corner, 1, Vec3(p[0] / 4.0f, p[1] / 2.0f, 0.0f));
    }
    return mesh;
}

// The unit cube, outward faces; vertex i at (i & 1, (i >> 1) & 1, (i >> 2) & 1).
SharedPointer<Mesh> cube()
{
    std::vector<Vec3> points;
    for (int i = 0; i < 8; ++i)
        points.emplace_back(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1));
    return meshOf(points,
        {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}});
}

// One quad: (0, 0, 0), (3, 0, 0), (3, 4, 0), (0, 4, 0).
SharedPointer<Mesh> loneQuad()
{
    return meshOf({Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(3, 4, 0), Vec3(0, 4, 0)}, {{0, 1, 2, 3}});
}

// A pentagon (0 1 2 3 4) and a quad (1 5 6 2) on its edge 1-2.
SharedPointer<Mesh> pentagon()
{
    return meshOf({Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(3, 1, 0), Vec3(1, 2, 0), Vec3(-1, 1, 0),
                      Vec3(3, -1, 0), Vec3(4, 0, 0)},
        {{0, 1, 2, 3, 4}, {1, 5, 6, 2}});
}

// A 3 x 3 grid of unit quads without the middle one (vertex (i, j) is 4j + i), and three loose
// vertices 16, 17, 18 at (5, 0, 0), (6, 0, 0), (5, 1, 0).
SharedPointer<Mesh> holeGrid()
{
    std::vector<Vec3> points;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i)
            points.emplace_back(float(i), float(j), 0.0f);
    }
    points.emplace_back(5.0f, 0.0f, 0.0f);
    points.emplace_back(6.0f, 0.0f, 0.0f);
    points.emplace_back(5.0f, 1.0f, 0.0f);
    std::vector<std::vector<int>> faces;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1)
                continue;
            const int a = 4 * j + i;
            faces.push_back({a, a + 1, a + 5, a + 4});
        }
    }
    return meshOf(points, faces);
}

// The unit cube of cube() without its top face (4 5 7 6): one hole of four edges.
SharedPointer<Mesh> openCube()
{
    std::vector<Vec3> points;
    for (int i = 0; i < 8; ++i)
        points.emplace_back(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1));
    return meshOf(points, {{0, 2, 3, 1}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}});
}

// A closed tetrahedron of four outward triangles.
SharedPointer<Mesh> tetrahedron()
{
    return meshOf({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)},
        {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}});
}

// --- The mesh as compared ---------------------------------------------------------------------

// One face by what it shows: its corners' positions and coordinates from the corner with the
// smallest position on (the order, and so the orientation, kept), its material and texture ids.
struct FaceView
{
    std::vector<std::vector<float>> corners;
    int materialId;
    int textureId;
    bool operator<(const FaceView &other) const
    {
        return std::tie(corners, materialId, textureId)
            < std::tie(other.corners, other.materialId, other.textureId);
    }
    bool operator==(const FaceView &other) const
    {
        return corners == other.corners && materialId == other.materialId
            && textureId == other.textureId;
    }
};

// The mesh without its numbering: sorted vertex positions, sorted face views, the texture count.
struct MeshView
{
    std::vector<std::vector<float>> vertices;
    std::vector<FaceView> faces;
    int textures;
    bool operator==(const MeshView &other) const
    {
        return vertices == other.vertices && faces == other.faces && textures == other.textures;
    }
};

std::vector<float> pointOf(const Vec3 &p)
{
    return {p[0], p[1], p[2]};
}

FaceView faceView(const Mesh &mesh, int face)
{
    const Facetry::FaceT<Facetry::VertexHandle> corners = mesh.face(face);
    std::vector<std::vector<float>> rows;
    for (int k = 0; k < corners.vertexCount(); ++k) {
        const int v = corners.v(k).idx();
        const Vec3 uv = mesh.vertexTexCoord(v, face);
        std::vector<float> row = pointOf(mesh.vertex(v));
        row.push_back(uv[0]);
        row.push_back(uv[1]);
        rows.push_back(row);
    }
    const auto first = std::min_element(rows.begin(), rows.end());
    std::rotate(rows.begin(), first, rows.end());
    return FaceView {rows, mesh.materialId(face), mesh.textureId(face)};
}

MeshView viewOf(const Mesh &mesh)
{
    MeshView view;
    for (int v = 0; v < mesh.vertexCount(); ++v)
        view.vertices.push_back(pointOf(mesh.vertex(v)));
    std::sort(view.vertices.begin(), view.vertices.end());
    for (int f = 0; f < mesh.faceCount(); ++f)
        view.faces.push_back(faceView(mesh, f));
    std::sort(view.faces.begin(), view.faces.end());
    view.textures = mesh.texturesNum();
    return view;
}

// The face of the mesh whose corners lie at the points, in this cyclic order; -1 for none.
int findFace(const Mesh &mesh, const std::vector<Vec3> &points)
{
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> corners = mesh.face(f);
        const int n = corners.vertexCount();
        if (n != int(points.size()))
            continue;
        for (int start = 0; start < n; ++start) {
            bool same = true;
            for (int k = 0; k < n && same; ++k)
                same = mesh.vertex(corners.v((start + k) % n)) == points[std::size_t(k)];
            if (same)
                return f;
        }
    }
    return -1;
}

bool hasVertexAt(const Mesh &mesh, const Vec3 &point)
{
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        if (mesh.vertex(v) == point)
            return true;
    }
    return false;
}

// The edges of the vertex pairs (a0, b0, a1, b1, ...), in that order.
QList<int> edgesOf(const Mesh &mesh, const QList<int> &pairs)
{
    QList<int> edges;
    for (int k = 0; k + 1 < pairs.size(); k += 2) {
        const int edge = edgeBetween(mesh, pairs[k], pairs[k + 1]);
        EXPECT_GE(edge, 0) << pairs[k] << "-" << pairs[k + 1];
        edges.append(edge);
    }
    return edges;
}

// --- The core ---------------------------------------------------------------------------------

// The real core, with the texts it is asked to title progress dialogs with kept.
class RecordingCore : public OVCore
{
public:
    using OVCore::OVCore;
    VAZevir::StatusObserver *getProgressDialog(const QString &text) override
    {
        progressTitles.append(text);
        return OVCore::getProgressDialog(text);
    }
    QStringList progressTitles;
};

enum class Fixture { QuadStrip, Cube, LoneQuad, Pentagon, HoleGrid, OpenCube, Tetrahedron };

SharedPointer<Mesh> build(Fixture fixture)
{
    switch (fixture) {
    case Fixture::QuadStrip:
        return quadStrip();
    case Fixture::Cube:
        return cube();
    case Fixture::LoneQuad:
        return loneQuad();
    case Fixture::Pentagon:
        return pentagon();
    case Fixture::HoleGrid:
        return holeGrid();
    case Fixture::OpenCube:
        return openCube();
    case Fixture::Tetrahedron:
        return tetrahedron();
    }
    return SharedPointer<Mesh>();
}

// The work mode a row runs in; Object: the rows of the mesh editor's own table, started as the
// active tool with no work mode running (their selection, given as vertices, only shows whether
// the row keeps it).
enum class Elements { Vertices, Edges, Faces, Object };

class MeshOperations : public ::testing::Test
{
protected:
    void SetUp() override { CoreTest::registerNodeTypes(); }
    void TearDown() override
    {
        core.deactivateCurrentTool(false, false);
        QCoreApplication::processEvents();
    }

    // An object holding a mesh editor over mesh (feeding a transform), selected, with the work
    // mode of kind running.
    void makeObject(const SharedPointer<Mesh> &mesh, Elements kind)
    {
        LTOVNodes::OVNodeGraph *root = core.tracer() ? core.tracer()->graph() : nullptr;
        ASSERT_NE(root, nullptr);
        graph = root->addSubGraph(-1);
        graph->setName(QStringLiteral("Fixture"));
        editor = new LTOVNodes::NodeMeshEditor(0);
        graph->addNode(editor, -1);
        editor->setMesh(mesh);
        LTOVNodes::OVNode *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        ASSERT_NE(transform, nullptr);
        ASSERT_EQ(editor->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        core.updateAfterChangingGraph(nullptr);
        object = LTNGObject::objectOf(graph);
        ASSERT_NE(object, nullptr);
        core.setSelectedObject(object);
        if (kind == Elements::Object)
            return;
        const char *mode = kind == Elements::Vertices ? EditVerticesRow
            : kind == Elements::Edges                 ? EditEdgesRow
                                                      : EditFacesRow;
        core.activateTool(row(mode), {object}, false, nullptr);
        ASSERT_NE(core.currentTool(), nullptr);
    }

    static const LTOVNodes::ToolDescriptor *row(const char *uuid)
    {
        return LTOVNodes::BuiltinTools::find(QUuid(QLatin1String(uuid)));
    }

    Shared *shared() const
    {
        return LTOVNodes::DrawerSingleton::instance().getSharedData<Shared>(editor).data();
    }

    void select(Elements kind, const QList<int> &indices)
    {
        Shared *state = shared();
        ASSERT_NE(state, nullptr);
        state->selection.clear();
        if (kind == Elements::Vertices || kind == Elements::Object)
            state->selection.vertices = indices;
        else if (kind == Elements::Edges)
            state->selection.edges = indices;
        else
            state->selection.faces = indices;
    }

    // The row's status with its container (kept by the test), the parameters set, the row
    // started as a sub-tool of the running work mode. Returns the status.
    int start(const char *uuid,
        const std::function<void(VAZevir::IParameterContainer *)> &setParameters = nullptr)
    {
        const LTOVNodes::ToolDescriptor *descriptor = row(uuid);
        EXPECT_NE(descriptor, nullptr);
        if (!descriptor)
            return -1;
        VAZevir::IParameterContainer *container = nullptr;
        const int status = descriptor->status({graph}, &container);
        EXPECT_NE(container, nullptr);
        containers.emplace_back(container);
        if (setParameters && container)
            setParameters(container);
        // A work mode's row is its sub-tool; a row of the editor's own table replaces the tool.
        core.activateTool(descriptor, {object}, core.currentTool() != nullptr, container);
        QCoreApplication::processEvents();
        return status;
    }

    Mesh &mesh() const { return *editor->mesh(); }
    QUndoStack &stack() { return *core.undoStack(); }

    // Declared before the core: the core may still name the last one when it goes.
    std::vector<std::unique_ptr<VAZevir::IParameterContainer>> containers;
    CoreTest::FakeCoreHost host;
    RecordingCore core {&host};
    LTOVNodes::OVNodeGraph *graph = nullptr;
    LTOVNodes::NodeMeshEditor *editor = nullptr;
    LTNGObject *object = nullptr;
};

// One operation on one fixture.
struct Case
{
    const char *name;
    Fixture fixture;
    const char *row;
    Elements kind;
    // Element indices; for edges, the vertex pairs of the edges.
    QList<int> selection;
    // Sets parameters in the row's container (may be empty).
    std::function<void(VAZevir::IParameterContainer *)> parameters;
    const char *text;
    int vertices;
    int faces;
    // Further checks of the result (may be empty).
    std::function<void(const Mesh &)> check;
    // Whether the first run clears the element selection.
    bool clears;
};

void weldToAverage(VAZevir::IParameterContainer *container)
{
    EXPECT_EQ(container->setIntParam(QStringLiteral("weldToAverage"), 1), 1);
}

const Case cases[] = {
    // Weld 2 then 6 of the strip, to the last one (2, 1): B (1 2 6 5) becomes (1 W 5) with its
    // material, texture and the coordinates of 1, 2 (for W) and 5; T (2 3 6) keeps one
    // unselected corner and goes. 7 + 1 - 2 = 6 vertices (3 stays, without faces); A and B'.
    {"WeldToLastSelectedKeepsSurfaceData", Fixture::QuadStrip, WeldVertices, Elements::Vertices,
        {2, 6}, nullptr, "Vertices Weld", 6, 2,
        [](const Mesh &m) {
            const int rebuilt = findFace(m, {Vec3(1, 0, 0), Vec3(2, 1, 0), Vec3(1, 1, 0)});
            ASSERT_GE(rebuilt, 0);
            EXPECT_EQ(m.materialId(rebuilt), 2);
            EXPECT_EQ(m.textureId(rebuilt), 0);
            // Vertex 1 at (1, 0): (0.25, 0); the welded corner took vertex 2's (0.5, 0); vertex
            // 5 at (1, 1): (0.25, 0.5).
            const Facetry::FaceT<Facetry::VertexHandle> corners = m.face(rebuilt);
            std::map<std::vector<float>, std::vector<float>> uvs;
            for (int k = 0; k < 3; ++k) {
                const int v = corners.v(k).idx();
                const Vec3 uv = m.vertexTexCoord(v, rebuilt);
                uvs[pointOf(m.vertex(v))] = {uv[0], uv[1]};
            }
            EXPECT_EQ(uvs[pointOf(Vec3(1, 0, 0))], (std::vector<float> {0.25f, 0.0f}));
            EXPECT_EQ(uvs[pointOf(Vec3(2, 1, 0))], (std::vector<float> {0.5f, 0.0f}));
            EXPECT_EQ(uvs[pointOf(Vec3(1, 1, 0))], (std::vector<float> {0.25f, 0.5f}));
            const int kept
                = findFace(m, {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0)});
            ASSERT_GE(kept, 0);
            EXPECT_EQ(m.materialId(kept), 1);
            EXPECT_EQ(m.textureId(kept), -1);
            EXPECT_EQ(m.texturesNum(), 1);
        },
        true},
    // The same to the mean: (2, 0.5, 0).
    {"WeldToAverage", Fixture::QuadStrip, WeldVertices, Elements::Vertices, {2, 6}, weldToAverage,
        "Vertices Weld", 6, 2,
        [](const Mesh &m) {
            EXPECT_GE(findFace(m, {Vec3(1, 0, 0), Vec3(2, 0.5f, 0), Vec3(1, 1, 0)}), 0);
            EXPECT_FALSE(hasVertexAt(m, Vec3(2, 1, 0)));
        },
        true},
    // Three cube corners of the bottom face, to the last one (1, 1, 0) = vertex 3: the bottom
    // quad (0 2 3 1) keeps one unselected corner and goes; 8 + 1 - 3 = 6 vertices; the five
    // other faces stay (each loses at most two corners: 4 - 2 = 2 + W = 3 corners).
    {"WeldThreeCornersOfACube", Fixture::Cube, WeldVertices, Elements::Vertices, {0, 1, 3}, nullptr,
        "Vertices Weld", 6, 5,
        [](const Mesh &m) {
            EXPECT_TRUE(hasVertexAt(m, Vec3(1, 1, 0)));
            EXPECT_FALSE(hasVertexAt(m, Vec3(0, 0, 0)));
            EXPECT_EQ(m.texturesNum(), 0);
        },
        true},
    // A single cube corner: replaced by a new vertex at the same place, its three faces rebuilt
    // around it; no texture appears on a mesh without any.
    {"WeldSingleVertex", Fixture::Cube, WeldVertices, Elements::Vertices, {7}, nullptr,
        "Vertices Weld", 8, 6,
        [](const Mesh &m) {
            EXPECT_TRUE(hasVertexAt(m, Vec3(1, 1, 1)));
            EXPECT_EQ(boundaryEdges(m), 0);
            EXPECT_EQ(m.texturesNum(), 0);
            for (int f = 0; f < m.faceCount(); ++f)
                EXPECT_EQ(m.textureId(f), -1);
        },
        true},
    // Opposite corners 0 and 2 of the lone quad: two triangles on the quad's four vertices, in
    // its orientation (0 1 2) and (2 3 0); no texture count appears.
    {"ConnectOppositeQuadCorners", Fixture::LoneQuad, VertexConnection, Elements::Vertices, {0, 2},
        nullptr, "Vertex Connection", 4, 2,
        [](const Mesh &m) {
            EXPECT_GE(findFace(m, {Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(3, 4, 0)}), 0);
            EXPECT_GE(findFace(m, {Vec3(3, 4, 0), Vec3(0, 4, 0), Vec3(0, 0, 0)}), 0);
            EXPECT_EQ(m.texturesNum(), 0);
        },
        false},
    // Corners 0 and 2 of the pentagon: the triangle (0 1 2) and the quad (2 3 4 0); the quad
    // beside it stays.
    {"ConnectPentagonCorners", Fixture::Pentagon, VertexConnection, Elements::Vertices, {0, 2},
        nullptr, "Vertex Connection", 7, 3,
        [](const Mesh &m) {
            EXPECT_GE(findFace(m, {Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(3, 1, 0)}), 0);
            EXPECT_GE(
                findFace(m, {Vec3(3, 1, 0), Vec3(1, 2, 0), Vec3(-1, 1, 0), Vec3(0, 0, 0)}), 0);
        },
        false},
    // Joined by an edge: nothing, an entry without a step.
    {"ConnectNeighboursDoesNothing", Fixture::LoneQuad, VertexConnection, Elements::Vertices,
        {0, 1}, nullptr, "Vertex Connection", 4, 1, nullptr, false},
    // Sharing no face (pentagon corner 4, quad corner 5): nothing.
    {"ConnectWithoutCommonFaceDoesNothing", Fixture::Pentagon, VertexConnection, Elements::Vertices,
        {4, 5}, nullptr, "Vertex Connection", 7, 2, nullptr, false},
    // Three loose vertices in the order 16, 17, 18: a triangle whose normal follows that order
    // ((1, 0, 0) x (0, 1, 0) = +z), material 0, no texture; the vertices stay through undo.
    {"CreateFaceOnLooseVertices", Fixture::HoleGrid, CreateFace, Elements::Vertices, {16, 17, 18},
        nullptr, "Face Create", 19, 9,
        [](const Mesh &m) {
            const int face = findFace(m, {Vec3(5, 0, 0), Vec3(6, 0, 0), Vec3(5, 1, 0)});
            ASSERT_GE(face, 0);
            EXPECT_EQ(m.materialId(face), 0);
            EXPECT_EQ(m.textureId(face), -1);
            EXPECT_EQ(m.texturesNum(), 0);
        },
        true},
    // The hole's corners 5, 6, 10, 9 in the grid's orientation: the hole is closed.
    {"CreateFaceClosesTheHole", Fixture::HoleGrid, CreateFace, Elements::Vertices, {5, 6, 10, 9},
        nullptr, "Face Create", 19, 9,
        [](const Mesh &m) {
            EXPECT_GE(findFace(m, {Vec3(1, 1, 0), Vec3(2, 1, 0), Vec3(2, 2, 0), Vec3(1, 2, 0)}), 0);
        },
        true},
    // Four vertices one face already spans: nothing, the selection stays.
    {"CreateFaceOnSpannedVerticesDoesNothing", Fixture::LoneQuad, CreateFace, Elements::Vertices,
        {0, 1, 2, 3}, nullptr, "Face Create", 4, 1, nullptr, false},
    // Two cube corners in one step: each goes with its three faces (corners 0 and 7 share none),
    // 8 - 2 = 6 vertices and 6 - 3 - 3 = 0 faces are left; one undo brings all back.
    {"DeleteTwoVerticesInOneStep", Fixture::Cube, DeleteVertex, Elements::Vertices, {0, 7}, nullptr,
        "Vertex Delete", 6, 0, nullptr, true},
    // One corner: its three faces go, the other seven vertices stay.
    {"DeleteOneVertex", Fixture::Cube, DeleteVertex, Elements::Vertices, {0}, nullptr,
        "Vertex Delete", 7, 3, nullptr, true},
    // Cube edges 0-1 and 6-7 in one step: their faces (0 2 3 1, 0 1 5 4; 4 5 7 6, 2 6 7 3) go,
    // one undo brings all back; every vertex keeps a face of the two left (0 4 6 2, 1 3 7 5).
    {"DeleteEdgesInOneStep", Fixture::Cube, DeleteEdge, Elements::Edges, {0, 1, 6, 7}, nullptr,
        "Edge Delete", 8, 2, nullptr, true},
    // One cube edge: its two faces go, leaving a hole of six edges.
    {"DeleteCubeEdge", Fixture::Cube, DeleteEdge, Elements::Edges, {0, 1}, nullptr, "Edge Delete",
        8, 4, [](const Mesh &m) { EXPECT_EQ(boundaryEdges(m), 6); }, true},
    // A mesh without creases: every selected edge becomes sharp; the selection stays.
    {"SwitchSharpnessMakesSharp", Fixture::Cube, SwitchSharpness, Elements::Edges,
        {0, 1, 2, 3, 5, 7}, nullptr, "Switch Sharpness", 8, 6,
        [](const Mesh &m) {
            for (int e : edgesOf(m, {0, 1, 2, 3, 5, 7}))
                EXPECT_TRUE(m.edgeSharpness(e)) << e;
            EXPECT_FALSE(m.edgeSharpness(edgeBetween(m, 0, 2)));
        },
        false},
    // The quad and the pentagon together: 2 + 3 = 5 triangles, all on the same seven vertices.
    {"TriangulateQuadAndPentagon", Fixture::Pentagon, TriangulateFace, Elements::Faces, {0, 1},
        nullptr, "Face Triangulate", 7, 5,
        [](const Mesh &m) {
            for (int f = 0; f < m.faceCount(); ++f)
                EXPECT_EQ(m.face(f).vertexCount(), 3);
        },
        true},
    // The three faces around cube corner 0 (0 2 3 1, 0 1 5 4, 0 4 6 2): corner 0 goes with them.
    {"DeleteAllFacesAroundAVertex", Fixture::Cube, DeleteFace, Elements::Faces, {0, 2, 4}, nullptr,
        "Face Delete", 7, 3, [](const Mesh &m) { EXPECT_FALSE(hasVertexAt(m, Vec3(0, 0, 0))); },
        true},
    // One face whose vertices keep other faces: every vertex stays.
    {"DeleteOneFaceKeepsVertices", Fixture::Cube, DeleteFace, Elements::Faces, {1}, nullptr,
        "Face Delete", 8, 5, nullptr, true},
    // Indices beyond the mesh are skipped: 99 names nothing, vertex 0 goes.
    {"DeleteVertexSkipsIndicesOutsideTheMesh", Fixture::Cube, DeleteVertex, Elements::Vertices,
        {99, 0}, nullptr, "Vertex Delete", 7, 3, nullptr, true},
    // Nothing valid left: an entry without a step.
    {"DeleteFaceWithOnlyStaleIndices", Fixture::Cube, DeleteFace, Elements::Faces, {40, 41},
        nullptr, "Face Delete", 8, 6, nullptr, true},
    {"WeldWithOnlyStaleIndices", Fixture::Cube, WeldVertices, Elements::Vertices, {8, 9}, nullptr,
        "Vertices Weld", 8, 6, nullptr, true},
    // The open cube's hole is closed by a patch; the selection stays.
    {"FillHolesClosesTheHole", Fixture::OpenCube, FillHoles, Elements::Object, {0}, nullptr,
        "Fill Holes", 8, 7,
        [](const Mesh &m) {
            EXPECT_EQ(boundaryEdges(m), 0);
            for (int f = 5; f < m.faceCount(); ++f)
                EXPECT_EQ(m.face(f).vertexCount(), 3);
        },
        false},
    // A closed mesh gains no face; the step is there all the same.
    {"FillHolesOnAClosedMeshAddsNothing", Fixture::Cube, FillHoles, Elements::Object, {0}, nullptr,
        "Fill Holes", 8, 6, nullptr, false},
    // Every quad of the cube becomes two triangles on the same vertices; the selection goes.
    {"TriangulateMeshSplitsEveryQuad", Fixture::Cube, TriangulateMesh, Elements::Object, {0},
        nullptr, "Mesh Triangulate", 8, 12,
        [](const Mesh &m) {
            EXPECT_EQ(boundaryEdges(m), 0);
            for (int f = 0; f < m.faceCount(); ++f)
                EXPECT_EQ(m.face(f).vertexCount(), 3);
        },
        true},
    // An all-triangle mesh: no face changes.
    {"TriangulateMeshLeavesTrianglesAlone", Fixture::Tetrahedron, TriangulateMesh, Elements::Object,
        {0}, nullptr, "Mesh Triangulate", 4, 4,
        [](const Mesh &m) { EXPECT_TRUE(viewOf(m) == viewOf(*tetrahedron())); }, true},
    // Both switches off: the step changes nothing; the selection stays.
    {"UpdateNormalsWithBothSwitchesOff", Fixture::Cube, UpdateNormals, Elements::Object, {0},
        [](VAZevir::IParameterContainer *container) {
            EXPECT_EQ(container->setIntParam(QStringLiteral("updateFaceNormals"), 0), 1);
            EXPECT_EQ(container->setIntParam(QStringLiteral("updateVertexNormals"), 0), 1);
        },
        "Update Normals", 8, 6, nullptr, false},
};

class MeshOperationCases : public MeshOperations, public ::testing::WithParamInterface<Case>
{ };

TEST_P(MeshOperationCases, OneStepUndoneToTheExactMeshAndRedone)
{
    const Case &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(makeObject(build(c.fixture), c.kind));
    const MeshView before = viewOf(mesh());
    ASSERT_NO_FATAL_FAILURE(
        select(c.kind, c.kind == Elements::Edges ? edgesOf(mesh(), c.selection) : c.selection));
    const int steps = stack().count();

    EXPECT_EQ(start(c.row, c.parameters), 2);

    ASSERT_EQ(stack().count(), steps + 1);
    EXPECT_EQ(stack().text(stack().count() - 1), QLatin1String(c.text));
    EXPECT_EQ(mesh().vertexCount(), c.vertices);
    EXPECT_EQ(mesh().faceCount(), c.faces);
    if (c.check)
        c.check(mesh());
    EXPECT_EQ(shared()->selection.isEmpty(), c.clears);
    const MeshView after = viewOf(mesh());
    // Undo and redo replay the recorded steps: no operation runs again, no progress is shown.
    const int titles = core.progressTitles.size();

    stack().undo();
    EXPECT_TRUE(viewOf(mesh()) == before);
    stack().redo();
    EXPECT_TRUE(viewOf(mesh()) == after);
    EXPECT_EQ(mesh().vertexCount(), c.vertices);
    EXPECT_EQ(mesh().faceCount(), c.faces);
    stack().undo();
    EXPECT_TRUE(viewOf(mesh()) == before);
    EXPECT_EQ(core.progressTitles.size(), titles);
}

INSTANTIATE_TEST_SUITE_P(Table, MeshOperationCases, ::testing::ValuesIn(cases),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// Measure Distance writes its read-out into the container it was started with, in the order of
// the selection, and pushes nothing: (3, 4, 0) - (0, 0, 0) = (3, 4, 0), length 5.
TEST_F(MeshOperations, MeasureDistanceWritesTheDifferenceAndLength)
{
    ASSERT_NO_FATAL_FAILURE(makeObject(loneQuad(), Elements::Vertices));
    const MeshView before = viewOf(mesh());
    const struct
    {
        QList<int> selection;
        float x, y, z;
    } orders[] = {{{0, 2}, 3.0f, 4.0f, 0.0f}, {{2, 0}, -3.0f, -4.0f, 0.0f}};
    for (const auto &order : orders) {
        select(Elements::Vertices, order.selection);
        const int steps = stack().count();
        EXPECT_EQ(start(MeasureDistance), 2);
        VAZevir::IParameterContainer *container = containers.back().get();
        EXPECT_EQ(container->getFloatParam(QStringLiteral("xyzDist"), 0), order.x);
        EXPECT_EQ(container->getFloatParam(QStringLiteral("xyzDist"), 1), order.y);
        EXPECT_EQ(container->getFloatParam(QStringLiteral("xyzDist"), 2), order.z);
        EXPECT_EQ(container->getFloatParam(QStringLiteral("dist"), 0), 5.0f);
        EXPECT_EQ(stack().count(), steps);
        EXPECT_EQ(shared()->selection.vertices, order.selection);
    }
    EXPECT_TRUE(viewOf(mesh()) == before);
}

// A Create Face that finds its vertices spanned leaves the steps of earlier entries alone: undo
// of the empty entry changes nothing, the next undo takes back the deletion before it.
TEST_F(MeshOperations, EmptyCreateFaceEntryDisturbsNoOtherStep)
{
    ASSERT_NO_FATAL_FAILURE(makeObject(holeGrid(), Elements::Faces));
    const MeshView original = viewOf(mesh());
    // The face (1 2 6 5): each of its vertices keeps another face, so no index moves.
    select(Elements::Faces, {1});
    EXPECT_EQ(start(DeleteFace), 2);
    const MeshView deleted = viewOf(mesh());
    ASSERT_EQ(mesh().faceCount(), 7);
    ASSERT_EQ(mesh().vertexCount(), 19);

    // Vertices 2, 3, 7, 6 of the grid's face at (2, 0): still spanned by that face.
    core.activateTool(row(EditVerticesRow), {object}, false, nullptr);
    select(Elements::Vertices, {2, 3, 7, 6});
    EXPECT_EQ(start(CreateFace), 2);
    EXPECT_EQ(stack().count(), 2);
    EXPECT_EQ(stack().text(1), QLatin1String("Face Create"));
    EXPECT_EQ(shared()->selection.vertices, (QList<int> {2, 3, 7, 6}));
    EXPECT_TRUE(viewOf(mesh()) == deleted);

    stack().undo();
    EXPECT_TRUE(viewOf(mesh()) == deleted);
    stack().undo();
    EXPECT_TRUE(viewOf(mesh()) == original);
    stack().redo();
    stack().redo();
    EXPECT_TRUE(viewOf(mesh()) == deleted);
}

// Vertex Connection on the lone quad keeps all four vertices through undo and redo, also where
// the split face is each vertex's only face.
TEST_F(MeshOperations, VertexConnectionOnALoneQuadKeepsItsVertices)
{
    ASSERT_NO_FATAL_FAILURE(makeObject(loneQuad(), Elements::Vertices));
    select(Elements::Vertices, {1, 3});
    EXPECT_EQ(start(VertexConnection), 2);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(mesh().vertexCount(), 4);
        EXPECT_EQ(mesh().faceCount(), 2);
        stack().undo();
        EXPECT_EQ(mesh().vertexCount(), 4);
        EXPECT_EQ(mesh().faceCount(), 1);
        EXPECT_GE(
            findFace(mesh(), {Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(3, 4, 0), Vec3(0, 4, 0)}), 0);
        stack().redo();
    }
}

// Switch Sharpness makes every selected edge the opposite of the first one's flag: the first is
// sharp, so the mixed selection ends smooth.
TEST_F(MeshOperations, SwitchSharpnessFollowsTheFirstEdge)
{
    SharedPointer<Mesh> fixture = cube();
    const QList<int> edges = edgesOf(*fixture, {0, 1, 2, 3, 4, 5});
    fixture->setEdgeSharpness(edges[0], true);
    fixture->setEdgeSharpness(edges[2], true);
    ASSERT_NO_FATAL_FAILURE(makeObject(fixture, Elements::Edges));
    select(Elements::Edges, edges);
    EXPECT_EQ(start(SwitchSharpness), 2);
    for (int e : edges)
        EXPECT_FALSE(mesh().edgeSharpness(e)) << e;
    stack().undo();
    EXPECT_TRUE(mesh().edgeSharpness(edges[0]));
    EXPECT_FALSE(mesh().edgeSharpness(edges[1]));
    EXPECT_TRUE(mesh().edgeSharpness(edges[2]));
}

// Remesh Face asks for a progress dialog titled "Face Subdivision" and hands "needMerge" to the
// local remesh: merged, the cube stays closed; unmerged, the patch keeps a border of its own.
// Undo gives back the cube; redo the recorded result.
TEST_F(MeshOperations, RemeshFaceTitlesItsProgressAndPassesTheMergeSwitch)
{
    for (int merge : {1, 0}) {
        ASSERT_NO_FATAL_FAILURE(makeObject(cube(), Elements::Faces));
        const MeshView before = viewOf(mesh());
        select(Elements::Faces, {1});
        core.progressTitles.clear();
        EXPECT_EQ(start(RemeshFace,
                      [merge](VAZevir::IParameterContainer *container) {
                          EXPECT_GE(container->setIntParam(QStringLiteral("numVerts"), 20), 0);
                          EXPECT_GE(container->setIntParam(QStringLiteral("needMerge"), merge), 0);
                      }),
            2);
        EXPECT_EQ(core.progressTitles, QStringList {QStringLiteral("Face Subdivision")});
        EXPECT_EQ(stack().text(stack().count() - 1), QLatin1String("Face Subdivision"));
        EXPECT_GT(mesh().faceCount(), 6) << merge;
        if (merge)
            EXPECT_EQ(boundaryEdges(mesh()), 0);
        else
            EXPECT_GT(boundaryEdges(mesh()), 0);
        EXPECT_TRUE(shared()->selection.isEmpty());
        const MeshView after = viewOf(mesh());
        stack().undo();
        EXPECT_TRUE(viewOf(mesh()) == before) << merge;
        stack().redo();
        EXPECT_TRUE(viewOf(mesh()) == after) << merge;
        core.deactivateCurrentTool(false, false);
        stack().clear();
    }
}

// The long operations ask for a progress dialog titled with their command texts, once, on the
// first run: Remesh Face, Global Remesh and Fill Holes.
TEST_F(MeshOperations, LongOperationsTitleTheirProgressWithTheirTexts)
{
    const struct
    {
        Fixture fixture;
        const char *row;
        Elements kind;
        QList<int> selection;
        const char *text;
    } runs[] = {
        {Fixture::Cube, RemeshFace, Elements::Faces, {1}, "Face Subdivision"},
        {Fixture::Cube, GlobalRemesh, Elements::Object, {}, "Global Remesh"},
        {Fixture::OpenCube, FillHoles, Elements::Object, {}, "Fill Holes"},
    };
    for (const auto &run : runs) {
        SCOPED_TRACE(run.text);
        ASSERT_NO_FATAL_FAILURE(makeObject(build(run.fixture), run.kind));
        select(run.kind, run.selection);
        core.progressTitles.clear();
        EXPECT_EQ(start(run.row), 2);
        EXPECT_EQ(core.progressTitles, QStringList {QLatin1String(run.text)});
        EXPECT_EQ(stack().text(stack().count() - 1), QLatin1String(run.text));
        stack().undo();
        stack().redo();
        EXPECT_EQ(core.progressTitles.size(), 1);
        core.deactivateCurrentTool(false, false);
        stack().clear();
    }
}

// Global Remesh takes the values of its container as they were when it started: about 30
// vertices, with the selection left as it was; undo restores the cube exactly, redo the recorded
// result.
TEST_F(MeshOperations, GlobalRemeshRunsWithTheStartedValues)
{
    ASSERT_NO_FATAL_FAILURE(makeObject(cube(), Elements::Object));
    const MeshView before = viewOf(mesh());
    select(Elements::Object, {2, 5});
    EXPECT_EQ(start(GlobalRemesh,
                  [](VAZevir::IParameterContainer *container) {
                      EXPECT_EQ(container->setIntParam(QStringLiteral("numVerts"), 30), 1);
                      EXPECT_EQ(container->getParamByName(QStringLiteral("needMerge")), nullptr);
                  }),
        2);
    // Later edits of the container reach no command that was made.
    EXPECT_GE(containers.back()->setIntParam(QStringLiteral("numVerts"), 300), 0);
    ASSERT_EQ(stack().count(), 1);
    EXPECT_EQ(stack().text(0), QLatin1String("Global Remesh"));
    EXPECT_GE(mesh().vertexCount(), 15);
    EXPECT_LE(mesh().vertexCount(), 60);
    EXPECT_EQ(boundaryEdges(mesh()), 0);
    EXPECT_EQ(shared()->selection.vertices, (QList<int> {2, 5}));
    const MeshView after = viewOf(mesh());
    stack().undo();
    EXPECT_TRUE(viewOf(mesh()) == before);
    stack().redo();
    EXPECT_TRUE(viewOf(mesh()) == after);
}

} // namespace
