// Changing the objects of a noun: the variant chosen for "CHANGE" (names, period, the picture of
// the image search), what the new objects take over from the old ones (rotation, name, saved
// variables and adjectives), the old objects kept when no new object can be made, a window
// replaced inside a built wall, and the children of a rebuilt or replaced object placed again.

#include "mesheditortestsupport.h"
#include "nlptestcore.h"
#include "nlptestnodes.h"

#include "ovnlp.h"
#include "ovnlpcomponentbuilder.h"
#include "ovnlpexpression.h"
#include "ovnlpextension.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlputilities.h"

#include "lton_mesheditor.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "ltn_nodegraph.h"

#include "FacetryMesh.h"

#include <QPair>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

using NlpTest::StandardTemplates;
using NlpTest::TestCore;

// Key in the aux data of an object's graph. Only its presence counts in these tests; the value
// stored under it is not looked at.
const QString Marked = QStringLiteral("MARKED_FOR_DELETION");

// Prints "<left object> <right object>" for every relation it places, whatever the position
// modifier of the left noun's template.
const char *const PrintCode = R"(
class NLPExtension_Print
{
    void report( Instance &instance, Noun &noun, Noun &rightNoun )
    {
        instance.print( noun.name() + " " + rightNoun.name() );
    }
    void defaultPosition_on( Instance &instance, Noun &noun, Noun &rightNoun, Expression& exp )
    {
        report( instance, noun, rightNoun );
    }
    void defaultPosition_inside( Instance &instance, Noun &noun, Noun &rightNoun, Expression& exp )
    {
        report( instance, noun, rightNoun );
    }
    void defaultPosition_surface( Instance &instance, Noun &noun, Noun &rightNoun, Expression& exp )
    {
        report( instance, noun, rightNoun );
    }
}
)";

// Reads the third component, index 2, of the last node's rotation. nounWithObjects writes that
// same component, so values can be compared directly in the units they were written in.
float turnOf(LTNGObject *object)
{
    return object->lastNode()->paramContainer()->getFloatParam(QStringLiteral("rotation"), 2);
}

bool isMarked(LTNGObject *object)
{
    return object->nodeGraph()->graphAuxData().contains(Marked);
}

// A parse's surroundings: the shared templates with files, an engine holding the printing
// relationship, and a parser that has run once with that engine (so the end-of-parse work sees
// it), with an instance of the year 2020.
class ChangeScene
{
public:
    // The relationship has to be in the engine before the parser runs, and the parser has to have
    // run before a test calls it directly, so these steps can't be swapped.
    ChangeScene()
    {
        // The image search test later adds a node by this type's name and casts it to ImageNode,
        // so the type has to be registered before that.
        NlpTest::ImageNode::registerType();
        auto *print = new OVNLPExtension(QUuid::createUuid().toString());
        print->setType(OVNLPExtension::NounNoun);
        print->setName(QStringLiteral("in"));
        print->setSupportedLanguage({QStringLiteral("in")});
        print->setClassName(QStringLiteral("NLPExtension_Print"));
        print->setCode(QString::fromUtf8(PrintCode));
        engine.addExtension(print);
        relation = print;
        // Only the parser's state after the run is wanted. The instance it returns is dropped at
        // once, and the tests work on the member instance instead.
        delete parser.processText(
            QString(), &engine, false, OVNLP::PlainText, nullptr, 0, QString());
        // The period cases depend on this year: 1700 to 1750, 1800 to 1850 and 1900 to 1950 lie
        // outside it, while 2000 with an open end contains it.
        instance->setYear(2020);
    }

    // A store template with a file, of the period given (empty texts: open).
    LTTemplate *addTemplate(const QString &name, const QString &from = QString(),
        const QString &to = QString(), int positionModifier = 0)
    {
        // Each call adds one more template even if the name is already taken. Several variants
        // called "chair" can therefore stand side by side in the store.
        LTTemplate *templ = core.store.addObjectTemplate(name);
        templ->setTimeFrom(from);
        templ->setTimeTo(to);
        templ->setPositionModifier(positionModifier);
        files.write(templ);
        return templ;
    }
    OVNLPNoun *addNoun(LTTemplate *templ)
    {
        auto *noun = new OVNLPNoun(instance.get());
        noun->setNounTemplate(templ);
        instance->addNoun(noun, true);
        return noun;
    }
    // A noun of count objects of its template, turned by 10, 20, 30 ... degrees and named
    // "old 1", "old 2", ...
    OVNLPNoun *nounWithObjects(LTTemplate *templ, int count)
    {
        // The turns and names differ from object to object, so a test can tell which old object a
        // new one took over from: the first has 10 and "old 1", the third 30 and "old 3".
        OVNLPNoun *noun = addNoun(templ);
        for (int i = 0; i < count; ++i) {
            // The object is also entered into the noun by this call. The tests count on it: after
            // three rounds nounObjects() has three entries, in the order of creation.
            LTNGObject *object = parser.addTemplateObject(instance.get(), noun, templ->name());
            EXPECT_NE(object, nullptr);
            if (!object)
                continue;
            NlpScene::setVector(object->lastNode(), "rotation", 0, 0, 10.0f * (i + 1));
            object->setName(QStringLiteral("old %1").arg(i + 1));
        }
        return noun;
    }

