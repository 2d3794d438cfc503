#pragma once

// The insertion point of the text tool inside a Text value: it edits the string by key presses,
// finds the insertion point under a click and blinks a one-pixel caret, which it hands out as a
// small image with its rectangle in document pixels (drawCursor) for its owner to composite. The
// hidden phase of the blink is sent as a transparent image over the same rectangle, so the
// receiver can restore what lies under it.
//
// The cursor does not own its Text; it is a child of its owner (the text tool), which attaches
// its own text once. The blink is a coarse 1000 ms timer of this object that runs only while
// the cursor is activated. GUI thread only.

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>

class QKeyEvent;
class Text;

class TextCursor : public QObject
{
    Q_OBJECT

public:
    static const int BLINK_INTERVAL = 1000;

    explicit TextCursor(QObject *parent = nullptr);

    // Attaches the text (not owned) and puts the insertion point at the end of its string; a
    // null text leaves the insertion point where it is.
    void setText(Text *text);
    Text *text() const { return m_text; }
    int pos() const { return m_pos; }
    bool isActivated() const { return m_activated; }
    bool isCaretShown() const { return m_caretShown; }

    // Hides the caret at the old place (one transparent redraw), then clamps the index to
    // 0 .. length and stores it; the next blink shows the caret there.
    void setPos(int index);
    void moveLeft(int count = 1) { setPos(m_pos - count); }
    void moveRight(int count = 1) { setPos(m_pos + count); }

    // Stops a running blink; when on, starts the 1000 ms blink.
    void setActivated(bool on);
    // Sends the caret in its current phase (opaque black when shown, transparent when hidden)
    // over the character box of the insertion point, then flips the phase. Nothing without a
    // text.
    void redrawCursor();

    // Left, Right, Backspace, Return and Delete whatever the modifiers; any other key with no
    // modifier or Shift alone inserts its printable text and moves past it. A key whose text
    // holds no printable character (Escape, Tab, a lone Shift) changes nothing. Nothing without
    // an event or a text.
    void keyPressEvent(QKeyEvent *event);
    // The first character box (of 0 .. length - 1) that contains the point, edges included,
    // becomes the insertion point; otherwise nothing changes. The end is never chosen.
    void moveCursor(const QPoint &point);
    // The box in document pixels whose right column ends where the caret of insertion point
    // index stands and whose bottom row is that of the insertion point's line. An empty rectangle
    // without a text.
    QRect lastCharserRect(int index) const;

signals:
    void drawCursor(QImage image, QRect rect);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    Text *m_text = nullptr;
    int m_pos = 0;
    bool m_activated = false;
    int m_timerId = 0;
    bool m_caretShown = false;
};

// What of a key's text may enter a string: its printable characters (surrogate pairs kept).
QString printableKeyText(const QString &text);
