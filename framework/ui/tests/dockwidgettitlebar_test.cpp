// The dock and window title bar and the window-button geometry, under the test skin
// (data/styles.xml): button pictures 13 x 11, "doubleArrowRight" #80ff80 and "doubleArrowLeft"
// #8080ff, both 10 x 7.
//
// Button geometry on a bar W wide and H high: top = round((H - 11) / 2), x of slot 0 =
// (W - 1) - (top / 6 + 4) - 13, each further slot 19 (13 + 6) to the left; mirrored for a
// right-to-left bar: x' = W - x - 13.

#include "ltui_dockwidgettitlebar.h"

#include "ltui_paths.h"
#include "ltui_styleconfig.h"
#include "ltui_styleparser.h"
#include "testskin.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

namespace {

class DockWidgetTitleBarTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }
};

// A main window with one dock on the left whose title bar is a DockWidgetTitleBar made without
// parent, as the application style makes it.
struct DockedWindow
{
    QMainWindow window;
    QDockWidget *dock = nullptr;
    DockWidgetTitleBar *bar = nullptr;

    DockedWindow()
    {
        window.setCentralWidget(new QWidget);
        dock = new QDockWidget(QStringLiteral("Materials"), &window);
        bar = new DockWidgetTitleBar;
        dock->setTitleBarWidget(bar);
        dock->setWidget(new QWidget);
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        window.resize(500, 400);
        window.show();
        settle();
    }

    static void settle()
    {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
};

void click(QWidget *widget)
{
    sendMouse(widget, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton, Qt::NoButton);
}

// A button is seen when it is visible and has an area.
bool seen(const QWidget *button)
{
    return button->isVisible() && !button->geometry().isEmpty();
}

// Whether the two pictures differ anywhere in columns [from, to).
bool columnsDiffer(const QImage &a, const QImage &b, int from, int to)
{
    for (int x = from; x < to; ++x)
        for (int y = 0; y < a.height(); ++y)
            if (a.pixel(x, y) != b.pixel(x, y))
                return true;
    return false;
}

// Records and swallows the events of the given types that reach the watched object.
class EventCatcher : public QObject
{
public:
    explicit EventCatcher(QList<QEvent::Type> types)
        : m_types(std::move(types))
    {
    }
    QList<QEvent::Type> caught;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!m_types.contains(event->type()))
            return false;
        caught << event->type();
        return true;
    }

private:
    QList<QEvent::Type> m_types;
};

// A parent window made with flags; with Qt's automatic context-help hint of dialogs switched
// off when noAutomaticHelp is set (Qt adds it to every dialog otherwise).
std::unique_ptr<QWidget> makeWindow(Qt::WindowFlags flags, bool noAutomaticHelp)
{
    const bool before = QApplication::testAttribute(Qt::AA_DisableWindowContextHelpButton);
    QApplication::setAttribute(Qt::AA_DisableWindowContextHelpButton, noAutomaticHelp);
    auto window = std::make_unique<QWidget>(nullptr, flags);
    QApplication::setAttribute(Qt::AA_DisableWindowContextHelpButton, before);
    return window;
}

}

