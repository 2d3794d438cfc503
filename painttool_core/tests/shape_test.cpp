#include "vector/khv_shape.h"

#include "support/vectortestsupport.h"
#include "vector/pathshift.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QStyleOptionGraphicsItem>

#include <gtest/gtest.h>

namespace {

using kh_vector::Curve;
using kh_vector::Shape;
using VectorTestSupport::Mouse;
using VectorTestSupport::point;
using VectorTestSupport::PointRef;

const QRgb Grey = qRgba(128, 128, 128, 255);
const QRgb White = qRgba(255, 255, 255, 255);
const QRgb Black = qRgba(0, 0, 0, 255);

QImage render(Shape &shape, double zoom, QSize size = QSize(400, 240))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(zoom, zoom);
    QStyleOptionGraphicsItem option;
    shape.paint(&painter, &option, nullptr);
    painter.end();
    return image;
}

// How many grey pixels the marker's top edge at device point q holds in its row.
int markerTopWidth(const QImage &image, QPoint q)
{
    const int row = q.y() - 2;
    int count = 0;
    for (int x = q.x() - 8; x <= q.x() + 8; ++x)
        count += image.pixel(x, row) == Grey ? 1 : 0;
    return count;
}

TEST(ShapeBounds, FirstMouseStepRebuildsTheBounds)
{
    Shape selecting;
    selecting.setModeType(kh_vector::SelectModeType);
    EXPECT_EQ(selecting.boundingRect(), QRectF(0, 0, 0, 0));
    Mouse(selecting).press(QPointF(30, 30));
    EXPECT_EQ(selecting.boundingRect(), QRectF(-10, -10, 20, 20));

    Shape drawing;
    Mouse(drawing).click(QPointF(30, 40));
    EXPECT_EQ(drawing.boundingRect(), QRectF(20, 30, 20, 20));
    // A second click: the curve's box with the margin of 10.
    Mouse(drawing).click(QPointF(70, 40));
    EXPECT_EQ(drawing.boundingRect(), QRectF(20, 30, 60, 20));
    // A step whose area lies inside leaves the rectangle; switching to select mode reports it.
    drawing.updateBoundingRect(QRectF(30, 35, 5, 5));
    EXPECT_EQ(drawing.boundingRect(), QRectF(20, 30, 60, 20));
    drawing.setModeType(kh_vector::UVPointModeType);
    EXPECT_TRUE(drawing.affectedArea().isNull());
    drawing.setModeType(kh_vector::SelectModeType);
    EXPECT_EQ(drawing.affectedArea(), QRectF(20, 30, 60, 20));
    EXPECT_EQ(drawing.mode(kh_vector::SelectModeType)->target(), kh_vector::PointTarget);
}

