/*
 * Builds a two-colour board that is computed one sample at a time, with no picture stored. The
 * constructor ties the settings to members, and linking an input makes a borrowed generator
 * replace the fixed colour of the same number. onFilterStart must run before sampling, as it turns
 * the picture size and the two counts into a check size in pixels. getSample3 then finds the check
 * under a point from that size and picks a colour by parity.
 */
#include "ltzn_checker.h"

#include "ltzn_nodegraph.h"
#include "ltzn_nodetypes.h"

#include <QCoreApplication>
#include <QImage>

namespace LTZEFNodes {

namespace {

// Linear-light colours are re-encoded to 8-bit channels with this exponent (1 / 2.2 in float).
constexpr float EncodeExponent = 0.45454544f;

// The context string is part of the lookup key: if it differs from the one used in the
// translations, Qt returns the text untranslated.
QString checkerText(const char *text)
{
    return QCoreApplication::translate("LTZEFNodes::NodeChecker", text);
}

// The size of one check: the side divided by the count, truncated; 0 (no board) for a count of 0
// or below.
int checkSize(int side, int count)
{
    // The Repeat sliders go down to 0, so this also keeps the division below from a zero divisor.
    if (count <= 0)
        return 0;
    // A side of 650 with 8 checks gives 81.25, so 81; the 2 pixels left over begin a ninth,
    // partial check. A count above the side also gives 0, as 50 / 100 does.
    return (int)((double)side / count);
}

} // namespace

// The lookup result is dereferenced at once, so this id must stay the one under which
// BuiltinZefNodeTypes lists the node.
const LTNodes::NodeDescriptor &NodeChecker::m_descriptor
    = *BuiltinZefNodeTypes::find(QUuid(QStringLiteral("f5d8218a-2622-43da-b712-674d09401130")));

LTNodes::Node *NodeChecker::create(int uid)
{
    return new NodeChecker(uid);
}

// NodePublisher and Node are virtual bases, so this most derived class has to construct them
// itself.
NodeChecker::NodeChecker(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base3DGeneratorNode(uid)
    , m_container(this, m_descriptor.path, QString())
    , m_color1Gen(nullptr)
    , m_color2Gen(nullptr)
    , m_repeatH(8)
    , m_repeatV(8)
    , m_solidFill(0)
    , m_proportional(1)
    , m_width(0)
    , m_height(0)
    , m_cellWidth(0)
    , m_cellHeight(0)
    , m_color1Param(nullptr)
    , m_color2Param(nullptr)
    , m_solidFillParam(nullptr)
{
    m_color1.setWhite();
    m_color2.setBlack();

    const VAZevir::HelpItem none;
    // onConnect and onDisconnect compare against these exact terminal names, so a rename has to be
    // made in all three places.
    addInTerminal(QStringLiteral("color1"), ColourBit, none);
    addInTerminal(QStringLiteral("color2"), ColourBit, none);
    addOutTerminal(QStringLiteral("rgb"), SeveralLinksBit | ColourBit, none);

    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), checkerText("Basics"), c, 1, false));
    m_color1Param = new VAZevir::ColorParameter(
        QStringLiteral("Color1"), checkerText("Color 1:"), c, &m_color1, 5);
    m_color2Param = new VAZevir::ColorParameter(
        QStringLiteral("Color2"), checkerText("Color 2:"), c, &m_color2, 5);
    list.parameters.append(m_color1Param);
    list.parameters.append(m_color2Param);
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("Repeat H"),
        checkerText("Checks In Line:"), c, &m_repeatH, 1, 0, 100, 8, true, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("Repeat V"),
        checkerText("Checks In Column:"), c, &m_repeatV, 1, 0, 100, 8, true, 5));
    m_solidFillParam = new VAZevir::NumGroupParameter<int>(QStringLiteral("Solid fill"),
        checkerText("Solid Fill:"), c, &m_solidFill, 1, 0, 1, 0, false, 5);
    // Starts inactive because no input is linked yet; onConnect and onDisconnect keep this in step
    // afterwards.
    m_solidFillParam->setInactive();
    list.parameters.append(m_solidFillParam);
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("Proportional"),
        checkerText("Ignore Aspect Ratio:"), c, &m_proportional, 1, 0, 1, 1, false, 1));
    m_container.paramLists().append(list);

    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(checkerText(
        "The node generates the checker-board pattern alternating <b>Color 1</b> and <b>Color "
        "2</b>. These colors can also be generated with some other external nodes, in this case "
        "<b>Solid Fill</b> can be used to create pixelation effect."));
}

