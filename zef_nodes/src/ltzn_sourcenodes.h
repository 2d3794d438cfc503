#pragma once

// Source nodes of the image-effect graph: the node that reads the picture being filtered.

#include "ltzn_node.h"

QT_BEGIN_NAMESPACE
class QImage;
QT_END_NAMESPACE

namespace LTZEFNodes {

// The source node "orgimage": the picture given to the graph's setUp (borrowed), or, inside a
// sub-graph, what is linked to the sub-graph's "rgbIn" and "alphaIn" (borrowed interfaces). Outputs
// "rgb" (bits 5) and "alpha" (bits 3). Static: it survives clearing the graph without force.
// Samples are read through the picture's constant scan lines, so concurrent readers never detach
// it; positions outside the picture read its nearest edge pixel.
class NodeOriginalImage : public ZEFNode, public Base1DGenerator, public Base3DGenerator
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeOriginalImage(int uid);
    ~NodeOriginalImage() override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;
    bool isStatic() const override { return true; }

    // A picture of 32 bits a pixel, or null (another format reads as none).
    void setOriginalImage(const QImage *picture);
    const QImage *originalImage() const { return m_originalImage; }
    void setRgbSource(const Base3DGenerator *source) { m_rgbSource = source; }
    const Base3DGenerator *rgbSource() const { return m_rgbSource; }
    void setAlphaSource(const Base1DGenerator *source) { m_alphaSource = source; }
    const Base1DGenerator *alphaSource() const { return m_alphaSource; }

    // The colour source's sample; else the neutral colour without a picture; else the pixel with
    // its alpha cleared.
    QRgb getSample3(const QPoint &position) const override;
    // The alpha source's sample; else 255 without a picture or for one without alpha; else the
    // pixel's alpha.
    unsigned char getSample(const QPoint &position) const override;
    // -1 with a warning when there is neither a picture nor a colour source.
    int onFilterStart(VAZevir::StatusObserver *observer) override;

    const Base1DGenerator *toBase1DGenerator() const override;
    const Base3DGenerator *toBase3DGenerator() const override;
    const Base3DGenerator *rgbGenerator() const override;
    const Base1DGenerator *grayscaleGenerator() const override;
    const Base1DGenerator *alphaGenerator() const override;

private:
    QRgb pixel(const QPoint &position) const;

    LTNodes::NodeParameterContainer m_container;
    const QImage *m_originalImage;
    const Base3DGenerator *m_rgbSource;
    const Base1DGenerator *m_alphaSource;
};

} // namespace LTZEFNodes
