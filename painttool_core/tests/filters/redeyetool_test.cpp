// The red-eye removal tool on the editor facade with its real layer manager and a real document:
// the framed preview of the pupil under the pointer, previews that leave no trace, the commit as
// one undo step "Red Eye Tool", the neighbour search, a release over skin, the settings, the
// panels, and a picture of the preview at 200 % (kept as red_eye_preview.png when
// OVALDRA_SCREENSHOT_DIR is set).

#include "adjustmenttoolstestsupport.h"
#include "rastertoolrig.h"
#include "redeyepictures.h"
#include "skintestsupport.h"

#include "canvas/canvasvisualisationlayer.h"
#include "options/comboboxoption.h"
#include "document/document.h"
#include "filters/redeyetool.h"
#include "canvas/innerpaintcanvas.h"
#include "document/layeradapter.h"
#include "document/layerlist.h"
#include "document/layermgr.h"
#include "canvas/paintcanvas.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "canvas/scrollcanvas.h"
#include "document/undostack.h"
#include "options/valueoptions.h"

#include <QDir>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

using namespace AdjustmentToolsSupport;
using namespace RedEyePictures;

const QColor Green(Qt::green);

class RedEyeToolTest : public ::testing::Test
{
protected:
    RedEyeToolTest()
        : facade(nullptr, {editorRow(1), editorRow(2), editorRow(5)})
    {
        facade.setUndoStack(&stack);
        manager = facade.layerManager();
        tool = facade.createTool<RedEyeTool>();
    }
    ~RedEyeToolTest() override { UndoStack::instance()->setStack(nullptr); }

    KHDocument *open(const QImage &picture)
    {
        manager->slotSetImageList(1, LayerList(QList<QImage> {picture}));
        manager->editImage(1);
        KHDocument *document = manager->document(1);
        document->layer(0).setChecked(true);
        stack.clear();
        tool->toolActions().first().second->trigger();
        display = overlay();
        return document;
    }

