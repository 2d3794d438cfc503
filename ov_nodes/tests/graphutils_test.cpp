/*
 * Runs the graph utilities on small in-memory node graphs and checks the return codes, the links
 * left behind and who owns a node afterwards. The helpers supply nodes with known types, terminals
 * and parameters, and a scene whose root can create the test types by uuid. A typical test adds
 * nodes to the scene's object graph, connects them by terminal name, calls one utility and then
 * compares the linked terminals in order. Types have to be registered before a node is created
 * from a uuid, and nodes are added to a graph before they are connected. Failure paths are tested
 * as closely as successes, because they decide whether the caller still owns a node.
 */
#include "ovtestnodes.h"

#include "lton_graphutils.h"

#include "ltu_color.h"
#include "ltu_params_color.h"
#include "ltu_params_numgroup.h"

#include <gtest/gtest.h>

#include <memory>

using namespace OVNodesTest;
using namespace LTOVNodes::GraphUtils;

namespace {

// A node class with a type record of its own, as the line-edited objects have.
class EditedObject : public TestNode
{
public:
    static const OVNodeDescriptor m_descriptor;

    // NodePublisher and Node are virtual bases, so the most derived class has to initialise them
    // itself; what TestNode passes to them is ignored here. The other node classes below repeat
    // both initialisers for the same reason.
    EditedObject()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
    {
        // Set in the body, after the base constructors have run, so that nothing they store in
        // type can replace it.
        type = &m_descriptor;
    }
};

const OVNodeDescriptor EditedObject::m_descriptor(QStringLiteral("test.edited"),
    QUuid(QStringLiteral("{0c0c0c0c-1111-2222-3333-444444444444}")), QStringLiteral("Edited"),
    QString(), nullptr, nullptr, nullptr);

// Adds nothing to its base. It exists to give takeSharedData a data type that belongs to
// EditedObject.
class EditedShared : public LTOVNodes::DrawerSharedDataInstance
{ };

} // namespace

TEST(GraphUtils, TheDispatcherIsFoundAmongTheGraphsOwnNodes)
{
    // Declared before root and therefore destroyed after it, so the pointer handed to the
    // dispatcher stays valid while the graph is torn down.
    QStringList calls;
    OVNodeGraph root(nullptr, nullptr);
    OVNodeGraph *object = root.addSubGraph(-1);
    OVNodeGraph *inner = object->addSubGraph(-1);
    EXPECT_EQ(findMaterialDispatcher(object), nullptr);
    EXPECT_EQ(findMaterialDispatcher(nullptr), nullptr);

    auto *dispatcher = new FakeDispatcher(&calls);
    inner->addNode(dispatcher, -1);
    // The dispatcher sits in inner, so a search of inner finds it while a search of the enclosing
    // object does not: sub-graphs are not entered.
    EXPECT_EQ(findMaterialDispatcher(inner), dispatcher);
    EXPECT_EQ(findMaterialDispatcher(object), nullptr);

    // A node of the dispatcher type that does not implement the interface is no dispatcher.
    auto *impostor = new TestNode(QStringLiteral("impostor"));
    impostor->type = &dispatcherType();
    object->addNode(impostor, -1);
    EXPECT_EQ(findMaterialDispatcher(object), nullptr);
}

TEST(GraphUtils, SharedDataOfTheEditedObjectInTheGraph)
{
    OVNodeGraph root(nullptr, nullptr);
    OVNodeGraph *object = root.addSubGraph(-1);
    // The extra parentheses keep the comma between the template arguments from being read by the
    // preprocessor as a separator of macro arguments.
    EXPECT_EQ((takeSharedData<EditedObject, EditedShared>(object).data()), nullptr);
    EXPECT_EQ((takeSharedData<EditedObject, EditedShared>(nullptr).data()), nullptr);

    // Only inside a sub-graph: not found.
    OVNodeGraph *inner = object->addSubGraph(-1);
    inner->addNode(new EditedObject(), -1);
    EXPECT_EQ((takeSharedData<EditedObject, EditedShared>(object).data()), nullptr);

    // A node that carries the type but is another class: not taken.
    auto *lookalike = new TestNode();
    lookalike->type = &EditedObject::m_descriptor;
    object->addNode(lookalike, -1);
    EXPECT_EQ((takeSharedData<EditedObject, EditedShared>(object).data()), nullptr);
    // A refused node must also be left unchanged: no shared data may have been attached to it
    // before its class was checked.
    EXPECT_EQ(lookalike->sharedDrawerData(), nullptr);

    OVNodeGraph *other = root.addSubGraph(-1);
    auto *edited = new EditedObject();
    other->addNode(edited, -1);
    // The first call attaches the data to the node, and the repeated call below has to return that
    // same instance. The handle is kept in a variable so that the comparisons run while the data
    // is still referenced.
    auto handle = takeSharedData<EditedObject, EditedShared>(other);
    ASSERT_NE(handle.data(), nullptr);
    EXPECT_EQ(edited->sharedDrawerData(), handle.data());
    EXPECT_EQ((takeSharedData<EditedObject, EditedShared>(other).data()), handle.data());
}

namespace {

// Uuids of the node types that the insertion points are worked out from.
const char DispatcherUuid[] = "7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4";
// The uuid strings here have no braces and differ in letter case, while QUuid::toString gives
// braces and lower case. Types therefore have to be compared as QUuid values and not as text; one
// insertion point case passes the other spelling on purpose.
const char MeshEditorUuid[] = "6418DA0A-0742-4426-9BC6-52CCEE696555";
const char BeforeDispatcherUuid[] = "9759E0D8-A601-4A5A-A78F-9F666A96B18F";
const char AfterMeshEditorUuid[] = "15777cba-4919-48c7-a926-928a1ec69ff9";

// A material kind of link of the tests, beside the kinds of the 3D layer.
const unsigned MaterialLink = 0x40;

// A material: a float "texLight", a colour "light", emission inputs "light" and "texLight" and a
// material output "out".
class MaterialNode : public TestNode
{
public:
    // A fresh material is dark: the texture amount starts at 0 and the colour at black with alpha
    // 1, so alpha alone must not count as emission. The inputs carry the same names as the
    // parameters, which lets a test switch the light on either by value or by link.
    explicit MaterialNode(const QString &name)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, name, nullptr)
        , TestNode(name)
    {
        VAZevir::ParameterList list(QStringLiteral("Material"), true);
        list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("texLight"),
            QStringLiteral("Light Texture"), &container, nullptr, 1, 0.0f, 100.0f, 0.0f, false, 0));
        list.parameters.append(
            new VAZevir::ColorParameter(QStringLiteral("light"), QStringLiteral("Light"),
                &container, nullptr, VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f), 0));
        container.paramLists().append(list);
        input(QStringLiteral("light"), 4);
        input(QStringLiteral("texLight"), 2);
        output(QStringLiteral("out"), MaterialLink | 1);
    }

    // Only the answer's nullness matters to the scene graph, which never uses the material.
    operator LTTracer::BaseMaterial *() override
    {
        return reinterpret_cast<LTTracer::BaseMaterial *>(this);
    }
    operator const LTTracer::BaseMaterial *() const override
    {
        return reinterpret_cast<const LTTracer::BaseMaterial *>(this);
    }
};

