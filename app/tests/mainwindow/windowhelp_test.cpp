// The main window's Help menu, skin choice, Script menu and start-up checks: the rules that read
// the web service's version and script-list replies (hand-made reply maps, expected values worked
// out from the rules: versions compare as doubles, text that is no number is 0), the same replies
// arriving at the window's requests from the loopback web service, the help windows over the shipped collections of the copied
// resources folder, the local pages handed to the desktop (captured by a URL handler), shown in
// the program's own help viewer when the outside browser (a stand-in) does not start, and the
// warning for a page that is missing, the skin choice and the next start's skin, and the Script
// Editor and Script Shell windows.

#include "windowtestsupport.h"

#include "greyskin.h"
#include "ovcore.h"
#include "ovnewversiondialog.h"
#include "ovprojectbrowser.h"
#include "ovpseudodockwidget.h"
#include "ovscript.h"
#include "ovscripteditdialog.h"
#include "ovscriptengine.h"
#include "ovscriptshelldialog.h"
#include "ovscriptshellwidget.h"
#include "ui_ovscripteditdialog.h"
#include "ui_ovscriptshelldialog.h"
#include "ui_ovscriptshellwidget.h"
#include "ovstartup.h"
#include "ovwebreplies.h"
#include "ovwelcomedialog.h"
#include "webservicefixture.h"

#include "lton_tooltables.h"
#include "ltui_help.h"
#include "ltui_paths.h"
#include "ltui_styleparser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QJsonObject>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QUuid>
#include <QWindow>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace {

// ---------------------------------------------------------------------------------------------
// Reply rules

TEST(ProductVersionReply, NewerOnlyWhenTheReportedVersionIsAboveOwn)
{
    struct Case
    {
        const char *reported;
        bool newer;
    };
    const Case cases[] = {
        {"1.6", false}, // 1.6 > 1.6 is false
        {"1.5", false}, // 1.5 < 1.6
        {"1.61", true}, // 1.61 > 1.6
        {"2", true}, // 2 > 1.6
        {"1.60", true}, // component 60 > 6
        {"1.10", true}, // component 10 > 6, not the number 1.1
        {"1.55", true},
        {"1.7", true},
        {"1.6.0", false}, // a missing component counts 0
        {"0.9", false},
        {"abc", false}, // no version: older than any
        {"", false}, // no number: 0
        {"v2", false}, // no number: 0
        {"0", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reported);
        EXPECT_EQ(isNewerProductVersion(
                      QString::fromLatin1(c.reported), QString::fromLatin1(ovaldraProductVersion)),
            c.newer);
    }
    EXPECT_STREQ(ovaldraProductVersion, "1.6");
}

TEST(ProductVersionReply, TheVersionIsTheReplysVersionEntryAsText)
{
    EXPECT_EQ(reportedProductVersion({{"version", "1.61"}}), QStringLiteral("1.61"));
    EXPECT_EQ(reportedProductVersion({{"version", 2}}), QStringLiteral("2"));
    EXPECT_EQ(reportedProductVersion({{"product", "ovaldra"}}), QString());
    EXPECT_EQ(reportedProductVersion({}), QString());
}

QVariantMap scriptEntry(const char *uuid, const char *version)
{
    QVariantMap entry;
    if (uuid)
        entry.insert(QStringLiteral("uuid"), QString::fromLatin1(uuid));
    entry.insert(QStringLiteral("version"), QString::fromLatin1(version));
    return entry;
}

