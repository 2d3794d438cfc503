// Noun materials on scene objects over a UI-less core with material templates in a temporary
// store: the neutral "Default" material that only carries its colour word, a material applied to
// a plain object before its colour word, builder components and dispatcher inputs that keep their
// material when the template is missing, copies of nouns and objects, and the material chosen by
// tag.

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovnlp.h"
#include "ovnlpinstance.h"
#include "ovnlpmaterial.h"
#include "ovnlpnoun.h"
#include "ovtemplatecontainer.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "ltu_color.h"
#include "ltu_params_base.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The same id is used as the template's file name in the storage folder and as the uuid recorded
// inside that file, so a lookup by uuid and the file on disk agree.
const char *const StoolUuid = "{3e4d2c1b-7a69-4f58-8e97-a6b5c4d3e2f1}";
const char *const WoodUuid = "{11111111-2222-4333-8444-555555555555}";
const char *const DefaultUuid = "{aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee}";
// No template is written under this id. Tests use it to reach the paths where the store has
// nothing to offer.
const char *const MissingUuid = "{99999999-9999-4999-8999-999999999999}";

const VAZevir::Color Red(1.0f, 0.0f, 0.0f, 1.0f);
const VAZevir::Color Green(0.0f, 1.0f, 0.0f, 1.0f);
const VAZevir::Color Blue(0.0f, 0.0f, 1.0f, 1.0f);
// Starting value of the transparency colour in these tests. The other three colours differ from it
// in one channel, so a copied colour can be told from an untouched one.
const VAZevir::Color Black(0.0f, 0.0f, 0.0f, 1.0f);

// Reports a failed creation with EXPECT and still returns null, because ASSERT can't be used in a
// function that returns a value. The numeric argument is the same -1 that the other node and graph
// creations here pass.
LTNodes::Node *addNamed(LTNodes::NodeGraph *graph, const QString &type, const QString &name)
{
    LTNodes::Node *node = graph->addNode(type, -1);
    EXPECT_NE(node, nullptr) << type.toStdString();
    if (node)
        node->setName(name);
    return node;
}

// A failed ASSERT leaves only this helper; the calling test goes on after it. "filtColor" is set
// apart from "color" so that a later copy from one to the other shows up.
void setColors(LTNodes::Node *material, const VAZevir::Color &color, const VAZevir::Color &filter)
{
    ASSERT_NE(material, nullptr);
    material->paramContainer()->setColorParam(QStringLiteral("color"), color);
    material->paramContainer()->setColorParam(QStringLiteral("filtColor"), filter);
}

VAZevir::Color filterColor(LTNodes::Node *material)
{
    return material->paramContainer()->getColorParam(QStringLiteral("filtColor"));
}

// Compares red, green and blue with a strict tolerance of 1e-5 and leaves alpha out, so 1.0 and
// 0.999995 count as equal while 1.0 and 0.9999 do not.
bool sameColor(const VAZevir::Color &a, const VAZevir::Color &b)
{
    return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f
        && std::abs(a.b - b.b) < 1e-5f;
}

// The name of the node feeding the dispatcher input; empty when nothing does.
QString linkedName(LTNodes::Node *dispatcher, const QString &input)
{
    // A null dispatcher, an input it does not have and an input without links give the same empty
    // name. A test that expects a node name then fails with a readable message instead of
    // dereferencing null.
    LTNodes::Terminal *terminal = dispatcher ? dispatcher->getTerminal(input) : nullptr;
    if (!terminal || terminal->numConnections() == 0)
        return QString();
    // Looks at the first link alone. The host is the node that owns the other terminal, so a
    // material inside its own graph is reported by the inner node's name, "WoodPaint", not by the
    // graph's name, "Wood".
    LTNodes::Node *host = terminal->connectedToHost(0);
    return host ? host->name() : QString();
}

