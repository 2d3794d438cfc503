// The mesh editor node apart from its scene element: its type and registration, parameters and
// help, the box preview, smoothing, the refresh after outside edits, clearing, the input link and
// the world box of named areas.

#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"
#include "lton_modellingtypes.h"

#include "mesheditortestsupport.h"
#include "meshsourcenodes.h"

#include "nodetransform.h"
#include "tracerecords.h"
#include "tracertypes.h"

#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_nodetypes.h"
#include "lton_transformpath.h"

#include "ltn_terminal.h"

#include "ltu_boundingbox.h"
#include "ltu_params_numgroup.h"
#include "ltu_vector.h"

#include "FacetryElementCommands.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <cmath>
#include <memory>

using LTOVNodes::NodeMeshEditor;
using MeshEditorTest::EventRecorder;
using MeshEditorTest::makeBox;
using MeshEditorTest::makeCube;
using MeshEditorTest::MeshPtr;
using MeshSourceTest::FixedMeshShape;
using MeshSourceTest::SourceNode;
using Shared = LTOVNodes::MeshEditorDrawer::MeshEditorShared;
using VAZevir::Point;

namespace {

// Shared setup and two readers for state that the node's own interface does not hand out directly:
// the angle kept in the mesh kernel and the drawer's data for a node.
class MeshEditorNodeTest : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite, so the node type already has its factories
    // when a test builds an editor or looks up its record.
    static void SetUpTestSuite()
    {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
    }

    // The smoothing angle stored on a mesh (degrees); -1 when the mesh has none.
    static float storedSmoothingAngle(const MeshPtr &mesh)
    {
        const Facetry::MeshKernel &kernel = mesh->getMeshData().data();
        OpenMesh::MPropHandleT<float> angle;
        // The lookup goes by name and value type and fails if the mesh never got the property. It
        // is a mesh property, one value for the whole mesh, so reading it takes no element handle.
        if (!kernel.get_property_handle(angle, Facetry::MeshPropertyName::smoothShadingAngle))
            return -1.0f;
        return kernel.property(angle);
    }

    static Shared *sharedOf(NodeMeshEditor &node)
    {
        return LTOVNodes::DrawerSingleton::instance().getSharedData<Shared>(&node).data();
    }
};

} // namespace

TEST_F(MeshEditorNodeTest, TypeIsTheBuiltInRecordWithTheModellingFactories)
{
    const LTOVNodes::OVNodeDescriptor *record = LTOVNodes::BuiltinNodeTypes::find(
        QUuid(QStringLiteral("6418da0a-0742-4426-9bc6-52ccee696555")));
    ASSERT_NE(record, nullptr);
    // Addresses are compared, not contents: the class's descriptor has to be the table entry
    // itself, so that factories filled in by the registration are seen through both.
    EXPECT_EQ(&NodeMeshEditor::m_descriptor, record);
    EXPECT_EQ(record->path, QStringLiteral("geometry.modifier.mesheditor"));
    EXPECT_EQ(record->caption, QStringLiteral("Mesh Editor"));
    EXPECT_TRUE(record->info.isEmpty());
    EXPECT_EQ(record->create, &NodeMeshEditor::create);
    EXPECT_EQ(record->drawerFactory, &LTOVNodes::MeshEditorDrawer::create);
    // The sixth of the types every root offers.
    ASSERT_GE(LTOVNodes::BuiltinNodeTypes::list().size(), 6);
    EXPECT_EQ(LTOVNodes::BuiltinNodeTypes::list().at(5), record);

    // A second registration changes nothing; a graph makes the node by its type name.
    LTOVNodes::registerModellingTypes();
    EXPECT_EQ(record->create, &NodeMeshEditor::create);
    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
    LTNodes::Node *made = object->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1);
    ASSERT_NE(made, nullptr);
    auto *scene = dynamic_cast<LTOVNodes::OVNode *>(made);
    ASSERT_NE(scene, nullptr);
    // The casts from *scene run conversion operators of OVNode rather than plain pointer casts.
    // The const and non-const forms have to lead to the same object, which the comparisons below
    // check.
    auto *editor = static_cast<NodeMeshEditor *>(*scene);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(made->descriptor(), record);
    // objectPtr() is untyped, so it must hold exactly the NodeMeshEditor address. The address of a
    // base class subobject could differ from it and would break a cast back.
    EXPECT_EQ(made->objectPtr(), static_cast<void *>(editor));
    EXPECT_EQ(static_cast<const NodeMeshEditor *>(*static_cast<const LTOVNodes::OVNode *>(scene)),
        editor);
    EXPECT_EQ(static_cast<LTOVNodes::MeshNode *>(*scene), editor);

    // The graph helpers find the node's drawer state by the type's uuid.
    LTOVNodes::DrawerSharedData<Shared> shared
        = LTOVNodes::GraphUtils::takeSharedData<NodeMeshEditor, Shared>(object);
    ASSERT_NE(shared.data(), nullptr);
    EXPECT_EQ(shared.data(), sharedOf(*editor));
}