// A node that takes materials.
TestNode *materialConsumer(const QString &name)
{
    // The kind matches the "out" terminal of MaterialNode, so the two can be connected. The node
    // is in no graph yet; the caller has to add it.
    auto *n = new TestNode(name);
    n->input(QStringLiteral("material"), MaterialLink | 1);
    return n;
}

// A shape that is a point-like light.
class PointLightShape : public BoxShape
{
public:
    // The non-null answer is what makes this shape a point light, and findShapes leaves it out for
    // that. The pointer refers to a member, so it is valid for as long as the shape lives.
    const VAZevir::Color *deltaLight() const override { return &colour; }

    VAZevir::Color colour = VAZevir::Color::white();
};

// A node type of the tests by uuid, with terminals "in" (8) and "out" (9) unless a type says
// otherwise, and an integer "showAsBox".
class TypedNode : public TestNode
{
public:
    // Adds the parameter but no terminals. Code that constructs a TypedNode directly has to add
    // its own, while typed() adds the usual pair.
    TypedNode(const OVNodeDescriptor *descriptor, const QString &name, int uid = 0)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, name, nullptr)
        , TestNode(name, uid)
    {
        type = descriptor;
        VAZevir::ParameterList list(QStringLiteral("Display"), true);
        list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("showAsBox"),
            QStringLiteral("Show as Box"), &container, nullptr, 1, 0, 1, 0, false, 0));
        container.paramLists().append(list);
    }
    // Reports the deletion to a flag owned by the test. The flag must outlive the node: the
    // fixture's scene is destroyed after the test body, so a node left in it with this pointer set
    // would write to a local variable that is gone.
    ~TypedNode() override
    {
        if (destroyed)
            *destroyed = true;
    }

    bool *destroyed = nullptr;
};

// The types of the tests. Each creates TypedNodes with "in" (8) and "out" (9), except the
// colour source, whose only terminal is a colour output that no geometry link takes.
LTNodes::Node *createPassThrough(int uid);
LTNodes::Node *createBeforeDispatcher(int uid);
LTNodes::Node *createColourSource(int uid);

// The static is built on the first call and keeps one address, so nodes can hold a pointer to it
// for the whole run. The descriptor needs its create function and that function needs the
// descriptor, which is why the create functions are declared ahead of both.
const OVNodeDescriptor &passThroughType()
{
    static const OVNodeDescriptor type(QStringLiteral("test.passthrough"),
        QUuid(QStringLiteral("{0f0f0f0f-1111-2222-3333-444444444444}")),
        QStringLiteral("Pass Through"), QString(), &createPassThrough, nullptr, nullptr);
    return type;
}
const OVNodeDescriptor &colourSourceType()
{
    static const OVNodeDescriptor type(QStringLiteral("test.coloursource"),
        QUuid(QStringLiteral("{0f0f0f0f-5555-2222-3333-444444444444}")),
        QStringLiteral("Colour Source"), QString(), &createColourSource, nullptr, nullptr);
    return type;
}
// No built-in type carries this uuid.
const OVNodeDescriptor &beforeDispatcherType()
{
    static const OVNodeDescriptor type(QStringLiteral("test.beforedispatcher"),
        QUuid(QLatin1String(BeforeDispatcherUuid)), QStringLiteral("Before Dispatcher"), QString(),
        &createBeforeDispatcher, nullptr, nullptr);
    return type;
}

// Builds a node with the usual pair of terminals, outside any graph. Until it is added or spliced
// in, the caller owns it.
TypedNode *typed(const OVNodeDescriptor &type, const QString &name, int uid = 0)
{
    auto *n = new TypedNode(&type, name, uid);
    n->input(QStringLiteral("in"), 8);
    n->output(QStringLiteral("out"), 9);
    return n;
}

// Reached through the descriptor when a test gives insertNode a uuid instead of a node. The uid is
// passed on to the node unchanged.
LTNodes::Node *createPassThrough(int uid)
{
    return typed(passThroughType(), QStringLiteral("created"), uid);
}

LTNodes::Node *createBeforeDispatcher(int uid)
{
    return typed(beforeDispatcherType(), QStringLiteral("created"), uid);
}

// With no input and an output of another kind, a node made here can be created and added but not
// spliced into a geometry link. That gives the tests a failure that comes late, after the node has
// joined the graph.
LTNodes::Node *createColourSource(int uid)
{
    auto *n = new TypedNode(&colourSourceType(), QStringLiteral("created"), uid);
    n->output(QStringLiteral("colour"), 4);
    return n;
}

// The partners of a terminal, in link order.
QList<LTNodes::Terminal *> partners(const LTNodes::Terminal *t)
{
    // Since the list follows the link index, comparing two lists checks the order of the links as
    // well as their ends. A terminal without links gives an empty list.
    QList<LTNodes::Terminal *> list;
    for (int i = 0; i < t->numConnections(); ++i)
        list.append(t->LTNodes::Terminal::connectedTo(i));
    return list;
}

// The result usually goes straight into partners(), which dereferences it, so a test has to name a
// terminal that the node really has.
LTNodes::Terminal *terminal(LTNodes::Node *node, const char *name)
{
    return node->getTerminal(QLatin1String(name));
}

