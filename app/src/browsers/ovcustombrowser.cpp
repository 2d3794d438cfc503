/*
 * Shows library entries from the application settings as rows in two trees, one for materials and
 * one for the rest, and writes renames and deletions straight back. A rebuild drops the rows and
 * passes the listed keys one by one to addToBrowser, which picks the tree by the entry's material
 * flag. The tree signals arrive in thin slots that forward to shared helpers or set m_currentRow,
 * the one field both trees write and the delete action reads. Settings are synced before
 * customLibraryModified goes out, because a receiver may rebuild the trees during the signal.
 */
#include "ovcustombrowser.h"

#include "ltui_titlebar.h"
#include "ltui_userprompts.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString customListKey = QStringLiteral("customList");
const QString dragKind = QStringLiteral("Insert:CustomLibraryItem");

// The five values of an entry, as suffixes of its key.
const QStringList entryValueSuffixes {QStringLiteral("_name"), QStringLiteral("_path"),
    QStringLiteral("_nodeCount"), QStringLiteral("_data"), QStringLiteral("_isMaterial")};

// An absent list reads as an empty one, so settings without entries give two empty trees.
QStringList listedKeys(const QSettings &settings)
{
    return settings.contains(customListKey) ? settings.value(customListKey).toStringList()
                                            : QStringList();
}

void prepareTree(QTreeWidget *tree)
{
    tree->setColumnWidth(0, 260);
    tree->setDragEnabled(true);
    tree->setAcceptDrops(false);
    tree->setDragDropMode(QAbstractItemView::DragOnly);
    // With this policy the tree emits customContextMenuRequested, which the two menu slots answer.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
}

} // namespace

