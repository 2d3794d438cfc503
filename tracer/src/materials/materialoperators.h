#pragma once

// The operator nodes of material graphs: nodes that combine the samples of their inputs. The mixes
// have no fixed kind: they work on scalars or on colours as their first link decides, and take
// per-input defaults while an input is unlinked. BaseMixNode holds what every mix shares (the
// negotiation of kinds, the defaults, the interface and preview choice and the "termflags" XML
// state); NodeWeightedMix adds the weight.
//
// Threads: sampling is const, takes no lock, allocates nothing and reads plain members and the
// sources resolved at link time, so render and preview threads call it at once; links,
// parameters and the XML state change on the thread that owns the graph.

#include "lton_descriptors.h"
#include "lton_generators.h"

#include "ltn_node.h"
#include "ltu_color.h"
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

} // namespace LTOVNodes
