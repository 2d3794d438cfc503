#include "ovtestnodes.h"

#include "lton_nodegraph.h"
#include "lton_nodetypes.h"
#include "lton_transformpath.h"

#include "ltu_params.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>

using namespace OVNodesTest;

namespace {

LTOVNodes::UvPainterFactory *fakeFactory(int i)
{
    return reinterpret_cast<LTOVNodes::UvPainterFactory *>(quintptr(0x1000 * i));
}

TestNode *addGeometry(OVNodeGraph *graph, const QString &name, int uid = -1)
{
    TestNode *n = geometryNode(name);
    graph->addNode(n, uid);
    return n;
}

LTNodes::Node *createAddedTestNode(int uid);

// The first node of graph that is a 3D graph; null for none (or a null graph).
OVNodeGraph *firstSubGraph(const OVNodeGraph *graph)
{
    for (int i = 0; graph && graph->node(i); ++i) {
        if (auto *sub = dynamic_cast<OVNodeGraph *>(graph->node(i)))
            return sub;
    }
    return nullptr;
}

// A type that no root offers until addNodeType, as the lofted object.
const OVNodeDescriptor &addedTestType()
{
    static const OVNodeDescriptor type(QStringLiteral("test.added"),
        QUuid(QStringLiteral("{0b0b0b0b-1111-2222-3333-444444444444}")),
        QStringLiteral("Added Node"), QString(), &createAddedTestNode, nullptr, nullptr);
    return type;
}

LTNodes::Node *createAddedTestNode(int uid)
{
    auto *node = new TestNode(QString(), uid);
    node->type = &addedTestType();
    return node;
}

void setOrientation(OVNodeGraph &graph, float x, float y, float z)
{
    const float values[3] = {x, y, z};
    graph.setFloatGroupParam(QStringLiteral("orientation"), values);
}

} // namespace

// --- Registries ----------------------------------------------------------------------------------

TEST(RootSceneGraph, AFreshRootHoldsTheBuiltinRegistries)
{
    OVNodeGraph root(nullptr, nullptr);
    ASSERT_NE(root.availableNodeList(), nullptr);
    EXPECT_EQ(*root.availableNodeList(), LTOVNodes::BuiltinNodeTypes::list());
    EXPECT_EQ(root.availableToolList()->size(), 40);
    EXPECT_TRUE(root.transPathList()->isEmpty());
    EXPECT_TRUE(root.objectList().isEmpty());
    EXPECT_EQ(root.visibilityFlags(), QFlags<LTOVNodes::VisibilityFlags>(0xfffff));
    EXPECT_EQ(root.descriptor(), &OVNodeGraph::m_descriptor);
    EXPECT_TRUE(root.descriptor()->uuid.isNull());
    EXPECT_TRUE(root.descriptor()->path.isEmpty());
    EXPECT_EQ(root.descriptor()->toolTable, nullptr);
    EXPECT_EQ(root.name(), QStringLiteral("Graph"));
    // The generic graph code sees the same types.
    EXPECT_EQ(root.LTNodes::NodeGraph::availableNodeList()->size(), 47);
}

TEST(RootSceneGraph, SubGraphsShareTheRootListsAndFactory)
{
    OVNodeGraph root(nullptr, fakeFactory(1));
    OVNodeGraph *object = root.addSubGraph(-1);
    ASSERT_NE(object, nullptr);
    OVNodeGraph *part = object->addSubGraph(-1);
    for (const OVNodeGraph *graph : {object, part}) {
        EXPECT_EQ(graph->availableNodeList(), root.availableNodeList());
        EXPECT_EQ(graph->availableToolList(), root.availableToolList());
        EXPECT_EQ(graph->transPathList(), root.transPathList());
        EXPECT_EQ(graph->uvPainterFactory(), fakeFactory(1));
        EXPECT_EQ(graph->topLevelGraph(), &root);
    }
    EXPECT_EQ(part->parentGraph(), object);
    EXPECT_EQ(object->parentGraph(), &root);
    EXPECT_EQ(root.parentGraph(), nullptr);
    EXPECT_EQ(root.node(0), object);
}

