// The transform tool base, driven through the move tool (the smallest concrete tool) on a host
// that does what the free transform group and the facade do: preparation and the frame shown on
// the on-top chain, the double-click release rules, the keys, the generated events, applying to a
// receiver against applying to the canvas, and the undo macro around a receiver's save.

#include "transformtestsupport.h"

#include "transform/movetransformtool.h"
#include "base/transformcursorbuilder.h"

namespace {

class TransformToolBase : public ::testing::Test
{
public:
    void SetUp() override
    {
        lendTransformPictures(skin);
        TransformTool::DOUBLE_CLICK = false;
        tool = std::make_unique<MoveTransformTool>();
        host.attach(*tool, &receiver, &canvas);
    }
    void TearDown() override { TransformTool::DOUBLE_CLICK = false; }

    // A drag of the frame by (dx, dy) from (150, 150).
    void moveBy(int dx, int dy)
    {
        host.press(*tool, QPointF(150, 150));
        host.drag(*tool, QPointF(150 + dx, 150 + dy));
        host.release(*tool, QPointF(150 + dx, 150 + dy));
    }

    ScopedSkinValues skin;
    ScopedUndoStack undo;
    TransformHost host;
    RecordingReceiver receiver {QRect(100, 100, 200, 100)};
    RecordingCanvas canvas {QRect(0, 0, 640, 480)};
    std::unique_ptr<MoveTransformTool> tool;
};

} // namespace

TEST_F(TransformToolBase, PreparationShowsTheWorkingRectangleThroughTheBaseTransform)
{
    const QTransform base = QTransform::fromScale(2, 1) * QTransform::fromTranslate(5, 7);
    tool->setBaseTransform(base);
    tool->activate();
    EXPECT_EQ(tool->state(), TransformTool::PreparedState);
    EXPECT_TRUE(tool->transform().isIdentity());
    const ShownFrame frame = host.shown();
    ASSERT_TRUE(frame.shown);
    // The frame outline first, then the centre handle, both transform items.
    EXPECT_EQ(frame.classIds,
        QStringList({QStringLiteral("TransformItem"), QStringLiteral("TransformItem")}));
    EXPECT_EQ(frame.kinds, QList<int>({TransformItem::PolygonKind, TransformItem::PixmapKind}));
    // (100, 100, 200, 100) scaled by 2 across and moved by (5, 7): (205, 107)-(605, 207), closed.
    EXPECT_EQ(frame.polygon,
        QPolygonF(QVector<QPointF> {QPointF(205, 107), QPointF(605, 107), QPointF(605, 207),
            QPointF(205, 207), QPointF(205, 107)}));
    EXPECT_EQ(frame.positions.at(1), QPointF(405, 157));
    // The scene spans the on-top chain's picture.
    EXPECT_EQ(host.onTop.changed.isEmpty() ? QRect() : host.onTop.vectorReceived.last().rect,
        QRect(0, 0, 640, 480));
}

TEST_F(TransformToolBase, AReleaseAfterADoubleClickIsNeitherHandedOnNorAccepted)
{
    tool->activate();
    // Outside the frame: the tool stays prepared and the double click unaccepted.
    host.press(*tool, QPointF(20, 20));
    host.release(*tool, QPointF(20, 20));
    EXPECT_FALSE(host.doubleClick(*tool, QPointF(20, 20)));
    EXPECT_TRUE(TransformTool::DOUBLE_CLICK);
    EXPECT_EQ(tool->state(), TransformTool::PreparedState);
    EXPECT_TRUE(tool->isActive());
    // The release ending it is ignored, the next one handled again.
    EXPECT_FALSE(host.release(*tool, QPointF(30, 30)));
    EXPECT_FALSE(TransformTool::DOUBLE_CLICK);
    host.press(*tool, QPointF(20, 20));
    EXPECT_TRUE(host.release(*tool, QPointF(20, 20)));

    // Inside the frame: applied, cleared, idle and deactivated; its release is ignored too.
    moveBy(10, 0);
    const int before = host.onTop.vectorReceived.size();
    EXPECT_TRUE(host.doubleClick(*tool, QPointF(200, 150)));
    EXPECT_EQ(receiver.saves, QList<QTransform>({QTransform::fromTranslate(10, 0)}));
    EXPECT_EQ(tool->state(), TransformTool::IdleState);
    EXPECT_FALSE(tool->isActive());
    EXPECT_GT(host.onTop.vectorReceived.size(), before);
    EXPECT_FALSE(host.shown().shown);
    EXPECT_FALSE(host.release(*tool, QPointF(200, 150)));
}