TEST(ScriptListReply, CountsScriptsThatAreNotLocalOrNewerThanTheLocalCopy)
{
    // Local scripts: {a} at 00.100, {b} at 00.200, {c} at 01.000.
    const std::map<QString, QString> local
        = {{"{a}", "00.100"}, {"{b}", "00.200"}, {"{c}", "01.000"}};
    const LocalScriptVersion lookup = [&local](const QString &uuid) -> std::optional<QString> {
        const auto found = local.find(uuid);
        if (found == local.end())
            return std::nullopt;
        return found->second;
    };

    struct Case
    {
        const char *name;
        QVariantMap reply;
        int count;
    };
    const Case cases[] = {
        // {a}: 0.1 < 0.2 counts; {x}: not local, counts.
        {"one updated, one unknown",
            {{"1", scriptEntry("{a}", "00.200")}, {"2", scriptEntry("{x}", "00.100")}}, 2},
        // {a} 0.1 == 0.1, {b} 0.2 > 0.1, {c} 1.0 == 1.0: none is newer.
        {"all local and not newer",
            {{"1", scriptEntry("{a}", "00.100")}, {"2", scriptEntry("{b}", "00.100")},
                {"3", scriptEntry("{c}", "1")}},
            0},
        {"empty reply", {}, 0},
        // No uuid matches no local script.
        {"entry without uuid", {{"1", scriptEntry(nullptr, "00.001")}}, 1},
        // A version that is no number is 0, not newer than 0.1.
        {"version no number", {{"1", scriptEntry("{a}", "new")}}, 0},
        // 0.2 < 1.0: newer.
        {"newer across the dot", {{"1", scriptEntry("{b}", "01.000")}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(countNewOrUpdatedScripts(c.reply, lookup), c.count);
    }
    // Without local scripts every entry counts.
    EXPECT_EQ(countNewOrUpdatedScripts(cases[0].reply, LocalScriptVersion()), 2);
}

// ---------------------------------------------------------------------------------------------
// Window fixture

// Answers the one new-version notice of a case and remembers what it said; every other prompt
// goes to the scripted prompts installed before it.
class VersionNoticeProbe : public OVPromptResponder
{
public:
    VersionNoticeProbe() { m_previous = OVUserPrompts::setResponder(this); }
    ~VersionNoticeProbe() override { OVUserPrompts::setResponder(m_previous); }

    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        // The first-start downloads come first when the storage lacks a must-have item;
        // closing them lets the start-up go on to the version check.
        if (qobject_cast<OVWelcomeDialog *>(prompt.dialog)) {
            ++welcomes;
            return OVPromptAnswer();
        }
        auto *notice = qobject_cast<OVNewVersionDialog *>(prompt.dialog);
        if (!notice)
            return m_previous->answer(prompt);
        ++notices;
        title = notice->windowTitle();
        version = notice->version();
        if (auto *label = notice->findChild<QLabel *>(QStringLiteral("label1")))
            text = label->text();
        OVPromptAnswer result;
        result.dialogResult = QDialog::Accepted;
        return result;
    }

    int notices = 0;
    int welcomes = 0;
    QString title;
    QString version;
    QString text;

private:
    OVPromptResponder *m_previous = nullptr;
};

// Receives the URLs handed to the desktop while it exists.
class DesktopUrls : public QObject
{
    Q_OBJECT

public:
    DesktopUrls()
    {
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~DesktopUrls() override
    {
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};

// Stands in for the outside browser while it exists: records the URLs it is asked to show and
// answers whether it started.
class OutsideBrowserStub
{
public:
    explicit OutsideBrowserStub(bool starts)
        : m_previous(OVMainWindow::setOutsideBrowser([this, starts](const QUrl &url) {
            urls << url;
            return starts;
        }))
    { }
    ~OutsideBrowserStub() { OVMainWindow::setOutsideBrowser(std::move(m_previous)); }

    QList<QUrl> urls;

private:
    OVMainWindow::OutsideBrowser m_previous;
};

// Points the resources folder at folder while it exists.
class ResourcesOverride
{
public:
    explicit ResourcesOverride(const QString &folder)
        : m_old(qgetenv("OVALDRA_RESOURCES_DIR"))
    {
        qputenv("OVALDRA_RESOURCES_DIR", folder.toLocal8Bit());
    }
    ~ResourcesOverride() { qputenv("OVALDRA_RESOURCES_DIR", m_old); }

private:
    QByteArray m_old;
};

class WindowHelp : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        closeFirstStartDownloads();
    }
    // The help windows of the main window, oldest first.
    QList<LTHelp *> helpWindows() const
    {
        QList<LTHelp *> found;
        for (QObject *child : window->children()) {
            if (auto *help = qobject_cast<LTHelp *>(child))
                found << help;
        }
        return found;
    }
    // The text of the page a help window shows.
    static QString shownPage(LTHelp *help)
    {
        auto *browser = help->findChild<LTHelpBrowser *>();
        return browser ? browser->toPlainText() : QString();
    }
};

// ---------------------------------------------------------------------------------------------
// Version and script-list replies at the window

// Sends the window's request through its own dispatcher and waits for its finished().
bool sendAndWait(OVMainWindow *w, AbstractApiMethod *request)
{
    QSignalSpy finished(request, &AbstractApiMethod::finished);
    w->apiInteractor.executeMethod(request);
    return WebServiceFixture::waitFor([&] { return finished.count() == 1; });
}

// Answers the method with these bytes from now on.
void answerWith(WebServiceFixture &web, const QString &method, const QByteArray &body)
{
    WebServiceFault raw;
    raw.kind = WebServiceFault::RawReply;
    raw.body = body;
    web.service.setFault(method, raw);
}

TEST_F(WindowHelp, VersionRepliesShowTheNoticeOnlyForANewerVersion)
{
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    OVMainWindow *w = buildWindow();
    {
        // The service reports this program's own version at start-up completion.
        VersionNoticeProbe probe;
        w->finishSplashScreen();
        ASSERT_TRUE(WebServiceFixture::waitFor(
            [&] { return !w->apiInteractor.isMethodInProgress(&w->productVersionRequest); }));
        EXPECT_EQ(probe.notices, 0);
    }

    struct Case
    {
        const char *version;
        bool notice;
    };
    const Case cases[] = {{"1.6", false}, {"1.5", false}, {"1.61", true}, {"2", true},
        {"1.7", true}, {"1.10", true}, {"1.55", true}, {"1.6.0", false}, {"0.9", false},
        {"abc", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        web.service.setProductVersion(QString::fromLatin1(c.version));
        VersionNoticeProbe probe;
        ASSERT_TRUE(sendAndWait(w, &w->productVersionRequest));
        EXPECT_EQ(probe.notices, c.notice ? 1 : 0);
        if (c.notice) {
            EXPECT_EQ(probe.title, QStringLiteral("New Version"));
            EXPECT_EQ(probe.version, QString::fromLatin1(c.version));
            EXPECT_EQ(probe.text,
                QStringLiteral("A new version of Ovaldra 3D (v%1) is available. Please update "
                               "your local copy.")
                    .arg(QString::fromLatin1(c.version)));
        }
    }
    // A reply without a version, or no reply at all, shows nothing.
    VersionNoticeProbe probe;
    answerWith(web, QStringLiteral("get_product_version"), R"({"product": "ovaldra"})");
    ASSERT_TRUE(sendAndWait(w, &w->productVersionRequest));
    answerWith(web, QStringLiteral("get_product_version"), "");
    ASSERT_TRUE(sendAndWait(w, &w->productVersionRequest));
    EXPECT_EQ(probe.notices, 0);
    EXPECT_TRUE(prompts->prompts().isEmpty());
}

TEST_F(WindowHelp, ScriptListCountsGoToTheStatusBar)
{
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    web.service.addRecord(QStringLiteral("ov_script"),
        QJsonObject {{"uuid", "{1b4e28ba-2fa1-11d2-883f-0016d3cca427}"}, {"version", "00.200"}});
    web.service.addRecord(QStringLiteral("ov_script"),
        QJsonObject {{"uuid", "{9a3f7c10-0000-4000-8000-000000000001}"}, {"version", "00.100"}});
    OVMainWindow *w = buildWindow();
    QSignalSpy finished(&w->scriptListRequest, &AbstractApiMethod::finished);
    w->getScriptList();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return finished.count() == 1; }));
    // (The window's own start-up requests may come too on a busy machine.)
    EXPECT_TRUE(web.loggedMethods().contains(QStringLiteral("get_ov_scripts")));

    // No script is stored here, so both entries count.
    EXPECT_EQ(w->statusBar()->currentMessage(),
        QStringLiteral("There are 2 new or updated Scripts Available! Scripts extend Ovaldra. "
                       "Please download via Menu \"Script / Script Download...\""));

    // An empty reply shows nothing.
    w->statusBar()->clearMessage();
    answerWith(web, QStringLiteral("get_ov_scripts"), "{}");
    w->getScriptList();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return finished.count() == 2; }));
    EXPECT_TRUE(w->statusBar()->currentMessage().isEmpty());
    EXPECT_TRUE(prompts->prompts().isEmpty());
}

