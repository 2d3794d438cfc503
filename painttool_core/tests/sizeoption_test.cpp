// The size option: configuration changes and their announcement, proportional sync through the
// widgets' spin boxes, the stream state, the labels, and the two spin boxes of the panels (the
// zoom ladder and the muted spin box).

#include "options/sizeoption.h"

#include <QByteArray>
#include <QCheckBox>
#include <QDataStream>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(SizeOption, AnEqualConfigurationEmitsNothingAndAPolicyChangeEmitsOnce)
{
    SizeOption option(QStringLiteral("Size"));
    const SizeOptionConfig config(QSize(1, 1), QSize(500, 500), QSize(40, 30), SyncNone);
    option.setConfig(config);
    // Two widgets of one option, both made before the policy changes, show that existing widgets
    // are brought up to date and not just newly made ones.
    std::unique_ptr<QWidget> first(option.makeWidget());
    std::unique_ptr<QWidget> second(option.makeWidget());
    // The spy starts after the first configuration, so that change is not counted and the equal
    // one below must leave the count at 0.
    QSignalSpy changed(&option, &SizeOption::changed);

    option.setConfig(config);
    EXPECT_EQ(changed.count(), 0);

    SizeOptionConfig proportional = config;
    proportional.policy = SyncProportional;
    option.setConfig(proportional);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).value<SizeOptionConfig>() == proportional);
    for (QWidget *widget : {first.get(), second.get()}) {
        auto *sizeWidget = static_cast<SizeOptionWidget *>(widget);
        EXPECT_TRUE(sizeWidget->syncCheckBox()->isChecked());
        // Plain proportional sync keeps the box checked but hidden, so the user cannot switch it
        // off. isHidden() is asked because the widgets are not shown, which would make isVisible()
        // false in any case.
        EXPECT_TRUE(sizeWidget->syncCheckBox()->isHidden());
        EXPECT_EQ(sizeWidget->widthSpinBox()->value(), 40);
        EXPECT_EQ(sizeWidget->heightSpinBox()->value(), 30);
    }
    // The policy alone changes and is announced again; the box loses its check mark.
    option.setSync(SyncOff);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(static_cast<SizeOptionWidget *>(first.get())->syncCheckBox()->isChecked());
}

