// The application style's event filter and its shared helpers under the test skin
// (data/styles.xml). The filter is called directly with built events, or installed by hand on a
// widget that is then rendered. Colours of the test skin used here: list band gradient #e10010 ->
// #e100f0; tool-box page pens #e20001 / #e20002, gradient #e20010 -> #e200f0; dock border
// #e30001, gradient #e30010 -> #e300f0, floating borders #e30002 / #e30003. Title-bar button
// pictures are 13 x 11. The offscreen screen is 800 x 600 at (0, 0).

#include "ltui_dockwidgettitlebar.h"
#include "ltui_style.h"
#include "ltui_style_helpers.h"
#include "ltui_tabwidget.h"
#include "ltui_toolbox.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <functional>
#include <memory>

namespace {

// GoogleTest builds a new fixture object for each test, so every test gets its own style. That
// matters because the filter remembers presses between calls: a drag, an armed window button or a
// roll-out press left over from one test cannot reach the next.
class StyleEventsTest : public ::testing::Test
{
protected:
    // Runs once, before the first fixture object and therefore before its style member is
    // constructed.
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }

    // Runs the style's filter on a mouse event at pos (watched's coordinates); true = consumed.
    bool mouse(QWidget *watched, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
        Qt::MouseButtons buttons)
    {
        // The global position is derived from the widget's position at this moment. Once a drag
        // has moved the window, the same local point maps to a different global one.
        QMouseEvent event(type, pos, watched->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        // Only the filter sees the event; the widget's own handlers never run. A false result
        // therefore means "would be passed on", not that the widget has reacted.
        return style.eventFilter(watched, &event);
    }

    bool press(QWidget *w, const QPoint &pos)
    {
        // Qt reports in button what changed and in buttons what is down after the event, so a left
        // press carries the left button in both.
        return mouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    }
    bool release(QWidget *w, const QPoint &pos)
    {
        // After the release nothing is held any more, hence NoButton as the state, although the
        // left button caused the event.
        return mouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    }
    bool moveHeld(QWidget *w, const QPoint &pos)
    {
        // A move is caused by no button; that the left one is held shows only in the state
        // argument.
        return mouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton);
    }

    LTStyle style {QStringLiteral("ovaldraMenubar")};
};

// A style that answers the title-bar modification hint with a chosen value.
class ModifyHintStyle : public QProxyStyle
{
public:
    // QProxyStyle takes ownership of the base style created here, so it needs no deletion.
    explicit ModifyHintStyle(int hint)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("windows"))), hint(hint)
    {
    }
    int styleHint(StyleHint h, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *returnData) const override
    {
        // Only this hint is overridden. Every other one goes to the base style, so the widget
        // otherwise behaves as usual.
        if (h == SH_TitleBar_ModifyNotification)
            return hint;
        return QProxyStyle::styleHint(h, option, widget, returnData);
    }

private:
    int hint;
};

TEST_F(StyleEventsTest, WindowTitlePlaceholdersResolve)
{
    // QWidget::setStyle() does not take ownership, so both styles are declared outside the loop
    // and outlive the widgets that use them.
    ModifyHintStyle hintOn(1);
    ModifyHintStyle hintOff(0);
    struct Case {
        QString title;
        bool modified;
        bool hint;
        QString expected;
    };
    // Two adjacent placeholders stand for one literal "[*]"; a single one left over is the real
    // marker. It becomes "*" only if the window is modified and the hint is non-zero, otherwise it
    // disappears. In "a[*][*][*]" the first two give "[*]" and the third gives "*" or nothing.
    const Case cases[] = {
        {"a[*]", true, true, "a*"},
        {"a[*]", true, false, "a"},
        {"a[*]", false, true, "a"},
        {"a[*]", false, false, "a"},
        {"[*][*]", true, true, "[*]"},
        {"[*][*]", false, false, "[*]"},
        {"a[*][*][*]", true, true, "a[*]*"},
        {"a[*][*][*]", false, true, "a[*]"},
        {"a[*][*][*]", true, false, "a[*]"},
        {"[*] b", true, true, "* b"},
        {"[*][*][*][*]", true, true, "[*][*]"},
        {"plain", true, true, "plain"},
        {"", true, true, ""},
    };
    for (const Case &c : cases) {
        QWidget widget;
        widget.setStyle(c.hint ? static_cast<QStyle *>(&hintOn) : &hintOff);
        widget.setWindowModified(c.modified);
        // The title goes straight to the helper and is never set on the widget, which only
        // supplies the modified flag and the style to ask.
        EXPECT_EQ(qt_setWindowTitle_helperHelper(c.title, &widget), c.expected)
            << c.title.toStdString() << " modified " << c.modified << " hint " << c.hint;
    }
    // Without a widget nothing counts as modified.
    EXPECT_EQ(qt_setWindowTitle_helperHelper(QStringLiteral("x[*]"), nullptr), QStringLiteral("x"));
}

