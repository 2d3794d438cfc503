#pragma once

#include <QList>
#include <QMap>

namespace LTNodes {

class Node;
class NodePublisher;

// A listener of node events. It remembers, per publisher it listens to, the node it subscribed
// with, so that an event relayed by a graph still names the node that caused it. Neither side
// owns the other: whichever dies first clears itself out of the other.
class NodeSubscriber
{
public:
    // Event codes 0 to 5 are sent by the node-graph core; 6 to 10 by the node modules and tools
    // through the same call. The core never inspects the code.
    enum Event {
        NodeDestroyed = 0,
        NodeRemoved = 1,
        NodeAdded = 2,
        ParentGraphChanged = 3,
        NodeConnected = 4,
        NodeDisconnected = 5,
        ValuesChanged = 6,
        GeometryRebuilt = 7,
        ContentChanged = 8,
        AppearanceChanged = 9,
        DisplayChanged = 10
    };

    NodeSubscriber() = default;
    NodeSubscriber(const NodeSubscriber &) = delete;
    NodeSubscriber &operator=(const NodeSubscriber &) = delete;

    // The listener's reaction to an event about node.
    virtual void notify(Node *node, Event event) = 0;
    virtual ~NodeSubscriber();

    // Starts listening to node (null is ignored). Subscribing twice delivers each event twice.
    void subscribe(Node *node);
    // Stops listening (null is ignored); removes every subscription to that publisher.
    void unsubscribe(Node *node);
    void unsubscribe(NodePublisher *publisher);

    // Called by a publisher for each delivery: passes the node subscribed with, or the origin's
    // own node when this subscriber does not listen to the origin directly (a relayed event).
    void notify_(NodePublisher *origin, Event event);
    // Called by a publisher that is being destroyed: forgets it without touching it again.
    void removeme_(NodePublisher *publisher);

private:
    QMap<NodePublisher *, Node *> m_publishers;
};

// The event sender that every node carries (once, as a virtual base). Delivery is synchronous
// on the sender's thread; the subscribers are not owned.
class NodePublisher
{
public:
    explicit NodePublisher(Node *owner);
    NodePublisher(const NodePublisher &) = delete;
    NodePublisher &operator=(const NodePublisher &) = delete;
    ~NodePublisher();

    // Delivers event to every subscriber of a snapshot of the list, in order. The origin is the
    // publisher the event is about (this one when null). A subscriber that is added during the
    // delivery does not hear this event; one that is removed during it is not called any more.
    void sendNotification(NodeSubscriber::Event event, NodePublisher *origin = nullptr);

    void subscribe_(NodeSubscriber *subscriber);
    void unsubscribe_(NodeSubscriber *subscriber);

    NodePublisher *publisher() { return this; }
    Node *node() const { return m_node; }

private:
    Node *const m_node;
    QList<NodeSubscriber *> m_subscribers;
};

} // namespace LTNodes
