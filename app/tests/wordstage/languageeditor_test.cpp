/*
 * Checks the language editor through its widgets: the texts and order of its tabs and title bars,
 * the stored auto-render choice, and what a click on the process button does. The fixture's
 * makeEditor builds the core, tools form and editor, so stored settings and extension files must
 * exist before that call. Form tests make the editor in SetUp; the others make it in the test
 * body, where they can prepare storage or rebuild it. Results are read from widgets, recorded
 * prompts, the settings and the fake host's call counts.
 */
#include "languageeditortestsupport.h"

#include "ui_ovlanguageeditor.h"

#include "ovnlpextensionengine.h"
#include "ovnlpinstancegraph.h"

#include "ltui_colorfield.h"
#include "ltui_scripteditor.h"
#include "ltui_titlebar.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QFrame>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUuid>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using LanguageEditorTest::Fixture;

// The widgets of a title bar's row, in order (spacers and separators left out: the row's
// separators are plain frames).
QList<QWidget *> rowWidgets(LTTitleBar *bar)
{
    QList<QWidget *> widgets;
    QLayout *row = bar->layout();
    // A bar without a layout ends the loop at once and gives an empty list. Spacer items have no
    // widget, so the null check drops them.
    for (int i = 0; row && i < row->count(); ++i) {
        QWidget *widget = row->itemAt(i)->widget();
        // QLabel derives from QFrame, so this test rejects labels along with the separators; the
        // branch below puts them back. Without it the "Title:" label would be missing from the
        // language bar's row.
        if (widget && !widget->inherits("QFrame"))
            widgets.append(widget);
        else if (widget && qobject_cast<QLabel *>(widget))
            widgets.append(widget);
    }
    return widgets;
}

// The kinds of a title bar's row items, in order: "spacer", "button" (a tool button), "separator"
// (a plain frame) or "widget".
QString rowKinds(LTTitleBar *bar)
{
    QStringList kinds;
    QLayout *row = bar->layout();
    for (int i = 0; row && i < row->count(); ++i) {
        QLayoutItem *item = row->itemAt(i);
        QWidget *widget = item->widget();
        // The spacer check comes first because a spacer's widget is null. The separator check
        // compares the exact meta-object instead of casting, since a cast to QFrame would also
        // match a QLabel; a label therefore ends up as "widget".
        if (item->spacerItem())
            kinds.append(QStringLiteral("spacer"));
        else if (qobject_cast<QToolButton *>(widget))
            kinds.append(QStringLiteral("button"));
        else if (widget && widget->metaObject() == &QFrame::staticMetaObject)
            kinds.append(QStringLiteral("separator"));
        else
            kinds.append(QStringLiteral("widget"));
    }
    return kinds.join(QLatin1Char(' '));
}

// The editor already exists when a test body starts, so a test that must write settings or
// extension files beforehand can't use this class.
class LanguageEditorFormTest : public Fixture
{
protected:
    void SetUp() override { makeEditor(); }
};

