// The online journey of a new user against the loopback web service, through the main window's
// own start-up, menus and dialogs: the first start installs the must-have content the service
// offers; each list of the online database dialog and of Script > Script Download... shows its
// rows or says why it has none; a download, an install, an upload and a log-in through the web
// account dialog each succeed, and then fail with the service stopped and say so. The service
// holds the must-have items as a library folder the case writes (named and numbered as the
// first-start table names them) and the example records of tools/webservice/examples; the
// passwords go to a protected store in memory.

#include "windowtestsupport.h"

#include "coretestsupport.h"
#include "memorycredentials.h"
#include "webservicefixture.h"

#include "ovcheckuseraccountdialog.h"
#include "ovcore.h"
#include "ovcredentials.h"
#include "ovdatabasedialog.h"
#include "ovlocalchanges.h"
#include "ovnlpextension.h"
#include "ovnlpextensiondiffdialog.h"
#include "ovnlpextensionengine.h"
#include "ovpreferencesdialog.h"
#include "ovscript.h"
#include "ovscriptconsentprompt.h"
#include "ovscriptdownloaddialog.h"
#include "ovscripteditdialog.h"
#include "ovscriptengine.h"
#include "ovscriptfile.h"
#include "ovscriptuserdialog.h"
#include "ovtemplatecontainer.h"
#include "ovwebutilities.h"
#include "ovwelcomedialog.h"
#include "ovwordstage.h"
#include "scriptconsent.h"
#include "ui_ovnlpextensiondiffdialog.h"
#include "ui_ovpreferencesdialog.h"
#include "ui_ovscriptdownloaddialog.h"
#include "ui_ovscripteditdialog.h"
#include "ui_ovscriptuserdialog.h"
#include "ui_ovwordstage.h"
#include "webconfig.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltn_nodegraph.h"
#include "ltui_userprompts.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

#include <functional>

namespace {

// The must-have content of the first start, as its table names and numbers it.
struct MustHave
{
    const char *folder;
    const char *name;
    const char *uuid;
};
const MustHave MustHaves[] = {
    {"templates/objects_v2", "Cone", "{b6e4b9c8-fb19-455c-8ff9-e8926dc3dcda}"},
    {"templates/objects_v2", "Cube", "{a00b5cc4-dc7a-4926-8163-090f0d0e500c}"},
    {"templates/objects_v2", "Sphere", "{0af10c66-e214-4209-acca-a4f5b63d00d6}"},
    {"templates/objects_v2", "Torus", "{7245f11b-bd24-4171-a2d5-356dff607f1b}"},
    {"templates/objects_v2", "Tube", "{67ad3ebf-9ac3-48f5-b3fb-332d3a0eae7b}"},
    {"templates/materials_v2", "Default", "{618c2bea-b162-4cef-8bf0-e011cd02b565}"},
    {"templates/materials_v2", "Glass", "{116cba41-2627-4f84-bfd5-8a935049a752}"},
    {"templates/materials_v2", "Steel", "{1825e31d-f3c9-4042-a98f-6fc457860afc}"},
    {"scripts", "Object Align", "{e3deb55a-cba1-4880-94c1-51489ea3b7c0}"},
    {"nlpextensions_v2", "Dimensions", "{4f4762ea-2917-40aa-972b-b339864b3d46}"},
};

// The newer records of the example data, over the starter library's items of these uuids.
const QString TableUuid = QStringLiteral("{3e076781-13a6-45d4-8d53-7c462e07c0b3}");
const QString StoneUuid = QStringLiteral("{c738c573-0ac6-43f3-8836-e0225b5801a1}");
const QString CentimeterUuid = QStringLiteral("{068d8609-75ad-405d-8d5f-0a65fedc775c}");
const QString StackUuid = QStringLiteral("{f7f3c22d-bf9f-401b-a046-4155f5c8cfca}");

// Writes the must-have items into root as a library the service offers: the templates as sphere
// templates, the script and the extension as their writers store them, each at the lowest
// version ("00.001"), so that none is newer than an installed item of its uuid.
void writeMustHaveLibrary(const QString &root)
{
    for (const MustHave &item : MustHaves) {
        const QString uuid = QLatin1String(item.uuid);
        const QString name = QLatin1String(item.name);
        const QString folder = root + QLatin1Char('/') + QLatin1String(item.folder);
        ASSERT_TRUE(QDir().mkpath(folder));
        if (QLatin1String(item.folder).startsWith(QLatin1String("templates"))) {
            QTemporaryDir made;
            CoreTest::writeSphereTemplateFile(made.path(), uuid, name);
            ASSERT_TRUE(QFile::copy(made.path() + QStringLiteral("/templates/objects_v2/") + uuid,
                folder + QLatin1Char('/') + uuid));
        } else if (QLatin1String(item.folder) == QLatin1String("scripts")) {
            OVScript script(uuid);
            script.setName(name);
            script.setClassName(QStringLiteral("ObjectAlign"));
            script.setType(OVScript::Generic);
            script.setVersion(QStringLiteral("00.001"));
            script.setCode(QStringLiteral("void main() { }"));
            ASSERT_TRUE(OVScriptFile::save(script, folder + QLatin1Char('/') + uuid));
        } else {
            CoreTest::writeExtensionFile(root, uuid, name, QStringLiteral("Dimensions"),
                OVNLPExtension::ExtensionType(0), {QStringLiteral("wide")}, QString(),
                QStringLiteral("00.001"));
        }
    }
}

// Plays the user in the window's modal dialogs: the first-start downloads run to their end, the
// account dialog gets the account (remembered), and the dialog the step opens gets the step's
// actions. Message boxes are noted and answered Ok; every other prompt goes to the scripted ones.
class OnlinePlayer : public OVPromptResponder
{
public:
    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        OVPromptAnswer reply;
        if (prompt.kind == OVPrompt::Dialog) {
            if (auto *welcome = qobject_cast<OVWelcomeDialog *>(prompt.dialog)) {
                ++welcomeRuns;
                auto *buttons = welcome->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
                WebServiceFixture::waitFor([buttons] { return buttons->isEnabled(); }, 60000);
                welcomeStatus = welcome->findChild<QLabel *>(QStringLiteral("statusLabel"))->text();
                reply.dialogResult = QDialog::Accepted;
                return reply;
            }
            if (auto *account = qobject_cast<OVCheckUserAccountDialog *>(prompt.dialog)) {
                ++accountRuns;
                account->setUserAccountName(login);
                account->setPassword(password);
                account->setRememberAccountChecked(true);
                reply.dialogResult = QDialog::Accepted;
                return reply;
            }
            if (onDialog) {
                const std::function<void(QDialog *)> act = onDialog;
                onDialog = nullptr;
                act(prompt.dialog);
                reply.dialogResult = QDialog::Accepted;
                return reply;
            }
        }
        if (prompt.kind == OVPrompt::Message) {
            messages << prompt.title + QStringLiteral(": ") + prompt.text;
            reply.button = QMessageBox::Ok;
            return reply;
        }
        return rest->answer(prompt);
    }

