#pragma once

// The form of the script editor panel: a tool row (find field with its Next button, import,
// export and errors buttons, the function list) above a vertical splitter with the code editor
// and the errors pane, hidden at first. Every object bears the object name of its member, so that
// the panel's handlers connect by name; the form has no behaviour of its own.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSplitter;
class QTextEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class QsciScintilla;

// Built once by setupUi on the panel, which owns every widget through Qt parents; the record only
// points at them. Members are declared in creation order. Interface thread only.
class Ui_OVScriptEdit
{
public:
    QVBoxLayout *verticalLayout;
    QWidget *scriptTitleBar;
    QHBoxLayout *titleBarLayout;
    QLabel *label;
    QLineEdit *findEdit;
    QToolButton *findNextButton;
    QFrame *line;
    QToolButton *importButton;
    QToolButton *exportButton;
    QToolButton *infoButton;
    QFrame *line_2;
    QComboBox *functionsComboBox;
    QSplitter *splitter;
    QsciScintilla *scriptEdit;
    QTextEdit *infoTextEdit;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};
