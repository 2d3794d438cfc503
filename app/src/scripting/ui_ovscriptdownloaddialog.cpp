/*
 * Builds the download form: a four-column list above a row with the status text on the left and
 * three buttons on the right. setupUi creates and names the widgets, lets retranslateUi put in the
 * texts and connects the dialog's slots by name last. The object names are therefore part of the
 * contract with the dialog, not mere labels.
 */
#include "ui_ovscriptdownloaddialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QPushButton *makeButton(QDialog *dialog, const char *name)
{
    auto *button = new QPushButton(dialog);
    button->setObjectName(QString::fromLatin1(name));
    // A push button inside a dialog is auto-default unless told otherwise, so Return could press
    // one of these three.
    button->setAutoDefault(false);
    return button;
}

} // namespace

void Ui_OVScriptDownloadDialog::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OVScriptDownloadDialog"));
    dialog->resize(560, 340);

    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    treeWidget = new QTreeWidget(dialog);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    treeWidget->setColumnCount(4);
    treeWidget->setRootIsDecorated(false);
    // Comes before the width of column 0, because a new default also resizes the existing sections
    // and would undo the 240. The sum, 240 + 3 * 90 = 510, fits the initial width of 560.
    treeWidget->header()->setDefaultSectionSize(90);
    // Column 0 the widest.
    treeWidget->setColumnWidth(0, 240);
    verticalLayout->addWidget(treeWidget);

    bottomRow = new QHBoxLayout();
    bottomRow->setObjectName(QStringLiteral("bottomRow"));
    statusLabel = new QLabel(dialog);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    bottomRow->addWidget(statusLabel);
    bottomRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    compareButton = makeButton(dialog, "compareButton");
    bottomRow->addWidget(compareButton);
    installButton = makeButton(dialog, "installButton");
    bottomRow->addWidget(installButton);
    closeButton = makeButton(dialog, "closeButton");
    bottomRow->addWidget(closeButton);
    verticalLayout->addLayout(bottomRow);

    retranslateUi(dialog);
    // Binds a dialog slot such as on_installButton_clicked to the child of that object name, so
    // the children must exist and be named by now.
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_OVScriptDownloadDialog::retranslateUi(QDialog *dialog)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("OVScriptDownloadDialog", text);
    };
    dialog->setWindowTitle(tr("Script Download"));
    QTreeWidgetItem *header = treeWidget->headerItem();
    header->setText(0, tr("Name"));
    header->setText(1, tr("Version"));
    header->setText(2, tr("Local"));
    header->setText(3, tr("Install"));
    // Calling this again later also erases a status being shown.
    statusLabel->clear();
    compareButton->setText(tr("Compare"));
    compareButton->setToolTip(tr("Compare the service's version with the installed one"));
    installButton->setText(tr("Install"));
    closeButton->setText(tr("Close"));
}
