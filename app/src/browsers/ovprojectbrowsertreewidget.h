#pragma once

// The tree class of both project-browser trees (the scene's objects and the template being
// edited). A row of a scene object dragged onto the row of another object asks, through
// moveObject, for the dragged object to be moved inside the target; the tree itself never moves,
// inserts or removes rows on a drop. Keys travel on to the parent widget after the tree's own key
// handling, so that the browser sees Delete and Backspace.

#include "ltf_ngobject.h"

#include <QPointer>
#include <QTreeWidget>

class OVCore;

// A tree owned by its parent widget; it borrows the core (set only on the project tree: a tree
// without core refuses every drag). The objects of the last drag and drop are guarded pointers,
// so that an object deleted between drag and drop reads null. Interface thread only.
class OVProjectBrowserTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit OVProjectBrowserTreeWidget(QWidget *parent = nullptr);

    void setCore(OVCore *core) { m_core = core; }
    OVCore *core() const { return m_core; }

    // The object of the drag last accepted at drag enter, and of the row under the last drop.
    LTNGObject *draggedObject() const { return m_draggedObject; }
    LTNGObject *targetObject() const { return m_targetObject; }

    // The uuid text that the item-model drag data carries under role 256 (the last item that
    // carries one wins); empty when the data carries none or cannot be read.
    static QString draggedUuid(const QByteArray &encoded);

signals:
    // Request to move the graph of dragged into the graph of target.
    void moveObject(LTNGObject *dragged, LTNGObject *target);

protected:
    // Accepts a drag of a deletable object's row found by its uuid through the core.
    void dragEnterEvent(QDragEnterEvent *event) override;
    // Emits moveObject for a drop on the row of another object that is not inside the dragged
    // one; the standard drop handling never runs.
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    OVCore *m_core = nullptr;
    QPointer<LTNGObject> m_draggedObject;
    QPointer<LTNGObject> m_targetObject;
};
