#include "ovlefttoolbarwidget.h"

#include "ovpopupactionwindow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

void Ui_OVLeftToolbarWidget::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("OVLeftToolbarWidget"));
    form->resize(102, 50);
    QSizePolicy formPolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    formPolicy.setHorizontalStretch(0);
    formPolicy.setVerticalStretch(0);
    formPolicy.setHeightForWidth(form->sizePolicy().hasHeightForWidth());
    form->setSizePolicy(formPolicy);

    horizontalLayout = new QHBoxLayout(form);
    horizontalLayout->setSpacing(0);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSizeConstraint(QLayout::SetDefaultConstraint);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);

    btAction = new QToolButton(form);
    btAction->setObjectName(QStringLiteral("btAction"));
    QSizePolicy actionPolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    actionPolicy.setHorizontalStretch(0);
    actionPolicy.setVerticalStretch(0);
    actionPolicy.setHeightForWidth(btAction->sizePolicy().hasHeightForWidth());
    btAction->setSizePolicy(actionPolicy);
    btAction->setMinimumSize(QSize(50, 0));
    btAction->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    horizontalLayout->addWidget(btAction);

    btPopup = new QPushButton(form);
    btPopup->setObjectName(QStringLiteral("btPopup"));
    QSizePolicy popupPolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    popupPolicy.setHorizontalStretch(0);
    popupPolicy.setVerticalStretch(0);
    popupPolicy.setHeightForWidth(btPopup->sizePolicy().hasHeightForWidth());
    btPopup->setSizePolicy(popupPolicy);
    btPopup->setMinimumSize(QSize(0, 50));
    btPopup->setMaximumSize(QSize(12, 16777215));
    btPopup->setFlat(false);
    horizontalLayout->addWidget(btPopup);

    retranslateUi(form);
    QMetaObject::connectSlotsByName(form);
}

void Ui_OVLeftToolbarWidget::retranslateUi(QWidget *form)
{
    form->setWindowTitle(QCoreApplication::translate("OVLeftToolbarWidget", "Form"));
    btAction->setText(QCoreApplication::translate("OVLeftToolbarWidget", "..."));
    btPopup->setText(QString());
}

OVLeftToolbarWidget::OVLeftToolbarWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_OVLeftToolbarWidget)
{
    ui->setupUi(this);
}

OVLeftToolbarWidget::~OVLeftToolbarWidget()
{
    delete ui;
}

QAbstractButton *OVLeftToolbarWidget::actionButton() const
{
    return ui->btAction;
}

QWidget *OVLeftToolbarWidget::popupButton() const
{
    return ui->btPopup;
}

OVLeftToolbarToolAction::OVLeftToolbarToolAction(const QString &text, QObject *parent)
    : QWidgetAction(parent)
    , m_popup(new OVPopupActionWindow(nullptr))
{
    setText(text);
}

OVLeftToolbarToolAction::~OVLeftToolbarToolAction()
{
    delete m_popup;
}

QWidget *OVLeftToolbarToolAction::createWidget(QWidget *parent)
{
    auto *widget = new OVLeftToolbarWidget(parent);
    auto *actionButton = static_cast<QToolButton *>(widget->actionButton());
    actionButton->setIcon(icon());
    if (auto *toolBar = qobject_cast<QToolBar *>(parent))
        actionButton->setIconSize(toolBar->iconSize());
    actionButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    actionButton->setText(text());
    if (parent)
        widget->resize(parent->width(), widget->height());
    connect(actionButton, &QAbstractButton::clicked, this, &QAction::trigger);
    connect(static_cast<QPushButton *>(widget->popupButton()), &QAbstractButton::clicked, this,
        &OVLeftToolbarToolAction::onPopup);
    if (!m_hasChildTools)
        widget->popupButton()->hide();
    return widget;
}

void OVLeftToolbarToolAction::onPopup()
{
    auto *button = qobject_cast<QWidget *>(sender());
    if (!button)
        return;
    m_popup->showNear(button->mapToGlobal(button->rect().topRight()));
}

bool OVLeftToolbarToolAction::setChildTools(const QList<const LTOVNodes::ToolDescriptor *> &tools,
    const QList<const LTOVNodes::OVNodeGraph *> &graphs)
{
    m_hasChildTools = true;
    const QList<QWidget *> widgets = createdWidgets();
    for (QWidget *created : widgets) {
        if (auto *entry = qobject_cast<OVLeftToolbarWidget *>(created))
            entry->popupButton()->show();
    }
    return m_popup->setSubtools(tools, graphs);
}
