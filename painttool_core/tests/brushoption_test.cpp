// The brush options: defaults and the state layouts, binding by role, presets saved through the
// name prompt and loaded only when whole, the stamp, and the outline cursor.

#include "options/brushoption.h"
#include "brushtestsupport.h"
#include "base/tool.h"

#include <QBuffer>
#include <QDataStream>
#include <QGuiApplication>
#include <QScreen>
#include <QListWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// Two opaque colours that differ in all three channels, so a stamp painted with the wrong one
// cannot pass by chance.
class FixedColours : public GlobalSettings
{
public:
    QColor foregroundColor() const override { return QColor(200, 10, 20); }
    QColor backgroundColor() const override { return QColor(10, 220, 30); }
};

// Serialises the option into a fresh array, so two options or two moments can be compared byte for
// byte. An option that writes nothing gives an empty array.
QByteArray stateOf(const Option &option)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    option.serialize(&stream);
    return bytes;
}

// The settings that the brush and the stamp share. The angle is left out because the stamp's
// layout has none; tests on the brush read it through shapeAngel().
struct Values
{
    int falloff, opacity, size, offset;
    bool hide, pressureOpacity, pressureSize;
};

Values valuesOf(BaseBrushOption &option)
{
    // The list fills the fields by position, in their declared order. The four integers are next
    // to each other, so swapping two here would still compile and compare the wrong values.
    return {option.falloffOption()->value(), option.opacityOption()->value(),
        option.sizeOption()->value(), option.offsetOption()->value(),
        option.hideCursorOption()->value(), option.pressureOpacityOption()->value(),
        option.pressureSizeOption()->value()};
}

// Uses EXPECT throughout, so one run reports every value that differs and not just the first.
void expectValues(BaseBrushOption &option, const Values &expected)
{
    const Values actual = valuesOf(option);
    EXPECT_EQ(actual.falloff, expected.falloff);
    EXPECT_EQ(actual.opacity, expected.opacity);
    EXPECT_EQ(actual.size, expected.size);
    EXPECT_EQ(actual.offset, expected.offset);
    EXPECT_EQ(actual.hide, expected.hide);
    EXPECT_EQ(actual.pressureOpacity, expected.pressureOpacity);
    EXPECT_EQ(actual.pressureSize, expected.pressureSize);
}

// A state written by hand in a layout: stops, the four integers, [angle], the switches, the
// falloff shapes' cell, [the brush shapes' cell].
QByteArray handState(bool brushLayout, qint32 size, int stops = 2)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The count takes the first four bytes. The preset test overwrites exactly these to claim more
    // stops than follow.
    stream << quint32(stops);
    // Stop i lies at (i, i) with alpha 255 * (1 - i): 255 for the first and 0 for the second. A
    // third would get -255, outside the range of a colour, so pass at most 2.
    for (int i = 0; i < stops; ++i)
        stream << ColorPoint(QPointF(i, i), QColor(255, 255, 255, 255 * (1 - i)), 1);
    // Falloff 30, opacity 60, the caller's size and offset 12, in that order. The size is written
    // unchecked, so a test can hand in 9999 or -4. Each value must stay a qint32, since the reader
    // counts on four bytes apiece.
    stream << qint32(30) << qint32(60) << size << qint32(12);
    if (brushLayout)
        stream << qint32(45);
    // Cursor hidden and both pressure switches off, each the opposite of its default, so a load
    // that skips them shows. The cell that follows is row 0, column 1.
    stream << true << false << false << qint32(0) << qint32(1);
    if (brushLayout)
        stream << qint32(0) << qint32(0);
    return bytes;
}

} // namespace

