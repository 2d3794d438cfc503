// The drawing surface: image positions of pointer events, the position read-out, tablet strokes
// and their pressure filter, the context menu, repaints from the layers, zoom and document size,
// and the display target's Source painting.

#include "canvastestsupport.h"

#include "base/imagepart.h"
#include "base/paintchain.h"
#include "canvas/canvasmateriallayer.h"
#include "canvas/canvasvisualisationlayer.h"
#include "canvas/innerpaintcanvas.h"
#include "canvas/visiblesizelayer.h"
#include "vector/vectorlayer.h"

#include <QAction>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A canvas that notes the rectangles it is asked to paint.
class PaintRecordingCanvas : public InnerPaintCanvas
{
public:
    PaintRecordingCanvas()
        : InnerPaintCanvas(nullptr)
    { }

    QList<QRect> painted;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        painted.append(event->rect());
        InnerPaintCanvas::paintEvent(event);
    }
};

QImage filledImage(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

class InnerPaintCanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        canvas.resize(QSize(40, 30));
        canvas.setMouseEventListener(&listener);
    }

    InnerPaintCanvas canvas{nullptr};
    RecordingListener listener;
};

TEST_F(InnerPaintCanvasTest, PointerPixelIsTheFloorOfTheZoomedPositionAndTheRealPositionStays)
{
    struct Case
    {
        int zoom;
        double localX;
        int pixel;
    };
    // p = local / factor - 0.5, rounded halves up: floor(local / factor).
    const Case cases[] = {
        {200, 3.9, 1}, // 1.95 - 0.5 = 1.45 -> 1
        {200, 4.0, 2}, // 2.0 - 0.5 = 1.5 -> 2
        {100, 0.99, 0}, // 0.49 -> 0
        {100, 7.0, 7}, // 6.5 -> 7
        {50, 3.9, 7}, // 7.8 - 0.5 = 7.3 -> 7
        {300, 8.99, 2}, // 2.9967 - 0.5 -> 2
    };
    for (const Case &c : cases) {
        canvas.setScale(c.zoom);
        listener.calls.clear();
        sendMouse(&canvas, QEvent::MouseButtonPress, QPointF(c.localX, c.localX));
        ASSERT_EQ(listener.calls.size(), 1) << c.zoom << " " << c.localX;
        EXPECT_EQ(listener.calls[0].call, RecordingListener::Press);
        EXPECT_EQ(listener.calls[0].pos, QPoint(c.pixel, c.pixel)) << c.zoom << " " << c.localX;
        EXPECT_DOUBLE_EQ(listener.calls[0].realPos.x(), c.localX);
        EXPECT_DOUBLE_EQ(listener.calls[0].pressure, 1.0);
    }
}

TEST_F(InnerPaintCanvasTest, MovesShowThePositionFromTheZeroOffsetAndLeavingClearsIt)
{
    StatusTipWindow window;
    canvas.setZeroOffset(QPoint(10, 10));
    // Over image pixel (15, 20) at 100 %: 15 - 10 and 20 - 10.
    sendMouse(&canvas, QEvent::MouseMove, QPointF(15.5, 20.5));
    ASSERT_EQ(window.tips.size(), 1);
    EXPECT_EQ(window.tips[0], QStringLiteral("Position  x:5 y:10"));
    EXPECT_EQ(listener.callKinds(), QList<RecordingListener::Call>{RecordingListener::Move});

    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&canvas, &enter);
    EXPECT_EQ(listener.enters, 1);
    EXPECT_EQ(listener.leaves, 0);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&canvas, &leave);
    ASSERT_EQ(window.tips.size(), 2);
    EXPECT_TRUE(window.tips[1].isEmpty());
    // The listener hears of the leave as well.
    EXPECT_EQ(listener.leaves, 1);

    // Presses show nothing.
    sendMouse(&canvas, QEvent::MouseButtonPress, QPointF(3, 3));
    EXPECT_EQ(window.tips.size(), 2);
}

