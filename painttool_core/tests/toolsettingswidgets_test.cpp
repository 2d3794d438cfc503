// The tool settings widgets: the container showing one tool's widget with its title, the
// "Settings" button with its popup and floating window, and the settings bar's layout. Popups and
// floating windows are shown on the offscreen platform; nothing waits for a window manager.

#include "ltui_dockwidgettitlebar.h"
#include "panels/titlebarwidget.h"
#include "panels/toolsettingswidgets.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The ids under which widgets and titles are registered; showWidget() looks both up by them.
const QString Brush = QStringLiteral("{brush}");
const QString Eraser = QStringLiteral("{eraser}");

// Qt's own default for a widget's maximum size, 2^24 - 1. A container with this height limit is
// free to grow, while a limit of 0 collapses it.
const int NoLimit = 16777215;

// A container with two registered tools and spies on both of its signals. The container is
// declared first, so it exists before the spies connect to it and is destroyed after them.
class ToolWidgetsContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The placeholder has no parent until someone takes it. Here the container takes it as its
        // scrolled widget, and the registered widgets then live inside it.
        container.setWidget(container.placeHolder());
        container.setWidgetResizable(true);
        container.addWidget(Brush, brush);
        container.addWidget(Eraser, eraser);
        container.addTitle(Brush, QStringLiteral("Brush"));
        container.addTitle(Eraser, QStringLiteral("Eraser"));
    }

    ToolWidgetsContainer container;
    QWidget *brush = new QLabel(QStringLiteral("brush settings"));
    QWidget *eraser = new QLabel(QStringLiteral("eraser settings"));
    // Both spies listen from before SetUp(). One test below counts titles without clearing first,
    // so registering widgets and titles has to stay silent.
    QSignalSpy shown{&container, &ToolWidgetsContainer::widgetShown};
    QSignalSpy titles{&container, &ToolWidgetsContainer::titleChanged};
};

TEST_F(ToolWidgetsContainerTest, RegisteredWidgetsStartHiddenInThePlaceholder)
{
    EXPECT_EQ(brush->parentWidget(), container.placeHolder());
    EXPECT_TRUE(brush->isHidden());
    EXPECT_TRUE(eraser->isHidden());
    // Registering a widget does not select it: the current uuid stays empty until showWidget() is
    // called.
    EXPECT_TRUE(container.currentUuid().isEmpty());
}

TEST_F(ToolWidgetsContainerTest, ShowingAndHidingFollowTheCurrentUuid)
{
    struct Step
    {
        const char *name;
        QString uuid;
        bool show;
        // Expected afterwards.
        QString current;
        int maximumHeight;
        // Compared with both widgets in every step, so a switch that forgets to hide the previous
        // widget fails.
        int visible;      // 0 none, 1 brush, 2 eraser
        int shownSignal;  // -1 none, else the argument of widgetShown
        const char *title; // null: no titleChanged
    };
    // The steps share one container and each starts from the state the last one left, so their
    // order matters. Hiding the eraser sets the height limit to 0 but keeps its uuid current. The
    // unknown uuid then leaves the 0 alone, the brush lifts it to NoLimit, and the second unknown
    // uuid leaves NoLimit alone. An unknown uuid thus hides the widgets without deciding the
    // height.
    const Step steps[] = {
        {"show the brush", Brush, true, Brush, NoLimit, 1, 1, "Brush"},
        {"hiding a widget that is not current changes nothing", Eraser, false, Brush, NoLimit, 1,
            -1, nullptr},
        {"switch to the eraser", Eraser, true, Eraser, NoLimit, 2, 1, "Eraser"},
        {"hiding the current one collapses the container", Eraser, false, Eraser, 0, 0, 0, ""},
        {"an unknown uuid hides all and keeps the current uuid and height",
            QStringLiteral("{zoom}"), true, Eraser, 0, 0, 0, ""},
        {"showing again lifts the limit", Brush, true, Brush, NoLimit, 1, 1, "Brush"},
        {"an unknown uuid keeps the lifted height", QStringLiteral("{zoom}"), true, Brush, NoLimit,
            0, 0, ""},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Cleared for each step, so the counts below belong to this step alone.
        shown.clear();
        titles.clear();
        container.showWidget(step.uuid, step.show);
        EXPECT_EQ(container.currentUuid(), step.current);
        EXPECT_EQ(container.maximumHeight(), step.maximumHeight);
        // The container itself is never shown, so isVisible() would be false for both widgets.
        // isHidden() reads the widget's own state and works without a window.
        EXPECT_EQ(!brush->isHidden(), step.visible == 1);
        EXPECT_EQ(!eraser->isHidden(), step.visible == 2);
        if (step.shownSignal < 0) {
            EXPECT_EQ(shown.count(), 0);
        } else {
            ASSERT_EQ(shown.count(), 1);
            EXPECT_EQ(shown.at(0).at(0).toBool(), step.shownSignal == 1);
        }
        // Null and an empty title are different cases: null means no signal at all, an empty one
        // means the signal is sent to clear the title.
        if (!step.title) {
            EXPECT_EQ(titles.count(), 0);
        } else {
            ASSERT_EQ(titles.count(), 1);
            EXPECT_EQ(titles.at(0).at(0).toString(), QString::fromUtf8(step.title));
        }
    }
}