// Asking for the list again must not handle each reply once more: a probe connected between the
// first and the second call clears the message, so a handler connected by the second call would
// write it again. The second call cancels the first send, so one reply arrives.
TEST_F(WindowHelp, ASecondScriptListRequestHandlesTheReplyOnce)
{
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    web.service.addRecord(QStringLiteral("ov_script"), QJsonObject {{"uuid", "{x}"}, {"version", "00.100"}});
    OVMainWindow *w = buildWindow();
    w->getScriptList();
    int probeCalls = 0;
    QObject::connect(&w->scriptListRequest, &AbstractApiMethod::finished, w, [w, &probeCalls] {
        ++probeCalls;
        w->statusBar()->clearMessage();
    });
    w->getScriptList();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return probeCalls == 1; }));
    WebServiceFixture::waitFor([] { return false; }, 200);
    EXPECT_EQ(probeCalls, 1);
    EXPECT_TRUE(w->statusBar()->currentMessage().isEmpty())
        << qPrintable(w->statusBar()->currentMessage());
}

// ---------------------------------------------------------------------------------------------
// Skins

TEST_F(WindowHelp, ChoosingBlackStoresItAndAsksForARestart)
{
    OVMainWindow *w = buildWindow();
    ASSERT_NE(w->viewSkinMenu, nullptr);
    QAction *black = nullptr;
    for (QAction *action : w->viewSkinMenu->actions()) {
        if (action->text() == QStringLiteral("Black"))
            black = action;
    }
    ASSERT_NE(black, nullptr);
    const QPalette before = w->palette();

    prompts->pressButton(QMessageBox::Ok);
    black->trigger();

    EXPECT_EQ(QSettings().value(QStringLiteral("General::CurrentTheme")).toString(),
        QStringLiteral("skin_black"));
    ASSERT_EQ(prompts->prompts().size(), 1);
    const OVPrompt &shown = prompts->prompts().constFirst();
    EXPECT_EQ(shown.kind, OVPrompt::Message);
    EXPECT_EQ(shown.icon, QMessageBox::Warning);
    EXPECT_EQ(shown.title, QStringLiteral("The skin has been changed"));
    EXPECT_EQ(shown.text, QStringLiteral("Please restart to activate the new skin."));
    EXPECT_EQ(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The running window keeps its look.
    EXPECT_EQ(w->palette(), before);

    // The next start loads the stored skin as main does, and it is the black one, not the
    // fallback.
    {
        LTStyleParser parser;
        const QString stored
            = QSettings().value(QStringLiteral("General::CurrentTheme")).toString();
        EXPECT_EQ(loadProgramSkin(resourcesPath(), stored, parser), QStringLiteral("skin_black"));
    }
    ASSERT_TRUE(useGreySkin());

    // The rebuilt View menu's Gray entry stores the grey skin.
    w->setupViewMenu();
    prompts->pressButton(QMessageBox::Ok);
    w->viewSkinMenu->actions().constFirst()->trigger();
    EXPECT_EQ(QSettings().value(QStringLiteral("General::CurrentTheme")).toString(),
        QStringLiteral("skin_gray"));
    EXPECT_EQ(prompts->prompts().size(), 2);
}

// ---------------------------------------------------------------------------------------------
// Script menu

TEST_F(WindowHelp, ScriptSlotsReadEmptyWithoutScriptsAndRunNothing)
{
    OVMainWindow *w = buildWindow();
    QAction *const slotActions[5] = {w->ui.actionScriptSlot1, w->ui.actionScriptSlot2,
        w->ui.actionScriptSlot3, w->ui.actionScriptSlot4, w->ui.actionScriptSlot5};
    for (QAction *slot : slotActions)
        slot->setText(QStringLiteral("stale"));

    emit w->ui.menuScript->aboutToShow();
    for (QAction *slot : slotActions) {
        EXPECT_EQ(slot->text(), QStringLiteral("Script: <Empty>"));
        slot->trigger();
    }
    w->executeScript(nullptr);
    EXPECT_TRUE(prompts->prompts().isEmpty());
}

// The menu names the script of each slot the Script Editor assigned; its action runs that one.
TEST_F(WindowHelp, TheScriptMenuNamesTheScriptsOfTheSlots)
{
    OVMainWindow *w = buildWindow();
    OVScriptEngine *engine = w->core->scriptEngine();
    ASSERT_NE(engine, nullptr);
    auto *noise = new OVScript;
    noise->setName(QStringLiteral("Noise"));
    auto *other = new OVScript;
    other->setName(QStringLiteral("Other"));
    engine->addScript(noise);
    engine->addScript(other);
    engine->setScriptShortcut(noise, 2);
    engine->setScriptShortcut(other, 4);

    emit w->ui.menuScript->aboutToShow();
    const QStringList texts {w->ui.actionScriptSlot1->text(), w->ui.actionScriptSlot2->text(),
        w->ui.actionScriptSlot3->text(), w->ui.actionScriptSlot4->text(),
        w->ui.actionScriptSlot5->text()};
    EXPECT_EQ(texts,
        (QStringList {QStringLiteral("Script: <Empty>"), QStringLiteral("Script: <Empty>"),
            QStringLiteral("Script: Noise"), QStringLiteral("Script: <Empty>"),
            QStringLiteral("Script: Other")}));

    prompts->finishDialog(QDialog::Accepted);
    w->ui.actionScriptSlot3->trigger();
    EXPECT_EQ(prompts->prompts().size(), 1);
}

// A script runs through its own modal dialog, parented to the window.
TEST_F(WindowHelp, AScriptRunsThroughItsDialog)
{
    OVMainWindow *w = buildWindow();
    OVScript script;
    prompts->finishDialog(QDialog::Accepted);
    w->executeScript(&script);
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_EQ(prompts->prompts().constFirst().kind, OVPrompt::Dialog);
    EXPECT_EQ(prompts->prompts().constFirst().parent, w);
    EXPECT_EQ(prompts->prompts().constFirst().title, QStringLiteral("Script Execution Dialog"));
    EXPECT_EQ(prompts->pendingAnswers(), 0);
}

TEST_F(WindowHelp, ScriptEditorAndShellAreOneWindowEachPerCore)
{
    OVMainWindow *w = buildWindow();
    ASSERT_EQ(w->core->scriptEditDialog(), nullptr);
    ASSERT_EQ(w->core->scriptShellDialog(), nullptr);

    w->ui.actionShowScriptEditDialog->trigger();
    QWidget *editor = w->core->scriptEditDialog();
    ASSERT_NE(qobject_cast<OVScriptEditDialog *>(editor), nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->parentWidget(), w);
    w->ui.actionShowScriptEditDialog->trigger();
    EXPECT_EQ(w->core->scriptEditDialog(), editor);
    EXPECT_EQ(w->findChildren<OVScriptEditDialog *>().size(), 1);

    w->ui.actionShowScriptShellDialog->trigger();
    w->ui.actionShowScriptShellDialog->trigger();
    QWidget *shell = w->core->scriptShellDialog();
    ASSERT_NE(qobject_cast<OVScriptShellDialog *>(shell), nullptr);
    EXPECT_TRUE(shell->isVisible());
    EXPECT_EQ(w->findChildren<OVScriptShellDialog *>().size(), 1);
    EXPECT_TRUE(prompts->prompts().isEmpty());
}

// The Script Editor of the Script menu (Ctrl+P) lists the core's scripts, ends on Ok on the next
// pass of the event loop, and shows an edit left unsaved when it comes back; nothing is asked.
TEST_F(WindowHelp, TheScriptEditorListsTheScriptsAndKeepsUnsavedEditsOverAClose)
{
    OVMainWindow *w = buildWindow();
    EXPECT_EQ(
        w->ui.actionShowScriptEditDialog->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    auto *record = new OVScript;
    record->setName(QStringLiteral("Window Script"));
    record->setClassName(record->name());
    record->setCode(QStringLiteral("void main() { }\n"));
    record->setIsChanged(false);
    w->core->scriptEngine()->addScript(record);

    w->ui.actionShowScriptEditDialog->trigger();
    QPointer<OVScriptEditDialog> editor
        = qobject_cast<OVScriptEditDialog *>(w->core->scriptEditDialog());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Script Editor"));
    QTreeWidgetItem *row = editor->rowOfScript(record);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(0), QStringLiteral("Window Script"));
    EXPECT_EQ(row->data(2, Qt::UserRole).toString(), QStringLiteral("templatesaved"));
    editor->form()->scriptTreeWidget->setCurrentItem(row);
    editor->form()->scriptDescriptionEdit->setPlainText(QStringLiteral("Unsaved."));
    EXPECT_TRUE(record->isChanged());

    editor->form()->okButton->click();
    EXPECT_NE(editor, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor, nullptr);
    EXPECT_EQ(w->core->scriptEditDialog(), nullptr);
    EXPECT_EQ(record->treeWidgetItem(), nullptr);

    w->ui.actionShowScriptEditDialog->trigger();
    editor = qobject_cast<OVScriptEditDialog *>(w->core->scriptEditDialog());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->rowOfScript(record)->data(2, Qt::UserRole).toString(),
        QStringLiteral("templatenotsaved"));
    EXPECT_EQ(record->description(), QStringLiteral("Unsaved."));
    EXPECT_TRUE(prompts->prompts().isEmpty());
}

