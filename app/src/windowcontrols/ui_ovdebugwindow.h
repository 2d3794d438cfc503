#pragma once

// The form of the debug window: a vertical splitter with, above, the "Refresh" button and the tab
// widget of the node hierarchy ("NodeGraph Hierarchy": a tree of "Node", "Address", "UID") and of
// the node types ("Available Nodes": a list), and below the rich-text output. Every widget bears
// the object name of its member, so that the window's slots connect by name.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
class QListWidget;
class QPushButton;
class QSpacerItem;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

// Built once by setupUi on the window, which owns every widget through Qt parents; the form itself
// only points at them. Interface thread only.
class Ui_OVDebugWindow
{
public:
    QVBoxLayout *verticalLayout_2;
    QSplitter *splitter;
    QWidget *controlsWidget;
    QVBoxLayout *controlsLayout;
    QHBoxLayout *horizontalLayout;
    QPushButton *refreshButton;
    QSpacerItem *horizontalSpacer;
    QTabWidget *tabWidget;
    QWidget *nodeGraphTab;
    QVBoxLayout *nodeGraphLayout;
    QTreeWidget *nodeGraphTreeWidget;
    QWidget *nodeListTab;
    QVBoxLayout *nodeListLayout;
    QListWidget *availableNodesListWidget;
    QTextEdit *textEdit;

    void setupUi(QWidget *window);
    // The texts in the translation context "OVDebugWindow".
    void retranslateUi(QWidget *window);
};
