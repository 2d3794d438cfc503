// The application style's frames, menu frame and panel, line-edit and status-bar panels and the
// dock and tool-bar separators, painted into white images and compared pixel by pixel. Test skin
// colours (data/styles.xml): Frame border #10100f, fill #20200f; FrameMenu #30300f; PanelMenu
// #40400f; PanelLineEdit focus #50500f, border #60600f, inner rectangle #70700f, fill #80800f;
// status bar #90900f; dock separator border #a0a00f, fill #b0b00f; tool-bar separator lines
// #c0c00f and #d0d00f. All pens are 1 pixel wide, painting is not antialiased.

#include "ltui_style.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QAbstractItemView>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QSpinBox>
#include <QSplitter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>

#include <functional>
#include <memory>

namespace {

const QColor white(0xff, 0xff, 0xff);
const QColor frameBorder(0x10, 0x10, 0x0f);
const QColor frameFill(0x20, 0x20, 0x0f);
const QColor frameMenu(0x30, 0x30, 0x0f);
const QColor panelMenu(0x40, 0x40, 0x0f);
const QColor lineEditFocus(0x50, 0x50, 0x0f);
const QColor lineEditBorder(0x60, 0x60, 0x0f);
const QColor lineEditInner(0x70, 0x70, 0x0f);
const QColor lineEditFill(0x80, 0x80, 0x0f);
const QColor statusBarTop(0x90, 0x90, 0x0f);
const QColor dockBorder(0xa0, 0xa0, 0x0f);
const QColor dockFill(0xb0, 0xb0, 0x0f);
const QColor separatorFirst(0xc0, 0xc0, 0x0f);
const QColor separatorSecond(0xd0, 0xd0, 0x0f);

class StyleFramesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }

    // A white image of imageSize with element painted for option (its rect and state) and widget.
    QImage paint(QStyle::PrimitiveElement element, const QStyleOption &option, QSize imageSize,
                 const QWidget *widget = nullptr) const
    {
        QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(white);
        QPainter painter(&image);
        style.drawPrimitive(element, &option, &painter, widget);
        return image;
    }

    static QStyleOption enabledOption(const QRect &rect)
    {
        QStyleOption option;
        option.rect = rect;
        option.state = QStyle::State_Enabled;
        return option;
    }

    LTStyle style{QStringLiteral("ovaldraMenubar")};
};

// Compares every pixel of image with expected(x, y); reports the first few differences.
void expectPixels(const QImage &image, const std::function<QColor(int, int)> &expected,
                  const char *what)
{
    int reported = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor got = pixelColour(image, QPoint(x, y));
            const QColor want = expected(x, y);
            if (got != want && reported < 6) {
                ++reported;
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is "
                              << got.name().toStdString() << ", expected "
                              << want.name().toStdString();
            }
        }
    }
}

// The line-edit look of a 20 x 12 element at (0, 0): border lines one pixel inside with open
// corners (x 1 and 18 over rows 2..9, rows 1 and 10 over x 2..17), the inner rectangle adjusted
// by (2, 2, -3, -3) = (2, 2)-(16, 8) stroked over x 2..17 and rows 2..9, the fill adjusted by
// (3, 3, -3, -3) over x 3..16 and rows 3..8, the outermost ring untouched.
QColor lineEditPixel(int x, int y, const QColor &border)
{
    if (x == 0 || x == 19 || y == 0 || y == 11)
        return white;
    const bool borderColumn = (x == 1 || x == 18) && y >= 2 && y <= 9;
    const bool borderRow = (y == 1 || y == 10) && x >= 2 && x <= 17;
    if (borderColumn || borderRow)
        return border;
    if (x == 1 || x == 18)
        return white; // the four open corners
    if (x == 2 || x == 17 || y == 2 || y == 9)
        return lineEditInner;
    return lineEditFill;
}

} // namespace

TEST_F(StyleFramesTest, FocusRectangleMenuAndStatusBarPanels)
{
    struct Case
    {
        QStyle::PrimitiveElement element;
        std::function<QColor(int, int)> expected;
    };
    const Case cases[] = {
        {QStyle::PE_FrameFocusRect, [](int, int) { return white; }},
        {QStyle::PE_FrameMenu, [](int, int) { return frameMenu; }},
        {QStyle::PE_PanelMenu, [](int, int) { return panelMenu; }},
        // One line along the top edge, nothing filled.
        {QStyle::PE_PanelStatusBar, [](int, int y) { return y == 0 ? statusBarTop : white; }},
    };
    for (const Case &c : cases) {
        const QImage image = paint(c.element, enabledOption(QRect(0, 0, 12, 6)), QSize(12, 6));
        expectPixels(image, c.expected, "element");
    }
}

