// The primitive tool base through its concrete tools and the facade double: previews in the
// overlay, commits into the current layer's vector, and the ways a primitive ends.

#include "facadedouble.h"
#include "vectortooltestsupport.h"

#include "options/comboboxoption.h"
#include "tools/primitivetools.h"
#include "tools/shapetool.h"
#include "options/valueoptions.h"
#include "vector/khv_modes.h"

#include <gtest/gtest.h>

using namespace VectorToolTestSupport;

namespace {

// Gives each test a fresh tool of type T, wired to a facade double with one vector layer to commit
// into and one overlay that records the previews. The aliases below pick the concrete tool.
template<class T>
class PrimitiveFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both targets are registered before the tool is created and activated, so they are
        // already in place when activation happens.
        facade.registerVectorTarget(QStringLiteral("{document}"), &document);
        facade.registerTopVisualisationTarget(&overlay);
        tool = facade.createTool<T>();
        tool->activate();
    }

    // Whether any blob the overlay got since index from holds curves.
    bool previewedSince(int from) const
    {
        // Callers pass the number of blobs noted before an action. Each blob is read into its own
        // scene, so blobs without curves, as a clear leaves, do not count, and an empty range
        // gives false.
        for (int i = from; i < overlay.blobs.size(); ++i) {
            VectorLayer scene;
            scene.deserealize(overlay.blobs.at(i));
            if (scene.hasShape())
                return true;
        }
        return false;
    }

    // The targets are declared before the facade, so they are destroyed after it and the pointers
    // registered with it stay valid for its whole life.
    LayerVectorTarget document;
    OverlayRecorder overlay;
    FacadeDouble facade;
    // Set by SetUp from the facade. The fixture never deletes it.
    T *tool = nullptr;
};

using ShapeBase = PrimitiveFixture<ShapeTool>;
using LineBase = PrimitiveFixture<LineTool>;
using PolylineBase = PrimitiveFixture<PolylineTool>;

} // namespace

TEST_F(ShapeBase, RegistersItsRolesAndStartsOnAddToCurrentShape)
{
    EXPECT_TRUE(facade.listedTools.contains(tool));
    EXPECT_EQ(facade.eventSubsystem->chain()->eventEndPoint(),
        static_cast<AbstractEventListener *>(tool));
    ComboBoxOption *mode = tool->creationModeOption();
    ASSERT_EQ(mode->count(), 2);
    EXPECT_EQ(mode->itemText(0), QStringLiteral("Create New Shape"));
    // Row and stored value run opposite ways: row 0 carries 1 and row 1 carries 0. The mode has to
    // be read from the item data, not from the row index.
    EXPECT_EQ(mode->itemData(0).toInt(), 1);
    EXPECT_EQ(mode->itemText(1), QStringLiteral("Add to Current Shape"));
    EXPECT_EQ(mode->itemData(1).toInt(), 0);
    EXPECT_EQ(mode->currentIndex(), 1);
    EXPECT_EQ(mode->name(), QStringLiteral("Creation Mode"));
    EXPECT_EQ(tool->option()->suboptions().first(), mode);
    EXPECT_EQ(tool->toolSettings(), nullptr);
}

TEST_F(ShapeBase, TheCommitRectangleIsTheBoxWithItsMargin)
{
    Pointer pointer(*tool);
    pointer.stroke({{10, 10}, {30, 15}});
    // Box (10, 10, 20, 5): one pixel more on the left and top, two on the right and bottom.
    ASSERT_EQ(document.commits.size(), 1);
    // The margin turns x and y from 10 into 9, the width into 1 + 20 + 2 = 23 and the height into
    // 1 + 5 + 2 = 8.
    EXPECT_EQ(document.commits.first(), QRectF(9, 9, 23, 8).toRect());
    // One stroke of this tool adds four curves. The counts of 8 and 12 in later tests are
    // multiples of it.
    EXPECT_EQ(document.curveCount(), 4);
    // The primitive is cleaned up for the next one.
    EXPECT_TRUE(tool->currentPath().isEmpty());
}

