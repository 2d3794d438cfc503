#pragma once

// The base of the paint editor's selection tools (rectangle, ellipse, lasso). While active a
// selector is the end point of the canvas event chain and turns mouse and key input into
// selection changes:
// - a drag outside the held selection, or anywhere while Shift or Control is held, draws a shape
//   that combines with the selection by the current mode; a drag inside it moves it;
// - the arrow keys move it by 1 pixel, by 10 with Shift;
// - Shift and Control switch the mode to union or subtraction while held; the four mode buttons
//   switch it for good;
// - a double click inside the selection, Enter or Return ask for pending content to be applied;
//   Escape or "Remove Selection" drop the selection; Delete or Backspace ask for the selected
//   pixels to be cleared.
//
// The selector holds its own copy of the selection and announces every change and every preview
// by selectionChanged(selection, flags): flags 0 refresh, 1 the shape changed, 2 it was moved.
// Each finished change is one SelectionChangedCommand on the paint editor's undo stack; its undo
// and redo hand the old or the new selection back through setSelection. The edit actions (cut,
// copy, select all, invert, reselect, apply, clear) are only signalled: the selection tool does
// the work.
//
// The selection tool makes the selectors with itself as parent and its settings object, which
// the selector reads and never owns; the actions are the selector's children. Interface thread
// only.

#include "base/eventchain.h"
#include "base/khselection.h"
#include "base/tool.h"

#include <QPainterPath>
#include <QPointF>
#include <QUndoCommand>

class SelectionToolSettings;

class Selector : public CanvasTool, public AbstractEventListener
{
    Q_OBJECT

public:
    // The shape a drawing gesture builds.
    enum Style { RectangleStyle = 1, EllipseStyle = 2, FreeStyle = 3 };

    static const KHSelection::Mode DEFAULT_SELECTION_MODE;
    static const Style DEFAULT_SELECTION_STYLE;
    static const Qt::Key UnionModeActiovationKey;
    static const Qt::KeyboardModifier UnionModeKeyboardModifier;
    static const Qt::Key SubtractionActiovationModeKey;
    static const Qt::KeyboardModifier SubtractionModeKeyboardModifier;

    // settings may be null: "Square" and "Circle" then read off and there is no settings panel.
    Selector(QObject *parent, SelectionToolSettings *settings);
    ~Selector() override;

    QString toolName() const override;
    // No settings object of its own: the widgets come from toolWidgets.
    QWidget *toolSettings() override;
    // A new list each call, the widgets the caller's: with bit 8 the settings panel, then always
    // the four mode buttons (place 4), with bit 4 the "Position" field.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override;
    // Builds the edit, activation, apply, cancel and clear actions, registers the selector as a
    // listed tool and as its event end point, then announces the mode.
    void setup(ToolHandler *handler) override;
    ActionList toolActions() override;
    void onActivate() override;
    void onDeactivate() override;
    void setCanvas(PaintChain *chain) override;
    virtual QString description() const = 0;

    void mousePressEvent(PaintMouseEvent &event) override;
    void mouseReleaseEvent(PaintMouseEvent &event) override;
    void mouseMovedEvent(PaintMouseEvent &event) override;
    void mouseDoubleClickEvent(PaintMouseEvent &event) override;
    void keyPressEvent(QKeyEvent &event) override;
    void keyReleaseEvent(QKeyEvent &event) override;
    // 1100 (a layer leaves the checked ones): applyRequest for a valid selection; 1101 (a layer
    // joined them): selectionChanged(selection, 0) for a valid selection.
    void generatedEvent(QEvent &event) override;

    // The kinds give it their shortcut.
    QAction *activationAction() const { return m_activationAction; }
    KHSelection selection() const { return m_selection; }
    void setSelectionStyle(Style style) { m_style = style; }
    Style selectionStyle() const { return m_style; }
    KHSelection::Mode mode() const { return m_mode; }

    // Appends one checkable button (place 4) per mode whose bit is set in modes, in the order
    // replace, union, subtract, intersect, the one of mode checked; each action's changed()
    // drives the receiver's setReplacementMode(), setUnionMode(), setSubtractionMode() or
    // setIntersectionMode() slot, which the receiver must have.
    static void addSelectionModesSwicher(QList<QPair<unsigned int, QWidget *>> &list,
        QObject *receiver, KHSelection::Mode mode, int modes);

    // Replaces the held selection without an undo step and announces it with the flags.
    void setSelection(const KHSelection &selection, int flags);
    // The same change as an undo step "Selection changed".
    void changeSelection(const KHSelection &selection, int flags);
    // Empties the selector; with notify announces the empty selection with flags 1.
    void removeAllSelections(bool notify);
    // Rebuilds the current path of the gesture for the point.
    void updateCurrentSelection(const QPointF &point);

signals:
    void ready(QString uuid);
    void selectionChanged(KHSelection selection, int flags);
    void applyRequest();
    void cancelRequest();
    void copyRequest();
    // Part of the interface the selection tool connects; the selector never emits them.
    void pasteRequest();
    void pasteToNewLayerRequest();
    void cutRequest();
    void selectAllRequest();
    void invertRequest();
    void reselectRequest();
    void clearRegionRequest();
    void modeChanged(KHSelection::Mode mode);

public slots:
    // Announces cancelRequest; a valid selection is then dropped as the undo step
    // "Selection canceled".
    void cancelSelection();

private slots:
    void setReplacementMode();
    void setUnionMode();
    void setSubtractionMode();
    void setIntersectionMode();

private:
    enum GestureState { Idle = 0, Moving = 1, Drawing = 2 };

    QAction *makeAction(const QString &text);
    void setMode(KHSelection::Mode mode);
    void pushChange(const QString &text, const KHSelection &newSelection,
        const KHSelection &oldSelection, int flags);

    SelectionToolSettings *m_settings;
    QAction *m_activationAction;
    QAction *m_applyAction = nullptr;
    QAction *m_cancelAction = nullptr;
    QAction *m_clearAction = nullptr;
    ActionList m_toolActions;
    QPointF m_startPoint;
    QPainterPath m_currentPath;
    QPainterPath m_outline;
    KHSelection m_selection;
    // The selection held when a replacing gesture began: the press drops it, and the gesture's
    // undo step gives it back.
    KHSelection m_replacedSelection;
    KHSelection::Mode m_mode;
    int m_savedMode = 0;
    Style m_style;
    int m_gestureState = Idle;
    // A moving gesture showed the selection somewhere else than where it is held.
    bool m_movedPreviewShown = false;
};

// One selection change on the paint editor's undo stack: undo hands the selector the old
// selection, redo (which the push runs at once) the new one, each with the flags. Never merges.
// The selector is not owned and outlives the command.
class SelectionChangedCommand : public QUndoCommand
{
public:
    SelectionChangedCommand(Selector *selector, const QString &text,
        const KHSelection &newSelection, const KHSelection &oldSelection, int flags);
    ~SelectionChangedCommand() override;

    void undo() override;
    void redo() override;

private:
    Selector *m_selector;
    KHSelection m_oldSelection;
    KHSelection m_newSelection;
    int m_flags;
};
