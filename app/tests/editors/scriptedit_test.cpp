// The script editor panel beside the script browser over the starter scripts and extensions of a
// fresh storage folder, with temporary settings and recorded prompts: what each announcement
// shows and where edits go, the function list (one refill after a burst of edits, Include
// errors, the declaration search), finding text, the editor's keys, and importing and exporting
// script files through scripted file prompts.

#include "../scripting/starterscripts.h"

#include "ovscriptbrowser.h"
#include "ovscriptedit.h"
#include "ui_ovscriptbrowser.h"
#include "ui_ovscriptedit.h"

#include "ovcore.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovscriptfile.h"
#include "ovtemplatecontainer.h"
#include "greyskin.h"
#include "recordingprompts.h"

#include "ltui_style.h"

#include "ltf_adjective.h"
#include "ltf_template.h"
#include "scriptconsent.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Puts a script editor panel beside a script browser on one core and checks that whatever the
// browser has current decides what the panel shows and where typed text is stored. File and
// message prompts are answered by a responder set up before the widgets exist; a test queues the
// paths and then clicks a button. The function list and the compile errors come from a timer, so a
// test runs the event loop through the refill helper before reading them. Keys go straight to the
// panel's event filter. A derived fixture adds templates and compiled scripts on top of this.
class ScriptEditTest : public StarterScriptsTest
{
protected:
    void SetUp() override
    {
        StarterScriptsTest::SetUp();
        // Message prompts are answered with Ok, and each file prompt takes the next path off the
        // front of the queue. With the queue empty, a file prompt gets an empty text and stays
        // unaccepted, as if the user had cancelled. The queue is read when the prompt is asked, so
        // a test can fill it again between two clicks.
        prompts.answerFor = [this](const OVPrompt &prompt) {
            OVPromptAnswer reply;
            reply.button = QMessageBox::Ok;
            if (prompt.kind == OVPrompt::OpenFile || prompt.kind == OVPrompt::SaveFile) {
                reply.text = files.isEmpty() ? QString() : files.takeFirst();
                reply.accepted = !reply.text.isEmpty();
            }
            return reply;
        };
        // The browser has to exist first because the panel is given a pointer to it. TearDown goes
        // the other way round, panel before browser, and both before the base class takes down its
        // own state.
        browser = std::make_unique<OVScriptBrowser>();
        browser->setCore(core.get());
        panel = std::make_unique<OVScriptEdit>();
        panel->setCore(core.get(), browser.get());
        // The form belongs to the panel, so this pointer is only good for this panel and has to be
        // fetched again whenever a test builds a new one.
        ui = panel->form();
    }
    void TearDown() override
    {
        panel.reset();
        browser.reset();
        StarterScriptsTest::TearDown();
    }
    OVScriptEngine *engine() const { return core->scriptEngine(); }
    void show(OVScript *script)
    {
        browser->form()->scriptTreeWidget->setCurrentItem(browser->rowOfScript(script));
        // A failed ASSERT leaves only this helper, not the test that called it, so the calling
        // test goes on and may report further failures that follow from this one.
        ASSERT_EQ(browser->currentScript(), script);
    }
    // Runs the event loop until the function list's timer has fired (or two seconds passed).
    void waitForRefill()
    {
        QElapsedTimer clock;
        clock.start();
        // When no refill is pending, the loop is skipped at once. Running into the two-second
        // limit is no failure here; it shows up in whatever the test checks next.
        while (panel->functionTimer()->isActive() && clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    }
    QStringList functions() const
    {
        QStringList entries;
        for (int i = 0; i < ui->functionsComboBox->count(); ++i)
            entries << ui->functionsComboBox->itemText(i);
        return entries;
    }
    // The event is handed to the filter and not sent to the editor widget, so only the panel's own
    // reaction is seen. The result tells whether the filter swallowed the key: false means the
    // editor would still receive it.
    bool press(int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return panel->eventFilter(ui->scriptEdit, &event);
    }

    RecordingPrompts prompts;
    QStringList files;
    std::unique_ptr<OVScriptBrowser> browser;
    std::unique_ptr<OVScriptEdit> panel;
    Ui_OVScriptEdit *ui = nullptr;
};

TEST_F(ScriptEditTest, TheFormAndTheFirstScript)
{
    EXPECT_EQ(ui->splitter->orientation(), Qt::Vertical);
    EXPECT_TRUE(ui->infoTextEdit->isHidden());
    EXPECT_EQ(ui->importButton->toolTip(), QStringLiteral("Import Script"));
    EXPECT_EQ(ui->exportButton->toolTip(), QStringLiteral("Export Script"));
    EXPECT_EQ(ui->infoButton->toolTip(), QStringLiteral("Show Script Errors and Warnings"));
    EXPECT_EQ(panel->mode(), OVScriptEdit::ScriptMode);
    OVScript *shown = browser->currentScript();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(ui->scriptEdit->text(), shown->code());
    // Filling the editor changes its text just as typing does, so the panel must tell the two
    // apart; otherwise merely selecting a script would mark it as changed.
    EXPECT_FALSE(shown->isChanged()) << "showing is no edit";
    EXPECT_TRUE(ui->exportButton->isEnabled());
    waitForRefill();
    ASSERT_FALSE(functions().isEmpty());
    // The first entry is a placeholder and no declaration. This is why other tests ask for more
    // than one entry, or skip the first, when they mean real functions.
    EXPECT_EQ(functions().first(), QStringLiteral("<Select Symbol>"));
    ui->infoButton->click();
    EXPECT_FALSE(ui->infoTextEdit->isHidden());
}

// The main window's docks, the browser among them, go before its tabs.
TEST_F(ScriptEditTest, ABrowserThatGoesFirstLeavesNothingToWriteTo)
{
    OVScript *shown = browser->currentScript();
    const QString code = shown->code();
    browser.reset();
    // The panel must notice that the browser is gone and hold null, not a stale pointer. The
    // insertion and the Alt+Tab key that follow would both go through that pointer.
    EXPECT_EQ(panel->scriptBrowser(), nullptr);
    ui->scriptEdit->insertAt(QStringLiteral("x"), 0, 0);
    EXPECT_EQ(shown->code(), code);
    EXPECT_FALSE(press(Qt::Key_Tab, Qt::AltModifier));
    // The panel goes here, with its browser already destroyed, so that its destructor is covered
    // in that order too. The resets in TearDown then act on empty pointers and do nothing.
    panel.reset();
}

TEST_F(ScriptEditTest, EditsGoToTheScriptAndABurstRefillsTheListOnce)
{
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    show(stack);
    // Showing the script has started a refill of its own. It has to be over before counting
    // begins, or it could be mixed up with the one the edits cause.
    waitForRefill();
    int refills = 0;
    QObject::connect(panel->functionTimer(), &QTimer::timeout, [&refills] { ++refills; });
    // No events are processed between the five insertions, so the timer cannot fire in the middle
    // of the burst. The text reaches the script without waiting, as the next checks show; only the
    // list is put off until the single timeout.
    for (int i = 0; i < 5; ++i)
        ui->scriptEdit->insertAt(QStringLiteral(" "), 0, 0);
    EXPECT_EQ(stack->code(), ui->scriptEdit->text());
    EXPECT_TRUE(stack->isChanged());
    EXPECT_TRUE(browser->saveButton()->isEnabled());
    waitForRefill();
    EXPECT_EQ(refills, 1);
}

TEST_F(ScriptEditTest, AnExtensionIsEditedInPlaceAndEmptiesTheFunctionList)
{
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    show(stack);
    waitForRefill();
    // The list must hold real functions at this point, or finding it empty after the switch to the
    // extension would prove nothing.
    ASSERT_GT(functions().size(), 1);
    browser->activateTab(2);
    OVNLPExtension *extension = core->nlpExtensionEngine()->extensionAt(0);
    browser->form()->extensionTreeWidget->setCurrentItem(browser->rowOfExtension(extension));
    ASSERT_EQ(browser->currentExtension(), extension);
    EXPECT_EQ(panel->mode(), OVScriptEdit::ExtensionMode);
    EXPECT_EQ(ui->scriptEdit->text(), extension->code());
    // Checked without running the timer: the old script's functions must be gone as soon as the
    // extension is shown, not only after the next refill.
    EXPECT_TRUE(functions().isEmpty());
    EXPECT_FALSE(ui->exportButton->isEnabled());
    const QString before = extension->code();
    ui->scriptEdit->insertAt(QStringLiteral("x"), 0, 0);
    EXPECT_EQ(extension->code(), QStringLiteral("x") + before);
    EXPECT_TRUE(extension->isChanged());
    EXPECT_TRUE(browser->saveExtensionButton()->isEnabled());
    // The script was the last thing shown before the extension. Text typed now must reach the
    // extension alone, even though that script was current in the browser a moment ago.
    EXPECT_FALSE(stack->isChanged());
    // Keys for scripts do nothing here; the key still reaches the editor.
    EXPECT_FALSE(press(Qt::Key_S, Qt::MetaModifier));
    EXPECT_FALSE(stack->isChanged());
}

TEST_F(ScriptEditTest, DeclarationsAreFoundAfterLeadingBlanksOnly)
{
    const struct
    {
        const char *code;
        const char *declaration;
        int line;
    } cases[] = {
        {"int a;\nvoid run()\n{\n}", "void run()", 1},
        {"class C\n{\n    float size( int n )\n}", "float C::size(int)", 2},
        {"\tvoid run()\n", "void run()", -1},
        {"void\nrun()\n", "void run()", -1},
        // Plain text: the longer name declared first is taken for the shorter one.
        {"void runFast()\n{\n}\nvoid run()\n", "void run()", 0},
        {"", "void run()", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        ui->scriptEdit->setText(QString::fromLatin1(c.code));
        EXPECT_EQ(panel->getLineNumberOfFunctionDeclaration(QString::fromLatin1(c.declaration)),
            c.line);
    }
}

TEST_F(ScriptEditTest, FindWrapsWithoutRegardToCaseAndKeysActAsTheirTableSays)
{
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    show(stack);
    ui->scriptEdit->setText(QStringLiteral("alpha\nBETA\nbeta"));
    ui->scriptEdit->setCursorPosition(2, 4);
    ui->findEdit->setText(QStringLiteral("Beta"));
    int line = 0, index = 0;
    ui->scriptEdit->getCursorPosition(&line, &index);
    EXPECT_EQ(ui->scriptEdit->selectedText(), QStringLiteral("BETA")) << "wrapped to the start";
    EXPECT_EQ(line, 1);

    ui->findEdit->setText(QStringLiteral("alpha"));
    // The selection is cleared first, so that text found selected afterwards can only come from
    // the Meta+F key.
    ui->findEdit->deselect();
    EXPECT_FALSE(press(Qt::Key_F, Qt::MetaModifier));
    EXPECT_EQ(ui->findEdit->selectedText(), QStringLiteral("alpha"));

    // Meta+S saves only a changed script.
    ASSERT_TRUE(stack->isChanged());
    EXPECT_FALSE(press(Qt::Key_S, Qt::MetaModifier));
    EXPECT_FALSE(stack->isChanged());
    const QString saved = stack->code();

    // Meta+R runs only Generic scripts: a Tool script is left alone.
    OVScript *tool = new OVScript;
    tool->setType(OVScript::Tool);
    tool->setName(QStringLiteral("a tool"));
    // This text cannot compile, so an attempt to run it would be expected to leave a trace. The
    // test takes the empty list of prompts as the sign that nothing was run.
    tool->setCode(QStringLiteral("not code at all"));
    engine()->addScript(tool);
    browser->scriptUpdated(tool);
    ASSERT_EQ(browser->currentScript(), tool);
    EXPECT_FALSE(press(Qt::Key_R, Qt::MetaModifier));
    EXPECT_TRUE(prompts.asked.isEmpty());

    // Alt+Tab moves the browser's list on.
    QTreeWidgetItem *before = browser->form()->scriptTreeWidget->currentItem();
    EXPECT_FALSE(press(Qt::Key_Tab, Qt::AltModifier));
    EXPECT_NE(browser->form()->scriptTreeWidget->currentItem(), before);
    EXPECT_EQ(stack->code(), saved);
}

TEST_F(ScriptEditTest, AnExportedScriptImportsBackWholeOnlyWhenItsUuidIsFree)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    show(stack);
    const QString file = folder.filePath(QStringLiteral("stack.ovscript"));
    files = QStringList {file};
    ui->exportButton->click();
    ASSERT_TRUE(QFileInfo::exists(file));
    // The record of prompts grows through the whole test and is not cleared: index 0 is the
    // export's file prompt, 1 the first import's file prompt and 2 the refusal. That is why the
    // size goes from 1 to 3 with one more click.
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].title, QStringLiteral("Export Script"));
    EXPECT_EQ(prompts.asked[0].filter, QStringLiteral("Ovaldra Script (*.ovscript)"));
    // Export stores the full path of the file, while the import prompt further down must open in
    // the folder that holds it. Both buttons share this one setting.
    EXPECT_EQ(QSettings().value(QStringLiteral("lastScriptLocation")).toString(), file);

    // While the original is installed: refused, nothing added.
    const int count = engine()->scriptCount();
    files = QStringList {file};
    ui->importButton->click();
    ASSERT_EQ(prompts.asked.size(), 3);
    EXPECT_EQ(prompts.asked[1].title, QStringLiteral("Import Script"));
    EXPECT_EQ(prompts.asked[1].folder, folder.path()) << "the folder of the stored file";
    EXPECT_EQ(prompts.asked[2].title, QStringLiteral("Stack of Boxes Script"));
    EXPECT_EQ(prompts.asked[2].text,
        QStringLiteral("A script with the same UUID already exists in the Script Engine.\n\nOnly "
                       "one script with a given UUID can be installed at the same time."));
    EXPECT_EQ(prompts.asked[2].icon, QMessageBox::Critical);
    EXPECT_EQ(engine()->scriptCount(), count);

    // After the original went: the same script again, stored in the scripts folder.
    const QString uuid = stack->uuid();
    // Everything to be compared is copied before the script is deleted, because its pointer must
    // not be used after that.
    const QString name = stack->name(), className = stack->className(), code = stack->code(),
                  version = stack->version(), description = stack->description();
    const OVScript::ScriptType type = stack->type();
    engine()->deleteScript(stack);
    ASSERT_EQ(engine()->getScriptFromUuid(uuid), nullptr);
    files = QStringList {file};
    ui->importButton->click();
    OVScript *imported = engine()->getScriptFromUuid(uuid);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->name(), name);
    EXPECT_EQ(imported->className(), className);
    EXPECT_EQ(imported->code(), code);
    EXPECT_EQ(imported->version(), version);
    EXPECT_EQ(imported->description(), description);
    EXPECT_EQ(imported->type(), type);
    // Importing has to write the script to its place in the scripts folder as well as list it in
    // the engine; this checks the file on disk.
    EXPECT_TRUE(QFileInfo::exists(OVScriptFile::defaultPath(*imported)));
}

