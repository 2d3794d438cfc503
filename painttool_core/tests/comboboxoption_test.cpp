// The combo-box options: the shared row model, rows that do not exist, the stored row and the
// boxes that follow it, the model exchange, the stream state, and the discrete-value box with
// its "Custom" row.

#include "options/comboboxoption.h"

#include <QByteArray>
#include <QComboBox>
#include <QDataStream>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Hands the option's new widget back as a QComboBox, so a test can read rows and send keys to it.
// Calling it twice on one option gives two boxes that follow the same stored row.
QComboBox *makeBox(ComboBoxOption &option)
{
    return qobject_cast<QComboBox *>(option.makeWidget());
}

// Moves a box to row as a user does, one arrow key per row (each move is a pick).
void pickWithKeys(QComboBox *box, int row)
{
    // The box's own index is read again after each key, so row must be one the box has: past the
    // last row Down no longer moves it, and the loop would not end. A box already on the row gets
    // no key at all.
    while (box->currentIndex() < row)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > row)
        QTest::keyClick(box, Qt::Key_Up);
}

// Returns exactly what the option writes to a stream, so that tests can compare the stored form
// byte for byte.
QByteArray stateOf(const Option &option)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    option.serialize(&stream);
    return bytes;
}

// The inverse of stateOf(): the option reads itself from the given bytes, which lets a test feed
// in rows that the option does not have.
void load(Option &option, const QByteArray &bytes)
{
    QDataStream stream(bytes);
    option.deserialize(&stream);
}

// The data is always the row plus one, so a test can tell a row number from item data: "Ellipse"
// is row 1 with data 2. Row 0 stays current, because no call asks for the new row to be selected.
ComboBoxOption *threeShapes(ComboBoxOption &option)
{
    option.addValue(QStringLiteral("Rectangle"), 1);
    option.addValue(QStringLiteral("Ellipse"), 2);
    option.addValue(QStringLiteral("Polygon"), 3);
    return &option;
}

TEST(ComboBoxOptionModel, ReadsTextAndDataByRoleAndNothingOutsideItsRows)
{
    ComboBoxOptionModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The two texts differ only in case and the two data values in type, so the checks below can
    // show that lookup is case-sensitive and that data comes back for its own row.
    model.addPair(qMakePair(QStringLiteral("Pixels"), QVariant(0)));
    model.addPair(qMakePair(QStringLiteral("pixels"), QVariant(QStringLiteral("px"))));
    // Only a change of the new row is announced.
    EXPECT_EQ(inserted.count(), 0);
    ASSERT_EQ(changed.count(), 2);
    // Arguments 0 and 1 of dataChanged are the first and last index of the changed range. Both
    // being row 1 means that the second add announced its own row alone.
    EXPECT_EQ(changed.at(1).at(0).toModelIndex().row(), 1);
    EXPECT_EQ(changed.at(1).at(1).toModelIndex().row(), 1);

    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole).toString(), QStringLiteral("pixels"));
    EXPECT_EQ(model.data(model.index(1), Qt::UserRole).toString(), QStringLiteral("px"));
    EXPECT_FALSE(model.data(model.index(1), Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.data(model.index(2), Qt::DisplayRole).isValid());
    EXPECT_EQ(model.findText(QStringLiteral("pixels")), 1);
    EXPECT_EQ(model.findText(QStringLiteral("PIXELS")), -1);

    // With two rows, the valid ones are 0 and 1, so these lie before the first row, just past the
    // last one and far beyond it. Reading gives the error item and writing is ignored; the row
    // count checked at the end shows that no write added a row.
    for (int row : {-1, 2, 50}) {
        EXPECT_TRUE(ComboBoxOptionModel::isErrorItem(model.pairAt(row))) << row;
        model.setStringAt(row, QStringLiteral("x"));
        model.setDataAt(row, QStringLiteral("x"));
    }
    EXPECT_FALSE(ComboBoxOptionModel::isErrorItem(model.pairAt(0)));
    model.setStringAt(0, QStringLiteral("Points"));
    EXPECT_EQ(model.pairAt(0).first, QStringLiteral("Points"));
    EXPECT_EQ(model.rowCount(), 2);
}

