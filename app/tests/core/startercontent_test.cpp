// The starter library of the resources folder on a hosted application core: the library is
// installed into a temporary storage folder as a new storage folder gets it, and then every
// template loads into a graph, the objects have the sizes they are made for and stand on z 0,
// colour and material words reach them, each material applied in turn to an object keeps every link
// of its file, every script builds, the example scripts do what they describe, the shell learns the
// Include script's functions and macro, and the pavilion is built from its builder document by the
// Floor and Block components. Every object template is sized as in life, no part of it floats (the
// terrain and the fog have no parts), it renders a small picture without a warning, and each of its
// names makes it, no two templates sharing one. Each colour, material and size word changes what it
// says against the plain object, and short sentences with them place the box as they say.

#include "coretestsupport.h"
#include "nlpscriptsupport.h"
#include "ovbuildertexttoscene.h"

#include "ovcore.h"
#include "ovmaterialpreview.h"
#include "ovnlp.h"
#include "ovnlpextension.h"
#include "ovnlpextensionbbox.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"
#include "ovnlpnoun.h"
#include "ovnlpscript.h"
#include "ovnlputilities.h"
#include "ovobjectbrowser.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovscripttool.h"
#include "ovstartercontent.h"
#include "ovtemplatecontainer.h"
#include "warningrecorder.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "lton_generators.h"
#include "lton_geometricnode.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "ltu_color.h"
#include "ltu_params.h"
#include "ltu_params_color.h"
#include "ltu_params_xml.h"
#include "pinhole.h"

#include <QDir>
#include <QDomDocument>
#include <QTreeWidget>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

namespace {

const char *const DefaultUuid = "{618c2bea-b162-4cef-8bf0-e011cd02b565}";
const char *const GroundUuid = "{c7aa6efa-4635-4673-b756-00fd90eeab40}";
const char *const OnUuid = "{a8e3a887-6754-4525-8153-15d2140fc4d6}";
const char *const TransformType = "geometry.afftrans";

bool sameColor(const VAZevir::Color &a, const VAZevir::Color &b)
{
    return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f
        && std::abs(a.b - b.b) < 1e-5f;
}

// The last transform among the graph's own nodes: the one that places the object.
LTNodes::Node *placingTransform(LTNodes::NodeGraph *graph)
{
    QList<LTNodes::Node *> transforms;
    graph->findNode(QLatin1String(TransformType), &transforms, false);
    return transforms.isEmpty() ? nullptr : transforms.last();
}

float positionZ(LTNodes::NodeGraph *graph)
{
    LTNodes::Node *transform = placingTransform(graph);
    EXPECT_NE(transform, nullptr);
    return transform ? transform->paramContainer()->getFloatParam(QStringLiteral("position"), 2)
                     : -1000.0f;
}

// The colour that an adjective of a template sets (its one Node Parameter attribute's value).
VAZevir::Color adjectiveColor(LTTemplate *templ, const QString &name)
{
    for (LTAdjective *adjective : templ->adjectives()) {
        if (adjective->name() != name)
            continue;
        for (auto it = adjective->attributesMap().cbegin(); it != adjective->attributesMap().cend();
             ++it) {
            const VAZevir::Parameter *parameter = adjective->attributeParameter(it.key());
            const VAZevir::ColorParameter *color = nullptr;
            if (parameter)
                color = *parameter;
            if (color)
                return color->value();
        }
    }
    ADD_FAILURE() << "no colour adjective " << name.toStdString();
    return VAZevir::Color(-1.0f, -1.0f, -1.0f, 1.0f);
}

// A link as seen from one of its ends: node name, terminal, the other end's node name and terminal.
using LinkEnd = std::tuple<QString, QString, QString, QString>;

void collectFileNames(const QDomElement &element, QMap<QString, QString> &names)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.hasAttribute(QStringLiteral("uid")))
            names.insert(child.attribute(QStringLiteral("uid")),
                VAZevir::fromBase64(child.attribute(QStringLiteral("name"))));
        collectFileNames(child, names);
    }
}

// Every link that a node-graph file names, from both of its ends, sorted.
std::vector<LinkEnd> fileLinks(const QString &fileName)
{
    std::vector<LinkEnd> links;
    QFile file(fileName);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file)) {
        ADD_FAILURE() << "cannot read " << fileName.toStdString();
        return links;
    }
    QMap<QString, QString> names;
    collectFileNames(document.documentElement(), names);
    const QDomNodeList connections = document.elementsByTagName(QStringLiteral("connection"));
    for (int i = 0; i < connections.count(); ++i) {
        const QDomElement link = connections.at(i).toElement();
        const QString uid1 = link.attribute(QStringLiteral("node_uid1"));
        const QString uid2 = link.attribute(QStringLiteral("node_uid2"));
        EXPECT_TRUE(names.contains(uid1) && names.contains(uid2)) << fileName.toStdString();
        const QString terminal1 = link.attribute(QStringLiteral("terminal1"));
        const QString terminal2 = link.attribute(QStringLiteral("terminal2"));
        links.emplace_back(names.value(uid1), terminal1, names.value(uid2), terminal2);
        links.emplace_back(names.value(uid2), terminal2, names.value(uid1), terminal1);
    }
    std::sort(links.begin(), links.end());
    return links;
}

bool liesIn(const LTNodes::Node *node, const LTNodes::NodeGraph *graph)
{
    for (const LTNodes::NodeGraph *up = node ? node->parentGraph() : nullptr; up;
         up = up->parentGraph()) {
        if (up == graph)
            return true;
    }
    return false;
}

void collectGraphLinks(
    const LTNodes::NodeGraph *graph, const LTNodes::NodeGraph *within, std::vector<LinkEnd> &links)
{
    for (const LTNodes::Node *node : graph->nodeList()) {
        for (int index = 0; const LTNodes::Terminal *terminal = node->terminal(index); ++index) {
            for (int link = 0; link < terminal->numConnections(); ++link) {
                const LTNodes::Node *other = terminal->connectedToHost(link);
                if (liesIn(other, within)) {
                    links.emplace_back(node->name(), terminal->name(), other->name(),
                        terminal->connectedTo(link)->name());
                }
            }
        }
        if (const LTNodes::NodeGraph *inner = node->toNodeGraph())
            collectGraphLinks(inner, within, links);
    }
}

// Every link between two nodes inside graph, from both of its ends, sorted.
std::vector<LinkEnd> graphLinks(const LTNodes::NodeGraph *graph)
{
    std::vector<LinkEnd> links;
    collectGraphLinks(graph, graph, links);
    std::sort(links.begin(), links.end());
    return links;
}

QSet<int> subGraphUids(const LTNodes::NodeGraph *graph)
{
    QSet<int> uids;
    for (const LTNodes::Node *node : graph->nodeList()) {
        if (node->toNodeGraph())
            uids.insert(node->graphUid());
    }
    return uids;
}

class StarterContent : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoreTest::registerNodeTypes();
        ASSERT_TRUE(m_storage.isValid());
        core = std::make_unique<OVCore>(&host);
        core->setExternalSceneView(&view);
        ASSERT_NE(core->templateContainer(), nullptr);
        for (OVStarterContent::Kind kind :
            {OVStarterContent::ObjectTemplates, OVStarterContent::MaterialTemplates,
                OVStarterContent::Extensions, OVStarterContent::Scripts}) {
            const QString folder
                = m_storage.path() + QLatin1Char('/') + OVStarterContent::subFolder(kind);
            ASSERT_TRUE(QDir().mkpath(folder));
            OVStarterContent::install(core.get(), kind, OVStarterContent::libraryRoot(), folder);
        }
        ASSERT_FALSE(core->templateContainer()->objectTemplates().isEmpty())
            << "no starter library at " << OVStarterContent::libraryRoot().toStdString();
        parser = std::make_unique<OVNLP>(core.get());
        OVBuilderTextToScene::install();
    }

    void TearDown() override
    {
        OVNLP::setComponentBuilder(nullptr);
        parser.reset();
        core.reset();
    }

    std::unique_ptr<OVNLPInstance> parse(const QString &text)
    {
        return std::unique_ptr<OVNLPInstance>(parser->processText(
            text, core->nlpExtensionEngine(), false, OVNLP::PlainText, nullptr, 0, QString()));
    }

    static QList<LTNGObject *> madeObjects(OVNLPInstance *instance)
    {
        QList<LTNGObject *> objects;
        for (OVNLPNoun *noun : instance->nouns()) {
            if (!noun->isReferenceTo())
                objects += noun->ownNounObjects();
        }
        return objects;
    }

    LTTemplate *objectTemplate(const QString &name) const
    {
        for (LTTemplate *t : core->templateContainer()->objectTemplates()) {
            if (t->name() == name)
                return t;
        }
        return nullptr;
    }

    LTTemplate *materialTemplate(const QString &name) const
    {
        for (LTTemplate *t : core->templateContainer()->materialTemplates()) {
            if (t->name() == name)
                return t;
        }
        return nullptr;
    }

    OVScript *script(const QString &name) const
    {
        OVScriptEngine *engine = core->scriptEngine();
        for (int i = 0; i < engine->scriptCount(); ++i) {
            if (engine->scriptAt(i)->name() == name)
                return engine->scriptAt(i);
        }
        ADD_FAILURE() << "no script " << name.toStdString();
        return nullptr;
    }

    LTOVNodes::OVNodeGraph *root() const { return core->tracer()->graph(); }

    // The noun of a parse made from the template named name (not a reference).
    static OVNLPNoun *nounNamed(OVNLPInstance *instance, const QString &name)
    {
        for (OVNLPNoun *noun : instance->nouns()) {
            if (noun->nounTemplate() && noun->nounTemplate()->name() == name
                && !noun->isReferenceTo())
                return noun;
        }
        ADD_FAILURE() << "no noun " << name.toStdString();
        return nullptr;
    }

    OVNLPExtension *extensionNamed(const QString &name) const
    {
        for (OVNLPExtension *extension : core->nlpExtensionEngine()->extensionList()) {
            if (extension->name() == name)
                return extension;
        }
        ADD_FAILURE() << "no extension " << name.toStdString();
        return nullptr;
    }

    // A parse of "<left> ... a table" that made the left noun's objects and one table, with the
    // scene renewed; the boxes of the left noun's objects and of the table.
    struct Placement
    {
        QList<OVNLPExtensionBBox> left;
        OVNLPExtensionBBox table {};
        OVNLPNoun *leftNoun = nullptr;
    };
    Placement placeOnTable(OVNLPInstance *instance, const QString &leftName) const
    {
        Placement result;
        EXPECT_TRUE(instance->errorText().isEmpty())
            << instance->errorText().join('\n').toStdString();
        result.leftNoun = nounNamed(instance, leftName);
        OVNLPNoun *table = nounNamed(instance, QStringLiteral("table"));
        if (!result.leftNoun || !table || !table->nounObject())
            return result;
        instance->updateTracer();
        result.table = table->extension_bbox();
        for (int i = 0; i < result.leftNoun->extension_objectCount(); ++i)
            result.left.append(result.leftNoun->extension_objectBBox(i));
        std::sort(result.left.begin(), result.left.end(),
            [](const OVNLPExtensionBBox &a, const OVNLPExtensionBBox &b) {
                return a.minX < b.minX;
            });
        return result;
    }

    // Brings the scene's transformation paths up to date, so that world boxes are current.
    void refreshBoxes() const
    {
        root()->renew();
        root()->updateTransPaths();
    }

    CoreTest::SettingsSandbox settings;
    CoreTest::FakeCoreHost host;
    CoreTest::FakeSceneView view;
    std::unique_ptr<OVCore> core;
    std::unique_ptr<OVNLP> parser;

