// The shell tool: the reversed copy with rims on open meshes and none on closed ones, the side
// that moves along the normals, the offset vector with normals off, the parameter ranges, the
// handle drag, Escape and the committed "Shell" step.

#include "lton_shell_tool.h"

#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include "ltu_params_container.h"

#include "FacetryMeshShell.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using MeshEditorTest::MeshPtr;

// Holds what one shell test needs: the edited object, an untouched copy of its mesh for
// comparison, the fake host and dispatcher, the parameters and the tool. Destroying the tool is
// what commits the shell, so tests call tool.reset() to commit and then look at the mesh and the
// host.
struct Fixture
{
    explicit Fixture(MeshPtr mesh)
        : object(mesh)
        , original(*mesh)
    {
        // status() creates the container through the pointer, and the fixture owns it from here
        // on. The result 2 means the tool can run; a refusal gives 0.
        EXPECT_EQ(LTOVNodes::ShellTool::status({object.graph}, &params), 2);
    }
    ~Fixture()
    {
        // The tool goes first because it was created with params and still commits while it is
        // destroyed. Members are destroyed only after this body, so leaving it to the unique_ptr
        // would delete params under a live tool.
        tool.reset();
        delete params;
    }
    // Separate from the constructor because ASSERT_NE returns from its function, which must be
    // void.
    void start()
    {
        tool.reset(static_cast<LTOVNodes::ShellTool *>(
            LTOVNodes::ShellTool::create({object.graph}, &dispatcher, &host, params)));
        ASSERT_NE(tool, nullptr);
    }
    // Asks the editor on each call, so a test sees the mesh the editor holds at that moment.
    MeshPtr mesh() const { return object.editor->mesh(); }
    // The z of the original vertices and of the copies (the vertices beyond them).
    float sourceZ() const { return mesh()->vertex(0)[2]; }
    // Needs a shell to be present: on the one-quad sheet this reads vertex 4, which exists only
    // once the copy has been added.
    float copyZ() const { return mesh()->vertex(original.vertexCount())[2]; }

    MeshToolTest::EditorObject object;
    Facetry::Mesh original;
    MeshToolTest::FakeHost host;
    MeshToolTest::FakeDispatcher dispatcher;
    VAZevir::IParameterContainer *params = nullptr;
    std::unique_ptr<LTOVNodes::ShellTool> tool;
};

TEST(ShellTool, ConfirmingAtOnceAddsACoincidentCopyAndRimsThatOneStepUndoes)
{
    Fixture f(MeshEditorTest::makeSheet(1));
    f.start();
    // No preview before the first change.
    EXPECT_EQ(f.mesh()->faceCount(), 1);
    EXPECT_EQ(f.host.changes, 1);
    // Destroying the tool commits even though no parameter was touched, so the shell is built with
    // the default thickness of 0.
    f.tool.reset();
    ASSERT_EQ(f.host.pushed, QStringList {QStringLiteral("Shell")});
    // The source quad, its reversed copy and one rim for each of the four border edges. The rims
    // reuse existing corners, hence only 4 + 4 vertices.
    EXPECT_EQ(f.mesh()->faceCount(), 1 + 1 + 4);
    EXPECT_EQ(f.mesh()->vertexCount(), 8);
    EXPECT_FLOAT_EQ(f.copyZ(), 0.0f);
    f.host.stack.undo();
    EXPECT_EQ(f.mesh()->faceCount(), 1);
    EXPECT_EQ(f.mesh()->vertexCount(), 4);
    f.host.stack.redo();
    EXPECT_EQ(f.mesh()->faceCount(), 6);
}

TEST(ShellTool, AClosedMeshGetsNoRim)
{
    Fixture f(MeshEditorTest::makeCube());
    f.start();
    f.params->setFloatParam(QStringLiteral("extrusion"), 0.5f, 0);
    // Six cube faces and six copies; a cube has no border edge to hang a rim on. The same count
    // after the reset shows that committing does not shell the preview a second time.
    EXPECT_EQ(f.mesh()->faceCount(), 12);
    f.tool.reset();
    EXPECT_EQ(f.mesh()->faceCount(), 12);
    EXPECT_EQ(f.mesh()->vertexCount(), 16);
}

