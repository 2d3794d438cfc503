// The application style's buttons and small indicators under the test skin (data/styles.xml):
// tool-button panels, check boxes and radio buttons, arrows, the tree expand sign and the header
// sort indicator. Colours of the test skin: tab-bar scroll button fill #406000; hovered tool
// button fill #406010 with outline #e06010; checked tool button fill #406020 with outline #e06020.
// The indicator pictures are 13 x 13 solid blocks: checkbox + Checked + Selected / Hover /
// Default #104080 / #204080 / #304080, Unchecked #404080 / #504080 / #604080; radiobutton the
// same words with #108040 ... #608040.

#include "ltui_style.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

const QColor Background(0xff, 0xff, 0xff);

class StyleButtonsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }

    StyleButtonsTest()
        : style(QStringLiteral("titleBarClose"))
    { }

    // Paints element with option into a white image of the given size.
    QImage paint(QStyle::PrimitiveElement element, const QStyleOption &option, const QSize &size,
        const QWidget *widget = nullptr)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Background);
        QPainter painter(&image);
        style.drawPrimitive(element, &option, &painter, widget);
        painter.end();
        return image;
    }

    LTStyle style;
};

// A colour as painted over the white background at the given opacity, channel by channel.
QColor overWhite(const QColor &colour, double opacity)
{
    auto mix = [opacity](int channel) { return qRound(channel * opacity + 255 * (1 - opacity)); };
    return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

// Compares every pixel of image with expected (no alpha); allows one unit per channel, for the
// rounding of half-opacity painting. Reports the first few differences.
void expectSameImage(const QImage &image, const QImage &expected, const std::string &what)
{
    ASSERT_EQ(image.size(), expected.size()) << what;
    int reported = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor seen = pixelColour(image, QPoint(x, y));
            const QColor wanted = pixelColour(expected, QPoint(x, y));
            const bool close = qAbs(seen.red() - wanted.red()) <= 1
                && qAbs(seen.green() - wanted.green()) <= 1
                && qAbs(seen.blue() - wanted.blue()) <= 1;
            if (!close && reported++ < 5) {
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is "
                              << seen.name().toStdString() << ", expected "
                              << wanted.name().toStdString();
            }
        }
    }
}

QImage whiteImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Background);
    return image;
}

void setPixels(QImage &image, const QRect &area, const QColor &colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            image.setPixel(x, y, colour.rgb());
}

// --- Tool-button panels that are not in a tab bar ------------------------------------------------

enum class PanelLook { Flat, Hover, Checked };

