// Pseudo docks and their area: the help button and its tag, the places of the content and the
// help button, the title strip's pixels (under the panels' test skin, whose pictures have known
// sizes and whose strip colours are all distinct), content replacement, and docks in the area.

#include "ovpseudodockwidget.h"

#include "ltui_titlebar.h"
#include "panelstestskin.h"
#include "testskin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace PanelsTestSkin;

LTTitleBarButton *helpButtonOf(OVPseudoDockWidget &dock)
{
    return dock.findChild<LTTitleBarButton *>();
}

// Colours of the text drawn on the strip: the test skin's font colour is the only one with
// much red and green together.
bool isTitleInk(const QColor &colour)
{
    return colour.red() > 0xb0 && colour.green() > 0xb0 && colour.blue() < 0x80;
}

// The leftmost and rightmost columns of the strip (rows 0 to 19) that hold title ink; -1, -1
// when there is none.
std::pair<int, int> titleInkColumns(const QImage &image)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < 20 && y < image.height(); ++y) {
            if (isTitleInk(pixelColour(image, QPoint(x, y)))) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// Whether every pixel of rect holds colour.
bool filledWith(const QImage &image, const QRect &rect, const QColor &colour)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (pixelColour(image, QPoint(x, y)) != colour)
                return false;
    return true;
}

} // namespace

// The help button: hidden for an empty tag until setHelpTag, which shows it whatever the tag.
TEST(PseudoDockHelpButton, ShownForATagOrAfterSetHelpTag)
{
    struct Case
    {
        const char *constructorTag;
        bool callSetHelpTag;
        const char *laterTag;
        bool shown;
    };
    const Case cases[] = {
        {"", false, "", false},
        {"", true, "", true},
        {"", true, "Snap Settings", true},
        {"Render Settings", false, "", true},
        {"Render Settings", true, "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("tag '") + c.constructorTag + "', later '" + c.laterTag + "'"
            + (c.callSetHelpTag ? " set" : " not set"));
        OVPseudoDockWidget dock(nullptr, QString::fromLatin1(c.constructorTag));
        if (c.callSetHelpTag)
            dock.setHelpTag(QString::fromLatin1(c.laterTag));
        dock.resize(200, 100);
        dock.show();
        LTTitleBarButton *button = helpButtonOf(dock);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isVisible(), c.shown);
        EXPECT_FALSE(dock.isFloating());
    }
}

// A click on the help button reports the tag the dock holds at that moment.
TEST(PseudoDockHelpButton, ClickEmitsTheHelpTag)
{
    struct Case
    {
        const char *constructorTag;
        bool callSetHelpTag;
        const char *laterTag;
        const char *emitted;
    };
    const Case cases[] = {
        {"Snap Settings", false, "", "Snap Settings"},
        {"", true, "Snap Settings", "Snap Settings"},
        {"Snap Settings", true, "Render Settings", "Render Settings"},
        {"Snap Settings", true, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("tag '") + c.constructorTag + "', later '" + c.laterTag + "'");
        OVPseudoDockWidget dock(nullptr, QString::fromLatin1(c.constructorTag));
        if (c.callSetHelpTag)
            dock.setHelpTag(QString::fromLatin1(c.laterTag));
        dock.resize(200, 100);
        dock.show();
        QSignalSpy spy(&dock, &OVPseudoDockWidget::activeHelpTag);
        LTTitleBarButton *button = helpButtonOf(dock);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toString(), QString::fromLatin1(c.emitted));
    }
}

