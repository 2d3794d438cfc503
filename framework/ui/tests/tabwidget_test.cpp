// The tab widget's add-tab property and per-tab close buttons, and the tab frames, under the test
// skin (data/styles.xml). Frame colours of the test skin: background #203040, left #d01010,
// top #10d010, bottom #1010d0, right #d0d010, 3-pixel band #10d0d0, second top line #d010d0,
// gradient #f00080 to #100080 (green 0 and blue #80 all along, so a band pixel is known by those).

#include "ltui_tabwidget.h"
#include "ltui_titlebar.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include <vector>

namespace {

class TabWidgetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }
};

// Records the resize events a widget receives, with the owning tab widget's add-tab property as
// it read while each event was delivered.
class ResizeRecorder : public QObject
{
public:
    explicit ResizeRecorder(const QWidget *tabWidget)
        : m_tabWidget(tabWidget)
    {
    }
    struct Seen
    {
        QSize oldSize;
        QSize size;
        bool propertyDuringEvent;
    };
    std::vector<Seen> seen;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            const auto *resize = static_cast<QResizeEvent *>(event);
            seen.push_back({resize->oldSize(), resize->size(),
                            m_tabWidget->property("addTabButtonVisible").toBool()});
        }
        return false;
    }

private:
    const QWidget *m_tabWidget;
};

// A tab widget with tabs "A", "B", "C", ... (count of them), shown offscreen.
struct ShownTabWidget
{
    explicit ShownTabWidget(int count)
    {
        for (int index = 0; index < count; ++index)
            tabs.addTab(new QLabel(QStringLiteral("page")), QString(QChar('A' + index)));
        tabs.resize(300, 200);
        tabs.show();
    }
    QTabBar::ButtonPosition side() const
    {
        return static_cast<QTabBar::ButtonPosition>(
                tabs.style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, &tabs));
    }
    QWidget *closeButton(int index) const { return tabs.tabBar()->tabButton(index, side()); }

    LTTabWidget tabs;
    std::vector<int> closeRequests;
    void recordCloseRequests()
    {
        QObject::connect(&tabs, &QTabWidget::tabCloseRequested,
                         [this](int index) { closeRequests.push_back(index); });
    }
};

} // namespace

TEST_F(TabWidgetTest, AddTabButtonPropertyResizesTheTabBarOncePerChange)
{
    ShownTabWidget shown(2);
    LTTabWidget &tabs = shown.tabs;
    // Absent until first set, and absent reads as false.
    EXPECT_FALSE(tabs.property("addTabButtonVisible").isValid());
    EXPECT_FALSE(tabs.isAddTabButtonVisible());

    ResizeRecorder recorder(&tabs);
    tabs.tabBar()->installEventFilter(&recorder);
    struct Step
    {
        bool visible;
        size_t resizesAfter; // only a change of the value sends one
    };
    const Step steps[] = {{false, 0}, {true, 1}, {true, 1}, {false, 2}, {false, 2}, {true, 3}};
    for (const Step &step : steps) {
        tabs.setAddTabButtonVisible(step.visible);
        EXPECT_EQ(tabs.isAddTabButtonVisible(), step.visible);
        EXPECT_EQ(recorder.seen.size(), step.resizesAfter) << "after " << step.visible;
    }
    // Each event tells the tab bar its own size, old and new, and arrives after the property
    // changed, so the tab bar measures with the new value.
    const QSize barSize = tabs.tabBar()->size();
    const bool expectedProperty[] = {true, false, true};
    ASSERT_EQ(recorder.seen.size(), 3u);
    for (size_t index = 0; index < recorder.seen.size(); ++index) {
        EXPECT_EQ(recorder.seen[index].oldSize, barSize);
        EXPECT_EQ(recorder.seen[index].size, barSize);
        EXPECT_EQ(recorder.seen[index].propertyDuringEvent, expectedProperty[index]);
    }
    tabs.tabBar()->removeEventFilter(&recorder);
}

// The application style reaches the add-tab signal by its name on the tab bar's parent.
TEST_F(TabWidgetTest, AddTabRequestedIsInvokedByName)
{
    ShownTabWidget shown(1);
    int requests = 0;
    QObject::connect(&shown.tabs, &LTTabWidget::addTabRequested, [&requests] { ++requests; });
    QWidget *parent = shown.tabs.tabBar()->parentWidget();
    ASSERT_EQ(parent, &shown.tabs);
    EXPECT_TRUE(QMetaObject::invokeMethod(parent, "addTabRequested"));
    EXPECT_EQ(requests, 1);
}

