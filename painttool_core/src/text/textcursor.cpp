/*
 * Turns key presses and clicks into edits and positions in an attached Text, and blinks a caret
 * beside them. Edits change the string first and then go through setPos, which erases the old
 * caret and clamps the new index. Both the caret and the click search take their geometry from
 * lastCharserRect, so they agree on where an index stands.
 */
#include "text/textcursor.h"

#include "base/text.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QTimerEvent>

namespace {

// The key counts as typed with no modifier or with Shift alone; the keypad flag only says where
// the key sits.
bool typedPlainly(Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    return held == Qt::NoModifier || held == Qt::ShiftModifier;
}

} // namespace

QString printableKeyText(const QString &text)
{
    QString printable;
    for (const QChar character : text) {
        if (character.isPrint() || character.isSurrogate())
            printable.append(character);
    }
    return printable;
}

TextCursor::TextCursor(QObject *parent)
    : QObject(parent)
{ }

void TextCursor::setText(Text *text)
{
    if (!text)
        return;
    m_text = text;
    m_pos = text->size();
}

void TextCursor::setPos(int index)
{
    // Clearing the flag first makes redrawCursor send the transparent phase at the old m_pos; its
    // flip then leaves the flag set for the next blink.
    m_caretShown = false;
    redrawCursor();
    const int length = m_text ? m_text->size() : 0;
    m_pos = qBound(0, index, length);
}

void TextCursor::setActivated(bool on)
{
    // A running timer is killed first, so a second activation restarts the blink instead of
    // leaving two timers.
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    m_activated = on;
    if (on)
        m_timerId = startTimer(BLINK_INTERVAL, Qt::CoarseTimer);
}

void TextCursor::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timerId && m_timerId != 0) {
        redrawCursor();
        return;
    }
    QObject::timerEvent(event);
}

void TextCursor::redrawCursor()
{
    if (!m_text)
        return;
    const QRect box = lastCharserRect(m_pos);
    QImage image(QSize(1, qMax(1, box.height())), QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        image.fill(m_caretShown ? qRgba(0, 0, 0, 255) : qRgba(0, 0, 0, 0));
    // The caret is one column left of the box's right edge: a line starting at 10 with an advance
    // of 20 puts it at column 29.
    const QRect rect(box.topRight() - QPoint(1, 0), image.size());
    emit drawCursor(image, rect);
    m_caretShown = !m_caretShown;
}

void TextCursor::keyPressEvent(QKeyEvent *event)
{
    if (!event || !m_text)
        return;
    switch (event->key()) {
    case Qt::Key_Left:
        moveLeft();
        return;
    case Qt::Key_Right:
        moveRight();
        return;
    case Qt::Key_Backspace:
        if (m_pos > 0) {
            // In "abc" at 3 this leaves "ab" while m_pos is still 3; lastCharserRect clamps that
            // index during the redraw in setPos.
            m_text->remove(m_pos - 1, 1);
            moveLeft();
        }
        return;
    case Qt::Key_Return:
        m_text->insert(m_pos, QChar('\n'));
        moveRight();
        return;
    case Qt::Key_Delete:
        if (m_pos < m_text->size())
            m_text->remove(m_pos, 1);
        return;
    default:
        break;
    }
    if (!typedPlainly(event->modifiers()))
        return;
    // Control characters (Escape, Tab) would sit invisibly in the layer's text.
    const QString typed = printableKeyText(event->text());
    if (typed.isEmpty())
        return;
    m_text->insert(m_pos, typed);
    moveRight(typed.size());
}

void TextCursor::moveCursor(const QPoint &point)
{
    if (!m_text)
        return;
    const int length = m_text->size();
    for (int index = 0; index < length; ++index) {
        // The box of an index lies on the character before it, so a click in the middle of the "b"
        // of "abc" chooses 2.
        if (lastCharserRect(index).contains(point)) {
            setPos(index);
            return;
        }
    }
}

QRect TextCursor::lastCharserRect(int index) const
{
    if (!m_text)
        return QRect();
    const QString string = m_text->text();
    const int flags = int(m_text->alignment());
    const QFontMetrics metrics(m_text->font());
    const QStringList lines = string.split(QLatin1Char('\n'));
    const QString prefix = string.left(qBound(0, index, string.size()));
    const int line = prefix.count(QLatin1Char('\n'));

    QRect area = m_text->rect();
    area.setHeight(metrics.boundingRect(QRect(), flags, prefix).height());
    const int bottom = metrics.boundingRect(area, flags, prefix).bottom();
    // The whole line is measured, because centred or right alignment shifts it by its full width,
    // not by the part before the caret.
    const int left = metrics.boundingRect(area, flags, lines.value(line)).left();
    // For "ab\ncd" at 4 the prefix is "ab\nc" and this gives "c"; with no line break lastIndexOf
    // returns -1 and the whole prefix is taken.
    const QString lastLine = prefix.mid(prefix.lastIndexOf(QLatin1Char('\n')) + 1);
    const int right = left + metrics.horizontalAdvance(lastLine);

    QRect box;
    // A line break has no glyph to measure, so a digit lends its height and the width becomes one
    // pixel.
    if (prefix.endsWith(QLatin1Char('\n'))) {
        box = metrics.boundingRect(area, flags, QStringLiteral("1"));
        box.setWidth(1);
    } else {
        box = metrics.boundingRect(area, flags, prefix.right(1));
    }
    box.moveBottomRight(QPoint(right, bottom));
    return box;
}
