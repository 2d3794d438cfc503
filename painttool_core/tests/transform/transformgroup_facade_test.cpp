// The transform group, the flip tool and the rotate tool as the editor facade makes them, over
// the real layer manager: four distinct flip and rotate objects, only the facade's own set up
// with the handler; the group's panel values kept per document, also across a commit inside the
// running group; a size change committed by
// "Apply" on the layer; and, with OVALDRA_SCREENSHOT_DIR set, the group's panel beside a canvas
// showing a perspective frame, as transform_group.png.

#include "transformtestsupport.h"

#include "options/comboboxoption.h"
#include "transform/fliptransformtool.h"
#include "document/layermgr.h"
#include "painttool.h"
#include "transform/perspectivetransformtool.h"
#include "transform/rotatetransformtool.h"
#include "transform/transformtoolgroup.h"
#include "options/valueoptions.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

class GroupFacade : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(readSkin(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR), store));
        ASSERT_TRUE(lendRequiredKeys(
            QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/../skin-required-keys.txt"), store, skin));
        TransformTool::DOUBLE_CLICK = false;
        facade = std::make_unique<PaintTool>(nullptr);
        group = qobject_cast<TransformToolGroup *>(
            facade->toolsMap().value(PaintToolUuid::TransformGroup));
        ASSERT_NE(group, nullptr);
    }
    void TearDown() override { facade.reset(); }

    LTStyleConfig store;
    ScopedSkinValues skin;
    PromptRecorder prompts;
    std::unique_ptr<PaintTool> facade;
    TransformToolGroup *group = nullptr;
};

} // namespace

TEST_F(GroupFacade, TheFacadesFlipAndRotateToolsAreNotTheGroupsModes)
{
    auto *flip = qobject_cast<FlipTransformTool *>(facade->toolsMap().value(PaintToolUuid::FlipTransform));
    auto *rotate
        = qobject_cast<RotateTransformTool *>(facade->toolsMap().value(PaintToolUuid::RotateTransform));
    ASSERT_TRUE(flip && rotate);
    EXPECT_NE(group->mode(FlipTransformTool::UUID), flip);
    EXPECT_NE(group->mode(RotateTransformTool::UUID), rotate);
    // Only the facade's own were set up: they made their own cursors, the modes share the
    // group's.
    EXPECT_NE(flip->cursorBuilder(), nullptr);
    EXPECT_NE(flip->cursorBuilder(), group->cursorBuilder());
    EXPECT_EQ(group->mode(FlipTransformTool::UUID)->cursorBuilder(), group->cursorBuilder());
    EXPECT_EQ(group->mode(RotateTransformTool::UUID)->cursorBuilder(), group->cursorBuilder());
    EXPECT_EQ(group->toolIcon().isNull(), false);
}

TEST_F(GroupFacade, ThePanelValuesComeBackPerDocument)
{
    facade->createNewDocument(QSize(40, 30));
    const int first = facade->currentDocumentId();
    group->modeOption()->setCurrentValue(QStringLiteral("Distort"));
    group->proportionalOption()->setValue(true);
    group->sizeOption()->setValue(QSize(150, 150));

    facade->createNewDocument(QSize(40, 30));
    EXPECT_EQ(group->modeOption()->currentValue(), QStringLiteral("Free"));
    EXPECT_FALSE(group->proportionalOption()->value());
    EXPECT_EQ(group->sizeOption()->value(), QSize(100, 100));

    facade->editImage(first);
    EXPECT_EQ(group->modeOption()->currentValue(), QStringLiteral("Distort"));
    EXPECT_TRUE(group->proportionalOption()->value());
    EXPECT_EQ(group->sizeOption()->value(), QSize(150, 150));
}

