// The language-extension record: what the constructors give, which calls mark it changed, the
// class-name rule, the pattern edits, the type names and the expansion of patterns.

#include "ovnlpextension.h"

#include "warningrecorder.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTreeWidgetItem>
#include <QUuid>

#include <functional>

TEST(Extension, ConstructorsGiveAnEmptyUnchangedRecord)
{
    OVNLPExtension made;
    EXPECT_FALSE(QUuid(made.uuid()).isNull());
    EXPECT_TRUE(made.uuid().startsWith(QLatin1Char('{')));
    EXPECT_TRUE(made.uuid().endsWith(QLatin1Char('}')));
    EXPECT_NE(made.uuid(), OVNLPExtension().uuid()) << "every extension gets a uuid of its own";
    EXPECT_EQ(made.version(), QStringLiteral("00.000"));
    EXPECT_EQ(made.type(), OVNLPExtension::NounNoun);
    EXPECT_FALSE(made.isChanged());
    EXPECT_TRUE(made.name().isEmpty());
    EXPECT_TRUE(made.className().isEmpty());
    EXPECT_TRUE(made.code().isEmpty());
    EXPECT_TRUE(made.description().isEmpty());
    EXPECT_TRUE(made.supportedLanguage(false).isEmpty());
    EXPECT_EQ(made.treeWidgetItem(), nullptr);
    EXPECT_EQ(made.lineNumber(), 0);

    const QString uuid = QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}");
    OVNLPExtension read(uuid);
    EXPECT_EQ(read.uuid(), uuid);
    EXPECT_TRUE(read.version().isEmpty());
    EXPECT_EQ(read.type(), OVNLPExtension::NounNoun);
    EXPECT_FALSE(read.isChanged());
}