TEST_F(DockWidgetTitleBarTest, DockedAndFloatingLooks)
{
    DockedWindow docked;
    DockWidgetTitleBar *bar = docked.bar;

    // Docked: 20 high, no button to be seen, the arrow at (8, 5) 10 x 7: x = (26 - 10) / 2, y =
    // (20 - 7) / 2 - 1 with the text area 20 high.
    EXPECT_EQ(bar->sizeHint(), QSize(75, 20));
    EXPECT_EQ(bar->height(), 20);
    const QWidget *buttons[] = {bar->buttonClose(), bar->buttonRestore(), bar->buttonMinimize(),
        bar->buttonHelp()};
    for (const QWidget *button : buttons)
        EXPECT_FALSE(seen(button));
    const QImage withTitle = renderWidget(bar);
    EXPECT_EQ(pixelColour(withTitle, QPoint(8, 5)), QColor(0x80, 0xff, 0x80));
    EXPECT_EQ(pixelColour(withTitle, QPoint(17, 11)), QColor(0x80, 0xff, 0x80));
    docked.dock->setWindowTitle(QString());
    const QImage withoutTitle = renderWidget(bar);
    const int width = bar->width();
    EXPECT_FALSE(columnsDiffer(withTitle, withoutTitle, 0, 26));
    EXPECT_TRUE(columnsDiffer(withTitle, withoutTitle, 26, width - 8));
    docked.dock->setWindowTitle(QStringLiteral("Materials"));

    // Floating: 25 high; top = round(14 / 2) = 7, close at x = W - 1 - 5 - 13 = W - 19, maximize
    // 19 further left.
    docked.dock->setFloating(true);
    DockedWindow::settle();
    EXPECT_EQ(bar->sizeHint(), QSize(75, 25));
    EXPECT_EQ(bar->height(), 25);
    const int w = bar->width();
    EXPECT_TRUE(bar->buttonClose()->isVisible());
    EXPECT_TRUE(bar->buttonRestore()->isVisible());
    EXPECT_EQ(bar->buttonClose()->geometry(), QRect(w - 19, 7, 13, 11));
    EXPECT_EQ(bar->buttonRestore()->geometry(), QRect(w - 38, 7, 13, 11));
    EXPECT_FALSE(seen(bar->buttonMinimize()));
    EXPECT_FALSE(seen(bar->buttonHelp()));

    // Maximize docks it again, and the buttons go.
    click(bar->buttonRestore());
    DockedWindow::settle();
    EXPECT_FALSE(docked.dock->isFloating());
    EXPECT_EQ(bar->height(), 20);
    EXPECT_FALSE(bar->buttonClose()->isVisible());
    EXPECT_FALSE(bar->buttonRestore()->isVisible());

    // Minimize has no receiver on a dock; close closes the dock.
    click(bar->buttonMinimize());
    EXPECT_FALSE(docked.window.isMinimized());
    EXPECT_TRUE(docked.dock->isVisible());
    click(bar->buttonClose());
    EXPECT_FALSE(docked.dock->isVisible());
}

TEST_F(DockWidgetTitleBarTest, LooksArePaintedFromTheirOwnKeys)
{
    // Docked, 20 high and W wide: rows 0 and column 0 the background #101010; row 18 the first
    // bottom line #202080 and row 19 the second #802020, both ending at x = W - 2; rows 1 to 17,
    // columns 1 to W - 2 the gradient #304000 -> #30c000 from y = 1 to y = 17 (green at a row's
    // centre: 64 + 128 * (y + 0.5 - 1) / 16, clamped to 192). Column W - 4 lies right of the
    // title (which ends at W - 9).
    DockedWindow docked;
    const int w = docked.bar->width();
    const QImage dockedImage = renderWidget(docked.bar);
    struct Case
    {
        QPoint point;
        QColor colour;
    };
    const Case dockedCases[] = {
        {QPoint(w / 2, 0), QColor(0x10, 0x10, 0x10)},
        {QPoint(0, 10), QColor(0x10, 0x10, 0x10)},
        {QPoint(w / 2, 18), QColor(0x20, 0x20, 0x80)},
        {QPoint(w - 2, 18), QColor(0x20, 0x20, 0x80)},
        {QPoint(w - 1, 18), QColor(0x10, 0x10, 0x10)},
        {QPoint(w / 2, 19), QColor(0x80, 0x20, 0x20)},
        {QPoint(w - 1, 19), QColor(0x10, 0x10, 0x10)},
        {QPoint(w - 4, 1), QColor(0x30, 68, 0)},
        {QPoint(w - 4, 9), QColor(0x30, 132, 0)},
        {QPoint(w - 4, 17), QColor(0x30, 192, 0)},
    };
    for (const Case &c : dockedCases) {
        SCOPED_TRACE(testing::Message() << "docked " << c.point.x() << ", " << c.point.y());
        const QColor colour = pixelColour(dockedImage, c.point);
        EXPECT_EQ(colour.red(), c.colour.red());
        EXPECT_NEAR(colour.green(), c.colour.green(), 3);
        EXPECT_EQ(colour.blue(), c.colour.blue());
    }

    // Floating, 25 high: rows 0 to 23 the gradient #400030 -> #c00030 from y = 0 to y = 23 (red
    // at a row's centre: 64 + 128 * (y + 0.5) / 23, clamped to 192); column 2 lies left of the
    // title (which starts at 25).
    docked.dock->setFloating(true);
    DockedWindow::settle();
    const QImage floatingImage = renderWidget(docked.bar);
    const Case floatingCases[] = {
        {QPoint(2, 0), QColor(67, 0, 0x30)},
        {QPoint(2, 11), QColor(128, 0, 0x30)},
        {QPoint(2, 23), QColor(192, 0, 0x30)},
    };
    for (const Case &c : floatingCases) {
        SCOPED_TRACE(testing::Message() << "floating row " << c.point.y());
        const QColor colour = pixelColour(floatingImage, c.point);
        EXPECT_NEAR(colour.red(), c.colour.red(), 3);
        EXPECT_EQ(colour.green(), 0);
        EXPECT_EQ(colour.blue(), 0x30);
    }
}