TEST_F(LanguageEditorFormTest, ThreeTabsOverTheLanguageTabsWorkArea)
{
    Ui_OVLanguageEditor *form = editor->form();
    EXPECT_EQ(editor->objectName(), QStringLiteral("OVLanguageEditor"));
    // Fatal, because the checks on single tabs below mean nothing with another number of tabs.
    ASSERT_EQ(form->tabWidget->count(), 3);
    EXPECT_EQ(form->tabWidget->tabText(0), QStringLiteral("Language Editor"));
    EXPECT_EQ(form->tabWidget->tabText(1), QStringLiteral("Extension Editor"));
    EXPECT_EQ(form->tabWidget->tabText(2), QStringLiteral("Available Language"));
    EXPECT_EQ(form->tabWidget->currentIndex(), 0);
    EXPECT_EQ(form->availableLanguageStackedWidget->currentWidget(), form->nlpWidget);
    EXPECT_EQ(form->languageStackedWidget->currentIndex(), 1);
    EXPECT_EQ(editor->editor(), form->languageEdit);
    EXPECT_TRUE(form->itemInfoEdit->isReadOnly());
    EXPECT_EQ(form->titleBar->maximumHeight(), 27);
    EXPECT_EQ(form->languageTreeWidget->columnWidth(0), 200);
    EXPECT_EQ(tools->extensionTreeWidget->columnWidth(0), 140);
    EXPECT_EQ(tools->extensionTreeWidget->columnWidth(1), 110);
    EXPECT_EQ(tools->extensionTreeWidget->columnWidth(2), 50);
    // The code editor is set up for the script language.
    EXPECT_NE(form->extensionEdit->lexer(), nullptr);

    // Each row ties a colour field to the label beside it, so a swapped pair fails on the colour
    // or the text. The fields must be disabled: they explain the colours and take no input.
    const struct
    {
        LTColorField *field;
        QLabel *label;
        const char *colour;
        const char *text;
    } legend[] = {{form->nounColorField, form->label, "#61402e", "Noun"},
        {form->adjectiveColorField, form->label_2, "#7f6500", "Adjective"},
        {form->materialColorField, form->label_3, "#2b6d22", "Material"},
        {form->extensionColorField, form->label_4, "#48226e", "Extension"}};
    for (const auto &entry : legend) {
        // The checks in this loop share their line numbers, so the trace names the failing legend
        // entry.
        SCOPED_TRACE(entry.text);
        EXPECT_FALSE(entry.field->isEnabled());
        EXPECT_EQ(entry.field->color(), QColor(QLatin1String(entry.colour)));
        EXPECT_EQ(entry.label->text(), QLatin1String(entry.text));
    }
}

TEST_F(LanguageEditorFormTest, TheTabSwitchesTheToolsPage)
{
    // The last tab is entered once from tab 1 and once from tab 0. A single visit would also pass
    // if that tab always chose page 1; expecting page 1 the first time and page 0 the second
    // proves that the page is kept.
    QTabWidget *tabs = editor->form()->tabWidget;
    EXPECT_EQ(tools->toolsStackedWidget->currentIndex(), 0);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(tools->toolsStackedWidget->currentIndex(), 1);
    // "Available Language" leaves the tools where they were.
    tabs->setCurrentIndex(2);
    EXPECT_EQ(tools->toolsStackedWidget->currentIndex(), 1);
    tabs->setCurrentIndex(0);
    EXPECT_EQ(tools->toolsStackedWidget->currentIndex(), 0);
    tabs->setCurrentIndex(2);
    EXPECT_EQ(tools->toolsStackedWidget->currentIndex(), 0);
}

TEST_F(LanguageEditorFormTest, TheSixExtensionButtonsInTheirTitleBar)
{
    // The table's order matters: the loop copies the buttons into expectedOrder, which is then
    // compared with the row from left to right.
    const struct
    {
        QToolButton *button;
        const char *text;
        const char *toolTip;
    } buttons[] = {{editor->addExtensionButton(), "Add Extension", "Add Extension"},
        {editor->removeExtensionButton(), "Remove Extension", "Remove Extension"},
        {editor->saveExtensionButton(), "Save", "Save Extension"},
        {editor->uploadExtensionButton(), "Upload", "Upload Extension"},
        {editor->diffExtensionButton(), "Compare", "Compare with Database Version"},
        {editor->revertExtensionButton(), "Revert", "Revert to Database Version"}};
    QList<QWidget *> expectedOrder;
    for (const auto &entry : buttons) {
        SCOPED_TRACE(entry.text);
        // Stops the test before the null button would be dereferenced below.
        ASSERT_NE(entry.button, nullptr);
        EXPECT_EQ(entry.button->text(), QLatin1String(entry.text));
        EXPECT_EQ(entry.button->toolTip(), QLatin1String(entry.toolTip));
        // The grey skin has every one of the six pictures.
        EXPECT_FALSE(entry.button->icon().isNull());
        expectedOrder.append(entry.button);
    }
    // This comparison ignores separators and spacers, so the string check after it is needed to
    // fix where the groups begin and end.
    EXPECT_EQ(rowWidgets(tools->extensionEditTitleBar), expectedOrder);
    // Two separators: after Remove and after Upload.
    EXPECT_EQ(rowKinds(tools->extensionEditTitleBar),
        QStringLiteral("spacer button button separator button button separator button button "
                       "spacer"));
}

