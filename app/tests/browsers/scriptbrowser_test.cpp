// The script browser over the starter scripts of a fresh storage folder, with temporary settings
// and recorded prompts: the frame and its tabs, the scripts tab (list, marks, filter, fields,
// shortcut slots, add, remove, execute, save, installed and imported scripts, scripts destroyed
// elsewhere), the database versions of scripts against the loopback web service (compare,
// revert, failures, offline) and the templates tab (listing, marks, save, filter, rebuilds).
// With OVALDRA_SCREENSHOT_DIR set, a picture of the Scripts tab (scriptBrowser.png) is written.

#include "../scripting/starterscripts.h"
#include "webservicefixture.h"

#include "ovscriptbrowser.h"
#include "ui_ovscriptbrowser.h"

#include "apiinteractor.h"
#include "greyskin.h"
#include "memorycredentials.h"
#include "ovcheckuseraccountdialog.h"
#include "ovcredentials.h"
#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovnlpextensiondiffdialog.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovscriptfile.h"
#include "ovscriptuserdialog.h"
#include "ovtemplatecontainer.h"
#include "ovwebutilities.h"
#include "recordingprompts.h"
#include "scriptconsent.h"
#include "ui_ovnlpextensiondiffdialog.h"

#include "ltf_adjective.h"
#include "ltf_template.h"
#include "ltui_style.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Works the scripts and templates tabs through their widgets and compares the rows with the script
// and template objects, the files on disk and the local-change keys. The fixture records prompts,
// hands out queued replies and lets a case act inside a dialog through onDialog. Cases prepare the
// engine or the template container, call open() and then use ui, which belongs to the browser. The
// templates fixture adds builders for its objects; the web fixture starts a loopback service ahead
// of the core, so comparisons, reverts and uploads run as real requests whose replies the cases
// wait for.
class ScriptBrowserTest : public StarterScriptsTest
{
protected:
    void SetUp() override
    {
        StarterScriptsTest::SetUp();
        // Both pointer types travel as signal arguments. Registering them lets QSignalSpy store
        // them, so the cases can read them back with value<>().
        qRegisterMetaType<OVScript *>();
        qRegisterMetaType<LTTemplate *>();
        prompts.answerFor = [this](const OVPrompt &prompt) {
            OVPromptAnswer reply;
            if (prompt.kind == OVPrompt::Dialog) {
                // The hook runs while the prompt is still open, which is the time to read labels
                // or press the dialog's actions. The dialog then ends with dialogResult, by
                // default Rejected.
                if (onDialog)
                    onDialog(prompt.dialog);
                reply.dialogResult = dialogResult;
                return reply;
            }
            // Queued replies go to message boxes front first, and an empty queue answers Ok.
            // Dialogs do not use the queue.
            reply.button = answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
            return reply;
        };
    }
    void TearDown() override
    {
        // The rows are linked to scripts of the engine, so the browser is destroyed ahead of the
        // base teardown.
        browser.reset();
        StarterScriptsTest::TearDown();
    }

    OVScriptEngine *engine() const { return core->scriptEngine(); }
    OVScriptBrowser *open()
    {
        // A case may call open() again. The new browser is then built before the assignment
        // destroys the old one, and ui as well as row pointers from the old tree are stale until
        // they are read anew.
        browser = std::make_unique<OVScriptBrowser>();
        browser->setCore(core.get());
        ui = browser->form();
        return browser.get();
    }
    QTreeWidget *tree() const { return ui->scriptTreeWidget; }
    // Hidden rows count unless visibleOnly is set, because the filter hides rows and leaves them
    // in the tree.
    QStringList rowNames(bool visibleOnly = false) const
    {
        QStringList names;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            if (!visibleOnly || !tree()->topLevelItem(i)->isHidden())
                names << tree()->topLevelItem(i)->text(0);
        }
        return names;
    }
    // Column 2 carries two things: the saved mark in its user data, read here, and the change key
    // as its text.
    static QString markOf(QTreeWidgetItem *row) { return row->data(2, Qt::UserRole).toString(); }
    // Goes through the tree, so the browser reacts as it does to a user's choice. Choosing the row
    // that is already current sends no change signal; cases that need a fresh display select
    // another script in between. A failed ASSERT leaves this helper, not the calling case.
    void select(OVScript *script)
    {
        ASSERT_NE(browser->rowOfScript(script), nullptr);
        tree()->setCurrentItem(browser->rowOfScript(script));
        ASSERT_EQ(browser->currentScript(), script);
    }
    // Puts a script into the engine without a file or a row. The case decides how the browser
    // hears of it, by scriptUpdated on the browser or by the engine's signal.
    OVScript *addRecord(const QString &name, OVScript::ScriptType type)
    {
        auto *record = new OVScript;
        record->setType(type);
        record->setName(name);
        record->setClassName(name);
        // Comes after the setters, so the record enters the engine unchanged.
        record->setIsChanged(false);
        engine()->addScript(record);
        return record;
    }

    RecordingPrompts prompts;
    QList<QMessageBox::StandardButton> answers;
    std::function<void(QDialog *)> onDialog;
    // Cases that need a dialog to be accepted, such as the account check of an upload, set this to
    // Accepted.
    int dialogResult = QDialog::Rejected;
    std::unique_ptr<OVScriptBrowser> browser;
    Ui_OVScriptBrowser *ui = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Frame and list

TEST_F(ScriptBrowserTest, TheFormStartsOnTemplatesAndSetCoreListsTheStarterScriptsSorted)
{
    // Without a core the form stays on the tab it was designed with, index 1. After open() the
    // index is 0, so it is setCore that brings the scripts tab to the front.
    OVScriptBrowser unbound;
    EXPECT_EQ(unbound.form()->tabWidget->currentIndex(), 1);
    EXPECT_EQ(unbound.form()->tabWidget->tabText(2), QStringLiteral("WDSG Extensions"));

    open();
    EXPECT_EQ(ui->tabWidget->currentIndex(), 0);
    QStringList sorted = rowNames();
    ASSERT_EQ(sorted.size(), engine()->scriptCount());
    // QString's less-than compares code units and not by locale; the tree must sort the same way.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(rowNames(), sorted);
    for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = tree()->topLevelItem(i);
        // The link is kept in both directions: the row stores the script pointer in column 0, the
        // script stores its row, and rowOfScript has to agree with them.
        OVScript *script = row->data(0, Qt::UserRole).value<OVScript *>();
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->treeWidgetItem(), row);
        EXPECT_EQ(browser->rowOfScript(script), row);
        EXPECT_EQ(row->text(1), OVScript::scriptTypeName(script->type()));
        EXPECT_EQ(markOf(row), QStringLiteral("templatesaved"));
    }
    // The first row is shown.
    EXPECT_EQ(browser->currentScript(), tree()->topLevelItem(0)->data(0, Qt::UserRole).value<OVScript *>());
    EXPECT_EQ(ui->scriptNameEdit->text(), tree()->topLevelItem(0)->text(0));

    // The destruction unlinks every script.
    browser.reset();
    // The scripts outlive the browser. A link kept here would point at a freed row.
    for (int i = 0; i < engine()->scriptCount(); ++i)
        EXPECT_EQ(engine()->scriptAt(i)->treeWidgetItem(), nullptr);
}

