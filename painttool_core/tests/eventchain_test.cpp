// The event chain: sources, links and the end point attached in each order of setting them up,
// and the links' forwarding (ignoring without a listener).

#include "painttestsupport.h"

#include <gtest/gtest.h>

namespace {

// A source that records the listener it was given.
class RecordingSource : public AbstractEventSource
{
public:
    void setMouseEventListener(AbstractEventListener *given) override { listener = given; }
    AbstractEventListener *listener = nullptr;
};

class Link : public AbstractMouseEventLink
{ };

PaintMouseEvent press()
{
    return PaintMouseEvent(QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier));
}

TEST(EventChain, SourcesLinksAndEndPointAreJoinedInOrder)
{
    EventChain chain;
    RecordingSource main;
    RecordingSource further;
    CountingListener end;
    Link first;
    Link second;

    chain.setEventSource(&main);
    chain.addEventSource(&further);
    chain.setEventEndPoint(&end);
    // Without links the sources talk to the end point.
    EXPECT_EQ(main.listener, &end);
    EXPECT_EQ(further.listener, &end);

    chain.addEventLink(&first);
    EXPECT_EQ(main.listener, &first);
    EXPECT_EQ(further.listener, &first);
    EXPECT_EQ(first.mouseEventListener(), &end);

    chain.addEventLink(&second);
    EXPECT_EQ(first.mouseEventListener(), &second);
    EXPECT_EQ(second.mouseEventListener(), &end);
    EXPECT_EQ(main.listener, &first);

    // A source added later gets the first link; the end point moves only at the last link.
    RecordingSource late;
    chain.addEventSource(&late);
    EXPECT_EQ(late.listener, &first);
    chain.setEventEndPoint(nullptr);
    EXPECT_EQ(second.mouseEventListener(), nullptr);
    EXPECT_EQ(first.mouseEventListener(), &second);
    EXPECT_EQ(main.listener, &first);
}

TEST(EventChain, LinksForwardToTheEndPointAndIgnoreWithoutOne)
{
    EventChain chain;
    Link link;
    CountingListener end;
    chain.addEventLink(&link);
    PaintMouseEvent event = press();
    event.accept();
    link.mousePressEvent(event);
    EXPECT_FALSE(event.isAccepted());

    chain.setEventEndPoint(&end);
    PaintMouseEvent second = press();
    second.ignore();
    link.mousePressEvent(second);
    EXPECT_TRUE(second.isAccepted());
    EXPECT_EQ(end.presses, 1);

    // The listener's defaults ignore what they are not written for.
    PaintMouseEvent moved = press();
    moved.accept();
    link.mouseMoveEvent(moved);
    EXPECT_FALSE(moved.isAccepted());
}

} // namespace
