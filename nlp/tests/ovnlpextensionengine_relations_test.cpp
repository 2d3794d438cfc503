// The relationship phase: the phrases found between neighbouring nouns and the nouns they are
// given to, the ground placement, the order in which the relations run and the marks that stop a
// cycle, and the run of a "Noun...Noun" class: embedding, position dependency, default position
// and the auxiliary data written on the object graphs.

#include "nlptestcore.h"

#include "ovnlp.h"
#include "ovnlpexpression.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "ltn_nodegraph.h"

#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace {

using NlpTest::StandardTemplates;
using NlpTest::TestCore;

const QString OnUuid = QStringLiteral("{a8e3a887-6754-4525-8153-15d2140fc4d6}");
const QString GroundUuid = QStringLiteral("{a44472e4-71d0-4e45-88c3-47d7b0c41edb}");

// Puts the left noun's box on the right noun's top, centred over it in x and y; records each
// run as a flag of the noun ("on ran", "dependency ran").
const char *const OnCode = R"(
class NLPExtension_On
{
    void positionDependency( Vector &vector )
    {
        vector.x = 0; vector.y = 0; vector.z = 0;
    }
    void defaultPosition_on( Instance &instance, Noun &noun, Noun &rightNoun, Expression& exp )
    {
        noun.addFlag( "on ran" );
        BBox a = noun.bbox();
        BBox b = rightNoun.bbox();
        noun.move( true, ( b.minX + b.maxX ) / 2 - ( a.minX + a.maxX ) / 2,
            ( b.minY + b.maxY ) / 2 - ( a.minY + a.maxY ) / 2, b.maxZ - a.minZ );
    }
}
)";

// Only records that it ran, and asks for z to follow the right noun.
const char *const MarkCode = R"(
class NLPExtension_Mark
{
    void positionDependency( Vector &vector )
    {
        vector.z = 1;
    }
    void defaultPosition_on( Instance &instance, Noun &noun, Noun &rightNoun, Expression& exp )
    {
        noun.addFlag( "mark ran" );
        noun.setPosX( 7 );
    }
}
)";

QStringList patternsOf(const QList<OVNLPExpression *> &expressions)
{
    QStringList patterns;
    for (const OVNLPExpression *expression : expressions)
        patterns.append(expression->expression());
    return patterns;
}

class NounRelationships : public ::testing::Test
{
protected:
    NounRelationships()
    {
        files.write(lamp);
        files.write(ground);
    }

    OVNLPExtension *addClass(const QString &uuid, const QStringList &patterns, const QString &name,
        const QString &className, const char *code)
    {
        auto *extension = new OVNLPExtension(uuid);
        extension->setType(OVNLPExtension::NounNoun);
        extension->setName(name);
        extension->setSupportedLanguage(patterns);
        extension->setClassName(className);
        extension->setCode(QString::fromUtf8(code));
        engine.addExtension(extension);
        return extension;
    }
    OVNLPExtension *addOn()
    {
        return addClass(OnUuid, {QStringLiteral("on")}, QStringLiteral("on"),
            QStringLiteral("NLPExtension_On"), OnCode);
    }
    // A phrase whose class does not exist (its relation runs nothing).
    OVNLPExtension *addPhrase(const QStringList &patterns, const QString &name = QString())
    {
        return addClass(QUuid::createUuid().toString(), patterns, name, QString(), "");
    }

    std::unique_ptr<OVNLPInstance> parse(const QString &text, bool referenceNounsFromGraph = false)
    {
        return std::unique_ptr<OVNLPInstance>(parser.processText(
            text, &engine, referenceNounsFromGraph, OVNLP::PlainText, nullptr, 0, QString()));
    }

    static OVNLPNoun *nounOf(OVNLPInstance *instance, LTTemplate *templ)
    {
        for (OVNLPNoun *noun : instance->nouns()) {
            if (noun->nounTemplate() == templ && !noun->isReferenceTo())
                return noun;
        }
        return nullptr;
    }

