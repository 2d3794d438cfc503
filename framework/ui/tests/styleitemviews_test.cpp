// The application style's item-view item panel under the test skin (data/styles.xml). Its row
// gradients change only in red, from #00 to #f0: selected items green #30 blue #70 with pen
// #ffff00, unselected green #a0 blue #10 with pen #00ffff. Icon-mode lists: text gradient green
// #60 blue #c0, icon gradient #c0c000 to #4000c0.

#include "ltui_style.h"

#include "testskin.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOption>
#include <QTableView>

#include <cstdlib>
#include <string>

namespace {

const QColor white(Qt::white);
const QColor selectedPen(0xff, 0xff, 0x00);
const QColor notSelectedPen(0x00, 0xff, 0xff);

class StyleItemViewsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(useTestSkin()); }

    static QImage blank(int width, int height)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(white);
        return image;
    }

    LTStyle style {QStringLiteral("ovaldraMenubar")};
};

// A pixel of a row-panel image read as one letter: P the item's pen, G its gradient (green and
// blue of the state's gradient), W untouched, X anything else.
char classify(const QImage &image, int x, int y, bool selected)
{
    const QColor colour = pixelColour(image, QPoint(x, y));
    if (colour == white)
        return 'W';
    if (colour == (selected ? selectedPen : notSelectedPen))
        return 'P';
    const int green = selected ? 0x30 : 0xa0;
    const int blue = selected ? 0x70 : 0x10;
    if (colour.green() == green && colour.blue() == blue)
        return 'G';
    return 'X';
}

// Compares a row or column of letters with an expected pattern; '?' matches anything (the
// rounded outline's exact pixels are the painter's rounding of a fractional rectangle).
bool matches(const std::string &pattern, const std::string &seen)
{
    if (pattern.size() != seen.size())
        return false;
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != seen[i])
            return false;
    return true;
}

QStyleOptionViewItem rowItem(const QRect &rect, QStyleOptionViewItem::ViewItemPosition position,
    bool selected, Qt::LayoutDirection direction = Qt::LeftToRight)
{
    QStyleOptionViewItem item;
    item.rect = rect;
    item.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    item.viewItemPosition = position;
    item.direction = direction;
    return item;
}

TEST_F(StyleItemViewsTest, CellPanelsBySeparatorPosition)
{
    // One 20 x 20 cell at (0, 0): lines run over rows 1..18, fills over rows 2..17. Row 9,
    // columns 0..19:
    //   Beginning: fill 2..18, line at 18 over it
    //   Middle:    fill 0..18, lines at 0, 1 and 18 over it
    //   End:       fill 0..17, lines at 0 and 1
    //   OnlyOne:   fill 2..17, no lines
    //   Invalid:   the outline only
    // Column 10, rows 0..19: fill rows 2..17 (Invalid: nothing inside the outline).
    const std::string beginning = "W?GGGGGGGGGGGGGGGGPW";
    const std::string middle = "PPGGGGGGGGGGGGGGGGPW";
    const std::string end = "PPGGGGGGGGGGGGGGGG?W";
    const std::string onlyOne = "W?GGGGGGGGGGGGGGGG?W";
    const std::string invalid = "W?WWWWWWWWWWWWWWWW?W";
    const std::string filledColumn = "W?GGGGGGGGGGGGGGGG?W";
    const std::string emptyColumn = "W?WWWWWWWWWWWWWWWW?W";
    using Item = QStyleOptionViewItem;
    struct Case
    {
        const char *name;
        Item::ViewItemPosition position;
        bool selected;
        Qt::LayoutDirection direction;
        std::string row9;
        std::string column10;
    };
    const Case cases[] = {
        {"beginning", Item::Beginning, false, Qt::LeftToRight, beginning, filledColumn},
        {"middle", Item::Middle, false, Qt::LeftToRight, middle, filledColumn},
        {"end", Item::End, false, Qt::LeftToRight, end, filledColumn},
        {"only one", Item::OnlyOne, false, Qt::LeftToRight, onlyOne, filledColumn},
        {"invalid", Item::Invalid, false, Qt::LeftToRight, invalid, emptyColumn},
        {"selected beginning", Item::Beginning, true, Qt::LeftToRight, beginning, filledColumn},
        {"selected end", Item::End, true, Qt::LeftToRight, end, filledColumn},
        {"selected only one", Item::OnlyOne, true, Qt::LeftToRight, onlyOne, filledColumn},
        // Right to left, the first cell is painted as the last and the other way round.
        {"right-to-left beginning", Item::Beginning, false, Qt::RightToLeft, end, filledColumn},
        {"right-to-left end", Item::End, false, Qt::RightToLeft, beginning, filledColumn},
        {"right-to-left middle", Item::Middle, false, Qt::RightToLeft, middle, filledColumn},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = blank(20, 20);
        QPainter painter(&image);
        const QStyleOptionViewItem item
            = rowItem(QRect(0, 0, 20, 20), c.position, c.selected, c.direction);
        style.drawPrimitive(QStyle::PE_PanelItemViewItem, &item, &painter);
        painter.end();
        std::string row9;
        std::string column10;
        for (int i = 0; i < 20; ++i) {
            row9 += classify(image, i, 9, c.selected);
            column10 += classify(image, 10, i, c.selected);
        }
        EXPECT_TRUE(matches(c.row9, row9)) << c.row9 << " vs " << row9;
        EXPECT_TRUE(matches(c.column10, column10)) << c.column10 << " vs " << column10;
    }
}

