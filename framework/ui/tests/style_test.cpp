// The application style's class: the opacity rule every primitive element passes first, the
// corner picture property and the add-tab button's rectangle, under the test skin
// (data/styles.xml; "titleBarButtonNormal" is a 13 x 11 block of #c00000, "FrameMenu.
// backgroundColor" is #30300f).

#include "ltui_style.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QCoreApplication>
#include <QPainter>
#include <QSplitter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <ostream>

// Readable rectangles in failure messages (internal, so other test files may have their own).
static void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x "
         << rect.height() << ")";
}

namespace {

class StyleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }
    LTStyle style{QStringLiteral("titleBarButtonNormal")};
};

enum class Owner { None, Menu, Plain };

} // namespace

// The opacity is set for every element before it is drawn and left on the painter, whichever
// group or the base style draws it; only a menu keeps its disabled entries opaque.
TEST_F(StyleTest, EntryRuleSetsOpacityForEveryElement)
{
    QMenu menu;
    QWidget plain;
    struct Case
    {
        QStyle::PrimitiveElement element;
        bool enabled;
        Owner owner;
        double expected;
    };
    const Case cases[] = {
        // Drawn by the style's own groups.
        {QStyle::PE_FrameFocusRect, false, Owner::None, 0.5},
        {QStyle::PE_FrameFocusRect, false, Owner::Plain, 0.5},
        {QStyle::PE_FrameFocusRect, false, Owner::Menu, 1.0},
        {QStyle::PE_FrameFocusRect, true, Owner::None, 1.0},
        {QStyle::PE_FrameFocusRect, true, Owner::Plain, 1.0},
        {QStyle::PE_FrameMenu, false, Owner::Menu, 1.0},
        {QStyle::PE_FrameMenu, false, Owner::Plain, 0.5},
        // Drawn by the base style.
        {QStyle::PE_PanelTipLabel, false, Owner::None, 0.5},
        {QStyle::PE_PanelTipLabel, false, Owner::Menu, 1.0},
        {QStyle::PE_PanelTipLabel, true, Owner::Plain, 1.0},
        {QStyle::PE_Widget, false, Owner::Plain, 0.5},
        {QStyle::PE_Widget, true, Owner::None, 1.0},
    };
    for (const Case &c : cases) {
        QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        // A starting opacity that is neither result shows that both are set, not inherited.
        painter.setOpacity(0.25);
        QStyleOption option;
        option.rect = QRect(0, 0, 20, 20);
        option.state = c.enabled ? QStyle::State_Enabled : QStyle::State_None;
        const QWidget *widget = c.owner == Owner::Menu ? &menu
                                : c.owner == Owner::Plain ? &plain : nullptr;
        style.drawPrimitive(c.element, &option, &painter, widget);
        EXPECT_DOUBLE_EQ(painter.opacity(), c.expected)
            << "element " << c.element << " enabled " << c.enabled << " owner "
            << static_cast<int>(c.owner);
    }
}

// The opacity also reaches the pixels: the menu frame's #30300f over white at 0.5 is
// (0x30 + 0xff) / 2 = 0x97 in red and green and (0x0f + 0xff) / 2 = 0x87 in blue.
TEST_F(StyleTest, DisabledElementPaintsHalfTransparentOutsideMenus)
{
    QMenu menu;
    struct Case
    {
        const QWidget *widget;
        QColor expected;
    };
    const Case cases[] = {{nullptr, QColor(0x97, 0x97, 0x87)}, {&menu, QColor(0x30, 0x30, 0x0f)}};
    for (const Case &c : cases) {
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOption option;
        option.rect = image.rect();
        option.state = QStyle::State_None;
        style.drawPrimitive(QStyle::PE_FrameMenu, &option, &painter, c.widget);
        painter.end();
        const QColor got = pixelColour(image, QPoint(4, 4));
        EXPECT_NEAR(got.red(), c.expected.red(), 1) << (c.widget ? "menu" : "none");
        EXPECT_NEAR(got.green(), c.expected.green(), 1);
        EXPECT_NEAR(got.blue(), c.expected.blue(), 1);
    }
}

