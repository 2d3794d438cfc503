/*
 * Computes one blended pixel per getSample3 call and stores nothing between calls. modeColour
 * supplies the colour of the chosen mode, and mix lays it over the background by the opacity;
 * Normal skips modeColour. onConnect and onDisconnect switch each operand between a generator
 * pointer and its parameter, and a null pointer is what makes getSample3 read the parameter. The
 * sample path only reads this state, so a changed link or mode takes effect with the next sample.
 */
#include "ltzn_blend.h"

#include "ltzn_nodetypes.h"
#include "ltzn_pixelhelpers.h"

#include <QColor>
#include <QCoreApplication>

#include <cmath>
#include <cstdlib>

namespace LTZEFNodes {

namespace {

// Linear-light colours are re-encoded to 8-bit channels with this exponent (1 / 2.2 in float).
constexpr float EncodeExponent = 0.45454544f;

QString blendText(const char *text)
{
    return QCoreApplication::translate("LTZEFNodes::NodeBlend", text);
}

// Indexed by mode id: the constructor pairs entry i with id i, so the order has to follow
// NodeBlend::Mode. An exchanged pair would offer one mode under the other's name.
const char *const ModeNames[NodeBlend::ModeCount]
    = {"Normal", "Darken", "Multiply", "Color_Burn", "Linear_Burn", "Lighten", "Screen",
        "Color Dodge", "Linear Dodge", "Overlay", "Soft Light", "Hard Light", "Vivid Light",
        "Linear Light", "Difference", "Hue", "Saturation", "Color", "Luminosity"};

// Keeps 255 as the high end of the stretch and moves the low end with the foreground: f = 55
// passes 200, f = 255 passes 0.
int colorBurn(int b, int f)
{
    return linearCorrectionOneChannel(
        static_cast<unsigned char>(b), 255, static_cast<unsigned char>(255 - f));
}

// The counterpart of colorBurn: the low end stays 0 and the foreground moves the high end. f = 55
// passes 200; f = 255 would pass 0 and is raised to 1.
int colorDodge(int b, int f)
{
    // The stretch divides by at least 1.
    const int high = qMax(255 - f, 1);
    return linearCorrectionOneChannel(
        static_cast<unsigned char>(b), static_cast<unsigned char>(high), 0);
}

// An 8-bit mode per channel.
template<typename Channel>
QRgb perChannel(QRgb b, QRgb f, Channel channel)
{
    // Background comes first in each call, which matters for the modes that treat the two
    // differently. The alpha of 255 set here is dropped by mix.
    return qRgb(
        channel(qRed(b), qRed(f)), channel(qGreen(b), qGreen(f)), channel(qBlue(b), qBlue(f)));
}

// Multiplies the inverses of two values in 0..1: 0.5 and 0.5 give 1 - 0.25 = 0.75, so the result
// is never darker than either.
double screen(double b, double f)
{
    return 1.0 - (1.0 - b) * (1.0 - f);
}

// The mode colour of every mode but Normal.
QRgb modeColour(int mode, QRgb background, QRgb foreground)
{
    const QColor bc(background);
    const QColor fc(foreground);
    const double br = bc.redF(), bg = bc.greenF(), bb = bc.blueF();
    const double fr = fc.redF(), fg = fc.greenF(), fb = fc.blueF();
    QColor m;
    switch (mode) {
    case NodeBlend::Darken:
        return perChannel(background, foreground, [](int b, int f) { return qMin(b, f); });
    case NodeBlend::Multiply:
        m.setRgbF(br * fr, bg * fg, bb * fb, 1.0);
        return m.rgb();
    case NodeBlend::ColorBurn:
        return perChannel(background, foreground, colorBurn);
    case NodeBlend::LinearBurn:
        return perChannel(
            background, foreground, [](int b, int f) { return qMax(0, b + f - 255); });
    case NodeBlend::Lighten:
        return perChannel(background, foreground, [](int b, int f) { return qMax(b, f); });
    case NodeBlend::Screen:
        m.setRedF(screen(br, fr));
        m.setGreenF(screen(bg, fg));
        m.setBlueF(screen(bb, fb));
        return m.rgb();
    case NodeBlend::ColorDodge:
        return perChannel(background, foreground, colorDodge);
    case NodeBlend::LinearDodge:
        return perChannel(background, foreground, [](int b, int f) { return qMin(b + f, 255); });
    // The background decides: 0.25 is multiplied, so f = 0.5 gives 0.125, and 0.75 is screened,
    // giving 0.875. HardLight makes the same choice by the foreground.
    case NodeBlend::Overlay: {
        const auto overlay = [](double b, double f) { return b < 0.5 ? b * f : screen(b, f); };
        m.setRgbF(overlay(br, fr), overlay(bg, fg), overlay(bb, fb), 1.0);
        return m.rgb();
    }
    // A foreground of 0.5 gives the exponent 1 and leaves the background as it is. For a
    // background of 0.25, white (exponent 0.5) gives 0.5 and black (1.5) gives 0.125; the result
    // stays in 0..1.
    case NodeBlend::SoftLight:
        m.setRedF(std::pow(br, 1.5 - fr));
        m.setGreenF(std::pow(bg, 1.5 - fg));
        m.setBlueF(std::pow(bb, 1.5 - fb));
        return m.rgb();
    case NodeBlend::HardLight: {
        const auto hard = [](double b, double f) { return f < 0.5 ? b * f : screen(b, f); };
        m.setRgbF(hard(br, fr), hard(bg, fg), hard(bb, fb), 1.0);
        return m.rgb();
    }
    // The foreground picks the formula: below 127 burn, from 127 on dodge. LinearLight splits at
    // the same level.
    case NodeBlend::VividLight:
        return perChannel(background, foreground,
            [](int b, int f) { return f < 127 ? colorBurn(b, f) : colorDodge(b, f); });
    case NodeBlend::LinearLight:
        return perChannel(background, foreground,
            [](int b, int f) { return f < 127 ? qMax(0, b + f - 255) : qMin(b + f, 255); });
    case NodeBlend::Difference:
        return perChannel(background, foreground, [](int b, int f) { return std::abs(b - f); });
    // A grey foreground has no hue to give, so the saturation becomes 0 and the result is a grey
    // of the background's brightness.
    case NodeBlend::Hue: {
        const HSYColor hb(background);
        const HSYColor hf(foreground);
        const double saturation = hf.saturationF() == 0.0 ? 0.0 : hb.saturationF();
        return HSYColor::fromHSYNormalizedToOne(hf.hueF(), saturation, hb.brightnessF());
    }
    case NodeBlend::Saturation: {
        const HSYColor hb(background);
        const HSYColor hf(foreground);
        return HSYColor::fromHSYNormalizedToOne(hb.hueF(), hf.saturationF(), hb.brightnessF());
    }
    case NodeBlend::Color: {
        const HSYColor hb(background);
        const HSYColor hf(foreground);
        return HSYColor::fromHSYNormalizedToOne(hf.hueF(), hf.saturationF(), hb.brightnessF());
    }
    // Color with the roles swapped: hue and saturation stay the background's, and the foreground
    // gives the brightness alone.
    case NodeBlend::Luminosity: {
        const HSYColor hb(background);
        const HSYColor hf(foreground);
        return HSYColor::fromHSYNormalizedToOne(hb.hueF(), hb.saturationF(), hf.brightnessF());
    }
    default:
        return foreground;
    }
}

} // namespace

const LTNodes::NodeDescriptor &NodeBlend::m_descriptor
    = *BuiltinZefNodeTypes::find(QUuid(QStringLiteral("2111d67d-216c-4efa-9c25-481184bec8cf")));

LTNodes::Node *NodeBlend::create(int uid)
{
    return new NodeBlend(uid);
}

NodeBlend::NodeBlend(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, m_descriptor.path, QString())
    , m_foregroundGen(nullptr)
    , m_backgroundGen(nullptr)
    , m_opacityGen(nullptr)
    , m_backgroundColor(0.0f, 0.0f, 0.0f, 1.0f)
    , m_foregroundColor(0.0f, 0.0f, 0.0f, 1.0f)
    , m_opacity(100)
    , m_mode(Normal)
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("foreground"), ColourBit, none);
    addInTerminal(QStringLiteral("background"), ColourBit, none);
    addInTerminal(QStringLiteral("opacity"), GreyBit, none);
    addOutTerminal(QStringLiteral("rgb"), SeveralLinksBit | ColourBit, none);

    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), blendText("Basics"), c, 1, false));
    // The colours are black already, so black is also their default.
    m_foregroundParam = new VAZevir::ColorParameter(
        QStringLiteral("Foreground"), blendText("Foreground:"), c, &m_foregroundColor, 5);
    m_backgroundParam = new VAZevir::ColorParameter(
        QStringLiteral("Background"), blendText("Background:"), c, &m_backgroundColor, 5);
    // A percentage here; getSample3 scales it to 0..255, the range it expects of a linked source,
    // so 50 becomes 127.
    m_opacityParam = new VAZevir::NumGroupParameter<int>(
        QStringLiteral("Opacity"), blendText("Opacity:"), c, &m_opacity, 1, 0, 100, 100, true, 5);
    VAZevir::ListItem modes[ModeCount];
    for (int i = 0; i < ModeCount; ++i) {
        modes[i].id = i;
        modes[i].name = QLatin1String(ModeNames[i]);
    }
    list.parameters.append(m_foregroundParam);
    list.parameters.append(m_backgroundParam);
    list.parameters.append(m_opacityParam);
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("mode"), blendText("Mode:"), c, &m_mode, modes, ModeCount, Normal, 5));
    m_container.paramLists().append(list);

    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(blendText("The node blends two input images together according to the blend "
                           "mode and opacity specified.Both background/foreground and opacity "
                           "can be hard-coded or generated externally with other nodes."));
    m_foregroundColor.setBlack();
    m_backgroundColor.setBlack();
}

