/*
 * Places the geometry connected to "in" by an affine transformation built from position, scale,
 * rotation and shear parameters, and offers the interactive edits that move, turn and scale it.
 * The edits write through the parameters, whose change callback, paramChanged, rebuilds m_affine,
 * copies it to the input connections and notifies subscribers when the result really differs.
 * Connecting and disconnecting terminals keeps the list of connections in step with the links. A
 * bound motion path puts its own connection at the front of that list and writes position keys, so
 * code that walks the inputs starts at index 1 while m_motionPathNode is set. The position
 * terminals can replace the parent of single axes, depending on the override switches.
 */
#include "nodetransform.h"

#include "imotionpath.h"

#include "lton_nodetypes.h"

#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

#include "ltu_quaternion.h"

#include <QReadLocker>
#include <QUrl>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace LTTracer {

// "position": a float group that also answers the values of one of its keys, so that unbinding
// a motion path can tell its own keys from the user's.
class PositionParameter : public VAZevir::NumGroupParameter<float>
{
public:
    using VAZevir::NumGroupParameter<float>::NumGroupParameter;

    // Copies the three values of the key at frame to out; false when frame has no key.
    bool keyValues(int frame, float *out) const
    {
        // Held until the values are copied, because findKey returns a pointer to a key inside the
        // parameter, which must not change while it is being read.
        QReadLocker locker(&m_lock);
        const VAZevir::NumGroupKey<float> *key = findKey(frame);
        if (!key || m_count < 3)
            return false;
        std::copy_n(key->values, 3, out);
        return true;
    }
};

namespace {

const float DegreesPerRadian = 57.29578f;
const float RadiansPerDegree = 0.017453292f;
// Squared distance by which worldPivot must move to count as a change.
const float WorldPivotEpsilon = 0.00001f;
// The output flag of the position links "posX/Y/Z".
const unsigned PositionLinkFlag = 32;

const QUuid &transformType()
{
    static const QUuid type(QStringLiteral("e6c96b40-8b7d-47d2-8213-6831dd0ab941"));
    return type;
}

// Whether a key value read back (possibly after a stored scene was read again, where floats
// pass through text) is the value the binding wrote.
bool sameValue(float a, float b)
{
    // The tolerance is absolute up to magnitude 1 and relative above it: 0.00001 for values near
    // 0.1, but 0.005 for values near 500, where a float's own spacing is coarser.
    return std::fabs(a - b) <= 1e-5f * std::max({1.0f, std::fabs(a), std::fabs(b)});
}

// Distance between two angles in degrees, folded into [0, 180].
float angleDistance(float a, float b)
{
    const float d = std::fabs(a - b);
    return d > 180.0f ? 360.0f - d : d;
}

} // namespace

// Condenses a matrix to one number so that paramChanged can tell cheaply whether a rebuild altered
// it. Entries are compared in steps of 1/25000, so a change from 0 to 0.00001 scales to 0.25,
// truncates to 0 and goes unnoticed, while 0 to 0.0001 becomes 2 and shows. Different matrices can
// still share a hash.
int matrixHash(const float (&m)[3][4])
{
    std::uint32_t h = 0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Truncated toward zero; values beyond the int range (and NaN) cannot come from the
            // parameter ranges and are kept from undefined conversions.
            const double scaled = double(m[r][c]) * 25000.0;
            std::int32_t value = 0;
            if (scaled >= double(std::numeric_limits<std::int32_t>::max()))
                value = std::numeric_limits<std::int32_t>::max();
            else if (scaled <= double(std::numeric_limits<std::int32_t>::min()))
                value = std::numeric_limits<std::int32_t>::min();
            else if (scaled == scaled)
                value = std::int32_t(scaled);
            // Row and column enter the mix, so equal values in different places contribute
            // differently. The arithmetic is unsigned because it is meant to wrap, which would be
            // undefined for signed integers.
            h = (std::uint32_t(value)
                    ^ (h + 0x78E98B58u + std::uint32_t(r) + 177u * std::uint32_t(c)))
                * 0x3ADE68B3u;
        }
    }
    return int(h);
}

LTNodes::Node *NodeTransform::create(int uid)
{
    return new NodeTransform(uid);
}

