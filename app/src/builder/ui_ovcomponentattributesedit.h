#pragma once

// The form of the component attributes editor: a row with the active-state choice and the
// variable that may decide it, above the tree of attribute rows (name, value, binding, binding
// value). Every widget bears the object name of its member, so that the editor's slots connect by
// name.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSpacerItem;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

// Built once by setupUi on the editor, which owns every widget through Qt parents; the form itself
// only points at them. Interface thread only.
class Ui_OVComponentAttributesEdit
{
public:
    QVBoxLayout *verticalLayout;
    QHBoxLayout *horizontalLayout;
    QComboBox *activeStateComboBox;
    QLabel *label;
    QLineEdit *activeStateVariableEdit;
    QSpacerItem *horizontalSpacer;
    QTreeWidget *treeWidget;

    // Builds the widgets on widget (536 x 418). The editor connects its slots by name afterwards.
    void setupUi(QWidget *widget);
    // The translatable texts (context "OVComponentAttributesEdit").
    void retranslateUi(QWidget *widget);
};
