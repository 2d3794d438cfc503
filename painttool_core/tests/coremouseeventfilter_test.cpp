// The core filter between a source and a recording listener: drags made of held-button moves,
// and the Shift handling (marks, joined clicks, axis-locked drags) with the filter allowed and not.

#include "chaintestsupport.h"
#include "base/coremouseeventfilter.h"

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QKeyEvent>

namespace {

using Kind = EventRecorder::Kind;

// A source that records the listener the chain gives it and sends through it.
class FakeSource : public AbstractEventSource
{
public:
    // Stores only the pointer, so the tests send events to whatever listener the chain last handed
    // over.
    void setMouseEventListener(AbstractEventListener *given) override { listener = given; }
    AbstractEventListener *listener = nullptr;
};

// Wires the source, the filter and the recorder into a chain. Tests send input through the
// source's listener, which is the filter, and compare what arrives at the recorder.
class CoreFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        chain.setEventSource(&source);
        chain.addEventLink(&filter);
        chain.setEventEndPoint(&recorder);
        // A failed ASSERT in SetUp() keeps the test body from running, so the helpers below never
        // send through a wrong or null listener.
        ASSERT_EQ(source.listener, &filter);
        // A new filter is disabled, so Shift handling has to be switched on for these tests.
        filter.setFilrerEnabled(true);
    }

    void press(QPoint pos)
    {
        // The event lives only inside the helper, so its accepted flag is lost afterwards. A test
        // that needs the flag builds its own event.
        PaintMouseEvent event = mouseAt(QEvent::MouseButtonPress, pos);
        source.listener->mousePressEvent(event);
    }
    void move(QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        PaintMouseEvent event = mouseAt(QEvent::MouseMove, pos, buttons);
        source.listener->mouseMoveEvent(event);
    }
    void release(QPoint pos)
    {
        // On a release the button that went up is no longer among the held ones, hence NoButton.
        PaintMouseEvent event = mouseAt(QEvent::MouseButtonRelease, pos, Qt::NoButton);
        source.listener->mouseReleaseEvent(event);
    }
    // Tells the filter about Shift through key events, since the mouse helpers pass no modifiers
    // of their own.
    void shift(bool down)
    {
        QKeyEvent key(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Shift,
            down ? Qt::ShiftModifier : Qt::NoModifier);
        if (down)
            source.listener->keyPressEvent(key);
        else
            source.listener->keyReleaseEvent(key);
    }
    // The recorded calls without the key events.
    QList<QPair<Kind, QPoint>> mouseCalls() const
    {
        QList<QPair<Kind, QPoint>> list;
        for (const EventRecorder::Call &call : recorder.calls)
            if (call.kind != EventRecorder::KeyPress && call.kind != EventRecorder::KeyRelease)
                list.append({call.kind, call.pos});
        return list;
    }

    EventChain chain;
    FakeSource source;
    CoreMouseEventFilter filter;
    EventRecorder recorder;
};

using Calls = QList<QPair<Kind, QPoint>>;

TEST_F(CoreFilterTest, IsAnUnlistedToolWithoutNameIconOrSettings)
{
    EXPECT_EQ(filter.uuid(), QStringLiteral("{480e82cb-abe2-47a3-bf67-b1f40ce4cbb3}"));
    EXPECT_TRUE(filter.toolName().isEmpty());
    EXPECT_TRUE(filter.toolIcon().isNull());
    EXPECT_EQ(filter.toolSettings(), nullptr);
    CoreMouseEventFilter fresh;
    EXPECT_FALSE(fresh.isFilterEnabled());
}

TEST_F(CoreFilterTest, WithoutShiftAHeldButtonMoveIsADragAndThenAPlainMove)
{
    // Both rounds expect the same six calls. The held-button move to (5, 3) arrives twice, first
    // as Moved and then as Move, while moves without a button arrive only as Move.
    for (bool enabled : {true, false}) {
        recorder.calls.clear();
        filter.setFilrerEnabled(enabled);
        // Shift held changes nothing while the filter is disabled.
        if (!enabled)
            shift(true);
        move(QPoint(1, 1), Qt::NoButton);
        press(QPoint(2, 2));
        move(QPoint(5, 3));
        release(QPoint(5, 3));
        move(QPoint(6, 3), Qt::NoButton);
        if (!enabled)
            shift(false);
        EXPECT_EQ(mouseCalls(),
            Calls({{EventRecorder::Move, QPoint(1, 1)}, {EventRecorder::Press, QPoint(2, 2)},
                {EventRecorder::Moved, QPoint(5, 3)}, {EventRecorder::Move, QPoint(5, 3)},
                {EventRecorder::Release, QPoint(5, 3)}, {EventRecorder::Move, QPoint(6, 3)}}))
            << "enabled " << enabled;
    }
}

TEST_F(CoreFilterTest, AFirstShiftClickWithoutMovingOnlyMarksThePoint)
{
    // There is no earlier point to join, so the click ends as a single Mark, and neither its press
    // nor its release reaches the recorder.
    shift(true);
    press(QPoint(7, 8));
    release(QPoint(7, 8));
    EXPECT_EQ(mouseCalls(), Calls({{EventRecorder::Mark, QPoint(7, 8)}}));
}