TEST_F(ShapeBase, FlatOrPointlikePathsAreNeitherPreviewedNorCommitted)
{
    // A box without height, one without width, and a press and release on one point.
    const QList<QList<QPoint>> strokes = {
        {{10, 10}, {60, 10}},
        {{10, 10}, {10, 80}},
        {{40, 40}, {40, 40}},
    };
    for (const QList<QPoint> &stroke : strokes) {
        // Noted before the stroke, so that only blobs from this stroke are searched for curves.
        const int shown = overlay.blobs.size();
        Pointer pointer(*tool);
        pointer.stroke(stroke);
        EXPECT_FALSE(previewedSince(shown));
        EXPECT_TRUE(document.commits.isEmpty());
        EXPECT_TRUE(tool->currentPath().isEmpty());
        // isNull needs both width and height to be zero, so a flat box left over from the stroke
        // would not pass.
        EXPECT_TRUE(tool->calculateBoundingRect().isNull());
    }
}

TEST_F(ShapeBase, AHeldMovePreviewsOnlyTheCurrentPath)
{
    Pointer pointer(*tool);
    pointer.press(QPoint(10, 10));
    pointer.drag(QPoint(40, 30));
    pointer.drag(QPoint(50, 60));
    // Two drags were made, yet there are four curves and not eight: the second preview replaces
    // the first.
    EXPECT_EQ(overlay.lastCurveCount(), 4);
    EXPECT_EQ(overlay.rects.last(), QRect(9, 9, 43, 53));
    // Each preview comes after a clear of the whole document.
    EXPECT_EQ(overlay.rects.at(overlay.rects.size() - 2), QRect(0, 0, 200, 200));
    EXPECT_TRUE(document.commits.isEmpty());

    // A move without the left button is ignored and changes nothing.
    const int shown = overlay.blobs.size();
    // No button is held. Had the tool taken this move, the box would have grown to (90, 90).
    PaintMouseEvent loose = mouseEvent(QEvent::MouseMove, QPoint(90, 90), Qt::NoButton,
        Qt::NoButton);
    tool->mouseMovedEvent(loose);
    EXPECT_FALSE(loose.isAccepted());
    EXPECT_EQ(overlay.blobs.size(), shown);
    // The box is still the one of the last real drag, from (10, 10) to (50, 60).
    EXPECT_EQ(tool->currentPath().boundingRect(), QRectF(10, 10, 40, 50));
}

TEST_F(ShapeBase, EscapeDropsAndOtherKeysAreNotTheTools)
{
    Pointer pointer(*tool);
    pointer.press(QPoint(10, 10));
    pointer.drag(QPoint(40, 30));
    EXPECT_TRUE(pointer.key(Qt::Key_Escape));
    EXPECT_TRUE(tool->currentPath().isEmpty());
    // Dropping the path is not enough; the overlay must also receive a scene without curves, or
    // the old preview would stay visible.
    EXPECT_EQ(overlay.lastCurveCount(), 0);
    EXPECT_TRUE(document.commits.isEmpty());
    EXPECT_FALSE(pointer.key(Qt::Key_A));
}

TEST_F(ShapeBase, ReturnAndEnterCommitAsDrawn)
{
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        // No release is sent in either turn, so the key alone makes the commit. Each turn adds
        // four curves, eight in all.
        Pointer pointer(*tool);
        pointer.press(QPoint(10, 10));
        pointer.drag(QPoint(40, 30));
        EXPECT_TRUE(pointer.key(key));
        EXPECT_TRUE(tool->currentPath().isEmpty());
        EXPECT_EQ(overlay.lastCurveCount(), 0);
    }
    EXPECT_EQ(document.commits.size(), 2);
    EXPECT_EQ(document.curveCount(), 8);
}

TEST_F(ShapeBase, PrimitivesAddedToTheCurrentShapeJoinItsCurves)
{
    Pointer pointer(*tool);
    pointer.stroke({{10, 10}, {40, 30}});
    pointer.stroke({{50, 50}, {90, 80}});
    pointer.stroke({{100, 20}, {150, 60}});
    EXPECT_EQ(document.commits.size(), 3);
    // Three strokes of four curves, all kept in the layer, because the tool starts on "Add to
    // Current Shape".
    EXPECT_EQ(document.curveCount(), 12);
}

TEST_F(ShapeBase, DeactivationDropsThePrimitiveAndTheChainsGo)
{
    Pointer pointer(*tool);
    pointer.press(QPoint(10, 10));
    pointer.drag(QPoint(40, 30));
    // This tool throws away an unfinished primitive when it is deactivated, while the polyline
    // tool commits it.
    tool->deactivate();
    EXPECT_TRUE(tool->currentPath().isEmpty());
    EXPECT_EQ(overlay.lastCurveCount(), 0);
    EXPECT_TRUE(document.commits.isEmpty());

    // Without the vector chain nothing is committed.
    pointer.stroke({{10, 10}, {40, 30}});
    EXPECT_TRUE(document.commits.isEmpty());
}

