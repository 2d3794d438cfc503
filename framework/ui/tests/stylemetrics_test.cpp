// The application style's measures: pixel metrics, style hints, sizes from contents, sub-control
// and sub-element rectangles, under the test skin (data/styles.xml): "sliderHandleHorizontal
// Normal" is 8 x 14 (the vertical handle 14 x 8), "checkboxCheckedDefault" and
// "radiobuttonCheckedDefault" 13 x 13, "Table.gridLineColor" #80123456 (alpha 0x80). The style's
// corner picture is set to 40 x 22 in every test.
//
// "Base" values are those of the same call on QProxyStyle (the "windows" style under this style,
// which asks this style back for its own metrics), so the expected values add the rules of this
// style to that.

#include "ltui_style.h"
#include "ltui_style_helpers.h"
#include "ltui_styleconfig.h"
#include "ltui_tabwidget.h"
#include "ltui_toolbox.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVariant>
#include <QWidget>

#include <climits>
#include <ostream>
#include <vector>

// Readable sizes and rectangles in failure messages.
static void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x "
         << rect.height() << ")";
}

static void PrintTo(const QSize &size, std::ostream *out)
{
    *out << "QSize(" << size.width() << " x " << size.height() << ")";
}

namespace {

const int CornerWidth = 40;
const int CornerHeight = 22;

class StyleMetricsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }

    void SetUp() override
    {
        QPixmap corner(CornerWidth, CornerHeight);
        corner.fill(Qt::red);
        style.setCornerPixmap(corner);
    }

    // The base style's answers, through this style's QProxyStyle part.
    int basePixelMetric(QStyle::PixelMetric metric, const QWidget *widget = nullptr)
    {
        return style.QProxyStyle::pixelMetric(metric, nullptr, widget);
    }
    QSize baseSize(QStyle::ContentsType type, const QStyleOption &option, const QSize &size,
                   const QWidget *widget = nullptr)
    {
        return style.QProxyStyle::sizeFromContents(type, &option, size, widget);
    }
    QRect baseSubElement(QStyle::SubElement element, const QStyleOption &option,
                         const QWidget *widget = nullptr)
    {
        return style.QProxyStyle::subElementRect(element, &option, widget);
    }
    QRect baseSubControl(QStyle::ComplexControl control, const QStyleOptionComplex &option,
                         QStyle::SubControl subControl, const QWidget *widget = nullptr)
    {
        return style.QProxyStyle::subControlRect(control, &option, subControl, widget);
    }

    LTStyle style{QStringLiteral("titleBarButtonNormal")};
};

// Takes a skin value out of the program's store for the guard's life, as if the skin lacked it,
// and puts it back afterwards (the store is shared by every test of the program).
class MissingSkinValue
{
public:
    explicit MissingSkinValue(const QString &key)
        : m_key(key), m_saved(LTStyleValue<QVariant>(key))
    {
        LTStyleConfig::instance()->add(m_key, QVariant());
    }
    ~MissingSkinValue() { LTStyleConfig::instance()->add(m_key, m_saved); }
    MissingSkinValue(const MissingSkinValue &) = delete;
    MissingSkinValue &operator=(const MissingSkinValue &) = delete;

private:
    QString m_key;
    QVariant m_saved;
};

} // namespace

// Every metric of the table, with the widget whose kind or parent selects the rule.
TEST_F(StyleMetricsTest, PixelMetricsFollowTheTable)
{
    QTabBar tabBar;
    auto *tabBarButton = new QToolButton(&tabBar);
    QToolButton plainButton;
    LTToolBox toolBox;
    auto *toolBoxChild = new QWidget(&toolBox);
    QWidget plain;
    auto *plainChild = new QWidget(&plain);

    // Shifts and layout margins of the base style that the rows below must differ from (the
    // base gives child widgets a smaller margin than windows).
    ASSERT_NE(basePixelMetric(QStyle::PM_ButtonShiftHorizontal, &plainButton), 0);
    ASSERT_NE(basePixelMetric(QStyle::PM_LayoutTopMargin, plainChild), 11);

    struct Case
    {
        QStyle::PixelMetric metric;
        const QWidget *widget;
        bool addBase; // expected is added to the base value
        int expected;
    };
    const Case cases[] = {
        // Tool buttons on tab bars (its scroll arrows) do not shift; others as the base.
        {QStyle::PM_ButtonShiftHorizontal, tabBarButton, false, 0},
        {QStyle::PM_ButtonShiftVertical, tabBarButton, false, 0},
        {QStyle::PM_ButtonShiftHorizontal, &plainButton, true, 0},
        {QStyle::PM_ButtonShiftVertical, &plainButton, true, 0},
        {QStyle::PM_ButtonShiftHorizontal, &tabBar, true, 0},
        {QStyle::PM_ScrollBarExtent, nullptr, false, 12},
        {QStyle::PM_SliderControlThickness, nullptr, false, 20},
        // The horizontal handle's width (8), not the vertical one's (14).
        {QStyle::PM_SliderLength, nullptr, false, 8},
        {QStyle::PM_DockWidgetFrameWidth, nullptr, false, 3},
        {QStyle::PM_TabBarTabHSpace, nullptr, true, 31},
        {QStyle::PM_TabBarBaseOverlap, nullptr, false, 2},
        {QStyle::PM_SplitterWidth, nullptr, false, 6},
        {QStyle::PM_MenuPanelWidth, nullptr, false, 1},
        {QStyle::PM_MenuBarItemSpacing, nullptr, false, 4},
        // Check box and radio button pictures are 13 x 13: width 13 + 2.
        {QStyle::PM_IndicatorWidth, nullptr, false, 15},
        {QStyle::PM_IndicatorHeight, nullptr, false, 13},
        {QStyle::PM_ExclusiveIndicatorWidth, nullptr, false, 15},
        {QStyle::PM_ExclusiveIndicatorHeight, nullptr, false, 13},
        {QStyle::PM_TabBarTabShiftHorizontal, nullptr, false, 0},
        {QStyle::PM_TabBarTabShiftVertical, nullptr, false, -1},
        {QStyle::PM_ToolBarItemMargin, nullptr, false, 2},
        // Only a tool box's child gets the larger top margin.
        {QStyle::PM_LayoutTopMargin, toolBoxChild, false, 11},
        {QStyle::PM_LayoutTopMargin, &toolBox, true, 0},
        {QStyle::PM_LayoutTopMargin, &plain, true, 0},
        {QStyle::PM_LayoutTopMargin, plainChild, true, 0},
        {QStyle::PM_LayoutTopMargin, nullptr, true, 0},
        {QStyle::PM_LayoutLeftMargin, toolBoxChild, true, 0},
        {QStyle::PM_LayoutRightMargin, toolBoxChild, true, 0},
        {QStyle::PM_LayoutBottomMargin, toolBoxChild, true, 0},
        {QStyle::PM_TabCloseIndicatorWidth, nullptr, false, 14},
        {QStyle::PM_TabCloseIndicatorHeight, nullptr, false, 14},
        {QStyle::PM_SmallIconSize, nullptr, true, 0},
        {QStyle::PM_DefaultFrameWidth, nullptr, true, 0},
    };
    for (const Case &c : cases) {
        const int expected = c.expected + (c.addBase ? basePixelMetric(c.metric, c.widget) : 0);
        EXPECT_EQ(style.pixelMetric(c.metric, nullptr, c.widget), expected)
            << "metric " << c.metric << " widget "
            << (c.widget ? c.widget->metaObject()->className() : "none");
    }
}

