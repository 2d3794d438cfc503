// The rich-text document on its canvas: editing keys, the framed rendering, its size and the
// painter paths of its blocks, and the clipboard reader.

#include "texttestsupport.h"

#include "text/textdocument.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

// Calls the handler directly, so neither a window nor keyboard focus is needed and the edit is
// complete on return.
void type(TextDocument &document, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
    const QString &text = QString())
{
    QKeyEvent event = keyEvent(key, modifiers, text);
    document.keyPressEvent(&event);
}

// Sends one event per character with an unknown key code, so only the event's text can cause the
// insertion.
void typeString(TextDocument &document, const QString &string)
{
    for (const QChar character : string)
        type(document, Qt::Key_unknown, Qt::NoModifier, QString(character));
}

} // namespace

TEST(TextDocumentModel, ANewDocumentIsEmptyOnATransparentCanvas)
{
    TextDocument document(QSize(60, 40));
    EXPECT_EQ(document.parent(), nullptr);
    EXPECT_TRUE(document.toPlainText().isEmpty());
    EXPECT_EQ(document.cursorPosition(), 0);
    EXPECT_EQ(document.canvasSize(), QSize(60, 40));
    EXPECT_EQ(document.canvas().size(), QSize(60, 40));
    // A pixel in the middle of the canvas, away from where an empty document would have its text.
    EXPECT_EQ(qAlpha(document.canvas().pixel(30, 20)), 0);
    EXPECT_EQ(document.border().style(), Qt::DotLine);
    EXPECT_EQ(document.border().color(), QColor(0, 0, 0, 255));
    EXPECT_TRUE(document.isCursorVisible());
    const QSize layout = document.documentLayout()->documentSize().toSize();
    // One pixel more than the layout in each direction, the same margin that the rendered image
    // has around its frame.
    EXPECT_EQ(document.size(), layout + QSize(1, 1));
}

TEST(TextDocumentModel, KeysEditAndMoveWithoutSelecting)
{
    struct Step
    {
        // The expected string and position describe the document after the step, not before it.
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *text;
        const char *expected;
        int position;
    };
    TextDocument document(QSize(200, 60));
    typeString(document, QStringLiteral("one two"));
    // The steps share one document and each starts where the last one ended, so their order
    // matters. From "one two" at 7, Control and Left goes to 4 and Left to 3; Backspace then takes
    // the "e" and Delete the space, giving "ontwo" at 2.
    const Step steps[] = {
        {"control left to the word's start", Qt::Key_Left, Qt::ControlModifier, "", "one two", 4},
        {"left", Qt::Key_Left, Qt::NoModifier, "", "one two", 3},
        {"backspace", Qt::Key_Backspace, Qt::NoModifier, "", "on two", 2},
        {"delete", Qt::Key_Delete, Qt::ShiftModifier, "", "ontwo", 2},
        {"escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", "ontwo", 2},
        {"tab", Qt::Key_Tab, Qt::NoModifier, "\t", "ontwo", 2},
        {"control and a letter", Qt::Key_B, Qt::ControlModifier, "\x02", "ontwo", 2},
        {"shift and a letter", Qt::Key_E, Qt::ShiftModifier, "E", "onEtwo", 3},
        {"end", Qt::Key_End, Qt::NoModifier, "", "onEtwo", 6},
        {"home", Qt::Key_Home, Qt::ShiftModifier, "", "onEtwo", 0},
        {"control right to the word's end", Qt::Key_Right, Qt::ControlModifier, "", "onEtwo", 6},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Shift with Delete or Home must act like the plain key: one character is removed, or the
        // cursor moves, with the text unchanged.
        type(document, step.key, step.modifiers, QString::fromLatin1(step.text));
        EXPECT_EQ(document.toPlainText(), QString::fromLatin1(step.expected));
        EXPECT_EQ(document.cursorPosition(), step.position);
    }
    // A null event must be tolerated, as by the text cursor.
    document.keyPressEvent(nullptr);
}

TEST(TextDocumentModel, ControlVPastesTheClipboardText)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("pasted"));
    // Checks the reader on its own first, so a failure here points to the clipboard and not to the
    // paste key.
    EXPECT_EQ(getClipboardText(), QStringLiteral("pasted"));
    TextDocument document(QSize(200, 60));
    typeString(document, QStringLiteral("[]"));
    // Moves from 2 to 1, between the brackets, so the result shows that pasting happens at the
    // cursor and not at the end.
    type(document, Qt::Key_Left);
    // The event also carries the control character "\x16"; the exact comparison below fails if
    // that is inserted along with the clipboard text.
    type(document, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("[pasted]"));
    // One undo step per insertion.
    document.undo();
    EXPECT_EQ(document.toPlainText(), QStringLiteral("[]"));
    // The clipboard is shared by the whole application, so it is emptied for later tests; this
    // also covers reading an empty one.
    clipboard->clear();
    EXPECT_TRUE(getClipboardText().isEmpty());
}

