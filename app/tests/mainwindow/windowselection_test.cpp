// The main window's mirror of the scene objects, the selection and the modified state: the
// selection label with its singular and plural words, Cut, Copy and Delete, the work-mode actions
// under fake tool descriptors, the transform actions under fake handle subscribers, the Save and
// Paste actions, the undo stack the window edits, the window title, the objects' arrival and
// departure, node selection and deletion, and the two viewport toggles on panes of every type.

#include "windowtestsupport.h"

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovdocument.h"
#include "ovsceneview.h"
#include "ovtemplatecontainer.h"

#include "ltngnode.h"
#include "ltngnodegraphview.h"
#include "ltui_toolbox.h"
#include "lttimeline.h"
#include "ovnodegrapheditor.h"
#include "ovnodedocktabwidget.h"
#include "ovnodegrapheditordock.h"
#include "ovprojectbrowser.h"
#include "projectbrowsertestaccess.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltui_document.h"

#include "itracer.h"
#include "lton_eventdispatcher.h"
#include "lton_meshelementselection.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QGLFormat>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTest>
#include <QUndoCommand>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <vector>

namespace {

using LTOVNodes::IEventDispatcher;
using LTOVNodes::IEventSubscriber;
using LTOVNodes::OVNodeGraph;
using LTOVNodes::ToolDescriptor;

const QString vertexHint = QStringLiteral(
    "1 - Edit Vertices, 2 - Edit Edges, 3 - Edit Faces, 4 - Edit Whole Object, Space - Toggle "
    "Modes   W - Move, E - Rotate, R - Scale, T - Move Pivot");
const QString transformHint = QStringLiteral("W - Move, E - Rotate, R - Scale, T - Move Pivot");

// An active element tool of the mesh editor: the counts the case sets, and the graphs it was
// asked about.
class FakeMeshTool : public LTOVNodes::ITool, public LTOVNodes::IMeshElementSelection
{
public:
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
    int selectedFaceCount(const LTNodes::NodeGraph *graph) const override
    {
        askedGraphs.append(graph);
        return faces;
    }
    int selectedVertexCount(const LTNodes::NodeGraph *graph) const override
    {
        askedGraphs.append(graph);
        return vertices;
    }
    int selectedEdgeCount(const LTNodes::NodeGraph *graph) const override
    {
        askedGraphs.append(graph);
        return edges;
    }

