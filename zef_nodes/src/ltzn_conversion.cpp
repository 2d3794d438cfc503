/*
 * Turns grey signals into colour channels, colour channels back into grey, and colour pictures
 * into two-colour ones, one pixel at a time on request. Both converters store a channel id written
 * by their list parameter, and placeChannel turns such an id and a value into a colour. Links
 * arrive through onConnect as non-owning generator pointers and are cleared in onDisconnect;
 * samplers pull from those pointers and return a fixed colour or 0 when the main input is unset.
 * The threshold node also keeps tables built at construction and at each pass start. Its samplers
 * use a table only while the current parameters still equal the values it was built from, and
 * otherwise compute the pixel directly.
 */
#include "ltzn_conversion.h"

#include "ltzn_channelnodes.h"
#include "ltzn_nodeparams.h"
#include "ltzn_nodetypes.h"
#include "ltzn_pixelhelpers.h"

#include <QColor>
#include <QCoreApplication>

namespace LTZEFNodes {

namespace {

const char *const Context = "LTZEFNodes::Conversion";

QString conversionText(const char *text)
{
    return QCoreApplication::translate(Context, text);
}

// The result of the look-up is dereferenced unchecked, so uuid must be one the type table holds.
// The calls below initialise static references, so the look-up has to work during static
// initialisation already.
const LTNodes::NodeDescriptor &builtinType(const char *uuid)
{
    return *BuiltinZefNodeTypes::find(QUuid(QLatin1String(uuid)));
}

// The ten channels as the two converters list them (plain names, not translated).
VAZevir::ListParameter *channelList(
    VAZevir::IParameterContainer *container, const char *name, const char *text, int *value)
{
    // The order must match ConversionChannel: the index becomes the item id, the list parameter
    // works on the channel member through value, and the switches in placeChannel and getSample
    // compare it with the enumerators. A channel added in one place has to be added in the others
    // and in both counts of 10.
    static const char *const names[] = {
        "Red", "Green", "Blue", "Hue", "Saturation", "Value", "Cyan", "Magenta", "Yellow", "Black"};
    VAZevir::ListItem items[10];
    for (int i = 0; i < 10; ++i) {
        items[i].id = i;
        items[i].name = QLatin1String(names[i]);
    }
    return new VAZevir::ListParameter(
        QLatin1String(name), conversionText(text), container, value, items, 10, 0, 5);
}

// Positions of Threshold's parameters in its "basic" list.
enum ThresholdPosition { ThresholdAt = 1, SmoothAt = 2, LowAt = 3, HighAt = 4 };

} // namespace

QRgb placeChannel(int channel, int value, bool divideHue)
{
    // Out-of-range values are clamped, not wrapped: 300 becomes 255 and -4 becomes 0.
    const int g = qBound(0, value, 255);
    QColor c;
    switch (channel) {
    case ChannelRed:
        c = QColor::fromRgb(g, 0, 0, 0);
        break;
    case ChannelGreen:
        c = QColor::fromRgb(0, g, 0, 0);
        break;
    case ChannelBlue:
        c = QColor::fromRgb(0, 0, g, 0);
        break;
    case ChannelHue: {
        // Without divideHue the clamped value is used as degrees directly, so hues above 255
        // degrees cannot be reached that way.
        const int h = divideHue ? hueFromByte(g) : g;
        // Saturation and value are both 0 here, so the RGB form returned at the end is black for
        // any hue. The saturation case below gives black likewise, because its value component is
        // 0.
        c = QColor::fromHsv(h, 0, 0, 0);
        break;
    }
    case ChannelSaturation:
        c = QColor::fromHsv(0, g, 0, 0);
        break;
    case ChannelValue:
        // With saturation 0 this is a grey: 200 gives (200, 200, 200).
        c = QColor::fromHsv(0, 0, g, 0);
        break;
    case ChannelCyan:
        // CMYK is subtractive, so a larger value darkens: 0 gives white and 255 gives (0, 255,
        // 255). The black case runs from white at 0 to black at 255.
        c = QColor::fromCmyk(g, 0, 0, 0, 0);
        break;
    case ChannelMagenta:
        c = QColor::fromCmyk(0, g, 0, 0, 0);
        break;
    case ChannelYellow:
        c = QColor::fromCmyk(0, 0, g, 0, 0);
        break;
    case ChannelBlack:
        c = QColor::fromCmyk(0, 0, 0, g, 0);
        break;
    default:
        return 0;
    }
    // rgba() converts from whichever model the colour was built in and keeps the alpha of 0.
    return c.rgba();
}

// --- Convert 1D to 3D ----------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeConvert1Dto3D::m_descriptor
    = builtinType("0ff6a076-ea8e-4c74-a51c-2e3a5ec43f8b");

LTNodes::Node *NodeConvert1Dto3D::create(int uid)
{
    return new NodeConvert1Dto3D(uid);
}

NodeConvert1Dto3D::NodeConvert1Dto3D(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, m_descriptor.path, QString())
    , m_input(nullptr)
    , m_channel(ChannelRed)
{
    const VAZevir::HelpItem none;
    // onConnect and onDisconnect recognise the terminal by this exact name, so the three strings
    // must change together.
    addInTerminal(QStringLiteral("in"), GreyBit, none);
    addOutTerminal(QStringLiteral("rgb"), SeveralLinksBit | ColourBit, none);
    VAZevir::ParameterList list = NodeParams::basicList(&m_container, Context);
    // The parameter receives the address of m_channel, which getSample3 reads for each pixel.
    // Nothing is derived from the channel, so no change callback is registered.
    list.parameters.append(channelList(&m_container, "input", "Input value:", &m_channel));
    m_container.paramLists().append(list);
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(
        conversionText("The node converts 1D input, which is interpreted as one channel of RGB, "
                       "HSV or CMYK color model, to 3D output (RGB color)."));
}

NodeConvert1Dto3D::~NodeConvert1Dto3D() = default;

const LTNodes::NodeDescriptor *NodeConvert1Dto3D::descriptor() const
{
    return &m_descriptor;
}

QRgb NodeConvert1Dto3D::getSample3(const QPoint &position) const
{
    if (!m_input)
        return 0;
    // The grey byte is passed with divideHue set, so for the hue channel it counts as a hue byte
    // and not as degrees.
    return placeChannel(m_channel, m_input->getSample(position), true);
}

int NodeConvert1Dto3D::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // Only the pointer is stored and it is never deleted here; the connected node must outlive the
    // link. The base class is told about the link in either case, and its result is the one
    // returned.
    if (own->named(QStringLiteral("in")))
        getGeneratorInterface(&m_input, other, nullptr);
    return LTNodes::Node::onConnect(own, other);
}

