// The application style's polishing under the test skin (data/styles.xml): the "AppPalette"
// colours are #NN005a with NN counting up from 01 in the order the group lists them, so each
// expected colour below names its key. The style's corner picture is "titleBarButtonNormal",
// 13 x 11, which makes the main window's top spacer (13 + 10) x (11 + 10) = 23 x 21.

#include "ltui_dockwidgettitlebar.h"
#include "ltui_style.h"
#include "ltui_toolbox.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QSplashScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <functional>
#include <vector>

namespace {

// The test skin's colour #NN005a.
QColor skin(int number)
{
    return QColor(number, 0x00, 0x5a);
}

// Colour numbers of the test skin's "AppPalette" keys.
enum : int {
    ToolTipText = 0x01,
    Dark = 0x02,
    Light = 0x03,
    Window = 0x04,
    Highlight = 0x05,
    HighlightedText = 0x06,
    ButtonText = 0x07,
    WindowText = 0x08,
    DisabledWindowText = 0x09,
    ScrollAreaChildWindow = 0x0a,
    MenuBarButtonText = 0x0b,
    MenuBarButton = 0x0c,
    HeaderWindowText = 0x0d,
    HeaderButtonText = 0x0e,
    ToolBarButtonButtonText = 0x0f,
    ToolBarButtonWindowText = 0x10,
    ToolButtonButtonText = 0x11,
    ToolButtonWindowText = 0x12,
    ItemViewBase = 0x13,
    ItemViewText = 0x14,
    ItemViewHighlightedText = 0x15,
    SpinBoxText = 0x16,
    ScrollAreaBase = 0x17,
    ScrollAreaText = 0x18,
    StatusBarWindowText = 0x19,
    StatusBarDisabledWindowText = 0x1a,
    LabelWindowText = 0x1b,
    LabelDisabledWindowText = 0x1c,
    FrameWindowText = 0x1d,
};

// Records the objects whose events pass through the style's filter (and lets them through).
class RecordingStyle : public LTStyle
{
public:
    RecordingStyle() : LTStyle(QStringLiteral("titleBarButtonNormal")) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::User)
            filtered.insert(watched);
        return false;
    }
    bool filters(QObject *object)
    {
        filtered.clear();
        QEvent probe(QEvent::User);
        QCoreApplication::sendEvent(object, &probe);
        return filtered.contains(object);
    }
    QSet<QObject *> filtered;
};

class StylePolishTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }
    RecordingStyle style;
};

// A role's colour in all three groups, or a difference in the message.
::testing::AssertionResult inAllGroups(const QPalette &palette, QPalette::ColorRole role,
                                       const QColor &expected)
{
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (palette.color(group, role) != expected)
            return ::testing::AssertionFailure()
                    << "role " << role << " group " << group << " is "
                    << palette.color(group, role).name().toStdString() << ", expected "
                    << expected.name().toStdString();
    }
    return ::testing::AssertionSuccess();
}

// WindowText has a Disabled colour of its own: the role in the Active and Inactive groups.
::testing::AssertionResult windowText(const QPalette &palette, const QColor &expected)
{
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        if (palette.color(group, QPalette::WindowText) != expected)
            return ::testing::AssertionFailure()
                    << "WindowText group " << group << " is "
                    << palette.color(group, QPalette::WindowText).name().toStdString()
                    << ", expected " << expected.name().toStdString();
    }
    return ::testing::AssertionSuccess();
}

// Letter spacing is kept in 1/64 pixel steps: 1.33 reads back as 85/64 = 1.328125.
constexpr double letterSpacingStep = 1.0 / 64.0;

} // namespace

