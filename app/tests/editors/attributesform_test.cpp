// The adjective editor's form on plain widgets on the offscreen platform: every object with its
// kind and texts, the fixed items in their order, the ranges of the spin boxes, the pages of the
// stacks after set-up, and that building the form reaches no handler.

#include "ui_ovattributeswidget.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCheckBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A fresh form for one test, built on a bare QWidget that has no handlers of its own. The members
// of ui are plain pointers to children that the host widget owns and deletes, so nothing taken
// from a Form may be used after it goes out of scope.
struct Form
{
    // Declared with its initializer so that the host exists before the constructor body passes it
    // to setupUi.
    std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
    Ui_OVAttributesWidget ui;
    Form() { ui.setupUi(widget.get()); }

    // Searches all descendants by object name. The result is null both when the name is missing
    // and when the object is not a T, so the tests assert on it before use. The host widget itself
    // is not among the results.
    template<typename T>
    T *find(const char *name) const
    {
        return widget->findChild<T *>(QLatin1String(name));
    }
};

// The text of the label in the row of field in its form layout.
QString labelOf(QWidget *field)
{
    // Four lookups follow, from the most explicit link to the loosest: a buddy label, the page's
    // own form layout, a nested form layout, then the neighbour in a box layout. The first one
    // that knows the field decides the answer.
    const QWidget *parent = field->parentWidget();
    // Only labels with the same parent count, which keeps equal texts on other pages out of the
    // search.
    for (QLabel *label : parent->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == field)
            return label->text();
    }
    // The cast gives null when the page has no layout or one of another kind, and the search then
    // goes on with the nested layouts. labelForField likewise gives null for a field that does not
    // sit directly in this layout.
    if (auto *layout = qobject_cast<QFormLayout *>(parent->layout())) {
        if (QWidget *label = layout->labelForField(field))
            return qobject_cast<QLabel *>(label) ? qobject_cast<QLabel *>(label)->text() : QString();
    }
    // A field in a nested form layout of the page.
    for (QFormLayout *layout : parent->findChildren<QFormLayout *>()) {
        // The nested layouts are searched recursively, but only the layout that really holds the
        // field returns a label, so visiting the others does no harm.
        if (QWidget *label = layout->labelForField(field))
            return qobject_cast<QLabel *>(label) ? qobject_cast<QLabel *>(label)->text() : QString();
    }
    // A row of a box layout: the label just before the field.
    for (QBoxLayout *layout : parent->findChildren<QBoxLayout *>()) {
        // indexOf gives -1 for a field outside the layout and 0 for one with nothing before it;
        // both are left out by the test for index > 0. With a label at 0 and its field at 1, item
        // 0 is read.
        const int index = layout->indexOf(field);
        if (index > 0) {
            // The item before may be a spacer or a nested layout. Its widget() is then null, the
            // cast passes the null on, and the next layout is tried.
            if (auto *label = qobject_cast<QLabel *>(layout->itemAt(index - 1)->widget()))
                return label->text();
        }
    }
    // An empty text means no label was found. Each label expected by the table below is non-empty,
    // so this result shows up there as a mismatch.
    return QString();
}

// Collects the texts in index order, so one comparison with a list checks the number of items,
// their texts and their order together.
QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

