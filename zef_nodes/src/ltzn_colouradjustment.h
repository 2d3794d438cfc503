#pragma once

// The colour adjustment nodes: inversion, RGBA and HSV offsets, and levels (black point, white
// point and gamma). Each is a pure pull node: a sample asks the linked sources for the same pixel
// and keeps its intermediates in locals. Levels alone prepares something, a 256-entry table built
// from its parameters at every filter start.

#include "ltzn_node.h"
#include "ltzn_pixelhelpers.h"

#include "ltn_node.h"
#include "ltu_params.h"

#include <QRgb>

#include <vector>

namespace LTZEFNodes {

// The three channels of colour through the table (alpha 255).
QRgb correctionLUT(QRgb colour, const GammaLUT &lut);
// Each channel of colour raised to the exponent of gamma (clamped to −100..100: 100 / (100 − |g|)
// below 0, 5 / (g + 5) above, 1 at 0) in the unit scale, through QColor (alpha 255).
QRgb gammaCorrection(QRgb colour, int gamma);

// A colour in HSV as whole numbers: hue 0..359 (−1 for a grey), saturation and value 0..255.
struct HsvColour
{
    int hue;
    int saturation;
    int value;
};
// The HSV of colour (its alpha byte ignored), equal to QColor(colour).toHsv()'s hue(),
// saturation() and value() for every colour: the same double-precision steps from the 16-bit
// channels, without QColor's per-call overhead.
HsvColour hsvOfRgb(QRgb colour);
// The colour of hue (0..359), saturation and value (0..255) with alpha 0, equal to QColor's
// setHsv(hue, saturation, value, 0) followed by rgba() for every such triple.
QRgb rgbOfHsv(int hue, int saturation, int value);
// The colour (its alpha byte ignored) with its HSV value times factor, limited to 0..1, opaque:
// equal to QColor(colour).toHsv(), setHsvF(hueF(), saturationF(), v, 1.0) with v the limited
// product of valueF() and factor, then rgba(), for every colour and factor. QColor's hue in
// hundredths of a degree and its 16-bit saturation and value are kept throughout.
QRgb scaledHsvValue(QRgb colour, double factor);

// scaledHsvValue with one factor over runs of colours, for the passes, optionally after a table of
// levels for each channel. In exact arithmetic the round trip scales each channel c of a colour
// whose largest channel is H by one number: the largest becomes the scaled value, the smallest
// follows from H and itself alone (the 16-bit saturation), and the middle one would be c / H of the
// scaled value, but QColor's 16-bit saturation and hue in hundredths of a degree move that share by
// up to 8.96e-5 (the largest over every colour). So each channel is looked up in a table made for
// the factor (and the levels) by H and its own value, which holds its level as the smallest and as
// another channel; a middle channel whose level within that margin around c / H is not one level
// (an exact half level, as 0.9 gives every tenth middle value) marks its colour, and the marked
// colours of a run go through the steps of scaledHsvValue afterwards.
class HsvValueScale
{
public:
    // levels: 256 entries, non-decreasing (as a contrast table is), that replace each channel
    // first; null for none.
    explicit HsvValueScale(double factor, const unsigned char *levels = nullptr);
    // Whether the scale was made for this factor and these levels.
    bool madeFor(double factor, const unsigned char *levels) const;
    // colours[i] becomes scaledHsvValue of colours[i] (each channel through the levels) with
    // alpha 0, for i below n.
    void apply(QRgb *colours, int n) const;

private:
    // scaledHsvValue for every colour (the levels already applied) by its steps, stage by stage
    // over the run.
    void applyStepByStep(QRgb *colours, int n) const;

    double m_factor;
    unsigned char m_channelLevels[256];
    // For each level, the largest level the levels give the same entry: a channel up to the one of
    // the smallest channel is the smallest once the levels are applied.
    unsigned char m_lastOfSameLevel[256];
    // By largest channel: the unit value after scaling (as the 16-bit value over 0xffff), that
    // value as an 8-bit channel, and the grey a grey colour becomes.
    double m_unitValue[256];
    unsigned char m_level[256];
    unsigned char m_grey[256];
    // [smallest][largest][channel] (2 × 256 × 256 entries, before the levels): the channel's
    // level as another channel (or a mark), and as the smallest channel.
    std::vector<unsigned short> m_entries;
};

// The negative: colour input "inRgb" and grey input "in", colour output "outRgb" and grey output
// "out" (several links each). Grey: 255 − the grey input, 128 without one. Colour: the inverted
// colour input; without one the grey answer in all three channels. No parameters. The sources
// are borrowed from nodes of the same graph; samplers are lock-free, on every filter thread.
class NodeInversion : public ZEFNode, public Base1DGenerator, public Base3DGenerator
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeInversion(int uid);
    ~NodeInversion() override;

