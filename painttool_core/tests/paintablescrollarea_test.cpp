// The scroll area around a drawing surface: its scale, the overlay scene drawn over the viewport
// with the centring margins, keys handed to the surface, and which drags and drops it takes.
// Also the fixed-cursor builder.

#include "canvastestsupport.h"
#include "chaintestsupport.h"
#include "base/cursorbuilder.h"
#include "canvas/innerpaintcanvas.h"
#include "canvas/paintablescrollarea.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <functional>

namespace {

class ScrollAreaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        canvas = new InnerPaintCanvas(nullptr);
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setAlignment(Qt::AlignCenter);
        area.setWidget(canvas);
        area.setInnerPaintCanvas(canvas);
        canvas->resize(QSize(40, 30));
        canvas->setMouseEventListener(&listener);
        canvas->setSupportSufixes({QStringLiteral("png"), QStringLiteral("khd")});
        area.resize(200, 150);
    }

    // Sends a drag entering and then a drop of data to the viewport; answers whether the drag
    // was accepted.
    bool dragAndDrop(QMimeData &data)
    {
        QWidget *viewport = area.viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        dropAccepted = drop.isAccepted();
        return enter.isAccepted();
    }

    // Made before the area, so that it outlives the surface's last focus event.
    RecordingListener listener;
    PaintableScrollArea area;
    InnerPaintCanvas *canvas = nullptr;
    bool dropAccepted = false;
};

TEST_F(ScrollAreaTest, TheScaleIsAPercentage)
{
    EXPECT_DOUBLE_EQ(area.scale(), 1.0);
    area.setScale(50);
    EXPECT_DOUBLE_EQ(area.scale(), 0.5);
    area.setScale(250);
    EXPECT_DOUBLE_EQ(area.scale(), 2.5);
}

TEST_F(ScrollAreaTest, DragsAreJudgedByTheFirstUrlsSuffixWhateverItsCase)
{
    struct Case
    {
        const char *name;
        QList<QUrl> urls;
        bool accepted;
    };
    const Case cases[] = {
        {"supported", {QUrl::fromLocalFile("/tmp/a.png")}, true},
        {"other case", {QUrl::fromLocalFile("/tmp/b.KhD")}, true},
        {"unsupported", {QUrl::fromLocalFile("/tmp/c.txt")}, false},
        {"no suffix", {QUrl::fromLocalFile("/tmp/png")}, false},
        {"first unsupported", {QUrl::fromLocalFile("/tmp/d.txt"), QUrl::fromLocalFile("/tmp/e.png")},
            false},
        {"first supported", {QUrl::fromLocalFile("/tmp/f.PNG"), QUrl::fromLocalFile("/tmp/g.txt")},
            true},
        {"not a local file", {QUrl("https://example.invalid/h.png")}, false},
        {"no url", {}, false},
    };
    QSignalSpy dropped(canvas, &InnerPaintCanvas::dropFile);
    for (const Case &c : cases) {
        dropped.clear();
        QMimeData data;
        if (!c.urls.isEmpty())
            data.setUrls(c.urls);
        else
            data.setText(QStringLiteral("text only"));
        EXPECT_EQ(dragAndDrop(data), c.accepted) << c.name;
        // Only the first URL is handed on, and only one.
        if (c.accepted) {
            ASSERT_EQ(dropped.count(), 1) << c.name;
            EXPECT_EQ(dropped[0][0].toString(), c.urls.first().toLocalFile()) << c.name;
            EXPECT_TRUE(dropAccepted) << c.name;
        }
    }
}

TEST_F(ScrollAreaTest, AFilterPackItemIsAcceptedAndItsDropSendsNoFile)
{
    QSignalSpy dropped(canvas, &InnerPaintCanvas::dropFile);
    QMimeData data;
    data.setData(QStringLiteral("khorvane/filterpackitem"), QByteArray("blur"));
    EXPECT_TRUE(dragAndDrop(data));
    EXPECT_TRUE(dropAccepted);
    EXPECT_EQ(dropped.count(), 0);
}