TEST(Extension, EverySetterAndPatternEditMarksChangedButTheEditorBookkeepingDoesNot)
{
    struct Case
    {
        const char *what;
        std::function<void(OVNLPExtension &)> change;
        bool marks;
    };
    const Case cases[] = {
        {"name", [](OVNLPExtension &e) { e.setName(QStringLiteral("n")); }, true},
        {"class name", [](OVNLPExtension &e) { e.setClassName(QStringLiteral("c")); }, true},
        {"version", [](OVNLPExtension &e) { e.setVersion(QStringLiteral("1")); }, true},
        {"description", [](OVNLPExtension &e) { e.setDescription(QStringLiteral("d")); }, true},
        {"code", [](OVNLPExtension &e) { e.setCode(QStringLiteral("x")); }, true},
        {"type", [](OVNLPExtension &e) { e.setType(OVNLPExtension::Tools); }, true},
        // The same value as before still marks.
        {"empty patterns", [](OVNLPExtension &e) { e.setSupportedLanguage({}); }, true},
        {"add", [](OVNLPExtension &e) { e.addLanguageText(QStringLiteral("p")); }, true},
        {"remove of none", [](OVNLPExtension &e) { e.removeLanguageText(QStringLiteral("q")); },
            true},
        {"replace of none",
            [](OVNLPExtension &e) {
                e.replaceLanguageText(QStringLiteral("q"), QStringLiteral("r"));
            },
            true},
        {"line", [](OVNLPExtension &e) { e.setLineNumber(12); }, false},
        {"tree item", [](OVNLPExtension &e) { e.setTreeWidgetItem(new QTreeWidgetItem); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OVNLPExtension extension;
        c.change(extension);
        EXPECT_EQ(extension.isChanged(), c.marks);
    }
}

TEST(Extension, ClassNamesArePrefixedThenSimplifiedThenJoinedWithUnderscores)
{
    struct Case
    {
        const char *wanted;
        const char *stored;
    };
    const Case cases[] = {
        {"My Unit", "NLPExtension_My_Unit"},
        {"MyNLPUnit", "MyNLPUnit"},
        // The prefix comes first, so the leading blanks shrink to one blank after it.
        {"  a  b ", "NLPExtension__a_b"},
        {" my unit", "NLPExtension__my_unit"},
        {"", "NLPExtension_"},
        // "NLP" is looked for case-sensitively; other white space counts as blanks.
        {"nlp unit", "NLPExtension_nlp_unit"},
        {"\tNLP\t\tx\n", "NLP_x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wanted);
        OVNLPExtension extension;
        extension.setClassName(QString::fromUtf8(c.wanted));
        EXPECT_EQ(extension.className(), QString::fromUtf8(c.stored));
    }
}

TEST(Extension, PatternEdits)
{
    OVNLPExtension extension;
    extension.setSupportedLanguage({"next to", "on top of", "next to"});
    extension.removeLanguageText(QStringLiteral("next to"));
    EXPECT_EQ(extension.supportedLanguage(false), (QStringList {"on top of", "next to"}))
        << "only the first equal pattern goes";
    extension.removeLanguageText(QStringLiteral("top"));
    EXPECT_EQ(extension.supportedLanguage(false), (QStringList {"on top of", "next to"}))
        << "a part of a pattern is no pattern";

    // Text inside every pattern, case-sensitively, not whole patterns.
    extension.addLanguageText(QStringLiteral("To the left"));
    extension.replaceLanguageText(QStringLiteral("to"), QStringLiteral("TO"));
    EXPECT_EQ(
        extension.supportedLanguage(false), (QStringList {"on TOp of", "next TO", "To the left"}));
}

TEST(Extension, TypeNames)
{
    const char *const names[] = {"Noun...Noun", "Length Unit", "Distribution", "Noun Modifier",
        "Direction", "Interface", "Tools"};
    for (int type = 0; type < 7; ++type)
        EXPECT_EQ(OVNLPExtension::extensionTypeName(OVNLPExtension::ExtensionType(type)),
            QString::fromLatin1(names[type]));
    EXPECT_TRUE(OVNLPExtension::extensionTypeName(OVNLPExtension::ExtensionType(7)).isEmpty());
    EXPECT_TRUE(OVNLPExtension::extensionTypeName(OVNLPExtension::ExtensionType(-1)).isEmpty());
}

TEST(Extension, PatternsExpandOptionalPartsThenAlternatives)
{
    struct Case
    {
        const char *pattern;
        QStringList expanded;
    };
    const Case cases[] = {
        {"next to each other", {"next to each other"}},
        // Without, then with the optional part; each then written out per alternative.
        {"(very) [big|large] {noun}",
            {"big {noun}", "large {noun}", "very big {noun}", "very large {noun}"}},
        {"(very [big|large]) {noun}", {"{noun}", "very big {noun}", "very large {noun}"}},
        // Two optional parts: the second works on the text that kept the first one's content;
        // only the variant without a part is trimmed.
        {"a (b) c (d)", {"a  c (d)", "a b c (d)", "a b c", "a b c d"}},
        {"(a)", {"", "a"}},
        // Two sets: the copies keep the later set, the text goes on without the first one.
        {"[a|b] x [c|d]", {"a x [c|d]", "b x [c|d]", " x c", " x d"}},
        // Square brackets without "|" only lose their brackets; alternatives are trimmed and
        // empty ones kept.
        {"[on] top", {"on top"}},
        {"x [ a | b ]", {"x a", "x b"}},
        {"[a||b]", {"a", "", "b"}},
        {"", {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        OVNLPExtension extension;
        extension.setSupportedLanguage({QString::fromUtf8(c.pattern)});
        EXPECT_EQ(extension.supportedLanguage(true), c.expanded);
        EXPECT_EQ(extension.supportedLanguage(false), QStringList {QString::fromUtf8(c.pattern)});
    }
}

TEST(Extension, MalformedGroupsEndTheirStageAndKeepWhatCameBefore)
{
    struct Case
    {
        const char *pattern;
        QStringList expanded;
    };
    const Case cases[] = {
        // Nothing came of the stage: the pattern passes as it is.
        {"a (b", {"a (b"}},
        {"a ) (b)", {"a ) (b)"}},
        {"[a|b", {"[a|b"}},
        {"] [a|b]", {"] [a|b]"}},
        // A later group without its closing mark: the entries made so far stay.
        {"(a) (b", {"(b", "a (b"}},
        {"[a|b] [c", {"a [c", "b [c"}},
        {"(x [a|b] y", {"(x a y", "(x b y"}},
        // Nested groups of one kind pair the first marks; the expansion still ends.
        {"((a))", {")", "(a)", "", "a"}},
        {"[[a|b]]", {"[a]", "b]"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        OVNLPExtension extension;
        extension.setSupportedLanguage({QString::fromUtf8(c.pattern)});
        EXPECT_EQ(extension.supportedLanguage(true), c.expanded);
    }
}

TEST(Extension, ExpansionsOfAllPatternsFollowEachOtherInOrder)
{
    OVNLPExtension extension;
    extension.setSupportedLanguage({"[in|on] {noun}", "next to", "(a) b"});
    EXPECT_EQ(extension.supportedLanguage(true),
        (QStringList {"in {noun}", "on {noun}", "next to", "b", "a b"}));
}

// The written-out patterns of one extension stop at 4096 patterns or 1 MiB of text: up to the
// bound the extension is used, one past it gives nothing and one warning naming the extension.
// A change of the patterns expands them anew.
TEST(Extension, ExpansionStopsAtItsBound)
{
    const auto patterns = [](int count, int length) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list.append(QString(length, QLatin1Char('w')));
        return list;
    };
    struct Case
    {
        const char *what;
        QStringList patterns;
        bool within;
    };
    // 1 MiB of UTF-16 is 524,288 characters: 128 patterns of 4096 characters.
    const Case cases[] = {
        {"4096 plain patterns", patterns(4096, 1), true},
        {"4097 plain patterns", patterns(4097, 1), false},
        {"exactly 1 MiB", patterns(128, 4096), true},
        {"1 MiB and one character", patterns(128, 4096) << QStringLiteral("w"), false},
        // n optional parts give 2n patterns of about 3n characters: 64 give 128 of 190,
        // 2049 give 4098 of about 6,000 (past both bounds).
        {"64 optional parts", {QString(QStringLiteral("(a)")).repeated(64)}, true},
        {"2049 optional parts", {QString(QStringLiteral("(a)")).repeated(2049)}, false},
        {"4097 alternatives",
            {QStringLiteral("[") + QString(QStringLiteral("a|")).repeated(4096)
                + QStringLiteral("a]")},
            false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OVNLPExtension extension;
        extension.setName(QStringLiteral("Hostile"));
        extension.setSupportedLanguage(c.patterns);
        WarningRecorder recorder;
        EXPECT_EQ(extension.isLanguageWithinBound(), c.within);
        const QStringList expanded = extension.supportedLanguage(true);
        EXPECT_EQ(expanded.isEmpty(), !c.within);
        EXPECT_LE(expanded.size(), OVNLPExtension::MaximumExpandedPatterns);
        // Asked again, the expansion is not made (nor warned about) twice.
        extension.supportedLanguage(true);
        ASSERT_EQ(WarningRecorder::warnings().size(), c.within ? 0 : 1);
        if (!c.within) {
            EXPECT_TRUE(WarningRecorder::warnings().first().contains(QStringLiteral("Hostile")));
            EXPECT_TRUE(WarningRecorder::warnings().first().contains(extension.uuid()));
        }
        // Patterns within the bound again: used again.
        extension.setSupportedLanguage({QStringLiteral("(very) near")});
        EXPECT_EQ(extension.supportedLanguage(true), (QStringList {"near", "very near"}));
    }
    // The pattern edits expand anew too.
    OVNLPExtension edited;
    edited.setSupportedLanguage(patterns(4096, 1));
    ASSERT_TRUE(edited.isLanguageWithinBound());
    {
        WarningRecorder recorder;
        edited.addLanguageText(QStringLiteral("one more"));
        EXPECT_FALSE(edited.isLanguageWithinBound());
    }
    edited.removeLanguageText(QStringLiteral("one more"));
    EXPECT_TRUE(edited.isLanguageWithinBound());
    edited.replaceLanguageText(QStringLiteral("w"), QStringLiteral("(x)"));
    {
        WarningRecorder recorder;
        EXPECT_FALSE(edited.isLanguageWithinBound()) << "each pattern now gives two";
    }
}
