// The window's render commands: the final render into the core's image that the Raytracing panes
// show (started from the window or from a pane's render button, cancelled from a pane), the lock
// of most of the interface while it runs, the modeless render window of "Render..." and the modal
// render windows of the quality commands, which render at once.
//
// The final render runs on the core's own thread; this file only starts, parameterises and
// cancels it. Its end reaches the window through the thread's finished() (renderingFinished),
// which unlocks the interface again.

#include "ovmainwindow.h"

#include "ltui_userprompts.h"
#include "ovcore.h"
#include "ovmaterialpreview.h"
#include "ovdocument.h"
#include "ovimaterialpreview.h"
#include "ovrenderdialog.h"
#include "ovscenerender.h"

#include "itracer.h"
#include "ltparam.h"
#include "ltu_params_choice.h"
#include "ltui_document.h"

#include <QImage>
#include <QMenu>
#include <QToolBar>

namespace {

// Quality indices of the tracer's presets ("rendQuality", the render window's quality combo).
enum RenderQuality {
    PreviewQuality = 0,
    FastQuality = 1,
    NormalQuality = 2,
    HighQuality = 3,
    HighestQuality = 4,
    UltraQuality = 5
};

// Marks the render window of "Render..." among the window's children.
const char *const ModelessRenderWindowProperty = "modelessRenderWindow";

// The render window of "Render..." among window's children, open or closed; null before the
// first.
OVRenderDialog *modelessRenderWindowOf(const QWidget *window)
{
    const QList<OVRenderDialog *> children
        = window->findChildren<OVRenderDialog *>(QString(), Qt::FindDirectChildrenOnly);
    for (OVRenderDialog *child : children) {
        if (child->property(ModelessRenderWindowProperty).toBool())
            return child;
    }
    return nullptr;
}

// Registers dialog with core and every job of its queue.
void registerRenderWindow(OVCore *core, OVRenderDialog *dialog)
{
    core->setRenderDialog(dialog);
    for (OVCore *instance : qAsConst(core->backgroundInstances()))
        instance->setRenderDialog(dialog);
}

OVDocument *paneDocument(LTDocumentEditor *editor)
{
    return editor ? qobject_cast<OVDocument *>(editor->document()) : nullptr;
}

} // namespace

void OVMainWindow::startRendering()
{
    if (core->isRunning())
        return;
    if (materialPreviewThread)
        materialPreviewThread->removeAllAndStop();
    adjustUIForRendering(true);
    // The panes show the image while it fills in; a transparent black start tells rendered from
    // not yet rendered. The render thread owns the image from the start on.
    if (QImage *image = core->image())
        image->fill(0);
    core->startRender(QThread::InheritPriority);
    for (LTDocumentEditor *editor : qAsConst(documentEditorList)) {
        OVDocument *document = paneDocument(editor);
        if (!document)
            continue;
        document->renderingStarts();
        if (document->type() == OVDocument::Raytracing) {
            if (auto *view = qobject_cast<OVSceneRender *>(document->widget()))
                view->renderingStarts();
        }
    }
}

void OVMainWindow::renderTriggeredFromDocumentWindow(int quality)
{
    // A second click while the first render runs is dropped without a message.
    if (core->isRunning())
        return;
    VAZevir::IParameterContainer *settings
        = core->tracer() ? core->tracer()->paramContainer() : nullptr;
    VAZevir::Parameter *parameter = settings
        ? settings->getParamByName(QStringLiteral("rendQuality"), VAZevir::ParamListBox)
        : nullptr;
    VAZevir::ListParameter *qualities = nullptr;
    if (parameter)
        qualities = *parameter;
    if (qualities)
        qualities->setValue(quality);
    startRendering();
}