    // Members are built in this order and destroyed in reverse, and later ones use earlier ones:
    // templates need the store, files the templates, engine the storage path, parser the core, and
    // instance both core and parser. Moving one up would hand out a member not yet built; with
    // this order the instance goes first and the directory outlives the engine.
    TestCore core;
    StandardTemplates templates {core.store};
    NlpTest::TemplateFiles files {templates};
    QTemporaryDir storage;
    OVNLPExtensionEngine engine {storage.path()};
    // Set by the constructor to the extension handed to the engine. The test of the children
    // writes its uuid into a child's graph to name the relationship the child was placed by.
    OVNLPExtension *relation = nullptr;
    OVNLP parser {&core};
    std::unique_ptr<OVNLPInstance> instance {new OVNLPInstance(QString(), &core, &parser, 0)};
};

} // namespace

// Runs the change on a noun with three objects of the standard chair and checks it in two stages:
// first with old and new objects side by side, then after the caller's step that deletes the old
// ones.
TEST(ChangingObjects, ChangeTakesAnotherTemplateOfTheNamesAndTheOldObjectsTurnsAndNames)
{
    struct Variant
    {
        const char *name;
        const char *from;
        const char *to;
    };
    struct Case
    {
        const char *name;
        std::vector<Variant> variants;
        // Index of the variant used; -1: nothing changes.
        int chosen;
    };
    // The template the noun already has is no candidate. In "the only one, out of period" the
    // chair of 1700 to 1750 replaces it although the year is 2020, because the last remaining
    // variant is never dropped.
    const Case cases[] = {
        // While more than one remains, out-of-period variants give way: the last one stays.
        {"three out of period",
            {{"chair", "1700", "1750"}, {"chair", "1800", "1850"}, {"chair", "1900", "1950"}}, 2},
        {"the only one, out of period", {{"chair", "1700", "1750"}}, 0},
        {"the one in period", {{"chair", "1700", "1750"}, {"chair", "2000", ""}}, 1},
        // An alternative name of the noun's template names a variant too.
        {"alternative name", {{"seat", "", ""}}, 0},
        // Names compare with case; other names are no variants.
        {"no variant", {{"Chair", "", ""}, {"table", "", ""}}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A scene for each case keeps the variants of one case out of the store of the next, where
        // they would become candidates too.
        ChangeScene scene;
        QList<LTTemplate *> variants;
        // Appended in the order of the case's list, so that chosen is an index into both lists.
        for (const Variant &v : c.variants)
            variants.append(scene.addTemplate(
                QLatin1String(v.name), QLatin1String(v.from), QLatin1String(v.to)));
        OVNLPNoun *noun = scene.nounWithObjects(scene.templates.chair, 3);
        // A copy taken before the change, since the noun's own list holds the new objects
        // afterwards.
        const QList<LTNGObject *> olds = noun->nounObjects();
        ASSERT_EQ(olds.size(), 3);
        noun->flags.insert(QStringLiteral("CHANGE"), 1);

        scene.parser.changeNounObject(scene.instance.get(), noun);

        EXPECT_FALSE(scene.instance->hasError())
            << qPrintable(scene.instance->errorText().join('\n'));
        const QList<LTNGObject *> objects = noun->nounObjects();
        ASSERT_EQ(objects.size(), 3);
        // Without a variant the very same objects must remain in the same order, with the template
        // kept, no mark set and nothing queued for deletion.
        if (c.chosen < 0) {
            EXPECT_EQ(objects, olds);
            EXPECT_EQ(noun->nounTemplate(), scene.templates.chair);
            EXPECT_TRUE(scene.instance->objectsToDelete(false).isEmpty());
            for (LTNGObject *old : olds)
                EXPECT_FALSE(isMarked(old));
            // The checks below index variants with chosen, which is -1 here and would be out of
            // range.
            continue;
        }
        LTTemplate *variant = variants.at(c.chosen);
        EXPECT_EQ(noun->nounTemplate(), variant);
        // Old and new objects correspond by position: new object 0 has turn 10 and "old 1", new
        // object 2 has turn 30 and "old 3".
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FALSE(olds.contains(objects.at(i)));
            EXPECT_EQ(objects.at(i)->basedOnTemplateUuid(), variant->uuid());
            EXPECT_NEAR(turnOf(objects.at(i)), 10.0f * (i + 1), 1e-4f);
            EXPECT_EQ(objects.at(i)->name(), QStringLiteral("old %1").arg(i + 1));
            // The old objects stay in the scene, marked, until the parse's caller deletes them.
            EXPECT_TRUE(isMarked(olds.at(i)));
            EXPECT_EQ(olds.at(i)->nodeGraph()->parentGraph(), &scene.core.scene.root);
        }
        // With false the list is only read; the later call with true deletes the objects in it.
        // The comparison also fixes the order, which is that of the noun's old list.
        EXPECT_EQ(scene.instance->objectsToDelete(false), olds);
        // The caller deletes the replaced objects; the noun keeps only its new ones.
        QList<QPointer<LTNGObject>> watched;
        for (LTNGObject *old : olds)
            watched.append(old);
        scene.instance->objectsToDelete(true);
        EXPECT_EQ(noun->nounObjects(), objects);
        for (const QPointer<LTNGObject> &old : qAsConst(watched))
            EXPECT_TRUE(old.isNull());
    }
}

