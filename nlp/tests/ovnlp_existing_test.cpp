// Existing scene objects as nouns: the objects the scene camera sees through the tracer, the
// nouns made of them (builder children included), and the adjective at the start of a text that
// changes one of them.

#include "nlptestcore.h"

#include "ovnlp.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlpvariables.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "lton_graphutils.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <tuple>

#include <gtest/gtest.h>

namespace {

using NlpScene::Part;

// Builds one scene of cubes before each test and checks what the parser makes of it in three steps
// of growing depth. The first test only asks which objects the camera's rays hit, the second turns
// those objects into nouns of a parse instance, and the third then applies the text's leading
// adjective to those nouns, so the nouns have to be there first. The last test sends a text
// through the whole parse and reads the result back from the scene's transform nodes. The tests
// share the fixture's object pointers and its list of transforms, whose order follows the setup.
QStringList objectNames(const QList<LTNGObject *> &objects)
{
    QStringList names;
    for (LTNGObject *object : objects)
        names.append(object->name());
    return names;
}

// The scene camera at (0, -20, 0) looking at the origin, 600 by 400 pixels (65 degrees wide).
// In view: a chair "Bob" at (-2, 0, 0) and a chair at (2, 0, 0) in front of the camera; a table
// at (-4, -10, 0) hiding a chair at (-8, 0, 0) behind it; far outside the image a chair at
// (30, 0, 0); a plain object without template at (-4, 0, 0); an object of a template the store
// does not know at (4, 0, 0); and a builder child at (0, 0, 4), inside an object made from a
// template that builds from a builder document, beside a template-less child at (0, 0, -4) of an
// object whose template does not.
class ExistingObjects : public ::testing::Test
{
protected:
    // Each object is there for one reason to be seen or left out, so moving or resizing one can
    // change what another test expects. Half the image is about 20 * tan(32.5°) = 12.7 wide at the
    // origin's depth, which puts x = 30 outside and the others inside. The ray from the camera to
    // the hidden chair at (-8, 0, 0) passes (-4, -10, 0) halfway, the middle of the table.
    void SetUp() override
    {
        camera = LTOVNodes::GraphUtils::findCamera(&core.scene.root);
        ASSERT_NE(camera, nullptr);
        NlpScene::setVector(camera, "position", 0.0f, -20.0f, 0.0f);
        NlpScene::setVector(camera, "looksAt", 0.0f, 0.0f, 0.0f);
        NlpScene::setVector(camera, "upDirection", 0.0f, 0.0f, 1.0f);
        camera->paramContainer()->setIntParam(QStringLiteral("pixWidth"), 600);
        camera->paramContainer()->setIntParam(QStringLiteral("pixHeight"), 400);

        // Bob and the second chair have to be the first two templated objects: the last test takes
        // their transforms by index 0 and 1.
        bob = addTemplated(-2.0f, 0.0f, 0.0f, 1.0f, templates.chair, QStringLiteral("Bob"));
        secondChair
            = addTemplated(2.0f, 0.0f, 0.0f, 1.0f, templates.chair, QStringLiteral("chair"));
        table = addTemplated(-4.0f, -10.0f, 0.0f, 2.0f, templates.table, QStringLiteral("table"));
        hiddenChair
            = addTemplated(-8.0f, 0.0f, 0.0f, 0.5f, templates.chair, QStringLiteral("hidden"));
        farChair = addTemplated(30.0f, 0.0f, 0.0f, 1.0f, templates.chair, QStringLiteral("far"));
        // Goes through addCube directly, so it gets no template uuid and no entry in the
        // transforms list. It stands in view, so its absence from the results comes from the
        // missing template and not from the camera.
        plain = addCube(-4.0f, 0.0f, 0.0f, 1.0f).object;
        plain->setName(QStringLiteral("plain"));
        unknown = addCube(4.0f, 0.0f, 0.0f, 1.0f).object;
        unknown->setName(QStringLiteral("unknown"));
        // Any uuid that no template of the store carries would do. The camera test still expects
        // this object, while the noun test expects no noun for it.
        unknown->setBasedOnTemplateUuid(QStringLiteral("{00000000-0000-0000-0000-00000000beef}"));

        builderTemplate = core.store.addObjectTemplate(QStringLiteral("shelf"));
        // This flag is the difference between the two children below. Neither has a template of
        // its own, but "Board" sits in an object whose template has the flag and is reported,
        // while "lid" sits in a box without it and is not.
        builderTemplate->setUseInstanceBuilderXML(true);
        LTNGObject *shelf = core.scene.addEmpty();
        shelf->setName(QStringLiteral("shelf"));
        shelf->setBasedOnTemplateUuid(builderTemplate->uuid());
        builderChild = addCube(0.0f, 0.0f, 4.0f, 1.0f, shelf->nodeGraph()).object;
        builderChild->setName(QStringLiteral("Board"));
        LTNGObject *box = core.scene.addEmpty();
        box->setName(QStringLiteral("box"));
        box->setBasedOnTemplateUuid(templates.box->uuid());
        plainChild = addCube(0.0f, 0.0f, -4.0f, 1.0f, box->nodeGraph()).object;
        plainChild->setName(QStringLiteral("lid"));
        // Comes last, so that the update covers the finished graph, with the camera's settings,
        // the children and their materials.
        core.scene.update();
    }

