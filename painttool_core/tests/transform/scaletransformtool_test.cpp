// The free scaling mode on the host: its handles after preparation, the hit test with its radius
// and bands, corner and edge drags (with and without proportional scaling), the pinned centre,
// the rotation cursors, a drag that leaves the frame non-convex, and the scale helper the group
// uses.

#include "transformtestsupport.h"

#include "transform/scaletransformtool.h"
#include "base/transformcursorbuilder.h"

#include <QtMath>

namespace {

class ScaleTool : public ::testing::Test
{
public:
    void SetUp() override
    {
        lendTransformPictures(skin);
        TransformTool::DOUBLE_CLICK = false;
        cursorBuilder = std::make_unique<TransformCursorBuilder>();
    }

    // A prepared tool over the receiver's rectangle, proportional scaling as given.
    ScaleTransformTool &prepared(const QRect &rect, bool proportional = false)
    {
        receiver.rect = rect;
        tool = std::make_unique<ScaleTransformTool>();
        tool->setCursorBuilder(cursorBuilder.get());
        tool->setProportionalScaling(proportional);
        host.attach(*tool, &receiver);
        tool->activate();
        return *tool;
    }

    static QPolygonF quad(QPointF a, QPointF b, QPointF c, QPointF d)
    {
        return QPolygonF(QVector<QPointF> {a, b, c, d});
    }

    static void expectQuad(const QPolygonF &actual, const QPolygonF &expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (int i = 0; i < actual.size(); ++i) {
            EXPECT_TRUE(nearPoint(actual.at(i), expected.at(i)))
                << i << ": " << actual.at(i).x() << ", " << actual.at(i).y();
        }
    }

    ScopedSkinValues skin;
    ScopedUndoStack undo;
    TransformHost host;
    RecordingReceiver receiver;
    std::unique_ptr<TransformCursorBuilder> cursorBuilder;
    std::unique_ptr<ScaleTransformTool> tool;
};

} // namespace

TEST_F(ScaleTool, PreparationPutsTheNineHandlesOnTheFramesBoundingRectangle)
{
    ScaleTransformTool &scale = prepared(QRect(10, 20, 200, 100));
    EXPECT_TRUE(scale.transform().isIdentity());
    EXPECT_TRUE(scale.proportionalScaling() == false);
    EXPECT_EQ(scale.centerHandle()->pos(), QPointF(110, 70));
    EXPECT_EQ(scale.topLeftHandle()->pos(), QPointF(10, 20));
    EXPECT_EQ(scale.topRightHandle()->pos(), QPointF(210, 20));
    EXPECT_EQ(scale.bottomRightHandle()->pos(), QPointF(210, 120));
    EXPECT_EQ(scale.bottomLeftHandle()->pos(), QPointF(10, 120));
    EXPECT_EQ(scale.topHandle()->pos(), QPointF(110, 20));
    EXPECT_EQ(scale.bottomHandle()->pos(), QPointF(110, 120));
    EXPECT_EQ(scale.leftHandle()->pos(), QPointF(10, 70));
    EXPECT_EQ(scale.rightHandle()->pos(), QPointF(210, 70));
    // The frame shows the outline, then the centre, the corners clockwise and the four sides.
    const ShownFrame frame = host.shown();
    ASSERT_EQ(frame.kinds.size(), 10);
    EXPECT_EQ(frame.kinds.first(), int(TransformItem::PolygonKind));
    EXPECT_EQ(frame.positions.mid(1, 5),
        QList<QPointF>({QPointF(110, 70), QPointF(10, 20), QPointF(210, 20), QPointF(210, 120),
            QPointF(10, 120)}));
    EXPECT_EQ(frame.polygon.boundingRect(), QRectF(10, 20, 200, 100));

    // A press and release without movement changes nothing, whatever the handle.
    for (const QPointF &at : {QPointF(10, 20), QPointF(110, 20), QPointF(60, 50), QPointF(300, 300),
             QPointF(110, 70)}) {
        host.press(scale, at);
        host.release(scale, at);
        EXPECT_TRUE(scale.transform().isIdentity()) << at.x() << ", " << at.y();
    }
}

