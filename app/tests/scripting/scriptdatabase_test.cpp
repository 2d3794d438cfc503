// The script editor's database commands against the loopback web service, whose script
// downloads are held until a case answers them: Compare beside the local version, Revert after
// its question (installed byte for byte, or refused with a warning and nothing changed), one
// request at a time with its time-out, scripts gone before their reply, uploads announced from
// any window, and offline. Also the comparison dialog with two scripts.

#include "starterscripts.h"

#include "ovscripteditdialog.h"
#include "ui_ovnlpextensiondiffdialog.h"
#include "ui_ovscripteditdialog.h"

#include "apiinteractor.h"
#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovnlpextensiondiffdialog.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovscriptfile.h"
#include "ovwebutilities.h"
#include "scriptconsent.h"

#include "filesizelimit.h"
#include "ltui_userprompts.h"
#include "webservicefixture.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// SetUp's fault, the count in downloadsSent() and the answers given to held requests must all use
// this one name. Under another name a request would not be held, counted or answered.
const char *const DownloadMethod = "download_ov_script_xml_content";

// A file that cannot be opened gives the same empty array as an empty file, so SetUp asserts that
// the stored bytes are not empty before later cases compare against them.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The stored document of a script with these fields, as the script file writes it.
QByteArray scriptDocument(
    const QString &uuid, const QString &name, const QString &version, const QString &code)
{
    // Saving goes through OVScriptFile, so the bytes have the form of a real script file and can
    // be compared with one on disk. The temporary folder disappears on return, which is why the
    // bytes are read here and not the path handed out. A failed save gives an empty array.
    OVScript script(uuid);
    script.setName(name);
    script.setClassName(name);
    script.setType(OVScript::Generic);
    script.setVersion(version);
    script.setCode(code);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("script"));
    if (!OVScriptFile::save(script, path))
        return QByteArray();
    return fileBytes(path);
}

QByteArray downloadReply(const QByteArray &xml)
{
    // Builds {"ov_script": {"xml_content": "..."}}. The document passes through a QString and JSON
    // on its way, so it has to be valid UTF-8 to arrive byte for byte, as the revert case demands.
    QVariantMap record;
    record.insert(QStringLiteral("xml_content"), QString::fromUtf8(xml));
    QVariantMap reply;
    reply.insert(QStringLiteral("ov_script"), record);
    return QJsonDocument::fromVariant(reply).toJson(QJsonDocument::Compact);
}

// Records every prompt and answers it with answerFor (Cancel, or a rejected dialog, without).
class PromptLog : public OVPromptResponder
{
public:
    // The responder is one global slot: the constructor takes it and keeps the one before, the
    // destructor puts that back. Several logs therefore have to end in the reverse order of their
    // creation.
    PromptLog() { m_previous = OVUserPrompts::setResponder(this); }
    ~PromptLog() override { OVUserPrompts::setResponder(m_previous); }
    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        // Noted before answerFor runs, so a prompt raised while another is being answered comes
        // after it in the list. The noted copy still points to the prompt's dialog, which may be
        // gone later, so dialog texts have to be read inside answerFor.
        asked << prompt;
        if (answerFor)
            return answerFor(prompt);
        // The button is read when the prompt comes, not when the case begins. A case can thus
        // answer a question with Yes and then set Ok for the warning that follows the reply.
        OVPromptAnswer answer;
        answer.button = button;
        return answer;
    }
    QList<OVPrompt> asked;
    QMessageBox::StandardButton button = QMessageBox::Cancel;
    std::function<OVPromptAnswer(const OVPrompt &)> answerFor;

private:
    OVPromptResponder *m_previous = nullptr;
};

