#pragma once

// The form of the text-to-scene tab: the parse graph over its legend row (info field and the four
// colour swatches) in the upper half of a vertical splitter, the title bar and the text row (the
// text editor beside the report pane) in the lower half. Every widget bears the object name of
// its member.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpacerItem;
class QSplitter;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class LTColorField;
class LTScriptEditor;
class LTTitleBar;
class OVNLPInstanceGraph;

// Built once by setupUi on the tab, which owns every widget through Qt parents; the form itself
// only points at them. Interface thread only.
class Ui_OVWordstageEdit
{
public:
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
    QWidget *widget_2;
    QVBoxLayout *verticalLayout_3;
    LTTitleBar *titleBar;
    QHBoxLayout *horizontalLayout_2;
    LTScriptEditor *languageEdit;
    QPlainTextEdit *languageOutput;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

namespace Ui {
class OVWordstageEdit : public Ui_OVWordstageEdit
{ };
} // namespace Ui
