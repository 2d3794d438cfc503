// Word matching and quoted names over hand-made token lists, the name lists, comment removal and
// both "#import " preprocessors (chains, repeats, cycles, diamonds, directives without ";").

#include "ovnlpextension.h"
#include "ovnlputilities.h"

#include "nlpscenesupport.h"

#include "ltf_core.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include <memory>
#include <vector>

namespace {

// Tokens as a parse instance holds them: a list and the positions the parser has not consumed.
class FakeInstance
{
public:
    // Consumed positions are indexes into the tokens. Such a token keeps its text and place but is
    // no longer available, so a phrase cannot run across it.
    FakeInstance(const QStringList &tokens, const QList<int> &consumed = {})
        : m_tokens(tokens)
    {
        for (int p = 0; p < tokens.size(); ++p) {
            if (!consumed.contains(p))
                m_available.append(p);
        }
    }
    // Negative positions and positions past the end are not in the list either, so they count as
    // unavailable without a range check.
    bool isTokenAvailable(int p) const { return m_available.contains(p); }
    // QStringList::value gives an empty string for a position outside the list, where at() would
    // assert.
    QString tokenAt(int p) const { return m_tokens.value(p); }

private:
    QStringList m_tokens;
    QList<int> m_available;
};

// No token can have this position, so it tells an end that was left alone from a real result such
// as 0.
constexpr int untouched = -7;

// Allows the tables below to be written with plain literals, which are read as UTF-8.
QStringList words(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *word : list)
        result.append(QString::fromUtf8(word));
    return result;
}

} // namespace

// --- Words at a position ------------------------------------------------------------------------

TEST(WordAtPosition, MatchesWordsAndPhrasesAgainstTheAvailableTokens)
{
    // On a match, end is the position of the last token used, not the one after it: "red box"
    // found at 2 gives 3.
    struct Case
    {
        const char *what;
        QStringList tokens;
        QList<int> consumed;
        QStringList words;
        int pos;
        bool matched;
        int end; // untouched: end keeps its value
    };
    const QStringList onTopOf = words({"on", "top", "of"});
    // The words are tried in list order and the first that fits wins, even if a later one is
    // longer: "on" before "on top of" ends at 0, the reverse order at 2. With token 1 consumed,
    // the phrase fails and "on" still matches. Words are lower-cased but tokens are not, so tokens
    // must already be in lower case. Only a word containing a blank is split, and then at hyphens
    // too: "left-hand  side" becomes three words, while "left-hand" stays one and does not equal
    // the token "left".
    const Case cases[] = {
        {"a phrase over three tokens", onTopOf, {}, words({"On Top Of"}), 0, true, 2},
        {"the phrase at a consumed position", onTopOf, {0}, words({"On Top Of"}), 0, false,
            untouched},
        {"the first word of the list wins", onTopOf, {}, words({"on", "on top of"}), 0, true, 0},
        {"the phrase first wins over the word", onTopOf, {}, words({"on top of", "on"}), 0, true,
            2},
        {"a consumed token inside the phrase falls through to the next word", onTopOf, {1},
            words({"on top of", "on"}), 0, true, 0},
        {"a phrase running past the tokens", words({"on", "top"}), {}, words({"on top of"}), 0,
            false, untouched},
        {"a phrase at a later position", words({"a", "big", "red", "box"}), {}, words({"red box"}),
            2, true, 3},
        {"the word is lower-cased", words({"table"}), {}, words({"Table"}), 0, true, 0},
        {"the token is compared exactly", words({"\"Table"}), {}, words({"table"}), 0, false,
            untouched},
        {"a single word is compared whole", words({"tables"}), {}, words({"table"}), 0, false,
            untouched},
        {"a phrase splits at every run of non-word characters", words({"left", "hand", "side"}), {},
            words({"left-hand  side"}), 0, true, 2},
        {"a word without a blank is not split", words({"left", "hand"}), {}, words({"left-hand"}),
            0, false, untouched},
        {"a position past the tokens", words({"on"}), {}, words({"on"}), 1, false, untouched},
        {"a negative position", words({"on"}), {}, words({"on"}), -1, false, untouched},
        {"an empty list", words({"on"}), {}, QStringList(), 0, false, untouched},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeInstance instance(c.tokens, c.consumed);
        // The function gets a copy, which is compared with the table afterwards: lower-casing and
        // splitting must not show in the caller's list.
        QStringList list = c.words;
        int end = untouched;
        EXPECT_EQ(OVNLPUtilities::checkForWordAtPos(&instance, list, c.pos, end), c.matched);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(list, c.words);
    }
}