TEST_F(ScaleTool, AHitTakesTheRadiusOfTheFramesSizeAndTheBandsInOrder)
{
    struct Case
    {
        int side;
        QPoint pos;
        ScaleTransformTool::ItemId item;
    };
    // Side 50: perimeter 150, a quarter 37.5, radius 1; side 54: 40.5, radius 10. For side 100
    // (radius 10) the inner bands reach from 10 to 30 inside each edge.
    const Case cases[] = {
        {50, QPoint(25, -5), ScaleTransformTool::RotateItem},
        {50, QPoint(25, 0), ScaleTransformTool::TopItem},
        {54, QPoint(27, -5), ScaleTransformTool::TopItem},
        {54, QPoint(-5, -5), ScaleTransformTool::TopLeftItem},
        {100, QPoint(50, 5), ScaleTransformTool::TopItem},
        {100, QPoint(50, 95), ScaleTransformTool::BottomItem},
        {100, QPoint(5, 50), ScaleTransformTool::LeftItem},
        {100, QPoint(95, 50), ScaleTransformTool::RightItem},
        {100, QPoint(105, -5), ScaleTransformTool::TopRightItem},
        {100, QPoint(95, 105), ScaleTransformTool::BottomRightItem},
        {100, QPoint(0, 100), ScaleTransformTool::BottomLeftItem},
        {100, QPoint(50, 15), ScaleTransformTool::RotateItem},
        {100, QPoint(85, 50), ScaleTransformTool::RotateItem},
        {100, QPoint(35, 40), ScaleTransformTool::MoveItem},
        {100, QPoint(50, -15), ScaleTransformTool::RotateItem},
        {100, QPoint(200, 200), ScaleTransformTool::RotateItem},
        // The centre square wins over everything else.
        {100, QPoint(58, 43), ScaleTransformTool::CenterItem},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << " at " << c.pos.x() << ", " << c.pos.y());
        ScaleTransformTool &scale = prepared(QRect(0, 0, c.side, c.side));
        EXPECT_EQ(scale.nearestItem(c.pos), c.item);
    }
    // A degenerate frame has no handles.
    ScaleTransformTool &scale = prepared(QRect(0, 0, 100, 100));
    for (TransformItem *corner : {scale.topLeftHandle(), scale.topRightHandle(),
             scale.bottomRightHandle(), scale.bottomLeftHandle()})
        corner->setPos(5, 5);
    EXPECT_EQ(scale.nearestItem(QPoint(5, 5)), ScaleTransformTool::NoItem);
}

