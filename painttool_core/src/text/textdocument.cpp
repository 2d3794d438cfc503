/*
 * Applies keys to a rich-text document through one long-lived cursor and renders the result on a
 * reusable canvas. Typed and pasted text both pass through insert, which gives them the current
 * character format. toImage borrows the canvas and wipes the part it copied, so one rendering
 * leaves nothing for the next; toPathes reads the blocks without touching canvas or cursor.
 */
#include "text/textdocument.h"

#include "text/textcursor.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>

QString getClipboardText()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasText() ? data->text() : QString();
}

TextDocument::TextDocument(const QSize &size)
    : QTextDocument(nullptr)
    , m_cursor(this)
    , m_canvas(size, QImage::Format_ARGB32_Premultiplied)
    , m_border(QColor(0, 0, 0, 255), 1, Qt::DotLine)
    , m_canvasSize(size)
{
    // A QImage made from a size has undefined pixels, so the canvas must be cleared before
    // anything is drawn on it.
    clearCanvas(QRect(QPoint(0, 0), size));
}

void TextDocument::move(QTextCursor::MoveOperation operation)
{
    m_cursor.movePosition(operation, QTextCursor::MoveAnchor);
}

void TextDocument::keyPressEvent(QKeyEvent *event)
{
    if (!event)
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool control = modifiers == Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_V:
        if (control) {
            insert(getClipboardText());
            return;
        }
        break;
    case Qt::Key_Left:
        if (control) {
            // The step back comes first because StartOfWord stays put when the cursor already
            // stands at the start of a word.
            move(QTextCursor::PreviousCharacter);
            move(QTextCursor::StartOfWord);
        } else {
            move(QTextCursor::Left);
        }
        return;
    case Qt::Key_Right:
        if (control) {
            move(QTextCursor::NextCharacter);
            move(QTextCursor::EndOfWord);
        } else {
            move(QTextCursor::Right);
        }
        return;
    case Qt::Key_Up:
        move(QTextCursor::Up);
        return;
    case Qt::Key_Down:
        move(QTextCursor::Down);
        return;
    case Qt::Key_Backspace:
        m_cursor.deletePreviousChar();
        return;
    case Qt::Key_Delete:
        m_cursor.deleteChar();
        return;
    case Qt::Key_Home:
        move(QTextCursor::StartOfLine);
        return;
    case Qt::Key_End:
        move(QTextCursor::EndOfLine);
        return;
    default:
        break;
    }
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
        return;
    const QString typed = printableKeyText(event->text());
    if (!typed.isEmpty())
        insert(typed);
}

void TextDocument::insert(const QString &string)
{
    if (string.isEmpty())
        return;
    m_cursor.beginEditBlock();
    m_cursor.insertText(string, m_format);
    m_cursor.endEditBlock();
}

QImage TextDocument::toImage()
{
    const QSizeF layoutSize = documentLayout()->documentSize();
    const QRect frame = QRectF(QPointF(0, 0), layoutSize).toRect();
    {
        // The scope ends this painter before clearCanvas opens its own: an image can be painted by
        // one painter at a time.
        QPainter painter(&m_canvas);
        QAbstractTextDocumentLayout::PaintContext context;
        // A position of -1 tells the layout to draw no caret.
        context.cursorPosition = m_cursorVisible ? m_cursor.position() : -1;
        context.clip = QRectF(QPointF(0, 0), layoutSize);
        documentLayout()->draw(&painter, context);
        painter.setPen(m_border);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame);
    }
    // A one-pixel outline reaches one column and row past its rectangle: a layout of 80 x 30 has
    // its frame at column 80 and row 30, so 81 x 31 pixels are copied.
    const QRect copied = frame.adjusted(0, 0, 1, 1);
    const QImage result = m_canvas.copy(copied);
    clearCanvas(copied);
    return result;
}

QList<QPainterPath> TextDocument::toPathes() const
{
    QList<QPainterPath> paths;
    // A copy walks the blocks, so the editing position stays where it is.
    QTextCursor walker(m_cursor);
    walker.movePosition(QTextCursor::Start);
    qreal x = 0;
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        // At the start of a block the walker is at the end of the document just when that last
        // block is empty.
        if (walker.atEnd())
            break;
        const QFont blockFont = block.charFormat().font();
        QPainterPath path;
        path.addText(QPointF(x, 0), blockFont, block.text());
        paths.append(path);
        // Blocks follow one another to the right: widths of 40 and 25 place the third path at x =
        // 65.
        x += QFontMetrics(blockFont).boundingRect(block.text()).width();
        walker.movePosition(QTextCursor::NextBlock);
    }
    return paths;
}

void TextDocument::setCanvasSize(const QSize &size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    // An empty or unallocatable size skips the drawing and leaves a null canvas, which clearCanvas
    // then ignores.
    if (!canvas.isNull()) {
        canvas.fill(0);
        QPainter painter(&canvas);
        painter.drawImage(QPoint(0, 0), m_canvas);
    }
    m_canvasSize = size;
    m_canvas = canvas;
}

void TextDocument::clearCanvas(const QRect &rect)
{
    if (m_canvas.isNull())
        return;
    QPainter painter(&m_canvas);
    // Clear mode zeroes the pixels whatever the brush; painting a transparent colour in the
    // default mode would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(rect, Qt::transparent);
}

QSize TextDocument::size() const
{
    return documentLayout()->documentSize().toSize() + QSize(1, 1);
}
