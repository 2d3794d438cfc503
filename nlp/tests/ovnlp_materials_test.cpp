// Materials and colours of a noun, seen through whole parses: material names with the material's
// own adjectives before them, colours as adjectives of the material "Default", how one is told
// from the other, and the material name handed to the noun's "{material}" variables.

#include "nlptestcore.h"

#include "ovnlp.h"
#include "ovnlpinstance.h"
#include "ovnlpmaterial.h"
#include "ovnlpnoun.h"

#include "ltf_adjective.h"
#include "ltf_template.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace {

using NlpTest::consumedPositions;
using NlpTest::describeMaterials;
using NlpTest::StandardTemplates;
using NlpTest::TemplateStore;
using NlpTest::TestCore;

// A core that counts the material fetches it is asked for.
class FetchCountingCore : public TestCore
{
public:
    void dynamicMaterialFetch(LTTemplate *templ, OVNLPStatus *) override { fetched.append(templ); }
    QList<LTTemplate *> fetched;
};

// The starter content's shape: a chair, a table, "Default" with the colours, "wood" (alternative
// "wooden") with the adjective "dark", and "oak" whose adjective "red" is also a colour.
class MaterialWords : public ::testing::Test
{
protected:
    MaterialWords()
    {
        wood = core.store.addMaterialTemplate(QStringLiteral("wood"), QStringLiteral("wooden"));
        TemplateStore::addAdjective(wood, QStringLiteral("dark"));
        oak = core.store.addMaterialTemplate(QStringLiteral("oak"));
        TemplateStore::addAdjective(oak, QStringLiteral("red"));
    }

    std::unique_ptr<OVNLPInstance> parse(const QString &text)
    {
        return std::unique_ptr<OVNLPInstance>(
            parser.processText(text, nullptr, false, OVNLP::PlainText, nullptr, 0, QString()));
    }

    FetchCountingCore core;
    StandardTemplates templates {core.store};
    LTTemplate *wood;
    LTTemplate *oak;
    OVNLP parser {&core};
};

