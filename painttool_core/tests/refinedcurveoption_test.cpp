// The numeric range with its linear map, and the free-hand smoothing option: slider and switch
// mapped to the settings and back, what it announces, and two options sharing one model.

#include "base/range.h"
#include "options/refinedcurveoption.h"
#include "options/valueoptions.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Range, OrdersItsBoundsAndMeasuresItsLength)
{
    // The bounds come in descending order, so the constructor has to sort them: lower 1, upper 5
    // and a length of 5 - 1 = 4.
    const Range range(5, 1);
    EXPECT_DOUBLE_EQ(range.lower(), 1);
    EXPECT_DOUBLE_EQ(range.upper(), 5);
    EXPECT_DOUBLE_EQ(range.len(), 4);
}

TEST(Range, ScaleMapsOneIntervalOntoAnotherWithoutClamping)
{
    struct Case
    {
        double value;
        Range from;
        Range to;
        double expected;
    };
    // Each value is mapped as (value - from's lower) x to's length / from's length + to's lower.
    // 25 gives 15 x 100 / 10 = 150, above the target's upper bound, and -1 gives -1 x 4 / 2 + 4 =
    // 2, below its lower bound; both stay as they are.
    const Case cases[] = {
        {15, Range(10, 20), Range(0, 100), 50},
        {10, Range(10, 20), Range(0, 100), 0},
        {25, Range(10, 20), Range(0, 100), 150},
        {0.5, Range(0, 1), Range(10, 90), 50},
        {-1, Range(0, 2), Range(4, 8), 2},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Range::scale(c.value, c.from, c.to), c.expected) << c.value;
}

TEST(Range, AnEmptySourceIntervalAnswersTheLowerBoundOfTheTarget)
{
    // A source of length 0 would divide 7 - 3 = 4 by 0, so the map has to take its own way out
    // here and give the target's lower bound.
    const double mapped = Range::scale(7, Range(3, 3), Range(10, 20));
    EXPECT_TRUE(std::isfinite(mapped));
    EXPECT_DOUBLE_EQ(mapped, 10);
}

TEST(RefinedCurveOption, ANewOptionGivesLevelZeroWithoutSmoothing)
{
    RefinedCurveOption option(Option::FormLayout, nullptr);
    EXPECT_DOUBLE_EQ(option.config().level(), 0);
    EXPECT_FALSE(option.config().smoothing());
    EXPECT_EQ(option.levelOption()->minimum(), 10);
    EXPECT_EQ(option.levelOption()->maximum(), 90);
    EXPECT_EQ(option.levelOption()->singleStep(), 5);
    // An assertion that ends the test, since the two at() calls below need both entries. Their
    // order counts too: the switch comes before the slider.
    ASSERT_EQ(option.suboptions().size(), 2);
    EXPECT_EQ(option.suboptions().at(0), option.smoothingOption());
    EXPECT_EQ(option.suboptions().at(1), option.levelOption());
}

TEST(RefinedCurveOption, TheSliderMapsOntoTheUnitInterval)
{
    // The level is (slider - 10) / 80, so 55 gives 45 / 80 = 0.5625.
    const QList<QPair<int, double>> cases = {{10, 0}, {50, 0.5}, {90, 1}, {55, 0.5625}};
    RefinedCurveOption option(Option::FormLayout, nullptr);
    for (const auto &c : cases) {
        option.levelOption()->setValue(c.first);
        EXPECT_DOUBLE_EQ(option.config().level(), c.second) << c.first;
    }
}