TEST(ShapeDrawing, DisplayFlagsChooseMarkersAndHandles)
{
    // A curve (20, 20)-(80, 20) with its control points at (20, 40) and (80, 40): its middle
    // lies at y = (20 + 3 * 40 + 3 * 40 + 20) / 8 = 35, where its tangent is level.
    struct Case
    {
        int flags;
        bool markers;
        bool handles;
    };
    const Case cases[] = {{1, true, false}, {3, true, true}, {0, false, false}, {2, false, false}};
    for (const Case &c : cases) {
        for (double zoom : {1.0, 4.0}) {
            Shape shape;
            shape.setDarkColor(Qt::black);
            shape.setLightColor(Qt::white);
            Curve curve(point(20, 20), point(80, 20), QVector2D(0, -20), QVector2D(0, -20));
            curve.setDisplayFlags(c.flags);
            shape.impl()->curves << curve;
            const QImage image = render(shape, zoom);
            const QPoint end = (QPointF(80, 20) * zoom).toPoint();
            const QPoint control = (QPointF(20, 40) * zoom).toPoint();
            // A stroked rectangle covers its size plus the pen width: 5 + 1 pixels, at any zoom.
            const int expectedWidth = c.markers ? kh_vector::FIGIRE_SIZE.toSize().width() + 1 : 0;
            EXPECT_EQ(markerTopWidth(image, end), expectedWidth) << c.flags << " " << zoom;
            EXPECT_EQ(markerTopWidth(image, control), c.handles ? expectedWidth : 0)
                << c.flags << " " << zoom;
            // Marker middle black, inner white (where no handle line is drawn over it).
            if (c.markers)
                EXPECT_EQ(image.pixel(end + QPoint(-1, -1)), Black);
            if (c.markers && !c.handles)
                EXPECT_EQ(image.pixel(end), White);
            // Half-way down the start handle: the dark line (or nothing).
            const QPoint handle = (QPointF(20, 30) * zoom).toPoint();
            EXPECT_EQ(qAlpha(image.pixel(handle)) > 0, c.handles) << c.flags << " " << zoom;
            // The outline: dark, with the light line one pixel above it (the normal of the
            // chord (60, 0) points to -y), at the same width whatever the zoom.
            const QPoint middle = (QPointF(50, 35) * zoom).toPoint();
            int dark = 0;
            int lightAbove = 0;
            for (int y = middle.y() - 4; y <= middle.y() + 4; ++y) {
                dark += image.pixel(middle.x(), y) == Black ? 1 : 0;
                lightAbove += image.pixel(middle.x(), y) == Black
                        && image.pixel(middle.x(), y - 1) == White
                    ? 1
                    : 0;
            }
            EXPECT_EQ(dark, 1) << c.flags << " " << zoom;
            EXPECT_EQ(lightAbove, 1) << c.flags << " " << zoom;
        }
    }
}

