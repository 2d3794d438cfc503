// Objects made from templates: the file route through the template storage (a file read once per
// template until a flush, every object its own copy), the text route as a nested parse with its
// depth limit, the script and builder routes (the builder through a fake, downloaded documents
// only with consent; a script importing a refused include does not run), the node-modifying text
// and script, the random values of unset variables, and nouns whose template is missing.

#include "nlptestcore.h"

#include "ovnlp.h"
#include "ovnlpcomponentbuilder.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlpstatus.h"
#include "ovnlputilities.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "ltn_nodegraph.h"

#include "scriptconsent.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Variables = QList<QPair<QString, QString>>;

// Stands in for the builder library: records what it is given and, when asked to build, adds a
// sub-graph with one transform node to the root graph (wrapped in a scene object of its own when
// wrap is set) and returns it.
class FakeBuilder : public OVNLPComponentBuilder
{
public:
    LTNodes::NodeGraph *buildDocument(LTCore *core, OVNLPExtensionEngine *engine,
        const QString &document, const Variables &variables, LTNodes::NodeGraph *rootGraph) override
    {
        ++calls;
        givenCore = core;
        givenEngine = engine;
        givenDocument = document;
        givenVariables = variables;
        givenRoot = rootGraph;
        if (!build)
            return nullptr;
        LTNodes::NodeGraph *graph = rootGraph->addSubGraph(-1);
        graph->addNode(QStringLiteral("geometry.afftrans"), -1);
        if (wrap)
            wrapper = new LTNGObject(graph);
        return graph;
    }
    void rebuildComponent(
        OVNLPInstance *, LTNodes::NodeGraph *, const QString &, const Variables &) override
    { }

    bool build = true;
    bool wrap = false;
    int calls = 0;
    LTCore *givenCore = nullptr;
    OVNLPExtensionEngine *givenEngine = nullptr;
    QString givenDocument;
    Variables givenVariables;
    LTNodes::NodeGraph *givenRoot = nullptr;
    LTNGObject *wrapper = nullptr;
};

// The transform nodes of a graph, in node order.
QList<LTNodes::Node *> transformsOf(LTNodes::NodeGraph *graph)
{
    QList<LTNodes::Node *> transforms;
    for (LTNodes::Node *node : graph->nodeList()) {
        if (OVNLPUtilities::isTransformNode(node))
            transforms.append(node);
    }
    return transforms;
}

// A test core that hands out include scripts by name; a name in refused is downloaded code the
// user did not allow, whose fetch hands out nothing.
class IncludeCore : public NlpTest::TestCore
{
public:
    QString dynamicScriptIncludeFetch(QString name, OVNLPStatus *) override
    {
        return refused.contains(name) ? QString() : includes.value(name);
    }
    bool scriptIncludeRefused(const QString &name) override { return refused.contains(name); }

    QMap<QString, QString> includes;
    QSet<QString> refused;
};

