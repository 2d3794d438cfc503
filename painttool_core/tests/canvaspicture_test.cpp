// What the drawing surface shows: a 64 x 48 document over the skin's "background" checker at
// 100 % (pixel for pixel), 200 % (2 x 2 blocks) and 50 % (the visible-size picture when it is
// valid, the smoothly scaled document otherwise), parts repainted on their own at other zooms out
// (as the whole picture shows them), the dashed crosshair, and a whole viewport with tabs, rulers
// and an overlay (kept as paint_canvas.png when OVALDRA_SCREENSHOT_DIR is set).

#include "canvas/canvasvisualisationlayer.h"
#include "canvas/innerpaintcanvas.h"
#include "ltui_styleconfig.h"
#include "canvas/paintcanvas.h"
#include "canvas/rulerbar.h"
#include "canvas/scrollcanvas.h"
#include "canvas/visiblesizelayer.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const QRgb CheckerLight = qRgb(0x99, 0x99, 0x99);
const QRgb CheckerDark = qRgb(0x66, 0x66, 0x66);

// The checker tile: 8 x 8, four 4 x 4 cells, light at the top left.
QImage checkerTile()
{
    QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y, ((x / 4 + y / 4) % 2) ? CheckerDark : CheckerLight);
    return tile;
}

// The checker at widget pixel (x, y): tiled from the widget's origin.
QRgb checkerAt(int x, int y)
{
    return ((x / 4 + y / 4) % 2) ? CheckerDark : CheckerLight;
}

// The document: opaque colours r = 4x, g = 5y, b 200 left of column 40; transparent from it.
const int DocumentWidth = 64;
const int DocumentHeight = 48;
const int OpaqueColumns = 40;

QRgb documentAt(int x, int y)
{
    return x < OpaqueColumns ? qRgb(4 * x, 5 * y, 200) : 0u;
}

QImage document()
{
    QImage image(DocumentWidth, DocumentHeight, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < DocumentHeight; ++y)
        for (int x = 0; x < DocumentWidth; ++x)
            image.setPixel(x, y, documentAt(x, y));
    return image;
}

bool near(QRgb actual, QRgb expected, int tolerance)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance
        && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
        && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

class CanvasPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program's skin store is shared by the whole process: put back what was there.
        LTStyleConfig *skin = LTStyleConfig::instance();
        m_hadBackground = skin->containsValue(QStringLiteral("background"));
        if (m_hadBackground)
            m_background = skin->value<QVariant>(QStringLiteral("background"));
        skin->add(QStringLiteral("background"), checkerTile());

        holder.setFixedSize(300, 200);
        canvas = new InnerPaintCanvas(nullptr, &holder);
        canvas->move(10, 10);
        canvas->resize(QSize(DocumentWidth, DocumentHeight));
        canvas->chain(document(), QRect(0, 0, DocumentWidth, DocumentHeight));
        holder.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
    }

    void TearDown() override
    {
        // Without the key before, an empty value reads as no picture, as a missing key does.
        LTStyleConfig::instance()->add(
            QStringLiteral("background"), m_hadBackground ? m_background : QVariant());
    }

    QImage picture()
    {
        QCoreApplication::processEvents();
        return canvas->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }

    QWidget holder;
    InnerPaintCanvas *canvas = nullptr;

private:
    bool m_hadBackground = false;
    QVariant m_background;
};

TEST_F(CanvasPictureTest, AtFullAndDoubleZoomEachDocumentPixelIsABlockOverTheChecker)
{
    for (int zoom : {100, 200}) {
        canvas->setScale(zoom);
        const int block = zoom / 100;
        const QImage shown = picture();
        ASSERT_EQ(shown.size(), QSize(DocumentWidth * block, DocumentHeight * block)) << zoom;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb expected = x / block < OpaqueColumns
                    ? documentAt(x / block, y / block)
                    : checkerAt(x, y);
                ASSERT_EQ(shown.pixel(x, y), expected) << zoom << " % at " << x << "," << y;
            }
    }
}

TEST_F(CanvasPictureTest, AtHalfZoomTheValidVisibleSizePictureIsShownAsItIs)
{
    canvas->setScale(50);
    QCoreApplication::processEvents();
    // A picture of the widget's size that differs from the scaled document, so that it shows
    // which one was drawn: a flat colour left of column 20, transparent from it.
    QImage small(DocumentWidth / 2, DocumentHeight / 2, QImage::Format_ARGB32_Premultiplied);
    small.fill(0);
    QPainter painter(&small);
    painter.fillRect(QRect(0, 0, 20, small.height()), QColor(10, 130, 60));
    painter.end();
    canvas->visibleSizeLayer()->chain(small, small.rect());
    ASSERT_TRUE(canvas->visibleSizeLayer()->isValid());

    const QImage shown = picture();
    ASSERT_EQ(shown.size(), QSize(32, 24));
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb expected = x < 20 ? qRgb(10, 130, 60) : checkerAt(x, y);
            ASSERT_EQ(shown.pixel(x, y), expected) << x << "," << y;
        }

    // A change of the picture shows at once, in the painted part and over the checker.
    QImage patch(4, 4, QImage::Format_ARGB32_Premultiplied);
    patch.fill(qRgb(200, 20, 20));
    canvas->visibleSizeLayer()->chain(patch, QRect(18, 2, 4, 4));
    const QImage changed = picture();
    EXPECT_EQ(changed.pixel(18, 2), qRgb(200, 20, 20));
    EXPECT_EQ(changed.pixel(21, 5), qRgb(200, 20, 20));
    EXPECT_EQ(changed.pixel(22, 5), checkerAt(22, 5));
    EXPECT_EQ(changed.pixel(17, 2), qRgb(10, 130, 60));
}

