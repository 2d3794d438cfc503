#pragma once

// The form of the online database dialog: the fetch buttons and the current row's icon on the
// left, the tree of listed entries (name, server version, local version, install tick) in the
// middle, Select All and Deselect All on the right, the status line with Install and Close below.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QDialog;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;
QT_END_NAMESPACE

// Built once by setupUi on the dialog, which owns every widget through Qt parents. Interface
// thread only.
class Ui_OVDatabaseDialog
{
public:
    QVBoxLayout *verticalLayout;
    QHBoxLayout *horizontalLayout;
    QVBoxLayout *leftColumn;
    QLabel *label;
    QPushButton *fetchObjectList;
    QPushButton *fetchMaterialList;
    QPushButton *fetchNLPExtensionList;
    QFrame *line;
    QLabel *iconLabel;
    QTreeWidget *treeWidget;
    QVBoxLayout *rightColumn;
    QPushButton *selectAllButton;
    QPushButton *deselectAllButton;
    QHBoxLayout *bottomRow;
    QLabel *statusLabel;
    QPushButton *installButton;
    QPushButton *closeButton;

    // Builds the widgets on dialog (898 x 381, "Database Dialog") and binds the dialog's slots
    // by object and signal names.
    void setupUi(QDialog *dialog);
    // The translatable texts (context "OVDatabaseDialog"); the header "Name" is not translated.
    void retranslateUi(QDialog *dialog);
};