TEST_F(TransformToolBase, EscapePreparesAndReturnAppliesOnceAndDeactivates)
{
    // Escape in state 0 prepares.
    ASSERT_EQ(tool->state(), TransformTool::IdleState);
    EXPECT_TRUE(host.key(*tool, Qt::Key_Escape));
    EXPECT_EQ(tool->state(), TransformTool::PreparedState);
    EXPECT_TRUE(host.shown().shown);

    // Escape drops the tool's own transform but keeps the base transform.
    tool->activate();
    tool->setBaseTransform(QTransform::fromTranslate(0, 4));
    moveBy(6, 0);
    EXPECT_TRUE(host.key(*tool, Qt::Key_Escape));
    EXPECT_TRUE(tool->transform().isIdentity());
    EXPECT_EQ(tool->baseTransform(), QTransform::fromTranslate(0, 4));
    EXPECT_EQ(receiver.previews.last(), QTransform::fromTranslate(0, 4));

    moveBy(3, 2);
    EXPECT_TRUE(host.key(*tool, Qt::Key_Return));
    // One save of base then own transform, one macro around it; deactivation commits nothing
    // more.
    EXPECT_EQ(receiver.saves, QList<QTransform>({QTransform::fromTranslate(3, 6)}));
    EXPECT_EQ(receiver.saveChains.last(), &host.vectorChain);
    EXPECT_EQ(undo.texts(), QStringList({QStringLiteral("Transforming")}));
    EXPECT_FALSE(tool->isActive());
    EXPECT_EQ(tool->state(), TransformTool::IdleState);
    EXPECT_TRUE(tool->baseTransform().isIdentity());
    EXPECT_FALSE(host.shown().shown);
    // Keys other than those three are left alone.
    tool->activate();
    EXPECT_FALSE(host.key(*tool, Qt::Key_A));
}

