#pragma once

// The operator nodes of material graphs: nodes that combine the samples of their inputs. The mixes
// have no fixed kind: they work on scalars or on colours as their first link decides, and take
// per-input defaults while an input is unlinked. BaseMixNode holds what every mix shares (the
// negotiation of kinds, the defaults, the interface and preview choice and the "termflags" XML
// state); NodeWeightedMix adds the weight, NodeArithmeticMix combines by one of eight operations.
// NodeFractal sums or multiplies its input over octaves. The warps NodeMaterialTrans,
// NodeStretch and NodeDeform answer their input's samples at mapped coordinates. NodeJoin and
// NodeSplit convert between three scalars and a colour, NodeLuma weighs a colour into a scalar;
// NodeClip, NodeThreshold, NodeAbs, NodePolynomial, NodePower, NodePoster and NodeScramble shape
// their input sample by sample (per channel for colours).
//
// Every sample input refuses a link that would make a node sample itself (linkClosesSampleLoop).
//
// Threads: sampling is const, takes no lock, allocates nothing and reads plain members and the
// sources resolved at link time, so render and preview threads call it at once; links,
// parameters and the XML state change on the thread that owns the graph.

#include "lton_descriptors.h"
#include "lton_generators.h"

#include "ltn_node.h"
#include "ltu_color.h"
#include "ltu_params.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>

#include <cmath>

namespace VAZevir {
class Parameter;
class ParameterList;
} // namespace VAZevir

namespace LTOVNodes {

// A two-input mix of either kind. Terminals, in order: "in1" and "in2" (input mask 6), the
// subclass's extra scalar inputs (mask 2), "out" (output mask 7). The kind lives in the masks:
// open (6, 6, 7); the first accepted input decides it from what its source offers (colour first)
// and sets the other input's and the output's masks; an output link made while no input is linked
// sets both input masks from the consumer's colour bit. Removing the last input keeps the kind
// while the output is linked (input masks = output mask AND 6), else returns to open; removing the
// output's last link with no input linked returns to open.
//
// Ownership: the node owns its container (and so its parameters) and its terminals; the sources
// are borrowed interfaces of the upstream nodes, held from the link until its removal.
class BaseMixNode : public OVNode, public Base1DGenerator, public Base3DGenerator
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::BaseMixNode)

public:
    ~BaseMixNode() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    // The scalar (colour) interface while in1's and in2's input masks and out's output mask all
    // hold the scalar (colour) bit; else null.
    const Base1DGenerator *toBase1DGenerator() const override;
    const Base3DGenerator *toBase3DGenerator() const override;
    // The scalar preview when an input has a scalar source, else the colour preview. Nothing is
    // drawn on a null image. Returns 0.
    int getPreview(QImage *image) const override;
    // in1, in2: refuses (-1, nothing changed) a source that offers no interface or that this node
    // feeds; else sets the kind from the source and greys out the defaults that no longer apply.
    // out: with no input linked, narrows both inputs to the consumer's kind. Other terminals are
    // the subclass's. Accepted links end with the generic node's hook and return its result.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Forgets the input's source and makes its fitting default active again, or returns to open
    // (see the class comment); then the generic node's hook.
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Appends "termflags" with "in1", "in2" and "out" (the three masks, decimal). Returns 0.
    int storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const override;
    // Reads the first "termflags" child back; a mask is taken only when its terminal can reach it
    // (inputs 2, 4, 6; output 3, 5, 7), anything else leaves it. Returns 0.
    int loadStateSpecific(const QDomElement &element) override;
    void *objectPtr() override { return this; }

    OVTerminal *input(int index) const { return m_in[index]; }
    OVTerminal *outputTerminal() const { return m_out; }
    // The number of mixing inputs (in1, in2) whose link was accepted.
    int connectedInputs() const { return m_connectedInputs; }

