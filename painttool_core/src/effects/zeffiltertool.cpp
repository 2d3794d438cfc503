#include "effects/zeffiltertool.h"

#include "base/paintchain.h"
#include "base/toolhandler.h"
#include "document/undostack.h"
#include "effects/zeffilterdialog.h"
#include "effects/zefinstall.h"
#include "effects/zefprojectfiles.h"
#include "effects/zefscriptnode.h"
#include "effects/zefscriptnodehandler.h"

#include <ltf_ngobject.h>
#include <ltf_template.h>
#include <ltn_nodegraph.h>
#include <ltparamatom.h>
#include <ltparamcrucial.h>
#include <ltu_fileread.h>
#include <ltu_savefile.h>
#include <ltu_statusobserver.h>
#include <ltu_versiontext.h>
#include <ltu_xmlcheck.h>
#include <ltui_userprompts.h>
#include <ltzn_nodegraph.h>
#include <ltzn_passbuffer.h>
#include <scriptconsent.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTreeWidgetItem>
#include <QUndoStack>
#include <QUuid>

#include <atomic>

namespace {

const QUuid ScriptNodeTypeUuid(QStringLiteral("{c1ddf186-9bb1-4894-982d-7f137306138b}"));

// Asks a pass on the interface thread to stop once its time budget is spent.
class BudgetObserver : public VAZevir::StatusObserver
{
public:
    explicit BudgetObserver(int budgetMSec)
        : budget(budgetMSec)
    {
        clock.start();
    }
    void started() override { }
    void statusChanged(const QString &) override { }
    void operationStarted(double) override { }
    void completePercentChanged(double, double) override { }
    void completed() override { }
    bool cancelationRequested() override
    {
        if (clock.elapsed() > budget)
            expired = true;
        return expired;
    }
    bool expired = false;

private:
    QElapsedTimer clock;
    qint64 budget;
};

// Whether every pixel of a premultiplied picture is opaque: its bytes are then those of the
// straight picture.
bool opaquePremultiplied(const QImage &picture)
{
    if (picture.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        QRgb all = 0xff000000u;
        for (int x = 0; x < picture.width(); ++x)
            all &= line[x];
        if ((all & 0xff000000u) != 0xff000000u)
            return false;
    }
    return true;
}

// Every script node of graph and its sub-graphs.
QList<LTNodes::Node *> scriptNodesOf(LTNodes::NodeGraph *graph)
{
    QList<LTNodes::Node *> found;
    graph->findNode(ScriptNodeTypeUuid.toString(), &found, true);
    return found;
}

} // namespace

ZefFilterTool::ZefFilterTool(QObject *parent)
    : CanvasTool(parent)
    , rootGraph(new LTZEFNodes::ZEFNodeGraph(nullptr))
    , filterDialog(new ZefFilterDialog())
{
    struct Row
    {
        QString text;
        const char *slot;
    };
    const Row rows[] = {
        {tr("ZEF Filters..."), SLOT(showFiltersDialog())},
        {tr("ZEF Effects..."), SLOT(showEffectsDialog())},
        {QString(), nullptr},
        {tr("Load Local ZEF Project..."), SLOT(onApplyLocalProject())},
        {tr("Download Zefyrine filters..."), nullptr},
    };
    for (const Row &row : rows) {
        auto *action = new QAction(row.text, this);
        if (row.text.isEmpty())
            action->setSeparator(true);
        else if (row.slot)
            connect(action, SIGNAL(triggered()), this, row.slot);
        else
            connect(action, &QAction::triggered, filterDialog.get(), &ZefFilterDialog::onUpdate);
        menuActions.append(qMakePair(0x100u, action));
    }

    progressDialog = new QProgressDialog(tr("Processing..."), tr("Cancel"), 0, 100, nullptr);
    progressDialog->setWindowModality(Qt::ApplicationModal);
    progressDialog->setMinimumDuration(100);
    progressDialog->setAutoClose(false);
    progressDialog->setAutoReset(false);
    progressDialog->reset();
    progressDialog->hide();
    connect(&renderer, &ZEfFilterRenderer::progress, progressDialog, &QProgressDialog::setValue);
    connect(progressDialog, &QProgressDialog::canceled, this, [this] {
        // Script calls stop first, so the pass sees the cancel within a row.
        abortScriptRuns(renderGraph);
        renderer.cancel();
    });

    connect(filterDialog.get(), &ZefFilterDialog::currentFilterChanged, this,
        &ZefFilterTool::onCurrentFilterChanged);
    connect(filterDialog.get(), &ZefFilterDialog::updateRequest, this, &ZefFilterTool::updateAll);
    connect(filterDialog.get(), &ZefFilterDialog::installRequest, this, &ZefFilterTool::install);
    connect(filterDialog.get(), &ZefFilterDialog::cancelRequest, this, &ZefFilterTool::cancel);
    connect(&renderer, &ZEfFilterRenderer::jobEnded, this, &ZefFilterTool::onRendererFinished);
    connect(this, &ZefFilterTool::scriptErrorText, this, &ZefFilterTool::debug_scriptError);
    connect(this, &ZefFilterTool::scriptDebugText, this, &ZefFilterTool::debug_scriptDebug);
}