NodeTransform::NodeTransform(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeometricNode(QStringLiteral("geometry.afftrans"), uid)
    , m_overridePos {0, 0, 0}
    , m_bboxMaster(0)
    , m_pivot(0.0f, 0.0f, 0.0f)
    , m_worldPivot(0.0f, 0.0f, 0.0f)
    , m_holdWorldPivot(false)
    , m_motionPathNode(nullptr)
    , m_motionPath(nullptr)
{
    m_inTerminal = addTerminal(QStringLiteral("in"), 9, 0, VAZevir::HelpItem());
    addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());
    // The array index is the axis number, which positionAxis and axisParent rely on: 0 is X, 1 is
    // Y, 2 is Z.
    m_positionTerminals[0] = addTerminal(QStringLiteral("posX"), 0, 40, VAZevir::HelpItem());
    m_positionTerminals[1] = addTerminal(QStringLiteral("posY"), 0, 40, VAZevir::HelpItem());
    m_positionTerminals[2] = addTerminal(QStringLiteral("posZ"), 0, 40, VAZevir::HelpItem());
    m_pathTerminal = addTerminal(QStringLiteral("path"), 8, 0, VAZevir::HelpItem());

    VAZevir::IParameterContainer *params = paramContainer();
    VAZevir::ParameterList basic(QStringLiteral("basic"), true);
    basic.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("basicsBox"), tr("Basics"), params, 1, false));
    // The parameters are given the addresses of this node's members, here m_composed.translation,
    // so the calculations can read the current values from those members directly. This one is a
    // PositionParameter because unbindMotionPath needs keyValues.
    m_positionParam = new PositionParameter(QStringLiteral("position"), tr("Position:"), params,
        m_composed.translation, 3, -1000.0f, 1000.0f, 0.0f, false, 5);
    basic.parameters.append(m_positionParam);
    m_scaleParam = new VAZevir::NumGroupParameter<float>(QStringLiteral("scale"), tr("Scale:"),
        params, m_composed.scale, 3, 0.001f, 1000.0f, 1.0f, false, 5);
    basic.parameters.append(m_scaleParam);
    m_rotationParam = new VAZevir::NumGroupParameter<float>(QStringLiteral("rotation"),
        tr("Rotation:"), params, m_composed.rotation, 3, -18000.0f, 18000.0f, 0.0f, false, 5);
    basic.parameters.append(m_rotationParam);
    m_pivotParam = new VAZevir::NumGroupParameter<float>(QStringLiteral("pivot"), tr("Pivot:"),
        params, m_pivot.data(), 3, -1000.0f, 1000.0f, 0.0f, false, 1);
    basic.parameters.append(m_pivotParam);

    basic.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("shearBox"), tr("Shearing"), params, 1, false));
    // The three shear parameters take consecutive pairs of the six shear values, starting at 0, 2
    // and 4. paramChanged recognises them by the name prefix "shear", so a renamed parameter would
    // no longer rebuild the matrix.
    basic.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("shearX"),
        tr("Horizontal (X):"), params, &m_composed.shear[0], 2, -10.0f, 10.0f, 0.0f, false, 1));
    basic.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("shearY"),
        tr("Depth (Y):"), params, &m_composed.shear[2], 2, -10.0f, 10.0f, 0.0f, false, 1));
    basic.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("shearZ"),
        tr("Vertical (Z):"), params, &m_composed.shear[4], 2, -10.0f, 10.0f, 0.0f, false, 1));

    basic.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("parentOverrideBox"), tr("Parent Override"), params, 1, false));
    // The names matter here too: paramChanged finds these switches by the prefix "overridePos" and
    // takes the axis from the full name.
    basic.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("overridePosX"),
        tr("Horizontal (X):"), params, &m_overridePos[0], 1, 0, 1, 0, false, 1));
    basic.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("overridePosY"),
        tr("Depth (Y):"), params, &m_overridePos[1], 1, 0, 1, 0, false, 1));
    basic.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("overridePosZ"),
        tr("Vertical (Z):"), params, &m_overridePos[2], 1, 0, 1, 0, false, 1));

    basic.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("miscBox"), tr("Miscellaneous"), params, 1, false));
    basic.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("bboxMaster"),
        tr("B. Box Master:"), params, &m_bboxMaster, 1, 0, 1, 0, false, 1));
    params->paramLists().append(basic);

    VAZevir::HelpItem help(descriptor() ? descriptor()->caption : tr("Transform"),
        tr("The node performs affine transformation (scaling, rotation and shift) of "
           "geometrical shapes. It may also be used to group shapes or objects, so they can be "
           "transformed (moved, for example) as one entity."));
    help.addLink(VAZevir::HelpLink(tr("Affine transformation"),
        QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Affine_transformation"))));
    params->helpItem() = help;

    params->paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeTransform>, this});
    // A null parameter stands for all of them: it makes paramChanged compute m_worldPivot and
    // m_affine from the initial values, so both are valid before the first edit.
    paramChanged(nullptr);
}