TEST_F(ScaleTool, ACornerStepKeepsTheOppositeCornerAndSlidesTheNeighbours)
{
    ScaleTransformTool &scale = prepared(QRect(0, 0, 100, 100));
    host.press(scale, QPointF(0, 0));
    ASSERT_EQ(scale.currentItem(), ScaleTransformTool::TopLeftItem);
    host.drag(scale, QPointF(-10, 0));
    // The right side takes the distance from the old bottom-left corner to the moved one,
    // sqrt(10^2 + 100^2) = 100.499; the bottom side the distance from the old top-right one, 110.
    const QPolygonF expected
        = quad(QPointF(-10, 0), QPointF(100, -0.499), QPointF(100, 100), QPointF(-10, 100));
    expectQuad(scale.currentQuad(), expected);
    // The transform carries the prepared corners onto them; the preview and the frame follow.
    expectQuad(scale.transform().map(scale.baseQuad()), expected);
    EXPECT_TRUE(nearPoint(receiver.previews.last().map(QPointF(100, 0)), QPointF(100, -0.499)));
    EXPECT_TRUE(nearPoint(host.shown().polygon.at(1), QPointF(100, -0.499)));
    // The handles stand on the step's corners, the side handles between them.
    const auto expectHandles = [&scale](const QPolygonF &corners) {
        expectQuad(QPolygonF(QVector<QPointF> {scale.topLeftHandle()->pos(),
                       scale.topRightHandle()->pos(), scale.bottomRightHandle()->pos(),
                       scale.bottomLeftHandle()->pos()}),
            corners);
        EXPECT_TRUE(nearPoint(scale.topHandle()->pos(), (corners.at(0) + corners.at(1)) / 2));
        EXPECT_TRUE(nearPoint(scale.rightHandle()->pos(), (corners.at(1) + corners.at(2)) / 2));
        EXPECT_TRUE(nearPoint(scale.bottomHandle()->pos(), (corners.at(2) + corners.at(3)) / 2));
        EXPECT_TRUE(nearPoint(scale.leftHandle()->pos(), (corners.at(3) + corners.at(0)) / 2));
    };
    expectHandles(expected);

    // The release is a step of no length: the neighbours slide again, now from the moved
    // corners (|(-10, 0) - (-10, 100)| = 100 for the right side, |(-10, 0) - (100, -0.499)| =
    // 110.001 for the bottom one), and the handles follow at once.
    host.release(scale, QPointF(-10, 0));
    const QPolygonF released
        = quad(QPointF(-10, 0), QPointF(100, 0), QPointF(100, 100), QPointF(-10.001, 100));
    expectQuad(scale.currentQuad(), released);
    expectHandles(released);
    EXPECT_TRUE(nearPoint(scale.centerHandle()->pos(), QPointF(45, 50), 0.01));
}

TEST_F(ScaleTool, EdgeDragsUseOneAxisAndNeverPassTheOppositeEdge)
{
    // The left edge of a 5 x 20 frame (radius 1) dragged 8 to the right: the new width is the
    // distance |8 - 5| = 3, so it stops 3 pixels left of the right edge.
    ScaleTransformTool &narrow = prepared(QRect(0, 0, 5, 20));
    host.press(narrow, QPointF(0, 10));
    ASSERT_EQ(narrow.currentItem(), ScaleTransformTool::LeftItem);
    host.drag(narrow, QPointF(8, 17));
    expectQuad(narrow.currentQuad(),
        quad(QPointF(2, 0), QPointF(5, 0), QPointF(5, 20), QPointF(2, 20)));
    host.release(narrow, QPointF(8, 17));

    // The right edge of 200 x 100 takes only the horizontal movement.
    ScaleTransformTool &wide = prepared(QRect(0, 0, 200, 100));
    host.press(wide, QPointF(200, 50));
    ASSERT_EQ(wide.currentItem(), ScaleTransformTool::RightItem);
    host.drag(wide, QPointF(400, 80));
    // The handles follow the step itself.
    EXPECT_TRUE(nearPoint(wide.topRightHandle()->pos(), QPointF(400, 0)));
    EXPECT_TRUE(nearPoint(wide.rightHandle()->pos(), QPointF(400, 50)));
    EXPECT_TRUE(nearPoint(wide.topHandle()->pos(), QPointF(200, 0)));
    host.release(wide, QPointF(400, 80));
    expectQuad(wide.currentQuad(),
        quad(QPointF(0, 0), QPointF(400, 0), QPointF(400, 100), QPointF(0, 100)));
    EXPECT_TRUE(nearPoint(wide.transform().map(QPointF(200, 100)), QPointF(400, 100)));

    // A side of no length stays collapsed.
    ScaleTransformTool &flat = prepared(QRect(0, 0, 100, 100));
    host.press(flat, QPointF(100, 50));
    host.drag(flat, QPointF(0, 50));
    host.release(flat, QPointF(0, 50));
    host.press(flat, QPointF(0, 50));
    const QPolygonF collapsed = flat.currentQuad();
    EXPECT_TRUE(nearPoint(collapsed.at(1), QPointF(0, 0)));
    host.drag(flat, QPointF(60, 50));
    host.release(flat, QPointF(60, 50));
    expectQuad(flat.currentQuad(), collapsed);
}

