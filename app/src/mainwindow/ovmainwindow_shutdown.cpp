// Taking the scene and the window down in a fixed order: the scene reset before a new scene or a
// project is loaded (clear), the close of the window (closeEvent, the Exit command) and the
// destruction of what the window owns.
//
// The close reaches the core's render thread and the background renders only through their
// tracer callbacks' return codes (-1 cancels) and their threads' running state. A render thread
// resets the code when a run begins, so the wait for the core's own render sets it again at every
// slice until the thread has ended. Background renders leave the core's list from queued
// reports, so their wait runs events. Both waits go in short slices and never spin.
//
// A close request that comes while a script download waits never reaches closeEvent: the wait
// holds it back and closes the window once it is over (ovmainwindow_hooks.cpp).

#include "ovmainwindow.h"

#include "ovlanguageeditorwindow.h"

#include "ovcore.h"
#include "ovdocument.h"
#include "ovheldscene.h"
#include "ovimaterialpreview.h"
#include "ovmaterialpreview.h"
#include "ovpseudodockwidget.h"
#include "ovrenderview.h"
#include "ovscenerender.h"
#include "ovscriptconsentprompt.h"
#include "ovsrmcontainerwidget.h"
#include "ovviewportmenu.h"

#include "ltngnodegraphview.h"
#include "ltparam.h"
#include "lttimeline.h"
#include "ovmaterialbrowser.h"
#include "ovnodegrapheditor.h"
#include "ovnodegrapheditordock.h"
#include "ovobjectbrowser.h"
#include "ovprojectbrowser.h"
#include "ovscriptbrowser.h"
#include "ovtoolbrowser.h"
#include "ovwordstage.h"
#include "ovwordstageedit.h"

#include "ltf_ngobject.h"
#include "ltsv_sceneview.h"
#include "ltui_document.h"

#include "itracer.h"
#include "lton_nodegraph.h"
#include "ltu_memorypolicy.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QEventLoop>
#include <QGLWidget>
#include <QTimer>
#include <QUndoStack>

namespace {

OVDocument *paneDocument(LTDocumentEditor *editor)
{
    return editor ? qobject_cast<OVDocument *>(editor->document()) : nullptr;
}

// The graph views of the Node Graph panes.
QList<LTNGNodeGraphView *> nodeGraphPaneViews(const QList<LTDocumentEditor *> &editors)
{
    QList<LTNGNodeGraphView *> views;
    for (LTDocumentEditor *editor : editors) {
        OVDocument *document = paneDocument(editor);
        if (!document || document->type() != OVDocument::NodeGraph)
            continue;
        if (auto *view = qobject_cast<LTNGNodeGraphView *>(document->widget()))
            views.append(view);
    }
    return views;
}

// Runs events for one slice, sleeping while none come.
void runEventsForOneSlice(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::AllEvents);
}

template<typename Pointer>
void deleteAndForget(Pointer *&pointer)
{
    delete pointer;
    pointer = nullptr;
}

} // namespace

