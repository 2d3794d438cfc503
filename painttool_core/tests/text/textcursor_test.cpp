// The text cursor over a text value: the key table, clamping, the character boxes that place
// the caret (checked against the font's metrics and the rendered ink) and the blink.

#include "texttestsupport.h"

#include "base/text.h"
#include "text/textcursor.h"

#include <QFontMetrics>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// One row of the key table: the string and insertion point before the key, the event to send, and
// both again afterwards.
struct KeyCase
{
    const char *name;
    const char *before;
    int position;
    int key;
    Qt::KeyboardModifiers modifiers;
    // The characters the event carries, separate from its key code. Control with A carries "\x01",
    // which must not reach the string.
    const char *keyText;
    const char *after;
    int expectedPosition;
};

class CursorFixture : public ::testing::Test
{
protected:
    // Fills the text before handing it to the cursor, because attaching places the insertion point
    // at the end of the string as it is then. A negative position keeps that end. The alignment is
    // not touched, so a test may set it beforehand.
    void attach(const QString &string, int position = -1)
    {
        text.setText(string);
        text.setFont(testFont());
        text.setPosition(QPoint(10, 20));
        cursor.setText(&text);
        if (position >= 0)
            cursor.setPos(position);
    }

    // Declared before the cursor, which holds its address; members are destroyed in reverse order,
    // so the text outlives the cursor.
    Text text;
    TextCursor cursor;
};

} // namespace

TEST_F(CursorFixture, KeysEditTheStringAtTheInsertionPoint)
{
    // Shift and keypad modifiers let the event's characters through, while Control and Alt block
    // them. Return carries "\r" but stores "\n". Backspace moves the insertion point back, as
    // "abc" at 2 becomes "ac" at 1, whereas Delete leaves it in place.
    const KeyCase cases[] = {
        {"backspace at the start", "abc", 0, Qt::Key_Backspace, Qt::NoModifier, "", "abc", 0},
        {"backspace inside", "abc", 2, Qt::Key_Backspace, Qt::NoModifier, "", "ac", 1},
        {"delete at the end", "abc", 3, Qt::Key_Delete, Qt::NoModifier, "", "abc", 3},
        {"delete inside", "abc", 1, Qt::Key_Delete, Qt::NoModifier, "", "ac", 1},
        {"left at the start", "abc", 0, Qt::Key_Left, Qt::NoModifier, "", "abc", 0},
        {"right at the end", "abc", 3, Qt::Key_Right, Qt::NoModifier, "", "abc", 3},
        {"left with shift", "abc", 2, Qt::Key_Left, Qt::ShiftModifier, "", "abc", 1},
        {"shift and a letter", "abc", 1, Qt::Key_A, Qt::ShiftModifier, "A", "aAbc", 2},
        {"a plain letter", "abc", 3, Qt::Key_D, Qt::NoModifier, "d", "abcd", 4},
        {"a keypad digit", "ab", 1, Qt::Key_5, Qt::KeypadModifier, "5", "a5b", 2},
        {"shift alone", "abc", 1, Qt::Key_Shift, Qt::ShiftModifier, "", "abc", 1},
        {"return", "ab", 1, Qt::Key_Return, Qt::NoModifier, "\r", "a\nb", 2},
        {"shift and return", "ab", 2, Qt::Key_Return, Qt::ShiftModifier, "\r", "ab\n", 3},
        {"escape", "abc", 1, Qt::Key_Escape, Qt::NoModifier, "\x1b", "abc", 1},
        {"tab", "abc", 1, Qt::Key_Tab, Qt::NoModifier, "\t", "abc", 1},
        {"control and a letter", "abc", 1, Qt::Key_A, Qt::ControlModifier, "\x01", "abc", 1},
        {"alt and a letter", "abc", 1, Qt::Key_B, Qt::AltModifier, "b", "abc", 1},
    };
    for (const KeyCase &item : cases) {
        SCOPED_TRACE(item.name);
        // Each row starts from a fresh string and position, so rows do not depend on one another
        // and can be reordered.
        attach(QString::fromLatin1(item.before), item.position);
        QKeyEvent event = keyEvent(item.key, item.modifiers, QString::fromLatin1(item.keyText));
        cursor.keyPressEvent(&event);
        EXPECT_EQ(text.text(), QString::fromLatin1(item.after));
        EXPECT_EQ(cursor.pos(), item.expectedPosition);
    }
    // Without an event nothing happens.
    cursor.keyPressEvent(nullptr);
}

