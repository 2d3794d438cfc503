// The component attributes editor over components of a builder on a UI-less core: which
// attributes get rows and what the rows show, what each row and active-state widget writes into
// the component and when attributeChanged() goes out, disabled attributes, and a component that
// is no longer shown. Edits are made the way the user makes them: a combo row chosen, a line
// edit's text changed and the edit left (its editingFinished() emitted by the widget).

#include "ovcomponentattributesedit.h"
#include "ui_ovcomponentattributesedit.h"

#include "builderscripts.h"
#include "coretestsupport.h"

#include "ovbuilder.h"
#include "ovcomponent.h"
#include "ovcore.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The attribute entry with its declarations in body.
QString attributes(const QString &body)
{
    // The body is put in as it stands, so its last statement needs its own line break before the
    // closing brace.
    return QStringLiteral("void onAttributes( Builder &builder, ParameterContainer &pc )\n{\n")
        + body + QStringLiteral("}\n");
}

// A choice list "kind" of the given items with item id selected chosen.
QString choiceList(const QStringList &items, int selected)
{
    // Items are appended in list order, and the tests count ids from 0 in that order: for flat,
    // gable and hip, id 2 is hip.
    QString body = QStringLiteral("ListParameter@ kinds = ListParameter();\n");
    for (const QString &item : items)
        body += QStringLiteral("kinds.append(\"%1\");\n").arg(item);
    // arg() binds tighter than +, so it fills the %1 of the last literal only and leaves the item
    // names already in body alone.
    return body
        + QStringLiteral("pc.addListParam(\"kind\", \"kind\", kinds);\n"
                         "pc.setListParam(\"kind\", %1);\n")
              .arg(selected);
}

// Two text attributes, so that a test can change one and check that the other stayed as it was.
const QString TwoTexts
    = attributes(QStringLiteral("pc.addStringParam(\"wide\", \"wide\", \"2 meter\");\n"
                                "pc.addStringParam(\"label\", \"label\", \"red\");\n"));

// Goes through all parameter lists and returns the first match, or null when no list has the name.
// The pointer leads to the component's own parameter, so a change made through it, such as
// setInactive(), is what the editor sees afterwards.
VAZevir::Parameter *parameterOf(OVComponent *component, const QString &name)
{
    for (const VAZevir::ParameterList &list : component->paramContainer()->paramLists()) {
        for (VAZevir::Parameter *parameter : list.parameters) {
            if (parameter->name() == name)
                return parameter;
        }
    }
    return nullptr;
}

QString textOf(OVComponent *component, const QString &name)
{
    VAZevir::Parameter *parameter = parameterOf(component, name);
    VAZevir::StringParameter *text
        = parameter ? static_cast<VAZevir::StringParameter *>(*parameter) : nullptr;
    return text ? text->value() : QStringLiteral("<none>");
}

// Gives the id of the chosen item, not its row or name, so two items of the same name can be told
// apart. The result is -1 when the attribute is missing, is no choice list or has nothing chosen.
int choiceOf(OVComponent *component, const QString &name)
{
    VAZevir::Parameter *parameter = parameterOf(component, name);
    VAZevir::ListParameter *choice
        = parameter ? static_cast<VAZevir::ListParameter *>(*parameter) : nullptr;
    return choice && choice->value() ? choice->value()->id : -1;
}

// As each member uses the ones above it, the order of declaration matters: core before builder,
// and edit before the spy that watches it. The components come from builder and are held by plain
// pointers, so they are valid only as long as builder keeps them.
class ComponentAttributesEditTest : public ::testing::Test
{
protected:
    // A component of the builder from a Component class named Part with body.
    OVComponent *component(const QString &body)
    {
        // Tests call this several times on one builder with the same name and often the same body;
        // the components are then told apart by pointer alone.
        return builder.createComponent(
            QStringLiteral("Part"), BuilderTest::classCode(QStringLiteral("Part"), body));
    }