void NodeConvert1Dto3D::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("in")))
        m_input = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

// --- Convert 3D to 1D ----------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeConvert3Dto1D::m_descriptor
    = builtinType("8f73ad54-adad-4d8d-bd5c-50e381f05796");

LTNodes::Node *NodeConvert3Dto1D::create(int uid)
{
    return new NodeConvert3Dto1D(uid);
}

NodeConvert3Dto1D::NodeConvert3Dto1D(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, m_descriptor.path, QString())
    , m_input(nullptr)
    , m_channel(ChannelRed)
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("rgb"), ColourBit, none);
    addOutTerminal(QStringLiteral("out"), SeveralLinksBit | GreyBit, none);
    VAZevir::ParameterList list = NodeParams::basicList(&m_container, Context);
    list.parameters.append(channelList(&m_container, "output", "Output value:", &m_channel));
    m_container.paramLists().append(list);
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(conversionText("The node converts 3D input to 1D output by "
                                                  "means of extracting of the color channel "
                                                  "specified."));
}

NodeConvert3Dto1D::~NodeConvert3Dto1D() = default;

const LTNodes::NodeDescriptor *NodeConvert3Dto1D::descriptor() const
{
    return &m_descriptor;
}

// The sample is held as RGB, and the HSV and CMYK getters convert it on the fly. For (200, 100,
// 50) red and value both give 200, saturation 191 and black 55.
unsigned char NodeConvert3Dto1D::getSample(const QPoint &position) const
{
    if (!m_input)
        return 0;
    // QColor(QRgb) ignores the alpha byte.
    const QColor c(m_input->getSample3(position));
    int v = 0;
    switch (m_channel) {
    case ChannelRed:
        v = c.red();
        break;
    case ChannelGreen:
        v = c.green();
        break;
    case ChannelBlue:
        v = c.blue();
        break;
    case ChannelHue:
        // A grey reads hue −1, which gives 0.
        v = hueToByte(c.hue());
        break;
    case ChannelSaturation:
        v = c.saturation();
        break;
    case ChannelValue:
        v = c.value();
        break;
    case ChannelCyan:
        v = c.cyan();
        break;
    case ChannelMagenta:
        v = c.magenta();
        break;
    case ChannelYellow:
        v = c.yellow();
        break;
    case ChannelBlack:
        v = c.black();
        break;
    default:
        return 0;
    }
    // Keeps the cast to a byte from wrapping if a case yields a number outside 0..255.
    return static_cast<unsigned char>(qBound(0, v, 255));
}