TEST_F(ScaleTool, ProportionalPressesOnAnEdgeJumpTheCornerOntoTheDiagonal)
{
    // The middle of the top edge of 100 x 100 stands for the top-left corner, which goes onto the
    // diagonal at the pointer's distance from the bottom-right corner: |(50, 0) - (100, 100)| =
    // 111.803, i.e. 100 - 111.803 / sqrt(2) = 20.943 on both axes.
    ScaleTransformTool &scale = prepared(QRect(0, 0, 100, 100), true);
    host.hover(scale, QPointF(50, 0));
    EXPECT_EQ(cursorBuilder->requestedId(), TransformCursorBuilder::TopLeft);
    host.press(scale, QPointF(50, 0));
    EXPECT_EQ(scale.currentItem(), ScaleTransformTool::TopLeftItem);
    host.release(scale, QPointF(50, 0));
    EXPECT_TRUE(nearPoint(scale.currentQuad().at(0), QPointF(20.943, 20.943)));
    EXPECT_TRUE(nearPoint(scale.currentQuad().at(2), QPointF(100, 100)));

    // The bottom edge stands for the bottom-right corner, on the diagonal from the top-left one.
    ScaleTransformTool &other = prepared(QRect(0, 0, 100, 100), true);
    host.hover(other, QPointF(50, 100));
    EXPECT_EQ(cursorBuilder->requestedId(), TransformCursorBuilder::BottomRight);
    host.press(other, QPointF(50, 100));
    host.release(other, QPointF(50, 100));
    EXPECT_TRUE(nearPoint(other.currentQuad().at(2), QPointF(79.057, 79.057)));
    EXPECT_TRUE(nearPoint(other.currentQuad().at(0), QPointF(0, 0)));

    // A corner drag stays on the press-time diagonal.
    ScaleTransformTool &corner = prepared(QRect(0, 0, 200, 100), true);
    host.press(corner, QPointF(200, 100));
    host.drag(corner, QPointF(300, 110));
    const QPointF dragged = corner.currentQuad().at(2);
    EXPECT_NEAR(dragged.y() / dragged.x(), 0.5, 1e-6);
    EXPECT_NEAR(QLineF(QPointF(0, 0), dragged).length(), QLineF(0, 0, 300, 110).length(), 1e-6);
}

TEST_F(ScaleTool, APinnedCentreStaysThroughScalingMovesWithTheFrameAndAnchorsRotation)
{
    ScaleTransformTool &scale = prepared(QRect(0, 0, 100, 100));
    // Unpinned, a corner drag recentres it.
    host.press(scale, QPointF(100, 100));
    host.drag(scale, QPointF(140, 140));
    host.release(scale, QPointF(140, 140));
    // The corner went to (140, 140) and the release squared the neighbours up to about 140.1.
    EXPECT_TRUE(nearPoint(scale.centerHandle()->pos(), QPointF(70, 70), 0.2));

    ScaleTransformTool &pinned = prepared(QRect(0, 0, 100, 100));
    host.press(pinned, QPointF(50, 50));
    host.release(pinned, QPointF(50, 50));
    EXPECT_TRUE(pinned.centerPlaced());
    host.press(pinned, QPointF(100, 100));
    host.drag(pinned, QPointF(140, 140));
    host.release(pinned, QPointF(140, 140));
    EXPECT_TRUE(nearPoint(pinned.centerHandle()->pos(), QPointF(50, 50)));
    // A move carries it along.
    host.press(pinned, QPointF(30, 30));
    ASSERT_EQ(pinned.currentItem(), ScaleTransformTool::MoveItem);
    host.drag(pinned, QPointF(37, 33));
    host.release(pinned, QPointF(37, 33));
    EXPECT_TRUE(nearPoint(pinned.centerHandle()->pos(), QPointF(57, 53)));
    // A quarter turn about it (pointer from straight right to straight below, clockwise).
    const QPointF c = pinned.centerHandle()->pos();
    const QPolygonF before = pinned.currentQuad();
    host.press(pinned, c + QPointF(300, 0));
    ASSERT_EQ(pinned.currentItem(), ScaleTransformTool::RotateItem);
    host.drag(pinned, c + QPointF(0, 300));
    QTransform quarter;
    quarter.translate(c.x(), c.y());
    quarter.rotate(90);
    quarter.translate(-c.x(), -c.y());
    expectQuad(pinned.currentQuad(), quarter.map(before));
    host.release(pinned, c + QPointF(0, 300));
    // The next preparation releases it.
    pinned.deactivate();
    pinned.activate();
    EXPECT_FALSE(pinned.centerPlaced());
}

