/*
 * Edits the current layer's vector drawing through a working copy, the member layer, and writes it
 * back whole. Activation loads the copy from the vector chain; mouse events then go to the copy,
 * and its state is redrawn on the top visualisation chain with the editing aids showing. A mouse
 * release, a context action or the copy's own shapeUpdated signal commits it to the vector chain
 * without those aids. Deactivation wipes the overlay and empties the copy, while a reload, or a
 * redo that changed the drawing, runs the activation again.
 */
#include "tools/arrowtool.h"

#include "tools/arrowtoolsettings.h"
#include "ltui_styleconfig.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "base/toolhandler.h"
#include "vector/vectorinteractor.h"

#include <QAction>
#include <QImage>
#include <QMenu>

namespace {

// The layer manager's events that reach the active tool: the current layer's vector changed
// under the tool (reload), the layer was unchecked (let go), and a step forward was taken on the
// history (a redo, or a push).
constexpr int ReloadVectorEvent = QEvent::User + 102;
// Events are matched by number alone: this one equals TextTool::LayerLeft and the next
// TextTool::RedoTaken, so the values have to change together.
constexpr int ReleaseVectorEvent = QEvent::User + 100;
constexpr int RedoStepEvent = QEvent::User + 104;

// The side of the square around the pointer in which a point counts as under it.
constexpr int HitSquare = 20;

// The context actions' role: in the canvas context menu while the tool is active.
constexpr unsigned int ContextMenuRole = 0x2000;
constexpr unsigned int ToolBarRole = 1;

} // namespace

const QString ArrowTool::UUID = QStringLiteral("{4CDF7A1E-530D-4946-96FE-430F78666BCA}");

// Emits updated even when the mode stays the same, so a pointer move that sets the mode emits each
// time.
void ArrowCursor::setMode(ArrowCursor::Mode mode)
{
    m_mode = mode;
    emit updated();
}

QCursor ArrowCursor::makeCursor(double scale)
{
    Q_UNUSED(scale)
    switch (m_mode) {
    case OverObject:
        // A negative hot spot makes QCursor use the centre of the pixmap.
        return QCursor(LTStyleValue<QPixmap>(QStringLiteral("over_object")), -1, -1);
    case MoveObject:
        return QCursor(LTStyleValue<QPixmap>(QStringLiteral("move_object")), -1, -1);
    default:
        break;
    }
    // Normal mode ends up here and borrows the default cursor at scale 1.0, whatever scale was
    // asked for.
    DefaultCursor arrow;
    return arrow.makeCursor(1.0);
}

ArrowTool::ArrowTool(QObject *parent)
    : CanvasTool(parent)
    , layer(this)
{
    // Makes an action owned by the tool and files it under the context menu role. A null slot
    // leaves it unconnected, as for "Apply Tool", whose work is done by the submenu that
    // setVectorInteractor attaches.
    const auto contextAction = [this](const QString &text, void (ArrowTool::*slot)()) {
        auto *action = new QAction(text, this);
        if (slot)
            connect(action, &QAction::triggered, this, slot);
        actions.append(qMakePair(ContextMenuRole, action));
        return action;
    };
    applyToolAction = contextAction(tr("Apply Tool"), nullptr);
    contextAction(tr("Remove Selected Curve"), &ArrowTool::onRemoveSelectedCurve);
    contextAction(tr("Remove Selected Point"), &ArrowTool::onRemovePoint);
    contextAction(tr("Join Points"), &ArrowTool::onJoinPoints);
    contextAction(tr("Make Straight Line"), &ArrowTool::onHidePoints);
    contextAction(tr("Make Curve"), &ArrowTool::onShowPoints);

    polylineAction = new QAction(
        QIcon(LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("vector_controls_add_icon"))),
        tr("Polyline"), this);
    polylineAction->setCheckable(true);
    connect(polylineAction, &QAction::triggered, this, &ArrowTool::onPolylineMode);
    actions.append(qMakePair(ToolBarRole, polylineAction));

    editModeAction = new QAction(QIcon(toolIcon()), toolName(), this);
    editModeAction->setCheckable(true);
    connect(editModeAction, &QAction::triggered, this, &ArrowTool::onVectorEditMode);
    actions.append(qMakePair(ToolBarRole, editModeAction));

    // Lets a change the copy announces itself reach the layer without waiting for a mouse release.
    connect(&layer, &VectorLayer::shapeUpdated, this, &ArrowTool::commit);
}

