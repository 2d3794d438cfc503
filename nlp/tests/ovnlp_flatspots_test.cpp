// Flat spots: a house on a landscape gets a flat area from the "area" template whose spot is
// sized to the house and levels the ground, and is set on the spot's level; the objects that get
// none, an existing object's own area, a second parse over the same scene, the store without an
// "area" template or with one holding no spot, and the landscape elements under grass and rock
// instancers.

#include "nlptestcore.h"
#include "nlptestnodes.h"

#include "ovnlp.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "ltn_nodegraph.h"
#include "ltn_nodepublisher.h"
#include "ltn_terminal.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

using NlpTest::TestCore;

// The level the "area" template's spot holds.
constexpr float AreaLevel = 2.5f;

// Counts the content-changed events (7 and 8) a graph sends.
class EventCounter : public LTNodes::NodeSubscriber
{
public:
    void notify(LTNodes::Node *, Event event) override
    {
        if (event == GeometryRebuilt)
            ++rebuilt;
        if (event == ContentChanged)
            ++changed;
    }
    int rebuilt = 0;
    int changed = 0;
};

QList<LTNodes::Node *> flatAreasOf(LTNGObject *object)
{
    QList<LTNodes::Node *> found;
    OVNLPUtilities::findNodeByNameRec(object->nodeGraph(), QStringLiteral("Flat Area"), found);
    return found;
}

float heightOf(LTNGObject *object)
{
    return NlpScene::component(object->localTransform(), "position", 2);
}

// A scene with a terrain template "Landscape", the objects to stand on it (a 4 by 6 by 3 box
// around its origin, feeding the object's transform), an "area" template whose graph holds a spot
// at level AreaLevel, and a parser with an engine holding a relationship named "Above".
class FlatScene
{
public:
    FlatScene()
    {
        NlpTest::SpotNode::registerType();
        for (const char *name : {"Landscape", "landscape hill"})
            files.write(core.store.addObjectTemplate(QLatin1String(name)));
        area = core.store.addObjectTemplate(QStringLiteral("area"));
        files.write(area, [](LTNodes::NodeGraph *graph, LTNodes::Node *shape) {
            auto *spot = dynamic_cast<NlpTest::SpotNode *>(
                graph->addNode(NlpTest::spotType().toString(), -1));
            EXPECT_NE(spot, nullptr);
            if (spot)
                spot->level = AreaLevel;
            return shape;
        });
        above = NlpTest::addExtension(
            engine, OVNLPExtension::NounNoun, {QStringLiteral("above")}, QStringLiteral("Above"));
        delete parser.processText(
            QString(), &engine, false, OVNLP::PlainText, nullptr, 0, QString());
        instance->setText(QStringLiteral("a house on a landscape"));
        counter.subscribe(&core.scene.root);
    }

    // An object template of that name whose box is 4 by 6 by 3 (through a transform "Scaler"
    // of its own before the object's transform).
    LTTemplate *addBoxTemplate(const QString &name)
    {
        LTTemplate *templ = core.store.addObjectTemplate(name);
        files.write(templ, [](LTNodes::NodeGraph *graph, LTNodes::Node *shape) {
            LTNodes::Node *scaler = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
            scaler->setName(QStringLiteral("Scaler"));
            NlpScene::setVector(scaler, "scale", 4, 6, 3);
            EXPECT_EQ(shape->connect(QStringLiteral("out"), scaler, QStringLiteral("in")), 0);
            return scaler;
        });
        return templ;
    }
    LTTemplate *templateNamed(const QString &name)
    {
        for (LTTemplate *templ : core.store.objectTemplates()) {
            if (templ->name() == name)
                return templ;
        }
        return addBoxTemplate(name);
    }
    // A noun of the parse with one object of the template of that name, at height z.
    OVNLPNoun *addNoun(const QString &templateName, float z = 0.0f)
    {
        auto *noun = new OVNLPNoun(instance.get());
        noun->setNounTemplate(templateNamed(templateName));
        instance->addNoun(noun, true);
        LTNGObject *object = parser.addTemplateObject(instance.get(), noun, templateName);
        EXPECT_NE(object, nullptr);
        if (object)
            NlpScene::setVector(object->localTransform(), "position", 1, 2, z);
        return noun;
    }
    // The parse's nouns made by the phase (named "area").
    QList<OVNLPNoun *> areaNouns() const
    {
        QList<OVNLPNoun *> nouns;
        for (OVNLPNoun *noun : instance->nouns()) {
            if (noun->names().contains(QStringLiteral("area")))
                nouns.append(noun);
        }
        return nouns;
    }
    void run()
    {
        instance->updateTracer();
        parser.placeFlatSpots(instance.get());
    }

