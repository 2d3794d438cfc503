// The application style's tool-box tabs and tab-bar tabs under the test skin (data/styles.xml):
// outline, lines, interiors and arrows of a tool-box tab; the selected and unselected tab shapes
// in north and south form; the hovered and pressed looks; the add-tab button painted over the
// right-most 24 pixels of the last tab, and the label kept out of it. Colours of the test skin
// used here: tool-box tab outline #d00101 / hovered #d00102, bottom line #d00103 / #d00104,
// right line #d00105 (hovered #d00106 is never read), interior #d00110 / #d00111, text #d00120 /
// #d00121; arrows arrowDown 8 x 6 #60c0c0, arrowRight / arrowLeft 6 x 8 #70c0c0 / #80c0c0. Tab
// label #d00201 / selected #d00202. Tab shape: selected outline #d00301, interior gradient
// #d00302 -> #d003f2, side columns #d00303, highlight #d00304, corners #d00305; unselected
// outline #d00306, interior #d00307, hovered #20c008, pressed #2008c0, line above the base
// #d0030a, base #d0030b; add-tab area #d0030c, plus outline #d0030d.

#include "ltui_style.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

const QColor white(Qt::white);
const QColor boxBorder(0xd0, 0x01, 0x01);
const QColor boxBorderHovered(0xd0, 0x01, 0x02);
const QColor boxBottom(0xd0, 0x01, 0x03);
const QColor boxBottomHovered(0xd0, 0x01, 0x04);
const QColor boxRight(0xd0, 0x01, 0x05);
const QColor boxInterior(0xd0, 0x01, 0x10);
const QColor boxInteriorHovered(0xd0, 0x01, 0x11);
const QColor boxText(0xd0, 0x01, 0x20);
const QColor boxTextHovered(0xd0, 0x01, 0x21);
const QColor arrowDown(0x60, 0xc0, 0xc0);
const QColor arrowRight(0x70, 0xc0, 0xc0);
const QColor arrowLeft(0x80, 0xc0, 0xc0);
const QColor labelText(0xd0, 0x02, 0x01);
const QColor labelTextSelected(0xd0, 0x02, 0x02);
const QColor selectedBorder(0xd0, 0x03, 0x01);
const QColor selectedSides(0xd0, 0x03, 0x03);
const QColor selectedHighlight(0xd0, 0x03, 0x04);
const QColor selectedCorner(0xd0, 0x03, 0x05);
const QColor tabBorder(0xd0, 0x03, 0x06);
const QColor tabInterior(0xd0, 0x03, 0x07);
const QColor tabHovered(0x20, 0xc0, 0x08);
const QColor tabPressed(0x20, 0x08, 0xc0);
const QColor tabAboveBase(0xd0, 0x03, 0x0a);
const QColor tabBase(0xd0, 0x03, 0x0b);
const QColor plusRegion(0xd0, 0x03, 0x0c);
const QColor plusBorder(0xd0, 0x03, 0x0d);

// A tab bar whose tabs have fixed sizes: tab 0 is 100 x 26, every later tab 124 x 26, so the
// tabs lie at x = 0, 100, 224, ... and the add-tab button of a two-tab bar is (200, 0, 24, 26).
class FixedTabBar : public QTabBar
{
public:
    explicit FixedTabBar(QWidget *parent = nullptr)
        : QTabBar(parent)
    {
        setExpanding(false);
        setUsesScrollButtons(false);
        setDrawBase(false);
        addTab(QStringLiteral("a"));
        addTab(QStringLiteral("b"));
        setGeometry(0, 0, 300, 26);
    }

protected:
    QSize tabSizeHint(int index) const override { return QSize(index == 0 ? 100 : 124, 26); }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
};

struct Probe
{
    QPoint point;
    QColor colour;
};

// Each channel of actual within 2 of expected (for colours painted at half opacity).
bool near(const QColor &actual, const QColor &expected)
{
    return qAbs(actual.red() - expected.red()) <= 2 && qAbs(actual.green() - expected.green()) <= 2
        && qAbs(actual.blue() - expected.blue()) <= 2;
}

// colour painted at opacity 0.5 over white.
QColor halfOverWhite(const QColor &colour)
{
    return QColor((colour.red() + 255) / 2, (colour.green() + 255) / 2, (colour.blue() + 255) / 2);
}

class StyleTabControlsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }

    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->setProperty("addTabButtonVisible", true);
        host->resize(300, 40);
        bar = new FixedTabBar(host.get());
        host->show();
        moveCursorOff();
    }

    void TearDown() override
    {
        moveCursorOff();
        host.reset();
    }

    void moveCursorOff() { QCursor::setPos(QPoint(5000, 5000)); }
    void moveCursorTo(const QWidget *widget, const QPoint &point)
    {
        QCursor::setPos(widget->mapToGlobal(point));
    }

    // element painted by the application style into a fresh white image; text without
    // antialiasing so that glyph pixels carry the text colour exactly.
    QImage paint(QStyle::ControlElement element, const QStyleOption &option, QSize size,
        const QWidget *widget)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(white);
        QPainter painter(&image);
        QFont font = painter.font();
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        style.drawControl(element, &option, &painter, widget);
        painter.end();
        return image;
    }

    // The option of tab index of bar, as the bar would pass it.
    QStyleOptionTab tabOption(int index, QStyle::State state, QTabBar::Shape shape) const
    {
        QStyleOptionTab tab;
        tab.rect = bar->tabRect(index);
        tab.state = state;
        tab.shape = shape;
        tab.text = bar->tabText(index);
        tab.position = index == 0 ? QStyleOptionTab::Beginning : QStyleOptionTab::End;
        return tab;
    }

    static int countColour(const QImage &image, const QColor &colour, int fromX, int toX)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = fromX; x <= toX; ++x)
                if (pixelColour(image, QPoint(x, y)) == colour)
                    ++count;
        return count;
    }

    LTStyle style {QStringLiteral("ovaldraMenubar")};
    std::unique_ptr<QWidget> host;
    FixedTabBar *bar = nullptr;
};

