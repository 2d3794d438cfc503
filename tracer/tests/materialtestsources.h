#pragma once

// Small generator nodes for the material tests: a scalar source and a colour source whose
// samples the test chooses (a constant, or the coordinates of the point asked for), and which
// count the samples they gave. They link to the material's inputs through their terminal "out".

#include "lton_descriptors.h"
#include "lton_generators.h"
#include "lton_ovnode.h"

#include "ltn_node.h"
#include "ltu_color.h"
#include "ltu_vector.h"

#include <QString>
#include <QUuid>

#include <atomic>

namespace MaterialTest {

inline const LTOVNodes::OVNodeDescriptor &sourceType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.material.source"),
        QUuid(QStringLiteral("{5c5c5c5c-1111-2222-3333-444444444444}")),
        QStringLiteral("Test Source"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// What a source answers for a sample.
enum class SourceMode {
    Constant, // the value (scalar) or colour set by the test
    PointCoords, // colour: (x, y, z) of the point; scalar: x
    UvCoords, // colour: (u, v, 0); scalar: u
};

// A source node offering both sample kinds through its node interfaces (unless offersSamples is
// cleared); its output terminal carries the kinds given (2 scalar, 4 colour, plus 1 for several
// links).
class SourceNode : public LTOVNodes::OVNode,
                   public LTOVNodes::Base1DGenerator,
                   public LTOVNodes::Base3DGenerator
{
public:
    explicit SourceNode(unsigned outMask)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("source"), nullptr)
        , OVNode(0, QStringLiteral("source"), nullptr)
        , container(this, QStringLiteral("source"), QString())
    {
        addTerminal(QStringLiteral("out"), 0, outMask | 1u, VAZevir::HelpItem());
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &sourceType(); }
    const LTOVNodes::Base1DGenerator *toBase1DGenerator() const override
    {
        return offersSamples ? this : nullptr;
    }
    const LTOVNodes::Base3DGenerator *toBase3DGenerator() const override
    {
        return offersSamples ? this : nullptr;
    }

    float getSample(
        const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *) const override
    {
        ++samples;
        switch (mode) {
        case SourceMode::PointCoords:
            return p.x();
        case SourceMode::UvCoords:
            return uv[0];
        case SourceMode::Constant:
            break;
        }
        return value;
    }
    void getDerivatives(const VAZevir::Point &, const float (&)[2], float *out,
        const VAZevir::Vector *) const override
    {
        ++samples;
        out[0] = derivatives[0];
        out[1] = derivatives[1];
    }
    void getSample3(const VAZevir::Point &p, const float (&uv)[2], float *rgb,
        const VAZevir::Vector *) const override
    {
        ++samples;
        switch (mode) {
        case SourceMode::PointCoords:
            rgb[0] = p.x();
            rgb[1] = p.y();
            rgb[2] = p.z();
            return;
        case SourceMode::UvCoords:
            rgb[0] = uv[0];
            rgb[1] = uv[1];
            rgb[2] = 0.0f;
            return;
        case SourceMode::Constant:
            break;
        }
        rgb[0] = colour.r;
        rgb[1] = colour.g;
        rgb[2] = colour.b;
    }

    LTNodes::NodeParameterContainer container;
    // False: the node links like a source but offers no sample interface.
    bool offersSamples = true;
    SourceMode mode = SourceMode::Constant;
    float value = 0.0f;
    float derivatives[2] = {0.0f, 0.0f};
    VAZevir::Color colour {0.0f, 0.0f, 0.0f, 1.0f};
    mutable std::atomic<int> samples {0};
};

inline SourceNode *scalarSource(float value)
{
    auto *s = new SourceNode(LTOVNodes::TerminalScalar);
    s->value = value;
    return s;
}

inline SourceNode *colorSource(const VAZevir::Color &c)
{
    auto *s = new SourceNode(LTOVNodes::TerminalColor);
    s->colour = c;
    return s;
}

} // namespace MaterialTest