    TestCore core;
    NlpTest::TemplateFiles files;
    LTTemplate *area = nullptr;
    QTemporaryDir storage;
    OVNLPExtensionEngine engine {storage.path()};
    OVNLPExtension *above = nullptr;
    OVNLP parser {&core};
    std::unique_ptr<OVNLPInstance> instance {new OVNLPInstance(QString(), &core, &parser, 0)};
    EventCounter counter;
};

} // namespace

TEST(FlatSpots, AHouseOnALandscapeStandsOnALevelledSpotOfItsSize)
{
    FlatScene scene;
    OVNLPNoun *house = scene.addNoun(QStringLiteral("house"), 7.0f);
    OVNLPNoun *terrain = scene.addNoun(QStringLiteral("Landscape"));
    LTNGObject *object = house->nounObject();
    LTNodes::Node *transform = object->localTransform();

    scene.run();

    const QList<LTNodes::Node *> areas = flatAreasOf(object);
    ASSERT_EQ(areas.size(), 1);
    LTNodes::NodeGraph *areaGraph = areas.first()->toNodeGraph();
    ASSERT_NE(areaGraph, nullptr);
    EXPECT_EQ(areaGraph->parentGraph(), object->nodeGraph());
    // The area's last node feeds the object's last node.
    LTNodes::Terminal *out = areaGraph->sortNodes()->getTerminal(QStringLiteral("out"));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->numConnections(), 1);
    EXPECT_EQ(out->connectedToHost(0), transform);

    auto *spot
        = dynamic_cast<NlpTest::SpotNode *>(areaGraph->findFirstNode(NlpTest::spotType(), true));
    ASSERT_NE(spot, nullptr);
    EXPECT_NEAR(spot->steepness, 15.0f, 1e-5f);
    EXPECT_EQ(spot->changeLevel, 1);
    EXPECT_NEAR(spot->size[0], 4.0f, 1e-3f);
    EXPECT_NEAR(spot->size[1], 6.0f, 1e-3f);
    // The bottom of the 3 high box goes to the spot's level; x and y stay.
    EXPECT_NEAR(heightOf(object), AreaLevel + 1.5f, 1e-3f);
    EXPECT_NEAR(NlpScene::component(transform, "position", 0), 1.0f, 1e-5f);

    // The area's noun: no words, embedded in the house, numbered after the others.
    const QList<OVNLPNoun *> areaNouns = scene.areaNouns();
    ASSERT_EQ(areaNouns.size(), 1);
    OVNLPNoun *areaNoun = areaNouns.first();
    EXPECT_EQ(areaNoun->nounTemplate(), scene.area);
    EXPECT_EQ(areaNoun->embeddedInNoun(), house);
    EXPECT_EQ(areaNoun->id(), terrain->id() + 1);
    EXPECT_EQ(areaNoun->startPos(), -1);
    EXPECT_EQ(areaNoun->endPos(), -1);
    EXPECT_EQ(areaNoun->attributeStartPos(), 4);
    EXPECT_EQ(areaNoun->attributeEndPos(), 4);
    EXPECT_FALSE(flatAreasOf(terrain->nounObject()).size());
    EXPECT_EQ(scene.counter.rebuilt, 1);

    // A later parse over the same scene: the house holds its flat area already.
    std::unique_ptr<OVNLPInstance> later(
        new OVNLPInstance(QString(), &scene.core, &scene.parser, 0));
    for (OVNLPNoun *existing : {terrain, house}) {
        auto *noun = new OVNLPNoun(later.get());
        noun->setNounTemplate(existing->nounTemplate());
        noun->addNounObject(existing->nounObject());
        noun->flags.insert(QStringLiteral("Incremental Object"), 1);
        later->addNoun(noun, true);
    }
    NlpScene::setVector(transform, "position", 1, 2, 9);
    later->updateTracer();
    scene.parser.placeFlatSpots(later.get());
    EXPECT_EQ(flatAreasOf(object).size(), 1);
    EXPECT_NEAR(heightOf(object), 9.0f, 1e-5f);
    EXPECT_EQ(later->nouns().size(), 2);
}

