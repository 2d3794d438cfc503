#pragma once

// The blend node: a foreground laid over a background in one of nineteen modes with an opacity,
// pixel by pixel. Each of the three comes from its input or, unconnected, from its parameter
// ("Foreground", "Background", "Opacity"), which is inactive while the input is linked.

#include "ltzn_node.h"

#include "ltn_node.h"
#include "ltu_color.h"
#include "ltu_params.h"

namespace LTZEFNodes {

// Colour samples only (its grey interface is null). A pure pull node: every sample asks the
// sources for the same pixel and keeps its intermediates in locals, on every filter thread at
// once, without a lock. The sources are borrowed from nodes of the same graph.
class NodeBlend : public ZEFNode, public Base3DGenerator
{
public:
    // The mode ids of the "mode" list; the graph's final blend uses the same ids.
    enum Mode {
        Normal = 0,
        Darken,
        Multiply,
        ColorBurn,
        LinearBurn,
        Lighten,
        Screen,
        ColorDodge,
        LinearDodge,
        Overlay,
        SoftLight,
        HardLight,
        VividLight,
        LinearLight,
        Difference,
        Hue,
        Saturation,
        Color,
        Luminosity,
        ModeCount
    };

    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeBlend(int uid);
    ~NodeBlend() override;

    // The mode's colour of background and foreground mixed with the background by the opacity,
    // alpha 0; an id outside the list blends as Normal.
    QRgb getSample3(const QPoint &position) const override;
    // Binds the source behind a "foreground", "background" or "opacity" link and makes its
    // parameter inactive (also when no source was found behind the link).
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Drops the source; its parameter is active again.
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    const Base1DGenerator *toBase1DGenerator() const override { return nullptr; }
    const Base3DGenerator *toBase3DGenerator() const override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

private:
    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_foregroundGen;
    const Base3DGenerator *m_backgroundGen;
    const Base1DGenerator *m_opacityGen;
    VAZevir::Color m_backgroundColor;
    VAZevir::Color m_foregroundColor;
    int m_opacity;
    int m_mode;
    VAZevir::Parameter *m_foregroundParam;
    VAZevir::Parameter *m_backgroundParam;
    VAZevir::Parameter *m_opacityParam;
};

} // namespace LTZEFNodes
