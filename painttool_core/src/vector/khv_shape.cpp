#include "vector/khv_shape.h"

#include "vector/khv_editmode.h"
#include "vector/khv_selectmode.h"
#include "vector/khv_uvpointmode.h"

#include "vector/pathshift.h"

#include <QGraphicsSceneMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRegion>

#include <cmath>

namespace kh_vector {

const QSizeF FIGIRE_SIZE(5, 5);
const QColor SelectPointColor(0, 0, 255, 128);
const QColor SolidLineColor(0, 0, 0, 255);
const QColor DotLineColor(0, 0, 0, 255);
const QColor CurrentPointColor(255, 255, 0, 128);

namespace {

const QColor Grey(128, 128, 128, 255);
const QColor Black(0, 0, 0, 255);
const QColor White(255, 255, 255, 255);
const QColor RubberBandColor(0, 0, 255, 196);

// The area (in the painter's coordinates) in which a marker's three outlines, each an aliased
// one-pixel pen around its square, come out as fills of the squares they bound (each one pixel
// wider and higher than its rectangle), drawn from the outside in: the raster engine lays opaque
// colours on at full strength in Source Over, the painter's pixels are the device's moved by whole
// pixels (a widget's place in its window), and no edge of the device cuts the outlines (the
// engine's stroker clips a line that crosses the device's edge otherwise than a fill is clipped
// there); the clips' edges are kept clear alike. Each outline then replaces the pixels it covers,
// whatever fill the painter holds, and together they cover every pixel of the outer square. An
// empty rectangle when the painter's state lays the outlines on otherwise.
QRect markerFillArea(const QPainter *painter)
{
    QPaintEngine *engine = painter->paintEngine();
    const QTransform device = painter->deviceTransform();
    if (!engine || engine->type() != QPaintEngine::Raster || !painter->device()
        || painter->opacity() < 1.0
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver
        || painter->testRenderHint(QPainter::Antialiasing)
        || device.type() > QTransform::TxTranslate || device.dx() != std::floor(device.dx())
        || device.dy() != std::floor(device.dy()) || std::abs(device.dx()) > 1e6
        || std::abs(device.dy()) > 1e6)
        return QRect();
    const QPoint offset(int(device.dx()), int(device.dy()));
    // The device's rectangle in its own pixels (a picture's) or in the painter's (a widget's,
    // whose window's pixels it is moved into): both are kept clear.
    const QRect deviceRect(0, 0, painter->device()->width(), painter->device()->height());
    QRect area = deviceRect & deviceRect.translated(-offset);
    // The system clip (a widget's exposed area in its window) is in the device's pixels.
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) {
        if (system.rectCount() != 1)
            return QRect();
        area &= system.boundingRect().translated(-offset);
    }
    if (painter->hasClipping()) {
        const QRegion clip = painter->clipRegion();
        if (clip.rectCount() != 1)
            return QRect();
        area &= clip.boundingRect();
    }
    return area;
}

// Draws the marker of colours (outer, middle, inner) at p; fills where fillArea holds its outer
// outline (see markerFillArea).
void drawMarker(
    QPainter *painter, const QPointF &p, const QColor (&colours)[3], const QRect &fillArea)
{
    const QPoint q = p.toPoint();
    const QRect squares[3] = {
        pointRect(q, FIGIRE_SIZE.toSize()), pointRect(q, QSize(3, 3)), pointRect(q, QSize(1, 1))};
    const auto opaque
        = [](const QColor &colour) { return colour.isValid() && colour.alpha() == 255; };
    if (fillArea.contains(squares[0].adjusted(0, 0, 1, 1)) && opaque(colours[0])
        && opaque(colours[1]) && opaque(colours[2])) {
        // A UV layout has a few thousand markers: three fills cost a fraction of three strokes
        // with their pen changes.
        for (int i = 0; i < 3; ++i)
            painter->fillRect(squares[i].adjusted(0, 0, 1, 1), colours[i]);
        return;
    }
    // Only the pen changes here: it is put back alone, without a saved state of the whole
    // painter for each marker.
    const QPen kept = painter->pen();
    for (int i = 0; i < 3; ++i) {
        painter->setPen(QPen(colours[i], 1, Qt::SolidLine));
        painter->drawRect(squares[i]);
    }
    painter->setPen(kept);
}

} // namespace

QRect pointRect(const QPoint &p, const QSize &s)
{
    QRect rect(p, s);
    rect.moveCenter(p);
    return rect;
}

