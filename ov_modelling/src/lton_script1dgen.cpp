#include "lton_script1dgen.h"

#include "lton_nodetypes.h"

#include <QUuid>

namespace LTOVNodes {

const OVNodeDescriptor &NodeScript1DGen::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("{59ddb0da-4f68-4f14-b3f8-ba1c8fe87aa1}")));

LTNodes::Node *NodeScript1DGen::create(int uid)
{
    return new NodeScript1DGen(uid);
}

NodeScript1DGen::NodeScript1DGen(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base1DGeneratorNode(uid)
    , m_params(this, m_descriptor.path, QString())
    , m_source(nullptr)
{
    addTerminal(QStringLiteral("out"), 0, 3, VAZevir::HelpItem());
}

NodeScript1DGen::~NodeScript1DGen() = default;

float NodeScript1DGen::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    Q_UNUSED(uv)
    Q_UNUSED(footprint)
    if (!m_source || !m_source->sample)
        return 0.5f;
    return m_source->sample(p);
}

} // namespace LTOVNodes
