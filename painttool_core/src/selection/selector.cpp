/*
 * Turns mouse and key input into changes of one selection and records them on the shared undo
 * stack. A gesture runs from press over move to release: the press picks drawing or moving, moves
 * announce previews made on copies, and the release pushes a SelectionChangedCommand. Pushing runs
 * the command at once, and it calls setSelection(), which stores the selection, rebuilds the
 * outline used for hit tests and emits selectionChanged(). Undo and redo take the same path.
 * setup() has to run before the tool can be used, as it makes the actions and registers the tool;
 * applying a selection is only requested by signal.
 */
#include "selection/selector.h"

#include "base/refinedcurve.h"
#include "options/option.h"
#include "base/paintmouseevent.h"
#include "selection/selectiontoolsettings.h"
#include "selection/selectorkinds.h"
#include "options/sizeoption.h"
#include "base/toolhandler.h"
#include "document/undostack.h"

#include "ltui_styleconfig.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QKeySequence>
#include <QToolButton>
#include <QUndoStack>

const KHSelection::Mode Selector::DEFAULT_SELECTION_MODE = KHSelection::Replacement;
const Selector::Style Selector::DEFAULT_SELECTION_STYLE = Selector::RectangleStyle;
// Each activation key is given in two forms, as a key for key events and as a modifier flag for
// mouse events, and the two must change together. keyReleaseEvent() names Shift and Control
// directly, so it has to follow as well.
const Qt::Key Selector::UnionModeActiovationKey = Qt::Key_Shift;
const Qt::KeyboardModifier Selector::UnionModeKeyboardModifier = Qt::ShiftModifier;
const Qt::Key Selector::SubtractionActiovationModeKey = Qt::Key_Control;
const Qt::KeyboardModifier Selector::SubtractionModeKeyboardModifier = Qt::ControlModifier;

namespace {

// The generated events of the layer manager that a selector answers.
constexpr int LayerLeavesEvent = 1100;
constexpr int LayerJoinsEvent = 1101;

// The action placement bits.
constexpr unsigned int ClipboardActionFlags = 0x2220;
constexpr unsigned int SelectionActionFlags = 0xA200;
constexpr unsigned int FreeHandExtraFlag = 0x400;
constexpr unsigned int ActivationActionFlags = 0x1;
constexpr unsigned int KeyActionFlags = 0x800;

} // namespace

Selector::Selector(QObject *parent, SelectionToolSettings *settings)
    : CanvasTool(parent)
    , m_settings(settings)
    , m_activationAction(new QAction(this))
    , m_mode(DEFAULT_SELECTION_MODE)
    , m_style(DEFAULT_SELECTION_STYLE)
{
    // Registration lets signals carrying these types be delivered through queued connections,
    // which need the types known by name at run time.
    qRegisterMetaType<KHSelection>();
    qRegisterMetaType<KHSelection::Mode>();
}

Selector::~Selector() = default;

QString Selector::toolName() const
{
    return tr("Selector");
}

// The settings reach the user through toolWidgets(), so there is no separate widget to give here.
QWidget *Selector::toolSettings()
{
    return nullptr;
}

// The list is filled by setup() and is empty before it.
ActionList Selector::toolActions()
{
    return m_toolActions;
}

void Selector::setCanvas(PaintChain *)
{ }

QAction *Selector::makeAction(const QString &text)
{
    QAction *action = new QAction(text, this);
    action->setToolTip(text);
    action->setStatusTip(text);
    return action;
}

