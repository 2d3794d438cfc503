// The extrude face tool: its status and container, the handle frame at the selection's centre
// along the first face's normal, the handle drags that only write the parameters, the live
// preview that never stacks, one group or face by face, Accept with its "Extrude Face" step (the
// caps selected, undo and redo, the stored values), Cancel back to the exact mesh, and the faults
// it guards against: a mark left on another face and selected ids that name no face.

#include "lton_extrudeface_tool.h"
#include "lton_mesh_editor_undo.h"

#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include "ltu_params_container.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace {

using LTOVNodes::ExtrudeFaceTool;
using MeshEditorTest::MeshPtr;

// makeCube's faces: 5 is the top (z = 1), 2 the side x = 1.
const int TopFace = 5;
const int SideFace = 2;

// Sorting drops the vertex order, so two meshes compare equal when they hold the same points under
// other indices. Duplicates stay in the list, so an extra vertex on an existing corner still
// shows. The floats are compared exactly, which suits the checks for an untouched or restored
// mesh.
std::vector<std::vector<float>> positionsOf(const Facetry::Mesh &mesh)
{
    std::vector<std::vector<float>> points;
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        const Facetry::Vec3 p = mesh.vertex(i);
        points.push_back({p[0], p[1], p[2]});
    }
    std::sort(points.begin(), points.end());
    return points;
}

// The corners of the face, as positions, sorted.
std::vector<std::vector<float>> cornersOf(const Facetry::Mesh &mesh, int face)
{
    std::vector<std::vector<float>> corners;
    const Facetry::FaceT<Facetry::VertexHandle> loop = mesh.face(face);
    for (int i = 0; i < loop.vertexCount(); ++i) {
        const Facetry::Vec3 p = mesh.vertex(loop.v(i));
        corners.push_back({p[0], p[1], p[2]});
    }
    std::sort(corners.begin(), corners.end());
    return corners;
}

// Sets up one editor object with chosen faces selected and runs the tool on it. The order is
// construct, start(), change values through params, then accept() or cancel(). The original is
// copied before the tool exists, so it is the reference for every check that the mesh came back.
struct Fixture
{
    Fixture(MeshPtr mesh, const QList<int> &faces)
        : object(mesh)
        , original(*mesh)
    {
        MeshToolTest::Shared *shared = MeshToolTest::sharedOf(object.editor);
        shared->selection.mode = 3;
        shared->selection.faces = faces;
        // The corners of the faces, as the face mode lists them.
        for (int face : faces) {
            // Ids outside the mesh are skipped only while corners are collected. They stay in
            // selection.faces, so a test can hand the tool ids such as 99 or -3.
            if (face < 0 || face >= mesh->faceCount())
                continue;
            const Facetry::FaceT<Facetry::VertexHandle> loop = mesh->face(face);
            for (int i = 0; i < loop.vertexCount(); ++i) {
                // Neighbouring faces share corners and each index is listed once: two quads with a
                // common edge give 6 entries, not 8.
                if (!shared->selection.vertices.contains(loop.v(i).idx()))
                    shared->selection.vertices.append(loop.v(i).idx());
            }
        }
    }
    ~Fixture()
    {
        // The tool goes first because it was created with params and its destruction is itself the
        // accept. If the container were deleted before it, the tool would end its run holding a
        // dangling pointer. A test that never ends its run therefore accepts here, while the
        // object, host and dispatcher still exist.
        tool.reset();
        delete params;
    }
    void start()
    {
        // Status both answers whether the tool is offered and fills params with the container that
        // create() receives next, so the two calls cannot be swapped.
        EXPECT_EQ(ExtrudeFaceTool::status({object.graph}, &params), 2);
        tool.reset(static_cast<ExtrudeFaceTool *>(
            ExtrudeFaceTool::create({object.graph}, &dispatcher, &host, params)));
        // A fatal assertion leaves only this helper, not the test that called it.
        ASSERT_NE(tool, nullptr);
    }
    // There is no separate accept call: destroying the tool without terminate() commits the run.
    void accept() { tool.reset(); }
    void cancel()
    {
        // terminate() has to come before the destruction, otherwise the reset would commit the
        // extrusion like accept().
        tool->terminate();
        tool.reset();
    }
    // Asks the editor each time instead of keeping a pointer, so checks see the mesh the node
    // holds now. It needs a live editor and cannot be used once that pointer is null.
    MeshPtr mesh() const { return object.editor->mesh(); }
    QList<int> selectedFaces() const
    {
        return MeshToolTest::sharedOf(object.editor)->selection.faces;
    }
    // The highest z of the mesh: where the cap of an extruded top face lies.
    float topZ() const
    {
        float z = -1e9f;
        for (int i = 0; i < mesh()->vertexCount(); ++i)
            z = std::max(z, mesh()->vertex(i)[2]);
        return z;
    }

