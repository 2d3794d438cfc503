// The application style's control elements under the test skin (data/styles.xml): the entry
// rule and dispatch, item-view items, header sections and tool bars.
// Header sections: gradient #6b0010 -> #6b00f0 (no sort indicator), #6c0010 -> #6c00f0 (sorted),
// both from y = 2 to y = height - 3; outline pen #6d0001, drop-down separator pen #6d0002.
// Tool bars: band #6e0001, lines #6e0002 over #6e0003, band gradient #6e0010 -> #6e00f0, body
// gradient blue 0x20 at 0 and 0.5, blue 0xe0 at 1.

#include "ltui_style.h"

#include "ltui_styleconfig.h"
#include "testskin.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QHeaderView>
#include <QImage>
#include <QLayout>
#include <QLinearGradient>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

const QColor white(Qt::white);
const QColor headerTop(0x6b, 0x00, 0x10);
const QColor headerBottom(0x6b, 0x00, 0xf0);
const QColor sortedTop(0x6c, 0x00, 0x10);
const QColor headerPen(0x6d, 0x00, 0x01);
const QColor headerLeftPen(0x6d, 0x00, 0x02);
const QColor bandColour(0x6e, 0x00, 0x01);
const QColor bandPen(0x6e, 0x00, 0x02);
const QColor bandPen2(0x6e, 0x00, 0x03);

// Channels within tolerance: for pixels painted at half opacity, where rounding varies.
bool near(const QColor &seen, const QColor &expected, int tolerance)
{
    return std::abs(seen.red() - expected.red()) <= tolerance
        && std::abs(seen.green() - expected.green()) <= tolerance
        && std::abs(seen.blue() - expected.blue()) <= tolerance;
}

// Replaces one skin value for the lifetime of the object.
class SkinOverride
{
public:
    SkinOverride(const QString &key, const QVariant &value)
        : key(key), saved(LTStyleConfig::instance()->value<QVariant>(key))
    {
        LTStyleConfig::instance()->add(key, value);
    }
    ~SkinOverride() { LTStyleConfig::instance()->add(key, saved); }

private:
    QString key;
    QVariant saved;
};

QLinearGradient gradientOf(const QGradientStops &stops)
{
    QLinearGradient gradient;
    gradient.setStops(stops);
    return gradient;
}

class StyleControlsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }

    static QImage blank(int width, int height, const QColor &colour = white)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    }

    // Paints one element into a fresh image and returns it.
    QImage paint(QStyle::ControlElement element, const QStyleOption &option, const QWidget *widget,
        int width, int height)
    {
        QImage image = blank(width, height);
        QPainter painter(&image);
        style.drawControl(element, &option, &painter, widget);
        painter.end();
        return image;
    }

    LTStyle style {QStringLiteral("ovaldraMenubar")};
};

// ---- Entry rule and dispatch ----