private:
    CoreTest::StorageSandbox m_storage;
};

TEST_F(StarterContent, FilesTheStoresRefuseAreReportedAndNotLeftBehind)
{
    // A library of two object templates, one of them no template file, and a file that is named
    // by no uuid.
    QTemporaryDir library;
    QTemporaryDir target;
    const QString sub = OVStarterContent::subFolder(OVStarterContent::ObjectTemplates);
    const QString folder = library.path() + QLatin1Char('/') + sub;
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString bundled = OVStarterContent::libraryRoot() + QLatin1Char('/') + sub;
    const QString good = QDir(bundled).entryList(QDir::Files, QDir::Name).value(0);
    ASSERT_FALSE(good.isEmpty());
    ASSERT_TRUE(QFile::copy(bundled + QLatin1Char('/') + good, folder + QLatin1Char('/') + good));
    const QString broken = QStringLiteral("{0b9e7c44-2f1d-4d6b-8c3a-6a5e4f3d2c1b}");
    for (const auto &[name, bytes] : {std::pair<QString, QByteArray> {broken, "not a template"},
             std::pair<QString, QByteArray> {QStringLiteral("notes.txt"), "text"}}) {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    WarningRecorder recorder;
    const QStringList installed = OVStarterContent::install(
        core.get(), OVStarterContent::ObjectTemplates, library.path(), target.path());

    EXPECT_EQ(installed, QStringList({good}));
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files), QStringList({good}));
    EXPECT_EQ(core->templateContainer()->getObjectTemplateFromUuid(broken), nullptr);
    EXPECT_NE(core->templateContainer()->getObjectTemplateFromUuid(good), nullptr);
    const QString warnings = WarningRecorder::warnings().join('\n');
    EXPECT_TRUE(warnings.contains(broken + QStringLiteral(" was not installed")))
        << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(QStringLiteral("notes.txt was not installed")))
        << warnings.toStdString();
}

TEST_F(StarterContent, EveryTemplateLoadsIntoAGraph)
{
    OVTemplateContainer *store = core->templateContainer();
    struct Kind
    {
        bool objects;
        QList<LTTemplate *> templates;
    };
    for (const Kind &kind :
        {Kind {true, store->objectTemplates()}, Kind {false, store->materialTemplates()}}) {
        for (LTTemplate *t : kind.templates) {
            SCOPED_TRACE(t->name().toStdString());
            LTOVNodes::OVNodeGraph scratch(nullptr, nullptr);
            LTNodes::NodeGraph *graph = t->loadNodeGraphFromFile(&scratch, false, false, false);
            ASSERT_NE(graph, nullptr);
            // The fog is a volume without surface: no material, placed by its transform.
            const bool fog = kind.objects && t->name() == QLatin1String("fog");
            if (fog) {
                EXPECT_NE(CoreTest::findNamedNode(graph, QStringLiteral("fog")), nullptr);
                EXPECT_EQ(graph->lastNode(), placingTransform(graph));
                continue;
            }
            // The flat area is a terrain spot, without surface as well.
            if (kind.objects && t->name() == QLatin1String("area")) {
                EXPECT_NE(CoreTest::findNamedNode(graph, QStringLiteral("spot")), nullptr);
                EXPECT_EQ(graph->lastNode(), placingTransform(graph));
                continue;
            }
            EXPECT_FALSE(LTOVNodes::GraphUtils::getMaterialList(graph).isEmpty());
            if (kind.objects) {
                // Placed by its last node, a transform; coloured through "main color".
                ASSERT_NE(graph->lastNode(), nullptr);
                EXPECT_EQ(graph->lastNode(), placingTransform(graph));
                EXPECT_NE(CoreTest::findNamedNode(graph, QStringLiteral("main color")), nullptr);
            }
        }
    }
    EXPECT_NE(store->getMaterialTemplateFromUuid(QLatin1String(DefaultUuid)), nullptr);
    LTTemplate *ground = store->getObjectTemplateFromUuid(QLatin1String(GroundUuid));
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->name(), QStringLiteral("ground"));
}