TEST_F(InnerPaintCanvasTest, TabletPressureChangesByAtMostTwoHundredthsPerEventAcrossStrokes)
{
    ASSERT_TRUE(sendTablet(&canvas, QEvent::TabletPress, QPointF(5, 5), 0.0));
    // 24 moves at 0.5: 0.02, 0.04, ..., 0.48; the press was the first event at 0.
    for (int event = 1; event <= 24; ++event)
        sendTablet(&canvas, QEvent::TabletMove, QPointF(5, 5), 0.5);
    ASSERT_EQ(listener.calls.size(), 25);
    EXPECT_DOUBLE_EQ(listener.calls[0].pressure, 0.0);
    EXPECT_NEAR(listener.calls[1].pressure, 0.02, 1e-9);
    EXPECT_NEAR(listener.calls[24].pressure, 0.48, 1e-9);
    // The 25th event after the jump reaches 0.5.
    sendTablet(&canvas, QEvent::TabletMove, QPointF(5, 5), 0.5);
    EXPECT_NEAR(listener.calls[25].pressure, 0.5, 1e-9);
    // Within a step the pressure follows exactly.
    sendTablet(&canvas, QEvent::TabletMove, QPointF(5, 5), 0.51);
    EXPECT_DOUBLE_EQ(listener.calls[26].pressure, 0.51);

    // The next stroke starts where this one ended: a release at 0 steps down once.
    sendTablet(&canvas, QEvent::TabletRelease, QPointF(5, 5), 0.0);
    sendTablet(&canvas, QEvent::TabletPress, QPointF(5, 5), 0.0);
    ASSERT_EQ(listener.calls.size(), 29);
    EXPECT_NEAR(listener.calls[27].pressure, 0.49, 1e-9);
    EXPECT_NEAR(listener.calls[28].pressure, 0.47, 1e-9);
    EXPECT_NEAR(canvas.lastPressure(), 0.47, 1e-9);
}

TEST_F(InnerPaintCanvasTest, TabletEventsBecomeMouseCallsAndMouseMovesDuringAStrokeAreDropped)
{
    canvas.setScale(200);
    sendTablet(&canvas, QEvent::TabletPress, QPointF(9, 9), 1.0);
    EXPECT_TRUE(canvas.isTabletStroke());
    // A second press during the stroke is a move.
    sendTablet(&canvas, QEvent::TabletPress, QPointF(11, 9), 1.0);
    // A mouse move (Qt's own from the pen, or the mouse's) reaches no one during a stroke.
    sendMouse(&canvas, QEvent::MouseMove, QPointF(20, 20));
    sendTablet(&canvas, QEvent::TabletMove, QPointF(13, 9), 1.0);
    sendTablet(&canvas, QEvent::TabletRelease, QPointF(13, 9), 1.0);
    EXPECT_FALSE(canvas.isTabletStroke());
    // A release outside a stroke is dropped.
    sendTablet(&canvas, QEvent::TabletRelease, QPointF(13, 9), 1.0);
    // After the stroke, mouse moves arrive again.
    sendMouse(&canvas, QEvent::MouseMove, QPointF(20, 20));

    using C = RecordingListener;
    const QList<C::Call> expected{C::Press, C::Move, C::Move, C::Release, C::Move};
    EXPECT_EQ(listener.callKinds(), expected);
    // At 200 % the pen at x 11 is over pixel floor(5.5) = 5; the real position is the pen's.
    EXPECT_EQ(listener.calls[1].pos, QPoint(5, 4));
    EXPECT_DOUBLE_EQ(listener.calls[1].realPos.x(), 11.0);
}

TEST_F(InnerPaintCanvasTest, MouseReleaseEndsATabletStroke)
{
    sendTablet(&canvas, QEvent::TabletPress, QPointF(5, 5), 1.0);
    sendMouse(&canvas, QEvent::MouseButtonRelease, QPointF(5, 5));
    EXPECT_FALSE(canvas.isTabletStroke());
    // The next pen press starts a new stroke.
    sendTablet(&canvas, QEvent::TabletPress, QPointF(5, 5), 1.0);
    using C = RecordingListener;
    EXPECT_EQ(listener.callKinds(), (QList<C::Call>{C::Press, C::Release, C::Press}));
}

