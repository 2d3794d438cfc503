// The view-state hooks of node-graph XML: the seven view-state attributes written from a node's
// aux data and read back into it, the progress they report while a graph is read or written,
// and the template record of a template save.

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovnodegraphiocallbacks.h"
#include "ovprogressdialog.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "ltu_statusobserver.h"

#include <QColor>
#include <QDomDocument>
#include <QDomElement>
#include <QLabel>
#include <QMetaType>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <memory>

using namespace CoreTest;

namespace {

const char *const viewStateKeys[] = {"hasCustomNodeColor", "customNodeColor", "posX", "posY",
    "basedOnTemplateUuid", "previewIsExpanded", "terminalsAreExpanded"};

LTOVNodes::OVNodeGraph *rootOf(OVCore &core)
{
    return core.tracer() ? core.tracer()->graph() : nullptr;
}

// The first element below parent, in document order, whose "uid" attribute is uid; null when
// there is none.
QDomElement elementOfUid(const QDomElement &parent, int uid)
{
    for (QDomElement child = parent.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.attribute(QStringLiteral("uid")) == QString::number(uid))
            return child;
        const QDomElement found = elementOfUid(child, uid);
        if (!found.isNull())
            return found;
    }
    return QDomElement();
}

QDomElement elementOfUid(const QDomDocument &document, int uid)
{
    return elementOfUid(document.documentElement(), uid);
}

// The sphere graph's nodes written by the root graph with the store hook registered.
std::unique_ptr<QDomDocument> storeWithHooks(
    OVCore &core, LTNodes::Node *stored, OVNodeGraphIOCallbacks &callbacks)
{
    LTOVNodes::OVNodeGraph *root = rootOf(core);
    LTNodes::NodeGraphStoreCallback registration(root, &xmlStoreCallback, &callbacks);
    return std::unique_ptr<QDomDocument>(root->store({stored}, true, false, false));
}

// --- Writing and reading the attributes ---------------------------------------------------------

struct StoreCase
{
    const char *name;
    // Aux entries put on the shape node.
    QList<QPair<QString, QVariant>> aux;
    // Attribute -> text expected on the shape node's element; every other view-state attribute
    // must be absent.
    QList<QPair<QString, QString>> attributes;
};

TEST(NodeGraphViewState, StoreWritesTheAuxEntriesInTheirForms)
{
    const QList<StoreCase> cases = {
        {"numbers, flag and colour",
            {{"posX", 12.5}, {"posY", -3.0}, {"hasCustomNodeColor", true},
                {"customNodeColor", QStringLiteral("#ff8000")}},
            {{"posX", "12.5"}, {"posY", "-3"}, {"hasCustomNodeColor", "1"},
                {"customNodeColor", "#ff8000"}}},
        // A float 0.1 must not show the tail of its double widening (0.100000001...); text that
        // came from a load is written as the number it holds.
        {"float and text numbers", {{"posX", 0.1f}, {"posY", QStringLiteral("7.25")}},
            {{"posX", "0.1"}, {"posY", "7.25"}}},
        // Flags from bools and from the texts a load leaves ("true", "0").
        {"flags from bools and texts",
            {{"previewIsExpanded", false}, {"terminalsAreExpanded", QStringLiteral("true")},
                {"hasCustomNodeColor", QStringLiteral("0")}},
            {{"previewIsExpanded", "0"}, {"terminalsAreExpanded", "1"},
                {"hasCustomNodeColor", "0"}}},
        {"colour value and template uuid",
            {{"customNodeColor", QColor(0, 255, 16)},
                {"basedOnTemplateUuid", QStringLiteral("{0b6a8f1e-2c1d-4c55-9a0e-3f1a2b3c4d5e}")}},
            {{"customNodeColor", "#00ff10"},
                {"basedOnTemplateUuid", "{0b6a8f1e-2c1d-4c55-9a0e-3f1a2b3c4d5e}"}}},
        {"unrelated entries only", {{"expanded", true}, {"somethingElse", 4}}, {}},
        {"empty aux data", {}, {}},
    };

    for (const StoreCase &c : cases) {
        SCOPED_TRACE(c.name);
        OVCore core(nullptr);
        const SceneObjectGraph sphere = makeSmallScene(core);
        ASSERT_NE(sphere.shape, nullptr);
        QMap<QString, QVariant> &aux = sphere.shape->paramContainer()->auxData();
        aux.clear();
        for (const auto &entry : c.aux)
            aux.insert(entry.first, entry.second);

        OVNodeGraphIOCallbacks callbacks(&core, false, true);
        const auto document = storeWithHooks(core, sphere.graph, callbacks);
        ASSERT_TRUE(document);
        const QDomElement element = elementOfUid(*document, sphere.shape->graphUid());
        ASSERT_FALSE(element.isNull());

        QStringList expectedKeys;
        for (const auto &attribute : c.attributes) {
            expectedKeys.append(attribute.first);
            EXPECT_EQ(
                element.attribute(attribute.first, QStringLiteral("<absent>")), attribute.second)
                << attribute.first.toStdString();
        }
        for (const char *key : viewStateKeys) {
            if (!expectedKeys.contains(QLatin1String(key))) {
                EXPECT_FALSE(element.hasAttribute(QLatin1String(key))) << key;
            }
        }
        // The store only reads the aux data.
        EXPECT_EQ(aux.size(), c.aux.size());
    }
}