TEST_F(StyleFramesTest, LineEditPanelWithoutFocus)
{
    QLineEdit edit;
    const QImage image = paint(QStyle::PE_PanelLineEdit, enabledOption(QRect(0, 0, 20, 12)),
                               QSize(20, 12), &edit);
    expectPixels(image, [](int x, int y) { return lineEditPixel(x, y, lineEditBorder); },
                 "line edit");
}

// The widget's own border colour replaces the skin's border pen for the four lines only.
TEST_F(StyleFramesTest, LineEditPanelWithCustomBorderColour)
{
    const QColor custom(0x12, 0x34, 0x56);
    QLineEdit edit;
    edit.setProperty("custom_border_color", custom);
    const QImage image = paint(QStyle::PE_PanelLineEdit, enabledOption(QRect(0, 0, 20, 12)),
                               QSize(20, 12), &edit);
    expectPixels(image, [&custom](int x, int y) { return lineEditPixel(x, y, custom); },
                 "custom border");
}

// A focused field adds the rounded outline on the outermost ring; the rest is painted as before
// and the transparent brush of the outline stays on the painter.
TEST_F(StyleFramesTest, FocusedLineEditAddsTheRoundedOutline)
{
    for (const bool focused : {false, true}) {
        QImage image(20, 12, QImage::Format_ARGB32_Premultiplied);
        image.fill(white);
        QPainter painter(&image);
        QStyleOption option = enabledOption(QRect(0, 0, 20, 12));
        if (focused)
            option.state |= QStyle::State_HasFocus;
        style.drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, nullptr);
        EXPECT_EQ(painter.brush() == QBrush(Qt::transparent), focused);
        painter.end();

        int focusPixels = 0;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 20; ++x) {
                const bool ring = x == 0 || x == 19 || y == 0 || y == 11;
                const QColor got = pixelColour(image, QPoint(x, y));
                if (got == lineEditFocus)
                    ++focusPixels;
                if (!ring && !(x == 1 || x == 18 || y == 1 || y == 10)) {
                    EXPECT_EQ(got, lineEditPixel(x, y, lineEditBorder)) << x << ", " << y;
                }
            }
        }
        // The middle of each side of the outline lies on the ring.
        if (focused) {
            EXPECT_EQ(pixelColour(image, QPoint(0, 6)), lineEditFocus);
            EXPECT_EQ(pixelColour(image, QPoint(10, 0)), lineEditFocus);
            EXPECT_GT(focusPixels, 40);
        } else {
            EXPECT_EQ(focusPixels, 0);
        }
        // The four border lines are drawn over the outline.
        EXPECT_EQ(pixelColour(image, QPoint(1, 5)), lineEditBorder);
        EXPECT_EQ(pixelColour(image, QPoint(9, 10)), lineEditBorder);
    }
}

// Fields of combo boxes and spin boxes are painted by those controls, not by this element.
TEST_F(StyleFramesTest, LineEditInsideComboOrSpinBoxIsNotPainted)
{
    QComboBox combo;
    QSpinBox spin;
    QWidget plain;
    const QWidget *parents[] = {&combo, &spin};
    for (const QWidget *parent : parents) {
        QLineEdit edit(const_cast<QWidget *>(parent));
        QStyleOption option = enabledOption(QRect(0, 0, 20, 12));
        option.state |= QStyle::State_HasFocus;
        const QImage image = paint(QStyle::PE_PanelLineEdit, option, QSize(20, 12), &edit);
        expectPixels(image, [](int, int) { return white; }, parent->metaObject()->className());
    }
}

// A styled-panel frame of any widget but the combo-box popup gets the line-edit look, also when
// disabled (then at half opacity).
TEST_F(StyleFramesTest, StyledPanelFrameLooksLikeALineEdit)
{
    QFrame frame;
    QStyleOptionFrame option;
    option.rect = QRect(0, 0, 20, 12);
    option.state = QStyle::State_Enabled;
    option.frameShape = QFrame::StyledPanel;
    const QImage image = paint(QStyle::PE_Frame, option, QSize(20, 12), &frame);
    expectPixels(image, [](int x, int y) { return lineEditPixel(x, y, lineEditBorder); },
                 "styled panel");

    option.state = QStyle::State_None;
    QImage disabled(20, 12, QImage::Format_ARGB32_Premultiplied);
    disabled.fill(white);
    QPainter painter(&disabled);
    style.drawPrimitive(QStyle::PE_Frame, &option, &painter, &frame);
    EXPECT_DOUBLE_EQ(painter.opacity(), 0.5);
    painter.end();
    // The fill #80800f over white at half opacity: (0x80 + 0xff) / 2 = 0xbf, (0x0f + 0xff) / 2 = 0x87.
    const QColor fill = pixelColour(disabled, QPoint(8, 5));
    EXPECT_NEAR(fill.red(), 0xbf, 1);
    EXPECT_NEAR(fill.blue(), 0x87, 1);
}

