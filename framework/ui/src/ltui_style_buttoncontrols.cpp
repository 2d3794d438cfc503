// The application style's control elements of scroll bars, push buttons, tool buttons and
// splitters: the page areas, line buttons and slider of a scroll bar, the bevel of a push button,
// the label of a tool button whose text does not fit, and the handle of a splitter with the marks
// where a nested splitter of the other orientation meets it.

#include "ltui_style.h"

#include "ltui_style_helpers.h"
#include "ltui_styleconfig.h"

#include <QBrush>
#include <QColor>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPen>
#include <QPixmap>
#include <QSplitter>
#include <QStyleOption>
#include <QToolButton>

namespace {

// The skin prefix of a scroll-bar line button or slider; its keys are this plus a suffix.
QString scrollBarPrefix(QStyle::ControlElement element)
{
    switch (element) {
    case QStyle::CE_ScrollBarAddLine:
        return QStringLiteral("ScrollBarAddLine");
    case QStyle::CE_ScrollBarSubLine:
        return QStringLiteral("ScrollBarSubLine");
    default:
        return QStringLiteral("ScrollBarSlider");
    }
}

// The arrow picture key of a line button: it points the way the button scrolls, mirrored for a
// horizontal bar in a right-to-left layout.
QString scrollBarArrowKey(QStyle::ControlElement element, const QStyleOption *option)
{
    const bool addLine = element == QStyle::CE_ScrollBarAddLine;
    if (!(option->state & QStyle::State_Horizontal))
        return addLine ? QStringLiteral("scrollbarArrowDown") : QStringLiteral("scrollbarArrowUp");
    const bool pointsRight = addLine == (option->direction != Qt::RightToLeft);
    const QString word = pointsRight ? QStringLiteral("Right") : QStringLiteral("Left");
    return QStringLiteral("scrollbarArrow%1").arg(word);
}

// Line buttons and slider: a rounded shape over the element's fill; the line buttons get their
// arrow stretched over the whole element. Antialiasing stays on in the painter afterwards.
void drawScrollBarPart(
    QStyle::ControlElement element, const QStyleOption *option, QPainter *painter)
{
    const QString prefix = scrollBarPrefix(element);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillRect(
        option->rect, LTStyleValue<QColor>(prefix + QStringLiteral(".backgroundColor")));

    QRect r = option->rect;
    if (element == QStyle::CE_ScrollBarSlider) {
        // The slider keeps a gap to the bar's ends along its direction.
        if (option->state & QStyle::State_Horizontal)
            r.adjust(2, 0, -2, 0);
        else
            r.adjust(0, 2, 0, -2);
    }

    painter->setPen(LTStyleValue<QPen>(prefix + QStringLiteral(".borderPen")));
    painter->setBrush(QBrush(Qt::transparent, Qt::SolidPattern));
    painter->drawRoundedRect(QRectF(r).adjusted(1.5, 1.5, -1.0, -1.0), 5, 5, Qt::AbsoluteSize);

    // A pressed element shows pressed even while the mouse is over it.
    QString insideKey = prefix + QStringLiteral(".backgroundColor2");
    if (option->state & QStyle::State_Sunken)
        insideKey = prefix + QStringLiteral(".pressed.backgroundColor2");
    else if (option->state & QStyle::State_MouseOver)
        insideKey = prefix + QStringLiteral(".mouseOver.backgroundColor2");
    QPainterPath inside;
    inside.addRoundedRect(QRectF(r).adjusted(2, 2, -1, -1), 5, 5, Qt::AbsoluteSize);
    painter->fillPath(inside, LTStyleValue<QColor>(insideKey));

    if (element == QStyle::CE_ScrollBarSlider)
        return;
    const QPixmap arrow = LTStyleValue<QPixmap>(scrollBarArrowKey(element, option));
    if (!arrow.isNull())
        painter->drawPixmap(option->rect, arrow);
}

// The bevel of a push button: gradient face, focus frame, four border lines that leave the
// corners open, and the label colour handed to the button through its palette.
void drawPushButtonBevel(const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    const QRect r = option->rect;
    // An option of another type is painted as an ordinary (not default) button.
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    const bool isDefault = button && (button->features & QStyleOptionButton::DefaultButton);
    const bool pressed = option->state & QStyle::State_Sunken;

    QString faceKey = QStringLiteral("PushButtonBevel.");
    if (pressed)
        faceKey += QStringLiteral("pressed.");
    faceKey += isDefault ? QStringLiteral("defaultBackgroundGradient")
                         : QStringLiteral("backgroundGradient");
    QLinearGradient face = LTStyleValue<QLinearGradient>(faceKey);
    face.setStart(r.topLeft() + QPoint(0, 2));
    face.setFinalStop(r.bottomLeft() + QPoint(0, -2));
    painter->fillRect(r.adjusted(2, 2, -2, -2), face);

    if (option->state & QStyle::State_HasFocus) {
        painter->setPen(LTStyleValue<QPen>(QStringLiteral("PushButtonBevel.focusBorderPen")));
        drawFocusOutline(painter, r);
    }

    painter->setPen(
        LTStyleValue<QPen>(isDefault ? QStringLiteral("PushButtonBevel.defaultBorderPen")
                                     : QStringLiteral("PushButtonBevel.borderPen")));
    drawOpenCornerOutline(painter, r, 1);

    // The base style draws the label from the palette, so the colour reaches it through the
    // button's palette (from its next paint on). Without a button there is nothing to change.
    // An equal palette is not set again: setting it would repaint the button, which would set it
    // again, without end.
    if (!widget)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::ButtonText,
        LTStyleValue<QColor>(isDefault ? QStringLiteral("PushButtonBevel.defaultTextColor")
                                       : QStringLiteral("PushButtonBevel.textColor")));
    if (palette != widget->palette())
        const_cast<QWidget *>(widget)->setPalette(palette);
}