TEST_F(ScriptBrowserTest, AnEmptyEngineShowsNothingAndOffersAddOnly)
{
    // Deletes index 0 until none is left, since the rest move down after a deletion; a rising
    // index would skip every second script.
    while (engine()->scriptCount() > 0)
        engine()->deleteScript(engine()->scriptAt(0));
    open();
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_EQ(browser->currentScript(), nullptr);
    // Add is the one action that makes sense without a script. Fields and buttons that act on the
    // current script must be off, as there is nothing behind them.
    const QList<QWidget *> disabled {ui->scriptNameEdit, ui->scriptNameLabel,
        ui->scriptTypeComboBox, ui->scriptDescriptionEdit, ui->scriptShortcutComboBox,
        browser->removeButton(), browser->executeButton(), browser->saveButton(),
        browser->uploadButton(), browser->compareButton(), browser->revertButton()};
    for (QWidget *widget : disabled)
        EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
    EXPECT_TRUE(browser->addButton()->isEnabled());
    // cycle on an empty list leaves no current row.
    browser->cycle();
    EXPECT_EQ(tree()->currentItem(), nullptr);
}

TEST_F(ScriptBrowserTest, ANewScriptIsUnsavedUntilSavedThenCarriesItsKey)
{
    open();
    // Attached after open(), so the announcement of the first shown script is not in the record.
    QSignalSpy announced(browser.get(), &OVScriptBrowser::currentScriptChanged);
    browser->addButton()->click();
    OVScript *script = browser->currentScript();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->name(), QStringLiteral("New Script"));
    // The class name is built from the type and the name, with the blank as an underscore: Generic
    // and "New Script" give "Generic_New_Script".
    EXPECT_EQ(script->className(), QStringLiteral("Generic_New_Script"));
    EXPECT_EQ(script->type(), OVScript::Generic);
    EXPECT_EQ(tree()->currentItem(), browser->rowOfScript(script));
    // A new row goes to the end and is not sorted in.
    EXPECT_EQ(tree()->indexOfTopLevelItem(tree()->currentItem()), tree()->topLevelItemCount() - 1);
    EXPECT_EQ(markOf(tree()->currentItem()), QStringLiteral("templatenotsaved"));
    EXPECT_EQ(tree()->currentItem()->text(2), QString());
    EXPECT_TRUE(browser->saveButton()->isEnabled());
    EXPECT_TRUE(browser->executeButton()->isEnabled());
    // Compare and Revert follow the change key, and an unsaved script has none yet. Save and
    // Execute do not wait for it.
    EXPECT_FALSE(browser->compareButton()->isEnabled());
    EXPECT_FALSE(browser->revertButton()->isEnabled());
    ASSERT_FALSE(announced.isEmpty());
    EXPECT_EQ(announced.last().at(0).value<OVScript *>(), script);

    // Emptied so that the check at the end of the case covers the save alone.
    announced.clear();
    browser->saveButton()->click();
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_TRUE(QFile::exists(OVScriptFile::defaultPath(*script)));
    EXPECT_TRUE(OVLocalChanges::has(script->uuid()));
    EXPECT_EQ(markOf(tree()->currentItem()), QStringLiteral("templatesaved"));
    // The save records a key for the uuid. It appears as "C" in the row and enables Compare and
    // Revert, while the mark goes back to saved and Save is switched off.
    EXPECT_EQ(tree()->currentItem()->text(2), QStringLiteral("C"));
    EXPECT_FALSE(browser->saveButton()->isEnabled());
    EXPECT_TRUE(browser->compareButton()->isEnabled());
    EXPECT_TRUE(browser->revertButton()->isEnabled());
    // The refresh after a save announces nothing.
    EXPECT_TRUE(announced.isEmpty());
}

// A directory where the file belongs: no write can replace it, whoever runs the test.
TEST_F(ScriptBrowserTest, AFailedSaveWarnsAndKeepsMarkSaveAndKey)
{
    open();
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    const QString path = OVScriptFile::defaultPath(*stack);
    // The file has to go first, because mkpath cannot create a directory where a file of that name
    // stands.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    select(stack);
    // Editing the description marks the script as changed, and that enables Save.
    ui->scriptDescriptionEdit->setPlainText(QStringLiteral("Not on disk."));
    browser->saveButton()->click();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked.at(0).icon, QMessageBox::Warning);
    EXPECT_EQ(prompts.asked.at(0).title, QStringLiteral("Save Script"));
    EXPECT_EQ(prompts.asked.at(0).text,
        QStringLiteral("The script \"Stack of Boxes\" could not be saved to \"%1\".").arg(path));
    EXPECT_TRUE(stack->isChanged());
    // No key may be recorded for a write that failed, since the key stands for a local version on
    // disk.
    EXPECT_FALSE(OVLocalChanges::has(stack->uuid()));
    EXPECT_TRUE(browser->saveButton()->isEnabled());
    EXPECT_EQ(markOf(tree()->currentItem()), QStringLiteral("templatenotsaved"));

    // An import that cannot be written is listed all the same, marked changed, not current.
    auto *imported = new OVScript;
    // The import is built by hand with its change flag off, so a flag found later comes from the
    // failed write.
    imported->setName(QStringLiteral("Blocked"));
    imported->setIsChanged(false);
    ASSERT_TRUE(QDir().mkpath(OVScriptFile::defaultPath(*imported)));
    browser->addScriptAfterImport(imported);
    ASSERT_EQ(prompts.asked.size(), 2);
    EXPECT_EQ(prompts.asked.at(1).title, QStringLiteral("Save Script"));
    EXPECT_EQ(engine()->getScriptFromUuid(imported->uuid()), imported);
    EXPECT_TRUE(imported->isChanged());
    EXPECT_EQ(markOf(browser->rowOfScript(imported)), QStringLiteral("templatenotsaved"));
    // The import leaves the current script alone, even though its own save raised a warning.
    EXPECT_EQ(browser->currentScript(), stack);
}

// ---------------------------------------------------------------------------------------------
// Fields