bool OVCustomBrowser::isEntryKey(const QString &key)
{
    static const QRegularExpression braced(QStringLiteral(
        "^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    // 38 is 32 hex digits, 4 hyphens and 2 braces. The size is tested as well because $ also
    // matches before a final newline: a valid key with a newline after it has 39 characters and is
    // refused.
    return key.size() == 38 && braced.match(key).hasMatch();
}

OVCustomBrowser::OVCustomBrowser(QWidget *parent)
    : QWidget(parent)
{
    // setupUi also connects the slots named after a form object and its signal, such as
    // on_actionDelete_triggered, so the handlers are live before the trees are filled.
    ui.setupUi(this);
    m_pageButtons = new QButtonGroup(this);
    m_pageButtons->setExclusive(true);
    auto makeButton = [this](const QString &text, void (OVCustomBrowser::*slot)()) {
        auto *button = new QToolButton(ui.titleBar);
        button->setText(text);
        button->setCheckable(true);
        m_pageButtons->addButton(button);
        connect(button, &QToolButton::clicked, this, slot);
        return button;
    };
    ui.titleBar->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_showNodesButton
        = makeButton(tr("Nodes / Objects Library"), &OVCustomBrowser::showNodesButton_clicked);
    // setChecked raises toggled but not clicked, so no page slot runs here; the constructor's last
    // line sets the page.
    m_showNodesButton->setChecked(true);
    ui.titleBar->addToolButton(m_showNodesButton);
    m_showMaterialsButton
        = makeButton(tr("Materials Library"), &OVCustomBrowser::showMaterialsButton_clicked);
    ui.titleBar->addToolButton(m_showMaterialsButton);
    ui.titleBar->addSpacerItem(
        new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));

    prepareTree(ui.nodesTreeWidget);
    prepareTree(ui.materialsTreeWidget);
    syncronize();
    ui.stackedWidget->setCurrentIndex(0);
}

OVCustomBrowser::~OVCustomBrowser() = default;

void OVCustomBrowser::syncronize()
{
    // Clearing a tree deletes its rows, so the pointer to one of them is dropped first. The second
    // reset covers a current-item signal that writes the field while the trees are being cleared.
    m_currentRow = nullptr;
    ui.nodesTreeWidget->clear();
    ui.materialsTreeWidget->clear();
    m_keyList.clear();
    m_currentRow = nullptr;

    const QSettings settings;
    const QStringList keys = listedKeys(settings);
    for (const QString &key : keys)
        addToBrowser(key);
}

void OVCustomBrowser::addToBrowser(const QString &key)
{
    // A list of A, B, A gives two rows, A and B.
    if (!isEntryKey(key) || m_keyList.contains(key))
        return;
    const QSettings settings;
    const QVariant name = settings.value(key + QStringLiteral("_name"));
    const QVariant nodeCount = settings.value(key + QStringLiteral("_nodeCount"));
    // An entry without a stored flag counts as no material and lands in the nodes tree.
    const bool isMaterial = settings.value(key + QStringLiteral("_isMaterial"), false).toBool();

    // Complete before it enters a tree, so that filling the tree stores nothing.
    auto *row = new QTreeWidgetItem();
    row->setText(0, name.isValid() ? name.toString() : QString());
    // A missing count leaves the cell empty, while a stored text that is no number shows as 0.
    row->setText(1, nodeCount.isValid() ? QString::number(nodeCount.toInt()) : QString());
    row->setData(0, DragKindRole, dragKind);
    row->setData(0, KeyRole, key);
    row->setData(0, MaterialRole, isMaterial);
    row->setFlags(
        Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
    QTreeWidget *tree = isMaterial ? ui.materialsTreeWidget : ui.nodesTreeWidget;
    tree->addTopLevelItem(row);
    m_keyList.append(key);
}

void OVCustomBrowser::setMaterialMode()
{
    // Without the title bar the user has no page buttons, so the view stays on the materials.
    ui.titleBar->hide();
    ui.stackedWidget->setCurrentIndex(1);
}

void OVCustomBrowser::showNodesButton_clicked()
{
    ui.stackedWidget->setCurrentIndex(0);
}

void OVCustomBrowser::showMaterialsButton_clicked()
{
    ui.stackedWidget->setCurrentIndex(1);
}

void OVCustomBrowser::on_nodesTreeWidget_currentItemChanged(
    QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    Q_UNUSED(previous)
    m_currentRow = current;
}

void OVCustomBrowser::on_materialsTreeWidget_currentItemChanged(
    QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    Q_UNUSED(previous)
    m_currentRow = current;
}

void OVCustomBrowser::on_nodesTreeWidget_itemChanged(QTreeWidgetItem *row, int column)
{
    storeEditedName(ui.nodesTreeWidget, row, column);
}

void OVCustomBrowser::on_materialsTreeWidget_itemChanged(QTreeWidgetItem *row, int column)
{
    storeEditedName(ui.materialsTreeWidget, row, column);
}

void OVCustomBrowser::storeEditedName(QTreeWidget *tree, QTreeWidgetItem *row, int column)
{
    // Changes in the count column, or in a row that is not a top-level row of this tree, are not
    // stored.
    if (!row || column != 0 || row->treeWidget() != tree || row->parent())
        return;
    const QString key = row->data(0, KeyRole).toString();
    if (!isEntryKey(key))
        return;
    QSettings settings;
    settings.setValue(key + QStringLiteral("_name"), row->text(0));
    // Synced before the signal, so a receiver that reads the settings finds the new name. The row
    // is not touched after the signal, which may have led to its deletion.
    settings.sync();
    emit customLibraryModified(this);
}

void OVCustomBrowser::on_nodesTreeWidget_customContextMenuRequested(const QPoint &position)
{
    showContextMenu(ui.nodesTreeWidget, position);
}

void OVCustomBrowser::on_materialsTreeWidget_customContextMenuRequested(const QPoint &position)
{
    showContextMenu(ui.materialsTreeWidget, position);
}

void OVCustomBrowser::showContextMenu(QTreeWidget *tree, const QPoint &position)
{
    // Both itemAt and mapToGlobal below work in the viewport's coordinates. A click beside the
    // rows sets the field to null, so a delete after it does nothing.
    m_currentRow = tree->itemAt(position);
    if (!m_currentRow)
        return;
    QMenu menu(tr("Context menu"), this);
    menu.addAction(ui.actionDelete);
    OVUserPrompts::execMenu(&menu, tree->viewport()->mapToGlobal(position));
}

void OVCustomBrowser::on_actionDelete_triggered()
{
    // The local copy is compared with the field after the signal to learn whether the row still
    // exists.
    QTreeWidgetItem *row = m_currentRow;
    if (!row)
        return;
    const QString key = row->data(0, KeyRole).toString();
    if (isEntryKey(key)) {
        QSettings settings;
        QStringList keys = listedKeys(settings);
        // A key no longer in the stored list leaves the settings untouched, but its row is still
        // removed and the signal still sent.
        if (keys.contains(key)) {
            keys.removeAll(key);
            settings.setValue(customListKey, keys);
            for (const QString &suffix : entryValueSuffixes)
                settings.remove(key + suffix);
            settings.sync();
        }
    }
    // Taken out before the signal, so a receiver that asks for keyList no longer finds the deleted
    // key.
    m_keyList.removeAll(key);
    emit customLibraryModified(this);
    // A receiver may have rebuilt the trees (the row is gone then); otherwise the row goes now.
    if (m_currentRow == row)
        delete row;
    // Deleting the row can make a neighbour current, and the current-item slot then stores that
    // one. Resetting last keeps a second delete from hitting an entry the user did not pick.
    m_currentRow = nullptr;
}
