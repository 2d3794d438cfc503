#pragma once

// Small free functions that the application style's painting, its size calculation and its event
// filter share: window-button hit testing on the menu bar, menu-bar action look-up, the
// window-title form shown in the menu bar and the text size of a menu-bar item. All are
// stateless; interface thread only.

#include <QSize>
#include <QString>

class QAction;
class QFontMetrics;
class QMenuBar;
class QPoint;
class QWidget;

// The window button under pos (bar coordinates) as its window hint: minimize, then maximize, then
// close are tested against titleBarButtonRect(bar, hint), edges included; 0 when none contains
// pos or bar is null. The help button is never hit here.
int titleBarButtonAt(const QMenuBar *bar, const QPoint &pos);

// The first of the bar's actions whose text equals text exactly; null when bar is null or none
// matches.
QAction *findAction(const QMenuBar *bar, const QString &text);

// True when the first of the bar's actions whose text equals text is directly followed by a
// separator action; false when bar is null, none matches or the match is the last action.
bool actionFollowedBySeparator(const QMenuBar *bar, const QString &text);

// The window title as displayed: each odd run of "[*]" placeholders has its last one replaced by
// the translated "*" when widget is window-modified and its style answers
// SH_TitleBar_ModifyNotification with a non-zero value, removed otherwise; afterwards every
// "[*][*]" becomes "[*]". An empty title is returned unchanged; a null widget counts as
// unmodified.
QString qt_setWindowTitle_helperHelper(const QString &title, const QWidget *widget);

// The size of the action's text in metrics with the mnemonic shown (no tab stops), as a menu-bar
// item measures it; 0 x 0 for a null action.
QSize contentsSize(QAction *action, const QFontMetrics &metrics);
