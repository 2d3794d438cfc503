/*
 * Builds the paths of four pointer-drawn primitives, each in its own updatePrimitive, which the
 * base calls with the point of a press, move or release. A curve collects points and is refined at
 * the release, a line is redrawn from its start, a polyline grows by presses, and a Bezier curve
 * takes two drags. The last two keep state beside the path and reset it in both
 * initializePrimitive and cleanupPrimitive.
 */
#include "tools/primitivetools.h"

#include "base/refinedcurve.h"
#include "ltui_styleconfig.h"
#include "options/refinedcurveoption.h"
#include "options/valueoptions.h"

#include <QLabel>

const QString CurveTool::UUID = QStringLiteral("{26cb5542-3b4d-40f0-b8a1-1bc8361cb3c7}");
const QString PolylineTool::UUID = QStringLiteral("{149382ff-0256-498b-8f34-42280c04cbf2}");

namespace {

const QString LineToolIdentifier = QStringLiteral("{d6b37031-b15d-497d-95f9-7c7582b0f485}");
const QString BezierToolIdentifier = QStringLiteral("{6c74c202-1cb8-4eaf-b539-454c60943061}");

} // namespace

CurveTool::CurveTool(QObject *parent)
    : PrimitiveTool(UUID, parent)
    , refinedOption(new RefinedCurveOption(Option::FormLayout, nullptr))
{
    container->addSuboption(refinedOption);
}

CurveTool::~CurveTool()
{
    delete refinedOption;
}

QString CurveTool::toolName() const
{
    return PrimitiveTool::tr("Curve");
}

QPixmap CurveTool::toolIcon() const
{
    return LTStyleValue<QPixmap>(QStringLiteral("vector_pen_icon"));
}

QList<QPair<unsigned int, QWidget *>> CurveTool::toolWidgets(int roles)
{
    return PrimitiveTool::toolWidgets(roles);
}

void CurveTool::updatePrimitive(const QPointF &point, PrimitiveTool::PointType type)
{
    switch (type) {
    case PressPoint:
        path.moveTo(point);
        break;
    case MovePoint:
        path.lineTo(point);
        break;
    default:
        // The preview shows the raw points; refining waits for the release and uses the settings
        // of that moment. The base commits after this call, so the layer gets the refined path.
        path.lineTo(point);
        path = RefinedCurve::refined(path, refinedOption->config());
        break;
    }
}

void CurveTool::completePrimitive() { }

LineTool::LineTool(QObject *parent)
    : PrimitiveTool(LineToolIdentifier, parent)
{ }

QString LineTool::toolName() const
{
    return PrimitiveTool::tr("Line");
}

QPixmap LineTool::toolIcon() const
{
    return LTStyleValue<QPixmap>(QStringLiteral("line_icon"));
}

void LineTool::updatePrimitive(const QPointF &point, PrimitiveTool::PointType type)
{
    path = QPainterPath();
    // start lives outside the path, which is made anew at each step: a press at (5, 5) and a
    // release at (40, 10) leave one segment between the two, whatever moves came between.
    if (type == PressPoint)
        start = point;
    path.moveTo(start);
    path.lineTo(point);
}

PolylineTool::PolylineTool(QObject *parent)
    : PrimitiveTool(UUID, parent)
    , closedOption(new BoolOption(false, PrimitiveTool::tr("Closed")))
    , closedModel(closedOption->value())
    , quickClosedOption(new BoolOption(closedOption->value(), QString()))
{
    container->addSuboption(closedOption);
    closedModel.addItem(closedOption);
    closedModel.addItem(quickClosedOption);
    // A value set on either option (a stored state read back, say) reaches the model, not only
    // a click in a box that it made.
    for (BoolOption *option : {closedOption, quickClosedOption})
        connect(option, &BoolOption::changed, option, &BoolOption::modelItemChanged,
            Qt::UniqueConnection);
    quickLabel = new QLabel(closedOption->name());
    quickWidgets.append(qMakePair(4u, quickLabel.data()));
    quickWidgets.append(qMakePair(4u, quickClosedOption->makeWidget()));
    for (const auto &entry : qAsConst(quickWidgets))
        keepWidget(entry.second);
}

