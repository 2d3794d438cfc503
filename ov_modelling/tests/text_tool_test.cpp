/*
 * Checks the tool that puts a text object into a scene, from the status query through creation to
 * undo and redo. In the main path, the status call hands out a parameter container for a root with
 * a camera, values are set in it, and the tool row's create call builds the object graph and
 * leaves a step on the host's undo stack. A step made with a container keeps its text node across
 * undo, while one made without deletes the node and makes another on redo. A subscriber on the
 * text node tells the two apart, and small helpers find nodes by type and test their links.
 */
#include "lton_text.h"
#include "lton_text_tool.h"

#include "loftertestsupport.h"
#include "texttestsupport.h"

#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_tooltables.h"

#include "ltn_nodepublisher.h"
#include "ltn_terminal.h"

#include "ltu_params.h"

#include "FacetryMesh.h"

#include <QFontDatabase>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

using LofterTest::StackHost;
using LTOVNodes::NodeText;
using LTOVNodes::OVNodeGraph;
using LTOVNodes::TextObjectTool;
using LTOVNodes::TextToolUndo;

namespace {

const char CameraType[] = "449a925b-9dc2-46fc-8ab7-d015a1697119";
const char MaterialDispatcherType[] = "7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4";
const char TransformType[] = "e6c96b40-8b7d-47d2-8213-6831dd0ab941";
const char MaterialType[] = "53dc9f4f-f30d-4723-8636-bb3c99242a28";

const LTOVNodes::ToolDescriptor &textToolRow()
{
    return *NodeText::m_tools_desc;
}

// Compares parsed ids rather than their text. A null node or one without a descriptor counts as no
// match.
bool isOfType(const LTNodes::Node *node, const char *uuid)
{
    return node && node->descriptor() && node->descriptor()->uuid == QUuid(QLatin1String(uuid));
}

// Gives the first match in list order, or null. Only the graph's direct nodes are searched, so a
// node inside a sub-graph, such as the material, has to be looked up in that sub-graph.
LTNodes::Node *nodeOfType(const LTNodes::NodeGraph *graph, const char *uuid)
{
    for (LTNodes::Node *node : graph->nodeList()) {
        if (isOfType(node, uuid))
            return node;
    }
    return nullptr;
}

// Null nodes and unknown terminal names give false, so the result of nodeOfType can be passed in
// unchecked.
bool linked(LTNodes::Node *from, const char *out, LTNodes::Node *to, const char *in)
{
    LTNodes::Terminal *source = from ? from->getTerminal(QLatin1String(out)) : nullptr;
    LTNodes::Terminal *target = to ? to->getTerminal(QLatin1String(in)) : nullptr;
    if (!source || !target)
        return false;
    // An output can have several connections, so each is compared with the target terminal until
    // one matches.
    for (int i = 0; i < source->numConnections(); ++i) {
        if (source->connectedTo(i) == target)
            return true;
    }
    return false;
}

// Hears of rebuilds (event 8) and of the node's destruction (event 0).
class NodeWatcher : public LTNodes::NodeSubscriber
{
public:
    void notify(LTNodes::Node *, LTNodes::NodeSubscriber::Event event) override
    {
        if (event == LTNodes::NodeSubscriber::ContentChanged)
            ++rebuilds;
        if (event == LTNodes::NodeSubscriber::NodeDestroyed)
            destroyed = true;
    }
    int rebuilds = 0;
    // Kept in the watcher and not read from the node, so it can still be tested once the node is
    // gone.
    bool destroyed = false;
};

// A scene root with its camera, as every scene has.
struct CameraScene
{
    CameraScene()
        : root(nullptr, nullptr)
    {
        camera = root.addNode(QLatin1String(CameraType), -1);
    }
    // The list points at the root member, so it must not outlive this scene.
    QList<OVNodeGraph *> graphs() { return {&root}; }
    // The object graphs the root holds (the camera is no graph).
    QList<OVNodeGraph *> objects() const
    {
        QList<OVNodeGraph *> found;
        for (LTNodes::Node *node : root.nodeList()) {
            if (auto *graph = dynamic_cast<OVNodeGraph *>(node))
                found.append(graph);
        }
        return found;
    }

