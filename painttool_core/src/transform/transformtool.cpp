/*
 * Runs the shared life of a transform mode over a receiver or the whole canvas. prepare() resets
 * the mode, builds its frame and handles in m_frameScene and leaves IdleState; pointer events go
 * into that scene, preview() shows the result without saving, and apply() saves it. For a receiver
 * the result is the base transform followed by the mode's own transform(). The frame is shown by
 * committing the scene to m_onTopChain, so clearScene() only wipes the drawing, and a caller that
 * wants a new frame must set IdleState before prepare().
 */
#include "transform/transformtool.h"

#include "options/option.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "base/toolhandler.h"
#include "base/transformcursorbuilder.h"
#include "document/undostack.h"
#include "vector/vectorlayer.h"

#include <QAction>
#include <QKeyEvent>
#include <QToolButton>
#include <QUndoStack>

// Shared by all transform tools. The double click sets it and the next release clears it, so that
// the release ending the double click is not passed to the frame scene.
bool TransformTool::DOUBLE_CLICK = false;

namespace {

// The generated events of the layer manager and the selection tool that the transform tools
// answer.
constexpr int LayerLeavingEvent = 1100;
constexpr int LayerJoinedEvent = 1101;
constexpr int UndoneEvent = 1103;
constexpr int RedoneEvent = 1104;
constexpr int SelectionChangedEvent = 1105;

QPen framePen()
{
    QPen pen(QColor(128, 128, 128, 255), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
    return pen;
}

} // namespace

TransformTool::TransformTool(QObject *parent)
    : CanvasTool(parent)
    , m_frameScene(new VectorLayer(nullptr))
{
    m_frameItem.setPen(framePen());
    m_frameItem.setPolygon(QPolygonF());
    m_controls.append(&m_frameItem);
}

// Out of line: the members' types are complete here. The buttons no widget holds go with the
// tool base, which keeps them.
TransformTool::~TransformTool() = default;

QTransform TransformTool::rotationAbout(const QPointF &centre, double angle)
{
    QTransform rotation;
    // The calls prepend, so the centre moves to the origin, the turn happens there, and it moves
    // back; the centre itself stays fixed. With y pointing down, a positive angle turns clockwise.
    rotation.translate(centre.x(), centre.y());
    rotation.rotate(angle);
    rotation.translate(-centre.x(), -centre.y());
    return rotation;
}

QAction *TransformTool::addCommand(const QString &text, const QIcon &icon, bool asButton)
{
    auto *action = new QAction(icon, text, this);
    action->setToolTip(text);
    action->setStatusTip(text);
    if (!asButton) {
        m_canvasActions.append({64, action});
        return action;
    }
    auto *button = new QToolButton();
    button->setFixedSize(Option::ToolBarButtonSize);
    button->setIconSize(Option::ToolBarIconSize);
    button->setDefaultAction(action);
    m_buttons.append({4, button});
    keepWidget(button);
    return action;
}

void TransformTool::setup(ToolHandler *handler)
{
    const QString id = uuid();
    handler->registerTool(id, this, true);
    handler->registerEventEndPoint(id, this);
    handler->wantDraw(id, this);
    handler->wantVisualize(id, this);
    handler->wantVector(id, this);
    handler->wantVisualizeOnTop(id, this);
    handler->registerTransformTool(id, this);
    handler->registerCanvasModifier(id, this);
    handler->registerVisibleSizeVisualiser(id, this);
    handler->registerViewportListener(this);
    // The builder is made and registered once, so a second setup() keeps the one already in use.
    if (!m_cursorBuilder) {
        m_cursorBuilder = new TransformCursorBuilder(this);
        handler->registerCursor(id, m_cursorBuilder);
    }
}

void TransformTool::onActivate()
{
    prepare();
}

void TransformTool::onDeactivate()
{
    if (m_state == IdleState)
        return;
    // A held tool is left without saving; any other state goes to apply(), which itself saves only
    // from PreparedState.
    if (m_state != HeldState)
        apply();
    clearScene();
    m_state = IdleState;
    if (m_cursorBuilder)
        m_cursorBuilder->reset();
}

void TransformTool::scaleChanged(int scale)
{
    m_viewScale = scale;
    preview();
}

QRect TransformTool::workingRect() const
{
    switch (m_target) {
    case ReceiverTarget:
        return m_receiver ? m_receiver->workingRect() : QRect();
    case CanvasTarget:
        return m_mutableCanvas ? m_mutableCanvas->workingRect() : QRect();
    }
    return QRect();
}

QPolygonF TransformTool::framePolygon(const QTransform &extra) const
{
    // A QPolygonF made from a rectangle has five points, the first repeated at the end; the
    // corners run top-left, top-right, bottom-right, bottom-left.
    const QPolygonF rect = QPolygonF(QRectF(workingRect()));
    return (m_baseTransform * extra).map(rect);
}

void TransformTool::prepare()
{
    if (m_state != IdleState)
        return;
    // reset() comes first because createScene() sets the mode's controls up from the working
    // rectangle, and a later reset would wipe them.
    reset();
    createScene();
    m_state = PreparedState;
}

void TransformTool::dropBaseTransform()
{
    m_baseTransform = QTransform();
    m_baseDropped = true;
}

void TransformTool::preview()
{
    if (m_target != ReceiverTarget || !m_receiver || !m_receiver->canBeTransformed())
        return;
    m_receiver->visualize(m_baseTransform * transform(), m_visualisationChain);
}

void TransformTool::apply()
{
    if (m_state != PreparedState)
        return;
    if (m_target == CanvasTarget) {
        if (!m_mutableCanvas)
            return;
        // The canvas turns and flips carry their whole transform themselves: the base transform
        // is not theirs.
        const QRect rect = m_mutableCanvas->workingRect();
        const QTransform t = transform();
        reset();
        if (!t.isIdentity())
            m_mutableCanvas->modifyCanvas(rect, t);
        return;
    }
    if (m_target != ReceiverTarget || !m_receiver)
        return;
    // Taken before the two calls below, which clear both factors. An identity result then saves
    // nothing and leaves no empty undo step.
    const QTransform t = m_baseTransform * transform();
    dropBaseTransform();
    reset();
    if (!t.isIdentity()) {
        // The macro folds whatever save() pushes into one undo step; with no stack the save still
        // goes ahead.
        QUndoStack *stack = UndoStack::instance()->stack();
        if (stack)
            stack->beginMacro(tr("Transforming"));
        m_receiver->save(t, m_vectorChain);
        if (stack)
            stack->endMacro();
    }
    if (m_receiver && !m_receiver->canBeTransformed() && isActive())
        deactivate();
}

void TransformTool::createScene()
{
    const QRectF rect(workingRect());
    if (rect.isEmpty() || !m_onTopChain)
        return;
    m_frameScene->setSceneRect(QRectF(m_onTopChain->topTarget().rect()));
    const QList<GenericVectorItem *> present = m_frameScene->genericItems();
    // The scene is reused from one prepare() to the next, so items already in it are not added
    // twice.
    for (TransformItem *control : qAsConst(m_controls)) {
        if (!present.contains(control))
            m_frameScene->addGenericItem(control);
        control->setCursorBuilder(m_cursorBuilder);
    }
    const QPolygonF polygon = framePolygon();
    m_frameItem.setPolygon(useBoundingBox() ? QPolygonF(polygon.boundingRect()) : polygon);
    initializeControls(polygon);
    showScene();
}

void TransformTool::updateScene()
{
    const QRectF rect(workingRect());
    if (rect.isEmpty() || !m_onTopChain)
        return;
    const QPolygonF polygon = framePolygon(transform());
    m_frameItem.setPolygon(useBoundingBox() ? QPolygonF(polygon.boundingRect()) : polygon);
    updateControls();
    showScene();
}

// Uses m_onTopChain unchecked: createScene() and updateScene() test it first, and a new caller has
// to do the same.
void TransformTool::showScene()
{
    m_onTopChain->commitVector(m_frameScene->serealize(), m_frameScene->sceneRect().toAlignedRect());
    m_onTopChain->updateChain();
}

void TransformTool::clearScene()
{
    if (!m_onTopChain)
        return;
    const QRect rect = m_onTopChain->topTarget().rect();
    // An empty layer over the whole target replaces the drawn frame. m_frameScene keeps its items
    // for the next createScene().
    VectorLayer empty(nullptr);
    empty.setSceneRect(QRectF(rect));
    m_onTopChain->commitVector(empty.serealize(), rect);
    m_onTopChain->updateChain();
}

QPoint TransformTool::currentCenter() const
{
    return framePolygon(transform()).boundingRect().center().toPoint();
}

void TransformTool::mousePressEvent(PaintMouseEvent &event)
{
    m_frameScene->event(&event);
    event.accept();
}

void TransformTool::mouseMoveEvent(PaintMouseEvent &event)
{
    m_frameScene->event(&event);
    event.accept();
}

void TransformTool::mouseMovedEvent(PaintMouseEvent &event)
{
    m_frameScene->event(&event);
    emit transformChanged(m_baseTransform * transform());
    event.accept();
}

void TransformTool::mouseReleaseEvent(PaintMouseEvent &event)
{
    if (DOUBLE_CLICK) {
        DOUBLE_CLICK = false;
        event.ignore();
        return;
    }
    m_frameScene->event(&event);
    event.accept();
}

void TransformTool::mouseDoubleClickEvent(PaintMouseEvent &event)
{
    DOUBLE_CLICK = true;
    m_frameScene->event(&event);
    if (m_frameItem.contains(QPointF(event.pos()))) {
        apply();
        clearScene();
        // Set before deactivate() so that onDeactivate() returns at once in IdleState and does not
        // apply a second time.
        m_state = IdleState;
        deactivate();
        event.accept();
        return;
    }
    AbstractEventListener::mouseDoubleClickEvent(event);
}

void TransformTool::keyPressEvent(QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Escape:
        // prepare() does nothing outside IdleState, so the state is forced first. The reset
        // discards the mode's changes but keeps the base transform, which preview() then shows
        // again.
        m_state = IdleState;
        prepare();
        preview();
        event.accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        apply();
        clearScene();
        deactivate();
        event.accept();
        return;
    default:
        event.ignore();
        return;
    }
}

void TransformTool::generatedEvent(QEvent &event)
{
    switch (int(event.type())) {
    case LayerLeavingEvent:
        apply();
        clearScene();
        event.accept();
        return;
    case LayerJoinedEvent:
        deactivate();
        event.accept();
        return;
    case UndoneEvent:
    case RedoneEvent:
        // Undo or redo discards the unsaved transform and the base, then a fresh frame is built
        // from the present working rectangle.
        dropBaseTransform();
        reset();
        clearScene();
        m_state = IdleState;
        prepare();
        return;
    case SelectionChangedEvent:
        dropBaseTransform();
        reset();
        clearScene();
        event.accept();
        return;
    default:
        event.ignore();
        return;
    }
}