TEST_F(ToolWidgetsContainerTest, AnUnknownUuidAnnouncesItsTitleAndANewWidgetReplacesTheEntry)
{
    // Only a title is registered, with no widget. The two are looked up separately, so the title
    // is announced while widgetShown reports false.
    container.addTitle(QStringLiteral("{zoom}"), QStringLiteral("Zoom"));
    container.showWidget(QStringLiteral("{zoom}"));
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.at(0).at(0).toString(), QStringLiteral("Zoom"));
    EXPECT_FALSE(shown.at(0).at(0).toBool());

    QWidget *replacement = new QLabel(QStringLiteral("new brush settings"));
    // The same uuid again: the new widget takes over the entry. The old one is hidden but not
    // deleted, and the last check of this test still reads it.
    container.addWidget(Brush, replacement);
    EXPECT_TRUE(replacement->isHidden());
    container.showWidget(Brush);
    EXPECT_FALSE(replacement->isHidden());
    EXPECT_TRUE(brush->isHidden());
}

TEST(ToolWidgetsContainer, APlaceholderThatNobodyTookGoesWithTheContainer)
{
    // Outside the inner block, so it can still tell after the container is gone whether the
    // placeholder was deleted. No parent would do that here; the container has to.
    QPointer<QWidget> placeholder;
    {
        ToolWidgetsContainer container;
        placeholder = container.placeHolder();
        EXPECT_EQ(placeholder->parent(), nullptr);
    }
    EXPECT_TRUE(placeholder.isNull());
}

// The settings button in a window away from the screen's corner, with one tool widget.
class ToolSettingsContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("left")));
        layout->addWidget(button);
        // Away from the corner of the screen, so that a popup left at the origin cannot pass for
        // one placed under the button.
        window.move(120, 90);
        window.show();
        // Lets the pending show and layout events run, so that the button has its final place
        // before its global position is read.
        QCoreApplication::processEvents();
        button->container()->addWidget(Brush, settings);
        button->container()->addTitle(Brush, QStringLiteral("Brush"));
    }

    // The popup is a window of its own and may still be open, as it is at the end of the docking
    // test.
    void TearDown() override { popup()->close(); }

    SettingsWindowPopup *popup() { return button->popup(); }
    // Whether the popup sits at the button's bottom-left corner. The offscreen platform puts a
    // window's first showing 2 pixels off for a frame it does not draw: a few pixels are allowed.
    bool underTheButton()
    {
        // For the 32 x 32 button bottomLeft() is (0, 31), as QRect counts the last pixel row
        // inside. An offset of (2, 2) has a length of 4 and passes; (3, 2) makes 5 and fails.
        const QPoint corner = button->mapToGlobal(button->rect().bottomLeft());
        return (popup()->pos() - corner).manhattanLength() <= 4;
    }

    QWidget window;
    // Made without a parent; adding it to the layout in SetUp() makes it a child of the window,
    // which then deletes it.
    ToolSettingsContainer *button = new ToolSettingsContainer;
    QWidget *settings = new QLabel(QStringLiteral("brush settings"));
};

