#pragma once

// The value of a text layer: a string with its font, alignment, colour and position, which knows
// its bounding rectangle in document pixels and renders itself into a transparent image of
// exactly that size. A plain copyable value; the alignment is kept in memory only.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

class Text
{
public:
    // Empty string, the application's default font, left alignment, position (-1, -1), opaque
    // black.
    Text();

    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    QPoint position() const { return m_position; }
    void setPosition(const QPoint &position) { m_position = position; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }

    // Characters (UTF-16 units) of the string.
    int size() const { return m_text.size(); }
    // Edit the string in place; indices as QString takes them.
    void insert(int index, QChar character) { m_text.insert(index, character); }
    void insert(int index, const QString &string) { m_text.insert(index, string); }
    void remove(int index, int count) { m_text.remove(index, count); }
    void clear() { m_text.clear(); }

    // The font's bounding rectangle of the lines ("\n" separates them; an empty string is
    // measured as "_"), of the same size under every alignment, with its top-left corner moved
    // to the position: the alignment only places shorter lines inside the longest one's width.
    QRect rect() const;
    // The string drawn in the font and colour into a transparent ARGB32 premultiplied image of
    // rect()'s size; a null image for an empty string, and also when the rectangle is too large
    // to allocate (a huge point size), so callers check isNull() before painting on it.
    QImage toImage() const;
    // Whether an image of the size may be made for a text (each side at most 32767 pixels, at
    // most 2 GiB of pixels); the text tool holds its preview to the same bound.
    static bool isRenderableSize(const QSize &size);

private:
    QString m_text;
    QFont m_font;
    Qt::Alignment m_alignment;
    QPoint m_position;
    QColor m_color;
};
