// The main window turning the node-graph views' edits into undo commands: which command each
// view signal pushes onto which stack (the scene's, a template graph's own, the core's as the
// fallback), deletions that take whole objects, the material previews paused around a deletion,
// parameter changes in material templates, material drops, and the custom library in the
// settings.

#include "windowtestsupport.h"

#include "coretestsupport.h"

#include "ltcmdaddnode.h"
#include "ltcmdapplymaterialdefaultadjective.h"
#include "ltcmdapplymaterialtemplate.h"
#include "ltcmdconnection.h"
#include "ltcmddeletenode.h"
#include "ltcmdparamedit.h"
#include "ovcmdcollapse.h"
#include "ovcmddeleteobject.h"
#include "ovcmdexpand.h"
#include "ovcmdnodedraganddrop.h"
#include "ovcore.h"
#include "ovimaterialpreview.h"
#include "ovtemplatecontainer.h"

#include "ltngnodegraphview.h"
#include "ltparam.h"
#include "ovnodegrapheditor.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "lton_nodegraph.h"
#include "ltu_params_container.h"

#include <QBuffer>
#include <QSettings>
#include <QUndoStack>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using LTNodes::Node;
using LTNodes::NodeGraph;

const QString transformType = QStringLiteral("geometry.afftrans");
const QString in = QStringLiteral("in");
const QString out = QStringLiteral("out");

// The command on top of stack; null when the stack is empty.
const QUndoCommand *topCommand(const QUndoStack *stack)
{
    return stack->count() > 0 ? stack->command(stack->count() - 1) : nullptr;
}

template<typename Command>
bool isOnTop(const QUndoStack *stack)
{
    return dynamic_cast<const Command *>(topCommand(stack)) != nullptr;
}

bool linked(Node *from, Node *to)
{
    LTNodes::Terminal *terminal = from->getTerminal(out);
    LTNodes::Terminal *other = to->getTerminal(in);
    for (int i = 0; terminal && i < terminal->numConnections(); ++i) {
        if (terminal->connectedTo(i) == other)
            return true;
    }
    return false;
}

// A graph of another kind than the scene graph, as a top-level graph of foreign nodes.
class PlainGraph : public NodeGraph
{
public:
    explicit PlainGraph(const LTNodes::NodeDescriptor *descriptor)
        : LTNodes::NodePublisher(this)
        , Node(0, QStringLiteral("Plain"), nullptr)
        , NodeGraph(nullptr)
        , m_descriptor(descriptor)
    { }
    const LTNodes::NodeDescriptor *descriptor() const override { return m_descriptor; }

private:
    const LTNodes::NodeDescriptor *m_descriptor;
};

// The preview thread: the calls it got, each with the number of commands on the scene stack at
// that moment (the deletion's own command may pause the previews once more inside).
class RecordingPreview : public IMaterialPreview
{
public:
    void removeAllAndStop() override { calls.push_back({"stop", core->undoStack()->count()}); }
    void resumeRendering(OVCore *resumedCore) override
    {
        calls.push_back(
            {resumedCore == core ? "resume" : "resume another core", core->undoStack()->count()});
    }
    void materialNeedsUpdate(LTNGObject *object) override { Q_UNUSED(object) }

    OVCore *core = nullptr;
    std::vector<std::pair<std::string, int>> calls;
};

