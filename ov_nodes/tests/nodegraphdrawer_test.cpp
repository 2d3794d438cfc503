#include "ovgltest.h"
#include "ovtestnodes.h"

#include "lton_nodegraphdrawer.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace OVNodesTest;
using LTOVNodes::DrawerRetirement;
using LTOVNodes::IDrawer;
using LTOVNodes::NodeGraphDrawer;
using LTOVNodes::TransformPath;
using LTOVNodes::TransformPathKnot;
using LTOVNodes::TransPathRef;
using OVGlTest::GlFixture;

namespace {

// One call of a node drawer's draw.
struct DrawCall
{
    const OVNode *node;
    bool overlay;
    const TransformPath *path;
    bool flag;
    // GL_TEXTURE_2D was on.
    bool textured;
    // The modelview matrix at the call.
    float matrix[16];
};

// Everything the node drawers of a test did, in order.
struct Journal
{
    std::vector<DrawCall> calls;
    int created = 0;
    int alive = 0;
    const QGLContext *lastContext = nullptr;
    NodeGraphDrawer *lastTopLevel = nullptr;
};

Journal journal;

// A node drawer that records its calls and, in the normal pass, fills the 4 x 4 unit square at
// its origin in white.
class RecordingDrawer : public IDrawer
{
public:
    RecordingDrawer(OVNode *node, bool worldCoordinates)
        : node(node)
        , worldCoordinates(worldCoordinates)
    {
        ++journal.created;
        ++journal.alive;
    }
    ~RecordingDrawer() override { --journal.alive; }

    static IDrawer *create(const QGLContext *context, OVNode *node, NodeGraphDrawer *top)
    {
        journal.lastContext = context;
        journal.lastTopLevel = top;
        return new RecordingDrawer(node, false);
    }
    static IDrawer *createInWorld(const QGLContext *context, OVNode *node, NodeGraphDrawer *top)
    {
        Q_UNUSED(context)
        Q_UNUSED(top)
        return new RecordingDrawer(node, true);
    }

    using IDrawer::draw;
    void draw(bool overlay, const TransPathRef *ref, bool flag) override
    {
        DrawCall call {node, overlay, ref ? ref->path : nullptr, flag,
            glIsEnabled(GL_TEXTURE_2D) == GL_TRUE, {}};
        glGetFloatv(GL_MODELVIEW_MATRIX, call.matrix);
        journal.calls.push_back(call);
        if (overlay)
            return;
        glColor3f(1.0f, 1.0f, 1.0f);
        glBegin(GL_QUADS);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(4.0f, 0.0f);
        glVertex2f(4.0f, 4.0f);
        glVertex2f(0.0f, 4.0f);
        glEnd();
    }
    void setMode(Mode mode, bool on) override { modes[mode] = on; }
    bool getMode(Mode mode) const override { return modes[mode]; }
    bool useWorldCoordinates() override { return worldCoordinates; }

    OVNode *node;
    bool worldCoordinates;
    bool modes[ModeCount] = {};
};

const OVNodeDescriptor &drawnShapeType()
{
    static const OVNodeDescriptor type(QStringLiteral("test.drawnshape"),
        QUuid(QStringLiteral("{0d0d0d0d-1111-2222-3333-444444444444}")), QStringLiteral("Shape"),
        QString(), nullptr, &RecordingDrawer::create, nullptr);
    return type;
}

const OVNodeDescriptor &worldShapeType()
{
    static const OVNodeDescriptor type(QStringLiteral("test.worldshape"),
        QUuid(QStringLiteral("{0e0e0e0e-1111-2222-3333-444444444444}")),
        QStringLiteral("World Shape"), QString(), nullptr, &RecordingDrawer::createInWorld,
        nullptr);
    return type;
}

// The material dispatcher type with a drawer of its own.
const OVNodeDescriptor &drawnDispatcherType()
{
    static const OVNodeDescriptor type(QStringLiteral("matdispatcher"),
        QUuid(QStringLiteral("7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4")),
        QStringLiteral("Material Dispatcher"), QString(), nullptr, &RecordingDrawer::create,
        nullptr);
    return type;
}

// A context handle for the factories to hand on; the drawers never use it.
const QGLContext *const someContext = reinterpret_cast<const QGLContext *>(&journal);

GeometricTestNode *addGeometric(
    OVNodeGraph *graph, const QString &name, const OVNodeDescriptor *type = &geometricTestType())
{
    auto *node = new GeometricTestNode(name);
    node->type = type;
    graph->addNode(node, -1);
    return node;
}

// A root with one object: a drawn shape under a transform (whose type has no drawer).
struct Scene
{
    Scene()
    {
        object = root.addSubGraph(-1);
        transform = addGeometric(object, QStringLiteral("transform"));
        shape = addGeometric(object, QStringLiteral("shape"), &drawnShapeType());
        shape->ownShape = &box;
        link(shape, transform, translation(10.0f, 20.0f, 0.0f));
    }