TEST_F(ScriptBrowserTest, TypeSwitchesSetTheFieldsExecuteAndSlot)
{
    open();
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    select(stack);
    struct Case
    {
        OVScript::ScriptType type;
        bool classEnabled;
        bool shortcutEnabled;
        bool executeEnabled;
        int slotKept; // the slot after the switch, when slot 2 was held before
    };
    // Include has no class, no slot and cannot run; Tool has a class but neither slot nor Execute;
    // Component and Generic have the three. A slot of -1 means that the script holds none.
    const Case cases[] = {
        {OVScript::Include, false, false, false, -1},
        {OVScript::Tool, true, false, false, -1},
        {OVScript::Component, true, true, true, 2},
        {OVScript::Generic, true, true, true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        // Back to Generic first: the Include and Tool rounds gave the slot up, and slot 2 has to
        // be held before the next switch is judged.
        ui->scriptTypeComboBox->setCurrentIndex(OVScript::Generic);
        engine()->setScriptShortcut(stack, 2);
        select(stack);
        ui->scriptTypeComboBox->setCurrentIndex(c.type);
        EXPECT_EQ(stack->type(), c.type);
        EXPECT_EQ(browser->rowOfScript(stack)->text(1), OVScript::scriptTypeName(c.type));
        EXPECT_EQ(ui->scriptClassNameEdit->isEnabled(), c.classEnabled);
        EXPECT_EQ(ui->scriptShortcutComboBox->isEnabled(), c.shortcutEnabled);
        EXPECT_EQ(browser->executeButton()->isEnabled(), c.executeEnabled);
        EXPECT_EQ(engine()->shortcutForScript(stack), c.slotKept);
        // Index 0 of the combo box stands for no slot, so a slot s is shown at s + 1: slot 2 gives
        // index 3, and -1 gives index 0.
        EXPECT_EQ(ui->scriptShortcutComboBox->currentIndex(), c.slotKept + 1);
        // The field is blank for Include, yet the script keeps its class name, as the last check
        // of the loop shows. Switching the type back therefore loses nothing.
        if (c.type == OVScript::Include)
            EXPECT_TRUE(ui->scriptClassNameEdit->text().isEmpty());
        // The class name is not derived again on a type change.
        EXPECT_EQ(stack->className(), QStringLiteral("Generic_Stack_of_Boxes"));
    }
}

TEST_F(ScriptBrowserTest, NameAndVersionEditsRenameDeriveTheClassAndMark)
{
    open();
    struct Case
    {
        OVScript::ScriptType type;
        const char *name;
        const char *className;
    };
    // The expected names show three rules. Include gets no class name. A run of blanks becomes one
    // underscore, so "Lift  It Up" with two blanks gives "Tool_Lift_It_Up". A name that already
    // begins with its type prefix is not prefixed again, so "Generic_Stack" stays as it is.
    const Case cases[] = {
        {OVScript::Include, "My Library", ""},
        {OVScript::Tool, "Lift  It Up", "Tool_Lift_It_Up"},
        {OVScript::Generic, "Generic_Stack", "Generic_Stack"},
        {OVScript::Component, "Fence Post", "Component_Fence_Post"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVScript *record = addRecord(QStringLiteral("Before"), c.type);
        // Gives the record its row, which the later look at the renamed row needs.
        browser->scriptUpdated(record);
        // Cleared again after listing, so the flag checked at the end of the round comes from the
        // name edit.
        record->setIsChanged(false);
        browser->setCurrentScript(record, true);
        ui->scriptNameEdit->setText(QString::fromUtf8(c.name));
        // setText does not send editingFinished, so the signal is invoked by name to have the
        // typed text taken over.
        QMetaObject::invokeMethod(ui->scriptNameEdit, "editingFinished");
        EXPECT_EQ(record->name(), QString::fromUtf8(c.name));
        EXPECT_EQ(record->className(), QString::fromUtf8(c.className));
        EXPECT_EQ(ui->scriptClassNameEdit->text(), QString::fromUtf8(c.className));
        EXPECT_EQ(browser->rowOfScript(record)->text(0), QString::fromUtf8(c.name));
        EXPECT_TRUE(record->isChanged());
    }
    // Leaving a field unchanged still marks.
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    select(stack);
    ASSERT_FALSE(stack->isChanged());
    QMetaObject::invokeMethod(ui->scriptVersionEdit, "editingFinished");
    EXPECT_TRUE(stack->isChanged());
    EXPECT_EQ(markOf(browser->rowOfScript(stack)), QStringLiteral("templatenotsaved"));
    // The flag is reset on the script itself, behind the browser's back. Selecting Block and
    // returning shows the script anew, so the second check starts from an unchanged display.
    stack->setIsChanged(false);
    select(script(QStringLiteral("Block")));
    select(stack);
    QMetaObject::invokeMethod(ui->scriptNameEdit, "editingFinished");
    EXPECT_EQ(stack->name(), QStringLiteral("Stack of Boxes"));
    EXPECT_TRUE(stack->isChanged());
}

TEST_F(ScriptBrowserTest, ShortcutSlotsAreStoredAtOnceAndTakenOver)
{
    open();
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    OVScript *block = script(QStringLiteral("Block"));
    select(stack);
    // Index 3 is slot 2. The engine takes it over at once and the script stays unchanged, so
    // assigning a shortcut does not call for a save.
    ui->scriptShortcutComboBox->setCurrentIndex(3);
    EXPECT_EQ(engine()->shortcutForScript(stack), 2);
    EXPECT_FALSE(stack->isChanged());
    ui->scriptShortcutComboBox->setCurrentIndex(0);
    EXPECT_EQ(engine()->shortcutForScript(stack), -1);

    // Given to the script again, so that there is a holder for the other script to displace.
    ui->scriptShortcutComboBox->setCurrentIndex(3);
    // A Component script shows its slot and takes another's.
    select(block);
    EXPECT_EQ(ui->scriptShortcutComboBox->currentIndex(), 0);
    ui->scriptShortcutComboBox->setCurrentIndex(3);
    EXPECT_EQ(engine()->shortcutForScript(block), 2);
    // A slot has one holder. When Block takes slot 2, the former holder falls back to -1 without
    // being the shown script.
    EXPECT_EQ(engine()->shortcutForScript(stack), -1);
    // Leaving and returning makes the combo box read the slot from the engine again, so this
    // checks the stored value and not the one just chosen.
    select(stack);
    select(block);
    EXPECT_EQ(ui->scriptShortcutComboBox->currentIndex(), 3);
}

// ---------------------------------------------------------------------------------------------
// Filter and cycling

TEST_F(ScriptBrowserTest, FilterByNameAndTypeAndLaterRowsStandAtTheEnd)
{
    open();
    const QStringList all = rowNames();
    // Mixed capitals on purpose: the name is matched without regard to case.
    ui->scriptFilterEdit->setText(QStringLiteral("sTaCk"));
    EXPECT_EQ(rowNames(true), QStringList {QStringLiteral("Stack of Boxes")});
    ui->scriptFilterEdit->clear();
    // Plus one, because the first entry of the filter stands for no restriction.
    ui->scriptFilterComboBox->setCurrentIndex(OVScript::Include + 1);
    QStringList includes;
    for (int i = 0; i < engine()->scriptCount(); ++i) {
        if (engine()->scriptAt(i)->type() == OVScript::Include)
            includes << engine()->scriptAt(i)->name();
    }
    ASSERT_FALSE(includes.isEmpty());
    // The expected names are in the engine's order and the rows in sorted order, so this holds
    // while the starter Include scripts stand in the engine by name.
    EXPECT_EQ(rowNames(true), includes);

    // Added, imported and installed rows are shown at the end though they do not match.
    browser->addButton()->click();
    auto *imported = new OVScript;
    imported->setName(QStringLiteral("Aardvark"));
    browser->addScriptAfterImport(imported);
    OVScript *installed = addRecord(QStringLiteral("Aaa Installed"), OVScript::Generic);
    // The signal is sent by hand in place of an installation. The browser adds a row for the
    // script and makes it current, which the import above does not do.
    emit engine()->scriptUpdated(installed);
    const QStringList names = rowNames(true);
    ASSERT_GE(names.size(), 3);
    // The rows stay in the order of their arrival. "Aardvark" follows "New Script", although
    // sorting would put it first.
    EXPECT_EQ(names.mid(names.size() - 3),
        (QStringList {QStringLiteral("New Script"), QStringLiteral("Aardvark"),
            QStringLiteral("Aaa Installed")}));
    EXPECT_EQ(browser->currentScript(), installed);

    ui->scriptFilterComboBox->setCurrentIndex(0);
    EXPECT_EQ(rowNames(true).size(), all.size() + 3);
    // Changing the filter sorts the tree again, which moves "Aaa Installed" from the last place to
    // the first.
    EXPECT_EQ(rowNames().first(), QStringLiteral("Aaa Installed"));
}

TEST_F(ScriptBrowserTest, CycleWrapsOverHiddenRowsAndOnlyOnTheScriptsTab)
{
    open();
    // Leaves one row visible. The steps below land on rows 0 and 1 whatever their visibility,
    // since cycle() goes by position in the tree.
    ui->scriptFilterEdit->setText(QStringLiteral("Stack"));
    const int count = tree()->topLevelItemCount();
    ASSERT_GE(count, 3);
    // Starting on the last row makes the first step the wrapping one.
    tree()->setCurrentItem(tree()->topLevelItem(count - 1));
    browser->cycle();
    EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(0));
    browser->cycle();
    EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(1));
    EXPECT_EQ(browser->currentScript(),
        tree()->topLevelItem(1)->data(0, Qt::UserRole).value<OVScript *>());
    // On the other two tabs cycle() has to leave the script tree alone, so the current row is
    // still 1 after both rounds.
    for (int tab : {1, 2}) {
        browser->activateTab(tab);
        browser->cycle();
        EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(1));
    }
}

