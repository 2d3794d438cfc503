// The script download: the offer rule and the row texts over list replies, and the dialog over
// the starter scripts against the loopback web service: the offered rows, installing in list
// order (an installed script replaced under its uuid and shown by an open script editor),
// nothing ticked, downloads that fail or are refused, and offline; the service started as the
// README starts it, over the starter library and the example records, offers the newer "Stack of
// Boxes", which the comparison shows beside the installed one. With OVALDRA_SCREENSHOT_DIR
// set, a picture of the dialog listing two scripts (scriptDownloadDialog.png) is written there.

#include "starterscripts.h"

#include "ovscriptdownloaddialog.h"
#include "ui_ovscriptdownloaddialog.h"

#include "apiinteractor.h"
#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovnlpextensiondiffdialog.h"
#include "ovscript.h"
#include "ovscripteditdialog.h"
#include "ovscriptengine.h"
#include "ovscriptfile.h"
#include "scriptconsent.h"
#include "ovstartercontent.h"
#include "ui_ovnlpextensiondiffdialog.h"
#include "ui_ovscripteditdialog.h"

#include "greyskin.h"
#include "ltui_style.h"
#include "ltui_userprompts.h"
#include "webservicefixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

// Uuids for scripts that are not installed: a row served under one of them shows "-" as its local
// version, and its file must not exist until it is installed.
const QString NewUuid = QStringLiteral("{30000000-0000-0000-0000-000000000001}");
const QString OtherUuid = QStringLiteral("{30000000-0000-0000-0000-000000000002}");
const QString ThirdUuid = QStringLiteral("{30000000-0000-0000-0000-000000000003}");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray scriptDocument(const QString &uuid, const QString &name, const QString &version)
{
    OVScript script(uuid);
    script.setName(name);
    script.setClassName(name);
    script.setType(OVScript::Generic);
    script.setVersion(version);
    // The name goes into the code, so documents served under different names differ and an
    // installation that mixed them up would fail the byte comparison.
    script.setCode(QStringLiteral("void main() { print(\"%1\"); }").arg(name));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("script"));
    return OVScriptFile::save(script, path) ? fileBytes(path) : QByteArray();
}

QVariantMap entry(const QString &version, const QString &uuid)
{
    // One value of the list reply. The script's name is missing here because it is the key under
    // which the entry is put in the map.
    return QVariantMap {{QStringLiteral("version"), version}, {QStringLiteral("id"), 1},
        {QStringLiteral("uuid"), uuid}};
}

// Collects the warnings logged while it lives.
class WarningLog
{
public:
    // Qt has one message handler for the whole process. While this object lives, messages do not
    // reach the handler before it, which the destructor puts back.
    WarningLog() { m_previous = qInstallMessageHandler(&WarningLog::handle); }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    static QStringList &lines()
    {
        // Static, as Qt takes a plain function as handler, which has no object to write to. The
        // lines therefore outlive the log, and a case has to clear them before it collects its
        // own.
        static QStringList collected;
        return collected;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg)
            lines() << message;
    }
    QtMessageHandler m_previous = nullptr;
};

