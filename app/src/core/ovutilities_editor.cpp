#include "angelscriptlex.h"
#include "nlplex.h"
#include "ovutilities.h"

#include <Qsci/qsciscintilla.h>

#include <QFont>
#include <QTreeWidget>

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

void OVUtilities::setupQsciScintilla(QsciScintilla *editor, bool script)
{
    (void)script;
    if (!editor)
        return;
    // The lexer serves this editor alone and lives as long as it.
    auto *lexer = new AngelScriptLex(editor);
    lexer->setFont(QFont(QStringLiteral("Monaco"), 12));
    lexer->setPaper(Qt::gray);
    lexer->setDefaultPaper(Qt::gray);

    editor->setLexer(lexer);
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
