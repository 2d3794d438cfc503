// The script editor dialog over the starter scripts of a fresh storage folder, with temporary
// settings and scripted prompts: the list with its marks and filters, the fields and their
// writes into the records, the symbol list with its error counts and declaration lookup, find,
// the keys of the editor, import, export, save (also when the file cannot be written), add,
// remove, execute, records destroyed or replaced elsewhere while they are shown, and the end of
// the dialog. With OVALDRA_SCREENSHOT_DIR set, a picture of the dialog showing "Stack of Boxes"
// with its symbol list (scriptEditDialog.png) is written there.

#include "starterscripts.h"

#include "greyskin.h"
#include "ovscripteditdialog.h"
#include "ui_ovscripteditdialog.h"

#include "ovcore.h"
#include "ovlocalchanges.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovscriptfile.h"

#include "ltui_style.h"
#include "ltui_titlebar.h"
#include "scriptedprompts.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The placeholder that getScriptFunctions puts at index 0 of the symbol box. Real symbols start at
// index 1, so a list of two methods has three items and the second method is index 2.
const QString SelectSymbol = QStringLiteral("<Select Symbol>");

// Drives a real dialog over the engine of the base fixture's core. A test queues the answers for
// prompts first, then operates the widgets, and afterwards compares four places that must agree:
// the record, its row in the tree, the settings key of local changes and the file on disk. The
// dialog is not opened by SetUp(), so that a test can prepare shortcuts, extra records or an empty
// engine before calling open().
class ScriptEditDialogTest : public StarterScriptsTest
{
protected:
    void SetUp() override
    {
        StarterScriptsTest::SetUp();
        // Qt needs the pointer type registered under its name before it can carry an argument of
        // that type in a queued call. One test passes a record to a slot by name.
        qRegisterMetaType<OVScript *>();
    }
    void TearDown() override
    {
        // The dialog works on the records of the core's engine, so it has to go before the base
        // class takes its own things down.
        core->deleteScriptEditWindow();
        StarterScriptsTest::TearDown();
    }

    // Fetched from the core on each call, so no test keeps an engine pointer of its own.
    OVScriptEngine *engine() const { return core->scriptEngine(); }

    // A new dialog, kept by the core as the main window keeps it.
    OVScriptEditDialog *open()
    {
        // Any earlier dialog goes first, so two dialogs never compete for the one row link that
        // each record holds. This also makes open() usable repeatedly within a test, as the
        // reopening and the table-driven tests do.
        core->deleteScriptEditWindow();
        dialog = new OVScriptEditDialog(nullptr, core.get());
        core->setScriptEditDialog(dialog);
        ui = dialog->form();
        return dialog;
    }
    QTreeWidget *tree() const { return ui->scriptTreeWidget; }

    // Gives the names in row order. Filtering hides rows instead of removing them, so the default
    // counts hidden rows too, and only visibleOnly shows the effect of a filter.
    QStringList rowNames(bool visibleOnly = false) const
    {
        QStringList names;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            if (!visibleOnly || !tree()->topLevelItem(i)->isHidden())
                names << tree()->topLevelItem(i)->text(0);
        }
        return names;
    }
    // The skin key of a row's mark and its "C" column.
    static QString markOf(QTreeWidgetItem *row) { return row->data(2, Qt::UserRole).toString(); }

    // Goes through the tree as a user's click would, so the dialog fills its fields by its normal
    // path. The fatal checks need a void function and return from this helper alone: after a
    // failure here the calling test still runs on.
    void select(OVScript *record)
    {
        ASSERT_NE(dialog->rowOfScript(record), nullptr);
        tree()->setCurrentItem(dialog->rowOfScript(record));
        ASSERT_EQ(dialog->currentScript(), record);
    }
    // Calls the slot by name and, being on the dialog's own thread, runs it before returning.
    // Tests can thus read the symbols at once instead of waiting out the half-second timer. A
    // renamed slot would not fail to compile; the call would just do nothing.
    void refreshSymbols() { QMetaObject::invokeMethod(dialog, "getScriptFunctions"); }
    QStringList symbols() const
    {
        QStringList items;
        for (int i = 0; i < ui->functionsComboBox->count(); ++i)
            items << ui->functionsComboBox->itemText(i);
        return items;
    }
    // Makes a record that counts as saved, though no file is written for it. The changed mark is
    // cleared after the setters and before the engine takes the record, so a mark seen later comes
    // from the step under test. The record then belongs to the engine: tests remove it with
    // deleteScript() and never delete it themselves.
    OVScript *addRecord(const QString &name, OVScript::ScriptType type, const QString &code)
    {
        auto *record = new OVScript;
        record->setType(type);
        record->setName(name);
        // The class name is the plain name without a type prefix, and empty for an Include, which
        // has no class.
        record->setClassName(type == OVScript::Include ? QString() : name);
        record->setCode(code);
        record->setIsChanged(false);
        engine()->addScript(record);
        return record;
    }
    // Every control that needs a current script, by name.
    QList<QPair<const char *, QWidget *>> scriptControls() const
    {
        // Save is left out because it depends on the changed mark as well as on a current script.
        // Add and Import are left out because they must work with no script at all.
        return {{"export", ui->exportButton}, {"name", ui->scriptNameEdit},
            {"class name", ui->scriptClassNameEdit}, {"type", ui->scriptTypeComboBox},
            {"version", ui->scriptVersionEdit}, {"shortcut", ui->scriptShortcutComboBox},
            {"description", ui->scriptDescriptionEdit}, {"editor", ui->scriptEdit},
            {"remove", dialog->removeButton()}, {"execute", dialog->executeButton()},
            {"upload", dialog->uploadButton()}, {"compare", dialog->compareButton()},
            {"revert", dialog->revertButton()}};
    }

    // Answers are queued with chooseFile(), pressButton() or finishDialog() before the click that
    // opens the prompt, in the order the prompts will appear. The prompts() list grows over the
    // whole test, so its indexes keep counting from one step to the next.
    ScriptedPrompts prompts;
    // Turns null by itself when the dialog is destroyed, which is how the closing tests see the
    // moment of deletion.
    QPointer<OVScriptEditDialog> dialog;
    // Taken from the dialog by open(). Unlike the guarded pointer above it does not turn null, so
    // after a dialog has closed it must not be used until open() has run again.
    Ui_OVScriptEditDialog *ui = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The list

