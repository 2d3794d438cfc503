#pragma once

// Source nodes of the image-effect graph: the node that reads the picture being filtered, and the
// generators without inputs: noise, a constant, and sine, pulse and triangle waves. Generators
// compute every sample when it is asked, on any filter thread, from members that paramChanged
// and onFilterStart prepare; they take no lock.

#include "ltzn_node.h"

#include "ltu_color.h"
#include "ltu_noise.h"
#include "ltu_params.h"

#include <QSize>

#include <atomic>

QT_BEGIN_NAMESPACE
class QImage;
QT_END_NAMESPACE

namespace LTZEFNodes {

// The source node "orgimage": the picture given to the graph's setUp (borrowed), or, inside a
// sub-graph, what is linked to the sub-graph's "rgbIn" and "alphaIn" (borrowed interfaces). Outputs
// "rgb" (bits 5) and "alpha" (bits 3). Static: it survives clearing the graph without force.
// Samples are read through the picture's constant pixel data, so concurrent readers never detach
// it; positions outside the picture read its nearest edge pixel. Outside a pass every sample, and
// every run of a row, reads the picture's layout (first pixel, row stride, size, alpha channel)
// where it is at that moment, so a picture whose pixel buffer was replaced (a detach, a resize, an
// assignment) is read as it is now (thumbnails, previews). A pass takes the layout once, at its
// start, and its samples read that until the pass ends (the picture does not change while a pass
// runs); a run copies its row of the picture at once. The picture object itself must live while
// the graph holds it (a client that gives up the picture sets another one, or none).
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
    // The same by runs: the sources' runs inside a sub-graph; else the picture's row, copied
    // with its alpha bytes cleared (colour) or taken from it (alpha).
    void getRow3(int x, int y, int n, QRgb *out) const override;
    void getRow(int x, int y, int n, unsigned char *out) const override;
    // The picture's row in place for a run inside the picture, while no colour source is linked.
    const QRgb *storedRow(int x, int y, int n) const override;
    // The picture's alpha (255 for a picture without) merged into the top bytes at once.
    void orRowIntoTopBytes(int x, int y, int n, QRgb *out) const override;
    // 255 for a picture without alpha (or without a picture); the alpha source's answer inside a
    // sub-graph.
    bool uniformRow(int x, int y, int n, unsigned char *value) const override;
    // With alpha this node's own grey interface and both read from the picture: the picture's row
    // as it is (255 in the top bytes of a picture without alpha).
    bool getRowWithAlpha(
        const Base1DGenerator *alpha, int x, int y, int n, QRgb *out) const override;
    // -1 with a warning when there is neither a picture nor a colour source. Takes the picture's
    // layout for the pass.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    // The pass is over (passEnded is called by the graph on every way out of a pass, also a failed
    // one): samples read the picture as it is at each call again.
    void onFilterStop(VAZevir::StatusObserver *observer) override;
    void passEnded();

    const Base1DGenerator *toBase1DGenerator() const override;
    const Base3DGenerator *toBase3DGenerator() const override;
    const Base3DGenerator *rgbGenerator() const override;
    const Base1DGenerator *grayscaleGenerator() const override;
    const Base1DGenerator *alphaGenerator() const override;

private:
    // The picture's first pixel, bytes a row, last column and row, and whether it has alpha, as
    // they are now; no pixels without a picture (or one that no longer has 32 bits a pixel).
    struct Layout
    {
        const unsigned char *pixels = nullptr;
        qsizetype stride = 0;
        int lastX = 0;
        int lastY = 0;
        bool hasAlpha = false;
    };
    // read(the layout of the running pass), else read(the picture's layout now): the pass's layout
    // is read in place, with no call into the picture, as a neighbourhood node samples the source
    // hundreds of times a pixel.
    template<typename Read>
    auto withLayout(Read read) const;
    // A copy of the same, for a run.
    Layout layout() const;
    Layout currentLayout() const;
    // The first pixel of row y (clamped to the picture) of a layout with pixels.
    static const QRgb *line(const Layout &layout, int y);

    LTNodes::NodeParameterContainer m_container;
    const QImage *m_originalImage;
    const Base3DGenerator *m_rgbSource;
    const Base1DGenerator *m_alphaSource;
    // The layout taken at the start of the running pass, valid while m_inPass is set. Written on
    // the pass's thread before the filter threads start; only when it changed, so that a preview
    // drawn on another thread meanwhile reads the same values.
    Layout m_passLayout;
    std::atomic<bool> m_inPass {false};
};

// The size of the source picture of node's image-effect graph; 0 × 0 when the node is in no such
// graph or the graph has no picture.
QSize sourcePictureSize(const ZEFNode *node);

// Grey or colour noise from one of twelve noise kinds of the core utilities, optionally summed
// over octaves. One noise unit spans 100 pixels at scale 1, or, "proportional", the longer side
// of the picture spans 5 units. Channels: trunc((N × amplitude + offset) × 255 + 0.5) clamped;
// the colour takes seeds s, s + 1, s + 2 ("RGB") or shows the one value of seed s.
class NodeNoise : public BaseGeneratorNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeNoise(int uid);
    ~NodeNoise() override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;

    // The noise function of "type", "octaves", "increment" and "lacunarity" active with
    // "enableFrac", the steps of "scale", "scaleGlobal" and "proportional"; event 6 unless p is
    // null.
    void paramChanged(VAZevir::Parameter *p) override;
    // The steps for the current source picture; 0.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    // The value of the seed; "output" does not apply.
    unsigned char getSample(const QPoint &position) const override;
    QRgb getSample3(const QPoint &position) const override;
    // The base's hook, then "output" active exactly while the output carries colour.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    float stepX() const { return m_stepX; }
    float stepY() const { return m_stepY; }

