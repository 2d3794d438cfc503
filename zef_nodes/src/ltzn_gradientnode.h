#pragma once

// What the three- and five-colour gradient nodes share: N colour stops (N = 3 or 5), each with a
// colour and a place 0..100 set by parameters or fed per pixel through inputs, laid along x or y
// ("Rotate" 0 and 90; 180 and 270 hand the places to the colours in reverse order), repeated
// "Repeat" times over the picture or over a square tile ("Proportional"). The nodes need no input
// picture, only the size of the graph's source picture, recorded at each pass start.

#include "ltzn_node.h"

#include "ltn_node.h"
#include "ltu_color.h"
#include "ltu_params.h"

namespace LTZEFNodes {

// The gradient of N stops. The sample functions run on every filter thread at once: they read
// the fields, sample the linked inputs at the pixel and build their gradient as a local value,
// without a lock.
class GradientNode : public ZEFNode, public Base1DGenerator, public Base3DGenerator
{
public:
    static constexpr int MaxStops = 5;

    // The stops' default colours as linear-light values, channels 255 or 0 (encoded, they clamp
    // to pure colours).
    GradientNode(int uid, const LTNodes::NodeDescriptor &descriptor, int stops,
        const VAZevir::Color *defaultColors, const QString &helpBody);
    ~GradientNode() override;

    // The gradient at position, opaque; 0 while the recorded picture size is empty, and where a
    // tile would be narrower than a pixel ("Repeat" above the dimension it divides).
    QRgb gradientAtPoint(const QPoint &position) const;
    // gradientAtPoint with alpha 0.
    QRgb getSample3(const QPoint &position) const override;
    // 0 everywhere.
    unsigned char getSample(const QPoint &position) const override;
    // Records the graph's source picture size; 0.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    // Binds the stop's input by its name; every stop's parameter is inactive while its input has
    // a source.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    const Base1DGenerator *toBase1DGenerator() const override { return this; }
    const Base3DGenerator *toBase3DGenerator() const override { return this; }
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

private:
    LTNodes::NodeParameterContainer m_container;
    const int m_stops;
    const Base3DGenerator *m_colorInputs[MaxStops];
    const Base1DGenerator *m_positionInputs[MaxStops];
    VAZevir::Color m_colors[MaxStops];
    int m_positions[MaxStops];
    int m_rotate;
    int m_repeat;
    int m_width;
    int m_height;
    int m_proportional;
    // The colour parameters, then the position parameters.
    VAZevir::Parameter *m_params[2 * MaxStops];
};

} // namespace LTZEFNodes