    OVNodeGraph root;
    LTOVNodes::OVNode *camera = nullptr;
};

// A root that cannot make material nodes: its type list lacks them.
class RootWithoutMaterials : public OVNodeGraph
{
public:
    // NodePublisher and Node are virtual bases, so this most derived class has to construct them
    // itself; the arguments OVNodeGraph would give them are not used here.
    RootWithoutMaterials()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("Graph"), nullptr)
        , OVNodeGraph(nullptr, nullptr)
    {
        // The qualified call reads the base class's list. An unqualified one would reach the
        // override below and walk m_types, which is still empty at this point.
        for (const LTNodes::NodeDescriptor *type : *OVNodeGraph::nodeTypes()) {
            if (type->uuid != QUuid(QLatin1String(MaterialType)))
                m_types.append(type);
        }
    }
    // Hands out a pointer to the member, valid as long as this root lives.
    const QList<const LTNodes::NodeDescriptor *> *nodeTypes() const override { return &m_types; }

private:
    QList<const LTNodes::NodeDescriptor *> m_types;
};

// Wraps the raw container in a unique_ptr, because the caller has to delete it. The result is null
// when the status call hands out nothing.
std::unique_ptr<VAZevir::IParameterContainer> statusContainer(
    const QList<const OVNodeGraph *> &graphs, int *status)
{
    VAZevir::IParameterContainer *out = nullptr;
    *status = TextObjectTool::status(graphs, &out);
    return std::unique_ptr<VAZevir::IParameterContainer>(out);
}

} // namespace

TEST(TextToolTest, StatusIsOneForTheSceneRootOnlyAndHandsOutAContainerOfItsOwn)
{
    CameraScene scene;
    OVNodeGraph *object = scene.root.addSubGraph(-1);
    OVNodeGraph lonely(nullptr, nullptr);
    const int nodesBefore = scene.root.numNodes();
    const struct
    {
        QList<const OVNodeGraph *> graphs;
        int status;
    } cases[] = {
        {{}, 0},
        {{&scene.root, object}, 0}, // two graphs
        {{object}, 0}, // an object without camera
        {{&lonely}, 0}, // a root without camera
        {{&scene.root}, 1}, // holds the camera: 1, never 2
    };
    for (const auto &c : cases) {
        // Starts at -1, which no case expects, so a call that left the status unset could not pass
        // for a 0.
        int status = -1;
        const std::unique_ptr<VAZevir::IParameterContainer> container
            = statusContainer(c.graphs, &status);
        EXPECT_EQ(status, c.status) << c.graphs.size();
        EXPECT_EQ(container != nullptr, c.status == 1) << c.graphs.size();
        // The container argument is optional: asking with null must give the same answer.
        EXPECT_EQ(TextObjectTool::status(c.graphs, nullptr), c.status);
    }
    // No node is made by asking, with or without a container.
    EXPECT_EQ(scene.root.numNodes(), nodesBefore);
    EXPECT_EQ(object->numNodes(), 0);

    // The container stands alone with the text node's list and values of its own.
    int status = 0;
    std::unique_ptr<VAZevir::IParameterContainer> container
        = statusContainer({&scene.root}, &status);
    ASSERT_TRUE(container);
    EXPECT_EQ(container->owner(), nullptr);
    EXPECT_EQ(container->name(), QStringLiteral("geometry.text"));
    ASSERT_EQ(container->paramLists().size(), 1);
    EXPECT_EQ(container->paramLists().first().name, QStringLiteral("Text"));
    EXPECT_EQ(container->paramLists().first().parameters.size(), 11);
    EXPECT_EQ(container->getStringParam(QStringLiteral("text")), QStringLiteral("Ovaldra"));
    EXPECT_FLOAT_EQ(container->getFloatParam(QStringLiteral("text_height")), 2.0f);
    EXPECT_EQ(container->getIntParam(QStringLiteral("font_size")), 24);
    const auto *font = dynamic_cast<const VAZevir::ListParameter *>(
        container->getParamByName(QStringLiteral("font")));
    ASSERT_TRUE(font);
    // One list item for each family the system reports, so the expected number depends on the
    // machine.
    EXPECT_EQ(font->items().size(), QFontDatabase().families().size());
    // The host deletes it, used or not: nothing else refers to it.
    container.reset();
}

