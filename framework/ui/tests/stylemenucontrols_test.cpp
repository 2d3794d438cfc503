// The application style's menus and menu bar under the test skin (data/styles.xml): pop-up menu
// entries and separators, menu-bar titles (roll-out titles in braces, titles followed by a
// separator) and the menu bar's background with the corner picture, the window buttons and the
// window title, which repaints when the title changes. Colours of the test skin: entries #a070NN
// (fill 01, combo-list fill 02, selected fill 03, separator 04, palette Highlight 11, Button 12,
// ButtonText 18), titles #b070NN (step lines 01 and 02, pressed outline 03, selected outline 04,
// arrow-box outline 05) with gradients #b130.. (pressed), #b140.. (selected), #b150.. (arrow box),
// #b160.. (pressed arrow box), the bar #c070NN (top line 01, bottom lines 02 and 03, title 04) with
// gradient #c170..; every gradient runs blue from 0x00 at the top to 0xff at the bottom. Check
// marks are 13 x 13 blocks: checkboxCheckedDefault #304080, checkboxCheckedHighlighted #704080.
// Window buttons are 13 x 11: Normal #c00000, Hover #00c000, Pressed #0000c0, with a 5 x 5 glyph at
// (4, 3): minimize #ff00ff, maximize #00ffff, close #ffff00.

#include "ltui_dockwidgettitlebar.h"
#include "ltui_style.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolBar>

#include <functional>
#include <string>
#include <vector>

namespace {

const QColor White(0xff, 0xff, 0xff);
const QColor EntryFill(0xa0, 0x70, 0x01);
const QColor ComboFill(0xa0, 0x70, 0x02);
const QColor SelectedEntryFill(0xa0, 0x70, 0x03);
const QColor SeparatorPen(0xa0, 0x70, 0x04);
const QColor PaletteHighlight(0xa0, 0x70, 0x11);
const QColor PaletteButton(0xa0, 0x70, 0x12);
const QColor CheckDefault(0x30, 0x40, 0x80);
const QColor CheckHighlighted(0x70, 0x40, 0x80);
const QColor StepPen1(0xb0, 0x70, 0x01);
const QColor StepPen2(0xb0, 0x70, 0x02);
const QColor PressedOutline(0xb0, 0x70, 0x03);
const QColor SelectedOutline(0xb0, 0x70, 0x04);
const QColor ArrowBoxOutline(0xb0, 0x70, 0x05);
const QColor BarTopLine(0xc0, 0x70, 0x01);
const QColor BarBottomLine1(0xc0, 0x70, 0x02);
const QColor BarBottomLine2(0xc0, 0x70, 0x03);
const QColor ButtonNormal(0xc0, 0x00, 0x00);
const QColor ButtonHover(0x00, 0xc0, 0x00);
const QColor ButtonPressed(0x00, 0x00, 0xc0);
const QColor MinimizeGlyph(0xff, 0x00, 0xff);
const QColor MaximizeGlyph(0x00, 0xff, 0xff);
const QColor CloseGlyph(0xff, 0xff, 0x00);
const QColor CornerColour(0x12, 0x34, 0x56);

// Red and green of the gradients, which name their key.
struct GradientKey
{
    int red;
    int green;
};
const GradientKey PressedGradient {0xb1, 0x30};
const GradientKey SelectedGradient {0xb1, 0x40};
const GradientKey ArrowBoxGradient {0xb1, 0x50};
const GradientKey PressedArrowBoxGradient {0xb1, 0x60};
const GradientKey BarGradient {0xc1, 0x70};

bool fromGradient(const QColor &colour, const GradientKey &key)
{
    return colour.red() == key.red && colour.green() == key.green;
}

std::string describe(const QColor &colour)
{
    return colour.name().toStdString();
}

QImage whiteImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(White);
    return image;
}

QPixmap solidPixmap(const QSize &size, const QColor &colour)
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

// Records the label texts and the down arrows that the menu-bar titles hand on, and paints them
// as the style does.
class RecordingStyle : public LTStyle
{
public:
    RecordingStyle()
        : LTStyle(QStringLiteral("noSuchPicture"))
    { }

    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette,
        bool enabled, const QString &text, QPalette::ColorRole textRole) const override
    {
        texts.push_back({rect, text});
        LTStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override
    {
        if (element == PE_IndicatorArrowDown)
            arrows.push_back({option->rect, option->state});
        LTStyle::drawPrimitive(element, option, painter, widget);
    }

    struct Text
    {
        QRect rect;
        QString text;
    };
    struct Arrow
    {
        QRect rect;
        State state;
    };
    mutable std::vector<Text> texts;
    mutable std::vector<Arrow> arrows;
};

class StyleMenuControlsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }

    QImage paint(QStyle::ControlElement element, const QStyleOption &option, const QSize &size,
        const QWidget *widget = nullptr)
    {
        QImage image = whiteImage(size);
        QPainter painter(&image);
        style.drawControl(element, &option, &painter, widget);
        painter.end();
        return image;
    }

    RecordingStyle style;
};

QStyleOptionMenuItem menuItem(const QRect &rect, QStyle::State state)
{
    QStyleOptionMenuItem option;
    option.rect = rect;
    option.state = state;
    option.direction = Qt::LeftToRight;
    option.palette.setColor(QPalette::Text, Qt::black);
    return option;
}

// A menu-bar title. The base style fills the label's rectangle with the palette's Button brush
// before its text; a transparent one lets the style's own painting show.
QStyleOptionMenuItem titleItem(const QRect &rect, QStyle::State state, const QString &text)
{
    QStyleOptionMenuItem option = menuItem(rect, state);
    option.palette.setBrush(QPalette::Button, Qt::transparent);
    option.text = text;
    return option;
}

// --- Pop-up menu entries ---------------------------------------------------------------------

TEST_F(StyleMenuControlsTest, SeparatorLinesLeaveRoomForTheText)
{
    // Find a text exactly 30 pixels wide in the option's font.
    const QFont font;
    const QFontMetrics metrics(font);
    QString thirty;
    for (const char c : {'x', 'i', 'l', 'm', 'n', 'o', '1', '.', 'W'}) {
        for (int n = 1; n <= 30 && thirty.isEmpty(); ++n) {
            const QString candidate(n, QLatin1Char(c));
            if (metrics.horizontalAdvance(candidate) == 30)
                thirty = candidate;
        }
    }
    ASSERT_FALSE(thirty.isEmpty()) << "no text 30 pixels wide in the default font";

    // Rectangle (0, 0, 200 x 10): centre (99, 4), lines on y = 5. With the 30-pixel text the
    // left line runs from x = 2 to 99 - 15 - 4 = 80 and the right one from 99 + 15 + 2 = 116 to
    // 199 - 4 = 195; without text one line from 2 to 195.
    struct Case
    {
        const char *name;
        QString text;
        std::vector<int> penColumns;
        std::vector<int> fillColumns;
    };
    const Case cases[] = {
        {"with text", thirty, {2, 50, 80, 116, 150, 195}, {0, 1, 81, 115, 196, 199}},
        {"without text", QString(), {2, 80, 99, 116, 195}, {0, 1, 196, 199}},
    };
    for (const Case &c : cases) {
        QStyleOptionMenuItem option = menuItem(QRect(0, 0, 200, 10), QStyle::State_Enabled);
        option.menuItemType = QStyleOptionMenuItem::Separator;
        option.text = c.text;
        option.font = font;
        option.fontMetrics = metrics;
        const QImage image = paint(QStyle::CE_MenuItem, option, QSize(200, 10));
        for (int x : c.penColumns)
            EXPECT_EQ(pixelColour(image, QPoint(x, 5)), SeparatorPen) << c.name << " x " << x;
        for (int x : c.fillColumns)
            EXPECT_EQ(pixelColour(image, QPoint(x, 5)), EntryFill) << c.name << " x " << x;
        // One line only, and the fill everywhere away from the text.
        for (int y : {4, 6})
            EXPECT_EQ(pixelColour(image, QPoint(40, y)), EntryFill) << c.name << " y " << y;
        EXPECT_EQ(pixelColour(image, QPoint(199, 9)), EntryFill) << c.name;
    }
    // The text is drawn through the style, centred in the rectangle.
    ASSERT_FALSE(style.texts.empty());
    EXPECT_EQ(style.texts.front().text, thirty);
    EXPECT_EQ(style.texts.front().rect, QRect(0, 0, 200, 10));
}