// ---------------------------------------------------------------------------------------------
// Remove, execute, scripts destroyed elsewhere

TEST_F(ScriptBrowserTest, RemoveAsksThenDeletesScriptFileAndKey)
{
    open();
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    // The uuid and path are read now, because the script is destroyed by the deletion and the
    // checks after it need both.
    const QString uuid = stack->uuid();
    const QString path = OVScriptFile::defaultPath(*stack);
    // A starter script has no key. One is set here, so that its removal can be observed.
    OVLocalChanges::mark(uuid);
    select(stack);

    answers = {QMessageBox::Cancel};
    browser->removeButton()->click();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked.at(0).title, QStringLiteral("Script Deletion"));
    EXPECT_EQ(prompts.asked.at(0).text,
        QStringLiteral(
            "Really delete script \"Stack of Boxes\" ?\nThe script will be permanently deleted."));
    EXPECT_EQ(prompts.asked.at(0).parent, nullptr);
    // After Cancel the same object is still in the engine and its key is kept; the question must
    // come before the first irreversible step.
    EXPECT_EQ(engine()->getScriptFromUuid(uuid), stack);
    EXPECT_TRUE(OVLocalChanges::has(uuid));

    const int rows = tree()->topLevelItemCount();
    // Replacing the list also drops replies left from an earlier step.
    answers = {QMessageBox::Yes};
    browser->removeButton()->click();
    EXPECT_EQ(engine()->getScriptFromUuid(uuid), nullptr);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(OVLocalChanges::has(uuid));
    EXPECT_EQ(tree()->topLevelItemCount(), rows - 1);
    // With rows left, another script becomes current, and the tree's current row must belong to
    // it.
    ASSERT_NE(browser->currentScript(), nullptr);
    EXPECT_EQ(tree()->currentItem(), browser->rowOfScript(browser->currentScript()));
}

TEST_F(ScriptBrowserTest, ExecuteRunsTheUserDialogThroughTheResponderAndRefreshesTheScene)
{
    open();
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    select(stack);
    const int before = userObjects().size();
    QString title;
    // Runs the script while the dialog is open, where a user would press its button. If the dialog
    // is of another type, the ASSERT leaves the lambda, title stays empty and the title check
    // below reports it too.
    onDialog = [&title](QDialog *dialog) {
        auto *userDialog = qobject_cast<OVScriptUserDialog *>(dialog);
        ASSERT_NE(userDialog, nullptr);
        title = userDialog->windowTitle();
        userDialog->executeScript();
    };
    browser->executeButton()->click();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked.at(0).kind, OVPrompt::Dialog);
    // The browser is the parent here, whereas the deletion question is asked without one.
    EXPECT_EQ(prompts.asked.at(0).parent, browser.get());
    EXPECT_EQ(title, QStringLiteral("Script Execution Dialog"));
    // The scene objects of the nodes the script made exist after the refresh.
    EXPECT_GT(userObjects().size(), before);
}

TEST_F(ScriptBrowserTest, AScriptDestroyedElsewhereLosesItsRowAndItsPlaceAlsoWhileBlocked)
{
    // Two rounds with different outcomes: normally the browser may move on to another script, but
    // with focus changes blocked it cannot, and it must then show none instead of the destroyed
    // one.
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        open();
        OVScript *record = addRecord(QStringLiteral("Doomed"), OVScript::Generic);
        // Gives the record its row and makes it current, so the deletion hits the script being
        // shown.
        emit engine()->scriptUpdated(record);
        ASSERT_EQ(browser->currentScript(), record);
        QTreeWidgetItem *row = browser->rowOfScript(record);
        ASSERT_NE(row, nullptr);
        const int rows = tree()->topLevelItemCount();
        // The block covers the deletion alone and is lifted before the checks, so it cannot
        // influence the rest of the round or the next one.
        core->setBlockFocusOutEvents(blocked);
        engine()->deleteScript(record);
        core->setBlockFocusOutEvents(false);
        EXPECT_EQ(tree()->topLevelItemCount(), rows - 1);
        EXPECT_NE(browser->currentScript(), record);
        if (blocked)
            EXPECT_EQ(browser->currentScript(), nullptr);
        // The browser goes without touching the destroyed script.
        browser.reset();
    }
}

// ---------------------------------------------------------------------------------------------
// Templates tab

class ScriptBrowserTemplatesTest : public ScriptBrowserTest
{
protected:
    LTTemplate *makeTemplate(const QString &name, LTTemplate::LTInstanceScriptMode script,
        LTTemplate::LTInstanceTextMode text)
    {
        // The container makes the template and keeps it; the cases hold plain pointers and do not
        // delete them.
        LTTemplate *t = core->templateContainer()->createObjectTemplate(nullptr);
        t->setName(name);
        t->setInstanceScriptMode(script);
        t->setInstanceTextMode(text);
        // Comes after the setters, so the template is listed with the saved mark.
        t->setHasUnsavedChanges(false);
        return t;
    }
    // Two node-graph script attributes and one of another type under one adjective.
    static QStringList addScriptAttributes(LTTemplate *t)
    {
        LTAdjective *adjective = t->addAdjective();
        adjective->setName(QStringLiteral("wobbly"));
        QStringList uuids;
        // The Variable attribute stands between the two script attributes, so rows picked by
        // position instead of type would be noticed.
        for (LTAttribute::Type type :
            {LTAttribute::NodeGraphScript, LTAttribute::Variable, LTAttribute::NodeGraphScript}) {
            LTAttribute attribute(type);
            adjective->setAttribute(attribute);
            if (type == LTAttribute::NodeGraphScript)
                uuids << attribute.uuid();
        }
        // The attribute rows are expected in uuid order, so child i can be compared with entry i.
        std::sort(uuids.begin(), uuids.end());
        return uuids;
    }
    QTreeWidget *templates() const { return ui->templatesTreeWidget; }
    // Returns null for a template that has no row; the listing case uses that as the sign of an
    // unlisted one.
    QTreeWidgetItem *rowNamed(const QString &name) const
    {
        for (int i = 0; i < templates()->topLevelItemCount(); ++i) {
            if (templates()->topLevelItem(i)->text(0) == name)
                return templates()->topLevelItem(i);
        }
        return nullptr;
    }
};