// The menu-bar margins come from the corner picture: the vertical one centres the tallest item
// on the picture plus 4, the horizontal one makes room for the picture beside the bar's height.
TEST_F(StyleMetricsTest, MenuBarMarginsFollowTheCornerPicture)
{
    QPixmap icon(8, 8);
    icon.fill(Qt::blue);
    const int iconSize = style.pixelMetric(QStyle::PM_SmallIconSize);

    QMenuBar textBar;
    textBar.addAction(QStringLiteral("&File"));
    const int textHeight = textBar.fontMetrics().size(Qt::TextShowMnemonic, "&File").height();
    QMenuBar iconBar;
    iconBar.addAction(new QAction(QIcon(icon), QString(), &iconBar));
    QMenuBar emptyBar;
    emptyBar.addAction(QString());
    emptyBar.addSeparator();
    QWidget notABar;
    notABar.addAction(new QAction(QIcon(icon), QString(), &notABar));

    struct Case
    {
        const char *name;
        const QWidget *widget;
        int cornerHeight;
        int expected;
    };
    const Case cases[] = {
        {"text", &textBar, 22, (22 + 4 - textHeight) / 2},
        // (22 + 4 - 16) / 2 = 5 with the windows style's 16-pixel small icons.
        {"icon", &iconBar, 22, (22 + 4 - iconSize) / 2},
        // Actions without text and icon have no height: (22 + 4) / 2.
        {"no text, no icon", &emptyBar, 22, 13},
        {"odd", &emptyBar, 23, 13},
        // Below zero the division truncates toward zero: (1 + 4 - 16) / 2 = -11 / 2 = -5.
        {"negative", &iconBar, 1, (1 + 4 - iconSize) / 2},
        // The actions of other widgets are not looked at.
        {"not a menu bar", &notABar, 22, 13},
    };
    ASSERT_EQ(iconSize, 16);
    for (const Case &c : cases) {
        QPixmap corner(30, c.cornerHeight);
        corner.fill(Qt::red);
        style.setCornerPixmap(corner);
        EXPECT_EQ(style.pixelMetric(QStyle::PM_MenuBarVMargin, nullptr, c.widget), c.expected)
            << c.name;
    }

    // Horizontal: height - corner height + corner width = 30 - 22 + 40 = 48.
    style.setCornerPixmap([] {
        QPixmap corner(CornerWidth, CornerHeight);
        corner.fill(Qt::red);
        return corner;
    }());
    textBar.resize(200, 30);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, &textBar), 48);
    // Without a widget to measure both margins are the base style's.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_MenuBarHMargin),
              basePixelMetric(QStyle::PM_MenuBarHMargin));
    EXPECT_EQ(style.pixelMetric(QStyle::PM_MenuBarVMargin),
              basePixelMetric(QStyle::PM_MenuBarVMargin));
}

// A skin without the pictures measures them as 0 x 0: no slider length, indicators 2 x 0, menu
// items not widened; a missing grid colour gives the value of an invalid colour.
TEST_F(StyleMetricsTest, MissingPicturesAndColourGiveZeroSizes)
{
    QStyleOptionMenuItem item;
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.text = QStringLiteral("Entry");
    const QSize contents(50, 14);
    {
        MissingSkinValue slider(QStringLiteral("sliderHandleHorizontalNormal"));
        MissingSkinValue checkBox(QStringLiteral("checkboxCheckedDefault"));
        MissingSkinValue radio(QStringLiteral("radiobuttonCheckedDefault"));
        MissingSkinValue grid(QStringLiteral("Table.gridLineColor"));
        EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderLength), 0);
        EXPECT_EQ(style.pixelMetric(QStyle::PM_IndicatorWidth), 2);
        EXPECT_EQ(style.pixelMetric(QStyle::PM_IndicatorHeight), 0);
        EXPECT_EQ(style.pixelMetric(QStyle::PM_ExclusiveIndicatorWidth), 2);
        EXPECT_EQ(style.pixelMetric(QStyle::PM_ExclusiveIndicatorHeight), 0);
        EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuItem, &item, contents),
                  baseSize(QStyle::CT_MenuItem, item, contents));
        EXPECT_EQ(static_cast<QRgb>(style.styleHint(QStyle::SH_Table_GridLineColor)),
                  QColor().rgb());
    }
    // Back in the skin: the values return.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderLength), 8);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_IndicatorHeight), 13);
}