// A window over a scene with the objects "A" and "C" (each a shape feeding a transform), the
// central editor's graph view and a second view connected as a Node Graph pane's would be.
class WindowGraphEdits : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_NE(buildWindow(), nullptr);
        runPendingEvents();
        core = window->core;
        ASSERT_NE(core, nullptr);
        root = core->tracer()->graph();
        sceneStack = core->undoStack();
        ASSERT_EQ(static_cast<QUndoStack *>(root->ngUndoStackPtr()), sceneStack);
        centralView = window->ui.nodeGraphEditor->graphView();
        ASSERT_NE(centralView, nullptr);
        paneView = std::make_unique<LTNGNodeGraphView>();
        window->applyGraphViewConnections(paneView.get());

        a = CoreTest::addSphereGraph(*core, QStringLiteral("A"), 1.0f);
        c = CoreTest::addSphereGraph(*core, QStringLiteral("C"), -1.0f);
        ASSERT_NE(a.transform, nullptr);
        ASSERT_NE(c.transform, nullptr);
        core->updateAfterChangingGraph(nullptr);
        ASSERT_NE(LTNGObject::objectOf(a.graph), nullptr);
        ASSERT_NE(LTNGObject::objectOf(c.graph), nullptr);
        sceneStack->clear();
    }

    void TearDown() override
    {
        if (window) {
            window->materialPreviewThread = nullptr;
            sceneStack->clear();
        }
        paneView.reset();
        WindowTest::TearDown();
    }

    // A new material template; its instance's graph lies in a top-level graph with a stack of
    // its own.
    LTTemplate *newMaterialTemplate()
    {
        LTTemplate *templ = core->templateContainer()->createMaterialTemplate(nullptr);
        EXPECT_NE(templ, nullptr);
        EXPECT_NE(templ ? templ->materialInstance() : nullptr, nullptr);
        return templ;
    }

    static QUndoStack *stackOf(NodeGraph *graph)
    {
        return static_cast<QUndoStack *>(graph->topLevelGraph()->ngUndoStackPtr());
    }

    LTNGObject *cameraObject() const
    {
        for (LTNGObject *object : core->objectList()) {
            if (!object->canBeDeleted())
                return object;
        }
        return nullptr;
    }

public:
    // Read by the case tables' steps.
    OVCore *core = nullptr;
    LTOVNodes::OVNodeGraph *root = nullptr;
    QUndoStack *sceneStack = nullptr;
    LTNGNodeGraphView *centralView = nullptr;
    std::unique_ptr<LTNGNodeGraphView> paneView;
    CoreTest::SceneObjectGraph a;
    CoreTest::SceneObjectGraph c;
};

// One edit in a view on a fresh object's graph: what it does, which command it must leave on top of
// the scene stack, and what must hold after the push (the command's redo ran) and after one undo.
struct EditCase
{
    const char *name;
    std::function<void(WindowGraphEdits &, LTNGNodeGraphView *, const CoreTest::SceneObjectGraph &)>
        emitEdit;
    std::function<bool(const QUndoStack *)> expectedOnTop;
    std::function<bool(const CoreTest::SceneObjectGraph &)> afterPush;
    std::function<bool(const CoreTest::SceneObjectGraph &)> afterUndo;
};

