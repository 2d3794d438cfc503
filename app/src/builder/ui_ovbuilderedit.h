#pragma once

// The form of the house builder tab. Top: the object preview with its render title bar beside
// the tabs "Schematic" (component tree, its title bar, the placement, rotation and face-material
// settings of the current component), "Materials" (the document's material slots and the
// material templates of the store) and "Variables"; bottom: the attributes editor beside the
// list of available components with a preview of the chosen one. Every widget bears the object
// name of its member, so that the editor's slots connect by name. The tool buttons of the title
// bars are the editor's own.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSpacerItem;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class LTTitleBar;
class OVBuilderTreeWidget;
class OVBuilderVariablesEdit;
class OVComponentAttributesEdit;
class OVComponentPreview;

// Built once by setupUi on the editor, which owns every widget through Qt parents; the form
// itself only points at them. Interface thread only.
class Ui_OVBuilderEdit
{
public:
    QVBoxLayout *verticalLayout_7;
    QSplitter *vertSplitter;
    QSplitter *horSplitter;
    QWidget *previewArea;
    QVBoxLayout *verticalLayout;
    LTTitleBar *previewTitleBar;
    OVComponentPreview *previewWidget;
    QWidget *topRightWidget;
    QVBoxLayout *verticalLayout_2;
    QTabWidget *tabWidget;
    QWidget *schematicTab;
    QVBoxLayout *verticalLayout_4;
    OVBuilderTreeWidget *schematicTreeWidget;
    LTTitleBar *schematicTitleBar;
    QWidget *settingsWidget;
    QVBoxLayout *verticalLayout_5;
    QStackedWidget *positionStackWidget;
    QWidget *placeOnTopPage;
    QVBoxLayout *verticalLayout_6;
    QGroupBox *horPosGroupBox;
    QVBoxLayout *verticalLayout_8;
    QHBoxLayout *horizontalLayout;
    QLabel *label;
    QComboBox *relXPosComboBox;
    QSpacerItem *horizontalSpacer;
    QLabel *label_2;
    QLineEdit *relXPosOffsetEdit;
    QHBoxLayout *horizontalLayout_2;
    QLabel *label_3;
    QComboBox *relYPosComboBox;
    QSpacerItem *horizontalSpacer_2;
    QLabel *label_4;
    QLineEdit *relYPosOffsetEdit;
    QHBoxLayout *horizontalLayout_3;
    QLabel *label_5;
    QComboBox *relZPosComboBox;
    QSpacerItem *horizontalSpacer_3;
    QLabel *label_6;
    QLineEdit *relZPosOffsetEdit;
    QSpacerItem *verticalSpacer;
    QGroupBox *areaAliasesGroup;
    QHBoxLayout *horizontalLayout_5;
    QComboBox *areaAliasComboBox;
    QLineEdit *areaAliasEdit;
    QWidget *placeOnTheSidesPage;
    QVBoxLayout *verticalLayout_11;
    QGroupBox *placeOnTheSidesBox;
    QFormLayout *formLayout;
    QLabel *label_7;
    QLineEdit *placementFaceNameEdit;
    QLabel *label_8;
    QLineEdit *placementRelXPosEdit;
    QLabel *label_9;
    QLineEdit *placementRelYPosEdit;
    QSpacerItem *verticalSpacer_2;
    QGroupBox *rotationBox;
    QHBoxLayout *horizontalLayout_7;
    QLabel *label_12;
    QDoubleSpinBox *rotationXSpinBox;
    QLabel *label_13;
    QDoubleSpinBox *rotationYSpinBox;
    QLabel *label_14;
    QDoubleSpinBox *rotationZSpinBox;
    QSpacerItem *horizontalSpacer_4;
    QGroupBox *materialsGroupBox;
    QVBoxLayout *verticalLayout_10;
    QTreeWidget *materialsFacesTreeWidget;
    QWidget *materialsTab;
    QVBoxLayout *verticalLayout_9;
    QTreeWidget *materialsTreeWidget;
    QWidget *widget;
    QGridLayout *gridLayout;
    LTTitleBar *materialListTitleBar;
    QWidget *widget_2;
    QHBoxLayout *horizontalLayout_4;
    QLabel *label_10;
    QLineEdit *materialFilterEdit;
    QTreeWidget *materialListTreeWidget;
    QWidget *widget_3;
    QVBoxLayout *verticalLayout_3;
    QLabel *materialPreviewLabel;
    QSpacerItem *verticalSpacer_3;
    QComboBox *materialAdjectiveComboBox;
    QSpacerItem *verticalSpacer_4;
    QLabel *label_11;
    QVBoxLayout *verticalLayout_12;
    QLineEdit *materialAdjectivesEdit;
    OVBuilderVariablesEdit *variablesEdit;
    QWidget *bottomWidget;
    QVBoxLayout *verticalLayout_13;
    QSplitter *bottomSplitter;
    OVComponentAttributesEdit *attributesEdit;
    QWidget *componentsWidget;
    QHBoxLayout *horizontalLayout_6;
    QTreeWidget *componentsTreeWidget;
    OVComponentPreview *componentsPreview;

    void setupUi(QWidget *editor);
    void retranslateUi(QWidget *editor);
};

namespace Ui {
class OVBuilderEdit : public Ui_OVBuilderEdit
{ };
} // namespace Ui
