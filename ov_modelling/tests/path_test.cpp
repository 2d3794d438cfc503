// The motion path: the node's box, trajectory and stored element, the Motion Path tool as the host
// drives it (a new path or an edited one, its two Escapes, its handles and what it does for
// selections it does not apply to), the new-path step's undo and redo, and Bind Object to Path
// with its undo.

#include "linenodetestsupport.h"

#include "lton_path.h"

#include "warningcollectingtest.h"

#include "lton_nodetypes.h"
#include "lton_tooltables.h"
#include "lton_visibilityflags.h"

#include "ltn_terminal.h"

#include "ltu_boundingbox.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"
#include "ltu_transform.h"

#include "nodetransform.h"
#include "tracerecords.h"

#include "Facetry.pb.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace LineNodeTest;
using Facetry::Vec3;
using LTOVNodes::NodePath;
using LTOVNodes::OVNodeGraph;
using LTOVNodes::PathDrawer;
using LTOVNodes::PathTool;

namespace {

// Passed as text to addNode to make a transform node; the new-path test also parses it as a QUuid
// to find that node by its type.
const char TransformType[] = "e6c96b40-8b7d-47d2-8213-6831dd0ab941";
const char CameraType[] = "449a925b-9dc2-46fc-8ab7-d015a1697119";

// The rows of m_tools_desc are taken by position, so a reordered table would make these tests
// drive the wrong tool. The name checks in
// NodeIsInvisibleToRaysAndOffersItsFirstPolylineAsTrajectory catch such a swap.
const LTOVNodes::ToolDescriptor &motionPathRow()
{
    return NodePath::m_tools_desc[0];
}

const LTOVNodes::ToolDescriptor &bindRow()
{
    return NodePath::m_tools_desc[1];
}

// Compares the bytes, because == takes 0.0f and -0.0f as equal and so could not tell whether the
// sign of a zero survived.
bool sameBitsOf(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// EXPECT_FLOAT_EQ allows a few units in the last place, so a corner computed as 1 - 0.0001 still
// matches the literal 0.9999f. The streamed axis tells which of the six checks failed.
void expectBox(const VAZevir::BoundingBox &box, const Vec3 &min, const Vec3 &max)
{
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_FLOAT_EQ(box.min[axis], min[axis]) << "axis " << axis;
        EXPECT_FLOAT_EQ(box.max[axis], max[axis]) << "axis " << axis;
    }
}

// A click straight down the z axis through (x, y): the line editor puts the point on z = 0.
LTOVNodes::EventContext clickAt(float x, float y)
{
    LTOVNodes::EventContext context;
    // The ray starts at z = 10 and runs parallel to the z axis, so it meets z = 0 at exactly the
    // given x and y. That lets the tests compare stored points with click positions without a
    // tolerance.
    context.ray.origin.set(x, y, 10.0f);
    context.ray.direction.set(0.0f, 0.0f, -1.0f);
    return context;
}

// Gives null if the node is no parameter container instance, or if its "position" is absent or of
// another type. The pointer is borrowed from the node's container.
VAZevir::NumGroupParameter<float> *positionOf(LTNodes::Node *transform)
{
    auto *instance = dynamic_cast<VAZevir::ParameterContainerInstance *>(transform);
    return instance ? dynamic_cast<VAZevir::NumGroupParameter<float> *>(
               instance->paramContainer()->getParamByName(QStringLiteral("position")))
                    : nullptr;
}

// The full stored state of a parameter, to compare before and after.
QString storedState(const VAZevir::Parameter &parameter)
{
    QDomDocument document;
    // The element is a mere wrapper for store() to write into. Its name does not matter, as the
    // two texts being compared are both built here.
    QDomElement element = document.createElement(QStringLiteral("state"));
    document.appendChild(element);
    parameter.store(element, document);
    return document.toString();
}

// A root that offers the path type, an object graph "Cube" ending in a transform node, and a
// path object "Path" made as the Motion Path tool makes it, with a trajectory of three points.
struct PathScene
{
    // Registers the types before the first addNode, which looks nodes up by type id. The fixture
    // registers them too, so registerTypes runs many times in one process and has to tolerate
    // that.
    PathScene()
        : root(nullptr, nullptr)
    {
        LofterTest::registerTypes();
        cube = root.addSubGraph(-1);
        cube->setName(QStringLiteral("Cube"));
        cube->addNode(QLatin1String(TransformType), -1);
        pathObject = root.addSubGraph(-1);
        pathObject->setName(QStringLiteral("Path"));
        // The transform goes in before the path, so the path object ends in its path node, while
        // the cube ends in its transform.
        pathTransform = pathObject->addNode(QLatin1String(TransformType), -1);
        path = dynamic_cast<NodePath *>(
            pathObject->addNode(NodePath::m_descriptor.uuid.toString(), -1));
        path->connect(QStringLiteral("out"), pathTransform, QStringLiteral("in"));
        // Lengths 3 and 4 over 100 frames: keys at 0, 3 / 7 * 99 + 0.5 = 42.9 and 99.
        path->polylines = {line({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}})};
    }

    // Takes whatever node is last at the time of the call. The tests fetch it before binding,
    // since a bind moves the path object into the cube and so changes the cube's list of nodes.
    LTNodes::Node *cubeTransform() const { return cube->lastNode(); }

