// Whole parses that make, configure and change scene objects on a hosted application core: the
// store read from a temporary storage folder with a chair ("small", "tall", alternative "seat"),
// a table and the material "Default" with its colours; the objects made, named, placed, scaled
// and coloured; a noun whose object cannot be made; and an incremental line that changes an
// object the camera sees.

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovnlp.h"
#include "ovnlpdebug.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlpstatus.h"
#include "ovtemplatecontainer.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "ltu_color.h"
#include "ltu_params_base.h"
#include "ltu_params_numgroup.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

const char *const ChairUuid = "{0c1d2e3f-4a5b-4c6d-8e7f-901a2b3c4d5e}";
const char *const TableUuid = "{1d2e3f4a-5b6c-4d7e-8f90-a1b2c3d4e5f6}";
// Template for the one test that deletes the file after the store has loaded it; the other tests
// don't use it.
const char *const CrateUuid = "{2e3f4a5b-6c7d-4e8f-9a0b-b2c3d4e5f6a7}";
const char *const DefaultUuid = "{618c2bea-b162-4cef-8bf0-e011cd02b565}";

const VAZevir::Color Red(1.0f, 0.0f, 0.0f, 1.0f);
const VAZevir::Color Blue(0.0f, 0.0f, 1.0f, 1.0f);
// Colour written into the object templates, so a made object that still shows grey was not reached
// by a colour word.
const VAZevir::Color Grey(0.5f, 0.5f, 0.5f, 1.0f);

bool sameColor(const VAZevir::Color &a, const VAZevir::Color &b)
{
    return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f
        && std::abs(a.b - b.b) < 1e-5f;
}

// Reads one element of a grouped parameter, with index 0, 1 and 2 for x, y and z. The node must
// not be null.
float component(LTNodes::Node *node, const char *name, int index)
{
    return node->paramContainer()->getFloatParam(QLatin1String(name), index);
}

void setVector(LTNodes::Node *node, const char *name, float x, float y, float z)
{
    const float values[3] = {x, y, z};
    node->paramContainer()->setFloatGroupParam(QLatin1String(name), values);
}

// A parameter attribute of adjective with its own index that sets the parameter offered as
// parameterName on the node named nodeName (empty: the node the adjective is applied to) to the
// value of value, which the adjective takes over.
void addParameterAttribute(LTAdjective *adjective, const QString &nodeName,
    const QString &parameterName, VAZevir::Parameter *value)
{
    // The attribute and its value are stored separately and tied by a fresh uuid: the attribute
    // carries it, and the value is filed under it. Both calls at the end need the same uuid, or
    // the attribute would have no value.
    LTAttribute attribute(LTAttribute::NodeParameter);
    const QString uuid = QUuid::createUuid().toString();
    attribute.setValue(QStringLiteral("uuid"), uuid);
    // Counts from 1: an adjective without attributes gives 0 + 1 = 1 for its first.
    attribute.setValue(QStringLiteral("index"), adjective->attributesMap().size() + 1);
    attribute.setValue(QStringLiteral("nodeName"), nodeName);
    attribute.setValue(QStringLiteral("parameterName"), parameterName);
    attribute.setValue(QStringLiteral("isDynamic"), false);
    adjective->setAttribute(attribute);
    adjective->setAttributeParameter(uuid, value);
}

// The text a parameter offers to adjectives (its interface text without ':').
QString offeredName(const VAZevir::Parameter *parameter)
{
    // Works on a copy of the text because remove() changes the string in place. A parameter with
    // the text "Value:" is offered as "Value".
    return QString(parameter->text()).remove(QLatin1Char(':'));
}

// Fixture for whole parses. Object and material templates are written to disk by throwaway graphs
// and read back by the hosted core, and the adjectives are then added to the loaded templates in
// memory. They are not in the files, so loading the templates again would not bring them back.
class NLPObjects : public ::testing::Test
{
protected:
    // Files first, then core and loading, then adjectives: addAdjectives looks up the loaded
    // templates and uses names that writeObjectTemplate recorded.
    void SetUp() override
    {
        CoreTest::registerNodeTypes();
        ASSERT_TRUE(m_storage.isValid());
        writeObjectTemplate(
            QLatin1String(ChairUuid), QStringLiteral("chair"), QStringLiteral("seat"));
        writeObjectTemplate(QLatin1String(TableUuid), QStringLiteral("table"), QString());
        writeObjectTemplate(QLatin1String(CrateUuid), QStringLiteral("crate"), QString());
        writeDefaultMaterial();

        core = std::make_unique<OVCore>(&host);
        // With a host, the core supplies the template container itself. The fixture just borrows
        // the pointer and must not use it once the core is gone.
        store = core->templateContainer();
        ASSERT_NE(store, nullptr);
        store->loadObjectTemplates();
        store->loadMaterialTemplates();
        parser = std::make_unique<OVNLP>(core.get());
        addAdjectives();
    }