// The cast supplies the instance type, which a function template cannot deduce from a bare
// nullptr. The same end variable goes through both calls, so neither may write to it.
TEST(WordAtPosition, NoInstanceMatchesNothing)
{
    QStringList list = words({"on"});
    int end = untouched;
    EXPECT_FALSE(
        OVNLPUtilities::checkForWordAtPos(static_cast<FakeInstance *>(nullptr), list, 0, end));
    EXPECT_EQ(end, untouched);
    EXPECT_EQ(
        OVNLPUtilities::parseNameInQuotes(static_cast<FakeInstance *>(nullptr), 0, end), QString());
    EXPECT_EQ(end, untouched);
}

// --- Quoted names -------------------------------------------------------------------------------

TEST(QuotedName, JoinsTheTokensBetweenTheQuotes)
{
    // An empty name does not by itself mean failure. Two quotes with nothing between them give an
    // empty name and set end to 0, while a missing closing quote gives an empty name and leaves
    // end alone, so a caller has to look at end.
    struct Case
    {
        const char *what;
        QStringList tokens;
        QList<int> consumed;
        int pos;
        QString name;
        int end;
    };
    // Tokens are joined by one blank and the quote marks are dropped. The name must start at the
    // given position and end at a token that closes with a quote; the two marks need not be alike,
    // so an apostrophe may be closed by a double quote. Every token on the way must be available:
    // with "red" consumed, the search stops there although "house" carries the closing mark.
    const Case cases[] = {
        {"two tokens", words({"\"big", "house\""}), {}, 0, QStringLiteral("big house"), 1},
        {"one token quoted at both ends", words({"\"table\""}), {}, 0, QStringLiteral("table"), 0},
        {"three tokens, keeping their case", words({"\"Big", "Red", "House\""}), {}, 0,
            QStringLiteral("Big Red House"), 2},
        {"an apostrophe opens and a double quote closes", words({"'big", "house\""}), {}, 0,
            QStringLiteral("big house"), 1},
        {"apostrophes at both ends", words({"'lamp'"}), {}, 0, QStringLiteral("lamp"), 0},
        {"at a later position", words({"a", "\"big", "house\"", "here"}), {}, 1,
            QStringLiteral("big house"), 2},
        // The blank after the last word stays when the closing quote stands alone.
        {"a lone closing quote", words({"\"big", "house", "\""}), {}, 0,
            QStringLiteral("big house "), 2},
        {"a lone opening quote", words({"\"", "big", "house\""}), {}, 0,
            QStringLiteral("big house"), 2},
        // As the tokenizer leaves a quoted sentence: marks stay and the quote stands alone.
        {"a quoted sentence", words({"\"Hello,", "world.", "\""}), {}, 0,
            QStringLiteral("Hello, world. "), 2},
        {"two quotes and nothing between", words({"\"\""}), {}, 0, QString(), 0},
        {"no closing quote", words({"\"big"}), {}, 0, QString(), untouched},
        {"no closing quote before the end", words({"\"big", "red", "house"}), {}, 0, QString(),
            untouched},
        {"a consumed token before the closing quote", words({"\"big", "red", "house\""}), {1}, 0,
            QString(), untouched},
        {"no quote at the position", words({"big", "house\""}), {}, 0, QString(), untouched},
        {"a consumed position", words({"\"table\""}), {0}, 0, QString(), untouched},
        {"an empty token", words({""}), {}, 0, QString(), untouched},
        {"past the tokens", words({"\"table\""}), {}, 1, QString(), untouched},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeInstance instance(c.tokens, c.consumed);
        // Set anew for each case, so that a position found by an earlier one cannot pass for this
        // one's result.
        int end = untouched;
        EXPECT_EQ(OVNLPUtilities::parseNameInQuotes(&instance, c.pos, end), c.name);
        EXPECT_EQ(end, c.end);
    }
}