// A parser over a test core whose settings live in a folder of the test's own; the template
// files are written into another. Components: the core, the parser, then one level-0 instance;
// they go in reverse order.
class TemplateObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_files.isValid());
        parser = std::make_unique<OVNLP>(&core);
        instance = std::make_unique<OVNLPInstance>(QString(), &core, parser.get(), 0);
    }

    void TearDown() override
    {
        OVNLP::setComponentBuilder(nullptr);
        instance.reset();
        parser.reset();
    }

    QString filePath(const LTTemplate *templ) const
    {
        return m_files.path() + QLatin1Char('/') + templ->uuid();
    }

    // Writes templ's file (a graph named after it: a cube feeding a transform at x = 1, and the
    // template element) and points templ at it.
    void writeTemplateFile(LTTemplate *templ)
    {
        NlpScene::Scene author;
        NlpScene::Part part = author.addCube(1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
        part.object->setName(templ->name());
        std::unique_ptr<QDomDocument> document(
            author.root.store({part.object->nodeGraph()}, false, false, false));
        LTTemplate meta {QString()};
        meta.setUuid(templ->uuid());
        meta.setName(templ->name());
        QDomElement root = document->documentElement();
        meta.store(*document, root, 0);
        QFile file(filePath(templ));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(document->toByteArray(4));
        templ->setFileName(filePath(templ));
    }

    // An object template of the store with a file of its own.
    LTTemplate *addFileTemplate(const QString &name)
    {
        LTTemplate *templ = core.store.addObjectTemplate(name);
        writeTemplateFile(templ);
        return templ;
    }

    // A noun of the instance (which owns it) with templ as its template.
    OVNLPNoun *addNoun(LTTemplate *templ, OVNLPInstance *owner = nullptr)
    {
        OVNLPInstance *target = owner ? owner : instance.get();
        auto *noun = new OVNLPNoun(target);
        noun->setNounTemplate(templ);
        target->addNoun(noun, true);
        return noun;
    }

    int rootNodeCount() { return core.scene.root.nodeList().size(); }

    IncludeCore core;
    std::unique_ptr<OVNLP> parser;
    std::unique_ptr<OVNLPInstance> instance;

private:
    QTemporaryDir m_files;
    NlpTest::SettingsSandbox m_settings {QStringLiteral("TemplateObjectsTest")};
};

TEST_F(TemplateObjects, TheFileIsReadOnceAndEveryObjectIsItsOwnCopy)
{
    LTTemplate *stool = addFileTemplate(QStringLiteral("stool"));
    OVNLPNoun *noun = addNoun(stool);
    OVNLPStatus status;
    status.updateStatusText(1, QStringLiteral("before"));
    QStringList shown;
    QObject::connect(
        &status, &OVNLPStatus::updateStatusTextSignal, [&shown](int line, const QString &text) {
            if (line == 1)
                shown.append(text);
        });
    parser->setStatus(&status);

    LTNGObject *first
        = parser->addTemplateObject(instance.get(), noun, QStringLiteral("footstool"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(
        shown, (QStringList {QStringLiteral("Loading \"stool\"..."), QStringLiteral("before")}));
    EXPECT_EQ(status.statusText(1), QStringLiteral("before"));
    // A sub-graph of the root with the file's two nodes, named as asked; the object carries a
    // copy of the store's template, keeps its uuid, needs an update and is the noun's and the
    // core's.
    LTNodes::NodeGraph *graph = first->nodeGraph();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->parentGraph(), &core.scene.root);
    EXPECT_EQ(graph->nodeList().size(), 2);
    EXPECT_EQ(first->name(), QStringLiteral("footstool"));
    ASSERT_NE(first->getTemplate(), nullptr);
    EXPECT_NE(first->getTemplate(), stool);
    EXPECT_EQ(first->getTemplate()->name(), QStringLiteral("stool"));
    EXPECT_EQ(first->basedOnTemplateUuid(), stool->uuid());
    EXPECT_TRUE(first->needsUpdate());
    EXPECT_EQ(noun->nounObjects(), QList<LTNGObject *> {first});
    EXPECT_EQ(core.objects, QList<LTNGObject *> {first});

    // The stored graph stays out of the scene; with the file gone, the next object still comes
    // from it, as a graph of its own.
    ASSERT_EQ(parser->templateStorage().keys(), QStringList {stool->uuid()});
    LTNodes::NodeGraph *stored = parser->templateStorage().value(stool->uuid());
    EXPECT_NE(stored->topLevelGraph(), &core.scene.root);
    ASSERT_TRUE(QFile::remove(filePath(stool)));
    LTNGObject *second = parser->addTemplateObject(instance.get(), noun, QStringLiteral("stool"));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->nodeGraph(), graph);
    EXPECT_EQ(noun->nounObjects(), (QList<LTNGObject *> {first, second}));

    // Moving one copy leaves the other and the stored graph where the file put them.
    const QList<LTNodes::Node *> firstTransforms = transformsOf(graph);
    ASSERT_EQ(firstTransforms.size(), 1);
    NlpScene::setVector(firstTransforms.first(), "position", 5.0f, 6.0f, 7.0f);
    for (LTNodes::NodeGraph *other : {second->nodeGraph(), stored}) {
        const QList<LTNodes::Node *> transforms = transformsOf(other);
        ASSERT_EQ(transforms.size(), 1);
        EXPECT_EQ(NlpScene::component(transforms.first(), "position", 0), 1.0f);
        EXPECT_EQ(NlpScene::component(transforms.first(), "position", 2), 0.0f);
    }

    // After a flush the file is read again: gone, no object; written again, an object.
    parser->flushTemplateStorage();
    EXPECT_TRUE(parser->templateStorage().isEmpty());
    const int nodes = rootNodeCount();
    shown.clear();
    EXPECT_EQ(parser->addTemplateObject(instance.get(), noun, QStringLiteral("stool")), nullptr);
    EXPECT_EQ(rootNodeCount(), nodes);
    EXPECT_TRUE(parser->templateStorage().isEmpty());
    EXPECT_EQ(status.statusText(1), QStringLiteral("before"));
    EXPECT_EQ(shown.size(), 2);
    writeTemplateFile(stool);
    EXPECT_NE(parser->addTemplateObject(instance.get(), noun, QStringLiteral("stool")), nullptr);
    EXPECT_EQ(parser->templateStorage().size(), 1);
    EXPECT_EQ(noun->nounObjects().size(), 3);
}

