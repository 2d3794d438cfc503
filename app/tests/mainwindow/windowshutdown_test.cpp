// The main window's scene reset, its close and its destruction: what clear empties and in which
// order, the render range it resets or keeps, the save question that can stop it; the close
// during a render on the core's thread (a stand-in scene view whose render runs until the
// tracer callback's code says -1), with background renders still listed, during a script
// download, and a second close request during the first; and the order in which the window's
// parts go. Every wait is capped at a few seconds.

#include "windowtestsupport.h"

#include "coretestsupport.h"
#include "ovcore.h"
#include "ovdocument.h"
#include "ovirenderwindow.h"
#include "ovscenerender.h"
#include "ovsceneview.h"

#include "ltngnode.h"
#include "ltngnodegraphview.h"
#include "ltparam.h"
#include "lttimeline.h"
#include "ovnodedocktabwidget.h"
#include "ovnodegrapheditor.h"
#include "ovnodegrapheditordock.h"
#include "ovobjectbrowser.h"
#include "ovprojectbrowser.h"
#include "ovpseudodockwidget.h"
#include "scriptrequests.h"
#include "webservicefixture.h"

#include "ltf_ngobject.h"
#include "ltsv_sceneview.h"
#include "ltui_document.h"

#include "itracer.h"
#include "lton_nodegraph.h"
#include "ltu_params_base.h"

#include <QAtomicInt>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using CoreTest::SceneObjectGraph;

// The longest any case waits for a render or a queue to end.
constexpr int WaitCapMs = 10000;

// A viewport render that runs on the core's thread until it is cancelled through the core's
// tracer callback. Like a real run it sets the code to 0 when it begins; and it begins once
// more after the first cancel it sees (a run that starts just after an early cancel would reset
// the code the same way), so only a close that keeps cancelling until the thread has ended gets
// it to stop. It gives up after WaitCapMs so that a fault fails the case instead of hanging it.
class LongRenderView : public CoreTest::FakeSceneView
{
public:
    explicit LongRenderView(OVCore *renderingCore)
        : core(renderingCore)
    { }

    void render() override
    {
        core->setAsyncRenderSceneView(nullptr);
        LTTracerCallback *callback = core->callback();
        callback->setRC(0);
        started.storeRelease(1);
        bool restarted = false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < WaitCapMs) {
            if (callback->rc() == -1) {
                if (restarted) {
                    endedByCancel.storeRelease(1);
                    return;
                }
                restarted = true;
                callback->setRC(0);
            }
            QThread::msleep(1);
        }
    }

    OVCore *core;
    QAtomicInt started {0};
    QAtomicInt endedByCancel {0};
};

// Whether a control of the panel still writes into its container: the first check box among the
// panel's controls is clicked, as a late signal of the control would arrive. A panel being torn
// down changes nothing.
bool takesEdits(LTParam *panel)
{
    for (const VAZevir::ParameterList &list : panel->parameterContainer()->paramLists()) {
        for (VAZevir::Parameter *parameter : list.parameters) {
            auto *box = qobject_cast<QCheckBox *>(panel->controlsOf(parameter).value(0));
            if (parameter->type() != VAZevir::ParamCheckBox || !box)
                continue;
            VAZevir::NumGroupParameter<int> *group = *parameter;
            const int before = group->value(0);
            box->click();
            return group->value(0) != before;
        }
    }
    ADD_FAILURE() << "the panel " << panel->name().toStdString() << " has no check box";
    return false;
}

// Prompts answered from the script, with a look at the window at the moment each is shown.
class ObservingPrompts : public ScriptedPrompts
{
public:
    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        if (onPrompt)
            onPrompt(prompt);
        return ScriptedPrompts::answer(prompt);
    }
    std::function<void(const OVPrompt &)> onPrompt;
};