TEST_F(StyleMenuControlsTest, CheckedEntriesShowTheSkinCheckPicture)
{
    QMenu menu;
    QComboBox combo;
    // Entry (0, 0, 150 x 21): the picture (13 x 13) sits at (5, (21 - 13) / 2) = (5, 4), so it
    // covers x 5..17 and y 4..16.
    struct Case
    {
        const char *name;
        QStyleOptionMenuItem::CheckType checkType;
        bool checked;
        bool selected;
        const QWidget *widget;
        bool picture;
        QColor pictureColour;
    };
    const Case cases[] = {
        {"checked", QStyleOptionMenuItem::NonExclusive, true, false, &menu, true, CheckDefault},
        {"checked and selected", QStyleOptionMenuItem::NonExclusive, true, true, &menu, true,
            CheckHighlighted},
        // Radio entries use the check-box pictures.
        {"exclusive checked", QStyleOptionMenuItem::Exclusive, true, false, &menu, true,
            CheckDefault},
        {"exclusive checked and selected", QStyleOptionMenuItem::Exclusive, true, true, &menu,
            true, CheckHighlighted},
        {"unchecked", QStyleOptionMenuItem::NonExclusive, false, false, &menu, false, QColor()},
        {"not checkable but flagged", QStyleOptionMenuItem::NotCheckable, true, false, &menu,
            false, QColor()},
        // A combo box's list never shows check marks.
        {"combo list", QStyleOptionMenuItem::NonExclusive, true, false, &combo, false, QColor()},
    };
    for (const Case &c : cases) {
        QStyleOptionMenuItem option = menuItem(QRect(0, 0, 150, 21),
            QStyle::State_Enabled | (c.selected ? QStyle::State_Selected : QStyle::State_None));
        option.menuItemType = QStyleOptionMenuItem::Normal;
        option.checkType = c.checkType;
        option.checked = c.checked;
        option.menuHasCheckableItems = true;
        option.icon = QIcon(solidPixmap(QSize(8, 8), CornerColour));
        const QImage image = paint(QStyle::CE_MenuItem, option, QSize(160, 21), c.widget);
        const QColor corners[] = {pixelColour(image, QPoint(5, 4)),
            pixelColour(image, QPoint(17, 4)), pixelColour(image, QPoint(5, 16)),
            pixelColour(image, QPoint(17, 16))};
        for (const QColor &seen : corners) {
            if (c.picture) {
                EXPECT_EQ(seen, c.pictureColour) << c.name << ": " << describe(seen);
            } else {
                EXPECT_TRUE(seen != CheckDefault && seen != CheckHighlighted)
                    << c.name << ": " << describe(seen);
            }
        }
        if (c.picture) {
            EXPECT_NE(pixelColour(image, QPoint(4, 10)), c.pictureColour) << c.name;
            EXPECT_NE(pixelColour(image, QPoint(18, 10)), c.pictureColour) << c.name;
            EXPECT_NE(pixelColour(image, QPoint(11, 3)), c.pictureColour) << c.name;
            EXPECT_NE(pixelColour(image, QPoint(11, 17)), c.pictureColour) << c.name;
        }
    }
}

TEST_F(StyleMenuControlsTest, EntryFillAndPaletteComeFromTheSkin)
{
    // The style fills the entry's rectangle; the base style then paints its own background from
    // the palette the style hands it (Highlight when selected, Button otherwise) and leaves the
    // last column to the style's fill.
    QMenu menu;
    struct Case
    {
        const char *name;
        QStyle::State state;
        QColor styleFill;
        QColor paletteFill;
    };
    const Case cases[] = {
        {"idle", QStyle::State_Enabled, EntryFill, PaletteButton},
        {"selected", QStyle::State_Enabled | QStyle::State_Selected, SelectedEntryFill,
            PaletteHighlight},
    };
    for (const Case &c : cases) {
        QStyleOptionMenuItem option = menuItem(QRect(0, 0, 150, 21), c.state);
        option.menuItemType = QStyleOptionMenuItem::Normal;
        const QImage image = paint(QStyle::CE_MenuItem, option, QSize(150, 21), &menu);
        EXPECT_EQ(pixelColour(image, QPoint(149, 10)), c.styleFill) << c.name;
        EXPECT_EQ(pixelColour(image, QPoint(140, 2)), c.paletteFill) << c.name;
    }
}

TEST_F(StyleMenuControlsTest, DisabledEntriesAreOpaqueOnlyInsideMenus)
{
    QMenu menu;
    QStyleOptionMenuItem option = menuItem(QRect(0, 0, 150, 21), QStyle::State_None);
    option.menuItemType = QStyleOptionMenuItem::Normal;
    // In a menu: the fill as it is. Elsewhere at half opacity over white: channels
    // (255 + c) / 2 rounded: a0 -> cf (207.5 -> 208 = d0 or 207 = cf), 70 -> b8, 01 -> 80.
    const QColor inMenu = pixelColour(paint(QStyle::CE_MenuItem, option, QSize(150, 21), &menu),
        QPoint(149, 10));
    EXPECT_EQ(inMenu, EntryFill);
    const QColor alone
        = pixelColour(paint(QStyle::CE_MenuItem, option, QSize(150, 21)), QPoint(149, 10));
    EXPECT_NEAR(alone.red(), 208, 1);
    EXPECT_NEAR(alone.green(), 184, 1);
    EXPECT_NEAR(alone.blue(), 128, 1);
}

