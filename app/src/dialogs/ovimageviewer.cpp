#include "ovimageviewer.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

void Ui_OVImageViewer::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OVImageViewer"));
    dialog->resize(983, 618);
    dialog->setWindowTitle(QCoreApplication::translate("OVImageViewer", "Dialog"));

    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("label"));
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    label->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(label);

    buttonLayout = new QHBoxLayout();
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    buttonLayout->addItem(horizontalSpacer);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok);
    buttonLayout->addWidget(buttonBox);
    verticalLayout->addLayout(buttonLayout);

    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

OVImageViewer::OVImageViewer(QWidget *parent, const QPixmap &picture)
    : QDialog(parent)
    , m_picture(picture)
{
    m_ui.setupUi(this);
    m_ui.label->setPixmap(m_picture);
}