// The base point markers come out as if every curve drew the markers of its start and end in
// turn, whatever fill, opacity and composition mode the painter holds: a closed square (each corner
// the end of one curve and the start of the next), a curve showing its handles in the middle of it
// (the next start marker lies over the handle drawn last), and a closed triangle of points two
// pixels apart, whose markers overlap (its last marker, its first point again, lies over the
// others). The reference draws the outline alone (no markers shown), then each curve's two markers
// in order.
TEST(ShapeDrawing, MarkersOfJoinedCurvesLookAsDrawnOneByOne)
{
    struct Case
    {
        const char *name;
        QBrush fill;
        qreal opacity;
        QPainter::CompositionMode mode;
    };
    const QPainter::CompositionMode over = QPainter::CompositionMode_SourceOver;
    const Case cases[] = {
        {"no fill", QBrush(), 1.0, over},
        {"opaque fill", QBrush(QColor(10, 200, 30)), 1.0, over},
        {"translucent fill", QBrush(QColor(10, 200, 30, 100)), 1.0, over},
        // A marker drawn twice would be darker than one.
        {"half opacity", QBrush(), 0.5, over},
        // The colours of a marker drawn twice would add up.
        {"adding", QBrush(), 1.0, QPainter::CompositionMode_Plus},
    };
    const QList<QPointF> square {{20, 20}, {80, 20}, {80, 80}, {20, 80}};
    const QList<QPointF> triangle {{120, 40}, {122, 40}, {121, 42}};
    for (const Case &c : cases) {
        for (double zoom : {1.0, 3.0}) {
            Shape shape;
            shape.setDarkColor(Qt::black);
            shape.setLightColor(Qt::white);
            const QList<QPointF> loops[] = {square, triangle};
            for (const QList<QPointF> &corners : loops) {
                QList<PointRef> points;
                for (const QPointF &corner : corners)
                    points.append(point(corner.x(), corner.y()));
                for (int i = 0; i < points.size(); ++i) {
                    Curve curve(points[i], points[(i + 1) % points.size()], QVector2D(0, 15),
                        QVector2D(15, 0));
                    curve.setDisplayFlags(&corners == &loops[0] && i == 1 ? 3 : 1);
                    shape.impl()->curves << curve;
                }
            }
            const QSize size(int(160 * zoom), int(100 * zoom));
            const auto paintWith = [&](QImage &image, bool markers) {
                QPainter painter(&image);
                painter.setBrush(c.fill);
                painter.setOpacity(c.opacity);
                painter.setCompositionMode(c.mode);
                painter.scale(zoom, zoom);
                QStyleOptionGraphicsItem option;
                if (markers) {
                    shape.paint(&painter, &option, nullptr);
                    return;
                }
                QList<int> flags;
                for (Curve &curve : shape.impl()->curves) {
                    flags.append(curve.displayFlags());
                    curve.setDisplayFlags(0);
                }
                shape.paint(&painter, &option, nullptr);
                for (int i = 0; i < flags.size(); ++i)
                    shape.impl()->curves[i].setDisplayFlags(flags[i]);
                painter.resetTransform();
                const QTransform scale = QTransform::fromScale(zoom, zoom);
                for (const Curve &curve : qAsConst(shape.impl()->curves)) {
                    const QPointF start = curve.start()->position();
                    const QPointF end = curve.end()->position();
                    shape.drawPoint(
                        &painter, scale.map(start), QColor(Grey), QColor(Black), QColor(White));
                    shape.drawPoint(
                        &painter, scale.map(end), QColor(Grey), QColor(Black), QColor(White));
                    if (!(curve.displayFlags() & Curve::ShowControlPoints))
                        continue;
                    const QLineF startHandle = scale.map(QLineF(start, curve.startControlPoint()));
                    const QLineF endHandle = scale.map(QLineF(end, curve.endControlPoint()));
                    painter.setPen(QColor(Qt::black));
                    painter.drawLine(startHandle);
                    painter.drawLine(endHandle);
                    painter.setPen(QColor(Qt::white));
                    painter.drawLine(PathShift::shiftLine(startHandle, 1.0));
                    painter.drawLine(PathShift::shiftLine(endHandle, 1.0));
                    shape.drawPoint(&painter, scale.map(curve.startControlPoint()), QColor(Grey),
                        QColor(Black), QColor(White));
                    shape.drawPoint(&painter, scale.map(curve.endControlPoint()), QColor(Grey),
                        QColor(Black), QColor(White));
                }
            };
            QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            paintWith(drawn, true);
            QImage expected(size, QImage::Format_ARGB32_Premultiplied);
            expected.fill(Qt::transparent);
            paintWith(expected, false);
            EXPECT_EQ(drawn, expected) << c.name << ", zoom " << zoom;
            // The markers are there: the square's fourth corner, grey at its top edge.
            if (c.opacity == 1.0 && c.mode == over) {
                EXPECT_EQ(markerTopWidth(drawn, (QPointF(20, 80) * zoom).toPoint()), 6)
                    << c.name << ", zoom " << zoom;
            }
        }
    }
}

