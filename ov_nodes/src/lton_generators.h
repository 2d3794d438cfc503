#pragma once

#include "lton_ovnode.h"

#include "ltu_vector.h"

#include <QString>

QT_BEGIN_NAMESPACE
class QDomDocument;
class QDomElement;
class QImage;
QT_END_NAMESPACE

namespace LTOVNodes {

// Arguments shared by the sampling operations below: p is the hit point in the object's texture
// space, uv its texture coordinates; footprint, when not null, points to two vectors (the extent
// of the sample along u and along v) for antialiasing, and null asks for a point sample.

// The scalar sample interface of procedural material inputs (noise, waves, masks): one number per
// point. Material nodes and other generators pull samples through the links of the graph during
// a render, so implementations must allow concurrent calls.
class Base1DGenerator
{
public:
    virtual ~Base1DGenerator() = default;

    virtual float getSample(
        const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const = 0;
    // The sample at the point (x, y, z) with the texture coordinates (u, v): exactly what
    // getSample answers for them. A node that maps the point for its input (a transform, a
    // stretch, the octaves of a fractal) calls this entry, so that the mapped values reach the
    // input in registers instead of through memory the input has to read back while the sample
    // waits for them. The default forwards to getSample; a source that overrides it computes
    // the same thing from the values.
    virtual float getSampleAt(
        float x, float y, float z, float u, float v, const VAZevir::Vector *footprint) const;
    // Derivatives along the two footprint vectors by central differences of point samples:
    // out[0] along u, out[1] along v. Without a footprint, or with a footprint vector of zero
    // length, there is no direction to differentiate along and both are 0.
    virtual void getDerivatives(const VAZevir::Point &p, const float (&uv)[2], float *out,
        const VAZevir::Vector *footprint) const;
    // Fills every pixel of image (a 32-bit format, of the size the caller wants) with the
    // gamma-encoded grey of the sample at the pixel's centre over the unit square; a NaN sample
    // counts as 0. Draws nothing on a null image. Returns 0.
    virtual int getPreview1D(QImage *image) const;
};

// The colour sample interface of procedural material inputs (textures, colour mixes). The same
// threading rule as for Base1DGenerator applies.
class Base3DGenerator
{
public:
    virtual ~Base3DGenerator() = default;

    // Writes red, green and blue (the first three floats of a VAZevir::Color) to colour.
    virtual void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const = 0;
    // As getPreview1D, with the sampled colour.
    virtual int getPreview3D(QImage *image) const;
};

// Base of generator nodes with at most one input and one output terminal, whose sample kind
// (scalar or colour) settles itself from what is linked. The kind is kept in the terminal masks:
// open (input 6, output 7) until a link decides it, then colour (input 4 while unlinked, output
// 5) or scalar (input 2 while unlinked, output 3), and open again once the last link is gone. The
// masks are stored with the node (see storeStateSpecific), so a loaded graph is in the state it
// was saved in before its links are made again.
//
// The terminals belong to the node; the interfaces of the linked source belong to the upstream
// node. Concrete generators supply the sampling and construct LTNodes::Node themselves.
class BaseGeneratorNode : public OVNode, public Base1DGenerator, public Base3DGenerator
{
public:
    // Creates the input terminal (masks 6 in, 0 out) unless inName is empty, then the output
    // terminal (0 in, 7 out) unless outName is empty.
    BaseGeneratorNode(int id, const QString &inName, const QString &outName);
    ~BaseGeneratorNode() override;

    // This node as a scalar (colour) source when the input's in-mask and the output's out-mask
    // both include the scalar (colour) bit; a missing terminal counts as all bits.
    const Base1DGenerator *toBase1DGenerator() const override;
    const Base3DGenerator *toBase3DGenerator() const override;

    // The colour preview when no scalar source is linked and the node leans to colour (a colour
    // source linked, or the colour bit on the input's in-mask or the output's out-mask); else the
    // scalar preview. Draws nothing on a null image. Returns 0.
    int getPreview(QImage *image) const override;
    // A source linked to the input fixes the kind from what it offers (colour first) and is
    // refused (-1) when it offers neither; a consumer linked to the output of an open node (output
    // mask 7) fixes the kind from its input mask, while a node whose kind is settled keeps it; an
    // unlinked input is narrowed to match.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Forgets the source when the input's link goes; returns to open once neither side is
    // linked.
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    // The node's part of its element in the node-graph XML: a child element "termflags" with
    // the decimal attributes "in" (the input's in-mask) and "out" (the output's out-mask), each
    // for an existing terminal; nothing for a node without terminals. embed is not used.
    // Returns 0.
    int storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const override;
    // Reads the first "termflags" child back. A mask is taken only when it is one its terminal
    // can reach (in: 2, 4 or 6; out: 3, 5 or 7); any other number, and an absent, empty or
    // unreadable attribute, leaves the mask as it is. Returns 0.
    int loadStateSpecific(const QDomElement &element) override;

