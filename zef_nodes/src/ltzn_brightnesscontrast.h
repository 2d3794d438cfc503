#pragma once

// Two per-pixel colour corrections that keep nothing between pixels: brightness and contrast
// (contrast around mid grey, then a scale of the HSV value; a filter start only tabulates the
// contrast parameter's channel mapping), and a logarithmic correction of the HSL lightness that
// keeps hue and saturation.

#include "ltzn_colouradjustment.h"
#include "ltzn_node.h"

#include "ltn_node.h"
#include "ltu_params.h"

#include <QRgb>

namespace LTZEFNodes {

// The channel value (0..255) moved away from mid grey by factor squared, in double:
// ((value / 255 − 0.5) × factor² + 0.5) × 255, clamped to 0..255 and truncated. Factor 1 is not
// an exact identity: 20 levels come out one lower.
int contrastChannel(int value, double factor);
// Each channel through contrastChannel with its own factor; the alpha byte of colour is kept.
QRgb contrast(QRgb colour, double factorRed, double factorGreen, double factorBlue);
// The HSV value of colour (alpha ignored) times factor, limited to 0..1; opaque.
QRgb brightness(QRgb colour, double factor);

// Brightness and contrast: colour input "in" (mid grey without one), colour inputs "contrast" and
// "brightness" that replace "Contrast Factor" and "Brightness Factor" (-100..100) pixel by pixel
// while linked (the parameter is then inactive and keeps its value), colour output "rgb" (several
// links). Contrast factors per channel are 0.5 + channel / 255 from the "contrast" sample, else
// (100 + Contrast Factor) / 100; the brightness factor is the HSV value of the "brightness"
// sample, else (100 + Brightness Factor) / 100. The sources are borrowed from nodes of the same
// graph; the sampler is lock-free, on every filter thread.
class NodeBrightnessContrast : public Base3DGeneratorNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeBrightnessContrast(int uid);
    ~NodeBrightnessContrast() override;

    QRgb getSample3(const QPoint &position) const override;
    // The contrast table and brightness factor by runs of the input's row; anything linked pixel
    // by pixel.
    void getRow3(int x, int y, int n, QRgb *out) const override;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Renews the contrast table for the current "Contrast Factor"; 0.
    int onFilterStart(VAZevir::StatusObserver *observer) override;

    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

private:
    void buildContrastTable();

    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_inputGen;
    const Base3DGenerator *m_brightnessGen;
    const Base3DGenerator *m_contrastGen;
    int m_contrast;
    int m_brightness;
    VAZevir::NumGroupParameter<int> *m_contrastParam;
    VAZevir::NumGroupParameter<int> *m_brightnessParam;
    // contrastChannel of every level at the factor of the contrast value the table was made for
    // (at construction and every filter start): a sample with that value looks its channels up.
    // Written only before the samplers run.
    int m_tableContrast;
    unsigned char m_contrastTable[256];
    // The brightness step for the brightness value of the same moments, for the runs, with the
    // contrast table taken in (made again only when either changed).
    int m_tableBrightness;
    HsvValueScale m_valueScale;
};

// Logarithmic correction: the HSL lightness L of the "rgbIn" sample (mid grey without one) becomes
// k × log10(1 + L), limited to 0..1, with k = "Filter Value" (1..100) / 10; hue and saturation are
// kept and greys stay grey. Colour output "rgbOut" (several links). Threading as
// NodeBrightnessContrast.
class NodeLogarithmicCorrection : public ZEFNode, public Base3DGenerator
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    // name and graph are passed on to the node base; create passes an empty name and no graph.
    NodeLogarithmicCorrection(int uid, const QString &name, ZEFNodeGraph *graph);
    ~NodeLogarithmicCorrection() override;

    QRgb getSample3(const QPoint &position) const override;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // Nothing to prepare: 0.
    int onFilterStart(VAZevir::StatusObserver *observer) override;

    const Base3DGenerator *toBase3DGenerator() const override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

private:
    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_inputGen;
    int m_value;
};

} // namespace LTZEFNodes