QRgb NodeConvert3Dto1D::getSample3(const QPoint &position) const
{
    // This cannot be left to getSample: its 0 for a missing input would become white under a CMYK
    // channel, whereas an unlinked node has to give transparent black.
    if (!m_input)
        return 0;
    // Goes through the grey value, so the other components of the input are lost: (200, 100, 50)
    // with the red channel gives (200, 0, 0).
    return placeChannel(m_channel, getSample(position), false);
}

int NodeConvert3Dto1D::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("rgb")))
        getGeneratorInterface(&m_input, other, nullptr);
    return LTNodes::Node::onConnect(own, other);
}

void NodeConvert3Dto1D::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("rgb")))
        m_input = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

// --- Threshold -----------------------------------------------------------------------------------

const LTNodes::NodeDescriptor &NodeThreshold::m_descriptor
    = builtinType("5b766fd3-d3e0-4fa2-87f9-5a07989c1756");

LTNodes::Node *NodeThreshold::create(int uid)
{
    return new NodeThreshold(uid);
}

// The generator pointers start null, so the node first works from its parameters alone. The
// colours start as 0 in their 8-bit form and get their real values from paramChanged at the end of
// the body.
NodeThreshold::NodeThreshold(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base3DGeneratorNode(uid)
    , m_container(this, m_descriptor.path, QString())
    , m_source(nullptr)
    , m_thresholdGen(nullptr)
    , m_smoothGen(nullptr)
    , m_lowGen(nullptr)
    , m_highGen(nullptr)
    , m_threshold(50)
    , m_smooth(0)
    , m_low(NodeParams::colour8(0, 0, 0))
    , m_high(NodeParams::colour8(255, 255, 255))
    , m_lowRgb(0)
    , m_highRgb(0)
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("source"), ColourBit, none);
    addInTerminal(QStringLiteral("threshold"), GreyBit, none);
    addInTerminal(QStringLiteral("smooth"), GreyBit, none);
    addInTerminal(QStringLiteral("low"), ColourBit, none);
    addInTerminal(QStringLiteral("high"), ColourBit, none);
    addOutTerminal(QStringLiteral("out"), SeveralLinksBit | GreyBit | ColourBit, none);

    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list = NodeParams::basicList(c, Context);
    // The order of these four appends must agree with ThresholdPosition, through which onConnect
    // and onDisconnect address the parameters. The enum starts at 1, so it counts on basicList
    // having put one entry in the list already.
    list.parameters.append(NodeParams::intParameter(
        c, Context, "Threshold", "Threshold:", &m_threshold, 0, 100, true));
    list.parameters.append(
        NodeParams::intParameter(c, Context, "Smooth", "Smooth:", &m_smooth, 0, 100, true));
    list.parameters.append(NodeParams::colourParameter(c, Context, "Low", "Low Color:", &m_low));
    list.parameters.append(NodeParams::colourParameter(c, Context, "High", "High Color:", &m_high));
    m_container.paramLists().append(list);
    m_container.helpItem().setTitle(m_descriptor.caption);
    m_container.helpItem().setBody(conversionText(
        "The node generates a two-color posterized image based on brightness of pixels of the "
        "original image. Pixels with brightness below <b>Threshold</b> yield <b>Low Color</b>, "
        "and others yield <b>High Color</b>. Borders between those two can be softened with "
        "<b>Smooth</b>."));
    // paramChanged has to come first, because buildWeights reads the encoded colours it stores. In
    // the reverse order the blend table would be built from two zero colours.
    paramChanged(nullptr);
    buildWeights();
    m_container.paramCallbacks().append(
        VAZevir::ParameterCallback {VAZevir::paramChangeCallback<NodeThreshold>, this});
}

