// Cut, copy, paste, paste as new and delete of the main window, its running of a tool by uuid,
// and the undo step of a paste (OVCmdPasteObjects): what lands where under which name, the undo
// texts, undo and redo by graph uids, and the element commands while faces of a mesh are edited.
//
// The element tools ("Cut" and "Copy" of the face tool, "Paste" of the mesh editor) are rows of the
// built-in tool tables; the test registers its own create functions for them, which count their
// calls, and puts the rows' own functions back afterwards. The mesh editor node type gets a
// stand-in node (a registration that stays for the rest of the process).

#include "windowtestsupport.h"

#include "coretestsupport.h"
#include "toolrowoverrides.h"

#include "ovcmddeleteobject.h"
#include "ovcmdpasteobjects.h"
#include "ovcore.h"
#include "ovcoreaccessor.h"
#include "ovmainwindow.h"
#include "ovutilities.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_descriptors.h"
#include "lton_geometricnode.h"
#include "lton_meshelementselection.h"
#include "lton_nodegraph.h"
#include "lton_nodetypes.h"
#include "lton_ovnode.h"
#include "lton_tool.h"
#include "lton_tooltables.h"
#include "lton_transformpath.h"
#include "ltu_params_xml.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>
#include <QSignalBlocker>
#include <QStringList>
#include <QUndoStack>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using LTOVNodes::IEventDispatcher;
using LTOVNodes::ITool;
using LTOVNodes::OVNodeGraph;

namespace {

// --- Stand-ins -----------------------------------------------------------------------------------

// The mesh editor node, with no terminals and no parameters: enough for searches by type and for
// storing and loading.
class MeshEditorStandIn : public LTOVNodes::OVNode
{
public:
    explicit MeshEditorStandIn(int uid)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(uid, QString(), nullptr)
        , OVNode(uid, QStringLiteral("Mesh Editor"), nullptr)
        , container(this, QStringLiteral("meshEditor"), QString())
    { }
    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override
    {
        return LTOVNodes::BuiltinNodeTypes::find(LTOVNodes::NodeTypes::meshEditor());
    }
    static LTNodes::Node *create(int uid) { return new MeshEditorStandIn(uid); }