TEST_F(ToolSettingsContainerTest, TheButtonIsADisabledThirtyTwoPixelSettingsButton)
{
    EXPECT_EQ(button->text(), QStringLiteral("Settings"));
    EXPECT_EQ(button->size(), QSize(32, 32));
    EXPECT_EQ(button->minimumSize(), QSize(32, 32));
    EXPECT_EQ(button->maximumSize(), QSize(32, 32));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Tool Settings"));
    EXPECT_EQ(button->statusTip(), QStringLiteral("Tool Settings"));
    // A widget is registered by now but none has been shown. Only showing one enables the button.
    EXPECT_FALSE(button->isEnabled());

    // The popup: a popup window 280 wide, the title bar hidden, the dock action checked.
    EXPECT_TRUE(popup()->isPopup());
    EXPECT_EQ(popup()->windowType(), Qt::Popup);
    EXPECT_EQ(popup()->minimumWidth(), 280);
    // Equal minimum and maximum fix the width, so a wide settings widget cannot stretch the popup.
    EXPECT_EQ(popup()->maximumWidth(), 280);
    EXPECT_TRUE(popup()->titleBar()->isHidden());
    EXPECT_EQ(popup()->titleBar()->maximumHeight(), popup()->titleBar()->sizeHint().height());
    EXPECT_EQ(popup()->toolBar()->iconSize(), QSize(21, 21));
    QAction *dock = popup()->dockAction();
    EXPECT_TRUE(dock->isCheckable());
    // Checked means docked, that is, in popup mode. The text names what unchecking will do, not
    // the present state.
    EXPECT_TRUE(dock->isChecked());
    EXPECT_EQ(dock->text(), QStringLiteral("Undock window"));
    EXPECT_EQ(dock->toolTip(), QStringLiteral("Undock Window"));
    EXPECT_EQ(dock->statusTip(), QStringLiteral("Undock Window"));
    EXPECT_TRUE(popup()->toolBar()->actions().contains(dock));
    // The tool widgets live in the popup, under the header.
    EXPECT_TRUE(popup()->isAncestorOf(settings));
}

TEST_F(ToolSettingsContainerTest, InPopupModeAWidgetEnablesTheButtonAndOnlyAClickOpensThePopup)
{
    // One call reaches three places: the button is enabled, and the window title and the header
    // label take the tool's title. The popup must stay closed, or choosing a tool would open it
    // unasked.
    button->container()->showWidget(Brush);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(popup()->isVisible());
    EXPECT_EQ(popup()->windowTitle(), QStringLiteral("Brush"));
    EXPECT_EQ(popup()->titleLabel()->text(), QStringLiteral("Brush"));

    // click() does nothing on a disabled button, so this works only after the widget was shown.
    button->click();
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_TRUE(underTheButton());
    EXPECT_FALSE(settings->isHidden());

    // The widget going away disables the button and closes the popup.
    button->container()->showWidget(Brush, false);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(popup()->isVisible());
}