TEST(ComboBoxOption, AnOptionWithoutRowsReadsEmpty)
{
    // An option without rows still reports row 0 as current, so a current index does not prove
    // that the row exists. Text and data reads of a missing row give an empty string and an
    // invalid QVariant.
    ComboBoxOption option(QStringLiteral("Mode"));
    EXPECT_EQ(option.count(), 0);
    EXPECT_EQ(option.currentIndex(), 0);
    EXPECT_TRUE(option.currentValue().isEmpty());
    EXPECT_FALSE(option.currentItemData().isValid());
    EXPECT_TRUE(option.itemText(3).isEmpty());
    EXPECT_FALSE(option.itemData(-1).isValid());
}

TEST(ComboBoxOption, AddValueMakesTheNewRowCurrentForLaterBoxesOnly)
{
    ComboBoxOption option(QStringLiteral("Shape"));
    // The return value is the number of rows after the add, not the index of the new row: the
    // first call returns 1 for row 0.
    EXPECT_EQ(option.addValue(QStringLiteral("Rectangle"), 1), 1);
    EXPECT_EQ(option.addValue(QStringLiteral("Ellipse"), 2), 2);
    QComboBox *first = makeBox(option);
    EXPECT_EQ(first->currentIndex(), 0);

    // The third argument makes the new row current in the option. The box that already exists
    // receives the row, so its count becomes 3, but its selection stays on row 0, and box and
    // option differ from here on.
    EXPECT_EQ(option.addValue(QStringLiteral("Polygon"), 3, true), 3);
    EXPECT_EQ(option.currentIndex(), 2);
    EXPECT_EQ(option.currentValue(), QStringLiteral("Polygon"));
    EXPECT_EQ(option.currentItemData().toInt(), 3);
    EXPECT_EQ(first->currentIndex(), 0);
    EXPECT_EQ(first->count(), 3);

    // A box takes the option's current row at the moment it is made, so this one opens on
    // "Polygon". currentWidget() names the box made last.
    QComboBox *later = makeBox(option);
    EXPECT_EQ(later->currentIndex(), 2);
    EXPECT_EQ(later->currentText(), QStringLiteral("Polygon"));
    EXPECT_EQ(option.currentWidget(), later);
}

TEST(ComboBoxOption, APickInOneBoxMovesTheOtherAndTheModel)
{
    Model<int> model(0);
    ComboBoxOption option(QStringLiteral("Shape"));
    threeShapes(option);
    model.addItem(&option);
    QComboBox *first = makeBox(option);
    QComboBox *second = makeBox(option);
    // Both signals are overloaded for the row and for the text, so qOverload has to pick one, and
    // each overload needs its own spy.
    QSignalSpy byUser(&option, qOverload<int>(&ComboBoxOption::valueChangedByUser));
    QSignalSpy byUserText(&option, qOverload<QString>(&ComboBoxOption::valueChangedByUser));
    QSignalSpy changed(&option, qOverload<int>(&ComboBoxOption::valueChanged));
    QSignalSpy changedText(&option, qOverload<QString>(&ComboBoxOption::valueChanged));

    // One Down key takes the first box from row 0 to row 1, and the option then moves the second
    // box. Only the key press counts as the user's action, so valueChangedByUser comes once while
    // valueChanged comes for both boxes.
    pickWithKeys(first, 1);
    EXPECT_EQ(second->currentIndex(), 1);
    EXPECT_EQ(option.currentIndex(), 1);
    // The model receives the row and not the item data, which would be 2 for "Ellipse".
    EXPECT_EQ(model.value(), 1);
    ASSERT_EQ(byUser.count(), 1);
    EXPECT_EQ(byUser.at(0).at(0).toInt(), 1);
    ASSERT_EQ(byUserText.count(), 1);
    EXPECT_EQ(byUserText.at(0).at(0).toString(), QStringLiteral("Ellipse"));
    // Once per box that changed row.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(changed.at(1).at(0).toInt(), 1);
    ASSERT_EQ(changedText.count(), 2);
    EXPECT_EQ(changedText.at(1).at(0).toString(), QStringLiteral("Ellipse"));
}