// A material preview that records the scene as it is when the previews stop and resume.
class ObservingPreview : public CoreTest::FakeMaterialPreview
{
public:
    explicit ObservingPreview(OVCore *observedCore)
        : core(observedCore)
    { }
    void removeAllAndStop() override
    {
        FakeMaterialPreview::removeAllAndStop();
        objectsAtStop.append(core->objectList().size());
    }
    void resumeRendering(OVCore *resumed) override
    {
        FakeMaterialPreview::resumeRendering(resumed);
        objectsAtResume.append(core->objectList().size());
        LTOVNodes::OVNodeGraph *root = core->tracer()->graph();
        keyframesAtResume.append(root->paramContainer()->keyframes().size());
    }
    OVCore *core;
    QList<int> objectsAtStop;
    QList<int> objectsAtResume;
    QList<int> keyframesAtResume;
};

// A render window that tells when it is deleted.
class DeletionRecordingRenderWindow : public CoreTest::FakeRenderWindow
{
public:
    explicit DeletionRecordingRenderWindow(bool *deleted)
        : m_deleted(deleted)
    { }
    ~DeletionRecordingRenderWindow() override { *m_deleted = true; }

private:
    bool *m_deleted;
};

class WindowShutdownTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CoreTest::registerNodeTypes();
        // Prompts observed by the cases; the plain script of the fixture goes first, so that the
        // responder it replaced is the one put back.
        prompts.reset();
        prompts = std::make_unique<ObservingPrompts>();
    }

    void TearDown() override
    {
        if (window) {
            for (const std::unique_ptr<LTDocumentEditor> &pane : ownPanes)
                window->documentEditorList.removeAll(pane.get());
        }
        ownPanes.clear();
        WindowTest::TearDown();
    }

    ObservingPrompts &observingPrompts() { return static_cast<ObservingPrompts &>(*prompts); }

    // Between the rows of a table: the window goes, the prompts start afresh.
    void startAfresh()
    {
        destroyWindow();
        prompts.reset();
        prompts = std::make_unique<ObservingPrompts>();
    }

    void build()
    {
        ASSERT_NE(buildWindow(), nullptr);
        runPendingEvents();
        core = window->core;
        root = core->tracer()->graph();
        ASSERT_NE(root, nullptr);
    }

    // Two sphere objects A and B under the root graph, with their scene objects; the scene is
    // then marked unmodified, as after a load.
    void addTwoObjects()
    {
        a = CoreTest::addSphereGraph(*core, QStringLiteral("A"), 2.0f);
        b = CoreTest::addSphereGraph(*core, QStringLiteral("B"), -2.0f);
        ASSERT_NE(a.graph, nullptr);
        ASSERT_NE(b.graph, nullptr);
        core->updateAfterChangingGraph(nullptr);
        ASSERT_NE(LTNGObject::objectOf(a.graph), nullptr);
        ASSERT_NE(LTNGObject::objectOf(b.graph), nullptr);
        core->setModified(false);
        // The camera's object is there from the start.
        objectsWithAB = core->objectList().size();
        ASSERT_GE(objectsWithAB, 2);
    }

    // A pane as the workspace makes it, appended to the window's panes: a Raytracing pane with
    // its image view, a Node Graph pane with a node-graph view wired as the workspace wires it,
    // or a view pane with a scene view of the core.
    LTDocumentEditor *addPane(OVDocument::Type type)
    {
        QWidget *content = nullptr;
        if (type == OVDocument::Raytracing) {
            content = new OVSceneRender(nullptr, core);
        } else if (type == OVDocument::NodeGraph) {
            auto *view = new LTNGNodeGraphView(nullptr);
            window->applyGraphViewConnections(view);
            QObject::connect(view, &LTNGNodeGraphView::objectGraphChanged, window.get(),
                &OVMainWindow::objectGraphChanged);
            content = view;
        } else if (type <= OVDocument::Camera) {
            content = new OVSceneView(core, core->getGlFormat(), window->sharedGlWidget());
        }
        LTDocumentEditor *pane = ownPanes.emplace_back(makePane(type, content)).get();
        window->documentEditorList.append(pane);
        return pane;
    }
    static OVDocument *documentOf(LTDocumentEditor *pane)
    {
        return qobject_cast<OVDocument *>(pane->document());
    }

    // Starts the long render on the core's thread and waits until it runs.
    void startLongRender(LongRenderView &view)
    {
        core->setAsyncRenderSceneView(&view);
        core->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.started.loadAcquire() == 1; }, WaitCapMs));
    }

    // A render that was not cancelled as expected is cancelled here, so that the case ends.
    void endRender()
    {
        core->callback()->setRC(-1);
        while (core->isRunning()) {
            core->callback()->setRC(-1);
            core->wait(20);
        }
        runPendingEvents();
    }

    // The material preview thread of the window, which owns it from now on.
    ObservingPreview *installPreview()
    {
        auto *preview = new ObservingPreview(core);
        window->materialPreviewThread = preview;
        return preview;
    }

    std::vector<std::unique_ptr<LTDocumentEditor>> ownPanes;
    OVCore *core = nullptr;
    LTOVNodes::OVNodeGraph *root = nullptr;
    SceneObjectGraph a;
    SceneObjectGraph b;
    int objectsWithAB = 0;
};