    // The root is held by value and the pointers below are borrowed from the tree under it. Tests
    // declare the scene first, then the host, then the tool, so that tool and undo stack are
    // destroyed while the graphs they refer to still exist.
    OVNodeGraph root;
    OVNodeGraph *cube = nullptr;
    OVNodeGraph *pathObject = nullptr;
    LTOVNodes::OVNode *pathTransform = nullptr;
    NodePath *path = nullptr;
};

// Registers the types once for the suite, for tests that work on bare nodes and never build a
// PathScene. The base class gathers the warnings that tests read through warnings().
class PathTest : public WarningCollectingTest
{
protected:
    static void SetUpTestSuite() { LofterTest::registerTypes(); }
};

} // namespace

// The node.

TEST_F(PathTest, BoxComesFromTheFirstPolylineWidenedWhereItIsFlat)
{
    struct Case
    {
        const char *name;
        std::vector<Polyline> polylines;
        Vec3 min;
        Vec3 max;
    };
    const Case cases[] = {
        // Both corners at the origin, not widened.
        {"no polylines", {}, {0, 0, 0}, {0, 0, 0}},
        {"an empty first polyline", {Polyline(), line({{5, 5, 5}})}, {0, 0, 0}, {0, 0, 0}},
        // p +- 0.0001 on each axis.
        {"one point", {line({{1, 2, 3}})}, {0.9999f, 1.9999f, 2.9999f},
            {1.0001f, 2.0001f, 3.0001f}},
        // The real x extent; y and z 0.0002 thick about 1 and -2.
        {"a line along x", {line({{-1, 1, -2}, {4, 1, -2}, {2, 1, -2}})}, {-1, 0.9999f, -2.0001f},
            {4, 1.0001f, -1.9999f}},
        // The second polyline reaches much further but does not count.
        {"two polylines", {line({{0, 0, 0}, {1, 1, 1}}), line({{-9, -9, -9}, {9, 9, 9}})},
            {0, 0, 0}, {1, 1, 1}},
    };
    for (const Case &c : cases) {
        // expectBox reports its own lines, so without the trace a failure would not say which case
        // it belongs to.
        SCOPED_TRACE(c.name);
        NodePath node(1);
        node.polylines = c.polylines;
        VAZevir::BoundingBox box;
        // With a null transform the box is that of the points as they are stored.
        node.calcBox(box, nullptr);
        expectBox(box, c.min, c.max);
    }
}

TEST_F(PathTest, BoxUnderATransformIsTheBoxOfTheTransformedPoints)
{
    NodePath node(1);
    // The diagonal (0, 0, 0)-(1, 1, 0) turned by 45 degrees about z lies on the y axis from 0 to
    // sqrt(2) and then moved by (10, 0, 0). The turned box of the untransformed points would
    // reach from x = 10 - 0.707 to 10 + 0.707.
    node.polylines = {line({{0, 0, 0}, {1, 1, 0}})};
    // The rotation is in degrees, index 2 being the turn about z. The turn applies before the
    // move, so (1, 1, 0) goes to (0, 1.414, 0) and then to (10, 1.414, 0).
    VAZevir::ComposedTransform placement;
    placement.rotation[2] = 45.0f;
    placement.translation[0] = 10.0f;
    const VAZevir::AffineTransform transform(placement);
    VAZevir::BoundingBox box;
    node.calcBox(box, &transform);
    EXPECT_NEAR(box.min[0], 10.0f - 0.0001f, 1e-4f);
    EXPECT_NEAR(box.max[0], 10.0f + 0.0001f, 1e-4f);
    // The tolerance on the two x corners is about as large as the widening itself, so they hardly
    // tell a widened box from a flat one. The width does: 0.0002 is checked to within 0.00001.
    EXPECT_NEAR(box.max[0] - box.min[0], 0.0002f, 1e-5f);
    EXPECT_NEAR(box.min[1], 0.0f, 1e-5f);
    // The y extent is real, so it is not widened and ends at sqrt(2) = 1.41421.
    EXPECT_NEAR(box.max[1], std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(box.max[2] - box.min[2], 0.0002f, 1e-6f);
}

TEST_F(PathTest, NodeIsInvisibleToRaysAndOffersItsFirstPolylineAsTrajectory)
{
    NodePath node(7);
    // Without polylines the trajectory is an empty line, so callers can ask for it before anything
    // has been drawn.
    EXPECT_EQ(node.trajectory().size(), 0u);
    EXPECT_EQ(node.shape(), static_cast<LTTracer::BaseShape *>(&node));
    EXPECT_EQ(node.mesh()->vertexCount(), 0);
    EXPECT_EQ(node.descriptor(), &NodePath::m_descriptor);
    EXPECT_EQ(node.paramContainer()->name(), QStringLiteral("geometry.path"));
    const LTNodes::Terminal *out = node.getTerminal(QStringLiteral("out"));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->inConnectFlags(), 0u);
    EXPECT_EQ(out->outConnectFlags(), 9u);

    node.polylines = {line({{-1, 0, 0}, {1, 0, 0}}), line({{0, -1, 0}, {0, 1, 0}})};
    ASSERT_EQ(node.trajectory().size(), 2u);
    // Both polylines have two points, so the size alone would not show which one was returned. The
    // second point does: it is (1, 0, 0) in the first and (0, 1, 0) in the other.
    EXPECT_EQ(node.trajectory().getPoint(1), Vec3(1, 0, 0));

    // A ray straight through the drawn line at the origin misses, and the record stays.
    LTTracer::HitRecord record;
    // The record stands for a hit already found further off. Its distance lies beyond the point
    // where the ray crosses the origin, so a wrongly reported hit would count as nearer and
    // overwrite these values.
    record.distance = 50.0f;
    record.face = 3;
    EXPECT_EQ(node.hit(VAZevir::Ray(VAZevir::Point(0, 0, 5), VAZevir::Point(0, 0, -5)), record, -1),
        0);
    EXPECT_EQ(node.refineHit(LTTracer::SolidRay(), record), 0);
    EXPECT_FLOAT_EQ(record.distance, 50.0f);
    EXPECT_EQ(record.face, 3);

    EXPECT_TRUE(LTOVNodes::BuiltinNodeTypes::list().contains(&NodePath::m_descriptor));
    EXPECT_TRUE(LTOVNodes::BuiltinTools::isRegistered(motionPathRow().uuid));
    EXPECT_TRUE(LTOVNodes::BuiltinTools::isRegistered(bindRow().uuid));
    // The names tie each row helper to the tool it is meant to fetch.
    EXPECT_EQ(motionPathRow().name, QStringLiteral("Motion Path"));
    EXPECT_EQ(bindRow().name, QStringLiteral("Bind Object to Path"));
}