// The popup of a combo box: filled, with an outline whose left and right lines lie on the
// element's edges and whose top and bottom lines lie one pixel outside it. The element is
// 20 x 10 at (0, 1) in a 20 x 12 image: outline rows 0 and 11, columns 0 and 19.
TEST_F(StyleFramesTest, ComboBoxPopupFrame)
{
    QComboBox combo;
    QWidget *container = combo.view()->parentWidget();
    ASSERT_NE(container, nullptr);
    ASSERT_STREQ(container->metaObject()->className(), "QComboBoxPrivateContainer");
    QStyleOptionFrame option;
    option.rect = QRect(0, 1, 20, 10);
    option.state = QStyle::State_Enabled;
    option.frameShape = QFrame::StyledPanel;
    const QImage image = paint(QStyle::PE_Frame, option, QSize(20, 12), container);
    expectPixels(image,
                 [](int x, int y) {
                     return x == 0 || x == 19 || y == 0 || y == 11 ? frameBorder : frameFill;
                 },
                 "combo popup");
}

// Frames of other shapes, and frames without a frame option, are the base style's.
TEST_F(StyleFramesTest, OtherFramesGoToTheBaseStyle)
{
    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("windows")));
    QFrame frame;
    struct Case
    {
        const char *name;
        bool frameOption;
        QFrame::Shape shape;
    };
    const Case cases[] = {{"box", true, QFrame::Box},
                          {"panel", true, QFrame::Panel},
                          {"window panel", true, QFrame::WinPanel},
                          {"horizontal line", true, QFrame::HLine},
                          {"plain option", false, QFrame::StyledPanel}};
    for (const Case &c : cases) {
        QStyleOptionFrame frameOption;
        QStyleOption plainOption;
        QStyleOption &option = c.frameOption ? frameOption : plainOption;
        option.rect = QRect(0, 0, 20, 12);
        option.state = QStyle::State_Enabled | QStyle::State_Sunken;
        option.palette = QPalette(QColor(0x40, 0x80, 0xc0));
        frameOption.frameShape = c.shape;
        frameOption.lineWidth = 2;

        const QImage ours = paint(QStyle::PE_Frame, option, QSize(20, 12), &frame);
        QImage base(20, 12, QImage::Format_ARGB32_Premultiplied);
        base.fill(white);
        QPainter painter(&base);
        windows->drawPrimitive(QStyle::PE_Frame, &option, &painter, &frame);
        painter.end();
        EXPECT_EQ(ours, base) << c.name;
    }
}

// A separator 10 x 30 at (0, 0) in a horizontal tool bar: r = rect adjusted by (10 / 2, 7, 0, -8)
// = (5, 7)-(9, 21); the first line at x = 5, the second at x = 4, both over rows 7..21. In a
// vertical bar (30 x 10) the lines lie across the full width on rows 1 and 2. The bar's own
// orientation counts, not the option's horizontal flag.
TEST_F(StyleFramesTest, ToolBarSeparator)
{
    QToolBar horizontalBar;
    horizontalBar.setOrientation(Qt::Horizontal);
    QToolBar verticalBar;
    verticalBar.setOrientation(Qt::Vertical);
    QWidget notABar;
    struct Case
    {
        const char *name;
        const QWidget *widget;
        QSize size;
        QStyle::State optionFlags;
        std::function<QColor(int, int)> expected;
    };
    const auto horizontal = [](int x, int y) {
        if (y < 7 || y > 21)
            return white;
        return x == 5 ? separatorFirst : x == 4 ? separatorSecond : white;
    };
    const auto vertical = [](int, int y) {
        return y == 1 ? separatorFirst : y == 2 ? separatorSecond : white;
    };
    const Case cases[] = {
        {"horizontal bar", &horizontalBar, QSize(10, 30), QStyle::State_Horizontal, horizontal},
        {"horizontal bar, vertical option", &horizontalBar, QSize(10, 30), QStyle::State_None,
         horizontal},
        {"vertical bar", &verticalBar, QSize(30, 10), QStyle::State_None, vertical},
        {"vertical bar, horizontal option", &verticalBar, QSize(30, 10),
         QStyle::State_Horizontal, vertical},
        {"not a tool bar", &notABar, QSize(10, 30), QStyle::State_Horizontal,
         [](int, int) { return white; }},
        {"no widget", nullptr, QSize(10, 30), QStyle::State_Horizontal,
         [](int, int) { return white; }},
    };
    for (const Case &c : cases) {
        QStyleOption option = enabledOption(QRect(QPoint(0, 0), c.size));
        option.state |= c.optionFlags;
        const QImage image =
            paint(QStyle::PE_IndicatorToolBarSeparator, option, c.size, c.widget);
        expectPixels(image, c.expected, c.name);
    }
}