// Sizes in x, y, z; every object but the ground stands on its origin, the ground's top lies there.
TEST_F(StarterContent, ObjectsHaveTheirSizesAndStandOnTheirOrigin)
{
    struct Case
    {
        const char *name;
        float x, y, z;
        float bottom; // of the box, relative to the object's own position
    };
    const Case cases[] = {
        {"chair", 0.5f, 0.5f, 1.0f, 0.0f},
        {"table", 1.2f, 0.8f, 0.75f, 0.0f},
        {"lamp", 0.3f, 0.3f, 0.5f, 0.0f},
        {"box", 0.5f, 0.5f, 0.5f, 0.0f},
        {"ground", 100.0f, 100.0f, 0.1f, -0.1f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTTemplate *t = objectTemplate(QLatin1String(c.name));
        ASSERT_NE(t, nullptr);
        LTNodes::NodeGraph *graph = t->loadNodeGraphFromFile(root(), false, false, false);
        ASSERT_NE(graph, nullptr);
        LTNGObject object(graph);
        refreshBoxes();
        const VAZevir::BoundingBox box = OVNLPUtilities::getObjectBBox(&object);
        EXPECT_NEAR(box[1][0] - box[0][0], c.x, 1e-4);
        EXPECT_NEAR(box[1][1] - box[0][1], c.y, 1e-4);
        EXPECT_NEAR(box[1][2] - box[0][2], c.z, 1e-4);
        // Centred over the origin in x and y.
        EXPECT_NEAR(box[0][0] + box[1][0], 0.0f, 1e-4);
        EXPECT_NEAR(box[0][1] + box[1][1], 0.0f, 1e-4);
        EXPECT_NEAR(box[0][2] - positionZ(graph), c.bottom, 1e-4);
        root()->removeNode(graph);
    }
}

TEST_F(StarterContent, ChairSizeAdjectivesScaleIt)
{
    struct Case
    {
        const char *text;
        float x, y, z;
    };
    const Case cases[] = {
        {"a small chair", 0.35f, 0.35f, 0.7f},
        {"a large chair", 0.65f, 0.65f, 1.3f},
        {"a tall chair", 0.5f, 0.5f, 1.5f},
        {"a seat", 0.5f, 0.5f, 1.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<OVNLPInstance> instance = parse(QLatin1String(c.text));
        const QList<LTNGObject *> objects = madeObjects(instance.get());
        ASSERT_EQ(objects.size(), 1);
        refreshBoxes();
        const VAZevir::BoundingBox box = OVNLPUtilities::getObjectBBox(objects.first());
        EXPECT_NEAR(box[1][0] - box[0][0], c.x, 1e-4);
        EXPECT_NEAR(box[1][1] - box[0][1], c.y, 1e-4);
        EXPECT_NEAR(box[1][2] - box[0][2], c.z, 1e-4);
    }
}

// The box supports the height interface: a length before "high" or "tall" sets its height and
// leaves its width and depth.
TEST_F(StarterContent, BoxSizesFollowTheLengthsOfTheirPhrases)
{
    LTTemplate *box = objectTemplate(QStringLiteral("box"));
    ASSERT_NE(box, nullptr);
    // Height, then Dimensions.
    EXPECT_EQ(box->interfaces(),
        QStringList({QStringLiteral("{6a8e2f1c-3b7d-4c59-9e41-d2f05a7b8c63}"),
            QStringLiteral("{4f4762ea-2917-40aa-972b-b339864b3d46}")}));
    struct Case
    {
        const char *text;
        float x, y, z; // the box is 0.5 on every side unless the text says otherwise
    };
    const Case cases[] = {
        {"a box 2 m high", 0.5f, 0.5f, 2.0f},
        {"a box 150 cm tall", 0.5f, 0.5f, 1.5f},
        {"a box 3 m wide", 3.0f, 0.5f, 0.5f},
        {"a box 80 cm deep", 0.5f, 0.8f, 0.5f},
        {"a box", 0.5f, 0.5f, 0.5f},
        // The primitives take the same phrases.
        {"a cube 2 m wide", 2.0f, 0.5f, 0.5f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<OVNLPInstance> instance = parse(QLatin1String(c.text));
        const QList<LTNGObject *> objects = madeObjects(instance.get());
        ASSERT_EQ(objects.size(), 1);
        refreshBoxes();
        const VAZevir::BoundingBox bounds = OVNLPUtilities::getObjectBBox(objects.first());
        EXPECT_NEAR(bounds[1][0] - bounds[0][0], c.x, 1e-4);
        EXPECT_NEAR(bounds[1][1] - bounds[0][1], c.y, 1e-4);
        EXPECT_NEAR(bounds[1][2] - bounds[0][2], c.z, 1e-4);
    }
}

TEST_F(StarterContent, ColourWordsColourTheMainColourOfTheObject)
{
    LTTemplate *defaults = materialTemplate(QStringLiteral("Default"));
    ASSERT_NE(defaults, nullptr);
    struct Case
    {
        const char *text;
        const char *object;
        const char *colour;
    };
    const Case cases[] = {
        {"a red chair", "chair", "red"},
        {"a gray box", "box", "grey"},
        {"a blue desk", "table", "blue"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<OVNLPInstance> instance = parse(QLatin1String(c.text));
        const QList<LTNGObject *> objects = madeObjects(instance.get());
        ASSERT_EQ(objects.size(), 1);
        EXPECT_EQ(objects.first()->basedOnTemplateUuid(), objectTemplate(c.object)->uuid());
        LTNodes::Node *main
            = CoreTest::findNamedNode(objects.first()->nodeGraph(), QStringLiteral("main color"));
        ASSERT_NE(main, nullptr);
        const VAZevir::Color expected = adjectiveColor(defaults, QLatin1String(c.colour));
        const VAZevir::Color actual
            = main->paramContainer()->getColorParam(QStringLiteral("color"));
        EXPECT_TRUE(sameColor(actual, expected)) << actual.r << " " << actual.g << " " << actual.b;
    }
}

TEST_F(StarterContent, DarkWoodenTableGetsTheDarkWoodMaterial)
{
    LTTemplate *wood = materialTemplate(QStringLiteral("wood"));
    ASSERT_NE(wood, nullptr);
    std::unique_ptr<OVNLPInstance> instance = parse(QStringLiteral("a dark wooden table"));
    const QList<LTNGObject *> objects = madeObjects(instance.get());
    ASSERT_EQ(objects.size(), 1);
    EXPECT_EQ(objects.first()->basedOnTemplateUuid(), objectTemplate("table")->uuid());
    const QList<LTOVNodes::OVNode *> materials
        = LTOVNodes::GraphUtils::getMaterialList(objects.first()->nodeGraph());
    ASSERT_FALSE(materials.isEmpty());
    LTNodes::Node *material = materials.first();
    // The wood template's material, with the colour of its adjective "dark".
    EXPECT_EQ(material->name(), QStringLiteral("wood"));
    const VAZevir::Color actual
        = material->paramContainer()->getColorParam(QStringLiteral("color"));
    EXPECT_TRUE(sameColor(actual, adjectiveColor(wood, QStringLiteral("dark"))))
        << actual.r << " " << actual.g << " " << actual.b;
    EXPECT_FALSE(sameColor(actual, adjectiveColor(wood, QStringLiteral("light"))));
}

// Each starter material applied in turn to the object of a text, as the project browser applies
// it: the object's new material graph holds every link of the template's file, none skipped, and
// the material's preview reads it without a message.
TEST_F(StarterContent, EachMaterialAppliedInTurnKeepsEveryLinkOfItsFile)
{
    // The object's uids lie among those that the preview's scene gives the materials it reads,
    // as in a window whose scene holds a few nodes more: the object's dispatcher has the uid
    // that the preview gives the third material's node.
    root()->setUid(26);
    std::unique_ptr<OVNLPInstance> instance = parse(QStringLiteral("a box"));
    const QList<LTNGObject *> objects = madeObjects(instance.get());
    ASSERT_EQ(objects.size(), 1);
    const int objectUid = objects.first()->nodeGraph()->graphUid();
    OVMaterialPreview preview;
    preview.setSize(16, 16);
    preview.tracer()->paramContainer()->setListParam(QStringLiteral("rendQuality"), 0);
    preview.setPrimaryRays(1);
    QList<LTTemplate *> templates = core->templateContainer()->materialTemplates();
    std::sort(templates.begin(), templates.end(),
        [](const LTTemplate *a, const LTTemplate *b) { return a->uuid() < b->uuid(); });
    int linked = 0;
    for (LTTemplate *t : templates) {
        SCOPED_TRACE(t->name().toStdString());
        LTNGObject *object = core->findObjectOfNode(root()->findNode(objectUid, true));
        ASSERT_NE(object, nullptr);
        const QSet<int> before = subGraphUids(object->nodeGraph());
        const std::vector<LinkEnd> expected = fileLinks(t->fileName());
        linked += expected.empty() ? 0 : 1;

        WarningRecorder recorder;
        core->applyMaterialTemplateToObject(t->uuid(), object, true);
        const QString warnings = WarningRecorder::warnings().join('\n');
        EXPECT_FALSE(warnings.contains(QStringLiteral("skipped"))) << warnings.toStdString();

        object = core->findObjectOfNode(root()->findNode(objectUid, true));
        ASSERT_NE(object, nullptr);
        const QSet<int> added = subGraphUids(object->nodeGraph()) - before;
        ASSERT_EQ(added.size(), 1);
        const auto *material = root()->findNode(*added.begin(), true)->toNodeGraph();
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->name(), t->name());
        EXPECT_EQ(graphLinks(material), expected);

        // The previews of the object's materials that follow the apply read the material with
        // its link to the object's dispatcher, which lies outside what they read.
        LTNGObject *materialObject = LTNGObject::objectOf(material);
        ASSERT_NE(materialObject, nullptr);
        WarningRecorder previewRecorder;
        const std::unique_ptr<QImage> image(preview.previewMaterialFor(materialObject, nullptr));
        EXPECT_NE(image, nullptr);
        EXPECT_TRUE(WarningRecorder::warnings().isEmpty())
            << WarningRecorder::warnings().join('\n').toStdString();
    }
    EXPECT_GT(linked, 1);
}

TEST_F(StarterContent, EveryScriptBuildsWithoutAMessage)
{
    OVScriptEngine *engine = core->scriptEngine();
    ASSERT_GT(engine->scriptCount(), 0);
    for (int i = 0; i < engine->scriptCount(); ++i) {
        OVScript *s = engine->scriptAt(i);
        SCOPED_TRACE(s->name().toStdString());
        const QStringList functions = engine->getScriptFunctions(s);
        EXPECT_TRUE(engine->errorLog().isEmpty()) << engine->errorLog().toStdString();
        // An include lists its functions; a class script the entry methods of its class, which
        // the class name must name.
        QStringList expected;
        if (s->type() == OVScript::Generic)
            expected = QStringList {QStringLiteral("onExecute")};
        else if (s->type() == OVScript::Tool)
            expected = QStringList {QStringLiteral("onSupportsContext"), QStringLiteral("onRedo"),
                QStringLiteral("onUndo")};
        EXPECT_FALSE(functions.isEmpty());
        for (const QString &entry : qAsConst(expected)) {
            EXPECT_TRUE(std::any_of(functions.cbegin(), functions.cend(),
                [&entry](const QString &declaration) { return declaration.contains(entry); }))
                << entry.toStdString() << " in " << functions.join(" | ").toStdString();
        }
    }
}

TEST_F(StarterContent, StackOfBoxesStacksThreeBoxesATenthApart)
{
    OVScript *stack = script(QStringLiteral("Stack of Boxes"));
    ASSERT_NE(stack, nullptr);
    LTTemplate *box = objectTemplate(QStringLiteral("box"));
    ASSERT_NE(box, nullptr);
    // The script dialog's container: the script's parameters under "customContainer".
    VAZevir::ParameterContainer container(QStringLiteral("Script Container"), QString());
    container.paramLists().append(VAZevir::ParameterList(QStringLiteral("customContainer"), true));
    core->scriptEngine()->onParameterContainer(stack, &container);
    EXPECT_EQ(container.getIntParam(QStringLiteral("count"), 0), 3);
    core->scriptEngine()->onExecute(stack, &container);
    EXPECT_TRUE(core->scriptEngine()->errorLog().isEmpty())
        << core->scriptEngine()->errorLog().toStdString();

    QList<LTNodes::NodeGraph *> boxes;
    for (LTNodes::Node *node : root()->nodeList()) {
        LTNodes::NodeGraph *graph = node->toNodeGraph();
        if (graph
            && graph->paramContainer()->auxData().value(QStringLiteral("basedOnTemplateUuid"))
                == box->uuid())
            boxes.append(graph);
    }
    ASSERT_EQ(boxes.size(), 3);
    std::sort(boxes.begin(), boxes.end(),
        [](LTNodes::NodeGraph *a, LTNodes::NodeGraph *b) { return positionZ(a) < positionZ(b); });
    refreshBoxes();
    float top = 0.0f;
    for (int i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        LTNGObject object(boxes.at(i));
        const VAZevir::BoundingBox b = OVNLPUtilities::getObjectBBox(&object);
        // The lowest stands on the origin, each next one 0.1 above the one below.
        EXPECT_NEAR(b[0][2], i == 0 ? 0.0f : top + 0.1f, 1e-4);
        EXPECT_NEAR(b[0][0] + b[1][0], 0.0f, 1e-4);
        EXPECT_NEAR(b[0][1] + b[1][1], 0.0f, 1e-4);
        top = b[1][2];
    }
}

TEST_F(StarterContent, LiftSelectionRaisesTheSelectedChairAndUndoPutsItBack)
{
    std::unique_ptr<OVNLPInstance> instance = parse(QStringLiteral("a chair"));
    const QList<LTNGObject *> objects = madeObjects(instance.get());
    ASSERT_EQ(objects.size(), 1);
    LTNGObject *chair = objects.first();
    core->setSelectedObject(chair);
    const float start = positionZ(chair->nodeGraph());

    OVScript *lift = script(QStringLiteral("Lift Selection"));
    ASSERT_NE(lift, nullptr);
    OVScriptTool *tool = core->scriptEngine()->createToolInstance(lift);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->onSupportsContext(), QStringLiteral("Object"));
    // The tool browser's container, filled by the script.
    VAZevir::ParameterContainer container(QStringLiteral("Script Container"), QString());
    container.paramLists().append(VAZevir::ParameterList(QStringLiteral("customContainer"), true));
    core->scriptEngine()->onParameterContainer(lift, &container);
    EXPECT_FLOAT_EQ(container.getFloatParam(QStringLiteral("height"), 0), 1.0f);
    tool->onApplyContext(&container);
    core->undoStack()->push(tool);
    EXPECT_TRUE(core->scriptEngine()->errorLog().isEmpty())
        << core->scriptEngine()->errorLog().toStdString();
    EXPECT_NEAR(positionZ(chair->nodeGraph()), start + 1.0f, 1e-5);
    core->undoStack()->undo();
    EXPECT_NEAR(positionZ(chair->nodeGraph()), start, 1e-5);
    core->undoStack()->redo();
    EXPECT_NEAR(positionZ(chair->nodeGraph()), start + 1.0f, 1e-5);
}

TEST_F(StarterContent, ShellLearnsTheFunctionsAndTheMacroOfShellBasics)
{
    OVScriptEngine *engine = core->scriptEngine();
    QSignalSpy functions(engine, &OVScriptEngine::regFunctionDesc);
    QSignalSpy macros(engine, &OVScriptEngine::regMacro);
    engine->registerShellMode();
    EXPECT_TRUE(engine->errorLog().isEmpty()) << engine->errorLog().toStdString();
    ASSERT_EQ(functions.size(), 2);
    EXPECT_EQ(functions.at(0).at(0).toString(), QStringLiteral("listObjects()"));
    EXPECT_EQ(functions.at(1).at(0).toString(),
        QStringLiteral("moveSelected( float x, float y, float z )"));
    ASSERT_EQ(macros.size(), 1);
    EXPECT_EQ(macros.at(0).at(0).toString(), QStringLiteral("Raise Selection"));

    // The macro's command runs in the shell and moves the selected object.
    std::unique_ptr<OVNLPInstance> instance = parse(QStringLiteral("a box"));
    const QList<LTNGObject *> objects = madeObjects(instance.get());
    ASSERT_EQ(objects.size(), 1);
    core->setSelectedObject(objects.first());
    const float start = positionZ(objects.first()->nodeGraph());
    EXPECT_TRUE(engine->onShellCmd(macros.at(0).at(1).toString()));
    EXPECT_TRUE(engine->errorLog().isEmpty()) << engine->errorLog().toStdString();
    EXPECT_NEAR(positionZ(objects.first()->nodeGraph()), start + 1.0f, 1e-5);
}

TEST_F(StarterContent, InstalledExtensionsAreEnoughForTheLanguageEditorAndEachCompiles)
{
    OVNLPExtensionEngine *engine = core->nlpExtensionEngine();
    // The language editor asks for ten extensions at least.
    EXPECT_GE(engine->extensionCount(), 10);
    ASSERT_NE(engine->getExtensionFromUuid(QLatin1String(OnUuid)), nullptr);
    EXPECT_EQ(
        engine->getExtensionFromUuid(QLatin1String(OnUuid))->type(), OVNLPExtension::NounNoun);

    OVNLPInstance instance(QString(), core.get(), parser.get(), 0);
    instance.setExtensionEngine(engine);
    NlpTest::expectEveryExtensionBuilds(instance);
}

TEST_F(StarterContent, LampOnATableRestsCentredOnItsTop)
{
    std::unique_ptr<OVNLPInstance> instance = parse(QStringLiteral("a lamp on a table"));
    const Placement placement = placeOnTable(instance.get(), QStringLiteral("lamp"));
    ASSERT_EQ(placement.left.size(), 1);
    const OVNLPExtensionBBox &lamp = placement.left.first();
    const OVNLPExtensionBBox &table = placement.table;
    EXPECT_NEAR(table.maxZ - table.minZ, 0.75f, 1e-4);
    EXPECT_NEAR(lamp.minZ, table.maxZ, 1e-4);
    EXPECT_NEAR(lamp.minX + lamp.maxX, table.minX + table.maxX, 1e-4);
    EXPECT_NEAR(lamp.minY + lamp.maxY, table.minY + table.maxY, 1e-4);
    EXPECT_EQ(placement.leftNoun->nounObject()->nodeGraph()->graphAuxData().value(
                  QStringLiteral("Noun...Noun")),
        QVariant(QLatin1String(OnUuid)));
}

// "a house on a landscape. a tree on the landscape.": each object gets its "Flat Area" with a
// spot of its footprint, the spot levels the terrain's heights under the object, and the object
// stands on that level.
TEST_F(StarterContent, ObjectsOnALandscapeStandOnTheGroundTheirFlatAreasLevel)
{
    const QUuid spotType(QStringLiteral("0d5d54c9-23b9-4680-a699-b309c497d0bf"));
    const QUuid terrainType(QStringLiteral("ee0593ba-7fa7-45a3-92b9-8f68cb39bb47"));
    std::unique_ptr<OVNLPInstance> instance
        = parse(QStringLiteral("a house on a landscape. a tree on the landscape."));
    EXPECT_TRUE(instance->errorText().isEmpty()) << instance->errorText().join('\n').toStdString();
    OVNLPNoun *terrain = nounNamed(instance.get(), QStringLiteral("terrain"));
    ASSERT_TRUE(terrain && terrain->nounObject());
    LTNodes::Node *generator = terrain->nounObject()->nodeGraph()->findFirstNode(terrainType, true);
    ASSERT_NE(generator, nullptr);
    refreshBoxes();
    // The heights the terrain is built from, at a point of the ground.
    const LTNodes::Terminal *heightInput = generator->getTerminal(QStringLiteral("height_map"));
    ASSERT_EQ(heightInput->numConnections(), 1);
    auto *source = dynamic_cast<LTOVNodes::OVNode *>(heightInput->connectedToHost(0));
    const LTOVNodes::Base1DGenerator *heights = source ? source->toBase1DGenerator() : nullptr;
    ASSERT_NE(heights, nullptr);
    const auto groundAt = [heights](float x, float y) {
        const float uv[2] = {x, y};
        return heights->getSample(VAZevir::Point(x, y, 0.0f), uv, nullptr);
    };

    for (const char *name : {"house", "tree"}) {
        SCOPED_TRACE(name);
        OVNLPNoun *noun = nounNamed(instance.get(), QLatin1String(name));
        ASSERT_TRUE(noun && noun->nounObject());
        LTNodes::NodeGraph *graph = noun->nounObject()->nodeGraph();
        LTNodes::Node *area = OVNLPUtilities::findNodeByName(graph, QStringLiteral("Flat Area"));
        ASSERT_NE(area, nullptr);
        ASSERT_NE(area->toNodeGraph(), nullptr);
        LTNodes::Node *spot = area->toNodeGraph()->findFirstNode(spotType, true);
        ASSERT_NE(spot, nullptr);
        const VAZevir::BoundingBox box = CoreTest::shapesBoxWithout(graph, area);
        // The spot has the object's footprint.
        VAZevir::IParameterContainer *spotParameters = spot->paramContainer();
        EXPECT_NEAR(spotParameters->getFloatParam(QStringLiteral("size"), 0), box.span(0), 1e-3f);
        EXPECT_NEAR(spotParameters->getFloatParam(QStringLiteral("size"), 1), box.span(1), 1e-3f);
        EXPECT_EQ(spotParameters->getIntParam(QStringLiteral("changeLevel")), 1);
        // The object stands on the spot's level ...
        const float level = spotParameters->getFloatParam(QStringLiteral("level"), 0);
        EXPECT_NEAR(box.min.z(), level, 1e-3f);
        // ... and the ground under its footprint lies at that level.
        for (int i = 0; i <= 4; ++i) {
            for (int j = 0; j <= 4; ++j) {
                const float x = box.min.x() + box.span(0) * float(i) / 4;
                const float y = box.min.y() + box.span(1) * float(j) / 4;
                EXPECT_NEAR(groundAt(x, y), box.min.z(), 1e-3f) << "at " << x << ", " << y;
            }
        }
    }
}

// The browsers' trees own the rows the store makes for its templates: the object browser and
// the store may go in either order, each row deleted once (the sanitizers see a second delete).
TEST_F(StarterContent, ObjectBrowserAndTemplateStoreGoInEitherOrder)
{
    for (const bool browserFirst : {true, false}) {
        SCOPED_TRACE(browserFirst ? "browser first" : "store first");
        if (!core) {
            SetUp();
            ASSERT_FALSE(HasFatalFailure());
        }
        auto browser = std::make_unique<OVObjectBrowser>(nullptr, core.get());
        auto materials = std::make_unique<QTreeWidget>();
        OVTemplateContainer *store = core->templateContainer();
        store->setObjectBrowserTreeWidget(browser->objectBrowserTreeWidget());
        store->setMaterialBrowserTreeWidget(materials.get());
        ASSERT_GT(browser->objectBrowserTreeWidget()->topLevelItemCount(), 0);
        ASSERT_GT(materials->topLevelItemCount(), 0);
        if (browserFirst) {
            browser.reset();
            materials.reset();
            // A template added afterwards finds no tree to put a row in.
            LTTemplate *box = objectTemplate(QStringLiteral("box"));
            ASSERT_NE(box, nullptr);
            ASSERT_NE(box->objectInstance(), nullptr);
            EXPECT_EQ(box->objectInstance()->objectEditorTreeWidgetItem(), nullptr);
            store->addObjectBrowserItem(box, true);
            EXPECT_EQ(store->objectBrowserTreeWidget(), nullptr);
            parser.reset();
            core.reset();
        } else {
            parser.reset();
            core.reset();
            EXPECT_EQ(browser->objectBrowserTreeWidget()->topLevelItemCount(), 0);
            EXPECT_EQ(materials->topLevelItemCount(), 0);
            browser.reset();
        }
    }
}

TEST_F(StarterContent, ThreeChairsNextToEachOtherStandInARowOnTheTable)
{
    std::unique_ptr<OVNLPInstance> instance
        = parse(QStringLiteral("3 chairs next to each other on a table"));
    const Placement placement = placeOnTable(instance.get(), QStringLiteral("chair"));
    ASSERT_EQ(placement.left.size(), 3);
    const OVNLPExtensionBBox &table = placement.table;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const OVNLPExtensionBBox &chair = placement.left.at(i);
        EXPECT_NEAR(chair.minZ, table.maxZ, 1e-4);
        EXPECT_NEAR(chair.minY + chair.maxY, table.minY + table.maxY, 1e-4);
        if (i > 0) {
            EXPECT_NEAR(chair.minX - placement.left.at(i - 1).maxX, 0.1f, 1e-4);
        }
    }
    // The row (three chairs of 0.5 and two gaps: 1.7) is centred over the table.
    EXPECT_NEAR(
        placement.left.first().minX + placement.left.last().maxX, table.minX + table.maxX, 1e-4);
    EXPECT_NEAR(placement.left.last().maxX - placement.left.first().minX, 1.7f, 1e-4);
}

// Each relation with its first pattern: the box (0.5 cube) against the table (1.2 x 0.8 x 0.75),
// given as the box's middle in x and y and its bottom, relative to the table's middle in x and y
// and its bottom.
TEST_F(StarterContent, EachRelationPutsTheBoxWhereItSays)
{
    const struct
    {
        const char *relation;
        const char *pattern;
        float x, y, z;
    } cases[] = {
        {"On", "on", 0.0f, 0.0f, 0.75f}, // bottom on the top
        {"Under", "under", 0.0f, 0.0f, 0.0f}, // bottoms level
        {"Above", "above", 0.0f, 0.0f, 1.25f}, // 0.5 above the top
        {"Next To", "next to", 0.6f + 0.1f + 0.25f, 0.0f, 0.0f},
        {"Right Of", "right of", 0.6f + 0.5f + 0.25f, 0.0f, 0.0f},
        {"Left Of", "left of", -(0.6f + 0.5f + 0.25f), 0.0f, 0.0f},
        {"In Front Of", "in front of", 0.0f, -(0.4f + 0.5f + 0.25f), 0.0f},
        {"Behind", "behind", 0.0f, 0.4f + 0.5f + 0.25f, 0.0f},
        {"Inside", "inside", 0.0f, 0.0f, 0.375f - 0.25f}, // centred in the table's height
        {"Near", "near", 0.6f + 1.0f + 0.25f, 0.0f, 0.0f},
    };
    for (const auto &c : cases) {
        const QString text = QStringLiteral("a box %1 a table").arg(QLatin1String(c.pattern));
        SCOPED_TRACE(text.toStdString());
        std::unique_ptr<OVNLPInstance> instance = parse(text);
        const Placement placement = placeOnTable(instance.get(), QStringLiteral("box"));
        ASSERT_EQ(placement.left.size(), 1);
        const OVNLPExtensionBBox &box = placement.left.first();
        const OVNLPExtensionBBox &table = placement.table;
        EXPECT_NEAR((box.minX + box.maxX) / 2 - (table.minX + table.maxX) / 2, c.x, 1e-4);
        EXPECT_NEAR((box.minY + box.maxY) / 2 - (table.minY + table.maxY) / 2, c.y, 1e-4);
        EXPECT_NEAR(box.minZ - table.minZ, c.z, 1e-4);
        OVNLPExtension *relation = extensionNamed(QLatin1String(c.relation));
        ASSERT_NE(relation, nullptr);
        EXPECT_EQ(placement.leftNoun->nounObject()->nodeGraph()->graphAuxData().value(
                      QStringLiteral("Noun...Noun")),
            QVariant(relation->uuid()));
    }
}

TEST_F(StarterContent, RandomlyDistributedBoxesStayOnTheTableTop)
{
    OVNLPExtension *random = extensionNamed(QStringLiteral("Randomly Distributed"));
    ASSERT_NE(random, nullptr);
    // Draws differ from parse to parse: a few parses.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        std::unique_ptr<OVNLPInstance> instance
            = parse(QStringLiteral("3 boxes randomly distributed on a table"));
        const Placement placement = placeOnTable(instance.get(), QStringLiteral("box"));
        ASSERT_EQ(placement.left.size(), 3);
        const OVNLPExtensionBBox &table = placement.table;
        // Each box wholly on the top.
        for (const OVNLPExtensionBBox &box : placement.left) {
            EXPECT_NEAR(box.minZ, table.maxZ, 1e-4);
            EXPECT_GE(box.minX, table.minX - 1e-4);
            EXPECT_LE(box.maxX, table.maxX + 1e-4);
            EXPECT_GE(box.minY, table.minY - 1e-4);
            EXPECT_LE(box.maxY, table.maxY + 1e-4);
        }
        for (LTNGObject *object : placement.leftNoun->nounObjects())
            EXPECT_EQ(
                object->nodeGraph()->graphAuxData().value(QStringLiteral("ObjectDistribution")),
                QVariant(random->uuid()));
    }
}

} // namespace

