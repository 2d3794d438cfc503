/*
 * Lays out the material preview dialog in one column and closes it through its button box. setupUi
 * creates and names the widgets first, then has retranslateUi fill in the texts, and binds signals
 * last, because binding by name needs the finished, named children.
 */
#include "ui_ovmaterialpreviewdialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>

void Ui_OVMaterialPreviewDialog::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OVMaterialPreviewDialog"));
    dialog->resize(424, 488);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    label_2 = new QLabel(dialog);
    label_2->setObjectName(QStringLiteral("label_2"));
    verticalLayout->addWidget(label_2);
    imageLabel = new QLabel(dialog);
    imageLabel->setObjectName(QStringLiteral("imageLabel"));
    // Equal minimum and maximum pin the picture at 400 x 400, so resizing the dialog can't stretch
    // it.
    imageLabel->setMinimumSize(400, 400);
    imageLabel->setMaximumSize(400, 400);
    verticalLayout->addWidget(imageLabel);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    verticalLayout->addWidget(buttonBox);

    retranslateUi(dialog);
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_OVMaterialPreviewDialog::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("OVMaterialPreviewDialog", "Dialog"));
    label_2->setText(
        QCoreApplication::translate("OVMaterialPreviewDialog", "Custom Rendering TBD"));
    // Setting text on a QLabel drops its previous content, a pixmap included, so a picture has to
    // be set again after this runs.
    imageLabel->setText(QString());
}
