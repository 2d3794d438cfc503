/*
 * Converts between one RGB colour stream and separate byte channels, one pixel at a time and only
 * when a sample is asked for. In a split, the node holds the borrowed upstream pointer and its
 * output terminals read it back through rgbSource(), so each linked channel pulls and converts the
 * colour again. In a join, channels() gathers one byte per input and the subclass turns them into
 * a colour. Connecting and disconnecting are what change those source pointers; a null pointer
 * reads as 0. The position of a name in the channel name arrays is also its channel number
 * everywhere below.
 */
#include "ltzn_channelnodes.h"

#include "ltzn_nodetypes.h"
#include "ltzn_pixelhelpers.h"

#include <QColor>
#include <QCoreApplication>

namespace LTZEFNodes {

namespace {

// The result of find is dereferenced at once, so the id must be one the table holds. The
// m_descriptor references below call this during static initialisation, so the lookup has to work
// that early too.
const LTNodes::NodeDescriptor &builtinType(const char *uuid)
{
    return *BuiltinZefNodeTypes::find(QUuid(QLatin1String(uuid)));
}

// The lookup happens when a node is constructed, so the help text has the language installed at
// that moment.
QString channelText(const char *text)
{
    return QCoreApplication::translate("LTZEFNodes::ChannelNodes", text);
}

// What every split shares: the input "rgb", then its channel terminals (one link or several,
// grey), the empty "basic" list and the help.
template<typename Terminal, typename Split>
void buildSplit(Split *split, LTNodes::NodeParameterContainer &container, const char *const *names,
    int count, const char *helpBody)
{
    // One empty help item serves all the terminals; the help for the user sits on the container
    // instead.
    const VAZevir::HelpItem none;
    split->addInTerminal(QStringLiteral("rgb"), ColourBit, none);
    for (int i = 0; i < count; ++i) {
        // The loop index becomes the terminal's channel number, which its getSample switches on.
        // Reordering a name array without its switch would put the wrong channel on an output. The
        // terminal also keeps split, typed as the concrete node, as its way to the colour source.
        split->LTNodes::Node::addTerminal(
            new Terminal(split, QLatin1String(names[i]), 0, SeveralLinksBit | GreyBit, none, i));
    }
    container.paramLists().append(VAZevir::ParameterList(QStringLiteral("basic"), true));
    container.helpItem().setTitle(Split::m_descriptor.caption);
    container.helpItem().setBody(channelText(helpBody));
}

// Joins keep a pointer to these arrays and compare names on every connect and disconnect, so the
// arrays must outlive the nodes; static storage ensures that.
const char *const HsvNames[] = {"h", "s", "v"};
const char *const CmykNames[] = {"c", "m", "y", "k"};
const char *const HsyNames[] = {"h", "s", "y"};

} // namespace

// Neighbouring degrees can share a byte: 1 gives 0.71 and 2 gives 1.42, and both round to 1. At
// the top, 359 gives just over 255 and rounds to 255. The lower clamp catches negative hues.
unsigned char hueToByte(int degrees)
{
    return static_cast<unsigned char>(qBound(0, qRound(degrees * HueScale), 255));
}

// Any byte survives the trip to degrees and back, but a degree may shift by one: 240 becomes byte
// 170, and 170 / 0.71031 is 239.33, so 239 returns. For 0..255 the result already stays within
// 0..359 (255 gives 359); the clamp matters for values outside that range.
int hueFromByte(int value)
{
    return qBound(0, qRound(value / HueScale), 359);
}

// --- Channel terminals ---------------------------------------------------------------------------

NodeSplitRGBtoHSVTerminal1D::NodeSplitRGBtoHSVTerminal1D(NodeSplitRGBtoHSV *host,
    const QString &name, unsigned inBits, unsigned outBits, const VAZevir::HelpItem &help,
    int channel)
    : Terminal1D(host, name, inBits, outBits, help)
    , m_split(host)
    , m_channel(channel)
{ }

unsigned char NodeSplitRGBtoHSVTerminal1D::getSample(const QPoint &position) const
{
    const Base3DGenerator *source = m_split->rgbSource();
    if (!source)
        return 0;
    // QColor built from a QRgb ignores the alpha byte, so transparency has no influence on the
    // channels. Pure blue has hue 240, saturation 255 and value 255, and so gives the bytes 170,
    // 255 and 255.
    const QColor c(source->getSample3(position));
    switch (m_channel) {
    case 0:
        // An achromatic colour reads hue −1, which clamps to 0.
        return hueToByte(c.hue());
    case 1:
        return static_cast<unsigned char>(c.saturation());
    default:
        return static_cast<unsigned char>(c.value());
    }
}

NodeSplitRGBtoCMYKTerminal1D::NodeSplitRGBtoCMYKTerminal1D(NodeSplitRGBtoCMYK *host,
    const QString &name, unsigned inBits, unsigned outBits, const VAZevir::HelpItem &help,
    int channel)
    : Terminal1D(host, name, inBits, outBits, help)
    , m_split(host)
    , m_channel(channel)
{ }

unsigned char NodeSplitRGBtoCMYKTerminal1D::getSample(const QPoint &position) const
{
    const Base3DGenerator *source = m_split->rgbSource();
    if (!source)
        return 0;
    // QColor derives the four inks on demand from the RGB value. Black takes up what the brightest
    // channel lacks, and the other inks are relative to what remains: (128, 0, 0) gives c 0, m
    // 255, y 255, k 127.
    const QColor c(source->getSample3(position));
    switch (m_channel) {
    case 0:
        return static_cast<unsigned char>(c.cyan());
    case 1:
        return static_cast<unsigned char>(c.magenta());
    case 2:
        return static_cast<unsigned char>(c.yellow());
    default:
        return static_cast<unsigned char>(c.black());
    }
}

NodeSplitHSYTerminal1D::NodeSplitHSYTerminal1D(NodeSplitHSY *host, const QString &name,
    unsigned inBits, unsigned outBits, const VAZevir::HelpItem &help, int channel)
    : Terminal1D(host, name, inBits, outBits, help)
    , m_split(host)
    , m_channel(channel)
{ }

unsigned char NodeSplitHSYTerminal1D::getSample(const QPoint &position) const
{
    const Base3DGenerator *source = m_split->rgbSource();
    if (!source)
        return 0;
    // The conversion yields all three components, of which this terminal returns one. The hue is
    // in degrees and needs scaling to fit a byte; the other two are returned as they are.
    const HSYColor c(source->getSample3(position));
    switch (m_channel) {
    case 0:
        return hueToByte(c.hue());
    case 1:
        return c.saturation();
    default:
        return c.brightness();
    }
}

// --- Splits --------------------------------------------------------------------------------------

ChannelSplitNode::ChannelSplitNode(int uid, const LTNodes::NodeDescriptor &descriptor)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base1DGeneratorNode(uid)
    , m_container(this, descriptor.path, QString())
{ }

int ChannelSplitNode::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // Other terminals, such as the channel outputs, leave the source alone and only go through the
    // base class.
    if (own->named(QStringLiteral("rgb")))
        getGeneratorInterface(&m_rgbGen, other, nullptr);
    return LTNodes::Node::onConnect(own, other);
}