    OVPromptResponder *rest = nullptr;
    int welcomeRuns = 0;
    QString welcomeStatus;
    int accountRuns = 0;
    QString login = QStringLiteral("anna");
    QString password = QStringLiteral("loopback-anna");
    std::function<void(QDialog *)> onDialog;
    QStringList messages;
};

class OnlineJourney : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        OVCredentials::setBackendForTesting(&passwords);
        player.rest = OVUserPrompts::setResponder(&player);
        web = std::make_unique<WebServiceFixture>();
        ASSERT_TRUE(web->listening);
        ASSERT_TRUE(library.isValid());
        writeMustHaveLibrary(library.path());
        QString error;
        ASSERT_TRUE(web->service.loadLibrary(library.path(), &error)) << qPrintable(error);
        ASSERT_TRUE(web->service.loadData(
            QStringLiteral(OVALDRA_WEBSERVICE_EXAMPLES "/newer-content.json"), &error))
            << qPrintable(error);
    }
    void TearDown() override
    {
        destroyWindow();
        OVUserPrompts::setResponder(player.rest);
        web.reset();
        OVCredentials::setBackendForTesting(nullptr);
        WindowTest::TearDown();
    }

    // Stops the service (its address stays set) or starts it again on the same port.
    void stopService() { web->service.stop(); }
    void startService()
    {
        web->service.clearFaults();
        ASSERT_TRUE(web->service.listen(port));
    }

    // Runs act in the database dialog that Help > Check for templates opens.
    void inDatabaseDialog(const std::function<void(OVDatabaseDialog *)> &act)
    {
        bool ran = false;
        player.onDialog = [&](QDialog *dialog) {
            auto *database = qobject_cast<OVDatabaseDialog *>(dialog);
            ASSERT_NE(database, nullptr);
            ran = true;
            act(database);
        };
        window->ui.actionCheckForTemplates->trigger();
        runPendingEvents();
        EXPECT_TRUE(ran);
    }
    // Runs act in the dialog that Script > Script Download... opens, once its list has come.
    void inScriptDownload(const std::function<void(OVScriptDownloadDialog *)> &act)
    {
        bool ran = false;
        player.onDialog = [&](QDialog *dialog) {
            auto *download = qobject_cast<OVScriptDownloadDialog *>(dialog);
            ASSERT_NE(download, nullptr);
            ran = true;
            ASSERT_TRUE(WebServiceFixture::waitFor([download] { return !download->isBusy(); }));
            act(download);
        };
        window->ui.actionScriptDownload->trigger();
        runPendingEvents();
        EXPECT_TRUE(ran);
    }

    // The database dialog's list of the button, once it has come: its names, or its reason.
    static QStringList fetch(OVDatabaseDialog *dialog, const char *button)
    {
        auto *fetchButton = dialog->findChild<QPushButton *>(QLatin1String(button));
        fetchButton->click();
        EXPECT_TRUE(WebServiceFixture::waitFor([fetchButton] { return fetchButton->isEnabled(); }));
        auto *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
        QStringList names;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            names << tree->topLevelItem(i)->text(0);
        auto *reason = dialog->findChild<QLabel *>(QStringLiteral("emptyListLabel"));
        if (names.isEmpty() && reason && reason->isVisibleTo(dialog))
            names << QStringLiteral("reason: ") + reason->text();
        return names;
    }
    static QString install(OVDatabaseDialog *dialog)
    {
        auto *fetchButton = dialog->findChild<QPushButton *>(QStringLiteral("fetchObjectList"));
        dialog->findChild<QPushButton *>(QStringLiteral("installButton"))->click();
        EXPECT_TRUE(WebServiceFixture::waitFor([fetchButton] { return fetchButton->isEnabled(); }));
        return dialog->findChild<QLabel *>(QStringLiteral("statusLabel"))->text();
    }
    static QString noAnswer() { return QStringLiteral("reason: The service did not answer: "); }
    static QString nothingNewer()
    {
        return QStringLiteral("reason: Nothing newer than what is installed");
    }

    QString objectVersion(const QString &uuid) const
    {
        LTTemplate *t = window->core->templateContainer()->getObjectTemplateFromUuid(uuid);
        return t ? t->version() : QString();
    }
    QString materialVersion(const QString &uuid) const
    {
        LTTemplate *t = window->core->templateContainer()->getMaterialTemplateFromUuid(uuid);
        return t ? t->version() : QString();
    }
    OVWordstage *wordstage() const { return window->findChild<OVWordstage *>(); }

    // Script > Script Download... with every offered row installed; the status line it ends
    // with. answers are queued for the questions of the run; inDialog runs in the dialog before
    // Install is pressed.
    QString installOfferedScripts(const QList<QMessageBox::StandardButton> &answers = {},
        const std::function<void()> &inDialog = nullptr)
    {
        QString status;
        inScriptDownload([&](OVScriptDownloadDialog *dialog) {
            Ui_OVScriptDownloadDialog *ui = dialog->form();
            EXPECT_EQ(ui->treeWidget->topLevelItemCount(), 1);
            if (inDialog)
                inDialog();
            for (QMessageBox::StandardButton answer : answers)
                prompts->pressButton(answer);
            ui->installButton->click();
            EXPECT_TRUE(WebServiceFixture::waitFor([dialog] { return !dialog->isBusy(); }));
            status = ui->statusLabel->text();
        });
        EXPECT_EQ(prompts->pendingAnswers(), 0);
        return status;
    }
    OVScript *stackOfBoxes() const
    {
        return window->core->scriptEngine()->getScriptFromUuid(StackUuid);
    }
    QString stackPath() const
    {
        OVScript *stack = stackOfBoxes();
        return stack ? OVScriptFile::defaultPath(*stack) : QString();
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Script > Script Editor... with Stack of Boxes current.
    OVScriptEditDialog *scriptEditorOnStack()
    {
        window->ui.actionShowScriptEditDialog->trigger();
        auto *editor = qobject_cast<OVScriptEditDialog *>(window->core->scriptEditDialog());
        EXPECT_NE(editor, nullptr);
        if (!editor || !stackOfBoxes())
            return nullptr;
        QTreeWidgetItem *row = editor->rowOfScript(stackOfBoxes());
        EXPECT_NE(row, nullptr);
        editor->form()->scriptTreeWidget->setCurrentItem(row);
        return editor;
    }
    int rootNodes() const
    {
        auto *root = dynamic_cast<LTNodes::NodeGraph *>(window->core->rootGraph());
        return root ? root->nodeList().size() : -1;
    }
    // The consent questions asked so far.
    QList<OVPrompt> consentQuestions() const
    {
        QList<OVPrompt> asked;
        for (const OVPrompt &prompt : prompts->prompts()) {
            if (prompt.title == OVScriptConsentPrompt::title())
                asked << prompt;
        }
        return asked;
    }
    // What one Execute of the script editor did: the consent questions it asked, the objects the
    // run added, whether the execution dialog let the user press its Execute, and its output.
    struct Execution
    {
        int questions = 0;
        int added = 0;
        bool executable = false;
        QString output;
    };
    // Execute in the editor, then Execute in the dialog it opens; answer (if not NoButton) is
    // queued for a consent question.
    Execution execute(OVScriptEditDialog *editor, QMessageBox::StandardButton answer)
    {
        Execution execution;
        const int asked = consentQuestions().size();
        if (answer != QMessageBox::NoButton)
            prompts->pressButton(answer);
        const int before = rootNodes();
        bool opened = false;
        player.onDialog = [&](QDialog *dialog) {
            auto *run = qobject_cast<OVScriptUserDialog *>(dialog);
            ASSERT_NE(run, nullptr);
            opened = true;
            execution.executable = run->executeButton()->isEnabled();
            run->executeButton()->click();
            execution.output = run->form()->textEdit->toPlainText();
        };
        editor->executeButton()->click();
        runPendingEvents();
        player.onDialog = nullptr;
        EXPECT_TRUE(opened);
        EXPECT_EQ(prompts->pendingAnswers(), 0);
        execution.questions = consentQuestions().size() - asked;
        execution.added = rootNodes() - before;
        return execution;
    }

    MemoryCredentials passwords;
    OnlinePlayer player;
    QTemporaryDir library;
    std::unique_ptr<WebServiceFixture> web;
    quint16 port = 0;
};

