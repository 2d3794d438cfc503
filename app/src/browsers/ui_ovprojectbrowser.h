#pragma once

// The form of the project browser: a vertical splitter with the stacked trees (the scene's tree
// on page 0, the template tree on page 1) and, in a row under them, the left-aligned delete and
// save-as-template buttons above the tab widget with the pages "Properties" (the "Visibility" box
// of the property buttons, or the material preview), "Nodes" (the settings panels) and "Template"
// (the template description editor, added by the browser in template mode only). Every widget
// bears the object name of its member, so that the browser's slots connect by name.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class LTTitleBar;
class OVProjectBrowserTreeWidget;

// Built once by setupUi on the browser, which owns every widget through Qt parents; the form
// itself only points at them. Interface thread only.
class Ui_OVProjectBrowser
{
public:
    QVBoxLayout *browserLayout;
    QSplitter *splitter;
    QWidget *treePane;
    QVBoxLayout *treePaneLayout;
    QStackedWidget *schematicStackedWidget;
    QWidget *schematicProjectPage;
    QVBoxLayout *schematicProjectLayout;
    OVProjectBrowserTreeWidget *treeWidget;
    QWidget *schematicTemplatePage;
    QVBoxLayout *schematicTemplateLayout;
    OVProjectBrowserTreeWidget *templateTreeWidget;
    QHBoxLayout *buttonLayout;
    QToolButton *deleteButton;
    QToolButton *saveAsNewTemplateButton;
    QSpacerItem *buttonSpacer;
    QTabWidget *tabWidget;
    QWidget *propertiesTabPage;
    QVBoxLayout *propertiesTabLayout;
    QStackedWidget *stackedWidget;
    QWidget *objectPropertiesPage;
    QVBoxLayout *objectPropertiesLayout;
    QGroupBox *visibilityBox;
    QHBoxLayout *propertiesLayout;
    QSpacerItem *propertiesSpacer;
    QSpacerItem *objectPropertiesSpacer;
    QWidget *materialPropertiesPage;
    QVBoxLayout *materialPropertiesLayout;
    QWidget *materialWidget;
    QVBoxLayout *materialWidgetLayout;
    LTTitleBar *materialTitleBar;
    QLabel *materialImageLabel;
    QWidget *nodesTabPage;
    QVBoxLayout *nodesTabLayout;
    QStackedWidget *nodesStackedWidget;
    QWidget *templateTabPage;
    QVBoxLayout *templateTabLayout;

    void setupUi(QWidget *browser);
    void retranslateUi(QWidget *browser);
};

namespace Ui {
class OVProjectBrowser : public Ui_OVProjectBrowser
{ };
} // namespace Ui
