#pragma once

// The HSY adjustment node: colours shifted in hue, saturation and luma of the HSY model, and an
// alpha offset on a separate grey path.

#include "ltzn_node.h"

#include "ltn_node.h"
#include "ltu_params.h"

#include <QRgb>

namespace LTZEFNodes {

// Colour input "rgb" (mid grey without one), grey input "alpha", colour output "out rgb" and grey
// output "out alpha", each output keeping one link. Colour: the source's HSY hue (whole degrees),
// saturation and luma plus the shifts (the hue shift in degrees over 360), each clamped to 0..1
// (the hue is clamped, never wrapped), and back to RGB. Grey: the alpha sample plus the alpha
// offset, clamped to 0..255; 128 without an alpha source. The sources are borrowed from nodes of
// the same graph; samplers are const and lock-free, on every filter thread, and read the shift
// members on every sample.
class NodeHSY : public ZEFNode, public Base1DGenerator, public Base3DGenerator
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeHSY(int uid);
    ~NodeHSY() override;

    unsigned char getSample(const QPoint &position) const override;
    QRgb getSample3(const QPoint &position) const override;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    const Base1DGenerator *toBase1DGenerator() const override { return this; }
    const Base3DGenerator *toBase3DGenerator() const override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

private:
    LTNodes::NodeParameterContainer m_container;
    const Base1DGenerator *m_alphaGen;
    const Base3DGenerator *m_rgbGen;
    int m_hue;
    float m_saturation;
    float m_brightness;
    int m_alpha;
};

} // namespace LTZEFNodes