TEST(TextToolTest, ToolUndoRedoBringsBackTheObjectWithThePanelsParametersInANewGraph)
{
    // Declared before the host and the tool, so it is destroyed after them: the steps on the
    // host's stack go while the root they work on still exists.
    CameraScene scene;
    StackHost host;
    int status = 0;
    std::unique_ptr<VAZevir::IParameterContainer> panel = statusContainer({&scene.root}, &status);
    ASSERT_EQ(status, 1);
    // These values differ from the defaults (\"Ovaldra\" and 2.0), so finding \"IL\" and 3.0 in
    // the node later proves that they came from the panel.
    panel->setStringParam(QStringLiteral("text"), QStringLiteral("IL"));
    panel->setFloatParam(QStringLiteral("text_height"), 3.0f);
    panel->setListParam(QStringLiteral("font"), TextTest::dejaVuSans());

    std::unique_ptr<LTOVNodes::ITool> tool(
        textToolRow().create(scene.graphs(), nullptr, &host, panel.get()));
    ASSERT_TRUE(tool);
    // The host deletes the container once the tool is made; the step copied what it needs.
    panel.reset();

    ASSERT_EQ(host.stack.count(), 1);
    EXPECT_EQ(host.stack.undoText(), QStringLiteral("Text"));
    EXPECT_EQ(host.changesWithoutCommand, 1);
    ASSERT_EQ(scene.objects().size(), 1);
    OVNodeGraph *object = scene.objects().first();
    EXPECT_EQ(object->name(), QStringLiteral("Text"));

    // The text node, the dispatcher, the transform and the material's own sub-graph.
    ASSERT_EQ(object->numNodes(), 4);
    auto *text = dynamic_cast<NodeText *>(nodeOfType(object, "cd52be4b-1163-4839-a267-137b33013e46"));
    LTNodes::Node *dispatcher = nodeOfType(object, MaterialDispatcherType);
    LTNodes::Node *transform = nodeOfType(object, TransformType);
    ASSERT_TRUE(text);
    LTNodes::NodeGraph *materialGraph = nullptr;
    // The material's graph is recognised as the node that is itself a graph; the text node,
    // dispatcher and transform are not.
    for (LTNodes::Node *node : object->nodeList()) {
        if (node->toNodeGraph())
            materialGraph = node->toNodeGraph();
    }
    ASSERT_TRUE(materialGraph);
    EXPECT_EQ(materialGraph->name(), QStringLiteral("Material"));
    ASSERT_EQ(materialGraph->numNodes(), 1);
    LTNodes::Node *material = materialGraph->nodeList().first();
    EXPECT_TRUE(isOfType(material, MaterialType));
    EXPECT_TRUE(linked(text, "out", dispatcher, "geom"));
    EXPECT_TRUE(linked(dispatcher, "out", transform, "in"));
    // This link crosses a graph border: the material sits in the sub-graph, the dispatcher in the
    // object graph above it.
    EXPECT_TRUE(linked(material, "out", dispatcher, "mat1"));

    // The panel's values, and the mesh they give.
    EXPECT_EQ(text->text(), QStringLiteral("IL"));
    EXPECT_FLOAT_EQ(text->textHeight(), 3.0f);
    EXPECT_EQ(text->fontFamily(), TextTest::dejaVuSans());
    EXPECT_GT(text->mesh()->faceCount(), 0);

    // Done at once; the list receives exactly the object graph.
    QList<OVNodeGraph *> graphs;
    EXPECT_EQ(tool->activeStatus(&graphs, false), 0);
    EXPECT_EQ(graphs, QList<OVNodeGraph *> {object});
    EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
    // Saved as a number so that the comparison after redo needs no access to the removed graph.
    // Comparing addresses would prove little, as a new graph may get the old one's address.
    const int firstUid = object->graphUid();

    NodeWatcher watcher;
    // Subscribed after the first build, so the counter starts at 0 and the single rebuild expected
    // after redo is the one redo causes.
    text->subscribe_(&watcher);
    host.stack.undo();
    EXPECT_EQ(host.removedGraphs, QList<LTNodes::NodeGraph *> {object});
    // The host has to hear of the removal while the graph is still in the scene.
    EXPECT_EQ(host.graphsInSceneWhenRemoved, QList<bool> {true});
    EXPECT_TRUE(scene.objects().isEmpty());
    // The step holds on to the text node while undone, which is why the text pointer may still be
    // used below.
    EXPECT_FALSE(watcher.destroyed);
    // Emptied first, so that an empty list afterwards shows the tool added no graph while its step
    // is undone.
    graphs.clear();
    tool->activeStatus(&graphs, false);
    EXPECT_TRUE(graphs.isEmpty());

    host.stack.redo();
    ASSERT_EQ(scene.objects().size(), 1);
    OVNodeGraph *again = scene.objects().first();
    EXPECT_NE(again->graphUid(), firstUid);
    // The graph is new but the text node is the very same object, so its parameters come back
    // without being set again.
    EXPECT_EQ(nodeOfType(again, "cd52be4b-1163-4839-a267-137b33013e46"), text);
    EXPECT_EQ(text->text(), QStringLiteral("IL"));
    EXPECT_FLOAT_EQ(text->textHeight(), 3.0f);
    EXPECT_EQ(watcher.rebuilds, 1); // the new link built the mesh again
    EXPECT_GT(text->mesh()->faceCount(), 0);
    EXPECT_TRUE(linked(text, "out", nodeOfType(again, MaterialDispatcherType), "geom"));
    text->unsubscribe_(&watcher);

    // Destroyed while undone, the step deletes the node it kept.
    text->subscribe_(&watcher);
    // The order matters: undoing takes the node out of the scene and leaves it with the step, so
    // clearing the stack then deletes it. Clearing a step that is done leaves the object in place,
    // as the next test shows.
    host.stack.undo();
    host.stack.clear();
    EXPECT_TRUE(watcher.destroyed);
    EXPECT_TRUE(scene.objects().isEmpty());
}

