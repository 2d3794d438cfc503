#include "ltngnode.h"

#include "ltn_node.h"

LTNGNode::LTNGNode(LTNodes::Node *node)
    : m_node(node)
    , m_container(QStringLiteral("NGNode"), QString())
{
    if (!m_node)
        return;
    m_node->setNGNodePtr(static_cast<QObject *>(this));
    subscribe(m_node);
}

LTNGNode::~LTNGNode()
{
    if (m_node && m_node->ngNodePtr() == static_cast<QObject *>(this))
        m_node->setNGNodePtr(nullptr);
}

void LTNGNode::notify(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event)
{
    // Events of the nodes inside a graph reach its item too; only the node's own end counts.
    if (event != LTNodes::NodeSubscriber::NodeDestroyed || !m_node || node != m_node)
        return;
    if (m_node->ngNodePtr() == static_cast<QObject *>(this))
        m_node->setNGNodePtr(nullptr);
    m_node = nullptr;
    delete this;
}