TEST_F(ScriptBrowserTemplatesTest, OnlyScriptOrTextDrivenTemplatesAreListedWithTheirTypeTexts)
{
    struct Case
    {
        const char *name;
        LTTemplate::LTInstanceScriptMode script;
        LTTemplate::LTInstanceTextMode text;
        const char *type; // null: not listed
    };
    // A template without a script mode and a text mode is not listed. If both are set, the script
    // mode decides the text, so "T Both" reads "Create from Script".
    const Case cases[] = {
        {"T Modify Script", LTTemplate::ScriptModeModify, LTTemplate::TextModeNone,
            "Modify by Script"},
        {"T Modify Text", LTTemplate::ScriptModeNone, LTTemplate::TextModeModify,
            "Modify by Text"},
        {"T Plain", LTTemplate::ScriptModeNone, LTTemplate::TextModeNone, nullptr},
        {"T Both", LTTemplate::ScriptModeCreate, LTTemplate::TextModeCreate,
            "Create from Script"},
        {"T Create Text", LTTemplate::ScriptModeNone, LTTemplate::TextModeCreate,
            "Create from Text"},
    };
    for (const Case &c : cases)
        makeTemplate(QString::fromUtf8(c.name), c.script, c.text);
    open();
    // open() leaves this tree empty. Rows appear after updateTemplateList(), which the template
    // cases call themselves.
    EXPECT_EQ(templates()->topLevelItemCount(), 0);
    browser->updateTemplateList();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTreeWidgetItem *row = rowNamed(QString::fromUtf8(c.name));
        if (!c.type) {
            EXPECT_EQ(row, nullptr);
            continue;
        }
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(1), QString::fromUtf8(c.type));
        EXPECT_EQ(markOf(row), QStringLiteral("templatesaved"));
    }
    // Sorted by name.
    QStringList names;
    for (int i = 0; i < templates()->topLevelItemCount(); ++i)
        names << templates()->topLevelItem(i)->text(0);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);

    // The filter: name without regard to case, the entry's type text; then sorted.
    ui->templatesFilterEdit->setText(QStringLiteral("t mODIFY"));
    // Entry 4 selects "Modify by Text". The name filter leaves "T Modify Script" and "T Modify
    // Text", and the type then hides the first, so the two conditions are joined by and.
    ui->templatesFilterComboBox->setCurrentIndex(4);
    EXPECT_FALSE(rowNamed(QStringLiteral("T Modify Text"))->isHidden());
    EXPECT_TRUE(rowNamed(QStringLiteral("T Modify Script"))->isHidden());
    EXPECT_TRUE(rowNamed(QStringLiteral("T Both"))->isHidden());
    ui->templatesFilterEdit->clear();
    ui->templatesFilterComboBox->setCurrentIndex(0);
    EXPECT_FALSE(rowNamed(QStringLiteral("T Both"))->isHidden());
}

