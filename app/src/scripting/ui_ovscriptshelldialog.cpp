/*
 * Builds the widgets of the shell dialog from top to bottom and gives them their texts. setupUi
 * has to run first and once: it fills the members, calls retranslateUi when the button exists, and
 * connects the slots last. retranslateUi writes texts alone, so it can run again after a change of
 * language.
 */
#include "ui_ovscriptshelldialog.h"

#include "ovscriptshellwidget.h"

#include "ltui_titlebar.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

void Ui_OVScriptShellDialog::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OVScriptShellDialog"));
    dialog->resize(720, 420);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(4, 4, 4, 4);
    verticalLayout->setSpacing(4);

    titleBar = new LTTitleBar(dialog);
    titleBar->setObjectName(QStringLiteral("titleBar"));
    verticalLayout->addWidget(titleBar);

    widget_2 = new QWidget(dialog);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    shellLayout = new QVBoxLayout(widget_2);
    shellLayout->setContentsMargins(0, 0, 0, 0);
    shellWidget = new OVScriptShellWidget(widget_2);
    shellWidget->setObjectName(QStringLiteral("shellWidget"));
    shellLayout->addWidget(shellWidget);
    verticalLayout->addWidget(widget_2, 1);

    // Made without a parent because addLayout below hands it to verticalLayout; the expanding
    // spacer goes in first and so pushes the button to the right.
    buttonLayout = new QHBoxLayout();
    buttonLayout->addSpacerItem(
        new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    okButton = new QPushButton(dialog);
    okButton->setObjectName(QStringLiteral("okButton"));
    buttonLayout->addWidget(okButton);
    verticalLayout->addLayout(buttonLayout);

    retranslateUi(dialog);
    // Looks widgets up by object name, so it has to come after the last widget is named.
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_OVScriptShellDialog::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("OVScriptShellDialog", "Script Shell"));
    okButton->setText(QCoreApplication::translate("OVScriptShellDialog", "Ok"));
}