TEST_F(StyleButtonsTest, ToolButtonPanelLookFollowsHoverAndCheckedStates)
{
    const QColor hoverFill(0x40, 0x60, 0x10);
    const QColor hoverPen(0xe0, 0x60, 0x10);
    const QColor onFill(0x40, 0x60, 0x20);
    const QColor onPen(0xe0, 0x60, 0x20);

    // The element's rectangle: left 2, top 3, right 11, bottom 10 (10 x 8) in a 16 x 14 image.
    const QRect rect(2, 3, 10, 8);
    // Hover: fill (3, 4)-(10, 9); outline on the edge: x = 2 and x = 11 for y 4..9, y = 3 and
    // y = 10 for x 3..10; the corners (2, 3), (11, 3), (2, 10), (11, 10) stay open.
    QImage hover = whiteImage(QSize(16, 14));
    setPixels(hover, QRect(QPoint(3, 4), QPoint(10, 9)), hoverFill);
    setPixels(hover, QRect(QPoint(2, 4), QPoint(2, 9)), hoverPen);
    setPixels(hover, QRect(QPoint(11, 4), QPoint(11, 9)), hoverPen);
    setPixels(hover, QRect(QPoint(3, 3), QPoint(10, 3)), hoverPen);
    setPixels(hover, QRect(QPoint(3, 10), QPoint(10, 10)), hoverPen);
    // Checked: fill (4, 5)-(9, 8); outline one pixel inside the edge: x = 3 and x = 10 for
    // y 5..8, y = 4 and y = 9 for x 4..9; the edge ring and the inner corners stay white.
    QImage checked = whiteImage(QSize(16, 14));
    setPixels(checked, QRect(QPoint(4, 5), QPoint(9, 8)), onFill);
    setPixels(checked, QRect(QPoint(3, 5), QPoint(3, 8)), onPen);
    setPixels(checked, QRect(QPoint(10, 5), QPoint(10, 8)), onPen);
    setPixels(checked, QRect(QPoint(4, 4), QPoint(9, 4)), onPen);
    setPixels(checked, QRect(QPoint(4, 9), QPoint(9, 9)), onPen);
    const QImage flat = whiteImage(QSize(16, 14));

    struct Case
    {
        const char *name;
        QStyle::State state;
        PanelLook look;
    };
    const QStyle::State enabled = QStyle::State_Enabled;
    const Case cases[] = {
        {"idle", enabled, PanelLook::Flat},
        {"hovered", enabled | QStyle::State_MouseOver, PanelLook::Hover},
        {"checked", enabled | QStyle::State_On, PanelLook::Checked},
        // The hover look wins over the checked one.
        {"checked and hovered", enabled | QStyle::State_On | QStyle::State_MouseOver,
            PanelLook::Hover},
        // A button held down under the mouse shows the hover look; sunken alone changes nothing.
        {"sunken and hovered", enabled | QStyle::State_Sunken | QStyle::State_MouseOver,
            PanelLook::Hover},
        {"sunken", enabled | QStyle::State_Sunken, PanelLook::Flat},
        // Disabled buttons never hover: checked ones show the checked look, others nothing.
        {"disabled, checked and hovered", QStyle::State_On | QStyle::State_MouseOver,
            PanelLook::Checked},
        {"disabled and hovered", QStyle::State_MouseOver, PanelLook::Flat},
    };
    for (const Case &c : cases) {
        QStyleOption option;
        option.rect = rect;
        option.state = c.state;
        const QImage image = paint(QStyle::PE_PanelButtonTool, option, QSize(16, 14));
        const QImage &look
            = c.look == PanelLook::Hover ? hover : (c.look == PanelLook::Checked ? checked : flat);
        // Disabled elements are painted at half opacity.
        QImage expected = look;
        if (!(c.state & QStyle::State_Enabled)) {
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x)
                    expected.setPixel(x, y, overWhite(QColor(look.pixel(x, y)), 0.5).rgb());
        }
        expectSameImage(image, expected, c.name);
    }
}

TEST_F(StyleButtonsTest, ToolButtonOutsideTabBarsIsFlatWhateverItsParent)
{
    // A tool button in an ordinary widget (and one without a parent) gets the flat look, not the
    // tab look: idle, nothing is painted.
    QWidget holder;
    QToolButton inHolder(&holder);
    inHolder.setArrowType(Qt::LeftArrow);
    QToolButton alone;
    for (const QWidget *widget :
        {static_cast<const QWidget *>(&inHolder), static_cast<const QWidget *>(&alone)}) {
        QStyleOption option;
        option.rect = QRect(0, 0, 12, 12);
        option.state = QStyle::State_Enabled;
        expectSameImage(paint(QStyle::PE_PanelButtonTool, option, QSize(16, 16), widget),
            whiteImage(QSize(16, 16)), "idle tool button");
    }
}

// --- Tool buttons in tab bars and tab widgets: painted as tabs
// ------------------------------------

// Records the tab shapes the style is asked to draw instead of drawing them.
class TabShapeRecordingStyle : public LTStyle
{
public:
    TabShapeRecordingStyle()
        : LTStyle(QStringLiteral("titleBarClose"))
    { }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override
    {
        if (element != CE_TabBarTabShape) {
            LTStyle::drawControl(element, option, painter, widget);
            return;
        }
        Recorded record;
        const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
        record.isTabOption = tab != nullptr;
        record.rect = option->rect;
        record.state = option->state;
        record.shape = tab ? tab->shape : QTabBar::RoundedSouth;
        record.text = tab ? tab->text : QStringLiteral("?");
        record.widget = widget;
        recorded.push_back(record);
    }

    struct Recorded
    {
        bool isTabOption = false;
        QRect rect;
        QStyle::State state;
        QTabBar::Shape shape = QTabBar::RoundedNorth;
        QString text;
        const QWidget *widget = nullptr;
    };
    mutable std::vector<Recorded> recorded;
};