namespace {

// The height of the box of a Floor or Block graph: its "size" transform's world box.
float componentHeight(LTNodes::NodeGraph *graph)
{
    LTNodes::Node *size = CoreTest::findNamedNode(graph, QStringLiteral("size"));
    LTTracer::BaseGeometricNode *geometric = LTOVNodes::geometricNodeOf(size);
    EXPECT_NE(geometric, nullptr);
    return geometric ? geometric->worldBox().span(2) : -1.0f;
}

// The child object of object named name.
LTNGObject *childNamed(LTNGObject *object, const QString &name)
{
    for (LTNGObject *child : object->getChildObjectList(false)) {
        if (child->name() == name)
            return child;
    }
    ADD_FAILURE() << "no child object " << name.toStdString();
    return nullptr;
}

} // namespace

TEST_F(StarterContent, ARedPavilionIsAFloorWithTwoBlocksAndTheFloorSlotTakesTheRed)
{
    LTTemplate *pavilion = objectTemplate(QStringLiteral("Pavilion"));
    ASSERT_NE(pavilion, nullptr);
    ASSERT_TRUE(pavilion->useInstanceBuilderXML());
    std::unique_ptr<OVNLPInstance> instance = parse(QStringLiteral("a red pavilion"));
    EXPECT_TRUE(instance->errorText().isEmpty()) << instance->errorText().join('\n').toStdString();
    const QList<LTNGObject *> objects = madeObjects(instance.get());
    ASSERT_EQ(objects.size(), 1);
    LTNGObject *object = objects.first();
    EXPECT_EQ(object->basedOnTemplateUuid(), pavilion->uuid());
    EXPECT_EQ(object->nodeGraph()->name(), pavilion->name());

    // The floor is the object itself; its blocks and the material slots are its children.
    QStringList names;
    for (LTNGObject *child : object->getChildObjectList(false))
        names.append(child->name());
    names.sort();
    EXPECT_EQ(names,
        (QStringList {QStringLiteral("Left Block"), QStringLiteral("Right Block"),
            QStringLiteral("block.main.0"), QStringLiteral("floor.main.0;main")}));

    LTNGObject *slot = childNamed(object, QStringLiteral("floor.main.0;main"));
    ASSERT_NE(slot, nullptr);
    const QList<LTOVNodes::OVNode *> materials
        = LTOVNodes::GraphUtils::getMaterialList(slot->nodeGraph());
    ASSERT_FALSE(materials.isEmpty());
    LTNodes::Node *main = materials.first();
    const VAZevir::Color expected
        = adjectiveColor(materialTemplate(QStringLiteral("Default")), QStringLiteral("red"));
    const VAZevir::Color actual = main->paramContainer()->getColorParam(QStringLiteral("color"));
    EXPECT_TRUE(sameColor(actual, expected)) << actual.r << " " << actual.g << " " << actual.b;

    // The blocks stand on the floor's top (0.2) at its two edges (x -2..-1.6 and 1.6..2); the
    // left one is as high as the variable "height" says (1 meter).
    refreshBoxes();
    LTNGObject *left = childNamed(object, QStringLiteral("Left Block"));
    LTNGObject *right = childNamed(object, QStringLiteral("Right Block"));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_NEAR(componentHeight(left->nodeGraph()), 1.0f, 1e-4f);
    const VAZevir::BoundingBox leftBox = OVNLPUtilities::getObjectBBox(left);
    const VAZevir::BoundingBox rightBox = OVNLPUtilities::getObjectBBox(right);
    EXPECT_NEAR(leftBox.min.x(), -2.0f, 1e-4f);
    EXPECT_NEAR(rightBox.max.x(), 2.0f, 1e-4f);
    EXPECT_NEAR(leftBox.min.z(), 0.2f, 1e-4f);
    EXPECT_NEAR(rightBox.min.z(), 0.2f, 1e-4f);
}