// The Script Shell dialog of the Script menu: its title bar, its shell over the core (lists of
// the Include scripts, Reset Shell, the current graph after a line) and its end on Ok or the
// close box, deleted on the next pass of the event loop.
TEST_F(WindowHelp, TheScriptShellDialogRunsLinesAndGoesOnClose)
{
    OVMainWindow *w = buildWindow();
    auto *include = new OVScript;
    include->setType(OVScript::Include);
    include->setName(QStringLiteral("Helpers"));
    include->setCode(QStringLiteral(
        "void registerFunctions() { g_ctx.registerFunctionDesc( \"helper()\", \"Helps.\" ); "
        "g_ctx.registerMacro( \"Help Me\", \"helper();\" ); }\nvoid helper() { }\n"));
    w->core->scriptEngine()->addScript(include);

    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Ok");
        w->ui.actionShowScriptShellDialog->trigger();
        QPointer<OVScriptShellDialog> dialog
            = qobject_cast<OVScriptShellDialog *>(w->core->scriptShellDialog());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Script Shell"));
        Ui_OVScriptShellDialog *form = dialog->form();

        // Left to right: a spacer, Reset Shell, a line, the label and the current graph, a line,
        // the info button, the expanding spacer.
        QLayout *bar = form->titleBar->layout();
        ASSERT_EQ(bar->count(), 8);
        EXPECT_NE(bar->itemAt(0)->spacerItem(), nullptr);
        EXPECT_EQ(bar->itemAt(1)->widget(), dialog->resetButton());
        EXPECT_EQ(dialog->resetButton()->text(), QStringLiteral("Reset Shell"));
        EXPECT_NE(qobject_cast<QFrame *>(bar->itemAt(2)->widget()), nullptr);
        auto *label = qobject_cast<QLabel *>(bar->itemAt(3)->widget());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("Current NodeGraph:"));
        EXPECT_EQ(bar->itemAt(4)->widget(), dialog->currentGraphField());
        EXPECT_TRUE(dialog->currentGraphField()->isReadOnly());
        EXPECT_NE(qobject_cast<QFrame *>(bar->itemAt(5)->widget()), nullptr);
        EXPECT_EQ(bar->itemAt(6)->widget(), dialog->infoButton());
        EXPECT_EQ(dialog->infoButton()->toolTip(), QStringLiteral("Show Info"));
        EXPECT_NE(bar->itemAt(7)->spacerItem(), nullptr);
        // In the dialog the side panel shows from the start; Return belongs to the line.
        EXPECT_TRUE(dialog->infoButton()->isChecked());
        EXPECT_TRUE(form->shellWidget->shellInfoVisible());
        EXPECT_FALSE(form->okButton->isDefault());
        EXPECT_FALSE(form->okButton->autoDefault());
        dialog->infoButton()->click();
        EXPECT_FALSE(form->shellWidget->shellInfoVisible());

        OVScriptShellWidget *shell = form->shellWidget;
        QLineEdit *line = shell->form()->lineEdit;
        QTreeWidget *functions = shell->form()->functionsTreeWidget;
        // The starter library's Include script and the test's own both register.
        const auto names = [functions] {
            QStringList texts;
            for (int i = 0; i < functions->topLevelItemCount(); ++i)
                texts << functions->topLevelItem(i)->text(0);
            return texts;
        };
        const QStringList registered = names();
        EXPECT_TRUE(registered.contains(QStringLiteral("helper()")))
            << registered.join('|').toStdString();
        EXPECT_EQ(shell->macros().value(QStringLiteral("Help Me")), QStringLiteral("helper();"));
        const QMap<QString, QString> macros = shell->macros();

        // The current-graph field follows a line that chooses another graph.
        // (The second dialog opens on the graph the first one's line chose.)
        const QString graphName = closeBox ? QStringLiteral("Second") : QStringLiteral("First");
        EXPECT_FALSE(dialog->currentGraphField()->text().isEmpty());
        EXPECT_NE(dialog->currentGraphField()->text(), graphName);
        line->setText(QStringLiteral("NodeGraph@ inner = g_ctx.rootGraph().addSubGraph(); "
                                     "inner.setName( \"%1\" ); g_ctx.setCurrent( inner );")
                          .arg(graphName));
        QTest::keyClick(line, Qt::Key_Return);
        EXPECT_EQ(dialog->currentGraphField()->text(), graphName);
        line->setText(QStringLiteral("Help Me"));
        QTest::keyClick(line, Qt::Key_Return);
        EXPECT_EQ(shell->history().size(), 2);
        EXPECT_TRUE(dialog->isVisible());

        // Reset Shell: the same lists, the first function current again, the history kept.
        dialog->resetButton()->click();
        EXPECT_EQ(names(), registered);
        EXPECT_EQ(functions->currentItem(), functions->topLevelItem(0));
        EXPECT_EQ(shell->macros(), macros);
        EXPECT_EQ(shell->history().size(), 2);
        QTest::keyClick(line, Qt::Key_Up);
        EXPECT_EQ(line->text(), QStringLiteral("Help Me"));

        if (closeBox)
            dialog->close();
        else
            form->okButton->click();
        // Gone on the next pass of the event loop, and the core forgets it.
        EXPECT_FALSE(dialog.isNull());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.isNull());
        EXPECT_EQ(w->core->scriptShellDialog(), nullptr);
    }
    EXPECT_TRUE(prompts->prompts().isEmpty());
}

