#pragma once

// The command bar over a script's fields, the same in the script editor dialog and in the script
// browser's "Scripts" page: Execute | Add, Remove | Save, Upload | Compare, Revert, with their
// object names, texts, tool tips and skin icons. The caller connects the buttons.

#include <QString>

class LTTitleBar;
class QToolButton;
class QWidget;

struct OVScriptCommandButtons
{
    QToolButton *execute = nullptr;
    QToolButton *add = nullptr;
    QToolButton *remove = nullptr;
    QToolButton *save = nullptr;
    QToolButton *upload = nullptr;
    QToolButton *compare = nullptr;
    QToolButton *revert = nullptr;
};

// Adds the seven buttons to bar between a fixed and an expanding spacer; uploadTip is the Upload
// button's tool tip (the callers name what they upload differently).
OVScriptCommandButtons addScriptCommandButtons(LTTitleBar *bar, const QString &uploadTip);

// Keeps bar (a title bar holding the command buttons) at least as wide as its buttons need to
// show their whole texts, whatever its skin's width hint says; followed as their style and font
// change.
void keepWholeButtonTexts(QWidget *bar);

// Gives the button the skin's picture of key as its icon, when the skin has one.
void setSkinIcon(QToolButton *button, const char *key);
