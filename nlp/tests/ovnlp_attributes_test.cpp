// The attributes of a noun, seen through whole parses: the walk to either side of each noun and
// its steps (interface expressions, template adjectives with their dynamic and variable values,
// random groups, style and tag words, articles, count, "at" and "rotated", object distributions),
// checked on the nouns and on the tokens left available.

#include "nlptestcore.h"

#include "ovnlp.h"
#include "ovnlpexpression.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"

#include "ltf_adjective.h"
#include "ltf_template.h"

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

#include <gtest/gtest.h>

namespace {

using NlpTest::consumedPositions;
using NlpTest::StandardTemplates;
using NlpTest::TemplateStore;
using NlpTest::TestCore;
using Keys = QMap<QString, QVariant>;

// The keys set on the Node Parameter attribute every new template adjective has; its uuid.
QString setOnNodeParameter(LTAdjective *adjective, const Keys &keys)
{
    const QString uuid = adjective->attributesMap().firstKey();
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        adjective->setAttributeValue(uuid, it.key(), it.value());
    return uuid;
}

// A Variable attribute with the keys added to the adjective; its uuid.
QString addVariable(LTAdjective *adjective, const Keys &keys)
{
    LTAttribute attribute(LTAttribute::Variable);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        attribute.setValue(it.key(), it.value());
    adjective->setAttribute(attribute);
    return attribute.uuid();
}

QStringList adjectiveNames(const OVNLPNoun *noun)
{
    QStringList names;
    for (const LTAdjective *adjective : noun->adjectives())
        names.append(adjective->name());
    return names;
}

class AttributeWalk : public ::testing::Test
{
protected:
    AttributeWalk()
    {
        TemplateStore::addAdjective(
            templates.chair, QStringLiteral("tall"), QStringLiteral("size"));
        templates.chair->setStyle(QStringLiteral("Modern, rustic"));
        templates.chair->setTags(QStringLiteral("antique"));
    }

    std::unique_ptr<OVNLPInstance> parse(
        const QString &text, OVNLPExtensionEngine *engine = nullptr)
    {
        return std::unique_ptr<OVNLPInstance>(
            parser.processText(text, engine, false, OVNLP::PlainText, nullptr, 0, QString()));
    }