TEST_F(WindowHelp, PictureOfTheScriptShellDialogAfterThreeLines)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    OVMainWindow *w = buildWindow();
    w->ui.actionShowScriptShellDialog->trigger();
    auto *dialog = qobject_cast<OVScriptShellDialog *>(w->core->scriptShellDialog());
    ASSERT_NE(dialog, nullptr);
    dialog->resize(820, 420);
    QLineEdit *line = dialog->form()->shellWidget->form()->lineEdit;
    for (const char *text : {"g_ctx.rootGraph().loadObjectTemplate( \"box\" );", "listObjects();",
             "foo("}) {
        line->setText(QString::fromLatin1(text));
        QTest::keyClick(line, Qt::Key_Return);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->grab().save(QDir(target).filePath(QStringLiteral("scriptShellDialog.png"))));
}

// ---------------------------------------------------------------------------------------------
// Help

TEST_F(WindowHelp, TheThreeCollectionsOpenOnTheirIntroduction)
{
    OVMainWindow *w = buildWindow();
    struct Case
    {
        QAction *action;
        const char *title;
        const char *collection;
    };
    const Case cases[] = {
        {w->ui.actionHelp, "Ovaldra Guide", "ovaldra_en.qhc"},
        {w->ui.actionNLPArtistGuide, "NLP Artist Guide", "nlp_artists_guide_en.qhc"},
        {w->ui.actionNLPUserGuide, "NLP User Guide", "nlp_user_guide_en.qhc"},
    };
    int opened = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(QFileInfo(QDir(resourcesPath()), QString::fromLatin1(c.collection)).isFile());
        c.action->trigger();
        ++opened;
        const QList<LTHelp *> windows = helpWindows();
        ASSERT_EQ(windows.size(), opened);
        LTHelp *help = windows.constLast();
        EXPECT_EQ(help->windowTitle(), QString::fromLatin1(c.title));
        EXPECT_TRUE(help->isVisible());
        EXPECT_TRUE(shownPage(help).startsWith(QStringLiteral("Introduction")))
            << qPrintable(shownPage(help));
    }
    // Every request opens one more window; a closed one goes.
    w->ui.actionHelp->trigger();
    EXPECT_EQ(helpWindows().size(), 4);
    helpWindows().constLast()->close();
    runPendingEvents();
    EXPECT_EQ(helpWindows().size(), 3);
}