// Table-driven: one row per field, with its object name, its exact class and the text that labelOf
// must find beside it. A field added to the form is covered only once it has a row here.
TEST(AttributesFormTest, EveryTextFieldStandsUnderItsNameWithItsLabel)
{
    Form form;
    struct Case
    {
        const char *name;
        const char *kind;
        const char *label; // the row's label, or the widget's own text
    };
    const Case cases[] = {
        {"adjectiveFilterEdit", "QLineEdit", "Filter:"},
        {"attributeNodeParam_nodeNameEdit", "QLineEdit", "Node Name:"},
        {"attributeNodeParam_paramComboBox", "QComboBox", "Parameter:"},
        {"attributeNodeParam_dynamicValueOffsetComboBox", "QComboBox", "Apply Value To:"},
        {"attributeNodeParam_dynamicDefaultValueSpinBox", "QDoubleSpinBox", "Default Value:"},
        {"attributeNodeParam_dynamicDefaultValueEdit", "QLineEdit", "DefaultValue:"},
        {"attributeNodeDisconnect_node1NameEdit", "QLineEdit", "Disconnect Node:"},
        {"attributeNodeDisconnect_node2NameEdit", "QLineEdit", "From Node:"},
        {"attributeNodeDelete_nodeNameEdit", "QLineEdit", "Delete Node:"},
        {"attributeVariable_nameEdit", "QLineEdit", "Variable Name:"},
        {"attributeVariable_typeComboBox", "QComboBox", "Type:"},
        {"attributeVariable_booleanCB", "QComboBox", "Value:"},
        {"attributeVariable_intMinimumValueSP", "QSpinBox", "Minimum Value:"},
        {"attributeVariable_intMaximumValueSP", "QSpinBox", "Maximum Value:"},
        {"attributeVariable_floatMinimumValueSP", "QDoubleSpinBox", "Minimum Value:"},
        {"attributeVariable_floatMaximumValueSP", "QDoubleSpinBox", "Maximum Value:"},
        {"attributeVariable_randomMaterialTags", "QLineEdit", "Random Material Tags:"},
        {"attributeVariable_fixedIntegerValueSP", "QSpinBox", "Integer Value:"},
        {"attributeNodeConnect_node1NameEdit", "QLineEdit", "Connect Node:"},
        {"attributeNodeConnect_terminal1NameEdit", "QLineEdit", "Terminal:"},
        {"attributeNodeConnect_node2NameEdit", "QLineEdit", "To Node:"},
        {"attributeNodeConnect_terminal2NameEdit", "QLineEdit", "Terminal:"},
        {"attributeNodeAdd_nodeNameEdit", "QLineEdit", "Node:"},
        {"attributeNodeAdd_nodeRenameEdit", "QLineEdit", "Rename To:"},
        {"attributeNodeAdd_treeWidget", "QTreeWidget", "Select Node:"},
        {"adjectiveGroupNameEdit", "QLineEdit", "Groups:"},
        {"adjectiveAlternativeNamesEdit", "QLineEdit", "Alternative Names:"},
    };
    for (const Case &c : cases) {
        // Looked up as a plain QWidget, so a field of the wrong class is still found and fails on
        // its class name instead of being reported as missing.
        QWidget *field = form.find<QWidget>(c.name);
        ASSERT_NE(field, nullptr) << c.name;
        // className() names the object's own class, so a subclass of the expected kind fails as
        // well.
        EXPECT_STREQ(field->metaObject()->className(), c.kind) << c.name;
        EXPECT_EQ(labelOf(field), QLatin1String(c.label)) << c.name;
    }
    EXPECT_EQ(form.ui.attributeTypeLabel->text(), QStringLiteral("Attribute Type:"));
    // The node name can only be set from code, while the new name beside it is open to typing.
    EXPECT_TRUE(form.ui.attributeNodeAdd_nodeNameEdit->isReadOnly());
    EXPECT_FALSE(form.ui.attributeNodeAdd_nodeRenameEdit->isReadOnly());
}