TEST(RootSceneGraph, CreateBuildsAnIndependentRoot)
{
    OVNodeGraph root(nullptr, nullptr);
    std::unique_ptr<LTNodes::Node> created(OVNodeGraph::create(5));
    auto *graph = dynamic_cast<OVNodeGraph *>(created.get());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->LTNodes::Node::parentGraph(), nullptr);
    EXPECT_EQ(graph->graphUid(), 0);
    EXPECT_NE(graph->availableNodeList(), root.availableNodeList());
    EXPECT_EQ(graph->availableNodeList()->size(), 47);
    EXPECT_EQ(graph->availableToolList()->size(), 40);
}

TEST(RootSceneGraph, OnlyTheGraphThatBuiltTheRegistriesFreesThem)
{
    OVNodeGraph root(nullptr, nullptr);
    const QList<const OVNodeDescriptor *> *types = root.availableNodeList();

    // A sub-graph taken out of the root before it is deleted has no parent when it dies; it must
    // leave the root's lists alone.
    OVNodeGraph *object = root.addSubGraph(-1);
    root.dropNode(object);
    ASSERT_EQ(object->LTNodes::Node::parentGraph(), nullptr);
    delete object;
    EXPECT_EQ(root.availableNodeList(), types);
    EXPECT_EQ(types->size(), 47);
    EXPECT_EQ(root.availableToolList()->size(), 40);
    EXPECT_NE(root.addSubGraph(-1), nullptr);

    // A graph that built lists of its own while it stood alone uses the root's once it is placed
    // under it, and frees its own when it goes with its new parent (a leak would fail the leak
    // check).
    auto *adopted = dynamic_cast<OVNodeGraph *>(OVNodeGraph::create(0));
    const QList<const OVNodeDescriptor *> *ownTypes = adopted->availableNodeList();
    EXPECT_NE(ownTypes, types);
    root.addNode(adopted, -1);
    EXPECT_EQ(adopted->availableNodeList(), types);
    EXPECT_EQ(adopted->availableToolList(), root.availableToolList());
}

