// The application style's tab primitives under the test skin (data/styles.xml): the tab widget's
// pane frame (north and south forms), the tab bar's base strip, the tear mark and the close
// button of a tab. Colours of the test skin used here: base strip #305070; frame top line
// #10d010, bottom line #1010d0, band #10d0d0; tear selected #00ff00, not selected #ff0000;
// title-bar button pictures 13 x 11 solid, normal #c00000, hover #00c000, pressed #0000c0, with
// the close glyph a #ffff00 5 x 5 block at (4, 3) on a transparent 13 x 11 picture.

#include "ltui_style.h"
#include "ltui_tabwidget.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>

#include <memory>

namespace {

const QColor white(Qt::white);
const QColor baseStrip(0x30, 0x50, 0x70);
const QColor buttonNormal(0xc0, 0x00, 0x00);
const QColor buttonHover(0x00, 0xc0, 0x00);
const QColor buttonPressed(0x00, 0x00, 0xc0);
const QColor closeGlyph(0xff, 0xff, 0x00);

class StyleTabsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }

    static QImage blank(int width, int height)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(white);
        return image;
    }

    // element painted by the application style with option into a fresh white image.
    QImage paint(QStyle::PrimitiveElement element, const QStyleOption &option, QSize size,
        const QWidget *widget = nullptr)
    {
        QImage image = blank(size.width(), size.height());
        QPainter painter(&image);
        style.drawPrimitive(element, &option, &painter, widget);
        painter.end();
        return image;
    }

    LTStyle style {QStringLiteral("ovaldraMenubar")};
};

// Counts the pixels of image whose colour differs from expected(x, y).
template<typename Expected>
int mismatches(const QImage &image, Expected expected)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pixelColour(image, QPoint(x, y)) != expected(x, y))
                ++count;
    return count;
}

