#include "ltui_dockwidgettitlebar.h"

#include "ltui_styleconfig.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolBar>
#include <QWhatsThis>

namespace {

// Heights of the bar: docked, floating, and floating right below a tool bar or menu bar.
const int DockedHeight = 20;
const int FloatingHeight = 25;
const int FloatingHeightBelowBar = 24;
// The length of the bar in its size hint.
const int HintLength = 75;
// Distance above the bar's top-left corner at which the widget above it is looked for.
const int AboveDistance = 4;
// Gap between neighbouring window buttons.
const int ButtonGap = 6;
// Width of the area at the end of a docked bar that holds the double arrow.
const int ArrowArea = 26;
// Inset of the floating title from both ends.
const int FloatingTitleInset = 25;
// Inset of the docked title from the end away from the arrow.
const int DockedTitleInset = 8;

// The window flags of the parent with the buttons it has by default added, as the title bar sees
// them.
Qt::WindowFlags effectiveButtonFlags(const QWidget *parent)
{
    Qt::WindowFlags flags = parent->windowFlags();
    if (!flags.testFlag(Qt::CustomizeWindowHint)) {
        if (qobject_cast<const QDockWidget *>(parent))
            flags = Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
        else if ((flags & 3) == 3)
            flags |= Qt::WindowCloseButtonHint;
        else
            flags |= Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                    | Qt::WindowCloseButtonHint;
    }
    return flags;
}

// The slot of hint counted from the right end, or -1 when the parent of w lacks the button.
int buttonSlot(const QWidget *w, int hint)
{
    const QWidget *parent = w->parentWidget();
    if (!parent)
        return -1;
    const Qt::WindowFlags flags = effectiveButtonFlags(parent);
    const bool dock = qobject_cast<const QDockWidget *>(parent) != nullptr;
    const struct
    {
        int hint;
        bool present;
    } buttons[] = {
        {Qt::WindowCloseButtonHint, flags.testFlag(Qt::WindowCloseButtonHint)},
        {Qt::WindowMaximizeButtonHint, flags.testFlag(Qt::WindowMaximizeButtonHint) || dock},
        {Qt::WindowMinimizeButtonHint, flags.testFlag(Qt::WindowMinimizeButtonHint)},
        {Qt::WindowContextHelpButtonHint, flags.testFlag(Qt::WindowContextHelpButtonHint)},
    };
    int slot = 0;
    for (const auto &button : buttons) {
        if (!button.present)
            continue;
        if (button.hint == hint)
            return slot;
        ++slot;
    }
    return -1;
}

}

bool hasTitleBarButton(const QWidget *w, int hint)
{
    return buttonSlot(w, hint) >= 0;
}

QRect titleBarButtonRect(const QWidget *w, int hint)
{
    const int slot = buttonSlot(w, hint);
    return slot < 0 ? QRect() : titleBarButtonRectFromPos(w, slot);
}

QRect titleBarButtonRectFromPos(const QWidget *w, int pos)
{
    const QSize picture = LTStyleValue<QPixmap>(QStringLiteral("titleBarButtonNormal")).size();
    const QRect r = w->rect();
    const int top = qRound((r.height() - picture.height()) / 2.0);
    const int x = r.right() - (top / 6 + 4) - picture.width();
    const QRect button(x - pos * (picture.width() + ButtonGap), top, picture.width(),
        picture.height());
    return QStyle::visualRect(w->layoutDirection(), r, button);
}

DockWidgetTitleBar::DockWidgetTitleBar(QWidget *parent)
    : QWidget(parent)
    , m_close(QStringLiteral("titleBarClose"), this)
    , m_maximize(QStringLiteral("titleBarMaximize"), this)
    , m_minimize(QStringLiteral("titleBarMinimize"), this)
    , m_help(QStringLiteral("titleBarHelp"), this)
{
    connect(&m_close, &QAbstractButton::clicked, this, &DockWidgetTitleBar::closeDockWidget);
    connect(&m_maximize, &QAbstractButton::clicked, this, &DockWidgetTitleBar::toggleDockWidget);
    if (parent)
        connect(&m_minimize, &QAbstractButton::clicked, parent, &QWidget::showMinimized);
    connect(&m_help, &QAbstractButton::clicked, this, &DockWidgetTitleBar::whatsThis);
}

DockWidgetTitleBar::~DockWidgetTitleBar() = default;