bool OVMainWindow::clear(bool closeOV)
{
    leaveTemplateMode();

    if (core->isModified() && !maybeSaveNodeGraph())
        return false;

    if (materialPreviewThread)
        materialPreviewThread->removeAllAndStop();

    // The project browser's selection goes to the core directly from the end of the reset on;
    // meanwhile it reaches nobody.
    if (projectBrowser)
        disconnect(projectBrowser, &OVProjectBrowser::selectedObjectChanged, core,
            &OVCore::setSelectedObject);

    LTTracer::ITracer *tracer = core->tracer();
    LTOVNodes::OVNodeGraph *root = tracer ? tracer->graph() : nullptr;

    // The node graph editor and the Node Graph panes let go of the scene before the selection
    // does. Shown the root graph while the objects' graphs were still in it, as letting go of the
    // selection shows it, each drew every one of them just before they went (most of a second for
    // a scene of thousands). They show the root graph again from their next rebuild on.
    if (ui.nodeGraphEditor)
        ui.nodeGraphEditor->emptyUntilRebuild(nullptr);
    const QList<LTNGNodeGraphView *> graphPanes = nodeGraphPaneViews(documentEditorList);
    for (LTNGNodeGraphView *view : graphPanes)
        view->emptyUntilRebuild(nullptr);
    // For a new scene or an opened project the scene goes whole: its graphs leave the core at
    // once and are deleted in slices between the interface's events (at once, a scene of
    // thousands of objects kept File > New and File > Open seconds longer). What follows then
    // resets the emptied scene.
    if (!windowClosing) {
        // The scene taken away leaves the core with a new scene's set-up; before a project is
        // loaded the render range of the scene before stays, as the project may not set one.
        const int rangeStart = core->renderFrameRangeStart();
        const int rangeEnd = core->renderFrameRangeEnd();
        const int rangeStep = core->renderFrameStep();
        core->releaseInSlices(OVHeldScene::takeAway(core));
        if (closeOV)
            core->setRenderRangeStep(rangeStart, rangeEnd, rangeStep);
    }
    core->setSelectedObject(nullptr);
    // The timeline keeps no container of the scene: the root's, with none selected.
    if (ui.timeline) {
        ui.timeline->setMasterContainer(root ? root->paramContainer() : nullptr);
        ui.timeline->selectedContainerChanged(nullptr);
    }
    if (nodeGraphEditorDock)
        nodeGraphEditorDock->deleteCrucialWidgets();

    core->clearBackgroundRefParams();
    // A new scene takes all of its settings from the core's set-up at the end.
    if (tracer && closeOV)
        tracer->setDefaults();

    const QList<LTNGObject *> materials = core->getMaterialList();
    for (LTNGObject *material : materials)
        core->removeMaterial(material);

    core->invalidateCamera();

    // At a close the whole scene goes here, at once (a new or opened scene's went above): what
    // the panels show of it is let go once (the selection went above, the materials with their
    // previews before), the core's list is emptied, and the objects go as one change of the scene
    // graph. One object at a time, a scene of thousands of objects took tens of seconds.
    const QList<LTNGObject *> objects = core->objectList();
    if (projectBrowser)
        projectBrowser->dynamicObjectSettingsFor(nullptr);
    if (nodeGraphEditorDock)
        nodeGraphEditorDock->deleteCrucialWidgets();
    // A tool still bound to an object of the scene ends before the objects go (one at a time,
    // each object's deletion told the tool; all at once nothing does).
    core->deactivateCurrentTool(false, false);
    core->removeAllObjects();
    {
        const VAZevir::ScopedBulkRelease bulk;
        LTNGObject::deleteObjects(objects);
    }

    if (root)
        root->removeNodes(false);
    if (ui.nodeGraphEditor)
        ui.nodeGraphEditor->emptyUntilRebuild(root);
    for (LTNGNodeGraphView *view : graphPanes) {
        view->emptyUntilRebuild(root);
        if (!closeOV)
            view->updateGraph();
    }

    for (LTDocumentEditor *editor : qAsConst(documentEditorList)) {
        OVDocument *document = paneDocument(editor);
        if (!document)
            continue;
        const int type = document->type();
        if (type >= OVDocument::Front && type <= OVDocument::Camera) {
            if (auto *view = qobject_cast<LTSceneView *>(document->widget())) {
                view->clearTracedPicture();
                view->resetTraceRect();
            }
        } else if (type == OVDocument::Raytracing) {
            auto *pane = qobject_cast<OVSceneRender *>(document->widget());
            if (pane && pane->renderView())
                pane->renderView()->resetRenderRect();
        }
    }

    if (root && root->paramContainer())
        root->paramContainer()->removeAllKeyframes();

    // The emptied scene becomes the scene the program starts with.
    if (!closeOV)
        core->setUpNewScene();

    if (projectBrowser)
        connect(projectBrowser, &OVProjectBrowser::selectedObjectChanged, core,
            &OVCore::setSelectedObject, Qt::AutoConnection);

    if (materialPreviewThread)
        materialPreviewThread->resumeRendering(core);
    return true;
}

void OVMainWindow::closeEvent(QCloseEvent *event)
{
    // A project file being read or written keeps the window open; the user can close it after.
    if (refuseWhileProjectFileBusy()) {
        event->ignore();
        return;
    }
    if (materialPreviewThread)
        materialPreviewThread->removeAllAndStop();

    core->abortRenderAndWait(shutdownWaitSliceMs);

    for (OVCore *instance : qAsConst(core->backgroundInstances())) {
        if (!instance->isRunning())
            continue;
        if (instance->tracer())
            instance->tracer()->abortTrace();
        instance->callback()->setRC(-1);
    }

    if (ui.timeline)
        ui.timeline->stopPlayback();

    windowClosing = true;
    const bool cleared = clear(true);
    windowClosing = false;
    if (!cleared) {
        // The window stays: the previews paused for the close render again.
        if (materialPreviewThread)
            materialPreviewThread->resumeRendering(core);
        event->ignore();
        return;
    }

    core->setBlockFocusOutEvents(true);

    for (OVCore *instance : qAsConst(core->backgroundInstances())) {
        if (instance->isRunning())
            instance->callback()->setRC(-1);
    }
    // Finished background renders take themselves off the list through queued reports to the
    // core.
    while (!core->backgroundInstances().isEmpty())
        runEventsForOneSlice(shutdownWaitSliceMs);

    for (LTDocumentEditor *editor : qAsConst(documentEditorList)) {
        OVDocument *document = paneDocument(editor);
        if (!document || document->type() != OVDocument::NodeGraph)
            continue;
        if (auto *view = qobject_cast<LTNGNodeGraphView *>(document->widget()))
            view->disconnect();
    }

    // Parameter callbacks that still arrive while the window goes are ignored by these panels.
    if (ui.srmContainerWidget)
        ui.srmContainerWidget->setInDestruction(true);
    for (LTParam *panel : {renderSettingsPanel, animationSettingsPanel, worldSettingsPanel}) {
        if (panel)
            panel->setInDestruction(true);
    }

    event->accept();
}

