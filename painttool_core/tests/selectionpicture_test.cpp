// A lasso selection on a real paint canvas: drawn with the lasso selector through the facade
// double, carried by the top visualisation down the on-top chain to the canvas overlay and shown
// as marching ants at 200 %, with the selector's four mode buttons beside the canvas in the grey
// skin (kept as selection_outline.png when OVALDRA_SCREENSHOT_DIR is set).

#include "facadedouble.h"
#include "rastertoolrig.h"
#include "skintestsupport.h"

#include "canvas/canvasvisualisationlayer.h"
#include "canvas/innerpaintcanvas.h"
#include "ltui_styleconfig.h"
#include "canvas/paintcanvas.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "canvas/scrollcanvas.h"
#include "selection/selectiontoolsettings.h"
#include "selection/selectorkinds.h"
#include "selection/selectorvisualization.h"
#include "document/undostack.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <QtMath>

#include <gtest/gtest.h>

namespace {

// The grey skin read into a store of its own, every required key lent to the program's store.
class SelectionPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(readSkin(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR), greySkin));
        ASSERT_TRUE(lendRequiredKeys(
            QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/../skin-required-keys.txt"), greySkin, skin));
        UndoStack::instance()->setStack(nullptr);
        UndoStack::instance()->setStack(&stack);
    }
    void TearDown() override { UndoStack::instance()->setStack(nullptr); }

    LTStyleConfig greySkin;
    ScopedSkinValues skin;
    QUndoStack stack;
};

bool blackOrWhite(QRgb pixel)
{
    return pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255);
}

TEST_F(SelectionPictureTest, ALassoOutlineOnTheCanvasAtDoubleZoomWithTheModeButtons)
{
    for (const char *key : {"lasso_selection_icon", "selection_replace", "selection_union",
             "selection_subtract", "selection_intersect"})
        ASSERT_FALSE(greySkin.value<QPixmap>(QLatin1String(key)).isNull()) << key;

    // The lasso: 48 points round (200, 150) with radius 100, dragged through the selector.
    FacadeDouble facade;
    SelectionToolSettings settings(nullptr);
    auto *lasso = new FreeSelector(&facade, &settings);
    lasso->setup(&facade);
    lasso->activationAction()->trigger();
    AbstractEventListener *endPoint = facade.eventSubsystem->chain()->eventEndPoint();
    ASSERT_EQ(endPoint, static_cast<AbstractEventListener *>(lasso));
    const auto around = [](int i) {
        const double angle = 2 * M_PI * i / 48;
        return QPointF(qRound(200 + 100 * std::cos(angle)), qRound(150 + 100 * std::sin(angle)));
    };
    PaintMouseEvent press = RasterToolRig::event(QEvent::MouseButtonPress, around(0));
    endPoint->mousePressEvent(press);
    for (int i = 1; i < 48; ++i) {
        PaintMouseEvent move = RasterToolRig::event(QEvent::MouseMove, around(i));
        endPoint->mouseMovedEvent(move);
    }
    PaintMouseEvent release = RasterToolRig::event(QEvent::MouseButtonRelease, around(47));
    endPoint->mouseReleaseEvent(release);
    ASSERT_TRUE(lasso->selection().isValid());

    // The canvas at 200 % with a 640 x 480 document, and the mode buttons beside it.
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *view = new PaintCanvas();
    layout->addWidget(view, 1);
    auto *buttons = new QVBoxLayout();
    const auto widgets = lasso->toolWidgets(0);
    ASSERT_EQ(widgets.size(), 4);
    for (const auto &entry : widgets)
        buttons->addWidget(entry.second);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    window.resize(900, 700);
    view->addDocument(1, QStringLiteral("Selection"));
    InnerPaintCanvas *surface = view->canvas();
    surface->resize(QSize(640, 480));
    QImage content(640, 480, QImage::Format_ARGB32_Premultiplied);
    content.fill(qRgb(230, 225, 210));
    QPainter painter(&content);
    painter.fillRect(QRect(120, 90, 260, 60), QColor(40, 90, 160));
    painter.end();
    surface->chain(content, content.rect());
    view->scrollArea()->setScale(200);

    // The outline travels down the on-top chain to the canvas overlay.
    SelectorTopVisualization top;
    VectorPaintChain onTop;
    onTop.addTarget(surface->visualisation());
    onTop.addVectorTarget(surface->visualisation());
    onTop.addTarget(&top);
    onTop.addVectorTarget(&top);
    surface->visualisationLayer()->setSceneRect(QRectF(0, 0, 640, 480));
    top.setSceneRect(QRect(0, 0, 640, 480));
    top.setSelection(lasso->selection());
    onTop.updateChain();

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QByteArray folder = qgetenv("OVALDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        shown.save(QString::fromLocal8Bit(folder) + QStringLiteral("/selection_outline.png"));
    }

    // The leftmost lasso point (100, 150) is the canvas pixel (200, 300): near it on that row the
    // outline is black or white, one pixel wide; inside and outside the document shows.
    const QPoint origin = surface->mapTo(&window, QPoint(0, 0));
    int outlinePixels = 0;
    for (int x = 196; x <= 204; ++x)
        outlinePixels += blackOrWhite(shown.pixel(origin + QPoint(x, 300))) ? 1 : 0;
    EXPECT_GE(outlinePixels, 1);
    EXPECT_LE(outlinePixels, 2);
    EXPECT_EQ(shown.pixel(origin + QPoint(400, 400)), qRgb(230, 225, 210));
    EXPECT_EQ(shown.pixel(origin + QPoint(150, 300)), qRgb(230, 225, 210));
    for (const auto &entry : widgets)
        EXPECT_TRUE(entry.second->isVisible());
}

} // namespace