Shape::Shape()
    : m_impl(new Impl(this))
    , m_modeType(EditModeType)
    , m_boundingRect(0, 0, 0, 0)
    , m_pressedButton(Qt::NoButton)
    , m_visualisationMode(false)
    , m_darkColor(Qt::darkGray)
    , m_lightColor(Qt::lightGray)
    , m_drawOnlyContour(false)
    , m_pointsMoved(false)
{
    m_modes.insert(EditModeType, new EditMode(m_impl));
    m_modes.insert(SelectModeType, new SelectMode(m_impl));
    m_modes.insert(UVPointModeType, new UVPointMode(m_impl));
}

Shape::~Shape()
{
    for (ModeType type : {EditModeType, SelectModeType, UVPointModeType})
        delete m_modes.take(type);
    // The state may outlive the shape in a holder's copy; it must not point back here.
    m_impl->shape = nullptr;
}

void Shape::setModeType(ModeType t)
{
    m_modeType = t;
    if (t == SelectModeType) {
        if (Mode *select = m_modes.value(SelectModeType, nullptr)) {
            select->setTarget(PointTarget);
            m_affectedArea = boundingRect();
            update(boundingRect());
        }
    }
}

void Shape::setShowBasePoints(bool on)
{
    for (Curve &curve : m_impl->curves) {
        const int flags = curve.displayFlags();
        curve.setDisplayFlags(on ? flags | Curve::ShowBasePoints : flags & ~Curve::ShowBasePoints);
    }
}

void Shape::setShowControlPoints(bool on)
{
    Q_UNUSED(on)
}

void Shape::showCtrlPoints()
{
    Curve *curve = m_impl->curCurve();
    if (!curve || !curve->start() || !curve->end())
        return;
    const QPointF s = curve->start()->position();
    const QPointF e = curve->end()->position();
    QLineF towardsEnd(s, e);
    towardsEnd.setLength(towardsEnd.length() / 3);
    QLineF towardsStart(e, s);
    towardsStart.setLength(towardsStart.length() / 3);
    curve->setStartControlFromPoint(towardsEnd.p2());
    curve->setEndControlFromPoint(towardsStart.p2());
    update(boundingRect());
}

void Shape::hideCtrlPoints()
{
    Curve *curve = m_impl->curCurve();
    if (!curve)
        return;
    curve->setStartVector(QVector2D());
    curve->setEndVector(QVector2D());
    update(boundingRect());
}

QRectF Shape::boundingRect() const
{
    return m_boundingRect;
}

void Shape::updateBoundingRect(const QRectF &r)
{
    if (m_boundingRect.contains(r))
        return;
    prepareGeometryChange();
    QRectF united;
    for (const Curve &curve : qAsConst(m_impl->curves))
        united = united.united(curve.boundingRect());
    m_boundingRect = united.adjusted(-10, -10, 10, 10);
    if (m_impl->curves.isEmpty() && m_impl->currentPoint)
        m_boundingRect.moveCenter(m_impl->currentPoint->position());
}

void Shape::updateBoundingRect(const QPointF &p)
{
    if (m_boundingRect.contains(p))
        return;
    m_boundingRect.setLeft(qMin(m_boundingRect.left(), p.x()));
    m_boundingRect.setTop(qMin(m_boundingRect.top(), p.y()));
    m_boundingRect.setRight(qMax(m_boundingRect.right(), p.x()));
    m_boundingRect.setBottom(qMax(m_boundingRect.bottom(), p.y()));
}

void Shape::recalcBoundingRect(const QList<QSharedPointer<Point>> &points)
{
    prepareGeometryChange();
    m_boundingRect = QRectF(0, 0, 0, 0);
    bool first = true;
    for (const QSharedPointer<Point> &point : points) {
        if (!point)
            continue;
        if (first) {
            m_boundingRect = QRectF(point->position(), point->position());
            first = false;
        } else {
            updateBoundingRect(point->position());
        }
    }
}

bool Shape::hasItemInside(const QRectF &sceneRect) const
{
    const QRectF r = mapFromScene(sceneRect).boundingRect();
    for (const Curve &curve : qAsConst(m_impl->curves)) {
        if (curve.hasPoint(r) != 0)
            return true;
    }
    return false;
}

QPointF Shape::itemPosition(QGraphicsSceneMouseEvent *e) const
{
    return mapFromScene(e->scenePos());
}

void Shape::finishMouseStep()
{
    updateBoundingRect(m_affectedArea);
    update(boundingRect());
}

void Shape::mousePress(QGraphicsSceneMouseEvent *e)
{
    if (Mode *mode = m_modes.value(m_modeType, nullptr)) {
        m_pressedButton = e->button();
        m_affectedArea = mode->mousePress(itemPosition(e), m_pressedButton, e->modifiers());
    }
    finishMouseStep();
}

void Shape::mouseMove(QGraphicsSceneMouseEvent *e)
{
    if (Mode *mode = m_modes.value(m_modeType, nullptr))
        m_affectedArea = mode->mouseMove(itemPosition(e), m_pressedButton, e->modifiers());
    finishMouseStep();
}