TEST_F(CursorFixture, AttachingGoesToTheEndAndPositionsAreClamped)
{
    attach(QStringLiteral("four"));
    EXPECT_EQ(cursor.text(), &text);
    EXPECT_EQ(cursor.pos(), 4);
    // Attaching null is ignored: the cursor keeps the text it had.
    cursor.setText(nullptr);
    EXPECT_EQ(cursor.text(), &text);
    // With four characters the valid insertion points are 0 to 4, the end included, so -5 becomes
    // 0 and 9 becomes 4.
    const QList<QPair<int, int>> cases = {{-5, 0}, {2, 2}, {4, 4}, {9, 4}};
    for (const auto &item : cases) {
        cursor.setPos(item.first);
        EXPECT_EQ(cursor.pos(), item.second) << item.first;
    }
    // Starts from 4, where the last row of the loop left the cursor. Three to the left gives 1,
    // and ten to the right would be 11 but stops at 4.
    cursor.moveLeft(3);
    EXPECT_EQ(cursor.pos(), 1);
    cursor.moveRight(10);
    EXPECT_EQ(cursor.pos(), 4);
}

TEST_F(CursorFixture, SettingThePositionHidesTheCaretAtTheOldPlace)
{
    attach(QStringLiteral("ab"));
    // Connected after attaching, so the count starts at zero whatever the attachment emitted.
    // Argument 0 of the signal is the caret's image and argument 1 its rectangle.
    QSignalSpy drawn(&cursor, &TextCursor::drawCursor);
    cursor.redrawCursor();
    cursor.redrawCursor();
    ASSERT_EQ(drawn.count(), 2);
    // Hidden first (the phase starts hidden), then shown in opaque black.
    const QImage hidden = drawn.at(0).at(0).value<QImage>();
    const QImage shown = drawn.at(1).at(0).value<QImage>();
    EXPECT_EQ(hidden.width(), 1);
    EXPECT_EQ(qAlpha(hidden.pixel(0, 0)), 0);
    EXPECT_EQ(shown.pixel(0, shown.height() / 2), qRgba(0, 0, 0, 255));
    const QRect endRect = drawn.at(1).at(1).toRect();

    // The signal must carry the old rectangle with a transparent image. A receiver that draws only
    // what it is sent would otherwise keep a stale caret at the end of the text.
    cursor.setPos(0);
    ASSERT_EQ(drawn.count(), 3);
    EXPECT_EQ(drawn.at(2).at(1).toRect(), endRect);
    EXPECT_EQ(qAlpha(drawn.at(2).at(0).value<QImage>().pixel(0, 0)), 0);
    // The next blink shows the caret at the new place, left of the first glyph.
    cursor.redrawCursor();
    const QRect startRect = drawn.at(3).at(1).toRect();
    EXPECT_EQ(qAlpha(drawn.at(3).at(0).value<QImage>().pixel(0, 0)), 255);
    // The caret stands one pixel outside the text's box: the fixture puts the text at x = 10, so
    // the caret is at x = 9.
    EXPECT_EQ(startRect.left(), text.rect().left() - 1);
    EXPECT_LT(startRect.left(), endRect.left());
}

TEST_F(CursorFixture, AfterReturnTheCaretIsOneLineHighAtTheNewLinesStart)
{
    attach(QStringLiteral("ab"), 1);
    // The event has no characters of its own here, so the line break must come from the key code
    // alone: "ab" at 1 becomes "a\nb" at 2.
    QKeyEvent event = keyEvent(Qt::Key_Return);
    cursor.keyPressEvent(&event);
    ASSERT_EQ(cursor.pos(), 2);
    QSignalSpy drawn(&cursor, &TextCursor::drawCursor);
    cursor.redrawCursor();
    ASSERT_EQ(drawn.count(), 1);
    const QRect caret = drawn.at(0).at(1).toRect();
    const QFontMetrics metrics(testFont());
    EXPECT_EQ(caret.width(), 1);
    EXPECT_EQ(caret.height(), metrics.height());
    EXPECT_EQ(caret.left(), text.rect().left() - 1);
    // The caret's bottom row is the second line's.
    const int twoLines = metrics.boundingRect(QRect(), int(text.alignment()), "a\n").height();
    // QRect::bottom() is inclusive, hence the -1: a top of 20 and a height of 60 end at row 79.
    EXPECT_EQ(caret.bottom(), text.rect().top() + twoLines - 1);
    EXPECT_GT(caret.top(), text.rect().top());
}