TEST(BrushOptionTest, NewOptionHoldsTheDefaultsAndItsStateLayout)
{
    // Declared first in each test that builds an option or a cursor, so it is destroyed last and
    // outlives them.
    BrushSkin skin;
    BrushOption brush(QStringLiteral("Brush"));
    expectValues(brush, {50, 100, 50, 1, false, true, true});
    EXPECT_EQ(brush.shapeAngel(), 0);
    EXPECT_EQ(brush.brushSize(), QSize(50, 50));
    // Stops: a 4-byte count and two stops of 31 bytes (two doubles, a 11-byte colour, the move
    // bits) = 66; five integers 20; three switches 3; two cells 16: 105.
    EXPECT_EQ(brush.defaultState().size(), 105);
    // A new option must already be in its default state, down to the byte, with no reset needed
    // first.
    EXPECT_EQ(stateOf(brush), brush.defaultState());

    // The clone stamp's layout has no angle and no brush shapes: 66 + 16 + 3 + 8 = 93.
    BaseBrushOption stamp(QStringLiteral("Stamp"), nullptr, true);
    EXPECT_EQ(stateOf(stamp).size(), 93);
    // With false as the last argument the option writes no state at all, not even a count of
    // stops.
    BaseBrushOption bare(QStringLiteral("Bare"), nullptr, false);
    EXPECT_EQ(stateOf(bare).size(), 0);
}

TEST(BrushOptionTest, ResetRestoresEveryValueAndTheProfile)
{
    BrushSkin skin;
    BrushOption brush(QStringLiteral("Brush"));
    // Each call from here to the restore moves a setting off its default, so a value the reset
    // forgets stays visible.
    brush.setSize(321);
    brush.setFalloff(7);
    brush.setOpacity(3);
    brush.setOffset(80);
    brush.angleOption()->setValue(120);
    brush.hideCursorOption()->setValue(true);
    brush.pressureSizeOption()->setValue(false);
    // One stop in place of two, so the reset has to bring back the number of stops as well as
    // their values.
    brush.falloffProfile()->setPoints({ColorPoint(QPointF(0.5, 0.5), QColor(255, 255, 255, 128))});
    brush.falloffShapes()->setCurrentCell(0, 1);

    brush.restoreDefaultState();
    expectValues(brush, {50, 100, 50, 1, false, true, true});
    EXPECT_EQ(brush.shapeAngel(), 0);
    const QList<ColorPoint> stops = brush.falloffProfile()->storedPoints();
    ASSERT_EQ(stops.size(), 2);
    EXPECT_EQ(stops.at(0).pos, QPointF(0, 0));
    EXPECT_EQ(stops.at(0).color.alpha(), 255);
    EXPECT_EQ(stops.at(1).pos, QPointF(1, 1));
    EXPECT_EQ(stops.at(1).color.alpha(), 0);
    // The byte comparison also covers what is not read one by one above, such as the chosen
    // falloff shape.
    EXPECT_EQ(stateOf(brush), brush.defaultState());
}

