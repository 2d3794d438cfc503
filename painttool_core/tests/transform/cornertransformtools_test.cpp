// The perspective and distortion modes on the host: the handles after preparation, corners
// dragged by the frame scene, the perspective mode's refusal of quads whose diagonals do not
// cross, centre and outside drags, and the distortion mode's edge partners by the first step.

#include "transformtestsupport.h"

#include "transform/perspectivetransformtool.h"

namespace {

class CornerTools : public ::testing::Test
{
public:
    void SetUp() override
    {
        lendTransformPictures(skin);
        // A static flag shared by all transform tools, reset before each test so that a value left
        // by another test has no effect.
        TransformTool::DOUBLE_CLICK = false;
    }

    // The tool is attached to the host with its receiver before it is activated, so that
    // activation finds the 100 by 100 picture it prepares its handles from.
    template<class T>
    std::unique_ptr<T> prepared()
    {
        auto tool = std::make_unique<T>();
        host.attach(*tool, &receiver);
        tool->activate();
        return tool;
    }

    // Compares within the tolerance of nearPoint, as mapped points carry rounding errors. The
    // source point is given in the coordinates of the untransformed picture.
    static bool maps(const QTransform &t, const QPointF &from, const QPointF &to)
    {
        return nearPoint(t.map(from), to);
    }

    ScopedSkinValues skin;
    ScopedUndoStack undo;
    TransformHost host;
    RecordingReceiver receiver {QRect(0, 0, 100, 100)};
};

} // namespace

TEST_F(CornerTools, PreparationIsTheIdentityWithTheCentreHandleInTheMiddle)
{
    const auto perspective = prepared<PerspectiveTransformTool>();
    const auto distortion = prepared<DistortionTransformTool>();
    // Both tools are checked through their common base class, since they must start in the same
    // state.
    for (CornerTransformTool *tool :
        {static_cast<CornerTransformTool *>(perspective.get()),
            static_cast<CornerTransformTool *>(distortion.get())}) {
        SCOPED_TRACE(tool->toolName().toStdString());
        EXPECT_TRUE(tool->transform().isIdentity());
        EXPECT_EQ(tool->centerHandle()->pos(), QPointF(50, 50));
        EXPECT_EQ(tool->topRightHandle()->pos(), QPointF(100, 0));
        EXPECT_EQ(tool->bottomLeftHandle()->pos(), QPointF(0, 100));
        EXPECT_EQ(tool->centerHandle()->cursorId(), TransformCursorBuilder::Center);
        EXPECT_EQ(tool->bottomRightHandle()->cursorId(), TransformCursorBuilder::BottomRight);
        EXPECT_TRUE(tool->toolActions().isEmpty());
        // Press and release without movement change nothing, on a corner or off every handle.
        for (const QPointF &at : {QPointF(0, 0), QPointF(30, 70), QPointF(50, 50)}) {
            // The three points are a corner handle, a spot off all handles and the centre handle.
            host.press(*tool, at);
            host.release(*tool, at);
            EXPECT_TRUE(tool->transform().isIdentity());
        }
    }
    EXPECT_EQ(perspective->toolName(), QStringLiteral("Perspective"));
    EXPECT_EQ(distortion->toolName(), QStringLiteral("Distort"));
}

TEST_F(CornerTools, APerspectiveCornerPastTheOtherDiagonalFreezesUntilItComesBack)
{
    const auto tool = prepared<PerspectiveTransformTool>();
    // Takes hold of the top-left corner. The other diagonal, from (100, 0) to (0, 100), is the
    // line x + y = 100, so a position is accepted while its sum is below 100: 80 for (40, 40), but
    // 140 for (70, 70).
    host.press(*tool, QPointF(0, 0));
    host.drag(*tool, QPointF(40, 40));
    // The diagonals (40, 40)-(100, 100) and (100, 0)-(0, 100) cross at (50, 50): taken.
    EXPECT_TRUE(maps(tool->transform(), QPointF(0, 0), QPointF(40, 40)));
    EXPECT_TRUE(maps(tool->transform(), QPointF(100, 100), QPointF(100, 100)));
    // Remembered to show that a refused position sends no preview to the receiver.
    const int previews = receiver.previews.size();
    // (70, 70) lies beyond the other diagonal: the handle follows, nothing else does.
    host.drag(*tool, QPointF(70, 70));
    EXPECT_EQ(tool->topLeftHandle()->pos(), QPointF(70, 70));
    EXPECT_TRUE(maps(tool->transform(), QPointF(0, 0), QPointF(40, 40)));
    EXPECT_EQ(receiver.previews.size(), previews);
    // The frame shown to the user keeps the last accepted corner, although the handle itself is at
    // (70, 70).
    EXPECT_TRUE(nearPoint(host.shown().polygon.at(0), QPointF(40, 40)));
    // Back on this side it counts again.
    host.drag(*tool, QPointF(30, 20));
    EXPECT_TRUE(maps(tool->transform(), QPointF(0, 0), QPointF(30, 20)));
    EXPECT_GT(receiver.previews.size(), previews);
    // Released beyond: the last convex shape stays.
    host.drag(*tool, QPointF(80, 90));
    // The sum is 170 here, so releasing must not commit this position; (30, 20) from the last
    // accepted drag is kept.
    host.release(*tool, QPointF(80, 90));
    EXPECT_TRUE(maps(tool->transform(), QPointF(0, 0), QPointF(30, 20)));
}