TEST(SizeOption, EditingOneSideMovesTheOtherByTheSameShareOfItsLimitRange)
{
    // The rule behind the expected values: the other side moves by the edit times its own limit
    // range divided by the edited side's range. In "half range" the width goes up by 100 of 1000,
    // so the height goes up by 100 * 500 / 1000 = 50, from 100 to 150. Editing the height by 50
    // gives 50 * 1000 / 500 = 100 in width, from 200 to 300.
    struct Case
    {
        const char *name;
        QSize minimum;
        QSize maximum;
        QSize value;
        SizeOptionSyncPolicy policy;
        bool editWidth;
        int edited;
        QSize expected;
    };
    const Case cases[] = {
        // Equal ranges: the other side moves by the same amount.
        {"square", {1, 1}, {10000, 10000}, {100, 100}, SyncProportional, true, 150, {150, 150}},
        {"not a ratio", {1, 1}, {10000, 10000}, {100, 50}, SyncProportional, true, 150, {150, 100}},
        // Ranges 1000 and 500: +100 in width is +50 in height, and the mirror.
        {"half range", {1, 1}, {1001, 501}, {200, 100}, SyncProportional, true, 300, {300, 150}},
        {"half range, height", {1, 1}, {1001, 501}, {200, 100}, SyncProportional, false, 150,
            {300, 150}},
        // Lower limits of 0: the echo of the spin boxes gives the stored sides back, so the
        // result is the edited value and the exact share (60, 60), not one less on every echo.
        {"zero limits", {0, 0}, {100, 100}, {50, 50}, SyncProportional, true, 60, {60, 60}},
        {"zero limits, height", {0, 0}, {200, 100}, {100, 50}, SyncProportional, false, 75,
            {150, 75}},
        // A limit range of zero length on either side leaves the other side as it is.
        {"fixed height", {1, 50}, {500, 50}, {100, 50}, SyncProportional, true, 300, {300, 50}},
        {"fixed width", {20, 1}, {20, 500}, {20, 100}, SyncProportional, false, 200, {20, 200}},
        {"none", {1, 1}, {10000, 10000}, {100, 100}, SyncNone, true, 150, {150, 100}},
        {"off", {1, 1}, {10000, 10000}, {100, 100}, SyncOff, false, 150, {100, 150}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Model<SizeOptionConfig> model(SizeOptionConfig {});
        SizeOption option(QStringLiteral("Size"));
        // The item joins the model before it is configured, so the model must pick up both the
        // configuration and the later edit.
        model.addItem(&option);
        option.setConfig(SizeOptionConfig(c.minimum, c.maximum, c.value, c.policy));
        std::unique_ptr<QWidget> widget(option.makeWidget());
        std::unique_ptr<QWidget> other(option.makeWidget());
        // Only this widget is edited. The option, the second widget and the model then have to
        // agree with it, which fails if an echo from one spin box shifts the other side again.
        auto *sizeWidget = static_cast<SizeOptionWidget *>(widget.get());
        (c.editWidth ? sizeWidget->widthSpinBox() : sizeWidget->heightSpinBox())
            ->setValue(c.edited);
        EXPECT_EQ(option.value(), c.expected);
        EXPECT_EQ(sizeWidget->widthSpinBox()->value(), c.expected.width());
        EXPECT_EQ(sizeWidget->heightSpinBox()->value(), c.expected.height());
        auto *otherWidget = static_cast<SizeOptionWidget *>(other.get());
        EXPECT_EQ(otherWidget->widthSpinBox()->value(), c.expected.width());
        EXPECT_EQ(otherWidget->heightSpinBox()->value(), c.expected.height());
        EXPECT_EQ(model.value().value, c.expected);
        EXPECT_EQ(model.value().policy, c.policy);
    }
}

TEST(SizeOption, TheSyncBoxSetsProportionalOrOff)
{
    SizeOption option;
    std::unique_ptr<QWidget> widget(option.makeWidget());
    QCheckBox *box = static_cast<SizeOptionWidget *>(widget.get())->syncCheckBox();
    // A fresh option starts with the box unchecked, so the first click turns sync on. Switching it
    // off leads to SyncOff, not to SyncNone.
    box->click();
    EXPECT_EQ(option.config().policy, SyncProportional);
    box->click();
    EXPECT_EQ(option.config().policy, SyncOff);
}

TEST(SizeOption, TheStreamHoldsMinimumMaximumAndValueAndLoadingKeepsThePolicy)
{
    SizeOption option(QStringLiteral("Size"));
    option.setConfig(
        SizeOptionConfig(QSize(1, 2), QSize(1000, 2000), QSize(300, 400), SyncProportional));
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        option.serialize(&out);
    }
    // Six big-endian 32-bit numbers, width before height: 1 and 2, then 1000 (3e8) and 2000 (7d0),
    // then 300 (12c) and 400 (190). The policy is not among them, so loading has nothing to set it
    // from.
    EXPECT_EQ(bytes.toHex(),
        QByteArray("00000001"
                   "00000002"
                   "000003e8"
                   "000007d0"
                   "0000012c"
                   "00000190"));

    // The loaded value 300 x 400 does not fit the limits set here, so it survives only if the
    // limits are loaded with it. Sync is on as well, and it must not shift one side while the
    // other is being loaded.
    option.setConfig(SizeOptionConfig(QSize(0, 0), QSize(10, 10), QSize(5, 5), SyncProportional));
    QSignalSpy changed(&option, &SizeOption::changed);
    QDataStream in(bytes);
    option.deserialize(&in);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(option.config()
        == SizeOptionConfig(QSize(1, 2), QSize(1000, 2000), QSize(300, 400), SyncProportional));
}

