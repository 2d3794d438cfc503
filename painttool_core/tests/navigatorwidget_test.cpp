// The navigator thumbnail: what it ignores, its resize, the frame drag kept inside the
// thumbnail, its painting over the skin's backdrop, and the row that holds it.

#include "canvastestsupport.h"
#include "options/navigatorwidget.h"
#include "skintestsupport.h"

#include <QHBoxLayout>
#include <QImage>
#include <QSignalSpy>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Antialiased edges are compared within a few steps per channel.
::testing::AssertionResult closeTo(QRgb pixel, const QColor &expected, int tolerance = 4)
{
    const QColor got(pixel);
    if (std::abs(got.red() - expected.red()) <= tolerance
        && std::abs(got.green() - expected.green()) <= tolerance
        && std::abs(got.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got.name().toStdString() << " is not near "
                                         << expected.name().toStdString();
}

TEST(NavigatorWidget, StartsAsASeventyPixelSquareWithASmallFrame)
{
    NavigatorWidget navigator;
    EXPECT_EQ(navigator.size(), QSize(70, 70));
    EXPECT_EQ(navigator.minimumSize(), QSize(70, 70));
    EXPECT_EQ(navigator.maximumSize(), QSize(70, 70));
    EXPECT_EQ(navigator.thumbnailRect(), QRectF(0, 0, 70, 70));
    EXPECT_EQ(navigator.navigationRect(), QRectF(0, 0, 2, 2));
    EXPECT_TRUE(navigator.image().isNull());
}

TEST(NavigatorWidget, IgnoresAnInvalidFrameAndAnEmptySize)
{
    NavigatorWidget navigator;
    navigator.setNavigationRect(QRectF(5, 5, 20, 10));
    navigator.setNavigationRect(QRectF(1, 1, 0, 0));
    navigator.setNavigationRect(QRectF(1, 1, -4, 4));
    EXPECT_EQ(navigator.navigationRect(), QRectF(5, 5, 20, 10));

    QSignalSpy resized(&navigator, &NavigatorWidget::resized);
    navigator.resize(QSize(0, 40));
    EXPECT_EQ(navigator.size(), QSize(70, 70));
    EXPECT_EQ(resized.count(), 0);

    // A real size: thumbnail, picture and fixed size follow, and the widget (shown, so that it
    // gets its resize event) says so.
    navigator.show();
    navigator.setImage(QImage(70, 70, QImage::Format_RGB32));
    navigator.resize(QSize(60, 40));
    EXPECT_EQ(navigator.size(), QSize(60, 40));
    EXPECT_EQ(navigator.thumbnailRect(), QRectF(0, 0, 60, 40));
    EXPECT_EQ(navigator.image().size(), QSize(60, 40));
    EXPECT_EQ(navigator.image().format(), QImage::Format_ARGB32);
    EXPECT_EQ(navigator.image().pixel(30, 20), 0u);
    ASSERT_GE(resized.count(), 1);
    EXPECT_EQ(resized.last().at(0).toSize(), QSize(60, 40));
}

TEST(NavigatorWidget, AFrameDragMovesWithThePointerStaysInsideAndEndsWithOneMore)
{
    NavigatorWidget navigator;
    navigator.setNavigationRect(QRectF(10, 10, 20, 20));
    QSignalSpy updated(&navigator, &NavigatorWidget::navigationRectUpdated);

    // A press outside the frame starts nothing; its left release reports the frame unmoved.
    sendMouse(&navigator, QEvent::MouseButtonPress, QPointF(50, 50));
    sendMouse(&navigator, QEvent::MouseMove, QPointF(55, 55), Qt::NoButton, Qt::LeftButton);
    sendMouse(&navigator, QEvent::MouseButtonRelease, QPointF(55, 55), Qt::LeftButton);
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated.takeFirst().at(0).toRectF(), QRectF(10, 10, 20, 20));
    EXPECT_EQ(navigator.navigationRect(), QRectF(10, 10, 20, 20));

    sendMouse(&navigator, QEvent::MouseButtonPress, QPointF(15, 15));
    EXPECT_TRUE(navigator.isDragging());
    sendMouse(&navigator, QEvent::MouseMove, QPointF(20, 18), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated.at(0).at(0).toRectF(), QRectF(15, 13, 20, 20));
    // Far beyond the right and bottom edges: the frame stops at 70 - 20.
    sendMouse(&navigator, QEvent::MouseMove, QPointF(200, 300), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(updated.count(), 2);
    EXPECT_EQ(updated.at(1).at(0).toRectF(), QRectF(50, 50, 20, 20));
    // And back beyond the top left corner.
    sendMouse(&navigator, QEvent::MouseMove, QPointF(-400, -400), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(updated.at(2).at(0).toRectF(), QRectF(0, 0, 20, 20));
    sendMouse(&navigator, QEvent::MouseButtonRelease, QPointF(-400, -400), Qt::LeftButton);
    ASSERT_EQ(updated.count(), 4);
    EXPECT_EQ(updated.at(3).at(0).toRectF(), QRectF(0, 0, 20, 20));
    EXPECT_FALSE(navigator.isDragging());

    // Moves after the release drag nothing.
    sendMouse(&navigator, QEvent::MouseMove, QPointF(30, 30), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(updated.count(), 4);
}

TEST(NavigatorWidget, PaintsTheBackdropThePictureAndAFrameOfBlackAndWhite)
{
    QImage backdrop(8, 8, QImage::Format_ARGB32);
    backdrop.fill(QColor(0, 0, 255));
    ScopedSkinValues skin;
    skin.set(QStringLiteral("background"), backdrop);

    NavigatorWidget navigator;
    // A picture that is half transparent on its left: the backdrop shows through there.
    QImage picture(70, 70, QImage::Format_ARGB32);
    picture.fill(QColor(0, 255, 0));
    for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 35; ++x)
            picture.setPixel(x, y, 0);
    }
    navigator.setImage(picture);
    navigator.setNavigationRect(QRectF(40, 10, 20, 20));
    navigator.setVisibleNavigationRect(true);
    const QImage shown = navigator.grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(5, 60)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(shown.pixel(65, 60)), QColor(0, 255, 0));
    // The frame is drawn antialiased on the pixel edges: the black outline darkens the column
    // outside its left edge, the white one inside lightens the column inside it.
    EXPECT_TRUE(closeTo(shown.pixel(39, 20), QColor(0, 128, 0)));
    EXPECT_TRUE(closeTo(shown.pixel(41, 20), QColor(128, 255, 128)));
    EXPECT_EQ(QColor(shown.pixel(50, 20)), QColor(0, 255, 0));

    // Without the frame flag, and for a frame that covers the whole thumbnail, no frame.
    navigator.setVisibleNavigationRect(false);
    EXPECT_EQ(QColor(navigator.grab().toImage().pixel(40, 20)), QColor(0, 255, 0));
    navigator.setVisibleNavigationRect(true);
    navigator.setNavigationRect(QRectF(0, 0, 70, 70));
    EXPECT_EQ(QColor(navigator.grab().toImage().pixel(0, 40)), QColor(0, 0, 255));
}

TEST(NavigatorWidget, DragStepsKeepTheFrameInsideWithTheFarEdgeWinning)
{
    struct Case
    {
        QSize bounds;
        QRectF frame;
        QPointF delta;
        QRectF expected;
    };
    const Case cases[] = {
        {QSize(70, 70), QRectF(40, 30, 20, 10), QPointF(50, -50), QRectF(50, 0, 20, 10)},
        {QSize(70, 70), QRectF(40, 30, 20, 10), QPointF(-5, 7.5), QRectF(35, 37.5, 20, 10)},
        // Wider than the thumbnail: whatever the horizontal step, the right edge ends at 70.
        {QSize(70, 70), QRectF(0, 30, 100, 10), QPointF(5, 0), QRectF(-30, 30, 100, 10)},
        {QSize(70, 70), QRectF(0, 30, 100, 10), QPointF(-40, 0), QRectF(-30, 30, 100, 10)},
        {QSize(70, 70), QRectF(-30, 30, 100, 10), QPointF(80, 0), QRectF(-30, 30, 100, 10)},
        // Higher than it: the bottom edge ends at the bottom.
        {QSize(70, 35), QRectF(10, 0, 20, 50), QPointF(0, 3), QRectF(10, -15, 20, 50)},
        // After a resize to 70 x 35 the frame stays inside 0 ... 70 and 0 ... 35.
        {QSize(70, 35), QRectF(10, 10, 20, 10), QPointF(100, 100), QRectF(50, 25, 20, 10)},
        {QSize(70, 35), QRectF(10, 10, 20, 10), QPointF(-100, -100), QRectF(0, 0, 20, 10)},
    };
    for (const Case &c : cases) {
        NavigatorWidget navigator;
        navigator.resize(c.bounds);
        navigator.setNavigationRect(c.frame);
        ASSERT_EQ(navigator.navigationRect(), c.frame);
        QSignalSpy updated(&navigator, &NavigatorWidget::navigationRectUpdated);
        navigator.moveNavigationRect(c.delta);
        EXPECT_EQ(navigator.navigationRect(), c.expected) << c.frame.x() << " " << c.delta.x();
        ASSERT_EQ(updated.count(), 1);
        EXPECT_EQ(updated.at(0).at(0).toRectF(), c.expected);
        // The plain translation moves without a report.
        navigator.translatedNavigationRect(QPointF(0, 0));
        EXPECT_EQ(updated.count(), 1);
    }
    EXPECT_EQ(NavigatorWidget::DEFAULT_SIZE, 70);
    EXPECT_EQ(NavigatorWidget::LINE_WIDTH, 1);
}

TEST(NavigatorWidget, ButtonsFrameSwitchAndTheFrameThatCoversTheWholeThumbnail)
{
    QImage backdrop(8, 8, QImage::Format_ARGB32);
    backdrop.fill(QColor(0, 0, 255));
    ScopedSkinValues skin;
    skin.set(QStringLiteral("background"), backdrop);

    // A frame equal to the bounds is left out; one pixel smaller is drawn.
    NavigatorWidget whole;
    EXPECT_TRUE(whole.isVisibleNavigationRect());
    whole.setNavigationRect(QRectF(0, 0, 70, 70));
    EXPECT_TRUE(closeTo(whole.grab().toImage().pixel(0, 35), QColor(0, 0, 255)));
    whole.setNavigationRect(QRectF(0, 0, 69, 69));
    EXPECT_FALSE(closeTo(whole.grab().toImage().pixel(0, 35), QColor(0, 0, 255), 40));
    // A frame that equals the stored one but for rounding noise is no change.
    whole.setNavigationRect(QRectF(0, 0, 69 + 1e-13, 69));
    EXPECT_EQ(whole.navigationRect(), QRectF(0, 0, 69, 69));

    // With the frame off nothing is drawn, but a drag still moves it and reports it.
    NavigatorWidget hidden;
    hidden.setNavigationRect(QRectF(20, 20, 20, 20));
    hidden.setVisibleNavigationRect(false);
    QSignalSpy updated(&hidden, &NavigatorWidget::navigationRectUpdated);
    sendMouse(&hidden, QEvent::MouseButtonPress, QPointF(25, 25));
    sendMouse(&hidden, QEvent::MouseMove, QPointF(30, 35), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(hidden.navigationRect(), QRectF(25, 30, 20, 20));
    EXPECT_TRUE(closeTo(hidden.grab().toImage().pixel(24, 40), QColor(0, 0, 255)));
    EXPECT_TRUE(closeTo(hidden.grab().toImage().pixel(25, 40), QColor(0, 0, 255)));
    sendMouse(&hidden, QEvent::MouseButtonRelease, QPointF(30, 35), Qt::LeftButton);
    ASSERT_EQ(updated.count(), 2);

    // A right press inside the frame starts no drag; its release reports nothing, a left
    // release anywhere reports the frame.
    updated.clear();
    // Every mouse event is taken, so none reaches the panel behind.
    EXPECT_TRUE(sendMouse(&hidden, QEvent::MouseButtonPress, QPointF(30, 35), Qt::RightButton));
    EXPECT_FALSE(hidden.isDragging());
    sendMouse(&hidden, QEvent::MouseMove, QPointF(50, 50), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(hidden.navigationRect(), QRectF(25, 30, 20, 20));
    sendMouse(&hidden, QEvent::MouseButtonRelease, QPointF(50, 50), Qt::RightButton);
    EXPECT_EQ(updated.count(), 0);
    sendMouse(&hidden, QEvent::MouseButtonRelease, QPointF(2, 2), Qt::LeftButton);
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated.at(0).at(0).toRectF(), QRectF(25, 30, 20, 20));
}

TEST(NavigatorLayoutWidget, HoldsTheNavigatorAfterATenPixelGapInASeventyPixelRow)
{
    auto *navigator = new NavigatorWidget;
    NavigatorLayoutWidget row(navigator);
    EXPECT_TRUE(row.isAncestorOf(navigator));
    EXPECT_EQ(row.navigator(), navigator);
    EXPECT_EQ(row.minimumHeight(), 70);
    EXPECT_EQ(row.maximumHeight(), 70);
    row.resize(200, 70);
    row.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(navigator->geometry(), QRect(10, 0, 70, 70));
    auto *layout = qobject_cast<QHBoxLayout *>(row.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));

    // A thumbnail that shrinks is laid out again at once, still after the gap.
    navigator->resize(QSize(40, 30));
    EXPECT_EQ(navigator->geometry().topLeft().x(), 10);
    EXPECT_EQ(navigator->size(), QSize(40, 30));
}

} // namespace
