#include "nodegeometricprimitive.h"

#include "basegeometricdrawer.h"
#include "cone.h"
#include "cube.h"
#include "disk.h"
#include "perforatedcube.h"
#include "polygon.h"
#include "sphere.h"
#include "torus.h"
#include "tracerecords.h"
#include "tracertypes.h"
#include "tube.h"

#include "lton_nodegraph.h"
#include "lton_nodetypes.h"
#include "lton_sceneviewpalette.h"
#include "lton_transformpath.h"
#include "lton_visibilityflags.h"

#include "ltu_color.h"

#include "FacetryMesh.h"

#include "gltestsupport.h"
#include "tracertestutil.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QStringList>
#include <QUuid>

#include <cmath>
#include <memory>
#include <vector>

using LTNodes::NodeSubscriber;
using LTOVNodes::IDrawer;
using LTTracer::BaseGeometricDrawer;
using LTTracer::NodeGeometricPrimitive;
using TracerTest::Recorder;

namespace {

using Type = NodeGeometricPrimitive::Type;

// The container's lists, in order.
const QStringList ListNames = {QStringLiteral("General Settings"), QStringLiteral("sphere"),
    QStringLiteral("polygon"), QStringLiteral("cube"), QStringLiteral("mesh_obsolete"),
    QStringLiteral("tube"), QStringLiteral("cone"), QStringLiteral("torus"), QStringLiteral("disk"),
    QStringLiteral("perforated_cube")};

QStringList listNames(const NodeGeometricPrimitive &node)
{
    QStringList names;
    for (const VAZevir::ParameterList &list : node.paramContainer()->paramLists())
        names.append(list.name);
    return names;
}

// The indices of the active lists.
std::vector<int> activeLists(const NodeGeometricPrimitive &node)
{
    std::vector<int> active;
    const QList<VAZevir::ParameterList> &lists = node.paramContainer()->paramLists();
    for (int i = 0; i < lists.size(); ++i) {
        if (lists.at(i).active)
            active.push_back(i);
    }
    return active;
}

// The shape object that a type id must select.
LTTracer::BaseShape *shapeOf(const NodeGeometricPrimitive &node, int type)
{
    switch (type) {
    case NodeGeometricPrimitive::SphereType:
        return node.sphere();
    case NodeGeometricPrimitive::PolygonType:
        return node.polygon();
    case NodeGeometricPrimitive::CubeType:
        return node.cube();
    case NodeGeometricPrimitive::TubeType:
        return node.tube();
    case NodeGeometricPrimitive::ConeType:
        return node.cone();
    case NodeGeometricPrimitive::TorusType:
        return node.torus();
    case NodeGeometricPrimitive::DiskType:
        return node.disk();
    case NodeGeometricPrimitive::PerforatedCubeType:
        return node.perforatedCube();
    default:
        return nullptr;
    }
}

int countOf(const QList<NodeSubscriber::Event> &events, NodeSubscriber::Event event)
{
    int n = 0;
    for (NodeSubscriber::Event e : events)
        n += e == event ? 1 : 0;
    return n;
}

// One non-default value per shape, each in its parameter's range and exact in a float.
struct StoredValue
{
    const char *name;
    float value;
};
const StoredValue ShapeValues[] = {
    {"sphereWedgeAngle", 90.0f},
    {"cubeTopFace", 0.0f},
    {"tubeInnerRadius", 0.25f},
    {"coneCap", 0.5f},
    {"torusRadiiRatio", 0.5f},
    {"diskInnerRadius", 0.75f},
    {"holesNumber", 2.0f},
};

void setValue(VAZevir::IParameterContainer *params, const StoredValue &v)
{
    VAZevir::Parameter *p = params->getParamByName(QLatin1String(v.name));
    ASSERT_NE(p, nullptr) << v.name;
    if (static_cast<VAZevir::NumGroupParameter<int> *>(*p))
        ASSERT_EQ(params->setIntParam(QLatin1String(v.name), int(v.value)), 1) << v.name;
    else
        ASSERT_EQ(params->setFloatParam(QLatin1String(v.name), v.value), 1) << v.name;
}

float valueOf(const VAZevir::IParameterContainer *params, const StoredValue &v)
{
    const VAZevir::Parameter *p = params->getParamByName(QLatin1String(v.name));
    if (!p)
        return -12345.0f;
    if (static_cast<const VAZevir::NumGroupParameter<int> *>(*p))
        return float(params->getIntParam(QLatin1String(v.name)));
    return params->getFloatParam(QLatin1String(v.name));
}

// Chooses an item of a list parameter of the node's container, with notification: -1 when no
// item has that id (nothing changes), else 0.
int setList(NodeGeometricPrimitive &node, const char *name, int id)
{
    VAZevir::Parameter *p = node.paramContainer()->getParamByName(QLatin1String(name));
    auto *list = p ? static_cast<VAZevir::ListParameter *>(*p) : nullptr;
    return list ? list->setValue(id, false) : -2;
}

} // namespace