TEST_F(PathTest, StoredElementHoldsThePolylinesAloneAndReadsBackBitForBit)
{
    // A node with nothing drawn writes no "polylines" element at all. The loading test covers the
    // other side: a state without that element leaves the node's polylines as they are.
    NodePath empty(1);
    QDomDocument emptyDocument;
    EXPECT_TRUE(stored(empty, emptyDocument).firstChildElement(QStringLiteral("polylines")).isNull());

    NodePath node(1);
    // A closed polyline (its end repeats its start), a single point and coordinates whose bits
    // are easily lost in text: the smallest normal float, a negative zero, the largest float.
    node.polylines = {line({{0, 0, 0}, {1, 0.1f, 0}, {1, 1, 0.3f}, {0, 0, 0}}),
        line({{1.17549435e-38f, -0.0f, 3.40282347e38f}})};
    QDomDocument document;
    const QDomElement element = stored(node, document);
    const QDomElement polylines = element.firstChildElement(QStringLiteral("polylines"));
    ASSERT_FALSE(polylines.isNull());
    EXPECT_EQ(polylines.attributes().count(), 1);
    EXPECT_FALSE(polylines.hasChildNodes());

    // Base64 of qCompress of one scene message: format version 1 and two polylines, nothing else.
    const QString data = polylines.attribute(QStringLiteral("data"));
    // A literal line break in an attribute value is turned into a space when XML is parsed, so the
    // Base64 text is kept as one unbroken run.
    EXPECT_FALSE(data.contains(QLatin1Char('\n')));
    const QByteArray bytes = qUncompress(QByteArray::fromBase64(data.toLatin1()));
    FacetryProto::Scene scene;
    // This has to be an assertion, as the checks that follow index into the parsed message.
    ASSERT_TRUE(scene.ParseFromArray(bytes.constData(), bytes.size()));
    EXPECT_EQ(scene.formatversion(), 1);
    EXPECT_EQ(scene.mesh_size(), 0);
    ASSERT_EQ(scene.polyline_size(), 2);
    EXPECT_EQ(scene.polyline(0).point_size(), 4);
    // Builds a message with the version and the two polylines and nothing more, then compares the
    // serialized bytes. Any further field set on the scene would make the stored bytes longer. The
    // polylines are copied whole, so this compares the scene level, not the fields within a
    // polyline.
    FacetryProto::Scene bare;
    bare.set_formatversion(1);
    *bare.add_polyline() = scene.polyline(0);
    *bare.add_polyline() = scene.polyline(1);
    EXPECT_EQ(QByteArray::fromStdString(bare.SerializeAsString()), bytes);

    NodePath reloaded(1);
    // Starts with a different polyline, so that a load which appended instead of replacing would
    // leave three polylines and fail.
    reloaded.polylines = {line({{7, 7, 7}})};
    EXPECT_EQ(reloaded.loadState(element), 0);
    // Stops the test on a mismatch, since the next two lines index polylines and points that exist
    // only if the load worked.
    ASSERT_TRUE(sameBits(reloaded.polylines, node.polylines));
    EXPECT_EQ(reloaded.polylines[0].getPoint(3), reloaded.polylines[0].getPoint(0));
    EXPECT_TRUE(sameBitsOf(reloaded.polylines[1].getPoint(0)[1], -0.0f));
}

TEST_F(PathTest, LoadingReplacesKeepsOrWarns)
{
    // Two polylines are the mark of kept content: no case loads two, so an expected count of 2
    // means that the old lines must still be there.
    const std::vector<Polyline> drawn = {line({{1, 2, 3}, {4, 5, 6}}), line({{9, 9, 9}})};
    struct Case
    {
        const char *name;
        // Null and empty are told apart by isNull(): a null string leaves the element out, while
        // an empty one writes the element with an empty value, which clears the path without a
        // warning.
        QString data; // null: a state element without "polylines"
        std::size_t polylines;
        int warnings;
    };
    std::vector<Case> cases = {
        {"no element", QString(), 2, 0},
        {"another blob", blobOf({line({{0, 0, 0}})}), 1, 0},
        {"an empty value", QStringLiteral(""), 0, 0},
    };
    // Each damaged text must leave the drawn lines untouched and give exactly one warning, so that
    // a broken scene file does not wipe a path silently.
    for (const QString &damaged : damagedData())
        cases.push_back({"damaged", damaged, 2, 1});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list gathers over the whole test, so it is emptied for each case to make the counts
        // below per case.
        warnings().clear();
        NodePath node(1);
        node.polylines = drawn;
        QDomDocument document;
        QDomElement element;
        if (c.data.isNull()) {
            element = document.createElement(QStringLiteral("node"));
            document.appendChild(element);
        } else {
            element = polylinesElement(document, c.data);
        }
        // The return value is 0 even for damaged data: the damage is reported by the warning alone
        // and does not fail the load.
        EXPECT_EQ(node.loadStateSpecific(element), 0);
        EXPECT_EQ(node.polylines.size(), c.polylines);
        if (c.polylines == 2)
            EXPECT_TRUE(sameBits(node.polylines, drawn));
        // Filtering by the prefix keeps warnings from other code out of the count.
        EXPECT_EQ(warnings().filter(QStringLiteral("Path:")).size(), c.warnings);
    }
}

