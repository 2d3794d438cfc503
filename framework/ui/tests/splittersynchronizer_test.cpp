// The splitter synchronizer: the delayed copy of the reference sizes, moves reaching every
// splitter, self-deletion, and the four-way grips where the parent's handles cross the rows'
// handles (cursor, forwarded press, both boundaries dragged at once).
//
// The layout used throughout: a vertical parent splitter of 505 x 205 pixels, handle width 5,
// holding horizontal rows of two plain widgets each, handle width 5. With the rows at 100 pixels
// each the parent's handle between rows 0 and 1 spans y = 100..104; with the columns at
// (200, 300) the rows' handle 1 spans x = 200..204 (200 + 5 + 300 = 505).
#include "ltui_splittersynchronizer.h"
#include "testskin.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QSplitter>
#include <QSplitterHandle>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// moveSplitter is protected: this is what a handle drag calls, splitterMoved included.
class MovableSplitter : public QSplitter
{
public:
    using QSplitter::QSplitter;
    using QSplitter::moveSplitter;
};

// Records the mouse presses, moves and releases a widget receives (their local positions).
class MouseRecorder : public QObject
{
public:
    struct Received {
        QEvent::Type type;
        QPoint pos;
        Qt::MouseButton button;
    };
    std::vector<Received> received;

    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseMove) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            received.push_back({type, mouse->pos(), mouse->button()});
        }
        return false;
    }
};

// A shown parent with rowCount rows; the rows are children of the parent (deleted with it).
struct Layout {
    std::unique_ptr<QSplitter> parent;
    QList<QSplitter *> rows;

    explicit Layout(int rowCount, Qt::Orientation rowOrientation = Qt::Horizontal)
        : parent(new QSplitter(Qt::Vertical))
    {
        parent->setHandleWidth(5);
        parent->setOpaqueResize(true);
        for (int i = 0; i < rowCount; ++i) {
            auto *row = new MovableSplitter(rowOrientation);
            row->setHandleWidth(5);
            row->setOpaqueResize(true);
            row->setChildrenCollapsible(false);
            row->addWidget(new QWidget);
            row->addWidget(new QWidget);
            parent->addWidget(row);
            rows.append(row);
        }
        parent->resize(505, 100 * rowCount + 5 * (rowCount - 1));
        parent->show();
        // Equal rows of 100 pixels, so the handles lie where the file's comment says.
        QList<int> rowSizes;
        for (int i = 0; i < rowCount; ++i)
            rowSizes.append(100);
        parent->setSizes(rowSizes);
    }

    MovableSplitter *row(int i) const { return static_cast<MovableSplitter *>(rows.at(i)); }
};

void runQueuedCalls()
{
    QCoreApplication::processEvents();
}

void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class SplitterSynchronizerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }
};

