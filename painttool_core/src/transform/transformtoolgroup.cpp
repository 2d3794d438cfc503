/*
 * Combines the work of several transform modes into one pending transform, so that switching
 * between them neither loses nor commits anything. Events go to the mode named by m_currentUuid.
 * When that mode is left, deactivateTool() multiplies its transform into m_beforeSize or
 * m_afterSize, and activateTool() hands the product to the next mode as its base. A switch or a
 * size edit has to mark the running mode held first, because deactivating a prepared mode applies
 * it. A mode that dropped its base transform makes the folding start again from the identity.
 */
#include "transform/transformtoolgroup.h"

#include "options/comboboxoption.h"
#include "transform/fliptransformtool.h"
#include "ltui_styleconfig.h"
#include "options/option.h"
#include "base/paintmouseevent.h"
#include "transform/perspectivetransformtool.h"
#include "transform/rotatetransformtool.h"
#include "transform/scaletransformtool.h"
#include "base/toolhandler.h"
#include "base/transformcursorbuilder.h"
#include "options/valueoptions.h"

#include <QAction>
#include <QPolygonF>
#include <QRectF>
#include <QToolButton>

// Percentages, which onScaleChanged() divides by 100: the start value 100 gives the factor 1, the
// limits 1 and 10000 give 0.01 and 100.
const SizeOptionConfig TransformToolGroup::initialSizeCfg(
    QSize(1, 1), QSize(10000, 10000), QSize(100, 100), SyncProportional);

namespace {

// The modes that only contribute to the folded transform: activateTool() holds them, and the
// constructor leaves them out of the mode list and of the group's own actions.
bool isHeldMode(const QString &uuid)
{
    return uuid == RotateTransformTool::UUID || uuid == FlipTransformTool::UUID;
}

} // namespace

TransformToolGroup::TransformToolGroup(QObject *parent)
    : CanvasTool(parent)
    , m_cursorBuilder(new TransformCursorBuilder(this))
    , m_panelOption(new Option(Option::FormLayout, QString(), this))
    , m_modeOption(new ComboBoxOption(tr("Mode"), this))
    , m_sizeOption(new SizeOption(tr("Size"), this))
    , m_proportionalOption(new BoolOption(false, tr("Proportional Scaling"), this))
{
    const QList<TransformTool *> made {new PerspectiveTransformTool(this),
        new ScaleTransformTool(this), new DistortionTransformTool(this),
        new FlipTransformTool(this), new RotateTransformTool(this)};
    // The map sorts by uuid, so every later loop over m_modes, and with it the order of the
    // actions, list entries and buttons, follows the uuids and not the order of creation above.
    for (TransformTool *mode : made)
        m_modes.insert(mode->uuid(), mode);

    m_toolAction = new QAction(toolIcon(), toolName(), this);
    m_toolAction->setToolTip(toolName());
    m_toolAction->setStatusTip(toolName());
    m_toolAction->setCheckable(true);
    m_toolAction->setChecked(false);
    connect(m_toolAction, &QAction::triggered, this, &Tool::activate);

    m_applyAction = new QAction(tr("Apply"), this);
    m_applyAction->setToolTip(tr("Apply transformation"));
    m_applyAction->setStatusTip(tr("Apply transformation"));
    connect(m_applyAction, &QAction::triggered, this, &TransformToolGroup::onApply);

    m_actions.append({0x200004, m_toolAction});
    for (TransformTool *mode : qAsConst(m_modes)) {
        if (!isHeldMode(mode->uuid()))
            m_actions.append(mode->toolActions());
        connect(mode, &TransformTool::transformChanged, this,
            &TransformToolGroup::onTransformChanged);
    }

    m_panelOption->addSuboption(m_sizeOption, nullptr, true);
    m_panelOption->addSuboption(m_modeOption, nullptr, true);
    m_panelOption->addSuboption(m_proportionalOption, nullptr, true);

    if (auto *scale = qobject_cast<ScaleTransformTool *>(m_modes.value(ScaleTransformTool::UUID))) {
        // The check box acts on the free scaling mode alone; the proportion of the size fields is
        // governed by their own sync policy.
        connect(m_proportionalOption, &BoolOption::changed, scale,
            &ScaleTransformTool::setProportionalScaling);
        m_proportionalOption->setValue(false);
    }

    for (TransformTool *mode : qAsConst(m_modes)) {
        // The entry carries the mode's uuid as its data, which onActivate() and
        // onCurrentToolChanged() read back to find the mode.
        if (!isHeldMode(mode->uuid()))
            m_modeOption->addValue(
                mode->toolName(), mode->uuid(), mode->uuid() == ScaleTransformTool::UUID);
        connect(mode, &Tool::activated, this, &TransformToolGroup::onToolActivate);
        connect(mode, &Tool::deactivated, this, &TransformToolGroup::onToolDeactivate);
    }
    connect(m_modeOption, qOverload<int>(&ComboBoxOption::valueChangedByUser), this,
        &TransformToolGroup::onCurrentToolChanged);

    m_sizeOption->setWidthSuffix(QStringLiteral("%"));
    m_sizeOption->setHeightSuffix(QStringLiteral("%"));
    m_sizeOption->setLabels(QStringLiteral("w"), QStringLiteral("h"));
    m_sizeOption->setSyncPolicy(SyncProportional);
    connect(m_sizeOption, &SizeOption::changed, this, &TransformToolGroup::onScaleChanged);
    // The slot is already connected here, but no mode is current yet, so a change announced by
    // this call ends at the null check in onScaleChanged().
    m_sizeOption->setConfig(initialSizeCfg);
}