class ScriptDatabaseTest : public StarterScriptsTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, as core and the starter scripts used below are its work.
        StarterScriptsTest::SetUp();
        web = std::make_unique<WebServiceFixture>();
        ASSERT_TRUE(web->listening);
        WebServiceFault hold;
        // Without the hold a reply could come before a case has looked at the pending state or
        // clicked a second time.
        hold.kind = WebServiceFault::Stall;
        web->service.setFault(QLatin1String(DownloadMethod), hold);
        stack = script(QStringLiteral("Stack of Boxes"));
        ASSERT_NE(stack, nullptr);
        uuid = stack->uuid();
        // A script's file is named by its bare uuid, without an extension.
        path = core->getStorageLocation() + QStringLiteral("/scripts/") + uuid;
        // The bytes before any command ran. Cases that must leave the script alone compare the
        // file with these at their end.
        stored = fileBytes(path);
        ASSERT_FALSE(stored.isEmpty());
        // Saved here since its last download: Compare and Revert are offered.
        OVLocalChanges::mark(uuid);
    }
    void TearDown() override
    {
        // The editor goes while the core and the service it works with still exist, then the
        // service, then what the base class set up.
        core->deleteScriptEditWindow();
        web.reset();
        StarterScriptsTest::TearDown();
    }

    OVScriptEngine *engine() const { return core->scriptEngine(); }
    void open()
    {
        // An editor from an earlier call goes first. The new one is not deleted by the cases
        // themselves: it is handed to the core, and deleteScriptEditWindow() removes it.
        core->deleteScriptEditWindow();
        dialog = new OVScriptEditDialog(nullptr, core.get());
        core->setScriptEditDialog(dialog);
        ui = dialog->form();
    }
    void select(OVScript *record)
    {
        // A script without a row would make setCurrentItem(nullptr) clear the selection. A failed
        // ASSERT leaves this helper but not the calling case, and it needs the helper to return
        // void.
        ASSERT_NE(dialog->rowOfScript(record), nullptr);
        ui->scriptTreeWidget->setCurrentItem(dialog->rowOfScript(record));
        ASSERT_EQ(dialog->currentScript(), record);
    }
    // The download requests the service has seen, after the event loop ran a while.
    int downloadsSent(int atLeast = 0) const
    {
        // Counts requests in the service's log, answered or not, so a request that timed out still
        // counts. The numbers expected by the cases therefore grow through a case.
        const auto count
            = [this] { return int(web->loggedMethods().count(QLatin1String(DownloadMethod))); };
        // Ends as soon as enough requests are there. With the default of 0 the condition holds
        // from the start and just the quiet wait below remains.
        WebServiceFixture::waitFor([&] { return count() >= atLeast; }, 5000);
        // The condition stays false on purpose: the event loop runs for the whole time, so a
        // request too many would still arrive and be counted. Without it, "nothing was sent" would
        // be checked before a request could reach the service.
        WebServiceFixture::waitFor([] { return false; }, 50);
        return count();
    }
    // The service answers the held download with body; returns once the dialog has handled it.
    void reply(const QByteArray &body)
    {
        // A request has to have reached the service before it can be answered; right after a click
        // it may still be on its way.
        ASSERT_GE(downloadsSent(1), 1);
        ASSERT_EQ(web->service.answerStalled(QLatin1String(DownloadMethod), 200, body), 1);
        ASSERT_TRUE(WebServiceFixture::waitFor([&] { return !dialog->isDownloadPending(); }));
    }
    // An unsaved edit of the current script's code.
    void editCode(const QString &code)
    {
        // Goes through the editor widget, as typing does, and so needs a script selected before.
        // Setting the code on the record instead would bypass the dialog's handling of changes.
        ui->scriptEdit->setText(code);
        ASSERT_TRUE(dialog->currentScript()->isChanged());
    }

    std::unique_ptr<WebServiceFixture> web;
    // Lives as long as the fixture object, so prompts raised during SetUp and TearDown also end
    // here and open no window.
    PromptLog prompts;
    // Turns null when the core deletes the editor. The plain ui pointer below does not, and is
    // valid only until then; open() sets both anew.
    QPointer<OVScriptEditDialog> dialog;
    Ui_OVScriptEditDialog *ui = nullptr;
    // The record as the engine held it at the start. A successful revert puts another record in
    // its place, after which cases have to fetch the script by its uuid and leave this pointer
    // alone.
    OVScript *stack = nullptr;
    QString uuid;
    QString path;
    QByteArray stored;
};