namespace {

// A window 100 x 60 with a horizontal splitter at (10, 20), 80 x 40, of handle width 5 and the
// given widget sizes; the dock separator lies above it, 100 x 6 at (0, 15) (rows 15..20).
struct DockFixture
{
    explicit DockFixture(const QList<int> &sizes)
    {
        window.resize(100, 60);
        splitter = new QSplitter(Qt::Horizontal, &window);
        splitter->setHandleWidth(5);
        splitter->setChildrenCollapsible(false);
        for (int index = 0; index < sizes.size(); ++index)
            splitter->addWidget(new QWidget);
        splitter->setGeometry(10, 20, 80, 40);
        window.show();
        splitter->setSizes(sizes);
    }
    QWidget window;
    QSplitter *splitter = nullptr;
};

} // namespace

// Separator (0, 15)-(99, 20): r = (0, 15)-(98, 19) stroked covers x 0..99, rows 15..20; for a
// horizontal separator r2 = r adjusted by (0, 1, 1, 0) = (0, 16)-(99, 19) filled with the
// transparent pen over its whole width, so rows 16..19 are fill and only rows 15 and 20 keep the
// border. Joins of the splitter (handle 5, sizes 20, 30, 20): pos = -5 (first size skipped),
// 20, 55; a join at splitter x pos + 1, 3 wide, from splitter row -1: window x 31..33 and
// 66..68, from window row 19 down, so it opens the bottom border line at those columns. The
// clip keeps everything inside rows 15..20.
TEST_F(StyleFramesTest, DockSeparatorWithSplitterJoins)
{
    struct Case
    {
        const char *name;
        QList<int> sizes;
        std::function<bool(int)> joinColumn;
    };
    const Case cases[] = {
        {"three widgets", {20, 30, 20},
         [](int x) { return (x >= 31 && x <= 33) || (x >= 66 && x <= 68); }},
        {"one widget", {80}, [](int) { return false; }},
    };
    for (const Case &c : cases) {
        DockFixture fixture(c.sizes);
        ASSERT_EQ(fixture.splitter->sizes(), c.sizes) << c.name;
        QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(white);
        QPainter painter(&image);
        const QPen before(QColor(0x01, 0x02, 0x03));
        painter.setPen(before);
        const QStyleOption option = enabledOption(QRect(0, 15, 100, 6));
        style.drawPrimitive(QStyle::PE_IndicatorDockWidgetResizeHandle, &option, &painter,
                            &fixture.window);
        // The element saves and restores the painter.
        EXPECT_FALSE(painter.hasClipping()) << c.name;
        EXPECT_EQ(painter.pen(), before) << c.name;
        EXPECT_EQ(painter.brush(), QBrush()) << c.name;
        painter.end();
        expectPixels(image,
                     [&c](int x, int y) {
                         if (y < 15 || y > 20)
                             return white;
                         if (y == 15)
                             return dockBorder;
                         if (y == 20)
                             return c.joinColumn(x) ? dockFill : dockBorder;
                         return dockFill;
                     },
                     c.name);
    }
}

// Without splitters: a vertical separator 6 x 40 keeps its left and right border columns; r2 =
// (0, 0)-(4, 38) adjusted by (1, -2, 0, 2) = (1, -2)-(4, 40) fills x 1..4 over all rows, so the
// top and bottom lines between them are gone and x 5 stays border.
TEST_F(StyleFramesTest, VerticalDockSeparatorWithoutSplitters)
{
    QWidget window;
    const QImage image = paint(QStyle::PE_IndicatorDockWidgetResizeHandle,
                               enabledOption(QRect(0, 0, 6, 40)), QSize(6, 40), &window);
    expectPixels(image, [](int x, int) { return x == 0 || x == 5 ? dockBorder : dockFill; },
                 "vertical separator");
}
