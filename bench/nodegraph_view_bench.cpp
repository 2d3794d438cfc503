// The node-graph view over a graph of 500 nodes: a binary tree (node i feeds input "a" or "b" of
// node (i - 1) / 2, so the root has the highest level, about 9) with a cross link from every
// seventh node i to input "x" of node i / 3, which also runs towards the root, so the graph has no
// cycle. Each node has three terminal rows and three parameters (a float triple, an int and a
// colour), a small but ordinary node panel.
//
// ConstructItems is the comparison point: making the 500 node items, each the node's panel with its
// controls (which an item makes only when its panel is first shown; here they are asked for at
// once), and nothing else. Rebuild is a rebuild of a view whose items exist, with the layout asked
// for by one node: pictures drawn, the layout by levels, the connection lines and the selection.
// FirstShow is a rebuild that meets nodes without items and without positions, as when a graph is
// opened: the items are made inside it (their panels' controls wait for their first show). The
// ratios to ConstructItems are printed; the goal for Rebuild is at most 2.
//
// PasteSubGraph pastes a copied sub-graph of 200 nodes (the same tree with cross links) into an
// object's graph as the user does: an LTCmdNodePaste pushed on the top-level graph's undo stack
// (its first redo), and after an untimed undo its redo, with the object's view rebuilt at every
// graph change as the application does; the time is that of one paste. The paste makes one
// sub-graph node holding the 200, so the view shows one item. LoadAndShow is its comparison point,
// the plain work of the same result: the same graph XML read from its text and loaded with
// NodeGraph::load into a new sub-graph of a graph, and one rebuild of the view that shows that
// graph (its one sub-graph item). The goal for their ratio is at most 1.5.

#include "bench_support.h"
#include "skin_bench_support.h"

#include "ltcmdnodepaste.h"
#include "ltngnode.h"
#include "ltngnodegraphview.h"

#include "ltf_ngobject.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "ltu_params.h"

#include <QApplication>
#include <QBuffer>
#include <QDomDocument>
#include <QList>
#include <QUndoStack>
#include <QUuid>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using BenchSupport::Clock;
using BenchSupport::secondsSince;

constexpr int nodeCount = 500;
constexpr int pastedNodeCount = 200;

QApplication *application()
{
    static int argc = 1;
    static char name[] = "nodegraph_view_bench";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    // The node items draw with the program's skin.
    BenchSupport::useProgramSkin();
    return app;
}

class BenchNode : public LTNodes::Node
{
public:
    static const LTNodes::NodeDescriptor &type()
    {
        static const LTNodes::NodeDescriptor d(QStringLiteral("bench.node"),
            QUuid(QStringLiteral("{0d7c4b1e-6a52-4f0b-9a1c-2b3e4d5f6a7b}")),
            QStringLiteral("Bench Node"), QString(),
            [](int) -> LTNodes::Node * { return new BenchNode(0); });
        return d;
    }

    explicit BenchNode(int index)
        : NodePublisher(this)
        , Node(0, QStringLiteral("Node %1").arg(index), nullptr)
        , container(this, QStringLiteral("benchnode"), QString())
    {
        addTerminal(new LTNodes::Terminal(this, QStringLiteral("a"), 2, 0, VAZevir::HelpItem()));
        addTerminal(new LTNodes::Terminal(this, QStringLiteral("b"), 2, 0, VAZevir::HelpItem()));
        addTerminal(new LTNodes::Terminal(this, QStringLiteral("x"), 3, 0, VAZevir::HelpItem()));
        addTerminal(new LTNodes::Terminal(this, QStringLiteral("out"), 0, 3, VAZevir::HelpItem()));

        VAZevir::ParameterList main(QStringLiteral("main"), true);
        main.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("size"),
            QStringLiteral("Size"), &container, size, 3, 0.0f, 100.0f, 1.0f, false, 1));
        main.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("count"),
            QStringLiteral("Count"), &container, &count, 1, -10, 10, 0, false, 1));
        main.parameters.append(new VAZevir::ColorParameter(
            QStringLiteral("tint"), QStringLiteral("Tint"), &container, &tint, 1));
        container.paramLists().append(main);
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override { return &type(); }

    // Storage first: the parameters, owned by the container, go before what they point at.
    float size[3] = {1.0f, 1.0f, 1.0f};
    int count = 0;
    VAZevir::Color tint {1.0f, 1.0f, 1.0f, 1.0f};
    LTNodes::NodeParameterContainer container;
};