    unsigned char getSample(const QPoint &position) const override;
    QRgb getSample3(const QPoint &position) const override;
    // The same by runs of the input's row.
    void getRow(int x, int y, int n, unsigned char *out) const override;
    void getRow3(int x, int y, int n, QRgb *out) const override;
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
    const Base3DGenerator *m_rgbGen;
    const Base1DGenerator *m_grayGen;
};

// Offsets per channel: colour input "rgb" (black without one), grey input "alpha", colour output
// "out rgb" and grey output "out alpha", each output keeping one link. Colour: each channel plus
// its offset, clamped to 0..255. Grey: the alpha sample plus the alpha offset, clamped; 255
// without an alpha source (the offset is not applied). Threading as NodeInversion.
class NodeRGBA : public ZEFNode, public Base1DGenerator, public Base3DGenerator
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeRGBA(int uid);
    ~NodeRGBA() override;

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
    const Base3DGenerator *m_rgbGen;
    const Base1DGenerator *m_alphaGen;
    int m_red;
    int m_green;
    int m_blue;
    int m_alpha;
};

// Shifts in QColor's HSV model: colour input "rgb" (mid grey without one), grey input "alpha",
// colour output "out rgb" and grey output "out alpha" (several links each). Hue, saturation and
// value plus their offsets, each clamped (the hue to 0..359, never wrapped; a grey reads hue −1).
// Grey: the alpha sample plus the alpha offset, clamped; 128 without an alpha source. Threading as
// NodeInversion.
class NodeHSV : public ZEFNode, public Base1DGenerator, public Base3DGenerator
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeHSV(int uid);
    ~NodeHSV() override;

    unsigned char getSample(const QPoint &position) const override;
    QRgb getSample3(const QPoint &position) const override;
    // The same by runs of the input's row.
    void getRow3(int x, int y, int n, QRgb *out) const override;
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
    const Base3DGenerator *m_rgbGen;
    const Base1DGenerator *m_alphaGen;
    int m_hue;
    int m_saturation;
    int m_value;
    int m_alpha;
};

// Levels: the colour input "source" (mid grey without one) stretched from the black level to the
// white level onto 0..255, then gamma corrected. The grey inputs "black point", "white point" and
// "gamma" replace their parameters while linked (which are then inactive). Without any of them the
// node reads the table of the last filter start (built from the starting parameters at
// construction, so a sample before any pass is the identity); with one it computes every pixel
// from the live values. Editing one level past the other moves the other one step beyond it.
// Colour samples only. Threading as NodeInversion; the table is written only on the pass's
// thread before the rows are sampled.
class NodeLevels : public Base3DGeneratorNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeLevels(int uid);
    ~NodeLevels() override;

    QRgb getSample3(const QPoint &position) const override;
    // The table path by runs of the source's row; the per-pixel path pixel by pixel.
    void getRow3(int x, int y, int n, QRgb *out) const override;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Rebuilds the table from the current levels and gamma; 0.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    // Keeps black below white after an edit of either; null (after loading) changes nothing.
    void paramChanged(VAZevir::Parameter *parameter) override;

    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

    const GammaLUT &table() const { return m_table; }

private:
    void rebuildTable();
    // The per-pixel path: the source's colour at position through the levels and gamma of the
    // linked inputs.
    QRgb correctedSample(const QPoint &position) const;
    // After a link change: the source the table path reads, null when there is no source or a
    // level or the gamma is linked (the per-pixel path).
    void updatePath();

    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_sourceGen;
    const Base1DGenerator *m_blackGen;
    const Base1DGenerator *m_whiteGen;
    const Base1DGenerator *m_gammaGen;
    int m_black;
    int m_white;
    int m_gamma;
    VAZevir::NumGroupParameter<int> *m_blackParam;
    VAZevir::NumGroupParameter<int> *m_whiteParam;
    VAZevir::NumGroupParameter<int> *m_gammaParam;
    GammaLUT m_table;
    // m_table's entries in place as red, green and blue channels (256 each), so that the table
    // path ORs three words.
    QRgb m_channelTables[3 * 256];
    const Base3DGenerator *m_tableSource;
};

} // namespace LTZEFNodes