void Shape::mouseRelease(QGraphicsSceneMouseEvent *e)
{
    if (Mode *mode = m_modes.value(m_modeType, nullptr)) {
        m_affectedArea = mode->mouseRelease(itemPosition(e), m_pressedButton, e->modifiers());
        m_pointsMoved = mode->wasPointsMoved();
    }
    finishMouseStep();
}

EditMode *Shape::editMode() const
{
    return static_cast<EditMode *>(m_modes.value(EditModeType, nullptr));
}

void Shape::removeSelectedPoints()
{
    EditMode *edit = editMode();
    if (!edit || !m_impl->hasCurCurve())
        return;
    edit->removePoints(m_impl->selectedPoints);
    m_impl->selectedPoints.clear();
    update(boundingRect());
}

void Shape::joinPoints()
{
    EditMode *edit = editMode();
    if (!edit || !m_impl->hasCurCurve() || m_impl->selectedPoints.size() < 2)
        return;
    edit->joinPoints(m_impl->selectedPoints.at(0), m_impl->selectedPoints.at(1));
    update(boundingRect());
}

void Shape::removeSelectedCurve()
{
    EditMode *edit = editMode();
    if (!edit || !m_impl->hasCurCurve())
        return;
    edit->removeCurve(m_impl->curCurveIdx);
    update(boundingRect());
}

void Shape::clear()
{
    m_impl->curves.clear();
    m_impl->selectedPoints.clear();
    m_impl->selectionRect = QRectF(0, 0, 0, 0);
    m_impl->curCurveIdx = -1;
    m_impl->currentPoint.reset();
    // The scene's index must hear of the new (empty) geometry before it is in force.
    prepareGeometryChange();
    m_boundingRect = QRectF(0, 0, 0, 0);
}

void Shape::setSelectedPoints(QList<QSharedPointer<Point>> &points)
{
    m_impl->selectedPoints = points;
}

void Shape::addPath(const QPainterPath &path)
{
    QList<Curve> &curves = m_impl->curves;
    bool pending = false;
    bool nextIsControl = true;
    QPointF endControl;
    const int last = path.elementCount() - 1;
    auto endPointAt = [&curves, last](int i, const QPointF &q) {
        if (i == last && !curves.isEmpty() && curves.first().start()
            && q == curves.first().start()->position())
            return curves.first().start();
        return QSharedPointer<Point>(new Point(q));
    };
    auto continueFromLast = [&curves]() {
        const QSharedPointer<Point> joint = curves.last().end();
        Curve curve(joint, joint, QVector2D(), QVector2D());
        curves.append(curve);
    };
    for (int i = 0; i <= last; ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        const QPointF q(element.x, element.y);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            curves.append(Curve(QSharedPointer<Point>(new Point(q)),
                QSharedPointer<Point>(new Point(q)), QVector2D(), QVector2D()));
            pending = true;
            break;
        case QPainterPath::LineToElement:
            if (curves.isEmpty())
                break;
            if (!pending)
                continueFromLast();
            pending = false;
            curves.last().setEnd(endPointAt(i, q));
            break;
        case QPainterPath::CurveToElement:
            if (curves.isEmpty())
                break;
            if (!pending)
                continueFromLast();
            pending = false;
            curves.last().setStartControlFromPoint(q);
            break;
        case QPainterPath::CurveToDataElement:
            if (curves.isEmpty())
                break;
            if (nextIsControl) {
                endControl = q;
            } else {
                curves.last().setEnd(endPointAt(i, q));
                curves.last().setEndControlFromPoint(endControl);
            }
            nextIsControl = !nextIsControl;
            break;
        }
    }
}

QPainterPath Shape::toPath() const
{
    QPainterPath path;
    const QList<Curve> &curves = m_impl->curves;
    if (m_drawOnlyContour) {
        for (const Curve &curve : curves) {
            if (!curve.start() || !curve.end())
                continue;
            path.moveTo(curve.start()->position());
            path.lineTo(curve.end()->position());
        }
        return path;
    }
    path.setFillRule(Qt::WindingFill);
    Graph graph;
    graph.makePathes(curves);
    for (const Path &chain : graph.pathes()) {
        const QList<Curve> chainCurves = chain.path();
        if (chainCurves.isEmpty() || !chainCurves.first().start())
            continue;
        path.moveTo(chainCurves.first().start()->position());
        for (const Curve &curve : chainCurves) {
            if (!curve.end())
                continue;
            path.cubicTo(
                curve.startControlPoint(), curve.endControlPoint(), curve.end()->position());
        }
    }
    return path;
}

void Shape::setGraph(const Graph &g)
{
    clear();
    for (const Path &path : g.pathes())
        m_impl->curves.append(path.path());
    recalcBoundingRect(g.points());
}