TEST_F(ScriptEditTest, UnreadableImportsAndFailedExportsAreRefusedAndChangeNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString junk = folder.filePath(QStringLiteral("junk.ovscript"));
    {
        // The inner scope closes the file, which puts its content on disk before the import reads
        // it.
        QFile out(junk);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("not a script");
    }
    const int count = engine()->scriptCount();
    files = QStringList {junk};
    ui->importButton->click();
    ASSERT_EQ(prompts.asked.size(), 2);
    EXPECT_EQ(prompts.asked[1].title, QStringLiteral("Import Script"));
    EXPECT_EQ(prompts.asked[1].text,
        QStringLiteral("The file \"%1\" holds no readable script.")
            .arg(QDir::toNativeSeparators(junk)));
    EXPECT_EQ(prompts.asked[1].icon, QMessageBox::Critical);
    EXPECT_EQ(engine()->scriptCount(), count);

    // Below a file, nothing can be written. A folder stored by another dialog is taken as the folder itself.
    QSettings().setValue(QStringLiteral("lastScriptLocation"), folder.path());
    const QString unwritable = junk + QStringLiteral("/x.ovscript");
    files = QStringList {unwritable};
    ui->exportButton->click();
    ASSERT_EQ(prompts.asked.size(), 4);
    // The prompt must start below the stored folder. If that folder were taken for a file, its
    // parent would be used instead and the path would not begin with the folder and a slash.
    EXPECT_TRUE(prompts.asked[2].folder.startsWith(folder.path() + QLatin1Char('/')));
    EXPECT_EQ(prompts.asked[3].title, QStringLiteral("Export Script"));
    EXPECT_EQ(prompts.asked[3].text,
        QStringLiteral("The script could not be written to \"%1\".")
            .arg(QDir::toNativeSeparators(unwritable)));
    EXPECT_EQ(QSettings().value(QStringLiteral("lastScriptLocation")).toString(), folder.path());
}