// One widget of each kind: the roles its row sets, the common roles it keeps, its font, hover
// tracking and filters. Mouse tracking is switched off before polishing, so tracking afterwards
// is the style's doing (some Qt widgets switch it on themselves).
TEST_F(StylePolishTest, EachKindGetsItsRow)
{
    QWidget holder;
    auto *toolBar = new QToolBar(&holder);

    struct Case
    {
        const char *name;
        std::function<QWidget *()> make;
        // Expected colour numbers (all groups) by role; the common ones are checked separately.
        std::vector<std::pair<QPalette::ColorRole, int>> roles;
        int disabledWindowText;
        int pixelSize;
        bool bold;
        double letterSpacing;
        bool hover;
        bool filter;
    };
    const std::vector<Case> cases = {
        {"menu bar", [] { return new QMenuBar; },
         {{QPalette::ButtonText, MenuBarButtonText}, {QPalette::Button, MenuBarButton},
          {QPalette::WindowText, WindowText}},
         DisabledWindowText, 12, false, 1.0, true, true},
        // A menu switches tracking on by itself, so its hover value is not the style's.
        {"menu", [] { return new QMenu; }, {{QPalette::ButtonText, ButtonText}},
         DisabledWindowText, 11, false, 1.0, true, true},
        {"dock title bar", [] { return new DockWidgetTitleBar; },
         {{QPalette::ButtonText, ButtonText}}, DisabledWindowText, 12, true, 1.33, false, false},
        {"tab bar", [] { return new QTabBar; }, {{QPalette::ButtonText, ButtonText}},
         DisabledWindowText, 12, true, 1.33, true, true},
        {"slider", [] { return new QSlider; }, {{QPalette::ButtonText, ButtonText}},
         DisabledWindowText, 11, false, 1.33, true, true},
        {"tool button in a tool bar",
         [toolBar] { return new QToolButton(toolBar); },
         {{QPalette::ButtonText, ToolBarButtonButtonText},
          {QPalette::WindowText, ToolBarButtonWindowText}},
         // The all-groups value of the row comes after the common disabled one.
         ToolBarButtonWindowText, 11, false, 1.33, true, true},
        {"free tool button", [] { return new QToolButton; },
         {{QPalette::ButtonText, ToolButtonButtonText},
          {QPalette::WindowText, ToolButtonWindowText}},
         ToolButtonWindowText, 11, false, 1.33, true, true},
        {"spin box", [] { return new QSpinBox; }, {{QPalette::Text, SpinBoxText}},
         DisabledWindowText, 11, false, 1.33, false, false},
        {"free line edit", [] { return new QLineEdit; },
         {{QPalette::Base, ScrollAreaBase}, {QPalette::Text, ScrollAreaText}},
         DisabledWindowText, 11, false, 1.33, false, false},
        {"text edit (a scroll area)", [] { return new QTextEdit; },
         {{QPalette::Base, ScrollAreaBase}, {QPalette::Text, ScrollAreaText}},
         DisabledWindowText, 11, false, 1.33, false, false},
        {"push button", [] { return new QPushButton; }, {{QPalette::ButtonText, ButtonText}},
         DisabledWindowText, 11, false, 1.33, true, true},
        {"check box", [] { return new QCheckBox; }, {{QPalette::ButtonText, ButtonText}},
         DisabledWindowText, 11, false, 1.33, true, true},
        {"status bar", [] { return new QStatusBar; },
         {{QPalette::WindowText, StatusBarWindowText}}, StatusBarDisabledWindowText, 11, false,
         1.33, false, false},
        {"label", [] { return new QLabel; }, {{QPalette::WindowText, LabelWindowText}},
         LabelDisabledWindowText, 11, false, 1.33, false, false},
        // The frame row's all-groups colour covers the common disabled one.
        {"frame", [] { return new QFrame; }, {{QPalette::WindowText, FrameWindowText}},
         FrameWindowText, 11, false, 1.33, false, false},
        {"plain widget", [] { return new QWidget; }, {{QPalette::WindowText, WindowText}},
         DisabledWindowText, 11, false, 1.33, false, false},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *widget = c.make();
        widget->setMouseTracking(false);
        style.polish(widget);

        const QPalette palette = widget->palette();
        EXPECT_TRUE(inAllGroups(palette, QPalette::Dark, skin(Dark)));
        EXPECT_TRUE(inAllGroups(palette, QPalette::Light, skin(Light)));
        EXPECT_TRUE(inAllGroups(palette, QPalette::Window, skin(Window)));
        EXPECT_TRUE(inAllGroups(palette, QPalette::Highlight, skin(Highlight)));
        for (const auto &role : c.roles) {
            if (role.first == QPalette::WindowText)
                EXPECT_TRUE(windowText(palette, skin(role.second)));
            else
                EXPECT_TRUE(inAllGroups(palette, role.first, skin(role.second)));
        }
        EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::WindowText),
                  skin(c.disabledWindowText));

        const QFont font = widget->font();
        EXPECT_EQ(font.family(), QStringLiteral("Geneva"));
        EXPECT_EQ(font.pixelSize(), c.pixelSize);
        EXPECT_EQ(font.bold(), c.bold);
        EXPECT_EQ(font.letterSpacingType(), QFont::AbsoluteSpacing);
        EXPECT_NEAR(font.letterSpacing(), c.letterSpacing, letterSpacingStep);

        EXPECT_EQ(widget->hasMouseTracking(), c.hover);
        EXPECT_EQ(style.filters(widget), c.filter);
        if (widget->parent() != toolBar)
            delete widget;
    }
}