TEST(RefinedCurveOption, SetConfigTruncatesOntoTheSliderAndAnnouncesWhatItWasGiven)
{
    RefinedCurveOption option(Option::FormLayout, nullptr);
    QSignalSpy changed(&option, &RefinedCurveOption::changed);
    option.setConfig(RefinedCurveOptionConfig(0.5, true));
    EXPECT_EQ(option.levelOption()->value(), 50);
    EXPECT_TRUE(option.smoothingOption()->value());
    EXPECT_DOUBLE_EQ(option.config().level(), 0.5);

    // 0.33 x 80 + 10 = 36.4: the slider keeps 36, the announcement the level as given.
    option.setConfig(RefinedCurveOptionConfig(0.33, false));
    EXPECT_EQ(option.levelOption()->value(), 36);
    // The spy has listened since before the first setConfig, so each call left one entry and index
    // 1 is the one with 0.33.
    ASSERT_EQ(changed.size(), 2);
    // The announced level differs from what the slider can give back: 36 reads as (36 - 10) / 80 =
    // 0.325.
    EXPECT_DOUBLE_EQ(changed.at(1).at(0).value<RefinedCurveOptionConfig>().level(), 0.33);
}

TEST(RefinedCurveOption, TogglingSmoothingAnnouncesTheSameLevel)
{
    RefinedCurveOption option(Option::FormLayout, nullptr);
    // Set before the spy exists, so that the one announcement counted below comes from the switch.
    // Level: (70 - 10) / 80 = 0.75.
    option.levelOption()->setValue(70);
    QSignalSpy changed(&option, &RefinedCurveOption::changed);
    option.smoothingOption()->setValue(true);
    ASSERT_EQ(changed.size(), 1);
    const auto config = changed.at(0).at(0).value<RefinedCurveOptionConfig>();
    EXPECT_DOUBLE_EQ(config.level(), 0.75);
    EXPECT_TRUE(config.smoothing());
}

TEST(RefinedCurveOption, ASliderChangeReachesTheOtherOptionOfTheModel)
{
    // Declared before the options, so it is destroyed after them.
    Model<RefinedCurveOptionConfig> model(RefinedCurveOptionConfig(0, false));
    RefinedCurveOption first(Option::FormLayout, nullptr);
    RefinedCurveOption second(Option::FormLayout, nullptr);
    model.addItem(&first);
    model.addItem(&second);
    first.levelOption()->setValue(50);
    // The slider's signal is raised by hand here, which drives the way from the slider through the
    // first option and the model to the second one.
    emit first.levelOption()->changed(50);
    EXPECT_EQ(second.levelOption()->value(), 50);
    EXPECT_DOUBLE_EQ(model.value().level(), 0.5);
}

TEST(RefinedCurveOption, TwoOptionsOnOneModelSettleOnALevelBetweenSliderSteps)
{
    Model<RefinedCurveOptionConfig> model(RefinedCurveOptionConfig(0, false));
    RefinedCurveOption first(Option::FormLayout, nullptr);
    RefinedCurveOption second(Option::FormLayout, nullptr);
    model.addItem(&first);
    model.addItem(&second);
    // The spies start after both options have joined the model, so anything announced on joining
    // is not counted.
    QSignalSpy firstChanged(&first, &RefinedCurveOption::changed);
    QSignalSpy secondChanged(&second, &RefinedCurveOption::changed);

    model.setValue(RefinedCurveOptionConfig(0.33, true), nullptr);
    EXPECT_EQ(firstChanged.size(), 1);
    EXPECT_EQ(secondChanged.size(), 1);
    EXPECT_EQ(first.levelOption()->value(), 36);
    EXPECT_EQ(second.levelOption()->value(), 36);

    // One option handed the same settings again: one exchange with the other, then quiet.
    firstChanged.clear();
    secondChanged.clear();
    // The settings go straight to the first option, not through the model. Level 0.33 puts the
    // slider at 36, which reads back as 0.325; the counts of 0 and 1 show that this difference
    // does not send the two options into an endless exchange.
    first.modelItemChanged(RefinedCurveOptionConfig(0.33, true));
    EXPECT_EQ(firstChanged.size(), 0);
    EXPECT_EQ(secondChanged.size(), 1);
    EXPECT_TRUE(second.smoothingOption()->value());
}

} // namespace
