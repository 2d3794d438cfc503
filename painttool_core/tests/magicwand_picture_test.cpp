// A magic wand selection on the editor's own canvas: a click into the red rectangle of a picture
// of three flat regions, shown at 100 % with the marching ants around exactly that region (kept
// as magic_wand.png when OVALDRA_SCREENSHOT_DIR is set).

#include "layerstestsupport.h"
#include "rastertoolrig.h"
#include "skintestsupport.h"

#include "canvas/innerpaintcanvas.h"
#include "selection/magicwand.h"
#include "canvas/paintcanvas.h"
#include "base/paintmouseevent.h"
#include "painttool.h"
#include "canvas/scrollcanvas.h"
#include "selection/selectiontool.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Drives one wand click through the whole editor and checks the result twice: first as geometry,
// from the selection tool's path, then as pixels, from a grab of the shown window. The drawn
// picture contains neither pure black nor pure white, so a pixel of either colour near a region's
// edge counts as outline.
bool blackOrWhite(QRgb pixel)
{
    return pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255);
}

TEST(MagicWandPictureTest, TheClickedRegionIsOutlinedByMarchingAntsAtFullSize)
{
    LTStyleConfig greySkin;
    ScopedSkinValues skin;
    ASSERT_TRUE(readSkin(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR), greySkin));
    ASSERT_TRUE(lendRequiredKeys(
        QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/../skin-required-keys.txt"), greySkin, skin));
    for (const char *key :
        {"magic_wand_icon", "magic_wand_replace", "magic_wand_union", "magic_wand_subtract"})
        ASSERT_FALSE(greySkin.value<QPixmap>(QLatin1String(key)).isNull()) << key;

    QUndoStack history;
    UndoStack::instance()->setStack(nullptr);
    auto facade = std::make_unique<PaintTool>(nullptr);
    facade->setUndoStack(&history);
    const QColor background(240, 240, 240), red(200, 30, 40), blue(20, 60, 200);
    QImage picture = filledImage(QSize(320, 240), background);
    {
        QPainter painter(&picture);
        painter.fillRect(QRect(40, 50, 120, 90), red);
        // The default pen is black, and a black rim round the disc would be counted as outline.
        painter.setPen(Qt::NoPen);
        painter.setBrush(blue);
        painter.drawEllipse(QPoint(230, 130), 60, 60);
    }
    facade->layerManager()->slotSetImageList(0, LayerList({picture}));
    facade->editImage(0);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    PaintCanvas *view = facade->viewport();
    ASSERT_NE(view, nullptr);
    layout->addWidget(view);
    window.resize(520, 420);
    // At this scale one picture pixel covers one canvas pixel, so picture coordinates can be added
    // to the canvas origin below.
    view->scrollArea()->setScale(100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    auto *wand = qobject_cast<MagicWand *>(facade->toolsMap().value(MagicWand::UUID));
    ASSERT_NE(wand, nullptr);
    wand->activate();
    // No press is sent: the release alone makes the selection.
    PaintMouseEvent release = RasterToolRig::event(QEvent::MouseButtonRelease, QPointF(100, 90));
    wand->mouseReleaseEvent(release);
    auto *selection = qobject_cast<SelectionTool *>(facade->toolsMap().value(SelectionTool::UUID));
    ASSERT_EQ(selection->currentSelection().boundingRect(false), QRectF(40, 50, 120, 90));
    QTest::qWait(50);
    QCoreApplication::processEvents();

    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // An unset variable reads as empty, so nothing is written by default.
    const QByteArray folder = qgetenv("OVALDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        shown.save(QString::fromLocal8Bit(folder) + QStringLiteral("/magic_wand.png"));
    }

    // Along each side of the red rectangle the outline shows; inside and far outside the
    // picture does.
    const QPoint origin = view->canvas()->mapTo(&window, QPoint(0, 0));
    // Counts outline pixels among five in a row across an edge, as a dash may fall on either side
    // of it: for the left side at x = 40 these are x = 38 to 42.
    const auto outlineNear = [&](int x0, int y0, bool vertical) {
        int count = 0;
        for (int d = -2; d <= 2; ++d) {
            const QPoint p = vertical ? QPoint(x0 + d, y0) : QPoint(x0, y0 + d);
            count += blackOrWhite(shown.pixel(origin + p)) ? 1 : 0;
        }
        return count;
    };
    EXPECT_GE(outlineNear(40, 95, true), 1);
    EXPECT_GE(outlineNear(160, 95, true), 1);
    EXPECT_GE(outlineNear(100, 50, false), 1);
    EXPECT_GE(outlineNear(100, 140, false), 1);
    // Exact equality, so a tint laid over the selected area would fail here too.
    EXPECT_EQ(shown.pixel(origin + QPoint(100, 95)), red.rgb());
    EXPECT_EQ(shown.pixel(origin + QPoint(230, 130)), blue.rgb());
    EXPECT_EQ(shown.pixel(origin + QPoint(10, 10)), background.rgb());
    // No ants round the disc, which was not clicked.
    EXPECT_EQ(outlineNear(170, 130, true), 0);

    // Adding the view to the layout made the window its parent, which would delete it; it is
    // detached before the facade goes.
    layout->removeWidget(view);
    view->setParent(nullptr);
    facade.reset();
    // The shared instance outlives this test, but history is a local.
    UndoStack::instance()->setStack(nullptr);
}

} // namespace