// The header is an item view and a scroll area, and takes only the header row; the item view
// takes its own row; both filter their viewports too.
TEST_F(StylePolishTest, HeaderAndItemViewFilterTheirViewports)
{
    QHeaderView header(Qt::Horizontal);
    header.setMouseTracking(false);
    style.polish(&header);
    QPalette palette = header.palette();
    EXPECT_TRUE(windowText(palette, skin(HeaderWindowText)));
    EXPECT_TRUE(inAllGroups(palette, QPalette::ButtonText, skin(HeaderButtonText)));
    EXPECT_NE(palette.color(QPalette::Base), skin(ItemViewBase));
    EXPECT_NE(palette.color(QPalette::Base), skin(ScrollAreaBase));
    EXPECT_TRUE(header.font().bold());
    EXPECT_EQ(header.font().pixelSize(), 11);
    EXPECT_TRUE(header.hasMouseTracking());
    EXPECT_TRUE(style.filters(&header));
    EXPECT_TRUE(style.filters(header.viewport()));

    QListView view;
    view.setMouseTracking(false);
    view.viewport()->setMouseTracking(false);
    style.polish(&view);
    palette = view.palette();
    EXPECT_TRUE(inAllGroups(palette, QPalette::Base, skin(ItemViewBase)));
    EXPECT_TRUE(inAllGroups(palette, QPalette::Text, skin(ItemViewText)));
    EXPECT_TRUE(inAllGroups(palette, QPalette::HighlightedText, skin(ItemViewHighlightedText)));
    EXPECT_TRUE(windowText(palette, skin(WindowText)));
    EXPECT_FALSE(view.font().bold());
    EXPECT_FALSE(view.hasMouseTracking());
    EXPECT_TRUE(style.filters(&view));
    EXPECT_TRUE(style.filters(view.viewport()));
}