TEST_F(TransformToolBase, GeneratedEventsApplyDeactivateOrPrepareAfresh)
{
    const QTransform base = QTransform::fromTranslate(0, 10);
    struct Case
    {
        int type;
        bool accepted;
        TransformTool::State state;
        bool active;
        int saves;
        bool baseKept;
        bool frameShown;
    };
    const Case cases[] = {
        // Applied (base then own), cleared; still prepared.
        {1100, true, TransformTool::PreparedState, true, 1, false, false},
        // Deactivated, which applies.
        {1101, true, TransformTool::IdleState, false, 1, false, false},
        // Everything dropped, prepared afresh on the bare working rectangle; left as it came.
        {1103, false, TransformTool::PreparedState, true, 0, false, true},
        {1104, false, TransformTool::PreparedState, true, 0, false, true},
        // Everything dropped and the frame cleared, the state kept.
        {1105, true, TransformTool::PreparedState, true, 0, false, false},
        // Not the tool's: nothing happens.
        {1102, false, TransformTool::PreparedState, true, 0, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        receiver.saves.clear();
        tool = std::make_unique<MoveTransformTool>();
        host.attach(*tool, &receiver, &canvas);
        tool->setBaseTransform(base);
        tool->activate();
        moveBy(5, 0);
        EXPECT_EQ(host.generated(*tool, c.type), c.accepted);
        EXPECT_EQ(tool->state(), c.state);
        EXPECT_EQ(tool->isActive(), c.active);
        ASSERT_EQ(receiver.saves.size(), c.saves);
        if (c.saves)
            EXPECT_EQ(receiver.saves.first(), QTransform::fromTranslate(5, 10));
        EXPECT_EQ(tool->baseTransform(), c.baseKept ? base : QTransform());
        EXPECT_EQ(tool->transform().isIdentity(), c.type != 1102);
        const ShownFrame frame = host.shown();
        EXPECT_EQ(frame.shown, c.frameShown);
        if (c.type == 1103 || c.type == 1104)
            EXPECT_EQ(frame.polygon.boundingRect(), QRectF(100, 100, 200, 100));
    }
    // After 1105 the next scene update shows the frame again.
    tool = std::make_unique<MoveTransformTool>();
    host.attach(*tool, &receiver, &canvas);
    tool->activate();
    host.generated(*tool, 1105);
    ASSERT_FALSE(host.shown().shown);
    tool->updateScene();
    EXPECT_TRUE(host.shown().shown);
}

TEST_F(TransformToolBase, TheCanvasTakesTheToolsTransformAloneTheReceiverBothAndNoIdentity)
{
    const QTransform base = QTransform::fromTranslate(0, 10);

    tool->setTransformTarget(TransformTool::CanvasTarget);
    tool->setBaseTransform(base);
    tool->activate();
    moveBy(4, 0);
    tool->apply();
    ASSERT_EQ(canvas.modifications.size(), 1);
    EXPECT_EQ(canvas.modifications.first().first, QRect(0, 0, 640, 480));
    EXPECT_EQ(canvas.modifications.first().second, QTransform::fromTranslate(4, 0));
    EXPECT_TRUE(receiver.saves.isEmpty());
    // The canvas opens its own macro: the tool opens none, and keeps the base transform.
    EXPECT_TRUE(undo.texts().isEmpty());
    EXPECT_EQ(tool->baseTransform(), base);
    EXPECT_EQ(tool->state(), TransformTool::PreparedState);
    // Nothing moved: nothing modified.
    tool->apply();
    EXPECT_EQ(canvas.modifications.size(), 1);
    tool->deactivate();

    tool->setTransformTarget(TransformTool::ReceiverTarget);
    tool->activate();
    moveBy(4, 0);
    tool->apply();
    EXPECT_EQ(receiver.saves, QList<QTransform>({QTransform::fromTranslate(4, 10)}));
    EXPECT_TRUE(tool->baseTransform().isIdentity());
    EXPECT_TRUE(tool->transform().isIdentity());
    EXPECT_EQ(undo.texts(), QStringList({QStringLiteral("Transforming")}));
    // The identity is never committed: no save and no macro.
    tool->apply();
    tool->deactivate();
    EXPECT_EQ(receiver.saves.size(), 1);
    EXPECT_EQ(undo.stack.count(), 1);
    // In state 0 apply does nothing.
    EXPECT_EQ(tool->state(), TransformTool::IdleState);
}

TEST_F(TransformToolBase, PreviewsGoToTransformableReceiversOnly)
{
    tool->activate();
    moveBy(2, 3);
    ASSERT_FALSE(receiver.previews.isEmpty());
    EXPECT_EQ(receiver.previews.last(), QTransform::fromTranslate(2, 3));
    EXPECT_EQ(receiver.previewChains.last(), &host.visualisationChain);
    // The view scale previews again.
    const int previews = receiver.previews.size();
    tool->scaleChanged(50);
    EXPECT_EQ(tool->viewScale(), 50);
    EXPECT_EQ(receiver.previews.size(), previews + 1);

    receiver.transformable = false;
    moveBy(1, 0);
    EXPECT_EQ(receiver.previews.size(), previews + 1);
}

TEST_F(TransformToolBase, AReceiverLeftUntransformableByApplyDeactivatesTheTool)
{
    receiver.becomesUntransformable = true;
    tool->activate();
    moveBy(7, 0);
    tool->apply();
    EXPECT_EQ(receiver.saves.size(), 1);
    EXPECT_FALSE(tool->isActive());
    EXPECT_EQ(tool->state(), TransformTool::IdleState);
}

TEST_F(TransformToolBase, TheCurrentCentreFollowsBothTransforms)
{
    tool->setBaseTransform(QTransform::fromTranslate(10, 0));
    tool->activate();
    moveBy(0, 20);
    // (100, 100, 200, 100) centred at (200, 150), moved by (10, 0) then (0, 20).
    EXPECT_EQ(tool->currentCenter(), QPoint(210, 170));

    RecordingReceiver empty;
    MoveTransformTool other;
    host.attach(other, &empty);
    host.onTop.content.clear();
    other.activate();
    EXPECT_EQ(other.currentCenter(), QPoint(0, 0));
    // No frame is built for an empty working rectangle.
    EXPECT_FALSE(host.shown().shown);
}

TEST_F(TransformToolBase, SetupRegistersEveryRoleAndMakesACursorOnlyWhenNoneWasGiven)
{
    ScopedUndoStack own;
    FacadeDouble facade;
    auto *made = facade.createTool<MoveTransformTool>();
    ASSERT_NE(made->cursorBuilder(), nullptr);
    EXPECT_EQ(made->cursorBuilder()->parent(), made);
    EXPECT_TRUE(facade.tools.contains(MoveTransformTool::UUID));
    EXPECT_TRUE(facade.listedTools.contains(made));

    TransformCursorBuilder shared;
    auto *given = new MoveTransformTool();
    given->setParent(&facade);
    given->setCursorBuilder(&shared);
    given->setup(&facade);
    EXPECT_EQ(given->cursorBuilder(), &shared);

    // Deactivation resets the builder.
    host.attach(*given, &receiver);
    given->activate();
    shared.setCursorById(TransformCursorBuilder::Center);
    given->deactivate();
    EXPECT_EQ(shared.requestedId(), TransformCursorBuilder::Default);
}