TEST_F(StyleTabsTest, BaseStripLeavesTheTwoRowsAgainstThePaneUnpainted)
{
    // The strip's rectangle is (3, 4) 12 x rows; its last row is 4 + rows - 1.
    struct Case
    {
        const char *name;
        bool tabBarBaseOption;
        QTabBar::Shape shape;
        int rows;
        int firstFilledRow;
        int lastFilledRow; // below firstFilledRow: nothing filled
    };
    const Case cases[] = {
        // North: rows 4..13 less the bottom two, 4..11.
        {"north", true, QTabBar::RoundedNorth, 10, 4, 11},
        // Every other side: rows 4..13 less the top two, 6..13.
        {"south", true, QTabBar::RoundedSouth, 10, 6, 13},
        {"west", true, QTabBar::RoundedWest, 10, 6, 13},
        {"triangular east", true, QTabBar::TriangularEast, 10, 6, 13},
        {"plain option", false, QTabBar::RoundedNorth, 10, 6, 13},
        // A strip as high as the 2-pixel base overlap is not painted at all.
        {"north overlap only", true, QTabBar::RoundedNorth, 2, 4, 3},
        {"south overlap only", true, QTabBar::RoundedSouth, 2, 6, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStyleOptionTabBarBase base;
        QStyleOption plain;
        QStyleOption &option = c.tabBarBaseOption ? base : plain;
        base.shape = c.shape;
        option.state = QStyle::State_Enabled;
        option.rect = QRect(3, 4, 12, c.rows);
        const QImage image = paint(QStyle::PE_FrameTabBarBase, option, QSize(20, 20));
        EXPECT_EQ(0, mismatches(image, [&](int x, int y) {
            const bool filled = x >= 3 && x <= 14 && y >= c.firstFilledRow && y <= c.lastFilledRow;
            return filled ? baseStrip : white;
        }));
    }
}

TEST_F(StyleTabsTest, TabWidgetFrameFollowsTheSideOfTheTabs)
{
    // A 30 x 24 frame. North form: top line row 0 in the top colour, bottom line row 23 in the
    // bottom colour, the band over rows 2..4. South form mirrored: row 0 bottom colour, row 23
    // top colour, band rows 19..21.
    const QColor top(0x10, 0xd0, 0x10);
    const QColor bottom(0x10, 0x10, 0xd0);
    const QColor band(0x10, 0xd0, 0xd0);
    struct Case
    {
        QTabBar::Shape shape;
        bool south;
    };
    const Case cases[] = {
        {QTabBar::RoundedNorth, false},
        {QTabBar::TriangularNorth, false},
        {QTabBar::RoundedWest, false},
        {QTabBar::TriangularEast, false},
        {QTabBar::RoundedSouth, true},
        {QTabBar::TriangularSouth, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        QStyleOptionTabWidgetFrame frame;
        frame.state = QStyle::State_Enabled;
        frame.rect = QRect(0, 0, 30, 24);
        frame.shape = c.shape;
        const QImage image = paint(QStyle::PE_FrameTabWidget, frame, QSize(30, 24));
        EXPECT_EQ(c.south ? bottom : top, pixelColour(image, QPoint(10, 0)));
        EXPECT_EQ(c.south ? top : bottom, pixelColour(image, QPoint(10, 23)));
        EXPECT_EQ(band, pixelColour(image, QPoint(10, c.south ? 20 : 3)));
        EXPECT_NE(band, pixelColour(image, QPoint(10, c.south ? 3 : 20)));
    }
}

TEST_F(StyleTabsTest, TabElementsGivenAnOptionOfAnotherKindPaintNothing)
{
    // Qt passes a tab-widget-frame option for the pane and a tab option for the tear; with a
    // plain option there is no shape or tab to paint from.
    for (QStyle::PrimitiveElement element :
        {QStyle::PE_FrameTabWidget, QStyle::PE_IndicatorTabTear}) {
        SCOPED_TRACE(static_cast<int>(element));
        QStyleOption plain;
        plain.state = QStyle::State_Enabled | QStyle::State_Selected;
        plain.rect = QRect(0, 0, 30, 24);
        const QImage image = paint(element, plain, QSize(30, 24));
        EXPECT_EQ(0, mismatches(image, [](int, int) { return white; }));
    }
}

TEST_F(StyleTabsTest, TearOfAnUnselectedTabHasItsOwnColourAndTheSelectedGeometry)
{
    // The reference is Qt's own "windows" tear for a selected tab whose light colour is the
    // skin's colour for unselected tabs; the same tab drawn unselected has another geometry, so
    // the comparison tells the geometries apart.
    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("windows")));
    ASSERT_TRUE(windows);
    const QSize size(24, 30);
    QStyleOptionTab tab;
    tab.state = QStyle::State_Enabled;
    tab.rect = QRect(0, 0, 24, 30);
    tab.shape = QTabBar::RoundedNorth;

    const auto windowsTear = [&](QStyle::State state, const QColor &light) {
        QStyleOptionTab reference = tab;
        reference.state = state;
        reference.palette.setColor(QPalette::Light, light);
        QImage image = blank(size.width(), size.height());
        QPainter painter(&image);
        windows->drawPrimitive(QStyle::PE_IndicatorTabTear, &reference, &painter);
        return image;
    };
    const QColor notSelected(0xff, 0x00, 0x00);
    const QColor selected(0x00, 0xff, 0x00);

    const QImage unselectedTear = paint(QStyle::PE_IndicatorTabTear, tab, size);
    const QImage expected = windowsTear(tab.state | QStyle::State_Selected, notSelected);
    EXPECT_EQ(expected, unselectedTear);
    ASSERT_NE(expected, windowsTear(tab.state, notSelected)) << "geometries do not differ";
    ASSERT_NE(expected, blank(size.width(), size.height())) << "the base style drew nothing";

    QStyleOptionTab selectedTab = tab;
    selectedTab.state |= QStyle::State_Selected;
    EXPECT_EQ(windowsTear(selectedTab.state, selected),
        paint(QStyle::PE_IndicatorTabTear, selectedTab, size));
}

// A tab widget showing the add-tab button, with a 20 x 16 close button child of its tab bar that
// reaches 10 pixels into the kept-free area A (the add-tab button's right-most 24 pixels of the
// last tab, widened 2 pixels to the left) without covering the button's centre.
class TabCloseTest : public StyleTabsTest
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            tabs.addTab(new QWidget, QStringLiteral("Tab %1").arg(i));
        tabs.resize(400, 200);
        tabs.setAddTabButtonVisible(true);
        tabs.show();
        bar = tabs.tabBar();
        const QRect last = bar->tabRect(bar->count() - 1);
        addButton = QRect(QPoint(last.right() - 23, last.top()), last.bottomRight());
        ASSERT_LE(addButton.right(), bar->width());
        ASSERT_EQ(addButton, addTabButtonRect(bar));
        const QRect keptFree = addButton.adjusted(-2, 0, 0, 0);
        closeButton = new QWidget(bar);
        ASSERT_GE(last.height(), 18);
        closeButton->setGeometry(keptFree.left() - 10, last.top() + 1, 20, 16);
    }

    QImage paintClose(QStyle::State state, const QWidget *widget)
    {
        QStyleOption option;
        option.state = QStyle::State_Enabled | state;
        option.rect = QRect(0, 0, 20, 16);
        return paint(QStyle::PE_IndicatorTabClose, option, QSize(20, 16), widget);
    }

    LTTabWidget tabs;
    QTabBar *bar = nullptr;
    QRect addButton;
    QWidget *closeButton = nullptr;
};

