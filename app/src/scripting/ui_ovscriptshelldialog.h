#pragma once

// The form of the Script Shell dialog, top to bottom: the title bar, the shell (in "widget_2",
// taking the height) and, right-aligned under it, the "Ok" button. Every widget bears the object
// name of its member, so that the dialog's slots connect by name.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QDialog;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class LTTitleBar;
class OVScriptShellWidget;

// Built once by setupUi on the dialog, which owns every widget through Qt parents; the form
// itself only points at them. Interface thread only.
class Ui_OVScriptShellDialog
{
public:
    QVBoxLayout *verticalLayout;
    LTTitleBar *titleBar;
    QWidget *widget_2;
    QVBoxLayout *shellLayout;
    OVScriptShellWidget *shellWidget;
    QHBoxLayout *buttonLayout;
    QPushButton *okButton;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

namespace Ui {
class OVScriptShellDialog : public Ui_OVScriptShellDialog
{
};
} // namespace Ui
