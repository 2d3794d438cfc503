// The element selection tools: the selection each one leaves (list orders included), the one
// "Selection" step it pushes, its status rule and container, and tools made against their rule.

#include "lton_selection_tool.h"

#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include "lton_mesh_editor_undo.h"

#include "FacetryMeshImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

using LTOVNodes::ITool;
using MeshEditorTest::MeshPtr;

// Two unit cubes side by side, apart: faces 0 .. 5 and 6 .. 11.
MeshPtr twoCubes()
{
    MeshPtr mesh = MeshEditorTest::makeCube();
    MeshPtr second = MeshEditorTest::makeBox(3.0f, 0.0f, 0.0f, 4.0f, 1.0f, 1.0f);
    std::vector<Facetry::VertexHandle> added;
    for (int v = 0; v < second->vertexCount(); ++v)
        added.push_back(mesh->addVertex(second->vertex(v)));
    for (int f = 0; f < second->faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = second->face(f);
        std::vector<Facetry::VertexHandle> corners;
        for (int i = 0; i < face.vertexCount(); ++i)
            corners.push_back(added[std::size_t(face.v(i).idx())]);
        mesh->addFace(corners);
    }
    mesh->updateNormals(true, true);
    return mesh;
}

std::set<int> asSet(const QList<int> &list)
{
    return std::set<int>(list.begin(), list.end());
}

struct Fixture
{
    Fixture(MeshPtr mesh, int mode)
        : object(mesh)
    {
        shared = MeshToolTest::sharedOf(object.editor);
        shared->selection.mode = mode;
    }
    // Makes and drops one tool of the type; its work is done in between.
    template<typename ToolT>
    void run()
    {
        before = shared->selection;
        std::unique_ptr<ITool> tool(ToolT::create({object.graph}, nullptr, &host, nullptr));
        ASSERT_TRUE(tool);
        EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
    }
    int edge(int a, int b) const
    {
        return MeshEditorTest::edgeBetween(*object.editor->mesh(), a, b);
    }
    LTTracer::Selection &selection() { return shared->selection; }

    MeshToolTest::EditorObject object;
    MeshToolTest::FakeHost host;
    MeshToolTest::Shared *shared = nullptr;
    LTTracer::Selection before;
};

