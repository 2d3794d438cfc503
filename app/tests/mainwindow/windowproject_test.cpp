// The main window's project files: the names files get, both encodings on disk, a scene saved
// and opened again (nested objects, keyframes, tracer and snap settings, the render range), the
// file dialogs and where they start, hostile files that must leave the open scene untouched, a
// save that fails, the save question, the recent-file list with its five menu entries, the
// window's title (window title and the menu bar's title) after the commands that name the scene,
// and the project commands refused while a file is read or written, the window's events running
// while a file is read or written, and a change made meanwhile left modified.

#include "windowtestsupport.h"

#include "coretestsupport.h"
#include "filesizelimit.h"
#include "recordingprompts.h"
#include "windowworkhold.h"

#include "ovcore.h"
#include "ovprogressdialog.h"
#include "ovprojectfile.h"

#include "ltf_ngobject.h"
#include "ltu_memorypolicy.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"

#include "base/coremouseeventfilter.h"
#include "painttool.h"

#include <QAction>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoCommand>
#include <QUndoStack>
#include <QWindow>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using LTOVNodes::OVNodeGraph;

const QString compressKey = QStringLiteral("General::DontCompressProjectFiles");
const QString recentKey = QStringLiteral("recentFileList");
const QString locationKey = QStringLiteral("lastProjectLocation");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The XML text a project file holds, either encoding.
QByteArray projectText(const QString &path)
{
    QByteArray text;
    QString reason;
    EXPECT_TRUE(OVProjectFile::decode(fileBytes(path), &text, &reason)) << qPrintable(reason);
    return text;
}

// The object graphs a project file holds in its root graph (the camera's among them); -1 for a
// file that does not read.
int storedObjectGraphs(const QString &path)
{
    QDomDocument document;
    QString reason;
    if (!OVProjectFile::read(path, &document, &reason)) {
        ADD_FAILURE() << qPrintable(reason);
        return -1;
    }
    int count = 0;
    const QDomElement nodes = document.documentElement().firstChildElement(QStringLiteral("nodes"));
    for (QDomElement graph = nodes.firstChildElement(QStringLiteral("graph")); !graph.isNull();
         graph = graph.nextSiblingElement(QStringLiteral("graph")))
        ++count;
    return count;
}

quint32 bigEndianAt(const QByteArray &bytes, int offset)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData() + offset);
    return (quint32(data[0]) << 24) | (quint32(data[1]) << 16) | (quint32(data[2]) << 8)
        | quint32(data[3]);
}

QStringList recentList()
{
    return QSettings().value(recentKey).toStringList();
}

class WindowProject : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        ASSERT_NE(buildWindow(), nullptr);
        runPendingEvents();
        core = window->core;
        ASSERT_NE(core, nullptr);
        root = core->tracer()->graph();
        ASSERT_NE(root, nullptr);
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    // The names of the root graph's object graphs, in order.
    QStringList objectNames() const
    {
        QStringList names;
        for (LTNGObject *object : core->objectList())
            names.append(object->nodeGraph() ? object->nodeGraph()->name() : QString());
        return names;
    }

    // A modified scene named after an earlier save to old.ovg, with one object and an undo
    // history of one step: what a failed save or open must leave as it is.
    void makeSavedModifiedScene()
    {
        ASSERT_NE(addObject(QStringLiteral("Keep")), nullptr);
        ASSERT_TRUE(window->saveNodeGraph(root, path(QStringLiteral("old.ovg"))));
        core->undoStack()->push(new NoteCommand());
        core->setModified(true);
        ASSERT_EQ(core->undoStack()->count(), 1);
    }

    // Writes bytes as they are into a file of the folder; returns its path.
    QString fileWith(const QString &name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return file.fileName();
    }

    // What the project commands did when tried while a file was read or written.
    struct Attempt
    {
        bool closed = true;
        QString message;
        int prompts = -1;
    };

    // The status line of the window's progress dialog that shows; empty when none shows.
    QString progressStatus() const
    {
        QString status;
        for (OVProgressDialog *dialog : window->findChildren<OVProgressDialog *>()) {
            if (!dialog->isVisible())
                continue;
            if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("statusLabel")))
                status = label->text();
        }
        return status;
    }

    // That the project commands and the close were refused with the busy text, asking nothing.
    static void expectRefused(const Attempt &attempt)
    {
        EXPECT_FALSE(attempt.closed);
        EXPECT_EQ(attempt.message, OVMainWindow::projectBusyText());
        EXPECT_EQ(attempt.prompts, 0);
    }

    // Tries New, Open, Save, Save As, Save Inc. and the window's close once each.
    Attempt tryProjectCommands()
    {
        Attempt attempt;
        window->statusBar()->clearMessage();
        window->ui.actionNew->trigger();
        window->ui.actionOpen->trigger();
        window->ui.actionSave->trigger();
        window->ui.actionSaveAs->trigger();
        window->ui.actionSaveInc->trigger();
        attempt.closed = window->close();
        attempt.message = window->statusBar()->currentMessage();
        attempt.prompts = prompts->prompts().size();
        return attempt;
    }

    QTemporaryDir folder;
    OVCore *core = nullptr;
    OVNodeGraph *root = nullptr;
};

using Clock = std::chrono::steady_clock;
// How long a held-back read waits for an event of the window's thread: on the window's thread
// itself the wait can only end this way.
constexpr std::chrono::seconds stallLimit {3};

} // namespace

// --- Saving -------------------------------------------------------------------------------------

TEST_F(WindowProject, SavedFilesEndInOvgInAnyCase)
{
    struct Case
    {
        const char *given;
        const char *written;
        const char *sceneName; // the path without its complete suffix
    };
    const std::vector<Case> cases = {
        {"scene", "scene.ovg", "scene"},
        {"loud.OVG", "loud.OVG", "loud"},
        {"mixed.OvG", "mixed.OvG", "mixed"},
        {"word.wdsg", "word.wdsg.ovg", "word"},
    };
    for (const Case &c : cases) {
        const QString given = path(QString::fromLatin1(c.given));
        const QString written = path(QString::fromLatin1(c.written));
        ASSERT_TRUE(window->saveNodeGraph(root, given)) << c.given;
        EXPECT_TRUE(QFileInfo(written).isFile()) << c.given;
        EXPECT_EQ(core->name(), path(QString::fromLatin1(c.sceneName))) << c.given;
        EXPECT_EQ(recentList().value(0), written) << c.given;
    }
    // Only the listed files were written.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
        QStringList({QStringLiteral("loud.OVG"), QStringLiteral("mixed.OvG"),
            QStringLiteral("scene.ovg"), QStringLiteral("word.wdsg.ovg")}));
    EXPECT_TRUE(prompts->prompts().isEmpty());
}