// ---------------------------------------------------------------------------------------------
// Templates and compiling

class ScriptEditTemplatesTest : public ScriptEditTest
{
protected:
    // The unsaved flag is cleared last, after the setters, so a flag found set later comes from
    // what the test did. The browser is not told about the new template: a test has to call
    // updateTemplateList before it can look for the row.
    LTTemplate *makeTemplate(const QString &name, LTTemplate::LTInstanceScriptMode script,
        LTTemplate::LTInstanceTextMode text)
    {
        LTTemplate *t = core->templateContainer()->createObjectTemplate(nullptr);
        t->setName(name);
        t->setInstanceScriptMode(script);
        t->setInstanceTextMode(text);
        t->setHasUnsavedChanges(false);
        return t;
    }
    // Searches the top-level rows only and returns null when no template has that name. Node-graph
    // scripts of adjectives sit one level lower, as children of the template's row.
    QTreeWidgetItem *templateRow(const QString &name) const
    {
        QTreeWidget *tree = browser->form()->templatesTreeWidget;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(0) == name)
                return tree->topLevelItem(i);
        }
        return nullptr;
    }
    void choose(QTreeWidgetItem *row)
    {
        // A null row stops this helper alone, and the browser keeps what it had current. Tests
        // therefore check the current template or attribute right after choosing.
        ASSERT_NE(row, nullptr);
        browser->activateTab(1);
        browser->form()->templatesTreeWidget->setCurrentItem(row);
    }
    // A listed script of that type and code, shown and its list refilled.
    OVScript *showCode(OVScript::ScriptType type, const QString &code)
    {
        auto *record = new OVScript;
        record->setType(type);
        record->setName(QStringLiteral("compiled"));
        record->setClassName(QStringLiteral("compiled"));
        record->setCode(code);
        engine()->addScript(record);
        browser->scriptUpdated(record);
        // EXPECT is used because the function returns a value, and ASSERT works only in functions
        // returning void. Each call adds one more script named "compiled", so the pointer, not the
        // name, tells which one is shown.
        EXPECT_EQ(browser->currentScript(), record);
        waitForRefill();
        return record;
    }
    // Counts how often the words "Script Error" stand in the errors pane, which can be read while
    // the pane is hidden. The pane is filled along with the function list, so the count is only
    // right after the refill has run.
    int errorsShown() const
    {
        return ui->infoTextEdit->toPlainText().count(QStringLiteral("Script Error"));
    }
};

