// The UV atlas editor on hand-built UV graphs over a 512 x 512 document: the mapping between UV
// space and document pixels, the choice of the current island by press and rubber band, point
// drags, its part as a transform receiver, the hover highlight and the material preview.

#include "facadedouble.h"
#include "vectortestsupport.h"

#include "canvas/canvasmateriallayer.h"
#include "base/paintmouseevent.h"
#include "uv/uvatlaseditor.h"
#include "vector/khv_shape.h"

#include <QMap>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using PointRef = QSharedPointer<kh_vector::Point>;

// One closed face per polygon of UV corners; corners at the same position share one point
// (vertex indices in order of first appearance). Face indices count from firstFace.
kh_vector::Graph uvGraph(const QList<QList<QPointF>> &faces, int firstFace = 0)
{
    kh_vector::Graph graph;
    QMap<QPair<double, double>, PointRef> shared;
    int vertex = 0;
    for (int f = 0; f < faces.size(); ++f) {
        QList<PointRef> corners;
        for (const QPointF &uv : faces.at(f)) {
            PointRef &point = shared[qMakePair(uv.x(), uv.y())];
            if (!point) {
                point.reset(new kh_vector::Point(uv));
                point->setVertexIdx(vertex++);
            }
            corners.append(point);
        }
        kh_vector::Path path;
        for (int i = 0; i < corners.size(); ++i)
            path.addAtEnd(kh_vector::Curve(
                corners.at(i), corners.at((i + 1) % corners.size()), QVector2D(), QVector2D()));
        path.setFaceIdx(firstFace + f);
        path.setMaterialId(7);
        graph.addPath(path);
    }
    return graph;
}

QList<QPointF> square(double u, double v, double side)
{
    return {QPointF(u, v), QPointF(u + side, v), QPointF(u + side, v + side), QPointF(u, v + side)};
}

// The document pixel of a UV position on a 512 x 512 document.
QPointF pixel(double u, double v)
{
    return QPointF(u * 510 + 1, (1 - v) * 510 + 1);
}

PaintMouseEvent mouse(QEvent::Type type, const QPointF &pos,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons
        = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(Qt::LeftButton);
    const QMouseEvent event(type, pos, button, buttons, modifiers);
    return PaintMouseEvent(event);
}

// Notes every pointer move and press that the editor passes on.
class PassedOn : public AbstractEventListener
{
public:
    void mouseMoveEvent(PaintMouseEvent &) override { ++moves; }
    void mousePressEvent(PaintMouseEvent &) override { ++presses; }
    int moves = 0;
    int presses = 0;
};

QList<QPointF> positions(const QList<PointRef> &points)
{
    QList<QPointF> result;
    for (const PointRef &point : points)
        result.append(point->position());
    return result;
}

class UvAtlasEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The on-top chain's document: the canvas layer under the editor.
        facade.canvasLayer.image = QImage(512, 512, QImage::Format_ARGB32_Premultiplied);
        facade.canvasLayer.image.fill(Qt::transparent);
        editor = facade.createTool<UvAtlasEditor>();
        editor->setMouseEventListener(&next);
    }

    void press(const QPointF &p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        PaintMouseEvent event = mouse(QEvent::MouseButtonPress, p, modifiers);
        editor->mousePressEvent(event);
    }
    void drag(const QPointF &p)
    {
        PaintMouseEvent event = mouse(QEvent::MouseMove, p);
        editor->mouseMovedEvent(event);
    }
    void release(const QPointF &p)
    {
        PaintMouseEvent event = mouse(QEvent::MouseButtonRelease, p);
        editor->mouseReleaseEvent(event);
    }
    void hover(const QPointF &p)
    {
        PaintMouseEvent event = mouse(QEvent::MouseMove, p);
        editor->mouseMoveEvent(event);
    }
    void click(const QPointF &p)
    {
        press(p);
        release(p);
    }

    kh_vector::Shape *shapeOf(int item) const { return editor->items().at(item).shape(); }
    QList<PointRef> pointsOf(int item) const
    {
        QList<PointRef> points = editor->items().at(item).graphObject()->points();
        points.removeAll(PointRef());
        return points;
    }

    FacadeDouble facade;
    UvAtlasEditor *editor = nullptr;
    PassedOn next;
};

