/*
 * Supplies what is specific to the three-stop gradient node: its descriptor, factory, default
 * colours and help text. Sampling, linking and parameters come from GradientNode.
 */
#include "ltzn_gradient3color.h"

#include "ltzn_nodetypes.h"

#include <QCoreApplication>

namespace LTZEFNodes {

const LTNodes::NodeDescriptor &NodeGradient3Color::m_descriptor
    = *BuiltinZefNodeTypes::find(QUuid(QStringLiteral("86c10fcd-620c-4b99-9f53-24176c915569")));

LTNodes::Node *NodeGradient3Color::create(int uid)
{
    return new NodeGradient3Color(uid);
}

namespace {

const VAZevir::Color ThreeColors[3] = {
    VAZevir::Color(255.0f, 0.0f, 0.0f, 1.0f),
    VAZevir::Color(0.0f, 255.0f, 0.0f, 1.0f),
    VAZevir::Color(0.0f, 0.0f, 255.0f, 1.0f),
};

} // namespace

// NodePublisher and Node are virtual bases, so C++ has this most derived constructor initialise
// them; initialisers for them in GradientNode or ZEFNode are ignored here.
NodeGradient3Color::NodeGradient3Color(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , GradientNode(uid, m_descriptor, 3, ThreeColors,
          QCoreApplication::translate("LTZEFNodes::NodeGradient3Color",
              "The 3-Color Gradient component produces a gradient defined by three colors and "
              "their positions."))
{ }

const LTNodes::NodeDescriptor *NodeGradient3Color::descriptor() const
{
    return &m_descriptor;
}

} // namespace LTZEFNodes