TEST_F(ScriptEditDialogTest, TheStarterScriptsAreListedSortedWithTypesAndLinks)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Script Editor"));
    EXPECT_EQ(rowNames(),
        (QStringList {QStringLiteral("Block"), QStringLiteral("Floor"),
            QStringLiteral("Lift Selection"), QStringLiteral("Object Align"),
            QStringLiteral("Shell Basics"), QStringLiteral("Stack of Boxes")}));
    // Matched to the rows by index, so this list has to follow the sorted names above: for example
    // index 4 is "Shell Basics", the Include.
    const QStringList types {QStringLiteral("Component"), QStringLiteral("Component"),
        QStringLiteral("Tool"), QStringLiteral("Tool"), QStringLiteral("Include"),
        QStringLiteral("Generic")};
    for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = tree()->topLevelItem(i);
        SCOPED_TRACE(row->text(0).toStdString());
        EXPECT_EQ(row->text(1), types.at(i));
        EXPECT_EQ(markOf(row), QStringLiteral("templatesaved"));
        EXPECT_EQ(row->text(2), QString());
        // An exact comparison on purpose: a tree item is by default also draggable, droppable and
        // checkable, and those flags must have been taken away.
        EXPECT_EQ(row->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        OVScript *record = script(row->text(0));
        // The link is held twice: the record points to its row, and the dialog maps the record to
        // the same row. Both must agree right after opening.
        EXPECT_EQ(record->treeWidgetItem(), row);
        EXPECT_EQ(dialog->rowOfScript(record), row);
    }
    // The first row is shown.
    EXPECT_EQ(dialog->currentScript(), script(QStringLiteral("Block")));
    EXPECT_EQ(ui->scriptNameEdit->text(), QStringLiteral("Block"));
    EXPECT_EQ(ui->scriptClassNameEdit->text(), QStringLiteral("Component_Block"));
    EXPECT_EQ(ui->scriptTypeComboBox->currentText(), QStringLiteral("Component"));

    // The command bar, left to right.
    struct Button
    {
        QToolButton *button;
        const char *text;
        const char *tip;
    };
    // Listed in the expected order from left to right, because the loop below compares each
    // position with the one before it.
    const Button buttons[] = {
        {dialog->executeButton(), "Execute Script", "Execute Script (Meta + R)"},
        {dialog->addButton(), "Add Script", "Add Script"},
        {dialog->removeButton(), "Remove Script", "Remove Script"},
        {dialog->saveButton(), "Save", "Save Script (Meta + S)"},
        {dialog->uploadButton(), "Upload", "Upload Extension"},
        {dialog->compareButton(), "Compare", "Compare with Database Version"},
        {dialog->revertButton(), "Revert", "Revert to Database Version"},
    };
    int previousX = -1;
    // Positions mean something only after a layout pass, so the dialog gets a size and is shown
    // before any x() is read.
    dialog->resize(1158, 641);
    dialog->show();
    for (const Button &b : buttons) {
        SCOPED_TRACE(b.text);
        EXPECT_EQ(b.button->text(), QLatin1String(b.text));
        EXPECT_EQ(b.button->toolTip(), QLatin1String(b.tip));
        // x() is relative to the parent, so the positions can be compared only because all the
        // buttons share the title bar as parent.
        EXPECT_EQ(b.button->parentWidget(), ui->scriptEditTitleBar);
        EXPECT_GT(b.button->x(), previousX);
        previousX = b.button->x();
    }
    // In a QDialog, Return pressed in a line edit triggers the default or an auto-default button.
    // Were Ok one of those, finishing a name with Return would close the dialog.
    EXPECT_FALSE(ui->okButton->isDefault());
    EXPECT_FALSE(ui->okButton->autoDefault());
    EXPECT_FALSE(ui->infoTextEdit->isVisible());
}

TEST_F(ScriptEditDialogTest, AnEmptyEngineShowsNothingUntilAScriptIsAddedAndSaved)
{
    // Emptied before the dialog exists, so this checks how it starts with no records. The export
    // test covers a clear() while the dialog is open.
    engine()->clear();
    open();
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_EQ(dialog->currentScript(), nullptr);
    for (const auto &control : scriptControls()) {
        SCOPED_TRACE(control.first);
        EXPECT_FALSE(control.second->isEnabled());
    }
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    EXPECT_TRUE(dialog->addButton()->isEnabled());
    EXPECT_TRUE(ui->importButton->isEnabled());

    // Add creates the record in the engine, appends a row and makes it current in one step.
    // Nothing reaches the disk yet, so Compare and Revert stay disabled until the first save.
    dialog->addButton()->click();
    ASSERT_EQ(engine()->scriptCount(), 1);
    OVScript *added = engine()->scriptAt(0);
    EXPECT_EQ(dialog->currentScript(), added);
    EXPECT_EQ(added->name(), QStringLiteral("New Script"));
    EXPECT_EQ(added->className(), QStringLiteral("Generic_New_Script"));
    EXPECT_EQ(added->version(), QStringLiteral("00.000"));
    EXPECT_TRUE(added->isChanged());
    QTreeWidgetItem *row = dialog->rowOfScript(added);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(tree()->currentItem(), row);
    EXPECT_EQ(row->text(0), QStringLiteral("New Script"));
    EXPECT_EQ(markOf(row), QStringLiteral("templatenotsaved"));
    // The mark and the "C" column tell different things: the mark says the record differs from its
    // file, while "C" says a saved local change exists. A new script has the first without the
    // second, and saving swaps them.
    EXPECT_EQ(row->text(2), QString());
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    EXPECT_TRUE(dialog->executeButton()->isEnabled());
    EXPECT_FALSE(dialog->compareButton()->isEnabled());
    EXPECT_FALSE(dialog->revertButton()->isEnabled());
    EXPECT_FALSE(QFile::exists(OVScriptFile::defaultPath(*added)));

    // Code typed, the cursor moved: Save keeps the editor as it is.
    ui->scriptEdit->insert(QStringLiteral("void main()\n{\n}\n"));
    ui->scriptEdit->setCursorPosition(1, 1);
    dialog->saveButton()->click();
    // Saving records the change under a key made from the uuid, so it survives a later change of
    // the script's name. The "C" in the row appears together with it.
    EXPECT_EQ(QSettings().value(OVLocalChanges::key(added->uuid())).toString(),
        QStringLiteral("Changed"));
    EXPECT_TRUE(QFile::exists(OVScriptFile::defaultPath(*added)));
    EXPECT_FALSE(added->isChanged());
    EXPECT_EQ(row->text(2), QStringLiteral("C"));
    EXPECT_EQ(markOf(row), QStringLiteral("templatesaved"));
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    EXPECT_TRUE(dialog->compareButton()->isEnabled());
    EXPECT_TRUE(dialog->revertButton()->isEnabled());
    EXPECT_EQ(ui->scriptEdit->text(), QStringLiteral("void main()\n{\n}\n"));
    int line = -1;
    int index = -1;
    ui->scriptEdit->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(ui->scriptEdit->isUndoAvailable());
    OVScript reread(QString {});
    // Read back into a separate record, since the one in the engine would show the typed code even
    // if the file were wrong.
    engine()->loadScriptFromFile(&reread, OVScriptFile::defaultPath(*added));
    EXPECT_EQ(reread.code(), QStringLiteral("void main()\n{\n}\n"));
    EXPECT_TRUE(prompts.prompts().isEmpty());
}