TEST_F(MeshEditorNodeTest, NewNodeHasItsTerminalsListsAndHelp)
{
    NodeMeshEditor node(7);
    EXPECT_EQ(node.graphUid(), 7);
    ASSERT_EQ(node.numTerminals(), 2);
    EXPECT_EQ(node.terminal(0)->name(), QStringLiteral("in"));
    // Each terminal connects in one direction: the input has no outgoing flags and the output no
    // incoming ones.
    EXPECT_EQ(node.terminal(0)->inConnectFlags(), 8u);
    EXPECT_EQ(node.terminal(0)->outConnectFlags(), 0u);
    EXPECT_EQ(node.terminal(1)->name(), QStringLiteral("out"));
    EXPECT_EQ(node.terminal(1)->inConnectFlags(), 0u);
    EXPECT_EQ(node.terminal(1)->outConnectFlags(), 9u);

    VAZevir::IParameterContainer *params = node.paramContainer();
    EXPECT_EQ(params->name(), QStringLiteral("geometry.modifier.mesheditor"));
    const QList<VAZevir::ParameterList> &lists = params->paramLists();
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists.at(0).name, QStringLiteral("General settings"));
    EXPECT_TRUE(lists.at(0).active);
    EXPECT_EQ(lists.at(1).name, QStringLiteral("mesh"));
    // Rows are padded with nullptr, which ends the inner loop. Position counts as well as name,
    // since each parameter is read by index; further parameters after the named ones are allowed.
    const char *const names[2][3] = {
        {"generalBox", "showAsBox", nullptr}, {"meshBox", "smoothShading", "edgeSmoothingAngle"}};
    for (int l = 0; l < 2; ++l) {
        for (int p = 0; p < 3 && names[l][p]; ++p) {
            SCOPED_TRACE(names[l][p]);
            ASSERT_GT(lists.at(l).parameters.size(), p);
            const VAZevir::Parameter *parameter = lists.at(l).parameters.at(p);
            EXPECT_EQ(parameter->name(), QLatin1String(names[l][p]));
            // The shape's parameters report to the node's container now.
            EXPECT_EQ(parameter->container(), params);
        }
    }
    EXPECT_EQ(params->getIntParam(QStringLiteral("showAsBox"), 0), 0);
    EXPECT_EQ(params->getIntParam(QStringLiteral("smoothShading"), 0), 1);
    EXPECT_EQ(params->getFloatParam(QStringLiteral("edgeSmoothingAngle"), 0), 45.0f);

    const VAZevir::HelpItem &help = params->helpItem();
    EXPECT_EQ(help.title(), QStringLiteral("Mesh Editor"));
    EXPECT_TRUE(help.body().startsWith(QStringLiteral("The node for direct mesh editing.")));
    ASSERT_EQ(help.links().size(), 3);
    const char *const titles[] = {"Face", "Edge", "Vertex"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(help.links().at(i).name(), QLatin1String(titles[i]));
        const QUrl url = help.links().at(i).url();
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
        EXPECT_TRUE(url.path().contains(QLatin1String(titles[i]))) << qPrintable(url.toString());
    }

    // A new node already owns an empty mesh, whereas the base mesh is a null pointer until
    // something sets it. Code using the latter has to check it first.
    EXPECT_EQ(node.mesh()->vertexCount(), 0);
    EXPECT_FALSE(bool(node.base_mesh()));
    EXPECT_EQ(node.subdivIterations, 0);
    EXPECT_TRUE(node.areas().isEmpty());
    ASSERT_TRUE(bool(node.commandManager));
    EXPECT_TRUE(node.commandManager->empty());
    EXPECT_EQ(node.previewMesh().ptr(), node.mesh().ptr());
}