// The Motion Path tool.

TEST_F(PathTest, MotionPathStatusFollowsTheSelection)
{
    // The status tells the host what the tool would do: 1 for making a new path, 2 for editing the
    // selected one, 0 for not applying. No selection counts like the root, and a camera does too,
    // as a new path then goes into the scene and not into the camera.
    PathScene scene;
    OVNodeGraph *camera = scene.root.addSubGraph(-1);
    ASSERT_NE(camera->addNode(QLatin1String(CameraType), -1), nullptr);
    // A path bound to the cube lies inside it: the cube offers no Motion Path, the path does.
    OVNodeGraph *bound = scene.root.addSubGraph(-1);
    bound->addNode(QLatin1String(TransformType), -1);
    OVNodeGraph *innerPath = bound->addSubGraph(-1);
    innerPath->addNode(NodePath::m_descriptor.uuid.toString(), -1);

    struct Case
    {
        const char *name;
        QList<const OVNodeGraph *> graphs;
        int status;
    };
    const Case cases[] = {
        {"nothing", {}, 1},
        {"the root", {&scene.root}, 1},
        {"a camera", {camera}, 1},
        {"a path object", {scene.pathObject}, 2},
        {"an ordinary object", {scene.cube}, 0},
        {"two objects", {scene.cube, scene.pathObject}, 0},
        {"an object holding a bound path", {bound}, 0},
        {"the bound path object", {innerPath}, 2},
    };
    for (const Case &c : cases) {
        // Starts as null, so a row that never sets it is caught by the assertion below.
        VAZevir::IParameterContainer *out = nullptr;
        EXPECT_EQ(motionPathRow().status(c.graphs, &out), c.status) << c.name;
        // The caller owns the container it gets back, hence the unique_ptr. One is expected for
        // status 0 too, so the help is there even when the tool does not apply.
        std::unique_ptr<VAZevir::IParameterContainer> container(out);
        ASSERT_NE(container, nullptr) << c.name;
        EXPECT_EQ(container->helpItem().title(), QStringLiteral("Motion Path")) << c.name;
        EXPECT_TRUE(container->helpItem().body().startsWith(
            QStringLiteral("Creates a motion trajectory which can be used")))
            << c.name;
    }
}

TEST_F(PathTest, MotionPathOnTheSceneOrACameraAddsAPathObjectAtTheEndOfTheScene)
{
    struct Case
    {
        const char *name;
        bool camera;
    };
    for (const Case &c : {Case {"the root", false}, Case {"a camera", true}}) {
        SCOPED_TRACE(c.name);
        PathScene scene;
        OVNodeGraph *selected = &scene.root;
        if (c.camera) {
            selected = scene.root.addSubGraph(-1);
            selected->addNode(QLatin1String(CameraType), -1);
        }
        // Counted after the camera was added, so the difference of one below is the tool's doing
        // alone.
        const int before = scene.root.numNodes();
        // For the root case this is the root's own count, which does grow by one. That is why the
        // comparison below is made for the camera only.
        const int cameraNodes = selected->numNodes();
        LofterTest::StackHost host;
        // Creating the tool already pushes and runs the new-path step, so the path object is in
        // the scene when create returns, before any click.
        std::unique_ptr<LTOVNodes::ITool> tool(
            motionPathRow().create({selected}, nullptr, &host, nullptr));
        ASSERT_NE(tool, nullptr);
        ASSERT_EQ(host.stack.count(), 1);
        EXPECT_EQ(host.stack.undoText(), QStringLiteral("Create new path"));
        ASSERT_EQ(scene.root.numNodes(), before + 1);
        if (c.camera)
            EXPECT_EQ(selected->numNodes(), cameraNodes);

        auto *made = dynamic_cast<OVNodeGraph *>(scene.root.lastNode());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->name(), QStringLiteral("Path"));
        ASSERT_EQ(made->numNodes(), 2);
        NodePath *path = NodePath::ownPath(made);
        ASSERT_NE(path, nullptr);
        LTNodes::Node *transform = made->findFirstNode(QUuid(QLatin1String(TransformType)), false);
        ASSERT_NE(transform, nullptr);
        const LTNodes::Terminal *out = path->getTerminal(QStringLiteral("out"));
        ASSERT_EQ(out->numConnections(), 1);
        EXPECT_EQ(out->connectedToHost(0), transform);
        EXPECT_EQ(out->connectedTo(0)->name(), QStringLiteral("in"));
        // Drawn in the views only; the new object is not locked.
        EXPECT_EQ(unsigned(made->visibilityFlags()),
            unsigned(LTOVNodes::VisibilityActive | LTOVNodes::VisibleInSceneViews
                | LTOVNodes::VisibilityUnlocked));

        // The static_cast relies on this row's create having returned a PathTool, which it does
        // for a selection it applies to.
        auto *motionPath = static_cast<PathTool *>(tool.get());
        EXPECT_EQ(motionPath->path(), path);
        ASSERT_NE(motionPath->lineEditor(), nullptr);
        // A new path starts in drawing mode, ready for clicks. An existing path starts in Select
        // mode, as the test of the Escapes shows.
        EXPECT_FALSE(motionPath->lineEditor()->selectMode());
        // Filled with two wrong entries beforehand, so that the comparison shows the list being
        // replaced and not added to.
        QList<OVNodeGraph *> reported {&scene.root, &scene.root};
        EXPECT_EQ(tool->activeStatus(&reported, false), 1);
        EXPECT_EQ(reported, QList<OVNodeGraph *> {made});
    }
}