TEST(ShellTool, TheSignOfTheExtrusionChoosesTheSideThatMoves)
{
    // The sheet lies at z = 0. A positive value lifts the source vertices and leaves the copy at
    // 0; a negative one leaves the source and lowers the copy.
    const struct
    {
        float extrusion;
        float source;
        float copy;
    } cases[] = {{0.5f, 0.5f, 0.0f}, {-0.5f, 0.0f, -0.5f}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extrusion);
        Fixture f(MeshEditorTest::makeSheet(2));
        f.start();
        f.params->setFloatParam(QStringLiteral("extrusion"), c.extrusion, 0);
        // Four quads, four copies and a rim for each of the eight border edges of the 2 x 2 sheet.
        EXPECT_EQ(f.mesh()->faceCount(), 4 + 4 + 8);
        EXPECT_FLOAT_EQ(f.sourceZ(), c.source);
        EXPECT_FLOAT_EQ(f.copyZ(), c.copy);
        f.tool.reset();
        EXPECT_FLOAT_EQ(f.sourceZ(), c.source);
        EXPECT_FLOAT_EQ(f.copyZ(), c.copy);
    }
}

TEST(ShellTool, WithoutNormalsTheOffsetMovesASide)
{
    Fixture f(MeshEditorTest::makeSheet(1));
    f.start();
    VAZevir::Parameter *extrusion = f.params->getParamByName(QStringLiteral("extrusion"));
    ASSERT_NE(extrusion, nullptr);
    f.params->setIntParam(QStringLiteral("useNormals"), 0, 0);
    EXPECT_FALSE(f.tool->usesNormals());
    EXPECT_EQ(extrusion->displayFlags(), 0);
    // The length is sqrt(0.09 + 0.16) = 0.5, which the extrusion must show once normals are on
    // again.
    const float move[3] = {0.0f, 0.3f, 0.4f};
    f.params->setFloatGroupParam(QStringLiteral("move"), move);
    // Along the normal side: the source vertices move by the offset.
    EXPECT_FLOAT_EQ(f.sourceZ(), 0.4f);
    EXPECT_FLOAT_EQ(f.mesh()->vertex(0)[1], 0.3f);
    EXPECT_FLOAT_EQ(f.copyZ(), 0.0f);

    f.params->setIntParam(QStringLiteral("useNormals"), 1, 0);
    EXPECT_EQ(extrusion->displayFlags(), 1);
    EXPECT_NEAR(f.params->getFloatParam(QStringLiteral("extrusion"), 0), 0.5f, 1e-6f);
    // With normals on, the source rises straight up by the whole length, not by the offset's z of
    // 0.4.
    EXPECT_NEAR(f.sourceZ(), 0.5f, 1e-6f);
    f.tool.reset();
    EXPECT_NEAR(f.sourceZ(), 0.5f, 1e-6f);
}

TEST(ShellTool, ValuesOutsideTheRangeAreRefusedAndThePreviewStays)
{
    Fixture f(MeshEditorTest::makeSheet(1));
    f.start();
    f.params->setFloatParam(QStringLiteral("extrusion"), 0.25f, 0);
    // A negative result reports the refusal; the stored 0.25 and the preview built from it must
    // both survive.
    EXPECT_LT(f.params->setFloatParam(QStringLiteral("extrusion"), 1.5f, 0), 0);
    EXPECT_LT(f.params->setFloatParam(QStringLiteral("extrusion"), -1.5f, 0), 0);
    EXPECT_FLOAT_EQ(f.params->getFloatParam(QStringLiteral("extrusion"), 0), 0.25f);
    EXPECT_FLOAT_EQ(f.sourceZ(), 0.25f);
    // One component out of range is enough to refuse the whole group, so the offset stays at zero.
    const float move[3] = {2.0f, 0.0f, 0.0f};
    EXPECT_LT(f.params->setFloatGroupParam(QStringLiteral("move"), move), 0);
    EXPECT_FLOAT_EQ(f.tool->offset()[0], 0.0f);
}