TEST_F(ScriptEditDialogTest, TheClassNameFollowsAnEditedNameByType)
{
    struct Case
    {
        OVScript::ScriptType type;
        const char *name;
        const char *className;
    };
    // The cases run one after another on the same record, so each starts from the names the one
    // before it left. "Box  Part" has two blanks and gives Component_Box_Part: a run of blanks
    // becomes a single underscore.
    const Case cases[] = {
        {OVScript::Generic, "New Script", "Generic_New_Script"},
        // The prefix is not doubled.
        {OVScript::Generic, "Generic_Thing", "Generic_Thing"},
        {OVScript::Tool, "My Tool", "Tool_My_Tool"},
        {OVScript::Component, "Box  Part", "Component_Box_Part"},
        // An Include script has no class.
        {OVScript::Include, "My Helpers", ""},
    };
    open();
    OVScript *record = script(QStringLiteral("Stack of Boxes"));
    select(record);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The entries of the type box follow the enum, so a type value serves directly as the
        // index. The type is set before the name because the prefix is taken from the type at the
        // moment the name edit finishes.
        ui->scriptTypeComboBox->setCurrentIndex(c.type);
        ASSERT_EQ(record->type(), c.type);
        EXPECT_EQ(tree()->currentItem()->text(1), OVScript::scriptTypeName(c.type));
        ui->scriptNameEdit->setText(QString::fromUtf8(c.name));
        // setText() does not emit editingFinished, and the name is written to the record only on
        // that signal. Without it the record would keep its old name.
        emit ui->scriptNameEdit->editingFinished();
        EXPECT_EQ(record->name(), QString::fromUtf8(c.name));
        EXPECT_EQ(record->className(), QString::fromUtf8(c.className));
        EXPECT_EQ(ui->scriptClassNameEdit->text(), QString::fromUtf8(c.className));
        EXPECT_EQ(ui->scriptClassNameEdit->isEnabled(), c.type != OVScript::Include);
        EXPECT_EQ(tree()->currentItem()->text(0), QString::fromUtf8(c.name));
        EXPECT_TRUE(record->isChanged());
        EXPECT_EQ(markOf(tree()->currentItem()), QStringLiteral("templatenotsaved"));
        EXPECT_TRUE(dialog->saveButton()->isEnabled());
    }
    // A change of type alone leaves the class name.
    ui->scriptTypeComboBox->setCurrentIndex(OVScript::Generic);
    ui->scriptNameEdit->setText(QStringLiteral("Stacker"));
    emit ui->scriptNameEdit->editingFinished();
    ui->scriptTypeComboBox->setCurrentIndex(OVScript::Tool);
    EXPECT_EQ(record->className(), QStringLiteral("Generic_Stacker"));
    EXPECT_EQ(ui->scriptClassNameEdit->text(), QStringLiteral("Generic_Stacker"));

    // The other fields write through and mark.
    select(script(QStringLiteral("Floor")));
    OVScript *floor = dialog->currentScript();
    // Cleared so that the mark checked below can only come from the version field.
    floor->setIsChanged(false);
    ui->scriptVersionEdit->setText(QStringLiteral("02.500"));
    emit ui->scriptVersionEdit->editingFinished();
    EXPECT_EQ(floor->version(), QStringLiteral("02.500"));
    EXPECT_TRUE(floor->isChanged());
    // The description needs no editingFinished: a plain text edit reports the change from
    // setPlainText() itself, and the record is written at once.
    ui->scriptDescriptionEdit->setPlainText(QStringLiteral("Two lines\nof text."));
    EXPECT_EQ(floor->description(), QStringLiteral("Two lines\nof text."));
    // The editor tells its cursor moves once it is on show.
    dialog->show();
    ui->scriptEdit->setCursorPosition(3, 2);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(floor->lineNumber(), 3);
}

TEST_F(ScriptEditDialogTest, TheShortcutFieldShowsAndMovesSlotsWithoutAMark)
{
    // The engine counts slots from 0 and uses -1 for none, while the box has "none" at index 0.
    // The index is therefore slot + 1: slot 2 shows as index 3, slot 0 as index 1, and -1 as index
    // 0.
    engine()->setScriptShortcut(script(QStringLiteral("Stack of Boxes")), 2);
    engine()->setScriptShortcut(script(QStringLiteral("Block")), 0);
    open();
    struct Case
    {
        const char *name;
        int index;
        bool enabled;
    };
    // The field is enabled for Generic and Component scripts and disabled for Tool and Include
    // scripts, whatever slot is held. Showing a script must also not mark it as changed, although
    // the box is set by the program while doing so.
    const Case cases[] = {
        {"Stack of Boxes", 3, true},
        // A Component script shows its slot too: the slot actions run it.
        {"Block", 1, true},
        {"Floor", 0, true},
        {"Lift Selection", 0, false},
        {"Shell Basics", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(script(QString::fromUtf8(c.name)));
        EXPECT_EQ(ui->scriptShortcutComboBox->currentIndex(), c.index);
        EXPECT_EQ(ui->scriptShortcutComboBox->isEnabled(), c.enabled);
        EXPECT_FALSE(dialog->currentScript()->isChanged());
    }

    // Slot 1 is Block's: it moves to the shown script, which stays unchanged.
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    select(stack);
    // Index 1 is slot 0. A slot has one holder, so giving it to this script takes it from Block.
    // Shortcuts are no part of the script document, so neither the changed mark nor Save reacts.
    ui->scriptShortcutComboBox->setCurrentIndex(1);
    EXPECT_EQ(engine()->shortcutForScript(stack), 0);
    EXPECT_EQ(engine()->shortcutForScript(script(QStringLiteral("Block"))), -1);
    EXPECT_FALSE(stack->isChanged());
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    EXPECT_EQ(markOf(tree()->currentItem()), QStringLiteral("templatesaved"));
    ui->scriptShortcutComboBox->setCurrentIndex(0);
    // Choosing index 0 frees the slot instead of moving it on, so the script ends with -1.
    EXPECT_EQ(engine()->shortcutForScript(stack), -1);
}

TEST_F(ScriptEditDialogTest, FiltersShowByNameAndTypeAndSortTheList)
{
    open();
    struct Case
    {
        int type; // filter index: 0 all, else type + 1
        const char *text;
        QStringList visible;
    };
    // Both filters must match for a row to stay visible. Index 3 is the Include type, whose only
    // script is "Shell Basics", so "box" leaves nothing there even though "Stack of Boxes" matches
    // the text. An empty text matches every name.
    const Case cases[] = {
        {0, "",
            {QStringLiteral("Block"), QStringLiteral("Floor"), QStringLiteral("Lift Selection"),
                QStringLiteral("Object Align"), QStringLiteral("Shell Basics"),
                QStringLiteral("Stack of Boxes")}},
        // Any letter case: "Block" and "Floor" hold "lo".
        {0, "lO", {QStringLiteral("Block"), QStringLiteral("Floor")}},
        {0, "BOXES", {QStringLiteral("Stack of Boxes")}},
        {2, "", {QStringLiteral("Lift Selection"), QStringLiteral("Object Align")}},
        {4, "", {QStringLiteral("Block"), QStringLiteral("Floor")}},
        {4, "FL", {QStringLiteral("Floor")}},
        {1, "", {QStringLiteral("Stack of Boxes")}},
        {3, "box", {}},
    };
    OVScript *block = script(QStringLiteral("Block"));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.text);
        ui->scriptFilterComboBox->setCurrentIndex(c.type);
        // The type and the text are set one after the other, and each change filters anew. Only
        // the state after both is compared.
        ui->scriptFilterEdit->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(rowNames(true), c.visible);
        // The current row stays, hidden or not.
        EXPECT_EQ(dialog->currentScript(), block);
        EXPECT_EQ(tree()->currentItem(), dialog->rowOfScript(block));
    }
    EXPECT_EQ(ui->scriptFilterComboBox->itemText(0), QStringLiteral("All Scripts"));

    // Added rows go to the end; the next filter change sorts them in.
    ui->scriptFilterComboBox->setCurrentIndex(0);
    // The last case left "box" and the Include filter in place. Both are reset so that the new row
    // is added to an unfiltered list.
    ui->scriptFilterEdit->clear();
    dialog->addButton()->click();
    EXPECT_EQ(rowNames().last(), QStringLiteral("New Script"));
    // The letter serves as a filter and as the change that triggers sorting. "Block" and "Floor"
    // have no "e" and disappear, and "New Script" moves from the end to between "Lift Selection"
    // and "Object Align".
    ui->scriptFilterEdit->setText(QStringLiteral("e"));
    EXPECT_EQ(rowNames(true),
        (QStringList {QStringLiteral("Lift Selection"), QStringLiteral("New Script"),
            QStringLiteral("Object Align"), QStringLiteral("Shell Basics"),
            QStringLiteral("Stack of Boxes")}));
}

// ---------------------------------------------------------------------------------------------
// Symbols, messages and find

