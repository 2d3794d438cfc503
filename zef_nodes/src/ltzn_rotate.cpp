/*
 * Turns a picture by sampling backwards: for an output position it works out the source position
 * and asks the connected node for the colour there. onFilterStart folds the rotation point and the
 * angle into one QTransform per pass; getSample3 then applies it, rounds with nearest and brings
 * the result into the picture with mirror. The source pointer follows the "rgbIn" link, so
 * onConnect and onDisconnect must keep it current.
 */
#include "ltzn_rotate.h"

#include "ltzn_nodegraph.h"
#include "ltzn_nodetypes.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointF>

#include <cmath>
#include <limits>

namespace LTZEFNodes {

namespace {

QString rotateText(const char *text)
{
    return QCoreApplication::translate("LTZEFNodes::NodeRotate", text);
}

// Nearest integer as QTransform's QPoint mapping rounds (halves up), for values beyond the int
// range too.
qint64 nearest(double value)
{
    if (std::fabs(value) < double(std::numeric_limits<int>::max()))
        return qRound(value);
    // NaN fails the comparison above and is the one value unequal to itself. It has to leave here,
    // as it has no defined integer conversion.
    if (!(value == value))
        return 0;
    // 4.0e18 lies inside the qint64 range (about 9.2e18), so even an infinite coordinate converts
    // to a defined value.
    const double limit = 4.0e18;
    return qint64(std::floor(qBound(-limit, value, limit) + 0.5));
}

// The rotation point along one side: percent of (size − 1), to nearest (fraction dropped). A
// stored percentage far outside its range is bounded first, so the conversion stays defined.
float rotationPoint(int size, int percent)
{
    // The product is formed in 64 bits, so a large side times a stray percentage cannot overflow
    // int. For size 640 and 25 percent: 639 × 25 = 15975, then 159.75 + 0.5 = 160.25, cut to 160.
    const float point = float(qint64(size - 1) * percent) * 0.01f + 0.5f;
    return float(int(qBound(-1.0e9f, point, 1.0e9f)));
}

} // namespace

const LTNodes::NodeDescriptor &NodeRotate::m_descriptor
    = *BuiltinZefNodeTypes::find(QUuid(QStringLiteral("df0ed41c-9890-4b95-a5e1-0f35e19999ec")));

LTNodes::Node *NodeRotate::create(int uid)
{
    return new NodeRotate(uid);
}

NodeRotate::NodeRotate(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , ZEFNode(uid, QString(), nullptr)
    , m_container(this, m_descriptor.path, QString())
    , m_source(nullptr)
    , m_width(-1)
    , m_height(-1)
    , m_pointX(50)
    , m_pointY(50)
    , m_rotateAngle(0)
{
    const VAZevir::HelpItem none;
    addInTerminal(QStringLiteral("rgbIn"), ColourBit, none);
    addOutTerminal(QStringLiteral("rgbOut"), SeveralLinksBit | ColourBit, none);

    VAZevir::IParameterContainer *c = &m_container;
    VAZevir::ParameterList list(QStringLiteral("basic"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), rotateText("Basics"), c, 1, false));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("x"),
        rotateText("Rotation Point X:"), c, &m_pointX, 1, 0, 100, 50, true, 1));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("y"),
        rotateText("Rotation Point Y:"), c, &m_pointY, 1, 0, 100, 50, true, 1));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("rotateAngle"),
        rotateText("Rotate angle:"), c, &m_rotateAngle, 1, -180, 180, 0, true, 5));
    m_container.paramLists().append(list);

    VAZevir::HelpItem &help = m_container.helpItem();
    help.setTitle(m_descriptor.caption);
    help.setBody(rotateText("The node rotates the image around the specified point."));
}

NodeRotate::~NodeRotate() = default;

const LTNodes::NodeDescriptor *NodeRotate::descriptor() const
{
    return &m_descriptor;
}

int NodeRotate::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("rgbIn"))) {
        // Cleared first, so the source of an earlier link cannot linger when the new one offers no
        // colour.
        m_source = nullptr;
        getGeneratorInterface(&m_source, other, nullptr);
    }
    return LTNodes::Node::onConnect(own, other);
}

void NodeRotate::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own->named(QStringLiteral("rgbIn")))
        m_source = nullptr;
    LTNodes::Node::onDisconnect(own, other);
}

int NodeRotate::onFilterStart(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    const QImage *picture = m_graph ? m_graph->originalImage() : nullptr;
    // Without a picture both sides become 0, which getSample3 answers with the neutral colour, as
    // it does for the initial −1.
    m_width = picture ? picture->width() : 0;
    m_height = picture ? picture->height() : 0;
    const float cx = rotationPoint(m_width, m_pointX);
    const float cy = rotationPoint(m_height, m_pointY);
    // Read at the point turned back by the angle, so the output shows the picture turned by it.
    QTransform rotation;
    rotation.rotate(-double(m_rotateAngle), Qt::ZAxis);
    // QTransform products apply from left to right: the rotation point moves to the origin, the
    // turn happens there, and the point moves back. In another order the picture would turn about
    // a different point.
    m_transform = QTransform::fromTranslate(-double(cx), -double(cy)) * rotation
        * QTransform::fromTranslate(double(cx), double(cy));
    return 0;
}

int NodeRotate::mirror(qint64 coordinate, int size)
{
    if (size <= 1)
        return 0;
    // Mirroring about 0 and about size − 1 repeats every 2 × (size − 1).
    const qint64 period = 2 * qint64(size - 1);
    // The remainder keeps the coordinate's sign, hence the correction below. With size 5 the
    // period is 8: −1 becomes 7 and then 8 − 7 = 1, 5 becomes 3, and 8 becomes 0.
    qint64 folded = coordinate % period;
    if (folded < 0)
        folded += period;
    return int(folded >= size ? period - folded : folded);
}

QRgb NodeRotate::getSample3(const QPoint &position) const
{
    if (!m_source || m_width <= 0 || m_height <= 0)
        return NeutralColour;
    // QTransform's QPoint mapping: the exact point, each coordinate rounded to nearest.
    const QPointF turned = m_transform.map(QPointF(position));
    const int x = mirror(nearest(turned.x()), m_width);
    const int y = mirror(nearest(turned.y()), m_height);
    return m_source->getSample3(QPoint(x, y));
}

} // namespace LTZEFNodes