// A UI-less core over a temporary storage root whose store holds the object template "Stool" (a
// sphere with a dispatcher fed by the material "OldPaint") and the material templates "Wood" (a
// graph holding "WoodPaint", green, tagged "wooden") and "Default" ("NeutralPaint").
class NLPNounMaterials : public ::testing::Test
{
protected:
    // The order matters: the template files must be on disk before the store loads them, and the
    // store must be filled before the core is given it. The parser and the instance come last
    // because they are built on the core.
    void SetUp() override
    {
        // Comes before the writers, which already add nodes by their type name.
        CoreTest::registerNodeTypes();
        ASSERT_TRUE(m_storage.isValid());
        writeStool();
        writeMaterial(QLatin1String(WoodUuid), QStringLiteral("Wood"), QStringLiteral("WoodPaint"),
            QStringLiteral("wooden,timber"), Green);
        writeMaterial(QLatin1String(DefaultUuid), QStringLiteral("Default"),
            QStringLiteral("NeutralPaint"), QStringLiteral("neutral"), Blue);

        core = std::make_unique<OVCore>(nullptr);
        store = std::make_unique<OVTemplateContainer>(nullptr, core.get());
        store->loadObjectTemplates();
        store->loadMaterialTemplates();
        // The core is given a bare pointer while the fixture keeps ownership, which is why
        // TearDown has to take the pointer back before the store goes.
        core->setExternalTemplaceContainer(store.get());
        parser = std::make_unique<OVNLP>(core.get());
        instance = std::make_unique<OVNLPInstance>(
            QStringLiteral("a stool"), core.get(), parser.get(), 0);
        // This adjective has a name and a group but no attributes of its own. What the tests see
        // of it is therefore the effect of being a colour word, not of a stored parameter value.
        red.setName(QStringLiteral("red"));
        red.setGroupName(QStringLiteral("color"));
    }

    // Releases in the reverse order of SetUp, so that nothing outlives what it was built on: the
    // instance before the parser, and both before the core.
    void TearDown() override
    {
        instance.reset();
        parser.reset();
        // Done while the store still exists, so the core does not hold a dangling pointer between
        // the store's end and its own.
        core->setExternalTemplaceContainer(nullptr);
        store.reset();
        core.reset();
    }

    // The result ends in a slash, so callers append the uuid directly to get the file path.
    QString folder(bool objects) const
    {
        return m_storage.path()
            + (objects ? QStringLiteral("/templates/objects_v2/")
                       : QStringLiteral("/templates/materials_v2/"));
    }

    // The file name is the bare uuid with its braces and no extension. mkpath also succeeds when
    // the folder is already there, which the second material relies on.
    void writeFile(bool objects, const QString &uuid, const QByteArray &data)
    {
        ASSERT_TRUE(QDir().mkpath(folder(objects)));
        QFile file(folder(objects) + uuid);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
    }

    // Builds the stool in a throwaway core that ends with this method. The scene of the fixture's
    // core therefore starts without a stool, and objects get there through the template.
    void writeStool()
    {
        OVCore author(nullptr);
        CoreTest::SceneObjectGraph stool
            = CoreTest::addSphereGraph(author, QStringLiteral("Stool"));
        ASSERT_NE(stool.graph, nullptr);
        CoreTest::addPlainMaterial(stool);
        const QList<LTOVNodes::OVNode *> paints
            = LTOVNodes::GraphUtils::getMaterialList(stool.graph);
        // With exactly one material in the graph, the first entry must be the one added above, and
        // the rename hits the right node.
        ASSERT_EQ(paints.size(), 1);
        LTNodes::Node *paint = paints.first();
        paint->setName(QStringLiteral("OldPaint"));
        std::unique_ptr<QDomDocument> document(
            author.tracer()->graph()->store({stool.graph}, false, false, false));
        // The braces are needed: with parentheses, the line would declare a function taking a
        // function that returns QString, not a variable.
        LTTemplate templ {QString()};
        templ.setUuid(QLatin1String(StoolUuid));
        templ.setName(QStringLiteral("Stool"));
        templ.setType(QStringLiteral("Furniture"));
        QDomElement root = document->documentElement();
        // The record goes into the root element that already holds the stored graph, so one file
        // carries both the nodes and the uuid, name and type.
        templ.store(*document, root, 0);
        writeFile(true, QLatin1String(StoolUuid), document->toByteArray(4));
    }