TEST_F(StyleMetricsTest, StyleHintsFollowTheTable)
{
    struct Case
    {
        QStyle::StyleHint hint;
        int expected;
    };
    const Case cases[] = {
        {QStyle::SH_EtchDisabledText, 0},
        {QStyle::SH_ComboBox_Popup, 1},
        // #80123456 read as an opaque RGB value.
        {QStyle::SH_Table_GridLineColor, static_cast<int>(0xff123456u)},
        {QStyle::SH_TitleBar_ModifyNotification, 0},
        {QStyle::SH_DialogButtonLayout, 1},
        {QStyle::SH_MessageBox_CenterButtons, 0},
        {QStyle::SH_Menu_FadeOutOnHide, 1},
        {QStyle::SH_FormLayoutLabelAlignment, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(style.styleHint(c.hint), c.expected) << "hint " << c.hint;
    EXPECT_EQ(QDialogButtonBox::MacLayout, 1);

    // Other hints are the base style's.
    for (QStyle::StyleHint hint : {QStyle::SH_ScrollBar_MiddleClickAbsolutePosition,
                                   QStyle::SH_TabBar_Alignment, QStyle::SH_Menu_SubMenuPopupDelay})
        EXPECT_EQ(style.styleHint(hint), style.QProxyStyle::styleHint(hint)) << "hint " << hint;
}

// Flat text buttons are 47 high unless they sit on a tool bar or a menu bar; a tab bar parent
// does not exclude them.
TEST_F(StyleMetricsTest, ToolButtonSizes)
{
    QWidget plainParent;
    QTabBar tabBar;
    QToolBar toolBar;
    QMenuBar menuBar;
    QPixmap icon(8, 8);
    icon.fill(Qt::blue);

    enum Parent { None, Plain, TabBar, ToolBar, MenuBar };
    struct Case
    {
        Parent parent;
        bool autoRaise;
        bool withIcon;
        bool tall;
    };
    const Case cases[] = {
        {None, true, false, true},   {Plain, true, false, true},  {TabBar, true, false, true},
        {ToolBar, true, false, false}, {MenuBar, true, false, false},
        {Plain, false, false, false}, {Plain, true, true, false}, {TabBar, false, false, false},
    };
    const QSize contents(30, 16);
    for (const Case &c : cases) {
        QWidget *parent = nullptr;
        switch (c.parent) {
        case None: break;
        case Plain: parent = &plainParent; break;
        case TabBar: parent = &tabBar; break;
        case ToolBar: parent = &toolBar; break;
        case MenuBar: parent = &menuBar; break;
        }
        QToolButton button(parent);
        QStyleOptionToolButton option;
        option.text = QStringLiteral("Go");
        if (c.autoRaise)
            option.state |= QStyle::State_AutoRaise;
        if (c.withIcon)
            option.icon = QIcon(icon);
        QSize expected = baseSize(QStyle::CT_ToolButton, option, contents, &button);
        if (c.tall)
            expected.setHeight(47);
        EXPECT_EQ(style.sizeFromContents(QStyle::CT_ToolButton, &option, contents, &button),
                  expected)
            << "parent " << c.parent << " autoRaise " << c.autoRaise << " icon " << c.withIcon;
    }

    // Without a widget, or with another option type, the base style answers.
    QStyleOptionToolButton flat;
    flat.state |= QStyle::State_AutoRaise;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ToolButton, &flat, contents, nullptr),
              baseSize(QStyle::CT_ToolButton, flat, contents));
    QStyleOptionButton other;
    other.state |= QStyle::State_AutoRaise;
    QToolButton button;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ToolButton, &other, contents, &button),
              baseSize(QStyle::CT_ToolButton, other, contents, &button));
}

// One roll-out entry as measured inside the widest-entry loop: the base size of "{text}" for the
// text narrowed by 25, plus the arrow area (20), at least 24 high.
static QSize innerEntrySize(LTStyle &style, const QString &text, const QFontMetrics &metrics)
{
    QStyleOptionMenuItem item;
    item.text = QLatin1Char('{') + text + QLatin1Char('}');
    QSize contents = metrics.size(Qt::TextShowMnemonic, text);
    contents.rwidth() -= 25;
    QSize size = style.QProxyStyle::sizeFromContents(QStyle::CT_MenuBarItem, &item, contents,
                                                     nullptr);
    return QSize(size.width() + 20, qMax(size.height(), 24));
}

// Menu-bar items: a separator after the item adds 6; a roll-out item with a menu is as wide as
// its widest entry's inner measure plus 20, without a menu the base size plus 20; all at least
// 24 high.
TEST_F(StyleMetricsTest, MenuBarItemSizes)
{
    QMenuBar bar;
    bar.addAction(QStringLiteral("Plain"));
    bar.addAction(QStringLiteral("Split"));
    bar.addSeparator();
    QMenu toolsMenu(QStringLiteral("{Tools}"));
    toolsMenu.addAction(QStringLiteral("ab"));
    toolsMenu.addAction(QStringLiteral("A &much longer entry than that"));
    bar.addMenu(&toolsMenu);
    QMenu viewMenu(QStringLiteral("{View}"));
    viewMenu.addAction(QStringLiteral("ab"));
    viewMenu.addAction(QStringLiteral("A &much longer entry than that"));
    bar.addMenu(&viewMenu);
    bar.addSeparator();
    bar.addAction(QStringLiteral("{NoMenu}"));
    QMenu emptyMenu(QStringLiteral("{Empty}"));
    bar.addMenu(&emptyMenu);

    QStyleOptionMenuItem option;
    option.fontMetrics = bar.fontMetrics();
    const QSize contents(40, 14);
    auto measure = [&](const QString &text) {
        option.text = text;
        return style.sizeFromContents(QStyle::CT_MenuBarItem, &option, contents, &bar);
    };
    auto base = [&](const QString &text) {
        option.text = text;
        QSize size = baseSize(QStyle::CT_MenuBarItem, option, contents, &bar);
        return QSize(size.width(), qMax(size.height(), 24));
    };

    const QSize shortEntry = innerEntrySize(style, QStringLiteral("ab"), option.fontMetrics);
    const QSize longEntry = innerEntrySize(
        style, QStringLiteral("A &much longer entry than that"), option.fontMetrics);
    ASSERT_GT(longEntry.width(), shortEntry.width());
    const QSize widest = longEntry.expandedTo(shortEntry);

    struct Case
    {
        const char *text;
        QSize expected;
    };
    const Case cases[] = {
        {"Plain", base("Plain")},
        {"Split", base("Split") + QSize(6, 0)},
        {"{Tools}", widest + QSize(20, 0)},
        {"{View}", widest + QSize(20 + 6, 0)},
        // An action without a menu, and an item the bar does not hold.
        {"{NoMenu}", base("{NoMenu}") + QSize(20, 0)},
        {"{Absent}", base("{Absent}") + QSize(20, 0)},
        // A menu without entries leaves nothing to be wider than: the arrow area alone.
        {"{Empty}", QSize(20, 24)},
        // Braces only count at both ends.
        {"{Tools", base("{Tools")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(measure(QString::fromLatin1(c.text)), c.expected) << c.text;

    // Without a widget there is neither a menu nor a separator to look up.
    option.text = QStringLiteral("{View}");
    QSize alone = baseSize(QStyle::CT_MenuBarItem, option, contents);
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuBarItem, &option, contents, nullptr),
              QSize(alone.width() + 20, qMax(alone.height(), 24)));

    // Another option type goes to the base style.
    QStyleOption other;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuBarItem, &other, contents, &bar),
              baseSize(QStyle::CT_MenuBarItem, other, contents, &bar));
}