TEST_F(StyleButtonsTest, ScrollButtonOfTabBarIsPaintedAsTabShiftedTowardsTheTabs)
{
    // The element's rectangle: (0, 0) 20 x 30. The tab option's rectangle is it widened by two
    // pixels to the right: left 0, right 21 (22 x 30). The fill behind it is that rectangle less
    // its two bottom rows: (0, 0)-(21, 27), whatever the arrow.
    struct Case
    {
        const char *name;
        bool inTabWidget;
        Qt::ArrowType arrow;
        Qt::LayoutDirection direction;
        QRect tabRect;
    };
    const Case cases[] = {
        // The left scroll button of a left-to-right bar moves one pixel right: left 1, right 22.
        {"left arrow, left to right", false, Qt::LeftArrow, Qt::LeftToRight, QRect(1, 0, 22, 30)},
        {"left arrow, right to left", false, Qt::LeftArrow, Qt::RightToLeft, QRect(0, 0, 22, 30)},
        {"right arrow, left to right", false, Qt::RightArrow, Qt::LeftToRight, QRect(0, 0, 22, 30)},
        // The right scroll button moves only in a right-to-left bar, one pixel left: -1 to 20.
        {"right arrow, right to left", false, Qt::RightArrow, Qt::RightToLeft,
            QRect(-1, 0, 22, 30)},
        {"no arrow", false, Qt::NoArrow, Qt::LeftToRight, QRect(0, 0, 22, 30)},
        {"in a tab widget, left arrow", true, Qt::LeftArrow, Qt::LeftToRight, QRect(1, 0, 22, 30)},
        {"in a tab widget, up arrow", true, Qt::UpArrow, Qt::LeftToRight, QRect(0, 0, 22, 30)},
    };
    const QColor fill(0x40, 0x60, 0x00);
    for (const Case &c : cases) {
        QTabBar tabBar;
        QTabWidget tabWidget;
        QToolButton button(
            c.inTabWidget ? static_cast<QWidget *>(&tabWidget) : static_cast<QWidget *>(&tabBar));
        button.setArrowType(c.arrow);

        TabShapeRecordingStyle recording;
        QStyleOption option;
        option.rect = QRect(0, 0, 20, 30);
        option.state = QStyle::State_Enabled | QStyle::State_MouseOver;
        option.direction = c.direction;
        QImage image = whiteImage(QSize(26, 32));
        QPainter painter(&image);
        recording.drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, &button);
        painter.end();

        ASSERT_EQ(recording.recorded.size(), 1u) << c.name;
        const auto &tab = recording.recorded.front();
        EXPECT_TRUE(tab.isTabOption) << c.name;
        EXPECT_EQ(tab.rect, c.tabRect) << c.name;
        EXPECT_EQ(tab.state, option.state) << c.name;
        // A tab option with Qt's defaults: shape RoundedNorth, no text.
        EXPECT_EQ(tab.shape, QTabBar::RoundedNorth) << c.name;
        EXPECT_TRUE(tab.text.isEmpty()) << c.name;
        EXPECT_EQ(tab.widget, &button) << c.name;

        QImage expected = whiteImage(QSize(26, 32));
        setPixels(expected, QRect(QPoint(0, 0), QPoint(21, 27)), fill);
        expectSameImage(image, expected, c.name);
    }
}

// --- Check boxes and radio buttons
// -----------------------------------------------------------------