TEST_F(ScriptEditDialogTest, StackOfBoxesListsItsMethodsAndASymbolMovesTheCursor)
{
    open();
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    select(stack);
    refreshSymbols();
    const QStringList items = symbols();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0), SelectSymbol);
    EXPECT_TRUE(
        items.at(1).contains(QStringLiteral("Generic_Stack_of_Boxes::onParameterContainer(")));
    EXPECT_TRUE(items.at(2).contains(QStringLiteral("Generic_Stack_of_Boxes::onExecute(")));
    EXPECT_EQ(ui->scriptErrorLabel->text(), QString());

    // The defining line of onExecute in the stored code.
    const QStringList lines = stack->code().split(QLatin1Char('\n'));
    int expected = -1;
    for (int i = 0; i < lines.size() && expected < 0; ++i) {
        // In the stored text the method stands inside its class and has no class prefix, whereas
        // the symbol list shows it as Generic_Stack_of_Boxes::onExecute. The expected line is
        // therefore searched for in its own way.
        if (lines.at(i).trimmed().startsWith(QStringLiteral("void onExecute(")))
            expected = i;
    }
    ASSERT_GT(expected, 0);
    ui->functionsComboBox->setCurrentIndex(2);
    int line = -1;
    int index = -1;
    ui->scriptEdit->getCursorPosition(&line, &index);
    EXPECT_EQ(line, expected);
    // The cursor goes to the start of the line, not to the first letter of the indented
    // declaration, and the editor scrolls until that line is at the top.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(ui->scriptEdit->firstVisibleLine(), expected);
    // "<Select Symbol>" moves nothing.
    ui->functionsComboBox->setCurrentIndex(0);
    ui->scriptEdit->getCursorPosition(&line, &index);
    EXPECT_EQ(line, expected);
    EXPECT_FALSE(stack->isChanged());
}

TEST_F(ScriptEditDialogTest, ErrorCountsAndTheIncludeRule)
{
    struct Case
    {
        const char *what;
        OVScript::ScriptType type;
        const char *code;
        const char *label;
        bool panelEmpty;
    };
    // The label and the message panel follow the same rule: both are empty or both are filled. For
    // an Include a single error is suppressed altogether, yet with two errors the count is the
    // full 2, not 1.
    const Case cases[] = {
        {"clean Generic", OVScript::Generic, "void f() { }\n", "", true},
        {"Generic, one error", OVScript::Generic, "void f() { missingOne(); }\n",
            "Script contains 1 Errors and 0 Warnings", false},
        // An Include with exactly one error shows none.
        {"Include, one error", OVScript::Include, "void f() { missingOne(); }\n", "", true},
        {"Include, two errors", OVScript::Include, "void f() { missingOne(); missingTwo(); }\n",
            "Script contains 2 Errors and 0 Warnings", false},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OVScript *record = addRecord(QStringLiteral("Checked"), c.type, QString::fromUtf8(c.code));
        // The slot is called directly to make the dialog take up the record and show it, so that
        // the symbol refresh below compiles this code and not the script shown before.
        QMetaObject::invokeMethod(dialog, "scriptUpdated", Q_ARG(OVScript *, record));
        ASSERT_EQ(dialog->currentScript(), record);
        refreshSymbols();
        EXPECT_EQ(ui->scriptErrorLabel->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(ui->infoTextEdit->toPlainText().isEmpty(), c.panelEmpty);
        if (!c.panelEmpty)
            EXPECT_TRUE(ui->infoTextEdit->toPlainText().contains(QStringLiteral("Script Error")));
        // Each case uses the same name, so the record goes before the next one is added. The
        // dialog stays open and must move on to another script each time.
        engine()->deleteScript(record);
    }
}

TEST_F(ScriptEditDialogTest, WithAnImportOnlyDeclarationsOfTheOwnTextAreListed)
{
    // The import names the record by its script name, so "Helpers" has to be in the engine before
    // the importing script is compiled.
    addRecord(QStringLiteral("Helpers"), OVScript::Include,
        QStringLiteral("void helper() { }\nvoid otherHelper() { }\n"));
    OVScript *main = addRecord(QStringLiteral("Main"), OVScript::Generic,
        QStringLiteral("#import Helpers;\nvoid main()\n{\n    helper();\n}\n"));
    open();
    select(main);
    refreshSymbols();
    // Both functions of the imported script are compiled along with this one but do not stand in
    // its own text, so they are left out. The call to helper() in the body is no declaration and
    // does not bring it back.
    EXPECT_EQ(symbols(), (QStringList {SelectSymbol, QStringLiteral("void main()")}));

    // Without the directive every declaration is listed.
    ui->scriptEdit->setText(QStringLiteral("void main()\n{\n}\nvoid\thelper() { }\n"));
    refreshSymbols();
    EXPECT_EQ(symbols(),
        (QStringList {
            SelectSymbol, QStringLiteral("void main()"), QStringLiteral("void helper()")}));
}

// Both functions are static and work on plain text, so this needs neither the fixture nor a
// dialog.
TEST(ScriptEditDialogLookup, DeclarationsAreFoundAfterBlanksOnly)
{
    // The lines count from 0: "void main()" is 0, the indented declaration 4, the tabbed one 5 and
    // run() 8. The last line has no line break, so nine breaks give ten line starts.
    const QString text = QStringLiteral("void main()\n"
                                        "{\n"
                                        "    main();\n"
                                        "}\n"
                                        "    void indented( int n )\n"
                                        "\tvoid tabbed()\n"
                                        "class Generic_T\n"
                                        "{\n"
                                        "    void run( float x )\n"
                                        "}");
    struct Case
    {
        // Written as the compiler reports it, with parameter types but no names: "void
        // indented(int)" has to find "void indented( int n )", so the parameter list cannot be
        // compared literally.
        const char *declaration;
        // A line counted from 0, or -1 when the text holds no such declaration.
        int line;
    };
    const Case cases[] = {
        // The defining line, not the call at the start of line 2.
        {"void main()", 0},
        {"void indented(int)", 4},
        // A tab is no blank.
        {"void tabbed()", -1},
        // A method: the name after "::".
        {"void Generic_T::run(float)", 8},
        // No blank: the name from the start; "void " before it is no beginning of "main()".
        {"main()", -1},
        {"int missing()", -1},
        {"", -1},
    };
    const QVector<int> starts = OVScriptEditDialog::lineStarts(text);
    EXPECT_EQ(starts.size(), 10);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.declaration);
        EXPECT_EQ(
            OVScriptEditDialog::declarationLine(text, starts, QString::fromUtf8(c.declaration)),
            c.line);
    }
}