// To be called once for a tool: every call appends its actions to m_toolActions and makes its
// connections anew.
void Selector::setup(ToolHandler *handler)
{
    unsigned int clipboardFlags = ClipboardActionFlags;
    unsigned int selectionFlags = SelectionActionFlags;
    // The free-hand selector gets one more placement bit on its edit actions: 0x2220 becomes
    // 0x2620 and 0xA200 becomes 0xA600.
    if (uuid() == FreeSelector::UUID) {
        clipboardFlags |= FreeHandExtraFlag;
        selectionFlags |= FreeHandExtraFlag;
    }

    struct EditAction
    {
        QString text;
        QKeySequence shortcut;
        unsigned int flags;
    };
    const EditAction editActions[] = {
        {tr("Cut"), QKeySequence(QKeySequence::Cut), clipboardFlags},
        {tr("Copy"), QKeySequence(QKeySequence::Copy), clipboardFlags},
        {tr("Select All"), QKeySequence(QKeySequence::SelectAll), selectionFlags},
        {tr("Remove Selection"), QKeySequence(Qt::CTRL + Qt::Key_D), selectionFlags},
        {tr("Invert Selection"), QKeySequence(Qt::CTRL + Qt::Key_I), selectionFlags},
        {tr("Reselect"), QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_R), selectionFlags},
    };
    // The connections below pick the actions by index, so the order of editActions, the array size
    // and the loop bound have to stay in step with them.
    QAction *made[6];
    for (int i = 0; i < 6; ++i) {
        made[i] = makeAction(editActions[i].text);
        made[i]->setShortcut(editActions[i].shortcut);
        m_toolActions.append(qMakePair(editActions[i].flags, made[i]));
    }
    connect(made[0], &QAction::triggered, this, &Selector::cutRequest);
    connect(made[1], &QAction::triggered, this, &Selector::copyRequest);
    connect(made[2], &QAction::triggered, this, &Selector::selectAllRequest);
    connect(made[3], &QAction::triggered, this, &Selector::cancelSelection);
    connect(made[4], &QAction::triggered, this, &Selector::invertRequest);
    connect(made[5], &QAction::triggered, this, &Selector::reselectRequest);

    m_activationAction->setIcon(toolIcon());
    m_activationAction->setText(toolName());
    QString tip = description();
    // The shortcut is read here once, so it must be set on the activation action before setup() to
    // show in the tip. With the shortcut M, " (M)" is added to the description.
    if (!m_activationAction->shortcut().isEmpty())
        tip += QStringLiteral(" (")
            + m_activationAction->shortcut().toString(QKeySequence::PortableText)
            + QStringLiteral(")");
    m_activationAction->setToolTip(tip);
    m_activationAction->setStatusTip(tip);
    m_activationAction->setCheckable(true);
    connect(m_activationAction, &QAction::triggered, this, &Tool::activate);
    m_toolActions.append(qMakePair(ActivationActionFlags, m_activationAction));

    m_applyAction = makeAction(tr("Apply"));
    m_applyAction->setShortcuts({QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)});
    // Apply, Cancel and Clear start disabled and are switched by onActivate() and onDeactivate().
    m_applyAction->setEnabled(false);
    connect(m_applyAction, &QAction::triggered, this, &Selector::applyRequest);
    m_toolActions.append(qMakePair(KeyActionFlags, m_applyAction));

    m_cancelAction = makeAction(tr("Cancel"));
    m_cancelAction->setShortcut(QKeySequence(Qt::Key_Escape));
    m_cancelAction->setEnabled(false);
    connect(m_cancelAction, &QAction::triggered, this, &Selector::cancelSelection);
    m_toolActions.append(qMakePair(KeyActionFlags, m_cancelAction));

    m_clearAction = makeAction(tr("Clear"));
    m_clearAction->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)});
    m_clearAction->setEnabled(false);
    connect(m_clearAction, &QAction::triggered, this, &Selector::clearRegionRequest);
    m_toolActions.append(qMakePair(KeyActionFlags, m_clearAction));

    // Registration comes last, when toolActions() is already complete; the starting mode is then
    // announced to whoever is connected by now.
    handler->registerTool(uuid(), this, true);
    handler->registerEventEndPoint(uuid(), static_cast<AbstractEventListener *>(this));
    emit modeChanged(m_mode);
}