// An aux value that records which entry is read in which order: each conversion the store makes
// of it (to text, to a number, to a flag) appends the entry's key.
struct OrderProbe
{
    QString key;
};

} // namespace

Q_DECLARE_METATYPE(OrderProbe)

namespace {

QStringList &probeReads()
{
    static QStringList reads;
    return reads;
}

void registerOrderProbe()
{
    static const bool registered = [] {
        QMetaType::registerConverter<OrderProbe, QString>([](const OrderProbe &probe) {
            probeReads().append(probe.key);
            return QStringLiteral("text");
        });
        QMetaType::registerConverter<OrderProbe, double>([](const OrderProbe &probe) {
            probeReads().append(probe.key);
            return 1.0;
        });
        QMetaType::registerConverter<OrderProbe, bool>([](const OrderProbe &probe) {
            probeReads().append(probe.key);
            return true;
        });
        return true;
    }();
    Q_UNUSED(registered)
}

// The seven entries are written in their fixed order, each read once, whatever order the aux map
// keeps them in.
TEST(NodeGraphViewState, EntriesAreWrittenInTheirFixedOrder)
{
    registerOrderProbe();
    OVCore core(nullptr);
    const SceneObjectGraph sphere = makeSmallScene(core);
    ASSERT_NE(sphere.shape, nullptr);
    QMap<QString, QVariant> &aux = sphere.shape->paramContainer()->auxData();
    aux.clear();
    for (const char *key : viewStateKeys)
        aux.insert(QLatin1String(key), QVariant::fromValue(OrderProbe {QLatin1String(key)}));
    probeReads().clear();

    OVNodeGraphIOCallbacks callbacks(&core, false, true);
    const auto document = storeWithHooks(core, sphere.graph, callbacks);
    ASSERT_TRUE(document);

    EXPECT_EQ(probeReads(),
        (QStringList {"hasCustomNodeColor", "customNodeColor", "posX", "posY",
            "basedOnTemplateUuid", "previewIsExpanded", "terminalsAreExpanded"}));
    const QDomElement element = elementOfUid(*document, sphere.shape->graphUid());
    EXPECT_EQ(element.attribute(QStringLiteral("hasCustomNodeColor")), QStringLiteral("1"));
    EXPECT_EQ(element.attribute(QStringLiteral("posX")), QStringLiteral("1"));
    EXPECT_EQ(element.attribute(QStringLiteral("customNodeColor")), QStringLiteral("text"));
    aux.clear();
}

TEST(NodeGraphViewState, ReloadedNodeReadsBackAsBefore)
{
    OVCore source(nullptr);
    const SceneObjectGraph sphere = makeSmallScene(source);
    ASSERT_NE(sphere.shape, nullptr);
    QMap<QString, QVariant> &aux = sphere.shape->paramContainer()->auxData();
    aux.insert(QStringLiteral("posX"), 12.5);
    aux.insert(QStringLiteral("posY"), -3.0);
    aux.insert(QStringLiteral("hasCustomNodeColor"), true);
    aux.insert(QStringLiteral("customNodeColor"), QStringLiteral("#ff8000"));
    aux.insert(QStringLiteral("previewIsExpanded"), false);
    sphere.graph->paramContainer()->auxData().insert(QStringLiteral("posX"), 40.0);

    OVNodeGraphIOCallbacks storeCallbacks(&source, false, true);
    const auto document = storeWithHooks(source, sphere.graph, storeCallbacks);
    ASSERT_TRUE(document);

    OVCore target(nullptr);
    LTOVNodes::OVNodeGraph *root = rootOf(target);
    ASSERT_NE(root, nullptr);
    QList<LTNodes::Node *> loaded;
    {
        OVNodeGraphIOCallbacks loadCallbacks(&target, false, true);
        LTNodes::NodeGraphLoadCallback registration(root, &xmlLoadCallback, &loadCallbacks);
        ASSERT_EQ(root->load(document->documentElement(), true, LTNodes::LoadConnectionsFound,
                      &loaded, nullptr),
            0);
    }
    LTNodes::Node *shape = root->findNode(sphere.shape->graphUid(), true);
    LTNodes::Node *graph = root->findNode(sphere.graph->graphUid(), true);
    ASSERT_NE(shape, nullptr);
    ASSERT_NE(graph, nullptr);

    const QMap<QString, QVariant> &read = shape->paramContainer()->auxData();
    // Every entry comes back as text, which converts to the values stored.
    for (const QString &key : read.keys())
        EXPECT_EQ(read.value(key).userType(), int(QMetaType::QString)) << key.toStdString();
    EXPECT_DOUBLE_EQ(read.value(QStringLiteral("posX")).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(read.value(QStringLiteral("posY")).toDouble(), -3.0);
    EXPECT_TRUE(read.value(QStringLiteral("hasCustomNodeColor")).toBool());
    EXPECT_EQ(
        QColor(read.value(QStringLiteral("customNodeColor")).toString()), QColor(255, 128, 0));
    EXPECT_FALSE(read.value(QStringLiteral("previewIsExpanded")).toBool());
    EXPECT_FALSE(read.contains(QStringLiteral("terminalsAreExpanded")));
    // A graph's own view state travels with its element too.
    EXPECT_DOUBLE_EQ(
        graph->paramContainer()->auxData().value(QStringLiteral("posX")).toDouble(), 40.0);
}

struct LoadCase
{
    const char *name;
    // Attributes of the hand-written element.
    QList<QPair<QString, QString>> attributes;
    // Aux data before and after.
    QMap<QString, QVariant> before;
    QMap<QString, QVariant> after;
};

TEST(NodeGraphViewState, LoadHookPutsAttributesIntoAuxData)
{
    const QList<LoadCase> cases = {
        {"object editor position wins over plain position",
            {{"posX", "1"}, {"objectEditor_posX", "7"}, {"posY", "2"}}, {},
            {{"posX", QStringLiteral("7")}, {"posY", QStringLiteral("2")}}},
        {"object editor y alone", {{"objectEditor_posY", "-4.5"}}, {},
            {{"posY", QStringLiteral("-4.5")}}},
        {"missing attributes keep earlier values", {{"customNodeColor", "#123456"}},
            {{"posX", 3.0}, {"customNodeColor", QStringLiteral("#000000")}},
            {{"posX", 3.0}, {"customNodeColor", QStringLiteral("#123456")}}},
        {"texts are kept without checking",
            {{"hasCustomNodeColor", "maybe"}, {"posX", "abc"}, {"basedOnTemplateUuid", "x"},
                {"previewIsExpanded", "1"}, {"terminalsAreExpanded", "0"}},
            {},
            {{"hasCustomNodeColor", QStringLiteral("maybe")}, {"posX", QStringLiteral("abc")},
                {"basedOnTemplateUuid", QStringLiteral("x")},
                {"previewIsExpanded", QStringLiteral("1")},
                {"terminalsAreExpanded", QStringLiteral("0")}}},
        {"other attributes are not view state", {{"uid", "5"}, {"name", "abc"}}, {{"posY", 1.0}},
            {{"posY", 1.0}}},
    };

    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.name);
        OVCore core(nullptr);
        const SceneObjectGraph sphere = makeSmallScene(core);
        ASSERT_NE(sphere.shape, nullptr);
        QMap<QString, QVariant> &aux = sphere.shape->paramContainer()->auxData();
        aux = c.before;

        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("node"));
        for (const auto &attribute : c.attributes)
            element.setAttribute(attribute.first, attribute.second);

