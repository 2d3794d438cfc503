// The paint editor's title bar: its fixed geometry, buttons and actions, the layout order, the
// gradient it paints, dragging its window, and the window menu it offers for the window's
// buttons.

#include "skintestsupport.h"
#include "panels/titlebarwidget.h"

#include "ltui_userprompts.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Answers every menu without a choice; keeps the entries of each menu it was shown ("-" for a
// separator) and where it popped up.
class MenuEntriesRecorder : public OVPromptResponder
{
public:
    // Keeps the earlier responder for the destructor to restore, so recorders must be destroyed in
    // the reverse order of their creation.
    MenuEntriesRecorder() { m_previous = OVUserPrompts::setResponder(this); }
    ~MenuEntriesRecorder() override { OVUserPrompts::setResponder(m_previous); }

    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        if (prompt.kind == OVPrompt::Menu) {
            QStringList entries;
            // The texts are copied instead of keeping the actions, because the menu may be gone
            // when the test looks at the list.
            for (const QAction *action : prompt.menu->actions())
                entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
            menus.append(entries);
            positions.append(prompt.position);
        }
        // The default answer carries no chosen action, and other kinds of prompt get it too,
        // without being recorded.
        return OVPromptAnswer();
    }

    QList<QStringList> menus;
    QList<QPoint> positions;

private:
    OVPromptResponder *m_previous = nullptr;
};