// The threshold and smoothness need no work here since the samplers read them directly. The tables
// are left alone on purpose: samplers may be reading them, and a changed parameter makes them fall
// back to direct computation until the next pass start.
void NodeThreshold::paramChanged(VAZevir::Parameter *)
{
    // Also after loading (no parameter): the colours may all have changed.
    m_lowRgb.store(m_low.toQRgb(NodeParams::Encode), std::memory_order_relaxed);
    // Relaxed order is enough for each colour to be read whole, but it does not tie the pair
    // together: a sampler running during a change may see the new low colour with the old high
    // one.
    m_highRgb.store(m_high.toQRgb(NodeParams::Encode), std::memory_order_relaxed);
}

int NodeThreshold::onFilterStart(VAZevir::StatusObserver *)
{
    // Encodes the colours before the tables take them over, the same order as in the constructor.
    paramChanged(nullptr);
    buildWeights();
    return 0;
}

void NodeThreshold::buildWeights()
{
    // These copies, with the two blend colours below, are the key of the tables. Samplers compare
    // them with the current values to decide whether the tables still apply.
    m_weightsThreshold = m_threshold;
    m_weightsSmooth = m_smooth;
    for (int b = 0; b < 256; ++b)
        m_weights[b] = smoothWeight(b, m_smooth, m_threshold);
    m_blendLow = m_lowRgb.load(std::memory_order_relaxed);
    m_blendHigh = m_highRgb.load(std::memory_order_relaxed);
    // Three channels of up to 255 give sums 0..765, hence 766 entries. The integer division
    // matches applySmooth, so table and direct computation agree: sums 300, 301 and 302 all take
    // the weight of brightness 100.
    for (int sum = 0; sum < 766; ++sum)
        m_blends[sum] = blend(m_weights[sum / 3], m_blendLow, m_blendHigh);
}

NodeThreshold::~NodeThreshold() = default;

const LTNodes::NodeDescriptor *NodeThreshold::descriptor() const
{
    return &m_descriptor;
}

QRgb NodeThreshold::blend(double weight, QRgb low, QRgb high)
{
    // For weights in 0..1 the result lies between l and h, so the mask changes nothing. From 10 to
    // 20 at weight 0.55 the sum is 15.5, which is cut to 15. The alpha of both colours is ignored.
    const auto mix = [weight](int l, int h) { return int((h - l) * weight + l) & 0xff; };
    return qRgb(
        mix(qRed(low), qRed(high)), mix(qGreen(low), qGreen(high)), mix(qBlue(low), qBlue(high)));
}

