/*
 * Decides for each point whether it belongs to the picture, the rim or the frame by comparing one
 * edge value with two thresholds. value() computes that number from the point's distance to the
 * centre, and isContent, isRim and isFrame classify it. getSample3 adds the "distort" offset,
 * picks the covering colour and either returns it or blends it over the picture, while the mask
 * terminals call back into the node for the same classification. onFilterStart has to supply the
 * picture size and the 8-bit colours first; linked inputs replace the fixed colours.
 */
#include "ltzn_frame.h"

#include "ltzn_nodegraph.h"
#include "ltzn_nodetypes.h"

#include <QCoreApplication>
#include <QImage>

#include <cmath>
#include <limits>

namespace LTZEFNodes {

// The extern declarations in the header give these constants external linkage; a const at
// namespace scope would otherwise be local to this file.
const int FrameNode_Terminal1D_InnerID = 1;
const int FrameNode_Terminal1D_OuterID = 2;

namespace {

// Linear-light colours are re-encoded to 8-bit channels with this exponent (1 / 2.2 in float).
constexpr float EncodeExponent = 0.45454544f;

QString frameText(const char *text)
{
    return QCoreApplication::translate("LTZEFNodes::NodeFrame", text);
}

// One coordinate of the edge curve: the distance from the centre as a share of half the side,
// divided by the border; a border of 0 puts every point, the centre line included, beyond the
// edge.
float edgeCoordinate(int position, int size, float border)
{
    if (border == 0.0f)
        return std::numeric_limits<float>::infinity();
    // The sign is kept here and dropped in value(). With size 200 and border 0.9, position 190
    // gives (90 / 200 * 2) / 0.9, which is about 1, so a smaller border pulls the edge towards the
    // centre.
    return ((float)(position - size / 2) / (float)size * 2) / border;
}

} // namespace

NodeFrameTerminal1D::NodeFrameTerminal1D(NodeFrame *frameNode, const QString &name, unsigned inBits,
    unsigned outBits, const VAZevir::HelpItem &help, int id)
    : Terminal1D(frameNode, name, inBits, outBits, help)
    , m_frameNode(frameNode)
    , m_id(id)
{ }

NodeFrameTerminal1D::~NodeFrameTerminal1D() = default;

unsigned char NodeFrameTerminal1D::getSample(const QPoint &position) const
{
    if (m_id != FrameNode_Terminal1D_InnerID && m_id != FrameNode_Terminal1D_OuterID)
        return 128;
    // The rim counts as outside the content, so it is 0 in "inner" and 255 in "outer". The test
    // uses the plain edge value, without the offset getSample3 adds for "distort".
    const bool content
        = !m_frameNode->hasSize() || m_frameNode->isContent(m_frameNode->value(position));
    // Comparing the two booleans inverts the mask for the outer id: a content point gives 255 for
    // inner and 0 for outer.
    return (content == (m_id == FrameNode_Terminal1D_InnerID)) ? 255 : 0;
}

const LTNodes::NodeDescriptor &NodeFrame::m_descriptor
    = *BuiltinZefNodeTypes::find(QUuid(QStringLiteral("5fbdd53a-7cd5-46fb-9214-860eabbf5c77")));

LTNodes::Node *NodeFrame::create(int uid)
{
    return new NodeFrame(uid);
}

NodeFrame::NodeFrame(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeneratorNode(uid, QStringLiteral("in"), QStringLiteral("out"))
    , m_container(this, m_descriptor.path, QString())
    , m_width(0)
    , m_height(0)
    , m_rimRgb(0)
    , m_frameRgb(0)
    , m_hmargin(0.9f)
    , m_vmargin(0.9f)
    , m_hroundness(0.5f)
    , m_vroundness(0.5f)
    , m_frameWidth(0.0f)
    , m_transparent(1)
    , m_rimColorParam(nullptr)
    , m_frameColorParam(nullptr)
    , m_frameGen(nullptr)
    , m_rimGen(nullptr)
    , m_distortGen(nullptr)
{
    m_rimColor.set(0, 0, 0, 255, 2.2f);
    m_frameColor.set(0, 0, 0, 255, 2.2f);
    // Converted here as well as in onFilterStart, so the 8-bit copies match the colours from
    // construction on.
    m_rimRgb = m_rimColor.toQRgbZeroAlpha(EncodeExponent);
    m_frameRgb = m_frameColor.toQRgbZeroAlpha(EncodeExponent);

    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("frame"), ColourBit, none);
    addInTerminal(QStringLiteral("rim"), ColourBit, none);
    addInTerminal(QStringLiteral("distort"), ColourBit, none);
    // The terminal keeps this pointer for later samples, so the node has to outlive its terminals.
    LTNodes::Node::addTerminal(new NodeFrameTerminal1D(this, QStringLiteral("inner"), 0,
        SeveralLinksBit | GreyBit, none, FrameNode_Terminal1D_InnerID));
    LTNodes::Node::addTerminal(new NodeFrameTerminal1D(this, QStringLiteral("outer"), 0,
        SeveralLinksBit | GreyBit, none, FrameNode_Terminal1D_OuterID));

    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), frameText("Basics"), c, 1, false));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("hmargin"),
        frameText("Horizontal Border:"), c, &m_hmargin, 1, 0.0f, 2.0f, 0.9f, true, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("vmargin"),
        frameText("Vertical Border:"), c, &m_vmargin, 1, 0.0f, 2.0f, 0.9f, true, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("hroundness"),
        frameText("Horizontal Rounding-off:"), c, &m_hroundness, 1, 0.5f, 10.0f, 0.5f, true, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("vroundness"),
        frameText("Vertical Rounding-off:"), c, &m_vroundness, 1, 0.5f, 10.0f, 0.5f, true, 5));
    m_frameColorParam = new VAZevir::ColorParameter(
        QStringLiteral("frame_color"), frameText("Frame Color:"), c, &m_frameColor, 5);
    list.parameters.append(m_frameColorParam);
    // Despite its name, "frame_width" sets the rim: it is the span of edge values below 1 that no
    // longer counts as content, and 0 leaves no rim.
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("frame_width"),
        frameText("Rim Width:"), c, &m_frameWidth, 1, 0.0f, 1.0f, 0.0f, true, 1));
    m_rimColorParam = new VAZevir::ColorParameter(
        QStringLiteral("margin_color"), frameText("Rim Color:"), c, &m_rimColor, 1);
    list.parameters.append(m_rimColorParam);
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("transparent"),
        frameText("Transparent:"), c, &m_transparent, 1, 0, 1, 1, true, 1));
    m_container.paramLists().append(list);

    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(frameText("The node generates thoroughly configurable image frame and also "
                           "provides the alpha channel of the frame mask."));
}

