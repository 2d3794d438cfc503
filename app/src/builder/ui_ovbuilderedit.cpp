/*
 * Creates the widgets of the builder editor form and stores each one in a member for the editor to
 * use. A vertical splitter holds two panes: above, the object preview beside the Schematic,
 * Materials and Variables tabs; below, the attributes editor beside the available components with
 * their own preview. setupUi() builds this from the outside in, without visible texts, and then
 * calls retranslateUi(), which sets them and can run again after a language change. Slots are
 * connected by object name at the very end, once all widgets exist.
 */
#include "ui_ovbuilderedit.h"

#include "ovbuildertreewidget.h"
#include "ovbuildervariablesedit.h"
#include "ovcomponentattributesedit.h"
#include "ovcomponentpreview.h"

#include "ltui_titlebar.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QSpacerItem>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString tr(const char *text)
{
    // The form is no QObject with a tr() of its own, so the context is passed by hand. It has to
    // match the context in the translation files; a text without a translation comes back
    // unchanged.
    return QCoreApplication::translate("OVBuilderEdit", text);
}

void noMargins(QLayout *layout)
{
    // Layouts otherwise take their margins from the widget style, and these would add up through
    // the nested panes.
    layout->setContentsMargins(0, 0, 0, 0);
}

// One row of the on-top page: axis label, mode combo, a fixed gap, "Offset:" and its edit.
QHBoxLayout *positionRow(QWidget *parent, const char *name, QLabel *&axisLabel,
    const char *axisLabelName, QComboBox *&combo, const char *comboName, QSpacerItem *&spacer,
    QLabel *&offsetLabel, const char *offsetLabelName, QLineEdit *&edit, const char *editName)
{
    // The row layout has no parent yet, so the widgets get theirs from the parent argument, and
    // the caller's addLayout() later takes over the layout. The pointer parameters are references
    // because the new widgets must end up in the form's members.
    auto *row = new QHBoxLayout();
    // The names arrive as plain character pointers, so QStringLiteral, which needs a literal,
    // cannot be used in this function.
    row->setObjectName(QLatin1String(name));
    axisLabel = new QLabel(parent);
    axisLabel->setObjectName(QLatin1String(axisLabelName));
    row->addWidget(axisLabel);
    combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(comboName));
    row->addWidget(combo);
    spacer = new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row->addItem(spacer);
    offsetLabel = new QLabel(parent);
    offsetLabel->setObjectName(QLatin1String(offsetLabelName));
    row->addWidget(offsetLabel);
    edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(editName));
    // Only the width has a lower limit; a minimum height of 0 leaves the height to the layout.
    edit->setMinimumSize(QSize(100, 0));
    row->addWidget(edit);
    return row;
}

// Refills a placement combo in the new language; the row shown stays and nothing is written back
// (a language change is no edit).
void refill(QComboBox *combo, const QStringList &items)
{
    // Remembers the earlier blocking state instead of simply unblocking at the end, so a caller
    // that had already blocked the combo keeps it blocked.
    const bool blocked = combo->blockSignals(true);
    // Has to be read before clear(), which resets the current row to -1.
    const int row = combo->currentIndex();
    combo->clear();
    combo->addItems(items);
    // Row 2 of three items stays row 2. A combo that was still empty reports -1 and starts at row
    // 0, and so does a row beyond the end of the new list.
    combo->setCurrentIndex(row >= 0 && row < items.size() ? row : 0);
    combo->blockSignals(blocked);
}

} // namespace