TEST_F(TabWidgetTest, CloseButtonRequestsOnlyForAClosableIndex)
{
    ShownTabWidget shown(3);
    LTTabWidget &tabs = shown.tabs;
    shown.recordCloseRequests();

    tabs.setTabClosable(1, true);
    auto *button = qobject_cast<LTTitleBarButton *>(shown.closeButton(1));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parentWidget(), tabs.tabBar());
    // Sized by the style's close indicator metrics.
    const QStyleOption defaultOption;
    EXPECT_EQ(button->size(),
              QSize(tabs.style()->pixelMetric(QStyle::PM_TabCloseIndicatorWidth, &defaultOption, button),
                    tabs.style()->pixelMetric(QStyle::PM_TabCloseIndicatorHeight, &defaultOption, button)));
    // Only tab 1 got a button.
    EXPECT_EQ(shown.closeButton(0), nullptr);
    EXPECT_EQ(shown.closeButton(2), nullptr);

    button->click();
    EXPECT_EQ(shown.closeRequests, std::vector<int>({1}));
    // The owner removes tabs; the widget only asks.
    EXPECT_EQ(tabs.count(), 3);

    // A new first tab moves the button to tab 2, whose flag was never set: no request.
    tabs.insertTab(0, new QLabel(QStringLiteral("page")), QStringLiteral("new"));
    ASSERT_EQ(shown.closeButton(2), button);
    button->click();
    EXPECT_EQ(shown.closeRequests, std::vector<int>({1}));

    // With all tabs closable (Qt's own switch) the same button asks for tab 2.
    tabs.setTabsClosable(true);
    ASSERT_EQ(shown.closeButton(2), button);
    button->click();
    EXPECT_EQ(shown.closeRequests, std::vector<int>({1, 2}));
}

TEST_F(TabWidgetTest, ClosableFlagsStayWithTheirIndex)
{
    ShownTabWidget shown(4);
    LTTabWidget &tabs = shown.tabs;
    shown.recordCloseRequests();

    tabs.setTabClosable(2, true);
    QWidget *button = shown.closeButton(2);
    ASSERT_NE(button, nullptr);
    tabs.removeTab(0);

    // The flag stays under 2; the tab that carried it (and its button) is now tab 1.
    const bool expected[] = {false, false, true, false};
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(tabs.isTabClosable(index), expected[index]) << "tab " << index;
    ASSERT_EQ(shown.closeButton(1), button);
    static_cast<QAbstractButton *>(button)->click();
    EXPECT_TRUE(shown.closeRequests.empty());

    // tabsClosable() makes every tab closable, a flag set to false included.
    tabs.setTabClosable(3, false);
    EXPECT_FALSE(tabs.isTabClosable(3));
    tabs.setTabsClosable(true);
    for (int index = 0; index < 4; ++index)
        EXPECT_TRUE(tabs.isTabClosable(index)) << "tab " << index;
}