// Save writes the file the scene came from, and Save Inc. numbers that file's name: a name with
// dots or another case than ".ovg" is the file's own. A Wordstage file opened is saved as a
// project beside it, never over it.
TEST_F(WindowProject, SaveAndSaveIncStartFromTheProjectFileItself)
{
    struct Case
    {
        const char *file; // saved, or opened when it is not a project file
        const char *saved; // what Save writes
        const char *inc; // what Save Inc. writes then
    };
    const std::vector<Case> cases = {
        {"house.v2.ovg", "house.v2.ovg", "house_01.v2.ovg"},
        {"loud.OVG", "loud.OVG", "loud_01.OVG"},
        {"plain.ovg", "plain.ovg", "plain_01.ovg"},
        {"word.v2.wdsg", "word.v2.ovg", "word_01.v2.ovg"},
    };
    for (const Case &c : cases) {
        const QString file = path(QString::fromLatin1(c.file));
        if (file.endsWith(QStringLiteral(".wdsg"))) {
            const QString project = path(QStringLiteral("for-wordstage.ovg"));
            ASSERT_TRUE(window->saveNodeGraph(root, project));
            ASSERT_TRUE(QFile::rename(project, file));
            window->openNodeGraph(root, file);
        } else {
            ASSERT_TRUE(window->saveNodeGraph(root, file));
        }
        const int graphs = storedObjectGraphs(file);
        const QByteArray fileBefore = fileBytes(file);

        ASSERT_NE(addObject(QStringLiteral("Saved")), nullptr);
        core->setModified(true);
        ASSERT_TRUE(window->ui.actionSave->isEnabled()) << c.file;
        window->ui.actionSave->trigger();
        const QString saved = path(QString::fromLatin1(c.saved));
        EXPECT_EQ(storedObjectGraphs(saved), graphs + 1) << c.file;
        if (saved != file)
            EXPECT_EQ(fileBytes(file), fileBefore) << c.file;

        ASSERT_NE(addObject(QStringLiteral("Incremented")), nullptr);
        core->setModified(true);
        window->ui.actionSaveInc->trigger();
        const QString inc = path(QString::fromLatin1(c.inc));
        EXPECT_EQ(storedObjectGraphs(inc), graphs + 2) << c.file;
        EXPECT_EQ(core->fileName(), inc) << c.file;
        EXPECT_EQ(storedObjectGraphs(saved), graphs + 1) << c.file;
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
        QStringList({QStringLiteral("house.v2.ovg"), QStringLiteral("house_01.v2.ovg"),
            QStringLiteral("loud.OVG"), QStringLiteral("loud_01.OVG"), QStringLiteral("plain.ovg"),
            QStringLiteral("plain_01.ovg"), QStringLiteral("word.v2.ovg"),
            QStringLiteral("word.v2.wdsg"), QStringLiteral("word_01.v2.ovg")}));
    EXPECT_TRUE(prompts->prompts().isEmpty());
}

// File > New after a save: the new scene has no file, so a change leaves Save off (Save As
// names one) and the scene counts as never saved.
TEST_F(WindowProject, NewAfterASaveLeavesTheNewSceneWithoutAFile)
{
    ASSERT_NE(addObject(QStringLiteral("Ball")), nullptr);
    ASSERT_TRUE(window->saveNodeGraph(root, path(QStringLiteral("saved.ovg"))));
    ASSERT_TRUE(core->hasBeenSaved());
    ASSERT_TRUE(window->on_actionNew_triggered());
    EXPECT_FALSE(core->hasBeenSaved());
    core->setModified(true);
    EXPECT_FALSE(window->ui.actionSave->isEnabled());
    EXPECT_TRUE(window->ui.actionSaveAs->isEnabled());
}

TEST_F(WindowProject, SaveCompressesUnlessTheSettingSaysNot)
{
    ASSERT_NE(addObject(QStringLiteral("Ball")), nullptr);
    core->setModified(true);
    core->undoStack()->push(new NoteCommand());

    // Absent: compressed. Bytes 0-3 are the size of the rest, bytes 4-7 the text's length.
    const QString compressed = path(QStringLiteral("compressed.ovg"));
    ASSERT_TRUE(window->saveNodeGraph(root, compressed));
    const QByteArray bytes = fileBytes(compressed);
    ASSERT_GT(bytes.size(), 8);
    EXPECT_EQ(bigEndianAt(bytes, 0), quint32(bytes.size() - 4));
    const QByteArray text = qUncompress(bytes.mid(4));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(bigEndianAt(bytes, 4), quint32(text.size()));
    EXPECT_TRUE(text.startsWith("<!DOCTYPE LathmereGraphNode"));

    // The save marks the scene saved and unmodified and empties the undo history.
    EXPECT_FALSE(core->isModified());
    EXPECT_TRUE(core->hasBeenSaved());
    EXPECT_EQ(core->undoStack()->count(), 0);

    QSettings().setValue(compressKey, false);
    const QString stillCompressed = path(QStringLiteral("still.ovg"));
    ASSERT_TRUE(window->saveNodeGraph(root, stillCompressed));
    EXPECT_EQ(
        bigEndianAt(fileBytes(stillCompressed), 0), quint32(fileBytes(stillCompressed).size() - 4));

    QSettings().setValue(compressKey, true);
    const QString plain = path(QStringLiteral("plain.ovg"));
    ASSERT_TRUE(window->saveNodeGraph(root, plain));
    const QByteArray plainBytes = fileBytes(plain);
    EXPECT_TRUE(plainBytes.startsWith("<!DOCTYPE LathmereGraphNode"));
    // The same scene gives the same text in both encodings.
    EXPECT_EQ(plainBytes, text);
}

TEST_F(WindowProject, SavedDocumentCarriesSettingsAndRangeAfterTheGraph)
{
    core->setRenderRangeStep(5, 40, 2);
    const QString file = path(QStringLiteral("range.ovg"));
    ASSERT_TRUE(window->saveNodeGraph(root, file));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(projectText(file)));
    const QDomElement graph = document.documentElement();
    EXPECT_EQ(document.doctype().name(), QStringLiteral("LathmereGraphNode"));
    EXPECT_EQ(graph.tagName(), QStringLiteral("graph"));
    EXPECT_EQ(graph.attribute(QStringLiteral("renderRangeStart")), QStringLiteral("5"));
    EXPECT_EQ(graph.attribute(QStringLiteral("renderRange")), QStringLiteral("40"));
    EXPECT_EQ(graph.attribute(QStringLiteral("renderStep")), QStringLiteral("2"));
    // The tracer's settings and then the snap settings close the root element.
    const QDomElement last = graph.lastChildElement();
    EXPECT_EQ(last.tagName(), QStringLiteral("Snap"));
    EXPECT_EQ(last.previousSiblingElement().tagName(), QStringLiteral("basetracer"));
}

// --- Round trip ---------------------------------------------------------------------------------

