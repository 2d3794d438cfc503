#pragma once

// A grid of widgets with one selected cell (TableOption, its GridTable and the GridTableCell
// that frames each content widget like a picture cell).
//
// The TableOption makes its panel once, in its constructor, and deletes it when it goes unless
// it was destroyed elsewhere first (every operation that needs it then does nothing). The panel
// owns the table and the title; the table owns the cells set into it, and each cell its content
// widget. GUI thread only.

#include "options/option.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QWidget>

class QLabel;

// One cell: its content widget fills it in a zero-margin layout; the cell's frame shows whether
// it is the selected one.
class GridTableCell : public QWidget, public QTableWidgetItem
{
    Q_OBJECT

public:
    // Takes content (may be null) as its child.
    explicit GridTableCell(QWidget *content, QWidget *parent = nullptr);

    // Stored; shown at the next repaint.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QWidget *getWidget() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_content;
    bool m_selected = false;
};

// The table of cells: no headers, no grid, no editing; every cell paints itself.
class GridTable : public QTableWidget
{
    Q_OBJECT

public:
    // Draws nothing: cells are widgets.
    class StyledDelegate : public QStyledItemDelegate
    {
    public:
        explicit StyledDelegate(QObject *parent = nullptr);
        void paint(QPainter *painter, const QStyleOptionViewItem &option,
            const QModelIndex &index) const override;
    };

    explicit GridTable(int columns, QWidget *parent = nullptr);

signals:
    void resized();

protected:
    void resizeEvent(QResizeEvent *event) override;
};

class TableOption : public Option
{
    Q_OBJECT

public:
    TableOption(int columns, const QString &name, QObject *parent = nullptr);
    ~TableOption() override;

    // The panel (the grid under the title); null once destroyed.
    virtual QWidget *widget() const { return m_panel; }

    // Puts cell into the next slot, row by row, adding a row when needed.
    void append(GridTableCell *cell);
    // Fixed rows of the hint's height, columns at least the hint's width.
    void setCellSizeHint(const QSize &size);
    // Columns share the viewport's width but never shrink below the hint's width.
    void updateView();
    int rowCount() const;
    int columnCount() const;
    // Within the grid's rows and columns only.
    void setCurrentCell(int row, int column);
    // The content widget there; null outside the grid or for an empty slot.
    QWidget *getCellWidget(int row, int column) const;
    GridTable *table() const { return m_panel ? m_table : nullptr; }

public slots:
    void setEnabled(bool b) override;
    void setDisabled(bool b) override;
    void onTableResized();
    // The table's current cell moved: a cell is marked and announced; an empty slot after the
    // last cell sends the current cell back to the previous one, announcing nothing.
    void onCellSelected(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void onCellSelected(int row, int column);
    void widgetDestroyed();

signals:
    void cellSelected(int row, int column);

private:
    GridTableCell *cellAt(int row, int column) const;

    QPointer<QWidget> m_panel;
    QLabel *m_titleLabel = nullptr;
    GridTable *m_table = nullptr;
    QList<GridTableCell *> m_cells;
    QSize m_cellSizeHint;
};
