// Links through an effect layer's terminals while the layer's end nodes are deleted, brought back
// and made anew, as the node editor's commands and their undo do it, one and two layers deep. No
// node may read a node that is gone: under the sanitizers a stale interface is a failure, and the
// passes' pixels show which source each consumer reads.

#include "ltzn_nodegraph.h"
#include "ltzn_sourcenodes.h"
#include "ltzn_transnodes.h"
#include "zeftestnodes.h"
#include "zeftestsupport.h"

#include "warningcollectingtest.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QImage>

#include <functional>
#include <memory>
#include <vector>

using namespace ZefTest;
using LTZEFNodes::ZEFNode;
using LTZEFNodes::ZEFNodeGraph;

namespace {

// The undo snapshot of node as the editor takes it: the node with every link that touches it,
// written by the top-level graph.
QByteArray snapshotOf(LTNodes::Node *node)
{
    QDomDocument document(QStringLiteral("LathmereGraphNode"));
    QDomElement root = document.createElement(QStringLiteral("graph"));
    document.appendChild(root);
    node->parentGraph()->topLevelGraph()->store(
        {node}, document, root, LTNodes::StoreConnectionsTouching, false, false);
    return document.toByteArray();
}

// Undo of a deletion (redo of a creation): the snapshot read back into graph with its uids and
// the links whose ends are found.
void restore(ZEFNodeGraph *graph, const QByteArray &snapshot)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(snapshot));
    ASSERT_EQ(graph->load(document.documentElement(), true, LTNodes::LoadConnectionsFound,
                  nullptr, nullptr),
        0);
}

ZEFNode *ownNode(const ZEFNodeGraph *graph, const QUuid &uuid)
{
    return dynamic_cast<ZEFNode *>(graph->findFirstNode(uuid, false));
}

// What a pass of the root gives.
enum class Outcome {
    // The picture's colours inverted, its alpha.
    Inverted,
    // The picture itself.
    Copy,
    // The consumer answers its unlinked default: the inversion node's grey 128.
    InversionDefault,
    // The pass fails (-1).
    Fails,
};

// A root graph with a picture and a chain of depth layers, each inside the one before. In the
// graph that holds the innermost layer, the layer's "rgbOut" feeds an inversion node (or, with
// inversion false, that graph's result node directly); every other layer hands its "rgbOut" to
// the result node of the graph around it. Every holder's source node feeds its layer's "rgbIn".
class LayerChain
{
public:
    LayerChain(int depth, bool inversion)
        : m_picture(gradientPicture(7, 5, QImage::Format_ARGB32))
        , m_root(nullptr)
        , m_inversion(inversion)
    {
        ZEFNodeGraph *holder = &m_root;
        std::vector<ZEFNodeGraph *> holders;
        for (int i = 0; i < depth; ++i) {
            holders.push_back(holder);
            holder = holder->addSubGraph(-1);
        }
        layer = holder;
        EXPECT_EQ(m_root.setUp(&m_picture, nullptr, nullptr, false), 0);
        for (size_t i = 0; i < holders.size(); ++i) {
            ZEFNodeGraph *outer = holders.at(i);
            ZEFNodeGraph *inner = i + 1 < holders.size() ? holders.at(i + 1) : layer;
            LTNodes::Node *source = ownNode(outer, LTZEFNodes::originalImageUuid());
            LTNodes::Node *result = ownNode(outer, LTZEFNodes::filteredImageUuid());
            EXPECT_EQ(term(source, "rgb")->connect(term(inner, "rgbIn")), 0);
            if (inner == layer && inversion) {
                consumer = outer->addNode(QStringLiteral("operator.inversion"), -1);
                EXPECT_EQ(term(inner, "rgbOut")->connect(term(consumer, "inRgb")), 0);
                EXPECT_EQ(term(consumer, "outRgb")->connect(term(result, "rgb")), 0);
            } else {
                EXPECT_EQ(term(inner, "rgbOut")->connect(term(result, "rgb")), 0);
                if (inner == layer)
                    consumer = result;
            }
        }
    }

