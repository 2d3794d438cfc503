// Fuzz target of the material previews' test-scene reader: the input is a whole scene file,
// plain node-graph XML or the compressed form of project files, written as "scene" into the
// process's scratch directory and read into a graph that holds a node already. A file that is
// refused must leave that graph as it was; a file that reads replaces the graph's nodes, and what
// the graph then stores must read again, with as many nodes.

#include "fuzz_application.h"
#include "fuzz_scratch.h"
#include "fuzz_support.h"

#include "ovmaterialpreview.h"

#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "tracertypes.h"

#include <QDomDocument>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

const char ScratchPrefix[] = "ovaldra-fuzz-materialtestscene-";

// Node parameters may hold pictures, which need the application object; the scene's node types
// are registered once, as the program does at start-up.
void ensureApplication()
{
    static const bool ready = [] {
        FuzzSupport::ensureGuiApplication("fuzz_material_test_scene");
        LTTracer::registerTracerTypes();
        return true;
    }();
    Q_UNUSED(ready)
}

// A graph holding one named material node.
std::unique_ptr<LTOVNodes::OVNodeGraph> newGraph()
{
    auto graph = std::make_unique<LTOVNodes::OVNodeGraph>(nullptr, nullptr);
    if (LTNodes::Node *kept = graph->addNode(QStringLiteral("material.material"), -1))
        kept->setName(QStringLiteral("Kept"));
    return graph;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    ensureApplication();

    const std::filesystem::path &directory = FuzzSupport::scratchDirectory(ScratchPrefix);
    FuzzSupport::emptyScratchDirectory(directory);
    const QString scene = QString::fromStdString((directory / "scene").string());
    if (!writeFile(scene, FuzzSupport::bytesOf(data, size)))
        return 0;

    std::unique_ptr<LTOVNodes::OVNodeGraph> graph = newGraph();
    if (!OVMaterialPreview::loadTestScene(graph.get(), scene)) {
        FuzzSupport::require(
            graph->numNodes() == 1 && graph->node(0)->name() == QLatin1String("Kept"),
            "a refused scene leaves the graph as it was");
        return 0;
    }

    // Stored plainly and read again: as many nodes.
    std::unique_ptr<QDomDocument> stored(graph->store(false));
    const QString again = QString::fromStdString((directory / "again").string());
    FuzzSupport::require(writeFile(again, stored->toByteArray(4)), "the scratch file is written");
    std::unique_ptr<LTOVNodes::OVNodeGraph> second = newGraph();
    FuzzSupport::require(
        OVMaterialPreview::loadTestScene(second.get(), again), "a stored scene reads again");
    FuzzSupport::require(second->totalNumNodes() == graph->totalNumNodes(),
        "a stored scene reads back with as many nodes");
    return 0;
}