    BoxShape box;
    OVNodeGraph root {nullptr, nullptr};
    OVNodeGraph *object;
    GeometricTestNode *transform;
    GeometricTestNode *shape;
};

// A transformation path by hand: knots from the end node up, each with its world transform.
TransformPath handPath(
    const QList<QPair<LTTracer::BaseGeometricNode *, VAZevir::AffineTransform>> &knots)
{
    TransformPath path;
    for (const auto &k : knots) {
        TransformPathKnot knot;
        knot.node = k.first;
        knot.transform = k.second;
        path.knots.append(knot);
    }
    return path;
}

// Lets node lie on the given paths, as the path computation would.
void placeOn(LTTracer::BaseGeometricNode *node, const std::vector<TransformPath> &paths)
{
    node->transPathRefs().clear();
    for (const TransformPath &path : paths) {
        for (const TransformPathKnot &knot : path.knots) {
            if (knot.node == node)
                node->transPathRefs().append(TransPathRef {&path, nullptr, &knot.transform});
        }
    }
}

void expectTranslation(const DrawCall &call, float x, float y)
{
    EXPECT_FLOAT_EQ(call.matrix[12], x);
    EXPECT_FLOAT_EQ(call.matrix[13], y);
    EXPECT_FLOAT_EQ(call.matrix[14], 0.0f);
    EXPECT_FLOAT_EQ(call.matrix[0], 1.0f);
    EXPECT_FLOAT_EQ(call.matrix[5], 1.0f);
}

class NodeGraphDrawerTest : public ::testing::Test
{
protected:
    void SetUp() override { journal = Journal(); }
};

// Paths set by hand only last while nobody rebuilds them, so these tests draw an object graph
// with a drawer of its own (the root alone rebuilds paths).
class NodeGraphDrawingTest : public GlFixture
{
protected:
    void SetUp() override
    {
        journal = Journal();
        GlFixture::SetUp();
    }

    void expectIdentityModelview()
    {
        float matrix[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(matrix[i], i % 5 == 0 ? 1.0f : 0.0f) << "element " << i;
    }
};

const std::array<int, 4> white {255, 255, 255, 255};
const std::array<int, 4> black {0, 0, 0, 0};

} // namespace

TEST_F(NodeGraphDrawerTest, TheDrawerTreeMirrorsTheGraphTree)
{
    Scene scene;
    auto *dispatcher
        = addGeometric(scene.object, QStringLiteral("dispatcher"), &drawnDispatcherType());
    dispatcher->provider = true;
    NodeGraphDrawer top(someContext, &scene.root, nullptr);

    EXPECT_EQ(top.topLevelDrawer(), &top);
    EXPECT_EQ(scene.root.drawer(), &top);
    IDrawer *objectDrawer = top.getDrawer(scene.object);
    ASSERT_NE(objectDrawer, nullptr);
    NodeGraphDrawer *nested = objectDrawer->nodeGraphDrawer();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->topLevelDrawer(), &top);
    EXPECT_EQ(scene.object->drawer(), nested);

