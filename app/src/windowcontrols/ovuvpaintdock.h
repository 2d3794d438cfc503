#pragma once

// The panel in which the user paints the textures of 3D objects: the paint editor's tools, their
// settings and tool windows, and its image and filter commands, around the texture canvas that the
// texture view shows elsewhere. The main window makes one dock with itself as parent and shows it
// in its side panel under "UV Paint".
//
// The dock has two pages: "painttools" (shown while the current paint document has an allocated
// texture) holds the left tool bar of tool actions in a fixed order, the active tool's settings
// and the panel of tool windows; "notexture" (shown otherwise, and at the start) holds the texture
// allocator's "Allocate Texture..." and "Load Texture..." buttons, centred. Over both pages a menu
// bar offers the editor's menu commands, grouped by the placement bits of the tools' actions:
// "Edit" (bit 32: cut, copy, paste in a new layer and paste in the current layer, the pastes
// enabled while the clipboard holds a picture; both pastes are in the canvases' context menus
// too), "Image" (bit 64: image and canvas size, canvas turns and flips, crop to selection, one-shot
// adjustments), "Adjustments" (bits 64 and 8: the adjustments with a dialog) and "Filters" (bit
// 0x100: the image-effect commands, then the filter packs in the filter browser's groups, bits
// 0x20000, 0x40000 and 0x80000). It is enabled while the current document has a texture.
//
// Everything of the editor is reached through the core's paint editor facade; the dock gives it
// the core's undo stack, so a paint edit is one step of the scene's history.
//
// Ownership: the form object is the dock's; every widget is a Qt child of the dock. The tool
// actions, the tools' widgets placed here and the menus' actions are the tools'; the dock points
// at them only (a placed widget becomes a Qt child of where it is placed). The core is borrowed and
// outlives the dock. Interface thread only.

#include "base/tool.h"

#include <QAction>
#include <QLinearGradient>
#include <QMap>
#include <QMultiMap>
#include <QPen>
#include <QString>
#include <QStringList>
#include <QToolBar>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QMenu;
class QSplitter;
class QVBoxLayout;
QT_END_NAMESPACE

class OVCore;
class Ui_OVUVPaintDock;

// The vertical tool bar of the dock's left edge: tool actions placed in the fixed order of
// toolOrder(), each reported by its tool's identifier when triggered. The actions are the tools'.
class OVUVLeftToolBar : public QToolBar
{
    Q_OBJECT

public:
    // The fixed order of the tools on the bar, by identifier; empty until the first toolOrder().
    // The arrow tool stands twice: it offers two actions for the bar.
    static QStringList g_leftPanleToolOrder;

    explicit OVUVLeftToolBar(QWidget *parent = nullptr);

    // Adds the actions of the map (tool identifier to action, several per identifier): first
    // those of the identifiers of toolOrder(), in that order (one action per entry, the newest of
    // its identifier), then the rest in ascending order of identifier text, newest first within
    // one identifier. An identifier of the order that the map does not hold is skipped.
    void setToolsAction(QMultiMap<QString, QAction *> map);
    // The fixed order, filled on the first call.
    static QStringList toolOrder();
    // The identifier under which the action was placed; empty for an action not placed here.
    QString toolOf(QAction *action) const { return m_actionTools.value(action); }

signals:
    void toolActivate(QString uuid);

public slots:
    // Emits toolActivate with the identifier of an action the bar placed; nothing otherwise.
    void onActionTrigger(QAction *act);

private:
    QMap<QAction *, QString> m_actionTools;
};

// The tool bar of the panel of tool windows, painted with the skin's title-bar pens and gradient.
class RightToolbar : public QToolBar
{
    Q_OBJECT

public:
    using QToolBar::QToolBar;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The panel of tool windows: a tool bar of toggle actions above a vertical splitter of the
// windows; each window is visible exactly while its action is checked. The tool bar, splitter and
// windows are the panel's children; the actions are only pointed to.
class OVUVRightPanel : public QWidget
{
    Q_OBJECT

public:
    explicit OVUVRightPanel(QWidget *parent = nullptr);

