/*
 * Builds and paints the skinned head of a panel and keeps its tool buttons readable at every
 * width. Adding a tool button records whether it wants its text; fitToolButtons then adds up the
 * row as if those texts were shown and switches the marked buttons together between text and icon
 * alone. That fit runs again on each resize and each layout request. The help button stays outside
 * the layout, so it is sized by hand and moved on every resize. The pictures, pens and gradient
 * are looked up in the skin at each paint, except for the stand-alone help button, which uses the
 * compiled-in pictures.
 */
#include "ltui_titlebar.h"

#include "ltui_styleconfig.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QResizeEvent>
#include <QSpacerItem>
#include <QToolButton>
#include <QVariant>

#include <algorithm>

namespace {

// Height of every panel title bar, whatever the skin's size hint says.
const int TitleBarHeight = 27;
// Gap between the help button and the title bar's right end.
const int HelpButtonRightGap = 4;
// The dynamic properties of a tool button the title bar fits: that it shows its text when there
// is room, and its width with the text, measured when it last showed it.
const char *const WantsTextProperty = "ltTitleBarWantsText";
const char *const TextWidthProperty = "ltTitleBarTextWidth";

// The width a tool button takes with its text beside its icon: measured while it shows the text;
// while it shows its icon alone, the last measure, or the text's width added to the icon's as
// QToolButton's size hint adds it.
int widthWithText(QToolButton *button)
{
    if (button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon) {
        const int width = button->sizeHint().width();
        // Kept on the button because its size hint stops counting the text once fitToolButtons has
        // switched it to its icon alone.
        button->setProperty(TextWidthProperty, width);
        return width;
    }
    const QVariant measured = button->property(TextWidthProperty);
    if (measured.isValid())
        return measured.toInt();
    const QFontMetrics metrics = button->fontMetrics();
    // With an icon-only hint of 24, a text 40 wide and a space 4 wide this gives 24 + 4 + 40 + 8 =
    // 76.
    return button->sizeHint().width() + 4
        + metrics.size(Qt::TextShowMnemonic, button->text()).width()
        + 2 * metrics.horizontalAdvance(QLatin1Char(' '));
}

// Draws background, then glyph, each stretched over the widget (aspect ratio ignored, smoothly
// scaled); a null picture draws nothing.
void paintButtonPictures(QWidget *widget, const QPixmap &background, const QPixmap &glyph)
{
    // Painting on a widget works only inside its paint event, so this may be called from nowhere
    // else.
    QPainter painter(widget);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QRect area = widget->rect();
    for (const QPixmap *picture : {&background, &glyph}) {
        if (!picture->isNull())
            painter.drawPixmap(area, *picture);
    }
}

}

// ---------------------------------------------------------------------------------------------
// LTTitleBarButton

LTTitleBarButton::LTTitleBarButton(const QString &glyphKey, QWidget *parent)
    : QPushButton(parent)
    , m_glyphKey(glyphKey)
{
    // A click on the button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

LTTitleBarButton::~LTTitleBarButton() = default;

void LTTitleBarButton::setButton(const QString &glyphKey)
{
    m_glyphKey = glyphKey;
    // A repaint is enough: the size hint comes from the background picture, not from the glyph.
    update();
}

QSize LTTitleBarButton::sizeHint() const
{
    // The normal picture counts in every state, so hovering or pressing does not change the wanted
    // size.
    return LTStyleValue<QPixmap>(QStringLiteral("titleBarButtonNormal")).size();
}

void LTTitleBarButton::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    // paintEvent chooses the background by underMouse(), so entering and leaving must each ask for
    // a repaint.
    update();
}

void LTTitleBarButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    update();
}

void LTTitleBarButton::paintEvent(QPaintEvent *)
{
    // Down is tested first: a pressed button under the pointer shows the pressed picture, not the
    // hover one.
    const QString backgroundKey = isDown() ? QStringLiteral("titleBarButtonPressed")
            : underMouse()                 ? QStringLiteral("titleBarButtonHover")
                                           : QStringLiteral("titleBarButtonNormal");
    paintButtonPictures(this, LTStyleValue<QPixmap>(backgroundKey),
        LTStyleValue<QPixmap>(m_glyphKey));
}

