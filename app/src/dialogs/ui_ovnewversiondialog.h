#pragma once

// The form of the new-version notice: the welcome picture on the left; on the right the title,
// the message naming the version, the note on templates and extensions and an OK button.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QDialog;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

// Built once by setupUi on the dialog, which owns every widget through Qt parents. Interface
// thread only.
class Ui_OVNewVersionDialog
{
public:
    QHBoxLayout *horizontalLayout;
    QLabel *leftImageLabel;
    QVBoxLayout *verticalLayout;
    QLabel *label_2;
    QLabel *label1;
    QLabel *label2;
    QDialogButtonBox *buttonBox;

    // Builds the widgets on dialog (561 x 338, "New Version") and connects OK to accept().
    void setupUi(QDialog *dialog);
    // The translatable texts (context "OVNewVersionDialog"); label1 is set by the dialog.
    void retranslateUi(QDialog *dialog);
};
