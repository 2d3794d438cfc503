// The check-box, integer, zoom and real-valued options: what they hand to their panels, how
// reports come back and reach the model, the zoom buttons, the enabler role of the check box,
// and the stream bytes of each.

#include "skintestsupport.h"
#include "options/templateoption.h"
#include "options/valueoptions.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QDataStream>
#include <QDoubleSpinBox>
#include <QPixmap>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The search goes through all descendants, so this also finds the spin box inside the zoom
// option's container. It gives null when there is none, and a QDoubleSpinBox does not count, as it
// is no QSpinBox; the real-valued tests look theirs up directly.
QSpinBox *spinBoxOf(QWidget *panel)
{
    return panel->findChild<QSpinBox *>();
}

// Looking for the base class finds the slider in integer and real-valued panels alike. Its
// position counts steps rather than values, so it equals the spin box's number only at step 1.
QAbstractSlider *sliderOf(QWidget *panel)
{
    return panel->findChild<QAbstractSlider *>();
}

// A plain QSpinBox starts with a range of 0 to 99, so 500 handed over before the maximum of 1000
// would be cut down. The last checks make sure that building the panel did not alter the option's
// own value either.
TEST(IntOption, APanelTakesTheRangeBeforeTheValue)
{
    IntOption option(500, QStringLiteral("Size"));
    option.setMinimum(1);
    option.setMaximum(1000);
    std::unique_ptr<QWidget> panel(option.makeWidget());
    ASSERT_NE(spinBoxOf(panel.get()), nullptr);
    EXPECT_EQ(spinBoxOf(panel.get())->value(), 500);
    EXPECT_EQ(spinBoxOf(panel.get())->minimum(), 1);
    EXPECT_EQ(spinBoxOf(panel.get())->maximum(), 1000);
    EXPECT_EQ(option.value(), 500);
    EXPECT_EQ(option.currentWidget(), panel.get());
}

// A panel made at a value below its middle starts in the slider's lower range, one above it in
// the upper range: 0 to 100 about a middle of 40 gives the lower range 0 to 80 and the upper
// range -20 to 100.
TEST(IntOption, APanelsSliderModeFollowsItsValue)
{
    struct Case
    {
        int value;
        bool upper;
        // The range Qt's slider is expected to hold. Each half mirrors one end about the middle: 2
        // * 40 - 0 = 80 closes the lower range, and 2 * 40 - 100 = -20 opens the upper one.
        int low;
        int high;
    };
    // 39 and 41 lie just either side of the middle, so they catch a wrong comparison that 10 and
    // 90 would let through.
    const Case cases[] = {{10, false, 0, 80}, {39, false, 0, 80}, {41, true, -20, 100},
        {90, true, -20, 100}, {0, false, 0, 80}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        IntOption option(c.value, QStringLiteral("Hardness"));
        option.setMinimum(0);
        option.setMaximum(100);
        option.setMiddle(40);
        std::unique_ptr<QWidget> panel(option.makeWidget());
        auto *slider = panel->findChild<SliderEx *>();
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->isUpperHalf(), c.upper);
        // The qualified call reads the range held by the base slider, whatever SliderEx itself
        // declares under that name.
        EXPECT_EQ(slider->QAbstractSlider::minimum(), c.low);
        EXPECT_EQ(slider->QAbstractSlider::maximum(), c.high);
        EXPECT_EQ(slider->value(), c.value);
        EXPECT_EQ(spinBoxOf(panel.get())->value(), c.value);
    }
}

// Without a panel, setValue only stores the number. With one, the new value goes to the panel, and
// the panel's report is what emits changed and writes the model.
TEST(IntOption, SetValueEmitsAndWritesTheModelOnlyThroughAPanel)
{
    Model<int> model(10);
    IntOption option(0, QStringLiteral("Size"));
    // Joining a model makes the option take the model's value, so the 0 it was built with gives
    // way to 10.
    model.addItem(&option);
    EXPECT_EQ(option.value(), 10);
    QSignalSpy changed(&option, &IntOption::changed);

    option.setValue(42);
    EXPECT_EQ(option.value(), 42);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(model.value(), 10);

    std::unique_ptr<QWidget> panel(option.makeWidget());
    option.setValue(43);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 43);
    EXPECT_EQ(model.value(), 43);
}