// Each side of the threshold is scaled to half of 0..1, so the ramp passes through 0.5 at the
// threshold itself. With threshold 50 and smooth 20, t is 0.5, s is 0.1 and r is 0.2 on both
// sides. Brightness 0.4 then gives (0.4 + 0.2 - 0.5) * 0.5 / 0.2 = 0.25 and 0.6 gives 0.75; at or
// below 0.3 the weight is 0, and from 0.7 on it is 1.
double NodeThreshold::smoothWeight(int brightness, int smooth, int threshold)
{
    const double t = transformToRealOne(threshold, 0, 100);
    const double v = transformToRealOne(brightness, 0, 255);
    double s = transformToRealOne(smooth, 0, 100) / 2;
    // Limits s to the distance from the threshold to the nearer end of the range. At t = 0.9 and
    // smooth 100 it drops from 0.5 to 0.1; at a threshold of 0 or 100 it becomes 0, which leaves a
    // hard edge.
    s = qMin(s, t);
    s = qMin(s, 1 - t);
    // Division by t is only reached with t above 0, since no brightness lies below a threshold of
    // 0.
    if (v < t) {
        const double x = 0.5 * v / t;
        const double r = qMin(s / t, 0.5);
        // With smooth 0, r is 0 and x stays below 0.5, so the result is 0.0 and the division by r
        // is not reached. The return for the upper side works the same way and gives 1.0, so a
        // pixel exactly at the threshold takes the high colour.
        return x > 0.5 - r ? (x + r - 0.5) * 0.5 / r : 0.0;
    }
    // Has to precede the division by 1 - t. At threshold 100 only full brightness gets this far,
    // and it yields the high colour.
    if (t == 1.0)
        return 1.0;
    const double x = 0.5 * (v - t) / (1 - t) + 0.5;
    const double r = qMin(s / (1 - t), 0.5);
    return x < 0.5 + r ? 0.5 + (x - 0.5) * 0.5 / r : 1.0;
}

// Reads m_source without a check, so callers must make sure a source is linked, as getSample3
// does.
QRgb NodeThreshold::applySmooth(
    const QPoint &point, int smooth, int threshold, QRgb low, QRgb high) const
{
    const QRgb c = m_source->getSample3(point);
    // Brightness is the plain mean of the channels, with the alpha left out.
    const int sum = qRed(c) + qGreen(c) + qBlue(c);
    if (threshold == m_weightsThreshold && smooth == m_weightsSmooth) {
        // The colours of the parameters (or inputs that happen to give them) at the prepared
        // threshold and smoothness: one look-up, the same blend.
        if (low == m_blendLow && high == m_blendHigh)
            return m_blends[sum];
        // The weight does not depend on the colours, so it can still be looked up when only they
        // differ, for instance with a linked low or high input.
        return blend(m_weights[sum / 3], low, high);
    }
    return blend(smoothWeight(sum / 3, smooth, threshold), low, high);
}

QRgb NodeThreshold::getSample3(const QPoint &position) const
{
    if (!m_source)
        return NeutralColour;
    // Tests for the case where the tables apply in full. getRow3 tests the exact opposite, so a
    // new input or parameter must be added to both conditions.
    if (!(m_thresholdGen || m_smoothGen || m_lowGen || m_highGen)
        && m_threshold == m_weightsThreshold && m_smooth == m_weightsSmooth
        && m_lowRgb.load(std::memory_order_relaxed) == m_blendLow
        && m_highRgb.load(std::memory_order_relaxed) == m_blendHigh) {
        // Everything from the parameters as prepared: the blend of the source's sum.
        const QRgb c = m_source->getSample3(position);
        // blend returns opaque colours; the mask sets alpha to 0, as on each path of this method
        // and of getRow3 that goes through the blend.
        return m_blends[qRed(c) + qGreen(c) + qBlue(c)] & 0x00ffffffu;
    }
    // A linked grey input replaces the parameter pixel by pixel, its byte range 0..255 scaled to
    // percent: 0 stays 0 and 255 becomes 100.
    const int t = m_thresholdGen
        ? transformToNewBounds(int(m_thresholdGen->getSample(position)), 0, 255, 0, 100)
        : m_threshold;
    const int s = m_smoothGen
        ? transformToNewBounds(int(m_smoothGen->getSample(position)), 0, 255, 0, 100)
        : m_smooth;
    const QRgb low
        = m_lowGen ? m_lowGen->getSample3(position) : m_lowRgb.load(std::memory_order_relaxed);
    const QRgb high
        = m_highGen ? m_highGen->getSample3(position) : m_highRgb.load(std::memory_order_relaxed);
    return applySmooth(position, s, t, low, high) & 0x00ffffffu;
}

