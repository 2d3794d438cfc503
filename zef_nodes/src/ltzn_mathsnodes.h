#pragma once

// Per-pixel maths nodes: a trigonometric curve of 256 entries applied to grey or colour samples,
// the channel-wise maximum and minimum of two colours, and posterisation by rounding each channel
// up, down or to the nearest multiple of a step that a second colour gives per channel.

#include "ltzn_node.h"

#include "ltn_node.h"
#include "ltu_params.h"

#include <QRgb>

namespace LTZEFNodes {

// The tangent-like curves are clamped to ± their half range and renormalised onto 0..255.
constexpr float TAN_HALF_RANGE = 2.0f;
constexpr float COTAN_HALF_RANGE = 2.0f;
constexpr float SEC_HALF_RANGE = 2.0f;
constexpr float COSEC_HALF_RANGE = 2.0f;
constexpr float TAN_RENORM = 255.0f / (2 * TAN_HALF_RANGE);
constexpr float COTAN_RENORM = 255.0f / (2 * COTAN_HALF_RANGE);
constexpr float SEC_RENORM = 255.0f / (2 * SEC_HALF_RANGE);
constexpr float COSEC_RENORM = 255.0f / (2 * COSEC_HALF_RANGE);

// Input "in" (grey or colour) and output "out", narrowed to the kind linked upstream. Each sample
// channel is looked up in a table of one of six trigonometric functions at a frequency (one period
// of sine over 0..255 at frequency 1); colour channels can be passed unchanged one by one. The
// table is built at construction and at every filter start from the function and frequency of
// that moment. Without an input: grey 128, mid grey.
class NodeTrigonometric : public BaseGeneratorNode
{
public:
    enum Function { Sine, Cosine, Tangent, Cotangent, Secant, Cosecant };

    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeTrigonometric(int uid);
    ~NodeTrigonometric() override;

    // -1 (the table untouched) when the observer asks to stop; else the table is rebuilt.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    unsigned char getSample(const QPoint &position) const override;
    QRgb getSample3(const QPoint &position) const override;
    // The same by runs of the input's row.
    void getRow(int x, int y, int n, unsigned char *out) const override;
    void getRow3(int x, int y, int n, QRgb *out) const override;

    const unsigned char *table() const { return m_table; }
    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

private:
    void buildTable();

    LTNodes::NodeParameterContainer m_container;
    int m_function;
    float m_frequency;
    int m_applyRed;
    int m_applyGreen;
    int m_applyBlue;
    unsigned char m_table[256];
};

// What Max and Min share: colour inputs "rgbIn1" and "rgbIn2", each standing for the colour
// parameter "color1" or "color2" (128, 128, 128 at first), which is greyed out while the input is
// linked; colour output "rgbOut" (several links).
class ColourPairNode : public ZEFNode, public Base3DGenerator
{
public:
    ColourPairNode(int uid, const LTNodes::NodeDescriptor &type, const QString &help);
    ~ColourPairNode() override;

    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    const Base3DGenerator *toBase3DGenerator() const override { return this; }
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

protected:
    // The two operands at position (linked inputs, else the parameter colours in 8 bits).
    void operands(const QPoint &position, QRgb *a, QRgb *b) const;
    // The operands of the run (x, y) ... (x + n - 1, y), n at most RowPiece: *a and *b point to
    // buffers of n entries, which receive the operands, or are pointed to an operand read in place
    // where its input stores it (its top bytes then undefined; see rowOf).
    void operandRows(int x, int y, int n, const QRgb **a, const QRgb **b) const;
    // out[i] = the channel-wise maximum (larger) or minimum of the operands of the run, alpha 0,
    // or'ed with top (see getRow3WithTop), in one sweep over out.
    void channelRowsOf(bool larger, int x, int y, int n, QRgb top, QRgb *out) const;

    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_input1;
    const Base3DGenerator *m_input2;
    VAZevir::Color m_colour1;
    VAZevir::Color m_colour2;
};

// The channel-wise maximum of the two operands, alpha 0.
class NodeMax : public ColourPairNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeMax(int uid);
    QRgb getSample3(const QPoint &position) const override;
    void getRow3(int x, int y, int n, QRgb *out) const override;
    void getRow3WithTop(int x, int y, int n, QRgb top, QRgb *out) const override;
    const LTNodes::NodeDescriptor *descriptor() const override { return &m_descriptor; }
};

// The channel-wise minimum of the two operands, alpha 0.
class NodeMin : public ColourPairNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeMin(int uid);
    QRgb getSample3(const QPoint &position) const override;
    void getRow3(int x, int y, int n, QRgb *out) const override;
    void getRow3WithTop(int x, int y, int n, QRgb top, QRgb *out) const override;
    const LTNodes::NodeDescriptor *descriptor() const override { return &m_descriptor; }
};

// What the rounding nodes share: colour inputs "source" and "granularity" standing for the colour
// parameters "Source" (128, 128, 128) and "Granularity" (64, 64, 64), which stay editable; output
// "rgb" (several links). Each channel becomes step × n, the step being that channel of the
// granularity (at least 1) and n the source channel over the step rounded by the node's rule;
// a product above 255 gives 255.
class RoundingNode : public Base3DGeneratorNode
{
public:
    enum Rule { Up, Down, Nearest };

    RoundingNode(int uid, const LTNodes::NodeDescriptor &type, Rule rule, const QString &help);
    ~RoundingNode() override;

    QRgb getSample3(const QPoint &position) const override;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

private:
    int roundChannel(int value, int step) const;

    LTNodes::NodeParameterContainer m_container;
    Rule m_rule;
    const Base3DGenerator *m_source;
    const Base3DGenerator *m_granularity;
    VAZevir::Color m_sourceColour;
    VAZevir::Color m_granularityColour;
};

class NodeCeil : public RoundingNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeCeil(int uid);
    const LTNodes::NodeDescriptor *descriptor() const override { return &m_descriptor; }
};

class NodeFloor : public RoundingNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeFloor(int uid);
    const LTNodes::NodeDescriptor *descriptor() const override { return &m_descriptor; }
};

class NodeRound : public RoundingNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeRound(int uid);
    const LTNodes::NodeDescriptor *descriptor() const override { return &m_descriptor; }
};

} // namespace LTZEFNodes