TEST(ShellTool, HandleDragSetsTheOffsetAndTheThickness)
{
    Fixture f(MeshEditorTest::makeSheet(1));
    f.start();
    EXPECT_TRUE(f.tool->moveEvent(LTOVNodes::MoveStart, VAZevir::Vector(0.0f, 0.0f, 0.0f)));
    // The vector is measured from the start of the drag, not from the previous update: after 0.4
    // and then 1.5 the offset is 1.5, not 1.9.
    EXPECT_TRUE(f.tool->moveEvent(LTOVNodes::MoveUpdate, VAZevir::Vector(0.0f, 0.0f, 0.4f)));
    EXPECT_FLOAT_EQ(f.params->getFloatParam(QStringLiteral("extrusion"), 0), 0.4f);
    EXPECT_FLOAT_EQ(f.sourceZ(), 0.4f);
    // Beyond 1 the thickness keeps its last accepted value; the offset follows the drag.
    EXPECT_TRUE(f.tool->moveEvent(LTOVNodes::MoveUpdate, VAZevir::Vector(0.0f, 0.0f, 1.5f)));
    EXPECT_FLOAT_EQ(f.params->getFloatParam(QStringLiteral("extrusion"), 0), 0.4f);
    EXPECT_FLOAT_EQ(f.tool->offset()[2], 1.5f);
    EXPECT_FLOAT_EQ(f.sourceZ(), 0.4f);
    EXPECT_TRUE(f.tool->moveEvent(LTOVNodes::MoveEnd, VAZevir::Vector(0.0f, 0.0f, 0.0f)));
    // Only the one preview is kept.
    f.tool->previewManager()->undo(nullptr);
    EXPECT_FALSE(f.tool->previewManager()->canUndo());
    // Puts the preview back before the fixture destroys the tool.
    f.tool->previewManager()->redo(nullptr);
}

TEST(ShellTool, EscapeRestoresAndAnswersTheHost)
{
    Fixture f(MeshEditorTest::makeSheet(2));
    f.start();
    EXPECT_EQ(int(f.tool->srmToolsSupported()), int(LTOVNodes::IEventSubscriber::SrmMove));
    EXPECT_EQ(f.tool->srmToolsAutoActivation(), 4);
    EXPECT_FALSE(f.tool->worldTransSupported());
    EXPECT_EQ(f.tool->activeStatus(nullptr, false), 2);
    EXPECT_EQ(f.dispatcher.subscribedFlags, 1 | 16);
    EXPECT_FALSE(f.tool->commonEvent(LTOVNodes::Drag, LTOVNodes::EventContext(true), nullptr));
    // Escape is not consumed and does not end the tool by itself: the parameter change below still
    // produces a preview.
    EXPECT_FALSE(f.tool->commonEvent(LTOVNodes::EscapeKey, LTOVNodes::EventContext(true), nullptr));
    EXPECT_TRUE(f.tool->commonEvent(LTOVNodes::DeleteKey, LTOVNodes::EventContext(true), nullptr));
    ASSERT_NE(f.tool->srmControlState()->move.offset, nullptr);
    f.params->setFloatParam(QStringLiteral("extrusion"), -0.75f, 0);
    // 4 + 4 + 8 faces prove that a preview is there, so the restore below has something to remove.
    ASSERT_EQ(f.mesh()->faceCount(), 16);
    // Must come before the reset, since destroying a tool that was not terminated pushes a "Shell"
    // step.
    f.tool->terminate();
    f.tool.reset();
    EXPECT_TRUE(f.host.pushed.isEmpty());
    ASSERT_EQ(f.mesh()->faceCount(), f.original.faceCount());
    ASSERT_EQ(f.mesh()->vertexCount(), f.original.vertexCount());
    // Compared exactly, without a tolerance: the old positions must come back, not be recomputed
    // by moving the vertices back.
    for (int v = 0; v < f.original.vertexCount(); ++v)
        EXPECT_TRUE(f.mesh()->vertex(v) == f.original.vertex(v));
    EXPECT_EQ(f.dispatcher.subscribed, nullptr);
}