protected:
    // Creates the terminals (see the class comment) and sets both default colours to opaque
    // mid-grey; typeId names the container. The subclass builds its parameters, calling
    // appendDefaults where the defaults belong.
    BaseMixNode(int uid, const QString &typeId, const QStringList &extraScalarInputs);

    // Appends "defaultsBox" and the four defaults ("defColor1", "defColor2", "defValue1",
    // "defValue2") to list.
    void appendDefaults(VAZevir::ParameterList &list);

    // The scalar of input k: its source's sample, else its default value.
    float inputValue(int k, const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const
    {
        return m_inScalar[k] ? m_inScalar[k]->getSample(p, uv, footprint) : m_defValue[k];
    }
    // The red, green and blue of input k: its source's sample, else its default colour.
    void inputColour(int k, const VAZevir::Point &p, const float (&uv)[2], float *rgb,
        const VAZevir::Vector *footprint) const
    {
        if (m_inColour[k]) {
            m_inColour[k]->getSample3(p, uv, rgb, footprint);
        } else {
            rgb[0] = m_defColor[k].r;
            rgb[1] = m_defColor[k].g;
            rgb[2] = m_defColor[k].b;
        }
    }

    LTNodes::NodeParameterContainer m_params;
    VAZevir::Color m_defColor[2];
    float m_defValue[2];
    int m_mode;
    // The extra scalar inputs, in the order given.
    QList<OVTerminal *> m_extraInputs;

private:
    // The index (0, 1) of own among in1 and in2; -1 for another terminal.
    int mixInputIndex(const LTNodes::Terminal *own) const;
    void resetKind();

    const Base1DGenerator *m_inScalar[2];
    const Base3DGenerator *m_inColour[2];
    OVTerminal *m_in[2];
    OVTerminal *m_out;
    int m_connectedInputs;
    VAZevir::Parameter *m_defColorParam[2];
    VAZevir::Parameter *m_defValueParam[2];
};

// The signed power: -((-x)^e) for x < 0, else x^e (0^0 = 1). Inline: the mixes and the power
// node call it on every sample.
inline float signedPower(float x, float e)
{
    return x < 0.0f ? -std::pow(-x, e) : std::pow(x, e);
}

// The weighted mix ("material.operator.weightmix"): with w the "weight" input's sample (the
// parameter "weight" while it has no scalar source; not clamped), mode "Sum" gives a·w + b·(1 - w)
// and "Multiply" sp(a, w)·sp(b, 1 - w), per channel for colours.
//
// Ownership: as BaseMixNode; the weight source is borrowed as the other sources are.
class NodeWeightedMix : public BaseMixNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeWeightedMix)

public:
    enum Mode : int { Sum, Multiply };

    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    // Open; mode "Sum", weight 0.5, defaults 0.5 and opaque mid-grey.
    explicit NodeWeightedMix(int uid);
    ~NodeWeightedMix() override;

    const OVNodeDescriptor *descriptor() const override;
    // "weight": refuses a source this node feeds; takes the source's scalar interface when it
    // has one (greying out "weight") and accepts the link either way. Other terminals: as
    // BaseMixNode.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;

    OVTerminal *weightTerminal() const { return m_extraInputs.first(); }

private:
    float weightAt(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const
    {
        return m_weightScalar ? m_weightScalar->getSample(p, uv, footprint) : m_weight;
    }

    float m_weight;
    VAZevir::Parameter *m_weightParam;
    const Base1DGenerator *m_weightScalar;
};

// The arithmetic mix ("material.operator.arithmix"): a and b (in1, in2) combined by "mode", per
// channel for colours: Addition, Subtraction, Multiplication, Division (clamped to -5..5; a NaN
// quotient passes), Difference, Average, Min, Max. The comparisons are strict greater-than
// tests, so with a NaN operand Min answers a and Max answers b; a mode outside 0..6 is Max.
//
// Ownership: as BaseMixNode.
class NodeArithmeticMix : public BaseMixNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeArithmeticMix)