TEST_F(StyleMenuControlsTest, ComboListEntriesWithoutIconStartFurtherLeft)
{
    // The entry lies at (20, 0, 150 x 21); in a combo box's list the base style receives it
    // widened by 16 pixels to the left, so the text starts 16 pixels further left. The combo
    // box's own fill lies under the entry's rectangle only.
    QMenu menu;
    QComboBox combo;
    auto firstTextColumn = [](const QImage &image) {
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                const QColor seen = pixelColour(image, QPoint(x, y));
                if (seen != White && seen != EntryFill && seen != ComboFill
                    && seen != PaletteButton)
                    return x;
            }
        }
        return -1;
    };
    QStyleOptionMenuItem option = menuItem(QRect(20, 0, 150, 21), QStyle::State_Enabled);
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.text = QStringLiteral("Entry");
    const QImage inMenu = paint(QStyle::CE_MenuItem, option, QSize(180, 21), &menu);
    const QImage inCombo = paint(QStyle::CE_MenuItem, option, QSize(180, 21), &combo);
    const int menuX = firstTextColumn(inMenu);
    ASSERT_GT(menuX, 20);
    EXPECT_EQ(firstTextColumn(inCombo), menuX - 16);
    // The entry's own fill covers the combo box's.
    EXPECT_EQ(pixelColour(inCombo, QPoint(169, 10)), EntryFill);
    // Left of the entry only the base style's fill of the widened rectangle shows.
    EXPECT_EQ(pixelColour(inCombo, QPoint(4, 10)), PaletteButton);
    EXPECT_EQ(pixelColour(inCombo, QPoint(3, 10)), White);
}

// --- Menu-bar titles ---------------------------------------------------------------------------

TEST_F(StyleMenuControlsTest, RolloutTitleHasArrowBoxAndShorterLabel)
{
    // R = (0, 0, 60 x 22), no separator after it: r = (0, 0, 40 x 22); h = 16, w = 14; the box
    // (39, 4, 14 x 16) is outlined as the rounded rectangle (39, 4, 13 x 15), i.e. columns 39 and
    // 52 and rows 4 and 19; the arrow goes to (42, 7, 8 x 10).
    for (const bool sunken : {false, true}) {
        style.texts.clear();
        style.arrows.clear();
        const QStyleOptionMenuItem option = titleItem(QRect(0, 0, 60, 22),
            QStyle::State_Enabled | QStyle::State_Selected
                | (sunken ? QStyle::State_Sunken : QStyle::State_None),
            QStringLiteral("{View}"));
        const QImage image = paint(QStyle::CE_MenuBarItem, option, QSize(60, 22));
        const std::string name = sunken ? "pressed" : "not pressed";

        ASSERT_EQ(style.texts.size(), 1u) << name;
        EXPECT_EQ(style.texts[0].text, QStringLiteral("View")) << name;
        EXPECT_EQ(style.texts[0].rect, QRect(0, 0, 40, 22)) << name;
        ASSERT_EQ(style.arrows.size(), 1u) << name;
        EXPECT_EQ(style.arrows[0].rect, QRect(42, 7, 8, 10)) << name;
        EXPECT_TRUE(style.arrows[0].state & QStyle::State_Sunken) << name;

        for (const QPoint &edge : {QPoint(39, 12), QPoint(52, 12), QPoint(45, 4), QPoint(45, 19)})
            EXPECT_EQ(pixelColour(image, edge), ArrowBoxOutline)
                << name << " at " << edge.x() << ", " << edge.y();
        // (The label's text may reach into the box's left column in a wide font.)
        for (const QPoint &outside : {QPoint(53, 12), QPoint(45, 3), QPoint(45, 20)})
            EXPECT_EQ(pixelColour(image, outside), White)
                << name << " at " << outside.x() << ", " << outside.y();
        const QColor top = pixelColour(image, QPoint(41, 5));
        const QColor bottom = pixelColour(image, QPoint(41, 18));
        const GradientKey fill = sunken ? PressedArrowBoxGradient : ArrowBoxGradient;
        EXPECT_TRUE(fromGradient(top, fill)) << name << ": " << describe(top);
        EXPECT_TRUE(fromGradient(bottom, fill)) << name << ": " << describe(bottom);
        EXPECT_LT(top.blue(), bottom.blue()) << name;
        // No title background, although the title is selected (and pressed).
        EXPECT_EQ(pixelColour(image, QPoint(0, 0)), White) << name;
        EXPECT_EQ(pixelColour(image, QPoint(2, 1)), White) << name;
        EXPECT_EQ(pixelColour(image, QPoint(20, 21)), White) << name;
    }
}

