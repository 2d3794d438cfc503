#pragma once

// The form of the material template browser. Top row: "Filter:" with its line edit and "Show:"
// with the page box ("Materials", "Default Adjectives", "Custom Library"). Below, a vertical
// splitter: the stack of the three trees (material templates, default adjectives, the custom
// library) above the lower panel (at most 180 high): the title bar over the stack of the info
// page (picture, time range, adjectives, style, tags) and the adjective page (picture, groups,
// alternative names). Every widget bears the object name of its member, so that the browser's
// slots connect by name.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QStackedWidget;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class LTTitleBar;
class OVCustomBrowser;

// Built once by setupUi on the browser, which owns every widget through Qt parents; the form
// itself only points at them. Interface thread only.
class Ui_OVMaterialBrowser
{
public:
    QVBoxLayout *verticalLayout;
    QHBoxLayout *filterLayout;
    QLabel *filterLabel;
    QLineEdit *filterEdit;
    QLabel *label_6;
    QComboBox *showComboBox;
    QSplitter *splitter;
    QStackedWidget *treeStackedWidget;
    QWidget *materialBrowserPage;
    QVBoxLayout *materialPageLayout;
    QTreeWidget *materialBrowserTreeWidget;
    QWidget *adjectivesBrowserPage;
    QVBoxLayout *adjectivesPageLayout;
    QTreeWidget *adjectivesBrowserTreeWidget;
    QWidget *customLibraryBrowserPage;
    QVBoxLayout *customPageLayout;
    OVCustomBrowser *customLibraryBrowser;
    QWidget *presetsWidget;
    QVBoxLayout *presetsLayout;
    LTTitleBar *titleBar;
    QStackedWidget *stackedWidget;
    QWidget *infoPage;
    QHBoxLayout *infoLayout;
    QLabel *infoImageLabel;
    QVBoxLayout *infoTextColumn;
    QFormLayout *infoFormLayout;
    QLabel *timeRangeLabel;
    QLabel *infoTimeRangeLabel;
    QLabel *adjectivesLabel;
    QPlainTextEdit *infoAdjectivesEdit;
    QLabel *styleLabel;
    QLineEdit *infoStyleEdit;
    QLabel *tagsLabel;
    QLineEdit *infoTagsEdit;
    QWidget *adjectivePage;
    QHBoxLayout *adjectiveLayout;
    QVBoxLayout *adjectiveImageColumn;
    QLabel *infoAdjectiveImageLabel;
    QVBoxLayout *adjectiveTextColumn;
    QFormLayout *adjectiveFormLayout;
    QLabel *groupsLabel;
    QPlainTextEdit *infoGroupEdit;
    QLabel *altNamesLabel;
    QLineEdit *infoAltNamesEdit;

    void setupUi(QWidget *browser);
    void retranslateUi(QWidget *browser);
};

namespace Ui {
class OVMaterialBrowser : public Ui_OVMaterialBrowser
{ };
} // namespace Ui