TEST_F(StarterContent, ThePavilionsHeightVariableSetsTheBoundBlock)
{
    LTTemplate *pavilion = objectTemplate(QStringLiteral("Pavilion"));
    ASSERT_NE(pavilion, nullptr);
    OVBuilderTextToScene route;
    LTNodes::NodeGraph *graph = route.buildDocument(core.get(), core->nlpExtensionEngine(),
        pavilion->instanceBuilderXML(), {{QStringLiteral("height"), QStringLiteral("2.000 meter")}},
        root());
    ASSERT_NE(graph, nullptr);
    LTNGObject *object = LTNGObject::objectOf(graph);
    ASSERT_NE(object, nullptr);
    // The core keeps the object, as it keeps those of a parse.
    core->addObject(object);
    refreshBoxes();
    EXPECT_NEAR(componentHeight(childNamed(object, QStringLiteral("Left Block"))->nodeGraph()),
        2.0f, 1e-4f);
    EXPECT_NEAR(componentHeight(childNamed(object, QStringLiteral("Right Block"))->nodeGraph()),
        1.0f, 1e-4f);
}

namespace {

// The world boxes of the parts of an object graph, by part name: each part is a transform of its
// own ("<part> transform") over a shape node that parts may share; the last transform places the
// whole. Boxes must be current.
QList<QPair<QString, VAZevir::BoundingBox>> partBoxes(LTNodes::NodeGraph *graph)
{
    QList<QPair<QString, VAZevir::BoundingBox>> boxes;
    QList<LTNodes::Node *> transforms;
    graph->findNode(QLatin1String(TransformType), &transforms, false);
    for (LTNodes::Node *transform : qAsConst(transforms)) {
        if (transform == placingTransform(graph))
            continue;
        LTTracer::BaseGeometricNode *geometric = LTOVNodes::geometricNodeOf(transform);
        EXPECT_NE(geometric, nullptr) << transform->name().toStdString();
        EXPECT_TRUE(transform->name().endsWith(QStringLiteral(" transform")))
            << transform->name().toStdString();
        if (geometric)
            boxes.append({transform->name().chopped(10), geometric->worldBox()});
    }
    return boxes;
}

// Boxes that overlap or meet, within a millimetre.
bool touch(const VAZevir::BoundingBox &a, const VAZevir::BoundingBox &b)
{
    const float margin = 1e-3f;
    for (int axis = 0; axis < 3; ++axis) {
        if (a.min[axis] > b.max[axis] + margin || b.min[axis] > a.max[axis] + margin)
            return false;
    }
    return true;
}

// The parts that reach neither the ground plane z = 0 nor, through parts that touch each other,
// a part that does: the parts that float.
QStringList floatingParts(const QList<QPair<QString, VAZevir::BoundingBox>> &parts)
{
    const float margin = 1e-3f;
    QList<bool> grounded;
    for (const auto &part : parts)
        grounded.append(part.second.min.z() <= margin && part.second.max.z() >= -margin);
    for (bool grew = true; grew;) {
        grew = false;
        for (int i = 0; i < parts.size(); ++i) {
            for (int j = 0; j < parts.size() && !grounded.at(i); ++j) {
                if (grounded.at(j) && touch(parts.at(i).second, parts.at(j).second)) {
                    grounded[i] = true;
                    grew = true;
                }
            }
        }
    }
    QStringList floating;
    for (int i = 0; i < parts.size(); ++i) {
        if (!grounded.at(i))
            floating.append(parts.at(i).first);
    }
    return floating;
}

// The lower-cased words that make a template's objects: its name and alternative names.
QStringList templateWords(const LTTemplate *t)
{
    return QStringList {t->name().toLower()}
    + OVNLPUtilities::createCleanAlternativeNamesList(t->alternativeNames());
}

// The object templates one by one, on the same hosted core: a suite of their own, since each
// case goes through every template.
class StarterObjects : public StarterContent
{ };

} // namespace

