#include "heldwrapper.h"
#include "scriptenginefixture.h"

#include "ngmesh.h"
#include "ngnode.h"
#include "ngnodedescriptor.h"
#include "ngnodegraph.h"
#include "ngterminal.h"
#include "ngtool.h"
#include "ngvector3.h"

#include "mesheditortestsupport.h"

#include "lton_lofter.h"
#include "lton_mesheditor.h"
#include "lton_modellingtypes.h"
#include "lton_nodegraph.h"
#include "lton_visibilityflags.h"
#include "tracertypes.h"

#include <QObject>

#include <memory>

using namespace AngelScript;
using namespace VEDoriro;

namespace {

const char *const meshEditorUuid = "{6418da0a-0742-4426-9bc6-52ccee696555}";

// Counts the visibility events of the graphs it watches.
struct VisibilityCounter : LTNodes::NodeSubscriber
{
    void notify(LTNodes::Node *node, Event event) override
    {
        if (event == AppearanceChanged)
            changed.append(node);
    }
    QList<LTNodes::Node *> changed;
};

// A scene: root, an object graph "chair" holding a mesh editor and a nested graph "leg" with a
// mesh editor of its own, and a second object graph "table".
class NodeGraphWrapper : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
    }

    void SetUp() override
    {
        chair = root.addSubGraph(-1);
        chair->setName("chair");
        chairMesh = dynamic_cast<LTOVNodes::NodeMeshEditor *>(
            chair->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1));
        leg = chair->addSubGraph(-1);
        leg->setName("leg");
        legMesh = dynamic_cast<LTOVNodes::NodeMeshEditor *>(
            leg->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1));
        table = root.addSubGraph(-1);
        table->setName("table");
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTOVNodes::OVNodeGraph *chair = nullptr;
    LTOVNodes::OVNodeGraph *leg = nullptr;
    LTOVNodes::OVNodeGraph *table = nullptr;
    LTOVNodes::NodeMeshEditor *chairMesh = nullptr;
    LTOVNodes::NodeMeshEditor *legMesh = nullptr;
};

} // namespace

TEST_F(NodeGraphWrapper, TypeSearchesListOwnMatchesBeforeNestedOnes)
{
    Held<NGNodeGraph> graph(new NGNodeGraph(&root));
    Held<NGNodeGraph> chairGraph(new NGNodeGraph(chair));
    // A scene graph's type has an empty name and the null uuid, which "" reads as.
    EXPECT_TRUE(graph->contains("", true));
    EXPECT_FALSE(chairGraph->contains("geometry.shape", true));

    struct Case
    {
        const char *text;
        bool recursive;
        QList<LTNodes::Node *> expected;
    };
    const Case cases[] = {
        {meshEditorUuid, false, {chairMesh}},
        {meshEditorUuid, true, {chairMesh, legMesh}},
        // The uuid unbraced and in capitals, and the type name, find the same nodes.
        {"6418DA0A-0742-4426-9BC6-52CCEE696555", true, {chairMesh, legMesh}},
        {"geometry.modifier.mesheditor", true, {chairMesh, legMesh}},
        {"no.such.type", true, {}},
    };
    for (const Case &c : cases) {
        Held<NGNodeList> found(chairGraph->findNodes(c.text, c.recursive));
        QList<LTNodes::Node *> nodes;
        for (int i = 0; i < found->count(); ++i) {
            Held<NGNode> node(found->at(i));
            nodes.append(node->node());
        }
        EXPECT_EQ(nodes, c.expected) << c.text;
    }
}

TEST_F(NodeGraphWrapper, NameSearchesTryAGraphsOwnNodesFirst)
{
    // In table a nested graph comes first and holds a node named like one of table's own.
    LTOVNodes::OVNodeGraph *drawer = table->addSubGraph(-1);
    drawer->setName("drawer");
    drawer->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1)->setName("knob");
    LTNodes::Node *own = table->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1);
    own->setName("knob");
    Held<NGNodeGraph> tableGraph(new NGNodeGraph(table));
    Held<NGNode> knob(tableGraph->findNodeByName("knob"));
    ASSERT_TRUE(knob.get());
    EXPECT_EQ(knob->node(), own);

    // An unnamed node answers to its type's display name; nested graphs are searched too.
    Held<NGNodeGraph> rootGraph(new NGNodeGraph(&root));
    Held<NGNode> editor(rootGraph->findNodeByName("Mesh Editor"));
    ASSERT_TRUE(editor.get());
    EXPECT_EQ(editor->node(), chairMesh);
    Held<NGNode> none(rootGraph->findNodeByName("mesh editor"));
    EXPECT_EQ(none.get(), nullptr);

    // The graph searched is never a hit itself; nested graphs are, in list order, depth first.
    leg->setName("chair");
    Held<NGNodeGraph> chairGraph(new NGNodeGraph(chair));
    Held<NGNodeGraph> found(chairGraph->findNodeGraphByName("chair"));
    ASSERT_TRUE(found.get());
    EXPECT_EQ(found->nodeGraph(), leg);
    Held<NGNodeGraphList> all(rootGraph->findNodeGraphsByName("chair"));
    ASSERT_EQ(all->count(), 2);
    Held<NGNodeGraph> second(all->at(1));
    EXPECT_EQ(second->nodeGraph(), leg);
}