public:
    enum Mode : int {
        Addition,
        Subtraction,
        Multiplication,
        Division,
        Difference,
        Average,
        Min,
        Max
    };

    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);
    // The operation of mode on a and b.
    static float combine(int mode, float a, float b);

    // Open; mode "Addition", defaults 0.5 and opaque mid-grey.
    explicit NodeArithmeticMix(int uid);
    ~NodeArithmeticMix() override;

    const OVNodeDescriptor *descriptor() const override;
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
};

// The fractal operator ("material.operator.fractal"): its input sampled over octaves, each at
// the point and texture coordinates times a further power of "lacunarity" and weighted by a
// further power of "increment". "Sum" and "Sum of Abs" (of each sample) divide the weighted sum
// by a total that starts at 1, and weight a partial octave by the fraction of "octaves";
// "Multifractal" (and any mode above) multiplies (sample + offset) x weight over the whole
// octaves. The source is always sampled without a footprint. With no source of the asked kind
// the answer is 0.5 x "outScale".
//
// Ownership: as NodeConst; the source is borrowed from the upstream node.
class NodeFractal : public BaseGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeFractal)

public:
    enum Mode : int { Sum, SumOfAbs, Multifractal };

    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);
    // Whether mode multiplies: "Multifractal" and every mode above it.
    static bool multiplies(int mode) { return mode >= Multifractal; }

    // Input "in", output "out"; "Sum" of 3 octaves, increment 0.5, lacunarity 2, offset 0.4,
    // output scale 1.
    explicit NodeFractal(int uid);
    ~NodeFractal() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    const OVNodeDescriptor *descriptor() const override;
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    float getSampleAt(float x, float y, float z, float u, float v,
        const VAZevir::Vector *footprint) const override;
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    // "offset" active only while the mode is "Multifractal"; sends nothing.
    void paramChanged(VAZevir::Parameter *changed) override;
    void *objectPtr() override { return this; }

private:
    // The composition over local copies of the point and coordinates, which they scale in
    // place.
    float calcFractalSum(float x, float y, float z, float u, float v) const;
    float calcFractalMul(float x, float y, float z, float u, float v) const;
    void calcFractalSum3D(VAZevir::Point &p, float (&uv)[2], float *rgb) const;
    void calcFractalMul3D(VAZevir::Point &p, float (&uv)[2], float *rgb) const;
    // "octaves" within its range 1..15: a stored scene may hold any number, and every octave
    // costs each sample one sample of the source.
    float octaveCount() const;

    LTNodes::NodeParameterContainer m_params;
    int m_mode;
    float m_octaves;
    float m_increment;
    float m_lacunarity;
    float m_offset;
    VAZevir::Parameter *m_offsetParam;
    float m_outScale;
};

// The material transform ("material.warp.trans"): its input sampled at transformed coordinates.
// Space ("xyzMode"): 0 as given; 1 through the inverse of position x rotation (X, then Y, then
// Z, degrees) x scale, so the pattern shows moved, rotated and scaled by them; 2 through the rows
// "x", "y", "z" applied forward. Texture coordinates ("uvMode"): 0 as given; 1 rotated by
// "uvRotation", divided by "uvScale", less "uvPosition"; 2 through the rows "u", "v" forward.
// Footprint vectors follow the spatial part without its translation. The parameters of a mode
// live in the lists "xyzPsr", "xyzMatrix", "uvPsr" and "uvMatrix" (indices 1 to 4), which are
// active only while their mode is chosen. With no source of the asked kind the answer is 0.5.
//
// Ownership: as NodeConst; the source is borrowed from the upstream node.
class NodeMaterialTrans : public BaseGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeMaterialTrans)

