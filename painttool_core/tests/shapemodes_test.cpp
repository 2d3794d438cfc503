/*
 * Runs the edit, select and UV point modes of a shape through simulated presses, moves and
 * releases, and compares the curves, selection, current point and current curve index they leave
 * behind. These values live in an Impl that the shape and its modes share, so a test sets them up
 * there directly and reads them back from it. A press first runs a hit test that picks a target,
 * and the processor registered for that target then handles the gesture. Scripted menus stand in
 * for the user: the script must exist before the gesture that opens a menu, and it records the
 * entries offered. Several tests are tables whose rows each start from a new shape, since a
 * gesture changes the state that the next one would see.
 */
#include "vector/khv_editmode.h"
#include "vector/khv_modes.h"
#include "vector/khv_selectmode.h"
#include "vector/khv_shape.h"
#include "vector/khv_uvpointmode.h"

#include "support/vectortestsupport.h"

#include <gtest/gtest.h>

namespace {

using kh_vector::Curve;
using kh_vector::Impl;
using kh_vector::Shape;
using VectorTestSupport::MenuScript;
using VectorTestSupport::Mouse;
using VectorTestSupport::point;
using VectorTestSupport::PointRef;

// The vectors run from a control point to its end point, so a control point is the position minus
// the vector: start (0, 0) with vector (-50, -30) puts it at (50, 30). The default zero vectors
// leave both control points on the ends, which gives a straight curve.
Curve curveOf(
    const PointRef &a, const PointRef &b, QVector2D startVector = {}, QVector2D endVector = {})
{
    return Curve(a, b, startVector, endVector);
}

// A processor that counts its destruction.
class CountingProcessor : public kh_vector::ITargetProcessing
{
public:
    // The counter is held by reference, so it must outlive the processor. The registration test
    // therefore declares its counters before the block that holds the mode.
    CountingProcessor(QSharedPointer<Impl> impl, int &destroyed)
        : ITargetProcessing(std::move(impl))
        , m_destroyed(destroyed)
    { }
    ~CountingProcessor() override { ++m_destroyed; }
    QRectF mousePress(const QPointF &, Qt::MouseButton, Qt::KeyboardModifiers) override
    {
        // A rectangle that is not null, so a caller can tell that this processor answered; move
        // and release return null ones.
        return QRectF(1, 1, 1, 1);
    }
    QRectF mouseMove(const QPointF &, Qt::MouseButton, Qt::KeyboardModifiers) override
    {
        return QRectF();
    }
    QRectF mouseRelease(const QPointF &, Qt::MouseButton, Qt::KeyboardModifiers) override
    {
        return QRectF();
    }

private:
    int &m_destroyed;
};

// Calls the hit test alone, on an Impl without a shape. The square reaches 10 to each side of the
// press and includes its edges: a press at (-10, -10) still finds the point (0, 0), while x =
// -10.01 misses it. Curves are tried in list order, and within one curve a base point comes before
// a control point, and a control point before the body.
TEST(ShapeHitTest, TargetsByWhatLiesInTheSquare)
{
    // Straight A(0,0)-B(100,0); a short curve C(50,5)-D(50,50); an arch G(0,0)-H(100,0) with
    // control points (50, 30) and (52, 30); a curve E(0,0)-F(100,0) with its start control
    // point at (5, 5).
    struct Case
    {
        const char *what;
        int curves; // 0: straight only, 1: straight then the short curve, 2: arch, 3: E-F
        QPointF press;
        kh_vector::Target target;
        int curCurveIdx;
        int controlIdx;
    };
    // For the arch, a press at (51, 30) covers x from 41 to 61 and so both control points, and the
    // start one wins. At (62, 30) the square begins at x = 52, which leaves out the start control
    // point at 50 and just takes in the end one, hence controlIdx 1.
    const Case cases[] = {
        {"nothing within 10", 0, QPointF(50, 40), kh_vector::NullTarget, 0, 0},
        {"the first curve's body beats a later end point", 1, QPointF(50, 5),
            kh_vector::CurveTarget, 0, 0},
        {"base point beats control point", 3, QPointF(0, 0), kh_vector::PointTarget, 0, 0},
        {"both control points: the start one", 2, QPointF(51, 30), kh_vector::ControlPointTarget, 0,
            0},
        {"end control point on the square's edge", 2, QPointF(62, 30),
            kh_vector::ControlPointTarget, 0, 1},
        {"point exactly 10 away in x and y", 0, QPointF(-10, -10), kh_vector::PointTarget, 0, 0},
        {"point just beyond 10", 0, QPointF(-10.01, -10), kh_vector::NullTarget, 0, 0},
    };
    for (const Case &c : cases) {
        QSharedPointer<Impl> state(new Impl(nullptr));
        if (c.curves == 0 || c.curves == 1)
            state->curves << curveOf(point(0, 0), point(100, 0));
        if (c.curves == 1)
            state->curves << curveOf(point(50, 5), point(50, 50));
        if (c.curves == 2) {
            state->curves << curveOf(
                point(0, 0), point(100, 0), QVector2D(-50, -30), QVector2D(48, -30));
        }
        if (c.curves == 3)
            state->curves << curveOf(point(0, 0), point(100, 0), QVector2D(-5, -5));
        // The previous current curve shows its control points; every press hides them.
        state->curCurveIdx = 0;
        // Both flags are set beforehand so that the clearing can be seen. Only the base point flag
        // may remain, also in the rows where the press finds nothing.
        state->curves[0].setDisplayFlags(Curve::ShowBasePoints | Curve::ShowControlPoints);
        kh_vector::EditMode mode(state);
        mode.testTarget(c.press);
        EXPECT_EQ(mode.target(), c.target) << c.what;
        EXPECT_EQ(state->curCurveIdx, c.curCurveIdx) << c.what;
        EXPECT_EQ(state->controlIdx, c.controlIdx) << c.what;
        EXPECT_EQ(state->curves[0].displayFlags(), int(Curve::ShowBasePoints)) << c.what;
    }
}

// A mode owns the processors added to it and deletes them when it is destroyed. A second processor
// for a kind already taken is refused and stays with the caller, and taking a processor out hands
// ownership back.
TEST(ShapeHitTest, RegistrationKeepsTheFirstAndDestructionDeletesOnce)
{
    QSharedPointer<Impl> state(new Impl(nullptr));
    int destroyed = 0;
    int refusedDestroyed = 0;
    {
        kh_vector::Mode mode(state, kh_vector::EditModeType);
        auto *first = new CountingProcessor(state, destroyed);
        // Lives on the stack and is destroyed before the mode, so the mode must neither delete it
        // nor keep a pointer to it.
        CountingProcessor refused(state, refusedDestroyed);
        mode.add(kh_vector::NullTarget, first);
        mode.add(kh_vector::NullTarget, &refused);
        // There are no curves, so the press finds nothing and goes to the processor for
        // NullTarget. The rectangle shows that the first one is still registered there.
        EXPECT_EQ(mode.mousePress(QPointF(), Qt::LeftButton, Qt::NoModifier), QRectF(1, 1, 1, 1));
        EXPECT_EQ(mode.takeTargetProcessing(kh_vector::NullTarget), first);
        // The first take removed the entry, so the kind is free again and the test holds the
        // processor until it adds it back below.
        EXPECT_EQ(mode.takeTargetProcessing(kh_vector::NullTarget), nullptr);
        // One processor under two kinds.
        mode.add(kh_vector::NullTarget, first);
        mode.add(kh_vector::CurveTarget, first);
    }
    // The mode was destroyed at the closing brace. Although the same pointer stood under two
    // kinds, it may be deleted only once.
    EXPECT_EQ(destroyed, 1);
}

TEST(ShapeHitTest, CurrentCurveIndexOutsideTheListCountsAsNone)
{
    // Only a damaged stream brings such an index; no processor may read the missing curve.
    MenuScript script({"Join points"});
    Shape shape;
    const PointRef a = point(0, 0);
    const PointRef b = point(30, 0);
    shape.impl()->curves << curveOf(a, b);
    QList<PointRef> both {a, b};
    shape.setSelectedPoints(both);
    // One index lies past the end of a list of one curve, the other below the -1 that stands for
    // no current curve.
    for (int index : {5, -7}) {
        shape.impl()->curCurveIdx = index;
        EXPECT_EQ(shape.impl()->curCurve(), nullptr);
        shape.showCtrlPoints();
        shape.joinPoints();
        shape.removeSelectedCurve();
        shape.removeSelectedPoints();
        EXPECT_EQ(shape.impl()->curves.size(), 1);
        EXPECT_EQ(shape.impl()->curves[0].startVector(), QVector2D());
        // Joining and removing points would both empty the selection, so two selected points show
        // that the commands returned before doing anything.
        EXPECT_EQ(shape.selectedPoints().size(), 2);
        // Every processor of every mode, with the bad index left in place by a hit test that
        // finds nothing. (The select processors may move the selected points; that is theirs.)
        for (kh_vector::Target target :
            {kh_vector::PointTarget, kh_vector::ControlPointTarget, kh_vector::CurveTarget}) {
            for (kh_vector::ModeType type :
                {kh_vector::EditModeType, kh_vector::SelectModeType, kh_vector::UVPointModeType}) {
                kh_vector::Mode *mode = shape.mode(type);
                // A press that hits a curve would replace the bad index, so the hit test is run
                // far away from the curve. The target is then set by hand to reach processors that
                // such a press would not choose.
                mode->testTarget(QPointF(-5000, -5000));
                EXPECT_EQ(shape.impl()->curCurveIdx, index);
                mode->setTarget(target);
                mode->mouseMove(QPointF(1, 1), Qt::LeftButton, Qt::NoModifier);
                mode->mouseRelease(QPointF(1, 1), Qt::LeftButton, Qt::NoModifier);
            }
        }
    }
    EXPECT_EQ(shape.impl()->curves.size(), 1);
    EXPECT_EQ(shape.impl()->curves.at(0).start(), a);
    EXPECT_EQ(shape.impl()->curves.at(0).end(), b);
}

// The left drag first sets the moved flag and brings b to (60, 0). The right drag then starts on
// b: the hit test finds the point and hides the control points, but b stays and the flag is not
// reset, as no processor sees the gesture.
TEST(ShapeHitTest, OtherButtonsRunTheHitTestButReachNoProcessor)
{
    MenuScript script;
    Shape shape;
    shape.setModeType(kh_vector::UVPointModeType);
    const PointRef a = point(0, 0);
    const PointRef b = point(50, 0);
    shape.impl()->curves << curveOf(a, b);
    Mouse mouse(shape);
    mouse.drag(QPointF(50, 0), QPointF(60, 0));
    ASSERT_TRUE(shape.wasPointsMoved());
    // Both display flags are on, so that the hit test of the right press shows as a change from 3
    // to 1.
    shape.impl()->curves[0].setDisplayFlags(3);

    mouse.drag(QPointF(60, 0), QPointF(80, 0), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(b->position(), QPointF(60, 0));
    EXPECT_TRUE(shape.wasPointsMoved());
    EXPECT_EQ(shape.mode(kh_vector::UVPointModeType)->target(), kh_vector::PointTarget);
    EXPECT_EQ(shape.impl()->curves[0].displayFlags(), 1);
    EXPECT_TRUE(shape.affectedArea().isNull());

    // In edit mode a right click on empty space makes no point.
    Shape fresh;
    Mouse(fresh).press(QPointF(5, 5), Qt::NoModifier, Qt::RightButton);
    EXPECT_TRUE(fresh.impl()->currentPoint.isNull());
}

// The steps build on one another. The first click only sets the current point; each later click
// adds a curve from the current point to the clicked one, which then becomes current.
TEST(ShapeEditMode, PenClicksAndHandles)
{
    Shape shape;
    Mouse mouse(shape);
    const QSharedPointer<Impl> state = shape.impl();

    mouse.click(QPointF(0, 0));
    EXPECT_TRUE(state->curves.isEmpty());
    ASSERT_FALSE(state->currentPoint.isNull());
    EXPECT_EQ(state->currentPoint->position(), QPointF(0, 0));
    EXPECT_TRUE(shape.affectedArea().isNull());

    // Click at (50, 0) and drag to D = (60, 10): handles mirrored about the new point.
    mouse.drag(QPointF(50, 0), QPointF(60, 10));
    ASSERT_EQ(state->curves.size(), 1);
    EXPECT_EQ(state->curves[0].startVector(), QVector2D());
    EXPECT_EQ(state->curves[0].displayFlags(), int(Curve::ShowControlPoints));
    // The end vector is the drag position minus the press position, (60, 10) - (50, 0) = (10, 10),
    // so the control point lies at (50, 0) - (10, 10) = (40, -10).
    EXPECT_EQ(state->curves[0].endControlPoint(), QPointF(40, -10));
    EXPECT_EQ(state->curCurveIdx, 0);

    mouse.click(QPointF(100, 0));
    ASSERT_EQ(state->curves.size(), 2);
    EXPECT_EQ(state->curves[1].start(), state->curves[0].end());
    // The drag position itself was kept as the start handle of the next curve, so the two curves
    // meet smoothly at (50, 0).
    EXPECT_EQ(state->curves[1].startControlPoint(), QPointF(60, 10));
    EXPECT_EQ(state->curves[1].endVector(), QVector2D());
    // The kept handle is used up by the new curve. If it stayed, the curve after that would start
    // with it as well.
    EXPECT_EQ(state->pendingControl, QVector2D());
    EXPECT_EQ(state->curCurveIdx, 1);

    // Without a current point a click-drag makes no curve but bends the last one's end.
    state->currentPoint.reset();
    mouse.drag(QPointF(200, 200), QPointF(210, 200));
    EXPECT_EQ(state->curves.size(), 2);
    // The vector is again drag minus press, (210 - 200, 0) = (10, 0), now applied to the end point
    // (100, 0) although the press was elsewhere. The control point thus moves to (90, 0).
    EXPECT_EQ(state->curves[1].endVector(), QVector2D(10, 0));
}

// The join question appears when another curve's point lies within 10 of the release in x and y.
// (95, 5) is 5 away from C at (100, 0) on both axes; in the click rows C lies 8 and 7 away from B,
// so a release without a move asks too.
TEST(ShapeEditMode, DroppedPointAsksToJoin)
{
    struct Case
    {
        const char *what;
        QPointF dragTo; // where B is dropped; equal to its position for a click
        QPointF other; // the other curve's start point C
        QString answer;
        bool joined;
    };
    const Case cases[] = {
        {"drag, Join", QPointF(95, 5), QPointF(100, 0), "Join", true},
        {"drag, Cancel", QPointF(95, 5), QPointF(100, 0), "Cancel", false},
        {"click, dismissed", QPointF(50, 0), QPointF(58, 7), QString(), false},
        {"click, Join", QPointF(50, 0), QPointF(58, 7), "Join", true},
    };
    for (const Case &c : cases) {
        MenuScript script({c.answer});
        Shape shape;
        const PointRef a = point(0, 0);
        const PointRef b = point(50, 0);
        const PointRef cPoint = point(c.other.x(), c.other.y());
        const PointRef e = point(50, 50);
        // A-B, C-D, and B-E sharing B.
        shape.impl()->curves << curveOf(a, b) << curveOf(cPoint, point(150, 0)) << curveOf(b, e);
        Mouse mouse(shape);
        mouse.press(QPointF(50, 0));
        // A click sends no move, so the row for a click really tests press and release alone.
        if (c.dragTo != QPointF(50, 0))
            mouse.move(c.dragTo);
        mouse.release(c.dragTo);
        ASSERT_EQ(script.menus.size(), 1) << c.what;
        EXPECT_EQ(script.menus[0].texts, (QStringList {"Join", "Cancel"})) << c.what;
        const QList<Curve> &curves = shape.impl()->curves;
        EXPECT_EQ(curves[0].end() == cPoint, c.joined) << c.what;
        // Joining puts C in B's place in both curves that used B. Changing only the first curve
        // would tear the shape apart at this joint. The comparison is by shared pointer, so equal
        // positions would not be enough.
        EXPECT_EQ(curves[2].start() == cPoint, c.joined) << c.what;
        EXPECT_EQ(curves[0].end() == b, !c.joined) << c.what;
        // The other point becomes current either way.
        EXPECT_EQ(shape.impl()->currentPoint, cPoint) << c.what;
    }
}

TEST(ShapeEditMode, ControlPointDropAndSplit)
{
    struct Drop
    {
        QPointF to;
        QPointF control;
    };
    // Dropped within 10 of the start point the control goes onto it; elsewhere it stays.
    for (const Drop &drop :
        {Drop {QPointF(5, 5), QPointF(0, 0)}, Drop {QPointF(40, 60), QPointF(40, 60)}}) {
        Shape shape;
        shape.impl()->curves << curveOf(point(0, 0), point(100, 0), QVector2D(-30, -30));
        Mouse(shape).drag(QPointF(30, 30), drop.to);
        EXPECT_EQ(shape.impl()->curves[0].startControlPoint(), drop.control);
        // After the drop the curve still shows its handles, so the control point can be grabbed
        // again.
        EXPECT_TRUE(shape.impl()->curves[0].displayFlags() & Curve::ShowControlPoints);
    }

    // A click on the line splits the curve only while there is a current point. Without one the
    // curve stays whole.
    for (bool withCurrent : {false, true}) {
        Shape shape;
        const PointRef a = point(0, 0);
        const PointRef b = point(100, 0);
        shape.impl()->curves << curveOf(a, b);
        if (withCurrent)
            shape.impl()->currentPoint = b;
        Mouse(shape).click(QPointF(50, 0));
        const QList<Curve> &curves = shape.impl()->curves;
        if (!withCurrent) {
            ASSERT_EQ(curves.size(), 1);
            EXPECT_EQ(curves[0].end(), b);
            continue;
        }
        ASSERT_EQ(curves.size(), 2);
        const PointRef joint = curves[0].end();
        // The split may land up to 1 away from the click along the line, but on a straight level
        // curve y has to stay 0.
        EXPECT_NEAR(joint->x(), 50, 1.0);
        EXPECT_NEAR(joint->y(), 0, 1e-6);
        EXPECT_EQ(curves[0].start(), a);
        EXPECT_EQ(curves[1].start(), joint);
        EXPECT_EQ(curves[1].end(), b);
        EXPECT_EQ(curves[1].displayFlags(), int(Curve::ShowBasePoints));
        // The second half becomes the current curve and the joint the current point, so drawing
        // goes on from the split.
        EXPECT_EQ(shape.impl()->curCurveIdx, 1);
        EXPECT_EQ(shape.impl()->currentPoint, joint);
    }
}

// A removal ends with the last remaining curve as current and its end as the current point, even
// when nothing was removed. A join makes the new curve current but leaves no current point, so the
// next click starts afresh. The points are shared by the rows, which is possible because no row
// moves them.
TEST(ShapeEditMode, RemovalsAndJoin)
{
    const PointRef a = point(0, 0);
    const PointRef b = point(10, 0);
    const PointRef c = point(20, 0);
    const PointRef d = point(0, 50);
    const PointRef e = point(10, 50);
    const PointRef untouched = point(300, 300);
    struct Case
    {
        const char *what;
        int operation; // 0 removePoints({b}), 1 removePoints({untouched}), 2 removeCurve(-1),
                       // 3 removeCurve(0), 4 joinPoints(c, d), 5 removePoints({twin of b})
        int curves;
        PointRef current;
    };
    const Case cases[] = {
        {"shared point removes both curves", 0, 1, e},
        {"untouched point removes nothing", 1, 3, e},
        {"index -1 removes nothing", 2, 3, e},
        {"first curve", 3, 2, e},
        {"join adds a straight curve", 4, 4, QSharedPointer<kh_vector::Point>()},
        // Positions compare fuzzily (within 1e-12), not by point identity.
        {"another point at b's position", 5, 1, e},
    };
    for (const Case &test : cases) {
        Shape shape;
        shape.impl()->curves << curveOf(a, b) << curveOf(b, c) << curveOf(d, e);
        QList<PointRef> selection {a};
        shape.setSelectedPoints(selection);
        // The removal and join methods belong to EditMode, not to the base class. The cast is
        // unchecked and holds only because the mode is requested by the matching type.
        auto *edit = static_cast<kh_vector::EditMode *>(shape.mode(kh_vector::EditModeType));
        switch (test.operation) {
        case 0:
            edit->removePoints({b});
            break;
        case 1:
            edit->removePoints({untouched});
            break;
        case 2:
            edit->removeCurve(-1);
            break;
        case 3:
            edit->removeCurve(0);
            break;
        case 4:
            edit->joinPoints(c, d);
            break;
        case 5:
            edit->removePoints({point(10, 1e-13)});
            break;
        }
        EXPECT_EQ(shape.impl()->curves.size(), test.curves) << test.what;
        EXPECT_EQ(shape.impl()->currentPoint, test.current) << test.what;
        EXPECT_EQ(shape.impl()->curCurveIdx, test.curves - 1) << test.what;
        // Only the join empties the selection. The removals of the mode leave it alone, even when
        // the selected point's curve is gone.
        EXPECT_EQ(shape.selectedPoints().isEmpty(), test.operation == 4) << test.what;
        if (test.operation == 4) {
            const Curve &joined = shape.impl()->curves.last();
            EXPECT_EQ(joined.start(), c);
            EXPECT_EQ(joined.end(), d);
            EXPECT_EQ(joined.displayFlags(), int(Curve::ShowControlPoints));
            EXPECT_EQ(joined.startVector(), QVector2D());
        }
        // The bounds follow the remaining curves with the margin of 10.
        EXPECT_GE(shape.boundingRect().bottom(), 60) << test.what;
    }
}

// Joining needs exactly two selected points, so it is off for one and for three. With neither a
// selection nor a current curve all three entries are off.
TEST(ShapeEditMode, ContextMenuEnablesWhatCanAct)
{
    const PointRef a = point(0, 0);
    const PointRef b = point(10, 0);
    const PointRef c = point(20, 0);
    struct Case
    {
        int selected;
        int curCurveIdx;
        QList<bool> enabled; // Join points, Remove points, Remove curve
    };
    const Case cases[] = {
        {0, -1, {false, false, false}},
        {1, 0, {false, true, true}},
        {2, 0, {true, true, true}},
        {3, 1, {false, true, true}},
    };
    for (const Case &test : cases) {
        // A script without answers records the menu and chooses nothing, so the curves must stay
        // as they are.
        MenuScript script;
        Shape shape;
        shape.impl()->curves << curveOf(a, b) << curveOf(b, c);
        shape.impl()->curCurveIdx = test.curCurveIdx;
        QList<PointRef> selection = QList<PointRef> {a, b, c}.mid(0, test.selected);
        shape.setSelectedPoints(selection);
        shape.mode(kh_vector::EditModeType)->showContextMenu(QPoint(100, 100));
        ASSERT_EQ(script.menus.size(), 1);
        EXPECT_EQ(
            script.menus[0].texts, (QStringList {"Join points", "Remove points", "Remove curve"}));
        // The flags are compared by position, so they follow the order of the texts checked above.
        EXPECT_EQ(script.menus[0].enabled, test.enabled) << test.selected;
        EXPECT_EQ(shape.impl()->curves.size(), 2); // nothing chosen
    }

    // Answered by text.
    for (const QString &choice :
        {QString("Join points"), QString("Remove points"), QString("Remove curve")}) {
        MenuScript script({choice});
        Shape shape;
        shape.impl()->curves << curveOf(a, b) << curveOf(b, c);
        shape.impl()->curCurveIdx = 0;
        // The points a and c lie on different curves, so removing them takes both curves away,
        // while joining them adds a third. Removing the current curve, index 0, leaves the one
        // that starts at b.
        QList<PointRef> selection {a, c};
        shape.setSelectedPoints(selection);
        shape.mode(kh_vector::EditModeType)->showContextMenu(QPoint(100, 100));
        const QList<Curve> &curves = shape.impl()->curves;
        if (choice == "Join points") {
            ASSERT_EQ(curves.size(), 3);
            EXPECT_EQ(curves[2].start(), a);
            EXPECT_EQ(curves[2].end(), c);
        } else if (choice == "Remove points") {
            EXPECT_TRUE(curves.isEmpty());
            EXPECT_TRUE(shape.selectedPoints().isEmpty());
        } else {
            ASSERT_EQ(curves.size(), 1);
            EXPECT_EQ(curves[0].start(), b);
        }
    }
}

TEST(ShapeSelectMode, RubberBandAndClicks)
{
    Shape shape;
    shape.setModeType(kh_vector::SelectModeType);
    const PointRef a = point(0, 0);
    const PointRef b = point(10, 0);
    const PointRef c = point(20, 0);
    const PointRef d = point(100, 100);
    shape.impl()->curves << curveOf(a, b) << curveOf(b, c) << curveOf(d, point(110, 100));
    QList<PointRef> selection {d};
    shape.setSelectedPoints(selection);
    Mouse mouse(shape);

    // The press is 20 away from the nearest point, outside the hit square, so it starts a rubber
    // band instead of grabbing something.
    mouse.press(QPointF(-20, -20));
    mouse.move(QPointF(30, 30));
    EXPECT_EQ(shape.impl()->selectionRect, QRectF(-20, -20, 50, 50));
    mouse.release(QPointF(30, 30));
    // The band replaces the old selection, so d is gone. The points come in curve order, and b is
    // listed once although two curves share it.
    EXPECT_EQ(shape.selectedPoints(), (QList<PointRef> {a, b, c}));
    EXPECT_TRUE(shape.impl()->selectionRect.isNull());
    EXPECT_FALSE(shape.wasPointsMoved());

    mouse.click(QPointF(60, 60));
    EXPECT_TRUE(shape.selectedPoints().isEmpty());
}

// With Ctrl a click changes just the membership of the point under it: a selected one is taken
// out, another one is appended at the end. The release must neither reduce the selection to that
// point nor ask to join.
TEST(ShapeSelectMode, ControlModifierToggles)
{
    const PointRef a = point(0, 0);
    const PointRef b = point(50, 0);
    const PointRef c = point(100, 0);
    struct Case
    {
        const char *what;
        QPointF at;
        QList<PointRef> selection;
        bool currentKept;
    };
    const Case cases[] = {
        {"selected point leaves", QPointF(0, 0), {c}, true},
        {"unselected point joins, no current point", QPointF(50, 0), {a, c, b}, false},
    };
    for (const Case &test : cases) {
        MenuScript script({"Join"});
        Shape shape;
        shape.setModeType(kh_vector::SelectModeType);
        shape.impl()->curves << curveOf(a, b) << curveOf(c, point(150, 0));
        QList<PointRef> selection {a, c};
        shape.setSelectedPoints(selection);
        shape.impl()->currentPoint = a;
        Mouse(shape).click(test.at, Qt::ControlModifier);
        EXPECT_EQ(shape.selectedPoints(), test.selection) << test.what;
        EXPECT_EQ(shape.impl()->currentPoint == a, test.currentKept) << test.what;
        EXPECT_TRUE(script.menus.isEmpty()) << test.what;
    }
}

// The drags run one after another on the same shape, so each press has to use the positions left
// by the step before: after the first drag the line a-b lies at y = 5, after the second at y = 15.
TEST(ShapeSelectMode, DragsMoveTheWholeSelection)
{
    MenuScript script;
    Shape shape;
    shape.setModeType(kh_vector::SelectModeType);
    const PointRef a = point(0, 0);
    const PointRef b = point(50, 0);
    const PointRef c = point(200, 200);
    const PointRef d = point(250, 200);
    shape.impl()->curves << curveOf(a, b) << curveOf(c, d);
    QList<PointRef> selection {a, b, c};
    shape.setSelectedPoints(selection);
    Mouse mouse(shape);

    // A press on a member of the selection keeps it; the drag moves all three.
    mouse.drag(QPointF(0, 0), QPointF(5, 5));
    EXPECT_EQ(shape.selectedPoints(), (QList<PointRef> {a, b, c}));
    EXPECT_EQ(a->position(), QPointF(5, 5));
    EXPECT_EQ(b->position(), QPointF(55, 5));
    EXPECT_EQ(c->position(), QPointF(205, 205));
    EXPECT_EQ(d->position(), QPointF(250, 200));
    // Select mode does not report the move through this flag, although three points have changed
    // place. The UV point mode is the one that sets it.
    EXPECT_FALSE(shape.wasPointsMoved());

    // A body press with both ends selected keeps the selection for the drag...
    mouse.drag(QPointF(30, 5), QPointF(30, 15));
    EXPECT_EQ(shape.selectedPoints(), (QList<PointRef> {a, b, c}));
    EXPECT_EQ(c->position(), QPointF(205, 215));
    // ...and a click without a drag leaves exactly the curve's two ends.
    mouse.click(QPointF(30, 15));
    EXPECT_EQ(shape.selectedPoints(), (QList<PointRef> {a, b}));

    // A control point drags as in edit mode; the selection stays.
    shape.impl()->curves[0].setStartControlFromPoint(QPointF(20, 60));
    mouse.drag(QPointF(20, 60), QPointF(25, 70));
    EXPECT_EQ(shape.impl()->curves[0].startControlPoint(), QPointF(25, 70));
    EXPECT_EQ(shape.selectedPoints(), (QList<PointRef> {a, b}));
    EXPECT_TRUE(script.menus.isEmpty());
}

// The drop at (96, 2) is 4 and 2 away from c, within the reach of 10. A join empties the
// selection, a cancel keeps it, and c becomes the current point in both cases.
TEST(ShapeSelectMode, DroppedCurrentPointAsksToJoin)
{
    for (const QString &answer : {QString("Join"), QString("Cancel")}) {
        MenuScript script({answer});
        Shape shape;
        shape.setModeType(kh_vector::SelectModeType);
        const PointRef b = point(50, 0);
        const PointRef c = point(100, 0);
        shape.impl()->curves << curveOf(point(0, 0), b) << curveOf(c, point(150, 0));
        Mouse(shape).drag(QPointF(50, 0), QPointF(96, 2));
        ASSERT_EQ(script.menus.size(), 1);
        EXPECT_EQ(script.menus[0].texts, (QStringList {"Join", "Cancel"}));
        EXPECT_EQ(shape.impl()->curves[0].end() == c, answer == "Join");
        EXPECT_EQ(shape.selectedPoints().isEmpty(), answer == "Join") << answer.toStdString();
        EXPECT_EQ(shape.impl()->currentPoint, c);
    }
}

// In this mode a drop next to another point never asks to join: c lies 2 away from b from the
// start, and still no menu may open. The hit test finds b before c because its curve comes first.
TEST(ShapeUVPointMode, GesturesOnPoints)
{
    const PointRef a = point(0, 0);
    const PointRef b = point(50, 0);
    const PointRef c = point(52, 0);
    const PointRef d = point(150, 0);
    struct Case
    {
        const char *what;
        QList<PointRef> before;
        QPointF press;
        QPointF release; // a move happens when it differs from press
        Qt::KeyboardModifiers modifiers;
        QList<PointRef> after;
        // Null means that the row does not check the current point.
        PointRef current;
        bool moved;
    };
    const Case cases[] = {
        {"click selects the point", {}, QPointF(50, 0), QPointF(50, 0), Qt::NoModifier, {b}, b,
            false},
        {"drag moves the selection without joining", {b, d}, QPointF(50, 0), QPointF(55, -3),
            Qt::NoModifier, {b, d}, QSharedPointer<kh_vector::Point>(), true},
        {"Ctrl click then selects it alone", {d}, QPointF(0, 0), QPointF(0, 0), Qt::ControlModifier,
            {a}, a, false},
    };
    for (const Case &test : cases) {
        // The script would answer with a join, so a menu opened by mistake would also show as a
        // changed end of the first curve.
        MenuScript script({"Join"});
        Shape shape;
        shape.setModeType(kh_vector::UVPointModeType);
        // The rows share their points, and the drag row moves b and d, so their positions have to
        // be put back before each row. The point c is never selected and stays at (52, 0).
        a->setPosition(QPointF(0, 0));
        b->setPosition(QPointF(50, 0));
        d->setPosition(QPointF(150, 0));
        shape.impl()->curves << curveOf(a, b) << curveOf(c, d);
        QList<PointRef> before = test.before;
        shape.setSelectedPoints(before);
        Mouse mouse(shape);
        mouse.press(test.press, test.modifiers);
        if (test.release != test.press)
            mouse.move(test.release, test.modifiers);
        mouse.release(test.release, test.modifiers);
        EXPECT_EQ(shape.selectedPoints(), test.after) << test.what;
        if (test.current)
            EXPECT_EQ(shape.impl()->currentPoint, test.current) << test.what;
        EXPECT_EQ(shape.wasPointsMoved(), test.moved) << test.what;
        EXPECT_TRUE(script.menus.isEmpty()) << test.what;
        EXPECT_EQ(shape.impl()->curves[0].end(), b) << test.what;
        if (test.moved) {
            EXPECT_EQ(b->position(), QPointF(55, -3));
            EXPECT_EQ(d->position(), QPointF(155, -3));
            EXPECT_EQ(c->position(), QPointF(52, 0));
        }
    }
}

// The square around (4, 0) runs from x = -6 to 14 and holds both ends. The start is tested first,
// so it alone is selected and becomes current.
TEST(ShapeUVPointMode, ClickWithBothEndsInTheSquareSelectsTheStart)
{
    Shape shape;
    shape.setModeType(kh_vector::UVPointModeType);
    const PointRef a = point(0, 0);
    const PointRef b = point(8, 0);
    shape.impl()->curves << curveOf(a, b);
    Mouse(shape).click(QPointF(4, 0));
    EXPECT_EQ(shape.selectedPoints(), QList<PointRef> {a});
    EXPECT_EQ(shape.impl()->currentPoint, a);
}

// The press appends the point to the selection, and a release without a move then reduces the
// selection to that point. Unlike in select mode, a Ctrl click therefore cannot build up a
// selection, but a Ctrl press followed by a drag starts with both points selected.
TEST(ShapeUVPointMode, CtrlPressAddsAndTheClickReleaseKeepsThePointAlone)
{
    Shape shape;
    shape.setModeType(kh_vector::UVPointModeType);
    const PointRef a = point(0, 0);
    const PointRef b = point(50, 0);
    shape.impl()->curves << curveOf(a, b);
    QList<PointRef> before {b};
    shape.setSelectedPoints(before);
    Mouse mouse(shape);
    mouse.press(QPointF(0, 0), Qt::ControlModifier);
    EXPECT_EQ(shape.selectedPoints(), QList<PointRef>({b, a}));
    mouse.release(QPointF(0, 0), Qt::ControlModifier);
    EXPECT_EQ(shape.selectedPoints(), QList<PointRef> {a});
    EXPECT_FALSE(shape.wasPointsMoved());
}

// The moved flag tells whether a drag began on a point, not whether positions changed. The press
// at (50, 0) is 50 away from both ends, so it grabs the line and carries the ends along without
// setting the flag.
TEST(ShapeUVPointMode, OnlyADragStartedOnAPointReportsAMove)
{
    // A curve from (0, 0) to (100, 0): its middle is its line, far from both points.
    struct Case
    {
        const char *what;
        QPointF press;
        bool reported;
    };
    const Case cases[] = {
        {"from the end point", QPointF(100, 0), true},
        {"from the line", QPointF(50, 0), false},
    };
    for (const Case &c : cases) {
        MenuScript script;
        Shape shape;
        shape.setModeType(kh_vector::UVPointModeType);
        const PointRef a = point(0, 0);
        const PointRef b = point(100, 0);
        shape.impl()->curves << curveOf(a, b);
        Mouse mouse(shape);
        mouse.press(c.press);
        mouse.move(c.press + QPointF(5, -3));
        mouse.release(c.press + QPointF(5, -3));
        // Either way the grabbed points moved; only the point drag says so.
        EXPECT_EQ(b->position(), QPointF(105, -3)) << c.what;
        EXPECT_EQ(shape.wasPointsMoved(), c.reported) << c.what;
        EXPECT_TRUE(script.menus.isEmpty()) << c.what;
    }
}

} // namespace