// A root whose node registry also holds the test types, with one object graph.
struct Scene
{
    // Registering the types with root is what lets insertNode create them from a uuid in the
    // object graph below. It is done here, before a test can ask for one.
    Scene()
    {
        for (const OVNodeDescriptor *type :
            {&passThroughType(), &colourSourceType(), &beforeDispatcherType()})
            root.addNodeType(type);
        object = root.addSubGraph(-1);
    }

    // Without a graph the node goes to the object graph. The node comes back with its concrete
    // type, so a test can create, add and keep it in one statement.
    template<typename N>
    N *add(N *node, OVNodeGraph *graph = nullptr)
    {
        (graph ? graph : object)->addNode(node, -1);
        return node;
    }

    // The default initialiser runs before the constructor body, so root exists when the types are
    // registered. The object pointer has no initialiser and is set in that body.
    OVNodeGraph root {nullptr, nullptr};
    OVNodeGraph *object;
};

} // namespace

// --- Queries -------------------------------------------------------------------------------------

TEST(GraphUtilsQueries, MaterialsAreGraphsWithoutGeometryTerminals)
{
    Scene scene;
    // An empty graph has no geometry terminal and counts as a material, while a null graph does
    // not.
    EXPECT_TRUE(isMaterial(scene.object));
    EXPECT_FALSE(isMaterial(nullptr));
    scene.add(new MaterialNode(QStringLiteral("material")));
    scene.add(imageTexture(QStringLiteral("texture")));
    EXPECT_TRUE(isMaterial(scene.object));

    OVNodeGraph *shaped = scene.root.addSubGraph(-1);
    scene.add(new MaterialNode(QStringLiteral("material")), shaped);
    auto *transform = new TestNode(QStringLiteral("transform"));
    // One geometry output is enough to rule the graph out, even though it also holds a material.
    transform->output(QStringLiteral("out"), 9);
    scene.add(transform, shaped);
    EXPECT_FALSE(isMaterial(shaped));
}

TEST(GraphUtilsQueries, MaterialsAreListedLevelByLevel)
{
    Scene scene;
    OVNodeGraph *inner = scene.object->addSubGraph(-1);
    OVNodeGraph *innermost = inner->addSubGraph(-1);
    // The materials are added deepest first, so the expected order direct, middle, deep can come
    // only from the level of their graphs and not from the order of adding.
    MaterialNode *deep = scene.add(new MaterialNode(QStringLiteral("deep")), innermost);
    MaterialNode *middle = scene.add(new MaterialNode(QStringLiteral("middle")), inner);
    MaterialNode *direct = scene.add(new MaterialNode(QStringLiteral("direct")));
    scene.add(new TestNode(QStringLiteral("plain")));

    EXPECT_EQ(getMaterialList(scene.object), QList<OVNode *>({direct, middle, deep}));
    QList<OVNode *> level;
    // Level 0 is the graph passed in, so level 1 is inner and level 2 is innermost. The result
    // tells whether there is a deeper level to look at: true for inner, which holds innermost, and
    // false for innermost, which holds no graph. A caller can use it to stop its walk.
    EXPECT_TRUE(findMaterials(scene.object, level, 1));
    EXPECT_EQ(level, QList<OVNode *>({middle}));
    level.clear();
    EXPECT_FALSE(findMaterials(scene.object, level, 2));
    EXPECT_EQ(level, QList<OVNode *>({deep}));
    EXPECT_TRUE(getMaterialList(nullptr).isEmpty());
}

