// The builder variables editor over a builder on a UI-less core: the rows in name order with the
// properties that remember what was last written, renames and value changes written into the
// builder's store with one attributeChanged() each, the "+" button, edits that change nothing,
// and rows of an earlier builder. Edits are made the way the user makes them: an edit's text
// changed and the edit left (its editingFinished() emitted by the widget).

#include "ovbuildervariablesedit.h"
#include "ui_ovbuildervariablesedit.h"

#include "coretestsupport.h"

#include "ovbuilder.h"
#include "ovcore.h"

#include "ltui_titlebar.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using Variables = QMap<QString, QString>;

// GoogleTest builds a new fixture for each test, so every test starts with an empty builder and an
// editor that has not been given one. Declaration order matters: builder takes the address of core
// and changed watches edit, so each must be declared after what it uses. Destruction then runs the
// other way round.
class BuilderVariablesEditTest : public ::testing::Test
{
protected:
    QTreeWidget *tree() const { return edit.form()->treeWidget; }
    int rowCount() const { return tree()->topLevelItemCount(); }
    // The edit is looked up by row on every call, because adjustUI() replaces the row widgets and
    // a pointer kept across it would mean the earlier list. The result is null when the cell holds
    // no QLineEdit, and most tests dereference it unchecked, so the row has to exist.
    QLineEdit *nameEdit(int row) const
    {
        return qobject_cast<QLineEdit *>(tree()->itemWidget(tree()->topLevelItem(row), 0));
    }
    QLineEdit *valueEdit(int row) const
    {
        return qobject_cast<QLineEdit *>(tree()->itemWidget(tree()->topLevelItem(row), 1));
    }
    // The rows as shown: name and value text of each.
    QList<QPair<QString, QString>> shownRows() const
    {
        // The texts come from the edits themselves, so typed text that has not yet reached the
        // store shows up here too.
        QList<QPair<QString, QString>> rows;
        for (int row = 0; row < rowCount(); ++row)
            rows.append({nameEdit(row)->text(), valueEdit(row)->text()});
        return rows;
    }


    CoreTest::SettingsSandbox settings;
    OVCore core {nullptr};
    OVBuilder builder {&core, nullptr, QStringLiteral("meter")};
    OVBuilderVariablesEdit edit;
    // The count runs on through a whole test, so later expectations in a test are totals, not the
    // number since the last step.
    QSignalSpy changed {&edit, &OVBuilderVariablesEdit::attributeChanged};
};

TEST_F(BuilderVariablesEditTest, FormHasTheTreeAndTheAddButtonInTheTitleBar)
{
    EXPECT_EQ(edit.size(), QSize(508, 336));
    ASSERT_EQ(tree()->columnCount(), 2);
    EXPECT_EQ(tree()->headerItem()->text(0), QStringLiteral("Name"));
    EXPECT_EQ(tree()->headerItem()->text(1), QStringLiteral("Value"));
    EXPECT_EQ(tree()->columnWidth(0), 180);
    EXPECT_FALSE(tree()->rootIsDecorated());
    ASSERT_NE(edit.addButton(), nullptr);
    EXPECT_EQ(edit.addButton()->text(), QStringLiteral("+"));
    EXPECT_EQ(edit.addButton()->toolTip(), QStringLiteral("Add Variable"));
    EXPECT_EQ(edit.addButton()->parentWidget(), edit.form()->titleBar);
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(BuilderVariablesEditTest, RowsListTheVariablesInNameOrderUpperCaseFirst)
{
    // Added in the opposite order to the one expected. QMap sorts by QString's operator<, which
    // compares character codes: "H" (72) comes before "w" (119), so Height takes row 0.
    builder.addVariable(QStringLiteral("width"), QStringLiteral("2 meter"));
    builder.addVariable(QStringLiteral("Height"), QStringLiteral("3 meter"));
    edit.adjustUI(&builder);

    const QList<QPair<QString, QString>> expected
        = {{QStringLiteral("Height"), QStringLiteral("3 meter")},
            {QStringLiteral("width"), QStringLiteral("2 meter")}};
    EXPECT_EQ(shownRows(), expected);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        // The remembered name is the store key a later edit starts from, and the remembered value
        // is what a value edit is compared with. Both must match the store as soon as the rows are
        // built.
        EXPECT_EQ(nameEdit(row)->property("VariableName").toString(), expected.at(row).first);
        EXPECT_EQ(valueEdit(row)->property("VariableName").toString(), expected.at(row).first);
        EXPECT_EQ(valueEdit(row)->property("VariableValue").toString(), expected.at(row).second);
        // The name edit holds a pointer to the value edit of its own row, which ties the two
        // together without going through the tree's current item.
        EXPECT_EQ(nameEdit(row)->property("ValueEdit").value<QObject *>(), valueEdit(row));
        EXPECT_TRUE(nameEdit(row)->isEnabled());
        EXPECT_TRUE(valueEdit(row)->isEnabled());
    }
    // Filling the rows sets texts but is no user edit, so it must neither signal nor alter the
    // store.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(builder.variables().size(), 2);
}