TEST_F(DockWidgetTitleBarTest, VerticalTitleBarSwapsTheHint)
{
    DockedWindow docked;
    docked.dock->setFeatures(docked.dock->features() | QDockWidget::DockWidgetVerticalTitleBar);
    DockedWindow::settle();
    EXPECT_EQ(docked.bar->sizeHint(), QSize(20, 75));
    EXPECT_EQ(docked.bar->minimumSizeHint(), QSize(20, 75));
    docked.dock->setFloating(true);
    DockedWindow::settle();
    EXPECT_EQ(docked.bar->sizeHint(), QSize(25, 75));
}

TEST_F(DockWidgetTitleBarTest, WindowTitleBarIsLowerRightBelowAToolBarOrMenuBar)
{
    enum Above { Nothing, Plain, ToolBar, MenuBar };
    struct Case
    {
        const char *name;
        Above above;
        int height;
    };
    const Case cases[] = {
        {"at the window's top", Nothing, 25},
        {"below a plain widget", Plain, 25},
        {"below a tool bar", ToolBar, 24},
        {"below a menu bar", MenuBar, 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        QWidget *above = c.above == ToolBar ? new QToolBar
                : c.above == MenuBar        ? new QMenuBar
                : c.above == Plain          ? new QWidget
                                            : nullptr;
        if (above) {
            above->setFixedHeight(30);
            layout->addWidget(above);
        }
        auto *bar = new DockWidgetTitleBar(&window);
        layout->addWidget(bar);
        layout->addWidget(new QWidget, 1);
        window.resize(300, 200);
        window.show();
        DockedWindow::settle();
        EXPECT_EQ(bar->sizeHint(), QSize(75, c.height));
    }
}

TEST_F(DockWidgetTitleBarTest, DoubleArrowEndFollowsDirectionAndProperty)
{
    // The arrow's rectangle at the left end is (8, 5) 10 x 7 (see above); at the right end it is
    // mirrored: x = W - 8 - 10. The title starts 26 pixels from the left beside a left arrow, 8
    // beside a right one.
    struct Case
    {
        const char *name;
        Qt::LayoutDirection direction;
        bool rightSide;
        bool arrowAtRight;
        QColor arrow;
        int titleStart;
    };
    const QColor right(0x80, 0xff, 0x80), left(0x80, 0x80, 0xff);
    const Case cases[] = {
        {"left to right", Qt::LeftToRight, false, false, right, 26},
        {"left to right, arrow on the right side", Qt::LeftToRight, true, true, left, 8},
        {"right to left", Qt::RightToLeft, false, true, left, 8},
        {"right to left, arrow on the right side", Qt::RightToLeft, true, false, right, 26},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DockedWindow docked;
        docked.bar->setLayoutDirection(c.direction);
        docked.dock->setProperty("doubleArrowOnRightSide", c.rightSide);
        const int w = docked.bar->width();
        const int arrowX = c.arrowAtRight ? w - 18 : 8;
        const int otherX = c.arrowAtRight ? 8 : w - 18;
        docked.dock->setWindowTitle(QStringLiteral("MMMMMMMM"));
        const QImage image = renderWidget(docked.bar);
        EXPECT_EQ(pixelColour(image, QPoint(arrowX, 5)), c.arrow);
        EXPECT_EQ(pixelColour(image, QPoint(arrowX + 9, 11)), c.arrow);
        EXPECT_NE(pixelColour(image, QPoint(otherX + 4, 8)), right);
        EXPECT_NE(pixelColour(image, QPoint(otherX + 4, 8)), left);
        docked.dock->setWindowTitle(QString());
        const QImage untitled = renderWidget(docked.bar);
        EXPECT_FALSE(columnsDiffer(image, untitled, 0, c.titleStart));
        EXPECT_TRUE(columnsDiffer(image, untitled, c.titleStart, c.titleStart + 12));
    }
}

TEST_F(DockWidgetTitleBarTest, ButtonRectanglesFollowTheWindowsButtons)
{
    // A bar 200 x 25: top 7, slot 0 at x = 181, slot 1 at 162, slot 2 at 143; right to left at
    // 6, 25, 44. -1 means the window lacks the button.
    struct Case
    {
        const char *name;
        Qt::WindowFlags flags;
        bool dock;
        bool noAutomaticHelp;
        int closeSlot, maximizeSlot, minimizeSlot, helpSlot;
    };
    const Qt::WindowFlags customize = Qt::Window | Qt::CustomizeWindowHint;
    const Case cases[] = {
        {"normal window", Qt::Window, false, false, 0, 1, 2, -1},
        {"dialog", Qt::Dialog, false, true, 0, -1, -1, -1},
        {"dialog with Qt's help hint", Qt::Dialog, false, false, 0, -1, -1, 1},
        {"tool window", Qt::Tool, false, false, 0, -1, -1, -1},
        {"customized: close and help", customize | Qt::WindowCloseButtonHint
                    | Qt::WindowContextHelpButtonHint, false, false, 0, -1, -1, 1},
        {"customized: minimize and help", customize | Qt::WindowMinimizeButtonHint
                    | Qt::WindowContextHelpButtonHint, false, false, -1, -1, 0, 1},
        {"customized: every button", customize | Qt::WindowCloseButtonHint
                    | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint
                    | Qt::WindowContextHelpButtonHint, false, false, 0, 1, 2, 3},
        {"customized: none", customize, false, false, -1, -1, -1, -1},
        {"dock widget", Qt::Widget, true, false, 0, 1, -1, -1},
    };
    const int slotX[] = {181, 162, 143, 124};
    const int mirroredX[] = {6, 25, 44, 63};
    for (const Case &c : cases) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            SCOPED_TRACE(std::string(c.name)
                + (direction == Qt::LeftToRight ? " left to right" : " right to left"));
            std::unique_ptr<QWidget> parent = c.dock ? std::make_unique<QDockWidget>()
                                                     : makeWindow(c.flags, c.noAutomaticHelp);
            auto *bar = new DockWidgetTitleBar(parent.get());
            bar->setGeometry(0, 0, 200, 25);
            bar->setLayoutDirection(direction);
            const struct
            {
                int hint;
                int slot;
            } buttons[] = {
                {Qt::WindowCloseButtonHint, c.closeSlot},
                {Qt::WindowMaximizeButtonHint, c.maximizeSlot},
                {Qt::WindowMinimizeButtonHint, c.minimizeSlot},
                {Qt::WindowContextHelpButtonHint, c.helpSlot},
            };
            for (const auto &button : buttons) {
                SCOPED_TRACE(button.hint);
                const QRect expected = button.slot < 0 ? QRect()
                        : QRect(direction == Qt::LeftToRight ? slotX[button.slot]
                                                             : mirroredX[button.slot],
                              7, 13, 11);
                EXPECT_EQ(titleBarButtonRect(bar, button.hint), expected);
                EXPECT_EQ(hasTitleBarButton(bar, button.hint), button.slot >= 0);
            }
        }
    }
}