TEST_F(ScriptDatabaseTest, CompareShowsTheServiceVersionBesideTheLocalOneAndChangesNothing)
{
    // Set on the record in memory only. The file keeps its bytes, so the comparison with the
    // stored ones at the end still holds.
    stack->setVersion(QStringLiteral("01.001"));
    open();
    select(stack);
    // Left unsaved, to show that the local side of the comparison is the code being edited and not
    // the code in the file.
    editCode(QStringLiteral("void main() { /* local */ }"));
    ASSERT_TRUE(dialog->compareButton()->isEnabled());

    QStringList seen;
    // The texts are copied while the prompt is being answered and compared afterwards. The checks
    // inside use EXPECT, since ASSERT cannot be used in a lambda that returns a value.
    prompts.answerFor = [&](const OVPrompt &prompt) {
        OVPromptAnswer answer;
        auto *diff = qobject_cast<OVNLPExtensionDiffDialog *>(prompt.dialog);
        if (prompt.kind == OVPrompt::Dialog && diff) {
            EXPECT_EQ(diff->parent(), dialog.data());
            Ui_OVNLPExtensionDiffDialog *form = diff->form();
            seen << diff->windowTitle() << form->databaseLabel->text() << form->localLabel->text()
                 << form->databaseEdit->text() << form->localEdit->text();
        }
        return answer;
    };
    dialog->compareButton()->click();
    EXPECT_TRUE(dialog->isDownloadPending());
    ASSERT_EQ(downloadsSent(1), 1);
    // The last entry is the download, as downloadsSent() has waited for it. The request names the
    // script by uuid, not by its name.
    EXPECT_EQ(web->service.log().last().field(QStringLiteral("uuid")), uuid.toUtf8());
    reply(downloadReply(scriptDocument(uuid, QStringLiteral("Stack of Boxes"),
        QStringLiteral("01.002"), QStringLiteral("void main() { /* database */ }"))));

    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(seen,
        QStringList({"Compare Scripts", "Database Version (01.002)", "Local Version (01.001)",
            "void main() { /* database */ }", "void main() { /* local */ }"}));
    // Nothing of the local script moved.
    EXPECT_EQ(dialog->currentScript(), stack);
    // The same pointer as before: the comparison read the service's document without putting its
    // record in the engine.
    EXPECT_EQ(engine()->getScriptFromUuid(uuid), stack);
    EXPECT_EQ(stack->code(), QStringLiteral("void main() { /* local */ }"));
    EXPECT_TRUE(stack->isChanged());
    EXPECT_TRUE(OVLocalChanges::has(uuid));
    EXPECT_EQ(fileBytes(path), stored);
    // Looking at the service's version is no installation, so the script does not count as
    // downloaded.
    EXPECT_FALSE(VEDoriro::ScriptConsent::isDownloaded(uuid));
    EXPECT_TRUE(dialog->compareButton()->isEnabled());
}

TEST_F(ScriptDatabaseTest, RevertAsksThenInstallsTheServiceVersionByteForByte)
{
    open();
    select(stack);
    editCode(QStringLiteral("void main() { /* unsaved */ }"));

    // Cancel sends nothing and changes nothing.
    dialog->revertButton()->click();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked.first().kind, OVPrompt::Message);
    EXPECT_EQ(prompts.asked.first().icon, QMessageBox::Warning);
    EXPECT_EQ(prompts.asked.first().parent, nullptr);
    EXPECT_EQ(prompts.asked.first().title, QStringLiteral("Revert Script"));
    EXPECT_EQ(prompts.asked.first().text,
        QStringLiteral(
            "Really revert script \"Stack of Boxes\" ?\nAll local changes are permanently lost."));
    EXPECT_EQ(prompts.asked.first().buttons, QMessageBox::Yes | QMessageBox::Cancel);
    EXPECT_FALSE(dialog->isDownloadPending());
    // With no request expected, the quiet wait gives a wrongly sent one the time to show up.
    EXPECT_EQ(downloadsSent(), 0);
    EXPECT_EQ(dialog->currentScript(), stack);
    EXPECT_TRUE(stack->isChanged());

    prompts.button = QMessageBox::Yes;
    dialog->revertButton()->click();
    EXPECT_TRUE(dialog->isDownloadPending());
    // Kept for the comparison with the file below. Its version and code both differ from the local
    // ones, so a revert that left either behind would be noticed.
    const QByteArray database = scriptDocument(uuid, QStringLiteral("Stack of Boxes"),
        QStringLiteral("02.000"), QStringLiteral("void main() { /* database */ }"));
    reply(downloadReply(database));

    // The two questions and nothing more: a revert that succeeds raises no message of its own.
    EXPECT_EQ(prompts.asked.size(), 2);
    EXPECT_EQ(fileBytes(path), database);
    // Key and consent change together: the script no longer counts as changed here, and it does
    // count as downloaded.
    EXPECT_FALSE(OVLocalChanges::has(uuid));
    EXPECT_TRUE(VEDoriro::ScriptConsent::isDownloaded(uuid));
    // Fetched again by uuid, because the installation replaced the record that stack points to.
    OVScript *reverted = engine()->getScriptFromUuid(uuid);
    ASSERT_NE(reverted, nullptr);
    EXPECT_EQ(reverted->version(), QStringLiteral("02.000"));
    EXPECT_EQ(reverted->code(), QStringLiteral("void main() { /* database */ }"));
    EXPECT_EQ(dialog->currentScript(), reverted);
    EXPECT_EQ(ui->scriptTreeWidget->currentItem(), dialog->rowOfScript(reverted));
    // The row's mark goes with the key. With no local change left there is nothing to compare or
    // revert, hence the disabled buttons below.
    EXPECT_EQ(dialog->rowOfScript(reverted)->text(2), QString());
    EXPECT_FALSE(reverted->isChanged());
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    EXPECT_FALSE(dialog->compareButton()->isEnabled());
    EXPECT_FALSE(dialog->revertButton()->isEnabled());
    EXPECT_EQ(ui->scriptEdit->text(), QStringLiteral("void main() { /* database */ }"));
}