    LTNodes::NodeParameterContainer container;
};

// The element tools the window starts, one slot each.
enum Slot { CutElements, CopyElements, PasteElements, SlotCount };

const char *const SlotUuids[SlotCount] = {
    "{6a2c29f8-141e-4c54-804b-88d525b7b1ed}", // "Cut", sub-tool of "Edit Faces"
    "{a6d48b6e-d138-454c-85dd-e2d58b48b31c}", // "Copy", sub-tool of "Edit Faces"
    "{6254fa0c-ac43-41f4-97c7-31e1fb31ffe8}", // "Paste", tool of the mesh editor
};

struct Bench
{
    int createCalls[SlotCount] = {};
    QList<OVNodeGraph *> createGraphs[SlotCount];
    int toolsAlive = 0;
};
Bench bench;

class CountedTool : public ITool
{
public:
    CountedTool() { ++bench.toolsAlive; }
    ~CountedTool() override { --bench.toolsAlive; }
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override
    {
        Q_UNUSED(graphs)
        Q_UNUSED(closing)
        return 1;
    }
};

template<int SlotIndex>
ITool *countingCreate(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    LTOVNodes::IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    Q_UNUSED(dispatcher)
    Q_UNUSED(callback)
    Q_UNUSED(params)
    ++bench.createCalls[SlotIndex];
    bench.createGraphs[SlotIndex] = graphs;
    return new CountedTool;
}

int availableStatus(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **params)
{
    Q_UNUSED(graphs)
    if (params)
        *params = nullptr;
    return 2;
}

const LTOVNodes::ToolCreateFunction SlotCreates[SlotCount]
    = {countingCreate<0>, countingCreate<1>, countingCreate<2>};

// An element tool of the mesh editor as the core's current tool: the face tool when faces is true.
class ElementTool : public ITool, public LTOVNodes::IMeshElementSelection
{
public:
    explicit ElementTool(bool faces)
        : m_faces(faces)
    { }
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override
    {
        Q_UNUSED(graphs)
        Q_UNUSED(closing)
        return 1;
    }
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override { return {}; }
    QVector<int> facesSelected() const override { return {}; }
    QVector<int> edgesSelected() const override { return {}; }
    QVector<int> verticesSelected() const override { return {}; }
    const LTOVNodes::SrmControlState *srmControlState() const override { return nullptr; }
    int selectedFaceCount(const LTNodes::NodeGraph *) const override { return 0; }
    int selectedVertexCount(const LTNodes::NodeGraph *) const override { return 0; }
    int selectedEdgeCount(const LTNodes::NodeGraph *) const override { return 0; }
    bool editsFaces() const override { return m_faces; }

private:
    bool m_faces;
};

// The node names stored in a buffer of node-graph XML, in document order.
QStringList namesIn(const QBuffer *buffer)
{
    QStringList names;
    QDomDocument document;
    if (!document.setContent(buffer->data()))
        return names;
    QList<QDomElement> pending {document.documentElement()};
    while (!pending.isEmpty()) {
        const QDomElement element = pending.takeFirst();
        if (element.hasAttribute(QStringLiteral("name")))
            names.append(VAZevir::fromBase64(element.attribute(QStringLiteral("name"))));
        for (QDomElement child = element.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement())
            pending.append(child);
    }
    return names;
}

// --- Fixture -------------------------------------------------------------------------------------

// A window over an empty scene (the camera only), nothing selected, the element tools counted.
class WindowClipboard : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CoreTest::registerNodeTypes();
        static const bool editorRegistered = LTOVNodes::BuiltinNodeTypes::registerNodeType(
            LTOVNodes::NodeTypes::meshEditor(), &MeshEditorStandIn::create, nullptr);
        ASSERT_TRUE(editorRegistered);
        bench = Bench();
        for (int slot = 0; slot < SlotCount; ++slot) {
            ASSERT_NE(rowOverrides.replace(QUuid(QLatin1String(SlotUuids[slot])), SlotCreates[slot],
                          &availableStatus),
                nullptr)
                << SlotUuids[slot];
        }
        ASSERT_NE(buildWindow(), nullptr);
        runPendingEvents();
        core = window->core;
        ASSERT_NE(core, nullptr);
        ASSERT_NE(core->tracer(), nullptr);
        root = core->tracer()->graph();
        ASSERT_NE(root, nullptr);
        stack = core->undoStack();
        ASSERT_NE(stack, nullptr);
        // The new scene starts with its camera selected; the cases start with no selection.
        core->projectAccessor()->setSelectedObjects({});
        stack->clear();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        EXPECT_EQ(bench.toolsAlive, 0);
        rowOverrides.restore();
    }

    // A sphere object graph named name under parent (the root when null), without its scene
    // object; null when it could not be made.
    OVNodeGraph *addObjectGraph(
        const QString &name, float x = 0.0f, LTNodes::NodeGraph *parent = nullptr)
    {
        OVNodeGraph *parentGraph = parent ? dynamic_cast<OVNodeGraph *>(parent) : root;
        EXPECT_NE(parentGraph, nullptr);
        if (!parentGraph)
            return nullptr;
        OVNodeGraph *graph = parentGraph->addSubGraph(-1);
        graph->setName(name);
        LTOVNodes::OVNode *shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
        LTOVNodes::OVNode *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        EXPECT_NE(shape, nullptr);
        EXPECT_NE(transform, nullptr);
        if (!shape || !transform)
            return nullptr;
        EXPECT_EQ(shape->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        const float position[3] = {x, 0.0f, 0.0f};
        transform->paramContainer()->setFloatGroupParam(QStringLiteral("position"), position);
        if (LTNGObject *parentObject = LTNGObject::objectOf(parentGraph))
            parentObject->getRootObject()->setNeedsUpdate(true);
        return graph;
    }
    // The same with the scene objects made for it.
    LTNGObject *addObject(const QString &name, float x = 0.0f, LTNodes::NodeGraph *parent = nullptr)
    {
        OVNodeGraph *graph = addObjectGraph(name, x, parent);
        if (!graph)
            return nullptr;
        core->updateAfterChangingGraph(nullptr);
        LTNGObject *object = LTNGObject::objectOf(graph);
        EXPECT_NE(object, nullptr) << "no scene object for " << name.toStdString();
        return object;
    }
    // An empty group object (a graph meant to hold object graphs); its object comes with the
    // first object added into it.
    OVNodeGraph *addGroupGraph(const QString &name)
    {
        OVNodeGraph *group = root->addSubGraph(-1);
        group->setName(name);
        return group;
    }
    // Adds a stand-in mesh editor node to the object's graph.
    void addMeshEditor(LTNGObject *object)
    {
        auto *graph = dynamic_cast<OVNodeGraph *>(object->nodeGraph());
        ASSERT_NE(graph, nullptr);
        ASSERT_NE(graph->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1), nullptr);
    }
    void select(const QList<LTNGObject *> &objects) { core->setSelectedObjects(objects); }
    // Makes tool the core's current tool (the core owns it) in place of the one the selection
    // started, without letting the window start another one.
    void installTool(ITool *tool)
    {
        {
            QSignalBlocker quiet(core);
            core->deactivateCurrentTool(true, false);
        }
        OVCoreTestAccess::setTool(*core, tool, core->selectedObjects());
    }

    // The scene object whose own graph has that uid; null when there is none.
    LTNGObject *objectWithUid(int uid) const
    {
        LTNodes::Node *node = root->findNode(uid, true);
        LTNodes::NodeGraph *graph = node ? node->toNodeGraph() : nullptr;
        return graph ? LTNGObject::objectOf(graph) : nullptr;
    }
    static int uidOf(LTNGObject *object) { return object->nodeGraph()->graphUid(); }
    // The top-level objects whose name is name.
    QList<LTNGObject *> objectsNamed(const QString &name) const
    {
        QList<LTNGObject *> found;
        for (LTNGObject *object : core->objectList()) {
            if (object->name() == name)
                found.append(object);
        }
        return found;
    }
    const QUndoCommand *topCommand() const
    {
        return stack->count() > 0 ? stack->command(stack->count() - 1) : nullptr;
    }

    OVCore *core = nullptr;
    OVNodeGraph *root = nullptr;
    QUndoStack *stack = nullptr;

private:
    ToolRowOverrides rowOverrides;
};

} // namespace