bool DockWidgetTitleBar::floatingLook() const
{
    const QWidget *parent = parentWidget();
    const auto *dock = qobject_cast<const QDockWidget *>(parent);
    return (!dock || dock->isFloating()) && !qobject_cast<const QToolBar *>(parent);
}

bool DockWidgetTitleBar::belowToolBarOrMenuBar() const
{
    const QWidget *top = window();
    const QWidget *above = top->childAt(mapTo(top, QPoint(0, -AboveDistance)));
    return qobject_cast<const QToolBar *>(above) || qobject_cast<const QMenuBar *>(above);
}

QSize DockWidgetTitleBar::sizeHint() const
{
    const int floatingHeight = belowToolBarOrMenuBar() ? FloatingHeightBelowBar : FloatingHeight;
    const int thickness = floatingLook() ? floatingHeight : DockedHeight;
    const auto *dock = qobject_cast<const QDockWidget *>(parentWidget());
    if (dock && dock->features().testFlag(QDockWidget::DockWidgetVerticalTitleBar))
        return QSize(thickness, HintLength);
    return QSize(HintLength, thickness);
}

QSize DockWidgetTitleBar::minimumSizeHint() const
{
    return sizeHint();
}

void DockWidgetTitleBar::updateButtonVisibility()
{
    const bool floating = floatingLook();
    m_close.setVisible(floating);
    m_maximize.setVisible(floating);
}

void DockWidgetTitleBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateButtonVisibility();
    m_close.setGeometry(titleBarButtonRect(this, Qt::WindowCloseButtonHint));
    m_maximize.setGeometry(titleBarButtonRect(this, Qt::WindowMaximizeButtonHint));
    m_minimize.setGeometry(titleBarButtonRect(this, Qt::WindowMinimizeButtonHint));
    m_help.setGeometry(titleBarButtonRect(this, Qt::WindowContextHelpButtonHint));
}

void DockWidgetTitleBar::paintEvent(QPaintEvent *)
{
    // A dock that was floated or docked since the last resize switches its buttons here.
    updateButtonVisibility();
    QPainter painter(this);
    if (floatingLook())
        paintFloating(painter);
    else
        paintDocked(painter);
}

void DockWidgetTitleBar::paintFloating(QPainter &painter)
{
    QRect r = rect();
    r.setBottom(r.bottom() - 1);

    QLinearGradient gradient = LTStyleValue<QLinearGradient>(
            QStringLiteral("DockWidgetTitleBar.floating.backgroundGradient"));
    gradient.setStart(0, 0);
    gradient.setFinalStop(0, r.bottom());
    painter.fillRect(r, gradient);

    painter.setPen(LTStyleValue<QColor>(QStringLiteral("DockWidgetTitleBar.floating.fontColor")));
    const QRect textArea = r.adjusted(FloatingTitleInset, 0, -FloatingTitleInset, 0);
    const QString title = parentWidget() ? parentWidget()->windowTitle() : windowTitle();
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
        fontMetrics().elidedText(title, Qt::ElideRight, textArea.width()));
}

void DockWidgetTitleBar::paintDocked(QPainter &painter)
{
    QRect r = rect();
    if (belowToolBarOrMenuBar())
        r.setTop(r.top() - 1);

    painter.fillRect(r, LTStyleValue<QColor>(QStringLiteral("DockWidgetTitleBar.backgroundColor")));
    painter.setPen(LTStyleValue<QColor>(QStringLiteral("DockWidgetTitleBar.bottomBorderColor")));
    painter.drawLine(r.bottomLeft() - QPoint(0, 1), r.bottomRight() - QPoint(1, 1));
    painter.setPen(LTStyleValue<QColor>(QStringLiteral("DockWidgetTitleBar.bottomBorderColor2")));
    painter.drawLine(r.bottomLeft(), r.bottomRight() - QPoint(1, 0));

    QLinearGradient gradient =
            LTStyleValue<QLinearGradient>(QStringLiteral("DockWidgetTitleBar.backgroundGradient"));
    gradient.setStart(0, 1);
    gradient.setFinalStop(0, r.bottom() - 2);
    painter.fillRect(r.adjusted(1, 1, -1, -2), gradient);

    painter.setPen(LTStyleValue<QColor>(QStringLiteral("DockWidgetTitleBar.fontColor")));
    const auto *dock = qobject_cast<const QDockWidget *>(parentWidget());
    if (!dock)
        return; // a tool-bar parent: the flat bar alone

    Qt::LayoutDirection direction = layoutDirection();
    if (dock->property("doubleArrowOnRightSide").toBool())
        direction = direction == Qt::LeftToRight ? Qt::RightToLeft : Qt::LeftToRight;
    const bool leftToRight = direction == Qt::LeftToRight;

    const QPixmap arrow = LTStyleValue<QPixmap>(
            leftToRight ? QStringLiteral("doubleArrowRight") : QStringLiteral("doubleArrowLeft"));
    const QRect textArea = leftToRight ? r.adjusted(ArrowArea, -1, -DockedTitleInset, -1)
                                       : r.adjusted(DockedTitleInset, -1, -ArrowArea, -1);
    const QRect arrowRect((ArrowArea - arrow.width()) / 2,
        (textArea.height() - arrow.height()) / 2 - 1, arrow.width(), arrow.height());
    if (!arrow.isNull())
        painter.drawPixmap(QStyle::visualRect(direction, r, arrowRect), arrow);

    painter.drawText(textArea.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter,
        fontMetrics().elidedText(dock->windowTitle(), Qt::ElideRight, textArea.width()));
}

