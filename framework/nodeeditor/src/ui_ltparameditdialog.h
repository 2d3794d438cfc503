/*
 * Fills a dialog passed in by the caller with a four-column tree, a disabled description row below
 * it and an OK button. setupUi creates the widgets and layouts, has retranslateUi set their texts,
 * then wires the button box to the dialog; the member pointers mean nothing before that. The
 * dialog owns all it is given through Qt's parent chain, so this class deletes nothing.
 */
#pragma once

// The form of the parameter description dialog, written as a form compiler would write it.

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

class Ui_LTParamEditDialog
{
public:
    // Not initialised here: the pointers are valid from setupUi until the dialog deletes its
    // children.
    QVBoxLayout *verticalLayout;
    QTreeWidget *treeWidget;
    QHBoxLayout *horizontalLayout;
    QFormLayout *formLayout;
    QLabel *userDescriptionLabel;
    QLineEdit *userDescriptionEdit;
    QSpacerItem *horizontalSpacer;
    QDialogButtonBox *buttonBox;

    // Meant for one call per dialog: a second would create a second set of widgets, and Qt refuses
    // a second top-level layout on the same widget.
    void setupUi(QDialog *dialog)
    {
        // A name that the caller has already set is kept.
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("LTParamEditDialog"));
        dialog->resize(836, 410);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        treeWidget = new QTreeWidget(dialog);
        treeWidget->setObjectName(QStringLiteral("treeWidget"));
        treeWidget->setColumnCount(4);
        QSizePolicy treePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
        treePolicy.setHorizontalStretch(0);
        // The other rows have stretch 0, so the extra height of an enlarged dialog goes to the
        // tree.
        treePolicy.setVerticalStretch(10);
        // setSizePolicy replaces the whole policy, so the widget's own height-for-width flag is
        // carried over first.
        treePolicy.setHeightForWidth(treeWidget->sizePolicy().hasHeightForWidth());
        treeWidget->setSizePolicy(treePolicy);
        verticalLayout->addWidget(treeWidget);

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        formLayout = new QFormLayout();
        formLayout->setObjectName(QStringLiteral("formLayout"));
        // The edit stays at its size hint, at least the 300 pixels set below, however wide the
        // dialog gets; the spacer after the form takes the rest.
        formLayout->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        userDescriptionLabel = new QLabel(dialog);
        userDescriptionLabel->setObjectName(QStringLiteral("userDescriptionLabel"));
        userDescriptionLabel->setEnabled(false);
        formLayout->setWidget(0, QFormLayout::LabelRole, userDescriptionLabel);
        userDescriptionEdit = new QLineEdit(dialog);
        userDescriptionEdit->setObjectName(QStringLiteral("userDescriptionEdit"));
        userDescriptionEdit->setEnabled(false);
        QSizePolicy editPolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        editPolicy.setHorizontalStretch(0);
        editPolicy.setVerticalStretch(0);
        editPolicy.setHeightForWidth(userDescriptionEdit->sizePolicy().hasHeightForWidth());
        userDescriptionEdit->setSizePolicy(editPolicy);
        userDescriptionEdit->setMinimumSize(QSize(300, 0));
        formLayout->setWidget(0, QFormLayout::FieldRole, userDescriptionEdit);
        horizontalLayout->addLayout(formLayout);
        horizontalSpacer
            = new QSpacerItem(40, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
        horizontalLayout->addItem(horizontalSpacer);
        verticalLayout->addLayout(horizontalLayout);

        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setOrientation(Qt::Horizontal);
        buttonBox->setStandardButtons(QDialogButtonBox::Ok);
        verticalLayout->addWidget(buttonBox);

        // Must follow the creation of the widgets, since it dereferences their pointers.
        retranslateUi(dialog);
        QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        // Matches slots of the dialog named on_<object name>_<signal> with its children, so it has
        // to run after the object names are set; renaming an object breaks such a slot silently.
        QMetaObject::connectSlotsByName(dialog);
    }

    // Sets texts only, so it can run again after a language change. The context string is the
    // lookup key of the translations and has to stay the same as in them.
    void retranslateUi(QDialog *dialog)
    {
        dialog->setWindowTitle(
            QCoreApplication::translate("LTParamEditDialog", "Parameter Dialog"));
        treeWidget->setHeaderLabels({QCoreApplication::translate("LTParamEditDialog", "Name"),
            QCoreApplication::translate("LTParamEditDialog", "Type"),
            QCoreApplication::translate("LTParamEditDialog", "Description"),
            QCoreApplication::translate("LTParamEditDialog", "Important")});
        userDescriptionLabel->setText(
            QCoreApplication::translate("LTParamEditDialog", "Custom Description:"));
    }
};

namespace Ui {
// The namespace lets a dialog class outside it bear the same name.
class LTParamEditDialog : public Ui_LTParamEditDialog
{ };
} // namespace Ui
