// The slider and spin-box panels, driven through their real widgets: typing and stepping in the
// spin box, dragging and wheeling the slider, the middle mark's two ranges, and the real-valued
// panel that reports only whole slider positions.

#include "options/templateoption.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using IntPanel = IntOptionTemplate<ToolWidget>;

// The order in which an integer panel's adapter brackets and reports.
class PanelLog
{
public:
    // The lambdas capture this and have no context object, so they stay connected as long as the
    // adapter lives. The adapter must not emit once the log is gone, and a log must not be copied
    // or moved.
    explicit PanelLog(Adapter *adapter)
    {
        QObject::connect(adapter, &Adapter::beginChange, [this] { entries << "begin"; });
        QObject::connect(adapter, &Adapter::endChange, [this] { entries << "end"; });
        // valueChanged is overloaded, and the cast picks the int version.
        QObject::connect(adapter, static_cast<void (Adapter::*)(int)>(&Adapter::valueChanged),
            [this](int value) { entries << QString::number(value); });
    }

    // Brackets and values share one list in the order they were emitted, so one comparison checks
    // order and number together.
    QStringList entries;
};

// The QAbstractSlider range, not the slider's own fields.
QPair<int, int> derivedRange(SliderEx *slider)
{
    // SliderEx has a minimum() and maximum() of its own that hide the base's; the cast reaches the
    // range the track really spans at the moment.
    auto *base = static_cast<QAbstractSlider *>(slider);
    return qMakePair(base->minimum(), base->maximum());
}

// Asks the style where it draws the handle, in the slider's own coordinates, because a drag has to
// be grabbed there. The option takes the base range, since the handle's place depends on the
// position within that range and not within the full one.
QPoint handleCentre(SliderEx *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = derivedRange(slider).first;
    option.maximum = derivedRange(slider).second;
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.upsideDown = slider->invertedAppearance();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .center();
}