TEST_F(StarterObjects, EveryPartOfEveryObjectTouchesAnotherPartOrTheGround)
{
    // The terrain generator's type: a landscape has no parts; its hills rise and fall about z = 0.
    const QUuid terrainType(QStringLiteral("ee0593ba-7fa7-45a3-92b9-8f68cb39bb47"));
    // The smoke volume's type: a fog has no parts either.
    const QUuid smokeType(QStringLiteral("b0f7f9b3-90e5-4798-aaa1-00499972af1e"));
    // The terrain spot's type: a flat area has no parts either.
    const QUuid spotType(QStringLiteral("0d5d54c9-23b9-4680-a699-b309c497d0bf"));
    int landscapes = 0;
    int fogs = 0;
    int flatAreas = 0;
    for (LTTemplate *t : core->templateContainer()->objectTemplates()) {
        SCOPED_TRACE(t->name().toStdString());
        LTNodes::NodeGraph *graph = t->loadNodeGraphFromFile(root(), false, false, false);
        ASSERT_NE(graph, nullptr);
        if (graph->findFirstNode(terrainType, false)) {
            ++landscapes;
            root()->removeNode(graph);
            continue;
        }
        if (graph->findFirstNode(smokeType, false)) {
            ++fogs;
            root()->removeNode(graph);
            continue;
        }
        if (graph->findFirstNode(spotType, false)) {
            ++flatAreas;
            root()->removeNode(graph);
            continue;
        }
        refreshBoxes();
        const QList<QPair<QString, VAZevir::BoundingBox>> parts = partBoxes(graph);
        EXPECT_FALSE(parts.isEmpty());
        const QStringList floating = floatingParts(parts);
        EXPECT_TRUE(floating.isEmpty()) << "floating: " << floating.join(", ").toStdString();
        root()->removeNode(graph);
    }
    EXPECT_EQ(landscapes, 1);
    EXPECT_EQ(fogs, 1);
    EXPECT_EQ(flatAreas, 1);

    // The check finds a part that floats: the chair's back lifted 0.1 off its seat.
    LTNodes::NodeGraph *chair = objectTemplate(QStringLiteral("chair"))
                                    ->loadNodeGraphFromFile(root(), false, false, false);
    ASSERT_NE(chair, nullptr);
    LTNodes::Node *back = CoreTest::findNamedNode(chair, QStringLiteral("back transform"));
    ASSERT_NE(back, nullptr);
    back->paramContainer()->setFloatParam(QStringLiteral("position"), 0.75f + 0.1f, 2);
    refreshBoxes();
    EXPECT_EQ(floatingParts(partBoxes(chair)).join(", ").toStdString(), "back");
    root()->removeNode(chair);
}

// Life sizes in x (across), y (front to back) and z (up), in metres; each object stands on its
// origin, centred over it in x and y. A third of a size either way is allowed: the sizes say that
// a cup is a cup's size and a car a car's, and that long things run front to back or across as
// they do in life.
TEST_F(StarterObjects, ObjectsAreSizedAsInLifeAndStandCentredOnTheirOrigin)
{
    struct Case
    {
        const char *name;
        float x, y, z;
    };
    const Case cases[] = {
        {"writing desk", 1.4f, 0.7f, 0.76f},
        {"sofa", 2.0f, 0.9f, 0.85f},
        {"bed", 1.6f, 2.1f, 1.0f},
        {"shelf", 0.8f, 0.3f, 1.8f},
        {"stool", 0.35f, 0.35f, 0.65f},
        {"bench", 1.6f, 0.5f, 0.8f},
        {"cabinet", 0.9f, 0.5f, 0.9f},
        {"wardrobe", 1.0f, 0.6f, 2.0f},
        {"vase", 0.17f, 0.17f, 0.3f},
        {"bowl", 0.18f, 0.18f, 0.08f},
        {"cup", 0.12f, 0.08f, 0.095f},
        {"bottle", 0.075f, 0.075f, 0.3f},
        {"book", 0.155f, 0.23f, 0.03f},
        {"plant pot", 0.3f, 0.3f, 0.5f},
        {"clock", 0.24f, 0.1f, 0.4f},
        {"picture frame", 0.44f, 0.03f, 0.54f},
        {"rug", 2.0f, 1.4f, 0.012f},
        {"television", 1.0f, 0.2f, 0.7f},
        {"tree", 3.0f, 3.0f, 5.0f},
        {"bush", 1.4f, 1.0f, 1.0f},
        {"rock", 0.8f, 0.6f, 0.5f},
        {"flower", 0.1f, 0.1f, 0.37f},
        {"grass", 0.14f, 0.14f, 0.3f},
        {"house", 6.4f, 5.4f, 5.5f},
        {"wall", 3.1f, 0.35f, 1.88f},
        {"fence", 3.0f, 0.08f, 1.1f},
        {"door", 1.0f, 0.1f, 2.1f},
        {"window", 1.2f, 0.1f, 1.2f},
        {"column", 0.6f, 0.6f, 3.0f},
        {"stairs", 1.0f, 2.24f, 1.44f},
        {"tower", 3.6f, 3.6f, 11.0f},
        {"car", 1.8f, 4.4f, 1.45f},
        {"bicycle", 0.6f, 1.75f, 0.95f},
        {"boat", 1.6f, 4.0f, 5.0f},
        {"ball", 0.5f, 0.5f, 0.5f},
        {"cylinder", 0.5f, 0.5f, 0.5f},
        {"Cone", 0.5f, 0.5f, 0.5f},
        {"Cube", 0.5f, 0.5f, 0.5f},
        {"Sphere", 0.5f, 0.5f, 0.5f},
        {"Torus", 0.5f, 0.5f, 0.1f},
        {"Tube", 0.5f, 0.5f, 0.5f},
        {"palm tree", 3.0f, 3.0f, 5.6f},
        {"floodlight", 0.3f, 0.3f, 1.33f},
        {"lantern", 0.4f, 0.4f, 3.3f},
        {"bulb", 0.06f, 0.06f, 0.11f},
        {"pyramid", 0.5f, 0.5f, 0.5f},
        {"ring", 0.5f, 0.5f, 0.1f},
        {"person", 0.56f, 0.26f, 1.75f},
        {"dog", 0.26f, 0.8f, 0.76f},
        {"cat", 0.16f, 0.47f, 0.41f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTTemplate *t = objectTemplate(QLatin1String(c.name));
        ASSERT_NE(t, nullptr);
        LTNodes::NodeGraph *graph = t->loadNodeGraphFromFile(root(), false, false, false);
        ASSERT_NE(graph, nullptr);
        LTNGObject object(graph);
        refreshBoxes();
        const VAZevir::BoundingBox box = OVNLPUtilities::getObjectBBox(&object);
        const float expected[3] = {c.x, c.y, c.z};
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(box.max[axis] - box.min[axis], expected[axis], expected[axis] / 3)
                << "axis " << axis;
        }
        EXPECT_NEAR(box.min.x() + box.max.x(), 0.0f, 2e-3f);
        EXPECT_NEAR(box.min.y() + box.max.y(), 0.0f, 2e-3f);
        EXPECT_NEAR(box.min.z() - positionZ(graph), 0.0f, 1e-3f);
        root()->removeNode(graph);
    }
}

TEST_F(StarterObjects, EveryObjectTemplateRendersATinyPictureWithoutAWarning)
{
    // A 32 x 32 picture at preview quality, the camera before the object, to its left and above
    // it, looking at the middle of its box from one and a half times its size away (so that thin
    // parts, a bicycle's, cross some of the picture's rays).
    const int side = 32;
    for (LTTemplate *t : core->templateContainer()->objectTemplates()) {
        SCOPED_TRACE(t->name().toStdString());
        LTNodes::NodeGraph *graph = t->loadNodeGraphFromFile(root(), false, false, false);
        ASSERT_NE(graph, nullptr);
        LTNGObject object(graph);
        refreshBoxes();
        const VAZevir::BoundingBox box = OVNLPUtilities::getObjectBBox(&object);
        const VAZevir::Point middle((box.min.x() + box.max.x()) / 2,
            (box.min.y() + box.max.y()) / 2, (box.min.z() + box.max.z()) / 2);
        const float extent = std::max(
            {box.max.x() - box.min.x(), box.max.y() - box.min.y(), box.max.z() - box.min.z()});
        LTTracer::PinholeCamera camera;
        camera.setUp(side, side,
            VAZevir::Point(
                middle.x() - 0.7f * extent, middle.y() - 1.2f * extent, middle.z() + 0.7f * extent),
            middle, VAZevir::Vector(0, 0, 1), 60.0f, true, nullptr);

        WarningRecorder recorder;
        std::vector<unsigned char> picture(std::size_t(side * side * 4), 0);
        ASSERT_EQ(core->tracer()->update(), 0);
        ASSERT_EQ(core->tracer()->trace(
                      picture.data(), LTTracer::Bgra32, side * 4, LTTracer::Preview, &camera),
            0);
        EXPECT_TRUE(WarningRecorder::warnings().isEmpty())
            << WarningRecorder::warnings().join('\n').toStdString();
        // The object covers some of the picture; a fog and a flat area have no surface to cover
        // it with.
        if (t->name() == QLatin1String("fog") || t->name() == QLatin1String("area")) {
            root()->removeNode(graph);
            continue;
        }
        int covered = 0;
        for (int i = 0; i < side * side; ++i)
            covered += picture[std::size_t(i * 4 + 3)] > 0 ? 1 : 0;
        EXPECT_GT(covered, 0);
        root()->removeNode(graph);
    }
}

