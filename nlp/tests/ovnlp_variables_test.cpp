// Template variables of a noun's objects: values collected from the adjectives found for a noun,
// random values of the template where the text gave none, the variables record in an object's
// graph aux data, and the material variables given to child objects named after them.

#include "nlptestcore.h"

#include "ovnlp.h"
#include "ovnlpinstance.h"
#include "ovnlpmaterial.h"
#include "ovnlpnoun.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "ltn_nodegraph.h"

#include <QMap>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

using Keys = QMap<QString, QVariant>;

// The millisecond the fixed clock gives.
int fixedMillisecond = 0;
int fixedClock()
{
    return fixedMillisecond;
}

// An adjective of templ named name with one variable attribute holding keys (besides the Node
// Parameter attribute every new template adjective has).
LTAdjective *addVariableAdjective(LTTemplate *templ, const QString &name, const Keys &keys)
{
    LTAdjective *adjective = NlpTest::TemplateStore::addAdjective(templ, name);
    LTAttribute attribute(LTAttribute::Variable);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        attribute.setValue(it.key(), it.value());
    adjective->setAttribute(attribute);
    return adjective;
}

Keys randomInteger(const QString &name, int minimum, int maximum)
{
    return {{"variableType", 1}, {"variableName", name}, {"variableIntGenerateRandomValue", true},
        {"variableIntMinimumValue", minimum}, {"variableIntMaximumValue", maximum}};
}

Keys randomMaterial(const QString &name, const QString &tags)
{
    return {{"variableType", 3}, {"variableName", name}, {"variableMaterialChooseRandom", true},
        {"variableMaterialRandomTags", tags}};
}

// Records every material template put into a plain object ("uuid>name of the object at the
// time") and then renames the object, so that a test sees whether the caller gives it its name
// back.
class MaterialRecordingCore : public NlpTest::TestCore
{
public:
    void applyMaterialTemplateToObject(const QString &uuid, LTNGObject *object, bool) override
    {
        applied.append(uuid + QLatin1Char('>') + object->name());
        object->setName(QStringLiteral("renamed by material"));
    }
    QStringList applied;
};

// A parser and a parse instance over a core with a template store; the nouns belong to the
// instance. Every test leaves the system clock in place.
class TemplateVariables : public ::testing::Test
{
protected:
    void TearDown() override { OVNLP::setMillisecondClock(nullptr); }

    OVNLPNoun *addNoun(LTTemplate *templ)
    {
        auto *noun = new OVNLPNoun(&instance);
        noun->setNounTemplate(templ);
        instance.addNoun(noun, true);
        return noun;
    }
    QMap<QString, QVariant> &variablesOf(OVNLPNoun *noun)
    {
        return noun->instanceContext.variables;
    }
    // The variables generated for noun with the clock at millisecond.
    QMap<QString, QVariant> generatedAt(OVNLPNoun *noun, int millisecond)
    {
        fixedMillisecond = millisecond;
        OVNLP::setMillisecondClock(fixedClock);
        variablesOf(noun).clear();
        parser.generateTemplateVariables(&instance, noun);
        return variablesOf(noun);
    }

    MaterialRecordingCore core;
    OVNLP parser {&core};
    OVNLPInstance instance {QString(), &core, &parser, 0};
};

