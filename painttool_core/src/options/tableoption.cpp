/*
 * Fills a table slot by slot with framed widget cells and keeps one of them marked. The cell list
 * follows append order, so row * columns + column finds a cell. When the table's current cell
 * moves, its signal reaches the four-argument onCellSelected, which flips the marks and announces
 * the choice; a resize goes through resized to updateView instead. The panel can die before the
 * option, so code reaching into the grid tests for it first.
 */
#include "options/tableoption.h"

#include "options/imagesoption.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

// --- GridTableCell ---

GridTableCell::GridTableCell(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_content)
        layout->addWidget(m_content);
}

void GridTableCell::setSelected(bool selected)
{
    m_selected = selected;
}

void GridTableCell::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    ImagesDelegate::paintCellFrame(&painter, rect(), m_selected);
}

// --- GridTable ---

GridTable::StyledDelegate::StyledDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

// The empty body also drops the view's own selection highlight, which leaves the mark to the
// cell's frame.
void GridTable::StyledDelegate::paint(
    QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const
{ }

GridTable::GridTable(int columns, QWidget *parent)
    : QTableWidget(0, columns, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new StyledDelegate(this));
}

void GridTable::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    emit resized();
}

// --- TableOption ---

TableOption::TableOption(int columns, const QString &name, QObject *parent)
    : Option(name, parent)
    , m_panel(new QWidget)
{
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!name.isEmpty()) {
        m_titleLabel = new QLabel(name, m_panel);
        m_titleLabel->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_titleLabel);
    }
    m_table = new GridTable(columns, m_panel);
    layout->addWidget(m_table);
    setMulticolumn(true);
    connect(m_panel, &QObject::destroyed, this, &TableOption::widgetDestroyed);
    connect(m_table, &GridTable::resized, this, &TableOption::onTableResized);
    connect(m_table, &QTableWidget::currentCellChanged, this,
        qOverload<int, int, int, int>(&TableOption::onCellSelected));
}

TableOption::~TableOption()
{
    // Both links are cut before the delete, so tearing the widgets down cannot call back into this
    // object's slots.
    if (m_panel) {
        disconnect(m_panel, nullptr, this, nullptr);
        disconnect(m_table, nullptr, this, nullptr);
        delete m_panel.data();
    }
}

void TableOption::widgetDestroyed()
{
    m_panel = nullptr;
    // Table, title and cells go with the panel. Unlike m_panel, a QPointer, these are plain
    // pointers that would dangle.
    m_table = nullptr;
    m_titleLabel = nullptr;
    m_cells.clear();
}

void TableOption::append(GridTableCell *cell)
{
    if (!m_panel || !m_table || !cell)
        return;
    const int columns = m_table->columnCount();
    if (columns <= 0)
        return;
    // The number of cells so far is the next free slot: with 3 columns and 4 cells, 4 / 3 gives
    // row 1 and 4 % 3 gives column 1.
    const int n = m_cells.size();
    const int row = n / columns;
    const int column = n % columns;
    if (row >= m_table->rowCount())
        m_table->insertRow(row);
    m_cells.append(cell);
    m_table->setCellWidget(row, column, cell);
}

void TableOption::setCellSizeHint(const QSize &size)
{
    m_cellSizeHint = size;
    if (m_panel && m_table) {
        m_table->horizontalHeader()->setDefaultSectionSize(size.width());
        m_table->verticalHeader()->setDefaultSectionSize(size.height());
        m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    }
    updateView();
}

void TableOption::updateView()
{
    if (!m_panel || !m_table)
        return;
    const int columns = m_table->columnCount();
    if (columns <= 0)
        return;
    // A 300 pixel viewport with 4 columns gives a share of 75: a hint of 64 yields 75, a hint of
    // 100 stays 100 and the grid outgrows the viewport. An unset hint has width -1, so the share
    // wins.
    const int share = m_table->viewport()->width() / columns;
    m_table->horizontalHeader()->setDefaultSectionSize(qMax(share, m_cellSizeHint.width()));
}

int TableOption::rowCount() const
{
    return (m_panel && m_table) ? m_table->rowCount() : 0;
}

int TableOption::columnCount() const
{
    return (m_panel && m_table) ? m_table->columnCount() : 0;
}

GridTableCell *TableOption::cellAt(int row, int column) const
{
    const int columns = columnCount();
    if (row < 0 || column < 0 || row >= rowCount() || column >= columns)
        return nullptr;
    // The last row may be partly filled: with 3 columns and 4 cells, row 1, column 1 maps to 4,
    // past the end of the list, and yields null.
    const int linear = row * columns + column;
    return linear < m_cells.size() ? m_cells.at(linear) : nullptr;
}

void TableOption::setCurrentCell(int row, int column)
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return;
    m_table->setCurrentCell(row, column);
}

QWidget *TableOption::getCellWidget(int row, int column) const
{
    GridTableCell *cell = cellAt(row, column);
    return cell ? cell->getWidget() : nullptr;
}

void TableOption::setEnabled(bool b)
{
    if (m_panel)
        m_panel->setEnabled(b);
}

void TableOption::setDisabled(bool b)
{
    if (m_panel)
        m_panel->setEnabled(!b);
}

void TableOption::onTableResized()
{
    updateView();
}

void TableOption::onCellSelected(
    int currentRow, int currentColumn, int previousRow, int previousColumn)
{
    if (!m_panel || !m_table)
        return;
    GridTableCell *current = cellAt(currentRow, currentColumn);
    if (current) {
        // Unmarking comes before marking, so a cell that is both previous and current ends up
        // marked. Without a previous cell the table passes -1, for which cellAt returns null.
        if (GridTableCell *previous = cellAt(previousRow, previousColumn)) {
            previous->setSelected(false);
            previous->update();
        }
        current->setSelected(true);
        current->update();
        emit cellSelected(currentRow, currentColumn);
        return;
    }
    // An empty slot: back to the previous cell, which stays marked; the table's signal is held
    // so that going back is not announced as a new choice.
    const QSignalBlocker blocker(m_table);
    m_table->setCurrentCell(previousRow, previousColumn);
}

void TableOption::onCellSelected(int row, int column)
{
    if (!m_panel || !m_table)
        return;
    // This must run before the table moves: until then currentRow and currentColumn still name the
    // cell to unmark.
    onCellSelected(row, column, m_table->currentRow(), m_table->currentColumn());
    m_table->setCurrentCell(row, column, QItemSelectionModel::Select);
}
