// The window's short hooks that route results between the core, the workspace panes, the
// browsers, the text-to-scene editor and the script engine: the end of a render, the layer the
// Raytracing panes show, saving the render image, finished material previews, template updates,
// the text log, script shell updates, and the download of a missing script by name.
//
// The script download blocks its caller (the core, preparing a script) while the web service
// answers. The waits run local event loops that exclude user input and end when the request
// finishes or after a limit, and a close request that arrives meanwhile is put off until the
// wait is over, so the caller never finds the scene or the window gone under it. Downloaded
// scripts become files only under a name that is a plain braced uuid, so a server value can
// never lead a write out of the scripts folder.

#include "ovmainwindow.h"

#include "ovcore.h"
#include "ovdocument.h"
#include "ovimaterialpreview.h"
#include "ovlocalchanges.h"
#include "ovmaterialpreview.h"
#include "ovscenerender.h"

#include "ltf_template.h"
#include "ltu_savefile.h"
#include "ltui_document.h"

#include "scriptconsent.h"

#include "ovmaterialbrowser.h"
#include "ovnodegrapheditor.h"
#include "ovobjectbrowser.h"
#include "ovprojectbrowser.h"
#include "ovscriptengine.h"
#include "ovscriptfile.h"
#include "ovcontentinstall.h"
#include "ovwordstageedit.h"
#include "scriptrequests.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QSettings>
#include <QTimer>

namespace {

// The opt-in setting that lets a script include fetch a missing script from the web service; the
// core's include fetch reads the same setting.
const char *const DownloadMissingIncludesKey = "Scripts::DownloadMissingIncludes";

OVDocument *paneDocument(LTDocumentEditor *editor)
{
    return editor ? qobject_cast<OVDocument *>(editor->document()) : nullptr;
}

// The image view of a Raytracing pane; null for every other pane.
OVSceneRender *raytracingPaneView(LTDocumentEditor *editor)
{
    OVDocument *document = paneDocument(editor);
    if (!document || document->type() != OVDocument::Raytracing)
        return nullptr;
    return qobject_cast<OVSceneRender *>(document->widget());
}

// Holds back close requests of the window while a script download waits, and remembers that one
// came. Installed on the window for the wait only.
class CloseRequestDeferral : public QObject
{
public:
    explicit CloseRequestDeferral(QWidget *window)
        : m_window(window)
    {
        m_window->installEventFilter(this);
    }
    ~CloseRequestDeferral() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }

    bool closeRequested() const { return m_closeRequested; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Close) {
            event->ignore();
            m_closeRequested = true;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_window;
    bool m_closeRequested = false;
};

} // namespace

void OVMainWindow::renderingFinished()
{
    QImage *image = core->image();
    for (LTDocumentEditor *editor : documentEditorList) {
        OVDocument *document = paneDocument(editor);
        if (!document)
            continue;
        document->renderingEnds();
        if (OVSceneRender *view = raytracingPaneView(editor)) {
            view->updateImage(image);
            view->renderingEnds();
        }
    }
    if (materialPreviewThread)
        materialPreviewThread->resumeRendering(core);
    adjustUIForRendering(false);
    setFocus();
}

void OVMainWindow::saveImage()
{
    // No render has made an image yet: there is nothing to save.
    if (QImage *image = core->image())
        core->saveImage(*image);
}

void OVMainWindow::imageLayerSelected()
{
    for (LTDocumentEditor *editor : documentEditorList) {
        if (OVSceneRender *view = raytracingPaneView(editor)) {
            view->setViewMode(OVRenderView::ImageRgb);
            view->updateImage(core->image());
        }
    }
}

void OVMainWindow::alphaLayerSelected()
{
    for (LTDocumentEditor *editor : documentEditorList) {
        if (OVSceneRender *view = raytracingPaneView(editor)) {
            view->setViewMode(OVRenderView::AlphaChannel);
            view->updateImage(core->image());
        }
    }
}

void OVMainWindow::materialPreviewRendered(LTNGObject *material, QImage *image)
{
    if (projectBrowser)
        projectBrowser->materialPreviewRendered(material, image);
    if (ui.nodeGraphEditor)
        ui.nodeGraphEditor->materialPreviewRendered(material, image);
    delete image;
}

void OVMainWindow::updateObject(LTNGObject *object)
{
    if (projectBrowser)
        projectBrowser->updateObject(object);
}

void OVMainWindow::addMaterial(LTNGObject *object)
{
    if (projectBrowser)
        projectBrowser->addMaterial(object);
}

void OVMainWindow::dynamicObjectSettingsFor(LTNGObject *object)
{
    if (projectBrowser)
        projectBrowser->dynamicObjectSettingsFor(object);
}

void OVMainWindow::templateHasBeenAddedOrUpdated(LTTemplate *templ)
{
    if (!templ)
        return;
    if (templ->objectInstance()) {
        if (objectBrowser)
            objectBrowser->templateHasBeenAddedOrUpdated(templ);
    } else if (materialBrowser) {
        materialBrowser->templateHasBeenAddedOrUpdated(templ);
    }
    if (projectBrowser)
        projectBrowser->templateHasBeenAddedOrUpdatedSlot(templ);
}