void Selector::onActivate()
{
    // setChecked() does not emit triggered(), so marking the action here does not call activate()
    // again.
    m_activationAction->setChecked(true);
    for (QAction *action : {m_applyAction, m_clearAction, m_cancelAction}) {
        // The three actions are made in setup(), hence the check for an activation that comes
        // earlier.
        if (action)
            action->setEnabled(true);
    }
    emit ready(uuid());
}

// Turns off Enter, Escape and Delete along with the tool. Selectors that share these keys would
// otherwise compete for them, and Qt triggers no action when a shortcut is ambiguous.
void Selector::onDeactivate()
{
    m_activationAction->setChecked(false);
    for (QAction *action : {m_applyAction, m_clearAction, m_cancelAction}) {
        if (action)
            action->setEnabled(false);
    }
}

// Pairs each widget with the place bit it is meant for: 8 for the settings panel, 4 for the mode
// buttons and the position fields. Without settings, only the mode buttons remain.
QList<QPair<unsigned int, QWidget *>> Selector::toolWidgets(int places)
{
    QList<QPair<unsigned int, QWidget *>> list;
    if ((places & 8) && m_settings)
        list.append(qMakePair(8u, m_settings->makeWidget()));
    // The replace button shows checked whatever the mode: the buttons pick a mode for good.
    addSelectionModesSwicher(list, this, KHSelection::Replacement, 15);
    if ((places & 4) && m_settings)
        list.append(qMakePair(4u, m_settings->positionOption()->makeWidget()));
    return list;
}

// Appends one checkable button for each mode whose value shares a bit with modes. The receiver
// needs the four slots named in the table; they are connected by text, so a missing one shows only
// at run time. The receiver owns the actions and their group, while the tool buttons have no
// parent until the caller places them.
void Selector::addSelectionModesSwicher(QList<QPair<unsigned int, QWidget *>> &list,
    QObject *receiver, KHSelection::Mode mode, int modes)
{
    struct ModeButton
    {
        KHSelection::Mode value;
        const char *skinKey;
        QString text;
        QString statusTip;
        const char *slot;
    };
    const ModeButton buttons[] = {
        {KHSelection::Replacement, "selection_replace", tr("Creation"),
            tr("Replace current selection"), SLOT(setReplacementMode())},
        {KHSelection::Union, "selection_union", tr("Union"), tr("Unite with current selection"),
            SLOT(setUnionMode())},
        {KHSelection::Subtraction, "selection_subtract", tr("Subtraction"),
            tr("Subtract from current selection"), SLOT(setSubtractionMode())},
        {KHSelection::Intersection, "selection_intersect", tr("Intersection"),
            tr("Intersect with current selection"), SLOT(setIntersectionMode())},
    };
    QActionGroup *group = new QActionGroup(receiver);
    for (const ModeButton &button : buttons) {
        if (!(modes & button.value))
            continue;
        QAction *action = new QAction(
            QIcon(LTStyleValue<QPixmap>(QString::fromLatin1(button.skinKey))), button.text,
            receiver);
        action->setStatusTip(button.statusTip);
        action->setCheckable(true);
        action->setChecked(mode == button.value);
        // The group's own connection to changed() comes first, so on a click the old mode's slot
        // runs before the clicked one's, and the clicked mode stays.
        group->addAction(action);
        // Connected only after the action is fully prepared: setStatusTip(), setCheckable() and
        // setChecked() emit changed() too, and would switch the receiver's mode while the buttons
        // are being built.
        QObject::connect(action, SIGNAL(changed()), receiver, button.slot);
        QToolButton *toolButton = new QToolButton();
        toolButton->setFixedSize(Option::ToolBarButtonSize);
        toolButton->setIconSize(Option::ToolBarIconSize);
        toolButton->setDefaultAction(action);
        list.append(qMakePair(4u, static_cast<QWidget *>(toolButton)));
    }
}