// Local and global positions are passed separately and need not match, so a test can show which of
// the two the bar uses. Delivery is synchronous, so the effect can be checked on the next line.
void sendMouse(QWidget *widget, QEvent::Type type, QPoint local, QPoint global,
    Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

TEST(TitleBarWidget, FortyPixelsHighWithFifteenPixelButtonsThatTriggerTheActions)
{
    TitleBarWidget bar;
    EXPECT_EQ(bar.minimumHeight(), 40);
    EXPECT_EQ(bar.maximumHeight(), 40);
    EXPECT_EQ(bar.sizeHint(), QSize(0, 40));
    EXPECT_EQ(bar.minimumSizeHint(), QSize(0, 40));
    EXPECT_EQ(bar.closeAction()->text(), QStringLiteral("close"));
    EXPECT_EQ(bar.restoreAction()->text(), QStringLiteral("restore"));
    EXPECT_EQ(bar.minimazeAction()->text(), QStringLiteral("minimaze"));
    EXPECT_EQ(bar.closeAction()->shortcut(), QKeySequence(Qt::ALT + Qt::Key_F4));
    EXPECT_EQ(bar.centralToolBar()->iconSize(), QSize(25, 25));
    EXPECT_EQ(bar.centralToolBar()->layout()->spacing(), 2);
    ASSERT_EQ(bar.centralToolBar()->actions().size(), 1);
    EXPECT_TRUE(bar.centralToolBar()->actions().at(0)->isSeparator());
    EXPECT_EQ(bar.menuBar()->parentWidget(), &bar);

    struct Case
    {
        LTTitleBarButton *button;
        QAction *action;
    };
    const Case cases[] = {
        {bar.closeButton(), bar.closeAction()},
        {bar.maximizeButton(), bar.restoreAction()},
        {bar.minimizeButton(), bar.minimazeAction()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action->text().toStdString());
        EXPECT_EQ(c.button->minimumSize(), QSize(15, 15));
        EXPECT_EQ(c.button->maximumSize(), QSize(15, 15));
        // New counters for each button. The lambdas hold references to them, so the connections
        // have to be cut before the loop body ends.
        int triggered[3] = {0, 0, 0};
        QAction *actions[3] = {bar.closeAction(), bar.restoreAction(), bar.minimazeAction()};
        QList<QMetaObject::Connection> connections;
        for (int i = 0; i < 3; ++i)
            connections.append(QObject::connect(
                actions[i], &QAction::triggered, [&triggered, i] { ++triggered[i]; }));
        c.button->click();
        // Exactly the paired action fires once and the other two stay at 0, which would reveal
        // crossed wiring between the buttons.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(triggered[i], actions[i] == c.action ? 1 : 0);
        for (const QMetaObject::Connection &connection : connections)
            QObject::disconnect(connection);
    }
}

TEST(TitleBarWidget, TheLayoutRunsFromTheMenuBarToTheCloseButton)
{
    TitleBarWidget bar;
    auto *layout = qobject_cast<QHBoxLayout *>(bar.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(layout->spacing(), 5);
    // The checks below go by index, so an item added to the bar shifts them. Entries 6 and 8 are
    // tool bars that hold only a separator.
    ASSERT_EQ(layout->count(), 13);
    EXPECT_EQ(layout->itemAt(0)->widget(), bar.menuBar());
    EXPECT_EQ(layout->itemAt(1)->widget(), bar.leftToolBar());
    EXPECT_EQ(layout->itemAt(2)->widget(), bar.centralToolBar());
    EXPECT_NE(layout->itemAt(3)->layout(), nullptr);
    EXPECT_NE(layout->itemAt(4)->spacerItem(), nullptr);
    EXPECT_EQ(layout->itemAt(5)->widget(), bar.rightToolBar());
    EXPECT_EQ(layout->itemAt(7)->widget(), bar.rightColumnSwitches());
    EXPECT_EQ(layout->itemAt(9)->widget(), bar.rightColumnBar());
    for (int separatorBar : {6, 8}) {
        auto *toolBar = qobject_cast<TitleToolBar *>(layout->itemAt(separatorBar)->widget());
        ASSERT_NE(toolBar, nullptr);
        ASSERT_EQ(toolBar->actions().size(), 1);
        EXPECT_TRUE(toolBar->actions().at(0)->isSeparator());
        EXPECT_EQ(toolBar->maximumHeight(), 40);
    }
    EXPECT_EQ(layout->itemAt(10)->widget(), bar.minimizeButton());
    EXPECT_EQ(layout->itemAt(11)->widget(), bar.maximizeButton());
    EXPECT_EQ(layout->itemAt(12)->widget(), bar.closeButton());
    for (int button : {10, 11, 12})
        EXPECT_EQ(layout->stretch(button), 2);

    // Goes into the nested layout at index 3 and leaves the outer count alone. The layout gives
    // the widget its parent, so the bar deletes it.
    auto *extra = new QWidget;
    bar.addWidget(extra);
    EXPECT_EQ(layout->itemAt(3)->layout()->indexOf(extra), 0);
}

TEST(TitleBarWidget, PaintsTheSkinGradientFromTopToBottom)
{
    ScopedSkinValues skin;
    // Only the stops are set and no end points. Running the gradient from the top row to the
    // bottom row is left to the bar.
    QLinearGradient gradient;
    gradient.setColorAt(0, QColor(200, 0, 0));
    gradient.setColorAt(1, QColor(0, 0, 200));
    skin.set(QStringLiteral("MenuBarEmptyArea.backgroundGradient"), QVariant::fromValue(gradient));
    TitleBarWidget bar;
    bar.resize(600, 40);
    // Grabbing renders the widget without showing it.
    const QImage picture = bar.grab().toImage();
    // The middle column is the stretch: nothing but the gradient there.
    const QColor top = picture.pixelColor(300, 0);
    // Row 39 is the last of 40. Sampled at pixel centres, row 0 lies about 1 percent into the
    // gradient, so red is near 197 and not 200; the limits of 190 and 10 leave room for that.
    const QColor bottom = picture.pixelColor(300, 39);
    EXPECT_GT(top.red(), 190);
    EXPECT_LT(top.blue(), 10);
    EXPECT_LT(bottom.red(), 10);
    EXPECT_GT(bottom.blue(), 190);
}

TEST(TitleBarWidget, ALeftDragMovesTheParentWindowButNotADockWidget)
{
    QWidget window;
    window.resize(400, 300);
    window.move(100, 100);
    // A child of the window, which deletes it.
    auto *bar = new TitleBarWidget(&window);
    bar->setGeometry(0, 0, 400, 40);
    window.show();
    // Lets the show and the move settle, so that the start position is in effect before the drag
    // begins.
    QCoreApplication::processEvents();

    sendMouse(bar, QEvent::MouseButtonPress, QPoint(10, 5), QPoint(110, 105), Qt::LeftButton,
        Qt::LeftButton);
    sendMouse(bar, QEvent::MouseMove, QPoint(200, 150), QPoint(300, 250), Qt::NoButton,
        Qt::LeftButton);
    // The press gripped the bar at (10, 5), and the window goes to the global position less that
    // grip: 300 - 10 = 290 and 250 - 5 = 245. The local position of the move plays no part.
    EXPECT_EQ(window.pos(), QPoint(290, 245));
    // A move without the left button moves nothing, and after the release no drag is on.
    sendMouse(bar, QEvent::MouseMove, QPoint(0, 0), QPoint(50, 50), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window.pos(), QPoint(290, 245));
    sendMouse(bar, QEvent::MouseButtonRelease, QPoint(0, 0), QPoint(300, 250), Qt::LeftButton,
        Qt::NoButton);
    sendMouse(bar, QEvent::MouseMove, QPoint(0, 0), QPoint(20, 20), Qt::NoButton, Qt::LeftButton);
    // With the drag still on, this move would have put the window at (10, 15), from (20, 20) less
    // the grip.
    EXPECT_EQ(window.pos(), QPoint(290, 245));

    QDockWidget dock;
    dock.move(100, 100);
    auto *docked = new TitleBarWidget(&dock);
    sendMouse(docked, QEvent::MouseButtonPress, QPoint(10, 5), QPoint(110, 105), Qt::LeftButton,
        Qt::LeftButton);
    sendMouse(docked, QEvent::MouseMove, QPoint(200, 150), QPoint(300, 250), Qt::NoButton,
        Qt::LeftButton);
    // The same press and move took the window to (290, 245). The dock widget stays where it was.
    EXPECT_EQ(dock.pos(), QPoint(100, 100));
}

TEST(TitleBarWidget, TheWindowMenuOffersRestoreAndMinimizeOnlyWithAMinimizeButton)
{
    // The window buttons' places come from the skin's button picture.
    ScopedSkinValues skin;
    QPixmap button(18, 18);
    button.fill(Qt::gray);
    skin.set(QStringLiteral("titleBarButtonNormal"), button);

    struct Case
    {
        const char *name;
        bool parented;
        Qt::WindowFlags flags;
        // The expected menu in order. Restore and minimaze appear together and depend on the
        // minimize button, close depends on the close button, and the separator is there even when
        // nothing surrounds it.
        QStringList entries;
    };
    // The customize hint switches off the default buttons, so each case has just those it names.
    const Qt::WindowFlags custom = Qt::Window | Qt::CustomizeWindowHint;
    const Case cases[] = {
        {"a plain window shows every button", true, Qt::Window,
            {"restore", "minimaze", "-", "close"}},
        {"close only", true, custom | Qt::WindowCloseButtonHint, {"-", "close"}},
        {"minimize only", true, custom | Qt::WindowMinimizeButtonHint,
            {"restore", "minimaze", "-"}},
        {"no buttons", true, custom, {"-"}},
        {"no parent window", false, Qt::Window, {"-"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window(nullptr, c.flags);
        window.resize(400, 300);
        // Declared after the window and so destroyed before it. The other way round, the window
        // would delete a bar that lives on the stack.
        TitleBarWidget bar(c.parented ? &window : nullptr);
        bar.resize(400, 40);
        // New for each case, so the single menu expected below is the one from this event.
        MenuEntriesRecorder recorder;
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(30, 10), QPoint(230, 310));
        // Events start out accepted. Clearing the flag first means that the later check shows the
        // bar really took the event.
        event.ignore();
        QCoreApplication::sendEvent(&bar, &event);
        EXPECT_TRUE(event.isAccepted());
        ASSERT_EQ(recorder.menus.size(), 1);
        EXPECT_EQ(recorder.menus.at(0), c.entries);
        // The menu opens at the event's global position, not at the local (30, 10).
        EXPECT_EQ(recorder.positions.at(0), QPoint(230, 310));
        // The menu went, the actions stay.
        EXPECT_EQ(bar.closeAction()->text(), QStringLiteral("close"));
    }
}

} // namespace