// Content below the top 22 rows over the full width; the help button (13 x 11 in the test skin)
// 4 pixels from the right end, at row 1.
TEST(PseudoDockGeometry, ResizePlacesContentAndHelpButton)
{
    struct Case
    {
        QSize size;
        QRect content;
        QRect button;
    };
    const Case cases[] = {
        // 300 - 22 = 178 rows of content; the button's left edge at 300 - 13 - 4 = 283.
        {{300, 200}, {0, 22, 300, 178}, {283, 1, 13, 11}},
        // 50 - 22 = 28; 120 - 13 - 4 = 103.
        {{120, 50}, {0, 22, 120, 28}, {103, 1, 13, 11}},
        // 640 - 22 = 618; 80 - 17 = 63.
        {{80, 640}, {0, 22, 80, 618}, {63, 1, 13, 11}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.size.width()).arg(c.size.height())
                         .toStdString());
        for (const bool contentFirst : {true, false}) {
            SCOPED_TRACE(contentFirst ? "content set before the resize" : "content set after");
            OVPseudoDockWidget dock(nullptr, QStringLiteral("Snap Settings"));
            auto *content = new QLabel(QStringLiteral("content"));
            if (contentFirst)
                dock.setWidget(content);
            dock.resize(c.size);
            if (!contentFirst)
                dock.setWidget(content);
            dock.show();
            EXPECT_EQ(content->geometry(), c.content);
            EXPECT_EQ(content->parentWidget(), &dock);
            EXPECT_TRUE(content->isVisible());
            EXPECT_EQ(helpButtonOf(dock)->geometry(), c.button);
        }
    }
}

// A content deleted elsewhere is forgotten: later resizes and replacements do not touch it.
TEST(PseudoDockContent, ContentDeletedElsewhereIsForgotten)
{
    OVPseudoDockWidget dock;
    dock.resize(200, 100);
    auto *content = new QLabel(QStringLiteral("gone"));
    dock.setWidget(content);
    delete content;
    dock.resize(250, 120);
    auto *next = new QLabel(QStringLiteral("next"));
    dock.setWidget(next);
    EXPECT_EQ(next->geometry(), QRect(0, 22, 250, 98));
    EXPECT_EQ(next->parentWidget(), &dock);
}

// The same widget again changes nothing; another widget (or none) hides the old one and lets it
// go without parent, alive.
TEST(PseudoDockContent, SetWidgetReplacesOrKeepsTheContent)
{
    OVPseudoDockWidget dock;
    dock.resize(200, 100);
    dock.show();
    auto *first = new QLabel(QStringLiteral("first"));
    dock.setWidget(first);
    ASSERT_EQ(first->geometry(), QRect(0, 22, 200, 78));

    // Moved by hand: setting it again must not place it anew (nor hide or reparent it).
    first->setGeometry(5, 30, 40, 20);
    dock.setWidget(first);
    EXPECT_EQ(first->geometry(), QRect(5, 30, 40, 20));
    EXPECT_EQ(first->parentWidget(), &dock);
    EXPECT_TRUE(first->isVisible());

    auto *second = new QLabel(QStringLiteral("second"));
    dock.setWidget(second);
    std::unique_ptr<QLabel> released(first);
    EXPECT_EQ(first->parentWidget(), nullptr);
    EXPECT_TRUE(first->isHidden());
    EXPECT_EQ(second->parentWidget(), &dock);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->geometry(), QRect(0, 22, 200, 78));

    // No content: the old one goes as before, and resizes have nothing to place.
    QPointer<QLabel> watched(second);
    dock.setWidget(nullptr);
    std::unique_ptr<QLabel> releasedSecond(second);
    EXPECT_EQ(second->parentWidget(), nullptr);
    EXPECT_TRUE(second->isHidden());
    dock.resize(220, 90);
    EXPECT_EQ(second->geometry(), QRect(0, 22, 200, 78));
    EXPECT_FALSE(watched.isNull());
}

// setUpdatesEnabled switches the parent's updates (which Qt passes on to the parent's other
// children); without a parent it does nothing, not even to the dock itself.
TEST(PseudoDockUpdates, SetUpdatesEnabledSwitchesTheParent)
{
    QWidget parent;
    auto *dock = new OVPseudoDockWidget(&parent);
    auto *sibling = new QLabel(&parent);
    dock->setUpdatesEnabled(false);
    EXPECT_FALSE(parent.updatesEnabled());
    EXPECT_FALSE(sibling->updatesEnabled());
    dock->setUpdatesEnabled(true);
    EXPECT_TRUE(parent.updatesEnabled());
    EXPECT_TRUE(sibling->updatesEnabled());

    OVPseudoDockWidget alone;
    alone.setUpdatesEnabled(false);
    EXPECT_TRUE(alone.updatesEnabled());
}

