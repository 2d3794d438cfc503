/*
 * Guards the links of an image-effect graph and works out which pixel interface, grey or colour,
 * flows through each of them. A new link passes ZEFTerminal::connect, which walks the graph in
 * both directions before the base class makes the link. A node's onConnect hook then looks up the
 * interface behind the partner terminal and keeps a bare pointer to it, from which samples are
 * later pulled. BaseGeneratorNode also narrows its terminals' bit masks there, and those masks
 * decide which interfaces it offers further on. getPreview uses the same interfaces to draw a
 * thumbnail, one pulled sample per pixel.
 */
#include "ltzn_node.h"

#include "ltn_nodegraph.h"
#include "ltzn_nodegraph.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <vector>

namespace LTZEFNodes {

namespace {

// A terminal that takes data in (as opposed to one that gives it out).
bool isInput(const LTNodes::Terminal *terminal)
{
    // SeveralLinksBit says nothing about direction, so it is masked out first: an in mask of 1
    // leaves 0 and is no input, while 6 (grey and colour) leaves 6 and is one.
    return (terminal->inConnectFlags() & ~unsigned(SeveralLinksBit)) != 0;
}

bool isSourceNode(const LTNodes::Node *node)
{
    // A node without a descriptor counts as an ordinary node.
    const LTNodes::NodeDescriptor *type = node->descriptor();
    return type && type->uuid == originalImageUuid();
}

// A graph that is pulled as a node: one inside another graph.
bool isPulledGraph(const LTNodes::NodeGraph *graph)
{
    return graph && graph->parentGraph();
}

// The nodes one sample of node pulls from directly: the hosts linked to its inputs; for a
// sub-graph its inner nodes too; for a sub-graph's source node what feeds the sub-graph's inputs.
QVector<const LTNodes::Node *> feeders(const LTNodes::Node *node)
{
    // The list may hold a node twice, for instance when two inputs are linked to the same host.
    // The walks below keep their own sets of nodes already met, so duplicates cost a lookup and
    // change no result.
    QVector<const LTNodes::Node *> result;
    const auto addInputPartners = [&result](const LTNodes::Node *of) {
        for (const LTNodes::Terminal *terminal : of->terminalList()) {
            if (!isInput(terminal))
                continue;
            for (int i = 0; i < terminal->numConnections(); ++i) {
                if (const LTNodes::Node *host = terminal->connectedToHost(i))
                    result.append(host);
            }
        }
    };
    addInputPartners(node);
    if (const LTNodes::NodeGraph *graph = node->toNodeGraph()) {
        // All inner nodes are listed, whether or not they lead to an output of the sub-graph. The
        // walks may therefore overestimate what a sample really pulls, but they do not miss an
        // inner node.
        for (const LTNodes::Node *inner : graph->nodeList())
            result.append(inner);
    }
    // A source node inside a sub-graph has no link to the outside that the terminals could show.
    // Without this step a walk from inside the sub-graph would stop at the source node and miss
    // the nodes that feed the sub-graph.
    const LTNodes::NodeGraph *parent = node->parentGraph();
    if (isPulledGraph(parent) && isSourceNode(node))
        addInputPartners(parent);
    return result;
}

// The nodes that pull from node directly (the reverse of feeders).
QVector<const LTNodes::Node *> consumers(const LTNodes::Node *node)
{
    // Each rule in feeders has its mirror here: links, sub-graph inputs to inner source nodes, and
    // inner nodes to their enclosing graph. A change to one function needs the matching change in
    // the other, or connect would add up chain lengths measured on two different graphs.
    QVector<const LTNodes::Node *> result;
    for (const LTNodes::Terminal *terminal : node->terminalList()) {
        if (isInput(terminal))
            continue;
        for (int i = 0; i < terminal->numConnections(); ++i) {
            const LTNodes::Terminal *partner = terminal->connectedTo(i);
            const LTNodes::Node *host = partner ? partner->hostNode() : nullptr;
            if (!host)
                continue;
            result.append(host);
            // Into a sub-graph's inputs: its source nodes pull it.
            const LTNodes::NodeGraph *graph = host->toNodeGraph();
            if (graph && isPulledGraph(graph)) {
                for (const LTNodes::Node *inner : graph->nodeList()) {
                    if (isSourceNode(inner))
                        result.append(inner);
                }
            }
        }
    }
    if (const LTNodes::NodeGraph *parent = node->parentGraph(); isPulledGraph(parent))
        result.append(parent);
    return result;
}

using Neighbours = QVector<const LTNodes::Node *> (*)(const LTNodes::Node *);

// Whether target is reached from start along neighbours (start itself included).
bool reaches(const LTNodes::Node *start, const LTNodes::Node *target, Neighbours neighbours)
{
    // Nodes are marked when they are pushed, not when they are popped, so a node enters pending at
    // most once and the loop ends even if the neighbours form a cycle. The explicit stack keeps a
    // long chain from using up the thread's call stack.
    QSet<const LTNodes::Node *> visited {start};
    std::vector<const LTNodes::Node *> pending {start};
    while (!pending.empty()) {
        const LTNodes::Node *node = pending.back();
        pending.pop_back();
        if (node == target)
            return true;
        for (const LTNodes::Node *next : neighbours(node)) {
            if (!visited.contains(next)) {
                visited.insert(next);
                pending.push_back(next);
            }
        }
    }
    return false;
}

// The number of nodes on the longest path from start along neighbours, start included. A node
// met again on the path being walked (a cycle, which links never make) is not followed.
int longestChain(const LTNodes::Node *start, Neighbours neighbours)
{
    // One level of a depth-first walk that would otherwise be a recursive call: the node, its
    // neighbours, and the index of the neighbour to look at next.
    struct Frame
    {
        const LTNodes::Node *node;
        QVector<const LTNodes::Node *> next;
        int index;
    };
    // Holds the final result of each finished node. Branches that meet again reuse it, so a node
    // is expanded once however many paths lead to it.
    QHash<const LTNodes::Node *, int> length;
    QSet<const LTNodes::Node *> onPath {start};
    std::vector<Frame> path;
    path.push_back({start, neighbours(start), 0});
    while (!path.empty()) {
        // This reference points into path and is invalid after the push_back below, which may move
        // the frames. That is why the loop continues straight after pushing.
        Frame &frame = path.back();
        if (frame.index < frame.next.size()) {
            const LTNodes::Node *next = frame.next.at(frame.index++);
            if (length.contains(next) || onPath.contains(next))
                continue;
            onPath.insert(next);
            path.push_back({next, neighbours(next), 0});
            continue;
        }
        // All neighbours are finished here, so the node's length is one more than the largest of
        // theirs. A node without neighbours gets 1; one whose neighbours have lengths 1 and 3 gets
        // 4. A neighbour skipped because it is still on the path has no entry and counts as 0.
        int longest = 0;
        for (const LTNodes::Node *next : qAsConst(frame.next))
            longest = std::max(longest, length.value(next, 0));
        length.insert(frame.node, longest + 1);
        onPath.remove(frame.node);
        path.pop_back();
    }
    return length.value(start, 1);
}

QString endName(const LTNodes::Terminal *terminal)
{
    // Gives "host:terminal" for the warnings; a terminal without a host gives ":terminal".
    const LTNodes::Node *host = terminal->hostNode();
    return (host ? host->name() : QString()) + QLatin1Char(':') + terminal->name();
}

} // namespace

Base1DGenerator::~Base1DGenerator() = default;

void Base1DGenerator::getRow(int x, int y, int n, unsigned char *out) const
{
    QPoint p(x, y);
    for (int i = 0; i < n; ++i, ++p.rx())
        out[i] = getSample(p);
}

void Base1DGenerator::orRowIntoTopBytes(int x, int y, int n, QRgb *out) const
{
    // The buffer has a fixed size, so longer runs go through it in pieces: a run of 600 is fetched
    // as 256, 256 and 88 samples.
    unsigned char grey[RowPiece];
    for (int done = 0; done < n; done += RowPiece) {
        const int k = std::min(RowPiece, n - done);
        getRow(x + done, y, k, grey);
        QRgb *piece = out + done;
        // The or only gives the plain alpha value if the top byte of out was 0 before: 0x00102030
        // with a sample of 0x80 becomes 0x80102030.
        for (int i = 0; i < k; ++i)
            piece[i] |= QRgb(grey[i]) << 24;
    }
}

bool Base1DGenerator::uniformRow(int x, int y, int n, unsigned char *value) const
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    Q_UNUSED(n)
    Q_UNUSED(value)
    return false;
}