void OVMainWindow::on_actionExit_triggered()
{
    close();
}

OVMainWindow::~OVMainWindow()
{
    // Nothing is asked of the user while the window goes.
    consentPrompt.reset();
    if (core->scriptEditDialog())
        core->deleteScriptEditWindow();
    if (core->renderDialog())
        core->deleteRenderWindow();
    if (core->undoStack())
        core->undoStack()->clear();
    if (wordstageBrowser)
        wordstageBrowser->clear();
    if (ui.wordstageEditor)
        ui.wordstageEditor->deleteNLP();
    // The language editor's parser and list items go while the core and its engine are there.
    deleteAndForget(languageEditorWindow);

    // The running tool may work on a template's instance: it ends while the templates and the
    // panels it reports to are still there, and no other tool is started in its place.
    core->setBlockFocusOutEvents(true);
    core->deactivateCurrentTool(true, false);
    // A window destroyed in template mode leaves a template's graph with the tracer; the core
    // takes its own scene back before the templates and their graphs go.
    if (core->accessor() == &templateAccessor)
        core->setAccessor(core);
    // The template instances own their rows in the object browser's tree: the templates go
    // first and take their rows with them, then the browser clears what is left. The other
    // way round the rows would be deleted twice.
    if (core->templateContainer())
        core->templateContainer()->clear();
    if (objectBrowser)
        objectBrowser->clear();

    // The panes go while the core they show still exists (scene views stop their renders on it).
    deleteWorkspacePanes();
    deleteWorkspaceEyeViews();

    deleteAndForget(snapSettingsPanel);
    deleteAndForget(toolBrowser);
    deleteAndForget(renderSettingsPanel);
    deleteAndForget(animationSettingsPanel);
    deleteAndForget(worldSettingsPanel);
    deleteAndForget(settingsSelectorWidget);
    deleteAndForget(objectBrowser);
    deleteAndForget(materialBrowser);
    if (materialPreviewThread == ownMaterialPreview)
        materialPreviewThread = nullptr;
    deleteAndForget(materialPreviewThread);
    deleteAndForget(ownMaterialPreview);
    deleteAndForget(scriptBrowser);
    deleteAndForget(componentBrowser);
    // The node dock's panels are bound to the scene's nodes: the dock goes while they exist.
    if (ui.nodeGraphEditor)
        ui.nodeGraphEditor->setDock(nullptr);
    deleteAndForget(nodeGraphEditorDock);
    // The side panels are owned here whether or not an area holds them at the moment.
    deleteAndForget(settingsDock);
    deleteAndForget(rightDock);
    // The debug window goes with its panel; the core's last reports find none.
    deleteAndForget(debugDock);
    debugWindow = nullptr;

    // Every panel of the form that borrows the core (the editors of the tabs, the transform-tool
    // panel, the timeline) goes before the core, so none outlives it; the core's last reports
    // reach the window only through the calls it makes as its host.
    disconnect(core, nullptr, this, nullptr);
    QWidget *central = centralWidget();
    delete central;
    centralFirstWidget = nullptr;

    // The shared OpenGL widget outlives the core: the core's textures live in its context.
    deleteAndForget(core);
    deleteAndForget(sharedGLWidget);

    for (SelectModeMenuAction *&action : selectModeActions)
        deleteAndForget(action);
    deleteAndForget(snapAction);
    deleteAndForget(worldTransformAction);
    deleteAndForget(visibilityFlagsMenu);
    deleteAndForget(renderMenu);
    deleteAndForget(normalsAction);
    deleteAndForget(isolateAction);
}
