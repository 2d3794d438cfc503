#pragma once

// The custom library browser: the user's own nodes, objects and materials, kept in the
// application's settings ("customList" holds the entry keys in the order they were added; each
// key + "_name", "_path", "_nodeCount", "_data" and "_isMaterial" holds one value of the entry),
// listed on two pages, "Nodes / Objects Library" and "Materials Library". Entries are dragged
// into node-graph views and onto objects, renamed in place and deleted from a context menu.

#include "ui_ovcustombrowser.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QButtonGroup;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
QT_END_NAMESPACE

// Rows carry in column 0 the drag kind "Insert:CustomLibraryItem" (role 256), the entry's key
// (role 257) and its material flag (role 258); dragging a row gives the tree's item-model drag
// data. Only keys in the braced form of a uuid (38 characters, any letter case) are entries: a
// listed key of another form gives no row and is never made part of a settings key.
//
// The browser reads the settings when it is made and on syncronize; a name edit and a delete are
// written at once through a settings object made for the operation, and announced with
// customLibraryModified, so that the owner can bring its other browsers in step.
//
// Ownership: the form, the rows and the page buttons are the browser's; the current row is one of
// its rows, or none. Interface thread only.
class OVCustomBrowser : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DragKindRole = Qt::UserRole;
    static constexpr int KeyRole = Qt::UserRole + 1;
    static constexpr int MaterialRole = Qt::UserRole + 2;

    // Whether key is the braced text form of a uuid, the only form of an entry's key.
    static bool isEntryKey(const QString &key);

    explicit OVCustomBrowser(QWidget *parent = nullptr);
    ~OVCustomBrowser() override;

    // Rebuilds both trees from the settings, in the order of "customList".
    void syncronize();
    // Adds the row of the entry of key unless the key is shown already or is no entry key.
    void addToBrowser(const QString &key);
    // Hides the title bar and shows the materials page.
    void setMaterialMode();
    QTreeWidget *materialTreeWidget() const { return ui.materialsTreeWidget; }
    QTreeWidget *nodesTreeWidget() const { return ui.nodesTreeWidget; }

    // The keys of the rows shown, in the order they were added.
    QStringList keyList() const { return m_keyList; }
    // The row the current-item signal or the context menu last named; null after a delete.
    QTreeWidgetItem *currentRow() const { return m_currentRow; }
    QToolButton *showNodesButton() const { return m_showNodesButton; }
    QToolButton *showMaterialsButton() const { return m_showMaterialsButton; }
    const Ui_OVCustomBrowser &form() const { return ui; }

public slots:
    void showNodesButton_clicked();
    void showMaterialsButton_clicked();
    void on_nodesTreeWidget_currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    // Stores an edited name (column 0) under the row's key + "_name".
    void on_nodesTreeWidget_itemChanged(QTreeWidgetItem *row, int column);
    void on_nodesTreeWidget_customContextMenuRequested(const QPoint &position);
    void on_materialsTreeWidget_currentItemChanged(
        QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void on_materialsTreeWidget_itemChanged(QTreeWidgetItem *row, int column);
    void on_materialsTreeWidget_customContextMenuRequested(const QPoint &position);
    // Deletes the current row's entry from the settings and the row; nothing without one.
    void on_actionDelete_triggered();

signals:
    // A name edit was stored, or an entry was deleted, by browser.
    void customLibraryModified(OVCustomBrowser *browser);

private:
    void storeEditedName(QTreeWidget *tree, QTreeWidgetItem *row, int column);
    // Makes the row at position of tree current and, with one, shows the context menu.
    void showContextMenu(QTreeWidget *tree, const QPoint &position);

    Ui_OVCustomBrowser ui;
    QStringList m_keyList;
    QTreeWidgetItem *m_currentRow = nullptr;
    QButtonGroup *m_pageButtons = nullptr;
    QToolButton *m_showNodesButton = nullptr;
    QToolButton *m_showMaterialsButton = nullptr;
};