TEST_F(ScriptEditTemplatesTest, AnEmptyInstanceScriptShowsTheDefaultUntilTheFirstKeystroke)
{
    LTTemplate *t = makeTemplate(
        QStringLiteral("Scripted"), LTTemplate::ScriptModeCreate, LTTemplate::TextModeNone);
    browser->updateTemplateList();
    choose(templateRow(QStringLiteral("Scripted")));
    ASSERT_EQ(browser->currentTemplate(), t);
    EXPECT_EQ(panel->mode(), OVScriptEdit::TemplateInstanceMode);
    EXPECT_EQ(ui->scriptEdit->text(),
        QStringLiteral("void instanceScript( Instance &instance, InstanceContext &context, "
                       "NodeGraph &graph )\n{\n\n}"));
    // The default is only displayed. Looking at a template must neither store it nor mark the
    // template as changed; the first keystroke stores the whole text, so the default plus "x" and
    // not "x" alone.
    EXPECT_TRUE(t->instanceScript().isEmpty());
    EXPECT_FALSE(t->hasUnsavedChanges());
    EXPECT_FALSE(ui->exportButton->isEnabled());
    // The last line is "}": typing after it.
    ui->scriptEdit->insertAt(QStringLiteral("x"), 3, 1);
    EXPECT_EQ(t->instanceScript(), OVScriptEdit::defaultInstanceScript() + QStringLiteral("x"));
    EXPECT_TRUE(t->hasUnsavedChanges());
    // Meta+R does nothing while a template is shown.
    EXPECT_FALSE(press(Qt::Key_R, Qt::MetaModifier));
    EXPECT_TRUE(prompts.asked.isEmpty());

    // A text-mode template: its text, and a list without even "<Select Symbol>".
    LTTemplate *texted = makeTemplate(
        QStringLiteral("Texted"), LTTemplate::ScriptModeNone, LTTemplate::TextModeCreate);
    texted->setInstanceText(QStringLiteral("a red box"));
    browser->updateTemplateList();
    choose(templateRow(QStringLiteral("Texted")));
    ASSERT_EQ(browser->currentTemplate(), texted);
    EXPECT_EQ(ui->scriptEdit->text(), QStringLiteral("a red box"));
    waitForRefill();
    EXPECT_TRUE(functions().isEmpty());
}

