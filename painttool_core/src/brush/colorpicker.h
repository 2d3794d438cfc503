#pragma once

// The colour picker: a tool that sets the foreground or background colour from any pixel of the
// screen. Activated on top of the current tool, it takes one snapshot of the whole desktop and
// covers it with a frameless window (FullPicker) showing that frozen picture, with a box that
// follows the pointer and shows the colour under it and its hexadecimal value. A release of the
// right button sets the background colour, any other button the foreground colour; Escape
// leaves without a pick. Either way the window closes and the tool deactivates itself, so the
// editor returns to the tool before it.
//
// The snapshot comes from a settable function (the default grabs the root window over the
// virtual desktop, the union of the screens), so tests can hand in a picture. The window is not
// modal. The picker owns its window while it is open; the window is deleted later after a pick
// or a cancel, and at once when the picker itself goes. GUI thread only.

#include "base/cursorbuilder.h"
#include "base/eventchain.h"
#include "base/tool.h"

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QKeySequence>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class LayerMgr;
class ToolGlobalSettings;

// Which shared colour a pick sets.
enum ColorRole {
    BackgroundColorRole = 0,
    ForegroundColorRole = 1,
};

// A picture of the desktop and the desktop's rectangle in global coordinates.
struct DesktopSnapshot
{
    QImage picture;
    QRect geometry;
};

using DesktopSnapshotFunction = std::function<DesktopSnapshot()>;

// The function each picker window takes its snapshot from; an empty function restores the
// default grab of the whole virtual desktop. GUI thread only.
void setDesktopSnapshotFunction(const DesktopSnapshotFunction &function);
DesktopSnapshotFunction desktopSnapshotFunction();
// The default: the root window over the union of the screens' geometries.
DesktopSnapshot grabDesktop();

// The full-screen window over the frozen desktop.
class FullPicker : public QWidget
{
    Q_OBJECT

public:
    static const QSize SIZE;

    // Takes the snapshot; frameless, on top, translucent; the box centred on the desktop.
    explicit FullPicker(QWidget *parent = nullptr);

    // Takes the snapshot again and spreads the window over the desktop's rectangle.
    void updateDesktop();

    // Invalid until the first sample.
    QColor pickedColor() const { return m_color; }
    // In global coordinates.
    QRect colorBox() const { return m_box; }
    QImage snapshot() const { return m_desktop; }
    QRect desktopGeometry() const { return m_geometry; }
    // "#rrggbb" of the picked colour, lower case; #000000 before any sample.
    QString label() const;

signals:
    void picked(QColor colour, ColorRole role);
    void canceled();

protected:
    // Moves the box beside the pointer (flipped at the right and top edges) and samples the
    // snapshot under it; a press does the same, so a click without movement picks.
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // Hands on the last sample: the background for the right button, the foreground otherwise.
    // Before any sample nothing was picked: the window cancels as Escape does.
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Escape cancels; every other key is passed on.
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void track(const QPoint &global);

    QColor m_color;
    QImage m_desktop;
    QRect m_geometry;
    QRect m_box;
};

// The picker's pointer: the skin picture with its hot spot at the bottom-left pixel.
class PickerCursorBuilder : public CursorBuilder
{
    Q_OBJECT

public:
    explicit PickerCursorBuilder(QObject *parent = nullptr);

    // The cursor of the pixmap, hot spot (0, height - 1); then announces the change.
    void setPixmap(const QPixmap &pixmap);
    QCursor cursor() const { return m_cursor; }
    // The held cursor; the scale is not used.
    QCursor makeCursor(double scale) override;

private:
    QCursor m_cursor;
};

class ColorPicker : public Tool, public AbstractEventListener
{
    Q_OBJECT

public:
    static const QString UUID;
    static const QKeySequence ACTIVATE_SHORTCUT;

    explicit ColorPicker(QObject *parent = nullptr);
    // An open window is deleted at once.
    ~ColorPicker() override;

    // "Color Picker".
    QString toolName() const override;
    // The skin's "color_picker_icon".
    QPixmap toolIcon() const override;
    QString uuid() const override;
    // Listed, with its end point (which ignores every canvas event).
    void setup(ToolHandler *handler) override;
    // (1, its own action, which activates the picker on top of the current tool).
    ActionList toolActions() override;
    // Opens the window over a fresh snapshot.
    void onActivate() override;
    void onDeactivate() override;

    // Kept, never read.
    void setupLayerMgr(LayerMgr *manager) { m_layerManager = manager; }
    // Where picks go; without it a pick changes nothing.
    void setupToolGlobalSettings(ToolGlobalSettings *settings) { m_globalSettings = settings; }

    LayerMgr *layerManager() const { return m_layerManager; }
    ToolGlobalSettings *toolGlobalSettings() const { return m_globalSettings; }
    QAction *action() const { return m_action; }
    PickerCursorBuilder *cursorBuilder() const { return m_cursorBuilder; }
    // The open window; null while closed.
    FullPicker *window() const { return m_window; }

public slots:
    // Sets the colour of the role (an invalid colour sets nothing), then closes.
    void pickedColor(QColor colour, ColorRole role);
    // Closes the window (deleted later) and deactivates the tool.
    void cancel();

private:
    LayerMgr *m_layerManager = nullptr;
    ToolGlobalSettings *m_globalSettings = nullptr;
    QPointer<FullPicker> m_window;
    PickerCursorBuilder *m_cursorBuilder;
    QAction *m_action;
};
