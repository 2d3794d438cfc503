#pragma once

// The entries of the scene views' context menu that mirror state of the application core or of
// the main window: each action binds one checkable QAction to one piece of state. updateState()
// copies the state into the action's checked and enabled flags (the menu calls it just before it
// opens); the private slot pressed(), connected to triggered(), writes the user's choice back.
// Two submenus complete the menu: the visibility flags of the single selected object and the
// viewport render of the focused scene view.
//
// Ownership: the core and the main window are borrowed and outlive every entry; the main window
// is the QObject parent of the actions and of both submenus. Interface thread only.

#include "ltf_core.h"
#include "lton_eventdispatcher.h"
#include "lton_visibilityflags.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QPointer>

class OVCore;
class OVMainWindow;
class OVSceneView;

// One of the three select modes (0 Brush, 1 Rectangle, 2 Lasso); checked while it is the core's.
class SelectModeMenuAction : public QAction
{
    Q_OBJECT

public:
    SelectModeMenuAction(QObject *parent, OVCore *core, LTCore::SelectMode mode);
    void updateState();

private slots:
    // Makes the mode the core's select mode.
    void pressed();

private:
    OVCore *m_core;
    LTCore::SelectMode m_mode;
};

// One of the four transform centres (0 Selection Center, 1 Pivot, 2 Origin, 3 Mouse Position);
// enabled only while a transform tool is active.
class TransCenterMenuAction : public QAction
{
    Q_OBJECT

public:
    TransCenterMenuAction(QObject *parent, OVCore *core, LTOVNodes::TransformCenter center);
    void updateState();

private slots:
    void pressed();

private:
    OVCore *m_core;
    LTOVNodes::TransformCenter m_center;
};

// Snapping on or off; enabled only while a transform tool is active.
class SnapMenuAction : public QAction
{
    Q_OBJECT

public:
    SnapMenuAction(QObject *parent, OVCore *core);
    void updateState();

private slots:
    // Switches snapping to the opposite of what the core holds.
    void pressed();

private:
    OVCore *m_core;
};

// World-space transforms on or off; enabled while a transform tool is active and the tool that
// owns the manipulators (if any) can transform in world space.
class WorldTransMenuAction : public QAction
{
    Q_OBJECT

public:
    WorldTransMenuAction(QObject *parent, OVCore *core);
    void updateState();

private slots:
    void pressed();

private:
    OVCore *m_core;
};

// One bit of the selected object's visibility flags. Its enabled state is the submenu's; the
// check mark is left as it is while nothing is selected.
class VisibilityFlagsMenuItem : public QAction
{
    Q_OBJECT

public:
    VisibilityFlagsMenuItem(
        QObject *parent, OVCore *core, const QString &label, LTOVNodes::VisibilityFlags flag);
    void updateState();

private slots:
    // Toggles the bit in the graph of the one selected object and all its sub-graphs; nothing
    // for any other selection size.
    void pressed();

private:
    OVCore *m_core;
    LTOVNodes::VisibilityFlags m_flag;
};

// "Visibility Flags": the thirteen visibility items, enabled only for exactly one selected
// object that may be deleted and is not locked. The items have the menu's parent as their
// QObject parent; the menu deletes them (last first) when it goes.
class VisibilityFlagsMenu : public QMenu
{
    Q_OBJECT

public:
    VisibilityFlagsMenu(QWidget *parent, OVCore *core);
    ~VisibilityFlagsMenu() override;

    void updateState();
    const QList<VisibilityFlagsMenuItem *> &items() const { return m_items; }

private:
    QList<VisibilityFlagsMenuItem *> m_items;
    OVCore *m_core;
};

// "Viewport Rendering": renders, clears and bounds the viewport render of one scene view (the
// focused one when the context menu opened; null when no scene view had the focus). Its entries
// belong to it and are found again by their translated texts. The view is borrowed: the window
// sets it each time the menu is about to open.
class RenderMenu : public QMenu
{
    Q_OBJECT

public:
    RenderMenu(QWidget *parent, OVCore *core);
    ~RenderMenu() override;

    // Stores the view and enables "Clear" only for a view showing a viewport render, "Render
    // Selection" and "Reset Selection" only for a view with a render area chosen.
    void setSceneView(OVSceneView *view);
    OVSceneView *sceneView() const;

private slots:
    // Runs the entry's effect on the stored view; nothing without a view or an action.
    void pressed(QAction *action);

private:
    QAction *entry(const QString &text) const;

    OVCore *m_core;
    // Guarded: a pane closed while the menu is open takes its view with it.
    QPointer<OVSceneView> m_sceneView;
};

// "Show Normals": keeps its own state (the core has none) and hands it to the window's view
// panes.
class NormalsMenuAction : public QAction
{
    Q_OBJECT

public:
    explicit NormalsMenuAction(OVMainWindow *window);
    void updateState();

private slots:
    void pressed();

private:
    OVMainWindow *m_window;
    bool m_checked = false;
};

// "Isolate Selection": keeps its own state and hands it to the window.
class IsolateMenuAction : public QAction
{
    Q_OBJECT

public:
    explicit IsolateMenuAction(OVMainWindow *window);
    void updateState();

private slots:
    void pressed();

private:
    OVMainWindow *m_window;
    bool m_checked = false;
};