    TestCore core;
    StandardTemplates templates {core.store};
    LTTemplate *lamp = core.store.addObjectTemplate(QStringLiteral("lamp"));
    LTTemplate *ground
        = core.store.addObjectTemplate(QStringLiteral("ground"), QString(), GroundUuid);
    NlpTest::TemplateFiles files {templates};
    QTemporaryDir storage;
    OVNLPExtensionEngine engine {storage.path()};
    OVNLP parser {&core};
};

TEST_F(NounRelationships, PhrasesGoToTheirLeftNouns)
{
    addPhrase({QStringLiteral("on")});
    addPhrase({QStringLiteral("next to")});
    addPhrase({QStringLiteral("in front of")});
    addPhrase({QStringLiteral("below")});
    addPhrase({QStringLiteral("with")});
    addPhrase({QStringLiteral("looking at")}, QStringLiteral("looking at"));
    struct Case
    {
        const char *text;
        // The left noun's relationships and looking-at relationships, the right noun's
        // template of each relationship, the table's relationships.
        QStringList relationships;
        QStringList lookingAt;
        QStringList rightNames;
        QStringList tableRelationships;
    };
    const Case cases[] = {
        {"a lamp", {}, {}, {}, {}},
        {"a lamp on a table", {"on"}, {}, {"table"}, {}},
        // A chain: each phrase relates the two nouns it stands between, the lamp on the table
        // and the table next to the chair.
        {"a lamp on a table next to a chair", {"on"}, {}, {"table"}, {"next to"}},
        // "with" joining two nouns is no phrase.
        {"a lamp with a table", {}, {}, {}, {}},
        // The "of" phrase changes places with the one after it.
        {"a lamp in front of below a table", {"below", "in front of"}, {}, {"table", "table"}, {}},
        // What follows "looking at" before the right noun is a looking-at relationship.
        {"a lamp looking at next to a table", {"looking at"}, {"next to"}, {"table", "table"}, {}},
        // A sentence break between the nouns.
        {"a lamp. on a table", {}, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto instance = parse(QLatin1String(c.text));
        OVNLPNoun *left = nounOf(instance.get(), lamp);
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(patternsOf(left->relationships()), c.relationships);
        EXPECT_EQ(patternsOf(left->lookingAtRelationships()), c.lookingAt);
        QStringList rightNames;
        for (OVNLPExpression *e : left->relationships() + left->lookingAtRelationships())
            rightNames.append(e->rightNoun ? e->rightNoun->nounTemplate()->name() : QString());
        EXPECT_EQ(rightNames, c.rightNames);
        if (OVNLPNoun *table = nounOf(instance.get(), templates.table)) {
            EXPECT_EQ(patternsOf(table->relationships()), c.tableRelationships);
        }
        for (OVNLPExpression *e : left->relationships())
            EXPECT_TRUE(left->expressions().contains(e));
    }
}

TEST_F(NounRelationships, WithJoiningTwoNounsIsUsedUp)
{
    addPhrase({QStringLiteral("with")});
    const auto instance = parse(QStringLiteral("a lamp with a table"));
    EXPECT_FALSE(instance->isTokenAvailable(2));
    EXPECT_TRUE(nounOf(instance.get(), lamp)->relationships().isEmpty());
}

TEST_F(NounRelationships, EachPhraseOfAChainRelatesTheNounsBesideIt)
{
    for (const char *pattern : {"on", "next to", "behind", "under", "near"})
        addPhrase({QLatin1String(pattern)});
    struct Case
    {
        const char *text;
        // Per noun in list order: its relationships as "pattern>index of the right noun".
        QList<QStringList> relationships;
    };
    const Case cases[] = {
        {"a lamp on a table next to a chair", {{"on>1"}, {"next to>2"}, {}}},
        {"a box on a table next to a chair behind a lamp under a box",
            {{"on>1"}, {"next to>2"}, {"behind>3"}, {"under>4"}, {}}},
        // Split into sentences the same relations come out.
        {"a lamp on a table. the table next to a chair", {{"on>1"}, {"next to>3"}, {}, {}}},
        // The table (referred to as "the table") keeps the phrase of its own sentence beside the
        // one of the chain, in text order.
        {"a table near a box. a lamp on the table next to a chair",
            {{"near>1", "next to>4"}, {}, {"on>3"}, {}, {}}},
        {"a lamp on a table next to a chair. the table near a box",
            {{"on>1"}, {"next to>2", "near>4"}, {}, {}, {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto instance = parse(QLatin1String(c.text));
        const QList<OVNLPNoun *> nouns = instance->nouns();
        QList<QStringList> relationships;
        for (OVNLPNoun *noun : nouns) {
            QStringList own;
            for (OVNLPExpression *e : noun->relationships())
                own.append(QStringLiteral("%1>%2").arg(
                    e->expression(), QString::number(nouns.indexOf(e->rightNoun))));
            relationships.append(own);
        }
        EXPECT_EQ(relationships, c.relationships);
    }
}

TEST_F(NounRelationships, TheDebugLogNamesTheNounsOfEachPhrase)
{
    addPhrase({QStringLiteral("on")});
    addPhrase({QStringLiteral("next to")});
    NlpTest::DebugCapture debug;
    const auto instance = parse(QStringLiteral("a lamp on a table next to a chair"));
    const QList<OVNLPNoun *> nouns = instance->nouns();
    ASSERT_EQ(nouns.size(), 3);
    QStringList given;
    for (const QString &line : debug.text().split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("given to")))
            given.append(line.trimmed());
    }
    const auto line = [&nouns](const char *pattern, int left, int right) {
        return QStringLiteral("Noun Relation \"%1\" given to left noun id %2 %3 with right noun "
                              "id %4 %5")
            .arg(QLatin1String(pattern), QString::number(nouns.at(left)->id()),
                nouns.at(left)->nounTemplate()->name(), QString::number(nouns.at(right)->id()),
                nouns.at(right)->nounTemplate()->name());
    };
    EXPECT_EQ(given, QStringList({line("on", 0, 1), line("next to", 1, 2)}));
}

TEST_F(NounRelationships, ANounReferringBackToItsLeftNoun)
{
    addPhrase({QStringLiteral("on")});
    struct Case
    {
        const char *text;
        // Per noun in list order: referenced noun's index (-1 none), "Unreferenced", number of
        // relationships.
        QList<int> referenceTo;
        QList<bool> unreferenced;
        QList<int> relationships;
    };
    const Case cases[] = {
        // No other chair to refer to: the reference takes part in no relationship.
        {"a chair on the chair", {-1, 0}, {false, true}, {0, 0}},
        // Another chair: the reference goes to it.
        {"a chair. a chair on the chair", {-1, -1, 0}, {false, false, false}, {0, 1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto instance = parse(QLatin1String(c.text));
        const QList<OVNLPNoun *> nouns = instance->nouns();
        QList<int> referenceTo;
        QList<bool> unreferenced;
        QList<int> relationships;
        for (OVNLPNoun *noun : nouns) {
            referenceTo.append(noun->isReferenceTo() ? nouns.indexOf(noun->referenceTo()) : -1);
            unreferenced.append(noun->flags.contains(QStringLiteral("Unreferenced")));
            relationships.append(noun->relationships().size());
        }
        EXPECT_EQ(referenceTo, c.referenceTo);
        EXPECT_EQ(unreferenced, c.unreferenced);
        EXPECT_EQ(relationships, c.relationships);
    }
}

TEST_F(NounRelationships, ALampOnATableRestsOnItsTop)
{
    addOn();
    const auto instance = parse(QStringLiteral("a lamp on a table"));
    EXPECT_TRUE(instance->errorText().isEmpty()) << instance->errorText().join('\n').toStdString();
    OVNLPNoun *lampNoun = nounOf(instance.get(), lamp);
    OVNLPNoun *tableNoun = nounOf(instance.get(), templates.table);
    ASSERT_NE(lampNoun, nullptr);
    ASSERT_NE(tableNoun, nullptr);
    ASSERT_NE(lampNoun->nounObject(), nullptr);
    ASSERT_NE(tableNoun->nounObject(), nullptr);
    EXPECT_TRUE(lampNoun->flags.contains(QStringLiteral("on ran")));
    EXPECT_EQ(lampNoun->flags.value(QStringLiteral("Noun Relationships Processed")), QVariant(0));
    EXPECT_EQ(lampNoun->embeddedInNoun(), tableNoun);

    LTNodes::NodeGraph *lampGraph = lampNoun->nounObject()->nodeGraph();
    LTNodes::NodeGraph *tableGraph = tableNoun->nounObject()->nodeGraph();
    EXPECT_NE(tableGraph->findNode(lampGraph->graphUid(), true), nullptr);
    EXPECT_EQ(lampGraph->graphAuxData().value(QStringLiteral("Noun...Noun")).toString(), OnUuid);
    EXPECT_FALSE(tableGraph->graphAuxData().contains(QStringLiteral("Noun...Noun")));

    instance->updateTracer();
    const OVNLPExtensionBBox lampBox = lampNoun->extension_bbox();
    const OVNLPExtensionBBox tableBox = tableNoun->extension_bbox();
    EXPECT_NEAR(lampBox.minZ, tableBox.maxZ, 1e-4);
    const float cx = (lampBox.minX + lampBox.maxX) / 2;
    const float cy = (lampBox.minY + lampBox.maxY) / 2;
    EXPECT_GT(cx, tableBox.minX);
    EXPECT_LT(cx, tableBox.maxX);
    EXPECT_GT(cy, tableBox.minY);
    EXPECT_LT(cy, tableBox.maxY);
}

// Each placement prints "<left> on <right>" into the parse's debug lines.
const char *const PrintingOnCode = R"(
class NLPExtension_On
{
    void defaultPosition_on( Instance &instance, Noun &noun, Noun &rightNoun, Expression& exp )
    {
        instance.print( noun.name() + " on " + rightNoun.name() );
    }
}
)";

TEST_F(NounRelationships, AChainOfRelationsIsPlacedFromItsFarEnd)
{
    // chair on box, box (the reference after the break) on table, table on lamp: the lamp's
    // relations come first, then the table's, then the box's, then the chair's.
    addClass(OnUuid, {QStringLiteral("on")}, QStringLiteral("on"),
        QStringLiteral("NLPExtension_On"), PrintingOnCode);
    const auto instance
        = parse(QStringLiteral("a chair on a box. the box on a table. the table on a lamp"));
    EXPECT_TRUE(instance->errorText().isEmpty()) << instance->errorText().join('\n').toStdString();
    EXPECT_EQ(
        instance->debugText(), QStringList({"table on lamp", "box on table", "chair on box"}));
}

TEST_F(NounRelationships, AChainInOneSentenceIsPlacedFromItsFarEnd)
{
    // chair on box, box on table, table on lamp: the supports first.
    addClass(OnUuid, {QStringLiteral("on")}, QStringLiteral("on"),
        QStringLiteral("NLPExtension_On"), PrintingOnCode);
    const auto instance = parse(QStringLiteral("a chair on a box on a table on a lamp"));
    EXPECT_TRUE(instance->errorText().isEmpty()) << instance->errorText().join('\n').toStdString();
    EXPECT_EQ(
        instance->debugText(), QStringList({"table on lamp", "box on table", "chair on box"}));
}

TEST_F(NounRelationships, TheClassRunsByTheNounsTemplate)
{
    struct Case
    {
        const char *name;
        int positionModifier;
        bool embedded;
        bool auxData;
        bool ran;
        const char *error;
    };
    const Case cases[] = {
        {"mark", 0, true, true, true, nullptr},
        // No entry for the modifier: embedding has happened, an error names the number.
        {"mark", 5, true, false, false, "Could not find script function for position modifier 5"},
        {"mark", 1, true, false, false, "Could not find script function for position modifier 1"},
        // "facing" neither embeds nor marks the graph; "looking at" marks it.
        {"facing", 0, false, false, true, nullptr},
        {"looking at", 0, false, true, true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.positionModifier));
        engine.clear();
        addClass(QUuid::createUuid().toString(), {QStringLiteral("on")}, QLatin1String(c.name),
            QStringLiteral("NLPExtension_Mark"), MarkCode);
        lamp->setPositionModifier(c.positionModifier);
        const auto instance = parse(QStringLiteral("a lamp on a table"));
        OVNLPNoun *lampNoun = nounOf(instance.get(), lamp);
        OVNLPNoun *tableNoun = nounOf(instance.get(), templates.table);
        ASSERT_NE(lampNoun, nullptr);
        ASSERT_NE(tableNoun, nullptr);
        ASSERT_NE(lampNoun->nounObject(), nullptr);
        LTNodes::NodeGraph *lampGraph = lampNoun->nounObject()->nodeGraph();
        EXPECT_EQ(
            tableNoun->nounObject()->nodeGraph()->findNode(lampGraph->graphUid(), true) != nullptr,
            c.embedded);
        EXPECT_EQ(lampGraph->graphAuxData().contains(QStringLiteral("Noun...Noun")), c.auxData);
        EXPECT_EQ(lampNoun->flags.contains(QStringLiteral("mark ran")), c.ran);
        EXPECT_EQ(lampNoun->relationNoun, tableNoun);
        // The class asked z, and only z, to follow the table.
        LTNodes::Node *last = lampNoun->nounObject()->lastNode();
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->paramContainer()->getIntParam(QStringLiteral("overridePosX")), 0);
        EXPECT_EQ(last->paramContainer()->getIntParam(QStringLiteral("overridePosZ")), 1);
        if (c.error)
            EXPECT_TRUE(instance->errorText().contains(QLatin1String(c.error)))
                << instance->errorText().join('\n').toStdString();
        else
            EXPECT_TRUE(instance->errorText().isEmpty())
                << instance->errorText().join('\n').toStdString();
    }
}

TEST_F(NounRelationships, InLookingAtModeTheClassSetsTheLookingAtRecord)
{
    // The objects exist and are not related by the parse.
    const auto instance = parse(QStringLiteral("a lamp. a table"));
    OVNLPNoun *lampNoun = nounOf(instance.get(), lamp);
    OVNLPNoun *tableNoun = nounOf(instance.get(), templates.table);
    ASSERT_NE(lampNoun, nullptr);
    ASSERT_NE(tableNoun, nullptr);
    ASSERT_NE(lampNoun->nounObject(), nullptr);
    OVNLPExtension *mark = addClass(QUuid::createUuid().toString(), {QStringLiteral("near")},
        QStringLiteral("mark"), QStringLiteral("NLPExtension_Mark"), MarkCode);
    OVNLPExpression expression;
    expression.setExpression(QStringLiteral("near"));
    expression.setExtension(mark);
    OVNLPExtensionEngine::addRightNounToExpression(tableNoun, &expression);

    EXPECT_TRUE(instance->script().executeNounXXXNounDirection(
        &expression, instance.get(), lampNoun, tableNoun, true));
    EXPECT_TRUE(lampNoun->flags.contains(QStringLiteral("mark ran")));
    EXPECT_TRUE(lampNoun->lookingAtPosition.posXValid);
    EXPECT_EQ(lampNoun->lookingAtPosition.posX, 7.0f);
    EXPECT_FALSE(lampNoun->extensionPosition.posXValid);
    // No position dependency in this mode; the objects are still embedded, and the graph is
    // marked under the second key (the expression is none of the noun's relationships).
    EXPECT_EQ(lampNoun->nounObject()->lastNode()->paramContainer()->getIntParam(
                  QStringLiteral("overridePosZ")),
        0);
    EXPECT_EQ(lampNoun->embeddedInNoun(), tableNoun);
    LTNodes::NodeGraph *graph = lampNoun->nounObject()->nodeGraph();
    EXPECT_EQ(graph->graphAuxData().value(QStringLiteral("Noun...Noun1")).toString(), mark->uuid());
    EXPECT_FALSE(graph->graphAuxData().contains(QStringLiteral("Noun...Noun")));
}

TEST_F(NounRelationships, AClassWithoutTypeChangesNothing)
{
    addClass(OnUuid, {QStringLiteral("on")}, QStringLiteral("on"), QStringLiteral("Missing"),
        "class Other { }");
    const auto instance = parse(QStringLiteral("a lamp on a table"));
    OVNLPNoun *lampNoun = nounOf(instance.get(), lamp);
    ASSERT_NE(lampNoun, nullptr);
    EXPECT_EQ(lampNoun->embeddedInNoun(), nullptr);
    EXPECT_TRUE(lampNoun->nounObject()->nodeGraph()->graphAuxData().isEmpty());
    EXPECT_TRUE(instance->errorText().isEmpty());
}

TEST_F(NounRelationships, GroundPlacement)
{
    struct Case
    {
        const char *name;
        bool withExtension;
        bool referenceNounsFromGraph;
        QStringList relationships;
        QStringList distributions;
    };
    const Case cases[] = {
        {"on the ground", true, true, {"on"}, {"the middle of"}},
        // Without the extension that places nouns on others nothing is added.
        {"no extension", false, true, {}, {}},
        // Only for a parse that may refer to the scene.
        {"plain parse", true, false, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        engine.clear();
        if (c.withExtension)
            addOn();
        const auto instance = parse(QStringLiteral("a lamp. a ground"), c.referenceNounsFromGraph);
        OVNLPNoun *lampNoun = nounOf(instance.get(), lamp);
        ASSERT_NE(lampNoun, nullptr);
        EXPECT_EQ(patternsOf(lampNoun->relationships()), c.relationships);
        EXPECT_EQ(patternsOf(lampNoun->objectDistribution()), c.distributions);
        if (!c.relationships.isEmpty()) {
            OVNLPExpression *on = lampNoun->relationships().first();
            EXPECT_EQ(on->extension(), engine.getExtensionFromUuid(OnUuid));
            EXPECT_EQ(on->rightNoun, nounOf(instance.get(), ground));
            EXPECT_EQ(lampNoun->objectDistribution().first()->extension(), nullptr);
            EXPECT_TRUE(lampNoun->flags.contains(QStringLiteral("on ran")));
        }
        // The ground noun itself is never placed.
        EXPECT_TRUE(nounOf(instance.get(), ground)->relationships().isEmpty());
    }
}

// What the parser adds on its own claims no word of the text: the default distribution of
// several objects without a range, and the relation and distribution of the ground placement.
TEST_F(NounRelationships, TheParsersOwnPhrasesClaimNoWords)
{
    addOn();
    {
        // "w" names nothing and stays a skipped word.
        const auto instance = parse(QStringLiteral("w 3 tables"));
        OVNLPNoun *tables = nounOf(instance.get(), templates.table);
        ASSERT_NE(tables, nullptr);
        ASSERT_EQ(tables->nounObjects().size(), 3);
        ASSERT_EQ(patternsOf(tables->objectDistribution()), QStringList {"next to each other"});
        const OVNLPExpression *distribution = tables->objectDistribution().first();
        EXPECT_EQ(distribution->startPos(), -1);
        EXPECT_EQ(distribution->endPos(), -1);
        EXPECT_TRUE(instance->isTokenAvailable(0));
        EXPECT_EQ(instance->availableTokenPos(), QList<int> {0});
        EXPECT_EQ(tables->attributeStartPos(), 1);
    }
    {
        const auto instance = parse(QStringLiteral("w a lamp. a ground"), true);
        OVNLPNoun *lampNoun = nounOf(instance.get(), lamp);
        ASSERT_NE(lampNoun, nullptr);
        ASSERT_EQ(lampNoun->relationships().size(), 1);
        ASSERT_EQ(lampNoun->objectDistribution().size(), 1);
        for (const OVNLPExpression *expression :
            {lampNoun->relationships().first(), lampNoun->objectDistribution().first()}) {
            EXPECT_EQ(expression->startPos(), -1) << qPrintable(expression->expression());
            EXPECT_EQ(expression->endPos(), -1) << qPrintable(expression->expression());
        }
        EXPECT_TRUE(instance->isTokenAvailable(0));
    }
}

// Nouns without objects, related by hand: the order of the runs shows in the debug log.
class RelationOrder : public ::testing::Test
{
protected:
    RelationOrder()
    {
        for (LTTemplate *templ : {templates.chair, templates.table, templates.box}) {
            auto *noun = new OVNLPNoun(&instance);
            noun->setNounTemplate(templ);
            instance.addNoun(noun, true);
        }
        instance.setExtensionEngine(&engine);
    }
    OVNLPNoun *noun(int index) { return instance.nouns().at(index); }
    // A relationship of left with right; lookingAt: a looking-at relationship.
    void relate(int left, int right, bool lookingAt = false)
    {
        auto *expression = new OVNLPExpression;
        instance.adoptExpression(expression);
        expression->setExpression(QStringLiteral("on"));
        OVNLPExtensionEngine::addRightNounToExpression(noun(right), expression);
        (lookingAt ? noun(left)->lookingAtRelationships() : noun(left)->relationships())
            .append(expression);
    }
    QStringList appliedLines()
    {
        QStringList lines;
        for (const QString &line : debug.text().split(QLatin1Char('\n'))) {
            if (line.contains(QLatin1String("Applying Noun Relation")))
                lines.append(line.trimmed());
        }
        return lines;
    }
    static QString line(int left, const char *leftName, int right, const char *rightName)
    {
        return QStringLiteral("Applying Noun Relation \"on\" to left noun id %1 %2\" and right "
                              "noun id %3 %4")
            .arg(left)
            .arg(QLatin1String(leftName))
            .arg(right)
            .arg(QLatin1String(rightName));
    }

    NlpTest::DebugCapture debug;
    TestCore core;
    StandardTemplates templates {core.store};
    QTemporaryDir storage;
    OVNLPExtensionEngine engine {storage.path()};
    OVNLPInstance instance {QStringLiteral("x"), &core, nullptr, 0};
};

TEST_F(RelationOrder, RightNounsRunFirstAndACycleEnds)
{
    relate(0, 1);
    relate(1, 0);
    engine.processNounRelations(&instance, noun(0), false, nullptr);
    EXPECT_EQ(
        appliedLines(), QStringList({line(0, "chair", 1, "table"), line(1, "table", 0, "chair")}));
    for (int i : {0, 1})
        EXPECT_EQ(
            noun(i)->flags.value(QStringLiteral("Noun Relationships Processed")), QVariant(0));
}

TEST_F(RelationOrder, TheLookingAtPassRunsARightNounsRelationshipsOnce)
{
    // chair looks at table, table stands on box.
    relate(0, 1, true);
    relate(1, 2);
    engine.applyNounRelationships(&instance, nullptr);
    EXPECT_EQ(
        appliedLines(), QStringList({line(1, "table", 2, "box"), line(0, "chair", 1, "table")}));
    EXPECT_TRUE(noun(0)->flags.contains(QStringLiteral("Noun Looking At Relationships Processed")));
    EXPECT_FALSE(noun(0)->flags.contains(QStringLiteral("Noun Relationships Processed")));
}

TEST_F(RelationOrder, TheLookingAtPassRunsUnprocessedRightNounsFirst)
{
    relate(0, 1, true);
    relate(1, 2);
    engine.processNounRelations(&instance, noun(0), true, nullptr);
    EXPECT_EQ(
        appliedLines(), QStringList({line(0, "chair", 1, "table"), line(1, "table", 2, "box")}));
    EXPECT_TRUE(noun(1)->flags.contains(QStringLiteral("Noun Relationships Processed")));
}

TEST_F(RelationOrder, ABranchRunsEveryRightNounOnceBeforeItsLeftNouns)
{
    // chair on table and on box, table on box: the table's relation (and with it the box's
    // turn) comes inside the chair's first one; the box has none of its own.
    relate(0, 1);
    relate(0, 2);
    relate(1, 2);
    engine.processNounRelations(&instance, noun(0), false, nullptr);
    EXPECT_EQ(appliedLines(),
        QStringList({line(0, "chair", 1, "table"), line(1, "table", 2, "box"),
            line(0, "chair", 2, "box")}));
}

// A chain far longer than any recursion over the thread's stack could follow: every noun stands
// on the next, and the walk reaches the far end and marks every noun on the way.
TEST(RelationChain, AChainOfAnyLengthIsWalkedWithoutTheStack)
{
    constexpr int Length = 100000;
    TestCore core;
    StandardTemplates templates {core.store};
    QTemporaryDir storage;
    OVNLPExtensionEngine engine {storage.path()};
    OVNLPInstance instance {QStringLiteral("x"), &core, nullptr, 0};
    instance.setExtensionEngine(&engine);
    for (int i = 0; i < Length; ++i) {
        auto *noun = new OVNLPNoun(&instance);
        noun->setNounTemplate(templates.box);
        instance.addNoun(noun, true);
    }
    for (int i = 0; i + 1 < Length; ++i) {
        auto *expression = new OVNLPExpression;
        instance.adoptExpression(expression);
        expression->setExpression(QStringLiteral("on"));
        OVNLPExtensionEngine::addRightNounToExpression(instance.nouns().at(i + 1), expression);
        instance.nouns().at(i)->relationships().append(expression);
    }
    engine.processNounRelations(&instance, instance.nouns().first(), false, nullptr);
    int marked = 0;
    for (OVNLPNoun *noun : instance.nouns())
        marked += noun->flags.contains(QStringLiteral("Noun Relationships Processed")) ? 1 : 0;
    // The last noun has no relationships of its own: it is never begun.
    EXPECT_EQ(marked, Length - 1);
}

// Every noun makes a scene object, and the sanitizers slow making one down many times: the text
// is as long as a few seconds allow (and a scene of many thousand objects takes long to tear
// down, one object after another), while the walk's independence of a chain's length is shown by
// the case above.
#if defined(__SANITIZE_ADDRESS__)
constexpr int LongTextRelations = 500;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int LongTextRelations = 500;
#else
constexpr int LongTextRelations = 5000;
#endif
#else
constexpr int LongTextRelations = 5000;
#endif

// "a chair on a box on a box ...": each phrase goes to the noun before it, the chair on the first
// box, each box on the next; every word is used up. The phrase has no class: the parse makes
// every object and walks every relation down the chain, and the objects stay where they are.
TEST(RelationChain, ALongTextOfChainedRelationsParses)
{
    TestCore core;
    StandardTemplates templates {core.store};
    NlpTest::TemplateFiles files {templates};
    QTemporaryDir storage;
    OVNLPExtensionEngine engine {storage.path()};
    auto *on = new OVNLPExtension(OnUuid);
    on->setType(OVNLPExtension::NounNoun);
    on->setSupportedLanguage({QStringLiteral("on")});
    engine.addExtension(on);
    OVNLP parser {&core};
    QString text = QStringLiteral("a chair");
    for (int i = 0; i < LongTextRelations; ++i)
        text += QStringLiteral(" on a box");
    const std::unique_ptr<OVNLPInstance> instance(
        parser.processText(text, &engine, false, OVNLP::PlainText, nullptr, 0, QString()));
    // The phrase's missing class is reported; nothing else is.
    EXPECT_LE(instance->errorText().size(), 1) << instance->errorText().join('\n').toStdString();
    ASSERT_EQ(instance->nouns().size(), LongTextRelations + 1);
    for (OVNLPNoun *noun : instance->nouns())
        ASSERT_NE(noun->nounObject(), nullptr);
    const QList<OVNLPNoun *> nouns = instance->nouns();
    EXPECT_EQ(nouns.first()->nounTemplate(), templates.chair);
    for (int i = 0; i + 1 < nouns.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(nouns.at(i)->relationships().size(), 1);
        EXPECT_EQ(nouns.at(i)->relationships().first()->rightNoun, nouns.at(i + 1));
        EXPECT_TRUE(nouns.at(i)->flags.contains(QStringLiteral("Noun Relationships Processed")));
    }
    EXPECT_TRUE(nouns.last()->relationships().isEmpty());
    EXPECT_TRUE(instance->availableTokenPos().isEmpty());
}

} // namespace