TEST_F(LanguageEditorFormTest, TheLanguageTitleBarAndTheFocusOrder)
{
    LTTitleBar *bar = editor->form()->titleBar;
    const QList<QWidget *> row = rowWidgets(bar);
    // Fatal, because the lines below index row[0] to row[6].
    ASSERT_EQ(row.size(), 7);
    EXPECT_EQ(qobject_cast<QLabel *>(row[0])->text(), QStringLiteral("Title:"));
    EXPECT_EQ(row[1], editor->titleEdit());
    EXPECT_EQ(row[2], editor->processButton());
    EXPECT_EQ(row[3], editor->autoRenderBox());
    EXPECT_EQ(row[4], editor->uploadToWordstageButton());
    EXPECT_EQ(row[5], editor->addToBrowserButton());
    EXPECT_EQ(row[6], editor->replaceInBrowserButton());
    // Thirteen items: the seven widgets above, four separators and two outer spacers. The label,
    // title field and auto-render box count as "widget", the other four as "button".
    EXPECT_EQ(rowKinds(bar),
        QStringLiteral("spacer widget widget separator button separator widget separator button "
                       "separator button button spacer"));

    // The process button shows only its icon.
    QToolButton *process = editor->processButton();
    EXPECT_TRUE(process->text().isEmpty());
    EXPECT_FALSE(process->icon().isNull());
    EXPECT_EQ(process->toolTip(), QStringLiteral("Process Language"));
    EXPECT_EQ(process->iconSize(), QSize(40, 18));
    EXPECT_EQ(process->maximumHeight(), 22);
    EXPECT_EQ(editor->autoRenderBox()->text(), QStringLiteral("Auto Render"));
    EXPECT_EQ(editor->autoRenderBox()->toolTip(),
        QStringLiteral("Auto-Start Rendering after Text Processing"));
    EXPECT_EQ(editor->uploadToWordstageButton()->toolTip(),
        QStringLiteral("Uploads the text to Wordstage"));
    EXPECT_EQ(editor->addToBrowserButton()->toolTip(), QStringLiteral("Add to Local Browser"));
    EXPECT_TRUE(editor->replaceInBrowserButton()->isEnabled());

    // The help button reports the language tab's tag.
    QSignalSpy help(bar, &LTTitleBar::activeHelpTag);
    // Invoked by name through the meta-object, so the test needs no access to the help button
    // itself. The call is direct in the same thread, and the spy has its entry when the next line
    // runs.
    QMetaObject::invokeMethod(bar, "helpRequested");
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help.first().first().toString(), QStringLiteral("Wordstage How to"));

    Ui_OVLanguageEditor *form = editor->form();
    // The process button sits between the title field and the auto-render box in the row, yet the
    // focus chain goes straight from one to the other.
    EXPECT_EQ(form->itemInfoEdit->nextInFocusChain(), editor->titleEdit());
    EXPECT_EQ(editor->titleEdit()->nextInFocusChain(), editor->autoRenderBox());
    EXPECT_EQ(editor->autoRenderBox()->nextInFocusChain(), form->languageEdit);
}

// The auto-render box remembers its state from one editor to the next.
TEST_F(Fixture, AutoRenderIsStoredWhenTheEditorGoes)
{
    makeEditor();
    // With no stored value the box starts checked. The stored flag has the opposite sense of the
    // box: unchecked is saved as true, checked as false.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("AutoRenderingDeactivated")));
    EXPECT_TRUE(editor->autoRenderBox()->isChecked());
    editor->autoRenderBox()->setChecked(false);
    // The value is read only after the editor is destroyed, since that is when it has to be
    // stored. The settings sandbox belongs to the fixture and outlives both editors.
    destroyEditor();
    EXPECT_TRUE(QSettings().value(QStringLiteral("AutoRenderingDeactivated")).toBool());

    makeEditor();
    EXPECT_FALSE(editor->autoRenderBox()->isChecked());
    editor->autoRenderBox()->setChecked(true);
    destroyEditor();
    EXPECT_FALSE(QSettings().value(QStringLiteral("AutoRenderingDeactivated")).toBool());
}

