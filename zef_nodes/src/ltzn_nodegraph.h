#pragma once

// The image-effect graph: a graph of image-effect nodes that turns a source picture into a result
// picture, and at the same time a node that can sit inside another such graph as one effect layer.
// The node and terminal model it is made of is in ltzn_node.h; the two end nodes of every graph,
// the source node and the result node with its filter threads, are in ltzn_sourcenodes.h and
// ltzn_transnodes.h; the built-in node types in ltzn_nodetypes.h.

#include "ltn_nodegraph.h"
#include "ltzn_node.h"

#include <QList>
#include <QMap>
#include <QRect>
#include <QSize>
#include <QSharedPointer>
#include <QUuid>

#include <cstdint>

QT_BEGIN_NAMESPACE
class QImage;
QT_END_NAMESPACE

namespace LTZEFNodes {

class NodeFilteredImage;
class NodeOriginalImage;

// The uuids by which a graph finds its source ("orgimage") and result ("filtimage") nodes.
QUuid originalImageUuid();
QUuid filteredImageUuid();

// One image-effect graph (one effect layer). It owns its nodes (as every LTNodes::NodeGraph) and,
// as a sub-graph, its four terminals "rgbIn", "alphaIn", "rgbOut", "alphaOut". It borrows the
// picture and mask handed to setUp; the result picture belongs to its result node.
//
// Node types: a root (a graph made without parent) makes its list, the 60 built-in types and then
// the plug-in types of the node-files folder; a graph made with a parent shares the list of that
// parent's top-level graph. The list is shared by ownership, so it lives as long as a graph that
// uses it; a graph made with a parent that dies before it becomes a root with that list.
//
// Settings "disable", "opacity" and "blendMode" (list "NodeGraph") are applied by the result node.
// No locks: a graph's structure, settings and filtering state change on the thread that uses it,
// never while one of its passes runs; filter blocks its caller and runs the rows on filter threads
// (see NodeFilteredImage).
class ZEFNodeGraph : public ZEFNode, public LTNodes::NodeGraph
{
public:
    // parent: null for a root, or a graph whose node types this one shares. A graph made with a
    // parent has it as its parent graph without being in its node list: it shows the four
    // sub-graph terminals and refuses enumerateNodes.
    explicit ZEFNodeGraph(ZEFNodeGraph *parent);
    // Disconnects and deletes its own four terminals first, then deletes its nodes.
    ~ZEFNodeGraph() override;

    ZEFNodeGraph(const ZEFNodeGraph &) = delete;
    ZEFNodeGraph &operator=(const ZEFNodeGraph &) = delete;

    // A new root graph (uid not used): the factory of the graph's type "zefgraph", which is not
    // among the node types offered.
    static LTNodes::Node *create(int uid);
    static const LTNodes::NodeDescriptor m_descriptor;

    const LTNodes::NodeDescriptor *descriptor() const override;
    void *objectPtr() override;

    // LTNodes::NodeGraph::addNode for an image-effect node; a node of another kind is refused: a
    // warning, the node deleted, null. Adding the graph's first result node records its
    // interfaces as the graph's outputs, so that links to a sub-graph's outputs can be made (and
    // loaded) before setUp.
    ZEFNode *addNode(LTNodes::Node *node, int uid) override;
    // The node read from one element of the graph XML, as an image-effect node.
    ZEFNode *addNode(
        const QDomElement &element, bool keepUid, QMap<int, int> *uidMap, QList<ZEFNode *> *added);
    using LTNodes::NodeGraph::addNode;
    // A new root graph (with a node-type list of its own) added with uid.
    ZEFNodeGraph *addSubGraph(int uid) override;
    // LTNodes::NodeGraph::removeNode, after the graph has forgotten what it took from the node
    // (its outputs, when it is the result node, which the consumers of "rgbOut" and "alphaOut"
    // hear of).
    int removeNode(LTNodes::Node *node) override;
    // LTNodes::NodeGraph::removeNodes, which cuts the links of the nodes it deletes silently;
    // the kept end nodes (and those of kept sub-graphs) then forget the interfaces of what was
    // linked to them.
    void removeNodes(bool all) override;
    // The parent graph as a ZEFNodeGraph; null for a root.
    ZEFNodeGraph *parentGraph() const;
    ZEFNodeGraph *topLevelGraph() const override;
    ZEFNode *node(int index) const;
    ZEFNode *lastNode() const;
    // Appends the plug-in types of folder (an existing absolute folder only) that make
    // image-effect nodes or make none; the number added. -1 with a warning on a graph with a
    // parent.
    int enumerateNodes(const QString &folder) override;

