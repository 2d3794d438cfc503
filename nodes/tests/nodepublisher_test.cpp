// Delivery of node events between publishers and subscribers, and their clean-up in either order
// of destruction.

#include "testnodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using LTNodes::Node;
using LTNodes::NodePublisher;
using LTNodes::NodeSubscriber;
using NodesTest::TestNode;

struct Heard
{
    Node *node;
    NodeSubscriber::Event event;
};

// Records what it hears and optionally runs an action on each event.
class Listener : public NodeSubscriber
{
public:
    void notify(Node *node, Event event) override
    {
        heard.append({node, event});
        if (onEvent)
            onEvent(node, event);
    }

    QList<Heard> heard;
    std::function<void(Node *, Event)> onEvent;
};

TEST(NodePublisher, NullOriginNamesThePublisherItself)
{
    TestNode node;
    Listener listener;
    listener.subscribe(&node);

    node.publisher()->sendNotification(NodeSubscriber::ContentChanged);

    ASSERT_EQ(listener.heard.size(), 1);
    EXPECT_EQ(listener.heard[0].node, &node);
    EXPECT_EQ(listener.heard[0].event, NodeSubscriber::ContentChanged);
}

TEST(NodePublisher, RelayedEventNamesTheOriginatingNode)
{
    // A listener of a relay that is not subscribed to the origin hears the origin's own node.
    TestNode origin;
    TestNode relay;
    Listener listener;
    listener.subscribe(&relay);

    relay.publisher()->sendNotification(NodeSubscriber::NodeConnected, origin.publisher());

    ASSERT_EQ(listener.heard.size(), 1);
    EXPECT_EQ(listener.heard[0].node, &origin);
}

TEST(NodePublisher, DoubleSubscriptionHearsTwiceAndOneUnsubscribeStopsBoth)
{
    TestNode node;
    Listener listener;
    listener.subscribe(&node);
    listener.subscribe(&node);

    node.publisher()->sendNotification(NodeSubscriber::ValuesChanged);
    EXPECT_EQ(listener.heard.size(), 2);

    listener.unsubscribe(&node);
    node.publisher()->sendNotification(NodeSubscriber::ValuesChanged);
    EXPECT_EQ(listener.heard.size(), 2);
}

TEST(NodePublisher, NullArgumentsAreIgnored)
{
    Listener listener;
    listener.subscribe(static_cast<Node *>(nullptr));
    listener.unsubscribe(static_cast<Node *>(nullptr));
    listener.unsubscribe(static_cast<NodePublisher *>(nullptr));
    SUCCEED();
}

TEST(NodePublisher, SubscriberAddedDuringDeliveryWaitsForTheNextEvent)
{
    TestNode node;
    Listener first;
    Listener late;
    first.subscribe(&node);
    first.onEvent = [&](Node *, NodeSubscriber::Event) { late.subscribe(&node); };

    node.publisher()->sendNotification(NodeSubscriber::ContentChanged);
    EXPECT_EQ(first.heard.size(), 1);
    EXPECT_TRUE(late.heard.isEmpty());

    first.onEvent = nullptr;
    node.publisher()->sendNotification(NodeSubscriber::ContentChanged);
    EXPECT_EQ(late.heard.size(), 1);
}

TEST(NodePublisher, SubscriberRemovedDuringDeliveryIsNotCalled)
{
    TestNode node;
    Listener first;
    auto second = std::make_unique<Listener>();
    first.subscribe(&node);
    second->subscribe(&node);

    // The first listener destroys the second before the snapshot reaches it.
    first.onEvent = [&](Node *, NodeSubscriber::Event) { second.reset(); };
    node.publisher()->sendNotification(NodeSubscriber::ContentChanged);

    EXPECT_EQ(first.heard.size(), 1);
    EXPECT_EQ(second, nullptr);

    // Unsubscribing (rather than destroying) during delivery also skips the listener.
    Listener third;
    Listener fourth;
    third.subscribe(&node);
    fourth.subscribe(&node);
    first.onEvent = [&](Node *, NodeSubscriber::Event) { fourth.unsubscribe(&node); };
    node.publisher()->sendNotification(NodeSubscriber::ContentChanged);
    EXPECT_EQ(third.heard.size(), 1);
    EXPECT_TRUE(fourth.heard.isEmpty());
}

TEST(NodePublisher, DestroyingTheNodeFirstLeavesTheSubscriberSafe)
{
    Listener listener;
    {
        TestNode node;
        listener.subscribe(&node);
    }
    // The node's destructor sent NodeDestroyed with the node, then the publisher let go.
    ASSERT_FALSE(listener.heard.isEmpty());
    EXPECT_EQ(listener.heard.last().event, NodeSubscriber::NodeDestroyed);
    // Destroying the listener now must not touch the freed publisher (AddressSanitizer checks).
}

TEST(NodePublisher, DestroyingTheSubscriberFirstTakesItOffTheList)
{
    TestNode node;
    {
        Listener listener;
        listener.subscribe(&node);
    }
    // Delivering now must not reach the destroyed listener (AddressSanitizer checks).
    node.publisher()->sendNotification(NodeSubscriber::ContentChanged);
    SUCCEED();
}

} // namespace