Base3DGenerator::~Base3DGenerator() = default;

const QRgb *Base3DGenerator::storedRow(int x, int y, int n) const
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    Q_UNUSED(n)
    return nullptr;
}

void Base3DGenerator::getRow3(int x, int y, int n, QRgb *out) const
{
    QPoint p(x, y);
    for (int i = 0; i < n; ++i, ++p.rx())
        out[i] = getSample3(p);
}

void Base3DGenerator::getRow3WithTop(int x, int y, int n, QRgb top, QRgb *out) const
{
    // The colours must be written first, because getRow3 overwrites out and would wipe a top byte
    // merged earlier.
    getRow3(x, y, n, out);
    for (int i = 0; i < n; ++i)
        out[i] |= top;
}

bool Base3DGenerator::getRowWithAlpha(
    const Base1DGenerator *alpha, int x, int y, int n, QRgb *out) const
{
    Q_UNUSED(alpha)
    Q_UNUSED(x)
    Q_UNUSED(y)
    Q_UNUSED(n)
    Q_UNUSED(out)
    return false;
}

// --- ZEFTerminal ---------------------------------------------------------------------------------

ZEFTerminal::ZEFTerminal(ZEFNode *host, const QString &name, unsigned inBits, unsigned outBits,
    const VAZevir::HelpItem &help)
    : LTNodes::Terminal(host, name, inBits, outBits, help)
{ }

