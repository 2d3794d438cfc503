/*
 * Computes steepness from a linked height source by sampling it on both sides of the point along x
 * and y and building a normal from the differences. Linking and unlinking "in" sets and clears the
 * source pointer that sampling reads.
 */
#include "lton_slope.h"

#include "lton_proceduralnode.h"

#include "lton_nodetypes.h"

#include "ltn_terminal.h"
#include "ltu_params.h"

#include <QUuid>

namespace LTOVNodes {

namespace {

const char Input[] = "in";
// Half the width of the central differences, in the point and in the texture coordinates.
const float Delta = 0.01f;

} // namespace

// Bound during static initialisation by dereferencing the lookup, so the table must hold this id
// by then.
const OVNodeDescriptor &NodeSlope::m_descriptor
    = *BuiltinNodeTypes::find(QUuid(QStringLiteral("76f34942-ca8d-437a-a151-1b707f3d655a")));

LTNodes::Node *NodeSlope::create(int uid)
{
    return new NodeSlope(uid);
}

NodeSlope::NodeSlope(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , Base1DGeneratorNode(uid)
    , m_params(this, m_descriptor.path, QString())
    , m_input(nullptr)
{
    addTerminal(QLatin1String(Input), 2, 0, VAZevir::HelpItem());
    addTerminal(QStringLiteral("out"), 0, 3, VAZevir::HelpItem());
    m_params.helpItem().setTitle(tr("Slope"));
    m_params.helpItem().setBody(
        tr("The steepness of the heights linked to \"in\": 0 where they are level, towards 1 "
           "where they are vertical."));
    m_params.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeSlope>, this});
}

NodeSlope::~NodeSlope()
{
    // The callback entry added in the constructor carries a raw pointer to this node and goes with
    // it.
    m_params.removeFromParamCallbacks(this);
}

float NodeSlope::getSample(
    const VAZevir::Point &p, const float (&uv)[2], const VAZevir::Vector *footprint) const
{
    if (!m_input)
        return 0.0f;
    // The z part is the sample spacing and never 0, so the vector can always be normalised, even
    // on level ground. Heights rising by 1 per unit of x give (0.02, 0, 0.02), hence 1 - 0.5 =
    // 0.5.
    VAZevir::Vector n(0.0f, 0.0f, 2.0f * Delta);
    for (int k = 0; k < 2; ++k) {
        VAZevir::Point plus = p;
        VAZevir::Point minus = p;
        float uvPlus[2] = {uv[0], uv[1]};
        float uvMinus[2] = {uv[0], uv[1]};
        plus[k] += Delta;
        minus[k] -= Delta;
        uvPlus[k] += Delta;
        uvMinus[k] -= Delta;
        // Each call samples the input four times, so two such nodes in a row cost sixteen samples.
        n[k] = m_input->getSample(plus, uvPlus, footprint)
            - m_input->getSample(minus, uvMinus, footprint);
    }
    n.normalize();
    return 1.0f - n[2] * n[2];
}

int NodeSlope::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (own && own->named(QLatin1String(Input)))
        return connectSampleInput(this, &m_input, other, nullptr);
    return 0;
}

void NodeSlope::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    Q_UNUSED(other)
    if (own && own->named(QLatin1String(Input)))
        disconnectSampleInput(&m_input, nullptr);
}

} // namespace LTOVNodes