TEST(SelectionTools, FaceExpandAndShrinkOnClosedAndOpenMeshes)
{
    Fixture f(MeshEditorTest::makeCube(), 3);
    f.selection().faces = {0};
    f.run<LTOVNodes::ExpandFaceSelectionTool>();
    EXPECT_EQ(f.selection().faces.size(), 5);
    EXPECT_EQ(f.selection().faces.first(), 0);
    EXPECT_FALSE(f.selection().faces.contains(5)); // the opposite face
    // The vertex list holds the corners of the selected faces.
    EXPECT_EQ(f.selection().vertices.size(), 8);
    f.run<LTOVNodes::ExpandFaceSelectionTool>();
    EXPECT_EQ(asSet(f.selection().faces), std::set<int>({0, 1, 2, 3, 4, 5}));
    f.run<LTOVNodes::ShrinkFaceSelectionTool>();
    EXPECT_EQ(f.selection().faces.size(), 6);
    f.selection().faces = {2};
    f.run<LTOVNodes::ShrinkFaceSelectionTool>();
    EXPECT_TRUE(f.selection().faces.isEmpty());
    EXPECT_TRUE(f.selection().vertices.isEmpty());
    EXPECT_EQ(f.host.pushed.size(), 4);
    for (const QString &text : f.host.pushed)
        EXPECT_EQ(text, QStringLiteral("Selection"));
    // The step's undo brings the single face back.
    f.host.stack.undo();
    EXPECT_EQ(f.selection().faces, QList<int>({2}));

    // On an open grid the border faces stay.
    Fixture open(MeshEditorTest::makeSheet(3), 3);
    open.selection().faces = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    open.run<LTOVNodes::ShrinkFaceSelectionTool>();
    EXPECT_EQ(open.selection().faces, QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(SelectionTools, EdgeAndVertexGrowthKeepTheOldListFirst)
{
    // Growing one interior edge of the 2 x 2 sheet (its middle column, vertices 1 .. 4 .. 7):
    // first the edges at the end halfedge 0 points to, then those at the other end.
    Fixture f(MeshEditorTest::makeSheet(2), 2);
    const int start = f.edge(1, 4);
    f.selection().edges = {start};
    const Facetry::MeshKernel &k = f.object.editor->mesh()->getMeshData().data();
    const OpenMesh::HalfedgeHandle h = k.halfedge_handle(OpenMesh::EdgeHandle(start), 0);
    const int firstEnd = k.to_vertex_handle(h).idx();
    f.run<LTOVNodes::ExpandEdgeSelectionTool>();
    const QList<int> &edges = f.selection().edges;
    EXPECT_EQ(edges.first(), start);
    // The end 4 has four edges, the end 1 three: six new edges.
    ASSERT_EQ(edges.size(), 6);
    const Facetry::Edge second = f.object.editor->mesh()->edge(edges[1]);
    EXPECT_TRUE(second.v1().idx() == firstEnd || second.v2().idx() == firstEnd);
    f.run<LTOVNodes::ShrinkEdgeSelectionTool>();
    EXPECT_EQ(f.selection().edges, QList<int>({start}));

    Fixture v(MeshEditorTest::makeSheet(2), 1);
    v.selection().vertices = {4};
    v.run<LTOVNodes::ExpandVertexSelectionTool>();
    EXPECT_EQ(v.selection().vertices.first(), 4);
    EXPECT_EQ(asSet(v.selection().vertices), std::set<int>({1, 3, 4, 5, 7}));
    // Every added vertex has its start position.
    for (int vertex : {1, 3, 5, 7})
        EXPECT_EQ(v.selection().positions.count(vertex), 1u);
    // Four edges join the centre to its neighbours.
    EXPECT_EQ(v.selection().edges.size(), 4);
    v.run<LTOVNodes::ShrinkVertexSelectionTool>();
    EXPECT_EQ(v.selection().vertices, QList<int>({4}));
}

TEST(SelectionTools, EdgeLoops)
{
    {
        // One interior edge of the 3 x 3 sheet, on the line x = 1: the whole line up to the
        // border, without the border edge where it ends.
        Fixture f(MeshEditorTest::makeSheet(3), 2);
        f.selection().edges = {f.edge(5, 9)};
        f.run<LTOVNodes::SelectLoopEdgeTool>();
        EXPECT_EQ(
            asSet(f.selection().edges), std::set<int>({f.edge(1, 5), f.edge(5, 9), f.edge(9, 13)}));
        EXPECT_EQ(f.host.pushed, QStringList({QStringLiteral("Selection")}));
    }
    {
        // One border edge: the whole border loop.
        Fixture f(MeshEditorTest::makeSheet(2), 2);
        f.selection().edges = {f.edge(0, 1)};
        f.run<LTOVNodes::SelectLoopEdgeTool>();
        EXPECT_EQ(f.selection().edges.size(), 8);
        EXPECT_TRUE(f.selection().edges.contains(f.edge(0, 1)));
        EXPECT_FALSE(f.selection().edges.contains(f.edge(1, 4)));
    }
    {
        // Two edges that share no vertex: nothing changes, the step is still there.
        Fixture f(MeshEditorTest::makeSheet(3), 2);
        f.selection().edges = {f.edge(5, 9), f.edge(6, 7)};
        f.run<LTOVNodes::SelectLoopEdgeTool>();
        EXPECT_EQ(f.selection().edges, QList<int>({f.edge(5, 9), f.edge(6, 7)}));
        EXPECT_EQ(f.host.pushed, QStringList({QStringLiteral("Selection")}));
    }
    {
        // Two adjacent edges of the middle ring of a tube: exactly that ring.
        Fixture f(MeshToolTest::makeTube(), 2);
        f.selection().edges = {f.edge(4, 5), f.edge(5, 6)};
        f.run<LTOVNodes::SelectLoopEdgeTool>();
        EXPECT_EQ(asSet(f.selection().edges),
            std::set<int>({f.edge(4, 5), f.edge(5, 6), f.edge(6, 7), f.edge(7, 4)}));
    }
    {
        // Three consecutive vertices of that ring in vertex mode: the ring's vertices, and the
        // mode is vertex mode again.
        Fixture f(MeshToolTest::makeTube(), 1);
        f.selection().vertices = {4, 5, 6};
        f.selection().edges = {f.edge(4, 5), f.edge(5, 6)};
        f.run<LTOVNodes::SelectLoopVertexTool>();
        EXPECT_EQ(f.selection().mode, 1);
        EXPECT_EQ(asSet(f.selection().vertices), std::set<int>({4, 5, 6, 7}));
    }
}

TEST(SelectionTools, FaceLoopStopsBeforeATriangle)
{
    // A row of three quads and a triangle at the end.
    MeshPtr mesh(new Facetry::Mesh);
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i <= 3; ++i)
            mesh->addVertex(Facetry::Vec3(float(i), float(row), 0.0f));
    }
    mesh->addVertex(Facetry::Vec3(4.0f, 0.5f, 0.0f));
    for (int i = 0; i < 3; ++i)
        mesh->addFace({Facetry::VertexHandle(i), Facetry::VertexHandle(i + 1),
            Facetry::VertexHandle(i + 5), Facetry::VertexHandle(i + 4)});
    mesh->addFace({Facetry::VertexHandle(3), Facetry::VertexHandle(8), Facetry::VertexHandle(7)});
    mesh->updateNormals(true, true);
    {
        Fixture f(mesh, 3);
        f.selection().faces = {1, 0};
        f.run<LTOVNodes::SelectLoopFaceTool>();
        EXPECT_EQ(f.selection().faces, QList<int>({1, 0, 2}));
    }
    {
        // Different side counts: nothing more.
        Fixture f(MeshPtr(new Facetry::Mesh(*mesh)), 3);
        f.selection().faces = {2, 3};
        f.run<LTOVNodes::SelectLoopFaceTool>();
        EXPECT_EQ(f.selection().faces, QList<int>({2, 3}));
    }
    {
        // Made against its rule (three faces): nothing changes, the step is pushed.
        Fixture f(MeshPtr(new Facetry::Mesh(*mesh)), 3);
        f.selection().faces = {0, 1, 2};
        f.run<LTOVNodes::SelectLoopFaceTool>();
        EXPECT_EQ(f.selection().faces, QList<int>({0, 1, 2}));
        EXPECT_EQ(f.host.pushed.size(), 1);
    }
}