TEST(ScriptDownloadRows, OffersNewAndNewerScriptsWithTheirTexts)
{
    struct Case
    {
        const char *name;
        QString service; // the service's version
        // Without a value the script is not installed. That differs from an installed script whose
        // version cannot be read, such as "abc".
        std::optional<QString> installed;
        bool offered;
        QString local; // the "Local" text of an offered row
        bool warned;
    };
    // Versions compare part by part as numbers: 1.10 is above 1.9 because 10 is above 9, and 01.2
    // equals 1.2. The local text is the version as read, so 01.000 shows as 1. "abc" counts as 0,
    // so 0.1 is newer, and it is the one case that logs a warning.
    const Case cases[] = {
        {"not installed", "1.0", std::nullopt, true, "-", false},
        {"same version", "1.2", QStringLiteral("1.2"), false, "", false},
        {"same version written otherwise", "1.2", QStringLiteral("01.2"), false, "", false},
        {"lower service version", "1.1", QStringLiteral("1.2"), false, "", false},
        {"1.10 over 1.9", "1.10", QStringLiteral("1.9"), true, "1.9", false},
        {"installed 01.000", "1.5", QStringLiteral("01.000"), true, "1", false},
        {"installed abc", "0.1", QStringLiteral("abc"), true, "0", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap reply {{QStringLiteral("Script"), entry(c.service, NewUuid)}};
        WarningLog warnings;
        // Drops what the case before collected; without this the warning of one case would count
        // for the next.
        WarningLog::lines().clear();
        const QList<OVScriptDownloadRow> rows
            = scriptDownloadRows(reply, [&](const QString &uuid) -> std::optional<QString> {
                  // The rule asks for the installed version by the uuid from the service. The
                  // script's name plays no part.
                  EXPECT_EQ(uuid, NewUuid);
                  return c.installed;
              });
        // An ASSERT, because the checks below read the first row, which an empty list does not
        // have.
        ASSERT_EQ(rows.size(), c.offered ? 1 : 0);
        EXPECT_EQ(!WarningLog::lines().isEmpty(), c.warned)
            << WarningLog::lines().join('\n').toStdString();
        if (!c.offered)
            continue;
        EXPECT_EQ(rows.first().name, QStringLiteral("Script"));
        EXPECT_EQ(rows.first().version, c.service);
        EXPECT_EQ(rows.first().local, c.local);
        EXPECT_EQ(rows.first().uuid, NewUuid);
    }
}

TEST(ScriptDownloadRows, OnlyScriptFileUuidsAreOfferedInKeyOrder)
{
    // Zeta is written first but listed last, as a QVariantMap is ordered by key. The uuid becomes
    // the name of a file in the scripts folder, so "../x" and an empty one are left out, as is a
    // value that is no map.
    const QVariantMap reply {{QStringLiteral("Zeta"), entry(QStringLiteral("1"), NewUuid)},
        {QStringLiteral("Alpha"), entry(QStringLiteral("1"), OtherUuid)},
        {QStringLiteral("Escape"), entry(QStringLiteral("1"), QStringLiteral("../x"))},
        {QStringLiteral("Empty"), entry(QStringLiteral("1"), QString())},
        {QStringLiteral("Not a map"), QStringLiteral("text")}};
    // With no function to ask for installed versions, both remaining scripts are still listed.
    const QList<OVScriptDownloadRow> rows = scriptDownloadRows(reply, nullptr);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).name, QStringLiteral("Alpha"));
    EXPECT_EQ(rows.at(1).name, QStringLiteral("Zeta"));
    EXPECT_TRUE(scriptDownloadRows(QVariantMap(), nullptr).isEmpty());
}

class ScriptDownloadDialogTest : public StarterScriptsTest
{
protected:
    void SetUp() override
    {
        StarterScriptsTest::SetUp();
        // QSignalSpy can record an OVScript pointer only if its type is registered. The install
        // case reads the new record from the spy.
        qRegisterMetaType<OVScript *>();
        web = std::make_unique<WebServiceFixture>();
        ASSERT_TRUE(web->listening);
    }
    void TearDown() override
    {
        // The dialog and the editor go before the service and the core they work with.
        dialog.reset();
        core->deleteScriptEditWindow();
        web.reset();
        StarterScriptsTest::TearDown();
    }

    OVScriptEngine *engine() const { return core->scriptEngine(); }
    QString scriptPath(const QString &uuid) const
    {
        return core->getStorageLocation() + QStringLiteral("/scripts/") + uuid;
    }
    // A script record on the service; returns its stored document.
    QByteArray serve(const QString &name, const QString &uuid, const QString &version,
        QByteArray content = QByteArray())
    {
        // Null means that no content was passed, and a good document is made up. Content that is
        // passed goes out as it is, which lets a case serve a page that is no script.
        if (content.isNull())
            content = scriptDocument(uuid, name, version);
        web->service.addRecord(QStringLiteral("ov_script"),
            QJsonObject {{"name", name}, {"uuid", uuid}, {"version", version},
                {"xml_content", QString::fromUtf8(content)}});
        return content;
    }
    // The dialog, once its list has come.
    void open()
    {
        // The constructor starts the request for the list, so the service's records and faults
        // have to be in place before open(). The dialog also stops being busy when the list fails,
        // so the offline and error cases use this helper too.
        dialog = std::make_unique<OVScriptDownloadDialog>(nullptr, core.get());
        ui = dialog->form();
        ASSERT_TRUE(WebServiceFixture::waitFor([&] { return !dialog->isBusy(); }));
    }
    void install()
    {
        // Returns when the whole run has ended, failed downloads included. The busy state covers
        // the run and not a single transfer.
        ui->installButton->click();
        ASSERT_TRUE(WebServiceFixture::waitFor([&] { return !dialog->isBusy(); }));
    }
    QList<QStringList> rows() const
    {
        QList<QStringList> texts;
        for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = ui->treeWidget->topLevelItem(i);
            // The columns in order: name, version on the service, installed version, tick. The
            // tick becomes a word so that a failed comparison can be read in the test's output.
            texts << QStringList {row->text(0), row->text(1), row->text(2),
                row->checkState(3) == Qt::Checked ? QStringLiteral("ticked")
                                                  : QStringLiteral("not ticked")};
        }
        return texts;
    }
    int downloads() const
    {
        // Counts requests, not successes: a download that fails or is refused is in here as well.
        return int(web->loggedMethods().count(QStringLiteral("download_ov_script_xml_content")));
    }

    std::unique_ptr<WebServiceFixture> web;
    std::unique_ptr<OVScriptDownloadDialog> dialog;
    Ui_OVScriptDownloadDialog *ui = nullptr;
};