ZefFilterTool::~ZefFilterTool()
{
    abortScriptRuns(renderGraph);
    renderer.cancel();
    dropSettingsPanel();
    delete progressDialog;
    // The objects let go of their graphs first; the graphs then go (handlers forget the nodes
    // that die before them), the handlers before the script-node records they read, the
    // templates last.
    for (LTNGObject *object : qAsConst(ownedObjects)) {
        LTNodes::NodeGraph *graph = object->nodeGraph();
        if (graph && graph->ngObjectPtr() == object)
            graph->setNGObjectPtr(nullptr);
        object->nullifyNodeGraph();
    }
    qDeleteAll(ownedObjects);
    qDeleteAll(localGraphs);
    qDeleteAll(installedGraphs);
    rootGraph.reset();
    for (const BoundHandler &entry : qAsConst(handlers))
        delete entry.handler;
    handlers.clear();
    retireLoaded();
    qDeleteAll(retiredTemplates);
    qDeleteAll(retiredScriptNodes);
    for (const auto &entry : qAsConst(filterActions))
        delete entry.second;
    // The graphs' pass buffers went into the keep with them.
    LTZEFNodes::PassBuffer::releaseKept();
}

QString ZefFilterTool::TemplatesLocation()
{
    return LTTemplate::getStorageLocation() + QStringLiteral("/templates");
}

QString ZefFilterTool::ScriptsLocation()
{
    return LTTemplate::getStorageLocation() + QStringLiteral("/scripts");
}

QString ZefFilterTool::toolName() const
{
    return tr("ZEF filters pack");
}

QPixmap ZefFilterTool::toolIcon() const
{
    return QPixmap();
}

void ZefFilterTool::setup(ToolHandler *handler)
{
    if (handler) {
        handler->registerTool(UUID, this, true);
        handler->wantDraw(UUID, this);
    }
    loadLocal();
}

ActionList ZefFilterTool::toolActions()
{
    ActionList all = menuActions;
    all.append(filterActions);
    return all;
}

void ZefFilterTool::onDeactivate()
{
    abortScriptRuns(renderGraph);
    renderer.cancel();
}

void ZefFilterTool::notify(LTNodes::Node *, Event event)
{
    if (event == ValuesChanged)
        updatePreviewForDialog();
}

int ZefFilterTool::projectKind(const LTTemplate *project)
{
    if (!project)
        return 0;
    if (project->type() == ZEFFilterType)
        return 1;
    if (project->type() == ZEFEffectType)
        return 2;
    return 0;
}

LTTemplate *ZefFilterTool::findTemplateByUuid(const QString &uuid) const
{
    for (LTTemplate *project : templates) {
        if (ZefProjectFiles::zefUuidsMatch(project->uuid(), uuid))
            return project;
    }
    return nullptr;
}

ZEFScriptNode *ZefFilterTool::findScriptByUuid(const QString &uuid) const
{
    for (ZEFScriptNode *record : scriptNodes) {
        if (ZefProjectFiles::zefUuidsMatch(record->uuid(), uuid))
            return record;
    }
    return nullptr;
}

LTZEFNodes::ZEFNodeGraph *ZefFilterTool::getCurrentGraph() const
{
    if (LTTemplate *project = findTemplateByUuid(filterDialog->getCurrentUuid())) {
        LTNGObject *object = project->objectInstance();
        if (!object)
            return nullptr;
        return dynamic_cast<LTZEFNodes::ZEFNodeGraph *>(object->nodeGraph());
    }
    const QVariant pointer = filterDialog->getCurrentData(GraphPointerRoleId);
    if (!pointer.isValid())
        return nullptr;
    auto *graph = static_cast<LTZEFNodes::ZEFNodeGraph *>(pointer.value<void *>());
    return localGraphs.contains(graph) ? graph : nullptr;
}

void ZefFilterTool::retireLoaded()
{
    retiredTemplates.append(templates);
    templates.clear();
    retiredScriptNodes.append(scriptNodes);
    scriptNodes.clear();
}