// Processing as the language editor does it: at least ten extensions, then a new scene with the
// report in the tools form, and a render when asked for and a Raytracing pane is there.
class LanguageEditorProcessingTest : public Fixture
{
protected:
    // Writes count noun-modifier extensions into the storage folder and makes the editor.
    void makeEditorWithExtensions(int count)
    {
        // Each file gets its own identifier, name and word, so no two extensions coincide; a count
        // of 10 writes "modifier 0" to "modifier 9".
        for (int i = 0; i < count; ++i) {
            CoreTest::writeExtensionFile(storagePath(),
                QUuid::createUuid().toString(), QStringLiteral("modifier %1").arg(i),
                QStringLiteral("NLPExtension_modifier_%1").arg(i),
                OVNLPExtension::NounModifier, {QStringLiteral("zzword%1").arg(i)});
        }
        makeEditor();
        // Confirms that the core loaded every file, so the tests on either side of the minimum
        // start from the exact number. A failure here leaves only this helper, not the calling
        // test.
        ASSERT_EQ(core->nlpExtensionEngine()->extensionCount(), count);
    }
    void process() { editor->processButton()->click(); }
};

TEST_F(LanguageEditorProcessingTest, NineExtensionsAreNotEnough)
{
    // Nine is the highest count that is still refused; the next test uses ten, the lowest that is
    // accepted.
    makeEditorWithExtensions(9);
    // Marker text: finding it unchanged at the end shows that a refused run doesn't touch the
    // output.
    tools->languageOutput->setPlainText(QStringLiteral("earlier report"));
    process();
    ASSERT_EQ(prompts.asked.size(), 1);
    const OVPrompt &prompt = prompts.asked.first();
    EXPECT_EQ(prompt.icon, QMessageBox::Critical);
    EXPECT_EQ(prompt.title, QStringLiteral("Not Enough Language Extensions Installed"));
    EXPECT_EQ(prompt.text,
        QStringLiteral("There are currently not enough Language (NLP) Extensions Installed.\n\n"
                       "Please install the currently available Extensions before using "
                       "Wordstage."));
    EXPECT_EQ(prompt.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(host.callCount(QStringLiteral("newScene")), 0);
    EXPECT_EQ(tools->languageOutput->toPlainText(), QStringLiteral("earlier report"));
}

TEST_F(LanguageEditorProcessingTest, TenExtensionsProcessIntoANewSceneWithTheReportBesideTheTools)
{
    makeEditorWithExtensions(10);
    // No text has been entered, so the report counts 0 tokens. Only its beginning is compared;
    // what follows "in " is left open.
    process();
    EXPECT_TRUE(prompts.titles().isEmpty()) << prompts.titles().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(host.callCount(QStringLiteral("newScene")), 1);
    EXPECT_TRUE(tools->languageOutput->toPlainText().startsWith(
        QStringLiteral("0 tokens processed in ")));
}

TEST_F(LanguageEditorProcessingTest, AutoRenderNeedsTheBoxAndARaytracingPane)
{
    const struct
    {
        const char *name;
        bool checked;
        // 11 is the Raytracing pane; 7 stands for a pane of another type.
        int paneType;
        int renders;
    } cases[] = {{"checked with a Raytracing pane", true, 11, 1},
        {"unchecked with a Raytracing pane", false, 11, 0},
        {"checked without a Raytracing pane", true, 7, 0}};
    // Called for the ten extension files, which stay in the storage folder and are loaded again by
    // each case's core. The editor it makes is dropped in the first pass of the loop.
    makeEditorWithExtensions(10);
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        destroyEditor();
        CoreTest::FakeCoreHost caseHost;
        // makeEditor sets the preview on the fixture's own host only, so a host passed in needs it
        // set here.
        caseHost.preview = &preview;
        caseHost.addPane(entry.paneType);
        makeEditor(&caseHost);
        // Set in every case, because the box starts from the state the previous editor stored:
        // after the unchecked case, the third editor would otherwise begin unchecked.
        editor->autoRenderBox()->setChecked(entry.checked);
        process();
        EXPECT_EQ(caseHost.callCount(QStringLiteral("startRendering")), entry.renders);
        // The core holds a pointer to caseHost, which dies at the end of this pass; leaving the
        // cleanup to TearDown would destroy the core after its host.
        destroyEditor();
    }
}

} // namespace