TEST_F(InnerPaintCanvasTest, AnUnacceptedRightReleaseOpensTheContextMenuAnAcceptedOneDoesNot)
{
    MenuRecorder prompts;
    QMenu *menu = new QMenu;
    canvas.setContextMenu(menu);

    sendMouse(&canvas, QEvent::MouseButtonRelease, QPointF(4, 4), Qt::RightButton);
    ASSERT_EQ(prompts.menus.size(), 1);
    EXPECT_EQ(prompts.menus[0], menu);
    EXPECT_EQ(prompts.positions[0], canvas.mapToGlobal(QPoint(4, 4)));

    // Other buttons open nothing.
    sendMouse(&canvas, QEvent::MouseButtonRelease, QPointF(4, 4), Qt::LeftButton);
    EXPECT_EQ(prompts.menus.size(), 1);

    listener.accept = {RecordingListener::Release};
    sendMouse(&canvas, QEvent::MouseButtonRelease, QPointF(4, 4), Qt::RightButton);
    EXPECT_EQ(prompts.menus.size(), 1);
    EXPECT_EQ(listener.calls.size(), 3);
}

TEST_F(InnerPaintCanvasTest, ReplacingTheMenuDeletesItButKeepsItsActionsAndTheCanvasDeletesItsMenu)
{
    QObject tool;
    QPointer<QAction> action = new QAction(QStringLiteral("Fill"), &tool);
    QPointer<QMenu> first = new QMenu;
    first->addAction(action);
    canvas.setContextMenu(first);

    QPointer<QMenu> second = new QMenu;
    second->addAction(action);
    canvas.setContextMenu(second);
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(action.isNull());
    EXPECT_EQ(canvas.contextMenu(), second.data());

    // A canvas that goes deletes the menu it holds, not the menu's actions.
    QPointer<QMenu> third = new QMenu;
    third->addAction(action);
    {
        InnerPaintCanvas other(nullptr);
        other.setContextMenu(third);
    }
    EXPECT_TRUE(third.isNull());
    EXPECT_FALSE(action.isNull());
    EXPECT_FALSE(second.isNull());
}

TEST_F(InnerPaintCanvasTest, WithoutListenerOrPictureInputIsIgnoredAndTabletEventsAreAcceptedAndDropped)
{
    struct Case
    {
        const char *name;
        bool withListener;
        QSize documentSize;
    };
    const Case cases[] = {
        {"no listener", false, QSize(40, 30)},
        {"no picture yet", true, QSize()},
        // A row of 10^8 pixels of 32 bits is longer than a picture's row may be, so the picture
        // is refused before any memory is taken.
        {"picture that cannot be allocated", true, QSize(100000000, 1)},
    };
    for (const Case &c : cases) {
        InnerPaintCanvas inert(nullptr);
        RecordingListener own;
        if (c.documentSize.isValid())
            inert.resize(c.documentSize);
        if (c.withListener)
            inert.setMouseEventListener(&own);
        EXPECT_TRUE(inert.input().isNull() || !c.withListener) << c.name;
        EXPECT_EQ(inert.size(), c.withListener ? QSize(0, 0) : QSize(40, 30)) << c.name;

        sendMouse(&inert, QEvent::MouseButtonPress, QPointF(2, 2));
        sendMouse(&inert, QEvent::MouseMove, QPointF(3, 2));
        sendMouse(&inert, QEvent::MouseButtonRelease, QPointF(3, 2));
        EXPECT_TRUE(sendTablet(&inert, QEvent::TabletPress, QPointF(2, 2), 0.5)) << c.name;
        EXPECT_TRUE(sendTablet(&inert, QEvent::TabletRelease, QPointF(2, 2), 0.5)) << c.name;
        EXPECT_FALSE(inert.isTabletStroke()) << c.name;
        QWheelEvent wheel(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&inert, &wheel);
        EXPECT_FALSE(wheel.isAccepted()) << c.name;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&inert, &key);
        EXPECT_FALSE(key.isAccepted()) << c.name;
        EXPECT_TRUE(own.calls.isEmpty()) << c.name;

        // Chains into the missing picture change nothing and do not crash; they still queue.
        inert.chain(filledImage(QSize(4, 4), qRgba(255, 0, 0, 255)), QRect(0, 0, 4, 4));
        EXPECT_EQ(inert.affectedArea().size(), 1) << c.name;
    }
}