TEST_F(MeshEditorNodeTest, CommandHistoryKeepsEveryStep)
{
    // Far more steps than a bounded history of 100 would keep: undoing them all must reach the
    // first, or a scene undo entry would replay another entry's step.
    NodeMeshEditor node(1);
    const int steps = 150;
    for (int i = 0; i < steps; ++i) {
        // Each step goes through the command manager rather than straight to the mesh, so that it
        // lands in the history that is counted and undone below.
        Facetry::SharedPointer<Facetry::Command> add(
            new Facetry::AddVertexCmd(node.mesh(), Facetry::Vec3(float(i), 0.0f, 0.0f), "Add"));
        ASSERT_TRUE(node.commandManager->execute(add, nullptr));
    }
    EXPECT_EQ(node.mesh()->vertexCount(), steps);
    EXPECT_EQ(int(node.commandManager->undoCommandsCount()), steps);
    int undone = 0;
    // Counts successful undos only. The loop ends when nothing is left to undo or when an undo
    // fails, and a failure would leave the count below 150.
    while (node.commandManager->canUndo() && node.commandManager->undo(nullptr))
        ++undone;
    EXPECT_EQ(undone, steps);
    int live = 0;
    const Facetry::MeshKernel &kernel = node.mesh()->getMeshData().data();
    // This range also visits vertices that are marked deleted but still stored in the kernel, so
    // the live ones are counted by their status and not by the size of the vertex array.
    for (auto v : kernel.vertices())
        live += kernel.status(v).deleted() ? 0 : 1;
    EXPECT_EQ(live, 0);
}