    // A cube with a material, so that renders (and the camera's picking rays) see it.
    Part addCube(float x, float y, float z, float size, LTNodes::NodeGraph *parent = nullptr)
    {
        Part part = core.scene.addCube(x, y, z, size, size, size, 0.0f, parent);
        LTNodes::NodeGraph *graph = part.object->nodeGraph();
        LTNodes::Node *dispatcher = graph->addNode(QStringLiteral("matdispatcher"), -1);
        LTNodes::Node *material = graph->addNode(QStringLiteral("material.material"), -1);
        // The function returns a value, so the fatal ASSERT macros can't be used here. A missing
        // node is recorded as a failure, and the part is returned with its direct link from shape
        // to transform still in place.
        EXPECT_NE(dispatcher, nullptr);
        EXPECT_NE(material, nullptr);
        if (!dispatcher || !material)
            return part;
        // The direct link goes before the new ones are made, so that the transform is fed through
        // the dispatcher alone. A connect that succeeds returns 0.
        part.shape->disconnect(part.transform);
        EXPECT_EQ(
            part.shape->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
        EXPECT_EQ(
            dispatcher->connect(QStringLiteral("out"), part.transform, QStringLiteral("in")), 0);
        EXPECT_EQ(material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")), 0);
        return part;
    }

    LTNGObject *addTemplated(
        float x, float y, float z, float size, LTTemplate *templ, const QString &name)
    {
        Part part = addCube(x, y, z, size);
        // The last test's scale attribute addresses the transform by this name, so each templated
        // object has to carry it.
        part.transform->setName(NlpTest::TemplateFiles::TransformName);
        part.object->setName(name);
        part.object->setBasedOnTemplateUuid(templ->uuid());
        transforms.append(part.transform);
        return part.object;
    }

    // Filled by addTemplated in call order: Bob, second chair, table, hidden chair, far chair.
    QList<LTNodes::Node *> transforms;
    // Members are built in the order they are declared and destroyed in reverse. The templates
    // need the core's store and the parser needs the core, so the core has to stay above both.
    NlpTest::TestCore core;
    NlpTest::StandardTemplates templates {core.store};
    OVNLP parser {&core};
    LTOVNodes::OVNode *camera = nullptr;
    LTTemplate *builderTemplate = nullptr;
    LTNGObject *bob = nullptr;
    LTNGObject *secondChair = nullptr;
    LTNGObject *table = nullptr;
    LTNGObject *hiddenChair = nullptr;
    LTNGObject *farChair = nullptr;
    LTNGObject *plain = nullptr;
    LTNGObject *unknown = nullptr;
    LTNGObject *builderChild = nullptr;
    LTNGObject *plainChild = nullptr;
};

TEST_F(ExistingObjects, TheCameraSeesTheObjectsInFrontOfItOnce)
{
    const QList<LTNGObject *> seen = parser.objectsInCameraFrustum(&core, camera);
    QStringList names = objectNames(seen);
    // Sorted because the order in which the rays meet the objects is not part of the expectation.
    // An object reported twice would still show up as a repeated name. The second call below is
    // compared unsorted, so there the order counts too.
    names.sort();
    EXPECT_EQ(names,
        (QStringList {QStringLiteral("Board"), QStringLiteral("Bob"), QStringLiteral("chair"),
            QStringLiteral("table"), QStringLiteral("unknown")}));
    // The same rays on every call.
    EXPECT_EQ(parser.objectsInCameraFrustum(&core, camera), seen);

    // Nothing without a camera or a scene.
    EXPECT_TRUE(parser.objectsInCameraFrustum(&core, nullptr).isEmpty());
    EXPECT_TRUE(parser.objectsInCameraFrustum(nullptr, camera).isEmpty());
    // A transform of the scene instead of a camera. The cast gives either null or a node that is
    // no camera, and the list has to be empty in both cases.
    LTNodes::Node *notACamera = transforms.first();
    EXPECT_TRUE(parser.objectsInCameraFrustum(&core, dynamic_cast<LTOVNodes::OVNode *>(notACamera))
                    .isEmpty());
}

TEST_F(ExistingObjects, SeenObjectsBecomeIncrementalNouns)
{
    OVNLPInstance instance(QString(), &core, &parser, 0);
    instance.setText(QStringLiteral("a chair"));
    // Has to exist before the nouns are added, since the messages checked further down are written
    // during that call.
    NlpTest::DebugCapture capture;
    // The text asks for a chair, yet the table and the board become nouns as well: this step goes
    // by what is seen, not by the words.
    parser.addVisibleExistingObjects(&instance);
    const QString log = capture.text();

    QList<LTNGObject *> objects;
    for (OVNLPNoun *noun : instance.nouns()) {
        // Fatal, because first() on an empty list is undefined. Each noun stands for exactly one
        // scene object.
        ASSERT_EQ(noun->ownNounObjects().size(), 1);
        objects.append(noun->ownNounObjects().first());
        EXPECT_EQ(noun->flags.value(QStringLiteral("Incremental Object")), QVariant(1));
        EXPECT_EQ(noun->startPos(), 0);
        // The value a noun keeps until an adjective is applied to it; the adjective test sees it
        // turn to 0 for the chair that gets one.
        EXPECT_EQ(noun->attributeStartPos(), 900000);
    }
    QStringList names = objectNames(objects);
    names.sort();
    // The object of an unknown template makes no noun.
    EXPECT_EQ(names,
        (QStringList {QStringLiteral("Board"), QStringLiteral("Bob"), QStringLiteral("chair"),
            QStringLiteral("table")}));

    for (OVNLPNoun *noun : instance.nouns()) {
        LTNGObject *object = noun->ownNounObjects().first();
        SCOPED_TRACE(qPrintable(object->name()));
        // The child has no template, so its noun takes the one of the shelf around it. It is
        // marked as a reference to a child object, answers to the object's name, and its log line
        // quotes that name where the others quote the template's.
        if (object == builderChild) {
            EXPECT_EQ(noun->nounTemplate(), builderTemplate);
            EXPECT_TRUE(noun->isReferenceToAnotherNounsChildObject());
            EXPECT_EQ(noun->names(), QStringList {QStringLiteral("Board")});
            EXPECT_TRUE(log.contains(
                QStringLiteral("OVNLP::addExistingObjectAsNoun: Adding Builder Child \"Board\" as "
                               "incremental object %1")
                    .arg(noun->id())));
            continue;
        }
        EXPECT_FALSE(noun->isReferenceToAnotherNounsChildObject());
        EXPECT_EQ(noun->nounTemplate()->uuid(), object->basedOnTemplateUuid());
        // The object carries a copy of its template now.
        ASSERT_NE(object->getTemplate(), nullptr);
        EXPECT_NE(object->getTemplate(), noun->nounTemplate());
        EXPECT_EQ(object->getTemplate()->uuid(), object->basedOnTemplateUuid());
        // A name of its own makes the noun answer to it.
        EXPECT_EQ(
            noun->names(), object == bob ? QStringList {QStringLiteral("Bob")} : QStringList());
        EXPECT_TRUE(log.contains(QStringLiteral("OVNLP::addExistingObjectAsNoun: Adding \"%1\" as "
                                                "incremental object %2")
                                     .arg(noun->nounTemplate()->name())
                                     .arg(noun->id())));
    }
}

// Both visible chairs share the template that holds the adjectives, so either could take them. The
// test shows that just the first one in the noun list does, and that it gets a copy holding the
// values read from the text.
TEST_F(ExistingObjects, AnAdjectiveAtTheStartGoesToTheFirstNounThatKnowsIt)
{
    // The last argument lists further wordings, separated by commas. "high" and "very tall"
    // therefore both lead to the adjective named "tall", and the second one takes up two words.
    LTAdjective *tall = NlpTest::TemplateStore::addAdjective(
        templates.chair, QStringLiteral("tall"), QString(), QStringLiteral("high, very tall"));
    LTAdjective *level
        = NlpTest::TemplateStore::addAdjective(templates.chair, QStringLiteral("level {float}"));
    LTAttribute height(LTAttribute::Variable);
    height.setValue(QStringLiteral("uuid"), QStringLiteral("{a}"));
    height.setValue(OVNLPVariables::TypeKey, OVNLPVariables::LanguageFloat);
    level->setAttribute(height);
    // Nothing in the text supplies this variable. It is expected to become 1 merely because its
    // adjective was used.
    LTAttribute flag(LTAttribute::Variable);
    flag.setValue(QStringLiteral("uuid"), QStringLiteral("{b}"));
    flag.setValue(OVNLPVariables::TypeKey, OVNLPVariables::FixedBoolean);
    level->setAttribute(flag);
    LTAttribute wide(LTAttribute::NodeParameter);
    wide.setValue(QStringLiteral("uuid"), QStringLiteral("{c}"));
    wide.setValue(QStringLiteral("isDynamic"), true);
    // None of the texts gives a number for "tall", so 2.5 is what has to arrive in the copy under
    // "dynamicValue".
    wide.setValue(QStringLiteral("dynamicDefaultValue"), 2.5);
    tall->setAttribute(wide);

    LTAdjective *labelled
        = NlpTest::TemplateStore::addAdjective(templates.chair, QStringLiteral("labelled {text}"));
    LTAttribute label(LTAttribute::NodeParameter);
    label.setValue(QStringLiteral("uuid"), QStringLiteral("{d}"));
    label.setValue(QStringLiteral("isDynamic"), true);
    // The default must give way to the quoted text: with "Sam" in the line, "dynamicText" is
    // expected to be Sam and not "none".
    label.setValue(QStringLiteral("dynamicDefaultText"), QStringLiteral("none"));
    labelled->setAttribute(label);

    struct Case
    {
        const char *text;
        const char *adjective; // null: no noun gets one
        // Positions of the words used up, counted from 0. "level 4" gives 0 and 1, as the number
        // belongs to the adjective; "very tall chair" also gives 0 and 1 and leaves "chair" at 2.
        // In "a tall" the adjective stands at 1 instead of 0, so nothing is consumed.
        QList<int> consumed;
        // The values the copy's attributes take (attribute uuid, key, value).
        QList<std::tuple<QString, QString, QVariant>> values;
    };
    const QString dynamicValue = QStringLiteral("dynamicValue");
    const QString variableValue = OVNLPVariables::ValueKey;
    const Case cases[] = {
        {"tall", "tall", {0}, {{QStringLiteral("{c}"), dynamicValue, 2.5}}},
        {"high", "tall", {0}, {{QStringLiteral("{c}"), dynamicValue, 2.5}}},
        {"very tall chair", "tall", {0, 1}, {{QStringLiteral("{c}"), dynamicValue, 2.5}}},
        {"level 4", "level {float}", {0, 1},
            {{QStringLiteral("{a}"), variableValue, 4.0},
                {QStringLiteral("{b}"), variableValue, 1}}},
        {"labelled \"Sam\"", "labelled {text}", {0, 1},
            {{QStringLiteral("{d}"), QStringLiteral("dynamicText"), QStringLiteral("Sam")}}},
        {"a tall", nullptr, {}, {}},
        {"make it tall", nullptr, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // A new instance for each text, so that nouns, adjectives and consumed words of one case
        // don't reach the next. The scene and the parser stay the same.
        OVNLPInstance instance(QString(), &core, &parser, 0);
        instance.setText(QLatin1String(c.text));
        parser.addVisibleExistingObjects(&instance);
        QList<OVNLPNoun *> chairs;
        for (OVNLPNoun *noun : instance.nouns()) {
            if (noun->nounTemplate() == templates.chair)
                chairs.append(noun);
        }
        // Four chairs stand in the scene, but the hidden one and the far one are not seen, which
        // leaves Bob and the second chair.
        ASSERT_EQ(chairs.size(), 2);
        parser.checkForIncrementalNounAdjective(&instance);

        EXPECT_EQ(NlpTest::consumedPositions(&instance), c.consumed);
        EXPECT_TRUE(chairs.at(1)->adjectives().isEmpty());
        if (!c.adjective) {
            EXPECT_TRUE(chairs.at(0)->adjectives().isEmpty());
            EXPECT_EQ(chairs.at(0)->attributeStartPos(), 900000);
            continue;
        }
        ASSERT_EQ(chairs.at(0)->adjectives().size(), 1);
        LTAdjective *copy = chairs.at(0)->adjectives().first();
        EXPECT_EQ(copy->name(), QLatin1String(c.adjective));
        // The values are written to a copy. Had the template's own adjective been handed out, a
        // value from one text would stay in the template for later ones.
        EXPECT_NE(copy, tall);
        EXPECT_NE(copy, level);
        EXPECT_EQ(chairs.at(0)->attributeStartPos(), 0);
        for (const auto &[uuid, key, value] : c.values) {
            SCOPED_TRACE(qPrintable(key));
            const QVariant actual = copy->attributeValue(uuid, key);
            // Texts are compared as strings and everything else as doubles, so the whole number 1
            // in the table matches however the number or flag is stored in the attribute.
            if (value.userType() == QMetaType::QString)
                EXPECT_EQ(actual.toString(), value.toString());
            else
                EXPECT_DOUBLE_EQ(actual.toDouble(), value.toDouble());
        }
    }
}

// Follows an adjective through the complete parse to the node it changes. The chair is not fixed
// in advance, since the order of the nouns depends on what the rays meet.
TEST_F(ExistingObjects, AnIncrementalLineChangesTheObjectItNames)
{
    LTAdjective *tall
        = NlpTest::TemplateStore::addAdjective(templates.chair, QStringLiteral("tall"));
    // Aims at the node by the name all templated transforms share and sets its scale to (1, 1,
    // 1.5). Only z differs from the size of 1 the chairs were built with, so z alone shows which
    // chair was changed.
    NlpTest::addScaleAttribute(
        tall, transforms.first(), NlpTest::TemplateFiles::TransformName, 1.0f, 1.0f, 1.5f);
    // Taken before the parse, so that the comparison at the end would reveal an added object.
    const int objects = core.objects.size();

    // The caller owns the returned instance. It is kept to the end of the test because the nouns
    // read below belong to it.
    const std::unique_ptr<OVNLPInstance> instance(parser.processText(
        QStringLiteral("tall"), nullptr, true, OVNLP::PlainText, nullptr, 0, QString()));
    EXPECT_TRUE(instance->errorText().isEmpty()) << qPrintable(instance->errorText().join(' '));
    OVNLPNoun *changed = nullptr;
    for (OVNLPNoun *noun : instance->nouns()) {
        EXPECT_TRUE(noun->flags.contains(QStringLiteral("Incremental Object")));
        if (!noun->adjectives().isEmpty()) {
            // Fails if a second noun carries an adjective as well: one word may change one object
            // only.
            EXPECT_EQ(changed, nullptr);
            changed = noun;
        }
    }
    ASSERT_NE(changed, nullptr);
    LTNGObject *object = changed->nounObject();
    ASSERT_TRUE(object == bob || object == secondChair);
    // Matches the setup order of the transforms, 0 for Bob and 1 for the second chair, so 1 -
    // index is the chair that must keep its z scale of 1.
    const int index = object == bob ? 0 : 1;
    EXPECT_NEAR(NlpScene::component(transforms.at(index), "scale", 2), 1.5f, 1e-6f);
    EXPECT_NEAR(NlpScene::component(transforms.at(1 - index), "scale", 2), 1.0f, 1e-6f);
    // Existing objects keep their place and nothing new is made.
    EXPECT_EQ(NlpScene::component(transforms.at(index), "position", 0), index == 0 ? -2.0f : 2.0f);
    EXPECT_EQ(core.objects.size(), objects);
}

} // namespace
