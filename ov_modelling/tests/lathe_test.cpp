// The lathe: its revolution of the first polyline, its stored element and settings, and its tools
// as the host drives them.

#include "linenodetestsupport.h"

#include "lton_lathe.h"

#include "warningcollectingtest.h"

#include "lton_nodetypes.h"
#include "lton_tooltables.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace LineNodeTest;
using Facetry::Vec3;
using LTOVNodes::LatheDrawer;
using LTOVNodes::NodeLathe;
using LTOVNodes::OVNodeGraph;

namespace {

const char EditLineRow[] = "385ca1cd-ca7f-4931-8c6d-9a922cad1e3b";
const char CreateMeshRow[] = "c9c24b25-c098-459f-9428-cd5726ebde19";

const LTOVNodes::ToolDescriptor &row(const char *uuid)
{
    const LTOVNodes::ToolDescriptor *found
        = LTOVNodes::BuiltinTools::find(QUuid(QLatin1String(uuid)));
    EXPECT_TRUE(found) << uuid;
    return *found;
}

const LTOVNodes::ToolDescriptor &mainRow()
{
    return *NodeLathe::m_tools_desc;
}

// Three points off the z axis in the plane y = 0.
Polyline profile()
{
    return line({{1, 0, 0}, {2, 0, 1}, {1, 0, 2}});
}

bool near(const Vec3 &a, const Vec3 &b, float tolerance = 1e-4f)
{
    return std::fabs(a[0] - b[0]) <= tolerance && std::fabs(a[1] - b[1]) <= tolerance
        && std::fabs(a[2] - b[2]) <= tolerance;
}

// Whether some face of the mesh has both vertices as corners.
bool joined(const Facetry::Mesh &mesh, int a, int b)
{
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(f);
        bool hasA = false;
        bool hasB = false;
        for (int j = 0; j < face.vertexCount(); ++j) {
            hasA = hasA || face.v(j).idx() == a;
            hasB = hasB || face.v(j).idx() == b;
        }
        if (hasA && hasB)
            return true;
    }
    return false;
}

// The roots offer the lathe type; one object graph "Object" holds a lathe.
struct LatheScene
{
    LatheScene()
        : root(nullptr, nullptr)
    {
        LofterTest::registerTypes();
        object = root.addSubGraph(-1);
        object->setName(QStringLiteral("Object"));
        lathe = dynamic_cast<NodeLathe *>(
            object->addNode(NodeLathe::m_descriptor.uuid.toString(), -1));
    }

    LatheDrawer::LatheShared &shared() const { return *LatheDrawer::shared(lathe); }

    OVNodeGraph root;
    OVNodeGraph *object = nullptr;
    NodeLathe *lathe = nullptr;
};

class LatheTest : public WarningCollectingTest
{
protected:
    static void SetUpTestSuite() { LofterTest::registerTypes(); }
};

} // namespace

TEST_F(LatheTest, RevolutionCountsFollowTheTurn)
{
    struct Case
    {
        float degrees;
        int segments;
        int vertices;
        int quads;
    };
    // A full turn has one ring per segment and joins the last to the first; any other angle has
    // segments + 1 rings. Either way there are segments strips of (points - 1) quads.
    const Case cases[] = {
        {360.0f, 16, 16 * 3, 16 * 2}, // 16 rings of 3, 16 strips of 2 quads
        {180.0f, 16, 17 * 3, 16 * 2}, // 17 rings, 16 strips
        {359.9f, 16, 17 * 3, 16 * 2}, // not exactly 360: a partial turn
        {0.0f, 16, 17 * 3, 16 * 2}, // every ring on the profile, faces without area
        {90.0f, 1, 2 * 3, 1 * 2},
        {360.0f, 3, 3 * 3, 3 * 2},
    };
    for (const Case &c : cases) {
        NodeLathe node(1);
        node.polylines = {profile()};
        node.degrees = c.degrees;
        node.segments = c.segments;
        ASSERT_TRUE(node.updateMesh());
        EXPECT_EQ(node.mesh()->vertexCount(), c.vertices) << c.degrees;
        EXPECT_EQ(node.mesh()->faceCount(), c.quads) << c.degrees;
        EXPECT_EQ(facesWithCorners(*node.mesh(), 4), c.quads) << c.degrees;
    }
}