TEST_F(ScriptBrowserTemplatesTest, AttributeRowsMarkBothRowsAndASaveClearsThem)
{
    LTTemplate *t
        = makeTemplate(QStringLiteral("Wobbler"), LTTemplate::ScriptModeModify, LTTemplate::TextModeNone);
    const QStringList uuids = addScriptAttributes(t);
    open();
    browser->updateTemplateList();
    QTreeWidgetItem *row = rowNamed(QStringLiteral("Wobbler"));
    ASSERT_NE(row, nullptr);
    // Three attributes were added, but the Variable one gets no row.
    ASSERT_EQ(row->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(row->child(i)->text(0), QStringLiteral("wobbly"));
        EXPECT_EQ(row->child(i)->text(1), QStringLiteral("NodeGraph Script"));
        // The uuid of the attribute is kept one role above Qt::UserRole in column 0; it is what
        // ties the row to its attribute across a rebuild.
        EXPECT_EQ(row->child(i)->data(0, Qt::UserRole + 1).toString(), uuids.at(i));
    }

    QSignalSpy current(browser.get(), &OVScriptBrowser::currentTemplateChanged);
    QSignalSpy updated(browser.get(), &OVScriptBrowser::templateHasBeenAddedOrUpdated);
    // Choosing an attribute row makes its template current and announces the attribute's uuid
    // along with it. The template row is still the top-level one.
    templates()->setCurrentItem(row->child(1));
    ASSERT_EQ(current.size(), 1);
    EXPECT_EQ(current.at(0).at(0).value<LTTemplate *>(), t);
    EXPECT_EQ(current.at(0).at(1).toString(), uuids.at(1));
    EXPECT_EQ(browser->currentTemplateRow(), row);
    EXPECT_FALSE(browser->saveTemplateButton()->isEnabled());

    browser->setCurrentTemplateIsChanged(true);
    EXPECT_TRUE(t->hasUnsavedChanges());
    EXPECT_EQ(markOf(row), QStringLiteral("templatenotsaved"));
    // The chosen attribute row is marked together with its template row, and its sibling stays
    // unmarked, so the user can see which script was edited.
    EXPECT_EQ(markOf(row->child(1)), QStringLiteral("templatenotsaved"));
    EXPECT_EQ(markOf(row->child(0)), QString());
    EXPECT_TRUE(browser->saveTemplateButton()->isEnabled());
    // A change of the mark is reported once to listeners of templateHasBeenAddedOrUpdated.
    EXPECT_EQ(updated.size(), 1);

    // Rows and marks survive a rebuild (the Revert button), which discards nothing.
    browser->revertTemplatesButton()->click();
    // Looked up again by name, since the rebuild made new items and the old row pointer is stale.
    row = rowNamed(QStringLiteral("Wobbler"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(markOf(row), QStringLiteral("templatenotsaved"));
    EXPECT_EQ(browser->currentTemplate(), t);
    EXPECT_EQ(browser->currentTemplateRow(), row);
    EXPECT_EQ(browser->currentAttributeRow(), row->child(1));
    // Marking after the rebuild must reach the new attribute row, which shows that the browser
    // follows the new items and not the old ones.
    browser->setCurrentTemplateIsChanged(true);
    EXPECT_EQ(markOf(row->child(1)), QStringLiteral("templatenotsaved"));

    // A refused save (empty name) changes no mark, nor the settings' mark of a local change.
    OVLocalChanges::forget(t->uuid());
    t->setName(QString());
    browser->saveTemplateButton()->click();
    // The refusal is told through the host's message call and not through the prompt recorder.
    EXPECT_EQ(host.callCount(QStringLiteral("message")), 1);
    EXPECT_TRUE(t->hasUnsavedChanges());
    EXPECT_FALSE(OVLocalChanges::has(t->uuid()));
    EXPECT_EQ(markOf(row), QStringLiteral("templatenotsaved"));
    EXPECT_TRUE(browser->saveTemplateButton()->isEnabled());

    t->setName(QStringLiteral("Wobbler"));
    // Counted after the refused save, so the difference of one belongs to the successful save
    // alone.
    const int updates = updated.size();
    browser->saveTemplateButton()->click();
    EXPECT_FALSE(t->hasUnsavedChanges());
    // Saved here: an installation from the service asks before it replaces the file.
    EXPECT_TRUE(OVLocalChanges::has(t->uuid()));
    EXPECT_EQ(markOf(row), QStringLiteral("templatesaved"));
    // A save clears the marks of both attribute rows, while the template row gets the saved mark
    // in place of the unsaved one.
    EXPECT_EQ(markOf(row->child(0)), QString());
    EXPECT_EQ(markOf(row->child(1)), QString());
    EXPECT_FALSE(browser->saveTemplateButton()->isEnabled());
    EXPECT_EQ(updated.size(), updates + 1);
}

TEST_F(ScriptBrowserTemplatesTest, ABlockedFocusKeepsTheTemplateAndAGoneTemplateIsDropped)
{
    LTTemplate *first
        = makeTemplate(QStringLiteral("First"), LTTemplate::ScriptModeCreate, LTTemplate::TextModeNone);
    makeTemplate(QStringLiteral("Second"), LTTemplate::ScriptModeCreate, LTTemplate::TextModeNone);
    open();
    browser->updateTemplateList();
    templates()->setCurrentItem(rowNamed(QStringLiteral("First")));
    ASSERT_EQ(browser->currentTemplate(), first);
    QSignalSpy current(browser.get(), &OVScriptBrowser::currentTemplateChanged);
    // While blocked, the tree's current row moves to "Second", but the browser keeps "First" and
    // announces nothing. The template being edited is thus not exchanged under a running focus
    // change.
    core->setBlockFocusOutEvents(true);
    templates()->setCurrentItem(rowNamed(QStringLiteral("Second")));
    core->setBlockFocusOutEvents(false);
    EXPECT_EQ(browser->currentTemplate(), first);
    EXPECT_TRUE(current.isEmpty());

    // No longer listed after a rebuild: none is current and none is announced.
    templates()->setCurrentItem(rowNamed(QStringLiteral("First")));
    current.clear();
    // With the text mode already none, this takes away the last reason to list the template, so
    // the next rebuild drops its row.
    first->setInstanceScriptMode(LTTemplate::ScriptModeNone);
    browser->updateTemplateList();
    EXPECT_EQ(browser->currentTemplate(), nullptr);
    EXPECT_EQ(browser->currentTemplateRow(), nullptr);
    ASSERT_EQ(current.size(), 1);
    EXPECT_EQ(current.at(0).at(0).value<LTTemplate *>(), nullptr);
    EXPECT_EQ(current.at(0).at(1).toString(), QString());
    // With no current template there is nothing to mark. A pointer kept from before the rebuild
    // would show here as an unsaved change on "First".
    browser->setCurrentTemplateIsChanged(true);
    EXPECT_FALSE(first->hasUnsavedChanges());

    // Deleted by the store while current.
    LTTemplate *second = core->templateContainer()->getObjectTemplateFromUuid(
        rowNamed(QStringLiteral("Second"))->data(0, Qt::UserRole).toString());
    templates()->setCurrentItem(rowNamed(QStringLiteral("Second")));
    ASSERT_EQ(browser->currentTemplate(), second);
    current.clear();
    // Deletes the template while the browser shows it. The browser has to let go of it and
    // announce once that none is current.
    core->templateContainer()->deleteTemplate(second, false);
    EXPECT_EQ(browser->currentTemplate(), nullptr);
    ASSERT_EQ(current.size(), 1);
    EXPECT_EQ(current.at(0).at(0).value<LTTemplate *>(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Database versions against the loopback web service

class ScriptBrowserWebTest : public ScriptBrowserTest
{
protected:
    void SetUp() override
    {
        // The settings that point at the service come before the core and its web utilities.
        web = std::make_unique<WebServiceFixture>();
        // A fatal failure here skips the test body, so no case runs without its service.
        ASSERT_TRUE(web->listening);
        ScriptBrowserTest::SetUp();
    }
    void TearDown() override
    {
        // The browser can have a request under way, so it goes before the service, and the service
        // before the core.
        browser.reset();
        web.reset();
        ScriptBrowserTest::TearDown();
    }
    // A database record of the script with that version and code.
    void publish(OVScript *local, const QString &version, const QString &code)
    {
        // Shares the uuid with the local script but stays outside the engine, so the engine never
        // holds two scripts with one uuid.
        OVScript copy(local->uuid());
        copy.setName(local->name());
        copy.setType(local->type());
        copy.setClassName(local->className());
        copy.setVersion(version);
        copy.setCode(code);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("record"));
        // Writing through the engine gives the record the format of a real script file. The
        // separate path keeps the local file untouched.
        ASSERT_TRUE(engine()->saveScriptToFile(&copy, path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The bytes are read here, before the temporary folder is removed at the end of the
        // function.
        publishContent(local, version, file.readAll());
    }
    void publishContent(OVScript *local, const QString &version, const QByteArray &content)
    {
        // The content travels as text inside JSON, so it has to be valid UTF-8 to come back
        // unchanged.
        web->service.addRecord(QStringLiteral("ov_script"),
            QJsonObject {{"uuid", local->uuid()}, {"name", local->name()}, {"version", version},
                {"xml_content", QString::fromUtf8(content)}});
    }
    // The shown script with its key, version "1.0" and an unsaved edit.
    OVScript *localWithKey()
    {
        OVScript *stack = script(QStringLiteral("Stack of Boxes"));
        stack->setVersion(QStringLiteral("1.0"));
        stack->setIsChanged(false);
        // The key must exist before the script is shown, because Compare and Revert take their
        // state from it at that moment.
        OVLocalChanges::mark(stack->uuid());
        select(stack);
        // Changed on the object after it is shown and then marked, without a save. The file on
        // disk still holds the old code, which lets cases tell object and file apart.
        stack->setCode(QStringLiteral("// local edit"));
        browser->setCurrentScriptIsChanged(true);
        return stack;
    }
    int downloads() const
    {
        return web->methodsOfTheCase().count(QStringLiteral("download_ov_script_xml_content"));
    }
    // Both waits are named by a script's uuid and are empty when nothing is awaited. Cases poll
    // this, as the replies come through the event loop.
    bool idle() const
    {
        return browser->scriptAwaitingComparison().isEmpty()
            && browser->scriptAwaitingRevert().isEmpty();
    }
    QStringList statusTexts() const
    {
        QStringList texts;
        for (const auto &message : host.statusMessages)
            texts << message.first;
        return texts;
    }

    std::unique_ptr<WebServiceFixture> web;
};

TEST_F(ScriptBrowserWebTest, CompareSendsOneRequestAndShowsBothVersions)
{
    open();
    OVScript *stack = localWithKey();
    publish(stack, QStringLiteral("1.2"), QStringLiteral("// database code"));
    QString title, databaseLabel, localLabel;
    // The captures are references to locals of the case. That holds because the dialogs open
    // inside the waits below, while these locals are alive.
    onDialog = [&](QDialog *dialog) {
        auto *diff = qobject_cast<OVNLPExtensionDiffDialog *>(dialog);
        ASSERT_NE(diff, nullptr);
        title = diff->windowTitle();
        databaseLabel = diff->form()->databaseLabel->text();
        localLabel = diff->form()->localLabel->text();
    };
    browser->compareButton()->click();
    browser->compareButton()->click();
    // A revert while the comparison is awaited does nothing, not even ask.
    browser->revertButton()->click();
    EXPECT_TRUE(prompts.asked.isEmpty());
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return idle(); }));
    // Two clicks, one request: the second came before the event loop had run and found the first
    // comparison still awaited.
    EXPECT_EQ(downloads(), 1);
    const QList<WebServiceLogEntry> requests = web->requestsOfTheCase();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.last().field(QStringLiteral("uuid")), stack->uuid().toUtf8());
    // The single prompt is the comparison dialog itself; neither the ignored clicks nor the reply
    // raised a box.
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(title, QStringLiteral("Compare Scripts"));
    // The two versions come from different sources: "1.2" from the published record and "1.0" from
    // localWithKey.
    EXPECT_EQ(databaseLabel, QStringLiteral("Database Version (1.2)"));
    EXPECT_EQ(localLabel, QStringLiteral("Local Version (1.0)"));
    // Nothing of the local script changed; a new comparison is possible.
    EXPECT_EQ(engine()->getScriptFromUuid(stack->uuid()), stack);
    EXPECT_EQ(stack->code(), QStringLiteral("// local edit"));
    browser->compareButton()->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return idle(); }));
    // The finished comparison no longer blocks a new one, so the count goes from 1 to 2.
    EXPECT_EQ(downloads(), 2);
}