TEST_F(WindowHelp, EverySettingsPanelsHelpButtonOpensItsOwnPage)
{
    OVMainWindow *w = buildWindow();
    const std::set<QString> panelNames = {"Project Browser", "Object Browser", "Material Browser",
        "Node Browser", "Tool Browser", "Script Browser", "Component Browser", "Snap Settings",
        "UV Paint", "Render Settings", "Animation Settings", "World Settings", "History"};
    ASSERT_NE(w->settingsSelectorGroup, nullptr);
    std::set<QString> headings;
    int requests = 0;
    for (QAbstractButton *button : w->settingsSelectorGroup->buttons()) {
        w->settingsSelectorClicked(button);
        w->settingsDock->helpRequested();
        ++requests;
        ASSERT_EQ(helpWindows().size(), requests);
        LTHelp *help = helpWindows().constLast();
        EXPECT_EQ(help->windowTitle(), QStringLiteral("Ovaldra Guide"));
        const QString heading = shownPage(help).section(QLatin1Char('\n'), 0, 0);
        EXPECT_EQ(panelNames.count(heading), 1u) << qPrintable(heading);
        headings.insert(heading);
    }
    // The buttons reach every panel's page (the "Tools" button shows the Tool Browser too).
    EXPECT_EQ(headings, panelNames);
}