TEST_F(TemplateObjects, TheObjectsTemplateCopyKeepsTheStoresNameWhateverTheFileCallsItsGraph)
{
    LTTemplate *stool = addFileTemplate(QStringLiteral("stool"));
    // Renamed in the store after its file was written: the file's graph still says "stool".
    stool->setName(QStringLiteral("footrest"));
    OVNLPNoun *noun = addNoun(stool);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "read from the file" : "copied from the storage");
        LTNGObject *object =
            parser->addTemplateObject(instance.get(), noun, QStringLiteral("footrest"));
        ASSERT_NE(object, nullptr);
        ASSERT_NE(object->getTemplate(), nullptr);
        EXPECT_EQ(object->getTemplate()->name(), QStringLiteral("footrest"));
    }
    EXPECT_EQ(stool->name(), QStringLiteral("footrest"));
}

TEST_F(TemplateObjects, ANounWithoutAStoreTemplateGetsNothingAndTouchesNothing)
{
    LTTemplate *stool = addFileTemplate(QStringLiteral("stool"));
    // A template of the same uuid the store no longer holds, and no template at all.
    LTTemplate gone {QString()};
    gone.setUuid(QStringLiteral("{0d000000-0000-0000-0000-000000000001}"));
    gone.setName(QStringLiteral("gone"));
    OVNLPNoun *unknown = addNoun(&gone);
    OVNLPNoun *withoutTemplate = addNoun(nullptr);
    OVNLPStatus status;
    status.updateStatusText(1, QStringLiteral("before"));
    parser->setStatus(&status);
    const int nodes = rootNodeCount();

    for (OVNLPNoun *noun : {unknown, withoutTemplate}) {
        EXPECT_EQ(parser->addTemplateObject(instance.get(), noun, QStringLiteral("x")), nullptr);
        EXPECT_TRUE(noun->nounObjects().isEmpty());
    }
    EXPECT_EQ(parser->addTemplateObject(instance.get(), nullptr, QStringLiteral("x")), nullptr);
    EXPECT_EQ(rootNodeCount(), nodes);
    EXPECT_TRUE(core.objects.isEmpty());
    EXPECT_EQ(core.graphUpdates, 0);
    EXPECT_TRUE(parser->templateStorage().isEmpty());
    EXPECT_EQ(status.statusText(1), QStringLiteral("before"));
    EXPECT_FALSE(instance->hasError());
    // The store's own template still works.
    EXPECT_NE(
        parser->addTemplateObject(instance.get(), addNoun(stool), QStringLiteral("x")), nullptr);
}