TEST(IntOption, TheReportOfAPanelRoundsToTheStepAndBecomesTheValue)
{
    Model<int> model(0);
    IntOption option(0, QStringLiteral("Size"));
    model.addItem(&option);
    // The step must be set before the value arrives: 13 / 5 = 2.6 rounds to 3 steps, and 3 * 5 =
    // 15 is what the option, the spin box and the model end up with.
    option.setSingleStep(5);
    std::unique_ptr<QWidget> panel(option.makeWidget());
    option.setValue(13);
    EXPECT_EQ(option.value(), 15);
    EXPECT_EQ(spinBoxOf(panel.get())->value(), 15);
    // The slider holds the count of steps, 3, while the spin box holds the value, 15.
    EXPECT_EQ(sliderOf(panel.get())->value(), 3);
    EXPECT_EQ(model.value(), 15);
}

TEST(IntOption, FlagsHideTheSliderOrTheSpinBoxOfEveryPanelMadeBeforeAndAfter)
{
    struct Case
    {
        // Bit 1 keeps the slider and bit 2 keeps the spin box, so 3 shows both and 0 neither.
        int flags;
        bool sliderShown;
        bool spinBoxShown;
    };
    const Case cases[] = {{2, false, true}, {1, true, false}, {0, false, false}, {3, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        IntOption option(1, QStringLiteral("Size"));
        std::unique_ptr<QWidget> before(option.makeWidget());
        // The panels are never shown, so isVisible would be false for every child. For a child
        // widget, isHidden tells whether it was hidden explicitly, which is what the flags do.
        EXPECT_FALSE(sliderOf(before.get())->isHidden());
        EXPECT_FALSE(spinBoxOf(before.get())->isHidden());
        option.setFlags(c.flags);
        std::unique_ptr<QWidget> after(option.makeWidget());
        for (QWidget *panel : {before.get(), after.get()}) {
            EXPECT_EQ(!sliderOf(panel)->isHidden(), c.sliderShown);
            EXPECT_EQ(!spinBoxOf(panel)->isHidden(), c.spinBoxShown);
        }
    }
}

TEST(IntOption, TwoPanelsFollowEachOtherAndTheOptionsState)
{
    Model<int> model(0);
    // The 20 is replaced by the model's 0 in addItem, which is why one step up gives 1 below and
    // not 21.
    IntOption option(20, QStringLiteral("Size"));
    model.addItem(&option);
    std::unique_ptr<QWidget> first(option.makeWidget());
    std::unique_ptr<QWidget> second(option.makeWidget());
    QSignalSpy changed(&option, &IntOption::changed);

    // The user steps the first panel's spin box up.
    spinBoxOf(first.get())->stepBy(1);
    EXPECT_EQ(option.value(), 1);
    EXPECT_EQ(spinBoxOf(second.get())->value(), 1);
    EXPECT_EQ(sliderOf(second.get())->value(), 1);
    EXPECT_EQ(model.value(), 1);
    // The number of signals is left open, as the panels and the model may answer one another; only
    // the last value announced has to be right.
    ASSERT_GE(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).toInt(), 1);

    // A tool sets the model: both panels show it.
    model.setValue(30, nullptr);
    EXPECT_EQ(option.value(), 30);
    EXPECT_EQ(spinBoxOf(first.get())->value(), 30);
    EXPECT_EQ(spinBoxOf(second.get())->value(), 30);

    option.setEnabled(false);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(second->isEnabled());
    option.setDisabled(false);
    EXPECT_TRUE(first->isEnabled());
    option.setVisible(false);
    EXPECT_TRUE(first->isHidden());
    EXPECT_TRUE(second->isHidden());
}

