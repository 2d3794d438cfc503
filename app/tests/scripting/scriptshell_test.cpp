// The script shell: macro expansion on a table of its own (no widget), the start over the starter
// library's "Shell Basics" (the three paragraphs, the registered functions and macro), lines run
// against the scene with their echo, messages, updates and history, each line a module of its
// own, the history keys, the links of the output, and several shells on one core each seeing only
// their own runs.

#include "starterscripts.h"

#include "ovscriptshellwidget.h"
#include "ui_ovscriptshellwidget.h"

#include "ovcore.h"
#include "ovscriptengine.h"

#include "itracer.h"
#include "ltf_ngobject.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "ltu_params.h"
#include "ltui_paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUndoStack>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The paragraphs of the output, as plain text.
QStringList paragraphs(const OVScriptShellWidget &shell)
{
    QStringList texts;
    for (QTextBlock block = shell.form()->textEdit->document()->begin(); block.isValid();
         block = block.next())
        texts << block.text();
    return texts;
}

void runLine(OVScriptShellWidget &shell, const QString &line)
{
    shell.form()->lineEdit->setText(line);
    QTest::keyClick(shell.form()->lineEdit, Qt::Key_Return);
}

// The placing transform's height of an object graph: its last own transform node.
float positionZ(LTNodes::NodeGraph *graph)
{
    QList<LTNodes::Node *> transforms;
    graph->findNode(QStringLiteral("geometry.afftrans"), &transforms, false);
    EXPECT_FALSE(transforms.isEmpty());
    return transforms.isEmpty()
        ? -1000.0f
        : transforms.last()->paramContainer()->getFloatParam(QStringLiteral("position"), 2);
}