// --- Name lists ---------------------------------------------------------------------------------

TEST(NameList, CleansEachNameAndKeepsOrderAndRepeats)
{
    struct Case
    {
        const char *what;
        QString names;
        QStringList clean;
    };
    // Empty parts are dropped before the names are cleaned, not after. In ",,," nothing is left,
    // but in "a, ,b" the middle part holds a blank, survives the split and is then trimmed to an
    // empty name. Inside a name, a run of blanks, tabs or line ends shrinks to one blank, and
    // repeats are not merged.
    const Case cases[] = {
        {"blanks, case and empty parts", QStringLiteral(", Chair,  Big   Table ,,"),
            {QStringLiteral("chair"), QStringLiteral("big table")}},
        {"a part of blanks only stays empty", QStringLiteral("a, ,b"),
            {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"repeats stay", QStringLiteral("Sofa,sofa"),
            {QStringLiteral("sofa"), QStringLiteral("sofa")}},
        {"tabs and line ends inside a name", QStringLiteral("Big\tRed\nChair"),
            {QStringLiteral("big red chair")}},
        {"nothing", QString(), {}},
        {"commas only", QStringLiteral(",,,"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OVNLPUtilities::createCleanAlternativeNamesList(c.names), c.clean);
    }
}

// The count is not symmetric: each entry of the first list is looked up in the second, repeats
// included. "a, b, b" against "b, c" gives 2, and the other way round gives 1.
TEST(NameList, CountsTheFirstListsEntriesFoundInTheSecond)
{
    struct Case
    {
        QString a;
        QString b;
        int count;
    };
    // Both texts are cleaned as name lists first, which is why "Big  Table" meets "big table".
    // Whole entries are compared, so "chair" is not found in "armchair".
    const Case cases[] = {
        {QStringLiteral("a, b, b"), QStringLiteral("b, c"), 2}, // both b of the first count
        {QStringLiteral("b, c"), QStringLiteral("a, b, b"), 1},
        {QStringLiteral("Big  Table"), QStringLiteral("big table"), 1},
        {QStringLiteral("a, ,b"), QStringLiteral(" , c"), 1}, // the two empty entries meet
        {QString(), QStringLiteral("a"), 0},
        {QStringLiteral("chair"), QStringLiteral("armchair"), 0},
    };
    for (const Case &c : cases) {
        // These cases have no description, so the two lists themselves identify a failing one.
        SCOPED_TRACE((c.a + QStringLiteral(" | ") + c.b).toStdString());
        EXPECT_EQ(OVNLPUtilities::coincidenceCount(c.a, c.b), c.count);
    }
}

// --- Comments -----------------------------------------------------------------------------------

TEST(HashComments, ACommentAndItsLineEndBecomeOneBlank)
{
    // A comment runs from "#" through the line end and is replaced by a single blank, so words on
    // either side cannot grow together.
    struct Case
    {
        const char *what;
        QString text;
        QString stripped;
    };
    // The blank written before "#" stays, so "a box # note" and its line feed leave two blanks
    // before "next". Two comment lines in a row leave one blank each. A second "#" on the same
    // line is already part of the first comment and adds nothing: "a # b # c" leads to "a  d".
    // Quotes give no protection.
    const Case cases[] = {
        {"at the end without a line end", QStringLiteral("a table # a comment"),
            QStringLiteral("a table  ")},
        {"in the middle of a line", QStringLiteral("a box # note\nnext"),
            QStringLiteral("a box  next")},
        {"no comment", QStringLiteral("a red car"), QStringLiteral("a red car")},
        {"comment lines in a row", QStringLiteral("#a\n#b\nc"), QStringLiteral("  c")},
        {"inside quotes too", QStringLiteral("\"a # b\" c"), QStringLiteral("\"a  ")},
        // Only the carriage return goes; the line feed after it stays.
        {"a carriage return ends the comment", QStringLiteral("a\r\nb # c\r\nd"),
            QStringLiteral("a\r\nb  \nd")},
        {"a hash alone at the end", QStringLiteral("x#"), QStringLiteral("x ")},
        {"two on one line", QStringLiteral("a # b # c\nd"), QStringLiteral("a  d")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OVNLPUtilities::stripHashComments(c.text), c.stripped);
    }
}

// --- Extension imports --------------------------------------------------------------------------

TEST(ExtensionImports, ResolvesImportsOncePerClassName)
{
    // A record stands for one extension; two records may share a class name, and an import of that
    // name then takes both in list order.
    struct Record
    {
        const char *className;
        const char *code;
    };
    struct Case
    {
        const char *what;
        // The first one is expanded. The class names hold "NLP", which the class-name rule
        // keeps as written.
        std::vector<Record> records;
        QString expanded;
    };
    // A directive is cut out and the imported code is appended at the end after two line feeds,
    // with its own directives resolved later. In the chain, the line feed left behind by B's
    // directive follows those two, hence three before "class B". In the diamond, B and C are
    // appended before D is reached, giving a, b, c, d. A class name is taken once and the starting
    // class counts as taken, which is what ends cycles. An unknown class leaves no blank lines.
    const Case cases[] = {
        {"a chain: A imports B, B imports C",
            {{"NLPA", "#import NLPB;\nclass A {}"}, {"NLPB", "#import NLPC;\nclass B {}"},
                {"NLPC", "class C {}"}},
            QStringLiteral("\nclass A {}\n\n\nclass B {}\n\nclass C {}")},
        {"an import of no class disappears", {{"NLPA", "#import NLPZ;a"}}, QStringLiteral("a")},
        {"an import of a class two extensions share takes both",
            {{"NLPA", "#import NLPB;a"}, {"NLPB", "b1"}, {"NLPC", "c"}, {"NLPB", "b2"}},
            QStringLiteral("a\n\nb1\n\nb2")},
        {"the class names are compared exactly", {{"NLPA", "#import NLPb;a"}, {"NLPB", "b"}},
            QStringLiteral("a")},
        {"the directive is case-sensitive", {{"NLPA", "#Import NLPB;a"}, {"NLPB", "b"}},
            QStringLiteral("#Import NLPB;a")},
        {"a self-import", {{"NLPA", "#import NLPA;a"}}, QStringLiteral("a")},
        {"a two-record cycle", {{"NLPA", "#import NLPB;a"}, {"NLPB", "#import NLPA;b"}},
            QStringLiteral("a\n\nb")},
        {"a diamond adds the shared code once",
            {{"NLPA", "#import NLPB;#import NLPC;a"}, {"NLPB", "#import NLPD;b"},
                {"NLPC", "#import NLPD;c"}, {"NLPD", "d"}},
            QStringLiteral("a\n\nb\n\nc\n\nd")},
        {"the same import twice", {{"NLPA", "#import NLPB;#import NLPB;a"}, {"NLPB", "b"}},
            QStringLiteral("a\n\nb")},
        {"a directive without \";\" ends at its line end",
            {{"NLPA", "#import NLPB\nclass A {}"}, {"NLPB", "b"}},
            QStringLiteral("\nclass A {}\n\nb")},
        {"a directive without \";\" before a carriage return",
            {{"NLPA", "#import NLPB\r\nx"}, {"NLPB", "b"}}, QStringLiteral("\r\nx\n\nb")},
        {"a directive ending the code", {{"NLPA", "a#import NLPB"}, {"NLPB", "b"}},
            QStringLiteral("a\n\nb")},
        {"a directive without a name ending the code", {{"NLPA", "a#import "}},
            QStringLiteral("a")},
        {"a directive that forms where another is cut out",
            {{"NLPA", "#im#import NLPZ;port NLPB;a"}, {"NLPB", "b"}}, QStringLiteral("a\n\nb")},
        {"no directive", {{"NLPA", "class A {}"}, {"NLPB", "b"}}, QStringLiteral("class A {}")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The list passed to the function holds plain pointers, so this vector keeps the
        // extensions alive until the checks are done.
        std::vector<std::unique_ptr<OVNLPExtension>> owned;
        QList<OVNLPExtension *> list;
        for (const Record &record : c.records) {
            // All records are built from the same text, so within a case the class name is what an
            // import can find them by.
            owned.push_back(std::make_unique<OVNLPExtension>(QStringLiteral("{1}")));
            owned.back()->setClassName(QString::fromUtf8(record.className));
            owned.back()->setCode(QString::fromUtf8(record.code));
            list.append(owned.back().get());
        }
        // The first record is both the starting point and a member of the list, so a self-import
        // or a cycle really can find it again.
        EXPECT_EQ(OVNLPUtilities::extensionPreprocessor(list.first(), list), c.expanded);
        // The records themselves are left as they were.
        for (size_t i = 0; i < c.records.size(); ++i)
            EXPECT_EQ(owned[i]->code(), QString::fromUtf8(c.records[i].code));
    }
}

// A null extension has no code to start from and must give an empty text, here with an empty list
// as well.
TEST(ExtensionImports, NoExtensionGivesNothing)
{
    QList<OVNLPExtension *> none;
    EXPECT_EQ(OVNLPUtilities::extensionPreprocessor(nullptr, none), QString());
}

// --- Script includes ----------------------------------------------------------------------------

namespace {

// A core that knows a few include scripts by name and counts what is asked of it.
class IncludeCore : public NlpScene::RecordingCore
{
public:
    // The name is logged before the lookup, so requests for unknown scripts are recorded too; for
    // those the hash returns an empty string.
    QString dynamicScriptIncludeFetch(QString name, OVNLPStatus *) override
    {
        fetched.append(name);
        return scripts.value(name);
    }

    QHash<QString, QString> scripts;
    // Keeps order and repeats, so a second fetch of the same name would show as an extra entry.
    QStringList fetched;
};

} // namespace

// Includes follow the same cut-and-append scheme as extension imports, but the code comes from the
// core. Names are remembered so that the core is asked once for each, even when scripts include
// each other.
TEST(ScriptIncludes, AppendsWhatTheCoreFetchesOncePerName)
{
    struct Case
    {
        const char *what;
        QString code;
        QString expanded;
        QStringList fetched;
    };
    const QString helpers = QStringLiteral("helpers");
    // With "ping", the text becomes "m", two line feeds and ping's code; its directive then brings
    // in pong, whose import of ping is cut without another fetch. The starting code has no name of
    // its own, so "self" is fetched once before its inner directive is dropped. Unlike an unknown
    // extension class, an unknown include still adds the two line feeds.
    const Case cases[] = {
        {"one include", QStringLiteral("#import helpers;main()"), QStringLiteral("main()\n\nh()"),
            {helpers}},
        // Two line feeds even when nothing is found.
        {"an unknown include", QStringLiteral("#import none;m"), QStringLiteral("m\n\n"),
            {QStringLiteral("none")}},
        {"the same include twice", QStringLiteral("#import helpers;#import helpers;m"),
            QStringLiteral("m\n\nh()"), {helpers}},
        {"includes that include each other", QStringLiteral("#import ping;m"),
            QStringLiteral("m\n\np()\n\nq()"), {QStringLiteral("ping"), QStringLiteral("pong")}},
        {"an include of itself", QStringLiteral("#import self;m"), QStringLiteral("m\n\ns()"),
            {QStringLiteral("self")}},
        {"a directive without \";\"", QStringLiteral("#import helpers\nm"),
            QStringLiteral("\nm\n\nh()"), {helpers}},
        {"no directive", QStringLiteral("m"), QStringLiteral("m"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new core for each case starts with an empty log, so the fetched names belong to this
        // case alone.
        IncludeCore core;
        core.scripts.insert(helpers, QStringLiteral("h()"));
        core.scripts.insert(QStringLiteral("ping"), QStringLiteral("#import pong;p()"));
        core.scripts.insert(QStringLiteral("pong"), QStringLiteral("#import ping;q()"));
        core.scripts.insert(QStringLiteral("self"), QStringLiteral("#import self;s()"));
        EXPECT_EQ(OVNLPUtilities::scriptIncludePreprocessor(&core, c.code), c.expanded);
        // Comparing the whole list checks which names were asked for, their order, and that none
        // was asked for twice.
        EXPECT_EQ(core.fetched, c.fetched);
    }
}

// A missing core acts like one that finds nothing: the directive is still cut out and the two line
// feeds are still appended.
TEST(ScriptIncludes, WithoutACoreEveryIncludeIsEmpty)
{
    EXPECT_EQ(OVNLPUtilities::scriptIncludePreprocessor(nullptr, QStringLiteral("#import a;m")),
        QStringLiteral("m\n\n"));
}
