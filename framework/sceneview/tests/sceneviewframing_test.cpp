// Framing in the scene view: zooming to a box (margin, huge boxes, backing out of a box, turning
// against a normal), Zoom All and Zoom Selected with the mesh editor's element selection, and the
// minimum box span.

#include "sceneviewtestsupport.h"

#include "ltf_ngobject.h"

#include "lton_meshelementselection.h"
#include "lton_nodegraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using SceneViewTest::expectPoint;
using SceneViewTest::expectVector;
using SceneViewTest::FakeCore;
using SceneViewTest::SettingsSandbox;
using SceneViewTest::TestView;

namespace {

// tan(32.5 degrees): a 400 x 400 front view at distance 5 has half extents 5 x 0.63707 = 3.18535.
const float Tan32_5 = 0.6370703f;
const float FrontHalf = 5.0f * Tan32_5;

VAZevir::BoundingBox box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    VAZevir::BoundingBox b;
    b.min.set(x0, y0, z0);
    b.max.set(x1, y1, z1);
    return b;
}

// A mesh editor tool whose selection the test sets, on a unit cube of which three faces exist:
// top (z = 1, normal +z), front (y = 0, normal -y) and left (x = 0, normal -x), indices 0, 1, 2.
// Vertex i sits at (i & 1, (i >> 1) & 1, (i >> 2) & 1).
class FakeMeshTool : public LTOVNodes::ITool, public LTOVNodes::IMeshElementSelection
{
public:
    FakeMeshTool()
        : m_mesh(new Facetry::Mesh)
    {
        std::vector<Facetry::VertexHandle> v;
        for (int i = 0; i < 8; ++i)
            v.push_back(m_mesh->addVertex(
                Facetry::Vec3(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1))));
        m_mesh->addFace({v[4], v[5], v[7], v[6]});
        m_mesh->addFace({v[0], v[1], v[5], v[4]});
        m_mesh->addFace({v[0], v[4], v[6], v[2]});
        m_mesh->updateNormals(true, true);
    }

    int activeStatus(QList<LTOVNodes::OVNodeGraph *> *graphs, bool closing) const override
    {
        Q_UNUSED(graphs)
        Q_UNUSED(closing)
        return 1;
    }

    Facetry::SharedPointer<Facetry::Mesh> mesh() const override { return m_mesh; }
    QVector<int> facesSelected() const override { return faces; }
    QVector<int> edgesSelected() const override { return edges; }
    QVector<int> verticesSelected() const override { return vertices; }
    const LTOVNodes::SrmControlState *srmControlState() const override { return nullptr; }
    int selectedFaceCount(const LTNodes::NodeGraph *) const override { return faces.size(); }
    int selectedVertexCount(const LTNodes::NodeGraph *) const override { return vertices.size(); }
    int selectedEdgeCount(const LTNodes::NodeGraph *) const override { return edges.size(); }

    QVector<int> faces;
    QVector<int> edges;
    QVector<int> vertices;

private:
    Facetry::SharedPointer<Facetry::Mesh> m_mesh;
};

class SceneViewFramingTest : public ::testing::Test
{
protected:
    SettingsSandbox settings;
};

} // namespace

TEST_F(SceneViewFramingTest, ZoomToBoxFramesWithAMargin)
{
    // Front view, 400 x 400: screen X is world X, screen Y world Z. A box of spans (2, w, 2)
    // centred at (2, 3, 4): ex = ey = 2, m = 2 / 3.18535 = 0.627874, distance 5 x m x 1.15 / 2 =
    // 1.805138. The view direction stays (0, 1, 0).
    FakeCore core(false);
    TestView view(&core);
    view.resize(400, 400);
    view.zoomToBox(box(1, 2, 3, 3, 4, 5), QStringLiteral("Camera Zoom All"), nullptr);
    const float expected = 5.0f * (2.0f / FrontHalf) * 0.575f;
    EXPECT_NEAR(view.m_cameraDistance, expected, 1e-4f);
    EXPECT_NEAR(expected, 1.805138f, 1e-4f);
    expectPoint(view.m_cameraState.looksAt, 2.0f, 3.0f, 4.0f);
    expectPoint(view.viewPos(), 2.0f, 3.0f - 1.805138f, 4.0f);
    expectVector(view.viewDir(), 0.0f, 1.0f, 0.0f);
}

