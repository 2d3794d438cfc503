#pragma once

// The keys of the paint editor's clipboard commands over a paint canvas. The main window has its
// own Cut, Copy and Paste of scene objects on the same keys (Ctrl+X, Ctrl+C, Ctrl+V) for the
// whole window; while the keyboard focus is in a canvas this filter claims those keys for the
// canvas (it accepts the shortcut override, so the window's shortcut does not fire) and triggers
// the editor's command of that key instead. A key whose command is disabled (Paste with no
// picture on the clipboard) does nothing there, as the command's menu entry would.
//
// Ownership: a QObject child of what it is given at construction; the actions are the paint
// editor's tools' and only borrowed (guarded: one that goes is skipped). Interface thread only.

#include <QList>
#include <QObject>
#include <QPointer>

QT_BEGIN_NAMESPACE
class QAction;
class QKeyEvent;
QT_END_NAMESPACE

class OVCanvasCommandKeys : public QObject
{
    Q_OBJECT

public:
    OVCanvasCommandKeys(QObject *parent, const QList<QAction *> &commands);

    // Filters the widget's key events (the canvas and the drawing surface inside it, which has
    // the focus while the user paints).
    void watch(QObject *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The command whose shortcut is the key of the event, enabled or not; null for none.
    QAction *commandOf(const QKeyEvent *event) const;

    QList<QPointer<QAction>> m_commands;
};
