// The mirror tool: the mirror command (kept side, weld, flip, offset, tolerance, triangulated
// polygons, a kept transform copy, a target left alone when nothing is delivered), the live
// preview in world and object space, the plane drag with and without snapping, Escape, and the
// committed "Mirror Mesh" step with the UV painters told after undo and redo.

#include "lton_mirror_tool.h"

#include "editorscenetestsupport.h"
#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"
#include "ovtestnodes.h"

#include "lton_oglcontext.h"
#include "lton_uvpainter.h"

#include "ltu_params_container.h"

#include "FacetryMeshImpl.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using MeshEditorTest::MeshPtr;

struct Box
{
    Facetry::Vec3 min;
    Facetry::Vec3 max;
};

Box boxOf(const Facetry::Mesh &mesh)
{
    Box box;
    mesh.computeAABoundingBox(box.min, box.max);
    return box;
}

int countAtX(const Facetry::Mesh &mesh, float x)
{
    int n = 0;
    for (int v = 0; v < mesh.vertexCount(); ++v)
        n += std::fabs(mesh.vertex(v)[0] - x) < 1e-5f ? 1 : 0;
    return n;
}

bool sameMesh(const Facetry::Mesh &a, const Facetry::Mesh &b)
{
    if (a.vertexCount() != b.vertexCount() || a.faceCount() != b.faceCount())
        return false;
    for (int v = 0; v < a.vertexCount(); ++v) {
        if (!(a.vertex(v) == b.vertex(v)))
            return false;
    }
    for (int f = 0; f < a.faceCount(); ++f) {
        if (a.face(f).vertexCount() != b.face(f).vertexCount())
            return false;
    }
    return true;
}

// Runs one MirrorCmd on a copy of mesh (object space) and answers the result.
Facetry::Mesh mirrored(const MeshPtr &mesh, int axis, bool weld, bool flip, float offset,
    int tolerance, const VAZevir::AffineTransform *transform = nullptr, MeshPtr source = MeshPtr())
{
    MeshPtr target(new Facetry::Mesh(*mesh));
    LTOVNodes::MirrorCmd command(target, Facetry::MirroredObject::MirrorAxis(axis), weld, flip,
        offset, tolerance, transform, source);
    command.execute(nullptr);
    return *target;
}

TEST(MirrorCmd, KeptSideWeldFlipAndOffset)
{
    // The box from x = -1 to 2 (y, z from -1 to 1), cut at x = 0 unless the offset moves the plane.
    const MeshPtr box = MeshEditorTest::makeBox(-1.0f, -1.0f, -1.0f, 2.0f, 1.0f, 1.0f);
    const struct
    {
        bool weld;
        bool flip;
        float offset;
        float minX, maxX;
        int vertices;
    } cases[] = {
        {false, false, 0.0f, -1.0f, 1.0f, 16}, // the seam doubled
        {true, false, 0.0f, -1.0f, 1.0f, 12}, // the seam welded
        {false, true, 0.0f, -2.0f, 2.0f, 16}, // the larger side kept
        {true, false, 10.0f, -1.0f, 21.0f, 16}, // no cut: a full copy, not welded
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.weld << c.flip << c.offset);
        const Facetry::Mesh result = mirrored(box, 0, c.weld, c.flip, c.offset, 2);
        const Box b = boxOf(result);
        EXPECT_NEAR(b.min[0], c.minX, 1e-5f);
        EXPECT_NEAR(b.max[0], c.maxX, 1e-5f);
        EXPECT_NEAR(b.min[1], -1.0f, 1e-5f);
        EXPECT_EQ(result.vertexCount(), c.vertices);
    }
}

