/*
 * Shifts colours in the HSY model and offsets a grey alpha channel, as two independent paths
 * through one node. onConnect binds a source for each path, and the samplers pull from it pixel by
 * pixel, apply the current parameter values and clamp the result. No state is kept between
 * samples, so a changed parameter shows in the next sample taken.
 */
#include "ltzn_hsynode.h"

#include "ltzn_nodetypes.h"
#include "ltzn_pixelhelpers.h"

#include <QCoreApplication>

#include <cstdlib>

namespace LTZEFNodes {

namespace {

QString hsyText(const char *text)
{
    return QCoreApplication::translate("LTZEFNodes::NodeHSY", text);
}

} // namespace

const LTNodes::NodeDescriptor &NodeHSY::m_descriptor
    = *BuiltinZefNodeTypes::find(QUuid(QStringLiteral("4fec0da3-06f4-428f-96ca-60c0dc9620eb")));

LTNodes::Node *NodeHSY::create(int uid)
{
    return new NodeHSY(uid);
}

// The member initialisers also serve as parameter defaults, since the body passes the members'
// current values as such. Zero shifts add nothing to the colour, whereas the alpha offset of 255
// lifts every linked alpha sample to 255 until it is lowered.
NodeHSY::NodeHSY(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, m_descriptor.path, QString())
    , m_alphaGen(nullptr)
    , m_rgbGen(nullptr)
    , m_hue(0)
    , m_saturation(0.0f)
    , m_brightness(0.0f)
    , m_alpha(255)
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("rgb"), ColourBit, none);
    addInTerminal(QStringLiteral("alpha"), GreyBit, none);
    addOutTerminal(QStringLiteral("out rgb"), ColourBit, none);
    addOutTerminal(QStringLiteral("out alpha"), GreyBit, none);

    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), hsyText("Basics"), c, 1, false));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(
        QStringLiteral("Hue"), hsyText("Hue:"), c, &m_hue, 1, -360, 360, m_hue, true, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("Saturation"),
        hsyText("Saturation:"), c, &m_saturation, 1, -1.0f, 1.0f, m_saturation, true, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("Brightness"),
        hsyText("Brightness:"), c, &m_brightness, 1, -1.0f, 1.0f, m_brightness, true, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(
        QStringLiteral("Alpha"), hsyText("Alpha:"), c, &m_alpha, 1, -255, 255, m_alpha, true, 5));
    m_container.paramLists().append(list);
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(
        hsyText("Allows to adjust colors in image in HSY color model. Each value of settings will "
                "be added to corresponding value of channel in HSY color model"));
}

NodeHSY::~NodeHSY() = default;

const LTNodes::NodeDescriptor *NodeHSY::descriptor() const
{
    return &m_descriptor;
}

unsigned char NodeHSY::getSample(const QPoint &position) const
{
    if (!m_alphaGen)
        return 128;
    // The offset is bounded before the addition, so an extreme stored value can't overflow the
    // int. A sample of 200 with offset -100 gives 100; with -255 the sum of -55 becomes 0.
    return static_cast<unsigned char>(
        qBound(0, m_alphaGen->getSample(position) + qBound(-255, m_alpha, 255), 255));
}

QRgb NodeHSY::getSample3(const QPoint &position) const
{
    if (!m_rgbGen)
        return NeutralColour;
    const HSYColor hsy(m_rgbGen->getSample3(position));
    // A stored shift outside its range counts as its nearest bound.
    const int shift = qBound(-360, m_hue, 360);
    // Sign and magnitude are split so that transformToRealOne gets a value within 0..360. A shift
    // of -90 gives d = -0.25, and a hue of 0.10 then stops at 0 instead of going round to 0.85.
    // The bound above also keeps std::abs away from the smallest int, whose magnitude has no int
    // value.
    const double d = (shift < 0 ? -1.0 : 1.0) * transformToRealOne(std::abs(shift), 0, 360);
    const double h = qBound(0.0, hsy.hueF() + d, 1.0);
    const double s = qBound(0.0, hsy.saturationF() + double(m_saturation), 1.0);
    const double y = qBound(0.0, hsy.brightnessF() + double(m_brightness), 1.0);
    const QRgb rgb = HSYColor::fromHSYNormalizedToOne(h, s, y);
    // Alpha is forced to 0 whatever the conversion returned; alpha values leave through getSample
    // alone.
    return qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), 0);
}

// The names must match those given to addInTerminal in the constructor. The type of the slot
// differs per path: a colour generator for "rgb", a grey one for "alpha".
int NodeHSY::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("rgb")))
        getGeneratorInterface(&m_rgbGen, other, nullptr);
    else if (own->named(QStringLiteral("alpha")))
        getGeneratorInterface(&m_alphaGen, other, nullptr);
    return LTNodes::Node::onConnect(own, other);
}

// The sources are borrowed, so the pointer is only dropped. Its sampler then returns the fixed
// value for an unlinked input.
void NodeHSY::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("rgb")))
        m_rgbGen = nullptr;
    else if (own->named(QStringLiteral("alpha")))
        m_alphaGen = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

} // namespace LTZEFNodes