TEST_F(UvAtlasEditorTest, UvCornersLandOnTheDocumentsPixelsAndMapBack)
{
    editor->setGraph({uvGraph({square(0, 0, 1)})});
    ASSERT_EQ(editor->items().size(), 1);
    const kh_vector::Graph inPixels = editor->items().first().graph();
    // (0, 0): (0 * 510 + 1, (1 - 0) * 510 + 1); (1, 1): (511, 1).
    const QList<kh_vector::Curve> curves = inPixels.pathes().first().path();
    EXPECT_EQ(curves.at(0).start()->position(), QPointF(1, 511));
    EXPECT_EQ(curves.at(2).start()->position(), QPointF(511, 1));
    // The face closes on its first point: points stay shared through the conversion.
    EXPECT_EQ(curves.at(3).end(), curves.at(0).start());

    const QVector<kh_vector::Graph> back = editor->graph();
    ASSERT_EQ(back.size(), 1);
    const kh_vector::Path &path = back.first().pathes().first();
    EXPECT_EQ(path.faceIdx(), 0);
    EXPECT_EQ(path.materialId(), 7);
    const QList<QPointF> expected = square(0, 0, 1);
    for (int i = 0; i < 4; ++i) {
        const PointRef corner = path.path().at(i).start();
        EXPECT_NEAR(corner->x(), expected.at(i).x(), 1e-9) << i;
        EXPECT_NEAR(corner->y(), expected.at(i).y(), 1e-9) << i;
        EXPECT_EQ(corner->vertexIdx(), i);
    }
    EXPECT_EQ(path.path().at(3).end(), path.path().at(0).start());
}

TEST_F(UvAtlasEditorTest, WithoutADocumentTheLayoutIsCentredOnThePreviewSize)
{
    facade.canvasLayer.image = QImage();
    editor->setGraph({uvGraph({square(0, 0, 1)})});
    // 400 x 400, moved by (-200, -200): (0, 0) -> (1, 399) -> (-199, 199).
    const PointRef first = pointsOf(0).first();
    EXPECT_EQ(first->position(), QPointF(-199, 199));
    // graph() maps back with the 0 x 0 document, not centred: u = (x - 1) / -2 = 100 and
    // v = 1 - (y - 1) / -2 = 100.
    const PointRef back = editor->graph().first().pathes().first().path().first().start();
    EXPECT_NEAR(back->x(), 100, 1e-9);
    EXPECT_NEAR(back->y(), 100, 1e-9);
}

TEST_F(UvAtlasEditorTest, ControlVectorsAreDroppedOnTheWayIn)
{
    const PointRef a(new kh_vector::Point(QPointF(0, 0)));
    const PointRef b(new kh_vector::Point(QPointF(0.5, 0)));
    kh_vector::Path path;
    path.addAtEnd(kh_vector::Curve(a, b, QVector2D(3, 4), QVector2D(-2, 1)));
    path.addAtEnd(kh_vector::Curve(b, a, QVector2D(1, 1), QVector2D(1, 1)));
    kh_vector::Graph graph;
    graph.addPath(path);
    editor->setGraph({graph});
    for (const kh_vector::Curve &curve : editor->items().first().graph().pathes().first().path()) {
        EXPECT_EQ(curve.startVector(), QVector2D());
        EXPECT_EQ(curve.endVector(), QVector2D());
    }
}

TEST_F(UvAtlasEditorTest, HitTestReachesTenPixelsAroundAPointOnBothAxes)
{
    // One face, (0.5, 0.5) to (0.6, 0.6): its lower left corner on pixel (256, 256).
    editor->setGraph({uvGraph({square(0.5, 0.5, 0.1)})});
    const UvAtlasItem item = editor->items().first();
    const QPointF corner = pixel(0.5, 0.5);
    struct Case
    {
        QPointF offset;
        bool hit;
    };
    // Outside the face (left of and below it), measured from its lower left corner.
    const Case cases[] = {
        {QPointF(-10, 10), true},
        {QPointF(-11, 10), false},
        {QPointF(-10, 11), false},
        {QPointF(-3, 2), true},
        {QPointF(20, -20), true}, // inside the face
    };
    for (const Case &c : cases)
        EXPECT_EQ(item.contains(corner + c.offset), c.hit) << c.offset.x() << "," << c.offset.y();
}