// A marker is its three squares' outlines, each an aliased one-pixel pen drawn around its
// rectangle from the outside in, whatever the painter holds: the reference strokes them so over
// the same background, for markers inside the picture, touching and across its edges and those
// of a clip or of the engine's exposed part, moved by whole pixels, on pictures of the canvases'
// and the backing stores' formats, under painter states that lay the colours on otherwise (a
// fill, antialiasing, half opacity, adding, a fractional or scaling transform, a clip with a
// hole) and with translucent colours.
TEST(ShapeDrawing, MarkersAreTheirThreeOutlinesDrawnInTurn)
{
    struct State
    {
        const char *name;
        QBrush fill;
        bool antialiased;
        qreal opacity;
        QPainter::CompositionMode mode;
        QTransform transform;
        QRect clip;
        bool holed;
        // The engine's own clip, as a widget's exposed area.
        QRect system;
    };
    const QPainter::CompositionMode over = QPainter::CompositionMode_SourceOver;
    const State states[] = {
        {"plain", QBrush(), false, 1.0, over, QTransform(), QRect(), false, QRect()},
        {"opaque fill", QBrush(QColor(10, 200, 30)), false, 1.0, over, QTransform(), QRect(), false,
            QRect()},
        {"translucent fill", QBrush(QColor(10, 200, 30, 90)), false, 1.0, over, QTransform(),
            QRect(), false, QRect()},
        {"clipped", QBrush(), false, 1.0, over, QTransform(), QRect(3, 4, 30, 19), false, QRect()},
        {"antialiased", QBrush(), true, 1.0, over, QTransform(), QRect(), false, QRect()},
        {"half opacity", QBrush(), false, 0.5, over, QTransform(), QRect(), false, QRect()},
        {"adding", QBrush(), false, 1.0, QPainter::CompositionMode_Plus, QTransform(), QRect(),
            false, QRect()},
        {"moved by half a pixel", QBrush(), false, 1.0, over, QTransform::fromTranslate(0.5, 0.25),
            QRect(), false, QRect()},
        {"scaled", QBrush(), false, 1.0, over, QTransform::fromScale(2.0, 2.0), QRect(), false,
            QRect()},
        {"clip with a hole", QBrush(), false, 1.0, over, QTransform(), QRect(), true, QRect()},
        {"moved by whole pixels", QBrush(), false, 1.0, over, QTransform::fromTranslate(-3, 2),
            QRect(), false, QRect()},
        {"exposed part", QBrush(), false, 1.0, over, QTransform(), QRect(), false,
            QRect(3, 4, 30, 19)},
    };
    struct Colours
    {
        QColor outer;
        QColor middle;
        QColor inner;
    };
    const Colours colourSets[] = {
        {QColor(Grey), QColor(Black), QColor(White)},
        {QColor(Grey), QColor(White), QColor(Black)},
        {QColor(Grey), QColor(0, 0, 255, 128), QColor(White)},
    };
    // Inside, touching and across each edge and corner of the picture and of the clip.
    const QPointF centres[] = {{12, 12}, {2, 2}, {40, 24}, {0, 6}, {1, 20}, {20, 0}, {40, 1},
        {43, 13}, {41, 13}, {22, 27}, {22, 25}, {0, 0}, {43, 27}, {3, 4}, {5, 6}, {29, 19},
        {30, 20}, {32.6, 22.4}, {17.5, 9.49}};
    const QImage::Format formats[]
        = {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32, QImage::Format_ARGB32};
    for (QImage::Format format : formats) {
        // A background of every shade, so that what a marker leaves and covers shows.
        QImage background(44, 28, format);
        for (int y = 0; y < background.height(); ++y) {
            for (int x = 0; x < background.width(); ++x)
                background.setPixel(
                    x, y, qRgba(x * 5, y * 9, (x * y) % 256, (x * 7 + y * 3) % 256));
        }
        for (const State &state : states) {
            for (const Colours &colours : colourSets) {
                for (const QPointF &centre : centres) {
                    const auto paintWith = [&](QImage &image, bool byShape) {
                        // Set before the painter begins, as a window's painting does.
                        if (state.system.isValid())
                            image.paintEngine()->setSystemClip(QRegion(state.system));
                        QPainter painter(&image);
                        painter.setBrush(state.fill);
                        painter.setRenderHint(QPainter::Antialiasing, state.antialiased);
                        painter.setOpacity(state.opacity);
                        painter.setCompositionMode(state.mode);
                        painter.setTransform(state.transform);
                        if (state.clip.isValid())
                            painter.setClipRect(state.clip);
                        if (state.holed)
                            painter.setClipRegion(
                                QRegion(background.rect()) - QRegion(10, 10, 4, 3));
                        if (byShape) {
                            Shape shape;
                            shape.drawPoint(
                                &painter, centre, colours.outer, colours.middle, colours.inner);
                            return;
                        }
                        const QPoint q = centre.toPoint();
                        const QColor inTurn[3] = {colours.outer, colours.middle, colours.inner};
                        const int sides[3] = {5, 3, 1};
                        for (int i = 0; i < 3; ++i) {
                            painter.setPen(QPen(inTurn[i], 1, Qt::SolidLine));
                            QRect square(q, QSize(sides[i], sides[i]));
                            square.moveCenter(q);
                            painter.drawRect(square);
                        }
                    };
                    QImage drawn = background.copy();
                    paintWith(drawn, true);
                    QImage expected = background.copy();
                    paintWith(expected, false);
                    ASSERT_EQ(drawn, expected)
                        << state.name << ", format " << format << ", colours "
                        << colours.middle.name().toStdString() << ", centre " << centre.x() << " "
                        << centre.y();
                }
            }
        }
    }
}