TEST_F(ScriptEditTemplatesTest, ANodeGraphEditChangesOnlyTheBrowsersAttribute)
{
    LTTemplate *t = makeTemplate(
        QStringLiteral("Wobbler"), LTTemplate::ScriptModeModify, LTTemplate::TextModeNone);
    LTAdjective *adjective = t->addAdjective();
    adjective->setName(QStringLiteral("wobbly"));
    QStringList uuids;
    // Both attributes have the same type and sit on the same adjective, so only their uuids tell
    // them apart. The first gets a value that must survive; the second stays empty and so shows
    // the default script.
    for (int i = 0; i < 2; ++i) {
        LTAttribute attribute(LTAttribute::NodeGraphScript);
        adjective->setAttribute(attribute);
        uuids << attribute.uuid();
    }
    adjective->setAttributeValue(uuids[0], QStringLiteral("nodeGraphScript"), QStringLiteral("kept"));
    browser->updateTemplateList();
    QTreeWidgetItem *row = templateRow(QStringLiteral("Wobbler"));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->childCount(), 2);
    // The order of the child rows is not relied on. The row is picked by the attribute uuid kept
    // in its data, and with two children it is the other one if the first does not match.
    QTreeWidgetItem *second = row->child(0)->data(0, Qt::UserRole + 1).toString() == uuids[1]
        ? row->child(0)
        : row->child(1);
    choose(second);
    ASSERT_EQ(browser->currentAttributeUuid(), uuids[1]);
    EXPECT_EQ(panel->mode(), OVScriptEdit::NodeGraphScriptMode);
    EXPECT_EQ(ui->scriptEdit->text(), OVScriptEdit::defaultNodeGraphScript());
    ui->scriptEdit->setText(QStringLiteral("void nodeGraphScript() {}"));
    EXPECT_EQ(adjective->attributeValue(uuids[1], QStringLiteral("nodeGraphScript")).toString(),
        QStringLiteral("void nodeGraphScript() {}"));
    EXPECT_EQ(adjective->attributeValue(uuids[0], QStringLiteral("nodeGraphScript")).toString(),
        QStringLiteral("kept"));
    EXPECT_TRUE(t->hasUnsavedChanges());
}

