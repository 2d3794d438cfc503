// The style's frames, menu frame and panel, line-edit and status-bar panels, and the separators
// between dock areas and between tool-bar items.

#include "ltui_style.h"

#include "ltui_style_helpers.h"
#include "ltui_styleconfig.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFrame>
#include <QPainter>
#include <QSplitter>
#include <QStyleOption>
#include <QToolBar>

namespace {

// A line edit's look: an optional rounded focus outline, a border one pixel inside with open
// corners, an inner rectangle and the fill inside it. Fields of combo boxes and spin boxes are
// painted by those controls and are left alone here.
void drawLineEditPanel(const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    const QWidget *parent = widget ? widget->parentWidget() : nullptr;
    if (qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractSpinBox *>(parent))
        return;

    const QRect rect = option->rect;
    if (option->state & QStyle::State_HasFocus) {
        painter->setPen(LTStyleValue<QPen>(QStringLiteral("PanelLineEdit.hasFocus.borderPen")));
        painter->setBrush(QBrush(Qt::transparent));
        drawFocusOutline(painter, rect);
    }

    // Other parts of the interface give single line edits a border colour of their own.
    const QVariant customColor =
        widget ? widget->property("custom_border_color") : QVariant();
    const QPen borderPen = customColor.isValid()
        ? QPen(QBrush(customColor.value<QColor>()), 1)
        : LTStyleValue<QPen>(QStringLiteral("PanelLineEdit.borderPen"));
    painter->setPen(borderPen);
    drawOpenCornerOutline(painter, rect, 1);

    painter->setPen(LTStyleValue<QPen>(QStringLiteral("PanelLineEdit.borderPen2")));
    painter->drawRect(rect.adjusted(2, 2, -3, -3));
    painter->fillRect(rect.adjusted(3, 3, -3, -3),
                      LTStyleValue<QColor>(QStringLiteral("PanelLineEdit.backgroundColor")));
}

// Two lines across the middle of the separator's space, along the bar's own orientation (the
// option's horizontal flag is not consulted).
void drawToolBarSeparator(const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    const auto *toolBar = qobject_cast<const QToolBar *>(widget);
    if (!toolBar)
        return;

    const QRect rect = option->rect;
    const QPen firstPen = LTStyleValue<QPen>(QStringLiteral("IndicatorToolBarSeparator.pen1"));
    const QPen secondPen = LTStyleValue<QPen>(QStringLiteral("IndicatorToolBarSeparator.pen2"));
    if (toolBar->orientation() == Qt::Horizontal) {
        const QRect line = rect.adjusted(rect.width() / 2, 7, 0, -8);
        painter->setPen(firstPen);
        painter->drawLine(line.topLeft(), line.bottomLeft());
        painter->setPen(secondPen);
        painter->drawLine(line.topLeft() + QPoint(-1, 0), line.bottomLeft() + QPoint(-1, 0));
    } else {
        painter->setPen(firstPen);
        painter->drawLine(rect.topLeft() + QPoint(0, 1), rect.topRight() + QPoint(0, 1));
        painter->setPen(secondPen);
        painter->drawLine(rect.topLeft() + QPoint(0, 2), rect.topRight() + QPoint(0, 2));
    }
}

// A bordered bar between dock areas. Where a splitter below the widget has a handle, the bar's
// outline is painted over with the fill, so that the handle appears to run on into the bar.
void drawDockSeparator(const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    const QRect rect = option->rect;
    painter->save();
    painter->setClipRect(rect, Qt::ReplaceClip);
    painter->setPen(LTStyleValue<QPen>(QStringLiteral("IndicatorDockWidgetResizeHandle.borderPen")));
    painter->setBrush(QBrush(
        LTStyleValue<QColor>(QStringLiteral("IndicatorDockWidgetResizeHandle.backgroundColor"))));

    const bool horizontal = rect.width() > rect.height();
    const QRect outline = rect.adjusted(0, 0, -1, -1);
    painter->drawRect(outline);
    painter->setPen(QPen(QColor(Qt::transparent)));
    painter->drawRect(horizontal ? outline.adjusted(0, 1, 1, 0) : outline.adjusted(1, -2, 0, 2));

    if (widget) {
        const auto splitters = widget->findChildren<QSplitter *>();
        for (const QSplitter *splitter : splitters) {
            const int handleWidth = splitter->handleWidth();
            int position = -handleWidth;
            // The first size has no handle before it; every later one does.
            for (const int size : splitter->sizes()) {
                if (position >= 0) {
                    const QRect join = splitter->orientation() == Qt::Horizontal
                        ? QRect(splitter->mapTo(widget, QPoint(position + 1, -1)),
                                QSize(handleWidth - 2, splitter->height() + 2))
                        : QRect(splitter->mapTo(widget, QPoint(-1, position + 1)),
                                QSize(splitter->width() + 2, handleWidth - 2));
                    painter->fillRect(join, painter->brush());
                }
                position += handleWidth + size;
            }
        }
    }
    painter->restore();
}

} // namespace

void LTStyle::drawFramePrimitive(PrimitiveElement element, const QStyleOption *option,
                                 QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    case PE_Frame: {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        if (!frame || frame->frameShape != QFrame::StyledPanel) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        if (widget && qstrcmp(widget->metaObject()->className(), "QComboBoxPrivateContainer") == 0) {
            // The popup of a combo box: the outline's top and bottom lines fall one pixel
            // outside the element, its left and right lines on its edges.
            painter->setPen(LTStyleValue<QPen>(QStringLiteral("Frame.borderPen")));
            painter->fillRect(option->rect,
                              LTStyleValue<QColor>(QStringLiteral("Frame.backgroundColor")));
            painter->drawRect(option->rect.adjusted(0, -1, -1, 0));
            return;
        }
        // Every other styled panel (scroll areas, text and list views) looks like a line edit.
        drawPrimitive(PE_PanelLineEdit, option, painter, widget);
        return;
    }
    case PE_FrameFocusRect:
        // The application shows no focus rectangles.
        return;
    case PE_FrameMenu:
        painter->fillRect(option->rect,
                          LTStyleValue<QColor>(QStringLiteral("FrameMenu.backgroundColor")));
        return;
    case PE_PanelMenu:
        painter->fillRect(option->rect,
                          LTStyleValue<QColor>(QStringLiteral("PanelMenu.backgroundColor")));
        return;
    case PE_PanelLineEdit:
        drawLineEditPanel(option, painter, widget);
        return;
    case PE_PanelStatusBar:
        painter->setPen(LTStyleValue<QPen>(QStringLiteral("PanelStatusBar.borderTopPen")));
        painter->drawLine(option->rect.topLeft(), option->rect.topRight());
        return;
    case PE_IndicatorDockWidgetResizeHandle:
        drawDockSeparator(option, painter, widget);
        return;
    case PE_IndicatorToolBarSeparator:
        drawToolBarSeparator(option, painter, widget);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
}