TEST_F(CursorFixture, AnEmptyTextHasAOneLineBoxAndClicksChangeNothing)
{
    attach(QString());
    const QRect box = cursor.lastCharserRect(0);
    EXPECT_EQ(box.height(), QFontMetrics(testFont()).height());
    QSignalSpy drawn(&cursor, &TextCursor::drawCursor);
    // The text stands at (10, 20), so the last point lies outside its box while the others are
    // taken from the box itself.
    for (const QPoint &point : {text.rect().center(), text.rect().topLeft(), QPoint(0, 0)}) {
        cursor.moveCursor(point);
        EXPECT_EQ(cursor.pos(), 0);
    }
    // A click that leaves the insertion point where it was must not trigger a redraw.
    EXPECT_EQ(drawn.count(), 0);
}

TEST_F(CursorFixture, AClickPicksTheBoxUnderItButNeverTheEnd)
{
    // The box of insertion point n is that of the character before it, ending where the caret
    // of n stands; the box of 0 has no width.
    attach(QStringLiteral("abcd"));
    EXPECT_EQ(cursor.lastCharserRect(0).width(), 0);
    for (int index = 1; index < 4; ++index) {
        // Back to 0 before each click, so that reaching the index proves the click moved the
        // cursor.
        cursor.setPos(0);
        cursor.moveCursor(cursor.lastCharserRect(index).center());
        EXPECT_EQ(cursor.pos(), index);
    }
    // The last character's box is that of the end, which a click never chooses.
    cursor.setPos(2);
    cursor.moveCursor(cursor.lastCharserRect(4).center());
    EXPECT_EQ(cursor.pos(), 2);
    cursor.moveCursor(text.rect().bottomRight() + QPoint(50, 50));
    EXPECT_EQ(cursor.pos(), 2);
    // Boxes follow one another along the line, each as high as the line.
    const int line = QFontMetrics(testFont()).height();
    for (int index = 1; index <= 4; ++index) {
        EXPECT_EQ(cursor.lastCharserRect(index).height(), line);
        // Right edges must strictly grow, since they are where the carets of successive insertion
        // points stand.
        EXPECT_GT(cursor.lastCharserRect(index).right(), cursor.lastCharserRect(index - 1).right());
    }
}

TEST_F(CursorFixture, TheCaretOfACentredThirdLineStandsLeftOfThatLine)
{
    text.setAlignment(Qt::Alignment(132));
    attach(QStringLiteral("a much wider line\nab\nmedium line"));
    // The first line has 17 characters, so the breaks are at 17 and 20 and the third line starts
    // at insertion point 21.
    const int thirdStart = text.text().lastIndexOf(QLatin1Char('\n')) + 1;
    cursor.setPos(thirdStart);
    QSignalSpy drawn(&cursor, &TextCursor::drawCursor);
    cursor.redrawCursor();
    ASSERT_EQ(drawn.count(), 1);
    const QRect caret = drawn.at(0).at(1).toRect();

    const QImage image = text.toImage();
    const int line = QFontMetrics(testFont()).height();
    const Ink second = inkOfRows(image, line, 2 * line - 1);
    const Ink third = inkOfRows(image, 2 * line, 3 * line - 1);
    ASSERT_TRUE(second.any() && third.any());
    // Ink columns count from the image's left edge, the caret from the canvas origin; subtracting
    // the text's left edge makes them comparable.
    const int caretColumn = caret.left() - text.rect().left();
    // Just left of the third line's first ink (a glyph's bearing is a pixel or two)...
    EXPECT_LT(caretColumn, third.left);
    EXPECT_GE(caretColumn, third.left - 4);
    // ...and far from where the narrower second line starts.
    EXPECT_LT(caretColumn, second.left - 4);
    // In the third line's rows.
    EXPECT_GE(caret.top() - text.rect().top(), 2 * line - 1);
}

TEST_F(CursorFixture, TheBlinkRunsOnlyWhileActivated)
{
    attach(QStringLiteral("blink"));
    QSignalSpy drawn(&cursor, &TextCursor::drawCursor);
    cursor.setActivated(true);
    EXPECT_TRUE(cursor.isActivated());
    // wait() returns as soon as a signal arrives, so the extra 1500 ms cost time only on a slow
    // machine.
    ASSERT_TRUE(drawn.wait(TextCursor::BLINK_INTERVAL + 1500));
    cursor.setActivated(false);
    EXPECT_FALSE(cursor.isActivated());
    // Counted after deactivation, so a final redraw made while switching off is not mistaken for a
    // blink.
    const int count = drawn.count();
    // Waits longer than one interval, so a timer that was still running would have fired by then.
    EXPECT_FALSE(drawn.wait(TextCursor::BLINK_INTERVAL + 300));
    EXPECT_EQ(drawn.count(), count);
}