// The value option classes' stream bytes (big-endian stream, no tag).
TEST(ValueOptions, SerializeWritesTheBareValue)
{
    struct Case
    {
        const char *name;
        // A factory rather than an object, because the options are QObjects and cannot be copied
        // into a table. The caller owns what it returns.
        std::function<Option *()> make;
        QByteArray bytes;
    };
    // The integer is four bytes in two's complement, so -5 is ffffffff less 4, or fffffffb. The
    // zoom value uses the same four bytes, the bool a single one and the double eight.
    const Case cases[] = {
        {"int -5", [] { return new IntOption(-5, QString()); }, QByteArray::fromHex("fffffffb")},
        {"bool true", [] { return new BoolOption(true, QString()); }, QByteArray::fromHex("01")},
        {"bool false", [] { return new BoolOption(false, QString()); }, QByteArray::fromHex("00")},
        {"double 0.5", [] { return new DoubleOption(0.5, QString()); },
            QByteArray::fromHex("3fe0000000000000")},
        {"zoom 100", [] { return new ScaleIntOption(100, QString()); },
            QByteArray::fromHex("00000064")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Option> option(c.make());
        QByteArray bytes;
        {
            // The inner scope ends the stream before the bytes are compared.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            option->serialize(&out);
        }
        // Compared as hex text so that a failure prints readable digits.
        EXPECT_EQ(bytes.toHex(), c.bytes.toHex());
    }
}

TEST(ValueOptions, DeserializeReadsTheValueBack)
{
    IntOption integer(0, QString());
    ScaleIntOption zoom(100, QString());
    DoubleOption real(0.0, QString());
    // Sixteen bytes with nothing between the values: four for -5, four for 200 (c8) and eight for
    // 0.5. With no tags to go by, the options must read in the order of writing.
    QDataStream in(QByteArray::fromHex("fffffffb000000c83fe0000000000000"));
    integer.deserialize(&in);
    zoom.deserialize(&in);
    real.deserialize(&in);
    EXPECT_EQ(integer.value(), -5);
    EXPECT_EQ(zoom.value(), 200);
    EXPECT_EQ(real.value(), 0.5);
    EXPECT_EQ(in.status(), QDataStream::Ok);

    // A stream that ends early gives zero and says so.
    QDataStream shortStream(QByteArray::fromHex("00ff"));
    // An int needs four bytes and only two are there. The earlier -5 is overwritten with 0, so a
    // caller can tell this from a stored zero only by the stream's status.
    integer.deserialize(&shortStream);
    EXPECT_EQ(integer.value(), 0);
    EXPECT_EQ(shortStream.status(), QDataStream::ReadPastEnd);
}

TEST(ScaleIntOption, OnePressOfAButtonStepsByTenAndTheButtonsCarryTheSkinsPictures)
{
    ScopedSkinValues skin;
    // An icon made from a null pixmap is null itself, so the icon checks below need a real picture
    // under both names.
    QPixmap plus(16, 16);
    plus.fill(Qt::white);
    skin.set(QStringLiteral("scale_plus"), plus);
    skin.set(QStringLiteral("scale_minus"), plus);

    struct Case
    {
        int button;
        int expected;
    };
    // From 100: the increase button (first) gives 110, the reduce button 90.
    for (const Case &c : {Case {0, 110}, Case {1, 90}}) {
        SCOPED_TRACE(c.button);
        Model<int> model(100);
        ScaleIntOption zoom(0, QStringLiteral("Zoom"));
        zoom.setMinimum(10);
        zoom.setMaximum(3200);
        model.addItem(&zoom);
        ASSERT_EQ(zoom.value(), 100);
        // Unlike the integer option, this one returns a container around its panel and the two
        // buttons. The container is not listed in makedWidgets, yet the option's state still
        // reaches the spin box within.
        std::unique_ptr<QWidget> container(zoom.makeWidget());
        EXPECT_TRUE(zoom.makedWidgets().isEmpty());
        container->show();
        // Only direct children are taken, so a tool button nested deeper in the panel could not
        // upset the count or the order.
        const QList<QToolButton *> buttons
            = container->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(buttons.size(), 2);
        EXPECT_EQ(buttons.at(0)->toolTip(), QStringLiteral("Increase Zoom"));
        EXPECT_EQ(buttons.at(0)->statusTip(), QStringLiteral("Increase Zoom"));
        EXPECT_EQ(buttons.at(1)->toolTip(), QStringLiteral("Reduce Zoom"));
        EXPECT_FALSE(buttons.at(0)->icon().isNull());
        EXPECT_FALSE(buttons.at(1)->icon().isNull());

        // The step happens on the press. The same check after the release makes sure that letting
        // go does not add a second one, which would give 120 or 80.
        QTest::mousePress(buttons.at(c.button), Qt::LeftButton);
        EXPECT_EQ(zoom.value(), c.expected);
        QTest::mouseRelease(buttons.at(c.button), Qt::LeftButton);
        EXPECT_EQ(zoom.value(), c.expected);
        EXPECT_EQ(spinBoxOf(container.get())->value(), c.expected);
        EXPECT_EQ(model.value(), c.expected);

        // The buttons are not the panels: disabling the option leaves them enabled.
        zoom.setEnabled(false);
        EXPECT_FALSE(spinBoxOf(container.get())->isEnabled());
        EXPECT_TRUE(buttons.at(0)->isEnabled());
    }
}

TEST(ScaleIntOption, SetValueOfTheValueItHoldsEmitsNothing)
{
    ScaleIntOption zoom(110, QStringLiteral("Zoom"));
    zoom.setMaximum(3200);
    // The panel exists before setValue is called, so the silence comes from the equal value and
    // not from a missing panel.
    std::unique_ptr<QWidget> container(zoom.makeWidget());
    QSignalSpy changed(&zoom, &ScaleIntOption::changed);
    zoom.setValue(110);
    EXPECT_EQ(changed.count(), 0);
    zoom.setValue(120);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).toInt(), 120);
    EXPECT_EQ(spinBoxOf(container.get())->value(), 120);
}

