#include "ui_ovwordstage.h"

#include "ltui_styleconfig.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

void Ui_OVWordstage::setupUi(QWidget *panel)
{
    if (panel->objectName().isEmpty())
        panel->setObjectName(QStringLiteral("OVWordstage"));
    panel->resize(514, 505);

    actionViewImage = new QAction(panel);
    actionViewImage->setObjectName(QStringLiteral("actionViewImage"));
    actionDeleteImage = new QAction(panel);
    actionDeleteImage->setObjectName(QStringLiteral("actionDeleteImage"));

    verticalLayout = new QVBoxLayout(panel);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    showLayout = new QHBoxLayout();
    label = new QLabel(panel);
    label->setObjectName(QStringLiteral("label"));
    showLayout->addWidget(label);
    comboBox = new QComboBox(panel);
    comboBox->setObjectName(QStringLiteral("comboBox"));
    comboBox->setMinimumWidth(160);
    comboBox->addItem(QString());
    comboBox->addItem(QString());
    showLayout->addWidget(comboBox);
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    showLayout->addItem(horizontalSpacer);
    accountButton = new QToolButton(panel);
    accountButton->setObjectName(QStringLiteral("accountButton"));
    showLayout->addWidget(accountButton);
    reloadImagesButton = new QToolButton(panel);
    reloadImagesButton->setObjectName(QStringLiteral("reloadImagesButton"));
    reloadImagesButton->setIcon(LTStyleIcon(QStringLiteral("download")));
    showLayout->addWidget(reloadImagesButton);
    verticalLayout->addLayout(showLayout);

    treeWidget = new QTreeWidget(panel);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    treeWidget->setColumnCount(2);
    treeWidget->setRootIsDecorated(false);
    treeWidget->setIconSize(QSize(240, 150));
    treeWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    treeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    treeWidget->header()->resizeSection(0, 240);
    treeWidget->setColumnWidth(0, 240);
    verticalLayout->addWidget(treeWidget);

    statusLabel = new QLabel(panel);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    verticalLayout->addWidget(statusLabel);

    titleLayout = new QHBoxLayout();
    label_2 = new QLabel(panel);
    label_2->setObjectName(QStringLiteral("label_2"));
    titleLayout->addWidget(label_2);
    titleEdit = new QLineEdit(panel);
    titleEdit->setObjectName(QStringLiteral("titleEdit"));
    titleEdit->setReadOnly(true);
    titleLayout->addWidget(titleEdit);
    getImageButton = new QPushButton(panel);
    getImageButton->setObjectName(QStringLiteral("getImageButton"));
    getImageButton->setFocusPolicy(Qt::TabFocus);
    getImageButton->setEnabled(false);
    titleLayout->addWidget(getImageButton);
    verticalLayout->addLayout(titleLayout);

    textEdit = new QTextEdit(panel);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setReadOnly(true);
    textEdit->setMaximumHeight(200);
    verticalLayout->addWidget(textEdit);

    retranslateUi(panel);
    QMetaObject::connectSlotsByName(panel);
}

void Ui_OVWordstage::retranslateUi(QWidget *panel)
{
    const auto tr
        = [](const char *text) { return QCoreApplication::translate("OVWordstage", text); };
    panel->setWindowTitle(tr("Form"));
    actionViewImage->setText(tr("View Image"));
    actionViewImage->setToolTip(tr("Show the Image"));
    actionDeleteImage->setText(tr("Delete Image"));
    actionDeleteImage->setToolTip(tr("Delete the Image"));
    label->setText(tr("Show:"));
    comboBox->setItemText(0, tr("My Images"));
    comboBox->setItemText(1, tr("Examples"));
    accountButton->setText(tr("Account..."));
    accountButton->setToolTip(tr("Log in to the web account"));
    reloadImagesButton->setText(QString());
    reloadImagesButton->setToolTip(tr("(Re)Download Images"));
    QTreeWidgetItem *header = treeWidget->headerItem();
    header->setText(0, tr("Image"));
    header->setText(1, tr("Title"));
    statusLabel->setText(QString());
    label_2->setText(tr("Title:"));
    getImageButton->setText(tr("Get Image"));
}