bool LTTitleBarButton::hitButton(const QPoint &) const
{
    return true;
}

// ---------------------------------------------------------------------------------------------
// LTHelpButton

LTHelpButton::LTHelpButton(QWidget *parent)
    : QPushButton(parent)
{
}

LTHelpButton::~LTHelpButton() = default;

QSize LTHelpButton::sizeHint() const
{
    return QPixmap(QStringLiteral(":/images/title_bar_button_normal.png")).size();
}

bool LTHelpButton::event(QEvent *event)
{
    if (event->type() == QEvent::StyleChange) {
        // Returning true here keeps the event from QPushButton, so its own reaction to a style
        // change does not run.
        setFixedSize(sizeHint());
        updateGeometry();
        return true;
    }
    return QPushButton::event(event);
}

void LTHelpButton::paintEvent(QPaintEvent *)
{
    const QString background = isDown() ? QStringLiteral(":/images/title_bar_button_pressed.png")
            : underMouse()              ? QStringLiteral(":/images/title_bar_button_hover.png")
                                        : QStringLiteral(":/images/title_bar_button_normal.png");
    paintButtonPictures(this, QPixmap(background),
        QPixmap(QStringLiteral(":/images/title_bar_help.png")));
}

bool LTHelpButton::hitButton(const QPoint &) const
{
    return true;
}

// ---------------------------------------------------------------------------------------------
// LTTitleBar

LTTitleBar::LTTitleBar(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    setFixedHeight(TitleBarHeight);
    layout->setContentsMargins(0, 0, 0, 2);
    // The virtual call reaches this class's resizeEvent even from the constructor; with no help
    // button and an empty row, its two own steps change nothing yet.
    QResizeEvent resize(size(), QSize());
    QCoreApplication::sendEvent(this, &resize);
}

LTTitleBar::~LTTitleBar() = default;

void LTTitleBar::addTitleBarButton(LTTitleBarButton *button)
{
    layout()->addWidget(button);
}

void LTTitleBar::addToolButton(QToolButton *button)
{
    // Text, icon and style should be set before the button is added: the tool tip and name are
    // copied once, and a tool tip or name the caller has set is kept.
    if (!button->text().isEmpty()) {
        if (button->toolTip().isEmpty())
            button->setToolTip(button->text());
        if (button->accessibleName().isEmpty())
            button->setAccessibleName(button->text());
    }
    // The wish is stored because fitToolButtons overwrites the style, which afterwards no longer
    // tells what the caller asked for.
    button->setProperty(WantsTextProperty,
        button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !button->text().isEmpty());
    layout()->addWidget(button);
    fitToolButtons();
}

void LTTitleBar::fitToolButtons()
{
    QLayout *row = layout();
    if (!row)
        return;
    QList<QToolButton *> fitted;
    int needed = row->contentsMargins().left() + row->contentsMargins().right();
    int items = 0;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem *item = row->itemAt(i);
        QWidget *widget = item->widget();
        // A widget is not hidden merely because the bar is off screen, so a row can be measured
        // before it is shown.
        if (widget && widget->isHidden())
            continue;
        auto *button = qobject_cast<QToolButton *>(widget);
        // A button without an icon is left alone, since icon-only style would leave it nothing to
        // show; it still counts below with its minimum width.
        if (button && button->property(WantsTextProperty).toBool() && !button->icon().isNull()) {
            fitted.append(button);
            needed += widthWithText(button);
        } else {
            // Spacers come here too: their widget is null, and the cast of null gives null.
            needed += item->minimumSize().width();
        }
        ++items;
    }
    if (fitted.isEmpty())
        return;
    // Gaps lie between the counted items, so 3 items at spacing 6 add 12; the clamps keep an empty
    // row or a negative spacing from reducing the sum.
    needed += std::max(0, items - 1) * std::max(0, row->spacing());
    int room = width();
    // The layout knows nothing of the help button, so its width and gap are taken off here to keep
    // the texts from running under it.
    if (m_helpButton)
        room -= m_helpButton->width() + HelpButtonRightGap;
    // In a bar 300 wide with a help button 20 wide, room is 276: a row needing 276 keeps its
    // texts, one needing 277 shows icons. Because needed includes the texts even while they are
    // hidden, they return when the bar grows.
    const Qt::ToolButtonStyle style
        = needed <= room ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
    for (QToolButton *button : qAsConst(fitted))
        button->setToolButtonStyle(style);
}