TEST_F(WindowGraphEdits, EachViewEditPushesItsCommandOntoTheSceneStack)
{
    // Nodes made per case; found again by uid since undo and redo may replace them.
    struct Made
    {
        int first = -1;
        int second = -1;
    };
    auto made = std::make_shared<Made>();
    auto nodeOf = [this](int uid) { return root->findNode(uid, true); };

    const std::vector<EditCase> cases = {
        {"a node added",
            [made](WindowGraphEdits &, LTNGNodeGraphView *view, const auto &object) {
                Node *node = object.graph->addNode(transformType, -1);
                made->first = node->graphUid();
                emit view->addNodeToGraphView(view, node);
            },
            isOnTop<LTCmdAddNode>,
            // The view inserted the node itself: shape, transform and the new node.
            [=](const auto &object) { return object.graph->nodeList().size() == 3; },
            [=](const auto &object) {
                return object.graph->nodeList().size() == 2 && !nodeOf(made->first);
            }},
        {"one of the object's two nodes deleted",
            [](WindowGraphEdits &, LTNGNodeGraphView *view, const auto &object) {
                emit view->deleteNodeFromGraphView(view, object.shape);
            },
            isOnTop<LTCmdDeleteNode>,
            [=](const auto &object) { return object.graph->nodeList().size() == 1; },
            [=](const auto &object) { return object.graph->nodeList().size() == 2; }},
        {"a link made",
            [made](WindowGraphEdits &, LTNGNodeGraphView *view, const auto &object) {
                Node *first = object.graph->addNode(transformType, -1);
                Node *second = object.graph->addNode(transformType, -1);
                made->first = first->graphUid();
                made->second = second->graphUid();
                emit view->nodeConnectionChangedInGraphView(
                    view, first->getTerminal(out), second->getTerminal(in), true);
            },
            isOnTop<LTCmdConnection>,
            [=](const auto &) { return linked(nodeOf(made->first), nodeOf(made->second)); },
            [=](const auto &) { return !linked(nodeOf(made->first), nodeOf(made->second)); }},
        {"a node collapsed",
            [](WindowGraphEdits &, LTNGNodeGraphView *view, const auto &object) {
                emit view->collapseNodeInGraph(view, object.shape);
            },
            isOnTop<OVCmdCollapse>,
            // The shape now lies in a new sub-graph of A.
            [=](const auto &object) { return object.shape->parentGraph() != object.graph; },
            // The sub-graph is dissolved: shape and transform lie directly in A again.
            [=](const auto &object) {
                const QList<Node *> nodes = object.graph->nodeList();
                return nodes.size() == 2 && !nodes.at(0)->toNodeGraph()
                    && !nodes.at(1)->toNodeGraph();
            }},
        {"a sub-graph expanded",
            [made](WindowGraphEdits &test, LTNGNodeGraphView *view, const auto &object) {
                NodeGraph *inner = object.graph->addSubGraph(-1);
                Node *innerNode = inner->addNode(transformType, -1);
                made->first = inner->graphUid();
                made->second = innerNode->graphUid();
                test.core->updateAfterChangingGraph(nullptr);
                test.sceneStack->clear();
                emit view->expandNodeInGraph(view, inner);
            },
            isOnTop<OVCmdExpand>,
            [=](const auto &object) {
                Node *innerNode = nodeOf(made->second);
                return !nodeOf(made->first) && innerNode
                    && innerNode->parentGraph() == object.graph;
            },
            [=](const auto &) {
                Node *innerNode = nodeOf(made->second);
                return nodeOf(made->first) && innerNode
                    && innerNode->parentGraph() == nodeOf(made->first);
            }},
        {"the object dragged into C",
            [](WindowGraphEdits &test, LTNGNodeGraphView *view, const auto &object) {
                emit view->nodeDragAndDrop(view, object.graph, test.c.graph);
            },
            isOnTop<OVCmdNodeDragAndDrop>,
            [=](const auto &object) { return object.graph->parentGraph() == c.graph; },
            [=](const auto &object) { return object.graph->parentGraph() == root; }},
    };

    for (LTNGNodeGraphView *view : {centralView, paneView.get()}) {
        for (const EditCase &edit : cases) {
            SCOPED_TRACE(std::string(edit.name) + (view == centralView ? " (central)" : " (pane)"));
            // A fresh object A per case.
            CoreTest::SceneObjectGraph object
                = CoreTest::addSphereGraph(*core, QStringLiteral("A2"));
            ASSERT_NE(object.transform, nullptr);
            core->updateAfterChangingGraph(nullptr);
            sceneStack->clear();

            edit.emitEdit(*this, view, object);
            ASSERT_EQ(sceneStack->count(), 1);
            EXPECT_TRUE(edit.expectedOnTop(sceneStack));
            EXPECT_TRUE(edit.afterPush(object));
            sceneStack->undo();
            EXPECT_TRUE(edit.afterUndo(object));
            sceneStack->clear();

            // Drop A2 again so that every case starts from the same scene.
            emit paneView->deleteNodeFromGraphView(paneView.get(), object.graph);
            sceneStack->clear();
        }
    }
}

