#pragma once

#include <QFont>
#include <QRegExp>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QVector>

class QTextDocument;

// Colours script text: runs of digits, "$" variables, double-quoted strings, "#" line comments
// and "<?" ... "?>" sections that may span several blocks (block state 1 = the block ends
// inside an open section). Holds one font and seven formats, which can be saved to and loaded
// from the application's settings. Owned by the document it is attached to (its Qt parent).
// Interface thread only.
class LTScriptHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    // One single-line rule: every match of pattern gets format (a copy taken when the rule
    // list is built).
    struct HighlightingRule
    {
        QRegExp pattern;
        QTextCharFormat format;
    };

    explicit LTScriptHighlighter(QTextDocument *document);
    ~LTScriptHighlighter() override;

    // Copies the font and the seven formats of other and rebuilds the rules; the document this
    // highlighter is attached to stays the same. Does not re-highlight existing text.
    LTScriptHighlighter &operator=(const LTScriptHighlighter &other);

    // Restores the default font and formats and rebuilds the rules.
    void reset();
    // Rebuilds the rules from the current formats and sets the section delimiters.
    void buildSyntaxList();

    // Copies foreground, background, weight and italic flag of source into target; nothing else.
    static void copyTextCharFormat(QTextCharFormat &target, QTextCharFormat source);

    // Reads the font and formats from the settings; does nothing unless the font key exists.
    void loadFromSettings();
    // Writes the font and every format whole to the settings.
    void saveToSettings();

    QFont font() const { return m_font; }
    QTextCharFormat textFormat() const { return m_textFormat; }
    QTextCharFormat selectionFormat() const { return m_selectionFormat; }
    QTextCharFormat keywordFormat() const { return m_keywordFormat; }
    QTextCharFormat classFormat() const { return m_classFormat; }
    QTextCharFormat commentFormat() const { return m_commentFormat; }
    QTextCharFormat quotationFormat() const { return m_quotationFormat; }
    QTextCharFormat functionFormat() const { return m_functionFormat; }

protected:
    void highlightBlock(const QString &text) override;

private:
    QVector<HighlightingRule> m_rules;
    QRegExp m_blockStartExpression;
    QRegExp m_blockEndExpression;
    QTextCharFormat m_textFormat;      // stored and persisted only
    QTextCharFormat m_keywordFormat;   // "$" variables
    QTextCharFormat m_selectionFormat; // stored and persisted only
    QTextCharFormat m_classFormat;     // "#" comments
    QTextCharFormat m_commentFormat;   // "<?" ... "?>" sections
    QTextCharFormat m_quotationFormat; // double-quoted strings
    QTextCharFormat m_functionFormat;  // numbers
    QFont m_font;                      // stored, copied and persisted; applied to no text
};
