/*
 * Colours a script block by block: the single-line rules run first, then a scan for "<?" sections
 * paints over them, with the block state carrying an open section into the next block. The rules
 * hold copies of the formats, so reset, assignment and loading finish with buildSyntaxList, and a
 * new route that changes a format has to do the same. None of them repaints text already coloured;
 * that takes a call to rehighlight().
 */
#include "ltui_scripthighlighter.h"

#include <QBrush>
#include <QColor>
#include <QSettings>
#include <QTextDocument>
#include <QTextFormat>

namespace {

// The presence of this key also tells loadFromSettings that anything was saved at all.
const char fontKey[] = "LTScriptHighlighter::font";
const char textFormatKey[] = "LTScriptHighlighter::textFormat";
const char selectionFormatKey[] = "LTScriptHighlighter::selectionFormat";
const char keywordFormatKey[] = "LTScriptHighlighter::keywordFormat";
const char quotationFormatKey[] = "LTScriptHighlighter::quotationFormat";
const char classFormatKey[] = "LTScriptHighlighter::classFormat";
const char commentFormatKey[] = "LTScriptHighlighter::commentFormat";
const char functionFormatKey[] = "LTScriptHighlighter::functionFormat";

// A fresh format with the given properties; an invalid colour leaves that brush unset.
QTextCharFormat makeFormat(const QColor &foreground, const QColor &background, int weight,
    bool italic)
{
    QTextCharFormat format;
    if (foreground.isValid())
        format.setForeground(QBrush(foreground));
    if (background.isValid())
        format.setBackground(QBrush(background));
    format.setFontWeight(weight);
    format.setFontItalic(italic);
    return format;
}

QTextCharFormat readFormat(const QSettings &settings, const char *key)
{
    return settings.value(QLatin1String(key)).value<QTextFormat>().toCharFormat();
}

} // namespace

LTScriptHighlighter::LTScriptHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
    // Qt defers the first highlighting pass to the event loop, so the formats and rules set here
    // are in place before highlightBlock runs.
    reset();
}

LTScriptHighlighter::~LTScriptHighlighter() = default;

LTScriptHighlighter &LTScriptHighlighter::operator=(const LTScriptHighlighter &other)
{
    if (this == &other)
        return *this;
    m_font = other.m_font;
    m_textFormat = other.m_textFormat;
    m_selectionFormat = other.m_selectionFormat;
    m_keywordFormat = other.m_keywordFormat;
    m_classFormat = other.m_classFormat;
    m_commentFormat = other.m_commentFormat;
    m_quotationFormat = other.m_quotationFormat;
    m_functionFormat = other.m_functionFormat;
    buildSyntaxList();
    return *this;
}

void LTScriptHighlighter::reset()
{
    m_font = QFont(QStringLiteral("Monaco"), 12);
    m_textFormat = makeFormat(QColor(Qt::black), QColor(), QFont::Normal, false);
    m_selectionFormat =
        makeFormat(QColor(QStringLiteral("#7a8386")), QColor(QStringLiteral("#464649")),
            QFont::Normal, false);
    // With two invalid colours only weight and slant are set, so matches keep the text's normal
    // colours.
    m_keywordFormat = makeFormat(QColor(), QColor(), QFont::Bold, true);
    m_quotationFormat = makeFormat(QColor(QStringLiteral("#800000")), QColor(), QFont::Normal, false);
    m_classFormat = makeFormat(QColor(QStringLiteral("#8c008c")), QColor(), QFont::Normal, false);
    m_commentFormat = makeFormat(QColor(), QColor(QStringLiteral("#909094")), QFont::Normal, false);
    m_functionFormat = makeFormat(QColor(QStringLiteral("#000080")), QColor(), QFont::Normal, false);
    buildSyntaxList();
}

void LTScriptHighlighter::buildSyntaxList()
{
    // Without the clear, each rebuild would add a second set of rules next to those with the old
    // formats. Order is priority, as a later rule replaces the format an earlier one set: in "$a1"
    // the digit is first coloured as a number, then again as part of the variable.
    m_rules.clear();
    m_rules.append({QRegExp(QStringLiteral("[0-9]+")), m_functionFormat});
    m_rules.append({QRegExp(QStringLiteral("\\$[A-Za-z0-9]{0,}")), m_keywordFormat});
    m_rules.append({QRegExp(QStringLiteral("\".*\"")), m_quotationFormat});
    // Last in the list, so numbers and strings after a "#" take this format too.
    m_rules.append({QRegExp(QStringLiteral("#[^\n]*")), m_classFormat});
    m_blockStartExpression = QRegExp(QStringLiteral("<\\?"));
    m_blockEndExpression = QRegExp(QStringLiteral("\\?>"));
}