    int faces = 0;
    int vertices = 0;
    int edges = 0;
    mutable QList<const LTNodes::NodeGraph *> askedGraphs;
};

// An active tool that edits whole objects.
class FakeObjectTool : public LTOVNodes::ITool
{
public:
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override
    {
        Q_UNUSED(graphs)
        Q_UNUSED(closing)
        return 1;
    }
};

// A manipulator subscriber that supports the handle kinds the case gives it.
class FakeHandleSubscriber : public IEventSubscriber
{
public:
    explicit FakeHandleSubscriber(QFlags<SrmFlag> kinds)
        : m_kinds(kinds)
    { }
    QFlags<SrmFlag> srmToolsSupported() const override { return m_kinds; }

private:
    QFlags<SrmFlag> m_kinds;
};

// Five work-mode tools whose status the case sets; each records the graphs it was asked about.
int fakeStatuses[5] = {0, 0, 0, 0, 0};
QList<const OVNodeGraph *> statusGraphs;

template<int I>
int fakeStatus(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **params)
{
    Q_UNUSED(params)
    statusGraphs = graphs;
    return fakeStatuses[I];
}

ToolDescriptor makeWorkMode(
    const char *name, const char *uuid, const char *category, LTOVNodes::ToolStatusFunction status)
{
    ToolDescriptor descriptor;
    descriptor.name = QString::fromLatin1(name);
    descriptor.uuid = QUuid(QString::fromLatin1(uuid));
    descriptor.category = QString::fromLatin1(category);
    descriptor.status = status;
    return descriptor;
}

ToolDescriptor fakeWorkModes[5] = {
    makeWorkMode("Fake Vertices", "{0a1b2c3d-0000-4000-8000-000000000001}", "WorkMode.Vertex",
        &fakeStatus<0>),
    makeWorkMode(
        "Fake Edges", "{0a1b2c3d-0000-4000-8000-000000000002}", "WorkMode.Edge", &fakeStatus<1>),
    makeWorkMode(
        "Fake Faces", "{0a1b2c3d-0000-4000-8000-000000000003}", "WorkMode.Face", &fakeStatus<2>),
    makeWorkMode(
        "Fake Object", "{0a1b2c3d-0000-4000-8000-000000000004}", "WorkMode.Object", &fakeStatus<3>),
    makeWorkMode(
        "Fake Pivot", "{0a1b2c3d-0000-4000-8000-000000000005}", "WorkMode.Pivot", &fakeStatus<4>),
};

// A scene view whose draw-mode word the case reads.
class ProbeSceneView : public OVSceneView
{
public:
    explicit ProbeSceneView(OVCore *core)
        : OVSceneView(core, QGLFormat::defaultFormat(), nullptr)
    { }
    int drawModeFlags() const { return m_drawModeFlags; }
};

class WindowSelection : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_NE(buildWindow(), nullptr);
        runPendingEvents();
        core = window->core;
        ASSERT_NE(core, nullptr);
        ASSERT_NE(core->tracer(), nullptr);
        root = core->tracer()->graph();
        ASSERT_NE(root, nullptr);
        ASSERT_NE(window->selectionLabel, nullptr);
    }

    void TearDown() override
    {
        if (window) {
            dropTool();
            if (QList<const ToolDescriptor *> *tools = root->availableToolList()) {
                for (const ToolDescriptor &fake : fakeWorkModes)
                    tools->removeAll(&fake);
            }
            for (LTDocumentEditor *editor : ownPanes)
                window->documentEditorList.removeAll(editor);
            qDeleteAll(ownPanes);
            ownPanes.clear();
            window->materialPreviewThread = nullptr;
        }
        WindowTest::TearDown();
    }

    // The scene's camera object, the one object that cannot be deleted.
    LTNGObject *cameraObject() const
    {
        for (LTNGObject *object : core->objectList()) {
            if (!object->canBeDeleted())
                return object;
        }
        return nullptr;
    }

    // Ends the active tool without letting the window start another one in its place.
    void dropTool()
    {
        QSignalBlocker quiet(core);
        core->deactivateCurrentTool(true, false);
    }

    // Makes tool the core's active tool (the core owns it), as the tool activation would.
    void installTool(LTOVNodes::ITool *tool)
    {
        dropTool();
        OVCoreTestAccess::setTool(*core, tool, core->selectedObjects());
    }

    // Replaces the window's work-mode actions by actions of the five fake tools, which join the
    // root graph's tool list.
    void useFakeWorkModes()
    {
        QList<const ToolDescriptor *> *tools = root->availableToolList();
        ASSERT_NE(tools, nullptr);
        QList<const ToolDescriptor *> fakes;
        for (const ToolDescriptor &fake : fakeWorkModes) {
            tools->append(&fake);
            fakes.append(&fake);
        }
        for (QAction *action : window->workModeGroup->actions())
            delete action;
        OVMainWindow::addWorkModeActions(window->workModeGroup, window.get(), fakes);
        ASSERT_EQ(window->workModeGroup->actions().size(), 5);
    }

    QAction *vertexModeAction() const
    {
        const QList<QAction *> actions = window->workModeGroup->actions();
        return actions.isEmpty() ? nullptr : actions.first();
    }

    // A pane of the type showing a probe scene view, listed among the window's panes.
    ProbeSceneView *addPane(int type)
    {
        auto *document = new OVDocument(core);
        auto *editor = new LTDocumentEditor(document);
        auto *view = new ProbeSceneView(core);
        document->setWidget(view);
        document->setType(OVDocument::Type(type));
        ownPanes.append(editor);
        window->documentEditorList.append(editor);
        return view;
    }

    QString label() const { return window->selectionLabel->text(); }
    bool cutCopyDeleteEnabled() const
    {
        return window->ui.actionCut->isEnabled() && window->ui.actionCopy->isEnabled()
            && window->ui.actionDelete->isEnabled();
    }
    bool cutCopyDeleteDisabled() const
    {
        return !window->ui.actionCut->isEnabled() && !window->ui.actionCopy->isEnabled()
            && !window->ui.actionDelete->isEnabled();
    }

    OVCore *core = nullptr;
    OVNodeGraph *root = nullptr;
    QList<LTDocumentEditor *> ownPanes;
};

} // namespace

// --- Selection label ----------------------------------------------------------------------------

TEST_F(WindowSelection, SelectingNothingClearsLabelActionsStackAndStatusMessage)
{
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    ASSERT_NE(ball, nullptr);
    ASSERT_EQ(core->selectedObject(), ball);
    // What a selected object leaves: Cut, Copy and Delete on, a hint in the status bar, and
    // another stack active.
    installTool(new FakeObjectTool);
    window->updateSelectionLabel();
    ASSERT_EQ(label(), QStringLiteral("Selection: 1 Object"));
    ASSERT_TRUE(cutCopyDeleteEnabled());
    ASSERT_FALSE(window->statusBar()->currentMessage().isEmpty());
    QUndoStack other;
    window->undoGroup.addStack(&other);
    window->undoGroup.setActiveStack(&other);

    core->setSelectedObject(nullptr);
    EXPECT_TRUE(cutCopyDeleteDisabled());
    EXPECT_EQ(window->undoGroup.activeStack(), core->undoStack());
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
    // The label follows by its own timer.
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return label() == QStringLiteral("Selection: None"); }, 5000));
    EXPECT_EQ(label(), QStringLiteral("Selection: None"));
    EXPECT_TRUE(cutCopyDeleteDisabled());
}

