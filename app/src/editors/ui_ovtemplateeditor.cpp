/*
 * Builds the template editor's form in code: a title bar above a stack of six pages for
 * adjectives, icon camera, house, natural language, script and interfaces. A page's index is
 * simply the order in which setupUi adds it to the stack, and the index selected at the end relies
 * on that. Objects are created and named first, retranslateUi then supplies the texts and the
 * combo box items, and the host's slots are connected by object name last, so that neither the
 * first fill nor the choice of the starting page reaches them.
 */
#include "ui_ovtemplateeditor.h"

#include "ovattributeswidget.h"

#include "ltui_scripteditor.h"
#include "ltui_titlebar.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Returns its argument so that a new object can be named and stored in one expression, with its
// concrete type kept. It works only for QObject classes, which is why the spacer items below are
// created without it.
template<typename T>
T *named(T *object, const char *name)
{
    // This name is what connectSlotsByName matches against the host's on_name_signal slots, so it
    // has to stay in step with the handlers.
    object->setObjectName(QLatin1String(name));
    return object;
}

// Three coordinate fields share a row of the icon page's right column.
constexpr int coordinateBoxWidth = 60;

// Creates a spin box for a story height; the caller places it in the grid.
QDoubleSpinBox *heightBox(QWidget *parent, const char *name)
{
    // The spin box's own range (0 to 99.99), two decimals and step 1 are kept.
    auto *box = named(new QDoubleSpinBox(parent), name);
    // Hides only the arrows; the arrow keys and the mouse wheel still step the value.
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return box;
}

// Creates a group box without the full frame. The title stays empty until retranslateUi sets it,
// and the caller adds the group to a layout.
QGroupBox *flatGroup(QWidget *parent, const char *name)
{
    auto *group = named(new QGroupBox(parent), name);
    group->setFlat(true);
    return group;
}

} // namespace