    // Puts the widget into the splitter and the action onto the tool bar; the widget follows the
    // action's checked state from now on.
    void addTool(QAction *action, QWidget *widget);
    void addWidget(QWidget *widget);
    void addAction(QAction *action);
    RightToolbar *toolBar() const { return m_toolBar; }
    QSplitter *splitter() const { return m_splitter; }
    // The window of a toggle action; null for an action not added with addTool.
    QWidget *toolWindow(QAction *action) const { return m_tools.value(action); }

signals:
    void shown();
    void hidden();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    // Shows (b true) or hides the window of the action that sent the signal.
    void minimazed(bool b);

private:
    QMap<QAction *, QWidget *> m_tools;
    QVBoxLayout *m_layout;
    RightToolbar *m_toolBar;
    QSplitter *m_splitter;
};

// A row of menu buttons over the skin's menu-bar gradient with a line along its bottom. Each
// button is a child of the bar; the menus are the caller's.
class OVUVMenuBar : public QWidget
{
    Q_OBJECT

public:
    explicit OVUVMenuBar(QWidget *parent = nullptr);

    // A button with the menu's title that pops the menu up at once, put into the bar's layout
    // when the bar has one. True.
    bool addMenu(QMenu *menu);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLinearGradient m_gradient;
    QPen m_pen;
};

class OVUVPaintDock : public QWidget
{
    Q_OBJECT

public:
    // The placement bits of the tools' actions and widgets that the dock reads.
    enum Placement : unsigned int {
        // An action on the left tool bar; a widget into the panel of tool windows.
        LeftBarOrWindow = 0x1,
        // A widget into the settings area as the tool's settings page.
        SettingsPage = 0x8,
        // A command of the "Edit" menu (the editor's clipboard commands).
        EditCommand = 0x20,
        // A menu command of the "Image" menu; with SettingsPage, one of "Adjustments".
        ImageCommand = 0x40,
        // A command of the "Filters" menu (the image-effect tool's).
        FilterCommand = 0x100,
        // A widget of the "notexture" page (asked of the texture allocator only).
        NoTexturePage = 0x100,
        // The toggle action of the tool's window.
        WindowToggle = 0x1000,
        // The filter actions of the filter browser's groups.
        BasicFilter = 0x20000,
        ImageEffectFilter = 0x40000,
        ImageEffect = 0x80000,
        // An action on the left tool bar.
        LeftBar = 0x200000,
    };

    OVUVPaintDock(QWidget *parent, OVCore *core);
    ~OVUVPaintDock() override;

    // Places the tool's widgets: windows (bit 0x1) into the panel of tool windows, settings pages
    // (bit 0x8) into the settings area under the tool's identifier and name.
    void setupToolWidgets(Tool *tool);
    // Puts the window into the panel with the tool's toggle action (the last of its actions with
    // bit 0x1000), unchecked unless the tool is the layer manager. A window of a tool without a
    // toggle action goes into the panel shown, with no button: nothing could show it otherwise.
    void addDockWidget(QWidget *widget, Tool *tool);

    OVCore *core() const { return m_core; }
    OVUVLeftToolBar *leftToolBar() const;
    OVUVRightPanel *rightPanel() const;
    OVUVMenuBar *menuBar() const { return m_menuBar; }
    // The menus of the menu bar: "Edit", "Image", "Adjustments", "Filters"; and the submenus of the
    // filter groups in "Filters": "Basic Filters", "ZEF Filters", "ZEF Effects".
    QList<QMenu *> menus() const { return m_menus; }
    QList<QMenu *> filterGroups() const { return m_filterGroups; }
    // "Export PNG..." of the "Image" menu: the current texture as a PNG file.
    QAction *exportPngAction() const { return m_exportPng; }
    // Writes the current texture, at its own size and with its alpha, as the PNG file path
    // (".png" added when the name has no suffix). False, with a message box, when there is no
    // texture or the file cannot be written.
    bool exportPng(const QString &path);

signals:
    void uvTextureAllocated();

private slots:
    // Page 0 with the tools when allocated is true (and uvTextureAllocated), else page 1.
    void onCurrentAllocated(bool allocated);
    // Fills the menus anew from the tools' present actions: at the start and whenever the
    // image-effect tool reports a new filter list (its projects were loaded again).
    void fillMenus();
    // Asks for a PNG file name and exports the current texture there.
    void onExportPng();

private:
    void setupLeftToolBar();
    void setupMenuBar();

    Ui_OVUVPaintDock *ui;
    OVCore *m_core;
    // The tools' widgets the dock placed.
    ToolWidgetHost m_hosted;
    OVUVMenuBar *m_menuBar = nullptr;
    QList<QMenu *> m_menus;
    // The submenus "Basic Filters", "ZEF Filters" and "ZEF Effects" of "Filters".
    QList<QMenu *> m_filterGroups;
    QAction *m_exportPng = nullptr;
};