TEST(MirrorCmd, WeldToleranceExponent)
{
    // Vertices at x = -2, -0.5 and 1.5: with 1e-10 (exponent 10) only the seam welds; with 1
    // (exponent 0) the corners at x = -0.5 also absorb reflected ones within 2.
    MeshPtr strip(new Facetry::Mesh);
    const float xs[3] = {-2.0f, -0.5f, 1.5f};
    for (float x : xs) {
        strip->addVertex(Facetry::Vec3(x, 0.0f, 0.0f));
        strip->addVertex(Facetry::Vec3(x, 1.0f, 0.0f));
    }
    for (int i = 0; i < 2; ++i)
        strip->addFace({Facetry::VertexHandle(2 * i), Facetry::VertexHandle(2 * i + 2),
            Facetry::VertexHandle(2 * i + 3), Facetry::VertexHandle(2 * i + 1)});
    strip->updateNormals(true, true);
    const Facetry::Mesh fine = mirrored(strip, 0, true, false, 0.0f, 10);
    const Facetry::Mesh coarse = mirrored(strip, 0, true, false, 0.0f, 0);
    EXPECT_EQ(fine.vertexCount(), 10);
    EXPECT_EQ(countAtX(fine, -0.5f), 2);
    EXPECT_LT(coarse.vertexCount(), fine.vertexCount());
}

TEST(MirrorCmd, PolygonsComeBackAsTrianglesAndQuadsStay)
{
    // A hexagon and a quad below x = 10, mirrored whole.
    MeshPtr mesh(new Facetry::Mesh);
    std::vector<Facetry::VertexHandle> hexagon;
    for (int i = 0; i < 6; ++i) {
        const float a = float(i) * 3.14159265f / 3.0f;
        hexagon.push_back(mesh->addVertex(Facetry::Vec3(std::cos(a), std::sin(a), 0.0f)));
    }
    mesh->addFace(hexagon);
    std::vector<Facetry::VertexHandle> quad;
    for (const auto &p : {std::make_pair(3.0f, 0.0f), std::make_pair(4.0f, 0.0f),
             std::make_pair(4.0f, 1.0f), std::make_pair(3.0f, 1.0f)})
        quad.push_back(mesh->addVertex(Facetry::Vec3(p.first, p.second, 0.0f)));
    mesh->addFace(quad);
    mesh->updateNormals(true, true);
    const Facetry::Mesh result = mirrored(mesh, 0, false, false, 10.0f, 2);
    int triangles = 0;
    int quads = 0;
    for (int f = 0; f < result.faceCount(); ++f) {
        const unsigned corners = result.face(f).vertexCount();
        EXPECT_LE(corners, 4u);
        triangles += corners == 3 ? 1 : 0;
        quads += corners == 4 ? 1 : 0;
    }
    EXPECT_EQ(triangles, 2 * 4);
    EXPECT_EQ(quads, 2);
}

TEST(MirrorCmd, NothingDeliveredLeavesTheTargetAsItWas)
{
    // The whole box lies above the plane, on the side that is removed: in object space (the
    // target mirrored itself) and with a world-space source.
    const MeshPtr box = MeshEditorTest::makeBox(1.0f, 0.0f, 0.0f, 2.0f, 1.0f, 1.0f);
    EXPECT_TRUE(sameMesh(mirrored(box, 0, false, false, 0.0f, 2), *box));
    VAZevir::ComposedTransform placement;
    placement.translation[0] = 5.0f;
    const VAZevir::AffineTransform transform(placement);
    MeshPtr world(new Facetry::Mesh(*box));
    for (int v = 0; v < world->vertexCount(); ++v)
        world->setVertex(Facetry::VertexHandle(v), world->vertex(v) + Facetry::Vec3(5, 0, 0));
    EXPECT_TRUE(sameMesh(mirrored(box, 0, false, false, 0.0f, 2, &transform, world), *box));
    // The source is not displaced either.
    EXPECT_NEAR(boxOf(*world).min[0], 6.0f, 1e-5f);
}

TEST(MirrorCmd, KeepsItsOwnCopyOfTheTransform)
{
    // The world copy of the box at x 4..6 cut at world x = 5, mapped back by a transform that is
    // gone by the time the command runs.
    const MeshPtr box = MeshEditorTest::makeBox(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f);
    MeshPtr world(new Facetry::Mesh(*box));
    for (int v = 0; v < world->vertexCount(); ++v)
        world->setVertex(Facetry::VertexHandle(v), world->vertex(v) + Facetry::Vec3(5, 0, 0));
    MeshPtr target(new Facetry::Mesh(*box));
    std::unique_ptr<LTOVNodes::MirrorCmd> command;
    {
        VAZevir::ComposedTransform placement;
        placement.translation[0] = 5.0f;
        auto transform = std::make_unique<VAZevir::AffineTransform>(placement);
        command.reset(new LTOVNodes::MirrorCmd(
            target, Facetry::MirroredObject::AxisX, true, false, 5.0f, 2, transform.get(), world));
    }
    command->execute(nullptr);
    const Box b = boxOf(*target);
    EXPECT_NEAR(b.min[0], -1.0f, 1e-5f);
    EXPECT_NEAR(b.max[0], 1.0f, 1e-5f);
    EXPECT_EQ(target->vertexCount(), 12);
    EXPECT_NEAR(command->planePos()[0], 5.0f, 1e-5f);
    command->undo(nullptr);
    EXPECT_TRUE(sameMesh(*target, *box));
}

