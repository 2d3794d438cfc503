// Fuzz target of node-graph documents (scenes, templates, the clipboard, undo snapshots): the
// input is loaded into an empty graph keeping the stored uids with every link found (opening a
// scene), and into a graph that already holds a node with new uids and only the links among the
// loaded nodes (a paste). The first graph is then stored whole and reopened twice, each time from
// the document the graph before it stored. The first reopening may still settle what the input
// left unsettled (a scene without keyframes puts its nodes at frame 0); from then on, what a
// graph writes it must read back unchanged.

#include "fuzz_nodes.h"
#include "fuzz_support.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "ltu_params.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QMap>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <memory>

using LTNodes::Node;
using LTNodes::NodeDescriptor;
using LTNodes::NodeGraph;
using LTNodes::Terminal;

namespace {

using FuzzNodes::FuzzGraph;

// The whole graph stored, read back from its text as a saved file is.
QDomDocument storeWhole(const FuzzGraph &graph)
{
    const std::unique_ptr<QDomDocument> stored(graph.store(true));
    QDomDocument written;
    FuzzSupport::require(
        written.setContent(stored->toString()), "a stored graph is well-formed XML");
    return written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    QDomDocument input;
    if (!FuzzSupport::parseXml(data, size, input))
        return 0;
    const QDomElement root = input.documentElement();

    // Opening a scene.
    FuzzGraph scene(nullptr);
    QList<Node *> loaded;
    QMap<int, int> uidMap;
    scene.load(root, true, LTNodes::LoadAllConnections, &loaded, &uidMap);
    scene.paramContainer()->setCurrentFrame(1);
    scene.update();

    // A paste next to a node that is there already.
    FuzzGraph target(nullptr);
    Node *existing = target.addNode(QStringLiteral("fuzz.node"), -1);
    QList<Node *> pasted;
    target.load(root, false, LTNodes::LoadConnectionsInside, &pasted, nullptr);
    if (existing && !pasted.isEmpty())
        existing->connect(pasted.first());

    // A selection of the loaded scene, as undo snapshots and the clipboard store it.
    QList<Node *> selection;
    for (Node *node : loaded) {
        if (node->parentGraph() == &scene && selection.size() < 2)
            selection.append(node);
    }
    if (!selection.isEmpty()) {
        std::unique_ptr<QDomDocument> snapshot(scene.store(selection, false, false, false));
        target.load(
            snapshot->documentElement(), false, LTNodes::LoadConnectionsFound, nullptr, nullptr);
    }

    // Stored and reopened twice.
    const QDomDocument stored = storeWhole(scene);
    FuzzGraph reopened(nullptr);
    FuzzSupport::require(
        reopened.load(stored.documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr)
            == 0,
        "a stored graph loads");
    const QDomDocument settled = storeWhole(reopened);
    FuzzGraph again(nullptr);
    FuzzSupport::require(
        again.load(settled.documentElement(), true, LTNodes::LoadAllConnections, nullptr, nullptr)
            == 0,
        "a stored graph loads");
    // Node order is the level order, which a graph whose links form a cycle does not fix (the
    // node whose level is asked first ends higher), and links are written in node order.
    const QStringList unordered {QStringLiteral("nodes"), QStringLiteral("connections")};
    FuzzSupport::require(FuzzSupport::canonicalText(storeWhole(again).documentElement(), unordered)
            == FuzzSupport::canonicalText(settled.documentElement(), unordered),
        "a stored graph reads back unchanged");
    return 0;
}