public:
    enum Mode : int { Disabled, PositionScaleRotation, Matrix };

    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    // Input "in", output "out"; both modes 0, identity components and identity matrix rows.
    explicit NodeMaterialTrans(int uid);
    ~NodeMaterialTrans() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    const OVNodeDescriptor *descriptor() const override;
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    float getSampleAt(float x, float y, float z, float u, float v,
        const VAZevir::Vector *footprint) const override;
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    // Maps the sample's point and texture coordinates, and its footprint into outFootprint (two
    // vectors) when footprint is not null.
    void transform(const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint,
        VAZevir::Point &outPoint, float (&outUv)[2], VAZevir::Vector *outFootprint) const;
    // The spatial transform from the components, the lists' activity from the modes, the
    // inverse UV scale, the UV rotation's cosine and sine. Scales are taken within their range
    // 0.01..100, so that a stored scale of 0 cannot make the transform divide by 0.
    void paramChanged(VAZevir::Parameter *changed) override;
    void *objectPtr() override { return this; }

private:
    // A mapped point and its mapped texture coordinates.
    struct Mapped
    {
        float x, y, z, u, v;
    };
    // transform's body, which the samples inline: the point and coordinates, then the two
    // footprint vectors into out.
    Mapped map(float x, float y, float z, float u, float v) const;
    void mapFootprint(const VAZevir::Vector *footprint, VAZevir::Vector *out) const;
    // The scalar source's sample at the mapped point (0.5 without a source).
    float sampleMapped(
        float x, float y, float z, float u, float v, const VAZevir::Vector *footprint) const;

    LTNodes::NodeParameterContainer m_params;
    int m_xyzMode;
    VAZevir::ComposedTransform m_spatial;
    VAZevir::AffineTransform m_xyzAffine;
    float m_matrix[3][4];
    int m_uvMode;
    float m_uvPosition[2];
    float m_uvScale[2];
    float m_uvInvScale[2];
    float m_uvRotation;
    float m_uvCos;
    float m_uvSin;
    float m_uvMatrix[2][3];
    // What the position-scale-rotation samples read as vectors, renewed with what they derive
    // from: the columns of m_xyzAffine's inverse (x, y, z, 0), and the UV rotation's columns
    // (cos, sin, 0, 0) and (-sin, cos, 0, 0).
    alignas(16) float m_xyzColumns[4][4];
    alignas(16) float m_uvRotationColumns[2][4];
};

// The stretch warp ("material.warp.stretch"): its input sampled at (x / (Sx G) - Ox, y / (Sy G)
// - Oy, z / (Sz G) - Oz) and (u / (Su H) - Ou, v / (Sv H) - Ov), footprints divided as the
// point is. A product of scales within 0.001 of 0 divides as 0.001 would (1000 or -1000 by its
// sign), so no factor is infinite. With no source of the asked kind the answer is 0.5.
//
// Ownership: as NodeConst; the source is borrowed from the upstream node.
class NodeStretch : public BaseGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeStretch)

public:
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);
    // The factor of a scale product s: 1 / s, or 1000 (s >= 0) or -1000 (s < 0) for |s| up to
    // 0.001.
    static float factorOf(float s);

    // Input "in", output "out"; every scale 1, every offset 0.
    explicit NodeStretch(int uid);
    ~NodeStretch() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    const OVNodeDescriptor *descriptor() const override;
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    float getSampleAt(float x, float y, float z, float u, float v,
        const VAZevir::Vector *footprint) const override;
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    // The factors from the scales.
    void paramChanged(VAZevir::Parameter *changed) override;
    void *objectPtr() override { return this; }

    const float *xyzFactor() const { return m_xyzFactor; }
    const float *uvFactor() const { return m_uvFactor; }

private:
    // The footprint vectors divided as the point is, into out.
    void mapFootprint(const VAZevir::Vector *footprint, VAZevir::Vector *out) const;
    // The scalar source's sample at the stretched point (0.5 without a source).
    float sampleMapped(
        float x, float y, float z, float u, float v, const VAZevir::Vector *footprint) const;

    LTNodes::NodeParameterContainer m_params;
    float m_globalScale;
    float m_xyzScale[3];
    float m_xyzFactor[3];
    float m_xyzOffset[3];
    float m_uvGlobalScale;
    float m_uvScale[2];
    float m_uvFactor[2];
    float m_uvOffset[2];
};

