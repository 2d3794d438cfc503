#include "ovnlp.h"
#include "ovnlpextension.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "lton_nodegraph.h"
#include "ngnodegraph.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QPointer>
#include <QStringList>

#include <memory>

#include <angelscript.h>

namespace {

// The sentence breaks as the positions 0..token count that contextBreakPositionAt reports.
QList<int> breaksOf(const OVNLPInstance &instance, int tokenCount)
{
    QList<int> breaks;
    for (int p = 0; p <= tokenCount; ++p) {
        if (instance.contextBreakPositionAt(p))
            breaks.append(p);
    }
    return breaks;
}

std::string joined(const QStringList &tokens)
{
    return tokens.join(QLatin1Char('|')).toStdString();
}

} // namespace

TEST(InstanceTokens, SplitsSentencesIntoTokensAndBreaks)
{
    struct Case
    {
        const char *text;
        QStringList tokens;
        QList<int> breaks;
    };
    const Case cases[] = {
        // "Car,a" gains a blank after the comma; everything outside the quotes is lower-cased,
        // the quoted words keep their case and their quotes; "table." ends a sentence, so the
        // token after it (5) starts one. "1.5": a full stop before a number stays.
        {"A Red Car,a table. \"Big Box\" 1.5 m",
            {"a", "red", "car", "a", "table", "\"Big", "Box\"", "1.5", "m"}, {5}},
        // A comma before a number gets a blank and is then stripped from "1,".
        {"1,5", {"1", "5"}, {}},
        {"1.5", {"1.5"}, {}},
        // A unit written against its number is not split off.
        {"2.5m", {"2.5m"}, {}},
        {"John's", {"john's"}, {}},
        // A lone full stop stays as an empty token and is itself the break (2).
        {"a car . a box", {"a", "car", "", "a", "box"}, {2}},
        // Each full stop followed by another gets a blank: "car." "." "."; "car." breaks at 1,
        // the first "." at its own position 1, the second at 2.
        {"car...", {"car", "", ""}, {1, 2}},
        // Inside the open quoted passage the marks stay; the full stop before the closing quote
        // gets a blank, which leaves the quote alone.
        {"\"Hello, world.\"", {"\"Hello,", "world.", "\""}, {}},
        // A "#" starts a comment up to the line end, inside quotes too.
        {"a car # the red one\na box", {"a", "car", "a", "box"}, {}},
        // The comment takes the closing quote with it: the passage stays open, so "end." keeps
        // its full stop and makes no break.
        {"a \"big # box\" car\nthe end.", {"a", "\"big", "the", "end."}, {}},
        // An unpaired quote keeps the case of the rest.
        {"A \"Big Red Car", {"a", "\"Big", "Red", "Car"}, {}},
        // Blanks, tabs and line breaks collapse; nothing remains of an empty or blank text.
        {" \t a\t\tTable \n", {"a", "table"}, {}},
        {"", {}, {}},
        {"   ", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        OVNLPInstance instance(QString::fromUtf8(c.text), nullptr, nullptr, 0);
        instance.setText(QString::fromUtf8(c.text));
        EXPECT_EQ(joined(instance.tokens()), joined(c.tokens));
        EXPECT_EQ(breaksOf(instance, instance.tokens().size()), c.breaks);
        // Every position starts available, in increasing order.
        QList<int> all;
        for (int i = 0; i < c.tokens.size(); ++i)
            all.append(i);
        EXPECT_EQ(instance.availableTokenPos(), all);
    }
}

TEST(InstanceTokens, PatternModeOnlySimplifiesLowersAndSplits)
{
    OVNLPInstance instance(QString(), nullptr, nullptr, 0);
    // No punctuation spacing, no quote handling, no breaks.
    EXPECT_EQ(instance.tokenize(QStringLiteral("  {Noun} On \"Top\"  of,{NOUN}. "), false),
        (QStringList {"{noun}", "on", "\"top\"", "of,{noun}."}));
    EXPECT_FALSE(instance.isContextBreakInRange(0, 10));
}

TEST(InstanceTokens, ANewTextReplacesTokensBreaksAndAvailability)
{
    OVNLPInstance instance(QStringLiteral("first"), nullptr, nullptr, 0);
    instance.setText(QStringLiteral("a box. a car. a cup"));
    instance.setTokenUnavailable(0, 1);
    ASSERT_TRUE(instance.contextBreakPositionAt(4));
    instance.setText(QStringLiteral("one two"));
    EXPECT_EQ(instance.tokens(), (QStringList {"one", "two"}));
    EXPECT_EQ(instance.availableTokenPos(), (QList<int> {0, 1}));
    EXPECT_FALSE(instance.isContextBreakInRange(0, 10));
}

TEST(InstanceTokens, AvailabilityAndComparisons)
{
    OVNLPInstance instance(QString(), nullptr, nullptr, 0);
    instance.setText(QStringLiteral("a red car on a table"));
    ASSERT_EQ(instance.tokens().size(), 6);

    EXPECT_EQ(instance.tokenAt(2), QStringLiteral("car"));
    EXPECT_EQ(instance.tokenAt(-1), QString());
    EXPECT_EQ(instance.tokenAt(6), QString());
    EXPECT_FALSE(instance.isTokenAvailable(-1));
    EXPECT_FALSE(instance.isTokenAvailable(6));

    // Consuming one position and giving it back puts it at the end.
    instance.setTokenUnavailable(2);
    EXPECT_FALSE(instance.isTokenAvailable(2));
    EXPECT_FALSE(instance.isTokenAtEqualTo(2, QStringLiteral("car")));
    instance.setTokenAvailable(2);
    EXPECT_EQ(instance.availableTokenPos(), (QList<int> {0, 1, 3, 4, 5, 2}));

    // A range; positions already listed are not listed twice.
    instance.setTokenUnavailable(3, 5);
    EXPECT_EQ(instance.availableTokenPos(), (QList<int> {0, 1, 2}));
    instance.setTokenAvailable(1, 4);
    EXPECT_EQ(instance.availableTokenPos(), (QList<int> {0, 1, 2, 3, 4}));
    // A reversed range does nothing.
    instance.setTokenUnavailable(4, 3);
    EXPECT_EQ(instance.availableTokenPos().size(), 5);

    // Exact, case-sensitive comparison of available tokens only.
    EXPECT_TRUE(instance.isTokenAtEqualTo(2, QStringLiteral("car")));
    EXPECT_FALSE(instance.isTokenAtEqualTo(2, QStringLiteral("Car")));
    EXPECT_FALSE(instance.isTokenAtEqualTo(5, QStringLiteral("table")));
    EXPECT_FALSE(instance.isTokenAtEqualTo(9, QString()));
}

TEST(InstanceTokens, ConsumptionSinceAMarkAndPositionsOutsideTheTokens)
{
    OVNLPInstance instance(QString(), nullptr, nullptr, 0);
    instance.setText(QStringLiteral("a red car on a table"));
    instance.setTokenUnavailable(0);
    const qint64 mark = instance.availabilityMark();
    instance.setTokenUnavailable(2, 3);
    // Consumed before the mark, after it, never; a position given back and taken again after the
    // mark counts as consumed after it.
    EXPECT_FALSE(instance.consumedSince(0, mark));
    EXPECT_TRUE(instance.consumedSince(2, mark));
    EXPECT_TRUE(instance.consumedSince(3, mark));
    EXPECT_FALSE(instance.consumedSince(1, mark));
    instance.setTokenAvailable(0);
    instance.setTokenUnavailable(0);
    EXPECT_TRUE(instance.consumedSince(0, mark));
    // Given back, a position is no longer consumed at all.
    instance.setTokenAvailable(3);
    EXPECT_FALSE(instance.consumedSince(3, mark));
    EXPECT_FALSE(instance.consumedSince(-1, mark));
    EXPECT_FALSE(instance.consumedSince(6, mark));

    // Positions outside the tokens are neither listed nor consumed.
    instance.setTokenAvailable(5, 9);
    instance.setTokenAvailable(-3, -2);
    EXPECT_EQ(instance.availableTokenPos(), (QList<int> {1, 4, 5, 3}));
    instance.setTokenUnavailable(-5, 1);
    EXPECT_EQ(instance.availableTokenPos(), (QList<int> {4, 5, 3}));
}

TEST(InstanceTokens, ContextBreakRanges)
{
    OVNLPInstance instance(QString(), nullptr, nullptr, 0);
    // Breaks at 2 ("box." is token 1) and 4.
    instance.setText(QStringLiteral("a box. a car. a cup"));
    struct Case
    {
        int from;
        int to;
        bool expected;
    };
    const Case cases[] = {
        {0, 1, false},
        {0, 2, true},
        {2, 2, true},
        {3, 3, false},
        {3, 4, true},
        {5, 3, false},
        {4, 2, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(instance.isContextBreakInRange(c.from, c.to), c.expected)
            << c.from << ".." << c.to;
}

TEST(InstanceWordLists, FixedArticlesAndReplacedExtensionWords)
{
    EXPECT_EQ(OVNLPInstance::IndefiniteArticles, (QStringList {"a", "an"}));
    EXPECT_EQ(OVNLPInstance::DefiniteArticles, (QStringList {"the"}));

    OVNLPInstance::setLengthUnits({"m", "meter"});
    OVNLPInstance::setLengthUnits({"cm"});
    OVNLPInstance::setObjectDistribution({"around {noun}"});
    OVNLPInstance::setNounModifier({"{noun} is rotated"});
    OVNLPInstance::setDirections({"left", "right"});
    EXPECT_EQ(OVNLPInstance::LengthUnits, (QStringList {"cm"}));
    EXPECT_EQ(OVNLPInstance::ObjectDistribution, (QStringList {"around {noun}"}));
    EXPECT_EQ(OVNLPInstance::NounModifiers, (QStringList {"{noun} is rotated"}));
    EXPECT_EQ(OVNLPInstance::Directions, (QStringList {"left", "right"}));
    for (auto setter : {&OVNLPInstance::setLengthUnits, &OVNLPInstance::setObjectDistribution,
             &OVNLPInstance::setNounModifier, &OVNLPInstance::setDirections})
        setter(QStringList());
    EXPECT_TRUE(OVNLPInstance::LengthUnits.isEmpty());
    EXPECT_TRUE(OVNLPInstance::Directions.isEmpty());
}

TEST(InstanceResults, ErrorsDebugLinesAndResponses)
{
    OVNLPInstance instance(QString(), nullptr, nullptr, 0);
    EXPECT_FALSE(instance.hasError());
    instance.addErrorText(QStringLiteral("one"));
    instance.addErrorText(QStringList {"two", "three"});
    EXPECT_TRUE(instance.hasError());
    EXPECT_EQ(instance.errorText(), (QStringList {"one", "two", "three"}));

    instance.addDebugText(QStringLiteral("first"));
    instance.extension_print(std::string("printed"));
    instance.addDebugText(QStringList {"last"});
    EXPECT_EQ(instance.debugText(), (QStringList {"first", "printed", "last"}));

    instance.addResponse(QStringLiteral("done"));
    instance.extension_addResponse(std::string("ok"));
    EXPECT_EQ(instance.responseText(), (QStringList {"#WDSG: done", "#WDSG: ok"}));
}

TEST(InstanceResults, CompilerMessagesBecomeErrorTexts)
{
    OVNLPExtension stack;
    stack.setName(QStringLiteral("Stack"));
    struct Case
    {
        AngelScript::asEMsgType type;
        int row;
        const char *message;
        bool withExtension;
        const char *additional;
        QStringList expected;
    };
    const Case cases[] = {
        {AngelScript::asMSGTYPE_ERROR, 12, "Expected ';'", true, "",
            {"<font color='#ff0000'>Extension Error</font>: Line 12, Expected ';' in "
             "<i>Stack</i>"}},
        // With an extension the additional text is not used.
        {AngelScript::asMSGTYPE_ERROR, 3, "No matching signatures", true, "in template Chair",
            {"<font color='#ff0000'>Extension Error</font>: Line 3, No matching signatures in "
             "<i>Stack</i>"}},
        {AngelScript::asMSGTYPE_ERROR, 7, "Unexpected end of file", false, "",
            {"<font color='#ff0000'>Script Error</font>: Line 7, Unexpected end of file"}},
        {AngelScript::asMSGTYPE_ERROR, 7, "Unexpected end of file", false, "in template Chair",
            {"<font color='#ff0000'>Script Error</font>: Line 7, Unexpected end of file in "
             "template Chair"}},
        // Placeholders in the message are the message's own text.
        {AngelScript::asMSGTYPE_ERROR, 1, "'%3' is not declared", true, "",
            {"<font color='#ff0000'>Extension Error</font>: Line 1, '%3' is not declared in "
             "<i>Stack</i>"}},
        {AngelScript::asMSGTYPE_WARNING, 5, "Unused variable", true, "", {}},
        {AngelScript::asMSGTYPE_INFORMATION, 5, "Compiling void f()", false, "x", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        OVNLPInstance instance(QString(), nullptr, nullptr, 0);
        if (c.withExtension)
            instance.setCurrentlyExecutedScriptExtension(&stack);
        instance.setAdditionalScriptErrorText(QString::fromUtf8(c.additional));
        const AngelScript::asSMessageInfo message {"section", c.row, 9, c.type, c.message};
        instance.extension_messageCallback(&message);
        EXPECT_EQ(instance.errorText(), c.expected);
    }
}

TEST(InstanceNouns, NumberingLookupAndRemoval)
{
    OVNLPInstance instance(QString(), nullptr, nullptr, 0);
    auto *first = new OVNLPNoun(&instance);
    auto *fixed = new OVNLPNoun(&instance);
    fixed->setId(77);
    auto *second = new OVNLPNoun(&instance);
    auto *third = new OVNLPNoun(&instance);
    instance.addNoun(first, true);
    instance.addNoun(fixed, false);
    instance.setNounIdCounter(30000);
    instance.addNoun(second, true);
    instance.addNoun(third, true);
    EXPECT_EQ(first->id(), 0);
    EXPECT_EQ(fixed->id(), 77);
    EXPECT_EQ(second->id(), 30000);
    EXPECT_EQ(third->id(), 30001);
    EXPECT_EQ(instance.nouns(), (QList<OVNLPNoun *> {first, fixed, second, third}));
    EXPECT_EQ(instance.getNounById(77), fixed);
    EXPECT_EQ(instance.extension_nounOfId(30001), third);
    EXPECT_EQ(instance.getNounById(5), nullptr);

    // Taken out, the noun is the caller's.
    instance.removeNounAtIndex(1);
    instance.removeNounAtIndex(9);
    EXPECT_EQ(instance.nouns(), (QList<OVNLPNoun *> {first, second, third}));
    EXPECT_EQ(instance.getNounById(77), nullptr);
    delete fixed;
}

TEST(InstanceParser, TimeYearAndTheBoundingBoxMark)
{
    const int thisYear = QDate::currentDate().year();
    OVNLP parser(nullptr);
    EXPECT_EQ(parser.time(), 1400);
    EXPECT_EQ(parser.year(), thisYear);
    {
        OVNLPInstance withoutParser(QString(), nullptr, nullptr, 0);
        EXPECT_EQ(withoutParser.time(), 1400);
        EXPECT_EQ(withoutParser.year(), thisYear);
        // No parser to hand the mark to: nothing happens.
        withoutParser.extension_markNamedTextNounAsBBoxMaster("leg", 1);
    }
    parser.setTime(1930);
    parser.setYear(-300);
    OVNLPInstance instance(QString(), nullptr, &parser, 2);
    EXPECT_EQ(instance.time(), 1930);
    EXPECT_EQ(instance.year(), -300);
    EXPECT_EQ(instance.level(), 2);
    // The instance copied them: later changes of the parser do not reach it.
    parser.setTime(800);
    EXPECT_EQ(instance.time(), 1930);

    EXPECT_EQ(parser.markedNounNameForBBoxMaster(), QString());
    EXPECT_EQ(parser.markedNounNameForBBoxMasterMode(), 0);
    instance.extension_markNamedTextNounAsBBoxMaster("table top", 1);
    EXPECT_EQ(parser.markedNounNameForBBoxMaster(), QStringLiteral("table top"));
    EXPECT_EQ(parser.markedNounNameForBBoxMasterMode(), 1);
}

TEST(InstanceCore, WithoutCoreTheSceneOperationsDoNothing)
{
    OVNLPInstance instance(QStringLiteral("a box"), nullptr, nullptr, 0);
    instance.updateTracer();
    VEDoriro::NGNodeGraph *root = instance.rootGraph();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->nodeGraph(), nullptr);
    EXPECT_EQ(root->refCount(), 1);
    root->release();

    OVNLP parser(nullptr);
    OVNLPNoun noun(&instance);
    LTTemplate chair {QString()};
    noun.setNounTemplate(&chair);
    EXPECT_EQ(parser.addTemplateObject(&instance, &noun, QStringLiteral("chair")), nullptr);
    EXPECT_TRUE(noun.nounObjects().isEmpty());
}

// A root scene graph with object graphs under it, each wrapped by a scene object.
class InstanceScene : public ::testing::Test
{
protected:
    // The objects still in the scene go with their graphs (nested ones with them).
    ~InstanceScene() override
    {
        const QList<LTNodes::Node *> nodes = root.nodeList();
        for (LTNodes::Node *node : nodes) {
            if (auto *graph = dynamic_cast<LTNodes::NodeGraph *>(node))
                delete LTNGObject::objectOf(graph);
        }
    }

    LTNGObject *addObject(LTOVNodes::OVNodeGraph *parent)
    {
        return new LTNGObject(parent->addSubGraph(-1));
    }
    OVNLPNoun *addNoun(LTNGObject *object)
    {
        auto *noun = new OVNLPNoun(&instance);
        if (object)
            noun->addNounObject(object);
        instance.addNoun(noun, true);
        return noun;
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    OVNLPInstance instance {QString(), nullptr, nullptr, 0};
};

TEST_F(InstanceScene, FindsTheNounOfAGraph)
{
    LTNGObject *table = addObject(&root);
    LTNGObject *chairs = addObject(&root);
    auto *chairsGraph = static_cast<LTOVNodes::OVNodeGraph *>(chairs->nodeGraph());
    LTNGObject *seat = addObject(chairsGraph);
    LTNGObject *leg = addObject(chairsGraph);

    OVNLPNoun *tableNoun = addNoun(table);
    // A reference to the table does not stand for its graph.
    OVNLPNoun *reference = addNoun(table);
    reference->setIsReferenceTo(true);
    reference->setReferenceTo(tableNoun);
    // The one that picked a child object does; its own list holds the picked object.
    OVNLPNoun *picked = addNoun(leg);
    picked->setIsReferenceTo(true);
    picked->setReferenceTo(tableNoun);
    picked->setIsReferenceToAnotherNounsChildObject(true);
    OVNLPNoun *seatNoun = addNoun(seat);
    addNoun(nullptr);

    EXPECT_EQ(instance.findNounOfGraph(table->nodeGraph(), false), tableNoun);
    EXPECT_EQ(instance.findNounOfGraph(leg->nodeGraph(), false), picked);
    // The chairs graph has no noun of its own: only the sub-graph search finds the seat first.
    EXPECT_EQ(instance.findNounOfGraph(chairs->nodeGraph(), false), nullptr);
    EXPECT_EQ(instance.findNounOfGraph(chairs->nodeGraph(), true), seatNoun);
    EXPECT_EQ(instance.findNounOfGraph(&root, true), tableNoun);
    EXPECT_EQ(instance.findNounOfGraph(nullptr, true), nullptr);

    EXPECT_EQ(instance.findNounsOfGraph(table->nodeGraph()), (QList<OVNLPNoun *> {tableNoun}));
    EXPECT_EQ(
        instance.findNounsOfGraph(chairs->nodeGraph()), (QList<OVNLPNoun *> {seatNoun, picked}));
    EXPECT_TRUE(instance.findNounsOfGraph(seat->nodeGraph()->addSubGraph(-1)).isEmpty());
}

TEST_F(InstanceScene, DeletesTheObjectsOfDeletedNounsOnceAndForgetsThem)
{
    LTNGObject *shared = addObject(&root);
    LTNGObject *own = addObject(&root);
    LTNGObject *kept = addObject(&root);
    LTNGObject *extra = addObject(&root);
    QPointer<LTNGObject> watchShared(shared), watchOwn(own), watchKept(kept), watchExtra(extra);

    // Two nouns flagged "DELETE" list the same object.
    OVNLPNoun *first = addNoun(shared);
    first->addNounObject(own);
    first->flags.insert(QStringLiteral("DELETE"), 0);
    OVNLPNoun *second = addNoun(shared);
    second->flags.insert(QStringLiteral("DELETE"), 1);
    OVNLPNoun *other = addNoun(kept);
    instance.addObjectToDelete(extra);
    // A stand-in noun the instance adopted (twice: it is deleted once) lets go of what goes too.
    auto *standIn = new OVNLPNoun(&instance);
    standIn->addNounObject(extra);
    standIn->addNounObject(kept);
    instance.adoptNoun(standIn);
    instance.adoptNoun(standIn);

    // Without deleting, the objects are only listed and the flagged nouns' lists emptied.
    const QList<LTNGObject *> listed = instance.objectsToDelete(false);
    EXPECT_EQ(listed, (QList<LTNGObject *> {extra, shared, own, shared}));
    EXPECT_TRUE(first->nounObjects().isEmpty());
    EXPECT_TRUE(watchShared);

    const QList<LTNGObject *> deleted = instance.objectsToDelete(true);
    EXPECT_EQ(deleted.size(), 3);
    EXPECT_FALSE(watchShared);
    EXPECT_FALSE(watchOwn);
    EXPECT_FALSE(watchExtra);
    EXPECT_TRUE(watchKept);
    EXPECT_EQ(other->nounObjects(), (QList<LTNGObject *> {kept}));
    EXPECT_EQ(standIn->ownNounObjects(), (QList<LTNGObject *> {kept}));
    EXPECT_TRUE(instance.nouns().indexOf(standIn) < 0);
    // Nothing is left to delete a second time.
    EXPECT_TRUE(instance.objectsToDelete(true).isEmpty());
    EXPECT_EQ(root.nodeList().size(), 1);
}

TEST_F(InstanceScene, ADeletedReferenceLeavesNoObjectPointerInTheNounsItStoodFor)
{
    LTNGObject *cup = addObject(&root);
    LTNGObject *plate = addObject(&root);
    QPointer<LTNGObject> watchCup(cup);
    OVNLPNoun *cupNoun = addNoun(cup);
    OVNLPNoun *plateNoun = addNoun(plate);
    // "delete them": a plural reference flagged "DELETE" hands out the cup and the plate.
    OVNLPNoun *them = addNoun(nullptr);
    them->setIsReferenceTo(true);
    them->setReferenceTo(cupNoun);
    them->addToReferenceList(cupNoun);
    them->addToReferenceList(plateNoun);
    them->flags.insert(QStringLiteral("DELETE"), 1);

    EXPECT_EQ(instance.objectsToDelete(true).size(), 2);
    EXPECT_FALSE(watchCup);
    EXPECT_TRUE(cupNoun->nounObjects().isEmpty());
    EXPECT_EQ(cupNoun->nounObject(), nullptr);
    EXPECT_TRUE(plateNoun->nounObjects().isEmpty());
    EXPECT_TRUE(instance.findNounsOfGraph(&root).isEmpty());
}

TEST_F(InstanceScene, AnObjectListedWithTheObjectThatHoldsItIsDeletedWithIt)
{
    LTNGObject *shelf = addObject(&root);
    LTNGObject *board = addObject(static_cast<LTOVNodes::OVNodeGraph *>(shelf->nodeGraph()));
    QPointer<LTNGObject> watchBoard(board);
    instance.addObjectToDelete(shelf);
    instance.addObjectToDelete(board);
    EXPECT_EQ(instance.objectsToDelete(true).size(), 2);
    EXPECT_FALSE(watchBoard);
    EXPECT_TRUE(root.nodeList().isEmpty());
}

TEST(InstanceLifetime, DeletesNounsCameraTemplatesAndAdjectives)
{
    auto *cameraTemplate = new LTTemplate(QString());
    LTTemplate storeTemplate {QString()};
    QPointer<LTTemplate> watchCamera(cameraTemplate);
    auto *adjective = new LTAdjective;
    QPointer<LTAdjective> watchAdjective(adjective);
    {
        OVNLPInstance instance(QString(), nullptr, nullptr, 0);
        auto *camera = new OVNLPNoun(&instance);
        camera->setIsCamera(true);
        camera->setNounTemplate(cameraTemplate);
        auto *table = new OVNLPNoun(&instance);
        table->setNounTemplate(&storeTemplate);
        instance.addNoun(camera, true);
        instance.addNoun(table, true);
        instance.addAdjectiveToDelete(adjective);
    }
    EXPECT_FALSE(watchCamera);
    EXPECT_FALSE(watchAdjective);
    // The other noun's template is the store's and stays (a stack object here).
}
