// Putting materials into scene objects: a material template (or a custom-library material from
// the settings) replaces what the object's material dispatcher shows on "mat1", the adjectives
// named by the template's material instance are applied with it, the default adjectives, the
// adjective list of a material graph, and the undo and redo of both material commands.
//
// The scene object under test is "Ball": a shape feeding a material dispatcher ("geom") that
// feeds a transform, with the material node "OldPaint" on the dispatcher's "mat1". The material
// template "Brick" is a file holding a sub-graph "Brick" with the material node "BrickPaint".

#include "coretestsupport.h"

#include "ltcmdapplymaterialdefaultadjective.h"
#include "ltcmdapplymaterialtemplate.h"
#include "ltcmddeletenode.h"
#include "ovcore.h"
#include "ovtemplatecontainer.h"
#include "ovutilities.h"

#include "ltf_adjective.h"
#include "ltf_ngobject.h"
#include "ltf_template.h"
#include "ltf_templatecontainer.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace CoreTest;

namespace {

const QString brickUuid = QStringLiteral("{0c8d9a62-5b1e-4f3a-9e27-6d41b8c0f7a5}");
// Keys of custom-library entries: braced uuids, as the library makes them.
const QString libraryKey3 = QStringLiteral("{3a9e5c10-2b7d-4f41-8c66-0d1e2f3a4b5c}");
const QString libraryKey7 = QStringLiteral("{7c1d9e20-4a6b-4c83-9f15-6e7d8c9b0a1f}");

// The template lookup of the core: a template list filled by the test (the templates are owned
// and deleted with their material instances, as in the store).
class TemplateShelf : public LTTemplateContainer
{
public:
    void addMaterialTemplate(LTTemplate *t) { m_materialTemplates.append(t); }
};

// What the adjective hook was asked to do: (graph uid, adjective name), in call order. The hook
// also marks the graph's name, so that an applied adjective shows in the object's XML.
struct AppliedAdjective
{
    int graphUid;
    QString name;
    const LTAdjective *adjective;
};
QList<AppliedAdjective> appliedAdjectives;

void recordingApplier(LTNodes::NodeGraph *graph, LTAdjective *adjective, LTNodes::Node *node)
{
    EXPECT_EQ(node, nullptr);
    appliedAdjectives.append({graph->graphUid(), adjective->name(), adjective});
    graph->setName(graph->name() + QStringLiteral("+") + adjective->name());
}

// The object's graph as node-graph XML, stored by its top-level graph with every link that
// touches it: equal texts mean equal nodes, uids, parameters and links.
QString objectXml(LTNodes::NodeGraph *graph)
{
    std::unique_ptr<QDomDocument> document(
        graph->topLevelGraph()->store(QList<LTNodes::Node *> {graph}, false, false, false));
    return document->toString(4);
}

// The names of the nodes directly in graph, sorted.
QStringList nodeNames(const LTNodes::NodeGraph *graph)
{
    QStringList names;
    for (LTNodes::Node *node : graph->nodeList())
        names.append(node->name());
    names.sort();
    return names;
}

// The node linked to the dispatcher input, null when none.
LTNodes::Node *linkedTo(LTNodes::Node *dispatcher, const QString &input)
{
    LTNodes::Terminal *terminal = dispatcher->getTerminal(input);
    return terminal && terminal->numConnections() > 0 ? terminal->connectedToHost(0) : nullptr;
}

// The name of the node linked to the dispatcher input; empty when none.
QString linkedName(LTNodes::Node *dispatcher, const QString &input)
{
    LTNodes::Node *node = dispatcher ? linkedTo(dispatcher, input) : nullptr;
    return node ? node->name() : QString();
}

LTNodes::Node *addNamed(LTNodes::NodeGraph *graph, const QString &type, const QString &name)
{
    LTNodes::Node *node = graph->addNode(type, -1);
    EXPECT_NE(node, nullptr) << type.toStdString();
    if (node)
        node->setName(name);
    return node;
}

// A node-graph document holding the nodes of a scratch graph that build() fills.
QByteArray scratchDocument(const std::function<QList<LTNodes::Node *>(LTNodes::NodeGraph *)> &build)
{
    LTOVNodes::OVNodeGraph scratch(nullptr, nullptr);
    const QList<LTNodes::Node *> nodes = build(&scratch);
    std::unique_ptr<QDomDocument> document(scratch.store(nodes, false, false, false));
    return document->toByteArray(4);
}

class MaterialApply : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_storage.isValid());
        m_previousApplier = LTAdjective::applier();
        LTAdjective::setApplier(&recordingApplier);
        appliedAdjectives.clear();
        QSettings().clear();
        preview.stops = 0;
        preview.resumes = 0;

        host.preview = &preview;
        core = std::make_unique<OVCore>(&host);
        core->setExternalTemplaceContainer(&shelf);
        makeBall();
    }

    void TearDown() override
    {
        core.reset();
        shelf.clear();
        LTAdjective::setApplier(m_previousApplier);
        appliedAdjectives.clear();
    }

    LTOVNodes::OVNodeGraph *rootGraph() { return core->tracer()->graph(); }

    // "Ball" in the root graph: Shape -> Dispatcher ("geom") -> Transform, "OldPaint" on "mat1".
    void makeBall()
    {
        LTNodes::NodeGraph *graph = rootGraph()->addSubGraph(-1);
        ASSERT_NE(graph, nullptr);
        graph->setName(QStringLiteral("Ball"));
        shape = addNamed(graph, QStringLiteral("geometry.shape"), QStringLiteral("Shape"));
        dispatcher = addNamed(graph, QStringLiteral("matdispatcher"), QStringLiteral("Dispatcher"));
        LTNodes::Node *transform
            = addNamed(graph, QStringLiteral("geometry.afftrans"), QStringLiteral("Transform"));
        LTNodes::Node *paint
            = addNamed(graph, QStringLiteral("material.material"), QStringLiteral("OldPaint"));
        ASSERT_TRUE(shape && dispatcher && transform && paint);
        ASSERT_EQ(shape->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
        ASSERT_EQ(dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
        ASSERT_EQ(paint->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")), 0);
        ballUid = graph->graphUid();
        dispatcherType = dispatcher->descriptor()->uuid;
        core->updateAfterChangingGraph(nullptr);
        ball = LTNGObject::objectOf(graph);
        ASSERT_NE(ball, nullptr);
    }

    // The material template "Brick" with its file, its adjectives in this order and a material
    // instance whose "adjectives" entry is instanceAdjectives; listed in the shelf.
    LTTemplate *addBrickTemplate(const QStringList &adjectives, const QString &instanceAdjectives)
    {
        const QString fileName = m_storage.path() + QStringLiteral("/brick.ovt");
        QFile file(fileName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(scratchDocument([](LTNodes::NodeGraph *scratch) {
            LTNodes::NodeGraph *brick = scratch->addSubGraph(-1);
            brick->setName(QStringLiteral("Brick"));
            addNamed(brick, QStringLiteral("material.material"), QStringLiteral("BrickPaint"));
            return QList<LTNodes::Node *> {brick};
        }));
        file.close();

        auto *brick = new LTTemplate(fileName);
        brick->setName(QStringLiteral("Brick"));
        brick->setUuid(brickUuid);
        for (const QString &name : adjectives)
            brick->addAdjective()->setName(name);
        auto *instanceGraph = new LTOVNodes::OVNodeGraph(nullptr, nullptr);
        if (!instanceAdjectives.isNull())
            instanceGraph->paramContainer()->auxData().insert(
                QStringLiteral("adjectives"), instanceAdjectives);
        brick->setMaterialInstance(new LTNGObject(instanceGraph));
        shelf.addMaterialTemplate(brick);
        return brick;
    }

    LTNodes::NodeGraph *ballGraph() { return core->findNode(ballUid)->toNodeGraph(); }
    LTNodes::Node *ballDispatcher() { return ballGraph()->findFirstNode(dispatcherType, false); }

    // Declared first: the core borrows it and is destroyed before it.
    TemplateShelf shelf;
    FakeMaterialPreview preview;
    FakeCoreHost host;
    SettingsSandbox settings;
    std::unique_ptr<OVCore> core;
    LTNGObject *ball = nullptr;
    LTNodes::Node *shape = nullptr;
    LTNodes::Node *dispatcher = nullptr;
    int ballUid = -1;
    QUuid dispatcherType;

private:
    CoreTest::StorageSandbox m_storage;
    LTAdjective::Applier m_previousApplier = nullptr;
};

// --- Applying a material template --------------------------------------------------------------

// What sits on the dispatcher before the material template comes, and what the object's graph
// holds afterwards besides the shape, the dispatcher and the transform.
struct LayoutCase
{
    const char *name;
    std::function<void(MaterialApply &, LTNodes::NodeGraph *ball, LTNodes::Node *dispatcher)>
        arrange;
    QStringList nodesAfter;
    bool brickOnMat1;
};

TEST_F(MaterialApply, WholeObjectMaterialEndsUpAloneOnMat1)
{
    const QStringList frame
        = {QStringLiteral("Dispatcher"), QStringLiteral("Shape"), QStringLiteral("Transform")};
    auto with = [&frame](const QStringList &more) {
        QStringList names = frame + more;
        names.sort();
        return names;
    };
    const QList<LayoutCase> cases = {
        // A plain material node on "mat1" goes; the template's sub-graph takes its place.
        {"plain material on mat1", [](MaterialApply &, LTNodes::NodeGraph *, LTNodes::Node *) {},
            with({QStringLiteral("Brick")}), true},
        // Materials on "mat1", "mat2" and "mat3": only the new one stays, on "mat1".
        {"three materials",
            [](MaterialApply &, LTNodes::NodeGraph *ball, LTNodes::Node *dispatcher) {
                LTNodes::Node *second
                    = addNamed(ball, QStringLiteral("material.material"), QStringLiteral("Second"));
                LTNodes::Node *third
                    = addNamed(ball, QStringLiteral("material.material"), QStringLiteral("Third"));
                ASSERT_EQ(
                    second->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat2")), 0);
                ASSERT_EQ(
                    third->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat3")), 0);
            },
            with({QStringLiteral("Brick")}), true},
        // The material on "mat1" is the output of a material sub-graph: the sub-graph goes.
        {"material sub-graph on mat1",
            [](MaterialApply &, LTNodes::NodeGraph *ball, LTNodes::Node *dispatcher) {
                ball->removeNode(linkedTo(dispatcher, QStringLiteral("mat1")));
                LTNodes::NodeGraph *old = ball->addSubGraph(-1);
                old->setName(QStringLiteral("OldGraph"));
                LTNodes::Node *inner
                    = addNamed(old, QStringLiteral("material.material"), QStringLiteral("Inner"));
                ASSERT_EQ(
                    inner->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")), 0);
            },
            with({QStringLiteral("Brick")}), true},
        // No material yet: the template's material becomes the first one.
        {"no material",
            [](MaterialApply &, LTNodes::NodeGraph *ball, LTNodes::Node *dispatcher) {
                ball->removeNode(linkedTo(dispatcher, QStringLiteral("mat1")));
            },
            with({QStringLiteral("Brick")}), true},
        // No dispatcher: the material is loaded and wrapped, nothing is connected or removed.
        {"no dispatcher",
            [](MaterialApply &, LTNodes::NodeGraph *ball, LTNodes::Node *dispatcher) {
                ball->removeNode(dispatcher);
            },
            QStringList {QStringLiteral("Brick"), QStringLiteral("OldPaint"),
                QStringLiteral("Shape"), QStringLiteral("Transform")},
            false},
    };

    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        addBrickTemplate({}, QString());
        c.arrange(*this, ballGraph(), dispatcher);
        core->updateAfterChangingGraph(nullptr);

        OVUtilities::applyMaterialTemplateToObject(core.get(), brickUuid, ball, false);

        EXPECT_EQ(nodeNames(ballGraph()), c.nodesAfter);
        LTNodes::NodeGraph *brick = nullptr;
        for (LTNodes::Node *node : ballGraph()->nodeList()) {
            if (node->name() == QStringLiteral("Brick"))
                brick = node->toNodeGraph();
        }
        ASSERT_NE(brick, nullptr);
        // The sub-graph is wrapped in a scene object that owns a copy of the template.
        LTNGObject *material = LTNGObject::objectOf(brick);
        ASSERT_NE(material, nullptr);
        ASSERT_NE(material->getTemplate(), nullptr);
        EXPECT_NE(material->getTemplate(), shelf.materialTemplates().first());
        EXPECT_EQ(material->getTemplate()->uuid(), brickUuid);

        if (!c.brickOnMat1)
            continue;
        LTNodes::Node *onMat1 = linkedTo(ballDispatcher(), QStringLiteral("mat1"));
        ASSERT_NE(onMat1, nullptr);
        EXPECT_EQ(onMat1->name(), QStringLiteral("BrickPaint"));
        EXPECT_EQ(onMat1->parentGraph(), brick);
        for (int n = 2; n <= 4; ++n) {
            EXPECT_EQ(linkedTo(ballDispatcher(), QStringLiteral("mat%1").arg(n)), nullptr)
                << "mat" << n;
        }
    }
}

// A replaced material sub-graph that had a scene object takes it along: nothing is left that
// points at the deleted graph.
TEST_F(MaterialApply, ReplacedMaterialObjectIsDeletedWithItsGraph)
{
    addBrickTemplate({}, QString());
    OVUtilities::applyMaterialTemplateToObject(core.get(), brickUuid, ball, false);
    LTNodes::Node *first = linkedTo(ballDispatcher(), QStringLiteral("mat1"));
    ASSERT_NE(first, nullptr);
    QPointer<LTNGObject> firstMaterial = LTNGObject::objectOf(first->parentGraph());
    ASSERT_FALSE(firstMaterial.isNull());
    OVCoreTestAccess::addMaterial(*core, firstMaterial);

    OVUtilities::applyMaterialTemplateToObject(core.get(), brickUuid, ball, false);

    EXPECT_TRUE(firstMaterial.isNull());
    EXPECT_FALSE(core->getMaterialList().contains(firstMaterial.data()));
    EXPECT_EQ(nodeNames(ballGraph()),
        (QStringList {QStringLiteral("Brick"), QStringLiteral("Dispatcher"),
            QStringLiteral("Shape"), QStringLiteral("Transform")}));
}

// A material that belongs to another object and feeds this object's dispatcher is disconnected,
// never deleted from the other object.
TEST_F(MaterialApply, MaterialOfAnotherObjectIsOnlyDisconnected)
{
    addBrickTemplate({}, QString());
    LTNodes::NodeGraph *other = rootGraph()->addSubGraph(-1);
    other->setName(QStringLiteral("Other"));
    LTNodes::Node *foreign
        = addNamed(other, QStringLiteral("material.material"), QStringLiteral("Foreign"));
    ASSERT_EQ(foreign->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat2")), 0);
    const int foreignUid = foreign->graphUid();
    core->updateAfterChangingGraph(nullptr);

    OVUtilities::applyMaterialTemplateToObject(core.get(), brickUuid, ball, false);

    ASSERT_NE(core->findNode(foreignUid), nullptr);
    EXPECT_EQ(core->findNode(foreignUid)->parentGraph(), other);
    EXPECT_EQ(linkedTo(ballDispatcher(), QStringLiteral("mat2")), nullptr);
    EXPECT_EQ(linkedName(ballDispatcher(), QStringLiteral("mat1")), QStringLiteral("BrickPaint"));
}

// Keys that name no usable material change nothing: the object's XML stays the same and no
// node is left behind.
TEST_F(MaterialApply, UnusableKeyChangesNothing)
{
    struct Case
    {
        const char *name;
        std::function<void(MaterialApply &)> arrange;
        QString key;
    };
    const QList<Case> cases = {
        {"neither template nor library entry", [](MaterialApply &) {},
            QStringLiteral("{11111111-2222-3333-4444-555555555555}")},
        // The listed template's file is gone.
        {"template file missing",
            [](MaterialApply &test) {
                LTTemplate *brick = test.addBrickTemplate({}, QString());
                QFile::remove(brick->fileName());
            },
            brickUuid},
        // The file holds a plain material node, no material graph.
        {"template file without graph",
            [](MaterialApply &test) {
                LTTemplate *brick = test.addBrickTemplate({}, QString());
                QFile file(brick->fileName());
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(scratchDocument([](LTNodes::NodeGraph *scratch) {
                    return QList<LTNodes::Node *> {addNamed(
                        scratch, QStringLiteral("material.material"), QStringLiteral("Loose"))};
                }));
            },
            brickUuid},
        // A library entry whose data is not XML.
        {"library entry not XML",
            [](MaterialApply &) {
                QSettings().setValue(
                    libraryKey3 + QStringLiteral("_data"), QByteArray("<graph><nodes>"));
                QSettings().setValue(
                    libraryKey3 + QStringLiteral("_name"), QStringLiteral("Broken"));
            },
            libraryKey3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange(*this);
        const QString before = objectXml(ballGraph());
        const int totalBefore = rootGraph()->totalNumNodes();

        OVUtilities::applyMaterialTemplateToObject(core.get(), c.key, ball, false);

        EXPECT_EQ(objectXml(ballGraph()), before);
        EXPECT_EQ(rootGraph()->totalNumNodes(), totalBefore);
    }
}

// Without a template of that uuid, a material of the custom library is read from the settings:
// the key + "_data" document goes into a new sub-graph named after key + "_name", with an empty
// template.
TEST_F(MaterialApply, CustomLibraryMaterialFromSettings)
{
    addBrickTemplate({}, QString());
    QSettings().setValue(
        libraryKey7 + QStringLiteral("_data"), scratchDocument([](LTNodes::NodeGraph *scratch) {
            return QList<LTNodes::Node *> {
                addNamed(scratch, QStringLiteral("material.material"), QStringLiteral("Veins"))};
        }));
    QSettings().setValue(libraryKey7 + QStringLiteral("_name"), QStringLiteral("Marble"));

    OVUtilities::applyMaterialTemplateToObject(core.get(), libraryKey7, ball, false);

    LTNodes::Node *onMat1 = linkedTo(ballDispatcher(), QStringLiteral("mat1"));
    ASSERT_NE(onMat1, nullptr);
    EXPECT_EQ(onMat1->name(), QStringLiteral("Veins"));
    LTNodes::NodeGraph *marble = onMat1->parentGraph();
    ASSERT_NE(marble, nullptr);
    EXPECT_EQ(marble->name(), QStringLiteral("Marble"));
    EXPECT_EQ(marble->parentGraph(), ballGraph());
    LTNGObject *material = LTNGObject::objectOf(marble);
    ASSERT_NE(material, nullptr);
    ASSERT_NE(material->getTemplate(), nullptr);
    EXPECT_TRUE(material->getTemplate()->name().isEmpty());
    EXPECT_TRUE(material->getTemplate()->uuid().isEmpty());
    EXPECT_EQ(nodeNames(ballGraph()),
        (QStringList {QStringLiteral("Dispatcher"), QStringLiteral("Marble"),
            QStringLiteral("Shape"), QStringLiteral("Transform")}));
}

// The library reader on its own: a readable entry becomes a named sub-graph holding the entry's
// nodes and the links among them.
TEST_F(MaterialApply, LibraryMaterialBecomesANamedSubGraph)
{
    const QByteArray data = scratchDocument([](LTNodes::NodeGraph *scratch) {
        LTNodes::Node *veins
            = addNamed(scratch, QStringLiteral("material.material"), QStringLiteral("Veins"));
        LTNodes::Node *grain
            = addNamed(scratch, QStringLiteral("material.material"), QStringLiteral("Grain"));
        return QList<LTNodes::Node *> {veins, grain};
    });
    const int before = ballGraph()->nodeList().size();

    QString error;
    LTNodes::NodeGraph *marble
        = OVUtilities::loadLibraryMaterial(ballGraph(), data, QStringLiteral("Marble"), &error);

    ASSERT_NE(marble, nullptr) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(marble->parentGraph(), ballGraph());
    EXPECT_EQ(marble->name(), QStringLiteral("Marble"));
    EXPECT_EQ(nodeNames(marble), (QStringList {QStringLiteral("Grain"), QStringLiteral("Veins")}));
    EXPECT_EQ(ballGraph()->nodeList().size(), before + 1);
}

// An entry that cannot be read gives a reason and leaves the object's graph exactly as it was,
// also when some of its nodes were read before the one that fails.
TEST_F(MaterialApply, UnreadableLibraryMaterialLeavesTheGraphAsItWas)
{
    const QByteArray readable = scratchDocument([](LTNodes::NodeGraph *scratch) {
        LTNodes::Node *veins
            = addNamed(scratch, QStringLiteral("material.material"), QStringLiteral("Veins"));
        LTNodes::Node *shape
            = addNamed(scratch, QStringLiteral("geometry.shape"), QStringLiteral("Shape"));
        return QList<LTNodes::Node *> {veins, shape};
    });
    // The same entry with a node type that no graph knows in place of the second node's.
    QDomDocument document;
    ASSERT_TRUE(document.setContent(readable));
    QDomElement second = document.documentElement()
                             .firstChildElement(QStringLiteral("nodes"))
                             .firstChildElement()
                             .nextSiblingElement();
    ASSERT_FALSE(second.isNull());
    second.setAttribute(QStringLiteral("uuid"), QUuid::createUuid().toString());
    const QByteArray unknownSecondNode = document.toByteArray();

    struct Case
    {
        const char *name;
        QByteArray data;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"not XML", QByteArray("<graph><nodes>")},
        {"not a node graph", QByteArray("<html><nodes/></html>")},
        {"text among the nodes", QByteArray("<graph><nodes>loose text</nodes></graph>")},
        {"second node of an unknown type", unknownSecondNode},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = objectXml(ballGraph());
        const int totalBefore = rootGraph()->totalNumNodes();
        QString error;

        EXPECT_EQ(
            OVUtilities::loadLibraryMaterial(ballGraph(), c.data, QStringLiteral("Broken"), &error),
            nullptr);

        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(objectXml(ballGraph()), before);
        EXPECT_EQ(rootGraph()->totalNumNodes(), totalBefore);
    }

    QString error;
    EXPECT_EQ(OVUtilities::loadLibraryMaterial(nullptr, readable, QString(), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

// --- Material adjectives -----------------------------------------------------------------------

TEST(MaterialAdjectives, SplitRules)
{
    struct Case
    {
        const char *name;
        QVariant stored; // invalid: no entry at all
        QStringList expected;
    };
    const QList<Case> cases = {
        {"no entry", QVariant(), {QString()}},
        {"empty text", QString(), {QString()}},
        {"one name", QStringLiteral("rough"), {QStringLiteral("rough")}},
        {"two names", QStringLiteral("rough::old"),
            {QStringLiteral("rough"), QStringLiteral("old")}},
        // Empty parts are kept: "a", "", "b".
        {"empty middle part", QStringLiteral("a::::b"),
            {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"leading separator", QStringLiteral("::a"), {QString(), QStringLiteral("a")}},
        // A single colon is no separator.
        {"single colon", QStringLiteral("a:b"), {QStringLiteral("a:b")}},
        // Three colons: "a", then ":b".
        {"three colons", QStringLiteral("a:::b"), {QStringLiteral("a"), QStringLiteral(":b")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTOVNodes::OVNodeGraph graph(nullptr, nullptr);
        if (c.stored.isValid())
            graph.paramContainer()->auxData().insert(QStringLiteral("adjectives"), c.stored);
        EXPECT_EQ(OVUtilities::getMaterialAdjectives(&graph), c.expected);
    }
    EXPECT_EQ(OVUtilities::getMaterialAdjectives(nullptr), QStringList());
}

TEST(MaterialAdjectives, AddAndRemoveNames)
{
    struct Step
    {
        bool add;
        const char *adjective;
        const char *textAfter;
    };
    struct Case
    {
        const char *name;
        const char *start; // null: no entry
        QList<Step> steps;
    };
    const QList<Case> cases = {
        {"add, add, remove", nullptr, {{true, "A", "A"}, {true, "B", "A::B"}, {false, "A", "B"}}},
        // A name that is already there is appended again; removing takes every copy.
        {"duplicates", "A", {{true, "A", "A::A"}, {true, "B", "A::A::B"}, {false, "A", "B"}}},
        {"remove the only name", "A", {{false, "A", ""}, {true, "C", "C"}}},
        {"remove an absent name", "A::B", {{false, "C", "A::B"}}},
        // Removing the empty name drops the empty parts.
        {"remove empty parts", "a::::b", {{false, "", "a::b"}}},
        {"remove from no entry", nullptr, {{false, "X", ""}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTOVNodes::OVNodeGraph graph(nullptr, nullptr);
        QMap<QString, QVariant> &aux = graph.paramContainer()->auxData();
        if (c.start)
            aux.insert(QStringLiteral("adjectives"), QString::fromUtf8(c.start));
        for (const Step &step : c.steps) {
            SCOPED_TRACE(step.adjective);
            if (step.add)
                OVUtilities::addMaterialAdjective(&graph, QString::fromUtf8(step.adjective));
            else
                OVUtilities::removeMaterialAdjective(&graph, QString::fromUtf8(step.adjective));
            EXPECT_EQ(aux.value(QStringLiteral("adjectives")).toString(),
                QString::fromUtf8(step.textAfter));
        }
    }
}

// --- The undoable material commands ------------------------------------------------------------

// The material command applies the template's adjectives that its material instance names, in
// the template's order; undo gives back the object exactly; redo gives back the object as the
// application left it, without applying again.
TEST_F(MaterialApply, MaterialCommandUndoRedo)
{
    // Template order rough, shiny, old; the instance names "old" and "rough": applied are rough,
    // then old, never shiny.
    LTTemplate *brick = addBrickTemplate(
        {QStringLiteral("rough"), QStringLiteral("shiny"), QStringLiteral("old")},
        QStringLiteral("old::rough"));
    const QString before = objectXml(ballGraph());
    const int oldPaintUid = linkedTo(dispatcher, QStringLiteral("mat1"))->graphUid();
    const int objectsBefore = core->objectList().size();
    QUndoStack *stack = core->undoStack();

    stack->push(new LTCmdApplyMaterialTemplate(core.get(), rootGraph(), brickUuid, ball));

    EXPECT_EQ(stack->undoText(), QStringLiteral("Applying Material"));
    EXPECT_EQ(linkedName(ballDispatcher(), QStringLiteral("mat1")), QStringLiteral("BrickPaint"));
    EXPECT_EQ(core->findNode(oldPaintUid), nullptr);
    ASSERT_EQ(appliedAdjectives.size(), 2);
    EXPECT_EQ(appliedAdjectives[0].adjective, brick->adjectives()[0]);
    EXPECT_EQ(appliedAdjectives[1].adjective, brick->adjectives()[2]);
    EXPECT_EQ(appliedAdjectives[0].graphUid, ballUid);
    EXPECT_EQ(ballGraph()->name(), QStringLiteral("Ball+rough+old"));
    EXPECT_EQ(preview.stops, 1);
    EXPECT_EQ(preview.resumes, 1);
    const QString applied = objectXml(ballGraph());

    stack->undo();

    EXPECT_EQ(objectXml(ballGraph()), before);
    ASSERT_NE(core->findNode(oldPaintUid), nullptr);
    EXPECT_EQ(core->findNode(oldPaintUid)->name(), QStringLiteral("OldPaint"));
    LTNGObject *restored = core->findObjectOfNode(ballGraph());
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(core->objectList().contains(restored));
    EXPECT_EQ(core->objectList().size(), objectsBefore);
    // The command's own pause and the core's pause around the removal, each lifted again.
    EXPECT_EQ(preview.stops, 3);
    EXPECT_EQ(preview.resumes, 3);

    stack->redo();

    EXPECT_EQ(linkedName(ballDispatcher(), QStringLiteral("mat1")), QStringLiteral("BrickPaint"));
    EXPECT_EQ(ballGraph()->name(), QStringLiteral("Ball+rough+old"));
    EXPECT_EQ(objectXml(ballGraph()), applied);
    EXPECT_EQ(appliedAdjectives.size(), 2);

    // The snapshot is the one of the first redo: undo again gives the first state back.
    stack->undo();
    EXPECT_EQ(objectXml(ballGraph()), before);
}

// A later step names the applied material's nodes by uid; undoing both steps and redoing them
// ends where they ended the first time.
TEST_F(MaterialApply, StepsAfterTheMaterialCommandStillWorkAfterUndoAndRedo)
{
    addBrickTemplate({}, QString());
    QUndoStack *stack = core->undoStack();
    stack->push(new LTCmdApplyMaterialTemplate(core.get(), rootGraph(), brickUuid, ball));
    LTNodes::Node *brickPaint = linkedTo(ballDispatcher(), QStringLiteral("mat1"));
    ASSERT_NE(brickPaint, nullptr);
    ASSERT_EQ(brickPaint->name(), QStringLiteral("BrickPaint"));
    const int brickPaintUid = brickPaint->graphUid();
    stack->push(new LTCmdDeleteNode(core.get(), rootGraph(), brickPaint));
    ASSERT_EQ(core->findNode(brickPaintUid), nullptr);
    const QString deleted = objectXml(ballGraph());

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        stack->undo();
        EXPECT_NE(core->findNode(brickPaintUid), nullptr);
        stack->undo();
        EXPECT_EQ(linkedName(ballDispatcher(), QStringLiteral("mat1")), QStringLiteral("OldPaint"));
        stack->redo();
        ASSERT_NE(core->findNode(brickPaintUid), nullptr);
        EXPECT_EQ(core->findNode(brickPaintUid)->name(), QStringLiteral("BrickPaint"));
        stack->redo();
        EXPECT_EQ(core->findNode(brickPaintUid), nullptr);
        EXPECT_EQ(objectXml(ballGraph()), deleted);
    }
}

// The same through the template store: a template file in the storage folder's material folder,
// with its "template" element (uuid and adjectives), loaded by the store, whose material instance
// names the adjectives to apply.
TEST_F(MaterialApply, MaterialCommandWithTemplateFromTheStore)
{
    const QString folder
        = LTTemplate::getStorageLocation() + QStringLiteral("/templates/materials_v2");
    ASSERT_TRUE(QDir().mkpath(folder));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(scratchDocument([](LTNodes::NodeGraph *scratch) {
        LTNodes::NodeGraph *brick = scratch->addSubGraph(-1);
        brick->setName(QStringLiteral("Brick"));
        addNamed(brick, QStringLiteral("material.material"), QStringLiteral("BrickPaint"));
        return QList<LTNodes::Node *> {brick};
    })));
    {
        LTTemplate record((QString()));
        record.setName(QStringLiteral("Brick"));
        record.setUuid(brickUuid);
        for (const QString &name :
            {QStringLiteral("mossy"), QStringLiteral("cracked"), QStringLiteral("wet")})
            record.addAdjective()->setName(name);
        QDomElement root = document.documentElement();
        record.store(document, root, 0);
    }
    const QString fileName = folder + QStringLiteral("/") + brickUuid;
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(document.toByteArray(4));
    file.close();

    auto store = std::make_unique<OVTemplateContainer>(nullptr, core.get());
    ASSERT_TRUE(store->loadMaterialTemplate(new LTTemplate(fileName)));
    LTTemplate *brick = store->getMaterialTemplateFromUuid(brickUuid);
    ASSERT_NE(brick, nullptr);
    ASSERT_EQ(brick->adjectives().size(), 3);
    ASSERT_NE(brick->materialInstance(), nullptr);
    // "wet" and "mossy" are named; template order mossy, cracked, wet: mossy, then wet.
    OVUtilities::addMaterialAdjective(
        brick->materialInstance()->nodeGraph(), QStringLiteral("wet"));
    OVUtilities::addMaterialAdjective(
        brick->materialInstance()->nodeGraph(), QStringLiteral("mossy"));
    core->setExternalTemplaceContainer(store.get());
    const QString before = objectXml(ballGraph());

    core->undoStack()->push(
        new LTCmdApplyMaterialTemplate(core.get(), rootGraph(), brickUuid, ball));

    EXPECT_EQ(linkedName(ballDispatcher(), QStringLiteral("mat1")), QStringLiteral("BrickPaint"));
    QStringList applied;
    for (const AppliedAdjective &each : appliedAdjectives)
        applied.append(each.name);
    EXPECT_EQ(applied, (QStringList {QStringLiteral("mossy"), QStringLiteral("wet")}));

    core->undoStack()->undo();
    EXPECT_EQ(objectXml(ballGraph()), before);

    // The store goes before the core that it reports to.
    core->undoStack()->clear();
    core->setExternalTemplaceContainer(nullptr);
    store.reset();
}

// Undo replaces the whole root object, sub-objects included, when the material went to a
// sub-object.
TEST_F(MaterialApply, MaterialCommandOnSubObjectRestoresTheRootObject)
{
    addBrickTemplate({}, QString());
    // "Ball" becomes the root of a sub-object "Inner" with a dispatcher of its own.
    LTNodes::NodeGraph *inner = ballGraph()->addSubGraph(-1);
    inner->setName(QStringLiteral("Inner"));
    LTNodes::Node *innerShape
        = addNamed(inner, QStringLiteral("geometry.shape"), QStringLiteral("InnerShape"));
    LTNodes::Node *innerDispatcher
        = addNamed(inner, QStringLiteral("matdispatcher"), QStringLiteral("InnerDispatcher"));
    ASSERT_EQ(
        innerShape->connect(QStringLiteral("out"), innerDispatcher, QStringLiteral("geom")), 0);
    const int innerUid = inner->graphUid();
    core->updateAfterChangingGraph(nullptr);
    LTNGObject *innerObject = LTNGObject::objectOf(inner);
    ASSERT_NE(innerObject, nullptr);
    const QString before = objectXml(ballGraph());

    core->undoStack()->push(
        new LTCmdApplyMaterialTemplate(core.get(), rootGraph(), brickUuid, innerObject));
    LTNodes::Node *innerNode = core->findNode(innerUid);
    LTNodes::NodeGraph *innerNow = innerNode ? innerNode->toNodeGraph() : nullptr;
    ASSERT_NE(innerNow, nullptr);
    EXPECT_EQ(linkedName(innerNow->findFirstNode(dispatcherType, false), QStringLiteral("mat1")),
        QStringLiteral("BrickPaint"));
    // The outer object's material is untouched.
    EXPECT_EQ(linkedName(ballDispatcher(), QStringLiteral("mat1")), QStringLiteral("OldPaint"));

    core->undoStack()->undo();

    EXPECT_EQ(objectXml(ballGraph()), before);
    ASSERT_NE(core->findNode(innerUid), nullptr);
    EXPECT_NE(LTNGObject::objectOf(core->findNode(innerUid)->toNodeGraph()), nullptr);
}

// The default-adjective command takes the last material template named "Default" and applies
// every adjective of it with the command's name; undo restores the object.
TEST_F(MaterialApply, DefaultAdjectiveCommandUsesTheLastDefaultTemplate)
{
    auto addDefault = [this](const QStringList &adjectives) {
        auto *defaults = new LTTemplate(QString());
        defaults->setName(QStringLiteral("Default"));
        for (const QString &name : adjectives)
            defaults->addAdjective()->setName(name);
        shelf.addMaterialTemplate(defaults);
        return defaults;
    };
    addDefault({QStringLiteral("glossy")});
    addBrickTemplate({QStringLiteral("glossy")}, QStringLiteral("glossy"));
    LTTemplate *last
        = addDefault({QStringLiteral("glossy"), QStringLiteral("matte"), QStringLiteral("glossy")});
    const QString before = objectXml(ballGraph());
    QUndoStack *stack = core->undoStack();

    stack->push(new LTCmdApplyMaterialDefaultAdjective(
        core.get(), rootGraph(), QStringLiteral("glossy"), ball));

    EXPECT_EQ(stack->undoText(), QStringLiteral("Applying Default Adjective: glossy"));
    ASSERT_EQ(appliedAdjectives.size(), 2);
    EXPECT_EQ(appliedAdjectives[0].adjective, last->adjectives()[0]);
    EXPECT_EQ(appliedAdjectives[1].adjective, last->adjectives()[2]);
    EXPECT_EQ(ballGraph()->name(), QStringLiteral("Ball+glossy+glossy"));
    // The material itself is not touched.
    EXPECT_EQ(linkedName(ballDispatcher(), QStringLiteral("mat1")), QStringLiteral("OldPaint"));
    EXPECT_EQ(preview.stops, 1);
    EXPECT_EQ(preview.resumes, 1);

    stack->undo();
    EXPECT_EQ(objectXml(ballGraph()), before);

    stack->redo();
    EXPECT_EQ(ballGraph()->name(), QStringLiteral("Ball+glossy+glossy"));
}

// Without a "Default" template, or without an adjective hook, the command only pauses and
// resumes the previews; the material command still applies the material without the hook.
TEST_F(MaterialApply, CommandsWithoutDefaultsOrHook)
{
    const QString before = objectXml(ballGraph());
    core->undoStack()->push(new LTCmdApplyMaterialDefaultAdjective(
        core.get(), rootGraph(), QStringLiteral("glossy"), ball));
    EXPECT_EQ(objectXml(ballGraph()), before);
    EXPECT_TRUE(appliedAdjectives.isEmpty());
    EXPECT_EQ(preview.stops, 1);
    EXPECT_EQ(preview.resumes, 1);

    addBrickTemplate({QStringLiteral("rough")}, QStringLiteral("rough"));
    LTAdjective::setApplier(nullptr);
    core->undoStack()->push(
        new LTCmdApplyMaterialTemplate(core.get(), rootGraph(), brickUuid, ball));
    EXPECT_TRUE(appliedAdjectives.isEmpty());
    EXPECT_EQ(linkedName(ballDispatcher(), QStringLiteral("mat1")), QStringLiteral("BrickPaint"));
    core->undoStack()->undo();
    EXPECT_EQ(objectXml(ballGraph()), before);
}

} // namespace
