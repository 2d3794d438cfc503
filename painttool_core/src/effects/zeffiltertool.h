#pragma once

// The paint-editor tool that applies image-effect projects to the painted image: installed
// projects (template files in the storage folder's "/templates", filters and effects) and a local
// project file opened once. The dialog previews the current image through the selected project
// on a 320 x 320 copy; OK renders the full image on the render thread under a progress dialog
// and commits the result to the current layer as one undo step named after the graph. The filter
// browser lists the installed projects as actions and previews them on its own chain.
//
// Ownership: the tool owns the root graph (the graphs of installed projects are its children),
// the dialog, the templates and script-node records of every load (entries of earlier loads are
// retired, no longer found, and kept until the tool ends, as panels, graphs and handlers may
// still use them), the local projects' graphs and the settings panel. The script-node handlers
// of the installed projects are replaced at every load: those of earlier loads are deleted (their
// nodes then pass their input through), those of a graph the final render still runs once the
// render has ended. Interface thread only; the final render runs on the renderer's thread and
// the tool leaves sourceImage and resultImage alone until that thread has ended.
//
// Download and install: the update dialog asks the web service (through ZefDownloadService, not
// owned; none set: "The web service is not available.") for the lists of projects and script
// nodes, lists what is new or newer, and installs the ticked entries one after the other into the
// storage folders, then loads the installed projects again. One request is in flight at a time;
// replies that were not asked for are ignored.

#include "filters/filterspackpreviewtool.h"
#include "base/tool.h"
#include "effects/zefdownloadservice.h"
#include "effects/zeffilterrenderer.h"

#include <ltn_nodepublisher.h>

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QQueue>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class LTNGObject;
class LTParamAtom;
class LTParamCrucial;
class LTTemplate;
class QBuffer;
class QProgressDialog;
class QTreeWidgetItem;
class ZEFScriptNode;
class ZEFScriptNodeHandler;
class ZefFilterDialog;

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

namespace LTZEFNodes {
class ZEFNodeGraph;
} // namespace LTZEFNodes

// Template types of installed projects.
inline const QString ZEFFilterType = QStringLiteral("Filter");
inline const QString ZEFEffectType = QStringLiteral("Special FX");

class ZefFilterTool : public CanvasTool, public LTNodes::NodeSubscriber, public FiltersPackPreviewTool
{
    Q_OBJECT
public:
    static inline const QString UUID = QStringLiteral("c1f8f657-aa96-446a-ad55-e32d174baa7b");
    static inline const QSize PrevireSize = QSize(320, 320);
    static constexpr int UuidRoleId = 256;
    static constexpr int GraphPointerRoleId = 257;
    static constexpr int NodeTypeRoleId = 258;
    static constexpr int NodeIdRoleId = 259;
    // Time budgets of the passes that run on the interface thread, by default; read at every pass.
    // Tests that check what a preview shows, rather than its budget, lengthen the dialog's (a
    // sanitized build on a busy machine may not finish a script node's preview in two seconds).
    static constexpr int DialogPreviewBudgetMSec = 2000;
    static constexpr int BrowserPreviewBudgetMSec = 500;
    static int dialogPreviewBudget();
    static void setDialogPreviewBudget(int milliseconds);

    explicit ZefFilterTool(QObject *parent = nullptr);
    ~ZefFilterTool() override;

    // The storage folder's project and script-node folders.
    static QString TemplatesLocation();
    static QString ScriptsLocation();

    QString toolName() const override;
    QPixmap toolIcon() const override;
    QString uuid() const override { return UUID; }
    void setup(ToolHandler *handler) override;
    ActionList toolActions() override;
    void onDeactivate() override;
    void setCanvas(PaintChain *chain) override { canvas = chain; }
    void notify(LTNodes::Node *node, Event event) override;
    void setPreviewCanvas(PaintChain *chain) override { previewCanvas = chain; }
    QString category() const { return QStringLiteral("Filters"); }