TEST_F(StyleItemViewsTest, TableRowOfThreeCellsShowsTheSeparatorLines)
{
    // Cells of 20 x 20 at x = 0, 20 and 40. The first draws a line one pixel inside its right
    // edge (18); the middle one on its left edge (20), one inside it (21) and one inside its
    // right edge (38); the last the two at its left (40, 41). Lines span rows 1..18, so rows 2..17
    // (inside the fills) show them over the gradient.
    QImage image = blank(60, 20);
    QPainter painter(&image);
    using Item = QStyleOptionViewItem;
    const Item::ViewItemPosition positions[] = {Item::Beginning, Item::Middle, Item::End};
    for (int cell = 0; cell < 3; ++cell) {
        const QStyleOptionViewItem item
            = rowItem(QRect(20 * cell, 0, 20, 20), positions[cell], false);
        style.drawPrimitive(QStyle::PE_PanelItemViewItem, &item, &painter);
    }
    painter.end();
    //                         0         1         2         3         4         5
    //                         012345678901234567890123456789012345678901234567890123456789
    const std::string row = "W?GGGGGGGGGGGGGGGGPWPPGGGGGGGGGGGGGGGGPWPPGGGGGGGGGGGGGGGG?W";
    for (int y = 2; y <= 17; ++y) {
        std::string seen;
        for (int x = 0; x < 60; ++x)
            seen += classify(image, x, y, false);
        EXPECT_TRUE(matches(row, seen)) << "row " << y << ": " << seen;
    }
    for (int x : {18, 20, 21, 38, 40, 41}) {
        EXPECT_EQ(notSelectedPen, pixelColour(image, QPoint(x, 1))) << x;
        EXPECT_EQ(notSelectedPen, pixelColour(image, QPoint(x, 18))) << x;
        EXPECT_EQ(white, pixelColour(image, QPoint(x, 0))) << x;
        EXPECT_EQ(white, pixelColour(image, QPoint(x, 19))) << x;
    }
}

TEST_F(StyleItemViewsTest, RowGradientRunsDownTheCell)
{
    // Start (0, top + 2) = (0, 2), final stop (0, bottom - 2) = (0, 17); a pixel row y is
    // sampled at y + 0.5, so red = 240 * (y + 0.5 - 2) / 15, clamped to 0..240.
    QImage image = blank(20, 20);
    QPainter painter(&image);
    const QStyleOptionViewItem item
        = rowItem(QRect(0, 0, 20, 20), QStyleOptionViewItem::OnlyOne, true);
    style.drawPrimitive(QStyle::PE_PanelItemViewItem, &item, &painter);
    painter.end();
    struct Case
    {
        int row;
        int red;
    };
    const Case cases[] = {{2, 8}, {9, 120}, {13, 184}, {17, 240}};
    for (const Case &c : cases) {
        const QColor colour = pixelColour(image, QPoint(10, c.row));
        EXPECT_LE(std::abs(colour.red() - c.red), 4) << "row " << c.row << ": " << colour.red();
        EXPECT_EQ(0x30, colour.green());
        EXPECT_EQ(0x70, colour.blue());
    }
}

TEST_F(StyleItemViewsTest, CellWithAnIndexWidgetGetsNoPanelButThePen)
{
    QStandardItemModel model(1, 2);
    QTableView view;
    view.setModel(&model);
    view.setIndexWidget(model.index(0, 0), new QLabel(QStringLiteral("editor")));

    struct Case
    {
        int column;
        bool panel;
    };
    for (const Case &c : {Case {0, false}, Case {1, true}}) {
        SCOPED_TRACE(c.column);
        QImage image = blank(20, 20);
        QPainter painter(&image);
        QStyleOptionViewItem item
            = rowItem(QRect(0, 0, 20, 20), QStyleOptionViewItem::OnlyOne, false);
        item.index = model.index(0, c.column);
        style.drawPrimitive(QStyle::PE_PanelItemViewItem, &item, &painter, &view);
        EXPECT_EQ(notSelectedPen, painter.pen().color());
        painter.end();
        EXPECT_EQ(c.panel ? 'G' : 'W', classify(image, 10, 9, false));
    }
}

