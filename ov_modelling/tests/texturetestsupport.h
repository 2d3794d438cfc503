#pragma once

// What the tests of the pattern, road and lane-mark textures share: a colour source node of one
// colour everywhere, to link into their colour inputs.

#include "lton_descriptors.h"
#include "lton_generators.h"
#include "lton_ovnode.h"

#include "ltn_node.h"
#include "ltn_nodepublisher.h"

#include <QString>
#include <QUuid>

namespace TextureTest {

inline const LTOVNodes::OVNodeDescriptor &colourSourceType()
{
    static const LTOVNodes::OVNodeDescriptor type(QStringLiteral("test.coloursource"),
        QUuid(QStringLiteral("{7c7c7c7c-5555-6666-7777-888888888888}")),
        QStringLiteral("Colour Source"), QString(), nullptr, nullptr, nullptr);
    return type;
}

// A colour source with the output "out" (masks 0/5) that writes (r, g, b) everywhere.
class ColourSource : public LTOVNodes::OVNode, public LTOVNodes::Base3DGenerator
{
public:
    ColourSource(float r, float g, float b)
        : LTNodes::NodePublisher(this)
        , LTNodes::Node(0, QStringLiteral("colour"), nullptr)
        , LTOVNodes::OVNode(0, QStringLiteral("colour"), nullptr)
        , container(this, QStringLiteral("test.coloursource"), QString())
        , rgb {r, g, b}
    {
        addTerminal(QStringLiteral("out"), 0, 5, VAZevir::HelpItem());
    }

    VAZevir::IParameterContainer *paramContainer() override { return &container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &container; }
    void *objectPtr() override { return this; }
    const LTOVNodes::OVNodeDescriptor *descriptor() const override { return &colourSourceType(); }
    const LTOVNodes::Base3DGenerator *toBase3DGenerator() const override { return this; }
    void getSample3(const VAZevir::Point &, const float (&)[2], float *colour,
        const VAZevir::Vector *) const override
    {
        colour[0] = rgb[0];
        colour[1] = rgb[1];
        colour[2] = rgb[2];
    }

    LTNodes::NodeParameterContainer container;
    float rgb[3];
};

} // namespace TextureTest
