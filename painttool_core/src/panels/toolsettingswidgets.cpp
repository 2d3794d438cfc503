/*
 * Shows one tool's settings widget at a time and carries its availability and title to the button
 * and window that present it. ToolWidgetsContainer::showWidget drives the flow: widgetShown
 * enables the button and shows or hides the window, then the widgets switch, and titleChanged
 * updates the window title and header label. The placeholder sits in the popup's layout, so what
 * the container switches is what the window displays. Toggling the dock action changes the window
 * mode, and the return to popup mode reopens it through a click on the button. TopSettingsWidget
 * places that button between its two groups of widgets.
 */
#include "panels/toolsettingswidgets.h"

#include "ltui_dockwidgettitlebar.h"
#include "ltui_styleconfig.h"
#include "panels/titlebarwidget.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

ToolWidgetsContainer::ToolWidgetsContainer(QWidget *parent)
    : QScrollArea(parent)
    , m_placeholder(new QWidget)
    , m_placeholderLayout(new QVBoxLayout(m_placeholder))
{
    m_placeholderLayout->setContentsMargins(0, 0, 0, 0);
}

ToolWidgetsContainer::~ToolWidgetsContainer()
{
    // The QPointer turns null if a Qt parent has already deleted the placeholder, and one that
    // still has a parent is left to it, so it is never deleted twice.
    if (m_placeholder && !m_placeholder->parent())
        delete m_placeholder.data();
}

void ToolWidgetsContainer::addWidget(const QString &uuid, QWidget *widget)
{
    if (!widget)
        return;
    m_widgets.insert(uuid, widget);
    m_placeholderLayout->addWidget(widget);
    widget->hide();
}

void ToolWidgetsContainer::addTitle(const QString &uuid, const QString &title)
{
    // Only stores the title; if the widget is already showing, the new title is announced at the
    // next showWidget call.
    m_titles.insert(uuid, title);
}