// Deleting a node: the object goes as a whole when the node is its graph or its graph's only
// node; otherwise, and for graphs that have no scene object, only the node goes.
TEST_F(WindowGraphEdits, DeletionTakesTheWholeObjectOnlyWhenThereIsOne)
{
    struct Case
    {
        const char *name;
        // Builds the scene part and returns the node the view deletes.
        std::function<Node *(WindowGraphEdits &, const CoreTest::SceneObjectGraph &)> build;
        // Whether the node lies in (or is) a graph with a scene object, and whether it goes
        // with that object.
        bool hasObject;
        bool deletesObject;
    };
    using Object = CoreTest::SceneObjectGraph;
    const std::vector<Case> cases = {
        {"the only node of an object's graph",
            [](WindowGraphEdits &test, const Object &) -> Node * {
                NodeGraph *graph = test.root->addSubGraph(-1);
                Node *only = graph->addNode(transformType, -1);
                test.core->updateAfterChangingGraph(nullptr);
                return only;
            },
            true, true},
        {"an object's graph itself",
            [](WindowGraphEdits &, const Object &object) -> Node * { return object.graph; }, true,
            true},
        {"a child object's graph inside an object",
            [](WindowGraphEdits &test, const Object &object) -> Node * {
                NodeGraph *child = object.graph->addSubGraph(-1);
                child->addNode(transformType, -1);
                test.core->updateAfterChangingGraph(nullptr);
                return child;
            },
            true, true},
        {"one of two nodes of an object's graph",
            [](WindowGraphEdits &, const Object &object) -> Node * { return object.shape; }, true,
            false},
        {"a graph that has no scene object",
            [](WindowGraphEdits &, const Object &object) -> Node * {
                NodeGraph *bare = object.graph->addSubGraph(-1);
                bare->addNode(transformType, -1);
                return bare;
            },
            false, false},
        {"the only node of a graph that has no scene object",
            [](WindowGraphEdits &, const Object &object) -> Node * {
                NodeGraph *bare = object.graph->addSubGraph(-1);
                return bare->addNode(transformType, -1);
            },
            false, false},
    };

    for (const Case &deletion : cases) {
        SCOPED_TRACE(deletion.name);
        // A fresh object per case: undo brings deleted nodes back as new ones.
        const Object object = CoreTest::addSphereGraph(*core, QStringLiteral("D"));
        ASSERT_NE(object.transform, nullptr);
        core->updateAfterChangingGraph(nullptr);
        Node *node = deletion.build(*this, object);
        ASSERT_NE(node, nullptr);
        sceneStack->clear();
        // The case's premise.
        ASSERT_EQ(core->findObjectOfNode(node) != nullptr, deletion.hasObject);
        const int uid = node->graphUid();
        NodeGraph *parent = node->parentGraph();
        const int parentUid = parent->graphUid();
        const int nodesBefore = parent->nodeList().size();
        const int objectsBefore = core->objectList().size();

        emit paneView->deleteNodeFromGraphView(paneView.get(), node);
        ASSERT_EQ(sceneStack->count(), 1);
        if (deletion.deletesObject) {
            EXPECT_TRUE(isOnTop<OVCmdDeleteObject>(sceneStack));
        } else {
            EXPECT_TRUE(isOnTop<LTCmdDeleteNode>(sceneStack));
        }
        EXPECT_EQ(root->findNode(uid, true), nullptr);

        // One undo brings back all that went.
        sceneStack->undo();
        Node *back = root->findNode(uid, true);
        ASSERT_NE(back, nullptr);
        ASSERT_NE(back->parentGraph(), nullptr);
        EXPECT_EQ(back->parentGraph()->graphUid(), parentUid);
        EXPECT_EQ(back->parentGraph()->nodeList().size(), nodesBefore);
        EXPECT_EQ(core->objectList().size(), objectsBefore);
        sceneStack->clear();
    }
}