void LTScriptHighlighter::copyTextCharFormat(QTextCharFormat &target, QTextCharFormat source)
{
    target.setForeground(source.foreground());
    target.setBackground(source.background());
    target.setFontWeight(source.fontWeight());
    target.setFontItalic(source.fontItalic());
}

void LTScriptHighlighter::highlightBlock(const QString &text)
{
    for (const HighlightingRule &rule : qAsConst(m_rules)) {
        // QRegExp keeps the state of its last match, so the search runs on a local copy and
        // matchedLength is read before the next indexIn.
        QRegExp expression(rule.pattern);
        int index = expression.indexIn(text);
        while (index >= 0) {
            const int length = expression.matchedLength();
            setFormat(index, length, rule.format);
            // An empty match would never advance; step over it.
            index = expression.indexIn(text, index + qMax(length, 1));
        }
    }

    // Qt keeps a block's state between passes, so without this reset a block whose section has
    // since been closed would stay at 1.
    setCurrentBlockState(0);

    QRegExp startExpression(m_blockStartExpression);
    QRegExp endExpression(m_blockEndExpression);
    // After a block in state 1 the section goes on from column 0 without a new "<?". The first
    // block of a document sees -1 as its previous state.
    int start = previousBlockState() == 1 ? 0 : startExpression.indexIn(text);
    while (start >= 0) {
        // The search starts at the "<?" itself, so in "<?>" the "?" serves both delimiters: start
        // 0, end 1, length 3.
        const int end = endExpression.indexIn(text, start);
        int length;
        if (end < 0) {
            setCurrentBlockState(1);
            length = text.length() - start;
        } else {
            // In "a <? b ?> c" start is 2 and end is 7, giving length 7; the next search begins at
            // 9.
            length = end - start + endExpression.matchedLength();
        }
        setFormat(start, length, m_commentFormat);
        start = startExpression.indexIn(text, start + length);
    }
}

void LTScriptHighlighter::loadFromSettings()
{
    QSettings settings;
    if (!settings.contains(QLatin1String(fontKey)))
        return;
    m_font = settings.value(QLatin1String(fontKey)).value<QFont>();
    copyTextCharFormat(m_textFormat, readFormat(settings, textFormatKey));
    copyTextCharFormat(m_selectionFormat, readFormat(settings, selectionFormatKey));
    copyTextCharFormat(m_keywordFormat, readFormat(settings, keywordFormatKey));
    copyTextCharFormat(m_quotationFormat, readFormat(settings, quotationFormatKey));
    copyTextCharFormat(m_classFormat, readFormat(settings, classFormatKey));
    copyTextCharFormat(m_commentFormat, readFormat(settings, commentFormatKey));
    copyTextCharFormat(m_functionFormat, readFormat(settings, functionFormatKey));
    buildSyntaxList();
}

void LTScriptHighlighter::saveToSettings()
{
    QSettings settings;
    settings.setValue(QLatin1String(fontKey), QVariant::fromValue(m_font));
    // Stored as the base type QTextFormat, the one readFormat asks the variant for; the character
    // properties survive the conversion.
    settings.setValue(QLatin1String(textFormatKey), QVariant::fromValue<QTextFormat>(m_textFormat));
    settings.setValue(QLatin1String(selectionFormatKey),
        QVariant::fromValue<QTextFormat>(m_selectionFormat));
    settings.setValue(QLatin1String(keywordFormatKey),
        QVariant::fromValue<QTextFormat>(m_keywordFormat));
    settings.setValue(QLatin1String(quotationFormatKey),
        QVariant::fromValue<QTextFormat>(m_quotationFormat));
    settings.setValue(QLatin1String(classFormatKey), QVariant::fromValue<QTextFormat>(m_classFormat));
    settings.setValue(QLatin1String(commentFormatKey),
        QVariant::fromValue<QTextFormat>(m_commentFormat));
    settings.setValue(QLatin1String(functionFormatKey),
        QVariant::fromValue<QTextFormat>(m_functionFormat));
}