TEST_F(ScriptEditTemplatesTest, IncludeErrorsAndImportedDeclarations)
{
    // One error in an Include script is not shown; two are. A Generic script keeps one.
    const QString oneError = QStringLiteral("void f()\n{\n    nothingLikeThis();\n}\n");
    const QString twoErrors = QStringLiteral(
        "void f()\n{\n    nothingLikeThis();\n}\nvoid g()\n{\n    norThis();\n}\n");
    showCode(OVScript::Generic, oneError);
    ASSERT_EQ(errorsShown(), 1) << ui->infoTextEdit->toPlainText().toStdString();
    showCode(OVScript::Include, oneError);
    EXPECT_EQ(errorsShown(), 0);
    EXPECT_EQ(ui->infoTextEdit->toPlainText(), QString());
    showCode(OVScript::Include, twoErrors);
    EXPECT_EQ(errorsShown(), 2) << ui->infoTextEdit->toPlainText().toStdString();

    // With "#import", what the imports declare is not listed.
    OVScript *helpers = showCode(
        OVScript::Include, QStringLiteral("void helper() { }\nvoid otherHelper() { }\n"));
    // The import line finds the script by its name, so the rename from "compiled" has to come
    // before the importing script is shown and built.
    helpers->setName(QStringLiteral("Helpers"));
    showCode(OVScript::Generic,
        QStringLiteral("#import Helpers;\nvoid mine()\n{\n    helper();\n}\nvoid main()\n{\n}\n"));
    QStringList imported = functions();
    EXPECT_FALSE(imported.contains(QStringLiteral("void otherHelper()")));
    EXPECT_TRUE(imported.contains(QStringLiteral("void main()")));
    EXPECT_TRUE(imported.contains(QStringLiteral("void mine()")))
        << imported.join(QLatin1Char('|')).toStdString();
    // Skips the placeholder; each remaining entry must have a line in the editor's own text, which
    // a function coming only from the import would not.
    for (const QString &entry : imported.mid(1)) {
        EXPECT_NE(panel->getLineNumberOfFunctionDeclaration(entry), -1)
            << entry.toStdString();
    }
    // Without it every declaration is listed, also one that cannot be jumped to.
    showCode(OVScript::Generic, QStringLiteral("\tvoid tabbed()\n\t{\n\t}\nvoid main()\n{\n}\n"));
    ASSERT_TRUE(functions().contains(QStringLiteral("void tabbed()")))
        << functions().join(QLatin1Char('|')).toStdString();
    ui->scriptEdit->setCursorPosition(4, 0);
    ui->functionsComboBox->setCurrentText(QStringLiteral("void tabbed()"));
    int line = 0, index = 0;
    ui->scriptEdit->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 4);
    ui->functionsComboBox->setCurrentText(QStringLiteral("void main()"));
    ui->scriptEdit->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 3);
}