void ZefFilterTool::loadLocal()
{
    filterDialog->clearFiltersList();
    for (const auto &entry : qAsConst(filterActions))
        entry.second->deleteLater();
    filterActions.clear();
    const int mode = filterDialog->currentMode();
    // Earlier entries stay alive (panels and graphs may use them) but are not found; their
    // handlers are replaced by those bound below.
    retireLoaded();
    ++loadNumber;
    retireInstalledHandlers();

    for (const QString &path : ZefProjectFiles::zefInstalledFiles(ScriptsLocation())) {
        if (ZEFScriptNode *record = ZefProjectFiles::readInstalledScriptNode(path))
            scriptNodes.append(record);
    }

    for (const QString &path : ZefProjectFiles::zefInstalledFiles(TemplatesLocation())) {
        // The file is read once: the document loaded is the one the size and nesting checks saw.
        QByteArray bytes;
        QDomDocument document;
        if (!VAZevir::readFileBounded(path, ZefProjectFileMaxBytes, &bytes, nullptr,
                QStringLiteral("an image-effect project"))
            || !VAZevir::readOutsideXml(document, bytes, path, nullptr, ZefProjectFileMaxDepth))
            continue;
        auto *graph = new LTZEFNodes::ZEFNodeGraph(rootGraph.get());
        auto *project = new LTTemplate(QFileInfo(path).absoluteFilePath());
        {
            // The node editor's attributes, the script nodes' "ZEFScriptNodeUuid" among them,
            // reach the nodes' aux data as in a local project.
            const LTNodes::NodeGraphLoadCallback callback(
                graph, &ZefProjectFiles::xmlLoadCallback, nullptr);
            project->loadNodeGraphFromDocument(document, graph, true, true, true);
        }
        if (!project->isValid()) {
            delete project;
            delete graph;
            continue;
        }
        const int kind = projectKind(project);
        LTNodes::Node *last = graph->sortNodes();
        LTNodes::NodeGraph *wrapped = graph;
        if (last && last->toNodeGraph())
            wrapped = last->toNodeGraph();
        auto *object = new LTNGObject(wrapped);
        ownedObjects.append(object);
        installedGraphs.append(graph);
        object->setTemplateInstance(true);
        object->setTemplate(project);
        project->setObjectInstance(object);
        templates.append(project);
        // Script nodes that name no installed script node pass their input through; only a
        // local project, opened by the user, tells about them.
        auto *filtered = dynamic_cast<LTZEFNodes::ZEFNodeGraph *>(wrapped);
        bindScriptNodes(graph, filtered ? filtered : graph, loadNumber);
        graph->setUp(nullptr, nullptr, nullptr, false);
        subscribe(graph);
        if (kind != 0 && kind == mode) {
            auto *item = new QTreeWidgetItem();
            item->setData(0, UuidRoleId, project->uuid());
            item->setText(0, project->name());
            filterDialog->addFilterItem(item, false);
        }
        if (kind == 0)
            continue;
        auto *action = new QAction(project->name(), nullptr);
        action->setToolTip(project->description());
        action->setStatusTip(project->description());
        action->setData(project->uuid());
        connect(action, &QAction::triggered, this, &ZefFilterTool::onFilterActionTriggered);
        filterActions.append(qMakePair(kind == 1 ? 0x40000u : 0x80000u, action));
    }
    emit filtersListChanged();
}

void ZefFilterTool::showFiltersDialog()
{
    if (filterDialog->currentMode() != ZefFilterDialog::FiltersMode) {
        filterDialog->setMode(ZefFilterDialog::FiltersMode);
        loadLocal();
    }
    showDialog();
}

void ZefFilterTool::showEffectsDialog()
{
    if (filterDialog->currentMode() != ZefFilterDialog::EffectsMode) {
        filterDialog->setMode(ZefFilterDialog::EffectsMode);
        loadLocal();
    }
    showDialog();
}

void ZefFilterTool::showSpecifiedFilterDialog(QString uuid)
{
    LTTemplate *project = findTemplateByUuid(uuid);
    if (!project)
        return;
    auto *item = new QTreeWidgetItem();
    item->setData(0, UuidRoleId, project->uuid());
    item->setText(0, project->name());
    filterDialog->setMode(ZefFilterDialog::PreviewMode);
    filterDialog->clearFiltersList();
    filterDialog->addFilterItem(item, true);
    showDialog();
}

void ZefFilterTool::showDialog()
{
    activateInStack();
    if (canvas) {
        // Read in place: only the small preview is made of it.
        const QImage top = canvas->topTargetView();
        if (!top.isNull())
            filterDialog->setPreviewImage(
                top.scaled(PrevireSize, Qt::KeepAspectRatio, Qt::FastTransformation));
    }
    onCurrentFilterChanged();
    filterDialog->adjustSize();
    filterDialog->update();
    if (OVUserPrompts::execDialog(filterDialog.get()) == QDialog::Accepted)
        apply();
    else
        deactivate();
}

