// The crop tool on the raster tool rig over a real layer manager whose undo steps go to a stack
// of the test's own: drawing, moving and resizing the frame inside the canvas, the grab bands and
// the hover cursors, the ways to apply (one undo step each) and to cancel, the options that follow
// and move the frame, and the tool's names and place words.

#include "vector/cropitem.h"
#include "transform/croptool.h"
#include "layerstestsupport.h"
#include "rastertoolrig.h"
#include "skintestsupport.h"
#include "base/transformcursorbuilder.h"

#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A 200 x 100 canvas on the rig and a current document of the same size with two layers.
class Crop : public LayersFixture
{
public:
    void SetUp() override
    {
        LayersFixture::SetUp();
        document = makeDocument(1, QSize(200, 100), 2);
        paint(document, 0, QRect(30, 20, 10, 10), Qt::red);
        paint(document, 1, QRect(150, 70, 10, 10), Qt::blue);
        rig = std::make_unique<RasterToolRig>(QSize(200, 100));
        rig->facade.setLayerManager(manager, manager);
        tool = rig->createTool<CropTool>();
        rig->activate(tool);
    }
    void TearDown() override
    {
        rig.reset();
        LayersFixture::TearDown();
    }

    // Presses, drags through every point given and releases at the last.
    void stroke(const QList<QPoint> &points)
    {
        rig->press(points.first());
        for (int i = 1; i < points.size(); ++i)
            rig->drag(points.at(i));
        rig->release(points.last());
    }

    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, code, modifiers);
        tool->keyPressEvent(event);
    }

    bool doubleClick(const QPoint &point, Qt::MouseButton button)
    {
        PaintMouseEvent event = RasterToolRig::event(QEvent::MouseButtonDblClick, point, button);
        event.ignore();
        tool->mouseDoubleClickEvent(event);
        return event.isAccepted();
    }

    KHDocument *document = nullptr;
    std::unique_ptr<RasterToolRig> rig;
    CropTool *tool = nullptr;
};

} // namespace

TEST_F(Crop, AClickWithoutDragLeavesATenByTenFrameInsideTheCanvas)
{
    struct Case
    {
        QPoint click;
        QRect frame;
    };
    const QList<Case> cases {
        {QPoint(50, 40), QRect(50, 40, 10, 10)},
        // Near the right and the bottom edge the frame is moved back, flush with that edge.
        {QPoint(195, 40), QRect(190, 40, 10, 10)},
        {QPoint(50, 96), QRect(50, 90, 10, 10)},
        {QPoint(199, 99), QRect(190, 90, 10, 10)},
    };
    for (const Case &c : cases) {
        tool->cancel();
        stroke({c.click});
        EXPECT_EQ(tool->cropRect(), c.frame) << c.click.x() << "," << c.click.y();
        EXPECT_EQ(tool->sizeOption()->value(), c.frame.size());
        EXPECT_EQ(tool->positionOption()->value(), QSize(c.frame.left(), c.frame.top()));
    }
}

TEST_F(Crop, FramesDraggedOutMovedAndResizedStayInsideTheCanvas)
{
    // A new frame dragged up and to the left is normalised.
    stroke({QPoint(80, 60), QPoint(50, 30), QPoint(20, 10)});
    EXPECT_EQ(tool->cropRect(), QRect(QPoint(20, 10), QPoint(80, 60)));
    ASSERT_FALSE(rig->onTop.vectorReceived.isEmpty());
    EXPECT_EQ(rig->onTop.vectorReceived.last().rect, QRect(0, 0, 200, 100));

    // Dragging the right edge past the canvas moves the whole frame back: the left edge moves
    // left by as much as the right edge went beyond.
    stroke({QPoint(80, 35), QPoint(150, 35), QPoint(210, 35)});
    EXPECT_EQ(tool->cropRect(), QRect(QPoint(9, 10), QPoint(199, 60)));

    // Moving by the inside keeps the size and stops at the canvas.
    stroke({QPoint(100, 30), QPoint(60, 30), QPoint(-100, 30)});
    EXPECT_EQ(tool->cropRect(), QRect(QPoint(0, 10), QSize(191, 51)));

    // A resize below the minimum keeps the left and top edges.
    stroke({QPoint(190, 60), QPoint(5, 15)});
    EXPECT_EQ(tool->cropRect().topLeft(), QPoint(0, 10));
    EXPECT_EQ(tool->cropRect().size(), QSize(10, 10));
}

