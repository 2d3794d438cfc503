// The application style's complex controls under the test skin (data/styles.xml, group
// "Complex controls"): spin boxes, combo boxes, sliders and tool buttons. The style under test
// is a subclass that fixes the sub-control rectangles and slider metrics it is asked for and
// records the arrows, labels and menu-bar items it is asked to paint, so that the probes depend
// only on the complex-control painting.
//
// Test skin colours: spin box border #e02080, focus outline #e01080, gradient #503080 (State_On
// #504080), edit field #105080, separator #e06080, arrows up #107080 (disabled #108080), down
// #109080 (disabled #10a080). Combo box border #e020c0, focus outline #e010c0 filled #6010c0,
// gradient #5030c0 (State_On #5040c0), second line #e050c0, arrow #1060c0 (disabled #1070c0),
// text #1090c0 (not editable #1080c0). Slider lines #c0c001 ... #c0c004, with focus or hover
// #c0c011 ... #c0c014. Flat tool button border #c01050 on #301050, pressed #c02050 on #302050;
// "ToolButton.stateOn.textColor" #f0e010.

#include "ltui_style.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QStyleOption>
#include <QToolBar>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

namespace {

// Background that paint() fills in before the style draws. A pixel that still equals White was
// left untouched by the style, which is how the tests prove that something was not painted.
const QColor White(0xff, 0xff, 0xff);

// One call back into the style, as the recorder saw it.
struct Recorded
{
    // Kept as an int because the two Qt enums overlap in value: both start at 0. The number means
    // something only together with the primitive flag, so a lookup has to compare both.
    int element; // PrimitiveElement or ControlElement
    bool primitive;
    QRect rect;
    QStyle::State state;
    // Colours are copied out of the option's palette at the time of the call, since the option may
    // be a temporary of the caller that is gone when the test looks at the record.
    QColor buttonText; // option palette, Active group
    QColor disabledButtonText; // option palette, Disabled group
    QColor buttonColour; // option palette, Active group
    // Pen colour of the painter on entry to the call, that is, the one a label would be drawn
    // with.
    QColor painterPen;
    QString text;
    // Not owned. The tests compare the pointer with the address of a widget of their own and do
    // not follow it.
    const QWidget *widget;
};

// Stands between the complex-control painting and the elements it delegates to. Calls that come
// back through the virtual functions end in record() and paint nothing, while queries for
// rectangles and metrics are answered from the fields below before LTStyle is asked.
class RecordingStyle : public LTStyle
{
public:
    RecordingStyle()
        : LTStyle(QStringLiteral("titleBarClose"))
    { }

    // Does not forward to LTStyle, so an arrow leaves no pixels and the area beneath it shows its
    // bare background. Forwarding would make the pixel probes in the button areas depend on the
    // arrow's shape.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override
    {
        record(element, true, option, painter, widget);
    }

    // As with primitives, the call stops here. Anything the real label or menu-bar item would draw
    // in turn therefore does not appear in calls, which lets tests demand exactly one entry.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override
    {
        record(element, false, option, painter, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
        SubControl subControl, const QWidget *widget = nullptr) const override
    {
        // An entry counts even if its rectangle is null: SpinBoxWithoutButtonsIsAllEditField
        // stores QRect() to say that there is no button. Testing the rectangle instead of its
        // presence would send that case to LTStyle.
        const auto found = rects.find(subControl);
        if (found != rects.end())
            return found->second;
        return LTStyle::subControlRect(control, option, subControl, widget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
        const QWidget *widget = nullptr) const override
    {
        // These two metrics fix the slider arithmetic. With 20 and 10 the half thickness is 10 and
        // the half length 5, so a groove 100 long is drawn from 5 to 94. Other metrics go to
        // LTStyle.
        if (metric == PM_SliderControlThickness)
            return thickness;
        if (metric == PM_SliderLength)
            return length;
        return LTStyle::pixelMetric(metric, option, widget);
    }

    // Const because the QStyle drawing functions that call it are const, which is why calls is
    // mutable. Both option and painter are dereferenced, so neither may be null.
    void record(int element, bool primitive, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const
    {
        Recorded entry {element, primitive, option->rect, option->state,
            option->palette.color(QPalette::Active, QPalette::ButtonText),
            option->palette.color(QPalette::Disabled, QPalette::ButtonText),
            option->palette.color(QPalette::Active, QPalette::Button), painter->pen().color(),
            QString(), widget};
        // The cast yields null unless the option really is a menu item, so text stays empty for
        // arrows and tool button labels. RollOutToolButtonIsPaintedAsMenuBarItem relies on it.
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option))
            entry.text = item->text;
        calls.push_back(entry);
    }

    // Returns copies in the order of the calls, so a result stays valid after calls is cleared or
    // grows.
    std::vector<Recorded> primitives(QStyle::PrimitiveElement element) const
    {
        std::vector<Recorded> found;
        for (const Recorded &call : calls)
            if (call.primitive && call.element == static_cast<int>(element))
                found.push_back(call);
        return found;
    }

    // Counterpart of primitives() for control elements; the negated flag keeps out a primitive
    // that happens to have the same number.
    std::vector<Recorded> controls(QStyle::ControlElement element) const
    {
        std::vector<Recorded> found;
        for (const Recorded &call : calls)
            if (!call.primitive && call.element == static_cast<int>(element))
                found.push_back(call);
        return found;
    }

    // Keyed by the sub-control's value alone, not by the complex control. Qt reuses these values
    // between controls, for example SC_SpinBoxUp and SC_SliderGroove are both 1, so an entry made
    // for one control also answers for another and the last one written wins.
    std::map<SubControl, QRect> rects;
    int thickness = 20;
    int length = 10;
    // Grows with each painting and is not emptied by paint(). A test that paints several cases has
    // to clear it between them or its counts will include earlier cases.
    mutable std::vector<Recorded> calls;
};

// GoogleTest builds a new fixture for each test, so every test starts with no fixed rectangles and
// no recorded calls and must set up the ones it needs.
class StyleComplexTest : public ::testing::Test
{
protected:
    // Runs once, before the first test of this suite. The StyleComplexWidgets test at the end
    // belongs to another suite and therefore loads the skin itself.
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }

    // Paints control into a white image of the given size; the painter's opacity and pen after
    // the call are kept.
    QImage paint(QStyle::ComplexControl control, const QStyleOptionComplex &option,
        const QSize &size, const QWidget *widget = nullptr)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(White);
        QPainter painter(&image);
        style.drawComplexControl(control, &option, &painter, widget);
        // Opacity and pen must be read while the painter is still active, because after end() it
        // no longer reports the state the style left. Ending it before the return also detaches it
        // from the image that is handed out.
        opacityAfter = painter.opacity();
        penAfter = painter.pen().color();
        painter.end();
        return image;
    }

    QColor at(const QImage &image, int x, int y) { return pixelColour(image, QPoint(x, y)); }

    RecordingStyle style;
    // Outside the range 0 to 1 of a real opacity, so a test that reads it without painting first
    // cannot match by chance.
    double opacityAfter = -1;
    QColor penAfter;
};

// Spin box 60 x 20, buttons column from x = 40: up (40, 2, 18, 8), down (40, 10, 18, 8).
QStyleOptionSpinBox spinOption(QStyle::State state)
{
    QStyleOptionSpinBox spin;
    spin.rect = QRect(0, 0, 60, 20);
    spin.state = state;
    // All four parts are requested, so a missing arrow in a test comes from the rectangles or from
    // a changed subControls, not from this default.
    spin.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame
        | QStyle::SC_SpinBoxEditField;
    return spin;
}

// The two rectangles meet without a gap: both cover columns 40 to 57, up has rows 2 to 9 and down
// rows 10 to 17. Together they fill the height inside the border lines at y = 1 and y = 18.
void useSpinRects(RecordingStyle &style)
{
    style.rects[QStyle::SC_SpinBoxUp] = QRect(40, 2, 18, 8);
    style.rects[QStyle::SC_SpinBoxDown] = QRect(40, 10, 18, 8);
}

TEST_F(StyleComplexTest, SpinBoxBorderFieldSeparatorAndGradient)
{
    useSpinRects(style);
    const QImage plain
        = paint(QStyle::CC_SpinBox, spinOption(QStyle::State_Enabled), QSize(60, 20));
    // Border lines: left at x = 1 (rows 2 .. 17), top at y = 1 (columns 2 .. 57), bottom at y = 18,
    // right at x = 58; the corner pixels stay open.
    EXPECT_EQ(at(plain, 1, 10), QColor("#e02080"));
    EXPECT_EQ(at(plain, 30, 1), QColor("#e02080"));
    EXPECT_EQ(at(plain, 30, 18), QColor("#e02080"));
    EXPECT_EQ(at(plain, 58, 10), QColor("#e02080"));
    // The top line starts at column 2 and the left line at row 2, so the pixel where they would
    // meet belongs to neither.
    EXPECT_EQ(at(plain, 1, 1), White);
    EXPECT_EQ(at(plain, 0, 10), White) << "no focus outline without focus";
    // Edit field from (2, 2) to (41, 17); the separator at x = 41 from y = 3 to 20 - 1 - 2 - 1
    // = 16.
    EXPECT_EQ(at(plain, 2, 2), QColor("#105080"));
    EXPECT_EQ(at(plain, 40, 17), QColor("#105080"));
    EXPECT_EQ(at(plain, 41, 3), QColor("#e06080"));
    EXPECT_EQ(at(plain, 41, 16), QColor("#e06080"));
    // Rows 17 and 2 lie just past the two ends of the separator and show the edit field, which
    // reaches under it. These two probes pin its length, where the two above only prove that it is
    // there.
    EXPECT_EQ(at(plain, 41, 17), QColor("#105080"));
    EXPECT_EQ(at(plain, 41, 2), QColor("#105080"));
    // Buttons column: the arrows' gradient (the recorder paints no arrows).
    EXPECT_EQ(at(plain, 42, 2), QColor("#503080"));
    EXPECT_EQ(at(plain, 57, 17), QColor("#503080"));
    EXPECT_EQ(at(plain, 58, 18), White);

    // State_On changes the colour of the buttons' gradient. The probe at (50, 10) is in the down
    // button's rectangle, which stays bare because the arrow is only recorded.
    const QImage on = paint(
        QStyle::CC_SpinBox, spinOption(QStyle::State_Enabled | QStyle::State_On), QSize(60, 20));
    EXPECT_EQ(at(on, 50, 10), QColor("#504080"));
}

// Column 0 and row 0 lie outside the ordinary border, so only the outline can colour them. The
// pixel at (1, 10) belongs to the border line and must keep the border's colour although the
// outline is drawn as well.
TEST_F(StyleComplexTest, FocusedSpinBoxDrawsOutlineUnderTheBorder)
{
    useSpinRects(style);
    const QImage image = paint(QStyle::CC_SpinBox,
        spinOption(QStyle::State_Enabled | QStyle::State_HasFocus), QSize(60, 20));
    // The outline runs round the edge of the control; the ordinary border lines lie over it.
    EXPECT_EQ(at(image, 0, 10), QColor("#e01080"));
    EXPECT_EQ(at(image, 30, 0), QColor("#e01080"));
    EXPECT_EQ(at(image, 1, 10), QColor("#e02080"));
    EXPECT_EQ(at(image, 10, 10), QColor("#105080")) << "the outline's brush is transparent";
}