// A tool button with braced text measures as a roll-out menu-bar item of its text, its contents
// narrowed by 25, with the menu of the button or of its default action.
TEST_F(StyleMetricsTest, RollOutToolButtonMeasuresItsMenu)
{
    QToolBar toolBar;
    QMenu menu;
    menu.addAction(QStringLiteral("ab"));
    menu.addAction(QStringLiteral("A &much longer entry than that"));

    QStyleOptionToolButton option;
    option.text = QStringLiteral("{Mode}");
    const QSize contents(60, 16);
    const QFontMetrics metrics = QStyleOptionMenuItem().fontMetrics;
    const QSize widest = innerEntrySize(style, QStringLiteral("A &much longer entry than that"),
                                        metrics)
                             .expandedTo(innerEntrySize(style, QStringLiteral("ab"), metrics));

    QToolButton withMenu(&toolBar);
    withMenu.setMenu(&menu);
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ToolButton, &option, contents, &withMenu),
              widest + QSize(20, 0));

    QToolButton withDefaultAction(&toolBar);
    QAction action(QStringLiteral("{Mode}"));
    action.setMenu(&menu);
    withDefaultAction.setDefaultAction(&action);
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ToolButton, &option, contents,
                                     &withDefaultAction),
              widest + QSize(20, 0));

    // No menu: the base menu-bar item size of the narrowed contents (35 x 16), plus 20.
    QToolButton withoutMenu(&toolBar);
    QStyleOptionMenuItem item;
    item.text = option.text;
    const QSize base = baseSize(QStyle::CT_MenuBarItem, item, QSize(35, 16), &withoutMenu);
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ToolButton, &option, contents, &withoutMenu),
              QSize(base.width() + 20, qMax(base.height(), 24)));
}

TEST_F(StyleMetricsTest, MenuItemAndMenuBarSizes)
{
    const QSize contents(50, 14);
    QStyleOptionMenuItem separator;
    separator.menuItemType = QStyleOptionMenuItem::Separator;
    separator.text = QStringLiteral("Section");
    QStyleOptionMenuItem plainSeparator;
    plainSeparator.menuItemType = QStyleOptionMenuItem::Separator;
    QStyleOptionMenuItem entry;
    entry.menuItemType = QStyleOptionMenuItem::Normal;
    entry.text = QStringLiteral("Entry");
    QStyleOption other;

    // A titled separator is one text line high; everything else is widened by the check-box
    // picture's 13 pixels.
    QSize expected = baseSize(QStyle::CT_MenuItem, separator, contents);
    expected.setHeight(separator.fontMetrics.height());
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuItem, &separator, contents), expected);
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuItem, &plainSeparator, contents),
              baseSize(QStyle::CT_MenuItem, plainSeparator, contents) + QSize(13, 0));
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuItem, &entry, contents),
              baseSize(QStyle::CT_MenuItem, entry, contents) + QSize(13, 0));
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuItem, &other, contents),
              baseSize(QStyle::CT_MenuItem, other, contents) + QSize(13, 0));

    // The menu bar is at least (40 + 20) x (22 + 8) = 60 x 30.
    QStyleOption barOption;
    QSize small = baseSize(QStyle::CT_MenuBar, barOption, QSize(10, 10));
    ASSERT_LT(small.width(), 60);
    ASSERT_LT(small.height(), 30);
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuBar, &barOption, QSize(10, 10)),
              QSize(60, 30));
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuBar, &barOption, QSize(300, 50)),
              baseSize(QStyle::CT_MenuBar, barOption, QSize(300, 50)).expandedTo(QSize(60, 30)));
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuBar, &barOption, QSize(10, 40)).height(),
              baseSize(QStyle::CT_MenuBar, barOption, QSize(10, 40)).height());
}