TEST(BrushOptionTest, ModelsBindByRoleAndShapeRolesOnlyOnTheBrush)
{
    BrushSkin skin;
    struct Case
    {
        ModelRole role;
        int value;
    };
    const Case cases[] = {{FalloffRole, 20}, {SizeRole, 77}, {OffsetRole, 33},
        {OpacityRole, 44}, {FalloffShapeRole, 1}, {BrushShapeRole, 0}, {AngleRole, 90}};
    BrushOption brush(QStringLiteral("Brush"));
    BaseBrushOption stamp(QStringLiteral("Stamp"), nullptr, true);
    for (const Case &c : cases) {
        // The brush and the stamp get a model each. With a shared one, the item count could not
        // tell which of them had bound.
        Model<int> brushModel(c.value);
        Model<int> stampModel(c.value);
        brush.setModel<int>(&brushModel, c.role);
        stamp.setModel<int>(&stampModel, c.role);
        // Binding pushes the model's value in; a role the option lacks binds nothing.
        EXPECT_EQ(brushModel.items().size(), 1) << c.role;
        // The last two roles in the table belong to the brush alone. For them the stamp must leave
        // its model without items and raise no error.
        const bool stampHasRole = c.role != BrushShapeRole && c.role != AngleRole;
        EXPECT_EQ(stampModel.items().size(), stampHasRole ? 1 : 0) << c.role;
        // Both models end with this turn of the loop while the options live on, so the link is
        // taken off first.
        brushModel.removeItem(*brushModel.items().begin());
        if (stampHasRole)
            stampModel.removeItem(*stampModel.items().begin());
    }
    Model<int> angle(90);
    brush.setModel<int>(&angle, AngleRole);
    EXPECT_EQ(brush.shapeAngel(), 90);
    Model<int> size(77);
    stamp.setModel<int>(&size, SizeRole);
    EXPECT_EQ(stamp.brushSize(), QSize(77, 77));

    // A list model, unlike the integer models above. The value type and the role must both fit for
    // a binding to happen.
    Model<QList<ColorPoint>> profile({ColorPoint(QPointF(0.25, 0), QColor(255, 255, 255))});
    // The loop bound this same role with an integer model. With a list of stops it must bind
    // nothing, and only FalloffProfileRole takes the list.
    stamp.setModel<QList<ColorPoint>>(&profile, FalloffShapeRole);
    EXPECT_TRUE(profile.items().isEmpty());
    stamp.setModel<QList<ColorPoint>>(&profile, FalloffProfileRole);
    ASSERT_EQ(stamp.falloffProfile()->storedPoints().size(), 1);
    EXPECT_EQ(stamp.falloffProfile()->storedPoints().at(0).pos.x(), 0.25);
}

TEST(BrushOptionTest, PanelOffersTheRangesOfItsSettings)
{
    BrushSkin skin;
    BrushOption brush(QStringLiteral("Brush"));
    // The panel is made without a parent, so the test owns it and deletes it.
    std::unique_ptr<QWidget> panel(brush.makeWidget());
    QStringList buttons;
    for (QPushButton *button : panel->findChildren<QPushButton *>())
        buttons << button->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Reset")));
    EXPECT_TRUE(buttons.contains(QStringLiteral("Save")));
    // Falloff 1..100, opacity 0..100, size 1..500, offset 1..100, angle 0..180, in panel order.
    QList<QPair<int, int>> ranges;
    for (QSpinBox *box : panel->findChildren<QSpinBox *>())
        ranges << qMakePair(box->minimum(), box->maximum());
    const QList<QPair<int, int>> expected = {
        {1, 100}, {0, 100}, {1, 500}, {1, 100}, {0, 180}};
    // Comparing whole lists checks the order and the number as well: a sixth spin box, or two that
    // changed places, would fail here.
    EXPECT_EQ(ranges, expected);
}

TEST(BrushOptionTest, PresetsApplyOnlyWhenWholeInTheOwnLayout)
{
    BrushSkin skin;
    // The brush preset is 105 bytes and the stamp preset 93. The 12 bytes between them are the
    // angle (4) and the brush shapes' cell (8).
    const QByteArray brushPreset = handState(true, 120);
    const QByteArray stampPreset = handState(false, 120);
    struct Case
    {
        const char *what;
        bool brushReader;
        QByteArray bytes;
        bool applies;
    };
    // In the wrong reader a brush preset leaves 12 bytes over and a stamp preset ends 12 short.
    // The preset cut by one byte has 104 of 105, so nearly all of it can be read before the lack
    // shows. The oversized count claims 2147483647 stops with only 101 bytes behind it.
    const Case cases[] = {
        {"brush layout into a brush", true, brushPreset, true},
        {"stamp layout into a stamp", false, stampPreset, true},
        {"brush layout into a stamp", false, brushPreset, false},
        {"stamp layout into a brush", true, stampPreset, false},
        {"empty", true, QByteArray(), false},
        {"cut by one byte", true, brushPreset.left(brushPreset.size() - 1), false},
        {"one byte too many", false, stampPreset + QByteArray(1, '\0'), false},
        // The first stop's colour begins after the count (4) and its position (16).
        {"a colour of no model", true, handState(true, 120).replace(20, 1, "\x29", 1), false},
        {"a count beyond the bytes", true, handState(true, 120, 2).replace(0, 4,
                                                QByteArray("\x7f\xff\xff\xff", 4)), false},
    };
    for (const Case &c : cases) {
        // Each case gets a new option, so a preset applied by one case cannot hide a failure in
        // the next.
        std::unique_ptr<BaseBrushOption> option;
        if (c.brushReader)
            option.reset(new BrushOption(QStringLiteral("Brush")));
        else
            option.reset(new BaseBrushOption(QStringLiteral("Stamp"), nullptr, true));
        // Taken before the load, because a refused preset must leave every byte of the state as it
        // was. Values applied while reading, before the end has been checked, would show up as a
        // difference.
        const QByteArray before = stateOf(*option);
        EXPECT_EQ(option->loadState(c.bytes), c.applies) << c.what;
        if (c.applies) {
            expectValues(*option, {30, 60, 120, 12, true, false, false});
            EXPECT_EQ(option->falloffShapes()->currentIndex().column(), 1) << c.what;
        } else {
            EXPECT_EQ(stateOf(*option), before) << c.what;
        }
    }
}