// Both helpers must pick the same action for a text: the first one whose text matches exactly,
// including case.
TEST_F(StyleEventsTest, MenuBarActionLookUp)
{
    QMenuBar bar;
    QAction *file = bar.addAction(QStringLiteral("File"));
    bar.addSeparator();
    QAction *edit = bar.addAction(QStringLiteral("Edit"));
    QAction *dup = bar.addAction(QStringLiteral("Dup"));
    bar.addAction(QStringLiteral("View"));
    bar.addAction(QStringLiteral("Dup"));
    bar.addSeparator();
    QAction *last = bar.addAction(QStringLiteral("Last"));

    struct Case {
        const char *text;
        QAction *found;
        bool followedBySeparator;
    };
    // "File" stands directly before a separator, while "Edit" is followed by another action.
    // "Last" ends the list, so looking at its successor must cope with there being none.
    const Case cases[] = {
        {"File", file, true},
        {"Edit", edit, false},
        // The first of equal texts counts, although the second one precedes a separator.
        {"Dup", dup, false},
        {"Last", last, false},
        {"file", nullptr, false},
        {"Missing", nullptr, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(findAction(&bar, QString::fromLatin1(c.text)), c.found) << c.text;
        EXPECT_EQ(actionFollowedBySeparator(&bar, QString::fromLatin1(c.text)),
            c.followedBySeparator)
            << c.text;
    }
    // A null bar counts as one without actions: nothing is found and nothing is followed by a
    // separator.
    EXPECT_EQ(findAction(nullptr, QStringLiteral("File")), nullptr);
    EXPECT_FALSE(actionFollowedBySeparator(nullptr, QStringLiteral("File")));
}

// A main window whose menu bar carries one menu at its left end.
struct TitleBarWindow {
    explicit TitleBarWindow(Qt::WindowFlags flags = Qt::Window)
    {
        // Flags are set before show(), because changing them on a visible window hides it again.
        window.setWindowFlags(flags);
        // The window takes ownership of the bar, so the raw pointer below is never deleted by this
        // struct.
        window.setMenuBar(bar);
        bar->addMenu(QStringLiteral("File"));
        window.setGeometry(100, 100, 600, 300);
        // Showing the window lays out the menu bar. The button and item rectangles are read only
        // after this.
        window.show();
    }
    // Computed on each call from the bar's current layout, not stored.
    QPoint centreOf(int hint) const { return titleBarButtonRect(bar, hint).center(); }
    // A point of the bar away from its menu item and its window buttons.
    QPoint emptyPoint() const { return QPoint(bar->width() / 2, bar->height() / 2); }

    QMainWindow window;
    QMenuBar *bar = new QMenuBar;
};

TEST_F(StyleEventsTest, WindowButtonHitTest)
{
    TitleBarWindow fixture;
    // The bar has to be taller than the 11-pixel button pictures for the hit test to be
    // meaningful.
    ASSERT_GT(fixture.bar->height(), 11);
    // The hit test reports a button by its window flag and uses 0 for "no button", so the flags
    // serve both as input and as expected result.
    const int hints[] = {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
        Qt::WindowCloseButtonHint};
    for (int hint : hints) {
        const QRect rect = titleBarButtonRect(fixture.bar, hint);
        ASSERT_EQ(rect.size(), QSize(13, 11)) << hint;
        // Edges belong to the button.
        EXPECT_EQ(titleBarButtonAt(fixture.bar, rect.topLeft()), hint) << hint;
        // QRect::bottomRight() is the last pixel inside the rectangle: for a 13 x 11 button at (x,
        // y) it is (x + 12, y + 10).
        EXPECT_EQ(titleBarButtonAt(fixture.bar, rect.bottomRight()), hint) << hint;
        EXPECT_EQ(titleBarButtonAt(fixture.bar, rect.center()), hint) << hint;
        // One row above the top edge is already outside, which pins the upper boundary to the
        // exact pixel.
        EXPECT_EQ(titleBarButtonAt(fixture.bar, rect.topLeft() - QPoint(0, 1)), 0) << hint;
    }
    EXPECT_EQ(titleBarButtonAt(fixture.bar, fixture.emptyPoint()), 0);
    EXPECT_EQ(titleBarButtonAt(nullptr, QPoint(0, 0)), 0);
}

TEST_F(StyleEventsTest, DraggingTheMenuBarMovesTheWindowByThePointerOffset)
{
    // Frameless, as a window whose menu bar is its title bar: the window's position is then its
    // menu bar's.
    TitleBarWindow fixture(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint);
    QMenuBar *bar = fixture.bar;
    const QPoint start = fixture.window.pos();
    // Precondition for the arithmetic below: with no frame and the bar at the top, the bar's
    // origin and the window's position are the same point.
    ASSERT_EQ(bar->mapToGlobal(QPoint(0, 0)), start);
    const QPoint at = fixture.emptyPoint();
    // The point must not hit a menu item, since a press on one starts no drag.
    ASSERT_EQ(bar->actionAt(at), nullptr);

    // The press starts the drag but is not consumed, so the menu bar would still receive it.
    EXPECT_FALSE(press(bar, at));
    // The window follows the pointer's distance from the press: from (100, 100), a move by (30,
    // 20) takes it to (130, 120). Moves during a drag are consumed.
    EXPECT_TRUE(moveHeld(bar, at + QPoint(30, 20)));
    EXPECT_EQ(fixture.window.pos(), start + QPoint(30, 20));
    // A move without the left button held is still swallowed but moves nothing.
    EXPECT_TRUE(mouse(bar, QEvent::MouseMove, at + QPoint(50, 50), Qt::NoButton, Qt::NoButton));
    EXPECT_EQ(fixture.window.pos(), start + QPoint(30, 20));

    // The release ends the drag and is passed on. The next move is no longer consumed, even though
    // it reports the left button as held.
    EXPECT_FALSE(release(bar, at));
    EXPECT_FALSE(moveHeld(bar, at + QPoint(70, 70)));
    EXPECT_EQ(fixture.window.pos(), start + QPoint(30, 20));
}

TEST_F(StyleEventsTest, PressOnMenuItemOrWindowButtonStartsNoDrag)
{
    TitleBarWindow fixture;
    QMenuBar *bar = fixture.bar;
    const QPoint start = fixture.window.pos();
    // The centre of the "File" item, the one place on the left of the bar that belongs to a menu.
    const QPoint item = fixture.bar->actionGeometry(fixture.bar->actions().first()).center();

    EXPECT_FALSE(press(bar, item));
    // The unconsumed move shows that no drag is active; during one, even a move without the button
    // would be swallowed.
    EXPECT_FALSE(moveHeld(bar, item + QPoint(40, 10)));
    EXPECT_EQ(fixture.window.pos(), start);
    // Ends the first press, so the second half starts from a neutral state.
    EXPECT_FALSE(release(bar, item));

    const QPoint maximize = fixture.centreOf(Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(press(bar, maximize));
    // The pointer ends 40 pixels to the left, well off the 13-pixel-wide button, and still no drag
    // begins: what counts is where the press happened.
    EXPECT_FALSE(moveHeld(bar, maximize - QPoint(40, 0)));
    EXPECT_EQ(fixture.window.pos(), start);
}

TEST_F(StyleEventsTest, WindowButtonActsOnlyWhenReleasedWhereItWasPressed)
{
    TitleBarWindow fixture;
    QMenuBar *bar = fixture.bar;
    const QPoint maximize = fixture.centreOf(Qt::WindowMaximizeButtonHint);
    const QPoint close = fixture.centreOf(Qt::WindowCloseButtonHint);

    // The press only arms the button. The window changes state or closes on the release at the
    // earliest.
    EXPECT_FALSE(press(bar, maximize));
    // A release over a different button triggers neither of the two: the window is neither closed
    // nor maximized.
    EXPECT_FALSE(release(bar, close));
    EXPECT_TRUE(fixture.window.isVisible());
    EXPECT_EQ(fixture.window.windowState(), Qt::WindowNoState);
    // Disarmed: a later release on maximize without a press does nothing either.
    EXPECT_FALSE(release(bar, maximize));
    EXPECT_EQ(fixture.window.windowState(), Qt::WindowNoState);
    // Releasing with another button leaves the armed button alone.
    EXPECT_FALSE(press(bar, close));
    // The event names the right button as the one released, so the close button stays armed for
    // the left release that follows.
    EXPECT_FALSE(mouse(bar, QEvent::MouseButtonRelease, close, Qt::RightButton, Qt::NoButton));
    EXPECT_TRUE(fixture.window.isVisible());
    // A release that triggers its button is consumed, unlike the mismatched ones above.
    EXPECT_TRUE(release(bar, close));
    // Closing only hides the window here. The object belongs to the fixture on the stack and can
    // still be queried.
    EXPECT_FALSE(fixture.window.isVisible());
}

TEST_F(StyleEventsTest, WindowButtonsMinimizeAndToggleMaximized)
{
    struct Case {
        int hint;
        Qt::WindowStates before;
        Qt::WindowStates after;
    };
    // The maximize button looks only at the maximized bit and replaces the whole state. With the
    // bit set the result is no state, even if the window is also minimized; without it the result
    // is maximized alone, so a minimized or full-screen flag is dropped.
    const Case cases[] = {
        {Qt::WindowMaximizeButtonHint, Qt::WindowNoState, Qt::WindowMaximized},
        {Qt::WindowMaximizeButtonHint, Qt::WindowMaximized, Qt::WindowNoState},
        {Qt::WindowMaximizeButtonHint, Qt::WindowMinimized | Qt::WindowMaximized,
            Qt::WindowNoState},
        {Qt::WindowMaximizeButtonHint, Qt::WindowMinimized, Qt::WindowMaximized},
        {Qt::WindowMaximizeButtonHint, Qt::WindowFullScreen, Qt::WindowMaximized},
        {Qt::WindowMinimizeButtonHint, Qt::WindowNoState, Qt::WindowMinimized},
    };
    for (const Case &c : cases) {
        // A new window per case, so the state left by one click does not influence the next.
        TitleBarWindow fixture;
        const QPoint at = fixture.centreOf(c.hint);
        fixture.window.setWindowState(c.before);
        EXPECT_FALSE(press(fixture.bar, at));
        EXPECT_TRUE(release(fixture.bar, at));
        EXPECT_EQ(fixture.window.windowState(), c.after)
            << "hint " << c.hint << " before " << int(c.before);
    }
}

// A tab widget with three tabs and the add-tab button, shown.
struct AddTabWindow {
    AddTabWindow()
    {
        for (int i = 0; i < 3; ++i)
            tabs.addTab(new QWidget, QStringLiteral("Tab %1").arg(i));
        // The button is switched on explicitly; one test turns it off again to check that the
        // filter then keeps out of the way.
        tabs.setAddTabButtonVisible(true);
        tabs.setGeometry(100, 100, 400, 200);
        tabs.show();
        // The tab widget creates its bar itself, so the bar is looked up among the children. The
        // filter has to be given this bar, not the tab widget.
        bar = tabs.findChild<QTabBar *>();
    }
    // Events built by hand do not move the real pointer, so QCursor::pos() would stay wherever it
    // was. The tests call this before a press or release to keep the two in agreement.
    void cursorTo(const QPoint &barPos) { QCursor::setPos(bar->mapToGlobal(barPos)); }

    LTTabWidget tabs;
    QTabBar *bar = nullptr;
};

TEST_F(StyleEventsTest, AddTabButtonClickInvokesTheSignalOnce)
{
    AddTabWindow fixture;
    int requests = 0;
    QObject::connect(&fixture.tabs, &LTTabWidget::addTabRequested, [&requests] { ++requests; });
    const QRect button = addTabButtonRect(fixture.bar);
    // With an empty rectangle the centre would be meaningless and the clicks below would test
    // nothing.
    ASSERT_FALSE(button.isEmpty());

    fixture.cursorTo(button.center());
    EXPECT_TRUE(press(fixture.bar, button.center()));
    // The press alone requests nothing; the signal belongs to the release.
    EXPECT_EQ(requests, 0);
    // This release completes the click and uses up the recorded press. A further release on the
    // button is still consumed but finds no press to complete.
    EXPECT_TRUE(release(fixture.bar, button.center()));
    EXPECT_EQ(requests, 1);
    // A second release without a press invokes nothing.
    EXPECT_TRUE(release(fixture.bar, button.center()));
    EXPECT_EQ(requests, 1);
    // A double click on the button is swallowed and invokes nothing.
    EXPECT_TRUE(mouse(fixture.bar, QEvent::MouseButtonDblClick, button.center(), Qt::LeftButton,
        Qt::LeftButton));
    EXPECT_EQ(requests, 1);
}

TEST_F(StyleEventsTest, AddTabButtonReleasedOutsideInvokesNothing)
{
    AddTabWindow fixture;
    int requests = 0;
    QObject::connect(&fixture.tabs, &LTTabWidget::addTabRequested, [&requests] { ++requests; });
    const QRect button = addTabButtonRect(fixture.bar);
    // The middle of the first tab, a spot the tab bar itself has to handle.
    const QPoint outside = fixture.bar->tabRect(0).center();

    fixture.cursorTo(button.center());
    EXPECT_TRUE(press(fixture.bar, button.center()));
    fixture.cursorTo(outside);
    // Not consumed, so the tab bar would get the release over its own tab.
    EXPECT_FALSE(release(fixture.bar, outside));
    // The release elsewhere cleared the press: coming back and releasing invokes nothing.
    fixture.cursorTo(button.center());
    EXPECT_TRUE(release(fixture.bar, button.center()));
    EXPECT_EQ(requests, 0);
}

TEST_F(StyleEventsTest, TabBarWithoutAddTabButtonIsLeftAlone)
{
    AddTabWindow fixture;
    // Taken while the button is still visible, so that the test clicks exactly where it used to
    // be.
    const QRect button = addTabButtonRect(fixture.bar);
    fixture.tabs.setAddTabButtonVisible(false);
    int requests = 0;
    QObject::connect(&fixture.tabs, &LTTabWidget::addTabRequested, [&requests] { ++requests; });
    fixture.cursorTo(button.center());
    EXPECT_FALSE(press(fixture.bar, button.center()));
    EXPECT_FALSE(release(fixture.bar, button.center()));
    EXPECT_EQ(requests, 0);
}

// Watches for a pop-up menu while a modal menu may run, and closes it with a chosen entry (or
// none). Stops watching when destroyed, so a test that opens no menu is not blocked.
class MenuCloser : public QObject
{
public:
    // chooseText: the entry activated with Return; empty: the menu is closed with Escape.
    explicit MenuCloser(const QString &chooseText) : chooseText(chooseText)
    {
        // A press that opens a modal menu does not return until the menu is closed, so the test
        // cannot act on it in sequence. The menu's own event loop still delivers timer events, and
        // these let the poll answer from inside.
        connect(&timer, &QTimer::timeout, this, [this] { poll(); });
        timer.start(10);
    }
    // Stays false if no menu was ever seen, which is how tests prove that none opened.
    bool opened = false;
    // Runs parallel to checked: the same index means the same entry, with separators left out of
    // both.
    QStringList texts;
    QList<bool> checked;

private:
    void poll()
    {
        // The cast also gives null for a pop-up that is not a menu, so polling simply goes on.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        opened = true;
        // Stopped before the key is sent, so a menu is read and answered only once.
        timer.stop();
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            texts << action->text();
            // Recorded before the Return key can toggle the entry, so this is the state the user
            // would have seen on opening.
            checked << action->isChecked();
            // The key acts on the active entry, so the chosen one is made active first.
            if (action->text() == chooseText)
                menu->setActiveAction(action);
        }
        QKeyEvent key(QEvent::KeyPress, chooseText.isEmpty() ? Qt::Key_Escape : Qt::Key_Return,
            Qt::NoModifier);
        // sendEvent() delivers the key at once, before poll() returns to the menu's event loop.
        QApplication::sendEvent(menu, &key);
    }
    QString chooseText;
    QTimer timer;
};

struct HeaderWindow {
    HeaderWindow() : model(2, 4)
    {
        model.setHorizontalHeaderLabels({"A", "B", "C", "D"});
        // The view does not own its model. The model is declared before the view and is therefore
        // destroyed after it.
        view.setModel(&model);
        view.setGeometry(100, 100, 500, 200);
        view.show();
        header = view.horizontalHeader();
        // Four sections of 80 pixels take 320 of the view's 500, so all of them are in sight and
        // offsets inside a section have known limits.
        for (int i = 0; i < 4; ++i)
            header->resizeSection(i, 80);
    }
    // A point x pixels into section, in the header viewport's coordinates.
    QPoint inSection(int section, int x) const
    {
        // Uses the viewport position of the section, so section 2 with x = 70 gives 160 + 70 = 230
        // when nothing is hidden or scrolled.
        return QPoint(header->sectionViewportPosition(section) + x, header->height() / 2);
    }
    QStandardItemModel model;
    QTableView view;
    QHeaderView *header = nullptr;
};

TEST_F(StyleEventsTest, HeaderMenuOpensOnlyInTheLastTwentyPixelsOfASection)
{
    struct Case {
        int section;
        int x;
        bool opens;
    };
    // Sections are 80 wide: the menu needs x > 60.
    const Case cases[] = {
        {0, 61, true},
        {0, 79, true},
        {0, 60, false},
        {0, 5, false},
        {2, 70, true},
        {3, 10, false},
    };
    for (const Case &c : cases) {
        // Each case gets its own header and closer, so neither hidden columns nor an earlier menu
        // carry over.
        HeaderWindow fixture;
        MenuCloser closer(QString{});
        // Returns only after the closer has dismissed the menu, if one opened. Where none opens,
        // no event loop runs and the closer never gets to poll.
        const bool consumed = press(fixture.header->viewport(), fixture.inSection(c.section, c.x));
        EXPECT_EQ(consumed, c.opens) << c.section << " " << c.x;
        EXPECT_EQ(closer.opened, c.opens) << c.section << " " << c.x;
        if (c.opens) {
            // Column 0 is never listed; all shown columns are checked.
            EXPECT_EQ(closer.texts, QStringList({"B", "C", "D"}));
            EXPECT_EQ(closer.checked, QList<bool>({true, true, true}));
        }
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(fixture.header->isSectionHidden(i)) << "escape changes nothing";
    }
}

TEST_F(StyleEventsTest, HeaderMenuHidesACheckedColumnAndShowsAnUncheckedOne)
{
    HeaderWindow fixture;
    {
        // The inner scope destroys this closer before the next one starts, as each answers a
        // single menu.
        MenuCloser closer(QStringLiteral("C"));
        // Pressed in section 0 because column C is about to be hidden and could not be pressed the
        // second time.
        EXPECT_TRUE(press(fixture.header->viewport(), fixture.inSection(0, 70)));
        ASSERT_TRUE(closer.opened);
    }
    // The entry "C" stands for section 2: column 0 is not listed, so list index 1 maps to section
    // 2.
    EXPECT_TRUE(fixture.header->isSectionHidden(2));
    EXPECT_FALSE(fixture.header->isSectionHidden(1));
    EXPECT_FALSE(fixture.header->isSectionHidden(3));
    {
        MenuCloser closer(QStringLiteral("C"));
        EXPECT_TRUE(press(fixture.header->viewport(), fixture.inSection(0, 70)));
        ASSERT_TRUE(closer.opened);
        // Hidden columns stay in the menu but unchecked, which is what makes it possible to bring
        // them back.
        EXPECT_EQ(closer.checked, QList<bool>({true, false, true}));
    }
    EXPECT_FALSE(fixture.header->isSectionHidden(2));
}

TEST_F(StyleEventsTest, HeaderWithoutModelOpensNoMenu)
{
    QHeaderView header(Qt::Horizontal);
    header.setGeometry(100, 100, 300, 24);
    header.show();
    MenuCloser closer(QString{});
    // Without a model there are no sections, so points at the left, in the middle and at the right
    // must all miss.
    for (int x : {5, 150, 290})
        EXPECT_FALSE(press(header.viewport(), QPoint(x, 10))) << x;
    EXPECT_FALSE(closer.opened);
}

TEST_F(StyleEventsTest, VerticalHeaderOpensNoMenu)
{
    HeaderWindow fixture;
    QHeaderView *vertical = fixture.view.verticalHeader();
    MenuCloser closer(QString{});
    // Two pixels above the end of the first row, the counterpart of the zone that opens the menu
    // in a horizontal header.
    const QPoint bottomOfRow(vertical->width() / 2, vertical->sectionSize(0) - 2);
    EXPECT_FALSE(press(vertical->viewport(), bottomOfRow));
    EXPECT_FALSE(closer.opened);
}

// Runs the filter on a Show event of menu.
void showTo(LTStyle &style, QMenu *menu)
{
    // The menu is never really shown. The filter may move it on this event but does not consume
    // it, so tests read the new position straight from pos().
    QShowEvent show;
    EXPECT_FALSE(style.eventFilter(menu, &show));
}

struct RollOutBar {
    explicit RollOutBar(const QPoint &windowPos)
    {
        window.setMenuBar(bar);
        bar->addMenu(QStringLiteral("File"));
        rollOut = bar->addMenu(QStringLiteral("{Tools}"));
        // Five long entries give the menu enough width and height for the edges of the screen to
        // matter.
        for (int i = 0; i < 5; ++i)
            rollOut->addAction(QStringLiteral("A fairly long entry %1").arg(i));
        window.setGeometry(QRect(windowPos, QSize(300, 200)));
        window.show();
        // Fetched through the first action, the "File" item, whose title has no braces and which
        // serves as the ordinary menu for comparison.
        plain = bar->actions().first()->menu();
        plain->addAction(QStringLiteral("Open"));
    }
    // In the bar's coordinates and read from the current layout, so it has to be asked for after
    // any change of direction.
    QRect item() const { return bar->actionGeometry(rollOut->menuAction()); }

    QMainWindow window;
    QMenuBar *bar = new QMenuBar;
    QMenu *rollOut = nullptr;
    QMenu *plain = nullptr;
};

TEST_F(StyleEventsTest, RollOutMenuDropsFromItsArrowStrip)
{
    RollOutBar fixture(QPoint(100, 100));
    const QRect r = fixture.item();
    const QPoint barGlobal = fixture.bar->mapToGlobal(QPoint(0, 0));
    // Parked away from the expected place, so a match afterwards can only come from the filter.
    fixture.rollOut->move(0, 0);
    showTo(style, fixture.rollOut);
    // Strip: 25 wide ending at the item's right edge; the menu starts at its left, one pixel
    // below the strip (whose height is the item's height - 1).
    EXPECT_EQ(fixture.rollOut->pos(),
        barGlobal + QPoint(r.x() + r.width() - 26, r.y() + r.height() - 1));

    // An ordinary menu is left where it is.
    fixture.plain->move(7, 9);
    showTo(style, fixture.plain);
    EXPECT_EQ(fixture.plain->pos(), QPoint(7, 9));
}

TEST_F(StyleEventsTest, RollOutMenuOpensUpwardsWhenAskedOrWhenOnlyThatFits)
{
    struct Case {
        const char *name;
        QPoint windowPos;
        bool defaultUp;
        bool rightToLeft;
        bool up;
    };
    // In the third case the window starts at y = 560 on a screen 600 high. Fewer than 40 pixels
    // remain below the bar, too few for five entries, so the menu goes up unasked. In the second
    // there is a choice and the bar's default decides.
    const Case cases[] = {
        {"room below", QPoint(100, 100), false, false, false},
        {"default up", QPoint(100, 350), true, false, true},
        {"only room above", QPoint(100, 560), false, false, true},
        {"right to left, room below", QPoint(100, 100), false, true, false},
    };
    for (const Case &c : cases) {
        RollOutBar fixture(c.windowPos);
        fixture.bar->setDefaultUp(c.defaultUp);
        if (c.rightToLeft)
            fixture.bar->setLayoutDirection(Qt::RightToLeft);
        // The menu has not been shown and has no final size yet, so the expected position is based
        // on its size hint.
        const QSize size = fixture.rollOut->sizeHint();
        const QRect r = fixture.item();
        const QPoint barGlobal = fixture.bar->mapToGlobal(QPoint(0, 0));
        if (c.up) {
            // The upward cases only hold if the menu really fits above the bar; otherwise the
            // expected position would lie off the screen.
            ASSERT_LT(size.height(), barGlobal.y()) << c.name;
        }
        showTo(style, fixture.rollOut);
        // Strip left = r.right - 25; right to left the menu starts at the strip's right end.
        const int x = barGlobal.x() + r.x() + r.width() - 26 + (c.rightToLeft ? 25 : 0);
        // Upwards, the menu's lower edge meets the item's top, so its whole height is subtracted.
        // Downwards it starts at the item's height less one.
        const int y = c.up ? barGlobal.y() + r.y() - size.height()
                           : barGlobal.y() + r.y() + r.height() - 1;
        EXPECT_EQ(fixture.rollOut->pos(), QPoint(x, y)) << c.name;
    }
}

TEST_F(StyleEventsTest, RollOutMenuIsClampedToTheScreensRightEdge)
{
    RollOutBar fixture(QPoint(560, 100));
    const QSize size = fixture.rollOut->sizeHint();
    const QRect r = fixture.item();
    const int unclamped = fixture.bar->mapToGlobal(QPoint(r.x() + r.width() - 26, 0)).x();
    // Makes sure the menu would really overrun the edge. 799 is the last pixel column of a screen
    // 800 wide.
    ASSERT_GT(unclamped + size.width(), 799);
    showTo(style, fixture.rollOut);
    // The menu is shifted left just far enough: one 200 pixels wide would be placed at 799 - 200 =
    // 599.
    EXPECT_EQ(fixture.rollOut->pos().x(), 799 - size.width());
}

TEST_F(StyleEventsTest, RollOutMenuOffEveryScreenUsesThePrimaryScreen)
{
    // Far outside the 800 x 600 screen, so no screen contains the bar.
    RollOutBar fixture(QPoint(-3000, -3000));
    showTo(style, fixture.rollOut);
    // Kept at the primary screen's top-left corner (it fits downwards from there).
    EXPECT_EQ(fixture.rollOut->pos(), QPoint(0, 0));
}

TEST_F(StyleEventsTest, RollOutToolButtonPlacesTheMenuShownAfterItsPress)
{
    QWidget parent;
    parent.setGeometry(100, 100, 300, 100);
    auto *button = new QToolButton(&parent);
    button->setText(QStringLiteral("{Opts}"));
    button->setGeometry(40, 10, 60, 24);
    parent.show();
    // Nothing links this menu to the button. The filter can only connect them through the press it
    // saw just before the Show event.
    QMenu menu;
    menu.addAction(QStringLiteral("One"));

    EXPECT_FALSE(press(button, QPoint(5, 5)));
    showTo(style, &menu);
    // Item = button widened by 6: strip left = 40 + 60 + 6 - 25 - 1 = 80; top = 10 + 24 - 1.
    EXPECT_EQ(menu.pos(), parent.mapToGlobal(QPoint(80, 33)));

    // Any release ends the roll-out press; a menu shown afterwards stays where it is.
    EXPECT_FALSE(release(&parent, QPoint(1, 1)));
    // An arbitrary position that differs from the computed one, so an unwanted move would show.
    menu.move(3, 4);
    showTo(style, &menu);
    EXPECT_EQ(menu.pos(), QPoint(3, 4));

    // A press on an ordinary tool button records nothing.
    QToolButton plain(&parent);
    plain.setText(QStringLiteral("Opts"));
    // Text without braces marks an ordinary button, so the following menu is not treated as its
    // roll-out.
    EXPECT_FALSE(press(&plain, QPoint(2, 2)));
    showTo(style, &menu);
    EXPECT_EQ(menu.pos(), QPoint(3, 4));
}

TEST_F(StyleEventsTest, RollOutToolButtonToolTipDropsTheBraces)
{
    QWidget parent;
    parent.setGeometry(100, 100, 200, 60);
    QToolButton braced(&parent);
    braced.setText(QStringLiteral("{Options}"));
    QToolButton plain(&parent);
    plain.setText(QStringLiteral("Options"));
    parent.show();

    QHelpEvent plainTip(QEvent::ToolTip, QPoint(2, 2), plain.mapToGlobal(QPoint(2, 2)));
    // Left to the normal handling, since there are no braces to remove.
    EXPECT_FALSE(style.eventFilter(&plain, &plainTip));

    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), braced.mapToGlobal(QPoint(2, 2)));
    // Consumed because the filter shows the tip itself; the default handling would otherwise
    // follow with its own.
    EXPECT_TRUE(style.eventFilter(&braced, &tip));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Options"));
    // The tool tip is global to the application and would otherwise still be showing in later
    // tests.
    QToolTip::hideText();
}