TEST(SelectionTools, InvertAndSelectByElementStayInTheTouchedPart)
{
    {
        Fixture f(twoCubes(), 3);
        f.selection().faces = {7};
        f.run<LTOVNodes::InvertSelectionFaceTool>();
        EXPECT_EQ(asSet(f.selection().faces), std::set<int>({6, 8, 9, 10, 11}));
        f.run<LTOVNodes::SelectByElementFaceTool>();
        EXPECT_EQ(asSet(f.selection().faces), std::set<int>({6, 7, 8, 9, 10, 11}));
    }
    {
        Fixture f(twoCubes(), 1);
        f.selection().vertices = {0};
        f.run<LTOVNodes::InvertSelectionVertexTool>();
        EXPECT_EQ(asSet(f.selection().vertices), std::set<int>({1, 2, 3, 4, 5, 6, 7}));
        f.run<LTOVNodes::SelectByElementVertexTool>();
        EXPECT_EQ(f.selection().vertices.size(), 8); // vertex 0 comes back with its part
    }
    {
        // Edges: one edge of the first cube gives its twelve edges, and the mode stays edges.
        Fixture f(twoCubes(), 2);
        f.selection().edges = {f.edge(0, 1)};
        f.run<LTOVNodes::SelectByElementEdgeTool>();
        EXPECT_EQ(f.selection().edges.size(), 12);
        EXPECT_EQ(f.selection().mode, 2);
        f.selection().edges = {f.edge(0, 1)};
        f.run<LTOVNodes::InvertSelectionEdgeTool>();
        EXPECT_EQ(f.selection().edges.size(), 11);
        EXPECT_FALSE(f.selection().edges.contains(f.edge(0, 1)));
        EXPECT_EQ(f.selection().vertices.size(), 8);
    }
    {
        // Two quads touching only at a vertex are two parts.
        MeshPtr mesh(new Facetry::Mesh);
        const float points[7][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 1}, {2, 2}, {1, 2}};
        for (const auto &p : points)
            mesh->addVertex(Facetry::Vec3(p[0], p[1], 0.0f));
        mesh->addFace({Facetry::VertexHandle(0), Facetry::VertexHandle(1), Facetry::VertexHandle(2),
            Facetry::VertexHandle(3)});
        mesh->addFace({Facetry::VertexHandle(2), Facetry::VertexHandle(4), Facetry::VertexHandle(5),
            Facetry::VertexHandle(6)});
        Fixture f(mesh, 3);
        f.selection().faces = {0};
        f.run<LTOVNodes::SelectByElementFaceTool>();
        EXPECT_EQ(f.selection().faces, QList<int>({0}));
    }
}