TEST_F(StyleButtonsTest, IndicatorPictureFollowsStateAndSitsAroundTheCentre)
{
    const QStyle::State enabled = QStyle::State_Enabled;
    struct Case
    {
        const char *name;
        QStyle::PrimitiveElement element;
        QRect rect;
        QStyle::State state;
        QRgb picture;
        QPoint topLeft;
        double opacity;
    };
    // Centre of a 20 x 20 rectangle at (0, 0): (9, 9). A 13 x 13 check box: (9 - 7, 9 - 7) =
    // (2, 2) (13 / 2.0 = 6.5 rounds to 7); a radio button: (9 - 7, 9 - round(10 / 2.0)) = (2, 4).
    // Centre of the 16 x 9 rectangle at (5, 7): (5 + 7, 7 + 4) = (12, 11); a check box at
    // (5, 4), a radio button at (5, 6).
    const QRect square(0, 0, 20, 20);
    const QRect flat(5, 7, 16, 9);
    const Case cases[] = {
        {"checked check box", QStyle::PE_IndicatorCheckBox, square, enabled | QStyle::State_On,
            0xff304080, QPoint(2, 2), 1.0},
        {"unchecked check box", QStyle::PE_IndicatorCheckBox, square, enabled | QStyle::State_Off,
            0xff604080, QPoint(2, 2), 1.0},
        {"hovered check box", QStyle::PE_IndicatorCheckBox, square,
            enabled | QStyle::State_MouseOver, 0xff504080, QPoint(2, 2), 1.0},
        {"checked, hovered check box", QStyle::PE_IndicatorCheckBox, square,
            enabled | QStyle::State_On | QStyle::State_MouseOver, 0xff204080, QPoint(2, 2), 1.0},
        // Focus wins over the mouse.
        {"focused, hovered check box", QStyle::PE_IndicatorCheckBox, square,
            enabled | QStyle::State_On | QStyle::State_HasFocus | QStyle::State_MouseOver,
            0xff104080, QPoint(2, 2), 1.0},
        {"focused unchecked check box", QStyle::PE_IndicatorCheckBox, square,
            enabled | QStyle::State_HasFocus, 0xff404080, QPoint(2, 2), 1.0},
        // The partial state counts as unchecked.
        {"partial check box", QStyle::PE_IndicatorCheckBox, square,
            enabled | QStyle::State_NoChange, 0xff604080, QPoint(2, 2), 1.0},
        // Disabled under the mouse: the default picture, at half opacity.
        {"disabled, hovered check box", QStyle::PE_IndicatorCheckBox, square,
            QStyle::State_On | QStyle::State_MouseOver, 0xff304080, QPoint(2, 2), 0.5},
        {"check box in a flat rectangle", QStyle::PE_IndicatorCheckBox, flat,
            enabled | QStyle::State_On, 0xff304080, QPoint(5, 4), 1.0},
        {"checked radio button", QStyle::PE_IndicatorRadioButton, square,
            enabled | QStyle::State_On, 0xff308040, QPoint(2, 4), 1.0},
        {"hovered radio button", QStyle::PE_IndicatorRadioButton, square,
            enabled | QStyle::State_MouseOver, 0xff508040, QPoint(2, 4), 1.0},
        {"focused radio button", QStyle::PE_IndicatorRadioButton, square,
            enabled | QStyle::State_On | QStyle::State_HasFocus, 0xff108040, QPoint(2, 4), 1.0},
        {"disabled unchecked radio button", QStyle::PE_IndicatorRadioButton, square,
            QStyle::State_MouseOver | QStyle::State_HasFocus, 0xff408040, QPoint(2, 4), 0.5},
        {"radio button in a flat rectangle", QStyle::PE_IndicatorRadioButton, flat, enabled,
            0xff608040, QPoint(5, 6), 1.0},
    };
    for (const Case &c : cases) {
        QStyleOption option;
        option.rect = c.rect;
        option.state = c.state;
        const QImage image = paint(c.element, option, QSize(24, 24));
        QImage expected = whiteImage(QSize(24, 24));
        setPixels(
            expected, QRect(c.topLeft, QSize(13, 13)), overWhite(QColor(c.picture), c.opacity));
        expectSameImage(image, expected, c.name);
    }
}

// --- Arrows: as the base style draws them ------------------------------------------------------

TEST_F(StyleButtonsTest, ArrowsAreTheBaseStyles)
{
    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("windows")));
    ASSERT_TRUE(windows);
    for (const QStyle::PrimitiveElement element :
        {QStyle::PE_IndicatorArrowDown, QStyle::PE_IndicatorArrowLeft,
            QStyle::PE_IndicatorArrowRight, QStyle::PE_IndicatorArrowUp}) {
        QStyleOption option;
        option.rect = QRect(2, 2, 12, 12);
        option.state = QStyle::State_Enabled;
        const QImage image = paint(element, option, QSize(16, 16));
        QImage expected = whiteImage(QSize(16, 16));
        QPainter painter(&expected);
        windows->drawPrimitive(element, &option, &painter, nullptr);
        painter.end();
        EXPECT_NE(expected, whiteImage(QSize(16, 16))) << "the base style draws arrow " << element;
        EXPECT_EQ(image, expected) << "arrow " << element;
    }
}

