#include "ui_ovtoolbrowser.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

void Ui_OVToolBrowser::setupUi(QWidget *browser)
{
    if (browser->objectName().isEmpty())
        browser->setObjectName(QStringLiteral("OVToolBrowser"));
    browser->resize(618, 389);

    verticalLayout = new QVBoxLayout(browser);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(2);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    titleLayout = new QHBoxLayout();
    titleLayout->setContentsMargins(6, 0, 0, 0);
    availableToolsLabel = new QLabel(browser);
    availableToolsLabel->setObjectName(QStringLiteral("availableToolsLabel"));
    titleLayout->addWidget(availableToolsLabel);
    verticalLayout->addLayout(titleLayout);

    treeWidget = new QTreeWidget(browser);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    treeWidget->setColumnCount(3);
    verticalLayout->addWidget(treeWidget);

    controlsLayout = new QHBoxLayout();
    controlsLayout->setSpacing(4);
    controlsLayout->setContentsMargins(6, 6, 6, 6);
    applyToolLabel = new QLabel(browser);
    applyToolLabel->setObjectName(QStringLiteral("applyToolLabel"));
    applyToolLabel->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    controlsLayout->addWidget(applyToolLabel);
    applyToolButton = new QPushButton(browser);
    applyToolButton->setObjectName(QStringLiteral("applyToolButton"));
    applyToolButton->setMinimumWidth(160);
    controlsLayout->addWidget(applyToolButton);
    cancelButton = new QPushButton(browser);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    controlsLayout->addWidget(cancelButton);
    acceptButton = new QPushButton(browser);
    acceptButton->setObjectName(QStringLiteral("acceptButton"));
    controlsLayout->addWidget(acceptButton);
    controlsSpacer = new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    controlsLayout->addItem(controlsSpacer);
    helpLabel = new QLabel(browser);
    helpLabel->setObjectName(QStringLiteral("helpLabel"));
    helpLabel->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    controlsLayout->addWidget(helpLabel);
    helpButton = new QPushButton(browser);
    helpButton->setObjectName(QStringLiteral("helpButton"));
    controlsLayout->addWidget(helpButton);
    verticalLayout->addLayout(controlsLayout);

    stackedWidget = new QStackedWidget(browser);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    verticalLayout->addWidget(stackedWidget);

    retranslateUi(browser);
    QMetaObject::connectSlotsByName(browser);
}

void Ui_OVToolBrowser::retranslateUi(QWidget *browser)
{
    const auto tr
        = [](const char *text) { return QCoreApplication::translate("OVToolBrowser", text); };
    browser->setWindowTitle(tr("Form"));
    availableToolsLabel->setText(tr("Available Tools"));
    QTreeWidgetItem *header = treeWidget->headerItem();
    header->setText(0, tr("Name"));
    header->setText(1, tr("Status"));
    header->setText(2, tr("Key"));
    applyToolLabel->setText(tr("Perform"));
    applyToolButton->setText(tr("Do it"));
    cancelButton->setText(tr("Cancel"));
    acceptButton->setText(tr("Accept"));
    helpLabel->setText(tr("Display Tool"));
    helpButton->setText(tr("Help"));
}