// Minimum thicknesses of sliders, scroll bars, header sections and item-view items; the other
// side keeps its base value.
TEST_F(StyleMetricsTest, MinimumSizesOfSlidersHeadersAndItems)
{
    QStyleOptionSlider horizontal;
    horizontal.orientation = Qt::Horizontal;
    QStyleOptionSlider vertical;
    vertical.orientation = Qt::Vertical;
    // A small font keeps the header's base height below its minimum.
    QFont small;
    small.setPixelSize(6);
    QStyleOptionHeader header;
    header.fontMetrics = QFontMetrics(small);
    header.text = QStringLiteral("x");
    QStyleOptionViewItem item;
    QStyleOption other;

    struct Case
    {
        QStyle::ContentsType type;
        const QStyleOption *option;
        QSize contents;
        int minWidth;
        int minHeight;
    };
    const Case cases[] = {
        {QStyle::CT_Slider, &horizontal, QSize(100, 4), 0, 20},
        {QStyle::CT_Slider, &vertical, QSize(4, 100), 20, 0},
        {QStyle::CT_Slider, &horizontal, QSize(100, 30), 0, 20},
        {QStyle::CT_ScrollBar, &horizontal, QSize(100, 4), 0, 12},
        {QStyle::CT_ScrollBar, &vertical, QSize(4, 100), 12, 0},
        {QStyle::CT_HeaderSection, &header, QSize(40, 4), 0, 23},
        {QStyle::CT_HeaderSection, &header, QSize(40, 40), 0, 23},
        {QStyle::CT_ItemViewItem, &item, QSize(40, 4), 0, 21},
        {QStyle::CT_ItemViewItem, &item, QSize(40, 30), 0, 21},
        // Slider sizes need a slider option; another type is measured by the base alone.
        {QStyle::CT_Slider, &other, QSize(100, 4), 0, 0},
        {QStyle::CT_ScrollBar, &other, QSize(100, 4), 0, 0},
    };
    for (const Case &c : cases) {
        const QSize base = baseSize(c.type, *c.option, c.contents);
        const QSize expected(qMax(base.width(), c.minWidth), qMax(base.height(), c.minHeight));
        EXPECT_EQ(style.sizeFromContents(c.type, c.option, c.contents), expected)
            << "type " << c.type << " contents " << c.contents.width() << " x "
            << c.contents.height();
    }
    // The small contents really are below the minimums (the windows style's item-view items
    // are never lower than 21 on their own).
    EXPECT_LT(baseSize(QStyle::CT_Slider, horizontal, QSize(100, 4)).height(), 20);
    EXPECT_LT(baseSize(QStyle::CT_ScrollBar, vertical, QSize(4, 100)).width(), 12);
    EXPECT_LT(baseSize(QStyle::CT_HeaderSection, header, QSize(40, 4)).height(), 23);
}

// The last tab (End or OnlyOneTab) of a tab bar whose parent shows the add-tab button is 24
// wider; all tabs are at least 29 high.
TEST_F(StyleMetricsTest, TabSizesMakeRoomForTheAddTabButton)
{
    QWidget shown;
    shown.setProperty("addTabButtonVisible", true);
    QWidget hidden;
    hidden.setProperty("addTabButtonVisible", false);
    QTabBar barShown(&shown);
    QTabBar barHidden(&hidden);
    QTabBar orphan;

    struct Case
    {
        const QTabBar *bar;
        QStyleOptionTab::TabPosition position;
        int extraWidth;
    };
    const Case cases[] = {
        {&barShown, QStyleOptionTab::Beginning, 0},
        {&barShown, QStyleOptionTab::Middle, 0},
        {&barShown, QStyleOptionTab::End, 24},
        {&barShown, QStyleOptionTab::OnlyOneTab, 24},
        {&barHidden, QStyleOptionTab::End, 0},
        {&barHidden, QStyleOptionTab::OnlyOneTab, 0},
        {&orphan, QStyleOptionTab::End, 0},
    };
    for (const Case &c : cases) {
        for (const QSize contents : {QSize(50, 8), QSize(50, 40)}) {
            QStyleOptionTab option;
            option.position = c.position;
            const QSize base = baseSize(QStyle::CT_TabBarTab, option, contents, c.bar);
            const QSize expected(base.width() + c.extraWidth, qMax(base.height(), 29));
            EXPECT_EQ(style.sizeFromContents(QStyle::CT_TabBarTab, &option, contents, c.bar),
                      expected)
                << "position " << c.position << " parent shows button "
                << (c.bar->parentWidget() ? c.bar->parentWidget()->property(
                                                "addTabButtonVisible").toBool() : false);
        }
    }

    // Without a widget, or with another option type, the base style measures alone.
    QStyleOptionTab last;
    last.position = QStyleOptionTab::OnlyOneTab;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_TabBarTab, &last, QSize(50, 8), nullptr),
              baseSize(QStyle::CT_TabBarTab, last, QSize(50, 8)));
    QStyleOption other;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_TabBarTab, &other, QSize(50, 8), &barShown),
              baseSize(QStyle::CT_TabBarTab, other, QSize(50, 8), &barShown));
}

// In a real tab widget only the last tab grows, and its close button moves with the button's
// room; hiding the button undoes both.
TEST_F(StyleMetricsTest, TabWidgetLastTabAndCloseButton)
{
    LTTabWidget tabs;
    tabs.setTabsClosable(true);
    QTabBar *bar = tabs.findChild<QTabBar *>();
    ASSERT_NE(bar, nullptr);
    bar->setStyle(&style);
    tabs.addTab(new QWidget, QStringLiteral("One"));
    tabs.addTab(new QWidget, QStringLiteral("Two"));
    tabs.addTab(new QWidget, QStringLiteral("Three"));
    tabs.resize(600, 200);

    struct Layout
    {
        int widths[3];
        int closeGap; // last tab's right edge minus its close button's right edge
        int height;
    };
    auto layout = [&](bool visible) {
        tabs.setAddTabButtonVisible(visible);
        tabs.show();
        bar->adjustSize();
        Layout result{};
        for (int i = 0; i < 3; ++i)
            result.widths[i] = bar->tabRect(i).width();
        const QWidget *close = bar->tabButton(2, QTabBar::RightSide);
        result.closeGap = close ? bar->tabRect(2).right() - close->geometry().right() : -1;
        result.height = bar->tabRect(0).height();
        return result;
    };
    const Layout without = layout(false);
    const Layout with = layout(true);
    ASSERT_GE(without.closeGap, 0);
    EXPECT_EQ(with.widths[0], without.widths[0]);
    EXPECT_EQ(with.widths[1], without.widths[1]);
    EXPECT_EQ(with.widths[2], without.widths[2] + 24);
    EXPECT_EQ(with.closeGap, without.closeGap + 24);
    EXPECT_GE(without.height, 29);
    const Layout again = layout(false);
    EXPECT_EQ(again.widths[2], without.widths[2]);
    EXPECT_EQ(again.closeGap, without.closeGap);
}

