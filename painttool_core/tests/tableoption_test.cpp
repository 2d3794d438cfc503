// The widget grid: cells laid out row by row, the selected cell and the empty slots after the
// last one, column widths that fill the viewport but keep the hint, and a panel destroyed
// elsewhere.

#include "options/tableoption.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Appends count cells labelled "0", "1" and so on and returns them in that order, so an index is
// also a slot counted row by row: in three columns cells.at(4) sits in row 1, column 1.
QList<GridTableCell *> fillGrid(TableOption &grid, int count)
{
    QList<GridTableCell *> cells;
    for (int i = 0; i < count; ++i) {
        auto *cell = new GridTableCell(new QLabel(QString::number(i)));
        grid.append(cell);
        cells << cell;
    }
    return cells;
}

TEST(TableOption, FiveCellsInThreeColumnsMakeTwoRows)
{
    TableOption grid(3, QStringLiteral("Cells"));
    const QList<GridTableCell *> cells = fillGrid(grid, 5);
    // Five cells in three columns round up to two rows, which leaves one slot of the second row
    // empty.
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.columnCount(), 3);
    EXPECT_TRUE(grid.isMulticolumn());
    // findChild prefers a direct child to deeper ones, so it finds the title and not one of the
    // cells' number labels.
    ASSERT_NE(grid.widget()->findChild<QLabel *>(), nullptr);
    EXPECT_EQ(grid.widget()->findChild<QLabel *>()->text(), QStringLiteral("Cells"));

    // The option hands out the content a cell wraps, while the table itself holds the wrapping
    // cell.
    EXPECT_EQ(grid.getCellWidget(1, 1), cells.at(4)->getWidget());
    EXPECT_EQ(grid.table()->cellWidget(1, 1), cells.at(4));
    // The empty sixth slot and places outside the grid.
    EXPECT_EQ(grid.getCellWidget(1, 2), nullptr);
    EXPECT_EQ(grid.getCellWidget(2, 0), nullptr);
    EXPECT_EQ(grid.getCellWidget(0, 3), nullptr);
    EXPECT_EQ(grid.getCellWidget(-1, 0), nullptr);
}

TEST(TableOption, ChoosingACellMarksItAndEmptySlotsSendTheChoiceBack)
{
    TableOption grid(3, QStringLiteral("Cells"));
    const QList<GridTableCell *> cells = fillGrid(grid, 5);
    // The spy starts after the grid is filled, so it counts only the choices made below.
    QSignalSpy selected(&grid, &TableOption::cellSelected);
    grid.setCurrentCell(0, 0);
    grid.setCurrentCell(0, 1);
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected.at(1), QList<QVariant>({0, 1}));
    EXPECT_FALSE(cells.at(0)->isSelected());
    EXPECT_TRUE(cells.at(1)->isSelected());

    // As a click on the empty slot would.
    grid.table()->setCurrentCell(1, 2);
    // The table's current cell went to the empty slot and back to (0, 1), and neither step may be
    // reported as a choice.
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(grid.table()->currentRow(), 0);
    EXPECT_EQ(grid.table()->currentColumn(), 1);
    EXPECT_TRUE(cells.at(1)->isSelected());

    // Outside the grid nothing happens.
    grid.setCurrentCell(2, 0);
    grid.setCurrentCell(0, 3);
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(grid.table()->currentColumn(), 1);
}

TEST(TableOption, ColumnsFillTheViewportButKeepTheHint)
{
    TableOption grid(3, QString());
    fillGrid(grid, 5);
    // Only direct children are searched, because the cells' own labels are QLabels too and would
    // be found deeper down.
    EXPECT_EQ(grid.widget()->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly), nullptr);
    grid.setCellSizeHint(QSize(40, 30));
    EXPECT_EQ(grid.table()->verticalHeader()->defaultSectionSize(), 30);
    EXPECT_EQ(grid.table()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);

    QWidget *panel = grid.widget();
    GridTable *table = grid.table();
    panel->resize(300, 200);
    panel->show();
    QApplication::processEvents();
    // What the table's frame takes from its width. Adding it to the panel's width below gives the
    // viewport the exact width of the case, which the ASSERT confirms first.
    const int frame = table->width() - table->viewport()->width();
    struct Case
    {
        int viewportWidth;
        int columnWidth;
    };
    // 200 / 3 = 66 pixels; 90 / 3 = 30 stays at the hint's 40.
    for (const Case c : {Case {200, 66}, Case {90, 40}}) {
        panel->resize(c.viewportWidth + frame, 200);
        panel->show();
        QApplication::processEvents();
        ASSERT_EQ(table->viewport()->width(), c.viewportWidth);
        EXPECT_EQ(table->horizontalHeader()->defaultSectionSize(), c.columnWidth);
        // The last column gets no remainder: 200 - 3 x 66 leaves 2 pixels unused.
        EXPECT_EQ(table->columnWidth(2), c.columnWidth);
    }
}

TEST(TableOption, ACellsContentFillsIt)
{
    TableOption grid(2, QStringLiteral("Cells"));
    const QList<GridTableCell *> cells = fillGrid(grid, 2);
    grid.setCellSizeHint(QSize(50, 40));
    grid.widget()->resize(200, 120);
    grid.widget()->show();
    QApplication::processEvents();
    // A child's geometry and its parent's rect() share one coordinate system, so equality means no
    // margin on any side.
    EXPECT_EQ(cells.at(0)->getWidget()->geometry(), cells.at(0)->rect());
    EXPECT_EQ(cells.at(0)->height(), 40);
}

TEST(TableOption, APanelDestroyedElsewhereLeavesNothingToDo)
{
    TableOption grid(3, QStringLiteral("Cells"));
    fillGrid(grid, 2);
    QSignalSpy selected(&grid, &TableOption::cellSelected);
    // The option outlives its panel here; from now on each call has to cope with a null widget and
    // table.
    delete grid.widget();
    EXPECT_EQ(grid.widget(), nullptr);
    EXPECT_EQ(grid.table(), nullptr);
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.columnCount(), 0);
    // This cell lives on the stack, so append must not pass it to anything that would delete it.
    GridTableCell stray(nullptr);
    grid.append(&stray);
    grid.setCellSizeHint(QSize(10, 10));
    grid.setCurrentCell(0, 0);
    grid.setEnabled(false);
    grid.onCellSelected(0, 0);
    EXPECT_EQ(grid.getCellWidget(0, 0), nullptr);
    // Neither the setter nor the slot called directly may report a choice without a table.
    EXPECT_EQ(selected.count(), 0);
}

TEST(TableOption, EnablingReachesThePanel)
{
    TableOption grid(3, QStringLiteral("Cells"));
    grid.setEnabled(false);
    EXPECT_FALSE(grid.widget()->isEnabled());
    grid.setDisabled(false);
    EXPECT_TRUE(grid.widget()->isEnabled());
}

} // namespace
