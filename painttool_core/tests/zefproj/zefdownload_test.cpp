// The download and install of image-effect projects and script nodes, driven through the update
// dialog's slots against a scripted service: what is listed and in which order, what is
// downloaded and written, and what is refused (uuids that are no uuids, content that is no
// project or script node), with the storage folder in a temporary folder and the settings
// (downloaded-code consent) in another.

#include "zefdownloadfiles.h"

#include "chaintestsupport.h"
#include "panels/documentviewpushbutton.h"
#include "base/paintchain.h"
#include "effects/zefdownloadservice.h"
#include "effects/zeffilterdialog.h"
#include "effects/zeffiltertool.h"
#include "effects/zefinstall.h"
#include "effects/zefprojectfiles.h"
#include "effects/zefscriptnode.h"
#include "effects/zefscriptnodehandler.h"
#include "zeftoolprompts.h"

#include "ltu_versiontext.h"
#include "ltui_userprompts.h"
#include "scriptconsent.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// Replies as scripted, each on a later pass of the event loop; records every call.
class ScriptedService : public ZefDownloadService
{
public:
    // The call is recorded at once, while the reply lambda holds just the service pointer and
    // reads the map and error text when the timer fires. A test that changes those fields before
    // the event loop turns gets the new values delivered.
    void requestProjectList() override
    {
        calls.append(QStringLiteral("projects"));
        reply([this] { emit listReceived(ProjectKind, projects, projectListError); });
    }
    void requestScriptNodeList() override
    {
        calls.append(QStringLiteral("script nodes"));
        reply([this] { emit listReceived(ScriptNodeKind, scriptNodes, scriptNodeListError); });
    }
    // Whether a uuid has a record in files decides success, not the size of its content: a record
    // with empty bytes still reports true and no error. A uuid without a record yields empty
    // bytes, false and downloadError. The lookup compares the text exactly, so a different letter
    // case or missing braces count as no record.
    void downloadProject(const QString &uuid, const QString &version) override
    {
        calls.append(QStringLiteral("project %1 %2").arg(uuid, version));
        reply([this, uuid] {
            emit downloadReceived(ProjectKind, uuid, files.value(uuid), files.contains(uuid),
                files.contains(uuid) ? QString() : downloadError);
        });
    }
    void downloadScriptNode(const QString &id, const QString &uuid, const QString &version) override
    {
        calls.append(QStringLiteral("script node %1 %2 %3").arg(id, uuid, version));
        reply([this, uuid] {
            emit downloadReceived(ScriptNodeKind, uuid, files.value(uuid), files.contains(uuid),
                files.contains(uuid) ? QString() : downloadError);
        });
    }

    // Builds the value half of a list record; the key it is stored under in projects or
    // scriptNodes is the name shown in the first column of the update list.
    static QVariantMap entry(const QString &id, const QString &uuid, const QString &version)
    {
        return QVariantMap {{QStringLiteral("id"), id}, {QStringLiteral("uuid"), uuid},
            {QStringLiteral("version"), version}};
    }

    // A QVariantMap iterates in key order, so the order in which a test writes its records has no
    // effect on the order in which they arrive.
    QVariantMap projects;
    QVariantMap scriptNodes;
    QString projectListError;
    QString scriptNodeListError;
    // Shared by both kinds of download, keyed by the uuid as the list spelled it.
    QMap<QString, QByteArray> files;
    QString downloadError;
    QStringList calls;

private:
    // The zero timer keeps an answer from arriving inside the request call, so the caller has
    // returned before any signal reaches it. With the service as the timer's context, a pending
    // answer is dropped if the service is destroyed first.
    void reply(const std::function<void()> &answer) { QTimer::singleShot(0, this, answer); }
};

// The result is the condition itself, evaluated once more after the loop, so a condition that
// turns true in the last pass still counts as met. On a timeout the caller gets false after about
// ms milliseconds and must assert on it.
bool spinUntil(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents can leave objects handed to deleteLater alive when no event loop of their
        // level is running. Sending their delete events here lets a condition that depends on such
        // an object being gone come true.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return done();
}

// One row of the update list as the user sees it.
struct Row
{
    // The first three fields are the texts of columns 0 to 2; kind and id come from data stored on
    // column 0. In the expected lists below kind is 0 for a project and 1 for a script node, and
    // local is "-" when nothing is installed.
    QString name;
    QString version;
    QString local;
    int kind;
    QString id;
    bool operator==(const Row &other) const
    {
        return name == other.name && version == other.version && local == other.local
            && kind == other.kind && id == other.id;
    }
};

// Lets a failed comparison of row lists print readable rows instead of raw bytes.
std::ostream &operator<<(std::ostream &out, const Row &row)
{
    return out << '{' << row.name.toStdString() << ' ' << row.version.toStdString() << ' '
               << row.local.toStdString() << ' ' << row.kind << ' ' << row.id.toStdString() << '}';
}