NodeFrame::~NodeFrame() = default;

const LTNodes::NodeDescriptor *NodeFrame::descriptor() const
{
    return &m_descriptor;
}

int NodeFrame::onFilterStart(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    const QImage *picture = m_graph ? m_graph->originalImage() : nullptr;
    m_width = picture ? picture->width() : 0;
    m_height = picture ? picture->height() : 0;
    // Samples use these converted copies, so a changed colour shows from the next filter start,
    // whereas borders, roundings and rim width are read at each sample.
    m_rimRgb = m_rimColor.toQRgbZeroAlpha(EncodeExponent);
    m_frameRgb = m_frameColor.toQRgbZeroAlpha(EncodeExponent);
    return 0;
}

int NodeFrame::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    const int result = BaseGeneratorNode::onConnect(own, other);
    if (result < 0)
        return result;
    if (own->named(QStringLiteral("rim"))) {
        m_rimGen = nullptr;
        getGeneratorInterface(&m_rimGen, other, nullptr);
        m_rimColorParam->setInactive();
    } else if (own->named(QStringLiteral("frame"))) {
        m_frameGen = nullptr;
        getGeneratorInterface(&m_frameGen, other, nullptr);
        m_frameColorParam->setInactive();
    } else if (own->named(QStringLiteral("distort"))) {
        m_distortGen = nullptr;
        getGeneratorInterface(&m_distortGen, other, nullptr);
    }
    return result;
}