void DockWidgetTitleBar::mousePressEvent(QMouseEvent *event)
{
    if (!parentWidget() || qobject_cast<QDockWidget *>(parentWidget())
            || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressPosition = event->pos();
    event->accept();
}

void DockWidgetTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressPosition.isNull() && event->buttons().testFlag(Qt::LeftButton)) {
        // The window moves by the distance between the pointer and the point pressed, so that
        // this point stays under the pointer; a window frame or a title bar that does not sit
        // at the window's top-left corner makes no jump at the first move.
        QWidget *window = parentWidget();
        window->move(window->pos() + event->globalPos() - mapToGlobal(m_pressPosition));
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void DockWidgetTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressPosition.isNull() && event->button() == Qt::LeftButton) {
        m_pressPosition = QPoint();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void DockWidgetTitleBar::contextMenuEvent(QContextMenuEvent *event)
{
    event->ignore();
    if (!parentWidget() || qobject_cast<QDockWidget *>(parentWidget()))
        return; // the dock widget and its parents handle it
    const std::unique_ptr<QMenu> menu = createWindowMenu();
    menu->exec(event->globalPos());
    event->accept();
}

std::unique_ptr<QMenu> DockWidgetTitleBar::createWindowMenu()
{
    auto menu = std::make_unique<QMenu>();
    QWidget *window = parentWidget();
    if (!window)
        return menu;
    // The entries follow the window's buttons, not the skin's pictures: a skin without
    // "titleBarButtonNormal" gives empty button rectangles but the window keeps its menu.
    const bool minimize = hasTitleBarButton(this, Qt::WindowMinimizeButtonHint);
    const bool maximize = hasTitleBarButton(this, Qt::WindowMaximizeButtonHint);
    if (minimize || maximize) {
        QAction *restore = menu->addAction(tr("Restore"));
        restore->setEnabled(window->isMaximized());
        connect(restore, &QAction::triggered, this, &DockWidgetTitleBar::toggleDockWidget);
    }
    if (minimize) {
        QAction *action = menu->addAction(tr("Minimize"));
        action->setEnabled(!window->isMinimized());
        connect(action, &QAction::triggered, window, &QWidget::showMinimized);
    }
    if (maximize) {
        QAction *action = menu->addAction(tr("Maximize"));
        action->setEnabled(!window->isMaximized());
        connect(action, &QAction::triggered, window, &QWidget::showMaximized);
    }
    menu->addSeparator();
    if (hasTitleBarButton(this, Qt::WindowCloseButtonHint)) {
        QAction *close = menu->addAction(tr("Close"));
        close->setShortcut(QKeySequence(tr("Alt+F4")));
        connect(close, &QAction::triggered, window, &QWidget::close);
    }
    return menu;
}

void DockWidgetTitleBar::closeDockWidget()
{
    if (parentWidget())
        parentWidget()->close();
}

void DockWidgetTitleBar::toggleDockWidget()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    if (auto *dock = qobject_cast<QDockWidget *>(parent)) {
        dock->setFloating(!dock->isFloating());
        return;
    }
    parent->setWindowState(parent->windowState() ^ Qt::WindowMaximized);
}

void DockWidgetTitleBar::whatsThis()
{
    QWhatsThis::enterWhatsThisMode();
}
