#include "ui_ovdatabasedialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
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
    button->setAutoDefault(false);
    return button;
}

} // namespace

void Ui_OVDatabaseDialog::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OVDatabaseDialog"));
    dialog->resize(898, 381);

    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));

    leftColumn = new QVBoxLayout();
    leftColumn->setObjectName(QStringLiteral("leftColumn"));
    label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("label"));
    leftColumn->addWidget(label);
    fetchObjectList = makeButton(dialog, "fetchObjectList");
    leftColumn->addWidget(fetchObjectList);
    fetchMaterialList = makeButton(dialog, "fetchMaterialList");
    leftColumn->addWidget(fetchMaterialList);
    fetchNLPExtensionList = makeButton(dialog, "fetchNLPExtensionList");
    leftColumn->addWidget(fetchNLPExtensionList);
    line = new QFrame(dialog);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    leftColumn->addWidget(line);
    leftColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    iconLabel = new QLabel(dialog);
    iconLabel->setObjectName(QStringLiteral("iconLabel"));
    iconLabel->setFixedSize(180, 120);
    iconLabel->setAlignment(Qt::AlignCenter);
    leftColumn->addWidget(iconLabel);
    horizontalLayout->addLayout(leftColumn);

    treeWidget = new QTreeWidget(dialog);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    treeWidget->setColumnCount(4);
    treeWidget->setRootIsDecorated(false);
    treeWidget->setIndentation(20);
    treeWidget->header()->setDefaultSectionSize(120);
    horizontalLayout->addWidget(treeWidget);

    rightColumn = new QVBoxLayout();
    rightColumn->setObjectName(QStringLiteral("rightColumn"));
    selectAllButton = makeButton(dialog, "selectAllButton");
    rightColumn->addWidget(selectAllButton);
    deselectAllButton = makeButton(dialog, "deselectAllButton");
    rightColumn->addWidget(deselectAllButton);
    rightColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontalLayout->addLayout(rightColumn);
    verticalLayout->addLayout(horizontalLayout);

    bottomRow = new QHBoxLayout();
    bottomRow->setObjectName(QStringLiteral("bottomRow"));
    statusLabel = new QLabel(dialog);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    bottomRow->addWidget(statusLabel);
    bottomRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    installButton = makeButton(dialog, "installButton");
    bottomRow->addWidget(installButton);
    closeButton = makeButton(dialog, "closeButton");
    bottomRow->addWidget(closeButton);
    verticalLayout->addLayout(bottomRow);

    retranslateUi(dialog);
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_OVDatabaseDialog::retranslateUi(QDialog *dialog)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("OVDatabaseDialog", text);
    };
    dialog->setWindowTitle(tr("Database Dialog"));
    label->setText(tr("Get from Server:"));
    fetchObjectList->setText(tr("Object List"));
    fetchMaterialList->setText(tr("Material List"));
    fetchNLPExtensionList->setText(tr("NLP Extension List"));
    QTreeWidgetItem *header = treeWidget->headerItem();
    header->setText(0, QStringLiteral("Name"));
    header->setText(1, tr("Version"));
    header->setText(2, tr("Local"));
    header->setText(3, tr("Install"));
    selectAllButton->setText(tr("Select All"));
    deselectAllButton->setText(tr("Deselect All"));
    installButton->setText(tr("Install"));
    closeButton->setText(tr("Close"));
}
