/*
 * Shows a plain-text script editor whose line-number strip is painted by the editor, not by the
 * strip. Qt's signals for changed text, scrolling and cursor moves reach the editor's slots, which
 * forward to Private, the holder of the settings and the strip. The strip's width follows from the
 * block count and the strip's visibility; the viewport margin and the strip's geometry are both
 * derived from it and are brought up to date before painting if they have fallen behind. The
 * cursor setters try out a move on a copy of the text cursor and apply it only once a target is
 * found.
 */
#include "ltui_scripteditor.h"

#include "ltui_scripthighlighter.h"
#include "ltui_styleconfig.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPaintEvent>
#include <QTextBlock>
#include <QTextCursor>

// The editor's private part: its settings, the strip and the operations the slots forward to.
class LTScriptEditor::Private
{
public:
    explicit Private(LTScriptEditor *owner);
    ~Private();

    void updateLineNumberAreaWidth();
    void highlightCurrentLine();
    void updateLineNumberArea(const QRect &rect, int dy);
    // Gives the strip the editor's contents rectangle at the strip's width.
    void placeLineNumberArea();
    // Brings the strip to its proper width when it has another.
    void checkLineNumberAreaWidth();
    void paintLineNumbers(QPaintEvent *event);

    LTScriptEditor *editor;
    // Held by value although it is also a Qt child of the editor. This works because the private
    // part is destroyed before the QWidget base deletes its children, and the strip's destructor
    // takes it off the child list; otherwise Qt would delete an object that was never allocated on
    // its own.
    LTScriptEditorLineNumberArea lineNumberArea;
    bool currentLineHighlighted = true;
    QColor lineHighlightColor;
    bool autoIndentationEnabled = true;
    int indentationWidth = 2;
    // Null until the editor's constructor body sets it, after this part has been built; not
    // deleted here.
    LTScriptHighlighter *highlighter = nullptr;
    QString name;
};

// Runs while the editor's own members are still being initialised: owner can serve as parent
// widget and be stored, but no editor method that goes through d may be called from here.
LTScriptEditor::Private::Private(LTScriptEditor *owner)
    : editor(owner),
      lineNumberArea(owner),
      name(LTScriptEditor::tr("Untitled.js"))
{
    lineNumberArea.setAutoFillBackground(true);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, LTStyleValue<QColor>(QStringLiteral("LTScriptEditor.windowColor")));
    palette.setColor(QPalette::Text, LTStyleValue<QColor>(QStringLiteral("LTScriptEditor.textColor")));
    palette.setColor(QPalette::HighlightedText,
        LTStyleValue<QColor>(QStringLiteral("LTScriptEditor.highlightedTextColor")));
    lineNumberArea.setPalette(palette);
    // Installed last: the editor's filter reaches this part through the editor's pointer, which
    // is set only once this constructor has returned.
    lineNumberArea.installEventFilter(editor);
}

LTScriptEditor::Private::~Private()
{
    // The strip's own teardown events must not reach a half-destroyed part.
    lineNumberArea.removeEventFilter(editor);
}

// Moves the text aside by the strip's width. The strip itself is sized separately in
// placeLineNumberArea, so a change of width needs both.
void LTScriptEditor::Private::updateLineNumberAreaWidth()
{
    editor->setViewportMargins(editor->lineNumberAreaWidth(), 0, 0, 0);
    editor->update();
}

// Replaces the whole list of extra selections, so an empty list is what removes an old highlight.
// The line/column signal goes out on every call, also when the highlight is off, the editor is
// read-only or only the colour changed. It is a different overload from the base signal connected
// to this slot, so emitting it does not call the slot again.
void LTScriptEditor::Private::highlightCurrentLine()
{
    QList<QTextEdit::ExtraSelection> selections;
    if (!editor->isReadOnly() && currentLineHighlighted) {
        // An unset colour falls back to the skin's; when that is unset too, no highlight is
        // drawn rather than an invalid colour painted as black.
        QColor color = lineHighlightColor;
        if (!color.isValid())
            color = LTStyleValue<QColor>(QStringLiteral("LTScriptEditor.lineHighlightColor"));
        if (color.isValid()) {
            QTextEdit::ExtraSelection selection;
            selection.format.setBackground(QBrush(color));
            selection.format.setProperty(QTextFormat::FullWidthSelection, true);
            selection.cursor = editor->textCursor();
            // Without a selection the full-width format covers the line of the cursor instead of
            // the text the user has selected.
            selection.cursor.clearSelection();
            selections.append(selection);
        }
    }
    editor->setExtraSelections(selections);
    emit editor->cursorPositionChanged(editor->cursorLineNumber(), editor->cursorColumnNumber());
}

// Keeps the strip in step with the text: a scroll by dy pixels shifts its existing pixels, any
// other request repaints the same rows. A rect that covers the whole viewport also renews the
// margin.
void LTScriptEditor::Private::updateLineNumberArea(const QRect &rect, int dy)
{
    if (dy != 0)
        lineNumberArea.scroll(0, dy);
    else
        lineNumberArea.update(0, rect.y(), lineNumberArea.width(), rect.height());
    if (rect.contains(editor->viewport()->rect()))
        updateLineNumberAreaWidth();
}