TEST_F(NodeGraphWrapper, UidSearchesAndAddedNodes)
{
    Held<NGNodeGraph> rootGraph(new NGNodeGraph(&root));
    Held<NGNodeGraph> chairGraph(new NGNodeGraph(chair));
    // Uid 0 at a root is the root itself; in a sub-graph it is looked for among the nodes.
    Held<NGNode> self(rootGraph->findNode(0, true));
    ASSERT_TRUE(self.get());
    EXPECT_EQ(self->node(), static_cast<LTNodes::Node *>(&root));
    Held<NGNode> noZero(chairGraph->findNode(0, true));
    EXPECT_EQ(noZero.get(), nullptr);
    Held<NGNode> legEditor(rootGraph->findNode(legMesh->graphUid(), true));
    ASSERT_TRUE(legEditor.get());
    EXPECT_EQ(legEditor->node(), legMesh);
    Held<NGNode> notOwn(rootGraph->findNode(legMesh->graphUid(), false));
    EXPECT_EQ(notOwn.get(), nullptr);

    // A type name and the type's uuid, braced or not, make the same kind of node.
    Held<NGNodeGraph> tableGraph(new NGNodeGraph(table));
    for (const char *text :
        {"geometry.modifier.mesheditor", meshEditorUuid, "6418da0a-0742-4426-9bc6-52ccee696555"}) {
        Held<NGNode> node(tableGraph->addNode(text));
        ASSERT_TRUE(node.get()) << text;
        EXPECT_NE(dynamic_cast<LTOVNodes::NodeMeshEditor *>(node->node()), nullptr);
        EXPECT_EQ(node->node()->parentGraph(), table);
    }
    Held<NGNode> nothing(tableGraph->addNode("no.such.type"));
    EXPECT_EQ(nothing.get(), nullptr);
    EXPECT_EQ(table->nodeList().size(), 3);

    // A new sub-graph is named "Graph" with a fresh uid.
    Held<NGNodeGraph> sub(tableGraph->addSubGraph());
    EXPECT_EQ(sub->name(), "Graph");
    EXPECT_GE(sub->id(), 1);
    Held<NGNodeGraph> parent(sub->parentGraph());
    EXPECT_EQ(parent->nodeGraph(), table);
    Held<NGNodeGraph> top(sub->rootGraph());
    EXPECT_EQ(top->nodeGraph(), &root);
    Held<NGNodeGraph> none(rootGraph->parentGraph());
    EXPECT_EQ(none.get(), nullptr);
}

TEST_F(NodeGraphWrapper, MovesAndRemovalsRefuseWhatTheGraphDoesNotHold)
{
    VEDoriroCore core;
    QList<LTNodes::Node *> nodeNotices;
    QList<LTNodes::NodeGraph *> graphNotices;
    QObject::connect(&core, &VEDoriroCore::nodeAboutToBeRemoved,
        [&](LTNodes::Node *node) { nodeNotices.append(node); });
    QObject::connect(&core, &VEDoriroCore::graphAboutToBeRemoved,
        [&](LTNodes::NodeGraph *graph) { graphNotices.append(graph); });
    Held<NGNodeGraph> rootGraph(new NGNodeGraph(&root));
    Held<NGNodeGraph> chairGraph(new NGNodeGraph(chair));
    Held<NGNodeGraph> tableGraph(new NGNodeGraph(table));
    // Each handle argument carries a reference of its own, which the call gives back.
    auto node = [](LTNodes::Node *n) { return new NGNode(n); };
    auto graph = [](LTNodes::NodeGraph *g) { return new NGNodeGraph(g); };

    // Moves: into the graph that holds the node, of a node the graph does not hold, into the
    // node itself, into a graph nested in the moved graph, null arguments.
    EXPECT_FALSE(chairGraph->moveNode(node(chairMesh), graph(chair)));
    EXPECT_FALSE(tableGraph->moveNode(node(chairMesh), graph(&root)));
    EXPECT_FALSE(rootGraph->moveNodeGraph(graph(chair), graph(chair)));
    EXPECT_FALSE(rootGraph->moveNodeGraph(graph(chair), graph(leg)));
    EXPECT_FALSE(rootGraph->moveNode(nullptr, graph(table)));
    EXPECT_FALSE(chairGraph->moveNode(node(chairMesh), nullptr));
    EXPECT_EQ(chairMesh->parentGraph(), chair);
    EXPECT_EQ(leg->parentGraph(), chair);
    EXPECT_TRUE(chairGraph->moveNode(node(chairMesh), graph(table)));
    EXPECT_EQ(chairMesh->parentGraph(), table);
    EXPECT_TRUE(rootGraph->moveNodeGraph(graph(table), graph(chair)));
    EXPECT_EQ(table->parentGraph(), chair);

    // Removals of what another graph holds are refused, unannounced.
    EXPECT_FALSE(rootGraph->removeNode(node(legMesh)));
    EXPECT_FALSE(rootGraph->removeNodeGraph(graph(leg)));
    EXPECT_FALSE(rootGraph->removeNode(nullptr));
    EXPECT_TRUE(nodeNotices.isEmpty());
    EXPECT_TRUE(graphNotices.isEmpty());
    EXPECT_EQ(legMesh->parentGraph(), leg);

    // A node is announced as a node, a graph as a graph, before it goes.
    Held<NGNodeGraph> legGraph(new NGNodeGraph(leg));
    EXPECT_TRUE(legGraph->removeNode(node(legMesh)));
    EXPECT_EQ(nodeNotices.size(), 1);
    EXPECT_TRUE(leg->nodeList().isEmpty());
    EXPECT_TRUE(chairGraph->removeNode(node(leg)));
    EXPECT_EQ(graphNotices, (QList<LTNodes::NodeGraph *> {leg}));
    // The wrapper of the removed graph outlives it and answers neutrally.
    EXPECT_EQ(legGraph->nodeGraph(), nullptr);
    EXPECT_EQ(legGraph->name(), "");
    Held<NGNodeList> nodes(legGraph->nodeList());
    EXPECT_EQ(nodes->count(), 0);
}

