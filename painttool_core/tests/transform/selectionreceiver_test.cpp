// The transform tools with the selection as receiver, in the editor facade: after a selector the
// transform group frames the selection; a move in its free mode applied with Return moves only
// the outline, or the pixels too with "Transform Content", as one "Transforming" step that undoes;
// a rotate button in its panel turns the selection; and a move tool that takes the selection
// wholly off the document deactivates itself, the selection being no longer transformable.

#include "transformtestsupport.h"

#include "transform/movetransformtool.h"
#include "painttool.h"
#include "transform/rotatetransformtool.h"
#include "transform/scaletransformtool.h"
#include "selection/selectiontool.h"
#include "selection/selectiontoolsettings.h"
#include "selection/selector.h"
#include "selection/selectorkinds.h"
#include "transform/transformtoolgroup.h"
#include "options/valueoptions.h"

#include <QAction>
#include <QToolButton>

namespace {

const QColor Paper(200, 30, 40);
const QColor Ink(0, 0, 255);
const QRect Square(100, 100, 100, 100);

class SelectionReceiver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(readSkin(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR), store));
        ASSERT_TRUE(lendRequiredKeys(
            QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/../skin-required-keys.txt"), store, skin));
        TransformTool::DOUBLE_CLICK = false;
        UndoStack::instance()->setStack(nullptr);
        facade = std::make_unique<PaintTool>(nullptr);
        facade->setUndoStack(&history);
        manager = facade->layerManager();
        QImage picture = filledImage(QSize(640, 480), Paper);
        {
            QPainter painter(&picture);
            painter.fillRect(Square, Ink);
        }
        original = picture;
        manager->slotSetImageList(0, LayerList({picture}));
        facade->editImage(0);
        selection = qobject_cast<SelectionTool *>(facade->toolsMap().value(SelectionTool::UUID));
        ASSERT_NE(selection, nullptr);
        selector = selection->selectors().value(RectSelector::UUID);
        ASSERT_NE(selector, nullptr);
        selector->activate();
        QPainterPath square;
        square.addRect(QRectF(Square));
        selector->changeSelection(KHSelection(square, 1.0), 1);
        group = qobject_cast<TransformToolGroup *>(
            facade->toolsMap().value(PaintToolUuid::TransformGroup));
        ASSERT_NE(group, nullptr);
        history.clear();
    }
    void TearDown() override
    {
        facade.reset();
        UndoStack::instance()->setStack(nullptr);
        TransformTool::DOUBLE_CLICK = false;
    }

    QImage layer() const { return manager->currentDocument()->selectedLayer().toImage(); }
    QRectF selected() const { return selection->currentSelection().boundingRect(false); }
    QStringList texts() const
    {
        QStringList list;
        for (int i = 0; i < history.count(); ++i)
            list.append(history.command(i)->text());
        return list;
    }
    // A drag through the group's end point, as the canvas hands it on.
    void dragGroup(const QPointF &from, const QPointF &to)
    {
        PaintMouseEvent press = TransformHost::event(QEvent::MouseButtonPress, from);
        group->mousePressEvent(press);
        PaintMouseEvent step = TransformHost::event(QEvent::MouseMove, to);
        group->mouseMovedEvent(step);
        PaintMouseEvent release = TransformHost::event(QEvent::MouseButtonRelease, to);
        group->mouseReleaseEvent(release);
    }
    void pressReturn()
    {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        group->keyPressEvent(key);
    }

    LTStyleConfig store;
    ScopedSkinValues skin;
    PromptRecorder prompts;
    QUndoStack history;
    std::unique_ptr<PaintTool> facade;
    LayerMgr *manager = nullptr;
    SelectionTool *selection = nullptr;
    Selector *selector = nullptr;
    TransformToolGroup *group = nullptr;
    QImage original;
};

} // namespace

TEST_F(SelectionReceiver, TheGroupMovesTheOutlineAloneOrThePixelsTooInOneStep)
{
    for (const bool content : {false, true}) {
        SCOPED_TRACE(content);
        if (content) {
            // Back to the start: the square selected on the untouched picture.
            history.undo();
            ASSERT_EQ(layer(), original);
            ASSERT_EQ(selected(), QRectF(Square));
            selector->activate();
            history.clear();
        }
        selection->settings()->transformContentOption()->setValue(content);
        group->activationAction()->trigger();
        ASSERT_EQ(facade->currentToolUuid(), TransformToolGroup::UUID);
        TransformTool *free = group->currentMode();
        ASSERT_NE(free, nullptr);
        // The frame is the selection's rectangle.
        EXPECT_EQ(free->workingRect(), Square);
        EXPECT_EQ(free->frameItem()->polygon().boundingRect(), QRectF(Square));
        // Inside the frame, clear of the centre square and the inner bands: a move by (30, 0).
        dragGroup(QPointF(165, 165), QPointF(195, 165));
        EXPECT_TRUE(history.count() == 0);
        pressReturn();
        EXPECT_FALSE(group->isActive());
        EXPECT_EQ(selected(), QRectF(130, 100, 100, 100));
        ASSERT_EQ(texts(), QStringList({QStringLiteral("Transforming")}));
        const QImage after = layer();
        if (content) {
            EXPECT_EQ(QColor(after.pixel(215, 150)), Ink);
            EXPECT_EQ(qAlpha(after.pixel(110, 150)), 0);
        } else {
            EXPECT_EQ(after, original);
        }
    }
    history.undo();
    EXPECT_EQ(layer(), original);
    EXPECT_EQ(selected(), QRectF(Square));
}

TEST_F(SelectionReceiver, APanelRotateButtonTurnsTheSelectionWhenTheGroupApplies)
{
    selection->settings()->transformContentOption()->setValue(false);
    // A 100 x 40 selection at (100, 100), centred at (150, 120).
    QPainterPath band;
    band.addRect(QRectF(100, 100, 100, 40));
    selector->changeSelection(KHSelection(band, 1.0), 1);
    history.clear();
    group->activationAction()->trigger();
    for (const auto &entry : group->toolWidgets(8)) {
        auto *button = qobject_cast<QToolButton *>(entry.second);
        if (button && button->defaultAction()->text() == QStringLiteral("Rotate 90 Right"))
            button->click();
    }
    EXPECT_TRUE(history.count() == 0);
    EXPECT_EQ(group->currentUuid(), ScaleTransformTool::UUID);
    group->applyAction()->trigger();
    // Turned about its centre: 40 wide and 100 high.
    const QRectF turned = selected();
    EXPECT_NEAR(turned.width(), 40, 1e-6);
    EXPECT_NEAR(turned.height(), 100, 1e-6);
    EXPECT_NEAR(turned.center().x(), 150, 1e-6);
    EXPECT_NEAR(turned.center().y(), 120, 1e-6);
    EXPECT_EQ(texts(), QStringList({QStringLiteral("Transforming")}));
}

TEST_F(SelectionReceiver, ATransformLeavingNoSelectionDeactivatesTheTool)
{
    selection->settings()->transformContentOption()->setValue(false);
    TransformHost host;
    MoveTransformTool move;
    host.attach(move, selection);
    move.activate();
    EXPECT_EQ(host.shown().polygon.boundingRect(), QRectF(Square));
    host.press(move, QPointF(150, 150));
    host.drag(move, QPointF(950, 150));
    host.release(move, QPointF(950, 150));
    move.apply();
    EXPECT_FALSE(selection->canBeTransformed());
    EXPECT_FALSE(move.isActive());
    EXPECT_EQ(move.state(), TransformTool::IdleState);
    EXPECT_EQ(texts(), QStringList({QStringLiteral("Transforming")}));
}