TEST_F(UvAtlasEditorTest, WithOneItemAPressAnywhereMakesItCurrentInTheUnselectedColours)
{
    editor->setGraph({uvGraph({square(0.1, 0.1, 0.1)})});
    editor->activate();
    press(QPointF(500, 20));
    ASSERT_TRUE(editor->currentItem().isValid());
    EXPECT_EQ(editor->currentItem(), editor->items().first());
    EXPECT_EQ(shapeOf(0)->darkColor(), UvAtlasEditor::UNSELECTED_DARK_COLOR);
    // Released outside and with nothing selected: the colours stay.
    release(QPointF(500, 20));
    EXPECT_EQ(shapeOf(0)->darkColor(), UvAtlasEditor::UNSELECTED_DARK_COLOR);
    EXPECT_TRUE(editor->canBeTransformed());

    // A click on a corner selects it and shows the item selected.
    click(pixel(0.1, 0.1));
    EXPECT_EQ(shapeOf(0)->selectedPoints().size(), 1);
    EXPECT_EQ(shapeOf(0)->darkColor(), UvAtlasEditor::SELECTED_DARK_COLOR);
    EXPECT_EQ(shapeOf(0)->lightColor(), UvAtlasEditor::SELECTED_LIGHT_COLOR);
}

TEST_F(UvAtlasEditorTest, APressOutsideEveryItemOfTwoLeavesNoCurrentItem)
{
    editor->setGraph(
        {uvGraph({square(0.1, 0.1, 0.1)}), uvGraph({square(0.6, 0.6, 0.1)}, 1)});
    editor->activate();
    click(pixel(0.6, 0.6) + QPointF(-10, 10));
    EXPECT_EQ(editor->currentItem(), editor->items().at(1));
    click(pixel(0.6, 0.6) + QPointF(-11, 10));
    EXPECT_FALSE(editor->currentItem().isValid());
    EXPECT_FALSE(editor->canBeTransformed());
    // The band of no size changed no selection.
    EXPECT_EQ(shapeOf(1)->selectedPoints().size(), 1);
}

TEST_F(UvAtlasEditorTest, ARubberBandOverTwoItemsPicksTheFirstOnATie)
{
    // Two triangles, each with three corners inside the band from pixel (100, 100) to (400, 400).
    const QList<QPointF> first {QPointF(0.3, 0.3), QPointF(0.4, 0.3), QPointF(0.3, 0.4)};
    const QList<QPointF> second {QPointF(0.6, 0.6), QPointF(0.7, 0.6), QPointF(0.6, 0.7)};
    editor->setGraph({uvGraph({first}), uvGraph({second}, 1)});
    editor->activate();
    // The second item holds a selection from before.
    QList<PointRef> old {pointsOf(1).first()};
    shapeOf(1)->setSelectedPoints(old);

    press(QPointF(100, 100));
    EXPECT_FALSE(editor->currentItem().isValid());
    drag(QPointF(250, 250));
    drag(QPointF(400, 400));
    release(QPointF(400, 400));

    EXPECT_EQ(editor->bandRect(), QRect(100, 100, 300, 300));
    ASSERT_EQ(editor->currentItem(), editor->items().at(0));
    EXPECT_EQ(shapeOf(0)->selectedPoints().size(), 3);
    EXPECT_TRUE(shapeOf(1)->selectedPoints().isEmpty());
    EXPECT_EQ(shapeOf(0)->darkColor(), UvAtlasEditor::SELECTED_DARK_COLOR);
    // Three points: the working rectangle spans them.
    EXPECT_EQ(editor->workingRect(),
        QRect(pixel(0.3, 0.4).toPoint(), pixel(0.4, 0.3).toPoint()).normalized());
    // The band was cleared from the on-top chain again: nothing blue is left.
    EXPECT_EQ(facade.canvasLayer.image.pixel(100, 250), 0u);
}