TEST_F(ScaleTool, AnUnpinnedCentreFollowsTheFrameThroughAMove)
{
    ScaleTransformTool &scale = prepared(QRect(0, 0, 100, 100));
    ASSERT_FALSE(scale.centerPlaced());
    host.press(scale, QPointF(30, 30));
    ASSERT_EQ(scale.currentItem(), ScaleTransformTool::MoveItem);
    // At every step of the drag, and after the release.
    host.drag(scale, QPointF(37, 33));
    EXPECT_TRUE(nearPoint(scale.centerHandle()->pos(), QPointF(57, 53)));
    host.drag(scale, QPointF(40, 20));
    EXPECT_TRUE(nearPoint(scale.centerHandle()->pos(), QPointF(60, 40)));
    host.release(scale, QPointF(40, 20));
    EXPECT_TRUE(nearPoint(scale.centerHandle()->pos(), QPointF(60, 40)));
    EXPECT_TRUE(nearPoint(scale.topLeftHandle()->pos(), QPointF(10, -10)));
    EXPECT_FALSE(scale.centerPlaced());
}

TEST_F(ScaleTool, TheRotationCursorFollowsThePointersDirectionFromTheCentre)
{
    ScaleTransformTool &scale = prepared(QRect(0, 0, 100, 100));
    struct Case
    {
        double angle;
        TransformCursorBuilder::CursorId id;
    };
    const Case cases[] = {
        {0, TransformCursorBuilder::RotateRight},
        {30, TransformCursorBuilder::RotateTopRight},
        {90, TransformCursorBuilder::RotateTop},
        {150, TransformCursorBuilder::RotateTopLeft},
        {180, TransformCursorBuilder::RotateLeft},
        {210, TransformCursorBuilder::RotateBottomLeft},
        {270, TransformCursorBuilder::RotateBottom},
        {330, TransformCursorBuilder::RotateBottomRight},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.angle);
        // 200 pixels from the centre (50, 50), counter-clockwise on screen.
        const double radians = qDegreesToRadians(c.angle);
        const QPointF at(50 + 200 * qCos(radians), 50 - 200 * qSin(radians));
        host.hover(scale, at);
        EXPECT_EQ(int(cursorBuilder->requestedId()), int(c.id));
    }
    // Handles have their own cursors.
    host.hover(scale, QPointF(100, 0));
    EXPECT_EQ(cursorBuilder->requestedId(), TransformCursorBuilder::TopRight);
    host.hover(scale, QPointF(50, 50));
    EXPECT_EQ(cursorBuilder->requestedId(), TransformCursorBuilder::Center);
    host.hover(scale, QPointF(100, 50));
    EXPECT_EQ(cursorBuilder->requestedId(), TransformCursorBuilder::LeftRight);
    host.hover(scale, QPointF(30, 40));
    EXPECT_EQ(cursorBuilder->requestedId(), TransformCursorBuilder::Default);
}