void Selector::setMode(KHSelection::Mode mode)
{
    m_mode = mode;
    emit modeChanged(m_mode);
}

void Selector::setReplacementMode()
{
    setMode(KHSelection::Replacement);
}

void Selector::setUnionMode()
{
    setMode(KHSelection::Union);
}

void Selector::setSubtractionMode()
{
    setMode(KHSelection::Subtraction);
}

void Selector::setIntersectionMode()
{
    setMode(KHSelection::Intersection);
}

// QUndoStack::push() calls redo() at once, so the new selection is already set and announced when
// this returns, and callers need not set it themselves. The flags travel unchanged to
// selectionChanged(): drawing passes 1, moving passes 2.
void Selector::pushChange(const QString &text, const KHSelection &newSelection,
    const KHSelection &oldSelection, int flags)
{
    UndoStack::instance()->stack()->push(
        new SelectionChangedCommand(this, text, newSelection, oldSelection, flags));
}

void Selector::mousePressEvent(PaintMouseEvent &event)
{
    // Only the left button selects: the right one opens the canvas's context menu, whose Cut
    // and Copy need the selection the press would otherwise drop.
    if (event.button() != Qt::LeftButton) {
        event.ignore();
        return;
    }
    const QPointF p(event.pos());
    // With Shift or Control held, a press inside the outline draws a new shape to add or subtract
    // instead of moving the selection.
    const bool modifierHeld
        = event.modifiers() & (UnionModeKeyboardModifier | SubtractionModeKeyboardModifier);
    m_replacedSelection.clear();
    if (m_outline.contains(p) && !modifierHeld) {
        m_gestureState = Moving;
        m_startPoint = p;
        m_currentPath = QPainterPath();
        m_movedPreviewShown = false;
        return;
    }
    if (m_mode == KHSelection::Replacement) {
        // Dropped silently; the gesture's undo step gives it back.
        m_replacedSelection = m_selection;
        removeAllSelections(false);
    }
    // The anchor and path are set after removeAllSelections(), which resets both.
    m_gestureState = Drawing;
    m_startPoint = p;
    m_currentPath = QPainterPath(p);
}

void Selector::mouseMovedEvent(PaintMouseEvent &event)
{
    const QPointF p(event.pos());
    if (m_gestureState == Drawing) {
        if (p == m_startPoint)
            return;
        updateCurrentSelection(p);
        // The shape is combined with a copy on each move. m_selection has to stay as it was after
        // the press, since the next move combines the longer or larger shape with it again.
        KHSelection copy = m_selection;
        copy.update(m_currentPath, m_mode);
        emit selectionChanged(copy, 1);
    } else if (m_gestureState == Moving) {
        KHSelection copy = m_selection;
        copy.translate(p - m_startPoint);
        m_movedPreviewShown = m_movedPreviewShown || p != m_startPoint;
        emit selectionChanged(copy, 2);
    }
}

