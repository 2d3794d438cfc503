/*
 * Builds the notice that a newer version exists, as a picture beside a column of centred texts
 * with an OK button beneath. setupUi creates the widgets and then calls retranslateUi, which needs
 * them to exist. The message in label1 gets no text from either method, so a repeated
 * retranslateUi leaves it as it is.
 */
#include "ui_ovnewversiondialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

void Ui_OVNewVersionDialog::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OVNewVersionDialog"));
    dialog->resize(561, 338);

    horizontalLayout = new QHBoxLayout(dialog);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    leftImageLabel = new QLabel(dialog);
    leftImageLabel->setObjectName(QStringLiteral("leftImageLabel"));
    leftImageLabel->setFixedSize(163, 314);
    horizontalLayout->addWidget(leftImageLabel);

    // Made without a parent: addLayout below hands it to horizontalLayout. The labels take the
    // dialog as parent directly.
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    label_2 = new QLabel(dialog);
    label_2->setObjectName(QStringLiteral("label_2"));
    QFont titleFont(QStringLiteral("Lucida Grande"), 18);
    titleFont.setBold(true);
    label_2->setFont(titleFont);
    label_2->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(label_2);
    verticalLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    label1 = new QLabel(dialog);
    label1->setObjectName(QStringLiteral("label1"));
    label1->setAlignment(Qt::AlignCenter);
    label1->setWordWrap(true);
    verticalLayout->addWidget(label1);
    verticalLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    label2 = new QLabel(dialog);
    label2->setObjectName(QStringLiteral("label2"));
    label2->setAlignment(Qt::AlignCenter);
    label2->setWordWrap(true);
    verticalLayout->addWidget(label2);
    // Unlike the two fixed gaps above, this one expands, taking up spare height and keeping the
    // button box at the bottom.
    verticalLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Horizontal);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    verticalLayout->addWidget(buttonBox);
    horizontalLayout->addLayout(verticalLayout);

    retranslateUi(dialog);
    // OK is the sole button, so accepted is the one signal needed; Escape and the window's close
    // button reach reject() through QDialog itself.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
}

void Ui_OVNewVersionDialog::retranslateUi(QDialog *dialog)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("OVNewVersionDialog", text);
    };
    dialog->setWindowTitle(tr("New Version"));
    label_2->setText(tr("New Version Available"));
    label2->setText(
        tr("If you do not update, new Object / Material Templates or NLP Extensions may not work."));
}