// A scene with an object inside another, keyframes, changed tracer and snap settings and the
// range 5..40 step 2, saved in each encoding, opened into a fresh scene and saved again, gives
// the same document.
TEST_F(WindowProject, SceneSavedOpenedAndSavedAgainGivesTheSameDocument)
{
    CoreTest::SceneObjectGraph outer
        = CoreTest::addSphereGraph(*core, QStringLiteral("Outer"), 1.0f);
    ASSERT_NE(outer.graph, nullptr);
    OVNodeGraph *inner = outer.graph->addSubGraph(-1);
    ASSERT_NE(inner, nullptr);
    inner->setName(QStringLiteral("Inner"));
    ASSERT_NE(inner->addNode(QStringLiteral("geometry.afftrans"), -1), nullptr);
    core->updateAfterChangingGraph(nullptr);

    // Keyframes at 10 and 20 with the outer object at x = 1 and x = 3.
    const float atTen[3] = {1.0f, 0.0f, 0.0f};
    const float atTwenty[3] = {3.0f, 0.0f, 0.0f};
    outer.transform->paramContainer()->setFloatGroupParam(QStringLiteral("position"), atTen);
    ASSERT_EQ(root->paramContainer()->setKeyframeAt(10), 0);
    root->paramContainer()->setCurrentFrame(20);
    outer.transform->paramContainer()->setFloatGroupParam(QStringLiteral("position"), atTwenty);
    ASSERT_EQ(root->paramContainer()->setKeyframeAt(20), 0);
    // An opened scene stands at frame 0; so does the scene that is saved.
    root->paramContainer()->setCurrentFrame(0);

    CoreTest::setRenderQuality(*core, 3);
    core->snapSettings().setFloatParam(QStringLiteral("snapMaxDist"), 7.5f);
    ASSERT_FLOAT_EQ(core->snapSettings().getFloatParam(QStringLiteral("snapMaxDist")), 7.5f);
    core->setRenderRangeStep(5, 40, 2);

    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain" : "compressed");
        QSettings().setValue(compressKey, plain);
        const QString first
            = path(plain ? QStringLiteral("first-plain.ovg") : QStringLiteral("first.ovg"));
        const QString second
            = path(plain ? QStringLiteral("second-plain.ovg") : QStringLiteral("second.ovg"));
        ASSERT_TRUE(window->saveNodeGraph(root, first));

        // Another scene in between: a new range, default settings, other objects.
        core->setRenderRangeStep(0, 99, 1);
        core->snapSettings().setFloatParam(QStringLiteral("snapMaxDist"), 1.0f);
        CoreTest::setRenderQuality(*core, 0);
        core->setModified(false);

        window->openNodeGraph(root, first);
        EXPECT_TRUE(prompts->prompts().isEmpty());
        EXPECT_EQ(
            core->name(), path(plain ? QStringLiteral("first-plain") : QStringLiteral("first")));
        EXPECT_FALSE(core->isModified());
        EXPECT_TRUE(core->hasBeenSaved());
        EXPECT_EQ(recentList().value(0), first);

        EXPECT_EQ(core->renderFrameRangeStart(), 5);
        EXPECT_EQ(core->renderFrameRangeEnd(), 40);
        EXPECT_EQ(core->renderFrameStep(), 2);
        EXPECT_EQ(CoreTest::renderQualityId(*core), 3);
        EXPECT_FLOAT_EQ(core->snapSettings().getFloatParam(QStringLiteral("snapMaxDist")), 7.5f);
        EXPECT_EQ(root->paramContainer()->keyframes(), QList<int>({10, 20}));
        EXPECT_TRUE(objectNames().contains(QStringLiteral("Outer")));
        LTNodes::Node *outerAgain = nullptr;
        for (LTNGObject *object : core->objectList()) {
            if (object->nodeGraph() && object->nodeGraph()->name() == QLatin1String("Outer"))
                outerAgain = object->nodeGraph();
        }
        ASSERT_NE(outerAgain, nullptr);
        bool innerFound = false;
        for (LTNodes::Node *node : outerAgain->toNodeGraph()->nodeList())
            innerFound = innerFound
                || (node->toNodeGraph() && node->toNodeGraph()->name() == QLatin1String("Inner"));
        EXPECT_TRUE(innerFound);
        // The camera's object is selected.
        ASSERT_NE(core->selectedObject(), nullptr);
        EXPECT_FALSE(core->selectedObject()->canBeDeleted());

        ASSERT_TRUE(window->saveNodeGraph(root, second));
        EXPECT_EQ(projectText(second), projectText(first));
    }
}

// --- Opening hostile files ----------------------------------------------------------------------

// Each file warns with the reason and leaves the open scene as it was: its objects, its name,
// its modified flag and undo history; no save question comes first.
TEST_F(WindowProject, FilesThatDoNotReadWarnAndLeaveTheSceneUntouched)
{
    makeSavedModifiedScene();
    const QStringList objectsBefore = objectNames();
    const QString nameBefore = core->name();
    const QStringList recentBefore = recentList();
    const QByteArray good = fileBytes(path(QStringLiteral("old.ovg")));
    ASSERT_GT(good.size(), 8);
    const QByteArray plainText = qUncompress(good.mid(4));
    ASSERT_FALSE(plainText.isEmpty());

    // 200,000 levels of elements: the document reader alone runs out of stack at about 5,000.
    const QByteArray deep = "<!DOCTYPE LathmereGraphNode>\n<graph>"
        + QByteArray("<g>").repeated(200000) + QByteArray("</g>").repeated(200000) + "</graph>\n";

    QByteArray fourGigabytes = good;
    fourGigabytes[4] = char(0xff);
    fourGigabytes[5] = char(0xff);
    fourGigabytes[6] = char(0xff);
    fourGigabytes[7] = char(0xff);

    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *reasonPart;
    };
    const std::vector<Case> cases = {
        {"truncated", good.left(good.size() / 2), "damaged"},
        {"header claiming 4 GiB", fourGigabytes, "larger than"},
        {"random bytes", QByteArray::fromHex("5b0c9e11f3a2774d0b6e8f2190cc3a7d55"), "damaged"},
        {"byte-order mark on plain XML", QByteArray("\xef\xbb\xbf") + plainText, "damaged"},
        {"not XML", QByteArray("<!DOCTYPE LathmereGraphNode>\n<graph><nodes></graph>"), "line 2,"},
        {"lower-case doctype", QByteArray(plainText).replace("<!DOCTYPE", "<!doctype"), "line 1,"},
        {"empty", QByteArray(), "too short"},
        {"nested 200,000 levels deep, plain", deep, "nested deeper than"},
        {"nested 200,000 levels deep, compressed",
            OVProjectFile::encode(deep, OVProjectFile::Compressed), "nested deeper than"},
    };
    for (const Case &c : cases) {
        const QString file
            = fileWith(QString::fromLatin1(c.name) + QStringLiteral(".ovg"), c.bytes);
        const int promptsBefore = prompts->prompts().size();
        prompts->pressButton(QMessageBox::Ok);
        window->openNodeGraph(root, file);

        ASSERT_EQ(prompts->prompts().size(), promptsBefore + 1) << c.name;
        const OVPrompt &warning = prompts->prompts().last();
        EXPECT_EQ(warning.kind, OVPrompt::Message) << c.name;
        EXPECT_EQ(warning.icon, QMessageBox::Warning) << c.name;
        EXPECT_EQ(warning.title, QStringLiteral("Ovaldra 3D")) << c.name;
        const QString lead = QStringLiteral("The project \"%1\" could not be opened:\n").arg(file);
        EXPECT_TRUE(warning.text.startsWith(lead)) << c.name << ": " << qPrintable(warning.text);
        EXPECT_TRUE(warning.text.contains(QLatin1String(c.reasonPart)))
            << c.name << ": " << qPrintable(warning.text);

        EXPECT_EQ(objectNames(), objectsBefore) << c.name;
        EXPECT_EQ(core->name(), nameBefore) << c.name;
        EXPECT_TRUE(core->isModified()) << c.name;
        EXPECT_EQ(core->undoStack()->count(), 1) << c.name;
        EXPECT_EQ(recentList(), recentBefore) << c.name;
    }
    EXPECT_EQ(QFileInfo(core->name()).fileName(), QStringLiteral("old"));
}