TEST_F(StarterObjects, EveryNameOfEveryObjectTemplateMakesItsObject)
{
    for (LTTemplate *t : core->templateContainer()->objectTemplates()) {
        for (const QString &word : templateWords(t)) {
            const QString text = QStringLiteral("a ") + word;
            SCOPED_TRACE(text.toStdString());
            std::unique_ptr<OVNLPInstance> instance = parse(text);
            EXPECT_TRUE(instance->errorText().isEmpty())
                << instance->errorText().join('\n').toStdString();
            const QList<LTNGObject *> objects = madeObjects(instance.get());
            ASSERT_EQ(objects.size(), 1);
            EXPECT_EQ(objects.first()->basedOnTemplateUuid(), t->uuid());
            // The next text starts from an empty scene.
            instance.reset();
            core->removeObject(objects.first());
            delete objects.first();
        }
    }
}

// A word two templates share would make either at random; a word that begins with an earlier
// word of its own template would never be matched whole (the earlier one matches first).
TEST_F(StarterObjects, NoTwoTemplatesShareAWord)
{
    QMap<QString, QString> owners;
    const auto claim = [&owners](const QString &word, const QString &owner) {
        EXPECT_FALSE(owners.contains(word))
            << word.toStdString() << " names " << owners.value(word).toStdString() << " and "
            << owner.toStdString();
        owners.insert(word, owner);
    };
    OVTemplateContainer *store = core->templateContainer();
    for (LTTemplate *t : store->objectTemplates()) {
        const QStringList words = templateWords(t);
        for (int i = 0; i < words.size(); ++i) {
            claim(words.at(i), t->name());
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(words.at(i).startsWith(words.at(j) + QLatin1Char(' ')))
                    << words.at(i).toStdString() << " of " << t->name().toStdString();
        }
    }
    // Material names and the words of their adjectives (the colour words among them) name no
    // object either.
    for (LTTemplate *t : store->materialTemplates()) {
        for (const QString &word : templateWords(t))
            claim(word, t->name());
        for (LTAdjective *adjective : t->adjectives()) {
            const QString owner = t->name() + QStringLiteral(" adjective ") + adjective->name();
            claim(adjective->name().toLower(), owner);
            for (const QString &word :
                OVNLPUtilities::createCleanAlternativeNamesList(adjective->alternativeNames()))
                claim(word, owner);
        }
    }
}

namespace {

// The material of a made object that its words change: its first material node ("main color" of
// a plain object, the material template's node after a material word).
LTNodes::Node *firstMaterial(LTNGObject *object)
{
    const QList<LTOVNodes::OVNode *> materials
        = LTOVNodes::GraphUtils::getMaterialList(object->nodeGraph());
    EXPECT_FALSE(materials.isEmpty());
    return materials.isEmpty() ? nullptr : materials.first();
}

// The settings of a material node that the words set.
struct MaterialSettings
{
    QString name;
    VAZevir::Color colour;
    float specular = 0.0f;
    float reflection = 0.0f;
    float transparency = 0.0f;
    float refraction = 0.0f;
};

MaterialSettings settingsOf(LTNodes::Node *material)
{
    MaterialSettings settings;
    if (!material)
        return settings;
    VAZevir::IParameterContainer *params = material->paramContainer();
    settings.name = material->name();
    settings.colour = params->getColorParam(QStringLiteral("color"));
    settings.specular = params->getFloatParam(QStringLiteral("specW"));
    settings.reflection = params->getFloatParam(QStringLiteral("reflect"));
    settings.transparency = params->getFloatParam(QStringLiteral("transp"));
    settings.refraction = params->getFloatParam(QStringLiteral("refrIdx"));
    return settings;
}

} // namespace

