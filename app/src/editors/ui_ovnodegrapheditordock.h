#pragma once

// The form of the node-graph editor dock: a stacked widget with one page that holds the tab
// widget of the "Nodes" tab (the node dock tabs) and the "Custom" tab (the custom library).
// Every widget bears the object name of its member.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class OVCustomBrowser;
class OVNodeDockTabWidget;

// Built once by setupUi on the dock, which owns every widget through Qt parents (the custom
// library is made without a parent and taken over by the tab widget); the form itself only points
// at them. Interface thread only.
class Ui_OVNodeGraphEditorDock
{
public:
    QVBoxLayout *verticalLayout_3;
    QStackedWidget *stackedWidget;
    QWidget *nodePage;
    QVBoxLayout *verticalLayout;
    QTabWidget *tabWidget;
    QWidget *nodesTab;
    QVBoxLayout *verticalLayout_2;
    OVNodeDockTabWidget *nodeDockTabWidget;
    OVCustomBrowser *customTab;

    void setupUi(QWidget *dock);
    // The texts in the translation context "OVNodeGraphEditorDock".
    void retranslateUi(QWidget *dock);
};