void NodeFrame::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    BaseGeneratorNode::onDisconnect(own, other);
    if (own->named(QStringLiteral("rim"))) {
        // The generator belongs to another node, so the pointer is dropped with the link and
        // samples return to the fixed colour.
        m_rimGen = nullptr;
        m_rimColorParam->setActive();
    } else if (own->named(QStringLiteral("frame"))) {
        m_frameGen = nullptr;
        m_frameColorParam->setActive();
    } else if (own->named(QStringLiteral("distort"))) {
        m_distortGen = nullptr;
    }
}

float NodeFrame::value(const QPoint &position) const
{
    if (!hasSize())
        return 0.0f;
    const float x = edgeCoordinate(position.x(), m_width, m_hmargin);
    const float y = edgeCoordinate(position.y(), m_height, m_vmargin);
    // The roundings are the exponents of the superellipse. At x = y = 0.25, exponents of 0.5 give
    // 0.5 + 0.5 = 1, right on the edge, while exponents of 2 give 0.125, well inside; larger
    // exponents push the edge out towards a rectangle.
    return (float)(std::pow(std::fabs(double(x)), double(m_hroundness))
        + std::pow(std::fabs(double(y)), double(m_vroundness)));
}

bool NodeFrame::isContent(float value) const
{
    // Together with isRim and isFrame this splits the values without gaps or overlap. For a rim
    // width of 0.2, 0.7 is content, 0.9 is rim and 1.1 is frame.
    return value <= 1.0f - m_frameWidth;
}

bool NodeFrame::isRim(float value) const
{
    return !isContent(value) && value <= 1.0f;
}

bool NodeFrame::isFrame(float value) const
{
    return value > 1.0f;
}

unsigned char NodeFrame::getSample(const QPoint &position) const
{
    Q_UNUSED(position)
    return 0;
}

QRgb NodeFrame::getSample3(const QPoint &position) const
{
    // Kept as a lambda so that the input is asked only where its colour is needed; an opaque cover
    // never samples the picture.
    const auto picture = [this, &position]() {
        return m_input3D ? m_input3D->getSample3(position) : NeutralColour;
    };
    if (!hasSize())
        return picture();
    float f = value(position);
    if (m_distortGen) {
        const QRgb d = m_distortGen->getSample3(position);
        // The factor is about 1 / 765, which brings the channel sum to 0..1. Black thus shifts the
        // edge value by -0.25 and white by +0.25, so bright areas move the frame inwards and dark
        // ones push it outwards.
        f += 0.5f * (float(qRed(d) + qGreen(d) + qBlue(d)) * 0.0013072f - 0.5f);
    }
    if (isContent(f))
        return picture();
    // Content has already returned above, so a point that is not frame must be rim.
    const QRgb cover = isFrame(f) ? (m_frameGen ? m_frameGen->getSample3(position) : m_frameRgb)
                                  : (m_rimGen ? m_rimGen->getSample3(position) : m_rimRgb);
    // The hard cover is returned unchanged, including whatever alpha a linked input gave it.
    if (m_transparent == 0)
        return cover;
    // Measures how far the point lies beyond the content edge, so the fade starts at the rim and
    // not at the frame. The clamp also turns the infinite value of a zero border into full cover.
    const float a = qBound(0.0f, f - (1.0f - m_frameWidth), 1.0f);
    // The fourth root makes the cover rise steeply at the edge: a = 0.0625 already gives g = 0.5,
    // and a = 1 covers completely.
    const float g = (float)std::sqrt(std::sqrt(double(a)));
    const QRgb b = picture();
    const auto mix = [g](int under, int over) {
        // Adding 0.5 before the cast rounds to nearest, as the channels are not negative. With g =
        // 0.5, 200 under 0 gives 100.
        return (int)(float(under) * (1.0f - g) + float(over) * g + 0.5f);
    };
    return qRgba(
        mix(qRed(b), qRed(cover)), mix(qGreen(b), qGreen(cover)), mix(qBlue(b), qBlue(cover)), 0);
}

} // namespace LTZEFNodes
