/*
 * Builds an attribute editor form from Qt widgets: a list with its buttons on the left, a stack of
 * pages on the right and a table of interfaces below. setupUi creates the parts and hangs them
 * under the form, sets the Tab order, has retranslateUi write the texts and fill combo boxes,
 * selects the start pages and lastly connects slots by object name. The members only point at the
 * objects, which Qt parents and layouts own. Page order is set in setupUi and combo box row order
 * in retranslateUi, so a change to one needs a look at the other.
 */
#include "ui_ovattributeswidget.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Sets the object name and hands the same pointer back with its own type, so that creating, naming
// and assigning fit in one statement. T needs setObjectName, so the QSpacerItems, which are not
// QObjects, are made without this helper. The name is read as Latin-1, and connectSlotsByName at
// the end of setupUi finds objects by it.
template<typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// Makes a named tool button whose font differs from the one it starts with only in its size of 9
// points. The font is copied, changed and set back because font() gives read-only access.
QToolButton *smallButton(QWidget *parent, const char *name)
{
    auto *button = named(new QToolButton(parent), name);
    QFont font = button->font();
    font.setPointSize(9);
    button->setFont(font);
    return button;
}

// Gives a page its form layout with margins of 4 pixels. Passing the page to the constructor
// installs the layout at once, so the page must not have a layout yet; Qt refuses a second one
// with a warning.
QFormLayout *formLayout(QWidget *page, const char *name)
{
    auto *layout = named(new QFormLayout(page), name);
    layout->setContentsMargins(4, 4, 4, 4);
    return layout;
}

} // namespace

