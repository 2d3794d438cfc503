#pragma once

// The form of the tool browser. From top to bottom: the title row ("availableToolsLabel"), the
// three-column tool tree ("treeWidget": "Name", "Status", "Key"), the row of controls ("Perform"
// with the apply button, "Cancel", "Accept", "Display Tool" with "Help") and the stacked widget
// that holds the parameter panel. Every widget bears the object name of its member, so that the
// browser's slots connect by name.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QStackedWidget;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

// Built once by setupUi on the browser, which owns every widget through Qt parents; the form
// itself only points at them. Interface thread only.
class Ui_OVToolBrowser
{
public:
    QVBoxLayout *verticalLayout;
    QHBoxLayout *titleLayout;
    QLabel *availableToolsLabel;
    QTreeWidget *treeWidget;
    QHBoxLayout *controlsLayout;
    QLabel *applyToolLabel;
    QPushButton *applyToolButton;
    QPushButton *cancelButton;
    QPushButton *acceptButton;
    QSpacerItem *controlsSpacer;
    QLabel *helpLabel;
    QPushButton *helpButton;
    QStackedWidget *stackedWidget;

    void setupUi(QWidget *browser);
    // The texts in the translation context "OVToolBrowser".
    void retranslateUi(QWidget *browser);
};