TEST_F(CanvasPictureTest, AtHalfZoomAnOpaquePictureHidesTheCheckerUntilItGainsAHole)
{
    canvas->setScale(50);
    QCoreApplication::processEvents();
    QImage opaque(DocumentWidth / 2, DocumentHeight / 2, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < opaque.height(); ++y)
        for (int x = 0; x < opaque.width(); ++x)
            opaque.setPixel(x, y, qRgb(7 * x, 9 * y, 90));
    canvas->visibleSizeLayer()->chain(opaque, opaque.rect());

    const QImage shown = picture();
    ASSERT_EQ(shown.size(), opaque.size());
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_EQ(shown.pixel(x, y), opaque.pixel(x, y)) << x << "," << y;

    // Transparent pixels copied into the picture let the checker through there, and only there;
    // the picture handed in stays as it was.
    QImage hole(3, 2, QImage::Format_ARGB32_Premultiplied);
    hole.fill(0);
    canvas->visibleSizeLayer()->chain(hole, QRect(5, 6, 3, 2));
    const QImage changed = picture();
    for (int y = 0; y < changed.height(); ++y)
        for (int x = 0; x < changed.width(); ++x) {
            const bool inHole = QRect(5, 6, 3, 2).contains(x, y);
            ASSERT_EQ(changed.pixel(x, y), inHole ? checkerAt(x, y) : opaque.pixel(x, y))
                << x << "," << y;
        }
    EXPECT_EQ(opaque.pixel(5, 6), qRgb(35, 54, 90));
}

TEST_F(CanvasPictureTest, WithoutASkinPictureTheHolesOfTheVisibleSizePictureStayTransparent)
{
    LTStyleConfig::instance()->add(QStringLiteral("background"), QVariant());
    canvas->setScale(50);
    QCoreApplication::processEvents();
    QImage half(DocumentWidth / 2, DocumentHeight / 2, QImage::Format_ARGB32_Premultiplied);
    half.fill(0);
    QPainter painter(&half);
    painter.fillRect(QRect(0, 0, 20, half.height()), QColor(10, 130, 60));
    painter.end();
    canvas->visibleSizeLayer()->chain(half, half.rect());

    // Painted over red, the holes replace it: nothing of what lay under shows through.
    QImage target(half.size(), QImage::Format_ARGB32_Premultiplied);
    target.fill(qRgb(255, 0, 0));
    canvas->render(&target, QPoint(), QRegion(target.rect()), QWidget::RenderFlags());
    EXPECT_EQ(target.pixel(0, 0), qRgb(10, 130, 60));
    EXPECT_EQ(target.pixel(19, 23), qRgb(10, 130, 60));
    EXPECT_EQ(target.pixel(20, 0), 0u);
    EXPECT_EQ(target.pixel(31, 23), 0u);
}

TEST_F(CanvasPictureTest, AtHalfZoomWithoutAVisibleSizePictureTheDocumentIsScaledSmoothly)
{
    canvas->setScale(50);
    ASSERT_FALSE(canvas->visibleSizeLayer()->isValid());
    const QImage shown = picture();
    ASSERT_EQ(shown.size(), QSize(32, 24));
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            // Widget pixel x covers document columns 2x and 2x + 1: their mean is 4 (2x + 0.5).
            if (x < OpaqueColumns / 2 - 1) {
                const QRgb mean = qRgb(8 * x + 2, 10 * y + 2, 200);
                ASSERT_TRUE(near(shown.pixel(x, y), mean, 3))
                    << x << "," << y << " " << std::hex << shown.pixel(x, y);
            } else if (x > OpaqueColumns / 2) {
                ASSERT_EQ(shown.pixel(x, y), checkerAt(x, y)) << x << "," << y;
            }
        }
}