TEST(VariablesRecord, ItemsInKeyOrderWithoutEscaping)
{
    const struct
    {
        const char *label;
        Keys items;
        const char *expected;
    } cases[] = {
        // Upper-case letters come before lower-case ones.
        {"mixed kinds",
            {{"height", 3}, {"Top", QStringLiteral("Oak")}, {"old", QStringLiteral("adjective")}},
            "Top=Oak::height=3::old=adjective"},
        {"booleans and a negative integer", {{"open", true}, {"shut", false}, {"tilt", -12}},
            "open=true::shut=false::tilt=-12"},
        // Six significant digits in the general format: 1/3, 1234567 and 0.00001 as written.
        {"floats", {{"a", 2.5f}, {"b", 1.0f / 3.0f}, {"c", 1234567.0}, {"d", 0.00001}, {"e", 4.0f}},
            "a=2.5::b=0.333333::c=1.23457e+06::d=1e-05::e=4"},
        // Separators inside keys and values stay as they are.
        {"separators inside", {{"k=v", QStringLiteral("x::y")}, {"", QStringLiteral("")}},
            "=::k=v=x::y"},
        {"no items", {}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(OVNLP::variablesRecord(c.items).toStdString(), std::string(c.expected));
    }
}

TEST_F(TemplateVariables, EachTypeStoresItsValueFromTheAdjective)
{
    const struct
    {
        const char *label;
        Keys keys;
        QVariant expected; // invalid: nothing stored
    } cases[] = {
        {"boolean false", {{"variableType", 0}, {"variableBooleanValue", false}}, QVariant(false)},
        {"boolean true", {{"variableType", 0}, {"variableBooleanValue", true}}, QVariant(true)},
        // No type key reads as type 0, no value key as false.
        {"no keys", {}, QVariant(false)},
        {"integer text", {{"variableType", 1}, {"variableValue", QStringLiteral("7")}},
            QVariant(7)},
        {"integer from a float", {{"variableType", 1}, {"variableValue", 2.0f}}, QVariant(2)},
        {"integer text that does not convert",
            {{"variableType", 1}, {"variableValue", QStringLiteral("tall")}}, QVariant(0)},
        {"float", {{"variableType", 2}, {"variableValue", QStringLiteral("1.25")}},
            QVariant(1.25f)},
        {"material", {{"variableType", 3}, {"variableMaterialName", QStringLiteral("Oak")}},
            QVariant(QStringLiteral("Oak"))},
        {"material without name", {{"variableType", 3}, {"variableMaterialName", QString()}},
            QVariant()},
        {"fixed integer", {{"variableType", 4}, {"variableFixedIntegerValue", -9}}, QVariant(-9)},
        {"noun id", {{"variableType", 5}, {"variableValue", 12}}, QVariant(12)},
        {"text", {{"variableType", 6}, {"variableValue", QStringLiteral("Hello there")}},
            QVariant(QStringLiteral("Hello there"))},
        {"unknown type", {{"variableType", 7}, {"variableValue", 5}}, QVariant()},
    };
    NlpTest::TemplateStore &store = core.store;
    LTTemplate *chair = store.addObjectTemplate(QStringLiteral("chair"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        Keys keys = c.keys;
        keys.insert(QStringLiteral("variableName"), QStringLiteral("v"));
        OVNLPNoun *noun = addNoun(chair);
        noun->addAdjective(addVariableAdjective(chair, QStringLiteral("x"), keys));
        // A leftover of an earlier object goes first.
        variablesOf(noun).insert(QStringLiteral("stale"), 1);

        parser.collectAdjectiveVariables(&instance, noun, {noun});

        const QMap<QString, QVariant> &variables = variablesOf(noun);
        EXPECT_FALSE(variables.contains(QStringLiteral("stale")));
        if (!c.expected.isValid()) {
            EXPECT_TRUE(variables.isEmpty());
            continue;
        }
        ASSERT_EQ(variables.keys(), QStringList {QStringLiteral("v")});
        // Same kind of value (a boolean is not the integer 0) and same value.
        EXPECT_EQ(variables.value(QStringLiteral("v")).userType(), c.expected.userType());
        EXPECT_EQ(variables.value(QStringLiteral("v")), c.expected);
    }
}

TEST_F(TemplateVariables, LaterWritesReplaceEarlierOnesAlongTheGroup)
{
    LTTemplate *chair = core.store.addObjectTemplate(QStringLiteral("chair"));
    auto size = [&](int value) {
        return addVariableAdjective(chair, QStringLiteral("size %1").arg(value),
            {{"variableType", 4}, {"variableName", QStringLiteral("size")},
                {"variableFixedIntegerValue", value}});
    };
    OVNLPNoun *noun = addNoun(chair);
    OVNLPNoun *reference = addNoun(chair);
    OVNLPNoun *outsider = addNoun(chair);
    noun->addAdjective(size(1));
    noun->addAdjective(size(2));
    noun->addAdjective(addVariableAdjective(chair, QStringLiteral("width"),
        {{"variableType", 4}, {"variableName", QStringLiteral("width")},
            {"variableFixedIntegerValue", 5}}));
    outsider->addAdjective(size(9));

    // Within one noun the later adjective wins.
    parser.collectAdjectiveVariables(&instance, noun, {noun});
    EXPECT_EQ(variablesOf(noun), (Keys {{"size", 2}, {"width", 5}}));

    // A referring noun's adjective overrides the noun's own; a noun outside the group adds
    // nothing.
    reference->addAdjective(size(3));
    parser.collectAdjectiveVariables(&instance, noun, {noun, reference});
    EXPECT_EQ(variablesOf(noun), (Keys {{"size", 3}, {"width", 5}}));
    EXPECT_TRUE(variablesOf(reference).isEmpty());
}

TEST_F(TemplateVariables, RandomIntegerFollowsTheGeneratorFormula)
{
    // The generator's first value for seed s: state = (s XOR 0x78e98b58) * 987654323 mod 2^32,
    // u = (state & 0x7fffff) / 2^23, r = minimum + (maximum - minimum) * u, stored floor(r + 0.5).
    //   s = 0: state 0x32382e88, low bits 3681928, u = 0.438920
    //   s = 2: state 0xa7f4ffee, low bits 7667694, u = 0.914062
    //   s = 3: state 0xe2d368a1, low bits 5466273, u = 0.651630
    //   s = 5: state 0x58903a07, low bits 1063431, u = 0.126770
    const struct
    {
        int minimum;
        int maximum;
        int millisecond;
        int expected;
    } cases[] = {
        {2, 5, 5, 2}, // r = 2 + 3 * 0.126770 = 2.3803
        {2, 5, 0, 3}, // r = 3.3168
        {2, 5, 3, 4}, // r = 3.9549
        {2, 5, 2, 5}, // r = 4.7422
        {-3, -1, 5, -3}, // r = -3 + 2 * 0.126770 = -2.7465
        {-3, -1, 0, -2}, // r = -2.1222
        {-3, -1, 2, -1}, // r = -1.1719
        {4, 4, 2, 4}, // scale 0
        {5, 2, 0, 4}, // r = 5 - 3 * 0.438920 = 3.6832: between the two
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.minimum << ".." << c.maximum << " at " << c.millisecond);
        LTTemplate *table = core.store.addObjectTemplate(QStringLiteral("table"));
        addVariableAdjective(table, QStringLiteral("h"),
            randomInteger(QStringLiteral("height"), c.minimum, c.maximum));
        const QMap<QString, QVariant> variables = generatedAt(addNoun(table), c.millisecond);
        ASSERT_TRUE(variables.contains(QStringLiteral("height")));
        EXPECT_EQ(variables.value(QStringLiteral("height")).userType(), int(QMetaType::Int));
        EXPECT_EQ(variables.value(QStringLiteral("height")).toInt(), c.expected);
    }
}

TEST_F(TemplateVariables, OverEverySeedTheIntegersCoverTheBoundsAndNothingElse)
{
    const struct
    {
        int minimum;
        int maximum;
        QSet<int> expected;
    } cases[] = {
        {2, 5, {2, 3, 4, 5}},
        {-3, -1, {-3, -2, -1}},
        {4, 4, {4}},
        {5, 2, {2, 3, 4, 5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum);
        LTTemplate *table = core.store.addObjectTemplate(QStringLiteral("table"));
        addVariableAdjective(table, QStringLiteral("h"),
            randomInteger(QStringLiteral("height"), c.minimum, c.maximum));
        OVNLPNoun *noun = addNoun(table);
        QSet<int> seen;
        for (int millisecond = 0; millisecond < 1000; ++millisecond)
            seen.insert(generatedAt(noun, millisecond).value(QStringLiteral("height")).toInt());
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(TemplateVariables, RandomFloatAndTwoDrawsInOneMillisecond)
{
    LTTemplate *lamp = core.store.addObjectTemplate(QStringLiteral("lamp"));
    const Keys brightness {{"variableType", 2}, {"variableName", QStringLiteral("brightness")},
        {"variableFloatGenerateRandomValue", true}, {"variableFloatMinimumValue", 1.5f},
        {"variableFloatMaximumValue", 2.5f}};
    addVariableAdjective(lamp, QStringLiteral("bright"), brightness);
    Keys glow = brightness;
    glow.insert(QStringLiteral("variableName"), QStringLiteral("glow"));
    addVariableAdjective(lamp, QStringLiteral("glowing"), glow);

    // Seed 0: u = 0.438920 (see above), r = 1.5 + 1.0 * u = 1.938920.
    const QMap<QString, QVariant> variables = generatedAt(addNoun(lamp), 0);
    EXPECT_EQ(variables.value(QStringLiteral("brightness")).userType(), int(QMetaType::Float));
    EXPECT_NEAR(variables.value(QStringLiteral("brightness")).toFloat(), 1.938920f, 1e-5f);
    // Each variable has a generator of its own, seeded from the same millisecond.
    EXPECT_EQ(
        variables.value(QStringLiteral("glow")), variables.value(QStringLiteral("brightness")));
}

TEST_F(TemplateVariables, GenerationFillsOnlyUnsetVariablesThatAskForIt)
{
    LTTemplate *table = core.store.addObjectTemplate(QStringLiteral("table"));
    LTAdjective *height
        = addVariableAdjective(table, QStringLiteral("tall"), randomInteger("height", 2, 5));
    Keys noFlag = randomInteger(QStringLiteral("legs"), 2, 5);
    noFlag.insert(QStringLiteral("variableIntGenerateRandomValue"), false);
    addVariableAdjective(table, QStringLiteral("legs"), noFlag);
    // Random flags on types that take their value from the text alone change nothing.
    for (int type : {0, 4, 5, 6}) {
        Keys keys = randomInteger(QStringLiteral("fixed %1").arg(type), 2, 5);
        keys.insert(QStringLiteral("variableType"), type);
        keys.insert(QStringLiteral("variableFloatGenerateRandomValue"), true);
        keys.insert(QStringLiteral("variableMaterialChooseRandom"), true);
        addVariableAdjective(table, QStringLiteral("fixed %1").arg(type), keys);
    }
    OVNLPNoun *noun = addNoun(table);
    EXPECT_EQ(generatedAt(noun, 0), (Keys {{"height", 3}}));

    // The text said "height 9": collected first, it stays.
    LTAdjective *told = table->cloneAdjective(height);
    instance.addAdjectiveToDelete(told);
    for (const LTAttribute &attribute : told->attributesMap()) {
        if (attribute.type() == LTAttribute::Variable)
            told->setAttributeValue(attribute.uuid(), QStringLiteral("variableValue"), 9.0f);
    }
    noun->addAdjective(told);
    OVNLP::setMillisecondClock(fixedClock);
    parser.collectAdjectiveVariables(&instance, noun, {noun});
    parser.generateTemplateVariables(&instance, noun);
    EXPECT_EQ(variablesOf(noun), (Keys {{"height", 9}}));
}

TEST_F(TemplateVariables, RandomMaterialStoresNameUuidAndAdjectives)
{
    LTTemplate *oak = core.store.addMaterialTemplate(QStringLiteral("Oak"));
    oak->setTags(QStringLiteral("wood(Polished|Dark), timber"));
    NlpTest::TemplateStore::addAdjective(oak, QStringLiteral("Polished"));
    NlpTest::TemplateStore::addAdjective(oak, QStringLiteral("Dark"));
    LTTemplate *steel = core.store.addMaterialTemplate(QStringLiteral("Steel"));
    steel->setTags(QStringLiteral("metal"));

    const struct
    {
        const char *tags;
        Keys expected;
    } cases[] = {
        // The tag names two adjectives of Oak, in the tag's order.
        {"wood",
            {{"Top", QStringLiteral("Oak")}, {"TopUuid", oak->uuid()},
                {"TopAdjectives", QStringLiteral("Polished::Dark")}}},
        // No adjectives chosen: no "Adjectives" entry.
        {"metal", {{"Top", QStringLiteral("Steel")}, {"TopUuid", steel->uuid()}}},
        // No template carries the tag: the variable stays unset.
        {"glass", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tags);
        LTTemplate *table = core.store.addObjectTemplate(QStringLiteral("table"));
        addVariableAdjective(table, QStringLiteral("top"),
            randomMaterial(QStringLiteral("Top"), QLatin1String(c.tags)));
        EXPECT_EQ(generatedAt(addNoun(table), 0), c.expected);
    }
}

TEST_F(TemplateVariables, RecordOnlyForObjectsAScriptOrBuilderDocumentMakes)
{
    const struct
    {
        const char *label;
        LTTemplate::LTInstanceScriptMode scriptMode;
        bool builder;
        LTTemplate::LTInstanceTextMode textMode;
        bool recorded;
    } cases[] = {
        {"plain", LTTemplate::ScriptModeNone, false, LTTemplate::TextModeNone, false},
        {"text only", LTTemplate::ScriptModeNone, false, LTTemplate::TextModeCreate, false},
        {"script builds", LTTemplate::ScriptModeCreate, false, LTTemplate::TextModeNone, true},
        {"script modifies", LTTemplate::ScriptModeModify, false, LTTemplate::TextModeNone, true},
        {"builder document", LTTemplate::ScriptModeNone, true, LTTemplate::TextModeNone, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        LTTemplate *table = core.store.addObjectTemplate(QStringLiteral("table"));
        table->setInstanceScriptMode(c.scriptMode);
        table->setUseInstanceBuilderXML(c.builder);
        table->setInstanceTextMode(c.textMode);
        OVNLPNoun *noun = addNoun(table);
        noun->addAdjective(NlpTest::TemplateStore::addAdjective(table, QStringLiteral("old")));
        noun->addAdjective(addVariableAdjective(table, QStringLiteral("tall"),
            {{"variableType", 4}, {"variableName", QStringLiteral("height")},
                {"variableFixedIntegerValue", 3}}));
        variablesOf(noun) = {{"height", 3}, {"Top", QStringLiteral("Oak")}};
        LTNGObject *object = core.scene.addCube(0, 0, 0, 1, 1, 1).object;

        parser.recordVariables(&instance, noun, {noun}, object);

        const QMap<QString, QVariant> &aux = object->nodeGraph()->graphAuxData();
        // The adjective with a variable attribute ("tall") is not listed as a plain adjective.
        EXPECT_EQ(aux.value(QStringLiteral("variables")).toString(),
            c.recorded ? QStringLiteral("Top=Oak::height=3::old=adjective") : QString());
        EXPECT_EQ(aux.contains(QStringLiteral("variables")), c.recorded);
        EXPECT_FALSE(aux.contains(QStringLiteral("incrementalVariables")));
        EXPECT_FALSE(noun->flags.contains(QStringLiteral("SCRIPT_MODIFY")));
    }
}

TEST_F(TemplateVariables, RecordGoesToTheObjectPassedWhenAReferringNounIsScripted)
{
    LTTemplate *table = core.store.addObjectTemplate(QStringLiteral("table"));
    LTTemplate *scripted = core.store.addObjectTemplate(QStringLiteral("desk"));
    scripted->setInstanceScriptMode(LTTemplate::ScriptModeCreate);
    OVNLPNoun *noun = addNoun(table);
    OVNLPNoun *reference = addNoun(scripted);
    // Only the noun's own adjectives are listed, not the referring noun's.
    noun->addAdjective(NlpTest::TemplateStore::addAdjective(table, QStringLiteral("old")));
    noun->addAdjective(NlpTest::TemplateStore::addAdjective(table, QStringLiteral("worn")));
    reference->addAdjective(NlpTest::TemplateStore::addAdjective(scripted, QStringLiteral("new")));
    LTNGObject *first = core.scene.addCube(0, 0, 0, 1, 1, 1).object;
    LTNGObject *second = core.scene.addCube(2, 0, 0, 1, 1, 1).object;
    noun->addNounObject(first);
    noun->addNounObject(second);

    // The noun alone is not scripted.
    parser.recordVariables(&instance, noun, {noun}, second);
    EXPECT_FALSE(second->nodeGraph()->graphAuxData().contains(QStringLiteral("variables")));

    // The second object of a plural noun gets its own record; the first is left alone.
    parser.recordVariables(&instance, noun, {noun, reference}, second);
    EXPECT_EQ(second->nodeGraph()->graphAuxData().value(QStringLiteral("variables")).toString(),
        QStringLiteral("old=adjective::worn=adjective"));
    EXPECT_FALSE(first->nodeGraph()->graphAuxData().contains(QStringLiteral("variables")));
}

TEST_F(TemplateVariables, ExistingObjectGetsTheIncrementalRecordAndIsRebuilt)
{
    LTTemplate *table = core.store.addObjectTemplate(QStringLiteral("table"));
    table->setInstanceScriptMode(LTTemplate::ScriptModeModify);
    OVNLPNoun *noun = addNoun(table);
    noun->flags.insert(QStringLiteral("Incremental Object"), 0);
    LTNGObject *object = core.scene.addCube(0, 0, 0, 1, 1, 1).object;
    QMap<QString, QVariant> &aux = object->nodeGraph()->graphAuxData();
    aux.insert(QStringLiteral("incrementalVariables"), QStringLiteral("height=2"));
    aux.insert(QStringLiteral("variables"), QStringLiteral("height=1"));

    // Nothing to record: the earlier entry stays and the object is not rebuilt.
    parser.recordVariables(&instance, noun, {noun}, object);
    EXPECT_EQ(
        aux.value(QStringLiteral("incrementalVariables")).toString(), QStringLiteral("height=2"));
    EXPECT_FALSE(noun->flags.contains(QStringLiteral("SCRIPT_MODIFY")));

    variablesOf(noun) = {{"height", 4}, {"open", false}};
    parser.recordVariables(&instance, noun, {noun}, object);
    EXPECT_EQ(aux.value(QStringLiteral("incrementalVariables")).toString(),
        QStringLiteral("height=4::open=false"));
    EXPECT_EQ(aux.value(QStringLiteral("variables")).toString(), QStringLiteral("height=1"));
    ASSERT_TRUE(noun->flags.contains(QStringLiteral("SCRIPT_MODIFY")));
    EXPECT_EQ(noun->flags.value(QStringLiteral("SCRIPT_MODIFY")).toInt(), 1);
}

// A table whose object has a child object "Top" (a sub-graph with its scene object), a plain node
// "Leg" and a random material variable for each of "Top", "Leg" and "Seat" (no such node).
class VariableMaterials : public TemplateVariables
{
protected:
    void SetUp() override
    {
        oak = core.store.addMaterialTemplate(QStringLiteral("Oak"));
        NlpTest::TemplateStore::addAdjective(oak, QStringLiteral("Polished"));
        NlpTest::TemplateStore::addAdjective(oak, QStringLiteral("Dark"));
        NlpTest::TemplateStore::addAdjective(oak, QStringLiteral("Dark"));
        table = core.store.addObjectTemplate(QStringLiteral("table"));
        for (const char *name : {"Top", "Leg", "Seat"})
            addVariableAdjective(
                table, QLatin1String(name), randomMaterial(QLatin1String(name), QString()));
        noun = addNoun(table);

        object = core.scene.addCube(0, 0, 0, 1, 1, 1).object;
        LTNodes::NodeGraph *graph = object->nodeGraph();
        top = core.scene.addCube(0, 0, 1, 1, 1, 0.1f, 0, graph).object;
        top->setName(QStringLiteral("Top"));
        graph->addNode(QStringLiteral("geometry.shape"), -1)->setName(QStringLiteral("Leg"));
    }

    // The materials of the noun as "template name: adjective names", and whether each record was
    // added without a selecting adjective.
    QStringList nounMaterials() const
    {
        QStringList texts;
        const QMultiMap<OVNLPMaterial *, LTAdjective *> materials = noun->materials();
        for (auto it = materials.cbegin(); it != materials.cend(); ++it) {
            QStringList names;
            for (const LTAdjective *adjective : it.key()->adjectives())
                names.append(adjective->name());
            texts.append(it.key()->materialTemplate()->name() + QStringLiteral(": ")
                + names.join(QLatin1Char(','))
                + (it.value() ? QStringLiteral(" (selected)") : QString()));
        }
        return texts;
    }

    LTTemplate *oak = nullptr;
    LTTemplate *table = nullptr;
    OVNLPNoun *noun = nullptr;
    LTNGObject *object = nullptr;
    LTNGObject *top = nullptr;
};

TEST_F(VariableMaterials, ChildNamedAfterTheVariableTakesTheChosenMaterial)
{
    // "Rough" is not an adjective of Oak and an empty part names none: both are skipped; of the
    // two adjectives named "Dark" the first is taken.
    const Keys chosen {{"Top", QStringLiteral("Oak")}, {"TopUuid", oak->uuid()},
        {"TopAdjectives", QStringLiteral("Dark::Rough::::Polished")},
        {"Leg", QStringLiteral("Oak")}, {"LegUuid", oak->uuid()}, {"Seat", QStringLiteral("Oak")},
        {"SeatUuid", oak->uuid()}};
    variablesOf(noun) = chosen;

    parser.applyVariableMaterials(&instance, noun, object);

    // Only "Top" is a child object: one application, to it, and one record for the noun.
    EXPECT_EQ(core.applied, QStringList {oak->uuid() + QStringLiteral(">Top")});
    EXPECT_EQ(nounMaterials(), QStringList {QStringLiteral("Oak: Dark,Polished")});
    EXPECT_EQ(noun->materials().firstKey()->adjectives().value(0), oak->adjectives().value(1));
    EXPECT_EQ(top->name(), QStringLiteral("Top"));
    EXPECT_EQ(object->nodeGraph()->graphAuxData().value(QStringLiteral("variables")), QVariant());
    EXPECT_EQ(variablesOf(noun), chosen);
}

TEST_F(VariableMaterials, NothingWithoutAKnownChosenTemplate)
{
    const struct
    {
        const char *label;
        Keys variables;
    } cases[] = {
        // Named by the text, not chosen at random: no uuid.
        {"no uuid", {{"Top", QStringLiteral("Oak")}}},
        {"unknown uuid",
            {{"Top", QStringLiteral("Pine")},
                {"TopUuid", QStringLiteral("{00000000-0000-0000-0000-000000000001}")}}},
        {"no variables", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        variablesOf(noun) = c.variables;
        parser.applyVariableMaterials(&instance, noun, object);
        EXPECT_TRUE(core.applied.isEmpty());
        EXPECT_TRUE(noun->materials().isEmpty());
        EXPECT_EQ(top->name(), QStringLiteral("Top"));
    }
}

TEST_F(VariableMaterials, RandomChoiceThenApplicationEndToEnd)
{
    // The only material template is Oak; with no tags every template is a candidate.
    generatedAt(noun, 0);
    EXPECT_EQ(variablesOf(noun).value(QStringLiteral("TopUuid")).toString(), oak->uuid());
    parser.applyVariableMaterials(&instance, noun, object);
    EXPECT_EQ(core.applied, QStringList {oak->uuid() + QStringLiteral(">Top")});
    EXPECT_EQ(nounMaterials(), QStringList {QStringLiteral("Oak: ")});
    EXPECT_EQ(top->name(), QStringLiteral("Top"));
}

} // namespace
