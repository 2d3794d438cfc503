#pragma once

// Small free functions that the application style's painting, its size calculation and its event
// filter share: window-button hit testing on the menu bar, menu-bar action look-up, the
// window-title form shown in the menu bar and the watcher that repaints it, the text size of a
// menu-bar item, and the painting steps several elements have in common (the entry opacity, the
// focus outline and the outline with open corners). All but the watcher are stateless; interface
// thread only.

#include <QSize>
#include <QString>

class QAction;
class QFontMetrics;
class QLinearGradient;
class QMenuBar;
class QObject;
class QPainter;
class QPoint;
class QPointF;
class QRect;
class QStyleOption;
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

// A new event filter, a child of parent, that repaints the menu bars among the direct children of
// each widget it watches when that widget's window title or modified state changes: a menu bar
// paints its parent's title as the window's title bar, and nothing else tells it the title
// changed. The style installs it on the parent of every menu bar it polishes.
QObject *newMenuBarTitleWatcher(QObject *parent);

// Text in braces marks a roll-out item (a menu-bar menu or a tool button with a drop-down menu);
// the test is case-sensitive and on the text as given, braces included.
bool isRollOutText(const QString &text);

// The size of the action's text in metrics with the mnemonic shown (no tab stops), as a menu-bar
// item measures it; 0 x 0 for a null action.
QSize contentsSize(QAction *action, const QFontMetrics &metrics);

// The entry rule of the style's painting: the painter's opacity becomes 0.5 for a disabled option
// unless widget is a QMenu (menus grey their own entries), else 1.0; it is left on the painter.
void applyEntryOpacity(QPainter *painter, const QStyleOption *option, const QWidget *widget);

// The rounded focus outline of fields and buttons, in the painter's pen and brush: rect's
// outline half a pixel inside its top-left edges, radius 2.5.
void drawFocusOutline(QPainter *painter, const QRect &rect);

// Four lines in the painter's pen along the sides of rect moved inset pixels inwards, each
// stopping one pixel short of the corners so that the corner pixels stay open; drawn left, top,
// bottom, right.
void drawOpenCornerOutline(QPainter *painter, const QRect &rect, int inset);

// The skin gradient under key, running from start to finalStop.
QLinearGradient gradientBetween(const QString &key, const QPointF &start, const QPointF &finalStop);