// --- Copy ----------------------------------------------------------------------------------------

TEST_F(WindowClipboard, CopyWritesOneBufferPerSelectedObjectInSelectionOrder)
{
    LTNGObject *chair = addObject(QStringLiteral("Chair"));
    LTNGObject *table = addObject(QStringLiteral("Table"), 3.0f);
    ASSERT_NE(chair, nullptr);
    ASSERT_NE(table, nullptr);
    window->ui.actionPaste->setEnabled(false);
    window->ui.actionPasteAsNew->setEnabled(false);
    select({table, chair});

    window->on_actionCopy_triggered();

    const QList<QBuffer *> buffers = core->copyBuffers();
    ASSERT_EQ(buffers.size(), 2);
    EXPECT_TRUE(namesIn(buffers[0]).contains(QStringLiteral("Table")));
    EXPECT_FALSE(namesIn(buffers[0]).contains(QStringLiteral("Chair")));
    EXPECT_TRUE(namesIn(buffers[1]).contains(QStringLiteral("Chair")));
    EXPECT_FALSE(namesIn(buffers[1]).contains(QStringLiteral("Table")));
    EXPECT_TRUE(window->ui.actionPaste->isEnabled());
    EXPECT_TRUE(window->ui.actionPasteAsNew->isEnabled());
    EXPECT_EQ(stack->count(), 0);
}

TEST_F(WindowClipboard, CopyOrCutWithNothingSelectedEmptiesTheBuffersAndDeletesNothing)
{
    LTNGObject *chair = addObject(QStringLiteral("Chair"));
    ASSERT_NE(chair, nullptr);
    select({chair});
    window->on_actionCopy_triggered();
    ASSERT_EQ(core->copyBuffers().size(), 1);
    const int objects = core->objectList().size();

    select({});
    window->on_actionCopy_triggered();
    EXPECT_TRUE(core->copyBuffers().isEmpty());

    select({chair});
    window->on_actionCopy_triggered();
    select({});
    window->on_actionCut_triggered();
    EXPECT_TRUE(core->copyBuffers().isEmpty());
    EXPECT_EQ(core->objectList().size(), objects);
    EXPECT_EQ(stack->count(), 0);
}

TEST_F(WindowClipboard, CutCopiesThenDeletesTheSelectionAsOneUndoStep)
{
    LTNGObject *chair = addObject(QStringLiteral("Chair"));
    ASSERT_NE(chair, nullptr);
    const int uid = uidOf(chair);
    select({chair});

    window->on_actionCut_triggered();

    EXPECT_EQ(objectWithUid(uid), nullptr);
    ASSERT_EQ(core->copyBuffers().size(), 1);
    ASSERT_EQ(stack->count(), 1);
    EXPECT_NE(dynamic_cast<const OVCmdDeleteObject *>(topCommand()), nullptr);

    // What was cut pastes back as a copy.
    window->on_actionPaste_triggered();
    EXPECT_EQ(objectsNamed(QStringLiteral("Copy of Chair")).size(), 1);
}

// --- Paste ---------------------------------------------------------------------------------------

TEST_F(WindowClipboard, ThreePastesMakeThreeCopiesAndThreeUndoSteps)
{
    LTNGObject *chair = addObject(QStringLiteral("Chair"));
    ASSERT_NE(chair, nullptr);
    select({chair});
    window->on_actionCopy_triggered();
    const int objectsBefore = core->objectList().size();

    QList<int> uids;
    for (int paste = 0; paste < 3; ++paste) {
        window->on_actionPaste_triggered();
        const QList<LTNGObject *> selected = core->selectedObjects();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.first()->name(), QStringLiteral("Copy of Chair"));
        EXPECT_NE(selected.first(), chair);
        uids.append(uidOf(selected.first()));
        ASSERT_EQ(stack->count(), paste + 1);
        // The command is made after the rename.
        EXPECT_EQ(topCommand()->text(), QStringLiteral("Paste Copy of Chair"));
    }
    EXPECT_EQ(core->objectList().size(), objectsBefore + 3);
    EXPECT_EQ(objectsNamed(QStringLiteral("Copy of Chair")).size(), 3);
    // Pasting does not use up the buffers.
    EXPECT_EQ(core->copyBuffers().size(), 1);

    stack->undo();
    EXPECT_NE(objectWithUid(uids[0]), nullptr);
    EXPECT_NE(objectWithUid(uids[1]), nullptr);
    EXPECT_EQ(objectWithUid(uids[2]), nullptr);
    EXPECT_EQ(core->objectList().size(), objectsBefore + 2);
    EXPECT_NE(objectWithUid(uidOf(chair)), nullptr);
}

TEST_F(WindowClipboard, PastedObjectKeepsTheCopiedTransform)
{
    LTNGObject *chair = addObject(QStringLiteral("Chair"), 4.5f);
    ASSERT_NE(chair, nullptr);
    select({chair});
    window->on_actionCopy_triggered();
    window->on_actionPaste_triggered();

    ASSERT_EQ(core->selectedObjects().size(), 1);
    LTNodes::NodeGraph *copy = core->selectedObject()->nodeGraph();
    QList<LTNodes::Node *> transforms;
    ASSERT_EQ(copy->findNode(QStringLiteral("geometry.afftrans"), &transforms, false), 1);
    const float *position
        = transforms.first()->paramContainer()->getFloatGroupParam(QStringLiteral("position"));
    ASSERT_NE(position, nullptr);
    EXPECT_FLOAT_EQ(position[0], 4.5f);
    EXPECT_FLOAT_EQ(position[1], 0.0f);
    EXPECT_FLOAT_EQ(position[2], 0.0f);
}