TEST_F(ScriptEditDialogTest, OneTimerRefreshesTheSymbolsHalfASecondAfterTheLastMark)
{
    // The second line ends after "// ", so the characters typed at column 3 stay inside a comment.
    // The code keeps exactly one error throughout, which is what makes counting messages the same
    // as counting compilations.
    OVScript *record = addRecord(QStringLiteral("Typed"), OVScript::Generic,
        QStringLiteral("void f() { missingOne(); }\n// "));
    open();
    select(record);
    QTimer *timer = dialog->symbolTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 500);
    // Opening and selecting start the timer too. Waiting longer than its 500 ms lets that refresh
    // finish before the spy begins to count.
    QTest::qWait(700);
    // Every compilation reports the one error once.
    QSignalSpy compiled(engine(), &OVScriptEngine::errorMessageAdded);
    ui->scriptEdit->setCursorPosition(1, 3);
    // Each pause of 150 ms is shorter than the interval, but the five together take 750 ms. A
    // timer that was not restarted by each character would fire during the typing, and the count
    // of 0 below would fail.
    for (const char *character : {"a", "b", "c", "d", "e"}) {
        ui->scriptEdit->insert(QLatin1String(character));
        // insert() leaves the cursor where it was, so it is moved to the end of the line by hand.
        // Otherwise the letters would come out in reverse order. The line is the last one and has
        // no line break, so its size is the end column.
        ui->scriptEdit->setCursorPosition(1, ui->scriptEdit->text(1).size());
        QTest::qWait(150);
    }
    EXPECT_EQ(record->code(), QStringLiteral("void f() { missingOne(); }\n// abcde"));
    EXPECT_EQ(compiled.count(), 0);
    EXPECT_TRUE(timer->isActive());
    // Again longer than the 500 ms interval, so the restarted timer fires once, and being
    // single-shot it does not fire a second time.
    QTest::qWait(700);
    EXPECT_EQ(compiled.count(), 1);
    EXPECT_EQ(
        ui->scriptErrorLabel->text(), QStringLiteral("Script contains 1 Errors and 0 Warnings"));
    // The timer is reused: one timer per keystroke would show up here as further children of the
    // dialog.
    EXPECT_EQ(dialog->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(ScriptEditDialogTest, FindAndNextFindCountTwice)
{
    open();
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    select(stack);
    ui->scriptEdit->setCursorPosition(0, 0);
    const QString code = stack->code();
    // The expected places come from a plain search in the record's code, independent of the
    // editor's own find. Starting the second search at first + 1 skips the first hit.
    const int first = code.indexOf(QStringLiteral("count"), 0, Qt::CaseInsensitive);
    const int second = code.indexOf(QStringLiteral("count"), first + 1, Qt::CaseInsensitive);
    // One check is enough for both: if the first search gave -1, the second would start at 0 and
    // fail as well.
    ASSERT_GE(second, 0);
    // The number of line breaks before a position is its line counted from 0, the way the editor
    // counts.
    auto lineOf = [&code](int position) { return code.left(position).count(QLatin1Char('\n')); };

    int lineFrom = -1;
    int indexFrom = -1;
    int lineTo = -1;
    int indexTo = -1;
    // Setting the text already searches, so the first hit is selected without pressing a button.
    // The upper-case text finds lower-case words, so letter case does not matter.
    ui->findEdit->setText(QStringLiteral("COUNT"));
    ui->scriptEdit->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    EXPECT_EQ(ui->scriptEdit->selectedText(), QStringLiteral("count"));
    EXPECT_EQ(lineFrom, lineOf(first));
    ui->findNextButton->click();
    ui->scriptEdit->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    EXPECT_EQ(ui->scriptEdit->selectedText(), QStringLiteral("count"));
    EXPECT_EQ(lineFrom, lineOf(second));
    EXPECT_FALSE(stack->isChanged());
}

TEST_F(ScriptEditDialogTest, ExecuteRefusesWhileThePanelHoldsAnErrorAndRunsOtherwise)
{
    open();
    select(script(QStringLiteral("Stack of Boxes")));
    // Selecting the script has started the 500 ms symbol timer. Its refresh rewrites the panel, so
    // it has to be over before the panel is filled by hand.
    QTest::qWait(600);
    // The script is left as it is and only the panel gets an error. What stops the execution is
    // therefore the text in the panel, not a new compilation.
    ui->infoTextEdit->setHtml(
        QStringLiteral("<font color='#ff0000'>Script Error</font>. Stack of Boxes, Line 1: x"));
    dialog->executeButton()->click();
    EXPECT_TRUE(prompts.prompts().isEmpty());
    EXPECT_TRUE(ui->infoButton->isChecked());
    // The dialog is never shown in this test, so isVisible() would be false for every child.
    // isVisibleTo() asks whether the panel would be visible if the dialog were.
    EXPECT_TRUE(ui->infoTextEdit->isVisibleTo(dialog));
    // The toggle hides the panel again.
    ui->infoButton->click();
    EXPECT_FALSE(ui->infoTextEdit->isVisibleTo(dialog));

    ui->infoTextEdit->clear();
    // The answer has to be queued before the click, because the execution dialog opens and ends
    // within it. Rejecting it keeps the script from being run.
    prompts.finishDialog(QDialog::Rejected);
    dialog->executeButton()->click();
    ASSERT_EQ(prompts.prompts().size(), 1);
    EXPECT_EQ(prompts.prompts().at(0).kind, OVPrompt::Dialog);
    EXPECT_EQ(prompts.prompts().at(0).parent, dialog.data());
    EXPECT_EQ(prompts.prompts().at(0).title, QStringLiteral("Script Execution Dialog"));

    // Execute is for Generic scripts only.
    for (const char *name : {"Block", "Lift Selection", "Shell Basics"}) {
        SCOPED_TRACE(name);
        select(script(QString::fromUtf8(name)));
        EXPECT_FALSE(dialog->executeButton()->isEnabled());
    }
}

// ---------------------------------------------------------------------------------------------
// Keys

TEST_F(ScriptEditDialogTest, MetaKeysActInTheEditorOnly)
{
    open();
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    select(stack);
    dialog->show();
    QApplication::setActiveWindow(dialog);
    // hasFocus() is true only in the active window, so the focus checks below would fail for the
    // wrong reason without this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    const QString code = stack->code();
    const QString path = OVScriptFile::defaultPath(*stack);

    // Sent elsewhere, the keys do nothing.
    for (Qt::Key key : {Qt::Key_F, Qt::Key_R, Qt::Key_S})
        QTest::keyClick(ui->scriptNameEdit, key, Qt::MetaModifier);
    EXPECT_TRUE(prompts.prompts().isEmpty());
    EXPECT_FALSE(ui->findEdit->hasFocus());

    // Meta+S without changes saves nothing.
    QTest::keyClick(ui->scriptEdit, Qt::Key_S, Qt::MetaModifier);
    EXPECT_FALSE(OVLocalChanges::has(stack->uuid()));
    EXPECT_EQ(stack->code(), code);
    // Control is not Meta.
    stack->setDescription(QStringLiteral("Changed."));
    QTest::keyClick(ui->scriptEdit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(OVLocalChanges::has(stack->uuid()));
    QTest::keyClick(ui->scriptEdit, Qt::Key_S, Qt::MetaModifier);
    EXPECT_TRUE(OVLocalChanges::has(stack->uuid()));
    EXPECT_FALSE(stack->isChanged());
    EXPECT_EQ(stack->code(), code);
    OVScript reread(QString {});
    engine()->loadScriptFromFile(&reread, path);
    EXPECT_EQ(reread.description(), QStringLiteral("Changed."));

    // Meta+R asks for the execution dialog.
    prompts.finishDialog(QDialog::Rejected);
    QTest::keyClick(ui->scriptEdit, Qt::Key_R, Qt::MetaModifier);
    ASSERT_EQ(prompts.prompts().size(), 1);
    EXPECT_EQ(prompts.prompts().at(0).title, QStringLiteral("Script Execution Dialog"));

    // Meta+F: the find field, its text selected.
    ui->findEdit->setText(QStringLiteral("spacing"));
    // The find field may still have the focus from the step before. It is moved to the editor, so
    // the check below shows that the key brought it back.
    ui->scriptEdit->setFocus();
    QTest::keyClick(ui->scriptEdit, Qt::Key_F, Qt::MetaModifier);
    EXPECT_TRUE(ui->findEdit->hasFocus());
    EXPECT_EQ(ui->findEdit->selectedText(), QStringLiteral("spacing"));
    // None of the keys may leave its letter in the script, and the find key may not open a prompt
    // either.
    EXPECT_EQ(stack->code(), code);
    EXPECT_EQ(prompts.prompts().size(), 1);
}

TEST_F(ScriptEditDialogTest, AltTabCountsHiddenRowsAndWraps)
{
    open();
    // Only the Component scripts are on show.
    ui->scriptFilterComboBox->setCurrentIndex(4);
    // "Floor" is row 1 and the next row, "Lift Selection", is hidden by the Component filter but
    // shown all the same. "Stack of Boxes" is row 5 of 6, so the step after it goes round to row
    // 0, "Block".
    select(script(QStringLiteral("Floor")));
    QTest::keyClick(ui->scriptEdit, Qt::Key_Tab, Qt::AltModifier);
    EXPECT_EQ(dialog->currentScript(), script(QStringLiteral("Lift Selection")));
    select(script(QStringLiteral("Stack of Boxes")));
    QTest::keyClick(ui->scriptEdit, Qt::Key_Tab, Qt::AltModifier);
    EXPECT_EQ(dialog->currentScript(), script(QStringLiteral("Block")));
    EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(0));
    // The key ends there: no tab is typed into the script now shown.
    for (int i = 0; i < engine()->scriptCount(); ++i)
        EXPECT_FALSE(engine()->scriptAt(i)->isChanged());
}

// ---------------------------------------------------------------------------------------------
// Import, export, save and remove

TEST_F(ScriptEditDialogTest, ImportAddsOnlyNewScriptDocuments)
{
    open();
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));

    // The same uuid as an installed script.
    const QString duplicate = outside.filePath(QStringLiteral("duplicate.ovscript"));
    ASSERT_TRUE(engine()->saveScriptToFile(stack, duplicate));
    // Two answers for one click: the file chooser takes the first and the message box the second,
    // which makes two prompts.
    prompts.chooseFile(duplicate);
    prompts.pressButton(QMessageBox::Ok);
    ui->importButton->click();
    ASSERT_EQ(prompts.prompts().size(), 2);
    const OVPrompt &box = prompts.prompts().at(1);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.parent, nullptr);
    EXPECT_EQ(box.title, QStringLiteral("Stack of Boxes Script"));
    EXPECT_EQ(box.text,
        QStringLiteral("A script with the same UUID already exists in the Script Engine.\n\n"
                       "Only one script with a given UUID can be installed at the same time."));
    EXPECT_EQ(engine()->scriptCount(), 6);
    EXPECT_EQ(tree()->topLevelItemCount(), 6);

    // Not a script document: nothing, and no box.
    const QString text = outside.filePath(QStringLiteral("notes.ovscript"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body>no script</body></html>\n");
    file.close();
    prompts.chooseFile(text);
    ui->importButton->click();
    // Only one more than before: the chooser itself. A box about the unreadable document would
    // make it four.
    EXPECT_EQ(prompts.prompts().size(), 3);
    EXPECT_EQ(engine()->scriptCount(), 6);

    // A new one: appended, not current, written to the scripts folder.
    OVScript fresh;
    // This record stays outside the engine and only serves to write a document with a uuid of its
    // own. The import must create another record, which is found by that uuid.
    fresh.setName(QStringLiteral("Aardvark"));
    fresh.setClassName(QStringLiteral("Aardvark"));
    const QString freshPath = outside.filePath(QStringLiteral("fresh.ovscript"));
    ASSERT_TRUE(engine()->saveScriptToFile(&fresh, freshPath));
    prompts.chooseFile(freshPath);
    ui->importButton->click();
    EXPECT_EQ(prompts.prompts().size(), 4);
    EXPECT_EQ(prompts.prompts().at(3).title, QStringLiteral("Import Script"));
    EXPECT_EQ(prompts.prompts().at(3).filter, QStringLiteral("Ovaldra 3D Script (*.ovscript)"));
    // The chooser starts in the folder remembered from the imports before, which came from the
    // same directory.
    EXPECT_EQ(prompts.prompts().at(3).folder, QDir(outside.path()).absolutePath());
    OVScript *imported = engine()->getScriptFromUuid(fresh.uuid());
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(rowNames().last(), QStringLiteral("Aardvark"));
    EXPECT_EQ(markOf(dialog->rowOfScript(imported)), QStringLiteral("templatesaved"));
    // An import does not take the user away from the script on show, unlike Add, which makes its
    // new script current.
    EXPECT_EQ(dialog->currentScript(), script(QStringLiteral("Block")));
    EXPECT_TRUE(QFile::exists(OVScriptFile::defaultPath(*imported)));
    EXPECT_FALSE(imported->isChanged());
    EXPECT_EQ(QSettings().value(QStringLiteral("lastScriptLocation")).toString(),
        QDir(outside.path()).absolutePath());
    // Nothing chosen: nothing.
    prompts.chooseFile(QString());
    ui->importButton->click();
    EXPECT_EQ(engine()->scriptCount(), 7);
}

TEST_F(ScriptEditDialogTest, ExportThenImportIntoAnEmptiedEngineKeepsEveryField)
{
    open();
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    // Set in advance so that the folder proposed by Export is known.
    QSettings().setValue(QStringLiteral("lastScriptLocation"), outside.path());
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    select(stack);
    // These edits are never saved. Finding them again after the import shows that Export writes
    // the record in memory and not a copy of its stored file.
    ui->scriptDescriptionEdit->setPlainText(QStringLiteral("Edited, not saved."));
    ui->scriptVersionEdit->setText(QStringLiteral("01.200"));
    emit ui->scriptVersionEdit->editingFinished();
    const QString path = outside.filePath(QStringLiteral("stack.ovscript"));
    prompts.chooseFile(path);
    ui->exportButton->click();
    ASSERT_EQ(prompts.prompts().size(), 1);
    EXPECT_EQ(prompts.prompts().at(0).kind, OVPrompt::SaveFile);
    EXPECT_EQ(prompts.prompts().at(0).title, QStringLiteral("Export Script"));
    EXPECT_EQ(prompts.prompts().at(0).folder,
        QDir(outside.path()).absoluteFilePath(QStringLiteral("Stack of Boxes.ovscript")));
    // Export changes neither the mark nor the key.
    EXPECT_TRUE(stack->isChanged());
    EXPECT_FALSE(OVLocalChanges::has(stack->uuid()));
    EXPECT_TRUE(dialog->saveButton()->isEnabled());

    struct Fields
    {
        QString name, className, version, description, code, uuid;
        OVScript::ScriptType type;
    };
    // clear() destroys the record, so all its values are copied out first. They are filled in by
    // position and must keep the order of the members: the six strings, then the type.
    const Fields before {stack->name(), stack->className(), stack->version(), stack->description(),
        stack->code(), stack->uuid(), stack->type()};
    engine()->clear();
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    // The script on show is destroyed while the dialog is open, so the dialog has to drop it and
    // empty its fields.
    EXPECT_EQ(dialog->currentScript(), nullptr);
    EXPECT_EQ(ui->scriptNameEdit->text(), QString());

    prompts.chooseFile(path);
    ui->importButton->click();
    ASSERT_EQ(engine()->scriptCount(), 1);
    OVScript *back = engine()->scriptAt(0);
    EXPECT_EQ(back->name(), before.name);
    EXPECT_EQ(back->className(), before.className);
    EXPECT_EQ(back->version(), QStringLiteral("01.200"));
    EXPECT_EQ(back->version(), before.version);
    EXPECT_EQ(back->description(), before.description);
    EXPECT_EQ(back->code(), before.code);
    EXPECT_EQ(back->uuid(), before.uuid);
    EXPECT_EQ(back->type(), before.type);
    EXPECT_EQ(dialog->rowOfScript(back), back->treeWidgetItem());

    // A name with separators proposes a file of the folder all the same; nothing chosen, nothing
    // written.
    select(back);
    // Both kinds of slash become underscores and the dots stay, so "../Up\Stack" is proposed as
    // ".._Up_Stack.ovscript". The proposal cannot lead out of the folder.
    ui->scriptNameEdit->setText(QStringLiteral("../Up\\Stack"));
    emit ui->scriptNameEdit->editingFinished();
    prompts.chooseFile(QString());
    ui->exportButton->click();
    EXPECT_EQ(prompts.prompts().last().folder,
        QDir(outside.path()).absoluteFilePath(QStringLiteral(".._Up_Stack.ovscript")));
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files),
        QStringList {QStringLiteral("stack.ovscript")});
}

