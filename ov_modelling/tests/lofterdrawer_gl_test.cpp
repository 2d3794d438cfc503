// The lofted object's drawer: its attachment to the node's shared state (one per node, whatever
// the number of views), its palette, and on a real OpenGL context (Mesa under the test command's
// X server) the read-back pixels of the lines by crease flag and selection and of the face
// outlines in each drawing mode. A picture of the edit mode (lofterdrawer.png) is written when
// OVALDRA_SCREENSHOT_DIR names a folder.
//
// The fixture's projection is one unit per pixel with z = -1 nearest, so object coordinates are
// pixel coordinates; every vertex sits at a pixel centre (x.5, y.5).

#include "loftertestsupport.h"

#include "lton_lofterdrawer.h"

#include "ovgltest.h"

#include "lton_descriptors.h"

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

using namespace LofterTest;
using Facetry::Vec3;
using LTOVNodes::LofterDrawer;

namespace {

using Rgba = std::array<int, 4>;

// Smooth lines (0.5, 1, 0, 0.85) and selected ones (1, 0, 0, 0.85) in the line drawer's colours;
// creased lines in (0, 0.5, 1) raised to 2.2: 0.5^2.2 = 0.2176, 55.5 of 255; the face outlines
// (1, 1, 0, 0.4). Blending is off, so the alpha lands in the target as it is given.
const Rgba Smooth = {128, 255, 0, 217};
const Rgba Creased = {0, 55, 255, 217};
const Rgba Selected = {255, 0, 0, 217};
const Rgba Outline = {255, 255, 0, 102};
const Rgba Background = {0, 0, 0, 0};

bool near(const std::array<int, 4> &pixel, const Rgba &rgba)
{
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::abs(pixel[i] - rgba[i]) > 2)
            return false;
    }
    return true;
}

Vec3 at(float x, float y, float z = 0.0f)
{
    return Vec3(x + 0.5f, y + 0.5f, z);
}

// One quad patch with its corners at the given points, in that order.
Facetry::SharedPointer<Facetry::Mesh> patch(const std::vector<Vec3> &corners)
{
    Facetry::SharedPointer<Facetry::Mesh> mesh(new Facetry::Mesh());
    std::vector<Facetry::VertexHandle> handles;
    for (const Vec3 &corner : corners)
        handles.push_back(mesh->addVertex(corner));
    mesh->addFace(handles);
    return mesh;
}

LofterDrawer *makeDrawer(LTOVNodes::NodeLofter *node)
{
    return static_cast<LofterDrawer *>(LofterDrawer::create(nullptr, node, nullptr));
}

} // namespace

TEST(LofterDrawerTest, InitBindsTheNodesListsAndOnePaletteColour)
{
    LofterScene scene;
    std::unique_ptr<LofterDrawer> drawer(makeDrawer(scene.lofter));
    ASSERT_EQ(drawer->lofter(), scene.lofter);
    LofterDrawer::LofterShared *shared = drawer->lofterShared();
    // The node's own shared state, also the base's.
    ASSERT_EQ(shared, LofterDrawer::shared(scene.lofter));
    EXPECT_EQ(static_cast<LTTracer::BaseGeometricDrawer::BaseGeometricShared *>(shared),
        drawer->sharedData());
    const LTOVNodes::LineEditData *lists[] = {&shared->lineData, drawer->lineDrawer().data()};
    for (const LTOVNodes::LineEditData *data : lists) {
        EXPECT_EQ(data->polylines, &scene.lofter->polylines);
        EXPECT_EQ(data->selectedPolylines, &shared->selectedPolylines);
        EXPECT_EQ(data->selectedPoints, &shared->selectedPoints);
        EXPECT_EQ(data->polylineColors, &scene.lofter->creaseFlags);
    }
    // (0, 0.5, 1, 0.85) with red, green and blue raised to 2.2.
    const std::vector<VAZevir::Color> &palette = *drawer->lineDrawer().colors();
    ASSERT_EQ(palette.size(), 1u);
    EXPECT_FLOAT_EQ(palette[0].r, 0.0f);
    EXPECT_NEAR(palette[0].g, 0.2176f, 1e-4f);
    EXPECT_FLOAT_EQ(palette[0].b, 1.0f);
    EXPECT_FLOAT_EQ(palette[0].a, 0.85f);
    drawer->init();
    EXPECT_EQ(palette.size(), 1u);
}