TEST_F(ScaleTool, ANonConvexDragLeavesTheHandlesWhileTheTransformFollows)
{
    // The top-left corner of 100 x 100 dragged onto the line of the bottom edge, to (-110, 100):
    // the right side becomes |(-110, 100) - (0, 100)| = 110 long, the bottom
    // |(-110, 100) - (100, 0)| = 232.594, so the corners (-110, 100), (100, -10), (100, 100),
    // (-132.594, 100) hold three on one line and the frame is no longer convex.
    ScaleTransformTool &scale = prepared(QRect(0, 0, 100, 100));
    DebugMessages messages;
    const QString invalid = QStringLiteral("ScaleTransformTool: Invalid transformation");
    host.press(scale, QPointF(0, 0));
    host.drag(scale, QPointF(-110, 100));
    expectQuad(scale.currentQuad(),
        quad(QPointF(-110, 100), QPointF(100, -10), QPointF(100, 100), QPointF(-132.594, 100)));
    // The transform follows the corners.
    EXPECT_TRUE(nearPoint(scale.transform().map(QPointF(0, 0)), QPointF(-110, 100)));
    // Placing the handles from it is refused, once for the step: they stay at the last convex
    // shape.
    EXPECT_EQ(messages.count(invalid), 1);
    EXPECT_EQ(scale.topLeftHandle()->pos(), QPointF(0, 0));
    EXPECT_EQ(scale.topRightHandle()->pos(), QPointF(100, 0));
    EXPECT_EQ(scale.bottomLeftHandle()->pos(), QPointF(0, 100));
}

TEST_F(ScaleTool, GetScaleScalesAboutThePoint)
{
    const QTransform scale = ScaleTransformTool::getScale(10, 20, 2, 0.5);
    EXPECT_EQ(scale.map(QPointF(10, 20)), QPointF(10, 20));
    EXPECT_EQ(scale.map(QPointF(12, 20)), QPointF(14, 20));
    EXPECT_EQ(scale.map(QPointF(10, 24)), QPointF(10, 22));
}

TEST_F(ScaleTool, TheHelpersBuildTheHitPolygons)
{
    EXPECT_EQ(pointBoundedPolygon(QPointF(5, 5), 2),
        QPolygonF(QVector<QPointF> {QPointF(3, 3), QPointF(7, 3), QPointF(7, 7), QPointF(3, 7)}));
    // Along a line running down the screen (angle 270) a positive offset lies to the left.
    const QPolygonF band = lineBoundedPolygon(QLineF(0, 0, 0, 10), 1, 3);
    EXPECT_TRUE(band.containsPoint(QPointF(-3, 5), Qt::OddEvenFill));
    EXPECT_FALSE(band.containsPoint(QPointF(3, 5), Qt::OddEvenFill));
    EXPECT_TRUE(band.containsPoint(QPointF(-3, 10.5), Qt::OddEvenFill));
    EXPECT_FALSE(band.containsPoint(QPointF(-3, 11.5), Qt::OddEvenFill));
    EXPECT_DOUBLE_EQ(polygonPerimeter(QPolygonF(QRectF(0, 0, 3, 4))), 3 + 4 + 3 + 4);
    EXPECT_DOUBLE_EQ(
        polygonPerimeter(QPolygonF(QVector<QPointF> {QPointF(0, 0), QPointF(3, 4)})), 5);
    EXPECT_DOUBLE_EQ(polygonPerimeter(QPolygonF(QVector<QPointF> {QPointF(1, 1)})), 0);
}

TEST_F(ScaleTool, ACollapsedQuadWritesThatNoTransformationCouldBeBuilt)
{
    // The top-left corner of 100 x 100 dragged onto the bottom-left one: the right side takes
    // the length |(0, 100) - (0, 100)| = 0, so the top-right corner falls onto the bottom-right
    // one, and the bottom side |(0, 100) - (100, 0)| = 141.421; every corner lies on y = 100
    // and no projective mapping exists.
    ScaleTransformTool &scale = prepared(QRect(0, 0, 100, 100));
    DebugMessages messages;
    host.press(scale, QPointF(0, 0));
    host.drag(scale, QPointF(0, 100));
    expectQuad(scale.currentQuad(),
        quad(QPointF(0, 100), QPointF(100, 100), QPointF(100, 100), QPointF(-41.421, 100)));
    // Once for the step: the frame redrawn in the same step reports nothing more.
    const QString failed = QStringLiteral("ScaleTransformTool: Failed to build transformation!");
    EXPECT_EQ(messages.count(failed), 1);
    // A redraw of the frame alone is no further step.
    scale.updateScene();
    EXPECT_EQ(messages.count(failed), 1);
}