TEST_F(WindowClipboard, UndoThenRedoKeepsTheGraphUidsSoASecondUndoWorks)
{
    LTNGObject *chair = addObject(QStringLiteral("Chair"));
    ASSERT_NE(chair, nullptr);
    select({chair});
    window->on_actionCopy_triggered();
    window->on_actionPaste_triggered();
    ASSERT_EQ(core->selectedObjects().size(), 1);
    const int uid = uidOf(core->selectedObject());
    const int objectsAfterPaste = core->objectList().size();

    for (int round = 0; round < 2; ++round) {
        stack->undo();
        EXPECT_EQ(objectWithUid(uid), nullptr) << "round " << round;
        EXPECT_EQ(core->objectList().size(), objectsAfterPaste - 1);
        stack->redo();
        LTNGObject *back = objectWithUid(uid);
        ASSERT_NE(back, nullptr) << "round " << round;
        EXPECT_EQ(back->name(), QStringLiteral("Copy of Chair"));
        EXPECT_EQ(back->nodeGraph()->parentGraph(), root);
        EXPECT_TRUE(core->objectList().contains(back));
        EXPECT_EQ(core->objectList().size(), objectsAfterPaste);
    }
    EXPECT_NE(objectWithUid(uidOf(chair)), nullptr);
}

TEST_F(WindowClipboard, GroupedObjectPastesIntoTheGroupOfTheSelectedObject)
{
    OVNodeGraph *groupOne = addGroupGraph(QStringLiteral("Group One"));
    LTNGObject *leg = addObject(QStringLiteral("Leg"), 0.0f, groupOne);
    OVNodeGraph *groupTwo = addGroupGraph(QStringLiteral("Group Two"));
    LTNGObject *lamp = addObject(QStringLiteral("Lamp"), 2.0f, groupTwo);
    ASSERT_NE(leg, nullptr);
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(LTNGObject::objectOf(groupTwo), nullptr);

    select({leg});
    window->on_actionCopy_triggered();
    select({lamp});
    window->on_actionPaste_triggered();

    ASSERT_EQ(core->selectedObjects().size(), 1);
    LTNGObject *copy = core->selectedObject();
    EXPECT_EQ(copy->name(), QStringLiteral("Copy of Leg"));
    EXPECT_EQ(copy->nodeGraph()->parentGraph(), groupTwo);
    EXPECT_TRUE(LTNGObject::objectOf(groupTwo)->getChildObjectList(false).contains(copy));
    EXPECT_FALSE(core->objectList().contains(copy));
    const int uid = uidOf(copy);

    // Undo and redo bring it back into the same group.
    stack->undo();
    EXPECT_EQ(objectWithUid(uid), nullptr);
    stack->redo();
    ASSERT_NE(objectWithUid(uid), nullptr);
    EXPECT_EQ(objectWithUid(uid)->nodeGraph()->parentGraph(), groupTwo);
}

TEST_F(WindowClipboard, TopLevelSelectionPastesAtTheTopLevel)
{
    OVNodeGraph *group = addGroupGraph(QStringLiteral("Group"));
    LTNGObject *leg = addObject(QStringLiteral("Leg"), 0.0f, group);
    LTNGObject *chair = addObject(QStringLiteral("Chair"), 2.0f);
    ASSERT_NE(leg, nullptr);
    ASSERT_NE(chair, nullptr);
    select({leg});
    window->on_actionCopy_triggered();
    select({chair});
    window->on_actionPaste_triggered();

    ASSERT_EQ(core->selectedObjects().size(), 1);
    EXPECT_EQ(core->selectedObject()->nodeGraph()->parentGraph(), root);
    EXPECT_TRUE(core->objectList().contains(core->selectedObject()));
}

TEST_F(WindowClipboard, TwoCopiedObjectsPasteAsOneStepNamedPasteTwoObjects)
{
    LTNGObject *chair = addObject(QStringLiteral("Chair"));
    LTNGObject *table = addObject(QStringLiteral("Table"), 3.0f);
    ASSERT_NE(chair, nullptr);
    ASSERT_NE(table, nullptr);
    select({chair, table});
    window->on_actionCopy_triggered();

    window->on_actionPasteAsNew_triggered();

    ASSERT_EQ(stack->count(), 1);
    EXPECT_EQ(topCommand()->text(), QStringLiteral("Paste 2 Objects"));
    const QList<LTNGObject *> pasted = core->selectedObjects();
    ASSERT_EQ(pasted.size(), 2);
    EXPECT_EQ(pasted[0]->name(), QStringLiteral("Copy of Chair"));
    EXPECT_EQ(pasted[1]->name(), QStringLiteral("Copy of Table"));
    const auto *command = dynamic_cast<const OVCmdPasteObjects *>(topCommand());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->graphUids(), QList<int>({uidOf(pasted[0]), uidOf(pasted[1])}));
    EXPECT_EQ(command->parentUid(), root->graphUid());

    // Both go with one undo and come back with one redo.
    const QList<int> uids = command->graphUids();
    stack->undo();
    EXPECT_EQ(objectWithUid(uids[0]), nullptr);
    EXPECT_EQ(objectWithUid(uids[1]), nullptr);
    stack->redo();
    ASSERT_NE(objectWithUid(uids[0]), nullptr);
    ASSERT_NE(objectWithUid(uids[1]), nullptr);
    EXPECT_EQ(objectWithUid(uids[0])->name(), QStringLiteral("Copy of Chair"));
    EXPECT_EQ(objectWithUid(uids[1])->name(), QStringLiteral("Copy of Table"));
}