// Scroll-bar parts laid out without arrow buttons over the whole length. The minimum slider
// length m is the base style's (asked through the style); the cases are picked so that m lies
// between the computed lengths.
TEST_F(StyleMetricsTest, ScrollBarRectangles)
{
    const int m = style.pixelMetric(QStyle::PM_ScrollBarSliderMin);
    ASSERT_GT(m, 0);
    ASSERT_LT(m, 50);

    struct Case
    {
        const char *name;
        Qt::Orientation orientation;
        Qt::LayoutDirection direction;
        QRect rect;
        int minimum, maximum, pageStep, position;
        bool upsideDown;
        QRect subPage, slider, addPage;
    };
    const int w = 200;
    // Over the whole int range Qt's slider position rounds the start of INT_MIN to 1 pixel.
    const int s = QStyle::sliderPositionFromValue(INT_MIN, INT_MAX, INT_MIN, w - m, false);
    ASSERT_LE(s, 1);
    const Case cases[] = {
        // len = 100 * 200 / (100 + 100) = 100; start = 0.
        {"half page at start", Qt::Horizontal, Qt::LeftToRight, QRect(0, 0, w, 12), 0, 100, 100,
         0, false, QRect(0, 0, 0, 12), QRect(0, 0, 100, 12), QRect(100, 0, 100, 12)},
        // start = 50 * (200 - 100) / 100 = 50.
        {"half page in the middle", Qt::Horizontal, Qt::LeftToRight, QRect(0, 0, w, 12), 0, 100,
         100, 50, false, QRect(0, 0, 50, 12), QRect(50, 0, 100, 12), QRect(150, 0, 50, 12)},
        // Vertical: the same along y.
        {"vertical", Qt::Vertical, Qt::LeftToRight, QRect(0, 0, 12, w), 0, 100, 100, 50, false,
         QRect(0, 0, 12, 50), QRect(0, 50, 12, 100), QRect(0, 150, 12, 50)},
        // Upside down: start = (100 - 20) * 100 / 100 = 80.
        {"upside down", Qt::Horizontal, Qt::LeftToRight, QRect(0, 0, w, 12), 0, 100, 100, 20,
         true, QRect(0, 0, 80, 12), QRect(80, 0, 100, 12), QRect(180, 0, 20, 12)},
        // Right to left: start 20 mirrored in the 200 wide bar, x -> 200 - x - width.
        {"right to left", Qt::Horizontal, Qt::RightToLeft, QRect(0, 0, w, 12), 0, 100, 100, 20,
         false, QRect(180, 0, 20, 12), QRect(80, 0, 100, 12), QRect(0, 0, 80, 12)},
        // min = max: the slider fills the bar, both pages are empty.
        {"no range", Qt::Horizontal, Qt::LeftToRight, QRect(0, 0, w, 12), 5, 5, 10, 5, false,
         QRect(0, 0, 0, 12), QRect(0, 0, w, 12), QRect(w, 0, 0, 12)},
        // len = 1 * 200 / 1001 = 0 < m: m; start = 0.
        {"tiny page", Qt::Horizontal, Qt::LeftToRight, QRect(0, 0, w, 12), 0, 1000, 1, 0, false,
         QRect(0, 0, 0, 12), QRect(0, 0, m, 12), QRect(m, 0, w - m, 12)},
        // len = 2^30 * 200 / 2^31 = 100, but the range exceeds 0x3fffffff: m.
        {"huge range", Qt::Horizontal, Qt::LeftToRight, QRect(0, 0, w, 12), 0, 0x40000000,
         0x40000000, 0, false, QRect(0, 0, 0, 12), QRect(0, 0, m, 12), QRect(m, 0, w - m, 12)},
        // range + pageStep = 10 + (-10) = 0: no division, m.
        {"zero divisor", Qt::Horizontal, Qt::LeftToRight, QRect(0, 0, w, 12), 0, 10, -10, 0,
         false, QRect(0, 0, 0, 12), QRect(0, 0, m, 12), QRect(m, 0, w - m, 12)},
        // The whole int range with a page of 1: 0xffffffff + 1 wraps to 0 as unsigned 32 bits.
        {"full int range", Qt::Horizontal, Qt::LeftToRight, QRect(0, 0, w, 12), INT_MIN, INT_MAX,
         1, INT_MIN, false, QRect(0, 0, s, 12), QRect(s, 0, m, 12),
         QRect(s + m, 0, w - s - m, 12)},
        // A bar shorter than m: len = 10 * 5 / 110 = 0 -> m -> the bar's length 5.
        {"shorter than the minimum", Qt::Horizontal, Qt::LeftToRight, QRect(0, 0, 5, 12), 0, 100,
         10, 0, false, QRect(0, 0, 0, 12), QRect(0, 0, 5, 12), QRect(5, 0, 0, 12)},
    };
    for (const Case &c : cases) {
        QStyleOptionSlider option;
        option.orientation = c.orientation;
        option.direction = c.direction;
        option.rect = c.rect;
        option.minimum = c.minimum;
        option.maximum = c.maximum;
        option.pageStep = c.pageStep;
        option.sliderPosition = c.position;
        option.sliderValue = c.position;
        option.upsideDown = c.upsideDown;
        auto rect = [&](QStyle::SubControl subControl) {
            return style.subControlRect(QStyle::CC_ScrollBar, &option, subControl);
        };
        EXPECT_EQ(rect(QStyle::SC_ScrollBarSubPage), c.subPage) << c.name;
        EXPECT_EQ(rect(QStyle::SC_ScrollBarSlider), c.slider) << c.name;
        EXPECT_EQ(rect(QStyle::SC_ScrollBarAddPage), c.addPage) << c.name;
        EXPECT_EQ(rect(QStyle::SC_ScrollBarGroove), c.rect) << c.name;
        for (QStyle::SubControl none : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine,
                                        QStyle::SC_ScrollBarFirst, QStyle::SC_ScrollBarLast})
            EXPECT_TRUE(rect(none).isEmpty()) << c.name << " sub-control " << none;
    }

    // Without a slider option the base style places the parts.
    QStyleOptionComplex other;
    other.rect = QRect(0, 0, w, 12);
    EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &other, QStyle::SC_ScrollBarSlider),
              baseSubControl(QStyle::CC_ScrollBar, other, QStyle::SC_ScrollBarSlider));
}