// Needs a form without a layout and is meant to run once per form. Pages are created without a
// parent and become part of the form only when the stack or tab widget takes them, so steps that
// need the whole tree stand at the end.
void Ui_OVTemplateEditor::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("OVTemplateEditor"));
    // A starting size only; a surrounding layout overrides it.
    form->resize(900, 520);

    verticalLayout = named(new QVBoxLayout(form), "verticalLayout");
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->setSpacing(0);
    titleBar = named(new LTTitleBar(form), "titleBar");
    verticalLayout->addWidget(titleBar);
    stackedWidget = named(new QStackedWidget(form), "stackedWidget");
    // The stretch gives the stack all the height that the title bar does not need.
    verticalLayout->addWidget(stackedWidget, 1);

    // Page 0: the adjective editor, made without parent and handed to the stack.
    adjectivesWidget = named(new OVAttributesWidget(), "adjectivesWidget");
    // The stack reparents the page, owns it from here on and gives it index 0. Inserting a page
    // anywhere before the script page shifts the later indices, including the one passed to
    // setCurrentIndex at the end.
    stackedWidget->addWidget(adjectivesWidget);

    // Page 1: the icon camera.
    iconWidget = named(new QWidget(), "iconWidget");
    iconLayout = named(new QHBoxLayout(iconWidget), "iconLayout");
    widget_2 = named(new QWidget(iconWidget), "widget_2");
    iconViewLayout = named(new QVBoxLayout(widget_2), "iconViewLayout");
    iconViewLayout->setContentsMargins(0, 0, 0, 0);
    iconViewWidget = named(new QWidget(widget_2), "iconViewWidget");
    // Keeps the camera area usable in a small window, since the widget inside it has no minimum
    // size of its own.
    iconViewWidget->setMinimumHeight(300);
    iconCameraLayout = named(new QVBoxLayout(iconViewWidget), "iconCameraLayout");
    iconCameraLayout->setContentsMargins(0, 0, 0, 0);
    label_2 = named(new QLabel(iconViewWidget), "label_2");
    iconCameraLayout->addWidget(label_2);
    iconCameraWidget = named(new QWidget(iconViewWidget), "iconCameraWidget");
    // A bare QWidget without a layout has no size hint, so the expanding policy and the stretch of
    // 1 are what give it room beside the label above it.
    iconCameraWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    iconCameraLayout->addWidget(iconCameraWidget, 1);
    iconViewLayout->addWidget(iconViewWidget, 1);
    iconTextRow = named(new QHBoxLayout(), "iconTextRow");
    label_4 = named(new QLabel(widget_2), "label_4");
    iconTextRow->addWidget(label_4);
    iconLineEdit = named(new QLineEdit(widget_2), "iconLineEdit");
    iconTextRow->addWidget(iconLineEdit, 1);
    iconViewLayout->addLayout(iconTextRow);
    // Only the left side has a stretch factor, so widening the page enlarges the camera view while
    // the settings column keeps its natural width.
    iconLayout->addWidget(widget_2, 1);

    iconSettingsColumn = named(new QVBoxLayout(), "iconSettingsColumn");
    // Creates one coordinate field and appends it to the given row, which must already exist. The
    // field is a plain line edit, so its value is read and written as text. Three fields of at
    // most 60 pixels make 180 plus the gaps, close to the width of the 180 pixel preview below
    // them.
    const auto coordinateBox = [&](const char *name, QHBoxLayout *row) {
        auto *box = named(new QLineEdit(iconWidget), name);
        box->setMaximumWidth(coordinateBoxWidth);
        row->addWidget(box);
        return box;
    };
    label_3 = named(new QLabel(iconWidget), "label_3");
    iconSettingsColumn->addWidget(label_3);
    iconPositionRow = named(new QHBoxLayout(), "iconPositionRow");
    iconPosXBox = coordinateBox("iconPosXBox", iconPositionRow);
    iconPosYBox = coordinateBox("iconPosYBox", iconPositionRow);
    iconPosZBox = coordinateBox("iconPosZBox", iconPositionRow);
    iconSettingsColumn->addLayout(iconPositionRow);
    iconViewAngleForm = named(new QFormLayout(), "iconViewAngleForm");
    label_11 = named(new QLabel(iconWidget), "label_11");
    iconViewAngleBox = named(new QDoubleSpinBox(iconWidget), "iconViewAngleBox");
    iconViewAngleBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Raising the minimum also lifts the spin box's initial 0 to 0.1, so the box never holds 0,
    // even before a stored value is loaded.
    iconViewAngleBox->setMinimum(0.1);
    // Needed because the default maximum of 99.99 would cut off wider angles: 120 would be clamped
    // to 99.99. The limit also keeps 180 itself out.
    iconViewAngleBox->setMaximum(179.9);
    iconViewAngleForm->addRow(label_11, iconViewAngleBox);
    iconSettingsColumn->addLayout(iconViewAngleForm);
    label_10 = named(new QLabel(iconWidget), "label_10");
    iconSettingsColumn->addWidget(label_10);
    iconLooksAtRow = named(new QHBoxLayout(), "iconLooksAtRow");
    iconLooksAtXBox = coordinateBox("iconLooksAtXBox", iconLooksAtRow);
    iconLooksAtYBox = coordinateBox("iconLooksAtYBox", iconLooksAtRow);
    iconLooksAtZBox = coordinateBox("iconLooksAtZBox", iconLooksAtRow);
    iconSettingsColumn->addLayout(iconLooksAtRow);
    label_13 = named(new QLabel(iconWidget), "label_13");
    iconSettingsColumn->addWidget(label_13);
    iconUpDirectionRow = named(new QHBoxLayout(), "iconUpDirectionRow");
    iconUpDirectionXBox = coordinateBox("iconUpDirectionXBox", iconUpDirectionRow);
    iconUpDirectionYBox = coordinateBox("iconUpDirectionYBox", iconUpDirectionRow);
    iconUpDirectionZBox = coordinateBox("iconUpDirectionZBox", iconUpDirectionRow);
    iconSettingsColumn->addLayout(iconUpDirectionRow);
    iconQualityRow = named(new QHBoxLayout(), "iconQualityRow");
    label_27 = named(new QLabel(iconWidget), "label_27");
    iconQualityRow->addWidget(label_27);
    // Its items come from retranslateUi, as for the other combo boxes of this form.
    iconQualityComboBox = named(new QComboBox(iconWidget), "iconQualityComboBox");
    iconQualityRow->addWidget(iconQualityComboBox, 1);
    iconSettingsColumn->addLayout(iconQualityRow);
    iconPreviewLabel = named(new QLabel(iconWidget), "iconPreviewLabel");
    // The fixed size keeps the column from shifting when the label's content changes; it allows
    // for a picture of 180 by 120 pixels, a ratio of 3 to 2.
    iconPreviewLabel->setFixedSize(180, 120);
    iconPreviewLabel->setFrameShape(QFrame::NoFrame);
    iconSettingsColumn->addWidget(iconPreviewLabel);
    storeIconSettingsButton = named(new QPushButton(iconWidget), "storeIconSettingsButton");
    iconSettingsColumn->addWidget(storeIconSettingsButton);
    // A spacer item is not a QObject, so it has neither name nor Qt parent; the layout owns and
    // deletes it. Expanding vertically, it pushes the settings to the top of the column.
    iconSettingsSpacer = new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding);
    iconSettingsColumn->addItem(iconSettingsSpacer);
    // Adopts the finished column and, through it, the rows nested inside.
    iconLayout->addLayout(iconSettingsColumn);
    stackedWidget->addWidget(iconWidget);

    // Page 2: the house, its general tab and its front-wall tab.
    houseWidget = named(new QWidget(), "houseWidget");
    houseLayout = named(new QVBoxLayout(houseWidget), "houseLayout");
    houseTabWidget = named(new QTabWidget(houseWidget), "houseTabWidget");
    houseLayout->addWidget(houseTabWidget);

    houseGeneralTab = named(new QWidget(), "houseGeneralTab");
    houseGeneralLayout = named(new QVBoxLayout(houseGeneralTab), "houseGeneralLayout");
    groupBox_5 = flatGroup(houseGeneralTab, "groupBox_5");
    // Each grid row holds a label, a spin box and a unit: row 0 for the ground level, row 1 for
    // the other levels.
    storyHeightsLayout = named(new QGridLayout(groupBox_5), "storyHeightsLayout");
    houseGroundStoryLabel = named(new QLabel(groupBox_5), "houseGroundStoryLabel");
    houseGroundStoryLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    storyHeightsLayout->addWidget(houseGroundStoryLabel, 0, 0);
    houseGroundLevelHeightEdit = heightBox(groupBox_5, "houseGroundLevelHeightEdit");
    storyHeightsLayout->addWidget(houseGroundLevelHeightEdit, 0, 1);
    label_5 = named(new QLabel(groupBox_5), "label_5");
    storyHeightsLayout->addWidget(label_5, 0, 2);
    houseOtherLevelsLabel = named(new QLabel(groupBox_5), "houseOtherLevelsLabel");
    houseOtherLevelsLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    storyHeightsLayout->addWidget(houseOtherLevelsLabel, 1, 0);
    houseOtherLevelsHeightEdit = heightBox(groupBox_5, "houseOtherLevelsHeightEdit");
    storyHeightsLayout->addWidget(houseOtherLevelsHeightEdit, 1, 1);
    label_6 = named(new QLabel(groupBox_5), "label_6");
    storyHeightsLayout->addWidget(label_6, 1, 2);
    // Column 3 holds nothing; its stretch takes the surplus width, so that label, box and unit
    // stay close together on the left.
    storyHeightsLayout->setColumnStretch(3, 1);
    houseGeneralLayout->addWidget(groupBox_5);

    groupBox_6 = flatGroup(houseGeneralTab, "groupBox_6");
    frontMaterialsLayout = named(new QGridLayout(groupBox_6), "frontMaterialsLayout");
    // The box in column 0 says how the text in column 1 is to be read, as a material name or as a
    // tag. The second row has one more choice, so the indices of the two boxes do not correspond.
    houseGroundLevelMaterialModeComboBox
        = named(new QComboBox(groupBox_6), "houseGroundLevelMaterialModeComboBox");
    frontMaterialsLayout->addWidget(houseGroundLevelMaterialModeComboBox, 0, 0);
    houseGroundLevelMaterialEdit = named(new QLineEdit(groupBox_6), "houseGroundLevelMaterialEdit");
    frontMaterialsLayout->addWidget(houseGroundLevelMaterialEdit, 0, 1);
    houseOtherLevelsMaterialModeComboBox
        = named(new QComboBox(groupBox_6), "houseOtherLevelsMaterialModeComboBox");
    frontMaterialsLayout->addWidget(houseOtherLevelsMaterialModeComboBox, 1, 0);
    houseOtherLevelsMaterialEdit = named(new QLineEdit(groupBox_6), "houseOtherLevelsMaterialEdit");
    frontMaterialsLayout->addWidget(houseOtherLevelsMaterialEdit, 1, 1);
    houseGeneralLayout->addWidget(groupBox_6);

    groupBox_3 = flatGroup(houseGeneralTab, "groupBox_3");
    otherMaterialsLayout = named(new QGridLayout(groupBox_3), "otherMaterialsLayout");
    label = named(new QLabel(groupBox_3), "label");
    otherMaterialsLayout->addWidget(label, 0, 0);
    houseSidesMaterialEdit = named(new QLineEdit(groupBox_3), "houseSidesMaterialEdit");
    otherMaterialsLayout->addWidget(houseSidesMaterialEdit, 0, 1);
    houseGeneralLayout->addWidget(groupBox_3);
    // Takes the remaining height, so the three groups stay together at the top of the tab.
    houseGeneralSpacer = new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding);
    houseGeneralLayout->addItem(houseGeneralSpacer);
    // The tab title is left to retranslateUi, which finds the tab again through its page widget.
    houseTabWidget->addTab(houseGeneralTab, QString());

    houseFrontTab = named(new QWidget(), "houseFrontTab");
    houseFrontLayout = named(new QVBoxLayout(houseFrontTab), "houseFrontLayout");
    houseFrontFloorRow = named(new QHBoxLayout(), "houseFrontFloorRow");
    label_12 = named(new QLabel(houseFrontTab), "label_12");
    houseFrontFloorRow->addWidget(label_12);
    houseFrontFloorComboBox = named(new QComboBox(houseFrontTab), "houseFrontFloorComboBox");
    houseFrontFloorRow->addWidget(houseFrontFloorComboBox);
    // Expands horizontally and so keeps the floor choice at the left of its row.
    houseFrontFloorSpacer = new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum);
    houseFrontFloorRow->addItem(houseFrontFloorSpacer);
    houseFrontLayout->addLayout(houseFrontFloorRow);
    // Builds one titled group with a script editor that fills it. The layout and the editor are
    // passed as references to pointers, so the lambda sets the form's members directly, while the
    // group is returned for the caller to store. Each group is added with stretch 1, so the three
    // editors share the height of the tab evenly, in the order of the calls.
    const auto editorGroup
        = [&](const char *groupName, QVBoxLayout *&layout, const char *layoutName,
              const char *editorName, LTScriptEditor *&editor) {
              QGroupBox *group = flatGroup(houseFrontTab, groupName);
              layout = named(new QVBoxLayout(group), layoutName);
              editor = named(new LTScriptEditor(group), editorName);
              layout->addWidget(editor);
              houseFrontLayout->addWidget(group, 1);
              return group;
          };
    // A single set of three editors serves both choices of the floor box above; this form does not
    // swap their texts when the choice changes.
    groupBox = editorGroup("groupBox", decorationLayout, "decorationLayout",
        "houseFrontDecorationEdit", houseFrontDecorationEdit);
    groupBox_2 = editorGroup(
        "groupBox_2", doorLayout, "doorLayout", "houseFrontDoorEdit", houseFrontDoorEdit);
    groupBox_4 = editorGroup("groupBox_4", windowsLayout, "windowsLayout", "houseFrontWindowsEdit",
        houseFrontWindowsEdit);
    houseTabWidget->addTab(houseFrontTab, QString());
    stackedWidget->addWidget(houseWidget);

    // Page 3: natural language.
    nlpWidget = named(new QWidget(), "nlpWidget");
    nlpLayout = named(new QVBoxLayout(nlpWidget), "nlpLayout");
    textModeWidget = named(new QWidget(nlpWidget), "textModeWidget");
    textModeLayout = named(new QVBoxLayout(textModeWidget), "textModeLayout");
    // The inner widget adds no margins of its own, so the content is inset only once, by the
    // page's layout.
    textModeLayout->setContentsMargins(0, 0, 0, 0);
    textModeForm = named(new QFormLayout(), "textModeForm");
    positionModifierLabel = named(new QLabel(textModeWidget), "positionModifierLabel");
    positionModifierComboBox = named(new QComboBox(textModeWidget), "positionModifierComboBox");
    textModeForm->addRow(positionModifierLabel, positionModifierComboBox);
    defaultTextScriptModeLabel = named(new QLabel(textModeWidget), "defaultTextScriptModeLabel");
    defaultTextScriptModeCB = named(new QComboBox(textModeWidget), "defaultTextScriptModeCB");
    textModeForm->addRow(defaultTextScriptModeLabel, defaultTextScriptModeCB);
    textModeLayout->addLayout(textModeForm);
    instanceTextEdit = named(new LTScriptEditor(textModeWidget), "instanceTextEdit");
    // The stretch lets the editor take the height left over by the two rows of choices.
    textModeLayout->addWidget(instanceTextEdit, 1);
    nlpLayout->addWidget(textModeWidget);
    stackedWidget->addWidget(nlpWidget);

    // Page 4: the instance script.
    scriptWidget = named(new QWidget(), "scriptWidget");
    scriptLayout = named(new QVBoxLayout(scriptWidget), "scriptLayout");
    // Same arrangement as the text page: a borderless inner widget with a form row on top and an
    // editor filling the rest.
    textModeWidget_2 = named(new QWidget(scriptWidget), "textModeWidget_2");
    scriptModeLayout = named(new QVBoxLayout(textModeWidget_2), "scriptModeLayout");
    scriptModeLayout->setContentsMargins(0, 0, 0, 0);
    scriptModeForm = named(new QFormLayout(), "scriptModeForm");
    instanceScriptModeLabel = named(new QLabel(textModeWidget_2), "instanceScriptModeLabel");
    instanceScriptModeCB = named(new QComboBox(textModeWidget_2), "instanceScriptModeCB");
    scriptModeForm->addRow(instanceScriptModeLabel, instanceScriptModeCB);
    scriptModeLayout->addLayout(scriptModeForm);
    // A bare QsciScintilla, unlike the LTScriptEditor of the text and house pages. No lexer,
    // margin or font is set here, so those are up to the code that uses the form.
    instanceScriptEdit = named(new QsciScintilla(textModeWidget_2), "instanceScriptEdit");
    scriptModeLayout->addWidget(instanceScriptEdit, 1);
    scriptLayout->addWidget(textModeWidget_2);
    stackedWidget->addWidget(scriptWidget);

    // Page 5: the interfaces, a flat list of four columns.
    interfaceWidget = named(new QWidget(), "interfaceWidget");
    interfaceLayout = named(new QVBoxLayout(interfaceWidget), "interfaceLayout");
    interface_treeWidget = named(new QTreeWidget(interfaceWidget), "interface_treeWidget");
    // Has to agree with the four header labels set in retranslateUi.
    interface_treeWidget->setColumnCount(4);
    interface_treeWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click in any column selects the whole row, so with single selection there is at most one
    // selected entry.
    interface_treeWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Leaves out the expand marks and their indentation, which top-level entries without children
    // do not need.
    interface_treeWidget->setRootIsDecorated(false);
    interfaceLayout->addWidget(interface_treeWidget);
    stackedWidget->addWidget(interfaceWidget);

    // Links fields of two different pages, so it must wait until both pages are in the stack:
    // setTabOrder works only on widgets of the same window, and a page without a parent is a
    // window of its own.
    QWidget::setTabOrder(iconQualityComboBox, positionModifierComboBox);

    retranslateUi(form);

    // Adding the first page made it the current one; this selects the script page instead. It has
    // to follow all the addWidget calls, because index 4 exists only once five pages are in the
    // stack.
    stackedWidget->setCurrentIndex(4);
    houseTabWidget->setCurrentIndex(0);

    // Finds objects through the form's tree, so the pages must all be attached by now. Standing
    // last, it also keeps the signals sent while the form is built away from the slots it
    // connects.
    QMetaObject::connectSlotsByName(form);
}