namespace {

// What sits directly above the dock in its window.
enum class Above { Nothing, ToolBar, MenuBar, Label };

// A top-level window 300 pixels wide: the bar or label (if any) above a dock with no title,
// laid out without margins or spacing, shown.
struct DockWindow
{
    explicit DockWindow(Above above, Qt::LayoutDirection direction)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        switch (above) {
        case Above::Nothing:
            break;
        case Above::ToolBar: {
            auto *bar = new QToolBar;
            bar->addAction(QStringLiteral("Move"));
            layout->addWidget(bar);
            break;
        }
        case Above::MenuBar: {
            auto *bar = new QMenuBar;
            bar->addMenu(QStringLiteral("File"));
            layout->addWidget(bar);
            break;
        }
        case Above::Label:
            layout->addWidget(new QLabel(QStringLiteral("above")));
            break;
        }
        dock = new OVPseudoDockWidget;
        dock->setLayoutDirection(direction);
        dock->setMinimumHeight(60);
        layout->addWidget(dock);
        window.resize(300, 200);
        window.show();
        QApplication::processEvents();
    }

    QWidget window;
    OVPseudoDockWidget *dock = nullptr;
};

} // namespace

// The strip: background with the gradient inside it, two bottom lines, the arrow picture 11
// pixels in from the left (from the right for right-to-left), and one row more at the top when a
// tool bar or menu bar lies directly above.
TEST(PseudoDockStrip, PaintsBackgroundLinesGradientAndArrow)
{
    struct Case
    {
        const char *name;
        Above above;
        Qt::LayoutDirection direction;
        bool joinsBar;
        QColor arrowColour;
        QRect arrow;
    };
    // The strip is rows 0 to 19 (20 rows), or -1 to 19 (21 rows) below a bar; the arrow (10 x 7)
    // sits at row (20 - 7) / 2 = 6, or (21 - 7) / 2 = 7. Left to right it starts at column 11;
    // right to left it ends 11 columns before the last column 299, at 288, so it starts at 279.
    const Case cases[] = {
        {"alone", Above::Nothing, Qt::LeftToRight, false, DoubleArrowRight, {11, 6, 10, 7}},
        {"below a label", Above::Label, Qt::LeftToRight, false, DoubleArrowRight, {11, 6, 10, 7}},
        {"below a tool bar", Above::ToolBar, Qt::LeftToRight, true, DoubleArrowRight,
            {11, 7, 10, 7}},
        {"below a menu bar", Above::MenuBar, Qt::LeftToRight, true, DoubleArrowRight,
            {11, 7, 10, 7}},
        {"right to left", Above::Nothing, Qt::RightToLeft, false, DoubleArrowLeft,
            {279, 6, 10, 7}},
        {"right to left below a tool bar", Above::ToolBar, Qt::RightToLeft, true,
            DoubleArrowLeft, {279, 7, 10, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DockWindow setup(c.above, c.direction);
        ASSERT_EQ(setup.dock->width(), 300);
        const QImage image = renderWidget(setup.dock);

        // Row 0 is the plain background unless the strip starts above it; then the gradient
        // (whose start stays at row 1, so row 0 takes the start colour) fills it.
        EXPECT_EQ(pixelColour(image, {150, 0}), c.joinsBar ? StripGradientStart : StripBackground);
        // The gradient leaves out column 0, the last column and the two bottom rows.
        EXPECT_EQ(pixelColour(image, {0, 10}), StripBackground);
        EXPECT_EQ(pixelColour(image, {299, 10}), StripBackground);
        // The lines run from column 0 to column 298.
        EXPECT_TRUE(filledWith(image, {0, 18, 299, 1}, StripBottomBorder));
        EXPECT_TRUE(filledWith(image, {0, 19, 299, 1}, StripBottomBorder2));
        EXPECT_EQ(pixelColour(image, {299, 18}), StripBackground);
        EXPECT_EQ(pixelColour(image, {299, 19}), StripBackground);
        // The gradient runs from row 1 (start) to row 17 (final stop): row 17's centre lies
        // past the stop, so it takes the end colour; row 1's centre is 0.5 / 16 of the way,
        // blue 0x30 + 0xa0 / 32 = 0x35.
        EXPECT_EQ(pixelColour(image, {150, 17}), StripGradientEnd);
        const QColor second = pixelColour(image, {150, 1});
        EXPECT_EQ(second.red(), StripGradientStart.red());
        EXPECT_NEAR(second.blue(), 0x35, 2);
        // Below the strip nothing of it is painted.
        EXPECT_NE(pixelColour(image, {150, 20}), StripBottomBorder2);

        EXPECT_TRUE(filledWith(image, c.arrow, c.arrowColour));
        const QPoint middle = c.arrow.center();
        EXPECT_NE(pixelColour(image, {c.arrow.left() - 1, middle.y()}), c.arrowColour);
        EXPECT_NE(pixelColour(image, {c.arrow.right() + 1, middle.y()}), c.arrowColour);
        EXPECT_NE(pixelColour(image, {middle.x(), c.arrow.top() - 1}), c.arrowColour);
        EXPECT_NE(pixelColour(image, {middle.x(), c.arrow.bottom() + 1}), c.arrowColour);
    }
}

// The title starts 42 pixels from the strip's left end in both layout directions.
TEST(PseudoDockStrip, TitleStartsFortyTwoPixelsFromTheLeft)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        OVPseudoDockWidget dock;
        dock.setLayoutDirection(direction);
        dock.setWindowTitle(QStringLiteral("Settings"));
        dock.resize(300, 60);
        dock.show();
        const auto [first, last] = titleInkColumns(renderWidget(&dock));
        // The bold "S" may begin a pixel or two right of its origin.
        EXPECT_GE(first, 42);
        EXPECT_LE(first, 45);
        EXPECT_LT(last, 200);
    }
}

