#pragma once

// Per-pixel maths nodes on two or more colours, channel by channel: the logarithm of one colour
// to the base of another and the root of one colour of the degree of another, each with an error
// colour for operands outside what they accept; a colour raised to the power of another; and a
// comparison of two colours that passes, per channel, either a third or a fourth colour.

#include "ltzn_node.h"

#include "ltn_node.h"
#include "ltu_params.h"

#include <QRgb>

namespace LTZEFNodes {

// Colour inputs "source", "base" and "error" standing for the colour parameters "Source"
// (128, 128, 128 at first), "Base" (64, 64, 64) and "Error" (magenta), which stay editable; output
// "rgb" (several links). Each channel is log(source) / log(base) clamped to 0..1 (0 for a base of
// exactly 1); the error colour where the base's red is 0 or 255 or its green and blue are both 0,
// or the source's red is 0 or its green and blue are both 0 or both 255.
class NodeLogarithm : public Base3DGeneratorNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeLogarithm(int uid);
    ~NodeLogarithm() override;

    QRgb getSample3(const QPoint &position) const override;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

private:
    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_sourceGen;
    const Base3DGenerator *m_baseGen;
    const Base3DGenerator *m_errorGen;
    VAZevir::Color m_source;
    VAZevir::Color m_base;
    VAZevir::Color m_error;
};

// Colour inputs "rgbIn1", "rgbIn2", "rgbInThen" and "rgbInElse" standing for the colour parameters
// "color1", "color2", "then" and "else" (greyed out while linked); output "rgbOut". Each channel
// of the result is the "then" channel where the comparison ("operation") of the two first colours'
// channels holds, else the "else" channel; transparent black for an unknown operation.
class NodeIf : public ZEFNode, public Base3DGenerator
{
public:
    enum Operation { Less, Greater, LessOrEqual, GreaterOrEqual, Equal, NotEqual };

    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeIf(int uid);
    ~NodeIf() override;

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
    const Base3DGenerator *m_in1;
    const Base3DGenerator *m_in2;
    const Base3DGenerator *m_then;
    const Base3DGenerator *m_else;
    int m_operation;
    VAZevir::Color m_colour1;
    VAZevir::Color m_colour2;
    VAZevir::Color m_thenColour;
    VAZevir::Color m_elseColour;
};

// Colour inputs "rgbInBase" and "rgbInExponent" standing for the colour parameters "base" and
// "exponent" (greyed out while linked); output "rgbOut". Each channel is the base's raised to the
// exponent's, both in the unit scale. No error colour.
class NodePower : public ZEFNode, public Base3DGenerator
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodePower(int uid);
    ~NodePower() override;

    QRgb getSample3(const QPoint &position) const override;
    // The same by runs: with the exponent a parameter, each channel of the base's row looked up in
    // a table of powChannel made for the exponent (at construction and at every pass start);
    // pixel by pixel while the exponent is linked or changed since the tables were made.
    void getRow3(int x, int y, int n, QRgb *out) const override;
    // Renews the tables for the current exponent; 0.
    int onFilterStart(VAZevir::StatusObserver *observer) override;
    // qRound(255 × (base / 255)^(exponent / 255)) within 0..255; 0^0 is 1.
    int powChannel(int base, int exponent) const;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    const Base3DGenerator *toBase3DGenerator() const override { return this; }
    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

private:
    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_baseGen;
    const Base3DGenerator *m_exponentGen;
    VAZevir::Color m_base;
    VAZevir::Color m_exponent;
    // powChannel of every level at the exponent's red, green and blue, each shifted into its
    // channel, and the exponent (8-bit colour) they were made for.
    void buildTables();
    QRgb m_tables[768];
    QRgb m_tableExponent;
};

// Colour inputs "source", "degree" and "error" standing for "Source" (128, 128, 128 at first),
// "Degree" (255, 255, 255: the identity) and "Error" (magenta), which stay editable; output "rgb".
// Each channel is source^(1 / degree) in the unit scale, clamped; the error colour where the
// degree's red is 0 or its green and blue are both 0.
class NodeRoot : public Base3DGeneratorNode
{
public:
    static const LTNodes::NodeDescriptor &m_descriptor;
    static LTNodes::Node *create(int uid);

    explicit NodeRoot(int uid);
    ~NodeRoot() override;

    QRgb getSample3(const QPoint &position) const override;
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    const LTNodes::NodeDescriptor *descriptor() const override;
    VAZevir::IParameterContainer *paramContainer() override { return &m_container; }
    const VAZevir::IParameterContainer *paramContainer() const override { return &m_container; }
    void *objectPtr() override { return this; }

private:
    LTNodes::NodeParameterContainer m_container;
    const Base3DGenerator *m_sourceGen;
    const Base3DGenerator *m_degreeGen;
    const Base3DGenerator *m_errorGen;
    VAZevir::Color m_source;
    VAZevir::Color m_degree;
    VAZevir::Color m_error;
};

} // namespace LTZEFNodes