// Drawing takes two Escapes because the first one only leaves drawing for Select mode, with the
// tool still active at status 1. The second one, pressed in Select mode, brings the status to 0.
TEST_F(PathTest, TwoEscapesEndADrawingAndOneEndsAnEdit)
{
    PathScene scene;
    LofterTest::StackHost host;
    std::unique_ptr<LTOVNodes::ITool> drawing(
        motionPathRow().create({&scene.root}, nullptr, &host, nullptr));
    ASSERT_NE(drawing, nullptr);
    const LTOVNodes::EventContext none(true);
    EXPECT_TRUE(drawing->commonEvent(LTOVNodes::EscapeKey, none, nullptr));
    EXPECT_TRUE(static_cast<PathTool *>(drawing.get())->lineEditor()->selectMode());
    EXPECT_EQ(drawing->activeStatus(nullptr, false), 1);
    EXPECT_EQ(host.changesWithoutCommand, 2); // the new path's redo, then the Escape
    // In Select mode clicks are the host's.
    EXPECT_FALSE(drawing->commonEvent(LTOVNodes::Click, clickAt(1, 1), nullptr));
    EXPECT_TRUE(drawing->commonEvent(LTOVNodes::EscapeKey, none, nullptr));
    EXPECT_EQ(drawing->activeStatus(nullptr, false), 0);

    // An existing path starts in Select: one Escape finishes it, and a new tool clears the flag.
    std::unique_ptr<LTOVNodes::ITool> edit(
        motionPathRow().create({scene.pathObject}, nullptr, &host, nullptr));
    ASSERT_NE(edit, nullptr);
    // Still the one step from the new path above: opening an existing path for editing adds
    // nothing to the undo stack.
    EXPECT_EQ(host.stack.count(), 1);
    // The finished flag and the line state live in data shared through the node, not in the tool.
    // A flag left over from an earlier tool would end this one at once, so creation clears it.
    EXPECT_FALSE(PathDrawer::shared(scene.path)->finished);
    EXPECT_TRUE(static_cast<PathTool *>(edit.get())->lineEditor()->selectMode());
    EXPECT_EQ(edit->activeStatus(nullptr, false), 1);
    EXPECT_TRUE(edit->commonEvent(LTOVNodes::EscapeKey, none, nullptr));
    EXPECT_EQ(edit->activeStatus(nullptr, false), 0);
    EXPECT_TRUE(PathDrawer::shared(scene.path)->finished);

    // The tool leaves the node's lines drawn as a result again.
    PathDrawer::shared(scene.path)->lineState.drawingMode = LTOVNodes::Draw;
    // The mode was set to Draw just before, so finding Normal afterwards shows that destroying the
    // tool put it back.
    edit.reset();
    EXPECT_EQ(PathDrawer::shared(scene.path)->lineState.drawingMode, LTOVNodes::Normal);
}

TEST_F(PathTest, StartingTheToolResetsTheVisibilityOfThePathAndItsSubGraphs)
{
    PathScene scene;
    OVNodeGraph *inner = scene.pathObject->addSubGraph(-1);
    // These flags lack the scene view bit and carry two bits that a path should not have, so the
    // tool must both add and remove bits to reach the expected value.
    scene.pathObject->setVisibilityFlags(
        LTOVNodes::VisibilityActive | LTOVNodes::VisibleInRenders | LTOVNodes::CastsShadows, false);
    // Given a different value from its parent, so that equal flags at the end show that the
    // parent's result was passed down.
    inner->setVisibilityFlags(QFlags<LTOVNodes::VisibilityFlags>(LTOVNodes::DefaultVisibilityFlags)
            | LTOVNodes::EmitsLight,
        false);
    LofterTest::StackHost host;
    std::unique_ptr<LTOVNodes::ITool> tool(
        motionPathRow().create({scene.pathObject}, nullptr, &host, nullptr));
    ASSERT_NE(tool, nullptr);
    // The path object was locked (no unlocked bit) and stays so; the sub-graph takes its word.
    const unsigned shown = LTOVNodes::VisibilityActive | LTOVNodes::VisibleInSceneViews;
    EXPECT_EQ(unsigned(scene.pathObject->visibilityFlags()), shown);
    EXPECT_EQ(unsigned(inner->visibilityFlags()), shown);
}