TEST_F(ScriptDatabaseTest, OneRequestAtATimeUntilItsReplyOrItsTimeOut)
{
    open();
    select(stack);
    // Set after open(), as the interactor belongs to the dialog. The interval has to outlast the
    // checks made while a request is pending, or the time-out would end the wait before the second
    // clicks.
    dialog->apiInteractor()->setTimeoutInterval(400);
    prompts.button = QMessageBox::Yes;

    dialog->compareButton()->click();
    ASSERT_EQ(downloadsSent(1), 1);
    // While the comparison waits, neither command asks or sends.
    dialog->compareButton()->click();
    dialog->revertButton()->click();
    // Still the one request of the first click. The revert did not even ask its question, so the
    // user is not made to confirm something that cannot start.
    EXPECT_EQ(downloadsSent(), 1);
    EXPECT_TRUE(prompts.asked.isEmpty());

    // The stalled reply times out silently; both work again.
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return !dialog->isDownloadPending(); }));
    EXPECT_TRUE(prompts.asked.isEmpty());
    dialog->revertButton()->click();
    ASSERT_EQ(prompts.asked.size(), 1);
    // The second request is the revert's, which shows that the time-out gave the dialog back. From
    // here the pending revert holds off the comparison in the same way.
    EXPECT_EQ(downloadsSent(2), 2);
    dialog->compareButton()->click();
    EXPECT_EQ(downloadsSent(), 2);

    // A reply without the record ends the wait as silently.
    web->service.answerStalled(QLatin1String(DownloadMethod), 200, "{\"ov_script\": null}");
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return !dialog->isDownloadPending(); }));
    // Still just the revert's question. A reply without a record raises no warning, unlike a
    // document that arrives but cannot be installed, which the next case covers.
    EXPECT_EQ(prompts.asked.size(), 1);
    EXPECT_TRUE(OVLocalChanges::has(uuid));
    EXPECT_EQ(fileBytes(path), stored);
    // A third request can go out only if the empty reply has ended the revert's wait.
    dialog->compareButton()->click();
    EXPECT_EQ(downloadsSent(3), 3);
}