// A directory where the script's file belongs: no write can replace it, whoever runs the test.
TEST_F(ScriptEditDialogTest, AFailedWriteKeepsTheMarkSetsNoKeyAndWarns)
{
    open();
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    const QString path = OVScriptFile::defaultPath(*stack);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    select(stack);
    ui->scriptDescriptionEdit->setPlainText(QStringLiteral("Not on disk."));
    prompts.pressButton(QMessageBox::Ok);
    dialog->saveButton()->click();
    ASSERT_EQ(prompts.prompts().size(), 1);
    EXPECT_EQ(prompts.prompts().at(0).icon, QMessageBox::Warning);
    EXPECT_EQ(prompts.prompts().at(0).title, QStringLiteral("Save Script"));
    EXPECT_EQ(prompts.prompts().at(0).text,
        QStringLiteral("The script \"Stack of Boxes\" could not be saved to \"%1\".").arg(path));
    // A failed save must leave everything as before it: the mark stays, Save stays enabled for
    // another try, and no local change is recorded for a file that was not written.
    EXPECT_TRUE(stack->isChanged());
    EXPECT_FALSE(OVLocalChanges::has(stack->uuid()));
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    EXPECT_EQ(markOf(tree()->currentItem()), QStringLiteral("templatenotsaved"));
    EXPECT_EQ(tree()->currentItem()->text(2), QString());

    // An import whose copy cannot be written stays listed as unsaved.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    OVScript fresh;
    fresh.setName(QStringLiteral("Blocked"));
    const QString freshPath = outside.filePath(QStringLiteral("blocked.ovscript"));
    ASSERT_TRUE(engine()->saveScriptToFile(&fresh, freshPath));
    // The default path of the separate record is also the path of its imported copy, so the
    // directory can be put in the way before the import.
    ASSERT_TRUE(QDir().mkpath(OVScriptFile::defaultPath(fresh)));
    prompts.chooseFile(freshPath);
    prompts.pressButton(QMessageBox::Ok);
    ui->importButton->click();
    // One prompt from the failed save above, then the chooser and the warning of this import.
    ASSERT_EQ(prompts.prompts().size(), 3);
    EXPECT_EQ(prompts.prompts().at(2).title, QStringLiteral("Save Script"));
    EXPECT_EQ(prompts.prompts().at(2).text,
        QStringLiteral("The script \"Blocked\" could not be saved to \"%1\".")
            .arg(OVScriptFile::defaultPath(fresh)));
    OVScript *imported = engine()->getScriptFromUuid(fresh.uuid());
    ASSERT_NE(imported, nullptr);
    EXPECT_TRUE(imported->isChanged());
    EXPECT_EQ(markOf(dialog->rowOfScript(imported)), QStringLiteral("templatenotsaved"));
    // Save acts on the current script, and an import does not make its script current, so the row
    // is selected first.
    select(imported);
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
}