// Where the common roles give way: the splash screen keeps its Window colour, a widget straight
// in a scroll area's viewport takes the scroll-area child colour whatever its kind, the spin
// box's own edit field keeps the common palette, and tool tips get the skin's text colour.
TEST_F(StylePolishTest, CommonPaletteExceptions)
{
    QSplashScreen splash;
    QPalette own = splash.palette();
    own.setColor(QPalette::Window, QColor(1, 2, 3));
    splash.setPalette(own);
    style.polish(&splash);
    EXPECT_TRUE(inAllGroups(splash.palette(), QPalette::Window, QColor(1, 2, 3)));
    EXPECT_TRUE(inAllGroups(splash.palette(), QPalette::Dark, skin(Dark)));
    EXPECT_TRUE(windowText(splash.palette(), skin(WindowText)));
    EXPECT_EQ(splash.font().family(), QStringLiteral("Geneva"));

    QScrollArea area;
    ASSERT_EQ(area.viewport()->objectName(), QStringLiteral("qt_scrollarea_viewport"));
    auto *inside = new QLabel(area.viewport());
    style.polish(inside);
    EXPECT_TRUE(inAllGroups(inside->palette(), QPalette::Window, skin(ScrollAreaChildWindow)));
    EXPECT_TRUE(windowText(inside->palette(), skin(LabelWindowText)));
    // One level deeper is no longer "directly" in the viewport.
    auto *deeper = new QWidget(inside);
    style.polish(deeper);
    EXPECT_TRUE(inAllGroups(deeper->palette(), QPalette::Window, skin(Window)));

    QSpinBox spinBox;
    QLineEdit *edit = spinBox.findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    const QColor baseBefore = edit->palette().color(QPalette::Base);
    const QColor textBefore = edit->palette().color(QPalette::Text);
    style.polish(edit);
    EXPECT_EQ(edit->palette().color(QPalette::Base), baseBefore);
    EXPECT_EQ(edit->palette().color(QPalette::Text), textBefore);
    EXPECT_NE(baseBefore, skin(ScrollAreaBase));
    EXPECT_TRUE(windowText(edit->palette(), skin(WindowText)));

    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(tips);
    QWidget any;
    style.polish(&any);
    EXPECT_TRUE(inAllGroups(QToolTip::palette(), QPalette::ToolTipText, skin(ToolTipText)));
}

// Pages of a tool box are bold and filtered; other children of the box only bold; the tool
// box's buttons are 12 pixels.
TEST_F(StylePolishTest, ToolBoxChildren)
{
    LTToolBox box;
    auto *page = new QWidget;
    box.addItem(page, QStringLiteral("Page"));
    auto *other = new QWidget(&box);
    ASSERT_EQ(page->parentWidget(), &box);

    style.polish(page);
    style.polish(other);
    EXPECT_TRUE(page->font().bold());
    EXPECT_TRUE(other->font().bold());
    EXPECT_EQ(page->font().pixelSize(), 11);
    EXPECT_TRUE(style.filters(page));
    EXPECT_FALSE(style.filters(other));

    LTToolBoxButton button;
    style.polish(&button);
    EXPECT_EQ(button.font().pixelSize(), 12);
    EXPECT_TRUE(style.filters(&button));
}

// A dock gets a title bar of the framework, the arrow on the right, a bold 12 pixel font and the
// filter. Polishing again repeats it: a second title bar replaces the first.
TEST_F(StylePolishTest, DockGetsTitleBar)
{
    QDockWidget dock;
    style.polish(&dock);
    auto *titleBar = qobject_cast<DockWidgetTitleBar *>(dock.titleBarWidget());
    ASSERT_NE(titleBar, nullptr);
    EXPECT_EQ(titleBar->parentWidget(), &dock);
    EXPECT_EQ(dock.property("doubleArrowOnRightSide"), QVariant(true));
    EXPECT_TRUE(dock.font().bold());
    EXPECT_EQ(dock.font().pixelSize(), 12);
    EXPECT_TRUE(style.filters(&dock));

    style.polish(&dock);
    EXPECT_NE(dock.titleBarWidget(), titleBar);
    EXPECT_NE(qobject_cast<DockWidgetTitleBar *>(dock.titleBarWidget()), nullptr);
}