// The join ("material.operator.join"): a colour from the scalar inputs "r", "g", "b" and "gray".
// "gray", when linked, fills every channel without its own source; a channel with neither takes
// "defColor". "defColor" is inactive while "gray" or all of "r", "g" and "b" are fed. A link whose
// source offers no scalar is accepted and feeds nothing. Output "rgb" offers colour only.
//
// Ownership: the node owns its container and terminals; the sources are borrowed from upstream.
class NodeJoin : public Base3DGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeJoin)

public:
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    // Terminals "r", "g", "b", "gray" (input mask 2) and "rgb" (output mask 5); "defColor" opaque
    // black.
    explicit NodeJoin(int uid);
    ~NodeJoin() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    const OVNodeDescriptor *descriptor() const override;
    // Gray first (once, into every channel), then r, g, b over it; alpha is not written.
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    // An input: refuses (-1) a source this node feeds; else takes the source's scalar interface
    // (or none). Then "defColor"'s activity, and the generic node's hook.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void *objectPtr() override { return this; }

    // The scalar source of channel 0 (r), 1 (g), 2 (b) or 3 (gray); null when none.
    const Base1DGenerator *channelSource(int channel) const { return m_channelScalar[channel]; }

private:
    int channelOf(const LTNodes::Terminal *own) const;
    void updateDefaultColour();

    LTNodes::NodeParameterContainer m_params;
    const Base1DGenerator *m_channelScalar[4];
    OVTerminal *m_channelTerminal[4];
    VAZevir::Color m_defColor;
    VAZevir::Parameter *m_defColorParam;
};

class NodeSplit;

// One channel output of a split: a terminal that answers its channel of the host's colour source
// (0.5 without one). Owned by the host node.
class NodeSplitTerminal1D : public Terminal1D
{
public:
    NodeSplitTerminal1D(NodeSplit *host, const QString &name, unsigned inFlags, unsigned outFlags,
        const VAZevir::HelpItem &help, int channel);
    ~NodeSplitTerminal1D() override;

    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;

    int channel() const { return m_channel; }

private:
    const NodeSplit *m_host;
    int m_channel;
};

// The split ("material.operator.split"): the colour input "rgb" offered as the three scalar
// outputs "r", "g", "b", each a source of its own; the node itself answers the red channel.
// No parameters.
//
// Ownership: the node owns its container and terminals; the colour source is borrowed.
class NodeSplit : public Base1DGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeSplit)

public:
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    // Terminal "rgb" (input mask 4), then the channels "r", "g", "b" (output mask 3).
    explicit NodeSplit(int uid);
    ~NodeSplit() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    const OVNodeDescriptor *descriptor() const override;
    // The red channel of the colour source, or 0.5.
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    // "rgb": refuses (-1) a source this node feeds; else takes its colour interface (or none).
    // Then the generic node's hook.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void *objectPtr() override { return this; }

    // Channel 0..2 of the colour source at the sample, or 0.5 without a source.
    float channelSample(int channel, const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const
    {
        if (!m_rgbColour)
            return 0.5f;
        float rgb[3];
        m_rgbColour->getSample3(p, uv, rgb, footprint);
        return rgb[channel];
    }
    NodeSplitTerminal1D *channelTerminal(int channel) const { return m_channels[channel]; }

private:
    LTNodes::NodeParameterContainer m_params;
    OVTerminal *m_rgb;
    NodeSplitTerminal1D *m_channels[3];
    const Base3DGenerator *m_rgbColour;
};

// The luma ("material.operator.luma"): r·wr + g·wg + b·wb of the colour input "rgb" (0.5 without
// one), with the weights of "Rec. 709", "Rec. 601" or the "Custom" "r", "g", "b" (not
// normalised). The custom weights are active only in "Custom"; a change of a weight itself leaves
// their activity.
//
// Ownership: the node owns its container and terminals; the colour source is borrowed.
class NodeLuma : public Base1DGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeLuma)