TEST_F(ScriptEditDialogTest, RemoveAsksThenDeletesRecordFileAndKey)
{
    struct Case
    {
        QMessageBox::StandardButton answer;
        bool removed;
    };
    open();
    // Cancel has to come first, since the answer Yes leaves no "Floor" for another pass.
    for (const Case &c : {Case {QMessageBox::Cancel, false}, Case {QMessageBox::Yes, true}}) {
        SCOPED_TRACE(c.removed ? "Yes" : "Cancel");
        OVScript *floor = script(QStringLiteral("Floor"));
        select(floor);
        const QString uuid = floor->uuid();
        const QString path = OVScriptFile::defaultPath(*floor);
        // Sets the key by hand, as no save has done so here. Without it the check that the key
        // goes with the script would prove nothing.
        OVLocalChanges::mark(uuid);
        const int asked = prompts.prompts().size();
        prompts.pressButton(c.answer);
        dialog->removeButton()->click();
        ASSERT_EQ(prompts.prompts().size(), asked + 1);
        const OVPrompt &box = prompts.prompts().last();
        EXPECT_EQ(box.title, QStringLiteral("Script Deletion"));
        EXPECT_EQ(box.text,
            QStringLiteral("Really delete script \"Floor\" ?\nThe script will be permanently "
                           "deleted."));
        EXPECT_EQ(box.icon, QMessageBox::Warning);
        EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::Cancel);
        // The record, its file and its key go together or stay together, so all three are compared
        // with the answer. The uuid and the path were copied before, because the record may be
        // gone by now.
        EXPECT_EQ(engine()->getScriptFromUuid(uuid) == nullptr, c.removed);
        EXPECT_EQ(QFile::exists(path), !c.removed);
        EXPECT_EQ(OVLocalChanges::has(uuid), !c.removed);
        EXPECT_EQ(tree()->topLevelItemCount(), c.removed ? 5 : 6);
    }
    // A neighbour is shown.
    ASSERT_NE(dialog->currentScript(), nullptr);
    // Which neighbour follows is left open. What counts is that the record, the fields and the
    // current row all belong to the same script.
    EXPECT_EQ(ui->scriptNameEdit->text(), dialog->currentScript()->name());
    EXPECT_EQ(tree()->currentItem(), dialog->rowOfScript(dialog->currentScript()));
}

// ---------------------------------------------------------------------------------------------
// Records destroyed or replaced elsewhere; links; the end of the dialog