TEST_F(LineBase, ARightPressCommitsAtOnceAndAnEmptyOneNothing)
{
    Pointer pointer(*tool);
    pointer.press(QPoint(10, 10), Qt::RightButton);
    EXPECT_TRUE(document.commits.isEmpty());

    pointer.press(QPoint(10, 10));
    pointer.drag(QPoint(50, 40));
    // The left button was never released, so the commit comes from the right press itself.
    pointer.press(QPoint(50, 40), Qt::RightButton);
    ASSERT_EQ(document.commits.size(), 1);
    EXPECT_TRUE(tool->currentPath().isEmpty());
    const QPainterPath committed = document.shapePath();
    // Guards the element access below, which needs at least one element to be valid.
    ASSERT_GE(committed.elementCount(), 2);
    EXPECT_EQ(QPointF(committed.elementAt(0)), QPointF(10, 10));
    EXPECT_EQ(QPointF(committed.elementAt(committed.elementCount() - 1)), QPointF(50, 40));
}

TEST_F(LineBase, AStraightLineFromThePressPoint)
{
    Pointer pointer(*tool);
    // The middle point (30, 20) is only passed through. The line runs from the press to the last
    // point, hence one curve with the box (10, 10, 40, 30).
    pointer.stroke({{10, 10}, {30, 20}, {50, 40}});
    EXPECT_EQ(document.curveCount(), 1);
    EXPECT_EQ(document.shapePath().boundingRect(), QRectF(10, 10, 40, 30));
    // A horizontal line has a flat box.
    pointer.stroke({{10, 100}, {90, 100}});
    // Its height is zero, so it falls under the same rule as the flat strokes of the shape tool,
    // and the count stays at one.
    EXPECT_EQ(document.commits.size(), 1);
}

TEST_F(PolylineBase, ARightPressClosesWhenClosedIsOnAndReturnCommitsItOpen)
{
    struct Case
    {
        bool closed;
        bool rightPress;
        int curves;
    };
    // Three vertices give two segments, and closing adds the third. Return leaves the line open
    // even with the closed option on.
    const Case cases[] = {
        {true, true, 3},
        {true, false, 2},
        {false, true, 2},
    };
    for (const Case &c : cases) {
        // A new layer for each case keeps the curve counts from adding up.
        LayerVectorTarget layer;
        facade.registerVectorTarget(QStringLiteral("{document}"), &layer);
        tool->deactivate();
        tool->activate();
        tool->closed()->setValue(c.closed);
        Pointer pointer(*tool);
        pointer.click(QPoint(0, 0));
        pointer.click(QPoint(10, 0));
        pointer.click(QPoint(10, 10));
        // Releases only preview.
        EXPECT_TRUE(layer.commits.isEmpty());
        if (c.rightPress)
            pointer.press(QPoint(10, 10), Qt::RightButton);
        else
            pointer.key(Qt::Key_Return);
        EXPECT_EQ(layer.curveCount(), c.curves) << c.closed << c.rightPress;
        // The layer is local to this turn, so it has to be taken out before it is destroyed, or
        // the vector system would keep a dangling pointer.
        facade.vectorSystem->removeTarget(&layer);
    }
}

TEST_F(PolylineBase, APressAddsAVertexThatFollowsThePointerAndDeactivationCommits)
{
    Pointer pointer(*tool);
    pointer.click(QPoint(0, 0));
    pointer.press(QPoint(20, 0));
    pointer.drag(QPoint(30, 40));
    pointer.release(QPoint(30, 40));
    // The press adds (20, 0) as the second vertex and the drag carries that same vertex to (30,
    // 40), so there are still two elements.
    EXPECT_EQ(tool->currentPath().elementCount(), 2);
    EXPECT_EQ(QPointF(tool->currentPath().elementAt(1)), QPointF(30, 40));
    EXPECT_EQ(overlay.lastCurveCount(), 1);

    tool->deactivate();
    EXPECT_EQ(document.curveCount(), 1);
    EXPECT_TRUE(tool->currentPath().isEmpty());
}
