// The scroll canvas: zoom and its signals and option, scrolling, the ruler origin dragged from
// the corner and guides dragged from the rulers.

#include "canvastestsupport.h"

#include "options/comboboxoption.h"
#include "canvas/innerpaintcanvas.h"
#include "canvas/paintablescrollarea.h"
#include "canvas/rulerbar.h"
#include "canvas/scrollcanvas.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives each test a new scroll canvas wired to rulers, corner and zoom box, but not yet shown.
// Tests about zoom alone run like that; those that need scroll ranges, positions or visibility
// call showWithDocument first.
class ScrollCanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The spies read the orientation argument of addingGuide.
        qRegisterMetaType<Qt::Orientation>();
        horizontal = new HorizontalRulerBar;
        vertical = new VerticalRulerBar;
        corner = new QLabel;
        // The corner is as thick as the rulers, 16 pixels, so the scroll area begins at (16, 16).
        // The pointer arithmetic in the tests below builds on that offset.
        corner->setFixedSize(RulerBar::SIZE, RulerBar::SIZE);
        scrollCanvas.setRulers(horizontal, vertical, corner);
        // The box starts at 100, the zoom the scroll canvas starts with, so both agree before the
        // first setScale.
        option.setDiscretValues({25, 50, 100, 200}, 100);
        scrollCanvas.setScaleOption(&option);
        // Less the 16 pixels of the rulers this leaves a viewport of 384 x 284, which decides
        // whether a document scrolls or is centred.
        scrollCanvas.resize(400, 300);
    }

    // Shows the scroll canvas with a document of size, so that visibility and scroll ranges hold.
    void showWithDocument(QSize size)
    {
        scrollCanvas.setCanvasSize(size);
        scrollCanvas.show();
        // A failed ASSERT leaves this helper but not the test that called it, which would run on
        // with a window that is not exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scrollCanvas));
        // Lets pending layout events run, so that the canvas's position and the ranges of the
        // scroll bars are settled before a test reads them.
        QCoreApplication::processEvents();
    }

    QScrollBar *horizontalBar() { return scrollCanvas.paintableScrollArea()->horizontalScrollBar(); }
    QScrollBar *verticalBar() { return scrollCanvas.paintableScrollArea()->verticalScrollBar(); }

    ScrollCanvas scrollCanvas;
    DiscretValueComboBoxOption option {QStringLiteral("Zoom")};
    HorizontalRulerBar *horizontal = nullptr;
    VerticalRulerBar *vertical = nullptr;
    QLabel *corner = nullptr;
};

TEST_F(ScrollCanvasTest, TheCurrentZoomEmitsNothingAndANewOneEmitsAndTurnsTheOption)
{
    QSignalSpy scaled(&scrollCanvas, &ScrollCanvas::scaleChanged);
    QSignalSpy visible(&scrollCanvas, &ScrollCanvas::visibleRectChanged);
    // 100 is the zoom already in force, so setScale neither signals nor touches the option.
    scrollCanvas.setScale(100);
    EXPECT_EQ(scaled.count(), 0);
    EXPECT_EQ(visible.count(), 0);
    EXPECT_EQ(option.currentValue(), QStringLiteral("100"));

    scrollCanvas.setScale(150);
    ASSERT_EQ(scaled.count(), 1);
    EXPECT_EQ(scaled[0][0].toInt(), 150);
    // The check asks for at least one signal, not an exact number, so it does not depend on how
    // often a zoom reports the visible area.
    EXPECT_GE(visible.count(), 1);
    // 150 is no zoom step of the box.
    EXPECT_EQ(option.currentValue(), QStringLiteral("Custom"));
    // The percentage becomes the factor 150 / 100.0 = 1.5. Canvas, both rulers and scroll area
    // each hold their own copy, and the ruler marks would drift from the picture if one were left
    // behind.
    EXPECT_DOUBLE_EQ(scrollCanvas.canvas()->scaleFactor(), 1.5);
    EXPECT_DOUBLE_EQ(horizontal->scaleFactor(), 1.5);
    EXPECT_DOUBLE_EQ(vertical->scaleFactor(), 1.5);
    EXPECT_DOUBLE_EQ(scrollCanvas.paintableScrollArea()->scale(), 1.5);
    EXPECT_EQ(scrollCanvas.scale(), 150);
}