// Buttons carry their own text, so this table compares text() directly and needs no labelOf.
// QAbstractButton is the common base through which tool buttons and check boxes are both found.
TEST(AttributesFormTest, ButtonsChecksActionsAndGroupsCarryTheirTexts)
{
    Form form;
    struct Case
    {
        const char *name;
        const char *kind;
        const char *text;
    };
    const Case cases[] = {
        {"addAdjectiveButton", "QToolButton", "Add Adj"},
        {"removeAdjectiveButton", "QToolButton", "Rem Adj"},
        {"addAttributeButton", "QToolButton", "Add Attr"},
        {"removeAttributeButton", "QToolButton", "Rem Attr"},
        {"attributeNodeParam_dynamicValueCheckBox", "QCheckBox", "Dynamic Value"},
        {"attributeVariable_generateRandomValueCB", "QCheckBox", "Generate Random Value"},
        {"attributeVariable_floatGenerateRandomValueCB", "QCheckBox", "Generate Random Value"},
        {"attributeVariable_chooseRandomMaterial", "QCheckBox", "Choose Random Material"},
    };
    for (const Case &c : cases) {
        auto *button = form.find<QAbstractButton>(c.name);
        ASSERT_NE(button, nullptr) << c.name;
        EXPECT_STREQ(button->metaObject()->className(), c.kind) << c.name;
        EXPECT_EQ(button->text(), QLatin1String(c.text)) << c.name;
        EXPECT_FALSE(button->isChecked()) << c.name;
        // Font, icon and tool tip are checked for the tool buttons only; the check boxes skip this
        // block.
        if (qobject_cast<QToolButton *>(button)) {
            EXPECT_EQ(button->font().pointSize(), 9) << c.name;
            EXPECT_TRUE(button->icon().isNull()) << c.name;
            EXPECT_TRUE(button->toolTip().isEmpty()) << c.name;
        }
    }
    // The actions belong to the form widget and to no widget's menu.
    ASSERT_NE(form.ui.actionCopy, nullptr);
    EXPECT_EQ(form.ui.actionCopy->parent(), form.widget.get());
    EXPECT_EQ(form.ui.actionCopy->text(), QStringLiteral("Copy"));
    EXPECT_EQ(form.ui.actionPaste->text(), QStringLiteral("Paste"));
    EXPECT_TRUE(form.ui.actionCopy->shortcut().isEmpty());
    // An empty list means that no widget has had the action added to it. Being a child of the form
    // alone does not put an action into a menu or on a widget.
    EXPECT_TRUE(form.ui.actionCopy->associatedWidgets().isEmpty());

    // Pairs of object name and expected title.
    const QList<QPair<const char *, const char *>> groups = {{"valueBox", "Set to Value"},
        {"optionsBox", "Adjective Options"}, {"interfacesBox", "Supported Interfaces"}};
    for (const auto &group : groups) {
        auto *box = form.find<QGroupBox>(group.first);
        ASSERT_NE(box, nullptr) << group.first;
        EXPECT_EQ(box->title(), QLatin1String(group.second)) << group.first;
        EXPECT_TRUE(box->isFlat()) << group.first;
    }
    // Read from the host directly, because setupUi gives the name and title to the widget it is
    // passed and find() looks only below that widget.
    EXPECT_EQ(form.widget->objectName(), QStringLiteral("OVAttributesWidget"));
    EXPECT_EQ(form.widget->windowTitle(), QStringLiteral("Form"));
}