// --- Scene reset ---------------------------------------------------------------------------------

TEST_F(WindowShutdownTest, ClearEmptiesTheSceneWithThePreviewsStoppedAroundIt)
{
    build();
    ObservingPreview *preview = installPreview();
    addTwoObjects();
    LTNGObject *objectA = LTNGObject::objectOf(a.graph);
    // The node dock in the side panel: its panel of the selected object is made as it is seen.
    chooseSidePanel(QStringLiteral("Nodes"));
    core->setSelectedObject(objectA);
    window->ui.nodeGraphEditor->graphView()->setObject(a.graph);
    // The dock has shown the selected object's parameters and shows another page than theirs.
    OVNodeDockTabWidget *tabs = window->nodeGraphEditorDock->nodeDockTabWidget();
    tabs->importantNodesButton()->click();
    ASSERT_NE(tabs->crucialPanel(), nullptr);
    tabs->currentNodeButton()->click();
    ASSERT_EQ(tabs->currentMode(), 0);
    window->ui.timeline->setMasterContainer(nullptr);
    // A material object outside the scene's graphs: only the material list names it.
    LTNGObject loneMaterial(nullptr);
    OVCoreTestAccess::addMaterial(*core, &loneMaterial);
    ASSERT_EQ(root->paramContainer()->setKeyframeAt(5), 0);
    ASSERT_EQ(root->paramContainer()->keyframes().size(), 1);
    // Tracer and snap settings away from their defaults: quality Highest (default Fast, 1),
    // background-reference transparency 0.9 (default 0.3).
    CoreTest::setRenderQuality(*core, 4);
    core->snapSettings().setFloatParam(QStringLiteral("backRefAlpha"), 0.9f);
    core->setName(QStringLiteral("/projects/house.ovg"));
    core->setHasBeenSaved(true);
    core->setModified(false);

    ASSERT_TRUE(window->clear(false));

    EXPECT_TRUE(prompts->prompts().isEmpty()) << "an unmodified scene is not asked about";
    EXPECT_TRUE(core->objectList().isEmpty());
    EXPECT_TRUE(core->selectedObjects().isEmpty());
    EXPECT_TRUE(core->getMaterialList().isEmpty());
    EXPECT_TRUE(root->paramContainer()->keyframes().isEmpty());
    EXPECT_EQ(CoreTest::renderQualityId(*core), 1);
    EXPECT_FLOAT_EQ(core->snapSettings().getFloatParam(QStringLiteral("backRefAlpha")), 0.3f);
    // Null shows the top-level graph of the graph shown: the root, which the reset keeps.
    EXPECT_EQ(window->ui.nodeGraphEditor->graphView()->nodeGraph(), root);
    // The object-parameter widgets went before the objects: the empty page is shown.
    EXPECT_EQ(tabs->crucialPanel(), nullptr);
    EXPECT_EQ(tabs->currentMode(), 1);
    EXPECT_TRUE(tabs->importantNodesButton()->isChecked());
    EXPECT_EQ(window->ui.timeline->masterContainer(), root->paramContainer());
    // The sphere graphs went with their objects; the root keeps only what cannot be removed.
    for (LTNodes::Node *node : root->nodeList())
        EXPECT_EQ(LTNGObject::objectOf(node->toNodeGraph()), nullptr);
    // Name and saved flag are the caller's.
    EXPECT_EQ(core->name(), QStringLiteral("/projects/house"));
    EXPECT_TRUE(core->hasBeenSaved());

    // The previews stopped first, with both objects still there, and resumed last, with the
    // objects and keyframes gone; every stop has its resume.
    ASSERT_FALSE(preview->objectsAtStop.isEmpty());
    EXPECT_EQ(preview->objectsAtStop.first(), objectsWithAB);
    ASSERT_FALSE(preview->objectsAtResume.isEmpty());
    EXPECT_EQ(preview->objectsAtResume.last(), 0);
    EXPECT_EQ(preview->keyframesAtResume.last(), 0);
    EXPECT_EQ(preview->stops, preview->resumes);
}

