// Fuzz target of the node-graph view over node-graph documents (scenes, templates, the custom
// library, which may come from anywhere): the input is loaded, with the application's view-state
// hook that copies the stored "posX", "posY", colour and fold attributes into the nodes' aux data
// as the file spells them, into a graph of nodes with terminals and a preview of a size the
// document chooses, and shown in a node-graph view on the offscreen platform. The rebuild makes
// every node's item, lays the graph out when a position is missing or unusable and draws every
// picture. Every node of the shown graph must then have its picture in the scene at a finite
// place, and the scene rectangle must be finite. A second rebuild stores the positions in the
// nodes; the graph is stored with the hook and reopened in a second view, which must show every
// picture where the first view did. Then the two views and graphs go, the graphs first or the
// views first.

#include "fuzz_nodes.h"
#include "fuzz_support.h"

#include "ltngnode.h"
#include "ltngnodegraphview.h"
#include "ovnodegraphiocallbacks.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "ltu_params.h"

#include <QApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QGraphicsPixmapItem>
#include <QHash>
#include <QImage>
#include <QList>
#include <QUuid>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

using LTNodes::Node;
using LTNodes::NodeDescriptor;
using LTNodes::NodeGraph;
using LTNodes::Terminal;

namespace {

void ensureApplication()
{
    static const bool made = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_nodegraph_view";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
        return true;
    }();
    Q_UNUSED(made)
}

using FuzzNodes::FuzzGraph;

// Loads element into graph with the view-state hook; the load's result.
int loadWithViewState(FuzzGraph &graph, const QDomElement &element)
{
    OVNodeGraphIOCallbacks state(nullptr, false, false);
    LTNodes::NodeGraphLoadCallback hook(&graph, &xmlLoadCallback, &state);
    return graph.load(element, true, LTNodes::LoadAllConnections, nullptr, nullptr);
}

// Every node of the shown graph has its picture in the view's scene at a finite place; the
// places by node uid.
QHash<int, QPointF> checkPictures(LTNGNodeGraphView &view)
{
    QHash<int, QPointF> places;
    const QRectF sceneRectangle = view.sceneRect();
    FuzzSupport::require(
        std::isfinite(sceneRectangle.width()) && std::isfinite(sceneRectangle.height()),
        "the scene rectangle is finite");
    for (Node *node : view.nodeGraph()->nodeList()) {
        LTNGNode *item = LTNGNode::of(node);
        FuzzSupport::require(item != nullptr, "every shown node has an item");
        QGraphicsPixmapItem *picture = item->pixmapItem(view.scene());
        FuzzSupport::require(
            picture && picture->scene() == view.scene(), "every shown node has its picture");
        const QPointF place = picture->pos();
        FuzzSupport::require(std::isfinite(place.x()) && std::isfinite(place.y()),
            "pictures stand at finite places");
        places.insert(node->graphUid(), place);
    }
    return places;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    ensureApplication();
    QDomDocument input;
    if (!FuzzSupport::parseXml(data, size, input))
        return 0;

    auto graph = std::make_unique<FuzzGraph>(nullptr);
    loadWithViewState(*graph, input.documentElement());

    auto view = std::make_unique<LTNGNodeGraphView>();
    view->resize(640, 480);
    view->setObject(graph.get());
    checkPictures(*view);
    // The switches of the first picture, as a click would toggle them.
    if (Node *first = graph->node(0)) {
        LTNGNode *item = LTNGNode::of(first);
        const QPointF origin = item->pixmapItem(view->scene())->pos();
        item->checkForUIActionAtPos(view->scene(), origin + QPointF(130, 10));
        view->updateConnectionsFor(item);
        item->updatePixmap();
    }
    view->updateGraph();
    const QHash<int, QPointF> places = checkPictures(*view);

    // Stored as a scene file is, and shown again.
    const std::unique_ptr<QDomDocument> stored([&] {
        OVNodeGraphIOCallbacks state(nullptr, false, false);
        LTNodes::NodeGraphStoreCallback hook(graph.get(), &xmlStoreCallback, &state);
        return graph->store(false);
    }());
    QDomDocument written;
    FuzzSupport::require(written.setContent(stored->toString()), "a stored graph is well-formed");
    auto reopened = std::make_unique<FuzzGraph>(nullptr);
    FuzzSupport::require(
        loadWithViewState(*reopened, written.documentElement()) == 0, "a stored graph loads");
    auto second = std::make_unique<LTNGNodeGraphView>();
    second->setObject(reopened.get());
    const QHash<int, QPointF> reopenedPlaces = checkPictures(*second);
    // The layout places nothing beyond 1e7 unless a graph of some 45,000 nodes asks it to; a
    // position past that counts as missing when it is read again.
    bool inRange = true;
    for (const QPointF &place : places)
        inRange = inRange && std::abs(place.x()) <= 1e7 && std::abs(place.y()) <= 1e7;
    if (inRange)
        FuzzSupport::require(reopenedPlaces == places, "positions survive a save and a reopening");

    if (size % 2) {
        graph.reset();
        reopened.reset();
        view.reset();
        second.reset();
    } else {
        view.reset();
        second.reset();
        graph.reset();
        reopened.reset();
    }
    return 0;
}