TEST_F(ScrollCanvasTest, TheOptionZoomsByItsTextAndATextThatIsNoNumberChangesNothing)
{
    QSignalSpy scaled(&scrollCanvas, &ScrollCanvas::scaleChanged);
    // The signal is emitted directly because 150 is not among the box's steps, and the test needs
    // to feed in any text.
    emit option.valueChanged(QStringLiteral("150"));
    EXPECT_EQ(scrollCanvas.scale(), 150);
    ASSERT_EQ(scaled.count(), 1);

    // "0" and "-50" do parse as numbers, so they show that a zoom must also be above zero to be
    // taken.
    for (const char *text : {"abc", "", "0", "-50"}) {
        emit option.valueChanged(QString::fromLatin1(text));
        EXPECT_EQ(scrollCanvas.scale(), 150) << text;
        EXPECT_DOUBLE_EQ(scrollCanvas.canvas()->scaleFactor(), 1.5) << text;
    }
    EXPECT_EQ(scaled.count(), 1);
}

TEST_F(ScrollCanvasTest, ZoomReadsBackTruncated)
{
    // 29 / 100.0 * 100 is just below 29.
    scrollCanvas.setScale(29);
    // The factor is cut to an int, not rounded, so 28.99... gives 28. Code that reads scale() and
    // hands it back to setScale may therefore move the zoom by one percent.
    EXPECT_EQ(scrollCanvas.scale(), 28);
}

TEST_F(ScrollCanvasTest, MovingTheVisibleAreaEmitsOnceAndClampsAtTheEnds)
{
    // At 100 % the document is larger than the 384 x 284 viewport in both directions, so both bars
    // have a range to move in.
    showWithDocument(QSize(1000, 1000));
    // Both bars start away from 0, so that the step of -20 below is a real move and not a clamped
    // one.
    horizontalBar()->setValue(50);
    verticalBar()->setValue(50);
    QSignalSpy visible(&scrollCanvas, &ScrollCanvas::visibleRectChanged);
    scrollCanvas.moveVisibleArea(QPoint(10, -20));
    EXPECT_EQ(horizontalBar()->value(), 60);
    EXPECT_EQ(verticalBar()->value(), 30);
    // Both bars moved, 50 + 10 = 60 and 50 - 20 = 30, yet the move is reported once, with the
    // final position. A listener does not see the state between the two.
    ASSERT_EQ(visible.count(), 1);
    // The first argument is the whole canvas, the second the part of it in view.
    EXPECT_EQ(visible[0][0].toRect(), QRect(0, 0, 1000, 1000));
    EXPECT_EQ(visible[0][1].toRect().topLeft(), QPoint(60, 30));
    EXPECT_EQ(scrollCanvas.visibleViewportArea().topLeft(), QPoint(60, 30));

    scrollCanvas.moveVisibleArea(QPoint(-5000, 5000));
    // 60 - 5000 stops at 0 and 30 + 5000 at the bar's maximum. The clamped move still counts as
    // one signal.
    EXPECT_EQ(horizontalBar()->value(), 0);
    EXPECT_EQ(verticalBar()->value(), verticalBar()->maximum());
    EXPECT_EQ(visible.count(), 2);

    // setVisibleRect scrolls to a corner; the same corner again emits nothing.
    scrollCanvas.setVisibleRect(QRect(100, 120, 50, 50));
    EXPECT_EQ(horizontalBar()->value(), 100);
    EXPECT_EQ(verticalBar()->value(), 120);
    // Taken after the first setVisibleRect, so the check below does not depend on how many signals
    // that call gave.
    const int afterSet = visible.count();
    // The size differs from the first call but the corner does not. Nothing is emitted, so the
    // size of the rectangle plays no part at this zoom.
    scrollCanvas.setVisibleRect(QRect(100, 120, 10, 10));
    EXPECT_EQ(visible.count(), afterSet);
}