TEST(SizeOption, AnEmptyLabelIsHiddenAndAGivenOneShown)
{
    SizeOption option;
    // One widget is made before the labels and the suffix are set and one after, since the first
    // must follow the change and the second must read it while being built.
    std::unique_ptr<QWidget> before(option.makeWidget());
    option.setLabels(QString(), QStringLiteral("H:"));
    option.setWidthSuffix(QStringLiteral(" px"));
    std::unique_ptr<QWidget> after(option.makeWidget());
    for (QWidget *widget : {before.get(), after.get()}) {
        auto *sizeWidget = static_cast<SizeOptionWidget *>(widget);
        EXPECT_TRUE(sizeWidget->widthLabel()->isHidden());
        EXPECT_FALSE(sizeWidget->heightLabel()->isHidden());
        EXPECT_EQ(sizeWidget->heightLabel()->text(), QStringLiteral("H:"));
        EXPECT_EQ(sizeWidget->widthSpinBox()->suffix(), QStringLiteral(" px"));
    }

    // The copy has no parent, so the caller owns it. Its labels must be carried over, which shows
    // in a widget made from the copy.
    std::unique_ptr<SizeOption> copy(option.duplicate());
    EXPECT_EQ(copy->parent(), nullptr);
    std::unique_ptr<QWidget> copied(copy->makeWidget());
    EXPECT_EQ(
        static_cast<SizeOptionWidget *>(copied.get())->heightLabel()->text(), QStringLiteral("H:"));
}

TEST(SpinBoxMutableStep, StepsFollowTheZoomLadder)
{
    struct Case
    {
        int value;
        int up;
        int down;
    };
    // Below 100 the ladder 100, 66, 50, 33, 25, 16, 12 (up skips one entry: the one before the
    // smallest entry above); above it whole hundreds.
    const Case cases[] = {{12, 25, 12}, {16, 33, 12}, {25, 50, 16}, {33, 66, 25}, {40, 66, 33},
        {50, 100, 33}, {66, 100, 50}, {100, 200, 66}, {150, 200, 100}, {200, 300, 100},
        {250, 300, 200}, {5, 16, 12}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Just the sign of the step count matters; ten steps at once move as far as one.
        for (const int steps : {1, 10, -1, -10}) {
            SpinBoxMutableStep spin;
            // The range has to be widened before the value is set, because a spin box holds 0 to
            // 99 by default and would clamp the larger cases.
            spin.setRange(1, 10000);
            spin.setValue(c.value);
            QSignalSpy changed(
                &spin, static_cast<void (QSpinBox::*)(int)>(&QSpinBox::valueChanged));
            spin.stepBy(steps);
            const int expected = steps > 0 ? c.up : c.down;
            EXPECT_EQ(spin.value(), expected) << steps;
            // This also holds for 12 stepped down, where the value stays at 12: a step is
            // announced even if nothing changed. More than one signal is accepted as long as the
            // last carries the final value.
            ASSERT_GE(changed.count(), 1);
            EXPECT_EQ(changed.last().at(0).toInt(), expected);
        }
    }
    EXPECT_EQ(SpinBoxMutableStep::DEFAULT_MIDDLE, 100);
}

TEST(SpinBoxEx, BlockOutSignalsSwallowsWhileBlockedAndReannouncesWhenUnblocked)
{
    SpinBoxEx spin;
    spin.setValue(7);
    QSignalSpy changed(&spin, static_cast<void (QSpinBox::*)(int)>(&QSpinBox::valueChanged));
    // Blocking must not emit anything by itself, and the value still changes while it lasts.
    spin.blockOutSignals(true);
    EXPECT_EQ(changed.count(), 0);
    spin.setValue(9);
    EXPECT_EQ(changed.count(), 0);
    // Unblocking sends the current value, 9, exactly once, so listeners catch up on what they
    // missed.
    spin.blockOutSignals(false);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 9);
}

} // namespace
