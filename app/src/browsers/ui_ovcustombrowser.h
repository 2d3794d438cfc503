#pragma once

// The form of the custom library browser: the title bar that receives the page buttons, above a
// stacked widget with the tree of node and object entries (page 0) and the tree of material
// entries (page 1), both with the columns "Name" and "Nodes"; the "Delete" action of the context
// menu. Every widget bears the object name of its member, so that the browser's slots connect by
// name.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QAction;
class QStackedWidget;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class LTTitleBar;

// Built once by setupUi on the browser, which owns every widget and the action through Qt
// parents; the form itself only points at them. Interface thread only.
class Ui_OVCustomBrowser
{
public:
    QAction *actionDelete;
    QVBoxLayout *verticalLayout;
    LTTitleBar *titleBar;
    QStackedWidget *stackedWidget;
    QWidget *nodePage;
    QVBoxLayout *nodePageLayout;
    QTreeWidget *nodesTreeWidget;
    QWidget *materialsPage;
    QVBoxLayout *materialsPageLayout;
    QTreeWidget *materialsTreeWidget;

    void setupUi(QWidget *browser);
    // The texts in the translation context "OVCustomBrowser".
    void retranslateUi(QWidget *browser);
};