    // The graph gets the template's name and the material node a different one. Finding paintName
    // in an object thus proves that the template's content was put in. No core is needed, as a
    // scratch graph is enough to store from.
    void writeMaterial(const QString &uuid, const QString &name, const QString &paintName,
        const QString &tags, const VAZevir::Color &color)
    {
        LTOVNodes::OVNodeGraph scratch(nullptr, nullptr);
        LTNodes::NodeGraph *graph = scratch.addSubGraph(-1);
        graph->setName(name);
        LTNodes::Node *paint = addNamed(graph, QStringLiteral("material.material"), paintName);
        // The transparency colour is written as black, so "Wood" arrives with colour (0,1,0) and
        // filter (0,0,0). A filter of (0,1,0) later means that a colour word has worked on it.
        setColors(paint, color, Black);
        std::unique_ptr<QDomDocument> document(scratch.store({graph}, false, false, false));
        LTTemplate record {QString()};
        record.setUuid(uuid);
        record.setName(name);
        record.setTags(tags);
        QDomElement root = document->documentElement();
        record.store(*document, root, 0);
        writeFile(false, uuid, document->toByteArray(4));
    }

    // Tests compare the result with the template pointer kept in a material record, so they count
    // on repeated lookups giving the same object.
    LTTemplate *material(const char *uuid) const
    {
        return store->getMaterialTemplateFromUuid(QLatin1String(uuid));
    }

    // A numbered noun of the instance whose template is a template of that uuid.
    OVNLPNoun *addNoun(const QString &uuid, const QString &name = QStringLiteral("Stool"))
    {
        auto *noun = new OVNLPNoun(instance.get());
        // This record holds just a uuid and a name, no graph. The object's content has to come
        // from the store by uuid, so an unknown uuid gives a noun that cannot get an object.
        m_nounTemplates.emplace_back(new LTTemplate(QString()));
        m_nounTemplates.back()->setUuid(uuid);
        m_nounTemplates.back()->setName(name);
        noun->setNounTemplate(m_nounTemplates.back().get());
        // Passing true numbers the noun. The test of noun copies depends on that when it expects
        // the copy's id to follow the id of the noun added last.
        instance->addNoun(noun, true);
        return noun;
    }

    // The stool object of a noun, with its dispatcher and old material.
    LTNGObject *stoolOf(OVNLPNoun *noun)
    {
        // Makes the object but applies no materials, so tests start with "OldPaint" at "mat1".
        // Callers must check for null themselves, since the EXPECT below does not stop them.
        LTNGObject *object
            = parser->addTemplateObject(instance.get(), noun, QStringLiteral("stool"));
        EXPECT_NE(object, nullptr);
        return object;
    }

    // Searches by node type, not by node name, and takes the first hit. Null for an object without
    // dispatcher is acceptable to linkedName, which then gives an empty name.
    static LTNodes::Node *dispatcherOf(LTNGObject *object)
    {
        QList<LTNodes::Node *> found;
        object->nodeGraph()->findNode(QStringLiteral("matdispatcher"), &found, false);
        return found.isEmpty() ? nullptr : found.first();
    }

    LTOVNodes::OVNodeGraph *root() const { return core->tracer()->graph(); }

    // The settings and storage sandboxes are members, so they are in place before SetUp makes a
    // core and still there after TearDown has released it.
    CoreTest::SettingsSandbox settings;
    std::unique_ptr<OVCore> core;
    std::unique_ptr<OVTemplateContainer> store;
    std::unique_ptr<OVNLP> parser;
    std::unique_ptr<OVNLPInstance> instance;
    LTAdjective red;

private:
    CoreTest::StorageSandbox m_storage;
    // Nouns keep plain pointers to these templates. Holding them through unique_ptr keeps their
    // addresses valid when the vector grows, and as members they outlast the instance, which
    // TearDown releases first.
    std::vector<std::unique_ptr<LTTemplate>> m_nounTemplates;
};