    // Only the shape's type has a drawer, and material providers get none from the rebuild.
    auto *shapeDrawer = dynamic_cast<RecordingDrawer *>(top.getDrawer(scene.shape));
    ASSERT_NE(shapeDrawer, nullptr);
    EXPECT_EQ(shapeDrawer->node, scene.shape);
    EXPECT_EQ(nested->getDrawer(scene.shape), shapeDrawer);
    EXPECT_EQ(journal.created, 1);
    EXPECT_EQ(journal.lastContext, someContext);
    EXPECT_EQ(journal.lastTopLevel, &top);
    EXPECT_EQ(top.getDrawer(scene.transform), nullptr);
    EXPECT_EQ(top.getDrawer(dispatcher), nullptr);
    GeometricTestNode loose(QStringLiteral("loose"));
    EXPECT_EQ(top.getDrawer(&loose), nullptr);
}

TEST_F(NodeGraphDrawerTest, ModesReachTheWholeTreeAndNewDrawersCopySome)
{
    Scene scene;
    NodeGraphDrawer top(someContext, &scene.root, nullptr);
    top.setMode(IDrawer::ModeWireframe, true);
    top.setMode(IDrawer::ModeShowNormals, true);
    IDrawer *shapeDrawer = top.getDrawer(scene.shape);
    ASSERT_NE(shapeDrawer, nullptr);
    EXPECT_TRUE(shapeDrawer->getMode(IDrawer::ModeWireframe));
    EXPECT_TRUE(shapeDrawer->getMode(IDrawer::ModeShowNormals));
    EXPECT_TRUE(top.getDrawer(scene.object)->getMode(IDrawer::ModeWireframe));

    // A drawer made later takes the draw styles 1, 3, 4 and 6 from the top level, not 9 or 10.
    top.setMode(IDrawer::ModeFlat, true);
    top.setMode(IDrawer::ModeTextured, true);
    top.setMode(IDrawer::ModeIsolateSelection, true);
    top.setMode(IDrawer::ModeSmooth, false);
    GeometricTestNode *later
        = addGeometric(scene.object, QStringLiteral("later"), &drawnShapeType());
    IDrawer *laterDrawer = top.getDrawer(later);
    ASSERT_NE(laterDrawer, nullptr);
    EXPECT_TRUE(laterDrawer->getMode(IDrawer::ModeWireframe));
    EXPECT_TRUE(laterDrawer->getMode(IDrawer::ModeFlat));
    EXPECT_TRUE(laterDrawer->getMode(IDrawer::ModeTextured));
    EXPECT_FALSE(laterDrawer->getMode(IDrawer::ModeSmooth));
    EXPECT_FALSE(laterDrawer->getMode(IDrawer::ModeShowNormals));
    EXPECT_FALSE(laterDrawer->getMode(IDrawer::ModeIsolateSelection));
    EXPECT_TRUE(top.getMode(IDrawer::ModeIsolateSelection));
}

TEST_F(NodeGraphDrawerTest, ChangesRebuildTheMapExceptValueChanges)
{
    struct Case
    {
        LTNodes::NodeSubscriber::Event event;
        bool rebuilt;
    };
    const Case cases[] = {
        {LTNodes::NodeSubscriber::ValuesChanged, false},
        {LTNodes::NodeSubscriber::ContentChanged, true},
        {LTNodes::NodeSubscriber::AppearanceChanged, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.event));
        Scene scene;
        NodeGraphDrawer top(someContext, &scene.root, nullptr);
        const int before = journal.created;
        scene.shape->sendNotification(c.event);
        ASSERT_NE(top.getDrawer(scene.shape), nullptr);
        EXPECT_EQ(journal.created - before, c.rebuilt ? 1 : 0);
    }
}