TEST(TextToolTest, WithoutAContainerUndoDeletesTheNodeAndRedoMakesANewOne)
{
    CameraScene scene;
    StackHost host;
    // The step passes to the host's stack with notifyChange and must not be deleted here. The raw
    // pointer stays usable until the stack is cleared.
    auto *step = new TextToolUndo(scene.graphs(), &host, nullptr);
    host.notifyChange(step);
    NodeText *text = step->textNode();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("Ovaldra"));
    // Changed from the default so that redo can be told apart: \"Ovaldra\" afterwards means a new
    // node, while \"I\" would mean the old one had survived.
    text->paramContainer()->setStringParam(QStringLiteral("text"), QStringLiteral("I"));

    NodeWatcher watcher;
    text->subscribe_(&watcher);
    host.stack.undo();
    // From here on the text pointer is dangling, so the watcher is not unsubscribed and the node
    // is fetched from the step again after redo.
    EXPECT_TRUE(watcher.destroyed);
    EXPECT_EQ(step->textNode(), nullptr);
    EXPECT_TRUE(step->undone());

    host.stack.redo();
    NodeText *fresh = step->textNode();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->text(), QStringLiteral("Ovaldra"));
    EXPECT_GT(fresh->mesh()->faceCount(), 0);

    // Destroyed while done, the step leaves the object in the scene.
    host.stack.clear();
    ASSERT_EQ(scene.objects().size(), 1);
    EXPECT_TRUE(nodeOfType(scene.objects().first(), "cd52be4b-1163-4839-a267-137b33013e46"));
}

TEST(TextToolTest, ANodeTypeThatCannotBeMadeLeavesTheSceneAsItWas)
{
    RootWithoutMaterials root;
    // The camera makes the status 1 even though this root cannot make materials, so the failure
    // shows only when the tool is created.
    root.addNode(QLatin1String(CameraType), -1);
    StackHost host;
    int status = 0;
    std::unique_ptr<VAZevir::IParameterContainer> panel = statusContainer({&root}, &status);
    ASSERT_EQ(status, 1);
    std::unique_ptr<LTOVNodes::ITool> tool(
        textToolRow().create({&root}, nullptr, &host, panel.get()));
    ASSERT_TRUE(tool);
    // No sub-graph behind, no step on the stack (it made itself obsolete), no change notice.
    EXPECT_EQ(root.numNodes(), 1);
    EXPECT_EQ(host.stack.count(), 0);
    EXPECT_EQ(host.changesWithoutCommand, 0);
    QList<OVNodeGraph *> graphs;
    // A tool is returned even though its step failed. It reports 0, as after a success, and only
    // the empty list shows that no object was made.
    EXPECT_EQ(tool->activeStatus(&graphs, false), 0);
    EXPECT_TRUE(graphs.isEmpty());

    // Without a host nothing runs at all; with no graph no tool is made.
    CameraScene scene;
    std::unique_ptr<LTOVNodes::ITool> hostless(
        textToolRow().create(scene.graphs(), nullptr, nullptr, nullptr));
    ASSERT_TRUE(hostless);
    EXPECT_TRUE(scene.objects().isEmpty());
    // Create returns null here, so there is nothing to delete. The host is passed to make the
    // empty graph list the only reason.
    EXPECT_EQ(textToolRow().create({}, nullptr, &host, nullptr), nullptr);
}