TEST_F(ScriptDownloadDialogTest, ListsNewAndNewerScriptsSortedAndTicked)
{
    OVScript *block = script(QStringLiteral("Block"));
    OVScript *floor = script(QStringLiteral("Floor"));
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    ASSERT_TRUE(block && floor && stack);
    // Set on the engine's records only, as the dialog takes the installed versions from there. The
    // files keep the versions they came with.
    block->setVersion(QStringLiteral("1.9"));
    floor->setVersion(QStringLiteral("01.000"));
    stack->setVersion(QStringLiteral("abc"));
    serve(QStringLiteral("Block"), block->uuid(), QStringLiteral("1.10"));
    serve(QStringLiteral("Floor"), floor->uuid(), QStringLiteral("01.000"));
    serve(QStringLiteral("Stack of Boxes"), stack->uuid(), QStringLiteral("0.1"));
    // Served with 0.0.1 while the installed one is set to 0.0.2 below, so the service is behind
    // and no row is expected.
    serve(QStringLiteral("Lift Selection"), script(QStringLiteral("Lift Selection"))->uuid(),
        QStringLiteral("0.0.1"));
    serve(QStringLiteral("Bridge"), NewUuid, QStringLiteral("2.0"));
    serve(QStringLiteral("Escape"), QStringLiteral("../x"), QStringLiteral("9"));
    script(QStringLiteral("Lift Selection"))->setVersion(QStringLiteral("0.0.2"));

    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Script Download"));
    // Opening the dialog asks for the list and downloads no script content; that waits for
    // Install.
    EXPECT_EQ(web->loggedMethods(), QStringList(QStringLiteral("get_ov_scripts")));
    // Block comes since 1.10 is above 1.9, Bridge as it is new, and Stack of Boxes because "abc"
    // counts as 0. Floor is equal, Lift Selection lower, and Escape has no usable uuid.
    EXPECT_EQ(rows(),
        (QList<QStringList> {{"Block", "1.10", "1.9", "ticked"}, {"Bridge", "2.0", "-", "ticked"},
            {"Stack of Boxes", "0.1", "0", "ticked"}}));
    // The uuid travels with the row as user data of its first column; row 1 is Bridge.
    EXPECT_EQ(ui->treeWidget->topLevelItem(1)->data(0, Qt::UserRole).toString(), NewUuid);
    EXPECT_EQ(ui->statusLabel->text(), QStringLiteral("Click 'Install'"));
    EXPECT_TRUE(ui->installButton->isEnabled());
    EXPECT_TRUE(ui->closeButton->isEnabled());
}