// A new scene lets the scene that goes go whole: the node graph editor and a Node Graph pane draw
// nothing of it on its way out (both show the root graph again from their next rebuild; shown the
// root graph while it still held the scene, they drew every object's graph), and its objects are
// deleted between the events that follow.
TEST_F(WindowShutdownTest, ANewSceneDrawsNothingOfTheSceneThatGoesAndDeletesItAfter)
{
    build();
    addTwoObjects();
    auto *paneView
        = qobject_cast<LTNGNodeGraphView *>(documentOf(addPane(OVDocument::NodeGraph))->widget());
    ASSERT_NE(paneView, nullptr);
    core->setSelectedObject(LTNGObject::objectOf(a.graph));
    ASSERT_EQ(window->ui.nodeGraphEditor->graphView()->nodeGraph(), a.graph);
    paneView->setObject(a.graph);
    const QPointer<LTNGObject> objectB = LTNGObject::objectOf(b.graph);
    core->setModified(false);
    // A rebuild selects a node and says so: a view that drew the root graph with the scene still
    // in it named one of the scene's root nodes (the last).
    QList<LTNGNode *> rootNodesNamed;
    for (LTNGNodeGraphView *view : {window->ui.nodeGraphEditor->graphView(), paneView})
        QObject::connect(view, &LTNGNodeGraphView::selectedNodeChanged, [&](LTNGNode *node) {
            if (node && node->node() && node->node()->parentGraph() == root)
                rootNodesNamed.append(node);
        });

    ASSERT_TRUE(window->clear(false));

    ASSERT_TRUE(objectB);
    QSet<LTNGNode *> standing;
    for (LTNodes::Node *node : root->nodeList())
        standing.insert(LTNGNode::of(node));
    for (LTNGNode *node : qAsConst(rootNodesNamed))
        EXPECT_TRUE(standing.contains(node)) << "a root node of the scene that went was drawn";
    EXPECT_TRUE(window->ui.nodeGraphEditor->graphView()->scene()->items().isEmpty());
    EXPECT_TRUE(core->objectList().isEmpty());
    EXPECT_TRUE(core->sceneReleasePending());
    EXPECT_EQ(window->ui.nodeGraphEditor->graphView()->nodeGraph(), root);
    EXPECT_EQ(paneView->nodeGraph(), root);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !core->sceneReleasePending(); }, WaitCapMs));
    EXPECT_FALSE(objectB);
}