TEST_F(PathTest, ClicksDrawInWorldSpaceBeforeTheHostHasComputedThePaths)
{
    PathScene scene;
    LofterTest::StackHost host;
    std::unique_ptr<LTOVNodes::ITool> tool(
        motionPathRow().create({&scene.root}, nullptr, &host, nullptr));
    NodePath *path = static_cast<PathTool *>(tool.get())->path();
    ASSERT_NE(path, nullptr);
    // The precondition of this test: the node has no computed placement yet. The clicks must then
    // be stored as plain world positions and not be dropped.
    ASSERT_TRUE(path->transPathRefs().isEmpty());
    const std::vector<Vec3> points = {{1, 2, 0}, {3, -1, 0}, {-2, 4, 0}};
    for (const Vec3 &p : points)
        EXPECT_TRUE(tool->commonEvent(LTOVNodes::Click, clickAt(p[0], p[1]), nullptr));
    // Taken after the clicks, which may redraw as well, so that the increase below belongs to the
    // hover. The hover must add neither a point nor an undo step, as the counts of 3 and 4 further
    // down confirm.
    const int redraws = host.redraws;
    EXPECT_TRUE(tool->commonEvent(LTOVNodes::Hover, clickAt(5, 5), nullptr));
    EXPECT_GT(host.redraws, redraws);
    ASSERT_EQ(path->polylines.size(), 1u);
    ASSERT_EQ(path->polylines[0].size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(path->polylines[0].getPoint(i), points[std::size_t(i)]) << i;
    // One step for the new path, one per click.
    EXPECT_EQ(host.stack.count(), 4);
    // The wheel stays the view's.
    EXPECT_FALSE(tool->commonEvent(LTOVNodes::Wheel, LTOVNodes::EventContext(true), nullptr));
}

TEST_F(PathTest, UndoingAndRedoingEverythingBringsBackTheSamePathWithItsPoints)
{
    PathScene scene;
    LofterTest::StackHost host;
    std::unique_ptr<LTOVNodes::ITool> tool(
        motionPathRow().create({&scene.root}, nullptr, &host, nullptr));
    NodePath *path = static_cast<PathTool *>(tool.get())->path();
    ASSERT_NE(path, nullptr);
    // The pointers and ids are noted while the object is in the scene. After the undo it can no
    // longer be looked up, and after the redo both are needed to show that it is the same one.
    OVNodeGraph *object = path->parentGraph();
    const int objectUid = object->graphUid();
    const int pathUid = path->graphUid();
    for (const Vec3 &p : std::vector<Vec3> {{1, 2, 0}, {3, -1, 0}, {-2, 4, 0}})
        tool->commonEvent(LTOVNodes::Click, clickAt(p[0], p[1]), nullptr);
    // The tool is gone before the undo starts, so what follows rests on the commands alone.
    tool.reset();
    ASSERT_EQ(host.stack.count(), 4);
    const int nodes = scene.root.numNodes();

    // Goes back through all four steps in reverse order: the three clicks first, then the new path
    // itself.
    host.stack.setIndex(0);
    EXPECT_EQ(scene.root.numNodes(), nodes - 1);
    EXPECT_EQ(NodePath::find(&scene.root, pathUid), nullptr);
    // The host heard of the object while it was still in the scene.
    ASSERT_FALSE(host.removedGraphs.isEmpty());
    EXPECT_EQ(host.removedGraphs.last(), object);
    // The order matters to the host: it is told before the object leaves the graph, while it can
    // still look the object up there.
    EXPECT_TRUE(host.graphsInSceneWhenRemoved.last());

    host.stack.setIndex(host.stack.count());
    EXPECT_EQ(scene.root.numNodes(), nodes);
    // The very same object comes back with its old id, not a rebuilt copy. The redone clicks, and
    // anything else that refers to the path by pointer or id, therefore still find it.
    EXPECT_EQ(scene.root.findNode(objectUid, false), object);
    NodePath *back = NodePath::find(&scene.root, pathUid);
    EXPECT_EQ(back, path);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->polylines.size(), 1u);
    EXPECT_EQ(back->polylines[0].size(), 3u);
    EXPECT_EQ(back->polylines[0].getPoint(2), Vec3(-2, 4, 0));

    // Undone again and the command dropped: the parked object goes with it.
    host.stack.setIndex(0);
    host.stack.clear();
    EXPECT_EQ(scene.root.numNodes(), nodes - 1);
}

TEST_F(PathTest, HandlesFollowTheSelection)
{
    PathScene scene;
    LofterTest::StackHost host;
    std::unique_ptr<LTOVNodes::ITool> tool(
        motionPathRow().create({scene.pathObject}, nullptr, &host, nullptr));
    // The selection is part of the state shared through the node, so the test can write it
    // directly and the tool sees it without any clicks.
    PathDrawer::PathShared &shared = *PathDrawer::shared(scene.path);
    using Flags = QFlags<LTOVNodes::IEventSubscriber::SrmFlag>;
    const Flags all = LTOVNodes::IEventSubscriber::SrmScale
        | LTOVNodes::IEventSubscriber::SrmRotate | LTOVNodes::IEventSubscriber::SrmMove;
    struct Case
    {
        const char *name;
        // How many points are selected is all that counts here, so the entries are default ones.
        // The polylines, in contrast, are given by index.
        std::size_t points;
        std::vector<int> polylines;
        Flags flags;
    };
    // A single point offers the move handle alone, as turning or scaling a point about itself
    // leaves it where it is. From two points or one polyline on, all three handles make sense.
    const Case cases[] = {
        {"nothing", 0, {}, Flags()},
        {"one point", 1, {}, Flags(LTOVNodes::IEventSubscriber::SrmMove)},
        {"two points", 2, {}, all},
        {"a polyline", 0, {0}, all},
        {"a polyline and a point", 1, {0}, all},
    };
    for (const Case &c : cases) {
        shared.selectedPoints.assign(c.points, LTOVNodes::LinePoint());
        shared.selectedPolylines = c.polylines;
        EXPECT_EQ(tool->srmToolsSupported(), c.flags) << c.name;
    }
    // Every handle sits on the editor's pivot.
    const auto *pivot = static_cast<PathTool *>(tool.get())->lineEditor()->pivot();
    // Compares addresses, not values: the handle must refer to the editor's own pivot, so that it
    // follows when the pivot moves. A copy with the same numbers would fail. The casts let
    // pointers of different types be compared.
    EXPECT_EQ(static_cast<const void *>(tool->srmControlState()->move.offset),
        static_cast<const void *>(pivot));
}