// A scroll bar's buttons, children and grandchildren, are hidden; a plain slider's stay.
TEST_F(StylePolishTest, ScrollBarHidesItsButtons)
{
    QScrollBar bar(Qt::Vertical);
    auto *child = new QToolButton(&bar);
    auto *holder = new QWidget(&bar);
    auto *grandchild = new QPushButton(holder);
    QSlider slider;
    auto *sliderButton = new QToolButton(&slider);

    style.polish(&bar);
    style.polish(&slider);
    EXPECT_TRUE(child->isHidden());
    EXPECT_TRUE(grandchild->isHidden());
    EXPECT_FALSE(holder->isHidden());
    EXPECT_FALSE(sliderButton->isHidden());
}

// The first tool bar in the top area gets the spacer before its first action, icons only, a
// fixed height of 44 and no moving; a tool bar in another area is left alone.
TEST_F(StylePolishTest, MainWindowTopToolBar)
{
    QMainWindow window;
    auto *left = new QToolBar;
    window.addToolBar(Qt::LeftToolBarArea, left);
    auto *top = new QToolBar;
    window.addToolBar(Qt::TopToolBarArea, top);
    QAction *first = top->addAction(QStringLiteral("first"));
    top->addAction(QStringLiteral("second"));
    top->setToolButtonStyle(Qt::ToolButtonTextOnly);

    style.polish(&window);
    EXPECT_FALSE(window.unifiedTitleAndToolBarOnMac());
    ASSERT_EQ(top->actions().size(), 3);
    EXPECT_EQ(top->actions().at(1), first);
    QWidget *spacer = top->widgetForAction(top->actions().at(0));
    ASSERT_NE(spacer, nullptr);
    EXPECT_EQ(spacer->minimumSize(), QSize(23, 21));
    EXPECT_EQ(top->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_FALSE(top->isMovable());
    EXPECT_EQ(top->minimumHeight(), 44);
    EXPECT_EQ(top->maximumHeight(), 44);
    EXPECT_TRUE(left->actions().isEmpty());
    EXPECT_TRUE(left->isMovable());
}

// Without a top tool bar the window gets a new one holding only the spacer; without a corner
// picture the spacer is (0 + 10) x (0 + 10).
TEST_F(StylePolishTest, MainWindowWithoutTopToolBar)
{
    LTStyle plainStyle(QStringLiteral("noSuchPicture"));
    QMainWindow window;
    window.addToolBar(Qt::BottomToolBarArea, new QToolBar);
    plainStyle.polish(&window);

    QToolBar *top = nullptr;
    for (QToolBar *bar : window.findChildren<QToolBar *>()) {
        if (window.toolBarArea(bar) == Qt::TopToolBarArea)
            top = bar;
    }
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->actions().size(), 1);
    QWidget *spacer = top->widgetForAction(top->actions().at(0));
    ASSERT_NE(spacer, nullptr);
    EXPECT_EQ(spacer->minimumSize(), QSize(10, 10));
    EXPECT_EQ(top->minimumHeight(), 44);
    EXPECT_EQ(top->maximumHeight(), 44);
    EXPECT_FALSE(top->isMovable());

    // Polishing again repeats the set-up on the tool bar made the first time: a second spacer
    // goes in front, and no further tool bar is made.
    plainStyle.polish(&window);
    EXPECT_EQ(window.findChildren<QToolBar *>().size(), 2);
    ASSERT_EQ(top->actions().size(), 2);
    EXPECT_NE(top->widgetForAction(top->actions().at(0)), spacer);
    EXPECT_EQ(top->widgetForAction(top->actions().at(1)), spacer);
}