TEST_F(OnlineJourney, FirstStartListsDownloadsUploadsAndLogInThenAServiceThatStops)
{
    port = web->service.port();
    ASSERT_NE(buildWindow(), nullptr);

    {
        SCOPED_TRACE("first start");
        // The start-up asks for the product version once the first-start downloads are done.
        ASSERT_TRUE(WebServiceFixture::waitFor(
            [this] { return web->loggedMethods().contains(QStringLiteral("get_product_version")); },
            90000));
        EXPECT_LE(player.welcomeRuns, 1);
        if (player.welcomeRuns == 1)
            EXPECT_EQ(player.welcomeStatus, QStringLiteral("Finished!"));
        OVWelcomeDialog check(window.get(), window->core);
        EXPECT_TRUE(check.checkIfTemplatesExist());
        for (const MustHave &item : MustHaves) {
            if (QLatin1String(item.folder) == QLatin1String("templates/objects_v2"))
                EXPECT_NE(window->core->templateContainer()->getObjectTemplateFromUuid(
                              QLatin1String(item.uuid)),
                    nullptr)
                    << item.name;
        }
        // The chain fetches the whole table again from what the service serves: no error.
        check.startDownload();
        auto *buttons = check.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        ASSERT_TRUE(WebServiceFixture::waitFor([buttons] { return buttons->isEnabled(); }, 60000));
        EXPECT_EQ(check.findChild<QLabel *>(QStringLiteral("statusLabel"))->text(),
            QStringLiteral("Finished!"));
        EXPECT_TRUE(player.messages.isEmpty()) << qPrintable(player.messages.join('\n'));
    }

    {
        SCOPED_TRACE("the lists of the database dialog");
        EXPECT_EQ(objectVersion(TableUuid), QStringLiteral("1.0"));
        inDatabaseDialog([&](OVDatabaseDialog *dialog) {
            EXPECT_EQ(fetch(dialog, "fetchObjectList"), QStringList {"table"});
            // The run says what it installed.
            EXPECT_EQ(install(dialog), QStringLiteral("Installed: table"));
            EXPECT_EQ(objectVersion(TableUuid), QStringLiteral("1.1"));
            EXPECT_EQ(fetch(dialog, "fetchObjectList"), QStringList {nothingNewer()});

            // A download cut by the service stopping: named with the reason.
            EXPECT_EQ(fetch(dialog, "fetchMaterialList"), QStringList {"stone"});
            WebServiceFault hold;
            hold.kind = WebServiceFault::Stall;
            web->service.setFault(QStringLiteral("download_material_xml_content"), hold);
            dialog->findChild<QPushButton *>(QStringLiteral("installButton"))->click();
            ASSERT_TRUE(WebServiceFixture::waitFor([this] {
                return web->loggedMethods().contains(QStringLiteral("download_material_xml_content"));
            }));
            stopService();
            auto *fetchButton = dialog->findChild<QPushButton *>(QStringLiteral("fetchObjectList"));
            ASSERT_TRUE(WebServiceFixture::waitFor([fetchButton] { return fetchButton->isEnabled(); }));
            const QString status = dialog->findChild<QLabel *>(QStringLiteral("statusLabel"))->text();
            EXPECT_TRUE(status.startsWith(QStringLiteral("Not installed: stone ("))) << qPrintable(status);
            EXPECT_EQ(materialVersion(StoneUuid), QStringLiteral("1.0"));
            // The lists say the service did not answer.
            for (const char *button : {"fetchObjectList", "fetchMaterialList", "fetchNLPExtensionList"}) {
                const QStringList shown = fetch(dialog, button);
                ASSERT_EQ(shown.size(), 1) << button;
                EXPECT_TRUE(shown.first().startsWith(noAnswer())) << qPrintable(shown.first());
            }

            // Started again, the same dialog installs the material and the extension.
            startService();
            EXPECT_EQ(fetch(dialog, "fetchMaterialList"), QStringList {"stone"});
            EXPECT_EQ(install(dialog), QStringLiteral("Installed: stone"));
            EXPECT_EQ(materialVersion(StoneUuid), QStringLiteral("1.1"));
            EXPECT_EQ(fetch(dialog, "fetchMaterialList"), QStringList {nothingNewer()});
            EXPECT_EQ(fetch(dialog, "fetchNLPExtensionList"), QStringList {"Centimeter"});
            EXPECT_EQ(install(dialog), QStringLiteral("Installed: Centimeter"));
            OVNLPExtension *extension
                = window->core->nlpExtensionEngine()->getExtensionFromUuid(CentimeterUuid);
            ASSERT_NE(extension, nullptr);
            EXPECT_EQ(extension->version(), QStringLiteral("1.1"));
            EXPECT_EQ(fetch(dialog, "fetchNLPExtensionList"), QStringList {nothingNewer()});
        });
    }

    {
        SCOPED_TRACE("Script > Script Download...");
        inScriptDownload([&](OVScriptDownloadDialog *dialog) {
            Ui_OVScriptDownloadDialog *ui = dialog->form();
            ASSERT_EQ(ui->treeWidget->topLevelItemCount(), 1);
            EXPECT_EQ(ui->treeWidget->topLevelItem(0)->text(0), QStringLiteral("Stack of Boxes"));
            ui->installButton->click();
            ASSERT_TRUE(WebServiceFixture::waitFor([dialog] { return !dialog->isBusy(); }));
            EXPECT_EQ(ui->statusLabel->text(), QStringLiteral("Installed: Stack of Boxes"));
        });
        OVScript *script = window->core->scriptEngine()->getScriptFromUuid(StackUuid);
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->version(), QStringLiteral("1.1"));
        inScriptDownload([&](OVScriptDownloadDialog *dialog) {
            auto *reason = dialog->findChild<QLabel *>(QStringLiteral("emptyListLabel"));
            ASSERT_NE(reason, nullptr);
            EXPECT_EQ(reason->text(), QStringLiteral("Nothing newer than what is installed"));
        });
        stopService();
        inScriptDownload([&](OVScriptDownloadDialog *dialog) {
            auto *reason = dialog->findChild<QLabel *>(QStringLiteral("emptyListLabel"));
            ASSERT_NE(reason, nullptr);
            EXPECT_TRUE(reason->text().startsWith(QStringLiteral("The service did not answer: ")))
                << qPrintable(reason->text());
            EXPECT_TRUE(dialog->form()->closeButton->isEnabled());
        });
        startService();
    }

    {
        SCOPED_TRACE("an upload");
        // A starter template the service does not hold.
        LTTemplate *upload = nullptr;
        for (LTTemplate *t : window->core->templateContainer()->objectTemplates()) {
            bool served = false;
            for (const QJsonObject &record : web->service.records(QStringLiteral("object")))
                served = served || record.value(QStringLiteral("uuid")).toString() == t->uuid();
            if (!served && t->objectInstance()) {
                upload = t;
                break;
            }
        }
        ASSERT_NE(upload, nullptr);
        // The service takes only templates that name their maker, as the template editor lets
        // the user do.
        upload->setCreatedBy(QStringLiteral("anna"));
        // And only with an icon: one the icon editor would make, for a template without one.
        if (upload->objectIcon().isNull()) {
            QPixmap icon(32, 32);
            icon.fill(Qt::darkCyan);
            upload->setObjectIcon(icon);
        }
        const int before = web->service.records(QStringLiteral("object")).size();
        player.messages.clear();
        window->core->templateContainer()->uploadTemplateToDatabase(upload->objectInstance(), true);
        ASSERT_TRUE(WebServiceFixture::waitFor(
            [this] { return !window->core->webUtilities()->isUploadRunning(); }));
        ASSERT_EQ(player.messages.size(), 1);
        EXPECT_TRUE(player.messages.first().startsWith(QStringLiteral("Upload Successful: ")))
            << qPrintable(player.messages.first());
        EXPECT_EQ(web->service.records(QStringLiteral("object")).size(), before + 1);

        stopService();
        player.messages.clear();
        window->core->templateContainer()->uploadTemplateToDatabase(upload->objectInstance(), true);
        ASSERT_TRUE(WebServiceFixture::waitFor(
            [this] { return !window->core->webUtilities()->isUploadRunning(); }));
        ASSERT_EQ(player.messages.size(), 1);
        const QString warning = player.messages.first();
        EXPECT_TRUE(warning.startsWith(QStringLiteral("Wrong user name or password.: ")))
            << qPrintable(warning);
        EXPECT_TRUE(warning.contains(QStringLiteral("not working.\n"))) << qPrintable(warning);
        startService();
    }

    {
        SCOPED_TRACE("a log-in through Help > Web Account...");
        QAction *account = window->findChild<QAction *>(QStringLiteral("actionWebAccount"));
        ASSERT_NE(account, nullptr);
        EXPECT_TRUE(window->ui.menuHelp->actions().contains(account));
        ASSERT_NE(wordstage(), nullptr);
        QLabel *status = wordstage()->form()->statusLabel;
        const int asked = player.accountRuns;
        player.messages.clear();
        account->trigger();
        ASSERT_TRUE(WebServiceFixture::waitFor([status] {
            return status->text().startsWith(QStringLiteral("Logged in as anna at "));
        }));
        EXPECT_EQ(player.accountRuns, asked + 1);
        EXPECT_TRUE(player.messages.isEmpty());
        EXPECT_EQ(QSettings().value(QStringLiteral("UserAccount::Login")).toString(), QStringLiteral("anna"));

        // The panel's own Account button opens the same dialog.
        wordstage()->findChild<QToolButton *>(QStringLiteral("accountButton"))->click();
        EXPECT_EQ(player.accountRuns, asked + 2);
        ASSERT_TRUE(WebServiceFixture::waitFor([status] {
            return status->text().startsWith(QStringLiteral("Logged in as anna at "));
        }));

        stopService();
        account->trigger();
        ASSERT_TRUE(WebServiceFixture::waitFor([this] { return !player.messages.isEmpty(); }));
        EXPECT_TRUE(player.messages.first().startsWith(QStringLiteral("Wrong User Name or Password.: ")))
            << qPrintable(player.messages.first());
        EXPECT_TRUE(player.messages.first().contains(QStringLiteral("not working.\n")))
            << qPrintable(player.messages.first());
        startService();
    }
}

