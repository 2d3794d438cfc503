/*
 * Lays out a row of state controls above a four-column tree, on the widget it is given. Setup
 * creates the controls without visible texts, and retranslateUi fills them in at its end, so that
 * texts can be set again without rebuilding anything.
 */
#include "ui_ovcomponentattributesedit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

void Ui_OVComponentAttributesEdit::setupUi(QWidget *widget)
{
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("OVComponentAttributesEdit"));
    widget->resize(536, 418);

    // Installs itself as the widget's layout. Qt allows one per widget, so a second run would get
    // a warning and a layout that is not in use.
    verticalLayout = new QVBoxLayout(widget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    // Created without a parent; addLayout below hands it to verticalLayout.
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(12);
    horizontalLayout->setContentsMargins(6, 6, 6, 6);
    activeStateComboBox = new QComboBox(widget);
    activeStateComboBox->setObjectName(QStringLiteral("activeStateComboBox"));
    // The two empty entries reserve indexes 0 and 1. setItemText ignores an index that does not
    // exist, so without them "Active" and "Inactive" would never appear.
    activeStateComboBox->addItem(QString());
    activeStateComboBox->addItem(QString());
    horizontalLayout->addWidget(activeStateComboBox);
    label = new QLabel(widget);
    label->setObjectName(QStringLiteral("label"));
    horizontalLayout->addWidget(label);
    activeStateVariableEdit = new QLineEdit(widget);
    activeStateVariableEdit->setObjectName(QStringLiteral("activeStateVariableEdit"));
    horizontalLayout->addWidget(activeStateVariableEdit);
    // Not a QObject, so it takes no object name; the layout owns it.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    verticalLayout->addLayout(horizontalLayout);

    treeWidget = new QTreeWidget(widget);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    treeWidget->setColumnCount(4);
    treeWidget->setRootIsDecorated(false);
    verticalLayout->addWidget(treeWidget);

    retranslateUi(widget);
}

void Ui_OVComponentAttributesEdit::retranslateUi(QWidget *widget)
{
    auto tr = [](const char *text) {
        return QCoreApplication::translate("OVComponentAttributesEdit", text);
    };
    widget->setWindowTitle(tr("Component Attributes"));
    // The item texts only: the current index, which the editor fills, stays.
    activeStateComboBox->setItemText(0, tr("Active"));
    activeStateComboBox->setItemText(1, tr("Inactive"));
    label->setText(tr("Bind Active State to Variable"));
    treeWidget->setHeaderLabels(
        QStringList {tr("Name"), tr("Value"), tr("Binding"), tr("Binding Value")});
}