    MeshToolTest::EditorObject object;
    Facetry::Mesh original;
    MeshToolTest::FakeHost host;
    MeshToolTest::FakeDispatcher dispatcher;
    // Owned here as a raw pointer and outlives the tool, so values can still be edited after an
    // accept. To start a second run, delete it and set it to null first.
    VAZevir::IParameterContainer *params = nullptr;
    std::unique_ptr<ExtrudeFaceTool> tool;
};

} // namespace

// Status gives 0 for an empty selection and for an empty graph list, and 2 once a face is
// selected. The container checks cover names, order, ranges and help entry, so renaming or
// reordering a parameter fails here.
TEST(ExtrudeFaceTool, OfferedWithASelectedFaceAndItsContainer)
{
    {
        Fixture f(MeshEditorTest::makeCube(), {});
        EXPECT_EQ(ExtrudeFaceTool::status({f.object.graph}, nullptr), 0);
        EXPECT_EQ(ExtrudeFaceTool::status({}, nullptr), 0);
    }
    Fixture f(MeshEditorTest::makeCube(), {TopFace});
    EXPECT_EQ(ExtrudeFaceTool::status({f.object.graph}, &f.params), 2);
    ASSERT_NE(f.params, nullptr);
    EXPECT_EQ(f.params->name(), QStringLiteral("extrudeface"));
    ASSERT_EQ(f.params->paramLists().size(), 1);
    const VAZevir::ParameterList &list = f.params->paramLists().first();
    EXPECT_EQ(list.name, QStringLiteral("Extrude Face"));
    QStringList names;
    for (const VAZevir::Parameter *p : list.parameters) {
        names.append(p->name());
        EXPECT_EQ(p->displayFlags(), 1);
    }
    EXPECT_EQ(names,
        (QStringList {QStringLiteral("generalBox"), QStringLiteral("extrusion"),
            QStringLiteral("bevel"), QStringLiteral("isolated")}));
    // Ranges: a value past a bound is refused and the default stays.
    const struct
    {
        const char *name;
        float beyond;
    } bounds[] = {{"extrusion", 5.5f}, {"extrusion", -5.5f}, {"bevel", 1.5f}, {"bevel", -1.5f}};
    for (const auto &b : bounds) {
        // A negative return means the value was refused. The readback of 0 shows that it was not
        // clamped to the bound either, and it leaves the next row for the same parameter starting
        // from the default.
        EXPECT_LT(f.params->setFloatParam(QLatin1String(b.name), b.beyond, 0), 0) << b.name;
        EXPECT_EQ(f.params->getFloatParam(QLatin1String(b.name), 0), 0.0f);
    }
    // The switch takes 0 or 1; 2 is refused and it stays off.
    EXPECT_LT(f.params->setIntParam(QStringLiteral("isolated"), 2, 0), 0);
    EXPECT_EQ(f.params->getIntParam(QStringLiteral("isolated"), 0), 0);
    EXPECT_EQ(f.params->helpItem().title(), QStringLiteral("Extrude Face"));
    ASSERT_EQ(f.params->helpItem().links().size(), 1);
    EXPECT_FALSE(f.params->helpItem().links().first().url().isEmpty());
}

