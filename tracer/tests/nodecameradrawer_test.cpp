#include "cameragizmo.h"
#include "nodecamera.h"
#include "nodecameradrawer.h"
#include "nodecamerashape.h"

#include "lton_sceneviewpalette.h"
#include "lton_transformpath.h"

#include "FacetryMesh.h"

#include "ovgltest.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

using namespace LTTracer;
using LTOVNodes::IDrawer;
using VAZevir::Point;

// ---------------------------------------------------------------------------------------------
// Gizmo tables and mesh

TEST(CameraGizmoTest, TablesHaveTheirRowsAndTheBoxAsExtent)
{
    // The gizmo's stored first rows.
    const Point firstVertices[4]
        = {Point(-0.078139f, -0.031042f, 0.179741f), Point(-0.078139f, -0.279452f, 0.179741f),
            Point(-0.078139f, -0.264472f, 0.094779f), Point(-0.078138f, -0.221336f, 0.020065f)};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(g_camera_attrs[i][axis], firstVertices[i][axis]);
    }
    const std::array<int, 3> firstTriangles[4] = {{0, 3, 2}, {2, 1, 0}, {0, 5, 4}, {4, 3, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(g_camera_idxs[i], firstTriangles[i]) << i;

    EXPECT_EQ(g_camera_attrs.size(), 326u);
    EXPECT_EQ(g_camera_idxs.size(), 636u);
    // 636 triangles of three 32-bit indices: 7632 bytes.
    EXPECT_EQ(sizeof(g_camera_idxs), 7632u);

    std::set<int> used;
    for (const std::array<int, 3> &t : g_camera_idxs) {
        for (int index : t) {
            EXPECT_GE(index, 0);
            EXPECT_LT(index, 326);
            used.insert(index);
        }
        EXPECT_NE(t[0], t[1]);
        EXPECT_NE(t[1], t[2]);
        EXPECT_NE(t[0], t[2]);
    }
    EXPECT_EQ(used.size(), 326u);

    VAZevir::BoundingBox extent;
    extent.reset();
    for (const Point &p : g_camera_attrs)
        extent += p;
    const VAZevir::BoundingBox &box = NodeCameraShape::g_camera_bbox;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(extent.min[axis], box.min[axis]) << axis;
        EXPECT_EQ(extent.max[axis], box.max[axis]) << axis;
    }
    EXPECT_EQ(box.max.x(), 0.17378f);
    EXPECT_EQ(box.max.y(), 0.753261f);
    EXPECT_EQ(box.max.z(), 0.424377f);
}

TEST(CameraGizmoTest, DrawerBuildsTheGizmoMeshWithReversedWinding)
{
    NodeCamera camera(0);
    NodeCameraDrawer drawer(nullptr, &camera, nullptr);
    const Facetry::SharedPointer<Facetry::Mesh> mesh = drawer.gizmo().mesh();
    ASSERT_FALSE(!mesh);
    EXPECT_EQ(mesh->vertexCount(), 326);
    EXPECT_EQ(mesh->faceCount(), 636);
    // Triangle (0, 3, 2) becomes (0, 2, 3).
    const auto face = mesh->face(0);
    ASSERT_EQ(face.vertexCount(), 3);
    EXPECT_EQ(face.v(0).idx(), 0);
    EXPECT_EQ(face.v(1).idx(), 2);
    EXPECT_EQ(face.v(2).idx(), 3);
    // The mesh's box is the gizmo box.
    VAZevir::BoundingBox box;
    drawer.gizmo().calcBox(box, nullptr);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(box.min[axis], NodeCameraShape::g_camera_bbox.min[axis]);
        EXPECT_EQ(box.max[axis], NodeCameraShape::g_camera_bbox.max[axis]);
    }
}

TEST(CameraGizmoTest, EveryDrawerDrawsTheOneGizmoMesh)
{
    NodeCamera first(0);
    NodeCamera second(0);
    NodeCameraDrawer a(nullptr, &first, nullptr);
    NodeCameraDrawer b(nullptr, &second, nullptr);
    const Facetry::SharedPointer<Facetry::Mesh> mesh = a.gizmo().mesh();
    EXPECT_EQ(static_cast<const Facetry::Mesh *>(b.gizmo().mesh()),
        static_cast<const Facetry::Mesh *>(mesh));
    EXPECT_EQ(mesh->faceCount(), 636);
}