// However a graph joins a tree, it uses the registries of the tree's root: a type the root offers
// with addNodeType (as the lofted object is offered) is created in it, and its tools and paths
// are the root's. The graphs the generic reader builds come from create(), which made separate
// registries of the built-in types only, so that a scene with such a type inside an object graph
// did not read back ("unknown node"); a graph moved in from a free-standing root kept pointing
// at the registries of that root after it was gone.
TEST(TreeRegistries, EveryWayIntoATreeUsesTheRootsRegistries)
{
    const OVNodeDescriptor *added = &addedTestType();
    // The object graph of a scene with a node of the added type, as a saved scene holds it.
    QDomDocument scene;
    {
        OVNodeGraph source(nullptr, nullptr);
        ASSERT_TRUE(source.addNodeType(added));
        OVNodeGraph *object = source.addSubGraph(-1);
        ASSERT_NE(object->addNode(added->path, -1), nullptr);
        OVNodeGraph *nested = object->addSubGraph(-1);
        ASSERT_NE(nested->addNode(added->path, -1), nullptr);
        scene.setContent(std::unique_ptr<QDomDocument>(source.store(false))->toString());
    }
    ASSERT_FALSE(scene.isNull());

    using Join = std::function<OVNodeGraph *(OVNodeGraph & root)>;
    const struct
    {
        const char *way;
        Join join;
    } cases[] = {
        {"read from a scene",
            [&](OVNodeGraph &root) -> OVNodeGraph * {
                if (root.load(scene.documentElement(), true, LTNodes::LoadConnectionsFound, nullptr,
                        nullptr)
                    < 0)
                    return nullptr;
                return firstSubGraph(&root);
            }},
        {"read two deep from a scene",
            [&](OVNodeGraph &root) -> OVNodeGraph * {
                if (root.load(scene.documentElement(), true, LTNodes::LoadConnectionsFound, nullptr,
                        nullptr)
                    < 0)
                    return nullptr;
                return firstSubGraph(firstSubGraph(&root));
            }},
        {"pasted into an object graph",
            [&](OVNodeGraph &root) -> OVNodeGraph * {
                OVNodeGraph *object = root.addSubGraph(-1);
                const QDomElement objectElement = scene.documentElement()
                                                      .firstChildElement(QStringLiteral("nodes"))
                                                      .firstChildElement();
                QList<LTNodes::Node *> pasted;
                if (object->load(
                        objectElement, false, LTNodes::LoadConnectionsInside, &pasted, nullptr)
                    < 0)
                    return nullptr;
                return firstSubGraph(object);
            }},
        {"built by create() and added",
            [](OVNodeGraph &root) -> OVNodeGraph * {
                auto *graph = dynamic_cast<OVNodeGraph *>(OVNodeGraph::create(0));
                return dynamic_cast<OVNodeGraph *>(root.addNode(graph, -1));
            }},
        {"collapsed inside a graph read from a scene",
            [&](OVNodeGraph &root) -> OVNodeGraph * {
                if (root.load(scene.documentElement(), true, LTNodes::LoadConnectionsFound, nullptr,
                        nullptr)
                    < 0)
                    return nullptr;
                OVNodeGraph *object = firstSubGraph(&root);
                LTNodes::Node *node = object ? object->node(0) : nullptr;
                return node ? dynamic_cast<OVNodeGraph *>(object->collapse(node, -1)) : nullptr;
            }},
        {"moved in from a free-standing root that then goes",
            [](OVNodeGraph &root) -> OVNodeGraph * {
                auto *elsewhere = new OVNodeGraph(nullptr, nullptr);
                OVNodeGraph *graph = elsewhere->addSubGraph(-1);
                const bool moved = elsewhere->attach(graph, &root) == 0;
                delete elsewhere;
                return moved ? graph : nullptr;
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.way);
        OVNodeGraph root(nullptr, fakeFactory(3));
        ASSERT_TRUE(root.addNodeType(added));
        OVNodeGraph *graph = c.join(root);
        ASSERT_NE(graph, nullptr);
        ASSERT_EQ(graph->topLevelGraph(), &root);
        EXPECT_EQ(graph->availableNodeList(), root.availableNodeList());
        EXPECT_EQ(graph->LTNodes::NodeGraph::availableNodeList(),
            root.LTNodes::NodeGraph::availableNodeList());
        EXPECT_EQ(graph->availableToolList(), root.availableToolList());
        EXPECT_EQ(graph->transPathList(), root.transPathList());
        EXPECT_EQ(graph->uvPainterFactory(), fakeFactory(3));
        EXPECT_EQ(graph->availableNodeList()->last(), added);
        EXPECT_NE(graph->addNode(added->path, -1), nullptr);
        QList<LTNodes::Node *> found;
        EXPECT_GE(root.findNode(added->path, &found, true), 1);
    }
}

// A graph read from a scene holds every node of the added type that the scene holds, at every
// depth, and stores the same scene again.
TEST(TreeRegistries, ASceneWithAnAddedTypeInsideObjectGraphsReadsBack)
{
    const OVNodeDescriptor *added = &addedTestType();
    OVNodeGraph source(nullptr, nullptr);
    ASSERT_TRUE(source.addNodeType(added));
    OVNodeGraph *object = source.addSubGraph(-1);
    object->addNode(added->path, -1)->setName(QStringLiteral("outer"));
    object->addSubGraph(-1)->addNode(added->path, -1)->setName(QStringLiteral("inner"));
    const QString stored = std::unique_ptr<QDomDocument>(source.store(false))->toString();

    QDomDocument document;
    ASSERT_TRUE(document.setContent(stored));
    OVNodeGraph reread(nullptr, nullptr);
    ASSERT_TRUE(reread.addNodeType(added));
    ASSERT_EQ(reread.load(document.documentElement(), true, LTNodes::LoadConnectionsFound, nullptr,
                  nullptr),
        0);
    QList<LTNodes::Node *> found;
    ASSERT_EQ(reread.findNode(added->path, &found, true), 2);
    EXPECT_EQ(found.at(0)->name(), QStringLiteral("outer"));
    EXPECT_EQ(found.at(1)->name(), QStringLiteral("inner"));
    EXPECT_EQ(reread.totalNumNodes(), source.totalNumNodes());
    EXPECT_EQ(std::unique_ptr<QDomDocument>(reread.store(false))->toString(), stored);
}

// Taken out of its tree, a graph is a top of its own: it answers registries of its own, built
// then, with the built-in types, and frees them; the root's stay as they were.
TEST(TreeRegistries, AGraphTakenOutOfItsTreeAnswersRegistriesOfItsOwn)
{
    OVNodeGraph root(nullptr, nullptr);
    ASSERT_TRUE(root.addNodeType(&addedTestType()));
    OVNodeGraph *object = root.addSubGraph(-1);
    root.dropNode(object);
    ASSERT_NE(object->availableNodeList(), root.availableNodeList());
    EXPECT_EQ(*object->availableNodeList(), LTOVNodes::BuiltinNodeTypes::list());
    EXPECT_EQ(object->addNode(addedTestType().path, -1), nullptr);
    root.addNode(object, -1);
    EXPECT_EQ(object->availableNodeList(), root.availableNodeList());
    EXPECT_NE(object->addNode(addedTestType().path, -1), nullptr);
    EXPECT_EQ(root.availableNodeList()->size(), 48);
}

TEST(RootSceneGraph, RootOnlyOperationsRefuseOnASubGraph)
{
    OVNodeGraph root(nullptr, nullptr);
    OVNodeGraph *object = root.addSubGraph(-1);
    EXPECT_EQ(object->enumerateNodes(QStringLiteral("/")), -1);
    EXPECT_EQ(object->enumerateTools(), -1);
    EXPECT_EQ(root.availableNodeList()->size(), 47);
    EXPECT_EQ(root.availableToolList()->size(), 40);
}

TEST(RootSceneGraph, ReparentingTakesTheNewParentsFactory)
{
    OVNodeGraph root(nullptr, fakeFactory(2));
    auto *graph = dynamic_cast<OVNodeGraph *>(OVNodeGraph::create(0));
    EXPECT_EQ(graph->uvPainterFactory(), nullptr);
    root.addNode(graph, -1);
    EXPECT_EQ(graph->uvPainterFactory(), fakeFactory(2));
    root.dropNode(graph);
    EXPECT_EQ(graph->uvPainterFactory(), nullptr);
    delete graph;
}

// --- Object list ---------------------------------------------------------------------------------

TEST(RootSceneGraph, TheTopOfAGeometryChainIsTheObject)
{
    OVNodeGraph root(nullptr, nullptr);
    OVNodeGraph *object = root.addSubGraph(-1);
    TestNode *shape = addGeometry(object, QStringLiteral("shape"));
    TestNode *transform = addGeometry(object, QStringLiteral("transform"));
    OVTerminal *posX = transform->output(QStringLiteral("posX"), 0x28);
    ASSERT_EQ(linkGeometry(shape, transform), 0);
    EXPECT_EQ(object->objectList(), QList<OVNode *>({transform}));

    // The coordinate outputs never make a node an object, linked or not.
    TestNode *consumer = new TestNode(QStringLiteral("consumer"));
    OVTerminal *in = consumer->input(QStringLiteral("in"), 0x20);
    object->addNode(consumer, -1);
    ASSERT_EQ(posX->connect(in), 0);
    EXPECT_EQ(object->objectList(), QList<OVNode *>({transform}));
    EXPECT_EQ(root.objectList(), QList<OVNode *>({transform}));
}

TEST(RootSceneGraph, ObjectsOfAllSubGraphsAreSortedByUid)
{
    OVNodeGraph root(nullptr, nullptr);
    OVNodeGraph *first = root.addSubGraph(10);
    OVNodeGraph *second = root.addSubGraph(11);
    TestNode *three = addGeometry(first, QStringLiteral("three"), 3);
    TestNode *one = addGeometry(second, QStringLiteral("one"), 1);
    TestNode *two = addGeometry(&root, QStringLiteral("two"), 2);
    EXPECT_EQ(root.objectList(), QList<OVNode *>({one, two, three}));

    // Removing a node renews the list.
    root.removeNode(two);
    EXPECT_EQ(root.objectList(), QList<OVNode *>({one, three}));
}

// --- Material dispatcher upkeep ------------------------------------------------------------------

TEST(RootSceneGraph, TheDispatcherHearsOfImageTexturesInItsGraph)
{
    QStringList calls;
    OVNodeGraph root(nullptr, nullptr);
    OVNodeGraph *object = root.addSubGraph(-1);
    auto *dispatcher = new FakeDispatcher(&calls);
    object->addNode(dispatcher, -1);
    EXPECT_EQ(calls, QStringList({QStringLiteral("populate")}));

    calls.clear();
    TestNode *texture = imageTexture(QStringLiteral("tex"));
    object->addNode(texture, -1);
    EXPECT_EQ(calls, QStringList({QStringLiteral("added tex")}));

    // A texture in a graph below is not the dispatcher's, nor one in another object.
    calls.clear();
    OVNodeGraph *inner = object->addSubGraph(-1);
    inner->addNode(imageTexture(QStringLiteral("inner")), -1);
    OVNodeGraph *other = root.addSubGraph(-1);
    other->addNode(imageTexture(QStringLiteral("other")), -1);
    EXPECT_TRUE(calls.isEmpty());

    // Moving the texture away tells the dispatcher it left.
    texture->move(other, false);
    EXPECT_EQ(calls, QStringList({QStringLiteral("deleted tex")}));

    calls.clear();
    TestNode *second = imageTexture(QStringLiteral("second"));
    object->addNode(second, -1);
    object->removeNode(second);
    EXPECT_EQ(
        calls, QStringList({QStringLiteral("added second"), QStringLiteral("deleted second")}));

    calls.clear();
    object->removeNode(dispatcher);
    EXPECT_EQ(calls, QStringList({QStringLiteral("flush")}));
}

TEST(RootSceneGraph, UvPaintersComeFromTheGraphsOwnDispatcher)
{
    QStringList calls;
    OVNodeGraph root(nullptr, nullptr);
    OVNodeGraph *object = root.addSubGraph(-1);
    EXPECT_TRUE(object->uvPainters().isEmpty());

    auto *dispatcher = new FakeDispatcher(&calls);
    dispatcher->painters = {reinterpret_cast<LTOVNodes::UvPainter *>(quintptr(0x10))};
    object->addNode(dispatcher, -1);
    EXPECT_EQ(object->uvPainters(), dispatcher->painters);
    EXPECT_TRUE(root.uvPainters().isEmpty());
}

// --- Tracing -------------------------------------------------------------------------------------

TEST(RootSceneGraph, TraceStartStopsAtTheFirstNodeThatFails)
{
    QStringList journal;
    OVNodeGraph root(nullptr, nullptr);
    OVNodeGraph *object = root.addSubGraph(-1);
    TestNode *inner = addGeometry(object, QStringLiteral("inner"));
    TestNode *failing = addGeometry(&root, QStringLiteral("failing"));
    TestNode *after = addGeometry(&root, QStringLiteral("after"));
    for (TestNode *n : {inner, failing, after})
        n->journal = &journal;

    failing->traceStartResult = -1;
    EXPECT_EQ(root.onTraceStart(), -1);
    EXPECT_EQ(
        journal, QStringList({QStringLiteral("start inner"), QStringLiteral("start failing")}));
    EXPECT_EQ(after->traceStarts, 0);

    journal.clear();
    failing->traceStartResult = 0;
    EXPECT_EQ(root.onTraceStart(), 0);
    root.onTraceStop();
    EXPECT_EQ(journal,
        QStringList({QStringLiteral("start inner"), QStringLiteral("start failing"),
            QStringLiteral("start after"), QStringLiteral("stop inner"),
            QStringLiteral("stop failing"), QStringLiteral("stop after")}));
}

// The failing node is named in one warning: "Node", its name, "failed to initialize on trace
// start".
TEST(RootSceneGraph, TraceStartWarnsAboutTheNodeThatFailed)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg)
                warnings.append(text);
        });

    OVNodeGraph root(nullptr, nullptr);
    addGeometry(&root, QStringLiteral("fine"));
    TestNode *failing = addGeometry(&root, QStringLiteral("lamp 7"));
    failing->traceStartResult = -3;
    const int result = root.onTraceStart();
    qInstallMessageHandler(previous);

    EXPECT_EQ(result, -1);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings.first(), QStringLiteral("Node lamp 7 failed to initialize on trace start"));
}