// Zoomed out at scales whose cells are several pixels wide, a part repainted on its own (as
// after an edit under it) shows the pixels the whole picture shows there: a part scaled from its
// own rounded bounds drew edges up to half a document pixel off, seams that stayed until the
// next whole repaint.
TEST_F(CanvasPictureTest, ZoomedOutARepaintedPartShowsWhatTheWholePictureShows)
{
    // Sharp edges: opaque lines one and two pixels wide over transparency.
    QImage lines(DocumentWidth, DocumentHeight, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < DocumentHeight; ++y)
        for (int x = 0; x < DocumentWidth; ++x)
            lines.setPixel(x, y, x % 5 < 2 || y % 7 == 3 ? documentAt(x % OpaqueColumns, y) : 0u);
    canvas->chain(lines, lines.rect());
    for (int zoom : {33, 75, 90}) {
        canvas->setScale(zoom);
        ASSERT_FALSE(canvas->visibleSizeLayer()->isValid());
        const QImage whole = picture();
        const QRect parts[] = {QRect(1, 1, 5, 4), QRect(7, 3, 9, 11),
            QRect(whole.width() - 6, whole.height() - 5, 6, 5)};
        for (const QRect &part : parts) {
            QImage drawn(part.size(), QImage::Format_ARGB32);
            drawn.fill(0);
            canvas->render(&drawn, QPoint(0, 0), QRegion(part));
            for (int y = 0; y < part.height(); ++y)
                for (int x = 0; x < part.width(); ++x) {
                    const QPoint at = part.topLeft() + QPoint(x, y);
                    ASSERT_TRUE(near(drawn.pixel(x, y), whole.pixel(at), 2))
                        << zoom << " % at " << at.x() << "," << at.y() << ": " << std::hex
                        << drawn.pixel(x, y) << " against " << whole.pixel(at);
                }
        }
    }
}

TEST_F(CanvasPictureTest, TheDashedCrosshairLiesWhereShowAxisPutIt)
{
    canvas->setScale(200);
    // (30, 25) in the holder is (20, 15) in the canvas placed at (10, 10).
    canvas->showAxis(QPoint(30, 25));
    EXPECT_EQ(canvas->axisPoint(), QPoint(20, 15));
    const QImage shown = picture();
    const QRgb black = qRgb(0, 0, 0);
    int onColumn = 0;
    int besideColumn = 0;
    for (int y = 0; y < shown.height(); ++y) {
        onColumn += shown.pixel(20, y) == black;
        besideColumn += shown.pixel(21, y) == black;
    }
    int onRow = 0;
    for (int x = 0; x < shown.width(); ++x)
        onRow += shown.pixel(x, 15) == black;
    // Dashed: more than a third of the line is drawn, not all of it.
    EXPECT_GT(onColumn, shown.height() / 3);
    EXPECT_LT(onColumn, shown.height());
    EXPECT_GT(onRow, shown.width() / 3);
    EXPECT_LT(onRow, shown.width());
    EXPECT_LE(besideColumn, 1);

    canvas->hideAxis();
    const QImage hidden = picture();
    EXPECT_EQ(hidden.pixel(20, 0), documentAt(10, 0));
}

TEST_F(CanvasPictureTest, AViewportWithTabsRulersAndAnOverlayAtDoubleZoom)
{
    PaintCanvas view;
    view.resize(800, 600);
    view.scrollArea()->setRulers(new HorizontalRulerBar, new VerticalRulerBar, new QLabel);
    view.addDocument(1, QStringLiteral("Sketch"));
    view.addDocument(2, QStringLiteral("Texture"));
    InnerPaintCanvas *surface = view.canvas();
    surface->resize(QSize(640, 480));
    QImage content(640, 480, QImage::Format_ARGB32_Premultiplied);
    content.fill(qRgb(230, 225, 210));
    QPainter painter(&content);
    painter.fillRect(QRect(40, 40, 200, 120), QColor(40, 90, 160));
    painter.end();
    surface->chain(content, content.rect());
    view.scrollArea()->setScale(200);

    // The overlay: a red frame around (50, 50, 60, 40) in document pixels.
    QImage frame(60, 40, QImage::Format_ARGB32_Premultiplied);
    frame.fill(0);
    QPainter framePainter(&frame);
    framePainter.setPen(QColor(220, 30, 30));
    framePainter.drawRect(QRect(0, 0, 59, 39));
    framePainter.end();
    surface->visualisationLayer()->chain(frame, QRect(50, 50, 60, 40));

    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QByteArray folder = qgetenv("OVALDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        shown.save(QString::fromLocal8Bit(folder) + QStringLiteral("/paint_canvas.png"));
    }

    // The frame's top-left document pixel (50, 50) is the block (100..101, 100..101) of the
    // canvas, the inside of the frame shows the document's blue.
    const QPoint corner = surface->mapTo(&view, QPoint(100, 100));
    EXPECT_EQ(shown.pixel(corner), qRgb(220, 30, 30));
    EXPECT_EQ(shown.pixel(corner + QPoint(1, 1)), qRgb(220, 30, 30));
    EXPECT_EQ(shown.pixel(corner + QPoint(10, 10)), qRgb(40, 90, 160));
    EXPECT_EQ(view.tabBar()->count(), 2);
}

} // namespace