TEST_F(BuilderVariablesEditTest, RenamingToBAndBackToAMovesTheValue)
{
    builder.addVariable(QStringLiteral("a"), QStringLiteral("1 meter"));
    builder.addVariable(QStringLiteral("c"), QStringLiteral("5"));
    edit.adjustUI(&builder);
    // The tree's current row is the other variable's: the slot goes by the sender.
    tree()->setCurrentItem(tree()->topLevelItem(1));

    CoreTest::typeAndLeave(nameEdit(0), QStringLiteral("b"));
    // The size stays 2: the value moves from key a to key b and the old key goes. A rename that
    // only inserted would leave three entries here.
    EXPECT_EQ(builder.variables(),
        (Variables {{QStringLiteral("b"), QStringLiteral("1 meter")},
            {QStringLiteral("c"), QStringLiteral("5")}}));
    EXPECT_EQ(changed.count(), 1);
    // Both edits of the row must take over the new name. The rename back to a below starts from b;
    // with a stale "a" remembered, typing a would look like no change and b would stay in the
    // store.
    EXPECT_EQ(nameEdit(0)->property("VariableName").toString(), QStringLiteral("b"));
    EXPECT_EQ(valueEdit(0)->property("VariableName").toString(), QStringLiteral("b"));

    CoreTest::typeAndLeave(nameEdit(0), QStringLiteral("a"));
    EXPECT_EQ(builder.variables(),
        (Variables {{QStringLiteral("a"), QStringLiteral("1 meter")},
            {QStringLiteral("c"), QStringLiteral("5")}}));
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(BuilderVariablesEditTest, ChangedValueThenRenameStoresTheNewNameWithTheNewValue)
{
    builder.addVariable(QStringLiteral("a"), QStringLiteral("1 meter"));
    edit.adjustUI(&builder);

    CoreTest::typeAndLeave(valueEdit(0), QStringLiteral("2 meter"));
    EXPECT_EQ(builder.variables(), (Variables {{QStringLiteral("a"), QStringLiteral("2 meter")}}));
    // The remembered value moves on with the write, so leaving the edit again with the same text
    // counts as unchanged.
    EXPECT_EQ(valueEdit(0)->property("VariableValue").toString(), QStringLiteral("2 meter"));
    EXPECT_EQ(changed.count(), 1);

    CoreTest::typeAndLeave(nameEdit(0), QStringLiteral("b"));
    // The rename must carry "2 meter", the value written a moment ago, and not the "1 meter" the
    // row was built with.
    EXPECT_EQ(builder.variables(), (Variables {{QStringLiteral("b"), QStringLiteral("2 meter")}}));
    EXPECT_EQ(changed.count(), 2);

    // The value edit follows the rename: its next change goes to b.
    CoreTest::typeAndLeave(valueEdit(0), QStringLiteral("3 meter"));
    EXPECT_EQ(builder.variables(), (Variables {{QStringLiteral("b"), QStringLiteral("3 meter")}}));
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(BuilderVariablesEditTest, RenameTakesTheValueTheRowShowsEvenBeforeItsEditIsLeft)
{
    builder.addVariable(QStringLiteral("a"), QStringLiteral("1 meter"));
    edit.adjustUI(&builder);
    // setText() does not emit editingFinished(), so at this point the store still has "1 meter"
    // while the row shows "4 meter".
    valueEdit(0)->setText(QStringLiteral("4 meter"));

    CoreTest::typeAndLeave(nameEdit(0), QStringLiteral("b"));
    EXPECT_EQ(builder.variables(), (Variables {{QStringLiteral("b"), QStringLiteral("4 meter")}}));
    // One signal covers the new name and the new value together, since both went into the store in
    // the same step.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(BuilderVariablesEditTest, EditsLeftUnchangedWriteAndEmitNothing)
{
    struct Case
    {
        const char *label;
        bool nameColumn;
        QString typed;
    };
    // A null typed text means the edit is left without being touched, while the other cases set
    // the same text again. The test below uses isNull() for that, as an empty string would be a
    // real text.
    const Case cases[] = {
        {"name left as it was", true, QString()},
        {"name typed back to the stored one", true, QStringLiteral("a")},
        {"value left as it was", false, QString()},
        {"value typed back to the stored one", false, QStringLiteral("1 meter")},
    };
    builder.addVariable(QStringLiteral("a"), QStringLiteral("1 meter"));
    edit.adjustUI(&builder);
    // The cases share one row and one signal count, so a stray write or signal in an early case
    // also fails the later ones.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QLineEdit *target = c.nameColumn ? nameEdit(0) : valueEdit(0);
        if (!c.typed.isNull())
            target->setText(c.typed);
        emit target->editingFinished();
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(
            builder.variables(), (Variables {{QStringLiteral("a"), QStringLiteral("1 meter")}}));
    }
}

TEST_F(BuilderVariablesEditTest, PlusAddsNewVariableOfOneMeterAndEmitsNothing)
{
    builder.addVariable(QStringLiteral("a"), QStringLiteral("1"));
    edit.adjustUI(&builder);

    // click() runs the connected slot before it returns, so the new row can be checked at once.
    edit.addButton()->click();
    ASSERT_EQ(rowCount(), 2);
    // The new row goes to the end of the tree although "New Variable" sorts before "a" in the
    // store. Row order and store order agree only right after adjustUI().
    EXPECT_EQ(nameEdit(1)->text(), QStringLiteral("New Variable"));
    EXPECT_EQ(valueEdit(1)->text(), QStringLiteral("1 meter"));
    EXPECT_EQ(nameEdit(1)->property("VariableName").toString(), QStringLiteral("New Variable"));
    EXPECT_EQ(valueEdit(1)->property("VariableValue").toString(), QStringLiteral("1 meter"));
    EXPECT_EQ(builder.variables(),
        (Variables {{QStringLiteral("New Variable"), QStringLiteral("1 meter")},
            {QStringLiteral("a"), QStringLiteral("1")}}));
    // The store has already grown by one entry, yet no signal tells of it; the first one comes
    // with the rename below.
    EXPECT_EQ(changed.count(), 0);

    // The new row is edited like any other.
    CoreTest::typeAndLeave(nameEdit(1), QStringLiteral("depth"));
    EXPECT_EQ(builder.variables(),
        (Variables {{QStringLiteral("a"), QStringLiteral("1")},
            {QStringLiteral("depth"), QStringLiteral("1 meter")}}));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(BuilderVariablesEditTest, PlusOverAnExistingNewVariableResetsItAndShowsASecondRow)
{
    builder.addVariable(QStringLiteral("New Variable"), QStringLiteral("5 meter"));
    edit.adjustUI(&builder);

    edit.addButton()->click();
    // The store can hold one value per name, so adding the same name again turns "5 meter" into "1
    // meter". The first row is not refreshed, which leaves two rows for one entry.
    const QList<QPair<QString, QString>> expected
        = {{QStringLiteral("New Variable"), QStringLiteral("5 meter")},
            {QStringLiteral("New Variable"), QStringLiteral("1 meter")}};
    EXPECT_EQ(shownRows(), expected);
    EXPECT_EQ(builder.variables(),
        (Variables {{QStringLiteral("New Variable"), QStringLiteral("1 meter")}}));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(BuilderVariablesEditTest, RenamingOntoAnotherNameReplacesThatVariable)
{
    builder.addVariable(QStringLiteral("a"), QStringLiteral("1"));
    builder.addVariable(QStringLiteral("b"), QStringLiteral("2"));
    edit.adjustUI(&builder);

    CoreTest::typeAndLeave(nameEdit(0), QStringLiteral("b"));
    // Key a is removed and b takes the value of the renamed row, "1", so two entries become one
    // and the former "2" is gone from the store.
    EXPECT_EQ(builder.variables(), (Variables {{QStringLiteral("b"), QStringLiteral("1")}}));
    // The other row keeps showing its old value.
    EXPECT_EQ(valueEdit(1)->text(), QStringLiteral("2"));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(BuilderVariablesEditTest, WithoutABuilderPlusDoesNothing)
{
    // adjustUI() has not been called, so the editor has no builder to write to and must not add a
    // row that nothing stands behind.
    edit.addButton()->click();
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(changed.count(), 0);

    // A row added by a caller without a builder writes nowhere.
    edit.addVariable(QStringLiteral("a"), QStringLiteral("1"), true);
    ASSERT_EQ(rowCount(), 1);
    // The row is shown but disabled. The typing below still reaches the slot, because a disabled
    // edit accepts setText() and can emit its signals, so the slot itself has to cope with the
    // missing builder.
    EXPECT_FALSE(nameEdit(0)->isEnabled());
    EXPECT_FALSE(valueEdit(0)->isEnabled());
    CoreTest::typeAndLeave(nameEdit(0), QStringLiteral("b"));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(BuilderVariablesEditTest, RowsOfTheEarlierBuilderWriteNothingIntoTheNextOne)
{
    OVBuilder other(&core, nullptr, QStringLiteral("meter"));
    builder.addVariable(QStringLiteral("a"), QStringLiteral("1"));
    // Both builders hold a variable named a on purpose: a late write that went by name alone would
    // find it in the new builder and turn "7" into "9".
    other.addVariable(QStringLiteral("a"), QStringLiteral("7"));
    edit.adjustUI(&builder);
    // The row widgets of a replaced list go only later, after their last focus-out.
    QPointer<QLineEdit> oldName = nameEdit(0);
    QPointer<QLineEdit> oldValue = valueEdit(0);

    edit.adjustUI(&other);
    EXPECT_EQ(shownRows(), (QList<QPair<QString, QString>> {{"a", "7"}}));
    // The old edits must still exist here, or the two edits below would prove nothing. QPointer
    // turns null once its object is deleted.
    ASSERT_TRUE(oldName && oldValue);
    CoreTest::typeAndLeave(oldValue, QStringLiteral("9"));
    CoreTest::typeAndLeave(oldName, QStringLiteral("b"));

    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(other.variables(), (Variables {{QStringLiteral("a"), QStringLiteral("7")}}));
    EXPECT_EQ(builder.variables(), (Variables {{QStringLiteral("a"), QStringLiteral("1")}}));
}

} // namespace