struct Fixture
{
    explicit Fixture(MeshPtr mesh, bool worldSpace = true)
        : original(*mesh)
    {
        object = scene.addEditorObject(QStringLiteral("Box"), mesh);
        scene.renewPaths();
        shared = MeshToolTest::sharedOf(object.editor);
        dispatcher.worldSpace = worldSpace;
        EXPECT_EQ(LTOVNodes::MirrorTool::status({object.graph}, &params), 2);
    }
    ~Fixture()
    {
        tool.reset();
        delete params;
    }
    void place(float x)
    {
        object.setPosition(x, 0.0f, 0.0f);
        scene.renewPaths();
    }
    void start()
    {
        tool.reset(static_cast<LTOVNodes::MirrorTool *>(
            LTOVNodes::MirrorTool::create({object.graph}, &dispatcher, &host, params)));
        ASSERT_NE(tool, nullptr);
    }
    MeshPtr mesh() const { return object.editor->mesh(); }

    EditorSceneTest::Scene scene;
    EditorSceneTest::EditorObject object;
    Facetry::Mesh original;
    MeshToolTest::FakeHost host;
    MeshToolTest::FakeDispatcher dispatcher;
    VAZevir::IParameterContainer *params = nullptr;
    MeshToolTest::Shared *shared = nullptr;
    std::unique_ptr<LTOVNodes::MirrorTool> tool;
};

TEST(MirrorTool, PreviewsAtOnceAndAnswersTheHost)
{
    Fixture f(MeshEditorTest::makeBox(-1.0f, -1.0f, -1.0f, 2.0f, 1.0f, 1.0f));
    f.start();
    // Defaults: X, offset 0, no weld: the half below x = 0 and its reflection.
    EXPECT_EQ(f.mesh()->vertexCount(), 16);
    EXPECT_NEAR(boxOf(*f.mesh()).max[0], 1.0f, 1e-5f);
    EXPECT_EQ(f.host.pushed.size(), 0);
    EXPECT_EQ(f.shared->planeAxis, 0);
    EXPECT_NEAR(f.shared->planePoint[0], 0.0f, 1e-5f);
    EXPECT_NE(f.shared->planeTransform, nullptr);
    const LTOVNodes::SrmControlState *state = f.tool->srmControlState();
    EXPECT_EQ(
        state->move.offset, reinterpret_cast<const VAZevir::Vector *>(f.shared->planePoint.data()));
    EXPECT_EQ(state->move.elementMask, 1);
    EXPECT_TRUE(state->transform && state->transform->identity());
    EXPECT_EQ(int(f.tool->srmToolsSupported()), int(LTOVNodes::IEventSubscriber::SrmMove));
    EXPECT_EQ(f.tool->srmToolsAutoActivation(), 4);
    EXPECT_EQ(f.tool->preferredTransMode(), 2);
    EXPECT_EQ(f.dispatcher.subscribedFlags, 1 | 16);
    EXPECT_EQ(f.tool->activeStatus(nullptr, false), 2);
    EXPECT_FALSE(f.tool->commonEvent(LTOVNodes::Drag, LTOVNodes::EventContext(true), nullptr));
    EXPECT_FALSE(f.tool->commonEvent(LTOVNodes::EscapeKey, LTOVNodes::EventContext(true), nullptr));
    EXPECT_TRUE(f.tool->commonEvent(LTOVNodes::Click, LTOVNodes::EventContext(true), nullptr));

    // Another axis: the handle follows it.
    ASSERT_EQ(f.params->setIntParam(QStringLiteral("axis"), 1, 0) >= 0, true);
    VAZevir::Parameter *axis = f.params->getParamByName(QStringLiteral("axis"));
    ASSERT_NE(axis, nullptr);
    static_cast<VAZevir::ListParameter *>(*axis)->setValue(1, false);
    EXPECT_EQ(f.shared->planeAxis, 1);
    EXPECT_EQ(state->move.elementMask, 2);
    f.tool->terminate();
    f.tool.reset();
    EXPECT_EQ(f.shared->planeAxis, -1);
    EXPECT_EQ(f.shared->planeTransform, nullptr);
}

