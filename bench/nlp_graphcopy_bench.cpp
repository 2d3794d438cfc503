// The text-to-scene engine's node-graph copy: copyNodeGraph of an object graph of 300 nodes nested
// three deep, one of them a mesh editor holding a 20,000-face mesh, into the root scene graph,
// against the way round it replaces: storing the same graph as node-graph XML (the document of
// NodeGraph::store, links among the stored nodes) and loading that document into the root as a new
// sub-graph. Both sides end with an equal graph in the root; it is removed untimed.

#include "bench_support.h"
#include "skin_bench_support.h"
#include "mesh_editor_bench_support.h"

#include "ovnlpnodegraphcopy.h"

#include "lton_mesheditor.h"
#include "lton_modellingtypes.h"
#include "tracertypes.h"

#include "lton_nodegraph.h"

#include "ltn_nodegraph.h"

#include "FacetryMesh.h"
#include "FacetryShared.h"

#include <QApplication>
#include <QDomDocument>
#include <QDomElement>

#include <memory>
#include <vector>

namespace {

const int NodesPerLevel = 75; // four levels (the object and three nested graphs): 300 nodes
const int GridColumns = 200; // a 200 x 100 quad sheet: 20,000 faces
const int GridRows = 100;

// One level of the object: chains of a shape into a transform, a material beside them, the rest
// transforms with parameters away from their defaults; the last node of the level (the mesh
// editor at the deepest level) counts towards the level's nodes.
void fillLevel(LTNodes::NodeGraph *graph, int level, int nodes)
{
    LTNodes::Node *shape = nullptr;
    for (int i = 0; i < nodes; ++i) {
        const int kind = i % 3;
        const char *type = kind == 0 ? "geometry.shape"
            : kind == 1              ? "geometry.afftrans"
                                     : "material.material";
        LTNodes::Node *node = graph->addNode(QLatin1String(type), -1);
        node->setName(QStringLiteral("n%1_%2").arg(level).arg(i));
        if (kind == 1) {
            const float position[] = {float(i), float(level), 0.5f};
            node->paramContainer()->setFloatGroupParam(QStringLiteral("position"), position);
            shape->connect(QStringLiteral("out"), node, QStringLiteral("in"));
        } else if (kind == 0) {
            node->paramContainer()->setListParam(QStringLiteral("primitiveType"), i % 7);
            shape = node;
        }
    }
}

// The root with the object graph of 300 nodes, three graphs nested in it one inside the other.
struct Scene
{
    Scene()
        : root(new LTOVNodes::OVNodeGraph(nullptr, nullptr))
    {
        object = root->addSubGraph(-1);
        object->setName(QStringLiteral("object"));
        LTNodes::NodeGraph *level = object;
        for (int depth = 0; depth < 4; ++depth) {
            const bool deepest = depth == 3;
            // Each level: 74 nodes, then the nested graph or, at the deepest, the mesh editor.
            fillLevel(level, depth, NodesPerLevel - 1);
            if (deepest) {
                auto *editor = dynamic_cast<LTOVNodes::NodeMeshEditor *>(
                    level->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1));
                editor->setMesh(MeshEditorBench::makeSheet(
                    GridColumns, GridRows, MeshEditorBench::SheetPlane::XY));
            } else {
                // The nested graph is itself a node of its level.
                LTNodes::NodeGraph *nested = level->addSubGraph(-1);
                nested->setName(QStringLiteral("level%1").arg(depth + 1));
                level = nested;
            }
        }
    }

    std::unique_ptr<LTOVNodes::OVNodeGraph> root;
    LTNodes::NodeGraph *object = nullptr;
};

Scene &scene()
{
    static Scene instance;
    return instance;
}

void copyGraph(benchmark::State &state)
{
    Scene &s = scene();
    OVNLPNodeGraphCopy copier;
    for (auto _ : state) {
        const auto start = BenchSupport::Clock::now();
        LTNodes::NodeGraph *copy = copier.copyNodeGraph(s.object, s.root.get());
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        state.counters["nodes"] = double(copy->totalNumNodes());
        state.counters["source"] = double(s.object->totalNumNodes());
        s.root->removeNode(copy);
    }
}

void xmlRoundTrip(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        const int before = s.root->numNodes();
        const auto start = BenchSupport::Clock::now();
        {
            std::unique_ptr<QDomDocument> document(
                s.root->store(QList<LTNodes::Node *>({s.object}), true, false, true));
            s.root->load(document->documentElement(), false, LTNodes::LoadConnectionsInside,
                nullptr, nullptr);
        }
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        // The root's new node is the loaded graph.
        LTNodes::Node *copy = s.root->numNodes() > before ? s.root->nodeList().last() : nullptr;
        state.counters["nodes"]
            = copy && copy->toNodeGraph() ? double(copy->toNodeGraph()->totalNumNodes()) : 0.0;
        if (copy)
            s.root->removeNode(copy);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    BenchSupport::useProgramSkin();
    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
    BenchSupport::initialize(argc, argv, 5);
    BenchSupport::registerTimed({
        {"copyNodeGraph300", copyGraph, 0},
        {"xmlRoundTrip300", xmlRoundTrip, 0},
    });
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("copyNodeGraph of 300 nodes nested three deep with a 20,000-face mesh / "
                        "node-graph XML store and load of it",
        "copyNodeGraph300", "xmlRoundTrip300", "goal <= 1");
    scene().root.reset();
    benchmark::Shutdown();
    return reporter.finish();
}
