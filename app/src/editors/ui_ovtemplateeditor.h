#pragma once

// The form of the all-in-one template editor: a title bar over a stack of six pages, in this
// index order: the adjective editor, the icon camera page, the house page with its two tabs, the
// natural-language page, the script page and the interfaces page. Every object bears the object
// name of its member, so that the editor's handlers connect by name; the form has no behaviour of
// its own, and the page buttons of the title bar are the editor's.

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
class QPushButton;
class QSpacerItem;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class LTScriptEditor;
class LTTitleBar;
class OVAttributesWidget;
class QsciScintilla;

// Built once by setupUi on the editor, which owns every widget through Qt parents; the record
// only points at them. Interface thread only.
class Ui_OVTemplateEditor
{
public:
    QVBoxLayout *verticalLayout;
    LTTitleBar *titleBar;
    QStackedWidget *stackedWidget;

    // Page 0.
    OVAttributesWidget *adjectivesWidget;

    // Page 1: the icon camera.
    QWidget *iconWidget;
    QHBoxLayout *iconLayout;
    QWidget *widget_2;
    QVBoxLayout *iconViewLayout;
    QWidget *iconViewWidget;
    QVBoxLayout *iconCameraLayout;
    QLabel *label_2;
    QWidget *iconCameraWidget;
    QHBoxLayout *iconTextRow;
    QLabel *label_4;
    QLineEdit *iconLineEdit;
    QVBoxLayout *iconSettingsColumn;
    QLabel *label_3;
    QHBoxLayout *iconPositionRow;
    QLineEdit *iconPosXBox;
    QLineEdit *iconPosYBox;
    QLineEdit *iconPosZBox;
    QFormLayout *iconViewAngleForm;
    QLabel *label_11;
    QDoubleSpinBox *iconViewAngleBox;
    QLabel *label_10;
    QHBoxLayout *iconLooksAtRow;
    QLineEdit *iconLooksAtXBox;
    QLineEdit *iconLooksAtYBox;
    QLineEdit *iconLooksAtZBox;
    QLabel *label_13;
    QHBoxLayout *iconUpDirectionRow;
    QLineEdit *iconUpDirectionXBox;
    QLineEdit *iconUpDirectionYBox;
    QLineEdit *iconUpDirectionZBox;
    QHBoxLayout *iconQualityRow;
    QLabel *label_27;
    QComboBox *iconQualityComboBox;
    QLabel *iconPreviewLabel;
    QPushButton *storeIconSettingsButton;
    QSpacerItem *iconSettingsSpacer;

    // Page 2: the house.
    QWidget *houseWidget;
    QVBoxLayout *houseLayout;
    QTabWidget *houseTabWidget;
    QWidget *houseGeneralTab;
    QVBoxLayout *houseGeneralLayout;
    QGroupBox *groupBox_5;
    QGridLayout *storyHeightsLayout;
    QLabel *houseGroundStoryLabel;
    QDoubleSpinBox *houseGroundLevelHeightEdit;
    QLabel *label_5;
    QLabel *houseOtherLevelsLabel;
    QDoubleSpinBox *houseOtherLevelsHeightEdit;
    QLabel *label_6;
    QGroupBox *groupBox_6;
    QGridLayout *frontMaterialsLayout;
    QComboBox *houseGroundLevelMaterialModeComboBox;
    QLineEdit *houseGroundLevelMaterialEdit;
    QComboBox *houseOtherLevelsMaterialModeComboBox;
    QLineEdit *houseOtherLevelsMaterialEdit;
    QGroupBox *groupBox_3;
    QGridLayout *otherMaterialsLayout;
    QLabel *label;
    QLineEdit *houseSidesMaterialEdit;
    QSpacerItem *houseGeneralSpacer;
    QWidget *houseFrontTab;
    QVBoxLayout *houseFrontLayout;
    QHBoxLayout *houseFrontFloorRow;
    QLabel *label_12;
    QComboBox *houseFrontFloorComboBox;
    QSpacerItem *houseFrontFloorSpacer;
    QGroupBox *groupBox;
    QVBoxLayout *decorationLayout;
    LTScriptEditor *houseFrontDecorationEdit;
    QGroupBox *groupBox_2;
    QVBoxLayout *doorLayout;
    LTScriptEditor *houseFrontDoorEdit;
    QGroupBox *groupBox_4;
    QVBoxLayout *windowsLayout;
    LTScriptEditor *houseFrontWindowsEdit;

    // Page 3: natural language.
    QWidget *nlpWidget;
    QVBoxLayout *nlpLayout;
    QWidget *textModeWidget;
    QVBoxLayout *textModeLayout;
    QFormLayout *textModeForm;
    QLabel *positionModifierLabel;
    QComboBox *positionModifierComboBox;
    QLabel *defaultTextScriptModeLabel;
    QComboBox *defaultTextScriptModeCB;
    LTScriptEditor *instanceTextEdit;

    // Page 4: the instance script.
    QWidget *scriptWidget;
    QVBoxLayout *scriptLayout;
    QWidget *textModeWidget_2;
    QVBoxLayout *scriptModeLayout;
    QFormLayout *scriptModeForm;
    QLabel *instanceScriptModeLabel;
    QComboBox *instanceScriptModeCB;
    QsciScintilla *instanceScriptEdit;

    // Page 5: the interfaces.
    QWidget *interfaceWidget;
    QVBoxLayout *interfaceLayout;
    QTreeWidget *interface_treeWidget;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

namespace Ui {
class OVTemplateEditor : public Ui_OVTemplateEditor
{ };
} // namespace Ui
