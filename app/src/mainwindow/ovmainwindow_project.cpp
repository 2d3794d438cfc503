// The main window's project files: saving and opening the root scene graph, the save question
// and the list of recently used project files. The file format itself lives in ovprojectfile.h;
// here the scene is taken apart into a document and put together from one.
//
// A file is read, decoded and parsed completely before anything of the open scene is touched,
// so a file that cannot be opened costs the user nothing but a warning. Writing goes through a
// temporary file that replaces the target only when everything was written.
//
// An open reads, inflates and parses the file on a thread of its own while the window's thread
// turns its event loop under the modal progress dialog, which repaints and shows its status line:
// on the window's thread a 10,000-word scene's file took about 4 s to read and parse without a
// single event. The busy flag holds throughout, so the project commands and the window's close
// are refused meanwhile. The worker gets the bytes and the document to itself and touches nothing
// of the window or the scene; the scene's load stays on the window's thread. A save stores the
// scene into its document on the window's thread, then makes the document's text, compresses it
// and writes it on a worker in the same way.
//
// What a project file's document, text and bytes leave freed is about twice what the scene made
// of it needs (a 10,000-word scene's open kept 3.6 GiB above the start instead of 1.1, and its
// save 3.5 where the scene held 1.1): the open and the save give it back after their end, about
// 300 ms at 10,000 words (30 ms at 1,000).

#include "ovmainwindow.h"

#include "ltui_userprompts.h"
#include "ovcore.h"
#include "ovnodegraphiocallbacks.h"
#include "ovprogressdialog.h"
#include "ovprojectfile.h"
#include "ovwindowwork.h"

#include "ltparam.h"

#include "ltf_ngobject.h"

#include "ltu_memorypolicy.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "ltn_nodepublisher.h"
#include "lton_nodegraph.h"

#include "painttool.h"

#include <QAction>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace {

const QString lastProjectLocationKey = QStringLiteral("lastProjectLocation");
const QString recentFileListKey = QStringLiteral("recentFileList");
// The recent-file menu shows this many entries, and the setting keeps no more.
constexpr int maxRecentFiles = 5;

// Sets a flag for its lifetime and gives it back its value at the end, also on an early return.
class FlagGuard
{
public:
    explicit FlagGuard(bool &flag)
        : m_flag(flag)
        , m_previous(flag)
    {
        m_flag = true;
    }
    ~FlagGuard() { m_flag = m_previous; }
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    bool &m_flag;
    bool m_previous;
};

// How long the refusal stays in the status bar.
constexpr int busyMessageMs = 5000;

} // namespace

QString OVMainWindow::projectBusyText()
{
    return tr("A project file is being read or written; please wait until it is done.");
}

bool OVMainWindow::refuseWhileProjectFileBusy()
{
    if (!projectFileBusyFlag)
        return false;
    showStatusMessage(projectBusyText(), busyMessageMs);
    return true;
}