TEST_F(SceneViewFramingTest, BoxesWithoutVolumeAreIgnored)
{
    const VAZevir::BoundingBox flat[] = {box(0, 0, 0, 1, 1, 0), box(0, 0, 0, 0, 0, 0),
        box(1, 1, 1, -1, -1, -1), box(0, 0, 0, 1, -1, 1)};
    FakeCore core(false);
    TestView view(&core);
    view.resize(400, 400);
    for (const VAZevir::BoundingBox &b : flat) {
        view.zoomToBox(b, QString(), nullptr);
        expectPoint(view.viewPos(), 0.0f, -5.0f, 0.0f);
        expectPoint(view.m_cameraState.looksAt, 0.0f, 0.0f, 0.0f);
    }
}

TEST_F(SceneViewFramingTest, CameraInsideTheBoxBacksOutByFactorsOfOnePointTwo)
{
    // Box x, z in [-0.1, 0.1], y in [-10, 10]: ex = ey = 0.2, first distance
    // 5 x (0.2 / 3.18535) x 0.575 = 0.180514, camera at y = -0.18, inside. 0.180514 x 1.2^22 =
    // 9.9655 is still inside; 1.2^23 gives 11.9586, outside.
    FakeCore core(false);
    TestView view(&core);
    view.resize(400, 400);
    view.zoomToBox(box(-0.1f, -10, -0.1f, 0.1f, 10, 0.1f), QString(), nullptr);
    const float first = 5.0f * (0.2f / FrontHalf) * 0.575f;
    const float expected = first * std::pow(1.2f, 23.0f);
    EXPECT_NEAR(view.m_cameraDistance / expected, 1.0f, 1e-4f);
    EXPECT_NEAR(view.m_cameraDistance, 11.9586f, 2e-3f);
    expectPoint(view.viewPos(), 0.0f, -view.m_cameraDistance, 0.0f);

    // A box the camera would have to leave beyond 90 stops at 90.
    view.zoomToBox(box(-0.1f, -200, -0.1f, 0.1f, 200, 0.1f), QString(), nullptr);
    EXPECT_NEAR(view.m_cameraDistance, 90.0f, 1e-3f);
}

TEST_F(SceneViewFramingTest, HugeAxesCountAsTenWide)
{
    // X spans 2000 (> 500): counted as 10. ex = 10, ey = 2, m = 10 / 3.18535 = 3.139372,
    // distance 5 x m x 0.575 = 9.025694. The box is huge, so the camera inside it (y = -9.03
    // within [-20, 20]) does not back out.
    FakeCore core(false);
    TestView view(&core);
    view.resize(400, 400);
    view.zoomToBox(box(-1000, -20, -1, 1000, 20, 1), QString(), nullptr);
    EXPECT_NEAR(view.m_cameraDistance, 5.0f * (10.0f / FrontHalf) * 0.575f, 1e-3f);
    EXPECT_NEAR(view.m_cameraDistance, 9.025694f, 1e-3f);
}

TEST_F(SceneViewFramingTest, DistanceThatCannotGrowStartsAtTheNearPlane)
{
    // Extents that make the framed distance 0, NaN or negative: the backing-out loop starts from
    // 1.05 x zNear = 0.0105 and leaves the box (-1, 1)^3 after 25 factors of 1.2: 0.0105 x
    // 1.2^25 = 1.001658 (1.2^24 gives 0.83, still inside).
    const float extents[] = {INFINITY, NAN, -FrontHalf};
    for (float extent : extents) {
        SCOPED_TRACE(extent);
        FakeCore core(false);
        TestView view(&core);
        view.resize(400, 400);
        view.m_halfWidth = extent;
        view.m_halfHeight = extent;
        view.zoomToBox(box(-1, -1, -1, 1, 1, 1), QString(), nullptr);
        EXPECT_NEAR(view.m_cameraDistance, 0.0105f * std::pow(1.2f, 25.0f), 1e-4f);
        EXPECT_TRUE(std::isfinite(view.viewPos().y()));
    }
}

