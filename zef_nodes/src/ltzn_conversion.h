#pragma once

// Grey and colour conversion and the two-colour threshold: a grey signal placed as one channel of
// the RGB, HSV or CMYK model, one such channel extracted from a colour, and a colour picture
// reduced to a low and a high colour by the plain mean of its channels, with a soft border.

#include "ltzn_node.h"

#include "ltn_node.h"
#include "ltu_params.h"

#include <QRgb>

#include <atomic>

namespace LTZEFNodes {

// The channels both converters offer, by list id.
enum ConversionChannel {
    ChannelRed,
    ChannelGreen,
    ChannelBlue,
    ChannelHue,
    ChannelSaturation,
    ChannelValue,
    ChannelCyan,
    ChannelMagenta,
    ChannelYellow,
    ChannelBlack,
};

// The colour that has value in channel and zero in every other component, alpha 0; hue values
// are hue bytes when divideHue (hueFromByte), whole degrees otherwise. 0 for a channel
// outside the list.
QRgb placeChannel(int channel, int value, bool divideHue);

// Grey input "in" (transparent black without one), colour output "rgb" (several links): the
// input as the chosen channel ("input") of a colour. Samplers are const and lock-free.
class NodeConvert1Dto3D : public ZEFNode, public Base3DGenerator
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeConvert1Dto3D(int uid);
    ~NodeConvert1Dto3D() override;

    QRgb getSample3(const QPoint &position) const override;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    const Base3DGenerator *toBase3DGenerator() const override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

private:
    LTNodes::NodeParameterContainer m_container;
    const Base1DGenerator *m_input;
    int m_channel;
};

// Colour input "rgb", grey output "out" (several links): the chosen channel ("output") of the
// input, 0 without one. Its colour face places that value back by the same channel (a hue value
// taken as degrees), so consumers that take either kind get a colour.
class NodeConvert3Dto1D : public ZEFNode, public Base1DGenerator, public Base3DGenerator
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeConvert3Dto1D(int uid);
    ~NodeConvert3Dto1D() override;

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
    const Base3DGenerator *m_input;
    int m_channel;
};

// Colour input "source" (mid grey without one), grey inputs "threshold" and "smooth" (percent as
// grey bytes), colour inputs "low" and "high"; each of the last four stands for the parameter of
// the same name, which is greyed out while it is linked. Output "out" (bits 7) with colour samples
// only: below the threshold the low colour, above it the high one, blended over a border of the
// smoothness's width.
class NodeThreshold : public Base3DGeneratorNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeThreshold(int uid);
    ~NodeThreshold() override;

    QRgb getSample3(const QPoint &position) const override;
    // The prepared blends by runs of the source's row; anything linked pixel by pixel.
    void getRow3(int x, int y, int n, QRgb *out) const override;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // The blend between low and high for the source's brightness at point, smooth and threshold
    // in percent; opaque.
    QRgb applySmooth(const QPoint &point, int smooth, int threshold, QRgb low, QRgb high) const;
    // Keep the 8-bit forms of the two colours that the samplers read (a pass start renews them
    // too, after changes made without notice). 0.
    void paramChanged(VAZevir::Parameter *parameter) override;
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    // The blend weight of high (0..1) for a brightness, smooth and threshold in percent.
    static double smoothWeight(int brightness, int smooth, int threshold);
    // Each channel of low and high mixed as (high − low) × weight + low, truncated, as its low
    // byte; opaque.
    static QRgb blend(double weight, QRgb low, QRgb high);

    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

private:
    void buildWeights();

    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_source;
    const Base1DGenerator *m_thresholdGen;
    const Base1DGenerator *m_smoothGen;
    const Base3DGenerator *m_lowGen;
    const Base3DGenerator *m_highGen;
    int m_threshold;
    int m_smooth;
    VAZevir::Color m_low;
    VAZevir::Color m_high;
    // The two colours encoded to 8 bits, renewed at every parameter change (the encoding is three
    // powers a colour, too slow to repeat at every pixel).
    std::atomic<QRgb> m_lowRgb;
    std::atomic<QRgb> m_highRgb;
    // The weights of every brightness for the threshold and smoothness of the last pass start
    // (or construction): a pixel with those two values looks its weight up. Written only before
    // the samplers run.
    int m_weightsThreshold;
    int m_weightsSmooth;
    double m_weights[256];
    // The blends of the two colours of the last pass start (or construction) for every sum of a
    // source sample's three channels (0..765), at the weights above: a pixel with those colours
    // looks its result up. Written only before the samplers run.
    QRgb m_blendLow;
    QRgb m_blendHigh;
    QRgb m_blends[766];
};

} // namespace LTZEFNodes