bool LTTitleBar::event(QEvent *event)
{
    // The base class goes first, and its result is returned unchanged: fitting the buttons does
    // not mark the event as handled.
    const bool handled = QWidget::event(event);
    // A style that does not change posts no new layout: the fit settles at once.
    if (event->type() == QEvent::LayoutRequest)
        fitToolButtons();
    return handled;
}

void LTTitleBar::addWidget(QWidget *widget)
{
    layout()->addWidget(widget);
}

void LTTitleBar::addSpacerItem(QSpacerItem *item)
{
    layout()->addItem(item);
}

void LTTitleBar::addSeparator()
{
    auto *line = new QFrame(this);
    line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    layout()->addWidget(line);
}

void LTTitleBar::addHelpButton(const QString &tag)
{
    m_helpButton = new LTTitleBarButton(QStringLiteral("titleBarHelp"), this);
    // No layout sizes this button, so it takes its size hint here; placeHelpButton relies on that
    // size.
    m_helpButton->resize(m_helpButton->sizeHint());
    m_helpButton->setToolTip(tr("Help"));
    m_helpButton->setAccessibleName(tr("Help"));
    connect(m_helpButton, &QAbstractButton::clicked, this, &LTTitleBar::helpRequested);
    m_helpTag = tag;
    // Placed and shown at once as well, so that a button added to a title bar already on screen
    // neither stays hidden nor covers the row's first widget until the next resize.
    placeHelpButton();
    m_helpButton->show();
    update();
}

void LTTitleBar::placeHelpButton()
{
    // Resizes also arrive before a help button exists. For a bar of 300 x 27 and a button of 20 x
    // 19 the position is x = 300 - 20 - 4 = 276, y = (27 - 19) / 2 = 4.
    if (m_helpButton) {
        m_helpButton->move(width() - m_helpButton->width() - HelpButtonRightGap,
            (height() - m_helpButton->height()) / 2);
    }
}

void LTTitleBar::helpRequested()
{
    // The tag is read at the click, not when the button was made.
    emit activeHelpTag(m_helpTag);
}

QSize LTTitleBar::sizeHint() const
{
    return LTStyleValue<QSize>(QStringLiteral("LTTitleBar.sizeHint"));
}

QSize LTTitleBar::minimumSizeHint() const
{
    // A layout holding the bar thus takes the skin's width as the least it should give.
    return sizeHint();
}

void LTTitleBar::paintEvent(QPaintEvent *)
{
    ltPaintTitleBarStrip(this, QStringLiteral("LTTitleBar"));
}

void LTTitleBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeHelpButton();
    fitToolButtons();
}

void ltPaintTitleBarStrip(QWidget *widget, const QString &prefix)
{
    // Must run inside the widget's paint event.
    QPainter painter(widget);
    const QRect r = widget->rect();

    painter.setPen(LTStyleValue<QPen>(prefix + QStringLiteral(".borderTopPen")));
    painter.drawLine(r.topLeft(), r.topRight());

    QLinearGradient gradient =
            LTStyleValue<QLinearGradient>(prefix + QStringLiteral(".backgroundGradient"));
    // The skin's gradient brings the colour stops; its line is set here for the widget's present
    // height. At height 27 it runs from row 1 to row 24.
    gradient.setStart(r.topLeft() + QPoint(0, 1));
    gradient.setFinalStop(r.bottomLeft() - QPoint(0, 2));
    // At height 27 this fills rows 1 to 24, between the top line in row 0 and the bottom lines in
    // rows 25 and 26.
    painter.fillRect(r.adjusted(0, 1, 0, -2), gradient);

    painter.setPen(LTStyleValue<QPen>(prefix + QStringLiteral(".borderBottomPen")));
    painter.drawLine(r.bottomLeft() - QPoint(0, 1), r.bottomRight() - QPoint(0, 1));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
}