TEST(ShapeDrawing, VisualisationModeStillDrawsSolidLinesAndNothingSignalsChange)
{
    Shape shape;
    int changes = 0;
    QObject::connect(&shape, &Shape::changed, [&changes] { ++changes; });
    Mouse mouse(shape);
    mouse.click(QPointF(20, 20));
    mouse.drag(QPointF(80, 20), QPointF(90, 40));
    shape.impl()->curves[0].setDisplayFlags(3);
    const QImage solid = render(shape, 2.0);
    shape.setVisualisationMode(true);
    shape.setShowControlPoints(false);
    EXPECT_EQ(render(shape, 2.0), solid);
    EXPECT_EQ(shape.impl()->curves[0].displayFlags(), 3);
    shape.setShowBasePoints(false);
    EXPECT_EQ(shape.impl()->curves[0].displayFlags(), 2);
    EXPECT_EQ(changes, 0);
}

TEST(ShapeDrawing, SelectionInSelectModesCurrentPointInEditMode)
{
    for (kh_vector::ModeType type :
        {kh_vector::EditModeType, kh_vector::SelectModeType, kh_vector::UVPointModeType}) {
        Shape shape;
        const PointRef a = point(20, 20);
        const PointRef b = point(80, 20);
        shape.impl()->curves << Curve(a, b, QVector2D(), QVector2D());
        QList<PointRef> selection {a};
        shape.setSelectedPoints(selection);
        shape.impl()->currentPoint = b;
        shape.impl()->selectionRect = QRectF(100, 100, 50, 50);
        shape.setModeType(type);
        const QImage image = render(shape, 1.0);
        const bool selecting = type != kh_vector::EditModeType;
        // Selected and current markers: grey outside, white middle, black inside.
        EXPECT_EQ(markerTopWidth(image, QPoint(20, 20)), selecting ? 6 : 0) << type;
        EXPECT_EQ(image.pixel(QPoint(19, 19)) == White, selecting) << type;
        EXPECT_EQ(markerTopWidth(image, QPoint(80, 20)), selecting ? 0 : 6) << type;
        EXPECT_EQ(image.pixel(QPoint(79, 19)) == White, !selecting) << type;
        // The rubber band's left edge, drawn with dashes of 4 from its top.
        bool band = false;
        for (int y = 101; y <= 104; ++y) {
            for (int x = 100; x <= 102; ++x)
                band = band || qBlue(image.pixel(x, y)) > 0;
        }
        EXPECT_EQ(band, selecting) << type;
    }
}

TEST(ShapeConversion, ToPathChainsCurvesOrDrawsTheContour)
{
    Shape shape;
    const PointRef a = point(0, 0);
    const PointRef b = point(10, 0);
    const PointRef c = point(10, 10);
    const PointRef d = point(0, 10);
    shape.impl()->curves << Curve(a, b, {}, {}) << Curve(c, d, {}, {}) << Curve(b, c, {}, {});
    auto moves = [](const QPainterPath &path) {
        int count = 0;
        for (int i = 0; i < path.elementCount(); ++i)
            count += path.elementAt(i).isMoveTo() ? 1 : 0;
        return count;
    };
    const QPainterPath chained = shape.toPath();
    EXPECT_EQ(moves(chained), 2); // A-B, then B-C-D
    EXPECT_EQ(chained.fillRule(), Qt::WindingFill);
    EXPECT_EQ(chained.elementCount(), 1 + 3 + 1 + 2 * 3);
    shape.setDrawOnlyContour(true);
    const QPainterPath contour = shape.toPath();
    EXPECT_EQ(moves(contour), 3);
    EXPECT_EQ(contour.elementCount(), 6);
    EXPECT_TRUE(Shape().toPath().isEmpty());
}

