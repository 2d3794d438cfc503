#pragma once

// The curve signal and the gamma curve node. A curve is a function from 0..1 to 0..1 offered
// through BaseCurveGenerator instead of a pixel interface; curve nodes draw it as their preview.
// The gamma curve is a power law over an input range and an output range, all from parameters.

#include "ltzn_node.h"

#include "ltn_node.h"
#include "ltu_params.h"

#include <QPainterPath>

namespace LTZEFNodes {

// The kind bit of curve terminals (beside GreyBit and ColourBit).
constexpr unsigned CurveBit = 8;

// The exponent of a gamma setting (clamped to −100..100): 10 / (g + 10) above 0, 1 at 0,
// 100 / (100 − |g + 10|) below 0 (so it rises again between −10 and −1). Always within 1/11..10.
double gammaExpFrom(int value);

// A power-law curve: exponent and two ranges, each stored as low <= high whatever order it was
// given in. A plain value.
class Gamma
{
public:
    Gamma(double exponent, double x0, double x1, double y0, double y1);

    // 1 minus the output level at x (x clamped to the input range; an empty input range reads
    // the range's start), so that y grows downwards in a picture.
    double valueAt(double x) const;
    // The curve in the unit square: a move to x = 0 and 1000 line points at steps of 0.001.
    QPainterPath path() const;

    double exponent() const { return m_exponent; }

private:
    double m_exponent;
    double m_inputLow;
    double m_inputHigh;
    double m_outputLow;
    double m_outputHigh;
};

// What flows out of a curve terminal.
class BaseCurveGenerator
{
public:
    virtual ~BaseCurveGenerator();
    virtual double valueAt(double x) const = 0;
    // The node's own curve interface; null here.
    virtual const BaseCurveGenerator *toBaseCurveGenerator() const;
};

// Base of curve nodes: the preview is the curve, drawn in green inside a black square outline.
class ZEFCurveNode : public ZEFNode
{
public:
    explicit ZEFCurveNode(int uid);

    // 0 always (a null image only asks): clears the image and draws pathCurve() scaled to the
    // image's shorter side into a square of that side + 1 centred on the image.
    int getPreview(QImage *image) const override;
    // The curve as a path in the unit square.
    virtual QPainterPath pathCurve() const = 0;
};

// Grey inputs "Gamma", "Start", "End", "Minimum" and "Maximum" (linking one only greys out the
// parameter of the same name: the curve is built from the parameters alone), curve output "rgb"
// (bits 9). The curve is rebuilt at every parameter change. No pixel interface.
class NodeGammaCurve : public ZEFCurveNode, public BaseCurveGenerator
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeGammaCurve(int uid);
    ~NodeGammaCurve() override;

    double valueAt(double x) const override { return m_curve.valueAt(x); }
    const BaseCurveGenerator *toBaseCurveGenerator() const override { return this; }
    QPainterPath pathCurve() const override { return m_curve.path(); }
    const Gamma &curve() const { return m_curve; }
    // The curve from the parameter values.
    void updateView();
    void paramChanged(VAZevir::Parameter *parameter) override;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

private:
    // The input of the given name, with its parameter; -1 for another name.
    int inputIndex(const LTNodes::Terminal *own) const;

    LTNodes::NodeParameterContainer m_container;
    const Base1DGenerator *m_inputs[5];
    int m_gamma;
    int m_start;
    int m_end;
    int m_maximum;
    int m_minimum;
    Gamma m_curve;
    VAZevir::Parameter *m_parameters[5];
};

} // namespace LTZEFNodes
