#include "lton_geometricnode.h"

#include "lton_descriptors.h"

namespace LTTracer {

TransConnection::~TransConnection() = default;

BaseShape::~BaseShape() = default;

bool BaseShape::deltaLight() const
{
    return false;
}

MaterialProvider::~MaterialProvider() = default;

BaseGeometricNode::BaseGeometricNode(int id, const QString &name, LTOVNodes::OVNodeGraph *parent)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(id, name, parent)
    , OVNode(id, name, parent)
{ }

BaseGeometricNode::~BaseGeometricNode() = default;

BaseShape *BaseGeometricNode::shape() const
{
    return nullptr;
}

const QList<TransConnection *> &BaseGeometricNode::transConnections() const
{
    static const QList<TransConnection *> none;
    return none;
}

NodeCamera::NodeCamera(int id, const QString &name, LTOVNodes::OVNodeGraph *parent)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(id, name, parent)
    , BaseGeometricNode(id, name, parent)
{ }

NodeCamera::~NodeCamera() = default;

} // namespace LTTracer

namespace LTOVNodes {
namespace NodeTypes {

const QUuid &camera()
{
    static const QUuid type(QStringLiteral("449a925b-9dc2-46fc-8ab7-d015a1697119"));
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