TEST_F(ScriptDownloadDialogTest, InstallsTheTickedRowsAndAnOpenEditorShowsTheReplacement)
{
    OVScript *block = script(QStringLiteral("Block"));
    ASSERT_NE(block, nullptr);
    const QString blockUuid = block->uuid();
    block->setVersion(QStringLiteral("01.000"));
    const QByteArray newBlock = serve(QStringLiteral("Block"), blockUuid, QStringLiteral("01.001"));
    const QByteArray bridge = serve(QStringLiteral("Bridge"), NewUuid, QStringLiteral("1.0"));
    serve(QStringLiteral("Column"), OtherUuid, QStringLiteral("1.0"));
    // Opened before the download dialog, so it already lists the old Block and has to follow the
    // replacement.
    auto *editor = new OVScriptEditDialog(nullptr, core.get());
    core->setScriptEditDialog(editor);
    QSignalSpy updated(engine(), &OVScriptEngine::scriptUpdated);

    open();
    ASSERT_EQ(rows().size(), 3);
    // "Column" stays where it is.
    ui->treeWidget->topLevelItem(2)->setCheckState(3, Qt::Unchecked);
    install();

    EXPECT_EQ(downloads(), 2);
    const QList<WebServiceLogEntry> log = web->service.log();
    // One request for the list, then one for each ticked row. Entries 1 and 2 thus show that the
    // downloads went out in list order.
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log.at(1).field(QStringLiteral("uuid")), blockUuid.toUtf8());
    EXPECT_EQ(log.at(2).field(QStringLiteral("uuid")), NewUuid.toUtf8());
    // The run clears the list, the unticked Column included, although that one was not installed.
    EXPECT_EQ(ui->treeWidget->topLevelItemCount(), 0);
    // The run says what it installed, in list order.
    EXPECT_EQ(ui->statusLabel->text(), QStringLiteral("Installed: Block, Bridge"));
    EXPECT_FALSE(ui->installButton->isEnabled());
    EXPECT_TRUE(ui->closeButton->isEnabled());
    EXPECT_EQ(dialog->installed(), QStringList({"Block", "Bridge"}));
    EXPECT_TRUE(dialog->notInstalled().isEmpty());

    EXPECT_EQ(fileBytes(scriptPath(blockUuid)), newBlock);
    EXPECT_EQ(fileBytes(scriptPath(NewUuid)), bridge);
    EXPECT_FALSE(QFile::exists(scriptPath(OtherUuid)));
    EXPECT_EQ(updated.count(), 2);
    // Fetched again, as the installation replaces the record: the pointer from the start of the
    // case is not to be used after install().
    OVScript *newer = engine()->getScriptFromUuid(blockUuid);
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(newer->version(), QStringLiteral("01.001"));
    // The signal has to carry the new record. A handler given the old one would show a script that
    // the engine no longer holds.
    EXPECT_EQ(updated.at(0).at(0).value<OVScript *>(), newer);
    for (const QString &uuid : {blockUuid, NewUuid})
        EXPECT_TRUE(VEDoriro::ScriptConsent::isDownloaded(uuid)) << uuid.toStdString();
    // The editor lists both, the last installed current.
    OVScript *added = engine()->getScriptFromUuid(NewUuid);
    ASSERT_NE(added, nullptr);
    EXPECT_NE(editor->rowOfScript(newer), nullptr);
    EXPECT_NE(editor->rowOfScript(added), nullptr);
    // Bridge came after Block in the list, so its update reached the editor last.
    EXPECT_EQ(editor->currentScript(), added);
}

// Answers the comparison dialog by noting its texts; every other prompt is a failure.
class ComparisonReader : public OVPromptResponder
{
public:
    ComparisonReader() { m_previous = OVUserPrompts::setResponder(this); }
    ~ComparisonReader() override { OVUserPrompts::setResponder(m_previous); }
    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        auto *diff = qobject_cast<OVNLPExtensionDiffDialog *>(prompt.dialog);
        if (prompt.kind == OVPrompt::Dialog && diff) {
            Ui_OVNLPExtensionDiffDialog *form = diff->form();
            seen << form->databaseLabel->text() << form->localLabel->text();
            databaseCode = form->databaseEdit->text();
        } else {
            ADD_FAILURE() << "unexpected prompt " << prompt.title.toStdString();
        }
        // Also returned after an unexpected prompt: the case is marked as failed but goes on and
        // does not wait for a user.
        return OVPromptAnswer();
    }
    QStringList seen;
    QString databaseCode;

private:
    OVPromptResponder *m_previous = nullptr;
};