TEST(ShapeConversion, ControlPointCommands)
{
    Shape shape;
    shape.impl()->curves << Curve(point(0, 0), point(30, 0), {}, {});
    shape.showCtrlPoints(); // no current curve yet
    EXPECT_EQ(shape.impl()->curves[0].startVector(), QVector2D());
    shape.impl()->curCurveIdx = 0;
    shape.showCtrlPoints();
    // Control points at (10, 0) and (20, 0): vectors (0 - 10, 0) and (30 - 20, 0).
    EXPECT_EQ(shape.impl()->curves[0].startVector(), QVector2D(-10, 0));
    EXPECT_EQ(shape.impl()->curves[0].endVector(), QVector2D(10, 0));
    shape.hideCtrlPoints();
    EXPECT_EQ(shape.impl()->curves[0].startControlPoint(), QPointF(0, 0));
    EXPECT_EQ(shape.impl()->curves[0].endControlPoint(), QPointF(30, 0));
    EXPECT_EQ(shape.impl()->curves[0].displayFlags(), 0);
}

TEST(ShapeConversion, AddPathBuildsSharedJoints)
{
    QPainterPath rectangle;
    rectangle.addRect(0, 0, 20, 10); // a move and four lines back to the start
    ASSERT_EQ(rectangle.elementCount(), 5);

    Shape empty;
    empty.addPath(rectangle);
    const QList<Curve> &curves = empty.impl()->curves;
    ASSERT_EQ(curves.size(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(curves[i].end(), curves[i + 1].start());
    EXPECT_EQ(curves[3].end(), curves[0].start());
    EXPECT_EQ(curves[1].start()->position(), QPointF(20, 0));
    EXPECT_EQ(curves[0].displayFlags(), 0);
    EXPECT_EQ(empty.boundingRect(), QRectF(0, 0, 0, 0)); // not rebuilt by addPath

    // On a shape that starts elsewhere the rectangle ends on a new point at its corner.
    Shape used;
    used.impl()->curves << Curve(point(50, 50), point(60, 50), {}, {});
    used.addPath(rectangle);
    ASSERT_EQ(used.impl()->curves.size(), 5);
    EXPECT_NE(used.impl()->curves[4].end(), used.impl()->curves[1].start());
    EXPECT_EQ(used.impl()->curves[4].end()->position(), QPointF(0, 0));

    // One cubic: one curve with its control points to float precision.
    QPainterPath cubic;
    cubic.moveTo(1, 2);
    cubic.cubicTo(QPointF(10.1, 20.3), QPointF(30.7, 5.9), QPointF(40, 0));
    Shape bent;
    bent.addPath(cubic);
    ASSERT_EQ(bent.impl()->curves.size(), 1);
    const Curve &curve = bent.impl()->curves[0];
    EXPECT_EQ(curve.start()->position(), QPointF(1, 2));
    EXPECT_EQ(curve.end()->position(), QPointF(40, 0));
    EXPECT_NEAR(curve.startControlPoint().x(), 10.1, 1e-5);
    EXPECT_NEAR(curve.startControlPoint().y(), 20.3, 1e-5);
    EXPECT_NEAR(curve.endControlPoint().x(), 30.7, 1e-5);
    EXPECT_NEAR(curve.endControlPoint().y(), 5.9, 1e-5);

    // Two subpaths share nothing; a lone move gives a curve of no length between two points.
    QPainterPath two;
    two.moveTo(0, 0);
    two.lineTo(10, 0);
    two.moveTo(10, 0);
    two.lineTo(20, 0);
    Shape apart;
    apart.addPath(two);
    ASSERT_EQ(apart.impl()->curves.size(), 2);
    EXPECT_NE(apart.impl()->curves[0].end(), apart.impl()->curves[1].start());
    QPainterPath lone;
    lone.moveTo(5, 5);
    Shape dot;
    dot.addPath(lone);
    ASSERT_EQ(dot.impl()->curves.size(), 1);
    EXPECT_NE(dot.impl()->curves[0].start(), dot.impl()->curves[0].end());
    EXPECT_EQ(dot.impl()->curves[0].end()->position(), QPointF(5, 5));
}

TEST(ShapeConversion, SetGraphSharesCornersAndTakesTheExactBox)
{
    const PointRef a = point(2, 3);
    const PointRef b = point(12, 3);
    const PointRef c = point(12, 9);
    kh_vector::Path first;
    first.addAtEnd(Curve(a, b, {}, {}));
    kh_vector::Path second;
    second.addAtEnd(Curve(b, c, QVector2D(-50, -50), {})); // control points do not count
    kh_vector::Graph graph;
    graph.addPath(first);
    graph.addPath(second);
    Shape shape;
    shape.impl()->curCurveIdx = 0;
    shape.setGraph(graph);
    ASSERT_EQ(shape.impl()->curves.size(), 2);
    EXPECT_EQ(shape.impl()->curves[0].end(), shape.impl()->curves[1].start());
    EXPECT_EQ(shape.impl()->curves[0].end(), b);
    EXPECT_EQ(shape.boundingRect(), QRectF(2, 3, 10, 6));
    EXPECT_EQ(shape.impl()->curCurveIdx, -1);
    // hasItemInside: a rectangle over the far control point (62, 53) alone.
    EXPECT_TRUE(shape.hasItemInside(QRectF(60, 50, 5, 5)));
    EXPECT_FALSE(shape.hasItemInside(QRectF(100, 100, 5, 5)));
    EXPECT_FALSE(Shape().hasItemInside(QRectF(-1000, -1000, 2000, 2000)));
}

TEST(ShapeConversion, CommandsNeedACurrentCurve)
{
    const PointRef a = point(0, 0);
    const PointRef b = point(10, 0);
    const PointRef c = point(20, 0);
    Shape shape;
    shape.impl()->curves << Curve(a, b, {}, {}) << Curve(b, c, {}, {});
    QList<PointRef> selection {a, c};
    shape.setSelectedPoints(selection);
    shape.removeSelectedPoints();
    shape.joinPoints();
    shape.removeSelectedCurve();
    EXPECT_EQ(shape.impl()->curves.size(), 2);
    EXPECT_EQ(shape.selectedPoints().size(), 2);

    shape.impl()->curCurveIdx = 1;
    QList<PointRef> one {a};
    shape.setSelectedPoints(one);
    shape.joinPoints();
    EXPECT_EQ(shape.impl()->curves.size(), 2);
    shape.setSelectedPoints(selection);
    shape.joinPoints();
    ASSERT_EQ(shape.impl()->curves.size(), 3);
    EXPECT_TRUE(shape.selectedPoints().isEmpty());
    shape.removeSelectedCurve(); // the joined curve, now current
    EXPECT_EQ(shape.impl()->curves.size(), 2);
    shape.setSelectedPoints(one);
    shape.removeSelectedPoints();
    ASSERT_EQ(shape.impl()->curves.size(), 1);
    EXPECT_EQ(shape.impl()->curves[0].start(), b);
    EXPECT_TRUE(shape.selectedPoints().isEmpty());

    shape.clear();
    EXPECT_TRUE(shape.isEmpty());
    EXPECT_EQ(shape.impl()->curCurveIdx, -1);
    EXPECT_TRUE(shape.impl()->currentPoint.isNull());
    EXPECT_EQ(shape.boundingRect(), QRectF(0, 0, 0, 0));
}

} // namespace