// A palette changed for one paint, as the combo and spin boxes colour their arrows, is a new
// palette at every paint: the arrows keep their colours, and the pictures the base style keeps
// for them do not pile up in the pixmap cache.
TEST_F(StyleButtonsTest, ArrowsOfPalettesChangedAtEachPaintKeepColoursAndNoCachedCopies)
{
    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("windows")));
    ASSERT_TRUE(windows);
    const struct {
        const char *name;
        QStyle::State state;
    } cases[] = {
        {"enabled", QStyle::State_Enabled},
        {"disabled", QStyle::State_None},
    };
    for (const auto &c : cases) {
        // A palette of its own at each call.
        auto arrowOption = [&c]() {
            QStyleOption option;
            option.rect = QRect(2, 2, 12, 12);
            option.state = c.state;
            option.palette.setColor(QPalette::ButtonText, QColor(0x20, 0x60, 0xc0));
            option.palette.setColor(QPalette::Light, QColor(0xc0, 0x40, 0x40));
            option.palette.setColor(QPalette::Mid, QColor(0x40, 0xa0, 0x40));
            return option;
        };
        // A cache of 20 KiB with a picture of 1 KiB of its own, used last: 50 more arrow
        // pictures (1 KiB at least each) would push it out.
        const int limit = QPixmapCache::cacheLimit();
        QPixmapCache::clear();
        QPixmapCache::setCacheLimit(20);
        const QImage first = paint(QStyle::PE_IndicatorArrowDown, arrowOption(), QSize(16, 16));
        QPixmap own(16, 16);
        own.fill(Qt::red);
        ASSERT_TRUE(QPixmapCache::insert(QStringLiteral("own"), own));
        for (int i = 0; i < 50; ++i)
            paint(QStyle::PE_IndicatorArrowDown, arrowOption(), QSize(16, 16));
        EXPECT_TRUE(QPixmapCache::find(QStringLiteral("own"), &own)) << c.name;
        QPixmapCache::clear();
        QPixmapCache::setCacheLimit(limit);

        // Disabled elements are drawn at half opacity.
        QImage expected = whiteImage(QSize(16, 16));
        QPainter painter(&expected);
        painter.setOpacity((c.state & QStyle::State_Enabled) ? 1.0 : 0.5);
        const QStyleOption option = arrowOption();
        windows->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, nullptr);
        painter.end();
        EXPECT_EQ(first, expected) << c.name;
    }
}

// --- The expand sign of tree items -------------------------------------------------------------

TEST_F(StyleButtonsTest, BranchShowsOnlyTheExpandSignInTheWidenedPen)
{
    // Branch rectangle (0, 0) 19 x 19: centre (9, 9). The bars run from (7, 9) to (11, 9) and
    // from (9, 7) to (9, 11) in a pen 2 pixels wide: the stroke covers 1 pixel on each side of
    // the line, i.e. rows 8 and 9 (columns 8 and 9). Their ends are those points, extended by
    // the pen's cap: a square cap adds half the width (1 pixel) at each end, so the horizontal
    // bar covers columns 6 to 11; a flat cap ends at the points, columns 7 to 10.
    const QColor ink(0xc0, 0x00, 0x00);
    struct Case
    {
        const char *name;
        QStyle::State state;
        Qt::PenCapStyle cap;
        bool plus;
        bool minus;
    };
    const QStyle::State enabled = QStyle::State_Enabled;
    // Sibling and item flags ask for branch lines in other styles; here they draw nothing.
    const QStyle::State lines = QStyle::State_Sibling | QStyle::State_Item;
    const Case cases[] = {
        {"collapsed", enabled | lines | QStyle::State_Children, Qt::SquareCap, true, true},
        {"expanded", enabled | lines | QStyle::State_Children | QStyle::State_Open, Qt::SquareCap,
            false, true},
        {"leaf", enabled | lines, Qt::SquareCap, false, false},
        {"leaf marked open", enabled | QStyle::State_Open, Qt::SquareCap, false, false},
        {"collapsed, flat cap", enabled | QStyle::State_Children, Qt::FlatCap, true, true},
        {"expanded, flat cap", enabled | QStyle::State_Children | QStyle::State_Open, Qt::FlatCap,
            false, true},
    };
    for (const Case &c : cases) {
        QStyleOption option;
        option.rect = QRect(0, 0, 19, 19);
        option.state = c.state;
        QImage image = whiteImage(QSize(19, 19));
        QPainter painter(&image);
        QPen pen(ink, 1, Qt::SolidLine, c.cap);
        painter.setPen(pen);
        style.drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter, nullptr);
        // The painter's pen stays widened, colour, style and cap kept.
        EXPECT_EQ(painter.pen().width(), 2) << c.name;
        EXPECT_EQ(painter.pen().color(), ink) << c.name;
        EXPECT_EQ(painter.pen().style(), Qt::SolidLine) << c.name;
        EXPECT_EQ(painter.pen().capStyle(), c.cap) << c.name;
        painter.end();

        QImage expected = whiteImage(QSize(19, 19));
        const int from = c.cap == Qt::SquareCap ? 6 : 7;
        const int to = c.cap == Qt::SquareCap ? 11 : 10;
        if (c.minus)
            setPixels(expected, QRect(QPoint(from, 8), QPoint(to, 9)), ink);
        if (c.plus)
            setPixels(expected, QRect(QPoint(8, from), QPoint(9, to)), ink);
        expectSameImage(image, expected, c.name);
    }
}

