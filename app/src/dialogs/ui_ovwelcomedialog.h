#pragma once

// The form of the first-start downloads: the welcome picture on the left; on the right the
// title, what is about to happen, the status line, where further content is found (with the
// tool-bar's download icon) and an OK button.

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
class Ui_OVWelcomeDialog
{
public:
    QHBoxLayout *horizontalLayout;
    QLabel *leftImageLabel;
    QVBoxLayout *verticalLayout;
    QLabel *label_2;
    QLabel *label_3;
    QLabel *statusLabel;
    QLabel *label_6;
    QHBoxLayout *horizontalLayout_2;
    QLabel *updateLabel;
    QLabel *label_4;
    QDialogButtonBox *buttonBox;

    // Builds the widgets on dialog (666 x 340, "Ovaldra") and connects the button box to
    // accept() and reject().
    void setupUi(QDialog *dialog);
    // The translatable texts (context "OVWelcomeDialog").
    void retranslateUi(QDialog *dialog);
};