void LTScriptEditor::Private::placeLineNumberArea()
{
    const QRect contents = editor->contentsRect();
    lineNumberArea.setGeometry(
        QRect(contents.left(), contents.top(), editor->lineNumberAreaWidth(), contents.height()));
}

// Called from both paint paths, since the width can change without a resize, as when the strip
// becomes visible. The early return matters: without it each paint would set the margins and ask
// for another update.
void LTScriptEditor::Private::checkLineNumberAreaWidth()
{
    if (lineNumberArea.width() == editor->lineNumberAreaWidth())
        return;
    updateLineNumberAreaWidth();
    placeLineNumberArea();
}

void LTScriptEditor::Private::paintLineNumbers(QPaintEvent *event)
{
    QPainter painter(&lineNumberArea);
    painter.fillRect(lineNumberArea.rect(), QColor(Qt::darkGray));
    painter.setPen(QColor(Qt::black));

    QTextBlock block = editor->firstVisibleBlock();
    int number = block.blockNumber();
    const QRect exposed = event->rect();
    while (block.isValid()) {
        const QRectF bounds =
            editor->blockBoundingGeometry(block).translated(editor->contentOffset());
        const int top = qRound(bounds.top());
        if (block.isVisible() && qRound(bounds.bottom()) >= exposed.top()) {
            // Block numbers start at 0, the numbers shown at 1. Hidden blocks are not drawn but
            // still counted, so the lines after them keep their true numbers.
            painter.drawText(0, top + 1, lineNumberArea.width(), qRound(bounds.height()),
                Qt::AlignRight, QString::number(number + 1));
        }
        if (top > exposed.bottom())
            break;
        block = block.next();
        ++number;
    }
}

LTScriptEditorLineNumberArea::LTScriptEditorLineNumberArea(LTScriptEditor *editor)
    : QWidget(editor), editor(editor)
{
}

QSize LTScriptEditorLineNumberArea::sizeHint() const
{
    return QSize(editor->lineNumberAreaWidth(), 0);
}

LTScriptEditor::LTScriptEditor(QWidget *parent)
    : QPlainTextEdit(parent), d(new Private(this))
{
    // The slots connected here all use d, which the initialiser list has already filled.
    connect(this, &QPlainTextEdit::blockCountChanged, this,
        &LTScriptEditor::updateLineNumberAreaWidth);
    connect(this, &QPlainTextEdit::textChanged, this, &LTScriptEditor::updateLineNumberAreaWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &LTScriptEditor::updateLineNumberArea);
    // The highlight and the line/column signal follow the cursor.
    connect(this, QOverload<>::of(&QPlainTextEdit::cursorPositionChanged), this,
        &LTScriptEditor::highlightCurrentLine);
    updateLineNumberAreaWidth();
    setTabStopDistance(20);
    d->highlighter = new LTScriptHighlighter(document());
}

LTScriptEditor::~LTScriptEditor()
{
    // The base class deletes the document and its control after this part is gone; none of
    // their signals may reach the slots that use the private part any more.
    disconnect(this, nullptr, this, nullptr);
}

int LTScriptEditor::cursorColumnNumber() const
{
    return textCursor().columnNumber() + 1;
}

int LTScriptEditor::cursorLineNumber() const
{
    return textCursor().blockNumber() + 1;
}

// Reports real visibility, so it is false as long as the editor itself is not on screen, even if
// the strip was never hidden.
bool LTScriptEditor::areLineNumbersVisible() const
{
    return d->lineNumberArea.isVisible();
}

bool LTScriptEditor::isCurrentLineHighlighted() const
{
    return d->currentLineHighlighted;
}

QColor LTScriptEditor::lineHighlightColor() const
{
    return d->lineHighlightColor;
}

void LTScriptEditor::setLineHighlightColor(const QColor &color)
{
    if (color == d->lineHighlightColor)
        return;
    d->lineHighlightColor = color;
    highlightCurrentLine();
}

QPalette LTScriptEditor::lineNumberAreaPalette() const
{
    return d->lineNumberArea.palette();
}

void LTScriptEditor::setLineNumberAreaPalette(const QPalette &palette)
{
    d->lineNumberArea.setPalette(palette);
}

bool LTScriptEditor::isAutoIndentationEnabled() const
{
    return d->autoIndentationEnabled;
}

void LTScriptEditor::setAutoIndentationEnabled(bool enabled)
{
    d->autoIndentationEnabled = enabled;
}

int LTScriptEditor::indentationWidth() const
{
    return d->indentationWidth;
}

void LTScriptEditor::setIndentationWidth(int width)
{
    d->indentationWidth = width;
}