void ZefFilterTool::dropSettingsPanel()
{
    if (!settingsPanel)
        return;
    settingsPanel->setInDestruction();
    filterDialog->setSettingsWidget(nullptr);
    settingsPanel->deleteLater();
    settingsPanel = nullptr;
}

void ZefFilterTool::onCurrentFilterChanged()
{
    updatePreviewForDialog();
    dropSettingsPanel();
    // An installed project's object, else a local project's.
    LTTemplate *project = findTemplateByUuid(filterDialog->getCurrentUuid());
    LTNGObject *object
        = project ? project->objectInstance() : localSettings.value(getCurrentGraph(), nullptr);
    if (!object)
        return;
    settingsPanel = new LTParamCrucial(object, nullptr, false);
    connect(settingsPanel, &LTParamCrucial::addParamUndo, this, &ZefFilterTool::onAddParamUndo);
    filterDialog->setSettingsWidget(settingsPanel);
}

void ZefFilterTool::onAddParamUndo(LTParamAtom *, QBuffer *)
{
    updatePreviewForDialog();
}

bool ZefFilterTool::renderEnded()
{
    // The render thread shares sourceImage and resultImage: nothing waits for it here.
    return !renderer.isRunning();
}

namespace {

std::atomic<int> g_dialogPreviewBudget {ZefFilterTool::DialogPreviewBudgetMSec};

} // namespace

int ZefFilterTool::dialogPreviewBudget()
{
    return g_dialogPreviewBudget.load();
}

void ZefFilterTool::setDialogPreviewBudget(int milliseconds)
{
    g_dialogPreviewBudget.store(milliseconds);
}

void ZefFilterTool::updatePreviewForDialog()
{
    if (!renderEnded())
        return;
    LTZEFNodes::ZEFNodeGraph *graph = getCurrentGraph();
    if (!graph || !canvas)
        return;
    // Read in place: only the small preview is made of it.
    const QImage top = canvas->topTargetView();
    if (top.isNull())
        return;
    // Scaled first: the nearest pixels are picked alike in either format, and only the small copy
    // is converted.
    sourceImage = top.scaled(PrevireSize, Qt::KeepAspectRatio, Qt::FastTransformation)
                      .convertToFormat(QImage::Format_ARGB32);
    if (graph->setUp(&sourceImage, nullptr, nullptr, false) < 0)
        return;
    BudgetObserver budget(dialogPreviewBudget());
    if (graph->filter(&budget, 1) < 0 || budget.expired || scriptRunStopped(graph))
        return;
    if (graph->filteredImage()) {
        resultImage = graph->filteredImage()->copy();
        filterDialog->setPreviewImage(resultImage);
    }
}

void ZefFilterTool::apply()
{
    if (!renderEnded() || !getCurrentGraph() || !canvas) {
        // Nothing will end this application: leave as a rejected dialog does.
        deactivate();
        return;
    }
    apply(getCurrentGraph(), true);
}

void ZefFilterTool::apply(LTZEFNodes::ZEFNodeGraph *nodeGraph, bool separateThread)
{
    if (!renderEnded() || !nodeGraph || (!canvas && !previewCanvas))
        return;
    if (separateThread) {
        if (!canvas)
            return;
        renderer.cancel();
        resultImage = QImage();
        progressDialog->setValue(0);
        progressDialog->setWindowTitle(nodeGraph->name() + QStringLiteral("..."));
        progressDialog->show();
        // The pass reads straight pixels. An opaque layer's are its own bytes: read in place
        // (renderSource keeps them alive, also where the layer's data reaches past the
        // document), else converted into a picture of their own.
        renderSource = canvas->topTargetView();
        if (opaquePremultiplied(renderSource)) {
            sourceImage = QImage(renderSource.constBits(), renderSource.width(),
                renderSource.height(), renderSource.bytesPerLine(), QImage::Format_ARGB32);
        } else {
            sourceImage = renderSource.convertToFormat(QImage::Format_ARGB32);
            renderSource = QImage();
        }
        // The graph reads its picture until the render thread sets it up: the new one, at once.
        nodeGraph->setUp(&sourceImage, nullptr, nullptr, false);
        renderGraph = nodeGraph;
        renderJob = renderer.render(&sourceImage, &resultImage, nodeGraph, nodeGraph->name());
        return;
    }
    if (!previewCanvas)
        return;
    // A member, not a local picture: the graph keeps reading it after this call.
    browserImage = previewCanvas->topTarget().convertToFormat(QImage::Format_ARGB32);
    if (browserImage.isNull()) {
        qDebug("[ZefFilterTool::apply]: Null image");
        return;
    }
    if (nodeGraph->setUp(&browserImage, nullptr, nullptr, false) < 0) {
        qDebug("[ZefFilterTool::apply]: Setup failed");
        return;
    }
    BudgetObserver budget(BrowserPreviewBudgetMSec);
    if (nodeGraph->filter(&budget, 1) < 0 || budget.expired || scriptRunStopped(nodeGraph)
        || !nodeGraph->filteredImage()) {
        qDebug("[ZefFilterTool::apply]: Filter failed");
        return;
    }
    const QImage filtered = nodeGraph->filteredImage()->copy();
    previewCanvas->commit(filtered, filtered.rect());
    previewCanvas->updateChain();
}