// A title wider than the space right of column 42 is cut at the right with an ellipsis,
// measured with the dock's own font.
TEST(PseudoDockStrip, LongTitleEndsWithAnEllipsis)
{
    const QString title =
            QStringLiteral("Transform Tools Parameter of a very long and winding title");
    OVPseudoDockWidget measuring;
    // 200 - 42 = 158 pixels for the title.
    const QString expected = measuring.fontMetrics().elidedText(title, Qt::ElideRight, 158);
    ASSERT_TRUE(expected.endsWith(QChar(0x2026))) << expected.toStdString();
    ASSERT_LT(expected.size(), title.size());

    OVPseudoDockWidget longTitle;
    longTitle.setWindowTitle(title);
    longTitle.resize(200, 40);
    OVPseudoDockWidget shortened;
    shortened.setWindowTitle(expected);
    shortened.resize(200, 40);
    const QImage drawn = renderWidget(&longTitle);
    EXPECT_EQ(drawn, renderWidget(&shortened));
    // The text does not run into the strip's last columns.
    EXPECT_LT(titleInkColumns(drawn).second, 198);
}

// A new window title repaints the strip.
TEST(PseudoDockStrip, TitleChangeRepaints)
{
    OVPseudoDockWidget dock;
    dock.setWindowTitle(QStringLiteral("Settings"));
    dock.resize(300, 60);
    dock.show();
    QApplication::processEvents();
    PaintEventCounter counter;
    dock.installEventFilter(&counter);
    dock.setWindowTitle(QStringLiteral("Debug Window"));
    QApplication::processEvents();
    EXPECT_GE(counter.paints, 1);
    dock.removeEventFilter(&counter);

    OVPseudoDockWidget fresh;
    fresh.setWindowTitle(QStringLiteral("Debug Window"));
    fresh.resize(300, 60);
    EXPECT_EQ(renderWidget(&dock), renderWidget(&fresh));
}

namespace {

enum class AreaMade { ParentOnly, Horizontal, Vertical };

std::unique_ptr<OVPseudoDockWidgetArea> makeArea(AreaMade made)
{
    switch (made) {
    case AreaMade::Horizontal:
        return std::make_unique<OVPseudoDockWidgetArea>(Qt::Horizontal);
    case AreaMade::Vertical:
        return std::make_unique<OVPseudoDockWidgetArea>(Qt::Vertical);
    case AreaMade::ParentOnly:
        break;
    }
    return std::make_unique<OVPseudoDockWidgetArea>(nullptr);
}

} // namespace

