#pragma once

// The form of the object template browser: a vertical splitter without margins or spacing. Upper
// pane: the row "Filter:" with its line edit and "Show:" with the category combo box, above the
// flat, frameless list of templates (columns "Name", "Category", "Status"; no sorting by header
// clicks). Lower pane: the info panel (at least 190 high, hidden at start) with the pages
// "Template" (title bar, picture, time range, adjectives, style and tags) and "Tessellation"
// (the stack that holds the presets panel, its note and the Reset button). Every widget bears
// the object name of its member, so that the browser's slots connect by name.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QAction;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class LTTitleBar;

// Built once by setupUi on the browser, which owns every widget through Qt parents; the form
// itself only points at them. Interface thread only.
class Ui_OVObjectBrowser
{
public:
    QAction *actionObjectPreview;
    QVBoxLayout *browserLayout;
    QSplitter *splitter;
    QWidget *upperPane;
    QVBoxLayout *upperLayout;
    QHBoxLayout *filterLayout;
    QLabel *filterLabel;
    QLineEdit *filterEdit;
    QLabel *showLabel;
    QComboBox *showComboBox;
    QTreeWidget *objectBrowserTreeWidget;
    QWidget *presetsWidget;
    QVBoxLayout *presetsLayout;
    QTabWidget *tabWidget;
    QWidget *templatePage;
    QVBoxLayout *templatePageLayout;
    LTTitleBar *titleBar;
    QHBoxLayout *infoLayout;
    QVBoxLayout *imageColumn;
    QLabel *infoImageLabel;
    QFormLayout *infoFormLayout;
    QLabel *timeRangeLabel;
    QLabel *infoTimeRangeLabel;
    QLabel *adjectivesLabel;
    QPlainTextEdit *infoAdjectivesEdit;
    QLabel *styleLabel;
    QLineEdit *infoStyleEdit;
    QLabel *tagsLabel;
    QLineEdit *infoTagsEdit;
    QWidget *tessellationPage;
    QVBoxLayout *tessellationLayout;
    QStackedWidget *stackedWidget;
    QHBoxLayout *tessellationRow;
    QLabel *tesselationLabel;
    QPushButton *tesselationResetButton;

    void setupUi(QWidget *browser);
    void retranslateUi(QWidget *browser);
};

namespace Ui {
class OVObjectBrowser : public Ui_OVObjectBrowser
{ };
} // namespace Ui