TEST_F(CornerTools, APerspectiveCentreDragTranslatesAndADragOffTheHandlesDoesNothing)
{
    const auto tool = prepared<PerspectiveTransformTool>();
    host.press(*tool, QPointF(50, 50));
    host.drag(*tool, QPointF(57, 53));
    // The offset counts from the press at (50, 50), giving (10, 5). Adding up the offsets of both
    // drags would give (17, 8).
    host.drag(*tool, QPointF(60, 55));
    host.release(*tool, QPointF(60, 55));
    const QTransform moved = tool->transform();
    // Affine with unit scale and no shear leaves a pure translation, which a check of one mapped
    // corner could not prove alone.
    EXPECT_TRUE(moved.isAffine());
    EXPECT_NEAR(moved.m11(), 1, 1e-9);
    EXPECT_NEAR(moved.m22(), 1, 1e-9);
    EXPECT_NEAR(moved.m12(), 0, 1e-9);
    EXPECT_NEAR(moved.m21(), 0, 1e-9);
    EXPECT_TRUE(maps(moved, QPointF(0, 0), QPointF(10, 5)));
    EXPECT_TRUE(nearPoint(tool->centerHandle()->pos(), QPointF(60, 55)));

    const auto other = prepared<PerspectiveTransformTool>();
    // Well outside the picture and away from each handle. The distortion mode moves the whole quad
    // on such a drag, while this mode ignores it.
    host.press(*other, QPointF(200, 200));
    host.drag(*other, QPointF(250, 230));
    host.release(*other, QPointF(250, 230));
    EXPECT_TRUE(other->transform().isIdentity());
}

TEST_F(CornerTools, TheFirstDistortionStepChoosesTheEdgeThatSlides)
{
    struct Case
    {
        const char *name;
        // Positions of the pointer, not offsets. The first one fixes the sliding edge for the
        // whole drag.
        QList<QPointF> steps;
        // Where the top-right and bottom-left corners end.
        QPointF topRight;
        QPointF bottomLeft;
    };
    // The partner corner moves by the same offset as the dragged one. For "right" the offset ends
    // at (10, 30), so the top-right corner goes from (100, 0) to (110, 30). For "down" it is (30,
    // 10), which takes the bottom-left corner from (0, 100) to (30, 110).
    const Case cases[] = {
        // Right first: the top edge slides (a horizontal shear), whatever follows.
        {"right", {QPointF(10, 0), QPointF(10, 30)}, QPointF(110, 30), QPointF(0, 100)},
        // Down first: the left edge slides.
        {"down", {QPointF(0, 10), QPointF(30, 10)}, QPointF(100, 0), QPointF(30, 110)},
        // Equal components count as vertical.
        {"diagonal", {QPointF(5, 5)}, QPointF(100, 0), QPointF(5, 105)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto tool = prepared<DistortionTransformTool>();
        host.press(*tool, QPointF(0, 0));
        // The top-left corner reports 2; a press off the corners reports 0.
        EXPECT_EQ(tool->hitHandle(), 2);
        for (const QPointF &step : c.steps)
            host.drag(*tool, step);
        host.release(*tool, c.steps.last());
        // The expected axis is derived from the case: a top-right corner still at x = 100 means
        // that the left edge slid, which is axis 2; otherwise the top edge slid, which is axis 1.
        EXPECT_EQ(tool->dragAxis(), c.topRight.x() == 100 ? 2 : 1);
        EXPECT_EQ(tool->topLeftHandle()->pos(), c.steps.last());
        EXPECT_EQ(tool->topRightHandle()->pos(), c.topRight);
        EXPECT_EQ(tool->bottomLeftHandle()->pos(), c.bottomLeft);
        // The corner opposite the dragged one stays fixed whichever edge slides.
        EXPECT_EQ(tool->bottomRightHandle()->pos(), QPointF(100, 100));
        EXPECT_TRUE(maps(tool->transform(), QPointF(100, 0), c.topRight));
        // Moving two neighbouring corners by the same offset keeps the quad a parallelogram, so no
        // perspective part may appear.
        EXPECT_TRUE(tool->transform().isAffine());
    }
}

TEST_F(CornerTools, ADistortionDragOffTheCornersMovesTheWholeQuad)
{
    const auto tool = prepared<DistortionTransformTool>();
    host.press(*tool, QPointF(200, 200));
    // No corner was hit, which makes the drag a move of all four corners.
    EXPECT_EQ(tool->hitHandle(), 0);
    host.drag(*tool, QPointF(210, 205));
    host.release(*tool, QPointF(210, 205));
    // The offset from (200, 200) to (210, 205) is (10, 5). Two opposite corners are checked, and
    // both must move by it.
    EXPECT_TRUE(maps(tool->transform(), QPointF(0, 0), QPointF(10, 5)));
    EXPECT_TRUE(maps(tool->transform(), QPointF(100, 100), QPointF(110, 105)));
    EXPECT_TRUE(nearPoint(tool->centerHandle()->pos(), QPointF(60, 55)));
    // The receiver must have last seen the same transform that the tool holds after the release.
    EXPECT_EQ(receiver.previews.last(), tool->transform());
}