NodeBlend::~NodeBlend() = default;

const LTNodes::NodeDescriptor *NodeBlend::descriptor() const
{
    return &m_descriptor;
}

QRgb NodeBlend::getSample3(const QPoint &position) const
{
    // The parameter colours are in linear light and need encoding, while a linked source already
    // delivers 8-bit channels.
    const QRgb foreground = m_foregroundGen ? m_foregroundGen->getSample3(position)
                                            : m_foregroundColor.toQRgb(EncodeExponent);
    const QRgb background = m_backgroundGen ? m_backgroundGen->getSample3(position)
                                            : m_backgroundColor.toQRgb(EncodeExponent);
    // A stored opacity outside its range counts as its nearest bound.
    const int opacity
        = m_opacityGen ? m_opacityGen->getSample(position) : qBound(0, m_opacity, 100) * 255 / 100;
    const int mode = m_mode >= 0 && m_mode < ModeCount ? m_mode : Normal;

    // Normal: the foreground's share is t = o / 255. Every other mode: the mode colour mixed
    // with the background, whose share is t = (255 − o) / 255. Each channel truncated.
    const auto mix = [](QRgb a, QRgb b, double t) {
        // Example: x = 100, y = 200 and t = 0.25 give 125.
        const auto channel = [t](int x, int y) { return int(x * (1.0 - t) + y * t); };
        return qRgba(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)),
            channel(qBlue(a), qBlue(b)), 0);
    };
    if (mode == Normal)
        return mix(background, foreground, opacity / 255.0);
    // A grey background has no hue to saturate, so it is returned as it is, with alpha 0, whatever
    // the opacity.
    if (mode == Saturation && HSYColor(background).saturationF() == 0.0)
        return background & 0x00ffffffu;
    // The mode colour is the first operand here, so t is the background's share: opacity 255 gives
    // t = 0 and the pure mode colour, opacity 0 gives t = 1 and the background.
    return mix(modeColour(mode, background, foreground), background, (255 - opacity) / 255.0);
}