// Two file names are tried on the same setup. With "#a dog" the object is made anew from the
// template it had, and with "dog.png" the usual choice among the variants applies.
TEST(ChangingObjects, APictureOfTheImageSearchRebuildsTheObjectFromItsOwnTemplate)
{
    struct Case
    {
        const char *fileName;
        bool rebuilt;
    };
    for (const Case &c : {Case {"#a dog", true}, Case {"dog.png", false}}) {
        SCOPED_TRACE(c.fileName);
        ChangeScene scene;
        // Present in both cases, so the template uuid tells the outcomes apart: a rebuilt object
        // has the standard chair's uuid, a changed one has this variant's.
        LTTemplate *variant = scene.addTemplate(QStringLiteral("chair"));
        OVNLPNoun *noun = scene.nounWithObjects(scene.templates.chair, 1);
        // This noun gets no object of its own. It carries the CHANGE flag, while the object, the
        // picture and the expected results belong to the noun it refers to.
        OVNLPNoun *reference = scene.addNoun(scene.templates.chair);
        reference->setIsReferenceTo(true);
        reference->setReferenceTo(noun);
        LTNodes::Node *image
            = noun->nounObject()->nodeGraph()->addNode(NlpTest::imageTextureType().toString(), -1);
        ASSERT_NE(image, nullptr);
        // The cast proves that the type's name produced the test's own node class, whose fileName
        // field is set next.
        auto *picture = dynamic_cast<NlpTest::ImageNode *>(image);
        ASSERT_NE(picture, nullptr);
        picture->fileName = QLatin1String(c.fileName);
        reference->flags.insert(QStringLiteral("CHANGE"), 1);

        // The reference's change goes to the noun it refers to.
        scene.parser.changeNounObject(scene.instance.get(), reference);

        ASSERT_NE(noun->nounObject(), nullptr);
        EXPECT_EQ(noun->nounObject()->basedOnTemplateUuid(),
            (c.rebuilt ? scene.templates.chair : variant)->uuid());
        // The rebuild shows as SCRIPT_MODIFY on the noun that owns the object, and it must not
        // appear on the reference that carried the request.
        EXPECT_EQ(noun->flags.contains(QStringLiteral("SCRIPT_MODIFY")), c.rebuilt);
        EXPECT_FALSE(reference->flags.contains(QStringLiteral("SCRIPT_MODIFY")));
    }
}