// Blue is ignored on purpose: the skin's gradients vary only in blue, while red tells which part
// painted the pixel. Requiring green to be 0 keeps out white and grey backgrounds.
bool sameRed(const QColor &c, int red) { return c.red() == red && c.green() == 0; }

TEST_F(StyleEventsTest, IconModeListPaintsItsBand)
{
    QListView list;
    list.setViewMode(QListView::IconMode);
    list.setIconSize(QSize(32, 32));
    list.setGeometry(100, 100, 200, 120);
    // The filter goes on the viewport, because that is the widget an item view paints on. View
    // mode and icon size belong to the list around it.
    list.viewport()->installEventFilter(&style);
    list.show();
    const QImage image = renderWidget(list.viewport());
    // Band rows 5 .. 34 (top 5, height 32 - 2), blue rising downwards.
    const QColor top = pixelColour(image, QPoint(20, 5));
    const QColor bottom = pixelColour(image, QPoint(20, 34));
    EXPECT_TRUE(sameRed(top, 0xe1)) << top.name().toStdString();
    EXPECT_TRUE(sameRed(bottom, 0xe1)) << bottom.name().toStdString();
    // The limits are loose because a pixel seldom hits the exact end colour. Over 30 rows blue
    // rises by about 224 / 30, or 7 to 8, per row, so the first row stays near 0x10.
    EXPECT_LT(top.blue(), 0x30);
    EXPECT_GT(bottom.blue(), 0xd0);
    // Rows 4 and 35 are the direct neighbours of the band and fix its position and height to the
    // pixel.
    EXPECT_FALSE(sameRed(pixelColour(image, QPoint(20, 4)), 0xe1));
    EXPECT_FALSE(sameRed(pixelColour(image, QPoint(20, 35)), 0xe1));

    // A list in list mode gets no band.
    list.setViewMode(QListView::ListMode);
    EXPECT_FALSE(sameRed(pixelColour(renderWidget(list.viewport()), QPoint(20, 10)), 0xe1));
}