TEST(NodeGeometricPrimitiveTest, NewNodeIsASphereWithItsListsInOrder)
{
    LTTracer::registerTracerTypes();
    NodeGeometricPrimitive node(5);
    EXPECT_EQ(node.graphUid(), 5);
    EXPECT_EQ(node.type(), NodeGeometricPrimitive::SphereType);
    EXPECT_EQ(node.shape(), node.sphere());
    EXPECT_EQ(listNames(node), ListNames);
    EXPECT_EQ(activeLists(node), (std::vector<int> {0, 1}));
    EXPECT_EQ(node.paramContainer()->name(), QStringLiteral("geometry.shape"));

    // Each shape lists its parameters in the node's container.
    for (int type : {0, 1, 2, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(type);
        ASSERT_NE(shapeOf(node, type), nullptr);
        EXPECT_EQ(shapeOf(node, type)->paramContainer(), node.paramContainer());
    }
    EXPECT_TRUE(node.paramContainer()->paramLists().at(4).parameters.isEmpty());

    // One output, no geometry input: the node never records transform connections.
    ASSERT_EQ(node.numTerminals(), 1);
    EXPECT_EQ(node.terminal(0)->name(), QStringLiteral("out"));
    EXPECT_EQ(node.terminal(0)->inConnectFlags(), 0u);
    EXPECT_EQ(node.terminal(0)->outConnectFlags(), 9u);
    EXPECT_EQ(node.geometryTerminal(), nullptr);

    const LTOVNodes::OVNodeDescriptor *type = node.descriptor();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->uuid, QUuid(QStringLiteral("19d3a33a-2e91-4de9-a1fd-9612c400bfc6")));
    EXPECT_EQ(node.name(), QStringLiteral("Shape"));
    EXPECT_EQ(node.paramContainer()->helpItem().title(), QStringLiteral("Shape"));
    EXPECT_EQ(node.paramContainer()->helpItem().body(),
        QStringLiteral("The node generates a geometrical shape like a sphere, cube, etc. of unit "
                       "size (i.e. it should fit into axis-aligned box defined by corner points "
                       "(-0.5, -0.5, -0.5) and (0.5, 0.5, 0.5)), located at the center of the "
                       "coordinate system."));
}

