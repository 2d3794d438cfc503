/*
 * Builds a dialog with two page stacks side by side in a splitter and a button box below. The left
 * stack is left without pages, while the right one gets a page with a read-only text field and
 * then an empty page. setupUi goes on to set the title, tie the button box to closing the dialog,
 * show the text page and connect the slots by name.
 */
#include "ui_ovscriptuserdialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMetaObject>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

void Ui_OVScriptUserDialog::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OVScriptUserDialog"));
    dialog->resize(760, 480);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    splitter = new QSplitter(dialog);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setOrientation(Qt::Horizontal);
    stackedWidget = new QStackedWidget(splitter);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    splitter->addWidget(stackedWidget);
    contentStackWidget = new QStackedWidget(splitter);
    contentStackWidget->setObjectName(QStringLiteral("contentStackWidget"));
    // Made without a parent, as addWidget moves the page into the stack. The order of the
    // addWidget calls alone fixes the page numbers, and setCurrentIndex(0) below relies on this
    // page being added first.
    genericPage = new QWidget();
    genericPage->setObjectName(QStringLiteral("genericPage"));
    genericLayout = new QVBoxLayout(genericPage);
    genericLayout->setContentsMargins(0, 0, 0, 0);
    textEdit = new QTextEdit(genericPage);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setReadOnly(true);
    genericLayout->addWidget(textEdit);
    contentStackWidget->addWidget(genericPage);
    componentPage = new QWidget();
    componentPage->setObjectName(QStringLiteral("componentPage"));
    contentStackWidget->addWidget(componentPage);
    splitter->addWidget(contentStackWidget);
    verticalLayout->addWidget(splitter, 1);

    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    verticalLayout->addWidget(buttonBox);

    retranslateUi(dialog);
    // Ok has the accept role, so a click on it ends the dialog with the result Accepted.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    contentStackWidget->setCurrentIndex(0);
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_OVScriptUserDialog::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(
        QCoreApplication::translate("OVScriptUserDialog", "Script Execution Dialog"));
}