// A press or move reaches the surface's listener once wherever it lands: on the surface, where
// Qt carries it on to the viewport as the surface leaves it ignored (up to the last fraction of
// its last pixel), and on the viewport just beyond the surface's edge.
TEST_F(ScrollAreaTest, EveryPressAndMoveAlongTheEdgesArrivesOnce)
{
    const QSize size = canvas->size();
    ASSERT_EQ(size, QSize(40, 30));
    const QPointF surfaceInViewport(canvas->mapTo(area.viewport(), QPoint(0, 0)));
    const double fractions[] = {0.01, 0.25, 0.49, 0.5, 0.51, 0.75, 0.99};
    struct Edge
    {
        const char *name;
        // Where along the edge, at a distance d inward (positive) or outward (negative).
        std::function<QPointF(double)> at;
    };
    const Edge edges[] = {
        {"left", [](double d) { return QPointF(d, 14.5); }},
        {"right", [size](double d) { return QPointF(size.width() - d, 14.5); }},
        {"top", [](double d) { return QPointF(19.25, d); }},
        {"bottom", [size](double d) { return QPointF(19.25, size.height() - d); }},
        {"corner", [size](double d) { return QPointF(size.width() - d, size.height() - d); }},
    };
    for (const Edge &edge : edges) {
        for (double fraction : fractions) {
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseMove}) {
                const Qt::MouseButton button
                    = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
                const RecordingListener::Call call = type == QEvent::MouseMove
                    ? RecordingListener::Move
                    : RecordingListener::Press;
                // On the surface, inside its edge pixel: given to the surface.
                const QPointF inside = edge.at(fraction);
                listener.calls.clear();
                QMouseEvent onSurface(type, inside, inside, inside + QPointF(300, 200), button,
                    Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(canvas, &onSurface);
                ASSERT_EQ(listener.calls.size(), 1)
                    << edge.name << " inside by " << fraction << " type " << int(type);
                EXPECT_EQ(listener.calls[0].call, call);
                EXPECT_EQ(listener.calls[0].realPos, inside);

                // Just beyond the edge: given to the viewport, handed to the surface once.
                const QPointF outside = edge.at(-fraction);
                listener.calls.clear();
                const QPointF inViewport = outside + surfaceInViewport;
                QMouseEvent onViewport(type, inViewport, inViewport, outside + QPointF(300, 200),
                    button, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(area.viewport(), &onViewport);
                ASSERT_EQ(listener.calls.size(), 1)
                    << edge.name << " outside by " << fraction << " type " << int(type);
                EXPECT_EQ(listener.calls[0].call, call);
                EXPECT_NEAR(listener.calls[0].realPos.x(), outside.x(), 1e-9);
                EXPECT_NEAR(listener.calls[0].realPos.y(), outside.y(), 1e-9);
                // Ends a press the viewport made the surface grab (none while hidden).
                if (QWidget::mouseGrabber() == canvas)
                    canvas->releaseMouse();
            }
        }
    }
}

TEST_F(ScrollAreaTest, OnlyShiftPressedOnTheAreaReachesTheSurface)
{
    for (Qt::Key key : {Qt::Key_A, Qt::Key_Down, Qt::Key_Shift}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&area, &press);
    }
    EXPECT_EQ(listener.callKinds(), QList<RecordingListener::Call>({RecordingListener::KeyPress}));
    // Keys on the viewport reach the surface, pressed and released.
    listener.calls.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier);
    QCoreApplication::sendEvent(area.viewport(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier);
    QCoreApplication::sendEvent(area.viewport(), &release);
    EXPECT_EQ(listener.callKinds(),
        QList<RecordingListener::Call>({RecordingListener::KeyPress, RecordingListener::KeyRelease}));
}

TEST_F(ScrollAreaTest, AKeyTheFocusedSurfaceLeftIgnoredIsNotSentToItAgain)
{
    area.show();
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    canvas->setFocus();
    ASSERT_TRUE(canvas->hasFocus());
    // A listener that ignores keys: Qt carries them on to the viewport and the area.
    EventRecorder ignoring;
    canvas->setMouseEventListener(&ignoring);
    for (Qt::Key key : {Qt::Key_Shift, Qt::Key_C}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &release);
    }
    canvas->setMouseEventListener(&listener);
    EXPECT_EQ(ignoring.kinds(),
        QList<EventRecorder::Kind>({EventRecorder::KeyPress, EventRecorder::KeyRelease,
            EventRecorder::KeyPress, EventRecorder::KeyRelease}));
}

