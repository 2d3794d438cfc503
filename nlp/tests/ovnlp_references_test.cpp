// References between nouns: "of" phrases and the nouns they dissolve, the antecedents of
// definite nouns with their debug lines, child objects and numbered objects picked out by
// references, child objects named before "of", named colour parts, the attributes of child-object
// references, and the report of references that found nothing.

#include "nlptestcore.h"

#include "ovnlp.h"
#include "ovnlpexpression.h"
#include "ovnlpinstance.h"
#include "ovnlpmaterial.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

const QString kGroundUuid = QStringLiteral("{c7aa6efa-4635-4673-b756-00fd90eeab40}");

// Records every material template the instance puts onto a plain object ("uuid>object name").
class MaterialRecordingCore : public NlpTest::TestCore
{
public:
    void applyMaterialTemplateToObject(const QString &uuid, LTNGObject *object, bool) override
    {
        applied.append(uuid + QLatin1Char('>') + object->name());
    }
    QStringList applied;
};

// Gives adjective an "Add Node" attribute that adds a shape node named mark to the graph the
// adjective is applied to: the trace of where an adjective went.
void addMarkAttribute(LTAdjective *adjective, const QString &mark)
{
    LTAttribute attribute(LTAttribute::AddNode);
    attribute.setValue(QStringLiteral("uuid"), QStringLiteral("{mark-") + mark + QLatin1Char('}'));
    attribute.setValue(QStringLiteral("nodePath"), QStringLiteral("geometry.shape"));
    attribute.setValue(QStringLiteral("nodeRename"), mark);
    adjective->setAttribute(attribute);
}

// The names of the nodes directly in graph, in node order.
QStringList nodeNames(LTNodes::NodeGraph *graph)
{
    QStringList names;
    for (int i = 0; LTNodes::Node *node = graph->node(i); ++i)
        names.append(node->name());
    return names;
}

QStringList lines(const QString &log)
{
    return log.split(QLatin1Char('\n'));
}

// A parse instance over a test core with the shared templates; nouns are built by hand the way
// the noun and attribute searches leave them, and the reference steps are called directly.
class NounReferences : public ::testing::Test
{
protected:
    void setText(const QString &text, const QStringList &expectedTokens)
    {
        instance.setText(text);
        ASSERT_EQ(instance.tokens(), expectedTokens);
    }

    // A noun of templ over the tokens start..end whose attributes begin at attributeStart, added
    // with the next id; the tokens from attributeStart to end are consumed.
    OVNLPNoun *addNoun(
        LTTemplate *templ, int attributeStart, int start, int end, bool reference = false)
    {
        auto *noun = new OVNLPNoun(&instance);
        noun->setStartPos(start);
        noun->setEndPos(end);
        noun->setAttributeStartPos(attributeStart);
        noun->setNounTemplate(templ);
        noun->setIsReferenceTo(reference);
        instance.addNoun(noun, true);
        instance.setTokenUnavailable(attributeStart, end);
        return noun;
    }
    // A noun standing at no tokens of the text (for the steps that only read the noun list).
    OVNLPNoun *addLooseNoun(LTTemplate *templ, bool reference = false, bool plural = false)
    {
        auto *noun = new OVNLPNoun(&instance);
        noun->setNounTemplate(templ);
        noun->setIsReferenceTo(reference);
        noun->setIsPlural(plural);
        instance.addNoun(noun, true);
        return noun;
    }

    // A scene object in the root graph named name.
    LTNGObject *addObject(const QString &name)
    {
        LTNGObject *object = core.scene.addEmpty();
        object->setName(name);
        return object;
    }
    // A child object (a sub-graph with its scene object) of parent named name.
    static LTNGObject *addChild(LTNGObject *parent, const QString &name)
    {
        auto *child = new LTNGObject(parent->nodeGraph()->addSubGraph(-1));
        child->setName(name);
        return child;
    }
    // A plain node named name in graph.
    static LTNodes::Node *addNamedNode(LTNodes::NodeGraph *graph, const QString &name)
    {
        LTNodes::Node *node = graph->addNode(QStringLiteral("geometry.shape"), -1);
        EXPECT_NE(node, nullptr);
        if (node)
            node->setName(name);
        return node;
    }

    QList<int> unavailable()
    {
        QList<int> positions;
        for (int i = 0; i < instance.tokens().size(); ++i) {
            if (!instance.isTokenAvailable(i))
                positions.append(i);
        }
        return positions;
    }

    MaterialRecordingCore core;
    NlpTest::StandardTemplates templates {core.store};
    OVNLP parser {&core};
    OVNLPInstance instance {QString(), &core, &parser, 0};
};

// --- "of" phrases ---------------------------------------------------------------------------