TEST_F(ScrollCanvasTest, TheOriginDroppedFromTheCornerSetsTheZeroOffsetAndADoubleClickResetsIt)
{
    showWithDocument(QSize(1000, 1000));
    // The sums below rely on this: a document larger than the viewport, not scrolled, puts the
    // canvas at (0, 0) of the viewport. A small one would be centred and shift them.
    ASSERT_EQ(scrollCanvas.canvas()->pos(), QPoint(0, 0));
    // (8, 8) lies in the 16 x 16 corner, where a press starts dragging the origin rather than a
    // guide.
    sendMouse(&scrollCanvas, QEvent::MouseButtonPress, QPointF(8, 8));
    sendMouse(&scrollCanvas, QEvent::MouseMove, QPointF(60, 40), Qt::NoButton, Qt::LeftButton);
    // The crosshair follows the pointer in the canvas: (60, 40) less the scroll area's (16, 16).
    EXPECT_TRUE(scrollCanvas.canvas()->isAxisShown());
    EXPECT_EQ(scrollCanvas.canvas()->axisPoint(), QPoint(44, 24));
    // The rulers read 44 and 24 under their indicators (no zoom, no scroll, no zero point).
    EXPECT_EQ(horizontal->currentPos(), 44);
    EXPECT_EQ(vertical->currentPos(), 24);

    // The release is at another point than the last move on purpose. The offset becomes (100, 50)
    // and not the (44, 24) of that move, so the position of the release decides.
    sendMouse(&scrollCanvas, QEvent::MouseButtonRelease, QPointF(116, 66));
    // (116, 66) less the canvas's (0, 0) less the rulers' 16.
    EXPECT_EQ(scrollCanvas.canvas()->zeroOffset(), QPoint(100, 50));
    // The rulers' zero points moved there: ruler value 0 stands at 100 and 50.
    EXPECT_DOUBLE_EQ(horizontal->transformValue(0), 100.0);
    EXPECT_DOUBLE_EQ(vertical->transformValue(0), 50.0);
    EXPECT_FALSE(scrollCanvas.canvas()->isAxisShown());

    sendMouse(&scrollCanvas, QEvent::MouseButtonDblClick, QPointF(8, 8));
    EXPECT_EQ(scrollCanvas.canvas()->zeroOffset(), QPoint(0, 0));
    EXPECT_DOUBLE_EQ(horizontal->transformValue(0), 0.0);
    EXPECT_DOUBLE_EQ(vertical->transformValue(0), 0.0);
}

TEST_F(ScrollCanvasTest, GuidesDraggedFromTheRulersGiveRoundedImagePositions)
{
    showWithDocument(QSize(400, 300));
    scrollCanvas.setScale(200);
    // The zoom makes the canvas 800 x 600. Its place has to be settled before mapTo is used below.
    QCoreApplication::processEvents();
    InnerPaintCanvas *canvas = scrollCanvas.canvas();
    QSignalSpy adding(&scrollCanvas, &ScrollCanvas::addingGuide);
    QSignalSpy ending(&scrollCanvas, &ScrollCanvas::endAddingGuide);

    struct Case
    {
        const char *name;
        QPoint pressAt;
        Qt::Orientation orientation;
    };
    const Case cases[] = {
        {"horizontal ruler", QPoint(100, 8), Qt::Horizontal},
        {"vertical ruler", QPoint(8, 100), Qt::Vertical},
    };
    for (const Case &c : cases) {
        // The spies outlive a pass of the loop. Clearing them makes index 0 the signal of the
        // current case.
        adding.clear();
        ending.clear();
        sendMouse(&scrollCanvas, QEvent::MouseButtonPress, QPointF(c.pressAt));
        // Over canvas position (101, 40) at 200 %: (50.5, 20) rounds to (51, 20).
        const QPoint over = canvas->mapTo(&scrollCanvas, QPoint(101, 40));
        sendMouse(&scrollCanvas, QEvent::MouseMove, QPointF(over), Qt::NoButton, Qt::LeftButton);
        ASSERT_EQ(adding.count(), 1) << c.name;
        EXPECT_EQ(adding[0][0].toPoint(), QPoint(51, 20)) << c.name;
        // A guide has the orientation of the ruler it was pulled from. Reading it from the
        // QVariant needs the type registered in SetUp.
        EXPECT_EQ(adding[0][1].value<Qt::Orientation>(), c.orientation) << c.name;
        sendMouse(&scrollCanvas, QEvent::MouseButtonRelease, QPointF(over));
        ASSERT_EQ(ending.count(), 1) << c.name;
        EXPECT_EQ(ending[0][0].toPoint(), QPoint(51, 20)) << c.name;
        // The drag ended: moves add no more guides.
        sendMouse(&scrollCanvas, QEvent::MouseMove, QPointF(over));
        EXPECT_EQ(adding.count(), 1) << c.name;
    }

    // Presses over the view and right-button presses over a ruler start no drag.
    sendMouse(&scrollCanvas, QEvent::MouseButtonPress, QPointF(200, 200));
    sendMouse(&scrollCanvas, QEvent::MouseButtonPress, QPointF(100, 8), Qt::RightButton);
    sendMouse(&scrollCanvas, QEvent::MouseMove, QPointF(150, 150));
    sendMouse(&scrollCanvas, QEvent::MouseButtonRelease, QPointF(150, 150));
    // The 1 is the count left by the last case of the loop, so this means that nothing was added
    // since. The same holds for the ending signals.
    EXPECT_EQ(adding.count(), 1);
    EXPECT_EQ(ending.count(), 1);
    // The pointer is tracked in the scroll area's coordinates even when no drag is running: (150,
    // 150) gives (134, 134).
    EXPECT_EQ(scrollCanvas.mousePos(), QPoint(150 - 16, 150 - 16));
}