TEST_F(MeshEditorNodeTest, ShowAsBoxPreviewsTheBoxAroundTheMesh)
{
    NodeMeshEditor node(1);
    EventRecorder recorder;
    recorder.subscribe(&node);
    Shared *shared = sharedOf(node);
    ASSERT_NE(shared, nullptr);
    // Cleared first, so that finding it set afterwards proves the parameter change marked the
    // buffers. The same is done before switching the box off.
    shared->dirty = false;

    // On with an empty mesh: the unit cube about the origin; mesh() stays empty.
    ASSERT_EQ(node.paramContainer()->setIntParam(QStringLiteral("showAsBox"), 1), 1);
    EXPECT_TRUE(node.showsAsBox());
    EXPECT_TRUE(shared->dirty);
    MeshPtr box = node.previewMesh();
    ASSERT_NE(box.ptr(), node.mesh().ptr());
    EXPECT_EQ(node.mesh()->vertexCount(), 0);
    ASSERT_EQ(box->vertexCount(), 8);
    ASSERT_EQ(box->faceCount(), 6);
    EXPECT_EQ(box->vertex(0), Facetry::Vec3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(box->vertex(7), Facetry::Vec3(0.5f, 0.5f, 0.5f));

    // A new state read while it is on builds the box of the mesh: corners in the order c0 ... c7,
    // every face normal pointing away from the centre.
    node.setMesh(makeBox(1.0f, 2.0f, 3.0f, 4.0f, 6.0f, 8.0f));
    // The null argument stands for a change of no particular parameter, as after reading a state;
    // with the box switched on it rebuilds the preview from the mesh just set.
    node.paramChanged(nullptr);
    box = node.previewMesh();
    ASSERT_EQ(box->vertexCount(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const Facetry::Vec3 c = box->vertex(i);
        // The corner number is a bit pattern: bit 0 picks the x limit, bit 1 the y limit, bit 2
        // the z limit. Corner 5 has bits 0 and 2 set, so it is (4, 2, 8).
        EXPECT_EQ(c, Facetry::Vec3(i & 1 ? 4.0f : 1.0f, i & 2 ? 6.0f : 2.0f, i & 4 ? 8.0f : 3.0f));
    }
    // The midpoint of the limits, such as (1 + 4) / 2 = 2.5 in x.
    const Facetry::Vec3 centre(2.5f, 4.0f, 5.5f);
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        const Facetry::FaceT<Facetry::VertexHandle> face = box->face(f);
        ASSERT_EQ(face.vertexCount(), 4);
        Facetry::Vec3 middle(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < 4; ++k)
            middle += box->vertex(face.v(k));
        middle /= 4.0f;
        // The product of two vectors is their dot product, positive when the normal points
        // outwards. For the side at x = 4 the middle lies (1.5, 0, 0) from the centre, so an
        // outward normal gives 1.5 and a reversed winding -1.5.
        EXPECT_GT(box->faceNormal(f) * (middle - centre), 0.0f);
    }
    EXPECT_EQ(node.previewBounds().min.x(), 1.0f);
    EXPECT_EQ(node.previewBounds().max.z(), 8.0f);

    // Edits do not rebuild the box while it is on.
    node.mesh()->setVertex(Facetry::VertexHandle(7), Facetry::Vec3(9.0f, 9.0f, 9.0f));
    node.meshUpdated();
    EXPECT_EQ(node.previewMesh()->vertex(7), Facetry::Vec3(4.0f, 6.0f, 8.0f));

    // Off: the mesh again; the box mesh keeps its last box.
    shared->dirty = false;
    ASSERT_EQ(node.paramContainer()->setIntParam(QStringLiteral("showAsBox"), 0), 1);
    EXPECT_TRUE(shared->dirty);
    EXPECT_EQ(node.previewMesh().ptr(), node.mesh().ptr());
    // The handle taken earlier still refers to the box mesh, which makes its content readable
    // after the preview has gone back to the edited mesh.
    EXPECT_EQ(box->vertex(7), Facetry::Vec3(4.0f, 6.0f, 8.0f));
    // No smoothing event for the box switch.
    EXPECT_EQ(recorder.count(LTNodes::NodeSubscriber::DisplayChanged), 0);
    // The recorder is declared after the node and so destroyed before it; it is detached while
    // both still exist.
    recorder.unsubscribe(&node);
}

TEST_F(MeshEditorNodeTest, SmoothingChangesReachTheMeshInDegrees)
{
    NodeMeshEditor node(1);
    node.setMesh(makeCube());
    EventRecorder recorder;
    recorder.subscribe(&node);

    ASSERT_EQ(
        node.paramContainer()->setFloatParam(QStringLiteral("edgeSmoothingAngle"), 90.0f, 0), 1);
    EXPECT_EQ(node.edgeSmoothingAngle(), 90.0f);
    // The parameter's value arrives unconverted: 90 stays 90, where radians would give about 1.57.
    EXPECT_EQ(storedSmoothingAngle(node.mesh()), 90.0f);
    EXPECT_EQ(recorder.count(LTNodes::NodeSubscriber::DisplayChanged), 1);

    // Switching smooth shading re-applies the angle to a mesh that lost it.
    node.mesh()->setSmoothShadingAngle(10.0f);
    ASSERT_EQ(node.paramContainer()->setIntParam(QStringLiteral("smoothShading"), 0), 1);
    EXPECT_EQ(storedSmoothingAngle(node.mesh()), 90.0f);
    EXPECT_EQ(recorder.count(LTNodes::NodeSubscriber::DisplayChanged), 2);
    recorder.unsubscribe(&node);
}

TEST_F(MeshEditorNodeTest, MeshUpdatedRefreshesNormalsTreeSubscribersAndBuffers)
{
    NodeMeshEditor node(1);
    node.setMesh(makeCube());
    Shared *shared = sharedOf(node);
    ASSERT_NE(shared, nullptr);
    // The flag is cleared and the recorder subscribed after setMesh(), so whatever is seen below
    // comes from the later steps and not from setting the mesh.
    shared->dirty = false;
    EventRecorder recorder;
    recorder.subscribe(&node);

    // The top face (face 5, z = 1) lifted to z = 3 outside the commands.
    for (int v : {4, 5, 6, 7}) {
        Facetry::Vec3 p = node.mesh()->vertex(v);
        p[2] = 3.0f;
        // Moving vertices directly bypasses the refresh the node does for its own changes;
        // meshUpdated() is the call that has to follow such an edit.
        node.mesh()->setVertex(Facetry::VertexHandle(v), p);
    }
    node.meshUpdated();
    EXPECT_NEAR(node.mesh()->faceNormal(5)[2], 1.0f, 1e-5f);
    LTTracer::HitRecord record;
    const VAZevir::Ray down(Point(0.5f, 0.5f, 10.0f), VAZevir::Vector(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(node.hit(down, record, -1), 1);
    // From z = 10 down to the lifted face at z = 3 is 7. A search tree still holding the old face
    // at z = 1 would report 9.
    EXPECT_NEAR(record.distance, 7.0f, 1e-4f);
    EXPECT_EQ(recorder.count(LTNodes::NodeSubscriber::ContentChanged), 1);
    EXPECT_TRUE(shared->dirty);
    recorder.unsubscribe(&node);
}

TEST_F(MeshEditorNodeTest, ClearEmptiesTheMeshAndDropsTheSubdivision)
{
    NodeMeshEditor node(1);
    node.setMesh(makeCube());
    // The subdivision state is set by hand, without running a subdivision, since clear() has to
    // drop it whatever produced it.
    node.baseMesh = makeCube();
    node.subdivIterations = 2;
    const MeshPtr held = node.mesh();
    node.clear();
    // The mesh is emptied in place rather than replaced, so handles taken before the call go on
    // referring to the node's mesh and see it empty.
    EXPECT_EQ(node.mesh().ptr(), held.ptr());
    EXPECT_EQ(node.mesh()->vertexCount(), 0);
    EXPECT_EQ(node.mesh()->faceCount(), 0);
    EXPECT_FALSE(bool(node.base_mesh()));
    EXPECT_EQ(node.subdivIterations, 0);
    LTTracer::HitRecord record;
    // This ray runs through the middle of the cube that was there. No hit means the search tree
    // was emptied along with the mesh.
    EXPECT_EQ(node.hit(VAZevir::Ray(Point(0.5f, 0.5f, 10.0f), VAZevir::Vector(0.0f, 0.0f, -1.0f)),
                  record, -1),
        0);
}

TEST_F(MeshEditorNodeTest, UnlinkingTheInputKeepsTheMeshAndRelinkingCopiesAnew)
{
    const MeshPtr sourceMesh = makeCube();
    FixedMeshShape shape(sourceMesh);
    SourceNode source(&shape);
    NodeMeshEditor node(1);
    LTNodes::Terminal *in = node.getTerminal(QStringLiteral("in"));
    LTNodes::Terminal *out = source.getTerminal(QStringLiteral("out"));
    ASSERT_EQ(in->connect(out), 0);
    const MeshPtr copy = node.mesh();
    // Linking copies: the node gets a mesh object of its own with the source's six faces, so
    // editing it does not alter the source.
    EXPECT_NE(copy.ptr(), sourceMesh.ptr());
    EXPECT_EQ(copy->faceCount(), 6);
    EXPECT_EQ(node.sourceGeometricNode(), &source);

    // Unlinking clears the references to the source node and its shape but leaves the copied mesh
    // in place.
    in->disconnectAll(false);
    EXPECT_EQ(node.mesh().ptr(), copy.ptr());
    EXPECT_EQ(node.mesh()->faceCount(), 6);
    EXPECT_EQ(node.sourceGeometricNode(), nullptr);
    EXPECT_EQ(node.sourceMeshShape(), nullptr);

    // The source changed meanwhile: a new link takes a fresh copy of it.
    sourceMesh->setVertex(Facetry::VertexHandle(0), Facetry::Vec3(-5.0f, 0.0f, 0.0f));
    ASSERT_EQ(in->connect(out), 0);
    // The handle kept in copy holds the first mesh alive, so its address cannot be reused and a
    // different pointer really means a new mesh.
    EXPECT_NE(node.mesh().ptr(), copy.ptr());
    EXPECT_EQ(node.mesh()->vertex(0), Facetry::Vec3(-5.0f, 0.0f, 0.0f));
    in->disconnectAll(false);
}

TEST_F(MeshEditorNodeTest, AreaBoxGivesTheWorldBoxAndMeanNormalOfUsableFaces)
{
    // The unit cube, faces 0 (z = 0, normal -z), 2 (x = 1, +x), 5 (z = 1, +z).
    struct Case
    {
        const char *name;
        QList<int> faces;
        bool moved; // placed by a transform that shifts by (10, 20, 30)
        bool withNormal;
        int result;
        Point min, max; // for result 0
        VAZevir::Vector normal;
    };
    // The normals (1, 0, 0) and (0, 0, 1) add up to (1, 0, 1), of length √2; dividing by it leaves
    // about 0.7071 in x and z.
    const float h = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        // Faces 2 and 5 span x 0..1 (face 5) and the x = 1 side: the whole cube in y, x 0..1,
        // z 0..1; normals (1, 0, 0) + (0, 0, 1) normalised.
        {"two faces", {2, 5}, false, true, 0, Point(0, 0, 0), Point(1, 1, 1),
            VAZevir::Vector(h, 0, h)},
        // The same faces placed by the transform: the box moves, the normal stays.
        {"moved", {2, 5}, true, true, 0, Point(10, 20, 30), Point(11, 21, 31),
            VAZevir::Vector(h, 0, h)},
        // Indices at the face count and below 0 are skipped; face 0 alone remains.
        {"bad indices skipped", {6, -1, 0}, false, true, 0, Point(0, 0, 0), Point(1, 1, 0),
            VAZevir::Vector(0, 0, -1)},
        {"no normal asked", {5}, false, false, 0, Point(0, 0, 1), Point(1, 1, 1),
            VAZevir::Vector(0, 0, 0)},
        {"no usable face", {6, -3}, false, true, -1, Point(0, 0, 0), Point(0, 0, 0),
            VAZevir::Vector(0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Paths, nodes and links are built anew for each case, so no placement carries over from
        // one to the next.
        LTOVNodes::TransformPathList paths;
        NodeMeshEditor node(1);
        LTTracer::NodeTransform transform(2);
        node.setMesh(makeCube());
        node.areas().insert(QStringLiteral("a"), c.faces);
        const float shift[3] = {10.0f, 20.0f, 30.0f};
        transform.paramContainer()->setFloatGroupParam(QStringLiteral("position"), shift);
        ASSERT_EQ(transform.getTerminal(QStringLiteral("in"))
                      ->connect(node.getTerminal(QStringLiteral("out"))),
            0);
        // The starting node decides the placement. From the transform, the path to the editor
        // includes its shift; from the editor itself it does not, although the transform is linked
        // in both cases.
        LTOVNodes::GraphUtils::calculateTransPaths(paths,
            c.moved ? static_cast<LTOVNodes::OVNode *>(&transform)
                    : static_cast<LTOVNodes::OVNode *>(&node));
        // areaBox() gives a world box and so depends on these paths; without any, the results
        // below would say nothing about the placement.
        ASSERT_FALSE(node.transPathRefs().isEmpty());

        VAZevir::BoundingBox box;
        // Neither the expected boxes nor the empty box use these limits, so a call that left the
        // outputs alone would be noticed.
        box.set(Point(-7, -7, -7), Point(7, 7, 7));
        VAZevir::Vector normal(5, 5, 5);
        const int result = node.areaBox(QStringLiteral("a"), box, c.withNormal ? &normal : nullptr);
        EXPECT_EQ(result, c.result);
        if (c.result == 0) {
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(box.min[axis], c.min[axis], 1e-5f) << axis;
                EXPECT_NEAR(box.max[axis], c.max[axis], 1e-5f) << axis;
            }
        } else {
            // Reset to the empty box.
            EXPECT_EQ(box.min.x(), 1000000.0f);
            EXPECT_EQ(box.max.x(), -1000000.0f);
        }
        if (c.withNormal && c.result == 0) {
            EXPECT_NEAR(normal.x(), c.normal.x(), 1e-5f);
            EXPECT_NEAR(normal.y(), c.normal.y(), 1e-5f);
            EXPECT_NEAR(normal.z(), c.normal.z(), 1e-5f);
        } else if (!c.withNormal) {
            EXPECT_EQ(normal.x(), 5.0f);
        }
        // The link and the path references are dropped while the paths and both nodes still exist,
        // before the end of the case destroys them.
        transform.getTerminal(QStringLiteral("in"))->disconnectAll(false);
        node.transPathRefs().clear();
        transform.transPathRefs().clear();
    }
}

TEST_F(MeshEditorNodeTest, AreaBoxRefusesUnknownAndEmptyAreasWithoutTouchingTheOutputs)
{
    NodeMeshEditor node(1);
    node.setMesh(makeCube());
    // One name is absent from the map, the other is present with an empty list. Both give -1
    // before any face is looked at, unlike an area whose faces are all out of range, which resets
    // the box.
    node.areas().insert(QStringLiteral("empty"), QList<int>());
    for (const char *name : {"missing", "empty"}) {
        SCOPED_TRACE(name);
        VAZevir::BoundingBox box;
        box.set(Point(1, 2, 3), Point(4, 5, 6));
        VAZevir::Vector normal(7, 8, 9);
        EXPECT_EQ(node.areaBox(QLatin1String(name), box, &normal), -1);
        // Every component starts with its own value, so the ones sampled here would show a reset
        // or a swapped output.
        EXPECT_EQ(box.min.y(), 2.0f);
        EXPECT_EQ(box.max.z(), 6.0f);
        EXPECT_EQ(normal.z(), 9.0f);
    }
}