    ZEFNode *endNode(const QUuid &uuid) const { return ownNode(layer, uuid); }
    // What the whole chain gives.
    Outcome linked() const { return m_inversion ? Outcome::Inverted : Outcome::Copy; }

    // A pass of the root on one thread, compared with what outcome says; the consumer's
    // thumbnail is drawn too, which reads what it is linked to.
    void expect(Outcome outcome)
    {
        QImage thumbnail(4, 3, QImage::Format_ARGB32);
        consumer->getPreview(&thumbnail);
        const int answer = m_root.filter(nullptr, 1);
        if (outcome == Outcome::Fails) {
            EXPECT_EQ(answer, -1);
            return;
        }
        ASSERT_EQ(answer, 0);
        ASSERT_NE(m_root.filteredImage(), nullptr);
        const QImage &result = *m_root.filteredImage();
        ASSERT_EQ(result.size(), m_picture.size());
        for (int y = 0; y < result.height(); ++y) {
            for (int x = 0; x < result.width(); ++x) {
                const QRgb p = m_picture.pixel(x, y);
                QRgb expected = p;
                if (outcome == Outcome::Inverted)
                    expected = qRgba(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p), qAlpha(p));
                else if (outcome == Outcome::InversionDefault)
                    expected = qRgba(128, 128, 128, qAlpha(p));
                ASSERT_EQ(result.pixel(x, y), expected) << x << ", " << y;
            }
        }
    }

    ZEFNodeGraph *layer = nullptr;
    LTNodes::Node *consumer = nullptr;

private:
    QImage m_picture;
    ZEFNodeGraph m_root;
    bool m_inversion;
};

struct Case
{
    const char *name;
    int depth;
    bool inversion;
    // The end node of the innermost layer that is deleted and made again.
    bool resultNode;
    // What a pass gives while the layer lacks that node.
    Outcome without;
};

const Case Cases[] = {
    // The inversion fed by the layer reads nothing and answers its default.
    {"result node, one layer, inversion", 1, true, true, Outcome::InversionDefault},
    // The root's result node fed by the layer has no source: the pass fails.
    {"result node, one layer, result", 1, false, true, Outcome::Fails},
    {"result node, two layers, inversion", 2, true, true, Outcome::InversionDefault},
    // Without its source node the layer's result node has no link: the pass fails.
    {"source node, one layer", 1, true, false, Outcome::Fails},
    {"source node, two layers", 2, true, false, Outcome::Fails},
};

} // namespace

class ZefLayerLinks : public WarningCollectingTest
{ };

TEST_F(ZefLayerLinks, DeletedRestoredAndNewEndNodesAreReadAsTheyAre)
{
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.name);
        LayerChain chain(c.depth, c.inversion);
        const QUuid uuid
            = c.resultNode ? LTZEFNodes::filteredImageUuid() : LTZEFNodes::originalImageUuid();
        chain.expect(chain.linked());

        // Delete, undo, redo.
        ZEFNode *node = chain.endNode(uuid);
        ASSERT_NE(node, nullptr);
        const QByteArray deleted = snapshotOf(node);
        ASSERT_EQ(chain.layer->removeNode(node), 0);
        chain.expect(c.without);
        restore(chain.layer, deleted);
        ASSERT_NE(chain.endNode(uuid), nullptr);
        chain.expect(chain.linked());
        ASSERT_EQ(chain.layer->removeNode(chain.endNode(uuid)), 0);
        chain.expect(c.without);

        // A new one, linked as the old one was; undo, redo.
        LTNodes::Node *made = chain.layer->addNode(
            QLatin1String(c.resultNode ? "filtimage" : "orgimage"), -1);
        ASSERT_NE(made, nullptr);
        LTNodes::Node *other = chain.endNode(
            c.resultNode ? LTZEFNodes::originalImageUuid() : LTZEFNodes::filteredImageUuid());
        LTNodes::Node *source = c.resultNode ? other : made;
        LTNodes::Node *result = c.resultNode ? made : other;
        ASSERT_EQ(term(source, "rgb")->connect(term(result, "rgb")), 0);
        ASSERT_EQ(term(source, "alpha")->connect(term(result, "alpha")), 0);
        chain.expect(chain.linked());
        const QByteArray created = snapshotOf(made);
        ASSERT_EQ(chain.layer->removeNode(made), 0);
        chain.expect(c.without);
        restore(chain.layer, created);
        chain.expect(chain.linked());
    }
}