TEST_F(StyleMenuControlsTest, TitleBackgroundFollowsSelectionPressAndEnabling)
{
    // R = (0, 0, 60 x 22): the outline is the rounded rectangle (0, 0, 59 x 21), on columns 0 and
    // 59 and rows 0 and 21; the gradient runs from the top to the bottom row.
    struct Case
    {
        const char *name;
        QStyle::State state;
        bool drawn;
        QColor outline;
        GradientKey fill;
    };
    const QStyle::State on = QStyle::State_Enabled;
    const Case cases[] = {
        {"idle", on, false, QColor(), {}},
        {"selected", on | QStyle::State_Selected, true, SelectedOutline, SelectedGradient},
        {"pressed", on | QStyle::State_Sunken, true, PressedOutline, PressedGradient},
        {"pressed and selected", on | QStyle::State_Sunken | QStyle::State_Selected, true,
            PressedOutline, PressedGradient},
        {"disabled and selected", QStyle::State_Selected, false, QColor(), {}},
        {"disabled and pressed", QStyle::State_Sunken, false, QColor(), {}},
    };
    for (const Case &c : cases) {
        style.texts.clear();
        const QStyleOptionMenuItem option
            = titleItem(QRect(0, 0, 60, 22), c.state, QStringLiteral("File"));
        const QImage image = paint(QStyle::CE_MenuBarItem, option, QSize(64, 24));
        const QPoint edges[] = {QPoint(0, 11), QPoint(59, 11), QPoint(30, 0), QPoint(30, 21)};
        for (const QPoint &edge : edges) {
            const QColor seen = pixelColour(image, edge);
            if (c.drawn) {
                EXPECT_EQ(seen, c.outline) << c.name << " at " << edge.x() << ", " << edge.y();
            } else {
                EXPECT_EQ(seen, White) << c.name << " at " << edge.x() << ", " << edge.y();
            }
        }
        EXPECT_EQ(pixelColour(image, QPoint(60, 11)), White) << c.name;
        const QColor top = pixelColour(image, QPoint(2, 1));
        const QColor bottom = pixelColour(image, QPoint(2, 20));
        if (c.drawn) {
            EXPECT_TRUE(fromGradient(top, c.fill)) << c.name << ": " << describe(top);
            EXPECT_TRUE(fromGradient(bottom, c.fill)) << c.name << ": " << describe(bottom);
            EXPECT_LT(top.blue(), bottom.blue()) << c.name;
        } else {
            EXPECT_EQ(top, White) << c.name;
        }
        // The label gets the whole title, unselected.
        ASSERT_EQ(style.texts.size(), 1u) << c.name;
        EXPECT_EQ(style.texts[0].rect, QRect(0, 0, 60, 22)) << c.name;
        EXPECT_EQ(style.texts[0].text, QStringLiteral("File")) << c.name;
    }
}

TEST_F(StyleMenuControlsTest, TitleFollowedBySeparatorGetsStepLines)
{
    // R = (0, 0, 60 x 22) in a bar of 300 x 22: a title followed by a separator action has the
    // line of step pen 1 on column 59 and of step pen 2 on column 58 and a label 6 pixels
    // narrower; a roll-out title loses another 20.
    struct Case
    {
        const char *name;
        std::vector<QString> actions;
        QString text;
        bool followed;
        QRect label;
    };
    const QString separator = QStringLiteral("-");
    const Case cases[] = {
        {"followed", {"File", separator, "Edit"}, "File", true, QRect(0, 0, 54, 22)},
        {"not followed", {"File", separator, "Edit"}, "Edit", false, QRect(0, 0, 60, 22)},
        // The first of two equal titles decides.
        {"first of two not followed", {"Dup", "Dup", separator}, "Dup", false,
            QRect(0, 0, 60, 22)},
        {"first of two followed", {"Dup", separator, "Dup"}, "Dup", true, QRect(0, 0, 54, 22)},
        {"roll-out followed", {"{View}", separator}, "{View}", true, QRect(0, 0, 34, 22)},
    };
    for (const Case &c : cases) {
        QMenuBar bar;
        for (const QString &action : c.actions) {
            if (action == separator)
                bar.addSeparator();
            else
                bar.addAction(action);
        }
        bar.resize(300, 22);
        style.texts.clear();
        const QStyleOptionMenuItem option
            = titleItem(QRect(0, 0, 60, 22), QStyle::State_Enabled, c.text);
        const QImage image = paint(QStyle::CE_MenuBarItem, option, QSize(70, 22), &bar);
        const QColor outer = pixelColour(image, QPoint(59, 11));
        const QColor inner = pixelColour(image, QPoint(58, 11));
        if (c.followed) {
            EXPECT_EQ(outer, StepPen1) << c.name;
            EXPECT_EQ(inner, StepPen2) << c.name;
            EXPECT_EQ(pixelColour(image, QPoint(59, 0)), StepPen1) << c.name;
            EXPECT_EQ(pixelColour(image, QPoint(59, 21)), StepPen1) << c.name;
        } else {
            EXPECT_TRUE(outer != StepPen1 && outer != StepPen2) << c.name;
            EXPECT_TRUE(inner != StepPen1 && inner != StepPen2) << c.name;
        }
        // The bar's background lies under the title and nowhere outside it.
        EXPECT_EQ(pixelColour(image, QPoint(60, 11)), White) << c.name;
        ASSERT_EQ(style.texts.size(), 1u) << c.name;
        EXPECT_EQ(style.texts[0].rect, c.label) << c.name;
    }
}