TEST(BoolOption, ADirectEnablerWithoutABoxStillDrivesTheSubOptionAndLoadingReappliesIt)
{
    Option parent(QStringLiteral("Parent"));
    BoolOption enabler(true, QStringLiteral("Use"));
    IntOption sub(3, QStringLiteral("Size"));
    std::unique_ptr<QWidget> panel(sub.makeWidget());
    // The link is made after the sub-option's panel and has to govern that existing panel too.
    // With true passed here, the sub-option is enabled while the enabler holds true.
    parent.addSuboption(&sub, &enabler, true);
    EXPECT_TRUE(panel->isEnabled());

    QSignalSpy changed(&enabler, &BoolOption::changed);
    // No check box was ever made for the enabler. Unlike the integer option, it announces a new
    // value without a panel, and the sub-option depends on that.
    enabler.setValue(false);
    EXPECT_FALSE(panel->isEnabled());
    // Always announced, even for the value it holds.
    enabler.setValue(false);
    EXPECT_EQ(changed.count(), 2);

    // Loading counts as one more announcement, the third, and this is what enables the
    // sub-option's panel again.
    QDataStream in(QByteArray::fromHex("01"));
    enabler.deserialize(&in);
    EXPECT_TRUE(enabler.value());
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_EQ(changed.count(), 3);
}