// Downloaded code runs as the user answers: Stack of Boxes 1.1 installed from the service is
// marked downloaded, and its Execute asks, naming it and the service. "Run Once" runs it and the
// next Execute asks again; "Do Not Run" runs nothing and says so; "Always Allow Downloaded Code"
// runs it and no later Execute asks; the preferences show the consent checked, and switching it
// off there brings the question back.
TEST_F(OnlineJourney, ADownloadedScriptRunsAsTheUserAllowsIt)
{
    closeFirstStartDownloads();
    ASSERT_NE(buildWindow(), nullptr);
    EXPECT_EQ(installOfferedScripts(), QStringLiteral("Installed: Stack of Boxes"));
    ASSERT_NE(stackOfBoxes(), nullptr);
    EXPECT_EQ(stackOfBoxes()->version(), QStringLiteral("1.1"));
    EXPECT_TRUE(VEDoriro::ScriptConsent::isDownloaded(StackUuid));
    EXPECT_FALSE(VEDoriro::ScriptConsent::downloadedCodeAllowed());
    OVScriptEditDialog *editor = scriptEditorOnStack();
    ASSERT_NE(editor, nullptr);
    const QString refusal = QStringLiteral(
        "Script Error. Stack of Boxes: Downloaded code is not run unless the user allows it.");

    {
        SCOPED_TRACE("run once, twice");
        for (int time = 0; time < 2; ++time) {
            const Execution once = execute(editor, QMessageBox::Yes);
            EXPECT_EQ(once.questions, 1);
            EXPECT_TRUE(once.executable);
            EXPECT_EQ(once.added, 3);
            EXPECT_FALSE(once.output.contains(refusal)) << qPrintable(once.output);
        }
        const OVPrompt question = consentQuestions().last();
        EXPECT_EQ(question.kind, OVPrompt::Question);
        EXPECT_EQ(question.textFormat, Qt::PlainText);
        EXPECT_TRUE(question.text.contains(QStringLiteral("\"Stack of Boxes\"")))
            << qPrintable(question.text);
        EXPECT_TRUE(question.text.contains(webApiBaseAddress())) << qPrintable(question.text);
        EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No);
        EXPECT_EQ(question.defaultButton, QMessageBox::No);
        EXPECT_EQ(question.buttonTexts.value(QMessageBox::Yes), QStringLiteral("Run Once"));
        EXPECT_EQ(question.buttonTexts.value(QMessageBox::YesToAll),
            QStringLiteral("Always Allow Downloaded Code"));
        EXPECT_EQ(question.buttonTexts.value(QMessageBox::No), QStringLiteral("Do Not Run"));
        EXPECT_FALSE(VEDoriro::ScriptConsent::downloadedCodeAllowed());
    }
    {
        SCOPED_TRACE("do not run");
        const Execution no = execute(editor, QMessageBox::No);
        EXPECT_EQ(no.questions, 1);
        EXPECT_FALSE(no.executable);
        EXPECT_EQ(no.added, 0);
        EXPECT_TRUE(no.output.contains(refusal)) << qPrintable(no.output);
        EXPECT_FALSE(VEDoriro::ScriptConsent::downloadedCodeAllowed());
    }
    {
        SCOPED_TRACE("always allow");
        const Execution always = execute(editor, QMessageBox::YesToAll);
        EXPECT_EQ(always.questions, 1);
        EXPECT_EQ(always.added, 3);
        EXPECT_TRUE(VEDoriro::ScriptConsent::downloadedCodeAllowed());
        const Execution again = execute(editor, QMessageBox::NoButton);
        EXPECT_EQ(again.questions, 0);
        EXPECT_EQ(again.added, 3);
    }
    {
        SCOPED_TRACE("switched off in the preferences");
        bool shown = false;
        player.onDialog = [&](QDialog *dialog) {
            auto *preferences = qobject_cast<OVPreferencesDialog *>(dialog);
            ASSERT_NE(preferences, nullptr);
            QCheckBox *box = preferences->form()->runDownloadedScriptsCB;
            EXPECT_EQ(box->text(), QStringLiteral("Run downloaded scripts without asking"));
            shown = box->isChecked();
            box->setChecked(false);
            preferences->form()->buttonBox->button(QDialogButtonBox::Ok)->click();
        };
        window->ui.actionPreferences->trigger();
        runPendingEvents();
        player.onDialog = nullptr;
        EXPECT_TRUE(shown);
        EXPECT_FALSE(VEDoriro::ScriptConsent::downloadedCodeAllowed());
        const Execution asked = execute(editor, QMessageBox::No);
        EXPECT_EQ(asked.questions, 1);
        EXPECT_EQ(asked.added, 0);
    }
}