        OVNodeGraphIOCallbacks callbacks(&core, false, true);
        xmlLoadCallback(sphere.graph, sphere.shape, element, &callbacks);
        EXPECT_EQ(aux, c.after);
    }
}

// A nested graph is written as a node of its parent and then by its own graph call: both give
// its element the same view state.
TEST(NodeGraphViewState, NestedGraphElementCarriesItsOwnViewState)
{
    OVCore core(nullptr);
    const SceneObjectGraph sphere = makeSmallScene(core);
    ASSERT_NE(sphere.graph, nullptr);
    sphere.graph->paramContainer()->auxData().insert(QStringLiteral("posY"), 2.5);
    sphere.graph->paramContainer()->auxData().insert(QStringLiteral("terminalsAreExpanded"), true);

    OVNodeGraphIOCallbacks callbacks(&core, false, true);
    const auto document = storeWithHooks(core, sphere.graph, callbacks);
    ASSERT_TRUE(document);
    const QDomElement element = elementOfUid(*document, sphere.graph->graphUid());
    ASSERT_FALSE(element.isNull());
    EXPECT_EQ(element.tagName(), QStringLiteral("graph"));
    EXPECT_EQ(element.attribute(QStringLiteral("posY")), QStringLiteral("2.5"));
    EXPECT_EQ(element.attribute(QStringLiteral("terminalsAreExpanded")), QStringLiteral("1"));
}