TEST(MirrorTool, WorldAndObjectSpace)
{
    // The cube at world x 4..6: in world space the plane x = 0 misses it on the removed side and
    // the mesh stays; in object space the plane cuts the object's own x = 0.
    Fixture world(MeshEditorTest::makeBox(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f), true);
    world.place(5.0f);
    world.start();
    EXPECT_TRUE(sameMesh(*world.mesh(), world.original));
    world.params->setFloatParam(QStringLiteral("offset"), 5.0f, 0);
    world.params->setIntParam(QStringLiteral("weld"), 1, 0);
    EXPECT_EQ(world.mesh()->vertexCount(), 12);
    EXPECT_NEAR(boxOf(*world.mesh()).min[0], -1.0f, 1e-5f);
    EXPECT_NEAR(world.shared->planePoint[0], 5.0f, 1e-5f);

    Fixture object(MeshEditorTest::makeBox(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f), false);
    object.place(5.0f);
    object.start();
    EXPECT_EQ(object.mesh()->vertexCount(), 16);
    EXPECT_NEAR(boxOf(*object.mesh()).max[0], 1.0f, 1e-5f);
    EXPECT_EQ(object.shared->planeTransform, nullptr);
    EXPECT_FALSE(object.tool->srmControlState()->transform->identity());
    // The switch to world space rebuilds the preview there.
    object.dispatcher.worldSpace = true;
    EXPECT_TRUE(object.tool->commonEvent(
        LTOVNodes::WorldSpaceSwitched, LTOVNodes::EventContext(true), nullptr));
    EXPECT_TRUE(sameMesh(*object.mesh(), object.original));
}