// The service as the README starts it for trying every download: the example records, then the
// starter library (whose "Stack of Boxes" is the installed 01.000). Its 1.1 is offered, as
// versions compare by their numbers (01.000 is 1.0), the comparison shows both, and Install puts
// 1.1 in place and says so.
TEST_F(ScriptDownloadDialogTest, TheServiceOfTheReadmeOffersTheNewerStackOfBoxes)
{
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    ASSERT_NE(stack, nullptr);
    const QString uuid = stack->uuid();
    // The case rests on the installed version being this one: 1.1 would not be newer than a
    // starter script that had moved on to 1.1 itself.
    ASSERT_EQ(stack->version(), QStringLiteral("01.000"));
    QString error;
    // The macro is a string literal that is joined with the file name at compile time, so it has
    // to be defined with quotes.
    ASSERT_TRUE(web->service.loadData(
        QStringLiteral(OVALDRA_WEBSERVICE_EXAMPLES "/newer-content.json"), &error))
        << qPrintable(error);
    ASSERT_TRUE(web->service.loadLibrary(OVStarterContent::libraryRoot(), &error))
        << qPrintable(error);
    QByteArray served;
    // Picks the newer record by uuid and version together, as the library's Stack of Boxes is also
    // loaded under this uuid. Its content is what the installed file has to equal.
    for (const QJsonObject &record : web->service.records(QStringLiteral("ov_script"))) {
        if (record.value("uuid").toString() == uuid && record.value("version").toString() == "1.1")
            served = record.value("xml_content").toString().toUtf8();
    }
    ASSERT_FALSE(served.isEmpty());

    {
        SCOPED_TRACE("the comparison of a script saved here");
        // Saved here since it was installed: the script editor offers Compare.
        OVLocalChanges::mark(uuid);
        auto *editor = new OVScriptEditDialog(nullptr, core.get());
        core->setScriptEditDialog(editor);
        Ui_OVScriptEditDialog *form = editor->form();
        ASSERT_NE(editor->rowOfScript(stack), nullptr);
        form->scriptTreeWidget->setCurrentItem(editor->rowOfScript(stack));
        ASSERT_TRUE(editor->compareButton()->isEnabled());
        // Takes the prompts for this block only and hands them back at its end, so the
        // installation below runs without it.
        ComparisonReader reader;
        editor->compareButton()->click();
        // No request is held in this fixture, so the reply comes by itself. The dialog's texts
        // having been noted is the sign that the comparison has opened.
        ASSERT_TRUE(WebServiceFixture::waitFor([&] { return !reader.seen.isEmpty(); }));
        EXPECT_EQ(reader.seen,
            QStringList({"Database Version (1.1)", "Local Version (01.000)"}));
        EXPECT_FALSE(reader.databaseCode.isEmpty());
        core->deleteScriptEditWindow();
        // Takes back the mark set above, so the download starts from a script without local
        // changes.
        OVLocalChanges::forget(uuid);
    }

    open();
    // The local version shows as 1 here and as 01.000 in the comparison: the list shows the
    // version as read, the comparison as written.
    EXPECT_EQ(rows(), (QList<QStringList> {{"Stack of Boxes", "1.1", "1", "ticked"}}));
    EXPECT_EQ(ui->treeWidget->topLevelItem(0)->data(0, Qt::UserRole).toString(), uuid);
    install();
    EXPECT_EQ(ui->statusLabel->text(), QStringLiteral("Installed: Stack of Boxes"));
    EXPECT_EQ(fileBytes(scriptPath(uuid)), served);
    OVScript *installed = engine()->getScriptFromUuid(uuid);
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->version(), QStringLiteral("1.1"));

    // Now nothing on the service is newer.
    dialog.reset();
    // A new dialog, as the list is fetched when one is opened. 1.1 is installed by now, so neither
    // 1.1 nor the library's 01.000 is above it.
    open();
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(ScriptDownloadDialogTest, NothingTickedEndsAtOnce)
{
    serve(QStringLiteral("Bridge"), NewUuid, QStringLiteral("1.0"));
    serve(QStringLiteral("Column"), OtherUuid, QStringLiteral("1.0"));
    open();
    ASSERT_EQ(rows().size(), 2);
    for (int i = 0; i < 2; ++i)
        ui->treeWidget->topLevelItem(i)->setCheckState(3, Qt::Unchecked);
    ui->installButton->click();
    // Checked straight after the click, without a wait: with nothing ticked there is no transfer
    // and the run ends within the click.
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(ui->treeWidget->topLevelItemCount(), 0);
    EXPECT_EQ(ui->statusLabel->text(), QString());
    EXPECT_FALSE(ui->installButton->isEnabled());
    // Lets the event loop run, so that a download sent by mistake would be in the log before it is
    // counted.
    WebServiceFixture::waitFor([] { return false; }, 50);
    EXPECT_EQ(downloads(), 0);
}