TEST(BrushOptionTest, LoadedValuesAreKeptInTheirRanges)
{
    BrushSkin skin;
    BrushOption brush(QStringLiteral("Brush"));
    // A number out of range does not make a preset invalid: the load succeeds and the value is
    // brought to the nearest limit, 9999 to 500 and -4 to 1.
    ASSERT_TRUE(brush.loadState(handState(true, 9999)));
    EXPECT_EQ(brush.sizeOption()->value(), 500);
    // The cursor must receive the limited size, not the 9999 that was read.
    EXPECT_EQ(brush.brushCursor()->size(), 500);
    ASSERT_TRUE(brush.loadState(handState(true, -4)));
    EXPECT_EQ(brush.sizeOption()->value(), 1);

    // Through the store: a saved preset loads by name, a missing one changes nothing.
    BrushTemplatesLoader::instance()->savePreset(
        QStringLiteral("Big"), handState(true, 9999), QImage());
    // Moves the size away from 500, so the 500 expected next can only come from the preset.
    brush.setSize(50);
    // Emitting the signal stands in for a pick in the presets popup and takes the same path into
    // the option.
    emit brush.presetsOption()->selectedTemplate(QStringLiteral("Big"));
    EXPECT_EQ(brush.sizeOption()->value(), 500);
    emit brush.presetsOption()->selectedTemplate(QStringLiteral("Missing"));
    EXPECT_EQ(brush.sizeOption()->value(), 500);
}

