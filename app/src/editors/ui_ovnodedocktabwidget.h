#pragma once

// The form of the node dock tabs: the title bar that receives the page buttons, above a stacked
// widget with three pages: the current node's panel in a scroll area (page 0), the object's
// important parameters in a scroll area (page 1), and the tree of the available node types over
// the help text of the current type (page 2). Every widget bears the object name of its member,
// so that the widget's slots connect by name.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QScrollArea;
class QStackedWidget;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class LTNodeDescription;
class LTTitleBar;

// Built once by setupUi on the node dock tabs, which own every widget through Qt parents; the
// form itself only points at them. Interface thread only.
class Ui_OVNodeDockTabWidget
{
public:
    QVBoxLayout *verticalLayout;
    LTTitleBar *titleBar;
    QStackedWidget *stackedWidget;
    QWidget *currentNodeTab;
    QVBoxLayout *currentNodeLayout;
    QScrollArea *currentNodeScrollArea;
    QWidget *currentNodeScrollAreaContents;
    QWidget *importantNodesTab;
    QVBoxLayout *importantNodesLayout;
    QScrollArea *importantNodeScrollArea;
    QWidget *importantNodeScrollAreaContents;
    QWidget *availableNodesTab;
    QVBoxLayout *availableNodesLayout;
    QTreeWidget *availableNodesTreeWidget;
    LTNodeDescription *nodeDescriptionWidget;

    void setupUi(QWidget *tabs);
    // The texts in the translation context "OVNodeDockTabWidget".
    void retranslateUi(QWidget *tabs);
};
