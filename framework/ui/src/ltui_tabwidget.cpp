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
// The south frame is the north frame mirrored top to bottom, pixel for pixel: every row is
// given as a distance from the tab edge and mapped to the frame's own row here.
static void paintFrameTabWidget(QPainter *painter, const QStyleOption *option, bool south)
{
    const QRect r = option->rect;
    // The pixel row `inset` rows in from the tab edge, and the pixel edge `inset` rows in from it.
    const auto row = [&](int inset) { return south ? r.bottom() - inset : r.top() + inset; };
    const auto edge = [&](int inset) { return south ? r.bottom() + 1 - inset : r.top() + inset; };
    // The rows `first` to `first + count - 1` in from the tab edge, from left + 1 over `width`.
    const auto band = [&](int first, int count, int width) {
        return QRect(r.left() + 1, qMin(row(first), row(first + count - 1)), width, count);
    };
    const int far = r.height() - 1;

    painter->fillRect(r, LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.backgroundColor")));
    painter->setPen(LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.borderLeftColor")));
    painter->drawLine(r.topLeft(), r.bottomLeft());
    painter->setPen(LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.borderTopColor")));
    painter->drawLine(r.left(), row(0), r.right(), row(0));
    painter->setPen(LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.borderBottomColor")));
    painter->drawLine(r.left(), row(far), r.right(), row(far));
    painter->setPen(LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.borderRightColor")));
    painter->drawLine(r.right(), row(far), r.right(), row(7));
    painter->drawLine(r.left() + 1, row(1), r.right(), row(1));
    painter->fillRect(band(2, 3, r.width() - 1),
                      LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.topBackgroundColor")));
    // Still the right-border pen.
    painter->drawLine(r.left() + 1, row(1), r.left() + 1, row(4));
    painter->setPen(LTStyleValue<QColor>(QStringLiteral("FrameTabWidget.borderTopColor2")));
    painter->drawLine(r.left() + 1, row(5), r.right() - 1, row(5));

    // The gradient runs from the tab side inward; its ends lie on pixel edges.
    QLinearGradient gradient =
            LTStyleValue<QLinearGradient>(QStringLiteral("FrameTabWidget.topBackgroundGradient"));
    gradient.setStart(0, edge(6));
    gradient.setFinalStop(0, edge(14));
    painter->fillRect(band(6, 8, r.width() - 2), gradient);
}

void TabBarHelper::peFrameTabWidgetNorth(QPainter *painter, const QStyleOption *option)
{
    paintFrameTabWidget(painter, option, false);
}

void TabBarHelper::peFrameTabWidgetSouth(QPainter *painter, const QStyleOption *option)
{
    paintFrameTabWidget(painter, option, true);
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