void ChannelSplitNode::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // Clearing the pointer makes the channel terminals read 0 again and leaves no reference to a
    // node that may go away.
    if (own->named(QStringLiteral("rgb")))
        m_rgbGen = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

const LTNodes::NodeDescriptor &NodeSplitRGBtoHSV::m_descriptor
    = builtinType("c72eab13-df9e-4ce2-b6ef-590db646136d");

LTNodes::Node *NodeSplitRGBtoHSV::create(int uid)
{
    return new NodeSplitRGBtoHSV(uid);
}

// NodePublisher and Node are virtual bases, so the most derived class constructs them. The
// initialisers here are the ones that take effect, and the same ones in ChannelSplitNode are
// skipped; a new split must repeat them.
NodeSplitRGBtoHSV::NodeSplitRGBtoHSV(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ChannelSplitNode(uid, m_descriptor)
{
    // Called from the constructor body because it fills m_container, which the ChannelSplitNode
    // part has constructed by then.
    buildSplit<NodeSplitRGBtoHSVTerminal1D>(this, m_container, HsvNames, 3,
        "The node splits 3D input (RGB) into three 1D outputs (H,S,V).");
}

NodeSplitRGBtoHSV::~NodeSplitRGBtoHSV() = default;

const LTNodes::NodeDescriptor *NodeSplitRGBtoHSV::descriptor() const
{
    return &m_descriptor;
}

unsigned char NodeSplitRGBtoHSV::getSample(const QPoint &position) const
{
    return m_rgbGen ? static_cast<unsigned char>(QColor(m_rgbGen->getSample3(position)).value())
                    : 0;
}

const LTNodes::NodeDescriptor &NodeSplitRGBtoCMYK::m_descriptor
    = builtinType("1f13f82c-92c1-4ede-9082-1295b52a09f1");

LTNodes::Node *NodeSplitRGBtoCMYK::create(int uid)
{
    return new NodeSplitRGBtoCMYK(uid);
}

NodeSplitRGBtoCMYK::NodeSplitRGBtoCMYK(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ChannelSplitNode(uid, m_descriptor)
{
    // The count must match the length of the name array, which is passed as a bare pointer.
    buildSplit<NodeSplitRGBtoCMYKTerminal1D>(this, m_container, CmykNames, 4,
        "The node splits 3D input (RGB) into four 1D outputs (C,M,Y,K).");
}

NodeSplitRGBtoCMYK::~NodeSplitRGBtoCMYK() = default;

const LTNodes::NodeDescriptor *NodeSplitRGBtoCMYK::descriptor() const
{
    return &m_descriptor;
}

unsigned char NodeSplitRGBtoCMYK::getSample(const QPoint &position) const
{
    // Takes the byte straight from the packed colour, with no CMYK conversion.
    return m_rgbGen ? static_cast<unsigned char>(qRed(m_rgbGen->getSample3(position))) : 0;
}

const LTNodes::NodeDescriptor &NodeSplitHSY::m_descriptor
    = builtinType("47261635-6bb2-4cc1-a8d6-596826e73ff6");

LTNodes::Node *NodeSplitHSY::create(int uid)
{
    return new NodeSplitHSY(uid);
}

NodeSplitHSY::NodeSplitHSY(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ChannelSplitNode(uid, m_descriptor)
{
    buildSplit<NodeSplitHSYTerminal1D>(this, m_container, HsyNames, 3,
        "The node splits 3D input (RGB) into three 1D outputs (H,S,Y).");
}

NodeSplitHSY::~NodeSplitHSY() = default;

const LTNodes::NodeDescriptor *NodeSplitHSY::descriptor() const
{
    return &m_descriptor;
}

unsigned char NodeSplitHSY::getSample(const QPoint &position) const
{
    // The HSV value, as the HSV split's.
    return m_rgbGen ? static_cast<unsigned char>(QColor(m_rgbGen->getSample3(position)).value())
                    : 0;
}


// --- Joins ---------------------------------------------------------------------------------------

ChannelJoinNode::ChannelJoinNode(int uid, const LTNodes::NodeDescriptor &descriptor,
    const char *const *channelNames, int count, const QString &helpBody)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, descriptor.path, QString())
    , m_names(channelNames)
    , m_count(count)
    , m_channelGen {nullptr, nullptr, nullptr, nullptr}
{
    const VAZevir::HelpItem none;
    // Input i is named after channel i; onConnect and onDisconnect use the same index to find the
    // slot in m_channelGen. count may not exceed MaxChannels, the size of that array.
    for (int i = 0; i < count; ++i)
        addInTerminal(QLatin1String(channelNames[i]), GreyBit, none);
    addOutTerminal(QStringLiteral("rgb"), ColourBit, none);
    m_container.paramLists().append(VAZevir::ParameterList(QStringLiteral("basic"), true));
    m_container.helpItem().setTitle(descriptor.caption);
    m_container.helpItem().setBody(helpBody);
}

// Writes exactly m_count entries and leaves the rest of out untouched, so out needs room for that
// many and a caller may read no further. Each value is a byte widened to int, hence 0..255.
void ChannelJoinNode::channels(const QPoint &position, int *out) const
{
    for (int i = 0; i < m_count; ++i)
        out[i] = m_channelGen[i] ? m_channelGen[i]->getSample(position) : 0;
}

int ChannelJoinNode::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    for (int i = 0; i < m_count; ++i) {
        // The terminal is identified by name alone. The names within one join differ, so the
        // search can stop at the first match; the colour output matches none and goes only to the
        // base class.
        if (own->named(QLatin1String(m_names[i]))) {
            getGeneratorInterface(&m_channelGen[i], other, nullptr);
            break;
        }
    }
    return LTNodes::Node::onConnect(own, other);
}

void ChannelJoinNode::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    for (int i = 0; i < m_count; ++i) {
        if (own->named(QLatin1String(m_names[i]))) {
            // Only this channel falls back to 0; the other inputs keep their sources.
            m_channelGen[i] = nullptr;
            break;
        }
    }
    LTNodes::Node::onDisconnect(own, other);
}