TEST_F(WindowSelection, LabelCountsObjectsOrTheActiveElementToolsSelection)
{
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    LTNGObject *cube = addObject(QStringLiteral("Cube"));
    LTNGObject *camera = cameraObject();
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(vertexModeAction(), nullptr);

    enum class Tool { None, Object, Mesh };
    struct Case
    {
        const char *name;
        QList<LTNGObject *> selection;
        Tool tool;
        int faces, vertices, edges;
        bool vertexMode;
        const char *expected;
        bool editable;
    };
    const Case cases[] = {
        // Objects: the count of selected objects; one that cannot be deleted is the camera.
        {"one object", {ball}, Tool::Object, 0, 0, 0, false, "Selection: 1 Object", true},
        {"two objects", {ball, cube}, Tool::Object, 0, 0, 0, false, "Selection: 2 Objects", true},
        {"the camera", {camera}, Tool::Object, 0, 0, 0, false, "Selection: Camera", false},
        {"no tool", {ball}, Tool::None, 0, 0, 0, false, "Selection: None", false},
        {"nothing selected", {}, Tool::Object, 0, 0, 0, false, "Selection: None", false},
        // Elements: faces first, whatever the work mode.
        {"3 faces, vertex mode", {ball}, Tool::Mesh, 3, 1, 2, true, "Selection: 3 Faces", true},
        {"3 faces, other mode", {ball}, Tool::Mesh, 3, 1, 2, false, "Selection: 3 Faces", true},
        {"1 face", {ball}, Tool::Mesh, 1, 0, 0, false, "Selection: 1 Face", true},
        // Vertices count only in the vertex mode; otherwise the edges decide.
        {"1 vertex, vertex mode", {ball}, Tool::Mesh, 0, 1, 2, true, "Selection: 1 Vertex", true},
        {"2 vertices, vertex mode", {ball}, Tool::Mesh, 0, 2, 0, true, "Selection: 2 Vertices",
            true},
        {"1 vertex, other mode, 2 edges", {ball}, Tool::Mesh, 0, 1, 2, false, "Selection: 2 Edges",
            true},
        {"1 vertex, other mode, no edge", {ball}, Tool::Mesh, 0, 1, 0, false, "Selection: None",
            false},
        {"1 edge", {ball}, Tool::Mesh, 0, 0, 1, true, "Selection: 1 Edge", true},
        {"nothing in the mesh", {ball}, Tool::Mesh, 0, 0, 0, true, "Selection: None", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        core->setSelectedObjects(c.selection);
        FakeMeshTool *mesh = nullptr;
        if (c.tool == Tool::Object) {
            installTool(new FakeObjectTool);
        } else if (c.tool == Tool::Mesh) {
            mesh = new FakeMeshTool;
            mesh->faces = c.faces;
            mesh->vertices = c.vertices;
            mesh->edges = c.edges;
            installTool(mesh);
        } else {
            dropTool();
        }
        vertexModeAction()->setChecked(c.vertexMode);
        // The opposite state first, so that the label must set each action.
        window->ui.actionCut->setEnabled(!c.editable);
        window->ui.actionCopy->setEnabled(!c.editable);
        window->ui.actionDelete->setEnabled(!c.editable);

        window->updateSelectionLabel();
        EXPECT_EQ(label(), QString::fromLatin1(c.expected));
        EXPECT_EQ(window->ui.actionCut->isEnabled(), c.editable);
        EXPECT_EQ(window->ui.actionCopy->isEnabled(), c.editable);
        EXPECT_EQ(window->ui.actionDelete->isEnabled(), c.editable);
        if (mesh) {
            // The counts are those of the selected object's graph.
            ASSERT_FALSE(mesh->askedGraphs.isEmpty());
            for (const LTNodes::NodeGraph *graph : mesh->askedGraphs)
                EXPECT_EQ(graph, ball->nodeGraph());
        }
    }
}

TEST_F(WindowSelection, EveryAdjustmentSetsTheLabelLater)
{
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    ASSERT_NE(ball, nullptr);
    installTool(new FakeObjectTool);
    window->selectionLabel->setText(QStringLiteral("stale"));
    window->adjustUI(ball);
    EXPECT_EQ(label(), QStringLiteral("stale"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return label() != QStringLiteral("stale"); }, 5000));
    EXPECT_EQ(label(), QStringLiteral("Selection: 1 Object"));
}

// --- Work modes and transform actions -----------------------------------------------------------