// Null button rectangles stand for a spin box whose buttons are hidden. The probes reuse places
// that look different with buttons: (41, 10) is then on the separator and (57, 17) in the
// gradient.
TEST_F(StyleComplexTest, SpinBoxWithoutButtonsIsAllEditField)
{
    style.rects[QStyle::SC_SpinBoxUp] = QRect();
    style.rects[QStyle::SC_SpinBoxDown] = QRect();
    const QImage image
        = paint(QStyle::CC_SpinBox, spinOption(QStyle::State_Enabled), QSize(60, 20));
    EXPECT_EQ(at(image, 2, 2), QColor("#105080"));
    EXPECT_EQ(at(image, 41, 10), QColor("#105080")) << "no separator";
    EXPECT_EQ(at(image, 57, 17), QColor("#105080"));
    EXPECT_EQ(at(image, 58, 10), QColor("#e02080"));
    // The option still asks for both arrows, as spinOption() does by default, so it is the empty
    // rectangles that keep them from being drawn.
    EXPECT_TRUE(style.calls.empty()) << "no arrows";
}

TEST_F(StyleComplexTest, SpinBoxArrowsOnlyThePressedOneSunken)
{
    useSpinRects(style);
    // An arrow is sunken only if the option has State_Sunken and that arrow is the active
    // sub-control. Each of the last three rows lacks one or both, so neither arrow may look
    // pressed there.
    const struct
    {
        const char *name;
        QStyle::SubControl active;
        QStyle::State extra;
        bool upSunken;
        bool downSunken;
    } cases[] = {
        {"idle", QStyle::SC_None, {}, false, false},
        {"up pressed", QStyle::SC_SpinBoxUp, QStyle::State_Sunken, true, false},
        {"down pressed", QStyle::SC_SpinBoxDown, QStyle::State_Sunken, false, true},
        {"up active, not sunken", QStyle::SC_SpinBoxUp, {}, false, false},
        {"spin box on, nothing pressed", QStyle::SC_None, QStyle::State_On, false, false},
        {"spin box sunken, none active", QStyle::SC_None, QStyle::State_Sunken, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would find two up arrows and fail the size check.
        style.calls.clear();
        QStyleOptionSpinBox spin = spinOption(QStyle::State_Enabled | c.extra);
        spin.activeSubControls = c.active;
        paint(QStyle::CC_SpinBox, spin, QSize(60, 20));
        const auto up = style.primitives(QStyle::PE_IndicatorArrowUp);
        const auto down = style.primitives(QStyle::PE_IndicatorArrowDown);
        ASSERT_EQ(up.size(), 1u);
        ASSERT_EQ(down.size(), 1u);
        // The references point into the local vectors up and down, which are copies and outlive
        // this array, not into style.calls.
        const struct
        {
            const Recorded &arrow;
            bool sunken;
        } arrows[] = {{up[0], c.upSunken}, {down[0], c.downSunken}};
        for (const auto &a : arrows) {
            EXPECT_EQ(bool(a.arrow.state & QStyle::State_Sunken), a.sunken);
            // State_On follows the pressed state of the single arrow, not the spin box: in the row
            // with State_On and nothing active, both arrows must arrive without it and with
            // State_Raised.
            EXPECT_EQ(bool(a.arrow.state & QStyle::State_On), a.sunken);
            EXPECT_EQ(bool(a.arrow.state & QStyle::State_Raised), !a.sunken);
            EXPECT_TRUE(a.arrow.state & QStyle::State_Enabled);
        }
    }
}

// QRect corners are inclusive, so (40, 2, 18, 8) ends at 40 + 18 - 1 = 57 and 2 + 8 - 1 = 9. The
// expected rectangles are given by their corners so that the four adjustments can be read off
// directly.
TEST_F(StyleComplexTest, SpinBoxArrowRectanglesAndColours)
{
    useSpinRects(style);
    paint(QStyle::CC_SpinBox, spinOption(QStyle::State_Enabled), QSize(60, 20));
    const auto up = style.primitives(QStyle::PE_IndicatorArrowUp);
    const auto down = style.primitives(QStyle::PE_IndicatorArrowDown);
    ASSERT_EQ(up.size(), 1u);
    ASSERT_EQ(down.size(), 1u);
    // Up (40, 2)-(57, 9) adjusted by (4, 3, 1, 2): (44, 5)-(58, 11).
    EXPECT_EQ(up[0].rect, QRect(QPoint(44, 5), QPoint(58, 11)));
    // Down (40, 10)-(57, 17) adjusted by (4, 0, 1, -1): (44, 10)-(58, 16).
    EXPECT_EQ(down[0].rect, QRect(QPoint(44, 10), QPoint(58, 16)));
    // Both palette groups are filled although the spin box is enabled; the choice between them is
    // left to whoever paints the arrow.
    EXPECT_EQ(up[0].buttonText, QColor("#107080"));
    EXPECT_EQ(up[0].disabledButtonText, QColor("#108080"));
    EXPECT_EQ(down[0].buttonText, QColor("#109080"));
    EXPECT_EQ(down[0].disabledButtonText, QColor("#10a080"));

    // Only the sub-controls asked for get their arrow.
    style.calls.clear();
    QStyleOptionSpinBox upOnly = spinOption(QStyle::State_Enabled);
    // The down rectangle is still set, so the missing arrow here is due to subControls alone.
    upOnly.subControls = QStyle::SC_SpinBoxUp;
    paint(QStyle::CC_SpinBox, upOnly, QSize(60, 20));
    EXPECT_EQ(style.primitives(QStyle::PE_IndicatorArrowUp).size(), 1u);
    EXPECT_EQ(style.primitives(QStyle::PE_IndicatorArrowDown).size(), 0u);
}

// Combo box 60 x 20 with its arrow area at (40, 0, 20, 20).
QStyleOptionComboBox comboOption(QStyle::State state, bool editable)
{
    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 60, 20);
    combo.state = state;
    combo.editable = editable;
    // Requests every part; a test narrows the result through the state, the editable flag and the
    // arrow rectangle.
    combo.subControls = QStyle::SC_All;
    return combo;
}

