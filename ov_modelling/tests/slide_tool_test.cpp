// The slide tool: the chain walk and the side of the motion, the delta of a pick, the preview on
// the tool's own manager, the committed "Slide" step and the tool's status.

#include "lton_slide_tool.h"

#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include "meshedit.h"

#include "ltu_params_container.h"

#include "FacetryMeshImpl.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using MeshEditorTest::MeshPtr;

Facetry::MeshKernel &kernel(const MeshPtr &mesh)
{
    return mesh->getMeshData().data();
}

// The centre of the face beside halfedge 0 of the edge.
Facetry::Vec3 centreOfFirstSide(const MeshPtr &mesh, int edge)
{
    const Facetry::MeshKernel &k = kernel(mesh);
    const OpenMesh::FaceHandle f = k.face_handle(k.halfedge_handle(OpenMesh::EdgeHandle(edge), 0));
    Facetry::Vec3 centre(0.0f, 0.0f, 0.0f);
    int n = 0;
    for (auto it = k.cfv_iter(f); it.is_valid(); ++it, ++n)
        centre += Facetry::cvt(k.point(*it));
    return centre / float(n);
}

struct Fixture
{
    explicit Fixture(MeshPtr mesh, const QList<int> &edges)
        : object(mesh)
        , original(*mesh)
    {
        shared = MeshToolTest::sharedOf(object.editor);
        shared->selection.mode = 2;
        shared->selection.edges = edges;
        LTOVNodes::SlideTool::status({object.graph}, &params);
    }
    ~Fixture()
    {
        tool.reset();
        delete params;
    }
    void start()
    {
        tool.reset(static_cast<LTOVNodes::SlideTool *>(
            LTOVNodes::SlideTool::create({object.graph}, &dispatcher, &host, params)));
    }
    MeshPtr mesh() const { return object.editor->mesh(); }
    bool click(float x, float y)
    {
        LTOVNodes::EventContext context;
        context.ray = VAZevir::Ray(VAZevir::Point(x, y, 5.0f), VAZevir::Vector(0.0f, 0.0f, -1.0f));
        return tool->commonEvent(LTOVNodes::Click, context, nullptr);
    }
    // The vertices that moved, with their new positions.
    std::map<int, Facetry::Vec3> moved() const
    {
        std::map<int, Facetry::Vec3> result;
        for (int v = 0; v < original.vertexCount(); ++v) {
            if (!(mesh()->vertex(v) == original.vertex(v)))
                result[v] = mesh()->vertex(v);
        }
        return result;
    }

    MeshToolTest::EditorObject object;
    Facetry::Mesh original;
    MeshToolTest::FakeHost host;
    MeshToolTest::FakeDispatcher dispatcher;
    VAZevir::IParameterContainer *params = nullptr;
    MeshToolTest::Shared *shared = nullptr;
    std::unique_ptr<LTOVNodes::SlideTool> tool;
};

TEST(SlideTool, OneEdgeMovesBothEndsToTheFirstHalfedgesSide)
{
    // The 2 x 2 sheet (rows of three vertices): the inner edge from (1, 0) to (1, 1).
    for (const float delta : {0.5f, -0.5f}) {
        SCOPED_TRACE(delta);
        MeshPtr mesh = MeshEditorTest::makeSheet(2);
        const int edge = MeshEditorTest::edgeBetween(*mesh, 1, 4);
        ASSERT_GE(edge, 0);
        const float side = centreOfFirstSide(mesh, edge)[0] < 1.0f ? -1.0f : 1.0f;
        Fixture f(mesh, {edge});
        f.start();
        f.params->setFloatParam(QStringLiteral("delta"), delta, 0);
        // Positive: towards the first side by half an edge; negative: to the other side.
        const float expectedX = 1.0f + side * delta;
        const std::map<int, Facetry::Vec3> moved = f.moved();
        ASSERT_EQ(moved.size(), 2u);
        for (const auto &entry : moved) {
            EXPECT_FLOAT_EQ(entry.second[0], expectedX) << entry.first;
            EXPECT_FLOAT_EQ(entry.second[1], f.original.vertex(entry.first)[1]);
        }
    }
}

TEST(SlideTool, ClosedRingAndOpenChainMoveEveryVertexToOneSide)
{
    {
        // A closed ring: the middle ring of a tube two quads high.
        MeshPtr mesh = MeshToolTest::makeTube();
        QList<int> ring;
        for (int i = 0; i < 4; ++i)
            ring.append(MeshEditorTest::edgeBetween(*mesh, 4 + i, 4 + (i + 1) % 4));
        Fixture f(mesh, ring);
        f.start();
        f.params->setFloatParam(QStringLiteral("delta"), 0.5f, 0);
        const std::map<int, Facetry::Vec3> moved = f.moved();
        ASSERT_EQ(moved.size(), 4u);
        const float z = moved.begin()->second[2];
        EXPECT_TRUE(z == 0.5f || z == 1.5f) << z;
        for (const auto &entry : moved) {
            EXPECT_GE(entry.first, 4);
            EXPECT_LT(entry.first, 8);
            EXPECT_FLOAT_EQ(entry.second[2], z);
        }
    }
    {
        // An open chain along y = 1 of the 3 x 3 sheet, from (1, 1) to the border at (3, 1).
        MeshPtr mesh = MeshEditorTest::makeSheet(3);
        Fixture f(mesh,
            {MeshEditorTest::edgeBetween(*mesh, 5, 6), MeshEditorTest::edgeBetween(*mesh, 6, 7)});
        f.start();
        f.params->setFloatParam(QStringLiteral("delta"), 0.25f, 0);
        const std::map<int, Facetry::Vec3> moved = f.moved();
        ASSERT_EQ(moved.size(), 3u);
        const float y = moved.begin()->second[1];
        EXPECT_TRUE(y == 0.75f || y == 1.25f) << y;
        for (const auto &entry : moved) {
            EXPECT_FLOAT_EQ(entry.second[1], y);
            EXPECT_FLOAT_EQ(entry.second[0], f.original.vertex(entry.first)[0]);
        }
    }
}