    OVTerminal *inputTerminal() const { return m_input; }
    OVTerminal *outputTerminal() const { return m_output; }

protected:
    // The interfaces of the source linked to the input; at most one is set.
    const Base1DGenerator *m_inputScalar;
    const Base3DGenerator *m_inputColor;

private:
    // Input 6 and output 7, for the terminals that exist.
    void resetMasks();

    OVTerminal *m_input;
    OVTerminal *m_output;
};

// Base of nodes that only ever offer scalar samples, whatever is linked to them (a colour split
// into channels, the luma of a colour). The class adds its own terminals and sampling; the node
// owns its terminals as every node does.
class Base1DGeneratorNode : public OVNode, public Base1DGenerator
{
public:
    explicit Base1DGeneratorNode(int id);
    ~Base1DGeneratorNode() override;

    // Always this node's scalar interface.
    const Base1DGenerator *toBase1DGenerator() const override;
    // The scalar preview (getPreview1D) and its result; nothing drawn on a null image.
    int getPreview(QImage *image) const override;
};

// Base of nodes that only ever offer colour samples (three scalars joined into a colour); as
// Base1DGeneratorNode, with the colour interface.
class Base3DGeneratorNode : public OVNode, public Base3DGenerator
{
public:
    explicit Base3DGeneratorNode(int id);
    ~Base3DGeneratorNode() override;

    // Always this node's colour interface.
    const Base3DGenerator *toBase3DGenerator() const override;
    // The colour preview (getPreview3D) and its result; nothing drawn on a null image.
    int getPreview(QImage *image) const override;
};

// A terminal that is itself a scalar source (one channel output of a node with several): whoever
// links to it samples the terminal, not its host node. The subclass supplies getSample. Owned by
// its host node, like every terminal.
class Terminal1D : public OVTerminal, public Base1DGenerator
{
public:
    Terminal1D(OVNode *host, const QString &name, unsigned inFlags, unsigned outFlags,
        const VAZevir::HelpItem &help);
    ~Terminal1D() override;

    // This terminal's own scalar interface.
    const Base1DGenerator *toBase1DGenerator() const override;
};

// A terminal that is itself a colour source (the colour output of a node that also offers other
// outputs); as Terminal1D, with the colour interface. The subclass supplies getSample3.
class Terminal3D : public OVTerminal, public Base3DGenerator
{
public:
    Terminal3D(OVNode *host, const QString &name, unsigned inFlags, unsigned outFlags,
        const VAZevir::HelpItem &help);
    ~Terminal3D() override;

    // This terminal's own colour interface.
    const Base3DGenerator *toBase3DGenerator() const override;
};

// Whether a link from source (the far terminal) into one of consumer's sample inputs would close
// a loop: source's host is consumer itself, or is fed by consumer through links (followed in the
// direction the samples flow, each node once). A sample chain that reaches itself would recurse
// until the render thread's stack ends, so every sample input refuses such a link; this warns
// once per refusal, which is how a scene file with such a link loads without it.
bool linkClosesSampleLoop(const LTNodes::Node *consumer, const LTNodes::Terminal *source);

// Reads a connect-flag mask stored in the node-graph XML ("termflags"): true, with the value in
// mask, when text is the decimal form of a mask the terminal can reach by linking (an input 2, 4
// or 6; an output 3, 5 or 7); false, mask untouched, for anything else (empty, no number, another
// number), so that the caller leaves the terminal's mask as it is.
bool readStoredTerminalMask(const QString &text, bool input, unsigned *mask);

// The sample interfaces behind a terminal: the terminal's own (colour before scalar), else its
// host node's (colour before scalar). Both outputs are null for a null terminal; a terminal or
// host of another kind offers nothing of its own. When a colour interface is found, scalar is
// left as it was.
void getGeneratorInterfaces(const LTNodes::Terminal *terminal, const Base1DGenerator **scalar,
    const Base3DGenerator **colour);

// The scalar (colour) source behind terminal, the far end of a consumer's link: the terminal's
// own interface, else its host node's; null for a null terminal or when neither offers one.
// When a source is found and defaultValue is given, that parameter (the value the input takes
// while unlinked) is made inactive; nothing is made active here, the caller does that when the
// link goes.
void getGeneratorInterface(const Base1DGenerator **scalar, const LTNodes::Terminal *terminal,
    VAZevir::Parameter *defaultValue);
void getGeneratorInterface(const Base3DGenerator **colour, const LTNodes::Terminal *terminal,
    VAZevir::Parameter *defaultValue);

} // namespace LTOVNodes