TEST_F(ScrollAreaTest, TheOverlayOfASmallDocumentLandsAtTheCentringMargins)
{
    QGraphicsScene scene;
    scene.setSceneRect(0, 0, 40, 30);
    auto *item = scene.addRect(QRectF(-10, -10, 5, 5), Qt::NoPen, QBrush(QColor(255, 0, 0)));
    area.setScene(&scene);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    ASSERT_EQ(area.viewport()->size(), QSize(200, 150));
    ASSERT_EQ(canvas->pos(), QPoint(80, 60));

    struct Case
    {
        int percent;
        QRectF itemRect;
        QRect shown;
    };
    // At 100 %: margins 80 and 60, the item 10 pixels up and left of the document corner. At
    // 200 %: the document 80 x 60 at (60, 45), the item twice as large from (-5, -5).
    const Case cases[] = {
        {100, QRectF(-10, -10, 5, 5), QRect(70, 50, 5, 5)},
        {200, QRectF(-5, -5, 4, 4), QRect(50, 35, 8, 8)},
    };
    for (const Case &c : cases) {
        canvas->setScale(c.percent);
        area.setScale(c.percent);
        item->setRect(c.itemRect);
        QCoreApplication::processEvents();
        const QImage shown = area.viewport()->grab().toImage();
        const QRect outside = c.shown.adjusted(-2, -2, 2, 2);
        for (int y = outside.top(); y <= outside.bottom(); ++y)
            for (int x = outside.left(); x <= outside.right(); ++x) {
                const bool red = shown.pixelColor(x, y) == QColor(255, 0, 0);
                ASSERT_EQ(red, c.shown.contains(x, y)) << c.percent << "%: " << x << "," << y;
            }
    }
    area.setScene(nullptr);
}

// A line item that draws itself antialiased, as the editor's outlines do.
class SmoothLine : public QGraphicsLineItem
{
public:
    using QGraphicsLineItem::QGraphicsLineItem;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        QGraphicsLineItem::paint(painter, option, widget);
    }
};

// A point item that draws a marker of the view's own pixels around its point, past its bounding
// rectangle (a point), as the editor's curve markers and transformed pictures do.
class DeviceMarker : public QGraphicsItem
{
public:
    explicit DeviceMarker(const QPointF &at) { setPos(at); }
    QRectF boundingRect() const override { return QRectF(0, 0, 0.01, 0.01); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const QPointF centre = painter->transform().map(QPointF(0, 0));
        painter->save();
        painter->resetTransform();
        painter->fillRect(QRectF(centre - QPointF(6, 6), QSizeF(13, 13)), QColor(200, 100, 0));
        painter->restore();
    }
};

// The overlay as the whole viewport rendered into one transparent picture and drawn over the
// viewport without it, under the surface (a child of the viewport, drawn over it): the plain way,
// pixel for pixel what the area must show.
QImage wholeViewportOverlay(
    PaintableScrollArea &area, QGraphicsScene &scene, const QImage &under, double scale)
{
    QWidget *port = area.viewport();
    QImage overlay(port->size(), QImage::Format_ARGB32_Premultiplied);
    overlay.fill(qRgba(0, 0, 0, 0));
    const QPoint origin = area.widget()->pos();
    const QRectF sceneRect = scene.sceneRect();
    const QRectF view(0, 0, port->width() / scale, port->height() / scale);
    const int dx = int((view.width() - sceneRect.width() * scale) / 2);
    const int dy = int((view.height() - sceneRect.height() * scale) / 2);
    const QRectF rect(QPointF(sceneRect.x() * scale - dx, sceneRect.y() * scale - dy),
        QPointF(view.right(), view.bottom()));
    {
        QPainter painter(&overlay);
        QTransform transform;
        transform.translate(origin.x(), origin.y());
        transform.scale(scale, scale);
        painter.setTransform(transform);
        painter.setClipRect(
            QRectF(-dx, -dy, view.width() + dx, view.height() + dy), Qt::ReplaceClip);
        scene.render(&painter, rect, rect, Qt::KeepAspectRatio);
    }
    const QImage base = under.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage expected = base;
    QPainter painter(&expected);
    painter.drawImage(0, 0, overlay);
    const QRect surface = area.widget()->geometry();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(surface.topLeft(), base, surface);
    return expected;
}

