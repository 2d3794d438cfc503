#include "ltn_nodepublisher.h"

#include "ltn_node.h"

namespace LTNodes {

NodeSubscriber::~NodeSubscriber()
{
    for (auto it = m_publishers.cbegin(); it != m_publishers.cend(); ++it)
        it.key()->unsubscribe_(this);
}

void NodeSubscriber::subscribe(Node *node)
{
    if (!node)
        return;
    NodePublisher *publisher = node->publisher();
    m_publishers.insert(publisher, node);
    publisher->subscribe_(this);
}

void NodeSubscriber::unsubscribe(Node *node)
{
    if (node)
        unsubscribe(node->publisher());
}

void NodeSubscriber::unsubscribe(NodePublisher *publisher)
{
    if (!publisher)
        return;
    publisher->unsubscribe_(this);
    m_publishers.remove(publisher);
}

void NodeSubscriber::notify_(NodePublisher *origin, Event event)
{
    const auto it = m_publishers.constFind(origin);
    notify(it != m_publishers.cend() ? it.value() : origin->node(), event);
}

void NodeSubscriber::removeme_(NodePublisher *publisher)
{
    m_publishers.remove(publisher);
}

NodePublisher::NodePublisher(Node *owner)
    : m_node(owner)
{
}

NodePublisher::~NodePublisher()
{
    const QList<NodeSubscriber *> snapshot = m_subscribers;
    for (NodeSubscriber *subscriber : snapshot)
        subscriber->removeme_(this);
}

void NodePublisher::sendNotification(NodeSubscriber::Event event, NodePublisher *origin)
{
    if (!origin)
        origin = this;
    const QList<NodeSubscriber *> snapshot = m_subscribers;
    for (NodeSubscriber *subscriber : snapshot) {
        // A listener may unsubscribe (or destroy) another one while this event is delivered:
        // only subscribers that are still in the live list are called.
        if (m_subscribers.contains(subscriber))
            subscriber->notify_(origin, event);
    }
}

void NodePublisher::subscribe_(NodeSubscriber *subscriber)
{
    m_subscribers.append(subscriber);
}

void NodePublisher::unsubscribe_(NodeSubscriber *subscriber)
{
    m_subscribers.removeAll(subscriber);
}

} // namespace LTNodes