TEST_F(WindowProject, MissingFileWarnsAndAGoneRecentEntryStays)
{
    makeSavedModifiedScene();
    const QString gone = path(QStringLiteral("gone.ovg"));
    window->addFileToRecentFileList(gone);
    const QStringList recentBefore = recentList();
    ASSERT_EQ(recentBefore.value(0), gone);

    prompts->pressButton(QMessageBox::Ok);
    window->recentFileActions[0]->trigger();
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_TRUE(prompts->prompts().last().text.startsWith(
        QStringLiteral("The project \"%1\" could not be opened:\n").arg(gone)));
    EXPECT_EQ(recentList(), recentBefore);
    EXPECT_TRUE(core->isModified());
    EXPECT_EQ(objectNames().count(QStringLiteral("Keep")), 1);
}

// --- A failing save -----------------------------------------------------------------------------

TEST_F(WindowProject, FailingSaveWarnsAndKeepsFileNameFlagsHistoryAndRecentList)
{
    makeSavedModifiedScene();
    const QByteArray oldBytes = fileBytes(path(QStringLiteral("old.ovg")));
    const QString nameBefore = core->name();
    const QStringList recentBefore = recentList();
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.ovg")));
    const QString regular = fileWith(QStringLiteral("regular"), QByteArray("keep"));

    struct Case
    {
        const char *name;
        QString target;
    };
    const std::vector<Case> cases = {
        {"a folder", path(QStringLiteral("folder.ovg"))},
        {"below a regular file", regular + QStringLiteral("/scene.ovg")},
    };
    for (const Case &c : cases) {
        const int promptsBefore = prompts->prompts().size();
        prompts->pressButton(QMessageBox::Ok);
        EXPECT_FALSE(window->saveNodeGraph(root, c.target)) << c.name;
        ASSERT_EQ(prompts->prompts().size(), promptsBefore + 1) << c.name;
        const OVPrompt &warning = prompts->prompts().last();
        EXPECT_EQ(warning.kind, OVPrompt::Message) << c.name;
        EXPECT_EQ(warning.icon, QMessageBox::Warning) << c.name;
        EXPECT_EQ(warning.title, QStringLiteral("Ovaldra 3D")) << c.name;
        EXPECT_TRUE(warning.text.startsWith(
            QStringLiteral("The project could not be saved to \"%1\":\n").arg(c.target)))
            << c.name << ": " << qPrintable(warning.text);
        EXPECT_GT(warning.text.size(),
            QStringLiteral("The project could not be saved to \"%1\":\n").arg(c.target).size())
            << c.name;

        EXPECT_TRUE(core->isModified()) << c.name;
        EXPECT_TRUE(core->hasBeenSaved()) << c.name;
        EXPECT_EQ(core->name(), nameBefore) << c.name;
        EXPECT_EQ(core->undoStack()->count(), 1) << c.name;
        EXPECT_EQ(recentList(), recentBefore) << c.name;
    }
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.ovg"))).isDir());
    EXPECT_EQ(fileBytes(regular), QByteArray("keep"));
    EXPECT_EQ(fileBytes(path(QStringLiteral("old.ovg"))), oldBytes);
}

// The save's steps run without glibc's fast lists (their merging at each repaint of the progress
// dialog was a quarter of a large save), and the fast lists are on again once the save has ended,
// whether it wrote the file or not, before its warning shows.
TEST_F(WindowProject, SaveRunsWithoutTheFastListsAndGivesThemBackOnEveryWayOut)
{
    ASSERT_NE(addObject(QStringLiteral("Keep")), nullptr);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.ovg")));
    const QString regular = fileWith(QStringLiteral("regular"), QByteArray("keep"));
    ASSERT_FALSE(VAZevir::ScopedBulkRelease::active());

    struct Case
    {
        const char *name;
        QString target;
        bool written;
    };
    const std::vector<Case> cases = {
        {"a new file", path(QStringLiteral("saved.ovg")), true},
        {"a folder", path(QStringLiteral("folder.ovg")), false},
        {"below a regular file", regular + QStringLiteral("/scene.ovg"), false},
    };
    for (const Case &c : cases) {
        // The progress dialog runs the events while the scene is stored; the timer goes with
        // the case's context, had it not run.
        int duringSave = -1;
        QObject context;
        QTimer::singleShot(
            0, &context, [&duringSave] { duringSave = VAZevir::ScopedBulkRelease::active(); });
        int atWarning = -1;
        RecordingPrompts warnings;
        warnings.answerFor = [&atWarning](const OVPrompt &) {
            atWarning = VAZevir::ScopedBulkRelease::active();
            OVPromptAnswer reply;
            reply.button = QMessageBox::Ok;
            return reply;
        };
        EXPECT_EQ(window->saveNodeGraph(root, c.target), c.written) << c.name;
        EXPECT_EQ(duringSave, 1) << c.name;
        EXPECT_EQ(warnings.asked.size(), c.written ? 0 : 1) << c.name;
        EXPECT_EQ(atWarning, c.written ? -1 : 0) << c.name;
        EXPECT_FALSE(VAZevir::ScopedBulkRelease::active()) << c.name;
    }
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("saved.ovg"))).isFile());
}

// The disk fills up while the project is written (a file-size limit below the project's size
// stands in for it), in both encodings: the save warns with the reason, the previous file keeps
// its bytes and the scene keeps its name and modified mark. The limit holds in this suite's own
// process and only around the save.
using WindowProjectUnderSizeLimit = WindowProject;

TEST_F(WindowProjectUnderSizeLimit, ShortWriteWarnsAndKeepsThePreviousFile)
{
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain" : "compressed");
        QSettings().setValue(compressKey, plain);
        const QString target = path(QStringLiteral("limited%1.ovg").arg(int(plain)));
        ASSERT_TRUE(window->saveNodeGraph(root, target));
        const QByteArray oldBytes = fileBytes(target);
        ASSERT_GT(oldBytes.size(), 2);
        // A larger scene than the one on disk, so that the limit is below both.
        ASSERT_NE(addObject(QStringLiteral("Grown%1").arg(int(plain))), nullptr);
        core->setModified(true);
        const QString nameBefore = core->name();
        const QStringList recentBefore = recentList();
        const int promptsBefore = prompts->prompts().size();
        prompts->pressButton(QMessageBox::Ok);

        bool saved = true;
        {
            FileSizeLimit limit(rlim_t(oldBytes.size() / 2));
            if (!limit.isActive())
                GTEST_SKIP() << "the file-size limit could not be set";
            saved = window->saveNodeGraph(root, target);
        }

        EXPECT_FALSE(saved);
        EXPECT_EQ(fileBytes(target), oldBytes);
        ASSERT_EQ(prompts->prompts().size(), promptsBefore + 1);
        const OVPrompt &warning = prompts->prompts().last();
        EXPECT_EQ(warning.icon, QMessageBox::Warning);
        EXPECT_TRUE(warning.text.startsWith(
            QStringLiteral("The project could not be saved to \"%1\":\n").arg(target)))
            << qPrintable(warning.text);
        EXPECT_TRUE(warning.text.contains(QStringLiteral("could be written")))
            << qPrintable(warning.text);
        EXPECT_TRUE(core->isModified());
        EXPECT_EQ(core->name(), nameBefore);
        EXPECT_EQ(recentList(), recentBefore);
        // Nothing but the project files is left in the folder.
        QStringList expected;
        for (int i = 0; i <= int(plain); ++i)
            expected.append(QStringLiteral("limited%1.ovg").arg(i));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), expected);
    }
}