class BenchGraph : public LTNodes::NodeGraph
{
public:
    static const LTNodes::NodeDescriptor &type()
    {
        static const LTNodes::NodeDescriptor d(QStringLiteral("bench.graph"),
            QUuid(QStringLiteral("{0d7c4b1e-6a52-4f0b-9a1c-2b3e4d5f6a7c}")),
            QStringLiteral("Bench Graph"), QString(),
            [](int) -> LTNodes::Node * { return new BenchGraph; });
        return d;
    }

    // Pasting and loading make bench nodes and sub-graphs by type.
    BenchGraph()
        : NodePublisher(this)
        , Node(0, QStringLiteral("Graph"), nullptr)
        , NodeGraph(nullptr)
    {
        static const QList<const LTNodes::NodeDescriptor *> types {&BenchNode::type()};
        setAvailableNodeList(&types);
    }

    const LTNodes::NodeDescriptor *descriptor() const override { return &type(); }
};

// The tree with cross links of count nodes in graph; nodes are added leaves first, as a scene
// file lists them by level.
void fillGraph(LTNodes::NodeGraph *graph, int count)
{
    std::vector<BenchNode *> nodes(static_cast<std::size_t>(count));
    for (int i = count - 1; i >= 0; --i) {
        nodes[std::size_t(i)] = new BenchNode(i);
        graph->addNode(nodes[std::size_t(i)], -1);
    }
    for (int i = 1; i < count; ++i) {
        const QString input = i % 2 ? QStringLiteral("a") : QStringLiteral("b");
        nodes[std::size_t(i)]->connect(
            QStringLiteral("out"), nodes[std::size_t((i - 1) / 2)], input);
        if (i % 7 == 0)
            nodes[std::size_t(i)]->connect(
                QStringLiteral("out"), nodes[std::size_t(i / 3)], QStringLiteral("x"));
    }
}

std::unique_ptr<BenchGraph> makeGraph()
{
    application();
    auto graph = std::make_unique<BenchGraph>();
    fillGraph(graph.get(), nodeCount);
    return graph;
}

void deleteItems(LTNodes::NodeGraph &graph)
{
    for (LTNodes::Node *node : graph.nodeList()) {
        delete static_cast<QObject *>(node->ngNodePtr());
        node->setNGNodePtr(nullptr);
        node->paramContainer()->auxData().clear();
    }
}

void ConstructItems(benchmark::State &state)
{
    std::unique_ptr<BenchGraph> graph = makeGraph();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (LTNodes::Node *node : graph->nodeList()) {
            auto *item = new LTNGNode(node);
            item->createUI();
            benchmark::DoNotOptimize(item);
        }
        BenchSupport::setIterationTime(state, secondsSince(start));
        deleteItems(*graph);
    }
}

void Rebuild(benchmark::State &state)
{
    std::unique_ptr<BenchGraph> graph = makeGraph();
    auto view = std::make_unique<LTNGNodeGraphView>();
    view->resize(1200, 800);
    view->setObject(graph.get());
    for (auto _ : state) {
        auto *item = LTNGNode::of(graph->node(0));
        item->setGraphShouldBeReordered(true);
        const Clock::time_point start = Clock::now();
        view->updateGraph();
        BenchSupport::setIterationTime(state, secondsSince(start));
    }
    view.reset();
    deleteItems(*graph);
}

void FirstShow(benchmark::State &state)
{
    std::unique_ptr<BenchGraph> graph = makeGraph();
    for (auto _ : state) {
        auto view = std::make_unique<LTNGNodeGraphView>();
        view->resize(1200, 800);
        view->setObject(nullptr);
        const Clock::time_point start = Clock::now();
        view->setObject(graph.get());
        BenchSupport::setIterationTime(state, secondsSince(start));
        view.reset();
        deleteItems(*graph);
    }
}

// A scene root holding the copied sub-graph ("Copied", 200 nodes) and an empty object ("Target")
// shown by a view that is rebuilt at every graph change, with the root's undo stack; the copy
// buffer holds the copied sub-graph as the view's copy action leaves it.
struct PasteScene
{
    PasteScene()
    {
        root.setNGUndoStackPtr(&stack);
        LTNodes::NodeGraph *copied = root.addSubGraph(-1);
        copied->setName(QStringLiteral("Copied"));
        fillGraph(copied, pastedNodeCount);
        target = root.addSubGraph(-1);
        target->setName(QStringLiteral("Target"));
        targetObject = new LTNGObject(target);
        view.resize(1200, 800);
        view.setType(LTNGNodeGraphView::ObjectGraph);
        QObject::connect(
            &view, &LTNGNodeGraphView::objectGraphChanged, &view, [this] { view.updateGraph(); });

        view.setObject(&root);
        view.setSelectedNode(
            LTNGNode::of(copied), false);
        view.copyNodeAction_triggered();
        view.setObject(target);
    }
    ~PasteScene()
    {
        stack.clear();
        target->setNGObjectPtr(nullptr);
        targetObject->nullifyNodeGraph();
        delete targetObject;
    }