// Clearing the layer (also its static end nodes) and loading a stored copy of it over it.
TEST_F(ZefLayerLinks, AClearedLayerAndOneLoadedOverItAreReadAsTheyAre)
{
    const struct
    {
        int depth;
        bool inversion;
        Outcome cleared;
    } cases[] = {
        {1, true, Outcome::InversionDefault},
        {1, false, Outcome::Fails},
        {2, true, Outcome::InversionDefault},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " " << c.inversion);
        LayerChain chain(c.depth, c.inversion);
        chain.expect(chain.linked());
        const std::unique_ptr<QDomDocument> stored(chain.layer->store(false));
        chain.layer->removeNodes(true);
        ASSERT_EQ(chain.layer->numNodes(), 0);
        chain.expect(c.cleared);
        ASSERT_EQ(chain.layer->load(stored->documentElement(), true,
                      LTNodes::LoadConnectionsFound, nullptr, nullptr),
            0);
        chain.expect(chain.linked());
    }
}

// A layer deleted as a whole from the graph around it, and brought back.
TEST_F(ZefLayerLinks, ADeletedLayerIsNotRead)
{
    for (int depth : {1, 2}) {
        SCOPED_TRACE(depth);
        LayerChain chain(depth, true);
        chain.expect(chain.linked());
        auto *holder = dynamic_cast<ZEFNodeGraph *>(chain.layer->LTNodes::Node::parentGraph());
        ASSERT_NE(holder, nullptr);
        const QByteArray deleted = snapshotOf(chain.layer);
        ASSERT_EQ(holder->removeNode(chain.layer), 0);
        chain.expect(Outcome::InversionDefault);
        restore(holder, deleted);
        chain.expect(chain.linked());
    }
}

// A layer feeding the input of the next one: the next one's source node follows the first one's
// result node as it goes and comes, without a warning (no link of the user's failed).
TEST_F(ZefLayerLinks, ALayerFeedingAnotherHandsOnWhatItHas)
{
    const QImage picture = gradientPicture(5, 4, QImage::Format_ARGB32);
    ZEFNodeGraph root(nullptr);
    ZEFNodeGraph *first = root.addSubGraph(-1);
    ZEFNodeGraph *second = root.addSubGraph(-1);
    ASSERT_EQ(root.setUp(&picture, nullptr, nullptr, false), 0);
    ASSERT_EQ(term(first, "rgbOut")->connect(term(second, "rgbIn")), 0);
    auto *source = dynamic_cast<LTZEFNodes::NodeOriginalImage *>(
        ownNode(second, LTZEFNodes::originalImageUuid()));
    ASSERT_NE(source, nullptr);
    ZEFNode *result = ownNode(first, LTZEFNodes::filteredImageUuid());
    EXPECT_EQ(source->rgbSource(), result->toBase3DGenerator());

    const QByteArray deleted = snapshotOf(result);
    ASSERT_EQ(first->removeNode(result), 0);
    EXPECT_EQ(source->rgbSource(), nullptr);
    restore(first, deleted);
    ZEFNode *back = ownNode(first, LTZEFNodes::filteredImageUuid());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(source->rgbSource(), back->toBase3DGenerator());
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}
