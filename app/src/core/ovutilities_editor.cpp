#include "angelscriptlex.h"
#include "nlplex.h"
#include "ovutilities.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTreeWidget>
#include <QWidget>

AngelScriptLex::AngelScriptLex(QObject *parent)
    : QsciLexerCPP(parent, false)
{ }

const char *AngelScriptLex::keywords(int set) const
{
    if (set == 1)
        return "and bool break case cast class const continue default do double else enum false "
               "final float for from funcdef get if import in inout int interface int8 int16 "
               "int32 int64 is not null or out override private return set shared super switch "
               "this true typedef uint uint8 uint16 uint32 uint64 void while xor";
    return "";
}

NLPLex::NLPLex(QObject *parent)
    : QsciLexerSQL(parent)
{ }

const char *NLPLex::keywords(int set) const
{
    if (set == 1)
        return "";
    return nullptr;
}

namespace {

constexpr int CodeFontPoints = 12;

// The font as the editor draws it: regular, at the code size.
QFont regularAtCodeSize(QFont font)
{
    font.setPointSize(CodeFontPoints);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}

bool drawnFixedPitch(const QFont &font)
{
    return QFontInfo(font).fixedPitch();
}

// Keeps the letter and word spacing of an editor's drawing surface at none. The editor measures
// its text in the style fonts alone, but the painter completes them from the surface's own font,
// which a style may give a letter spacing (the program's style gives every widget one): each
// glyph then takes more room than the editor laid out, and every run of a style overlaps the
// next ("voidonExecute(ScriptContex&ctx"). Followed at every change of the surface's font, since
// a style sets it when it polishes the widget.
class NoTextSpacing : public QObject
{
public:
    explicit NoTextSpacing(QWidget *surface)
        : QObject(surface)
        , m_surface(surface)
    {
        surface->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_surface && event->type() == QEvent::FontChange)
            apply();
        return false;
    }

private:
    void apply()
    {
        QFont font = m_surface->font();
        const bool spaced = font.letterSpacingType() != QFont::PercentageSpacing
            || font.letterSpacing() != 100.0 || font.wordSpacing() != 0.0;
        if (!spaced && (font.resolve() & QFont::LetterSpacingResolved)
            && (font.resolve() & QFont::WordSpacingResolved))
            return;
        font.setLetterSpacing(QFont::PercentageSpacing, 100.0);
        font.setWordSpacing(0.0);
        m_surface->setFont(font);
    }

    QWidget *m_surface;
};

} // namespace

QFont OVUtilities::codeEditorFont()
{
    const QFontDatabase fonts;
    const QString named = QStringLiteral("Monaco");
    const QFont preferred(named, CodeFontPoints);
    if (fonts.families().contains(named, Qt::CaseInsensitive) && drawnFixedPitch(preferred))
        return preferred;
    // The platform's fixed-width font; a platform without a theme answers its default font,
    // which need not be fixed-width.
    const QFont system = regularAtCodeSize(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    if (drawnFixedPitch(system))
        return system;
    QFont monospace(QStringLiteral("monospace"), CodeFontPoints);
    monospace.setStyleHint(QFont::Monospace);
    monospace.setFixedPitch(true);
    if (drawnFixedPitch(monospace))
        return monospace;
    for (const QString &family : fonts.families()) {
        if (!fonts.isPrivateFamily(family) && fonts.isFixedPitch(family))
            return QFont(family, CodeFontPoints);
    }
    // A system without any fixed-width font: its fixed font all the same.
    return system;
}

void OVUtilities::setupQsciScintilla(QsciScintilla *editor, bool script)
{
    (void)script;
    if (!editor)
        return;
    // The lexer serves this editor alone and lives as long as it. Every style, the default one
    // (margins, braces) among them, is drawn in the one fixed-width font, so that no run of a
    // style takes another width than the editor lays out.
    auto *lexer = new AngelScriptLex(editor);
    const QFont font = codeEditorFont();
    lexer->setDefaultFont(font);
    lexer->setFont(font);
    lexer->setPaper(Qt::gray);
    lexer->setDefaultPaper(Qt::gray);

    editor->setLexer(lexer);
    new NoTextSpacing(editor->viewport());
    editor->setAutoCompletionSource(QsciScintilla::AcsAll);
    editor->setAutoIndent(true);
    editor->setIndentationWidth(4);
    editor->setTabIndents(true);
    editor->setWrapMode(QsciScintilla::WrapWord);
    editor->setMarginLineNumbers(1, true);
    editor->setMarginsBackgroundColor(Qt::darkGray);
    editor->setMarginWidth(1, 40);
    editor->setBraceMatching(QsciScintilla::StrictBraceMatch);
    editor->setMatchedBraceBackgroundColor(Qt::gray);
    editor->setUnmatchedBraceBackgroundColor(Qt::gray);
    editor->setBackspaceUnindents(true);
}

void OVUtilities::clearTreeWithRowWidgets(QTreeWidget *tree, const QObject *receiver)
{
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = tree->topLevelItem(row);
        for (int column = 0; column < tree->columnCount(); ++column) {
            if (QWidget *widget = tree->itemWidget(item, column))
                QObject::disconnect(widget, nullptr, receiver, nullptr);
        }
    }
    tree->clear();
}