void ZefFilterTool::onRendererFinished(int job)
{
    // The end of an earlier job, queued before the current one started: the renderer's state,
    // renderGraph and resultImage are the current job's, which is not over.
    if (job == 0 || job != renderJob)
        return;
    renderJob = 0;
    progressDialog->setValue(100);
    QCoreApplication::processEvents();
    progressDialog->hide();
    activateInStack();
    const bool stopped = scriptRunStopped(renderGraph);
    // resultImage shares the graph's result picture, so the graph's full-size caches and its
    // picture go now (before the handlers that may own the graph retire): the canvas takes the
    // result from resultImage.
    if (renderGraph)
        renderGraph->releasePassBuffers();
    renderGraph = nullptr;
    // Handlers of an earlier load kept for this render go now.
    retireInstalledHandlers();
    // The full-size pictures of the render are not kept: the canvas takes the result, and the graph
    // is set up again on the picture of its next preview or render. The source goes before the
    // commit, which would otherwise copy a layer whose pixels it still shares.
    sourceImage = QImage();
    renderSource = QImage();
    if (renderer.completedSucceeded() && canvas) {
        if (stopped) {
            OVUserPrompts::message(nullptr, QMessageBox::Information, tr("Information"),
                tr("A script node of %1 was stopped after running too long; nothing was changed.")
                    .arg(renderer.jobName()));
        } else {
            QUndoStack *stack = UndoStack::instance()->stack();
            if (stack)
                stack->beginMacro(renderer.jobName());
            beginPainting();
            canvas->commit(resultImage, canvas->documentRect());
            canvas->updateChain();
            finishPainting();
            if (stack)
                stack->endMacro();
        }
    }
    resultImage = QImage();
    // The result picture went into the keep of pass buffers with its last copy (the canvas keeps
    // pixels of its own): its pages go back to the system now, not at the next release.
    LTZEFNodes::PassBuffer::releaseKept();
    deactivate();
}

void ZefFilterTool::releasePassBuffers()
{
    if (!renderEnded())
        return;
    if (LTZEFNodes::ZEFNodeGraph *graph = getCurrentGraph())
        graph->releasePassBuffers();
    for (LTZEFNodes::ZEFNodeGraph *graph : qAsConst(localGraphs))
        graph->releasePassBuffers();
    // Also without a graph to release: what earlier passes left in the keep.
    LTZEFNodes::PassBuffer::releaseKept();
}

void ZefFilterTool::dropDialogPreview()
{
    if (filterDialog && !filterDialog->isVisible())
        filterDialog->clearPreviewImage();
}

void ZefFilterTool::onFilterActionTriggered()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QString uuid = action->data().toString();
    LTTemplate *project = findTemplateByUuid(uuid);
    if (!project)
        return;
    const QVariant preview = action->property("use_default_filter_settings");
    if (preview.isValid() && preview.toBool()) {
        LTNGObject *object = project->objectInstance();
        auto *graph = object ? dynamic_cast<LTZEFNodes::ZEFNodeGraph *>(object->nodeGraph())
                             : nullptr;
        if (graph)
            apply(graph, false);
        return;
    }
    showSpecifiedFilterDialog(uuid);
}

void ZefFilterTool::onApplyLocalProject()
{
    const QString file = OVUserPrompts::openFileName(QApplication::activeWindow(),
        tr("Select local Zefyrine project"),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        tr("Zefyrine projects (*.zefsg)"));
    if (!file.isEmpty())
        onLoadLocalZefProject(file);
}