// Receives the file URLs handed to the desktop while it exists.
class DesktopFiles : public QObject
{
    Q_OBJECT

public:
    DesktopFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~DesktopFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Macro expansion

TEST(ScriptShellMacros, TheFirstRuleThatAppliesWins)
{
    // Names sort by code unit: "Raise Selection" < "sel int" < "sel string" < "up int".
    const QMap<QString, QString> macros {
        {QStringLiteral("Raise Selection"), QStringLiteral("moveSelected( 0, 0, 1 );")},
        {QStringLiteral("sel int"), QStringLiteral("selectIndex(int);")},
        {QStringLiteral("sel string"), QStringLiteral("selectNamed( \"string\" );")},
        {QStringLiteral("up int"), QStringLiteral("moveSelected( 0, 0, ( int ) );")},
    };
    struct Case
    {
        const char *line;
        const char *expected;
    };
    const Case cases[] = {
        // The whole line names a macro (letter case significant).
        {"Raise Selection", "moveSelected( 0, 0, 1 );"},
        {"raise selection", "raise selection"},
        // ";" at the end: never expanded, even when the rest names a macro.
        {"Raise Selection;", "Raise Selection;"},
        {"sel 4;", "sel 4;"},
        // A number after a prefix shared by an int and a string macro takes the int one, "(int"
        // becoming "(" and the number as written.
        {"sel 7", "selectIndex(7);"},
        {"sel 07", "selectIndex(07);"},
        {"sel -2", "selectIndex(-2);"},
        // Every occurrence of the prefix is taken out before the test.
        {"sel sel 3", "selectIndex(3);"},
        // A word takes the string one; its quotes are dropped.
        {"sel chair", "selectNamed( \"chair\" );"},
        {"sel \"red chair\"", "selectNamed( \"red chair\" );"},
        // The prefix test ignores case, its removal does not: "SEL 7" stays whole, is no number
        // and goes to the string macro.
        {"SEL 7", "selectNamed( \"SEL 7\" );"},
        // "( int" becomes "( " and the number.
        {"up 2", "moveSelected( 0, 0, ( 2 ) );"},
        // An int macro with no string macro beside it lets a word through unchanged.
        {"up x", "up x"},
        {"up", "up"},
        {"listObjects()", "listObjects()"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(OVScriptShellWidget::expandMacro(QString::fromUtf8(c.line), macros),
            QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(
        OVScriptShellWidget::expandMacro(QStringLiteral("sel 7"), {}), QStringLiteral("sel 7"));
}

// ---------------------------------------------------------------------------------------------
// The shell over the starter scripts

class ScriptShell : public StarterScriptsTest
{
protected:
    void SetUp() override
    {
        StarterScriptsTest::SetUp();
        if (HasFatalFailure())
            return;
        shell.setCore(core.get());
    }

    void TearDown() override
    {
        shell.setCore(nullptr);
        StarterScriptsTest::TearDown();
    }

    // Loads a box into the scene through a line and returns its object.
    LTNGObject *loadBox()
    {
        const int before = userObjects().size();
        runLine(shell, QStringLiteral("g_ctx.rootGraph().loadObjectTemplate( \"box\" );"));
        const QList<LTNGObject *> objects = userObjects();
        EXPECT_EQ(objects.size(), before + 1);
        return objects.size() == before + 1 ? objects.last() : nullptr;
    }

    OVScriptShellWidget shell;
};

TEST_F(ScriptShell, StartWritesItsParagraphsAndListsWhatShellBasicsRegisters)
{
    const QString path = OVScriptShellWidget::documentationPath();
    EXPECT_EQ(path,
        QFileInfo(QDir(resourcesPath()).filePath(QStringLiteral("scriptapi_html/index.html")))
            .absoluteFilePath());
    EXPECT_EQ(paragraphs(shell).join(QLatin1Char('|')).toStdString(),
        "Global Variable: ScriptContext &g_ctx. See Script Documentation.|"
        "All functions in include files are directly accessible.|---");
    EXPECT_TRUE(shell.form()->textEdit->toHtml().contains(
        QStringLiteral("href=\"%1\"").arg(path.toHtmlEscaped())));
    EXPECT_FALSE(shell.form()->textEdit->openLinks());

    QTreeWidget *functions = shell.form()->functionsTreeWidget;
    ASSERT_EQ(functions->topLevelItemCount(), 2);
    EXPECT_EQ(functions->topLevelItem(0)->text(0), QStringLiteral("listObjects()"));
    EXPECT_EQ(functions->topLevelItem(0)->data(0, Qt::UserRole).toString(),
        QStringLiteral("Prints the name of every object of the scene, one a line."));
    EXPECT_EQ(functions->topLevelItem(1)->text(0),
        QStringLiteral("moveSelected( float x, float y, float z )"));
    EXPECT_EQ(functions->topLevelItem(1)->data(0, Qt::UserRole).toString(),
        QStringLiteral("Moves every selected object by x, y and z."));
    EXPECT_EQ(functions->currentItem(), functions->topLevelItem(0));
    EXPECT_EQ(shell.form()->plainTextEdit->toPlainText(),
        QStringLiteral("Prints the name of every object of the scene, one a line."));

    QTreeWidget *macros = shell.form()->macrosTreeWidget;
    ASSERT_EQ(macros->topLevelItemCount(), 1);
    EXPECT_EQ(macros->topLevelItem(0)->text(0), QStringLiteral("Raise Selection"));
    EXPECT_EQ(macros->topLevelItem(0)->data(0, Qt::UserRole).toString(),
        QStringLiteral("moveSelected( 0, 0, 1 );"));
    EXPECT_EQ(shell.macros().value(QStringLiteral("Raise Selection")),
        QStringLiteral("moveSelected( 0, 0, 1 );"));
    macros->setCurrentItem(macros->topLevelItem(0));
    EXPECT_EQ(
        shell.form()->plainTextEdit->toPlainText(), QStringLiteral("moveSelected( 0, 0, 1 );"));
    // The side panel of a pane's shell is hidden until asked for.
    EXPECT_FALSE(shell.shellInfoVisible());
}

TEST_F(ScriptShell, ResetGivesTheSameListsAndKeepsTheHistory)
{
    runLine(shell, QStringLiteral("// one"));
    shell.resetShell();
    EXPECT_EQ(paragraphs(shell).size(), 3);
    EXPECT_EQ(shell.form()->functionsTreeWidget->topLevelItemCount(), 2);
    EXPECT_EQ(shell.form()->macrosTreeWidget->topLevelItemCount(), 1);
    EXPECT_EQ(shell.form()->functionsTreeWidget->currentItem(),
        shell.form()->functionsTreeWidget->topLevelItem(0));
    EXPECT_EQ(shell.history(), QStringList {QStringLiteral("// one")});
    QTest::keyClick(shell.form()->lineEdit, Qt::Key_Up);
    EXPECT_EQ(shell.form()->lineEdit->text(), QStringLiteral("// one"));
}

TEST_F(ScriptShell, ListObjectsPrintsTheObjectsOfTheScene)
{
    LTNGObject *box = loadBox();
    ASSERT_NE(box, nullptr);
    runLine(shell, QStringLiteral("listObjects();"));
    const QStringList texts = paragraphs(shell);
    const int echo = texts.lastIndexOf(QStringLiteral("listObjects();"));
    ASSERT_GE(echo, 0);
    EXPECT_TRUE(texts.mid(echo + 1).contains(box->nodeGraph()->name()))
        << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(texts.filter(QStringLiteral("Script Error")).size(), 0);
}

TEST_F(ScriptShell, RaiseSelectionMovesTheSelectionUpByOne)
{
    LTNGObject *box = loadBox();
    ASSERT_NE(box, nullptr);
    core->setSelectedObject(box);
    const float start = positionZ(box->nodeGraph());
    QSignalSpy executed(&shell, &OVScriptShellWidget::scriptExecuted);
    runLine(shell, QStringLiteral("Raise Selection"));
    EXPECT_NEAR(positionZ(box->nodeGraph()), start + 1.0f, 1e-5);
    EXPECT_EQ(executed.size(), 1);
    // The history keeps the line as typed, not its expansion; the echo shows it so too.
    EXPECT_EQ(shell.history().last(), QStringLiteral("Raise Selection"));
    EXPECT_TRUE(paragraphs(shell).contains(QStringLiteral("Raise Selection")));
    EXPECT_TRUE(shell.form()->lineEdit->text().isEmpty());
}

// Every line drops the undo history and the manipulator first; only a line that ran through
// brings the scene up to date (the objects it made reach the object list).
TEST_F(ScriptShell, OnlyALineThatRanThroughUpdatesTheScene)
{
    core->undoStack()->push(new QUndoCommand(QStringLiteral("before")));
    core->setToolMode(LTOVNodes::MoveMode);
    const int updates = host.callCount(QStringLiteral("dynamicObjectSettingsFor"));
    runLine(shell, QString());
    EXPECT_EQ(core->undoStack()->count(), 0);
    EXPECT_EQ(core->toolMode(), LTOVNodes::SelectMode);
    EXPECT_GT(host.callCount(QStringLiteral("dynamicObjectSettingsFor")), updates);
    EXPECT_EQ(shell.history(), QStringList {QString()});

    struct Case
    {
        const char *line;
        bool compileError;
    };
    const Case failing[] = {
        {"foo(", true},
        // A run-time exception after a change: the box graph stays, unlisted.
        {"g_ctx.rootGraph().loadObjectTemplate( \"box\" ); NodeGraph@ none = null; "
         "none.name();",
            false},
    };
    for (const Case &c : failing) {
        SCOPED_TRACE(c.line);
        const int objects = userObjects().size();
        const int calls = host.callCount(QStringLiteral("dynamicObjectSettingsFor"));
        const int history = shell.history().size();
        QSignalSpy executed(&shell, &OVScriptShellWidget::scriptExecuted);
        runLine(shell, QString::fromUtf8(c.line));
        EXPECT_EQ(host.callCount(QStringLiteral("dynamicObjectSettingsFor")), calls);
        EXPECT_EQ(userObjects().size(), objects);
        EXPECT_EQ(shell.history().size(), history + 1);
        EXPECT_EQ(executed.size(), 1);
        const QStringList errors = paragraphs(shell).filter(QStringLiteral("Script Error"));
        if (c.compileError) {
            ASSERT_FALSE(errors.isEmpty());
            EXPECT_TRUE(errors.last().startsWith(QStringLiteral("Script Error. Shell Command: ")))
                << errors.last().toStdString();
        }
    }
}

TEST_F(ScriptShell, ADeclarationDoesNotSurviveItsLine)
{
    runLine(shell, QStringLiteral("int shellValue = 4; g_ctx.print( \"value \" + shellValue );"));
    EXPECT_TRUE(paragraphs(shell).contains(QStringLiteral("value 4")));
    EXPECT_TRUE(paragraphs(shell).filter(QStringLiteral("Script Error")).isEmpty());
    runLine(shell, QStringLiteral("g_ctx.print( \"value \" + shellValue );"));
    EXPECT_EQ(paragraphs(shell).filter(QStringLiteral("Script Error")).size(), 1);
}

// The echo is rich text: the typed line shows as typed, whatever markup characters it holds.
TEST_F(ScriptShell, TheEchoShowsTheLineAsTyped)
{
    for (const char *line : {"// a < b", "// <b>bold</b>", "// x && y > z", "// plain"}) {
        SCOPED_TRACE(line);
        runLine(shell, QString::fromUtf8(line));
        EXPECT_EQ(paragraphs(shell).last(), QString::fromUtf8(line));
    }
    EXPECT_TRUE(shell.form()->textEdit->toHtml().contains(QStringLiteral("// plain")));
}

TEST_F(ScriptShell, TheHistoryKeysWalkThroughTheLinesRun)
{
    // Up on an empty history leaves the line and the position alone.
    shell.form()->lineEdit->setText(QStringLiteral("typed"));
    QTest::keyClick(shell.form()->lineEdit, Qt::Key_Up);
    EXPECT_EQ(shell.form()->lineEdit->text(), QStringLiteral("typed"));
    EXPECT_EQ(shell.historyPosition(), 0);

    for (const char *line : {"// one", "// two", "// three"})
        runLine(shell, QString::fromUtf8(line));
    struct Case
    {
        QList<Qt::Key> keys;
        const char *shown;
        int position;
    };
    const Case cases[] = {
        {{Qt::Key_Up}, "// three", 1},
        {{Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}, "// one", 3},
        // Beyond the oldest the oldest stays.
        {{Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}, "// one", 3},
        {{Qt::Key_Up, Qt::Key_Up, Qt::Key_Down}, "// three", 1},
        // Down from the newest clears the line and ends browsing.
        {{Qt::Key_Up, Qt::Key_Down}, "", 0},
        // Down while not browsing clears the line too.
        {{Qt::Key_Down}, "", 0},
    };
    for (const Case &c : cases) {
        // Back to not browsing, with something typed.
        while (shell.historyPosition() != 0)
            QTest::keyClick(shell.form()->lineEdit, Qt::Key_Down);
        shell.form()->lineEdit->setText(QStringLiteral("typed"));
        for (Qt::Key key : c.keys)
            QTest::keyClick(shell.form()->lineEdit, key);
        EXPECT_EQ(shell.form()->lineEdit->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(shell.historyPosition(), c.position);
    }

    // A run does not reset the position: the next Up goes on from there.
    QTest::keyClick(shell.form()->lineEdit, Qt::Key_Up);
    QTest::keyClick(shell.form()->lineEdit, Qt::Key_Up);
    runLine(shell, QStringLiteral("// four"));
    EXPECT_EQ(shell.historyPosition(), 2);
    // Four lines now, position 3: the second oldest.
    QTest::keyClick(shell.form()->lineEdit, Qt::Key_Up);
    EXPECT_EQ(shell.form()->lineEdit->text(), QStringLiteral("// two"));
}

// Only the documentation folder's own files are handed to the desktop: a script can print an
// anchor to any file.
TEST_F(ScriptShell, OnlyLinksIntoTheDocumentationAreOpened)
{
    DesktopFiles desktop;
    const QString page = OVScriptShellWidget::documentationPath();
    ASSERT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
    const QString outside = QDir(resourcesPath()).filePath(QStringLiteral("quickstart.html"));
    ASSERT_TRUE(QFileInfo(outside).isFile());
    const QString escaping = resourcesPath() + QStringLiteral("/scriptapi_html/../quickstart.html");
    for (const QString &target : {outside, escaping, QStringLiteral("/bin/sh"),
             QStringLiteral("index.html"), resourcesPath() + QStringLiteral("/scriptapi_html"),
             resourcesPath() + QStringLiteral("/scriptapi_html_other/index.html")}) {
        SCOPED_TRACE(target.toStdString());
        emit shell.form()->textEdit->anchorClicked(QUrl(target));
        EXPECT_TRUE(desktop.urls.isEmpty());
    }
    emit shell.form()->textEdit->anchorClicked(QUrl(page));
    ASSERT_EQ(desktop.urls.size(), 1);
    EXPECT_EQ(QFileInfo(desktop.urls.first().toLocalFile()).canonicalFilePath(),
        QFileInfo(page).canonicalFilePath());
}

TEST_F(ScriptShell, EachShellOnACoreSeesOnlyItsOwnRuns)
{
    OVScriptShellWidget other;
    other.setCore(core.get());
    const QStringList before = paragraphs(other);
    runLine(shell, QStringLiteral("g_ctx.print( \"mine\" );"));
    EXPECT_TRUE(paragraphs(shell).contains(QStringLiteral("mine")));
    runLine(shell, QStringLiteral("foo("));
    EXPECT_FALSE(paragraphs(shell).filter(QStringLiteral("Script Error")).isEmpty());
    EXPECT_EQ(paragraphs(other), before);
    // Messages of the engine outside a line (another window's run) reach no shell.
    const QStringList mine = paragraphs(shell);
    emit core->scriptEngine()->textMessageAdded(QStringLiteral("elsewhere"));
    emit core->scriptEngine()->errorMessageAdded(QStringLiteral("elsewhere"));
    EXPECT_EQ(paragraphs(shell), mine);
    EXPECT_EQ(paragraphs(other), before);
    other.setCore(nullptr);
}

#include "scriptshell_test.moc"
