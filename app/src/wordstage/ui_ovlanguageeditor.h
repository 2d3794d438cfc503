#pragma once

// The form of the language editor: three tabs. "Language Editor" holds the parse graph over its
// legend row in the upper part and the title bar over the scene text in the lower part of a
// vertical splitter; "Extension Editor" the extension's code editor; "Available Language" the
// list of nouns and extensions beside a stack with a noun's adjectives and an extension's
// description. Every widget bears the object name of its member.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSpacerItem;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class LTColorField;
class LTScriptEditor;
class LTTitleBar;
class OVNLPInstanceGraph;
class QsciScintilla;

// Built once by setupUi on the editor, which owns every widget through Qt parents; the form
// itself only points at them. Interface thread only.
class Ui_OVLanguageEditor
{
public:
    QVBoxLayout *verticalLayout_4;
    QTabWidget *tabWidget;

    QWidget *nounTab;
    QVBoxLayout *verticalLayout_2;
    QSplitter *splitter_2;
    QWidget *layoutWidget_1;
    QVBoxLayout *verticalLayout_9;
    QStackedWidget *availableLanguageStackedWidget;
    QWidget *nlpWidget;
    QVBoxLayout *verticalLayout_8;
    QSplitter *languageEditorSplitter;
    QWidget *layoutWidget;
    QVBoxLayout *verticalLayout;
    OVNLPInstanceGraph *languageGraph;
    QWidget *historyWidget;
    QVBoxLayout *verticalLayout_10;
    QHBoxLayout *horizontalLayout;
    QLineEdit *itemInfoEdit;
    QSpacerItem *horizontalSpacer;
    LTColorField *nounColorField;
    QLabel *label;
    LTColorField *adjectiveColorField;
    QLabel *label_2;
    LTColorField *materialColorField;
    QLabel *label_3;
    LTColorField *extensionColorField;
    QLabel *label_4;
    QWidget *layoutWidget_2;
    QVBoxLayout *verticalLayout_3;
    LTTitleBar *titleBar;
    LTScriptEditor *languageEdit;

    QWidget *extensionsTab;
    QVBoxLayout *verticalLayout_5;
    QsciScintilla *extensionEdit;

    QWidget *availableLanguageTab;
    QVBoxLayout *verticalLayout_6;
    QSplitter *splitter;
    QTreeWidget *languageTreeWidget;
    QStackedWidget *languageStackedWidget;
    QWidget *nounAdjectivePage;
    QVBoxLayout *verticalLayout_7;
    QTreeWidget *adjectiveTreeWidget;
    QWidget *nounRelationsPage;
    QVBoxLayout *verticalLayout_11;
    QTextEdit *textEdit;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

namespace Ui {
class OVLanguageEditor : public Ui_OVLanguageEditor
{ };
} // namespace Ui