public:
    enum Conversion : int { Rec709, Rec601, Custom };

    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    // Terminals "rgb" (input mask 4) and "out" (output mask 3); "Rec. 709".
    explicit NodeLuma(int uid);
    ~NodeLuma() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    const OVNodeDescriptor *descriptor() const override;
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    // "rgb": refuses (-1) a source this node feeds; else takes its colour interface (or none).
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // The effective weights from the mode, and the custom weights' activity.
    void paramChanged(VAZevir::Parameter *changed) override;
    void *objectPtr() override { return this; }

    const float *weights() const { return m_weights; }

private:
    LTNodes::NodeParameterContainer m_params;
    const Base3DGenerator *m_colour;
    int m_conversion;
    float m_custom[3];
    VAZevir::Parameter *m_customParam[3];
    float m_weights[3];
};

// The clip ("material.operator.clip"): its input limited to ["clipMin", "clipMax"], per channel
// for colours (0.5 limited without a source). The slope is the input's strictly inside the range
// and 0 at or beyond a bound. Raising "clipMin" above "clipMax" raises "clipMax" to it, and the
// other way round, so the range never turns over.
//
// Ownership: as NodeConst; the source is borrowed from the upstream node.
class NodeClip : public BaseGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeClip)

public:
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    // Input "in", output "out"; range 0..1.
    explicit NodeClip(int uid);
    ~NodeClip() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    const OVNodeDescriptor *descriptor() const override;
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    void getDerivatives(const VAZevir::Point &p, const float (&uv)[2], float *out,
        const VAZevir::Vector *footprint) const override;
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    // Keeps min <= max by setting the other bound (with notification).
    void paramChanged(VAZevir::Parameter *changed) override;
    void *objectPtr() override { return this; }

private:
    float clip(float x) const
    {
        if (m_min > x)
            return m_min;
        if (x > m_max)
            return m_max;
        return x;
    }

    LTNodes::NodeParameterContainer m_params;
    float m_min;
    VAZevir::NumGroupParameter<float> *m_minParam;
    float m_max;
    VAZevir::NumGroupParameter<float> *m_maxParam;
};

// The threshold ("material.operator.thr"): the one level where the scalar input "in" lies below
// the threshold ("thr" input, else the "thr" parameter), else the zero level (also for NaN); the
// colour levels in colour mode. Unlinked "in" counts as 0.5. Its inputs are its own terminals
// (scalar only); the base has only "out", so only output links set its kind.
//
// Ownership: as NodeConst; the sources are borrowed from the upstream nodes.
class NodeThreshold : public BaseGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeThreshold)

public:
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    // Output "out", then inputs "in" and "thr" (input mask 2); threshold 0.5, levels 0 and 1,
    // black and white.
    explicit NodeThreshold(int uid);
    ~NodeThreshold() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    const OVNodeDescriptor *descriptor() const override;
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    // "in", "thr": refuses (-1) a source this node feeds; else takes its scalar interface. Then
    // the base's hook and, when it accepts, updateParamStates.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // "thr" inactive while "thr" is fed; the scalar levels active while the output offers
    // scalars, the colour levels while it offers colours.
    void updateParamStates();
    void *objectPtr() override { return this; }

    OVTerminal *valueInput() const { return m_in; }
    OVTerminal *thresholdInput() const { return m_thr; }

private:
    bool below(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const
    {
        const float a = m_inSource ? m_inSource->getSample(p, uv, footprint) : 0.5f;
        const float t = m_thrSource ? m_thrSource->getSample(p, uv, footprint) : m_threshold;
        return a < t;
    }

    LTNodes::NodeParameterContainer m_params;
    OVTerminal *m_in;
    OVTerminal *m_thr;
    const Base1DGenerator *m_inSource;
    const Base1DGenerator *m_thrSource;
    float m_threshold;
    VAZevir::Parameter *m_thresholdParam;
    float m_levels[2];
    VAZevir::Parameter *m_levelParam[2];
    VAZevir::Color m_colourLevels[2];
    VAZevir::Parameter *m_colourLevelParam[2];
};