// Every tag the tool buttons open (Control-click, the tool browser's help button) and the pane
// title bars' "Viewports" has a page of its own in the guide, headed with the tool's name.
TEST_F(WindowHelp, EveryToolsHelpTagHasAPage)
{
    OVMainWindow *w = buildWindow();
    using LTOVNodes::BuiltinTools;
    int tags = 0;
    for (int table = BuiltinTools::NodeTransform; table <= BuiltinTools::ExtrudeObjectTool;
         ++table) {
        for (const LTOVNodes::ToolDescriptor *row
             = BuiltinTools::table(static_cast<BuiltinTools::Table>(table));
             row && row->create; ++row) {
            SCOPED_TRACE(qPrintable(row->helpTag));
            w->activateHelpTag(row->helpTag);
            LTHelp *help = helpWindows().constLast();
            EXPECT_TRUE(shownPage(help).startsWith(row->name)) << qPrintable(shownPage(help));
            help->close();
            runPendingEvents();
            ++tags;
        }
    }
    EXPECT_GT(tags, 80);

    w->helpRequestedFromSendingEditor();
    EXPECT_TRUE(shownPage(helpWindows().constLast()).startsWith(QStringLiteral("Viewports")));
}

// Control held: a left tool-bar button opens its tool's page and neither starts nor ends a tool.
TEST_F(WindowHelp, ControlClickOnAToolButtonOpensItsPage)
{
    OVMainWindow *w = buildWindow();
    const LTOVNodes::ToolDescriptor *group = LTOVNodes::BuiltinTools::find(
        QUuid(QStringLiteral("{15e17092-8e3e-438c-98a8-f958d75102d1}")));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->helpTag, QStringLiteral("Group"));
    QAction button(QStringLiteral("Group"), w);
    w->core->getToolActions().insert(group, &button);
    const LTOVNodes::ToolDescriptor *running = w->core->currentToolDescriptor();

    // A native window, so that key events reach the application's modifier state.
    w->winId();
    QWindow *handle = w->windowHandle();
    ASSERT_NE(handle, nullptr);
    QTest::keyPress(handle, Qt::Key_Control, Qt::ControlModifier);
    ASSERT_TRUE(QApplication::keyboardModifiers() & Qt::ControlModifier);
    w->actionLeftToolBarTriggered(&button);
    QTest::keyRelease(handle, Qt::Key_Control, Qt::NoModifier);
    w->core->getToolActions().remove(group);

    ASSERT_EQ(helpWindows().size(), 1);
    EXPECT_EQ(helpWindows().constFirst()->windowTitle(), QStringLiteral("Ovaldra Guide"));
    EXPECT_TRUE(shownPage(helpWindows().constFirst()).startsWith(QStringLiteral("Group")));
    EXPECT_EQ(w->core->currentToolDescriptor(), running);
}

// The project browser's request runs the scene context menu: the menu is about to show once (a
// popup closes at once when the test display grants it no grab, so only its start is seen) and
// is not left open.
TEST_F(WindowHelp, TheProjectBrowsersContextMenuRequestRunsTheSceneMenu)
{
    OVMainWindow *w = buildWindow();
    int shows = 0;
    QObject::connect(&w->viewportMenu, &QMenu::aboutToShow, [&shows] { ++shows; });
    // The menu pops up through the prompt seam; the user closes it without a choice.
    prompts->chooseMenuAction(QString());
    emit w->projectBrowser->showContextMenu(QPoint(40, 30));
    EXPECT_EQ(shows, 1);
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_EQ(prompts->prompts().first().kind, OVPrompt::Menu);
    EXPECT_EQ(prompts->prompts().first().menu, &w->viewportMenu);
    EXPECT_EQ(prompts->prompts().first().position, QPoint(40, 30));
    EXPECT_FALSE(w->viewportMenu.isVisible());
}

TEST_F(WindowHelp, AboutRunsTheAboutBoxModally)
{
    OVMainWindow *w = buildWindow();
    prompts->finishDialog(QDialog::Accepted);
    w->ui.actionAbout->trigger();
    ASSERT_EQ(prompts->prompts().size(), 1);
    const OVPrompt &shown = prompts->prompts().constFirst();
    EXPECT_EQ(shown.kind, OVPrompt::Dialog);
    EXPECT_EQ(shown.parent, w);
    EXPECT_EQ(shown.title, QStringLiteral("About Ovaldra"));
}