NodeTransform::~NodeTransform()
{
    // The bases' teardown removes terminals and parameters; this node no longer reacts.
    paramContainer()->removeFromParamCallbacks(this);
    m_motionPathNode = nullptr;
    m_motionPath = nullptr;
}

const LTOVNodes::OVNodeDescriptor *NodeTransform::descriptor() const
{
    return LTOVNodes::BuiltinNodeTypes::find(transformType());
}

// Works out which parent governs one axis of the position. Null means no override, the world
// parent means the override is on with nothing connected, and otherwise it is the geometric node
// at the other end of the first link. paramChanged uses it when a switch flips, and onConnect when
// a new input needs its parents.
BaseGeometricNode *NodeTransform::axisParent(int axis) const
{
    if (!m_overridePos[axis])
        return nullptr;
    const LTNodes::Terminal *terminal = m_positionTerminals[axis];
    if (terminal->numConnections() == 0)
        return TransConnection::worldParent();
    return LTOVNodes::geometricNodeOf(terminal->connectedToHost(0));
}

// Returns true only if some connection had a different parent, so that flipping a switch without
// effect sends no notification. With no connections it does nothing; onConnect fills in the
// parents of connections added later.
bool NodeTransform::setAxisParent(int axis, BaseGeometricNode *parent)
{
    bool changed = false;
    for (TransConnection &connection : ownTransConnections()) {
        if (connection.parents[axis] != parent) {
            connection.parents[axis] = parent;
            changed = true;
        }
    }
    return changed;
}

int NodeTransform::positionAxis(const LTNodes::Terminal *terminal) const
{
    for (int axis = 0; axis < 3; ++axis) {
        if (terminal == m_positionTerminals[axis])
            return axis;
    }
    return -1;
}

void NodeTransform::update()
{
    m_affine.set(m_composed);
    QList<TransConnection> &connections = ownTransConnections();
    // The motion path's connection at index 0 is passed over, so it keeps its own transform
    // instead of receiving this node's.
    for (int i = m_motionPathNode ? 1 : 0; i < connections.size(); ++i)
        connections[i].transform = m_affine;
}

void NodeTransform::paramChanged(VAZevir::Parameter *p)
{
    bool changed = false;
    // rotate sets m_holdWorldPivot while it writes position and rotation, so that the world pivot
    // stays where it was during the turn.
    if (!m_holdWorldPivot && (!p || p == m_positionParam || p == m_pivotParam)) {
        const VAZevir::Point old = m_worldPivot;
        m_worldPivot.set(m_composed.translation[0] + m_pivot.x(),
            m_composed.translation[1] + m_pivot.y(), m_composed.translation[2] + m_pivot.z());
        // The limit applies to the squared distance, so it corresponds to a move of about 0.0032:
        // a shift of 0.003 gives 0.000009 and does not count, one of 0.004 gives 0.000016 and
        // does.
        changed = VAZevir::Vector(old, m_worldPivot).magnitude2() > WorldPivotEpsilon;
    }
    if (!p || p == m_scaleParam || p == m_rotationParam || p == m_positionParam
        || p->name().startsWith(QLatin1String("shear"))) {
        // The hash has to be taken before update overwrites m_affine. Comparing it afterwards
        // suppresses notifications for parameter events that leave the matrix as it was.
        const int before = matrixHash(m_affine.matrix.values);
        update();
        if (matrixHash(m_affine.matrix.values) != before)
            changed = true;
    } else if (p->name().startsWith(QLatin1String("overridePos"))) {
        const int axis = p->named(QStringLiteral("overridePosX")) ? 0
            : p->named(QStringLiteral("overridePosY"))            ? 1
                                                                  : 2;
        if (setAxisParent(axis, axisParent(axis)))
            changed = true;
    }
    if (changed)
        sendNotification(LTNodes::NodeSubscriber::ContentChanged);
}