void Selector::mouseReleaseEvent(PaintMouseEvent &event)
{
    if (event.button() != Qt::LeftButton) {
        event.ignore();
        return;
    }
    event.accept();
    const QPointF p(event.pos());
    const KHSelection old = m_selection;
    KHSelection next = m_selection;
    if (m_gestureState == Drawing) {
        updateCurrentSelection(p);
        // A click without a drag gives an empty path. In replacement mode the press has already
        // dropped the selection silently, so the views are told now; the other modes leave the
        // selection as it was.
        if (m_currentPath.isEmpty()) {
            if (m_mode == KHSelection::Replacement)
                removeAllSelections(true);
        } else {
            // After a replacing press the held selection is empty, so a free-hand line is joined
            // back to its starting point here. A rectangle or ellipse is closed already.
            if (old.isEmpty())
                m_currentPath.closeSubpath();
            if (m_style == FreeStyle) {
                const RefinedCurveOptionConfig config
                    = m_settings ? m_settings->optimizationConfig() : RefinedCurveOptionConfig();
                next.update(RefinedCurve::refined(m_currentPath, config), m_mode);
            } else {
                next.update(m_currentPath, m_mode);
            }
            // A replacing gesture dropped the held selection at its press: undo brings that one
            // back rather than leaving none.
            const KHSelection &before = old.isEmpty() ? m_replacedSelection : old;
            pushChange(tr("Selection changed"), next, before, 1);
        }
    } else if (m_gestureState == Moving) {
        // A release where the press was (a click inside the selection) moves nothing and leaves
        // no undo step; after a drag away and back, the views that followed the previews are
        // shown the selection where it stays.
        if (p != m_startPoint) {
            // The offset runs from press to release: a press at (20, 20) released at (25, 18)
            // moves the selection by (5, -2).
            next.translate(p - m_startPoint);
            pushChange(tr("Selection moved"), next, old, 2);
        } else if (m_movedPreviewShown) {
            emit selectionChanged(m_selection, 2);
        }
    }
    // Needed for releases that pushed nothing; a pushed step has already ended the gesture in
    // setSelection().
    m_gestureState = Idle;
    m_movedPreviewShown = false;
    m_currentPath = QPainterPath();
    m_replacedSelection.clear();
}

// Rectangles and ellipses are rebuilt from the anchor on each call, while a free-hand path grows
// by one line, so it depends on every earlier point of the gesture.
void Selector::updateCurrentSelection(const QPointF &point)
{
    const QPointF s = m_startPoint;
    switch (m_style) {
    case RectangleStyle:
        m_currentPath = QPainterPath();
        if (m_settings && m_settings->makeSquare()) {
            QRectF r = QRectF(s, point).normalized();
            // The longer side wins and the top-left corner stays: a drag from (10, 10) to (40, 20)
            // gives a 30 by 30 square at (10, 10).
            const qreal side = qMax(r.width(), r.height());
            r.setSize(QSizeF(side, side));
            m_currentPath.addRect(r);
        } else {
            m_currentPath.addRect(QRectF(s, point));
        }
        break;
    case EllipseStyle:
        m_currentPath = QPainterPath();
        if (m_settings && m_settings->makeCircle()) {
            QRectF r = QRectF(s, point).normalized();
            const qreal side = qMax(r.width(), r.height());
            r.setSize(QSizeF(side, side));
            m_currentPath.addEllipse(r);
        } else {
            m_currentPath.addEllipse(QRectF(s, point));
        }
        break;
    case FreeStyle:
        m_currentPath.lineTo(point);
        break;
    }
}

// The first click of the pair is a move of zero length when it lands inside the outline with no
// modifier held, so the selection is still there to be applied.
void Selector::mouseDoubleClickEvent(PaintMouseEvent &event)
{
    if (m_outline.contains(QPointF(event.pos()))) {
        emit applyRequest();
        event.accept();
    } else {
        event.ignore();
    }
}

void Selector::keyPressEvent(QKeyEvent &event)
{
    // An m_savedMode of zero means no temporary mode is on, which relies on no mode having the
    // value zero. While one key is held, the other key and repeated presses are ignored, so the
    // saved mode is not overwritten by a temporary one.
    if (m_savedMode == 0 && event.key() == UnionModeActiovationKey) {
        m_savedMode = m_mode;
        setUnionMode();
        event.accept();
    } else if (m_savedMode == 0 && event.key() == SubtractionActiovationModeKey) {
        m_savedMode = m_mode;
        setSubtractionMode();
        event.accept();
    } else {
        event.ignore();
    }
}

