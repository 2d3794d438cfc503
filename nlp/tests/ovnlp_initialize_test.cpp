// Noun initialisation: the objects a noun makes from its template file, their names and
// position, the nouns whose adjectives take part, child objects picked by references, random
// group picks, the variables and variable materials of each object of a plural noun, and the
// end of a parse whose object cannot be made.

#include "nlptestcore.h"

#include "ovnlp.h"
#include "ovnlpinstance.h"
#include "ovnlpmaterial.h"
#include "ovnlpnoun.h"
#include "ovnlpstatus.h"
#include "ovnlputilities.h"
#include "ovnlpvariables.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "lton_graphutils.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Makes the scene objects of a new object's sub-graphs the way the application core does, and
// records every material template put onto a plain object.
class InitCore : public NlpTest::TestCore
{
public:
    // Asks for the child list after the base class has taken the object, and does so even with no
    // onChild set, because that call is how this core brings the objects of the sub-graphs into
    // being.
    void addObject(LTNGObject *object) override
    {
        NlpTest::TestCore::addObject(object);
        for (LTNGObject *child : object->getChildObjectList(true)) {
            // Calling an empty std::function throws, and some tests here leave onChild unset.
            if (onChild)
                onChild(child);
        }
    }
    // Sees every child object of each object handed to the core.
    std::function<void(LTNGObject *)> onChild;
    // Only records the call: the base class is not called, so the material leaves no trace on the
    // object and tests must look in applied.
    void applyMaterialTemplateToObject(const QString &uuid, LTNGObject *object, bool) override
    {
        applied.append({uuid, object});
    }
    // One entry per call, in call order and with repeats kept, so a test can count how often an
    // object got a material. The pointers are not owned.
    QList<QPair<QString, LTNGObject *>> applied;
};

// An "Add Node" attribute adding a shape named mark to the graph the adjective is applied to.
void addMarkAttribute(LTAdjective *adjective, const QString &mark)
{
    LTAttribute attribute(LTAttribute::AddNode);
    // The id is built from the mark, "old" giving "{mark-old}", so attributes with different marks
    // cannot replace one another by sharing an id.
    attribute.setValue(QStringLiteral("uuid"), QStringLiteral("{mark-") + mark + QLatin1Char('}'));
    attribute.setValue(QStringLiteral("nodePath"), QStringLiteral("geometry.shape"));
    // The rename is what nodesNamed() later looks for, so a mark must differ from the names of
    // nodes the graph already has.
    attribute.setValue(QStringLiteral("nodeRename"), mark);
    adjective->setAttribute(attribute);
}

// How many nodes directly in the object's graph are named name.
int nodesNamed(LTNGObject *object, const QString &name)
{
    // A count rather than a yes or no lets tests tell an adjective applied once from one applied
    // twice.
    int count = 0;
    for (LTNodes::Node *node : object->nodeGraph()->nodeList()) {
        if (node->name() == name)
            ++count;
    }
    return count;
}

// Keeps the order of the list, so comparing the result also checks the order in which numbered
// objects were made.
QStringList objectNames(const QList<LTNGObject *> &objects)
{
    QStringList names;
    for (LTNGObject *object : objects)
        names.append(object->name());
    return names;
}

// Index 0, 1 and 2 are the three numbers of a position in the order the text gives them: "at 2 0
// 1" reads back as 2, 0 and 1.
float positionOf(LTNodes::Node *node, int index)
{
    return node->paramContainer()->getFloatParam(QStringLiteral("position"), index);
}

// State of steppingClock(). It outlives a test, so a test that uses the clock sets it to 0 first
// to get the same times in every run.
int g_clockCalls = 0;
// A repeatable clock that differs at each reading: 137, 274, 411 and so on, wrapping at the eighth
// call, where 1096 becomes 96. As 137 and 1000 share no factor, a value comes back only after 1000
// calls.
int steppingClock()
{
    return (++g_clockCalls * 137) % 1000;
}