// --- The menu bar's background ---------------------------------------------------------------

TEST_F(StyleMenuControlsTest, BackgroundWithoutWidgetIsGradientAndLinesOnly)
{
    // R = (10, 0, 100 x 20): the gradient fills x 10..109; the lines run from x = 0 to 109 on
    // rows 0, 18 and 19. The corner picture needs the widget and is left out.
    style.setCornerPixmap(solidPixmap(QSize(8, 8), CornerColour));
    QStyleOptionMenuItem option = menuItem(QRect(10, 0, 100, 20), QStyle::State_Enabled);
    const QImage image = paint(QStyle::CE_MenuBarEmptyArea, option, QSize(120, 20));
    for (int x : {0, 9, 10, 109}) {
        EXPECT_EQ(pixelColour(image, QPoint(x, 0)), BarTopLine) << x;
        EXPECT_EQ(pixelColour(image, QPoint(x, 18)), BarBottomLine1) << x;
        EXPECT_EQ(pixelColour(image, QPoint(x, 19)), BarBottomLine2) << x;
    }
    for (int y : {0, 10, 19})
        EXPECT_EQ(pixelColour(image, QPoint(110, y)), White) << y;
    EXPECT_EQ(pixelColour(image, QPoint(5, 10)), White);
    for (int y = 1; y <= 17; ++y) {
        for (int x : {10, 15, 20, 60, 109}) {
            const QColor seen = pixelColour(image, QPoint(x, y));
            ASSERT_TRUE(fromGradient(seen, BarGradient)) << x << ", " << y << ": " << describe(seen);
        }
    }
    EXPECT_LT(pixelColour(image, QPoint(20, 1)).blue(), pixelColour(image, QPoint(20, 17)).blue());
}

TEST_F(StyleMenuControlsTest, ToolBarsGetTheCornerPictureOnlyWhenFixed)
{
    // A tool bar of 100 x 20 with an 8 x 8 corner picture: m = (20 - 8) / 2 = 6, so the picture
    // covers (6, 6)-(13, 13), mirrored to (86, 6)-(93, 13) right to left.
    style.setCornerPixmap(solidPixmap(QSize(8, 8), CornerColour));
    struct Case
    {
        const char *name;
        bool movable;
        Qt::LayoutDirection direction;
        QRect picture;
    };
    const Case cases[] = {
        {"movable", true, Qt::LeftToRight, QRect()},
        {"fixed", false, Qt::LeftToRight, QRect(QPoint(6, 6), QPoint(13, 13))},
        {"fixed, right to left", false, Qt::RightToLeft, QRect(QPoint(86, 6), QPoint(93, 13))},
    };
    for (const Case &c : cases) {
        QToolBar toolBar;
        toolBar.setMovable(c.movable);
        toolBar.resize(100, 20);
        QStyleOptionMenuItem option = menuItem(QRect(0, 0, 100, 20), QStyle::State_Enabled);
        option.direction = c.direction;
        const QImage image = paint(QStyle::CE_MenuBarEmptyArea, option, QSize(100, 20), &toolBar);
        EXPECT_EQ(pixelColour(image, QPoint(50, 0)), BarTopLine) << c.name;
        EXPECT_EQ(pixelColour(image, QPoint(50, 19)), BarBottomLine2) << c.name;
        int pictureCount = 0;
        for (int y = 1; y <= 17; ++y) {
            for (int x = 0; x < 100; ++x) {
                const QColor seen = pixelColour(image, QPoint(x, y));
                if (seen == CornerColour) {
                    ++pictureCount;
                    EXPECT_TRUE(c.picture.contains(QPoint(x, y))) << c.name << " " << x << ", " << y;
                } else {
                    // Nothing but the gradient and the line above the bottom: no buttons, no
                    // title.
                    EXPECT_TRUE(fromGradient(seen, BarGradient) || seen == BarBottomLine1)
                        << c.name << " " << x << ", " << y << ": " << describe(seen);
                }
            }
        }
        EXPECT_EQ(pictureCount, c.picture.isNull() ? 0 : 64) << c.name;
    }
}

// A main window with one menu at the left end of its menu bar, shown on the offscreen screen.
struct MenuBarWindow
{
    MenuBarWindow()
    {
        window.setMenuBar(bar);
        bar->addMenu(QStringLiteral("File"));
        window.setGeometry(100, 100, 600, 300);
        window.show();
    }
    QRect button(int hint) const { return titleBarButtonRect(bar, hint); }
    void cursorTo(const QPoint &barPos) { QCursor::setPos(bar->mapToGlobal(barPos)); }

