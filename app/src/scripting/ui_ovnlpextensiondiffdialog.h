#pragma once

// The form of the version comparison dialog: two read-only code editors side by side under their
// version headings, over an Ok button. Every widget bears the object name of its member.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QDialog;
class QDialogButtonBox;
class QLabel;
class QSplitter;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class QsciScintilla;

// Built once by setupUi on the dialog, which owns every widget through Qt parents. Interface
// thread only.
class Ui_OVNLPExtensionDiffDialog
{
public:
    QVBoxLayout *verticalLayout;
    QSplitter *splitter;
    QWidget *widget1;
    QVBoxLayout *verticalLayout_2;
    QLabel *databaseLabel;
    QsciScintilla *databaseEdit;
    QWidget *widget;
    QVBoxLayout *verticalLayout_3;
    QLabel *localLabel;
    QsciScintilla *localEdit;
    QDialogButtonBox *buttonBox;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

namespace Ui {
class OVNLPExtensionDiffDialog : public Ui_OVNLPExtensionDiffDialog
{ };
} // namespace Ui
