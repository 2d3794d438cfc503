// The move tool on the host: drags accumulate whole-pixel translations with the centre handle
// following, presses and releases alone change nothing, the release ending a double click is not
// a move, and its action with the V shortcut.

#include "transformtestsupport.h"

#include "transform/movetransformtool.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace {

// Drives a prepared move tool with simulated pointer events and checks the translation it builds,
// the previews and saves its receiver records, and the frame the host shows. Every test starts
// from SetUp, which attaches the tool to the host and receiver before activating it, over a frame
// of (100, 100, 200, 100) centred at (200, 150). The last test deactivates the tool first and
// brings it back through its shortcut.
class MoveTool : public ::testing::Test
{
public:
    void SetUp() override
    {
        lendTransformPictures(skin);
        // The flag is static and so shared by all tests; it is cleared before and after each one
        // so that a double click cannot leak into the next.
        TransformTool::DOUBLE_CLICK = false;
        tool = std::make_unique<MoveTransformTool>();
        host.attach(*tool, &receiver);
        tool->activate();
    }
    void TearDown() override { TransformTool::DOUBLE_CLICK = false; }

    ScopedSkinValues skin;
    ScopedUndoStack undo;
    TransformHost host;
    RecordingReceiver receiver {QRect(100, 100, 200, 100)};
    // Declared last, so it is destroyed first, while the host and receiver it was attached to
    // still exist.
    std::unique_ptr<MoveTransformTool> tool;
};

} // namespace

TEST_F(MoveTool, DragsThereAndBackEndAtTheIdentityWithTheCentreBack)
{
    EXPECT_TRUE(tool->transform().isIdentity());
    EXPECT_EQ(tool->centerHandle()->pos(), QPointF(200, 150));
    host.press(*tool, QPointF(150, 150));
    // The offset is pointer minus press point: (153 - 150, 148 - 150) = (3, -2).
    host.drag(*tool, QPointF(153, 148));
    EXPECT_EQ(tool->transform(), QTransform::fromTranslate(3, -2));
    EXPECT_EQ(tool->centerHandle()->pos(), QPointF(203, 148));
    EXPECT_EQ(receiver.previews.last(), QTransform::fromTranslate(3, -2));
    EXPECT_EQ(host.shown().polygon.boundingRect(), QRectF(103, 98, 200, 100));
    EXPECT_EQ(host.shown().positions.at(1), QPointF(203, 148));
    // Returning to the press point gives offset (0, 0), so no residue of the earlier step may
    // remain.
    host.drag(*tool, QPointF(150, 150));
    host.release(*tool, QPointF(150, 150));
    EXPECT_TRUE(tool->transform().isIdentity());
    EXPECT_EQ(tool->centerHandle()->pos(), QPointF(200, 150));
}

TEST_F(MoveTool, PressAndReleaseAloneAndTheReleaseEndingADoubleClickMoveNothing)
{
    host.press(*tool, QPointF(150, 150));
    host.release(*tool, QPointF(150, 150));
    EXPECT_TRUE(tool->transform().isIdentity());
    EXPECT_TRUE(receiver.previews.isEmpty());

    // A double click outside the frame; the pointer moved before the release ending it.
    host.press(*tool, QPointF(20, 20));
    host.release(*tool, QPointF(20, 20));
    host.doubleClick(*tool, QPointF(20, 20));
    // Measured from the press at (20, 20), this release would be a move by (6, 9) if it were taken
    // as one.
    EXPECT_FALSE(host.release(*tool, QPointF(26, 29)));
    EXPECT_TRUE(tool->transform().isIdentity());
    EXPECT_EQ(tool->offset(), QPoint(0, 0));
    EXPECT_TRUE(tool->isActive());
}

TEST_F(MoveTool, ADragOutsideTheFrameMovesItByWholePixels)
{
    host.press(*tool, QPointF(10, 10));
    host.drag(*tool, QPointF(15, 12));
    EXPECT_EQ(tool->transform(), QTransform::fromTranslate(5, 2));
    // Fractional pointer positions are whole pixels by the time they arrive.
    for (const QPointF &at : {QPointF(15.4, 12.6), QPointF(17.5, 9.2), QPointF(21.49, 8.51)}) {
        host.drag(*tool, at);
        const QTransform t = tool->transform();
        // A unit diagonal with no shear leaves translation as the only possible change.
        EXPECT_TRUE(t.isAffine() && t.m11() == 1 && t.m22() == 1 && t.m12() == 0 && t.m21() == 0);
        EXPECT_EQ(t.dx(), std::round(t.dx()));
        EXPECT_EQ(t.dy(), std::round(t.dy()));
    }
    // (21.49, 8.51) arrives as (21, 9).
    EXPECT_EQ(tool->offset(), QPoint(11, -1));
    host.release(*tool, QPointF(21, 9));
    tool->deactivate();
    // The four drags end up as one save of the total translation.
    EXPECT_EQ(receiver.saves, QList<QTransform>({QTransform::fromTranslate(11, -1)}));
}

TEST_F(MoveTool, ItsActionReadsMoveVAndVActivatesItOncePlacedInAWidget)
{
    // SetUp left the tool active; it must be inactive for the unchecked state and the activation
    // by V to mean anything.
    tool->deactivate();
    EXPECT_EQ(tool->toolName(), QStringLiteral("Move Tool"));
    EXPECT_EQ(tool->uuid(), QStringLiteral("{60418902-7c93-49de-acc1-b3daa4f0ae54}"));
    EXPECT_EQ(tool->toolSettings(), nullptr);
    const ActionList actions = tool->toolActions();
    // Stops the test here on an empty list, since first() needs an element.
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.first().first, 1u);
    QAction *action = actions.first().second;
    EXPECT_EQ(action->text(), QStringLiteral("Move Tool"));
    EXPECT_EQ(action->toolTip(), QStringLiteral("Move (V)"));
    EXPECT_EQ(action->statusTip(), QStringLiteral("Move (V)"));
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::Key_V));
    EXPECT_TRUE(action->isCheckable());
    EXPECT_FALSE(action->isChecked());
    EXPECT_FALSE(action->icon().isNull());

    QWidget window;
    window.addAction(action);
    window.show();
    QApplication::setActiveWindow(&window);
    // Qt delivers a window shortcut only in the active window, so the key press has to wait for
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_V);
    EXPECT_TRUE(tool->isActive());
    EXPECT_TRUE(action->isChecked());
    EXPECT_EQ(tool->state(), TransformTool::PreparedState);
    tool->deactivate();
    // The check mark follows the tool in both directions, not just on activation.
    EXPECT_FALSE(action->isChecked());
}