TEST_F(WindowGraphEdits, DeletingTheOnlyNodeRemovesTheObjectAndOneUndoBringsItBack)
{
    NodeGraph *graph = root->addSubGraph(-1);
    graph->setName(QStringLiteral("Lonely"));
    Node *only = graph->addNode(transformType, -1);
    core->updateAfterChangingGraph(nullptr);
    sceneStack->clear();
    LTNGObject *object = LTNGObject::objectOf(graph);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(core->objectList().contains(object));
    const int graphUid = graph->graphUid();
    const int nodeUid = only->graphUid();

    emit centralView->deleteNodeFromGraphView(centralView, only);
    ASSERT_EQ(sceneStack->count(), 1);
    EXPECT_TRUE(isOnTop<OVCmdDeleteObject>(sceneStack));
    EXPECT_EQ(root->findNode(graphUid, true), nullptr);
    for (LTNGObject *listed : core->objectList())
        EXPECT_NE(listed->name(), QStringLiteral("Lonely"));

    sceneStack->undo();
    Node *graphBack = root->findNode(graphUid, true);
    ASSERT_NE(graphBack, nullptr);
    ASSERT_NE(graphBack->toNodeGraph(), nullptr);
    EXPECT_EQ(graphBack->parentGraph(), root);
    ASSERT_NE(root->findNode(nodeUid, true), nullptr);
    EXPECT_EQ(root->findNode(nodeUid, true)->parentGraph(), graphBack);
    LTNGObject *objectBack = LTNGObject::objectOf(graphBack->toNodeGraph());
    ASSERT_NE(objectBack, nullptr);
    EXPECT_TRUE(core->objectList().contains(objectBack));
    EXPECT_EQ(objectBack->name(), QStringLiteral("Lonely"));
}

TEST_F(WindowGraphEdits, MaterialPreviewsPauseBeforeAndResumeAfterADeletion)
{
    RecordingPreview preview;
    preview.core = core;
    window->materialPreviewThread = &preview;

    for (Node *node : {static_cast<Node *>(a.graph), static_cast<Node *>(c.shape)}) {
        SCOPED_TRACE(node->name().toStdString());
        preview.calls.clear();
        sceneStack->clear();
        emit paneView->deleteNodeFromGraphView(paneView.get(), node);
        ASSERT_EQ(sceneStack->count(), 1);
        // Stopped before the command was pushed (its redo deletes), resumed after it, with the
        // window's core, as often as stopped.
        ASSERT_GE(preview.calls.size(), 2u);
        EXPECT_EQ(preview.calls.front(), std::make_pair(std::string("stop"), 0));
        EXPECT_EQ(preview.calls.back(), std::make_pair(std::string("resume"), 1));
        const auto stops = std::count_if(preview.calls.begin(), preview.calls.end(),
            [](const auto &call) { return call.first == "stop"; });
        const auto resumes = std::count_if(preview.calls.begin(), preview.calls.end(),
            [](const auto &call) { return call.first == "resume"; });
        EXPECT_EQ(stops, resumes);
        EXPECT_EQ(stops + resumes, static_cast<long>(preview.calls.size()));
    }

    // Edits that delete nothing leave the previews alone.
    preview.calls.clear();
    emit paneView->addNodeToGraphView(paneView.get(), c.graph->addNode(transformType, -1));
    EXPECT_TRUE(preview.calls.empty());
}