// Can be run again for a new language once setupUi has built the form. Typed texts, spin box
// values and the current page are kept, but every combo box is refilled and so returns to its
// first item.
void Ui_OVTemplateEditor::retranslateUi(QWidget *form)
{
    // Looks texts up under this form's own context; a text without a translation comes back
    // unchanged.
    const auto tr
        = [](const char *text) { return QCoreApplication::translate("OVTemplateEditor", text); };
    // The clear stops the items from doubling on a repeated call. The current index goes with
    // them: a box at 2 changes to -1 and then to 0, and slots connected by then are told of both
    // changes.
    const auto refill = [](QComboBox *box, const QStringList &items) {
        box->clear();
        box->insertItems(0, items);
    };
    form->setWindowTitle(tr("Form"));

    label_2->setText(tr("Icon Camera View"));
    label_4->setText(tr("Create Object with Text:"));
    label_3->setText(tr("Camera Position:"));
    label_11->setText(tr("View Angle:"));
    label_10->setText(tr("Looks At:"));
    label_13->setText(tr("Up Direction:"));
    // The leading space belongs to the source text and so to the lookup key; trimming it here
    // would lose an existing translation.
    label_27->setText(tr(" Quality:"));
    refill(
        iconQualityComboBox, {tr("Preview"), tr("Fast"), tr("Normal"), tr("High"), tr("Highest")});
    // setText replaces whatever a label shows, so a repeated call also removes a pixmap set in the
    // meantime.
    iconPreviewLabel->setText(QString());
    storeIconSettingsButton->setText(tr("Store Icon Settings"));
    storeIconSettingsButton->setToolTip(tr("Store Icon Settings"));

    groupBox_5->setTitle(tr("Story Heights"));
    houseGroundStoryLabel->setText(tr("Ground Level Height:"));
    label_5->setText(tr("meter"));
    houseOtherLevelsLabel->setText(tr("Other Levels Height:"));
    label_6->setText(tr("meter"));
    groupBox_6->setTitle(tr("House Front Materials"));
    // The position in the list is the mode: 0 for a name, 1 for a tag.
    refill(houseGroundLevelMaterialModeComboBox,
        {tr("Ground Level Material Name"), tr("Ground Level Material Tag")});
    // The extra first entry shifts the others by one against the ground level box: a name is index
    // 1 here but 0 there, and a tag is 2 here but 1 there.
    refill(houseOtherLevelsMaterialModeComboBox,
        {tr(" Same as Ground Level"), tr("Other Levels Material Name"),
            tr("Other Levels Material Tag")});
    groupBox_3->setTitle(tr("Other Materials"));
    label->setText(tr("House Sides Material Name:"));
    // The doubled ampersand shows as a single one, since a lone ampersand would mark a shortcut
    // key. Looking the tab up by its page keeps the title right if the tabs are reordered.
    houseTabWidget->setTabText(houseTabWidget->indexOf(houseGeneralTab), tr("Height && Materials"));
    label_12->setText(tr("Edit:"));
    refill(houseFrontFloorComboBox, {tr("Ground Floor"), tr("All Other Floors")});
    // The adjacent literals form one source text. The names with a dollar sign are shown to the
    // user as they stand; nothing is substituted for them here.
    groupBox->setTitle(tr("Decoration for the Front Wall ($frontWallName) for this Level. "
                          "$houseWidth is the width in meter."));
    groupBox_2->setTitle(tr("Door and Door Decorations for the Front Wall for this Level."));
    groupBox_4->setTitle(tr("Windows and Window Decorations for the Front Wall for this Level."));
    houseTabWidget->setTabText(houseTabWidget->indexOf(houseFrontTab), tr("Front Wall Deco"));

    positionModifierLabel->setText(tr("Position:"));
    // The same four positions in the same order as in the template description form, with longer
    // wording, so an index means the same in both: 2 is Inside in either box.
    refill(positionModifierComboBox,
        {tr("On - The Object is on an another Object (Chair on a Floor)"),
            tr("Below - The Object is below another Object (Lamp on a Ceiling)"),
            tr("Inside - The Object is inside another Object (Window on a Wall)"),
            tr("Surface - The Object is on the front surface of another Object (Picture on a "
               "Wall)")});
    defaultTextScriptModeLabel->setText(tr("Text Mode:"));
    // Index 0 means no text support, 1 creating from text and 2 modifying the node graph. The
    // script mode box below follows the same scheme, so a change of order should be made in both.
    refill(defaultTextScriptModeCB,
        {tr("No Text Support"), tr("Instance Text: Create Object from Text"),
            tr("Node Modifying Text: Modify the Template's NodeGraph via Text")});

    instanceScriptModeLabel->setText(tr("Script Mode:"));
    refill(instanceScriptModeCB,
        {tr("No Script Support"), tr("Instance Script: Create Object from a NodeGraph Script"),
            tr("Node Modifying Script: Modify the Template's NodeGraph via Script")});

    // One label per column, in the order in which the entries' columns are to be filled: the
    // language, for example, belongs in column 2.
    interface_treeWidget->setHeaderLabels(
        {tr("Name"), tr("Supported"), tr("Language"), tr("Description")});
}
