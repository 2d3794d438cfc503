#pragma once

// The tools form of the language editor, shown beside it: a vertical splitter with the tools page
// stack above the processing report. Page 0 holds the text browser with its buttons and status
// label, page 1 the extension list with its filter, the extension tool bar and the extension's
// fields. Every widget bears the object name of its member.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class LTTitleBar;

// Built once by setupUi on its widget, which owns every widget through Qt parents; the form itself
// only points at them. Interface thread only.
class Ui_OVLanguageTools
{
public:
    QVBoxLayout *verticalLayout;
    QSplitter *toolsSplitter;
    QStackedWidget *toolsStackedWidget;

    // Page 0: the text browser.
    QWidget *languageToolsPage;
    QVBoxLayout *verticalLayout_2;
    QTreeWidget *browserTreeWidget;
    QHBoxLayout *horizontalLayout;
    QToolButton *reloadImagesButton;
    QToolButton *addCategoryButton;
    QToolButton *removeItemButton;
    QLabel *statusLabel;

    // Page 1: the extensions.
    QWidget *extensionToolsPage;
    QVBoxLayout *verticalLayout_3;
    QHBoxLayout *horizontalLayout_2;
    QLineEdit *extensionFilterEdit;
    QComboBox *extensionFilterComboBox;
    QTreeWidget *extensionTreeWidget;
    LTTitleBar *extensionEditTitleBar;
    QGridLayout *gridLayout;
    QLabel *extensionNameLabel;
    QLineEdit *extensionNameEdit;
    QLabel *extensionClassLabel;
    QLineEdit *extensionClassNameEdit;
    QLabel *extensionTypeLabel;
    QComboBox *extensionTypeComboBox;
    QLabel *extensionVersionLabel;
    QLineEdit *extensionVersionEdit;
    QLabel *extensionLanguageLabel;
    QListWidget *extensionListWidget;
    QHBoxLayout *horizontalLayout_3;
    QToolButton *extensionAddLanguageButton;
    QToolButton *extensionRemoveLanguageButton;
    QLabel *extensionDescriptionLabel;
    QPlainTextEdit *extensionDescriptionEdit;

    // Below the stack: the report of the last processing.
    QPlainTextEdit *languageOutput;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

namespace Ui {
class OVLanguageTools : public Ui_OVLanguageTools
{ };
} // namespace Ui