TEST_F(ScriptDownloadDialogTest, FailedDownloadsAreNamedAndTheOthersInstalled)
{
    const QByteArray bridge = serve(QStringLiteral("Bridge"), NewUuid, QStringLiteral("1.0"));
    serve(QStringLiteral("Broken"), OtherUuid, QStringLiteral("1.0"),
        QByteArray("<html><body>Internal Server Error</body></html>"));
    // The list also names a script whose record the service does not have.
    WebServiceFault list;
    // The service would build its list from its own records and so could not name one it lacks.
    // The reply is therefore written by hand, with Missing as its third entry.
    list.kind = WebServiceFault::RawReply;
    list.body = QStringLiteral("{\"Bridge\": {\"id\": 1, \"uuid\": \"%1\", \"version\": \"1.0\"}, "
                               "\"Broken\": {\"id\": 2, \"uuid\": \"%2\", \"version\": \"1.0\"}, "
                               "\"Missing\": {\"id\": 3, \"uuid\": \"%3\", \"version\": \"1.0\"}}")
                    .arg(NewUuid, OtherUuid, ThirdUuid)
                    .toUtf8();
    web->service.setFault(QStringLiteral("get_ov_scripts"), list);
    open();
    ASSERT_EQ(rows().size(), 3);
    QSignalSpy updated(engine(), &OVScriptEngine::scriptUpdated);
    // Taken before the run, so the check at the end counts what was added, whatever number of
    // starter scripts there is.
    const int scripts = engine()->scriptCount();

    install();
    // Three requests: the refusal of Broken did not keep the dialog from going on to Missing.
    EXPECT_EQ(downloads(), 3);
    // The installed one is named, then each other with its reason: the install refused the
    // page, the service had no record.
    EXPECT_TRUE(ui->statusLabel->text().startsWith(
        QStringLiteral("Installed: Bridge; Not installed: Broken (")))
        << qPrintable(ui->statusLabel->text());
    EXPECT_TRUE(ui->statusLabel->text().endsWith(
        QStringLiteral("), Missing (the service answered 200 without the record)")))
        << qPrintable(ui->statusLabel->text());
    EXPECT_EQ(dialog->installed(), QStringList({"Bridge"}));
    // Refused content and a missing record end in the same list; the two differ only in the reason
    // in the status text.
    EXPECT_EQ(dialog->notInstalled(), QStringList({"Broken", "Missing"}));
    EXPECT_EQ(ui->treeWidget->topLevelItemCount(), 0);
    EXPECT_TRUE(ui->closeButton->isEnabled());
    EXPECT_FALSE(ui->installButton->isEnabled());
    EXPECT_EQ(fileBytes(scriptPath(NewUuid)), bridge);
    // Neither failure may leave a file, a record or a consent mark behind. A file that stayed
    // could pass for an installed script later.
    for (const QString &uuid : {OtherUuid, ThirdUuid}) {
        EXPECT_FALSE(QFile::exists(scriptPath(uuid))) << uuid.toStdString();
        EXPECT_EQ(engine()->getScriptFromUuid(uuid), nullptr);
        EXPECT_FALSE(VEDoriro::ScriptConsent::isDownloaded(uuid));
    }
    // Only the installed script reached the engine.
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(engine()->scriptCount(), scripts + 1);
}

TEST_F(ScriptDownloadDialogTest, AFailedDownloadIsNamedAndTheDialogEndsIdle)
{
    serve(QStringLiteral("Bridge"), NewUuid, QStringLiteral("1.0"));
    open();
    WebServiceFault hold;
    hold.kind = WebServiceFault::Stall;
    web->service.setFault(QStringLiteral("download_ov_script_xml_content"), hold);
    // Held while the dialog is busy, then answered with a server error.
    ui->installButton->click();
    // The wait is for the request to arrive at the service, as it can be answered only once it is
    // held there.
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return downloads() == 1; }));
    EXPECT_TRUE(dialog->isBusy());
    EXPECT_EQ(ui->statusLabel->text(), QStringLiteral("Installing 'Bridge'..."));
    // Close stays disabled during the transfer, so the dialog is not closed under a download that
    // still has to report to it.
    EXPECT_FALSE(ui->closeButton->isEnabled());
    web->service.answerStalled(QStringLiteral("download_ov_script_xml_content"), 500, "oops");
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return !dialog->isBusy(); }));
    // Named with what the service answered.
    EXPECT_TRUE(ui->statusLabel->text().startsWith(QStringLiteral("Not installed: Bridge (")))
        << qPrintable(ui->statusLabel->text());
    // The reason itself comes from the transfer and is not fixed here; the text is checked only
    // for its frame, the name and the brackets.
    EXPECT_TRUE(ui->statusLabel->text().endsWith(QStringLiteral(")")));
    EXPECT_TRUE(ui->closeButton->isEnabled());
    EXPECT_FALSE(QFile::exists(scriptPath(NewUuid)));
}