TEST(BrushOptionTest, NamePromptRefusesEmptyAndExistingNames)
{
    BrushSkin skin;
    // The single byte is no valid state, but only the name counts in this test, as this preset is
    // never loaded.
    BrushTemplatesLoader::instance()->savePreset(QStringLiteral("Soft"), QByteArray("x"), QImage());
    struct Case
    {
        const char *what;
        // The answers to the name prompt in order. The buttons below answer the warnings: Ok asks
        // for a name again, Cancel gives up.
        QStringList texts;
        QList<QMessageBox::StandardButton> buttons;
        QString saved; // empty: nothing saved
        QStringList warnings;
    };
    // Both messages are compared letter for letter with what the option shows, so a change of
    // wording there must be made here too.
    const QString empty = QStringLiteral("Name is empty.\nPlease enter another name");
    const QString taken =
        QStringLiteral("Template with the some name already exists.\nPlease enter another name");
    // The checks look at the name without its outer spaces, so "   " is empty and " Soft " is
    // taken, yet a good name is saved as typed, as "Wide  " shows. Case matters: "soft" can stand
    // beside "Soft".
    const Case cases[] = {
        {"white space, then cancel", {QStringLiteral("   ")}, {QMessageBox::Cancel}, QString(),
            {empty}},
        {"white space, ok, then a name", {QStringLiteral(" \t"), QStringLiteral("Hard")},
            {QMessageBox::Ok}, QStringLiteral("Hard"), {empty}},
        {"existing name, then cancel", {QStringLiteral("Soft")}, {QMessageBox::Cancel}, QString(),
            {taken}},
        {"existing name with spaces", {QStringLiteral(" Soft "), QStringLiteral("Other")},
            {QMessageBox::Ok}, QStringLiteral("Other"), {taken}},
        {"other case", {QStringLiteral("soft")}, {}, QStringLiteral("soft"), {}},
        {"trailing spaces kept", {QStringLiteral("Wide  ")}, {}, QStringLiteral("Wide  "), {}},
        {"dialog cancelled", {}, {}, QString(), {}},
    };
    for (const Case &c : cases) {
        BrushOption brush(QStringLiteral("Brush"));
        // Presets saved by earlier cases stay in the store, so each case compares with the list as
        // it found it, plus its own name at the end.
        const QStringList before = BrushTemplatesLoader::instance()->presetNameList();
        QueuedPrompts prompts;
        for (const QString &text : c.texts)
            prompts.enterText(text);
        for (QMessageBox::StandardButton button : c.buttons)
            prompts.pressButton(button);
        brush.exportBrushPreset();

        QStringList warnings;
        // The loop goes through a const reference, so it does not detach the list of prompts.
        for (const OVPrompt &prompt : qAsConst(prompts.asked)) {
            if (prompt.kind == OVPrompt::Text) {
                EXPECT_EQ(prompt.text, QStringLiteral("Enter name for new Brush Preset"));
            } else {
                EXPECT_EQ(prompt.title, QStringLiteral("Incorrect name"));
                EXPECT_EQ(prompt.buttons, QMessageBox::Ok | QMessageBox::Cancel);
                warnings << prompt.text;
            }
        }
        EXPECT_EQ(warnings, c.warnings) << c.what;
        QStringList expected = before;
        if (!c.saved.isEmpty())
            expected << c.saved;
        EXPECT_EQ(BrushTemplatesLoader::instance()->presetNameList(), expected) << c.what;
        if (!c.saved.isEmpty()) {
            // The preset must hold exactly what the brush would serialise now, so saving does not
            // alter the brush either.
            EXPECT_EQ(BrushTemplatesLoader::instance()->presetAt(c.saved), stateOf(brush));
            EXPECT_EQ(BrushTemplatesLoader::instance()->presetPreviewAt(c.saved).size(),
                QSize(50, 50));
        }
    }
}

TEST(BrushOptionTest, SavedPresetReachesOpenPopupsAndLaterOnes)
{
    BrushSkin skin;
    BrushOption brush(QStringLiteral("Brush"));
    // Built before anything is saved, so its list can only fill if the popup hears of new presets
    // while it is open.
    std::unique_ptr<QWidget> open(brush.widgetPresets());
    // These casts are unchecked. They hold only while widgetPresets() returns a ButtonContainer
    // with a BrushTemplatesWidget inside, so a change to that nesting must be followed here and
    // below.
    auto *openList = static_cast<BrushTemplatesWidget *>(
        static_cast<ButtonContainer *>(open.get())->innerWidget())->ui()->listWidget;
    QueuedPrompts prompts;
    // The prompts take the answers in order: "A" goes to the popup's signal and "B" to the direct
    // export.
    prompts.enterText(QStringLiteral("A"));
    prompts.enterText(QStringLiteral("B"));
    // The popup's "Save Current Brush" asks through the option, as the panel's "Save" does.
    emit static_cast<BrushTemplatesWidget *>(
        static_cast<ButtonContainer *>(open.get())->innerWidget())->saveCurrentBrush();
    brush.exportBrushPreset();
    // Stops the test if an entry is missing, since item() returns null for a row that does not
    // exist.
    ASSERT_EQ(openList->count(), 2);
    EXPECT_EQ(openList->item(0)->text(), QStringLiteral("A"));
    EXPECT_EQ(openList->item(1)->text(), QStringLiteral("B"));
    std::unique_ptr<QWidget> later(brush.widgetPresets());
    auto *laterList = static_cast<BrushTemplatesWidget *>(
        static_cast<ButtonContainer *>(later.get())->innerWidget())->ui()->listWidget;
    ASSERT_EQ(laterList->count(), 2);
    EXPECT_EQ(laterList->item(0)->text(), QStringLiteral("A"));
    EXPECT_EQ(laterList->item(1)->text(), QStringLiteral("B"));
}