PolylineTool::~PolylineTool()
{
    delete quickLabel.data();
    // The model is a member and outlives this body, so both options leave it before they are
    // deleted.
    closedModel.removeItem(closedOption);
    closedModel.removeItem(quickClosedOption);
    delete closedOption;
    delete quickClosedOption;
}

QString PolylineTool::toolName() const
{
    return PrimitiveTool::tr("Polyline");
}

QPixmap PolylineTool::toolIcon() const
{
    return LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("vector_controls_add_icon"));
}

QList<QPair<unsigned int, QWidget *>> PolylineTool::toolWidgets(int roles)
{
    return PrimitiveTool::toolWidgets(roles) + quickWidgets;
}

void PolylineTool::onDeactivate()
{
    clearVisualization();
    // Commits where the base would drop the primitive, so the corners placed so far are kept. A
    // single point has an empty box and adds nothing.
    drawPrimitive(CommitTarget);
    cleanupPrimitive();
}

void PolylineTool::updatePrimitive(const QPointF &point, PrimitiveTool::PointType type)
{
    // The last element follows the pointer until a press adds another. Press at (0, 0) and drag to
    // (10, 5): the first move adds element 1, later moves and the release shift it, and a press at
    // (10, 20) adds element 2. The comparisons with the current position avoid zero-length
    // segments.
    const int count = polyline.elementCount();
    if (count == 0) {
        polyline = QPainterPath();
        polyline.moveTo(point);
    } else if (count == 1) {
        if (point != polyline.currentPosition())
            polyline.lineTo(point);
    } else if (type == PressPoint) {
        if (point != polyline.currentPosition())
            polyline.lineTo(point);
    } else if (type == MovePoint || type == ReleasePoint) {
        if (point != polyline.currentPosition())
            polyline.setElementPositionAt(count - 1, point.x(), point.y());
    }
    path = polyline;
}

void PolylineTool::initializePrimitive()
{
    path = QPainterPath();
    // Emptied too, or the next point would bring the old corners back into path.
    polyline = QPainterPath();
}

void PolylineTool::cleanupPrimitive()
{
    path = QPainterPath();
    polyline = QPainterPath();
}

void PolylineTool::completePrimitive()
{
    if (isClosed())
        polyline.closeSubpath();
    path = polyline;
}

bool PolylineTool::isCompletedPrimitive()
{
    // A release only ends a segment, so the base previews and keeps the polyline; a right press,
    // Return, Enter or deactivation commits it.
    return false;
}

bool PolylineTool::isClosed() const
{
    return closedModel.value();
}

BezierCurveTool::BezierCurveTool(QObject *parent)
    : PrimitiveTool(BezierToolIdentifier, parent)
{ }

QString BezierCurveTool::toolName() const
{
    return PrimitiveTool::tr("Bezier");
}

QPixmap BezierCurveTool::toolIcon() const
{
    return LTStyleValue<QPixmap>(QStringLiteral("bizier_icon"));
}

void BezierCurveTool::updatePrimitive(const QPointF &point, PrimitiveTool::PointType type)
{
    // The first drag sets start and end, with control on end so that the preview is straight; its
    // release leaves completed false, so the base keeps the curve. The second drag moves control
    // alone, and its release completes the curve. Press at (0, 0), release at (100, 20), then
    // release at (50, 80): the curve runs from (0, 0) to (100, 20), bent towards (50, 80).
    if (!controlPhase) {
        switch (type) {
        case PressPoint:
            completed = false;
            start = end = control = point;
            break;
        case MovePoint:
            end = control = point;
            break;
        case ReleasePoint:
            end = control = point;
            controlPhase = true;
            break;
        default:
            control = point;
            break;
        }
    } else {
        switch (type) {
        case PressPoint:
        case MovePoint:
            control = point;
            break;
        case ReleasePoint:
            control = point;
            controlPhase = false;
            completed = true;
            break;
        default:
            break;
        }
    }
    path = QPainterPath();
    path.moveTo(start);
    path.quadTo(control, end);
}

void BezierCurveTool::reset()
{
    path = QPainterPath();
    start = control = end = QPointF();
    // Left set, it would make the next press move control instead of placing a new start.
    controlPhase = false;
    completed = false;
}

void BezierCurveTool::initializePrimitive()
{
    reset();
}

void BezierCurveTool::cleanupPrimitive()
{
    reset();
}

bool BezierCurveTool::isCompletedPrimitive()
{
    return completed;
}
