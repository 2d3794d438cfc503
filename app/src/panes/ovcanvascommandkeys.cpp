#include "ovcanvascommandkeys.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>

OVCanvasCommandKeys::OVCanvasCommandKeys(QObject *parent, const QList<QAction *> &commands)
    : QObject(parent)
{
    for (QAction *command : commands) {
        if (command)
            m_commands.append(command);
    }
}

void OVCanvasCommandKeys::watch(QObject *widget)
{
    if (widget)
        widget->installEventFilter(this);
}

QAction *OVCanvasCommandKeys::commandOf(const QKeyEvent *event) const
{
    const int key = event->key();
    if (key == 0 || key == Qt::Key_unknown || key == Qt::Key_Control || key == Qt::Key_Shift
        || key == Qt::Key_Alt || key == Qt::Key_Meta)
        return nullptr;
    // The keypad flag is not part of a shortcut.
    const QKeySequence pressed(int(event->modifiers() & ~Qt::KeypadModifier) | key);
    for (const QPointer<QAction> &command : m_commands) {
        if (!command)
            continue;
        for (const QKeySequence &shortcut : command->shortcuts()) {
            if (shortcut == pressed)
                return command;
        }
    }
    return nullptr;
}

bool OVCanvasCommandKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        if (commandOf(static_cast<QKeyEvent *>(event))) {
            // The key comes to the canvas as a key press instead of firing a shortcut.
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        if (QAction *command = commandOf(static_cast<QKeyEvent *>(event))) {
            // A disabled command (no picture to paste) does nothing, as its menu entry.
            event->accept();
            if (command->isEnabled())
                command->trigger();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