// A saved local edit meets an install: Script Download still offers 1.1 over it, and Install
// asks for that row. "Keep Local Copy" leaves the script file's bytes and the mark "C" and says so
// in the status line; "Compare First" shows the two versions and asks again; "Replace Local Copy"
// writes the service's bytes and the mark goes. The row's Compare shows the versions without
// installing anything.
TEST_F(OnlineJourney, ASavedLocalEditIsReplacedOnlyWhenTheUserSaysSo)
{
    closeFirstStartDownloads();
    ASSERT_NE(buildWindow(), nullptr);
    QByteArray served;
    for (const QJsonObject &record : web->service.records(QStringLiteral("ov_script"))) {
        if (record.value("uuid").toString() == StackUuid
            && record.value("version").toString() == "1.1")
            served = record.value("xml_content").toString().toUtf8();
    }
    ASSERT_FALSE(served.isEmpty());
    ASSERT_NE(stackOfBoxes(), nullptr);
    const QString localVersion = stackOfBoxes()->version();

    // The user's own change, saved in the Script Editor.
    OVScriptEditDialog *editor = scriptEditorOnStack();
    ASSERT_NE(editor, nullptr);
    const QByteArray starter = bytesOf(stackPath());
    ASSERT_FALSE(starter.isEmpty());
    const QString edited = stackOfBoxes()->code() + QStringLiteral("\n// my own change\n");
    editor->form()->scriptEdit->setText(edited);
    editor->saveButton()->click();
    ASSERT_TRUE(OVLocalChanges::has(StackUuid));
    // (The file keeps the code encoded, so the edit shows as other bytes.)
    const QByteArray saved = bytesOf(stackPath());
    ASSERT_NE(saved, starter);
    ASSERT_NE(saved, served);
    const auto mark = [&] {
        QTreeWidgetItem *row = editor->rowOfScript(stackOfBoxes());
        return row ? row->text(2) : QStringLiteral("no row");
    };
    EXPECT_EQ(mark(), QStringLiteral("C"));
    const auto questions = [this] {
        int count = 0;
        for (const OVPrompt &prompt : prompts->prompts())
            count += prompt.title == QStringLiteral("Local Changes") ? 1 : 0;
        return count;
    };
    // Reads the labels of the comparison dialog the next Dialog prompt runs.
    QStringList compared;
    const auto readComparison = [&] {
        player.onDialog = [&](QDialog *dialog) {
            auto *diff = qobject_cast<OVNLPExtensionDiffDialog *>(dialog);
            ASSERT_NE(diff, nullptr);
            compared << diff->form()->databaseLabel->text() << diff->form()->localLabel->text();
            EXPECT_TRUE(diff->form()->localEdit->text().contains(QStringLiteral("my own change")));
            EXPECT_FALSE(
                diff->form()->databaseEdit->text().contains(QStringLiteral("my own change")));
        };
    };
    const QStringList versions {QStringLiteral("Database Version (1.1)"),
        QStringLiteral("Local Version (%1)").arg(localVersion)};

    {
        SCOPED_TRACE("the row's Compare");
        inScriptDownload([&](OVScriptDownloadDialog *dialog) {
            Ui_OVScriptDownloadDialog *ui = dialog->form();
            ASSERT_EQ(ui->treeWidget->topLevelItemCount(), 1);
            ui->treeWidget->setCurrentItem(ui->treeWidget->topLevelItem(0));
            ASSERT_TRUE(ui->compareButton->isEnabled());
            readComparison();
            ui->compareButton->click();
            EXPECT_TRUE(WebServiceFixture::waitFor([dialog] { return !dialog->isBusy(); }));
            EXPECT_EQ(ui->treeWidget->topLevelItemCount(), 1);
            EXPECT_TRUE(ui->installButton->isEnabled());
            // The row's context menu offers the same.
            readComparison();
            prompts->chooseMenuAction(QStringLiteral("Compare with Installed Version"));
            QTreeWidget *tree = ui->treeWidget;
            emit tree->customContextMenuRequested(
                tree->visualItemRect(tree->topLevelItem(0)).center());
            EXPECT_TRUE(WebServiceFixture::waitFor([dialog] { return !dialog->isBusy(); }));
        });
        EXPECT_EQ(compared, versions + versions);
        EXPECT_EQ(bytesOf(stackPath()), saved);
        EXPECT_EQ(questions(), 0);
    }
    {
        SCOPED_TRACE("keep");
        EXPECT_EQ(installOfferedScripts({QMessageBox::No}),
            QStringLiteral("Kept local copy: Stack of Boxes"));
        EXPECT_EQ(questions(), 1);
        const OVPrompt &question = prompts->prompts().last();
        EXPECT_TRUE(question.text.contains(QStringLiteral("\"Stack of Boxes\"")))
            << qPrintable(question.text);
        EXPECT_TRUE(question.text.contains(QStringLiteral("version 1.1")))
            << qPrintable(question.text);
        EXPECT_EQ(
            question.buttonTexts.value(QMessageBox::Yes), QStringLiteral("Replace Local Copy"));
        EXPECT_EQ(question.buttonTexts.value(QMessageBox::No), QStringLiteral("Keep Local Copy"));
        EXPECT_EQ(question.buttonTexts.value(QMessageBox::Open), QStringLiteral("Compare First"));
        EXPECT_EQ(bytesOf(stackPath()), saved);
        EXPECT_TRUE(OVLocalChanges::has(StackUuid));
        EXPECT_EQ(mark(), QStringLiteral("C"));
        EXPECT_EQ(stackOfBoxes()->version(), localVersion);
    }
    {
        SCOPED_TRACE("compare first, then keep");
        compared.clear();
        EXPECT_EQ(installOfferedScripts({QMessageBox::Open, QMessageBox::No}, readComparison),
            QStringLiteral("Kept local copy: Stack of Boxes"));
        player.onDialog = nullptr;
        EXPECT_EQ(compared, versions);
        EXPECT_EQ(questions(), 3);
        EXPECT_EQ(bytesOf(stackPath()), saved);
        EXPECT_EQ(mark(), QStringLiteral("C"));
    }
    {
        SCOPED_TRACE("compare first, then replace");
        compared.clear();
        EXPECT_EQ(installOfferedScripts({QMessageBox::Open, QMessageBox::Yes}, readComparison),
            QStringLiteral("Installed: Stack of Boxes"));
        player.onDialog = nullptr;
        EXPECT_EQ(compared, versions);
        EXPECT_EQ(questions(), 5);
        EXPECT_EQ(bytesOf(stackPath()), served);
        EXPECT_FALSE(OVLocalChanges::has(StackUuid));
        ASSERT_NE(stackOfBoxes(), nullptr);
        EXPECT_EQ(stackOfBoxes()->version(), QStringLiteral("1.1"));
        // The editor lists the installed script without the mark.
        EXPECT_EQ(mark(), QString());
    }
}

} // namespace