TEST(MirrorTool, PlaneDragMovesTheOffsetWithAndWithoutSnapping)
{
    Fixture f(MeshEditorTest::makeBox(-4.0f, -1.0f, -1.0f, 4.0f, 1.0f, 1.0f));
    f.start();
    f.params->setFloatParam(QStringLiteral("offset"), 0.25f, 0);
    EXPECT_TRUE(f.tool->moveEvent(LTOVNodes::MoveStart, VAZevir::Vector(0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(f.tool->moveEvent(LTOVNodes::MoveUpdate, VAZevir::Vector(1.5f, 0.0f, 0.0f)));
    EXPECT_FLOAT_EQ(f.params->getFloatParam(QStringLiteral("offset"), 0), 1.75f);
    EXPECT_NEAR(boxOf(*f.mesh()).max[0], 7.5f, 1e-5f);
    EXPECT_TRUE(f.tool->moveEvent(LTOVNodes::MoveEnd, VAZevir::Vector(0.0f, 0.0f, 0.0f)));

    // Snapping on a grid of 1: the plane lands on the grid line nearest to where it was dragged.
    LTOVNodes::OglContext view;
    view.viewType = 0;
    view.snapStep[0] = 1.0f;
    f.dispatcher.view = &view;
    f.dispatcher.snap = LTOVNodes::SnapEnabled;
    EXPECT_TRUE(f.tool->moveEvent(LTOVNodes::MoveStart, VAZevir::Vector(0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(f.tool->moveEvent(LTOVNodes::MoveUpdate, VAZevir::Vector(0.4f, 0.0f, 0.0f)));
    EXPECT_FLOAT_EQ(f.params->getFloatParam(QStringLiteral("offset"), 0), 2.0f);
    EXPECT_TRUE(f.tool->moveEvent(LTOVNodes::MoveEnd, VAZevir::Vector(0.0f, 0.0f, 0.0f)));
    f.dispatcher.view = nullptr;
}

TEST(MirrorTool, EscapeRestoresTheMeshExactly)
{
    Fixture f(MeshEditorTest::makeBox(-1.0f, -1.0f, -1.0f, 2.0f, 1.0f, 1.0f));
    f.start();
    f.params->setIntParam(QStringLiteral("weld"), 1, 0);
    f.params->setFloatParam(QStringLiteral("offset"), 0.5f, 0);
    f.params->setIntParam(QStringLiteral("flip"), 1, 0);
    ASSERT_FALSE(sameMesh(*f.mesh(), f.original));
    f.tool->terminate();
    f.tool.reset();
    EXPECT_TRUE(sameMesh(*f.mesh(), f.original));
    EXPECT_TRUE(f.host.pushed.isEmpty());
    EXPECT_EQ(f.host.stack.count(), 0);
}

TEST(MirrorTool, NormalEndPushesOneStepAndTellsTheUvPainters)
{
    // Both outlive the object graph, whose dispatcher node writes to the journal when it goes.
    QStringList calls;
    MeshToolTest::CountingPainter painter;
    const MeshPtr box = MeshEditorTest::makeBox(-1.0f, -1.0f, -1.0f, 2.0f, 1.0f, 1.0f);
    const Facetry::Mesh original(*box);
    MeshToolTest::EditorObject object(box);
    auto *dispatcherNode = new OVNodesTest::FakeDispatcher(&calls);
    dispatcherNode->painters.append(&painter);
    object.graph->addNode(dispatcherNode, -1);
    MeshToolTest::FakeHost host;
    MeshToolTest::FakeDispatcher dispatcher;
    VAZevir::IParameterContainer *params = nullptr;
    LTOVNodes::MirrorTool::status({object.graph}, &params);
    std::unique_ptr<LTOVNodes::ITool> tool(
        LTOVNodes::MirrorTool::create({object.graph}, &dispatcher, &host, params));
    params->setIntParam(QStringLiteral("weld"), 1, 0);
    tool.reset();
    ASSERT_EQ(host.pushed, QStringList {QStringLiteral("Mirror Mesh")});
    EXPECT_EQ(object.editor->mesh()->vertexCount(), 12);
    EXPECT_NEAR(boxOf(*object.editor->mesh()).max[0], 1.0f, 1e-5f);
    const int afterPush = painter.atlasUpdates;
    EXPECT_GT(afterPush, 0);
    host.stack.undo();
    EXPECT_TRUE(sameMesh(*object.editor->mesh(), original));
    EXPECT_EQ(painter.atlasUpdates, afterPush + 1);
    host.stack.redo();
    EXPECT_EQ(object.editor->mesh()->vertexCount(), 12);
    EXPECT_EQ(painter.atlasUpdates, afterPush + 2);
    host.stack.clear();
    delete params;
    dispatcherNode->painters.clear();
}

TEST(MirrorTool, StatusAndCreation)
{
    MeshToolTest::registerTypes();
    MeshToolTest::EditorObject object(MeshEditorTest::makeCube());
    VAZevir::IParameterContainer *params = nullptr;
    EXPECT_EQ(LTOVNodes::MirrorTool::status({object.graph}, &params), 2);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->name(), QStringLiteral("mirror"));
    EXPECT_EQ(params->getIntParam(QStringLiteral("tolerance"), 0), 2);
    delete params;
    object.editor->baseMesh = MeshEditorTest::makeCube();
    EXPECT_EQ(LTOVNodes::MirrorTool::status({object.graph}, nullptr), 0);
    EXPECT_EQ(LTOVNodes::MirrorTool::status({}, nullptr), 0);
    EXPECT_EQ(LTOVNodes::MirrorTool::create({}, nullptr, nullptr, nullptr), nullptr);
}

} // namespace

namespace {

// Positions, normals of vertices and faces, and face corners, compared exactly.
bool sameShadedMesh(const Facetry::Mesh &a, const Facetry::Mesh &b)
{
    if (!sameMesh(a, b))
        return false;
    for (int v = 0; v < a.vertexCount(); ++v) {
        if (!(a.vertexNormal(v) == b.vertexNormal(v)))
            return false;
    }
    for (int f = 0; f < a.faceCount(); ++f) {
        if (!(a.faceNormal(f) == b.faceNormal(f)))
            return false;
        const Facetry::FaceT<Facetry::VertexHandle> fa = a.face(f);
        const Facetry::FaceT<Facetry::VertexHandle> fb = b.face(f);
        for (int i = 0; i < fa.vertexCount(); ++i) {
            if (fa.v(i).idx() != fb.v(i).idx())
                return false;
        }
    }
    return true;
}

// The mirror of a copy of start along x with tolerance 2, made by a step without records: what
// a preview step must give.
MeshPtr freshMirror(const Facetry::Mesh &start, bool weld, float offset,
    const VAZevir::AffineTransform *transform, const MeshPtr &source)
{
    MeshPtr plain(new Facetry::Mesh(start));
    Facetry::CommandManager manager(10);
    manager.execute(new LTOVNodes::MirrorCmd(plain, Facetry::MirroredObject::AxisX, weld, false,
                        offset, 2, transform, source),
        nullptr);
    return plain;
}

// Whether the mesh is the expected one: the same shading, elements, material and texture counts
// and face corners' coordinates (compared by halfedge index, once the counts agree).
::testing::AssertionResult sameMirror(const Facetry::Mesh &expected, const Facetry::Mesh &mesh)
{
    if (!sameShadedMesh(expected, mesh))
        return ::testing::AssertionFailure() << "the shaded meshes differ";
    if (expected.edgeCount() != mesh.edgeCount())
        return ::testing::AssertionFailure() << "the edge counts differ";
    if (expected.texturesNum() != mesh.texturesNum()
        || expected.materialsNum() != mesh.materialsNum())
        return ::testing::AssertionFailure() << "the texture or material counts differ";
    for (int h = 0; h < mesh.edgeCount() * 2; ++h) {
        if (!(expected.halfedgeTexCoord(h) == mesh.halfedgeTexCoord(h))
            && !mesh.getMeshData().data().is_boundary(OpenMesh::HalfedgeHandle(h)))
            return ::testing::AssertionFailure() << "corner coordinate of halfedge " << h;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// The command mirrors its own copy with the mirrored object's lean run and computes the normals
// once at the end: the result is the default run's final mesh with its normals computed. Undo
// gives back the former contents (moved to the stored state, not copied) and redo the result;
// without a result the stored state is a copy and undo changes nothing.
TEST(MirrorCmd, ResultIsTheMirroredObjectsAndUndoesExactly)
{
    struct Case
    {
        const char *name;
        bool weld;
        float offset;
    };
    const Case cases[]
        = {{"cut and welded", true, 0.5f}, {"cut", false, 0.5f}, {"nothing kept", false, -5.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MeshPtr box = MeshEditorTest::makeBox(0.0f, 0.0f, 0.0f, 2.0f, 1.0f, 1.0f);
        MeshPtr working(new Facetry::Mesh(*box));
        Facetry::SharedPointer<Facetry::MirroredObject> object(
            new Facetry::MirroredObject(working));
        object->enableWeld(c.weld);
        object->setOffset(double(c.offset));
        object->setTolerance(2);
        object->showOriginal(false);
        object->doMirror(nullptr);
        const MeshPtr final = object->mirroredFinalMesh();
        MeshPtr expected(new Facetry::Mesh(final && final->vertexCount() ? *final : *box));
        if (final && final->vertexCount())
            expected->updateNormals(true, true);

        MeshPtr target(new Facetry::Mesh(*box));
        Facetry::CommandManager manager(10);
        manager.execute(new LTOVNodes::MirrorCmd(target, Facetry::MirroredObject::AxisX, c.weld,
                            false, c.offset, 2, nullptr, MeshPtr()),
            nullptr);
        EXPECT_TRUE(sameShadedMesh(*expected, *target));
        manager.undo(nullptr);
        EXPECT_TRUE(sameShadedMesh(*box, *target));
        manager.redo(nullptr);
        EXPECT_TRUE(sameShadedMesh(*expected, *target));
    }
}

// A preview step after another one that divided the mesh the same way takes over its result and
// rewrites what the plane moved: the same mesh, to the bit, as a step that mirrors afresh, on the
// live mesh and on a world copy with a transform. Another cut, the whole mesh after a cut, the
// weld (whose seam is found again each time), another transform, a moved vertex or a raised
// texture count of the world copy or the live mesh after the undo, or of the preview shown, make
// the step mirror afresh. The step taken over then holds nothing: its undo and redo leave the
// mesh alone; each step undoes to the mesh it started from.
TEST(MirrorCmd, StepsTakingOverTheStepBeforeGiveWhatFreshStepsGive)
{
    const MeshPtr sheet = MeshEditorTest::makeSheet(6);
    for (int v = 0; v < sheet->vertexCount(); ++v)
        sheet->setVertex(Facetry::VertexHandle(v), sheet->vertex(v) - Facetry::Vec3(3, 3, 0));
    sheet->updateNormals(true, true);
    enum Change { None, Transform, Edit, SourceCount, ShownCount };
    struct Step
    {
        float offset;
        bool weld;
        Change change;
        bool rewritten;
    };
    const Step steps[] = {{0.3f, false, None, false}, {0.6f, false, None, true},
        {0.2f, false, None, true}, {1.5f, false, None, false}, {1.2f, false, None, true},
        {1.2f, true, None, false}, {1.4f, true, None, false}, {-0.4f, false, None, false},
        {-0.7f, false, None, true}, {-0.6f, false, Transform, false}, {-0.5f, false, None, true},
        {10.0f, false, None, false}, {9.0f, false, None, true}, {0.5f, false, None, false},
        {0.4f, false, Edit, false}, {0.7f, false, None, true}, {0.6f, false, SourceCount, false},
        {0.3f, false, None, true}, {0.4f, false, ShownCount, false}, {0.5f, false, None, true}};
    VAZevir::ComposedTransform placement;
    placement.translation[0] = 2.0f;
    placement.translation[1] = -1.0f;
    placement.scale[1] = 1.5f;
    VAZevir::ComposedTransform moved = placement;
    moved.translation[2] = 0.5f;
    for (const bool world : {false, true}) {
        SCOPED_TRACE(world ? "world copy" : "live mesh");
        VAZevir::AffineTransform transform(placement);
        MeshPtr source;
        if (world) {
            source = new Facetry::Mesh(*sheet);
            for (int v = 0; v < source->vertexCount(); ++v) {
                VAZevir::Point p(source->vertex(v)[0], source->vertex(v)[1], source->vertex(v)[2]);
                transform.toWorld(p);
                source->setVertex(Facetry::VertexHandle(v), Facetry::Vec3(p[0], p[1], p[2]));
            }
        }
        auto records = std::make_shared<LTOVNodes::MirrorFaceRecords>();
        MeshPtr target(new Facetry::Mesh(*sheet));
        Facetry::CommandManager manager(10);
        Facetry::SharedPointer<LTOVNodes::MirrorCmd> last;
        for (const Step &step : steps) {
            SCOPED_TRACE(step.offset);
            // A texture count raised on the preview shown, which raises no edit generation.
            if (step.change == ShownCount)
                target->newTexture({});
            if (manager.canUndo())
                manager.undo(nullptr);
            if (step.change == Transform)
                transform = VAZevir::AffineTransform(moved);
            // An edit after the undo, of the world copy or of the live mesh: a moved vertex, or
            // a texture count raised.
            const MeshPtr edited = world ? source : target;
            if (step.change == Edit) {
                edited->setVertex(
                    Facetry::VertexHandle(0), edited->vertex(0) + Facetry::Vec3(0.0f, 0.0f, 0.25f));
            }
            if (step.change == SourceCount)
                edited->newTexture({});
            const Facetry::Mesh start(*target);
            const MeshPtr plain
                = freshMirror(start, step.weld, step.offset, world ? &transform : nullptr, source);
            Facetry::SharedPointer<LTOVNodes::MirrorCmd> command(
                new LTOVNodes::MirrorCmd(target, Facetry::MirroredObject::AxisX, step.weld, false,
                    step.offset, 2, world ? &transform : nullptr, source, records, last));
            manager.execute(Facetry::SharedPointer<Facetry::Command>(command.ptr()), nullptr);
            // The live mesh is mirrored without a transform.
            const bool rewritten = step.rewritten || (step.change == Transform && !world);
            EXPECT_EQ(rewritten, command->rewrotePrevious());
            ASSERT_TRUE(command->mirrored());
            ASSERT_TRUE(sameMirror(*plain, *target));
            if (rewritten) {
                const Facetry::Mesh shown(*target);
                last->redo(nullptr);
                EXPECT_TRUE(sameShadedMesh(shown, *target));
                last->undo(nullptr);
                EXPECT_TRUE(sameShadedMesh(shown, *target));
            }
            // Undo gives back the state the step started from.
            manager.undo(nullptr);
            EXPECT_TRUE(sameShadedMesh(start, *target));
            manager.redo(nullptr);
            last = command;
        }
    }
}

// The preview steps share face records: a step that cuts the same faces as the one before
// writes its kept half's links from them, and a welded step after a welded one its reflected
// half's (an unwelded step appends the reflection without a half of its own). With a world copy
// as source, the steps read it instead of copying it and clip into a copy of the records' template
// of it, renewed when the copy changes (here a vertex moves before the last step but one, and the
// texture count grows before the last one). Each step gives what a step without records gives, and
// the world copy stays as it was.
TEST(MirrorCmd, StepsSharingFaceRecordsGiveWhatStepsWithoutGive)
{
    const MeshPtr sheet = MeshEditorTest::makeSheet(6);
    for (int v = 0; v < sheet->vertexCount(); ++v)
        sheet->setVertex(Facetry::VertexHandle(v), sheet->vertex(v) - Facetry::Vec3(3, 3, 0));
    sheet->updateNormals(true, true);
    struct Step
    {
        float offset;
        bool weld;
        // Whether the kept half, and with the weld the reflected half and the join, are written
        // from the records.
        bool keptReplayed;
        bool reflectedReplayed;
        bool joinReplayed;
    };
    const Step steps[] = {{0.3f, false, false, false, false}, {0.6f, false, true, false, false},
        {0.2f, false, true, false, false}, {1.5f, false, false, false, false},
        {1.5f, true, true, false, false}, {1.7f, true, true, true, true},
        {-0.4f, true, false, false, false}, {-0.7f, true, true, true, true},
        {-0.6f, false, true, false, false}, {-0.5f, false, true, false, false}};
    const std::size_t stepCount = sizeof(steps) / sizeof(steps[0]);
    VAZevir::ComposedTransform placement;
    placement.translation[0] = 2.0f;
    placement.translation[1] = -1.0f;
    const VAZevir::AffineTransform transform(placement);
    for (const bool world : {false, true}) {
        SCOPED_TRACE(world ? "world copy" : "live mesh");
        MeshPtr source;
        if (world) {
            source = new Facetry::Mesh(*sheet);
            for (int v = 0; v < source->vertexCount(); ++v)
                source->setVertex(
                    Facetry::VertexHandle(v), source->vertex(v) + Facetry::Vec3(2.0f, -1.0f, 0.0f));
        }
        auto records = std::make_shared<LTOVNodes::MirrorFaceRecords>();
        MeshPtr target(new Facetry::Mesh(*sheet));
        Facetry::CommandManager manager(10);
        for (std::size_t i = 0; i < stepCount; ++i) {
            const Step &step = steps[i];
            SCOPED_TRACE(step.offset);
            if (world && i + 2 == stepCount) {
                source->setVertex(Facetry::VertexHandle(0),
                    source->vertex(0) + Facetry::Vec3(-0.25f, 0.0f, 0.0f));
            }
            if (world && i + 1 == stepCount)
                source->newTexture({});
            const Facetry::Mesh sourceBefore = world ? Facetry::Mesh(*source) : Facetry::Mesh();
            if (manager.canUndo())
                manager.undo(nullptr);
            const MeshPtr plain
                = freshMirror(*sheet, step.weld, step.offset, world ? &transform : nullptr, source);
            manager.execute(
                new LTOVNodes::MirrorCmd(target, Facetry::MirroredObject::AxisX, step.weld, false,
                    step.offset, 2, world ? &transform : nullptr, source, records),
                nullptr);
            EXPECT_EQ(step.keptReplayed, records->kept.replayed());
            if (step.weld) {
                EXPECT_EQ(step.reflectedReplayed, records->reflected.replayed());
                EXPECT_EQ(step.joinReplayed, records->joined.replayed());
            }
            ASSERT_TRUE(sameMirror(*plain, *target));
            if (world) {
                EXPECT_TRUE(sameShadedMesh(sourceBefore, *source));
            }
        }
        manager.undo(nullptr);
        EXPECT_TRUE(sameShadedMesh(*sheet, *target));
    }
}