TEST_F(ScriptEditDialogTest, RecordsGoneElsewhereTakeTheirRowsAndTheDialogShowsTheNext)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    // The stored file of "Stack of Boxes", put back before each case (deleteScript removes it).
    const QString stored = OVScriptFile::defaultPath(*script(QStringLiteral("Stack of Boxes")));
    QFile storedFile(stored);
    ASSERT_TRUE(storedFile.open(QIODevice::ReadOnly));
    const QByteArray storedBytes = storedFile.readAll();
    storedFile.close();
    struct Case
    {
        const char *what;
        std::function<void(OVScript *)> act;
        // The name the dialog shows afterwards: empty for the neighbour, "-" for none.
        QString shown;
        int rows;
    };
    const Case cases[] = {
        {"deleteScript", [this](OVScript *stack) { engine()->deleteScript(stack); }, QString(), 5},
        {"addUpdatedScript",
            [this, &outside](OVScript *stack) {
                // Given the uuid of the installed script, so the engine treats the file as its
                // update. The old record is replaced by a new object, and a pointer kept to the
                // old one would dangle.
                OVScript update(stack->uuid());
                update.setName(QStringLiteral("Stack of Boxes 2"));
                update.setCode(QStringLiteral("void main() { }\n"));
                const QString path = outside.filePath(QStringLiteral("update"));
                ASSERT_TRUE(engine()->saveScriptToFile(&update, path));
                engine()->addUpdatedScript(update.uuid(), path);
            },
            QStringLiteral("Stack of Boxes 2"), 6},
        {"clear", [this](OVScript *) { engine()->clear(); }, QStringLiteral("-"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh store and dialog for each case.
        core->deleteScriptEditWindow();
        // The order matters: the engine is emptied, the file is restored as the earlier cases may
        // have removed or replaced it, and only then are the scripts loaded and the dialog opened.
        engine()->clear();
        QFile file(stored);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(storedBytes);
        file.close();
        engine()->loadScripts();
        open();
        OVScript *stack = script(QStringLiteral("Stack of Boxes"));
        const QString uuid = stack->uuid();
        select(stack);
        // Another list (as the script dock) linked the record to its own row last: the dialog
        // finds its row through its own map, and the record still takes the other row along.
        QTreeWidget otherList;
        // The list takes ownership of the item, and the record's link now points away from the
        // dialog's row. A dialog that followed the record's link would remove the wrong row or
        // none.
        stack->setTreeWidgetItem(new QTreeWidgetItem(&otherList));
        c.act(stack);
        QCoreApplication::processEvents();
        // Destroying the record also deletes the item it is linked to, which takes it out of the
        // other list. The dialog removes its own row separately.
        EXPECT_EQ(otherList.topLevelItemCount(), 0);
        EXPECT_EQ(tree()->topLevelItemCount(), c.rows);
        EXPECT_FALSE(rowNames().contains(QStringLiteral("Stack of Boxes")));
        OVScript *shown = dialog->currentScript();
        if (c.shown == QStringLiteral("-")) {
            EXPECT_EQ(shown, nullptr);
            EXPECT_EQ(ui->scriptNameEdit->text(), QString());
            EXPECT_EQ(ui->scriptEdit->text(), QString());
            continue;
        }
        ASSERT_NE(shown, nullptr);
        // What is shown is a live record of the store, on its current row.
        bool inStore = false;
        // Compares addresses only and reads nothing through the pointer, so a record that no
        // longer exists is reported here as not being in the store.
        for (int i = 0; i < engine()->scriptCount(); ++i)
            inStore = inStore || engine()->scriptAt(i) == shown;
        EXPECT_TRUE(inStore);
        EXPECT_EQ(tree()->currentItem(), dialog->rowOfScript(shown));
        EXPECT_EQ(shown->treeWidgetItem(), dialog->rowOfScript(shown));
        EXPECT_EQ(ui->scriptNameEdit->text(), shown->name());
        EXPECT_EQ(ui->scriptEdit->text(), shown->code());
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(shown->name(), c.shown);
            EXPECT_EQ(shown->uuid(), uuid);
            EXPECT_EQ(tree()->currentItem()->text(0), c.shown);
        }
        // The symbol refresh after it reads only the record on show.
        QTest::qWait(600);
    }
}

TEST_F(ScriptEditDialogTest, ClosingClearsEveryLinkAndReopeningRelinksWithTheMarksKept)
{
    open();
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    select(stack);
    // Inserted at the cursor, which stands at the start of the text. The later check that the code
    // starts with this line depends on it.
    ui->scriptEdit->insert(QStringLiteral("// unsaved\n"));
    EXPECT_TRUE(stack->isChanged());
    ui->okButton->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog, nullptr);
    EXPECT_EQ(core->scriptEditDialog(), nullptr);
    // Closing with unsaved edits neither asks nor saves. The edits live on in the record, which
    // belongs to the engine and not to the dialog.
    EXPECT_TRUE(prompts.prompts().isEmpty());
    for (int i = 0; i < engine()->scriptCount(); ++i) {
        SCOPED_TRACE(engine()->scriptAt(i)->name().toStdString());
        // The rows died with the dialog, so a link left in a record would point to a deleted item.
        EXPECT_EQ(engine()->scriptAt(i)->treeWidgetItem(), nullptr);
    }
    // The edit stayed in the record; reopened, its row says so.
    EXPECT_TRUE(stack->code().startsWith(QStringLiteral("// unsaved\n")));
    open();
    // The new rows take their marks from the records, so only the edited script is shown as
    // unsaved.
    EXPECT_EQ(markOf(dialog->rowOfScript(stack)), QStringLiteral("templatenotsaved"));
    EXPECT_EQ(markOf(dialog->rowOfScript(script(QStringLiteral("Floor")))),
        QStringLiteral("templatesaved"));
    for (int i = 0; i < engine()->scriptCount(); ++i)
        EXPECT_EQ(
            engine()->scriptAt(i)->treeWidgetItem(), dialog->rowOfScript(engine()->scriptAt(i)));
}

TEST_F(ScriptEditDialogTest, OkEscapeAndTheCloseBoxDeleteTheDialogOnTheNextPass)
{
    struct Case
    {
        const char *what;
        std::function<void(OVScriptEditDialog *)> close;
    };
    const Case cases[] = {
        {"Ok", [](OVScriptEditDialog *d) { d->form()->okButton->click(); }},
        {"Escape", [](OVScriptEditDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"close box", [](OVScriptEditDialog *d) { d->close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open();
        dialog->show();
        // Each way of closing runs inside a signal or event handler of the dialog. Deleting it
        // right there would pull the object away from under its own handler, so it must still
        // exist when the call returns.
        c.close(dialog);
        // Not at once: on the next pass of the event loop.
        EXPECT_NE(dialog, nullptr);
        EXPECT_EQ(core->scriptEditDialog(), dialog.data());
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog, nullptr);
        // The core's pointer is cleared together with the dialog. Until then it still gives the
        // live dialog, as checked before the event loop ran.
        EXPECT_EQ(core->scriptEditDialog(), nullptr);
    }
    EXPECT_TRUE(prompts.prompts().isEmpty());
}

// At the dialog's own size, in the program's skin and style, every button shows its whole text:
// none is laid out narrower than its text needs (the command bar squeezed its seven buttons into
// "Ex...pt", "Ad...pt", "Re...pt", "Co...re").
TEST_F(ScriptEditDialogTest, EveryButtonShowsItsWholeTextAtTheDialogsSize)
{
    if (!useGreySkin())
        GTEST_SKIP() << "no grey skin";
    // The program's style, on this dialog alone; it outlives the dialog.
    LTStyle style(QStringLiteral("ovaldraMenubar"));
    open();
    dialog->setStyle(&style);
    select(script(QStringLiteral("Stack of Boxes")));
    dialog->show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QStringList shown;
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        // isVisibleTo() leaves out buttons hidden inside the dialog, and those without a text have
        // nothing that could be cut off.
        if (!button->isVisibleTo(dialog) || button->text().isEmpty())
            continue;
        shown << button->text();
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
    // Makes sure the loop above really met the seven buttons of the command bar. If they were
    // hidden or had no text, it would pass without checking them.
    for (const char *text :
        {"Execute Script", "Add Script", "Remove Script", "Save", "Upload", "Compare", "Revert"})
        EXPECT_TRUE(shown.contains(QLatin1String(text))) << text;
    // The dialog opened at its own size: the bar's room came from it, not from a larger window.
    EXPECT_EQ(dialog->size(), QSize(1158, 641));
    // setStyle() on a widget does not take ownership, and the local style is destroyed at the end
    // of this function, before TearDown() runs. The dialog therefore has to be deleted here.
    core->deleteScriptEditWindow();
}

TEST_F(ScriptEditDialogTest, PictureOfTheDialogWithStackOfBoxesAndItsSymbols)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    if (!useGreySkin())
        GTEST_SKIP() << "no grey skin";
    // The application takes ownership of this style, so it is created with new and not deleted
    // here. It stays in force for whatever runs later in the same process.
    QApplication::setStyle(new LTStyle(QStringLiteral("ovaldraMenubar")));
    open();
    select(script(QStringLiteral("Stack of Boxes")));
    refreshSymbols();
    // Index 2 is onExecute, so the picture shows the editor scrolled to that method.
    ui->functionsComboBox->setCurrentIndex(2);
    dialog->resize(1158, 641);
    dialog->show();
    // Several passes let the layout and the work it triggers settle before the picture is taken.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const QPixmap picture = dialog->grab();
    EXPECT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("scriptEditDialog.png"))));
}

} // namespace
