#pragma once

// The form of the script download dialog: the list of offered scripts over a status line with the
// Compare, Install and Close buttons. Every widget bears the object name of its member.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;
QT_END_NAMESPACE

// Built once by setupUi on the dialog, which owns every widget through Qt parents. Interface
// thread only.
class Ui_OVScriptDownloadDialog
{
public:
    QVBoxLayout *verticalLayout;
    QTreeWidget *treeWidget;
    QHBoxLayout *bottomRow;
    QLabel *statusLabel;
    QPushButton *compareButton;
    QPushButton *installButton;
    QPushButton *closeButton;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

namespace Ui {
class OVScriptDownloadDialog : public Ui_OVScriptDownloadDialog
{ };
} // namespace Ui