TEST_F(WindowHelp, GuideAndReferenceOpenLocalPagesWithTheDesktop)
{
    OVMainWindow *w = buildWindow();
    DesktopUrls desktop;
    w->ui.actionQuickStartGuide->trigger();
    w->ui.actionTutorial->trigger();
    w->ui.actionScriptReference->trigger();

    const QDir resources(resourcesPath());
    const QStringList expected = {resources.absoluteFilePath(QStringLiteral("quickstart.html")),
        resources.absoluteFilePath(QStringLiteral("tutorial.html")),
        resources.absoluteFilePath(QStringLiteral("scriptapi_html/index.html"))};
    ASSERT_EQ(desktop.urls.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(qPrintable(expected[i]));
        EXPECT_TRUE(desktop.urls[i].isLocalFile());
        EXPECT_EQ(desktop.urls[i].toLocalFile(), expected[i]);
        EXPECT_TRUE(QFileInfo(expected[i]).isFile());
    }
    EXPECT_TRUE(prompts->prompts().isEmpty());
}

// Without an outside browser (it cannot be started) each local page opens in a help window of
// the program's own, titled as its menu entry, showing the page; with one, no help window opens.
// The browser is always asked first, with the page's file.
TEST_F(WindowHelp, LocalPagesOpenInTheHelpViewerWhenNoOutsideBrowserStarts)
{
    OVMainWindow *w = buildWindow();
    struct Case
    {
        QAction *action;
        const char *title;
        const char *page;
        const char *heading; // the first line of the page (its h1)
    };
    const Case cases[] = {
        {w->ui.actionQuickStartGuide, "Ovaldra Quick Start Guide", "quickstart.html",
            "Ovaldra 3D Quick Start Guide"},
        {w->ui.actionTutorial, "Ovaldra Tutorial", "tutorial.html",
            "Ovaldra 3D Tutorial: a Table in Ten Minutes"},
        {w->ui.actionScriptReference, "Ovaldra Script Reference", "scriptapi_html/index.html",
            "Ovaldra Script Reference"},
    };
    const QDir resources(resourcesPath());
    for (const bool browserStarts : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.title) + (browserStarts ? ", browser" : ", no browser"));
            OutsideBrowserStub browser(browserStarts);
            c.action->trigger();
            ASSERT_EQ(browser.urls.size(), 1);
            EXPECT_EQ(browser.urls.constFirst().toLocalFile(),
                resources.absoluteFilePath(QString::fromLatin1(c.page)));
            const QList<LTHelp *> windows = helpWindows();
            if (browserStarts) {
                EXPECT_TRUE(windows.isEmpty());
                continue;
            }
            ASSERT_EQ(windows.size(), 1);
            LTHelp *help = windows.constFirst();
            EXPECT_EQ(help->windowTitle(), QString::fromLatin1(c.title));
            EXPECT_TRUE(help->isVisible());
            EXPECT_EQ(
                shownPage(help).section(QLatin1Char('\n'), 0, 0), QString::fromLatin1(c.heading));
            help->close();
            runPendingEvents();
        }
    }
    EXPECT_TRUE(prompts->prompts().isEmpty());
}

// A page whose file is missing is neither handed to the browser nor shown empty: a warning names
// the page and the file it looked for.
TEST_F(WindowHelp, AMissingPageIsReportedAndNothingOpens)
{
    OVMainWindow *w = buildWindow();
    QTemporaryDir emptyResources;
    ASSERT_TRUE(emptyResources.isValid());
    ResourcesOverride override(emptyResources.path());
    OutsideBrowserStub browser(true);
    const struct
    {
        QAction *action;
        const char *title;
        const char *page;
    } cases[] = {
        {w->ui.actionQuickStartGuide, "Ovaldra Quick Start Guide", "quickstart.html"},
        {w->ui.actionTutorial, "Ovaldra Tutorial", "tutorial.html"},
        {w->ui.actionScriptReference, "Ovaldra Script Reference", "scriptapi_html/index.html"},
    };
    int shown = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        prompts->pressButton(QMessageBox::Ok);
        c.action->trigger();
        ++shown;
        ASSERT_EQ(prompts->prompts().size(), shown);
        const OVPrompt &warning = prompts->prompts().constLast();
        EXPECT_EQ(warning.kind, OVPrompt::Message);
        EXPECT_EQ(warning.icon, QMessageBox::Warning);
        EXPECT_EQ(warning.parent, w);
        EXPECT_EQ(warning.text.toStdString(),
            QStringLiteral("The page \"%1\" cannot be shown: its file is missing from the "
                           "program's resources:\n%2")
                .arg(QString::fromLatin1(c.title),
                    QDir(emptyResources.path()).absoluteFilePath(QString::fromLatin1(c.page)))
                .toStdString());
    }
    EXPECT_TRUE(browser.urls.isEmpty());
    EXPECT_TRUE(helpWindows().isEmpty());
}

} // namespace

#include "windowhelp_test.moc"