TEST(CropHitTest, BandsAreAQuarterOfNarrowFramesAndCornersWin)
{
    struct Case
    {
        const char *what;
        QRect frame;
        QPoint point;
        CropTool::Region region;
    };
    // 40 wide: bands 10 thick, moved out by 4. 10 wide: 2 thick, not moved. Over 60: 15, by 6.
    const QList<Case> cases {
        {"40 wide, last pixel of the left band", QRect(20, 20, 40, 40), QPoint(25, 40),
            CropTool::LeftEdge},
        {"40 wide, first pixel past it", QRect(20, 20, 40, 40), QPoint(26, 40), CropTool::Inside},
        {"40 wide, outside the band", QRect(20, 20, 40, 40), QPoint(15, 40), CropTool::Outside},
        {"10 wide, left band", QRect(20, 20, 10, 40), QPoint(21, 40), CropTool::LeftEdge},
        {"10 wide, past it", QRect(20, 20, 10, 40), QPoint(22, 40), CropTool::Inside},
        {"10 wide, before it", QRect(20, 20, 10, 40), QPoint(19, 40), CropTool::Outside},
        {"100 wide, left band", QRect(20, 20, 100, 30), QPoint(28, 35), CropTool::LeftEdge},
        {"100 wide, past it", QRect(20, 20, 100, 30), QPoint(29, 35), CropTool::Inside},
        {"100 wide, outer pixel", QRect(20, 20, 100, 30), QPoint(14, 35), CropTool::LeftEdge},
        {"in the top and the left band", QRect(20, 20, 40, 40), QPoint(22, 22), CropTool::TopLeft},
        {"top right", QRect(20, 20, 40, 40), QPoint(59, 20), CropTool::TopRight},
        {"bottom right", QRect(20, 20, 40, 40), QPoint(59, 59), CropTool::BottomRight},
        {"bottom left", QRect(20, 20, 40, 40), QPoint(20, 59), CropTool::BottomLeft},
        {"top edge", QRect(20, 20, 40, 40), QPoint(40, 20), CropTool::TopEdge},
        {"right edge", QRect(20, 20, 40, 40), QPoint(59, 40), CropTool::RightEdge},
        {"bottom edge", QRect(20, 20, 40, 40), QPoint(40, 59), CropTool::BottomEdge},
        {"no frame", QRect(), QPoint(40, 40), CropTool::Outside},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CropTool::hitTest(c.frame, c.point), c.region) << c.what;
}

TEST_F(Crop, TheHoverCursorFollowsTheRegionOutsideANewFrameDrag)
{
    ScopedSkinValues skin;
    const QStringList keys {"cursor_transform_default", "transform_top_left", "transform_top_right",
        "transform_bottom_right", "transform_bottom_left", "transform_top_bottom",
        "transform_left_right", "cursor_transform_move"};
    // Each cursor picture a grey of its own, so the shown one can be told apart.
    for (int i = 0; i < keys.size(); ++i) {
        QPixmap pixmap(4, 4);
        pixmap.fill(QColor(10 * (i + 1), 0, 0));
        skin.set(keys.at(i), pixmap);
    }
    CropTool *own = rig->createTool<CropTool>();
    rig->activate(own);
    PaintMouseEvent press = RasterToolRig::event(QEvent::MouseButtonPress, QPoint(20, 20));
    own->mousePressEvent(press);
    PaintMouseEvent release = RasterToolRig::event(QEvent::MouseButtonRelease, QPoint(80, 60));
    PaintMouseEvent dragged = RasterToolRig::event(QEvent::MouseMove, QPoint(80, 60));
    own->mouseMovedEvent(dragged);
    own->mouseReleaseEvent(release);
    ASSERT_EQ(own->cropRect(), QRect(QPoint(20, 20), QPoint(80, 60)));

    const auto shown = [&](const QPoint &point) {
        PaintMouseEvent hover = RasterToolRig::event(QEvent::MouseMove, point, Qt::NoButton);
        own->mouseMoveEvent(hover);
        EXPECT_FALSE(hover.isAccepted());
        return own->cursorBuilder()->makeCursor(1).pixmap().toImage().pixelColor(0, 0).red();
    };
    struct Case
    {
        QPoint point;
        int key;
    };
    const QList<Case> cases {{QPoint(150, 90), 0}, {QPoint(50, 40), 7}, {QPoint(50, 20), 5},
        {QPoint(50, 60), 5}, {QPoint(80, 40), 6}, {QPoint(20, 40), 6}, {QPoint(20, 20), 1},
        {QPoint(80, 20), 2}, {QPoint(80, 60), 3}, {QPoint(20, 60), 4}};
    for (const Case &c : cases)
        EXPECT_EQ(shown(c.point), 10 * (c.key + 1)) << c.point.x() << "," << c.point.y();

    // While a new frame is drawn the cursor stays.
    PaintMouseEvent outside = RasterToolRig::event(QEvent::MouseButtonPress, QPoint(150, 90));
    own->mousePressEvent(outside);
    EXPECT_EQ(shown(QPoint(50, 40)), 10 * (4 + 1));
}

