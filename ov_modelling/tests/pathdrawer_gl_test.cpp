// The motion path's drawer: its attachment to the node's shared state and, on a real OpenGL
// context (Mesa under the test command's X server), the read-back pixels of every polyline of the
// path (not only the trajectory) in each drawing mode.
//
// The fixture's projection is one unit per pixel with z = -1 nearest, so object coordinates are
// pixel coordinates; every vertex sits at a pixel centre (x.5, y.5).

#include "loftertestsupport.h"

#include "lton_path.h"

#include "ovgltest.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

using namespace LofterTest;
using Facetry::Vec3;
using LTOVNodes::NodePath;
using LTOVNodes::PathDrawer;

namespace {

using Rgb = std::array<int, 3>;

// The line drawer's colours: unselected (0.5, 1, 0), selected (1, 0, 0), an end marker white.
const Rgb Default = {128, 255, 0};
const Rgb Selected = {255, 0, 0};
const Rgb EndMarker = {255, 255, 255};
const Rgb Background = {0, 0, 0};

Vec3 at(float x, float y)
{
    return Vec3(x + 0.5f, y + 0.5f, 0.0f);
}

// A root offering the path type and a path object holding one path node.
struct PathObject
{
    PathObject()
        : root(nullptr, nullptr)
    {
        registerTypes();
        object = root.addSubGraph(-1);
        path = dynamic_cast<NodePath *>(
            object->addNode(NodePath::m_descriptor.uuid.toString(), -1));
    }

    LTOVNodes::OVNodeGraph root;
    LTOVNodes::OVNodeGraph *object = nullptr;
    NodePath *path = nullptr;
};

PathDrawer *makeDrawer(LTOVNodes::OVNode *node)
{
    return static_cast<PathDrawer *>(PathDrawer::create(nullptr, node, nullptr));
}

} // namespace

TEST(PathDrawerTest, TheNodeMakesItsStateAndTheDrawersShareIt)
{
    PathObject scene;
    ASSERT_NE(scene.path, nullptr);
    PathDrawer::PathShared *shared = PathDrawer::shared(scene.path);
    ASSERT_NE(shared, nullptr);
    // Made by the node itself, before any drawer.
    EXPECT_EQ(shared->lineData.polylines, &scene.path->polylines);
    shared->lineState.drawingMode = LTOVNodes::Draw;

    const LTOVNodes::OVNodeDescriptor *type = scene.path->descriptor();
    ASSERT_NE(type->drawerFactory, nullptr);
    std::unique_ptr<LTOVNodes::IDrawer> first(type->drawerFactory(nullptr, scene.path, nullptr));
    std::unique_ptr<LTOVNodes::IDrawer> second(type->drawerFactory(nullptr, scene.path, nullptr));
    auto *a = dynamic_cast<PathDrawer *>(first.get());
    auto *b = dynamic_cast<PathDrawer *>(second.get());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->path(), scene.path);
    // A drawer starts the node in the normal mode, and every list is the node's or its state's.
    EXPECT_EQ(shared->lineState.drawingMode, LTOVNodes::Normal);
    EXPECT_EQ(static_cast<LTTracer::BaseGeometricDrawer::BaseGeometricShared *>(shared),
        a->sharedData());
    EXPECT_EQ(shared->lineData.selectedPolylines, &shared->selectedPolylines);
    EXPECT_EQ(shared->lineData.selectedPoints, &shared->selectedPoints);
    EXPECT_EQ(shared->lineData.polylineColors, nullptr);

    // A node of another type gets a drawer without a path.
    LTOVNodes::OVNode *other
        = scene.object->addNode(QStringLiteral("e6c96b40-8b7d-47d2-8213-6831dd0ab941"), -1);
    ASSERT_NE(other, nullptr);
    std::unique_ptr<PathDrawer> plain(makeDrawer(other));
    EXPECT_EQ(plain->path(), nullptr);
}

namespace {

class PathDrawerGlTest : public OVGlTest::GlFixture
{
protected:
    void SetUp() override
    {
        OVGlTest::GlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        drawer.reset(makeDrawer(scene.path));
    }

    void frame(LTOVNodes::LineDrawingMode mode)
    {
        PathDrawer::shared(scene.path)->lineState.drawingMode = mode;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawer->draw(nullptr);
        glFinish();
    }

    void expectPixel(int x, int y, const Rgb &rgb)
    {
        const std::array<int, 4> p = pixel(x, y);
        bool same = true;
        for (std::size_t i = 0; i < 3; ++i)
            same = same && std::abs(p[i] - rgb[i]) <= 2;
        EXPECT_TRUE(same) << "(" << x << ", " << y << ") is " << p[0] << " " << p[1] << " "
                          << p[2] << ", not " << rgb[0] << " " << rgb[1] << " " << rgb[2];
    }

    PathObject scene;
    std::unique_ptr<PathDrawer> drawer;
};

} // namespace

TEST_F(PathDrawerGlTest, EveryPolylineIsDrawnInEveryMode)
{
    // The trajectory along row 10, a second polyline along row 30 (selected).
    scene.path->polylines = {line({at(4, 10), at(59, 10)}), line({at(4, 30), at(59, 30)})};
    PathDrawer::shared(scene.path)->selectedPolylines = {1};
    struct Case
    {
        LTOVNodes::LineDrawingMode mode;
        bool markers;
    };
    const Case cases[] = {{LTOVNodes::Normal, false}, {LTOVNodes::Edit, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        frame(c.mode);
        expectPixel(32, 10, Default);
        expectPixel(32, 30, Selected);
        expectPixel(4, 10, c.markers ? EndMarker : Default);
        expectPixel(32, 50, Background);
    }
}