TEST(ShellTool, StatusAndCreation)
{
    MeshToolTest::registerTypes();
    MeshToolTest::EditorObject object(MeshEditorTest::makeCube());
    VAZevir::IParameterContainer *params = nullptr;
    EXPECT_EQ(LTOVNodes::ShellTool::status({object.graph}, &params), 2);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->name(), QStringLiteral("shelltool"));
    EXPECT_EQ(params->getIntParam(QStringLiteral("useNormals"), 0), 1);
    // The caller owns the container that status() made; no tool was created to use it.
    delete params;
    // An editor with a base mesh is refused, although the same object was accepted above.
    object.editor->baseMesh = MeshEditorTest::makeCube();
    EXPECT_EQ(LTOVNodes::ShellTool::status({object.graph}, nullptr), 0);
    EXPECT_EQ(LTOVNodes::ShellTool::create({}, nullptr, nullptr, nullptr), nullptr);
}

} // namespace

// Each preview step of a drag rewrites the shell of the step before; every step shows what a
// shell of the original mesh with the step's values gives, and the committed step too.
TEST(ShellTool, EveryPreviewStepShowsTheShellOfTheOriginal)
{
    Fixture f(MeshEditorTest::makeSheet(3));
    f.start();
    // The order matters: 0.5 to -0.5 swaps the side that moves, so the source must return to its
    // place, and 0 must still give a coincident copy rather than no shell.
    const float steps[] = {0.25f, 0.5f, -0.5f, 0.0f, 0.75f};
    auto expectShellOf = [&f](float thickness) {
        // A fresh copy for each step, because doShell() changes the mesh it is given.
        MeshPtr expected(new Facetry::Mesh(f.original));
        Facetry::MeshShell(expected).doShell(thickness, Facetry::Vec3(0.0f, 0.0f, 0.0f));
        const MeshPtr shown = f.mesh();
        ASSERT_EQ(expected->vertexCount(), shown->vertexCount());
        ASSERT_EQ(expected->faceCount(), shown->faceCount());
        ASSERT_EQ(expected->edgeCount(), shown->edgeCount());
        // Exact equality, so rounding errors carried from one step to the next would show up here.
        for (int v = 0; v < shown->vertexCount(); ++v)
            EXPECT_TRUE(expected->vertex(v) == shown->vertex(v)) << "vertex " << v;
        for (int fi = 0; fi < shown->faceCount(); ++fi) {
            const Facetry::FaceT<Facetry::VertexHandle> a = expected->face(fi);
            const Facetry::FaceT<Facetry::VertexHandle> b = shown->face(fi);
            ASSERT_EQ(a.vertexCount(), b.vertexCount());
            // Corners are compared position by position, so a face with the right vertices but
            // another winding or first corner fails.
            for (int k = 0; k < a.vertexCount(); ++k)
                EXPECT_EQ(a.v(k).idx(), b.v(k).idx()) << "face " << fi;
        }
    };
    for (const float thickness : steps) {
        SCOPED_TRACE(thickness);
        f.params->setFloatParam(QStringLiteral("extrusion"), thickness, 0);
        expectShellOf(thickness);
    }
    f.tool.reset();
    // Five previews, yet a single step on the host, holding the last thickness; one undo returns
    // to the bare sheet.
    ASSERT_EQ(f.host.pushed, QStringList {QStringLiteral("Shell")});
    expectShellOf(0.75f);
    f.host.stack.undo();
    EXPECT_EQ(f.mesh()->vertexCount(), f.original.vertexCount());
    EXPECT_EQ(f.mesh()->faceCount(), f.original.faceCount());
}