ArrowTool::~ArrowTool()
{
    // The menu is created without a parent, so nothing else deletes it.
    delete receiversMenu;
}

QString ArrowTool::toolName() const
{
    return tr("Arrow Tool");
}

QPixmap ArrowTool::toolIcon() const
{
    return LTStyleValue<QPixmap>(QStringLiteral("vector_pen_controls_icon"));
}

QString ArrowTool::category() const
{
    return QStringLiteral("Shape tools");
}

void ArrowTool::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    handler->registerEventEndPoint(UUID, this);
    handler->wantVector(UUID, this);
    handler->wantVisualizeOnTop(UUID, this);
    handler->registerPathSource(UUID, static_cast<PathSource *>(this));
    handler->registerCursor(UUID, &cursor);
}

// The plain canvas is not kept; drawing goes through the vector and the top visualisation chains.
void ArrowTool::setCanvas(PaintChain *chain)
{
    Q_UNUSED(chain)
}

// Each call makes new widgets and remembers them, so that receivers arriving later through
// setVectorInteractor can be added to them. Receivers already known are filled in at once, which
// lets the two calls come in either order.
QList<QPair<unsigned int, QWidget *>> ArrowTool::toolWidgets(int flags)
{
    QList<QPair<unsigned int, QWidget *>> result;
    if (flags & 8) {
        auto *panel = new ArrowToolSettings();
        connect(panel, &ArrowToolSettings::applyPath, this, &ArrowTool::applyTool);
        settingsPanels.append(panel);
        for (const auto &receiver : qAsConst(receivers))
            panel->addTool(receiver.second, receiver.first);
        result.append(qMakePair(8u, static_cast<QWidget *>(panel)));
    }
    auto *bar = new ArrowToolTopSettings();
    connect(bar, &ArrowToolTopSettings::applyPath, this, &ArrowTool::applyTool);
    topSettingsBars.append(bar);
    for (const auto &receiver : qAsConst(receivers))
        bar->addTool(receiver.second, receiver.first);
    result.append(qMakePair(4u, static_cast<QWidget *>(bar)));
    return result;
}

// Each receiver is a pair of identifier and label; addTool takes the label first, and the menu
// action carries the identifier as its data for onChooseTool. A null interactor gives an empty
// list and an empty menu.
void ArrowTool::setVectorInteractor(VectorInteractor *newInteractor)
{
    auto *menu = new QMenu(tr("Rasterize"));
    interactor = newInteractor;
    receivers = interactor ? interactor->availableReceivers() : QList<QPair<QString, QString>>();
    for (const auto &receiver : qAsConst(receivers)) {
        for (const QPointer<ArrowToolSettings> &panel : qAsConst(settingsPanels)) {
            // The pointer is null once the host has deleted the panel.
            if (panel)
                panel->addTool(receiver.second, receiver.first);
        }
        for (const QPointer<ArrowToolTopSettings> &bar : qAsConst(topSettingsBars)) {
            if (bar)
                bar->addTool(receiver.second, receiver.first);
        }
        auto *action = new QAction(receiver.second, menu);
        action->setData(receiver.first);
        menu->addAction(action);
    }
    connect(menu, &QMenu::triggered, this, &ArrowTool::onChooseTool);
    applyToolAction->setMenu(menu);
    // The old menu goes only after the action has been given the new one, so the action never
    // points at a deleted menu. Its entries are its children and go with it.
    delete receiversMenu;
    receiversMenu = menu;
}