TEST(CameraGizmoTest, SelectedFlagIsSharedByTheCamerasDrawers)
{
    NodeCamera camera(0);
    NodeCamera otherCamera(0);
    NodeCameraDrawer first(nullptr, &camera, nullptr);
    NodeCameraDrawer second(nullptr, &camera, nullptr);
    NodeCameraDrawer other(nullptr, &otherCamera, nullptr);
    EXPECT_FALSE(first.getMode(IDrawer::ModeSelected));

    first.setMode(IDrawer::ModeSelected, true);
    EXPECT_TRUE(second.getMode(IDrawer::ModeSelected));
    EXPECT_FALSE(other.getMode(IDrawer::ModeSelected));
    // Other modes are neither kept nor reported.
    first.setMode(IDrawer::ModeWireframe, true);
    EXPECT_FALSE(first.getMode(IDrawer::ModeWireframe));
    EXPECT_TRUE(first.getMode(IDrawer::ModeSelected));
    second.setMode(IDrawer::ModeSelected, false);
    EXPECT_FALSE(first.getMode(IDrawer::ModeSelected));

    // A node that is no camera gives a drawer with no state.
    NodeCameraDrawer none(nullptr, nullptr, nullptr);
    none.setMode(IDrawer::ModeSelected, true);
    EXPECT_FALSE(none.getMode(IDrawer::ModeSelected));
}

// ---------------------------------------------------------------------------------------------
// Drawing

namespace {

// A camera at the origin looking along +y with up +z (camera frame = world axes), seen from above
// at 30 pixels per unit with the camera in the target's centre: the gizmo covers the centre
// pixel, the view pyramid runs up to the image plane at y = 1 (pixel row 62), beyond the gizmo's
// front (y = 0.753, row 54.6). Lighting draws the gizmo's own colour (white ambient light).
// Blending is off, so each pixel holds the colour and alpha of the last fragment drawn there.
class CameraDrawerGlTest : public OVGlTest::GlFixture
{
protected:
    void SetUp() override
    {
        GlFixture::SetUp();
        if (IsSkipped())
            return;
        camera.reset(new NodeCamera(0));
        camera->applySettings(Point(0.0f, 0.0f, 0.0f), Point(0.0f, 1.0f, 0.0f),
            VAZevir::Vector(0.0f, 0.0f, 1.0f), 65.0f);
        drawer.reset(new NodeCameraDrawer(nullptr, camera.get(), nullptr));
        glPushAttrib(GL_LIGHTING_BIT);
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
    }

    void TearDown() override
    {
        if (drawer) {
            glPopAttrib();
            drawer.reset();
            camera.reset();
        }
        GlFixture::TearDown();
    }

    // Draws both passes as the scene graph's drawer does.
    void drawFrame(const LTOVNodes::TransPathRef *path, bool inCameraView)
    {
        for (bool overlay : {false, true}) {
            glPushMatrix();
            glTranslatef(32.0f, 32.0f, 0.0f);
            glScalef(30.0f, 30.0f, 1.0f);
            drawer->draw(overlay, path, inCameraView);
            glPopMatrix();
        }
    }

    // The sum of the red, green and blue bytes over every second row and column.
    static int brightness()
    {
        int sum = 0;
        for (int y = 0; y < OVGlTest::targetSize; y += 2) {
            for (int x = 0; x < OVGlTest::targetSize; x += 2) {
                const std::array<int, 4> p = pixel(x, y);
                sum += p[0] + p[1] + p[2];
            }
        }
        return sum;
    }

    // Whether a pixel of the rows around the image plane is drawn in the marker green.
    static bool markerDrawn()
    {
        for (int y = 59; y < 64; ++y) {
            for (int x = 28; x < 37; ++x) {
                const std::array<int, 4> p = pixel(x, y);
                if (p[1] > p[0] + 30)
                    return true;
            }
        }
        return false;
    }

    std::unique_ptr<NodeCamera> camera;
    std::unique_ptr<NodeCameraDrawer> drawer;
};

} // namespace