TEST_F(ScriptBrowserWebTest, RevertReplacesTheScriptWithDownloadedCode)
{
    open();
    OVScript *stack = localWithKey();
    const QString uuid = stack->uuid();
    publish(stack, QStringLiteral("1.2"), QStringLiteral("// database code"));
    QSignalSpy announced(browser.get(), &OVScriptBrowser::currentScriptChanged);
    answers = {QMessageBox::Yes};
    browser->revertButton()->click();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked.at(0).title, QStringLiteral("Revert Script"));
    EXPECT_EQ(prompts.asked.at(0).text,
        QStringLiteral("Really revert script \"Stack of Boxes\" ?\nAll local changes are "
                       "permanently lost."));
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return idle(); }));

    // The revert replaces the script object, so the old pointer is not used from here on and the
    // script is fetched by uuid.
    OVScript *reverted = engine()->getScriptFromUuid(uuid);
    ASSERT_NE(reverted, nullptr);
    EXPECT_EQ(reverted->code(), QStringLiteral("// database code"));
    EXPECT_EQ(reverted->version(), QStringLiteral("1.2"));
    EXPECT_EQ(browser->currentScript(), reverted);
    EXPECT_EQ(tree()->currentItem(), browser->rowOfScript(reverted));
    // The replaced script gets a new row at the end, as other rows added later do, and the row
    // count still equals the engine's.
    EXPECT_EQ(tree()->indexOfTopLevelItem(tree()->currentItem()), tree()->topLevelItemCount() - 1);
    EXPECT_EQ(tree()->topLevelItemCount(), engine()->scriptCount());
    EXPECT_EQ(tree()->currentItem()->text(2), QString());
    // The local code is now the database version, so the key goes, and Compare and Revert are
    // switched off with it.
    EXPECT_FALSE(OVLocalChanges::has(uuid));
    EXPECT_FALSE(browser->compareButton()->isEnabled());
    EXPECT_FALSE(browser->revertButton()->isEnabled());
    // The code came from the service and is recorded as downloaded under its uuid, which the
    // consent handling can tell from local code.
    EXPECT_TRUE(VEDoriro::ScriptConsent::isDownloaded(uuid));
    ASSERT_FALSE(announced.isEmpty());
    EXPECT_EQ(announced.last().at(0).value<OVScript *>(), reverted);
    EXPECT_EQ(prompts.asked.size(), 1);
}

TEST_F(ScriptBrowserWebTest, ARevertWhoseReplyIsNoScriptDocumentChangesNothing)
{
    // The first text declares an entity in a DOCTYPE and uses it as the content of the expected
    // root; the second has a different root element. Both have to be refused before the local
    // script is touched.
    const QByteArray contents[] = {
        QByteArrayLiteral("<!DOCTYPE s [<!ENTITY e \"x\">]><OVScript>&e;</OVScript>"),
        QByteArrayLiteral("<html><body>Service unavailable</body></html>"),
    };
    for (const QByteArray &content : contents) {
        SCOPED_TRACE(content.toStdString());
        // The recorder keeps its entries across rounds, so it is emptied to let the count of two
        // hold in both.
        prompts.asked.clear();
        open();
        OVScript *stack = localWithKey();
        const QString uuid = stack->uuid();
        const QString path = OVScriptFile::defaultPath(*stack);
        // The stored bytes are compared at the end of the round, to show that a refused reply does
        // not rewrite the file.
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray stored = before.readAll();
        before.close();
        // The service answers the record with that content.
        WebServiceFault reply;
        // The reply has the usual JSON form around the content, so the request succeeds and the
        // refusal comes from the content itself.
        reply.kind = WebServiceFault::RawReply;
        reply.body = QJsonDocument(QJsonObject {{"ov_script",
                                       QJsonObject {{"id", 1},
                                           {"xml_content", QString::fromUtf8(content)}}}})
                         .toJson();
        web->service.setFault(QStringLiteral("download_ov_script_xml_content"), reply);
        // Yes confirms the revert, and Ok closes the warning about the refused content.
        answers = {QMessageBox::Yes, QMessageBox::Ok};
        browser->revertButton()->click();
        ASSERT_TRUE(WebServiceFixture::waitFor([this] { return idle(); }));
        ASSERT_EQ(prompts.asked.size(), 2);
        EXPECT_EQ(prompts.asked.at(1).title, QStringLiteral("Revert Script"));
        EXPECT_EQ(prompts.asked.at(1).text,
            QStringLiteral(
                "The database version of script \"Stack of Boxes\" could not be installed."));
        EXPECT_EQ(prompts.asked.at(1).icon, QMessageBox::Warning);
        EXPECT_EQ(engine()->getScriptFromUuid(uuid), stack);
        EXPECT_EQ(stack->code(), QStringLiteral("// local edit"));
        EXPECT_TRUE(OVLocalChanges::has(uuid));
        // Nothing was installed, so the local code must not be recorded as downloaded.
        EXPECT_FALSE(VEDoriro::ScriptConsent::isDownloaded(uuid));
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), stored);
        EXPECT_EQ(browser->currentScript(), stack);
    }
}

TEST_F(ScriptBrowserWebTest, FailuresGoToTheStatusBarWithoutABox)
{
    struct Case
    {
        const char *name;
        bool closeWithoutReply;
        bool revert;
    };
    const Case cases[] = {
        {"no record, compare", false, false},
        {"no record, revert", false, true},
        {"connection closed", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        OVScript *stack = localWithKey();
        prompts.asked.clear();
        host.statusMessages.clear();
        // A fault stays set on the service until it is cleared, so each round starts from a
        // service that answers normally.
        web->service.clearFaults();
        if (c.closeWithoutReply) {
            WebServiceFault fault;
            fault.kind = WebServiceFault::CloseWithoutReply;
            web->service.setFault(QStringLiteral("download_ov_script_xml_content"), fault);
        }
        // Queued for the compare rounds too, which ask nothing; the assignment in the next round
        // replaces what was left.
        answers = {QMessageBox::Yes};
        (c.revert ? browser->revertButton() : browser->compareButton())->click();
        ASSERT_TRUE(WebServiceFixture::waitFor([this] { return idle(); }));
        // The one box of the revert round is its question. The failure adds no box in the three
        // rounds.
        EXPECT_EQ(prompts.asked.size(), c.revert ? 1 : 0);
        ASSERT_EQ(host.statusMessages.size(), 1);
        // The text for a closed connection is not fixed here. It has to exist, and it must not
        // claim that the database holds no version, because no answer came.
        if (c.closeWithoutReply) {
            EXPECT_FALSE(host.statusMessages.at(0).first.isEmpty());
            EXPECT_FALSE(host.statusMessages.at(0).first.contains(QStringLiteral("holds no")));
        } else {
            EXPECT_EQ(host.statusMessages.at(0).first,
                QStringLiteral(
                    "The online database holds no version of script \"Stack of Boxes\"."));
        }
        EXPECT_EQ(engine()->getScriptFromUuid(stack->uuid()), stack);
        // After a failure the key stays, so the user can compare or revert again.
        EXPECT_TRUE(OVLocalChanges::has(stack->uuid()));
    }
}

TEST_F(ScriptBrowserWebTest, AReplyForAScriptThatWentDoesNothing)
{
    open();
    OVScript *stack = localWithKey();
    const QString uuid = stack->uuid();
    publish(stack, QStringLiteral("1.2"), QStringLiteral("// database code"));
    answers = {QMessageBox::Yes};
    browser->revertButton()->click();
    // Makes sure that the request is under way before the script goes; otherwise the case would
    // pass without testing a late reply.
    ASSERT_EQ(browser->scriptAwaitingRevert(), uuid);
    engine()->deleteScript(stack);
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return idle(); }));
    // A reply handled by uuid alone could bring the deleted script back, so the engine must still
    // not know it.
    EXPECT_EQ(engine()->getScriptFromUuid(uuid), nullptr);
    EXPECT_EQ(prompts.asked.size(), 1);
    EXPECT_TRUE(host.statusMessages.isEmpty());
}