void OVMainWindow::adjustUIForRendering(bool rendering)
{
    const bool enabled = !rendering;
    for (QMenu *menu : {ui.menuFile, ui.menuEdit, ui.menuView}) {
        if (menu)
            menu->setEnabled(enabled);
    }
    for (QToolBar *bar : {transformToolBar, toolsToolBar}) {
        if (bar)
            bar->setEnabled(enabled);
    }
    // Raytracing panes stay usable: they show the progress and offer the cancel button.
    for (LTDocumentEditor *editor : qAsConst(documentEditorList)) {
        OVDocument *document = paneDocument(editor);
        if (!document || document->type() == OVDocument::Raytracing)
            continue;
        if (QWidget *content = document->widget())
            content->setEnabled(enabled);
    }
    for (LTParam *panel : {animationSettingsPanel, worldSettingsPanel, renderSettingsPanel}) {
        if (panel)
            panel->setEnabled(enabled);
    }
    // "Ultra" is not locked: it renders in a render window of its own, apart from the final
    // render.
    for (QAction *action : {ui.actionRenderPreviewQuality, ui.actionRenderFastQuality,
             ui.actionRenderNormalQuality, ui.actionRenderHighQuality,
             ui.actionRenderHighestQuality, ui.actionSaveImage, ui.actionSaveSequence}) {
        if (action)
            action->setEnabled(enabled);
    }
    core->setBlockSceneRefresh(rendering);
}

void OVMainWindow::cancelRender()
{
    if (!core->isRunning())
        return;
    if (core->tracer())
        core->tracer()->abortTrace();
    core->callback()->setRC(-1);
}

void OVMainWindow::on_actionRender_triggered()
{
    if (auto *registered = dynamic_cast<OVRenderDialog *>(core->renderDialog())) {
        registered->raise();
        registered->activateWindow();
        return;
    }
    // A modal quality window takes the registration of the modeless window; when it goes the
    // core lets go of it, and the modeless window takes the registration back if it is still
    // open. Closed meanwhile, the modeless window lives on unregistered (its jobs may still point
    // to it). It is taken up again rather than joined by a second one, which would leave two
    // modeless windows, and a close of the first would delete the second (the core deletes
    // whichever window is registered). Taken up, it lists what the core holds now.
    OVRenderDialog *dialog = modelessRenderWindowOf(this);
    if (dialog) {
        dialog->listHistoryAndQueue();
    } else {
        dialog = new OVRenderDialog(this, core, -1);
        dialog->setProperty(ModelessRenderWindowProperty, true);
    }
    registerRenderWindow(core, dialog);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void OVMainWindow::runQualityRenderWindow(int quality)
{
    // The window queues its render as soon as its event loop runs. Every way of closing it
    // schedules the core's deleteRenderWindow, which unregisters and deletes it, so it is not
    // touched here after its modal run.
    auto *dialog = new OVRenderDialog(this, core, quality);
    core->setRenderDialog(dialog);
    // The modeless window, while open, takes the registration back once the quality window has
    // gone, and lists anew what that window rendered and queued: unregistered it would hear of no
    // job's end, keep its entries after the core deleted their jobs and remove other stills
    // from the core's history than the ones it lists. Queued, so that nothing is registered
    // while the main window goes.
    connect(dialog, &QObject::destroyed, this, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                OVRenderDialog *modeless = modelessRenderWindowOf(this);
                if (modeless && modeless->isVisible() && !core->renderDialog()) {
                    modeless->listHistoryAndQueue();
                    registerRenderWindow(core, modeless);
                }
            },
            Qt::QueuedConnection);
    });
    OVUserPrompts::execDialog(dialog);
}

void OVMainWindow::on_actionRenderPreviewQuality_triggered()
{
    runQualityRenderWindow(PreviewQuality);
}

void OVMainWindow::on_actionRenderFastQuality_triggered()
{
    runQualityRenderWindow(FastQuality);
}

void OVMainWindow::on_actionRenderNormalQuality_triggered()
{
    runQualityRenderWindow(NormalQuality);
}

void OVMainWindow::on_actionRenderHighQuality_triggered()
{
    runQualityRenderWindow(HighQuality);
}

void OVMainWindow::on_actionRenderHighestQuality_triggered()
{
    runQualityRenderWindow(HighestQuality);
}

void OVMainWindow::on_actionRenderUltraQuality_triggered()
{
    runQualityRenderWindow(UltraQuality);
}