TEST(NodeGeometricPrimitiveTest, SwitchingTypesSwitchesShapeListsAndSendsEvents)
{
    // A real change activates the new list (one event 8 from its list-state notice) and then
    // reports the type (a second one); the value already set and the refused id 3 send nothing
    // and change nothing.
    struct Step
    {
        int set;
        int result; // what the list parameter answers: -1 refused, else 0
        int type;
        int events;
    };
    const Step steps[] = {
        {6, 0, 6, 2},
        {6, 0, 6, 0},
        {3, -1, 6, 0},
        {8, 0, 8, 2},
        {0, 0, 0, 2},
        {1, 0, 1, 2},
        {2, 0, 2, 2},
        {3, -1, 2, 0},
        {4, 0, 4, 2},
        {5, 0, 5, 2},
        {7, 0, 7, 2},
        {9, -1, 7, 0},
    };
    NodeGeometricPrimitive node(0);
    Recorder recorder;
    recorder.subscribe(&node);
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << "set " << s.set);
        recorder.events.clear();
        EXPECT_EQ(setList(node, "primitiveType", s.set), s.result);
        EXPECT_EQ(node.type(), s.type);
        EXPECT_EQ(node.shape(), shapeOf(node, s.type));
        EXPECT_EQ(activeLists(node), (std::vector<int> {0, s.type + 1}));
        EXPECT_EQ(countOf(recorder.events, NodeSubscriber::ContentChanged), s.events);
    }
    recorder.unsubscribe(&node);
}

TEST(NodeGeometricPrimitiveTest, GeometryEventPerChangeButNoneForSqueezeSettings)
{
    // Parameters of the chosen and of hidden shapes alike; only the squeeze-UV switches, which
    // change texture coordinates alone, send no event 8.
    struct Case
    {
        const char *name;
        float value;
        int events;
    };
    const Case cases[] = {
        {"sphereSqueezeUV", 1.0f, 0},
        {"sphereWedgeAngle", 90.0f, 1},
        {"tubeSqueezeUV", 1.0f, 0},
        {"coneSqueezeUV", 1.0f, 0},
        {"torusSqueezeUV", 1.0f, 0},
        {"diskSqueezeUV", 1.0f, 0},
        {"cubeFrontFace", 0.0f, 1},
        {"torusRadiiRatio", 0.5f, 1},
        {"holesNumber", 1.0f, 1},
        {"polygonType", 2.0f, 1},
    };
    NodeGeometricPrimitive node(0);
    VAZevir::IParameterContainer *params = node.paramContainer();
    Recorder recorder;
    recorder.subscribe(&node);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.events.clear();
        if (QLatin1String(c.name) == QLatin1String("polygonType")) {
            ASSERT_EQ(setList(node, c.name, int(c.value)), 0);
        } else {
            setValue(params, StoredValue {c.name, c.value});
        }
        EXPECT_EQ(countOf(recorder.events, NodeSubscriber::ContentChanged), c.events);
        // No parameter change moves the type or the lists.
        EXPECT_EQ(node.shape(), node.sphere());
        EXPECT_EQ(activeLists(node), (std::vector<int> {0, 1}));
    }
    recorder.unsubscribe(&node);
}

TEST(NodeGeometricPrimitiveTest, HiddenShapesKeepTheirObjectsAndValues)
{
    NodeGeometricPrimitive node(0);
    VAZevir::IParameterContainer *params = node.paramContainer();
    LTTracer::Sphere *sphere = node.sphere();
    LTTracer::Cube *cube = node.cube();
    ASSERT_EQ(params->setFloatParam(QStringLiteral("sphereWedgeAngle"), 90.0f), 1);

    ASSERT_EQ(setList(node, "primitiveType", 2), 0);
    EXPECT_EQ(node.shape(), cube);
    ASSERT_EQ(params->setIntParam(QStringLiteral("cubeTopFace"), 0), 1);

    ASSERT_EQ(setList(node, "primitiveType", 0), 0);
    EXPECT_EQ(node.shape(), sphere);
    EXPECT_EQ(params->getFloatParam(QStringLiteral("sphereWedgeAngle")), 90.0f);

    ASSERT_EQ(setList(node, "primitiveType", 2), 0);
    EXPECT_EQ(node.shape(), cube);
    EXPECT_EQ(params->getIntParam(QStringLiteral("cubeTopFace")), 0);
    // The hidden top face (z = +0.5) is gone from the cube itself: a ray down the z axis now
    // meets the bottom face at z = -0.5 first, at t = 10.5 from z = 10.
    LTTracer::HitRecord record;
    ASSERT_EQ(node.shape()->hit(VAZevir::Ray(VAZevir::Point(0.1f, 0.1f, 10.0f),
                                    VAZevir::Vector(0.0f, 0.0f, -1.0f)),
                  record, -1),
        1);
    EXPECT_NEAR(record.distance, 10.5f, 1e-4f);
}