TEST_F(NodeGraphDrawerTest, TheMapStaysWhileRefreshingIsDisabled)
{
    Scene scene;
    GeometricTestNode *old = addGeometric(scene.object, QStringLiteral("old"), &drawnShapeType());
    NodeGraphDrawer top(someContext, &scene.root, nullptr);
    ASSERT_EQ(journal.alive, 2);
    top.setMode(IDrawer::ModeRefreshDisabled, true);
    GeometricTestNode *added
        = addGeometric(scene.object, QStringLiteral("added"), &drawnShapeType());
    EXPECT_EQ(top.getDrawer(added), nullptr);

    // A node removed meanwhile takes its drawer along at once.
    scene.object->removeNode(old);
    EXPECT_EQ(journal.alive, 1);
    EXPECT_NE(top.getDrawer(scene.shape), nullptr);

    top.setMode(IDrawer::ModeRefreshDisabled, false);
    EXPECT_NE(top.getDrawer(added), nullptr);
    EXPECT_EQ(journal.alive, 2);
}

TEST_F(NodeGraphDrawerTest, ARootDestroyedFirstIsForgotten)
{
    auto scene = std::make_unique<Scene>();
    NodeGraphDrawer top(someContext, &scene->root, nullptr);
    ASSERT_NE(top.getDrawer(scene->shape), nullptr);
    scene.reset();
    EXPECT_EQ(journal.alive, 0);
    top.draw(false, nullptr, false);
    top.draw(true, nullptr, false);
    EXPECT_TRUE(journal.calls.empty());
    GeometricTestNode loose(QStringLiteral("loose"));
    EXPECT_EQ(top.getDrawer(&loose), nullptr);
}

TEST_F(NodeGraphDrawerTest, AnUnloadedSceneLeavesNoDrawersBehind)
{
    // Unloading deletes the object graphs without removing them first.
    Scene scene;
    NodeGraphDrawer top(someContext, &scene.root, nullptr);
    ASSERT_NE(top.getDrawer(scene.shape), nullptr);
    scene.root.unload();
    EXPECT_EQ(journal.alive, 0);
    top.draw(false, nullptr, false);
    EXPECT_TRUE(journal.calls.empty());
}

// A scene taken out whole: while a retirement lives, the object graph's removal takes its drawer
// (with the shape's) out of the map onto the list, intact, for whoever lets the graph go; the
// list's owner deletes them. Without one, the removal deletes them at once; drawers left on the
// list when the outermost retirement ends go with it.
TEST_F(NodeGraphDrawerTest, AGraphThatLeavesDuringARetirementKeepsItsDrawersOnTheList)
{
    // As a scene is taken out: the graph is announced as one that goes, then leaves the root.
    const auto takeOut = [](Scene &scene) {
        scene.object->notify(scene.object, LTNodes::NodeSubscriber::NodeRemoved);
        scene.root.dropNodes({scene.object});
        return std::unique_ptr<OVNodeGraph>(scene.object);
    };
    Scene scene;
    NodeGraphDrawer top(someContext, &scene.root, nullptr);
    ASSERT_NE(top.getDrawer(scene.shape), nullptr);
    IDrawer *objectDrawer = top.getDrawer(scene.object);
    ASSERT_NE(objectDrawer, nullptr);
    EXPECT_FALSE(DrawerRetirement::active());

    std::unique_ptr<OVNodeGraph> taken;
    std::vector<std::unique_ptr<IDrawer>> retired;
    {
        DrawerRetirement outer;
        {
            DrawerRetirement inner;
            EXPECT_TRUE(DrawerRetirement::active());
            taken = takeOut(scene);
        }
        EXPECT_TRUE(DrawerRetirement::active()) << "the outer one still lives";
        retired = outer.takeRetired();
        EXPECT_TRUE(outer.takeRetired().empty());
    }
    EXPECT_FALSE(DrawerRetirement::active());
    ASSERT_EQ(retired.size(), 1u);
    EXPECT_EQ(retired.front().get(), objectDrawer);
    NodeGraphDrawer *nested = retired.front()->nodeGraphDrawer();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->graph(), scene.object) << "it keeps its graph";
    EXPECT_EQ(journal.alive, 1) << "and the shape's drawer";
    EXPECT_EQ(top.getDrawer(scene.object), nullptr);
    EXPECT_EQ(top.getDrawer(scene.shape), nullptr);

    retired.clear();
    EXPECT_EQ(journal.alive, 0);

    // Without a retirement the removal deletes at once.
    Scene other;
    NodeGraphDrawer otherTop(someContext, &other.root, nullptr);
    ASSERT_NE(otherTop.getDrawer(other.shape), nullptr);
    const std::unique_ptr<OVNodeGraph> otherTaken = takeOut(other);
    EXPECT_EQ(journal.alive, 0);

    // Drawers never taken go with the outermost retirement.
    Scene third;
    NodeGraphDrawer thirdTop(someContext, &third.root, nullptr);
    ASSERT_NE(thirdTop.getDrawer(third.shape), nullptr);
    std::unique_ptr<OVNodeGraph> thirdTaken;
    {
        DrawerRetirement retirement;
        thirdTaken = takeOut(third);
        EXPECT_EQ(journal.alive, 1);
    }
    EXPECT_EQ(journal.alive, 0);
}

