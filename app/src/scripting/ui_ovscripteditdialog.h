#pragma once

// The form of the Script Editor dialog. Left half ("leftWidget"): the find bar "scriptTitleBar"
// (find field, Next, import, export, the message toggle and the symbol list) above the vertical
// "splitter" of the code editor and the message panel. Right half ("rightWidget"): the filter row,
// the script list, the command title bar "scriptEditTitleBar" (the dialog fills it) and the
// metadata form ("widget_2"). Bottom row ("widget_3"): the error counts, a stretch and "Ok". Every
// widget bears the object name of its member, so that the dialog's slots connect by name.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QComboBox;
class QDialog;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class LTTitleBar;
class QsciScintilla;

// Built once by setupUi on the dialog, which owns every widget through Qt parents; the form
// itself only points at them. The type and filter boxes are left empty (the dialog fills them).
// Interface thread only.
class Ui_OVScriptEditDialog
{
public:
    QVBoxLayout *verticalLayout;
    QHBoxLayout *halvesLayout;
    QWidget *leftWidget;
    QVBoxLayout *leftLayout;
    QWidget *scriptTitleBar;
    QHBoxLayout *findLayout;
    QLabel *label;
    QLineEdit *findEdit;
    QToolButton *findNextButton;
    QToolButton *importButton;
    QToolButton *exportButton;
    QToolButton *infoButton;
    QComboBox *functionsComboBox;
    QSplitter *splitter;
    QsciScintilla *scriptEdit;
    QTextEdit *infoTextEdit;
    QWidget *rightWidget;
    QVBoxLayout *rightLayout;
    QHBoxLayout *filterLayout;
    QLabel *label_3;
    QLineEdit *scriptFilterEdit;
    QComboBox *scriptFilterComboBox;
    QTreeWidget *scriptTreeWidget;
    LTTitleBar *scriptEditTitleBar;
    QWidget *widget_2;
    QFormLayout *formLayout;
    QLabel *scriptNameLabel;
    QLineEdit *scriptNameEdit;
    QLabel *scriptClassNameLabel;
    QLineEdit *scriptClassNameEdit;
    QLabel *scriptTypeLabel;
    QComboBox *scriptTypeComboBox;
    QLabel *scriptVersionLabel;
    QLineEdit *scriptVersionEdit;
    QLabel *scriptShortcutLabel;
    QComboBox *scriptShortcutComboBox;
    QLabel *scriptDescriptionLabel;
    QPlainTextEdit *scriptDescriptionEdit;
    QWidget *widget_3;
    QHBoxLayout *bottomLayout;
    QLabel *scriptErrorLabel;
    QPushButton *okButton;

    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);
};

namespace Ui {
class OVScriptEditDialog : public Ui_OVScriptEditDialog
{ };
} // namespace Ui