TEST_F(SplitterSynchronizerTest, HandleAtPosFindsTheReferenceColumnBoundaries)
{
    Layout layout(2);
    layout.row(0)->setSizes({200, 300});
    auto *synchronizer = new LTSplitterSynchronizer(layout.rows.at(0), layout.rows.at(1));
    runQueuedCalls();
    ASSERT_EQ(layout.rows.at(0)->sizes(), QList<int>({200, 300}));

    // The boundary between the columns covers 200..204 (200 + handle width 5).
    const struct {
        int pos;
        int expected;
    } cases[] = {
        {-3, -1},  // before the splitter
        {-1, -1},
        {0, -1},   // inside the first column
        {199, -1}, // last pixel of the first column
        {200, 0},  // first pixel of the handle
        {204, 0},  // last pixel of the handle
        {205, -1}, // first pixel of the second column
        {504, -1}, // last pixel of the second column: 200 + 5 + 300 - 1
        {505, -1}, // after the last widget there is no boundary to drag
        {509, -1},
        {2000, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(synchronizer->handleAtPos(c.pos), c.expected) << "pos " << c.pos;
    layout.parent.reset();
    runDeferredDeletes();
}

TEST_F(SplitterSynchronizerTest, HandleAtPosWithoutParentSplitterIsAlwaysMinusOne)
{
    auto first = std::make_unique<QSplitter>(Qt::Horizontal);
    auto second = std::make_unique<QSplitter>(Qt::Horizontal);
    for (QSplitter *splitter : {first.get(), second.get()}) {
        splitter->setHandleWidth(5);
        splitter->addWidget(new QWidget);
        splitter->addWidget(new QWidget);
        splitter->resize(505, 50);
        splitter->show();
    }
    first->setSizes({200, 300});
    QPointer<LTSplitterSynchronizer> synchronizer =
        new LTSplitterSynchronizer(first.get(), second.get());
    runQueuedCalls();
    // Still kept at equal sizes, but no crossings exist.
    EXPECT_EQ(second->sizes(), QList<int>({200, 300}));
    for (const int pos : {0, 200, 202, 204})
        EXPECT_EQ(synchronizer->handleAtPos(pos), -1) << "pos " << pos;
    first.reset();
    second.reset();
    runDeferredDeletes();
    EXPECT_TRUE(synchronizer.isNull());
}

TEST_F(SplitterSynchronizerTest, SizesAreCopiedOnlyOnceTheEventLoopRan)
{
    Layout layout(3);
    layout.row(0)->setSizes({200, 300});
    layout.row(1)->setSizes({100, 400});
    layout.row(2)->setSizes({350, 150});
    new LTSplitterSynchronizer(layout.rows);
    // The caller may still change the reference before the copy happens.
    layout.row(0)->setSizes({220, 280});
    EXPECT_EQ(layout.row(1)->sizes(), QList<int>({100, 400}));
    EXPECT_EQ(layout.row(2)->sizes(), QList<int>({350, 150}));
    runQueuedCalls();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(layout.row(i)->sizes(), QList<int>({220, 280})) << "row " << i;
    layout.parent.reset();
    runDeferredDeletes();
}

TEST_F(SplitterSynchronizerTest, MovingAnySplitterGivesAllOfThemItsSizes)
{
    // Each case moves handle 1 of one row to a position; every row then shows
    // (position, 505 - 5 - position).
    const struct {
        int moved;
        int position;
        QList<int> expected;
    } cases[] = {
        {0, 150, {150, 350}},
        {1, 260, {260, 240}},
        {2, 90, {90, 410}},
        {1, 200, {200, 300}},
    };
    Layout layout(3);
    layout.row(0)->setSizes({200, 300});
    new LTSplitterSynchronizer(layout.rows);
    runQueuedCalls();
    for (const auto &c : cases) {
        layout.row(c.moved)->moveSplitter(c.position, 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(layout.row(i)->sizes(), c.expected) << "moved " << c.moved << " row " << i;
    }
    layout.parent.reset();
    runDeferredDeletes();
}

TEST_F(SplitterSynchronizerTest, DeletingSplittersKeepsTheRestInStepAndFinallyTheSynchronizer)
{
    Layout layout(3);
    layout.row(0)->setSizes({200, 300});
    QPointer<LTSplitterSynchronizer> synchronizer = new LTSplitterSynchronizer(layout.rows);
    runQueuedCalls();
    MovableSplitter *first = layout.row(0);
    MovableSplitter *last = layout.row(2);

    delete layout.row(1);
    runDeferredDeletes();
    ASSERT_FALSE(synchronizer.isNull());
    first->moveSplitter(150, 1);
    EXPECT_EQ(last->sizes(), QList<int>({150, 350}));
    last->moveSplitter(300, 1);
    EXPECT_EQ(first->sizes(), QList<int>({300, 200}));

    // The reference going first leaves the last splitter synchronized with nobody, but alive.
    delete first;
    runDeferredDeletes();
    ASSERT_FALSE(synchronizer.isNull());
    last->moveSplitter(100, 1);
    EXPECT_EQ(last->sizes(), QList<int>({100, 400}));
    EXPECT_EQ(synchronizer->handleAtPos(100), 0); // the last splitter is now the reference

    delete last;
    // Deleted from the event loop, not from inside the destroyed() signal.
    EXPECT_FALSE(synchronizer.isNull());
    runDeferredDeletes();
    EXPECT_TRUE(synchronizer.isNull());
}

// The cursor a handle shows: the picture it was made from, or the standard shape.
struct CursorLook {
    Qt::CursorShape shape;
    QSize pictureSize;
    QPoint hotSpot;
};

CursorLook cursorOf(const QWidget *widget)
{
    const QCursor cursor = widget->cursor();
    if (cursor.shape() != Qt::BitmapCursor)
        return {cursor.shape(), QSize(), QPoint()};
    return {cursor.shape(), cursor.pixmap().size(), cursor.hotSpot()};
}

TEST_F(SplitterSynchronizerTest, HoveringTheParentHandleShowsTheCrossingCursor)
{
    Layout layout(2);
    layout.row(0)->setSizes({200, 300});
    new LTSplitterSynchronizer(layout.rows);
    runQueuedCalls();
    QSplitterHandle *between = layout.parent->handle(1);
    QSplitterHandle *before = layout.parent->handle(0);
    ASSERT_TRUE(between->hasMouseTracking());

    // The test skin's "cursorSizeAll" is 15 x 11, so its centre is (7, 5).
    const CursorLook sizeAll{Qt::BitmapCursor, QSize(15, 11), QPoint(7, 5)};
    const CursorLook splitV{Qt::SplitVCursor, QSize(), QPoint()};
    const struct {
        QSplitterHandle *handle;
        int x;
        CursorLook expected;
    } cases[] = {
        {between, 202, sizeAll},
        {between, 100, splitV},
        {between, 199, splitV},
        {between, 200, sizeAll},
        {between, 204, sizeAll},
        {between, 205, splitV},
        {between, 2, splitV},
        // Handle 0 lies before the first row: never a crossing.
        {before, 202, splitV},
    };
    for (const auto &c : cases) {
        sendMouse(c.handle, QEvent::MouseMove, QPoint(c.x, 2), Qt::NoButton, Qt::NoButton);
        const CursorLook seen = cursorOf(c.handle);
        EXPECT_EQ(seen.shape, c.expected.shape) << "x " << c.x;
        EXPECT_EQ(seen.pictureSize, c.expected.pictureSize) << "x " << c.x;
        EXPECT_EQ(seen.hotSpot, c.expected.hotSpot) << "x " << c.x;
    }
    // The cursor shows the skin picture itself (solid #30a0f0).
    sendMouse(between, QEvent::MouseMove, QPoint(202, 2), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(pixelColour(between->cursor().pixmap().toImage(), QPoint(7, 5)), QColor(0x30, 0xa0, 0xf0));
    layout.parent.reset();
    runDeferredDeletes();
}

TEST_F(SplitterSynchronizerTest, CrossingDragMovesRowAndColumnBoundaries)
{
    Layout layout(2);
    layout.row(0)->setSizes({200, 300});
    new LTSplitterSynchronizer(layout.rows);
    runQueuedCalls();
    QSplitterHandle *between = layout.parent->handle(1);
    MouseRecorder recorder;
    layout.row(0)->handle(1)->installEventFilter(&recorder);
    MouseRecorder otherRow;
    layout.row(1)->handle(1)->installEventFilter(&otherRow);

    sendMouse(between, QEvent::MouseButtonPress, QPoint(202, 2), Qt::LeftButton, Qt::LeftButton);
    // Forwarded to the first row's handle 1 (at x = 200 in the row, the row at the parent's top
    // left): (202, 100 + 2) in the parent is (2, 102) there.
    ASSERT_EQ(recorder.received.size(), 1u);
    EXPECT_EQ(recorder.received[0].type, QEvent::MouseButtonPress);
    EXPECT_EQ(recorder.received[0].pos, QPoint(2, 102));
    EXPECT_EQ(recorder.received[0].button, Qt::LeftButton);
    EXPECT_TRUE(otherRow.received.empty());

    // 20 to the right and 10 down: the column boundary follows the mouse from its grip offset 2
    // (222 - 2 = 220: columns 220 and 505 - 5 - 220 = 280), the row boundary likewise
    // (112 - 2 = 110: rows 110 and 205 - 5 - 110 = 90), and the second row follows the first.
    sendMouse(between, QEvent::MouseMove, QPoint(222, 12), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(layout.parent->sizes(), QList<int>({110, 90}));
    EXPECT_EQ(layout.row(0)->sizes(), QList<int>({220, 280}));
    EXPECT_EQ(layout.row(1)->sizes(), QList<int>({220, 280}));

    sendMouse(between, QEvent::MouseButtonRelease, QPoint(222, 12), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(recorder.received.size(), 3u);
    EXPECT_EQ(recorder.received[2].type, QEvent::MouseButtonRelease);
    // The release ends the drag: after it the cursor is set again, at a crossing (222 lies on the
    // moved column handle 220..224).
    EXPECT_EQ(between->cursor().shape(), Qt::BitmapCursor);

    // Moves after the release are no longer forwarded.
    sendMouse(between, QEvent::MouseMove, QPoint(100, 2), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(recorder.received.size(), 3u);
    EXPECT_EQ(layout.row(0)->sizes(), QList<int>({220, 280}));
    layout.row(0)->handle(1)->removeEventFilter(&recorder);
    layout.row(1)->handle(1)->removeEventFilter(&otherRow);
    layout.parent.reset();
    runDeferredDeletes();
}

TEST_F(SplitterSynchronizerTest, PressesThatStartNoForwarding)
{
    // A press away from the columns' handle moves only the row boundary; a right press at a
    // crossing forwards nothing.
    const struct {
        const char *name;
        int x;
        Qt::MouseButton button;
        QList<int> parentAfterMove;
    } cases[] = {
        // Left press at x = 100 grips only the parent's handle: rows 110 and 90 as above.
        {"left press beside the crossing", 100, Qt::LeftButton, {110, 90}},
        // QSplitterHandle moves on the left button only: the right drag changes nothing.
        {"right press at the crossing", 202, Qt::RightButton, {100, 100}},
    };
    for (const auto &c : cases) {
        Layout layout(2);
        layout.row(0)->setSizes({200, 300});
        new LTSplitterSynchronizer(layout.rows);
        runQueuedCalls();
        QSplitterHandle *between = layout.parent->handle(1);
        MouseRecorder recorder;
        layout.row(0)->handle(1)->installEventFilter(&recorder);

        sendMouse(between, QEvent::MouseButtonPress, QPoint(c.x, 2), c.button, c.button);
        sendMouse(between, QEvent::MouseMove, QPoint(c.x + 20, 12), Qt::NoButton, c.button);
        sendMouse(between, QEvent::MouseButtonRelease, QPoint(c.x + 20, 12), c.button,
            Qt::NoButton);
        EXPECT_TRUE(recorder.received.empty()) << c.name;
        EXPECT_EQ(layout.parent->sizes(), c.parentAfterMove) << c.name;
        EXPECT_EQ(layout.row(0)->sizes(), QList<int>({200, 300})) << c.name;
        EXPECT_EQ(layout.row(1)->sizes(), QList<int>({200, 300})) << c.name;
        layout.row(0)->handle(1)->removeEventFilter(&recorder);
        layout.parent.reset();
        runDeferredDeletes();
    }
}

TEST_F(SplitterSynchronizerTest, RowsOfAnotherOrientationGetNoGrips)
{
    // The second row is vertical while the reference is horizontal: sizes are still copied, but the
    // parent's handles keep their own cursor and see no forwarding.
    Layout layout(2);
    layout.row(1)->setOrientation(Qt::Vertical);
    layout.row(0)->setSizes({200, 300});
    new LTSplitterSynchronizer(layout.rows);
    runQueuedCalls();
    QSplitterHandle *between = layout.parent->handle(1);
    EXPECT_FALSE(between->hasMouseTracking());
    const Qt::CursorShape before = between->cursor().shape();
    sendMouse(between, QEvent::MouseMove, QPoint(202, 2), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(between->cursor().shape(), before);
    EXPECT_NE(between->cursor().shape(), Qt::BitmapCursor);
    layout.parent.reset();
    runDeferredDeletes();
}

} // namespace