namespace {

// A style wrapped around the application style that asks for longer scroll-bar sliders.
class LongSliderStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_ScrollBarSliderMin)
            return 30;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

// The minimum slider length is asked of the outermost style, so a style wrapped around this one
// can change it.
TEST(StyleMetricsProxy, ScrollBarAsksTheWrappingStyleForTheMinimumLength)
{
    ASSERT_TRUE(useTestSkin());
    // The wrapping style owns the application style.
    LongSliderStyle outer(new LTStyle(QStringLiteral("titleBarButtonNormal")));
    QStyleOptionSlider option;
    option.orientation = Qt::Horizontal;
    option.rect = QRect(0, 0, 200, 12);
    option.maximum = 1000;
    option.pageStep = 1;
    // 1 * 200 / 1001 = 0, below the wrapping style's minimum of 30.
    EXPECT_EQ(outer.baseStyle()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                QStyle::SC_ScrollBarSlider),
              QRect(0, 0, 30, 12));
}

// Group-box titles, roll-out tool-button menus and combo-box edit fields.
TEST_F(StyleMetricsTest, OtherSubControlRectangles)
{
    QStyleOptionGroupBox box;
    box.rect = QRect(10, 10, 200, 100);
    box.text = QStringLiteral("Group");
    box.fontMetrics = QFontMetrics(QFont());
    box.textAlignment = Qt::AlignLeft;
    struct GroupCase
    {
        bool flat;
        bool checkBox;
        bool moved;
    };
    const GroupCase groupCases[] = {
        {true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    for (const GroupCase &c : groupCases) {
        box.features = c.flat ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
        box.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (c.checkBox)
            box.subControls |= QStyle::SC_GroupBoxCheckBox;
        QRect expected = baseSubControl(QStyle::CC_GroupBox, box, QStyle::SC_GroupBoxLabel);
        ASSERT_NE(expected.left(), -3);
        if (c.moved)
            expected.moveLeft(-3);
        EXPECT_EQ(style.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxLabel),
                  expected)
            << "flat " << c.flat << " check box " << c.checkBox;
    }
    EXPECT_EQ(style.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxContents),
              baseSubControl(QStyle::CC_GroupBox, box, QStyle::SC_GroupBoxContents));

    // A roll-out button's menu part is the whole button; another button's is the base part
    // with its left edge 2 further right.
    QStyleOptionToolButton button;
    button.rect = QRect(5, 5, 80, 24);
    button.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
    button.features = QStyleOptionToolButton::MenuButtonPopup;
    button.text = QStringLiteral("{Mode}");
    EXPECT_EQ(style.subControlRect(QStyle::CC_ToolButton, &button, QStyle::SC_ToolButtonMenu),
              QRect(5, 5, 80, 24));
    button.text = QStringLiteral("Mode");
    QRect menuPart = baseSubControl(QStyle::CC_ToolButton, button, QStyle::SC_ToolButtonMenu);
    menuPart.setLeft(menuPart.left() + 2);
    EXPECT_EQ(style.subControlRect(QStyle::CC_ToolButton, &button, QStyle::SC_ToolButtonMenu),
              menuPart);
    EXPECT_EQ(style.subControlRect(QStyle::CC_ToolButton, &button, QStyle::SC_ToolButton),
              baseSubControl(QStyle::CC_ToolButton, button, QStyle::SC_ToolButton));

    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 120, 22);
    combo.editable = true;
    QRect field = baseSubControl(QStyle::CC_ComboBox, combo, QStyle::SC_ComboBoxEditField);
    field.setLeft(field.left() + 2);
    EXPECT_EQ(style.subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField),
              field);
    EXPECT_EQ(style.subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow),
              baseSubControl(QStyle::CC_ComboBox, combo, QStyle::SC_ComboBoxArrow));
}

TEST_F(StyleMetricsTest, HeaderAndTabWidgetSubElements)
{
    QStyleOptionHeader header;
    header.rect = QRect(10, 5, 50, 20);
    QRect label = baseSubElement(QStyle::SE_HeaderLabel, header);
    label.setLeft(label.left() + 4);
    EXPECT_EQ(style.subElementRect(QStyle::SE_HeaderLabel, &header), label);
    // Centre x = (10 + 59) / 2 = 34; the top is 2 whatever the section's top.
    EXPECT_EQ(style.subElementRect(QStyle::SE_HeaderArrow, &header), QRect(30, 2, 8, 4));

    QStyleOptionTabWidgetFrame frame;
    frame.rect = QRect(0, 0, 300, 200);
    frame.tabBarSize = QSize(100, 29);
    struct Case
    {
        QTabBar::Shape shape;
        int top;
        int bottom;
    };
    const Case cases[] = {
        {QTabBar::RoundedNorth, 4, 0},
        {QTabBar::RoundedSouth, 0, -4},
        {QTabBar::TriangularNorth, 0, -4},
        {QTabBar::RoundedWest, 0, -4},
    };
    for (const Case &c : cases) {
        frame.shape = c.shape;
        const QRect base = baseSubElement(QStyle::SE_TabWidgetTabContents, frame);
        EXPECT_EQ(style.subElementRect(QStyle::SE_TabWidgetTabContents, &frame),
                  base.adjusted(0, c.top, 0, c.bottom))
            << "shape " << c.shape;
    }
}

