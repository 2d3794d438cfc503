#pragma once

// The lexer of the script code editors: C++ highlighting with the script language's keywords.

#include <Qsci/qscilexercpp.h>

// Keyword set 1 holds the script language's keywords; every other set is empty. Styles, comments,
// strings, numbers and folding are those of the C++ lexer. Interface thread only.
class AngelScriptLex : public QsciLexerCPP
{
    Q_OBJECT

public:
    explicit AngelScriptLex(QObject *parent = nullptr);

    const char *keywords(int set) const override;
};
