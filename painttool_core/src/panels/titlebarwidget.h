#pragma once

// The paint editor's own window title bar and the tool bars that frame its tools: a 40-pixel
// strip with a menu bar, tool bars and the minimize, maximize and close buttons, that drags its
// parent window and offers the window menu on a right click. Everything is owned through Qt
// parents (the three buttons are members). GUI thread only.

#include "ltui_titlebar.h"

#include <QPoint>
#include <QToolBar>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QAction;
class QHBoxLayout;
class QMenuBar;
QT_END_NAMESPACE

// A tool bar whose buttons look pressed while checked; behaves as a plain tool bar.
class PressedToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit PressedToolBar(QWidget *parent = nullptr)
        : QToolBar(parent)
    { }
};

// A tool bar of buttons that look pressed while checked; behaves as a plain tool bar.
class PressedButtonsToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit PressedButtonsToolBar(QWidget *parent = nullptr)
        : QToolBar(parent)
    { }
};

// A tool bar that paints nothing itself, so the title bar's gradient shows through it.
class TitleToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit TitleToolBar(QWidget *parent = nullptr)
        : QToolBar(parent)
    { }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The title bar. Its actions "close" (Alt+F4), "restore" and "minimaze" are triggered by the
// close, maximize and minimize buttons; the host connects them to its window.
class TitleBarWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TitleBarWidget(QWidget *parent = nullptr);
    ~TitleBarWidget() override;

    QAction *closeAction() const { return m_close; }
    QAction *restoreAction() const { return m_restore; }
    QAction *minimazeAction() const { return m_minimize; }
    TitleToolBar *leftToolBar() const { return m_leftToolBar; }
    PressedButtonsToolBar *centralToolBar() const { return m_centralToolBar; }
    PressedToolBar *rightToolBar() const { return m_rightToolBar; }
    TitleToolBar *rightColumnSwitches() const { return m_rightColumnSwitches; }
    TitleToolBar *rightColumnBar() const { return m_rightColumnBar; }
    QMenuBar *menuBar() const { return m_menuBar; }
    LTTitleBarButton *closeButton() { return &m_closeButton; }
    LTTitleBarButton *maximizeButton() { return &m_maximizeButton; }
    LTTitleBarButton *minimizeButton() { return &m_minimizeButton; }
    // Appends the widget to the inner layout, after the central tool bar.
    void addWidget(QWidget *widget);

    // (0, 40): the height is fixed.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Fills the strip with the skin gradient "MenuBarEmptyArea.backgroundGradient", top to
    // bottom.
    void paintEvent(QPaintEvent *event) override;
    // A left-button drag moves the parent widget (not a dock widget, which drags itself).
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Restore and minimize when the window shows a minimize button, a separator, close when it
    // shows a close button; run through the application's prompts.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Where a left press started, in the title bar's coordinates; null while no drag is on.
    QPoint m_pressPosition;
    LTTitleBarButton m_closeButton;
    LTTitleBarButton m_maximizeButton;
    LTTitleBarButton m_minimizeButton;
    QAction *m_close;
    QAction *m_restore;
    QAction *m_minimize;
    QHBoxLayout *m_mainLayout;
    QHBoxLayout *m_innerLayout;
    TitleToolBar *m_leftToolBar;
    PressedButtonsToolBar *m_centralToolBar;
    PressedToolBar *m_rightToolBar;
    TitleToolBar *m_rightColumnSwitches;
    TitleToolBar *m_rightColumnBar;
    QMenuBar *m_menuBar;
};