TEST(AttributesFormTest, TypeBoxListsEightTypesAndStacksHoldTheirPages)
{
    Form form;
    // The items are not in the order of the pages: item 3, "Add Node", belongs to page 7, and item
    // 4, "Delete Node", to page 3. Code that turns a selected item into a page therefore cannot
    // use the index plus one.
    const QStringList typeItems = {QStringLiteral("Node Parameter - Changes the Value of a Parameter"),
        QStringLiteral("Connect Nodes - Connect two Nodes"),
        QStringLiteral("Disconnect Nodes - Disconnect two Nodes"),
        QStringLiteral("Add Node - Adds a node"), QStringLiteral("Delete Node - Deletes a given Node"),
        QStringLiteral("Variable - Pass Variables to Scripts"),
        QStringLiteral("NodeGraph Script - Change the Object's Graph via Script"),
        QStringLiteral("Transform Script - Change Transform Settings via Script")};
    EXPECT_EQ(itemsOf(form.ui.attributeTypeComboBox), typeItems);

    // Page t + 1 edits type t; item 1 ("Connect Nodes") is type 5, on page 6.
    const char *const pages[] = {"emptyPage", "attributeNodeParameter", "attributeDisconnectNodes",
        "attributeDeleteNode", "attributeTransformScript", "attributeVariable",
        "attributeConnectNodes", "attributeAddNode", "attributeNodeGraphScript"};
    // Asserted before the loop, since widget() returns null past the last page and the loop
    // dereferences it.
    ASSERT_EQ(form.ui.attributeStackWidget->count(), 9);
    for (int page = 0; page < 9; ++page)
        EXPECT_EQ(form.ui.attributeStackWidget->widget(page)->objectName(),
            QLatin1String(pages[page]));
    EXPECT_EQ(form.ui.attributeStackWidget->widget(6), form.ui.attributeConnectNodes);
    // children() would also list a layout, so the empty page has neither widgets nor a layout.
    EXPECT_EQ(form.ui.emptyPage->children().size(), 0);

    // Here item and page share one index, with no empty page in front: item 4, "Fixed Integer
    // Value", goes with page 4. Moving an item means moving its page too.
    const QStringList variableItems = {QStringLiteral("Fixed Boolean Value"),
        QStringLiteral("{lu} or {int} Language Defined Integer"),
        QStringLiteral("{lu} or {float} Language Defined Float"), QStringLiteral("Material"),
        QStringLiteral("Fixed Integer Value"), QStringLiteral("Noun Id of Language Defined {noun}"),
        QStringLiteral("String of Language Defined {text}")};
    EXPECT_EQ(itemsOf(form.ui.attributeVariable_typeComboBox), variableItems);
    const char *const variablePages[] = {"attributeVariable_booleanWidget",
        "attributeVariable_integerWidget", "attributeVariable_floatWidget",
        "attributeVariable_materialWidget", "attributeVarable_fixedIntegerWidget",
        "attributeVariable_nounIdWidget", "attributeVariable_textWidget"};
    ASSERT_EQ(form.ui.attributeVariable_typeStackedWidget->count(), 7);
    for (int page = 0; page < 7; ++page)
        EXPECT_EQ(form.ui.attributeVariable_typeStackedWidget->widget(page)->objectName(),
            QLatin1String(variablePages[page]));
    EXPECT_TRUE(form.ui.attributeVariable_nounIdWidget->children().isEmpty());
    EXPECT_TRUE(form.ui.attributeVariable_textWidget->children().isEmpty());
    EXPECT_EQ(itemsOf(form.ui.attributeVariable_booleanCB),
        (QStringList{QStringLiteral("false"), QStringLiteral("true")}));
    // These start without entries. That is why the parameter box reports a current index of -1
    // further down, while the filled type box reports 0.
    EXPECT_EQ(form.ui.attributeNodeParam_paramComboBox->count(), 0);
    EXPECT_EQ(form.ui.attributeNodeParam_dynamicValueOffsetComboBox->count(), 0);
    EXPECT_EQ(form.ui.attributeNodeParam_atomStack->count(), 0);

    // After set-up: the variable page, on its text page.
    EXPECT_EQ(form.ui.attributeStackWidget->currentWidget(), form.ui.attributeVariable);
    EXPECT_EQ(form.ui.attributeVariable_typeStackedWidget->currentWidget(),
        form.ui.attributeVariable_textWidget);
    // The type box stands on item 0, "Node Parameter", while the stack shows the variable page, so
    // set-up does not bring the two into step. Setting the box to 0 again emits no change signal,
    // so a host cannot rely on that signal to pick the first page.
    EXPECT_EQ(form.ui.attributeTypeComboBox->currentIndex(), 0);
    EXPECT_EQ(form.ui.attributeNodeParam_paramComboBox->currentIndex(), -1);
    // The cast checks the class of the object that was really created, here the Scintilla editor
    // and not a plain text edit.
    EXPECT_TRUE(qobject_cast<QsciScintilla *>(form.ui.attributeTransformScript_textEdit));
    EXPECT_TRUE(form.ui.scrollArea->widgetResizable());
    EXPECT_EQ(form.ui.scrollArea->widget(), form.ui.scrollAreaWidgetContents);
}

