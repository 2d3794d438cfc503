// The event chain: sources, links and the end point attached in each order of setting them up,
// and the links' forwarding (ignoring without a listener).

#include "chaintestsupport.h"
#include "painttestsupport.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A source that records the listener it was given.
class RecordingSource : public AbstractEventSource
{
public:
    // Only stores the pointer, so a test reads back the last listener the chain handed over;
    // nothing is forwarded or owned.
    void setMouseEventListener(AbstractEventListener *given) override { listener = given; }
    // Null stands both for "never wired" and for "wired to nothing"; a test that must tell them
    // apart presets another listener.
    AbstractEventListener *listener = nullptr;
};

// Adds nothing to its base, so what the tests see of a link is the base class's own forwarding.
class Link : public AbstractMouseEventLink
{ };

// A fresh left press at (1, 1) for each call. Callers set the accepted flag themselves before
// dispatching, because that flag is what they test afterwards.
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

    // The first link goes between the sources and the end point: both sources are pointed at it,
    // and it takes over the end point they had.
    chain.addEventLink(&first);
    EXPECT_EQ(main.listener, &first);
    EXPECT_EQ(further.listener, &first);
    EXPECT_EQ(first.mouseEventListener(), &end);

    // A further link joins at the tail, so only the former last link is rewired; the sources keep
    // talking to the first one.
    chain.addEventLink(&second);
    EXPECT_EQ(first.mouseEventListener(), &second);
    EXPECT_EQ(second.mouseEventListener(), &end);
    EXPECT_EQ(main.listener, &first);

    // A source added later gets the first link; the end point moves only at the last link.
    RecordingSource late;
    // The main source is already set here, so the new source is wired at once, unlike a source
    // listed before there is a main one.
    chain.addEventSource(&late);
    EXPECT_EQ(late.listener, &first);
    // Null is a valid end point. It reaches the tail link alone, and the rest of the chain stays
    // joined.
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
    // Accepted beforehand, so the flag can only be false afterwards if the link itself ignored the
    // event.
    event.accept();
    link.mousePressEvent(event);
    EXPECT_FALSE(event.isAccepted());

    chain.setEventEndPoint(&end);
    PaintMouseEvent second = press();
    // The opposite start: ignored beforehand, so acceptance must come from the end point and
    // travel back through the link.
    second.ignore();
    link.mousePressEvent(second);
    EXPECT_TRUE(second.isAccepted());
    // One, not two: the earlier press was sent while the link had no listener and reached nobody.
    EXPECT_EQ(end.presses, 1);

    // The listener's defaults ignore what they are not written for.
    PaintMouseEvent moved = press();
    moved.accept();
    link.mouseMoveEvent(moved);
    EXPECT_FALSE(moved.isAccepted());
}

// Checks that every source feeds the first link (the end point without links), each link the
// next and the last link the end point.
void expectWired(const EventChain &chain, const QList<RecordingSource *> &sources,
    const QList<Link *> &links, AbstractEventListener *end, const char *step)
{
    // The expected head of the chain. With no links it is the end point, which may itself be null.
    AbstractEventListener *first = links.isEmpty() ? end : links.first();
    for (RecordingSource *source : sources)
        EXPECT_EQ(source->listener, first) << step;
    EXPECT_EQ(chain.mouseEventListener(), first) << step << " (the chain's own side)";
    // Compares neighbours only, so a single link skips the loop and is covered by the check of the
    // last link below.
    for (int n = 0; n + 1 < links.size(); ++n)
        EXPECT_EQ(links[n]->mouseEventListener(), links[n + 1]) << step << " link " << n;
    // The guard is needed because last() must not be called on an empty list.
    if (!links.isEmpty())
        EXPECT_EQ(links.last()->mouseEventListener(), end) << step;
    // Copied pointer by pointer, since a list of Link pointers does not convert to a list of base
    // pointers. The comparison also fixes the order of the links.
    QList<AbstractMouseEventLink *> listed;
    for (Link *link : links)
        listed.append(link);
    EXPECT_EQ(chain.eventLinks(), listed) << step;
}