void OVMainWindow::templateHasBeenAddedOrUpdated(bool objects, LTTemplate *templ)
{
    if (objects) {
        if (objectBrowser)
            objectBrowser->applyFilter();
        return;
    }
    if (templ && templ->name() == QLatin1String("Default") && materialBrowser)
        materialBrowser->addDefaultAdjectives();
}

void OVMainWindow::updateDefaultMaterialAdjectives()
{
    if (materialBrowser)
        materialBrowser->addDefaultAdjectives();
}

void OVMainWindow::executeIncrementalNLPText(OVSceneRender *pane, QString text)
{
    if (ui.wordstageEditor)
        ui.wordstageEditor->processIncrementalLanguage(pane, text);
    else if (pane)
        pane->incrementalTextProcessingFinished(QStringList {tr("The line was not applied.")});
}

void OVMainWindow::appendToTextLog(QString text)
{
    textLog.append(text);
    for (LTDocumentEditor *editor : documentEditorList) {
        if (OVSceneRender *view = raytracingPaneView(editor))
            view->setTextLog(textLog);
    }
}

void OVMainWindow::shellScriptExecuted()
{
    for (LTDocumentEditor *editor : documentEditorList) {
        OVDocument *document = paneDocument(editor);
        if (document && document->type() == OVDocument::ScriptShell)
            document->updateScriptCurrentDir();
    }
}

LTNGObject *OVMainWindow::createNLPObject(LTTemplate *templ)
{
    return ui.wordstageEditor ? ui.wordstageEditor->createNLPObject(templ) : nullptr;
}

bool OVMainWindow::sendScriptRequestAndWait(AbstractApiMethod *request)
{
    // Listening starts before the request goes out, so an answer that comes at once still ends
    // the wait (no wait at all then).
    QEventLoop loop;
    bool finished = false;
    const QMetaObject::Connection onFinished
        = connect(request, &AbstractApiMethod::finished, &loop, [&finished, &loop]() {
              finished = true;
              loop.quit();
          });
    apiInteractor.executeMethod(request);
    if (!finished) {
        QTimer limit;
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(qMax(0, scriptRequestWaitLimitMs));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    disconnect(onFinished);
    return finished;
}

QString OVMainWindow::exactMatchUuid(AbstractSearchMethod &search, const QString &name)
{
    for (search.first(); !search.atEnd(); search.next()) {
        if (search.name() == name)
            return search.uuid();
    }
    return QString();
}

void OVMainWindow::downloadScriptByName(const QString &name)
{
    // One download at a time: the window has one download request and one done flag. A
    // download whose wait gave up is still under way until its request finishes (the web
    // client's inactivity timeout ends it); the request is not reused before then.
    if (scriptDownloadInProgress || !scriptDownloadDone)
        return;
    // Offline, or the user has not agreed that script includes fetch code from the web.
    if (apiInteractor.baseAddress().isEmpty())
        return;
    if (!QSettings().value(QLatin1String(DownloadMissingIncludesKey), false).toBool())
        return;

    scriptDownloadInProgress = true;
    CloseRequestDeferral closeDeferral(this);

    // The search may still be under way when the wait gives up; the client borrows it, so it
    // then stays alive, as a child of the window, until its late answer.
    auto *search = new SearchOVScriptMethod(this);
    search->setKeyWord(name);
    if (sendScriptRequestAndWait(search)) {
        const QString uuid = exactMatchUuid(*search, name);
        delete search;
        // Without a match the download still runs, with an empty uuid: the service's answer
        // decides, and only a reply with a valid uuid is ever written.
        scriptDownloadDone = false;
        scriptContentRequest.setUuid(uuid);
        sendScriptRequestAndWait(&scriptContentRequest);
        if (!scriptDownloadDone)
            qWarning("The script \"%s\" was not downloaded in time.", qPrintable(name));
    } else {
        connect(search, &AbstractApiMethod::finished, search, &QObject::deleteLater);
        qWarning("The search for the script \"%s\" had no answer in time.", qPrintable(name));
    }

    scriptDownloadInProgress = false;
    if (closeDeferral.closeRequested())
        QTimer::singleShot(0, this, &QWidget::close);
}

void OVMainWindow::scriptDownloadReceived()
{
    if (scriptContentRequest.isSuccess())
        installDownloadedScript(
            scriptContentRequest.scriptUuid(), scriptContentRequest.xmlContent());
    scriptDownloadDone = true;
}

bool OVMainWindow::isScriptFileUuid(const QString &uuid)
{
    return OVScriptFile::isScriptFileUuid(uuid);
}

bool OVMainWindow::installDownloadedScript(const QString &uuid, const QByteArray &bytes)
{
    // A background fetch asks nobody: a script of that uuid saved here since its download (under
    // another name, say) is the user's and stays, as the download dialogs keep it unless asked.
    OVScriptEngine *engine = core ? core->scriptEngine() : nullptr;
    if (engine && engine->getScriptFromUuid(uuid) && OVLocalChanges::has(uuid)) {
        qWarning("A downloaded script was not stored: the script here has changes of its own.");
        return false;
    }
    QString reason;
    if (!OVContentInstall::installScript(core, uuid, bytes, &reason)) {
        qWarning("A downloaded script was not stored: %s", qPrintable(reason));
        return false;
    }
    return true;
}