// --- Progress ---------------------------------------------------------------------------------

QString dialogStatus(OVProgressDialog &dialog)
{
    QLabel *label = dialog.findChild<QLabel *>();
    return label ? label->text() : QString();
}

int dialogPercent(OVProgressDialog &dialog)
{
    QProgressBar *bar = dialog.findChild<QProgressBar *>();
    return bar ? bar->value() : -2;
}

struct LoadProgressCase
{
    const char *name;
    // The "num_nodes" attribute of the root element (null: none).
    const char *numNodes;
    // Whether the graph call names a graph with a parent (a nested graph).
    bool nested;
    double nodeCount;
    const char *status;
    // Bar value after the graph call and 124 node calls (count 125).
    int percent;
};

TEST(NodeGraphProgress, LoadReportsAgainstTheStoredNodeCount)
{
    const QList<LoadProgressCase> cases = {
        // 125 / 250 = 0.5 -> 50 %.
        {"250 nodes", "250", false, 250.0, "Loading Graph of 250 Nodes...", 50},
        // 125 / 1000 = 0.125 -> 12 %; six significant digits of 1000 are "1000".
        {"1000 nodes", "1000", false, 1000.0, "Loading Graph of 1000 Nodes...", 12},
        // General format with six significant digits: 1000000 is written 1e+06; 125 / 1e6
        // -> 0.0125 % -> 0.
        {"a million nodes", "1000000", false, 1000000.0, "Loading Graph of 1e+06 Nodes...", 0},
        // No number: no text, count stays 0, no fraction (the bar keeps its initial value).
        {"not a number", "many", false, 0.0, "", -1},
        {"no attribute", nullptr, false, 0.0, "", -1},
        // Only a top-level graph's element names the total.
        {"nested graph", "250", true, 0.0, "", -1},
    };

    for (const LoadProgressCase &c : cases) {
        SCOPED_TRACE(c.name);
        OVCore core(nullptr);
        const SceneObjectGraph sphere = makeSmallScene(core);
        ASSERT_NE(sphere.shape, nullptr);
        OVProgressDialog dialog(nullptr, true);
        const int initial = dialogPercent(dialog);
        dialog.setStatusLabel(QString());

        OVNodeGraphIOCallbacks callbacks(&core, false, true);
        callbacks.setProgressDialog(&dialog, 0);
        QDomDocument document;
        QDomElement root = document.createElement(QStringLiteral("graph"));
        if (c.numNodes)
            root.setAttribute(QStringLiteral("num_nodes"), QLatin1String(c.numNodes));
        LTNodes::NodeGraph *graph
            = c.nested ? static_cast<LTNodes::NodeGraph *>(sphere.graph) : rootOf(core);
        xmlLoadCallback(graph, nullptr, root, &callbacks);
        EXPECT_EQ(callbacks.nodeCount(), c.nodeCount);
        EXPECT_EQ(dialogStatus(dialog), QLatin1String(c.status));

        QDomElement nodeElement = document.createElement(QStringLiteral("node"));
        for (int i = 0; i < 124; ++i)
            xmlLoadCallback(graph, sphere.shape, nodeElement, &callbacks);
        EXPECT_EQ(callbacks.count(), 125.0);
        EXPECT_EQ(dialogPercent(dialog), c.percent == -1 ? initial : c.percent);
    }
}

