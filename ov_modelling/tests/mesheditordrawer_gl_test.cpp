// The mesh editor drawer on a real OpenGL context (Mesa under the test command's X server): the
// read-back pixels of a cube's element overlays in the work modes, the highlighted faces, nothing
// of them in mode 0, and the guide plane. A picture of the face mode (mesheditor.png) is written
// when OVALDRA_SCREENSHOT_DIR names a folder.
//
// The fixture's context is not made through Qt, which the drawer's vertex buffers (the surface and
// its wireframe) need: the cases keep the buffers from being built (refreshing disabled) and look
// at the overlays, which are drawn from the mesh directly.

#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"

#include "mesheditortestsupport.h"
#include "ovgltest.h"

#include "lton_sceneviewpalette.h"

#include "ltu_color.h"
#include "ltu_transform.h"

#include "FacetryMesh.h"

#include <GL/gl.h>

#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using LTOVNodes::MeshEditorDrawer;
using LTOVNodes::NodeMeshEditor;
using MeshEditorTest::edgeBetween;
using MeshEditorTest::makeBox;
using MeshEditorTest::MeshPtr;
using Shared = LTOVNodes::MeshEditorDrawer::MeshEditorShared;

namespace {

using Rgb = std::array<int, 3>;

const Rgb Selected = {255, 130, 80};
const Rgb Highlighted = {80, 180, 80};
const Rgb Front = {175, 220, 230};
const Rgb PlaneColour = {50, 100, 110};
const Rgb Background = {0, 0, 0};

bool near(const std::array<int, 4> &pixel, const Rgb &rgb)
{
    for (int i = 0; i < 3; ++i) {
        if (std::abs(pixel[std::size_t(i)] - rgb[std::size_t(i)]) > 2)
            return false;
    }
    return true;
}

// The cube from (-1, -1, -1) to (1, 1, 1) under a view of [-2, 2] on both axes (16 pixels per
// unit): x = -1 and 1 fall on pixel columns 16 and 48, and so do y = -1 and 1 on rows. The view
// looks down -z, so face 5 (z = 1) covers the square 16..48 in front.
class MeshEditorDrawerGlTest : public OVGlTest::GlFixture
{
protected:
    void SetUp() override
    {
        OVGlTest::GlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        node = std::make_unique<NodeMeshEditor>(1);
        node->setMesh(makeBox(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f));
        drawer.reset(static_cast<MeshEditorDrawer *>(
            MeshEditorDrawer::create(nullptr, node.get(), nullptr)));
        drawer->setMode(LTOVNodes::IDrawer::ModeSmooth, true);
        drawer->setMode(LTOVNodes::IDrawer::ModeRefreshDisabled, true);
        shared = drawer->editorShared();
        ASSERT_NE(shared, nullptr);
        view(-2.0, 2.0, -2.0, 2.0);
    }

    void TearDown() override
    {
        drawer.reset();
        node.reset();
        OVGlTest::GlFixture::TearDown();
    }

    static void view(double left, double right, double bottom, double top)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(left, right, bottom, top, -10.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // One frame as the scene view draws it: the normal pass with the depth test on, then the
    // overlay pass with depth test and lighting off. With occluded, a surface in front of the
    // whole cube (z = 5) is in the depth buffer first, as the mesh's own surface would be in
    // front of the elements behind it.
    void drawFrame(bool occluded = false)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        if (occluded) {
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glBegin(GL_QUADS);
            glVertex3f(-3.0f, -3.0f, 5.0f);
            glVertex3f(3.0f, -3.0f, 5.0f);
            glVertex3f(3.0f, 3.0f, 5.0f);
            glVertex3f(-3.0f, 3.0f, 5.0f);
            glEnd();
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
        drawer->draw(false, nullptr, false);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        drawer->draw(true, nullptr, false);
        glFinish();
    }

    // Whether any pixel of the target shows the colour.
    static bool anywhere(const Rgb &rgb)
    {
        std::vector<unsigned char> rgba(OVGlTest::targetSize * OVGlTest::targetSize * 4);
        glReadPixels(0, 0, OVGlTest::targetSize, OVGlTest::targetSize, GL_RGBA, GL_UNSIGNED_BYTE,
            rgba.data());
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            if (near({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]}, rgb))
                return true;
        }
        return false;
    }

    void select(int mode, QList<int> vertices, QList<int> edges, QList<int> faces)
    {
        shared->selection.mode = mode;
        shared->selection.vertices = vertices;
        shared->selection.edges = edges;
        shared->selection.faces = faces;
    }

    int edge(int a, int b) const { return edgeBetween(*node->mesh(), a, b); }

    std::unique_ptr<NodeMeshEditor> node;
    std::unique_ptr<MeshEditorDrawer> drawer;
    Shared *shared = nullptr;
};

