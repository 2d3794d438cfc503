#include "panels/titlebarwidget.h"

#include "ltui_dockwidgettitlebar.h"
#include "ltui_styleconfig.h"
#include "ltui_userprompts.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>

namespace {

const int TitleBarHeight = 40;
const int ButtonSize = 15;

// A title tool bar holding one separator, as high as the title bar.
TitleToolBar *separatorBar(QWidget *parent)
{
    auto *bar = new TitleToolBar(parent);
    bar->addSeparator();
    bar->setFixedHeight(TitleBarHeight);
    return bar;
}

}

void TitleToolBar::paintEvent(QPaintEvent *)
{ }

TitleBarWidget::TitleBarWidget(QWidget *parent)
    : QWidget(parent)
    , m_closeButton(QStringLiteral("titleBarClose"), this)
    , m_maximizeButton(QStringLiteral("titleBarMaximize"), this)
    , m_minimizeButton(QStringLiteral("titleBarMinimize"), this)
    , m_close(new QAction(QStringLiteral("close"), this))
    , m_restore(new QAction(QStringLiteral("restore"), this))
    , m_minimize(new QAction(QStringLiteral("minimaze"), this))
    , m_mainLayout(new QHBoxLayout(this))
    , m_innerLayout(new QHBoxLayout)
    , m_leftToolBar(new TitleToolBar(this))
    , m_centralToolBar(new PressedButtonsToolBar(this))
    , m_rightToolBar(new PressedToolBar(this))
    , m_rightColumnSwitches(new TitleToolBar(this))
    , m_rightColumnBar(new TitleToolBar(this))
    , m_menuBar(new QMenuBar)
{
    setFixedHeight(TitleBarHeight);
    m_close->setShortcut(QKeySequence(Qt::ALT + Qt::Key_F4));
    for (LTTitleBarButton *button : {&m_closeButton, &m_maximizeButton, &m_minimizeButton})
        button->setFixedSize(ButtonSize, ButtonSize);
    connect(&m_closeButton, &QAbstractButton::clicked, m_close, &QAction::trigger);
    connect(&m_maximizeButton, &QAbstractButton::clicked, m_restore, &QAction::trigger);
    connect(&m_minimizeButton, &QAbstractButton::clicked, m_minimize, &QAction::trigger);

    m_centralToolBar->setIconSize(QSize(25, 25));
    m_centralToolBar->layout()->setSpacing(2);
    m_centralToolBar->addSeparator();

    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(5);
    m_mainLayout->addWidget(m_menuBar);
    m_mainLayout->addWidget(m_leftToolBar);
    m_mainLayout->addWidget(m_centralToolBar);
    m_mainLayout->addLayout(m_innerLayout);
    m_mainLayout->addStretch();
    m_mainLayout->addWidget(m_rightToolBar);
    m_mainLayout->addWidget(separatorBar(this));
    m_mainLayout->addWidget(m_rightColumnSwitches);
    m_mainLayout->addWidget(separatorBar(this));
    m_mainLayout->addWidget(m_rightColumnBar);
    m_mainLayout->addWidget(&m_minimizeButton, 2);
    m_mainLayout->addWidget(&m_maximizeButton, 2);
    m_mainLayout->addWidget(&m_closeButton, 2);
}

// The buttons are members, destroyed before the layout: they leave it first, so it never holds a
// gone widget.
TitleBarWidget::~TitleBarWidget()
{
    for (LTTitleBarButton *button : {&m_closeButton, &m_maximizeButton, &m_minimizeButton}) {
        m_mainLayout->removeWidget(button);
        button->setParent(nullptr);
    }
}

void TitleBarWidget::addWidget(QWidget *widget)
{
    m_innerLayout->addWidget(widget);
}

QSize TitleBarWidget::sizeHint() const
{
    return QSize(0, TitleBarHeight);
}

QSize TitleBarWidget::minimumSizeHint() const
{
    return QSize(0, TitleBarHeight);
}

void TitleBarWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = rect();
    QLinearGradient gradient = LTStyleConfig::instance()->value<QLinearGradient>(
        QStringLiteral("MenuBarEmptyArea.backgroundGradient"));
    gradient.setStart(0, 0);
    gradient.setFinalStop(0, area.bottom());
    painter.fillRect(area, gradient);
}

void TitleBarWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !qobject_cast<QDockWidget *>(parentWidget())) {
        m_pressPosition = event->pos();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TitleBarWidget::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton) && !m_pressPosition.isNull() && parentWidget()) {
        parentWidget()->move(event->globalPos() - m_pressPosition);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TitleBarWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressPosition = QPoint();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TitleBarWidget::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu;
    if (!titleBarButtonRect(this, Qt::WindowMinimizeButtonHint).isNull()) {
        menu.addAction(m_restore);
        menu.addAction(m_minimize);
    }
    menu.addSeparator();
    if (!titleBarButtonRect(this, Qt::WindowCloseButtonHint).isNull())
        menu.addAction(m_close);
    OVUserPrompts::execMenu(&menu, event->globalPos());
    event->accept();
}
