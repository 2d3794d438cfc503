/*
 * Builds the scene creation dialog's widgets and wires its buttons. setupUi creates and names the
 * widgets from top to bottom, has retranslateUi fill in the texts, and makes the signal
 * connections last, when every sender exists. Reading the edits is left to the dialog's user, as
 * nothing here checks or converts what is typed.
 */
#include "ui_ovscenecreationdialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QVBoxLayout>

// The dialog must not have a layout yet, because verticalLayout installs itself as its only one.
void Ui_OVSceneCreationDialog::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OVSceneCreationDialog"));
    dialog->resize(422, 233);
    // 16777215 is Qt's own upper bound for a widget's size, so this sets no real limit.
    dialog->setMaximumSize(QSize(16777215, 16777215));
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(12);

    groupBox = new QGroupBox(dialog);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    groupBox->setFlat(true);
    horizontalLayout = new QHBoxLayout(groupBox);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));

    imageLabel = new QLabel(groupBox);
    imageLabel->setObjectName(QStringLiteral("imageLabel"));
    imageLabel->setSizePolicy(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
    // Minimum and maximum agree, so the label keeps this size with or without a picture. Scaled
    // contents fill it without keeping proportions: a 100 x 100 picture is drawn 160 wide and 100
    // high.
    imageLabel->setMinimumSize(QSize(160, 100));
    imageLabel->setMaximumSize(QSize(160, 100));
    imageLabel->setTextFormat(Qt::PlainText);
    imageLabel->setScaledContents(true);
    imageLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    horizontalLayout->addWidget(imageLabel);

    // Has no parent until horizontalLayout->addLayout below; its labels and edits already belong
    // to groupBox.
    formLayout = new QFormLayout();
    formLayout->setObjectName(QStringLiteral("formLayout"));
    formLayout->setFormAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    yearLabel = new QLabel(groupBox);
    yearLabel->setObjectName(QStringLiteral("yearLabel"));
    // The row number pairs a label with its edit: row 0 is the year, row 1 the time of day.
    formLayout->setWidget(0, QFormLayout::LabelRole, yearLabel);
    yearEdit = new QLineEdit(groupBox);
    yearEdit->setObjectName(QStringLiteral("yearEdit"));
    // Limits the width to 100 pixels and leaves the height open.
    yearEdit->setMaximumSize(QSize(100, 16777215));
    formLayout->setWidget(0, QFormLayout::FieldRole, yearEdit);
    label_2 = new QLabel(groupBox);
    label_2->setObjectName(QStringLiteral("label_2"));
    formLayout->setWidget(1, QFormLayout::LabelRole, label_2);
    timeEdit = new QLineEdit(groupBox);
    timeEdit->setObjectName(QStringLiteral("timeEdit"));
    timeEdit->setMaximumSize(QSize(100, 16777215));
    formLayout->setWidget(1, QFormLayout::FieldRole, timeEdit);
    horizontalLayout->addLayout(formLayout);
    verticalLayout->addWidget(groupBox);

    line = new QFrame(dialog);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    verticalLayout->addWidget(line);

    label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    // Lets the long note break into lines instead of forcing the dialog to its full width.
    label->setWordWrap(true);
    verticalLayout->addWidget(label);

    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    verticalLayout->addWidget(buttonBox);

    retranslateUi(dialog);
    // Ok has the accept role and Cancel the reject role, so these two connections close the dialog
    // with the matching result.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Searches the dialog's children by object name for slots of the form on_name_signal, for
    // example on_yearEdit_textChanged. It therefore has to come after all names are set; a child
    // named later would be missed.
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_OVSceneCreationDialog::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(
        QCoreApplication::translate("OVSceneCreationDialog", "Text Scene Creation"));
    imageLabel->setText(QString());
    yearLabel->setText(QCoreApplication::translate("OVSceneCreationDialog", "Year:"));
    label_2->setText(QCoreApplication::translate("OVSceneCreationDialog", "Time of Day:"));
    label->setText(QCoreApplication::translate("OVSceneCreationDialog",
        "Note: Large text scenes may take some time to create. Objects choosen may vary each "
        "time you create the scene."));
}