// A database version that cannot be installed changes nothing and says so.
TEST_F(ScriptDatabaseTest, ARevertThatCannotBeInstalledKeepsTheScriptItsEditsAndItsKey)
{
    const QByteArray database = scriptDocument(uuid, QStringLiteral("Stack of Boxes"),
        QStringLiteral("02.000"), QStringLiteral("void main() { /* database */ }"));
    // Over 200 bytes, both failures are certain to be real: the write limit of 100 lies below the
    // whole document, and the half sent as a cut transfer is still a sizeable piece of one.
    ASSERT_GT(database.size(), 200);
    struct Case
    {
        const char *name;
        QByteArray content;
        bool fullDisk;
    };
    // The first document is good and fails only at writing. The other two could be written but are
    // no complete script document, so they have to be refused for their content.
    const Case cases[] = {
        {"the file cannot be written", database, true},
        {"an error page", "<html><body><h1>502 Bad Gateway</h1></body></html>", false},
        {"a cut transfer", database.left(database.size() / 2), false},
    };
    open();
    // The cases share one editor and one script. That works only because a refused revert leaves
    // both as they were, so each round also tests the one before it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(stack);
        editCode(QStringLiteral("void main() { /* unsaved */ }"));
        prompts.asked.clear();
        prompts.button = QMessageBox::Yes;
        dialog->revertButton()->click();
        ASSERT_TRUE(dialog->isDownloadPending());
        // The click has returned, so the question has had its Yes. The next prompt is the warning,
        // which comes with the reply and takes Ok.
        prompts.button = QMessageBox::Ok;
        {
            // Below the size of the document: its write fails as on a full disk.
            std::unique_ptr<FileSizeLimit> limit;
            if (c.fullDisk) {
                // Set after the click and lifted at the end of this block, so it covers the
                // handling of the reply but not the checks and the rounds that follow.
                limit = std::make_unique<FileSizeLimit>(100);
                ASSERT_TRUE(limit->isActive());
            }
            // Returns once the dialog has dealt with the reply, so the attempt to write falls
            // inside the limit's lifetime.
            reply(downloadReply(c.content));
        }

        ASSERT_EQ(prompts.asked.size(), 2);
        const OVPrompt &box = prompts.asked.at(1);
        EXPECT_EQ(box.kind, OVPrompt::Message);
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_EQ(box.title, QStringLiteral("Revert Script"));
        EXPECT_EQ(box.text,
            QStringLiteral(
                "The database version of script \"Stack of Boxes\" could not be installed."));
        // The old record itself, not an equal one: a replacement would have lost the unsaved edit
        // checked below.
        EXPECT_EQ(engine()->getScriptFromUuid(uuid), stack);
        EXPECT_EQ(dialog->currentScript(), stack);
        EXPECT_EQ(stack->code(), QStringLiteral("void main() { /* unsaved */ }"));
        EXPECT_TRUE(stack->isChanged());
        EXPECT_TRUE(OVLocalChanges::has(uuid));
        EXPECT_EQ(dialog->rowOfScript(stack)->text(2), QStringLiteral("C"));
        EXPECT_EQ(fileBytes(path), stored);
        EXPECT_FALSE(VEDoriro::ScriptConsent::isDownloaded(uuid));
    }
}

TEST_F(ScriptDatabaseTest, AScriptGoneBeforeItsReplyDropsTheReply)
{
    open();
    prompts.button = QMessageBox::Yes;
    // A good document under the right uuid, so its content gives no reason to refuse it. What
    // stops the installation is that the script is gone.
    const QByteArray database = scriptDocument(
        uuid, QStringLiteral("Stack of Boxes"), QStringLiteral("02.000"), QStringLiteral("x"));
    for (const char *command : {"compare", "revert"}) {
        SCOPED_TRACE(command);
        // Looked up in every round, as the first one deletes the record that stack points to.
        OVScript *record = script(QStringLiteral("Stack of Boxes"));
        ASSERT_NE(record, nullptr);
        select(record);
        prompts.asked.clear();
        if (QLatin1String(command) == QLatin1String("compare"))
            dialog->compareButton()->click();
        else
            dialog->revertButton()->click();
        ASSERT_TRUE(dialog->isDownloadPending());
        // Removed meanwhile (its file goes with it).
        engine()->deleteScript(record);
        ASSERT_EQ(engine()->getScriptFromUuid(uuid), nullptr);
        reply(downloadReply(database));
        EXPECT_FALSE(dialog->isDownloadPending());
        // The revert's one prompt is the question asked before the deletion. No warning follows
        // for a script the user has removed, and the comparison opens no dialog.
        EXPECT_EQ(prompts.asked.size(), QLatin1String(command) == QLatin1String("revert") ? 1 : 0);
        EXPECT_EQ(engine()->getScriptFromUuid(uuid), nullptr);
        // The document could have been installed, so a missing file shows that the reply did not
        // bring the deleted script back.
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_FALSE(VEDoriro::ScriptConsent::isDownloaded(uuid));
        // The next round has the script again.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(stored), stored.size());
        // Closed before the engine is told, so that the whole content is on disk when the file is
        // read. The key is marked again too, as Compare and Revert need it.
        file.close();
        OVLocalChanges::mark(uuid);
        engine()->addUpdatedScript(uuid, path);
        ASSERT_NE(engine()->getScriptFromUuid(uuid), nullptr);
    }
}