    // 1 for a filter, 2 for an effect, 0 for any other type.
    static int projectKind(const LTTemplate *project);

    // First loaded (current load) entry whose uuid matches ignoring case; null when none.
    LTTemplate *findTemplateByUuid(const QString &uuid) const;
    ZEFScriptNode *findScriptByUuid(const QString &uuid) const;
    bool isRegisteredTemplate(const QString &uuid) const { return findTemplateByUuid(uuid); }
    bool isRegisteredScript(const QString &uuid) const { return findScriptByUuid(uuid); }
    // The graph of the dialog's current item: an installed project's, else a local project's.
    LTZEFNodes::ZEFNodeGraph *getCurrentGraph() const;

    // Reads the installed script nodes and projects again.
    void loadLocal();
    // The graphs of the dialog's current item and of the local projects drop the buffers of
    // their last pass (the next preview or render sets them up again), and the keep of freed pass
    // buffers goes back to the system; nothing while a render runs. Made after every render and
    // when a document closes.
    void releasePassBuffers();
    // The hidden dialog lets go of its preview, a reduced picture of the document it was shown
    // for (its next showing makes the preview anew). For a document that closes.
    void dropDialogPreview();

    // For the editor and the tests.
    ZefFilterDialog *dialog() const { return filterDialog.get(); }
    QProgressDialog *progress() const { return progressDialog; }
    ZEfFilterRenderer *filterRenderer() { return &renderer; }
    LTParamCrucial *settings() const { return settingsPanel; }
    const QList<LTTemplate *> &loadedTemplates() const { return templates; }
    const QList<ZEFScriptNode *> &loadedScriptNodes() const { return scriptNodes; }

    // The web service of the update dialog; not owned, null: not available.
    void setDownloadService(ZefDownloadService *service);
    ZefDownloadService *downloadService() const { return webService.data(); }
    // The update entries in list order (the items belong to the update list), and whether the
    // sequence is stopped or finished.
    const QList<QTreeWidgetItem *> &updateEntries() const { return updateItems; }
    bool isStopped() const { return stopped; }

signals:
    void filtersListChanged();
    void scriptErrorText(QString text);
    void scriptDebugText(QString text);
    void clearLogs();

public slots:
    void showFiltersDialog();
    void showEffectsDialog();
    void showSpecifiedFilterDialog(QString uuid);
    void showDialog();
    void apply();
    void apply(LTZEFNodes::ZEFNodeGraph *nodeGraph, bool separateThread);
    void onApplyLocalProject();
    void onLoadLocalZefProject(QString filename);
    void onFilterActionTriggered();
    void onCurrentFilterChanged();
    // The end of the render job numbered job; that of any job but the last one started here
    // (its end delivered after the next had begun) is ignored.
    void onRendererFinished(int job);
    void onAddParamUndo(LTParamAtom *atom, QBuffer *snapshot);
    void showUpdateFiltersDialog();
    // The download and install sequence (see the opening comment).
    void updateAll();
    void dequeueNextDownloadMethod();
    void onZefmediaListReceived(const QVariantMap &entries, const QString &errorText);
    void onZEFScriptNodeListReceived(const QVariantMap &entries, const QString &errorText);
    void install();
    void installNext();
    void zefmediaXMLDownloadReceived(
        const QByteArray &xmlContent, bool hasRecord, const QString &errorText);
    void zefScriptNodeXMLDownloadReceived(
        const QByteArray &xmlContent, bool hasRecord, const QString &errorText);
    // Stops the sequence; when it is stopped already, closes the update dialog.
    void cancel();
    void debug_scriptError(QString text);
    void debug_scriptDebug(QString text);

private:
    void updatePreviewForDialog();
    void dropSettingsPanel();
    void retireLoaded();
    // Binds every script node of graph and its sub-graphs that names an installed script node
    // ("ZEFScriptNodeUuid") through a handler, kept under pass (the graph whose passes run it);
    // the names (or uuids) of those that stay unbound.
    // load: the number of the load of the installed projects that graph belongs to, 0 for a
    // local project.
    QStringList bindScriptNodes(
        LTNodes::NodeGraph *graph, LTZEFNodes::ZEFNodeGraph *pass, int load);
    // Deletes the handlers of earlier loads of the installed projects but those of the graph a
    // render still runs or has yet to report on (see the opening comment).
    void retireInstalledHandlers();
    // Whether a handler bound in graph (or its sub-graphs) stopped a run of the last pass.
    bool scriptRunStopped(LTZEFNodes::ZEFNodeGraph *graph) const;
    void abortScriptRuns(LTZEFNodes::ZEFNodeGraph *graph);
    // Whether no render runs (it is not waited for: the render thread shares the pictures).
    bool renderEnded();
    // The download side: replies routed by kind, the entries of one list, one installed file.
    void onServiceListReceived(int kind, const QVariantMap &entries, const QString &errorText);
    void onServiceDownloadReceived(int kind, const QString &uuid, const QByteArray &xmlContent,
        bool hasRecord, const QString &errorText);
    void addUpdateEntries(int kind, const QVariantMap &entries, const QString &errorText);
    void installDownloaded(
        bool scriptNode, const QByteArray &xmlContent, bool hasRecord, const QString &errorText);
    void finishInstall();