TEST_F(ScriptDownloadDialogTest, OfflineEndsIdleWithTheReason)
{
    // With a newer script on offer, the empty list can only come from the missing address and not
    // from an empty service.
    serve(QStringLiteral("Bridge"), NewUuid, QStringLiteral("1.0"));
    QSettings().remove(QStringLiteral("Web::BaseAddress"));
    open();
    EXPECT_EQ(ui->treeWidget->topLevelItemCount(), 0);
    EXPECT_EQ(ui->statusLabel->text(), ApiInteractor::offlineText());
    EXPECT_FALSE(ui->installButton->isEnabled());
    EXPECT_TRUE(ui->closeButton->isEnabled());
    EXPECT_TRUE(web->service.log().isEmpty());
}

TEST_F(ScriptDownloadDialogTest, AListThatCannotBeReadEndsWithAnEmptyStatus)
{
    WebServiceFault broken;
    broken.kind = WebServiceFault::RawReply;
    // Status 200 makes the transfer itself a success, so what fails is the reading of the list.
    broken.status = 200;
    broken.body = "<html>not json</html>";
    web->service.setFault(QStringLiteral("get_ov_scripts"), broken);
    open();
    EXPECT_EQ(ui->treeWidget->topLevelItemCount(), 0);
    // The status line stays empty because the reason is given in place of the list, by the label
    // that a later case checks.
    EXPECT_EQ(ui->statusLabel->text(), QString());
    EXPECT_FALSE(ui->installButton->isEnabled());
    EXPECT_TRUE(ui->closeButton->isEnabled());
}

TEST_F(ScriptDownloadDialogTest, PictureOfTheDialogListingTwoScripts)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    if (!useGreySkin())
        GTEST_SKIP() << "no grey skin";
    // The application takes over the style object, so it is not deleted here. It also stays set
    // for cases that run later in the same process.
    QApplication::setStyle(new LTStyle(QStringLiteral("ovaldraMenubar")));
    OVScript *block = script(QStringLiteral("Block"));
    ASSERT_NE(block, nullptr);
    block->setVersion(QStringLiteral("1.0"));
    serve(QStringLiteral("Block"), block->uuid(), QStringLiteral("1.1"));
    serve(QStringLiteral("Bridge"), NewUuid, QStringLiteral("1.0"));
    open();
    ASSERT_EQ(rows().size(), 2);
    dialog->show();
    // Several rounds, as handling the events of showing and layout can post further ones. The
    // picture is taken after these.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(
        dialog->grab().save(QDir(target).filePath(QStringLiteral("scriptDownloadDialog.png"))));
}

} // namespace