    TestCore core;
    StandardTemplates templates {core.store};
    OVNLP parser {&core};
};

// Where the walk stops, what it consumes and what the articles, counts and sentence breaks do.
TEST_F(AttributeWalk, WalkEndsAndArticlesAndCounts)
{
    struct Case
    {
        const char *text;
        int noun;
        int count;
        bool reference;
        int attributeStart;
        int attributeEnd;
        QList<int> consumed;
    };
    const Case cases[] = {
        // A plural noun takes the number before it.
        {"3 chairs", 0, 3, false, 0, 1, {0, 1}},
        // Once the count is set, numbers further left are left alone.
        {"2 3 chairs", 0, 3, false, 1, 2, {1, 2}},
        // A singular noun takes no count (its article was taken by the noun search).
        {"a 3 chair", 0, 1, false, 0, 2, {0, 2}},
        // A sentence break does not stop the leftward walk ("3" begins the second sentence).
        {"go. 3 chairs", 0, 3, false, 1, 2, {1, 2}},
        {"a chair", 0, 1, false, 0, 1, {0, 1}},
        {"the chair", 0, 1, true, 0, 1, {0, 1}},
        // Rightwards the article is left for the table, whose leftward walk takes it; "and" is
        // nobody's.
        {"a chair and a table", 0, 1, false, 0, 1, {0, 1, 3, 4}},
        {"a chair and a table", 1, 1, false, 3, 4, {0, 1, 3, 4}},
        // The chair's rightward walk stops at "the" without taking it, so the table's leftward
        // walk still finds it and makes the table a reference.
        {"a chair the table", 1, 1, true, 2, 3, {0, 1, 2, 3}},
        // The chair's rightward walk takes "red" before the tables' leftward walk gets there,
        // which stops at it: the tables' attribute range stays where the noun search put it.
        {"a chair red tables", 1, 1, false, 2, 3, {0, 1, 2, 3}},
        // A word that is nothing to the noun is passed over; the walk goes on behind it.
        {"a chair here at 1 2 3", 0, 1, false, 0, 6, {0, 1, 3, 4, 5, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto instance = parse(QLatin1String(c.text));
        ASSERT_GT(instance->nouns().size(), c.noun);
        const OVNLPNoun *noun = instance->nouns().at(c.noun);
        EXPECT_EQ(noun->count(), c.count);
        EXPECT_EQ(noun->isReferenceTo(), c.reference);
        EXPECT_EQ(noun->attributeStartPos(), c.attributeStart);
        EXPECT_EQ(noun->attributeEndPos(), c.attributeEnd);
        EXPECT_EQ(consumedPositions(instance.get()), c.consumed);
    }
}

// "the" before the camera is consumed without making the camera a reference.
TEST_F(AttributeWalk, CameraIsNoReferenceAndKeepsItsPositionMark)
{
    const auto instance = parse(QStringLiteral("the camera at 1 2 3"));
    ASSERT_EQ(instance->nouns().size(), 1);
    OVNLPNoun *camera = instance->nouns().first();
    ASSERT_TRUE(camera->isCamera());
    EXPECT_FALSE(camera->isReferenceTo());
    EXPECT_EQ(camera->flags.value(QStringLiteral("Camera Position Modified")), QVariant(1));
    EXPECT_EQ(camera->position()->x(), 1.0f);
    EXPECT_EQ(camera->position()->z(), 3.0f);
    EXPECT_EQ(consumedPositions(instance.get()), (QList<int> {0, 1, 2, 3, 4, 5}));

    const auto chairAt = parse(QStringLiteral("a chair at 1 2 3"));
    ASSERT_EQ(chairAt->nouns().size(), 1);
    EXPECT_FALSE(
        chairAt->nouns().first()->flags.contains(QStringLiteral("Camera Position Modified")));
}

TEST_F(AttributeWalk, PositionAndRotation)
{
    struct Case
    {
        const char *text;
        float position[3];
        bool rotationSet;
        float rotation[3];
        int attributeEnd;
        QList<int> consumed;
    };
    const Case cases[] = {
        {"3 chairs at 1 2 3 rotated 0 0 90", {1, 2, 3}, true, {0, 0, 90}, 9,
            {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"a chair rotated 0 90 0", {0, 0, 0}, true, {0, 90, 0}, 5, {0, 1, 2, 3, 4, 5}},
        // Decimal, negative and exponent forms are numbers; all exact in float.
        {"a chair at 1.5 -2 3e1", {1.5f, -2, 30}, false, {0, 0, 0}, 5, {0, 1, 2, 3, 4, 5}},
        // Not three numbers: nothing is taken and the four words stay available.
        {"a chair at 1 2 x", {0, 0, 0}, false, {0, 0, 0}, 1, {0, 1}},
        {"a chair at 1 2", {0, 0, 0}, false, {0, 0, 0}, 1, {0, 1}},
        // No finite place.
        {"a chair at 1 2 inf", {0, 0, 0}, false, {0, 0, 0}, 1, {0, 1}},
        // "at" before the noun is never taken (the "3" next to it is the count).
        {"at 1 2 3 chairs", {0, 0, 0}, false, {0, 0, 0}, 4, {3, 4}},
        // A sentence break right after the noun ends the rightward walk at once.
        {"a chair. at 1 2 3", {0, 0, 0}, false, {0, 0, 0}, 1, {0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto instance = parse(QLatin1String(c.text));
        ASSERT_EQ(instance->nouns().size(), 1);
        OVNLPNoun *noun = instance->nouns().first();
        EXPECT_EQ(noun->position()->x(), c.position[0]);
        EXPECT_EQ(noun->position()->y(), c.position[1]);
        EXPECT_EQ(noun->position()->z(), c.position[2]);
        const OVNLPExtensionRotation &rotation = noun->extensionRotation;
        EXPECT_EQ(rotation.rotationXValid, c.rotationSet);
        EXPECT_EQ(rotation.rotationYValid, c.rotationSet);
        EXPECT_EQ(rotation.rotationZValid, c.rotationSet);
        EXPECT_EQ(rotation.rotationX, c.rotation[0]);
        EXPECT_EQ(rotation.rotationY, c.rotation[1]);
        EXPECT_EQ(rotation.rotationZ, c.rotation[2]);
        EXPECT_EQ(noun->attributeEndPos(), c.attributeEnd);
        EXPECT_EQ(consumedPositions(instance.get()), c.consumed);
    }
}

// Style and tag words are consumed and recorded once, but do not widen the attribute range (the
// noun search starts it one word before the noun).
TEST_F(AttributeWalk, StyleAndTagWords)
{
    struct Case
    {
        const char *text;
        QStringList styles;
        QStringList tags;
        int attributeStart;
        int attributeEnd;
        QList<int> consumed;
    };
    const Case cases[] = {
        {"modern chairs", {"modern"}, {}, 0, 1, {0, 1}},
        {"modern modern chairs", {"modern"}, {}, 1, 2, {0, 1, 2}},
        {"a rustic antique chair", {"rustic"}, {"antique"}, 0, 3, {0, 1, 2, 3}},
        {"a chair antique", {}, {"antique"}, 0, 1, {0, 1, 2}},
        // Not a word of the chair's texts.
        {"gothic chairs", {}, {}, 0, 1, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto instance = parse(QLatin1String(c.text));
        ASSERT_EQ(instance->nouns().size(), 1);
        const OVNLPNoun *noun = instance->nouns().first();
        EXPECT_EQ(noun->styles(), c.styles);
        EXPECT_EQ(noun->tags(), c.tags);
        EXPECT_EQ(noun->attributeStartPos(), c.attributeStart);
        EXPECT_EQ(noun->attributeEndPos(), c.attributeEnd);
        EXPECT_EQ(consumedPositions(instance.get()), c.consumed);
    }
}

// "random" before a group name of the chair's adjectives, or of the "Default" material's.
TEST_F(AttributeWalk, RandomAdjectiveGroups)
{
    struct Case
    {
        const char *text;
        QStringList groups;
        QString defaultGroup;
        int attributeStart;
        QList<int> consumed;
    };
    const Case cases[] = {
        {"a random size chair", {"size"}, {}, 0, {0, 1, 2, 3}},
        {"a random colour chair", {}, "colour", 0, {0, 1, 2, 3}},
        {"a random color chair", {}, "color", 0, {0, 1, 2, 3}},
        // Rightwards the group word is the one after "random".
        {"a chair random size", {"size"}, {}, 0, {0, 1, 2, 3}},
        // Neither kind of group: nothing is taken.
        {"a random thing chair", {}, {}, 0, {0, 3}},
        // A group without "random".
        {"a size chair", {}, {}, 0, {0, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto instance = parse(QLatin1String(c.text));
        ASSERT_EQ(instance->nouns().size(), 1);
        const OVNLPNoun *noun = instance->nouns().first();
        EXPECT_EQ(noun->adjectiveGroupNames(), c.groups);
        EXPECT_EQ(noun->flags.value(QStringLiteral("Random Default Material Adjective")).toString(),
            c.defaultGroup);
        EXPECT_EQ(noun->flags.contains(QStringLiteral("Random Default Material Adjective")),
            !c.defaultGroup.isEmpty());
        EXPECT_EQ(noun->attributeStartPos(), c.attributeStart);
        EXPECT_TRUE(noun->adjectives().isEmpty());
        EXPECT_EQ(consumedPositions(instance.get()), c.consumed);
    }
}

// Template adjectives by name and alternative name; the noun gets clones owned by the instance.
TEST_F(AttributeWalk, TemplateAdjectivesByNameAndAlternativeName)
{
    TemplateStore::addAdjective(
        templates.chair, QStringLiteral("Big"), QString(), QStringLiteral("big, Large"));
    TemplateStore::addAdjective(templates.chair, QStringLiteral("Wide"));
    TemplateStore::addAdjective(
        templates.chair, QStringLiteral("comfy"), QString(), QStringLiteral("soft"));
    TemplateStore::addAdjective(
        templates.chair, QStringLiteral("cosy"), QString(), QStringLiteral("soft, warm"));
    TemplateStore::addAdjective(templates.chair, QStringLiteral("very tall"));

    struct Case
    {
        const char *text;
        QStringList adjectives;
        int attributeStart;
        int attributeEnd;
        QList<int> consumed;
    };
    const Case cases[] = {
        {"a tall chair", {"tall"}, 0, 2, {0, 1, 2}},
        // A name with capitals is found through its alternative names only.
        {"a big chair", {"Big"}, 0, 2, {0, 1, 2}},
        {"a large chair", {"Big"}, 0, 2, {0, 1, 2}},
        {"a wide chair", {}, 0, 2, {0, 2}},
        // Two adjectives share an alternative name: the earlier in the template wins.
        {"a soft chair", {"comfy"}, 0, 2, {0, 1, 2}},
        {"a warm chair", {"cosy"}, 0, 2, {0, 1, 2}},
        // Only names that begin at the word count: leftwards the word next to the noun is
        // looked at first, so "tall" is taken there; rightwards the longer name wins.
        {"a very tall chair", {"tall"}, 0, 3, {0, 2, 3}},
        {"a chair very tall", {"very tall"}, 0, 3, {0, 1, 2, 3}},
        {"a tall soft chair", {"comfy", "tall"}, 0, 3, {0, 1, 2, 3}},
        {"a chair tall and soft", {"tall", "comfy"}, 0, 4, {0, 1, 2, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto instance = parse(QLatin1String(c.text));
        ASSERT_EQ(instance->nouns().size(), 1);
        const OVNLPNoun *noun = instance->nouns().first();
        EXPECT_EQ(adjectiveNames(noun), c.adjectives);
        // Clones, not the template's own adjectives.
        for (LTAdjective *adjective : noun->adjectives())
            EXPECT_FALSE(templates.chair->adjectives().contains(adjective));
        EXPECT_EQ(noun->attributeStartPos(), c.attributeStart);
        EXPECT_EQ(noun->attributeEndPos(), c.attributeEnd);
        EXPECT_EQ(consumedPositions(instance.get()), c.consumed);
    }
}

// Dynamic Node Parameter attributes take their number or text from the words of the adjective;
// only the clone changes.
TEST_F(AttributeWalk, DynamicAttributeValues)
{
    LTAdjective *height = TemplateStore::addAdjective(
        templates.chair, QStringLiteral("height {float}"), QString(), QStringLiteral("towering"));
    const QString heightUuid
        = setOnNodeParameter(height, {{"isDynamic", true}, {"dynamicDefaultValue", 2.5}});
    LTAdjective *label = TemplateStore::addAdjective(
        templates.chair, QStringLiteral("labelled {text}"), QString(), QStringLiteral("labelled"));
    const QString labelUuid
        = setOnNodeParameter(label, {{"isDynamic", true}, {"dynamicDefaultText", "none"}});
    LTAdjective *fixed
        = TemplateStore::addAdjective(templates.chair, QStringLiteral("plain {float}"));
    const QString fixedUuid = setOnNodeParameter(fixed, {{"dynamicDefaultValue", 7.0}});

    struct Case
    {
        const char *text;
        QString uuid;
        const char *key;
        QVariant value;
    };
    const Case cases[] = {
        // The number of the text, as a float.
        {"a chair height 3.5", heightUuid, "dynamicValue", QVariant::fromValue(3.5f)},
        // No number in the words: the default, as a double.
        {"a towering chair", heightUuid, "dynamicValue", QVariant(2.5)},
        {"a chair labelled \"Blue Bird\"", labelUuid, "dynamicText", QVariant("Blue Bird")},
        // The alternative name has no text slot: the attribute is a number one this time.
        {"a labelled chair", labelUuid, "dynamicValue", QVariant(0.0)},
        {"a labelled chair", labelUuid, "dynamicText", QVariant()},
        // Not dynamic: nothing is written.
        {"a chair plain 4", fixedUuid, "dynamicValue", QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto instance = parse(QLatin1String(c.text));
        ASSERT_EQ(instance->nouns().size(), 1);
        const OVNLPNoun *noun = instance->nouns().first();
        ASSERT_EQ(noun->adjectives().size(), 1);
        const QVariant value
            = noun->adjectives().first()->attributeValue(c.uuid, QLatin1String(c.key));
        EXPECT_EQ(value.userType(), c.value.userType());
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(noun->attributeEndPos(), instance->tokens().size() - 1);
    }
    EXPECT_FALSE(height->attributeValue(heightUuid, QStringLiteral("dynamicValue")).isValid());
    EXPECT_FALSE(label->attributeValue(labelUuid, QStringLiteral("dynamicText")).isValid());
}

// Variable attributes get "variableValue" by their type.
TEST_F(AttributeWalk, VariableAttributeValues)
{
    LTAdjective *legs
        = TemplateStore::addAdjective(templates.chair, QStringLiteral("with {int} legs"));
    const QString legsUuid = addVariable(legs, {{"variableType", 1}, {"variableName", "legs"}});
    LTAdjective *width
        = TemplateStore::addAdjective(templates.chair, QStringLiteral("width {float}"));
    const QString widthUuid = addVariable(width, {{"variableType", 2}, {"variableName", "w"}});
    LTAdjective *folding = TemplateStore::addAdjective(templates.chair, QStringLiteral("folding"));
    const QString foldingUuid = addVariable(folding, {{"variableType", 0}});
    LTAdjective *stacked = TemplateStore::addAdjective(templates.chair, QStringLiteral("stacked"));
    const QString stackedUuid = addVariable(stacked, {{"variableType", 4}});
    LTAdjective *engraved
        = TemplateStore::addAdjective(templates.chair, QStringLiteral("engraved {text}"));
    const QString engravedUuid = addVariable(engraved, {{"variableType", 6}});
    LTAdjective *material
        = TemplateStore::addAdjective(templates.chair, QStringLiteral("finished"));
    const QString materialUuid = addVariable(material, {{"variableType", 3}});

    struct Case
    {
        const char *text;
        QString uuid;
        QVariant value;
    };
    const Case cases[] = {
        {"a chair with 4 legs", legsUuid, QVariant::fromValue(4.0f)},
        {"a chair width 0.5", widthUuid, QVariant::fromValue(0.5f)},
        {"a folding chair", foldingUuid, QVariant(1)},
        {"a stacked chair", stackedUuid, QVariant(1)},
        {"a chair engraved \"Ann\"", engravedUuid, QVariant("Ann")},
        // A material variable is not the adjective step's to fill.
        {"a finished chair", materialUuid, QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto instance = parse(QLatin1String(c.text));
        ASSERT_EQ(instance->nouns().size(), 1);
        const OVNLPNoun *noun = instance->nouns().first();
        ASSERT_EQ(noun->adjectives().size(), 1);
        const QVariant value
            = noun->adjectives().first()->attributeValue(c.uuid, QStringLiteral("variableValue"));
        EXPECT_EQ(value.userType(), c.value.userType());
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(consumedPositions(instance.get()).size(), instance->tokens().size());
    }
}

// A noun-valued variable: the noun named by "{noun}" becomes the one this noun depends on.
TEST_F(AttributeWalk, NounIdVariableLinksTheNouns)
{
    LTAdjective *part = TemplateStore::addAdjective(
        templates.chair, QStringLiteral("part of {noun}"), QString(), QStringLiteral("attached"));
    const QString uuid = addVariable(part, {{"variableType", 5}});

    // The second table's "the" lies inside the phrase and goes with it.
    const auto instance = parse(QStringLiteral("a table. a chair part of the table"));
    ASSERT_EQ(instance->nouns().size(), 3);
    OVNLPNoun *chair = instance->nouns().at(1);
    OVNLPNoun *secondTable = instance->nouns().at(2);
    ASSERT_EQ(chair->adjectives().size(), 1);
    EXPECT_EQ(chair->adjectives().first()->attributeValue(uuid, QStringLiteral("variableValue")),
        QVariant(secondTable->id()));
    EXPECT_EQ(chair->dependsOnAnotherNoun(), secondTable);
    EXPECT_EQ(secondTable->linkedToAnotherNoun(), chair);
    EXPECT_EQ(instance->nouns().at(0)->linkedToAnotherNoun(), nullptr);

    // No noun in the words: the value stays unset and nothing is linked.
    const auto alone = parse(QStringLiteral("an attached chair"));
    ASSERT_EQ(alone->nouns().size(), 1);
    OVNLPNoun *attached = alone->nouns().first();
    ASSERT_EQ(attached->adjectives().size(), 1);
    EXPECT_FALSE(attached->adjectives()
                     .first()
                     ->attributeValue(uuid, QStringLiteral("variableValue"))
                     .isValid());
    EXPECT_EQ(attached->dependsOnAnotherNoun(), nullptr);
}

TEST_F(AttributeWalk, DebugLines)
{
    NlpTest::DebugCapture capture;
    const auto instance = parse(QStringLiteral("a tall red chair"));
    const QString log = capture.text();
    EXPECT_TRUE(log.contains(QStringLiteral("Found Adjective for Noun chair with id 0: tall\n")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Found Default Material Adjective for Noun \"chair\" with id 0: \"red\" \n")))
        << log.toStdString();
}

// Interface expressions of the box's interface extensions, in a parse with an engine.
class AttributeInterfaces : public AttributeWalk
{
protected:
    AttributeInterfaces()
    {
        NlpTest::addExtension(engine, OVNLPExtension::LengthUnit, {"[m|meters]"});
        size = NlpTest::addExtension(
            engine, OVNLPExtension::Interface, {"{lu}"}, QStringLiteral("Size"));
        drawers = NlpTest::addExtension(
            engine, OVNLPExtension::Interface, {"with {int} drawer(s)"}, QStringLiteral("Drawers"));
        NlpTest::addExtension(engine, OVNLPExtension::NounNoun, {"with 2 drawers"});
        // An interface that is not installed is passed over.
        templates.box->addInterface(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
        templates.box->addInterface(size->uuid());
        templates.box->addInterface(drawers->uuid());
    }

    QTemporaryDir storage;
    OVNLPExtensionEngine engine {storage.path()};
    OVNLPExtension *size;
    OVNLPExtension *drawers;
};

TEST_F(AttributeInterfaces, ExpressionsAndTheIsBeforeABareLength)
{
    struct Case
    {
        const char *text;
        const char *pattern;
        int attributeStart;
        int attributeEnd;
        QList<int> consumed;
    };
    const Case cases[] = {
        {"the box is 2 m", "{lu}", 0, 4, {0, 1, 3, 4}},
        // Rightwards a bare length needs "is" before it; its words stay available.
        {"the box 2 m", nullptr, 0, 1, {0, 1}},
        // Leftwards it is taken without.
        {"a 2 m box", "{lu}", 0, 3, {0, 1, 2, 3}},
        {"a box with 3 drawers", "with {int} drawers", 0, 4, {0, 1, 2, 3, 4}},
        // A relationship phrase that starts there wins over the interface.
        {"a box with 2 drawers", nullptr, 0, 1, {0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto instance = parse(QLatin1String(c.text), &engine);
        ASSERT_EQ(instance->nouns().size(), 1);
        OVNLPNoun *box = instance->nouns().first();
        if (c.pattern) {
            ASSERT_EQ(box->interfaces().size(), 1);
            OVNLPExpression *expression = box->interfaces().first();
            EXPECT_EQ(expression->expression(), QLatin1String(c.pattern));
            EXPECT_EQ(expression->extension(),
                expression->expression() == QLatin1String("{lu}") ? size : drawers);
            EXPECT_EQ(box->expressions(), QList<OVNLPExpression *> {expression});
        } else {
            EXPECT_TRUE(box->interfaces().isEmpty());
            EXPECT_TRUE(box->expressions().isEmpty());
        }
        EXPECT_EQ(box->attributeStartPos(), c.attributeStart);
        EXPECT_EQ(box->attributeEndPos(), c.attributeEnd);
        EXPECT_EQ(consumedPositions(instance.get()), c.consumed);
    }
}

// A relationship phrase ends a rightward walk: the words behind it are the other noun's, whose
// count and colour the left noun took, and the relationship, found right after the left noun's
// words, was lost with them.
TEST_F(AttributeInterfaces, ARelationshipPhraseEndsTheWalkRightwards)
{
    NlpTest::addExtension(engine, OVNLPExtension::NounNoun, {"on"});
    struct Case
    {
        const char *text;
        int rightCount;
        QStringList leftMaterials;
        QStringList rightMaterials;
    };
    const Case cases[] = {
        {"3 chairs on 2 red tables", 2, {}, {QStringLiteral("Default()/red")}},
        {"a chair on red tables", 1, {}, {QStringLiteral("Default()/red")}},
        // Without the phrase the chair takes the colour, as before.
        {"a chair red tables", 1, {QStringLiteral("Default()/red")}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto instance = parse(QLatin1String(c.text), &engine);
        ASSERT_EQ(instance->nouns().size(), 2);
        EXPECT_EQ(NlpTest::describeMaterials(instance->nouns().at(0)), c.leftMaterials);
        EXPECT_EQ(NlpTest::describeMaterials(instance->nouns().at(1)), c.rightMaterials);
        EXPECT_EQ(instance->nouns().at(1)->count(), c.rightCount);
    }
}

TEST_F(AttributeInterfaces, DebugLineNamesTheExtensionAndDirection)
{
    NlpTest::DebugCapture capture;
    const auto instance = parse(QStringLiteral("a box with 3 drawers. a 2 m box"), &engine);
    const QString log = capture.text();
    EXPECT_TRUE(log.contains(QStringLiteral("Found Interface for Noun \"box\" with id 0: "
                                            "\"Drawers\" Expression: \"with {int} drawers\" 0\n")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Found Interface for Noun \"box\" with id 1: \"Size\" Expression: \"{lu}\" 1\n")))
        << log.toStdString();
}

// Object distributions, in a parse with an engine.
class AttributeDistributions : public AttributeWalk
{
protected:
    AttributeDistributions()
    {
        NlpTest::addExtension(engine, OVNLPExtension::Distribution,
            {"in a row", "scattered", "circle", "in circle formation now"});
    }

    QTemporaryDir storage;
    OVNLPExtensionEngine engine {storage.path()};
};

TEST_F(AttributeDistributions, PhrasesAndTheirTokens)
{
    struct Case
    {
        const char *text;
        const char *pattern;
        int count;
        int attributeStart;
        int attributeEnd;
        QList<int> consumed;
    };
    const Case cases[] = {
        {"3 chairs in a row", "in a row", 3, 0, 4, {0, 1, 2, 3, 4}},
        // The word before the phrase is consumed: only the phrase is taken and the walk goes on.
        {"3 chairs scattered at 1 2 3", "scattered", 3, 0, 6, {0, 1, 2, 3, 4, 5, 6}},
        // The word before it is still available: after looking one word earlier, exactly the
        // phrase is consumed again and the word after it stays free.
        {"3 chairs nicely scattered here", "scattered", 3, 0, 3, {0, 1, 3}},
        // Leftwards "circle" also reads from the word before as a longer phrase: it is left, with
        // all of its words, for that word, which takes the whole phrase.
        {"in circle formation now chairs", "in circle formation now", 1, 0, 4, {0, 1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto instance = parse(QLatin1String(c.text), &engine);
        ASSERT_EQ(instance->nouns().size(), 1);
        const OVNLPNoun *noun = instance->nouns().first();
        ASSERT_EQ(noun->objectDistribution().size(), 1);
        OVNLPExpression *expression = noun->objectDistribution().first();
        EXPECT_EQ(expression->expression(), QLatin1String(c.pattern));
        EXPECT_EQ(noun->expressions(), QList<OVNLPExpression *> {expression});
        EXPECT_EQ(noun->count(), c.count);
        EXPECT_EQ(noun->attributeStartPos(), c.attributeStart);
        EXPECT_EQ(noun->attributeEndPos(), c.attributeEnd);
        EXPECT_EQ(consumedPositions(instance.get()), c.consumed);
    }
}

} // namespace