void ZefFilterTool::onLoadLocalZefProject(QString filename)
{
    auto graph = std::make_unique<LTZEFNodes::ZEFNodeGraph>(nullptr);
    if (!ZefProjectFiles::loadZefProjectFile(filename, graph.get())) {
        OVUserPrompts::message(nullptr, QMessageBox::Information, tr("Information"),
            tr("The project %1 could not be read.").arg(QFileInfo(filename).fileName()));
        return;
    }
    LTZEFNodes::ZEFNodeGraph *project = graph.release();
    localGraphs.append(project);
    const QStringList missing = bindScriptNodes(project, project, 0);
    project->setUp(nullptr, nullptr, nullptr, false);
    subscribe(project);
    for (LTNodes::Node *node : project->nodeList()) {
        if (LTNodes::NodeGraph *inner = node->toNodeGraph())
            ownedObjects.append(new LTNGObject(inner));
    }
    // The settings panel shows the parameters of the project's last layer when its last node is
    // one (as for an installed project), else of the project's own nodes.
    LTNodes::Node *last = project->sortNodes();
    LTNGObject *settings = last && last->toNodeGraph() ? LTNGObject::objectOf(last->toNodeGraph())
                                                       : nullptr;
    if (!settings) {
        settings = new LTNGObject(project);
        ownedObjects.append(settings);
    }
    localSettings.insert(project, settings);
    if (!missing.isEmpty()) {
        OVUserPrompts::message(nullptr, QMessageBox::Information, tr("Information"),
            tr("The project uses script nodes that are not installed or may not run: %1. They "
               "pass their input through.")
                .arg(missing.join(QStringLiteral(", "))));
    }
    auto *item = new QTreeWidgetItem();
    item->setData(0, GraphPointerRoleId, QVariant::fromValue<void *>(project));
    item->setText(0, QFileInfo(filename).baseName());
    filterDialog->setMode(ZefFilterDialog::PreviewMode);
    filterDialog->clearFiltersList();
    filterDialog->addFilterItem(item, true);
    showDialog();
}

QStringList ZefFilterTool::bindScriptNodes(
    LTNodes::NodeGraph *graph, LTZEFNodes::ZEFNodeGraph *pass, int load)
{
    QStringList missing;
    for (LTNodes::Node *node : scriptNodesOf(graph)) {
        const QString scriptUuid
            = node->paramContainer()->auxData().value(QStringLiteral("ZEFScriptNodeUuid")).toString();
        if (scriptUuid.isEmpty())
            continue;
        ZEFScriptNode *record = findScriptByUuid(scriptUuid);
        auto *handler = new ZEFScriptNodeHandler(this, node, record);
        handlers.append({pass, handler, load});
        if (!handler->isBound())
            missing.append(record && !record->name().isEmpty() ? record->name() : scriptUuid);
    }
    return missing;
}

bool ZefFilterTool::scriptRunStopped(LTZEFNodes::ZEFNodeGraph *graph) const
{
    if (!graph)
        return false;
    for (const BoundHandler &entry : handlers) {
        if (entry.pass == graph && entry.handler->runStopped())
            return true;
    }
    return false;
}

void ZefFilterTool::retireInstalledHandlers()
{
    for (auto entry = handlers.begin(); entry != handlers.end();) {
        // The render thread calls into the handlers of its graph, and the render's end asks them
        // whether a run was stopped: those go once the render has been reported.
        const bool keep = entry->load == 0 || entry->load == loadNumber
            || (renderGraph && entry->pass == renderGraph);
        if (keep) {
            ++entry;
            continue;
        }
        delete entry->handler;
        entry = handlers.erase(entry);
    }
}

void ZefFilterTool::abortScriptRuns(LTZEFNodes::ZEFNodeGraph *graph)
{
    if (!graph)
        return;
    for (const BoundHandler &entry : qAsConst(handlers)) {
        if (entry.pass == graph)
            entry.handler->abortRuns();
    }
}

void ZefFilterTool::showUpdateFiltersDialog()
{
    filterDialog->onUpdate();
}

void ZefFilterTool::setDownloadService(ZefDownloadService *service)
{
    if (webService)
        disconnect(webService.data(), nullptr, this, nullptr);
    webService = service;
    if (!service)
        return;
    connect(
        service, &ZefDownloadService::listReceived, this, &ZefFilterTool::onServiceListReceived);
    connect(service, &ZefDownloadService::downloadReceived, this,
        &ZefFilterTool::onServiceDownloadReceived);
}

void ZefFilterTool::updateAll()
{
    stopped = false;
    installIndex = 0;
    updateItems.clear();
    downloadQueue.clear();
    listErrors.clear();
    pendingKind = -1;
    if (!webService) {
        webPhase = WebPhase::Idle;
        stopped = true;
        filterDialog->setStatusMessage(tr("The web service is not available."));
        filterDialog->updateFinished();
        return;
    }
    webPhase = WebPhase::Listing;
    downloadQueue.enqueue(ZefDownloadService::ProjectKind);
    downloadQueue.enqueue(ZefDownloadService::ScriptNodeKind);
    filterDialog->setStatusMessage(tr("Downloading ZEF..."));
    dequeueNextDownloadMethod();
}