TEST_F(WindowSelection, WorkModesFollowTheirToolsStatusForTheSelectedGraphs)
{
    ASSERT_NO_FATAL_FAILURE(useFakeWorkModes());
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    LTNGObject *cube = addObject(QStringLiteral("Cube"));
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(cube, nullptr);
    core->setSelectedObjects({ball, cube});

    struct Case
    {
        const char *name;
        LTNGObject *object;
        int statuses[5];
        bool statusFunctions;
        bool expected[5];
    };
    // Status 2 ("Available") alone enables a mode; without an object, or without a status
    // function, every mode is off.
    const Case cases[] = {
        {"mixed statuses", ball, {2, 1, 0, 2, 2}, true, {true, false, false, true, true}},
        {"all applicable", ball, {1, 1, 1, 1, 1}, true, {false, false, false, false, false}},
        {"no object", nullptr, {2, 2, 2, 2, 2}, true, {false, false, false, false, false}},
        {"no status function", ball, {2, 2, 2, 2, 2}, false, {false, false, false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 5; ++i) {
            fakeStatuses[i] = c.statuses[i];
            window->workModeGroup->actions().at(i)->setEnabled(!c.expected[i]);
        }
        const LTOVNodes::ToolStatusFunction functions[5]
            = {&fakeStatus<0>, &fakeStatus<1>, &fakeStatus<2>, &fakeStatus<3>, &fakeStatus<4>};
        for (int i = 0; i < 5; ++i)
            fakeWorkModes[i].status = c.statusFunctions ? functions[i] : nullptr;
        statusGraphs.clear();

        window->adjustUI(c.object);
        const QList<QAction *> actions = window->workModeGroup->actions();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(actions.at(i)->isEnabled(), c.expected[i])
                << actions.at(i)->text().toStdString();
        if (c.object && c.statusFunctions) {
            // Every selected object's graph is asked about.
            const QList<const OVNodeGraph *> expectedGraphs
                = {dynamic_cast<const OVNodeGraph *>(ball->nodeGraph()),
                    dynamic_cast<const OVNodeGraph *>(cube->nodeGraph())};
            EXPECT_EQ(statusGraphs, expectedGraphs);
        }
    }
    for (int i = 0; i < 5; ++i)
        fakeWorkModes[i].status = nullptr;
}

TEST_F(WindowSelection, SelectingAnObjectHintsAtTheWorkModeKeysOnlyWhenVerticesCanBeEdited)
{
    ASSERT_NO_FATAL_FAILURE(useFakeWorkModes());
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    ASSERT_NE(ball, nullptr);
    const LTOVNodes::ToolStatusFunction functions[5]
        = {&fakeStatus<0>, &fakeStatus<1>, &fakeStatus<2>, &fakeStatus<3>, &fakeStatus<4>};
    for (int i = 0; i < 5; ++i)
        fakeWorkModes[i].status = functions[i];

    struct Case
    {
        const char *name;
        int vertexStatus;
        QString expected;
    };
    const Case cases[] = {
        {"vertex mode available", 2, vertexHint},
        {"vertex mode applicable only", 1, transformHint},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fakeStatuses[0] = c.vertexStatus;
        core->setSelectedObject(nullptr);
        core->setSelectedObject(ball);
        EXPECT_EQ(window->statusBar()->currentMessage(), c.expected);
    }
    for (int i = 0; i < 5; ++i)
        fakeWorkModes[i].status = nullptr;
}

TEST_F(WindowSelection, TransformActionsFollowTheHandleKindsOfTheSubscribers)
{
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    ASSERT_NE(ball, nullptr);
    dropTool();
    const auto handleEvents = QFlags<IEventDispatcher::EventFlag>(IEventDispatcher::CommonEvents)
        | IEventDispatcher::ScaleEvents | IEventDispatcher::RotateEvents
        | IEventDispatcher::MoveEvents;
    ASSERT_EQ(core->numSubscribers(handleEvents), 0);

    struct Case
    {
        const char *name;
        bool object;
        int kinds;
        int eventFlags;
        bool move, rotate, scale, pivot;
    };
    // Kinds: 1 scale, 2 rotate, 4 move, 16 pivot. Pivot goes with rotate or pivot.
    const Case cases[] = {
        {"move", true, 4, IEventDispatcher::MoveEvents, true, false, false, false},
        {"rotate", true, 2, IEventDispatcher::RotateEvents, false, true, false, true},
        {"scale", true, 1, IEventDispatcher::ScaleEvents, false, false, true, false},
        {"pivot", true, 16, IEventDispatcher::CommonEvents, false, false, false, true},
        {"all", true, 1 | 2 | 4, IEventDispatcher::MoveEvents, true, true, true, true},
        {"no kinds", true, 0, IEventDispatcher::MoveEvents, false, false, false, false},
        {"no object", false, 1 | 2 | 4 | 16, IEventDispatcher::MoveEvents, false, false, false,
            false},
        // A subscriber that takes select events only is no manipulator subscriber.
        {"select events only", true, 1 | 2 | 4 | 16, IEventDispatcher::SelectEvents, false, false,
            false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeHandleSubscriber subscriber {QFlags<IEventSubscriber::SrmFlag>(QFlag(c.kinds))};
        core->subscribe(&subscriber, QFlags<IEventDispatcher::EventFlag>(QFlag(c.eventFlags)));
        QAction *const actions[4]
            = {window->moveAction, window->rotateAction, window->scaleAction, window->pivotAction};
        const bool expected[4] = {c.move, c.rotate, c.scale, c.pivot};
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(actions[i], nullptr);
            actions[i]->setEnabled(!expected[i]);
        }
        window->adjustUI(c.object ? ball : nullptr);
        EXPECT_EQ(window->moveAction->isEnabled(), c.move);
        EXPECT_EQ(window->rotateAction->isEnabled(), c.rotate);
        EXPECT_EQ(window->scaleAction->isEnabled(), c.scale);
        EXPECT_EQ(window->pivotAction->isEnabled(), c.pivot);
        core->unsubscribe(&subscriber);
    }
}

// --- Modified state and title --------------------------------------------------------------------

TEST_F(WindowSelection, SaveActionsAndUndoHistoryFollowTheModifiedState)
{
    struct Case
    {
        const char *name;
        bool saved;
        bool modified;
        bool saveBefore;
        bool saveAfter;
        int historyAfter;
    };
    // A never-saved scene keeps Save and Save Inc. as they were; clearing the flag disables both
    // and empties the scene's history.
    const Case cases[] = {
        {"saved, modified", true, true, false, true, 1},
        {"never saved, modified, was off", false, true, false, false, 1},
        {"never saved, modified, was on", false, true, true, true, 1},
        {"saved, not modified", true, false, true, false, 0},
        {"never saved, not modified", false, false, true, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        core->undoStack()->clear();
        core->undoStack()->push(new NoteCommand);
        core->setHasBeenSaved(c.saved);
        window->ui.actionSave->setEnabled(c.saveBefore);
        window->ui.actionSaveInc->setEnabled(c.saveBefore);
        core->setModified(c.modified);
        EXPECT_EQ(window->ui.actionSave->isEnabled(), c.saveAfter);
        EXPECT_EQ(window->ui.actionSaveInc->isEnabled(), c.saveAfter);
        EXPECT_EQ(core->undoStack()->count(), c.historyAfter);
        EXPECT_EQ(window->isWindowModified(), c.modified);
    }
}

TEST_F(WindowSelection, EditAndPasteActionsFollowSelectionAndCopyBuffers)
{
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    ASSERT_NE(ball, nullptr);
    core->setSelectedObject(nullptr);
    window->modifiedStateChanged();
    EXPECT_TRUE(cutCopyDeleteDisabled());
    EXPECT_FALSE(window->ui.actionPaste->isEnabled());
    EXPECT_FALSE(window->ui.actionPasteAsNew->isEnabled());

    core->setSelectedObject(ball);
    core->copyBuffers().append(new QBuffer);
    window->modifiedStateChanged();
    EXPECT_TRUE(cutCopyDeleteEnabled());
    EXPECT_TRUE(window->ui.actionPaste->isEnabled());
    EXPECT_TRUE(window->ui.actionPasteAsNew->isEnabled());
}

TEST_F(WindowSelection, TitleShowsTheSceneNameUpToTheFirstDot)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ovaldra 3D v1.6 - Untitled[*]"));

    struct Case
    {
        const char *name;
        const char *expected;
    };
    const Case cases[] = {
        {"/projects/house.ovg", "Ovaldra 3D v1.6 - house[*]"},
        {"/projects/house.v2.ovg", "Ovaldra 3D v1.6 - house[*]"},
        {"/projects.old/tower", "Ovaldra 3D v1.6 - tower[*]"},
        {"Untitled", "Ovaldra 3D v1.6 - Untitled[*]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OVMainWindow::windowTitleFor(QString::fromLatin1(c.name)),
            QString::fromLatin1(c.expected));
    }

    // A project file with two dots, as the core names the scene after opening it.
    core->setName(QStringLiteral("/projects/house.v2.ovg"));
    core->setModified(true);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ovaldra 3D v1.6 - house[*]"));
    EXPECT_TRUE(window->isWindowModified());
}

// --- Undo stack, objects and nodes ---------------------------------------------------------------

TEST_F(WindowSelection, ActiveUndoStackIsTheSelectedGraphsOwnElseTheScenes)
{
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    ASSERT_NE(ball, nullptr);
    LTTemplate *templ = core->templateContainer()->createObjectTemplate(nullptr);
    ASSERT_NE(templ, nullptr);
    LTNGObject *instance = templ->objectInstance();
    ASSERT_NE(instance, nullptr);
    LTNodes::NodeGraph *templateGraph = instance->nodeGraph()->topLevelGraph();
    auto *templateStack = static_cast<QUndoStack *>(templateGraph->ngUndoStackPtr());
    ASSERT_NE(templateStack, nullptr);
    ASSERT_NE(templateStack, core->undoStack());

    window->ui.timeline->setMasterContainer(nullptr);
    window->ui.timeline->selectedContainerChanged(nullptr);
    // The window's own step: the node-graph editor's view, which announces the last node of the
    // graph it is given (and so moves the timeline to that node), is kept quiet here.
    std::unique_ptr<QSignalBlocker> quietView(
        new QSignalBlocker(window->ui.nodeGraphEditor->graphView()));
    window->selectedObjectChanged(instance);
    EXPECT_EQ(window->undoGroup.activeStack(), templateStack);
    // A template instance leaves the timeline alone.
    EXPECT_EQ(window->ui.timeline->masterContainer(), nullptr);
    EXPECT_EQ(window->ui.timeline->currentContainer(), nullptr);

    window->selectedObjectChanged(ball);
    EXPECT_EQ(window->undoGroup.activeStack(), core->undoStack());
    EXPECT_EQ(window->ui.timeline->masterContainer(), root->paramContainer());
    EXPECT_EQ(window->ui.timeline->currentContainer(), ball->nodeGraph()->paramContainer());
    quietView.reset();

    // A graph's stack that goes while it is the active one leaves no stack behind in the group.
    window->selectedObjectChanged(instance);
    ASSERT_EQ(window->undoGroup.activeStack(), templateStack);
    templateGraph->setNGUndoStackPtr(nullptr);
    delete templateStack;
    EXPECT_EQ(window->undoGroup.activeStack(), nullptr);
    EXPECT_FALSE(window->undoGroup.stacks().contains(templateStack));
}

TEST_F(WindowSelection, AnAddedObjectIsListedAndSelectedUnlessTheSceneWindowsAreBlocked)
{
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    ASSERT_NE(ball, nullptr);
    EXPECT_NE(ball->projectBrowserTreeWidgetItem(), nullptr);
    EXPECT_EQ(core->selectedObjects(), QList<LTNGObject *>({ball}));

    core->setBlockSceneWindowsUpdate(true);
    LTNGObject *cube = addObject(QStringLiteral("Cube"));
    core->setBlockSceneWindowsUpdate(false);
    ASSERT_NE(cube, nullptr);
    EXPECT_NE(cube->projectBrowserTreeWidgetItem(), nullptr);
    EXPECT_EQ(core->selectedObjects(), QList<LTNGObject *>({ball}));
}

TEST_F(WindowSelection, RemovingAnObjectTakesOnlyItsOwnMaterialsAndPausesThePreviews)
{
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    LTNGObject *cube = addObject(QStringLiteral("Cube"));
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(cube, nullptr);
    // The two objects stand for material objects of their own graphs.
    OVCoreTestAccess::addMaterial(*core, ball);
    OVCoreTestAccess::addMaterial(*core, cube);
    CoreTest::FakeMaterialPreview preview;
    window->materialPreviewThread = &preview;
    core->setSelectedObjects({ball, cube});

    core->queueObjectToBeRemoved(ball);
    EXPECT_FALSE(core->objectList().contains(ball));
    EXPECT_EQ(core->selectedObjects(), QList<LTNGObject *>({cube}));
    EXPECT_EQ(core->getMaterialList(), QList<LTNGObject *>({cube}));
    EXPECT_EQ(preview.stops, 1);
    EXPECT_EQ(preview.resumes, 1);
    window->materialPreviewThread = nullptr;
}

TEST_F(WindowSelection, NodeSelectionAndDeletionReachDockAndTimeline)
{
    CoreTest::SceneObjectGraph added = CoreTest::addSphereGraph(*core, QStringLiteral("Ball"));
    ASSERT_NE(added.shape, nullptr);
    core->updateAfterChangingGraph(nullptr);
    VAZevir::IParameterContainer *shapeContainer = added.shape->paramContainer();
    auto picked = std::make_unique<LTNGNode>(added.shape);

    // The editor announced the new object's last node to the dock; a null picture changes nothing.
    OVNodeDockTabWidget *tabs = window->nodeGraphEditorDock->nodeDockTabWidget();
    window->nodeGraphEditorDock->selectedNodeChanged(nullptr);
    LTNGNode *announced = tabs->shownNodePicture();
    ASSERT_NE(announced, picked.get());
    // A node picked while focus-out events are blocked (a tool at work) changes nothing.
    window->ui.timeline->setMasterContainer(nullptr);
    window->ui.timeline->selectedContainerChanged(nullptr);
    core->setBlockFocusOutEvents(true);
    window->selectedNodeChanged(picked.get());
    core->setBlockFocusOutEvents(false);
    EXPECT_EQ(tabs->shownNodePicture(), announced);
    EXPECT_EQ(window->ui.timeline->currentContainer(), nullptr);

    window->selectedNodeChanged(picked.get());
    EXPECT_EQ(tabs->shownNodePicture(), picked.get());
    EXPECT_EQ(window->ui.timeline->masterContainer(), shapeContainer);
    EXPECT_EQ(window->ui.timeline->currentContainer(), shapeContainer);

    // Another node's deletion leaves the timeline; the shown node's deletion empties it.
    window->nodeAboutToBeDeleted(added.transform);
    EXPECT_EQ(window->ui.timeline->currentContainer(), shapeContainer);
    window->nodeAboutToBeDeleted(added.shape);
    EXPECT_EQ(window->ui.timeline->masterContainer(), nullptr);
    EXPECT_EQ(window->ui.timeline->currentContainer(), nullptr);

    window->selectedNodeChanged(nullptr);
    EXPECT_EQ(window->ui.timeline->currentContainer(), nullptr);
}

// In a window on screen with another side panel in front, a selection hands the node dock the
// node its graph editor picks, and that node's panel makes its controls only when the dock's
// "Nodes" panel is shown.
TEST_F(WindowSelection, TheNodeDockMakesTheAnnouncedPanelsControlsWhenItIsShown)
{
    window->show();
    chooseSidePanel(QStringLiteral("Objects"));
    ASSERT_FALSE(window->nodeGraphEditorDock->isVisible());

    CoreTest::SceneObjectGraph added = CoreTest::addSphereGraph(*core, QStringLiteral("Ball"));
    ASSERT_NE(added.graph, nullptr);
    core->updateAfterChangingGraph(nullptr);
    core->setSelectedObject(LTNGObject::objectOf(added.graph));
    runPendingEvents();
    LTNGNode *announced = window->nodeGraphEditorDock->nodeDockTabWidget()->shownNodePicture();
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(announced->node(), added.graph->lastNode());
    EXPECT_EQ(announced->findChild<LTToolBox *>(), nullptr);

    chooseSidePanel(QStringLiteral("Nodes"));
    ASSERT_TRUE(announced->isVisible());
    LTToolBox *rows = announced->findChild<LTToolBox *>();
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->isVisible());
    // Laid out: the page gives the rows the height they ask for.
    EXPECT_GE(rows->height(), rows->minimumSizeHint().height());
    EXPECT_GT(rows->height(), 0);
}