TEST(FlatSpots, OnlyObjectsStandingOnTheTerrainGetAFlatSpot)
{
    using Setup = std::function<void(FlatScene &, OVNLPNoun *)>;
    struct Case
    {
        const char *name;
        const char *terrain;
        const char *object;
        Setup setup;
        bool flattened;
        int announced;
    };
    const Case cases[] = {
        {"house", "Landscape", "house", {}, true, 1},
        // The terrain's name is compared whole: a landscape hill is no terrain.
        {"no terrain", "landscape hill", "house", {}, false, 0},
        {"mountain hut", "Landscape", "mountain hut", {}, false, 1},
        {"field barn", "Landscape", "Field Barn", {}, false, 1},
        {"roadside stall", "Landscape", "roadside stall", {}, false, 1},
        {"placed above", "Landscape", "house",
            [](FlatScene &scene, OVNLPNoun *noun) {
                noun->nounObject()->nodeGraph()->graphAuxData().insert(
                    QStringLiteral("Noun...Noun"), scene.above->uuid());
            },
            false, 1},
        {"placed by an unknown relationship", "Landscape", "house",
            [](FlatScene &, OVNLPNoun *noun) {
                noun->nounObject()->nodeGraph()->graphAuxData().insert(
                    QStringLiteral("Noun...Noun"), QUuid::createUuid().toString());
            },
            true, 1},
        {"part of a built object", "Landscape", "house",
            [](FlatScene &scene, OVNLPNoun *noun) {
                LTNodes::NodeGraph *built = scene.core.scene.root.addSubGraph(-1);
                built->graphAuxData().insert(QStringLiteral("builderUuid"), QStringLiteral("w"));
                new LTNGObject(built);
                ASSERT_EQ(noun->nounObject()->nodeGraph()->move(built, true), 0);
            },
            false, 1},
        {"under a grass instancer", "Landscape", "house",
            [](FlatScene &, OVNLPNoun *noun) {
                OVNLPUtilities::findNodeByName(
                    noun->nounObject()->nodeGraph(), QStringLiteral("Scaler"))
                    ->setName(QStringLiteral("Grass Instancer"));
            },
            false, 1},
        {"linked to another noun", "Landscape", "house",
            [](FlatScene &scene, OVNLPNoun *noun) {
                noun->setLinkedTonAnotherNoun(scene.instance->nouns().last());
            },
            false, 1},
        {"embedded with a range", "Landscape", "house",
            [](FlatScene &scene, OVNLPNoun *noun) {
                // A host that gets no flat spot of its own.
                noun->setEmbeddedInNoun(scene.addNoun(QStringLiteral("hill table")));
                noun->extensionPosition.setRangeX(0, 1);
                noun->extensionPosition.setRangeY(0, 1);
            },
            false, 1},
        {"on the terrain with a range", "Landscape", "house",
            [](FlatScene &scene, OVNLPNoun *noun) {
                noun->setEmbeddedInNoun(scene.instance->nouns().first());
                noun->extensionPosition.setRangeX(0, 1);
                noun->extensionPosition.setRangeY(0, 1);
            },
            true, 1},
        {"flat area there already", "Landscape", "house",
            [](FlatScene &, OVNLPNoun *noun) {
                static_cast<LTOVNodes::OVNodeGraph *>(noun->nounObject()->nodeGraph())
                    ->addSubGraph(-1)
                    ->setName(QStringLiteral("Flat Area"));
            },
            false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlatScene scene;
        scene.addNoun(QLatin1String(c.terrain));
        OVNLPNoun *noun = scene.addNoun(QLatin1String(c.object), 7.0f);
        if (c.setup)
            c.setup(scene, noun);
        const int areasBefore = flatAreasOf(noun->nounObject()).size();

        scene.run();

        EXPECT_EQ(flatAreasOf(noun->nounObject()).size(), areasBefore + (c.flattened ? 1 : 0));
        EXPECT_EQ(scene.areaNouns().size(), c.flattened ? 1 : 0);
        EXPECT_NEAR(heightOf(noun->nounObject()), c.flattened ? AreaLevel + 1.5f : 7.0f, 1e-3f);
        EXPECT_EQ(scene.counter.rebuilt, c.announced);
    }
}

TEST(FlatSpots, AnExistingObjectsOwnAreaIsReused)
{
    struct Case
    {
        const char *areaName;
        bool spotInside;
        float height;
    };
    // A sub-graph named with "area" beside the master transform lends its spot (of level 1);
    // without a spot in it the object gets a new flat area; one named exactly "Flat Area" makes
    // the object skip the phase.
    const Case cases[] = {
        {"Garden Area", true, 1.0f + 1.5f},
        {"Garden Area", false, AreaLevel + 1.5f},
        {"Flat Area", true, 7.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.areaName);
        FlatScene scene;
        scene.addNoun(QStringLiteral("Landscape"));
        OVNLPNoun *noun = scene.addNoun(QStringLiteral("house"), 7.0f);
        noun->flags.insert(QStringLiteral("Incremental Object"), 1);
        LTNGObject *object = noun->nounObject();
        object->setMasterTransform(object->localTransform());
        LTNodes::NodeGraph *own
            = static_cast<LTOVNodes::OVNodeGraph *>(object->nodeGraph())->addSubGraph(-1);
        own->setName(QLatin1String(c.areaName));
        if (c.spotInside) {
            auto *spot = dynamic_cast<NlpTest::SpotNode *>(
                own->addNode(NlpTest::spotType().toString(), -1));
            ASSERT_NE(spot, nullptr);
            spot->level = 1.0f;
        }
        EventCounter ownEvents;
        ownEvents.subscribe(own);

        scene.run();

        EXPECT_NEAR(heightOf(object), c.height, 1e-3f);
        const bool made = !c.spotInside;
        EXPECT_EQ(scene.areaNouns().size(), made ? 1 : 0);
        const bool skipped = QLatin1String(c.areaName) == QLatin1String("Flat Area");
        EXPECT_EQ(flatAreasOf(object).size(), (made ? 1 : 0) + (skipped ? 1 : 0));
        // The area graph looked at is told that its content changed.
        EXPECT_EQ(ownEvents.changed, skipped ? 0 : 1);
    }
}

TEST(FlatSpots, ThePhaseEndsWithoutAUsableAreaTemplate)
{
    struct Case
    {
        const char *name;
        // The "area" template is named otherwise (none is found), or its graph holds no spot.
        bool renamed;
        bool withoutSpot;
    };
    for (const Case &c :
        {Case {"no area template", true, false}, Case {"area without spot", false, true}}) {
        SCOPED_TRACE(c.name);
        FlatScene scene;
        if (c.renamed)
            scene.area->setName(QStringLiteral("meadow"));
        if (c.withoutSpot)
            scene.files.write(scene.area);
        scene.addNoun(QStringLiteral("Landscape"));
        OVNLPNoun *first = scene.addNoun(QStringLiteral("house"), 7.0f);
        OVNLPNoun *second = scene.addNoun(QStringLiteral("barn"), 7.0f);
        const int nouns = scene.instance->nouns().size();

        scene.run();

        // A faulty area is still fitted to the first object; nothing is levelled or announced,
        // and later objects get nothing.
        EXPECT_EQ(flatAreasOf(first->nounObject()).size(), c.withoutSpot ? 1 : 0);
        EXPECT_EQ(scene.instance->nouns().size(), nouns + (c.withoutSpot ? 1 : 0));
        EXPECT_TRUE(flatAreasOf(second->nounObject()).isEmpty());
        for (OVNLPNoun *noun : {first, second})
            EXPECT_NEAR(heightOf(noun->nounObject()), 7.0f, 1e-5f);
        EXPECT_EQ(scene.counter.rebuilt, 0);
        EXPECT_FALSE(scene.instance->hasError())
            << qPrintable(scene.instance->errorText().join('\n'));
    }
}

TEST(FlatSpots, TwoHousesGetAFlatAreaAndANounEach)
{
    FlatScene scene;
    OVNLPNoun *terrain = scene.addNoun(QStringLiteral("landscape"));
    terrain->nounTemplate()->setName(QStringLiteral("Terrain"));
    QList<OVNLPNoun *> houses {
        scene.addNoun(QStringLiteral("house")), scene.addNoun(QStringLiteral("house"))};

    scene.run();

    const QList<OVNLPNoun *> areaNouns = scene.areaNouns();
    ASSERT_EQ(areaNouns.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(flatAreasOf(houses.at(i)->nounObject()).size(), 1);
        EXPECT_EQ(areaNouns.at(i)->embeddedInNoun(), houses.at(i));
        EXPECT_EQ(areaNouns.at(i)->id(), houses.last()->id() + 1 + i);
    }
    EXPECT_EQ(scene.counter.rebuilt, 1);
}

namespace {

// Places the left noun for every modifier and prints "<left object> in <right object>".
const char *const InCode = R"(
class NLPExtension_In
{
    void defaultPosition_inside( Instance &instance, Noun &noun, Noun &rightNoun, Expression& exp )
    {
        instance.print( noun.name() + " in " + rightNoun.name() );
    }
    void defaultPosition_on( Instance &instance, Noun &noun, Noun &rightNoun, Expression& exp )
    {
        instance.print( noun.name() + " on " + rightNoun.name() );
    }
}
)";

// Asks for another variant of the noun it names.
const char *const ChangeCode = R"(
class NLPExtension_change
{
    void modify( Instance &instance, Expression& exp )
    {
        exp.resultAt( 0 ).nounAt( 0 ).addFlag( "CHANGE" );
    }
}
)";

} // namespace

