#pragma once

// The form of the adjective editor. Upper row: the adjective list panel (the filter row, the list
// of adjectives with their attributes, the add and remove buttons) beside the attribute panel (the
// type row above a scroll area whose content holds the stack of attribute pages, one per attribute
// type, above the adjective options). Below, across the full width, the group of supported
// interfaces. Every object bears the object name of its member, so that the editor's handlers
// connect by name; the form has no behaviour of its own.

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpacerItem;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

class QsciScintilla;

// Built once by setupUi on the editor, which owns every widget through Qt parents (the pages of a
// stacked widget belong to it, the two actions to the form widget); the record only points at
// them. Members are declared in creation order. Interface thread only.
class Ui_OVAttributesWidget
{
public:
    QAction *actionCopy;
    QAction *actionPaste;
    QVBoxLayout *editorLayout;
    QHBoxLayout *upperLayout;
    // Adjective list panel.
    QWidget *widget;
    QVBoxLayout *adjectiveListLayout;
    QHBoxLayout *filterLayout;
    QLabel *filterLabel;
    QLineEdit *adjectiveFilterEdit;
    QTreeWidget *adjectiveTreeWidget;
    QHBoxLayout *buttonLayout;
    QToolButton *addAdjectiveButton;
    QToolButton *removeAdjectiveButton;
    QToolButton *addAttributeButton;
    QToolButton *removeAttributeButton;
    QSpacerItem *buttonSpacer;
    // Attribute panel.
    QWidget *attributeWidget;
    QVBoxLayout *attributeLayout;
    QHBoxLayout *typeLayout;
    QLabel *attributeTypeLabel;
    QComboBox *attributeTypeComboBox;
    QScrollArea *scrollArea;
    QWidget *scrollAreaWidgetContents;
    QVBoxLayout *scrollLayout;
    QStackedWidget *attributeStackWidget;
    QWidget *emptyPage;
    // Page 1: Node Parameter.
    QWidget *attributeNodeParameter;
    QVBoxLayout *nodeParameterLayout;
    QFormLayout *nodeParameterFormLayout;
    QLabel *nodeNameLabel;
    QLineEdit *attributeNodeParam_nodeNameEdit;
    QLabel *parameterLabel;
    QComboBox *attributeNodeParam_paramComboBox;
    QGroupBox *valueBox;
    QVBoxLayout *valueBoxLayout;
    QStackedWidget *attributeNodeParam_atomStack;
    QWidget *attributeNodeParam_dynamicParamWidget;
    QFormLayout *dynamicParamLayout;
    QCheckBox *attributeNodeParam_dynamicValueCheckBox;
    QLabel *attributeNodeParam_dynamicValueOffsetLabel;
    QComboBox *attributeNodeParam_dynamicValueOffsetComboBox;
    QLabel *attributeNodeParam_dynamicDefaultValueSpinLabel;
    QDoubleSpinBox *attributeNodeParam_dynamicDefaultValueSpinBox;
    QLabel *attributeNodeParam_dynamicDefaultValueEditLabel;
    QLineEdit *attributeNodeParam_dynamicDefaultValueEdit;
    QSpacerItem *nodeParameterSpacer;
    // Page 2: Disconnect Nodes.
    QWidget *attributeDisconnectNodes;
    QFormLayout *disconnectLayout;
    QLabel *disconnectNode1Label;
    QLineEdit *attributeNodeDisconnect_node1NameEdit;
    QLabel *disconnectNode2Label;
    QLineEdit *attributeNodeDisconnect_node2NameEdit;
    // Page 3: Delete Node.
    QWidget *attributeDeleteNode;
    QFormLayout *deleteLayout;
    QLabel *deleteNodeLabel;
    QLineEdit *attributeNodeDelete_nodeNameEdit;
    // Page 4: Transform Script.
    QWidget *attributeTransformScript;
    QVBoxLayout *transformScriptLayout;
    QsciScintilla *attributeTransformScript_textEdit;
    // Page 5: Variable.
    QWidget *attributeVariable;
    QVBoxLayout *variableLayout;
    QFormLayout *variableFormLayout;
    QLabel *attributeVariable_nameLabel;
    QLineEdit *attributeVariable_nameEdit;
    QLabel *attributeVariable_typeLabel;
    QComboBox *attributeVariable_typeComboBox;
    QStackedWidget *attributeVariable_typeStackedWidget;
    QWidget *attributeVariable_booleanWidget;
    QFormLayout *booleanLayout;
    QLabel *attributeVariable_booleanLabel;
    QComboBox *attributeVariable_booleanCB;
    QWidget *attributeVariable_integerWidget;
    QFormLayout *integerLayout;
    QLabel *attributeVariable_intMinimumValueLabel;
    QSpinBox *attributeVariable_intMinimumValueSP;
    QLabel *attributeVariable_intMaximumValueLabel;
    QSpinBox *attributeVariable_intMaximumValueSP;
    QCheckBox *attributeVariable_generateRandomValueCB;
    QWidget *attributeVariable_floatWidget;
    QFormLayout *floatLayout;
    QLabel *attributeVariable_floatMinimumValueLabel;
    QDoubleSpinBox *attributeVariable_floatMinimumValueSP;
    QLabel *attributeVariable_floatMaximumValueLabel;
    QDoubleSpinBox *attributeVariable_floatMaximumValueSP;
    QCheckBox *attributeVariable_floatGenerateRandomValueCB;
    QWidget *attributeVariable_materialWidget;
    QFormLayout *materialLayout;
    QCheckBox *attributeVariable_chooseRandomMaterial;
    QLabel *attributeVariable_randomMaterialTagsLabel;
    QLineEdit *attributeVariable_randomMaterialTags;
    QWidget *attributeVarable_fixedIntegerWidget;
    QFormLayout *fixedIntegerLayout;
    QLabel *attributeVariable_fixedIntegerValueLabel;
    QSpinBox *attributeVariable_fixedIntegerValueSP;
    QWidget *attributeVariable_nounIdWidget;
    QWidget *attributeVariable_textWidget;
    // Page 6: Connect Nodes.
    QWidget *attributeConnectNodes;
    QFormLayout *connectLayout;
    QLabel *connectNode1Label;
    QLineEdit *attributeNodeConnect_node1NameEdit;
    QLabel *connectTerminal1Label;
    QLineEdit *attributeNodeConnect_terminal1NameEdit;
    QLabel *connectNode2Label;
    QLineEdit *attributeNodeConnect_node2NameEdit;
    QLabel *connectTerminal2Label;
    QLineEdit *attributeNodeConnect_terminal2NameEdit;
    // Page 7: Add Node.
    QWidget *attributeAddNode;
    QFormLayout *addNodeLayout;
    QLabel *addNodeLabel;
    QLineEdit *attributeNodeAdd_nodeNameEdit;
    QLabel *addNodeRenameLabel;
    QLineEdit *attributeNodeAdd_nodeRenameEdit;
    QLabel *addNodeSelectLabel;
    QTreeWidget *attributeNodeAdd_treeWidget;
    // Page 8: NodeGraph Script.
    QWidget *attributeNodeGraphScript;
    QVBoxLayout *nodeGraphScriptLayout;
    QsciScintilla *attributeNodeGraphScript_textEdit;
    // Adjective options, below the pages.
    QGroupBox *optionsBox;
    QFormLayout *optionsLayout;
    QLabel *groupNameLabel;
    QLineEdit *adjectiveGroupNameEdit;
    QLabel *alternativeNamesLabel;
    QLineEdit *adjectiveAlternativeNamesEdit;
    // Supported interfaces, across the full width.
    QGroupBox *interfacesBox;
    QVBoxLayout *interfacesLayout;
    QTreeWidget *interface_treeWidget;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

namespace Ui {
class OVAttributesWidget : public Ui_OVAttributesWidget
{ };
} // namespace Ui