TEST(EventChain, AddingAndRemovingLinksKeepsTheWiring)
{
    EventChain chain;
    RecordingSource main;
    RecordingSource further;
    CountingListener end;
    Link a, b, c;
    chain.setEventSource(&main);
    chain.addEventSource(&further);
    chain.setEventEndPoint(&end);
    const QList<RecordingSource *> sources{&main, &further};

    chain.addEventLink(&a);
    expectWired(chain, sources, {&a}, &end, "only link");
    // Taking out the only link must hand the end point back to the sources.
    chain.removeEventLink(&a);
    expectWired(chain, sources, {}, &end, "only link removed");
    chain.addEventLink(&a);
    chain.addEventLink(&b);
    chain.addEventLink(&c);
    expectWired(chain, sources, {&a, &b, &c}, &end, "three links");
    // The neighbours have to close the gap: a, which fed b, must now feed c.
    chain.removeEventLink(&b);
    expectWired(chain, sources, {&a, &c}, &end, "middle removed");
    // Removing the head moves every source on to c, the next link.
    chain.removeEventLink(&a);
    expectWired(chain, sources, {&c}, &end, "first removed");
    // A link added again goes to the tail, not to its former place, hence the order c, a.
    chain.addEventLink(&a);
    chain.setEventEndPoint(nullptr);
    expectWired(chain, sources, {&c, &a}, nullptr, "end point cleared");
    // Here the tail goes first, then the only link left, with a null end point throughout; the
    // sources must finish with null rather than a removed link.
    chain.removeEventLink(&a);
    chain.removeEventLink(&c);
    expectWired(chain, sources, {}, nullptr, "all removed");
}

TEST(EventChain, WithoutAMainSourceTheListedSourcesAreLeftAlone)
{
    EventChain chain;
    RecordingSource further;
    CountingListener old;
    CountingListener end;
    // A preset listener makes "left alone" visible; starting from null, an untouched source would
    // look like one wired to nothing.
    further.listener = &old;
    chain.addEventSource(&further);
    EXPECT_EQ(further.listener, &old);
    // Without a main source the end point is kept but nobody is wired, and the chain's own
    // listener stays null too.
    chain.setEventEndPoint(&end);
    EXPECT_EQ(further.listener, &old);
    EXPECT_EQ(chain.mouseEventListener(), nullptr);
    // The main source, once set, is wired at once; the listed ones wait for the next change.
    RecordingSource main;
    chain.setEventSource(&main);
    EXPECT_EQ(main.listener, &end);
    EXPECT_EQ(further.listener, &old);
    // A removed source keeps its listener.
    Link link;
    // Removed before the link is added, because that addition is the change that would otherwise
    // have rewired this source.
    chain.removeEventSource(&further);
    chain.addEventLink(&link);
    EXPECT_EQ(main.listener, &link);
    EXPECT_EQ(further.listener, &old);
}

TEST(EventChain, WithNoLinksAndNoEndPointEveryEventComesBackIgnored)
{
    EventChain chain;
    RecordingSource main;
    chain.setEventSource(&main);
    PaintMouseEvent mouse = press();
    QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QFocusEvent focus(QEvent::FocusIn);
    QEvent plain(QEvent::Enter);
    // Pairs a handler call with the event it receives, so one loop can check handlers that take
    // different event types.
    struct Call
    {
        std::function<void()> call;
        QEvent *event;
    };
    const Call calls[] = {
        {[&] { chain.mouseMoveEvent(mouse); }, &mouse},
        {[&] { chain.mouseMovedEvent(mouse); }, &mouse},
        {[&] { chain.mousePressEvent(mouse); }, &mouse},
        {[&] { chain.mouseReleaseEvent(mouse); }, &mouse},
        {[&] { chain.mouseDoubleClickEvent(mouse); }, &mouse},
        {[&] { chain.markPointEvent(mouse); }, &mouse},
        {[&] { chain.wheelEvent(wheel); }, &wheel},
        {[&] { chain.keyPressEvent(key); }, &key},
        {[&] { chain.keyReleaseEvent(key); }, &key},
        {[&] { chain.focusInEvent(focus); }, &focus},
        {[&] { chain.focusOutEvent(focus); }, &focus},
        {[&] { chain.enterEvent(plain); }, &plain},
        {[&] { chain.leaveEvent(plain); }, &plain},
        {[&] { chain.generatedEvent(plain); }, &plain},
    };
    // Names the failing handler by its place in the table, counted from 0: "handler 6" is
    // wheelEvent.
    int index = 0;
    for (const Call &c : calls) {
        // Accepted anew before every call, since the six mouse handlers share one event that the
        // call before left ignored.
        c.event->accept();
        c.call();
        EXPECT_FALSE(c.event->isAccepted()) << "handler " << index;
        ++index;
    }
    EXPECT_EQ(main.listener, nullptr);
}