TEST_F(InnerPaintCanvasTest, WheelAndKeysReachTheListener)
{
    QWheelEvent wheel(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    wheel.ignore();
    QCoreApplication::sendEvent(&canvas, &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&canvas, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&canvas, &release);
    using C = RecordingListener;
    EXPECT_EQ(listener.callKinds(), (QList<C::Call>{C::Wheel, C::KeyPress, C::KeyRelease}));
}

TEST_F(InnerPaintCanvasTest, ZoomSizesTheWidgetAndResizeKeepsItAndClearsThePicture)
{
    canvas.resize(QSize(1000, 600));
    canvas.setScale(50);
    EXPECT_EQ(canvas.size(), QSize(500, 300));
    EXPECT_EQ(canvas.documentSize(), QSize(1000, 600));
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(), 0.5);

    // No zoom of 0 or less: the image position would divide by it.
    canvas.setScale(0);
    canvas.setScale(-25);
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(), 0.5);
    EXPECT_EQ(canvas.size(), QSize(500, 300));

    canvas.chain(filledImage(QSize(1000, 600), qRgba(10, 20, 30, 255)), QRect(0, 0, 1000, 600));
    ASSERT_EQ(canvas.input().pixel(5, 5), qRgba(10, 20, 30, 255));
    canvas.resize(QSize(201, 101));
    // 201 * 0.5 = 100.5 and 101 * 0.5 = 50.5, rounded to the nearest.
    EXPECT_EQ(canvas.size(), QSize(101, 51));
    const QImage picture = canvas.input();
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(picture.size(), QSize(201, 101));
    for (const QPoint &point : {QPoint(0, 0), QPoint(100, 50), QPoint(200, 100)})
        EXPECT_EQ(picture.pixel(point), 0u);
    EXPECT_EQ(canvas.visualisationLayer()->input().size(), QSize(201, 101));
    EXPECT_EQ(canvas.materialLayer()->input().size(), QSize(201, 101));
}

TEST_F(InnerPaintCanvasTest, ChainReplacesPixelsAndAlphaUnderTheRectangleOnly)
{
    canvas.chain(filledImage(QSize(40, 30), qRgba(0, 0, 200, 255)), QRect(0, 0, 40, 30));
    // Half-transparent premultiplied red, larger than its rectangle: drawn at the corner and
    // clipped to the rectangle.
    const QRgb red = qRgba(100, 0, 0, 128);
    canvas.chain(filledImage(QSize(20, 20), red), QRect(10, 5, 6, 4));
    const QImage picture = canvas.input();
    EXPECT_EQ(picture.pixel(10, 5), red);
    EXPECT_EQ(picture.pixel(15, 8), red);
    EXPECT_EQ(picture.pixel(16, 8), qRgba(0, 0, 200, 255));
    EXPECT_EQ(picture.pixel(15, 9), qRgba(0, 0, 200, 255));
    EXPECT_EQ(picture.pixel(9, 5), qRgba(0, 0, 200, 255));

    // Every chain queues its entry, an empty rectangle too, which changes no pixel.
    canvas.chain(filledImage(QSize(4, 4), qRgba(0, 255, 0, 255)), QRect(0, 0, 0, 0));
    EXPECT_EQ(canvas.input().pixel(0, 0), qRgba(0, 0, 200, 255));
    const QList<QRect> queued = canvas.affectedArea();
    ASSERT_EQ(queued.size(), 3);
    EXPECT_EQ(queued[1], QRect(10, 5, 6, 4));
    EXPECT_EQ(queued[2], QRect(0, 0, 0, 0));
}