// A template graph's edits go to the template graph's own stack, the parameter-panel
// edits to the core's scene stack.
TEST_F(WindowGraphEdits, TemplateGraphEditsUseTheirOwnStackAndPanelEditsTheScenes)
{
    LTTemplate *templ = newMaterialTemplate();
    ASSERT_NE(templ, nullptr);
    NodeGraph *materialGraph = templ->materialInstance()->nodeGraph();
    QUndoStack *templateStack = stackOf(materialGraph);
    ASSERT_NE(templateStack, nullptr);
    ASSERT_NE(templateStack, sceneStack);
    sceneStack->clear();
    templateStack->clear();

    Node *first = materialGraph->addNode(transformType, -1);
    emit paneView->addNodeToGraphView(paneView.get(), first);
    Node *second = materialGraph->addNode(transformType, -1);
    emit paneView->addNodeToGraphView(paneView.get(), second);
    emit paneView->nodeConnectionChangedInGraphView(
        paneView.get(), first->getTerminal(out), second->getTerminal(in), true);
    EXPECT_EQ(templateStack->count(), 3);
    EXPECT_TRUE(isOnTop<LTCmdConnection>(templateStack));
    EXPECT_TRUE(linked(first, second));
    EXPECT_EQ(sceneStack->count(), 0);

    // A panel over the first node's parameters: its state before the edit goes with the signal.
    LTParam panel(first->paramContainer(), 0, -1, true);
    const float before[3] = {1.0f, 2.0f, 3.0f};
    const float after[3] = {4.0f, 5.0f, 6.0f};
    first->paramContainer()->setFloatGroupParam(QStringLiteral("position"), before);
    QBuffer *state = panel.storeParamState();
    ASSERT_NE(state, nullptr);
    first->paramContainer()->setFloatGroupParam(QStringLiteral("position"), after);
    emit window->renderSettingsPanel->addParamUndo(&panel, state);
    EXPECT_EQ(templateStack->count(), 3);
    ASSERT_EQ(sceneStack->count(), 1);
    EXPECT_TRUE(isOnTop<LTCmdParamEdit>(sceneStack));

    sceneStack->undo();
    float position[3] = {0.0f, 0.0f, 0.0f};
    first->paramContainer()->getFloatGroupParam(QStringLiteral("position"), position);
    EXPECT_EQ(position[0], 1.0f);
    EXPECT_EQ(position[1], 2.0f);
    EXPECT_EQ(position[2], 3.0f);
    sceneStack->clear();
    templateStack->clear();
}

// Node edits whose top-level graph cannot hold the history are recorded on the core's scene
// stack instead of being lost.
TEST_F(WindowGraphEdits, EditsOfGraphsWithoutAStackGoToTheScenesStack)
{
    PlainGraph plain(root->descriptor());
    LTOVNodes::OVNodeGraph stackless(nullptr, nullptr);
    ASSERT_EQ(stackless.ngUndoStackPtr(), nullptr);
    // A plain graph claiming a stack is still no scene graph: its stack is not trusted.
    QUndoStack foreignStack;
    plain.setNGUndoStackPtr(&foreignStack);

    struct Case
    {
        const char *name;
        NodeGraph *top;
    };
    const Case cases[] = {
        {"a top-level graph that is not a scene graph", &plain},
        {"a scene graph holding no stack", &stackless},
    };
    for (const Case &edit : cases) {
        SCOPED_TRACE(edit.name);
        sceneStack->clear();
        // A transform node made from its type's descriptor (a plain graph knows no node types).
        Node *node = edit.top->addNode(a.transform->descriptor()->create(-1), -1);
        ASSERT_NE(node, nullptr);
        emit paneView->addNodeToGraphView(paneView.get(), node);
        ASSERT_EQ(sceneStack->count(), 1);
        EXPECT_TRUE(isOnTop<LTCmdAddNode>(sceneStack));
        EXPECT_EQ(foreignStack.count(), 0);
        sceneStack->clear();
    }
    plain.setNGUndoStackPtr(nullptr);
}