void Ui_OVBuilderEdit::setupUi(QWidget *editor)
{
    // A name given by the creator of the editor is kept.
    if (editor->objectName().isEmpty())
        editor->setObjectName(QStringLiteral("OVBuilderEdit"));
    // Just a starting size; the layout below adapts the contents when the window is resized.
    editor->resize(951, 601);
    verticalLayout_7 = new QVBoxLayout(editor);
    verticalLayout_7->setObjectName(QStringLiteral("verticalLayout_7"));
    noMargins(verticalLayout_7);

    vertSplitter = new QSplitter(editor);
    vertSplitter->setObjectName(QStringLiteral("vertSplitter"));
    // Vertical means that the panes lie one above the other, with a handle that moves up and down.
    vertSplitter->setOrientation(Qt::Vertical);

    horSplitter = new QSplitter(vertSplitter);
    horSplitter->setObjectName(QStringLiteral("horSplitter"));
    horSplitter->setOrientation(Qt::Horizontal);

    // The object preview with its render controls.
    previewArea = new QWidget(horSplitter);
    previewArea->setObjectName(QStringLiteral("previewArea"));
    verticalLayout = new QVBoxLayout(previewArea);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // Without spacing the title bar sits directly on the view it belongs to.
    verticalLayout->setSpacing(0);
    noMargins(verticalLayout);
    previewTitleBar = new LTTitleBar(previewArea);
    previewTitleBar->setObjectName(QStringLiteral("previewTitleBar"));
    verticalLayout->addWidget(previewTitleBar);
    previewWidget = new OVComponentPreview(previewArea);
    previewWidget->setObjectName(QStringLiteral("previewWidget"));
    // Lets the 3D view take the height that the title bar leaves over, as well as the full width.
    previewWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    verticalLayout->addWidget(previewWidget);
    horSplitter->addWidget(previewArea);

    topRightWidget = new QWidget(horSplitter);
    topRightWidget->setObjectName(QStringLiteral("topRightWidget"));
    verticalLayout_2 = new QVBoxLayout(topRightWidget);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    noMargins(verticalLayout_2);
    tabWidget = new QTabWidget(topRightWidget);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));

    // --- "Schematic" -----------------------------------------------------------------------------
    schematicTab = new QWidget();
    schematicTab->setObjectName(QStringLiteral("schematicTab"));
    verticalLayout_4 = new QVBoxLayout(schematicTab);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setSpacing(0);
    noMargins(verticalLayout_4);
    schematicTreeWidget = new OVBuilderTreeWidget(schematicTab);
    schematicTreeWidget->setObjectName(QStringLiteral("schematicTreeWidget"));
    // Must cover both header texts that retranslateUi() sets, Name in column 0 and Active in
    // column 1.
    schematicTreeWidget->setColumnCount(2);
    // A stretch factor can only be given through a policy object. With it the tree gets the spare
    // height of the tab, while the settings below, which set no stretch, stay near their preferred
    // height.
    QSizePolicy treePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    treePolicy.setVerticalStretch(1);
    schematicTreeWidget->setSizePolicy(treePolicy);
    verticalLayout_4->addWidget(schematicTreeWidget);
    schematicTitleBar = new LTTitleBar(schematicTab);
    schematicTitleBar->setObjectName(QStringLiteral("schematicTitleBar"));
    verticalLayout_4->addWidget(schematicTitleBar);

    settingsWidget = new QWidget(schematicTab);
    settingsWidget->setObjectName(QStringLiteral("settingsWidget"));
    verticalLayout_5 = new QVBoxLayout(settingsWidget);
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    noMargins(verticalLayout_5);
    // Shows one placement page at a time. The pages are numbered in the order they are added: 0 is
    // the on-top page, 1 the on-the-sides page. Swapping the two addWidget() calls would swap
    // these numbers.
    positionStackWidget = new QStackedWidget(settingsWidget);
    positionStackWidget->setObjectName(QStringLiteral("positionStackWidget"));

    placeOnTopPage = new QWidget();
    placeOnTopPage->setObjectName(QStringLiteral("placeOnTopPage"));
    verticalLayout_6 = new QVBoxLayout(placeOnTopPage);
    verticalLayout_6->setObjectName(QStringLiteral("verticalLayout_6"));
    noMargins(verticalLayout_6);
    horPosGroupBox = new QGroupBox(placeOnTopPage);
    horPosGroupBox->setObjectName(QStringLiteral("horPosGroupBox"));
    horPosGroupBox->setFlat(true);
    verticalLayout_8 = new QVBoxLayout(horPosGroupBox);
    verticalLayout_8->setObjectName(QStringLiteral("verticalLayout_8"));
    verticalLayout_8->setSpacing(6);
    // Each axis gets a row of the same build. The strings repeat the member names because
    // connectSlotsByName() and findChild() look at object names, not at members; a renamed member
    // needs its string changed as well.
    horizontalLayout = positionRow(horPosGroupBox, "horizontalLayout", label, "label",
        relXPosComboBox, "relXPosComboBox", horizontalSpacer, label_2, "label_2", relXPosOffsetEdit,
        "relXPosOffsetEdit");
    verticalLayout_8->addLayout(horizontalLayout);
    horizontalLayout_2 = positionRow(horPosGroupBox, "horizontalLayout_2", label_3, "label_3",
        relYPosComboBox, "relYPosComboBox", horizontalSpacer_2, label_4, "label_4",
        relYPosOffsetEdit, "relYPosOffsetEdit");
    verticalLayout_8->addLayout(horizontalLayout_2);
    horizontalLayout_3 = positionRow(horPosGroupBox, "horizontalLayout_3", label_5, "label_5",
        relZPosComboBox, "relZPosComboBox", horizontalSpacer_3, label_6, "label_6",
        relZPosOffsetEdit, "relZPosOffsetEdit");
    verticalLayout_8->addLayout(horizontalLayout_3);
    // Absorbs spare height inside the group, so the three rows stay together at the top.
    verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout_8->addItem(verticalSpacer);
    verticalLayout_6->addWidget(horPosGroupBox);
    areaAliasesGroup = new QGroupBox(placeOnTopPage);
    areaAliasesGroup->setObjectName(QStringLiteral("areaAliasesGroup"));
    areaAliasesGroup->setFlat(true);
    horizontalLayout_5 = new QHBoxLayout(areaAliasesGroup);
    horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
    areaAliasComboBox = new QComboBox(areaAliasesGroup);
    areaAliasComboBox->setObjectName(QStringLiteral("areaAliasComboBox"));
    horizontalLayout_5->addWidget(areaAliasComboBox);
    areaAliasEdit = new QLineEdit(areaAliasesGroup);
    areaAliasEdit->setObjectName(QStringLiteral("areaAliasEdit"));
    horizontalLayout_5->addWidget(areaAliasEdit);
    verticalLayout_6->addWidget(areaAliasesGroup);
    positionStackWidget->addWidget(placeOnTopPage);

    placeOnTheSidesPage = new QWidget();
    placeOnTheSidesPage->setObjectName(QStringLiteral("placeOnTheSidesPage"));
    verticalLayout_11 = new QVBoxLayout(placeOnTheSidesPage);
    verticalLayout_11->setObjectName(QStringLiteral("verticalLayout_11"));
    noMargins(verticalLayout_11);
    placeOnTheSidesBox = new QGroupBox(placeOnTheSidesPage);
    placeOnTheSidesBox->setObjectName(QStringLiteral("placeOnTheSidesBox"));
    placeOnTheSidesBox->setFlat(true);
    // Places labels and edits in two aligned columns, one addRow() per line: area name, X offset,
    // Y offset.
    formLayout = new QFormLayout(placeOnTheSidesBox);
    formLayout->setObjectName(QStringLiteral("formLayout"));
    label_7 = new QLabel(placeOnTheSidesBox);
    label_7->setObjectName(QStringLiteral("label_7"));
    placementFaceNameEdit = new QLineEdit(placeOnTheSidesBox);
    placementFaceNameEdit->setObjectName(QStringLiteral("placementFaceNameEdit"));
    formLayout->addRow(label_7, placementFaceNameEdit);
    label_8 = new QLabel(placeOnTheSidesBox);
    label_8->setObjectName(QStringLiteral("label_8"));
    placementRelXPosEdit = new QLineEdit(placeOnTheSidesBox);
    placementRelXPosEdit->setObjectName(QStringLiteral("placementRelXPosEdit"));
    formLayout->addRow(label_8, placementRelXPosEdit);
    label_9 = new QLabel(placeOnTheSidesBox);
    label_9->setObjectName(QStringLiteral("label_9"));
    placementRelYPosEdit = new QLineEdit(placeOnTheSidesBox);
    placementRelYPosEdit->setObjectName(QStringLiteral("placementRelYPosEdit"));
    formLayout->addRow(label_9, placementRelYPosEdit);
    verticalLayout_11->addWidget(placeOnTheSidesBox);
    // Takes the page's spare height, so the group box above is not stretched.
    verticalSpacer_2 = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout_11->addItem(verticalSpacer_2);
    positionStackWidget->addWidget(placeOnTheSidesPage);
    verticalLayout_5->addWidget(positionStackWidget);

    // Lies outside the page stack, as do the materials below, and so stays visible whichever
    // placement page is shown.
    rotationBox = new QGroupBox(settingsWidget);
    rotationBox->setObjectName(QStringLiteral("rotationBox"));
    rotationBox->setFlat(true);
    horizontalLayout_7 = new QHBoxLayout(rotationBox);
    horizontalLayout_7->setObjectName(QStringLiteral("horizontalLayout_7"));
    label_12 = new QLabel(rotationBox);
    label_12->setObjectName(QStringLiteral("label_12"));
    horizontalLayout_7->addWidget(label_12);
    // The form sets no range on the three rotation boxes. They start with Qt's defaults, 0.00 to
    // 99.99 with two decimals, and clamp values to that until another range is set.
    rotationXSpinBox = new QDoubleSpinBox(rotationBox);
    rotationXSpinBox->setObjectName(QStringLiteral("rotationXSpinBox"));
    horizontalLayout_7->addWidget(rotationXSpinBox);
    label_13 = new QLabel(rotationBox);
    label_13->setObjectName(QStringLiteral("label_13"));
    horizontalLayout_7->addWidget(label_13);
    rotationYSpinBox = new QDoubleSpinBox(rotationBox);
    rotationYSpinBox->setObjectName(QStringLiteral("rotationYSpinBox"));
    horizontalLayout_7->addWidget(rotationYSpinBox);
    label_14 = new QLabel(rotationBox);
    label_14->setObjectName(QStringLiteral("label_14"));
    horizontalLayout_7->addWidget(label_14);
    rotationZSpinBox = new QDoubleSpinBox(rotationBox);
    rotationZSpinBox->setObjectName(QStringLiteral("rotationZSpinBox"));
    horizontalLayout_7->addWidget(rotationZSpinBox);
    // Pushes the labels and spin boxes to the left instead of spreading them over the width.
    horizontalSpacer_4 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_7->addItem(horizontalSpacer_4);
    verticalLayout_5->addWidget(rotationBox);

    materialsGroupBox = new QGroupBox(settingsWidget);
    materialsGroupBox->setObjectName(QStringLiteral("materialsGroupBox"));
    verticalLayout_10 = new QVBoxLayout(materialsGroupBox);
    verticalLayout_10->setObjectName(QStringLiteral("verticalLayout_10"));
    noMargins(verticalLayout_10);
    materialsFacesTreeWidget = new QTreeWidget(materialsGroupBox);
    materialsFacesTreeWidget->setObjectName(QStringLiteral("materialsFacesTreeWidget"));
    // Three columns for the header texts Group, Index and Areas. Without root decoration the rows
    // read as a flat list with no expand arrows.
    materialsFacesTreeWidget->setColumnCount(3);
    materialsFacesTreeWidget->setRootIsDecorated(false);
    verticalLayout_10->addWidget(materialsFacesTreeWidget);
    verticalLayout_5->addWidget(materialsGroupBox);
    verticalLayout_4->addWidget(settingsWidget);
    // The title stays empty here; retranslateUi() finds the tab through its page and fills it in.
    // The order of the addTab() calls decides the tab order.
    tabWidget->addTab(schematicTab, QString());

    // --- "Materials" -----------------------------------------------------------------------------
    materialsTab = new QWidget();
    materialsTab->setObjectName(QStringLiteral("materialsTab"));
    verticalLayout_9 = new QVBoxLayout(materialsTab);
    verticalLayout_9->setObjectName(QStringLiteral("verticalLayout_9"));
    verticalLayout_9->setSpacing(0);
    noMargins(verticalLayout_9);
    materialsTreeWidget = new QTreeWidget(materialsTab);
    materialsTreeWidget->setObjectName(QStringLiteral("materialsTreeWidget"));
    materialsTreeWidget->setColumnCount(4);
    QSizePolicy slotsPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Sends the tab's spare height to the slot tree. The container below sets no stretch, so the 6
    // has nothing to be weighed against and any positive factor would act the same.
    slotsPolicy.setVerticalStretch(6);
    materialsTreeWidget->setSizePolicy(slotsPolicy);
    verticalLayout_9->addWidget(materialsTreeWidget);
    widget = new QWidget(materialsTab);
    widget->setObjectName(QStringLiteral("widget"));
    gridLayout = new QGridLayout(widget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(6);
    gridLayout->setVerticalSpacing(2);
    noMargins(gridLayout);
    materialListTitleBar = new LTTitleBar(widget);
    materialListTitleBar->setObjectName(QStringLiteral("materialListTitleBar"));
    // The grid has two columns. The title bar spans both in row 0, the filter takes row 1 on the
    // left, and row 2 holds the material list on the left and the preview column on the right. The
    // cell to the right of the filter stays empty.
    gridLayout->addWidget(materialListTitleBar, 0, 0, 1, 2);
    widget_2 = new QWidget(widget);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    horizontalLayout_4 = new QHBoxLayout(widget_2);
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    label_10 = new QLabel(widget_2);
    label_10->setObjectName(QStringLiteral("label_10"));
    horizontalLayout_4->addWidget(label_10);
    materialFilterEdit = new QLineEdit(widget_2);
    materialFilterEdit->setObjectName(QStringLiteral("materialFilterEdit"));
    horizontalLayout_4->addWidget(materialFilterEdit);
    gridLayout->addWidget(widget_2, 1, 0, 1, 1);
    materialListTreeWidget = new QTreeWidget(widget);
    materialListTreeWidget->setObjectName(QStringLiteral("materialListTreeWidget"));
    materialListTreeWidget->setColumnCount(1);
    materialListTreeWidget->setRootIsDecorated(false);
    gridLayout->addWidget(materialListTreeWidget, 2, 0, 1, 1);
    widget_3 = new QWidget(widget);
    widget_3->setObjectName(QStringLiteral("widget_3"));
    verticalLayout_3 = new QVBoxLayout(widget_3);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(0);
    materialPreviewLabel = new QLabel(widget_3);
    materialPreviewLabel->setObjectName(QStringLiteral("materialPreviewLabel"));
    // Keeps room for the picture while the label is still empty; without text or picture it would
    // otherwise shrink to almost nothing.
    materialPreviewLabel->setMinimumSize(QSize(180, 120));
    materialPreviewLabel->setAlignment(Qt::AlignCenter);
    verticalLayout_3->addWidget(materialPreviewLabel);
    // The layout has no spacing of its own, so the gaps around the adjective combo are made by two
    // fixed spacers, each 3 high.
    verticalSpacer_3 = new QSpacerItem(20, 3, QSizePolicy::Minimum, QSizePolicy::Fixed);
    verticalLayout_3->addItem(verticalSpacer_3);
    materialAdjectiveComboBox = new QComboBox(widget_3);
    materialAdjectiveComboBox->setObjectName(QStringLiteral("materialAdjectiveComboBox"));
    verticalLayout_3->addWidget(materialAdjectiveComboBox);
    verticalSpacer_4 = new QSpacerItem(20, 3, QSizePolicy::Minimum, QSizePolicy::Fixed);
    verticalLayout_3->addItem(verticalSpacer_4);
    label_11 = new QLabel(widget_3);
    label_11->setObjectName(QStringLiteral("label_11"));
    verticalLayout_3->addWidget(label_11);
    // Created without a parent and adopted by addLayout() below. The edit inside belongs to
    // widget_3 from the start, since a layout never owns widgets.
    verticalLayout_12 = new QVBoxLayout();
    verticalLayout_12->setObjectName(QStringLiteral("verticalLayout_12"));
    verticalLayout_12->setSpacing(0);
    materialAdjectivesEdit = new QLineEdit(widget_3);
    materialAdjectivesEdit->setObjectName(QStringLiteral("materialAdjectivesEdit"));
    verticalLayout_12->addWidget(materialAdjectivesEdit);
    verticalLayout_3->addLayout(verticalLayout_12);
    gridLayout->addWidget(widget_3, 2, 1, 1, 1);
    verticalLayout_9->addWidget(widget);
    tabWidget->addTab(materialsTab, QString());

    // --- "Variables" -----------------------------------------------------------------------------
    variablesEdit = new OVBuilderVariablesEdit();
    variablesEdit->setObjectName(QStringLiteral("variablesEdit"));
    tabWidget->addTab(variablesEdit, QString());

    verticalLayout_2->addWidget(tabWidget);
    horSplitter->addWidget(topRightWidget);
    // The splitter took horSplitter in when it was constructed as a child, and adding it again
    // only moves it to the end. As bottomWidget does not exist yet, horSplitter remains the upper
    // pane.
    vertSplitter->addWidget(horSplitter);

    // --- Bottom: attributes and the available components
    // ------------------------------------------
    bottomWidget = new QWidget(vertSplitter);
    bottomWidget->setObjectName(QStringLiteral("bottomWidget"));
    // The lower pane keeps a height of at least 100 while it is open, although a splitter by
    // default still lets the user drag it shut completely.
    bottomWidget->setMinimumSize(QSize(0, 100));
    verticalLayout_13 = new QVBoxLayout(bottomWidget);
    verticalLayout_13->setObjectName(QStringLiteral("verticalLayout_13"));
    noMargins(verticalLayout_13);
    bottomSplitter = new QSplitter(bottomWidget);
    bottomSplitter->setObjectName(QStringLiteral("bottomSplitter"));
    bottomSplitter->setOrientation(Qt::Horizontal);
    // First in the splitter and therefore on the left; the available components follow on the
    // right.
    attributesEdit = new OVComponentAttributesEdit(bottomSplitter);
    attributesEdit->setObjectName(QStringLiteral("attributesEdit"));
    bottomSplitter->addWidget(attributesEdit);
    componentsWidget = new QWidget(bottomSplitter);
    componentsWidget->setObjectName(QStringLiteral("componentsWidget"));
    horizontalLayout_6 = new QHBoxLayout(componentsWidget);
    horizontalLayout_6->setObjectName(QStringLiteral("horizontalLayout_6"));
    noMargins(horizontalLayout_6);
    componentsTreeWidget = new QTreeWidget(componentsWidget);
    componentsTreeWidget->setObjectName(QStringLiteral("componentsTreeWidget"));
    componentsTreeWidget->setColumnCount(1);
    componentsTreeWidget->setRootIsDecorated(false);
    horizontalLayout_6->addWidget(componentsTreeWidget);
    // A second preview, independent of previewWidget. Neither is bound to a core here: both stay
    // empty until their setCore() is called.
    componentsPreview = new OVComponentPreview(componentsWidget);
    componentsPreview->setObjectName(QStringLiteral("componentsPreview"));
    componentsPreview->setMinimumSize(QSize(200, 0));
    horizontalLayout_6->addWidget(componentsPreview);
    bottomSplitter->addWidget(componentsWidget);
    verticalLayout_13->addWidget(bottomSplitter);
    vertSplitter->addWidget(bottomWidget);
    verticalLayout_7->addWidget(vertSplitter);

    // Comes after the last widget is created, because it dereferences nearly all of the members
    // filled above.
    retranslateUi(editor);
    // The form opens on the Schematic tab with the on-top page. This is done before the slots are
    // connected, so the editor sees no change signal for it.
    tabWidget->setCurrentIndex(0);
    positionStackWidget->setCurrentIndex(0);
    // Searches the children of editor by object name for slots called on_name_signal. It must come
    // last: a widget that is unnamed or not yet placed below editor would be passed over.
    QMetaObject::connectSlotsByName(editor);
}

