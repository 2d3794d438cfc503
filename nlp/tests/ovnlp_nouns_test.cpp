// Noun search and template choice: which words of a text become nouns, with which token range,
// attribute start, template, plural and reference marks; the choice among templates that share a
// name (by year, style and tag words, at random, and again for "the same"), the material twin,
// the choice of the noun a definite mention refers to, and the parse debug lines of the search.

#include "nlptestcore.h"

#include "ovnlp.h"
#include "ovnlpinstance.h"
#include "ovnlpmaterial.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include <QDate>
#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

const QString kGroundUuid = QStringLiteral("{c7aa6efa-4635-4673-b756-00fd90eeab40}");

// What a test expects of one noun; templateName null for a noun without template.
struct ExpectedNoun
{
    int start;
    int attributeStart;
    int end;
    const char *templateName;
    bool plural = false;
    bool reference = false;
};

QList<int> sorted(QList<int> positions)
{
    std::sort(positions.begin(), positions.end());
    return positions;
}

void expectNoun(const OVNLPNoun *noun, const ExpectedNoun &expected)
{
    ASSERT_NE(noun, nullptr);
    EXPECT_EQ(noun->startPos(), expected.start);
    EXPECT_EQ(noun->attributeStartPos(), expected.attributeStart);
    EXPECT_EQ(noun->endPos(), expected.end);
    if (expected.templateName) {
        ASSERT_NE(noun->nounTemplate(), nullptr);
        EXPECT_EQ(noun->nounTemplate()->name(), QString::fromUtf8(expected.templateName));
    } else {
        EXPECT_EQ(noun->nounTemplate(), nullptr);
    }
    EXPECT_EQ(noun->isPlural(), expected.plural);
    EXPECT_EQ(noun->isReferenceTo(), expected.reference);
}

// A parser over a test core with the shared templates. collect() runs the noun search over a
// text the way the parse driver does: each noun found is added with a new id, its range is
// consumed and the search goes on after it.
class NounSearchTest : public ::testing::Test
{
protected:
    std::unique_ptr<OVNLPInstance> makeInstance(const QString &text)
    {
        auto instance = std::make_unique<OVNLPInstance>(text, &core, &parser, 0);
        instance->setText(text);
        return instance;
    }

    // The nouns found are appended to the instance's nouns (after any already there).
    QList<OVNLPNoun *> collectInto(OVNLPInstance *instance)
    {
        QList<OVNLPNoun *> found;
        int position = 0;
        while (position < instance->tokens().size()) {
            OVNLPNoun *noun = parser.searchForNoun(instance, position, -1);
            if (!noun)
                break;
            instance->addNoun(noun, true);
            instance->setTokenUnavailable(noun->startPos(), noun->endPos());
            found.append(noun);
            position = noun->endPos() + 1;
        }
        return found;
    }

    std::unique_ptr<OVNLPInstance> collect(const QString &text)
    {
        std::unique_ptr<OVNLPInstance> instance = makeInstance(text);
        collectInto(instance.get());
        return instance;
    }

    NlpTest::TestCore core;
    NlpTest::StandardTemplates standard {core.store};
    OVNLP parser {&core};
};

// The shared templates plus a two-word name, a name that is a plural word's stem and a material
// template named other than "Default".
class NounWordsTest : public NounSearchTest
{
protected:
    NounWordsTest()
    {
        core.store.addObjectTemplate(QStringLiteral("table lamp"));
        core.store.addObjectTemplate(QStringLiteral("chair leg"));
        core.store.addMaterialTemplate(QStringLiteral("Oak"));
    }
};

