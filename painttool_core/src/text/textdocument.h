#pragma once

// A self-contained editor of multi-line rich text on a transparent canvas of fixed size, built
// on Qt's rich-text document: key presses edit it at its own cursor, toImage() renders it with a
// dotted frame and toPathes() turns its blocks into painter paths on one baseline. It stands
// beside the text tool's TextCursor as a second editing model; no tool makes one.
//
// Made without a parent; the caller owns it. GUI thread only.

#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QSize>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

class QKeyEvent;

class TextDocument : public QTextDocument
{
public:
    // A transparent canvas of the size, a dotted opaque black frame, the default character
    // format, the caret shown.
    explicit TextDocument(const QSize &size);

    // Ctrl+V pastes, Ctrl+Left and Ctrl+Right go by words, Backspace and Delete delete, Home and
    // End go to the line's ends, the arrows move by one step; any other key with no modifier or
    // Shift alone inserts its printable text. Moves keep no selection. Nothing without an event.
    void keyPressEvent(QKeyEvent *event);
    // Inserts the string at the cursor in the current character format, as one undo step.
    void insert(const QString &string);

    // The document drawn on the canvas (with the caret when shown) and framed by the border pen,
    // copied over its layout rectangle enlarged by one pixel right and down; that part of the
    // canvas is cleared again afterwards.
    QImage toImage();
    // One path per block with the block's text at (x, 0) in its character format's font, x
    // growing by the width of each block's text; an empty last block gives none.
    QList<QPainterPath> toPathes() const;

    int cursorPosition() const { return m_cursor.position(); }
    QPen border() const { return m_border; }
    void setBorder(const QPen &pen) { m_border = pen; }
    // The character format of later insertions; text already there keeps its own.
    QFont font() const { return m_format.font(); }
    void setFont(const QFont &font) { m_format.setFont(font); }
    QBrush foreground() const { return m_format.foreground(); }
    void setForeground(const QBrush &brush) { m_format.setForeground(brush); }
    QBrush background() const { return m_format.background(); }
    void setBackground(const QBrush &brush) { m_format.setBackground(brush); }
    bool isCursorVisible() const { return m_cursorVisible; }
    void setCursorVisible(bool visible) { m_cursorVisible = visible; }

    QSize canvasSize() const { return m_canvasSize; }
    // A new transparent canvas of the size with the old one drawn at (0, 0): the content stays,
    // cropped or extended with transparent pixels.
    void setCanvasSize(const QSize &size);
    QImage canvas() const { return m_canvas; }
    // The rectangle of the canvas becomes fully transparent.
    void clearCanvas(const QRect &rect);
    // The layout size in whole pixels plus one pixel each way.
    QSize size() const;

private:
    void move(QTextCursor::MoveOperation operation);

    QTextCursor m_cursor;
    QImage m_canvas;
    QPen m_border;
    QTextCharFormat m_format;
    QSize m_canvasSize;
    bool m_cursorVisible = true;
};

// The system clipboard's text when its data holds text, else an empty string.
QString getClipboardText();