int ZEFTerminal::connect(LTNodes::Terminal *other)
{
    if (other && other != this) {
        const LTNodes::Terminal *producer = nullptr;
        const LTNodes::Terminal *consumer = nullptr;
        // Two terminals that share only SeveralLinksBit have no kind of data in common, so that
        // bit must not count as a match. If neither direction matches, both ends stay null, the
        // pull tests are skipped and the base class alone decides about the link.
        const unsigned dataBits = ~unsigned(SeveralLinksBit);
        if (other->inConnectFlags() & outConnectFlags() & dataBits) {
            producer = this;
            consumer = other;
        } else if (other->outConnectFlags() & inConnectFlags() & dataBits) {
            producer = other;
            consumer = this;
        }
        const LTNodes::Node *from = producer ? producer->hostNode() : nullptr;
        const LTNodes::Node *to = consumer ? consumer->hostNode() : nullptr;
        if (from && to && from != to) {
            // Who pulls through the new link: the consumer, and for a sub-graph's own input its
            // source nodes.
            QVector<const LTNodes::Node *> pulling {to};
            const LTNodes::NodeGraph *graph = to->toNodeGraph();
            if (graph && isPulledGraph(graph)) {
                for (const LTNodes::Node *inner : graph->nodeList()) {
                    if (isSourceNode(inner))
                        pulling.append(inner);
                }
            }
            int chain = 0;
            for (const LTNodes::Node *puller : qAsConst(pulling)) {
                // The walk goes from the producer towards its inputs. Finding a puller there means
                // that it already feeds the producer, so the new link would close a loop.
                if (puller == from || reaches(from, puller, feeders)) {
                    qWarning().noquote()
                        << "ZEFTerminal error: the link from" << endName(producer) << "to"
                        << endName(consumer) << "is refused, it would close a cycle";
                    return -1;
                }
                chain = std::max(chain, longestChain(puller, consumers));
            }
            // The new link joins two chains that share no node once the cycle test has passed, so
            // their lengths add up: 3 nodes from the puller onwards and 4 back from the producer
            // make 7. A total of exactly MaxPullChain is still accepted.
            chain += longestChain(from, feeders);
            if (chain > MaxPullChain) {
                qWarning().noquote()
                    << "ZEFTerminal error: the link from" << endName(producer) << "to"
                    << endName(consumer) << "is refused, it would make"
                    << "a chain of" << chain << "nodes (at most" << MaxPullChain << ")";
                return -1;
            }
        }
    }
    // Nothing has been changed up to this point, so a refusal above leaves existing links and
    // terminal masks as they were.
    return LTNodes::Terminal::connect(other);
}

ZEFTerminal *ZEFTerminal::connectedTo(int index) const
{
    return dynamic_cast<ZEFTerminal *>(LTNodes::Terminal::connectedTo(index));
}

const Base1DGenerator *ZEFTerminal::toBase1DGenerator() const
{
    return nullptr;
}

const Base3DGenerator *ZEFTerminal::toBase3DGenerator() const
{
    return nullptr;
}

