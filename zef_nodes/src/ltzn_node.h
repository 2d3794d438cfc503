#pragma once

// The node and terminal model of the image-effect graph: the two pixel interfaces, the terminal
// class with its type bits, the node base with its pass hooks and preview, the one-in, one-out
// base that narrows its terminals to the kind of data it is linked with, the single-interface
// bases and the grey-sample terminal. Nodes pass no pictures: asked for the grey value or the
// colour at a pixel, a node asks the nodes linked to its inputs for the samples it needs.
//
// Samples: grey values are unsigned 8-bit; colours are QRgb with alpha 0 (alpha travels as grey
// samples through the "alpha" terminals); the neutral colour, answered where no data is there, is
// qRgba(128, 128, 128, 0). Positions are pixel coordinates of the source picture.

#include "ltn_node.h"
#include "ltn_terminal.h"
#include "ltu_params.h"
#include "ltu_statusobserver.h"

#include <QPoint>
#include <QRgb>
#include <QString>

QT_BEGIN_NAMESPACE
class QDomDocument;
class QDomElement;
class QImage;
QT_END_NAMESPACE

namespace LTZEFNodes {

class ZEFNode;
class ZEFNodeGraph;

// The bits of a terminal's two masks.
enum TerminalBits : unsigned {
    // The terminal may hold several links; without it a new link replaces the old one.
    SeveralLinksBit = 1,
    // The terminal carries grey samples (Base1DGenerator).
    GreyBit = 2,
    // The terminal carries colour samples (Base3DGenerator).
    ColourBit = 4,
};

// The colour answered where no data is available.
constexpr QRgb NeutralColour = 0x00808080u;

// Grey samples: the pure pixel function of nodes (and terminals) that give grey values. Called
// from every filter thread at once; it only reads what the node prepared in onFilterStart.
//
// A pass asks for whole runs of a row (getRow): one call a run instead of one a pixel. By default
// it asks getSample for each pixel of the run from left to right; a node that overrides it gives
// exactly the bytes getSample gives, and keeps getSample for its other callers (previews, scripts).
class Base1DGenerator
{
public:
    virtual ~Base1DGenerator();
    virtual unsigned char getSample(const QPoint &position) const = 0;
    // The samples at (x, y) ... (x + n - 1, y) into out[0] ... out[n - 1]; nothing for n below 1.
    virtual void getRow(int x, int y, int n, unsigned char *out) const;
    // out[i] |= the sample at (x + i, y) shifted into the top byte, for i below n: the pass puts
    // alpha samples into its colours so. By runs of getRow here; a node that reads its samples
    // from a picture's top bytes merges them at once.
    virtual void orRowIntoTopBytes(int x, int y, int n, QRgb *out) const;
    // True, with the value in *value, when every sample of the run is that one value (the alpha
    // of a picture without alpha), so that the pass can merge it while the colours are written;
    // false (*value untouched) here, and wherever the samples may differ.
    virtual bool uniformRow(int x, int y, int n, unsigned char *value) const;
};

// Colour samples (alpha byte 0), under the same threading rule as Base1DGenerator.
// getRow3 is its run of a row, as Base1DGenerator::getRow.
class Base3DGenerator
{
public:
    virtual ~Base3DGenerator();
    virtual QRgb getSample3(const QPoint &position) const = 0;
    // The samples at (x, y) ... (x + n - 1, y) into out[0] ... out[n - 1]; nothing for n below 1.
    virtual void getRow3(int x, int y, int n, QRgb *out) const;
    // The run's colours where the generator keeps them in a store of its own (a row of the source
    // picture) that lives until the pass ends: their low three bytes, read in place; the top
    // bytes are the store's, not the samples' 0, and a reader masks or ignores them. Null (the
    // default) when there is no such store for the run: the reader then asks getRow3.
    virtual const QRgb *storedRow(int x, int y, int n) const;
    // For a node that gives colour and alpha from one store (the source node's picture): the run's
    // colours with the samples of alpha in their top bytes, as getRow3 and alpha's getRow would
    // give them, in one step; true when done. False (nothing written) here, and wherever alpha is
    // not the node's own grey interface.
    virtual bool getRowWithAlpha(const Base1DGenerator *alpha, int x, int y, int n, QRgb *out) const;
    // The run's colours with top (low three bytes 0) or'ed into each, exactly as getRow3 and then
    // out[i] |= top: the pass's alpha when it is one value for the run. By those two steps here;
    // a node that writes its colours in one last sweep merges top into it.
    virtual void getRow3WithTop(int x, int y, int n, QRgb top, QRgb *out) const;
};

// The colours of the run of generator, read in place when it keeps them in a store (their top
// bytes then undefined), else written into buffer (n entries) by getRow3 and buffer returned.
inline const QRgb *rowOf(const Base3DGenerator *generator, int x, int y, int n, QRgb *buffer)
{
    if (const QRgb *stored = generator->storedRow(x, y, n))
        return stored;
    generator->getRow3(x, y, n, buffer);
    return buffer;
}

// The longest run a node that needs room for its operands asks of its inputs at once: a node
// splits a longer run into pieces of this size, keeping its buffers on the stack small (a pull
// chain may be MaxPullChain nodes deep).
constexpr int RowPiece = 256;

// A terminal of an image-effect node. A plain terminal carries no interface of its own: what flows
// through it is its host node's; a terminal class that gives a signal of its own (Terminal1D)
// answers toBase1DGenerator or toBase3DGenerator itself.
//
// Every terminal of a ZEFNode is a ZEFTerminal, so every link in an image-effect graph passes
// connect here: it refuses a link that closes a cycle of pulls (a filter thread would recurse
// without end) or that makes a pull chain longer than MaxPullChain nodes (a filter thread's stack
// holds one frame per node of the chain), before any node's hook runs. Owned by its host node; no
// locks: links change on the thread that owns the graph.
class ZEFTerminal : public LTNodes::Terminal
{
public:
    // The longest chain of nodes that one sample may be pulled through.
    static constexpr int MaxPullChain = 1000;