class ZefDownload : public ::testing::Test
{
protected:
    // The environment and the settings location are redirected here, before a test calls makeTool,
    // so the tool is built against the temporary folders from the start.
    void SetUp() override
    {
        ASSERT_TRUE(top.isValid());
        ASSERT_TRUE(settingsFolder.isValid());
        storagePath = top.filePath(QStringLiteral("storage"));
        ASSERT_TRUE(QDir().mkpath(storagePath));
        // Kept so that TearDown can put the value back; the variable belongs to the whole process
        // and would otherwise carry over into tests that run later.
        previousStorage = qgetenv("OVALDRA_STORAGE_DIR");
        qputenv("OVALDRA_STORAGE_DIR", storagePath.toLocal8Bit());
        organization = QCoreApplication::organizationName();
        application = QCoreApplication::applicationName();
        QCoreApplication::setOrganizationName(QStringLiteral("OvaldraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("ZefDownloadTest"));
        // A default-constructed QSettings finds its file from the organization and application
        // names and these paths, so they are set before the first QSettings object is made. Both
        // formats are redirected so that neither reaches the user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
        // Starts without consent and without marks of downloaded scripts, which would change what
        // a test may run.
        QSettings().clear();
        // An opaque picture of one colour: a preview that shows (200, 40, 10) has passed it
        // through unchanged, which the consent test relies on.
        surface.image = QImage(40, 20, QImage::Format_ARGB32);
        surface.image.fill(qRgba(200, 40, 10, 255));
        chain.addTarget(&surface);
    }
    void TearDown() override
    {
        QSettings().clear();
        QCoreApplication::setOrganizationName(organization);
        QCoreApplication::setApplicationName(application);
        qputenv("OVALDRA_STORAGE_DIR", previousStorage);
    }

    QString templatesPath() const { return storagePath + QStringLiteral("/templates"); }
    QString scriptsPath() const { return storagePath + QStringLiteral("/scripts"); }

    // Creates missing parent folders first, because QFile does not. The file is closed when the
    // function returns, so a tool made afterwards reads complete content. A failed open ends just
    // this helper and marks the test as failed; the test body itself goes on.
    void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened gives a marker text rather than empty bytes, so that a missing
    // file and an empty one compare differently.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    // Every file and folder under the temporary top folder, relative to it, sorted.
    QStringList everything() const
    {
        // Hidden and system entries are included so that a leftover temporary file or a dangling
        // link also shows up when two listings are compared.
        QStringList found;
        std::function<void(const QString &)> walk = [&](const QString &folder) {
            const QFileInfoList entries = QDir(folder).entryInfoList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            for (const QFileInfo &entry : entries) {
                found.append(QDir(top.path()).relativeFilePath(entry.absoluteFilePath()));
                // Links are listed but not entered, which keeps the walk inside the temporary
                // folder and free of cycles.
                if (entry.isDir() && !entry.isSymLink())
                    walk(entry.absoluteFilePath());
            }
        };
        walk(top.path());
        return found;
    }

    // Reads the tool's own list of entries, not the tree widget. A test that cares about the two
    // agreeing has to compare their counts separately.
    QList<Row> rows() const
    {
        QList<Row> listed;
        for (QTreeWidgetItem *item : tool->updateEntries()) {
            listed.append({item->text(0), item->text(1), item->text(2),
                item->data(0, ZefFilterTool::NodeTypeRoleId).toInt(),
                item->data(0, ZefFilterTool::NodeIdRoleId).toString()});
        }
        return listed;
    }

    Ui_ZefUpdateDialog *form() const { return tool->dialog()->updateForm(); }
    QString status() const { return form()->statusLabel->text(); }

    // A test that starts from installed files writes them before this call. When called again, the
    // new tool is built before the old one is destroyed, because the assignment releases the old
    // pointer last; storage and service contents carry over to the new tool.
    void makeTool()
    {
        tool = std::make_unique<ZefFilterTool>();
        tool->setCanvas(&chain);
        tool->setup(nullptr);
        tool->setDownloadService(&service);
    }

    // While the next dialog is open, the first pixel of its preview goes into shown.
    void notePreviewPixel(QRgb *shown)
    {
        // The pointer is used when the dialog opens, not here, so the variable behind it must
        // outlive that dialog. The hook stays set until another one replaces it. If the label or
        // its picture is missing, the assertion leaves the hook and the variable keeps its earlier
        // value.
        prompts.whileOpen = [shown](QDialog *dialog) {
            auto *label = dialog->findChild<QLabel *>(QStringLiteral("previewLabel"));
            ASSERT_NE(label, nullptr);
            const QImage preview = label->pixmap(Qt::ReturnByValue).toImage();
            ASSERT_FALSE(preview.isNull());
            *shown = preview.pixel(0, 0);
        };
    }

    // Opens the update dialog; while it is open, waits for the lists, runs step and, when install
    // is set, presses "Install" and waits for the install to end.
    void runUpdate(const std::function<void()> &step = {}, bool install = true)
    {
        // The hook runs from within showUpdateFiltersDialog and refers to the arguments of this
        // call, so it must not be used after runUpdate returns. A test that opens another dialog
        // afterwards sets a hook of its own first, as notePreviewPixel does.
        prompts.whileOpen = [&](QDialog *dialog) {
            ASSERT_EQ(dialog, tool->dialog()->updateDialog());
            // The replies need passes of the event loop, which this wait provides. Running step
            // earlier would show it an update list that is still being filled.
            ASSERT_TRUE(spinUntil([&] { return tool->isStopped(); }));
            if (step)
                step();
            if (!install)
                return;
            // Clicking the real button takes the same path as a user, including the button's
            // enabled state: a click on a disabled button does nothing.
            form()->install->click();
            ASSERT_TRUE(spinUntil([&] { return tool->isStopped(); }));
        };
        tool->showUpdateFiltersDialog();
        // The count is not reset here, so a test that calls this more than once sets
        // prompts.dialogs to 0 before each call.
        EXPECT_EQ(prompts.dialogs, 1);
    }

    QTemporaryDir top;
    QTemporaryDir settingsFolder;
    QString storagePath;
    QByteArray previousStorage;
    QString organization;
    QString application;
    SurfaceTarget surface {QSize(40, 20)};
    PaintChain chain;
    ScriptedService service;
    UpdatePrompts prompts;
    // Declared last so that it is destroyed first: members go in reverse order, and the tool holds
    // pointers to the chain and the service above it.
    std::unique_ptr<ZefFilterTool> tool;
};

const QString uuidA = QStringLiteral("{aaaaaaaa-0000-4000-8000-000000000001}");
const QString uuidB = QStringLiteral("{bbbbbbbb-0000-4000-8000-000000000002}");
const QString uuidC = QStringLiteral("{cccccccc-0000-4000-8000-000000000003}");
const QString uuidD = QStringLiteral("{dddddddd-0000-4000-8000-000000000004}");
const QString uuidE = QStringLiteral("{eeeeeeee-0000-4000-8000-000000000005}");
// Without braces, unlike its neighbours, so that the list test covers both spellings.
const QString uuidF = QStringLiteral("ffffffff-0000-4000-8000-000000000006");
const QString uuidS = QStringLiteral("{5c5c5c5c-0000-4000-8000-000000000007}");
const QString uuidT = QStringLiteral("{7d7d7d7d-0000-4000-8000-000000000008}");

TEST_F(ZefDownload, VersionsCompareByTheirNumbers)
{
    // A text counts as a version when it consists of digit groups joined by single dots, with
    // blanks around it ignored. Anything else ranks below a real version, even "0", and equal to
    // another such text. So "1." against "1" gives -1, since the group after the dot is empty,
    // while "beta" against "gamma" gives 0. The results are compared exactly, so the function must
    // return -1, 0 or 1.
    const struct
    {
        const char *a;
        const char *b;
        int expected;
    } cases[] = {
        {"1.10", "1.9", 1}, // 10 > 9 in the second component
        {"1.9", "1.10", -1},
        {"2", "2.0", 0}, // missing components count as 0
        {"2.0.0", "2", 0},
        {"1.0.1", "1", 1},
        {"10", "9", 1},
        {"007", "7", 0}, // leading zeros do not count
        {"123456789012345678901", "123456789012345678900", 1}, // beyond any integer type
        {"beta", "0", -1}, // no version: older than any
        {"0", "beta", 1},
        {"beta", "gamma", 0},
        {"1.", "1", -1},
        {".5", "0", -1},
        {"", "0", -1},
        {"1,5", "1", -1},
        {" 1 ", "1", 0}, // blanks aside
        {"1 .2", "1", -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VAZevir::compareVersionTexts(QLatin1String(c.a), QLatin1String(c.b)), c.expected)
            << c.a << " against " << c.b;
    }
}

TEST_F(ZefDownload, OnlyUuidShapedTextsNameFilesDirectlyInTheirFolder)
{
    // Accepted are 36 characters in the usual 8-4-4-4-12 grouping of hexadecimal digits, in either
    // letter case, with both braces or neither. A valid uuid followed or preceded by more text is
    // refused as a whole, so a path cannot ride along behind a good start.
    const struct
    {
        const char *uuid;
        bool installable;
    } cases[] = {
        {"aaaaaaaa-0000-4000-8000-000000000001", true},
        {"{AAAAAAAA-0000-4000-8000-000000000001}", true},
        {"{aaaaaaaa-0000-4000-8000-000000000001", false}, // one brace
        {"aaaaaaaa-0000-4000-8000-000000000001}", false},
        {"{00000000-0000-0000-0000-000000000000}", false}, // the null uuid
        {"{00000000-0000-0000-0000-000000000000}/x", false},
        {"../../x", false},
        {"a/b", false},
        {"..", false},
        {"", false},
        {"aaaaaaaa00004000800000000000000001", false},
        {"gggggggg-0000-4000-8000-000000000001", false},
        {"aaaaaaaa-0000-4000-8000-000000000001/../../x", false},
        {" aaaaaaaa-0000-4000-8000-000000000001", false},
    };
    const QString folder = templatesPath();
    for (const auto &c : cases) {
        const QString uuid = QString::fromLatin1(c.uuid);
        EXPECT_EQ(ZefInstall::isInstallableUuid(uuid), c.installable) << c.uuid;
        QString reason;
        const QString target = ZefInstall::targetPath(folder, uuid, &reason);
        if (c.installable) {
            // SetUp creates just the storage folder, and canonicalFilePath is empty for a folder
            // that does not exist. The comparison can therefore hold only if targetPath has
            // created the folder. The uuid becomes the file name as given, without a change of
            // case or braces.
            EXPECT_EQ(target, QFileInfo(folder).canonicalFilePath() + QLatin1Char('/') + uuid);
        } else {
            // A refusal must show in both ways: callers see the empty path, and the reason gives
            // them something to tell the user.
            EXPECT_TRUE(target.isEmpty()) << c.uuid;
            EXPECT_FALSE(reason.isEmpty()) << c.uuid;
        }
    }
    // Installed files keep their own names, which must still be plain names of the folder.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    for (const char *name : {"glow.xml", "{a}", "x y"}) {
        QString why;
        EXPECT_EQ(ZefInstall::fileInFolder(folder, QLatin1String(name), &why),
            canonical + QLatin1Char('/') + QLatin1String(name));
    }
    // The backslash is refused on every platform, also where it would be an ordinary character of
    // a file name.
    for (const char *name : {"", ".", "..", "a/b", "../x", "a\\b"}) {
        QString why;
        EXPECT_TRUE(ZefInstall::fileInFolder(folder, QLatin1String(name), &why).isEmpty()) << name;
    }
    // A link in the file's place that leads out of the folder is no file of the folder.
    const QString outside = top.filePath(QStringLiteral("outside"));
    // The outside file lies next to the storage folder. The link carries a well-formed uuid as its
    // name, so the check of the text alone would accept it and the refusal has to come from where
    // the link leads.
    write(outside, "kept");
    ASSERT_TRUE(QFile::link(outside, folder + QLatin1Char('/') + uuidA));
    QString reason;
    EXPECT_TRUE(ZefInstall::targetPath(folder, uuidA, &reason).isEmpty());
    EXPECT_EQ(read(outside), QByteArray("kept"));
}

TEST_F(ZefDownload, ListsWhatIsNewOrNewerProjectsFirstInKeyOrderAllTicked)
{
    // Installed: project A 1.9, project B 1.10, project C 1.0, project D 2.0, script node S 1.
    QPixmap icon(8, 8);
    // Only project A gets an icon, which is what the icon check on the rows below depends on.
    icon.fill(Qt::red);
    // The files are named a to d on purpose: an installed project is recognised by the uuid inside
    // it, not by its file name.
    write(templatesPath() + QStringLiteral("/a"),
        ZefDownloadFiles::installedProject(
            QStringLiteral("A"), ZEFFilterType, uuidA, QStringLiteral("1.9"), icon));
    write(templatesPath() + QStringLiteral("/b"),
        ZefDownloadFiles::installedProject(
            QStringLiteral("B"), ZEFFilterType, uuidB, QStringLiteral("1.10")));
    write(templatesPath() + QStringLiteral("/c"),
        ZefDownloadFiles::installedProject(
            QStringLiteral("C"), ZEFEffectType, uuidC, QStringLiteral("1.0")));
    write(templatesPath() + QStringLiteral("/d"),
        ZefDownloadFiles::installedProject(
            QStringLiteral("D"), ZEFFilterType, uuidD, QStringLiteral("2.0")));
    write(scriptsPath() + QLatin1Char('/') + uuidS,
        ZefDownloadFiles::scriptNode(QStringLiteral("S"), QStringLiteral("1"), QStringLiteral("")));
    makeTool();
    // Makes sure the four installed projects were really read; otherwise the rows below would
    // count them as new and fail for a misleading reason.
    ASSERT_EQ(tool->loadedTemplates().size(), 4);

    // The uuid of A is listed in upper case while the installed file has it in lower case. The row
    // still has to show the installed 1.9 as its local version, so matching ignores letter case.
    service.projects = {
        // 1.10 against the installed 1.9: newer, listed with "1.9" in "Local".
        {QStringLiteral("Zeta"), ScriptedService::entry("11", uuidA.toUpper(), "1.10")},
        // 1.9 against the installed 1.10: older.
        {QStringLiteral("Beta"), ScriptedService::entry("12", uuidB, "1.9")},
        // "beta" against the installed 1.0: older than any number.
        {QStringLiteral("Gamma"), ScriptedService::entry("13", uuidC, "beta")},
        // "2" against the installed "2.0": equal.
        {QStringLiteral("Delta"), ScriptedService::entry("14", uuidD, "2")},
        // Not installed: listed with "-", braces or none.
        {QStringLiteral("Alpha"), ScriptedService::entry("15", uuidE, "0.5")},
        {QStringLiteral("Eta"), ScriptedService::entry("16", uuidF, "beta")},
    };
    service.scriptNodes = {
        // 2 against the installed 1.
        {QStringLiteral("S"), ScriptedService::entry("21", uuidS, "2")},
        {QStringLiteral("A new node"), ScriptedService::entry("22", uuidT, "1")},
    };
    // Without the install press the rows are still there after the dialog has ended, and the
    // checks below can read them.
    runUpdate({}, false);

    EXPECT_EQ(service.calls, (QStringList {"projects", "script nodes"}));
    EXPECT_EQ(status(), QStringLiteral("Download completed"));
    // Of six listed projects three remain: Beta and Gamma are older than what is installed and
    // Delta is equal. "A new node" would sort before "Alpha" by name, yet follows the projects
    // because the kinds are not mixed. Eta appears although "beta" is no version, since nothing is
    // installed to compare it with.
    const QList<Row> expected = {
        {"Alpha", "0.5", "-", 0, "15"},
        {"Eta", "beta", "-", 0, "16"},
        {"Zeta", "1.10", "1.9", 0, "11"},
        {"A new node", "1", "-", 1, "22"},
        {"S", "2", "1", 1, "21"},
    };
    EXPECT_EQ(rows(), expected);
    ASSERT_EQ(form()->treeWidget->topLevelItemCount(), expected.size());
    for (QTreeWidgetItem *item : tool->updateEntries()) {
        EXPECT_EQ(item->checkState(3), Qt::Checked) << item->text(0).toStdString();
        // Only an installed project shows its icon.
        EXPECT_EQ(item->icon(0).isNull(), item->text(0) != QLatin1String("Zeta"))
            << item->text(0).toStdString();
    }
    // The entry keeps the uuid as the service spelled it, not as the installed file does, and the
    // download request has to use that spelling.
    EXPECT_EQ(tool->updateEntries().at(2)->data(0, ZefFilterTool::UuidRoleId).toString(),
        uuidA.toUpper());
    EXPECT_TRUE(form()->install->isEnabled());
    EXPECT_TRUE(form()->selectAll->isEnabled());
}

TEST_F(ZefDownload, InstallsTheTickedEntriesReplacingNewerOnesAndReloads)
{
    // Installed under names other than the listed uuids: replaced in their own files.
    const QString glowFile = templatesPath() + QStringLiteral("/glow.xml");
    // The uuid text has 38 characters; mid(1, 36) drops the two braces. Together with the upper
    // case this gives a file name that equals the listed uuid only when case and braces are
    // ignored.
    const QString nodeFile = scriptsPath() + QLatin1Char('/') + uuidS.mid(1, 36).toUpper();
    write(glowFile,
        ZefDownloadFiles::installedProject(
            QStringLiteral("Glow"), ZEFFilterType, uuidA, QStringLiteral("1.9")));
    write(nodeFile,
        ZefDownloadFiles::scriptNode(QStringLiteral("S"), QStringLiteral("1"), QString()));
    makeTool();
    // Attached after makeTool, so loads made while the tool was set up are not counted.
    QSignalSpy reloaded(tool.get(), &ZefFilterTool::filtersListChanged);

    const QByteArray newerGlow = ZefDownloadFiles::installedProject(
        QStringLiteral("Glow 2"), ZEFFilterType, uuidA, QStringLiteral("1.10"));
    const QByteArray sepia = ZefDownloadFiles::installedProject(
        QStringLiteral("Sepia"), ZEFEffectType, uuidB, QStringLiteral("1"));
    const QByteArray skipped = ZefDownloadFiles::installedProject(
        QStringLiteral("Skipped"), ZEFFilterType, uuidC, QStringLiteral("1"));
    const QByteArray nodeS = ZefDownloadFiles::scriptNode(
        QStringLiteral("S"), QStringLiteral("2"), ZefDownloadFiles::greenScript());
    service.projects = {
        {QStringLiteral("Glow"), ScriptedService::entry("1", uuidA, "1.10")},
        {QStringLiteral("Sepia"), ScriptedService::entry("2", uuidB, "1")},
        {QStringLiteral("Skipped"), ScriptedService::entry("3", uuidC, "1")},
    };
    service.scriptNodes = {{QStringLiteral("S"), ScriptedService::entry("9", uuidS, "2")}};
    service.files = {{uuidA, newerGlow}, {uuidB, sepia}, {uuidC, skipped}, {uuidS, nodeS}};

    // The rows are Glow, Sepia, Skipped and S, so index 2 is Skipped. It is unticked before the
    // install press, and its content stays available from the service, so its absence later can
    // only come from the tick.
    runUpdate([&] {
        ASSERT_EQ(tool->updateEntries().size(), 4);
        tool->updateEntries().at(2)->setCheckState(3, Qt::Unchecked);
    });

    // Downloads follow the order of the rows, projects before script nodes, and the unticked entry
    // is not requested at all.
    EXPECT_EQ(service.calls,
        (QStringList {"projects", "script nodes", "project " + uuidA + " 1.10",
            "project " + uuidB + " 1", "script node 9 " + uuidS + " 2"}));
    EXPECT_EQ(status(), QStringLiteral("Installation is complete"));
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();
    EXPECT_TRUE(tool->updateEntries().isEmpty());
    EXPECT_EQ(form()->treeWidget->topLevelItemCount(), 0);
    // Written as received, each under its uuid.
    EXPECT_EQ(read(glowFile), newerGlow);
    EXPECT_EQ(read(templatesPath() + QLatin1Char('/') + uuidB), sepia);
    // A second file under the uuid would leave two copies of project A in the folder; the new
    // version has to go into glow.xml instead.
    EXPECT_FALSE(QFile::exists(templatesPath() + QLatin1Char('/') + uuidA));
    EXPECT_FALSE(QFile::exists(templatesPath() + QLatin1Char('/') + uuidC));
    EXPECT_EQ(read(nodeFile), nodeS);
    // One entry, hidden files included: the node was replaced under its old name and no temporary
    // file stayed behind.
    EXPECT_EQ(QDir(scriptsPath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // Reloaded: the newer version is the one found, the new project is listed.
    EXPECT_GE(reloaded.count(), 1);
    ASSERT_NE(tool->findTemplateByUuid(uuidA), nullptr);
    EXPECT_EQ(tool->findTemplateByUuid(uuidA)->version(), QStringLiteral("1.10"));
    EXPECT_EQ(tool->findTemplateByUuid(uuidA)->name(), QStringLiteral("Glow 2"));
    ASSERT_NE(tool->findTemplateByUuid(uuidB), nullptr);
    ASSERT_NE(tool->findScriptByUuid(uuidS), nullptr);
    EXPECT_EQ(tool->findScriptByUuid(uuidS)->version(), QStringLiteral("2"));
    // Code from the web is marked; projects are graphs and are not.
    EXPECT_TRUE(VEDoriro::ScriptConsent::isDownloaded(uuidS));
    EXPECT_FALSE(VEDoriro::ScriptConsent::isDownloaded(uuidA));
    EXPECT_FALSE(VEDoriro::ScriptConsent::isDownloaded(uuidB));
}

TEST_F(ZefDownload, UntickingEverythingEndsTheInstallAtOnce)
{
    makeTool();
    service.projects = {{QStringLiteral("Sepia"), ScriptedService::entry("2", uuidB, "1")}};
    service.scriptNodes = {{QStringLiteral("S"), ScriptedService::entry("9", uuidS, "2")}};
    runUpdate([&] {
        for (QTreeWidgetItem *item : tool->updateEntries())
            item->setCheckState(3, Qt::Unchecked);
    });
    // The calls end with the two lists, so no download was requested for an unticked entry.
    EXPECT_EQ(service.calls, (QStringList {"projects", "script nodes"}));
    EXPECT_EQ(status(), QStringLiteral("Installation is complete"));
    EXPECT_TRUE(tool->updateEntries().isEmpty());
    // The templates folder may be absent or empty; both mean that nothing was installed.
    EXPECT_FALSE(QDir(templatesPath()).exists() && !QDir(templatesPath()).isEmpty());
}

TEST_F(ZefDownload, CloseDuringTheListsStopsFirstAndClosesSecond)
{
    service.projects = {{QStringLiteral("Sepia"), ScriptedService::entry("2", uuidB, "1")}};
    service.scriptNodes = {{QStringLiteral("S"), ScriptedService::entry("9", uuidS, "2")}};
    // Both orders are run: the second press after the lists have arrived, and the second press
    // while they are still on their way. Each round gets a new tool and an empty call record.
    for (const bool secondPressWhileListing : {false, true}) {
        makeTool();
        prompts.dialogs = 0;
        service.calls.clear();
        prompts.whileOpen = [&](QDialog *dialog) {
            // Shown explicitly so that isVisible can tell whether a press has closed the dialog.
            dialog->show();
            // Pressed before this hook has let the event loop run, while the scripted replies are
            // still waiting in their timers.
            form()->cancel->click();
            // The first press only stops: the lists still arrive and fill the update list.
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(tool->isStopped());
            if (secondPressWhileListing) {
                form()->cancel->click();
                EXPECT_FALSE(dialog->isVisible());
            }
            // Waits for the status text, because isStopped is already true after the first press
            // and would end the wait before the lists arrive.
            ASSERT_TRUE(spinUntil([&] { return status() == QLatin1String("Download completed"); }));
            EXPECT_EQ(tool->updateEntries().size(), 2);
            EXPECT_EQ(service.calls, (QStringList {"projects", "script nodes"}));
            if (!secondPressWhileListing) {
                EXPECT_TRUE(dialog->isVisible());
                form()->cancel->click();
                EXPECT_FALSE(dialog->isVisible());
            }
        };
        tool->showUpdateFiltersDialog();
        EXPECT_EQ(prompts.dialogs, 1);
    }
}

TEST_F(ZefDownload, AFailingListSaysWhyAndTheOtherListStillShows)
{
    // rows counts what is left to show: a failing list contributes none and a working one
    // contributes one. Two different reasons at once are not covered here.
    const struct
    {
        const char *projectError;
        const char *scriptError;
        const char *status;
        int rows;
    } cases[] = {
        {"The project list failed.", "", "The project list failed.", 1},
        {"", "Connection refused", "Connection refused", 1},
        // The same reason twice is said once.
        {"Offline.", "Offline.", "Offline.", 0},
        {"", "", "Download completed", 2},
    };
    for (const auto &c : cases) {
        makeTool();
        prompts.dialogs = 0;
        service.projectListError = QLatin1String(c.projectError);
        service.scriptNodeListError = QLatin1String(c.scriptError);
        service.projects.clear();
        service.scriptNodes.clear();
        // An empty error text means that this list succeeds, so it gets its single record;
        // otherwise the map stays empty and just the error is delivered.
        if (!*c.projectError)
            service.projects = {{QStringLiteral("Sepia"), ScriptedService::entry("2", uuidB, "1")}};
        if (!*c.scriptError)
            service.scriptNodes = {{QStringLiteral("S"), ScriptedService::entry("9", uuidS, "2")}};
        runUpdate({}, false);
        EXPECT_EQ(status(), QLatin1String(c.status)) << c.projectError << c.scriptError;
        EXPECT_EQ(tool->updateEntries().size(), c.rows) << c.projectError << c.scriptError;
        // The button follows the rows, not the error: with one list failing, the entry from the
        // other can still be installed.
        EXPECT_EQ(form()->install->isEnabled(), c.rows > 0);
    }
}

TEST_F(ZefDownload, WithoutAServiceTheListPhaseEndsAtOnce)
{
    makeTool();
    // Taken away after makeTool has set it, so the tool is otherwise set up as in the other tests.
    tool->setDownloadService(nullptr);
    prompts.whileOpen = [&](QDialog *dialog) {
        dialog->show();
        // Read without letting the event loop run: the phase has to end inside the call that opens
        // the dialog, as no reply will come to end it.
        EXPECT_EQ(status(), QStringLiteral("The web service is not available."));
        EXPECT_TRUE(tool->isStopped());
        EXPECT_FALSE(form()->install->isEnabled());
        // Nothing runs: one press closes.
        form()->cancel->click();
        EXPECT_FALSE(dialog->isVisible());
    };
    tool->showUpdateFiltersDialog();
    EXPECT_EQ(prompts.dialogs, 1);
    // The fixture's service still exists, so an empty record shows that the tool did not keep
    // using the earlier pointer.
    EXPECT_TRUE(service.calls.isEmpty());
}

TEST_F(ZefDownload, UuidsThatAreNoUuidsAreNeitherListedNorWritten)
{
    makeTool();
    const QStringList hostile = {QStringLiteral("../../x"), QStringLiteral("a/b"),
        QStringLiteral(".."), QString(), QStringLiteral("{00000000-0000-0000-0000-000000000000}/x"),
        QStringLiteral("{00000000-0000-0000-0000-000000000000}")};
    int id = 0;
    for (const QString &uuid : hostile) {
        service.projects.insert(
            QStringLiteral("P%1").arg(id), ScriptedService::entry(QString::number(id), uuid, "1"));
        service.scriptNodes.insert(
            QStringLiteral("S%1").arg(id), ScriptedService::entry(QString::number(id), uuid, "1"));
        // The content is a well-formed script node, so an entry that is turned away is turned away
        // for its uuid and not for a missing or unreadable download.
        service.files.insert(uuid,
            ZefDownloadFiles::scriptNode(QStringLiteral("x"), QStringLiteral("1"), QString()));
        ++id;
    }
    service.projects.insert(QStringLiteral("Fine"), ScriptedService::entry("99", uuidB, "1"));
    const QByteArray fine = ZefDownloadFiles::installedProject(
        QStringLiteral("Fine"), ZEFFilterType, uuidB, QStringLiteral("1"));
    service.files.insert(uuidB, fine);
    // Taken after makeTool, so folders the tool creates by itself while being set up are part of
    // the starting state.
    const QStringList before = everything();

    runUpdate([&] { EXPECT_EQ(rows(), (QList<Row> {{"Fine", "1", "-", 0, "99"}})); });

    EXPECT_EQ(service.calls, (QStringList {"projects", "script nodes", "project " + uuidB + " 1"}));
    // The expected listing is the old one plus a single new file, with the templates folder added
    // if it did not exist before. Comparing the whole tree under the top folder also catches a
    // file written outside the storage folder, as "../../x" would lead to.
    QStringList after = before;
    if (!after.contains(QStringLiteral("storage/templates")))
        after.append(QStringLiteral("storage/templates"));
    after.append(QStringLiteral("storage/templates/") + uuidB);
    after.sort();
    EXPECT_EQ(everything(), after);
    EXPECT_EQ(read(templatesPath() + QLatin1Char('/') + uuidB), fine);
}

TEST_F(ZefDownload, ContentThatIsNoProjectOrScriptNodeKeepsTheOldFile)
{
    const QByteArray oldProject = ZefDownloadFiles::installedProject(
        QStringLiteral("Old"), ZEFFilterType, uuidA, QStringLiteral("1"));
    const QByteArray oldNode
        = ZefDownloadFiles::scriptNode(QStringLiteral("Node"), QStringLiteral("1"), QString());
    // 300 nested elements, well-formed, so the depth is the one thing the reader can object to.
    QByteArray deep;
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    for (int i = 0; i < 300; ++i)
        deep += "</a>";
    QByteArray oversized = ZefDownloadFiles::installedProject(
        QStringLiteral("Big"), ZEFFilterType, uuidA, QStringLiteral("2"));
    // The blanks go in front of the last tag, inside the root element, where XML allows them. The
    // document stays a valid project and is refused for its size alone.
    oversized.insert(oversized.lastIndexOf('<'), QByteArray(64 * 1024 * 1024, ' '));
    const struct
    {
        const char *label;
        bool scriptNode;
        QByteArray content;
        bool hasRecord;
    } cases[] = {
        {"not XML", false, "this is no XML", true},
        {"deeper than 256", false, deep, true},
        {"over 64 MiB", false, oversized, true},
        {"no template", false, "<graph/>", true},
        {"no record", false, QByteArray(), false},
        {"script node not XML", true, "<<<", true},
        {"script node over 4 MiB", true,
            ZefDownloadFiles::scriptNode(QStringLiteral("Node"), QStringLiteral("2"),
                QString(3 * 1024 * 1024, QLatin1Char('x'))),
            true},
    };
    for (const auto &c : cases) {
        // Both old files are written anew for each case, so one case cannot hide or cause a
        // failure in the next.
        write(templatesPath() + QLatin1Char('/') + uuidA, oldProject);
        write(scriptsPath() + QLatin1Char('/') + uuidS, oldNode);
        // Clears marks of downloaded scripts from earlier cases; a mark found at the end was then
        // set by this case.
        QSettings().clear();
        makeTool();
        prompts.dialogs = 0;
        prompts.messages.clear();
        service.calls.clear();
        service.files.clear();
        service.downloadError = QStringLiteral("Not found");
        const QString uuid = c.scriptNode ? uuidS : uuidA;
        const QByteArray sepia = ZefDownloadFiles::installedProject(
            QStringLiteral("Sepia"), ZEFEffectType, uuidB, QStringLiteral("1"));
        if (c.hasRecord)
            service.files.insert(uuid, c.content);
        service.files.insert(uuidB, sepia);
        // The broken entry first: the install goes on to the next.
        service.projects = {{QStringLiteral("Sepia"), ScriptedService::entry("2", uuidB, "1")}};
        service.scriptNodes.clear();
        if (c.scriptNode)
            service.scriptNodes
                = {{QStringLiteral("Node"), ScriptedService::entry("7", uuidS, "2")}};
        else
            service.projects.insert(QStringLiteral("Old"), ScriptedService::entry("1", uuidA, "2"));

        runUpdate();

        EXPECT_EQ(read(templatesPath() + QLatin1Char('/') + uuidA), oldProject) << c.label;
        EXPECT_EQ(read(scriptsPath() + QLatin1Char('/') + uuidS), oldNode) << c.label;
        EXPECT_EQ(read(templatesPath() + QLatin1Char('/') + uuidB), sepia) << c.label;
        // One message for one broken entry; the good one must not add another.
        ASSERT_EQ(prompts.messages.size(), 1) << c.label;
        const QString name = c.scriptNode ? QStringLiteral("Node") : QStringLiteral("Old");
        // The middle of the text depends on what was wrong, so only the start with the entry's
        // name and the closing full stop are checked for each case.
        EXPECT_TRUE(
            prompts.messages.at(0).startsWith(QStringLiteral("Installing %1 failed: ").arg(name)))
            << c.label << ": " << prompts.messages.at(0).toStdString();
        EXPECT_TRUE(prompts.messages.at(0).endsWith(QLatin1Char('.'))) << c.label;
        if (!c.hasRecord)
            EXPECT_EQ(prompts.messages.at(0), QStringLiteral("Installing Old failed: Not found."));
        EXPECT_EQ(status(), QStringLiteral("Installation is complete")) << c.label;
        // The mark must not be set for content that was refused, since the script on disk is still
        // the old one.
        EXPECT_FALSE(VEDoriro::ScriptConsent::isDownloaded(uuidS)) << c.label;
        // Nothing else was left in the folders.
        EXPECT_EQ(QDir(templatesPath())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                      .size(),
            2)
            << c.label;
        ASSERT_NE(tool->findTemplateByUuid(uuidA), nullptr) << c.label;
        // The reload after the install still finds version 1, so the refused version 2 has not
        // reached the tool's memory either.
        EXPECT_EQ(tool->findTemplateByUuid(uuidA)->version(), QStringLiteral("1")) << c.label;
    }
}

TEST_F(ZefDownload, AnInstalledScriptNodeRunsOnlyWithConsent)
{
    makeTool();
    service.scriptNodes = {{QStringLiteral("Greener"), ScriptedService::entry("4", uuidS, "1")}};
    service.files = {{uuidS,
        ZefDownloadFiles::scriptNode(
            QStringLiteral("Greener"), QStringLiteral("1"), ZefDownloadFiles::greenScript())}};
    runUpdate();
    ASSERT_NE(tool->findScriptByUuid(uuidS), nullptr);
    EXPECT_TRUE(VEDoriro::ScriptConsent::isDownloaded(uuidS));

    const QString project = top.filePath(QStringLiteral("green.zefsg"));
    // The project refers to the script node by uuid, so it uses the copy installed just above.
    write(project, ZefDownloadFiles::scriptedProject(uuidS));
    for (const bool consent : {false, true}) {
        // Set before the project is loaded. The script node stays installed and marked as
        // downloaded in both rounds, which leaves consent as the only difference between them.
        QSettings().setValue(QStringLiteral("Scripts::RunDownloadedCode"), consent);
        prompts.messages.clear();
        QRgb shown = 0;
        notePreviewPixel(&shown);
        QStringList errors;
        // The slot refers to the error list of this round, so it is disconnected before the list
        // goes out of scope.
        const QMetaObject::Connection relay = QObject::connect(tool.get(),
            &ZefFilterTool::scriptErrorText, [&](const QString &text) { errors.append(text); });
        // The preview dialog opens and ends inside this call, so shown has its value on return.
        tool->onLoadLocalZefProject(project);
        QObject::disconnect(relay);
        if (consent) {
            EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();
            EXPECT_EQ(QColor(shown), QColor(0, 255, 0));
        } else {
            // Without consent the user gets one message naming the node, and the same refusal is
            // also reported as a script error.
            ASSERT_EQ(prompts.messages.size(), 1);
            EXPECT_TRUE(prompts.messages.at(0).contains(QStringLiteral("Greener")));
            EXPECT_TRUE(
                errors.contains(VEDoriro::ScriptConsent::refusal(QStringLiteral("Greener"))))
                << errors.join('\n').toStdString();
            // The node passes its input through.
            EXPECT_EQ(QColor(shown), QColor(200, 40, 10));
        }
    }
}

TEST_F(ZefDownload, EveryReloadAfterAnInstallReplacesTheScriptNodeHandlers)
{
    // A filter whose one script node is bound to the downloaded script node S, installed at
    // version 1, then replaced by version 2 of both: each install reloads the projects.
    QSettings().setValue(QStringLiteral("Scripts::RunDownloadedCode"), true);
    makeTool();
    // findChildren searches the whole object tree below the tool, so a handler left over from an
    // earlier load would be counted too.
    const auto handlersOfTool = [&] { return tool->findChildren<ZEFScriptNodeHandler *>(); };
    EXPECT_TRUE(handlersOfTool().isEmpty());
    int reloads = 0;
    QObject::connect(tool.get(), &ZefFilterTool::filtersListChanged, [&] { ++reloads; });
    // The second round is listed again because 2 is newer than the installed 1; with equal
    // versions nothing would be downloaded or replaced.
    for (const char *version : {"1", "2"}) {
        SCOPED_TRACE(version);
        const QString text = QLatin1String(version);
        service.projects = {
            {QStringLiteral("Greened"), ScriptedService::entry("1", uuidA, version)}};
        service.scriptNodes = {{QStringLiteral("S"), ScriptedService::entry("9", uuidS, version)}};
        service.files = {{uuidA,
                             ZefDownloadFiles::installedScriptedProject(
                                 QStringLiteral("Greened"), ZEFFilterType, uuidA, text, uuidS)},
            {uuidS,
                ZefDownloadFiles::scriptNode(
                    QStringLiteral("S"), text, ZefDownloadFiles::greenScript())}};
        const int before = reloads;
        prompts.dialogs = 0;
        runUpdate();
        EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();
        // The number of reloads for an install is left open; at least one has to follow it.
        EXPECT_GT(reloads, before);
        ASSERT_NE(tool->findTemplateByUuid(uuidA), nullptr);
        EXPECT_EQ(tool->findTemplateByUuid(uuidA)->version(), text);
        // One script node loaded: one handler, bound, whatever number of loads came before.
        const QList<ZEFScriptNodeHandler *> handlers = handlersOfTool();
        // Two would mean that the handler of the previous load is still alive next to the new one,
        // and it would grow by one with each reload.
        ASSERT_EQ(handlers.size(), 1);
        EXPECT_TRUE(handlers.at(0)->isBound());
    }
    // A reload without an install replaces it too.
    tool->loadLocal();
    ASSERT_EQ(handlersOfTool().size(), 1);
    EXPECT_TRUE(handlersOfTool().at(0)->isBound());

    // The handler kept is the current project's: its preview is the script's green.
    QRgb shown = 0;
    notePreviewPixel(&shown);
    tool->showSpecifiedFilterDialog(uuidA);
    EXPECT_EQ(QColor(shown), QColor(0, 255, 0));
}

TEST_F(ZefDownload, DownloadedContentIsCheckedInMemoryWithItsReasons)
{
    const QByteArray project = ZefDownloadFiles::installedProject(
        QStringLiteral("Glow"), ZEFFilterType, uuidA, QStringLiteral("1"));
    const QByteArray node = ZefDownloadFiles::scriptNode(
        QStringLiteral("Node"), QStringLiteral("1"), ZefDownloadFiles::greenScript());
    const auto nested = [](int depth) {
        QByteArray bytes;
        for (int i = 0; i < depth; ++i)
            bytes += "<a>";
        for (int i = 0; i < depth; ++i)
            bytes += "</a>";
        return bytes;
    };
    QByteArray bigNode = node;
    // The inserted blanks alone reach the bound of 4194304 bytes, and the node around them takes
    // the total over it. They sit before the last tag, so the text remains well-formed and the
    // size is what gets reported.
    bigNode.insert(bigNode.lastIndexOf('<'), QByteArray(ZefScriptFileMaxBytes, ' '));
    const struct
    {
        const char *label;
        bool scriptNode;
        QByteArray content;
        QString reason; // empty: accepted; ending in "line 1": the reason starts so
    } cases[] = {
        {"project", false, project, QString()},
        {"script node", true, node, QString()},
        {"project not XML", false, "this is no XML",
            QStringLiteral("the project is no readable XML (not well-formed XML (line 1")},
        // 257 elements: one level over the project's bound of 256.
        {"project too deep", false, nested(257),
            QStringLiteral("the project is no readable XML (elements nested deeper than 256)")},
        {"project of another document", false, "<graph/>",
            QStringLiteral("the file is no valid image-effect project")},
        {"script node not XML", true, "<<<",
            QStringLiteral("the script node is no readable XML (not well-formed XML (line 1")},
        // 65 elements: one level over the script node's bound of 64.
        {"script node too deep", true, nested(65),
            QStringLiteral("the script node is no readable XML (elements nested deeper than 64)")},
        {"script node too large", true, bigNode,
            QStringLiteral("the script node is larger than 4194304 bytes")},
    };
    // The check makes no file: where no temporary folder can be made (the temporary path names a
    // plain file) it decides as with one.
    const QString plainFile = top.filePath(QStringLiteral("plain"));
    write(plainFile, "a file");
    // Remembered because the second pass changes it for the whole process. A null value means that
    // the variable was not set, which is not the same as an empty one.
    const QByteArray previousTemp = qgetenv("TMPDIR");
    for (const bool withTemp : {true, false}) {
        if (!withTemp) {
            qputenv("TMPDIR", plainFile.toLocal8Bit());
            // Checks that the setting has the intended effect; if a temporary folder could still
            // be made, the second pass would prove nothing.
            ASSERT_FALSE(QTemporaryDir().isValid());
        }
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.label) + (withTemp ? "" : ", no temporary folder"));
            // A new graph for each case, so nothing read from one content can influence the
            // verdict on the next.
            LTZEFNodes::ZEFNodeGraph root(nullptr);
            QString reason;
            // uuidS is passed for projects too, although the accepted project carries uuidA
            // inside, so the two need not agree for a project to be accepted.
            const bool accepted
                = ZefInstall::contentAcceptable(c.scriptNode, c.content, uuidS, &root, &reason);
            EXPECT_EQ(accepted, c.reason.isEmpty()) << reason.toStdString();
            // The parser's own words follow the line number and are not fixed here, so these
            // reasons are compared by their start and the others in full.
            if (c.reason.endsWith(QLatin1String("line 1")))
                EXPECT_TRUE(reason.startsWith(c.reason)) << reason.toStdString();
            else if (!c.reason.isEmpty())
                EXPECT_EQ(reason.toStdString(), c.reason.toStdString());
        }
    }
    // Writing back a null value would leave the variable set but empty, so a variable that was not
    // set at the start is removed again afterwards.
    qputenv("TMPDIR", previousTemp);
    if (previousTemp.isNull())
        qunsetenv("TMPDIR");
}

} // namespace