void ZefFilterTool::dequeueNextDownloadMethod()
{
    while (!downloadQueue.isEmpty()) {
        const int kind = downloadQueue.dequeue();
        if (!webService) {
            listErrors.append(tr("The web service is not available."));
            continue;
        }
        pendingKind = kind;
        if (kind == ZefDownloadService::ProjectKind)
            webService->requestProjectList();
        else
            webService->requestScriptNodeList();
        return;
    }
    // A failed list says why in place of the completion; the other list's entries are shown.
    listErrors.removeDuplicates();
    filterDialog->setStatusMessage(
        listErrors.isEmpty() ? tr("Download completed") : listErrors.join(QLatin1Char(' ')));
    pendingKind = -1;
    webPhase = WebPhase::Idle;
    filterDialog->updateFinished();
    stopped = true;
}

void ZefFilterTool::onServiceListReceived(
    int kind, const QVariantMap &entries, const QString &errorText)
{
    if (webPhase != WebPhase::Listing || kind != pendingKind) {
        qDebug() << "ZefFilterTool: a list of kind" << kind << "came unasked; ignored.";
        return;
    }
    pendingKind = -1;
    if (kind == ZefDownloadService::ProjectKind)
        onZefmediaListReceived(entries, errorText);
    else
        onZEFScriptNodeListReceived(entries, errorText);
}

void ZefFilterTool::onZefmediaListReceived(const QVariantMap &entries, const QString &errorText)
{
    addUpdateEntries(ZefDownloadService::ProjectKind, entries, errorText);
    dequeueNextDownloadMethod();
}

void ZefFilterTool::onZEFScriptNodeListReceived(
    const QVariantMap &entries, const QString &errorText)
{
    addUpdateEntries(ZefDownloadService::ScriptNodeKind, entries, errorText);
    dequeueNextDownloadMethod();
}

void ZefFilterTool::addUpdateEntries(int kind, const QVariantMap &entries, const QString &errorText)
{
    if (!errorText.isEmpty())
        listErrors.append(errorText);
    // The map orders its keys: entries come in key order.
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        const QVariantMap record = entry.value().toMap();
        const QString version = record.value(QStringLiteral("version")).toString();
        const QString id = record.value(QStringLiteral("id")).toString();
        const QString uuid = record.value(QStringLiteral("uuid")).toString();
        // The uuid becomes a file name: only the uuid's own shape is taken.
        if (!ZefInstall::isInstallableUuid(uuid)) {
            qWarning().noquote() << "ZefFilterTool: the web service lists" << entry.key()
                                 << "with the uuid" << uuid << "which is no uuid; it is left out.";
            continue;
        }
        bool installed = false;
        QString localVersion;
        QIcon icon;
        if (kind == ZefDownloadService::ProjectKind) {
            if (LTTemplate *project = findTemplateByUuid(uuid)) {
                installed = true;
                localVersion = project->version();
                icon = QIcon(project->objectIcon());
            }
        } else if (ZEFScriptNode *record = findScriptByUuid(uuid)) {
            installed = true;
            localVersion = record->version();
        }
        if (installed && VAZevir::compareVersionTexts(version, localVersion) <= 0)
            continue;
        auto *item = new QTreeWidgetItem();
        item->setText(0, entry.key());
        item->setIcon(0, icon);
        item->setText(1, version);
        item->setText(2, installed ? localVersion : QStringLiteral("-"));
        item->setCheckState(3, Qt::Checked);
        item->setData(0, UuidRoleId, uuid);
        item->setData(0, NodeTypeRoleId, kind);
        item->setData(0, NodeIdRoleId, id);
        filterDialog->addFilterUpdatesItem(item);
        updateItems.append(item);
    }
}

void ZefFilterTool::install()
{
    filterDialog->setStatusMessage(tr("Installing..."));
    installIndex = 0;
    stopped = false;
    installFailures.clear();
    pendingKind = -1;
    webPhase = WebPhase::Installing;
    installNext();
}

