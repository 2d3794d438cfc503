#pragma once

// The form of the script shell: the output (a read-only text browser) on the left, taking the
// width; beside it the side panel with the tabs "Functions" and "Macros" (one list each: one
// column, no header, no root decoration) and, under them, the short read-only box that shows the
// description or expansion of the current entry; the command line across the bottom. Every widget
// bears the object name of its member, so that the shell's slots connect by name.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

// Built once by setupUi on the shell, which owns every widget through Qt parents; the form itself
// only points at them. Interface thread only.
class Ui_OVScriptShellWidget
{
public:
    QGridLayout *gridLayout;
    QTextBrowser *textEdit;
    QWidget *infoWidget;
    QVBoxLayout *infoLayout;
    QTabWidget *tabWidget;
    QWidget *functionsTab;
    QVBoxLayout *functionsLayout;
    QTreeWidget *functionsTreeWidget;
    QWidget *macrosTab;
    QVBoxLayout *macrosLayout;
    QTreeWidget *macrosTreeWidget;
    QPlainTextEdit *plainTextEdit;
    QLineEdit *lineEdit;

    void setupUi(QWidget *shell);
    void retranslateUi(QWidget *shell);
};

namespace Ui {
class OVScriptShellWidget : public Ui_OVScriptShellWidget
{
};
} // namespace Ui