    QImage layer(KHDocument *document) const
    {
        return document->layer(0).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    // What the preview chain shows: the image of its bottom, the drawing surface.
    QImage overlay() const
    {
        const QList<PaintTarget *> targets = facade.visualisationChain()->targets();
        return targets.isEmpty() ? QImage()
                                 : targets.first()->input().convertToFormat(QImage::Format_ARGB32);
    }
    void move(const QPoint &point)
    {
        PaintMouseEvent event = RasterToolRig::event(QEvent::MouseMove, point);
        event.ignore();
        tool->mouseMovedEvent(event);
        EXPECT_TRUE(event.isAccepted());
    }
    void release(const QPoint &point)
    {
        PaintMouseEvent event = RasterToolRig::event(QEvent::MouseButtonRelease, point);
        event.ignore();
        tool->mouseReleaseEvent(event);
        EXPECT_TRUE(event.isAccepted());
    }

    QUndoStack stack;
    PaintTool facade;
    LayerMgr *manager = nullptr;
    RedEyeTool *tool = nullptr;
    // What the preview chain showed before the tool drew anything.
    QImage display;
};

// The pupil's box: the red disc of radius 9 and its one-pixel rim.
QRect pupilBox(const QPoint &centre)
{
    return QRect(centre - QPoint(10, 10), QSize(21, 21));
}

TEST_F(RedEyeToolTest, AMoveOverAPupilPreviewsOnePatchFramedJustOutside)
{
    open(face());
    EXPECT_TRUE(tool->isActive());
    EXPECT_TRUE(tool->toolActions().first().second->isChecked());
    move(QPoint(60, 40));
    ASSERT_EQ(tool->currentCorrections().size(), 1);
    const RedEyeTool::Correction correction = tool->currentCorrections().first();
    EXPECT_EQ(correction.first, pupilBox(QPoint(60, 40)));

    const QImage shown = overlay();
    ASSERT_EQ(shown.size(), face().size());
    const QRect box = correction.first;
    const QRect frame = box.adjusted(-1, -1, 1, 1);
    for (int x = frame.left(); x <= frame.right(); ++x) {
        EXPECT_EQ(shown.pixel(x, frame.top()), Green.rgb()) << x;
        EXPECT_EQ(shown.pixel(x, frame.bottom()), Green.rgb()) << x;
    }
    for (int y = frame.top(); y <= frame.bottom(); ++y) {
        EXPECT_EQ(shown.pixel(frame.left(), y), Green.rgb()) << y;
        EXPECT_EQ(shown.pixel(frame.right(), y), Green.rgb()) << y;
    }
    // Inside, the corrected patch; nothing outside the frame.
    EXPECT_EQ(shown.copy(box), correction.second.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(qRed(shown.pixel(60, 40)), int((20 + 20 * 0.193) / 1.026));
    EXPECT_EQ(
        shown.copy(QRect(0, 0, 200, frame.top())), display.copy(QRect(0, 0, 200, frame.top())));
    EXPECT_EQ(shown.copy(QRect(frame.right() + 1, 0, 200, 120)),
        display.copy(QRect(frame.right() + 1, 0, 200, 120)));
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(RedEyeToolTest, ASecondMoveLeavesNoTraceOfTheFirst)
{
    open(face());
    move(QPoint(60, 40));
    move(QPoint(140, 40));
    const QImage shown = overlay();
    EXPECT_EQ(shown.copy(QRect(0, 0, 100, 120)), display.copy(QRect(0, 0, 100, 120)));
    EXPECT_NE(shown.copy(pupilBox(QPoint(140, 40))), display.copy(pupilBox(QPoint(140, 40))));
    // Over skin: nothing of the tool at all.
    move(QPoint(100, 70));
    EXPECT_EQ(overlay(), display);
}

TEST_F(RedEyeToolTest, AReleaseCommitsOneUndoStepThatRestoresTheLayer)
{
    KHDocument *document = open(face());
    const QImage before = layer(document);
    move(QPoint(60, 40));
    release(QPoint(60, 40));
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), QStringLiteral("Red Eye Tool"));
    const QImage after = layer(document);
    const QRect box = pupilBox(QPoint(60, 40));
    EXPECT_NE(after.copy(box), before.copy(box));
    EXPECT_EQ(qRed(after.pixel(60, 40)), int((20 + 20 * 0.193) / 1.026));
    // Outside the box, and the other pupil, untouched.
    EXPECT_EQ(after.copy(QRect(100, 0, 100, 120)), before.copy(QRect(100, 0, 100, 120)));
    EXPECT_EQ(after.pixel(box.left() - 1, 40), before.pixel(box.left() - 1, 40));
    // The preview is gone; the display shows the corrected layer.
    EXPECT_EQ(overlay(), after);
    stack.undo();
    EXPECT_EQ(layer(document), before);
}

TEST_F(RedEyeToolTest, APixelNextToThePupilFindsItAndSkinFindsNothing)
{
    KHDocument *document = open(face());
    // (60, 31) is the pupil's top pixel; (60, 30) above it is skin.
    move(QPoint(60, 30));
    ASSERT_EQ(tool->currentCorrections().size(), 1);
    EXPECT_EQ(tool->currentCorrections().first().first, pupilBox(QPoint(60, 40)));

    const QImage before = layer(document);
    for (const QPoint &point : {QPoint(100, 70), QPoint(60, 27), QPoint(-3, 5), QPoint(500, 5)}) {
        release(point);
        ASSERT_EQ(tool->currentCorrections().size(), 1);
        EXPECT_TRUE(tool->currentCorrections().first().first.isEmpty()) << point.x();
        EXPECT_TRUE(tool->currentCorrections().first().second.isNull()) << point.x();
    }
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(stack.index(), 0);
    EXPECT_EQ(layer(document), before);
}

TEST_F(RedEyeToolTest, ABrightRimPixelIsCorrectedToFullRedNotDarkRed)
{
    QImage picture = face();
    // A highlight next to the pupil's left edge.
    picture.setPixel(50, 40, qRgb(255, 255, 255));
    KHDocument *document = open(picture);
    move(QPoint(60, 40));
    release(QPoint(60, 40));
    EXPECT_EQ(layer(document).pixel(50, 40), qRgb(255, 255, 255));
}

TEST_F(RedEyeToolTest, TheWholeImageSearchKeepsThePupilsAndNotTheBlouse)
{
    const QImage picture = face();
    RedEyeDetectorContext context(picture);
    tool->setupContext(context);
    const QList<RedEyeTool::Correction> all = tool->correctAll(context);
    ASSERT_EQ(all.size(), 2);
    // Columns first: the left pupil, then the right one. The scan passed the column left of
    // each pupil before reaching it, so that rim column belongs to neither.
    EXPECT_EQ(all[0].first, pupilBox(QPoint(60, 40)).adjusted(1, 0, 0, 0));
    EXPECT_EQ(all[1].first, pupilBox(QPoint(140, 40)).adjusted(1, 0, 0, 0));
}

TEST_F(RedEyeToolTest, SettingsModeAndPanels)
{
    EXPECT_EQ(tool->uuid(), QStringLiteral("375df5ee-1e0a-4a44-93d7-6fbe609a79d9"));
    EXPECT_EQ(RedEyeTool::UUID, tool->uuid());
    EXPECT_EQ(tool->toolName(), QStringLiteral("Red Eye Tool"));
    EXPECT_EQ(tool->currectMode(), 8);
    EXPECT_EQ(tool->modeControl()->count(), 1);
    EXPECT_EQ(tool->modeControl()->itemText(0), QStringLiteral("Manual"));
    EXPECT_EQ(tool->toolActions().size(), 1);
    EXPECT_EQ(tool->toolActions().first().first, 1u);
    EXPECT_TRUE(facade.toolsMap().contains(RedEyeTool::UUID));

    RedEyeDetectorContext context(QImage(1000, 800, QImage::Format_ARGB32));
    tool->setupContext(context);
    EXPECT_EQ(context.shapeMatch.minSize, 8);
    EXPECT_DOUBLE_EQ(context.shapeMatch.threshold, 0.8);
    EXPECT_EQ(context.colorMatch.offset(), 0);
    EXPECT_EQ(tool->minimumEyeSize(QSize(1000, 800)), 8);
    EXPECT_EQ(tool->minimumEyeSize(QSize(99, 4000)), 0);

    const struct
    {
        int sensitivity;
        int offset;
    } cases[] = {{100, 100}, {1, -98}, {50, 0}};
    for (const auto &c : cases) {
        tool->sensitivity().setValue(c.sensitivity, nullptr);
        EXPECT_EQ(tool->sensitivityControl()->value(), c.sensitivity);
        tool->setupContext(context);
        EXPECT_EQ(context.colorMatch.offset(), c.offset) << c.sensitivity;
    }

    const auto widgets = tool->toolWidgets(8 | 4);
    ASSERT_EQ(widgets.size(), 2);
    EXPECT_EQ(widgets[0].first, 8u);
    EXPECT_EQ(widgets[1].first, 4u);
    EXPECT_TRUE(tool->toolWidgets(1).isEmpty());
    EXPECT_EQ(tool->toolWidgets(4).size(), 1);
}

TEST_F(RedEyeToolTest, ASensitivityOfOneFindsNoPupilUnderThePointer)
{
    open(face());
    tool->sensitivity().setValue(1, nullptr);
    // Pure red (255, 20, 20): r = 130, needs 20 + 98: still red; the muddy pupil's edge (150, 50,
    // 50): r = 76 < 148: not red.
    move(QPoint(140, 31));
    EXPECT_TRUE(tool->currentCorrections().first().first.isEmpty());
    move(QPoint(60, 40));
    EXPECT_FALSE(tool->currentCorrections().first().first.isEmpty());
}

TEST_F(RedEyeToolTest, DeactivationLeavesTheOverlayEmpty)
{
    open(face());
    move(QPoint(60, 40));
    ASSERT_NE(overlay(), display);
    tool->deactivate();
    EXPECT_FALSE(tool->isActive());
    EXPECT_FALSE(tool->toolActions().first().second->isChecked());
    EXPECT_EQ(overlay(), display);
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(RedEyeToolTest, WithoutADocumentNothingHappens)
{
    tool->toolActions().first().second->trigger();
    move(QPoint(3, 3));
    release(QPoint(3, 3));
    EXPECT_EQ(stack.count(), 0);
}

// On an overlay whose top returns what it holds (a canvas overlay layer), handing it its own
// image back would leave every preview in place: the tool takes its previews off.
TEST(RedEyeToolOverlay, PreviewsOnAnOverlayThatKeepsItsContentLeaveNoTrace)
{
    const auto blank = [](const QImage &image) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) != 0)
                    return false;
            }
        }
        return true;
    };
    RedEyeTool tool;
    LayerStandIn layer;
    layer.pixels = face();
    PaintChain main;
    main.addTarget(&layer);
    CanvasVisualisationLayer surface;
    surface.resize(layer.pixels.size());
    PaintChain preview;
    preview.addTarget(&surface);
    tool.setCanvas(&main);
    tool.setVisualisationCanvas(&preview);

    PaintMouseEvent first = RasterToolRig::event(QEvent::MouseMove, QPointF(60, 40));
    tool.mouseMovedEvent(first);
    EXPECT_FALSE(blank(surface.input().copy(pupilBox(QPoint(60, 40)))));
    PaintMouseEvent second = RasterToolRig::event(QEvent::MouseMove, QPointF(140, 40));
    tool.mouseMovedEvent(second);
    EXPECT_TRUE(blank(surface.input().copy(QRect(0, 0, 100, 120))));
    EXPECT_FALSE(blank(surface.input().copy(pupilBox(QPoint(140, 40)))));
    tool.clearVisualization();
    EXPECT_TRUE(blank(surface.input()));
    tool.setVisualisationCanvas(nullptr);
    tool.setCanvas(nullptr);
}

