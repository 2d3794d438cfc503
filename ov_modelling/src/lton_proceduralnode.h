#pragma once

// What the procedural node types (textures, height generators, the terrain) share: the saturating
// float-to-int truncation that every grid size and sample index goes through, the output terminals
// that forward samples to their node, and the rule by which a sample input takes its source.
//
// Every node of these types follows one frame: a static create(uid) as its descriptor's factory,
// descriptor() answering its static m_descriptor (the built-in record of its type), objectPtr(),
// its parameter container, and a change callback VAZevir::paramChangeCallback<Node> registered
// with the node as user data, which calls the node's paramChanged.

#include "lton_generators.h"

#include "ltu_vector.h"

#include <cmath>
#include <limits>

namespace VAZevir {
class Parameter;
} // namespace VAZevir

namespace LTOVNodes {

// value truncated toward zero, saturated to the int range; NaN gives 0. Far points and non-finite
// sizes thus give large but defined indices and counts, never the undefined float-to-int
// conversion of an out-of-range value.
inline int saturatingTruncate(float value)
{
    if (std::isnan(value))
        return 0;
    // 2147483520 is the largest float below 2^31.
    if (value >= 2147483520.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// A scalar output terminal of Node that answers Node's getSample for the same arguments; the tag
// names the output for the node and takes no part in sampling. Owned by the node, like every
// terminal; the node outlives it.
template<typename Node>
class ForwardingTerminal1D : public Terminal1D
{
public:
    ForwardingTerminal1D(Node *node, int tag, const QString &name, unsigned inFlags,
        unsigned outFlags, const VAZevir::HelpItem &help)
        : Terminal1D(node, name, inFlags, outFlags, help)
        , m_node(node)
        , m_tag(tag)
    { }

    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override
    {
        return m_node->getSample(p, uv, footprint);
    }
    int tag() const { return m_tag; }

private:
    Node *m_node;
    int m_tag;
};

// The colour form of ForwardingTerminal1D: answers Node's getSample3.
template<typename Node>
class ForwardingTerminal3D : public Terminal3D
{
public:
    ForwardingTerminal3D(Node *node, int tag, const QString &name, unsigned inFlags,
        unsigned outFlags, const VAZevir::HelpItem &help)
        : Terminal3D(node, name, inFlags, outFlags, help)
        , m_node(node)
        , m_tag(tag)
    { }

    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override
    {
        m_node->getSample3(p, uv, colour, footprint);
    }
    int tag() const { return m_tag; }

private:
    Node *m_node;
    int m_tag;
};

// The texture nodes whose outputs forward to them, and their terminal classes.
class NodeStone;
class NodePattern;
class NodeLaneMark;
using NodeStoneTerminal1D = ForwardingTerminal1D<NodeStone>;
using NodePatternTerminal1D = ForwardingTerminal1D<NodePattern>;
using NodeLaneMarkTerminal1D = ForwardingTerminal1D<NodeLaneMark>;
using NodeStoneTerminal3D = ForwardingTerminal3D<NodeStone>;
using NodePatternTerminal3D = ForwardingTerminal3D<NodePattern>;
using NodeLaneMarkTerminal3D = ForwardingTerminal3D<NodeLaneMark>;

// The connect rule of a sample input of consumer, linked to source (the far terminal): refused
// (-1, *input unchanged) when the link would close a sample loop (the render threads would recurse
// without end); otherwise *input becomes source's scalar (colour) interface, or its host's, or
// null, and fallback (the parameter that stands in while nothing is linked, may be null) is made
// inactive when an interface was found. 0.
int connectSampleInput(const LTNodes::Node *consumer, const Base1DGenerator **input,
    const LTNodes::Terminal *source, VAZevir::Parameter *fallback);
int connectSampleInput(const LTNodes::Node *consumer, const Base3DGenerator **input,
    const LTNodes::Terminal *source, VAZevir::Parameter *fallback);
// The reverse when the link goes: *input becomes null and fallback (may be null) active again.
void disconnectSampleInput(const Base1DGenerator **input, VAZevir::Parameter *fallback);
void disconnectSampleInput(const Base3DGenerator **input, VAZevir::Parameter *fallback);

} // namespace LTOVNodes