// To be called once per form object, on a form that has no layout yet. The order of the steps
// matters: the widgets come before the Tab order and the texts that use them, and the slot
// connection comes last.
void Ui_OVAttributesWidget::setupUi(QWidget *form)
{
    // The form's own name is set only if it is missing, so a name chosen by the caller stays.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("OVAttributesWidget"));
    // A starting size only; a layout that holds the form can give it another.
    form->resize(900, 600);

    // Parenting the actions to the form ties their lifetime to it; their texts come from
    // retranslateUi.
    actionCopy = named(new QAction(form), "actionCopy");
    actionPaste = named(new QAction(form), "actionPaste");

    editorLayout = named(new QVBoxLayout(form), "editorLayout");
    editorLayout->setContentsMargins(2, 2, 2, 2);
    // Made without a parent: editorLayout takes it over at addLayout further down, once both
    // panels are in it. The panels don't depend on that step, as they get the form as parent in
    // their constructors.
    upperLayout = named(new QHBoxLayout(), "upperLayout");

    // Left: the adjective list panel.
    widget = named(new QWidget(form), "widget");
    adjectiveListLayout = named(new QVBoxLayout(widget), "adjectiveListLayout");
    adjectiveListLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout = named(new QHBoxLayout(), "filterLayout");
    filterLabel = named(new QLabel(widget), "filterLabel");
    filterLayout->addWidget(filterLabel);
    adjectiveFilterEdit = named(new QLineEdit(widget), "adjectiveFilterEdit");
    filterLayout->addWidget(adjectiveFilterEdit);
    adjectiveListLayout->addLayout(filterLayout);
    adjectiveTreeWidget = named(new QTreeWidget(widget), "adjectiveTreeWidget");
    adjectiveTreeWidget->setColumnCount(1);
    adjectiveListLayout->addWidget(adjectiveTreeWidget);
    buttonLayout = named(new QHBoxLayout(), "buttonLayout");
    addAdjectiveButton = smallButton(widget, "addAdjectiveButton");
    buttonLayout->addWidget(addAdjectiveButton);
    removeAdjectiveButton = smallButton(widget, "removeAdjectiveButton");
    buttonLayout->addWidget(removeAdjectiveButton);
    addAttributeButton = smallButton(widget, "addAttributeButton");
    buttonLayout->addWidget(addAttributeButton);
    removeAttributeButton = smallButton(widget, "removeAttributeButton");
    buttonLayout->addWidget(removeAttributeButton);
    // Takes up the spare width, so the four buttons stay together at the left. buttonLayout owns
    // the spacer and deletes it.
    buttonSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    buttonLayout->addItem(buttonSpacer);
    adjectiveListLayout->addLayout(buttonLayout);
    // Stretch 1 here against 2 for attributeWidget shares the width about one to two: of 900
    // pixels, less margins and spacing, the list gets nearly 300.
    upperLayout->addWidget(widget, 1);

    // Right: the attribute panel.
    attributeWidget = named(new QWidget(form), "attributeWidget");
    attributeLayout = named(new QVBoxLayout(attributeWidget), "attributeLayout");
    attributeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout = named(new QHBoxLayout(), "typeLayout");
    attributeTypeLabel = named(new QLabel(attributeWidget), "attributeTypeLabel");
    typeLayout->addWidget(attributeTypeLabel);
    attributeTypeComboBox = named(new QComboBox(attributeWidget), "attributeTypeComboBox");
    // The stretch gives the combo box the width that the label doesn't need.
    typeLayout->addWidget(attributeTypeComboBox, 1);
    attributeLayout->addLayout(typeLayout);
    scrollArea = named(new QScrollArea(attributeWidget), "scrollArea");
    // Lets the contents follow the size of the viewport. Without it the scroll area would leave
    // them at their own size, and the pages would not widen with the form.
    scrollArea->setWidgetResizable(true);
    // Has no parent until scrollArea->setWidget below, which takes ownership.
    scrollAreaWidgetContents = named(new QWidget(), "scrollAreaWidgetContents");
    scrollLayout = named(new QVBoxLayout(scrollAreaWidgetContents), "scrollLayout");
    attributeStackWidget
        = named(new QStackedWidget(scrollAreaWidgetContents), "attributeStackWidget");
    // The first page added, which a QStackedWidget makes current at once; it stays so until
    // setCurrentIndex near the end of setupUi. Like the other pages it is created without a parent
    // and becomes a child of the stack through addWidget. A page's index is just its place in the
    // order of the addWidget calls, so a page inserted in the middle shifts those that follow.
    emptyPage = named(new QWidget(), "emptyPage");
    attributeStackWidget->addWidget(emptyPage);

    // Page 1: Node Parameter.
    attributeNodeParameter = named(new QWidget(), "attributeNodeParameter");
    nodeParameterLayout = named(new QVBoxLayout(attributeNodeParameter), "nodeParameterLayout");
    nodeParameterFormLayout = named(new QFormLayout(), "nodeParameterFormLayout");
    nodeNameLabel = named(new QLabel(attributeNodeParameter), "nodeNameLabel");
    attributeNodeParam_nodeNameEdit
        = named(new QLineEdit(attributeNodeParameter), "attributeNodeParam_nodeNameEdit");
    nodeParameterFormLayout->addRow(nodeNameLabel, attributeNodeParam_nodeNameEdit);
    parameterLabel = named(new QLabel(attributeNodeParameter), "parameterLabel");
    attributeNodeParam_paramComboBox
        = named(new QComboBox(attributeNodeParameter), "attributeNodeParam_paramComboBox");
    nodeParameterFormLayout->addRow(parameterLabel, attributeNodeParam_paramComboBox);
    nodeParameterLayout->addLayout(nodeParameterFormLayout);
    valueBox = named(new QGroupBox(attributeNodeParameter), "valueBox");
    valueBox->setFlat(true);
    valueBoxLayout = named(new QVBoxLayout(valueBox), "valueBoxLayout");
    // Gets no pages in this function, so its current index is -1 when setupUi returns. It stands
    // above the dynamic settings in the same box.
    attributeNodeParam_atomStack
        = named(new QStackedWidget(valueBox), "attributeNodeParam_atomStack");
    valueBoxLayout->addWidget(attributeNodeParam_atomStack);
    attributeNodeParam_dynamicParamWidget
        = named(new QWidget(valueBox), "attributeNodeParam_dynamicParamWidget");
    dynamicParamLayout = formLayout(attributeNodeParam_dynamicParamWidget, "dynamicParamLayout");
    attributeNodeParam_dynamicValueCheckBox = named(
        new QCheckBox(attributeNodeParam_dynamicParamWidget), "attributeNodeParam_dynamicValueCheckBox");
    // With a single argument, addRow lets the check box span both columns of the form layout.
    dynamicParamLayout->addRow(attributeNodeParam_dynamicValueCheckBox);
    attributeNodeParam_dynamicValueOffsetLabel = named(new QLabel(attributeNodeParam_dynamicParamWidget),
        "attributeNodeParam_dynamicValueOffsetLabel");
    attributeNodeParam_dynamicValueOffsetComboBox = named(new QComboBox(attributeNodeParam_dynamicParamWidget),
        "attributeNodeParam_dynamicValueOffsetComboBox");
    dynamicParamLayout->addRow(
        attributeNodeParam_dynamicValueOffsetLabel, attributeNodeParam_dynamicValueOffsetComboBox);
    attributeNodeParam_dynamicDefaultValueSpinLabel = named(new QLabel(attributeNodeParam_dynamicParamWidget),
        "attributeNodeParam_dynamicDefaultValueSpinLabel");
    attributeNodeParam_dynamicDefaultValueSpinBox = named(new QDoubleSpinBox(attributeNodeParam_dynamicParamWidget),
        "attributeNodeParam_dynamicDefaultValueSpinBox");
    // Only the step buttons go; the arrow keys still change the value. Range and precision stay at
    // Qt's defaults here, 0 to 99.99 with two decimals.
    attributeNodeParam_dynamicDefaultValueSpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    dynamicParamLayout->addRow(
        attributeNodeParam_dynamicDefaultValueSpinLabel, attributeNodeParam_dynamicDefaultValueSpinBox);
    // A second default value field, this one for text beside the number above. Both rows are
    // created and neither is hidden here. Hiding a field leaves the label of its row showing, so
    // hiding a whole row takes both pointers.
    attributeNodeParam_dynamicDefaultValueEditLabel = named(new QLabel(attributeNodeParam_dynamicParamWidget),
        "attributeNodeParam_dynamicDefaultValueEditLabel");
    attributeNodeParam_dynamicDefaultValueEdit = named(new QLineEdit(attributeNodeParam_dynamicParamWidget),
        "attributeNodeParam_dynamicDefaultValueEdit");
    dynamicParamLayout->addRow(
        attributeNodeParam_dynamicDefaultValueEditLabel, attributeNodeParam_dynamicDefaultValueEdit);
    valueBoxLayout->addWidget(attributeNodeParam_dynamicParamWidget);
    nodeParameterLayout->addWidget(valueBox);
    // Takes the spare height, so the fields stay at the top of the page instead of spreading over
    // it.
    nodeParameterSpacer = new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding);
    nodeParameterLayout->addItem(nodeParameterSpacer);
    attributeStackWidget->addWidget(attributeNodeParameter);

    // Page 2: Disconnect Nodes.
    attributeDisconnectNodes = named(new QWidget(), "attributeDisconnectNodes");
    disconnectLayout = formLayout(attributeDisconnectNodes, "disconnectLayout");
    disconnectNode1Label = named(new QLabel(attributeDisconnectNodes), "disconnectNode1Label");
    attributeNodeDisconnect_node1NameEdit
        = named(new QLineEdit(attributeDisconnectNodes), "attributeNodeDisconnect_node1NameEdit");
    disconnectLayout->addRow(disconnectNode1Label, attributeNodeDisconnect_node1NameEdit);
    disconnectNode2Label = named(new QLabel(attributeDisconnectNodes), "disconnectNode2Label");
    attributeNodeDisconnect_node2NameEdit
        = named(new QLineEdit(attributeDisconnectNodes), "attributeNodeDisconnect_node2NameEdit");
    disconnectLayout->addRow(disconnectNode2Label, attributeNodeDisconnect_node2NameEdit);
    attributeStackWidget->addWidget(attributeDisconnectNodes);

    // Page 3: Delete Node.
    attributeDeleteNode = named(new QWidget(), "attributeDeleteNode");
    deleteLayout = formLayout(attributeDeleteNode, "deleteLayout");
    deleteNodeLabel = named(new QLabel(attributeDeleteNode), "deleteNodeLabel");
    attributeNodeDelete_nodeNameEdit
        = named(new QLineEdit(attributeDeleteNode), "attributeNodeDelete_nodeNameEdit");
    deleteLayout->addRow(deleteNodeLabel, attributeNodeDelete_nodeNameEdit);
    attributeStackWidget->addWidget(attributeDeleteNode);

    // Page 4: Transform Script.
    attributeTransformScript = named(new QWidget(), "attributeTransformScript");
    transformScriptLayout
        = named(new QVBoxLayout(attributeTransformScript), "transformScriptLayout");
    // Without margins the editor, the only widget on this page, reaches the page's edges.
    transformScriptLayout->setContentsMargins(0, 0, 0, 0);
    attributeTransformScript_textEdit
        = named(new QsciScintilla(attributeTransformScript), "attributeTransformScript_textEdit");
    transformScriptLayout->addWidget(attributeTransformScript_textEdit);
    attributeStackWidget->addWidget(attributeTransformScript);

    // Page 5: Variable, with one page per variable type.
    attributeVariable = named(new QWidget(), "attributeVariable");
    variableLayout = named(new QVBoxLayout(attributeVariable), "variableLayout");
    variableFormLayout = named(new QFormLayout(), "variableFormLayout");
    attributeVariable_nameLabel = named(new QLabel(attributeVariable), "attributeVariable_nameLabel");
    attributeVariable_nameEdit = named(new QLineEdit(attributeVariable), "attributeVariable_nameEdit");
    variableFormLayout->addRow(attributeVariable_nameLabel, attributeVariable_nameEdit);
    attributeVariable_typeLabel = named(new QLabel(attributeVariable), "attributeVariable_typeLabel");
    attributeVariable_typeComboBox
        = named(new QComboBox(attributeVariable), "attributeVariable_typeComboBox");
    variableFormLayout->addRow(attributeVariable_typeLabel, attributeVariable_typeComboBox);
    variableLayout->addLayout(variableFormLayout);
    // Its pages are added in the same order as the rows of attributeVariable_typeComboBox in
    // retranslateUi, from 0 for the boolean to 6 for the text, so a row number is also the page
    // index. A new type needs a row and a page at the same position.
    attributeVariable_typeStackedWidget
        = named(new QStackedWidget(attributeVariable), "attributeVariable_typeStackedWidget");

    attributeVariable_booleanWidget = named(new QWidget(), "attributeVariable_booleanWidget");
    booleanLayout = formLayout(attributeVariable_booleanWidget, "booleanLayout");
    attributeVariable_booleanLabel
        = named(new QLabel(attributeVariable_booleanWidget), "attributeVariable_booleanLabel");
    attributeVariable_booleanCB
        = named(new QComboBox(attributeVariable_booleanWidget), "attributeVariable_booleanCB");
    booleanLayout->addRow(attributeVariable_booleanLabel, attributeVariable_booleanCB);
    attributeVariable_typeStackedWidget->addWidget(attributeVariable_booleanWidget);

    attributeVariable_integerWidget = named(new QWidget(), "attributeVariable_integerWidget");
    integerLayout = formLayout(attributeVariable_integerWidget, "integerLayout");
    attributeVariable_intMinimumValueLabel = named(
        new QLabel(attributeVariable_integerWidget), "attributeVariable_intMinimumValueLabel");
    attributeVariable_intMinimumValueSP = named(
        new QSpinBox(attributeVariable_integerWidget), "attributeVariable_intMinimumValueSP");
    attributeVariable_intMinimumValueSP->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // A QSpinBox starts with the range 0 to 99, which would rule out negative numbers. A value
    // past the limits is clamped: setValue(250000) gives 100000.
    attributeVariable_intMinimumValueSP->setRange(-100000, 100000);
    integerLayout->addRow(attributeVariable_intMinimumValueLabel, attributeVariable_intMinimumValueSP);
    attributeVariable_intMaximumValueLabel = named(
        new QLabel(attributeVariable_integerWidget), "attributeVariable_intMaximumValueLabel");
    attributeVariable_intMaximumValueSP = named(
        new QSpinBox(attributeVariable_integerWidget), "attributeVariable_intMaximumValueSP");
    attributeVariable_intMaximumValueSP->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The same span as for the minimum, but set separately: a value entered in one box does not
    // change the limits of the other.
    attributeVariable_intMaximumValueSP->setRange(-100000, 100000);
    integerLayout->addRow(attributeVariable_intMaximumValueLabel, attributeVariable_intMaximumValueSP);
    attributeVariable_generateRandomValueCB = named(
        new QCheckBox(attributeVariable_integerWidget), "attributeVariable_generateRandomValueCB");
    // The two-argument addRow puts the check box in the field column, under the spin boxes, and
    // not across both columns.
    integerLayout->addRow(QString(), attributeVariable_generateRandomValueCB);
    attributeVariable_typeStackedWidget->addWidget(attributeVariable_integerWidget);

    attributeVariable_floatWidget = named(new QWidget(), "attributeVariable_floatWidget");
    floatLayout = formLayout(attributeVariable_floatWidget, "floatLayout");
    attributeVariable_floatMinimumValueLabel = named(
        new QLabel(attributeVariable_floatWidget), "attributeVariable_floatMinimumValueLabel");
    attributeVariable_floatMinimumValueSP = named(
        new QDoubleSpinBox(attributeVariable_floatWidget), "attributeVariable_floatMinimumValueSP");
    attributeVariable_floatMinimumValueSP->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Only the limits are widened. The precision stays at the default two decimals, so
    // setValue(0.126) is stored as 0.13.
    attributeVariable_floatMinimumValueSP->setRange(-100000, 100000);
    floatLayout->addRow(attributeVariable_floatMinimumValueLabel, attributeVariable_floatMinimumValueSP);
    attributeVariable_floatMaximumValueLabel = named(
        new QLabel(attributeVariable_floatWidget), "attributeVariable_floatMaximumValueLabel");
    attributeVariable_floatMaximumValueSP = named(
        new QDoubleSpinBox(attributeVariable_floatWidget), "attributeVariable_floatMaximumValueSP");
    attributeVariable_floatMaximumValueSP->setButtonSymbols(QAbstractSpinBox::NoButtons);
    attributeVariable_floatMaximumValueSP->setRange(-100000, 100000);
    floatLayout->addRow(attributeVariable_floatMaximumValueLabel, attributeVariable_floatMaximumValueSP);
    attributeVariable_floatGenerateRandomValueCB = named(new QCheckBox(attributeVariable_floatWidget),
        "attributeVariable_floatGenerateRandomValueCB");
    floatLayout->addRow(QString(), attributeVariable_floatGenerateRandomValueCB);
    attributeVariable_typeStackedWidget->addWidget(attributeVariable_floatWidget);

    attributeVariable_materialWidget = named(new QWidget(), "attributeVariable_materialWidget");
    materialLayout = formLayout(attributeVariable_materialWidget, "materialLayout");
    attributeVariable_chooseRandomMaterial = named(
        new QCheckBox(attributeVariable_materialWidget), "attributeVariable_chooseRandomMaterial");
    materialLayout->addRow(QString(), attributeVariable_chooseRandomMaterial);
    attributeVariable_randomMaterialTagsLabel = named(
        new QLabel(attributeVariable_materialWidget), "attributeVariable_randomMaterialTagsLabel");
    attributeVariable_randomMaterialTags = named(
        new QLineEdit(attributeVariable_materialWidget), "attributeVariable_randomMaterialTags");
    materialLayout->addRow(attributeVariable_randomMaterialTagsLabel, attributeVariable_randomMaterialTags);
    attributeVariable_typeStackedWidget->addWidget(attributeVariable_materialWidget);

    attributeVarable_fixedIntegerWidget = named(new QWidget(), "attributeVarable_fixedIntegerWidget");
    fixedIntegerLayout = formLayout(attributeVarable_fixedIntegerWidget, "fixedIntegerLayout");
    attributeVariable_fixedIntegerValueLabel = named(new QLabel(attributeVarable_fixedIntegerWidget),
        "attributeVariable_fixedIntegerValueLabel");
    attributeVariable_fixedIntegerValueSP = named(new QSpinBox(attributeVarable_fixedIntegerWidget),
        "attributeVariable_fixedIntegerValueSP");
    // Clamps to whole numbers of at most four digits: -1 becomes 0 and 12000 becomes 9999. Unlike
    // the minimum and maximum boxes above, this one keeps its step buttons.
    attributeVariable_fixedIntegerValueSP->setRange(0, 9999);
    fixedIntegerLayout->addRow(
        attributeVariable_fixedIntegerValueLabel, attributeVariable_fixedIntegerValueSP);
    attributeVariable_typeStackedWidget->addWidget(attributeVarable_fixedIntegerWidget);

    // This page and the next have no fields. They hold indices 5 and 6, so that the rows for a
    // noun id and for text have a page to select and the stack stays in step with the combo box.
    attributeVariable_nounIdWidget = named(new QWidget(), "attributeVariable_nounIdWidget");
    attributeVariable_typeStackedWidget->addWidget(attributeVariable_nounIdWidget);
    attributeVariable_textWidget = named(new QWidget(), "attributeVariable_textWidget");
    attributeVariable_typeStackedWidget->addWidget(attributeVariable_textWidget);
    variableLayout->addWidget(attributeVariable_typeStackedWidget);
    attributeStackWidget->addWidget(attributeVariable);

    // Page 6: Connect Nodes.
    attributeConnectNodes = named(new QWidget(), "attributeConnectNodes");
    // Each node is followed by its own terminal, so rows 0 and 1 describe one end of the
    // connection and rows 2 and 3 the other.
    connectLayout = formLayout(attributeConnectNodes, "connectLayout");
    connectNode1Label = named(new QLabel(attributeConnectNodes), "connectNode1Label");
    attributeNodeConnect_node1NameEdit
        = named(new QLineEdit(attributeConnectNodes), "attributeNodeConnect_node1NameEdit");
    connectLayout->addRow(connectNode1Label, attributeNodeConnect_node1NameEdit);
    connectTerminal1Label = named(new QLabel(attributeConnectNodes), "connectTerminal1Label");
    attributeNodeConnect_terminal1NameEdit
        = named(new QLineEdit(attributeConnectNodes), "attributeNodeConnect_terminal1NameEdit");
    connectLayout->addRow(connectTerminal1Label, attributeNodeConnect_terminal1NameEdit);
    connectNode2Label = named(new QLabel(attributeConnectNodes), "connectNode2Label");
    attributeNodeConnect_node2NameEdit
        = named(new QLineEdit(attributeConnectNodes), "attributeNodeConnect_node2NameEdit");
    connectLayout->addRow(connectNode2Label, attributeNodeConnect_node2NameEdit);
    connectTerminal2Label = named(new QLabel(attributeConnectNodes), "connectTerminal2Label");
    attributeNodeConnect_terminal2NameEdit
        = named(new QLineEdit(attributeConnectNodes), "attributeNodeConnect_terminal2NameEdit");
    connectLayout->addRow(connectTerminal2Label, attributeNodeConnect_terminal2NameEdit);
    attributeStackWidget->addWidget(attributeConnectNodes);

    // Page 7: Add Node.
    attributeAddNode = named(new QWidget(), "attributeAddNode");
    addNodeLayout = formLayout(attributeAddNode, "addNodeLayout");
    addNodeLabel = named(new QLabel(attributeAddNode), "addNodeLabel");
    attributeNodeAdd_nodeNameEdit
        = named(new QLineEdit(attributeAddNode), "attributeNodeAdd_nodeNameEdit");
    // Blocks typing but not setText, so code can still put a name here.
    attributeNodeAdd_nodeNameEdit->setReadOnly(true);
    addNodeLayout->addRow(addNodeLabel, attributeNodeAdd_nodeNameEdit);
    addNodeRenameLabel = named(new QLabel(attributeAddNode), "addNodeRenameLabel");
    attributeNodeAdd_nodeRenameEdit
        = named(new QLineEdit(attributeAddNode), "attributeNodeAdd_nodeRenameEdit");
    addNodeLayout->addRow(addNodeRenameLabel, attributeNodeAdd_nodeRenameEdit);
    addNodeSelectLabel = named(new QLabel(attributeAddNode), "addNodeSelectLabel");
    // A QLabel centres its text vertically by default; AlignTop keeps the caption level with the
    // top of the tall tree beside it. AlignLeading and AlignLeft are the same flag in Qt.
    addNodeSelectLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    attributeNodeAdd_treeWidget
        = named(new QTreeWidget(attributeAddNode), "attributeNodeAdd_treeWidget");
    attributeNodeAdd_treeWidget->setColumnCount(1);
    // The hidden header keeps its item, so retranslateUi can still set a text through
    // headerItem().
    attributeNodeAdd_treeWidget->header()->setVisible(false);
    addNodeLayout->addRow(addNodeSelectLabel, attributeNodeAdd_treeWidget);
    attributeStackWidget->addWidget(attributeAddNode);

    // Page 8: NodeGraph Script.
    attributeNodeGraphScript = named(new QWidget(), "attributeNodeGraphScript");
    nodeGraphScriptLayout
        = named(new QVBoxLayout(attributeNodeGraphScript), "nodeGraphScriptLayout");
    nodeGraphScriptLayout->setContentsMargins(0, 0, 0, 0);
    attributeNodeGraphScript_textEdit
        = named(new QsciScintilla(attributeNodeGraphScript), "attributeNodeGraphScript_textEdit");
    nodeGraphScriptLayout->addWidget(attributeNodeGraphScript_textEdit);
    attributeStackWidget->addWidget(attributeNodeGraphScript);
    // The stretch gives the pages the spare height, while the options box below them gets no share
    // of it.
    scrollLayout->addWidget(attributeStackWidget, 1);

    // The adjective's options below the pages.
    optionsBox = named(new QGroupBox(scrollAreaWidgetContents), "optionsBox");
    optionsBox->setFlat(true);
    optionsLayout = named(new QFormLayout(optionsBox), "optionsLayout");
    groupNameLabel = named(new QLabel(optionsBox), "groupNameLabel");
    adjectiveGroupNameEdit = named(new QLineEdit(optionsBox), "adjectiveGroupNameEdit");
    optionsLayout->addRow(groupNameLabel, adjectiveGroupNameEdit);
    alternativeNamesLabel = named(new QLabel(optionsBox), "alternativeNamesLabel");
    adjectiveAlternativeNamesEdit
        = named(new QLineEdit(optionsBox), "adjectiveAlternativeNamesEdit");
    optionsLayout->addRow(alternativeNamesLabel, adjectiveAlternativeNamesEdit);
    scrollLayout->addWidget(optionsBox);
    // Comes after the contents have their layout, which Qt requires for them to show, and makes
    // the scroll area their owner.
    scrollArea->setWidget(scrollAreaWidgetContents);
    attributeLayout->addWidget(scrollArea);
    upperLayout->addWidget(attributeWidget, 2);
    // Gives upperLayout its parent. Stretch 1 sends extra height to the two panels; the interfaces
    // box, added later without a stretch, comes below them.
    editorLayout->addLayout(upperLayout, 1);

    // The supported interfaces across the full width.
    interfacesBox = named(new QGroupBox(form), "interfacesBox");
    interfacesBox->setFlat(true);
    interfacesLayout = named(new QVBoxLayout(interfacesBox), "interfacesLayout");
    interface_treeWidget = named(new QTreeWidget(interfacesBox), "interface_treeWidget");
    interface_treeWidget->setColumnCount(4);
    interface_treeWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    interface_treeWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Top-level rows get no expand arrows, so together with the row selection above the tree reads
    // as a flat table.
    interface_treeWidget->setRootIsDecorated(false);
    interfacesLayout->addWidget(interface_treeWidget);
    editorLayout->addWidget(interfacesBox);

    QWidget::setTabOrder(addAdjectiveButton, removeAdjectiveButton);
    // The Tab order that follows addAdjectiveButton, running through several pages. Tab skips
    // hidden widgets, so the fields of pages that are not current are passed over. Widgets that
    // are not in the array, such as adjectiveFilterEdit and the two script editors, are not placed
    // by this code.
    QWidget *const focusOrder[] = {removeAdjectiveButton, addAttributeButton,
        removeAttributeButton, attributeTypeComboBox, scrollArea, attributeNodeParam_nodeNameEdit,
        attributeNodeParam_paramComboBox, attributeNodeParam_dynamicValueCheckBox,
        attributeNodeParam_dynamicValueOffsetComboBox,
        attributeNodeParam_dynamicDefaultValueSpinBox, attributeNodeDisconnect_node1NameEdit,
        attributeNodeDisconnect_node2NameEdit, attributeNodeDelete_nodeNameEdit,
        attributeVariable_nameEdit, attributeVariable_typeComboBox, attributeVariable_booleanCB,
        attributeVariable_intMinimumValueSP, attributeVariable_intMaximumValueSP,
        attributeVariable_generateRandomValueCB, attributeVariable_floatMinimumValueSP,
        attributeVariable_floatMaximumValueSP, attributeVariable_floatGenerateRandomValueCB,
        attributeVariable_chooseRandomMaterial, attributeVariable_randomMaterialTags,
        attributeNodeConnect_node1NameEdit, attributeNodeConnect_terminal1NameEdit,
        attributeNodeConnect_node2NameEdit, attributeNodeConnect_terminal2NameEdit,
        adjectiveGroupNameEdit, adjectiveAlternativeNamesEdit};
    // Each pass puts next right behind previous and then moves on: the first links
    // addAdjectiveButton to removeAdjectiveButton, the second removeAdjectiveButton to
    // addAttributeButton. setTabOrder works only between widgets of one window, so the pages have
    // to be in their stacks and the contents in the scroll area by now.
    QWidget *previous = addAdjectiveButton;
    for (QWidget *next : focusOrder) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    }

    // Runs before the slots are connected, so filling the combo boxes here triggers none of those
    // that connectSlotsByName connects.
    retranslateUi(form);

    // Selects the Variable page and, within it, the text page. Both numbers depend on the order of
    // the addWidget calls above and have to change with it. These calls do not move the combo
    // boxes, which stand on row 0 after being filled.
    attributeStackWidget->setCurrentIndex(5);
    attributeVariable_typeStackedWidget->setCurrentIndex(6);

    // Matches slots of the form to its children by name: a slot on_addAdjectiveButton_clicked(),
    // if the form has one, is connected to that button's clicked signal. It searches the children
    // present now, so it has to follow their creation. A second call would connect the slots
    // twice, and changing a name passed to named() breaks the match.
    QMetaObject::connectSlotsByName(form);
}