TEST_F(WindowSelection, CentralGraphViewsNodeSignalsReachTheWindow)
{
    LTNGNodeGraphView *view = window->ui.nodeGraphEditor->graphView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(window->settingsSelectorGroup, nullptr);
    QAbstractButton *first = window->settingsSelectorGroup->buttons().value(0);
    ASSERT_NE(first, nullptr);
    first->click();
    ASSERT_NE(first->text(), QStringLiteral("Nodes"));

    // A node the user picks brings up the "Nodes" page; the node itself plays no part.
    emit view->userSelectedNodeChanged(nullptr);
    QAbstractButton *checked = window->settingsSelectorGroup->checkedButton();
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ(checked->text(), QStringLiteral("Nodes"));

    CoreTest::SceneObjectGraph added = CoreTest::addSphereGraph(*core, QStringLiteral("Ball"));
    ASSERT_NE(added.shape, nullptr);
    core->updateAfterChangingGraph(nullptr);
    auto picked = std::make_unique<LTNGNode>(added.shape);
    emit view->selectedNodeChanged(picked.get());
    EXPECT_EQ(window->nodeGraphEditorDock->nodeDockTabWidget()->shownNodePicture(), picked.get());
    EXPECT_EQ(window->ui.timeline->currentContainer(), added.shape->paramContainer());
}