TEST_F(StyleButtonsTest, TreeViewShowsPlusForCollapsedAndMinusForExpandedItems)
{
    // A real tree view painted with the style: the branch area of a top-level row is the
    // indentation's width left of the item's own rectangle, at the row's height; its centre
    // carries the sign in the painter's (text) colour, a 2-pixel pen with a square cap: the bars
    // run 3 pixels left and 2 right of the centre (and 3 up, 2 down), 2 pixels thick.
    QTreeWidget tree;
    tree.setStyle(&style);
    tree.setHeaderHidden(true);
    tree.resize(200, 120);
    auto *collapsed = new QTreeWidgetItem(&tree, QStringList {QStringLiteral("a")});
    new QTreeWidgetItem(collapsed, QStringList {QStringLiteral("a1")});
    auto *expanded = new QTreeWidgetItem(&tree, QStringList {QStringLiteral("b")});
    new QTreeWidgetItem(expanded, QStringList {QStringLiteral("b1")});
    auto *leaf = new QTreeWidgetItem(&tree, QStringList {QStringLiteral("c")});
    expanded->setExpanded(true);
    tree.show();

    const QImage image = renderWidget(tree.viewport());
    const QColor ink = tree.viewport()->palette().color(tree.viewport()->foregroundRole());
    const QColor base = pixelColour(image, QPoint(image.width() - 2, image.height() - 2));
    ASSERT_NE(ink, base);
    struct Case
    {
        const char *name;
        QTreeWidgetItem *item;
        bool plus;
        bool minus;
    };
    const Case cases[] = {
        {"collapsed", collapsed, true, true},
        {"expanded", expanded, false, true},
        {"leaf", leaf, false, false},
    };
    for (const Case &c : cases) {
        const QRect itemRect = tree.visualItemRect(c.item);
        const QRect branch(itemRect.left() - tree.indentation(), itemRect.top(), tree.indentation(),
            itemRect.height());
        const QPoint centre = branch.center();
        for (int dy = -5; dy <= 5; ++dy) {
            for (int dx = -5; dx <= 5; ++dx) {
                const bool onHorizontal = dx >= -3 && dx <= 2 && dy >= -1 && dy <= 0;
                const bool onVertical = dy >= -3 && dy <= 2 && dx >= -1 && dx <= 0;
                const bool painted = (c.minus && onHorizontal) || (c.plus && onVertical);
                const QColor seen = pixelColour(image, centre + QPoint(dx, dy));
                EXPECT_EQ(seen, painted ? ink : base)
                    << c.name << " at centre + (" << dx << ", " << dy << ")";
            }
        }
    }
}

// --- The header sort indicator ----------------------------------------------------------------