int NodeTransform::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (LTNodes::Node::onConnect(own, other) < 0)
        return -1;
    if (!own || !other)
        return 0;
    if (own == m_inTerminal) {
        // Links from an output with the position flag carry no geometry to place, so they are
        // accepted without adding a connection. onDisconnect makes the same test, which keeps
        // additions and removals paired.
        if (other->outConnectFlags() & PositionLinkFlag)
            return 0;
        if (BaseGeometricNode *source = LTOVNodes::geometricNodeOf(other->hostNode())) {
            TransConnection connection(source, m_affine);
            // setAxisParent reaches only connections that already exist, so a new one must pick up
            // the current overrides here.
            for (int axis = 0; axis < 3; ++axis)
                connection.parents[axis] = axisParent(axis);
            ownTransConnections().append(connection);
        }
        return 0;
    }
    if (own == m_pathTerminal)
        return connectPath(other);
    const int axis = positionAxis(own);
    if (axis >= 0)
        setAxisParent(
            axis, m_overridePos[axis] ? LTOVNodes::geometricNodeOf(other->hostNode()) : nullptr);
    return 0;
}

// Accepts a link only from a different node graph, and only from a path node or from the "out"
// terminal of a transform node. The trajectory is then read from the first path node of that
// graph, while the connection refers to the node the link comes from. Nothing is stored until all
// the checks have passed, so a refusal with -1 leaves the node unchanged.
int NodeTransform::connectPath(const LTNodes::Terminal *other)
{
    // One bound path at a time: "path" keeps a single connection.
    if (m_motionPathNode)
        return -1;
    LTNodes::Node *node = other->hostNode();
    if (!node || node->parentGraph() == LTNodes::Node::parentGraph())
        return -1;
    const bool pathNode = LTOVNodes::NodeTypes::isOfType(node, LTOVNodes::NodeTypes::path());
    const bool transformOut = LTOVNodes::NodeTypes::isOfType(node, transformType())
        && other->named(QStringLiteral("out"));
    if (!pathNode && !transformOut)
        return -1;
    LTNodes::NodeGraph *graph = node->parentGraph();
    LTNodes::Node *found
        = graph ? graph->findFirstNode(LTOVNodes::NodeTypes::path(), false) : nullptr;
    if (!found)
        return -1;
    BaseGeometricNode *source = LTOVNodes::geometricNodeOf(node);
    // The trajectory is read through the path interface; a node of the path type without it
    // offers nothing to bind.
    const auto *path = dynamic_cast<const IMotionPath *>(found);
    if (!source || !path)
        return -1;
    // Setting m_motionPathNode and prepending the connection belong together: a non-null pointer
    // tells update and onDisconnect that index 0 is the path's. m_motionPath must be set before
    // bindMotionPath, which returns at once without it.
    m_motionPathNode = found;
    m_motionPath = path;
    ownTransConnections().prepend(TransConnection(source));
    bindMotionPath();
    return 0;
}

void NodeTransform::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    LTNodes::Node::onDisconnect(own, other);
    if (!own || !other)
        return;
    if (own == m_inTerminal) {
        if (other->outConnectFlags() & PositionLinkFlag)
            return;
        BaseGeometricNode *source = LTOVNodes::geometricNodeOf(other->hostNode());
        if (!source)
            return;
        // The motion-path connection at the front is not one of the input's.
        QList<TransConnection> &connections = ownTransConnections();
        // Only the first match is removed. If the same source is connected twice, it has two
        // entries, and each disconnect takes away one.
        for (int i = m_motionPathNode ? 1 : 0; i < connections.size(); ++i) {
            if (connections.at(i).node == source) {
                connections.removeAt(i);
                return;
            }
        }
        return;
    }
    if (own == m_pathTerminal) {
        if (!m_motionPathNode)
            return;
        unbindMotionPath();
        m_motionPathNode = nullptr;
        m_motionPath = nullptr;
        // The path's connection was prepended in connectPath and inputs are appended, so it is
        // still the first one.
        if (!ownTransConnections().isEmpty())
            ownTransConnections().removeFirst();
        return;
    }
    const int axis = positionAxis(own);
    if (axis >= 0)
        setAxisParent(axis, m_overridePos[axis] ? TransConnection::worldParent() : nullptr);
}

