#include "ltui_tabwidget.h"

#include "ltui_styleconfig.h"
#include "ltui_titlebar.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>

namespace {

const char *const addTabButtonProperty = "addTabButtonVisible";

// The side of a tab where the style puts close buttons.
QTabBar::ButtonPosition closeButtonSide(const QTabWidget *tabWidget)
{
    return static_cast<QTabBar::ButtonPosition>(
            tabWidget->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, tabWidget,
                                          nullptr));
}

} // namespace

LTTabWidget::LTTabWidget(QWidget *parent)
    : QTabWidget(parent)
{
}

LTTabWidget::~LTTabWidget() = default;

void LTTabWidget::setAddTabButtonVisible(bool visible)
{
    if (visible == isAddTabButtonVisible())
        return;
    setProperty(addTabButtonProperty, visible);
    // The style measures the last tab 24 pixels wider while the button shows; a resize to the
    // same size makes the tab bar lay its tabs out again now rather than at its next resize.
    QTabBar *bar = tabBar();
    QResizeEvent event(bar->size(), bar->size());
    QCoreApplication::sendEvent(bar, &event);
}

bool LTTabWidget::isAddTabButtonVisible() const
{
    return property(addTabButtonProperty).toBool();
}

void LTTabWidget::setTabClosable(int index, bool closable)
{
    closableTabs[index] = closable;
    QTabBar *bar = tabBar();
    // The tab bar ignores buttons for tabs it does not have; a button made for such an index
    // would stay without a parent for ever, so only the flag is kept.
    if (index < 0 || index >= bar->count())
        return;
    const QTabBar::ButtonPosition side = closeButtonSide(this);
    if (closable) {
        auto *button = new LTTitleBarButton(QStringLiteral("titleBarClose"));
        connect(button, &QAbstractButton::clicked, this, &LTTabWidget::closeTab);
        const QStyleOption defaultOption;
        button->resize(style()->pixelMetric(QStyle::PM_TabCloseIndicatorWidth, &defaultOption, button),
                       style()->pixelMetric(QStyle::PM_TabCloseIndicatorHeight, &defaultOption, button));
        // The tab bar takes the button over as its child; an earlier button there is hidden.
        bar->setTabButton(index, side, button);
    } else {
        if (QWidget *button = bar->tabButton(index, side)) {
            button->deleteLater();
            bar->setTabButton(index, side, nullptr);
        }
    }
}

bool LTTabWidget::isTabClosable(int index) const
{
    if (tabsClosable())
        return true;
    return closableTabs.value(index, false);
}

void LTTabWidget::closeTab()
{
    const QObject *button = sender();
    if (!button)
        return;
    const QTabBar::ButtonPosition side = closeButtonSide(this);
    const QTabBar *bar = tabBar();
    for (int index = 0; index < count(); ++index) {
        if (bar->tabButton(index, side) == button) {
            if (isTabClosable(index))
                emit tabCloseRequested(index);
            return;
        }
    }
}

// Both frames: background, a one-pixel border in its own colour per edge, and at the tab side a
// 3-pixel band, a line and an 8-pixel gradient band, drawn inward from the edge the tabs sit on.
// The south frame is the north frame mirrored top to bottom, pixel for pixel.

void TabBarHelper::peFrameTabWidgetNorth(QPainter *painter, const QStyleOption *option)
{
    const QRect r = option->rect;
    const QPoint tl = r.topLeft();
    const QPoint tr = r.topRight();
    const QPoint bl = r.bottomLeft();
    const QPoint br = r.bottomRight();

    painter->fillRect(r, LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.backgroundColor")));
    painter->setPen(LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.borderLeftColor")));
    painter->drawLine(tl, bl);
    painter->setPen(LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.borderTopColor")));
    painter->drawLine(tl, tr);
    painter->setPen(LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.borderBottomColor")));
    painter->drawLine(bl, br);
    painter->setPen(LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.borderRightColor")));
    painter->drawLine(br, tr + QPoint(0, 7));
    painter->drawLine(tl + QPoint(1, 1), tr + QPoint(0, 1));
    painter->fillRect(QRect(tl + QPoint(1, 2), QSize(r.width() - 1, 3)),
                      LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.topBackgroundColor")));
    // Still the right-border pen.
    painter->drawLine(tl + QPoint(1, 1), tl + QPoint(1, 4));
    painter->setPen(LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.borderTopColor2")));
    painter->drawLine(tl + QPoint(1, 5), tr + QPoint(-1, 5));

    QLinearGradient gradient =
            LTStyleValue<QLinearGradient>(QStringLiteral("FrameTabWidget.topBackgroundGradient"));
    gradient.setStart(0, r.top() + 6);
    gradient.setFinalStop(0, r.top() + 14);
    painter->fillRect(QRect(tl + QPoint(1, 6), QSize(r.width() - 2, 8)), gradient);
}

void TabBarHelper::peFrameTabWidgetSouth(QPainter *painter, const QStyleOption *option)
{
    const QRect r = option->rect;
    const QPoint tl = r.topLeft();
    const QPoint tr = r.topRight();
    const QPoint bl = r.bottomLeft();
    const QPoint br = r.bottomRight();

    painter->fillRect(r, LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.backgroundColor")));
    painter->setPen(LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.borderLeftColor")));
    painter->drawLine(tl, bl);
    painter->setPen(LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.borderTopColor")));
    painter->drawLine(bl, br);
    painter->setPen(LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.borderBottomColor")));
    painter->drawLine(tl, tr);
    painter->setPen(LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.borderRightColor")));
    painter->drawLine(br - QPoint(0, 7), tr);
    painter->drawLine(bl + QPoint(1, -1), br + QPoint(0, -1));
    painter->fillRect(QRect(bl + QPoint(1, -4), QSize(r.width() - 1, 3)),
                      LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.topBackgroundColor")));
    // Still the right-border pen.
    painter->drawLine(bl + QPoint(1, -1), bl + QPoint(1, -4));
    painter->setPen(LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.borderTopColor2")));
    painter->drawLine(bl + QPoint(1, -5), br + QPoint(-1, -5));

    // The mirror of the north band: rows bottom - 13 to bottom - 6, right against the line
    // above, and the gradient runs from the tab side inward as it does in the north frame. The
    // gradient's ends lie on pixel edges, so bottom + 1 - 6 mirrors top + 6.
    QLinearGradient gradient =
            LTStyleValue<QLinearGradient>(QStringLiteral("FrameTabWidget.topBackgroundGradient"));
    gradient.setStart(0, r.bottom() + 1 - 6);
    gradient.setFinalStop(0, r.bottom() + 1 - 14);
    painter->fillRect(QRect(bl + QPoint(1, -13), QSize(r.width() - 2, 8)), gradient);
}

void TabBarHelper::peFrameTabWidget(QPainter *painter, const QStyleOption *option)
{
    const auto *frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame *>(option);
    if (frame
        && (frame->shape == QTabBar::RoundedSouth || frame->shape == QTabBar::TriangularSouth))
        peFrameTabWidgetSouth(painter, option);
    else
        peFrameTabWidgetNorth(painter, option);
}