    PaintChain *canvas = nullptr;
    PaintChain *previewCanvas = nullptr;
    std::unique_ptr<LTZEFNodes::ZEFNodeGraph> rootGraph;
    ActionList menuActions;
    ActionList filterActions;
    QList<LTTemplate *> templates;
    QList<ZEFScriptNode *> scriptNodes;
    std::unique_ptr<ZefFilterDialog> filterDialog;
    QProgressDialog *progressDialog = nullptr;
    ZEfFilterRenderer renderer;
    LTParamCrucial *settingsPanel = nullptr;
    QImage sourceImage;
    QImage resultImage;
    // The canvas picture whose pixels sourceImage reads in place during a final render (an opaque
    // layer's); null otherwise.
    QImage renderSource;
    // The picture of the last browser preview: the graph it was given to keeps it as its source
    // (its nodes' thumbnails read it) until it is set up on another one.
    QImage browserImage;

    // A handler of a script node, the graph whose passes run it, and the load of the installed
    // projects it belongs to (replaced at the next load), 0 for a local project's (kept).
    struct BoundHandler
    {
        LTZEFNodes::ZEFNodeGraph *pass;
        ZEFScriptNodeHandler *handler;
        int load;
    };

    // Retired entries of earlier loads, and the local projects with their handlers.
    QList<LTTemplate *> retiredTemplates;
    QList<ZEFScriptNode *> retiredScriptNodes;
    QList<LTZEFNodes::ZEFNodeGraph *> localGraphs;
    // The scene object whose nodes' crucial parameters a local project's settings panel shows (one
    // of ownedObjects), by project graph.
    QHash<const LTZEFNodes::ZEFNodeGraph *, LTNGObject *> localSettings;
    QList<LTZEFNodes::ZEFNodeGraph *> installedGraphs;
    QList<LTNGObject *> ownedObjects;
    QList<BoundHandler> handlers;
    int loadNumber = 0;
    LTZEFNodes::ZEFNodeGraph *renderGraph = nullptr;
    // The number of the render job whose end is awaited (see ZEfFilterRenderer), 0: none.
    int renderJob = 0;

    // The download side. downloadQueue holds the kinds of the lists still to ask for;
    // pendingKind is the kind whose reply is awaited (-1: none), in the phase that asked.
    enum class WebPhase { Idle, Listing, Installing };
    QPointer<ZefDownloadService> webService;
    QQueue<int> downloadQueue;
    int installIndex = 0;
    QList<QTreeWidgetItem *> updateItems;
    bool stopped = true;
    WebPhase webPhase = WebPhase::Idle;
    int pendingKind = -1;
    QString pendingUuid;
    QString pendingName;
    QStringList listErrors;
    QStringList installFailures;
};