TEST_F(NounWordsTest, ArticlesDecideWhichWordsAreNouns)
{
    const struct
    {
        const char *text;
        std::vector<ExpectedNoun> nouns;
        QList<int> available;
    } cases[] = {
        // A singular noun needs an article somewhere to its left, with free words between.
        {"a red table", {{2, 0, 2, "table"}}, {1}},
        {"red table", {}, {0, 1}},
        {"table", {}, {0}},
        {"a seat", {{1, 0, 1, "chair"}}, {}},
        {"a big table and a box", {{2, 0, 2, "table"}, {5, 4, 5, "box"}}, {1, 3}},
        {"a box, a chair", {{1, 0, 1, "box"}, {3, 2, 3, "chair"}}, {}},
        // After "table" is taken, "chair" has a consumed word before it.
        {"a table chair", {{1, 0, 1, "table"}}, {2}},
        // A plural needs no article; its attribute start is the word before it.
        {"tables", {{0, -1, 0, "table", true}}, {}},
        {"three chairs", {{1, 0, 1, "chair", true}}, {0}},
        // "the" is left for the attribute search.
        {"the table", {{1, 0, 1, "table"}}, {0}},
        {"the red table", {{2, 1, 2, "table"}}, {0, 1}},
        {"the oak table", {{2, 1, 2, "table"}}, {0, 1}},
        {"the tables", {{1, 0, 1, "table", true}}, {0}},
        // "the" meets "big", which is no adjective: the article search runs to the start.
        {"the big table", {}, {0, 1, 2}},
        {"the big red table", {}, {0, 1, 2, 3}},
        // The longest match wins; a plural match only when it is longer.
        {"a table lamp", {{1, 0, 2, "table lamp"}}, {}},
        {"two chair legs", {{1, 0, 2, "chair leg", true}}, {0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<OVNLPInstance> instance = collect(QString::fromUtf8(c.text));
        ASSERT_EQ(instance->nouns().size(), int(c.nouns.size()));
        for (size_t index = 0; index < c.nouns.size(); ++index)
            expectNoun(instance->nouns().at(int(index)), c.nouns[index]);
        EXPECT_EQ(sorted(instance->availableTokenPos()), c.available);
    }
}

TEST_F(NounSearchTest, LaterTemplateWinsOnEqualEndsAndSingularOnEqualLength)
{
    LTTemplate *firstLamp = core.store.addObjectTemplate(QStringLiteral("lamp"));
    LTTemplate *secondLamp = core.store.addObjectTemplate(QStringLiteral("lamp"));
    // "tables" is both a template's name and the plural of "table": the singular match wins.
    core.store.addObjectTemplate(QStringLiteral("tables"));

    // A definite mention without an earlier choice keeps the name match: the later template.
    std::unique_ptr<OVNLPInstance> instance = collect(QStringLiteral("the lamp"));
    ASSERT_EQ(instance->nouns().size(), 1);
    EXPECT_EQ(instance->nouns().first()->nounTemplate(), secondLamp);

    // A new mention chooses among both by name.
    instance = collect(QStringLiteral("a lamp"));
    ASSERT_EQ(instance->nouns().size(), 1);
    LTTemplate *chosen = instance->nouns().first()->nounTemplate();
    EXPECT_TRUE(chosen == firstLamp || chosen == secondLamp);

    instance = collect(QStringLiteral("a tables"));
    ASSERT_EQ(instance->nouns().size(), 1);
    expectNoun(instance->nouns().first(), {1, 0, 1, "tables"});
}

TEST_F(NounSearchTest, LastPositionBoundsOnlyWhereANounStarts)
{
    core.store.addObjectTemplate(QStringLiteral("table lamp"));
    std::unique_ptr<OVNLPInstance> instance = makeInstance(QStringLiteral("a table lamp"));
    EXPECT_EQ(parser.searchForNoun(instance.get(), 0, 0), nullptr);
    std::unique_ptr<OVNLPNoun> noun(parser.searchForNoun(instance.get(), 0, 1));
    expectNoun(noun.get(), {1, 0, 2, "table lamp"});
    EXPECT_EQ(parser.searchForNoun(instance.get(), 3, -1), nullptr);
}

TEST_F(NounSearchTest, UuidTokenNamesAnObjectTemplateWithoutArticle)
{
    // Upper-case hex digits in the store, lower-case in the token: the uuids are compared as
    // values.
    LTTemplate *crate = core.store.addObjectTemplate(QStringLiteral("crate"), QString(),
        QStringLiteral("{6F1C2B3A-0D4E-4F5A-8B6C-7D8E9FA0B1C2}"));
    LTTemplate *paint = core.store.addMaterialTemplate(QStringLiteral("paint"));

    std::unique_ptr<OVNLPInstance> instance
        = collect(QStringLiteral("{6f1c2b3a-0d4e-4f5a-8b6c-7d8e9fa0b1c2} red"));
    ASSERT_EQ(instance->nouns().size(), 1);
    EXPECT_EQ(instance->nouns().first()->nounTemplate(), crate);
    expectNoun(instance->nouns().first(), {0, 0, 0, "crate"});
    EXPECT_EQ(sorted(instance->availableTokenPos()), QList<int>({1}));

    for (const QString &text : {QStringLiteral("a ") + paint->uuid(), QStringLiteral("a {chair}"),
             QStringLiteral("{6f1c2b3a-0d4e-4f5a-8b6c-7d8e9fa0b1c3}")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(collect(text)->nouns().isEmpty());
    }
}

TEST_F(NounSearchTest, CameraWordsNeedNoArticleAndGetATemplateOfTheirOwn)
{
    core.objects.append(core.scene.addEmpty());
    core.objects.append(core.scene.addEmpty());
    std::unique_ptr<OVNLPInstance> instance
        = collect(QStringLiteral("camera, the camera and an observer"));
    // tokens: camera the camera and an observer
    ASSERT_EQ(instance->nouns().size(), 3);
    const int starts[] = {0, 2, 5};
    QSet<LTTemplate *> templates;
    for (int index = 0; index < 3; ++index) {
        const OVNLPNoun *noun = instance->nouns().at(index);
        SCOPED_TRACE(index);
        expectNoun(noun, {starts[index], starts[index], starts[index], "Camera"});
        EXPECT_TRUE(noun->isCamera());
        EXPECT_EQ(noun->nounObject(), core.objects.first());
        EXPECT_FALSE(core.store.objectTemplates().contains(noun->nounTemplate()));
        templates.insert(noun->nounTemplate());
    }
    // Each mention owns its template; the instance deletes them (LeakSanitizer reports a template
    // left behind, AddressSanitizer one deleted twice).
    EXPECT_EQ(templates.size(), 3);
    EXPECT_EQ(sorted(instance->availableTokenPos()), QList<int>({1, 3, 4}));

    // A template name is matched before the camera words.
    core.store.addObjectTemplate(QStringLiteral("camera"));
    instance = collect(QStringLiteral("a camera"));
    ASSERT_EQ(instance->nouns().size(), 1);
    EXPECT_FALSE(instance->nouns().first()->isCamera());

    // Without scene objects the camera noun has none.
    core.objects.clear();
    instance = collect(QStringLiteral("an observer"));
    ASSERT_EQ(instance->nouns().size(), 1);
    EXPECT_EQ(instance->nouns().first()->nounObject(), nullptr);
}

TEST_F(NounSearchTest, GivenNamesAndReferencesByName)
{
    const struct
    {
        const char *text;
        std::vector<ExpectedNoun> nouns;
        QStringList firstNames;
        QList<int> available;
    } cases[] = {
        // tokens: a chair called "Bob" and the bob
        {"a chair called \"Bob\" and the bob",
            {{1, 0, 3, "chair"}, {6, 6, 6, "chair", false, true}}, {QStringLiteral("Bob")}, {4, 5}},
        {"a chair named \"Big Bob\" by the big bob",
            {{1, 0, 4, "chair"}, {7, 7, 8, "chair", false, true}}, {QStringLiteral("Big Bob")},
            {5, 6}},
        // Without "the" before it the name is no reference.
        {"a chair called \"Bob\" and bob", {{1, 0, 3, "chair"}}, {QStringLiteral("Bob")}, {4, 5}},
        // An unclosed quote gives no name; the noun ends on its own word.
        {"a chair called \"Bob", {{1, 0, 1, "chair"}}, {}, {2, 3}},
        {"a chair called bob", {{1, 0, 1, "chair"}}, {}, {2, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<OVNLPInstance> instance = collect(QString::fromUtf8(c.text));
        ASSERT_EQ(instance->nouns().size(), int(c.nouns.size()));
        for (size_t index = 0; index < c.nouns.size(); ++index)
            expectNoun(instance->nouns().at(int(index)), c.nouns[index]);
        EXPECT_EQ(instance->nouns().first()->names(), c.firstNames);
        EXPECT_EQ(sorted(instance->availableTokenPos()), c.available);
        if (c.nouns.size() == 2) {
            OVNLPNoun *named = instance->nouns().at(0);
            OVNLPNoun *reference = instance->nouns().at(1);
            EXPECT_EQ(reference->referenceTo(), named);
            EXPECT_EQ(named->referencedFrom(), QList<OVNLPNoun *>({reference}));
        }
    }
}

TEST_F(NounSearchTest, LongestGivenNameWinsAmongNamedNouns)
{
    std::unique_ptr<OVNLPInstance> instance
        = collect(QStringLiteral("a chair called \"Big\" and a box called \"Big Bob\" and a table "
                                 "called \"Big\". the big bob"));
    ASSERT_EQ(instance->nouns().size(), 4);
    EXPECT_EQ(instance->nouns().at(3)->referenceTo(), instance->nouns().at(1));
    // Two nouns of the same name and end: the later one is referred to.
    instance
        = collect(QStringLiteral("a chair called \"Big\" and a table called \"Big\". the big"));
    ASSERT_EQ(instance->nouns().size(), 3);
    EXPECT_EQ(instance->nouns().at(2)->referenceTo(), instance->nouns().at(1));
    EXPECT_EQ(instance->nouns().at(2)->nounTemplate(), standard.table);
}

TEST_F(NounSearchTest, CompoundWordsMoveIntoTheFollowingNoun)
{
    LTTemplate *glass = core.store.addObjectTemplate(QStringLiteral("glass"));
    LTTemplate *bottle = core.store.addObjectTemplate(QStringLiteral("bottle"));
    NlpTest::TemplateStore::addAdjective(bottle, QStringLiteral("Glass"));
    core.store.addObjectTemplate(QStringLiteral("stone"));
    NlpTest::TemplateStore::addAdjective(bottle, QStringLiteral("stone"));
    // A template named like a colour of the Default material.
    core.store.addObjectTemplate(QStringLiteral("green"));
    LTTemplate *vase = core.store.addObjectTemplate(QStringLiteral("vase"));
    NlpTest::TemplateStore::addAdjective(
        vase, QStringLiteral("clay"), QString(), QStringLiteral("earthen, Crystal Glass"));
    core.store.addObjectTemplate(QStringLiteral("crystal glass"));

    const struct
    {
        const char *text;
        ExpectedNoun noun;
        LTTemplate *templ;
        QList<int> available;
    } cases[] = {
        {"a glass bottle", {2, 0, 2, "bottle"}, bottle, {1}},
        {"a green box", {2, 0, 2, "box"}, standard.box, {1}},
        // By an alternative name of the adjective, matched against a two-word template name.
        {"a crystal glass vase", {3, 0, 3, "vase"}, vase, {1, 2}},
        // A definite first word keeps its own template as the fallback of the moved noun.
        {"the glass bottle", {2, 0, 2, "glass"}, glass, {0, 1}},
        // The plural decision stays that of the first words.
        {"stones bottle", {1, -1, 1, "bottle", true}, bottle, {0}},
        {"a glass bottles", {2, 0, 2, "bottle"}, bottle, {1}},
        // No adjective links the words: two nouns would need two articles.
        {"a glass table", {1, 0, 1, "glass"}, glass, {2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<OVNLPInstance> instance = collect(QString::fromUtf8(c.text));
        ASSERT_EQ(instance->nouns().size(), 1);
        expectNoun(instance->nouns().first(), c.noun);
        EXPECT_EQ(instance->nouns().first()->nounTemplate(), c.templ);
        EXPECT_EQ(sorted(instance->availableTokenPos()), c.available);
    }
}

TEST_F(NounSearchTest, SecondMentionOfTheGroundTemplateIsAReference)
{
    LTTemplate *ground
        = core.store.addObjectTemplate(QStringLiteral("ground"), QString(), kGroundUuid);
    std::unique_ptr<OVNLPInstance> instance
        = collect(QStringLiteral("a ground and a ground with a ground"));
    ASSERT_EQ(instance->nouns().size(), 3);
    EXPECT_FALSE(instance->nouns().at(0)->isReferenceTo());
    EXPECT_TRUE(instance->nouns().at(1)->isReferenceTo());
    EXPECT_TRUE(instance->nouns().at(2)->isReferenceTo());
    for (const OVNLPNoun *noun : instance->nouns())
        EXPECT_EQ(noun->nounTemplate(), ground);

    // Other templates are never made references here.
    instance = collect(QStringLiteral("a box and a box"));
    ASSERT_EQ(instance->nouns().size(), 2);
    EXPECT_FALSE(instance->nouns().at(1)->isReferenceTo());
}

TEST_F(NounSearchTest, MultiWordNameWithPunctuationMatchesWordsButNoTemplate)
{
    core.store.addObjectTemplate(QStringLiteral("salt & pepper mill"));
    core.store.addObjectTemplate(QStringLiteral("coffee  mill"));
    for (const char *text : {"a salt pepper mill", "a coffee mill"}) {
        SCOPED_TRACE(text);
        std::unique_ptr<OVNLPInstance> instance = collect(QString::fromUtf8(text));
        ASSERT_EQ(instance->nouns().size(), 1);
        expectNoun(instance->nouns().first(), {1, 0, instance->tokens().size() - 1, nullptr});
    }
}

// Mentions that reuse an earlier choice among several templates of one name, for every seed.
TEST_F(NounSearchTest, SameIdenticalAndDefiniteMentionsReuseTheChosenTemplate)
{
    LTTemplate *secondChair = core.store.addObjectTemplate(QStringLiteral("chair"));
    const struct
    {
        const char *text;
        ExpectedNoun second;
        QList<int> available;
    } cases[] = {
        // tokens: a chair and the same chair
        {"a chair and the same chair", {5, 3, 5, "chair"}, {2}},
        {"a chair and an identical chair", {5, 3, 5, "chair"}, {2}},
        {"a chair and the chair", {4, 3, 4, "chair"}, {2, 3}},
    };
    for (const auto &c : cases) {
        for (unsigned int seed = 0; seed < 8; ++seed) {
            SCOPED_TRACE(std::string(c.text) + " seed " + std::to_string(seed));
            gNlpSeed = seed;
            std::unique_ptr<OVNLPInstance> instance = collect(QString::fromUtf8(c.text));
            ASSERT_EQ(instance->nouns().size(), 2);
            const OVNLPNoun *first = instance->nouns().at(0);
            const OVNLPNoun *second = instance->nouns().at(1);
            EXPECT_TRUE(
                first->nounTemplate() == standard.chair || first->nounTemplate() == secondChair);
            expectNoun(second, c.second);
            EXPECT_EQ(second->nounTemplate(), first->nounTemplate());
            EXPECT_EQ(instance->selectedNounTemplates().value(QStringLiteral("chair")),
                first->nounTemplate());
            EXPECT_EQ(sorted(instance->availableTokenPos()), c.available);
        }
    }
    // "the same" and "identical" mark the noun.
    EXPECT_TRUE(collect(QStringLiteral("a chair and the same chair"))->nouns().at(1)->theSame());
    EXPECT_TRUE(
        collect(QStringLiteral("a chair and an identical chair"))->nouns().at(1)->theSame());
    EXPECT_FALSE(collect(QStringLiteral("a chair and the chair"))->nouns().at(1)->theSame());
}

TEST_F(NounSearchTest, DefiniteMentionPrefersDefaultNounThenChoiceThenExistingObject)
{
    LTTemplate *secondChair
        = core.store.addObjectTemplate(QStringLiteral("chair"), QStringLiteral("throne"));
    LTTemplate *thirdChair = core.store.addObjectTemplate(QStringLiteral("chair"));
    auto existing = [](OVNLPInstance *instance, LTTemplate *templ) {
        auto *noun = new OVNLPNoun(instance);
        noun->setNounTemplate(templ);
        noun->flags.insert(QStringLiteral("Incremental Object"), 1);
        instance->addNoun(noun, true);
    };

    // Only the name match: the last chair of the store.
    std::unique_ptr<OVNLPInstance> instance = collect(QStringLiteral("the chair"));
    EXPECT_EQ(instance->nouns().first()->nounTemplate(), thirdChair);

    // The template of an existing object of that name; of several, the last.
    instance = makeInstance(QStringLiteral("the chair"));
    existing(instance.get(), secondChair);
    existing(instance.get(), standard.chair);
    existing(instance.get(), standard.table);
    ASSERT_EQ(collectInto(instance.get()).size(), 1);
    EXPECT_EQ(instance->nouns().last()->nounTemplate(), standard.chair);

    // The choice made earlier in the parse goes before an existing object.
    instance = makeInstance(QStringLiteral("the chair"));
    existing(instance.get(), standard.chair);
    instance->selectedNounTemplates().insert(QStringLiteral("chair"), secondChair);
    ASSERT_EQ(collectInto(instance.get()).size(), 1);
    EXPECT_EQ(instance->nouns().last()->nounTemplate(), secondChair);

    // The default noun of a template's own text goes first, also by an alternative name.
    for (const char *text : {"the chair", "the throne"}) {
        SCOPED_TRACE(text);
        instance = makeInstance(QString::fromUtf8(text));
        auto *defaultNoun = new OVNLPNoun(instance.get());
        defaultNoun->setNounTemplate(secondChair);
        instance->setDefaultNoun(defaultNoun);
        instance->addNoun(defaultNoun, false);
        instance->selectedNounTemplates().insert(QStringLiteral("chair"), standard.chair);
        instance->selectedNounTemplates().insert(QStringLiteral("throne"), standard.chair);
        ASSERT_EQ(collectInto(instance.get()).size(), 1);
        EXPECT_EQ(instance->nouns().last()->nounTemplate(), secondChair);
    }
}

TEST_F(NounSearchTest, YearAmongTheAttributeWordsChoosesByTimeRange)
{
    auto addStool = [this](const char *from, const char *to) {
        LTTemplate *stool = core.store.addObjectTemplate(QStringLiteral("stool"));
        stool->setTimeFrom(QString::fromUtf8(from));
        stool->setTimeTo(QString::fromUtf8(to));
        return stool;
    };
    LTTemplate *medieval = addStool("1400ad", "1600ad");
    LTTemplate *modern = addStool("1900", "now");
    LTTemplate *ancient = addStool("600bc", "400bc");

    const struct
    {
        const char *text;
        int parseYear;
        LTTemplate *expected;
    } cases[] = {
        {"a 1500ad stool", 2000, medieval},
        {"a 500bc stool", 2000, ancient},
        {"a 500bc 1450ad stool", 2000, medieval},
        {"a stool", 2000, modern},
        {"a stool", 1500, medieval},
        // Both ends are included.
        {"a 400bc stool", 2000, ancient},
        {"a 1600ad stool", 2000, medieval},
        // A year no range holds: the first stool of the store.
        {"a 1800ad stool", 2000, medieval},
        // A word that merely ends in "ad" or "bc" is no year: the parse's year stays.
        {"a bread stool", 2000, modern},
        {"an ad stool", 2000, modern},
        {"a -5bc stool", 2000, modern},
        // A year after the noun belongs to no attribute.
        {"a stool 500bc", 2000, modern},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<OVNLPInstance> instance = makeInstance(QString::fromUtf8(c.text));
        instance->setYear(c.parseYear);
        ASSERT_EQ(collectInto(instance.get()).size(), 1);
        EXPECT_EQ(instance->nouns().first()->nounTemplate(), c.expected);
    }

    // A single template of the name is taken whatever its years.
    std::unique_ptr<OVNLPInstance> instance = collect(QStringLiteral("a 500bc box"));
    EXPECT_EQ(instance->nouns().first()->nounTemplate(), standard.box);
}

TEST_F(NounSearchTest, StyleAndTagWordsChooseAndAreRecorded)
{
    auto addLamp = [this](const char *style, const char *tags) {
        LTTemplate *lamp = core.store.addObjectTemplate(QStringLiteral("lamp"));
        lamp->setStyle(QString::fromUtf8(style));
        lamp->setTags(QString::fromUtf8(tags));
        return lamp;
    };
    LTTemplate *modern = addLamp("Modern", "office, desk");
    LTTemplate *rustic = addLamp("rustic, antique", "farm");

    const struct
    {
        const char *text;
        LTTemplate *expected;
        QStringList styles;
        QStringList tags;
    } cases[] = {
        {"a modern lamp", modern, {QStringLiteral("modern")}, {}},
        // A style word containing the word scores.
        {"a mode lamp", modern, {QStringLiteral("mode")}, {}},
        {"a desk lamp", modern, {}, {QStringLiteral("desk")}},
        // Latest hit first.
        {"an antique rustic lamp", rustic, {QStringLiteral("rustic"), QStringLiteral("antique")},
            {}},
        // Two points beat one.
        {"a modern rustic farm lamp", rustic, {QStringLiteral("rustic")}, {QStringLiteral("farm")}},
        // An emptied punctuation word says nothing of the style.
        {"a , desk lamp", modern, {}, {QStringLiteral("desk")}},
    };
    for (const auto &c : cases) {
        for (unsigned int seed = 0; seed < 4; ++seed) {
            SCOPED_TRACE(std::string(c.text) + " seed " + std::to_string(seed));
            gNlpSeed = seed;
            std::unique_ptr<OVNLPInstance> instance = collect(QString::fromUtf8(c.text));
            ASSERT_EQ(instance->nouns().size(), 1);
            const OVNLPNoun *noun = instance->nouns().first();
            EXPECT_EQ(noun->nounTemplate(), c.expected);
            EXPECT_EQ(noun->styles(), c.styles);
            EXPECT_EQ(noun->tags(), c.tags);
        }
    }

    // Nobody scores: a draw among both, one seed step, recorded for the word.
    gNlpSeed = 100;
    std::unique_ptr<OVNLPInstance> instance = collect(QStringLiteral("a lamp"));
    EXPECT_EQ(gNlpSeed, 101u);
    LTTemplate *drawn = instance->nouns().first()->nounTemplate();
    EXPECT_TRUE(drawn == modern || drawn == rustic);
    EXPECT_EQ(instance->selectedNounTemplates().value(QStringLiteral("lamp")), drawn);
    // One best candidate: no draw.
    gNlpSeed = 100;
    collect(QStringLiteral("a modern lamp"));
    EXPECT_EQ(gNlpSeed, 100u);
}

TEST_F(NounSearchTest, NounTemplateByNameRetriesWithoutPluralS)
{
    std::unique_ptr<OVNLPInstance> instance = makeInstance(QStringLiteral("seats"));
    auto noun = std::make_unique<OVNLPNoun>(instance.get());
    EXPECT_EQ(
        parser.chooseNounTemplateFromName(instance.get(), QStringLiteral("seats"), noun.get()),
        standard.chair);
    EXPECT_EQ(instance->selectedNounTemplates().value(QStringLiteral("seat")), standard.chair);
    EXPECT_FALSE(instance->selectedNounTemplates().contains(QStringLiteral("seats")));
    EXPECT_EQ(parser.chooseNounTemplateFromName(instance.get(), QStringLiteral("sofa"), noun.get()),
        nullptr);
    EXPECT_FALSE(instance->selectedNounTemplates().contains(QStringLiteral("sofa")));
}

TEST_F(NounSearchTest, MaterialTemplateByNameAndParseYear)
{
    LTTemplate *oldWood
        = core.store.addMaterialTemplate(QStringLiteral("Wood"), QStringLiteral("timber"));
    oldWood->setTimeFrom(QStringLiteral("1000"));
    oldWood->setTimeTo(QStringLiteral("1500"));
    LTTemplate *newWood = core.store.addMaterialTemplate(QStringLiteral("wood"));
    newWood->setTimeFrom(QStringLiteral("1800"));
    LTTemplate *steel = core.store.addMaterialTemplate(QStringLiteral("steel"));

    const struct
    {
        const char *text;
        int year;
        LTTemplate *expected;
    } cases[] = {
        {"wood", 1200, oldWood},
        {"wood", 2000, newWood},
        // No range holds the year: the first.
        {"wood", 1600, oldWood},
        {"timber", 2000, oldWood},
        {"steel", -3000, steel},
        {"steels", 2000, nullptr},
        {"box", 2000, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.year));
        std::unique_ptr<OVNLPInstance> instance = makeInstance(QString());
        instance->setYear(c.year);
        EXPECT_EQ(parser.chooseMaterialTemplateFromName(instance.get(), QString::fromUtf8(c.text)),
            c.expected);
        EXPECT_TRUE(instance->selectedNounTemplates().isEmpty());
    }

    // Two in range: a draw, one seed step.
    LTTemplate *pine = core.store.addMaterialTemplate(QStringLiteral("pine"));
    LTTemplate *otherPine = core.store.addMaterialTemplate(QStringLiteral("pine"));
    std::unique_ptr<OVNLPInstance> instance = makeInstance(QString());
    gNlpSeed = 7;
    LTTemplate *drawn
        = parser.chooseMaterialTemplateFromName(instance.get(), QStringLiteral("pine"));
    EXPECT_TRUE(drawn == pine || drawn == otherPine);
    EXPECT_EQ(gNlpSeed, 8u);
}

TEST_F(NounSearchTest, ReferencedNounSharesMostWithTheDefiniteNoun)
{
    LTAdjective *big = NlpTest::TemplateStore::addAdjective(standard.chair, QStringLiteral("big"));
    LTAdjective *small
        = NlpTest::TemplateStore::addAdjective(standard.chair, QStringLiteral("small"));
    LTAdjective *red = standard.defaultMaterial->adjectives().at(0);
    LTAdjective *blue = standard.defaultMaterial->adjectives().at(2);
    LTTemplate *oak = core.store.addMaterialTemplate(QStringLiteral("oak"));
    LTTemplate *pine = core.store.addMaterialTemplate(QStringLiteral("pine"));

    // What each of the two earlier nouns and the definite noun carry.
    struct Traits
    {
        QList<LTAdjective *> adjectives = {};
        QList<QPair<LTTemplate *, LTAdjective *>> materials = {};
        bool plural = false;
        int count = 1;
    };
    const struct
    {
        const char *what;
        Traits first;
        Traits second;
        Traits noun;
        int expected; // index of the candidate, -1 none
    } cases[] = {
        {"shared adjective", {{small}}, {{big}}, {{big}}, 1},
        {"equal scores: the earlier", {{big}}, {{big}}, {{big}}, 0},
        {"nothing shared: the later", {{small}}, {}, {{big}}, 1},
        {"adjective pairs count each", {{big, big}}, {{big}}, {{big}}, 0},
        {"plural with the same count", {{}, {}, true, 3}, {{}, {}, true, 2}, {{}, {}, true, 2}, 1},
        {"colour chosen on Default", {{}, {{standard.defaultMaterial, blue}}},
            {{}, {{standard.defaultMaterial, red}}}, {{}, {{pine, red}}}, 1},
        {"same material template", {{}, {{pine, nullptr}}}, {{}, {{oak, nullptr}}},
            {{}, {{oak, red}}}, 1},
        {"Default without adjective compares templates",
            {{}, {{standard.defaultMaterial, nullptr}}}, {},
            {{}, {{standard.defaultMaterial, blue}}}, 0},
    };
    std::unique_ptr<OVNLPInstance> instance = makeInstance(QString());
    auto make = [&instance](const Traits &traits) {
        auto noun = std::make_unique<OVNLPNoun>(instance.get());
        for (LTAdjective *adjective : traits.adjectives)
            noun->addAdjective(adjective);
        for (const auto &material : traits.materials)
            noun->addMaterial(new OVNLPMaterial(material.first), material.second);
        noun->setIsPlural(traits.plural);
        noun->setCount(traits.count);
        return noun;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<OVNLPNoun> first = make(c.first);
        std::unique_ptr<OVNLPNoun> second = make(c.second);
        std::unique_ptr<OVNLPNoun> noun = make(c.noun);
        const QList<OVNLPNoun *> candidates {first.get(), second.get()};
        EXPECT_EQ(
            OVNLP::chooseReferencedNoun(candidates, noun.get()), candidates.value(c.expected));
    }
    std::unique_ptr<OVNLPNoun> noun = make({});
    EXPECT_EQ(OVNLP::chooseReferencedNoun({}, noun.get()), nullptr);
    EXPECT_EQ(OVNLP::chooseReferencedNoun({noun.get()}, noun.get()), noun.get());
}

TEST_F(NounSearchTest, ArticleSearchStopsAtConsumedWordsAndTheStart)
{
    const struct
    {
        const char *text;
        int from;
        QList<int> consumedBefore;
        bool found;
        int position;
        bool theSame;
        QList<int> available;
    } cases[] = {
        {"a big red", 2, {}, true, 0, false, {1, 2}},
        {"an old", 1, {}, true, 0, false, {1}},
        {"the same old", 2, {}, true, 0, true, {2}},
        {"x a big", 2, {1}, false, 1, false, {0, 2}},
        {"the big", 1, {}, false, -1, false, {0, 1}},
        // "the" with "same" consumed is no article.
        {"the same", 0, {1}, false, -1, false, {0}},
        {"big", 0, {}, false, -1, false, {0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<OVNLPInstance> instance = makeInstance(QString::fromUtf8(c.text));
        for (int position : c.consumedBefore)
            instance->setTokenUnavailable(position);
        int position = c.from;
        bool theSame = !c.theSame;
        EXPECT_EQ(parser.searchForIndefiniteArticleLeftOfPossibleNoun(
                      instance.get(), position, false, theSame),
            c.found);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(theSame, c.theSame);
        EXPECT_EQ(sorted(instance->availableTokenPos()), c.available);
    }
}

TEST_F(NounSearchTest, AdjectiveWordingCheckAlignsTheWordingOnTheNoun)
{
    const struct
    {
        const char *wording;
        int nounStart;
        const char *nounText;
        bool expected;
    } cases[] = {
        // tokens: a red glass bottle
        {"red glass", 2, "glass", true},
        {"glass", 2, "glass", true},
        {"red glass bottle", 2, "glass", true},
        {"glass bottle", 3, "bottle", true},
        {"dark red glass", 2, "glass", false},
        // The wording is found, but not where the noun puts it.
        {"red glass", 3, "bottle", false},
        {"a red", 1, "red", true},
    };
    std::unique_ptr<OVNLPInstance> instance = makeInstance(QStringLiteral("a red glass bottle"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wording);
        EXPECT_EQ(parser.verifyTokenRangeAsAdjectiveOf(instance.get(), QString::fromUtf8(c.wording),
                      c.nounStart, -1, QString::fromUtf8(c.nounText), nullptr),
            c.expected);
    }
    // A consumed word breaks the wording; nothing is consumed by the check.
    instance->setTokenUnavailable(1);
    EXPECT_FALSE(parser.verifyTokenRangeAsAdjectiveOf(
        instance.get(), QStringLiteral("red glass"), 2, -1, QStringLiteral("glass"), nullptr));
    EXPECT_EQ(sorted(instance->availableTokenPos()), QList<int>({0, 2, 3}));
}

TEST_F(NounSearchTest, DebugLinesOfArticlesAndSkippedNouns)
{
    core.store.addObjectTemplate(QStringLiteral("floor"));
    core.store.addObjectTemplate(QStringLiteral("glass"));
    LTTemplate *bottle = core.store.addObjectTemplate(QStringLiteral("bottle"));
    NlpTest::TemplateStore::addAdjective(bottle, QStringLiteral("Red Glass"));

    {
        // An existing floor: no second floor, but a table beside an existing table.
        NlpTest::DebugCapture capture;
        std::unique_ptr<OVNLPInstance> instance
            = makeInstance(QStringLiteral("a floor and a table and the same table"));
        for (const char *name : {"Floor", "table"}) {
            LTNGObject *object = core.scene.addEmpty();
            object->setName(QString::fromUtf8(name));
            auto *noun = new OVNLPNoun(instance.get());
            noun->flags.insert(QStringLiteral("Incremental Object"), 1);
            noun->addNounObject(object);
            instance->addNoun(noun, true);
        }
        const QList<OVNLPNoun *> found = collectInto(instance.get());
        ASSERT_EQ(found.size(), 2);
        EXPECT_EQ(found.at(0)->nounTemplate(), standard.table);
        EXPECT_EQ(found.at(1)->startPos(), 8);
        const QString log = capture.text();
        EXPECT_TRUE(log.contains(QStringLiteral("Skipping noun \"floor\" because found incremental "
                                                "object of same name with id \"0\n")))
            << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Found an indefinitive article at token 0\n")));
        EXPECT_TRUE(log.contains(QStringLiteral("Found an indefinitive article at token 3\n")));
        EXPECT_TRUE(
            log.contains(QStringLiteral("Found an indefinitive article (the same) at token 6\n")));
        EXPECT_FALSE(log.contains(QStringLiteral("Skipping noun \"table\"")));
    }
    {
        // The text of a bottle template: "red glass" is the bottle's adjective, not a glass.
        NlpTest::DebugCapture capture;
        std::unique_ptr<OVNLPInstance> instance = makeInstance(QStringLiteral("a red glass"));
        auto *defaultNoun = new OVNLPNoun(instance.get());
        defaultNoun->setNounTemplate(bottle);
        defaultNoun->setStartPos(5);
        defaultNoun->setEndPos(5);
        instance->setDefaultNoun(defaultNoun);
        instance->addNoun(defaultNoun, false);
        EXPECT_TRUE(collectInto(instance.get()).isEmpty());
        EXPECT_EQ(sorted(instance->availableTokenPos()), QList<int>({1, 2}));
        const QString log = capture.text();
        EXPECT_TRUE(log.contains(QStringLiteral(
            "Prevent noun \"glass\" as it was found in adjective \"red glass\" of bottle\n")))
            << log.toStdString();
    }
    {
        // An earlier noun that ends before the attribute start prevents nothing.
        std::unique_ptr<OVNLPInstance> instance
            = collect(QStringLiteral("a bottle and a red glass"));
        ASSERT_EQ(instance->nouns().size(), 2);
        EXPECT_EQ(instance->nouns().at(1)->nounTemplate()->name(), QStringLiteral("glass"));
    }
}

} // namespace