TEST(ExtrudeFaceTool, TheHandleSitsAtTheCentreAlongTheFirstFacesNormal)
{
    const struct
    {
        int face;
        float tilt;
        float azimuth;
        float centre[3];
    } cases[] = {
        // Normal (0, 0, 1): atan2(0, 1) = 0, tilt 0 - 90; azimuth atan2(0, 0) = 0.
        {TopFace, -90.0f, 0.0f, {0.5f, 0.5f, 1.0f}},
        // Normal (1, 0, 0): atan2(1, 0) = 90 degrees, tilt 0; azimuth 0.
        {SideFace, 0.0f, 0.0f, {1.0f, 0.5f, 0.5f}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.face);
        Fixture f(MeshEditorTest::makeCube(), {c.face});
        f.start();
        const VAZevir::ComposedTransform &handle = f.tool->handleTransform;
        EXPECT_FLOAT_EQ(handle.rotation[0], 0.0f);
        EXPECT_NEAR(handle.rotation[1], c.tilt, 1e-4f);
        EXPECT_NEAR(handle.rotation[2], c.azimuth, 1e-4f);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(handle.translation[i], c.centre[i]);
        const LTOVNodes::SrmControlState *state = f.tool->srmControlState();
        EXPECT_EQ(state->move.elementMask, 11);
        // These compare addresses, not values: the control state must point into the tool's own
        // handleTransform, so that a change to the frame reaches the handle without copying.
        EXPECT_EQ(static_cast<const void *>(state->move.offset), handle.translation);
        EXPECT_EQ(static_cast<const void *>(state->move.rotation), handle.rotation);
        EXPECT_EQ(state->transform, &f.tool->objectTransform);
        // Activation moves no vertex and adds no face.
        EXPECT_EQ(positionsOf(*f.mesh()), positionsOf(f.original));
        EXPECT_EQ(f.mesh()->faceCount(), 6);
        // Starting the tool reports exactly one change to the host, even though the geometry is
        // still the same.
        EXPECT_EQ(f.host.changes, 1);
    }
}

TEST(ExtrudeFaceTool, EventsAndHandles)
{
    Fixture f(MeshEditorTest::makeCube(), {TopFace});
    f.start();
    EXPECT_EQ(f.dispatcher.subscribed, f.tool.get());
    EXPECT_EQ(f.dispatcher.subscribedFlags, 1 | 4 | 16);
    EXPECT_EQ(int(f.tool->srmToolsSupported()), 1 | 4);
    EXPECT_EQ(f.tool->srmToolsAutoActivation(), 4);
    EXPECT_FALSE(f.tool->worldTransSupported());
    const LTOVNodes::EventContext context(true);
    // Walks the whole enum range, so an event kind added between the two ends is expected to be
    // consumed unless it is named below. A false return passes the event on, which here holds for
    // Drag and EscapeKey alone.
    for (int kind = LTOVNodes::Click; kind <= LTOVNodes::WorldSpaceSwitched; ++kind) {
        const bool passed = kind == LTOVNodes::Drag || kind == LTOVNodes::EscapeKey;
        EXPECT_EQ(f.tool->commonEvent(LTOVNodes::CommonEvent(kind), context, nullptr), !passed)
            << kind;
    }
    EXPECT_TRUE(f.tool->selectEvent(LTOVNodes::SelectClick, nullptr, {}));
    QList<LTOVNodes::OVNodeGraph *> graphs;
    EXPECT_EQ(f.tool->activeStatus(&graphs, false), 2);
    EXPECT_EQ(graphs, QList<LTOVNodes::OVNodeGraph *> {f.object.graph});
}