// Turns the trajectory into position keys spread over the animation by distance travelled, so the
// object moves at a roughly even speed however unevenly the points are spaced. The keys are
// recorded in m_pathKeys for unbindMotionPath.
void NodeTransform::bindMotionPath()
{
    m_pathKeys.clear();
    if (!m_motionPath)
        return;
    const Facetry::PolylineT<Facetry::Vec3> &trajectory = m_motionPath->trajectory();
    const int n = int(trajectory.size());
    if (n == 0)
        return;
    const int frames = paramContainer()->numFrames();
    auto pointValues = [&trajectory](int i, float *out) {
        const Facetry::Vec3 point = trajectory.getPoint(i);
        out[0] = point.x();
        out[1] = point.y();
        out[2] = point.z();
    };
    // With one point or fewer than two frames there is no motion to spread out, so the position is
    // set as a plain value. No key is recorded, and unbinding later leaves that position in place.
    if (n == 1 || frames < 2) {
        float values[3];
        pointValues(0, values);
        write(m_positionParam, values);
        return;
    }

    // lengths[i] is the distance along the trajectory from the first point to point i, so it never
    // decreases and its last element is the full length.
    QVector<float> lengths(n, 0.0f);
    for (int i = 1; i < n; ++i) {
        const Facetry::Vec3 a = trajectory.getPoint(i - 1);
        const Facetry::Vec3 b = trajectory.getPoint(i);
        const float dx = b.x() - a.x();
        const float dy = b.y() - a.y();
        const float dz = b.z() - a.z();
        lengths[i] = lengths[i - 1] + std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    const float total = lengths[n - 1];

    PathKey first;
    first.frame = 0;
    pointValues(0, first.values);
    writePositionKey(first.frame, first.values);
    int last = 0;
    // A length of zero means that all points coincide. The key at frame 0 is then enough, and the
    // division below is avoided; written this way, the test also catches NaN.
    if (!(total > 0.0f))
        return;
    for (int i = 1; i < n; ++i) {
        // Maps the share of the length to the nearest frame from 0 to frames - 1. With lengths 0,
        // 1, 4 and 101 frames, the second point lands on int(25.5) = 25 and the last on int(100.5)
        // = 100.
        const int frame = int((lengths[i] / total) * float(frames - 1) + 0.5f);
        // Points that round to a frame already used are dropped, so frames strictly increase and
        // the first point to reach a frame sets its key.
        if (frame <= last)
            continue;
        PathKey key;
        key.frame = frame;
        pointValues(i, key.values);
        writePositionKey(key.frame, key.values);
        last = frame;
    }
}

void NodeTransform::writePositionKey(int frame, const float *values)
{
    PathKey key;
    key.frame = frame;
    std::copy_n(values, 3, key.values);
    // The binding's frames and values are its own keys; a key the user set at one of those
    // frames is left as it is (and, holding another value, is not counted as the binding's).
    m_pathKeys.append(key);
    if (!m_positionParam->isKeyframe(frame))
        m_positionParam->setKeyframeAt(frame, values);
}

void NodeTransform::unbindMotionPath()
{
    // Works on a copy with the member already emptied, so anything set off by deleting keys finds
    // no recorded keys left.
    const QList<PathKey> keys = m_pathKeys;
    m_pathKeys.clear();
    for (const PathKey &key : keys) {
        float values[3];
        if (!m_positionParam->keyValues(key.frame, values))
            continue;
        // A key is deleted only if it still holds the values recorded for its frame. One that was
        // edited since the binding differs and stays.
        if (sameValue(values[0], key.values[0]) && sameValue(values[1], key.values[1])
            && sameValue(values[2], key.values[2]))
            m_positionParam->deleteKeyframe(key.frame);
    }
}

bool NodeTransform::write(VAZevir::NumGroupParameter<float> *parameter, const float *values)
{
    return parameter->setValues(values, 3) > 0;
}

bool NodeTransform::move(const VAZevir::Vector &d)
{
    return move(m_composed.translation, d);
}

// Sets the position to start plus d, whatever the current position is. Repeated calls with the
// same start and a growing d therefore do not add up, unlike the one-argument form, which moves on
// from the current position.
bool NodeTransform::move(const float *start, const VAZevir::Vector &d)
{
    const float values[3] = {start[0] + d.x(), start[1] + d.y(), start[2] + d.z()};
    return write(m_positionParam, values);
}

bool NodeTransform::movePivot(const VAZevir::Vector &d)
{
    return movePivot(m_composed.pivot.data(), d);
}

bool NodeTransform::movePivot(const float *start, const VAZevir::Vector &d)
{
    const float values[3] = {start[0] + d.x(), start[1] + d.y(), start[2] + d.z()};
    return write(m_pivotParam, values);
}

bool NodeTransform::rotate(const VAZevir::Vector &d)
{
    const float values[3] = {m_composed.rotation[0] + d.x(), m_composed.rotation[1] + d.y(),
        m_composed.rotation[2] + d.z()};
    return write(m_rotationParam, values);
}

// Turns the object by angle, in radians, about the line through c along axis, beginning from the
// rotation r0 in degrees, position p0 and pivot q0. Because it works from those start values and
// not from the current ones, repeated calls with a growing angle do not accumulate rounding. The
// formula needs axis to have unit length.
bool NodeTransform::rotate(const float *r0, const float *p0, const float *q0, const float *c,
    const VAZevir::Vector &axis, float angle, bool keepPivot, float step)
{
    // The turn about the line through c (Rodrigues' formula, right-handed).
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    const float k[3] = {axis.x(), axis.y(), axis.z()};
    float turn[3][4];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            turn[row][column] = (1.0f - cosine) * k[row] * k[column];
        turn[row][row] += cosine;
    }
    turn[0][1] -= sine * k[2];
    turn[0][2] += sine * k[1];
    turn[1][0] += sine * k[2];
    turn[1][2] -= sine * k[0];
    turn[2][0] -= sine * k[1];
    turn[2][1] += sine * k[0];
    for (int row = 0; row < 3; ++row) {
        // This translation makes c the fixed point of the turn. With c at the origin, a quarter
        // turn about Z takes a start position of (1, 0, 0) to (0, 1, 0).
        turn[row][3] = c[row] - (turn[row][0] * c[0] + turn[row][1] * c[1] + turn[row][2] * c[2]);
    }

    // The object's rotation and position at the start, then turned.
    VAZevir::ComposedTransform start;
    // Only rotation and position are taken over. The object's scale and shear are left out, so
    // they cannot disturb the angles extracted below.
    for (int i = 0; i < 3; ++i) {
        start.rotation[i] = r0[i];
        start.translation[i] = p0[i];
    }
    float placement[3][4];
    VAZevir::composedTransToMatrix(placement, start);
    // The product is left in turn, with the turn applied after the placement. Its last column is
    // the new position and its 3x3 part the new orientation.
    VAZevir::multiplyAffineMatrix(turn, placement);
    const float position[3] = {turn[0][3], turn[1][3], turn[2][3]};

    float solutions[2][3] = {{0.0f, 0.0f, r0[2] * RadiansPerDegree}, {0.0f, 0.0f, 0.0f}};
    const int count = VAZevir::extractRotationAngles(turn, solutions);
    int chosen = 0;
    // Two different sets of angles can describe the same orientation. The set with the smaller
    // summed difference from r0 is taken, so the rotation values do not jump during a turn. For r0
    // = (10, 0, 0), the set (10, 0, 0) wins over the equivalent (190, 180, 180).
    if (count == 2) {
        float distance[2] = {0.0f, 0.0f};
        for (int s = 0; s < 2; ++s) {
            for (int i = 0; i < 3; ++i)
                distance[s] += angleDistance(solutions[s][i] * DegreesPerRadian, r0[i]);
        }
        chosen = distance[1] < distance[0] ? 1 : 0;
    }
    float rotation[3];
    for (int i = 0; i < 3; ++i) {
        float e = solutions[chosen][i] * DegreesPerRadian;
        // Rounds to the nearest multiple of step, away from zero at the midpoint. With step 15, 38
        // becomes 45.5 and then 45, and 37 becomes 44.5 and then 30. Angles that have not moved
        // from r0 are exempt, so turning about one axis does not snap the others.
        if (step > 0.0f && std::fabs(e - r0[i]) >= 0.001f) {
            e += e < 0.0f ? -step / 2.0f : step / 2.0f;
            e -= std::fmod(e, step);
        }
        // Brings the angle back into -180 to 180, so 190 is stored as -170.
        if (e > 180.0f)
            e -= 360.0f;
        else if (e < -180.0f)
            e += 360.0f;
        rotation[i] = e;
    }

    m_holdWorldPivot = true;
    bool changed = write(m_positionParam, position);
    // Written as a separate statement so that the rotation is set even when the position has
    // already reported a change.
    if (write(m_rotationParam, rotation))
        changed = true;
    m_holdWorldPivot = false;

    if (!keepPivot) {
        // v runs from c to the sum of the start position and pivot, and the pivot is shifted by
        // the amount the turn changes v. If c is that sum, v is zero and the pivot keeps its start
        // value.
        const VAZevir::Vector v(q0[0] + p0[0] - c[0], q0[1] + p0[1] - c[1], q0[2] + p0[2] - c[2]);
        const VAZevir::Vector turned = VAZevir::Quaternion(axis, angle).rotatedVector(v);
        const VAZevir::Vector shift = turned - v;
        const float pivot[3] = {q0[0] + shift.x(), q0[1] + shift.y(), q0[2] + shift.z()};
        if (write(m_pivotParam, pivot))
            changed = true;
    }
    return changed;
}

