#pragma once

// The operator nodes of material graphs: nodes that combine the samples of their inputs. The mixes
// have no fixed kind: they work on scalars or on colours as their first link decides, and take
// per-input defaults while an input is unlinked. BaseMixNode holds what every mix shares (the
// negotiation of kinds, the defaults, the interface and preview choice and the "termflags" XML
// state); NodeWeightedMix adds the weight, NodeArithmeticMix combines by one of eight operations.
// NodeFractal sums or multiplies its input over octaves. The warps NodeMaterialTrans and
// NodeStretch answer their input's samples at mapped coordinates.
//
// Threads: sampling is const, takes no lock, allocates nothing and reads plain members and the
// sources resolved at link time, so render and preview threads call it at once; links,
// parameters and the XML state change on the thread that owns the graph.

#include "lton_descriptors.h"
#include "lton_generators.h"

#include "ltn_node.h"
#include "ltu_color.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>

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

// The signed power: -((-x)^e) for x < 0, else x^e (0^0 = 1).
float signedPower(float x, float e);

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
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    // "offset" active only while the mode is "Multifractal"; sends nothing.
    void paramChanged(VAZevir::Parameter *changed) override;
    void *objectPtr() override { return this; }

private:
    // The composition over the local copies p and uv, which they scale in place.
    float calcFractalSum(VAZevir::Point &p, float (&uv)[2]) const;
    float calcFractalMul(VAZevir::Point &p, float (&uv)[2]) const;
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
    // transform's body, which both samples inline.
    void map(const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint,
        VAZevir::Point &outPoint, float (&outUv)[2], VAZevir::Vector *outFootprint) const;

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
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override;
    // The factors from the scales.
    void paramChanged(VAZevir::Parameter *changed) override;
    void *objectPtr() override { return this; }

    const float *xyzFactor() const { return m_xyzFactor; }
    const float *uvFactor() const { return m_uvFactor; }

private:
    void map(const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint,
        VAZevir::Point &outPoint, float (&outUv)[2], VAZevir::Vector *outFootprint) const;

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

} // namespace LTOVNodes