TEST(LofterDrawerTest, TheTypesFactoryMakesLofterDrawersThatShareTheNodesState)
{
    LofterScene scene;
    const LTOVNodes::OVNodeDescriptor *type = scene.lofter->descriptor();
    ASSERT_NE(type->drawerFactory, nullptr);
    // Two views of one lofter.
    std::unique_ptr<LTOVNodes::IDrawer> first(type->drawerFactory(nullptr, scene.lofter, nullptr));
    std::unique_ptr<LTOVNodes::IDrawer> second(type->drawerFactory(nullptr, scene.lofter, nullptr));
    auto *a = dynamic_cast<LofterDrawer *>(first.get());
    auto *b = dynamic_cast<LofterDrawer *>(second.get());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->lofterShared(), b->lofterShared());
    a->lofterShared()->selectedPolylines = {2};
    EXPECT_EQ(b->lineDrawer().data()->selectedPolylines->size(), 1u);
    // One palette colour each, not one more per drawer.
    EXPECT_EQ(b->lineDrawer().colors()->size(), 1u);
}

TEST(LofterDrawerTest, ANodeOfAnotherTypeGetsAPlainDrawer)
{
    LofterScene scene;
    LTOVNodes::OVNode *other
        = scene.object->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1);
    ASSERT_TRUE(other);
    std::unique_ptr<LofterDrawer> drawer(
        static_cast<LofterDrawer *>(LofterDrawer::create(nullptr, other, nullptr)));
    EXPECT_EQ(drawer->lofter(), nullptr);
    EXPECT_EQ(drawer->lofterShared(), nullptr);
    EXPECT_TRUE(drawer->lineDrawer().colors()->empty());
}

namespace {

class LofterDrawerGlTest : public OVGlTest::GlFixture
{
protected:
    void SetUp() override
    {
        OVGlTest::GlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        drawer.reset(makeDrawer(scene.lofter));
    }

    LofterDrawer::LofterShared &shared() { return scene.shared(); }

    void frame(LTOVNodes::LineDrawingMode mode, LofterDrawer *which = nullptr)
    {
        shared().lineShared.drawingMode = mode;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        (which ? which : drawer.get())->draw(nullptr);
        glFinish();
    }

    void expectPixel(int x, int y, const Rgba &rgba)
    {
        const std::array<int, 4> p = pixel(x, y);
        EXPECT_TRUE(near(p, rgba))
            << "(" << x << ", " << y << ") is " << p[0] << " " << p[1] << " " << p[2] << " " << p[3]
            << ", not " << rgba[0] << " " << rgba[1] << " " << rgba[2] << " " << rgba[3];
    }

    // Three lines along rows 10, 20 and 30 (flags 1, 0, 1; the last selected), and one quad patch
    // from (16, 40) to (48, 56).
    void network()
    {
        scene.lofter->polylines = {line({at(4, 10), at(59, 10)}), line({at(4, 20), at(59, 20)}),
            line({at(4, 30), at(59, 30)})};
        scene.lofter->creaseFlags = {1, 0, 1};
        shared().selectedPolylines = {2};
        scene.lofter->faceMeshes
            = {patch({at(16, 40), at(48, 40), at(48, 56), at(16, 56)}), nullptr};
    }

    LofterScene scene;
    std::unique_ptr<LofterDrawer> drawer;
};

} // namespace