// The absolute value ("material.operator.abs"): |x - pivot| of its input, per channel for
// colours, the pivot from the "pivot" input or parameter. Without a source it answers the larger
// of 0.5 and the pivot. The slope is the input's, negated where the pivot lies above the input.
//
// Ownership: as NodeConst; the sources are borrowed from the upstream nodes.
class NodeAbs : public BaseGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeAbs)

public:
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    // Input "in", output "out", input "pivot" (mask 2); pivot 0.
    explicit NodeAbs(int uid);
    ~NodeAbs() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    const OVNodeDescriptor *descriptor() const override;
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    void getDerivatives(const VAZevir::Point &p, const float (&uv)[2], float *out,
        const VAZevir::Vector *footprint) const override;
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    // "pivot": refuses (-1) a source this node feeds; else takes its scalar interface (the
    // parameter stays active). Other terminals: the base's.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void *objectPtr() override { return this; }

    OVTerminal *pivotInput() const { return m_pivotTerminal; }

private:
    float pivotAt(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const
    {
        return m_pivotSource ? m_pivotSource->getSample(p, uv, footprint) : m_pivot;
    }

    LTNodes::NodeParameterContainer m_params;
    float m_pivot;
    const Base1DGenerator *m_pivotSource;
    OVTerminal *m_pivotTerminal;
};

// The polynomial ("material.operator.polynomial"): a·x³ + b·|x|³ + c·x² + d·x + e·|x| + f of its
// input, per channel for colours, evaluated as ((a·x + b·|x| + c)·x)·x + d·x + e·|x| + f; 0.5
// without a source. The defaults are the identity.
//
// Ownership: as NodeConst; the source is borrowed from the upstream node.
class NodePolynomial : public BaseGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodePolynomial)

public:
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    // Input "in", output "out"; d = 1, the others 0.
    explicit NodePolynomial(int uid);
    ~NodePolynomial() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    const OVNodeDescriptor *descriptor() const override;
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    void *objectPtr() override { return this; }

    // The polynomial of the current coefficients at x.
    float evaluate(float x) const
    {
        const float ax = x >= 0.0f ? x : -x;
        float t = m_a * x + m_b * ax;
        t = t + m_c;
        t = t * x;
        t = t * x;
        t = t + m_d * x;
        t = t + m_e * ax;
        return t + m_f;
    }

private:
    LTNodes::NodeParameterContainer m_params;
    float m_a;
    float m_b;
    float m_c;
    float m_d;
    float m_e;
    float m_f;
};

// The power ("material.operator.power"): the signed power of the base (the "base" input's
// sample, else "base" or "baseColor") to the exponent (the "exp" input's sample, else "exp").
// A colour sample whose "base" source offers only scalars takes "baseColor".
//
// Ownership: as NodeConst; the sources are borrowed from the upstream nodes.
class NodePower : public BaseGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodePower)

public:
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    // Input "base", output "out", input "exp" (mask 2); base 0.5, grey 128 under gamma 2.2,
    // exponent 1.
    explicit NodePower(int uid);
    ~NodePower() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    const OVNodeDescriptor *descriptor() const override;
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    // "exp": refuses (-1) a source this node feeds; else takes its scalar interface ("exp" stays
    // active). Then the base's hook and, when it accepts, updateParamStates.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // "base" and "baseColor" inactive while "base" is linked; else active as the output offers
    // scalars ("base") or colours ("baseColor").
    void updateParamStates();
    void *objectPtr() override { return this; }

    OVTerminal *exponentInput() const { return m_expTerminal; }