TEST(BrushOptionTest, StampTakesTheColourOfTheButtonThatStartedTheStroke)
{
    BrushSkin skin;
    // The stamp is given the address of this object, so it is declared before the stamp and
    // outlives it.
    FixedColours colours;
    BaseBrushOption stamp(QStringLiteral("Stamp"), nullptr, true);
    std::unique_ptr<QWidget> strip(stamp.falloffProfile()->makeWidget());
    stamp.setGlobalSettings(&colours);
    stamp.setSize(20);
    stamp.falloffShapes()->setCurrentCell(0, 1); // the square
    struct Case
    {
        bool left;
        QColor colour;
    };
    for (const Case &c : {Case{true, colours.foregroundColor()},
             Case{false, colours.backgroundColor()}}) {
        stamp.setUseForegroundColor(c.left);
        const QImage image = stamp.brushTemplate();
        ASSERT_EQ(image.size(), QSize(20, 20));
        const QColor centre = image.pixelColor(10, 10);
        // rgb() ignores the alpha of the pixel, which is why alpha gets a check of its own.
        EXPECT_EQ(centre.rgb(), c.colour.rgb());
        EXPECT_EQ(centre.alpha(), 255);
        // The square does not reach the edge of the image, so the corner stays clear with either
        // colour.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    }
}

TEST(BrushOptionTest, RotatedStampIsScaledBackIntoTheBrushSize)
{
    BrushSkin skin;
    FixedColours colours;
    BrushOption brush(QStringLiteral("Brush"));
    std::unique_ptr<QWidget> strip(brush.falloffProfile()->makeWidget());
    brush.setGlobalSettings(&colours);
    brush.setSize(40);
    brush.setFalloff(1);
    brush.falloffShapes()->setCurrentCell(0, 1); // the square, inset by 2 of 40
    brush.brushShapes()->setCurrentCell(0, 0); // opaque in its top half
    const QImage upright = brush.brushTemplate();
    ASSERT_EQ(upright.size(), QSize(40, 40));
    // The two probes lie 12 pixels above and below the middle, at y = 20 - 12 and 20 + 12, well
    // inside the square and clear of its edges.
    EXPECT_EQ(upright.pixelColor(20, 8).alpha(), 255);
    EXPECT_EQ(upright.pixelColor(20, 32).alpha(), 0);

    brush.angleOption()->setValue(90);
    const QImage turned = brush.brushTemplate();
    ASSERT_EQ(turned.size(), QSize(40, 40));
    // A quarter turn clockwise brings the top half to the right.
    EXPECT_EQ(turned.pixelColor(32, 20).alpha(), 255);
    EXPECT_EQ(turned.pixelColor(8, 20).alpha(), 0);

    // At 45 degrees a 40 pixel square needs a box of about 57 (40 times the root of 2), so the
    // turned image has to be scaled down to fit 40 again.
    brush.angleOption()->setValue(45);
    EXPECT_EQ(brush.brushTemplate().size(), QSize(40, 40));
}

namespace {

// The columns of a row of the image where a pixel passes the test, as [first, last].
QPair<int, int> spanOnRow(const QImage &image, int y, const std::function<bool(QColor)> &test)
{
    // -1 means not found. A row without a match gives (-1, -1), which the width formula last -
    // first + 1 would turn into 1, not 0.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (test(image.pixelColor(x, y))) {
            // The first match is kept and the last is overwritten each time, so gaps between them
            // do not matter: matches at 2 and 21 alone give a width of 20.
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return qMakePair(first, last);
}

} // namespace

TEST(BrushCursorTest, OutlineAtSizeTenAndScaleTwo)
{
    BrushSkin skin;
    QImage style(8, 8, QImage::Format_ARGB32);
    style.fill(QColor(255, 0, 0));
    // Stored under the name the cursor looks up when no other style has been set.
    skin.set(QStringLiteral("brush_cursor"), style);

    BrushCursor cursor(10, 0.5);
    cursor.setFallofImage(discShape(40));
    // Size 10 at scale 2 is 20 pixels on screen, and the image adds 5, giving 25. Its middle pixel
    // is therefore 12.
    const QImage image = cursor.renderCursor(2.0);
    ASSERT_EQ(image.size(), QSize(25, 25));
    // Outline: the disc's full width times 20 / 40 is 20 pixels; the halo about 2 wider. The row
    // through the middle crosses both, the style image sits in the middle.
    const int middle = 12;
    // Dark picks out the outline alone, while the looser test below also takes in the pale halo.
    // The red style image has a value of 255, so it is not dark and only leaves a gap inside the
    // outline's span.
    const auto dark = [](QColor c) { return c.alpha() > 100 && c.value() < 100; };
    const auto any = [](QColor c) { return c.alpha() > 40; };
    const QPair<int, int> outline = spanOnRow(image, middle, dark);
    const QPair<int, int> all = spanOnRow(image, middle, any);
    // Accepts widths of 19, 20 and 21, as the edge pixels may fall on either side of the
    // threshold.
    EXPECT_NEAR(outline.second - outline.first + 1, 20, 1.5);
    // The halo's 2-pixel pen reaches a pixel beyond its path on each side.
    EXPECT_GE(all.second - all.first + 1, outline.second - outline.first + 1 + 2);
    EXPECT_LE(all.second - all.first + 1, 25);
    EXPECT_GT(image.pixelColor(middle, middle).red(), 200);
    EXPECT_LT(image.pixelColor(middle, middle).green(), 50);

    // The style image is drawn only when narrower than the 20 pixels of the brush on screen.
    for (int width : {19, 20, 24}) {
        QImage other(width, width, QImage::Format_ARGB32);
        other.fill(QColor(255, 0, 0));
        skin.set(QStringLiteral("wide_style"), other);
        // The name stays the same from the second turn on while the image behind it changes, so
        // the cursor must not go on using the 19 pixel image.
        cursor.setCursorStyleName(QStringLiteral("wide_style"));
        // Neither outline passes through the middle, so that pixel is clear unless the style image
        // was drawn.
        EXPECT_EQ(cursor.renderCursor(2.0).pixelColor(middle, middle).alpha() > 0, width < 20)
            << width;
    }
}

TEST(BrushCursorTest, FullFalloffCollapsesTheInnerOutlineAndTinyBrushesHaveNoHalo)
{
    BrushSkin skin;
    BrushCursor cursor(10, 1.0);
    cursor.setFallofImage(discShape(40));
    const QRectF inner = cursor.innerOutline().boundingRect();
    // At falloff 1.0 the inner outline shrinks to a single point, which must lie at the centre of
    // the outer one and not at the origin.
    EXPECT_EQ(inner.size(), QSizeF(0, 0));
    EXPECT_NEAR(inner.center().x(), cursor.outline().boundingRect().center().x(), 1e-9);
    EXPECT_NEAR(inner.center().y(), cursor.outline().boundingRect().center().y(), 1e-9);

    for (int size : {1, 2}) {
        cursor.setSize(size);
        cursor.setFalloff(0.5);
        const QImage image = cursor.renderCursor(1.0);
        // The margin of 5 stays the same for tiny brushes: 6 pixels for size 1 and 7 for size 2.
        ASSERT_EQ(image.size(), QSize(size + 5, size + 5)) << size;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A visible pixel brighter than 128 would belong to the halo. Clear pixels are
                // passed over, as their colour means nothing.
                EXPECT_FALSE(c.alpha() > 0 && c.value() > 128) << "white at " << x << "," << y;
            }
        }
    }
    // Nothing to draw: a scale beyond any zoom or no number, no falloff image, size 0, falloff 0.
    EXPECT_TRUE(cursor.renderCursor(1e300).isNull());
    EXPECT_TRUE(cursor.renderCursor(std::numeric_limits<double>::quiet_NaN()).isNull());
    // A new cursor that never receives a falloff image, since the other one keeps its own.
    BrushCursor empty(10, 0.5);
    EXPECT_TRUE(empty.renderCursor(1.0).isNull());
    // The same cursor drew an image at scale 1.0 with falloff 0.5, so the falloff alone makes the
    // difference.
    cursor.setFalloff(0.0);
    EXPECT_TRUE(cursor.renderCursor(1.0).isNull());
}