// Reports that name nothing the command could act on record nothing (a null node, a node that
// is no graph to expand, a link without its second end, a drag without target, a panel edit
// without its panel, whose state buffer is still freed).
TEST_F(WindowGraphEdits, EditsWithoutTheirNodesRecordNothing)
{
    LTNGNodeGraphView *view = paneView.get();
    const std::vector<std::pair<const char *, std::function<void()>>> cases = {
        {"add no node", [&] { emit view->addNodeToGraphView(view, nullptr); }},
        {"delete no node", [&] { emit view->deleteNodeFromGraphView(view, nullptr); }},
        {"collapse no node", [&] { emit view->collapseNodeInGraph(view, nullptr); }},
        {"expand a node that is no graph", [&] { emit view->expandNodeInGraph(view, a.shape); }},
        {"link without a second end",
            [&] {
                emit view->nodeConnectionChangedInGraphView(
                    view, a.shape->getTerminal(out), nullptr, true);
            }},
        {"link from no terminal",
            [&] {
                emit view->nodeConnectionChangedInGraphView(
                    view, nullptr, a.transform->getTerminal(in), true);
            }},
        {"drag without target", [&] { emit view->nodeDragAndDrop(view, a.graph, nullptr); }},
        {"parameter change of no node", [&] { emit view->nodeParameterChanged(view, nullptr); }},
        {"panel edit without panel",
            [&] { emit window->renderSettingsPanel->addParamUndo(nullptr, new QBuffer); }},
    };
    for (const auto &edit : cases) {
        SCOPED_TRACE(edit.first);
        edit.second();
        EXPECT_EQ(sceneStack->count(), 0);
        EXPECT_EQ(a.graph->nodeList().size(), 2);
    }
}

TEST_F(WindowGraphEdits, ParameterChangeInAMaterialTemplateMarksItsPreviewDirty)
{
    LTTemplate *templ = newMaterialTemplate();
    ASSERT_NE(templ, nullptr);
    LTNGObject *material = templ->materialInstance();
    ASSERT_TRUE(material->templateInstance());
    ASSERT_FALSE(material->nodeGraph()->nodeList().isEmpty());
    Node *materialNode = material->nodeGraph()->nodeList().first();

    struct Case
    {
        const char *name;
        Node *node;
        bool previewDirty;
    };
    const Case cases[] = {
        {"a node of the material template", materialNode, true},
        // A plain scene object is no template instance: the material's preview stays clean.
        {"a node of scene object A", a.shape, false},
    };
    for (const Case &change : cases) {
        SCOPED_TRACE(change.name);
        material->setMaterialPreviewIsDirty(false);
        core->setModified(false);
        emit paneView->nodeParameterChanged(paneView.get(), change.node);
        EXPECT_EQ(material->materialPreviewIsDirty(), change.previewDirty);
        EXPECT_TRUE(core->isModified());
        // A parameter change is recorded by the panels, not by the view's signal.
        EXPECT_EQ(sceneStack->count(), 0);
    }
}

// Dropped materials and default adjectives apply to the selected object only when it can be
// deleted; each application is one command on the scene stack.
TEST_F(WindowGraphEdits, MaterialDropsApplyOnlyToADeletableSelection)
{
    LTNGObject *camera = cameraObject();
    ASSERT_NE(camera, nullptr);
    LTNGObject *objectA = LTNGObject::objectOf(a.graph);

    struct Case
    {
        const char *name;
        LTNGObject *selected;
        int pushes;
    };
    const Case cases[] = {
        {"nothing selected", nullptr, 0},
        {"the camera selected", camera, 0},
        {"object A selected", objectA, 1},
    };
    const QString uuid = QUuid::createUuid().toString();
    for (const Case &drop : cases) {
        SCOPED_TRACE(drop.name);
        core->setSelectedObjects({});
        if (drop.selected)
            core->setSelectedObject(drop.selected);
        ASSERT_EQ(core->selectedObject(), drop.selected);

        sceneStack->clear();
        emit centralView->addMaterialToGraphView(centralView, uuid);
        EXPECT_EQ(sceneStack->count(), drop.pushes);
        if (drop.pushes) {
            EXPECT_TRUE(isOnTop<LTCmdApplyMaterialTemplate>(sceneStack));
        }

        sceneStack->clear();
        emit centralView->addCustomLibraryMaterialToGraphView(centralView, uuid);
        EXPECT_EQ(sceneStack->count(), drop.pushes);

        sceneStack->clear();
        emit centralView->addMaterialDefaultAdjectiveToGraphView(
            centralView, QStringLiteral("Shiny"));
        EXPECT_EQ(sceneStack->count(), drop.pushes);
        if (drop.pushes) {
            EXPECT_TRUE(isOnTop<LTCmdApplyMaterialDefaultAdjective>(sceneStack));
        }
        sceneStack->clear();
    }
}

