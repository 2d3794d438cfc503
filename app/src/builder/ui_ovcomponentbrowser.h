#pragma once

// The form of the component browser, top to bottom without margins or spacing: the list of
// Component scripts (header "Name", no root decoration, a drag source only, taking the height
// with a vertical stretch of 10), the panel's title bar, and the tabs "Preview" (the component
// preview) and "Attributes" (the attributes editor), at least 200 pixels high. Every widget bears
// the object name of its member, so that the browser's slots connect by name.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QTabWidget;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class LTTitleBar;
class OVComponentAttributesEdit;
class OVComponentPreview;

// Built once by setupUi on the browser, which owns every widget through Qt parents; the form
// itself only points at them. Interface thread only.
class Ui_OVComponentBrowser
{
public:
    QVBoxLayout *verticalLayout;
    QTreeWidget *componentsTreeWidget;
    LTTitleBar *titleBar;
    QTabWidget *tabWidget;
    QWidget *previewTab;
    QVBoxLayout *previewLayout;
    OVComponentPreview *previewWidget;
    QWidget *attributesTab;
    QVBoxLayout *attributesLayout;
    OVComponentAttributesEdit *attributesEdit;

    void setupUi(QWidget *browser);
    void retranslateUi(QWidget *browser);
};

namespace Ui {
class OVComponentBrowser : public Ui_OVComponentBrowser
{
};
} // namespace Ui