// Each row starts from a given extrusion, performs one complete drag and reads the parameters
// back. The change is an offset for a move, where 0 is neutral, and a set of factors for a scale,
// where 1 is neutral. That is why the scale formulas subtract or add back the ones.
TEST(ExtrudeFaceTool, HandleDragsWriteTheParameters)
{
    struct Case
    {
        const char *what;
        bool scale;
        VAZevir::Vector change;
        float startExtrusion;
        float extrusion;
        float bevel;
    };
    const Case cases[] = {
        // Move: extrusion = 1 + 0.5, bevel = 0 - 0 - 0.
        {"move x", false, VAZevir::Vector(0.5f, 0.0f, 0.0f), 1.0f, 1.5f, 0.0f},
        // Move: bevel = 0 - 0.2 - 0.
        {"move y", false, VAZevir::Vector(0.0f, 0.2f, 0.0f), 0.0f, 0.0f, -0.2f},
        // Scale: extrusion = 1 + 2 - 1, bevel = 0 - 1 - 1 + 2.
        {"scale x", true, VAZevir::Vector(2.0f, 1.0f, 1.0f), 1.0f, 2.0f, 0.0f},
        // Move to 1 + 5 = 6, past the range: the extrusion keeps its last value.
        {"past the range", false, VAZevir::Vector(5.0f, 0.0f, 0.0f), 1.0f, 1.0f, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(MeshEditorTest::makeCube(), {TopFace});
        f.start();
        // Set before the start event, because the drag counts from the value the parameter has at
        // that moment.
        f.params->setFloatParam(QStringLiteral("extrusion"), c.startExtrusion, 0);
        const VAZevir::Point factors(c.change[0], c.change[1], c.change[2]);
        if (c.scale) {
            EXPECT_TRUE(f.tool->scaleEvent(LTOVNodes::ScaleStart, VAZevir::Point(1, 1, 1)));
            EXPECT_TRUE(f.tool->scaleEvent(LTOVNodes::ScaleUpdate, factors));
            EXPECT_TRUE(f.tool->scaleEvent(LTOVNodes::ScaleEnd, factors));
        } else {
            EXPECT_TRUE(f.tool->moveEvent(LTOVNodes::MoveStart, VAZevir::Vector(0, 0, 0)));
            // Update and end carry the same total change, and it must count once: from 1 with 0.5
            // the result is 1.5, not 2.
            EXPECT_TRUE(f.tool->moveEvent(LTOVNodes::MoveUpdate, c.change));
            EXPECT_TRUE(f.tool->moveEvent(LTOVNodes::MoveEnd, c.change));
        }
        EXPECT_FLOAT_EQ(f.params->getFloatParam(QStringLiteral("extrusion"), 0), c.extrusion);
        EXPECT_NEAR(f.params->getFloatParam(QStringLiteral("bevel"), 0), c.bevel, 1e-6f);
        // The preview follows the parameters: the cap lies at 1 + extrusion.
        EXPECT_NEAR(f.topZ(), 1.0f + c.extrusion, 1e-5f);
    }
}

TEST(ExtrudeFaceTool, ThePreviewNeverStacksAndAcceptGivesOneStep)
{
    Fixture f(MeshEditorTest::makeCube(), {TopFace});
    f.start();
    // Every value replaces the one before. Stacked previews would put the cap at 1 + 0.5 + 2 + 1 =
    // 4.5; the last value alone gives 1 + 1 = 2.
    for (float value : {0.5f, 2.0f, 1.0f})
        f.params->setFloatParam(QStringLiteral("extrusion"), value, 0);
    EXPECT_NEAR(f.topZ(), 2.0f, 1e-5f);
    // One cube with one extruded top: 8 + 4 vertices, 5 + 4 sides + the cap.
    EXPECT_EQ(f.mesh()->vertexCount(), 12);
    EXPECT_EQ(f.mesh()->faceCount(), 10);
    // After the activation and three edits a single preview command is left, which is what keeps
    // the extrusions from adding up.
    EXPECT_EQ(f.tool->previewManager->undoCommandsCount(), 1u);
    // The selection holds the cap.
    ASSERT_EQ(f.selectedFaces().size(), 1);
    EXPECT_NEAR(f.mesh()->faceNormal(f.selectedFaces().first())[2], 1.0f, 1e-5f);
    // The preview stays off the host's undo stack; only the accept pushes a step.
    EXPECT_TRUE(f.host.pushed.isEmpty());

    f.accept();
    ASSERT_EQ(f.host.pushed, QStringList {QStringLiteral("Extrude Face")});
    EXPECT_EQ(f.host.stack.count(), 1);
    EXPECT_NEAR(f.topZ(), 2.0f, 1e-5f);
    EXPECT_EQ(f.mesh()->faceCount(), 10);
    ASSERT_EQ(f.selectedFaces().size(), 1);
    // Taken from the selection after the accept, since the cap's id need not be the one the
    // preview had.
    const int cap = f.selectedFaces().first();
    for (const std::vector<float> &corner : cornersOf(*f.mesh(), cap))
        EXPECT_NEAR(corner[2], 2.0f, 1e-5f);
    // No face keeps the selected mark.
    std::vector<Facetry::FaceHandle> marked;
    f.mesh()->getSelectedFaces(marked, true);
    EXPECT_TRUE(marked.empty());

    // Values changed in the panel after the push are not used by later runs.
    f.params->setFloatParam(QStringLiteral("extrusion"), 4.0f, 0);
    f.host.stack.undo();
    EXPECT_EQ(positionsOf(*f.mesh()), positionsOf(f.original));
    EXPECT_EQ(f.mesh()->faceCount(), 6);
    f.host.stack.redo();
    EXPECT_NEAR(f.topZ(), 2.0f, 1e-5f);
    EXPECT_EQ(f.mesh()->faceCount(), 10);
}

// An untouched run still pushes a step when accepted. With an extrusion of 0 the top stays at z =
// 1, and undo must still bring back the six original faces.
TEST(ExtrudeFaceTool, AcceptWithoutAChangeCommitsAnExtrusionOfZero)
{
    Fixture f(MeshEditorTest::makeCube(), {TopFace});
    f.start();
    f.accept();
    ASSERT_EQ(f.host.pushed, QStringList {QStringLiteral("Extrude Face")});
    EXPECT_NEAR(f.topZ(), 1.0f, 1e-6f);
    f.host.stack.undo();
    EXPECT_EQ(positionsOf(*f.mesh()), positionsOf(f.original));
    EXPECT_EQ(f.mesh()->faceCount(), 6);
}

TEST(ExtrudeFaceTool, CancelRestoresTheMeshAndTheSelection)
{
    Fixture f(MeshEditorTest::makeCube(), {TopFace});
    // Kept as corner positions, because the restored selection is checked by where its face lies
    // and not by its id.
    const std::vector<std::vector<float>> top = cornersOf(f.original, TopFace);
    f.start();
    f.params->setFloatParam(QStringLiteral("extrusion"), 0.5f, 0);
    f.params->setFloatParam(QStringLiteral("bevel"), 0.25f, 0);
    f.cancel();
    EXPECT_TRUE(f.host.pushed.isEmpty());
    EXPECT_EQ(f.host.stack.count(), 0);
    EXPECT_EQ(positionsOf(*f.mesh()), positionsOf(f.original));
    EXPECT_EQ(f.mesh()->faceCount(), 6);
    ASSERT_EQ(f.selectedFaces().size(), 1);
    EXPECT_EQ(cornersOf(*f.mesh(), f.selectedFaces().first()), top);
    // The dispatcher lost its subscriber and the host heard of the change.
    EXPECT_EQ(f.dispatcher.subscribed, nullptr);
    // The start accounts for one change, so the two parameter edits and the cancel together add
    // just one more.
    EXPECT_EQ(f.host.changes, 2);
}

TEST(ExtrudeFaceTool, IsolatedExtrudesFaceByFace)
{
    // Two neighbouring quads of a sheet: joined, their caps share the two corners of the middle
    // edge; one by one, each cap has corners of its own.
    for (int isolated : {0, 1}) {
        SCOPED_TRACE(isolated);
        Fixture f(MeshEditorTest::makeSheet(2), {0, 1});
        f.start();
        f.params->setIntParam(QStringLiteral("isolated"), isolated, 0);
        f.params->setFloatParam(QStringLiteral("extrusion"), 1.0f, 0);
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "preview" : "accepted");
            // Read again in each pass: the first looks at the live preview, the second at the mesh
            // after the accept, and both must give the same count.
            const QList<int> caps = f.selectedFaces();
            ASSERT_EQ(caps.size(), 2);
            std::set<int> corners;
            for (int cap : caps) {
                const Facetry::FaceT<Facetry::VertexHandle> loop = f.mesh()->face(cap);
                for (int i = 0; i < loop.vertexCount(); ++i)
                    corners.insert(loop.v(i).idx());
            }
            // The set keeps distinct vertex indices. Two quads have 2 * 4 = 8 corners; joined caps
            // share the 2 on the middle edge, which leaves 6.
            EXPECT_EQ(int(corners.size()), isolated ? 8 : 6);
            if (pass == 0)
                f.accept();
        }
        ASSERT_EQ(f.host.pushed, QStringList {QStringLiteral("Extrude Face")});
    }
}