TEST_F(WindowGraphEdits, ObjectGraphChangeMarksTheSceneModified)
{
    core->setModified(false);
    emit centralView->objectGraphChanged();
    EXPECT_TRUE(core->isModified());
}

TEST_F(WindowGraphEdits, CustomLibraryKeepsEntriesInOrderWithTheirFiveKeys)
{
    struct Entry
    {
        QString name;
        QString path;
        int nodeCount;
        QByteArray data;
        bool isMaterial;
    };
    const Entry entries[] = {
        {QStringLiteral("Bolt"), QStringLiteral("Parts/Metal"), 3, QByteArray("<graph a/>"), false},
        {QStringLiteral("Rust"), QStringLiteral("Materials"), 1, QByteArray("<graph b/>"), true},
        {QStringLiteral("Nut"), QString(), 2, QByteArray("\0<graph c/>", 11), false},
    };
    for (const Entry &entry : entries) {
        emit centralView->addToCustomLibrary(
            entry.name, entry.path, entry.nodeCount, entry.data, entry.isMaterial);
    }

    QSettings settings;
    const QStringList keys = settings.value(QStringLiteral("customList")).toStringList();
    ASSERT_EQ(keys.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString &key = keys.at(i);
        // A braced uuid text, 38 characters.
        EXPECT_EQ(key.size(), 38);
        EXPECT_FALSE(QUuid(key).isNull());
        EXPECT_EQ(settings.value(key + QStringLiteral("_name")).toString(), entries[i].name);
        EXPECT_EQ(settings.value(key + QStringLiteral("_path")).toString(), entries[i].path);
        EXPECT_EQ(settings.value(key + QStringLiteral("_nodeCount")).toInt(), entries[i].nodeCount);
        EXPECT_EQ(settings.value(key + QStringLiteral("_data")).toByteArray(), entries[i].data);
        EXPECT_EQ(
            settings.value(key + QStringLiteral("_isMaterial")).toBool(), entries[i].isMaterial);
    }
    QStringList distinct = keys;
    distinct.removeDuplicates();
    EXPECT_EQ(distinct.size(), 3);
    // The list and the five keys of each entry, nothing else.
    EXPECT_EQ(
        settings.allKeys().filter(QRegExp(QStringLiteral("^\\{|^customList$"))).size(), 1 + 3 * 5);
}

TEST_F(WindowGraphEdits, CustomLibraryAppendsToTheStoredList)
{
    {
        QSettings settings;
        settings.setValue(QStringLiteral("customList"),
            QStringList {QStringLiteral("{00000000-0000-4000-8000-000000000001}")});
        settings.sync();
    }
    emit paneView->addToCustomLibrary(
        QStringLiteral("Spring"), QStringLiteral("Parts"), 4, QByteArray("<graph/>"), false);

    QSettings settings;
    const QStringList keys = settings.value(QStringLiteral("customList")).toStringList();
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys.at(0), QStringLiteral("{00000000-0000-4000-8000-000000000001}"));
    EXPECT_EQ(
        settings.value(keys.at(1) + QStringLiteral("_name")).toString(), QStringLiteral("Spring"));
}

} // namespace