    QMainWindow window;
    QMenuBar *bar = new QMenuBar;
};

class StyleMenuBarTest : public StyleMenuControlsTest
{
protected:
    QImage paintBar(const MenuBarWindow &fixture)
    {
        QStyleOptionMenuItem option = menuItem(fixture.bar->rect(), QStyle::State_Enabled);
        return paint(QStyle::CE_MenuBarEmptyArea, option, fixture.bar->size(), fixture.bar);
    }
    // Runs the style's event filter on a left-button event at pos (bar coordinates), as the bar
    // would deliver it.
    void mouse(QMenuBar *bar, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
        Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, pos, bar->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        style.eventFilter(bar, &event);
    }
};

enum Hint : int {
    Minimize = Qt::WindowMinimizeButtonHint,
    Maximize = Qt::WindowMaximizeButtonHint,
    Close = Qt::WindowCloseButtonHint,
};

TEST_F(StyleMenuBarTest, WindowButtonsFollowCursorAndPress)
{
    struct Case
    {
        const char *name;
        int pressedHint; // 0: no press
        int cursorHint; // 0: cursor away from the buttons
        bool maximized;
        QColor minimize;
        QColor maximize;
        QColor close;
    };
    const Case cases[] = {
        {"idle, cursor away", 0, 0, false, ButtonNormal, ButtonNormal, ButtonNormal},
        {"hover close", 0, Close, false, ButtonNormal, ButtonNormal, ButtonHover},
        {"hover minimize", 0, Minimize, false, ButtonHover, ButtonNormal, ButtonNormal},
        {"close held, cursor on it", Close, Close, false, ButtonNormal, ButtonNormal,
            ButtonPressed},
        {"close held, cursor left it", Close, 0, false, ButtonNormal, ButtonNormal, ButtonNormal},
        // Another button under the cursor while close is held does not hover.
        {"close held, cursor on maximize", Close, Maximize, false, ButtonNormal, ButtonNormal,
            ButtonNormal},
        {"maximize held, cursor on it", Maximize, Maximize, false, ButtonNormal, ButtonPressed,
            ButtonNormal},
        // The maximize glyph stays the same whatever the window's state.
        {"maximized window", 0, 0, true, ButtonNormal, ButtonNormal, ButtonNormal},
    };
    for (const Case &c : cases) {
        MenuBarWindow fixture;
        if (c.maximized)
            fixture.window.setWindowState(Qt::WindowMaximized);
        QMenuBar *bar = fixture.bar;
        const QPoint away(bar->width() / 2, bar->height() / 2);
        if (c.pressedHint) {
            const QPoint at = fixture.button(c.pressedHint).center();
            fixture.cursorTo(at);
            mouse(bar, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        }
        const QPoint cursor = c.cursorHint ? fixture.button(c.cursorHint).center() : away;
        fixture.cursorTo(cursor);
        if (c.pressedHint)
            mouse(bar, QEvent::MouseMove, cursor, Qt::NoButton, Qt::LeftButton);
        const QImage image = paintBar(fixture);

        const struct
        {
            int hint;
            QColor look;
            QColor glyph;
        } buttons[] = {
            {Minimize, c.minimize, MinimizeGlyph},
            {Maximize, c.maximize, MaximizeGlyph},
            {Close, c.close, CloseGlyph},
        };
        for (const auto &button : buttons) {
            const QRect rect = fixture.button(button.hint);
            ASSERT_EQ(rect.size(), QSize(13, 11)) << c.name;
            EXPECT_EQ(pixelColour(image, rect.topLeft() + QPoint(1, 1)), button.look)
                << c.name << ", button " << button.hint;
            EXPECT_EQ(pixelColour(image, rect.topLeft() + QPoint(6, 5)), button.glyph)
                << c.name << ", button " << button.hint;
        }
        if (c.pressedHint)
            mouse(bar, QEvent::MouseButtonRelease, away, Qt::LeftButton, Qt::NoButton);
    }
}

TEST_F(StyleMenuBarTest, WindowTitleIsElidedBetweenTitlesAndButtons)
{
    // Corner picture 8 x 8 on a bar of height H: m = (H - 8) / 2. The title's free area runs
    // from the right edge of the last menu title to the left edge of the minimize button, moved
    // in by m on both sides.
    style.setCornerPixmap(solidPixmap(QSize(8, 8), CornerColour));
    MenuBarWindow fixture;
    QMenuBar *bar = fixture.bar;
    fixture.cursorTo(QPoint(-50, -50));
    const int m = (bar->height() - 8) / 2;
    const int left = bar->actionGeometry(bar->actions().last()).right() + m;
    const int right = fixture.button(Minimize).left() - m;
    ASSERT_GT(right - left, 50);

    fixture.window.setWindowTitle(QString());
    const QImage blank = paintBar(fixture);
    auto changedColumns = [&blank](const QImage &image) {
        std::vector<int> columns;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixel(x, y) != blank.pixel(x, y)) {
                    columns.push_back(x);
                    break;
                }
            }
        }
        return columns;
    };

    // A long title stays inside the free area, reaching near its right end: elided.
    const QString longTitle = QString(200, QLatin1Char('W'));
    fixture.window.setWindowTitle(longTitle);
    const std::vector<int> longColumns = changedColumns(paintBar(fixture));
    ASSERT_FALSE(longColumns.empty());
    EXPECT_GE(longColumns.front(), left);
    EXPECT_LE(longColumns.back(), right);
    EXPECT_GT(longColumns.back(), right - 30);

    // It reads as Qt's right-elided form of the title: painting that text gives the same image.
    QFont bold = QFont();
    bold.setBold(true);
    const QString elided
        = QFontMetrics(bold).elidedText(longTitle, Qt::ElideRight, right - left + 1);
    ASSERT_TRUE(elided.endsWith(QChar(0x2026)));
    fixture.window.setWindowTitle(elided);
    EXPECT_EQ(paintBar(fixture), paintBar(fixture));
    const QImage elidedImage = paintBar(fixture);
    fixture.window.setWindowTitle(longTitle);
    EXPECT_EQ(paintBar(fixture), elidedImage);

    // The modification marker never shows: an unmodified "Scene[*]" reads "Scene".
    fixture.window.setWindowTitle(QStringLiteral("Scene[*]"));
    const QImage marked = paintBar(fixture);
    fixture.window.setWindowTitle(QStringLiteral("Scene"));
    const QImage plain = paintBar(fixture);
    EXPECT_EQ(marked, plain);
    EXPECT_FALSE(changedColumns(plain).empty());
}

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
    int paints = 0;
};