// Several objects pasted, their paste undone and redone, deleted and the deletion undone: each step
// renews the scene's transformation paths once and announces the selection once, however many
// objects it moves (a renewal or an announcement per object made such steps cost their number
// times the scene: 50 objects of a 10,000-word text's scene took 20 s to paste).
TEST_F(WindowClipboard, StepsOverSeveralObjectsRenewTheSceneAndAnnounceTheSelectionOnce)
{
    constexpr int Count = 6;
    QList<LTNGObject *> objects;
    for (int i = 0; i < Count; ++i) {
        objects.append(addObject(QStringLiteral("Object %1").arg(i), float(i)));
        ASSERT_NE(objects.last(), nullptr);
    }
    select(objects);
    window->on_actionCopy_triggered();
    ASSERT_EQ(core->copyBuffers().size(), Count);

    const LTOVNodes::TransformPathList *paths = root->transPathList();
    int announcements = 0;
    QObject::connect(
        core, &OVCore::selectedObjectChanged, core, [&announcements] { ++announcements; });
    struct Counts
    {
        quint64 renewals;
        int announcements;
    };
    // The renewals and announcements of a step, the events it queued run.
    const auto counted = [&](const std::function<void()> &step) {
        const quint64 before = paths->rebuildCount();
        announcements = 0;
        step();
        runPendingEvents();
        return Counts {paths->rebuildCount() - before, announcements};
    };
    const auto names = [this] {
        QStringList listed;
        for (LTNGObject *object : core->objectList())
            listed << object->name();
        return listed;
    };
    const QStringList before = names();

    const Counts paste = counted([this] { window->on_actionPasteAsNew_triggered(); });
    EXPECT_LE(paste.renewals, 1u);
    EXPECT_EQ(paste.announcements, 1);
    const QList<LTNGObject *> pasted = core->selectedObjects();
    ASSERT_EQ(pasted.size(), Count);
    for (int i = 0; i < Count; ++i)
        EXPECT_EQ(pasted[i]->name(), QStringLiteral("Copy of Object %1").arg(i));
    const QStringList afterPaste = names();
    EXPECT_EQ(afterPaste.size(), before.size() + Count);

    const Counts undo = counted([this] { stack->undo(); });
    EXPECT_EQ(undo.announcements, 1);
    EXPECT_LE(undo.renewals, 1u);
    EXPECT_EQ(names(), before);

    const Counts redo = counted([this] { stack->redo(); });
    EXPECT_LE(redo.renewals, 1u);
    EXPECT_EQ(redo.announcements, 1);
    EXPECT_EQ(names(), afterPaste);

    // The objects the redo brought back, the last in the list.
    select(core->objectList().mid(before.size()));
    ASSERT_EQ(core->selectedObjects().size(), Count);
    const Counts removal = counted([this] { core->deleteSelectedObjects(); });
    EXPECT_EQ(removal.announcements, 1);
    EXPECT_EQ(names(), before);
    EXPECT_TRUE(core->selectedObjects().isEmpty());

    const Counts restore = counted([this] { stack->undo(); });
    EXPECT_LE(restore.renewals, 1u);
    EXPECT_EQ(restore.announcements, 1);
    EXPECT_EQ(names(), afterPaste);
}

// A renewal that makes several objects (an ungroup's, say) announces the selection once: the
// window selects every object made, and each announcement filled the panels and started the
// selection's tool again. The last object made is the one selected, as before.
TEST_F(WindowClipboard, ARenewalThatMakesSeveralObjectsAnnouncesTheSelectionOnce)
{
    QList<OVNodeGraph *> graphs;
    for (int i = 0; i < 4; ++i) {
        graphs.append(addObjectGraph(QStringLiteral("Part %1").arg(i), float(i)));
        ASSERT_NE(graphs.last(), nullptr);
    }
    int announcements = 0;
    QObject::connect(
        core, &OVCore::selectedObjectChanged, core, [&announcements] { ++announcements; });

    core->updateAfterChangingGraph(nullptr);
    runPendingEvents();

    EXPECT_EQ(announcements, 1);
    for (OVNodeGraph *graph : graphs)
        EXPECT_NE(LTNGObject::objectOf(graph), nullptr);
    ASSERT_NE(core->selectedObject(), nullptr);
    EXPECT_EQ(core->selectedObject()->nodeGraph(), graphs.last());
}