// Listeners keep the picture they were shown; the canvas draws on without changing it, also when
// the picture shown before it takes over again, and never loses a change on the way.
TEST_F(InnerPaintCanvasTest, PicturesShownStayAsTheyWereAndTheCanvasKeepsEveryChange)
{
    const QRgb blue = qRgba(0, 0, 200, 255);
    canvas.chain(filledImage(QSize(40, 30), blue), QRect(0, 0, 40, 30));
    QImage expected = filledImage(QSize(40, 30), blue);
    struct Change
    {
        QRect rect;
        QRgb colour;
    };
    const Change changes[] = {
        {QRect(2, 2, 3, 3), qRgba(200, 0, 0, 255)},
        {QRect(10, 5, 4, 4), qRgba(0, 150, 0, 150)},
        {QRect(0, 0, 1, 1), qRgba(250, 250, 0, 255)},
        {QRect(3, 3, 20, 2), qRgba(0, 0, 0, 0)},
        {QRect(30, 20, 10, 10), qRgba(90, 90, 90, 255)},
    };
    // Each change is made while the picture before it is held, and the one before that let go.
    QImage held = canvas.input();
    for (const Change &change : changes) {
        SCOPED_TRACE(change.rect.x());
        const QImage heldCopy = held.copy();
        canvas.chain(filledImage(change.rect.size(), change.colour), change.rect);
        {
            QPainter painter(&expected);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(
                change.rect.topLeft(), filledImage(change.rect.size(), change.colour));
        }
        EXPECT_EQ(held, heldCopy);
        EXPECT_EQ(canvas.input(), expected);
        held = canvas.input();
    }
    // Unheld, the canvas draws into its picture as it is.
    held = QImage();
    canvas.chain(filledImage(QSize(2, 2), blue), QRect(5, 5, 2, 2));
    {
        QPainter painter(&expected);
        painter.fillRect(QRect(5, 5, 2, 2), QColor::fromRgba(blue));
    }
    EXPECT_EQ(canvas.input(), expected);
}

// A picture drawn over the whole canvas (a loaded or switched document) while the shown one is
// held: the held one stays as it was and every pixel is the new picture's, alpha included,
// whether the canvas takes a fresh picture (nothing spare yet), the spare one (which missed the
// changes since it was shown) or, for a whole picture of its own format, that picture itself;
// a picture placed beside the canvas's corner replaces only what it covers.
TEST_F(InnerPaintCanvasTest, AWholePictureDrawnWhileTheShownOneIsHeldReplacesEveryPixel)
{
    const QRect whole(0, 0, 40, 30);
    const QRgb blue = qRgba(0, 0, 200, 255);
    canvas.chain(filledImage(whole.size(), blue), whole);
    struct Change
    {
        const char *name;
        QSize size;
        QImage::Format format;
        QRect rect;
        QRgb colour;
    };
    const QImage::Format own = QImage::Format_ARGB32_Premultiplied;
    const Change changes[] = {
        // Straight half-transparent orange, premultiplied as Source draws it.
        {"whole in another format, nothing spare", whole.size(), QImage::Format_ARGB32, whole,
            qRgba(250, 120, 0, 128)},
        // Premultiplied half-transparent teal: Source keeps its alpha.
        {"whole in the canvas's format", whole.size(), own, whole, qRgba(0, 60, 120, 128)},
        {"a part", QSize(3, 3), own, QRect(2, 2, 3, 3), qRgba(200, 0, 0, 255)},
        // Larger than its rectangle: clipped to it, which still covers the canvas.
        {"whole from a larger picture, the spare", QSize(50, 40), own, whole,
            qRgba(0, 150, 0, 150)},
        {"a part again", QSize(4, 4), own, QRect(30, 20, 4, 4), qRgba(250, 250, 0, 255)},
        {"whole size, one pixel off the corner", whole.size(), own, QRect(1, 0, 40, 30),
            qRgba(90, 90, 90, 255)},
    };
    QImage expected = filledImage(whole.size(), blue);
    QImage held = canvas.input();
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        const QImage heldCopy = held.copy();
        QImage picture(change.size, change.format);
        picture.fill(change.colour);
        const QImage pictureCopy = picture.copy();
        canvas.chain(picture, change.rect);
        {
            QPainter painter(&expected);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.setClipRect(change.rect);
            painter.drawImage(change.rect.topLeft(), picture);
        }
        EXPECT_EQ(held, heldCopy);
        EXPECT_EQ(canvas.input(), expected);
        EXPECT_EQ(canvas.input().format(), own);
        held = canvas.input();
        const QImage shownCopy = held.copy();
        // The next change leaves the picture handed in and the one shown as they were (the
        // canvas may show the picture handed in itself).
        canvas.chain(filledImage(QSize(1, 1), qRgba(1, 2, 3, 255)), QRect(39, 29, 1, 1));
        EXPECT_EQ(picture, pictureCopy);
        EXPECT_EQ(held, shownCopy);
        {
            QPainter painter(&expected);
            painter.fillRect(QRect(39, 29, 1, 1), QColor::fromRgba(qRgba(1, 2, 3, 255)));
        }
        EXPECT_EQ(canvas.input(), expected);
        held = canvas.input();
    }
    // Beside the corner the first column kept the part drawn before.
    EXPECT_EQ(canvas.input().pixel(0, 10), qRgba(0, 150, 0, 150));
}