TEST_F(LofterDrawerGlTest, ModesShowLinesByFlagAndSelectionAndTheFaceOutlinesWhileEditing)
{
    network();
    struct Case
    {
        LTOVNodes::LineDrawingMode mode;
        bool outlines;
    };
    const Case cases[]
        = {{LTOVNodes::Normal, false}, {LTOVNodes::Edit, true}, {LTOVNodes::Draw, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        frame(c.mode);
        expectPixel(32, 10, Creased);
        expectPixel(32, 20, Smooth);
        expectPixel(32, 30, Selected);
        // The bottom edge of the patch (corner 0 to corner 1), only while editing.
        expectPixel(32, 40, c.outlines ? Outline : Background);
    }
}

TEST_F(LofterDrawerGlTest, ANodeWithoutFacesDrawsOnlyItsPolylinesWhileEditing)
{
    network();
    scene.lofter->faceMeshes.clear();
    frame(LTOVNodes::Edit);
    expectPixel(32, 10, Creased);
    expectPixel(32, 20, Smooth);
    for (int x = 0; x < OVGlTest::targetSize; ++x) {
        for (int y = 36; y < OVGlTest::targetSize; ++y) {
            if (!near(pixel(x, y), Background)) {
                ADD_FAILURE() << "(" << x << ", " << y << ") is drawn";
                return;
            }
        }
    }
}

TEST_F(LofterDrawerGlTest, AFourCornerPatchDrawsThreeSidesOverTheSceneAndRestoresTheState)
{
    const std::vector<Vec3> corners = {at(16, 16), at(48, 16), at(48, 48), at(16, 48)};
    scene.lofter->faceMeshes = {patch(corners)};
    // The mesh may start the polygon at any corner: the side left out is the one from its last
    // corner back to its first.
    const Facetry::SharedPointer<Facetry::Mesh> &mesh = scene.lofter->faceMeshes.front();
    const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(0);
    ASSERT_EQ(face.vertexCount(), 4);

    // A grey quad in front of the patch (z = -0.5 against 0); the depth test and a line width of
    // 3 are set before.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glColor3f(0.2f, 0.2f, 0.2f);
    glBegin(GL_QUADS);
    glVertex3f(8.0f, 8.0f, -0.5f);
    glVertex3f(56.0f, 8.0f, -0.5f);
    glVertex3f(56.0f, 56.0f, -0.5f);
    glVertex3f(8.0f, 56.0f, -0.5f);
    glEnd();
    glLineWidth(3.0f);
    drawer->drawFaces();
    glFinish();

    int drawnSides = 0;
    for (int k = 0; k < 4; ++k) {
        const Vec3 from = mesh->vertex(face.v(k));
        const Vec3 to = mesh->vertex(face.v((k + 1) % 4));
        const int x = int(std::floor((from[0] + to[0]) / 2));
        const int y = int(std::floor((from[1] + to[1]) / 2));
        const bool closing = k == 3;
        SCOPED_TRACE(k);
        if (near(pixel(x, y), Outline))
            ++drawnSides;
        else
            EXPECT_TRUE(closing) << "side " << k << " is missing";
        if (closing)
            EXPECT_FALSE(near(pixel(x, y), Outline)) << "the closing side is drawn";
        // One pixel wide.
        EXPECT_FALSE(
            near(pixel(x + (from[1] == to[1] ? 0 : 1), y + (from[1] == to[1] ? 1 : 0)), Outline));
    }
    EXPECT_EQ(drawnSides, 3);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_FLOAT_EQ(width, 3.0f);
    glLineWidth(1.0f);
    glDisable(GL_DEPTH_TEST);
}

TEST_F(LofterDrawerGlTest, ASelectionMadeForOneViewShowsInTheOther)
{
    network();
    std::unique_ptr<LofterDrawer> second(makeDrawer(scene.lofter));
    // Selected through the first drawer's state, drawn by the second.
    drawer->lofterShared()->selectedPolylines = {0};
    frame(LTOVNodes::Edit, second.get());
    expectPixel(32, 10, Selected);
    expectPixel(32, 30, Creased);
}

TEST_F(LofterDrawerGlTest, ADestroyedNodeIsForgottenAndNothingIsDrawn)
{
    auto node = std::make_unique<LTOVNodes::NodeLofter>(5);
    node->polylines = {line({at(4, 10), at(59, 10)})};
    node->creaseFlags = {1};
    std::unique_ptr<LofterDrawer> own(makeDrawer(node.get()));
    LofterDrawer::shared(node.get())->lineShared.drawingMode = LTOVNodes::Edit;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    own->draw(nullptr);
    glFinish();
    expectPixel(32, 10, Creased);

    node.reset();
    EXPECT_EQ(own->lofter(), nullptr);
    EXPECT_EQ(own->lofterShared(), nullptr);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    own->draw(nullptr);
    own->drawFaces();
    glFinish();
    expectPixel(32, 10, Background);
    glDisable(GL_DEPTH_TEST);
}

TEST_F(LofterDrawerGlTest, Picture)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    network();
    frame(LTOVNodes::Edit);
    QImage picture(OVGlTest::targetSize, OVGlTest::targetSize, QImage::Format_RGBA8888);
    glReadPixels(0, 0, OVGlTest::targetSize, OVGlTest::targetSize, GL_RGBA, GL_UNSIGNED_BYTE,
        picture.bits());
    picture = picture.convertToFormat(QImage::Format_RGB888)
                  .mirrored()
                  .scaled(OVGlTest::targetSize * 4, OVGlTest::targetSize * 4);
    EXPECT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("lofterdrawer.png"))));
    glDisable(GL_DEPTH_TEST);
}
