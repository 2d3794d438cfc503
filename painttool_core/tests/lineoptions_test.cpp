// The line style and join options: the rows and names initialize makes, the pen shared through
// one model by two options, the announcements of real changes only, and the join a tool reads.

#include "options/lineoptions.h"

#include <QByteArray>
#include <QComboBox>
#include <QDataStream>
#include <QFormLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList itemsOf(const ComboBoxOption *option)
{
    QStringList texts;
    for (int row = 0; row < option->count(); ++row)
        texts.append(option->itemText(row));
    return texts;
}

QStringList labelsOf(QWidget *panel)
{
    QStringList labels;
    auto *form = qobject_cast<QFormLayout *>(panel->layout());
    for (int row = 0; form && row < form->rowCount(); ++row) {
        QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole);
        auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
        labels.append(label ? label->text() : QString());
    }
    return labels;
}

// The field widget of a form row.
QWidget *fieldOf(QWidget *panel, int row)
{
    auto *form = qobject_cast<QFormLayout *>(panel->layout());
    return form->itemAt(row, QFormLayout::FieldRole)->widget();
}

TEST(LineStyleOption, InitializeWithEveryPartMakesWidthStyleAndCapRows)
{
    LineStyleOption option(QStringLiteral("Line"));
    EXPECT_EQ(option.suboptions(), QList<Option *>({&option}));
    EXPECT_EQ(option.styleOption()->count(), 0);

    option.initialize(7);
    EXPECT_EQ(option.suboptions(),
        QList<Option *>({option.widthOption(), option.styleOption(), option.capStyleOption()}));
    EXPECT_EQ(itemsOf(option.styleOption()), QStringList({"Solid", "Dash", "Dot"}));
    EXPECT_EQ(itemsOf(option.capStyleOption()), QStringList({"Square", "Round"}));
    EXPECT_EQ(option.widthOption()->minimum(), 1);
    EXPECT_EQ(option.widthOption()->maximum(), 100);
    EXPECT_EQ(option.widthOption()->value(), 1);
    // The default pen: solid, square cap.
    EXPECT_EQ(option.styleOption()->currentValue(), QStringLiteral("Solid"));
    EXPECT_EQ(option.capStyleOption()->currentValue(), QStringLiteral("Square"));

    std::unique_ptr<QWidget> panel(option.makeWidget());
    EXPECT_EQ(labelsOf(panel.get()), QStringList({"Width", "Style", "Cap Style"}));
    auto *styleBox = qobject_cast<QComboBox *>(fieldOf(panel.get(), 1));
    ASSERT_NE(styleBox, nullptr);
    EXPECT_EQ(styleBox->count(), 3);
    EXPECT_EQ(styleBox->itemText(2), QStringLiteral("Dot"));
}

TEST(LineStyleOption, WithTheWidthAloneStyleAndCapStillFollowTheModel)
{
    QPen pen(Qt::red, 6, Qt::DashLine, Qt::RoundCap);
    Model<QPen> model(pen);
    LineStyleOption option(Option::HorizontalLayout, QStringLiteral("Line"));
    option.initialize(1);
    EXPECT_EQ(option.suboptions(), QList<Option *>({option.widthOption()}));
    QSignalSpy changed(&option, &LineStyleOption::changed);
    model.addItem(&option);
    EXPECT_EQ(option.width(), 6);
    EXPECT_EQ(option.style(), Qt::DashLine);
    EXPECT_EQ(option.pen().capStyle(), Qt::RoundCap);
    EXPECT_EQ(option.widthOption()->value(), 6);

    std::unique_ptr<QWidget> panel(option.makeWidget());
    EXPECT_EQ(panel->findChildren<QComboBox *>().size(), 0);
    pen.setStyle(Qt::DotLine);
    pen.setWidth(9);
    model.setValue(pen, nullptr);
    EXPECT_EQ(option.style(), Qt::DotLine);
    EXPECT_EQ(option.width(), 9);
    EXPECT_EQ(option.styleOption()->currentValue(), QStringLiteral("Dot"));
    EXPECT_EQ(panel->findChild<QSpinBox *>()->value(), 9);
    // A push is no change of the user's.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(model.value().width(), 9);
}

