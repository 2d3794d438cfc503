/*
 * Distorts a colour input by reading it at a displaced position, with one optional generator per
 * axis supplying the displacement. onConnect and onDisconnect maintain the three source pointers
 * and switch the strength parameter along with the x and y sources. onFilterStart has to come
 * before sampling, because the displacement is a share of the picture size it records. getSample3
 * then combines brightness, strength and size into the position it reads.
 */
#include "ltzn_lookup.h"

#include "ltzn_nodegraph.h"
#include "ltzn_nodetypes.h"
#include "ltzn_pixelhelpers.h"

#include <QCoreApplication>
#include <QImage>

namespace LTZEFNodes {

namespace {

QString lookupText(const char *text)
{
    return QCoreApplication::translate("LTZEFNodes::NodeLookup", text);
}

// Brightness of a displacement colour as −0.5 (black) .. about +0.5 (white); the factor is close
// to, but not exactly, 1 / 765.
float displacement(QRgb colour)
{
    // A mid grey of 128 gives 384 * 0.0013072 - 0.5, about 0.002, so it hardly moves a pixel;
    // darker colours move it towards lower coordinates, brighter ones towards higher.
    return float(qRed(colour) + qGreen(colour) + qBlue(colour)) * 0.0013072f - 0.5f;
}

} // namespace

const LTNodes::NodeDescriptor &NodeLookup::m_descriptor
    = *BuiltinZefNodeTypes::find(QUuid(QStringLiteral("aef97532-8980-41db-bc88-e5710b12768e")));

LTNodes::Node *NodeLookup::create(int uid)
{
    return new NodeLookup(uid);
}

NodeLookup::NodeLookup(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, m_descriptor.path, QString())
    , m_source(nullptr)
    , m_xSource(nullptr)
    , m_ySource(nullptr)
    , m_deformStrength(0.1f)
    , m_strengthParam(nullptr)
    , m_width(0)
    , m_height(0)
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("in"), ColourBit, none);
    addInTerminal(QStringLiteral("x"), ColourBit, none);
    addInTerminal(QStringLiteral("y"), ColourBit, none);
    addOutTerminal(QStringLiteral("out"), SeveralLinksBit | ColourBit, none);

    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), lookupText("Basics"), c, 1, false));
    // Kept in a member as well as in the list, because the link handlers switch it on and off.
    m_strengthParam = new VAZevir::NumGroupParameter<float>(QStringLiteral("deformStrength"),
        lookupText("Deformation Strength:"), c, &m_deformStrength, 1, 0.0f, 100.0f, 0.1f, true, 5);
    list.parameters.append(m_strengthParam);
    m_container.paramLists().append(list);

    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(lookupText("The node distorts the image producing ripple-like effects when "
                            "<b>x</b> and <b>y</b> terminals are connected to a noise generator."));
}

NodeLookup::~NodeLookup() = default;

const LTNodes::NodeDescriptor *NodeLookup::descriptor() const
{
    return &m_descriptor;
}

int NodeLookup::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    // A terminal with another name gives a null slot, and the binding is skipped.
    const Base3DGenerator **slot = own->named(QStringLiteral("in")) ? &m_source
        : own->named(QStringLiteral("x"))                           ? &m_xSource
        : own->named(QStringLiteral("y"))                           ? &m_ySource
                                                                    : nullptr;
    if (slot) {
        *slot = nullptr;
        getGeneratorInterface(slot, other, nullptr);
    }
    // Tests the sources rather than the link, so an "x" link without a colour generator does not
    // activate the strength by itself.
    if (m_xSource || m_ySource)
        m_strengthParam->setActive();
    return LTNodes::Node::onConnect(own, other);
}

void NodeLookup::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("in")))
        m_source = nullptr;
    else if (own->named(QStringLiteral("x")))
        m_xSource = nullptr;
    else if (own->named(QStringLiteral("y")))
        m_ySource = nullptr;
    // Both have to be gone: with one axis still linked, the strength is still in use.
    if (!m_xSource && !m_ySource)
        m_strengthParam->setInactive();
    LTNodes::Node::onDisconnect(own, other);
}

int NodeLookup::onFilterStart(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    const QImage *picture = m_graph ? m_graph->originalImage() : nullptr;
    // Zero without a picture, so that no size from an earlier pass is used.
    m_width = picture ? picture->width() : 0;
    m_height = picture ? picture->height() : 0;
    return 0;
}

QRgb NodeLookup::getSample3(const QPoint &position) const
{
    if (!m_source)
        return NeutralColour;
    // Starts as the requested position, so an axis without a generator keeps its coordinate
    // unchanged.
    QPoint q = position;
    if (m_xSource) {
        const float d = displacement(m_xSource->getSample3(position));
        // At strength 0.1 and width 1000, k is 10: white moves the read position by about +5
        // pixels and black by -5. The 0.5 added below makes a truncation round to the nearest
        // pixel.
        const float k = (m_deformStrength * 0.1f) * float(m_width);
        q.setX(truncateIntoSide(float(position.x()) + k * d + 0.5f, m_width));
    }
    if (m_ySource) {
        // Sampled at the requested position, not at q, so the horizontal shift has no influence on
        // the vertical one.
        const float d = displacement(m_ySource->getSample3(position));
        const float k = (m_deformStrength * 0.1f) * float(m_height);
        q.setY(truncateIntoSide(float(position.y()) + k * d + 0.5f, m_height));
    }
    return m_source->getSample3(q);
}

} // namespace LTZEFNodes