TEST_F(UvAtlasEditorTest, TheWorkingRectangleHoldsEverySelectedPointWhateverTheirOrder)
{
    // The first two corners lie one pixel apart on a row, the first to the right: pixels
    // (154, 358) and (153, 358), then (154, 307).
    const QList<QPointF> sliver {QPointF(0.3, 0.3), QPointF(152 / 510.0, 0.3), QPointF(0.3, 0.4)};
    editor->setGraph({uvGraph({sliver}), uvGraph({square(0.8, 0.8, 0.1)}, 1)});
    editor->activate();
    press(QPointF(100, 100));
    drag(QPointF(400, 400));
    release(QPointF(400, 400));
    ASSERT_EQ(editor->currentItem(), editor->items().at(0));
    ASSERT_EQ(shapeOf(0)->selectedPoints().size(), 3);
    EXPECT_EQ(editor->workingRect(), QRect(QPoint(153, 307), QPoint(154, 358)));
}

TEST_F(UvAtlasEditorTest, AReleaseAtThePressPointOfABandSelectsNothing)
{
    const QList<QPointF> triangle {QPointF(0.3, 0.3), QPointF(0.4, 0.3), QPointF(0.3, 0.4)};
    editor->setGraph({uvGraph({triangle}), uvGraph({square(0.6, 0.6, 0.1)}, 1)});
    editor->activate();
    // An earlier band over the triangle must not count for the next click.
    press(QPointF(100, 100));
    drag(QPointF(400, 400));
    release(QPointF(400, 400));
    ASSERT_TRUE(editor->currentItem().isValid());
    QList<PointRef> none;
    shapeOf(0)->setSelectedPoints(none);
    shapeOf(1)->setSelectedPoints(none);

    click(QPointF(30, 30));
    EXPECT_FALSE(editor->currentItem().isValid());
    EXPECT_TRUE(shapeOf(0)->selectedPoints().isEmpty());
    EXPECT_TRUE(shapeOf(1)->selectedPoints().isEmpty());
}