// Every angle and segment count of the panel's ranges gives a mesh the kernel holds without
// complaint: each face four distinct corners, every ring's vertices there. A full turn of one
// segment would join the ring to itself and keeps the ring without faces.
TEST_F(LatheTest, EveryTurnAndSegmentCountGivesAValidMesh)
{
    struct Case
    {
        float degrees;
        int segments;
        int points;
        int quads; // -1: only checked for validity
    };
    const Case cases[] = {
        {360.0f, 1, 3, 0}, // one ring of 3, nothing to join it to
        {360.0f, 1, 2, 0},
        {360.0f, 2, 3, -1}, // ring 1 on the far side: the second strip runs back over the first
        {360.0f, 2, 2, -1},
        {360.0f, 3, 3, 3 * 2},
        {0.0f, 1, 3, 1 * 2}, // 2 rings on top of each other
        {0.0f, 25000, 2, 25000}, // the largest count, 25001 rings of 2
        {1.0f, 1, 3, 2},
        {359.9f, 1, 3, 2},
        {360.0f, 25000, 2, 25000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees, " << c.segments << " segments");
        KernelErrorLog errors;
        NodeLathe node(1);
        node.polylines = {c.points == 3 ? profile() : line({{1, 0, 0}, {2, 0, 1}})};
        node.degrees = c.degrees;
        node.segments = c.segments;

        ASSERT_TRUE(node.updateMesh());

        const Facetry::Mesh &mesh = *node.mesh();
        const bool full = c.degrees == 360.0f;
        EXPECT_EQ(mesh.vertexCount(), (full ? c.segments : c.segments + 1) * c.points);
        if (c.quads >= 0)
            EXPECT_EQ(mesh.faceCount(), c.quads);
        EXPECT_EQ(facesWithCorners(mesh, 4), mesh.faceCount());
        EXPECT_EQ(facesWithRepeatedCorners(mesh), 0);
        EXPECT_EQ(node.meshless(), mesh.faceCount() == 0);
        EXPECT_EQ(errors.text(), "");
    }
}

TEST_F(LatheTest, CreateMeshOfAFullTurnOfOneSegmentSaysWhyItMadeNoFaces)
{
    LatheScene scene;
    LofterTest::StackHost host;
    scene.lathe->polylines = {profile()};
    VAZevir::IParameterContainer *out = nullptr;
    ASSERT_EQ(row(CreateMeshRow).status({scene.object}, &out), 2);
    std::unique_ptr<VAZevir::IParameterContainer> panel(out);
    panel->setIntParam(QStringLiteral("segments"), 1);

    std::unique_ptr<LTOVNodes::ITool> tool(
        row(CreateMeshRow).create({scene.object}, nullptr, &host, panel.get()));

    EXPECT_EQ(scene.lathe->mesh()->vertexCount(), 3);
    EXPECT_EQ(scene.lathe->mesh()->faceCount(), 0);
    ASSERT_EQ(host.statusMessages.size(), 1);
    EXPECT_TRUE(host.statusMessages.first().contains(QStringLiteral("at least 2 segments")))
        << host.statusMessages.first().toStdString();

    // Two segments make faces and say nothing.
    panel->setIntParam(QStringLiteral("segments"), 2);
    tool.reset(row(CreateMeshRow).create({scene.object}, nullptr, &host, panel.get()));
    EXPECT_GT(scene.lathe->mesh()->faceCount(), 0);
    EXPECT_EQ(host.statusMessages.size(), 1);
}

TEST_F(LatheTest, FullTurnJoinsTheLastRingToTheFirstAndAHalfTurnDoesNot)
{
    NodeLathe full(1);
    full.polylines = {profile()};
    ASSERT_TRUE(full.updateMesh());
    // Ring 15 starts at vertex 45 and is joined to ring 0.
    EXPECT_TRUE(joined(*full.mesh(), 45, 0));
    // Ring i is the profile turned by i * 22.5 degrees about z: ring 4 is a quarter turn.
    EXPECT_TRUE(near(full.mesh()->vertex(12), Vec3(0, 1, 0)));
    EXPECT_TRUE(near(full.mesh()->vertex(13), Vec3(0, 2, 1)));

    NodeLathe half(1);
    half.polylines = {profile()};
    half.degrees = 180.0f;
    ASSERT_TRUE(half.updateMesh());
    // Ring 16 (vertices 48 to 50) is ring 0 turned by half a turn, and not joined to it.
    EXPECT_TRUE(near(half.mesh()->vertex(48), Vec3(-1, 0, 0)));
    EXPECT_TRUE(near(half.mesh()->vertex(49), Vec3(-2, 0, 1)));
    EXPECT_FALSE(joined(*half.mesh(), 48, 0));
    EXPECT_TRUE(joined(*half.mesh(), 45, 48));

    NodeLathe almost(1);
    almost.polylines = {profile()};
    almost.degrees = 359.9f;
    ASSERT_TRUE(almost.updateMesh());
    EXPECT_TRUE(near(almost.mesh()->vertex(48), Vec3(1, 0, 0), 0.01f));
    EXPECT_FALSE(joined(*almost.mesh(), 48, 0));
}

TEST_F(LatheTest, AxisXKeepsProfilePointsOnTheAxisInPlace)
{
    NodeLathe node(1);
    // Drawn in the xy plane; the first and last points lie on the x axis.
    node.polylines = {line({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}})};
    node.axis = 0;
    node.segments = 8;
    ASSERT_TRUE(node.updateMesh());
    ASSERT_EQ(node.mesh()->vertexCount(), 24);
    for (int ring = 0; ring < 8; ++ring) {
        EXPECT_TRUE(near(node.mesh()->vertex(ring * 3), Vec3(0, 0, 0))) << ring;
        EXPECT_TRUE(near(node.mesh()->vertex(ring * 3 + 2), Vec3(2, 0, 0))) << ring;
        // The middle point circles the x axis at radius 1.
        const Vec3 p = node.mesh()->vertex(ring * 3 + 1);
        EXPECT_NEAR(p[0], 1.0f, 1e-5f);
        EXPECT_NEAR(p[1] * p[1] + p[2] * p[2], 1.0f, 1e-4f);
    }
    // A quarter turn (ring 2) about x right-handed takes +y to +z.
    EXPECT_TRUE(near(node.mesh()->vertex(7), Vec3(1, 0, 1)));
}