const LTNodes::NodeDescriptor &NodeJoinHSVtoRGB::m_descriptor
    = builtinType("283b1005-6df0-45eb-ba94-b31a525a3efc");

LTNodes::Node *NodeJoinHSVtoRGB::create(int uid)
{
    return new NodeJoinHSVtoRGB(uid);
}

NodeJoinHSVtoRGB::NodeJoinHSVtoRGB(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ChannelJoinNode(uid, m_descriptor, HsvNames, 3,
          channelText("The node combines up to three 1D inputs (H,S,V) to 3D output (RGB color)"))
{ }

NodeJoinHSVtoRGB::~NodeJoinHSVtoRGB() = default;

const LTNodes::NodeDescriptor *NodeJoinHSVtoRGB::descriptor() const
{
    return &m_descriptor;
}

QRgb NodeJoinHSVtoRGB::getSample3(const QPoint &position) const
{
    // Sized for the largest join; here channels() fills three entries and the fourth stays unset
    // and unread.
    int c[MaxChannels];
    channels(position, c);
    // The last argument sets alpha to 0 and rgba() keeps it, so the packed result is not opaque.
    // Bytes 170, 255, 255 become hue 239 at full saturation and value, a blue one degree off the
    // pure one.
    return QColor::fromHsv(hueFromByte(c[0]), c[1], c[2], 0).rgba();
}

const LTNodes::NodeDescriptor &NodeJoinCMYKtoRGB::m_descriptor
    = builtinType("eb98f359-9b00-4f32-a3f1-bbbfd9bdd9db");

LTNodes::Node *NodeJoinCMYKtoRGB::create(int uid)
{
    return new NodeJoinCMYKtoRGB(uid);
}

NodeJoinCMYKtoRGB::NodeJoinCMYKtoRGB(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ChannelJoinNode(uid, m_descriptor, CmykNames, 4,
          channelText("The node combines up to four 1D inputs (C,M,Y,K) to 3D output (RGB color)"))
{ }

NodeJoinCMYKtoRGB::~NodeJoinCMYKtoRGB() = default;

const LTNodes::NodeDescriptor *NodeJoinCMYKtoRGB::descriptor() const
{
    return &m_descriptor;
}

QRgb NodeJoinCMYKtoRGB::getSample3(const QPoint &position) const
{
    int c[MaxChannels];
    channels(position, c);
    // Alpha is 0 as in the HSV join. Bytes 0, 255, 255, 0 give pure red, while k at 255 gives
    // black whatever the other inks are.
    return QColor::fromCmyk(c[0], c[1], c[2], c[3], 0).rgba();
}

const LTNodes::NodeDescriptor &NodeJoinHSY::m_descriptor
    = builtinType("e642e7d2-0185-4c06-b29f-bac0d7e9852e");

LTNodes::Node *NodeJoinHSY::create(int uid)
{
    return new NodeJoinHSY(uid);
}

NodeJoinHSY::NodeJoinHSY(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ChannelJoinNode(uid, m_descriptor, HsyNames, 3,
          channelText("The node combines up to three 1D inputs (H,S,Y) to 3D output (RGB color)"))
{ }

NodeJoinHSY::~NodeJoinHSY() = default;

const LTNodes::NodeDescriptor *NodeJoinHSY::descriptor() const
{
    return &m_descriptor;
}

QRgb NodeJoinHSY::getSample3(const QPoint &position) const
{
    int c[MaxChannels];
    channels(position, c);
    // The narrowing casts lose nothing: the hue is within 0..359 and the other two come from byte
    // samples.
    const QRgb rgb = HSYColor::fromHSYint(static_cast<unsigned short>(hueFromByte(c[0])),
        static_cast<unsigned char>(c[1]), static_cast<unsigned char>(c[2]));
    // Repacks the colour with alpha 0, whatever alpha the conversion returned, so that this join
    // agrees with the other two.
    return qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), 0);
}

} // namespace LTZEFNodes