TEST_F(NounReferences, AReferenceBeforeOfIsDissolvedAndEveryPointerToItCleared)
{
    LTTemplate *leg = core.store.addObjectTemplate(QStringLiteral("leg"));
    setText(QStringLiteral("a table. the leg of the table is red. a box and a chair"),
        {"a", "table", "the", "leg", "of", "the", "table", "is", "red", "a", "box", "and", "a",
            "chair"});
    OVNLPNoun *table = addNoun(templates.table, 0, 1, 1);
    OVNLPNoun *legNoun = addNoun(leg, 2, 3, 3, true);
    OVNLPNoun *tableReference = addNoun(templates.table, 5, 6, 6, true);
    OVNLPNoun *box = addNoun(templates.box, 9, 10, 10);
    OVNLPNoun *chair = addNoun(templates.chair, 12, 13, 13);

    // Everything that may point at the noun before it goes: its own reference links, a later
    // reference to it (holding its own embedding host, set before it became a reference), the
    // variable links of the attribute search, a relationship partner, a relative position, an
    // embedding and an expression result.
    legNoun->setReferenceTo(table);
    table->addReferencedFrom(legNoun);
    legNoun->addToReferenceList(box);
    box->addReferencedFrom(legNoun);
    chair->setEmbeddedInNoun(legNoun);
    chair->setIsReferenceTo(true);
    chair->setReferenceTo(legNoun);
    chair->addToReferenceList(legNoun);
    legNoun->addReferencedFrom(chair);
    box->setDependsOnAnotherNoun(legNoun);
    table->setLinkedTonAnotherNoun(legNoun);
    box->relationNoun = legNoun;
    box->posRelativeTo()[1] = legNoun;
    box->setEmbeddedInNoun(legNoun);
    // An expression that took the noun before its article was used up.
    instance.setTokenAvailable(2);
    int start = 2;
    int end = 3;
    OVNLPExpression *expression
        = instance.parser().findExpression(start, end, {QStringLiteral("{noun} of")}, false);
    ASSERT_NE(expression, nullptr);
    ASSERT_EQ(expression->resultCount(), 1);
    ASSERT_EQ(expression->resultPtrAt(0)->nouns, QList<OVNLPNoun *> {legNoun});
    expression->rightNoun = legNoun;
    expression->resolvedRightNoun = legNoun;
    instance.setTokenUnavailable(2);

    parser.resolveOfPhrases(&instance);

    EXPECT_EQ(instance.nouns(), (QList<OVNLPNoun *> {table, tableReference, box, chair}));
    EXPECT_TRUE(tableReference->flags.contains(QStringLiteral("Of Noun")));
    EXPECT_EQ(tableReference->flags.value(QStringLiteral("Of Noun")), QVariant(1));
    // "the leg" goes back to the text; "of" stays available for nobody in particular.
    EXPECT_EQ(unavailable(), (QList<int> {0, 1, 5, 6, 9, 10, 12, 13}));
    EXPECT_TRUE(table->referencedFrom().isEmpty());
    EXPECT_TRUE(box->referencedFrom().isEmpty());
    EXPECT_EQ(table->linkedToAnotherNoun(), nullptr);
    EXPECT_EQ(box->dependsOnAnotherNoun(), nullptr);
    EXPECT_EQ(box->relationNoun, nullptr);
    EXPECT_EQ(box->posRelativeTo()[1], nullptr);
    EXPECT_EQ(box->embeddedInNoun(), nullptr);
    EXPECT_EQ(chair->referenceTo(), nullptr);
    EXPECT_TRUE(chair->referenceList().isEmpty());
    EXPECT_TRUE(chair->isReferenceTo());
    chair->setIsReferenceTo(false);
    EXPECT_EQ(chair->embeddedInNoun(), nullptr);
    chair->setIsReferenceTo(true);
    EXPECT_TRUE(expression->resultPtrAt(0)->nouns.isEmpty());
    EXPECT_EQ(expression->rightNoun, nullptr);
    EXPECT_EQ(expression->resolvedRightNoun, nullptr);

    // The later steps walk every link that is left (the sanitizers catch a read of the deleted
    // noun); the chair reference, now without target, is looked for again and not found.
    parser.resolveReferences(&instance);
    parser.resolveChildObjectReferences(&instance);
    parser.resolveOfNouns(&instance);
    parser.applyChildReferenceAttributes(&instance);
    parser.reportUnresolvedReferences(&instance);
    EXPECT_TRUE(chair->nounObjects().isEmpty());
    EXPECT_EQ(tableReference->referenceTo(), table);
    EXPECT_TRUE(chair->flags.contains(QStringLiteral("Unreferenced")));
}

