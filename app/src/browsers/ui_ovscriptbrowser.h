#pragma once

// The form of the script browser: a tab widget ("tabWidget") with three pages.
// - "scriptsTab" ("Scripts"): the filter row ("scriptFilterEdit", "scriptFilterComboBox"), the
//   list "scriptTreeWidget" ("Script Name", "Type", "Saved"), the title bar "scriptEditTitleBar"
//   and the fields of the current script (name, class name, type, version, shortcut slot,
//   description) with their labels.
// - "templatesTab" ("Templates"): the filter row ("templatesFilterEdit", "templatesFilterComboBox"
//   with its five entries), the tree "templatesTreeWidget" ("Template", "Type", "Saved") and the
//   title bar "templatesEditTitleBar".
// - "wdsgExtensionsTab" ("WDSG Extensions"): the filter row ("extensionFilterEdit",
//   "extensionFilterComboBox"), the list "extensionTreeWidget" ("Extension Name", "Type",
//   "Saved"), the title bar "extensionEditTitleBar" and the fields of the current language
//   extension with the pattern list and its "+" and "-" buttons.
// Every widget bears the object name of its member, so that the browser's slots connect by name.
// The form starts on the Templates page.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class LTTitleBar;

// Built once by setupUi on the browser, which owns every widget through Qt parents; the form
// itself only points at them. Interface thread only.
class Ui_OVScriptBrowser
{
public:
    QVBoxLayout *verticalLayout;
    QTabWidget *tabWidget;

    QWidget *scriptsTab;
    QLabel *scriptFilterLabel;
    QLineEdit *scriptFilterEdit;
    QComboBox *scriptFilterComboBox;
    QTreeWidget *scriptTreeWidget;
    LTTitleBar *scriptEditTitleBar;
    QFormLayout *scriptFormLayout;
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

    QWidget *templatesTab;
    QLabel *templatesFilterLabel;
    QLineEdit *templatesFilterEdit;
    QComboBox *templatesFilterComboBox;
    QTreeWidget *templatesTreeWidget;
    LTTitleBar *templatesEditTitleBar;

    QWidget *wdsgExtensionsTab;
    QLabel *extensionFilterLabel;
    QLineEdit *extensionFilterEdit;
    QComboBox *extensionFilterComboBox;
    QTreeWidget *extensionTreeWidget;
    LTTitleBar *extensionEditTitleBar;
    QFormLayout *extensionFormLayout;
    QLabel *extensionNameLabel;
    QLineEdit *extensionNameEdit;
    QLabel *extensionClassNameLabel;
    QLineEdit *extensionClassNameEdit;
    QLabel *extensionTypeLabel;
    QComboBox *extensionTypeComboBox;
    QLabel *extensionVersionLabel;
    QLineEdit *extensionVersionEdit;
    QLabel *extensionLanguageLabel;
    QListWidget *extensionListWidget;
    QToolButton *extensionAddLanguageButton;
    QToolButton *extensionRemoveLanguageButton;
    QLabel *extensionDescriptionLabel;
    QPlainTextEdit *extensionDescriptionEdit;

    void setupUi(QWidget *browser);
    // The texts in the translation context "OVScriptBrowser".
    void retranslateUi(QWidget *browser);
};