    // The parser was built on the core and goes first. Tests hold their parse results in local
    // variables, so those have ended by now.
    void TearDown() override
    {
        parser.reset();
        core.reset();
    }

    // Gives the full file path, which is also how a test finds the file it wants to delete.
    QString path(bool objects, const QString &uuid) const
    {
        return m_storage.path()
            + (objects ? QStringLiteral("/templates/objects_v2/")
                       : QStringLiteral("/templates/materials_v2/"))
            + uuid;
    }

    void writeFile(const QString &file, const QByteArray &data)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(data);
    }

    // A sphere feeding a transform through a dispatcher whose material is named "main color".
    void writeObjectTemplate(const QString &uuid, const QString &name, const QString &alternatives)
    {
        // A separate core without host, gone when this method returns, so the objects built here
        // never show up in the object counts of the tests.
        OVCore author(nullptr);
        CoreTest::SceneObjectGraph object = CoreTest::addSphereGraph(author, name);
        ASSERT_NE(object.graph, nullptr);
        CoreTest::addPlainMaterial(object);
        const QList<LTOVNodes::OVNode *> materials
            = LTOVNodes::GraphUtils::getMaterialList(object.graph);
        ASSERT_EQ(materials.size(), 1);
        // The fixed name lets mainColor find the node again in any made object.
        materials.first()->setName(QStringLiteral("main color"));
        materials.first()->paramContainer()->setColorParam(QStringLiteral("color"), Grey);
        // Recorded anew for each template, so the values from the last one remain. They fit the
        // chair too, because the templates are built by the same steps.
        m_transformName = object.transform->name();
        const VAZevir::Parameter *scale = object.transform->paramContainer()->getParamByName(
            QStringLiteral("scale"), VAZevir::ParamAny);
        ASSERT_NE(scale, nullptr);
        // Adjectives address a parameter by its interface text, not by its internal name "scale",
        // so the text is read from the real parameter instead of being written out here.
        m_scaleName = offeredName(scale);
        const VAZevir::Parameter *color = materials.first()->paramContainer()->getParamByName(
            QStringLiteral("color"), VAZevir::ParamAny);
        ASSERT_NE(color, nullptr);
        m_colorName = offeredName(color);
        std::unique_ptr<QDomDocument> document(
            author.tracer()->graph()->store({object.graph}, false, false, false));
        LTTemplate templ {QString()};
        templ.setUuid(uuid);
        templ.setName(name);
        // Further nouns for the same template: with "seat" here, the text "a seat" makes an object
        // that is still named "chair". An empty text adds none.
        templ.setAlternativeNames(alternatives);
        QDomElement root = document->documentElement();
        templ.store(*document, root, 0);
        writeFile(path(true, uuid), document->toByteArray(4));
    }

    void writeDefaultMaterial()
    {
        LTOVNodes::OVNodeGraph scratch(nullptr, nullptr);
        LTNodes::NodeGraph *graph = scratch.addSubGraph(-1);
        graph->setName(QStringLiteral("Default"));
        // The node stays unnamed, since no test looks for it. "Default" is here for the colour
        // words added to it later.
        ASSERT_NE(graph->addNode(QStringLiteral("material.material"), -1), nullptr);
        std::unique_ptr<QDomDocument> document(scratch.store({graph}, false, false, false));
        LTTemplate record {QString()};
        record.setUuid(QLatin1String(DefaultUuid));
        record.setName(QStringLiteral("Default"));
        QDomElement root = document->documentElement();
        record.store(*document, root, 0);
        writeFile(path(false, QLatin1String(DefaultUuid)), document->toByteArray(4));
    }

    // The chair's "small" (scale 0.7) and "tall" (scale z 1.5), and the colours of "Default".
    void addAdjectives()
    {
        LTTemplate *chair = store->getObjectTemplateFromUuid(QLatin1String(ChairUuid));
        LTTemplate *defaultMaterial
            = store->getMaterialTemplateFromUuid(QLatin1String(DefaultUuid));
        ASSERT_NE(chair, nullptr);
        ASSERT_NE(defaultMaterial, nullptr);
        // Values are copies of a transform's own scale parameter.
        LTOVNodes::OVNodeGraph scratch(nullptr, nullptr);
        // Supplies a genuine scale parameter to copy from. It lives in a scratch graph that ends
        // with this method, so the adjectives have to get clones and not the sample itself.
        LTNodes::Node *transform
            = scratch.addSubGraph(-1)->addNode(QStringLiteral("geometry.afftrans"), -1);
        ASSERT_NE(transform, nullptr);
        const VAZevir::Parameter *sample = transform->paramContainer()->getParamByName(
            QStringLiteral("scale"), VAZevir::ParamAny);
        ASSERT_NE(sample, nullptr);
        // Makes a new clone per call, as the adjective takes over the value it is given; two
        // adjectives must not share one.
        auto scale = [sample](float x, float y, float z) {
            VAZevir::Parameter *value = sample->clone(nullptr, nullptr, false);
            VAZevir::NumGroupParameter<float> *group = *value;
            const float values[3] = {x, y, z};
            // The conversion yields null if the parameter is not a group of floats. The clone then
            // goes out with the sample's own values, and the scale checks of the tests would fail.
            if (group)
                group->setValues(values, 3, true);
            return value;
        };
        LTAdjective *small = chair->addAdjective();
        small->setName(QStringLiteral("small"));
        // Names the transform explicitly, because an adjective of the chair has to find one
        // particular node within the object's graph.
        addParameterAttribute(small, m_transformName, m_scaleName, scale(0.7f, 0.7f, 0.7f));
        LTAdjective *tall = chair->addAdjective();
        tall->setName(QStringLiteral("tall"));
        // Changes z alone. The x value of 1.0 lets a test tell "tall" from a uniform scale.
        addParameterAttribute(tall, m_transformName, m_scaleName, scale(1.0f, 1.0f, 1.5f));
        for (const auto &colour : {std::make_pair("red", Red), std::make_pair("blue", Blue)}) {
            LTAdjective *adjective = defaultMaterial->addAdjective();
            adjective->setName(QLatin1String(colour.first));
            adjective->setGroupName(QStringLiteral("color"));
            // The empty node name makes the colour act on whichever node the word is applied to,
            // so it can reach the "main color" node of an object made from another template.
            addParameterAttribute(adjective, QString(), m_colorName,
                new VAZevir::ColorParameter(QStringLiteral("value"), QStringLiteral("Value:"),
                    nullptr, nullptr, colour.second, 1));
        }
    }

    // The caller owns the result through the unique_ptr and must let it go before TearDown
    // releases the parser; a local variable in the test does that.
    std::unique_ptr<OVNLPInstance> parse(const QString &text, bool incremental = false)
    {
        return std::unique_ptr<OVNLPInstance>(parser->processText(text, core->nlpExtensionEngine(),
            incremental, OVNLP::PlainText, nullptr, 0, QString()));
    }

    // The objects the parse made, in noun order.
    static QList<LTNGObject *> madeObjects(OVNLPInstance *instance)
    {
        QList<LTNGObject *> objects;
        for (OVNLPNoun *noun : instance->nouns()) {
            // Leaves out nouns that refer back to an earlier one. In "a chair. the chair is blue."
            // the second noun refers to the first, so the chair is listed once.
            if (!noun->isReferenceTo())
                objects += noun->ownNounObjects();
        }
        return objects;
    }

    VAZevir::Color mainColor(LTNGObject *object)
    {
        LTNodes::Node *node
            = CoreTest::findNamedNode(object->nodeGraph(), QStringLiteral("main color"));
        EXPECT_NE(node, nullptr);
        // Without the node the channels are -1, which equals none of the expected colours, so a
        // comparison fails as well instead of crashing on null.
        return node ? node->paramContainer()->getColorParam(QStringLiteral("color"))
                    : VAZevir::Color(-1.0f, -1.0f, -1.0f, 1.0f);
    }

    // Finds the scaled node by the name recorded when the template was written. This is not the
    // object's last node, which carries the position.
    LTNodes::Node *transformOf(LTNGObject *object)
    {
        LTNodes::Node *node = CoreTest::findNamedNode(object->nodeGraph(), m_transformName);
        EXPECT_NE(node, nullptr);
        return node;
    }

    CoreTest::SettingsSandbox settings;
    // Declared before the core that points to it, so it would outlive the core even without the
    // explicit release in TearDown.
    CoreTest::FakeCoreHost host;
    std::unique_ptr<OVCore> core;
    OVTemplateContainer *store = nullptr;
    std::unique_ptr<OVNLP> parser;

