// The node view-state hooks on a large scene: a root scene graph holding 100 object graphs of 199
// transform nodes each (20,000 nodes with the object graphs), every node carrying the seven
// view-state entries in its aux data (position, custom colour, template uuid, folded states).
//
// StoreWithHooks writes the 100 object graphs as the object buffers and the project save do, with
// the view-state store hook registered on the root; Store is its comparison point, the same store
// with no hook registered. LoadWithHooks reads that document back into an empty root with the
// load hook registered; Load is the same load without it. The goal for both ratios is at most
// 1.3: the hooks may add at most a third to what the graph store and load cost on their own.

#include "bench_support.h"
#include "skin_bench_support.h"

#include "ovnodegraphiocallbacks.h"

#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "tracertypes.h"

#include <QApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QList>

#include <memory>

namespace {

using BenchSupport::Clock;
using BenchSupport::secondsSince;

constexpr int objectCount = 100;
constexpr int nodesPerObject = 199;
constexpr int totalNodes = objectCount * (nodesPerObject + 1);

QApplication *application()
{
    static int argc = 1;
    static char name[] = "nodegraph_io_bench";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto *made = new QApplication(argc, argv);
        LTTracer::registerTracerTypes();
        return made;
    }();
    BenchSupport::useProgramSkin();
    return app;
}

// The seven view-state entries as the node-graph editor keeps them.
void giveViewState(LTNodes::Node *node, int index)
{
    QMap<QString, QVariant> &aux = node->paramContainer()->auxData();
    aux.insert(QStringLiteral("hasCustomNodeColor"), index % 2 == 0);
    aux.insert(QStringLiteral("customNodeColor"), QStringLiteral("#ff8000"));
    aux.insert(QStringLiteral("posX"), 12.5 + index);
    aux.insert(QStringLiteral("posY"), -3.25 * index);
    aux.insert(QStringLiteral("basedOnTemplateUuid"),
        QStringLiteral("{0b6a8f1e-2c1d-4c55-9a0e-3f1a2b3c4d5e}"));
    aux.insert(QStringLiteral("previewIsExpanded"), index % 3 == 0);
    aux.insert(QStringLiteral("terminalsAreExpanded"), true);
}

// The scene: 100 object graphs, each a chain of 199 transforms.
struct Scene
{
    Scene()
    {
        application();
        for (int object = 0; object < objectCount; ++object) {
            LTOVNodes::OVNodeGraph *graph = root.addSubGraph(-1);
            graph->setName(QStringLiteral("Object %1").arg(object));
            giveViewState(graph, object);
            LTNodes::Node *previous = nullptr;
            for (int i = 0; i < nodesPerObject; ++i) {
                LTNodes::Node *node = graph->addNode(QStringLiteral("geometry.afftrans"), -1);
                giveViewState(node, i);
                if (previous)
                    previous->connect(QStringLiteral("out"), node, QStringLiteral("in"));
                previous = node;
            }
            objects.append(graph);
        }
    }

    std::unique_ptr<QDomDocument> store(bool hooked)
    {
        OVNodeGraphIOCallbacks callbacks(nullptr, false, true);
        std::unique_ptr<LTNodes::NodeGraphStoreCallback> registration;
        if (hooked) {
            registration = std::make_unique<LTNodes::NodeGraphStoreCallback>(
                &root, &xmlStoreCallback, &callbacks);
        }
        return std::unique_ptr<QDomDocument>(root.store(objects, true, true, false));
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    QList<LTNodes::Node *> objects;
};

Scene &scene()
{
    static Scene made;
    return made;
}

void storeRun(benchmark::State &state, bool hooked)
{
    Scene &stored = scene();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::unique_ptr<QDomDocument> document = stored.store(hooked);
        BenchSupport::setIterationTime(state, secondsSince(start));
        if (!document || document->documentElement().isNull())
            state.SkipWithError("nothing was stored");
    }
}

void Store(benchmark::State &state)
{
    storeRun(state, false);
}

void StoreWithHooks(benchmark::State &state)
{
    storeRun(state, true);
}

void loadRun(benchmark::State &state, bool hooked)
{
    // The document of the hooked store: both loads read the same elements, the view-state
    // attributes included; only the hooked one takes them into aux data.
    const std::unique_ptr<QDomDocument> document = scene().store(true);
    const QDomElement root = document->documentElement();
    for (auto _ : state) {
        auto graph = std::make_unique<LTOVNodes::OVNodeGraph>(nullptr, nullptr);
        OVNodeGraphIOCallbacks callbacks(nullptr, false, true);
        std::unique_ptr<LTNodes::NodeGraphLoadCallback> registration;
        if (hooked) {
            registration = std::make_unique<LTNodes::NodeGraphLoadCallback>(
                graph.get(), &xmlLoadCallback, &callbacks);
        }
        const Clock::time_point start = Clock::now();
        const int result
            = graph->load(root, false, LTNodes::LoadConnectionsFound, nullptr, nullptr);
        BenchSupport::setIterationTime(state, secondsSince(start));
        registration.reset();
        if (result < 0 || graph->totalNumNodes() < totalNodes)
            state.SkipWithError("the document did not load whole");
        // The graph goes outside the timed part.
    }
}

void Load(benchmark::State &state)
{
    loadRun(state, false);
}

void LoadWithHooks(benchmark::State &state)
{
    loadRun(state, true);
}

} // namespace

int main(int argc, char **argv)
{
    // A store or load of the 20,000 nodes takes seconds: three repetitions.
    BenchSupport::initialize(argc, argv, 3);
    application();
    scene();
    BenchSupport::registerTimed({
        {"Store", Store, 1},
        {"StoreWithHooks", StoreWithHooks, 1},
        {"Load", Load, 1},
        {"LoadWithHooks", LoadWithHooks, 1},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio(
        "store of 20,000 nodes, hooks / none", "StoreWithHooks", "Store", "goal: at most 1.3");
    reporter.printRatio("load of 20,000 nodes, hooks / none", "LoadWithHooks", "Load",
        "goal: at most 1.3", BenchSupport::RatioSpacing::None);
    benchmark::Shutdown();
    return reporter.finish();
}