// Each colour and material word against the plain box ("a box": "main color", matte light grey
// 0.7, specular 0, reflection 0.7, opaque): the colour words set the diffuse colour their
// adjective holds, the material words put the material of their template in its place with the
// settings the catalogue gives it.
TEST_F(StarterObjects, EachColourAndMaterialWordChangesTheBoxsMaterial)
{
    LTTemplate *defaults = materialTemplate(QStringLiteral("Default"));
    ASSERT_NE(defaults, nullptr);
    std::unique_ptr<OVNLPInstance> plainParse = parse(QStringLiteral("a box"));
    ASSERT_EQ(madeObjects(plainParse.get()).size(), 1);
    const MaterialSettings plain = settingsOf(firstMaterial(madeObjects(plainParse.get()).first()));
    EXPECT_EQ(plain.name, QStringLiteral("main color"));
    EXPECT_TRUE(sameColor(plain.colour, VAZevir::Color(0.7f, 0.7f, 0.7f, 1.0f)));
    EXPECT_NEAR(plain.reflection, 0.7f, 1e-5);
    EXPECT_NEAR(plain.transparency, 0.0f, 1e-5);
    plainParse.reset();

    // The colour words: the colour of Default's adjective, on "main color".
    for (const char *colour :
        {"orange", "purple", "violet", "pink", "brown", "gold", "golden", "silver", "silvery"}) {
        const QString text = QStringLiteral("a %1 box").arg(QLatin1String(colour));
        SCOPED_TRACE(text.toStdString());
        std::unique_ptr<OVNLPInstance> instance = parse(text);
        const QList<LTNGObject *> objects = madeObjects(instance.get());
        ASSERT_EQ(objects.size(), 1);
        const MaterialSettings made = settingsOf(firstMaterial(objects.first()));
        EXPECT_EQ(made.name, QStringLiteral("main color"));
        EXPECT_FALSE(sameColor(made.colour, plain.colour));
        const QString adjective = QString(QLatin1String(colour))
                                      .replace(QStringLiteral("violet"), QStringLiteral("purple"))
                                      .replace(QStringLiteral("golden"), QStringLiteral("gold"))
                                      .replace(QStringLiteral("silvery"), QStringLiteral("silver"));
        EXPECT_TRUE(sameColor(made.colour, adjectiveColor(defaults, adjective)))
            << made.colour.r << " " << made.colour.g << " " << made.colour.b;
    }

    // The material words: the template's material node with the catalogue's settings (those of
    // materialtemplates.cpp: a matte look keeps specular 0, reflection 0.7, refraction 1; glass
    // refracts by 1.5 and reflects 0.95). Oak and marble take their colour from a texture node
    // linked to "color" (red -1 below), whatever the colour parameter then shows.
    const struct
    {
        const char *text;
        const char *material;
        float red, green, blue, specular, reflection, transparency, refraction;
        const char *texture;
    } cases[] = {
        {"an oak box", "oak", -1.0f, 0.0f, 0.0f, 0.0f, 0.7f, 0.0f, 1.0f, "material.texture.wood"},
        {"an oaken box", "oak", -1.0f, 0.0f, 0.0f, 0.0f, 0.7f, 0.0f, 1.0f,
            "material.texture.wood"},
        {"a pine box", "pine", 0.85f, 0.7f, 0.45f, 0.0f, 0.7f, 0.0f, 1.0f, nullptr},
        {"a walnut box", "walnut", 0.36f, 0.22f, 0.13f, 0.0f, 0.7f, 0.0f, 1.0f, nullptr},
        {"a metal box", "metal", 0.75f, 0.75f, 0.78f, 1.0f, 0.9f, 0.0f, 1.0f, nullptr},
        {"a steel box", "Steel", 0.55f, 0.57f, 0.6f, 1.0f, 0.85f, 0.0f, 1.0f, nullptr},
        {"a glass box", "Glass", 0.9f, 0.95f, 0.95f, 1.0f, 0.95f, 0.95f, 1.5f, nullptr},
        {"a stone box", "stone", 0.52f, 0.5f, 0.47f, 0.0f, 0.6f, 0.0f, 1.0f, nullptr},
        {"a marble box", "marble", -1.0f, 0.0f, 0.0f, 0.4f, 0.85f, 0.0f, 1.0f,
            "material.texture.stone"},
        {"a plastic box", "plastic", 0.85f, 0.85f, 0.85f, 0.3f, 0.7f, 0.0f, 1.0f, nullptr},
        {"a rubber box", "rubber", 0.12f, 0.12f, 0.12f, 0.1f, 0.5f, 0.0f, 1.0f, nullptr},
        {"a concrete box", "concrete", 0.62f, 0.61f, 0.58f, 0.0f, 0.65f, 0.0f, 1.0f, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<OVNLPInstance> instance = parse(QLatin1String(c.text));
        const QList<LTNGObject *> objects = madeObjects(instance.get());
        ASSERT_EQ(objects.size(), 1);
        EXPECT_EQ(objects.first()->basedOnTemplateUuid(), objectTemplate("box")->uuid());
        const MaterialSettings made = settingsOf(firstMaterial(objects.first()));
        EXPECT_EQ(made.name, QLatin1String(c.material));
        if (c.texture) {
            LTNodes::Node *material = firstMaterial(objects.first());
            const LTNodes::Terminal *colour = material->getTerminal(QStringLiteral("color"));
            ASSERT_TRUE(colour && colour->numConnections() == 1);
            ASSERT_NE(colour->connectedToHost(0), nullptr);
            EXPECT_EQ(colour->connectedToHost(0)->descriptor()->path, QLatin1String(c.texture));
        } else {
            EXPECT_TRUE(sameColor(made.colour, VAZevir::Color(c.red, c.green, c.blue, 1.0f)))
                << made.colour.r << " " << made.colour.g << " " << made.colour.b;
        }
        EXPECT_NEAR(made.specular, c.specular, 1e-5);
        EXPECT_NEAR(made.reflection, c.reflection, 1e-5);
        EXPECT_NEAR(made.transparency, c.transparency, 1e-5);
        EXPECT_NEAR(made.refraction, c.refraction, 1e-5);
    }
}

// The patterned materials: the material named as the template takes its colour from a mix of
// the template's two colours, whose samples over the unit square (the pulse waves' frequency 4
// gives a quarter-unit period) hold both colours: along x for the stripes (and only one along y),
// along x and along y for the checks, somewhere over the square for the blotches.
TEST_F(StarterObjects, PatternedMaterialsVaryOverTheSurface)
{
    const struct
    {
        const char *text;
        const char *material;
        bool variesAlongX;
        bool variesAlongY;
    } cases[] = {
        {"a mottled table", "mottled", true, true},
        {"a blotchy box", "mottled", true, true},
        {"a striped box", "striped", true, false},
        {"a checkered box", "checkered", true, true},
        {"a chequered box", "checkered", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<OVNLPInstance> instance = parse(QLatin1String(c.text));
        const QList<LTNGObject *> objects = madeObjects(instance.get());
        ASSERT_EQ(objects.size(), 1);
        LTNodes::Node *material = firstMaterial(objects.first());
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->name(), QLatin1String(c.material));
        const LTOVNodes::Base3DGenerator *colour = nullptr;
        for (LTNodes::Terminal *terminal : material->terminalList()) {
            if (terminal->named(QStringLiteral("color")) && terminal->numConnections() == 1) {
                const auto *source
                    = dynamic_cast<const LTOVNodes::OVNode *>(terminal->connectedToHost(0));
                colour = source ? source->toBase3DGenerator() : nullptr;
            }
        }
        ASSERT_NE(colour, nullptr) << "the colour input is not fed by a colour source";
        const auto redAt = [colour](float x, float y) {
            const VAZevir::Point p(x, y, 0.5f);
            const float uv[2] = {x, y};
            float rgb[3];
            colour->getSample3(p, uv, rgb, nullptr);
            return rgb[0];
        };
        // The spread of red along a line of 16 samples.
        const auto spread = [&](bool alongX, float at) {
            float low = 10.0f;
            float high = -10.0f;
            for (int i = 0; i < 16; ++i) {
                const float t = (i + 0.5f) / 16.0f;
                const float r = alongX ? redAt(t, at) : redAt(at, t);
                low = std::min(low, r);
                high = std::max(high, r);
            }
            return high - low;
        };
        float alongX = 0.0f;
        float alongY = 0.0f;
        for (float at : {0.1f, 0.35f, 0.6f}) {
            alongX = std::max(alongX, spread(true, at));
            alongY = std::max(alongY, spread(false, at));
        }
        // The two colours differ in red by more than 0.4 in every template; the blotches use
        // less than a quarter of that span within a unit, the stripes and checks all of it.
        EXPECT_EQ(alongX > 0.1f, c.variesAlongX) << alongX;
        EXPECT_EQ(alongY > 0.1f, c.variesAlongY) << alongY;
    }
}

// Each size word against the plain box (0.5 cube) and the plain table (1.2 x 0.8 x 0.75): the
// factors of the size words (tiny 0.4, small 0.7, large 1.3, big 1.5, huge 2.5 as a whole; tall
// 1.5 and short 0.6 in z, wide 1.5 in x, long 1.5 in y), every object standing on z 0 still.
TEST_F(StarterObjects, EachSizeWordScalesTheObjectAsItSays)
{
    const struct
    {
        const char *text;
        float x, y, z;
    } cases[] = {
        {"a box", 0.5f, 0.5f, 0.5f},
        {"a tiny box", 0.2f, 0.2f, 0.2f},
        {"a small box", 0.35f, 0.35f, 0.35f},
        {"a large box", 0.65f, 0.65f, 0.65f},
        {"a big box", 0.75f, 0.75f, 0.75f},
        {"a huge box", 1.25f, 1.25f, 1.25f},
        {"a tall box", 0.5f, 0.5f, 0.75f},
        {"a short box", 0.5f, 0.5f, 0.3f},
        {"a wide box", 0.75f, 0.5f, 0.5f},
        {"a long box", 0.5f, 0.75f, 0.5f},
        {"a huge table", 3.0f, 2.0f, 1.875f},
        {"a short table", 1.2f, 0.8f, 0.45f},
        {"a long table", 1.2f, 1.2f, 0.75f},
        // The chair keeps its own tall.
        {"a tall chair", 0.5f, 0.5f, 1.5f},
        {"a wide chair", 0.75f, 0.5f, 1.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<OVNLPInstance> instance = parse(QLatin1String(c.text));
        const QList<LTNGObject *> objects = madeObjects(instance.get());
        ASSERT_EQ(objects.size(), 1);
        refreshBoxes();
        const VAZevir::BoundingBox box = OVNLPUtilities::getObjectBBox(objects.first());
        EXPECT_NEAR(box[1][0] - box[0][0], c.x, 1e-4);
        EXPECT_NEAR(box[1][1] - box[0][1], c.y, 1e-4);
        EXPECT_NEAR(box[1][2] - box[0][2], c.z, 1e-4);
        EXPECT_NEAR(box[0][2], 0.0f, 1e-4);
        instance.reset();
        core->removeObject(objects.first());
        delete objects.first();
    }
}

// Short sentences, one for each new colour, material, size word and relation, against the table
// (1.2 x 0.8 x 0.75 from x -0.6, y -0.4, z 0): the box's size and its middle in x and y and its
// bottom, relative to the table's middle in x and y and its bottom.
TEST_F(StarterObjects, SentencesWithTheNewWordsPlaceTheBoxAsTheySay)
{
    const float around = std::sqrt(2.08f) / 2 + std::sqrt(0.5f) / 2 + 0.1f;
    const struct
    {
        const char *text;
        float sizeX, sizeY, sizeZ;
        float x, y, z;
    } cases[] = {
        {"an orange box on a table", 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.75f},
        {"a purple box under a table", 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f},
        {"a pink box above a table", 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 1.25f},
        {"a brown box behind a table", 0.5f, 0.5f, 0.5f, 0.0f, 0.4f + 0.5f + 0.25f, 0.0f},
        {"a gold box in front of a table", 0.5f, 0.5f, 0.5f, 0.0f, -(0.4f + 0.5f + 0.25f), 0.0f},
        {"a silver box next to a table", 0.5f, 0.5f, 0.5f, 0.6f + 0.1f + 0.25f, 0.0f, 0.0f},
        {"an oak box left of a table", 0.5f, 0.5f, 0.5f, -(0.6f + 0.5f + 0.25f), 0.0f, 0.0f},
        {"a pine box right of a table", 0.5f, 0.5f, 0.5f, 0.6f + 0.5f + 0.25f, 0.0f, 0.0f},
        {"a walnut box on top of a table", 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.75f},
        {"a metal box beside a table", 0.5f, 0.5f, 0.5f, 0.6f + 0.1f + 0.25f, 0.0f, 0.0f},
        {"a glass box on a table", 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.75f},
        {"a stone box near a table", 0.5f, 0.5f, 0.5f, 0.6f + 1.0f + 0.25f, 0.0f, 0.0f},
        {"a marble box over a table", 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 1.25f},
        {"a plastic box beneath a table", 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f},
        {"a rubber box to the left of a table", 0.5f, 0.5f, 0.5f, -(0.6f + 0.5f + 0.25f), 0.0f,
            0.0f},
        {"a concrete box to the right of a table", 0.5f, 0.5f, 0.5f, 0.6f + 0.5f + 0.25f, 0.0f,
            0.0f},
        // Sizes with the new relations: on the top against its -x side (the box's middle half
        // its width in from -0.6), its +x side, in the middle, in the back left corner.
        {"a tiny box on the left side of a table", 0.2f, 0.2f, 0.2f, -0.5f, 0.0f, 0.75f},
        {"a small box on the right side of a table", 0.35f, 0.35f, 0.35f, 0.425f, 0.0f, 0.75f},
        {"a large box at the centre of a table", 0.65f, 0.65f, 0.65f, 0.0f, 0.0f, 0.75f},
        {"a big box in the center of a table", 0.75f, 0.75f, 0.75f, 0.0f, 0.0f, 0.75f},
        {"a tall box in the corner of a table", 0.5f, 0.5f, 0.75f, -0.35f, 0.15f, 0.75f},
        {"a short box at the left side of a table", 0.5f, 0.5f, 0.3f, -0.35f, 0.0f, 0.75f},
        {"a wide box at the right side of a table", 0.75f, 0.5f, 0.5f, 0.225f, 0.0f, 0.75f},
        // Around: one object stands in front, on the circle about the table.
        {"a long box around a table", 0.5f, 0.75f, 0.5f, 0.0f,
            -(std::sqrt(2.08f) / 2 + std::sqrt(0.5f * 0.5f + 0.75f * 0.75f) / 2 + 0.1f), 0.0f},
        {"a huge box on a table", 1.25f, 1.25f, 1.25f, 0.0f, 0.0f, 0.75f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<OVNLPInstance> instance = parse(QLatin1String(c.text));
        const Placement placement = placeOnTable(instance.get(), QStringLiteral("box"));
        ASSERT_EQ(placement.left.size(), 1);
        const OVNLPExtensionBBox &box = placement.left.first();
        const OVNLPExtensionBBox &table = placement.table;
        EXPECT_NEAR(table.maxX - table.minX, 1.2f, 1e-4);
        EXPECT_NEAR(box.maxX - box.minX, c.sizeX, 1e-4);
        EXPECT_NEAR(box.maxY - box.minY, c.sizeY, 1e-4);
        EXPECT_NEAR(box.maxZ - box.minZ, c.sizeZ, 1e-4);
        EXPECT_NEAR((box.minX + box.maxX) / 2 - (table.minX + table.maxX) / 2, c.x, 1e-4);
        EXPECT_NEAR((box.minY + box.maxY) / 2 - (table.minY + table.maxY) / 2, c.y, 1e-4);
        EXPECT_NEAR(box.minZ - table.minZ, c.z, 1e-4);
    }

    // Four chairs (0.5 x 0.5 x 1) around the table: on the circle of the box's radius, in front,
    // right, behind and left, standing on the floor.
    std::unique_ptr<OVNLPInstance> instance = parse(QStringLiteral("4 chairs around a table"));
    const Placement placement = placeOnTable(instance.get(), QStringLiteral("chair"));
    ASSERT_EQ(placement.left.size(), 4);
    // Each place on the circle taken by one chair.
    const OVNLPExtensionBBox &table = placement.table;
    const float middleX = (table.minX + table.maxX) / 2;
    const float middleY = (table.minY + table.maxY) / 2;
    for (const OVNLPExtensionBBox &chair : placement.left)
        EXPECT_NEAR(chair.minZ, table.minZ, 1e-4);
    const QList<QPair<float, float>> places
        = {{0.0f, -around}, {around, 0.0f}, {0.0f, around}, {-around, 0.0f}};
    for (const QPair<float, float> &place : places) {
        SCOPED_TRACE(std::to_string(place.first) + " " + std::to_string(place.second));
        const auto there = [&](const OVNLPExtensionBBox &chair) {
            return std::abs((chair.minX + chair.maxX) / 2 - middleX - place.first) < 1e-4f
                && std::abs((chair.minY + chair.maxY) / 2 - middleY - place.second) < 1e-4f;
        };
        EXPECT_EQ(std::count_if(placement.left.cbegin(), placement.left.cend(), there), 1);
    }
}