TEST(BoolOption, TwoCheckBoxOptionsOnOneModelFollowEachOtherWithoutEndlessAnswers)
{
    Model<bool> model(false);
    BoolOption first(false, QStringLiteral("First"));
    BoolOption second(false, QStringLiteral("Second"));
    model.addItem(&first);
    model.addItem(&second);
    std::unique_ptr<QWidget> firstBox(first.makeWidget());
    // Two boxes on one option and a third on another cover both routes: between the panels of an
    // option, and through the model to its neighbour.
    std::unique_ptr<QWidget> firstOtherBox(first.makeWidget());
    std::unique_ptr<QWidget> secondBox(second.makeWidget());
    auto *box = qobject_cast<QCheckBox *>(firstBox.get());
    ASSERT_NE(box, nullptr);

    // A bool option announces even a value it already holds, so an answer passed round through the
    // model without a stop would never let click() return. Reaching the checks below is part of
    // the test.
    box->click();
    EXPECT_TRUE(first.value());
    EXPECT_TRUE(second.value());
    EXPECT_TRUE(model.value());
    EXPECT_TRUE(qobject_cast<QCheckBox *>(firstOtherBox.get())->isChecked());
    EXPECT_TRUE(qobject_cast<QCheckBox *>(secondBox.get())->isChecked());

    qobject_cast<QCheckBox *>(secondBox.get())->click();
    EXPECT_FALSE(first.value());
    EXPECT_FALSE(second.value());
    EXPECT_FALSE(model.value());
    EXPECT_FALSE(box->isChecked());

    // A tool sets the shared value: both follow and announce it.
    QSignalSpy changed(&second, &BoolOption::changed);
    model.setValue(true, nullptr);
    EXPECT_TRUE(first.value());
    EXPECT_TRUE(second.value());
    EXPECT_TRUE(box->isChecked());
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(changed.last().at(0).toBool());
}

TEST(DoubleOption, ANewPanelShowsAFractionalValueWithAFineStepAndAnOffCentreMiddle)
{
    struct Case
    {
        double minimum;
        double maximum;
        double middle;
        double step;
        double value;
    };
    // Handed over at the panel's initial step of 1, 0.8 would be rounded to 1 and then clamped
    // to 0 by the range the middle gives; an integer 13 at step 5 would show as 10.
    const Case cases[]
        = {{0.0, 1.0, 0.5, 0.01, 0.8}, {0.0, 10.0, 1.0, 0.1, 7.5}, {0.0, 100.0, 50.0, 0.1, 12.3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        DoubleOption option(c.value, QStringLiteral("Opacity"));
        option.setMinimum(c.minimum);
        option.setMaximum(c.maximum);
        option.setMiddle(c.middle);
        option.setSingleStep(c.step);
        QSignalSpy changed(&option, &DoubleOption::changed);
        std::unique_ptr<QWidget> panel(option.makeWidget());
        // The spin box rounds to its decimals, so a small tolerance is allowed here. The option's
        // own value must come through unchanged, and building a panel must announce nothing.
        EXPECT_NEAR(panel->findChild<QDoubleSpinBox *>()->value(), c.value, 1e-9);
        EXPECT_DOUBLE_EQ(option.value(), c.value);
        EXPECT_EQ(changed.count(), 0);
    }
    IntOption integer(13, QStringLiteral("Size"));
    integer.setSingleStep(5);
    // A new panel shows 13 as it is, although it is no multiple of 5. Only a later setValue
    // through an existing panel rounds to the step, as in the integer test that turns 13 into 15.
    std::unique_ptr<QWidget> panel(integer.makeWidget());
    EXPECT_EQ(spinBoxOf(panel.get())->value(), 13);
    EXPECT_EQ(integer.value(), 13);
}

TEST(DoubleOption, AReportOfThePanelBecomesTheValueAndReachesTheModel)
{
    Model<double> model(0.0);
    DoubleOption opacity(1.0, QStringLiteral("Opacity"));
    model.addItem(&opacity);
    std::unique_ptr<QWidget> panel(opacity.makeWidget());
    auto *spin = panel->findChild<QDoubleSpinBox *>();
    ASSERT_NE(spin, nullptr);
    EXPECT_DOUBLE_EQ(spin->singleStep(), 0.1);
    QSignalSpy changed(&opacity, &DoubleOption::changed);

    // Typing into the spin box takes the whole route: panel, option, model. Exactly one signal
    // means the model's answer does not announce the value again.
    spin->setValue(12.5);
    EXPECT_DOUBLE_EQ(opacity.value(), 12.5);
    EXPECT_DOUBLE_EQ(model.value(), 12.5);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_DOUBLE_EQ(changed.at(0).at(0).toDouble(), 12.5);

    // Flags and visibility act on the panels.
    opacity.setFlags(2);
    EXPECT_TRUE(sliderOf(panel.get())->isHidden());
    opacity.setVisible(false);
    EXPECT_TRUE(panel->isHidden());
}

} // namespace