TEST_F(MaterialWords, MaterialsColoursAndTheirTokens)
{
    struct Case
    {
        const char *text;
        int noun;
        QStringList materials;
        int attributeStart;
        int attributeEnd;
        QList<int> consumed;
    };
    const Case cases[] = {
        {"a red chair", 0, {"Default()/red"}, 0, 2, {0, 1, 2}},
        {"a dark wooden table", 0, {"wood(dark)/"}, 0, 3, {0, 1, 2, 3}},
        // Rightwards: the material's adjective is found left of the name; "of" is nobody's.
        {"a table of dark wood", 0, {"wood(dark)/"}, 0, 4, {0, 1, 3, 4}},
        // "red" is no adjective of wood: it is a colour, the material after it being consumed.
        {"a red wooden chair", 0, {"Default()/red", "wood()/"}, 0, 3, {0, 1, 2, 3}},
        // "red" is also oak's adjective and leftwards oak's scan takes it first.
        {"a red oak table", 0, {"oak(red)/"}, 0, 3, {0, 1, 2, 3}},
        // Rightwards the colour is left to the material whose name follows; after the material
        // the walk ends on its consumed adjective, so "at 1 2 3" stays.
        {"a table of red oak at 1 2 3", 0, {"oak(red)/"}, 0, 4, {0, 1, 3, 4}},
        // The scan for the material's adjectives goes left over an article; the walk then goes
        // on before the adjective, where the consumed "dark" ends it and "a" stays.
        {"dark a wood chairs", 0, {"wood(dark)/"}, 1, 3, {0, 2, 3}},
        {"a green blue chair", 0, {"Default()/blue", "Default()/green"}, 0, 3, {0, 1, 2, 3}},
        {"a chair and a red table", 1, {"Default()/red"}, 3, 5, {0, 1, 3, 4, 5}},
        // "Default" is a material name too.
        {"a default chair", 0, {"Default()/"}, 0, 2, {0, 1, 2}},
        {"a purple chair", 0, {}, 0, 2, {0, 2}},
        // A material name one or two words before another does not reach it: both are read.
        {"a wood and oak table", 0, {"oak()/", "wood()/"}, 0, 4, {0, 1, 3, 4}},
        {"a wood oak table", 0, {"oak()/", "wood()/"}, 0, 3, {0, 1, 2, 3}},
        // A colour after a material is the noun's: the material's adjectives stand before it.
        {"a wooden green chair", 0, {"Default()/green", "wood()/"}, 0, 3, {0, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto instance = parse(QLatin1String(c.text));
        ASSERT_GT(instance->nouns().size(), c.noun);
        const OVNLPNoun *noun = instance->nouns().at(c.noun);
        EXPECT_EQ(describeMaterials(noun), c.materials);
        EXPECT_EQ(noun->attributeStartPos(), c.attributeStart);
        EXPECT_EQ(noun->attributeEndPos(), c.attributeEnd);
        EXPECT_EQ(consumedPositions(instance.get()), c.consumed);
    }
}

// The templates the records point to and the pairing adjectives are the store's own.
TEST_F(MaterialWords, RecordsPointAtTheStoresTemplatesAndAdjectives)
{
    const auto instance = parse(QStringLiteral("a red dark wooden chair"));
    ASSERT_EQ(instance->nouns().size(), 1);
    const auto materials = instance->nouns().first()->materials();
    ASSERT_EQ(materials.size(), 2);
    for (auto it = materials.cbegin(); it != materials.cend(); ++it) {
        if (it.key()->materialTemplate() == wood) {
            EXPECT_EQ(it.value(), nullptr);
            EXPECT_EQ(it.key()->adjectives(), wood->adjectives());
        } else {
            EXPECT_EQ(it.key()->materialTemplate(), templates.defaultMaterial);
            EXPECT_EQ(it.value(), templates.defaultMaterial->adjectives().first());
            EXPECT_TRUE(it.key()->adjectives().isEmpty());
        }
    }
    // The material of the record has no material instance: its fetch was asked for.
    EXPECT_TRUE(core.fetched.contains(wood));
}

// A material name of several words, and one that also begins a word earlier.
TEST_F(MaterialWords, LongerMaterialNames)
{
    LTTemplate *darkOak = core.store.addMaterialTemplate(QStringLiteral("dark oak"));
    struct Case
    {
        const char *text;
        QStringList materials;
        int attributeStart;
        int attributeEnd;
        QList<int> consumed;
    };
    const Case cases[] = {
        // At "oak" the longer name begins one word earlier and is left for "dark".
        {"dark oak tables", {"dark oak()/"}, 0, 2, {0, 1, 2}},
        // Rightwards a name of several words ends the walk: "at 1 2 3" stays.
        {"a chair of dark oak at 1 2 3", {"dark oak()/"}, 0, 4, {0, 1, 3, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto instance = parse(QLatin1String(c.text));
        ASSERT_EQ(instance->nouns().size(), 1);
        const OVNLPNoun *noun = instance->nouns().first();
        EXPECT_EQ(describeMaterials(noun), c.materials);
        EXPECT_EQ(noun->materials().firstKey()->materialTemplate(), darkOak);
        EXPECT_EQ(noun->attributeStartPos(), c.attributeStart);
        EXPECT_EQ(noun->attributeEndPos(), c.attributeEnd);
        EXPECT_EQ(consumedPositions(instance.get()), c.consumed);
    }
}

// Each Variable attribute of a "{material}" adjective of the noun's template gets a clone of its
// own that carries the material's name as the store writes it.
TEST_F(MaterialWords, MaterialVariablesLearnTheName)
{
    wood->setName(QStringLiteral("Wood"));
    LTAdjective *finish
        = TemplateStore::addAdjective(templates.chair, QStringLiteral("{material}"));
    LTAttribute seat(LTAttribute::Variable);
    seat.setValue(QStringLiteral("variableType"), 3);
    finish->setAttribute(seat);
    LTAttribute legs(LTAttribute::Variable);
    legs.setValue(QStringLiteral("variableType"), 3);
    finish->setAttribute(legs);
    TemplateStore::addAdjective(templates.chair, QStringLiteral("tall"));

    const auto instance = parse(QStringLiteral("a wooden chair"));
    ASSERT_EQ(instance->nouns().size(), 1);
    const OVNLPNoun *chair = instance->nouns().first();
    ASSERT_EQ(chair->adjectives().size(), 2);
    const QString key = QStringLiteral("variableMaterialName");
    // Clones in uuid order of the attributes; each names the material on its own attribute only.
    const QString first = std::min(seat.uuid(), legs.uuid());
    const QString second = std::max(seat.uuid(), legs.uuid());
    EXPECT_EQ(chair->adjectives().at(0)->attributeValue(first, key), QVariant("Wood"));
    EXPECT_FALSE(chair->adjectives().at(0)->attributeValue(second, key).isValid());
    EXPECT_EQ(chair->adjectives().at(1)->attributeValue(second, key), QVariant("Wood"));
    EXPECT_FALSE(chair->adjectives().at(1)->attributeValue(first, key).isValid());
    EXPECT_FALSE(finish->attributeValue(first, key).isValid());
    EXPECT_FALSE(templates.chair->adjectives().contains(chair->adjectives().at(0)));
    EXPECT_EQ(describeMaterials(chair), QStringList {"Wood()/"});

    // A colour is no material: no clone.
    const auto coloured = parse(QStringLiteral("a red chair"));
    ASSERT_EQ(coloured->nouns().size(), 1);
    EXPECT_TRUE(coloured->nouns().first()->adjectives().isEmpty());
}

} // namespace
