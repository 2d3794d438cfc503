/*
 * Shifts the green and blue channels of a source apart while red stays in place, one sample at a
 * time. Parameter changes pass through paramChanged, which keeps the strength in two derived
 * forms: a float that is scaled by the aber input, and a whole pixel distance used when that input
 * is not linked. onFilterStart refreshes the picture size that bounds the shifted points.
 * getSample3 combines these with the borrowed sources and asks the main source for up to three
 * points.
 */
#include "ltzn_chromaticaberration.h"

#include "ltzn_nodegraph.h"
#include "ltzn_nodetypes.h"
#include "ltzn_pixelhelpers.h"

#include <QCoreApplication>
#include <QImage>

namespace LTZEFNodes {

namespace {

// Qt looks the text up under this context, so both strings must match the translations; otherwise
// the text comes back as given.
QString aberrationText(const char *text)
{
    return QCoreApplication::translate("LTZEFNodes::NodeChromaticAberration", text);
}

} // namespace

const LTNodes::NodeDescriptor &NodeChromaticAberration::m_descriptor
    = *BuiltinZefNodeTypes::find(QUuid(QStringLiteral("05f97532-8980-41db-bc88-e5710b12768e")));

LTNodes::Node *NodeChromaticAberration::create(int uid)
{
    return new NodeChromaticAberration(uid);
}

NodeChromaticAberration::NodeChromaticAberration(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base3DGeneratorNode(uid)
    , m_container(this, m_descriptor.path, QString())
    , m_strength(20)
    , m_strengthScaled(0.0f)
    , m_strengthPixels(0)
    , m_source(nullptr)
    , m_aberSource(nullptr)
    , m_width(0)
    , m_height(0)
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("in"), ColourBit, none);
    addInTerminal(QStringLiteral("aber"), ColourBit, none);
    addOutTerminal(QStringLiteral("out"), SeveralLinksBit | ColourBit, none);

    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), aberrationText("Basics"), c, 1, false));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("strength"),
        aberrationText("Aberration Strength:"), c, &m_strength, 1, 0, 100, 20, true, 5));
    m_container.paramLists().append(list);

    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(aberrationText(
        "The node imitates the colour fringes of a lens: it keeps the red channel and takes green "
        "from a point moved down and to the right and blue from one moved up and to the left, by "
        "the strength or by the brightness of the aber input."));

    // The callback entry holds a raw pointer to this node, which is why the destructor has to take
    // it out again.
    m_container.paramCallbacks().append(
        VAZevir::ParameterCallback {VAZevir::paramChangeCallback<NodeChromaticAberration>, this});
    // Fills the derived values from the starting strength: 20 gives a scaled strength of 1.0 and a
    // distance of 1 pixel. A null parameter sends no notification.
    paramChanged(nullptr);
}

NodeChromaticAberration::~NodeChromaticAberration()
{
    // Done in the body, while the node's members, the container among them, still exist.
    m_container.removeFromParamCallbacks(this);
}

const LTNodes::NodeDescriptor *NodeChromaticAberration::descriptor() const
{
    return &m_descriptor;
}

void NodeChromaticAberration::takePictureSize()
{
    const QImage *picture = m_graph ? m_graph->originalImage() : nullptr;
    // Without a picture the last known size is kept. While it is still 0 x 0, the fixed shift
    // clamps its points to (0, 0).
    if (picture) {
        m_width = picture->width();
        m_height = picture->height();
    }
}

void NodeChromaticAberration::paramChanged(VAZevir::Parameter *parameter)
{
    if (!parameter)
        takePictureSize();
    // Null means refresh everything; a change to another parameter leaves the derived strength as
    // it is.
    if (!parameter || parameter->named(QStringLiteral("strength"))) {
        // The slider's 0 to 100 becomes 0 to 5 pixels. Strength 50 gives 2.5, which the added half
        // turns into a distance of 3.
        m_strengthScaled = float(m_strength) * 0.05f;
        // Fraction dropped; any int strength gives at most about 1.1e8 pixels, in range.
        m_strengthPixels = int(m_strengthScaled + 0.5f);
    }
    // Sent after the derived values are updated, so a subscriber that samples in response sees the
    // new strength.
    if (parameter)
        sendNotification(LTNodes::NodeSubscriber::ValuesChanged);
}

int NodeChromaticAberration::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    const int result = LTNodes::Node::onConnect(own, other);
    // A refused link leaves the current sources untouched.
    if (result < 0)
        return result;
    if (own->named(QStringLiteral("in"))) {
        // Reset first, so a lookup that sets nothing leaves no source rather than the previous
        // one.
        m_source = nullptr;
        getGeneratorInterface(&m_source, other, nullptr);
    } else if (own->named(QStringLiteral("aber"))) {
        m_aberSource = nullptr;
        getGeneratorInterface(&m_aberSource, other, nullptr);
    }
    return result;
}

void NodeChromaticAberration::onDisconnect(
    const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // After this the borrowed pointer is dropped: losing "in" makes getSample3 answer the neutral
    // colour, losing "aber" returns it to the fixed distance.
    LTNodes::Node::onDisconnect(own, other);
    if (own->named(QStringLiteral("in")))
        m_source = nullptr;
    else if (own->named(QStringLiteral("aber")))
        m_aberSource = nullptr;
}

int NodeChromaticAberration::onFilterStart(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    takePictureSize();
    return 0;
}

QRgb NodeChromaticAberration::getSample3(const QPoint &position) const
{
    if (!m_source)
        return NeutralColour;
    const QRgb colour = m_source->getSample3(position);
    QPoint greenAt;
    QPoint blueAt;
    if (m_aberSource) {
        const QRgb a = m_aberSource->getSample3(position);
        // The shift follows the sum of the three aber channels. Strength 20 and white give 1.0 x
        // 765 x 0.002 = 1.53 pixels; black gives 0 and leaves the colour unchanged.
        const float d = (m_strengthScaled * float(qRed(a) + qGreen(a) + qBlue(a))) * 0.002f;
        const float x = float(position.x());
        const float y = float(position.y());
        // Each coordinate truncated toward zero, then clamped into the picture.
        greenAt = QPoint(truncateIntoSide(x + d, m_width), truncateIntoSide(y + d, m_height));
        // Truncation makes the two shifts unequal: with d = 1.53 at (100, 50), green comes from
        // (101, 51) but blue from (98, 48).
        blueAt = QPoint(truncateIntoSide(x - d, m_width), truncateIntoSide(y - d, m_height));
    } else {
        // Widened to 64 bits so that adding it to or taking it from a coordinate cannot overflow
        // before the clamp.
        const qint64 k = m_strengthPixels;
        const auto clampInto
            = [](qint64 v, int size) { return int(qBound<qint64>(0, v, qMax(size - 1, 0))); };
        greenAt
            = QPoint(clampInto(position.x() + k, m_width), clampInto(position.y() + k, m_height));
        // With a distance of 3, position (1, 10) gives (-2, 7), clamped to (0, 7); near an edge
        // the fringe therefore narrows.
        blueAt
            = QPoint(clampInto(position.x() - k, m_width), clampInto(position.y() - k, m_height));
    }
    // The points coincide when the shift is 0, or when clamping brings a corner pixel back onto
    // itself, such as the bottom right one for green.
    const QRgb green = greenAt == position ? colour : m_source->getSample3(greenAt);
    const QRgb blue = blueAt == position ? colour : m_source->getSample3(blueAt);
    return qRgba(qRed(colour), qGreen(green), qBlue(blue), 0);
}

} // namespace LTZEFNodes
