/*
 * Paints and lays out side panels made from plain widgets. A dock manages its own geometry without
 * a layout: a resize reaches event(), which has placeContent() fit the content and the help
 * button, while a title change just asks for a repaint. paintEvent() reads colours, gradient and
 * arrow from the skin on each call, so no look is cached. Inside an area the splitter sizes the
 * docks, and that sizing is what drives the resize path.
 */
#include "ovpseudodockwidget.h"

#include "ltui_styleconfig.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Rows above the content: the 20-row strip and a gap of 2.
const int ContentTop = 22;
// The strip's last row.
const int StripBottom = 19;
// The help button's distance from the dock's right end and from its top.
const int HelpButtonRightMargin = 4;
const int HelpButtonTop = 1;
// The arrow's distance from the strip's left end (right end for right-to-left layouts) and the
// title's from the strip's left end.
const int ArrowInset = 11;
const int TitleInset = 42;
// How far above the dock the window is asked for a bar the strip joins.
const int AboveDistance = 4;

} // namespace

struct OVPseudoDockWidget::Private
{
    // Turns null when the content is deleted elsewhere, so the tests on it below also cover a
    // content that has died.
    QPointer<QWidget> m_widget;
};

OVPseudoDockWidget::OVPseudoDockWidget(QWidget *parent, const QString &helpTag)
    : QWidget(parent)
    , m_helpButton(QStringLiteral("titleBarHelp"), this)
    , m_helpTag(helpTag)
{
    // No layout sizes the button, and placeContent() needs its final width to place it from the
    // right.
    m_helpButton.resize(m_helpButton.sizeHint());
    // A glyph alone: the name is the tool tip's and the accessible name's.
    m_helpButton.setToolTip(tr("Help"));
    m_helpButton.setAccessibleName(tr("Help"));
    if (m_helpTag.isEmpty())
        m_helpButton.hide();
    connect(&m_helpButton, &LTTitleBarButton::clicked, this, &OVPseudoDockWidget::helpRequested);
}

// Defined here, where Private is a complete type and can be destroyed.
OVPseudoDockWidget::~OVPseudoDockWidget() = default;

void OVPseudoDockWidget::setWidget(QWidget *widget)
{
    if (widget == d->m_widget)
        return;
    // The old content is only detached; from here on its deletion is up to the code that supplied
    // it.
    if (d->m_widget) {
        d->m_widget->hide();
        d->m_widget->setParent(nullptr);
    }
    d->m_widget = widget;
    if (!widget)
        return;
    widget->setGeometry(rect().adjusted(0, ContentTop, 0, 0));
    widget->setParent(this);
    // Needed because setParent() leaves a widget hidden, even one that was visible before.
    widget->show();
}

void OVPseudoDockWidget::setHelpTag(const QString &tag)
{
    m_helpTag = tag;
    m_helpButton.show();
}

bool OVPseudoDockWidget::isFloating() const
{
    return false;
}

void OVPseudoDockWidget::setUpdatesEnabled(bool enable)
{
    // QWidget's function of this name is not virtual, so a call through a QWidget pointer switches
    // the dock itself. In an area the parent is the splitter, so the neighbouring docks stop and
    // resume painting too.
    if (QWidget *parent = parentWidget())
        parent->setUpdatesEnabled(enable);
}

void OVPseudoDockWidget::helpRequested()
{
    emit activeHelpTag(m_helpTag);
}

void OVPseudoDockWidget::placeContent()
{
    if (d->m_widget)
        d->m_widget->setGeometry(rect().adjusted(0, ContentTop, 0, 0));
    // A dock 200 wide with a button 16 wide puts the button at x = 200 - 16 - 4 = 180.
    m_helpButton.move(width() - m_helpButton.width() - HelpButtonRightMargin, HelpButtonTop);
}

bool OVPseudoDockWidget::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        placeContent();
        // Returning here keeps the event from QWidget::event(), so resizeEvent() is not called for
        // a dock.
        return true;
    case QEvent::WindowTitleChange:
        update();
        return true;
    default:
        return QWidget::event(event);
    }
}

bool OVPseudoDockWidget::belowToolBarOrMenuBar() const
{
    const QWidget *top = window();
    // A dock whose top is at row 30 of the window probes row 26. At the window's top edge the
    // point falls outside, childAt() gives null and both casts yield false.
    const QWidget *above = top->childAt(mapTo(top, QPoint(0, -AboveDistance)));
    return qobject_cast<const QToolBar *>(above) || qobject_cast<const QMenuBar *>(above);
}

void OVPseudoDockWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);

    QRect strip(0, 0, width(), StripBottom + 1);
    // Row -1 is clipped by the widget. The visible effect is on the gradient, inset by one row: it
    // now starts at row 0 and covers the background line otherwise seen along the top.
    if (belowToolBarOrMenuBar())
        strip.setTop(-1);

    painter.fillRect(strip,
        LTStyleValue<QColor>(QStringLiteral("OVPseudoDockWidget.backgroundColor")));
    painter.setPen(LTStyleValue<QColor>(QStringLiteral("OVPseudoDockWidget.bottomBorderColor")));
    // QRect's bottom is its last row, 19, so the two border lines take rows 18 and 19.
    painter.drawLine(QPoint(strip.left(), strip.bottom() - 1),
        QPoint(strip.right() - 1, strip.bottom() - 1));
    painter.setPen(LTStyleValue<QColor>(QStringLiteral("OVPseudoDockWidget.bottomBorderColor2")));
    painter.drawLine(QPoint(strip.left(), strip.bottom()), QPoint(strip.right() - 1, strip.bottom()));

    QLinearGradient gradient =
            LTStyleValue<QLinearGradient>(QStringLiteral("OVPseudoDockWidget.backgroundGradient"));
    // The skin supplies the colours; the end points are replaced to span rows 1 to 17 of the
    // strip.
    gradient.setStart(0, 1);
    gradient.setFinalStop(0, strip.bottom() - 2);
    // Stops at row 17 to spare both border lines, and leaves one column of background at each
    // side.
    painter.fillRect(strip.adjusted(1, 1, -1, -2), gradient);

    painter.setPen(LTStyleValue<QColor>(QStringLiteral("OVPseudoDockWidget.fontColor")));

    const Qt::LayoutDirection direction = layoutDirection();
    const QPixmap arrow = LTStyleValue<QPixmap>(QStringLiteral("doubleArrow%1")
            .arg(direction == Qt::RightToLeft ? QStringLiteral("Left") : QStringLiteral("Right")));
    // The vertical place is measured from row 0 whether or not the strip starts above it.
    const QRect arrowRect(strip.left() + ArrowInset, (strip.height() - arrow.height()) / 2,
        arrow.width(), arrow.height());
    // visualRect() mirrors the rectangle within the strip: in a strip 200 wide, an arrow 10 wide
    // at x = 11 moves to x = 179 for right-to-left.
    painter.drawPixmap(QStyle::visualRect(direction, strip, arrowRect), arrow);

    // The title's place is the same in both layout directions.
    const QRect titleRect(strip.left() + TitleInset, strip.top(), strip.width() - TitleInset,
        strip.height());
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    painter.setFont(titleFont);
    const QString title = fontMetrics().elidedText(windowTitle(), Qt::ElideRight, titleRect.width());
    painter.drawText(titleRect.translated(0, 1), Qt::AlignVCenter, title);
}

struct OVPseudoDockWidgetArea::Private
{
    QSplitter *m_splitter = nullptr;
};

OVPseudoDockWidgetArea::OVPseudoDockWidgetArea(QWidget *parent)
    : QWidget(parent)
{
    // A splitter made without an orientation is horizontal.
    d->m_splitter = new QSplitter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(d->m_splitter);
}

OVPseudoDockWidgetArea::OVPseudoDockWidgetArea(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
{
    d->m_splitter = new QSplitter(orientation, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(d->m_splitter);
}

OVPseudoDockWidgetArea::~OVPseudoDockWidgetArea() = default;

void OVPseudoDockWidgetArea::addDockWidget(Qt::DockWidgetArea, OVPseudoDockWidget *dock,
    Qt::Orientation)
{
    if (!dock)
        return;
    // addWidget() reparents the dock to the splitter; a dock already in it moves to the end.
    d->m_splitter->addWidget(dock);
    dock->show();
    updateGeometry();
}

void OVPseudoDockWidgetArea::removeDockWidget(OVPseudoDockWidget *dock)
{
    if (!dock)
        return;
    // Losing its parent is enough to take the dock out of the splitter, which drops a child that
    // leaves it.
    dock->setParent(nullptr);
    dock->hide();
    updateGeometry();
}

QSize OVPseudoDockWidgetArea::sizeHint() const
{
    // With a layout installed this is the layout's hint: the splitter's own plus the margins.
    return QWidget::sizeHint();
}