void ArrowTool::onChooseTool(QAction *act)
{
    if (act)
        applyTool(act->data().toString());
}

// Does nothing until the interactor and both chains are set.
void ArrowTool::applyTool(QString uuid)
{
    if (!interactor || !vectorCanvas || !topVisualisationCanvas)
        return;
    // A fully transparent image as large as the overlay wipes it before the path is sent, so the
    // editing aids do not stay on top of the result.
    QImage clear(topVisualisationCanvas->topTarget().size(), QImage::Format_ARGB32_Premultiplied);
    clear.fill(0);
    topVisualisationCanvas->commit(clear, clear.rect());
    interactor->sendPath(uuid, vectorCanvas, layer.currentShapePath());
    vectorCanvas->updateChain();
}

// Shows the copy as it is being edited; the layer itself is not touched.
void ArrowTool::refreshOverlay()
{
    if (topVisualisationCanvas)
        topVisualisationCanvas->commitVector(layer.serealize(), layer.shapeBoundingRect());
}

void ArrowTool::clearVisualisation()
{
    if (!topVisualisationCanvas)
        return;
    VectorLayer empty;
    // The area comes from the items still in the working copy, so this has to run before the copy
    // is emptied.
    topVisualisationCanvas->commitVector(empty.serealize(), layer.itemsBoundingRect().toRect());
}

// Gives the bytes that belong in the layer: both editing aids are off while the copy is
// serialised. They are switched on afterwards without regard to their earlier state, since the
// next refreshOverlay needs them. The redo check compares these bytes with the layer's, so a
// change to this form affects both uses.
QByteArray ArrowTool::committedForm()
{
    layer.setVisualisationMode(false);
    layer.setShowBasePoints(false);
    const QByteArray data = layer.serealize();
    layer.setVisualisationMode(true);
    layer.setShowBasePoints(true);
    return data;
}

void ArrowTool::commit()
{
    if (!vectorCanvas)
        return;
    vectorCanvas->commitVector(committedForm(), layer.shapeBoundingRect());
}

// The pointer sits in the middle of the square: at (100, 50) it reaches from (90, 40) to (110,
// 60).
bool ArrowTool::isOverItem(const QPoint &p) const
{
    const QRectF square(
        p.x() - HitSquare / 2.0, p.y() - HitSquare / 2.0, HitSquare, HitSquare);
    return layer.hasItemInside(square);
}

void ArrowTool::updateCursorMode(const QPoint &p)
{
    cursor.setMode(isOverItem(p) ? ArrowCursor::OverObject : ArrowCursor::Normal);
}

void ArrowTool::mousePressEvent(PaintMouseEvent &event)
{
    // The copy handles the press first, so the test below sees the items as the press left them.
    layer.event(&event);
    if (isOverItem(event.pos())) {
        pressedOnItem = true;
        cursor.setMode(ArrowCursor::MoveObject);
    }
    refreshOverlay();
}

// Only the cursor follows here, and not during a drag, which keeps the move cursor.
// mouseMovedEvent also feeds the copy and redraws the overlay.
void ArrowTool::mouseMoveEvent(PaintMouseEvent &event)
{
    if (!pressedOnItem)
        updateCursorMode(event.pos());
}

void ArrowTool::mouseMovedEvent(PaintMouseEvent &event)
{
    layer.event(&event);
    if (!pressedOnItem)
        updateCursorMode(event.pos());
    refreshOverlay();
}

void ArrowTool::mouseReleaseEvent(PaintMouseEvent &event)
{
    // The release stays ignored for the links before the tool; the working copy's scene would
    // otherwise mark it with its own answer.
    event.ignore();
    layer.event(&event);
    event.ignore();
    pressedOnItem = false;
    updateCursorMode(event.pos());
    refreshOverlay();
    // Commits on each release, whether or not the drawing changed.
    commit();
}