TEST_F(Crop, EveryWayOfApplyingCutsTheDocumentInOneUndoStep)
{
    const QList<QPair<const char *, std::function<void(Crop &)>>> ways {
        {"Return", [](Crop &f) { f.key(Qt::Key_Return); }},
        {"keypad Enter", [](Crop &f) { f.key(Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Apply button",
            [](Crop &f) {
                const auto widgets = f.tool->toolWidgets(8);
                ASSERT_EQ(widgets.size(), 1);
                std::unique_ptr<QWidget> panel(widgets.first().second);
                auto *button = panel->findChild<QPushButton *>(QStringLiteral("apply"));
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->text(), QStringLiteral("Apply"));
                emit button->pressed();
            }},
        {"apply action", [](Crop &f) { f.tool->applyAction()->trigger(); }},
        {"double click inside",
            [](Crop &f) { EXPECT_TRUE(f.doubleClick(QPoint(60, 40), Qt::LeftButton)); }},
    };
    const QImage bottom = document->layerGroup(0)->toImage();
    const QImage top = document->layerGroup(1)->toImage();
    for (const auto &way : ways) {
        rig->activate(tool);
        ASSERT_TRUE(tool->isActive());
        stroke({QPoint(25, 15), QPoint(160, 85)});
        ASSERT_EQ(tool->cropRect(), QRect(QPoint(25, 15), QPoint(160, 85)));
        way.second(*this);
        EXPECT_EQ(stack.count(), 1) << way.first;
        EXPECT_EQ(stack.text(0), QStringLiteral("Modify canvas")) << way.first;
        EXPECT_EQ(document->size(), QSize(136, 71)) << way.first;
        EXPECT_EQ(pixel(document->layerGroup(0)->toImage(), 5, 5), QColor(Qt::red)) << way.first;
        EXPECT_FALSE(tool->isActive()) << way.first;
        EXPECT_FALSE(tool->applyAction()->isEnabled());
        stack.undo();
        EXPECT_EQ(document->size(), QSize(200, 100)) << way.first;
        ASSERT_EQ(document->layersCount(), 2);
        EXPECT_EQ(document->layerGroup(0)->toImage(), bottom) << way.first;
        EXPECT_EQ(document->layerGroup(1)->toImage(), top) << way.first;
        stack.clear();
    }
}

TEST_F(Crop, DoubleClicksApplyOnlyInsideAndNotWithTheRightButton)
{
    stroke({QPoint(25, 15), QPoint(160, 85)});
    EXPECT_FALSE(doubleClick(QPoint(60, 40), Qt::RightButton));
    EXPECT_FALSE(doubleClick(QPoint(190, 95), Qt::LeftButton));
    EXPECT_EQ(stack.count(), 0);
    EXPECT_TRUE(tool->isActive());
    EXPECT_EQ(document->size(), QSize(200, 100));
}

TEST_F(Crop, EscapeAndCancelClearTheFrameAndKeepTheTool)
{
    const QList<QPair<const char *, std::function<void(Crop &)>>> ways {
        {"Escape", [](Crop &f) { f.key(Qt::Key_Escape); }},
        {"Cancel action", [](Crop &f) { f.tool->cancelAction()->trigger(); }},
        {"Cancel button",
            [](Crop &f) {
                std::unique_ptr<QWidget> panel(f.tool->toolWidgets(8).first().second);
                emit panel->findChild<QPushButton *>(QStringLiteral("cancel"))->pressed();
            }},
    };
    for (const auto &way : ways) {
        stroke({QPoint(25, 15), QPoint(160, 85)});
        ASSERT_FALSE(tool->cropRect().isNull());
        rig->onTop.vectorReceived.clear();
        way.second(*this);
        EXPECT_TRUE(tool->cropRect().isNull()) << way.first;
        EXPECT_TRUE(tool->isActive()) << way.first;
        // The frame left the on-top chain: an empty layer was committed.
        ASSERT_FALSE(rig->onTop.vectorReceived.isEmpty()) << way.first;
        VectorLayer shown(nullptr);
        ASSERT_TRUE(shown.deserealize(rig->onTop.vectorReceived.last().data));
        EXPECT_TRUE(shown.genericItems().isEmpty()) << way.first;
    }
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(Crop, ApplyWithoutAWholeFrameOrACanvasDoesNothing)
{
    // No frame.
    key(Qt::Key_Return);
    EXPECT_TRUE(tool->isActive());
    // Without a mutable canvas.
    stroke({QPoint(25, 15), QPoint(160, 85)});
    tool->setMutableCanvas(nullptr);
    tool->apply();
    EXPECT_TRUE(tool->isActive());
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(document->size(), QSize(200, 100));

    // A canvas smaller than the minimum holds no frame of 10 x 10.
    RasterToolRig small(QSize(8, 8));
    small.facade.setLayerManager(manager, manager);
    CropTool *cropper = small.createTool<CropTool>();
    small.activate(cropper);
    small.press(QPoint(2, 2));
    small.release(QPoint(2, 2));
    EXPECT_LT(cropper->cropRect().width(), 10);
    cropper->apply();
    EXPECT_TRUE(cropper->isActive());
    EXPECT_EQ(stack.count(), 0);
}

// A canvas that shrank under the frame (an undo of a resize): the frame is cut to the canvas it is
// applied to, where the document grew to the frame with transparent pixels beyond the canvas;
// a frame wholly outside crops nothing.
TEST_F(Crop, AFrameIsCutToTheCanvasAsItIsWhenApplied)
{
    stroke({QPoint(25, 15), QPoint(160, 85)});
    const QImage::Format format = rig->onTop.image.format();
    rig->onTop.image = QImage(QSize(100, 50), format);
    tool->apply();
    EXPECT_EQ(document->size(), QSize(75, 35));
    EXPECT_EQ(pixel(document->layerGroup(0)->toImage(), 5, 5), QColor(Qt::red));
    stack.undo();
    ASSERT_EQ(document->size(), QSize(200, 100));
    stack.clear();

    rig->onTop.image = QImage(QSize(200, 100), format);
    rig->activate(tool);
    stroke({QPoint(150, 70), QPoint(190, 95)});
    rig->onTop.image = QImage(QSize(100, 50), format);
    tool->apply();
    EXPECT_EQ(document->size(), QSize(200, 100));
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(Crop, TheOptionsFollowTheFrameAndMoveAndSizeIt)
{
    stroke({QPoint(20, 10), QPoint(69, 49)});
    EXPECT_EQ(tool->sizeOption()->value(), QSize(50, 40));
    EXPECT_EQ(tool->sizeOption()->config().maximum, QSize(200, 100));
    EXPECT_EQ(tool->positionOption()->value(), QSize(20, 10));
    EXPECT_EQ(tool->positionOption()->config().maximum, QSize(150, 60));

    SizeOptionConfig position = tool->positionOption()->config();
    position.value = QSize(100, 30);
    tool->positionOption()->setConfig(position);
    EXPECT_EQ(tool->cropRect(), QRect(100, 30, 50, 40));

    SizeOptionConfig size = tool->sizeOption()->config();
    size.value = QSize(120, 40);
    tool->sizeOption()->setConfig(size);
    // Sized from the top-left corner, then moved back inside.
    EXPECT_EQ(tool->cropRect(), QRect(80, 30, 120, 40));
}

TEST_F(Crop, NamesActionsAndWidgets)
{
    EXPECT_EQ(tool->toolName(), QStringLiteral("Crop Tool"));
    EXPECT_EQ(tool->uuid(), QStringLiteral("dd41f8a7-ce0e-4a18-8993-dbd2be6c665d"));
    const ActionList actions = tool->toolActions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions.at(0).first, 1u);
    EXPECT_EQ(actions.at(1).first, 0x2000u);
    EXPECT_EQ(actions.at(2).first, 0x2000u);
    EXPECT_EQ(actions.at(0).second->toolTip(), QStringLiteral("Crop (C)"));
    EXPECT_EQ(actions.at(0).second->shortcut(), QKeySequence(Qt::Key_C));
    EXPECT_TRUE(actions.at(0).second->isChecked());
    EXPECT_EQ(actions.at(1).second->text(), QStringLiteral("Apply"));
    EXPECT_EQ(actions.at(2).second->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(actions.at(2).second->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(tool->positionOption()->name(), QStringLiteral("Position"));
    EXPECT_EQ(tool->sizeOption()->name(), QStringLiteral("Size"));

    const auto widgets = tool->toolWidgets(8 | 4);
    ASSERT_EQ(widgets.size(), 2);
    EXPECT_EQ(widgets.at(0).first, 8u);
    EXPECT_EQ(widgets.at(1).first, 4u);
    for (const auto &entry : widgets)
        delete entry.second;

    tool->deactivate();
    EXPECT_FALSE(actions.at(0).second->isChecked());
    EXPECT_FALSE(actions.at(1).second->isEnabled());
    EXPECT_FALSE(actions.at(2).second->isEnabled());
}