int LTScriptEditor::lineNumberAreaWidth() const
{
    if (!d->lineNumberArea.isVisible())
        return 0;
    // Leaves room for one digit more than the last line number has, and for at least four: 50
    // lines measure "1000", 1000 lines measure "10000". The strip therefore keeps a steady width
    // while a short script grows.
    const int widest = qMax(1000, 10 * blockCount());
    return fontMetrics().horizontalAdvance(QString::number(widest));
}

QString LTScriptEditor::name() const
{
    return d->name;
}

LTScriptHighlighter *LTScriptEditor::highlighter() const
{
    return d->highlighter;
}

void LTScriptEditor::setHighlighter(LTScriptHighlighter *highlighter)
{
    if (highlighter)
        *d->highlighter = *highlighter;
}

void LTScriptEditor::setCursorPosition(int line, int column)
{
    QTextCursor lineCursor = textCursor();
    lineCursor.movePosition(QTextCursor::Start);
    if (line - 1 > 0 && !lineCursor.movePosition(QTextCursor::NextBlock, QTextCursor::MoveAnchor,
                            line - 1))
        return;
    QTextCursor cursor = lineCursor;
    cursor.movePosition(QTextCursor::StartOfBlock);
    const int block = cursor.blockNumber();
    const bool moved = column - 1 <= 0
        || cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, column - 1);
    if (moved && cursor.blockNumber() == block) {
        setTextCursor(cursor);
    } else if (cursor.blockNumber() > block) {
        lineCursor.movePosition(QTextCursor::EndOfBlock);
        setTextCursor(lineCursor);
    }
}

// Applies the column rules of setCursorPosition to the line that holds the cursor.
void LTScriptEditor::setCursorColumnNumber(int column)
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::StartOfBlock);
    const int block = cursor.blockNumber();
    const bool moved = column - 1 <= 0
        || cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, column - 1);
    if (moved && cursor.blockNumber() == block) {
        setTextCursor(cursor);
    } else if (cursor.blockNumber() > block) {
        QTextCursor end = textCursor();
        end.movePosition(QTextCursor::EndOfBlock);
        setTextCursor(end);
    }
}

void LTScriptEditor::setCursorLineNumber(int line)
{
    // Zero-based, unlike the column arguments of the other setters, so it is used below as the
    // number of steps without subtracting 1.
    const int column = textCursor().columnNumber();
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::Start);
    if (line - 1 > 0
        && !cursor.movePosition(QTextCursor::NextBlock, QTextCursor::MoveAnchor, line - 1))
        return;
    const bool moved = column <= 0
        || cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, column);
    if (moved && cursor.blockNumber() + 1 == line) {
        // The old column exists in the new line, so it is kept.
        setTextCursor(cursor);
    } else if (cursor.blockNumber() >= line) {
        QTextCursor end = textCursor();
        end.movePosition(QTextCursor::Start);
        if (line - 1 > 0)
            end.movePosition(QTextCursor::NextBlock, QTextCursor::MoveAnchor, line - 1);
        end.movePosition(QTextCursor::EndOfBlock);
        setTextCursor(end);
    }
}

void LTScriptEditor::setLineNumbersVisible(bool visible)
{
    // Must come before the margin update, because lineNumberAreaWidth returns 0 for a strip that
    // is not visible.
    d->lineNumberArea.setVisible(visible);
    updateLineNumberAreaWidth();
}

void LTScriptEditor::setCurrentLineHighlighted(bool highlighted)
{
    if (highlighted == d->currentLineHighlighted)
        return;
    d->currentLineHighlighted = highlighted;
    highlightCurrentLine();
}

bool LTScriptEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        // Starts from the application's palette each time the strip is shown, so a palette set on
        // the editor before that is replaced.
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Base, QColor(QStringLiteral("#a0a0a4")));
        setPalette(palette);
    }
    if (watched == &d->lineNumberArea && event->type() == QEvent::Paint) {
        d->checkLineNumberAreaWidth();
        d->paintLineNumbers(static_cast<QPaintEvent *>(event));
        // Ends the event here; passed on, it would also reach the strip's own paint handler.
        return true;
    }
    return QPlainTextEdit::eventFilter(watched, event);
}

void LTScriptEditor::keyPressEvent(QKeyEvent *event)
{
    QPlainTextEdit::keyPressEvent(event);
}

void LTScriptEditor::paintEvent(QPaintEvent *event)
{
    // The check is needed here as well as in the filter: a strip of width 0 gets no paint event
    // and could not widen itself.
    d->checkLineNumberAreaWidth();
    QPlainTextEdit::paintEvent(event);
}

void LTScriptEditor::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    // The strip belongs to no layout, so its height follows the editor only through this call.
    d->placeLineNumberArea();
}

void LTScriptEditor::updateLineNumberAreaWidth()
{
    d->updateLineNumberAreaWidth();
}

void LTScriptEditor::highlightCurrentLine()
{
    d->highlightCurrentLine();
}

void LTScriptEditor::updateLineNumberArea(const QRect &rect, int dy)
{
    d->updateLineNumberArea(rect, dy);
}