TEST(SlideTool, AClickSetsDeltaFromThePickAndClosingLeavesOneSlide)
{
    MeshPtr mesh = MeshEditorTest::makeSheet(2);
    const int edge = MeshEditorTest::edgeBetween(*mesh, 1, 4);
    const bool firstSideLeft = centreOfFirstSide(mesh, edge)[0] < 1.0f;
    Fixture f(mesh, {edge});
    f.start();
    EXPECT_EQ(f.host.changes, 1); // the tool tells the host once it is made
    // A quarter of the way from the edge into the face on its first side.
    ASSERT_TRUE(f.click(firstSideLeft ? 0.75f : 1.25f, 0.5f));
    EXPECT_NEAR(f.params->getFloatParam(QStringLiteral("delta"), 0), 0.25f, 1e-6f);
    EXPECT_EQ(f.moved().size(), 2u);
    // The same spot again keeps the slide shown.
    ASSERT_TRUE(f.click(firstSideLeft ? 0.75f : 1.25f, 0.5f));
    EXPECT_EQ(f.moved().size(), 2u);
    // On the other side the value turns negative.
    ASSERT_TRUE(f.click(firstSideLeft ? 1.25f : 0.75f, 0.5f));
    EXPECT_NEAR(f.params->getFloatParam(QStringLiteral("delta"), 0), -0.25f, 1e-6f);
    const std::map<int, Facetry::Vec3> shown = f.moved();
    ASSERT_EQ(shown.size(), 2u);
    // A miss brings the last slide back.
    ASSERT_TRUE(f.click(9.0f, 9.0f));
    EXPECT_EQ(f.moved().size(), 2u);
    EXPECT_TRUE(f.host.pushed.isEmpty());

    f.tool.reset();
    EXPECT_EQ(f.host.pushed, QStringList({QStringLiteral("Slide")}));
    const std::map<int, Facetry::Vec3> committed = f.moved();
    ASSERT_EQ(committed.size(), 2u);
    for (const auto &entry : committed)
        EXPECT_FLOAT_EQ(entry.second[0], shown.at(entry.first)[0]);
    f.host.stack.undo();
    EXPECT_TRUE(f.moved().empty());
    f.host.stack.redo();
    EXPECT_EQ(f.moved().size(), 2u);
}

TEST(SlideTool, TerminatingLeavesTheMeshAsItWas)
{
    MeshPtr mesh = MeshEditorTest::makeSheet(2);
    Fixture f(mesh, {MeshEditorTest::edgeBetween(*mesh, 1, 4)});
    f.start();
    f.params->setFloatParam(QStringLiteral("delta"), 0.5f, 0);
    EXPECT_FALSE(f.moved().empty());
    f.tool->terminate();
    f.tool.reset();
    EXPECT_TRUE(f.host.pushed.isEmpty());
    EXPECT_TRUE(f.moved().empty());
}

TEST(SlideTool, StatusNeedsOneObjectWithASelectedEdgeAndNoSubdivision)
{
    MeshPtr mesh = MeshEditorTest::makeSheet(2);
    Fixture f(mesh, {});
    EXPECT_EQ(LTOVNodes::SlideTool::status({f.object.graph}, nullptr), 0);
    f.shared->selection.edges = {MeshEditorTest::edgeBetween(*mesh, 1, 4)};
    VAZevir::IParameterContainer *container = nullptr;
    EXPECT_EQ(LTOVNodes::SlideTool::status({f.object.graph}, &container), 2);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->name(), QStringLiteral("slide"));
    EXPECT_EQ(container->helpItem().title(), QStringLiteral("Slide Tool"));
    EXPECT_FLOAT_EQ(container->getFloatParam(QStringLiteral("delta"), 0), 0.0f);
    delete container;
    EXPECT_EQ(LTOVNodes::SlideTool::status({f.object.graph, f.object.graph}, nullptr), 0);
    f.object.editor->baseMesh = MeshPtr(new Facetry::Mesh(*mesh));
    EXPECT_EQ(LTOVNodes::SlideTool::status({f.object.graph}, nullptr), 0);
    f.object.editor->baseMesh = MeshPtr();
}

} // namespace