void Shape::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QTransform transform = painter->transform();
    QPainterPath path = toPath();
    painter->save();
    painter->resetTransform();
    path = transform.map(path);

    // The visualisation flag would pick a dotted pen here; the outline stays solid either way.
    painter->setPen(m_darkColor);
    painter->drawPath(path);
    painter->setPen(m_lightColor);
    painter->drawPath(PathShift::shift(path, 1.0));

    painter->setRenderHint(QPainter::Antialiasing, false);
    // A curve starts where the one before it ended: its start marker would cover the marker just
    // drawn there with the same pixels, since a marker's three opaque outlines cover its whole
    // square (whatever fill the painter holds) and lay their colour over what is there. That
    // marker is left out then (a UV layout has a few thousand of them); at a lower opacity or in
    // another composition mode it would change what it covers again, and it is drawn.
    const bool markerCoversItself = painter->opacity() >= 1.0
        && painter->compositionMode() == QPainter::CompositionMode_SourceOver;
    // The painter's state stays as it is over the markers: where they may be filled is read once.
    const QRect fillArea = markerFillArea(painter);
    const QColor baseColours[3] = {Grey, Black, White};
    // The marker drawn last, while nothing has been drawn after it.
    bool lastMarkerOnTop = false;
    QPoint lastMarker;
    const auto drawBasePoint = [&](const QPointF &at) {
        const QPoint centre = at.toPoint();
        if (markerCoversItself && lastMarkerOnTop && centre == lastMarker)
            return;
        drawMarker(painter, at, baseColours, fillArea);
        lastMarker = centre;
        lastMarkerOnTop = true;
    };
    for (const Curve &curve : qAsConst(m_impl->curves)) {
        if (!(curve.displayFlags() & Curve::ShowBasePoints) || !curve.start() || !curve.end())
            continue;
        const QPointF start = curve.start()->position();
        const QPointF end = curve.end()->position();
        drawBasePoint(transform.map(start));
        drawBasePoint(transform.map(end));
        if (!(curve.displayFlags() & Curve::ShowControlPoints))
            continue;
        lastMarkerOnTop = false;
        const QLineF startHandle = transform.map(QLineF(start, curve.startControlPoint()));
        const QLineF endHandle = transform.map(QLineF(end, curve.endControlPoint()));
        painter->setPen(m_darkColor);
        painter->drawLine(startHandle);
        painter->drawLine(endHandle);
        painter->setPen(m_lightColor);
        painter->drawLine(PathShift::shiftLine(startHandle, 1.0));
        painter->drawLine(PathShift::shiftLine(endHandle, 1.0));
        drawMarker(painter, transform.map(curve.startControlPoint()), baseColours, fillArea);
        drawMarker(painter, transform.map(curve.endControlPoint()), baseColours, fillArea);
    }
    painter->restore();

    if (m_modeType == SelectModeType || m_modeType == UVPointModeType) {
        drawSelectedPoints(painter);
        drawSelectedRect(painter);
    } else {
        drawCurrentPoint(painter);
    }
}

void Shape::drawPoint(QPainter *painter, const QPointF &p, const QColor &outer,
    const QColor &middle, const QColor &inner)
{
    drawMarker(painter, p, {outer, middle, inner}, markerFillArea(painter));
}

void Shape::drawSelectedPoints(QPainter *painter)
{
    const QBrush keptBrush = painter->brush();
    painter->setBrush(QBrush(SelectPointColor, Qt::SolidPattern));
    const QTransform transform = painter->transform();
    painter->resetTransform();
    // The painter's state stays as it is over the markers: where they may be filled is read once.
    const QRect fillArea = markerFillArea(painter);
    const QColor colours[3] = {Grey, White, Black};
    for (const QSharedPointer<Point> &point : qAsConst(m_impl->selectedPoints)) {
        if (point)
            drawMarker(painter, transform.map(point->position()), colours, fillArea);
    }
    painter->setTransform(transform);
    painter->setBrush(keptBrush);
}

void Shape::drawSelectedRect(QPainter *painter)
{
    const QRectF band = m_impl->selectionRect;
    if (!band.isValid())
        return;
    painter->save();
    QPen pen(RubberBandColor, 1);
    pen.setDashPattern({4, 4});
    painter->setPen(pen);
    painter->drawRect(band.adjusted(1, 1, -1, -1));
    painter->restore();
}

void Shape::drawCurrentPoint(QPainter *painter)
{
    if (m_modeType != EditModeType || !m_impl->currentPoint)
        return;
    const QTransform transform = painter->transform();
    painter->resetTransform();
    drawPoint(painter, transform.map(m_impl->currentPoint->position()), Grey, White, Black);
    painter->setTransform(transform);
}

} // namespace kh_vector