TEST_F(NodeGraphWrapper, ToolsMeshesAndNamedFloats)
{
    Held<NGNodeGraph> rootGraph(new NGNodeGraph(&root));
    Held<NGNodeGraph> chairGraph(new NGNodeGraph(chair));
    Held<NGToolList> tools(chairGraph->availableToolList());
    ASSERT_GT(tools->count(), 0);
    Held<NGTool> first(tools->at(0));
    EXPECT_EQ(first->uuid().size(), 38u);
    Held<NGTool> again(chairGraph->getTool(first->uuid()));
    ASSERT_TRUE(again.get());
    EXPECT_EQ(again->descriptor(), first->descriptor());
    Held<NGTool> malformed(chairGraph->getTool("not a uuid"));
    EXPECT_EQ(malformed.get(), nullptr);

    // The graph's first mesh editor; a nested one only when asked to search deeper.
    Held<NGNodeGraph> legOwner(new NGNodeGraph(&root));
    Held<NGMesh> none(legOwner->getMesh(false));
    EXPECT_EQ(none.get(), nullptr);
    Held<NGMesh> deep(legOwner->getMesh(true));
    ASSERT_TRUE(deep.get());
    EXPECT_EQ(deep->mesh().ptr(), chairMesh->mesh().ptr());

    EXPECT_EQ(chairGraph->getNamedFloat("height"), 0.0f);
    chairGraph->setNamedFloat("height", 2.5f);
    EXPECT_EQ(chairGraph->getNamedFloat("height"), 2.5f);
    chairGraph->setNamedFloat("height", -1.0f);
    EXPECT_EQ(chairGraph->getNamedFloat("height"), -1.0f);
}

TEST_F(NodeGraphWrapper, BoxesAreThoseOfTheEndOfTheChain)
{
    // An object of one mesh editor with the box (0, 0, 0) to (1, 2, 3); the index is clamped to
    // the two corners.
    LTOVNodes::OVNodeGraph *block = root.addSubGraph(-1);
    dynamic_cast<LTOVNodes::NodeMeshEditor *>(
        block->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1))
        ->setMesh(MeshEditorTest::makeBox(0, 0, 0, 1, 2, 3));
    Held<NGNodeGraph> chairGraph(new NGNodeGraph(block));
    struct Case
    {
        int index;
        float x, y, z;
    };
    const Case cases[] = {{-5, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 2, 3}, {7, 1, 2, 3}};
    for (const Case &c : cases) {
        Held<NGVector3> corner(chairGraph->boundingBox(c.index));
        EXPECT_NEAR(corner->x(), c.x, 1e-5f) << c.index;
        EXPECT_NEAR(corner->y(), c.y, 1e-5f) << c.index;
        EXPECT_NEAR(corner->z(), c.z, 1e-5f) << c.index;
    }
    Held<NGVector3> size(chairGraph->boundingBoxSize());
    EXPECT_NEAR(size->x(), 1.0f, 1e-5f);
    EXPECT_NEAR(size->y(), 2.0f, 1e-5f);
    EXPECT_NEAR(size->z(), 3.0f, 1e-5f);

    // A material graph has no geometric end; an empty graph has no end at all.
    LTOVNodes::OVNodeGraph *material = root.addSubGraph(-1);
    material->addNode(QStringLiteral("material.material"), -1);
    for (LTOVNodes::OVNodeGraph *graph : {material, root.addSubGraph(-1)}) {
        Held<NGNodeGraph> wrapper(new NGNodeGraph(graph));
        Held<NGVector3> zero(wrapper->boundingBoxSize());
        EXPECT_EQ(zero->x(), 0.0f);
        EXPECT_EQ(zero->y(), 0.0f);
        EXPECT_EQ(zero->z(), 0.0f);
    }
}