TEST(LineStyleOption, DotChosenInOneOfTwoOptionsOnOnePenReachesTheOtherSilently)
{
    Model<QPen> model {QPen()};
    LineStyleOption first(QStringLiteral("Line"));
    LineStyleOption second(QStringLiteral("Line"));
    first.initialize(7);
    second.initialize(7);
    model.addItem(&first);
    model.addItem(&second);
    std::unique_ptr<QWidget> firstPanel(first.makeWidget());
    std::unique_ptr<QWidget> secondPanel(second.makeWidget());
    auto *firstStyle = qobject_cast<QComboBox *>(fieldOf(firstPanel.get(), 1));
    auto *secondStyle = qobject_cast<QComboBox *>(fieldOf(secondPanel.get(), 1));
    ASSERT_NE(firstStyle, nullptr);
    ASSERT_NE(secondStyle, nullptr);
    QSignalSpy firstChanged(&first, &LineStyleOption::changed);
    QSignalSpy secondChanged(&second, &LineStyleOption::changed);

    // The user goes from "Solid" to "Dot" in one pick (End is the last row).
    QTest::keyClick(firstStyle, Qt::Key_End);
    ASSERT_EQ(firstChanged.count(), 1);
    EXPECT_EQ(firstChanged.at(0).at(0).value<QPen>().style(), Qt::DotLine);
    EXPECT_EQ(model.value().style(), Qt::DotLine);
    EXPECT_EQ(secondStyle->currentText(), QStringLiteral("Dot"));
    EXPECT_EQ(second.style(), Qt::DotLine);
    EXPECT_EQ(secondChanged.count(), 0);

    // The cap goes the same way.
    auto *firstCap = qobject_cast<QComboBox *>(fieldOf(firstPanel.get(), 2));
    QTest::keyClick(firstCap, Qt::Key_Down);
    EXPECT_EQ(firstChanged.count(), 2);
    EXPECT_EQ(model.value().capStyle(), Qt::RoundCap);
    EXPECT_EQ(second.pen().capStyle(), Qt::RoundCap);
    EXPECT_EQ(secondChanged.count(), 0);
}

TEST(LineStyleOption, OnlyARealChangeIsAnnouncedAndANamelessStyleKeepsTheBox)
{
    Model<QPen> model {QPen()};
    LineStyleOption option(QStringLiteral("Line"));
    option.initialize(7);
    model.addItem(&option);
    QSignalSpy changed(&option, &LineStyleOption::changed);

    option.onWidthChanged(option.width());
    option.onStyleChanged(QStringLiteral("Solid"));
    option.onCapStyleChanged(QStringLiteral("Square"));
    // Names of no row keep the pen's style and cap.
    option.onStyleChanged(QStringLiteral("Dash Dot"));
    option.onCapStyleChanged(QStringLiteral("Flat"));
    EXPECT_EQ(changed.count(), 0);

    option.onWidthChanged(4);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(model.value().width(), 4);

    // A pen style and cap without names select nothing: the boxes stay where they were.
    option.onStyleChanged(QStringLiteral("Dash"));
    EXPECT_EQ(option.styleOption()->currentValue(), QStringLiteral("Dash"));
    model.setValue(QPen(Qt::black, 2, Qt::DashDotLine, Qt::FlatCap), nullptr);
    EXPECT_EQ(option.style(), Qt::DashDotLine);
    EXPECT_EQ(option.styleOption()->currentValue(), QStringLiteral("Dash"));
    EXPECT_EQ(option.capStyleOption()->currentValue(), QStringLiteral("Square"));
}

TEST(LineStyleOption, TheStateIsTheSubOptionsInTheOrderAdded)
{
    LineStyleOption option(QStringLiteral("Line"));
    option.initialize(7);
    option.widthOption()->setValue(-5);
    option.styleOption()->setCurrentIndex(2);
    option.capStyleOption()->setCurrentIndex(1);
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    option.serialize(&stream);
    // Width -5, style row 2, cap row 1, four bytes each.
    EXPECT_EQ(bytes, QByteArray::fromHex("fffffffb0000000200000001"));
}

TEST(LineJoinOption, StartsRoundAndFollowsThePickedAndTheLoadedRow)
{
    LineJoinOption option(QStringLiteral("Join"));
    ComboBoxOption *join = option.joinOption();
    EXPECT_EQ(option.suboptions(), QList<Option *>({join}));
    EXPECT_EQ(join->name(), QStringLiteral("Join"));
    EXPECT_EQ(itemsOf(join), QStringList({"Miter", "Bevel", "Round"}));
    EXPECT_EQ(join->currentValue(), QStringLiteral("Round"));
    EXPECT_EQ(option.joinStyle(), Qt::RoundJoin);

    // Loaded while no box exists.
    QDataStream in(QByteArray::fromHex("00000000"));
    option.deserialize(&in);
    EXPECT_EQ(option.joinStyle(), Qt::MiterJoin);

    std::unique_ptr<QWidget> panel(option.makeWidget());
    auto *box = panel->findChild<QComboBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), QStringLiteral("Miter"));
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(option.joinStyle(), Qt::BevelJoin);
    option.onStyleChanged(QStringLiteral("Unknown"));
    EXPECT_EQ(option.joinStyle(), Qt::BevelJoin);
    EXPECT_EQ(box->currentText(), QStringLiteral("Bevel"));

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    option.serialize(&out);
    EXPECT_EQ(bytes, QByteArray::fromHex("00000001"));
}

} // namespace