    ZEFTerminal(ZEFNode *host, const QString &name, unsigned inBits, unsigned outBits,
        const VAZevir::HelpItem &help);

    // LTNodes::Terminal::connect, after the pull test: -1 with a warning naming both ends when
    // the consumer of the new link already feeds its producer (a sub-graph counts as fed by what
    // feeds its inner nodes, its inner source node as fed by what feeds its "rgbIn" and
    // "alphaIn") or when the longest pull chain through the link would pass MaxPullChain nodes.
    int connect(LTNodes::Terminal *other) override;
    using LTNodes::Terminal::connect;
    // The partner at index as a ZEFTerminal; null out of range or for a terminal of another kind.
    ZEFTerminal *connectedTo(int index) const override;

    // The terminal's own interfaces; null for a plain terminal.
    virtual const Base1DGenerator *toBase1DGenerator() const;
    virtual const Base3DGenerator *toBase3DGenerator() const;
};

// Base of every node of an image-effect graph (the graph itself included). m_graph is the node's
// parent graph seen as a ZEFNodeGraph, borrowed, null while the node is in no such graph. The
// node's terminals, parameter container and node-kind state are owned as for every LTNodes::Node.
class ZEFNode : public virtual LTNodes::Node
{
public:
    // graph is stored as m_graph; the Node virtual base is constructed by the most-derived class.
    ZEFNode(int uid, const QString &name, ZEFNodeGraph *graph);
    // Tells the graph that the node leaves it (so that it forgets interfaces it took from it).
    ~ZEFNode() override;

    // What flows out of the node; null (the defaults): no grey, no colour samples.
    virtual const Base1DGenerator *toBase1DGenerator() const;
    virtual const Base3DGenerator *toBase3DGenerator() const;
    // Called once before a pass on the pass's thread; a negative result aborts the pass. Nodes
    // prepare here what their sample functions read. 0 here.
    virtual int onFilterStart(VAZevir::StatusObserver *observer);
    // Called once after a successful pass; frees what onFilterStart prepared. Nothing here.
    virtual void onFilterStop(VAZevir::StatusObserver *observer);
    // Frees the picture-sized buffers a pass left for later previews (caches, the result
    // picture), once its result has been taken; the next onFilterStart sets them up again and
    // the pixels of that pass are the same. Nothing here.
    virtual void releasePassBuffers() {}
    // The bytes of those buffers held now; 0 here.
    virtual size_t passBufferBytes() const { return 0; }
    // The node's thumbnail of the graph's filter rectangle, drawn from rgbGenerator (or
    // grayscaleGenerator), alphaGenerator and the graph's mask. -1 when the graph has no picture,
    // an empty rectangle, or the node nothing to show; 0 otherwise, with image null only asking.
    // The image is replaced by one of the preview's size (of its own format when that has 32 bits
    // a pixel, else ARGB32). Never enlarges: the rectangle's aspect is kept in integer arithmetic.
    int getPreview(QImage *image) const override;
    // LTNodes::Node::setParentGraph, then m_graph follows (null for a graph of another kind).
    void setParentGraph(LTNodes::NodeGraph *graph) override;
    // Sources of the preview: toBase3DGenerator(), toBase1DGenerator() and the alpha of the
    // picture being filtered (the first source node of the graph, searched recursively).
    virtual const Base3DGenerator *rgbGenerator() const;
    virtual const Base1DGenerator *grayscaleGenerator() const;
    virtual const Base1DGenerator *alphaGenerator() const;

