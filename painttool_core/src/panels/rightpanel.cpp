#include "panels/rightpanel.h"

#include "panels/titlebarwidget.h"

#include <QAction>
#include <QSplitter>
#include <QVBoxLayout>

RightPanel::RightPanel(QWidget *parent)
    : QWidget(parent)
    , m_toolBar(new PressedToolBar(this))
    , m_splitter(new QSplitter(Qt::Vertical, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    m_toolBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_toolBar->setIconSize(QSize(21, 21));
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_splitter);
}

void RightPanel::addTool(QAction *action, QWidget *widget)
{
    if (!action || !widget)
        return;
    m_widgets.insert(action, widget);
    addWidget(widget);
    addAction(action);
    connect(action, &QAction::toggled, this, &RightPanel::minimazed);
    widget->setVisible(action->isChecked());
}

void RightPanel::addWidget(QWidget *widget)
{
    m_splitter->addWidget(widget);
}

void RightPanel::addAction(QAction *action)
{
    m_toolBar->addAction(action);
}

void RightPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    emit shown();
}

void RightPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit hidden();
}

void RightPanel::minimazed(bool b)
{
    if (QWidget *widget = m_widgets.value(qobject_cast<QAction *>(sender()), nullptr))
        widget->setVisible(b);
}