private:
    void computeSteps();
    void updateOutputState();
    float noiseValue(const QPoint &position, unsigned seed) const;
    int channel(float noise) const;

    LTNodes::NodeParameterContainer m_container;
    int m_type;
    int m_output;
    VAZevir::ListParameter *m_outputParam;
    float m_amplitude;
    float m_offset;
    int m_seed;
    float m_scaleGlobal;
    float m_scale[2];
    int m_proportional;
    float m_stepX;
    float m_stepY;
    int m_enableFrac;
    float m_octaves;
    VAZevir::NumGroupParameter<float> *m_octavesParam;
    float m_increment;
    VAZevir::NumGroupParameter<float> *m_incrementParam;
    float m_lacunarity;
    VAZevir::NumGroupParameter<float> *m_lacunarityParam;
    VAZevir::NoiseFunction2D m_noiseFunc;
};

// One grey value ("value1d") and one colour ("value3d", linear light, answered as 8-bit channels
// with alpha 0) everywhere; each parameter active while the output can carry its kind.
class NodeConst : public BaseGeneratorNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeConst(int uid);
    ~NodeConst() override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;

    // The cached colour; event 6 unless p is null.
    void paramChanged(VAZevir::Parameter *p) override;
    unsigned char getSample(const QPoint &position) const override;
    QRgb getSample3(const QPoint &position) const override;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // "value1d" active while the output carries grey, "value3d" while it carries colour.
    void updateParamStates();

private:
    LTNodes::NodeParameterContainer m_container;
    int m_value1d;
    VAZevir::NumGroupParameter<int> *m_value1dParam;
    VAZevir::Color m_color;
    QRgb m_rgb;
    VAZevir::ColorParameter *m_value3dParam;
};

// What the three waves share: the "out" terminal, the parameter container, the grey colour sample
// and the axis. A pass fails (-1 with a warning) without a source picture; the step per pixel is 0
// until a pass or a null paramChanged with a picture sets it.
class BaseWaveNode : public BaseGeneratorNode
{
public:
    // className begins the warnings of the node.
    BaseWaveNode(int uid, const LTNodes::NodeDescriptor &descriptor, const char *className);
    ~BaseWaveNode() override;

    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

    // The step for the pass's picture; -1 with a warning when there is none.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    // qRgba(g, g, g, 0) of the node's own grey sample.
    QRgb getSample3(const QPoint &position) const override;

    float step() const { return m_step; }

protected:
    // The step for an axis of length L (L > 0).
    virtual float stepFor(float length) const = 0;
    // The step from the source picture when there is one; false when there is none.
    bool updateStep();
    // The position along the axis.
    int axisPosition(const QPoint &position) const
    {
        return m_dirAxis == 0 ? position.x() : position.y();
    }
    // trunc(255 × level + 0.5) clamped.
    static unsigned char levelChannel(float level);
    void addGeneralBox(VAZevir::ParameterList &list);
    void addAxisAndFrequency(VAZevir::ParameterList &list);
    void addPhase(VAZevir::ParameterList &list);
    // "zeroLevel" and "oneLevel", kept in order by levelOrder.
    void addLevels(VAZevir::ParameterList &list);
    // Drags the other level along when p raised Zero above One or lowered One below Zero.
    void levelOrder(VAZevir::Parameter *p);
    void setHelp(const char *body, const QStringList &links);

    LTNodes::NodeParameterContainer m_container;
    const char *m_className;
    int m_dirAxis;
    float m_freq;
    float m_phase;
    float m_step;
    float m_zeroLevel;
    float m_oneLevel;
    VAZevir::NumGroupParameter<float> *m_zeroLevelParam;
    VAZevir::NumGroupParameter<float> *m_oneLevelParam;
};

// 255 × (amplitude × cos(step × c + phase) + offset) + 0.5, truncated and clamped: a cosine of the
// position c, "freq" whole periods across the axis.
class NodeSine : public BaseWaveNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeSine(int uid);
    const LTNodes::NodeDescriptor *descriptor() const override;
    void paramChanged(VAZevir::Parameter *p) override;
    unsigned char getSample(const QPoint &position) const override;

protected:
    float stepFor(float length) const override;

private:
    float m_amplitude;
    float m_offset;
    float m_phaseRad;
};

// One Level for the fraction "duty" of each period (its end included), Zero Level for the rest.
class NodePulse : public BaseWaveNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodePulse(int uid);
    const LTNodes::NodeDescriptor *descriptor() const override;
    void paramChanged(VAZevir::Parameter *p) override;
    unsigned char getSample(const QPoint &position) const override;

protected:
    float stepFor(float length) const override;

private:
    float m_duty;
    float m_phaseFrac;
};

// Rises linearly from Zero Level at the period start to One Level at "peak", falls back towards
// Zero at the period end. A part of width 0 ("peak" 0 or 1) has slope 0 and is never taken: with
// "peak" 0 every position falls from One Level, with "peak" 1 every position rises.
class NodeTriangle : public BaseWaveNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeTriangle(int uid);
    const LTNodes::NodeDescriptor *descriptor() const override;
    void paramChanged(VAZevir::Parameter *p) override;
    unsigned char getSample(const QPoint &position) const override;

protected:
    float stepFor(float length) const override;

private:
    float m_peak;
    float m_phaseFrac;
    float m_riseSlope;
    float m_fallSlope;
};

} // namespace LTZEFNodes