// The script's body is empty, so the scale and the variables found afterwards can only come from
// the saved record and the current text, not from the script.
TEST(ChangingObjects, ScriptModifyBringsBackTheSavedVariablesAndAdjectives)
{
    ChangeScene scene;
    LTTemplate *chair = scene.templates.chair;
    chair->setInstanceScriptMode(LTTemplate::ScriptModeModify);
    chair->setInstanceScript(QStringLiteral(
        "void instanceScript( Instance &instance, InstanceContext &context, NodeGraph &graph ) "
        "{ }"));
    OVNLPNoun *noun = scene.nounWithObjects(chair, 2);
    ASSERT_EQ(noun->nounObjects().size(), 2);
    LTAdjective *shiny = NlpTest::TemplateStore::addAdjective(chair, QStringLiteral("Shiny"));
    // The three factors differ, so reading component 1 as 3 later shows that the adjective acted
    // and that its values reached the right components.
    NlpTest::addScaleAttribute(
        shiny, noun->nounObject()->lastNode(), NlpTest::TemplateFiles::TransformName, 2, 3, 4);
    // Entries that are not one name and one value are left out.
    noun->nounObject()->nodeGraph()->graphAuxData().insert(QStringLiteral("variables"),
        QStringLiteral("a=1::b=saved::Shiny=adjective::broken::c=d=e"));
    // The current text's value of b wins over the saved one.
    noun->instanceContext.variables.insert(QStringLiteral("b"), QStringLiteral("text"));
    noun->flags.insert(QStringLiteral("SCRIPT_MODIFY"), 1);

    scene.parser.changeNounObject(scene.instance.get(), noun);

    EXPECT_FALSE(scene.instance->hasError()) << qPrintable(scene.instance->errorText().join('\n'));
    EXPECT_EQ(noun->nounTemplate(), chair);
    // Trace of the record: a=1 is taken, b=saved yields to "text", Shiny=adjective is an adjective
    // and so no variable, "broken" has no equals sign and "c=d=e" has two, so both drop out.
    const QMap<QString, QVariant> expected {
        {QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("text")}};
    EXPECT_EQ(noun->instanceContext.variables, expected);
    const QList<LTNGObject *> objects = noun->nounObjects();
    ASSERT_EQ(objects.size(), 2);
    // The record was put on the first object only, yet both new objects must show the adjective's
    // scale.
    for (LTNGObject *object : objects) {
        EXPECT_EQ(object->basedOnTemplateUuid(), chair->uuid());
        EXPECT_NEAR(NlpScene::component(object->lastNode(), "scale", 1), 3.0f, 1e-4f);
    }
    // The record is written anew rather than copied: the adjective comes first, then the variables
    // in the key order of the map, with the current value of b and without the two malformed
    // entries.
    EXPECT_EQ(objects.first()->nodeGraph()->graphAuxData().value(QStringLiteral("variables")),
        QVariant(QStringLiteral("Shiny=adjective::a=1::b=text")));
}