TEST_F(NodeGraphDrawingTest, EachVisiblePathIsDrawnWithItsTransform)
{
    Scene scene;
    // The object instanced three times along x.
    std::vector<TransformPath> paths;
    for (int i = 0; i < 3; ++i) {
        paths.push_back(handPath({{scene.shape, translation(10.0f + 20.0f * i, 20.0f, 0.0f)},
            {scene.transform, VAZevir::AffineTransform()}}));
    }
    placeOn(scene.shape, paths);
    NodeGraphDrawer drawer(someContext, scene.object, nullptr);

    drawer.draw(false, nullptr, true);
    ASSERT_EQ(journal.calls.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const DrawCall &call = journal.calls[std::size_t(i)];
        EXPECT_EQ(call.node, scene.shape);
        EXPECT_EQ(call.path, &paths[std::size_t(i)]);
        EXPECT_FALSE(call.overlay);
        EXPECT_TRUE(call.flag);
        EXPECT_FALSE(call.textured);
        expectTranslation(call, 10.0f + 20.0f * i, 20.0f);
        EXPECT_EQ(pixel(11 + 20 * i, 21), white) << "copy " << i;
    }
    EXPECT_EQ(pixel(5, 5), black);
    EXPECT_EQ(pixel(16, 21), black);
    expectIdentityModelview();

    // The overlay pass passes over the same paths.
    journal.calls.clear();
    drawer.draw(true, nullptr, false);
    ASSERT_EQ(journal.calls.size(), 3u);
    EXPECT_TRUE(journal.calls[0].overlay);
    EXPECT_FALSE(journal.calls[0].flag);
    expectIdentityModelview();
}

TEST_F(NodeGraphDrawingTest, TheVisibilityWordOfThePathDecides)
{
    struct Case
    {
        unsigned flags;
        bool drawn;
    };
    const Case cases[] = {
        {0xfffff, true}, {0xfffff & ~0x2u, false}, // not visible in scene views
        {0xfffff & ~0x1u, false}, // not active
        {0xfffff & ~0x4u, true}, // not visible in renders: still drawn in the viewport
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        journal.calls.clear();
        Scene scene;
        std::vector<TransformPath> paths {handPath({{scene.shape, translation(10, 20, 0)},
            {scene.transform, VAZevir::AffineTransform()}})};
        paths[0].visibilityFlags = QFlags<LTOVNodes::VisibilityFlags>(c.flags);
        placeOn(scene.shape, paths);
        NodeGraphDrawer drawer(someContext, scene.object, nullptr);
        drawer.draw(false, nullptr, false);
        drawer.draw(true, nullptr, false);
        EXPECT_EQ(journal.calls.size(), c.drawn ? 2u : 0u);
    }
}