TEST(RootSceneGraph, TheTracerIsKeptByTheRoot)
{
    int tracer = 0;
    int other = 0;
    OVNodeGraph root(nullptr, nullptr);
    OVNodeGraph *object = root.addSubGraph(-1);
    root.setTracer(&tracer);
    EXPECT_EQ(object->getTracer(), &tracer);
    object->setTracer(&other);
    EXPECT_EQ(root.getTracer(), &other);
    object->setTracer(nullptr); // detaches
    EXPECT_EQ(root.getTracer(), nullptr);
    EXPECT_EQ(object->getTracer(), nullptr);
}

// --- Parameters ----------------------------------------------------------------------------------

TEST(RootSceneGraph, TheOrientationStaysAUnitVector)
{
    OVNodeGraph graph(nullptr, nullptr);
    const struct
    {
        float in[3];
        float out[3];
    } cases[] = {
        {{0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {{3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},
        {{0.0f, 1e-30f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    };
    for (const auto &c : cases) {
        setOrientation(graph, c.in[0], c.in[1], c.in[2]);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(graph.getFloatParam(QStringLiteral("orientation"), i), c.out[i]);
    }
}

TEST(RootSceneGraph, ObjectStateParametersInOrder)
{
    OVNodeGraph graph(nullptr, nullptr);
    const QList<VAZevir::ParameterList> &lists = graph.paramContainer()->paramLists();
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists.first().name, QStringLiteral("Object State"));
    EXPECT_TRUE(lists.first().active);
    QStringList names;
    for (const VAZevir::Parameter *p : lists.first().parameters)
        names.append(p->name());
    EXPECT_EQ(names,
        QStringList({QStringLiteral("visibilityFlags"), QStringLiteral("visibilityFlagsBtn"),
            QStringLiteral("visibility"), QStringLiteral("orientation")}));
    EXPECT_EQ(graph.getIntParam(QStringLiteral("visibilityFlags")), 0xfffff);
    EXPECT_FLOAT_EQ(graph.getFloatParam(QStringLiteral("orientation"), 1), -1.0f);
}

namespace {

// The enabled word of the visibility buttons as the graph's stored state writes it.
QString storedEnabledWord(OVNodeGraph &graph)
{
    QDomDocument document;
    QDomElement parent = document.createElement(QStringLiteral("node"));
    document.appendChild(parent);
    graph.paramContainer()->storeState(document, parent, false, false);
    const QDomNodeList params = document.elementsByTagName(QStringLiteral("param"));
    for (int i = 0; i < params.size(); ++i) {
        const QDomElement param = params.at(i).toElement();
        if (param.attribute(QStringLiteral("name")) == QLatin1String("visibilityFlagsBtn"))
            return param.attribute(QStringLiteral("enabled"));
    }
    return QStringLiteral("missing");
}

} // namespace

// The enabled word follows the active bit from the start, so a new object stores the same word
// before its first change as after a load: 0x1fffff = 2097151 (all 21 buttons) while active.
TEST(RootSceneGraph, AFreshGraphStoresTheEnabledWordItKeepsAfterALoad)
{
    OVNodeGraph root(nullptr, nullptr);
    OVNodeGraph *object = root.addSubGraph(-1);
    const auto *buttons = static_cast<const VAZevir::ButtonGroupParameter *>(
        *object->paramContainer()->getParamByName(QStringLiteral("visibilityFlagsBtn")));
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(*buttons->enabledFlags(), 0x1fffffu);
    EXPECT_EQ(storedEnabledWord(*object), QStringLiteral("2097151"));
    EXPECT_EQ(storedEnabledWord(root), QStringLiteral("2097151"));

    QDomDocument document;
    QDomElement parent = document.createElement(QStringLiteral("node"));
    document.appendChild(parent);
    object->paramContainer()->storeState(document, parent, false, false);
    OVNodeGraph *loaded = root.addSubGraph(-1);
    ASSERT_EQ(loaded->paramContainer()->loadState(parent.firstChildElement()), 0);
    EXPECT_EQ(storedEnabledWord(*loaded), QStringLiteral("2097151"));
}

// --- Lifetime ------------------------------------------------------------------------------------

TEST(RootSceneGraph, ARootAnnouncesItsEndToItsSubscribers)
{
    Recorder recorder;
    auto *root = new OVNodeGraph(nullptr, nullptr);
    Recorder objectRecorder;
    OVNodeGraph *object = root->addSubGraph(-1);
    recorder.subscribe(root);
    objectRecorder.subscribe(object);
    // The root as the listener names it, taken while it is alive.
    const LTNodes::Node *rootNode = root;
    delete root;
    ASSERT_GE(recorder.heard.size(), 2);
    EXPECT_EQ(recorder.heard.at(0).event, NodeSubscriber::NodeRemoved);
    EXPECT_EQ(recorder.heard.at(0).node, rootNode);
    EXPECT_EQ(recorder.heard.at(1).event, NodeSubscriber::NodeDestroyed);
    EXPECT_EQ(recorder.heard.at(1).node, rootNode);
    // The object graph is removed by its parent; it announces no end of its own beforehand.
    ASSERT_FALSE(objectRecorder.heard.isEmpty());
    EXPECT_EQ(objectRecorder.heard.first().event, NodeSubscriber::NodeRemoved);
    EXPECT_EQ(objectRecorder.nodesFor(NodeSubscriber::NodeRemoved).size(), 1);
}