// --- ZEFNode -------------------------------------------------------------------------------------

ZEFNode::ZEFNode(int uid, const QString &name, ZEFNodeGraph *graph)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, name, graph)
    , m_graph(graph)
{ }

// The parts of derived classes are already destroyed when this runs, so a virtual call that the
// graph makes on the node from forgetNode gets ZEFNode's own answers, which are null for both
// interfaces.
ZEFNode::~ZEFNode()
{
    if (m_graph)
        m_graph->forgetNode(this);
}

const Base1DGenerator *ZEFNode::toBase1DGenerator() const
{
    return nullptr;
}

const Base3DGenerator *ZEFNode::toBase3DGenerator() const
{
    return nullptr;
}

int ZEFNode::onFilterStart(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    return 0;
}

void ZEFNode::onFilterStop(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
}

void ZEFNode::setParentGraph(LTNodes::NodeGraph *graph)
{
    // The old graph is told while the node still belongs to it, and m_graph changes only after the
    // base class has moved the node. Setting the same graph again skips forgetNode, so the graph
    // keeps what it took from the node.
    ZEFNodeGraph *next = dynamic_cast<ZEFNodeGraph *>(graph);
    if (m_graph && m_graph != next)
        m_graph->forgetNode(this);
    LTNodes::Node::setParentGraph(graph);
    m_graph = next;
}

const Base3DGenerator *ZEFNode::rgbGenerator() const
{
    return toBase3DGenerator();
}

const Base1DGenerator *ZEFNode::grayscaleGenerator() const
{
    return toBase1DGenerator();
}

const Base1DGenerator *ZEFNode::alphaGenerator() const
{
    // Works on the general parent graph rather than m_graph. A missing source node, or one that is
    // not a ZEFNode, makes the cast give null, which getPreview treats as opaque.
    const LTNodes::NodeGraph *graph = parentGraph();
    if (!graph)
        return nullptr;
    const auto *source
        = dynamic_cast<const ZEFNode *>(graph->findFirstNode(originalImageUuid(), true));
    return source ? source->toBase1DGenerator() : nullptr;
}

int ZEFNode::getPreview(QImage *image) const
{
    const QImage *picture = m_graph ? m_graph->originalImage() : nullptr;
    if (!picture || picture->isNull() || m_graph->filterRect()->isEmpty())
        return -1;
    const QRect rect = *m_graph->filterRect();
    const Base3DGenerator *rgb = rgbGenerator();
    const Base1DGenerator *grey = grayscaleGenerator();
    const Base1DGenerator *alpha = alphaGenerator();
    if (!rgb && !grey && !alpha)
        return -1;
    if (!image)
        return 0;
    // With only alpha to show, the alpha samples serve as the grey picture as well as its
    // transparency.
    if (!rgb && !grey)
        grey = alpha;

    // The products below are formed in 64 bits, since width times height can pass the range of
    // int.
    const qint64 rw = rect.width();
    const qint64 rh = rect.height();
    qint64 pw = std::min<qint64>(image->width(), rw);
    qint64 ph = std::min<qint64>(image->height(), rh);
    // Cross-multiplying compares the two aspect ratios without division. For a 400 x 200 rectangle
    // and a 100 x 100 image, 400 * 100 is more than 200 * 100, so the height becomes 100 * 200 /
    // 400 = 50.
    if (rw * ph > rh * pw)
        ph = pw * rh / rw;
    else if (rh * pw > rw * ph)
        pw = ph * rw / rh;
    // Pixels are written as 32-bit values: a picture of another depth is replaced.
    const QImage::Format format = image->depth() == 32 ? image->format() : QImage::Format_ARGB32;
    if (image->width() != pw || image->height() != ph || image->format() != format)
        *image = QImage(int(pw), int(ph), format);
    // A very thin rectangle can round a side down to 0: 1000 x 1 into 100 x 100 gives a height of
    // 0. The image is then null, there are no pixels to write, and the call still counts as a
    // success. A failed allocation ends here too.
    if (pw <= 0 || ph <= 0 || image->isNull())
        return 0;

    // Source pixels per preview pixel, at least 1 because the preview never enlarges.
    const float sx = float(rw) / float(pw);
    const float sy = float(rh) / float(ph);
    const uint8_t *mask = m_graph->alpha();
    const int pictureWidth = picture->width();
    for (int i = 0; i < ph; ++i) {
        const int v = qBound(0, int((i + 0.5f) * sy + 0.5f), int(rh) - 1);
        const int y = rect.top() + v;
        auto *line = reinterpret_cast<QRgb *>(image->scanLine(i));
        for (int j = 0; j < pw; ++j) {
            // With 400 source columns for 100 preview columns, column 0 reads source column 2 and
            // column 99 reads 398. At a scale of 1 the last column would compute one past the
            // edge, and the clamp brings it back inside.
            const int u = qBound(0, int((j + 0.5f) * sx + 0.5f), int(rw) - 1);
            const int x = rect.left() + u;
            const QPoint p(x, y);
            QRgb c;
            if (rgb) {
                c = rgb->getSample3(p);
            } else {
                const int g = grey->getSample(p);
                c = qRgba(g, g, g, 0);
            }
            const int a = alpha ? alpha->getSample(p) : 255;
            if (!mask) {
                line[j] = c | (QRgb(a) << 24);
                continue;
            }
            // The mask covers the whole picture, not just the filter rectangle, so it is indexed
            // with picture coordinates and the picture's width. The cast keeps the offset from
            // overflowing int in large pictures.
            const int m = mask[qint64(y) * pictureWidth + x];
            // A chequerboard of 4 x 4 preview pixels, 128 in the top left square and 255 in the
            // next, shows through where the mask is below 255.
            const int k = ((j / 4) ^ (i / 4)) & 1 ? 255 : 128;
            // Adding 128 before dividing rounds to the nearest value. A mask of 255 returns the
            // channel unchanged and 0 returns the board; channel 200 with mask 128 on a 255 square
            // gives (25600 + 32385 + 128) / 255 = 227.
            const auto mix
                = [m, k](int channel) { return (channel * m + k * (255 - m) + 128) / 255; };
            line[j] = qRgba(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c)), a);
        }
    }
    return 0;
}