TEST_F(StyleControlsTest, EntryRuleLeavesOpacityOnThePainter)
{
    QMenu menu;
    QPushButton button;
    struct Case {
        const char *name;
        QStyle::ControlElement element;
        bool enabled;
        const QWidget *widget;
        double opacity;
    };
    const Case cases[] = {
        // Sent to the base style after the rule; the opacity stays.
        {"disabled push-button label", QStyle::CE_PushButtonLabel, false, &button, 0.5},
        {"enabled push-button label", QStyle::CE_PushButtonLabel, true, &button, 1.0},
        {"disabled, no widget", QStyle::CE_RubberBand, false, nullptr, 0.5},
        // Menus grey their own entries.
        {"disabled inside a menu", QStyle::CE_MenuEmptyArea, false, &menu, 1.0},
        {"disabled focus frame", QStyle::CE_FocusFrame, false, nullptr, 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStyleOptionButton option;
        option.rect = QRect(0, 0, 40, 20);
        option.state = c.enabled ? QStyle::State_Enabled : QStyle::State_None;
        QImage image = blank(40, 20);
        QPainter painter(&image);
        painter.setOpacity(0.25);
        style.drawControl(c.element, &option, &painter, c.widget);
        EXPECT_DOUBLE_EQ(painter.opacity(), c.opacity);
    }
}

TEST_F(StyleControlsTest, FocusFrameDrawsNothingAndNullArgumentsAreRefused)
{
    QStyleOptionFocusRect option;
    option.rect = QRect(0, 0, 30, 30);
    option.state = QStyle::State_Enabled;
    const QImage image = paint(QStyle::CE_FocusFrame, option, nullptr, 30, 30);
    EXPECT_EQ(image, blank(30, 30));

    QImage target = blank(10, 10);
    QPainter painter(&target);
    style.drawControl(QStyle::CE_HeaderSection, nullptr, &painter, nullptr);
    style.drawControl(QStyle::CE_HeaderSection, &option, nullptr, nullptr);
    painter.end();
    EXPECT_EQ(target, blank(10, 10));
}

// An option of the wrong type for one of this style's elements goes to the base style as it is.
TEST_F(StyleControlsTest, WrongOptionTypeGoesToTheBaseStyle)
{
    const QStyle::ControlElement elements[] = {
        QStyle::CE_ItemViewItem, QStyle::CE_HeaderSection, QStyle::CE_ToolBar};
    for (const QStyle::ControlElement element : elements) {
        SCOPED_TRACE(int(element));
        QStyleOption option;
        option.rect = QRect(0, 0, 40, 20);
        option.state = QStyle::State_Enabled;
        const QImage seen = paint(element, option, nullptr, 40, 20);
        QImage expected = blank(40, 20);
        QPainter painter(&expected);
        style.QProxyStyle::drawControl(element, &option, &painter, nullptr);
        painter.end();
        EXPECT_EQ(seen, expected);
    }
}

// ---- Header sections ----

QStyleOptionHeader section(const QRect &rect, QStyleOptionHeader::SectionPosition position,
    QStyleOptionHeader::SortIndicator sort = QStyleOptionHeader::None)
{
    QStyleOptionHeader option;
    option.rect = rect;
    option.position = position;
    option.sortIndicator = sort;
    option.orientation = Qt::Horizontal;
    option.section = 1;
    option.text = QStringLiteral("Name");
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    return option;
}

TEST_F(StyleControlsTest, HeaderBackgroundFollowsSortIndicatorAndIsOpaqueWhenDisabled)
{
    struct Case {
        const char *name;
        QStyleOptionHeader::SortIndicator sort;
        bool enabled;
        QColor top;
    };
    // Row 1 lies above the gradient's start (y = 2), so it shows the first stop unmixed; a
    // disabled section mixed at half opacity with white would show (0xb5, 0x7f, 0x87).
    const Case cases[] = {
        {"unsorted", QStyleOptionHeader::None, true, headerTop},
        {"sorted up", QStyleOptionHeader::SortUp, true, sortedTop},
        {"sorted down", QStyleOptionHeader::SortDown, true, sortedTop},
        {"disabled, unsorted", QStyleOptionHeader::None, false, headerTop},
        {"disabled, sorted", QStyleOptionHeader::SortDown, false, sortedTop},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStyleOptionHeader option = section(QRect(0, 0, 60, 24), QStyleOptionHeader::Beginning,
            c.sort);
        if (!c.enabled)
            option.state = QStyle::State_Active;
        const QImage image = paint(QStyle::CE_HeaderSection, option, nullptr, 60, 24);
        EXPECT_EQ(pixelColour(image, QPoint(20, 1)), c.top);
        // Row 22 lies past the final stop (24 - 3 = 21): the last colour.
        const QColor bottom = c.sort == QStyleOptionHeader::None ? headerBottom
                                                                 : QColor(0x6c, 0x00, 0xf0);
        EXPECT_EQ(pixelColour(image, QPoint(20, 22)), bottom);
    }
}

TEST_F(StyleControlsTest, FirstSectionIsOutlinedFromItsOwnLeftEdge)
{
    struct Case {
        const char *name;
        QStyleOptionHeader::SectionPosition position;
        QColor at9;
        QColor at10;
    };
    // Section (10, 0, 50 x 20). The first one's outline is the rectangle (10, 0)-(58, 18), whose
    // one-pixel pen covers columns 10 and 59; a later one's starts at column 9, over the right
    // edge of the section before it, and column 10 is filled.
    const Case cases[] = {
        {"beginning", QStyleOptionHeader::Beginning, white, headerPen},
        {"only one", QStyleOptionHeader::OnlyOneSection, white, headerPen},
        {"middle", QStyleOptionHeader::Middle, headerPen, headerTop},
        {"end", QStyleOptionHeader::End, headerPen, headerTop},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStyleOptionHeader option = section(QRect(10, 0, 50, 20), c.position);
        const QImage image = paint(QStyle::CE_HeaderSection, option, nullptr, 70, 20);
        EXPECT_EQ(pixelColour(image, QPoint(9, 1)), c.at9);
        EXPECT_EQ(pixelColour(image, QPoint(10, 1)), c.at10);
        EXPECT_EQ(pixelColour(image, QPoint(59, 1)), headerPen);
        EXPECT_EQ(pixelColour(image, QPoint(60, 1)), white);
        EXPECT_EQ(pixelColour(image, QPoint(30, 0)), headerPen);
        EXPECT_EQ(pixelColour(image, QPoint(30, 19)), headerPen);
    }
}

// A shown header under the cursor; sections are painted into images with options built here.
class HeaderHintTest : public StyleControlsTest
{
protected:
    void SetUp() override
    {
        header = new QHeaderView(Qt::Horizontal);
        header->setGeometry(100, 100, 200, 24);
        header->show();
    }
    void TearDown() override { delete header; }

    void cursorTo(const QPoint &headerPos) { QCursor::setPos(header->mapToGlobal(headerPos)); }

    // The column menu placed where it opens for the section with rectangle r.
    QMenu *menuUnder(const QRect &r)
    {
        auto *menu = new QMenu(header);
        menu->move(header->mapToGlobal(QPoint(r.right() - 19, header->height())));
        return menu;
    }

    QHeaderView *header = nullptr;
};

TEST_F(HeaderHintTest, DropDownHintShowsOnlyWhereAllConditionsHold)
{
    // Section (40, 0, 80 x 24): right 119, so the separator line is column 100 from row 1 to
    // row 22 and the arrow's rectangle is (106, 10, 8 x 4).
    const QRect r(40, 0, 80, 24);
    struct Case {
        const char *name;
        std::function<void(QStyleOptionHeader &)> change;
        QPoint cursor;
        bool hint;
    };
    const Case cases[] = {
        {"section 1 under the cursor", [](QStyleOptionHeader &) {}, QPoint(60, 10), true},
        {"section 0 with text", [](QStyleOptionHeader &o) { o.section = 0; }, QPoint(60, 10),
            true},
        {"section 0 without text",
            [](QStyleOptionHeader &o) {
                o.section = 0;
                o.text.clear();
            },
            QPoint(60, 10), false},
        {"section 1 without text", [](QStyleOptionHeader &o) { o.text.clear(); },
            QPoint(60, 10), true},
        {"vertical header", [](QStyleOptionHeader &o) { o.orientation = Qt::Vertical; },
            QPoint(60, 10), false},
        {"cursor left of the section", [](QStyleOptionHeader &) {}, QPoint(39, 10), false},
        {"cursor on the right edge", [](QStyleOptionHeader &) {}, QPoint(119, 23), true},
        {"cursor below", [](QStyleOptionHeader &) {}, QPoint(60, 24), false},
        {"not active", [](QStyleOptionHeader &o) { o.state = QStyle::State_Enabled; },
            QPoint(60, 10), false},
        {"disabled", [](QStyleOptionHeader &o) { o.state = QStyle::State_Active; },
            QPoint(60, 10), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStyleOptionHeader option = section(r, QStyleOptionHeader::Middle);
        c.change(option);
        cursorTo(c.cursor);
        const QImage image = paint(QStyle::CE_HeaderSection, option, header, 200, 24);
        EXPECT_EQ(pixelColour(image, QPoint(100, 1)), c.hint ? headerLeftPen : headerTop);
        EXPECT_EQ(pixelColour(image, QPoint(100, 22)), c.hint ? headerLeftPen : headerBottom);
        // Row 23 is the outline: the separator stops one row above it.
        EXPECT_EQ(pixelColour(image, QPoint(100, 23)), headerPen);
        // The arrow's top row, black at the half opacity of its state-less option, over the
        // gradient at row 10: blue 0x10 + 0xe0 * (10.5 - 2) / 19 = 0x74; halved (0x35, 0, 0x3a).
        const QColor arrow = pixelColour(image, QPoint(109, 10));
        if (c.hint)
            EXPECT_TRUE(near(arrow, QColor(0x35, 0x00, 0x3a), 3)) << arrow.name().toStdString();
        else
            EXPECT_EQ(arrow.red(), 0x6b);
    }
}

TEST_F(HeaderHintTest, ArrowRowIsFixedWhateverTheSectionTop)
{
    // Section (40, 30, 80 x 24): the arrow stays in rows 10 to 13, above the section.
    const QRect r(40, 30, 80, 24);
    QStyleOptionHeader option = section(r, QStyleOptionHeader::Middle);
    cursorTo(QPoint(60, 40));
    // The header is 24 high: the cursor must lie in r in the header's coordinates; make it
    // taller so that (60, 40) is on it.
    header->resize(200, 60);
    const QImage image = paint(QStyle::CE_HeaderSection, option, header, 200, 60);
    EXPECT_TRUE(near(pixelColour(image, QPoint(109, 10)), QColor(0x7f, 0x7f, 0x7f), 3));
    EXPECT_EQ(pixelColour(image, QPoint(109, 40)), pixelColour(image, QPoint(90, 40)));
    EXPECT_EQ(pixelColour(image, QPoint(100, 40)), headerLeftPen);
}

TEST_F(HeaderHintTest, OpenMenuShowsReversedStripOnItsSectionOnly)
{
    const QRect r(40, 0, 80, 24);
    const QRect other(120, 0, 80, 24);
    menuUnder(r);
    cursorTo(QPoint(60, 10));
    QImage image = paint(QStyle::CE_HeaderSection, section(r, QStyleOptionHeader::Middle),
        header, 200, 24);
    // The strip (100, 0)-(118, 22) outlined, filled with the colours swapped: row 1 shows the
    // gradient's last colour, row 22 its first; left of it the section keeps its colours.
    EXPECT_EQ(pixelColour(image, QPoint(110, 1)), headerBottom);
    EXPECT_EQ(pixelColour(image, QPoint(110, 22)), headerTop);
    EXPECT_EQ(pixelColour(image, QPoint(90, 1)), headerTop);
    EXPECT_EQ(pixelColour(image, QPoint(110, 0)), headerPen);
    EXPECT_EQ(pixelColour(image, QPoint(100, 1)), headerLeftPen);

    // The same menu seen from another section under the cursor: no hint there at all.
    cursorTo(QPoint(140, 10));
    image = paint(QStyle::CE_HeaderSection, section(other, QStyleOptionHeader::End), header,
        200, 24);
    EXPECT_EQ(pixelColour(image, QPoint(180, 1)), headerTop);
    EXPECT_EQ(pixelColour(image, QPoint(190, 1)), headerTop);
}

TEST_F(HeaderHintTest, ReversalOfSkinGradients)
{
    const QColor a(0x10, 0x20, 0x30);
    const QColor b(0x40, 0x50, 0x60);
    const QColor c(0x70, 0x80, 0x90);
    struct Case {
        const char *name;
        QVariant gradient;
        QColor body;  // row 1 of the section, before the gradient's start
        QColor strip; // row 1 of the open drop-down strip
    };
    const Case cases[] = {
        // Without stops a gradient runs from black to white; reversed, from white to black.
        {"no stops", QVariant::fromValue(QLinearGradient()), Qt::black, Qt::white},
        {"missing key", QVariant(), Qt::black, Qt::white},
        // A single stop has nothing to swap with: strip and body alike.
        {"one stop", QVariant::fromValue(gradientOf({{0.0, a}})), a, a},
        // Only the first two stops are swapped, onto 0 and 1.
        {"three stops", QVariant::fromValue(gradientOf({{0.0, a}, {0.5, b}, {1.0, c}})), a, b},
    };
    const QRect r(40, 0, 80, 24);
    menuUnder(r);
    cursorTo(QPoint(60, 10));
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        SkinOverride skin(QStringLiteral("HeaderSection.backgroundGradient"), k.gradient);
        const QImage image = paint(QStyle::CE_HeaderSection,
            section(r, QStyleOptionHeader::Middle), header, 200, 24);
        EXPECT_EQ(pixelColour(image, QPoint(90, 1)), k.body);
        EXPECT_EQ(pixelColour(image, QPoint(110, 1)), k.strip);
    }
}

// Without its header a section gets background and outline only.
TEST_F(StyleControlsTest, HeaderSectionWithoutWidgetHasNoHint)
{
    QCursor::setPos(QPoint(5, 5));
    const QImage image = paint(QStyle::CE_HeaderSection,
        section(QRect(0, 0, 80, 24), QStyleOptionHeader::Beginning), nullptr, 80, 24);
    EXPECT_EQ(pixelColour(image, QPoint(60, 1)), headerTop);
    EXPECT_EQ(pixelColour(image, QPoint(66, 10)), pixelColour(image, QPoint(20, 10)));
}

// ---- Tool bars ----

QStyleOptionToolBar toolBarOption(const QRect &rect, Qt::ToolBarArea area)
{
    QStyleOptionToolBar option;
    option.rect = rect;
    option.toolBarArea = area;
    option.state = QStyle::State_Enabled;
    return option;
}

TEST_F(StyleControlsTest, ToolBarOutsideTheLeftAreaIsTheMenuBarsEmptyArea)
{
    QToolBar bar;
    bar.resize(120, 40);
    const QRect rect(0, 0, 120, 40);
    QImage emptyArea = blank(120, 40);
    {
        const QStyleOptionToolBar option = toolBarOption(rect, Qt::TopToolBarArea);
        QPainter painter(&emptyArea);
        style.drawControl(QStyle::CE_MenuBarEmptyArea, &option, &painter, &bar);
    }
    const Qt::ToolBarArea areas[] = {
        Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::RightToolBarArea};
    for (const Qt::ToolBarArea area : areas) {
        SCOPED_TRACE(int(area));
        EXPECT_EQ(paint(QStyle::CE_ToolBar, toolBarOption(rect, area), &bar, 120, 40),
            emptyArea);
    }
    EXPECT_NE(paint(QStyle::CE_ToolBar, toolBarOption(rect, Qt::LeftToolBarArea), &bar, 120, 40),
        emptyArea);
}

// A window with a left tool bar at (0, 30), 106 wide (so W' = 106 - 6 = 100), and something
// above it.
class ToolBarTest : public StyleControlsTest
{
protected:
    void SetUp() override
    {
        window.resize(300, 200);
        bar = new QToolBar(QStringLiteral("Tools"), &window);
        bar->setGeometry(0, 30, 106, 60);
    }

    // Paints the bar with its rectangle moved 10 rows down, so that a band starting 6 rows
    // above the rectangle is still inside the image.
    QImage paintBar()
    {
        window.show();
        return paint(QStyle::CE_ToolBar, toolBarOption(QRect(0, 10, 106, 60),
                                             Qt::LeftToolBarArea),
            bar, 120, 80);
    }

    QWidget window;
    QToolBar *bar = nullptr;
};

TEST_F(ToolBarTest, TitleBandStartsHigherUnlessABarSitsAbove)
{
    struct Case {
        const char *name;
        std::function<void(QWidget &)> above;
        int bandTop;
    };
    // The bar's point (0, -4) is the window's (0, 26).
    const Case cases[] = {
        {"nothing above", [](QWidget &) {}, 4},
        {"menu bar above",
            [](QWidget &w) { (new QMenuBar(&w))->setGeometry(0, 0, 300, 30); }, 9},
        {"tool bar above",
            [](QWidget &w) { (new QToolBar(&w))->setGeometry(0, 0, 300, 30); }, 9},
        // A button inside a bar is what the window finds there; it does not count as a bar.
        {"button inside a tool bar above",
            [](QWidget &w) {
                auto *upper = new QToolBar(&w);
                upper->setGeometry(0, 0, 300, 30);
                (new QToolButton(upper))->setGeometry(0, 0, 40, 30);
            },
            4},
        {"plain widget above",
            [](QWidget &w) { (new QWidget(&w))->setGeometry(0, 0, 300, 30); }, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        window.hide();
        qDeleteAll(window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
        SetUp();
        c.above(window);
        const QImage image = paintBar();
        // Band T: left -1, right 99 (rectangle's right 105 less 6), rows bandTop to
        // bandTop + 20; the gradient fills columns 0 to 98, rows bandTop + 1 to bandTop + 18;
        // the lines lie on rows bandTop + 19 (#6e0002) and bandTop + 20 (#6e0003), columns -1
        // to 98. Column 99 keeps the band colour.
        const int t = c.bandTop;
        EXPECT_EQ(pixelColour(image, QPoint(2, t - 1)), white);
        EXPECT_EQ(pixelColour(image, QPoint(2, t)), bandColour);
        EXPECT_EQ(pixelColour(image, QPoint(2, t + 1)).red(), 0x6e);
        EXPECT_EQ(pixelColour(image, QPoint(2, t + 1)).green(), 0x00);
        EXPECT_EQ(pixelColour(image, QPoint(2, t + 18)).red(), 0x6e);
        EXPECT_EQ(pixelColour(image, QPoint(2, t + 19)), bandPen);
        EXPECT_EQ(pixelColour(image, QPoint(0, t + 20)), bandPen2);
        EXPECT_EQ(pixelColour(image, QPoint(98, t + 20)), bandPen2);
        EXPECT_EQ(pixelColour(image, QPoint(99, t + 20)), bandColour);
        EXPECT_EQ(pixelColour(image, QPoint(99, t + 10)), bandColour);
        EXPECT_EQ(pixelColour(image, QPoint(100, t + 10)).red() == 0x6e, false);
    }
}

TEST_F(ToolBarTest, BandGradientRunsDownFromRowOne)
{
    window.show();
    // Rectangle at the origin, nothing above: band rows -6 to 14, gradient from row 1 to row
    // 14 - 2 = 12 in rows -5 to 12. Row 0 lies before its start (first colour); row 12 at its
    // end (last colour) and row 13 is the upper line.
    const QImage image = paint(QStyle::CE_ToolBar,
        toolBarOption(QRect(0, 0, 106, 60), Qt::LeftToolBarArea), bar, 120, 80);
    EXPECT_EQ(pixelColour(image, QPoint(2, 0)), QColor(0x6e, 0x00, 0x10));
    EXPECT_EQ(pixelColour(image, QPoint(2, 12)), QColor(0x6e, 0x00, 0xf0));
    EXPECT_EQ(pixelColour(image, QPoint(2, 13)), bandPen);
    EXPECT_EQ(pixelColour(image, QPoint(2, 14)), bandPen2);
}

TEST_F(ToolBarTest, BodyGradientSqueezesTheLastOfThreeStopsToTwoPixels)
{
    const QColor low(0x6f, 0x00, 0x20);
    const QColor high(0x6f, 0x00, 0xe0);
    struct Case {
        const char *name;
        QVariant gradient;
        int blueAt60; // column 60 (t = 0.605 of W' = 100)
        int blueAt97; // t = 0.975
        int blueAt99; // t = 0.995
    };
    // The body (rows 32 to 69, columns 0 to 99) is painted after the resize handle's state-less
    // option has set the opacity to 0.5: over white each channel c shows as about
    // (c + 255) / 2.
    const auto overWhite = [](int channel) { return (channel + 255) / 2; };
    const Case cases[] = {
        // Middle stop moved to 1 - 2 / 100 = 0.98: flat up to column 97, then 0x20 + 0xc0 *
        // (0.995 - 0.98) / 0.02 = 0xb0 at column 99.
        {"skin's three stops", QVariant(), overWhite(0x20), overWhite(0x20), overWhite(0xb0)},
        // Two stops are kept: 0x20 + 0xc0 * t.
        {"two stops",
            QVariant::fromValue(gradientOf({{0.0, low}, {1.0, high}})),
            overWhite(0x20 + 0xc0 * 605 / 1000), overWhite(0x20 + 0xc0 * 975 / 1000),
            overWhite(0x20 + 0xc0 * 995 / 1000)},
        // Four stops are kept: flat to 0.5, then rising to 0xe0 at 0.75, flat again.
        {"four stops",
            QVariant::fromValue(
                gradientOf({{0.0, low}, {0.5, low}, {0.75, high}, {1.0, high}})),
            overWhite(0x20 + 0xc0 * 105 / 250), overWhite(0xe0), overWhite(0xe0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SkinOverride> skin;
        if (c.gradient.isValid())
            skin = std::make_unique<SkinOverride>(
                QStringLiteral("ToolBar.backgroundGradient2"), c.gradient);
        const QImage image = paintBar();
        EXPECT_NEAR(pixelColour(image, QPoint(60, 50)).blue(), c.blueAt60, 4);
        EXPECT_NEAR(pixelColour(image, QPoint(97, 50)).blue(), c.blueAt97, 4);
        EXPECT_NEAR(pixelColour(image, QPoint(99, 50)).blue(), c.blueAt99, 4);
        EXPECT_NEAR(pixelColour(image, QPoint(99, 50)).red(), overWhite(0x6f), 2);
    }
}

TEST_F(ToolBarTest, ChildrenAreCentredAndSpacingSetAtEveryPaint)
{
    bar->setGeometry(0, 30, 45, 60);
    auto *narrow = new QWidget(bar);
    narrow->setGeometry(0, 5, 20, 10);
    auto *wide = new QWidget(bar);
    wide->setGeometry(30, 17, 21, 10);
    auto *nested = new QWidget(narrow);
    nested->setGeometry(1, 1, 4, 4);
    bar->layout()->setSpacing(2);

    paintBar();
    // (45 - 5) / 2 - 20 / 2 = 10; (45 - 5) / 2 - 21 / 2 = 9.5, truncated to 9. Rows stay; a
    // grandchild is not moved.
    EXPECT_EQ(narrow->pos(), QPoint(10, 5));
    EXPECT_EQ(wide->pos(), QPoint(9, 17));
    EXPECT_EQ(nested->pos(), QPoint(1, 1));
    EXPECT_EQ(bar->layout()->spacing(), 6);

    // Moved away again, the next paint centres them again.
    narrow->move(0, 5);
    bar->layout()->setSpacing(3);
    paintBar();
    EXPECT_EQ(narrow->pos(), QPoint(10, 5));
    EXPECT_EQ(bar->layout()->spacing(), 6);
}

TEST_F(StyleControlsTest, LeftToolBarWithoutWidgetPaintsBandAndBodyOnly)
{
    // Painted as standing at the origin with nothing above: band rows 4 to 24 (rectangle top
    // 10 - 6), body from row 32.
    const QImage image = paint(QStyle::CE_ToolBar,
        toolBarOption(QRect(0, 10, 106, 60), Qt::LeftToolBarArea), nullptr, 120, 80);
    EXPECT_EQ(pixelColour(image, QPoint(2, 4)), bandColour);
    EXPECT_EQ(pixelColour(image, QPoint(2, 23)), bandPen);
    EXPECT_NEAR(pixelColour(image, QPoint(20, 50)).blue(), (0x20 + 255) / 2, 4);
}

// ---- Item-view items ----

// The base style's drawing of a copy changed by change, for comparing with the style's own.
QImage baseDrawing(LTStyle &style, const QStyleOptionViewItem &option, const QWidget *widget,
    const std::function<void(QStyleOptionViewItem &)> &change,
    const std::function<void(QPainter &)> &before = {},
    const std::function<void(QPainter &)> &after = {})
{
    QImage image(120, 30, QImage::Format_ARGB32);
    image.fill(white);
    QPainter painter(&image);
    painter.setOpacity(1.0);
    if (before)
        before(painter);
    QStyleOptionViewItem copy(option);
    change(copy);
    style.QProxyStyle::drawControl(QStyle::CE_ItemViewItem, &copy, &painter, widget);
    if (after)
        after(painter);
    return image;
}

QStyleOptionViewItem viewItem(bool selected, QStyleOptionViewItem::ViewItemPosition position)
{
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 120, 30);
    option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    option.viewItemPosition = position;
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Wide item text");
    option.backgroundBrush = QBrush(QColor(0x12, 0x34, 0x56));
    return option;
}

TEST_F(StyleControlsTest, TreeItemsMoveDownAndTheFirstSelectedCellIsBold)
{
    QTreeView tree;
    struct Case {
        const char *name;
        bool selected;
        QStyleOptionViewItem::ViewItemPosition position;
        bool bold;
    };
    const Case cases[] = {
        {"selected, beginning", true, QStyleOptionViewItem::Beginning, true},
        {"selected, only one", true, QStyleOptionViewItem::OnlyOne, true},
        {"selected, middle", true, QStyleOptionViewItem::Middle, false},
        {"selected, end", true, QStyleOptionViewItem::End, false},
        {"not selected, beginning", false, QStyleOptionViewItem::Beginning, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStyleOptionViewItem option = viewItem(c.selected, c.position);
        const QImage seen = paint(QStyle::CE_ItemViewItem, option, &tree, 120, 30);
        const auto expected = [&](bool bold, int top) {
            return baseDrawing(style, option, &tree, [&](QStyleOptionViewItem &copy) {
                copy.font.setBold(bold);
                copy.rect.setTop(top);
            });
        };
        EXPECT_EQ(seen, expected(c.bold, 1));
        EXPECT_NE(seen, expected(!c.bold, 1));
        EXPECT_NE(seen, expected(c.bold, 0));
    }
}

TEST_F(StyleControlsTest, ListItemsInListModeGetTheSelectionPanelOnTop)
{
    QListView list;
    list.setViewMode(QListView::ListMode);
    const QStyleOptionViewItem option = viewItem(true, QStyleOptionViewItem::OnlyOne);
    const QImage seen = paint(QStyle::CE_ItemViewItem, option, &list, 120, 30);
    const QImage expected = baseDrawing(
        style, option, &list, [](QStyleOptionViewItem &copy) { copy.state &= ~QStyle::State_Selected; },
        [&](QPainter &painter) {
            painter.fillRect(QRect(2, 2, 116, 26), option.backgroundBrush);
        },
        [&](QPainter &painter) {
            style.drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, &list);
        });
    EXPECT_EQ(seen, expected);
    // The panel drawn under the item instead of over it looks different.
    const QImage panelFirst = baseDrawing(
        style, option, &list, [](QStyleOptionViewItem &copy) { copy.state &= ~QStyle::State_Selected; },
        [&](QPainter &painter) {
            painter.fillRect(QRect(2, 2, 116, 26), option.backgroundBrush);
            style.drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, &list);
        });
    EXPECT_NE(seen, panelFirst);
}

TEST_F(StyleControlsTest, SelectedIconModeItemUsesTheSkinTextColourOverThePanel)
{
    QListView list;
    list.setViewMode(QListView::IconMode);
    struct Case {
        const char *name;
        bool selected;
    };
    const Case cases[] = {{"selected", true}, {"not selected", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStyleOptionViewItem option = viewItem(c.selected, QStyleOptionViewItem::OnlyOne);
        const QImage seen = paint(QStyle::CE_ItemViewItem, option, &list, 120, 30);
        const QImage expected = c.selected
            ? baseDrawing(style, option, &list,
                  [](QStyleOptionViewItem &copy) {
                      copy.palette.setColor(QPalette::Text, QColor(0x6a, 0x00, 0x01));
                      copy.state &= ~QStyle::State_Selected;
                  },
                  [&](QPainter &painter) {
                      style.drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, &list);
                  })
            : baseDrawing(style, option, &list, [](QStyleOptionViewItem &) {});
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(StyleControlsTest, ItemsOfOtherWidgetsAreDrawnByTheBaseStyle)
{
    QWidget plain;
    const QWidget *widgets[] = {nullptr, &plain};
    for (const QWidget *widget : widgets) {
        const QStyleOptionViewItem option = viewItem(true, QStyleOptionViewItem::Beginning);
        EXPECT_EQ(paint(QStyle::CE_ItemViewItem, option, widget, 120, 30),
            baseDrawing(style, option, widget, [](QStyleOptionViewItem &) {}));
    }
}

} // namespace