TEST_F(WindowSelection, OnlyAFocusedNodeGraphPaneShowsThePickedNodesSettings)
{
    auto *document = new OVDocument(core);
    auto *editor = new LTDocumentEditor(document);
    auto *view = new LTNGNodeGraphView;
    view->setFocusPolicy(Qt::StrongFocus);
    document->setWidget(view);
    document->setType(OVDocument::NodeGraph);
    ownPanes.append(editor);
    window->documentEditorList.append(editor);

    CoreTest::SceneObjectGraph added = CoreTest::addSphereGraph(*core, QStringLiteral("Ball"));
    ASSERT_NE(added.shape, nullptr);
    core->updateAfterChangingGraph(nullptr);
    auto picked = std::make_unique<LTNGNode>(added.shape);

    // The pane is not in the active window: the project browser is not asked.
    OVProjectBrowser &browser = *window->projectBrowser;
    browser.clearObjectSettings();
    window->selectedNodeChanged(picked.get());
    EXPECT_EQ(OVProjectBrowserTestAccess::nodePanel(browser), nullptr);

    editor->show();
    QApplication::setActiveWindow(editor);
    view->setFocus();
    runPendingEvents();
    ASSERT_EQ(QApplication::focusWidget(), view);
    window->selectedNodeChanged(picked.get());
    ASSERT_NE(OVProjectBrowserTestAccess::nodePanel(browser), nullptr);
    EXPECT_EQ(OVProjectBrowserTestAccess::nodePanel(browser)->parameterContainer(),
        added.shape->paramContainer());
}