TEST_F(PathTest, ToolsForSelectionsTheyDoNotApplyToOrWithoutAHostDoNothing)
{
    PathScene scene;
    const int nodes = scene.root.numNodes();
    LofterTest::StackHost host;
    std::unique_ptr<LTOVNodes::ITool> ordinary(
        motionPathRow().create({scene.cube}, nullptr, &host, nullptr));
    // A selection the tool does not apply to still gives a tool object, one that is finished from
    // the start and passes on every event tried here. Callers need not handle null for this case.
    ASSERT_NE(ordinary, nullptr);
    EXPECT_EQ(ordinary->activeStatus(nullptr, false), 0);
    EXPECT_FALSE(ordinary->commonEvent(LTOVNodes::Click, clickAt(0, 0), nullptr));
    EXPECT_EQ(ordinary->srmToolsSupported(), QFlags<LTOVNodes::IEventSubscriber::SrmFlag>());
    EXPECT_EQ(ordinary->contextMenuParams(), nullptr);

    // The root would normally get a new path. Without a host there is no undo stack to put the
    // step on, so nothing is added to the scene.
    std::unique_ptr<LTOVNodes::ITool> hostless(
        motionPathRow().create({&scene.root}, nullptr, nullptr, nullptr));
    ASSERT_NE(hostless, nullptr);
    EXPECT_EQ(hostless->activeStatus(nullptr, false), 0);
    EXPECT_EQ(scene.root.numNodes(), nodes);

    std::unique_ptr<LTOVNodes::ITool> lonely(
        bindRow().create({scene.cube}, nullptr, &host, nullptr));
    ASSERT_NE(lonely, nullptr);
    EXPECT_EQ(lonely->activeStatus(nullptr, false), 0);
    // This pair could be bound, so the missing host is the sole reason why the path object stays
    // where it was.
    std::unique_ptr<LTOVNodes::ITool> unbound(
        bindRow().create({scene.cube, scene.pathObject}, nullptr, nullptr, nullptr));
    EXPECT_EQ(unbound->activeStatus(nullptr, false), 0);
    EXPECT_EQ(scene.pathObject->parentGraph(), &scene.root);
    EXPECT_EQ(host.stack.count(), 0);

    // An empty selection is the one case here that gives no tool at all. It is reported with a
    // single warning, and the list is emptied for each tool so that both are checked on their own.
    for (LTOVNodes::ToolCreateFunction create : {motionPathRow().create, bindRow().create}) {
        warnings().clear();
        EXPECT_EQ(create({}, nullptr, &host, nullptr), nullptr);
        ASSERT_EQ(warnings().size(), 1);
        EXPECT_TRUE(warnings().first().endsWith(
            QStringLiteral(" tool creation failed: nodegraph is not specified")));
    }
}

// Bind Object to Path.

TEST_F(PathTest, BindStatusNeedsOnePathAndAnObjectEndingInATransform)
{
    PathScene scene;
    OVNodeGraph *secondPath = scene.root.addSubGraph(-1);
    secondPath->addNode(NodePath::m_descriptor.uuid.toString(), -1);
    OVNodeGraph *empty = scene.root.addSubGraph(-1);
    OVNodeGraph *endsInPath = scene.root.addSubGraph(-1);
    endsInPath->addNode(QLatin1String(TransformType), -1);
    endsInPath->addNode(QStringLiteral("geometry.pointlight"), -1);
    // Makes sure that the light was really added. Otherwise the graph would end in its transform
    // and the last case below would test an ordinary object.
    ASSERT_EQ(endsInPath->numNodes(), 2);

    struct Case
    {
        const char *name;
        QList<const OVNodeGraph *> graphs;
        int status;
    };
    const Case cases[] = {
        {"path first", {scene.pathObject, scene.cube}, 1},
        {"path second", {scene.cube, scene.pathObject}, 1},
        {"one graph", {scene.pathObject}, 0},
        {"three graphs", {scene.pathObject, scene.cube, empty}, 0},
        {"two paths", {scene.pathObject, secondPath}, 0},
        {"no path", {scene.cube, empty}, 0},
        {"an object without nodes", {scene.pathObject, empty}, 0},
        {"an object ending in a light", {endsInPath, scene.pathObject}, 0},
    };
    for (const Case &c : cases) {
        // Starts the output at a real container, so that null afterwards shows that the row
        // cleared it. Unlike Motion Path, this tool offers no container for any selection.
        VAZevir::ParameterContainer placeholder(QStringLiteral("placeholder"), QString());
        VAZevir::IParameterContainer *out = &placeholder;
        EXPECT_EQ(bindRow().status(c.graphs, &out), c.status) << c.name;
        EXPECT_EQ(out, nullptr) << c.name;
    }
}