// The save question's Save on a scene whose save fails stops the caller.
TEST_F(WindowProject, SaveQuestionStopsWhenTheSaveFails)
{
    makeSavedModifiedScene();
    // The scene's own file has become a folder.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("old.ovg"))));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("old.ovg")));
    prompts->pressButton(QMessageBox::Save);
    prompts->pressButton(QMessageBox::Ok);
    EXPECT_FALSE(window->maybeSaveNodeGraph());
    ASSERT_EQ(prompts->prompts().size(), 2);
    EXPECT_TRUE(prompts->prompts().at(1).text.startsWith(
        QStringLiteral("The project could not be saved to \"%1\":\n")
            .arg(path(QStringLiteral("old.ovg")))));
    EXPECT_TRUE(core->isModified());
}

// --- File dialogs -------------------------------------------------------------------------------

TEST_F(WindowProject, SaveDialogStartsInTheFolderOfTheLastProject)
{
    // The setting holds the last project's own path: the dialog starts in its folder.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("last")));
    const QString lastProject = path(QStringLiteral("last/last.ovg"));
    QSettings().setValue(locationKey, lastProject);
    const QString chosen = path(QStringLiteral("chosen"));
    prompts->chooseFile(chosen);
    ASSERT_TRUE(window->saveNodeGraph(root, QString()));

    ASSERT_EQ(prompts->prompts().size(), 1);
    const OVPrompt &dialog = prompts->prompts().first();
    EXPECT_EQ(dialog.kind, OVPrompt::SaveFile);
    EXPECT_EQ(dialog.title, QStringLiteral("Save Project"));
    EXPECT_EQ(dialog.filter, QStringLiteral("Ovaldra 3D Graph (*.ovg)"));
    EXPECT_EQ(dialog.folder, path(QStringLiteral("last/Untitled.ovg")));
    // The setting gets the chosen path as given, the file its suffix.
    EXPECT_EQ(QSettings().value(locationKey).toString(), chosen);
    EXPECT_TRUE(QFileInfo(chosen + QStringLiteral(".ovg")).isFile());

    // A saved scene's absolute name wins over the setting's folder.
    prompts->chooseFile(QString());
    EXPECT_FALSE(window->saveNodeGraph(root, QString()));
    EXPECT_EQ(prompts->prompts().at(1).folder, chosen + QStringLiteral(".ovg"));
    // Cancelling leaves the setting alone.
    EXPECT_EQ(QSettings().value(locationKey).toString(), chosen);
}

TEST_F(WindowProject, SaveDialogWithoutSettingStartsInTheWorkingFolder)
{
    prompts->chooseFile(QString());
    EXPECT_FALSE(window->saveNodeGraph(root, QString()));
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_EQ(prompts->prompts().first().folder,
        QDir::current().filePath(QStringLiteral("Untitled.ovg")));
    EXPECT_FALSE(QSettings().contains(locationKey));
}

TEST_F(WindowProject, OpenDialogStartsAtTheLastProjectAndCancelChangesNothing)
{
    makeSavedModifiedScene();
    const QString lastProject = path(QStringLiteral("old.ovg"));
    QSettings().setValue(locationKey, lastProject);
    prompts->chooseFile(QString());
    window->openNodeGraph(root, QString());
    ASSERT_EQ(prompts->prompts().size(), 1);
    const OVPrompt &dialog = prompts->prompts().first();
    EXPECT_EQ(dialog.kind, OVPrompt::OpenFile);
    EXPECT_EQ(dialog.title, QStringLiteral("Open Graph"));
    EXPECT_EQ(dialog.folder, lastProject);
    EXPECT_EQ(dialog.filter, QStringLiteral("Ovaldra 3D Graph (*.ovg);; Wordstage (*.wdsg)"));
    EXPECT_TRUE(core->isModified());
    EXPECT_EQ(objectNames().count(QStringLiteral("Keep")), 1);
}

TEST_F(WindowProject, OpeningOverAModifiedSceneAsksFirstAndCancelKeepsIt)
{
    makeSavedModifiedScene();
    const QString file = path(QStringLiteral("old.ovg"));
    addObject(QStringLiteral("Extra"), 4.0f);

    prompts->pressButton(QMessageBox::Cancel);
    window->openNodeGraph(root, file);
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_TRUE(prompts->prompts().first().text.startsWith(QStringLiteral("The current scene")));
    EXPECT_TRUE(objectNames().contains(QStringLiteral("Extra")));
    EXPECT_TRUE(core->isModified());

    prompts->pressButton(QMessageBox::Discard);
    window->openNodeGraph(root, file);
    ASSERT_EQ(prompts->prompts().size(), 2);
    EXPECT_FALSE(objectNames().contains(QStringLiteral("Extra")));
    EXPECT_EQ(objectNames().count(QStringLiteral("Keep")), 1);
    EXPECT_FALSE(core->isModified());
}

TEST_F(WindowProject, OpenAndSetupProjectRecordsAndOpensTheFile)
{
    ASSERT_NE(addObject(QStringLiteral("Stored")), nullptr);
    const QString file = path(QStringLiteral("stored.ovg"));
    ASSERT_TRUE(window->saveNodeGraph(root, file));
    addObject(QStringLiteral("Later"), 2.0f);
    core->setModified(false);

    window->openAndSetupProject(file);
    EXPECT_EQ(window->projectOpenRequests(), QStringList({file}));
    EXPECT_FALSE(objectNames().contains(QStringLiteral("Later")));
    EXPECT_EQ(objectNames().count(QStringLiteral("Stored")), 1);
}