ZEFTerminal *ZEFNode::addTerminal(
    const QString &name, unsigned inBits, unsigned outBits, const VAZevir::HelpItem &help)
{
    auto *terminal = new ZEFTerminal(this, name, inBits, outBits, help);
    LTNodes::Node::addTerminal(terminal);
    return terminal;
}

ZEFTerminal *ZEFNode::addInTerminal(
    const QString &name, unsigned bits, const VAZevir::HelpItem &help)
{
    // The out mask of 0 keeps connect from ever taking this terminal as a producer.
    return addTerminal(name, bits, 0, help);
}

ZEFTerminal *ZEFNode::addOutTerminal(
    const QString &name, unsigned bits, const VAZevir::HelpItem &help)
{
    // The in mask of 0 is what makes isInput, and with it feeders and consumers, treat the
    // terminal as an output.
    return addTerminal(name, 0, bits, help);
}

// --- Interfaces behind a terminal ----------------------------------------------------------------

void getGeneratorInterfaces(
    const LTNodes::Terminal *terminal, const Base1DGenerator **grey, const Base3DGenerator **colour)
{
    // The cast gives null for a null terminal too, so such a call ends with both interfaces null.
    const auto *own = dynamic_cast<const ZEFTerminal *>(terminal);
    *colour = own ? own->toBase3DGenerator() : nullptr;
    if (*colour)
        return;
    *grey = own ? own->toBase1DGenerator() : nullptr;
    if (*grey)
        return;
    // The usual case, since a plain ZEFTerminal answers null to both questions above.
    const auto *host = terminal ? dynamic_cast<const ZEFNode *>(terminal->hostNode()) : nullptr;
    *colour = host ? host->toBase3DGenerator() : nullptr;
    if (!*colour)
        *grey = host ? host->toBase1DGenerator() : nullptr;
}

void getGeneratorInterface(
    const Base3DGenerator **colour, const LTNodes::Terminal *terminal, VAZevir::Parameter *fallback)
{
    // A terminal with only a grey signal of its own does not end this search: its host is still
    // asked for colour. When nothing is found, fallback keeps the state it had.
    const auto *own = dynamic_cast<const ZEFTerminal *>(terminal);
    *colour = own ? own->toBase3DGenerator() : nullptr;
    if (!*colour) {
        const auto *host = terminal ? dynamic_cast<const ZEFNode *>(terminal->hostNode()) : nullptr;
        *colour = host ? host->toBase3DGenerator() : nullptr;
    }
    if (*colour && fallback)
        fallback->setInactive();
}