// The face at 200 % on a paint canvas with the framed preview of the left pupil on its overlay.
TEST(RedEyeToolPicture, TheFramedPreviewOverAFaceAtDoubleZoom)
{
    LTStyleConfig greySkin;
    ScopedSkinValues skinValues;
    ASSERT_TRUE(readSkin(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR), greySkin));
    ASSERT_TRUE(
        lendRequiredKeys(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/../skin-required-keys.txt"),
            greySkin, skinValues));
    ASSERT_FALSE(greySkin.value<QPixmap>(QStringLiteral("red_eye_removal")).isNull());

    RedEyeTool tool;
    EXPECT_FALSE(tool.toolIcon().isNull());
    EXPECT_FALSE(RedEyeCursor().makeCursor(1.0).pixmap().isNull());

    PaintCanvas view;
    view.addDocument(1, QStringLiteral("Face"));
    InnerPaintCanvas *surface = view.canvas();
    const QImage picture = face().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    surface->resize(picture.size());
    surface->chain(picture, picture.rect());
    view.scrollArea()->setScale(200);
    view.resize(480, 320);

    // The tool works on a chain over a copy of the face and previews onto the canvas overlay.
    LayerStandIn layer;
    layer.pixels = picture;
    PaintChain main;
    main.addTarget(&layer);
    PaintChain preview;
    preview.addTarget(surface->visualisation());
    tool.setCanvas(&main);
    tool.setVisualisationCanvas(&preview);
    PaintMouseEvent event = RasterToolRig::event(QEvent::MouseMove, QPointF(60, 40));
    tool.mouseMovedEvent(event);
    ASSERT_EQ(tool.currentCorrections().size(), 1);

    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QByteArray folder = qgetenv("OVALDRA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        shown.save(QString::fromLocal8Bit(folder) + QStringLiteral("/red_eye_preview.png"));
    }
    // The frame's left edge, document column 49, shows green at 200 %.
    const QPoint origin = surface->mapTo(&view, QPoint(0, 0));
    int green = 0;
    for (int x = 94; x <= 102; ++x)
        green += shown.pixel(origin + QPoint(x, 80)) == qRgb(0, 255, 0);
    EXPECT_GE(green, 1);
    tool.setVisualisationCanvas(nullptr);
    tool.setCanvas(nullptr);
}

} // namespace