TEST_F(TabCloseTest, CloseButtonLeavesTheAddTabButtonAndItsGapUntouched)
{
    QCursor::setPos(closeButton->mapToGlobal(QPoint(300, 300)));
    const QImage image = paintClose(QStyle::State_None, closeButton);
    // Columns 0..9 lie left of A: the normal background (the glyph's block, source columns 4..8,
    // starts at column 4 * 20 / 13 > 6 once stretched, so columns 0..4 show only the background).
    // Columns 10..19 are A: 10 and 11 the two-pixel gap, 12..19 the add-tab button itself.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(buttonNormal, pixelColour(image, QPoint(x, y))) << x << "," << y;
        for (int x = 10; x < 20; ++x)
            EXPECT_EQ(white, pixelColour(image, QPoint(x, y))) << x << "," << y;
    }
    // The glyph's block (source columns 4..8, rows 3..7) covers (8, 8) after stretching: source
    // (8 * 13 / 20, 8 * 11 / 16) = (5.2, 5.5).
    EXPECT_EQ(closeGlyph, pixelColour(image, QPoint(8, 8)));
}

TEST_F(TabCloseTest, PressedAndHoverPicturesOnlyWhileTheCursorIsOverThePaintedPart)
{
    struct Case
    {
        const char *name;
        QStyle::State state;
        QPoint cursor; // in the close button's coordinates
        QColor background;
    };
    const QPoint painted(3, 3);
    const QPoint clippedAway(15, 3);
    const QPoint outside(200, 200);
    const Case cases[] = {
        {"rest", QStyle::State_None, painted, buttonNormal},
        {"raised", QStyle::State_Raised, painted, buttonHover},
        {"sunken", QStyle::State_Sunken, painted, buttonPressed},
        {"sunken wins over raised", QStyle::State_Sunken | QStyle::State_Raised, painted,
            buttonPressed},
        {"raised over the add-tab button", QStyle::State_Raised, clippedAway, buttonNormal},
        {"sunken over the add-tab button", QStyle::State_Sunken, clippedAway, buttonNormal},
        {"raised, cursor elsewhere", QStyle::State_Raised, outside, buttonNormal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint global = closeButton->mapToGlobal(c.cursor);
        QCursor::setPos(global);
        ASSERT_EQ(global, QCursor::pos());
        const QImage image = paintClose(c.state, closeButton);
        EXPECT_EQ(c.background, pixelColour(image, QPoint(2, 2)));
        EXPECT_EQ(white, pixelColour(image, QPoint(15, 2)));
    }
}

TEST_F(TabCloseTest, CloseButtonPaintsItsWholeRectangleWithoutAnAddTabButton)
{
    tabs.setAddTabButtonVisible(false);
    QCursor::setPos(closeButton->mapToGlobal(QPoint(300, 300)));
    const QImage image = paintClose(QStyle::State_None, closeButton);
    for (const QPoint &corner : {QPoint(0, 0), QPoint(19, 0), QPoint(0, 15), QPoint(19, 15)})
        EXPECT_EQ(buttonNormal, pixelColour(image, corner)) << corner.x() << "," << corner.y();
}

TEST_F(TabCloseTest, CloseButtonWithoutAWidgetPaintsNothingAndRestoresThePainter)
{
    const QImage image = paintClose(QStyle::State_Raised, nullptr);
    EXPECT_EQ(0, mismatches(image, [](int, int) { return white; }));

    // With a widget the clip is set for the drawing and taken back afterwards.
    QImage target = blank(20, 16);
    QPainter painter(&target);
    QStyleOption option;
    option.state = QStyle::State_Enabled;
    option.rect = QRect(0, 0, 20, 16);
    style.drawPrimitive(QStyle::PE_IndicatorTabClose, &option, &painter, closeButton);
    EXPECT_FALSE(painter.hasClipping());
}

} // namespace
