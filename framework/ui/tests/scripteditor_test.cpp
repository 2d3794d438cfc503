// The script editor offscreen under the test skin (data/styles.xml: the strip's palette colours
// #7a0001..#7a0003, the current-line colour #7a0004): the line-number strip's width and
// painting, cursor placement by line and column, and the current-line highlight.

#include "ltui_scripteditor.h"
#include "ltui_scripthighlighter.h"
#include "ltui_styleconfig.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>

#include <functional>
#include <utility>
#include <vector>

namespace {

// The skin is loaded once, before the first test of the suite, and the tests share it through the
// style store. The colours they expect come from it, so a test that changes a stored value has to
// put it back before it ends.
class ScriptEditorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }
};

// Every cursorPositionChanged(line, column) the editor emits.
struct EmitRecorder
{
    // The connected lambda writes through this, and the connection lasts as long as the editor. A
    // recorder must therefore stay where it was built, neither copied nor moved, while the editor
    // can still emit.
    explicit EmitRecorder(LTScriptEditor *editor)
    {
        // The signal is overloaded, so QOverload picks the form that carries line and column. The
        // call is direct within one thread, so a position is in the list as soon as the move that
        // caused it returns.
        QObject::connect(editor, QOverload<int, int>::of(&LTScriptEditor::cursorPositionChanged),
            [this](int line, int column) { emitted.emplace_back(line, column); });
    }
    std::vector<std::pair<int, int>> emitted;
};

// The lines are joined without a trailing newline, which would add an empty block: 3 gives
// "x\nx\nx", which is three blocks.
QString linesText(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("x");
    return lines.join(QLatin1Char('\n'));
}

// The left viewport margin, as the viewport's offset inside the contents rectangle.
int leftMargin(const LTScriptEditor &editor)
{
    // Both rectangles are in the editor's own coordinates, so the frame's width cancels out and
    // only the margin kept free for the strip remains.
    return editor.viewport()->geometry().left() - editor.contentsRect().left();
}

void placeCursor(LTScriptEditor &editor, int position)
{
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(position);
    // textCursor() hands out a copy, so the move takes effect only once the cursor is set back.
    editor.setTextCursor(cursor);
}

TEST_F(ScriptEditorTest, StripWidthFollowsLineCount)
{
    LTScriptEditor editor(nullptr);
    editor.resize(300, 200);
    // Before the first show the strip counts as not visible.
    EXPECT_EQ(editor.lineNumberAreaWidth(), 0);
    editor.show();
    ASSERT_TRUE(editor.areLineNumbersVisible());

    // The width is that of max(1000, 10 x lines) in the editor's font.
    const std::vector<std::pair<int, QString>> cases = {
        {1, QStringLiteral("1000")},
        {99, QStringLiteral("1000")},
        {100, QStringLiteral("1000")},
        {999, QStringLiteral("9990")},
        {1000, QStringLiteral("10000")},
    };
    // One editor goes through all the cases, so each also checks that the strip adapts when the
    // text is replaced.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        editor.setPlainText(linesText(c.first));
        // The expected width rests on the line count, so a wrong count would make the checks below
        // meaningless.
        ASSERT_EQ(editor.blockCount(), c.first);
        // The second value is the number as text. 99 lines give 990, which is below the floor, so
        // 1000 is measured; 999 lines give 9990, which is above it.
        const int expected = editor.fontMetrics().horizontalAdvance(c.second);
        EXPECT_EQ(editor.lineNumberAreaWidth(), expected);
        EXPECT_EQ(leftMargin(editor), expected);
        // repaint() paints at once instead of queueing, so the strip is checked after a paint
        // without running the event loop.
        editor.viewport()->repaint();
        auto *strip = editor.findChild<LTScriptEditorLineNumberArea *>();
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->width(), expected);
        EXPECT_EQ(strip->sizeHint(), QSize(expected, 0));
    }

    editor.setLineNumbersVisible(false);
    EXPECT_FALSE(editor.areLineNumbersVisible());
    EXPECT_EQ(editor.lineNumberAreaWidth(), 0);
    EXPECT_EQ(leftMargin(editor), 0);
    editor.setLineNumbersVisible(true);
    // The text still has the 1000 lines of the last case, hence 10 x 1000 = 10000.
    EXPECT_EQ(leftMargin(editor),
        editor.fontMetrics().horizontalAdvance(QStringLiteral("10000")));
}

