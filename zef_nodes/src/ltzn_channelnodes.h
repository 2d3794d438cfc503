#pragma once

// Colours taken apart into grey channels and put together again in the HSV, CMYK and HSY models.
// A split node has the colour input "rgb" and one output per channel; each output is a terminal
// that is itself a grey generator and pulls (and converts) the whole upstream colour for its own
// channel. A join node has one grey input per channel and the colour output "rgb", which keeps one
// link. Hue travels as a byte: degrees × HueScale, rounded and clamped to 0..255, and back
// divided by it, rounded and clamped to 0..359.
//
// None of the nodes has parameters. Sources are borrowed from nodes of the same graph; the
// samplers are const and lock-free, called from every filter thread at once.

#include "ltzn_node.h"

#include "ltn_node.h"
#include "ltu_params.h"

#include <QRgb>

namespace LTZEFNodes {

// Degrees to a hue byte and back, in single precision (not 255 / 359).
constexpr float HueScale = 0.71031f;

// A hue in degrees as a byte: qRound(degrees × HueScale) clamped to 0..255.
unsigned char hueToByte(int degrees);
// A hue byte as degrees: qRound(byte / HueScale) clamped to 0..359.
int hueFromByte(int value);

class NodeSplitRGBtoHSV;
class NodeSplitRGBtoCMYK;
class NodeSplitHSY;

// Channel 0 "h" (QColor's hue as a byte, 0 for greys), 1 "s", 2 "v" of the host's colour source;
// 0 while the host has none.
class NodeSplitRGBtoHSVTerminal1D : public Terminal1D
{
public:
    NodeSplitRGBtoHSVTerminal1D(NodeSplitRGBtoHSV *host, const QString &name, unsigned inBits,
        unsigned outBits, const VAZevir::HelpItem &help, int channel);
    unsigned char getSample(const QPoint &position) const override;

private:
    NodeSplitRGBtoHSV *m_split;
    int m_channel;
};

// Channel 0 "c", 1 "m", 2 "y", 3 "k" of QColor's CMYK form of the host's colour source; 0 while
// the host has none.
class NodeSplitRGBtoCMYKTerminal1D : public Terminal1D
{
public:
    NodeSplitRGBtoCMYKTerminal1D(NodeSplitRGBtoCMYK *host, const QString &name, unsigned inBits,
        unsigned outBits, const VAZevir::HelpItem &help, int channel);
    unsigned char getSample(const QPoint &position) const override;

private:
    NodeSplitRGBtoCMYK *m_split;
    int m_channel;
};

// Channel 0 "h" (the HSY hue in whole degrees, as a byte), 1 "s", 2 "y" (the luma) of the host's
// colour source; 0 while the host has none.
class NodeSplitHSYTerminal1D : public Terminal1D
{
public:
    NodeSplitHSYTerminal1D(NodeSplitHSY *host, const QString &name, unsigned inBits,
        unsigned outBits, const VAZevir::HelpItem &help, int channel);
    unsigned char getSample(const QPoint &position) const override;

private:
    NodeSplitHSY *m_split;
    int m_channel;
};

// What the three splits share: the colour input "rgb" (its source kept for the channel
// terminals), grey outputs named after the channels, the empty "basic" list and the help.
class ChannelSplitNode : public Base1DGeneratorNode
{
public:
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }

    const Base3DGenerator *rgbSource() const { return m_rgbGen; }

protected:
    ChannelSplitNode(int uid, const LTNodes::NodeDescriptor &descriptor);

    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_rgbGen = nullptr;
};

// "rgb" as "h", "s", "v". The node's own grey sample (its preview) is the HSV value.
class NodeSplitRGBtoHSV : public ChannelSplitNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeSplitRGBtoHSV(int uid);
    ~NodeSplitRGBtoHSV() override;

    unsigned char getSample(const QPoint &position) const override;
    const LTNodes::NodeDescriptor *descriptor() const override;
    void *objectPtr() override { return this; }
};

// "rgb" as "c", "m", "y", "k". The node's own grey sample (its preview) is the red channel.
class NodeSplitRGBtoCMYK : public ChannelSplitNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeSplitRGBtoCMYK(int uid);
    ~NodeSplitRGBtoCMYK() override;

    unsigned char getSample(const QPoint &position) const override;
    const LTNodes::NodeDescriptor *descriptor() const override;
    void *objectPtr() override { return this; }
};

// "rgb" as "h", "s", "y" of the HSY model (type id "operator.splitHSV", as stored graphs name it).
// The node's own grey sample (its preview) is the HSV value, not the luma.
class NodeSplitHSY : public ChannelSplitNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeSplitHSY(int uid);
    ~NodeSplitHSY() override;

    unsigned char getSample(const QPoint &position) const override;
    const LTNodes::NodeDescriptor *descriptor() const override;
    void *objectPtr() override { return this; }
};

// What the three joins share: grey inputs named after the channels (each 0 while unlinked), the
// colour output "rgb" (one link), an empty "basic" list; the colour is the subclass's.
class ChannelJoinNode : public ZEFNode, public Base3DGenerator
{
public:
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    const Base1DGenerator *toBase1DGenerator() const override { return nullptr; }
    const Base3DGenerator *toBase3DGenerator() const override { return this; }
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }

protected:
    static constexpr int MaxChannels = 4;

    // Builds the terminals, the list and the help of a join with count channels.
    ChannelJoinNode(int uid, const LTNodes::NodeDescriptor &descriptor,
        const char *const *channelNames, int count, const QString &helpBody);
    // The channel samples in input order, 0 for an unlinked input.
    void channels(const QPoint &position, int *out) const;

    LTNodes::NodeParameterContainer m_container;

private:
    const char *const *m_names;
    int m_count;
    const Base1DGenerator *m_channelGen[MaxChannels];
};

// "h", "s", "v" as QColor::fromHsv (an unlinked hue is 0 degrees); black with nothing linked.
class NodeJoinHSVtoRGB : public ChannelJoinNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeJoinHSVtoRGB(int uid);
    ~NodeJoinHSVtoRGB() override;

    QRgb getSample3(const QPoint &position) const override;
    const LTNodes::NodeDescriptor *descriptor() const override;
    void *objectPtr() override { return this; }
};

// "c", "m", "y", "k" as QColor::fromCmyk; white with nothing linked (no ink).
class NodeJoinCMYKtoRGB : public ChannelJoinNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeJoinCMYKtoRGB(int uid);
    ~NodeJoinCMYKtoRGB() override;

    QRgb getSample3(const QPoint &position) const override;
    const LTNodes::NodeDescriptor *descriptor() const override;
    void *objectPtr() override { return this; }
};

// "h", "s", "y" as HSYColor::fromHSYint (an unlinked hue is 0 degrees); black with nothing linked.
class NodeJoinHSY : public ChannelJoinNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeJoinHSY(int uid);
    ~NodeJoinHSY() override;

    QRgb getSample3(const QPoint &position) const override;
    const LTNodes::NodeDescriptor *descriptor() const override;
    void *objectPtr() override { return this; }
};

} // namespace LTZEFNodes