class NounInitialisation : public ::testing::Test
{
protected:
    // Runs a whole top-level parse and gives the instance to the caller. Keep it in a variable
    // while its nouns are being read; the scene objects are found in the core's list as well.
    std::unique_ptr<OVNLPInstance> parse(const QString &text)
    {
        return std::unique_ptr<OVNLPInstance>(
            parser.processText(text, nullptr, false, OVNLP::PlainText, nullptr, 0, QString()));
    }

    // A noun of instance with the template, added with a fresh id.
    OVNLPNoun *addNoun(OVNLPInstance &instance, LTTemplate *templ, int start)
    {
        // Builds the noun by hand, skipping the reading of the text, so a test can set count,
        // flags and adjectives before initializeNoun(). The noun covers one word, and its token is
        // not consumed here: callers do that where it matters.
        auto *noun = new OVNLPNoun(&instance);
        noun->setNounTemplate(templ);
        noun->setStartPos(start);
        noun->setEndPos(start);
        instance.addNoun(noun, true);
        return noun;
    }

    // A reference at position to noun.
    OVNLPNoun *addReference(OVNLPInstance &instance, OVNLPNoun *noun, int position)
    {
        // The link is made in both directions, since the noun has to find its references when its
        // own objects are made and the reference has to find its noun. The token at position is
        // consumed as a read noun word would be; words after it stay available.
        OVNLPNoun *reference = addNoun(instance, noun->nounTemplate(), position);
        reference->setIsReferenceTo(true);
        reference->setReferenceTo(noun);
        noun->addReferencedFrom(reference);
        instance.setTokenUnavailable(position);
        return reference;
    }

    // A copy of the template's adjective owned by the instance, as the attribute search leaves
    // it.
    LTAdjective *cloneFor(OVNLPInstance &instance, const LTAdjective *adjective)
    {
        // Registering the clone leaves its deletion to the instance, so the store's adjective
        // stays untouched. Give the adjective its attributes before calling this, as the copy is
        // taken here.
        LTAdjective *clone = LTTemplate::cloneAdjective(adjective);
        instance.addAdjectiveToDelete(clone);
        return clone;
    }

    // The order of these members matters: the templates are put into the core's store, the files
    // are written for those templates, and the parser works on the core. Destruction runs the
    // other way, so the parser goes before the core it points to.
    InitCore core;
    NlpTest::StandardTemplates templates {core.store};
    NlpTest::TemplateFiles files {templates};
    OVNLP parser {&core};
};