// Writes the texts through the pointers that setupUi stored. It can run again after a change of
// language, but it clears and refills three combo boxes, so their selection goes back to row 0,
// and slots connected by then see the index change.
void Ui_OVAttributesWidget::retranslateUi(QWidget *form)
{
    // Looks a text up in the context OVAttributesWidget, which has to match the one in the
    // translation files. If nothing is found, translate() returns the source text itself.
    const auto tr
        = [](const char *text) { return QCoreApplication::translate("OVAttributesWidget", text); };
    form->setWindowTitle(tr("Form"));
    actionCopy->setText(tr("Copy"));
    actionPaste->setText(tr("Paste"));
    filterLabel->setText(tr("Filter:"));
    adjectiveTreeWidget->headerItem()->setText(0, tr("Adjectives & Attributes"));
    addAdjectiveButton->setText(tr("Add Adj"));
    removeAdjectiveButton->setText(tr("Rem Adj"));
    addAttributeButton->setText(tr("Add Attr"));
    removeAttributeButton->setText(tr("Rem Attr"));
    attributeTypeLabel->setText(tr("Attribute Type:"));
    // Cleared first because insertItems adds to what is there; a second call would otherwise leave
    // sixteen rows instead of eight.
    attributeTypeComboBox->clear();
    // The row order is not the page order of attributeStackWidget. Rows 0 to 7 belong to pages 1,
    // 6, 2, 7, 3, 5, 8 and 4: row 1, Connect Nodes, goes with page 6, and row 7, Transform Script,
    // with page 4. A row number therefore has to be mapped before it is used as a page index.
    attributeTypeComboBox->insertItems(0,
        QStringList() << tr("Node Parameter - Changes the Value of a Parameter")
                      << tr("Connect Nodes - Connect two Nodes")
                      << tr("Disconnect Nodes - Disconnect two Nodes") << tr("Add Node - Adds a node")
                      << tr("Delete Node - Deletes a given Node")
                      << tr("Variable - Pass Variables to Scripts")
                      << tr("NodeGraph Script - Change the Object's Graph via Script")
                      << tr("Transform Script - Change Transform Settings via Script"));

    nodeNameLabel->setText(tr("Node Name:"));
    parameterLabel->setText(tr("Parameter:"));
    valueBox->setTitle(tr("Set to Value"));
    attributeNodeParam_dynamicValueCheckBox->setText(tr("Dynamic Value"));
    attributeNodeParam_dynamicValueOffsetLabel->setText(tr("Apply Value To:"));
    attributeNodeParam_dynamicDefaultValueSpinLabel->setText(tr("Default Value:"));
    attributeNodeParam_dynamicDefaultValueEditLabel->setText(tr("DefaultValue:"));

    disconnectNode1Label->setText(tr("Disconnect Node:"));
    disconnectNode2Label->setText(tr("From Node:"));
    deleteNodeLabel->setText(tr("Delete Node:"));

    attributeVariable_nameLabel->setText(tr("Variable Name:"));
    attributeVariable_typeLabel->setText(tr("Type:"));
    attributeVariable_typeComboBox->clear();
    // Here the rows do match the pages: row 4, Fixed Integer Value, goes with page 4 and its
    // single spin box. The braces are plain text to translate(), which fills in nothing between
    // them.
    attributeVariable_typeComboBox->insertItems(0,
        QStringList() << tr("Fixed Boolean Value") << tr("{lu} or {int} Language Defined Integer")
                      << tr("{lu} or {float} Language Defined Float") << tr("Material")
                      << tr("Fixed Integer Value") << tr("Noun Id of Language Defined {noun}")
                      << tr("String of Language Defined {text}"));
    attributeVariable_booleanLabel->setText(tr("Value:"));
    attributeVariable_booleanCB->clear();
    // The order makes currentIndex() 0 for false and 1 for true in every language, whereas
    // currentText() changes with the translation.
    attributeVariable_booleanCB->insertItems(0, QStringList() << tr("false") << tr("true"));
    attributeVariable_intMinimumValueLabel->setText(tr("Minimum Value:"));
    attributeVariable_intMaximumValueLabel->setText(tr("Maximum Value:"));
    attributeVariable_generateRandomValueCB->setText(tr("Generate Random Value"));
    // The same source text and context as on the integer page, so one translation serves both.
    attributeVariable_floatMinimumValueLabel->setText(tr("Minimum Value:"));
    attributeVariable_floatMaximumValueLabel->setText(tr("Maximum Value:"));
    attributeVariable_floatGenerateRandomValueCB->setText(tr("Generate Random Value"));
    attributeVariable_chooseRandomMaterial->setText(tr("Choose Random Material"));
    attributeVariable_randomMaterialTagsLabel->setText(tr("Random Material Tags:"));
    attributeVariable_fixedIntegerValueLabel->setText(tr("Integer Value:"));

    connectNode1Label->setText(tr("Connect Node:"));
    // Used again for the second terminal, so the two captions cannot be translated differently;
    // the node caption above each tells them apart.
    connectTerminal1Label->setText(tr("Terminal:"));
    connectNode2Label->setText(tr("To Node:"));
    connectTerminal2Label->setText(tr("Terminal:"));

    addNodeLabel->setText(tr("Node:"));
    addNodeRenameLabel->setText(tr("Rename To:"));
    addNodeSelectLabel->setText(tr("Select Node:"));
    attributeNodeAdd_treeWidget->headerItem()->setText(0, tr("Name"));

    optionsBox->setTitle(tr("Adjective Options"));
    groupNameLabel->setText(tr("Groups:"));
    alternativeNamesLabel->setText(tr("Alternative Names:"));

    interfacesBox->setTitle(tr("Supported Interfaces"));
    // The header item is fetched once for its four captions; columns 0 to 3 match the column count
    // that setupUi gave the tree.
    QTreeWidgetItem *header = interface_treeWidget->headerItem();
    header->setText(0, tr("Name"));
    header->setText(1, tr("Supported"));
    header->setText(2, tr("Language"));
    header->setText(3, tr("Description"));
}