TEST_F(StyleItemViewsTest, OptionOfAnotherKindPaintsNothing)
{
    QStyleOption plain;
    plain.state = QStyle::State_Enabled | QStyle::State_Selected;
    plain.rect = QRect(0, 0, 20, 20);
    QImage image = blank(20, 20);
    QPainter painter(&image);
    style.drawPrimitive(QStyle::PE_PanelItemViewItem, &plain, &painter);
    painter.end();
    EXPECT_EQ(blank(20, 20), image);
}

// An icon-mode list and an item option laid out as such a list lays out its items: a 32 x 32
// icon above the text, in a 60 x 70 item at (20, 20).
class IconModeItemTest : public StyleItemViewsTest
{
protected:
    void SetUp() override
    {
        view.setViewMode(QListView::IconMode);
        item.rect = QRect(20, 20, 60, 70);
        item.state = QStyle::State_Enabled;
        item.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        item.text = QStringLiteral("Item");
        QPixmap icon(32, 32);
        icon.fill(Qt::black);
        item.icon = QIcon(icon);
        item.decorationSize = QSize(32, 32);
        item.decorationPosition = QStyleOptionViewItem::Top;
        item.displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
        item.font = view.font();
        item.fontMetrics = QFontMetrics(item.font);
    }

    QImage paintItem()
    {
        QImage image = blank(100, 110);
        QPainter painter(&image);
        style.drawPrimitive(QStyle::PE_PanelItemViewItem, &item, &painter, &view);
        painter.end();
        return image;
    }

    QListView view;
    QStyleOptionViewItem item;
};

TEST_F(IconModeItemTest, UnselectedItemGetsNothing)
{
    EXPECT_EQ(blank(100, 110), paintItem());
}

TEST_F(IconModeItemTest, SelectedItemGetsTextAndIconPanelsAcrossTheItem)
{
    item.state |= QStyle::State_Selected;
    // The text area: its sub-element rectangle raised one row, as wide as the item; filled
    // inside by 2. The icon area: its sub-element rectangle grown 2 rows up and down, as wide
    // as the item; filled inside by 2 with the last stop's flat colour (#4000c0), as the icon
    // gradient keeps its default ends (0, 0) and (1, 1), far up-left of the item.
    QRect text = style.subElementRect(QStyle::SE_ItemViewItemText, &item, &view);
    text = QRect(20, text.top() - 1, 60, text.bottom() - text.top() + 2);
    QRect icon = style.subElementRect(QStyle::SE_ItemViewItemDecoration, &item, &view);
    icon = QRect(20, icon.top() - 2, 60, icon.height() + 4);
    const QRect textFill = text.adjusted(2, 2, -2, -2);
    const QRect iconFill = icon.adjusted(2, 2, -2, -2);
    ASSERT_FALSE(textFill.intersects(iconFill));
    ASSERT_GE(textFill.height(), 2);

    const QImage image = paintItem();
    const QColor iconFlat(0x40, 0x00, 0xc0);
    for (int y = iconFill.top(); y <= iconFill.bottom(); ++y)
        for (int x : {iconFill.left(), iconFill.center().x(), iconFill.right()})
            EXPECT_EQ(iconFlat, pixelColour(image, QPoint(x, y))) << x << "," << y;
    // Both fills reach across the item, 2 pixels in from its sides.
    EXPECT_EQ(white, pixelColour(image, QPoint(19, iconFill.center().y())));
    EXPECT_NE(iconFlat, pixelColour(image, QPoint(21, iconFill.center().y())));

    // The text fill: green #60, blue #c0, red rising from its top row to its bottom row.
    const QColor top = pixelColour(image, QPoint(50, textFill.top()));
    const QColor bottom = pixelColour(image, QPoint(50, textFill.bottom()));
    for (const QColor &colour : {top, bottom, pixelColour(image, QPoint(22, textFill.top())),
             pixelColour(image, QPoint(77, textFill.bottom()))}) {
        EXPECT_EQ(0x60, colour.green());
        EXPECT_EQ(0xc0, colour.blue());
    }
    EXPECT_LT(top.red(), bottom.red());
    // Between the panels and outside the item nothing is painted.
    EXPECT_EQ(white, pixelColour(image, QPoint(50, 5)));
    EXPECT_EQ(white, pixelColour(image, QPoint(90, textFill.top())));
}

} // namespace