void NodeTransform::endRotation(const VAZevir::Vector &v)
{
    // The hold of rotate is off by now, so paramChanged can bring m_worldPivot up to date with the
    // corrected pivot.
    const float pivot[3] = {m_pivot.x() - v.x(), m_pivot.y() - v.y(), m_pivot.z() - v.z()};
    write(m_pivotParam, pivot);
}

// Multiplies the current scale, so successive calls compound, and leaves the position alone. The
// longer form starts from given values and also moves the object.
bool NodeTransform::scale(const VAZevir::Point &f)
{
    const float values[3]
        = {m_composed.scale[0] * f.x(), m_composed.scale[1] * f.y(), m_composed.scale[2] * f.z()};
    return write(m_scaleParam, values);
}

// Scales the chosen axes by f from the start scale s0 and shifts the start position p0 so that the
// object grows or shrinks about c. The axes are the object's own, turned by its current rotation.
// Without rotation, with c at the origin, p0 = (2, 0, 0) and a factor of 1.5 on X, the offset is 2
// * 0.5 = 1 and the position becomes (3, 0, 0).
bool NodeTransform::scale(const VAZevir::Point &s0, const VAZevir::Point &p0,
    const VAZevir::Point &c, const bool *axes, const VAZevir::Vector &f, float digits)
{
    float s[3] = {s0.x(), s0.y(), s0.z()};
    VAZevir::Vector offset(0.0f, 0.0f, 0.0f);
    const VAZevir::Vector fromCentre(c, p0);
    for (int i = 0; i < 3; ++i) {
        if (!axes[i])
            continue;
        // The clamp keeps the factor positive, so a zero or negative f gives 0.2 and can neither
        // flatten nor mirror the object.
        float k = std::min(std::max(f[i], 0.2f), 20.0f);
        s[i] = s0[i] * k;
        if (digits > 0.0f && s[i] > 0.0f) {
            // q is the unit of the last significant digit to keep. For a scale of 1.234 and digits
            // = 2, the exponent is 1 - 2 = -1 and q is 0.1; adding 0.05 and removing the remainder
            // gives 1.2. The test above keeps the logarithm from seeing zero or less.
            const float q = std::pow(10.0f, std::ceil(std::log10(s[i])) - digits);
            s[i] = s[i] + q / 2.0f - std::fmod(s[i] + q / 2.0f, q);
            // A start scale of 0 (never within the parameter's range) keeps the clamped factor.
            if (s0[i] != 0.0f)
                k = s[i] / s0[i];
        }
        VAZevir::Vector e(i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f);
        e.rotate(m_composed.rotation[0], m_composed.rotation[1], m_composed.rotation[2]);
        // Only the part of the distance from c that lies along this axis is stretched. The parts
        // for the separate axes add up because the rotated axes stay perpendicular.
        offset += e * (VAZevir::dotProduct(fromCentre, e) * (k - 1.0f));
    }
    const float position[3] = {p0.x() + offset.x(), p0.y() + offset.y(), p0.z() + offset.z()};
    bool changed = write(m_scaleParam, s);
    if (write(m_positionParam, position))
        changed = true;
    return changed;
}

} // namespace LTTracer