// Calls the hooks directly instead of activate and deactivate, so the active flag stays and no
// activation signal goes out. Other event types are ignored.
void ArrowTool::generatedEvent(QEvent &event)
{
    if (event.type() == ReloadVectorEvent) {
        onActivate();
    } else if (event.type() == ReleaseVectorEvent) {
        onDeactivate();
    } else if (event.type() == RedoStepEvent) {
        // A redone drawing step gives the layer another drawing than the working copy, which the
        // next release would commit over it. A push (the tool's own commits among them) leaves
        // the layer what the copy holds, and the edit goes on undisturbed.
        if (vectorCanvas && vectorCanvas->topVectorTarget() != committedForm())
            onActivate();
    }
}

// Runs one VectorLayer operation, given as a member function pointer, then shows and commits the
// outcome. The context menu slots below share it so that none can skip the commit.
template<typename Operation>
void ArrowTool::runContextAction(Operation operation)
{
    (layer.*operation)();
    refreshOverlay();
    commit();
}

void ArrowTool::onRemoveSelectedCurve()
{
    runContextAction(&VectorLayer::removeSelectedCurve);
}

void ArrowTool::onRemovePoint()
{
    runContextAction(&VectorLayer::removeSelectedPoints);
}

void ArrowTool::onJoinPoints()
{
    runContextAction(&VectorLayer::joinPoints);
}

void ArrowTool::onHidePoints()
{
    runContextAction(&VectorLayer::hidePoints);
}

void ArrowTool::onShowPoints()
{
    runContextAction(&VectorLayer::showPoints);
}

void ArrowTool::onPolylineMode()
{
    // Set before activate, because onActivate reads it to set the copy's mode and the check marks.
    // On a tool already active this loads the layer's drawing again.
    selectMode = false;
    activate();
}

void ArrowTool::onVectorEditMode()
{
    selectMode = true;
    activate();
}

void ArrowTool::onActivate()
{
    layer.setFocus(Qt::OtherFocusReason);
    // A graphics scene normally gets this event from a view showing it; the tool sends it by hand,
    // and onDeactivate sends the counterpart.
    QEvent windowActivate(QEvent::WindowActivate);
    layer.event(&windowActivate);

    // A blob that cannot be read (no current document) leaves no earlier layer's shape behind,
    // which the next release would commit into the current layer.
    if (!vectorCanvas || !layer.deserealize(vectorCanvas->topVectorTarget())) {
        VectorLayer empty;
        layer.deserealize(empty.serealize());
    }
    // A null rectangle asks for a redraw of the whole scene.
    layer.update(QRectF());
    layer.createShape();

    editModeAction->setChecked(selectMode);
    polylineAction->setChecked(!selectMode);

    // These modes have to be set before the overlay is drawn below, since serialising depends on
    // them.
    layer.setSelectMode(selectMode);
    layer.setVectorEditing(true);
    layer.setVisualisationMode(true);
    layer.setShowBasePoints(true);

    // Covers the whole scene rectangle, where refreshOverlay takes just the shape's, because the
    // entire drawing may have been replaced.
    if (topVisualisationCanvas)
        topVisualisationCanvas->commitVector(layer.serealize(), layer.sceneRect().toRect());

    // Read after loading, so it reflects the new drawing and not the previous one.
    const bool hasItems = !layer.items().isEmpty();
    for (const auto &entry : qAsConst(actions))
        entry.second->setEnabled(hasItems);
    // Loading ends a drag in progress, and the cursor follows the pointer again.
    pressedOnItem = false;
}

void ArrowTool::onDeactivate()
{
    layer.clearFocus();
    QEvent windowDeactivate(QEvent::WindowDeactivate);
    layer.event(&windowDeactivate);

    // Comes before the copy is emptied, while its items still tell which area to wipe. Nothing is
    // committed here; releases and context actions have done so already.
    clearVisualisation();
    VectorLayer empty;
    layer.deserealize(empty.serealize());

    // Both marks go, but selectMode stays, so the next activation returns to the same mode.
    editModeAction->setChecked(false);
    polylineAction->setChecked(false);
}