void getGeneratorInterface(
    const Base1DGenerator **grey, const LTNodes::Terminal *terminal, VAZevir::Parameter *fallback)
{
    // No conversion takes place: if the terminal and its host offer only colour, the result is
    // null and the caller has to do without a grey input.
    const auto *own = dynamic_cast<const ZEFTerminal *>(terminal);
    *grey = own ? own->toBase1DGenerator() : nullptr;
    if (!*grey) {
        const auto *host = terminal ? dynamic_cast<const ZEFNode *>(terminal->hostNode()) : nullptr;
        *grey = host ? host->toBase1DGenerator() : nullptr;
    }
    if (*grey && fallback)
        fallback->setInactive();
}

// --- BaseGeneratorNode ---------------------------------------------------------------------------

namespace {

// As numbers these masks are 6, 7, 5 and 3. They are written to stored graphs in that form, so
// changing a bit's value would change the meaning of graphs already saved.
const unsigned FreeInBits = GreyBit | ColourBit;
const unsigned FreeOutBits = SeveralLinksBit | GreyBit | ColourBit;
const unsigned ColourOutBits = SeveralLinksBit | ColourBit;
const unsigned GreyOutBits = SeveralLinksBit | GreyBit;

} // namespace

// The class leaves getSample and getSample3 open, so a subclass is always the most derived class.
// LTNodes::Node is a virtual base, so the subclass must pass it the uid itself; the one given here
// does not reach it. m_graph starts null and is set by setParentGraph.
BaseGeneratorNode::BaseGeneratorNode(int uid, const QString &inName, const QString &outName)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_input1D(nullptr)
    , m_input3D(nullptr)
    , m_inTerminal(nullptr)
    , m_outTerminal(nullptr)
{
    if (!inName.isEmpty())
        m_inTerminal = addInTerminal(inName, FreeInBits, VAZevir::HelpItem());
    if (!outName.isEmpty())
        m_outTerminal = addOutTerminal(outName, FreeOutBits, VAZevir::HelpItem());
}

int BaseGeneratorNode::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // The base class can veto the link, so it is asked before any pointer or mask is touched.
    if (LTNodes::Node::onConnect(own, other) < 0)
        return -1;
    if (own == m_inTerminal) {
        // getGeneratorInterfaces may return without writing the grey pointer, so a value from an
        // earlier link would survive if it were not cleared here.
        m_input1D = nullptr;
        m_input3D = nullptr;
        getGeneratorInterfaces(other, &m_input1D, &m_input3D);
        if (m_input3D) {
            m_input1D = nullptr;
            if (m_outTerminal)
                m_outTerminal->setOutConnectFlags(ColourOutBits);
        } else if (m_input1D) {
            if (m_outTerminal)
                m_outTerminal->setOutConnectFlags(GreyOutBits);
        } else {
            return -1;
        }
    } else if (own == m_outTerminal) {
        m_outTerminal->setOutConnectFlags(
            (other->inConnectFlags() & ColourBit) ? ColourOutBits : GreyOutBits);
        // For an input without links, the output's mask is cut down to the data bits: 5 & 6 leaves
        // 4 (colour), 3 & 6 leaves 2 (grey).
        if (m_inTerminal && m_inTerminal->numConnections() == 0)
            m_inTerminal->setInConnectFlags(m_outTerminal->outConnectFlags() & FreeInBits);
    }
    return 0;
}

void BaseGeneratorNode::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    bool reset = false;
    if (own == m_inTerminal) {
        // The pointers lead into the partner node, which may be destroyed after the link is gone,
        // so they are dropped at once.
        m_input1D = nullptr;
        m_input3D = nullptr;
        // An output still in use goes on fixing the kind of data, so the input may only offer what
        // that output gives. Only with no output link left do both terminals become free again.
        if (m_outTerminal && m_outTerminal->numConnections() > 0)
            m_inTerminal->setInConnectFlags(m_outTerminal->outConnectFlags() & FreeInBits);
        else
            reset = true;
    } else if (own == m_outTerminal) {
        // The limit is 1, not 0, so a last link that is still counted while it is being undone
        // does not block the reset.
        reset = m_outTerminal->numConnections() <= 1
            && (!m_inTerminal || m_inTerminal->numConnections() == 0);
    }
    if (reset) {
        if (m_inTerminal)
            m_inTerminal->setInConnectFlags(FreeInBits);
        if (m_outTerminal)
            m_outTerminal->setOutConnectFlags(FreeOutBits);
    }
    LTNodes::Node::onDisconnect(own, other);
}

