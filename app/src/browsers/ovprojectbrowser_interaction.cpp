// What the project browser does with the user's presses and clicks on its trees: selection
// requests to the core followed by a deferred mirror of the core's answer, the active and lock
// columns, renaming, the context menu, the delete keys and button, and the undo commands of the
// settings panels.

#include "ovprojectbrowser.h"

#include "ovprojectbrowsertreewidget.h"
#include "ui_ovprojectbrowser.h"

#include "ltcmdparamedit.h"
#include "ovcore.h"
#include "ovtemplateedit.h"

#include "ltf_ngobject.h"
#include "ltui_styleconfig.h"

#include "lton_nodegraph.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>

namespace {

// These masks are tested against the visibility flags of an object's node graph. A set editable
// bit means unlocked, so flags of 0x1001 read as active and unlocked, while 0x1 reads as active
// and locked.
constexpr unsigned activeFlag = 0x1;
constexpr unsigned editableFlag = 0x1000;

// Gives null for a null object and for one whose graph is missing or of another type, so callers
// need this one check only.
LTOVNodes::OVNodeGraph *graphOf(LTNGObject *object)
{
    return object ? dynamic_cast<LTOVNodes::OVNodeGraph *>(object->nodeGraph()) : nullptr;
}

// An object without such a graph reads as 0, that is inactive and locked.
unsigned flagsOf(LTNGObject *object)
{
    LTOVNodes::OVNodeGraph *graph = graphOf(object);
    return graph ? unsigned(graph->visibilityFlags()) : 0u;
}

// With recursive set, the graph is asked to carry the change further down. Callers that walk the
// descendants themselves pass false.
void changeFlag(LTNGObject *object, unsigned flag, bool set, bool recursive)
{
    LTOVNodes::OVNodeGraph *graph = graphOf(object);
    if (!graph)
        return;
    const auto bit = static_cast<LTOVNodes::VisibilityFlags>(flag);
    if (set)
        graph->setVisibilityFlag(bit, recursive);
    else
        graph->unsetVisibilityFlag(bit, recursive);
}

QPixmap skinPixmap(const QString &key)
{
    LTStyleConfig *style = LTStyleConfig::instance();
    return style ? style->value<QPixmap>(key) : QPixmap();
}

QPixmap lockPixmap()
{
    const QPixmap lock = skinPixmap(QStringLiteral("lock"));
    if (lock.isNull())
        return lock;
    // The aspect ratio is kept, so the result fits within 14 by 14: a 28 by 14 picture becomes 14
    // by 7.
    return lock.scaled(14, 14, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

LTNGObject *OVProjectBrowser::objectForTreeWidgetItem(QTreeWidgetItem *row)
{
    if (!row)
        return nullptr;
    // Template rows are resolved by their stored pointer, without asking the core. Project rows go
    // through the uuid, so a row that outlives its object gives null instead of a stale pointer.
    if (mode == TemplateMode)
        return static_cast<LTNGObject *>(row->data(0, ObjectPointerRole).value<void *>());
    const QString uuid = row->data(0, UuidRole).toString();
    if (uuid.isEmpty() || !core)
        return nullptr;
    return core->findObjectOfUuid(uuid);
}

void OVProjectBrowser::scheduleSelectionMirror()
{
    // A zero timer fires once control is back in the event loop, after the current handler has
    // finished. Having the browser as its context, it is dropped if the browser is destroyed
    // first.
    QTimer::singleShot(0, this, &OVProjectBrowser::cloneCoreSelection);
}

void OVProjectBrowser::on_treeWidget_itemPressed(QTreeWidgetItem *row, int column)
{
    treeWidget_itemPressed(row, column);
}

void OVProjectBrowser::on_templateTreeWidget_itemPressed(QTreeWidgetItem *row, int column)
{
    treeWidget_itemPressed(row, column);
}

void OVProjectBrowser::on_treeWidget_itemClicked(QTreeWidgetItem *row, int column)
{
    treeWidget_itemClicked(row, column);
}

void OVProjectBrowser::on_templateTreeWidget_itemClicked(QTreeWidgetItem *row, int column)
{
    treeWidget_itemClicked(row, column);
}

// The row's kind and the modifier keys choose the request. A plain press selects one object, Ctrl
// or Shift on a selected object removes it, and either key on an unselected one adds it, with
// Shift alone also adding the range from the anchor.
void OVProjectBrowser::treeWidget_itemPressed(QTreeWidgetItem *row, int column)
{
    (void)column;
    // Cleared first, so that a press on a root row, a locked object or nothing leaves no editable
    // object behind.
    editableObject = nullptr;
    if (row) {
        LTNGObject *object = objectForTreeWidgetItem(row);
        const int kind = row->data(0, RowKindRole).toInt();
        const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
        const bool shift = modifiers & Qt::ShiftModifier;
        const bool control = modifiers & Qt::ControlModifier;
        QTreeWidget *tree = treeWidget();
        if (object && kind == ObjectRow) {
            tree->setUpdatesEnabled(false);
            // The core's list decides whether this press adds or removes, not the highlight of the
            // row.
            const bool selected = core && core->selectedObjects().contains(object);
            if (selected && (shift || control)) {
                emit removeFromSelectedObjects(object);
                scheduleSelectionMirror();
            } else if (!shift && !control) {
                // Pressing the object whose settings are already shown keeps its panel instead of
                // making it again.
                if (settingsObject != object) {
                    dynamicObjectSettingsFor(object);
                    settingsObject = object;
                }
                emit selectedObjectChanged(object);
                scheduleSelectionMirror();
                // A locked or undeletable object is still selected and shown, but does not become
                // the editable one.
                if (object->canBeDeleted() && (flagsOf(object) & editableFlag))
                    editableObject = object;
            } else {
                // The object of the settings page serves as the anchor of a Shift range. The range
                // needs both rows under the same parent; otherwise only the pressed object is
                // added.
                QTreeWidgetItem *anchorRow
                    = settingsObject ? settingsObject->projectBrowserTreeWidgetItem() : nullptr;
                if (shift && !control && settingsObject && settingsObject != object && anchorRow
                    && anchorRow->parent() && anchorRow->parent() == row->parent()) {
                    QTreeWidgetItem *parent = row->parent();
                    // Ordering the two indexes lets the range run either way: an anchor at 5 and a
                    // press at 2 give 2 to 5, both ends included.
                    const int first = qMin(parent->indexOfChild(anchorRow), parent->indexOfChild(row));
                    const int last = qMax(parent->indexOfChild(anchorRow), parent->indexOfChild(row));
                    for (int i = first; i <= last; ++i) {
                        if (LTNGObject *between = objectForTreeWidgetItem(parent->child(i)))
                            emit addToSelectedObjects(between);
                    }
                }
                emit addToSelectedObjects(object);
                tree->setUpdatesEnabled(true);
            }
        } else if (object && kind == MaterialRow) {
            if (settingsObject != object) {
                dynamicObjectSettingsFor(object);
                settingsObject = object;
            }
            // The mark is 1 only while the signal is being delivered, so directly connected slots
            // can see that the request came from a material row. The scheduled mirror runs later
            // and finds it 0 again.
            materialRowPressed = 1;
            emit selectedObjectChanged(object);
            scheduleSelectionMirror();
            materialRowPressed = 0;
            editableObject = object;
        } else if (!object && row == cameraRootItem && cameraRootItem->childCount() > 0) {
            const QString uuid = cameraRootItem->child(0)->data(0, UuidRole).toString();
            emit selectedObjectChanged(core ? core->findObjectOfUuid(uuid) : nullptr);
            scheduleSelectionMirror();
        }
    }
    // Reached on every path, after editableObject has its new value.
    applyPropertyStates();
}

void OVProjectBrowser::treeWidget_itemClicked(QTreeWidgetItem *row, int column)
{
    if (!row) {
        applyPropertyStates();
        return;
    }
    // The other selected rows beside the clicked one whose objects may be deleted.
    QList<QTreeWidgetItem *> siblings;
    // Only rows under the same parent are gathered, so selected rows elsewhere in the tree keep
    // their flags. A top-level row has no parent and changes alone.
    if ((column == 1 || column == 2) && row->parent()) {
        QTreeWidgetItem *parent = row->parent();
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem *sibling = parent->child(i);
            if (sibling == row || !sibling->isSelected() || !core)
                continue;
            LTNGObject *object = core->findObjectOfUuid(sibling->data(0, UuidRole).toString());
            if (object && object->canBeDeleted())
                siblings.append(sibling);
        }
    }
    auto objectOfUuid = [this](QTreeWidgetItem *item) -> LTNGObject * {
        return core ? core->findObjectOfUuid(item->data(0, UuidRole).toString()) : nullptr;
    };
    QTreeWidget *tree = treeWidget();

    if (column == 1) {
        if (LTNGObject *object = objectOfUuid(row)) {
            tree->setUpdatesEnabled(false);
            // The clicked row alone decides the new state, and the gathered rows take it whatever
            // their own was. With flags 0x1001 on the clicked object, activate is false, and an
            // inactive sibling simply stays inactive.
            const bool activate = !(flagsOf(object) & activeFlag);
            const QIcon icon = markIcon(activate ? ActiveMark : NoMark);
            row->setIcon(1, icon);
            setChildrenVisibleStateIcon(row, icon);
            changeFlag(object, activeFlag, activate, true);
            for (QTreeWidgetItem *sibling : siblings) {
                sibling->setIcon(1, icon);
                setChildrenVisibleStateIcon(sibling, icon);
                changeFlag(objectOfUuid(sibling), activeFlag, activate, true);
            }
            tree->setUpdatesEnabled(true);
            // The flags are stored with the scene: leaving it asks to save them.
            core->setModified(true);
        }
        if (core)
            core->updateSceneWindows();
    } else if (column == 2) {
        if (LTNGObject *object = objectOfUuid(row)) {
            tree->setUpdatesEnabled(false);
            // A clear editable bit means the click unlocks: flags of 0x1 give 0x1 & 0x1000 = 0, so
            // unlock is true.
            const bool unlock = !(flagsOf(object) & editableFlag);
            // One icon for all the rows the click changes.
            const QIcon icon = unlock ? markIcon(NoMark) : QIcon(lockPixmap());
            // Each flag change refreshes the object's row from its flags (with the skin's own
            // lock picture), so the icons are set after the flags.
            if (unlock) {
                changeFlag(object, editableFlag, true, true);
                emit objectLockStatusChanged(false, object);
                ui->deleteButton->setEnabled(true);
            } else {
                emit objectLockStatusChanged(true, object);
                changeFlag(object, editableFlag, false, true);
                ui->deleteButton->setEnabled(false);
            }
            row->setIcon(2, icon);
            setChildrenLockState(row, icon, !unlock);
            for (QTreeWidgetItem *sibling : siblings) {
                changeFlag(objectOfUuid(sibling), editableFlag, unlock, true);
                sibling->setIcon(2, icon);
                setChildrenLockState(sibling, icon, !unlock);
            }
            tree->setUpdatesEnabled(true);
            core->setModified(true);
        }
    }
    applyPropertyStates();
}

// Touches icons only; the descendants' active flags are changed by the recursive changeFlag call
// made beside it.
void OVProjectBrowser::setChildrenVisibleStateIcon(QTreeWidgetItem *row, const QIcon &icon)
{
    for (int i = 0; i < row->childCount(); ++i) {
        QTreeWidgetItem *child = row->child(i);
        child->setIcon(1, icon);
        setChildrenVisibleStateIcon(child, icon);
    }
}

void OVProjectBrowser::setChildrenLockState(QTreeWidgetItem *row, const QIcon &icon, bool lock)
{
    for (int i = 0; i < row->childCount(); ++i) {
        QTreeWidgetItem *child = row->child(i);
        // Each descendant row changes its own graph, hence the false for recursive. A row without
        // an object still gets the icon, and its children are visited too.
        if (LTNGObject *object = objectForTreeWidgetItem(child))
            changeFlag(object, editableFlag, !lock, false);
        child->setIcon(2, icon);
        setChildrenLockState(child, icon, lock);
    }
}

void OVProjectBrowser::on_treeWidget_itemDoubleClicked(QTreeWidgetItem *row, int column)
{
    if (row && column == 0 && (row->flags() & Qt::ItemIsEditable))
        ui->treeWidget->editItem(row, 0);
}

// Qt emits itemChanged for changes made by code as well as for the user's edits, and for icons as
// well as text. The column and kind checks let through only column 0 of object and material rows.
void OVProjectBrowser::on_treeWidget_itemChanged(QTreeWidgetItem *row, int column)
{
    if (!row || column != 0 || !core)
        return;
    const int kind = row->data(0, RowKindRole).toInt();
    if (kind != ObjectRow && kind != MaterialRow)
        return;
    LTNGObject *object = core->findObjectOfUuid(row->data(0, UuidRole).toString());
    if (!object)
        return;
    // The name is stored with the scene: leaving it asks to save it.
    if (object->name() != row->text(0))
        core->setModified(true);
    object->setName(row->text(0));
    if (kind == ObjectRow)
        emit objectNameChanged(object);
    else
        emit materialNameChanged(object);
}

void OVProjectBrowser::on_treeWidget_customContextMenuRequested(const QPoint &position)
{
    // The position is relative to the viewport, not to the tree widget around it, so the viewport
    // has to do the mapping.
    emit showContextMenu(ui->treeWidget->viewport()->mapToGlobal(position));
}

void OVProjectBrowser::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        if (core)
            core->deleteSelectedObjects();
        // Key events arrive accepted, so without this call the event would stop here, as it does
        // for the other keys.
        event->ignore();
    }
}

void OVProjectBrowser::on_deleteButton_clicked()
{
    if (mode == ProjectMode && core)
        core->deleteSelectedObjects();
}

// Takes over the buffer in every case: it is deleted here when there is no undo stack, and
// otherwise handed to the command. The caller must not use it afterwards. QUndoStack::push also
// calls the command's redo at once.
void OVProjectBrowser::addParamUndo(LTParam *panel, QBuffer *before)
{
    if (!core || !core->undoStack()) {
        delete before;
        return;
    }
    core->undoStack()->push(new LTCmdParamEdit(core, panel, before));
}