TEST_F(LatheTest, ShortProfilesAndMissingOnesGiveWhatTheyCan)
{
    NodeLathe onePoint(1);
    onePoint.polylines = {line({{1, 0, 0}})};
    ASSERT_TRUE(onePoint.updateMesh());
    EXPECT_EQ(onePoint.mesh()->vertexCount(), 16);
    EXPECT_EQ(onePoint.mesh()->faceCount(), 0);

    NodeLathe empty(1);
    empty.polylines = {Polyline()};
    ASSERT_TRUE(empty.updateMesh());
    EXPECT_EQ(empty.mesh()->vertexCount(), 0);

    // No polyline, or no segment: nothing changes.
    NodeLathe none(1);
    none.polylines = {profile()};
    ASSERT_TRUE(none.updateMesh());
    const int vertices = none.mesh()->vertexCount();
    none.segments = 0;
    EXPECT_FALSE(none.updateMesh());
    none.segments = 16;
    none.polylines.clear();
    EXPECT_FALSE(none.updateMesh());
    EXPECT_EQ(none.mesh()->vertexCount(), vertices);
}

TEST_F(LatheTest, StoredNodeKeepsItsMeshButNotItsSettings)
{
    NodeLathe node(1);
    node.polylines = {profile(), line({{0.1f, 0.2f, 0.3f}})};
    node.degrees = 90.0f;
    node.segments = 4;
    node.axis = 1;
    ASSERT_TRUE(node.updateMesh());
    QDomDocument document;
    const QDomElement element = stored(node, document);

    NodeLathe reloaded(1);
    EXPECT_EQ(reloaded.loadState(element), 0);
    EXPECT_TRUE(sameBits(reloaded.polylines, node.polylines));
    ASSERT_EQ(reloaded.mesh()->vertexCount(), 15);
    for (int v = 0; v < 15; ++v)
        EXPECT_EQ(reloaded.mesh()->vertex(v), node.mesh()->vertex(v));
    EXPECT_FLOAT_EQ(reloaded.degrees, 360.0f);
    EXPECT_EQ(reloaded.segments, 16);
    EXPECT_EQ(reloaded.axis, 2);

    // A damaged block keeps the node as it was and the load goes on.
    for (const QString &data : damagedData()) {
        warnings().clear();
        QDomDocument damaged;
        EXPECT_EQ(reloaded.loadStateSpecific(polylinesElement(damaged, data)), 0);
        EXPECT_EQ(reloaded.polylines.size(), 2u);
        EXPECT_EQ(reloaded.mesh()->vertexCount(), 15);
        EXPECT_EQ(warnings().filter(QStringLiteral("Lathe:")).size(), 1) << qPrintable(data);
    }
}