bool OVMainWindow::saveNodeGraph(LTOVNodes::OVNodeGraph *graph, QString fileName)
{
    if (!graph || !core)
        return false;
    if (refuseWhileProjectFileBusy())
        return false;

    if (fileName.isEmpty()) {
        QSettings settings;
        const QString location = settings.value(lastProjectLocationKey, QString()).toString();
        // The setting holds the last project's own path; the dialog starts in its folder. An
        // empty setting stands for the working folder; an absolute scene name wins over both.
        QString folder = QDir::currentPath();
        if (!location.isEmpty()) {
            const QFileInfo info(location);
            folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        }
        const QString proposed = QDir(folder).filePath(core->name() + QStringLiteral(".ovg"));
        fileName = OVUserPrompts::saveFileName(
            this, tr("Save Project"), proposed, tr("Ovaldra 3D Graph (*.ovg)"));
        if (!fileName.isEmpty())
            settings.setValue(lastProjectLocationKey, QFileInfo(fileName).absoluteFilePath());
    }
    if (fileName.isEmpty())
        return false;
    if (!fileName.endsWith(QStringLiteral(".ovg"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".ovg");

    // From here on the store's progress dialog processes events: a timer's change of the scene
    // may come in before the store has read it or after, so a change meanwhile leaves the scene
    // modified.
    FlagGuard busy(projectFileBusyFlag);
    const quint64 modificationsBefore = core->modificationCount();
    QString reason;
    bool written = false;
    {
        // The store makes and frees small blocks by the million among the document's: with
        // glibc's fast lists each repaint of the progress dialog (which asks for a large block)
        // merged those freed since the last one (malloc_consolidate), a quarter of the save's
        // time. Without them a 10,000-word scene saves in about 10.7 s against 13.2, its longest
        // wait 2.9 s against 4.9 (1,000 words: 1.1 s against 1.4, 0.3 s against 0.5). The fast
        // lists come back when the dialog has gone, on every way out of this block.
        const VAZevir::ScopedBulkRelease bulk;
        std::unique_ptr<OVProgressDialog> progress(new OVProgressDialog(this, true));
        progress->setWindowTitle(tr("Saving Project File"));
        progress->started();

        std::unique_ptr<QDomDocument> document;
        {
            OVNodeGraphIOCallbacks callbacks(core, false, true);
            LTNodes::NodeGraphStoreCallback registration(graph, &xmlStoreCallback, &callbacks);

            int nodeCount = 0;
            int secondCount = 0;
            for (LTNGObject *object : core->objectList())
                object->getTotalNodesCount(nodeCount, secondCount);
            progress->statusChanged(tr("Saving Graph of %1 Nodes...").arg(nodeCount));
            callbacks.setProgressDialog(progress.get(), nodeCount);

            document.reset(graph->store(true));
            if (!document)
                return false;

            progress->statusChanged(tr("Saving Render Settings..."));
            QDomElement root = document->lastChildElement();
            core->storeSceneSettings(*document, root);
        }

        // The document's text, its release, the compression and the write touch nothing of the
        // scene or the window: they run away from the window's thread, which went 2.3 s (2.9 s
        // in plain text) without an event for them on a 10,000-word scene, into blocks of the
        // window's thread.
        progress->statusChanged(tr("Processing XML Structure..."));
        QByteArray text = blockOfThisThread();
        runAwayFromTheWindow([&text, &document]() {
            OVProjectFile::documentText(*document, &text);
            document.reset();
        });

        const OVProjectFile::Encoding encoding = OVProjectFile::encodingFromSettings();
        if (encoding == OVProjectFile::Compressed)
            progress->statusChanged(tr("Compressing..."));
        QByteArray bytes = blockOfThisThread();
        runAwayFromTheWindow([&text, &bytes, &written, &reason, encoding, fileName]() {
            written = OVProjectFile::encode(text, encoding, &bytes, &reason)
                && OVProjectFile::write(fileName, bytes, &reason);
        });
    }
    releaseFreedMemoryLater(core);
    if (!written) {
        OVUserPrompts::message(this, QMessageBox::Warning, tr("Ovaldra 3D"),
            tr("The project could not be saved to \"%1\":\n%2").arg(fileName, reason),
            QMessageBox::Ok);
        return false;
    }

    addFileToRecentFileList(fileName);
    core->setName(fileName);
    if (core->modificationCount() == modificationsBefore)
        core->setModified(false);
    core->setHasBeenSaved(true);
    return true;
}

void OVMainWindow::openNodeGraph(LTOVNodes::OVNodeGraph *graph, QString fileName)
{
    if (!graph || !core)
        return;
    if (refuseWhileProjectFileBusy())
        return;

    if (fileName.isEmpty()) {
        QSettings settings;
        const QString location = settings.value(lastProjectLocationKey, QString()).toString();
        fileName = OVUserPrompts::openFileName(
            this, tr("Open Graph"), location, tr("Ovaldra 3D Graph (*.ovg);; Wordstage (*.wdsg)"));
        if (!fileName.isEmpty())
            settings.setValue(lastProjectLocationKey, QFileInfo(fileName).absoluteFilePath());
    }
    if (fileName.isEmpty())
        return;

    // The whole file is read, decoded and parsed before the scene is reset: one that does not
    // read leaves the open scene as it is, modified or not.
    QDomDocument document;
    {
        // The read's progress dialog processes events too.
        FlagGuard busy(projectFileBusyFlag);
        std::unique_ptr<OVProgressDialog> progress(new OVProgressDialog(this, true));
        progress->setWindowTitle(tr("Opening Project File"));
        progress->started();
        // The file is read, then decoded and parsed, away from the window's thread; the status
        // line names the second part once the leading bytes tell what it is.
        QByteArray bytes;
        QString reason;
        bool read = false;
        runAwayFromTheWindow([&bytes, &reason, &read, fileName]() {
            read = OVProjectFile::readFile(fileName, &bytes, &reason);
        });
        if (read) {
            progress->statusChanged(
                OVProjectFile::isPlainText(bytes) ? tr("Reading...") : tr("Decompressing..."));
            runAwayFromTheWindow([&bytes, &reason, &read, &document]() {
                QByteArray text;
                read = OVProjectFile::decode(bytes, &text, &reason)
                    && OVProjectFile::parse(text, &document, &reason);
                bytes = QByteArray();
            });
        }
        progress.reset();
        if (!read) {
            OVUserPrompts::message(this, QMessageBox::Warning, tr("Ovaldra 3D"),
                tr("The project \"%1\" could not be opened:\n%2").arg(fileName, reason),
                QMessageBox::Ok);
            return;
        }
    }

    // Not busy while the reset may ask to save the scene first: that save is the user's.
    if (!clear(true))
        return;

    FlagGuard busy(projectFileBusyFlag);
    std::unique_ptr<OVProgressDialog> progress(new OVProgressDialog(this, true));
    progress->setWindowTitle(tr("Opening Project File"));
    progress->started();

    PaintTool *paintTool = core->paintTool();
    if (paintTool)
        paintTool->setLoadingMode(true);
    core->setBlockSceneWindowsUpdate(true);

    QList<LTNGObject *> created;
    progress->statusChanged(tr("Loading..."));
    const bool loadedWhole = core->loadScene(document.documentElement(), &created, progress.get());
    if (!loadedWhole) {
        OVUserPrompts::message(this, QMessageBox::Warning, tr("Ovaldra 3D"),
            tr("Node graph load failed"), QMessageBox::Ok);
    }
    progress->statusChanged(tr("Finishing..."));
    progress->completePercentChanged(1.0, 1.0);

    // A load that stopped early leaves out the nodes after the one it could not read: saved over
    // its file the scene would drop them from it, so it counts as never saved and a save asks
    // for a file first.
    core->setName(fileName);
    core->setModified(false);
    core->setHasBeenSaved(loadedWhole);
    addFileToRecentFileList(fileName);

    core->setBlockSceneWindowsUpdate(false);

    // The camera's object is the one the core made undeletable.
    for (LTNGObject *object : created) {
        if (!object->canBeDeleted()) {
            core->setSelectedObject(object);
            break;
        }
    }

    if (paintTool)
        paintTool->setLoadingMode(false);
    core->updateAfterChangingGraph(nullptr);
    core->updateAndSync();
    core->setModified(false);

    // The parsed document goes with the load's end, and its freed memory is given back. It was
    // parsed on the worker, so its blocks belong to the heap arena of that thread, which nothing
    // allocates from afterwards: freed onto glibc's fast lists they stayed there until the release
    // merged them all at once (2.8 s at 10,000 words, against 0.3 s for a document of the window's
    // thread). Freed without the fast lists they are merged as they go, and the top of that arena's
    // heap goes back as it frees (the release below leaves it alone). The free takes seconds on
    // a large scene, so it runs away from the window's thread as well, the views drawing the scene
    // meanwhile under the progress dialog: nothing of the scene refers to the document.
    runAwayFromTheWindow([&document]() {
        const VAZevir::ScopedBulkRelease bulk;
        const VAZevir::ScopedTopRelease top;
        document = QDomDocument();
    });
    releaseFreedMemoryLater(core);
}

void OVMainWindow::sceneLoaded()
{
    for (LTParam *panel : {renderSettingsPanel, animationSettingsPanel, worldSettingsPanel}) {
        if (panel)
            panel->applyParamStateToUI();
    }
    if (snapSettingsPanel)
        snapSettingsPanel->applyParamStateToUI();
}

bool OVMainWindow::maybeSaveNodeGraph()
{
    const QString sceneName = QFileInfo(core->name()).baseName();
    const QMessageBox::StandardButton answer
        = OVUserPrompts::message(this, QMessageBox::Warning, tr("Ovaldra 3D"),
            tr("The current scene \"%1\" has been modified.\n\nDo you want to save your changes ?")
                .arg(sceneName),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    switch (answer) {
    case QMessageBox::Save:
        return saveNodeGraph(
            core->tracer()->graph(), core->hasBeenSaved() ? core->fileName() : QString());
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void OVMainWindow::openAndSetupProject(const QString &fileName)
{
    m_projectOpenRequests.append(fileName);
    openNodeGraph(core->tracer()->graph(), fileName);
}

void OVMainWindow::openRecentFile()
{
    // A recent file that is gone warns like any file that cannot be read; its entry stays.
    if (auto *action = qobject_cast<QAction *>(sender()))
        openNodeGraph(core->tracer()->graph(), action->data().toString());
}

void OVMainWindow::addFileToRecentFileList(const QString &fileName)
{
    QSettings settings;
    QStringList files = settings.value(recentFileListKey).toStringList();
    files.removeAll(fileName);
    files.prepend(fileName);
    while (files.size() > maxRecentFiles)
        files.removeLast();
    settings.setValue(recentFileListKey, files);
    updateRecentFileActions();
}

void OVMainWindow::updateRecentFileActions()
{
    const QStringList files = QSettings().value(recentFileListKey).toStringList();
    const int shown = qMin(files.size(), maxRecentFiles);
    for (int i = 0; i < maxRecentFiles; ++i) {
        QAction *action = recentFileActions[i];
        if (!action)
            continue;
        if (i < shown) {
            action->setText(tr("&%1 %2").arg(i + 1).arg(QFileInfo(files[i]).baseName()));
            action->setData(files[i]);
            action->setVisible(true);
        } else {
            action->setVisible(false);
        }
    }
}