TEST_F(ScrollCanvasTest, HiddenRulersStartNoDrag)
{
    showWithDocument(QSize(400, 300));
    scrollCanvas.setVisibleRulers(false);
    EXPECT_FALSE(horizontal->isVisible());
    EXPECT_FALSE(corner->isVisible());
    QSignalSpy adding(&scrollCanvas, &ScrollCanvas::addingGuide);
    // The same point starts a guide in the test above while the rulers are shown. Hidden, they
    // must not take the press.
    sendMouse(&scrollCanvas, QEvent::MouseButtonPress, QPointF(100, 8));
    sendMouse(&scrollCanvas, QEvent::MouseMove, QPointF(100, 100));
    sendMouse(&scrollCanvas, QEvent::MouseButtonRelease, QPointF(100, 100));
    EXPECT_EQ(adding.count(), 0);
    EXPECT_EQ(scrollCanvas.canvas()->zeroOffset(), QPoint(0, 0));
}

} // namespace

namespace {

TEST_F(ScrollCanvasTest, ViewportInputOutsideTheCanvasReachesItOnceAndDropsAskTheCanvasSuffixes)
{
    // A 100 x 80 document is centred in the 384 x 284 viewport.
    showWithDocument(QSize(100, 80));
    InnerPaintCanvas *canvas = scrollCanvas.canvas();
    RecordingListener listener;
    canvas->setMouseEventListener(&listener);
    QWidget *viewport = scrollCanvas.paintableScrollArea()->viewport();
    // The canvas lies at ((384 - 100) / 2, (284 - 80) / 2) = (142, 102), so (5, 5) hits the bare
    // viewport. The case would prove nothing otherwise.
    ASSERT_FALSE(canvas->geometry().contains(QPoint(5, 5)));

    sendMouse(viewport, QEvent::MouseButtonPress, QPointF(5, 5));
    ASSERT_EQ(listener.calls.size(), 1);
    EXPECT_EQ(listener.calls[0].call, RecordingListener::Press);
    // The canvas receives the position in its own coordinates.
    EXPECT_EQ(listener.calls[0].realPos.toPoint(), canvas->mapFromParent(QPoint(5, 5)));
    // Over the canvas the event is the canvas's own: left ignored, it travels up through the
    // viewport, which does not send it back.
    sendMouse(canvas, QEvent::MouseButtonPress, QPointF(10, 10));
    // One more call, not two: a viewport that forwarded the event again would make this 3 and
    // every stroke would begin twice.
    EXPECT_EQ(listener.calls.size(), 2);

    // The suffixes are given in lower case and without a dot; sketch.PNG is accepted below, so
    // case does not matter in the comparison.
    canvas->setSupportSufixes({QStringLiteral("png"), QStringLiteral("ora")});
    QSignalSpy dropped(canvas, &InnerPaintCanvas::dropFile);
    struct Case
    {
        const char *file;
        bool accepted;
    };
    const Case cases[] = {{"/tmp/sketch.PNG", true}, {"/tmp/notes.txt", false}};
    for (const Case &c : cases) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromLatin1(c.file))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(scrollCanvas.paintableScrollArea()->viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.file;
        // The drop is sent even where the enter was refused, which shows that the drop handler
        // checks the suffix itself.
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(scrollCanvas.paintableScrollArea()->viewport(), &drop);
    }
    // Of the two drops, the one of notes.txt gives no signal. The path is passed on as a local
    // file name with its case kept.
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped[0][0].toString(), QStringLiteral("/tmp/sketch.PNG"));
}

} // namespace