// A progress dialog that records every fraction it is given.
class RecordingProgressDialog : public OVProgressDialog
{
public:
    RecordingProgressDialog()
        : OVProgressDialog(nullptr, true)
    { }

    void completePercentChanged(double current, double total) override
    {
        EXPECT_EQ(current, total);
        fractions.append(total);
        OVProgressDialog::completePercentChanged(current, total);
    }

    QList<double> fractions;
};

// A project read through the root graph with the hook: the stored total names the status text,
// and every hook call (the graph calls included) raises the count by one against that total.
TEST(NodeGraphProgress, ProjectLoadReportsEveryHookCall)
{
    struct Case
    {
        const char *name;
        const char *numNodes; // null: no attribute
        const char *status;
        QList<double> fractions;
    };
    // Hook calls of the sphere project: the root graph (1), the sphere graph (2), its shape (3)
    // and its transform (4).
    const QList<Case> cases = {
        {"250 nodes", "250", "Loading Graph of 250 Nodes...",
            {1.0 / 250, 2.0 / 250, 3.0 / 250, 4.0 / 250}},
        {"no total", nullptr, "", {}},
        {"total 0", "0", "Loading Graph of 0 Nodes...", {}},
    };

    OVCore source(nullptr);
    const SceneObjectGraph sphere = makeSmallScene(source);
    ASSERT_NE(sphere.graph, nullptr);
    LTOVNodes::OVNodeGraph *sourceRoot = rootOf(source);
    const std::unique_ptr<QDomDocument> stored(
        sourceRoot->store({sphere.graph}, false, false, false));
    ASSERT_TRUE(stored);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDomDocument document = stored->cloneNode(true).toDocument();
        QDomElement root = document.documentElement();
        root.removeAttribute(QStringLiteral("num_nodes"));
        if (c.numNodes)
            root.setAttribute(QStringLiteral("num_nodes"), QLatin1String(c.numNodes));

        OVCore target(nullptr);
        LTOVNodes::OVNodeGraph *graph = rootOf(target);
        RecordingProgressDialog dialog;
        dialog.setStatusLabel(QString());
        {
            OVNodeGraphIOCallbacks callbacks(&target, false, true);
            callbacks.setProgressDialog(&dialog, 0);
            LTNodes::NodeGraphLoadCallback registration(graph, &xmlLoadCallback, &callbacks);
            ASSERT_EQ(graph->load(root, false, LTNodes::LoadConnectionsFound, nullptr, nullptr), 0);
            EXPECT_EQ(callbacks.count(), 4.0);
        }
        EXPECT_EQ(dialogStatus(dialog), QLatin1String(c.status));
        ASSERT_EQ(dialog.fractions.size(), c.fractions.size());
        for (int i = 0; i < c.fractions.size(); ++i)
            EXPECT_DOUBLE_EQ(dialog.fractions.at(i), c.fractions.at(i)) << i;
    }
}

TEST(NodeGraphProgress, LoadWithoutDialogOnlyCounts)
{
    OVCore core(nullptr);
    makeSmallScene(core);
    OVNodeGraphIOCallbacks callbacks(&core, false, true);
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("graph"));
    root.setAttribute(QStringLiteral("num_nodes"), 250);
    xmlLoadCallback(rootOf(core), nullptr, root, &callbacks);
    // The total is taken only for a dialog.
    EXPECT_EQ(callbacks.count(), 1.0);
    EXPECT_EQ(callbacks.nodeCount(), 0.0);
}