TEST_F(DockWidgetTitleBarTest, ButtonRectangleFromSlot)
{
    // W = 200: top = round((H - 11) / 2) with halves rounded up; x = 199 - (top / 6 + 4) - 13 -
    // 19 * pos, top / 6 truncated toward zero.
    struct Case
    {
        int height;
        int pos;
        QRect expected;
    };
    const Case cases[] = {
        {25, 0, QRect(181, 7, 13, 11)},  // top 7, 7 / 6 = 1
        {25, 2, QRect(143, 7, 13, 11)},  // 181 - 38
        {20, 0, QRect(182, 5, 13, 11)},  // 4.5 rounds to 5, 5 / 6 = 0
        {40, 1, QRect(161, 15, 13, 11)}, // 14.5 -> 15, 15 / 6 = 2: 199 - 6 - 13 = 180, - 19
        {8, 0, QRect(182, -1, 13, 11)},  // -1.5 rounds up to -1, -1 / 6 = 0
    };
    QWidget parent;
    auto *bar = new DockWidgetTitleBar(&parent);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        bar->setGeometry(0, 0, 200, c.height);
        EXPECT_EQ(titleBarButtonRectFromPos(bar, c.pos), c.expected);
    }
}

TEST_F(DockWidgetTitleBarTest, WindowMenuListsTheWindowsButtons)
{
    // Entries as text plus '+' (enabled) or '-' (disabled); "|" is the separator.
    struct Case
    {
        const char *name;
        Qt::WindowFlags flags;
        bool maximized;
        QStringList entries;
    };
    const Qt::WindowFlags customize = Qt::Window | Qt::CustomizeWindowHint;
    const Case cases[] = {
        {"normal window", Qt::Window, false,
            {"Restore-", "Minimize+", "Maximize+", "|", "Close+"}},
        {"maximized window", Qt::Window, true,
            {"Restore+", "Minimize+", "Maximize-", "|", "Close+"}},
        {"tool window", Qt::Tool, false, {"|", "Close+"}},
        {"maximize without minimize", customize | Qt::WindowMaximizeButtonHint
                    | Qt::WindowCloseButtonHint, true, {"Restore+", "Maximize-", "|", "Close+"}},
        {"minimize only", customize | Qt::WindowMinimizeButtonHint, false,
            {"Restore-", "Minimize+", "|"}},
        {"no buttons", customize, false, {"|"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> window = makeWindow(c.flags, true);
        if (c.maximized)
            window->setWindowState(Qt::WindowMaximized);
        auto *bar = new DockWidgetTitleBar(window.get());
        const std::unique_ptr<QMenu> menu = bar->createWindowMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->parent(), nullptr);
        QStringList entries;
        for (const QAction *action : menu->actions()) {
            entries << (action->isSeparator()
                    ? QStringLiteral("|")
                    : action->text() + (action->isEnabled() ? QLatin1Char('+') : QLatin1Char('-')));
            if (action->text() == QLatin1String("Close")) {
                EXPECT_EQ(action->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
            }
        }
        EXPECT_EQ(entries, c.entries);
    }
}

TEST_F(DockWidgetTitleBarTest, WindowMenuActionsActOnTheWindow)
{
    QWidget window;
    auto *bar = new DockWidgetTitleBar(&window);
    window.show();
    const auto trigger = [bar](const char *text) {
        const std::unique_ptr<QMenu> menu = bar->createWindowMenu();
        for (QAction *action : menu->actions())
            if (action->text() == QLatin1String(text))
                action->trigger();
    };
    trigger("Maximize");
    EXPECT_TRUE(window.isMaximized());
    trigger("Restore");
    EXPECT_FALSE(window.isMaximized());
    trigger("Minimize");
    EXPECT_TRUE(window.isMinimized());
    window.setWindowState(Qt::WindowNoState);
    trigger("Close");
    EXPECT_FALSE(window.isVisible());
}

TEST_F(DockWidgetTitleBarTest, WindowButtonsActOnTheWindow)
{
    QWidget window;
    auto *bar = new DockWidgetTitleBar(&window);
    bar->setGeometry(0, 0, 200, 25);
    window.resize(300, 200);
    window.show();
    DockedWindow::settle();
    EXPECT_TRUE(seen(bar->buttonMinimize()));
    click(bar->buttonRestore());
    EXPECT_TRUE(window.isMaximized());
    click(bar->buttonRestore());
    EXPECT_FALSE(window.isMaximized());
    click(bar->buttonMinimize());
    EXPECT_TRUE(window.isMinimized());
}

TEST_F(DockWidgetTitleBarTest, DraggingMovesAWindowButLeavesADockToItself)
{
    QWidget window;
    auto *bar = new DockWidgetTitleBar(&window);
    bar->setGeometry(0, 0, 200, 25);
    window.setGeometry(100, 120, 300, 200);
    window.show();
    DockedWindow::settle();
    const QPoint start = window.pos();

    // A right press starts nothing.
    EXPECT_FALSE(sendMouse(bar, QEvent::MouseButtonPress, QPoint(10, 5), Qt::RightButton,
        Qt::RightButton));
    EXPECT_FALSE(sendMouse(bar, QEvent::MouseMove, QPoint(40, 25), Qt::NoButton, Qt::RightButton));
    EXPECT_EQ(window.pos(), start);
    sendMouse(bar, QEvent::MouseButtonRelease, QPoint(40, 25), Qt::RightButton, Qt::NoButton);

    // The window follows the pointer by its movement, (30, 20), whatever frame the platform gives
    // it (the offscreen platform's is 2 pixels wide).
    EXPECT_TRUE(sendMouse(bar, QEvent::MouseButtonPress, QPoint(10, 5), Qt::LeftButton,
        Qt::LeftButton));
    EXPECT_TRUE(sendMouse(bar, QEvent::MouseMove, QPoint(40, 25), Qt::NoButton, Qt::LeftButton));
    EXPECT_EQ(window.pos(), start + QPoint(30, 20));
    EXPECT_TRUE(sendMouse(bar, QEvent::MouseButtonRelease, QPoint(10, 5), Qt::LeftButton,
        Qt::NoButton));
    // After the release a move is no drag.
    EXPECT_FALSE(sendMouse(bar, QEvent::MouseMove, QPoint(60, 5), Qt::NoButton, Qt::LeftButton));
    EXPECT_EQ(window.pos(), start + QPoint(30, 20));

    // A dock title bar passes the press and the right click on to the dock widget (caught here
    // before the dock acts on them) and runs no window menu of its own.
    DockedWindow docked;
    EventCatcher catcher({QEvent::MouseButtonPress, QEvent::ContextMenu});
    docked.dock->installEventFilter(&catcher);
    sendMouse(docked.bar, QEvent::MouseButtonPress, QPoint(40, 5), Qt::LeftButton, Qt::LeftButton);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(40, 5),
        docked.bar->mapToGlobal(QPoint(40, 5)));
    QApplication::sendEvent(docked.bar, &menuEvent);
    docked.dock->removeEventFilter(&catcher);
    EXPECT_EQ(catcher.caught, QList<QEvent::Type>({QEvent::MouseButtonPress, QEvent::ContextMenu}));

    // The window title bar keeps its press to itself.
    window.installEventFilter(&catcher);
    catcher.caught.clear();
    sendMouse(bar, QEvent::MouseButtonPress, QPoint(10, 5), Qt::LeftButton, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseButtonRelease, QPoint(10, 5), Qt::LeftButton, Qt::NoButton);
    window.removeEventFilter(&catcher);
    EXPECT_TRUE(catcher.caught.isEmpty());
}

// Stores a picture of a docked and a floating dock under the shipped grey skin as a test
// artifact, <working folder>/test-artifacts/dock-title-bars.png, for a person to look at; the
// only checks are that the grey skin loads and the picture is written. The test skin is loaded
// again afterwards.
TEST_F(DockWidgetTitleBarTest, ScreenshotOfDockedAndFloatingDocks)
{
    {
        const QString previous = QDir::currentPath();
        QDir::setCurrent(resourcesPath() + QStringLiteral("/skin_gray"));
        LTStyleParser parser;
        const bool loaded = LTStyleConfig::initialize(QStringLiteral("styles.xml"), &parser, false);
        QDir::setCurrent(previous);
        ASSERT_TRUE(loaded);
    }
    const auto withContent = [](DockedWindow &window) {
        auto *content = new QWidget;
        content->setMinimumSize(180, 120);
        window.dock->setWidget(content);
    };
    DockedWindow docked;
    withContent(docked);
    docked.window.resize(420, 240);
    DockedWindow::settle();
    const QPixmap dockedPicture = docked.window.grab();

    DockedWindow floating;
    withContent(floating);
    floating.dock->setWindowTitle(QStringLiteral("Floating materials"));
    floating.dock->setFloating(true);
    floating.dock->resize(260, 160);
    DockedWindow::settle();
    const QPixmap floatingPicture = floating.dock->grab();
    ASSERT_TRUE(useTestSkin());

    QImage sheet(dockedPicture.width() + floatingPicture.width() + 30,
        qMax(dockedPicture.height(), floatingPicture.height()) + 20, QImage::Format_ARGB32);
    sheet.fill(QColor(0x80, 0x80, 0x80));
    {
        QPainter painter(&sheet);
        painter.drawPixmap(10, 10, dockedPicture);
        painter.drawPixmap(dockedPicture.width() + 20, 10, floatingPicture);
    }
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("test-artifacts")));
    const QString path = QDir::current().filePath(QStringLiteral("test-artifacts/dock-title-bars.png"));
    EXPECT_TRUE(sheet.save(path, "PNG")) << path.toStdString();
}