TEST_F(StyleTabControlsTest, ToolBoxTabLinesInteriorAndArrow)
{
    // r = (0, top, 100, 20): the outline covers x 0..100; bottom line at y = top + 19 from
    // x 1; right line at x 99; interior x 1..98. The arrow's rectangle is (10, (20 - h) / 2)
    // without the tab's top, mirrored in right-to-left within the text rectangle (42..99):
    // x' = 42 + 99 - (10 + w - 1) = 126 for the 6-pixel-wide arrow.
    struct Case
    {
        const char *name;
        int top;
        QStyle::State state;
        Qt::LayoutDirection direction;
        std::vector<Probe> probes;
    };
    const QStyle::State enabled = QStyle::State_Enabled;
    const Case cases[] = {
        {"closed, left to right", 0, enabled, Qt::LeftToRight,
            {{{0, 10}, boxBorder}, {{50, 0}, boxBorder}, {{100, 10}, boxBorder},
                {{50, 19}, boxBottom}, {{0, 19}, boxBorder}, {{99, 10}, boxRight},
                {{3, 3}, boxInterior}, {{98, 18}, boxInterior}, {{10, 6}, arrowRight},
                {{15, 13}, arrowRight}, {{9, 6}, boxInterior}, {{16, 13}, boxInterior},
                {{10, 14}, boxInterior}}},
        {"closed, hovered, right to left", 0, enabled | QStyle::State_MouseOver, Qt::RightToLeft,
            {{{0, 10}, boxBorderHovered}, {{50, 19}, boxBottomHovered}, {{99, 10}, boxRight},
                {{3, 3}, boxInteriorHovered}, {{10, 6}, boxInteriorHovered}, {{126, 6}, arrowLeft},
                {{131, 13}, arrowLeft}, {{125, 6}, white}, {{132, 13}, white}}},
        {"open, tab lower down", 10, enabled | QStyle::State_Selected, Qt::LeftToRight,
            {{{0, 15}, boxBorder}, {{50, 10}, boxBorder}, {{50, 29}, boxBottom},
                {{10, 7}, arrowDown}, {{17, 12}, arrowDown}, {{18, 12}, boxInterior},
                {{10, 13}, boxInterior}, {{10, 6}, white}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStyleOptionToolBox box;
        box.rect = QRect(0, c.top, 100, 20);
        box.state = c.state;
        box.direction = c.direction;
        const QImage image = paint(QStyle::CE_ToolBoxTab, box, QSize(140, 40), nullptr);
        for (const Probe &probe : c.probes)
            EXPECT_EQ(pixelColour(image, probe.point), probe.colour)
                << probe.point.x() << ", " << probe.point.y();
    }
}

TEST_F(StyleTabControlsTest, ToolBoxTabTextIsElidedToTheTextRectangle)
{
    // r = (0, 0, 60, 20): the text rectangle is x 42..59; an unelided text would run on to the
    // image's right edge.
    struct Case
    {
        const char *name;
        QStyle::State state;
        QColor text;
    };
    const Case cases[] = {
        {"normal", QStyle::State_Enabled, boxText},
        {"hovered", QStyle::State_Enabled | QStyle::State_MouseOver, boxTextHovered},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStyleOptionToolBox box;
        box.rect = QRect(0, 0, 60, 20);
        box.state = c.state;
        box.text = QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMM");
        const QImage image = paint(QStyle::CE_ToolBoxTab, box, QSize(200, 20), nullptr);
        EXPECT_GT(countColour(image, c.text, 42, 59), 0);
        EXPECT_EQ(countColour(image, c.text, 60, 199), 0);
        EXPECT_EQ(countColour(image, c.text, 0, 41), 0);
    }
}

TEST_F(StyleTabControlsTest, TabShapeNorthAndSouth)
{
    // Option rect (10, 5, 50, 20): r = (10, 5, 48, 20), left 10, right 57, top 5, bottom 24.
    // The outline (10..57 x 5..25) is clipped to rows 5..22 (north) or 7..24 (south).
    struct Case
    {
        const char *name;
        QTabBar::Shape shape;
        QStyle::State state;
        std::vector<Probe> probes;
    };
    const QStyle::State enabled = QStyle::State_Enabled;
    const QStyle::State selected = enabled | QStyle::State_Selected;
    const Case cases[] = {
        {"north selected", QTabBar::RoundedNorth, selected,
            {{{10, 5}, selectedBorder}, {{10, 22}, selectedBorder}, {{57, 22}, selectedBorder},
                {{10, 23}, white}, {{58, 10}, white}, {{30, 5}, selectedBorder},
                // highlight line y = 6 over x 12..55, corners on the same row
                {{12, 6}, selectedHighlight}, {{55, 6}, selectedHighlight},
                {{11, 6}, selectedCorner}, {{56, 6}, selectedCorner},
                // side columns x 11 and 56, 19 rows from y 7 (to 25)
                {{11, 7}, selectedSides}, {{56, 25}, selectedSides}, {{11, 26}, white}}},
        {"south selected", QTabBar::RoundedSouth, selected,
            {{{10, 7}, selectedBorder}, {{57, 24}, selectedBorder}, {{10, 6}, white},
                {{30, 25}, white},
                // highlight line y = 23, corners one row above it at r.bottom - 2 = 22
                {{12, 23}, selectedHighlight}, {{55, 23}, selectedHighlight},
                {{11, 22}, selectedCorner}, {{56, 22}, selectedCorner}, {{11, 23}, selectedSides},
                {{56, 23}, selectedSides},
                // side columns from y 5 (to 23)
                {{11, 5}, selectedSides}, {{56, 5}, selectedSides}, {{11, 24}, white}}},
        {"north unselected", QTabBar::RoundedNorth, enabled,
            {{{10, 5}, tabBorder}, {{10, 22}, tabBorder}, {{57, 10}, tabBorder},
                {{30, 5}, tabBorder}, {{11, 6}, tabInterior}, {{56, 22}, tabInterior},
                {{10, 23}, tabAboveBase}, {{57, 23}, tabAboveBase}, {{10, 24}, tabBase},
                {{57, 24}, tabBase}, {{58, 24}, white}, {{30, 25}, white}}},
        {"south unselected", QTabBar::RoundedSouth, enabled,
            {{{10, 5}, tabBase}, {{57, 5}, tabBase}, {{10, 6}, tabAboveBase},
                {{57, 6}, tabAboveBase}, {{10, 7}, tabBorder}, {{57, 24}, tabBorder},
                {{11, 7}, tabInterior}, {{56, 24}, tabInterior}, {{30, 25}, white}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStyleOptionTab tab;
        tab.rect = QRect(10, 5, 50, 20);
        tab.state = c.state;
        tab.shape = c.shape;
        tab.position = QStyleOptionTab::Middle;
        const QImage image = paint(QStyle::CE_TabBarTabShape, tab, QSize(70, 30), nullptr);
        for (const Probe &probe : c.probes)
            EXPECT_EQ(pixelColour(image, probe.point), probe.colour)
                << probe.point.x() << ", " << probe.point.y();
    }
}

TEST_F(StyleTabControlsTest, SelectedInteriorGradientRunsFromTheBaseEdgeAway)
{
    // The interior gradient runs from #d00302 to #d003f2: north from y 7 down to 24, south from
    // y 22 up to 5, so the blue grows away from the base edge's opposite side.
    struct Case
    {
        const char *name;
        QTabBar::Shape shape;
        int lightRow;
        int darkRow;
    };
    const Case cases[] = {
        {"north", QTabBar::RoundedNorth, 7, 24},
        {"south", QTabBar::RoundedSouth, 22, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStyleOptionTab tab;
        tab.rect = QRect(10, 5, 50, 20);
        tab.state = QStyle::State_Enabled | QStyle::State_Selected;
        tab.shape = c.shape;
        const QImage image = paint(QStyle::CE_TabBarTabShape, tab, QSize(70, 30), nullptr);
        const QColor start = pixelColour(image, QPoint(30, c.lightRow));
        const QColor end = pixelColour(image, QPoint(30, c.darkRow));
        // Pixel centres lie half a row inside the gradient's ends, which are 17 rows apart.
        EXPECT_EQ(start.red(), 0xd0);
        EXPECT_EQ(end.green(), 0x03);
        EXPECT_LT(start.blue(), 0x10) << start.name().toStdString();
        EXPECT_GT(end.blue(), 0xe4) << end.name().toStdString();
    }
}

TEST_F(StyleTabControlsTest, UnselectedInteriorFollowsStateCursorAndScrollArrows)
{
    // Tab 0 of the bar, r = (0, 0, 98, 26); its interior probed at (50, 10). A disabled tab is
    // painted at half opacity over white.
    struct Case
    {
        const char *name;
        QStyle::State state;
        bool cursorOnTab;
        Qt::ArrowType childArrow; // a tool button over the cursor; NoArrow: a plain one
        bool withChild;
        bool withWidget;
        QColor expected;
    };
    const QStyle::State enabled = QStyle::State_Enabled;
    const Case cases[] = {
        {"cursor away", enabled, false, Qt::NoArrow, false, true, tabInterior},
        {"hovered", enabled, true, Qt::NoArrow, false, true, tabHovered},
        {"hovered under a plain tool button", enabled, true, Qt::NoArrow, true, true, tabHovered},
        {"under the scroll arrow", enabled, true, Qt::LeftArrow, true, true, tabInterior},
        {"disabled", QStyle::State_None, true, Qt::NoArrow, false, true,
            halfOverWhite(tabInterior)},
        {"pressed", enabled | QStyle::State_Sunken, true, Qt::NoArrow, false, true, tabPressed},
        {"pressed and disabled", QStyle::State_Sunken, false, Qt::NoArrow, false, true,
            halfOverWhite(tabPressed)},
        {"no widget", enabled, true, Qt::NoArrow, false, false, tabInterior},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QToolButton> child;
        if (c.withChild) {
            child = std::make_unique<QToolButton>(bar);
            child->setArrowType(c.childArrow);
            child->setGeometry(40, 0, 20, 26);
            child->show();
        }
        if (c.cursorOnTab)
            moveCursorTo(bar, QPoint(50, 10));
        else
            moveCursorOff();
        const QStyleOptionTab tab = tabOption(0, c.state, QTabBar::RoundedNorth);
        const QImage image
            = paint(QStyle::CE_TabBarTabShape, tab, QSize(300, 26), c.withWidget ? bar : nullptr);
        const QColor actual = pixelColour(image, QPoint(50, 10));
        EXPECT_TRUE(near(actual, c.expected))
            << actual.name().toStdString() << " expected " << c.expected.name().toStdString();
    }
}

TEST_F(StyleTabControlsTest, LastTabMakesRoomForTheAddTabButton)
{
    // The last tab is (100, 0, 124, 26): its shape r = (100, 0, 98, 26) ends at x 197 and y 25. The
    // button A = (200, 0, 24, 26); the area x 198..223, y 0..23 gets the region colour; the
    // pseudo tab r = (200, 0, 22, 26) has its outline at x 200 and 221; the plus sign at
    // A.topLeft + (6, 8) covers x 206..215, y 8..17.
    ASSERT_EQ(addTabButtonRect(bar), QRect(200, 0, 24, 26));
    const QStyleOptionTab tab = tabOption(1, QStyle::State_Enabled, QTabBar::RoundedNorth);
    const QImage image = paint(QStyle::CE_TabBarTabShape, tab, QSize(300, 26), bar);
    const Probe probes[] = {
        {{100, 10}, tabBorder},
        {{197, 10}, tabBorder},
        {{196, 10}, tabInterior},
        {{197, 24}, tabAboveBase},
        {{197, 25}, tabBase},
        {{198, 24}, white},
        {{198, 10}, plusRegion},
        {{199, 23}, plusRegion},
        {{222, 10}, plusRegion},
        {{223, 23}, plusRegion},
        {{224, 10}, white},
        {{200, 10}, tabBorder},
        {{221, 10}, tabBorder},
        {{203, 4}, tabInterior},
        {{200, 24}, tabAboveBase},
        {{221, 25}, tabBase},
        {{210, 8}, plusBorder},
        {{211, 17}, plusBorder},
        {{206, 12}, plusBorder},
        {{215, 13}, plusBorder},
        {{210, 7}, tabInterior},
        {{211, 18}, tabInterior},
        {{205, 12}, tabInterior},
        {{216, 13}, tabInterior},
        {{206, 11}, tabInterior},
    };
    for (const Probe &probe : probes)
        EXPECT_EQ(pixelColour(image, probe.point), probe.colour)
            << probe.point.x() << ", " << probe.point.y();

    // A single tab is narrowed like the last one; a middle tab keeps r = (100, 0, 122, 26), its
    // right part covered by the button area, its base lines running on to x 221.
    struct Case
    {
        const char *name;
        QStyleOptionTab::TabPosition position;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"only tab", QStyleOptionTab::OnlyOneTab,
            {{{197, 10}, tabBorder}, {{198, 24}, white}, {{198, 10}, plusRegion}}},
        {"middle tab", QStyleOptionTab::Middle,
            {{{197, 10}, tabInterior}, {{198, 24}, tabAboveBase}, {{198, 10}, plusRegion},
                {{221, 25}, tabBase}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStyleOptionTab other = tab;
        other.position = c.position;
        const QImage otherImage = paint(QStyle::CE_TabBarTabShape, other, QSize(300, 26), bar);
        for (const Probe &probe : c.probes)
            EXPECT_EQ(pixelColour(otherImage, probe.point), probe.colour)
                << probe.point.x() << ", " << probe.point.y();
    }
}

TEST_F(StyleTabControlsTest, AddTabButtonHoverAndPress)
{
    // Probes: the last tab's interior (150, 10) and the button's interior (203, 4).
    bar->installEventFilter(&style);
    const QStyleOptionTab tab = tabOption(1, QStyle::State_Enabled, QTabBar::RoundedNorth);
    const auto paintLast
        = [&] { return paint(QStyle::CE_TabBarTabShape, tab, QSize(300, 26), bar); };

    moveCursorTo(bar, QPoint(210, 12));
    QImage image = paintLast();
    EXPECT_EQ(pixelColour(image, QPoint(203, 4)), tabHovered);
    EXPECT_EQ(pixelColour(image, QPoint(150, 10)), tabInterior);

    sendMouse(bar, QEvent::MouseButtonPress, QPoint(210, 12), Qt::LeftButton, Qt::LeftButton);
    image = paintLast();
    EXPECT_EQ(pixelColour(image, QPoint(203, 4)), tabPressed);

    // Held down but moved off the button: shown unpressed, and the tab under the cursor hovers.
    moveCursorTo(bar, QPoint(150, 10));
    image = paintLast();
    EXPECT_EQ(pixelColour(image, QPoint(203, 4)), tabInterior);
    EXPECT_EQ(pixelColour(image, QPoint(150, 10)), tabHovered);

    moveCursorTo(bar, QPoint(210, 12));
    sendMouse(bar, QEvent::MouseButtonRelease, QPoint(210, 12), Qt::LeftButton, Qt::NoButton);
    image = paintLast();
    EXPECT_EQ(pixelColour(image, QPoint(203, 4)), tabHovered);
}

TEST_F(StyleTabControlsTest, LabelMakesRoomForTheAddTabButton)
{
    // The base style centres the text in the label's rectangle. With the button shown the last
    // tab's label rectangle is (100, 0, 100, 26), centre x 149.5; a bar without a parent widget
    // shows no button and keeps (100, 0, 124, 26), centre x 161.5. A middle tab at (150, 0, 150,
    // 26), as when the button is moved left of the scroll arrows, has its text across the
    // button: x 198..223 is cut out of its clip.
    struct Case
    {
        const char *name;
        bool parented;
        QRect rect;
        QStyleOptionTab::TabPosition position;
        QStyle::State state;
        const char *text;
        QColor colour;
        double centre; // of the text's pixels; < 0: not checked
        bool inButton; // text pixels at x 198..223
    };
    const QStyle::State enabled = QStyle::State_Enabled;
    const QStyle::State selected = enabled | QStyle::State_Selected;
    const QRect last(100, 0, 124, 26);
    const QRect middle(150, 0, 150, 26);
    const Case cases[] = {
        {"last tab, button shown", true, last, QStyleOptionTab::End, enabled, "MM", labelText,
            149.5, false},
        {"selected last tab, button shown", true, last, QStyleOptionTab::End, selected, "MM",
            labelTextSelected, 149.5, false},
        {"last tab of a bar without parent", false, last, QStyleOptionTab::End, enabled, "MM",
            labelText, 161.5, false},
        {"middle tab, button shown", true, middle, QStyleOptionTab::Middle, enabled, "MMMMMM",
            labelText, -1, false},
        {"middle tab of a bar without parent", false, middle, QStyleOptionTab::Middle, enabled,
            "MMMMMM", labelText, -1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FixedTabBar> orphan;
        QTabBar *tabBar = bar;
        if (!c.parented) {
            orphan = std::make_unique<FixedTabBar>();
            tabBar = orphan.get();
        }
        QStyleOptionTab tab;
        tab.rect = c.rect;
        tab.state = c.state;
        tab.shape = QTabBar::RoundedNorth;
        tab.position = c.position;
        tab.text = QString::fromLatin1(c.text);
        tab.palette.setColor(QPalette::WindowText, Qt::black);
        const QImage image = paint(QStyle::CE_TabBarTabLabel, tab, QSize(300, 26), tabBar);
        EXPECT_EQ(countColour(image, QColor(Qt::black), 0, 299), 0);
        int left = 300;
        int right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (pixelColour(image, QPoint(x, y)) != white) {
                    EXPECT_EQ(pixelColour(image, QPoint(x, y)), c.colour) << x << ", " << y;
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
        ASSERT_GE(right, 0);
        if (c.centre >= 0) {
            EXPECT_NEAR((left + right) / 2.0, c.centre, 2.0);
        }
        int inButton = 0;
        for (const QColor &colour : {labelText, labelTextSelected})
            inButton += countColour(image, colour, 198, 223);
        EXPECT_EQ(inButton > 0, c.inButton) << left << ".." << right;
    }
}

TEST_F(StyleTabControlsTest, BarWithoutParentShowsNoAddTabButton)
{
    // Without a parent widget the last tab keeps its full shape, r = (100, 0, 122, 26), and no
    // button or plus sign is painted.
    FixedTabBar orphan;
    moveCursorOff();
    QStyleOptionTab tab;
    tab.rect = orphan.tabRect(1);
    tab.state = QStyle::State_Enabled;
    tab.shape = QTabBar::RoundedNorth;
    tab.position = QStyleOptionTab::End;
    const QImage image = paint(QStyle::CE_TabBarTabShape, tab, QSize(300, 26), &orphan);
    EXPECT_EQ(pixelColour(image, QPoint(221, 10)), tabBorder);
    EXPECT_EQ(pixelColour(image, QPoint(198, 10)), tabInterior);
    EXPECT_EQ(pixelColour(image, QPoint(210, 8)), tabInterior);
    EXPECT_EQ(countColour(image, plusRegion, 0, 299), 0);
    EXPECT_EQ(countColour(image, plusBorder, 0, 299), 0);
}

} // namespace