// Docks follow the splitter's orientation in the order they were added, whatever area and
// orientation addDockWidget is given; the layout keeps 1 pixel of margin.
TEST(PseudoDockArea, DocksFollowTheSplitterNotTheArguments)
{
    struct Case
    {
        const char *name;
        AreaMade made;
        Qt::DockWidgetArea area;
        Qt::Orientation orientation;
        bool sideBySide;
    };
    const Case cases[] = {
        {"parent only, asked for top and vertical", AreaMade::ParentOnly, Qt::TopDockWidgetArea,
            Qt::Vertical, true},
        {"parent only, asked for right", AreaMade::ParentOnly, Qt::RightDockWidgetArea,
            Qt::Horizontal, true},
        {"horizontal, asked for bottom and vertical", AreaMade::Horizontal,
            Qt::BottomDockWidgetArea, Qt::Vertical, true},
        {"vertical, asked for left and horizontal", AreaMade::Vertical, Qt::LeftDockWidgetArea,
            Qt::Horizontal, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<OVPseudoDockWidgetArea> area = makeArea(c.made);
        auto *first = new OVPseudoDockWidget(nullptr, QStringLiteral("Settings"));
        auto *second = new OVPseudoDockWidget(nullptr, QStringLiteral("Debug Window"));
        area->addDockWidget(c.area, first, c.orientation);
        area->addDockWidget(c.area, second, c.orientation);
        area->resize(400, 300);
        area->show();
        QApplication::processEvents();

        EXPECT_TRUE(first->isVisible());
        EXPECT_TRUE(second->isVisible());
        EXPECT_TRUE(area->isAncestorOf(first));
        EXPECT_TRUE(area->isAncestorOf(second));
        const QRect a(first->mapTo(area.get(), QPoint(0, 0)), first->size());
        const QRect b(second->mapTo(area.get(), QPoint(0, 0)), second->size());
        EXPECT_EQ(a.topLeft(), QPoint(1, 1));
        if (c.sideBySide) {
            EXPECT_EQ(b.top(), a.top());
            EXPECT_GT(b.left(), a.right());
            EXPECT_EQ(a.height(), 298);
        } else {
            EXPECT_EQ(b.left(), a.left());
            EXPECT_GT(b.top(), a.bottom());
            EXPECT_EQ(a.width(), 398);
        }
    }
}

// A removed dock is hidden and has no parent; the other keeps the area, and the removed one can
// come back.
TEST(PseudoDockArea, RemovedDockHasNoParent)
{
    OVPseudoDockWidgetArea area(Qt::Vertical);
    auto *settings = new OVPseudoDockWidget(nullptr, QStringLiteral("Settings"));
    auto *debug = new OVPseudoDockWidget;
    area.addDockWidget(Qt::RightDockWidgetArea, settings, Qt::Vertical);
    area.addDockWidget(Qt::RightDockWidgetArea, debug, Qt::Vertical);
    area.resize(300, 400);
    area.show();
    QApplication::processEvents();

    area.removeDockWidget(settings);
    std::unique_ptr<OVPseudoDockWidget> kept(settings);
    EXPECT_EQ(settings->parentWidget(), nullptr);
    EXPECT_TRUE(settings->isHidden());
    QApplication::processEvents();
    EXPECT_TRUE(debug->isVisible());
    EXPECT_EQ(debug->mapTo(&area, QPoint(0, 0)), QPoint(1, 1));
    EXPECT_EQ(debug->height(), 398);

    area.addDockWidget(Qt::RightDockWidgetArea, kept.release(), Qt::Vertical);
    QApplication::processEvents();
    EXPECT_TRUE(settings->isVisible());
    EXPECT_TRUE(area.isAncestorOf(settings));
    // Added again, it comes after the dock that stayed.
    EXPECT_GT(settings->mapTo(&area, QPoint(0, 0)).y(), debug->mapTo(&area, QPoint(0, 0)).y());
}