TEST(ExtrudeFaceTool, ASecondRunExtrudesTheCaps)
{
    Fixture f(MeshEditorTest::makeCube(), {TopFace});
    f.start();
    f.params->setFloatParam(QStringLiteral("extrusion"), 1.0f, 0);
    f.accept();
    // The accept has already destroyed the tool, so nothing uses the container any more. The new
    // one starts from the defaults, and the first run's extrusion of 1 does not carry over.
    delete f.params;
    f.params = nullptr;
    // The selection is not set again: this run works on the cap the first accept left selected, so
    // the heights add up to 1 + 1 + 0.5 = 2.5.
    f.start();
    f.params->setFloatParam(QStringLiteral("extrusion"), 0.5f, 0);
    f.accept();
    EXPECT_EQ(f.host.pushed,
        (QStringList {QStringLiteral("Extrude Face"), QStringLiteral("Extrude Face")}));
    EXPECT_NEAR(f.topZ(), 2.5f, 1e-5f);
    f.host.stack.undo();
    EXPECT_NEAR(f.topZ(), 2.0f, 1e-5f);
    f.host.stack.undo();
    EXPECT_EQ(positionsOf(*f.mesh()), positionsOf(f.original));

    // A second run cancelled leaves no step.
    f.host.stack.redo();
    // Clears the two step names recorded so far, so that the check for an empty list covers the
    // cancelled run alone.
    f.host.resetCounts();
    MeshToolTest::sharedOf(f.object.editor)->selection.faces = {TopFace};
    delete f.params;
    f.params = nullptr;
    f.start();
    f.params->setFloatParam(QStringLiteral("extrusion"), 0.5f, 0);
    f.cancel();
    EXPECT_TRUE(f.host.pushed.isEmpty());
    // One step is applied and one is undone but can still be redone; the cancelled run leaves both
    // in place.
    EXPECT_EQ(f.host.stack.count(), 2);
}

