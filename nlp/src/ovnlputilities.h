#pragma once

// Static helpers of the text-to-scene engine. The class has no state; each concern keeps its
// implementation in its own source:
//   ovnlputilities_words.cpp  word matching at a token position, quoted names, name lists,
//                             "#" comments and the "#import " preprocessors.

#include <QList>
#include <QString>
#include <QStringList>

class LTCore;
class OVNLPExtension;

// The tokens of one parse as the word matchers read them: whether a position is still unconsumed
// and the token there (an empty text past the end). A parse instance is read through this view
// (see OVNLPUtilities::checkForWordAtPos), so the matchers need nothing else of it.
class OVNLPTokenView
{
public:
    virtual ~OVNLPTokenView() = default;
    virtual bool isTokenAvailable(int position) const = 0;
    virtual QString tokenAt(int position) const = 0;
};

// The view over anything with the parse instance's token accessors isTokenAvailable(int) and
// tokenAt(int); it holds the pointer only.
template<typename Instance>
class OVNLPInstanceTokenView : public OVNLPTokenView
{
public:
    explicit OVNLPInstanceTokenView(Instance *instance)
        : m_instance(instance)
    { }
    bool isTokenAvailable(int position) const override
    {
        return m_instance->isTokenAvailable(position);
    }
    QString tokenAt(int position) const override { return m_instance->tokenAt(position); }

private:
    Instance *m_instance;
};

// Text operations of the parser, the expression parser, the parse instance and the script hosts.
// All static; interface thread only.
class OVNLPUtilities
{
public:
    // True when one of the words (lower-cased; a word with blanks is a phrase matched token by
    // token) matches the available tokens from pos on; end gets the position of the last matched
    // token. The words are tried in order and the first match wins. An unavailable pos fails
    // whatever the list; when nothing matches, end is left as it was.
    static bool checkForWordAtPos(
        const OVNLPTokenView &tokens, QStringList &words, int pos, int &end);
    // The same over a parse instance (null: no match).
    template<typename Instance>
    static bool checkForWordAtPos(Instance *instance, QStringList &words, int pos, int &end)
    {
        if (!instance)
            return false;
        return checkForWordAtPos(OVNLPInstanceTokenView<Instance>(instance), words, pos, end);
    }

    // The name in double quotes or apostrophes that opens at token pos and may run over several
    // tokens (joined with one blank); end gets the position of the token holding the closing
    // quote. An empty text, and end left as it was, when no quote opens at pos or the name is not
    // closed before the tokens end or reach a consumed one.
    static QString parseNameInQuotes(const OVNLPTokenView &tokens, int pos, int &end);
    template<typename Instance>
    static QString parseNameInQuotes(Instance *instance, int pos, int &end)
    {
        if (!instance)
            return QString();
        return parseNameInQuotes(OVNLPInstanceTokenView<Instance>(instance), pos, end);
    }

    // The comma-separated names in lower case, each trimmed and with inner white space runs
    // reduced to one blank, in their order with duplicates; empty parts are dropped, a part of
    // blanks only stays as an empty entry.
    static QStringList createCleanAlternativeNamesList(QString names);
    // How many entries of a's clean list (each occurrence counted) b's clean list contains.
    static int coincidenceCount(const QString &a, const QString &b);

    // The text with every "#" comment removed: the "#", the rest of its line and the line end
    // itself give way to one blank, so the next line joins this one. A "#" in quotes counts too.
    static QString stripHashComments(QString text);

    // The extension's code with its "#import <class name>;" directives removed and the code of
    // every extension of the list with that class name appended, two line feeds before each. The
    // appended code is scanned too. Each class name is expanded once per call (the extension's own
    // one counts as expanded), so cyclic and repeated imports end. A directive without ";" takes
    // its name to the end of its line and is removed up to there.
    static QString extensionPreprocessor(
        OVNLPExtension *extension, QList<OVNLPExtension *> &extensions);
    // The same directives in template instance scripts: each is removed and two line feeds and the
    // include script that the core fetches for its name (LTCore::dynamicScriptIncludeFetch; empty
    // when none is found, or without a core) are appended. Each name is fetched once per call.
    static QString scriptIncludePreprocessor(LTCore *core, QString code);
};