TEST_F(WindowProject, ThePaintEditorFollowsTheLoadingOfAProject)
{
    PaintTool *paint = core->paintTool();
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->parent(), static_cast<QObject *>(window.get()));
    ASSERT_NE(addObject(QStringLiteral("Painted")), nullptr);
    const QString file = path(QStringLiteral("painted.ovg"));
    ASSERT_TRUE(window->saveNodeGraph(root, file));
    core->setModified(false);

    window->openAndSetupProject(file);
    EXPECT_EQ(objectNames().count(QStringLiteral("Painted")), 1);
    // The load is over: the editor is out of loading mode, with its tools and no texture.
    EXPECT_FALSE(paint->loadingMode());
    EXPECT_TRUE(paint->toolsMap().contains(CoreMouseEventFilter::UUID));
    // The listed tools are the made ones in the table's order: the colours first, the layer
    // manager before the guides (further tools take their rows between and after them).
    const QList<Tool *> listed = paint->toolPlainList();
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(listed.first(), paint->toolsMap().value(PaintToolUuid::GlobalSettings));
    const int layers = listed.indexOf(paint->toolsMap().value(PaintToolUuid::LayerManager));
    const int guides = listed.indexOf(paint->toolsMap().value(PaintToolUuid::Guides));
    EXPECT_GT(layers, 0);
    EXPECT_GT(guides, layers);
    for (Tool *tool : listed)
        EXPECT_TRUE(paint->toolsMap().values().contains(tool));
    EXPECT_FALSE(paint->isAllocated(-2));
    paint->enableAllocation(true);
    paint->deactivate();
    EXPECT_TRUE(paint->currentToolUuid().isEmpty());
}

// --- Loading rules ------------------------------------------------------------------------------

TEST_F(WindowProject, ProjectWithoutRangeKeepsTheRangeOfTheSceneBefore)
{
    const QString file = path(QStringLiteral("norange.ovg"));
    QSettings().setValue(compressKey, true);
    ASSERT_TRUE(window->saveNodeGraph(root, file));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(fileBytes(file)));
    QDomElement graph = document.documentElement();
    graph.removeAttribute(QStringLiteral("renderRange"));
    const QString stripped = fileWith(QStringLiteral("stripped.ovg"), document.toByteArray(4));

    core->setRenderRangeStep(7, 33, 3);
    core->setModified(false);
    window->openNodeGraph(root, stripped);
    EXPECT_EQ(core->renderFrameRangeStart(), 7);
    EXPECT_EQ(core->renderFrameRangeEnd(), 33);
    EXPECT_EQ(core->renderFrameStep(), 3);
    EXPECT_EQ(core->name(), path(QStringLiteral("stripped")));
}

// A node of a type nobody knows makes the graph load fail: that is reported, and the settings
// and the range are still taken over. The scene lacks what did not load, so a save never goes
// over the file unasked.
TEST_F(WindowProject, FailedGraphLoadWarnsAndStillTakesTheSettings)
{
    QSettings().setValue(compressKey, true);
    core->setRenderRangeStep(2, 12, 5);
    CoreTest::setRenderQuality(*core, 2);
    const QString file = path(QStringLiteral("unknown.ovg"));
    ASSERT_TRUE(window->saveNodeGraph(root, file));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(fileBytes(file)));
    QDomElement nodes = document.documentElement().firstChildElement(QStringLiteral("nodes"));
    ASSERT_FALSE(nodes.isNull());
    QDomElement stranger = document.createElement(QStringLiteral("nosuchnode"));
    stranger.setAttribute(QStringLiteral("uid"), QStringLiteral("4242"));
    nodes.appendChild(stranger);
    const QString broken = fileWith(QStringLiteral("broken.ovg"), document.toByteArray(4));

    core->setRenderRangeStep(0, 99, 1);
    CoreTest::setRenderQuality(*core, 0);
    core->setModified(false);
    prompts->pressButton(QMessageBox::Ok);
    window->openNodeGraph(root, broken);
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_EQ(prompts->prompts().first().text, QStringLiteral("Node graph load failed"));
    EXPECT_EQ(prompts->prompts().first().title, QStringLiteral("Ovaldra 3D"));
    EXPECT_EQ(prompts->prompts().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(core->renderFrameRangeStart(), 2);
    EXPECT_EQ(core->renderFrameRangeEnd(), 12);
    EXPECT_EQ(core->renderFrameStep(), 5);
    EXPECT_EQ(CoreTest::renderQualityId(*core), 2);

    const QByteArray brokenBytes = fileBytes(broken);
    EXPECT_FALSE(core->hasBeenSaved());
    core->setModified(true);
    EXPECT_FALSE(window->ui.actionSave->isEnabled());
    EXPECT_FALSE(window->ui.actionSaveInc->isEnabled());
    prompts->pressButton(QMessageBox::Save);
    prompts->chooseFile(QString());
    EXPECT_FALSE(window->maybeSaveNodeGraph());
    ASSERT_EQ(prompts->prompts().size(), 3);
    EXPECT_EQ(prompts->prompts().at(2).kind, OVPrompt::SaveFile);
    EXPECT_EQ(fileBytes(broken), brokenBytes);
    EXPECT_EQ(recentList().value(0), broken);
}

// --- Save question ------------------------------------------------------------------------------

TEST_F(WindowProject, SaveQuestionNamesTheSceneAndAnswersByButton)
{
    core->setModified(true);

    prompts->pressButton(QMessageBox::Discard);
    EXPECT_TRUE(window->maybeSaveNodeGraph());
    ASSERT_EQ(prompts->prompts().size(), 1);
    const OVPrompt &question = prompts->prompts().first();
    EXPECT_EQ(question.kind, OVPrompt::Message);
    EXPECT_EQ(question.icon, QMessageBox::Warning);
    EXPECT_EQ(question.title, QStringLiteral("Ovaldra 3D"));
    EXPECT_EQ(question.text,
        QStringLiteral("The current scene \"Untitled\" has been modified.\n\nDo you want to save "
                       "your changes ?"));
    EXPECT_EQ(question.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);

    prompts->pressButton(QMessageBox::Cancel);
    EXPECT_FALSE(window->maybeSaveNodeGraph());
    prompts->pressButton(QMessageBox::Escape);
    EXPECT_FALSE(window->maybeSaveNodeGraph());

    // Save on a never-saved scene asks for the file; cancelling that dialog stops.
    prompts->pressButton(QMessageBox::Save);
    prompts->chooseFile(QString());
    EXPECT_FALSE(window->maybeSaveNodeGraph());
    ASSERT_EQ(prompts->prompts().size(), 5);
    EXPECT_EQ(prompts->prompts().at(4).kind, OVPrompt::SaveFile);
    EXPECT_TRUE(core->isModified());

    // Save on a saved scene writes its own file without asking; the text names the base name.
    ASSERT_TRUE(window->saveNodeGraph(root, path(QStringLiteral("named.v2.ovg"))));
    core->setModified(true);
    prompts->pressButton(QMessageBox::Save);
    EXPECT_TRUE(window->maybeSaveNodeGraph());
    ASSERT_EQ(prompts->prompts().size(), 6);
    EXPECT_TRUE(prompts->prompts().at(5).text.startsWith(
        QStringLiteral("The current scene \"named\" has been modified.")));
    EXPECT_FALSE(core->isModified());
    EXPECT_EQ(
        QDir(folder.path()).entryList(QDir::Files), QStringList {QStringLiteral("named.v2.ovg")});
}

// --- Recent files -------------------------------------------------------------------------------