// The strip rows go before the options they show.
TransformToolGroup::~TransformToolGroup()
{
    // toolWidgets() makes the rows without a parent, so they are freed here; the options are
    // children and go later, in the QObject destructor.
    qDeleteAll(m_rows);
}

QString TransformToolGroup::toolName() const
{
    return tr("Transform Tool");
}

QPixmap TransformToolGroup::toolIcon() const
{
    return LTStyleValue<QPixmap>(QStringLiteral("transform_icon"));
}

bool TransformToolGroup::keepsWidget(const QWidget *widget) const
{
    if (Tool::keepsWidget(widget))
        return true;
    for (TransformTool *mode : m_modes) {
        if (mode->keepsWidget(widget))
            return true;
    }
    return false;
}

// The bits are tested independently: 12 yields the panel, the row and the apply button, while 0
// still yields the modes' buttons.
QList<QPair<unsigned int, QWidget *>> TransformToolGroup::toolWidgets(int places)
{
    QList<QPair<unsigned int, QWidget *>> widgets;
    if (places & 8)
        widgets.append({8, m_panelOption->makeWidget()});
    if (places & 4) {
        auto *row = new Option(Option::HorizontalLayout, QString());
        row->setLayoutMargins(QMargins(5, 0, 5, 0));
        row->addSuboption((places & 0x40000) ? static_cast<Option *>(m_modeOption) : m_panelOption,
            nullptr, true);
        // Each call with bit 4 makes another row, which stays in this list until the group is
        // destroyed.
        m_rows.append(row);
        widgets.append({4, row->makeWidget()});
        auto *apply = new QToolButton();
        apply->setFixedHeight(Option::ToolBarButtonSize.height());
        apply->setIconSize(Option::ToolBarIconSize);
        apply->setDefaultAction(m_applyAction);
        widgets.append({4, apply});
    }
    for (TransformTool *mode : qAsConst(m_modes))
        widgets.append(mode->toolWidgets(0x7fff));
    return widgets;
}

void TransformToolGroup::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    handler->registerEventEndPoint(UUID, this);
    handler->wantDraw(UUID, this);
    handler->wantVisualize(UUID, this);
    handler->wantVector(UUID, this);
    handler->wantVisualizeOnTop(UUID, this);
    handler->registerTransformTool(UUID, this);
    handler->registerCanvasModifier(UUID, this);
    handler->registerOption(m_panelOption);
    handler->registerVisibleSizeVisualiser(UUID, this);
    handler->registerCursor(UUID, m_cursorBuilder);
    for (TransformTool *mode : qAsConst(m_modes)) {
        // A mode would make a builder only in its own setup(), which is not called here, so it has
        // to be given the shared one that is registered as the group's cursor.
        mode->setCursorBuilder(m_cursorBuilder);
        handler->registerViewportListener(mode);
    }
}