TEST_F(WindowShutdownTest, ClearResetsTheRenderRangeOnlyForANewScene)
{
    struct Case
    {
        const char *name;
        bool closeOV;
        int start, end, step;
    };
    // A new scene gets the range of a new core (0 .. 99 step 1); before a project is loaded the
    // range of the scene before stays (5 .. 40 step 2).
    const Case cases[] = {
        {"new scene", false, 0, 99, 1},
        {"before loading or closing", true, 5, 40, 2},
    };
    build();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        core->setRenderRangeStep(5, 40, 2);
        core->setModified(false);
        ASSERT_TRUE(window->clear(c.closeOV));
        EXPECT_EQ(core->renderFrameRangeStart(), c.start);
        EXPECT_EQ(core->renderFrameRangeEnd(), c.end);
        EXPECT_EQ(core->renderFrameStep(), c.step);
    }
}

TEST_F(WindowShutdownTest, ClearDropsTheTracedPicturesOfTheOpenPanes)
{
    build();
    LTDocumentEditor *front = addPane(OVDocument::Front);
    LTDocumentEditor *camera = addPane(OVDocument::Camera);
    addPane(OVDocument::NodeGraph);
    addPane(OVDocument::Raytracing);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (LTDocumentEditor *pane : {front, camera}) {
        auto *view = qobject_cast<LTSceneView *>(documentOf(pane)->widget());
        ASSERT_NE(view, nullptr);
        view->updateTracedPictureExternal(picture);
        ASSERT_FALSE(view->tracedPicture().isNull());
    }

    ASSERT_TRUE(window->clear(false));

    for (LTDocumentEditor *pane : {front, camera}) {
        auto *view = qobject_cast<LTSceneView *>(documentOf(pane)->widget());
        EXPECT_TRUE(view->tracedPicture().isNull());
        EXPECT_FALSE(view->traceRectSpecified());
    }
}

TEST_F(WindowShutdownTest, ProjectBrowserSelectionReachesTheCoreDirectlyAfterAReset)
{
    build();
    addTwoObjects();
    LTNGObject *objectA = LTNGObject::objectOf(a.graph);
    core->setSelectedObject(nullptr);
    // At first the browser's choice is queued: it arrives with the next turn of the loop.
    emit window->projectBrowser->selectedObjectChanged(objectA);
    EXPECT_EQ(core->selectedObject(), nullptr);
    runPendingEvents();
    EXPECT_EQ(core->selectedObject(), objectA);

    core->setModified(false);
    ASSERT_TRUE(window->clear(false));
    addTwoObjects();
    core->setSelectedObject(nullptr);
    LTNGObject *newA = LTNGObject::objectOf(a.graph);
    emit window->projectBrowser->selectedObjectChanged(newA);
    EXPECT_EQ(core->selectedObject(), newA);
}