TEST_F(NounReferences, OnlyAReferenceRightAfterOfIsFlaggedAndOnlyAReferenceEndingBeforeItGoes)
{
    const struct
    {
        const char *label;
        bool firstIsReference;
        int firstEnd; // the first noun's end ("leg" at 1)
        bool secondIsReference;
        bool consumeOf;
        bool firstIsDefaultNoun;
        bool flagged;
        bool dissolved;
    } cases[] = {
        {"reference after a reference", true, 1, true, false, false, true, true},
        {"the first noun is no reference", false, 1, true, false, false, true, false},
        {"the first noun ends earlier", true, 0, true, false, false, true, false},
        {"the second noun is no reference", true, 1, false, false, false, false, false},
        {"of is used up", true, 1, true, true, false, false, false},
        // The default noun of a nested parse belongs to the outer parse.
        {"the first noun is the default noun", true, 1, true, false, true, true, false},
    };
    LTTemplate *leg = core.store.addObjectTemplate(QStringLiteral("leg"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        OVNLPInstance parse(QString(), &core, &parser, 0);
        parse.setText(QStringLiteral("the leg of the table"));
        auto *first = new OVNLPNoun(&parse);
        first->setStartPos(c.firstEnd);
        first->setEndPos(c.firstEnd);
        first->setAttributeStartPos(0);
        first->setNounTemplate(leg);
        first->setIsReferenceTo(c.firstIsReference);
        parse.addNoun(first, true);
        if (c.firstIsDefaultNoun)
            parse.setDefaultNoun(first);
        auto *second = new OVNLPNoun(&parse);
        second->setStartPos(4);
        second->setEndPos(4);
        second->setAttributeStartPos(3);
        second->setNounTemplate(templates.table);
        second->setIsReferenceTo(c.secondIsReference);
        parse.addNoun(second, true);
        parse.setTokenUnavailable(0, c.firstEnd);
        parse.setTokenUnavailable(3, 4);
        if (c.consumeOf)
            parse.setTokenUnavailable(2);

        parser.resolveOfPhrases(&parse);

        EXPECT_EQ(second->flags.contains(QStringLiteral("Of Noun")), c.flagged);
        if (c.dissolved) {
            // The first noun is gone (deleted).
            EXPECT_EQ(parse.nouns(), QList<OVNLPNoun *> {second});
            EXPECT_TRUE(parse.isTokenAvailable(0));
            EXPECT_TRUE(parse.isTokenAvailable(1));
        } else {
            EXPECT_EQ(parse.nouns(), (QList<OVNLPNoun *> {first, second}));
            EXPECT_FALSE(first->flags.contains(QStringLiteral("Of Noun")));
            EXPECT_FALSE(parse.isTokenAvailable(0));
        }
        if (c.firstIsDefaultNoun) {
            EXPECT_EQ(parse.defaultNoun(), first);
        }
    }
}

// --- Antecedents ----------------------------------------------------------------------------

TEST_F(NounReferences, AReferenceFindsItsAntecedentAmongEarlierNounsOfTheSameName)
{
    LTTemplate *seat = core.store.addObjectTemplate(QStringLiteral("seat"));
    LTTemplate *stool
        = core.store.addObjectTemplate(QStringLiteral("stool"), QStringLiteral("chair"));
    enum Kind { Plain, Reference, ChildReference, ResolvedReference };
    struct Earlier
    {
        LTTemplate *templ;
        Kind kind;
    };
    const struct
    {
        const char *label;
        std::vector<Earlier> earlier;
        LTTemplate *templ;
        bool plural;
        int target; // index among the nouns, -1 none
        std::vector<int> referenceList;
        bool unreferenced;
        LTTemplate *finalTemplate;
        const char *line; // the debug line written, null for none
    } cases[] = {
        {"one candidate", {{templates.chair, Plain}, {templates.table, Plain}}, templates.chair,
            false, 0, {}, false, templates.chair,
            "1Noun \"chair\", id 2 is a reference to noun \"chair id 0"},
        // "seat" is an alternative name of the chair template: the reference takes it.
        {"alternative name of the antecedent", {{templates.chair, Plain}}, seat, false, 0, {},
            false, templates.chair, "1Noun \"chair\", id 1 is a reference to noun \"chair id 0"},
        // One candidate comes before the plural rule: a plain reference, no reference list.
        {"plural with one candidate", {{templates.chair, Plain}, {templates.table, Plain}},
            templates.chair, true, 0, {}, false, templates.chair,
            "1Noun \"chair\", id 2 is a reference to noun \"chair id 0"},
        {"plural with two candidates",
            {{templates.chair, Plain}, {templates.box, Plain}, {templates.chair, Plain}},
            templates.chair, true, 0, {0, 2}, false, templates.chair, nullptr},
        {"plural without candidate", {{templates.table, Plain}}, templates.chair, true, -1, {},
            true, templates.chair, nullptr},
        // Nothing shared: the later chair.
        {"singular with two candidates", {{templates.chair, Plain}, {templates.chair, Plain}},
            templates.chair, false, 1, {}, false, templates.chair,
            "2Noun \"chair\", id 2 is a reference to noun \"chair id 1"},
        {"singular without candidate", {{templates.table, Plain}}, templates.chair, false, -1, {},
            true, templates.chair, "Noun \"chair\", id 1 is Unreferenced!"},
        // The stool answers to "chair" and takes the chair's template, whose alternative name
        // "seat" then matches the seat noun, whose template it takes in turn.
        {"the adopted template names the next candidates",
            {{templates.chair, Plain}, {seat, Plain}}, stool, false, 1, {}, false, seat,
            "2Noun \"seat\", id 2 is a reference to noun \"seat id 1"},
        {"references and child-object references are no candidates",
            {{templates.chair, Plain}, {templates.chair, Reference},
                {templates.chair, ChildReference}, {templates.chair, ResolvedReference}},
            templates.chair, false, 0, {}, false, templates.chair,
            "1Noun \"chair\", id 4 is a reference to noun \"chair id 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        OVNLPInstance parse(QString(), &core, &parser, 0);
        QList<OVNLPNoun *> earlier;
        for (const Earlier &e : c.earlier) {
            auto *noun = new OVNLPNoun(&parse);
            noun->setNounTemplate(e.templ);
            noun->setIsReferenceTo(e.kind == Reference || e.kind == ResolvedReference);
            noun->setIsReferenceToAnotherNounsChildObject(e.kind == ChildReference);
            if (e.kind == ResolvedReference) {
                noun->setReferenceTo(earlier.first());
                earlier.first()->addReferencedFrom(noun);
            }
            parse.addNoun(noun, true);
            earlier.append(noun);
        }
        auto *noun = new OVNLPNoun(&parse);
        noun->setNounTemplate(c.templ);
        noun->setIsReferenceTo(true);
        noun->setIsPlural(c.plural);
        parse.addNoun(noun, true);
        // The earlier reference without target looks back too; it finds only the first chair.
        const int unresolvedEarlier = c.earlier.size() > 1 && c.earlier.at(1).kind == Reference;

        NlpTest::DebugCapture capture;
        OVNLPDebug::addPadding();
        parser.resolveReferences(&parse);
        const QStringList logLines = lines(capture.text());

        EXPECT_TRUE(noun->isReferenceTo());
        EXPECT_EQ(noun->referenceTo(), c.target < 0 ? nullptr : earlier.at(c.target));
        QList<OVNLPNoun *> expectedList;
        for (int index : c.referenceList)
            expectedList.append(earlier.at(index));
        EXPECT_EQ(noun->referenceList(), expectedList);
        EXPECT_EQ(noun->flags.contains(QStringLiteral("Unreferenced")), c.unreferenced);
        EXPECT_EQ(noun->nounTemplate(), c.finalTemplate);
        // Each antecedent lists the reference once.
        for (OVNLPNoun *other : earlier) {
            const bool antecedent
                = other == noun->referenceTo() || noun->referenceList().contains(other);
            EXPECT_EQ(other->referencedFrom().count(noun), antecedent ? 1 : 0);
        }
        if (c.line) {
            EXPECT_TRUE(logLines.contains(QStringLiteral("  ") + QLatin1String(c.line)))
                << qPrintable(logLines.join(QLatin1Char('\n')));
        }
        // One line for the reference of the case, one for an earlier unresolved reference.
        int referenceLines = 0;
        for (const QString &line : logLines) {
            if (line.contains(QLatin1String("is a reference to noun"))
                || line.contains(QLatin1String("is Unreferenced!")))
                ++referenceLines;
        }
        EXPECT_EQ(referenceLines, (c.line ? 1 : 0) + unresolvedEarlier);
    }
}

TEST_F(NounReferences, AReferenceWithATargetIsLeftAlone)
{
    OVNLPNoun *first = addLooseNoun(templates.chair);
    OVNLPNoun *second = addLooseNoun(templates.chair);
    OVNLPNoun *reference = addLooseNoun(templates.chair, true);
    reference->setReferenceTo(first);

    parser.resolveReferences(&instance);

    EXPECT_EQ(reference->referenceTo(), first);
    EXPECT_TRUE(first->referencedFrom().isEmpty());
    EXPECT_TRUE(second->referencedFrom().isEmpty());
    EXPECT_TRUE(reference->flags.isEmpty());
}

// --- Child objects and numbered objects -----------------------------------------------------

TEST_F(NounReferences, AnUnreferencedNounTakesTheFirstDirectChildObjectItsWordsName)
{
    const struct
    {
        const char *label;
        const char *text;
        QStringList tokens;
        int start; // the noun ends at the last token; "the" at 2 is used up
        const char *child; // null: none
        int finalStart;
        bool wordBeforeAvailable; // the token before start afterwards
    } cases[] = {
        {"one word", "a table. the leg", {"a", "table", "the", "leg"}, 3, "Front Leg", 3, false},
        // The word before the noun joins it when the child's name holds both.
        {"the word before", "a table. the front leg", {"a", "table", "the", "front", "leg"}, 4,
            "Front Leg", 3, false},
        // "back" is not part of the first child's name, "leg" is: the first child wins and the
        // word stays.
        {"the word before names a later child", "a table. the back leg",
            {"a", "table", "the", "back", "leg"}, 4, "Front Leg", 4, true},
        {"a grandchild is not looked at", "a table. the drawer", {"a", "table", "the", "drawer"}, 3,
            nullptr, 3, false},
        {"no child of that name", "a table. the wheel", {"a", "table", "the", "wheel"}, 3, nullptr,
            3, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        OVNLPInstance parse(QString(), &core, &parser, 0);
        parse.setText(QLatin1String(c.text));
        ASSERT_EQ(parse.tokens(), c.tokens);
        LTNGObject *tableObject = addObject(QStringLiteral("Table"));
        addChild(tableObject, QStringLiteral("Front Leg"));
        addChild(tableObject, QStringLiteral("Back Leg"));
        LTNGObject *top = addChild(tableObject, QStringLiteral("Top"));
        addChild(top, QStringLiteral("Drawer"));
        auto *table = new OVNLPNoun(&parse);
        table->setStartPos(1);
        table->setEndPos(1);
        table->setAttributeStartPos(0);
        table->setNounTemplate(templates.table);
        table->addNounObject(tableObject);
        parse.addNoun(table, true);
        parse.setTokenUnavailable(0, 1);
        auto *noun = new OVNLPNoun(&parse);
        noun->setStartPos(c.start);
        noun->setEndPos(c.tokens.size() - 1);
        noun->setAttributeStartPos(2);
        noun->setNounTemplate(templates.chair);
        noun->setIsReferenceTo(true);
        noun->flags.insert(QStringLiteral("Unreferenced"), 1);
        parse.addNoun(noun, true);
        parse.setTokenUnavailable(2);
        parse.setTokenUnavailable(c.start, noun->endPos());

        parser.resolveChildObjectReferences(&parse);

        EXPECT_EQ(noun->referenceTo(), table);
        EXPECT_EQ(noun->startPos(), c.finalStart);
        EXPECT_EQ(parse.isTokenAvailable(c.start - 1), c.wordBeforeAvailable);
        if (c.child) {
            ASSERT_EQ(noun->ownNounObjects().size(), 1);
            EXPECT_EQ(noun->ownNounObjects().first()->name(), QLatin1String(c.child));
            EXPECT_TRUE(noun->isReferenceToAnotherNounsChildObject());
            EXPECT_EQ(noun->nounObject(), noun->ownNounObjects().first());
        } else {
            EXPECT_TRUE(noun->ownNounObjects().isEmpty());
            EXPECT_FALSE(noun->isReferenceToAnotherNounsChildObject());
            // Through its reference it stands for the table.
            EXPECT_EQ(noun->nounObject(), tableObject);
        }

        // Reported whatever the child-object step found.
        parser.reportUnresolvedReferences(&parse);
        EXPECT_EQ(parse.errorText(),
            QStringList {QStringLiteral("<font color='#ff0000'>Error</font>: Could not find "
                                        "noun reference: <i>chair</i>")});
        delete tableObject;
    }
}

TEST_F(NounReferences, AnUnreferencedNounRefersInTurnToEveryEarlierNoun)
{
    setText(QStringLiteral("a table and a box. the leg"),
        {"a", "table", "and", "a", "box", "the", "leg"});
    LTNGObject *tableObject = addObject(QStringLiteral("Table"));
    LTNGObject *tableLeg = addChild(tableObject, QStringLiteral("Table Leg"));
    LTNGObject *boxObject = addObject(QStringLiteral("Box"));
    addChild(boxObject, QStringLiteral("Box Leg"));
    OVNLPNoun *table = addNoun(templates.table, 0, 1, 1);
    table->addNounObject(tableObject);
    OVNLPNoun *reference = addNoun(templates.chair, 5, 6, 6, true);
    OVNLPNoun *box = addNoun(templates.box, 3, 4, 4);
    box->addNounObject(boxObject);
    OVNLPNoun *later = addNoun(templates.chair, 5, 6, 6, true);
    later->flags.insert(QStringLiteral("Unreferenced"), 1);
    // The first reference is no earlier noun for the later one.
    reference->setReferenceTo(table);

    parser.resolveChildObjectReferences(&instance);

    // After the table's leg matched, the walk goes on with the box: the noun refers to it, but
    // it now looks at the children of the leg (none), so it keeps the table's leg.
    EXPECT_EQ(later->referenceTo(), box);
    EXPECT_EQ(later->ownNounObjects(), QList<LTNGObject *> {tableLeg});
    EXPECT_TRUE(later->isReferenceToAnotherNounsChildObject());
    EXPECT_EQ(reference->referenceTo(), table);
    EXPECT_TRUE(reference->ownNounObjects().isEmpty());
}

TEST_F(NounReferences, AReferenceToAPluralNounFollowedByANumberTakesThatObject)
{
    const struct
    {
        const char *label;
        const char *number;
        bool plural;
        bool numberUsedUp;
        int object; // 1-based, 0: the reference stands for all three
    } cases[] = {
        {"in range", "2", true, false, 2},
        {"the last", "3", true, false, 3},
        {"past the count", "4", true, false, 0},
        {"zero", "0", true, false, 0},
        {"a word", "two", true, false, 0},
        {"used up", "2", true, true, 0},
        {"not plural", "2", false, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        OVNLPInstance parse(QString(), &core, &parser, 0);
        parse.setText(QStringLiteral("three chairs. the chair %1 is red").arg(c.number));
        ASSERT_EQ(parse.tokens().size(), 7);
        QList<LTNGObject *> chairs;
        auto *plural = new OVNLPNoun(&parse);
        plural->setStartPos(1);
        plural->setEndPos(1);
        plural->setAttributeStartPos(0);
        plural->setNounTemplate(templates.chair);
        plural->setIsPlural(c.plural);
        for (int i = 0; i < 3; ++i) {
            chairs.append(addObject(QStringLiteral("Chair %1").arg(i + 1)));
            plural->addNounObject(chairs.last());
        }
        parse.addNoun(plural, true);
        auto *noun = new OVNLPNoun(&parse);
        noun->setStartPos(3);
        noun->setEndPos(3);
        noun->setAttributeStartPos(2);
        noun->setNounTemplate(templates.chair);
        noun->setIsReferenceTo(true);
        noun->setReferenceTo(plural);
        parse.addNoun(noun, true);
        parse.setTokenUnavailable(0, 3);
        if (c.numberUsedUp)
            parse.setTokenUnavailable(4);

        parser.resolveChildObjectReferences(&parse);

        if (c.object > 0) {
            EXPECT_EQ(noun->nounObjects(), QList<LTNGObject *> {chairs.at(c.object - 1)});
            EXPECT_TRUE(noun->isReferenceToAnotherNounsChildObject());
            EXPECT_EQ(noun->endPos(), 4);
            EXPECT_FALSE(parse.isTokenAvailable(4));
        } else {
            EXPECT_EQ(noun->nounObjects(), chairs);
            EXPECT_FALSE(noun->isReferenceToAnotherNounsChildObject());
            EXPECT_EQ(noun->endPos(), 3);
            EXPECT_EQ(parse.isTokenAvailable(4), !c.numberUsedUp);
        }
        EXPECT_EQ(noun->referenceTo(), plural);
        for (LTNGObject *chair : chairs)
            delete chair;
    }
}

// --- Child objects named before "of" --------------------------------------------------------

TEST_F(NounReferences, TheWordsBeforeOfNameAChildObjectAtAnyDepth)
{
    LTTemplate *legTemplate = core.store.addObjectTemplate(QStringLiteral("table leg"));
    const struct
    {
        const char *label;
        const char *text;
        int attributeStart; // of the "of" noun ("the" before "table")
        const char *child; // null: none
        int start; // the noun's start afterwards
        LTTemplate *templ; // the noun's template afterwards
    } cases[] = {
        // Recursive order: Top, Front Leg (inside Top), Leg. "leg" does not match "Top" and
        // stops at "the" against "Front Leg".
        {"one word", "a table. the leg of the table is red", 5, "Leg", 3, templates.table},
        {"two words of a nested child", "a table. the front leg of the table", 6, "Front Leg", 3,
            legTemplate},
        {"a plural of the first word", "a table. the legs of the table", 5, "Leg", 3,
            templates.table},
        {"no such child", "a table. the wheel of the table", 5, nullptr, 6, templates.table},
        // Right at the start of the text no word is compared: the first child is taken.
        {"at the start of the text", "leg of the table", 2, "Top", 1, templates.table},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        OVNLPInstance parse(QString(), &core, &parser, 0);
        parse.setText(QLatin1String(c.text));
        LTNGObject *tableObject = addObject(QStringLiteral("Table"));
        LTNGObject *top = addChild(tableObject, QStringLiteral("Top"));
        addChild(top, QStringLiteral("Front Leg"))->setBasedOnTemplateUuid(legTemplate->uuid());
        addChild(tableObject, QStringLiteral("Leg"));
        auto *table = new OVNLPNoun(&parse);
        table->setNounTemplate(templates.table);
        table->addNounObject(tableObject);
        parse.addNoun(table, true);
        auto *noun = new OVNLPNoun(&parse);
        noun->setStartPos(c.attributeStart + 1);
        noun->setEndPos(c.attributeStart + 1);
        noun->setAttributeStartPos(c.attributeStart);
        noun->setNounTemplate(templates.table);
        noun->setIsReferenceTo(true);
        noun->setReferenceTo(table);
        noun->flags.insert(QStringLiteral("Of Noun"), 1);
        parse.addNoun(noun, true);
        parse.setTokenUnavailable(c.attributeStart, c.attributeStart + 1);
        if (c.attributeStart > 2)
            parse.setTokenUnavailable(0, 1);

        parser.resolveOfNouns(&parse);

        EXPECT_EQ(noun->startPos(), c.start);
        EXPECT_EQ(noun->nounTemplate(), c.templ);
        if (c.child) {
            ASSERT_EQ(noun->ownNounObjects().size(), 1);
            EXPECT_EQ(noun->ownNounObjects().first()->name(), QLatin1String(c.child));
            EXPECT_TRUE(noun->isReferenceToAnotherNounsChildObject());
            // The words from the new start to "of" are used up.
            for (int p = c.start; p < c.attributeStart; ++p)
                EXPECT_FALSE(parse.isTokenAvailable(p)) << p;
        } else {
            EXPECT_TRUE(noun->ownNounObjects().isEmpty());
            EXPECT_FALSE(noun->isReferenceToAnotherNounsChildObject());
            EXPECT_TRUE(parse.isTokenAvailable(c.attributeStart - 1));
            EXPECT_TRUE(parse.isTokenAvailable(c.attributeStart - 2));
        }
        delete tableObject;
    }
}

TEST_F(NounReferences, TheColoursOfAnOfNounGoToTheNamedColourPart)
{
    LTAdjective *red = templates.defaultMaterial->adjectives().at(0);
    LTAdjective *green = templates.defaultMaterial->adjectives().at(1);
    ASSERT_EQ(red->name(), QStringLiteral("red"));
    ASSERT_EQ(green->name(), QStringLiteral("green"));
    addMarkAttribute(red, QStringLiteral("red mark"));
    addMarkAttribute(green, QStringLiteral("green mark"));
    LTTemplate *greenMaterial = core.store.addMaterialTemplate(QStringLiteral("Green"));
    const struct
    {
        const char *label;
        const char *text;
        const char *part; // the node in the object, null: none
        bool applied;
    } cases[] = {
        {"color", "a table. the leg color of the table is red", "leg color", true},
        {"colour", "a table. the leg colour of the table is red", "leg color", true},
        {"no part of that name", "a table. the leg color of the table is red", "top color", false},
        {"no colour word", "a table. the big leg of the table is red", "big leg color", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        OVNLPInstance parse(QString(), &core, &parser, 0);
        parse.setText(QLatin1String(c.text));
        ASSERT_EQ(parse.tokens().size(), 10);
        LTNGObject *tableObject = addObject(QStringLiteral("Table"));
        addNamedNode(tableObject->nodeGraph(), QLatin1String(c.part));
        // A child whose name the words before "of" spell is not taken: "color" stops the search.
        addChild(tableObject, QStringLiteral("Color"));
        auto *table = new OVNLPNoun(&parse);
        table->setNounTemplate(templates.table);
        table->addNounObject(tableObject);
        parse.addNoun(table, true);
        auto *noun = new OVNLPNoun(&parse);
        noun->setStartPos(7);
        noun->setEndPos(7);
        noun->setAttributeStartPos(6);
        noun->setNounTemplate(templates.table);
        noun->setIsReferenceTo(true);
        noun->setReferenceTo(table);
        noun->flags.insert(QStringLiteral("Of Noun"), 1);
        // A colour word chosen by its adjective, and a material named after a colour.
        noun->addMaterial(new OVNLPMaterial(templates.defaultMaterial), red);
        noun->addMaterial(new OVNLPMaterial(greenMaterial), nullptr);
        parse.addNoun(noun, true);
        parse.setTokenUnavailable(0, 1);
        parse.setTokenUnavailable(6, 9);

        parser.resolveOfNouns(&parse);

        EXPECT_FALSE(noun->isReferenceToAnotherNounsChildObject());
        const QStringList names = nodeNames(tableObject->nodeGraph());
        EXPECT_EQ(names.contains(QStringLiteral("red mark")), c.applied)
            << qPrintable(names.join(", "));
        EXPECT_EQ(names.contains(QStringLiteral("green mark")), c.applied);
        EXPECT_EQ(parse.isTokenAvailable(3), !c.applied);
        EXPECT_EQ(parse.isTokenAvailable(4), !c.applied);
        EXPECT_TRUE(parse.isTokenAvailable(5));
        delete tableObject;
    }
}

// --- Attributes of child-object references --------------------------------------------------

TEST_F(NounReferences, AChildObjectReferenceGetsItsAdjectivesAndMaterials)
{
    LTTemplate *oak = core.store.addMaterialTemplate(QStringLiteral("Oak"));
    LTAdjective *broken
        = NlpTest::TemplateStore::addAdjective(templates.table, QStringLiteral("broken"));
    addMarkAttribute(broken, QStringLiteral("broken mark"));
    LTNGObject *tableObject = addObject(QStringLiteral("Table"));
    LTNGObject *leg = addChild(tableObject, QStringLiteral("Leg"));
    LTNGObject *boxObject = addObject(QStringLiteral("Box"));
    OVNLPNoun *table = addLooseNoun(templates.table);
    table->addNounObject(tableObject);
    OVNLPNoun *childReference = addLooseNoun(templates.table, true);
    childReference->setReferenceTo(table);
    childReference->addNounObject(leg);
    childReference->setIsReferenceToAnotherNounsChildObject(true);
    childReference->addAdjective(broken);
    childReference->addMaterial(new OVNLPMaterial(oak), nullptr);
    // A plain reference with the same attributes gets nothing here.
    OVNLPNoun *box = addLooseNoun(templates.box);
    box->addNounObject(boxObject);
    OVNLPNoun *plainReference = addLooseNoun(templates.box, true);
    plainReference->setReferenceTo(box);
    plainReference->addAdjective(broken);
    plainReference->addMaterial(new OVNLPMaterial(oak), nullptr);

    parser.applyChildReferenceAttributes(&instance);

    EXPECT_EQ(nodeNames(leg->nodeGraph()), QStringList {QStringLiteral("broken mark")});
    EXPECT_FALSE(nodeNames(tableObject->nodeGraph()).contains(QStringLiteral("broken mark")));
    EXPECT_TRUE(nodeNames(boxObject->nodeGraph()).isEmpty());
    EXPECT_EQ(core.applied, QStringList {oak->uuid() + QStringLiteral(">Leg")});
}

// --- Report ---------------------------------------------------------------------------------

TEST_F(NounReferences, ReferencesWithoutTargetOrFlaggedUnreferencedAreReported)
{
    const struct
    {
        const char *label;
        bool reference;
        bool target;
        bool unreferenced;
        bool reported;
    } cases[] = {
        {"no reference", false, false, false, false},
        {"resolved", true, true, false, false},
        {"without target", true, false, false, true},
        {"flagged with a target", true, true, true, true},
        {"flagged without target", true, false, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        OVNLPInstance parse(QString(), &core, &parser, 0);
        auto *table = new OVNLPNoun(&parse);
        table->setNounTemplate(templates.table);
        parse.addNoun(table, true);
        auto *noun = new OVNLPNoun(&parse);
        noun->setNounTemplate(templates.chair);
        noun->setIsReferenceTo(c.reference);
        if (c.target)
            noun->setReferenceTo(table);
        if (c.unreferenced)
            noun->flags.insert(QStringLiteral("Unreferenced"), 1);
        parse.addNoun(noun, true);

        parser.reportUnresolvedReferences(&parse);

        if (c.reported) {
            EXPECT_EQ(parse.errorText(),
                QStringList {QStringLiteral("<font color='#ff0000'>Error</font>: Could not find "
                                            "noun reference: <i>chair</i>")});
            EXPECT_EQ(parse.responseText(),
                QStringList {
                    QStringLiteral("#WDSG: I cannot find the object referenced by <i>chair</i>")});
        } else {
            EXPECT_TRUE(parse.errorText().isEmpty());
            EXPECT_TRUE(parse.responseText().isEmpty());
        }
    }
}

// --- Whole parses ---------------------------------------------------------------------------

class ReferenceParse : public ::testing::Test
{
protected:
    std::unique_ptr<OVNLPInstance> parse(const QString &text)
    {
        return std::unique_ptr<OVNLPInstance>(
            parser.processText(text, nullptr, false, OVNLP::PlainText, nullptr, 0, QString()));
    }

    NlpTest::TestCore core;
    NlpTest::StandardTemplates templates {core.store};
    NlpTest::TemplateFiles files {templates};
    OVNLP parser {&core};
};

TEST_F(ReferenceParse, ANounDissolvedByOfLeavesNoPointerBehind)
{
    // A second and third ground are references to the first (a parse holds one ground). The
    // second, named "G", ends right before "of": it goes, although "the g" refers to it.
    LTTemplate *ground
        = core.store.addObjectTemplate(QStringLiteral("ground"), QString(), kGroundUuid);
    files.write(ground);
    NlpTest::DebugCapture capture;
    const auto instance
        = parse(QStringLiteral("a ground. a ground called \"G\" of a ground. the g"));
    const QString log = capture.text();

    ASSERT_EQ(instance->nouns().size(), 3);
    OVNLPNoun *first = instance->nouns().at(0);
    OVNLPNoun *ofNoun = instance->nouns().at(1);
    OVNLPNoun *named = instance->nouns().at(2);
    EXPECT_FALSE(first->isReferenceTo());
    EXPECT_EQ(ofNoun->id(), 2);
    EXPECT_TRUE(ofNoun->flags.contains(QStringLiteral("Of Noun")));
    EXPECT_EQ(ofNoun->referenceTo(), first);
    // The reference by name lost its target and found the first ground instead.
    EXPECT_EQ(named->referenceTo(), first);
    EXPECT_EQ(named->nounTemplate(), ground);
    EXPECT_EQ(first->referencedFrom(), (QList<OVNLPNoun *> {ofNoun, named}));
    EXPECT_TRUE(instance->errorText().isEmpty());
    // The words of the dissolved noun are back in the text.
    for (int p = 2; p <= 5; ++p)
        EXPECT_TRUE(instance->isTokenAvailable(p)) << p;
    const QStringList logLines = lines(log);
    EXPECT_TRUE(logLines.contains(
        QStringLiteral("  1Noun \"ground\", id 2 is a reference to noun \"ground id 0")))
        << qPrintable(log);
    EXPECT_TRUE(logLines.contains(
        QStringLiteral("  1Noun \"ground\", id 3 is a reference to noun \"ground id 0")))
        << qPrintable(log);
}

TEST_F(ReferenceParse, ADefiniteNounFindsTheEarlierNounOrIsReported)
{
    {
        NlpTest::DebugCapture capture;
        const auto instance = parse(QStringLiteral("a chair. the chair is red."));
        ASSERT_EQ(instance->nouns().size(), 2);
        EXPECT_EQ(instance->nouns().at(1)->referenceTo(), instance->nouns().at(0));
        EXPECT_TRUE(instance->errorText().isEmpty());
        EXPECT_TRUE(lines(capture.text())
                        .contains(QStringLiteral(
                            "  1Noun \"chair\", id 1 is a reference to noun \"chair id 0")));
    }
    {
        NlpTest::DebugCapture capture;
        const auto instance = parse(QStringLiteral("a table. the chair is red."));
        ASSERT_EQ(instance->nouns().size(), 2);
        EXPECT_TRUE(instance->nouns().at(1)->flags.contains(QStringLiteral("Unreferenced")));
        EXPECT_EQ(instance->errorText(),
            QStringList {QStringLiteral("<font color='#ff0000'>Error</font>: Could not find noun "
                                        "reference: <i>chair</i>")});
        EXPECT_EQ(instance->responseText(),
            QStringList {
                QStringLiteral("#WDSG: I cannot find the object referenced by <i>chair</i>")});
        EXPECT_TRUE(lines(capture.text())
                        .contains(QStringLiteral("  Noun \"chair\", id 1 is Unreferenced!")));
    }
}

} // namespace