TEST_F(NodeGraphDrawingTest, TheDispatcherOnThePathDrawsTheTexturedPassFirst)
{
    for (bool textured : {true, false}) {
        SCOPED_TRACE(textured);
        journal = Journal();
        Scene scene;
        auto *dispatcher
            = addGeometric(scene.object, QStringLiteral("dispatcher"), &drawnDispatcherType());
        dispatcher->provider = true;
        std::vector<TransformPath> paths {handPath({{scene.shape, translation(10, 20, 0)},
            {dispatcher, translation(10, 20, 0)}, {scene.transform, VAZevir::AffineTransform()}})};
        placeOn(scene.shape, paths);
        NodeGraphDrawer drawer(someContext, scene.object, nullptr);
        drawer.setMode(IDrawer::ModeTextured, textured);
        drawer.draw(false, nullptr, true);

        // The dispatcher's drawer is made on the first path through it, textured or not.
        auto *dispatcherDrawer = dynamic_cast<RecordingDrawer *>(drawer.getDrawer(dispatcher));
        ASSERT_NE(dispatcherDrawer, nullptr);
        EXPECT_EQ(dispatcherDrawer->getMode(IDrawer::ModeTextured), textured);
        ASSERT_EQ(journal.calls.size(), textured ? 2u : 1u);
        if (textured) {
            const DrawCall &pass = journal.calls[0];
            EXPECT_EQ(pass.node, dispatcher);
            EXPECT_TRUE(pass.textured);
            EXPECT_FALSE(pass.flag);
            EXPECT_EQ(pass.path, &paths[0]);
            expectTranslation(pass, 10.0f, 20.0f);
        }
        const DrawCall &own = journal.calls.back();
        EXPECT_EQ(own.node, scene.shape);
        EXPECT_TRUE(own.flag);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    }
}

TEST_F(NodeGraphDrawingTest, PlacementOfCentredAndWorldDrawers)
{
    // Shape at (15, 25) on a path whose knot below the top sits at (5, 5): centred drawing takes
    // that knot's translation out.
    struct Case
    {
        const char *name;
        const OVNodeDescriptor *type;
        bool centred;
        float x;
        float y;
    };
    const Case cases[] = {
        {"placed on the path", &drawnShapeType(), false, 15.0f, 25.0f},
        {"centred", &drawnShapeType(), true, 10.0f, 20.0f},
        {"in world coordinates", &worldShapeType(), false, 0.0f, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        journal.calls.clear();
        Scene scene;
        scene.shape->type = c.type;
        auto *middle = addGeometric(scene.object, QStringLiteral("middle"));
        std::vector<TransformPath> paths {handPath({{scene.shape, translation(15, 25, 0)},
            {middle, translation(5, 5, 0)}, {scene.transform, VAZevir::AffineTransform()}})};
        placeOn(scene.shape, paths);
        NodeGraphDrawer drawer(someContext, scene.object, nullptr);
        drawer.setMode(IDrawer::ModeCentered, c.centred);
        drawer.draw(false, nullptr, false);
        ASSERT_EQ(journal.calls.size(), 1u);
        expectTranslation(journal.calls[0], c.x, c.y);
    }
}

TEST_F(NodeGraphDrawingTest, TheRootDrawsItsObjectsAlongTheirComputedPaths)
{
    Scene scene;
    NodeGraphDrawer top(someContext, &scene.root, nullptr);
    top.draw(false, nullptr, false);
    ASSERT_EQ(journal.calls.size(), 1u);
    EXPECT_EQ(journal.calls[0].node, scene.shape);
    expectTranslation(journal.calls[0], 10.0f, 20.0f);
    EXPECT_EQ(pixel(12, 22), white);

    // Hidden from the scene views: nothing is drawn in either pass.
    journal.calls.clear();
    scene.object->unsetVisibilityFlag(LTOVNodes::VisibleInSceneViews, false);
    top.draw(false, nullptr, false);
    top.draw(true, nullptr, false);
    EXPECT_TRUE(journal.calls.empty());
}