TEST_F(LatheTest, SmoothShadingLeavesTheAngleAlone)
{
    NodeLathe node(1);
    VAZevir::IParameterContainer *params = node.paramContainer();
    const float thirty = 30.0f;
    params->setFloatGroupParam(QStringLiteral("edgeSmoothingAngle"), &thirty);
    struct Case
    {
        const char *parameter;
        float expected;
    };
    const Case cases[]
        = {{nullptr, 30.0f}, {"edgeSmoothingAngle", 30.0f}, {"smoothShading", 10.0f}};
    for (const Case &c : cases) {
        node.mesh()->setSmoothShadingAngle(10.0f);
        node.paramChanged(
            c.parameter ? params->getParamByName(QLatin1String(c.parameter)) : nullptr);
        EXPECT_FLOAT_EQ(smoothingAngleOf(*node.mesh()), c.expected)
            << (c.parameter ? c.parameter : "none");
    }
}

TEST_F(LatheTest, TypeIsOfferedAndItsRowsAreRegistered)
{
    EXPECT_TRUE(LTOVNodes::BuiltinNodeTypes::list().contains(&NodeLathe::m_descriptor));
    for (const char *uuid : {"acf4ba61-9edb-4596-b666-7829f0f44622", EditLineRow, CreateMeshRow})
        EXPECT_TRUE(LTOVNodes::BuiltinTools::isRegistered(QUuid(QLatin1String(uuid)))) << uuid;
    EXPECT_EQ(row(CreateMeshRow).category, QStringLiteral("Tool.Object.Create"));

    LatheScene scene;
    VAZevir::IParameterContainer *out = nullptr;
    EXPECT_EQ(mainRow().status({scene.object}, &out), 2);
    std::unique_ptr<VAZevir::IParameterContainer> container(out);
    EXPECT_EQ(container->name(), QStringLiteral("lathe"));
    EXPECT_EQ(mainRow().status({&scene.root}, nullptr), 1);
    EXPECT_EQ(mainRow().status({scene.root.addSubGraph(-1)}, nullptr), 0);

    for (LTOVNodes::ToolCreateFunction create : {&LTOVNodes::LatheObjectTool::create,
             &LTOVNodes::LatheLineEditorTool::create, &LTOVNodes::LatheCreateMeshTool::create}) {
        warnings().clear();
        EXPECT_EQ(create({}, nullptr, nullptr, nullptr), nullptr);
        ASSERT_EQ(warnings().size(), 1);
        EXPECT_TRUE(warnings().first().endsWith(
            QStringLiteral(" tool creation failed: nodegraph is not specified")));
    }
}