TEST_F(WindowProject, RecentListKeepsFiveNewestFirstWithoutDuplicates)
{
    const QStringList six = {QStringLiteral("/a/b/one.ovg"), QStringLiteral("/a/b/two.ovg"),
        QStringLiteral("/a/b/three.ovg"), QStringLiteral("/a/b/four.ovg"),
        QStringLiteral("/a/b/five.ovg"), QStringLiteral("/a/b/six.part.ovg")};

    window->addFileToRecentFileList(six[0]);
    EXPECT_EQ(recentList(), QStringList({six[0]}));
    EXPECT_TRUE(window->recentFileActions[0]->isVisible());
    EXPECT_EQ(window->recentFileActions[0]->text(), QStringLiteral("&1 one"));
    EXPECT_EQ(window->recentFileActions[0]->data().toString(), six[0]);
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(window->recentFileActions[i]->isVisible()) << i;

    for (int i = 1; i < 6; ++i)
        window->addFileToRecentFileList(six[i]);
    // The sixth pushes the oldest out.
    EXPECT_EQ(recentList(), QStringList({six[5], six[4], six[3], six[2], six[1]}));

    // A file already listed moves to the front.
    window->addFileToRecentFileList(six[2]);
    EXPECT_EQ(recentList(), QStringList({six[2], six[5], six[4], six[3], six[1]}));

    // The base name reaches up to the first dot.
    const QStringList texts = {QStringLiteral("&1 three"), QStringLiteral("&2 six"),
        QStringLiteral("&3 five"), QStringLiteral("&4 four"), QStringLiteral("&5 two")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(window->recentFileActions[i]->isVisible()) << i;
        EXPECT_EQ(window->recentFileActions[i]->text(), texts[i]) << i;
        EXPECT_EQ(window->recentFileActions[i]->data().toString(), recentList()[i]) << i;
    }
}

TEST_F(WindowProject, RecentActionsFollowTheSettingAndALongerListShowsFive)
{
    QStringList seven;
    for (int i = 1; i <= 7; ++i)
        seven.append(QStringLiteral("/p/f%1.ovg").arg(i));
    QSettings().setValue(recentKey, seven);
    window->updateRecentFileActions();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(window->recentFileActions[i]->isVisible()) << i;
        EXPECT_EQ(window->recentFileActions[i]->text(), QStringLiteral("&%1 f%1").arg(i + 1)) << i;
    }

    QSettings().setValue(recentKey, QStringList({seven[6], seven[5]}));
    window->updateRecentFileActions();
    EXPECT_EQ(window->recentFileActions[0]->text(), QStringLiteral("&1 f7"));
    EXPECT_EQ(window->recentFileActions[1]->text(), QStringLiteral("&2 f6"));
    for (int i = 2; i < 5; ++i)
        EXPECT_FALSE(window->recentFileActions[i]->isVisible()) << i;
}

TEST_F(WindowProject, RecentActionOpensItsFile)
{
    ASSERT_NE(addObject(QStringLiteral("Remembered")), nullptr);
    const QString file = path(QStringLiteral("remembered.ovg"));
    ASSERT_TRUE(window->saveNodeGraph(root, file));
    window->addFileToRecentFileList(path(QStringLiteral("other.ovg")));
    ASSERT_EQ(recentList().value(1), file);
    addObject(QStringLiteral("Later"), 2.0f);
    core->setModified(false);

    window->recentFileActions[1]->trigger();
    EXPECT_TRUE(prompts->prompts().isEmpty());
    EXPECT_FALSE(objectNames().contains(QStringLiteral("Later")));
    EXPECT_EQ(recentList().value(0), file);
    EXPECT_EQ(core->name(), path(QStringLiteral("remembered")));
}

// --- The window's title -------------------------------------------------------------------------