// The deletion's question runs the events: a revert's reply that replaces the record meanwhile
// leaves the new record listed, where the removal went on with the freed one.
TEST_F(ScriptDatabaseTest, ARecordReplacedWhileTheDeletionAsksIsNotRemoved)
{
    open();
    select(stack);
    const QByteArray database = scriptDocument(uuid, QStringLiteral("Stack of Boxes"),
        QStringLiteral("02.000"), QStringLiteral("void main() { /* database */ }"));
    // Yes to both questions, but the deletion's is first held open until the revert's reply has
    // been handled. This runs inside the click on Remove, at the point where the record is
    // exchanged.
    prompts.answerFor = [&](const OVPrompt &prompt) {
        OVPromptAnswer answer;
        answer.button = QMessageBox::Yes;
        if (prompt.title == QStringLiteral("Script Deletion")) {
            EXPECT_EQ(web->service.answerStalled(
                          QLatin1String(DownloadMethod), 200, downloadReply(database)),
                1);
            EXPECT_TRUE(WebServiceFixture::waitFor([&] { return !dialog->isDownloadPending(); }));
        }
        return answer;
    };
    dialog->revertButton()->click();
    ASSERT_TRUE(dialog->isDownloadPending());
    // The request has to be held by the service by now. Otherwise the answer given during the
    // question would find nothing to answer.
    ASSERT_GE(downloadsSent(1), 1);
    dialog->removeButton()->click();

    ASSERT_EQ(prompts.asked.size(), 2);
    EXPECT_EQ(prompts.asked.at(1).title, QStringLiteral("Script Deletion"));
    // The removal was confirmed with Yes, yet the new record, its file and its row have to be
    // there. The old pointer is not used any more.
    OVScript *reverted = engine()->getScriptFromUuid(uuid);
    ASSERT_NE(reverted, nullptr);
    EXPECT_EQ(reverted->version(), QStringLiteral("02.000"));
    EXPECT_EQ(fileBytes(path), database);
    EXPECT_NE(dialog->rowOfScript(reverted), nullptr);
}