private:
    CoreTest::StorageSandbox m_storage;
    QString m_transformName;
    QString m_scaleName;
    QString m_colorName;
};

TEST_F(NLPObjects, TextsMakeNamedPlacedAndColouredObjects)
{
    struct Case
    {
        const char *text;
        QStringList names;
        float position[3];
        // Expected x scale; scaleZ is the expected z scale. The y value is not checked.
        float scale;
        float scaleZ;
        VAZevir::Color color;
        // True demands that the object is marked for an update; false means that the mark is not
        // checked, not that it must be absent.
        bool needsUpdate;
    };
    // The rows cover one word or form each. "3 chairs" gives numbered names and leaves the three
    // at the origin, while a single chair has no number. "a small chair" expects 0.7 on both x and
    // z.
    const Case cases[] = {
        {"a red chair", {QStringLiteral("chair")}, {0, 0, 0}, 1.0f, 1.0f, Red, false},
        {"3 chairs",
            {QStringLiteral("chair 1"), QStringLiteral("chair 2"), QStringLiteral("chair 3")},
            {0, 0, 0}, 1.0f, 1.0f, Grey, false},
        {"a table at 2 0 1", {QStringLiteral("table")}, {2, 0, 1}, 1.0f, 1.0f, Grey, false},
        {"a chair. the chair is blue.", {QStringLiteral("chair")}, {0, 0, 0}, 1.0f, 1.0f, Blue,
            false},
        {"a small chair", {QStringLiteral("chair")}, {0, 0, 0}, 0.7f, 0.7f, Grey, false},
        {"a chair called \"Bob\"", {QStringLiteral("Bob")}, {0, 0, 0}, 1.0f, 1.0f, Grey, true},
        {"a seat", {QStringLiteral("chair")}, {0, 0, 0}, 1.0f, 1.0f, Grey, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The cases share one core and objects of earlier rows may still be there, so the count is
        // compared with its value just before the parse.
        const int before = core->objectList().size();
        const auto instance = parse(QLatin1String(c.text));
        EXPECT_TRUE(instance->errorText().isEmpty()) << qPrintable(instance->errorText().join(' '));
        const QList<LTNGObject *> objects = madeObjects(instance.get());
        QStringList names;
        for (LTNGObject *object : objects)
            names.append(object->name());
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(core->objectList().size(), before + c.names.size());
        for (LTNGObject *object : objects) {
            EXPECT_TRUE(core->objectList().contains(object));
            ASSERT_NE(object->lastNode(), nullptr);
            // The position is read from the last node and the scale below from the template's own
            // transform, so placing and scaling are checked on different nodes.
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(component(object->lastNode(), "position", i), c.position[i], 1e-6f);
            LTNodes::Node *transform = transformOf(object);
            ASSERT_NE(transform, nullptr);
            EXPECT_NEAR(component(transform, "scale", 0), c.scale, 1e-6f);
            EXPECT_NEAR(component(transform, "scale", 2), c.scaleZ, 1e-6f);
            EXPECT_TRUE(sameColor(mainColor(object), c.color));
            if (c.needsUpdate) {
                EXPECT_TRUE(object->needsUpdate());
            }
        }
    }
}

// An unknown word gives no noun, and without a noun there is nothing to fail, hence no error text.
// A known noun whose object can't be made does report one, as the next test shows.
TEST_F(NLPObjects, AnUnknownWordMakesNothingAndReportsNothing)
{
    const int before = core->objectList().size();
    const auto instance = parse(QStringLiteral("a zorblax"));
    EXPECT_TRUE(instance->nouns().isEmpty());
    EXPECT_TRUE(instance->errorText().isEmpty());
    EXPECT_TRUE(instance->responseText().isEmpty());
    EXPECT_EQ(core->objectList().size(), before);
}

TEST_F(NLPObjects, ANounWhoseObjectCannotBeMadeEndsTheParse)
{
    // The store still lists the crate, but its file is gone.
    ASSERT_TRUE(QFile::remove(path(true, QLatin1String(CrateUuid))));
    OVNLPStatus status;
    status.setEmbeddedMode(true);
    // A recognisable text from before the parse: finding it again afterwards shows that a parse
    // that ends early still puts the status back.
    status.updateStatusText(0, QStringLiteral("Before"));
    // The padding is read through a static function and so is not tied to one parse. Comparing it
    // afterwards shows that the early end leaves it as it was.
    const QString padding = OVNLPDebug::padding();
    const int before = core->objectList().size();

    parser->setStatus(&status);
    const auto instance = parse(QStringLiteral("a crate and a table"));

    // Exactly one message: the parse stops at the crate and does not go on to report or make
    // anything for the table.
    EXPECT_EQ(instance->errorText(),
        QStringList {QStringLiteral(
            "<font color='#ff0000'>Error</font>: Could not create object for noun: <i>crate</i>")});
    // Both nouns were recognised before objects were made. The table has no object either,
    // although its template is intact, because the crate comes first and ends the parse.
    ASSERT_EQ(instance->nouns().size(), 2);
    for (OVNLPNoun *noun : instance->nouns())
        EXPECT_TRUE(noun->nounObjects().isEmpty());
    EXPECT_EQ(core->objectList().size(), before);
    EXPECT_EQ(status.statusText(0), QStringLiteral("Before"));
    EXPECT_EQ(OVNLPDebug::padding(), padding);
}

TEST_F(NLPObjects, AnIncrementalAdjectiveChangesTheChairTheCameraSees)
{
    LTOVNodes::OVNode *camera = CoreTest::sceneCamera(*core);
    ASSERT_NE(camera, nullptr);
    // The camera stands at y = -10 and looks at the origin, where a chair without a given place is
    // put, so the chair lies in its line of sight.
    setVector(camera, "position", 0.0f, -10.0f, 0.0f);
    setVector(camera, "looksAt", 0.0f, 0.0f, 0.0f);
    const auto made = parse(QStringLiteral("a chair"));
    ASSERT_TRUE(made->errorText().isEmpty());
    ASSERT_EQ(madeObjects(made.get()).size(), 1);
    LTNGObject *chair = madeObjects(made.get()).first();
    const int before = core->objectList().size();

    // The text has no noun. In incremental mode the adjective has to find its object through the
    // camera, so the noun is taken from what is in view.
    const auto changed = parse(QStringLiteral("tall"), true);
    EXPECT_TRUE(changed->errorText().isEmpty()) << qPrintable(changed->errorText().join(' '));
    ASSERT_EQ(changed->nouns().size(), 1);
    OVNLPNoun *noun = changed->nouns().first();
    EXPECT_TRUE(noun->flags.contains(QStringLiteral("Incremental Object")));
    // Must be the same object, not a new one of the same template; the unchanged object count
    // below confirms it.
    EXPECT_EQ(noun->nounObject(), chair);
    EXPECT_NEAR(component(transformOf(chair), "scale", 2), 1.5f, 1e-6f);
    EXPECT_NEAR(component(transformOf(chair), "scale", 0), 1.0f, 1e-6f);
    EXPECT_EQ(core->objectList().size(), before);
}

TEST_F(NLPObjects, AChairBehindATableIsNoNoun)
{
    LTOVNodes::OVNode *camera = CoreTest::sceneCamera(*core);
    ASSERT_NE(camera, nullptr);
    setVector(camera, "position", 0.0f, -10.0f, 0.0f);
    setVector(camera, "looksAt", 0.0f, 0.0f, 0.0f);
    // The table stands at y = -5, halfway between the camera at -10 and the chair at the origin.
    const auto made = parse(QStringLiteral("a chair. a table at 0 -5 0"));
    ASSERT_TRUE(made->errorText().isEmpty());
    const QList<LTNGObject *> objects = madeObjects(made.get());
    ASSERT_EQ(objects.size(), 2);
    LTNodes::Node *tableTransform = transformOf(objects.at(1));
    ASSERT_NE(tableTransform, nullptr);
    // Enlarged threefold, so that the table hides the chair from the camera. This scales the
    // template's transform and leaves the table's position alone.
    setVector(tableTransform, "scale", 3.0f, 3.0f, 3.0f);

    const auto changed = parse(QStringLiteral("tall"), true);
    ASSERT_EQ(changed->nouns().size(), 1);
    // The objects are in noun order, so index 1 is the table and index 0 the chair. The one noun
    // must be the table in front, not the chair, though "tall" was added to the chair's template.
    EXPECT_EQ(changed->nouns().first()->nounObject(), objects.at(1));
    // The hidden chair keeps z = 1.0; had the adjective reached it, the value would be 1.5.
    EXPECT_NEAR(component(transformOf(objects.at(0)), "scale", 2), 1.0f, 1e-6f);
}

} // namespace