TEST(TextDocumentModel, LaterInsertionsTakeTheFormatTextAlreadyThereKeepsItsOwn)
{
    TextDocument document(QSize(200, 60));
    QFont big = testFont(30);
    document.setFont(big);
    document.setForeground(QBrush(Qt::red));
    document.insert(QStringLiteral("a"));
    document.setFont(testFont(10));
    document.insert(QStringLiteral("b"));
    EXPECT_EQ(document.font().pointSize(), 10);
    // Changing the font must not reset the colour chosen earlier.
    EXPECT_EQ(document.foreground().color(), QColor(Qt::red));
    QTextCursor probe(&document);
    // QTextCursor::charFormat() describes the character before the position, so 1 asks about the
    // "a" and 2 about the "b".
    probe.setPosition(1);
    EXPECT_EQ(probe.charFormat().font().pointSize(), 30);
    probe.setPosition(2);
    EXPECT_EQ(probe.charFormat().font().pointSize(), 10);
}

TEST(TextDocumentModel, TheImageIsTheFramedLayoutAndTheCanvasIsClearedAfterwards)
{
    TextDocument document(QSize(300, 100));
    // A visible caret could add opaque pixels to the image and blur the checks of the frame.
    document.setCursorVisible(false);
    document.insert(QStringLiteral("framed"));
    const QRect frame = QRectF(QPointF(0, 0), document.documentLayout()->documentSize()).toRect();
    const QImage image = document.toImage();
    // A frame line along the right and bottom edges falls one pixel beyond the layout, so the
    // image is larger by one each way.
    EXPECT_EQ(image.size(), frame.size() + QSize(1, 1));
    // A dotted frame: its first pixel is drawn, and not every pixel of its top edge is.
    EXPECT_EQ(image.pixel(0, 0), qRgba(0, 0, 0, 255));
    int gaps = 0;
    for (int x = 0; x < image.width(); ++x)
        gaps += qAlpha(image.pixel(x, 0)) == 0 ? 1 : 0;
    // Both bounds are needed: no gaps would mean a solid line, and gaps across the whole width
    // would mean no line.
    EXPECT_GT(gaps, 0);
    EXPECT_LT(gaps, image.width());
    const QImage canvas = document.canvas();
    // The corners and centre of the area just rendered must be transparent again, or the next
    // rendering would be drawn over leftovers.
    for (const QPoint &point : {QPoint(0, 0), frame.center(), frame.bottomRight()})
        EXPECT_EQ(qAlpha(canvas.pixel(point)), 0);
}

TEST(TextDocumentModel, ResizingTheCanvasKeepsItTransparent)
{
    TextDocument document(QSize(30, 30));
    document.setCanvasSize(QSize(50, 10));
    EXPECT_EQ(document.canvasSize(), QSize(50, 10));
    EXPECT_EQ(document.canvas().size(), QSize(50, 10));
    // Column 45 did not exist on the 30-pixel canvas, so this checks that the added area is
    // transparent and not uninitialised memory.
    EXPECT_EQ(qAlpha(document.canvas().pixel(45, 5)), 0);
}

TEST(TextDocumentModel, BlocksBecomePathsOnOneBaselineOneAfterTheOther)
{
    TextDocument document(QSize(300, 100));
    // A new document still has one block, but with no characters in it there is nothing to
    // outline.
    EXPECT_TRUE(document.toPathes().isEmpty());
    document.insert(QStringLiteral("ab\ncd"));
    // Must hold before begin().next() is used below, which relies on a second block being there.
    ASSERT_EQ(document.blockCount(), 2);
    const QList<QPainterPath> paths = document.toPathes();
    ASSERT_EQ(paths.size(), 2);
    const QFont first = document.begin().charFormat().font();
    const QFont second = document.begin().next().charFormat().font();
    QPainterPath expectedFirst;
    expectedFirst.addText(QPointF(0, 0), first, QStringLiteral("ab"));
    // The second block starts where the first one's bounding box ends, measured by boundingRect
    // and not by the text's advance. Paths are compared exactly, so using the advance here would
    // break the match.
    const qreal x = QFontMetrics(first).boundingRect(QStringLiteral("ab")).width();
    QPainterPath expectedSecond;
    expectedSecond.addText(QPointF(x, 0), second, QStringLiteral("cd"));
    EXPECT_EQ(paths.at(0), expectedFirst);
    EXPECT_EQ(paths.at(1), expectedSecond);
    // Both sit on the baseline: their glyphs rise above y = 0.
    EXPECT_LT(paths.at(0).boundingRect().top(), 0);
    EXPECT_LT(paths.at(1).boundingRect().top(), 0);
    EXPECT_GE(paths.at(1).boundingRect().left(), paths.at(0).boundingRect().left());

    // An empty last block gives no path.
    document.insert(QStringLiteral("\n"));
    EXPECT_EQ(document.blockCount(), 3);
    EXPECT_EQ(document.toPathes().size(), 2);
}