TEST(BrushCursorTest, StrokeShowsTheStylePixmapOrNothing)
{
    BrushSkin skin;
    QPixmap style(12, 12);
    style.fill(Qt::red);
    skin.set(QStringLiteral("brush_cursor"), style);
    BaseBrushOption stamp(QStringLiteral("Stamp"), nullptr, true);
    BrushCursor *cursor = stamp.brushCursor();
    QSignalSpy updated(cursor, &CursorBuilder::updated);
    cursor->setShowOnlyCursor(true);
    // During a stroke the style pixmap keeps its own 12 pixels, whatever the brush size.
    EXPECT_EQ(cursor->makeCursor(1.0).pixmap().size(), QSize(12, 12));
    stamp.hideCursorOption()->setValue(true);
    EXPECT_FALSE(cursor->isVisible());
    const QPixmap hidden = cursor->makeCursor(1.0).pixmap();
    // Hiding gives a cursor of one clear pixel, not an empty pixmap.
    ASSERT_EQ(hidden.size(), QSize(1, 1));
    EXPECT_EQ(hidden.toImage().pixelColor(0, 0).alpha(), 0);
    // One update for switching to the stroke cursor and one for hiding it. Drawing the cursor adds
    // none.
    EXPECT_EQ(updated.count(), 2);
    // A loaded state moves the cursor with it.
    ASSERT_TRUE(stamp.loadState(handState(false, 120)));
    EXPECT_EQ(cursor->size(), 120);
    // The 30 percent of the state becomes a fraction. The comparison is exact, so the result must
    // be the very double that 0.3 is, as 30 / 100.0 gives.
    EXPECT_EQ(cursor->falloff(), 0.3);
    // The falloff image keeps its 40 pixels although the brush is now 120 wide.
    EXPECT_EQ(cursor->falloffImage().size(), QSize(40, 40));
    // The spy is never cleared, so these are the two updates from before plus two from the load.
    EXPECT_EQ(updated.count(), 4);

    // Idle: the outline at the view scale, the size of the brush plus 5.
    cursor->setShowOnlyCursor(false);
    Model<int> shape(1);
    stamp.setModel<int>(&shape, FalloffShapeRole);
    stamp.setSize(30);
    // 30 at scale 1.5 is 45, and 5 more make 50.
    EXPECT_EQ(cursor->makeCursor(1.5).pixmap().size(), QSize(50, 50));
}

TEST(BrushCursorTest, CursorIsNeverWiderThanTheScreen)
{
    // Measured from the real primary screen, so the test holds for any screen size.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // Too wide by one pixel, the size becomes a square of the screen's width: the height of 3 is
    // replaced too. At exactly the screen's width it is left alone, height included.
    EXPECT_EQ(BrushCursor::limitedSizeByScreen(QSize(screen.width() + 1, 3)),
        QSize(screen.width(), screen.width()));
    EXPECT_EQ(BrushCursor::limitedSizeByScreen(QSize(screen.width(), 3)),
        QSize(screen.width(), 3));
}