// The paint events a widget gets from the events that are due now.
int paintsAfter(PaintCounter &counter, const std::function<void()> &change)
{
    QCoreApplication::processEvents();
    counter.paints = 0;
    change();
    QCoreApplication::processEvents();
    return counter.paints;
}

// The bar paints its window's title, so nothing but the bar's own repaint brings a new title to
// the screen: a new title and a new modified state repaint it, also after the bar moved to another
// window (the new window's title then counts), and a change that shows nothing in the bar does not.
TEST_F(StyleMenuBarTest, ANewWindowTitleRepaintsTheMenuBar)
{
    MenuBarWindow fixture;
    QMenuBar *bar = fixture.bar;
    style.polish(bar);
    PaintCounter counter(bar);

    EXPECT_GT(
        paintsAfter(counter, [&] { fixture.window.setWindowTitle(QStringLiteral("Scene")); }), 0);
    EXPECT_GT(paintsAfter(counter, [&] { fixture.window.setWindowModified(true); }), 0);
    EXPECT_EQ(paintsAfter(counter, [&] { fixture.window.setToolTip(QStringLiteral("tip")); }), 0);

    QMainWindow other;
    other.setGeometry(100, 450, 600, 200);
    other.show();
    other.setMenuBar(bar);
    ASSERT_EQ(bar->parentWidget(), &other);
    EXPECT_GT(paintsAfter(counter, [&] { other.setWindowTitle(QStringLiteral("Other")); }), 0);
    EXPECT_EQ(
        paintsAfter(counter, [&] { fixture.window.setWindowTitle(QStringLiteral("Gone")); }), 0);
}

TEST_F(StyleMenuBarTest, HiddenTitlesDoNotNarrowTheWindowTitle)
{
    // A hidden menu has no place in the bar. Right to left the title's free area ends at the
    // left edge of the visible titles; a hidden one (no geometry) must not cut it to nothing.
    style.setCornerPixmap(solidPixmap(QSize(8, 8), CornerColour));
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        MenuBarWindow fixture;
        fixture.window.setLayoutDirection(direction);
        fixture.cursorTo(QPoint(-50, -50));
        QMenuBar *bar = fixture.bar;
        bar->addMenu(QStringLiteral("Hidden"))->menuAction()->setVisible(false);
        fixture.window.setWindowTitle(QString());
        QStyleOptionMenuItem option = menuItem(bar->rect(), QStyle::State_Enabled);
        option.direction = direction;
        const QImage blank = paint(QStyle::CE_MenuBarEmptyArea, option, bar->size(), bar);
        fixture.window.setWindowTitle(QStringLiteral("Scene"));
        const QImage titled = paint(QStyle::CE_MenuBarEmptyArea, option, bar->size(), bar);
        EXPECT_NE(titled, blank) << (direction == Qt::LeftToRight ? "left to right" : "right to left");
    }
}

} // namespace
