#pragma once

// The right-hand panel of collapsible tool widgets: a tool bar of check actions above a vertical
// splitter, each action showing its widget exactly while it is checked. The tool bar, splitter
// and widgets are its children; the actions are only pointed to. GUI thread only.

#include <QMap>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QAction;
class QSplitter;
QT_END_NAMESPACE

class PressedToolBar;

class RightPanel : public QWidget
{
    Q_OBJECT

public:
    explicit RightPanel(QWidget *parent = nullptr);

    // Puts the widget into the splitter and the action onto the tool bar; the widget shows while
    // the action is checked.
    void addTool(QAction *action, QWidget *widget);
    void addWidget(QWidget *widget);
    void addAction(QAction *action);
    PressedToolBar *toolBar() const { return m_toolBar; }
    QSplitter *splitter() const { return m_splitter; }

signals:
    void shown();
    void hidden();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    // Shows or hides the widget of the action that sent the signal.
    void minimazed(bool b);

private:
    QMap<QAction *, QWidget *> m_widgets;
    PressedToolBar *m_toolBar;
    QSplitter *m_splitter;
};