void ZefFilterTool::installNext()
{
    while (!stopped && installIndex < updateItems.size()) {
        QTreeWidgetItem *item = updateItems.at(installIndex);
        const QString uuid = item->data(0, UuidRoleId).toString();
        if (item->checkState(3) != Qt::Checked) {
            ++installIndex;
            continue;
        }
        // An installed project listed for a newer version is downloaded and replaces its file.
        // An entry of no known kind is left out, so that the sequence still ends.
        bool isNumber = false;
        const int kind = item->data(0, NodeTypeRoleId).toInt(&isNumber);
        if (!isNumber
            || (kind != ZefDownloadService::ProjectKind
                && kind != ZefDownloadService::ScriptNodeKind)) {
            qWarning() << "ZefFilterTool: the update entry" << item->text(0)
                       << "is of no known kind; it is left out.";
            ++installIndex;
            continue;
        }
        const QString name = item->text(0);
        filterDialog->setStatusMessage(tr("Installing ") + name);
        if (!webService) {
            const QString failure = tr("Installing %1 failed: %2.")
                                        .arg(name, tr("The web service is not available."));
            installFailures.append(failure);
            filterDialog->setStatusMessage(failure);
            ++installIndex;
            continue;
        }
        pendingKind = kind;
        pendingUuid = uuid;
        pendingName = name;
        if (kind == ZefDownloadService::ProjectKind)
            webService->downloadProject(uuid, item->text(1));
        else
            webService->downloadScriptNode(
                item->data(0, NodeIdRoleId).toString(), uuid, item->text(1));
        return;
    }
    finishInstall();
}

void ZefFilterTool::finishInstall()
{
    pendingKind = -1;
    webPhase = WebPhase::Idle;
    stopped = true;
    filterDialog->setStatusMessage(tr("Installation is complete"));
    filterDialog->installFinished();
    updateItems.clear();
    loadLocal();
    // The update dialog has closed: what could not be installed is said once.
    if (!installFailures.isEmpty()) {
        OVUserPrompts::message(
            nullptr, QMessageBox::Warning, tr("Download"), installFailures.join(QLatin1Char('\n')));
    }
}

void ZefFilterTool::onServiceDownloadReceived(int kind, const QString &uuid,
    const QByteArray &xmlContent, bool hasRecord, const QString &errorText)
{
    if (webPhase != WebPhase::Installing || kind != pendingKind) {
        qDebug() << "ZefFilterTool: a download of" << uuid << "came unasked; ignored.";
        return;
    }
    pendingKind = -1;
    if (kind == ZefDownloadService::ProjectKind)
        zefmediaXMLDownloadReceived(xmlContent, hasRecord, errorText);
    else
        zefScriptNodeXMLDownloadReceived(xmlContent, hasRecord, errorText);
}

void ZefFilterTool::zefmediaXMLDownloadReceived(
    const QByteArray &xmlContent, bool hasRecord, const QString &errorText)
{
    installDownloaded(false, xmlContent, hasRecord, errorText);
    ++installIndex;
    installNext();
}

void ZefFilterTool::zefScriptNodeXMLDownloadReceived(
    const QByteArray &xmlContent, bool hasRecord, const QString &errorText)
{
    installDownloaded(true, xmlContent, hasRecord, errorText);
    ++installIndex;
    installNext();
}

void ZefFilterTool::installDownloaded(
    bool scriptNode, const QByteArray &xmlContent, bool hasRecord, const QString &errorText)
{
    // The file is named by the uuid that was asked for, never by what the reply says.
    const QString uuid = pendingUuid;
    QString reason;
    QString target;
    if (!hasRecord) {
        reason = errorText.isEmpty() ? tr("the web service sent no file") : errorText;
    } else if (ZefInstall::contentAcceptable(
                   scriptNode, xmlContent, uuid, rootGraph.get(), &reason)) {
        // An installed entry is replaced in its own file, whatever its name; a new one is named
        // by its uuid.
        const QString folder = scriptNode ? ScriptsLocation() : TemplatesLocation();
        QString installedName;
        if (scriptNode) {
            if (ZEFScriptNode *record = findScriptByUuid(uuid))
                installedName = record->uuid();
        } else if (LTTemplate *project = findTemplateByUuid(uuid)) {
            installedName = QFileInfo(project->fileName()).fileName();
        }
        target = installedName.isEmpty() ? ZefInstall::targetPath(folder, uuid, &reason)
                                         : ZefInstall::fileInFolder(folder, installedName, &reason);
    }
    if (!target.isEmpty()) {
        // Code from the web runs only with the user's consent; marked before it is on disk.
        if (scriptNode)
            VEDoriro::ScriptConsent::markDownloaded(uuid);
        if (VAZevir::writeFileAtomically(target, xmlContent, &reason))
            return;
    }
    const QString failure = tr("Installing %1 failed: %2.").arg(pendingName, reason);
    qWarning().noquote() << "ZefFilterTool:" << failure;
    installFailures.append(failure);
    filterDialog->setStatusMessage(failure);
}

void ZefFilterTool::cancel()
{
    if (stopped)
        filterDialog->closeUpdateDialog();
    stopped = true;
}

void ZefFilterTool::debug_scriptError(QString) { }

void ZefFilterTool::debug_scriptDebug(QString) { }