void TransformToolGroup::activateTool(TransformTool *mode)
{
    mode->setVisualisationCanvas(m_visualisationChain);
    mode->setTopVisualisationCanvas(m_onTopChain);
    mode->setVectorCanvas(m_vectorChain);
    mode->setTransformReceiver(m_receiver);
    mode->setMutableCanvas(m_mutableCanvas);
    // Must precede onActivate(), which places the frame and controls through this transform. It
    // also clears the mode's drop flag, so a drop seen later belongs to this activation.
    mode->setBaseTransform(m_baseTransform);
    mode->onActivate();
    // Comes after onActivate() because prepare() works only in state 0; a mode held beforehand
    // would get no reset and no scene.
    if (isHeldMode(mode->uuid()))
        mode->setState(TransformTool::HeldState);
}

void TransformToolGroup::deactivateTool(TransformTool *mode)
{
    // The earlier factors no longer describe the content, so they go back to the identity before
    // the mode's remaining transform is folded.
    if (mode->droppedBaseTransform()) {
        m_beforeSize = QTransform();
        m_sizeTransform = QTransform();
        m_afterSize = QTransform();
        m_sizePlaced = false;
    }
    // In a QTransform product the left factor acts first, so newer work is multiplied on the
    // right. With a move by 10 folded before a size of 50 % and a move by 20 after it, x = 100
    // becomes 110, is scaled about the centre, and then gains a full 20.
    if (m_sizePlaced)
        m_afterSize = m_afterSize * mode->transform();
    else
        m_beforeSize = m_beforeSize * mode->transform();
    m_baseTransform = m_beforeSize * m_sizeTransform * m_afterSize;
    // The chains and the receiver are taken away only afterwards, since applying and clearing the
    // frame still need them.
    mode->onDeactivate();
    mode->setVisualisationCanvas(nullptr);
    mode->setTopVisualisationCanvas(nullptr);
    mode->setVectorCanvas(nullptr);
    mode->setTransformReceiver(nullptr);
    mode->setMutableCanvas(nullptr);
}

void TransformToolGroup::onActivate()
{
    m_toolAction->setChecked(true);
    // A known uuid means a mode is running; returning here keeps what has been folded so far.
    if (m_modes.contains(m_currentUuid))
        return;
    m_currentUuid.clear();
    m_previousUuid.clear();
    m_beforeSize = QTransform();
    m_sizeTransform = QTransform();
    m_afterSize = QTransform();
    m_sizePlaced = false;
    m_baseTransform = QTransform();
    m_sizeOption->setConfig(initialSizeCfg);
    for (TransformTool *mode : qAsConst(m_modes)) {
        mode->setBaseTransform(QTransform());
        mode->reset();
    }
    m_currentUuid = m_modeOption->currentItemData().toString();
    if (TransformTool *mode = m_modes.value(m_currentUuid)) {
        // Without state 0, prepare() would do nothing and the mode would keep its old controls and
        // transform.
        mode->setState(TransformTool::IdleState);
        activateTool(mode);
        mode->updateScene();
        mode->preview();
    }
}

void TransformToolGroup::onDeactivate()
{
    m_toolAction->setChecked(false);
    if (TransformTool *mode = m_modes.value(m_currentUuid))
        deactivateTool(mode);
    // An empty uuid makes the next onActivate() start over instead of returning early.
    m_currentUuid.clear();
}

void TransformToolGroup::onCurrentToolChanged(int index)
{
    onToolActivate(m_modeOption->itemData(index).toString());
}

void TransformToolGroup::onToolActivate(QString toolUuid)
{
    if (toolUuid == m_currentUuid)
        return;
    m_previousUuid = m_currentUuid;
    if (TransformTool *current = m_modes.value(m_currentUuid)) {
        // Held before it is deactivated, so that its transform is folded and not committed.
        current->setState(TransformTool::HeldState);
        deactivateTool(current);
    }
    if (TransformTool *next = m_modes.value(toolUuid)) {
        m_currentUuid = toolUuid;
        activateTool(next);
    }
}

void TransformToolGroup::onToolDeactivate(QString toolUuid)
{
    if (toolUuid != m_currentUuid)
        return;
    bool startedOver = false;
    if (TransformTool *finished = m_modes.value(toolUuid)) {
        startedOver = finished->droppedBaseTransform();
        deactivateTool(finished);
    }
    // This is how a turn or flip made in between returns to the mode it interrupted, which then
    // starts from the newly folded base.
    if (TransformTool *previous = m_modes.value(m_previousUuid)) {
        // The group carries on from what was committed: its fields size that frame now.
        if (startedOver)
            showUnscaledSize();
        m_currentUuid = m_previousUuid;
        // With no mode left to return to, the next deactivation of the current mode ends the whole
        // group.
        m_previousUuid.clear();
        activateTool(previous);
        return;
    }
    deactivate();
}

