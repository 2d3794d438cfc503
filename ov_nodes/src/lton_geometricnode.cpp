/*
 * Keeps a geometric node's transform connections in step with the links on its geometry terminal,
 * and derives its world box from the paths that run through it. onConnect and onDisconnect both
 * ask connectionSource whether a link counts, so a connection is added and removed by the same
 * test. The path references are filled from outside; recalcWorldBox merely reads them. The uuid
 * functions at the end let callers recognise node kinds by descriptor, without needing their
 * classes.
 */
#include "lton_geometricnode.h"

#include "lton_descriptors.h"

namespace LTTracer {

namespace {

// Output flag of position outputs (a transform node's "posX", "posY", "posZ"): they carry values,
// not geometry, and never make a transform connection.
const unsigned PositionOutputFlag = 0x20;

} // namespace

MaterialProvider::~MaterialProvider() = default;

void MaterialProvider::transformMatCoords(
    VAZevir::Point &point, float (&uv)[2], VAZevir::Vector *vectors) const
{
    Q_UNUSED(point)
    Q_UNUSED(uv)
    Q_UNUSED(vectors)
}

BaseGeometricNode::BaseGeometricNode(const QString &name, int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , OVNode(uid, QString(), nullptr)
    , m_params(this, name, QString())
{
    m_worldBox.reset();
}

BaseGeometricNode::~BaseGeometricNode()
{
    // The subclass parts are already destroyed here, so hooks called on this node while its links
    // go resolve to the versions of this class; a subclass override of onDisconnect or
    // geometryTerminal no longer takes part.
    removeAllTerminals();
}

BaseShape *BaseGeometricNode::shape() const
{
    return nullptr;
}

void BaseGeometricNode::modifyHitRecord(
    const SolidRay &objectRay, const SolidRay &ray, HitRecord &hit) const
{
    Q_UNUSED(objectRay)
    Q_UNUSED(ray)
    Q_UNUSED(hit)
}

const QList<TransConnection> &BaseGeometricNode::transConnections() const
{
    return m_transConnections;
}

VAZevir::AffineTransform BaseGeometricNode::dynamicConnectionTrans(int index, float time) const
{
    Q_UNUSED(index)
    Q_UNUSED(time)
    return VAZevir::AffineTransform();
}

BaseGeometricNode *BaseGeometricNode::connectionSource(
    const LTNodes::Terminal *own, const LTNodes::Terminal *other) const
{
    // For a node without an "in" terminal geometryTerminal() is null, which cannot equal the
    // non-null own, so its links record nothing.
    if (!own || !other || own != geometryTerminal())
        return nullptr;
    if (other->outConnectFlags() & PositionOutputFlag)
        return nullptr;
    auto *scene = dynamic_cast<LTOVNodes::OVNode *>(other->hostNode());
    return scene ? static_cast<BaseGeometricNode *>(*scene) : nullptr;
}

int BaseGeometricNode::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (LTNodes::Node::onConnect(own, other) < 0)
        return -1;
    if (BaseGeometricNode *source = connectionSource(own, other))
        m_transConnections.append(TransConnection(source));
    return 0;
}

void BaseGeometricNode::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    LTNodes::Node::onDisconnect(own, other);
    BaseGeometricNode *source = connectionSource(own, other);
    if (!source)
        return;
    // One entry goes per removed link: two links from the same node put it in the list twice, and
    // unlinking one of them leaves the other entry in place.
    for (int i = 0; i < m_transConnections.size(); ++i) {
        if (m_transConnections.at(i).node == source) {
            m_transConnections.removeAt(i);
            return;
        }
    }
}

LTNodes::Terminal *BaseGeometricNode::geometryTerminal() const
{
    return getTerminal(QStringLiteral("in"));
}

void BaseGeometricNode::recalcWorldBox()
{
    // Starting from an empty box drops the share of paths that were hidden or removed since the
    // last call.
    m_worldBox.reset();
    for (int i = m_transPathRefs.size() - 1; i >= 0; --i) {
        const LTOVNodes::TransformPath *path = m_transPathRefs.at(i).path;
        if (path && path->visibilityFlags.testFlag(LTOVNodes::VisibilityActive))
            m_worldBox += path->worldBox;
    }
}

BaseGeometricPrimitive::BaseGeometricPrimitive(const QString &name, int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , BaseGeometricNode(name, uid)
{ }

BaseGeometricPrimitive::~BaseGeometricPrimitive() = default;

} // namespace LTTracer

namespace LTOVNodes {
namespace NodeTypes {

const QUuid &camera()
{
    // Built on the first call, so code that runs during static initialisation elsewhere can ask
    // for it without depending on the order in which source files are initialised.
    static const QUuid type(QStringLiteral("449a925b-9dc2-46fc-8ab7-d015a1697119"));
    return type;
}

const QUuid &path()
{
    static const QUuid type(QStringLiteral("d52b07a7-6765-495d-b10e-e171ca7ce2d7"));
    return type;
}

const QUuid &spot()
{
    static const QUuid type(QStringLiteral("0d5d54c9-23b9-4680-a699-b309c497d0bf"));
    return type;
}

const QUuid &terrainGenerator()
{
    static const QUuid type(QStringLiteral("ee0593ba-7fa7-45a3-92b9-8f68cb39bb47"));
    return type;
}

const QUuid &meshEditor()
{
    // The capitals make no difference: the text is parsed into a QUuid, and isOfType compares the
    // parsed values.
    static const QUuid type(QStringLiteral("6418DA0A-0742-4426-9BC6-52CCEE696555"));
    return type;
}

bool isOfType(const LTNodes::Node *node, const QUuid &type)
{
    if (!node)
        return false;
    const LTNodes::NodeDescriptor *descriptor = node->descriptor();
    return descriptor && descriptor->uuid == type;
}

} // namespace NodeTypes
} // namespace LTOVNodes