void ToolWidgetsContainer::showWidget(QString uuid, bool bShow)
{
    if (!bShow) {
        if (uuid != m_currentUuid)
            return;
        setMaximumHeight(0);
        showOnly(nullptr);
        emit titleChanged(QString());
        return;
    }
    QWidget *widget = m_widgets.value(uuid, nullptr);
    if (widget) {
        m_currentUuid = uuid;
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
    showOnly(widget);
    emit titleChanged(m_titles.value(uuid));
}

void ToolWidgetsContainer::showWidget(QString uuid)
{
    showWidget(uuid, true);
}

void ToolWidgetsContainer::showOnly(QWidget *widget)
{
    // Emitted before the widgets switch, so directly connected slots still find the previous
    // widget's visibility.
    emit widgetShown(widget != nullptr);
    // The others are hidden before the new one is shown, so the placeholder does not have to make
    // room for both.
    for (QWidget *registered : qAsConst(m_widgets)) {
        if (registered != widget)
            registered->hide();
    }
    if (widget)
        widget->show();
    m_placeholderLayout->activate();
    m_placeholderLayout->update();
}

SettingsWindowPopup::SettingsWindowPopup(QWidget *parent)
    : QWidget(parent, Qt::Popup)
    , m_layout(new QVBoxLayout(this))
    , m_titleBar(new DockWidgetTitleBar(this))
    , m_toolBar(new TitleToolBar(this))
    , m_dockAction(new QAction(this))
    , m_titleLabel(new QLabel(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_titleBar->setFixedHeight(m_titleBar->sizeHint().height());
    m_titleBar->hide();
    m_layout->addWidget(m_titleBar);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(9, 2, 2, 9);
    header->addWidget(m_titleLabel);
    header->addStretch();
    header->addWidget(m_toolBar, 0, Qt::AlignRight);
    m_toolBar->setIconSize(QSize(21, 21));
    m_layout->addLayout(header);
    setFixedWidth(280);

    setDockTexts(QStringLiteral("settings_dock_out"), tr("Undock Window"));
    m_dockAction->setText(tr("Undock window"));
    m_dockAction->setCheckable(true);
    m_dockAction->setChecked(true);
    m_toolBar->addAction(m_dockAction);
    // Checked means popup mode. Connecting after setChecked(true) keeps the initial check from
    // running switchHint during construction.
    connect(m_dockAction, &QAction::toggled, this, &SettingsWindowPopup::switchHint);
}

void SettingsWindowPopup::setPlaceHolder(QWidget *widget)
{
    m_layout->addWidget(widget);
}

void SettingsWindowPopup::setDockTexts(const QString &iconKey, const QString &text)
{
    m_dockAction->setIcon(QIcon(LTStyleValue<QPixmap>(iconKey)));
    m_dockAction->setText(text);
    m_dockAction->setToolTip(text);
    m_dockAction->setStatusTip(text);
}

void SettingsWindowPopup::switchHint(bool bPopup)
{
    if (!bPopup) {
        close();
        // Changing the window flags hides the widget, so show() has to follow.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::CustomizeWindowHint
            | Qt::WindowStaysOnTopHint);
        show();
        m_titleBar->show();
        m_titleLabel->hide();
        m_popup = false;
        setDockTexts(QStringLiteral("settings_dock_in"), tr("Dock Window"));
        return;
    }
    setWindowFlags(Qt::Popup);
    m_titleBar->hide();
    m_titleLabel->show();
    // Must be set before nowPopup is emitted: the resulting click ends in
    // ToolSettingsContainer::onClick, which reads isPopup() to decide whether to move the window.
    m_popup = true;
    emit nowPopup();
    setDockTexts(QStringLiteral("settings_dock_out"), tr("Undock Window"));
}

void SettingsWindowPopup::onTitleChange(QString title)
{
    setWindowTitle(title);
    // The label is updated even while hidden in floating mode, so it is right when the popup form
    // returns.
    m_titleLabel->setText(title);
    m_titleBar->update();
}

void SettingsWindowPopup::showEvent(QShowEvent *)
{ }

ToolSettingsContainer::ToolSettingsContainer(QWidget *parent)
    : QToolButton(parent)
    , m_container(new ToolWidgetsContainer)
    , m_popup(new SettingsWindowPopup(this))
{
    setText(tr("Settings"));
    setIcon(QIcon(LTStyleValue<QPixmap>(QStringLiteral("settings_icon"))));
    setFixedSize(32, 32);
    setToolTip(tr("Tool Settings"));
    setStatusTip(tr("Tool Settings"));
    setEnabled(false);
    m_popup->setPlaceHolder(m_container->placeHolder());

    connect(m_container.get(), &ToolWidgetsContainer::titleChanged, m_popup,
        &SettingsWindowPopup::onTitleChange);
    connect(this, &QAbstractButton::clicked, this, &ToolSettingsContainer::onClick);
    connect(m_container.get(), &ToolWidgetsContainer::widgetShown, this, &QWidget::setEnabled);
    connect(m_container.get(), &ToolWidgetsContainer::widgetShown, this,
        &ToolSettingsContainer::onWidgetShow);
    // Goes through click() rather than onClick(), so a disabled button, meaning no settings widget
    // is shown, leaves the popup closed.
    connect(m_popup, &SettingsWindowPopup::nowPopup, this, &QAbstractButton::click);
}

// The container goes first; its placeholder (and the tool widgets in it) go with the popup.
ToolSettingsContainer::~ToolSettingsContainer() = default;

void ToolSettingsContainer::onClick()
{
    // A floating window keeps its own position. For the 32 x 32 button the local point is (0, 31),
    // because QRect's bottom is top + height - 1.
    if (m_popup->isPopup())
        m_popup->move(mapToGlobal(rect().bottomLeft()));
    m_popup->show();
}

void ToolSettingsContainer::onWidgetShow(bool bShow)
{
    // In popup mode a newly available widget opens nothing; the user's click does that. The other
    // three combinations set the visibility to bShow.
    if (!(m_popup->isPopup() && bShow))
        m_popup->setVisible(bShow);
    m_popup->layout()->activate();
}

TopSettingsWidget::TopSettingsWidget(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_settings(new ToolSettingsContainer(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    rebuildLayout();
}

void TopSettingsWidget::addWidget(QWidget *widget, int position)
{
    if (!widget)
        return;
    if (position == BeforeSettings)
        m_before.append(widget);
    else if (position == AfterSettings)
        m_after.append(widget);
    else
        return;
    // A full rebuild is needed because a widget of the first group has to land ahead of the
    // button, not at the end of the layout.
    rebuildLayout();
}

QFrame *TopSettingsWidget::addSeparator(int position)
{
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("line"));
    frame->setFrameShape(QFrame::VLine);
    frame->setFrameShadow(QFrame::Sunken);
    addWidget(frame, position);
    return frame;
}

// Takes everything out and adds it again in order, for example A, button, B, stretch. removeWidget
// deletes nothing, but the lists hold plain pointers, so their widgets must still exist at each
// call. The stretch can be taken at index 0 only after all widgets are out; on the first build
// there is none and takeAt returns null.
void TopSettingsWidget::rebuildLayout()
{
    for (QWidget *widget : qAsConst(m_before))
        m_layout->removeWidget(widget);
    m_layout->removeWidget(m_settings);
    for (QWidget *widget : qAsConst(m_after))
        m_layout->removeWidget(widget);
    // What remains is the stretch of the previous build.
    if (QLayoutItem *item = m_layout->takeAt(0))
        delete item;
    for (QWidget *widget : qAsConst(m_before))
        m_layout->addWidget(widget, 0, Qt::AlignLeft);
    m_layout->addWidget(m_settings);
    for (QWidget *widget : qAsConst(m_after))
        m_layout->addWidget(widget);
    m_layout->addStretch(5);
}