TEST_F(StyleEventsTest, ToolBoxPagesGetTheirTopEdge)
{
    LTToolBox box;
    auto *page = new QWidget;
    // High enough for the rows checked below, which reach down to row 10.
    page->setMinimumHeight(40);
    box.addItem(page, QStringLiteral("Item"));
    // The item is opened so that its page is visible and laid out.
    box.setExpanded(0, true);
    // A direct child of the tool box that was never added as an item, with the same filter
    // installed, to show that being a child is not enough.
    auto *stranger = new QWidget(&box);
    stranger->setGeometry(0, 0, 50, 30);
    page->installEventFilter(&style);
    stranger->installEventFilter(&style);
    box.setGeometry(100, 100, 200, 200);
    box.show();

    const QImage image = renderWidget(page);
    EXPECT_EQ(pixelColour(image, QPoint(10, 0)), QColor(0xe2, 0x00, 0x01));
    EXPECT_EQ(pixelColour(image, QPoint(10, 1)), QColor(0xe2, 0x00, 0x02));
    // Gradient rows 2 .. 9, blue rising from 0x10 towards 0xf0.
    const QColor first = pixelColour(image, QPoint(10, 2));
    const QColor last = pixelColour(image, QPoint(10, 9));
    EXPECT_TRUE(sameRed(first, 0xe2));
    EXPECT_TRUE(sameRed(last, 0xe2));
    // Eight rows share a rise of 224, about 28 per row, so the first row is near 0x1e and the last
    // near 0xe2, both within these limits.
    EXPECT_LT(first.blue(), 0x30);
    EXPECT_GT(last.blue(), 0xd0);
    EXPECT_FALSE(sameRed(pixelColour(image, QPoint(10, 10)), 0xe2));

    // A child of the tool box that is no item's page is not painted.
    EXPECT_FALSE(sameRed(pixelColour(renderWidget(stranger), QPoint(10, 0)), 0xe2));
}

