// Fuzz target of the custom-library materials kept in the settings (key + "_data", written by the
// main window when the user adds a material to the library): the input is the setting's value,
// read into a new sub-graph of an object's graph that holds a material already. A value that is
// refused must give a reason and leave the object's graph as it was; a material that reads must
// be a named sub-graph of the object's graph, and what it stores must read again as a material of
// the same nodes, twice over.

#include "fuzz_application.h"
#include "fuzz_support.h"

#include "ovutilities.h"

#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "tracertypes.h"

#include <QDomDocument>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Node parameters may hold pictures, which need the application object; the scene's node types
// are registered once, as the program does at start-up.
void ensureApplication()
{
    static const bool ready = [] {
        FuzzSupport::ensureGuiApplication("fuzz_material_library_setting");
        LTTracer::registerTracerTypes();
        return true;
    }();
    Q_UNUSED(ready)
}

// The graph with all it holds (nodes, uids, parameters, links), as the scene stores it.
QString storedText(const LTNodes::NodeGraph &graph)
{
    std::unique_ptr<QDomDocument> document(graph.store(false));
    const QStringList unordered {QStringLiteral("nodes"), QStringLiteral("connections")};
    return FuzzSupport::canonicalText(document->documentElement(), unordered);
}

// The names of the nodes directly in graph, sorted.
QStringList nodeNames(const LTNodes::NodeGraph &graph)
{
    QStringList names;
    for (const LTNodes::Node *node : graph.nodeList())
        names.append(node->name());
    names.sort();
    return names;
}

// Reads data as a library material into objectGraph and checks what a read must give.
LTNodes::NodeGraph *readMaterial(LTNodes::NodeGraph &objectGraph, const QByteArray &data)
{
    const QString name = QStringLiteral("Library material");
    const QString before = storedText(objectGraph);
    const int countBefore = objectGraph.nodeList().size();
    QString error;
    LTNodes::NodeGraph *material
        = OVUtilities::loadLibraryMaterial(&objectGraph, data, name, &error);
    if (!material) {
        FuzzSupport::require(!error.isEmpty(), "a refused material gives a reason");
        FuzzSupport::require(objectGraph.nodeList().size() == countBefore,
            "a refused material adds no node to the object's graph");
        FuzzSupport::require(storedText(objectGraph) == before,
            "a refused material leaves the object's graph as it was");
        return nullptr;
    }
    FuzzSupport::require(error.isEmpty(), "a material that reads gives no reason");
    FuzzSupport::require(
        material->parentGraph() == &objectGraph, "a material is a sub-graph of the object's graph");
    FuzzSupport::require(material->name() == name, "a material is named after its entry");
    FuzzSupport::require(objectGraph.nodeList().size() == countBefore + 1,
        "a material adds one node, its sub-graph, to the object's graph");
    return material;
}

// A new object graph holding a material of its own.
std::unique_ptr<LTOVNodes::OVNodeGraph> newObjectGraph()
{
    auto graph = std::make_unique<LTOVNodes::OVNodeGraph>(nullptr, nullptr);
    if (LTNodes::Node *kept = graph->addNode(QStringLiteral("material.material"), -1))
        kept->setName(QStringLiteral("Kept"));
    return graph;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    ensureApplication();

    std::unique_ptr<LTOVNodes::OVNodeGraph> objectGraph = newObjectGraph();
    LTNodes::NodeGraph *material = readMaterial(*objectGraph, FuzzSupport::bytesOf(data, size));
    if (!material)
        return 0;

    // Stored as a library entry and read again, twice: the same nodes each time.
    std::unique_ptr<QDomDocument> stored(material->store(false));
    std::unique_ptr<LTOVNodes::OVNodeGraph> second = newObjectGraph();
    LTNodes::NodeGraph *again = readMaterial(*second, stored->toByteArray());
    FuzzSupport::require(again, "a stored material reads again");
    std::unique_ptr<QDomDocument> settled(again->store(false));
    std::unique_ptr<LTOVNodes::OVNodeGraph> third = newObjectGraph();
    LTNodes::NodeGraph *last = readMaterial(*third, settled->toByteArray());
    FuzzSupport::require(last, "a stored material reads again");
    FuzzSupport::require(again->totalNumNodes() == material->totalNumNodes()
            && last->totalNumNodes() == material->totalNumNodes(),
        "a stored material reads back with as many nodes");
    FuzzSupport::require(
        nodeNames(*again) == nodeNames(*material) && nodeNames(*last) == nodeNames(*material),
        "a stored material reads back with the same node names");
    return 0;
}