TEST_F(StyleButtonsTest, HeaderArrowIsBlackTrianglePointingAgainstTheSortOrder)
{
    // Rectangle (5, 3) 11 x 6: columns 5 to 15, rows 3 to 8. The picture's triangle has its
    // base on its top row and its tip on its bottom row at columns 11 / 2 - 1 = 4 and 5.
    // SortUp draws it as it is: the base on row 3, the tip at columns 9 and 10 of row 8.
    // SortDown turns it about the rectangle: picture column i lands on column 15 - i and row j on
    // row 8 - j, so the base lies on row 8 and the tip on row 3 at columns 11 and 10.
    const QRect rect(5, 3, 11, 6);
    struct Case
    {
        const char *name;
        QStyleOptionHeader::SortIndicator sort;
        int baseRow;
        int tipRow;
        std::vector<int> tipColumns;
    };
    const Case cases[] = {
        {"ascending", QStyleOptionHeader::SortUp, 3, 8, {9, 10}},
        {"descending", QStyleOptionHeader::SortDown, 8, 3, {10, 11}},
    };
    const QColor black(0, 0, 0);
    for (const Case &c : cases) {
        QStyleOptionHeader option;
        option.rect = rect;
        option.state = QStyle::State_Enabled;
        option.sortIndicator = c.sort;
        QImage image = whiteImage(QSize(22, 12));
        QPainter painter(&image);
        // The arrow is black whatever the painter holds.
        painter.setPen(QPen(QColor(0xff, 0, 0)));
        painter.setBrush(QColor(0, 0xff, 0));
        style.drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &option, &painter, nullptr);
        EXPECT_TRUE(painter.transform().isIdentity()) << c.name;
        painter.end();

        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor seen = pixelColour(image, QPoint(x, y));
                if (!rect.contains(x, y)) {
                    EXPECT_EQ(seen, Background) << c.name << " outside at " << x << ", " << y;
                    continue;
                }
                // Black or untouched, nothing else.
                EXPECT_TRUE(seen == black || seen == Background)
                    << c.name << " at " << x << ", " << y << ": " << seen.name().toStdString();
            }
        }
        // The base: the whole row between the corners.
        for (int x = 6; x <= 14; ++x)
            EXPECT_EQ(pixelColour(image, QPoint(x, c.baseRow)), black) << c.name << " base " << x;
        // The tip: two pixels wide; the tip row's ends stay untouched.
        for (int x = 5; x <= 15; ++x) {
            const bool tip = x == c.tipColumns[0] || x == c.tipColumns[1];
            const bool end = x == 5 || x == 15;
            if (tip) {
                EXPECT_EQ(pixelColour(image, QPoint(x, c.tipRow)), black) << c.name << " tip " << x;
            }
            if (end) {
                EXPECT_EQ(pixelColour(image, QPoint(x, c.tipRow)), Background)
                    << c.name << " tip row end " << x;
            }
        }
        // The middle row (row 5 or 6 from the base) is narrower than the base.
        const int middleRow = (c.baseRow + c.tipRow) / 2;
        EXPECT_EQ(pixelColour(image, QPoint(5, middleRow)), Background) << c.name;
        EXPECT_EQ(pixelColour(image, QPoint(15, middleRow)), Background) << c.name;
        EXPECT_EQ(pixelColour(image, QPoint(10, middleRow)), black) << c.name;
    }
}

TEST_F(StyleButtonsTest, HeaderArrowWithoutSortOrderOrHeaderOptionPaintsNothing)
{
    QStyleOptionHeader unsorted;
    unsorted.rect = QRect(2, 2, 10, 6);
    unsorted.state = QStyle::State_Enabled;
    unsorted.sortIndicator = QStyleOptionHeader::None;
    EXPECT_EQ(
        paint(QStyle::PE_IndicatorHeaderArrow, unsorted, QSize(14, 10)), whiteImage(QSize(14, 10)));

    // Not a header option (Qt always passes one): nothing is drawn.
    QStyleOption plain;
    plain.rect = QRect(2, 2, 10, 6);
    plain.state = QStyle::State_Enabled;
    EXPECT_EQ(
        paint(QStyle::PE_IndicatorHeaderArrow, plain, QSize(14, 10)), whiteImage(QSize(14, 10)));
    QStyleOptionButton button;
    button.rect = QRect(2, 2, 10, 6);
    button.state = QStyle::State_Enabled;
    EXPECT_EQ(
        paint(QStyle::PE_IndicatorHeaderArrow, button, QSize(14, 10)), whiteImage(QSize(14, 10)));

    // A sorted header of no size has nothing to show.
    QStyleOptionHeader empty;
    empty.rect = QRect(2, 2, 0, 6);
    empty.state = QStyle::State_Enabled;
    empty.sortIndicator = QStyleOptionHeader::SortDown;
    EXPECT_EQ(
        paint(QStyle::PE_IndicatorHeaderArrow, empty, QSize(14, 10)), whiteImage(QSize(14, 10)));
}

} // namespace