TEST_F(StyleEventsTest, DockedDockPaintsBorderAndBandBelowItsTitleBar)
{
    QMainWindow window;
    auto *dock = new QDockWidget(QStringLiteral("Dock"));
    auto *title = new QWidget;
    // The fixed height puts the start of the band at row 20; the rows checked below, 20 to 27,
    // depend on it.
    title->setFixedHeight(20);
    dock->setTitleBarWidget(title);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.setCentralWidget(new QWidget);
    window.setGeometry(100, 100, 400, 300);
    dock->installEventFilter(&style);
    window.show();
    // The filter paints docked and floating docks differently, so the test is only valid in this
    // state.
    ASSERT_FALSE(dock->isFloating());

    const QImage image = renderWidget(dock);
    // Sampled in the middle of the width, away from the side edges.
    const QColor bandTop = pixelColour(image, QPoint(dock->width() / 2, 20));
    const QColor bandBottom = pixelColour(image, QPoint(dock->width() / 2, 27));
    EXPECT_TRUE(sameRed(bandTop, 0xe3)) << bandTop.name().toStdString();
    EXPECT_LT(bandTop.blue(), 0x30);
    EXPECT_GT(bandBottom.blue(), 0xd0);
    // Well below the band the border colour shows through, as the dock has no content widget to
    // cover it.
    EXPECT_EQ(pixelColour(image, QPoint(dock->width() / 2, 40)), QColor(0xe3, 0x00, 0x01));
}