TEST_F(WindowShutdownTest, TheSaveQuestionDecidesWhetherAModifiedSceneIsReset)
{
    struct Case
    {
        const char *name;
        QMessageBox::StandardButton answer;
        bool cleared;
    };
    const Case cases[] = {
        {"Cancel keeps the scene", QMessageBox::Cancel, false},
        {"Discard resets it", QMessageBox::Discard, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        build();
        ObservingPreview *preview = installPreview();
        addTwoObjects();
        window->templateMode();
        ASSERT_TRUE(window->templateModeActive);
        core->setRenderRangeStep(5, 40, 2);
        core->setModified(true);
        prompts->pressButton(c.answer);

        EXPECT_EQ(window->clear(false), c.cleared);

        EXPECT_EQ(prompts->prompts().size(), 1);
        // Project mode comes first, whatever the answer.
        EXPECT_FALSE(window->templateModeActive);
        EXPECT_EQ(core->objectList().size(), c.cleared ? 0 : objectsWithAB);
        EXPECT_EQ(core->renderFrameRangeEnd(), c.cleared ? 99 : 40);
        if (!c.cleared) {
            EXPECT_EQ(preview->stops, 0) << "a kept scene stops no preview";
            EXPECT_TRUE(core->isModified());
        }
        startAfresh();
    }
}

TEST_F(WindowShutdownTest, AFailedSaveStopsTheResetAndTheClose)
{
    build();
    ObservingPreview *preview = installPreview();
    addTwoObjects();
    window->show();
    runPendingEvents();
    // The scene was saved under a name whose folder is a regular file: no save can succeed.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString regularFile = folder.filePath(QStringLiteral("plain.txt"));
    {
        QFile file(regularFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
    }
    core->setName(regularFile + QStringLiteral("/scene.ovg"));
    core->setHasBeenSaved(true);
    core->undoStack()->push(new QUndoCommand(QStringLiteral("edit")));
    core->setModified(true);
    const int undoSteps = core->undoStack()->count();

    struct Case
    {
        const char *name;
        std::function<bool()> run;
    };
    const Case cases[] = {
        {"clear", [&] { return window->clear(false); }},
        {"close", [&] { return window->close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int promptsBefore = prompts->prompts().size();
        prompts->pressButton(QMessageBox::Save);
        prompts->pressButton(QMessageBox::Ok);

        EXPECT_FALSE(c.run());

        // The question, then the warning about the save; nothing else.
        EXPECT_EQ(prompts->prompts().size(), promptsBefore + 2);
        EXPECT_EQ(prompts->pendingAnswers(), 0);
        EXPECT_EQ(core->objectList().size(), objectsWithAB);
        EXPECT_TRUE(core->isModified());
        EXPECT_EQ(core->undoStack()->count(), undoSteps);
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_EQ(preview->stops, preview->resumes);
    EXPECT_FALSE(QFileInfo::exists(regularFile + QStringLiteral("/scene.ovg")));
}

// --- Closing -------------------------------------------------------------------------------------

TEST_F(WindowShutdownTest, CloseDuringARenderEndsItBeforeTheQuestionAndCancelKeepsTheWindow)
{
    build();
    ObservingPreview *preview = installPreview();
    addTwoObjects();
    window->show();
    runPendingEvents();
    LongRenderView view(core);
    startLongRender(view);
    core->setModified(true);
    bool renderRunningAtQuestion = true;
    observingPrompts().onPrompt
        = [&](const OVPrompt &) { renderRunningAtQuestion = core->isRunning(); };
    prompts->pressButton(QMessageBox::Cancel);

    const bool closed = window->close();
    const bool stillRunning = core->isRunning();
    if (stillRunning)
        endRender();

    EXPECT_FALSE(closed);
    EXPECT_FALSE(stillRunning);
    EXPECT_EQ(view.endedByCancel.loadAcquire(), 1);
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_FALSE(renderRunningAtQuestion);
    // The window stays as it was, without the render.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(core->objectList().size(), objectsWithAB);
    EXPECT_TRUE(core->isModified());
    EXPECT_FALSE(core->blockFocusOutEvents());
    // The previews stopped for the close go on rendering once it is called off.
    EXPECT_GE(preview->stops, 1);
    EXPECT_EQ(preview->stops, preview->resumes);
    // The render settings still take edits (last: the edit is a change of the scene).
    EXPECT_TRUE(takesEdits(window->renderSettingsPanel));
}

TEST_F(WindowShutdownTest, AcceptedCloseResetsTheSceneAndSilencesWhatStillCouldCallBack)
{
    build();
    addTwoObjects();
    LTDocumentEditor *nodeGraph = addPane(OVDocument::NodeGraph);
    core->setRenderRangeStep(5, 40, 2);
    window->show();
    runPendingEvents();
    LongRenderView view(core);
    startLongRender(view);

    const bool closed = window->close();
    if (core->isRunning())
        endRender();

    EXPECT_TRUE(closed);
    EXPECT_TRUE(prompts->prompts().isEmpty()) << "an unmodified scene is not asked about";
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(view.endedByCancel.loadAcquire(), 1);
    EXPECT_TRUE(core->objectList().isEmpty());
    EXPECT_EQ(core->renderFrameRangeEnd(), 40) << "closing resets as for a load";
    EXPECT_TRUE(core->blockFocusOutEvents());
    for (LTParam *panel :
        {window->renderSettingsPanel, window->animationSettingsPanel, window->worldSettingsPanel})
        EXPECT_FALSE(takesEdits(panel)) << panel->name().toStdString();
    // The node-graph view of the pane reaches nobody any more.
    auto *graphView = qobject_cast<LTNGNodeGraphView *>(documentOf(nodeGraph)->widget());
    ASSERT_NE(graphView, nullptr);
    emit graphView->addToCustomLibrary(
        QStringLiteral("Lamp"), QStringLiteral("/lib"), 3, QByteArray("<graph/>"), false);
    EXPECT_FALSE(QSettings().contains(QStringLiteral("customList")));
}

TEST_F(WindowShutdownTest, CloseWaitsUntilTheBackgroundRendersHaveLeftTheList)
{
    build();
    window->show();
    runPendingEvents();
    // The first job is large and slow, so it still runs when the window closes; the second one
    // waits in the queue behind it.
    OVCore *running = CoreTest::makeRenderJob(1024, 768, 4);
    OVCore *queued = CoreTest::makeRenderJob(16, 16, 0);
    QPointer<OVCore> watchedRunning(running);
    QPointer<OVCore> watchedQueued(queued);
    for (OVCore *job : {running, queued}) {
        core->backgroundInstances().append(job);
        QObject::connect(job, &OVCore::backgroundInstanceFinished, core,
            &OVCore::finishedBackgroundInstance, Qt::AutoConnection);
    }
    QSignalSpy progress(running, &OVCore::backgroundInstanceProgress);
    running->startBackgroundInstance();
    ASSERT_TRUE(progress.wait(WaitCapMs));
    ASSERT_TRUE(running->isRunning());

    QElapsedTimer clock;
    clock.start();
    const bool closed = window->close();

    EXPECT_TRUE(closed);
    EXPECT_LT(clock.elapsed(), WaitCapMs);
    EXPECT_TRUE(core->backgroundInstances().isEmpty());
    EXPECT_TRUE(watchedRunning.isNull());
    EXPECT_TRUE(watchedQueued.isNull());
    // Whatever is left is cleaned up so that the case ends.
    for (OVCore *job : core->backgroundInstances()) {
        job->callback()->setRC(-1);
        job->wait();
        delete job;
    }
    core->backgroundInstances().clear();
}

TEST_F(WindowShutdownTest, CloseDuringAScriptDownloadIsCarriedOutWhenTheWaitEnds)
{
    // The loopback service answers the search slowly, so the close comes during the wait.
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    WebServiceFault slow;
    slow.kind = WebServiceFault::Trickle;
    slow.pieces = 4;
    slow.intervalMs = 50;
    web.service.setFault(QStringLiteral("search_ov_scripts"), slow);
    QSettings settings;
    settings.setValue(QStringLiteral("Scripts::DownloadMissingIncludes"), true);
    settings.sync();
    closeFirstStartDownloads();
    build();
    window->scriptRequestWaitLimitMs = 3000;
    addTwoObjects();
    window->show();
    runPendingEvents();
    bool closedDuringWait = true;
    int objectsDuringWait = -1;
    bool panelsGoingDuringWait = true;
    QTimer::singleShot(10, window.get(), [&]() {
        closedDuringWait = window->close();
        objectsDuringWait = core->objectList().size();
        panelsGoingDuringWait = !takesEdits(window->renderSettingsPanel);
        // The probe's edit is no change for the close to ask about.
        core->setModified(false);
    });

    window->downloadScriptByName(QStringLiteral("Noise"));

    EXPECT_EQ(web.methodsOfTheCase(),
        (QStringList {"search_ov_scripts", "download_ov_script_xml_content"}));
    // Nothing of the close happened while the caller waited for the script.
    EXPECT_FALSE(closedDuringWait);
    EXPECT_EQ(objectsDuringWait, objectsWithAB);
    EXPECT_FALSE(panelsGoingDuringWait);
    EXPECT_EQ(core->objectList().size(), objectsWithAB);
    EXPECT_TRUE(window->isVisible());
    // Once the wait is over the window closes, through the whole close.
    runPendingEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(core->objectList().isEmpty());
    EXPECT_FALSE(takesEdits(window->renderSettingsPanel));
}

TEST_F(WindowShutdownTest, ExitClosesTheWindowThroughTheSameClose)
{
    struct Case
    {
        const char *name;
        QMessageBox::StandardButton answer;
        bool visibleAfter;
    };
    const Case cases[] = {
        {"Cancel", QMessageBox::Cancel, true},
        {"Discard", QMessageBox::Discard, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        build();
        addTwoObjects();
        window->show();
        runPendingEvents();
        core->setModified(true);
        prompts->pressButton(c.answer);

        window->ui.actionExit->trigger();

        EXPECT_EQ(prompts->prompts().size(), 1);
        EXPECT_EQ(window->isVisible(), c.visibleAfter);
        startAfresh();
    }
}

// --- Destruction ---------------------------------------------------------------------------------

TEST_F(WindowShutdownTest, DestructionDeletesTheFormsPanelsBeforeTheCoreAndTheDialogsItHolds)
{
    build();
    addTwoObjects();
    // A panel of the form that borrows the core, and the side panels.
    auto *formPanel = new QWidget;
    window->ui.centralSplitter->addWidget(formPanel);
    QStringList order;
    QObject::connect(formPanel, &QObject::destroyed, [&] { order.append(QStringLiteral("form")); });
    QObject::connect(window->settingsDock, &QObject::destroyed,
        [&] { order.append(QStringLiteral("settingsDock")); });
    QObject::connect(
        window->debugDock, &QObject::destroyed, [&] { order.append(QStringLiteral("debugDock")); });
    QObject::connect(core, &QObject::destroyed, [&] { order.append(QStringLiteral("core")); });
    QObject::connect(window->sharedGLWidget, &QObject::destroyed,
        [&] { order.append(QStringLiteral("sharedGLWidget")); });
    // Dialogs registered with the core.
    QPointer<QWidget> scriptEditor(new QWidget);
    core->setScriptEditDialog(scriptEditor);
    bool renderWindowDeleted = false;
    core->setRenderDialog(new DeletionRecordingRenderWindow(&renderWindowDeleted));
    core->undoStack()->push(new QUndoCommand(QStringLiteral("edit")));

    destroyWindow();

    EXPECT_TRUE(scriptEditor.isNull());
    EXPECT_TRUE(renderWindowDeleted);
    const QStringList expected = {QStringLiteral("settingsDock"), QStringLiteral("debugDock"),
        QStringLiteral("form"), QStringLiteral("core"), QStringLiteral("sharedGLWidget")};
    EXPECT_EQ(order, expected);
}

TEST_F(WindowShutdownTest, DestructionInTemplateModeGivesTheCoreItsSceneBeforeTheTemplatesGo)
{
    build();
    addTwoObjects();
    OVTemplateContainer *store = core->templateContainer();
    ASSERT_NE(store, nullptr);
    LTTemplate *objectTemplate = store->createObjectTemplate(nullptr);
    ASSERT_NE(objectTemplate, nullptr);
    window->templateMode();
    emit window->objectBrowser->templateHasBeenSelected(objectTemplate);
    runPendingEvents();
    ASSERT_EQ(core->accessor(), &window->templateAccessor);

    // The sanitizers check that nothing is reached after it went and nothing goes twice.
    destroyWindow();
    SUCCEED();
}

} // namespace
