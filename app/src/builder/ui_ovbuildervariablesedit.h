#pragma once

// The form of the builder variables editor: the tree of variable rows (name, value) above the
// panel title bar that holds the editor's add button. Every widget bears the object name of its
// member.

#include <QtGlobal>

class LTTitleBar;

QT_BEGIN_NAMESPACE
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

// Built once by setupUi on the editor, which owns every widget through Qt parents; the form itself
// only points at them. Interface thread only.
class Ui_OVBuilderVariablesEdit
{
public:
    QVBoxLayout *verticalLayout;
    QTreeWidget *treeWidget;
    LTTitleBar *titleBar;

    // Builds the widgets on widget (508 x 336); the title bar is left empty for the editor.
    void setupUi(QWidget *widget);
    // The translatable texts (context "OVBuilderVariablesEdit").
    void retranslateUi(QWidget *widget);
};
