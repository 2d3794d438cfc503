/*
 * Paints a one-line title bar in the skin's colours. Painting starts from frameRectangle, which
 * looks at the widget above it in the same window; textRectangle insets that frame, and
 * elidedTitle shortens the title to the inset width. All three are worked out afresh from the
 * current geometry, so setTitle has only to store the text and ask for a repaint.
 */
#include "ltnodedescriptiontitle.h"

#include "ltui_styleconfig.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>

namespace {

// Height of the frame rectangle: rows 0 to 19.
constexpr int frameBottom = 19;

} // namespace

LTNodeDescriptionTitle::LTNodeDescriptionTitle(QWidget *parent)
    : QWidget(parent)
{ }

void LTNodeDescriptionTitle::setTitle(const QString &title)
{
    m_title = title;
    update();
}

QRect LTNodeDescriptionTitle::frameRectangle() const
{
    int top = 0;
    // A bar right above the title line: its top edge is taken up into the bar.
    QWidget *topLevel = window();
    // Four pixels above the top left corner, in window coordinates. childAt gives null where no
    // child lies, and both casts then fail.
    const QPoint above = mapTo(topLevel, QPoint(0, -4));
    QWidget *neighbour = topLevel->childAt(above);
    if (qobject_cast<QToolBar *>(neighbour) || qobject_cast<QMenuBar *>(neighbour))
        top = -1;
    return QRect(QPoint(0, top), QPoint(width() - 1, frameBottom));
}

QRect LTNodeDescriptionTitle::textRectangle() const
{
    const int rightMargin = layoutDirection() == Qt::RightToLeft ? 26 : 8;
    // At a width of 300 the text spans x 8 to 291, 284 pixels; right to left it spans 8 to 273,
    // 266 pixels.
    return frameRectangle().adjusted(8, 0, -rightMargin, 0);
}

QString LTNodeDescriptionTitle::elidedTitle() const
{
    return fontMetrics().elidedText(m_title, Qt::ElideRight, textRectangle().width());
}

void LTNodeDescriptionTitle::paintEvent(QPaintEvent *)
{
    const LTStyleConfig *skin = LTStyleConfig::instance();
    const QRect frame = frameRectangle();
    QPainter painter(this);
    painter.fillRect(frame, skin->value<QColor>(QStringLiteral("LTParamTitle.borderColor")));

    painter.setPen(skin->value<QColor>(QStringLiteral("LTParamTitle.borderColor2")));
    // With the frame's bottom at 19 this is row 18, the last one a widget 19 pixels high can show.
    painter.drawLine(frame.bottomLeft() - QPoint(0, 1), frame.bottomRight() - QPoint(1, 1));

    QLinearGradient gradient
        = skin->value<QLinearGradient>(QStringLiteral("LTParamTitle.backgroundGradient"));
    gradient.setStart(0, 1);
    gradient.setFinalStop(0, frame.bottom() - 2);
    // Rows 1 to 17 when the top is 0, which leaves the border at the edges and the line in row 18
    // uncovered.
    painter.fillRect(frame.adjusted(1, 1, -1, -2), gradient);

    QFont font;
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(skin->value<QColor>(QStringLiteral("LTParamTitle.fontColor")));
    painter.drawText(textRectangle(), Qt::AlignVCenter, elidedTitle());
}