TEST_F(NounInitialisation, ObjectsAreNamedAfterTheTemplateOrTheGivenName)
{
    struct Case
    {
        // In a case, needsUpdate set to false means that the state is not checked, not that it
        // must be false.
        const char *text;
        QStringList names;
        bool needsUpdate;
    };
    const Case cases[] = {
        {"a chair", {QStringLiteral("chair")}, false},
        // Plural objects carry the template's name, not the word of the text.
        {"3 chairs",
            {QStringLiteral("chair 1"), QStringLiteral("chair 2"), QStringLiteral("chair 3")},
            false},
        {"a seat", {QStringLiteral("chair")}, false},
        {"a chair called \"Bob\"", {QStringLiteral("Bob")}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The fixture lives through all the cases. Without this, the second case would find four
        // chairs in the core's list instead of its own three.
        core.objects.clear();
        const auto instance = parse(QLatin1String(c.text));
        EXPECT_TRUE(instance->errorText().isEmpty()) << qPrintable(instance->errorText().join(' '));
        // The ASSERT leaves the test here, so first() is not reached on an empty list.
        ASSERT_EQ(instance->nouns().size(), 1);
        const QList<LTNGObject *> objects = instance->nouns().first()->nounObjects();
        EXPECT_EQ(objectNames(objects), c.names);
        // Equal lists show that the core was handed exactly the noun's objects, in the same order,
        // and nothing else.
        EXPECT_EQ(core.objects, objects);
        for (LTNGObject *object : objects) {
            EXPECT_EQ(object->basedOnTemplateUuid(), templates.chair->uuid());
            // Guards against a plural noun listing the same object several times, which the names
            // and the size alone might not reveal.
            EXPECT_EQ(std::count(objects.begin(), objects.end(), object), 1);
            if (c.needsUpdate) {
                EXPECT_TRUE(object->needsUpdate());
            }
        }
    }
}

TEST_F(NounInitialisation, EveryObjectGetsThePositionTheCameraOnlyWhenTheTextMovesIt)
{
    // These three chairs stay in the core's list and are part of the total checked at the end of
    // the test.
    const auto chairs = parse(QStringLiteral("3 chairs at 2 0 1"));
    ASSERT_EQ(chairs->nouns().size(), 1);
    ASSERT_EQ(chairs->nouns().first()->nounObjects().size(), 3);
    for (LTNGObject *chair : chairs->nouns().first()->nounObjects()) {
        EXPECT_EQ(positionOf(chair->lastNode(), 0), 2.0f);
        EXPECT_EQ(positionOf(chair->lastNode(), 1), 0.0f);
        EXPECT_EQ(positionOf(chair->lastNode(), 2), 1.0f);
    }

    // The camera noun carries the first object of the core's list: the camera's.
    LTNodes::Node *cameraNode = LTOVNodes::GraphUtils::findCamera(&core.scene.root);
    ASSERT_NE(cameraNode, nullptr);
    // Puts the camera's object at the front, before the three chairs, because the camera noun
    // takes the first entry. The list now holds four objects.
    core.objects.prepend(new LTNGObject(cameraNode->parentGraph()));
    // The position is read before the parse so that a camera named without a place can be compared
    // with where it stood, whatever the scene's starting values are.
    const float before[3]
        = {positionOf(cameraNode, 0), positionOf(cameraNode, 1), positionOf(cameraNode, 2)};
    const auto unmoved = parse(QStringLiteral("the camera"));
    ASSERT_EQ(unmoved->nouns().size(), 1);
    ASSERT_TRUE(unmoved->nouns().first()->isCamera());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(positionOf(cameraNode, i), before[i]);

    const auto moved = parse(QStringLiteral("the camera at 1 2 3"));
    EXPECT_TRUE(moved->errorText().isEmpty());
    EXPECT_EQ(positionOf(cameraNode, 0), 1.0f);
    EXPECT_EQ(positionOf(cameraNode, 1), 2.0f);
    EXPECT_EQ(positionOf(cameraNode, 2), 3.0f);
    // Nothing was made for the camera.
    EXPECT_EQ(core.objects.size(), 4);
}

TEST_F(NounInitialisation, WhichReferencesLendTheirAdjectives)
{
    // The mark is added before the loop because each case applies a clone of this adjective.
    LTAdjective *old = NlpTest::TemplateStore::addAdjective(templates.chair, QStringLiteral("old"));
    addMarkAttribute(old, QStringLiteral("old"));
    struct Case
    {
        const char *name;
        bool pluralNoun;
        bool ofNoun;
        bool numberConsumed;
        bool applied;
    };
    const Case cases[] = {
        {"a plain reference", false, false, false, true},
        {"a reference after of", false, true, false, false},
        // "the chair 2" picks one of the chairs: its adjectives are not for all of them.
        {"a numbered reference to a plural noun", true, false, false, false},
        {"a reference to a plural noun whose number is used up", true, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVNLPInstance instance(QString(), &core, &parser, 0);
        // The tokens are "chairs" 0, "the" 1, "chair" 2 and "2" 3. The nouns are placed by hand at
        // 0 and 2, and all the cases share the text; the flags and the consumed tokens make the
        // difference.
        instance.setText(QStringLiteral("chairs the chair 2"));
        OVNLPNoun *noun = addNoun(instance, templates.chair, 0);
        instance.setTokenUnavailable(0);
        if (c.pluralNoun) {
            noun->setIsPlural(true);
            noun->setCount(2);
        }
        OVNLPNoun *reference = addReference(instance, noun, 2);
        // The reference gets its adjective before the noun is initialised, because the noun's
        // objects take up such adjectives while they are being made.
        reference->addAdjective(cloneFor(instance, old));
        if (c.ofNoun)
            reference->flags.insert(QStringLiteral("Of Noun"), 1);
        // Consuming token 3, the "2", turns the same words from a pick of one chair into a
        // reference to all of them: with it free the expected count of marks is 0, with it used up
        // it is 1 on both chairs.
        if (c.numberConsumed)
            instance.setTokenUnavailable(3);

        // The noun goes first, as the reference has no objects to point to until the noun has made
        // them.
        ASSERT_TRUE(parser.initializeNoun(&instance, noun, nullptr));
        ASSERT_TRUE(parser.initializeNoun(&instance, reference, nullptr));
        // The reference made nothing of its own.
        EXPECT_TRUE(reference->ownNounObjects().isEmpty());
        ASSERT_EQ(noun->ownNounObjects().size(), noun->count());
        // Checked after both calls, so an adjective applied a second time by the reference would
        // show as 2.
        for (LTNGObject *object : noun->ownNounObjects())
            EXPECT_EQ(nodesNamed(object, QStringLiteral("old")), c.applied ? 1 : 0);
    }
}

TEST_F(NounInitialisation, AdjectiveNamesApplyOncePerObjectWhileRandomPicksAccumulate)
{
    // The last argument puts "old" into the group "age". It is the sole adjective this test adds
    // to the group, so each random pick from it has a known result.
    LTAdjective *old = NlpTest::TemplateStore::addAdjective(
        templates.chair, QStringLiteral("old"), QStringLiteral("age"));
    addMarkAttribute(old, QStringLiteral("old"));
    LTAdjective *wide
        = NlpTest::TemplateStore::addAdjective(templates.chair, QStringLiteral("wide"));
    addMarkAttribute(wide, QStringLiteral("wide"));

    OVNLPInstance instance(QString(), &core, &parser, 0);
    instance.setText(QStringLiteral("chairs the chair"));
    OVNLPNoun *noun = addNoun(instance, templates.chair, 0);
    noun->setIsPlural(true);
    noun->setCount(3);
    noun->addAdjectiveGroupName(QStringLiteral("age"));
    // "wide" is given to the noun here and to the reference below as two separate clones. The
    // single mark expected on each chair therefore depends on comparing names, not pointers.
    noun->addAdjective(cloneFor(instance, wide));
    OVNLPNoun *reference = addReference(instance, noun, 2);
    // "old" also reaches each chair twice, through the random pick and through this reference, and
    // must still be applied once.
    reference->addAdjective(cloneFor(instance, old));
    reference->addAdjective(cloneFor(instance, wide));

    // The capture has to be in place before the noun is initialised, or the message checked at the
    // end would be missed.
    NlpTest::DebugCapture capture;
    ASSERT_TRUE(parser.initializeNoun(&instance, noun, nullptr));
    const QString log = capture.text();

    // One pick per object, kept with the noun.
    QStringList adjectiveNames;
    for (LTAdjective *adjective : noun->adjectives())
        adjectiveNames.append(adjective->name());
    // The noun starts with "wide" and gains one "old" for each of its three objects, which makes
    // four entries. The adjectives of the reference are not added to the noun's list.
    EXPECT_EQ(adjectiveNames,
        (QStringList {QStringLiteral("wide"), QStringLiteral("old"), QStringLiteral("old"),
            QStringLiteral("old")}));
    ASSERT_EQ(noun->ownNounObjects().size(), 3);
    for (LTNGObject *object : noun->ownNounObjects()) {
        EXPECT_EQ(nodesNamed(object, QStringLiteral("wide")), 1);
        EXPECT_EQ(nodesNamed(object, QStringLiteral("old")), 1);
    }
    EXPECT_TRUE(log.contains(
        QStringLiteral("Applying adjective wide to chair\", id %1\" at token 0").arg(noun->id())))
        << qPrintable(log);
}

TEST_F(NounInitialisation, AReferenceFollowedByAChildsNameTakesTheChild)
{
    files.write(templates.table, [](LTNodes::NodeGraph *graph, LTNodes::Node *shape) {
        // The callback gets the general graph type, while addSubGraph() is called on the derived
        // one. The checks use EXPECT with a guard because ASSERT needs a function returning void,
        // and this lambda returns a node.
        auto *scene = dynamic_cast<LTOVNodes::OVNodeGraph *>(graph);
        EXPECT_NE(scene, nullptr);
        LTNodes::NodeGraph *top = scene ? scene->addSubGraph(-1) : nullptr;
        if (top)
            top->setName(QStringLiteral("Top"));
        return shape;
    });
    // The child was made from the box template.
    core.onChild = [this](LTNGObject *child) {
        // Runs when the core is handed the table, which is before the reference's words are
        // matched against the children. Set later, the template would come too late for the search
        // for adjectives.
        if (child->name() == QStringLiteral("Top"))
            child->setBasedOnTemplateUuid(templates.box->uuid());
    };
    // The adjective belongs to the box and not to the table, so finding it proves that the search
    // used the child's template.
    LTAdjective *old = NlpTest::TemplateStore::addAdjective(templates.box, QStringLiteral("old"));
    addMarkAttribute(old, QStringLiteral("old"));

    OVNLPInstance instance(QString(), &core, &parser, 0);
    // The tokens are "table" 0, "the" 1, "table" 2, "top" 3 and "old" 4. The child is named "Top",
    // so the match does not depend on case.
    instance.setText(QStringLiteral("table the table top old"));
    OVNLPNoun *table = addNoun(instance, templates.table, 0);
    instance.setTokenUnavailable(0);
    OVNLPNoun *reference = addReference(instance, table, 2);

    ASSERT_TRUE(parser.initializeNoun(&instance, table, nullptr));
    ASSERT_NE(table->nounObject(), nullptr);
    const QList<LTNGObject *> children = table->nounObject()->getChildObjectList(true);
    ASSERT_EQ(children.size(), 1);
    // The reference holds the very object in the table's child list, not a copy.
    EXPECT_EQ(reference->ownNounObjects(), children);
    EXPECT_TRUE(reference->isReferenceToAnotherNounsChildObject());
    // The reference began and ended at token 2; taking the child's name moves its end to 3 and
    // consumes that token.
    EXPECT_EQ(reference->endPos(), 3);
    EXPECT_FALSE(instance.isTokenAvailable(3));
    EXPECT_EQ(reference->nounTemplate(), templates.box);
    // The new attribute search found the child template's adjective after the name.
    ASSERT_EQ(reference->adjectives().size(), 1);
    EXPECT_EQ(reference->adjectives().first()->name(), QStringLiteral("old"));
}

// Each object of a plural noun computes its variables afresh; its record and its variable
// material belong to that object, not to the noun's first one.
TEST_F(NounInitialisation, EachObjectOfAPluralNounKeepsItsOwnVariablesAndMaterial)
{
    files.write(templates.chair, [](LTNodes::NodeGraph *graph, LTNodes::Node *shape) {
        auto *scene = dynamic_cast<LTOVNodes::OVNodeGraph *>(graph);
        EXPECT_NE(scene, nullptr);
        // The sub-graph has the same name as the material variable below, which is how the
        // variable's material finds its way to this child object.
        if (LTNodes::NodeGraph *seat = scene ? scene->addSubGraph(-1) : nullptr)
            seat->setName(QStringLiteral("seat"));
        return shape;
    });
    templates.chair->setInstanceScriptMode(LTTemplate::ScriptModeModify);
    // The one material this test tags "wood", so the random choice by tag has to give oak for each
    // chair.
    LTTemplate *oak = core.store.addMaterialTemplate(QStringLiteral("oak"));
    oak->setTags(QStringLiteral("wood"));
    LTAdjective *sized
        = NlpTest::TemplateStore::addAdjective(templates.chair, QStringLiteral("sized"));
    LTAttribute height(LTAttribute::Variable);
    // Fixed ids keep the order of the two variables the same in every run, with height before
    // seat.
    height.setValue(QStringLiteral("uuid"), QStringLiteral("{a-height}"));
    height.setValue(OVNLPVariables::TypeKey, OVNLPVariables::LanguageInteger);
    height.setValue(OVNLPVariables::NameKey, QStringLiteral("height"));
    height.setValue(OVNLPVariables::IntGenerateRandomKey, true);
    height.setValue(OVNLPVariables::IntMinimumKey, 0);
    // A wide range makes it unlikely that two different clock readings lead to the same height.
    height.setValue(OVNLPVariables::IntMaximumKey, 100000);
    sized->setAttribute(height);
    LTAttribute seat(LTAttribute::Variable);
    seat.setValue(QStringLiteral("uuid"), QStringLiteral("{b-seat}"));
    seat.setValue(OVNLPVariables::TypeKey, OVNLPVariables::Material);
    seat.setValue(OVNLPVariables::NameKey, QStringLiteral("seat"));
    seat.setValue(OVNLPVariables::MaterialChooseRandomKey, true);
    seat.setValue(OVNLPVariables::MaterialRandomTagsKey, QStringLiteral("wood"));
    sized->setAttribute(seat);

    g_clockCalls = 0;
    OVNLP::setMillisecondClock(&steppingClock);
    const auto instance = parse(QStringLiteral("3 chairs"));
    // The clock is set on the class and would carry over into other tests, so it is put back
    // before the first ASSERT can leave this one.
    OVNLP::setMillisecondClock(nullptr);

    ASSERT_EQ(instance->nouns().size(), 1);
    const QList<LTNGObject *> chairs = instance->nouns().first()->nounObjects();
    ASSERT_EQ(chairs.size(), 3);
    QStringList records;
    for (LTNGObject *chair : chairs) {
        const QString record
            = chair->nodeGraph()->graphAuxData().value(OVNLPVariables::RecordKey).toString();
        EXPECT_TRUE(record.contains(QStringLiteral("seat=oak"))) << qPrintable(record);
        EXPECT_TRUE(record.contains(QStringLiteral("height="))) << qPrintable(record);
        records.append(record);

        const QList<LTNGObject *> children = chair->getChildObjectList(false);
        ASSERT_EQ(children.size(), 1);
        int seatMaterials = 0;
        // The core's list covers all three chairs, so the entries of this chair's seat are picked
        // out by pointer. Were the material tied to the noun's first object, that seat would count
        // 3 and the others 0.
        for (const auto &application : core.applied) {
            if (application.second == children.first()) {
                EXPECT_EQ(application.first, oak->uuid());
                ++seatMaterials;
            }
        }
        EXPECT_EQ(seatMaterials, 1) << qPrintable(chair->name());
        EXPECT_EQ(children.first()->name(), QStringLiteral("seat"));
    }
    // The clock moved between the objects, so their heights differ.
    EXPECT_NE(records.at(0), records.at(1));
    // Neighbouring chairs are compared; the first and the third are not compared with each other.
    EXPECT_NE(records.at(1), records.at(2));
}

TEST_F(NounInitialisation, AnObjectThatCannotBeMadeEndsTheParse)
{
    // The crate is known to the store, so its word is read as a noun, but the test writes no
    // template file from which its object could be made.
    LTTemplate *crate = core.store.addObjectTemplate(QStringLiteral("crate"));
    OVNLPStatus status;
    status.setEmbeddedMode(true);
    // A text set before the parse shows whether the status is put back when the parse stops early.
    status.updateStatusText(0, QStringLiteral("Before"));
    // The debug indentation is shared beyond this parse, so leaving early has to undo each level
    // that was entered.
    const QString padding = OVNLPDebug::padding();

    parser.setStatus(&status);
    const auto instance = parse(QStringLiteral("a crate and a chair"));

    EXPECT_EQ(instance->errorText(),
        QStringList {QStringLiteral(
            "<font color='#ff0000'>Error</font>: Could not create object for noun: <i>crate</i>")});
    // Both nouns are recognised before any object is made. The chair could have been made by
    // itself, yet it stays without objects because the crate ends the parse first.
    ASSERT_EQ(instance->nouns().size(), 2);
    EXPECT_EQ(instance->nouns().at(0)->nounTemplate(), crate);
    for (OVNLPNoun *noun : instance->nouns())
        EXPECT_TRUE(noun->nounObjects().isEmpty());
    EXPECT_TRUE(core.objects.isEmpty());
    EXPECT_EQ(status.statusText(0), QStringLiteral("Before"));
    EXPECT_EQ(OVNLPDebug::padding(), padding);
    // The status is a local variable and the parser belongs to the fixture, so the parser must not
    // keep the pointer after the parse.
    EXPECT_EQ(parser.status(), nullptr);
}

// An existing object of a scripted template takes no adjectives but records its variables for
// the change at the end of the parse; a template whose text modifies its objects takes them only
// inside a parse of a template's text (one with a default noun).
TEST_F(NounInitialisation, WhenTheAdjectivesOfAnExistingObjectApply)
{
    LTAdjective *old = NlpTest::TemplateStore::addAdjective(templates.chair, QStringLiteral("old"));
    addMarkAttribute(old, QStringLiteral("old"));
    struct Case
    {
        const char *name;
        LTTemplate::LTInstanceScriptMode scriptMode;
        LTTemplate::LTInstanceTextMode textMode;
        bool nested;
        bool applied;
        bool recorded;
    };
    const Case cases[] = {
        {"plain template", LTTemplate::ScriptModeNone, LTTemplate::TextModeNone, false, true,
            false},
        {"scripted template", LTTemplate::ScriptModeModify, LTTemplate::TextModeNone, false, false,
            true},
        {"modifying text, top level", LTTemplate::ScriptModeNone, LTTemplate::TextModeModify, false,
            false, false},
        {"modifying text, nested parse", LTTemplate::ScriptModeNone, LTTemplate::TextModeModify,
            true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The template is shared by all the cases, so both modes are set each time; otherwise the
        // script mode of the second case would still hold in the third.
        templates.chair->setInstanceScriptMode(c.scriptMode);
        templates.chair->setInstanceTextMode(c.textMode);
        // Each case gets a fresh cube at the origin, as marks and records left on a shared one
        // would spoil the next counts.
        LTNGObject *existing = core.scene.addCube(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f).object;
        // A known old value tells the two outcomes apart: "earlier" is still there if nothing was
        // recorded, and "old=adjective" replaces it if the variables were.
        existing->nodeGraph()->graphAuxData().insert(
            OVNLPVariables::IncrementalRecordKey, QStringLiteral("earlier"));
        // Built for every case but used just by the nested one, where its table noun is both the
        // default noun and the last argument of initializeNoun().
        OVNLPInstance outer(QString(), &core, &parser, 0);
        OVNLPNoun *outerNoun = addNoun(outer, templates.table, 0);
        OVNLPInstance instance(QString(), &core, &parser, c.nested ? 1 : 0);
        instance.setText(QStringLiteral("old"));
        if (c.nested)
            instance.setDefaultNoun(outerNoun);
        OVNLPNoun *noun = addNoun(instance, templates.chair, 0);
        // Marks the noun's object as one that already exists. The position of 5 5 5 set below must
        // then be ignored, and the cube stays at 0.
        noun->flags.insert(QStringLiteral("Incremental Object"), 1);
        noun->addNounObject(existing);
        noun->addAdjective(cloneFor(instance, old));
        *noun->position() = VAZevir::Point(5.0f, 5.0f, 5.0f);

        ASSERT_TRUE(parser.initializeNoun(&instance, noun, c.nested ? outerNoun : nullptr));
        EXPECT_EQ(noun->ownNounObjects(), QList<LTNGObject *> {existing});
        EXPECT_EQ(nodesNamed(existing, QStringLiteral("old")), c.applied ? 1 : 0);
        EXPECT_EQ(existing->nodeGraph()->graphAuxData().value(OVNLPVariables::IncrementalRecordKey),
            QVariant(c.recorded ? QStringLiteral("old=adjective") : QStringLiteral("earlier")));
        EXPECT_EQ(noun->flags.contains(QStringLiteral("SCRIPT_MODIFY")), c.recorded);
        // The ordinary record must be absent in every case, including the scripted one, whose
        // variables go under the incremental key alone.
        EXPECT_FALSE(existing->nodeGraph()->graphAuxData().contains(OVNLPVariables::RecordKey));
        // An existing object keeps its place.
        EXPECT_EQ(positionOf(existing->lastNode(), 0), 0.0f);
    }
}

// "random colour" with a noun that has no material gives the object's first material a colour
// of "Default"; a noun with a material gets the pick as that material's default adjective.
TEST_F(NounInitialisation, ARandomDefaultColourGoesToTheFirstMaterialOrTheNounsMaterial)
{
    files.write(templates.chair, [](LTNodes::NodeGraph *graph, LTNodes::Node *shape) {
        // The file's graph joins the shape and the material in a dispatcher, which is returned in
        // place of the shape so that the object ends in a node with a material.
        LTNodes::Node *dispatcher = graph->addNode(QStringLiteral("matdispatcher"), -1);
        LTNodes::Node *paint = graph->addNode(QStringLiteral("material.material"), -1);
        EXPECT_NE(dispatcher, nullptr);
        EXPECT_NE(paint, nullptr);
        if (!dispatcher || !paint)
            return shape;
        paint->setName(QStringLiteral("paint"));
        paint->paramContainer()->setColorParam(
            QStringLiteral("color"), VAZevir::Color(0.25f, 0.5f, 0.75f, 1.0f));
        // The transparency colour starts with a blue part of 0, so reading 0.75 later can only
        // mean that the material's own colour was copied over.
        paint->paramContainer()->setColorParam(
            QStringLiteral("filtColor"), VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f));
        // A return value of 0 means that the connection was made.
        EXPECT_EQ(shape->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
        EXPECT_EQ(paint->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")), 0);
        return dispatcher;
    });
    OVNLPInstance instance(QString(), &core, &parser, 0);
    instance.setText(QStringLiteral("chair"));
    OVNLPNoun *plain = addNoun(instance, templates.chair, 0);
    plain->flags.insert(
        QStringLiteral("Random Default Material Adjective"), QStringLiteral("color"));
    ASSERT_TRUE(parser.initializeNoun(&instance, plain, nullptr));
    ASSERT_NE(plain->nounObject(), nullptr);
    // A colour adjective copies the material's colour to its transparency colour.
    LTNodes::Node *paint
        = OVNLPUtilities::findNodeByName(plain->nounObject()->nodeGraph(), QStringLiteral("paint"));
    ASSERT_NE(paint, nullptr);
    EXPECT_FLOAT_EQ(paint->paramContainer()->getColorParam(QStringLiteral("filtColor")).b, 0.75f);

    LTTemplate *oak = core.store.addMaterialTemplate(QStringLiteral("oak"));
    OVNLPNoun *coloured = addNoun(instance, templates.chair, 0);
    coloured->flags.insert(
        QStringLiteral("Random Default Material Adjective"), QStringLiteral("color"));
    auto *material = new OVNLPMaterial(oak);
    // The null second argument is the paired colour adjective: this material is given by name and
    // not by a colour.
    coloured->addMaterial(material, nullptr);
    ASSERT_TRUE(parser.initializeNoun(&instance, coloured, nullptr));
    ASSERT_EQ(material->defaultAdjectives().size(), 1);
    // The pick is random, so the test checks that it is one of the adjectives of "Default" itself,
    // by pointer, and not which one.
    EXPECT_TRUE(
        templates.defaultMaterial->adjectives().contains(material->defaultAdjectives().first()));
}

} // namespace
