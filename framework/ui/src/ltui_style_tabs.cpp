// The application style's primitives of tab widgets and tab bars: the pane frame around the
// pages, the base strip under the tabs, the tear mark of a scrolled-off tab and the close button
// of a tab. Each reads its skin keys afresh at every paint.

#include "ltui_style.h"

#include "ltui_styleconfig.h"
#include "ltui_tabwidget.h"

#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QStyleOption>
#include <QTabBar>
#include <QWidget>

namespace {

// The skin picture under key stretched over size (aspect ratio ignored, smooth), as the close
// button's background and glyph are drawn; a missing picture stays null and draws nothing.
QPixmap stretchedPicture(const QString &key, const QSize &size)
{
    const QPixmap picture = LTStyleValue<QPixmap>(key);
    if (picture.isNull() || size.isEmpty())
        return QPixmap();
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// PE_FrameTabWidget: the south frame for tabs below the pages, the north one for every other
// side. Qt passes a tab-widget-frame option; with any other option nothing is painted.
void drawTabWidgetFrame(const QStyleOption *option, QPainter *painter)
{
    const auto *frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame *>(option);
    if (!frame)
        return;
    if (frame->shape == QTabBar::RoundedSouth || frame->shape == QTabBar::TriangularSouth)
        TabBarHelper::peFrameTabWidgetSouth(painter, option);
    else
        TabBarHelper::peFrameTabWidgetNorth(painter, option);
}

// PE_FrameTabBarBase: the strip is filled except the two rows that lie against the pane (the
// bottom two for a north bar, the top two for every other bar and for a plain option), so a strip
// of the 2-pixel base overlap stays unpainted.
void drawTabBarBase(const QStyleOption *option, QPainter *painter)
{
    const QColor fill = LTStyleValue<QColor>(QStringLiteral("FrameTabBarBase.backgroundColor"));
    const auto *base = qstyleoption_cast<const QStyleOptionTabBarBase *>(option);
    if (base && base->shape == QTabBar::RoundedNorth)
        painter->fillRect(option->rect.adjusted(0, 0, 0, -2), fill);
    else
        painter->fillRect(option->rect.adjusted(0, 2, 0, 0), fill);
}

// PE_IndicatorTabClose: the close button of a tab (widget), whose parent is the tab bar. The
// button never paints over the add-tab button and its two-pixel gap; pressed and hover pictures
// are shown only while the cursor is over the part of the button that is painted. Without a
// widget there is no tab bar to ask and nothing is painted. The painter is restored afterwards.
void drawTabClose(const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    if (!widget)
        return;
    const QRect rect = option->rect;
    const QRect addButton = addTabButtonRect(widget->parentWidget());

    painter->save();
    QRegion paintable(rect);
    if (!addButton.isNull()) {
        const QRect keptFree = addButton.adjusted(-2, 0, 0, 0);
        paintable -= QRegion(QRect(widget->mapFromParent(keptFree.topLeft()), keptFree.size()));
    }
    painter->setClipRegion(paintable, Qt::ReplaceClip);

    QStyle::State state = option->state;
    if (!painter->clipRegion().contains(widget->mapFromGlobal(QCursor::pos())))
        state &= ~(QStyle::State_Sunken | QStyle::State_Raised);

    QString backgroundKey = QStringLiteral("titleBarButtonNormal");
    if (state & QStyle::State_Sunken)
        backgroundKey = QStringLiteral("titleBarButtonPressed");
    else if (state & QStyle::State_Raised)
        backgroundKey = QStringLiteral("titleBarButtonHover");

    const QPixmap background = stretchedPicture(backgroundKey, rect.size());
    if (!background.isNull())
        painter->drawPixmap(rect, background);
    const QPixmap cross = stretchedPicture(QStringLiteral("titleBarClose"), rect.size());
    if (!cross.isNull())
        painter->drawPixmap(rect, cross);
    painter->restore();
}

} // namespace

void LTStyle::drawTabPrimitive(
    PrimitiveElement pe, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    if (!option || !painter)
        return;
    switch (pe) {
    case PE_FrameTabWidget:
        drawTabWidgetFrame(option, painter);
        break;
    case PE_FrameTabBarBase:
        drawTabBarBase(option, painter);
        break;
    case PE_IndicatorTabTear: {
        // The base style draws the tear in the palette's light colour; the skin gives it per
        // selection, and every tab gets the selected tab's geometry.
        const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
        if (!tab)
            return;
        QStyleOptionTab tear = *tab;
        const QString key = (option->state & State_Selected)
            ? QStringLiteral("IndicatorTabTear.selectedColor")
            : QStringLiteral("IndicatorTabTear.notSelectedColor");
        tear.palette.setColor(QPalette::Light, LTStyleValue<QColor>(key));
        tear.state |= State_Selected;
        QProxyStyle::drawPrimitive(PE_IndicatorTabTear, &tear, painter, widget);
        break;
    }
    case PE_IndicatorTabClose:
        drawTabClose(option, painter, widget);
        break;
    default:
        break;
    }
}