    // What the graph gives as a node: its result node's interfaces.
    const Base1DGenerator *toBase1DGenerator() const override;
    const Base3DGenerator *toBase3DGenerator() const override;
    // The pass hooks of every node, upstream nodes first: a node after every node of this graph
    // that feeds it (a sub-graph as one node, fed by what feeds its inputs), unrelated nodes in
    // list order. onFilterStart stops at the first negative answer, or a cancellation request, with
    // -1.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    void onFilterStop(VAZevir::StatusObserver *observer) override;
    void setParentGraph(LTNodes::NodeGraph *graph) override;
    // A change upstream of the graph (as a node) reaches what its source node feeds inside; the
    // result node passes changes inside on to what the graph feeds outside.
    void notifyOutputNodes() override;
    // The graph's own terminals: the four sub-graph terminals once it has a parent, none on a
    // root.
    void fillTerminals() const override;
    // Links "rgbIn" and "alphaIn" with the source node (created with the result node when
    // missing); a terminal behind which no interface is found is warned of, and the link stands.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // The links of the graph's own four terminals (written by their end with the smaller uid, as
    // every node's), then those of its inner nodes.
    int storeConnections(QDomDocument &document, QDomElement &element,
        const QList<LTNodes::Node *> &nodes, bool bothEnds) const override;

    // --- Filtering state and pass ----------------------------------------------------------------
    const QImage *originalImage() const { return m_originalImage; }
    // The result of the last successful pass (owned by the result node); null before one, and
    // from the start of every pass until it succeeds.
    QImage *filteredImage() const { return m_filteredImage; }
    uint8_t *alpha() const { return m_alpha; }
    const QRect *filterRect() const { return &m_filterRect; }

    // Binds picture (RGB32 or ARGB32), mask (one byte a picture pixel, 0 leaves the pixel out)
    // and rectangle (clipped to the picture; the whole picture when null; empty without a
    // picture); creates and links the source and result nodes when either is missing; the same
    // in every sub-graph. notify publishes ValuesChanged. -1 with a warning, nothing changed, for
    // a picture of another format.
    int setUp(const QImage *picture, uint8_t *mask, QRect *rect, bool notify);
    // One pass: every node's onFilterStart, the rows on threads (below 1: as many as the global
    // pool allows; the caller runs one of them), every node's onFilterStop, the result recorded.
    // 0 also when cancelled while the rows run; -1 with a warning on failure. observer may be
    // null; it hears started, operationStarted(1.0), one completePercentChanged a row, and
    // completed twice on success.
    int filter(VAZevir::StatusObserver *observer, int threads);
    // Every node's releasePassBuffers (sub-graphs' nodes too), for a client that has taken the
    // result: filteredImage is null afterwards, and the keep of freed pass buffers is given back
    // to the system (PassBuffer::releaseKept; the result picture a client still shares goes into
    // the keep with its last copy). The next setUp and pass set up again, with the same pixels.
    void releasePassBuffers() override;
    // The bytes those buffers hold now, summed over the nodes.
    size_t passBufferBytes() const override;

    // For the end nodes: a node leaves the graph (or dies), whose interfaces must be forgotten.
    // When it is the result node, the graph gives no outputs any more and every consumer of its
    // "rgbOut" and "alphaOut" hears of the link again (and takes nothing); the last result
    // picture goes when no result node of the graph holds it.
    void forgetNode(const ZEFNode *node);

    // The nodes of graph (its own list) in pass order (see onFilterStart).
    static QList<LTNodes::Node *> passOrder(const LTNodes::NodeGraph *graph);

protected:
    const QList<const LTNodes::NodeDescriptor *> *nodeTypes() const override;
    // True: "disable", "opacity" and "blendMode" of a root are stored with its document.
    bool storesOwnParameters() const override;

private:
    void createParameters();
    // The graph's own first node of that type, or null.
    ZEFNode *findOwnNode(const QUuid &uuid) const;
    void detachFromConstructionParent();
    // Records node's interfaces (none for null) as the graph's outputs; when they change, every
    // consumer linked to "rgbOut" or "alphaOut" has its onConnect called again for that link, so
    // that it takes the new interfaces: no node keeps those of a result node that is gone.
    void setOutputNode(const ZEFNode *node);
    // Gives source the interfaces behind what "rgbIn" and "alphaIn" are linked to (none when not
    // linked).
    void takeLayerInputs(NodeOriginalImage *source) const;

    const QImage *m_originalImage;
    QImage *m_filteredImage;
    uint8_t *m_alpha;
    QRect m_filterRect;
    // The picture of the last setUp, by content key and size: another one drops derived values.
    qint64 m_pictureKey = 0;
    QSize m_pictureSize;
    bool m_notifying = false;
    const Base3DGenerator *m_rgbOutput;
    const Base1DGenerator *m_grayOutput;
    int m_disable;
    int m_opacity;
    int m_blendMode;

    // The result node whose interfaces are m_rgbOutput and m_grayOutput.
    const ZEFNode *m_outputNode;
    QSharedPointer<QList<const LTNodes::NodeDescriptor *>> m_nodeTypes;
    // The graph given at construction while it is the parent graph, and the graphs made with this
    // one as theirs.
    ZEFNodeGraph *m_constructionParent;
    QList<ZEFNodeGraph *> m_dependents;
};

} // namespace LTZEFNodes