TEST_F(WindowClipboard, BufferThatDoesNotLoadIsSkippedAndTheOthersPaste)
{
    LTNGObject *chair = addObject(QStringLiteral("Chair"));
    ASSERT_NE(chair, nullptr);
    QBuffer *broken = new QBuffer;
    broken->setData("<graph><nodes><node"); // cut off
    QBuffer *good = OVUtilities::storeObjectToXML(core, chair, nullptr);
    core->setCopyBuffers({broken, good});
    select({});

    window->on_actionPaste_triggered();

    ASSERT_EQ(core->selectedObjects().size(), 1);
    EXPECT_EQ(core->selectedObject()->name(), QStringLiteral("Copy of Chair"));
    ASSERT_EQ(stack->count(), 1);
    EXPECT_EQ(topCommand()->text(), QStringLiteral("Paste Copy of Chair"));
}

TEST_F(WindowClipboard, PasteOfEmptyBuffersClearsTheSelectionAndPushesNothing)
{
    LTNGObject *chair = addObject(QStringLiteral("Chair"));
    ASSERT_NE(chair, nullptr);
    core->setCopyBuffers({});
    select({chair});
    const int objects = core->objectList().size();

    window->on_actionPasteAsNew_triggered();

    EXPECT_TRUE(core->selectedObjects().isEmpty());
    EXPECT_EQ(stack->count(), 0);
    EXPECT_EQ(core->objectList().size(), objects);
}

// --- Paste of mesh elements ----------------------------------------------------------------------