TEST(NodeGraphProgress, StoreCountsNodeCallsOnly)
{
    OVCore core(nullptr);
    const SceneObjectGraph sphere = makeSmallScene(core);
    ASSERT_NE(sphere.graph, nullptr);
    OVProgressDialog dialog(nullptr, true);
    OVNodeGraphIOCallbacks callbacks(&core, false, true);
    callbacks.setProgressDialog(&dialog, 4);
    const auto document = storeWithHooks(core, sphere.graph, callbacks);
    ASSERT_TRUE(document);
    // Node calls: the sphere graph as a node of the root, its shape and its transform; the
    // graph calls of the sphere graph and of the root do not count. 3 / 4 -> 75 %.
    EXPECT_EQ(callbacks.count(), 3.0);
    EXPECT_EQ(dialogPercent(dialog), 75);
}

// A status observer that records what it is told.
class RecordingObserver : public VAZevir::StatusObserver
{
public:
    void started() override { events.append(QStringLiteral("started")); }
    void statusChanged(const QString &text) override
    {
        events.append(QStringLiteral("status:") + text);
    }
    void operationStarted(double share) override
    {
        events.append(QStringLiteral("operation:%1").arg(share));
    }
    void completePercentChanged(double current, double total) override
    {
        EXPECT_EQ(current, total);
        fractions.append(total);
    }
    void completed() override { events.append(QStringLiteral("completed")); }
    bool cancelationRequested() override { return false; }

    QStringList events;
    QList<double> fractions;
};

TEST(NodeGraphProgress, GlobalProgressReportsToTheHostObserver)
{
    FakeCoreHost host;
    RecordingObserver observer;
    host.observer = &observer;
    OVCore core(&host);
    const SceneObjectGraph sphere = makeSmallScene(core);
    ASSERT_NE(sphere.shape, nullptr);

    OVNodeGraphGlobalProgress progress(&core);
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("graph"));
    root.setAttribute(QStringLiteral("num_nodes"), 8);
    QDomElement nodeElement = document.createElement(QStringLiteral("node"));
    nodeElement.setAttribute(QStringLiteral("posX"), QStringLiteral("5"));
    sphere.shape->paramContainer()->auxData().clear();

    xmlLoadCallbackGlobalStatus(rootOf(core), nullptr, root, &progress);
    xmlLoadCallbackGlobalStatus(sphere.graph, sphere.shape, nodeElement, &progress);
    xmlLoadCallbackGlobalStatus(sphere.graph, sphere.shape, nodeElement, &progress);

    EXPECT_EQ(observer.events,
        QStringList {QStringLiteral("status:Loading Template Graph of 8 Nodes...")});
    // Counts 1, 2, 3 against 8.
    EXPECT_EQ(observer.fractions, (QList<double> {0.125, 0.25, 0.375}));
    // The global hook reads no view state.
    EXPECT_TRUE(sphere.shape->paramContainer()->auxData().isEmpty());
}

TEST(NodeGraphProgress, GlobalProgressWithoutObserverOnlyCounts)
{
    FakeCoreHost host;
    OVCore hosted(&host);
    OVCore uiLess(nullptr);
    for (OVCore *core : {&hosted, &uiLess}) {
        makeSmallScene(*core);
        OVNodeGraphGlobalProgress progress(core);
        QDomDocument document;
        QDomElement root = document.createElement(QStringLiteral("graph"));
        root.setAttribute(QStringLiteral("num_nodes"), 8);
        xmlLoadCallbackGlobalStatus(rootOf(*core), nullptr, root, &progress);
        xmlLoadCallbackGlobalStatus(rootOf(*core), nullptr, root, &progress);
        EXPECT_EQ(progress.count(), 2.0);
    }
}

// --- The template record ------------------------------------------------------------------------

// An object "Outer" with a child object "Inner" (a sub-graph of its graph) and a material object
// "Paint" (an empty sub-graph of the root, which counts as a material graph); each may carry a
// template. The objects are the core's.
struct TemplateScene
{
    LTNGObject *outer = nullptr;
    LTNGObject *inner = nullptr;
    LTNGObject *paint = nullptr;
};