TEST(ChangingObjects, VariablesRecordsSplitIntoNamesAndValues)
{
    using Pairs = QList<QPair<QString, QString>>;
    struct Case
    {
        const char *record;
        Pairs pairs;
    };
    // Entries are separated by "::" and need exactly one equals sign. In the last record "x" has
    // none and "a=b=c" has two, so only "=v" is left, with an empty name. An empty value, as in
    // "b=", is kept, and the empty piece in "a=1::::Shiny=adjective" is skipped.
    const Case cases[] = {
        {"", {}},
        {"a=1", {{"a", "1"}}},
        {"a=1::b=", {{"a", "1"}, {"b", ""}}},
        {"a=1::::Shiny=adjective", {{"a", "1"}, {"Shiny", "adjective"}}},
        {"x::a=b=c::=v", {{"", "v"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(OVNLP::readVariablesRecord(QLatin1String(c.record)), c.pairs);
    }
}

TEST(ChangingObjects, OldObjectsStayWhenTheNewTemplateMakesNoObject)
{
    ChangeScene scene;
    // Added straight to the store, because the scene's addTemplate would write a file for it. The
    // variant is thus found by its name, and only the making of the object fails.
    LTTemplate *variant = scene.core.store.addObjectTemplate(QStringLiteral("chair"));
    variant->setFileName(scene.storage.filePath(QStringLiteral("missing.ovt")));
    // Two objects are needed to tell one error line for each noun from one for each object.
    OVNLPNoun *noun = scene.nounWithObjects(scene.templates.chair, 2);
    const QList<LTNGObject *> olds = noun->nounObjects();
    noun->flags.insert(QStringLiteral("CHANGE"), 1);

    scene.parser.changeNounObject(scene.instance.get(), noun);

    EXPECT_EQ(noun->nounObjects(), olds);
    EXPECT_EQ(noun->nounTemplate(), scene.templates.chair);
    for (LTNGObject *old : olds)
        EXPECT_FALSE(isMarked(old));
    EXPECT_TRUE(scene.instance->objectsToDelete(false).isEmpty());
    // One line for the noun, however many of its objects stayed.
    EXPECT_EQ(
        scene.instance->errorText().count(QStringLiteral(
            "<font color='#ff0000'>Error</font>: Could not create object for noun: <i>chair</i>")),
        1)
        << qPrintable(scene.instance->errorText().join('\n'));
}

namespace {

// Builds the wall of a builder document: a 0.2 thick mesh-editor wall x -5..5, y 0..0.2, z 0..4
// whose front face is the area "front", feeding a material dispatcher and a transform. Records
// each rebuild.
class WallBuilder : public OVNLPComponentBuilder
{
public:
    // The wall's content is fixed: the document text, the variables and the engine are ignored.
    // Returns null if a node can't be made, before the mesh is set or anything is connected.
    LTNodes::NodeGraph *buildDocument(LTCore *, OVNLPExtensionEngine *, const QString &,
        const QList<QPair<QString, QString>> &, LTNodes::NodeGraph *rootGraph) override
    {
        auto *root = static_cast<LTOVNodes::OVNodeGraph *>(rootGraph);
        LTNodes::NodeGraph *graph = root->addSubGraph(-1);
        // This text is the name under which the wall's code is fetched for a rebuild. BuilderCore
        // answers it with "code of wall code", which the test expects in the recorded rebuild.
        graph->graphAuxData().insert(QStringLiteral("builderUuid"), QStringLiteral("wall code"));
        editor = dynamic_cast<LTOVNodes::NodeMeshEditor *>(
            graph->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1));
        LTNodes::Node *dispatcher = graph->addNode(QStringLiteral("matdispatcher"), -1);
        LTNodes::Node *transform = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        EXPECT_NE(editor, nullptr);
        if (!editor || !dispatcher || !transform)
            return nullptr;
        editor->setMesh(MeshEditorTest::makeBox(-5.0f, 0.0f, 0.0f, 5.0f, 0.2f, 4.0f));
        // Face 1 is the side y = 0, facing -y.
        editor->areas().insert(QStringLiteral("front"), {1});
        // connect returns 0 on success. The chain runs from mesh editor to dispatcher to
        // transform, and the transform at its end becomes the object's local transform.
        EXPECT_EQ(editor->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
        EXPECT_EQ(dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        auto *object = new LTNGObject(graph);
        object->setLocalTransform(transform);
        return graph;
    }
    // Leaves the mesh untouched and only notes graph and code, so a change in the vertex count has
    // to come from the parser's own work on the wall.
    void rebuildComponent(OVNLPInstance *, LTNodes::NodeGraph *graph, const QString &code,
        const QList<QPair<QString, QString>> &) override
    {
        rebuilt.append(qMakePair(graph, code));
    }

    // Null until buildDocument has run, and it then points to a node inside the built graph. The
    // test may read it only after the wall object was made and while that graph lives.
    LTOVNodes::NodeMeshEditor *editor = nullptr;
    QList<QPair<LTNodes::NodeGraph *, QString>> rebuilt;
};

// Hands out the code of every built component.
class BuilderCore : public TestCore
{
public:
    // Putting the name into the answer lets the test see which name was asked for.
    QString dynamicScriptIncludeFetch(QString name, OVNLPStatus *) override
    {
        return QStringLiteral("code of ") + name;
    }
};

} // namespace

TEST(ChangingObjects, AWindowReplacedInABuiltWallKeepsItsPlaceAndTheWallItsOpenings)
{
    NlpTest::SettingsSandbox settings(QStringLiteral("ChangingObjectsWall"));
    WallBuilder builder;
    // The builder is set for the whole class OVNLP, not for one parser, and it is a local of this
    // test. It has to be in place before the wall object is made and is taken out again at the
    // end.
    OVNLP::setComponentBuilder(&builder);
    // ChangeScene holds a plain TestCore, which hands out no such code, so engine, parser and
    // instance are set up by hand here.
    BuilderCore core;
    StandardTemplates templates {core.store};
    NlpTest::TemplateFiles files;
    LTTemplate *wall = core.store.addObjectTemplate(QStringLiteral("wall"));
    wall->setUseInstanceBuilderXML(true);
    // The builder above does not read this text. The wall gets no template file, as it comes from
    // the builder.
    wall->setInstanceBuilderXML(QStringLiteral("<builder/>"));
    LTTemplate *window = core.store.addObjectTemplate(QStringLiteral("window"));
    // 2 is the inside position, as in the case "rebuilt: inside it" of the test of the children.
    window->setPositionModifier(2);
    files.write(window);
    // The same name as the first window makes this template the variant that CHANGE can choose.
    LTTemplate *roundWindow = core.store.addObjectTemplate(QStringLiteral("window"));
    roundWindow->setPositionModifier(2);
    files.write(roundWindow);
    QTemporaryDir storage;
    OVNLPExtensionEngine engine {storage.path()};
    auto *in = new OVNLPExtension(QUuid::createUuid().toString());
    in->setType(OVNLPExtension::NounNoun);
    in->setName(QStringLiteral("in"));
    in->setSupportedLanguage({QStringLiteral("in")});
    in->setClassName(QStringLiteral("NLPExtension_Print"));
    in->setCode(QString::fromUtf8(PrintCode));
    engine.addExtension(in);
    // A distribution without class: it is handed to the new window, and arranges nothing.
    OVNLPExtension *row = NlpTest::addExtension(engine, OVNLPExtension::Distribution,
        {QStringLiteral("in a [row|line]")}, QStringLiteral("row"));
    OVNLP parser {&core};
    delete parser.processText(QString(), &engine, false, OVNLP::PlainText, nullptr, 0, QString());
    std::unique_ptr<OVNLPInstance> instance(new OVNLPInstance(QString(), &core, &parser, 0));

    // The wall and two windows in it, each placed by the relationship "in" at its offsets.
    auto *wallNoun = new OVNLPNoun(instance.get());
    wallNoun->setNounTemplate(wall);
    instance->addNoun(wallNoun, true);
    LTNGObject *wallObject
        = parser.addTemplateObject(instance.get(), wallNoun, QStringLiteral("wall"));
    ASSERT_NE(wallObject, nullptr) << qPrintable(instance->errorText().join('\n'));
    // Taken before a window is in the wall, so that openings cut later show up as additional
    // vertices.
    const int wallVertices = builder.editor->mesh()->vertexCount();
    QList<LTNGObject *> windows;
    // Offsets along x and z, both within the wall's 10 by 4 front. The second window is never
    // changed itself; it is there because its opening has to come back as well.
    const float offsets[2][2] = {{-2.0f, 0.5f}, {2.5f, 0.0f}};
    for (const auto &offset : offsets) {
        auto *noun = new OVNLPNoun(instance.get());
        noun->setNounTemplate(window);
        instance->addNoun(noun, true);
        LTNGObject *object
            = parser.addTemplateObject(instance.get(), noun, QStringLiteral("window"));
        ASSERT_NE(object, nullptr);
        auto *expression = new OVNLPExpression;
        // The expression is made with plain new and handed to the instance, so the test must not
        // delete it.
        instance->adoptExpression(expression);
        expression->setExtension(in);
        OVNLPExtensionEngine::addRightNounToExpression(wallNoun, expression);
        noun->relationships().append(expression);
        // Needs the extension and the right noun set on the expression first. Afterwards the
        // window's graph hangs below the wall's graph, which the next line makes sure of.
        engine.processNounRelations(instance.get(), noun, false, nullptr);
        ASSERT_EQ(object->nodeGraph()->parentGraph(), wallObject->nodeGraph());
        // The printing relationship records no place, so the test writes the values itself. The
        // replacement has to take exactly these over from the old window.
        QMap<QString, QVariant> &aux = object->nodeGraph()->graphAuxData();
        aux.insert(QStringLiteral("embeddedXPos"), offset[0]);
        aux.insert(QStringLiteral("embeddedZPos"), offset[1]);
        aux.insert(QStringLiteral("embeddedAreaName"), QStringLiteral("front"));
        windows.append(object);
    }
    instance->updateTracer();

    // A later text changes the first window: its noun stands for the existing object.
    auto *changed = new OVNLPNoun(instance.get());
    changed->setNounTemplate(window);
    changed->addNounObject(windows.at(0));
    instance->addNoun(changed, true);
    changed->flags.insert(QStringLiteral("CHANGE"), 1);
    windows.at(0)->nodeGraph()->graphAuxData().insert(
        QStringLiteral("ObjectDistribution"), row->uuid());
    // Drops whatever was recorded while the scene was built, so that the count below covers the
    // change alone.
    builder.rebuilt.clear();

    parser.changeNounObject(instance.get(), changed);

    ASSERT_EQ(changed->nounObjects().size(), 1);
    LTNGObject *replacement = changed->nounObject();
    EXPECT_EQ(replacement->basedOnTemplateUuid(), roundWindow->uuid());
    EXPECT_TRUE(isMarked(windows.at(0)));
    // Embedded in the wall again, at the old window's offsets on the same area. The host the noun
    // keeps is a stand-in for the wall, which lives as long as the instance (the later placement
    // phases read it).
    EXPECT_EQ(replacement->nodeGraph()->parentGraph(), wallObject->nodeGraph());
    ASSERT_NE(changed->embeddedInNoun(), nullptr);
    // Compared through the object, since the host noun is a different noun from wallNoun and only
    // stands for the same wall.
    EXPECT_EQ(changed->embeddedInNoun()->nounObject(), wallObject);
    const QMap<QString, QVariant> &aux = replacement->nodeGraph()->graphAuxData();
    EXPECT_NEAR(aux.value(QStringLiteral("embeddedXPos")).toFloat(), -2.0f, 1e-5f);
    EXPECT_NEAR(aux.value(QStringLiteral("embeddedZPos")).toFloat(), 0.5f, 1e-5f);
    EXPECT_EQ(aux.value(QStringLiteral("embeddedAreaName")), QVariant(QStringLiteral("front")));
    // The distribution comes back from the uuid kept on the old object. Its text is formed from
    // the pattern "in a [row|line]" with the first alternative, giving "in a row".
    ASSERT_EQ(changed->objectDistribution().size(), 1);
    EXPECT_EQ(changed->objectDistribution().first()->extension(), row);
    EXPECT_EQ(changed->objectDistribution().first()->expression(), QStringLiteral("in a row"));
    // The wall was rebuilt once and both windows cut through it again.
    ASSERT_EQ(builder.rebuilt.size(), 1);
    EXPECT_EQ(builder.rebuilt.first().first, wallObject->nodeGraph());
    EXPECT_EQ(builder.rebuilt.first().second, QStringLiteral("code of wall code"));
    EXPECT_GT(builder.editor->mesh()->vertexCount(), wallVertices);
    EXPECT_FALSE(instance->hasError()) << qPrintable(instance->errorText().join('\n'));

    // The stand-ins of the change belong to the instance and go with it.
    instance.reset();
    // The static pointer must not outlive the local builder, and it is cleared only after the
    // instance is gone.
    OVNLP::setComponentBuilder(nullptr);
}

// The printing relationship makes a placement visible: a line "child host" means that it ran again
// with that host, and no output means that the child was left alone.
TEST(ChangingObjects, ChildrenOfARebuiltOrReplacedObjectArePlacedAgain)
{
    // What the child's record says about its relationship: the uuid of the scene's extension, an
    // empty text, or a fresh uuid that no extension has.
    enum Relation { Known, Empty, Unknown };
    struct Case
    {
        const char *name;
        // The child hangs in the sub-graph Roof (else directly in the object).
        bool inRoof;
        int childPositionModifier;
        bool childTemplateInStore;
        Relation relation;
        bool deleted;
        // Rebuilt in place (else replaced by an object of another template).
        bool inPlace;
        bool newHasRoof;
        // What the relation printed; empty: the child stayed where it was.
        const char *printed;
    };
    // The host is looked up by the name of the sub-graph the child hung in: below Roof it is the
    // new object's Roof, and without one nothing is placed. After a rebuild in place, a child with
    // modifier 0 stays as it is, while 2 and 3 are placed again, since inside and surface depend
    // on the host's shape.
    const Case cases[] = {
        {"roof to roof", true, 0, true, Known, false, false, true, "chimney Roof"},
        {"no roof in the new object", true, 0, true, Known, false, false, false, ""},
        {"directly on the object", false, 0, true, Known, false, false, true, "chimney new house"},
        {"rebuilt: placed on it", true, 0, true, Known, false, true, true, ""},
        {"rebuilt: on its surface", true, 3, true, Known, false, true, true, "chimney Roof"},
        {"rebuilt: inside it", true, 2, true, Known, false, true, true, "chimney Roof"},
        {"template gone", true, 0, false, Known, false, false, true, ""},
        {"no relationship", true, 0, true, Empty, false, false, true, ""},
        {"removed relationship", true, 0, true, Unknown, false, false, true, ""},
        {"deleted child", true, 3, true, Known, true, true, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChangeScene scene;
        // Adds the named sub-graph next to the shape while the template file is written, and
        // returns the shape unchanged.
        const auto withRoof = [](LTNodes::NodeGraph *graph, LTNodes::Node *shape) {
            static_cast<LTOVNodes::OVNodeGraph *>(graph)->addSubGraph(-1)->setName(
                QStringLiteral("Roof"));
            return shape;
        };
        LTTemplate *house = scene.core.store.addObjectTemplate(QStringLiteral("house"));
        scene.files.write(house, withRoof);
        LTTemplate *newHouse = scene.core.store.addObjectTemplate(QStringLiteral("house"));
        if (c.newHasRoof)
            scene.files.write(newHouse, withRoof);
        else
            scene.files.write(newHouse);
        LTTemplate *chimney = scene.addTemplate(
            QStringLiteral("chimney"), QString(), QString(), c.childPositionModifier);

        OVNLPNoun *houseNoun = scene.addNoun(house);
        LTNGObject *old = scene.parser.addTemplateObject(
            scene.instance.get(), houseNoun, QStringLiteral("house"));
        OVNLPNoun *chimneyNoun = scene.addNoun(chimney);
        LTNGObject *child = scene.parser.addTemplateObject(
            scene.instance.get(), chimneyNoun, QStringLiteral("chimney"));
        ASSERT_NE(old, nullptr);
        ASSERT_NE(child, nullptr);
        LTNodes::Node *roof
            = OVNLPUtilities::findNodeByName(old->nodeGraph(), QStringLiteral("Roof"));
        ASSERT_NE(roof, nullptr);
        // move returns 0 on success. The child has to hang below the old object, because that is
        // where its children are looked for.
        ASSERT_EQ(
            child->nodeGraph()->move(c.inRoof ? roof->toNodeGraph() : old->nodeGraph(), true), 0);
        const QString uuid = c.relation == Known ? scene.relation->uuid()
            : c.relation == Unknown              ? QUuid::createUuid().toString()
                                                 : QString();
        child->nodeGraph()->graphAuxData().insert(QStringLiteral("Noun...Noun"), uuid);
        // This mark goes into the aux data of the graph's parameters, not into graphAuxData as the
        // relationship does.
        if (c.deleted)
            child->nodeGraph()->paramContainer()->auxData().insert(QStringLiteral("DELETE"), 1);
        if (!c.childTemplateInStore)
            child->setBasedOnTemplateUuid(QUuid::createUuid().toString());

        // In a rebuild in place old and new are the same object, so the call below gets the same
        // pointer twice.
        LTNGObject *replacement = old;
        if (!c.inPlace) {
            // Empties the noun's list so that the new house is its only object. The old one must
            // survive this, as its children are still to be read.
            houseNoun->clearNounObjects();
            houseNoun->setNounTemplate(newHouse);
            replacement = scene.parser.addTemplateObject(
                scene.instance.get(), houseNoun, QStringLiteral("new house"));
            ASSERT_NE(replacement, nullptr);
            // The objects of its sub-graphs, as the scene makes them when it shows the object.
            replacement->getChildObjectList(true);
        }
        scene.instance->updateTracer();

        scene.parser.reembedChildsOfComponent(scene.instance.get(), houseNoun, old, replacement);

        // Joined with a bar, so a second placement of the same child would show up as a mismatch
        // as well.
        const QStringList printed = scene.instance->debugText();
        EXPECT_EQ(printed.join('|'), QLatin1String(c.printed));
    }
}

// Runs the modifier recorded on the old object against its replacement, once with an extension the
// engine knows and once with a uuid it doesn't.
TEST(ChangingObjects, TheNounModifierOfTheOldObjectActsOnTheNewOne)
{
    struct Case
    {
        const char *name;
        bool known;
    };
    for (const Case &c : {Case {"known modifier", true}, Case {"removed modifier", false}}) {
        SCOPED_TRACE(c.name);
        ChangeScene scene;
        auto *modifier = NlpTest::addExtension(scene.engine, OVNLPExtension::NounModifier,
            {QStringLiteral("paint {noun}")}, QStringLiteral("paint"));
        modifier->setClassName(QStringLiteral("NLPExtension_paint"));
        // Prints the name of the noun the expression was built with, so the output tells which
        // object the modifier got to see.
        modifier->setCode(QStringLiteral(
            "class NLPExtension_paint { void modify( Instance &instance, Expression& exp ) {"
            " instance.print( \"painted \" + exp.resultAt( 0 ).nounAt( 0 ).name() ); } }"));
        LTTemplate *variant = scene.addTemplate(QStringLiteral("chair"));
        OVNLPNoun *noun = scene.nounWithObjects(scene.templates.chair, 1);
        noun->nounObject()->nodeGraph()->graphAuxData().insert(QStringLiteral("NounModifier"),
            c.known ? modifier->uuid() : QUuid::createUuid().toString());
        noun->flags.insert(QStringLiteral("CHANGE"), 1);

        scene.parser.changeNounObject(scene.instance.get(), noun);

        LTNGObject *replacement = noun->nounObject();
        ASSERT_NE(replacement, nullptr);
        EXPECT_EQ(replacement->basedOnTemplateUuid(), variant->uuid());
        // "painted old 1" also fixes an order: the new object must have taken over the old name
        // before the modifier runs. An unknown uuid runs nothing and reports no error.
        EXPECT_EQ(scene.instance->debugText(),
            c.known ? QStringList {QStringLiteral("painted old 1")} : QStringList());
        // The record passes to the new object only if its extension exists, so a later change can
        // apply it again; an unknown uuid is not carried on.
        EXPECT_EQ(replacement->nodeGraph()->graphAuxData().value(QStringLiteral("NounModifier")),
            c.known ? QVariant(modifier->uuid()) : QVariant());
        EXPECT_FALSE(scene.instance->hasError())
            << qPrintable(scene.instance->errorText().join('\n'));
    }
}