TEST(NodeGeometricPrimitiveTest, TraceStartAnswersZeroForEveryType)
{
    NodeGeometricPrimitive node(0);
    for (int type : {0, 1, 2, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(type);
        ASSERT_EQ(setList(node, "primitiveType", type), 0);
        EXPECT_EQ(node.onTraceStart(), 0);
    }
    // With the perforated cube chosen the mesh is there for the tracer: the closed unit cube of
    // six faces at least.
    EXPECT_GE(node.perforatedCube()->mesh()->faceCount(), 6);
}

TEST(NodeGeometricPrimitiveTest, GraphsCreateTheNodeOnceRegistered)
{
    LTTracer::registerTracerTypes();
    const LTOVNodes::OVNodeDescriptor *type = LTOVNodes::BuiltinNodeTypes::find(
        QUuid(QStringLiteral("19d3a33a-2e91-4de9-a1fd-9612c400bfc6")));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->path, QStringLiteral("geometry.shape"));
    EXPECT_EQ(type->create, &NodeGeometricPrimitive::create);
    EXPECT_EQ(type->drawerFactory, &BaseGeometricDrawer::create);

    std::unique_ptr<LTNodes::Node> made(type->create(12));
    auto *primitive = dynamic_cast<NodeGeometricPrimitive *>(made.get());
    ASSERT_NE(primitive, nullptr);
    EXPECT_EQ(primitive->graphUid(), 12);
    EXPECT_EQ(primitive->descriptor(), type);

    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    LTOVNodes::OVNode *byName = root.addNode(QStringLiteral("geometry.shape"), -1);
    LTOVNodes::OVNode *byUuid
        = root.addNode(QStringLiteral("19d3a33a-2e91-4de9-a1fd-9612c400bfc6"), -1);
    ASSERT_NE(dynamic_cast<NodeGeometricPrimitive *>(byName), nullptr);
    ASSERT_NE(dynamic_cast<NodeGeometricPrimitive *>(byUuid), nullptr);
    EXPECT_NE(byName, byUuid);
    // The scene graph reaches it as a geometric primitive with a shape.
    auto *asPrimitive = static_cast<LTTracer::BaseGeometricPrimitive *>(*byName);
    ASSERT_NE(asPrimitive, nullptr);
    EXPECT_NE(asPrimitive->shape(), nullptr);
}