TEST_F(ScriptBrowserWebTest, OfflineNothingIsSentAndNothingAsked)
{
    // The service goes before the browser is opened, so the clicks meet a state in which there is
    // nothing to ask.
    web.reset();
    open();
    localWithKey();
    browser->compareButton()->click();
    browser->revertButton()->click();
    EXPECT_TRUE(idle());
    EXPECT_TRUE(prompts.asked.isEmpty());
    // Without a service no client is made, so the clicks end before a request could be built.
    EXPECT_EQ(browser->scriptDownloadClient(), nullptr);
    EXPECT_TRUE(host.statusMessages.isEmpty());
}

TEST_F(ScriptBrowserWebTest, TheClientFollowsTheServiceAddress)
{
    open();
    OVScript *stack = localWithKey();
    browser->compareButton()->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return idle(); }));
    // The client exists once a first request has been made, which is why a comparison comes before
    // the address is read.
    ASSERT_NE(browser->scriptDownloadClient(), nullptr);
    EXPECT_EQ(browser->scriptDownloadClient()->baseAddress(), web->apiAddress());
    // Another service: the next request goes there.
    WebServiceFixture other;
    ASSERT_TRUE(other.listening);
    select(stack);
    browser->compareButton()->click();
    ASSERT_TRUE(WebServiceFixture::waitFor([this] { return idle(); }));
    // The first service is still running, so an outdated address would get a reply as well. The
    // address and the log of the second service together prove where the request went.
    EXPECT_EQ(browser->scriptDownloadClient()->baseAddress(), other.apiAddress());
    EXPECT_EQ(other.methodsOfTheCase(), QStringList {QStringLiteral("download_ov_script_xml_content")});
}

TEST_F(ScriptBrowserWebTest, AnUploadThroughTheWebUtilitiesResetsTheMarks)
{
    MemoryCredentials passwords;
    // Keeps account data in memory for this case in place of the regular backend. passwords is a
    // local, so the pointer has to be withdrawn before the case returns.
    OVCredentials::setBackendForTesting(&passwords);
    // The service checks the account of an upload, so the user given in the dialog below has to be
    // known to it.
    web->service.addUser(
        QStringLiteral("anna"), QStringLiteral("secret"), QJsonObject {{"user_id", 17}});
    open();
    OVScript *stack = localWithKey();
    const QString uuid = stack->uuid();
    onDialog = [](QDialog *dialog) {
        // Dialogs of another type are left as they are and still end with Accepted, as
        // dialogResult is the same for the whole case.
        if (auto *account = qobject_cast<OVCheckUserAccountDialog *>(dialog)) {
            account->setUserAccountName(QStringLiteral("anna"));
            account->setPassword(QStringLiteral("secret"));
            account->setRememberAccountChecked(false);
        }
    };
    dialogResult = QDialog::Accepted;
    browser->uploadButton()->click();
    OVWebUtilities *uploads = core->webUtilities();
    // Stored and asserted after the backend is withdrawn. An ASSERT at this point would leave the
    // case on failure with the backend still pointing at the destroyed local.
    const bool ended = WebServiceFixture::waitFor([uploads] { return !uploads->isUploadRunning(); });
    OVCredentials::setBackendForTesting(nullptr);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(web->methodsOfTheCase().contains(QStringLiteral("upload_ov_script")));
    // The service now holds the local code, so nothing differs from the database and the key is
    // dropped together with the change flag.
    EXPECT_FALSE(OVLocalChanges::has(uuid));
    EXPECT_FALSE(stack->isChanged());
    EXPECT_EQ(markOf(browser->rowOfScript(stack)), QStringLiteral("templatesaved"));
    EXPECT_EQ(browser->rowOfScript(stack)->text(2), QString());
    EXPECT_FALSE(browser->saveButton()->isEnabled());
    // Compare and Revert stay until the script is shown again.
    EXPECT_TRUE(browser->compareButton()->isEnabled());
    EXPECT_TRUE(browser->revertButton()->isEnabled());
}

// The success signal of the web utilities for the current script and for another one.
TEST_F(ScriptBrowserWebTest, AfterAnUploadTheUploadedScriptsMarksAreReset)
{
    open();
    OVScript *stack = localWithKey();
    OVScript *block = script(QStringLiteral("Block"));
    // Both scripts get a key and a change flag, so a reset that reaches the wrong one is noticed.
    OVLocalChanges::mark(block->uuid());
    block->setIsChanged(true);
    browser->setCurrentScript(stack, true);
    browser->setCurrentScriptIsChanged(true);
    // The current script's upload: marks and Save at once, Compare and Revert until shown again.
    emit core->webUtilities()->templateUploadedSuccessfully(stack);
    EXPECT_FALSE(OVLocalChanges::has(stack->uuid()));
    EXPECT_FALSE(stack->isChanged());
    EXPECT_EQ(markOf(browser->rowOfScript(stack)), QStringLiteral("templatesaved"));
    EXPECT_EQ(browser->rowOfScript(stack)->text(2), QString());
    EXPECT_FALSE(browser->saveButton()->isEnabled());
    EXPECT_TRUE(browser->compareButton()->isEnabled());
    // Showing another script and coming back makes the buttons read the key again; it is gone, so
    // Compare is now off.
    select(block);
    select(stack);
    EXPECT_FALSE(browser->compareButton()->isEnabled());

    // Another script's upload leaves the current one alone.
    stack->setCode(QStringLiteral("// again"));
    browser->setCurrentScriptIsChanged(true);
    emit core->webUtilities()->templateUploadedSuccessfully(block);
    EXPECT_FALSE(OVLocalChanges::has(block->uuid()));
    EXPECT_FALSE(block->isChanged());
    EXPECT_EQ(markOf(browser->rowOfScript(block)), QStringLiteral("templatesaved"));
    // The uploaded script is found by the signal's argument and not by what is shown, so the edit
    // of the current script stays marked and Save stays enabled.
    EXPECT_TRUE(stack->isChanged());
    EXPECT_TRUE(browser->saveButton()->isEnabled());
}

// ---------------------------------------------------------------------------------------------
// Picture

TEST_F(ScriptBrowserTest, PictureOfTheScriptsTab)
{
    const QByteArray folder = qgetenv("OVALDRA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    // The picture depends on the skin, so the case is skipped, not failed, where the skin cannot
    // be used.
    if (!useGreySkin())
        GTEST_SKIP() << "no grey skin";
    // QApplication takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(new LTStyle(QStringLiteral("ovaldraMenubar")));
    open();
    select(script(QStringLiteral("Stack of Boxes")));
    browser->resize(640, 545);
    browser->show();
    // show() alone leaves layout and paint events pending. A few passes of the event loop let them
    // run before the widget is grabbed.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(browser->grab().save(
        QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("scriptBrowser.png"))));
}

} // namespace