// Which paste runs, by the mesh editors in the selected object's graph and in the copy buffers.
// The element paste needs a selected object whose graph holds exactly one mesh editor, and copy
// buffers that hold mesh editors; the scratch graph the buffers are read into keeps what earlier
// buffers loaded, so a first buffer with an editor covers the later ones.
TEST_F(WindowClipboard, PasteRunsTheElementPasteOnlyForOneMeshEditorAndEditorBuffers)
{
    struct Case
    {
        const char *name;
        bool selectSomething;
        int editorsInSelected;
        // The copy buffers: 'E' an object holding a mesh editor, 'P' a plain object.
        const char *buffers;
        bool elementPaste;
    };
    const Case cases[] = {
        {"one editor, editor faces", true, 1, "E", true},
        {"one editor, no buffers", true, 1, "", true},
        {"one editor, editor then plain (the first covers the second)", true, 1, "EP", true},
        {"one editor, plain then editor", true, 1, "PE", false},
        {"one editor, plain buffer", true, 1, "P", false},
        {"two editors", true, 2, "E", false},
        {"no editor", true, 0, "E", false},
        {"nothing selected", false, 0, "E", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stack->clear();
        bench.createCalls[PasteElements] = 0;

        LTNGObject *edited = addObject(QStringLiteral("Edited"));
        LTNGObject *source = addObject(QStringLiteral("Faces"), 5.0f);
        LTNGObject *plain = addObject(QStringLiteral("Plain"), 9.0f);
        ASSERT_NE(edited, nullptr);
        ASSERT_NE(source, nullptr);
        ASSERT_NE(plain, nullptr);
        for (int i = 0; i < c.editorsInSelected; ++i)
            addMeshEditor(edited);
        addMeshEditor(source);
        QList<QBuffer *> buffers;
        for (const char *b = c.buffers; *b; ++b)
            buffers.append(OVUtilities::storeObjectToXML(core, *b == 'E' ? source : plain));
        core->setCopyBuffers(buffers);
        select(c.selectSomething ? QList<LTNGObject *> {edited} : QList<LTNGObject *> {});
        const int objects = core->objectList().size();

        window->on_actionPaste_triggered();

        if (c.elementPaste) {
            EXPECT_EQ(bench.createCalls[PasteElements], 1);
            EXPECT_EQ(bench.createGraphs[PasteElements],
                QList<OVNodeGraph *>({dynamic_cast<OVNodeGraph *>(edited->nodeGraph())}));
            EXPECT_EQ(core->objectList().size(), objects);
            EXPECT_EQ(stack->count(), 0);
        } else {
            EXPECT_EQ(bench.createCalls[PasteElements], 0);
            EXPECT_EQ(core->objectList().size(), objects + int(qstrlen(c.buffers)));
        }

        // Paste as New never pastes elements.
        bench.createCalls[PasteElements] = 0;
        select(c.selectSomething ? QList<LTNGObject *> {edited} : QList<LTNGObject *> {});
        const int beforeAsNew = core->objectList().size();
        window->on_actionPasteAsNew_triggered();
        EXPECT_EQ(bench.createCalls[PasteElements], 0);
        EXPECT_EQ(core->objectList().size(), beforeAsNew + int(qstrlen(c.buffers)));

        core->deactivateCurrentTool(true, true);
        for (LTNGObject *object : core->objectList()) {
            if (object->canBeDeleted())
                core->queueObjectToBeRemoved(object);
        }
        core->updateAfterChangingGraph(nullptr);
    }
}

// --- Cut and copy of mesh elements ---------------------------------------------------------------

TEST_F(WindowClipboard, WhileFacesAreEditedCutAndCopyStartTheFaceSubTools)
{
    LTNGObject *chair = addObject(QStringLiteral("Chair"));
    ASSERT_NE(chair, nullptr);
    select({chair});
    window->on_actionCopy_triggered();
    QBuffer *objectBuffer = core->copyBuffers().value(0);
    ASSERT_NE(objectBuffer, nullptr);
    window->ui.actionPaste->setEnabled(false);
    window->ui.actionPasteAsNew->setEnabled(false);
    installTool(new ElementTool(true));

    window->on_actionCopy_triggered();
    EXPECT_EQ(bench.createCalls[CopyElements], 1);
    EXPECT_EQ(bench.createGraphs[CopyElements],
        QList<OVNodeGraph *>({dynamic_cast<OVNodeGraph *>(chair->nodeGraph())}));
    // No object was copied: the buffers are the ones from before.
    EXPECT_EQ(core->copyBuffers(), QList<QBuffer *>({objectBuffer}));
    EXPECT_TRUE(window->ui.actionPaste->isEnabled());
    EXPECT_TRUE(window->ui.actionPasteAsNew->isEnabled());

    window->on_actionCut_triggered();
    EXPECT_EQ(bench.createCalls[CutElements], 1);
    EXPECT_EQ(bench.createCalls[CopyElements], 1);
    // The object stays; nothing went onto the undo stack.
    EXPECT_NE(objectWithUid(uidOf(chair)), nullptr);
    EXPECT_EQ(stack->count(), 0);
}

TEST_F(WindowClipboard, AnotherElementToolOrNoSelectionCopiesObjects)
{
    LTNGObject *chair = addObject(QStringLiteral("Chair"));
    ASSERT_NE(chair, nullptr);

    // Vertices are edited, not faces.
    select({chair});
    installTool(new ElementTool(false));
    window->on_actionCopy_triggered();
    EXPECT_EQ(bench.createCalls[CopyElements], 0);
    EXPECT_EQ(core->copyBuffers().size(), 1);

    // The face tool without a selected object: the (empty) selection is copied.
    select({});
    installTool(new ElementTool(true));
    window->on_actionCopy_triggered();
    EXPECT_EQ(bench.createCalls[CopyElements], 0);
    EXPECT_TRUE(core->copyBuffers().isEmpty());
}

// --- Delete --------------------------------------------------------------------------------------

namespace {

// A widget that counts as a 3D scene view for the core's key handling.
class FocusSceneView : public QWidget, public CoreTest::FakeSceneView
{
public:
    FocusSceneView() { setFocusPolicy(Qt::StrongFocus); }
};

} // namespace

// Delete acts as the Delete key: the selection goes (one undo step) while a scene view has the
// keyboard focus, and nothing happens without one.
TEST_F(WindowClipboard, DeleteDeletesTheSelectionOnlyWhileASceneViewHasTheFocus)
{
    LTNGObject *chair = addObject(QStringLiteral("Chair"));
    ASSERT_NE(chair, nullptr);
    const int uid = uidOf(chair);
    select({chair});
    // The object tool that the selection started is ended first: this case is about the command
    // reaching the core's key handling, not about the tools.
    {
        QSignalBlocker quiet(core);
        core->deactivateCurrentTool(true, false);
    }
    FocusSceneView view;
    view.resize(64, 64);
    view.show();

    view.clearFocus();
    runPendingEvents();
    ASSERT_EQ(dynamic_cast<ISceneView *>(QApplication::focusWidget()), nullptr);
    window->on_actionDelete_triggered();
    EXPECT_NE(objectWithUid(uid), nullptr);
    EXPECT_EQ(stack->count(), 0);

    QApplication::setActiveWindow(&view);
    view.setFocus();
    runPendingEvents();
    ASSERT_EQ(QApplication::focusWidget(), &view);
    window->on_actionDelete_triggered();
    EXPECT_EQ(objectWithUid(uid), nullptr);
    ASSERT_EQ(stack->count(), 1);
    EXPECT_NE(dynamic_cast<const OVCmdDeleteObject *>(topCommand()), nullptr);
    // The copy buffers are not touched.
    EXPECT_TRUE(core->copyBuffers().isEmpty());
}

// The object tool that the selection started still runs when the key deletes its object: the
// tool ends with its object and lets go of the object's transform before the object is freed
// (under the sanitizers a late release reads freed memory).
TEST_F(WindowClipboard, DeleteWhileTheObjectToolRunsEndsTheToolBeforeTheObjectGoes)
{
    LTNGObject *chair = addObject(QStringLiteral("Chair"));
    ASSERT_NE(chair, nullptr);
    const int uid = uidOf(chair);
    select({chair});
    ASSERT_NE(core->currentTool(), nullptr);
    FocusSceneView view;
    view.resize(64, 64);
    view.show();
    QApplication::setActiveWindow(&view);
    view.setFocus();
    runPendingEvents();
    ASSERT_EQ(QApplication::focusWidget(), &view);

    window->on_actionDelete_triggered();
    runPendingEvents();
    EXPECT_EQ(objectWithUid(uid), nullptr);
    ASSERT_EQ(stack->count(), 1);
    stack->undo();
    EXPECT_NE(objectWithUid(uid), nullptr);
}

// --- Tools by uuid -------------------------------------------------------------------------------

TEST_F(WindowClipboard, ApplyToolOfUuidRunsTheToolOnTheSelection)
{
    LTNGObject *chair = addObject(QStringLiteral("Chair"));
    ASSERT_NE(chair, nullptr);
    const QString paste = QLatin1String(SlotUuids[PasteElements]);

    // Nothing selected: nothing runs.
    select({});
    window->applyToolOfUuid(paste);
    EXPECT_EQ(bench.createCalls[PasteElements], 0);

    // A uuid no tool has: nothing runs.
    select({chair});
    ITool *before = core->currentTool();
    window->applyToolOfUuid(QStringLiteral("{00000000-1111-2222-3333-444444444444}"), true);
    EXPECT_EQ(core->currentTool(), before);
    EXPECT_EQ(bench.createCalls[PasteElements], 0);

    // As a tool, then as a sub-tool; the uuid may come without braces.
    window->applyToolOfUuid(paste);
    EXPECT_EQ(bench.createCalls[PasteElements], 1);
    EXPECT_EQ(bench.createGraphs[PasteElements],
        QList<OVNodeGraph *>({dynamic_cast<OVNodeGraph *>(chair->nodeGraph())}));
    EXPECT_EQ(core->currentToolDescriptor(), LTOVNodes::BuiltinTools::find(QUuid(paste)));
    ITool *tool = core->currentTool();

    window->applyToolOfUuid(paste.mid(1, 36), true);
    EXPECT_EQ(bench.createCalls[PasteElements], 2);
    EXPECT_EQ(core->currentTool(), tool) << "a sub-tool leaves the tool in place";
}

// --- The undo step when the scene changed behind it ----------------------------------------------

// A pasted object removed without the undo stack, and its uid then given to a plain node inside
// another object: undoing the paste removes only what is still its own, and leaves the other
// object alone.
TEST_F(WindowClipboard, UndoSkipsPastedObjectsThatAreGone)
{
    LTNGObject *chair = addObject(QStringLiteral("Chair"));
    LTNGObject *table = addObject(QStringLiteral("Table"), 3.0f);
    LTNGObject *shelf = addObject(QStringLiteral("Shelf"), 6.0f);
    ASSERT_NE(chair, nullptr);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(shelf, nullptr);
    select({chair, table});
    window->on_actionCopy_triggered();
    window->on_actionPaste_triggered();
    const QList<LTNGObject *> pasted = core->selectedObjects();
    ASSERT_EQ(pasted.size(), 2);
    const int goneUid = uidOf(pasted[0]);
    const int keptUid = uidOf(pasted[1]);

    core->queueObjectToBeRemoved(pasted[0]);
    core->updateAfterChangingGraph(nullptr);
    ASSERT_EQ(objectWithUid(goneUid), nullptr);
    auto *shelfGraph = dynamic_cast<OVNodeGraph *>(shelf->nodeGraph());
    ASSERT_NE(shelfGraph, nullptr);
    LTOVNodes::OVNode *stranger = shelfGraph->addNode(QStringLiteral("geometry.shape"), goneUid);
    ASSERT_NE(stranger, nullptr);
    ASSERT_EQ(stranger->graphUid(), goneUid);
    const int shelfUid = uidOf(shelf);

    stack->undo();

    EXPECT_NE(objectWithUid(shelfUid), nullptr) << "the shelf holds the reused uid";
    EXPECT_EQ(root->findNode(goneUid, true), stranger);
    EXPECT_EQ(objectWithUid(keptUid), nullptr);
    EXPECT_NE(objectWithUid(uidOf(chair)), nullptr);
    EXPECT_NE(objectWithUid(uidOf(table)), nullptr);

    // Redo brings back only what undo took.
    stack->redo();
    ASSERT_NE(objectWithUid(keptUid), nullptr);
    EXPECT_EQ(objectWithUid(keptUid)->name(), QStringLiteral("Copy of Table"));
    EXPECT_EQ(root->findNode(goneUid, true), stranger);
    EXPECT_EQ(objectsNamed(QStringLiteral("Copy of Chair")).size(), 0);
}

// The group a paste went into is deleted while the paste is undone: redo pastes at the top level.
TEST_F(WindowClipboard, RedoWhoseGroupIsGonePastesAtTheTopLevel)
{
    OVNodeGraph *group = addGroupGraph(QStringLiteral("Group"));
    LTNGObject *leg = addObject(QStringLiteral("Leg"), 0.0f, group);
    ASSERT_NE(leg, nullptr);
    LTNGObject *groupObject = LTNGObject::objectOf(group);
    ASSERT_NE(groupObject, nullptr);
    select({leg});
    window->on_actionCopy_triggered();
    window->on_actionPaste_triggered();
    ASSERT_EQ(core->selectedObjects().size(), 1);
    const int uid = uidOf(core->selectedObject());
    ASSERT_EQ(core->selectedObject()->nodeGraph()->parentGraph(), group);
    const auto *command = dynamic_cast<const OVCmdPasteObjects *>(topCommand());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->parentUid(), group->graphUid());

    stack->undo();
    ASSERT_EQ(objectWithUid(uid), nullptr);
    select({});
    core->queueObjectToBeRemoved(groupObject);
    core->updateAfterChangingGraph(nullptr);
    ASSERT_TRUE(objectsNamed(QStringLiteral("Group")).isEmpty());

    stack->redo();

    LTNGObject *back = objectWithUid(uid);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name(), QStringLiteral("Copy of Leg"));
    EXPECT_EQ(back->nodeGraph()->parentGraph(), root);
    EXPECT_TRUE(core->objectList().contains(back));

    // And it goes again with the next undo.
    stack->undo();
    EXPECT_EQ(objectWithUid(uid), nullptr);
}