TEST(FlatSpots, AParseChangesAHouseWithAWindowInItOnALandscape)
{
    FlatScene scene;
    LTTemplate *house = scene.addBoxTemplate(QStringLiteral("house"));
    LTTemplate *otherHouse = scene.addBoxTemplate(QStringLiteral("house"));
    LTTemplate *window = scene.addBoxTemplate(QStringLiteral("window"));
    window->setPositionModifier(2);
    auto *in = NlpTest::addExtension(
        scene.engine, OVNLPExtension::NounNoun, {QStringLiteral("in")}, QStringLiteral("in"));
    in->setClassName(QStringLiteral("NLPExtension_In"));
    in->setCode(QString::fromUtf8(InCode));
    auto *change = NlpTest::addExtension(scene.engine, OVNLPExtension::NounModifier,
        {QStringLiteral("change {noun}")}, QStringLiteral("change"));
    change->setClassName(QStringLiteral("NLPExtension_change"));
    change->setCode(QString::fromUtf8(ChangeCode));

    std::unique_ptr<OVNLPInstance> parsed(scene.parser.processText(
        QStringLiteral("a window in a house and a Landscape. change the house."), &scene.engine,
        false, OVNLP::PlainText, nullptr, 0, QString()));

    EXPECT_FALSE(parsed->hasError()) << qPrintable(parsed->errorText().join('\n'));
    OVNLPNoun *houseNoun = nullptr;
    OVNLPNoun *windowNoun = nullptr;
    for (OVNLPNoun *noun : parsed->nouns()) {
        if (noun->isReferenceTo())
            continue;
        if (noun->nounTemplate() == otherHouse || noun->nounTemplate() == house)
            houseNoun = noun;
        if (noun->nounTemplate() == window)
            windowNoun = noun;
    }
    ASSERT_NE(houseNoun, nullptr);
    ASSERT_NE(windowNoun, nullptr);
    // The house is now the other variant (the text's house was either), with its flat area; the
    // window hangs in the new house.
    LTNGObject *newHouse = houseNoun->nounObject();
    ASSERT_NE(newHouse, nullptr);
    const QList<LTNGObject *> replaced = parsed->objectsToDelete(false);
    ASSERT_EQ(replaced.size(), 1);
    EXPECT_NE(replaced.first(), newHouse);
    const QStringList variants {house->uuid(), otherHouse->uuid()};
    EXPECT_EQ(newHouse->basedOnTemplateUuid(), houseNoun->nounTemplate()->uuid());
    EXPECT_TRUE(variants.contains(newHouse->basedOnTemplateUuid()));
    EXPECT_TRUE(variants.contains(replaced.first()->basedOnTemplateUuid()));
    EXPECT_NE(newHouse->basedOnTemplateUuid(), replaced.first()->basedOnTemplateUuid());
    EXPECT_EQ(flatAreasOf(newHouse).size(), 1);
    EXPECT_TRUE(flatAreasOf(replaced.first()).isEmpty());
    EXPECT_EQ(windowNoun->nounObject()->nodeGraph()->parentGraph(), newHouse->nodeGraph());
    EXPECT_TRUE(parsed->debugText().contains(QStringLiteral("window in house")))
        << qPrintable(parsed->debugText().join('\n'));

    // The caller deletes the replaced house.
    parsed->objectsToDelete(true);
    EXPECT_EQ(windowNoun->nounObject()->nodeGraph()->parentGraph(), newHouse->nodeGraph());
}