// Without editing, the gradient fills the whole box and a line in the border colour marks the
// arrow's edge at x = 40. With editing, the field's flat colour covers both probes and that line
// is absent, while the second line at x = 41 and the gradient behind the arrow are the same in
// both cases.
TEST_F(StyleComplexTest, ComboBoxEditableAndNotEditable)
{
    style.rects[QStyle::SC_ComboBoxArrow] = QRect(40, 0, 20, 20);
    const struct
    {
        const char *name;
        bool editable;
        QColor editArea; // at (20, 10)
        QColor arrowEdge; // at (40, 10)
        QColor textPen;
    } cases[] = {
        {"not editable", false, QColor("#5030c0"), QColor("#e020c0"), QColor("#1080c0")},
        {"editable", true, QColor(28, 28, 28), QColor(28, 28, 28), QColor("#1090c0")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = paint(
            QStyle::CC_ComboBox, comboOption(QStyle::State_Enabled, c.editable), QSize(60, 20));
        EXPECT_EQ(at(image, 20, 10), c.editArea);
        EXPECT_EQ(at(image, 40, 10), c.arrowEdge);
        // The arrow-edge line of a non-editable box runs from y = 1 to 18 (over the border rows);
        // the second line at x = 41 likewise, in both cases.
        EXPECT_EQ(at(image, 41, 1), QColor("#e050c0"));
        EXPECT_EQ(at(image, 41, 18), QColor("#e050c0"));
        EXPECT_EQ(at(image, 1, 10), QColor("#e020c0"));
        EXPECT_EQ(at(image, 50, 10), QColor("#5030c0"));
        // The style does not restore the pen, so text drawn next with the same painter takes this
        // colour. Saving and restoring the painter around the whole drawing would lose it.
        EXPECT_EQ(penAfter, c.textPen) << "the text pen is left on the painter";
    }
}

TEST_F(StyleComplexTest, ComboBoxArrowFocusAndStateOn)
{
    style.rects[QStyle::SC_ComboBoxArrow] = QRect(40, 0, 20, 20);
    const QImage image = paint(QStyle::CC_ComboBox,
        comboOption(QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_On, false),
        QSize(60, 20));
    EXPECT_EQ(at(image, 0, 10), QColor("#e010c0"));
    EXPECT_EQ(at(image, 20, 10), QColor("#5040c0"));
    const auto arrows = style.primitives(QStyle::PE_IndicatorArrowDown);
    ASSERT_EQ(arrows.size(), 1u);
    // (40, 0)-(59, 19) adjusted by (4, 3, 0, -1): (44, 3)-(59, 18).
    EXPECT_EQ(arrows[0].rect, QRect(QPoint(44, 3), QPoint(59, 18)));
    // The box's State_On selects the gradient #5040c0 but is taken out of the state passed to the
    // arrow. Other flags, such as the focus, are passed on.
    EXPECT_FALSE(arrows[0].state & QStyle::State_On);
    EXPECT_TRUE(arrows[0].state & QStyle::State_HasFocus);
    EXPECT_EQ(arrows[0].buttonText, QColor("#1060c0"));
    EXPECT_EQ(arrows[0].disabledButtonText, QColor("#1070c0"));
}

// The size follows the orientation, 100 along the slider and 20 across, and must agree with the
// image size given to paint(). Only the parts in subControls are to be drawn, so groove and handle
// can be tested apart.
QStyleOptionSlider sliderOption(
    Qt::Orientation orientation, QStyle::State state, QStyle::SubControls subControls)
{
    QStyleOptionSlider slider;
    slider.orientation = orientation;
    slider.rect = orientation == Qt::Horizontal ? QRect(0, 0, 100, 20) : QRect(0, 0, 20, 100);
    slider.state = state;
    slider.subControls = subControls;
    slider.minimum = 0;
    slider.maximum = 10;
    return slider;
}

// Focus and hover share one set of four colours. The probes just outside each end and side fix the
// extent of the groove, so a shift by one pixel in any direction fails.
TEST_F(StyleComplexTest, SliderGrooveLinesByOrientationAndState)
{
    // Thickness 20 (h = 10), length 10 (5 off either end): the groove runs from 5 to 94.
    style.rects[QStyle::SC_SliderGroove] = QRect(0, 0, 100, 20);
    const struct
    {
        const char *name;
        QStyle::State state;
        const char *colours[4];
    } states[] = {
        {"plain", QStyle::State_Enabled, {"#c0c001", "#c0c002", "#c0c003", "#c0c004"}},
        {"focus", QStyle::State_Enabled | QStyle::State_HasFocus,
            {"#c0c011", "#c0c012", "#c0c013", "#c0c014"}},
        {"hover", QStyle::State_Enabled | QStyle::State_MouseOver,
            {"#c0c011", "#c0c012", "#c0c013", "#c0c014"}},
    };
    for (const auto &s : states) {
        SCOPED_TRACE(s.name);
        // Set again on each pass, because the vertical half of the previous pass has replaced it
        // with the upright rectangle.
        style.rects[QStyle::SC_SliderGroove] = QRect(0, 0, 100, 20);
        QImage image = paint(QStyle::CC_Slider,
            sliderOption(Qt::Horizontal, s.state, QStyle::SC_SliderGroove), QSize(100, 20));
        // Rows 8, 9, 10, 11; the second line starts one pixel further left (x = 5).
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(at(image, 50, 8 + i), QColor(s.colours[i])) << "line " << i + 1;
        // Columns 5 and 6 show the staggered start: the second line already covers x = 5, where
        // the first line is still white and begins at x = 6.
        EXPECT_EQ(at(image, 5, 9), QColor(s.colours[1]));
        EXPECT_EQ(at(image, 5, 8), White);
        EXPECT_EQ(at(image, 6, 8), QColor(s.colours[0]));
        EXPECT_EQ(at(image, 94, 11), QColor(s.colours[3]));
        EXPECT_EQ(at(image, 95, 9), White);
        EXPECT_EQ(at(image, 50, 7), White);
        EXPECT_EQ(at(image, 50, 12), White);

        // Both orientations use the same map key, so the upright rectangle has to be in place
        // before the vertical slider is painted.
        style.rects[QStyle::SC_SliderGroove] = QRect(0, 0, 20, 100);
        image = paint(QStyle::CC_Slider,
            sliderOption(Qt::Vertical, s.state, QStyle::SC_SliderGroove), QSize(20, 100));
        // Columns 7, 8, 9, 10: one pixel lower than the horizontal rows.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(at(image, 7 + i, 50), QColor(s.colours[i])) << "line " << i + 1;
        EXPECT_EQ(at(image, 8, 5), QColor(s.colours[1]));
        EXPECT_EQ(at(image, 7, 5), White);
        EXPECT_EQ(at(image, 10, 94), QColor(s.colours[3]));
        EXPECT_EQ(at(image, 8, 95), White);
        EXPECT_EQ(at(image, 11, 50), White);
        EXPECT_EQ(at(image, 6, 50), White);
    }
}

// Each state has its own picture for each orientation, and focus takes precedence when hover is
// set too. The picture is centred along the slider; across it, it sits at the top edge when
// horizontal and at the right edge when vertical.
TEST_F(StyleComplexTest, SliderHandlePictureByStateWord)
{
    style.rects[QStyle::SC_SliderHandle] = QRect(40, 0, 10, 20);
    const struct
    {
        const char *name;
        QStyle::State state;
        QColor horizontal;
        QColor vertical;
    } cases[] = {
        {"normal", QStyle::State_Enabled, QColor("#a01010"), QColor("#10a010")},
        {"hover", QStyle::State_Enabled | QStyle::State_MouseOver, QColor("#a02010"),
            QColor("#10a020")},
        {"focus", QStyle::State_Enabled | QStyle::State_HasFocus, QColor("#a03010"),
            QColor("#10a030")},
        {"focus wins over hover",
            QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_MouseOver,
            QColor("#a03010"), QColor("#10a030")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Horizontal: the 8 x 14 picture at (40 + (10 - 8) / 2, 0) = (41, 0) .. (48, 13).
        style.rects[QStyle::SC_SliderHandle] = QRect(40, 0, 10, 20);
        QImage image = paint(QStyle::CC_Slider,
            sliderOption(Qt::Horizontal, c.state, QStyle::SC_SliderHandle), QSize(100, 20));
        EXPECT_EQ(at(image, 41, 0), c.horizontal);
        EXPECT_EQ(at(image, 48, 13), c.horizontal);
        // Columns 40 and 49 are inside the 10 pixel wide handle rectangle but outside the 8 pixel
        // picture: one pixel is left over on each side. That they stay white shows the picture is
        // not stretched.
        EXPECT_EQ(at(image, 40, 5), White);
        EXPECT_EQ(at(image, 49, 5), White);
        EXPECT_EQ(at(image, 45, 14), White);
        EXPECT_EQ(at(image, 50, 9), White) << "no groove asked for";

        // Vertical: the 14 x 8 picture at (19 - 14, 40 + (10 - 8) / 2) = (5, 41) .. (18, 48).
        style.rects[QStyle::SC_SliderHandle] = QRect(0, 40, 20, 10);
        image = paint(QStyle::CC_Slider,
            sliderOption(Qt::Vertical, c.state, QStyle::SC_SliderHandle), QSize(20, 100));
        EXPECT_EQ(at(image, 5, 41), c.vertical);
        EXPECT_EQ(at(image, 18, 48), c.vertical);
        EXPECT_EQ(at(image, 4, 45), White);
        EXPECT_EQ(at(image, 19, 45), White);
        EXPECT_EQ(at(image, 10, 40), White);
        EXPECT_EQ(at(image, 10, 49), White);
    }
}

// Groove and handle have valid rectangles, so they would leave visible pixels if they were painted
// without being asked for. With NoTicks the tick marks add nothing either, and the whole image
// must stay white.
TEST_F(StyleComplexTest, SliderTickMarksOnlyDrawNoGrooveOrHandle)
{
    style.rects[QStyle::SC_SliderGroove] = QRect(0, 0, 100, 20);
    style.rects[QStyle::SC_SliderHandle] = QRect(40, 0, 10, 20);
    QStyleOptionSlider slider
        = sliderOption(Qt::Horizontal, QStyle::State_Enabled, QStyle::SC_SliderTickmarks);
    slider.tickPosition = QSlider::NoTicks;
    const QImage image = paint(QStyle::CC_Slider, slider, QSize(100, 20));
    // ASSERT rather than EXPECT stops at the first coloured pixel; otherwise a painted groove
    // could give a message for many of the 2000 pixels.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(at(image, x, y), White) << x << ", " << y;
}

// The menu part is not requested and the button shows text only, so the label is the one element
// left to be delegated.
QStyleOptionToolButton toolButtonOption(QStyle::State state, const QString &text)
{
    QStyleOptionToolButton button;
    button.rect = QRect(0, 0, 40, 20);
    button.state = state;
    button.text = text;
    button.subControls = QStyle::SC_ToolButton;
    button.toolButtonStyle = Qt::ToolButtonTextOnly;
    return button;
}

TEST_F(StyleComplexTest, FlatToolButtonInAPanel)
{
    // The parent must be declared before the child: the button is then destroyed first and takes
    // itself out of the panel. In the other order the panel would delete an object on the stack.
    QWidget panel;
    QWidget button(&panel);
    // Sunken and checked give the same pressed look and label text colour. The lighter label pen
    // needs hover and State_Enabled together; hover on a disabled button keeps the idle pen.
    const struct
    {
        const char *name;
        QStyle::State state;
        QColor border;
        QColor fill;
        QColor labelPen;
        QColor labelText; // invalid: the option's own ButtonText
    } cases[] = {
        {"idle", QStyle::State_Enabled | QStyle::State_AutoRaise, QColor("#c01050"),
            QColor("#301050"), QColor(109, 109, 109), QColor()},
        {"hovered", QStyle::State_Enabled | QStyle::State_AutoRaise | QStyle::State_MouseOver,
            QColor("#c01050"), QColor("#301050"), QColor(148, 148, 148), QColor()},
        {"hovered but disabled", QStyle::State_AutoRaise | QStyle::State_MouseOver,
            QColor("#c01050"), QColor("#301050"), QColor(109, 109, 109), QColor()},
        {"sunken", QStyle::State_Enabled | QStyle::State_AutoRaise | QStyle::State_Sunken,
            QColor("#c02050"), QColor("#302050"), QColor(109, 109, 109), QColor(81, 81, 81)},
        {"checked", QStyle::State_Enabled | QStyle::State_AutoRaise | QStyle::State_On,
            QColor("#c02050"), QColor("#302050"), QColor(109, 109, 109), QColor(81, 81, 81)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        style.calls.clear();
        // Braces do not matter for a flat button.
        QStyleOptionToolButton option = toolButtonOption(c.state, QStringLiteral("{Roll}"));
        // A colour unlike the others expected here, so an option palette passed on unchanged can
        // be told from one whose ButtonText the style has set.
        option.palette.setColor(QPalette::ButtonText, QColor(1, 2, 3));
        const QImage image = paint(QStyle::CC_ToolButton, option, QSize(40, 20), &button);
        // A disabled button is painted at half opacity, so its pixels are blended and cannot equal
        // the skin colours; for it just the label is checked.
        if (c.state & QStyle::State_Enabled) {
            EXPECT_EQ(at(image, 0, 10), c.border);
            EXPECT_EQ(at(image, 20, 10), c.fill);
        }
        const auto labels = style.controls(QStyle::CE_ToolButtonLabel);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(style.calls.size(), 1u) << "nothing but the label";
        EXPECT_EQ(labels[0].painterPen, c.labelPen);
        EXPECT_EQ(labels[0].buttonText, c.labelText.isValid() ? c.labelText : QColor(1, 2, 3));
        EXPECT_EQ(labels[0].widget, &button);
    }
}

// The parent decides: with a QToolBar above it the same auto-raise button does not get the flat
// look. The style then adjusts the option's state and text colour before the base style paints,
// and the recorded label shows the result.
TEST_F(StyleComplexTest, ToolButtonInAToolBarGoesToTheBaseStyle)
{
    QToolBar bar;
    QWidget button(&bar);
    const struct
    {
        const char *name;
        QStyle::State state;
        // False means that the flags are not checked, not that they must be absent: the hovered
        // case brings State_MouseOver itself.
        bool hoveredRaised;
        // The skin's text colour needs an enabled button that is checked or hovered. The checked
        // but disabled case keeps the option's own colour, although its state is still changed.
        bool skinText;
    } cases[] = {
        {"idle", QStyle::State_Enabled | QStyle::State_AutoRaise, false, false},
        {"checked", QStyle::State_Enabled | QStyle::State_AutoRaise | QStyle::State_On, true, true},
        {"hovered", QStyle::State_Enabled | QStyle::State_AutoRaise | QStyle::State_MouseOver,
            false, true},
        {"checked, disabled", QStyle::State_AutoRaise | QStyle::State_On, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        style.calls.clear();
        QStyleOptionToolButton option = toolButtonOption(c.state, QStringLiteral("Go"));
        option.palette.setColor(QPalette::ButtonText, QColor(1, 2, 3));
        const QImage image = paint(QStyle::CC_ToolButton, option, QSize(40, 20), &button);
        EXPECT_NE(at(image, 20, 10), QColor("#301050")) << "not the flat look";
        const auto labels = style.controls(QStyle::CE_ToolButtonLabel);
        ASSERT_EQ(labels.size(), 1u);
        // Holds for the checked cases too: State_On is removed and hover takes its place, so the
        // base style sees a raised button instead of a pressed one.
        EXPECT_FALSE(labels[0].state & QStyle::State_On);
        // (The base style itself drops State_Raised from a disabled auto-raise button.)
        if (c.hoveredRaised) {
            EXPECT_TRUE(labels[0].state & QStyle::State_MouseOver);
            if (c.state & QStyle::State_Enabled) {
                EXPECT_TRUE(labels[0].state & QStyle::State_Raised);
            }
        }
        EXPECT_EQ(labels[0].buttonText, c.skinText ? QColor("#f0e010") : QColor(1, 2, 3));
    }
}

TEST_F(StyleComplexTest, RollOutToolButtonIsPaintedAsMenuBarItem)
{
    QToolBar bar;
    QWidget button(&bar);
    QStyleOptionToolButton option = toolButtonOption(
        QStyle::State_Enabled | QStyle::State_AutoRaise, QStringLiteral("{File}"));
    // An opaque colour to start with, so that the alpha of 0 checked below can only come from the
    // style.
    option.palette.setColor(QPalette::Button, QColor(9, 9, 9));
    paint(QStyle::CC_ToolButton, option, QSize(40, 20), &button);
    ASSERT_EQ(style.calls.size(), 1u);
    // Refers into style.calls and is dangling once the loop below clears it, so all checks on item
    // have to come before that.
    const Recorded &item = style.calls[0];
    EXPECT_FALSE(item.primitive);
    EXPECT_EQ(item.element, QStyle::CE_MenuBarItem);
    // The braces are still in the text when it reaches the menu-bar item; they are not stripped on
    // the way.
    EXPECT_EQ(item.text, QStringLiteral("{File}"));
    EXPECT_EQ(item.rect, QRect(0, 0, 40, 20));
    EXPECT_EQ(item.buttonColour.alpha(), 0);
    EXPECT_EQ(item.widget, &bar) << "the item is painted for the button's parent";

    // Only a text both beginning with "{" and ending with "}" is a roll-out.
    for (const char *text : {"{File", "File}", "File"}) {
        SCOPED_TRACE(text);
        style.calls.clear();
        // The same option is reused with only its text changed, so the lost or missing brace is
        // the one difference from the roll-out painted above.
        option.text = QString::fromLatin1(text);
        paint(QStyle::CC_ToolButton, option, QSize(40, 20), &button);
        EXPECT_TRUE(style.controls(QStyle::CE_MenuBarItem).empty());
    }
}

TEST_F(StyleComplexTest, DisabledControlsFadeExceptInMenus)
{
    style.rects[QStyle::SC_SpinBoxUp] = QRect(40, 2, 18, 8);
    style.rects[QStyle::SC_SpinBoxDown] = QRect(40, 10, 18, 8);
    style.rects[QStyle::SC_ComboBoxArrow] = QRect(40, 0, 20, 20);
    style.rects[QStyle::SC_SliderGroove] = QRect(0, 0, 100, 20);
    style.rects[QStyle::SC_SliderHandle] = QRect(40, 0, 10, 20);
    QWidget panel;
    QWidget inPanel(&panel);
    // Passed as the widget itself, so a control painted directly for a QMenu counts as being in a
    // menu.
    QMenu menu;

    QStyleOptionSpinBox spin = spinOption({});
    QStyleOptionComboBox combo = comboOption({}, false);
    QStyleOptionSlider slider = sliderOption(Qt::Horizontal, {}, QStyle::SC_SliderGroove);
    QStyleOptionToolButton button = toolButtonOption(QStyle::State_AutoRaise, QStringLiteral("Go"));
    // The pointers refer to the option objects above, whose types match the control in the same
    // row; a mismatch would lead to the base style instead of the skin painting.
    const struct
    {
        const char *name;
        QStyle::ComplexControl control;
        QStyleOptionComplex *option;
    } controls[] = {
        {"spin box", QStyle::CC_SpinBox, &spin},
        {"combo box", QStyle::CC_ComboBox, &combo},
        {"slider", QStyle::CC_Slider, &slider},
        {"tool button", QStyle::CC_ToolButton, &button},
    };
    const struct
    {
        const char *name;
        bool enabled;
        const QWidget *widget;
        double opacity;
    } cases[] = {
        {"disabled", false, &inPanel, 0.5},
        {"disabled in a menu", false, &menu, 1.0},
        {"enabled", true, &inPanel, 1.0},
    };
    for (const auto &control : controls) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(control.name) + ", " + c.name);
            // The options are shared by the three cases, so the state is rebuilt each time;
            // otherwise State_Enabled could carry over from one case to a later one.
            control.option->state = QStyle::State_AutoRaise;
            if (c.enabled)
                control.option->state |= QStyle::State_Enabled;
            QImage image(QSize(100, 100), QImage::Format_ARGB32);
            image.fill(White);
            QPainter painter(&image);
            // Differs from both expected results, so the style has to set the opacity outright.
            // Leaving it alone would give 0.25 and multiplying would give 0.25 * 0.5 = 0.125. This
            // is also why the test does not use paint(), whose painter starts at 1.
            painter.setOpacity(0.25);
            style.drawComplexControl(control.control, control.option, &painter, c.widget);
            EXPECT_DOUBLE_EQ(painter.opacity(), c.opacity);
        }
    }
}

TEST_F(StyleComplexTest, DisabledSpinBoxBorderIsHalfOpaque)
{
    useSpinRects(style);
    const QImage image = paint(QStyle::CC_SpinBox, spinOption({}), QSize(60, 20));
    // #e02080 at half opacity over white: (240, 144, 192) within rounding.
    const QColor seen = at(image, 1, 10);
    // Red is (224 + 255) / 2 = 239.5, green (32 + 255) / 2 = 143.5 and blue (128 + 255) / 2 =
    // 191.5. Each falls between two whole numbers, hence the tolerance of 1.
    EXPECT_NEAR(seen.red(), 240, 1);
    EXPECT_NEAR(seen.green(), 144, 1);
    EXPECT_NEAR(seen.blue(), 192, 1);
    EXPECT_DOUBLE_EQ(opacityAfter, 0.5) << "the opacity is left on the painter";
}

TEST_F(StyleComplexTest, OptionOfAnotherTypeOrNoWidgetGoesToTheBaseStyle)
{
    useSpinRects(style);
    style.rects[QStyle::SC_ComboBoxArrow] = QRect(40, 0, 20, 20);
    // Its type tag is that of the complex base option, so qstyleoption_cast to a spin box, combo
    // box, slider or tool button option gives null.
    QStyleOptionComplex plain;
    plain.rect = QRect(0, 0, 60, 20);
    // Enabled, so that skin painting would be at full opacity and its exact colours would be found
    // by the checks below.
    plain.state = QStyle::State_Enabled;
    // A plain complex option for each skin-painted control: no skin colour appears and nothing
    // is read through a wrong cast.
    for (QStyle::ComplexControl control :
        {QStyle::CC_SpinBox, QStyle::CC_ComboBox, QStyle::CC_Slider, QStyle::CC_ToolButton}) {
        SCOPED_TRACE(int(control));
        const QImage image = paint(control, plain, QSize(60, 20));
        EXPECT_NE(at(image, 1, 10), QColor("#e02080"));
        EXPECT_NE(at(image, 1, 10), QColor("#e020c0"));
    }

    // A spin-box option handed in for a combo box is not painted as a spin box either.
    const QImage crossed
        = paint(QStyle::CC_ComboBox, spinOption(QStyle::State_Enabled), QSize(60, 20));
    EXPECT_NE(at(crossed, 1, 10), QColor("#e020c0"));
    EXPECT_NE(at(crossed, 10, 10), QColor("#105080"));

    // A flat-looking tool button without its widget: the parent cannot be asked, so the base
    // style paints it.
    const QImage noWidget = paint(QStyle::CC_ToolButton,
        toolButtonOption(QStyle::State_Enabled | QStyle::State_AutoRaise, QStringLiteral("Go")),
        QSize(40, 20), nullptr);
    EXPECT_NE(at(noWidget, 0, 10), QColor("#c01050"));
    EXPECT_NE(at(noWidget, 20, 10), QColor("#301050"));
}

// Whether any pixel of image has exactly colour.
bool containsColour(const QImage &image, const QColor &colour)
{
    // Stops at the first match and gives false for an empty image. The comparison is exact, so a
    // pixel blended by smoothing or opacity does not count.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pixelColour(image, QPoint(x, y)) == colour)
                return true;
    return false;
}

// Qt's own widgets reach the skin painting with their own options: the field corners and the
// border of a spin box and a combo box, the groove and handle of a slider.
TEST(StyleComplexWidgets, QtWidgetsArePaintedFromTheSkin)
{
    ASSERT_TRUE(useTestSkin());
    // Declared before the widgets because setStyle() does not take ownership: the style has to
    // outlive them. It is a plain LTStyle, so arrows, labels and sub-control rectangles are the
    // real ones and most probes search for a colour instead of relying on a position.
    LTStyle style(QStringLiteral("titleBarClose"));

    QSpinBox spin;
    spin.setStyle(&style);
    spin.resize(80, 24);
    QImage image = renderWidget(&spin);
    EXPECT_EQ(pixelColour(image, QPoint(1, 12)), QColor("#e02080"));
    // (The line edit child covers most of the edit field; the field shows beside it.)
    EXPECT_TRUE(containsColour(image, QColor("#105080"))) << "edit field";
    EXPECT_TRUE(containsColour(image, QColor("#503080"))) << "buttons' gradient";
    EXPECT_TRUE(containsColour(image, QColor("#e06080"))) << "separator";

    const struct
    {
        const char *name;
        bool editable;
        // Colour at (2, 21), the bottom left pixel inside the border of a box 24 high. It shows
        // the gradient or, when editable, the flat field colour, the same pair as in
        // ComboBoxEditableAndNotEditable.
        QColor corner;
    } combos[] = {
        {"not editable", false, QColor("#5030c0")},
        {"editable", true, QColor(28, 28, 28)},
    };
    for (const auto &c : combos) {
        SCOPED_TRACE(c.name);
        QComboBox combo;
        combo.setStyle(&style);
        combo.setEditable(c.editable);
        combo.resize(100, 24);
        image = renderWidget(&combo);
        EXPECT_EQ(pixelColour(image, QPoint(1, 12)), QColor("#e020c0"));
        EXPECT_EQ(pixelColour(image, QPoint(2, 21)), c.corner);
    }

    QSlider slider(Qt::Horizontal);
    slider.setStyle(&style);
    slider.resize(120, 24);
    image = renderWidget(&slider);
    // The second groove line in its plain colour: a slider with focus or hover would show #c0c012
    // and another handle picture, so this also depends on the widget being rendered with neither.
    EXPECT_TRUE(containsColour(image, QColor("#c0c002"))) << "groove";
    EXPECT_TRUE(containsColour(image, QColor("#a01010"))) << "normal handle";
}

} // namespace