// A list without rows says why in its place, and a download cut by a service that stops names
// the script and the reason; the dialog ends idle either way.
TEST_F(ScriptDownloadDialogTest, AnEmptyListSaysWhyInItsPlace)
{
    struct Case
    {
        const char *name;
        // Runs after the round's new fixture is made and before the dialog opens. The lambdas look
        // up web when they are called, so they reach the service of their own round.
        std::function<void()> arrange;
        const char *reason;
        // The text after the colon depends on the transfer error, so for these cases only the
        // beginning is compared, and that something follows it.
        bool reasonFollows; // the transfer error follows the text
    };
    WebServiceFault unreadable;
    unreadable.kind = WebServiceFault::RawReply;
    unreadable.body = "<html>not json</html>";
    const Case cases[] = {
        {"nothing on the service", [] {}, "Nothing newer than what is installed", false},
        {"a reply that is no list",
            [&] { web->service.setFault(QStringLiteral("get_ov_scripts"), unreadable); },
            "The service's answer could not be read", false},
        {"the service stopped", [&] { web->service.stop(); }, "The service did not answer: ",
            true},
        {"the service stopped mid-list",
            [&] {
                WebServiceFault hold;
                hold.kind = WebServiceFault::Stall;
                web->service.setFault(QStringLiteral("get_ov_scripts"), hold);
                // Stopped once the list request has come, in the next turn of the event loop.
                LoopbackWebService *service = &web->service;
                // The timer lets the service finish emitting its signal before it is stopped. The
                // service is also the context object of the connection, which therefore ends with
                // it and does not reach into the next round.
                QObject::connect(service, &LoopbackWebService::requestLogged, service, [service] {
                    QTimer::singleShot(0, service, [service] { service->stop(); });
                });
            },
            "The service did not answer: ", true},
        {"offline", [] { QSettings().remove(QStringLiteral("Web::BaseAddress")); },
            "Offline: no service address is set", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture goes first: it removes the settings it wrote.
        web.reset();
        // Assigning over a living fixture would build the new one first and destroy the old one
        // after it, and that would remove the address the new one had just written.
        web = std::make_unique<WebServiceFixture>();
        ASSERT_TRUE(web->listening);
        c.arrange();
        open();
        EXPECT_EQ(ui->treeWidget->topLevelItemCount(), 0);
        auto *reason = dialog->findChild<QLabel *>(QStringLiteral("emptyListLabel"));
        ASSERT_NE(reason, nullptr);
        // The dialog is not shown here, so isVisible() would be false in any case. isVisibleTo()
        // tells whether the label would appear if the dialog were shown.
        EXPECT_TRUE(reason->isVisibleTo(dialog.get()));
        if (c.reasonFollows) {
            EXPECT_TRUE(reason->text().startsWith(QLatin1String(c.reason)))
                << qPrintable(reason->text());
            // Longer than the fixed beginning, so the transfer error really stands behind the
            // colon.
            EXPECT_GT(reason->text().size(), int(qstrlen(c.reason)));
        } else {
            EXPECT_EQ(reason->text(), QLatin1String(c.reason));
        }
        EXPECT_TRUE(ui->closeButton->isEnabled());
        EXPECT_FALSE(ui->installButton->isEnabled());
        // Closed while its service still exists; the next round begins by taking that away.
        dialog.reset();
    }

    // A list with rows hides the reason.
    web.reset();
    web = std::make_unique<WebServiceFixture>();
    serve(QStringLiteral("Bridge"), NewUuid, QStringLiteral("1.0"));
    open();
    EXPECT_EQ(rows().size(), 1);
    // The same label exists but is hidden once there is a row, so it does not cover a filled list.
    EXPECT_FALSE(dialog->findChild<QLabel *>(QStringLiteral("emptyListLabel"))->isVisibleTo(dialog.get()));

    // The service stops while the script is on its way: named with the reason, idle again.
    WebServiceFault hold;
    hold.kind = WebServiceFault::Stall;
    web->service.setFault(QStringLiteral("download_ov_script_xml_content"), hold);
    ui->installButton->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return downloads() == 1; }));
    // Stopped only after the request has arrived, so the transfer breaks off midway. A service
    // stopped earlier would test a connection that cannot be made.
    web->service.stop();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return !dialog->isBusy(); }));
    EXPECT_TRUE(ui->statusLabel->text().startsWith(QStringLiteral("Not installed: Bridge (")))
        << qPrintable(ui->statusLabel->text());
    EXPECT_TRUE(ui->closeButton->isEnabled());
    EXPECT_FALSE(QFile::exists(scriptPath(NewUuid)));
}

// Names the service sends are shown as plain text: a tag in a name is no markup.
TEST_F(ScriptDownloadDialogTest, NamesWithTagsArePlainText)
{
    // The served content is no script document, so the installation refuses it. That brings the
    // name into the status text, the place this case is about.
    serve(QStringLiteral("<b>Bridge</b>"), NewUuid, QStringLiteral("1.0"),
        QByteArray("<html>refused</html>"));
    open();
    ASSERT_EQ(rows().size(), 1);
    // QLabel's default format detects markup by itself and would show this name in bold without
    // its tags. Plain text has to be set for the name to appear as it was sent.
    EXPECT_EQ(ui->statusLabel->textFormat(), Qt::PlainText);
    install();
    EXPECT_TRUE(ui->statusLabel->text().startsWith(QStringLiteral("Not installed: <b>Bridge</b> (")))
        << qPrintable(ui->statusLabel->text());
}