// The button is always the left one; buttons is the state after the event, so a release passes
// NoButton. sendEvent delivers at once, and the effect can be checked on the next line.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &position, Qt::MouseButtons buttons)
{
    QMouseEvent event(
        type, position, widget->mapToGlobal(position), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST(SliderPanel, ANewPanelHasRangeZeroToHundredStepOneMiddleOneAndBothParts)
{
    IntPanel panel(nullptr);
    ASSERT_NE(panel.widget(), nullptr);
    EXPECT_EQ(panel.spinBox()->minimum(), 0);
    EXPECT_EQ(panel.spinBox()->maximum(), 100);
    EXPECT_EQ(panel.spinBox()->singleStep(), 1);
    EXPECT_EQ(panel.adapter()->factor(), 1.0);
    EXPECT_EQ(panel.slider()->minimum(), 0);
    EXPECT_EQ(panel.slider()->maximum(), 100);
    EXPECT_EQ(panel.slider()->middle(), 1);
    // isHidden() is asked because the panel is never shown here: isVisible() would be false for
    // both parts whatever the flags.
    EXPECT_FALSE(panel.slider()->isHidden());
    EXPECT_FALSE(panel.spinBox()->isHidden());
    EXPECT_EQ(panel.widget()->layout()->spacing(), 0);
    EXPECT_EQ(panel.widget()->layout()->itemAt(0)->widget(), panel.slider());
    EXPECT_EQ(panel.widget()->layout()->itemAt(1)->widget(), panel.spinBox());

    panel.setFlags(0);
    EXPECT_TRUE(panel.slider()->isHidden());
    EXPECT_TRUE(panel.spinBox()->isHidden());
    panel.setFlags(3);
    EXPECT_FALSE(panel.slider()->isHidden());
    EXPECT_FALSE(panel.spinBox()->isHidden());
    // The widget goes before the panel object leaves its scope, so the panel is destroyed with its
    // widget already gone.
    delete panel.widget();
}

TEST(SliderPanel, TheEndsAndTheCentreOfTheTrackAreMinimumMiddleAndMaximum)
{
    IntPanel panel(nullptr);
    panel.setMiddle(50);
    PanelLog log(panel.adapter());
    SliderEx *slider = panel.slider();
    // With the middle at 50 both halves span the same track: 2 x 50 - 0 = 100 and 2 x 50 - 100 =
    // 0.
    EXPECT_EQ(derivedRange(slider), qMakePair(0, 100));

    struct Case
    {
        QAbstractSlider::SliderAction action;
        int expected;
    };
    for (const Case &c : {Case {QAbstractSlider::SliderToMaximum, 100},
             Case {QAbstractSlider::SliderToMinimum, 0}}) {
        slider->triggerAction(c.action);
        EXPECT_EQ(panel.spinBox()->value(), c.expected);
        // With fewer than three entries the start index of mid() below would be negative.
        ASSERT_GE(log.entries.size(), 3);
        EXPECT_EQ(log.entries.mid(log.entries.size() - 3),
            (QStringList {"begin", QString::number(c.expected), "end"}));
    }
    // The centre of the track, (0 + 100) / 2 = 50, has to be the middle set above.
    slider->setValue((derivedRange(slider).first + derivedRange(slider).second) / 2);
    EXPECT_EQ(panel.spinBox()->value(), 50);
    delete panel.widget();
}

TEST(SliderPanel, TypingReportsTheValueRoundedToTheStep)
{
    struct Case
    {
        const char *typed;
        int reported;
        int position;
    };
    // 13 / 5 = 2.6 rounds to position 3, reported 15; 12 / 5 = 2.4 rounds to 2, reported 10.
    for (const Case &c : {Case {"13", 15, 3}, Case {"12", 10, 2}}) {
        SCOPED_TRACE(c.typed);
        // A new panel for each case, so the second does not start from the first one's value.
        IntPanel panel(nullptr);
        panel.setSingleStep(5);
        panel.widget()->show();
        PanelLog log(panel.adapter());
        // The typed digits replace the selected text; without the selection they would be inserted
        // beside it.
        panel.spinBox()->selectAll();
        QTest::keyClicks(panel.spinBox(), QString::fromLatin1(c.typed));
        QTest::keyClick(panel.spinBox(), Qt::Key_Return);
        // The spin box keeps the number as typed; only the report and the slider are rounded to
        // the step.
        EXPECT_EQ(panel.spinBox()->value(), QString::fromLatin1(c.typed).toInt());
        // The "1" may already be reported before the second digit arrives, so only the last three
        // entries are compared.
        ASSERT_GE(log.entries.size(), 3);
        // Each report is bracketed by its own begin and end.
        EXPECT_EQ(log.entries.mid(log.entries.size() - 3),
            (QStringList {"begin", QString::number(c.reported), "end"}));
        EXPECT_EQ(panel.slider()->value(), c.position);
        delete panel.widget();
    }
}

TEST(SliderPanel, SteppingTheSpinBoxReportsTheNewValue)
{
    IntPanel panel(nullptr);
    panel.widget()->show();
    // Set before the log is attached, so this change is not in the entries.
    panel.setValue(40);
    PanelLog log(panel.adapter());
    QTest::keyClick(panel.spinBox(), Qt::Key_Up);
    // The whole list is compared: the slider follows to 41 without causing a second report.
    EXPECT_EQ(log.entries, (QStringList {"begin", "41", "end"}));
    EXPECT_EQ(panel.slider()->value(), 41);
    delete panel.widget();
}

TEST(SliderPanel, ADragReportsOnceAtTheRelease)
{
    IntPanel panel(nullptr);
    // At 50 both halves have the range 0 to 100, so the drag from 20 to 80 crosses the middle
    // without the track changing under the pointer.
    panel.setMiddle(50);
    // Wide enough for one-pixel moves to reach each position in turn, so that the loop below stops
    // on exactly 80.
    panel.widget()->resize(700, 40);
    panel.widget()->show();
    panel.setValue(20);
    SliderEx *slider = panel.slider();
    ASSERT_EQ(slider->value(), 20);
    PanelLog log(panel.adapter());

    const QPoint start = handleCentre(slider);
    sendMouse(slider, QEvent::MouseButtonPress, start, Qt::LeftButton);
    EXPECT_EQ(log.entries, QStringList {"begin"});
    ASSERT_TRUE(slider->isSliderDown());
    QPoint position = start;
    // The width check ends the loop at the slider's edge if 80 is never reached; the ASSERT after
    // it then fails instead of the test hanging.
    while (slider->sliderPosition() < 80 && position.x() < slider->width()) {
        position.rx() += 1;
        sendMouse(slider, QEvent::MouseMove, position, Qt::LeftButton);
    }
    ASSERT_EQ(slider->sliderPosition(), 80);
    // The spin box follows while muted: nothing is reported during the drag.
    EXPECT_EQ(panel.spinBox()->value(), 80);
    EXPECT_EQ(log.entries, QStringList {"begin"});

    sendMouse(slider, QEvent::MouseButtonRelease, position, Qt::NoButton);
    // The outer pair comes from the press and the release, the inner one from the single report of
    // the value.
    EXPECT_EQ(log.entries, (QStringList {"begin", "begin", "80", "end", "end"}));

    // A press and release without movement reports the current value once.
    log.entries.clear();
    // The handle has moved to 80, so its centre is asked for again; a press at the old start would
    // miss it.
    const QPoint here = handleCentre(slider);
    sendMouse(slider, QEvent::MouseButtonPress, here, Qt::LeftButton);
    sendMouse(slider, QEvent::MouseButtonRelease, here, Qt::NoButton);
    EXPECT_EQ(log.entries, (QStringList {"begin", "begin", "80", "end", "end"}));
    delete panel.widget();
}

TEST(SliderPanel, TheWheelMovesTheSliderAndTheSpinBoxReportsThenTheChangeEnds)
{
    IntPanel panel(nullptr);
    panel.setMiddle(50);
    panel.widget()->show();
    panel.setValue(40);
    PanelLog log(panel.adapter());
    SliderEx *slider = panel.slider();
    const QPoint centre = slider->rect().center();
    // An angle delta of 120 is one notch of a usual wheel, turned away from the user.
    QWheelEvent wheel(centre, slider->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &wheel);
    const int moved = slider->value();
    // How far a notch goes depends on the slider's steps and the system's scroll setting, so only
    // the direction is fixed and the value reached is used below.
    ASSERT_GT(moved, 40);
    EXPECT_EQ(panel.spinBox()->value(), moved);
    // The spin box brackets its own report; the last "end" closes the wheel turn, which sends no
    // "begin" of its own. Whoever listens cannot count on equal numbers of both.
    EXPECT_EQ(log.entries, (QStringList {"begin", QString::number(moved), "end", "end"}));
    delete panel.widget();
}

// Each half's range puts the middle at the centre of the track: (1 + 199) / 2 = 100 and (-300 +
// 500) / 2 = 100.
TEST(SliderPanel, CrossingTheMiddleSwitchesTheSliderRange)
{
    IntPanel panel(nullptr);
    panel.setMinimum(1);
    panel.setMaximum(500);
    panel.setMiddle(100);
    struct Step
    {
        int value;
        bool upper;
        int low;
        int high;
    };
    // Below the middle: 1 to 2 x 100 - 1; above it: 2 x 100 - 500 to 500; at the middle the
    // mode stays as it was.
    const Step steps[] = {{90, false, 1, 199}, {110, true, -300, 500}, {90, false, 1, 199},
        {110, true, -300, 500}, {100, true, -300, 500}, {90, false, 1, 199}, {100, false, 1, 199}};
    // The steps share one panel and their order matters: 100 is reached once from 110 and once
    // from 90, with a different range expected each time.
    for (const Step &step : steps) {
        SCOPED_TRACE(step.value);
        panel.spinBox()->setValue(step.value);
        EXPECT_EQ(panel.slider()->isUpperHalf(), step.upper);
        EXPECT_EQ(derivedRange(panel.slider()), qMakePair(step.low, step.high));
        EXPECT_EQ(panel.slider()->value(), step.value);
    }
    delete panel.widget();
}

TEST(SliderPanel, TheRealValuedPanelReportsOnlyWholeSliderPositions)
{
    DoubleOptionTemplate<ToolWidget> panel(nullptr);
    panel.setMaximum(100.0);
    panel.setMiddle(50.0);
    panel.setSingleStep(1.0);
    // Set before the connection is made, so the starting value is not among the reports.
    panel.setValue(12.0);
    QList<double> reports;
    QObject::connect(panel.adapter(),
        static_cast<void (Adapter::*)(double)>(&Adapter::sliderValueChanged),
        [&reports](double value) { reports << value; });

    // With a step of 1, 12.3 rounds to position 12, where the slider already stands; it does not
    // change, so nothing is reported.
    panel.spinBox()->setValue(12.3);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(panel.slider()->value(), 12);
    panel.spinBox()->setValue(13.0);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_DOUBLE_EQ(reports.at(0), 13.0);
    EXPECT_EQ(panel.slider()->value(), 13);
    delete panel.widget();
}

TEST(SliderPanel, TheRealValuedPanelTakesAValueBeyondTheRangeOfTheCurrentHalf)
{
    // Positions 0 to 100 with the middle at 10: below it the slider spans 0 to 20, above it
    // -80 to 100. Typing 8.0 from 0.5 crosses into the upper half; 0.5 from 8.0 back.
    DoubleOptionTemplate<ToolWidget> panel(nullptr);
    panel.setMaximum(10.0);
    panel.setMiddle(1.0);
    panel.setSingleStep(0.1);
    panel.setValue(0.5);
    ASSERT_EQ(panel.slider()->value(), 5);
    QList<double> reports;
    QObject::connect(panel.adapter(),
        static_cast<void (Adapter::*)(double)>(&Adapter::sliderValueChanged),
        [&reports](double value) { reports << value; });

    // 8.0 is position 80, past the lower half's end at 20. The range has to switch before the
    // position is set, or the slider would stop at 20 and stand for 2.0.
    panel.spinBox()->setValue(8.0);
    EXPECT_DOUBLE_EQ(panel.spinBox()->value(), 8.0);
    EXPECT_EQ(panel.slider()->value(), 80);
    ASSERT_EQ(reports.size(), 1);
    // The value is worked out from a position and a step of 0.1, which binary floating point
    // cannot hold exactly, hence the tolerance.
    EXPECT_NEAR(reports.at(0), 8.0, 1e-9);

    panel.spinBox()->setValue(0.5);
    EXPECT_DOUBLE_EQ(panel.spinBox()->value(), 0.5);
    EXPECT_EQ(panel.slider()->value(), 5);
    // Shrinking the range from -80..100 to 0..20 while the slider is at 80 could clamp it to 20 on
    // the way; exactly one more report shows that no such value gets out.
    ASSERT_EQ(reports.size(), 2);
    EXPECT_NEAR(reports.at(1), 0.5, 1e-9);
    delete panel.widget();
}

TEST(SliderPanel, APanelDestroyedFirstIsSkippedBySetters)
{
    IntPanel panel(nullptr);
    // The panel has to notice a widget deleted from outside: its accessors answer null, and the
    // setters below have nothing to act on.
    delete panel.widget();
    EXPECT_EQ(panel.widget(), nullptr);
    EXPECT_EQ(panel.spinBox(), nullptr);
    panel.setValue(5);
    panel.setMinimum(1);
    panel.setSingleStep(2);
    panel.setFlags(0);
    panel.setEnabled(false);
    // Reaching this line is the result: none of the setters touched the deleted widgets.
    SUCCEED();
}

TEST(Adapter, ConvertsPositionsAndValuesWithItsFactor)
{
    // The factor is the value of one slider position: positions are multiplied by it, values
    // divided by it.
    Adapter adapter(0.5);
    QList<double> sliderDoubles;
    QList<int> sliderInts;
    QList<int> positions;
    QObject::connect(&adapter, static_cast<void (Adapter::*)(double)>(&Adapter::sliderValueChanged),
        [&](double v) { sliderDoubles << v; });
    QObject::connect(&adapter, static_cast<void (Adapter::*)(int)>(&Adapter::sliderValueChanged),
        [&](int v) { sliderInts << v; });
    QObject::connect(&adapter, &Adapter::spinBoxValueChanged, [&](int v) { positions << v; });

    // Position 7 is 3.5: as double, then truncated.
    adapter.setSliderValue(7);
    // One call emits both overloads, each exactly once.
    EXPECT_EQ(sliderDoubles, QList<double> {3.5});
    EXPECT_EQ(sliderInts, QList<int> {3});
    // 3.3 / 0.5 = 6.6, the nearest position 7.
    adapter.setSpinBoxValue(3.3);
    // This direction rounds where the int report above truncates, which would give 6. Position 7
    // stands for 3.5, so a value between positions does not survive the way there and back.
    EXPECT_EQ(positions, QList<int> {7});
}

} // namespace
