#pragma once

// The title bar of dock widgets and of free windows that make it their child, and the geometry
// of window buttons (close, maximize, minimize, context help) that the menu bar and the style's
// painting share with it.

#include "ltui_titlebar.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <memory>

class QMenu;

// The title bar of a dock widget, of a tool bar, or of any other widget that makes it its child
// (a "window title bar"). It has a floating look (gradient, title and window buttons) when its
// parent is no dock widget or a floating one, and the parent is no tool bar; otherwise a flat
// docked look with a double-arrow picture ("doubleArrowRight", or "doubleArrowLeft" for a
// right-to-left layout or a dock whose property "doubleArrowOnRightSide" is true) and the title.
// All colours, gradients and pictures come from the "DockWidgetTitleBar." skin keys.
//
// Height: 20 docked; floating 25, or 24 right below a tool bar or menu bar; a dock with a
// vertical title bar swaps width and height. The close and maximize buttons show only in the
// floating look; every button sits at titleBarButtonRect for its window hint, so a button the
// window lacks is empty. Close closes the parent, maximize toggles a dock's floating state or a
// window's maximized state, help enters What's-This mode, minimize minimizes the parent given to
// the constructor (docks get their title bar without parent, so there it does nothing).
//
// A window title bar moves its window while dragged with the left button and offers the window
// menu on a right click; a dock title bar leaves both to the dock widget, which drags and docks
// itself. Owns its four buttons as members. Interface thread only.
class DockWidgetTitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit DockWidgetTitleBar(QWidget *parent = nullptr);
    ~DockWidgetTitleBar() override;

    LTTitleBarButton *buttonClose() { return &m_close; }
    // The maximize button.
    LTTitleBarButton *buttonRestore() { return &m_maximize; }
    LTTitleBarButton *buttonMinimize() { return &m_minimize; }
    LTTitleBarButton *buttonHelp() { return &m_help; }

    // The window menu of a window title bar, not yet shown, owned by the caller: "Restore"
    // (offered when the window has a minimize or maximize button, enabled only while it is
    // maximized), "Minimize" and "Maximize" (for the window's buttons, each enabled while the
    // window is not in that state), a separator, and "Close" with Alt+F4 (close button).
    std::unique_ptr<QMenu> createWindowMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private slots:
    void closeDockWidget();
    void toggleDockWidget();
    void whatsThis();

private:
    bool floatingLook() const;
    // True when the deepest widget 4 pixels above the top-left corner is a tool bar or menu bar.
    bool belowToolBarOrMenuBar() const;
    void updateButtonVisibility();
    void paintFloating(QPainter &painter);
    void paintDocked(QPainter &painter);

    // Where a left press started on a window title bar; the null point while no drag is on.
    QPoint m_pressPosition;
    LTTitleBarButton m_close;
    LTTitleBarButton m_maximize;
    LTTitleBarButton m_minimize;
    LTTitleBarButton m_help;
};

// Whether the parent window of w has the window button hint (Qt::WindowCloseButtonHint,
// Qt::WindowMaximizeButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowContextHelpButtonHint).
// Without Qt::CustomizeWindowHint in its flags a dock widget has exactly maximize and close, a
// dialog-like window (flags & 3 == 3) at least close, any other window minimize, maximize and
// close; help only when its flags hold it. False when w has no parent.
bool hasTitleBarButton(const QWidget *w, int hint);

// The rectangle of the window button hint on w, in w's coordinates: buttons are placed from the
// right end in the order close, maximize, minimize, help, skipping those the window lacks. Empty
// when the window lacks the button (or w has no parent).
QRect titleBarButtonRect(const QWidget *w, int hint);

// The rectangle of the button at slot pos counted from the right end (0 = rightmost): the size
// of the skin picture "titleBarButtonNormal", vertically centred, slots 6 pixels apart, mirrored
// for a right-to-left w.
QRect titleBarButtonRectFromPos(const QWidget *w, int pos);