NodeChecker::~NodeChecker() = default;

const LTNodes::NodeDescriptor *NodeChecker::descriptor() const
{
    return &m_descriptor;
}

int NodeChecker::onFilterStart(VAZevir::StatusObserver *observer)
{
    // Without a graph or a picture both sides become 0, hence both check sizes too, and getSample3
    // answers the neutral colour.
    const QImage *picture = m_graph ? m_graph->originalImage() : nullptr;
    m_width = picture ? picture->width() : 0;
    m_height = picture ? picture->height() : 0;
    // Each side is divided by its own count, so checks stretch with the picture: 640 x 480 with 8
    // and 8 gives checks of 80 x 60.
    if (m_proportional != 0) {
        m_cellWidth = checkSize(m_width, m_repeatH);
        m_cellHeight = checkSize(m_height, m_repeatV);
    } else {
        // One side for both counts keeps checks square when the counts are equal: 640 x 480 with 8
        // and 8 gives 60 x 60, and a line then shows ten whole checks and part of an eleventh.
        const int side = qMin(m_width, m_height);
        m_cellWidth = checkSize(side, m_repeatH);
        m_cellHeight = checkSize(side, m_repeatV);
    }
    // The new sizes are already stored at this point, even when the start is cancelled.
    if (observer && observer->cancelationRequested())
        return -1;
    return 0;
}

QRgb NodeChecker::getSample3(const QPoint &position) const
{
    // Guards the two divisions that follow as well as covering the state before the first start.
    if (m_cellWidth <= 0 || m_cellHeight <= 0)
        return NeutralColour;
    const int i = position.x() / m_cellWidth;
    const int j = position.y() / m_cellHeight;
    // True when column and row have the same parity: (0, 0) and (1, 1) take the first colour, (1,
    // 0) and (0, 1) the second.
    const bool first = (i % 2 == 0) == (j % 2 == 0);
    QPoint at = position;
    // Every pixel of a check then samples its inputs at one shared point, which gives the check a
    // single colour.
    if (m_solidFill != 0) {
        // The check's centre, clamped into the picture.
        const qint64 cx = qint64(i) * m_cellWidth + m_cellWidth / 2;
        const qint64 cy = qint64(j) * m_cellHeight + m_cellHeight / 2;
        // A partial check at the edge can have its centre outside: with width 650 and checks of
        // 81, column 8 is centred on 688, which becomes 649.
        at = QPoint(int(qBound<qint64>(0, cx, qMax(m_width - 1, 0))),
            int(qBound<qint64>(0, cy, qMax(m_height - 1, 0))));
    }
    // Each colour is chosen on its own, so one input can be linked while the other stays a fixed
    // colour.
    const QRgb color1 = m_color1Gen ? m_color1Gen->getSample3(at) : m_color1.toQRgb(EncodeExponent);
    const QRgb color2 = m_color2Gen ? m_color2Gen->getSample3(at) : m_color2.toQRgb(EncodeExponent);
    return (first ? color1 : color2) & 0xFFFFFFu;
}

int NodeChecker::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("color1"))) {
        // Cleared before the lookup so that a source from an earlier link cannot survive a lookup
        // that sets nothing.
        m_color1Gen = nullptr;
        getGeneratorInterface(&m_color1Gen, other, nullptr);
        m_color1Param->setInactive();
    } else if (own->named(QStringLiteral("color2"))) {
        m_color2Gen = nullptr;
        getGeneratorInterface(&m_color2Gen, other, nullptr);
        m_color2Param->setInactive();
    }
    // Fixed colours are the same at every point, so the sampling point matters only once a
    // generator is bound.
    if (m_color1Gen || m_color2Gen)
        m_solidFillParam->setActive();
    return LTNodes::Node::onConnect(own, other);
}

// Drops the borrowed pointer, so later samples use the fixed colour again. Solid fill stays active
// while the other input still has a generator.
void NodeChecker::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("color1"))) {
        m_color1Gen = nullptr;
        m_color1Param->setActive();
    } else if (own->named(QStringLiteral("color2"))) {
        m_color2Gen = nullptr;
        m_color2Param->setActive();
    }
    if (!m_color1Gen && !m_color2Gen)
        m_solidFillParam->setInactive();
    LTNodes::Node::onDisconnect(own, other);
}

} // namespace LTZEFNodes