TEST_F(CameraDrawerGlTest, NothingIsDrawnInTheCamerasViewOrForAHiddenPath)
{
    LTOVNodes::TransformPath path;
    LTOVNodes::TransPathRef ref;
    ref.path = &path;
    const unsigned all = 0xfffff;
    struct Case
    {
        const char *name;
        unsigned flags;
        bool inCameraView;
    };
    const Case cases[] = {
        {"the view through the camera", all, true},
        {"inactive path", all & ~unsigned(LTOVNodes::VisibilityActive), false},
        {"path hidden in scene views", all & ~unsigned(LTOVNodes::VisibleInSceneViews), false},
    };
    drawer->setMode(IDrawer::ModeSelected, true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        glClear(GL_COLOR_BUFFER_BIT);
        path.visibilityFlags = QFlags<LTOVNodes::VisibilityFlags>(int(c.flags));
        drawFrame(&ref, c.inCameraView);
        EXPECT_EQ(brightness(), 0);
    }
    // The same path, active and visible, is drawn.
    path.visibilityFlags = QFlags<LTOVNodes::VisibilityFlags>(int(all));
    drawFrame(&ref, false);
    EXPECT_GT(brightness(), 0);
}

TEST_F(CameraDrawerGlTest, UnselectedCameraIsAFaintGizmoOnly)
{
    drawFrame(nullptr, false);
    // White at alpha 0.25: 255 * 0.25 = 63.75.
    const std::array<int, 4> centre = pixel(32, 32);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 255);
    EXPECT_NEAR(centre[3], 64, 1);
    // Beside the gizmo (x = 0.6 units) and inside the pyramid's area (y = 0.85): nothing.
    EXPECT_EQ(pixel(50, 32)[0], 0);
    EXPECT_EQ(pixel(32, 57)[0], 0);
    EXPECT_FALSE(markerDrawn());

    // The overlay pass alone draws nothing.
    glClear(GL_COLOR_BUFFER_BIT);
    glTranslatef(32.0f, 32.0f, 0.0f);
    glScalef(30.0f, 30.0f, 1.0f);
    drawer->draw(true, nullptr, false);
    EXPECT_EQ(brightness(), 0);
}

TEST_F(CameraDrawerGlTest, SelectedCameraIsAnOpaqueGizmoWithPyramidAndMarkers)
{
    drawer->setMode(IDrawer::ModeSelected, true);
    drawFrame(nullptr, false);
    const std::array<int, 4> centre = pixel(32, 32);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[2], 255);
    EXPECT_EQ(centre[3], 255);
    // Inside the pyramid beyond the gizmo (y = 0.85, where its half width is 0.85 * 0.9556): the
    // upper and lower faces, which coincide from above, in palette grey (50, 50, 50) at alpha
    // 0.18 (0.18 * 255 = 45.9); the side faces are seen edge-on.
    const std::array<int, 4> inside = pixel(32, 57);
    EXPECT_EQ(inside[0], 50);
    EXPECT_EQ(inside[1], 50);
    EXPECT_EQ(inside[2], 50);
    EXPECT_NEAR(inside[3], 46, 1);
    // Outside the pyramid and the gizmo: nothing.
    EXPECT_EQ(pixel(4, 40)[0], 0);
    // The look-at cross and the up arrow, in the marker colour.
    EXPECT_TRUE(markerDrawn());
}

TEST_F(CameraDrawerGlTest, FixedViewDirectionAddsTheViewLine)
{
    drawer->setMode(IDrawer::ModeSelected, true);
    // The line from the camera to the look-at point runs along x = 0 (between columns 31 and 32,
    // two pixels wide) in the marker colour (80, 180, 80); without it the pyramid's grey is there.
    struct Case
    {
        int mode;
        int green;
    };
    const Case cases[] = {
        {NodeCamera::CameraPosition, 50},
        {NodeCamera::CameraTarget, 50},
        {NodeCamera::FixedViewDirection, 180},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        camera->cameraToolParams()->setListParam(QStringLiteral("adjustmentMode"), c.mode);
        glClear(GL_COLOR_BUFFER_BIT);
        drawFrame(nullptr, false);
        const int green = std::max(pixel(31, 57)[1], pixel(32, 57)[1]);
        EXPECT_EQ(green, c.green);
    }
}