TEST_F(ToolSettingsContainerTest, UndockingFloatsTheWindowWhichFollowsTheWidgetAndDockingReopens)
{
    button->container()->showWidget(Brush);
    // Counts the clicks the button gives itself, as this test never clicks it.
    QSignalSpy clicks(button, &QAbstractButton::clicked);

    // Nothing has opened the popup so far, so undocking has to show the window by itself.
    popup()->dockAction()->setChecked(false);
    EXPECT_FALSE(popup()->isPopup());
    EXPECT_TRUE(popup()->isVisible());
    // Compares the window type alone; the hints are separate flags and are tested one by one
    // below.
    EXPECT_EQ(popup()->windowType(), Qt::Window);
    const Qt::WindowFlags flags = popup()->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(popup()->windowTitle(), QStringLiteral("Brush"));
    EXPECT_FALSE(popup()->titleBar()->isHidden());
    // The title bar and the header label take turns: the bar shows while floating, the label in
    // popup mode. Both or neither would show the title twice or not at all.
    EXPECT_TRUE(popup()->titleLabel()->isHidden());
    QAction *dock = popup()->dockAction();
    EXPECT_EQ(dock->text(), QStringLiteral("Dock Window"));
    EXPECT_EQ(dock->toolTip(), QStringLiteral("Dock Window"));
    EXPECT_EQ(dock->statusTip(), QStringLiteral("Dock Window"));

    // Floating, the window follows the availability of a settings widget by itself.
    button->container()->showWidget(Brush, false);
    EXPECT_FALSE(popup()->isVisible());
    // Also prepares the docking step: the button must be enabled again for its own click to have
    // an effect.
    button->container()->showWidget(Brush);
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_EQ(clicks.count(), 0);

    // Docking back: a popup again, and the button clicks itself to reopen it under itself.
    dock->setChecked(true);
    EXPECT_TRUE(popup()->isPopup());
    EXPECT_EQ(popup()->windowType(), Qt::Popup);
    // It is a real click, so others connected to clicked hear it too. Exactly one is allowed, as a
    // second could close or reopen the popup.
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_TRUE(underTheButton());
    EXPECT_TRUE(popup()->titleBar()->isHidden());
    EXPECT_FALSE(popup()->titleLabel()->isHidden());
    EXPECT_EQ(dock->text(), QStringLiteral("Undock Window"));
    EXPECT_EQ(dock->toolTip(), QStringLiteral("Undock Window"));
}

TEST(TopSettingsWidget, PositionOneWidgetsThenTheButtonThenPositionTwoThenAStretch)
{
    TopSettingsWidget bar;
    auto *a = new QLabel(QStringLiteral("A"));
    auto *b = new QLabel(QStringLiteral("B"));
    bar.addWidget(a, TopSettingsWidget::BeforeSettings);
    bar.addWidget(b, TopSettingsWidget::AfterSettings);
    // Added after B and yet expected before the button: the position decides the side, and the
    // order of the calls counts only within one side.
    QFrame *separator = bar.addSeparator(1);
    // Any other position adds nothing.
    auto *ignored = new QLabel(QStringLiteral("C"), &bar);
    bar.addWidget(ignored, 3);

    auto *layout = qobject_cast<QHBoxLayout *>(bar.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    // Three builds: the stretch of each earlier one is gone.
    ASSERT_EQ(layout->count(), 5);
    EXPECT_EQ(layout->itemAt(0)->widget(), a);
    EXPECT_EQ(layout->itemAt(0)->alignment(), Qt::AlignLeft);
    EXPECT_EQ(layout->itemAt(1)->widget(), separator);
    EXPECT_EQ(layout->itemAt(1)->alignment(), Qt::AlignLeft);
    EXPECT_EQ(layout->itemAt(2)->widget(), bar.settingsButton());
    EXPECT_EQ(layout->itemAt(3)->widget(), b);
    // spacerItem() is null for an item that holds a widget, so this proves that the last item is
    // the stretch, which keeps the widgets together on the left.
    EXPECT_NE(layout->itemAt(4)->spacerItem(), nullptr);
    EXPECT_EQ(layout->stretch(4), 5);
    // The layout never took this label, but the bar is its parent and still deletes it.
    EXPECT_EQ(layout->indexOf(ignored), -1);

    EXPECT_EQ(separator->objectName(), QStringLiteral("line"));
    EXPECT_EQ(separator->frameShape(), QFrame::VLine);
    EXPECT_EQ(separator->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(separator->parentWidget(), &bar);
    // The bar only passes on the button's container: widgets registered through either one end up
    // in the same place.
    EXPECT_EQ(bar.settingsContainer(), bar.settingsButton()->container());
}

} // namespace