    QTreeWidget *tree() const { return edit.form()->treeWidget; }
    int rowCount() const { return tree()->topLevelItemCount(); }
    // The row of the attribute name; null when there is none.
    QTreeWidgetItem *row(const QString &name) const
    {
        // Searches by the text in column 0, so tests do not depend on the order of the rows. Items
        // must be looked up again after setComponent(), which rebuilds the rows.
        for (int index = 0; index < rowCount(); ++index) {
            if (tree()->topLevelItem(index)->text(0) == name)
                return tree()->topLevelItem(index);
        }
        return nullptr;
    }
    template<typename Widget>
    Widget *cell(const QString &name, int column) const
    {
        // Null means either that there is no such row or that the cell holds another kind of
        // widget. The value column has a line edit for a text and a combo box for a choice list,
        // so asking for the wrong one gives null, and a null check also tests the kind.
        QTreeWidgetItem *item = row(name);
        return item ? qobject_cast<Widget *>(tree()->itemWidget(item, column)) : nullptr;
    }
    QLineEdit *valueEdit(const QString &name) const { return cell<QLineEdit>(name, 1); }
    QComboBox *valueCombo(const QString &name) const { return cell<QComboBox>(name, 1); }
    QComboBox *bindingCombo(const QString &name) const { return cell<QComboBox>(name, 2); }
    QLineEdit *bindingValueEdit(const QString &name) const { return cell<QLineEdit>(name, 3); }


    CoreTest::SettingsSandbox settings;
    OVCore core {nullptr};
    OVBuilder builder {&core, nullptr, QStringLiteral("meter")};
    OVComponentAttributesEdit edit;
    QSignalSpy changed {&edit, &OVComponentAttributesEdit::attributeChanged};
};