// The label of a text-only tool button whose text does not fit: drawn elided, in the "on" colour
// while pressed or hovered. Returns true when the base style is to draw the label instead;
// without a tool button nothing is drawn at all.
bool drawToolButtonLabel(const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    const auto *button = qobject_cast<const QToolButton *>(widget);
    if (!button)
        return false;
    if (!button->icon().isNull())
        return true;
    const QFontMetrics metrics(button->font());
    const QString text = button->text();
    const QRect r = option->rect;
    if (r.width() > metrics.boundingRect(text).width())
        return true;

    painter->save();
    const QStyle::State state = option->state;
    if ((state & QStyle::State_Sunken)
        || ((state & QStyle::State_MouseOver) && (state & QStyle::State_Enabled))) {
        QPen pen = painter->pen();
        pen.setColor(LTStyleValue<QColor>(QStringLiteral("ToolButton.stateOn.textColor")));
        painter->setPen(pen);
    }
    // The text is measured with the button's font, so it is drawn with it too.
    painter->setFont(button->font());
    painter->drawText(QPoint(r.x(), r.height() - metrics.descent()),
        metrics.elidedText(text, Qt::ElideRight, r.width()));
    painter->restore();
    return false;
}

// The handle of a splitter. splitter and handle may be null (the element called without what a
// splitter handle passes): then only the handle rectangle is painted, without junction marks.
void drawSplitterHandle(
    const QStyleOption *option, QPainter *painter, const QSplitter *splitter, const QWidget *handle)
{
    const QRect r = option->rect;
    const bool horizontal = option->state & QStyle::State_Horizontal;
    painter->save();
    painter->setPen(LTStyleValue<QPen>(QStringLiteral("Splitter.borderPen")));
    painter->setBrush(QBrush(LTStyleValue<QColor>(QStringLiteral("Splitter.backgroundColor"))));

    // The outline's ends lie outside the handle, so only its two long sides show.
    const QRect h = horizontal ? r.adjusted(0, -1, -1, 0) : r.adjusted(-1, 0, 0, -1);
    painter->drawRect(h);
    painter->setPen(QColor(Qt::transparent));
    painter->drawRect(horizontal ? h.adjusted(1, -1, 0, 2) : h.adjusted(0, 1, 1, 0));

    if (splitter && handle) {
        const QColor horizontalMark
            = LTStyleValue<QColor>(QStringLiteral("Splitter.horizontalSeparator"));
        const QColor verticalMark
            = LTStyleValue<QColor>(QStringLiteral("Splitter.verticalSeparator"));
        const QList<int> sizes = splitter->sizes();
        int offset = 0;
        for (int i = 0; i < splitter->count() && i < sizes.size(); ++i) {
            const auto *nested = qobject_cast<const QSplitter *>(splitter->widget(i));
            if (nested && nested->orientation() != splitter->orientation()) {
                const QList<int> nestedSizes = nested->sizes();
                const int nestedHandle = nested->handleWidth();
                int position = 0;
                for (int j = 0; j < nested->count() - 1 && j < nestedSizes.size(); ++j) {
                    position += nestedSizes.at(j);
                    if (nested->orientation() == Qt::Horizontal) {
                        const QRect mark(handle->mapFrom(splitter, QPoint(position, offset)),
                            QSize(nestedHandle, sizes.at(i)));
                        painter->fillRect(mark.adjusted(1, -1, -1, 1), horizontalMark);
                    } else {
                        const QRect mark(handle->mapFrom(splitter, QPoint(offset, position)),
                            QSize(sizes.at(i), nestedHandle));
                        painter->fillRect(mark.adjusted(-1, 1, 1, -1), verticalMark);
                    }
                    position += nestedHandle;
                }
            }
            offset += sizes.at(i) + splitter->handleWidth();
        }
    }
    painter->restore();
}

} // namespace

void LTStyle::drawScrollButtonControl(ControlElement element, const QStyleOption *option,
    QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    case CE_ScrollBarAddPage:
        painter->fillRect(
            option->rect, LTStyleValue<QColor>(QStringLiteral("ScrollBarAddPage.backgroundColor")));
        return;
    case CE_ScrollBarSubPage:
        painter->fillRect(
            option->rect, LTStyleValue<QColor>(QStringLiteral("ScrollBarSubPage.backgroundColor")));
        return;
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine:
    case CE_ScrollBarSlider:
        drawScrollBarPart(element, option, painter);
        return;
    case CE_PushButtonBevel:
        drawPushButtonBevel(option, painter, widget);
        return;
    case CE_ToolButtonLabel:
        if (drawToolButtonLabel(option, painter, widget))
            QProxyStyle::drawControl(element, option, painter, widget);
        return;
    case CE_Splitter: {
        // The junction marks need the splitter and the handle being painted (the painter's
        // device); both are checked, never assumed.
        const auto *splitter = qobject_cast<const QSplitter *>(widget);
        const QWidget *handle
            = painter->device() ? dynamic_cast<const QWidget *>(painter->device()) : nullptr;
        if (handle && handle->parentWidget() != splitter)
            handle = nullptr;
        drawSplitterHandle(option, painter, splitter, handle);
        return;
    }
    default:
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
}