TEST_F(NodeGraphWrapper, HidingReachesEveryNestedGraphOnce)
{
    VisibilityCounter counter;
    counter.subscribe(chair);
    counter.subscribe(leg);
    leg->unsetVisibilityFlag(LTOVNodes::VisibilityActive, false);
    counter.changed.clear();
    Held<NGNodeGraph> chairGraph(new NGNodeGraph(chair));
    Held<NGNodeGraph> legGraph(new NGNodeGraph(leg));
    EXPECT_TRUE(chairGraph->visible());
    chairGraph->setVisible(false);
    EXPECT_FALSE(chairGraph->visible());
    EXPECT_FALSE(legGraph->visible());
    // leg was hidden already: only chair changed (the relayed event of leg would name leg).
    EXPECT_EQ(counter.changed, (QList<LTNodes::Node *> {chair}));
    chairGraph->setVisible(true);
    EXPECT_TRUE(legGraph->visible());
}

TEST(FactoryGraphs, AreFreeStandingScenesThatGoWithTheirWrapper)
{
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
    VEDoriroCore core;
    QList<LTNodes::NodeGraph *> graphNotices;
    QObject::connect(&core, &VEDoriroCore::graphAboutToBeRemoved,
        [&](LTNodes::NodeGraph *graph) { graphNotices.append(graph); });

    NGNodeGraph *scene = NGNodeGraph_Factory();
    EXPECT_TRUE(scene->visible());
    EXPECT_EQ(scene->name(), "Graph");
    EXPECT_EQ(scene->id(), 0);
    Held<NGNodeList> nodes(scene->nodeList());
    EXPECT_EQ(nodes->count(), 0);
    Held<NGNodeGraph> parent(scene->parentGraph());
    EXPECT_EQ(parent.get(), nullptr);

    // A graph that carries a scene object is announced before the scene goes; a wrapper of a
    // node inside then answers neutrally.
    Held<NGNodeGraph> object(scene->addSubGraph());
    static int sceneObject = 0;
    object->nodeGraph()->setNGObjectPtr(&sceneObject);
    LTNodes::NodeGraph *objectGraph = object->nodeGraph();
    Held<NGNode> editor(object->addNode("geometry.modifier.mesheditor"));
    scene->release();
    EXPECT_EQ(graphNotices, (QList<LTNodes::NodeGraph *> {objectGraph}));
    EXPECT_EQ(object->nodeGraph(), nullptr);
    EXPECT_EQ(editor->node(), nullptr);
}

// A graph a script builds in a free-standing scene and moves into the scene of the program takes
// the node types of that scene, also after the free-standing one went: it creates the lofted
// object, which only the program's scene offers, and lists what that scene lists.
TEST_F(NodeGraphWrapper, AGraphMovedInFromAFactoryGraphUsesTheScenesTypes)
{
    ASSERT_TRUE(root.addNodeType(&LTOVNodes::NodeLofter::m_descriptor));
    VEDoriroCore core;
    Held<NGNodeGraph> scene(new NGNodeGraph(&root));
    NGNodeGraph *elsewhere = NGNodeGraph_Factory();
    Held<NGNodeGraph> built(elsewhere->addSubGraph());
    Held<NGNodeGraph> nested(built->addSubGraph());
    EXPECT_EQ(Held<NGNode>(nested->addNode("geometry.lofting")).get(), nullptr);
    ASSERT_TRUE(elsewhere->moveNodeGraph(built.handle(), scene.handle()));
    elsewhere->release();

    ASSERT_NE(nested->nodeGraph(), nullptr);
    Held<NGNode> lofter(nested->addNode("geometry.lofting"));
    ASSERT_NE(lofter.get(), nullptr);
    EXPECT_NE(dynamic_cast<LTOVNodes::NodeLofter *>(lofter->node()), nullptr);
    Held<NGNodeDescriptorList> types(nested->availableNodeList());
    EXPECT_EQ(types->count(), root.availableNodeList()->size());
    Held<NGToolList> tools(built->availableToolList());
    EXPECT_EQ(tools->count(), root.availableToolList()->size());
}