TEST_F(GroupFacade, ACommitInsideTheRunningGroupKeepsEachDocumentsFields)
{
    // The first document's fields are set while the group rests; in the second the group runs,
    // a size is committed and the group carries on at 100 %. Each switch restores each
    // document's own fields.
    facade->createNewDocument(QSize(400, 300));
    const int first = facade->currentDocumentId();
    group->sizeOption()->setValue(QSize(150, 150));

    facade->createNewDocument(QSize(400, 300));
    const int second = facade->currentDocumentId();
    group->activationAction()->trigger();
    ASSERT_EQ(facade->currentToolUuid(), TransformToolGroup::UUID);
    {
        // Picked in a box of the "Mode" list, as a user does.
        std::unique_ptr<QWidget> made(group->modeOption()->makeWidget());
        auto *box = qobject_cast<QComboBox *>(made.get());
        if (!box)
            box = made->findChild<QComboBox *>();
        ASSERT_NE(box, nullptr);
        const int index = box->findText(QStringLiteral("Perspective"));
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    group->sizeOption()->setValue(QSize(50, 50));
    ASSERT_EQ(group->currentUuid(), PerspectiveTransformTool::UUID);
    group->applyAction()->trigger();
    ASSERT_TRUE(group->isActive());
    EXPECT_EQ(group->sizeOption()->value(), QSize(100, 100));
    group->sizeOption()->setValue(QSize(80, 80));

    facade->editImage(first);
    EXPECT_EQ(group->sizeOption()->value(), QSize(150, 150));
    EXPECT_EQ(group->modeOption()->currentValue(), QStringLiteral("Free"));

    facade->editImage(second);
    EXPECT_EQ(group->modeOption()->currentValue(), QStringLiteral("Perspective"));
    EXPECT_EQ(facade->currentToolUuid(), TransformToolGroup::UUID);
    // The group came back with the document and starts at 100 % on what was committed.
    EXPECT_EQ(group->sizeOption()->value(), QSize(100, 100));
}

TEST_F(GroupFacade, ASizeAppliedOnTheLayerIsOneTransformingStep)
{
    facade->createNewDocument(QSize(400, 300));
    LayerMgr *manager = facade->layerManager();
    ASSERT_NE(manager, nullptr);
    const QRect before = manager->workingRect();
    ASSERT_FALSE(before.isEmpty());
    QUndoStack *stack = UndoStack::instance()->stack();
    const int steps = stack->count();
    group->activationAction()->trigger();
    EXPECT_EQ(facade->currentToolUuid(), TransformToolGroup::UUID);
    ASSERT_NE(group->currentMode(), nullptr);
    group->sizeOption()->setValue(QSize(50, 50));
    group->applyAction()->trigger();
    ASSERT_EQ(stack->count(), steps + 1);
    EXPECT_EQ(stack->command(stack->count() - 1)->text(), QStringLiteral("Transforming"));
    const QRect after = manager->workingRect();
    EXPECT_NEAR(after.width(), before.width() / 2, 1);
    EXPECT_NEAR(after.height(), before.height() / 2, 1);
    EXPECT_NEAR(after.center().x(), before.center().x(), 1);
}

// With OVALDRA_SCREENSHOT_DIR set: the panel (size, mode, proportional scaling, apply, the rotate
// and flip buttons) beside the canvas with the perspective frame on a layer.
TEST_F(GroupFacade, Screenshot)
{
    const QString folder = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    TransformHost host(QSize(480, 360));
    QUndoStack stack;
    UndoStack::instance()->setStack(&stack);
    LayerMgr manager;
    QImage layer(QSize(480, 360), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.fillRect(QRect(120, 90, 120, 90), QColor(200, 60, 60));
        painter.fillRect(QRect(240, 90, 120, 90), QColor(60, 90, 200));
        painter.fillRect(QRect(120, 180, 240, 90), QColor(230, 190, 60));
    }
    manager.slotSetImageList(7, LayerList({layer}));
    TransformToolGroup own;
    own.setVisualisationCanvas(&host.visualisationChain);
    own.setTopVisualisationCanvas(&host.onTopChain);
    own.setVectorCanvas(&host.vectorChain);
    own.setTransformReceiver(&manager);
    own.modeOption()->setCurrentValue(QStringLiteral("Perspective"));
    own.activate();
    auto *perspective = static_cast<PerspectiveTransformTool *>(own.currentMode());
    ASSERT_EQ(perspective->uuid(), PerspectiveTransformTool::UUID);
    host.press(*perspective, QPointF(120, 90));
    host.drag(*perspective, QPointF(160, 110));
    host.release(*perspective, QPointF(160, 110));
    host.press(*perspective, QPointF(360, 270));
    host.drag(*perspective, QPointF(390, 300));
    host.release(*perspective, QPointF(390, 300));

    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *panel = new QWidget(&window);
    auto *column = new QVBoxLayout(panel);
    for (const auto &entry : own.toolWidgets(8 | 4)) {
        if (entry.second)
            column->addWidget(entry.second);
    }
    column->addStretch();
    QImage canvasPicture(480, 360, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&canvasPicture);
        for (int y = 0; y < 360; y += 16) {
            for (int x = 0; x < 480; x += 16)
                painter.fillRect(
                    x, y, 16, 16, ((x + y) / 16) % 2 ? QColor(200, 200, 200) : Qt::white);
        }
        painter.drawImage(0, 0, host.preview.image);
        VectorLayer shown(nullptr);
        shown.deserealize(host.onTop.content);
        shown.render(&painter, QRectF(0, 0, 480, 360), QRectF(0, 0, 480, 360));
    }
    auto *canvasView = new QLabel(&window);
    canvasView->setPixmap(QPixmap::fromImage(canvasPicture));
    layout->addWidget(panel);
    layout->addWidget(canvasView);
    window.resize(820, 380);
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(QDir(folder).filePath(QStringLiteral("transform_group.png"))));
    window.hide();
    own.deactivate();
    UndoStack::instance()->setStack(nullptr);
}