TEST(NodeGeometricPrimitiveTest, RoundTripsThroughNodeGraphXml)
{
    LTTracer::registerTracerTypes();
    std::unique_ptr<QDomDocument> document;
    {
        LTOVNodes::OVNodeGraph root(nullptr, nullptr);
        auto *node = dynamic_cast<NodeGeometricPrimitive *>(
            root.addNode(QStringLiteral("geometry.shape"), -1));
        ASSERT_NE(node, nullptr);
        VAZevir::IParameterContainer *params = node->paramContainer();
        for (const StoredValue &v : ShapeValues)
            setValue(params, v);
        ASSERT_EQ(setList(*node, "polygonType", 1), 0);
        const float hole[4] = {-0.5f, 0.5f, -0.25f, 0.25f};
        ASSERT_GT(params->setFloatGroupParam(QStringLiteral("hole1"), hole), 0);
        ASSERT_EQ(setList(*node, "primitiveType", 6), 0);
        document.reset(root.store(false));
    }
    ASSERT_TRUE(document);

    // The node's element holds every list with its active state, in order: only
    // "General Settings" and the chosen "torus" are active.
    const QDomNodeList sets = document->elementsByTagName(QStringLiteral("paramset"));
    QStringList storedNames;
    QStringList storedActive;
    for (int i = 0; i < sets.size(); ++i) {
        const QDomElement set = sets.at(i).toElement();
        storedNames.append(set.attribute(QStringLiteral("name")));
        storedActive.append(set.attribute(QStringLiteral("active")));
    }
    EXPECT_EQ(storedNames, ListNames);
    EXPECT_EQ(storedActive,
        (QStringList {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
            QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
            QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")}));

    LTOVNodes::OVNodeGraph loaded(nullptr, nullptr);
    ASSERT_EQ(loaded.load(
                  document->documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr),
        0);
    NodeGeometricPrimitive *node = nullptr;
    for (int i = 0; LTNodes::Node *n = loaded.node(i); ++i) {
        if (auto *p = dynamic_cast<NodeGeometricPrimitive *>(n))
            node = p;
    }
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->type(), NodeGeometricPrimitive::TorusType);
    EXPECT_EQ(node->shape(), node->torus());
    EXPECT_EQ(listNames(*node), ListNames);
    EXPECT_EQ(activeLists(*node), (std::vector<int> {0, 7}));
    const VAZevir::IParameterContainer *params = node->paramContainer();
    for (const StoredValue &v : ShapeValues) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(valueOf(params, v), v.value);
    }
    const VAZevir::ListItem *polygonType = params->getListParam(QStringLiteral("polygonType"));
    ASSERT_NE(polygonType, nullptr);
    EXPECT_EQ(polygonType->id, 1);
    const float *hole = params->getFloatGroupParam(QStringLiteral("hole1"));
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(
        std::vector<float>(hole, hole + 4), (std::vector<float> {-0.5f, 0.5f, -0.25f, 0.25f}));
}

TEST(NodeGeometricPrimitiveTest, StoredTypeThreeIsRefusedOnLoad)
{
    // A file that names the retired type id 3 keeps the node's type and shape.
    NodeGeometricPrimitive source(0);
    ASSERT_EQ(setList(source, "primitiveType", 2), 0);
    QDomDocument document;
    QDomElement parent = document.createElement(QStringLiteral("scene"));
    document.appendChild(parent);
    ASSERT_EQ(source.storeState(document, parent, false, false), 0);
    // The stored cube list is active; the type's "value" becomes 3.
    QDomNodeList params = parent.elementsByTagName(QStringLiteral("param"));
    int edited = 0;
    for (int i = 0; i < params.size(); ++i) {
        QDomElement p = params.at(i).toElement();
        if (p.attribute(QStringLiteral("name")) == QLatin1String("primitiveType")) {
            ASSERT_EQ(p.attribute(QStringLiteral("value")), QStringLiteral("2"));
            p.setAttribute(QStringLiteral("value"), QStringLiteral("3"));
            ++edited;
        }
    }
    ASSERT_EQ(edited, 1);

    NodeGeometricPrimitive target(0);
    target.loadState(parent.firstChildElement());
    // The list states follow the type the node kept, not the states in the file.
    EXPECT_EQ(target.type(), NodeGeometricPrimitive::SphereType);
    EXPECT_EQ(target.shape(), target.sphere());
    EXPECT_EQ(activeLists(target), (std::vector<int> {0, 1}));
}

// ---------------------------------------------------------------------------------------------
// Drawing a primitive node

namespace {

// The GL fixture with depth and stencil tests as a scene view has them, and the node's object
// space shifted by half a pixel (1/48 unit) on x and y, so that the cube's outline x = 0.5 runs
// through the centres of pixel column 36. Pixel (i, j) shows the object point
// ((i + 0.5) / 24 - 1 - 1/48, (j + 0.5) / 24 - 1 - 1/48).
class PrimitiveDrawingTest : public GlTest::GlFixture
{
protected:
    void SetUp() override
    {
        GlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(1.0f / 48.0f, 1.0f / 48.0f, 0.0f);
        clear();
        node.reset(new NodeGeometricPrimitive(0));
    }

    void TearDown() override
    {
        // Draw objects release their buffers while the context is current.
        drawers.clear();
        node.reset();
        GlFixture::TearDown();
    }

    static void clear()
    {
        glClearDepth(1.0);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    BaseGeometricDrawer *makeDrawer(const std::vector<std::pair<int, bool>> &modes)
    {
        drawers.emplace_back(static_cast<BaseGeometricDrawer *>(
            BaseGeometricDrawer::create(nullptr, node.get(), nullptr)));
        BaseGeometricDrawer *drawer = drawers.back().get();
        for (const auto &m : modes)
            drawer->setMode(IDrawer::Mode(m.first), m.second);
        return drawer;
    }

    void chooseType(int type) { ASSERT_EQ(setList(*node, "primitiveType", type), 0); }

    static std::vector<int> rgba(const VAZevir::Color &c)
    {
        return {int(std::lround(c.r * 255.0f)), int(std::lround(c.g * 255.0f)),
            int(std::lround(c.b * 255.0f)), int(std::lround(c.a * 255.0f))};
    }

    const VAZevir::Color *palette = sceneViewPalette();
    std::unique_ptr<NodeGeometricPrimitive> node;
    std::vector<std::unique_ptr<BaseGeometricDrawer>> drawers;
};

// Object (0.208, 0.292): inside the cube's top face, away from any edge.
const int CubeInterior[2] = {29, 31};
// Object (0.5, 0.292): on the cube's right outline.
const int CubeOutline[2] = {36, 31};
// Object (0.417, 0.417): inside the cube, outside the disk of radius 0.5 (r = 0.589).
const int CubeCorner[2] = {34, 34};
const int Outside[2] = {5, 5};

const unsigned AllFlags = LTOVNodes::DefaultVisibilityFlags;
const unsigned Locked = AllFlags & ~unsigned(LTOVNodes::VisibilityUnlocked);

} // namespace

TEST_F(PrimitiveDrawingTest, CubeInEveryDisplayMode)
{
    // The cube seen from +z is its top face. S = surface 14 (130, 140, 150), E = edges 18
    // (80, 93, 100), W = white (textures: faces without a material id are drawn white),
    // O = black. Without edges the outline pixel is the rasteriser's choice (X, unchecked).
    const std::vector<int> S = {130, 140, 150, 255};
    const std::vector<int> E = {80, 93, 100, 255};
    const std::vector<int> W = {255, 255, 255, 255};
    const std::vector<int> O = {0, 0, 0, 0};
    const std::vector<int> X = {};
    struct Case
    {
        const char *name;
        std::vector<std::pair<int, bool>> modes;
        std::vector<int> interior, outline;
    };
    const Case cases[] = {
        {"wireframe", {{1, true}}, O, E},
        {"flat with wireframe", {{1, true}, {4, true}}, S, E},
        {"flat", {{1, false}, {4, true}}, S, X},
        {"smooth", {{1, false}, {3, true}}, S, X},
        {"smooth with wireframe", {{1, true}, {3, true}}, S, E},
        {"textures", {{1, false}, {3, true}, {6, true}}, W, X},
        {"draw nothing (mode 5)", {{1, true}, {3, true}, {5, true}}, O, O},
    };
    chooseType(NodeGeometricPrimitive::CubeType);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BaseGeometricDrawer *drawer = makeDrawer(c.modes);
        clear();
        drawer->draw(nullptr);
        EXPECT_EQ(pixel(CubeInterior[0], CubeInterior[1]), c.interior);
        if (!c.outline.empty()) {
            EXPECT_EQ(pixel(CubeOutline[0], CubeOutline[1]), c.outline);
        }
        EXPECT_EQ(pixel(Outside[0], Outside[1]), O);
        drawers.clear();
    }
}

TEST_F(PrimitiveDrawingTest, SelectedLockedAndSnapColoursFromThePalette)
{
    struct Case
    {
        const char *name;
        bool selected;
        bool snap;
        unsigned flags;
        bool shaded;
        int surface; // palette slot, -1: black
        int edges;
    };
    const Case cases[] = {
        {"unlocked", false, false, AllFlags, true, 14, 18},
        {"locked", false, false, Locked, true, 16, 19},
        {"snap target", false, true, AllFlags, true, 17, 20},
        {"selected", true, false, AllFlags, true, 15, 21},
        {"selected, locked", true, false, Locked, true, 15, 21},
        {"wireframe locked", false, false, Locked, false, -1, 19},
        {"wireframe snap target", false, true, AllFlags, false, -1, 20},
        {"wireframe selected", true, false, AllFlags, false, -1, 21},
    };
    chooseType(NodeGeometricPrimitive::CubeType);
    LTOVNodes::TransformPath path;
    LTOVNodes::TransPathRef ref;
    ref.path = &path;
    const std::vector<int> black = {0, 0, 0, 0};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BaseGeometricDrawer *drawer = makeDrawer({{1, true}, {3, c.shaded}, {0, c.selected}});
        path.flag = c.snap;
        path.visibilityFlags = QFlags<LTOVNodes::VisibilityFlags>(int(c.flags));
        clear();
        drawer->draw(&ref);
        EXPECT_EQ(pixel(CubeInterior[0], CubeInterior[1]),
            c.surface < 0 ? black : rgba(palette[c.surface]));
        EXPECT_EQ(pixel(CubeOutline[0], CubeOutline[1]), rgba(palette[c.edges]));
        drawers.clear();
    }
    // The hand-written bytes of the default entries: surface selected, locked, snap; edges
    // locked, snap, selected.
    EXPECT_EQ(rgba(palette[15]), (std::vector<int> {200, 245, 255, 255}));
    EXPECT_EQ(rgba(palette[16]), (std::vector<int> {130, 130, 130, 255}));
    EXPECT_EQ(rgba(palette[17]), (std::vector<int> {130, 220, 130, 255}));
    EXPECT_EQ(rgba(palette[19]), (std::vector<int> {80, 80, 80, 255}));
    EXPECT_EQ(rgba(palette[20]), (std::vector<int> {50, 80, 50, 255}));
    EXPECT_EQ(rgba(palette[21]), (std::vector<int> {175, 220, 230, 255}));
}

