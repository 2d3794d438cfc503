// The navigation tool in the editor with its real layer manager and primary view, the view
// showing 800 x 600 canvas pixels: new documents fitted to the view, the rectangle zoom through
// the drawing surface, the navigator panel following the view and scrolling it, two documents
// keeping their own zoom and scroll position across switches, and (with OVALDRA_SCREENSHOT_DIR
// set) a picture of the navigator panel.

#include "canvastestsupport.h"
#include "skintestsupport.h"

#include "canvas/innerpaintcanvas.h"
#include "ltui_styleconfig.h"
#include "ltui_styleparser.h"
#include "options/navigatorwidget.h"
#include "canvas/paintablescrollarea.h"
#include "canvas/paintcanvas.h"
#include "painttool.h"
#include "canvas/scale.h"
#include "canvas/scrollcanvas.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class NavigationOnViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString previous = QDir::currentPath();
        QDir::setCurrent(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR));
        LTStyleParser parser;
        const bool loaded = parser.load(QStringLiteral("styles.xml"), greySkin, false);
        QDir::setCurrent(previous);
        ASSERT_TRUE(loaded);
        QFile requiredKeys(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/../skin-required-keys.txt"));
        ASSERT_TRUE(requiredKeys.open(QIODevice::ReadOnly | QIODevice::Text));
        while (!requiredKeys.atEnd()) {
            const QString line = QString::fromUtf8(requiredKeys.readLine()).trimmed();
            const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (line.startsWith(QLatin1Char('#')) || parts.size() != 2)
                continue;
            if (greySkin.containsValue(parts.at(1)))
                skin.set(parts.at(1), greySkin.value<QVariant>(parts.at(1)));
        }

        facade = new PaintTool(nullptr);
        scale = facade->scaleTool();
        ASSERT_NE(scale, nullptr);
        view = facade->viewport();
        view->resize(900, 700);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(view->canvas(), &focus);
        ASSERT_EQ(facade->viewportGeometrySubsystem().currentCanvas(), view->scrollArea());

        // A document larger than the view at 100 per cent, and the view sized until it shows
        // 800 x 600 canvas pixels with its scroll bars.
        facade->createNewDocument(QSize(4000, 3000));
        scale->setScale(100);
        for (int attempt = 0; attempt < 5 && shown().size() != QSize(800, 600); ++attempt) {
            view->resize(view->size() + QSize(800, 600) - shown().size());
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(shown().size(), QSize(800, 600));
        ASSERT_EQ(scale->visibleArea().size(), QSize(800, 600));
    }

    void TearDown() override { delete facade; }

    QRect shown() const { return view->scrollArea()->visibleViewportArea(); }
    QAction *action(int index) const { return scale->toolActions().at(index).second; }
    void scrollTo(const QPoint &topLeft)
    {
        PaintableScrollArea *area = view->scrollArea()->paintableScrollArea();
        area->horizontalScrollBar()->setValue(topLeft.x());
        area->verticalScrollBar()->setValue(topLeft.y());
        QCoreApplication::processEvents();
    }
    // A press, one move and a release on the drawing surface, in its own (canvas) pixels.
    void dragOnSurface(const QPointF &from, const QPointF &to)
    {
        InnerPaintCanvas *surface = view->canvas();
        sendMouse(surface, QEvent::MouseButtonPress, from);
        sendMouse(surface, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        sendMouse(surface, QEvent::MouseButtonRelease, to);
    }

    LTStyleConfig greySkin;
    ScopedSkinValues skin;
    PaintTool *facade = nullptr;
    Scale *scale = nullptr;
    PaintCanvas *view = nullptr;
};

// A 640 x 480 landscape: sky above, a field below, a sun at the upper right.
QImage landscape()
{
    QImage image(640, 480, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(60, 120, 200));
    sky.setColorAt(1, QColor(190, 220, 250));
    painter.fillRect(0, 0, 640, 300, sky);
    painter.fillRect(0, 300, 640, 180, QColor(80, 150, 60));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 210, 60));
    painter.drawEllipse(QPointF(520, 90), 45, 45);
    return image;
}

} // namespace