TEST_F(ScriptEditorTest, CursorPlacementByLineAndColumn)
{
    // Line 1 has 12 characters, line 2 four, line 3 three.
    const QString threeLines = QStringLiteral("abcdefghijkl\nabcd\nxyz");
    const QString fourLines = QStringLiteral("abcdefghijkl\nabcd\nxyz\nw");
    struct Case
    {
        const char *name;
        QString text;
        int startPosition;
        std::function<void(LTScriptEditor &)> move;
        int line;
        int column;
    };
    const std::vector<Case> cases = {
        {"position 3,1", threeLines, 2, [](LTScriptEditor &e) { e.setCursorPosition(3, 1); }, 3,
            1},
        {"position 0,0", threeLines, 15, [](LTScriptEditor &e) { e.setCursorPosition(0, 0); }, 1,
            1},
        {"position 2,3", threeLines, 0, [](LTScriptEditor &e) { e.setCursorPosition(2, 3); }, 2,
            3},
        {"position 2,500 ends line 2", threeLines, 0,
            [](LTScriptEditor &e) { e.setCursorPosition(2, 500); }, 2, 5},
        {"position 3,500 on the last line stays", threeLines, 2,
            [](LTScriptEditor &e) { e.setCursorPosition(3, 500); }, 1, 3},
        {"position past the last line stays", threeLines, 14,
            [](LTScriptEditor &e) { e.setCursorPosition(9, 1); }, 2, 2},
        {"line 2 from column 10 ends line 2", fourLines, 9,
            [](LTScriptEditor &e) { e.setCursorLineNumber(2); }, 2, 5},
        {"line 3 from column 2 keeps the column", threeLines, 1,
            [](LTScriptEditor &e) { e.setCursorLineNumber(3); }, 3, 2},
        {"line 3 from column 10, last line too short, stays", threeLines, 9,
            [](LTScriptEditor &e) { e.setCursorLineNumber(3); }, 1, 10},
        {"line past the last line stays", threeLines, 9,
            [](LTScriptEditor &e) { e.setCursorLineNumber(4); }, 1, 10},
        {"column 500 ends line 2", threeLines, 13,
            [](LTScriptEditor &e) { e.setCursorColumnNumber(500); }, 2, 5},
        {"column 3 on line 3", threeLines, 18,
            [](LTScriptEditor &e) { e.setCursorColumnNumber(3); }, 3, 3},
        {"column 500 on the last line stays", threeLines, 18,
            [](LTScriptEditor &e) { e.setCursorColumnNumber(500); }, 3, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor for each case keeps the cursor of one case from reaching the next. It is
        // never shown, so placement has to work without a visible widget.
        LTScriptEditor editor(nullptr);
        editor.setPlainText(c.text);
        placeCursor(editor, c.startPosition);
        c.move(editor);
        EXPECT_EQ(editor.cursorLineNumber(), c.line);
        EXPECT_EQ(editor.cursorColumnNumber(), c.column);
        // The line must also be readable by name through Qt's property system, with the same value
        // as the getter.
        EXPECT_EQ(editor.property("cursorLineNumber").toInt(), c.line);
    }
}

TEST_F(ScriptEditorTest, HighlightFollowsCursorAndEmitsPosition)
{
    LTScriptEditor editor(nullptr);
    editor.setPlainText(QStringLiteral("one\ntwo\nthree"));
    editor.show();
    // Connecting only after the text is set and the editor shown leaves just the two moves below
    // in the list.
    EmitRecorder recorder(&editor);

    editor.moveCursor(QTextCursor::Down);
    editor.moveCursor(QTextCursor::Right);
    const std::vector<std::pair<int, int>> expected = {{2, 1}, {2, 2}};
    EXPECT_EQ(recorder.emitted, expected);

    // Without a colour of its own the highlight takes the skin's.
    const QList<QTextEdit::ExtraSelection> selections = editor.extraSelections();
    ASSERT_EQ(selections.size(), 1);
    EXPECT_EQ(selections.first().format.background(), QBrush(QColor(0x7a, 0x00, 0x04)));
    EXPECT_TRUE(selections.first().format.property(QTextFormat::FullWidthSelection).toBool());
    EXPECT_EQ(selections.first().cursor.blockNumber(), 1);
    EXPECT_FALSE(selections.first().cursor.hasSelection());

    // An own colour replaces it; setting the same colour again does nothing.
    recorder.emitted.clear();
    editor.setLineHighlightColor(QColor(1, 2, 3));
    editor.setLineHighlightColor(QColor(1, 2, 3));
    // The first call renews the highlight and emits although the cursor has not moved; the second
    // adds nothing, so the count stays at 1.
    EXPECT_EQ(recorder.emitted.size(), 1u);
    ASSERT_EQ(editor.extraSelections().size(), 1);
    EXPECT_EQ(editor.extraSelections().first().format.background(), QBrush(QColor(1, 2, 3)));
}

TEST_F(ScriptEditorTest, CurrentLineHighlightedSetterOnlyActsOnChange)
{
    LTScriptEditor editor(nullptr);
    editor.show();
    EmitRecorder recorder(&editor);
    EXPECT_TRUE(editor.isCurrentLineHighlighted());

    editor.setCurrentLineHighlighted(true);
    EXPECT_TRUE(recorder.emitted.empty());
    // The flag is on from the start, but the highlight is built only on a cursor move or a real
    // change of a setting. Setting true again is neither, so there is still no selection.
    EXPECT_TRUE(editor.extraSelections().isEmpty());

    editor.setCurrentLineHighlighted(false);
    const std::vector<std::pair<int, int>> once = {{1, 1}};
    EXPECT_EQ(recorder.emitted, once);
    EXPECT_TRUE(editor.extraSelections().isEmpty());

    editor.setCurrentLineHighlighted(true);
    // The list was not cleared, so the 2 counts switching off and switching on.
    EXPECT_EQ(recorder.emitted.size(), 2u);
    EXPECT_EQ(editor.extraSelections().size(), 1);
}

TEST_F(ScriptEditorTest, ReadOnlyEditorDropsHighlightAndStillEmits)
{
    LTScriptEditor editor(nullptr);
    editor.setPlainText(QStringLiteral("one\ntwo"));
    editor.show();
    editor.moveCursor(QTextCursor::Down);
    ASSERT_EQ(editor.extraSelections().size(), 1);

    EmitRecorder recorder(&editor);
    editor.setReadOnly(true);
    // The slot is called by name, which succeeds only if the meta-object knows it. In the same
    // thread it has finished when the call returns.
    ASSERT_TRUE(QMetaObject::invokeMethod(&editor, "highlightCurrentLine"));
    EXPECT_TRUE(editor.extraSelections().isEmpty());
    const std::vector<std::pair<int, int>> once = {{2, 1}};
    // One entry in all: the list covers both setReadOnly() and the slot, and the position is sent
    // even though the highlight is dropped.
    EXPECT_EQ(recorder.emitted, once);
}

// With neither an own nor a skin colour there is nothing to paint: no highlight, rather than a
// black band from the invalid colour.
TEST_F(ScriptEditorTest, NoColourAnywhereDrawsNoHighlight)
{
    const QString key = QStringLiteral("LTScriptEditor.lineHighlightColor");
    LTStyleConfig *store = LTStyleConfig::instance();
    // The store outlives this test, so the skin's value is kept and put back below. The checks in
    // between are EXPECTs, which carry on after a failure; an ASSERT would return early and leave
    // later tests without the colour.
    const QVariant skinColour = store->value<QVariant>(key);
    store->add(key, QVariant::fromValue(QColor()));

    LTScriptEditor editor(nullptr);
    editor.setPlainText(QStringLiteral("one\ntwo"));
    editor.show();
    EmitRecorder recorder(&editor);
    editor.moveCursor(QTextCursor::Down);
    EXPECT_TRUE(editor.extraSelections().isEmpty());
    EXPECT_EQ(recorder.emitted.size(), 1u);

    store->add(key, skinColour);
    // Once the skin has a colour again the next move shows it.
    editor.moveCursor(QTextCursor::Up);
    EXPECT_EQ(editor.extraSelections().size(), 1);
}

TEST_F(ScriptEditorTest, StripPaintsGreyWithBlackNumbersAndBaseTurnsGrey)
{
    LTScriptEditor editor(nullptr);
    QPalette red = editor.palette();
    // Red is neither the skin's colour nor the grey expected below, so the later check can pass
    // only if Base was really replaced.
    red.setColor(QPalette::Base, QColor(255, 0, 0));
    editor.setPalette(red);
    editor.setPlainText(QStringLiteral("first\nsecond"));
    editor.resize(240, 160);
    editor.show();
    QApplication::processEvents();

    // The strip's Show event replaces the Base colour.
    EXPECT_EQ(editor.palette().color(QPalette::Base), QColor(0xa0, 0xa0, 0xa4));
    // The strip's palette comes from the skin, but its painting ignores it.
    EXPECT_EQ(editor.lineNumberAreaPalette().color(QPalette::Window), QColor(0x7a, 0x00, 0x01));

    const QImage image = renderWidget(&editor);
    auto *strip = editor.findChild<LTScriptEditorLineNumberArea *>();
    ASSERT_NE(strip, nullptr);
    const QRect area = strip->geometry();
    // An empty strip would leave the loops below with no pixels to count.
    ASSERT_GT(area.width(), 0);
    // Below the two numbers the strip is plain dark grey.
    EXPECT_EQ(pixelColour(image, QPoint(area.left() + 1, area.bottom() - 2)),
        QColor(0x80, 0x80, 0x80));
    int black = 0;
    int skinWindow = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = pixelColour(image, QPoint(x, y));
            // The comparison adds 1 for a match and 0 otherwise. Smoothed glyph edges give mixed
            // shades, so only some pixels need to be pure black.
            black += colour == QColor(0, 0, 0);
            skinWindow += colour == QColor(0x7a, 0x00, 0x01);
        }
    }
    EXPECT_GT(black, 0);
    EXPECT_EQ(skinWindow, 0);

    ASSERT_TRUE(QDir().mkpath(QStringLiteral("test-artifacts")));
    const QString path =
        QDir::current().filePath(QStringLiteral("test-artifacts/script-editor.png"));
    EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