TEST_F(PrimitiveDrawingTest, EveryTypeDrawsAndASwitchRebuildsTheBuffers)
{
    BaseGeometricDrawer *drawer = makeDrawer({{1, false}, {3, true}});
    for (int type : {0, 1, 2, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(type);
        chooseType(type);
        EXPECT_TRUE(drawer->sharedData()->dirty || type == 0);
        clear();
        // Tilted by 45 degrees about x, so that the polygon (upright in the plane y = 0) shows
        // an area as well.
        glPushMatrix();
        glRotatef(45.0f, 1.0f, 0.0f, 0.0f);
        EXPECT_GT(samplesPassed([&] { drawer->draw(nullptr); }), 0u);
        glPopMatrix();
        EXPECT_FALSE(drawer->sharedData()->dirty);
    }

    // From the cube to the disk of radius 0.5: the cube's corner region goes dark.
    chooseType(NodeGeometricPrimitive::CubeType);
    clear();
    drawer->draw(nullptr);
    EXPECT_EQ(pixel(CubeCorner[0], CubeCorner[1]), rgba(palette[14]));
    chooseType(NodeGeometricPrimitive::DiskType);
    clear();
    drawer->draw(nullptr);
    EXPECT_EQ(pixel(CubeCorner[0], CubeCorner[1]), (std::vector<int> {0, 0, 0, 0}));
    EXPECT_EQ(pixel(CubeInterior[0], CubeInterior[1]), rgba(palette[14]));
}
