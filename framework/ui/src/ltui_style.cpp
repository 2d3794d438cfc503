/*
 * Forwards text, pixmap, palette and hit-test calls to the base style unchanged and sends
 * primitive elements to the painter of their group, after one shared opacity step. Two free
 * functions decide whether a tab bar shows an add-tab button and where it lies, so that painting
 * and mouse handling can work with the same rectangle.
 */
#include "ltui_style.h"

#include "ltui_style_helpers.h"
#include "ltui_styleconfig.h"

#include <QMenuBar>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>

// The corner picture is looked up once, here, unlike the skin values read at each paint; a skin
// loaded later changes it only through setCornerPixmap. The null pointers and the zero button mean
// that nothing is pressed.
LTStyle::LTStyle(const QString &cornerPixmapKey)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("windows"))),
      pressedAddTabBar(nullptr),
      pressedMenuBar(nullptr),
      menuBarPressPos(0, 0),
      pressedTitleBarButton(0),
      pressedBraceToolButton(nullptr),
      menuBarPixmap(LTStyleValue<QPixmap>(cornerPixmapKey)),
      menuBarTitleWatcher(newMenuBarTitleWatcher(this))
{
}

// The base style goes with QProxyStyle; the picture releases itself.
LTStyle::~LTStyle() = default;

QPixmap LTStyle::cornerPixmap() const
{
    return menuBarPixmap;
}

void LTStyle::setCornerPixmap(const QPixmap &pixmap)
{
    menuBarPixmap = pixmap;
}

QRect LTStyle::itemTextRect(const QFontMetrics &metrics, const QRect &rect, int alignment,
                            bool enabled, const QString &text) const
{
    // The qualified call reaches the base style; without the qualifier the function would call
    // itself.
    return QProxyStyle::itemTextRect(metrics, rect, alignment, enabled, text);
}

QRect LTStyle::itemPixmapRect(const QRect &rect, int alignment, const QPixmap &pixmap) const
{
    return QProxyStyle::itemPixmapRect(rect, alignment, pixmap);
}

void LTStyle::drawItemText(QPainter *painter, const QRect &rect, int flags,
                           const QPalette &palette, bool enabled, const QString &text,
                           QPalette::ColorRole textRole) const
{
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
}

void LTStyle::drawItemPixmap(QPainter *painter, const QRect &rect, int alignment,
                             const QPixmap &pixmap) const
{
    QProxyStyle::drawItemPixmap(painter, rect, alignment, pixmap);
}

QPalette LTStyle::standardPalette() const
{
    return QProxyStyle::standardPalette();
}

void LTStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                            QPainter *painter, const QWidget *widget) const
{
    if (!option || !painter)
        return;

    // Disabled elements are drawn faded, except inside menus, which grey their own entries. The
    // opacity is left on the painter for the caller's following steps.
    applyEntryOpacity(painter, option, widget);

    // The case labels must stay in line with what the group painters handle: an element added to a
    // group without a case here falls to the default and is drawn by the base style. The dock
    // resize handle and the tool-bar separator count as frames here despite their indicator names.
    switch (element) {
    case PE_Frame:
    case PE_FrameFocusRect:
    case PE_FrameMenu:
    case PE_PanelMenu:
    case PE_PanelLineEdit:
    case PE_PanelStatusBar:
    case PE_IndicatorDockWidgetResizeHandle:
    case PE_IndicatorToolBarSeparator:
        drawFramePrimitive(element, option, painter, widget);
        return;
    case PE_PanelButtonTool:
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton:
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
    case PE_IndicatorArrowUp:
    case PE_IndicatorBranch:
    case PE_IndicatorHeaderArrow:
        drawButtonPrimitive(element, option, painter, widget);
        return;
    case PE_FrameTabWidget:
    case PE_FrameTabBarBase:
    case PE_IndicatorTabTear:
    case PE_IndicatorTabClose:
        drawTabPrimitive(element, option, painter, widget);
        return;
    // Only the item panel is taken over; the row background, PE_PanelItemViewRow, goes to the base
    // style.
    case PE_PanelItemViewItem:
        drawItemViewPrimitive(element, option, painter, widget);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
}

QStyle::SubControl LTStyle::hitTestComplexControl(ComplexControl control,
                                                  const QStyleOptionComplex *option,
                                                  const QPoint &position,
                                                  const QWidget *widget) const
{
    // The base style asks its proxy, this object, for the sub-control rectangles, so hits follow
    // subControlRect although this call only forwards.
    return QProxyStyle::hitTestComplexControl(control, option, position, widget);
}

QPixmap LTStyle::standardPixmap(StandardPixmap standardPixmap, const QStyleOption *option,
                                const QWidget *widget) const
{
    return QProxyStyle::standardPixmap(standardPixmap, option, widget);
}

QPixmap LTStyle::generatedIconPixmap(QIcon::Mode iconMode, const QPixmap &pixmap,
                                     const QStyleOption *option) const
{
    return QProxyStyle::generatedIconPixmap(iconMode, pixmap, option);
}

void LTStyle::updateParentWidget()
{
    const auto *widget = qobject_cast<QWidget *>(sender());
    if (!widget)
        return;
    if (QWidget *parent = widget->parentWidget())
        parent->update();
    // window() gives the widget itself when it has no parent, so it is never null; update() only
    // schedules a repaint, so repeated calls during a drag can merge.
    widget->window()->update();
}

bool addTabButtonShown(const QWidget *widget)
{
    const auto *tabBar = qobject_cast<const QTabBar *>(widget);
    return tabBar && tabBar->parentWidget()
        && tabBar->parentWidget()->property("addTabButtonVisible").toBool();
}

QRect addTabButtonRect(const QWidget *widget)
{
    if (!addTabButtonShown(widget))
        return QRect();
    const auto *tabBar = static_cast<const QTabBar *>(widget);

    // The button is drawn over the right-most AddTabButtonWidth pixels of the last tab, which the
    // style's size computation widens by that much while the button is shown. Without tabs this
    // is an empty rectangle of zero height.
    QRect rect = tabBar->tabRect(tabBar->count() - 1);
    // QRect's right edge is inclusive, hence the - 1: a last tab spanning x 100 to 179 gives left
    // 156 and a width of 24.
    rect.setLeft(rect.right() - (AddTabButtonWidth - 1));

    const bool covered = tabBar->childAt(rect.center()) != nullptr
        || rect.right() > tabBar->width();
    if (covered) {
        // Keep the button left of the scroll arrows where they are shown; arrows that the bar
        // keeps hidden lie at stale places and would push the button off the bar.
        int x = rect.right() + 2;
        const auto buttons = tabBar->findChildren<QToolButton *>();
        for (const QToolButton *button : buttons) {
            if (button->arrowType() != Qt::NoArrow && !button->isHidden())
                x = qMin(x, button->x());
        }
        // moveRight keeps the width: with the right edge at 320 and visible arrows at 260 and 280,
        // x falls from 322 to 260 and the button spans 237 to 260.
        rect.moveRight(x);
    }
    return rect;
}