TEST(GraphUtilsQueries, LightsAreEmittingMaterialsInUse)
{
    enum Emission { None, TexLight, LightColour, LinkedLight, LinkedTexLight };
    struct Case
    {
        const char *name;
        Emission emission;
        // How many graphs deep the material's consumer lies below the object; -1 for none.
        int consumerDepth;
        // The depth limit passed to isLight. It counts like consumerDepth, where 1 is the object
        // graph itself: a consumer at depth 2 is missed with a limit of 1 and found with a limit
        // of 2.
        int maxDepth;
        bool light;
    };
    const Case cases[] = {
        {"dark material, however used", None, 1, 1, false},
        {"light texture amount", TexLight, 1, 1, true},
        {"light colour", LightColour, 1, 1, true},
        {"linked light input", LinkedLight, 1, 1, true},
        {"linked light texture input", LinkedTexLight, 1, 1, true},
        {"emitting but unused", LightColour, -1, 1, false},
        {"used too deep", LightColour, 2, 1, false},
        {"used deep enough", LightColour, 2, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        MaterialNode *material = scene.add(new MaterialNode(QStringLiteral("material")));
        switch (c.emission) {
        case TexLight:
            material->setFloatParam(QStringLiteral("texLight"), 0.5f);
            break;
        case LightColour:
            // A single non-zero channel is enough to count as emission, here green at 0.25.
            material->setColorParam(
                QStringLiteral("light"), VAZevir::Color(0.0f, 0.25f, 0.0f, 1.0f));
            break;
        case LinkedLight:
        case LinkedTexLight: {
            auto *source = scene.add(new TestNode(QStringLiteral("generator")));
            // The kind 7 contains the bits of both emission inputs, 4 and 2, so this one generator
            // can be linked to either of them. Both parameters stay dark, which leaves the link as
            // the sole reason for the light.
            source->output(QStringLiteral("out"), 7);
            ASSERT_EQ(source->connect(QStringLiteral("out"), material,
                          QLatin1String(c.emission == LinkedLight ? "light" : "texLight")),
                0);
            break;
        }
        case None:
            break;
        }
        // A depth of -1 skips the consumer, leaving an emitting material that nothing uses. Depth
        // 1 runs the loop below zero times and puts the consumer beside the material; depth 2
        // creates one sub-graph for it.
        if (c.consumerDepth > 0) {
            OVNodeGraph *graph = scene.object;
            for (int depth = 1; depth < c.consumerDepth; ++depth)
                graph = graph->addSubGraph(-1);
            TestNode *consumer = scene.add(materialConsumer(QStringLiteral("shape")), graph);
            ASSERT_EQ(
                material->connect(QStringLiteral("out"), consumer, QStringLiteral("material")), 0);
        }
        EXPECT_EQ(isLight(scene.object, c.maxDepth), c.light);
    }
}

TEST(GraphUtilsQueries, TheCameraIsFoundAtAnyDepth)
{
    Scene scene;
    EXPECT_FALSE(isCamera(scene.object));
    EXPECT_EQ(findCamera(scene.object), nullptr);
    EXPECT_EQ(findCamera(nullptr), nullptr);
    OVNodeGraph *inner = scene.object->addSubGraph(-1);
    auto *camera = scene.add(new CameraTestNode(QStringLiteral("camera")), inner);
    EXPECT_TRUE(isCamera(scene.object));
    // Searching from root, the camera lies two graphs down: root holds the object graph, which
    // holds inner.
    EXPECT_EQ(findCamera(&scene.root), camera);
}

TEST(GraphUtilsQueries, ShapesAreFoundInDepthFirstOrder)
{
    Scene scene;
    BoxShape box;
    PointLightShape point;
    auto *light = scene.add(new GeometricTestNode(QStringLiteral("light")));
    light->ownShape = &point;
    scene.add(new GeometricTestNode(QStringLiteral("no shape")));
    OVNodeGraph *inner = scene.object->addSubGraph(-1);
    auto *innerShape = scene.add(new GeometricTestNode(QStringLiteral("inner")), inner);
    innerShape->ownShape = &box;
    auto *outerShape = scene.add(new GeometricTestNode(QStringLiteral("outer")));
    outerShape->ownShape = &box;

    // A point light is a shape to findShape, not to findShapes.
    EXPECT_EQ(findShape(scene.object, false), light);
    using Shapes = QList<LTTracer::BaseGeometricNode *>;
    // The sub-graph was added before the outer node, so its shape comes first. The node without a
    // shape is skipped, and so is the light, although it was added before both.
    EXPECT_EQ(findShapes(scene.object, true), Shapes({innerShape, outerShape}));
    EXPECT_EQ(findShapes(scene.object, false), Shapes({outerShape}));
    // Root holds a sub-graph but no node of its own, so the search finds nothing unless it may
    // descend.
    EXPECT_EQ(findShape(&scene.root, false), nullptr);
    EXPECT_EQ(findShape(&scene.root, true), light);
    EXPECT_EQ(findShape(nullptr, true), nullptr);
    EXPECT_TRUE(findShapes(nullptr, true).isEmpty());
}

// --- Preview meshes ------------------------------------------------------------------------------

TEST(GraphUtilsEdits, PreviewMeshesOfTheMeshEditors)
{
    // The nodes keep a pointer to the descriptor, so it has to outlive the scene. It needs no
    // create function because the nodes are built directly and not from the uuid.
    static const OVNodeDescriptor editorType(QStringLiteral("geometry.modifier.mesheditor"),
        QUuid(QLatin1String(MeshEditorUuid)), QStringLiteral("Mesh Editor"), QString(), nullptr,
        nullptr, nullptr);
    Scene scene;
    TypedNode *outer = scene.add(typed(editorType, QStringLiteral("outer")));
    TypedNode *inner
        = scene.add(typed(editorType, QStringLiteral("inner")), scene.object->addSubGraph(-1));
    const QString showAsBox = QStringLiteral("showAsBox");

    // The last argument decides whether sub-graphs are included. It is false here, so the inner
    // editor keeps its initial 0.
    enablePreviewMeshes(scene.object, true, false);
    EXPECT_EQ(outer->getIntParam(showAsBox), 1);
    EXPECT_EQ(inner->getIntParam(showAsBox), 0);
    // Toggling flips each editor from its own state instead of setting one common value: outer
    // goes from 1 to 0 and inner from 0 to 1. The call after it sets both to 0 whatever they held.
    togglePreviewMeshes(scene.object, true);
    EXPECT_EQ(outer->getIntParam(showAsBox), 0);
    EXPECT_EQ(inner->getIntParam(showAsBox), 1);
    enablePreviewMeshes(scene.object, false, true);
    EXPECT_EQ(outer->getIntParam(showAsBox), 0);
    EXPECT_EQ(inner->getIntParam(showAsBox), 0);
}

// --- Splicing ------------------------------------------------------------------------------------

// source -> consumer, with a new node to splice in between from outside the graph.
class SpliceTest : public ::testing::Test
{
protected:
    // The source is added first, and the search by type further down relies on that order. If the
    // connection fails, the fatal assertion keeps the test body from running.
    void SetUp() override
    {
        source = scene.add(typed(passThroughType(), QStringLiteral("source")));
        consumer = scene.add(typed(passThroughType(), QStringLiteral("consumer")));
        ASSERT_EQ(source->connect(QStringLiteral("out"), consumer, QStringLiteral("in")), 0);
    }

    Scene scene;
    TypedNode *source = nullptr;
    TypedNode *consumer = nullptr;
};

TEST_F(SpliceTest, TheNodeTakesThePlaceOfTheLink)
{
    // The modifier starts out in a different graph, so the splice also has to move it into the
    // graph of the consumer.
    OVNodeGraph *elsewhere = scene.root.addSubGraph(-1);
    TypedNode *modifier
        = scene.add(typed(passThroughType(), QStringLiteral("modifier")), elsewhere);
    EXPECT_EQ(insertNode(modifier, consumer, QStringLiteral("in")), 0);
    EXPECT_EQ(modifier->LTNodes::Node::parentGraph(), scene.object);
    EXPECT_EQ(
        partners(terminal(modifier, "in")), QList<LTNodes::Terminal *>({terminal(source, "out")}));
    EXPECT_EQ(partners(terminal(consumer, "in")),
        QList<LTNodes::Terminal *>({terminal(modifier, "out")}));
    // The source must be left with the modifier as its one partner; a second entry would mean that
    // the old direct link had survived.
    EXPECT_EQ(
        partners(terminal(source, "out")), QList<LTNodes::Terminal *>({terminal(modifier, "in")}));
}

TEST_F(SpliceTest, EveryLinkOfTheTerminalMovesInLinkOrder)
{
    // A consumer that takes several inputs, fed by three sources.
    auto *group = scene.add(new TypedNode(&passThroughType(), QStringLiteral("group")));
    // Kind 9 on an input accepts several links, where the 8 that typed() gives is used for one.
    // The merge node below needs it as well, since it takes over all three links.
    group->input(QStringLiteral("in"), 9);
    group->output(QStringLiteral("out"), 9);
    QList<LTNodes::Terminal *> feeds;
    for (int i = 0; i < 3; ++i) {
        TypedNode *s = scene.add(typed(passThroughType(), QStringLiteral("s%1").arg(i)));
        ASSERT_EQ(s->connect(QStringLiteral("out"), group, QStringLiteral("in")), 0);
        feeds.append(terminal(s, "out"));
    }
    auto *merge = new TypedNode(&passThroughType(), QStringLiteral("merge"));
    merge->input(QStringLiteral("in"), 9);
    merge->output(QStringLiteral("out"), 9);
    EXPECT_EQ(insertNode(merge, group, QStringLiteral("in")), 0);
    // The feeds move as s0, s1, s2, the order in which they were connected, and the group keeps a
    // single link, the one from merge.
    EXPECT_EQ(partners(terminal(merge, "in")), feeds);
    EXPECT_EQ(
        partners(terminal(group, "in")), QList<LTNodes::Terminal *>({terminal(merge, "out")}));
}

TEST_F(SpliceTest, ANodeThatDoesNotFitIsDeletedAndTheLinksReturn)
{
    // A second source on a terminal that takes several links, to see the order kept.
    auto *group = scene.add(new TypedNode(&passThroughType(), QStringLiteral("group")));
    group->input(QStringLiteral("in"), 9);
    TypedNode *second = scene.add(typed(passThroughType(), QStringLiteral("second")));
    ASSERT_EQ(source->connect(QStringLiteral("out"), group, QStringLiteral("in")), 0);
    ASSERT_EQ(second->connect(QStringLiteral("out"), group, QStringLiteral("in")), 0);
    const QList<LTNodes::Terminal *> before = partners(terminal(group, "in"));

    bool destroyed = false;
    auto *misfit = new TypedNode(&colourSourceType(), QStringLiteral("misfit"));
    misfit->output(QStringLiteral("colour"), 4);
    misfit->destroyed = &destroyed;
    // The misfit has no input and its colour output does not fit the geometry input, so the splice
    // fails after the old links were taken off. insertNode then deletes the node, and the caller
    // must not use the pointer again.
    EXPECT_EQ(insertNode(misfit, group, QStringLiteral("in")), -1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(partners(terminal(group, "in")), before);
    // The four are source, consumer, group and second; the misfit is no longer counted.
    EXPECT_EQ(scene.object->numNodes(), 4);
}

TEST_F(SpliceTest, AMissingTerminalChangesNothing)
{
    bool destroyed = false;
    TypedNode *modifier = typed(passThroughType(), QStringLiteral("modifier"));
    modifier->destroyed = &destroyed;
    // The missing terminal is noticed before the node is moved, so unlike a misfit the node still
    // belongs to the caller, and the unique_ptr frees it. The pointer is declared after the flag,
    // so the node is destroyed while the flag still exists.
    std::unique_ptr<TypedNode> owner(modifier);
    EXPECT_EQ(insertNode(modifier, consumer, QStringLiteral("nothing")), -1);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(modifier->LTNodes::Node::parentGraph(), nullptr);
    EXPECT_EQ(
        partners(terminal(consumer, "in")), QList<LTNodes::Terminal *>({terminal(source, "out")}));
}

TEST_F(SpliceTest, CreatedNodesThatCannotBeSplicedAreGoneOnce)
{
    // Failing after the move (the splice deletes the node) and before it (the caller removes it).
    struct Case
    {
        const char *name;
        QString type;
        QString terminalName;
    };
    // Both types are registered, so creation succeeds in both cases and the failure comes from the
    // splice itself.
    const Case cases[] = {
        {"does not fit", colourSourceType().uuid.toString(), QStringLiteral("in")},
        {"no such terminal", passThroughType().uuid.toString(), QStringLiteral("nothing")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        recorder.subscribe(scene.object);
        const int nodes = scene.object->numNodes();
        // Starts at a valid node, so finding null afterwards proves that insertNode reset the
        // pointer on failure.
        OVNode *created = source;
        EXPECT_LT(insertNode(c.type, consumer, c.terminalName, &created), 0);
        EXPECT_EQ(created, nullptr);
        EXPECT_EQ(scene.object->numNodes(), nodes);
        // The counts must be exactly one added and one removed. Zero removals would mean a
        // leftover node, and two would mean that the splice and its caller had both removed it.
        EXPECT_EQ(recorder.nodesFor(NodeSubscriber::NodeAdded).size(), 1);
        EXPECT_EQ(recorder.nodesFor(NodeSubscriber::NodeRemoved).size(), 1);
        EXPECT_EQ(partners(terminal(consumer, "in")),
            QList<LTNodes::Terminal *>({terminal(source, "out")}));
    }
}

TEST_F(SpliceTest, ACreatedNodeIsSplicedAtTheTargetOfItsType)
{
    OVNode *created = nullptr;
    ASSERT_EQ(insertNode(passThroughType().uuid.toString(), scene.object,
                  passThroughType().uuid.toString(), QStringLiteral("in"), FirstFound, &created),
        0);
    ASSERT_NE(created, nullptr);
    // The first node of the type in the graph is the source (it was added first); its input
    // has no link, so the new node only feeds it.
    EXPECT_EQ(
        partners(terminal(source, "in")), QList<LTNodes::Terminal *>({terminal(created, "out")}));
    // No node in the graph has this type, so there is no target. The pointer still holds the node
    // created before and has to be reset to null.
    EXPECT_EQ(insertNode(passThroughType().uuid.toString(), scene.object,
                  QStringLiteral("{12345678-1111-2222-3333-444444444444}"), QStringLiteral("in"),
                  FirstFound, &created),
        -1);
    EXPECT_EQ(created, nullptr);
}

TEST(GraphUtilsEdits, TheTargetOfATypeIsChosenInGraphOrder)
{
    // A node of the type inside a sub-graph (added first) and one directly in the graph: the
    // search finds the graph's own node first and the sub-graph's last, wherever either lies in
    // memory. Both allocation orders are tried.
    for (bool innerFirst : {true, false}) {
        SCOPED_TRACE(innerFirst);
        for (Direction direction : {FirstFound, LastFound}) {
            Scene scene;
            OVNodeGraph *inner = scene.object->addSubGraph(-1);
            // a is allocated before b in each round, and innerFirst decides which of them goes
            // into the sub-graph. The expected target depends on the graph a node lies in and not
            // on which was allocated first.
            TypedNode *a = typed(beforeDispatcherType(), QStringLiteral("a"));
            TypedNode *b = typed(beforeDispatcherType(), QStringLiteral("b"));
            TypedNode *innerNode = innerFirst ? a : b;
            TypedNode *outerNode = innerFirst ? b : a;
            scene.add(innerNode, inner);
            scene.add(outerNode);
            OVNode *created = nullptr;
            ASSERT_EQ(
                insertNode(passThroughType().uuid.toString(), scene.object,
                    QLatin1String(BeforeDispatcherUuid), QStringLiteral("in"), direction, &created),
                0);
            TypedNode *expected = direction == FirstFound ? outerNode : innerNode;
            EXPECT_EQ(partners(terminal(expected, "in")),
                QList<LTNodes::Terminal *>({terminal(created, "out")}));
            // The new node belongs in the graph of its target. With LastFound that is the
            // sub-graph, although the object graph was passed in.
            EXPECT_EQ(
                created->LTNodes::Node::parentGraph(), expected->LTNodes::Node::parentGraph());
        }
    }
}

// --- Insertion points ----------------------------------------------------------------------------

TEST(GraphUtilsEdits, InsertionPointsByType)
{
    static const OVNodeDescriptor dispatcher(QStringLiteral("matdispatcher"),
        QUuid(QLatin1String(DispatcherUuid)), QString(), QString(), nullptr, nullptr, nullptr);
    static const OVNodeDescriptor editor(QStringLiteral("geometry.modifier.mesheditor"),
        QUuid(QLatin1String(MeshEditorUuid)), QString(), QString(), nullptr, nullptr, nullptr);
    struct Case
    {
        const char *name;
        QString type;
        int dispatchers;
        int befores;
        int editors;
        // Links of the mesh editor's "out" (to consumers' "in").
        int editorLinks;
        // "dispatcher", "before", "consumer" or "" for none.
        const char *point;
        const char *terminalName;
    };
    const QString editorType = QLatin1String(MeshEditorUuid);
    const QString beforeType = QLatin1String(BeforeDispatcherUuid);
    const QString afterType = QLatin1String(AfterMeshEditorUuid);
    // The rows show that a place has to be unambiguous. A mesh editor needs exactly one dispatcher
    // and goes in front of a single "before" node if there is one; with two of those it falls back
    // to the dispatcher. The type that follows an editor needs exactly one editor with exactly one
    // link, and its place is the consumer at the end of that link.
    const Case cases[] = {
        {"editor before the dispatcher", editorType, 1, 0, 0, 0, "dispatcher", "geom"},
        {"editor before the one node before it", editorType, 1, 1, 0, 0, "before", "in"},
        {"editor with two nodes before it", editorType, 1, 2, 0, 0, "dispatcher", "geom"},
        {"editor with two dispatchers", editorType, 2, 0, 0, 0, "", ""},
        {"editor without dispatcher", editorType, 0, 0, 0, 0, "", ""},
        {"uuid in braces and lower case", QStringLiteral("{6418da0a-0742-4426-9bc6-52ccee696555}"),
            1, 0, 0, 0, "dispatcher", "geom"},
        {"before the dispatcher", beforeType, 1, 1, 0, 0, "dispatcher", "geom"},
        {"before one of two dispatchers", beforeType, 2, 0, 0, 0, "", ""},
        {"after the editor", afterType, 0, 0, 1, 1, "consumer", "in"},
        {"after an editor feeding two", afterType, 0, 0, 1, 2, "", ""},
        {"after one of two editors", afterType, 0, 0, 2, 1, "", ""},
        {"any other type", passThroughType().uuid.toString(), 1, 0, 1, 1, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        // Everything but one dispatcher lies in a sub-graph: the search goes to any depth.
        OVNodeGraph *inner = scene.object->addSubGraph(-1);
        TypedNode *firstDispatcher = nullptr;
        for (int i = 0; i < c.dispatchers; ++i) {
            TypedNode *d = scene.add(new TypedNode(&dispatcher, QStringLiteral("dispatcher")),
                i == 0 ? scene.object : inner);
            d->input(QStringLiteral("geom"), 8);
            firstDispatcher = firstDispatcher ? firstDispatcher : d;
        }
        TypedNode *firstBefore = nullptr;
        for (int i = 0; i < c.befores; ++i) {
            TypedNode *b
                = scene.add(typed(beforeDispatcherType(), QStringLiteral("before")), inner);
            firstBefore = firstBefore ? firstBefore : b;
        }
        TypedNode *firstConsumer = nullptr;
        for (int i = 0; i < c.editors; ++i) {
            TypedNode *e = scene.add(typed(editor, QStringLiteral("editor")), inner);
            // Only the first editor gets links. In the case of two editors the single link would
            // be a clear place, so it is the second editor that makes the answer null.
            for (int k = 0; k < c.editorLinks && i == 0; ++k) {
                TypedNode *consumer
                    = scene.add(typed(passThroughType(), QStringLiteral("c")), inner);
                ASSERT_EQ(e->connect(QStringLiteral("out"), consumer, QStringLiteral("in")), 0);
                firstConsumer = firstConsumer ? firstConsumer : consumer;
            }
        }
        // The marker shows whether the name was written: it has to survive when no insertion point
        // is found.
        QString terminalName = QStringLiteral("untouched");
        OVNode *point = insertionPoint(c.type, scene.object, &terminalName);
        const QString expected = QLatin1String(c.point);
        OVNode *expectedPoint = expected == QLatin1String("dispatcher") ? firstDispatcher
            : expected == QLatin1String("before")                       ? firstBefore
            : expected == QLatin1String("consumer")                     ? firstConsumer
                                                                        : nullptr;
        EXPECT_EQ(point, expectedPoint);
        EXPECT_EQ(terminalName,
            expectedPoint ? QLatin1String(c.terminalName) : QStringLiteral("untouched"));
    }
    EXPECT_EQ(insertionPoint(QLatin1String(MeshEditorUuid), nullptr, nullptr), nullptr);
}

TEST(GraphUtilsEdits, NodesAreSplicedInAtTheInsertionPointOfTheirType)
{
    static const OVNodeDescriptor dispatcher(QStringLiteral("matdispatcher"),
        QUuid(QLatin1String(DispatcherUuid)), QString(), QString(), nullptr, nullptr, nullptr);
    Scene scene;
    TypedNode *shape = scene.add(typed(passThroughType(), QStringLiteral("shape")));
    TypedNode *materials = scene.add(new TypedNode(&dispatcher, QStringLiteral("dispatcher")));
    materials->input(QStringLiteral("geom"), 8);
    ASSERT_EQ(shape->connect(QStringLiteral("out"), materials, QStringLiteral("geom")), 0);

    // A created node of the type that goes in front of the dispatcher.
    OVNode *created = nullptr;
    // Turns shape -> dispatcher into shape -> created -> dispatcher.
    ASSERT_EQ(insertNode(QLatin1String(BeforeDispatcherUuid), scene.object, &created), 0);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(partners(terminal(materials, "geom")),
        QList<LTNodes::Terminal *>({terminal(created, "out")}));
    EXPECT_EQ(
        partners(terminal(created, "in")), QList<LTNodes::Terminal *>({terminal(shape, "out")}));

    // A node of that type given by the caller goes to the same place, after the first one.
    TypedNode *another = typed(beforeDispatcherType(), QStringLiteral("another"));
    // The place is the dispatcher's input again, so a later node lands nearest to the dispatcher:
    // shape -> created -> another -> dispatcher.
    EXPECT_EQ(insertNode(another, scene.object), 0);
    EXPECT_EQ(partners(terminal(materials, "geom")),
        QList<LTNodes::Terminal *>({terminal(another, "out")}));
    EXPECT_EQ(
        partners(terminal(another, "in")), QList<LTNodes::Terminal *>({terminal(created, "out")}));

    // No place for a type without one; the node stays the caller's.
    std::unique_ptr<TypedNode> homeless(typed(passThroughType(), QStringLiteral("homeless")));
    EXPECT_EQ(insertNode(homeless.get(), scene.object), -1);
    // There is no mesh editor in the scene, so this type has no place. The pointer still holds the
    // node created earlier, which makes the null check below meaningful.
    EXPECT_EQ(insertNode(QLatin1String(AfterMeshEditorUuid), scene.object, &created), -1);
    EXPECT_EQ(created, nullptr);
}

// --- Extraction ----------------------------------------------------------------------------------

TEST(GraphUtilsEdits, ExtractingJoinsInputsToOutputs)
{
    // A transform with one geometry source and two consumers.
    Scene scene;
    TypedNode *source = scene.add(typed(passThroughType(), QStringLiteral("source")));
    TypedNode *transform = scene.add(typed(passThroughType(), QStringLiteral("transform")));
    TypedNode *first = scene.add(typed(passThroughType(), QStringLiteral("first")));
    TypedNode *second = scene.add(typed(passThroughType(), QStringLiteral("second")));
    ASSERT_EQ(source->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
    ASSERT_EQ(transform->connect(QStringLiteral("out"), first, QStringLiteral("in")), 0);
    ASSERT_EQ(transform->connect(QStringLiteral("out"), second, QStringLiteral("in")), 0);

    // The source is joined to both consumers in their old order, one source times two consumers
    // giving two links. The node loses its links but stays in its graph, so removing or reusing it
    // is left to the caller.
    EXPECT_EQ(extractNode(transform), 0);
    EXPECT_EQ(partners(terminal(source, "out")),
        QList<LTNodes::Terminal *>({terminal(first, "in"), terminal(second, "in")}));
    EXPECT_EQ(partners(terminal(transform, "in")).size(), 0);
    EXPECT_EQ(partners(terminal(transform, "out")).size(), 0);
    EXPECT_EQ(transform->LTNodes::Node::parentGraph(), scene.object);
    EXPECT_EQ(extractNode(nullptr), 0);
}

TEST(GraphUtilsEdits, ExtractingAGroupJoinsEverySourceToTheConsumer)
{
    Scene scene;
    auto *group = scene.add(new TypedNode(&passThroughType(), QStringLiteral("group")));
    group->input(QStringLiteral("in"), 9);
    group->output(QStringLiteral("out"), 9);
    auto *consumer = scene.add(new TypedNode(&passThroughType(), QStringLiteral("consumer")));
    // Needs the kind that accepts several links, because extraction replaces the one link from the
    // group with two, from a and b.
    consumer->input(QStringLiteral("in"), 9);
    TypedNode *a = scene.add(typed(passThroughType(), QStringLiteral("a")));
    TypedNode *b = scene.add(typed(passThroughType(), QStringLiteral("b")));
    ASSERT_EQ(a->connect(QStringLiteral("out"), group, QStringLiteral("in")), 0);
    ASSERT_EQ(b->connect(QStringLiteral("out"), group, QStringLiteral("in")), 0);
    ASSERT_EQ(group->connect(QStringLiteral("out"), consumer, QStringLiteral("in")), 0);

    extractNode(group);
    EXPECT_EQ(partners(terminal(consumer, "in")),
        QList<LTNodes::Terminal *>({terminal(a, "out"), terminal(b, "out")}));
    EXPECT_EQ(partners(terminal(group, "in")).size(), 0);
}

TEST(GraphUtilsEdits, ANodeWithoutMatchingPairsIsCutLoose)
{
    // The input takes geometry, the only consumer takes colour: nothing to join.
    Scene scene;
    TypedNode *source = scene.add(typed(passThroughType(), QStringLiteral("source")));
    auto *node = scene.add(new TypedNode(&passThroughType(), QStringLiteral("node")));
    node->input(QStringLiteral("in"), 8);
    node->output(QStringLiteral("colour"), 4);
    auto *consumer = scene.add(new TypedNode(&passThroughType(), QStringLiteral("consumer")));
    consumer->input(QStringLiteral("colour"), 4);
    ASSERT_EQ(source->connect(QStringLiteral("out"), node, QStringLiteral("in")), 0);
    ASSERT_EQ(node->connect(QStringLiteral("colour"), consumer, QStringLiteral("colour")), 0);

    // Having nothing to join is not an error. The links on both sides are still cut, so the source
    // and the colour consumer end up unconnected.
    EXPECT_EQ(extractNode(node), 0);
    EXPECT_EQ(partners(terminal(node, "in")).size(), 0);
    EXPECT_EQ(partners(terminal(node, "colour")).size(), 0);
    EXPECT_EQ(partners(terminal(source, "out")).size(), 0);
}

// --- Transform matching --------------------------------------------------------------------------

namespace {

// A transform node with the transform parameters of the object transforms.
class TransformNode : public GeometricTestNode
{
public:
    explicit TransformNode(const QString &name)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, name, nullptr)
        , GeometricTestNode(name)
    {
        // The default of 7 serves as a marker. The matrices used in these tests do not produce it,
        // so a group that still reads 7 was not written.
        VAZevir::ParameterList list(QStringLiteral("Transform"), true);
        for (const char *group : {"scale", "rotation", "position"}) {
            list.parameters.append(
                new VAZevir::NumGroupParameter<float>(QLatin1String(group), QLatin1String(group),
                    paramContainer(), nullptr, 3, -1000.0f, 1000.0f, 7.0f, false, 0));
        }
        paramContainer()->paramLists().append(list);
    }

    // Copies the values into an array because arrays compare by content in the checks, where bare
    // pointers would compare by address. The pointer is read unchecked, so the name has to be one
    // of the three groups above.
    std::array<float, 3> group(const char *name) const
    {
        const float *v = getFloatGroupParam(QLatin1String(name));
        return {v[0], v[1], v[2]};
    }
};

// An object: a shape under a transform node whose link places it with placement.
TransformNode *addObject(OVNodeGraph *object, const VAZevir::AffineTransform &placement)
{
    auto *shape = new GeometricTestNode(QStringLiteral("shape"));
    auto *transform = new TransformNode(QStringLiteral("transform"));
    object->addNode(shape, -1);
    object->addNode(transform, -1);
    // The placement is stored on the link and not in the node's parameters. The parameters
    // therefore keep their marker value until tweakTransforms writes to them.
    link(shape, transform, placement);
    return transform;
}

// Maps x to scale * x + x offset and supplies the inverse by hand. For scale 2 and offset 4 the
// inverse has 0.5 on the diagonal and -2 as its offset: 0 goes to 4, and 0.5 * 4 - 2 is 0 again.
// The scale must not be zero, since the inverse divides by it.
VAZevir::AffineTransform scaledAndMoved(float scale, float x)
{
    VAZevir::TransformMatrix m;
    VAZevir::TransformMatrix inverse;
    for (int i = 0; i < 3; ++i) {
        m.values[i][i] = scale;
        inverse.values[i][i] = 1.0f / scale;
    }
    m.values[0][3] = x;
    inverse.values[0][3] = -x / scale;
    return VAZevir::AffineTransform(m, inverse);
}

} // namespace

TEST(GraphUtilsTransforms, TheTargetTakesThePlacementRelativeToTheSource)
{
    Scene scene;
    // Target: x -> 2 x + (4, 0, 0); source: x -> x + (1, 0, 0). Target times inverse source:
    // x -> 2 (x - 1) + 4 = 2 x + 2.
    TransformNode *target = addObject(scene.object, scaledAndMoved(2.0f, 4.0f));
    OVNodeGraph *sourceObject = scene.root.addSubGraph(-1);
    addObject(sourceObject, scaledAndMoved(1.0f, 1.0f));

    VAZevir::ComposedTransform result;
    // The result has to arrive in two places, the parameters of the target's transform node and
    // the structure passed in. The numbers are small powers of two and zeros, which floats hold
    // exactly, so the checks can ask for equality without a tolerance.
    ASSERT_EQ(tweakTransforms(scene.object, sourceObject, &result), 0);
    const std::array<float, 3> scale {2.0f, 2.0f, 2.0f};
    const std::array<float, 3> none {0.0f, 0.0f, 0.0f};
    const std::array<float, 3> position {2.0f, 0.0f, 0.0f};
    EXPECT_EQ(target->group("scale"), scale);
    EXPECT_EQ(target->group("rotation"), none);
    EXPECT_EQ(target->group("position"), position);
    EXPECT_EQ(result.scale[0], 2.0f);
    EXPECT_EQ(result.translation[0], 2.0f);
}

TEST(GraphUtilsTransforms, NothingChangesWithoutTopNodeOrPath)
{
    struct Case
    {
        const char *name;
        bool targetGeometric;
        bool sourceGeometric;
        bool sourceOnPath;
    };
    const Case cases[] = {
        {"target without a geometric top node", false, true, true},
        {"source without a geometric top node", true, false, true},
        {"source top node on no path", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        TransformNode *target = nullptr;
        if (c.targetGeometric)
            target = addObject(scene.object, scaledAndMoved(2.0f, 4.0f));
        else
            scene.add(new MaterialNode(QStringLiteral("material")));
        // A source graph outside the scene has no paths.
        OVNodeGraph outside(nullptr, nullptr);
        // For the last case the source lies in a graph that is not under the scene's root. It has
        // a geometric top node like a valid source, so the missing path is the one thing that can
        // make the call fail.
        OVNodeGraph *sourceObject = c.sourceOnPath ? scene.root.addSubGraph(-1) : &outside;
        if (c.sourceGeometric)
            addObject(sourceObject, scaledAndMoved(1.0f, 1.0f));
        else
            scene.add(new MaterialNode(QStringLiteral("material")), sourceObject);

        VAZevir::ComposedTransform result;
        // A value that the call would overwrite on success; finding 5 afterwards shows that a
        // failure leaves the result alone.
        result.scale[0] = 5.0f;
        EXPECT_EQ(tweakTransforms(scene.object, sourceObject, &result), -1);
        EXPECT_EQ(result.scale[0], 5.0f);
        // In the first case the target graph holds a material and no transform node, so there are
        // no parameters to check. In the others the 7s must still be there, which rules out a
        // partial write before the failure.
        if (target) {
            const std::array<float, 3> untouched {7.0f, 7.0f, 7.0f};
            EXPECT_EQ(target->group("scale"), untouched);
            EXPECT_EQ(target->group("position"), untouched);
        }
    }
    EXPECT_EQ(tweakTransforms(nullptr, nullptr, nullptr), -1);
}
