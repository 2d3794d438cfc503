// The node-graph view over a graph of 500 nodes: a binary tree (node i feeds input "a" or "b" of
// node (i - 1) / 2, so the root has the highest level, about 9) with a cross link from every
// seventh node i to input "x" of node i / 3, which also runs towards the root, so the graph has no
// cycle. Each node has three terminal rows and three parameters (a float triple, an int and a
// colour), a small but ordinary node panel.
//
// ConstructItems is the comparison point: making the 500 node items (each the node's panel) and
// nothing else. Rebuild is a rebuild of a view whose items exist, with the layout asked for by one
// node: pictures drawn, the layout by levels, the connection lines and the selection.
// FirstShow is a rebuild that meets nodes without items and without positions, as when a graph
// is opened: the items are made inside it. The ratios to ConstructItems are printed; the goal for
// Rebuild is at most 2.

#include "bench_support.h"

#include "ltngnode.h"
#include "ltngnodegraphview.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "ltu_params.h"

#include <QApplication>
#include <QList>
#include <QUuid>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using BenchSupport::Clock;
using BenchSupport::secondsSince;

constexpr int nodeCount = 500;

QApplication *application()
{
    static int argc = 1;
    static char name[] = "nodegraph_view_bench";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Skin values that are missing are reported on every drawing; the benchmark has no skin.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return new QApplication(argc, argv);
    }();
    return app;
}

class BenchNode : public LTNodes::Node
{
public:
    static const LTNodes::NodeDescriptor &type()
    {
        static const LTNodes::NodeDescriptor d(QStringLiteral("bench.node"),
            QUuid(QStringLiteral("{0d7c4b1e-6a52-4f0b-9a1c-2b3e4d5f6a7b}")),
            QStringLiteral("Bench Node"), QString(), nullptr);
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
            QStringLiteral("Bench Graph"), QString(), nullptr);
        return d;
    }

    BenchGraph()
        : NodePublisher(this)
        , Node(0, QStringLiteral("Graph"), nullptr)
        , NodeGraph(nullptr)
    { }

    const LTNodes::NodeDescriptor *descriptor() const override { return &type(); }
};

// The tree with cross links; nodes are added leaves first, as a scene file lists them by level.
std::unique_ptr<BenchGraph> makeGraph()
{
    application();
    auto graph = std::make_unique<BenchGraph>();
    std::vector<BenchNode *> nodes(nodeCount);
    for (int i = nodeCount - 1; i >= 0; --i) {
        nodes[std::size_t(i)] = new BenchNode(i);
        graph->addNode(nodes[std::size_t(i)], -1);
    }
    for (int i = 1; i < nodeCount; ++i) {
        const QString input = i % 2 ? QStringLiteral("a") : QStringLiteral("b");
        nodes[std::size_t(i)]->connect(
            QStringLiteral("out"), nodes[std::size_t((i - 1) / 2)], input);
        if (i % 7 == 0)
            nodes[std::size_t(i)]->connect(
                QStringLiteral("out"), nodes[std::size_t(i / 3)], QStringLiteral("x"));
    }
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
        for (LTNodes::Node *node : graph->nodeList())
            benchmark::DoNotOptimize(new LTNGNode(node));
        state.SetIterationTime(secondsSince(start));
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
        auto *item = static_cast<LTNGNode *>(static_cast<QObject *>(graph->node(0)->ngNodePtr()));
        item->setGraphShouldBeReordered(true);
        const Clock::time_point start = Clock::now();
        view->updateGraph();
        state.SetIterationTime(secondsSince(start));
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
        state.SetIterationTime(secondsSince(start));
        view.reset();
        deleteItems(*graph);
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
        if (items == best.end() || rebuild == best.end() || first == best.end())
            return;
        std::printf("\n%-6s %10s %10s %12s %14s %16s\n", "nodes", "items ms", "rebuild ms",
            "first ms", "rebuild/items", "first/items");
        std::printf("%-6d %10.3f %10.3f %12.3f %14.3f %16.3f\n", nodeCount, items->second * 1e3,
            rebuild->second * 1e3, first->second * 1e3, rebuild->second / items->second,
            first->second / items->second);
    }
};

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    application();
    benchmark::RegisterBenchmark("ConstructItems", ConstructItems)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Rebuild", Rebuild)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FirstShow", FirstShow)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable();
    benchmark::Shutdown();
    return 0;
}