// --- Viewport toggles ----------------------------------------------------------------------------

TEST_F(WindowSelection, ViewportTogglesReachOnlyTheViewPanes)
{
    std::vector<ProbeSceneView *> views;
    for (int type = 0; type <= 11; ++type)
        views.push_back(addPane(type));

    struct Case
    {
        const char *name;
        std::function<void(OVMainWindow &, bool)> toggle;
        int flag;
    };
    const Case cases[] = {
        {"show normals", [](OVMainWindow &w, bool on) { w.setShowNormals(on); }, 0x10000},
        {"isolate selection", [](OVMainWindow &w, bool on) { w.setIsolateSelection(on); }, 0x8000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool on : {true, false}) {
            c.toggle(*window, on);
            for (int type = 0; type <= 11; ++type) {
                // Types 0 to 7 are the 3D views; a scene view in any other pane is left alone.
                const bool expected = on && type <= 7;
                EXPECT_EQ((views[type]->drawModeFlags() & c.flag) != 0, expected)
                    << "pane type " << type << (on ? " on" : " off");
            }
        }
    }
    window->setIsolateSelection(true);
    EXPECT_TRUE(core->isolatedSelection());
    window->setIsolateSelection(false);
    EXPECT_FALSE(core->isolatedSelection());
}

TEST_F(WindowSelection, MovingAnObjectInTheProjectBrowserIsOneUndoableDrop)
{
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    LTNGObject *cube = addObject(QStringLiteral("Cube"));
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(cube, nullptr);
    LTNodes::NodeGraph *cubeGraph = cube->nodeGraph();
    LTNodes::NodeGraph *formerParent = cubeGraph->parentGraph();
    ASSERT_NE(formerParent, ball->nodeGraph());
    core->undoStack()->clear();

    emit window->projectBrowser->moveObject(cube, ball);
    EXPECT_EQ(cubeGraph->parentGraph(), ball->nodeGraph());
    ASSERT_EQ(core->undoStack()->count(), 1);

    core->undoStack()->undo();
    EXPECT_EQ(cubeGraph->parentGraph(), formerParent);
}