TemplateScene makeTemplateScene(OVCore &core, bool outerTemplate, bool innerTemplate)
{
    TemplateScene scene;
    const SceneObjectGraph sphere = makeSmallScene(core);
    if (!sphere.graph)
        return scene;
    LTNodes::NodeGraph *innerGraph = sphere.graph->addSubGraph(-1);
    innerGraph->setName(QStringLiteral("Inner"));
    innerGraph->addNode(QStringLiteral("geometry.shape"), -1);
    LTNodes::NodeGraph *paintGraph = rootOf(core)->addSubGraph(-1);
    paintGraph->setName(QStringLiteral("Paint"));
    core.updateAfterChangingGraph(nullptr);

    scene.outer = static_cast<LTNGObject *>(sphere.graph->ngObjectPtr());
    scene.inner = static_cast<LTNGObject *>(innerGraph->ngObjectPtr());
    scene.paint = static_cast<LTNGObject *>(paintGraph->ngObjectPtr());
    if (!scene.paint) {
        scene.paint = new LTNGObject(paintGraph);
        core.objectAddedToGraph(scene.paint);
    }
    const auto named = [](const QString &name) {
        auto *templ = new LTTemplate(QString());
        templ->setName(name);
        return templ;
    };
    if (scene.outer) {
        delete scene.outer->getTemplate();
        scene.outer->setTemplate(outerTemplate ? named(QStringLiteral("OuterTemplate")) : nullptr);
    }
    if (scene.inner) {
        delete scene.inner->getTemplate();
        scene.inner->setTemplate(innerTemplate ? named(QStringLiteral("InnerTemplate")) : nullptr);
    }
    if (scene.paint) {
        delete scene.paint->getTemplate();
        scene.paint->setTemplate(named(QStringLiteral("PaintTemplate")));
    }
    return scene;
}

struct RecordCase
{
    const char *name;
    bool storeTemplate;
    bool objectTemplate;
    bool outerTemplate;
    bool innerTemplate;
    // Which object is stored: 0 outer, 1 paint.
    int stored;
    // The template name expected in the one record and the uid owner of its parent element
    // (0 outer, 1 paint); an empty name: no record.
    const char *recordName;
    int recordIn;
};

TEST(NodeGraphTemplateRecord, WrittenOnceIntoTheQualifyingGraph)
{
    const QList<RecordCase> cases = {
        // The inner graph is written first (graph calls come after the nodes) but is not its
        // own root object: only the outer object's template is written.
        {"object template save", true, true, true, true, 0, "OuterTemplate", 0},
        {"object template save, child without template", true, true, true, false, 0,
            "OuterTemplate", 0},
        // A root object without a template gives no record; its child's does not stand in.
        {"root object without template", true, true, false, true, 0, "", 0},
        {"plain store writes no record", false, true, true, true, 0, "", 0},
        {"material template save", true, false, true, true, 1, "PaintTemplate", 1},
        // With the material flag an object graph does not qualify.
        {"material flag on an object graph", true, false, true, true, 0, "", 0},
    };

    for (const RecordCase &c : cases) {
        SCOPED_TRACE(c.name);
        OVCore core(nullptr);
        const TemplateScene scene = makeTemplateScene(core, c.outerTemplate, c.innerTemplate);
        ASSERT_NE(scene.outer, nullptr);
        ASSERT_NE(scene.inner, nullptr);
        ASSERT_NE(scene.paint, nullptr);
        LTNGObject *stored = c.stored == 0 ? scene.outer : scene.paint;

        OVNodeGraphIOCallbacks callbacks(&core, c.storeTemplate, c.objectTemplate);
        const auto document = storeWithHooks(core, stored->nodeGraph(), callbacks);
        ASSERT_TRUE(document);
        const QDomNodeList records = document->elementsByTagName(QStringLiteral("template"));
        if (QLatin1String(c.recordName).isEmpty()) {
            EXPECT_EQ(records.count(), 0);
            EXPECT_FALSE(callbacks.templateStored());
            continue;
        }
        ASSERT_EQ(records.count(), 1);
        EXPECT_TRUE(callbacks.templateStored());
        const QDomElement record = records.at(0).toElement();
        LTNGObject *owner = c.recordIn == 0 ? scene.outer : scene.paint;
        EXPECT_EQ(record.parentNode().toElement().attribute(QStringLiteral("uid")),
            QString::number(owner->nodeGraph()->graphUid()));
        LTTemplate read {QString()};
        read.loadContent(record, false);
        EXPECT_EQ(read.name(), QLatin1String(c.recordName));
    }
}

} // namespace