TEST_F(PathTest, BindingMovesThePathIntoTheObjectAndKeysItsPositionEitherWay)
{
    for (bool pathFirst : {true, false}) {
        SCOPED_TRACE(pathFirst ? "path first" : "path second");
        PathScene scene;
        LofterTest::StackHost host;
        const QList<OVNodeGraph *> graphs = pathFirst
            ? QList<OVNodeGraph *> {scene.pathObject, scene.cube}
            : QList<OVNodeGraph *> {scene.cube, scene.pathObject};
        // Fetched before the tool is made, because the bind then changes the cube's nodes.
        LTNodes::Node *transform = scene.cubeTransform();
        std::unique_ptr<LTOVNodes::ITool> tool(bindRow().create(graphs, nullptr, &host, nullptr));
        ASSERT_NE(tool, nullptr);
        QList<OVNodeGraph *> reported;
        // The binding is done entirely on creation, so the tool is finished at once. It still
        // reports the cube, the object that now holds the path, in either order of selection.
        EXPECT_EQ(tool->activeStatus(&reported, false), 0);
        EXPECT_EQ(reported, QList<OVNodeGraph *> {scene.cube});

        ASSERT_EQ(host.stack.count(), 1);
        EXPECT_EQ(host.stack.undoText(), QStringLiteral("Bind Cube to Path"));
        EXPECT_EQ(scene.pathObject->parentGraph(), scene.cube);
        // Moving the path object into the cube takes it out of the root, so the host hears of it
        // as a removal.
        EXPECT_EQ(host.removedGraphs, QList<LTNodes::NodeGraph *> {scene.pathObject});
        const LTNodes::Terminal *input = transform->getTerminal(QStringLiteral("path"));
        ASSERT_EQ(input->numConnections(), 1);
        EXPECT_EQ(input->connectedToHost(0), scene.path);
        EXPECT_EQ(dynamic_cast<LTTracer::NodeTransform *>(transform)->motionPathNode(), scene.path);
        // The corner lies 3 / 7 of the way along, at frame 42.43. Adding 0.5 and cutting to a
        // whole number rounds that to 42, so the keys fall on whole frames and the last one on 99.
        EXPECT_EQ(positionOf(transform)->keyframes(), (QList<int> {0, 42, 99}));
    }
}

TEST_F(PathTest, UndoingABindingRestoresThePositionAndPutsThePathAtTheTop)
{
    PathScene scene;
    // The path object lay in another object before; the undo puts it into the top-level graph.
    OVNodeGraph *group = scene.root.addSubGraph(-1);
    group->setName(QStringLiteral("Group"));
    ASSERT_EQ(scene.pathObject->move(group, true), 0);
    LTNodes::Node *transform = scene.cubeTransform();
    VAZevir::NumGroupParameter<float> *position = positionOf(transform);
    ASSERT_NE(position, nullptr);
    // The user's position: a value and keys at frames 0 and 42, which the binding keys as well.
    const float value[3] = {5, 6, 7};
    // The plain value differs from both keys, so the undo has to bring back the value as well as
    // the keys for the stored states to match.
    position->setValues(value, 3);
    // Frames 0 and 42 are keyed by the binding too, while 99 is not keyed by the user. The undo
    // must thus give two keys their old values and remove the third.
    const float at0[3] = {-1, -2, -3};
    const float at42[3] = {8, 8, 8};
    ASSERT_EQ(position->setKeyframeAt(0, at0), 0);
    ASSERT_EQ(position->setKeyframeAt(42, at42), 0);
    const QString before = storedState(*position);

    LofterTest::StackHost host;
    std::unique_ptr<LTOVNodes::ITool> tool(
        bindRow().create({scene.cube, scene.pathObject}, nullptr, &host, nullptr));
    ASSERT_EQ(host.stack.count(), 1);
    EXPECT_EQ(scene.pathObject->parentGraph(), scene.cube);
    EXPECT_EQ(position->keyframes(), (QList<int> {0, 42, 99}));

    // The undo goes to the top-level graph and not to "Group", where the object lay before the
    // bind.
    host.stack.undo();
    EXPECT_EQ(scene.pathObject->parentGraph(), &scene.root);
    EXPECT_EQ(transform->getTerminal(QStringLiteral("path"))->numConnections(), 0);
    EXPECT_EQ(storedState(*position), before);
    EXPECT_EQ(position->keyframes(), (QList<int> {0, 42}));

    // Redone after the trajectory changed: the keys follow the edited points.
    scene.path->polylines = {line({{0, 0, 0}, {0, 0, 10}})};
    host.stack.redo();
    EXPECT_EQ(scene.pathObject->parentGraph(), scene.cube);
    EXPECT_EQ(position->keyframes(), (QList<int> {0, 42, 99}));
    auto *instance = dynamic_cast<VAZevir::ParameterContainerInstance *>(transform);
    // values() gives what the parameter shows at the current frame. At frame 99 that is the end of
    // the new trajectory, so z must be 10; keys kept from the first bind would show z = 0.
    instance->paramContainer()->setCurrentFrame(99);
    int count = 0;
    const float *shown = position->values(&count);
    ASSERT_EQ(count, 3);
    EXPECT_FLOAT_EQ(shown[2], 10.0f);
    // Set back before the undo, so that the last comparison is not made while frame 99 is current.
    instance->paramContainer()->setCurrentFrame(0);
    host.stack.undo();
    EXPECT_EQ(storedState(*position), before);
}