// The window's node-graph editor, hidden as in the default workspace, follows the selected object
// and makes items for its nodes: the nodes of the objects selected before keep their items, out
// of its scene, but no picture (about 37 KB each, which would otherwise stay for every object a
// user clicked on until the scene went), and an object selected again is drawn anew.
TEST_F(WindowSelection, ObjectsSelectedInTurnLeaveNoPicturesWithTheNodesNoLongerShown)
{
    const QList<LTNGObject *> objects = {addObject(QStringLiteral("Ball")),
        addObject(QStringLiteral("Cube"), 2.0f), addObject(QStringLiteral("Cone"), 4.0f)};
    for (LTNGObject *object : objects)
        ASSERT_NE(object, nullptr);
    QGraphicsScene *scene = window->ui.nodeGraphEditor->graphView()->scene();
    ASSERT_NE(scene, nullptr);
    struct Pictures
    {
        int shown = 0;
        int outOfScene = 0;
        int keptOutOfScene = 0;
    };
    // The editor's items of the object's nodes, nested graphs' included: those in its scene with
    // a picture, those out of it, and of those the ones that kept a picture.
    const auto picturesOf = [scene](LTNGObject *object) {
        Pictures pictures;
        QList<LTNodes::Node *> pending = object->nodeGraph()->nodeList();
        while (!pending.isEmpty()) {
            LTNodes::Node *node = pending.takeLast();
            if (LTNodes::NodeGraph *nested = node->toNodeGraph())
                pending += nested->nodeList();
            LTNGNode *nodeItem = LTNGNode::of(node);
            QGraphicsPixmapItem *item = nodeItem ? nodeItem->pixmapItem(scene) : nullptr;
            if (!item)
                continue;
            if (item->scene() == scene)
                pictures.shown += item->pixmap().isNull() ? 0 : 1;
            else {
                ++pictures.outOfScene;
                pictures.keptOutOfScene += item->pixmap().isNull() ? 0 : 1;
            }
        }
        return pictures;
    };
    const auto select = [this](LTNGObject *object) {
        core->setSelectedObject(object);
        runPendingEvents();
        ASSERT_EQ(core->selectedObject(), object);
    };

    for (LTNGObject *object : objects)
        select(object);
    EXPECT_GT(picturesOf(objects[2]).shown, 0);
    for (LTNGObject *before : {objects[0], objects[1]}) {
        const Pictures pictures = picturesOf(before);
        EXPECT_GT(pictures.outOfScene, 0) << qPrintable(before->name());
        EXPECT_EQ(pictures.keptOutOfScene, 0) << qPrintable(before->name());
    }

    select(objects[0]);
    EXPECT_GT(picturesOf(objects[0]).shown, 0);
    EXPECT_EQ(picturesOf(objects[0]).keptOutOfScene, 0);
    EXPECT_EQ(picturesOf(objects[2]).keptOutOfScene, 0);
    EXPECT_GT(picturesOf(objects[2]).outOfScene, 0);
}