void NodeThreshold::getRow3(int x, int y, int n, QRgb *out) const
{
    if (!m_source || m_thresholdGen || m_smoothGen || m_lowGen || m_highGen
        || m_threshold != m_weightsThreshold || m_smooth != m_weightsSmooth
        || m_lowRgb.load(std::memory_order_relaxed) != m_blendLow
        || m_highRgb.load(std::memory_order_relaxed) != m_blendHigh) {
        // The tables do not fit, so the base class fills the row. That takes each pixel's linked
        // inputs and changed parameters into account.
        Base3DGenerator::getRow3(x, y, n, out);
        return;
    }
    // The caller's buffer first holds the source's row and is then overwritten in place. Each
    // entry is read before it is replaced, so no second buffer is needed.
    m_source->getRow3(x, y, n, out);
    const QRgb *blends = m_blends;
    for (int i = 0; i < n; ++i) {
        const QRgb c = out[i];
        out[i] = blends[qRed(c) + qGreen(c) + qBlue(c)] & 0x00ffffffu;
    }
}

int NodeThreshold::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("source"))) {
        getGeneratorInterface(&m_source, other, nullptr);
    } else if (own->named(QStringLiteral("threshold"))) {
        getGeneratorInterface(&m_thresholdGen, other, nullptr);
        // Greys out the parameter that the link overrides. The source has no parameter to stand in
        // for it, so its branch has no such call.
        NodeParams::setBasicActive(m_container, ThresholdAt, false);
    } else if (own->named(QStringLiteral("smooth"))) {
        getGeneratorInterface(&m_smoothGen, other, nullptr);
        NodeParams::setBasicActive(m_container, SmoothAt, false);
    } else if (own->named(QStringLiteral("low"))) {
        getGeneratorInterface(&m_lowGen, other, nullptr);
        NodeParams::setBasicActive(m_container, LowAt, false);
    } else if (own->named(QStringLiteral("high"))) {
        getGeneratorInterface(&m_highGen, other, nullptr);
        NodeParams::setBasicActive(m_container, HighAt, false);
    }
    return LTNodes::Node::onConnect(own, other);
}

void NodeThreshold::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("source"))) {
        m_source = nullptr;
    } else if (own->named(QStringLiteral("threshold"))) {
        // The link never altered m_threshold, so the parameter's value counts again at once, and
        // with it the tables if nothing else differs from them.
        m_thresholdGen = nullptr;
        NodeParams::setBasicActive(m_container, ThresholdAt, true);
    } else if (own->named(QStringLiteral("smooth"))) {
        m_smoothGen = nullptr;
        NodeParams::setBasicActive(m_container, SmoothAt, true);
    } else if (own->named(QStringLiteral("low"))) {
        m_lowGen = nullptr;
        NodeParams::setBasicActive(m_container, LowAt, true);
    } else if (own->named(QStringLiteral("high"))) {
        m_highGen = nullptr;
        NodeParams::setBasicActive(m_container, HighAt, true);
    }
    LTNodes::Node::onDisconnect(own, other);
}

} // namespace LTZEFNodes