TEST_F(MeshEditorDrawerGlTest, ElementOverlaysShowTheSelectionCreasesAndHighlightedFaces)
{
    struct Probe
    {
        int x, y;
        Rgb colour;
    };
    struct Case
    {
        const char *name;
        int mode;
        QList<int> vertices;
        std::vector<std::array<int, 2>> edges; // by their vertices
        QList<int> faces;
        std::vector<int> highlighted;
        std::vector<std::array<int, 2>> creases;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        // Vertex 7 (1, 1, 1) at pixel (48, 48) in the selected colour; vertex 0 at (16, 16) in the
        // front colour; the middle of face 5 is left alone.
        {"vertices", 1, {7}, {}, {}, {}, {},
            {{48, 48, Selected}, {16, 16, Front}, {32, 32, Background}}},
        // Highlighted faces are filled in the vertex mode too.
        {"vertices and a highlighted face", 1, {}, {}, {}, {5}, {},
            {{32, 32, Highlighted}, {16, 48, Front}}},
        // Edge 0-1 runs along row 16; the crease 0-2 along column 16; edge 1-3 (column 48) is a
        // crease and selected, and shows selected on top.
        {"edges", 2, {}, {{0, 1}, {1, 3}}, {}, {}, {{0, 2}, {1, 3}},
            {{32, 16, Selected}, {16, 32, Highlighted}, {48, 32, Selected}, {32, 32, Background}}},
        {"faces", 3, {}, {}, {5}, {}, {}, {{32, 32, Selected}, {8, 8, Background}}},
        // Face mode without selected or highlighted faces: the overlay pass draws nothing.
        {"faces, none selected", 3, {}, {}, {}, {}, {}, {{32, 32, Background}}},
        {"highlighted faces in face mode", 3, {}, {}, {}, {5}, {}, {{32, 32, Highlighted}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<int> edges;
        for (const std::array<int, 2> &e : c.edges)
            edges.append(edge(e[0], e[1]));
        select(c.mode, c.vertices, edges, c.faces);
        shared->highlightedFaces = c.highlighted;
        for (int e = 0; e < node->mesh()->edgeCount(); ++e)
            node->mesh()->setEdgeSharpness(e, false);
        for (const std::array<int, 2> &e : c.creases)
            node->mesh()->setEdgeSharpness(edge(e[0], e[1]), true);
        drawFrame();
        for (const Probe &probe : c.probes) {
            const std::array<int, 4> p = pixel(probe.x, probe.y);
            EXPECT_TRUE(near(p, probe.colour)) << "(" << probe.x << ", " << probe.y << ") is "
                                               << p[0] << " " << p[1] << " " << p[2];
        }
    }
}

TEST_F(MeshEditorDrawerGlTest, SelectedElementsShowThroughTheSurfaceTheOthersOnlyInWireframe)
{
    // Everything lies behind the surface in the depth buffer. Selected vertices and edges are
    // drawn whatever the depth; the others behind the surface only in wireframe mode (mode 1), in
    // the back colour.
    const Rgb Back = {80, 80, 100};
    for (bool wireframe : {false, true}) {
        SCOPED_TRACE(wireframe ? "wireframe" : "shaded");
        drawer->setMode(LTOVNodes::IDrawer::ModeWireframe, wireframe);
        select(1, {7}, {}, {});
        drawFrame(true);
        EXPECT_TRUE(near(pixel(48, 48), Selected));
        EXPECT_TRUE(near(pixel(16, 16), wireframe ? Back : Background));
        EXPECT_FALSE(anywhere(Front));

        node->mesh()->setEdgeSharpness(edge(0, 2), true);
        select(2, {}, {edge(0, 1)}, {});
        drawFrame(true);
        EXPECT_TRUE(near(pixel(32, 16), Selected));
        // The crease lies behind the surface as well.
        EXPECT_TRUE(near(pixel(16, 32), Background));
    }
}

TEST_F(MeshEditorDrawerGlTest, HiddenLineViewsFillTheFacesToo)
{
    // Neither smooth nor flat: the faces pass the stencil test (nothing drawn the surface into
    // it here) and are drawn again with the depth test.
    drawer->setMode(LTOVNodes::IDrawer::ModeSmooth, false);
    select(3, {}, {}, {5});
    drawFrame();
    EXPECT_TRUE(near(pixel(32, 32), Selected));
}

TEST_F(MeshEditorDrawerGlTest, WorkModeZeroDrawsNoOverlay)
{
    select(0, {7}, {edge(0, 1)}, {5});
    shared->highlightedFaces = {5};
    node->mesh()->setEdgeSharpness(edge(0, 2), true);
    drawFrame();
    EXPECT_FALSE(anywhere(Selected));
    EXPECT_FALSE(anywhere(Highlighted));
    EXPECT_FALSE(anywhere(Front));
}

TEST_F(MeshEditorDrawerGlTest, IndicesOutsideTheMeshAreSkipped)
{
    const int outside = node->mesh()->faceCount() + node->mesh()->edgeCount() + 100;
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        select(mode, {outside, -1}, {outside, -3}, {outside, -2});
        shared->highlightedFaces = {outside, -1};
        drawFrame();
        EXPECT_FALSE(anywhere(Selected));
        EXPECT_FALSE(anywhere(Highlighted));
    }
}

TEST_F(MeshEditorDrawerGlTest, FacesOfMoreThanFourCornersAreFilledWhole)
{
    // A hexagon in z = 0 around the origin, corners at radius 1.5 (24 pixels): a triangle
    // primitive over its six corners would fill only (c0, c1, c2) and (c3, c4, c5).
    MeshPtr hexagon(new Facetry::Mesh);
    std::vector<Facetry::VertexHandle> corners;
    for (int k = 0; k < 6; ++k) {
        const float angle = float(k) * 3.14159265f / 3.0f;
        corners.push_back(hexagon->addVertex(
            Facetry::Vec3(1.5f * std::cos(angle), 1.5f * std::sin(angle), 0.0f)));
    }
    hexagon->addFace(corners);
    const std::vector<int> faces = {0};
    const float rgba[4] = {80.0f / 255.0f, 180.0f / 255.0f, 80.0f / 255.0f, 1.0f};
    glClear(GL_COLOR_BUFFER_BIT);
    LTOVNodes::drawHighlightedFaces(hexagon, faces, rgba);
    glFinish();
    // The centre and points well inside each of the four fan triangles (c0, ck, ck+1).
    for (const std::array<int, 2> &p :
        {std::array<int, 2> {32, 32}, {44, 40}, {32, 50}, {16, 38}, {20, 22}, {44, 22}}) {
        EXPECT_TRUE(near(pixel(p[0], p[1]), Highlighted)) << p[0] << ", " << p[1];
    }
    // A null mesh draws nothing.
    LTOVNodes::drawHighlightedFaces(MeshPtr(), faces, rgba);
}

TEST_F(MeshEditorDrawerGlTest, GuidePlaneCoversItsUnitSquare)
{
    // A view of [0, 4] (16 pixels per unit): the square (1, 2, 3)-(2, 3, 3) covers columns 16..32
    // and rows 32..48. Once with the corner in object space, once in world space through a
    // transform that moves the object by (5, 0, 0).
    view(0.0, 4.0, 0.0, 4.0);
    VAZevir::ComposedTransform moved;
    moved.translation[0] = 5.0f;
    const VAZevir::AffineTransform toWorld(moved);
    struct Case
    {
        const char *name;
        VAZevir::Point corner;
        const VAZevir::AffineTransform *transform;
    };
    const Case cases[] = {{"object space", VAZevir::Point(1, 2, 3), nullptr},
        {"world space", VAZevir::Point(6, 2, 3), &toWorld}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(0, {}, {}, {});
        shared->planeAxis = 2;
        shared->planePoint = c.corner;
        shared->planeTransform = c.transform;
        drawFrame();
        EXPECT_TRUE(near(pixel(24, 40), PlaneColour));
        EXPECT_TRUE(near(pixel(17, 33), PlaneColour));
        EXPECT_TRUE(near(pixel(31, 47), PlaneColour));
        EXPECT_TRUE(near(pixel(8, 40), Background));
        EXPECT_TRUE(near(pixel(24, 56), Background));
        EXPECT_TRUE(near(pixel(40, 40), Background));
    }
    // No axis, no plane.
    shared->planeAxis = -1;
    shared->planeTransform = nullptr;
    drawFrame();
    EXPECT_FALSE(anywhere(PlaneColour));
}

TEST_F(MeshEditorDrawerGlTest, StoresAPictureOfTheFaceMode)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    // Seen from above a corner: the selected front face, a highlighted side face, then in the
    // edge mode a selected edge and a crease that run back along the top.
    glMatrixMode(GL_MODELVIEW);
    glRotatef(30.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(-40.0f, 0.0f, 1.0f, 0.0f);
    select(3, {}, {}, {5});
    shared->highlightedFaces = {2};
    drawFrame();
    select(2, {}, {edge(2, 6)}, {});
    node->mesh()->setEdgeSharpness(edge(2, 3), true);
    glEnable(GL_DEPTH_TEST);
    drawer->draw(false, nullptr, false);
    glFinish();

    QImage picture(OVGlTest::targetSize, OVGlTest::targetSize, QImage::Format_RGBA8888);
    glReadPixels(0, 0, OVGlTest::targetSize, OVGlTest::targetSize, GL_RGBA, GL_UNSIGNED_BYTE,
        picture.bits());
    // Upright, and four times larger so that the single-pixel lines can be seen.
    picture = picture.convertToFormat(QImage::Format_RGB888)
                  .mirrored()
                  .scaled(4 * OVGlTest::targetSize, 4 * OVGlTest::targetSize, Qt::IgnoreAspectRatio,
                      Qt::FastTransformation);
    ASSERT_TRUE(QDir().mkpath(target));
    EXPECT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("mesheditor.png")), "PNG"));
}

} // namespace
