#pragma once

#include "ltui_pimpl_ptr.h"

#include <QColor>
#include <QPalette>
#include <QPlainTextEdit>
#include <QWidget>

class LTScriptEditor;
class LTScriptHighlighter;

// The strip of line numbers on the editor's left. Painted by the editor through its event
// filter; owned by the editor's private part (and a Qt child of the editor).
class LTScriptEditorLineNumberArea : public QWidget
{
    Q_OBJECT

public:
    explicit LTScriptEditorLineNumberArea(LTScriptEditor *editor);

    QSize sizeHint() const override;

private:
    LTScriptEditor *editor;
};

// Plain-text editor for scripts: a line-number strip, an optional highlight of the line that
// holds the cursor (renewed on every cursor move), cursor placement by 1-based line and column,
// and its own LTScriptHighlighter on its document (owned by the document). Interface thread only.
class LTScriptEditor : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(int cursorColumnNumber READ cursorColumnNumber WRITE setCursorColumnNumber)
    Q_PROPERTY(int cursorLineNumber READ cursorLineNumber WRITE setCursorLineNumber)
    Q_PROPERTY(bool lineNumbersVisible READ areLineNumbersVisible WRITE setLineNumbersVisible)
    Q_PROPERTY(bool currentLineHighlighted READ isCurrentLineHighlighted
            WRITE setCurrentLineHighlighted)
    Q_PROPERTY(QColor lineHighlightColor READ lineHighlightColor WRITE setLineHighlightColor)
    Q_PROPERTY(QPalette lineNumberAreaPalette READ lineNumberAreaPalette
            WRITE setLineNumberAreaPalette)
    Q_PROPERTY(bool autoIndentationEnabled READ isAutoIndentationEnabled
            WRITE setAutoIndentationEnabled)
    Q_PROPERTY(int indentationWidth READ indentationWidth WRITE setIndentationWidth)

public:
    class Private;

    explicit LTScriptEditor(QWidget *parent = nullptr);
    ~LTScriptEditor() override;

    int cursorColumnNumber() const;
    int cursorLineNumber() const;
    bool areLineNumbersVisible() const;
    bool isCurrentLineHighlighted() const;
    // The colour set on this editor; invalid until one is set (the highlight then takes the
    // skin colour "LTScriptEditor.lineHighlightColor").
    QColor lineHighlightColor() const;
    void setLineHighlightColor(const QColor &color);
    QPalette lineNumberAreaPalette() const;
    void setLineNumberAreaPalette(const QPalette &palette);
    // Stored and reported only; they influence no key handling.
    bool isAutoIndentationEnabled() const;
    void setAutoIndentationEnabled(bool enabled);
    int indentationWidth() const;
    void setIndentationWidth(int width);

    // Width of the line-number strip: 0 while it is not visible, else the width of
    // max(1000, 10 x block count) in the editor's font.
    int lineNumberAreaWidth() const;
    QString name() const;
    LTScriptHighlighter *highlighter() const;
    // Copies the font and formats of highlighter into the editor's own; takes no ownership.
    void setHighlighter(LTScriptHighlighter *highlighter);

signals:
    void cursorPositionChanged(int line, int column);

public slots:
    void setCursorPosition(int line, int column);
    void setCursorColumnNumber(int column);
    void setCursorLineNumber(int line);
    void setLineNumbersVisible(bool visible);
    void setCurrentLineHighlighted(bool highlighted);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void updateLineNumberAreaWidth();
    void highlightCurrentLine();
    void updateLineNumberArea(const QRect &rect, int dy);

private:
    friend class Private;
    kdtools::pimpl_ptr<Private> d;
};