// Each box is checked in its state after set-up first, then given a value outside its range to
// show that it is bounded and not refused.
TEST(AttributesFormTest, SpinBoxesKeepToTheirRanges)
{
    Form form;
    // One row type serves integer and floating boxes. QAbstractSpinBox has no value or range of
    // its own, so the numbers are kept as doubles and the loop casts the box to its real kind.
    struct Case
    {
        QAbstractSpinBox *box;
        double minimum;
        double maximum;
        bool buttons;
        double stored;
        double shown; // the stored value bounded to the range
    };
    // stored lies outside the range on the side under test: 150 against a maximum of 99.99 must
    // read back as 99.99, and -250000 against a minimum of -100000 as -100000.
    const Case cases[] = {
        {form.ui.attributeNodeParam_dynamicDefaultValueSpinBox, 0, 99.99, false, 150, 99.99},
        {form.ui.attributeVariable_intMinimumValueSP, -100000, 100000, false, -250000, -100000},
        {form.ui.attributeVariable_intMaximumValueSP, -100000, 100000, false, 250000, 100000},
        {form.ui.attributeVariable_floatMinimumValueSP, -100000, 100000, false, -1e6, -100000},
        {form.ui.attributeVariable_floatMaximumValueSP, -100000, 100000, false, 1e6, 100000},
        {form.ui.attributeVariable_fixedIntegerValueSP, 0, 9999, true, 12000, 9999},
    };
    for (const Case &c : cases) {
        // Adds the box's object name to any failure in this pass, which the messages below do not
        // carry themselves.
        SCOPED_TRACE(qPrintable(c.box->objectName()));
        EXPECT_EQ(c.box->buttonSymbols() != QAbstractSpinBox::NoButtons, c.buttons);
        if (auto *box = qobject_cast<QDoubleSpinBox *>(c.box)) {
            EXPECT_DOUBLE_EQ(box->minimum(), c.minimum);
            EXPECT_DOUBLE_EQ(box->maximum(), c.maximum);
            EXPECT_EQ(box->decimals(), 2);
            EXPECT_DOUBLE_EQ(box->singleStep(), 1.0);
            // Must come before setValue, as it checks the value left by set-up.
            EXPECT_DOUBLE_EQ(box->value(), 0.0);
            box->setValue(c.stored);
            EXPECT_DOUBLE_EQ(box->value(), c.shown);
        } else {
            auto *intBox = qobject_cast<QSpinBox *>(c.box);
            ASSERT_NE(intBox, nullptr);
            EXPECT_EQ(intBox->minimum(), int(c.minimum));
            EXPECT_EQ(intBox->maximum(), int(c.maximum));
            EXPECT_EQ(intBox->value(), 0);
            // The numbers in the integer rows are whole and fit an int, so the conversion from
            // double loses nothing.
            intBox->setValue(int(c.stored));
            EXPECT_EQ(intBox->value(), int(c.shown));
        }
    }
}