TEST_F(ComponentAttributesEditTest, FormHasTheActiveStateRowAndFourColumns)
{
    EXPECT_EQ(edit.size(), QSize(536, 418));
    const Ui_OVComponentAttributesEdit *form = edit.form();
    ASSERT_EQ(form->activeStateComboBox->count(), 2);
    EXPECT_EQ(form->activeStateComboBox->itemText(0), QStringLiteral("Active"));
    EXPECT_EQ(form->activeStateComboBox->itemText(1), QStringLiteral("Inactive"));
    // Row 0 is what the form shows before any component is set, and what it goes back to when the
    // component is taken away.
    EXPECT_EQ(form->activeStateComboBox->currentIndex(), 0);
    EXPECT_TRUE(form->activeStateVariableEdit->text().isEmpty());
    QTreeWidgetItem *header = tree()->headerItem();
    ASSERT_EQ(tree()->columnCount(), 4);
    EXPECT_EQ(header->text(0), QStringLiteral("Name"));
    EXPECT_EQ(header->text(1), QStringLiteral("Value"));
    EXPECT_EQ(header->text(2), QStringLiteral("Binding"));
    EXPECT_EQ(header->text(3), QStringLiteral("Binding Value"));
    EXPECT_EQ(tree()->columnWidth(0), 160);
    EXPECT_EQ(tree()->columnWidth(1), 220);
    EXPECT_EQ(tree()->columnWidth(2), 160);
    EXPECT_FALSE(tree()->rootIsDecorated());
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(ComponentAttributesEditTest, OnlyTheTextAttributeOfFloatCheckBoxAndTextGetsARow)
{
    // Three attributes of different kinds go in and one row comes out: the float and the check box
    // are skipped, not shown as rows without an editor.
    OVComponent *part = component(
        attributes(QStringLiteral("pc.addFloatParam(\"angle\", \"angle\", 1.0, 0.0, 2.0);\n"
                                  "pc.addCheckBoxParam(\"open\", \"open\", 1);\n"
                                  "pc.addStringParam(\"label\", \"label\", \"red\");\n")));
    edit.setComponent(part);

    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(tree()->topLevelItem(0)->text(0), QStringLiteral("label"));
    ASSERT_NE(valueEdit("label"), nullptr);
    EXPECT_EQ(valueEdit("label")->text(), QStringLiteral("red"));
    ASSERT_NE(bindingCombo("label"), nullptr);
    // The order of these texts matters: the row number is used as the binding type, with No
    // Binding at 0, the variable at 1 and the parent attribute at 2. Reordering them would change
    // what a choice stores.
    const QStringList bindings = {QStringLiteral("No Binding"), QStringLiteral("Bind to Variable"),
        QStringLiteral("Bind to Parent Attr.")};
    ASSERT_EQ(bindingCombo("label")->count(), 3);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(bindingCombo("label")->itemText(index), bindings.at(index));
    EXPECT_EQ(bindingCombo("label")->currentIndex(), 0);
    ASSERT_NE(bindingValueEdit("label"), nullptr);
    EXPECT_TRUE(bindingValueEdit("label")->text().isEmpty());
    // The casts give the three editors one common type, which the braced list needs for its
    // elements.
    for (QWidget *editor :
        {static_cast<QWidget *>(valueEdit("label")), static_cast<QWidget *>(bindingCombo("label")),
            static_cast<QWidget *>(bindingValueEdit("label"))}) {
        // The slots read this property from the sender to find the attribute, so all three editors
        // of a row must carry it.
        EXPECT_EQ(editor->property("attributeName").toString(), QStringLiteral("label"));
        EXPECT_TRUE(editor->isEnabled());
    }
}

TEST_F(ComponentAttributesEditTest, ChoiceListShowsItsItemsWithTheCurrentOneChosenByExactName)
{
    struct Case
    {
        QStringList items;
        int selectedId;
        int expectedRow;
    };
    const Case cases[] = {
        // "Flat" (id 1) is not "flat" (row 0): names are compared case-sensitively.
        {{"flat", "Flat", "gable"}, 1, 1},
        {{"flat", "Flat", "gable"}, 0, 0},
        // Two items named "a": the last one of that name is chosen.
        {{"a", "b", "a"}, 0, 2},
    };
    // One editor shows the cases one after the other, so the rows of the former component must be
    // gone before the combo is looked up.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.items.join(',').toStdString() + " id " + std::to_string(c.selectedId));
        OVComponent *part = component(attributes(choiceList(c.items, c.selectedId)));
        edit.setComponent(part);
        QComboBox *combo = valueCombo("kind");
        ASSERT_NE(combo, nullptr);
        QStringList shown;
        for (int index = 0; index < combo->count(); ++index)
            shown.append(combo->itemText(index));
        EXPECT_EQ(shown, c.items);
        // In the last case the chosen item is named "a", which matches rows 0 and 2. The later
        // match wins, so the combo stands at row 2 although the chosen id is 0.
        EXPECT_EQ(combo->currentIndex(), c.expectedRow);
        EXPECT_EQ(combo->property("attributeName").toString(), QStringLiteral("kind"));
        // The stored choice must survive the filling. In the last case a write-back of the shown
        // row would turn id 0 into 2.
        EXPECT_EQ(choiceOf(part, "kind"), c.selectedId);
    }
    // Filling moves the combo's current row, as in the first case from 0 to 1, and none of that
    // may go out as a change by the user.
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ComponentAttributesEditTest, ValueEditWritesAndEmitsOnlyWhenItsTextChanged)
{
    OVComponent *part = component(TwoTexts);
    edit.setComponent(part);
    ASSERT_NE(valueEdit("label"), nullptr);
    // The tree's current row is the other attribute's: the slot goes by the sender.
    tree()->setCurrentItem(row("wide"));

    // The text still equals the stored "red", so leaving the edit is no change.
    emit valueEdit("label")->editingFinished();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(textOf(part, "label"), QStringLiteral("red"));

    CoreTest::typeAndLeave(valueEdit("label"), QStringLiteral("blue"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(textOf(part, "label"), QStringLiteral("blue"));
    // "wide" is the tree's current row, so a slot that went by the current item would have put
    // "blue" here.
    EXPECT_EQ(textOf(part, "wide"), QStringLiteral("2 meter"));

    // Left again with the stored text: nothing more.
    emit valueEdit("label")->editingFinished();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ComponentAttributesEditTest, ChoosingAChoiceRowSelectsTheItemOfThatIdAndEmits)
{
    OVComponent *part = component(attributes(choiceList({"flat", "gable", "hip"}, 0)));
    edit.setComponent(part);
    ASSERT_NE(valueCombo("kind"), nullptr);

    // setCurrentIndex() emits currentIndexChanged() before it returns, just as a choice by the
    // user would. Row 2 stands for id 2, hip.
    valueCombo("kind")->setCurrentIndex(2);
    EXPECT_EQ(choiceOf(part, "kind"), 2);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ComponentAttributesEditTest, ChoiceSlotEmitsOnceEvenWhenNoChoiceListHasTheName)
{
    OVComponent *part = component(attributes(choiceList({"flat", "gable"}, 0)));
    edit.setComponent(part);
    // Widgets of the owner's making, wired to the row slots: one names an attribute the
    // component does not hold, the other names none at all.
    QComboBox stranger;
    // Filling an empty combo box makes row 0 current and emits. The items therefore go in before
    // the connection is made, so that the slot first runs at the choice of row 1 below.
    stranger.addItems({QStringLiteral("x"), QStringLiteral("y")});
    stranger.setProperty("attributeName", QStringLiteral("missing"));
    // QOverload picks the int signal by its type, which is needed where QComboBox also has a
    // currentIndexChanged() taking a string.
    QObject::connect(&stranger, QOverload<int>::of(&QComboBox::currentIndexChanged), &edit,
        &OVComponentAttributesEdit::attributeComboBox_currentIndexChanged);
    QLineEdit unnamed;
    QObject::connect(&unnamed, &QLineEdit::editingFinished, &edit,
        &OVComponentAttributesEdit::attributeEditingFinished);

    stranger.setCurrentIndex(1);
    // The signal goes out although no list was changed: the choice slot does not make it depend on
    // finding the attribute.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(choiceOf(part, "kind"), 0);
    CoreTest::typeAndLeave(&unnamed, QStringLiteral("blue"));
    // The count stays at 1. Unlike the choice slot, the text slot stays silent when its sender
    // names no attribute.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ComponentAttributesEditTest, BindingComboStoresTheTypeAndEmitsKeepingTheBindingValue)
{
    struct Case
    {
        const char *label;
        OVComponent::AttributeBinding startType;
        QString startValue;
        int chosenRow;
    };
    // Each chosen row differs from the row of the start type (0 to 1, 1 to 2, 1 to 0). A combo box
    // emits nothing when its current row is set again, so an equal pair would test nothing.
    const Case cases[] = {
        // Emits even though no variable is named yet.
        {"bind to variable with empty value", OVComponent::NoBinding, QString(), 1},
        {"bind to parent attribute", OVComponent::BindToVariable, "width", 2},
        // "No Binding" leaves the text for a later choice.
        {"no binding keeps the value", OVComponent::BindToVariable, "width", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        OVComponent *part = component(TwoTexts);
        // The binding is set before the component is shown, because the row takes its type and
        // value from the component while it is built.
        part->editBinding(QStringLiteral("label"), c.startType, c.startValue);
        edit.setComponent(part);
        // The spy lives through all cases, so it is emptied to make the count below that of a
        // single choice.
        changed.clear();
        ASSERT_NE(bindingCombo("label"), nullptr);
        EXPECT_EQ(bindingCombo("label")->currentIndex(), int(c.startType));
        EXPECT_EQ(bindingValueEdit("label")->text(), c.startValue);

        bindingCombo("label")->setCurrentIndex(c.chosenRow);
        EXPECT_EQ(int(part->bindingType(QStringLiteral("label"))), c.chosenRow);
        // Choosing a type must hand the old value on. After "width" with No Binding chosen, the
        // type is 0 and the value is still "width".
        EXPECT_EQ(part->bindingValue(QStringLiteral("label")), c.startValue);
        EXPECT_EQ(part->bindingType(QStringLiteral("wide")), OVComponent::NoBinding);
        EXPECT_EQ(changed.count(), 1);
    }
}

TEST_F(ComponentAttributesEditTest, BindingValueEditWritesAndEmitsOnlyWhenChanged)
{
    OVComponent *part = component(TwoTexts);
    part->editBinding(QStringLiteral("wide"), OVComponent::BindToVariable, QStringLiteral("w"));
    edit.setComponent(part);
    ASSERT_NE(bindingValueEdit("wide"), nullptr);

    emit bindingValueEdit("wide")->editingFinished();
    EXPECT_EQ(changed.count(), 0);

    // The text is stored as typed, expression included, and the type set before stays Bind to
    // Variable.
    CoreTest::typeAndLeave(bindingValueEdit("wide"), QStringLiteral("width * 2"));
    EXPECT_EQ(part->bindingValue(QStringLiteral("wide")), QStringLiteral("width * 2"));
    EXPECT_EQ(part->bindingType(QStringLiteral("wide")), OVComponent::BindToVariable);
    EXPECT_EQ(changed.count(), 1);

    // A row without a binding entry gets one; its type stays "No Binding".
    CoreTest::typeAndLeave(bindingValueEdit("label"), QStringLiteral("colour"));
    EXPECT_EQ(part->bindingValue(QStringLiteral("label")), QStringLiteral("colour"));
    EXPECT_EQ(part->bindingType(QStringLiteral("label")), OVComponent::NoBinding);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(ComponentAttributesEditTest, ActiveStateWidgetsWriteTheComponent)
{
    OVComponent *part = component(TwoTexts);
    edit.setComponent(part);
    QComboBox *state = edit.form()->activeStateComboBox;
    QLineEdit *variable = edit.form()->activeStateVariableEdit;

    // Row 1 is Inactive and row 0 is Active, so the row number is the reverse of the bool that is
    // stored.
    state->setCurrentIndex(1);
    EXPECT_FALSE(part->active());
    EXPECT_EQ(changed.count(), 1);
    state->setCurrentIndex(0);
    EXPECT_TRUE(part->active());
    EXPECT_EQ(changed.count(), 2);

    // The variable edit and the stored binding are both empty, so leaving it counts as no change.
    // The totals run 1, 2, 2, 3, 3 through this test.
    emit variable->editingFinished();
    EXPECT_EQ(changed.count(), 2);
    CoreTest::typeAndLeave(variable, QStringLiteral("hasRoof"));
    EXPECT_EQ(part->activeVariableBinding(), QStringLiteral("hasRoof"));
    EXPECT_EQ(changed.count(), 3);
    emit variable->editingFinished();
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(ComponentAttributesEditTest, AttributeWithoutTheEnabledFlagShowsItsThreeEditorsDisabled)
{
    OVComponent *part = component(TwoTexts);
    // The flag is cleared before setComponent(), since the enabled state of the editors is taken
    // from it when the row is built.
    parameterOf(part, QStringLiteral("label"))->setInactive();
    // Bit 0 of the display flags is the enabled flag. It is checked first, because the
    // expectations below mean something only if setInactive() has really cleared it.
    ASSERT_EQ(parameterOf(part, QStringLiteral("label"))->displayFlags() & 1, 0);
    edit.setComponent(part);

    ASSERT_NE(valueEdit("label"), nullptr);
    EXPECT_FALSE(valueEdit("label")->isEnabled());
    EXPECT_FALSE(bindingCombo("label")->isEnabled());
    EXPECT_FALSE(bindingValueEdit("label")->isEnabled());
    EXPECT_TRUE(valueEdit("wide")->isEnabled());
    EXPECT_TRUE(bindingCombo("wide")->isEnabled());
    EXPECT_TRUE(bindingValueEdit("wide")->isEnabled());
}

TEST_F(ComponentAttributesEditTest, ShowingAComponentFillsEveryWidgetWithoutWritingOrEmitting)
{
    OVComponent *first = component(TwoTexts);
    OVComponent *part
        = component(attributes(QStringLiteral("pc.addStringParam(\"label\", \"label\", \"red\");\n")
            + choiceList({"flat", "gable"}, 1)));
    // Every value set here differs from what a newly shown component has, so a widget that was
    // left unfilled cannot pass by chance.
    part->setActive(false);
    part->setActiveVariableBinding(QStringLiteral("hasRoof"));
    part->editBinding(
        QStringLiteral("label"), OVComponent::BindToParentAttribute, QStringLiteral("colour"));
    part->editBinding(QStringLiteral("kind"), OVComponent::BindToVariable, QStringLiteral("k"));

    // Showing another component first makes the second call a real switch: the active-state combo
    // has to move from row 0 to row 1 while it is already connected, which must not be taken for a
    // choice.
    edit.setComponent(first);
    edit.setComponent(part);

    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(edit.component(), part);
    // The two rows are label and kind of the second component; the rows of the first would make it
    // four.
    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(edit.form()->activeStateComboBox->currentIndex(), 1);
    EXPECT_EQ(edit.form()->activeStateVariableEdit->text(), QStringLiteral("hasRoof"));
    EXPECT_EQ(valueEdit("label")->text(), QStringLiteral("red"));
    EXPECT_EQ(bindingCombo("label")->currentIndex(), 2);
    EXPECT_EQ(bindingValueEdit("label")->text(), QStringLiteral("colour"));
    EXPECT_EQ(valueCombo("kind")->currentIndex(), 1);
    EXPECT_EQ(bindingCombo("kind")->currentIndex(), 1);
    EXPECT_EQ(bindingValueEdit("kind")->text(), QStringLiteral("k"));
    // Nothing written back.
    EXPECT_FALSE(part->active());
    EXPECT_EQ(part->activeVariableBinding(), QStringLiteral("hasRoof"));
    EXPECT_EQ(part->bindingType(QStringLiteral("label")), OVComponent::BindToParentAttribute);
    EXPECT_EQ(choiceOf(part, QStringLiteral("kind")), 1);
}

TEST_F(ComponentAttributesEditTest, NullComponentShowsNothingAndLetsTheOldOneGo)
{
    OVComponent *part = component(TwoTexts);
    // Inactive and "hasRoof" are set so that the reset to row 0 and to an empty text can be seen
    // below.
    part->setActive(false);
    part->setActiveVariableBinding(QStringLiteral("hasRoof"));
    edit.setComponent(part);
    // A QPointer is used because the editor deletes its row widgets itself; it shows whether the
    // old edit still exists when it is used later.
    QPointer<QLineEdit> oldRow = valueEdit("label");
    ASSERT_TRUE(oldRow);

    edit.setComponent(nullptr);
    EXPECT_EQ(edit.component(), nullptr);
    EXPECT_EQ(rowCount(), 0);
    EXPECT_FALSE(edit.form()->activeStateComboBox->isEnabled());
    EXPECT_FALSE(edit.form()->activeStateVariableEdit->isEnabled());
    // The two widgets go back to their defaults instead of keeping the state of a component that
    // is no longer shown, and this reset does not count as an edit.
    EXPECT_EQ(edit.form()->activeStateComboBox->currentIndex(), 0);
    EXPECT_TRUE(edit.form()->activeStateVariableEdit->text().isEmpty());
    // The owner may delete the component now; the editor's widgets then reach nothing.
    builder.deleteComponent(part);
    // The reset left the combo at row 0, so this is a real change and the slot does run. It has to
    // notice that there is no component, as the former one has been deleted.
    edit.form()->activeStateComboBox->setCurrentIndex(1);
    CoreTest::typeAndLeave(edit.form()->activeStateVariableEdit, QStringLiteral("open"));
    // The old row is out of the tree but its widgets are still alive, so a late focus-out can
    // reach the slot after the component is gone.
    ASSERT_TRUE(oldRow);
    CoreTest::typeAndLeave(oldRow, QStringLiteral("blue"));
    EXPECT_EQ(changed.count(), 0);

    // Showing a component again enables the two widgets.
    edit.setComponent(component(TwoTexts));
    EXPECT_TRUE(edit.form()->activeStateComboBox->isEnabled());
    EXPECT_TRUE(edit.form()->activeStateVariableEdit->isEnabled());
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ComponentAttributesEditTest, RowOfThePreviousComponentWritesNothingIntoTheNextOne)
{
    // Both components have the same attributes, so a write from an old row that went by the
    // attribute name would find a match in the second one.
    OVComponent *first = component(TwoTexts);
    OVComponent *second = component(TwoTexts);
    edit.setComponent(first);
    // The row widgets of a replaced component go only later, after their last focus-out.
    QPointer<QLineEdit> oldValue = valueEdit("label");
    QPointer<QComboBox> oldBinding = bindingCombo("label");
    QPointer<QLineEdit> oldBindingValue = bindingValueEdit("label");
    // Changes the text without leaving the edit, so "blue" is still pending when the component is
    // switched.
    oldValue->setText(QStringLiteral("blue"));

    edit.setComponent(second);
    ASSERT_TRUE(oldValue && oldBinding && oldBindingValue);
    emit oldValue->editingFinished();
    // The old combo stands at row 0, so choosing row 1 does emit, and the slot has to turn it away
    // because its row is no longer shown.
    oldBinding->setCurrentIndex(1);
    CoreTest::typeAndLeave(oldBindingValue, QStringLiteral("w"));

    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(textOf(second, "label"), QStringLiteral("red"));
    // The pending "blue" is dropped: it goes neither into the next component nor back into the one
    // it was typed for.
    EXPECT_EQ(textOf(first, "label"), QStringLiteral("red"));
    EXPECT_EQ(second->bindingType(QStringLiteral("label")), OVComponent::NoBinding);
    EXPECT_TRUE(second->bindingValue(QStringLiteral("label")).isEmpty());
}

} // namespace