TEST_F(StyleEventsTest, FloatingDockPaintsTwoBordersAroundItsWindowColour)
{
    // Without a parent or main window the dock is a window of its own, which is what makes it
    // floating.
    QDockWidget dock(QStringLiteral("Dock"));
    auto *title = new QWidget;
    title->setFixedHeight(20);
    dock.setTitleBarWidget(title);
    dock.setGeometry(100, 100, 200, 150);
    dock.installEventFilter(&style);
    dock.show();
    ASSERT_TRUE(dock.isFloating());

    const QImage image = renderWidget(&dock);
    // Below the 20-pixel title bar and far from the bottom edge, so only the left border
    // influences these pixels.
    const int midY = 100;
    // From the outside in: one pixel of the outer border at x = 0, two of the inner one at x = 1
    // and 2, then the window colour from x = 3.
    EXPECT_EQ(pixelColour(image, QPoint(0, midY)), QColor(0xe3, 0x00, 0x02));
    EXPECT_EQ(pixelColour(image, QPoint(1, midY)), QColor(0xe3, 0x00, 0x03));
    EXPECT_EQ(pixelColour(image, QPoint(2, midY)), QColor(0xe3, 0x00, 0x03));
    EXPECT_EQ(pixelColour(image, QPoint(3, midY)), dock.palette().color(QPalette::Window));
    // The dock is 150 high, so row 149 is the last one and carries the outer border; the inner one
    // takes rows 147 and 148.
    EXPECT_EQ(pixelColour(image, QPoint(100, 149)), QColor(0xe3, 0x00, 0x02));
    EXPECT_EQ(pixelColour(image, QPoint(100, 147)), QColor(0xe3, 0x00, 0x03));
}

} // namespace