// A whole picture of the canvas's own format is shown as it is; the spare picture kept from the
// changes before it, which missed every pixel of it, is let go then rather than held beside it;
// and a picture handed over is never kept as the spare: its holder keeps it alone.
TEST_F(InnerPaintCanvasTest, AWholePictureShownLetsGoOfTheSparePicture)
{
    const QRect whole(0, 0, 40, 30);
    // Each entry is taken off the canvas's queue, as its chain empties the bottom's queue.
    const auto show = [this](const QImage &image, const QRect &rect) {
        canvas.chain(image, rect);
        while (!canvas.affectedArea().isEmpty())
            canvas.output(rect);
    };
    const QImage first = filledImage(whole.size(), qRgba(0, 0, 200, 255));
    show(first, whole);
    ASSERT_EQ(canvas.input().constBits(), first.constBits());
    // Drawn into while the first picture is held: the canvas takes a picture of its own and lets
    // go of the first one, which stays as it was.
    const QImage firstCopy = first.copy();
    show(filledImage(QSize(3, 3), qRgba(200, 0, 0, 255)), QRect(2, 2, 3, 3));
    ASSERT_NE(canvas.input().constBits(), first.constBits());
    EXPECT_TRUE(first.isDetached());
    EXPECT_EQ(first, firstCopy);
    // Drawn into while a reader holds the canvas's own picture: the one shown before is its own,
    // kept as the spare and taken over again once the reader lets go, with the areas it missed.
    QImage read = canvas.input();
    const uchar *const ownBits = read.constBits();
    show(filledImage(QSize(2, 2), qRgba(0, 0, 9, 255)), QRect(10, 10, 2, 2));
    ASSERT_NE(canvas.input().constBits(), ownBits);
    EXPECT_FALSE(read.isDetached());
    read = QImage();
    show(filledImage(QSize(1, 1), qRgba(9, 0, 0, 255)), QRect(20, 20, 1, 1));
    read = canvas.input();
    show(filledImage(QSize(1, 1), qRgba(0, 9, 0, 255)), QRect(21, 20, 1, 1));
    EXPECT_EQ(canvas.input().constBits(), ownBits);
    QImage painted = firstCopy;
    {
        QPainter painter(&painted);
        painter.fillRect(QRect(2, 2, 3, 3), QColor::fromRgba(qRgba(200, 0, 0, 255)));
        painter.fillRect(QRect(10, 10, 2, 2), QColor::fromRgba(qRgba(0, 0, 9, 255)));
        painter.fillRect(QRect(20, 20, 1, 1), QColor::fromRgba(qRgba(9, 0, 0, 255)));
        painter.fillRect(QRect(21, 20, 1, 1), QColor::fromRgba(qRgba(0, 9, 0, 255)));
    }
    EXPECT_EQ(canvas.input(), painted);
    read = QImage();

    const QImage second = filledImage(whole.size(), qRgba(0, 120, 0, 255));
    show(second, whole);
    EXPECT_EQ(canvas.input().constBits(), second.constBits());
    EXPECT_TRUE(first.isDetached());

    // Drawn into again while the second picture is held: it stays as it was, the canvas shows
    // the change over it.
    const QImage secondCopy = second.copy();
    show(filledImage(QSize(2, 2), qRgba(1, 2, 3, 255)), QRect(38, 28, 2, 2));
    EXPECT_EQ(second, secondCopy);
    QImage expected = secondCopy;
    QPainter(&expected).fillRect(QRect(38, 28, 2, 2), QColor::fromRgba(qRgba(1, 2, 3, 255)));
    EXPECT_EQ(canvas.input(), expected);
}