// Covers writing, folder names and loading on their own. If this test fails, look at the fixture
// first, since the other tests build on these templates.
TEST_F(NLPNounMaterials, StoreHoldsTheFixtureTemplates)
{
    ASSERT_NE(material(WoodUuid), nullptr);
    ASSERT_NE(material(DefaultUuid), nullptr);
    EXPECT_EQ(material(WoodUuid)->name(), QStringLiteral("Wood"));
    ASSERT_NE(store->getObjectTemplateFromUuid(QLatin1String(StoolUuid)), nullptr);
}

// "Default" is never applied; its colour word goes to "main color" when there is such a node,
// else to the first material with the material node. "Wood" is applied first, then the colour
// word lands on the new material.
TEST_F(NLPNounMaterials, DefaultCarriesOnlyItsColourWoodComesBeforeTheColour)
{
    struct Case
    {
        const char *name;
        const char *materialUuid;
        bool mainColorNode;
        // Two separate expectations: linkedAfter names the node that feeds "mat1" afterwards,
        // coloured the node that the colour word must have reached.
        const char *linkedAfter;
        const char *coloured;
    };
    // The second case tells the two apart: the added "main color" node is not wired to the
    // dispatcher, so the link stays with "OldPaint" while the colour word goes to the unlinked
    // node.
    const Case cases[] = {
        {"default without main color", DefaultUuid, false, "OldPaint", "OldPaint"},
        {"default with main color", DefaultUuid, true, "OldPaint", "main color"},
        {"wood", WoodUuid, false, "WoodPaint", "WoodPaint"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVNLPNoun *noun = addNoun(QLatin1String(StoolUuid));
        LTNGObject *object = stoolOf(noun);
        ASSERT_NE(object, nullptr);
        LTNodes::Node *oldPaint
            = CoreTest::findNamedNode(object->nodeGraph(), QStringLiteral("OldPaint"));
        // Colour red with a black filter makes the colour word visible: if it lands here, the
        // filter turns from (0,0,0) to (1,0,0).
        setColors(oldPaint, Red, Black);
        LTNodes::Node *mainColor = nullptr;
        if (c.mainColorNode) {
            mainColor = addNamed(object->nodeGraph(), QStringLiteral("material.material"),
                QStringLiteral("main color"));
            setColors(mainColor, Blue, Black);
        }
        // The second argument is the colour word that goes with this material. Other tests pass
        // null there for a material without one.
        noun->addMaterial(new OVNLPMaterial(material(c.materialUuid)), &red);

        instance->applyNounMaterialsToObject(noun, object, false);

        LTNodes::Node *dispatcher = dispatcherOf(object);
        ASSERT_NE(dispatcher, nullptr);
        EXPECT_EQ(linkedName(dispatcher, QStringLiteral("mat1")), QLatin1String(c.linkedAfter));
        // A colour word copies the node's colour to its transparency colour; only the coloured
        // node has it.
        LTNodes::Node *coloured
            = CoreTest::findNamedNode(object->nodeGraph(), QLatin1String(c.coloured));
        ASSERT_NE(coloured, nullptr);
        // Both checks are needed: a filter that is no longer black shows that the node was
        // reached, and equality with its own "color" shows what was copied.
        EXPECT_FALSE(sameColor(filterColor(coloured), Black));
        EXPECT_TRUE(sameColor(filterColor(coloured),
            coloured->paramContainer()->getColorParam(QStringLiteral("color"))));
        // With a "main color" node present, the old material must not get the colour word as well.
        if (mainColor) {
            EXPECT_TRUE(sameColor(filterColor(oldPaint), Black));
        }
        // The material node of "Default" must not even exist in the object; an unlinked copy of it
        // would fail here too.
        EXPECT_EQ(
            CoreTest::findNamedNode(object->nodeGraph(), QStringLiteral("NeutralPaint")), nullptr);
    }
}

TEST_F(NLPNounMaterials, IdentifierIsUuidThenSortedAdjectivesThenDefault)
{
    LTAdjective shiny;
    shiny.setName(QStringLiteral("Shiny"));
    LTAdjective old;
    old.setName(QStringLiteral("old"));
    LTAdjective redUpper;
    redUpper.setName(QStringLiteral("Red"));
    OVNLPMaterial record(material(WoodUuid));
    EXPECT_EQ(record.identifier(), QLatin1String(WoodUuid));
    record.addAdjective(&shiny);
    record.addAdjective(&old);
    record.addDefaultAdjective(&redUpper);
    // Added as "Shiny" then "old", the adjectives come out in lower case, sorted and joined by ';'
    // as "old;shiny". The default adjective "Red" follows as "red" with no separator. Sorting by
    // the raw characters would have put the capital S first.
    EXPECT_EQ(record.identifier(), QLatin1String(WoodUuid) + QStringLiteral("old;shinyred"));
}

TEST_F(NLPNounMaterials, NounCopyIsNumberedWithItsOwnObjectCarryingTheMaterial)
{
    OVNLPNoun *source = addNoun(QLatin1String(StoolUuid));
    LTNGObject *sourceObject = stoolOf(source);
    ASSERT_NE(sourceObject, nullptr);
    LTAdjective shiny;
    shiny.setName(QStringLiteral("shiny"));
    auto *wood = new OVNLPMaterial(material(WoodUuid));
    wood->addAdjective(&shiny);
    wood->addDefaultAdjective(&red);
    // Added after the source's object was made and never applied to it, so the source object keeps
    // "OldPaint" for the comparison at the end.
    source->addMaterial(wood, nullptr);
    source->setStartPos(2);
    source->setEndPos(3);
    source->facingNounId = 7;
    source->lookingAtNounId = 8;
    source->flags.insert(QStringLiteral("Incremental Object"), 1);
    // This later noun serves two checks: the copy must be numbered after it, not after the source,
    // and the copied relation must point to this same noun.
    OVNLPNoun *other = addNoun(QLatin1String(StoolUuid));
    source->relationNoun = other;

    OVNLPNoun *copy = instance->createNounCopy(source);

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(instance->nouns().last(), copy);
    EXPECT_EQ(copy->id(), other->id() + 1);
    EXPECT_TRUE(copy->isNounCopy());
    EXPECT_EQ(copy->nounTemplate(), source->nounTemplate());
    EXPECT_EQ(copy->startPos(), 2);
    EXPECT_EQ(copy->endPos(), 3);
    EXPECT_EQ(copy->facingNounId, 7);
    EXPECT_EQ(copy->lookingAtNounId, 8);
    EXPECT_EQ(copy->flags, source->flags);
    EXPECT_EQ(copy->relationNoun, other);
    // Its own record of the same template and shaping adjectives, without the default one.
    ASSERT_EQ(copy->materials().size(), 1);
    // The records are the keys of the map, so the key of its single entry is the copy's own
    // record.
    OVNLPMaterial *copied = copy->materials().firstKey();
    EXPECT_NE(copied, wood);
    EXPECT_EQ(copied->materialTemplate(), material(WoodUuid));
    // Compares pointers: the record is new, but the adjectives in it are shared with the source's
    // record and not cloned.
    EXPECT_EQ(copied->adjectives(), (QList<LTAdjective *> {&shiny}));
    EXPECT_TRUE(copied->defaultAdjectives().isEmpty());
    // Its own object, carrying the source's material.
    ASSERT_EQ(copy->nounObjects().size(), 1);
    LTNGObject *object = copy->nounObject();
    EXPECT_NE(object, sourceObject);
    EXPECT_EQ(source->nounObjects(), (QList<LTNGObject *> {sourceObject}));
    EXPECT_EQ(
        linkedName(dispatcherOf(object), QStringLiteral("mat1")), QStringLiteral("WoodPaint"));
    // Copying must leave the source's object as it was; the material goes on the new object alone.
    EXPECT_EQ(
        linkedName(dispatcherOf(sourceObject), QStringLiteral("mat1")), QStringLiteral("OldPaint"));
    EXPECT_EQ(object->localTransform(), object->lastNode());
}

// A template that yields no object: the copy is still made and returned, without object; one
// more object cannot be made.
TEST_F(NLPNounMaterials, CopiesWithoutObjectFromTheTemplate)
{
    // The material exists but the object template does not, so the missing object is the sole
    // reason for what follows.
    OVNLPNoun *source = addNoun(QLatin1String(MissingUuid));
    source->addMaterial(new OVNLPMaterial(material(WoodUuid)), nullptr);
    const int objects = core->objectList().size();

    OVNLPNoun *copy = instance->createNounCopy(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(instance->nouns().contains(copy));
    EXPECT_TRUE(copy->isNounCopy());
    EXPECT_TRUE(copy->nounObjects().isEmpty());
    EXPECT_EQ(copy->materials().size(), 1);

    // The result is an index into the noun's objects, with -1 when no object could be made. The
    // noun's list and the core's object count must then stay unchanged.
    EXPECT_EQ(instance->createObjectCopy(source), -1);
    EXPECT_TRUE(source->nounObjects().isEmpty());
    EXPECT_EQ(core->objectList().size(), objects);
}

TEST_F(NLPNounMaterials, ObjectCopyAddsOneMoreObjectWithTheMaterial)
{
    OVNLPNoun *noun = addNoun(QLatin1String(StoolUuid));
    LTNGObject *first = stoolOf(noun);
    ASSERT_NE(first, nullptr);
    noun->addMaterial(new OVNLPMaterial(material(WoodUuid)), nullptr);

    // The new object goes to the end of the noun's list. With the first at index 0, the returned
    // index is 1, and the list then holds two.
    const int index = instance->createObjectCopy(noun);

    ASSERT_EQ(index, 1);
    ASSERT_EQ(noun->nounObjects().size(), 2);
    LTNGObject *second = noun->nounObjects().at(1);
    EXPECT_NE(second, first);
    EXPECT_EQ(
        linkedName(dispatcherOf(second), QStringLiteral("mat1")), QStringLiteral("WoodPaint"));
}

// A builder component "seat;main" whose only child object is its material graph, wired into the
// component's dispatcher.
struct Component
{
    // Both pointers refer to nodes inside the parent graph passed to addComponent; the struct owns
    // nothing.
    LTNodes::NodeGraph *graph = nullptr;
    LTNodes::Node *dispatcher = nullptr;
};

Component addComponent(LTNodes::NodeGraph *parent)
{
    Component component;
    component.graph = parent->addSubGraph(-1);
    component.graph->setName(QStringLiteral("seat;main"));
    component.dispatcher
        = addNamed(component.graph, QStringLiteral("matdispatcher"), QStringLiteral("dispatcher"));
    LTNodes::NodeGraph *materialGraph = component.graph->addSubGraph(-1);
    materialGraph->setName(QStringLiteral("OldMaterial"));
    LTNodes::Node *paint
        = addNamed(materialGraph, QStringLiteral("material.material"), QStringLiteral("OldPaint"));
    // The link runs from a node inside the material graph straight to the dispatcher one level up,
    // so linkedName reports "OldPaint". A result of 0 means that the connection was made.
    EXPECT_EQ(
        paint->connect(QStringLiteral("out"), component.dispatcher, QStringLiteral("mat1")), 0);
    return component;
}

TEST_F(NLPNounMaterials, BuilderComponentKeepsItsMaterialWithoutTheTemplate)
{
    struct Case
    {
        const char *uuid;
        const char *linked;
    };
    const Case cases[] = {{MissingUuid, "OldPaint"}, {WoodUuid, "WoodPaint"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uuid);
        Component component = addComponent(root());
        // The component was added directly to the scene graph, so the core has to catch up before
        // it can find an object for that node.
        core->updateAfterChangingGraph(nullptr);
        LTNGObject *object = core->findObjectOfNode(component.graph);
        ASSERT_NE(object, nullptr);
        // The dispatcher is a plain node and does not count as a child object. The single child is
        // the material graph, the one to be replaced.
        ASSERT_EQ(object->getChildObjectList(false).size(), 1);

        instance->replaceBuilderMaterial(object, QLatin1String(c.uuid));

        EXPECT_EQ(
            linkedName(component.dispatcher, QStringLiteral("mat1")), QLatin1String(c.linked));
        const bool replaced = QLatin1String(c.uuid) == QLatin1String(WoodUuid);
        // The old material must be gone exactly when the new one is in. With the missing template
        // it has to survive, or the component would be left without material.
        EXPECT_EQ(CoreTest::findNamedNode(component.graph, QStringLiteral("OldPaint")) == nullptr,
            replaced);
    }
}

// Through the noun: an object whose child "Seat;MAIN" is a component gets the material there.
TEST_F(NLPNounMaterials, MainComponentOfABuilderObjectGetsTheMaterial)
{
    LTNodes::NodeGraph *chair = root()->addSubGraph(-1);
    chair->setName(QStringLiteral("Chair"));
    Component component = addComponent(chair);
    // Renamed to mixed case to show that the main component is recognised whatever the case of its
    // name.
    component.graph->setName(QStringLiteral("Seat;MAIN"));
    core->updateAfterChangingGraph(nullptr);
    LTNGObject *object = core->findObjectOfNode(chair);
    ASSERT_NE(object, nullptr);
    OVNLPNoun *noun = addNoun(QLatin1String(StoolUuid));
    noun->addMaterial(new OVNLPMaterial(material(WoodUuid)), nullptr);

    instance->applyNounMaterialsToObject(noun, object, false);

    EXPECT_EQ(
        linkedName(component.dispatcher, QStringLiteral("mat1")), QStringLiteral("WoodPaint"));
}

TEST_F(NLPNounMaterials, DispatcherInputKeepsItsLinksWithoutTheTemplate)
{
    struct Case
    {
        const char *uuid;
        const char *linked;
    };
    // The new material graph feeds the input through its last node.
    const Case cases[] = {{MissingUuid, "OldPaint"}, {WoodUuid, "WoodPaint"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uuid);
        OVNLPNoun *noun = addNoun(QLatin1String(StoolUuid));
        LTNGObject *object = stoolOf(noun);
        ASSERT_NE(object, nullptr);

        // The index counts from 0 while the input names count from 1, so index 0 is the input
        // "mat1".
        instance->changeMaterialForComponentAtIndex(object, QLatin1String(c.uuid), 0);

        EXPECT_EQ(
            linkedName(dispatcherOf(object), QStringLiteral("mat1")), QLatin1String(c.linked));
        // The old material stays in the object either way.
        EXPECT_NE(
            CoreTest::findNamedNode(object->nodeGraph(), QStringLiteral("OldPaint")), nullptr);
    }
}

// A builder object without a default area alias gets nothing of the material, but its colour
// word still goes to the first material.
TEST_F(NLPNounMaterials, BuilderObjectWithoutAliasGetsOnlyTheColour)
{
    OVNLPNoun *noun = addNoun(QLatin1String(StoolUuid));
    LTNGObject *object = stoolOf(noun);
    ASSERT_NE(object, nullptr);
    // The presence of this entry makes the object a builder object; the value is arbitrary. No
    // area alias is added, and that is the case under test.
    object->nodeGraph()->graphAuxData().insert(QStringLiteral("builderUuid"), QStringLiteral("b"));
    LTNodes::Node *oldPaint
        = CoreTest::findNamedNode(object->nodeGraph(), QStringLiteral("OldPaint"));
    setColors(oldPaint, Red, Black);
    noun->addMaterial(new OVNLPMaterial(material(WoodUuid)), &red);

    instance->applyNounMaterialsToObject(noun, object, false);

    EXPECT_EQ(linkedName(dispatcherOf(object), QStringLiteral("mat1")), QStringLiteral("OldPaint"));
    // The template must not be inserted at all, which is stricter than leaving it unlinked.
    EXPECT_EQ(CoreTest::findNamedNode(object->nodeGraph(), QStringLiteral("WoodPaint")), nullptr);
    EXPECT_TRUE(sameColor(filterColor(oldPaint), Red));
}

TEST_F(NLPNounMaterials, MaterialForTagNamesTheFittingTemplateOrNothing)
{
    // The tags of "Wood" are "wooden,timber", so this matches the second entry of the list. The
    // answer is the template's name, not its uuid, and an empty text when no template fits.
    EXPECT_EQ(instance->extension_materialForTag("timber"), "Wood");
    EXPECT_EQ(instance->extension_materialForTag("glass"), "");
}

} // namespace

namespace {

// A builder object takes the material at the dispatcher input of the first area containing its
// default alias; without such an area at the input after the last one.
TEST_F(NLPNounMaterials, BuilderAliasChoosesTheDispatcherInput)
{
    struct Case
    {
        const char *alias;
        const char *input;
    };
    // The areas "frame", "seat cushion" and "legs" belong to "mat1" to "mat3". The alias "seat" is
    // contained in the second, hence "mat2". "back" is in none of them, so the material goes to
    // input 3 + 1, "mat4".
    const Case cases[] = {{"seat", "mat2"}, {"back", "mat4"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.alias);
        OVNLPNoun *noun = addNoun(QLatin1String(StoolUuid));
        LTNGObject *object = stoolOf(noun);
        ASSERT_NE(object, nullptr);
        LTNodes::Node *dispatcher = dispatcherOf(object);
        ASSERT_NE(dispatcher, nullptr);
        // Raises the number of inputs to four, so that the input after the third area exists for
        // the "back" case.
        dispatcher->paramContainer()->setIntParam(QStringLiteral("matCount"), 4);
        ASSERT_NE(dispatcher->getTerminal(QStringLiteral("mat4")), nullptr);
        // Must be a reference: entries inserted into a copy of the map would not reach the
        // object's graph.
        QMap<QString, QVariant> &aux = object->nodeGraph()->graphAuxData();
        aux.insert(QStringLiteral("builderUuid"), QStringLiteral("builder"));
        aux.insert(QStringLiteral("builderAreaAliasDefault"), QLatin1String(c.alias));
        aux.insert(QStringLiteral("builderMaterialAreas"),
            QStringList {
                QStringLiteral("frame"), QStringLiteral("seat cushion"), QStringLiteral("legs")});
        noun->addMaterial(new OVNLPMaterial(material(WoodUuid)), nullptr);

        instance->applyNounMaterialsToObject(noun, object, false);

        EXPECT_EQ(linkedName(dispatcher, QLatin1String(c.input)), QStringLiteral("WoodPaint"));
        // Holds for both aliases: the input of an area that was not chosen keeps its material.
        EXPECT_EQ(linkedName(dispatcher, QStringLiteral("mat1")), QStringLiteral("OldPaint"));
    }
}

// With references, the materials of a referring noun go on too, except those of an "of" noun.
TEST_F(NLPNounMaterials, ReferringNounsHandOnTheirMaterialsExceptOfNouns)
{
    struct Case
    {
        bool ofNoun;
        const char *linked;
    };
    const Case cases[] = {{false, "WoodPaint"}, {true, "OldPaint"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ofNoun);
        OVNLPNoun *noun = addNoun(QLatin1String(StoolUuid));
        LTNGObject *object = stoolOf(noun);
        ASSERT_NE(object, nullptr);
        OVNLPNoun *referring = addNoun(QLatin1String(StoolUuid));
        // The material is on the referring noun alone. Any change to the object of the other noun
        // must therefore have come through the reference.
        referring->addMaterial(new OVNLPMaterial(material(WoodUuid)), nullptr);
        if (c.ofNoun)
            referring->flags.insert(QStringLiteral("Of Noun"), 0);
        // Called on the noun that is referred to, with the referring noun as argument. Swapped,
        // the object's noun would not know of the material.
        noun->addReferencedFrom(referring);

        // Control run without references, which must leave the object alone. It has to come first,
        // because the run with references may already have linked "WoodPaint".
        instance->applyNounMaterialsToObject(noun, object, false);
        EXPECT_EQ(
            linkedName(dispatcherOf(object), QStringLiteral("mat1")), QStringLiteral("OldPaint"));
        instance->applyNounMaterialsToObject(noun, object, true);
        EXPECT_EQ(
            linkedName(dispatcherOf(object), QStringLiteral("mat1")), QLatin1String(c.linked));
    }
}

} // namespace