// Elements the style does not paint itself come out exactly as the "windows" style draws them.
TEST_F(StyleTest, UnstyledElementsAreTheBaseStyles)
{
    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("windows")));
    const QStyle::PrimitiveElement elements[] = {
        QStyle::PE_FrameDefaultButton,   QStyle::PE_FrameGroupBox,
        QStyle::PE_FrameButtonBevel,     QStyle::PE_FrameButtonTool,
        QStyle::PE_PanelButtonCommand,   QStyle::PE_PanelButtonBevel,
        QStyle::PE_IndicatorMenuCheckMark, QStyle::PE_IndicatorProgressChunk,
        QStyle::PE_IndicatorSpinPlus,    QStyle::PE_IndicatorSpinUp,
        QStyle::PE_IndicatorToolBarHandle, QStyle::PE_PanelTipLabel,
        QStyle::PE_FrameWindow,          QStyle::PE_IndicatorItemViewItemCheck,
    };
    QWidget plain;
    for (const QStyle::PrimitiveElement element : elements) {
        QStyleOption option;
        option.rect = QRect(0, 0, 24, 16);
        option.state = QStyle::State_Enabled | QStyle::State_On | QStyle::State_Sunken;
        option.palette = QPalette(QColor(0x40, 0x80, 0xc0));
        QImage ours(24, 16, QImage::Format_ARGB32_Premultiplied);
        ours.fill(Qt::white);
        QImage base = ours;
        QPainter oursPainter(&ours);
        style.drawPrimitive(element, &option, &oursPainter, &plain);
        oursPainter.end();
        QPainter basePainter(&base);
        windows->drawPrimitive(element, &option, &basePainter, &plain);
        basePainter.end();
        EXPECT_EQ(ours, base) << "element " << element;
    }
}