TEST_F(TabWidgetTest, UnclosingATabDeletesItsButton)
{
    ShownTabWidget shown(3);
    LTTabWidget &tabs = shown.tabs;
    shown.recordCloseRequests();

    tabs.setTabClosable(1, true);
    QPointer<QWidget> first = shown.closeButton(1);
    ASSERT_FALSE(first.isNull());

    // A second call makes a further button, which replaces the first on the tab; the first one,
    // still a child of the tab bar, belongs to no tab and asks for nothing.
    tabs.setTabClosable(1, true);
    QPointer<QWidget> second = shown.closeButton(1);
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(first, second);
    static_cast<QAbstractButton *>(first.data())->click();
    EXPECT_TRUE(shown.closeRequests.empty());

    tabs.setTabClosable(1, false);
    EXPECT_FALSE(tabs.isTabClosable(1));
    EXPECT_EQ(shown.closeButton(1), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

// Indexes the tab bar does not have, and tabs without a button at the close side: the flag is
// recorded and nothing else changes. In particular no button is made for a tab that does not
// exist (it would stay an unowned top-level widget).
TEST_F(TabWidgetTest, FlagsForMissingTabsOrButtonsChangeNothingElse)
{
    ShownTabWidget shown(3);
    LTTabWidget &tabs = shown.tabs;
    const QTabBar::ButtonPosition otherSide =
            shown.side() == QTabBar::RightSide ? QTabBar::LeftSide : QTabBar::RightSide;
    auto *otherButton = new QLabel(QStringLiteral("x"));
    tabs.tabBar()->setTabButton(0, otherSide, otherButton);

    struct Case
    {
        int index;
        bool closable;
    };
    const Case cases[] = {{3, true}, {7, true}, {-1, true}, {3, false}, {-2, false}, {0, false}};
    for (const Case &c : cases) {
        const int topLevels = QApplication::topLevelWidgets().size();
        const int children = tabs.tabBar()->children().size();
        tabs.setTabClosable(c.index, c.closable);
        EXPECT_EQ(tabs.isTabClosable(c.index), c.closable) << "index " << c.index;
        EXPECT_EQ(QApplication::topLevelWidgets().size(), topLevels) << "index " << c.index;
        EXPECT_EQ(tabs.tabBar()->children().size(), children) << "index " << c.index;
        for (int tab = 0; tab < tabs.count(); ++tab)
            EXPECT_EQ(shown.closeButton(tab), nullptr) << "index " << c.index;
    }
    // The button at the other side of tab 0 is not the close button and stays.
    EXPECT_EQ(tabs.tabBar()->tabButton(0, otherSide), otherButton);
}

namespace {

// Paints a frame form into a 104 x 44 picture prefilled with black, the frame's rectangle at
// origin with the size 100 x 40.
// (The option is copied as its own type, so a tab-widget frame keeps its shape.)
template <typename Option>
QImage paintFrame(void (*form)(QPainter *, const QStyleOption *), const QPoint &origin,
                  const Option &option)
{
    QImage image(104 + origin.x(), 44 + origin.y(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    Option placed = option;
    placed.rect = QRect(origin, QSize(100, 40));
    form(&painter, &placed);
    painter.end();
    return image;
}

bool isGradientPixel(const QColor &colour)
{
    return colour.green() == 0 && colour.blue() == 0x80;
}

} // namespace

// The north frame on a rectangle 100 x 40 (left 0, top 0, right 99, bottom 39), step by step:
//   fill background; left line x 0; top line y 0 (x 0..99); bottom line y 39 (x 0..99); right
//   line x 99 from y 39 up to y 7; right-colour line y 1 from x 1 to 99; band x 1..99, y 2..4;
//   right-colour line x 1 from y 1 to 4 (over the band's first column); second top line y 5
//   from x 1 to 98; gradient x 1..98, y 6..13. Later steps cover earlier ones.
// The same with the rectangle moved to (7, 3) must give the same picture moved by (7, 3).
TEST_F(TabWidgetTest, NorthFrameBands)
{
    const QColor background(0x203040), left(0xd01010), top(0x10d010), bottom(0x1010d0),
            right(0xd0d010), band(0x10d0d0), top2(0xd010d0), outside(Qt::black);
    struct Region
    {
        QRect area;
        QColor colour; // invalid: a gradient pixel
        const char *what;
    };
    const Region regions[] = {
        {QRect(QPoint(0, 0), QPoint(99, 0)), top, "top edge"},
        {QRect(QPoint(0, 1), QPoint(0, 38)), left, "left edge"},
        {QRect(QPoint(0, 39), QPoint(98, 39)), bottom, "bottom edge"},
        {QRect(QPoint(99, 7), QPoint(99, 39)), right, "right edge below the tab strip"},
        {QRect(QPoint(1, 1), QPoint(99, 1)), right, "short line along the top"},
        {QRect(QPoint(1, 2), QPoint(1, 4)), right, "short line down the left"},
        {QRect(QPoint(2, 2), QPoint(99, 4)), band, "3-pixel band"},
        {QRect(QPoint(1, 5), QPoint(98, 5)), top2, "second top line"},
        {QRect(QPoint(99, 5), QPoint(99, 6)), background, "gap in the right edge"},
        {QRect(QPoint(1, 6), QPoint(98, 13)), QColor(), "gradient band"},
        {QRect(QPoint(1, 14), QPoint(98, 38)), background, "inside"},
        {QRect(QPoint(100, 0), QPoint(103, 43)), outside, "right of the frame"},
        {QRect(QPoint(0, 40), QPoint(103, 43)), outside, "below the frame"},
    };
    const QStyleOption option;
    const QPoint origins[] = {QPoint(0, 0), QPoint(7, 3)};
    for (const QPoint &origin : origins) {
        const QImage image = paintFrame(TabBarHelper::peFrameTabWidgetNorth, origin, option);
        for (const Region &region : regions) {
            for (int y = region.area.top(); y <= region.area.bottom(); ++y) {
                for (int x = region.area.left(); x <= region.area.right(); ++x) {
                    const QColor seen = pixelColour(image, QPoint(x, y) + origin);
                    if (region.colour.isValid())
                        ASSERT_EQ(seen.rgb(), region.colour.rgb())
                                << region.what << " at " << x << ", " << y << " origin "
                                << origin.x() << ", " << origin.y();
                    else
                        ASSERT_TRUE(isGradientPixel(seen))
                                << region.what << " at " << x << ", " << y;
                }
            }
        }
        // The gradient runs from the tab side: red falls from #f0 towards #10 row by row
        // (row y samples (y + 0.5 - 6) / 8 of the way), and is the same along each row.
        int previousRed = 256;
        for (int y = 6; y <= 13; ++y) {
            const int red = pixelColour(image, QPoint(1, y) + origin).red();
            EXPECT_LT(red, previousRed) << "row " << y;
            const double along = (y + 0.5 - 6) / 8;
            EXPECT_NEAR(red, 0xf0 + along * (0x10 - 0xf0), 3) << "row " << y;
            EXPECT_EQ(pixelColour(image, QPoint(98, y) + origin).red(), red) << "row " << y;
            previousRed = red;
        }
    }
}

// The south frame is the north frame turned upside down inside its rectangle, pixel for pixel,
// the gradient included (it runs from the tab side inward in both).
TEST_F(TabWidgetTest, SouthFrameMirrorsTheNorthFrame)
{
    const QStyleOption option;
    const QPoint origins[] = {QPoint(0, 0), QPoint(7, 3)};
    for (const QPoint &origin : origins) {
        const QRect frame(origin, QSize(100, 40));
        const QImage north = paintFrame(TabBarHelper::peFrameTabWidgetNorth, origin, option);
        const QImage south = paintFrame(TabBarHelper::peFrameTabWidgetSouth, origin, option);
        const QImage mirroredNorth = north.copy(frame).mirrored(false, true);
        EXPECT_EQ(south.copy(frame), mirroredNorth) << "origin " << origin.x() << ", " << origin.y();
        // Nothing outside the rectangle.
        for (int y = 0; y < south.height(); ++y) {
            for (int x = 0; x < south.width(); ++x) {
                if (!frame.contains(x, y)) {
                    ASSERT_EQ(pixelColour(south, QPoint(x, y)).rgb(), QColor(Qt::black).rgb())
                            << x << ", " << y;
                }
            }
        }
        // The bands at the bottom: gradient rows 26..33, 3-pixel band rows 35..37.
        for (int y = 0; y < 40; ++y)
            EXPECT_EQ(isGradientPixel(pixelColour(south, origin + QPoint(50, y))),
                      y >= 26 && y <= 33)
                    << "row " << y;
        for (int y = 0; y < 40; ++y)
            EXPECT_EQ(pixelColour(south, origin + QPoint(50, y)).rgb() == QColor(0x10d0d0).rgb(),
                      y >= 35 && y <= 37)
                    << "row " << y;
    }
}

// The style's PE_FrameTabWidget: the south frame for tabs below, the north frame for every
// other shape, west and east included, and for an option that is no tab-widget frame.
TEST_F(TabWidgetTest, FrameFormFollowsTheTabShape)
{
    const QImage north = paintFrame(TabBarHelper::peFrameTabWidgetNorth, QPoint(), QStyleOption());
    const QImage south = paintFrame(TabBarHelper::peFrameTabWidgetSouth, QPoint(), QStyleOption());
    ASSERT_NE(north, south);
    struct Case
    {
        QTabBar::Shape shape;
        bool south;
    };
    const Case cases[] = {
        {QTabBar::RoundedNorth, false},    {QTabBar::RoundedSouth, true},
        {QTabBar::RoundedWest, false},     {QTabBar::RoundedEast, false},
        {QTabBar::TriangularNorth, false}, {QTabBar::TriangularSouth, true},
        {QTabBar::TriangularWest, false},  {QTabBar::TriangularEast, false},
    };
    for (const Case &c : cases) {
        QStyleOptionTabWidgetFrame option;
        option.shape = c.shape;
        EXPECT_EQ(paintFrame(TabBarHelper::peFrameTabWidget, QPoint(), option),
                  c.south ? south : north)
                << "shape " << c.shape;
    }
    EXPECT_EQ(paintFrame(TabBarHelper::peFrameTabWidget, QPoint(), QStyleOption()), north);
}