TEST(ComboBoxOption, AModelPushOfAnotherRowMovesEveryBoxAndCountsAsTheUsers)
{
    Model<int> model(0);
    ComboBoxOption option(QStringLiteral("Shape"));
    threeShapes(option);
    model.addItem(&option);
    QComboBox *first = makeBox(option);
    QComboBox *second = makeBox(option);
    QSignalSpy byUser(&option, qOverload<int>(&ComboBoxOption::valueChangedByUser));
    QSignalSpy byUserText(&option, qOverload<QString>(&ComboBoxOption::valueChangedByUser));

    // Option and model already stand at row 0, so this push changes nothing and must not be
    // reported as a user's change.
    model.setValue(0, nullptr);
    EXPECT_EQ(byUser.count(), 0);

    // A push of a different row does raise the int overload of valueChangedByUser, once for the
    // option however many boxes it has. The text overload stays silent, unlike after a pick in a
    // box.
    model.setValue(2, nullptr);
    EXPECT_EQ(option.currentIndex(), 2);
    EXPECT_EQ(first->currentIndex(), 2);
    EXPECT_EQ(second->currentIndex(), 2);
    ASSERT_EQ(byUser.count(), 1);
    EXPECT_EQ(byUser.at(0).at(0).toInt(), 2);
    EXPECT_EQ(byUserText.count(), 0);
    EXPECT_EQ(model.value(), 2);
}

TEST(ComboBoxOption, TheStateIsTheRowAsQint32AndLoadingWithoutABoxTellsNobody)
{
    Model<int> model(0);
    ComboBoxOption option(QStringLiteral("Shape"));
    threeShapes(option);
    model.addItem(&option);
    option.setCurrentIndex(2);
    // QDataStream writes big-endian by default, so row 2 as a qint32 becomes the four bytes 00 00
    // 00 02.
    EXPECT_EQ(stateOf(option), QByteArray::fromHex("00000002"));

    QSignalSpy changed(&option, qOverload<int>(&ComboBoxOption::valueChanged));
    QSignalSpy byUser(&option, qOverload<int>(&ComboBoxOption::valueChangedByUser));
    // Without a box, loading only replaces the stored row. The model keeps 0 although the option
    // now reads row 1, so the two can differ until a box exists.
    load(option, QByteArray::fromHex("00000001"));
    EXPECT_EQ(option.currentIndex(), 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(byUser.count(), 0);
    EXPECT_EQ(model.value(), 0);

    // Any row is stored; it reads as no row.
    load(option, QByteArray::fromHex("00000009"));
    EXPECT_EQ(option.currentIndex(), 9);
    EXPECT_TRUE(option.currentValue().isEmpty());
    EXPECT_FALSE(option.currentItemData().isValid());
    EXPECT_EQ(stateOf(option), QByteArray::fromHex("00000009"));

    // With a box the loaded row is shown, announced and written to the model.
    QComboBox *box = makeBox(option);
    // The stored row is still 9 here, and a box with three rows can only answer that with no
    // selection.
    EXPECT_EQ(box->currentIndex(), -1);
    load(option, QByteArray::fromHex("00000002"));
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.value(), 2);

    // A row the box cannot show: the box shows none, and the option follows its box.
    load(option, QByteArray::fromHex("00000007"));
    // The same kind of load kept row 9 while there was no box. Now the box falls back to -1 and
    // that change travels back to the option, so the loaded 7 is lost.
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(option.currentIndex(), -1);
    EXPECT_TRUE(option.currentValue().isEmpty());
}