void TransformToolGroup::onApply()
{
    TransformTool *mode = m_modes.value(m_currentUuid);
    if (!mode)
        return;
    // Has to run while the mode is still active, with its receiver and its prepared state; in
    // state 2 it commits nothing.
    mode->apply();
    mode->clearScene();
    mode->deactivate();
}

void TransformToolGroup::showUnscaledSize()
{
    // Without the flag, a change signal sent during setValue() would reach onScaleChanged() and be
    // folded as a size edit.
    m_showingUnscaledSize = true;
    m_sizeOption->setValue(initialSizeCfg.value);
    m_showingUnscaledSize = false;
}

void TransformToolGroup::onScaleChanged(SizeOptionConfig cfg)
{
    TransformTool *mode = m_modes.value(m_currentUuid);
    if (!mode || m_showingUnscaledSize)
        return;
    // Read first, because deactivateTool() takes away the receiver and canvas this rectangle comes
    // from.
    const QRectF working(mode->workingRect());
    mode->setState(TransformTool::HeldState);
    deactivateTool(mode);
    // The first size goes after everything folded so far; every later one takes its place,
    // about the same centre, so what was folded after it (a move, a turn) stays as the user
    // made it on the frame at the earlier size.
    m_sizePlaced = true;
    // Measured through m_beforeSize alone, so moves made after the size do not shift the centre.
    const QPointF centre = m_beforeSize.map(QPolygonF(working)).boundingRect().center();
    QTransform size;
    // These calls act on a point in reverse order: to the origin, scale, back. For a 200 x 100
    // frame at the origin the centre is (100, 50), and 50 % takes the corner (0, 0) to (50, 25)
    // and (200, 100) to (150, 75).
    size.translate(centre.x(), centre.y());
    size.scale(cfg.value.width() / 100.0, cfg.value.height() / 100.0);
    size.translate(-centre.x(), -centre.y());
    m_sizeTransform = size;
    m_baseTransform = m_beforeSize * m_sizeTransform * m_afterSize;
    activateTool(mode);
    mode->updateScene();
    mode->preview();
}

void TransformToolGroup::onTransformChanged(QTransform)
{ }

void TransformToolGroup::mousePressEvent(PaintMouseEvent &event)
{
    if (TransformTool *mode = currentMode())
        mode->mousePressEvent(event);
}

void TransformToolGroup::mouseReleaseEvent(PaintMouseEvent &event)
{
    if (TransformTool *mode = currentMode())
        mode->mouseReleaseEvent(event);
}

void TransformToolGroup::mouseMovedEvent(PaintMouseEvent &event)
{
    if (TransformTool *mode = currentMode())
        mode->mouseMovedEvent(event);
}

void TransformToolGroup::mouseMoveEvent(PaintMouseEvent &event)
{
    if (TransformTool *mode = currentMode())
        mode->mouseMoveEvent(event);
}

void TransformToolGroup::mouseDoubleClickEvent(PaintMouseEvent &event)
{
    if (TransformTool *mode = currentMode())
        mode->mouseDoubleClickEvent(event);
}

void TransformToolGroup::keyPressEvent(QKeyEvent &event)
{
    if (TransformTool *mode = currentMode())
        mode->keyPressEvent(event);
}

void TransformToolGroup::generatedEvent(QEvent &event)
{
    // Kept for the comparison below, since handling the event can deactivate this mode and make
    // another one current, or none.
    TransformTool *mode = currentMode();
    if (!mode)
        return;
    mode->generatedEvent(event);
    // A mode that committed (the layer-leaving event), or was started over by an undo or a
    // selection change, and is still the current one: the folding starts over with it, and the
    // fields size the content as it now stands.
    if (mode == currentMode() && mode->droppedBaseTransform()) {
        m_beforeSize = QTransform();
        m_sizeTransform = QTransform();
        m_afterSize = QTransform();
        m_sizePlaced = false;
        m_baseTransform = QTransform();
        showUnscaledSize();
    }
}