void Selector::keyReleaseEvent(QKeyEvent &event)
{
    // Arrow keys move by 1, or by 10 with Shift: Shift+Left gives an offset of (-10, 0).
    const int step = (event.modifiers() & Qt::ShiftModifier) ? 10 : 1;
    QPointF offset(0, 0);
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
        if (m_savedMode != 0) {
            m_mode = KHSelection::Mode(m_savedMode);
            m_savedMode = 0;
            emit modeChanged(m_mode);
        }
        event.accept();
        break;
    case Qt::Key_Up:
        offset = QPointF(0, -step);
        break;
    case Qt::Key_Down:
        offset = QPointF(0, step);
        break;
    case Qt::Key_Left:
        offset = QPointF(-step, 0);
        break;
    case Qt::Key_Right:
        offset = QPointF(step, 0);
        break;
    default:
        event.ignore();
        break;
    }
    // Only the arrow keys leave an offset; the other branches have already accepted or ignored the
    // event.
    if (offset.isNull())
        return;
    event.accept();
    KHSelection copy = m_selection;
    copy.translate(offset);
    // Releases generated by auto-repeat move the selection directly, so holding an arrow key does
    // not fill the history with steps.
    if (event.isAutoRepeat())
        setSelection(copy, 2);
    else
        pushChange(tr("Selection moved"), copy, m_selection, 2);
}

void Selector::generatedEvent(QEvent &event)
{
    // Compared as int because these numbers lie in the range Qt leaves to applications, above
    // QEvent::User, and have no names in its enumeration.
    if (int(event.type()) == LayerLeavesEvent) {
        if (m_selection.isValid())
            emit applyRequest();
    } else if (int(event.type()) == LayerJoinsEvent) {
        // Announced again unchanged, with flags 0, when a layer joins.
        if (m_selection.isValid())
            emit selectionChanged(m_selection, 0);
    }
}

void Selector::removeAllSelections(bool notify)
{
    m_startPoint = QPointF(0, 0);
    m_currentPath = QPainterPath();
    m_outline = QPainterPath();
    m_selection.clear();
    if (notify)
        emit selectionChanged(m_selection, 1);
}

// Sets the selection without an undo step; the undo commands end here. The argument must not be a
// reference to m_selection or m_replacedSelection, because both are cleared before it is read.
void Selector::setSelection(const KHSelection &selection, int flags)
{
    // A selection set while a gesture is held (an undo or redo step, Select All) ends the
    // gesture: its anchor and path belonged to the selection before, and its release would push
    // a step from the document's corner over the history.
    m_gestureState = Idle;
    m_movedPreviewShown = false;
    m_replacedSelection.clear();
    removeAllSelections(false);
    m_selection = selection;
    m_outline = m_selection.fullPath();
    emit selectionChanged(m_selection, flags);
}

// The undoable counterpart of setSelection(), with the held selection as the one undo returns to.
void Selector::changeSelection(const KHSelection &selection, int flags)
{
    pushChange(tr("Selection changed"), selection, m_selection, flags);
}

void Selector::cancelSelection()
{
    // Sent even when nothing is selected; only the undo step depends on a valid selection.
    emit cancelRequest();
    if (!m_selection.isValid())
        return;
    // The copy is taken first because the removal empties m_selection, and undo needs the old one.
    const KHSelection copy = m_selection;
    removeAllSelections(true);
    pushChange(tr("Selection canceled"), KHSelection(), copy, 1);
}

SelectionChangedCommand::SelectionChangedCommand(Selector *selector, const QString &text,
    const KHSelection &newSelection, const KHSelection &oldSelection, int flags)
    : m_selector(selector)
    , m_oldSelection(oldSelection)
    , m_newSelection(newSelection)
    , m_flags(flags)
{
    setText(text);
}

SelectionChangedCommand::~SelectionChangedCommand() = default;

// The selector is used without a check, so it must still exist whenever a step is undone or
// redone.
void SelectionChangedCommand::undo()
{
    m_selector->setSelection(m_oldSelection, m_flags);
}

void SelectionChangedCommand::redo()
{
    m_selector->setSelection(m_newSelection, m_flags);
}