private:
    float exponentAt(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const
    {
        return m_expGenerator ? m_expGenerator->getSample(p, uv, footprint) : m_exponent;
    }

    LTNodes::NodeParameterContainer m_params;
    float m_base;
    VAZevir::Parameter *m_baseParam;
    VAZevir::Color m_baseColour;
    VAZevir::Parameter *m_baseColourParam;
    float m_exponent;
    const Base1DGenerator *m_expGenerator;
    OVTerminal *m_expTerminal;
};

// The band number of v for a step whose reciprocal is inverseStep: v x inverseStep truncated
// toward zero, saturated at the ends of the int range; a NaN has band 0.
inline int bandNumber(float v, float inverseStep)
{
    const float n = v * inverseStep;
    // A float outside the int range (or NaN) has no int to truncate to: such bands saturate.
    if (n != n)
        return 0;
    if (n >= 2147483648.0f)
        return 2147483647;
    if (n <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(n);
}

// The poster ("material.operator.poster"): its input quantised toward zero to a multiple of
// "step" (band number x step), per channel for colours; 0.5 without a source.
//
// Ownership: as NodeConst; the source is borrowed from the upstream node.
class NodePoster : public BaseGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodePoster)

public:
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    // Input "in", output "out"; step 0.1.
    explicit NodePoster(int uid);
    ~NodePoster() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    const OVNodeDescriptor *descriptor() const override;
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    // The inverse step.
    void paramChanged(VAZevir::Parameter *changed) override;
    void *objectPtr() override { return this; }

private:
    float quantise(float v) const
    {
        return static_cast<float>(bandNumber(v, m_inverseStep)) * m_step;
    }

    LTNodes::NodeParameterContainer m_params;
    float m_step;
    float m_inverseStep;
};

// The scramble ("material.operator.scramble"): per band of "step", the hash of the band number
// plus "seed" (plus 128 for green, 256 for blue), in unsigned 32-bit arithmetic that wraps;
// positive for positive inputs, negated for zero, negative and NaN inputs; 0.5 without a source.
//
// Ownership: as NodeConst; the source is borrowed from the upstream node.
class NodeScramble : public BaseGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeScramble)

public:
    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    // Input "in", output "out"; step 0.1, seed 0.
    explicit NodeScramble(int uid);
    ~NodeScramble() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    const OVNodeDescriptor *descriptor() const override;
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    // The inverse step.
    void paramChanged(VAZevir::Parameter *changed) override;
    void *objectPtr() override { return this; }

    // The value of v with the key offset added (0 red, 128 green, 256 blue).
    float scramble(float v, unsigned keyOffset) const;

private:
    LTNodes::NodeParameterContainer m_params;
    float m_step;
    float m_inverseStep;
    int m_seed;
};

// The deform warp ("material.warp.deform"): its input sampled where the colour (c0, c1, c2) of
// the "deform" input moves it. "Add": uv + 0.01 c, point + 0.02 c; "Multiply": uv (1 + 0.01 c),
// point (1 + 0.02 c); any other mode ("Substitute"): uv (c0, c1), point c. The footprint passes
// unchanged. Without a deform source the input passes through; without an input the answer is
// 0.5.
//
// Ownership: as NodeConst; the sources are borrowed from the upstream nodes.
class NodeDeform : public BaseGeneratorNode
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeDeform)

public:
    enum Mode : int { Add, Multiply, Substitute };

    static const OVNodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    // Input "in", output "out", input "deform" (mask 4); mode "Add".
    explicit NodeDeform(int uid);
    ~NodeDeform() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }
    const OVNodeDescriptor *descriptor() const override;
    // "deform": refuses (-1) a source this node feeds; else takes its colour interface (or
    // none). Then the base's hook.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override;
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    void *objectPtr() override { return this; }

    OVTerminal *deformInput() const { return m_deformTerminal; }

private:
    void map(const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint,
        VAZevir::Point &outPoint, float (&outUv)[2]) const;

    LTNodes::NodeParameterContainer m_params;
    const Base3DGenerator *m_deformSource;
    int m_mode;
    OVTerminal *m_deformTerminal;
};

} // namespace LTOVNodes
