#pragma once

// The lexer for language-extension text: SQL highlighting without keywords.

#include <Qsci/qscilexersql.h>

// Keyword set 1 is the empty list and every other set has no words, so nothing is highlighted as
// a keyword; styles, comments, strings and numbers are those of the SQL lexer. No editor uses it
// yet. Interface thread only.
class NLPLex : public QsciLexerSQL
{
    Q_OBJECT

public:
    explicit NLPLex(QObject *parent = nullptr);

    // "" for set 1, null (no words) for the others.
    const char *keywords(int set) const override;
};