TEST_F(StyleTest, CornerPixmapComesFromTheSkinAndCanBeReplaced)
{
    EXPECT_EQ(style.cornerPixmap().size(), QSize(13, 11));
    EXPECT_EQ(style.property("cornerPixmap").value<QPixmap>().size(), QSize(13, 11));
    EXPECT_EQ(style.cornerPixmap().toImage().pixelColor(6, 5), QColor(0xc0, 0x00, 0x00));

    LTStyle missing(QStringLiteral("noSuchPicture"));
    EXPECT_TRUE(missing.cornerPixmap().isNull());

    QPixmap replacement(5, 3);
    replacement.fill(QColor(0x12, 0x34, 0x56));
    missing.setCornerPixmap(replacement);
    EXPECT_EQ(missing.cornerPixmap().size(), QSize(5, 3));
    EXPECT_EQ(missing.cornerPixmap().toImage().pixelColor(2, 1), QColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(missing.setProperty("cornerPixmap", QPixmap()));
    EXPECT_TRUE(missing.cornerPixmap().isNull());
}

// Without a shown add-tab button (or without a tab bar) there is no rectangle at all.
TEST_F(StyleTest, AddTabButtonRectIsNullWithoutAShownButton)
{
    QWidget notABar;
    QTabBar orphan;
    orphan.addTab(QStringLiteral("A"));
    QWidget unset;
    auto *barOfUnset = new QTabBar(&unset);
    barOfUnset->addTab(QStringLiteral("A"));
    QWidget off;
    off.setProperty("addTabButtonVisible", false);
    auto *barOfOff = new QTabBar(&off);
    barOfOff->addTab(QStringLiteral("A"));
    QWidget textual;
    textual.setProperty("addTabButtonVisible", QStringLiteral("false"));
    auto *barOfTextual = new QTabBar(&textual);
    barOfTextual->addTab(QStringLiteral("A"));

    struct Case
    {
        const char *name;
        const QWidget *widget;
    };
    const Case cases[] = {{"null", nullptr},
                          {"not a tab bar", &notABar},
                          {"without parent", &orphan},
                          {"property unset", barOfUnset},
                          {"property false", barOfOff},
                          {"property text false", barOfTextual}};
    for (const Case &c : cases)
        EXPECT_TRUE(addTabButtonRect(c.widget).isNull()) << c.name;
}

namespace {

// A shown parent with the add-tab property on and a tab bar of the given tabs in it.
struct AddTabFixture
{
    explicit AddTabFixture(int tabCount, int barWidth)
    {
        parent.setProperty("addTabButtonVisible", true);
        parent.resize(400, 100);
        bar = new QTabBar(&parent);
        bar->setExpanding(false);
        for (int index = 0; index < tabCount; ++index)
            bar->addTab(QStringLiteral("Tab %1").arg(index));
        bar->setGeometry(0, 0, barWidth, bar->sizeHint().height());
        parent.show();
    }
    QRect lastTabRightEnd() const
    {
        const QRect tab = bar->tabRect(bar->count() - 1);
        return QRect(tab.right() - 23, tab.top(), 24, tab.height());
    }
    QWidget parent;
    QTabBar *bar = nullptr;
};

} // namespace

TEST_F(StyleTest, AddTabButtonRectOfATabBarWithoutTabsHasZeroHeight)
{
    AddTabFixture fixture(0, 200);
    const QRect rect = addTabButtonRect(fixture.bar);
    EXPECT_FALSE(rect.isNull());
    EXPECT_EQ(rect.height(), 0);
    EXPECT_TRUE(rect.isEmpty());
}

TEST_F(StyleTest, AddTabButtonRectIsTheLastTabsRightEndWhenUncovered)
{
    AddTabFixture fixture(3, 390);
    const QRect tab = fixture.bar->tabRect(2);
    ASSERT_LT(tab.right(), 390);
    const QRect rect = addTabButtonRect(fixture.bar);
    EXPECT_EQ(rect, fixture.lastTabRightEnd());
    EXPECT_EQ(rect.width(), 24);
    EXPECT_EQ(rect.right(), tab.right());
}

// A child widget over the button's centre covers it; with no scroll arrows shown, the rectangle
// moves so that its right edge lies 2 pixels right of the tab's right edge. The bar's own scroll
// buttons exist but are hidden, and must not pull the rectangle to their stale places.
TEST_F(StyleTest, AddTabButtonRectMovesRightByTwoWhenCoveredWithoutArrows)
{
    AddTabFixture fixture(2, 390);
    const QRect first = fixture.lastTabRightEnd();
    auto *cover = new QLabel(fixture.bar);
    cover->setGeometry(first.center().x() - 1, first.center().y() - 1, 3, 3);
    cover->show();
    const QRect rect = addTabButtonRect(fixture.bar);
    EXPECT_EQ(rect, first.translated(2, 0));
}

// A last tab reaching past the bar's right edge counts as covered too.
TEST_F(StyleTest, AddTabButtonRectPastTheBarsEdgeIsCovered)
{
    AddTabFixture fixture(3, 390);
    fixture.bar->setUsesScrollButtons(false);
    // Without scroll buttons the tabs keep their widths and run past a narrower bar.
    const QRect first = fixture.lastTabRightEnd();
    fixture.bar->resize(first.right() - 1, fixture.bar->height());
    const QRect tab = fixture.bar->tabRect(2);
    ASSERT_GT(tab.right(), fixture.bar->width());
    const QRect rect = addTabButtonRect(fixture.bar);
    const int x = tab.right() + 2;
    EXPECT_EQ(rect, QRect(x - 23, tab.top(), 24, tab.height()));
}

// With more tabs than fit, the bar shows its scroll arrows over its right end; the rectangle's
// right edge then lies at the left-most arrow button's x.
TEST_F(StyleTest, AddTabButtonRectStopsAtTheScrollArrows)
{
    AddTabFixture fixture(12, 150);
    fixture.bar->setUsesScrollButtons(true);
    fixture.bar->setCurrentIndex(0);
    int leftMostArrow = -1;
    for (const QToolButton *button : fixture.bar->findChildren<QToolButton *>()) {
        if (button->arrowType() != Qt::NoArrow && button->isVisible())
            leftMostArrow = leftMostArrow < 0 ? button->x() : qMin(leftMostArrow, button->x());
    }
    ASSERT_GE(leftMostArrow, 0) << "the bar shows no scroll arrows";
    ASSERT_LT(leftMostArrow, 150);
    const QRect tab = fixture.bar->tabRect(11);
    const QRect rect = addTabButtonRect(fixture.bar);
    EXPECT_EQ(rect, QRect(leftMostArrow - 23, tab.top(), 24, tab.height()));
}

namespace {

// Counts the paint events it receives.
class PaintCounter : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

void flushPaints()
{
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

} // namespace

// A moved splitter handle repaints the splitter's parent and the window, so the joins painted
// over dock separators follow; a call without a sending widget does nothing.
TEST_F(StyleTest, MovedSplitterRepaintsItsParentAndWindow)
{
    PaintCounter window;
    window.resize(200, 100);
    auto *parent = new PaintCounter(&window);
    parent->setGeometry(0, 50, 200, 50);
    auto *splitter = new QSplitter(parent);
    splitter->addWidget(new QWidget);
    splitter->addWidget(new QWidget);
    splitter->setGeometry(0, 0, 200, 20);
    window.show();
    flushPaints();
    ASSERT_TRUE(QObject::connect(splitter, SIGNAL(splitterMoved(int, int)), &style,
                                 SLOT(updateParentWidget())));

    window.paints = 0;
    parent->paints = 0;
    EXPECT_TRUE(QMetaObject::invokeMethod(&style, "updateParentWidget"));
    flushPaints();
    EXPECT_EQ(window.paints, 0);
    EXPECT_EQ(parent->paints, 0);

    EXPECT_TRUE(QMetaObject::invokeMethod(splitter, "splitterMoved", Q_ARG(int, 80), Q_ARG(int, 1)));
    flushPaints();
    EXPECT_GE(parent->paints, 1);
    EXPECT_GE(window.paints, 1);
}