    // A new ZEFTerminal of this node, appended to (and owned by) its terminal list.
    ZEFTerminal *addTerminal(
        const QString &name, unsigned inBits, unsigned outBits, const VAZevir::HelpItem &help);
    using LTNodes::Node::addTerminal;
    ZEFTerminal *addInTerminal(const QString &name, unsigned bits, const VAZevir::HelpItem &help);
    ZEFTerminal *addOutTerminal(const QString &name, unsigned bits, const VAZevir::HelpItem &help);

    ZEFNodeGraph *zefGraph() const { return m_graph; }

protected:
    ZEFNodeGraph *m_graph;
};

// Finds what flows through terminal (a terminal of an image-effect graph), preferring colour: the
// terminal's own colour interface, else its own grey one (colour then null), else its host's
// colour interface, else (colour null) its host's grey one. *grey is left as it was when a colour
// interface came back at the first step; callers clear it themselves.
void getGeneratorInterfaces(const LTNodes::Terminal *terminal, const Base1DGenerator **grey,
    const Base3DGenerator **colour);
// The colour interface of the terminal, else of its host. When one is found and fallback is
// given, fallback is made inactive (the parameter that stands in for the unconnected input).
void getGeneratorInterface(const Base3DGenerator **colour, const LTNodes::Terminal *terminal,
    VAZevir::Parameter *fallback);
// The same for grey samples.
void getGeneratorInterface(
    const Base1DGenerator **grey, const LTNodes::Terminal *terminal, VAZevir::Parameter *fallback);

// Base of one-in, one-out nodes that work on either kind of data. Linking the input with a colour
// (grey) source narrows the output to colour (grey); linking the output first narrows the free
// input to what the output now gives. The narrowing is stored with the graph ("termflags").
class BaseGeneratorNode : public ZEFNode, public Base1DGenerator, public Base3DGenerator
{
public:
    // An input inName (bits 6) and an output outName (bits 7), each only when its name is not
    // empty.
    BaseGeneratorNode(int uid, const QString &inName, const QString &outName);

    // LTNodes::Node::onConnect first; then the narrowing. -1 when the input is linked with a
    // terminal behind which no interface is found.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Undoes the narrowing, then LTNodes::Node::onDisconnect.
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // "termflags" with "in" and "out"; always 0.
    int storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const override;
    // Takes "in" and "out" of the first "termflags" child, each only when it is a number the
    // terminal can hold (inputs 2, 4, 6; outputs 3, 5, 7); otherwise the bits stay. Always 0.
    int loadStateSpecific(const QDomElement &element) override;
    // The node's grey (colour) interface while both its terminals' bits allow grey (colour).
    const Base1DGenerator *toBase1DGenerator() const override;
    const Base3DGenerator *toBase3DGenerator() const override;

    ZEFTerminal *inTerminal() const { return m_inTerminal; }
    ZEFTerminal *outTerminal() const { return m_outTerminal; }

protected:
    const Base1DGenerator *m_input1D;
    const Base3DGenerator *m_input3D;
    ZEFTerminal *m_inTerminal;
    ZEFTerminal *m_outTerminal;

private:
    bool allows(unsigned bit) const;
};

// Base of nodes that give only grey samples; no terminals of its own.
class Base1DGeneratorNode : public ZEFNode, public Base1DGenerator
{
public:
    explicit Base1DGeneratorNode(int uid);
    const Base1DGenerator *toBase1DGenerator() const override;
};

// Base of nodes that give only colour samples; no terminals of its own.
class Base3DGeneratorNode : public ZEFNode, public Base3DGenerator
{
public:
    explicit Base3DGeneratorNode(int uid);
    const Base3DGenerator *toBase3DGenerator() const override;
};

// A terminal with a grey signal of its own, so that a node with several grey outputs (one per
// channel) gives each output its own samples; getSample is the subclass's.
class Terminal1D : public ZEFTerminal, public Base1DGenerator
{
public:
    Terminal1D(ZEFNode *host, const QString &name, unsigned inBits, unsigned outBits,
        const VAZevir::HelpItem &help);
    const Base1DGenerator *toBase1DGenerator() const override;
};

} // namespace LTZEFNodes