TEST(ComboBoxOption, SetCurrentValueFindsTheTextAndSetItemTextStoresItAsData)
{
    ComboBoxOption option(QStringLiteral("Units"));
    option.addValue(QStringLiteral("Pixels"), 0);
    option.addValue(QStringLiteral("Inches"), 1);
    QComboBox *box = makeBox(option);
    option.setCurrentValue(QStringLiteral("Inches"));
    EXPECT_EQ(option.currentIndex(), 1);
    EXPECT_EQ(box->currentIndex(), 1);
    // The lookup is case-sensitive, and a text without a match leaves the current row alone
    // instead of clearing it.
    option.setCurrentValue(QStringLiteral("inches"));
    EXPECT_EQ(option.currentIndex(), 1);

    // Despite the name, the text of row 0 stays "Pixels" in both option and box. Only its data
    // changes, from the int 0 to the string "Inches", which is why the type is checked too.
    option.setItemText(0, QStringLiteral("Inches"));
    EXPECT_EQ(option.itemText(0), QStringLiteral("Pixels"));
    EXPECT_EQ(box->itemText(0), QStringLiteral("Pixels"));
    EXPECT_EQ(option.itemData(0).type(), QVariant::String);
    EXPECT_EQ(option.itemData(0).toString(), QStringLiteral("Inches"));
}

TEST(ComboBoxOption, EnablingReachesEveryBoxAndDuplicateCopiesRowsRowAndState)
{
    ComboBoxOption option(QStringLiteral("Shape"));
    threeShapes(option);
    QComboBox *first = makeBox(option);
    QComboBox *second = makeBox(option);
    // An option starts out disabled, even when boxes already exist for it.
    EXPECT_FALSE(option.isEnabled());
    option.setDisabled(true);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(second->isEnabled());
    option.setEnabled(true);
    EXPECT_TRUE(option.isEnabled());
    EXPECT_TRUE(first->isEnabled() && second->isEnabled());
    // The option must forget a box that is destroyed. The next setEnabled() walks the boxes again
    // and would otherwise touch a deleted widget.
    delete first;
    option.setEnabled(false);
    EXPECT_FALSE(second->isEnabled());

    option.setCurrentIndex(1);
    option.setItemText(2, QStringLiteral("n-gon"));
    // The copy has no parent, so the caller owns it and the unique_ptr has to delete it. Row 2 was
    // given new data first, so the copy must carry over text and data separately.
    std::unique_ptr<ComboBoxOption> copy(option.duplicate());
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->name(), QStringLiteral("Shape"));
    EXPECT_EQ(copy->count(), 3);
    EXPECT_EQ(copy->currentIndex(), 1);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_EQ(copy->itemText(2), QStringLiteral("Polygon"));
    EXPECT_EQ(copy->itemData(2).toString(), QStringLiteral("n-gon"));
}

// A zoom option linked to a model, both starting at 100. After SetUp() the rows are 0 "Custom", 1
// "25", 2 "50", 3 "100" and 4 "200", so row 3 is current.
class DiscretZoomBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        option.setDiscretValues({25, 50, 100, 200}, 100);
        model.addItem(&option);
    }

    // Members are destroyed in reverse order of declaration, so the option goes before the model
    // it was added to.
    Model<int> model {100};
    DiscretValueComboBoxOption option {QStringLiteral("Zoom")};
};

TEST(DiscretValueComboBoxOption, StartsWithTheCustomRowAloneAndCurrent)
{
    // A list given to the constructor counts as initialised discrete values but adds no rows: only
    // "Custom" is there. In the tests, rows for numbers appear through setDiscretValues().
    DiscretValueComboBoxOption option(QStringLiteral("Zoom"), nullptr, {50, 100});
    EXPECT_EQ(option.count(), 1);
    EXPECT_EQ(option.currentIndex(), 0);
    EXPECT_EQ(option.currentValue(), QStringLiteral("Custom"));
    EXPECT_FALSE(option.currentItemData().isValid());
    EXPECT_TRUE(option.isDiscretValuesInit());
    EXPECT_FALSE(DiscretValueComboBoxOption(QStringLiteral("Zoom")).isDiscretValuesInit());
}