TEST_F(ScriptDatabaseTest, AnUploadFromAnyWindowDropsTheKeyOfTheUploadedScriptOnly)
{
    // A second script with its own key, which is not the current one, shows whether the handler
    // goes by the script in the signal or by the selection.
    OVScript *block = script(QStringLiteral("Block"));
    ASSERT_NE(block, nullptr);
    OVLocalChanges::mark(block->uuid());
    open();
    select(stack);
    editCode(QStringLiteral("void main() { /* not uploaded */ }"));
    ASSERT_EQ(dialog->rowOfScript(block)->text(2), QStringLiteral("C"));

    // Another window's upload of "Block" succeeded.
    emit core->webUtilities()->templateUploadedSuccessfully(block);
    // Checked right after the emit, without running the event loop: the handler has to do its work
    // within the signal.
    EXPECT_FALSE(OVLocalChanges::has(block->uuid()));
    EXPECT_EQ(dialog->rowOfScript(block)->text(2), QString());
    // The current script keeps its key, its mark and its unsaved edits.
    EXPECT_TRUE(OVLocalChanges::has(uuid));
    EXPECT_EQ(dialog->rowOfScript(stack)->text(2), QStringLiteral("C"));
    EXPECT_TRUE(stack->isChanged());
    EXPECT_TRUE(dialog->saveButton()->isEnabled());

    // The current script's own upload: the file as saved went, so the edits stay unsaved.
    emit core->webUtilities()->templateUploadedSuccessfully(stack);
    EXPECT_FALSE(OVLocalChanges::has(uuid));
    EXPECT_EQ(dialog->rowOfScript(stack)->text(2), QString());
    EXPECT_TRUE(stack->isChanged());
    // Column 2 carries two separate things: the text stands for the key of local changes, the user
    // data for unsaved edits. The upload clears the first and has to leave the second.
    EXPECT_EQ(dialog->rowOfScript(stack)->data(2, Qt::UserRole).toString(),
        QStringLiteral("templatenotsaved"));
    EXPECT_TRUE(dialog->saveButton()->isEnabled());

    // A script that is no longer the engine's is left alone.
    OVScript stranger(QStringLiteral("{20000000-0000-0000-0000-000000000001}"));
    OVLocalChanges::mark(stranger.uuid());
    emit core->webUtilities()->templateUploadedSuccessfully(&stranger);
    // The key stays because the handler first has to find the record in the engine. Going by the
    // uuid alone would have dropped it.
    EXPECT_TRUE(OVLocalChanges::has(stranger.uuid()));
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(ScriptDatabaseTest, OfflineCompareAndRevertDoNothing)
{
    // A service runs here, but no web address names it.
    QSettings().remove(QStringLiteral("Web::BaseAddress"));
    // Opened after the address is removed; the assertion below makes sure that the dialog's
    // interactor has none.
    open();
    select(stack);
    ASSERT_TRUE(dialog->apiInteractor()->baseAddress().isEmpty());
    // The buttons follow the local change, not the connection, so the clicks below do reach the
    // commands.
    ASSERT_TRUE(dialog->compareButton()->isEnabled());
    prompts.button = QMessageBox::Yes;

    dialog->compareButton()->click();
    EXPECT_FALSE(dialog->isDownloadPending());
    dialog->revertButton()->click();
    EXPECT_FALSE(dialog->isDownloadPending());

    // Offline, the revert does not ask. The Yes set above would otherwise have let it go on.
    EXPECT_TRUE(prompts.asked.isEmpty());
    // The service is still listening, so a request sent in spite of the missing address could be
    // logged.
    EXPECT_EQ(downloadsSent(), 0);
    EXPECT_TRUE(OVLocalChanges::has(uuid));
}

// The comparison dialog over two scripts.
TEST(ScriptDiffDialog, ShowsBothScriptsReadOnlyUnderTheirVersions)
{
    struct Case
    {
        const char *databaseVersion;
        const char *localVersion;
        const char *databaseHeading;
        const char *localHeading;
    };
    // The headings show a version as it is written, with its leading zeros, and keep the brackets
    // around an empty one. Equal versions get no special text.
    const Case cases[] = {
        {"01.002", "01.001", "Database Version (01.002)", "Local Version (01.001)"},
        {"01.001", "01.001", "Database Version (01.001)", "Local Version (01.001)"},
        {"", "", "Database Version ()", "Local Version ()"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.databaseHeading);
        OVScript database(QStringLiteral("{20000000-0000-0000-0000-000000000002}"));
        database.setVersion(QLatin1String(c.databaseVersion));
        database.setCode(QStringLiteral("void main() { print(\"database\"); }"));
        OVScript local(database.uuid());
        local.setVersion(QLatin1String(c.localVersion));
        local.setCode(QStringLiteral("void main() { print(\"local\"); }"));
        OVNLPExtensionDiffDialog dialog;
        // The dialog is also used for extensions and starts with their title; setScripts() is what
        // turns it into the script comparison.
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Compare NLP Extensions Dialog"));
        dialog.setScripts(&database, &local);
        Ui_OVNLPExtensionDiffDialog *form = dialog.form();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Compare Scripts"));
        EXPECT_EQ(form->databaseLabel->text(), QLatin1String(c.databaseHeading));
        EXPECT_EQ(form->localLabel->text(), QLatin1String(c.localHeading));
        EXPECT_EQ(form->databaseEdit->text(), database.code());
        EXPECT_EQ(form->localEdit->text(), local.code());
    }
}

TEST(ScriptDiffDialog, TheCodesCanBeSelectedAndCopiedButNotTyped)
{
    OVScript database(QStringLiteral("{20000000-0000-0000-0000-000000000003}"));
    database.setCode(QStringLiteral("int database = 1;"));
    OVScript local(database.uuid());
    local.setCode(QStringLiteral("int local = 2;"));
    OVNLPExtensionDiffDialog dialog;
    dialog.setScripts(&database, &local);
    dialog.show();
    // Both sides are separate editors, so each has to be read-only for itself.
    for (QsciScintilla *edit : {dialog.form()->databaseEdit, dialog.form()->localEdit}) {
        const QString code = edit->text();
        SCOPED_TRACE(code.toStdString());
        EXPECT_TRUE(edit->isReadOnly());
        edit->setFocus();
        // At the start of the text every key below would have an effect in a writable editor: the
        // letters and Return insert, and Delete has a character to remove.
        edit->setCursorPosition(0, 0);
        QTest::keyClicks(edit, QStringLiteral("typed"));
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(edit->text(), code);

        // Emptied first, so that the text found afterwards can only come from this copy and not
        // from the round before.
        QApplication::clipboard()->clear();
        edit->selectAll(true);
        EXPECT_EQ(edit->selectedText(), code);
        edit->copy();
        EXPECT_EQ(QApplication::clipboard()->text(), code);
    }
}

} // namespace
