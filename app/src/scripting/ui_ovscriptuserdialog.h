#pragma once

// The form of the script execution dialog: a horizontal splitter (sizes 100 and 200) with the
// parameter panel's stack on the left and, on the right, the content stack of the script's output
// (page 0, "genericPage") and the component preview (page 1, "componentPage"); the button box with
// its one Ok button under it. Every widget bears the object name of its member, so that the
// dialog's slots connect by name.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QDialog;
class QDialogButtonBox;
class QSplitter;
class QStackedWidget;
class QTextEdit;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

// Built once by setupUi on the dialog, which owns every widget through Qt parents; the form
// itself only points at them. Interface thread only.
class Ui_OVScriptUserDialog
{
public:
    QVBoxLayout *verticalLayout;
    QSplitter *splitter;
    QStackedWidget *stackedWidget;
    QStackedWidget *contentStackWidget;
    QWidget *genericPage;
    QVBoxLayout *genericLayout;
    QTextEdit *textEdit;
    QWidget *componentPage;
    QDialogButtonBox *buttonBox;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

namespace Ui {
class OVScriptUserDialog : public Ui_OVScriptUserDialog
{
};
} // namespace Ui