int BaseGeneratorNode::storeStateSpecific(
    QDomDocument &document, QDomElement &element, bool embed) const
{
    Q_UNUSED(embed)
    if (!m_inTerminal && !m_outTerminal)
        return 0;
    // Masks are stored as decimal numbers: a node whose free input took a colour link gives in="6"
    // and out="5". The input pointers are not stored, since onConnect finds them again when links
    // are made.
    QDomElement flags = document.createElement(QStringLiteral("termflags"));
    if (m_inTerminal)
        flags.setAttribute(QStringLiteral("in"), QString::number(m_inTerminal->inConnectFlags()));
    if (m_outTerminal)
        flags.setAttribute(
            QStringLiteral("out"), QString::number(m_outTerminal->outConnectFlags()));
    element.appendChild(flags);
    return 0;
}

int BaseGeneratorNode::loadStateSpecific(const QDomElement &element)
{
    const QDomElement flags = element.firstChildElement(QStringLiteral("termflags"));
    if (flags.isNull())
        return 0;
    // Only masks the terminal can hold: a stored value that is none leaves the bits as they are.
    const auto read
        = [&flags](const char *name, std::initializer_list<unsigned> allowed, unsigned *value) {
              // A missing attribute reads as an empty string, which fails the conversion and so
              // counts as not stored.
              bool ok = false;
              const unsigned bits = flags.attribute(QLatin1String(name)).toUInt(&ok);
              // An exact match is needed, not just known bits: an "out" of 2 is refused because it
              // lacks SeveralLinksBit. A mask of 0 would leave the node offering no interface at
              // all.
              if (!ok || std::find(allowed.begin(), allowed.end(), bits) == allowed.end())
                  return false;
              *value = bits;
              return true;
          };
    unsigned bits = 0;
    if (m_inTerminal && read("in", {GreyBit, ColourBit, FreeInBits}, &bits))
        m_inTerminal->setInConnectFlags(bits);
    if (m_outTerminal && read("out", {GreyOutBits, ColourOutBits, FreeOutBits}, &bits))
        m_outTerminal->setOutConnectFlags(bits);
    return 0;
}

bool BaseGeneratorNode::allows(unsigned bit) const
{
    // A terminal the node does not have sets no limit, hence all bits. With masks 6 and 5, colour
    // passes both tests while grey fails on the output, as 5 & 2 is 0.
    const unsigned in = m_inTerminal ? m_inTerminal->inConnectFlags() : ~0u;
    const unsigned out = m_outTerminal ? m_outTerminal->outConnectFlags() : ~0u;
    return (in & bit) && (out & bit);
}

const Base1DGenerator *BaseGeneratorNode::toBase1DGenerator() const
{
    return allows(GreyBit) ? this : nullptr;
}

const Base3DGenerator *BaseGeneratorNode::toBase3DGenerator() const
{
    // A node not yet narrowed (6 and 7) offers both interfaces, so which one a consumer takes
    // depends on the order in which it asks; getGeneratorInterfaces asks for colour first.
    return allows(ColourBit) ? this : nullptr;
}

// --- Single-interface bases ----------------------------------------------------------------------

Base1DGeneratorNode::Base1DGeneratorNode(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
{ }

const Base1DGenerator *Base1DGeneratorNode::toBase1DGenerator() const
{
    return this;
}

Base3DGeneratorNode::Base3DGeneratorNode(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
{ }

const Base3DGenerator *Base3DGeneratorNode::toBase3DGenerator() const
{
    return this;
}

Terminal1D::Terminal1D(ZEFNode *host, const QString &name, unsigned inBits, unsigned outBits,
    const VAZevir::HelpItem &help)
    : ZEFTerminal(host, name, inBits, outBits, help)
{ }

const Base1DGenerator *Terminal1D::toBase1DGenerator() const
{
    // getGeneratorInterfaces finds this before it turns to the host, so two such outputs on one
    // node stay distinct and the host's own interfaces are not consulted there.
    return this;
}

} // namespace LTZEFNodes