// A whole picture read in place from a wider one (its rows longer than the canvas's, as a single
// layer reaching past the document hands its part over) is shown as it is too; drawn into, the
// canvas's own picture takes its pixels row by row, and the wider picture stays as it was.
TEST_F(InnerPaintCanvasTest, AWholePictureWithLongerRowsIsShownAsItIs)
{
    const QRect whole(0, 0, 40, 30);
    const auto show = [this](const QImage &image, const QRect &rect) {
        canvas.chain(image, rect);
        while (!canvas.affectedArea().isEmpty())
            canvas.output(rect);
    };
    // 7 columns and 3 rows wider, each pixel of its own colour; the part starts at (4, 2).
    QImage wider(whole.width() + 7, whole.height() + 3, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < wider.height(); ++y) {
        for (int x = 0; x < wider.width(); ++x)
            wider.setPixel(x, y, qRgba(x * 5, y * 7, (x + y) & 0xff, 255));
    }
    const QImage widerCopy = wider.copy();
    const QImage part = heldImageView(wider, whole.translated(4, 2));
    ASSERT_GT(part.bytesPerLine(), whole.width() * 4);
    show(part, whole);
    ASSERT_EQ(canvas.input().constBits(), part.constBits());
    EXPECT_EQ(canvas.input(), wider.copy(whole.translated(4, 2)));

    show(filledImage(QSize(3, 3), qRgba(200, 0, 0, 255)), QRect(2, 2, 3, 3));
    ASSERT_NE(canvas.input().constBits(), part.constBits());
    QImage expected = widerCopy.copy(whole.translated(4, 2));
    QPainter(&expected).fillRect(QRect(2, 2, 3, 3), QColor::fromRgba(qRgba(200, 0, 0, 255)));
    EXPECT_EQ(canvas.input(), expected);
    EXPECT_EQ(wider, widerCopy);
}

TEST_F(InnerPaintCanvasTest, ChainDropsTheVisibleSizeCopyAndVectorRectanglesEmptyWhenRead)
{
    canvas.setScale(50);
    // The size the shown canvas's resize would give the layer.
    canvas.visibleSizeLayer()->setCurrentVisibleSize(QSize(20, 15));
    canvas.visibleSizeLayer()->chain(filledImage(QSize(20, 15), qRgba(1, 2, 3, 255)),
        QRect(0, 0, 20, 15));
    ASSERT_TRUE(canvas.visibleSizeLayer()->isValid());
    canvas.chain(filledImage(QSize(2, 2), qRgba(9, 9, 9, 255)), QRect(1, 1, 2, 2));
    EXPECT_FALSE(canvas.visibleSizeLayer()->isValid());

    canvas.vectorChain(canvas.vectorInput(), QRect(1, 2, 3, 4));
    canvas.vectorChain(canvas.vectorInput(), QRect(5, 6, 7, 8));
    EXPECT_EQ(canvas.vectorAffectedArea(), (QList<QRect>{QRect(1, 2, 3, 4), QRect(5, 6, 7, 8)}));
    EXPECT_TRUE(canvas.vectorAffectedArea().isEmpty());
}