TEST(ExtrudeFaceTool, AMarkLeftOnAnotherFaceDoesNotJoin)
{
    Fixture f(MeshEditorTest::makeCube(), {TopFace});
    // A mark an earlier use may have left on the bottom face.
    f.mesh()->setFaceStatus(0, Facetry::StatusInfo(Facetry::StatusInfo::Selected));
    f.start();
    f.params->setFloatParam(QStringLiteral("extrusion"), 0.5f, 0);
    f.params->setFloatParam(QStringLiteral("extrusion"), 1.0f, 0);
    // Only the top went out: the bottom stays at z = 0 and nothing lies below it.
    EXPECT_EQ(f.mesh()->vertexCount(), 12);
    // One extruded face gives 6 + 4 = 10 faces and 8 + 4 = 12 vertices. With the bottom joining in
    // it would be 14 and 16, and the lowest point would lie at z = -1.
    EXPECT_EQ(f.mesh()->faceCount(), 10);
    float lowest = 1e9f;
    for (int i = 0; i < f.mesh()->vertexCount(); ++i)
        lowest = std::min(lowest, f.mesh()->vertex(i)[2]);
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(f.selectedFaces().size(), 1);
}

TEST(ExtrudeFaceTool, SelectedIdsThatNameNoFaceAreLeftOut)
{
    // The valid id stands between one that is too high and one that is negative, so the tool can
    // rely neither on the first entry nor on an upper bound check alone.
    Fixture f(MeshEditorTest::makeCube(), {99, SideFace, -3});
    f.start();
    // The frame follows the first face that exists: normal (1, 0, 0).
    EXPECT_NEAR(f.tool->handleTransform.rotation[1], 0.0f, 1e-4f);
    f.params->setFloatParam(QStringLiteral("extrusion"), 1.0f, 0);
    // Only the one valid face goes out, 6 + 4 faces, and its cap moves from x = 1 to x = 2.
    EXPECT_EQ(f.mesh()->faceCount(), 10);
    f.accept();
    ASSERT_EQ(f.host.pushed, QStringList {QStringLiteral("Extrude Face")});
    EXPECT_EQ(f.mesh()->faceCount(), 10);
    float highestX = -1e9f;
    for (int i = 0; i < f.mesh()->vertexCount(); ++i)
        highestX = std::max(highestX, f.mesh()->vertex(i)[0]);
    EXPECT_NEAR(highestX, 2.0f, 1e-5f);
}

TEST(ExtrudeFaceTool, ANodeThatIsGoneIsLeftAlone)
{
    Fixture f(MeshEditorTest::makeCube(), {TopFace});
    f.start();
    // Held here so that the mesh can still be inspected after its node has been removed from the
    // graph.
    const MeshPtr mesh = f.mesh();
    f.object.graph->removeNode(f.object.editor);
    // The removed node must not be reached through the fixture again, so from here on the test
    // uses its own mesh pointer.
    f.object.editor = nullptr;
    EXPECT_FALSE(f.tool->nodeValid());
    // An edit in the panel after the node is gone must leave the mesh at its six faces.
    f.params->setFloatParam(QStringLiteral("extrusion"), 1.0f, 0);
    EXPECT_EQ(mesh->faceCount(), 6);
    // Resets the counters so that the redraw below belongs to the end of the run alone. That end
    // pushes no step, yet still redraws once and gives up the event subscription.
    f.host.resetCounts();
    f.accept();
    EXPECT_TRUE(f.host.pushed.isEmpty());
    EXPECT_EQ(f.host.redraws, 1);
    EXPECT_EQ(f.dispatcher.subscribed, nullptr);
}