TEST_F(NavigationOnViews, NewDocumentsAreFittedToTheView)
{
    struct Case
    {
        QSize document;
        int expected;
    };
    const Case cases[] = {{QSize(4000, 3000), 20}, {QSize(1600, 600), 50},
        {QSize(100, 100), 100}, {QSize(40000, 300), 12}};
    for (const Case &c : cases) {
        scale->setScale(100);
        facade->createNewDocument(c.document);
        EXPECT_EQ(scale->zoom(), c.expected) << c.document.width();
        EXPECT_EQ(view->scrollArea()->scale(), c.expected) << c.document.width();
        EXPECT_EQ(scale->imageSize(), c.document);
    }
    // Fitting a document shown whole at 400 per cent gives 100.
    facade->createNewDocument(QSize(100, 100));
    scale->setScale(400);
    ASSERT_EQ(view->scrollArea()->scale(), 400);
    scale->fitToVisible();
    EXPECT_EQ(view->scrollArea()->scale(), 100);
    // So does the image form.
    scale->setScale(300);
    facade->createNewDocument(landscape());
    EXPECT_EQ(view->scrollArea()->scale(), 100);
    EXPECT_EQ(scale->imageSize(), QSize(640, 480));
}

TEST_F(NavigationOnViews, ARectangleZoomOfHundredByFiftyImagePixelsFillsTheView)
{
    facade->createNewDocument(QSize(1000, 1000));
    action(1)->trigger();
    ASSERT_EQ(facade->currentToolUuid(), Scale::UUID);
    struct Case
    {
        int from;
        int expected;
    };
    for (const Case &c : {Case {100, 1200}, Case {200, 1600}}) {
        scale->setScale(c.from);
        scrollTo(QPoint(0, 0));
        ASSERT_EQ(shown().size(), QSize(800, 600)) << c.from;
        const double f = c.from / 100.0;
        // Image pixels 10, 10 to 109, 59, both included (at the centres of those pixels).
        dragOnSurface(QPointF(10.5, 10.5) * f, QPointF(109.5, 59.5) * f);
        EXPECT_EQ(scale->zoom(), c.expected) << c.from;
        EXPECT_EQ(view->scrollArea()->scale(), c.expected) << c.from;
        EXPECT_FALSE(scale->isCapturedArea());
    }
    // The view is centred on the rectangle's centre (60, 35 image pixels) as far as it can be.
    const QPoint centre = shown().center();
    EXPECT_NEAR(centre.x(), 60 * 16, 2);
    EXPECT_NEAR(centre.y(), 35 * 16, 2);
}

TEST_F(NavigationOnViews, TheNavigatorFollowsTheViewAndItsFrameScrollsIt)
{
    const auto widgets = scale->toolWidgets(1);
    ASSERT_EQ(widgets.size(), 1);
    std::unique_ptr<QWidget> panel(widgets.at(0).second);
    panel->show();
    NavigatorWidget *thumbnail = panel->findChild<NavigatorWidget *>();
    ASSERT_NE(thumbnail, nullptr);

    facade->createNewDocument(landscape());
    // 640 x 480 in a 70-pixel thumbnail: ratio 70 / 640.
    const double ratio = 70.0 / 640.0;
    EXPECT_DOUBLE_EQ(scale->scaleOption()->ratioForPreview(), ratio);
    EXPECT_EQ(thumbnail->size(), QSize(70, 53));
    EXPECT_EQ(thumbnail->image().size(), QSize(640, 480));
    scale->setScale(200);
    // The frame follows the zoom at once: 800 x 600 canvas pixels at 200 per cent.
    EXPECT_NEAR(thumbnail->navigationRect().width(), 800 * ratio / 2, 1e-9);
    EXPECT_NEAR(thumbnail->navigationRect().height(), 600 * ratio / 2, 1e-9);
    scrollTo(QPoint(100, 100));
    ASSERT_EQ(shown().topLeft(), QPoint(100, 100));
    // The frame is the view in thumbnail pixels: canvas pixels times ratio / 2.
    const QRectF frame = thumbnail->navigationRect();
    EXPECT_NEAR(frame.x(), 100 * ratio / 2, 1e-9);
    EXPECT_NEAR(frame.y(), 100 * ratio / 2, 1e-9);
    EXPECT_NEAR(frame.width(), 800 * ratio / 2, 1e-9);
    EXPECT_NEAR(frame.height(), 600 * ratio / 2, 1e-9);

    // Dragging the frame by 10, 5 thumbnail pixels scrolls by that many over ratio, at 200.
    const QPointF grab = frame.center();
    sendMouse(thumbnail, QEvent::MouseButtonPress, grab);
    sendMouse(thumbnail, QEvent::MouseMove, grab + QPointF(10, 5), Qt::NoButton, Qt::LeftButton);
    sendMouse(thumbnail, QEvent::MouseButtonRelease, grab + QPointF(10, 5));
    const QPointF moved = thumbnail->navigationRect().topLeft();
    // The canvas scrolls by whole pixels and the frame then follows what it really shows.
    EXPECT_NEAR(moved.x(), frame.x() + 10, 0.1);
    EXPECT_NEAR(moved.y(), frame.y() + 5, 0.1);
    EXPECT_NEAR(shown().x(), moved.x() / ratio * 2, 1);
    EXPECT_NEAR(shown().y(), moved.y() / ratio * 2, 1);
    EXPECT_EQ(scale->zoom(), 200);

    // A panel made now shows the document and the frame at once.
    const auto later = scale->toolWidgets(1);
    ASSERT_EQ(later.size(), 1);
    std::unique_ptr<QWidget> laterPanel(later.at(0).second);
    NavigatorWidget *laterThumbnail = laterPanel->findChild<NavigatorWidget *>();
    ASSERT_NE(laterThumbnail, nullptr);
    EXPECT_EQ(laterThumbnail->size(), QSize(70, 53));
    EXPECT_EQ(laterThumbnail->image().size(), QSize(640, 480));
    EXPECT_EQ(laterThumbnail->navigationRect(), thumbnail->navigationRect());
    EXPECT_TRUE(laterThumbnail->isVisibleNavigationRect());
}