TEST_F(TemplateObjects, TheModesChooseTheRoute)
{
    // Each template has a file: a route that reads it fills the storage.
    struct Case
    {
        const char *name;
        LTTemplate::LTInstanceTextMode textMode;
        const char *text;
        LTTemplate::LTInstanceScriptMode scriptMode;
        const char *script;
        bool madeFromFile;
        bool made;
    };
    const char *emptyScript
        = "void instanceScript( Instance &instance, InstanceContext &context, NodeGraph &graph ) "
          "{ }";
    const Case cases[] = {
        // Text mode 1 without a text is no text route.
        {"empty text", LTTemplate::TextModeCreate, "", LTTemplate::ScriptModeNone, "", true, true},
        // Script mode 1 without a script makes nothing and reads no file.
        {"empty script", LTTemplate::TextModeNone, "", LTTemplate::ScriptModeCreate, "", false,
            false},
        // A script that adds nothing leaves a graph with one transform node.
        {"script", LTTemplate::TextModeNone, "", LTTemplate::ScriptModeCreate, emptyScript, false,
            true},
        // The modifying modes make the object from the file.
        {"modified", LTTemplate::TextModeModify, "", LTTemplate::ScriptModeModify, emptyScript,
            true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTTemplate *templ = addFileTemplate(QLatin1String(c.name));
        templ->setInstanceTextMode(c.textMode);
        templ->setInstanceText(QLatin1String(c.text));
        templ->setInstanceScriptMode(c.scriptMode);
        templ->setInstanceScript(QLatin1String(c.script));
        OVNLPNoun *noun = addNoun(templ);
        parser->flushTemplateStorage();

        LTNGObject *object = parser->addTemplateObject(instance.get(), noun, QStringLiteral("it"));
        EXPECT_EQ(object != nullptr, c.made);
        EXPECT_EQ(parser->templateStorage().contains(templ->uuid()), c.madeFromFile);
        if (!object)
            continue;
        EXPECT_EQ(object->name(), QStringLiteral("it"));
        EXPECT_EQ(object->getTemplate()->name(), QLatin1String(c.name));
        EXPECT_EQ(object->nodeGraph()->nodeList().size(), c.madeFromFile ? 2 : 1);
        if (!c.madeFromFile) {
            EXPECT_EQ(object->localTransform(), object->lastNode());
            EXPECT_TRUE(OVNLPUtilities::isTransformNode(object->lastNode()));
        }
    }
    EXPECT_FALSE(instance->hasError()) << qPrintable(instance->errorText().join('\n'));
}

TEST_F(TemplateObjects, AModifyingTextRunsInsteadOfAModifyingScript)
{
    // The script leaves its mark in the noun's language text, which the text's script sets too.
    const QString script = QStringLiteral(
        "void instanceScript( Instance &instance, InstanceContext &context, NodeGraph &graph ) "
        "{ context.setLanguage( \"script ran\" ); }");
    struct Case
    {
        LTTemplate::LTInstanceTextMode textMode;
        const char *language;
    };
    const Case cases[] = {
        {LTTemplate::TextModeModify, "the stool"},
        {LTTemplate::TextModeNone, "script ran"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        LTTemplate *stool = addFileTemplate(QStringLiteral("stool"));
        stool->setInstanceTextMode(c.textMode);
        stool->setInstanceText(QStringLiteral("the stool"));
        stool->setInstanceScriptMode(LTTemplate::ScriptModeModify);
        stool->setInstanceScript(script);
        OVNLPNoun *noun = addNoun(stool);
        ASSERT_NE(
            parser->addTemplateObject(instance.get(), noun, QStringLiteral("stool")), nullptr);
        EXPECT_EQ(noun->instanceContext.language, QLatin1String(c.language));
    }
    EXPECT_FALSE(instance->hasError()) << qPrintable(instance->errorText().join('\n'));
}

TEST_F(TemplateObjects, AModifyingTextActsOnTheNounAndGivesItBack)
{
    NlpTest::StandardTemplates standard(core.store);
    LTTemplate *stool = addFileTemplate(QStringLiteral("stool"));
    stool->setInstanceTextMode(LTTemplate::TextModeModify);
    // "the stool" refers to the noun itself; "the table" to nothing, an error of the nested parse.
    stool->setInstanceText(QStringLiteral("the stool and the table"));
    OVNLPNoun *noun = addNoun(stool);
    OVNLPNoun *referring = addNoun(standard.chair);
    noun->setReferencedFrom({referring});
    NlpTest::DebugCapture capture;

    LTNGObject *object = parser->addTemplateObject(instance.get(), noun, QStringLiteral("stool"));
    ASSERT_NE(object, nullptr);
    // The noun stays this parse's, with its own flags and referring nouns.
    EXPECT_EQ(instance->nouns(), (QList<OVNLPNoun *> {noun, referring}));
    EXPECT_FALSE(noun->flags.contains(QStringLiteral("Incremental Object")));
    EXPECT_EQ(noun->referencedFrom(), QList<OVNLPNoun *> {referring});
    EXPECT_EQ(noun->nounObjects(), QList<LTNGObject *> {object});
    EXPECT_EQ(instance->errorText(),
        QStringList {QStringLiteral(
            "<font color='#ff0000'>Error</font>: Could not find noun reference: <i>table</i>")});
    const QString log = capture.text();
    EXPECT_TRUE(log.contains(
        QStringLiteral("Processing default language for \"stool\", id %1").arg(noun->id())))
        << qPrintable(log);

    // An incremental noun keeps its flag.
    OVNLPNoun *existing = addNoun(stool);
    existing->flags.insert(QStringLiteral("Incremental Object"), 7);
    ASSERT_NE(
        parser->addTemplateObject(instance.get(), existing, QStringLiteral("stool")), nullptr);
    EXPECT_EQ(existing->flags.value(QStringLiteral("Incremental Object")), QVariant(7));
}

TEST_F(TemplateObjects, ATemplateTextMakesTheObjectOfItsNoun)
{
    LTTemplate *lamp = addFileTemplate(QStringLiteral("lamp"));
    LTTemplate *lantern = core.store.addObjectTemplate(QStringLiteral("lantern"));
    lantern->setInstanceTextMode(LTTemplate::TextModeCreate);
    lantern->setInstanceText(QStringLiteral("a lamp"));
    // A mark that no object of the nested parse takes stays for a later text.
    parser->setMarkedNounNameForBBoxMaster(QStringLiteral("no such object"), 1);

    OVNLPNoun *noun = addNoun(lantern);
    LTNGObject *object
        = parser->addTemplateObject(instance.get(), noun, QStringLiteral("my light"));
    ASSERT_NE(object, nullptr) << qPrintable(instance->errorText().join('\n'));
    EXPECT_FALSE(instance->hasError()) << qPrintable(instance->errorText().join('\n'));
    // The lamp's graph from its file, named as asked and carrying a copy of the lantern.
    EXPECT_TRUE(parser->templateStorage().contains(lamp->uuid()));
    EXPECT_EQ(object->nodeGraph()->parentGraph(), &core.scene.root);
    EXPECT_EQ(object->nodeGraph()->nodeList().size(), 2);
    EXPECT_EQ(object->name(), QStringLiteral("my light"));
    ASSERT_NE(object->getTemplate(), nullptr);
    EXPECT_EQ(object->getTemplate()->name(), QStringLiteral("lantern"));
    EXPECT_EQ(object->basedOnTemplateUuid(), lantern->uuid());
    EXPECT_EQ(object->localTransform(), object->lastNode());
    EXPECT_EQ(object->masterTransform(), nullptr);
    EXPECT_EQ(noun->nounObjects(), QList<LTNGObject *> {object});
    EXPECT_EQ(core.objects.count(object), 1);
    EXPECT_EQ(parser->markedNounNameForBBoxMaster(), QStringLiteral("no such object"));

    // A mark naming the template's object puts the box master on the transform that ends it,
    // and is used up.
    parser->setMarkedNounNameForBBoxMaster(QStringLiteral("lantern"), 0);
    LTNGObject *marked = parser->addTemplateObject(instance.get(), noun, QStringLiteral("lantern"));
    ASSERT_NE(marked, nullptr);
    const QList<LTNodes::Node *> transforms = transformsOf(marked->nodeGraph());
    ASSERT_EQ(transforms.size(), 1);
    EXPECT_EQ(
        transforms.first()->paramContainer()->getIntParam(QStringLiteral("bboxMaster"), 0), 1);
    EXPECT_TRUE(parser->markedNounNameForBBoxMaster().isEmpty());
    EXPECT_EQ(parser->markedNounNameForBBoxMasterMode(), 0);
}

TEST_F(TemplateObjects, ATemplateTextNamingItsOwnTemplateEndsAtTheDeepestLevel)
{
    // lantern's text names a torch, whose text names the lantern again.
    LTTemplate *lantern = core.store.addObjectTemplate(QStringLiteral("lantern"));
    LTTemplate *torch = core.store.addObjectTemplate(QStringLiteral("torch"));
    lantern->setInstanceTextMode(LTTemplate::TextModeCreate);
    lantern->setInstanceText(QStringLiteral("a torch"));
    torch->setInstanceTextMode(LTTemplate::TextModeCreate);
    torch->setInstanceText(QStringLiteral("a lantern"));
    const int nodes = rootNodeCount();

    OVNLPNoun *noun = addNoun(lantern);
    EXPECT_EQ(parser->addTemplateObject(instance.get(), noun, QStringLiteral("lantern")), nullptr);
    EXPECT_TRUE(noun->nounObjects().isEmpty());
    EXPECT_EQ(rootNodeCount(), nodes);
    // The parse of level k holds a torch for odd k and a lantern for even k: the lantern of
    // level 8 is refused.
    EXPECT_EQ(instance->errorText().count(QStringLiteral(
                  "<font color='#ff0000'>Error</font>: Template text nested too deeply: "
                  "<i>lantern</i>")),
        1)
        << qPrintable(instance->errorText().join('\n'));
}

TEST_F(TemplateObjects, TemplateTextsNestOnlyToTheDeepestLevel)
{
    LTTemplate *lantern = addFileTemplate(QStringLiteral("lantern"));
    lantern->setInstanceTextMode(LTTemplate::TextModeCreate);
    lantern->setInstanceText(QStringLiteral("a lantern"));
    const QString error = QStringLiteral(
        "<font color='#ff0000'>Error</font>: Template text nested too deeply: <i>lantern</i>");

    // An instance at the deepest level starts no parse of the text: its script does not run.
    OVNLPInstance deepest(QString(), &core, parser.get(), OVNLP::MaximumTextLevel);
    OVNLPNoun *noun = addNoun(lantern, &deepest);
    noun->instanceContext.language = QStringLiteral("untouched");
    const int nodes = rootNodeCount();
    EXPECT_EQ(parser->addTemplateObject(&deepest, noun, QStringLiteral("lantern")), nullptr);
    EXPECT_EQ(deepest.errorText(), QStringList {error});
    EXPECT_EQ(noun->instanceContext.language, QStringLiteral("untouched"));
    EXPECT_EQ(rootNodeCount(), nodes);
    EXPECT_TRUE(noun->nounObjects().isEmpty());

    // A modifying text at that level is refused the same way; the object from the file stays.
    lantern->setInstanceTextMode(LTTemplate::TextModeModify);
    OVNLPNoun *modified = addNoun(lantern, &deepest);
    EXPECT_NE(parser->addTemplateObject(&deepest, modified, QStringLiteral("lantern")), nullptr);
    EXPECT_EQ(deepest.errorText(), (QStringList {error, error}));
    EXPECT_FALSE(modified->flags.contains(QStringLiteral("Incremental Object")));
}

TEST_F(TemplateObjects, TheBuilderGetsTheDocumentAndTheVariablesAsTexts)
{
    LTTemplate *shelf = core.store.addObjectTemplate(QStringLiteral("shelf"));
    shelf->setUseInstanceBuilderXML(true);
    shelf->setInstanceBuilderXML(QStringLiteral("<builder/>"));
    OVNLPNoun *noun = addNoun(shelf);
    noun->instanceContext.variables = {{QStringLiteral("height"), 2},
        {QStringLiteral("width"), 0.25f}, {QStringLiteral("depth"), QStringLiteral("1.5")},
        {QStringLiteral("top"), QStringLiteral("oak")}, {QStringLiteral("open"), true}};
    const int nodes = rootNodeCount();

    // No builder: no object.
    EXPECT_EQ(parser->addTemplateObject(instance.get(), noun, QStringLiteral("x")), nullptr);
    EXPECT_EQ(rootNodeCount(), nodes);

    FakeBuilder builder;
    OVNLP::setComponentBuilder(&builder);
    LTNGObject *object = parser->addTemplateObject(instance.get(), noun, QStringLiteral("rack"));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(builder.calls, 1);
    EXPECT_EQ(builder.givenCore, &core);
    EXPECT_EQ(builder.givenDocument, QStringLiteral("<builder/>"));
    EXPECT_EQ(builder.givenRoot, &core.scene.root);
    // In key order; numbers (also a text that reads as one) with three decimals and the unit.
    const Variables expected {{QStringLiteral("depth"), QStringLiteral("1.500 meter")},
        {QStringLiteral("height"), QStringLiteral("2.000 meter")},
        {QStringLiteral("open"), QStringLiteral("true")},
        {QStringLiteral("top"), QStringLiteral("oak")},
        {QStringLiteral("width"), QStringLiteral("0.250 meter")}};
    EXPECT_EQ(builder.givenVariables, expected);
    EXPECT_EQ(object->name(), QStringLiteral("rack"));
    EXPECT_EQ(object->getTemplate()->name(), QStringLiteral("shelf"));
    EXPECT_EQ(object->basedOnTemplateUuid(), shelf->uuid());
    EXPECT_TRUE(parser->templateStorage().isEmpty());

    // An object the builder made over its graph is the one used; a document without root
    // component gives none.
    builder.wrap = true;
    LTNGObject *wrapped = parser->addTemplateObject(instance.get(), noun, QStringLiteral("rack"));
    EXPECT_EQ(wrapped, builder.wrapper);
    builder.build = false;
    EXPECT_EQ(parser->addTemplateObject(instance.get(), noun, QStringLiteral("rack")), nullptr);
    EXPECT_EQ(noun->nounObjects(), (QList<LTNGObject *> {object, wrapped}));
    EXPECT_EQ(core.objects, (QList<LTNGObject *> {object, wrapped}));
    EXPECT_FALSE(instance->hasError());
}

TEST_F(TemplateObjects, AnInstanceScriptImportingARefusedIncludeDoesNotRun)
{
    // The script takes its language from the include; the include's global initialiser adds a
    // response when its code is compiled in.
    core.includes.insert(QStringLiteral("Helpers"),
        QStringLiteral("bool g_mark = mark();\n"
                       "bool mark() { g_ctx.addResponse( \"initialised\" ); return true; }\n"
                       "string helper() { return \"from the include\"; }"));
    const QString script = QStringLiteral(
        "#import Helpers;\n"
        "void instanceScript( Instance &instance, InstanceContext &context, NodeGraph &graph ) "
        "{ context.setLanguage( helper() ); }");
    struct Case
    {
        const char *name;
        bool refused;
        const char *language;
        QStringList responses;
        QStringList errors;
    };
    const Case cases[] = {
        {"allowed", false, "from the include", {QStringLiteral("#WDSG: initialised")}, {}},
        {"refused", true, "", {},
            {QStringLiteral("<font color='#ff0000'>Script Error</font>: Downloaded code is not run "
                            "unless the user allows it. in Instance Script of: <i>stool</i>")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        core.refused.clear();
        if (c.refused)
            core.refused.insert(QStringLiteral("Helpers"));
        const QStringList responsesBefore = instance->responseText();
        const QStringList errorsBefore = instance->errorText();
        LTTemplate *stool = core.store.addObjectTemplate(QStringLiteral("stool"));
        stool->setInstanceScriptMode(LTTemplate::ScriptModeCreate);
        stool->setInstanceScript(script);
        OVNLPNoun *noun = addNoun(stool);

        EXPECT_NE(
            parser->addTemplateObject(instance.get(), noun, QStringLiteral("stool")), nullptr);
        EXPECT_EQ(noun->instanceContext.language, QLatin1String(c.language));
        EXPECT_EQ(instance->responseText().mid(responsesBefore.size()), c.responses);
        EXPECT_EQ(instance->errorText().mid(errorsBefore.size()), c.errors);
    }
}

TEST_F(TemplateObjects, ADownloadedDocumentIsBuiltOnlyWithConsent)
{
    LTTemplate *shelf = core.store.addObjectTemplate(QStringLiteral("shelf"));
    shelf->setUseInstanceBuilderXML(true);
    shelf->setInstanceBuilderXML(QStringLiteral("<builder/>"));
    VEDoriro::ScriptConsent::markDownloaded(shelf->uuid());
    OVNLPNoun *noun = addNoun(shelf);
    FakeBuilder builder;
    OVNLP::setComponentBuilder(&builder);
    const int nodes = rootNodeCount();

    EXPECT_EQ(parser->addTemplateObject(instance.get(), noun, QStringLiteral("shelf")), nullptr);
    EXPECT_EQ(builder.calls, 0);
    EXPECT_EQ(rootNodeCount(), nodes);
    EXPECT_EQ(instance->errorText(),
        QStringList {QStringLiteral("<font color='#ff0000'>Error</font>: Downloaded code is not "
                                    "run unless the user allows it: <i>shelf</i>")});

    QSettings().setValue(QStringLiteral("Scripts::RunDownloadedCode"), true);
    EXPECT_NE(parser->addTemplateObject(instance.get(), noun, QStringLiteral("shelf")), nullptr);
    EXPECT_EQ(builder.calls, 1);
    EXPECT_EQ(instance->errorText().size(), 1);
}

TEST_F(TemplateObjects, UnsetVariablesGetRandomValuesWithinTheirBounds)
{
    LTTemplate *stool = core.store.addObjectTemplate(QStringLiteral("stool"));
    LTAdjective *adjective = NlpTest::TemplateStore::addAdjective(stool, QStringLiteral("sized"));
    struct Variable
    {
        const char *name;
        int minimum;
        int maximum;
        bool random;
    };
    const Variable variables[] = {
        {"legs", 3, 3, true},
        {"steps", -3, -1, true},
        {"kept", 10, 20, true},
        {"fixed", 1, 9, false},
    };
    for (const Variable &v : variables) {
        LTAttribute attribute(LTAttribute::Variable);
        attribute.setValue(QStringLiteral("variableType"), 1);
        attribute.setValue(QStringLiteral("variableName"), QLatin1String(v.name));
        attribute.setValue(QStringLiteral("variableIntGenerateRandomValue"), v.random);
        attribute.setValue(QStringLiteral("variableIntMinimumValue"), v.minimum);
        attribute.setValue(QStringLiteral("variableIntMaximumValue"), v.maximum);
        adjective->setAttribute(attribute);
    }
    OVNLPNoun *noun = addNoun(stool);
    noun->instanceContext.variables.insert(QStringLiteral("kept"), 42);

    for (int round = 0; round < 20; ++round) {
        noun->instanceContext.variables.remove(QStringLiteral("steps"));
        parser->applyUnsetNounVariables(instance.get(), noun);
        const QMap<QString, QVariant> &values = noun->instanceContext.variables;
        EXPECT_EQ(values.value(QStringLiteral("legs")), QVariant(3));
        const int steps = values.value(QStringLiteral("steps")).toInt();
        EXPECT_GE(steps, -3);
        EXPECT_LE(steps, -1);
        EXPECT_EQ(values.value(QStringLiteral("kept")), QVariant(42));
        EXPECT_FALSE(values.contains(QStringLiteral("fixed")));
    }
}

} // namespace