    BenchGraph root;
    QUndoStack stack;
    LTNodes::NodeGraph *target = nullptr;
    LTNGObject *targetObject = nullptr;
    LTNGNodeGraphView view;
};

void PasteSubGraph(benchmark::State &state)
{
    application();
    PasteScene scene;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        scene.stack.push(new LTCmdNodePaste(&scene.view, &scene.root, scene.target,
            LTNGNodeGraphView::g_copyNodeName, LTNGNodeGraphView::g_copyNodePath,
            &LTNGNodeGraphView::g_copyNodeParameter, QPoint(60, 60)));
        double seconds = secondsSince(start);
        scene.stack.undo();
        start = Clock::now();
        scene.stack.redo();
        seconds += secondsSince(start);
        BenchSupport::setIterationTime(state, seconds / 2.0);
        if (scene.target->totalNumNodes() != pastedNodeCount + 1)
            state.SkipWithError("the paste did not make the copied sub-graph");
        scene.stack.undo();
        scene.stack.clear();
    }
}

void LoadAndShow(benchmark::State &state)
{
    application();
    PasteScene scene;
    const QByteArray text = LTNGNodeGraphView::g_copyNodeParameter.data();
    for (auto _ : state) {
        BenchGraph graph;
        LTNGNodeGraphView view;
        view.resize(1200, 800);
        view.setObject(&graph);
        const Clock::time_point start = Clock::now();
        // Read from its text, as the paste reads it.
        QDomDocument document;
        document.setContent(text);
        LTNodes::NodeGraph *subGraph = graph.addSubGraph(-1);
        subGraph->load(
            document.documentElement(), false, LTNodes::LoadConnectionsInside, nullptr, nullptr);
        view.updateGraph();
        BenchSupport::setIterationTime(state, secondsSince(start));
        if (subGraph->numNodes() != pastedNodeCount || graph.numNodes() != 1)
            state.SkipWithError("the graph XML did not load");
    }
}

class RatioReporter : public BenchSupport::BestTimeReporter
{
public:
    void printTable() const
    {
        const auto items = best.find("ConstructItems");
        const auto rebuild = best.find("Rebuild");
        const auto first = best.find("FirstShow");
        if (printFailed("items, rebuild and first show", {"ConstructItems", "Rebuild", "FirstShow"},
                ""))
            return;
        if (items == best.end() || rebuild == best.end() || first == best.end())
            return;
        std::printf("\n%-6s %10s %10s %12s %14s %16s\n", "nodes", "items ms", "rebuild ms",
            "first ms", "rebuild/items", "first/items");
        std::printf("%-6d %10.3f %10.3f %12.3f %14.3f %16.3f\n", nodeCount, items->second * 1e3,
            rebuild->second * 1e3, first->second * 1e3, rebuild->second / items->second,
            first->second / items->second);
    }
    void printPasteTable() const
    {
        // Met (about 1.31; perf, Release): the paste's redo spends 59 % in readOutsideXml (57 %
        // QDomDocument::setContent, 2 % xmlNestingWithin, whose quick look reads a copy buffer
        // the program wrote without the streaming reader's pass), 18 % in NodeGraph::load and
        // 10 % in its one view rebuild (mostly the QPixmap of the sub-graph item's picture). The
        // streaming reader's pass over the 130 kB text took 1.3 ms of a 6.6 ms paste (1.63).
        const auto paste = best.find("PasteSubGraph");
        const auto load = best.find("LoadAndShow");
        if (printFailed("paste / load and show", {"PasteSubGraph", "LoadAndShow"}, ""))
            return;
        if (paste == best.end() || load == best.end())
            return;
        std::printf("\n%-6s %24s %16s %12s\n", "nodes", "paste ms", "load+show ms",
            "paste/load");
        std::printf("%-6d %24.3f %16.3f %12.3f\n", pastedNodeCount, paste->second * 1e3,
            load->second * 1e3, paste->second / load->second);
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    application();
    BenchSupport::registerTimed("ConstructItems", ConstructItems);
    BenchSupport::registerTimed("Rebuild", Rebuild);
    BenchSupport::registerTimed("FirstShow", FirstShow);
    BenchSupport::registerTimed("PasteSubGraph", PasteSubGraph);
    BenchSupport::registerTimed("LoadAndShow", LoadAndShow);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable();
    reporter.printPasteTable();
    benchmark::Shutdown();
    return reporter.finish();
}
