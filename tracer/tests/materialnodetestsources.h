#pragma once

// Source and consumer nodes for the material node tests, added to a root graph after
// registerTracerTypes(): sources that offer exactly the kinds a test asks for (scalar only,
// colour only, both, or a channel output that is itself a scalar source) with samples the test
// sets, and consumers whose one input takes the kinds a test asks for. Each records the footprint
// it was last asked with, so tests see what a node hands on.

#include "lton_descriptors.h"
#include "lton_generators.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"

#include "ltn_node.h"
#include "ltn_terminal.h"
#include "ltu_vector.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <vector>

namespace MaterialNodeTest {

inline const LTOVNodes::OVNodeDescriptor &testType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.material.node"),
        QUuid(QStringLiteral("{6d6d6d6d-1111-2222-3333-444444444444}")), QStringLiteral("Test"),
        QString(), nullptr, nullptr, nullptr);
    return type;
}

// A node of the tests: a container, no parameters.
class TestNodeBase : public LTOVNodes::OVNode
{
public:
    TestNodeBase()
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
        , OVNode(0, QString(), nullptr)
        , container(this, QStringLiteral("test"), QString())
    { }
    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &testType(); }

    LTNodes::NodeParameterContainer container;
};

// What a source offers; Nothing links like a source (output mask 7) but has no interface.
enum class Offers { Scalar, Colour, Both, Channel, Nothing };

// A channel output: the terminal answers the scalar itself.
class ChannelOutput : public LTOVNodes::Terminal1D
{
public:
    explicit ChannelOutput(LTOVNodes::OVNode *host)
        : Terminal1D(host, QStringLiteral("r"), 0, 3, VAZevir::HelpItem())
    { }
    float getSample(
        const VAZevir::Point &, const float (&)[2], const VAZevir::Vector *footprint) const override
    {
        lastFootprint = footprint;
        return value;
    }
    float value = 0.0f;
    mutable const VAZevir::Vector *lastFootprint = nullptr;
};

// A source with one output: "out" (masks 3, 5 or 7 by what it offers) or, for Channel, the
// channel terminal "r" (mask 3) while the node itself offers nothing.
class TestSource : public TestNodeBase,
                   public LTOVNodes::Base1DGenerator,
                   public LTOVNodes::Base3DGenerator
{
public:
    explicit TestSource(Offers what)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
        , offers(what)
    {
        if (what == Offers::Channel) {
            channel = new ChannelOutput(this);
            LTNodes::Node::addTerminal(channel);
        } else {
            const unsigned mask = what == Offers::Scalar ? 3u : what == Offers::Colour ? 5u : 7u;
            addTerminal(QStringLiteral("out"), 0, mask, VAZevir::HelpItem());
        }
    }
    const LTOVNodes::Base1DGenerator *toBase1DGenerator() const override
    {
        return offers == Offers::Scalar || offers == Offers::Both ? this : nullptr;
    }
    const LTOVNodes::Base3DGenerator *toBase3DGenerator() const override
    {
        return offers == Offers::Colour || offers == Offers::Both ? this : nullptr;
    }
    float getSample(
        const VAZevir::Point &, const float (&)[2], const VAZevir::Vector *footprint) const override
    {
        lastFootprint = footprint;
        return value;
    }
    void getSample3(const VAZevir::Point &, const float (&)[2], float *colour,
        const VAZevir::Vector *footprint) const override
    {
        lastFootprint = footprint;
        colour[0] = rgb[0];
        colour[1] = rgb[1];
        colour[2] = rgb[2];
    }
    LTNodes::Terminal *output() const { return terminal(0); }

    Offers offers;
    float value = 0.0f;
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    ChannelOutput *channel = nullptr;
    mutable const VAZevir::Vector *lastFootprint = nullptr;
};

// Where a source was asked: the point, the texture coordinates and the footprint (its address
// and, when not null, its two vectors).
struct SampleCall
{
    VAZevir::Point point;
    float uv[2];
    const VAZevir::Vector *footprint;
    VAZevir::Vector vectors[2];
};

// A source whose samples are a function of where it is asked (the same value in red, green and
// blue, plus the channel index x colourStep), recording every call in order. For one thread.
class RecordingSource : public TestSource
{
public:
    using Field = std::function<float(const VAZevir::Point &, const float (&)[2])>;

    RecordingSource(Offers what, Field f)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
        , TestSource(what)
        , field(std::move(f))
    { }
    float getSample(const VAZevir::Point &p, const float (&uv)[2],
        const VAZevir::Vector *footprint) const override
    {
        record(p, uv, footprint);
        return field(p, uv);
    }
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *colour,
        const VAZevir::Vector *footprint) const override
    {
        record(p, uv, footprint);
        const float s = field(p, uv);
        for (int i = 0; i < 3; ++i)
            colour[i] = s + float(i) * colourStep;
    }

    Field field;
    float colourStep = 0.0f;
    mutable std::vector<SampleCall> calls;

private:
    void record(
        const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
    {
        SampleCall call {p, {uv[0], uv[1]}, footprint, {}};
        if (footprint) {
            call.vectors[0] = footprint[0];
            call.vectors[1] = footprint[1];
        }
        calls.push_back(call);
    }
};

// A consumer with one input "in" of the given mask (2 scalar only, 4 colour only, 6 either)
// and, for chains, no output.
class TestConsumer : public TestNodeBase
{
public:
    explicit TestConsumer(unsigned mask)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QString(), nullptr)
    {
        addTerminal(QStringLiteral("in"), mask, 0, VAZevir::HelpItem());
    }
    LTNodes::Terminal *input() const { return terminal(0); }
};

// Adds node to root under a new uid and answers it as its own type.
template<typename T>
T *adopt(LTOVNodes::OVNodeGraph &root, T *node)
{
    static_cast<LTNodes::NodeGraph &>(root).addNode(node, -1);
    return node;
}

} // namespace MaterialNodeTest