int NodeBlend::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("foreground"))) {
        // Cleared first, so that no earlier source stays bound if the call below leaves the
        // pointer alone. With a null pointer, samples go on using the parameter's value although
        // it is inactive.
        m_foregroundGen = nullptr;
        getGeneratorInterface(&m_foregroundGen, other, nullptr);
        m_foregroundParam->setInactive();
    } else if (own->named(QStringLiteral("background"))) {
        m_backgroundGen = nullptr;
        getGeneratorInterface(&m_backgroundGen, other, nullptr);
        m_backgroundParam->setInactive();
    } else if (own->named(QStringLiteral("opacity"))) {
        m_opacityGen = nullptr;
        getGeneratorInterface(&m_opacityGen, other, nullptr);
        m_opacityParam->setInactive();
    }
    return LTNodes::Node::onConnect(own, other);
}

// Nulling the pointer brings the parameter's value back into the samples from the next one on; the
// base class is told for other terminals as well.
void NodeBlend::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("foreground"))) {
        m_foregroundGen = nullptr;
        m_foregroundParam->setActive();
    } else if (own->named(QStringLiteral("background"))) {
        m_backgroundGen = nullptr;
        m_backgroundParam->setActive();
    } else if (own->named(QStringLiteral("opacity"))) {
        m_opacityGen = nullptr;
        m_opacityParam->setActive();
    }
    LTNodes::Node::onDisconnect(own, other);
}

} // namespace LTZEFNodes