TEST_F(DiscretZoomBox, AModelValueSelectsItsRowOrCustom)
{
    QComboBox *box = makeBox(option);
    EXPECT_EQ(option.currentValue(), QStringLiteral("100"));
    struct Case
    {
        int zoom;
        const char *shown;
    };
    // The order makes the box switch between "Custom" and real steps: 150 is no step, 200 and 25
    // are, and 0 is none again.
    const Case cases[] = {{150, "Custom"}, {200, "200"}, {25, "25"}, {0, "Custom"}};
    for (const Case &c : cases) {
        model.setValue(c.zoom, nullptr);
        EXPECT_EQ(option.currentValue(), QString::fromLatin1(c.shown)) << c.zoom;
        EXPECT_EQ(box->currentText(), QString::fromLatin1(c.shown)) << c.zoom;
        // The model keeps a zoom that is no step of the box.
        EXPECT_EQ(model.value(), c.zoom);
    }
}

TEST_F(DiscretZoomBox, APickPublishesTheNumberAndBecomesTheStoredRow)
{
    QComboBox *box = makeBox(option);
    QSignalSpy number(&option, qOverload<int>(&ComboBoxOption::valueChanged));
    QSignalSpy text(&option, qOverload<QString>(&ComboBoxOption::valueChanged));

    // Rows: Custom, 25, 50, 100, 200.
    pickWithKeys(box, 2);
    EXPECT_EQ(model.value(), 50);
    ASSERT_EQ(number.count(), 1);
    EXPECT_EQ(number.at(0).at(0).toInt(), 50);
    ASSERT_EQ(text.count(), 1);
    EXPECT_EQ(text.at(0).at(0).toString(), QStringLiteral("50"));
    EXPECT_EQ(option.currentIndex(), 2);
    EXPECT_EQ(stateOf(option), QByteArray::fromHex("00000002"));
    QComboBox *later = makeBox(option);
    EXPECT_EQ(later->currentText(), QStringLiteral("50"));

    // "Custom" (the first row, picked with Home) publishes nothing and leaves the model and
    // the stored row.
    QTest::keyClick(box, Qt::Key_Home);
    EXPECT_EQ(box->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(model.value(), 50);
    EXPECT_EQ(number.count(), 1);
    EXPECT_EQ(option.currentValue(), QStringLiteral("50"));
}

TEST_F(DiscretZoomBox, ABoxShowingNoRowPublishesZero)
{
    QComboBox *box = makeBox(option);
    QSignalSpy number(&option, qOverload<int>(&ComboBoxOption::valueChanged));
    // Having no row differs from "Custom": it is published as the number 0 and overwrites the
    // model's 100.
    option.setCurrentIndex(-1);
    EXPECT_EQ(box->currentIndex(), -1);
    ASSERT_EQ(number.count(), 1);
    EXPECT_EQ(number.at(0).at(0).toInt(), 0);
    EXPECT_EQ(model.value(), 0);
}

TEST(DiscretValueComboBoxOption, EverySetDiscretValuesCallAppendsItsRows)
{
    DiscretValueComboBoxOption option(QStringLiteral("Zoom"));
    // The second argument is the value to select, here row 2.
    option.setDiscretValues({50, 100}, 100);
    EXPECT_EQ(option.currentValue(), QStringLiteral("100"));
    // 300 is not among the new values: the row stays.
    option.setDiscretValues({200, 400}, 300);
    // The list of values is replaced while the rows add up: "Custom", two from the first call and
    // two from the second make five.
    EXPECT_EQ(option.discretValues(), QList<int>({200, 400}));
    ASSERT_EQ(option.count(), 5);
    const QStringList rows {"Custom", "50", "100", "200", "400"};
    for (int row = 0; row < rows.size(); ++row)
        EXPECT_EQ(option.itemText(row), rows.at(row));
    EXPECT_EQ(option.currentValue(), QStringLiteral("100"));
    // The rows of the first call are no longer discrete values: the model's 100 is "Custom".
    option.updateItem(100);
    EXPECT_EQ(option.currentValue(), QStringLiteral("Custom"));
}

} // namespace