TEST_F(SceneViewFramingTest, NormalTurnsTheIsometricViewOnly)
{
    // Isometric view direction (-1, 1, -1) / sqrt(3). A normal +z turns it to look down.
    struct Case
    {
        const char *name;
        int type;
        // The camera position when it differs from the view type's own (looking at the origin).
        bool overhead;
        VAZevir::Vector normal;
        VAZevir::Vector viewDir;
    };
    const float r3 = 0.5773503f;
    const Case cases[] = {
        {"up in the isometric view", LTSceneView::IsometricView, false, {0, 0, 1}, {0, 0, -1}},
        // Exactly against the view (camera overhead looking down, normal down): half a turn,
        // the camera looks up.
        {"against the view", LTSceneView::IsometricView, true, {0, 0, -1}, {0, 0, 1}},
        // Facing the camera already (cosine >= 0.99): no turn.
        {"facing the camera", LTSceneView::IsometricView, false, {r3, -r3, r3}, {-r3, r3, -r3}},
        // No direction to turn to.
        {"zero normal", LTSceneView::IsometricView, false, {0, 0, 0}, {-r3, r3, -r3}},
        {"orthographic view", LTSceneView::TopView, false, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeCore core(false);
        TestView view(&core);
        view.resize(400, 400);
        view.setViewType(c.type);
        if (c.overhead) {
            view.m_cameraState.position = VAZevir::Point(0.0f, 0.0f, 5.0f);
            view.m_cameraState.upDirection = VAZevir::Vector(0.0f, 1.0f, 0.0f);
            view.viewChanged(false, false);
        }
        view.zoomToBox(box(-1, -1, -1, 1, 1, 1), QString(), &c.normal);
        expectVector(view.viewDir(), c.viewDir.x(), c.viewDir.y(), c.viewDir.z());
        EXPECT_TRUE(std::isfinite(view.m_cameraDistance));
        EXPECT_GT(view.m_cameraDistance, 0.0f);
        expectPoint(view.m_cameraState.looksAt, 0.0f, 0.0f, 0.0f);
        const VAZevir::Point eye = view.viewPos();
        EXPECT_TRUE(std::isfinite(eye.x()) && std::isfinite(eye.y()) && std::isfinite(eye.z()));
    }
}

namespace {

// A fake core with a scene and one deletable selected object (whose graph holds nothing, so its
// own box is empty), and the mesh tool as the current tool.
class ZoomSelectedTest : public SceneViewFramingTest
{
protected:
    void SetUp() override
    {
        object = new LTNGObject(core.rootGraph()->addSubGraph(-1));
        core.selection = {object};
        core.tool = &tool;
    }
    void TearDown() override
    {
        core.tool = nullptr;
        core.selection.clear();
        delete object;
    }

    FakeCore core;
    FakeMeshTool tool;
    LTNGObject *object = nullptr;
};

} // namespace

TEST_F(ZoomSelectedTest, FacesFrameTheOrthographicView)
{
    // Faces 0-2 span the unit cube: centre (0.5, 0.5, 0.5); front view 400 x 400: ex = ey = 1,
    // distance 5 x (1 / 3.18535) x 0.575 = 0.902569.
    TestView view(&core);
    view.resize(400, 400);
    tool.faces = {0, 1, 2};
    view.zoomSelected(false);
    expectPoint(view.m_cameraState.looksAt, 0.5f, 0.5f, 0.5f);
    expectVector(view.viewDir(), 0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(view.m_cameraDistance, 0.902569f, 1e-4f);
}

TEST_F(ZoomSelectedTest, FacesTurnTheIsometricViewAgainstTheirMeanNormal)
{
    // Mean normal of +z, -y, -x: (-1, -1, 1) / sqrt(3). The camera turns to look along
    // (1, 1, -1) / sqrt(3); the turned screen axes are (1, 0, 1) / sqrt(2) and (-1, 2, 1) /
    // sqrt(6), so the unit cube gives ex = 1.414214, ey = 1.632993. Isometric half extent at 25:
    // 25 tan(7.5) = 3.291322; m = 0.496152; distance 25 x m x 0.575 = 7.132185.
    TestView view(&core);
    view.resize(400, 400);
    view.setViewType(LTSceneView::IsometricView);
    tool.faces = {0, 1, 2};
    view.zoomSelected(false);
    const float r3 = 0.5773503f;
    expectVector(view.viewDir(), r3, r3, -r3);
    expectPoint(view.m_cameraState.looksAt, 0.5f, 0.5f, 0.5f);
    EXPECT_NEAR(view.m_cameraDistance, 7.132185f, 1e-3f);
    expectPoint(
        view.viewPos(), 0.5f - 7.132185f * r3, 0.5f - 7.132185f * r3, 0.5f + 7.132185f * r3, 1e-3f);
}

TEST_F(ZoomSelectedTest, ElementKindsAndSpans)
{
    // Faces win over edges and edges over vertices. A single vertex becomes a box 1e-4 wide:
    // front view distance 5 x (1e-4 / 3.18535) x 0.575 = 9.0257e-5, below 1.05 x zNear, grows by
    // 27 factors of 1.2 (26 give 0.01033 < 0.0105): 0.012399.
    TestView view(&core);
    view.resize(400, 400);
    tool.vertices = {7};
    view.zoomSelected(false);
    expectPoint(view.m_cameraState.looksAt, 1.0f, 1.0f, 1.0f);
    const float single = 5.0f * (1e-4f / FrontHalf) * 0.575f;
    EXPECT_NEAR(view.m_cameraDistance / (single * std::pow(1.2f, 27.0f)), 1.0f, 3e-3f);

    // Edges: the edges of face 1 (y = 0) are those whose ends both have y = 0.
    tool.vertices = {7};
    tool.edges.clear();
    const Facetry::SharedPointer<Facetry::Mesh> mesh = tool.mesh();
    for (int e = 0; e < mesh->edgeCount(); ++e) {
        const Facetry::Edge edge = mesh->edge(e);
        if (mesh->vertex(edge.v1()).y() == 0.0f && mesh->vertex(edge.v2()).y() == 0.0f)
            tool.edges.append(e);
    }
    ASSERT_EQ(tool.edges.size(), 4);
    view.zoomSelected(false);
    // The square (0..1, 0, 0..1), widened to 1e-4 along Y.
    expectPoint(view.m_cameraState.looksAt, 0.5f, 0.0f, 0.5f);
    EXPECT_NEAR(view.m_cameraDistance, 0.902569f, 1e-4f);

    // Faces first.
    tool.faces = {0};
    view.zoomSelected(false);
    expectPoint(view.m_cameraState.looksAt, 0.5f, 0.5f, 1.0f);
}

TEST_F(ZoomSelectedTest, NothingHappensWithoutAFrameableSelection)
{
    TestView view(&core);
    view.resize(400, 400);
    tool.faces = {0, 1, 2};
    struct Case
    {
        const char *name;
        bool selected;
        bool deletable;
        bool extents;
    };
    // Object boxes only (extents): the object's graph is empty, so there is nothing to frame.
    const Case cases[] = {{"nothing selected", false, true, false},
        {"one undeletable object", true, false, false}, {"object boxes only", true, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        core.selection.clear();
        if (c.selected)
            core.selection = {object};
        object->setCanBeDeleted(c.deletable);
        view.zoomSelected(c.extents);
        expectPoint(view.viewPos(), 0.0f, -5.0f, 0.0f);
        expectPoint(view.m_cameraState.looksAt, 0.0f, 0.0f, 0.0f);
    }
    object->setCanBeDeleted(true);
}

TEST_F(ZoomSelectedTest, ZoomAllOfAnEmptySceneChangesNothing)
{
    TestView view(&core);
    view.resize(400, 400);
    view.zoomAll();
    expectPoint(view.viewPos(), 0.0f, -5.0f, 0.0f);
}

TEST(SetMinBbSpanTest, NarrowAxesWidenToTheMinimumAboutTheirMiddle)
{
    struct Case
    {
        const char *name;
        VAZevir::BoundingBox in;
        VAZevir::BoundingBox out;
    };
    const Case cases[] = {
        {"a point", box(1, 2, 3, 1, 2, 3),
            box(1 - 5e-5f, 2 - 5e-5f, 3 - 5e-5f, 1 + 5e-5f, 2 + 5e-5f, 3 + 5e-5f)},
        {"a flat box", box(0, 0, 2, 4, 6, 2.00002f),
            box(0, 0, 2.00001f - 5e-5f, 4, 6, 2.00001f + 5e-5f)},
        {"wide enough", box(0, 0, 0, 1e-3f, 1, 2), box(0, 0, 0, 1e-3f, 1, 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VAZevir::BoundingBox b = c.in;
        setMinBbSpan(b);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.min[i], c.out.min[i], 1e-6f);
            EXPECT_NEAR(b.max[i], c.out.max[i], 1e-6f);
        }
    }
}