TEST_F(CoreFilterTest, AShiftDragIsLockedToTheAxisItFirstMovedFartherAlong)
{
    struct Case
    {
        const char *name;
        QPoint firstMove;
        QPoint secondMove;
        QPoint lockedFirst;
        QPoint lockedSecond;
    };
    const QPoint start(10, 10);
    // In the first case the move from (10, 10) to (14, 12) is 4 across and 2 down, so y is held at
    // 10. The second move goes 30 down and only 10 across, yet the axis stays and gives (20, 10).
    // Equal distances, 3 and 3 in the last case, hold x instead.
    const Case cases[] = {
        {"horizontal", QPoint(14, 12), QPoint(20, 40), QPoint(14, 10), QPoint(20, 10)},
        {"vertical", QPoint(11, 16), QPoint(30, 18), QPoint(10, 16), QPoint(10, 18)},
        {"equal moves lock vertically", QPoint(13, 7), QPoint(15, 2), QPoint(10, 7),
            QPoint(10, 2)},
    };
    for (const Case &c : cases) {
        recorder.calls.clear();
        // Shift is pressed and released for each case, because a point kept from the previous case
        // would be joined to the new press.
        shift(true);
        press(start);
        move(c.firstMove);
        move(c.secondMove);
        release(c.secondMove);
        shift(false);
        // The press arrives only after the mark, at the start point. Moved and Release carry the
        // locked position, while the plain Move keeps the real one.
        EXPECT_EQ(mouseCalls(),
            Calls({{EventRecorder::Mark, start}, {EventRecorder::Press, start},
                {EventRecorder::Moved, c.lockedFirst}, {EventRecorder::Move, c.firstMove},
                {EventRecorder::Moved, c.lockedSecond}, {EventRecorder::Move, c.secondMove},
                {EventRecorder::Release, c.lockedSecond}}))
            << c.name;
    }
}

TEST_F(CoreFilterTest, FurtherShiftClicksJoinThePreviousPointToTheNewOne)
{
    shift(true);
    press(QPoint(2, 3));
    release(QPoint(2, 3));
    // From the second click on, each click becomes a whole stroke: press at the previous point (2,
    // 3), drag to (20, 9) and release there. The third click then starts from (20, 9), so the
    // strokes form a connected line.
    press(QPoint(20, 9));
    release(QPoint(20, 9));
    press(QPoint(5, 30));
    release(QPoint(5, 30));
    EXPECT_EQ(mouseCalls(),
        Calls({{EventRecorder::Mark, QPoint(2, 3)}, {EventRecorder::Press, QPoint(2, 3)},
            {EventRecorder::Moved, QPoint(20, 9)}, {EventRecorder::Release, QPoint(20, 9)},
            {EventRecorder::Press, QPoint(20, 9)}, {EventRecorder::Moved, QPoint(5, 30)},
            {EventRecorder::Release, QPoint(5, 30)}}));
}

TEST_F(CoreFilterTest, AfterShiftIsReleasedOrFocusLostAClickIsOrdinary)
{
    shift(true);
    press(QPoint(2, 3));
    release(QPoint(2, 3));
    // Releasing Shift drops the marked point, so the click at (9, 9) starts no line from (2, 3).
    shift(false);
    press(QPoint(9, 9));
    release(QPoint(9, 9));
    EXPECT_EQ(mouseCalls(),
        Calls({{EventRecorder::Mark, QPoint(2, 3)}, {EventRecorder::Press, QPoint(9, 9)},
            {EventRecorder::Release, QPoint(9, 9)}}));

    // Focus lost with no key held forgets Shift too, and goes no further.
    recorder.calls.clear();
    shift(true);
    press(QPoint(1, 1));
    release(QPoint(1, 1));
    QKeyEvent other(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    source.listener->keyReleaseEvent(other);
    QFocusEvent out(QEvent::FocusOut);
    // Accepted beforehand, so that the flag found cleared afterwards must come from the handling
    // of the event.
    out.accept();
    source.listener->focusOutEvent(out);
    EXPECT_FALSE(out.isAccepted());
    press(QPoint(4, 4));
    release(QPoint(4, 4));
    EXPECT_EQ(mouseCalls(),
        Calls({{EventRecorder::Mark, QPoint(1, 1)}, {EventRecorder::Press, QPoint(4, 4)},
            {EventRecorder::Release, QPoint(4, 4)}}));
}

TEST_F(CoreFilterTest, TheLockedDragsAcceptanceComesBackToTheSource)
{
    // The recorder accepts the drag and the release but not the plain move that follows a drag, so
    // the two answers to one mouse move differ.
    recorder.accept = {EventRecorder::Moved, EventRecorder::Release};
    shift(true);
    press(QPoint(0, 0));
    PaintMouseEvent drag = mouseAt(QEvent::MouseMove, QPoint(5, 1));
    drag.ignore();
    source.listener->mouseMoveEvent(drag);
    // The plain move after the drag is not accepted by the recorder: its answer is the last one.
    EXPECT_FALSE(drag.isAccepted());
    PaintMouseEvent up = mouseAt(QEvent::MouseButtonRelease, QPoint(5, 1), Qt::NoButton);
    // Starts as ignored, so acceptance can only have come back from the recorder's answer to the
    // locked release.
    up.ignore();
    source.listener->mouseReleaseEvent(up);
    EXPECT_TRUE(up.isAccepted());
}

} // namespace