TEST_F(NavigationOnViews, TwoDocumentsKeepTheirOwnZoomAndScrollAcrossASwitch)
{
    facade->createNewDocument(landscape());
    const int first = facade->currentDocumentId();
    scale->setScale(200);
    scrollTo(QPoint(300, 200));
    ASSERT_EQ(shown().topLeft(), QPoint(300, 200));

    facade->createNewDocument(QSize(2000, 1600));
    const int second = facade->currentDocumentId();
    ASSERT_NE(first, second);
    EXPECT_EQ(scale->zoom(), 37);
    scale->setScale(50);
    scrollTo(QPoint(120, 80));
    ASSERT_EQ(shown().topLeft(), QPoint(120, 80));

    struct Step
    {
        int document;
        QSize size;
        int zoom;
        QPoint topLeft;
    };
    const Step steps[] = {{first, QSize(640, 480), 200, QPoint(300, 200)},
        {second, QSize(2000, 1600), 50, QPoint(120, 80)},
        {first, QSize(640, 480), 200, QPoint(300, 200)}};
    for (const Step &step : steps) {
        facade->editImage(step.document);
        QCoreApplication::processEvents();
        EXPECT_EQ(facade->currentDocumentId(), step.document);
        EXPECT_EQ(scale->imageSize(), step.size) << step.document;
        EXPECT_EQ(scale->zoom(), step.zoom) << step.document;
        EXPECT_EQ(view->scrollArea()->scale(), step.zoom) << step.document;
        EXPECT_NEAR(shown().x(), step.topLeft.x(), 1) << step.document;
        EXPECT_NEAR(shown().y(), step.topLeft.y(), 1) << step.document;
    }
}

TEST_F(NavigationOnViews, PictureOfTheNavigatorPanel)
{
    const auto widgets = scale->toolWidgets(1);
    ASSERT_EQ(widgets.size(), 1);
    std::unique_ptr<QWidget> panel(widgets.at(0).second);
    facade->createNewDocument(landscape());
    scale->setScale(200);
    scrollTo(QPoint(240, 180));
    panel->resize(288, 110);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    QCoreApplication::processEvents();
    NavigatorWidget *thumbnail = panel->findChild<NavigatorWidget *>();
    ASSERT_NE(thumbnail, nullptr);
    const QRectF frame = thumbnail->navigationRect();
    ASSERT_GT(frame.width(), 10);
    ASSERT_LT(frame.width(), 70);

    const QImage picture = panel->grab().toImage();
    ASSERT_EQ(picture.size(), QSize(288, 110));
    // The thumbnail shows the landscape (sky blue at its top left, field green at its bottom) and
    // the frame's outline.
    const QImage shownThumbnail = thumbnail->grab().toImage();
    const QColor sky(shownThumbnail.pixel(3, 3));
    const QColor field(shownThumbnail.pixel(3, 50));
    EXPECT_GT(sky.blue(), sky.red() + 60);
    EXPECT_GT(field.green(), field.red() + 40);
    const QColor outside(shownThumbnail.pixel(int(frame.x()) - 1, int(frame.center().y())));
    EXPECT_LT(outside.lightness(), QColor(shownThumbnail.pixel(3, int(frame.center().y()))).lightness());

    const QString folder = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("navigator.png"))));
    }
}