// Every command that names the scene anew shows the name wherever the window's title is shown:
// in the window title (the desktop's name of the window) and in the menu bar, which paints the
// title as the window's own title bar. The screen's pixels of the bar must be those the bar paints
// now, once the events due have run, and differ from those it showed before the command.
TEST_F(WindowProject, OpenSaveAsNewAndOpenRecentRenameTheTitleBar)
{
    QMenuBar *bar = window->menuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // What the screen shows of the bar after the events due have run.
    auto shownBar = [this, bar] {
        runPendingEvents();
        const QPoint at = bar->mapTo(window.get(), QPoint(0, 0));
        return window->windowHandle()
            ->screen()
            ->grabWindow(window->winId(), at.x(), at.y(), bar->width(), bar->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };

    ASSERT_TRUE(window->saveNodeGraph(root, path(QStringLiteral("first.ovg"))));
    ASSERT_TRUE(window->on_actionNew_triggered());
    ASSERT_EQ(recentList(), QStringList({path(QStringLiteral("first.ovg"))}));

    struct Case
    {
        const char *command;
        std::function<void()> run;
        const char *sceneName;
    };
    const std::vector<Case> cases = {
        {"Open",
            [this] {
                prompts->chooseFile(path(QStringLiteral("first.ovg")));
                window->on_actionOpen_triggered();
            },
            "first"},
        {"Save As",
            [this] {
                prompts->chooseFile(path(QStringLiteral("second.ovg")));
                window->on_actionSaveAs_triggered();
            },
            "second"},
        {"New", [this] { window->on_actionNew_triggered(); }, "Untitled"},
        // The recent list reads second, first.
        {"Open Recent", [this] { window->recentFileActions[1]->trigger(); }, "first"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        const QImage before = shownBar();
        c.run();
        EXPECT_EQ(window->windowTitle().toStdString(),
            std::string("Ovaldra 3D v1.6 - ") + c.sceneName + "[*]");
        const QImage shown = shownBar();
        bar->repaint();
        EXPECT_TRUE(shown == shownBar()) << "the screen shows a title bar painted before";
        EXPECT_FALSE(shown == before) << "the title bar shows the title of before";
    }
    EXPECT_EQ(prompts->pendingAnswers(), 0);
}

// --- Commands while a file is read or written --------------------------------------------------

// The progress dialogs of a project load or store process events, so Open, Save, Save As,
// Save Inc., New and Close can reach the window meanwhile: each is refused with the one status-bar
// message, and the load or store ends as it would have without them.
TEST_F(WindowProject, ProjectCommandsAreRefusedWhileAFileIsReadOrWritten)
{
    ASSERT_NE(addObject(QStringLiteral("First")), nullptr);
    ASSERT_NE(addObject(QStringLiteral("Second"), 3.0f), nullptr);
    QSettings().setValue(compressKey, true);
    const QString stored = path(QStringLiteral("stored.ovg"));
    ASSERT_TRUE(window->saveNodeGraph(root, stored));
    const QByteArray storedText = projectText(stored);

    // Fires on every pass of the event loop; once the hooked load or store shows its status
    // line, every project command is tried once.
    QList<Attempt> attempts;
    QString awaited;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!attempts.isEmpty() || !window->projectFileBusy())
            return;
        const QString status = progressStatus();
        if (!status.startsWith(awaited))
            return;
        attempts.append(tryProjectCommands());
    });

    struct Case
    {
        const char *name;
        // The status line of the hooked part.
        QString awaited;
        std::function<void()> run;
    };
    const QString again = path(QStringLiteral("again.ovg"));
    const Case cases[] = {
        {"open", QStringLiteral("Loading Graph of"), [&] { window->openNodeGraph(root, stored); }},
        {"save", QStringLiteral("Saving Graph of"),
            [&] { EXPECT_TRUE(window->saveNodeGraph(root, again)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        attempts.clear();
        awaited = c.awaited;
        core->setModified(false);
        poll.start();
        c.run();
        poll.stop();

        ASSERT_EQ(attempts.size(), 1);
        expectRefused(attempts.first());
        EXPECT_FALSE(window->projectFileBusy());
        // The load or store ended as usual.
        EXPECT_TRUE(objectNames().contains(QStringLiteral("First")));
        EXPECT_TRUE(objectNames().contains(QStringLiteral("Second")));
        EXPECT_FALSE(core->isModified());
    }
    EXPECT_EQ(projectText(again), storedText);
    EXPECT_TRUE(prompts->prompts().isEmpty());

    // Afterwards the commands work again: New empties the scene.
    EXPECT_TRUE(window->on_actionNew_triggered());
    EXPECT_FALSE(objectNames().contains(QStringLiteral("First")));
}

// The project comes through a pipe whose writer holds its bytes back, once the open has the pipe
// open, until an event has run on the window's thread: the read waits away from that thread, whose
// events run meanwhile and refuse the project commands and the close; the scene then opens as
// from a file.
TEST_F(WindowProject, EventsRunWhileTheFileIsReadAndRefuseTheProjectCommands)
{
    ASSERT_NE(addObject(QStringLiteral("First")), nullptr);
    ASSERT_NE(addObject(QStringLiteral("Second"), 3.0f), nullptr);
    const QString stored = path(QStringLiteral("stored.ovg"));
    ASSERT_TRUE(window->saveNodeGraph(root, stored));
    const QByteArray bytes = fileBytes(stored);
    ASSERT_GT(bytes.size(), 8);
    ASSERT_TRUE(window->on_actionNew_triggered());
    ASSERT_FALSE(objectNames().contains(QStringLiteral("First")));
    const QString pipe = path(QStringLiteral("piped.ovg"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    std::atomic<bool> readerWaits {false};
    std::atomic<bool> eventRan {false};
    std::atomic<bool> bytesGone {false};
    std::thread writer([&]() {
        const QByteArray name = QFile::encodeName(pipe);
        // Opening without blocking succeeds once a reader has the pipe open.
        const Clock::time_point openEnd = Clock::now() + std::chrono::seconds(20);
        int fd = -1;
        while (fd < 0 && Clock::now() < openEnd) {
            fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (fd < 0)
            return;
        readerWaits.store(true);
        const Clock::time_point end = Clock::now() + stallLimit;
        while (!eventRan.load() && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        bytesGone.store(true);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        qint64 done = 0;
        while (done < bytes.size()) {
            const ssize_t count
                = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (count <= 0)
                break;
            done += count;
        }
        ::close(fd);
    });

    QList<Attempt> attempts;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!readerWaits.load() || bytesGone.load() || eventRan.load())
            return;
        attempts.append(tryProjectCommands());
        eventRan.store(true);
    });
    poll.start();
    window->openNodeGraph(root, pipe);
    poll.stop();
    writer.join();

    ASSERT_EQ(attempts.size(), 1);
    expectRefused(attempts.first());
    EXPECT_FALSE(window->projectFileBusy());
    EXPECT_TRUE(prompts->prompts().isEmpty());
    EXPECT_TRUE(objectNames().contains(QStringLiteral("First")));
    EXPECT_TRUE(objectNames().contains(QStringLiteral("Second")));
    EXPECT_EQ(recentList().value(0), pipe);
    EXPECT_FALSE(core->isModified());
}

// The document's text and its release, then the compression and the write, run away from the
// window's thread, which turns its event loop meanwhile: with each of the two parts held on its
// worker, an event of the window's thread runs under the part's status line (the text's, then
// the compression's; the plain text's write keeps the text's), and the project commands tried
// there are refused. Both encodings hold the scene's text.
TEST_F(WindowProject, EventsRunWhileTheTextIsMadeCompressedAndWritten)
{
    ASSERT_NE(addObject(QStringLiteral("First")), nullptr);
    ASSERT_NE(addObject(QStringLiteral("Second"), 3.0f), nullptr);
    const QString textStatus = QStringLiteral("Processing XML Structure...");
    const QString compressStatus = QStringLiteral("Compressing...");

    QByteArray texts[2];
    {
        // Held while the two saves run.
        QStringList statuses;
        QList<Attempt> attempts;
        const WindowWorkHold hold([&] {
            if (!window->projectFileBusy())
                return;
            statuses.append(progressStatus());
            attempts.append(tryProjectCommands());
        });

        int partsBefore = 0;
        for (const bool plain : {false, true}) {
            SCOPED_TRACE(plain ? "plain" : "compressed");
            QSettings().setValue(compressKey, plain);
            statuses.clear();
            attempts.clear();
            const QString file
                = path(plain ? QStringLiteral("plain.ovg") : QStringLiteral("packed.ovg"));
            EXPECT_TRUE(window->saveNodeGraph(root, file));

            EXPECT_EQ(hold.heldParts() - partsBefore, 2);
            partsBefore = hold.heldParts();
            EXPECT_EQ(statuses, QStringList({textStatus, plain ? textStatus : compressStatus}));
            ASSERT_EQ(attempts.size(), 2);
            for (const Attempt &attempt : attempts)
                expectRefused(attempt);
            EXPECT_FALSE(window->projectFileBusy());
            EXPECT_FALSE(core->isModified());
            texts[plain] = projectText(file);
            EXPECT_EQ(OVProjectFile::isPlainText(fileBytes(file)), plain);
        }
    }
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_TRUE(prompts->prompts().isEmpty());

    ASSERT_TRUE(window->on_actionNew_triggered());
    window->openNodeGraph(root, path(QStringLiteral("packed.ovg")));
    EXPECT_TRUE(objectNames().contains(QStringLiteral("First")));
    EXPECT_TRUE(objectNames().contains(QStringLiteral("Second")));
}

// A change of the scene that comes in while a save runs the events, after the store has read the
// scene (a timer's, as the user's input reaches only the progress dialog), is not in the file:
// the scene stays modified, and the next save writes it and leaves the scene unmodified.
TEST_F(WindowProject, ChangeWhileASaveRunsLeavesTheSceneModified)
{
    ASSERT_NE(addObject(QStringLiteral("First")), nullptr);
    const QString file = path(QStringLiteral("changed.ovg"));
    {
        bool added = false;
        const WindowWorkHold hold([&] {
            if (added || !window->projectFileBusy())
                return;
            added = addObject(QStringLiteral("Late"), 3.0f) != nullptr;
        });
        EXPECT_TRUE(window->saveNodeGraph(root, file));
        ASSERT_TRUE(added);
    }
    EXPECT_TRUE(core->isModified());
    EXPECT_TRUE(core->hasBeenSaved());
    EXPECT_EQ(storedObjectGraphs(file), 2);

    EXPECT_TRUE(window->saveNodeGraph(root, file));
    EXPECT_FALSE(core->isModified());
    EXPECT_EQ(storedObjectGraphs(file), 3);
    EXPECT_TRUE(prompts->prompts().isEmpty());
}