void Ui_OVBuilderEdit::retranslateUi(QWidget *editor)
{
    // Everything from here on replaces texts and leaves the structure alone, so it can be repeated
    // at any time after setupUi().
    editor->setWindowTitle(tr("Form"));
    schematicTreeWidget->headerItem()->setText(0, tr("Name"));
    schematicTreeWidget->headerItem()->setText(1, tr("Active"));
    horPosGroupBox->setTitle(tr("Position Relative to Parent"));
    label->setText(tr("X:"));
    // The position in the list carries the meaning, not the text: refill() keeps the row, so a
    // combo on row 1 shows "Middle" in the old and the new language. Translations may change the
    // words but never the order. Only the three placement combos are filled by the form.
    refill(relXPosComboBox, {tr("Left Edge"), tr("Middle"), tr("Right Edge")});
    label_2->setText(tr("Offset:"));
    label_3->setText(tr("Y:"));
    refill(relYPosComboBox, {tr("Back Edge"), tr("Middle"), tr("Front Edge")});
    label_4->setText(tr("Offset:"));
    label_5->setText(tr("Z:"));
    // This axis has two choices, row 0 for on and row 1 for below, where the other two have three.
    refill(relZPosComboBox, {tr("On"), tr("Below")});
    label_6->setText(tr("Offset:"));
    areaAliasesGroup->setTitle(tr("Area Aliases for Wordstage"));
    placeOnTheSidesBox->setTitle(tr("On the Sides Placement"));
    label_7->setText(tr("Area Name:"));
    label_8->setText(tr("X Offset:"));
    label_9->setText(tr("Y Offset:"));
    rotationBox->setTitle(tr("Rotation"));
    label_12->setText(tr("X:"));
    label_13->setText(tr("Y:"));
    label_14->setText(tr("Z:"));
    materialsGroupBox->setTitle(tr("Materials"));
    QTreeWidgetItem *faces = materialsFacesTreeWidget->headerItem();
    faces->setText(0, tr("Group"));
    faces->setText(1, tr("Index"));
    faces->setText(2, tr("Areas"));
    // Looks the tab up by its page rather than by a fixed number, so the titles stay right if tabs
    // are reordered.
    tabWidget->setTabText(tabWidget->indexOf(schematicTab), tr("Schematic"));
    QTreeWidgetItem *slotHeader = materialsTreeWidget->headerItem();
    slotHeader->setText(0, tr("Group"));
    slotHeader->setText(1, tr("Index"));
    slotHeader->setText(2, tr("Material"));
    slotHeader->setText(3, tr("WDSG Keywords"));
    label_10->setText(tr("Filter:"));
    materialListTreeWidget->headerItem()->setText(0, tr("Available Materials"));
    // Setting a text on a QLabel discards whatever it showed before, a picture included, so after
    // a language change the preview is empty until a picture is set again.
    materialPreviewLabel->setText(QString());
    label_11->setText(tr("Default Adjectives:"));
    tabWidget->setTabText(tabWidget->indexOf(materialsTab), tr("Materials"));
    tabWidget->setTabText(tabWidget->indexOf(variablesEdit), tr("Variables"));
    componentsTreeWidget->headerItem()->setText(0, tr("Available Components"));
}