TEST(SelectionTools, SelectByMaterialAddsInAscendingOrder)
{
    MeshPtr mesh = MeshEditorTest::makeSheet(3);
    for (int face : {0, 2, 4, 7})
        mesh->setMaterialId(face, 1);
    Fixture f(mesh, 3);
    f.selection().faces = {4};
    f.run<LTOVNodes::SameMaterialSelectionTool>();
    EXPECT_EQ(f.selection().faces, QList<int>({4, 0, 2, 7}));
    // The vertex list holds the corners of all four faces.
    std::set<int> corners;
    for (int face : {0, 2, 4, 7}) {
        const Facetry::FaceT<Facetry::VertexHandle> polygon = mesh->face(face);
        for (int i = 0; i < polygon.vertexCount(); ++i)
            corners.insert(polygon.v(i).idx());
    }
    EXPECT_EQ(asSet(f.selection().vertices), corners);
    // Against its rule (no face) nothing changes and nothing is read past the list.
    f.selection().faces = {};
    f.run<LTOVNodes::SameMaterialSelectionTool>();
    EXPECT_TRUE(f.selection().faces.isEmpty());
    EXPECT_EQ(f.host.pushed.size(), 2);
}

// A face of the material marked deleted (not collected yet) is no longer part of the mesh: it is
// not selected, and its corners are not in the vertex list.
TEST(SelectionTools, SelectByMaterialLeavesOutDeletedFaces)
{
    MeshPtr mesh = MeshEditorTest::makeSheet(3);
    for (int face : {0, 2, 4, 7})
        mesh->setMaterialId(face, 1);
    // Face 2 (corners 2, 3, 7, 6) goes with vertex 3, its only face.
    mesh->deleteFace(Facetry::FaceHandle(2), true);
    Fixture f(mesh, 3);
    f.selection().faces = {4};
    f.run<LTOVNodes::SameMaterialSelectionTool>();
    EXPECT_EQ(f.selection().faces, QList<int>({4, 0, 7}));
    EXPECT_EQ(asSet(f.selection().vertices).count(3), 0u);
}

TEST(SelectionTools, StatusRulesAndContainers)
{
    using Status
        = int (*)(const QList<const LTOVNodes::OVNodeGraph *> &, VAZevir::IParameterContainer **);
    struct Case
    {
        Status status;
        int mode;
        int count;
        int expected;
        const char *container;
    };
    const Case cases[] = {
        {&LTOVNodes::ShrinkVertexSelectionTool::status, 1, 0, 0, "Shrink Selection"},
        {&LTOVNodes::ShrinkVertexSelectionTool::status, 1, 1, 2, "Shrink Selection"},
        {&LTOVNodes::SelectLoopVertexTool::status, 1, 1, 0, "Select Loop "},
        {&LTOVNodes::SelectLoopVertexTool::status, 1, 2, 2, "Select Loop "},
        {&LTOVNodes::SelectLoopVertexTool::status, 1, 3, 2, "Select Loop "},
        {&LTOVNodes::SelectLoopVertexTool::status, 1, 4, 0, "Select Loop "},
        {&LTOVNodes::SelectLoopEdgeTool::status, 2, 1, 2, "Select Loop Edge"},
        {&LTOVNodes::SelectLoopEdgeTool::status, 2, 3, 0, "Select Loop Edge"},
        {&LTOVNodes::ExpandEdgeSelectionTool::status, 2, 0, 0, "Expand Selection"},
        {&LTOVNodes::SelectLoopFaceTool::status, 3, 2, 2, "Faces Loop Select"},
        {&LTOVNodes::SelectLoopFaceTool::status, 3, 1, 0, "Faces Loop Select"},
        {&LTOVNodes::SameMaterialSelectionTool::status, 3, 1, 2, "Select by Material"},
        {&LTOVNodes::SameMaterialSelectionTool::status, 3, 2, 0, "Select by Material"},
        {&LTOVNodes::InvertSelectionFaceTool::status, 3, 1, 2, "Invert Selection"},
        {&LTOVNodes::SelectByElementEdgeTool::status, 2, 1, 2, "Select by Element"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.container);
        SCOPED_TRACE(c.count);
        Fixture f(MeshEditorTest::makeSheet(3), c.mode);
        QList<int> indices;
        for (int i = 0; i < c.count; ++i)
            indices.append(i);
        (c.mode == 1 ? f.selection().vertices
                     : (c.mode == 2 ? f.selection().edges : f.selection().faces))
            = indices;
        VAZevir::IParameterContainer *container = nullptr;
        EXPECT_EQ(c.status({f.object.graph}, &container), c.expected);
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->name(), QLatin1String(c.container));
        EXPECT_TRUE(container->paramLists().isEmpty());
        EXPECT_FALSE(container->helpItem().body().isEmpty());
        delete container;
        EXPECT_EQ(c.status({f.object.graph, f.object.graph}, nullptr), 0);
    }
    // Made on no graph: no tool.
    EXPECT_EQ(LTOVNodes::ShrinkFaceSelectionTool::create({}, nullptr, nullptr, nullptr), nullptr);
}

} // namespace