// Covers the three trees of the form. Header texts are read from the header item, which exists
// whether or not the header is shown.
TEST(AttributesFormTest, TreesShowTheirHeadersAndColumns)
{
    Form form;
    EXPECT_EQ(form.ui.adjectiveTreeWidget->columnCount(), 1);
    EXPECT_EQ(form.ui.adjectiveTreeWidget->headerItem()->text(0),
        QStringLiteral("Adjectives & Attributes"));
    EXPECT_FALSE(form.ui.adjectiveTreeWidget->isHeaderHidden());
    EXPECT_EQ(form.ui.adjectiveTreeWidget->contextMenuPolicy(), Qt::DefaultContextMenu);

    EXPECT_EQ(form.ui.attributeNodeAdd_treeWidget->columnCount(), 1);
    EXPECT_EQ(form.ui.attributeNodeAdd_treeWidget->headerItem()->text(0), QStringLiteral("Name"));
    // The column has the title "Name" although its header is hidden, so both facts are checked.
    EXPECT_TRUE(form.ui.attributeNodeAdd_treeWidget->isHeaderHidden());
    EXPECT_EQ(form.ui.attributeNodeAdd_treeWidget->topLevelItemCount(), 0);

    QTreeWidget *interfaces = form.ui.interface_treeWidget;
    // The count is asserted first because the loop below reads one header text per column.
    ASSERT_EQ(interfaces->columnCount(), 4);
    const char *const headers[] = {"Name", "Supported", "Language", "Description"};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(interfaces->headerItem()->text(column), QLatin1String(headers[column]));
    EXPECT_FALSE(interfaces->isHeaderHidden());
    // Together with row behaviour this means a click on any of the four columns selects one whole
    // row.
    EXPECT_EQ(interfaces->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(interfaces->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(interfaces->rootIsDecorated());
}

TEST(AttributesFormTest, FocusMovesInTheFormsOrder)
{
    Form form;
    // The expected tab order, listed without the widgets that Qt puts in between. A change to the
    // form's tab stops has to be repeated here.
    const QList<QWidget *> order = {form.ui.addAdjectiveButton, form.ui.removeAdjectiveButton,
        form.ui.addAttributeButton, form.ui.removeAttributeButton, form.ui.attributeTypeComboBox,
        form.ui.scrollArea, form.ui.attributeNodeParam_nodeNameEdit,
        form.ui.attributeNodeParam_paramComboBox, form.ui.attributeNodeParam_dynamicValueCheckBox,
        form.ui.attributeNodeParam_dynamicValueOffsetComboBox,
        form.ui.attributeNodeParam_dynamicDefaultValueSpinBox,
        form.ui.attributeNodeDisconnect_node1NameEdit, form.ui.attributeNodeDisconnect_node2NameEdit,
        form.ui.attributeNodeDelete_nodeNameEdit, form.ui.attributeVariable_nameEdit,
        form.ui.attributeVariable_typeComboBox, form.ui.attributeVariable_booleanCB,
        form.ui.attributeVariable_intMinimumValueSP, form.ui.attributeVariable_intMaximumValueSP,
        form.ui.attributeVariable_generateRandomValueCB,
        form.ui.attributeVariable_floatMinimumValueSP, form.ui.attributeVariable_floatMaximumValueSP,
        form.ui.attributeVariable_floatGenerateRandomValueCB,
        form.ui.attributeVariable_chooseRandomMaterial, form.ui.attributeVariable_randomMaterialTags,
        form.ui.attributeNodeConnect_node1NameEdit, form.ui.attributeNodeConnect_terminal1NameEdit,
        form.ui.attributeNodeConnect_node2NameEdit, form.ui.attributeNodeConnect_terminal2NameEdit,
        form.ui.adjectiveGroupNameEdit, form.ui.adjectiveAlternativeNamesEdit};
    // The chain also holds the widgets between (inner line edits of spin boxes, pages): the
    // listed ones come in this order along it.
    QList<QWidget *> chain;
    // The focus chain is a ring, so the walk ends when it meets a widget it has already collected.
    // Starting at the first expected widget gives that one index 0.
    for (QWidget *widget = order.first(); widget && !chain.contains(widget);
         widget = widget->nextInFocusChain())
        chain << widget;
    // Comparing neighbours is enough to prove the whole order. A listed widget that is not in the
    // chain has index -1, which cannot be greater than its predecessor's index, so it fails here
    // too.
    for (int i = 0; i + 1 < order.size(); ++i)
        EXPECT_LT(chain.indexOf(order[i]), chain.indexOf(order[i + 1]))
            << qPrintable(order[i + 1]->objectName());
    EXPECT_FALSE(chain.contains(nullptr));
}

namespace {

// A form host with handlers of every binding kind; each counts its calls.
class CountingForm : public QWidget
{
    Q_OBJECT

public:
    // Shared by all the slots below, so a test sees that some handler ran and how often, but not
    // which one.
    int calls = 0;

public slots:
    // The slots are found by name: on_, the object name, an underscore and the signal, with
    // matching parameter types. Renaming a widget or a slot breaks the link at run time, not at
    // compile time.
    void on_attributeTypeComboBox_currentIndexChanged(int) { ++calls; }
    // activated is emitted for a choice made by the user, not for setCurrentIndex, so changing
    // this box from code would leave the count alone.
    void on_attributeVariable_typeComboBox_activated(int) { ++calls; }
    void on_attributeVariable_booleanCB_activated(int) { ++calls; }
    void on_adjectiveFilterEdit_textChanged(const QString &) { ++calls; }
    void on_adjectiveTreeWidget_currentItemChanged(QTreeWidgetItem *, QTreeWidgetItem *) { ++calls; }
    void on_interface_treeWidget_itemChanged(QTreeWidgetItem *, int) { ++calls; }
    void on_attributeTransformScript_textEdit_textChanged() { ++calls; }
    void on_actionCopy_triggered() { ++calls; }
};

} // namespace

// Set-up itself fills boxes and sets pages, which emits signals. The count stays at 0 only if the
// slots are connected after all of that, so the binding has to remain the last step of setupUi.
TEST(AttributesFormTest, SetUpRunsNoHandlerAndBindsByNameLast)
{
    CountingForm host;
    Ui_OVAttributesWidget ui;
    // The host takes the place of the plain widget in Form, since binding by name looks for slots
    // on the object passed to setupUi.
    ui.setupUi(&host);
    EXPECT_EQ(host.calls, 0);
    // Bound all the same: a change after set-up reaches the handler.
    ui.attributeTypeComboBox->setCurrentIndex(3);
    // The index goes from 0 to 3, one change and so one call. Setting it to the current index
    // would emit nothing.
    EXPECT_EQ(host.calls, 1);
    // triggered has a default argument, so the slot without parameters is matched as well. The
    // action works without being in any menu.
    ui.actionCopy->trigger();
    EXPECT_EQ(host.calls, 2);
}

#include "attributesform_test.moc"