TEST_F(ScriptEditorTest, DefaultsAndHighlighterCopy)
{
    LTScriptEditor editor(nullptr);
    EXPECT_EQ(editor.name(), QStringLiteral("Untitled.js"));
    EXPECT_EQ(editor.tabStopDistance(), 20.0);
    EXPECT_TRUE(editor.isAutoIndentationEnabled());
    EXPECT_EQ(editor.indentationWidth(), 2);
    // An invalid colour stands for no colour of its own, the state in which the highlight falls
    // back to the skin.
    EXPECT_FALSE(editor.lineHighlightColor().isValid());
    ASSERT_NE(editor.highlighter(), nullptr);
    EXPECT_EQ(editor.highlighter()->document(), editor.document());

    // The editor keeps its own highlighter and copies the other's formats into it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString organization = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    // A default-built QSettings finds its store by these two names, so they are set before the
    // first one is built, as is the path into the temporary folder. The old names are put back
    // because the whole process shares them.
    QCoreApplication::setOrganizationName(QStringLiteral("OvaldraTest"));
    QCoreApplication::setApplicationName(QStringLiteral("ScriptEditorTest"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    {
        QSettings settings;
        settings.clear();
        settings.setValue(QStringLiteral("LTScriptHighlighter::font"),
            QVariant::fromValue(QFont(QStringLiteral("Courier"), 9)));
        QTextCharFormat format;
        format.setForeground(QBrush(QColor(7, 8, 9)));
        // The format is stored as its base class QTextFormat, the type QVariant has built-in
        // support for.
        settings.setValue(QStringLiteral("LTScriptHighlighter::functionFormat"),
            QVariant::fromValue<QTextFormat>(format));
    }
    QTextDocument otherDocument;
    auto *other = new LTScriptHighlighter(&otherDocument);
    other->loadFromSettings();
    // Clearing comes after the load, so the formats can now come only from the other highlighter.
    // It also has to precede the return of the old names, or it would clear a different store.
    QSettings().clear();
    QCoreApplication::setOrganizationName(organization);
    QCoreApplication::setApplicationName(application);

    LTScriptHighlighter *own = editor.highlighter();
    editor.setHighlighter(other);
    // The same pointer as before shows that only the formats were taken over; the highlighter also
    // stays attached to the editor's document.
    EXPECT_EQ(editor.highlighter(), own);
    EXPECT_EQ(own->document(), editor.document());
    EXPECT_EQ(own->font().family(), QStringLiteral("Courier"));
    EXPECT_EQ(own->functionFormat().foreground(), QBrush(QColor(7, 8, 9)));
}

} // namespace