// Decoration and text of item-view items by view: icon-mode lists, other lists, trees.
TEST_F(StyleMetricsTest, ItemViewSubElements)
{
    QListView iconList;
    iconList.setViewMode(QListView::IconMode);
    QListView plainList;
    QTreeView tree;
    QWidget plain;

    QStyleOptionViewItem item;
    item.rect = QRect(10, 20, 120, 40);
    item.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    item.text = QStringLiteral("Item");
    item.decorationSize = QSize(16, 16);
    item.decorationPosition = QStyleOptionViewItem::Left;
    item.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    item.fontMetrics = QFontMetrics(QFont());

    struct Case
    {
        const char *name;
        const QWidget *widget;
        Qt::LayoutDirection direction;
        QStyle::SubElement element;
        // Applied to the base rectangle: (dx1, dy1, dx2, dy2); fixedTreeRows replaces top and
        // bottom with the item's 22 and 57 (20 + 2, 20 + 40 - 1 - 2).
        int adjust[4];
        bool fixedTreeRows;
    };
    const Case cases[] = {
        {"icon list decoration", &iconList, Qt::LeftToRight, QStyle::SE_ItemViewItemDecoration,
         {0, 0, 0, -4}, false},
        {"list decoration", &plainList, Qt::LeftToRight, QStyle::SE_ItemViewItemDecoration,
         {0, 0, 0, 0}, false},
        {"tree decoration", &tree, Qt::LeftToRight, QStyle::SE_ItemViewItemDecoration,
         {0, 0, 0, 0}, true},
        {"plain decoration", &plain, Qt::LeftToRight, QStyle::SE_ItemViewItemDecoration,
         {0, 0, 0, 0}, false},
        {"icon list text", &iconList, Qt::LeftToRight, QStyle::SE_ItemViewItemText,
         {0, -2, 0, -2}, false},
        {"list text", &plainList, Qt::LeftToRight, QStyle::SE_ItemViewItemText, {5, 0, 0, 0},
         false},
        {"list text right to left", &plainList, Qt::RightToLeft, QStyle::SE_ItemViewItemText,
         {0, 0, -5, 0}, false},
        {"tree text", &tree, Qt::LeftToRight, QStyle::SE_ItemViewItemText, {0, 0, 0, 0}, false},
    };
    for (const Case &c : cases) {
        item.direction = c.direction;
        QRect expected = baseSubElement(c.element, item, c.widget)
                             .adjusted(c.adjust[0], c.adjust[1], c.adjust[2], c.adjust[3]);
        if (c.fixedTreeRows) {
            expected.setTop(22);
            expected.setBottom(57);
        }
        EXPECT_EQ(style.subElementRect(c.element, &item, c.widget), expected) << c.name;
    }
}

// The close button of a tab: from the unselected tab's base rectangle r, its right edge at
// tab right - 1.5 * r.top (truncated), and 24 further left on the last tab beside the add-tab
// button.
TEST_F(StyleMetricsTest, TabCloseButtonRectangle)
{
    QWidget shown;
    shown.setProperty("addTabButtonVisible", true);
    QTabBar barShown(&shown);
    QTabBar orphan;

    QStyleOptionTab tab;
    tab.rect = QRect(30, 0, 100, 29);
    tab.shape = QTabBar::RoundedNorth;
    tab.rightButtonSize = QSize(14, 14);
    tab.text = QStringLiteral("Tab");
    tab.state |= QStyle::State_Enabled;

    struct Case
    {
        const QTabBar *bar;
        QStyleOptionTab::TabPosition position;
        bool selected;
        int shift;
    };
    const Case cases[] = {
        {&orphan, QStyleOptionTab::End, false, 0},
        {&orphan, QStyleOptionTab::End, true, 0},
        {&barShown, QStyleOptionTab::Middle, true, 0},
        {&barShown, QStyleOptionTab::End, false, -24},
        {&barShown, QStyleOptionTab::OnlyOneTab, true, -24},
    };
    QStyleOptionTab unselected = tab;
    unselected.position = QStyleOptionTab::End;
    for (const Case &c : cases) {
        tab.position = c.position;
        unselected.position = c.position;
        tab.state.setFlag(QStyle::State_Selected, c.selected);
        QRect expected = baseSubElement(QStyle::SE_TabBarTabRightButton, unselected, c.bar);
        // Right edge at 129 - 1.5 * top, truncated toward zero.
        expected.moveRight(static_cast<int>(129 - 1.5 * expected.top()) + c.shift);
        EXPECT_EQ(style.subElementRect(QStyle::SE_TabBarTabRightButton, &tab, c.bar), expected)
            << "position " << c.position << " selected " << c.selected;
    }

    // Without a widget, or with another option, the base style places it.
    tab.position = QStyleOptionTab::End;
    EXPECT_EQ(style.subElementRect(QStyle::SE_TabBarTabRightButton, &tab, nullptr),
              baseSubElement(QStyle::SE_TabBarTabRightButton, tab));
    QStyleOption other;
    other.rect = tab.rect;
    EXPECT_EQ(style.subElementRect(QStyle::SE_TabBarTabRightButton, &other, &barShown),
              baseSubElement(QStyle::SE_TabBarTabRightButton, other, &barShown));
}

// The text of an action as a menu bar measures it: the mnemonic marker takes no room.
TEST(StyleContentsSize, MeasuresTheTextWithTheMnemonicShown)
{
    const QFontMetrics metrics{QFont()};
    QAction action(QStringLiteral("&Open"));
    EXPECT_EQ(contentsSize(&action, metrics),
              metrics.size(Qt::TextShowMnemonic, QStringLiteral("&Open")));
    // The ampersand is not drawn, so the text is as wide as "Open".
    EXPECT_EQ(contentsSize(&action, metrics).width(),
              metrics.size(0, QStringLiteral("Open")).width());
    EXPECT_EQ(contentsSize(nullptr, metrics), QSize(0, 0));
}