// Listing a template's functions builds its code, which runs the global initialisers: the code
// of a downloaded template is not built unless downloaded code is allowed.
TEST_F(ScriptEditTemplatesTest, ADownloadedTemplatesCodeIsNotBuiltForItsFunctions)
{
    // The global variable takes its value from say(), so building this code is enough to print
    // "ran", without any function being called by the test. The log thus tells whether a build
    // took place.
    const QString code = QStringLiteral(
        "bool ran = say();\nbool say()\n{\n    g_ctx.print( \"ran\" );\n    return true;\n}\n");
    struct Case
    {
        const char *name;
        bool adjective; // the code is an adjective's node-graph script, else the instance script
        bool downloaded;
    };
    const Case cases[] = {
        {"instance script", false, false},
        {"downloaded instance script", false, true},
        {"adjective script", true, false},
        {"downloaded adjective script", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        LTTemplate *t = makeTemplate(name, LTTemplate::ScriptModeCreate, LTTemplate::TextModeNone);
        if (c.adjective) {
            LTAdjective *adjective = t->addAdjective();
            adjective->setName(QStringLiteral("spoken"));
            LTAttribute attribute(LTAttribute::NodeGraphScript);
            adjective->setAttribute(attribute);
            adjective->setAttributeValue(attribute.uuid(), QStringLiteral("nodeGraphScript"), code);
        } else {
            t->setInstanceScript(code);
        }
        t->setHasUnsavedChanges(false);
        // The mark has to be set before the row is chosen, since choosing it shows the code and
        // starts the refill that would build it.
        if (c.downloaded)
            VEDoriro::ScriptConsent::markDownloaded(t->uuid());
        browser->updateTemplateList();
        QTreeWidgetItem *row = templateRow(name);
        ASSERT_NE(row, nullptr);
        choose(c.adjective ? row->child(0) : row);
        ASSERT_EQ(browser->currentTemplate(), t);
        ASSERT_EQ(panel->mode(),
            c.adjective ? OVScriptEdit::NodeGraphScriptMode : OVScriptEdit::TemplateInstanceMode);
        // Downloaded code is still shown in full. What is held back is the build, and with it the
        // list of functions.
        ASSERT_EQ(ui->scriptEdit->text(), code);
        waitForRefill();
        // All four cases share one engine and the loop does not clear its log. The second case
        // expects no "ran" although the first has printed it, so it also depends on the log being
        // emptied in between.
        EXPECT_EQ(engine()->textLog().contains(QStringLiteral("ran")), !c.downloaded)
            << engine()->textLog().toStdString();
        EXPECT_EQ(functions().contains(QStringLiteral("bool say()")), !c.downloaded)
            << functions().join(QLatin1Char('|')).toStdString();
        // The mark is kept by uuid apart from the template, so it is taken back here and does not
        // outlast the case.
        VEDoriro::ScriptConsent::forget(t->uuid());
    }
}

// With OVALDRA_SCREENSHOT_DIR set: the Scripts dock on its "WDSG Extensions" page
// (scriptBrowserExtensions.png) and the panel with a function list and its errors pane open
// (scriptEditor.png).
TEST_F(ScriptEditTemplatesTest, PicturesOfTheExtensionsPageAndThePanel)
{
    const QByteArray folder = qgetenv("OVALDRA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    if (!useGreySkin())
        GTEST_SKIP() << "no grey skin";
    QApplication::setStyle(new LTStyle(QStringLiteral("ovaldraMenubar")));
    const QDir shots(QString::fromLocal8Bit(folder));
    // Made again under the skin, which gives the buttons their pictures.
    panel.reset();
    browser = std::make_unique<OVScriptBrowser>();
    browser->setCore(core.get());
    panel = std::make_unique<OVScriptEdit>();
    panel->setCore(core.get(), browser.get());
    ui = panel->form();
    browser->activateTab(2);
    browser->resize(640, 545);
    browser->show();
    // Several rounds are run because handling one event can post others, such as layout and paint
    // requests, which should be done before the picture is taken.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // Saving does not create folders, so the named folder has to exist already or this check
    // fails.
    EXPECT_TRUE(browser->grab().save(shots.filePath(QStringLiteral("scriptBrowserExtensions.png"))));

    browser->activateTab(0);
    showCode(OVScript::Generic,
        QStringLiteral("void helper( int n )\n{\n    nothingLikeThis();\n}\n\nvoid main()\n{\n"
                       "    helper( 3 );\n}\n"));
    // A new panel starts with the errors pane hidden, so one click opens it for the picture.
    ui->infoButton->click();
    ui->functionsComboBox->showPopup();
    panel->resize(800, 500);
    panel->show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(panel->grab().save(shots.filePath(QStringLiteral("scriptEditor.png"))));
    ui->functionsComboBox->hidePopup();
}

} // namespace