// A vector target that reports the same area at every update, as the editor's layer manager
// reports its document's rectangle.
class SameAreaVectorTarget : public VectorPaintTarget
{
public:
    explicit SameAreaVectorTarget(const QRect &area)
        : m_area(area)
    { }

    QByteArray vectorInput() override { return VectorLayer().serealize(); }
    void vectorChain(const QByteArray &, const QRect &) override { }
    QList<QRect> vectorAffectedArea() override { return {m_area}; }
    QByteArray vectorOutput() override { return vectorInput(); }

private:
    QRect m_area;
};

// At the bottom of a vector chain, where the editor puts the surface, nobody takes the areas it
// notes, and every update hands the document's rectangle down again (each step of the program's
// history updates the chains): they stay one rectangle, not one more per update.
TEST_F(InnerPaintCanvasTest, AtTheBottomOfAVectorChainItsNotedAreasDoNotPileUp)
{
    SameAreaVectorTarget top(QRect(0, 0, 40, 30));
    VectorPaintChain chain;
    chain.addVectorTarget(&canvas);
    chain.addVectorTarget(&top);
    for (int update = 0; update < 1000; ++update)
        chain.updateChain();
    const QList<QRect> noted = canvas.vectorAffectedArea();
    ASSERT_EQ(noted.size(), 1);
    EXPECT_EQ(noted.first(), QRect(0, 0, 40, 30));
    chain.removeVectorTarget(&top);
    chain.removeVectorTarget(&canvas);
}

TEST(InnerPaintCanvasRepaintTest, LayerUpdatesUnderTwoPixelsAreNotRepaintedAndOthersAreAtTheZoom)
{
    PaintRecordingCanvas canvas;
    canvas.resize(QSize(60, 40));
    canvas.setScale(200);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    QCoreApplication::processEvents();

    struct Case
    {
        const char *name;
        QRect update;
        bool repainted;
    };
    const Case cases[] = {
        {"1 wide", QRect(5, 5, 1, 8), false},
        {"1 high", QRect(5, 5, 8, 1), false},
        {"2 x 2", QRect(5, 5, 2, 2), true},
        {"not valid", QRect(), false},
    };
    const QImage patch = filledImage(QSize(8, 8), qRgba(0, 80, 0, 255));
    for (const Case &c : cases) {
        canvas.painted.clear();
        canvas.visualisationLayer()->chain(patch, c.update);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(!canvas.painted.isEmpty(), c.repainted) << c.name;
        // The repaint covers the rectangle at 200 %.
        if (c.repainted && !canvas.painted.isEmpty())
            EXPECT_TRUE(canvas.painted[0].contains(QRect(10, 10, 4, 4))) << c.name;
    }
    // The material layer's updates follow the same rule.
    canvas.painted.clear();
    canvas.materialLayer()->chain(patch, QRect(0, 0, 1, 1));
    QCoreApplication::processEvents();
    EXPECT_TRUE(canvas.painted.isEmpty());
}

TEST(InnerPaintCanvasSignalTest, FocusIsAnnouncedAndGeometryReported)
{
    InnerPaintCanvas canvas(nullptr);
    QSignalSpy focus(&canvas, &InnerPaintCanvas::gotFocus);
    QSignalSpy geometry(&canvas, &InnerPaintCanvas::geometryChanged);
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(&canvas, &in);
    EXPECT_EQ(focus.count(), 1);
    canvas.resize(QSize(20, 10));
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    ASSERT_GE(geometry.count(), 1);
    EXPECT_EQ(geometry.last().at(0).toRect().size(), QSize(20, 10));
    // The visible-size layer is told the widget size.
    EXPECT_EQ(canvas.visibleSizeLayer()->currentVisibleSize(), QSize(20, 10));
}

} // namespace