TEST_F(ScrollAreaTest, TheOverlayShowsAsTheWholeViewportRenderedAtOnce)
{
    // Items with pens of several widths on both sides of the document, cosmetic ones (one of
    // them antialiased), one far outside the view and one above all of them that draws past its
    // bounding rectangle, at scales that land them between pixels.
    QGraphicsScene scene;
    scene.setSceneRect(0, 0, 40, 30);
    QPen wide(QColor(0, 0, 255, 180), 3.5);
    scene.addEllipse(QRectF(-17.3, -9.6, 23.1, 11.7), wide, QBrush(QColor(255, 0, 0, 120)));
    QPainterPath path;
    path.moveTo(35.2, 27.4);
    path.cubicTo(60.1, 3.3, 70.7, 44.9, 85.25, 31.6);
    QPen cosmetic(QColor(0, 160, 0), 0);
    cosmetic.setCosmetic(true);
    scene.addPath(path, cosmetic);
    // Below every other item, an antialiased cosmetic line whose bounding rectangle has no
    // height: it spreads half a pixel to either side of it.
    auto *line = new SmoothLine(QLineF(-30, 50, 60, 50));
    line->setPen(cosmetic);
    scene.addItem(line);
    scene.addRect(QRectF(900, 900, 5, 5), Qt::NoPen, QBrush(Qt::black));
    scene.addItem(new DeviceMarker(QPointF(4.6, -13.7)));
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    for (const int percent : {100, 150, 75, 233}) {
        canvas->setScale(percent);
        area.setScale(percent);
        area.setScene(nullptr);
        QCoreApplication::processEvents();
        const QImage under = area.viewport()->grab().toImage();
        area.setScene(&scene);
        QCoreApplication::processEvents();
        const QImage shown = area.viewport()->grab().toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
        const QImage expected = wholeViewportOverlay(area, scene, under, percent / 100.0);
        ASSERT_EQ(shown.size(), expected.size());
        ASSERT_NE(shown, under) << percent;
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                differing += shown.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0) << percent << "%";
    }
    area.setScene(nullptr);
}

TEST(DefaultCursor, GivesOneCursorAtEveryScaleAndAnnouncesChanges)
{
    QPixmap picture(9, 7);
    picture.fill(Qt::black);
    DefaultCursor arrow(nullptr);
    DefaultCursor cross(Qt::CrossCursor);
    DefaultCursor pictured(picture);
    struct Case
    {
        DefaultCursor *builder;
        Qt::CursorShape shape;
    };
    for (const Case &c : {Case{&arrow, Qt::ArrowCursor}, Case{&cross, Qt::CrossCursor},
             Case{&pictured, Qt::BitmapCursor}}) {
        for (double scale : {0.01, 0.5, 1.0, 8.0})
            EXPECT_EQ(c.builder->makeCursor(scale).shape(), c.shape) << scale;
    }
    EXPECT_EQ(pictured.makeCursor(3.0).hotSpot(), QPoint(4, 3));

    QSignalSpy updated(&cross, &CursorBuilder::updated);
    cross.setShape(Qt::SizeAllCursor);
    EXPECT_EQ(cross.makeCursor(1.0).shape(), Qt::SizeAllCursor);
    cross.setPixmap(picture);
    EXPECT_EQ(cross.makeCursor(0.25).shape(), Qt::BitmapCursor);
    EXPECT_EQ(cross.makeCursor(0.25).pixmap().size(), QSize(9, 7));
    EXPECT_EQ(updated.count(), 2);
}

} // namespace
