/*
 * Answers each colour request by computing which source position shows up at the requested one and
 * asking the linked input for its colour there, so no pixels are copied or stored. Linking "rgbIn"
 * supplies the source, onFilterStart turns the percentage shifts into pixels using the graph's
 * original picture, and getSample3 combines the two. A new picture or shift therefore takes effect
 * at the next filter start, while the flip switches are read at each sample.
 */
#include "ltzn_flip.h"

#include "ltzn_nodegraph.h"
#include "ltzn_nodetypes.h"

#include <QCoreApplication>
#include <QImage>
#include <QtMath>

#include <cstdlib>

namespace LTZEFNodes {

namespace {

QString flipText(const char *text)
{
    return QCoreApplication::translate("LTZEFNodes::NodeFlip", text);
}

// One coordinate: the picture moves by shift; the strip before it shows the picture mirrored
// about the shift (not flipped) or the picture's last columns (flipped).
int flipCoordinate(int x, int size, int shift, bool flipped)
{
    // With a shift of 30, x = 30 reads column 0 and x = 99 reads 69; in the strip, x = 29 reads 1
    // and x = 0 reads 30.
    if (!flipped)
        return x > shift ? x - shift : shift - x;
    // With size 100 and shift 30, x = 30 reads 99 and x = 99 reads 30, while the strip runs
    // forwards from 70 at x = 0 to 99 at x = 29. For a shift within 0..size - 1, an x inside the
    // picture gives a column inside it.
    return x >= shift ? (size - 1) - (x - shift) : x + size - shift;
}

// The magnitude of a stored percentage, at most 100.
int percentMagnitude(int percent)
{
    // Widening to 64 bits first keeps the magnitude of the smallest int from overflowing. The sign
    // is dropped, so -30 gives 30, and 250 gives 100.
    return int(qMin<qint64>(std::llabs(qint64(percent)), 100));
}

} // namespace

const LTNodes::NodeDescriptor &NodeFlip::m_descriptor
    = *BuiltinZefNodeTypes::find(QUuid(QStringLiteral("9fdc9bc2-78b4-487a-8d1a-32d0b55c539f")));

LTNodes::Node *NodeFlip::create(int uid)
{
    return new NodeFlip(uid);
}

// NodePublisher and Node are virtual bases, so this most derived class has to initialise them
// itself.
NodeFlip::NodeFlip(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, m_descriptor.path, QString())
    , m_source(nullptr)
    , m_width(0)
    , m_height(0)
    , m_shiftPixelsHor(0)
    , m_shiftPixelsVer(0)
    , m_shiftHor(0)
    , m_shiftVer(0)
    , m_flipHor(1)
    , m_flipVert(1)
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("rgbIn"), ColourBit, none);
    addOutTerminal(QStringLiteral("rgbOut"), SeveralLinksBit | ColourBit, none);

    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), flipText("Basics"), c, 1, false));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("flipHor"),
        flipText("Flip Horizontally:"), c, &m_flipHor, 1, 0, 1, 1, false, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("flipVert"),
        flipText("Flip Vertically:"), c, &m_flipVert, 1, 0, 1, 1, false, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("shiftHor"),
        flipText("Horizontal Shift:"), c, &m_shiftHor, 1, 0, 100, 0, true, 1));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("shiftVer"),
        flipText("Vertical Shift:"), c, &m_shiftVer, 1, 0, 100, 0, true, 1));
    m_container.paramLists().append(list);

    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(flipText("The node flips the image horizontally or/and vertically."));
}

NodeFlip::~NodeFlip() = default;

const LTNodes::NodeDescriptor *NodeFlip::descriptor() const
{
    return &m_descriptor;
}

int NodeFlip::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("rgbIn"))) {
        // Cleared first so that the previous source cannot survive if the new link yields no
        // colour interface.
        m_source = nullptr;
        getGeneratorInterface(&m_source, other, nullptr);
    }
    return LTNodes::Node::onConnect(own, other);
}

void NodeFlip::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("rgbIn")))
        m_source = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

int NodeFlip::onFilterStart(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    const QImage *picture = m_graph ? m_graph->originalImage() : nullptr;
    m_width = picture ? picture->width() : 0;
    m_height = picture ? picture->height() : 0;
    // A stored share outside 0..100 counts as its nearest bound, so the shift stays in the
    // picture's range. The horizontal shift is rounded to nearest, the vertical one down.
    const float shareHor = float(percentMagnitude(m_shiftHor)) / 100.0f;
    const float shareVer = float(percentMagnitude(m_shiftVer)) / 100.0f;
    // The two roundings differ by a pixel at halves: 50 percent of a side of 100 is 49.5, which
    // gives 50 here and 49 for the vertical shift.
    m_shiftPixelsHor = qRound(float(m_width - 1) * shareHor);
    m_shiftPixelsVer = qFloor(double(float(m_height - 1) * shareVer));
    return 0;
}

QRgb NodeFlip::getSample3(const QPoint &position) const
{
    if (!m_source)
        return NeutralColour;
    const int x = flipCoordinate(position.x(), m_width, m_shiftPixelsHor, m_flipHor != 0);
    const int y = flipCoordinate(position.y(), m_height, m_shiftPixelsVer, m_flipVert != 0);
    return m_source->getSample3(QPoint(x, y));
}

} // namespace LTZEFNodes