TEST_F(LatheTest, CreateMeshTakesThePanelAndRevolvesTheFirstPolyline)
{
    LatheScene scene;
    LofterTest::StackHost host;
    // Two polylines, the second selected: available, and the first is revolved.
    scene.lathe->polylines = {profile(), line({{5, 0, 0}, {6, 0, 0}, {7, 0, 0}, {8, 0, 0}})};
    scene.shared().selectedPolylines = {1};
    VAZevir::IParameterContainer *out = nullptr;
    EXPECT_EQ(row(CreateMeshRow).status({scene.object}, &out), 2);
    std::unique_ptr<VAZevir::IParameterContainer> panel(out);
    EXPECT_EQ(panel->name(), QStringLiteral("Create Lathe Mesh"));
    EXPECT_EQ(panel->paramLists().first().name, QStringLiteral("Lathe Object"));
    EXPECT_FLOAT_EQ(panel->getFloatParam(QStringLiteral("degrees")), 360.0f);
    EXPECT_EQ(panel->getIntParam(QStringLiteral("segments")), 16);
    EXPECT_EQ(panel->getListParam(QStringLiteral("axis"))->id, 2);

    const float half = 180.0f;
    panel->setFloatGroupParam(QStringLiteral("degrees"), &half);
    panel->setIntParam(QStringLiteral("segments"), 8);
    static_cast<VAZevir::ListParameter *>(panel->getParamByName(QStringLiteral("axis")))
        ->setValue(1, true);

    std::unique_ptr<LTOVNodes::ITool> tool(
        row(CreateMeshRow).create({scene.object}, nullptr, &host, panel.get()));
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
    EXPECT_EQ(host.stack.count(), 0);
    EXPECT_FLOAT_EQ(scene.lathe->degrees, 180.0f);
    EXPECT_EQ(scene.lathe->segments, 8);
    EXPECT_EQ(scene.lathe->axis, 1);
    // 9 rings of the 3-point profile; ring 8 is the half turn about y: (x, y, z) -> (-x, y, -z).
    const Facetry::Mesh &mesh = *scene.lathe->mesh();
    ASSERT_EQ(mesh.vertexCount(), 27);
    EXPECT_TRUE(near(mesh.vertex(24), Vec3(-1, 0, 0)));
    EXPECT_TRUE(near(mesh.vertex(25), Vec3(-2, 0, -1)));

    // A panel without "segments" keeps the node's count.
    VAZevir::ParameterContainer partial(QStringLiteral("partial"), QString());
    VAZevir::ParameterList list(QStringLiteral("Lathe Object"), true);
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("degrees"),
        QStringLiteral("Degrees"), &partial, nullptr, 1, 0.0f, 360.0f, 90.0f, false, 1));
    partial.paramLists().append(list);
    tool.reset(row(CreateMeshRow).create({scene.object}, nullptr, &host, &partial));
    EXPECT_FLOAT_EQ(scene.lathe->degrees, 90.0f);
    EXPECT_EQ(scene.lathe->segments, 8);
    EXPECT_EQ(scene.lathe->axis, 1);
    EXPECT_EQ(scene.lathe->mesh()->vertexCount(), 27);

    // A lathe without polylines keeps its mesh and settings.
    scene.lathe->polylines.clear();
    const Facetry::Mesh *before = scene.lathe->mesh();
    tool.reset(row(CreateMeshRow).create({scene.object}, nullptr, &host, panel.get()));
    EXPECT_EQ(scene.lathe->mesh(), before);
    EXPECT_EQ(scene.lathe->mesh()->vertexCount(), 27);
    EXPECT_FLOAT_EQ(scene.lathe->degrees, 90.0f);
}

TEST_F(LatheTest, LatheObjectUndoAndRedoKeepTheUidsAndEscapeLeavesBothToolsActive)
{
    OVNodeGraph root(nullptr, nullptr);
    LofterTest::StackHost host;
    std::unique_ptr<LTOVNodes::ITool> main(mainRow().create({&root}, nullptr, &host, nullptr));
    ASSERT_EQ(host.stack.count(), 1);
    EXPECT_EQ(host.stack.undoText(), QStringLiteral("Lathe Object"));
    NodeLathe *lathe = static_cast<LTOVNodes::LatheObjectTool *>(main.get())->lathe();
    ASSERT_TRUE(lathe);
    LTNodes::NodeGraph *object = lathe->LTNodes::Node::parentGraph();
    EXPECT_EQ(object->name(), QStringLiteral("Lathe"));
    QList<int> uids;
    for (const LTNodes::Node *node : object->nodeList())
        uids.append(node->graphUid());
    const int objectUid = object->graphUid();

    host.stack.undo();
    EXPECT_EQ(root.numNodes(), 0);
    host.stack.redo();
    ASSERT_EQ(root.findNode(objectUid, false), object);
    QList<int> after;
    for (const LTNodes::Node *node : object->nodeList())
        after.append(node->graphUid());
    // The graph orders its nodes by level again: the same uids, in any order.
    std::sort(uids.begin(), uids.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, uids);

    auto *objectGraph = dynamic_cast<OVNodeGraph *>(object);
    std::unique_ptr<LTOVNodes::ITool> edit(
        row(EditLineRow).create({objectGraph}, nullptr, &host, nullptr));
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->commonEvent(LTOVNodes::EscapeKey, LTOVNodes::EventContext(true), nullptr));
    EXPECT_TRUE(LatheDrawer::shared(lathe)->finished);
    EXPECT_EQ(edit->activeStatus(nullptr, false), 1);
    EXPECT_EQ(main->activeStatus(nullptr, false), 1);
    QList<OVNodeGraph *> reported;
    main->activeStatus(&reported, false);
    EXPECT_EQ(reported, QList<OVNodeGraph *> {objectGraph});

    VAZevir::IParameterContainer *out = nullptr;
    EXPECT_EQ(row(EditLineRow).status({objectGraph}, &out), 2);
    std::unique_ptr<VAZevir::IParameterContainer> params(out);
    EXPECT_EQ(params->helpItem().title(), QStringLiteral("Edit Line (Lathe Tool)"));
}