// Moves every event it filters by (10, 20).
class ShiftingFilter : public AbstractMouseEventFilter
{
public:
    // Works on a copy and returns it, so the incoming event keeps its position, which the test
    // below relies on.
    PaintMouseEvent filteredEvent(const PaintMouseEvent &event) override
    {
        PaintMouseEvent moved(event);
        moved.setPos(event.pos() + QPoint(10, 20));
        return moved;
    }
};

TEST(AbstractMouseEventFilter, PassesARewrittenEventOrACopyAndTheAcceptedFlagFollowsIt)
{
    using Kind = EventRecorder::Kind;
    using Handler = void (AbstractMouseEventFilter::*)(PaintMouseEvent &);
    // Ties each handler to the kind the recorder must log, so a handler forwarding to the wrong
    // one is caught.
    struct Case
    {
        Handler handler;
        Kind kind;
    };
    const Case handlers[] = {
        {&AbstractMouseEventFilter::mouseMoveEvent, EventRecorder::Move},
        {&AbstractMouseEventFilter::mouseMovedEvent, EventRecorder::Moved},
        {&AbstractMouseEventFilter::mousePressEvent, EventRecorder::Press},
        {&AbstractMouseEventFilter::mouseReleaseEvent, EventRecorder::Release},
        {&AbstractMouseEventFilter::mouseDoubleClickEvent, EventRecorder::DoubleClick},
    };
    for (const Case &c : handlers) {
        for (bool on : {false, true}) {
            for (bool accepts : {false, true}) {
                // A new filter and recorder for each of the 20 combinations (5 handlers, on or
                // off, accepting or not), so the filter starts off and calls[0] belongs to this
                // round.
                ShiftingFilter filter;
                EXPECT_TRUE(filter.isOff());
                EventRecorder recorder;
                filter.setMouseEventListener(&recorder);
                filter.setState(on);
                EXPECT_EQ(filter.isOn(), on);
                if (accepts)
                    recorder.accept = {c.kind};
                // The event's type is a press for every handler; the handler called decides the
                // recorded kind, not the type.
                PaintMouseEvent incoming = mouseAt(QEvent::MouseButtonPress, QPoint(3, 4));
                // Starts as the opposite of the expected result, so a filter that leaves the flag
                // untouched fails in both cases.
                incoming.setAccepted(!accepts);
                (filter.*c.handler)(incoming);
                // Fatal on purpose: calls[0] is read below and must exist.
                ASSERT_EQ(recorder.kinds(), QList<Kind>({c.kind}));
                // Never the incoming event itself: a copy, moved only while on.
                EXPECT_NE(recorder.calls[0].event, &incoming);
                // While on, (3, 4) + (10, 20) = (13, 24).
                EXPECT_EQ(recorder.calls[0].pos, on ? QPoint(13, 24) : QPoint(3, 4));
                EXPECT_EQ(incoming.isAccepted(), accepts);
                EXPECT_EQ(incoming.pos(), QPoint(3, 4));
            }
        }
    }
    // Without a next listener the filter passes to nobody and the event comes back ignored.
    ShiftingFilter alone;
    // Switched on, so the case without a listener is tested on the rewriting path.
    alone.filterOn();
    PaintMouseEvent event = press();
    event.accept();
    alone.mousePressEvent(event);
    EXPECT_FALSE(event.isAccepted());
}

} // namespace