// Only a tool bar in a main window's left area gets margins 9 and a raised 10 x 10 spacer first.
TEST_F(StylePolishTest, LeftAreaToolBar)
{
    QMainWindow window;
    auto *left = new QToolBar;
    window.addToolBar(Qt::LeftToolBarArea, left);
    QAction *first = left->addAction(QStringLiteral("tool"));
    auto *right = new QToolBar;
    window.addToolBar(Qt::RightToolBarArea, right);
    right->addAction(QStringLiteral("tool"));
    QWidget plain;
    auto *loose = new QToolBar(&plain);

    const QMargins rightBefore = right->layout()->contentsMargins();
    const QMargins looseBefore = loose->layout()->contentsMargins();
    ASSERT_NE(rightBefore, QMargins(9, 9, 9, 9));

    style.polish(left);
    style.polish(right);
    style.polish(loose);

    EXPECT_EQ(left->layout()->contentsMargins(), QMargins(9, 9, 9, 9));
    ASSERT_EQ(left->actions().size(), 2);
    EXPECT_EQ(left->actions().at(1), first);
    QWidget *spacer = left->widgetForAction(left->actions().at(0));
    ASSERT_NE(spacer, nullptr);
    EXPECT_EQ(spacer->minimumSize(), QSize(10, 10));
    // Raised: last among the bar's child widgets.
    QWidget *lastChild = nullptr;
    for (QObject *child : left->children()) {
        if (child->isWidgetType())
            lastChild = static_cast<QWidget *>(child);
    }
    EXPECT_EQ(lastChild, spacer);

    EXPECT_EQ(right->layout()->contentsMargins(), rightBefore);
    EXPECT_EQ(right->actions().size(), 1);
    EXPECT_EQ(loose->layout()->contentsMargins(), looseBefore);
    EXPECT_TRUE(loose->actions().isEmpty());
}

// A moved splitter repaints its parent and its window: paint events reach both.
TEST_F(StylePolishTest, SplitterMoveRepaintsParentAndWindow)
{
    struct PaintCounter : QObject
    {
        QSet<QObject *> painted;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted.insert(watched);
            return false;
        }
    };

    QWidget window;
    window.resize(200, 100);
    auto *middle = new QWidget(&window);
    middle->setGeometry(10, 10, 80, 80);
    auto *splitter = new QSplitter(middle);
    splitter->setGeometry(40, 0, 40, 80);
    window.show();
    QApplication::processEvents();

    PaintCounter counter;
    window.installEventFilter(&counter);
    middle->installEventFilter(&counter);

    // Without the style's connection a move paints nothing.
    QMetaObject::invokeMethod(splitter, "splitterMoved", Q_ARG(int, 5), Q_ARG(int, 1));
    QApplication::processEvents();
    EXPECT_TRUE(counter.painted.isEmpty());

    style.polish(splitter);
    QMetaObject::invokeMethod(splitter, "splitterMoved", Q_ARG(int, 5), Q_ARG(int, 1));
    QApplication::processEvents();
    EXPECT_TRUE(counter.painted.contains(middle));
    EXPECT_TRUE(counter.painted.contains(&window));
}

// Un-polishing leaves palette, font, tracking, filter, title bar and spacer in place.
TEST_F(StylePolishTest, UnpolishUndoesNothing)
{
    QDockWidget dock;
    QTabBar tabBar;
    tabBar.setMouseTracking(false);
    QMainWindow window;
    style.polish(&dock);
    style.polish(&tabBar);
    style.polish(&window);
    QWidget *titleBar = dock.titleBarWidget();
    const int windowToolBars = window.findChildren<QToolBar *>().size();

    style.unpolish(&dock);
    style.unpolish(&tabBar);
    style.unpolish(&window);

    EXPECT_EQ(dock.titleBarWidget(), titleBar);
    EXPECT_EQ(dock.property("doubleArrowOnRightSide"), QVariant(true));
    EXPECT_TRUE(style.filters(&dock));
    EXPECT_TRUE(tabBar.hasMouseTracking());
    EXPECT_TRUE(style.filters(&tabBar));
    EXPECT_EQ(tabBar.font().pixelSize(), 12);
    EXPECT_TRUE(inAllGroups(tabBar.palette(), QPalette::Window, skin(Window)));
    EXPECT_EQ(window.findChildren<QToolBar *>().size(), windowToolBars);
    EXPECT_EQ(windowToolBars, 1);
}