TEST(FlatSpots, ShapesUnderGrassRockAndLandscapeInstancersArePartOfTheLandscape)
{
    struct Case
    {
        const char *name;
        // The cube's graph ("Trees" inside the object) and the node over the cube in it.
        const char *holderName;
        const char *instancerType;
        const char *instancerName;
        bool element;
    };
    const Case cases[] = {
        {"grass instancer", "Trees", "geometry.afftrans", "Grass Instancer", true},
        {"rock instancer", "Trees", "geometry.afftrans", "Rock Instancer", true},
        // Names compare whole and with case.
        {"rock instancer 2", "Trees", "geometry.afftrans", "Rock Instancer 2", false},
        {"grass instancer in lower case", "Trees", "geometry.afftrans", "grass instancer", false},
        // An array or circle instancer in a graph named like a landscape element.
        {"array on a hill", "Hill Trees", "geometry.instancing.array", "Array", true},
        {"circle in a valley", "Valley", "geometry.instancing.circle", "Circle", true},
        {"array among trees", "Trees", "geometry.instancing.array", "Array", false},
        {"plain transform on a hill", "Hill Trees", "geometry.afftrans", "Transform", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NlpScene::Scene scene;
        LTNGObject *object = scene.addEmpty();
        auto *holder = static_cast<LTOVNodes::OVNodeGraph *>(object->nodeGraph())->addSubGraph(-1);
        holder->setName(QLatin1String(c.holderName));
        const NlpScene::Part trees = scene.addCube(0, 0, 0, 1, 1, 1, 0, holder);
        LTNodes::Node *over = holder->addNode(QLatin1String(c.instancerType), -1);
        ASSERT_NE(over, nullptr);
        over->setName(QLatin1String(c.instancerName));
        // The cube's own graph feeds the node over it, in the holder.
        ASSERT_EQ(trees.transform->connect(QStringLiteral("out"), over, QStringLiteral("in")), 0);
        scene.update();

        EXPECT_EQ(OVNLP::rockOrGrassOrAreaElement(object->nodeGraph()), c.element);
    }
}