TEST_F(UvAtlasEditorTest, DraggingAPointMovesItAndReportsTheChangeAtTheRelease)
{
    editor->setGraph({uvGraph({square(0.2, 0.2, 0.2), square(0.4, 0.2, 0.2)})});
    editor->activate();
    QSignalSpy changed(editor, &UvAtlasEditor::changed);
    const QPointF shared = pixel(0.4, 0.2);
    press(shared);
    drag(shared + QPointF(5, -3));
    EXPECT_EQ(changed.count(), 0);
    release(shared + QPointF(5, -3));
    EXPECT_EQ(changed.count(), 1);
    // The corner both faces share moved for both; graph() reports it in UV space.
    const QVector<kh_vector::Graph> back = editor->graph();
    const kh_vector::Path &left = back.first().pathes().at(0);
    const kh_vector::Path &right = back.first().pathes().at(1);
    EXPECT_EQ(left.path().at(1).start(), right.path().at(0).start());
    EXPECT_NEAR(left.path().at(1).start()->x(), 0.4 + 5 / 510.0, 1e-9);
    EXPECT_NEAR(left.path().at(1).start()->y(), 0.2 + 3 / 510.0, 1e-9);

    // A click does not report a change.
    click(pixel(0.2, 0.2));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(UvAtlasEditorTest, TwoSelectedPointsTransformTheWholeItemThreeOnlyThose)
{
    const QTransform shift = QTransform::fromTranslate(10, 20);
    for (int selected : {2, 3}) {
        editor->setGraph({uvGraph({square(0.2, 0.2, 0.2)})});
        editor->activate();
        click(pixel(0.2, 0.2));
        QList<PointRef> points = pointsOf(0);
        const QList<QPointF> before = positions(points);
        QList<PointRef> chosen = points.mid(0, selected);
        shapeOf(0)->setSelectedPoints(chosen);
        QSignalSpy changed(editor, &UvAtlasEditor::changed);

        editor->visualize(QTransform(), nullptr);
        editor->save(shift, nullptr);

        EXPECT_EQ(changed.count(), 1) << selected;
        EXPECT_FALSE(editor->canBeTransformed()) << selected;
        EXPECT_EQ(shapeOf(0)->darkColor(), UvAtlasEditor::UNSELECTED_DARK_COLOR);
        EXPECT_TRUE(shapeOf(0)->selectedPoints().isEmpty());
        const QList<QPointF> after = positions(pointsOf(0));
        ASSERT_EQ(after.size(), 4);
        for (int i = 0; i < 4; ++i) {
            const bool moves = selected == 2 || i < selected;
            EXPECT_EQ(after.at(i), moves ? before.at(i) + QPointF(10, 20) : before.at(i))
                << selected << " " << i;
        }
        // The face still closes on shared points.
        const QList<kh_vector::Curve> curves
            = editor->items().first().graph().pathes().first().path();
        EXPECT_EQ(curves.at(3).end(), curves.at(0).start());
    }
}

TEST_F(UvAtlasEditorTest, GrowingRotationsStartFromTheSnapshot)
{
    editor->setGraph({uvGraph({square(0.2, 0.2, 0.2)})});
    editor->activate();
    click(QPointF(500, 500));
    const QList<QPointF> before = positions(pointsOf(0));
    editor->visualize(QTransform(), nullptr);
    for (int degrees : {10, 20, 30}) {
        QTransform rotation;
        rotation.rotate(degrees);
        editor->visualize(rotation, nullptr);
        const QList<QPointF> now = positions(pointsOf(0));
        ASSERT_EQ(now.size(), before.size());
        for (int i = 0; i < now.size(); ++i) {
            const QPointF expected = rotation.map(before.at(i));
            EXPECT_NEAR(now.at(i).x(), expected.x(), 1e-9) << degrees;
            EXPECT_NEAR(now.at(i).y(), expected.y(), 1e-9) << degrees;
        }
    }
}

TEST_F(UvAtlasEditorTest, ATransformWithoutASnapshotStartsFromTheCurrentGeometry)
{
    // The transform tool is meant to send the identity first; without it the editor takes its
    // snapshot of the item as it is, and never restores from nothing (which would empty it).
    editor->setGraph({uvGraph({square(0.2, 0.2, 0.2)}), uvGraph({square(0.6, 0.6, 0.2)}, 1)});
    editor->activate();
    click(pixel(0.2, 0.2));
    ASSERT_EQ(editor->currentItem(), editor->items().at(0));
    const QList<QPointF> before = positions(pointsOf(0));
    editor->visualize(QTransform::fromTranslate(4, 0), nullptr);
    EXPECT_EQ(positions(pointsOf(0)).first(), before.first() + QPointF(4, 0));

    // A snapshot of the first item is never applied to another.
    editor->save(QTransform::fromTranslate(4, 0), nullptr);
    click(pixel(0.6, 0.6));
    ASSERT_EQ(editor->currentItem(), editor->items().at(1));
    const QList<QPointF> second = positions(pointsOf(1));
    editor->save(QTransform::fromTranslate(0, 6), nullptr);
    ASSERT_EQ(pointsOf(1).size(), 4);
    EXPECT_EQ(positions(pointsOf(1)).first(), second.first() + QPointF(0, 6));
    EXPECT_EQ(positions(pointsOf(0)).first(), before.first() + QPointF(4, 0));

    // A snapshot taken before a point drag does not undo the drag.
    click(pixel(0.6, 0.6));
    editor->visualize(QTransform(), nullptr);
    const QPointF corner = pointsOf(1).first()->position();
    press(corner);
    drag(corner + QPointF(0, 8));
    release(corner + QPointF(0, 8));
    editor->save(QTransform::fromTranslate(1, 0), nullptr);
    EXPECT_EQ(positions(pointsOf(1)).first(), corner + QPointF(1, 8));
}

TEST_F(UvAtlasEditorTest, HoverListsTheFacesUnderThePointerWhetherActiveOrNot)
{
    // Faces 0 and 1 of the first item overlap; face 5 of the second lies over face 0 too.
    editor->setGraph({uvGraph({square(0.1, 0.1, 0.4), square(0.3, 0.3, 0.4)}),
        uvGraph({square(0.2, 0.2, 0.1)}, 5)});
    QSignalSpy highlighted(editor, &UvAtlasEditor::highlightChanged);

    hover(pixel(0.25, 0.25));
    EXPECT_EQ(editor->currentHighlight(), QVector<int>({0, 5}));
    hover(pixel(0.4, 0.4));
    EXPECT_EQ(editor->currentHighlight(), QVector<int>({0, 1}));
    EXPECT_EQ(highlighted.count(), 2);
    // The same faces again: no signal.
    hover(pixel(0.45, 0.45));
    EXPECT_EQ(highlighted.count(), 2);
    // Inactive, the moves pass on; active, they stop here.
    EXPECT_EQ(next.moves, 3);
    editor->activate();
    hover(pixel(0.9, 0.9));
    EXPECT_TRUE(editor->currentHighlight().isEmpty());
    EXPECT_EQ(next.moves, 3);

    // Leaving emits even with an empty highlight.
    QEvent leave(QEvent::Leave);
    editor->leaveEvent(leave);
    editor->leaveEvent(leave);
    EXPECT_EQ(highlighted.count(), 5);
}

TEST_F(UvAtlasEditorTest, TheHoverFollowsMovedPoints)
{
    editor->setGraph({uvGraph({square(0.2, 0.2, 0.2)})});
    editor->activate();
    const QPointF outside = pixel(0.5, 0.3);
    hover(outside);
    EXPECT_TRUE(editor->currentHighlight().isEmpty());
    // Three corners (all but the lower left one) move 60 pixels to the right: the face then
    // covers the pointer.
    click(pixel(0.2, 0.2));
    QList<PointRef> points = pointsOf(0);
    QList<PointRef> moved {points.at(1), points.at(2), points.at(3)};
    shapeOf(0)->setSelectedPoints(moved);
    editor->visualize(QTransform(), nullptr);
    editor->save(QTransform::fromTranslate(60, 0), nullptr);
    hover(outside);
    EXPECT_EQ(editor->currentHighlight(), QVector<int>({0}));
}

// A press reads the faces the hover keeps: after the geometry moved, it picks by the new shape.
TEST_F(UvAtlasEditorTest, APressFollowsMovedPoints)
{
    editor->setGraph({uvGraph({square(0.2, 0.2, 0.2)}), uvGraph({square(0.7, 0.7, 0.1)}, 1)});
    editor->activate();
    const QPointF outside = pixel(0.5, 0.3);
    hover(outside);
    click(outside);
    EXPECT_FALSE(editor->currentItem().isValid());
    click(pixel(0.3, 0.3));
    ASSERT_EQ(editor->currentItem(), editor->items().at(0));
    QList<PointRef> points = pointsOf(0);
    QList<PointRef> moved {points.at(1), points.at(2), points.at(3)};
    shapeOf(0)->setSelectedPoints(moved);
    editor->visualize(QTransform(), nullptr);
    editor->save(QTransform::fromTranslate(60, 0), nullptr);
    // Away from the current item a press looks for another one: the moved face is found.
    click(pixel(0.75, 0.75));
    ASSERT_EQ(editor->currentItem(), editor->items().at(1));
    click(outside);
    EXPECT_EQ(editor->currentItem(), editor->items().at(0));
}

TEST_F(UvAtlasEditorTest, InactiveTheEditorPassesPressesOnAndEditsNothing)
{
    editor->setGraph({uvGraph({square(0.2, 0.2, 0.2)})});
    press(pixel(0.2, 0.2));
    EXPECT_EQ(next.presses, 1);
    EXPECT_FALSE(editor->currentItem().isValid());
    editor->activate();
    press(pixel(0.2, 0.2));
    EXPECT_EQ(next.presses, 1);
    EXPECT_TRUE(editor->currentItem().isValid());
    // The current item survives deactivation; a new layout ends it.
    editor->deactivate();
    EXPECT_TRUE(editor->currentItem().isValid());
    EXPECT_FALSE(editor->action()->isChecked());
    editor->setGraph({uvGraph({square(0.2, 0.2, 0.2)})});
    EXPECT_FALSE(editor->currentItem().isValid());
}

TEST_F(UvAtlasEditorTest, TheShapesReachTheOnTopChainInTheirColours)
{
    editor->setGraph({uvGraph({square(0.2, 0.2, 0.2)}), uvGraph({square(0.6, 0.6, 0.2)}, 1)});
    // The bottom of the chain keeps what reached it.
    ASSERT_FALSE(facade.scrollLayer.vectorData.isEmpty());
    VectorLayer shown;
    ASSERT_TRUE(shown.deserealize(facade.scrollLayer.vectorData.last()));
    ASSERT_EQ(shown.uvAtlasShapes().size(), 2);
    for (kh_vector::Shape *shape : shown.uvAtlasShapes()) {
        EXPECT_EQ(shape->darkColor(), UvAtlasEditor::UNSELECTED_DARK_COLOR);
        EXPECT_EQ(shape->lightColor(), UvAtlasEditor::UNSELECTED_LIGHT_COLOR);
        EXPECT_TRUE(shape->drawOnlyContour());
        EXPECT_EQ(shape->modeType(), kh_vector::UVPointModeType);
    }
    // The whole document is the area reported.
    EXPECT_EQ(facade.scrollLayer.vectorRects.last(), QRect(0, 0, 512, 512));
}

TEST_F(UvAtlasEditorTest, TheMaterialPreviewIsKeptAndShownOnceAChainIsThere)
{
    QImage preview(32, 32, QImage::Format_ARGB32_Premultiplied);
    preview.fill(qRgba(0, 200, 0, 255));
    PaintChain materials;
    CanvasMaterialLayer layer;
    layer.resize(QSize(32, 32));
    materials.addTarget(&layer);

    editor->setMaterialCanvas(nullptr);
    editor->setMaterialPreview(preview);
    EXPECT_EQ(editor->materialPreview(), preview);
    EXPECT_EQ(layer.input().pixel(5, 5), 0u);

    editor->setMaterialCanvas(&materials);
    QEvent viewCreated(QEvent::Type(QEvent::User + 106));
    editor->generatedEvent(viewCreated);
    EXPECT_EQ(layer.input().pixel(5, 5), qRgba(0, 200, 0, 255));
}

TEST_F(UvAtlasEditorTest, ATransformToolGetsTheEditorOnceAnIslandIsCurrent)
{
    auto *transform = facade.createTool<TransformLikeTool>();
    // A receiver of lower priority that can always be transformed (as the selection tool's).
    FixedReceiver lower(true);
    facade.registerTransformReceiver(QStringLiteral("{lower}"), &lower, 1);
    editor->setGraph({uvGraph({square(0.2, 0.2, 0.2)})});

    // Nothing current: the editor cannot be transformed and the other receiver is chosen.
    transform->activate();
    EXPECT_EQ(transform->receiver, &lower);

    // The editor was the tool before and holds an island: it is handed over.
    editor->activate();
    click(pixel(0.3, 0.3));
    ASSERT_TRUE(editor->canBeTransformed());
    transform->activate();
    EXPECT_EQ(transform->receiver, static_cast<TransformReceiver *>(editor));
    // The island's bounding rectangle is what the transform acts on.
    EXPECT_EQ(editor->workingRect(), shapeOf(0)->boundingRect().toRect());
}

TEST(UvAtlasEditorIdentity, NameActionAndRegistrations)
{
    FacadeDouble facade;
    auto *editor = facade.createTool<UvAtlasEditor>();
    EXPECT_EQ(editor->uuid(), QStringLiteral("{b8d273fe-92c7-4cc9-b305-71cf77a07e65}"));
    EXPECT_EQ(editor->toolName(), QStringLiteral("UV Edit"));
    EXPECT_TRUE(editor->toolIcon().isNull());
    EXPECT_TRUE(editor->toolWidgets(0xffff).isEmpty());
    const ActionList actions = editor->toolActions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.first().first, 1u);
    QAction *action = actions.first().second;
    EXPECT_TRUE(action->isCheckable());
    EXPECT_FALSE(action->isChecked());
    EXPECT_EQ(action->statusTip(), QStringLiteral("UV Edit"));
    action->trigger();
    EXPECT_TRUE(editor->isActive());
    EXPECT_TRUE(action->isChecked());
    EXPECT_EQ(facade.listedTools, QList<Tool *>({editor}));
    // On the on-top chain for good, in the event chain whatever the tool.
    EXPECT_TRUE(facade.onTopChain.contains(editor));
    editor->deactivate();
    EXPECT_TRUE(facade.onTopChain.contains(editor));
}

} // namespace
