// The group box option: nothing without a wrapped option, and with one a titled box around
// the wrapped option's panel and exactly its state.

#include "options/groupboxoption.h"
#include "options/valueoptions.h"

#include <QByteArray>
#include <QCheckBox>
#include <QDataStream>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The helper returns the raw bytes an option writes, so two options can be compared by their state
// alone. A default QDataStream is big-endian, which fixes the byte order of the hex strings below.
QByteArray stateOf(const Option &option)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    option.serialize(&stream);
    return bytes;
}

TEST(GroupBoxOption, WithoutAWrappedOptionItMakesNoWidgetAndWritesNothing)
{
    GroupBoxOption group(nullptr, QStringLiteral("Grid"));
    EXPECT_TRUE(group.name().isEmpty());
    EXPECT_EQ(group.makeWidget(), nullptr);
    EXPECT_TRUE(group.makedWidgets().isEmpty());
    EXPECT_TRUE(stateOf(group).isEmpty());
    // These five bytes have the shape of a real state, a flag and a number, so a read position
    // still at 0 shows that the group took nothing from a stream that had something to give.
    QDataStream in(QByteArray::fromHex("01000000ff"));
    group.deserialize(&in);
    EXPECT_EQ(in.device()->pos(), 0);
}

TEST(GroupBoxOption, WrapsTheOptionsPanelUnderItsTitleAndWritesExactlyItsState)
{
    Option grid(QStringLiteral("Grid"));
    BoolOption show(true, QStringLiteral("Show Grid"));
    IntOption spacing(16, QStringLiteral("Spacing"));
    grid.addSuboption(&show);
    grid.addSuboption(&spacing);
    GroupBoxOption group(&grid, QStringLiteral("Grid"));

    std::unique_ptr<QWidget> widget(group.makeWidget());
    auto *box = qobject_cast<QGroupBox *>(widget.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), QStringLiteral("Grid"));
    EXPECT_EQ(group.currentWidget(), box);
    ASSERT_NE(grid.currentWidget(), nullptr);
    EXPECT_EQ(grid.currentWidget()->parentWidget(), box);
    EXPECT_NE(box->findChild<QCheckBox *>(), nullptr);
    EXPECT_EQ(box->findChild<QSpinBox *>()->value(), 16);

    // A parent panel gives the unnamed group a whole row without a label.
    Option panel(QStringLiteral("Positioning"));
    panel.addSuboption(&group);
    std::unique_ptr<QWidget> parentPanel(panel.makeWidget());
    auto *form = qobject_cast<QFormLayout *>(parentPanel->layout());
    ASSERT_NE(form, nullptr);
    // The row count is asserted first because the item at row 0 is dereferenced right after.
    ASSERT_EQ(form->rowCount(), 1);
    EXPECT_NE(
        qobject_cast<QGroupBox *>(form->itemAt(0, QFormLayout::SpanningRole)->widget()), nullptr);

    // The group adds no bytes of its own, so a state written by the bare option can be read
    // through the group and the other way round.
    EXPECT_EQ(stateOf(group), stateOf(grid));
    // The check box's byte, then the spacing's four.
    EXPECT_EQ(stateOf(group), QByteArray::fromHex("0100000010"));
    // Byte 00 is false and 00000020 is 32. Both differ from the starting values true and 16, so a
    // read that did nothing would fail.
    QDataStream in(QByteArray::fromHex("0000000020"));
    group.deserialize(&in);
    EXPECT_FALSE(show.value());
    EXPECT_EQ(spacing.value(), 32);
}

} // namespace
