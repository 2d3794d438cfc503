/*
 * Sets up the five-stop variant of the gradient node by handing GradientNode a descriptor, five
 * default colours and a help text; the base class does the rest.
 */
#include "ltzn_gradient5color.h"

#include "ltzn_nodetypes.h"

#include <QCoreApplication>

namespace LTZEFNodes {

// Bound during static initialization and dereferenced at once, so find has to know this id by
// then.
const LTNodes::NodeDescriptor &NodeGradient5Color::m_descriptor
    = *BuiltinZefNodeTypes::find(QUuid(QStringLiteral("04dbb59f-2862-427c-b9de-4c76c298c84b")));

LTNodes::Node *NodeGradient5Color::create(int uid)
{
    return new NodeGradient5Color(uid);
}

namespace {

// The count passed to GradientNode must not exceed this array's length, as one entry is read per
// stop.
const VAZevir::Color FiveColors[5] = {
    VAZevir::Color(255.0f, 0.0f, 0.0f, 1.0f),
    VAZevir::Color(0.0f, 255.0f, 0.0f, 1.0f),
    VAZevir::Color(0.0f, 0.0f, 255.0f, 1.0f),
    VAZevir::Color(255.0f, 255.0f, 255.0f, 1.0f),
    VAZevir::Color(0.0f, 0.0f, 0.0f, 1.0f),
};

} // namespace

NodeGradient5Color::NodeGradient5Color(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , GradientNode(uid, m_descriptor, 5, FiveColors,
          QCoreApplication::translate("LTZEFNodes::NodeGradient5Color",
              "The 5-Color Gradient component produces a gradient defined by five colors and "
              "their positions."))
{ }

const LTNodes::NodeDescriptor *NodeGradient5Color::descriptor() const
{
    return &m_descriptor;
}

} // namespace LTZEFNodes
