#include "ovprojectbrowsertreewidget.h"

#include "ovcore.h"

#include "ltf_ngobject.h"
#include "ltui_itemmodeldata.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace {

// The role under which project rows carry their object's uuid in column 0.
constexpr int uuidRole = Qt::UserRole;

} // namespace

OVProjectBrowserTreeWidget::OVProjectBrowserTreeWidget(QWidget *parent)
    : QTreeWidget(parent)
{
    setDragDropMode(QAbstractItemView::DragDrop);
}

QString OVProjectBrowserTreeWidget::draggedUuid(const QByteArray &encoded)
{
    QMap<int, QVariant> values;
    if (!LTItemModelData::readRoles(encoded, {uuidRole}, values))
        return QString();
    return values.value(uuidRole).toString();
}

void OVProjectBrowserTreeWidget::dragEnterEvent(QDragEnterEvent *event)
{
    m_draggedObject = nullptr;
    const QMimeData *mime = event->mimeData();
    const QString format = QString::fromLatin1(LTItemModelData::mimeType);
    if (!m_core || !mime || !mime->hasFormat(format)) {
        event->ignore();
        return;
    }
    const QString uuid = draggedUuid(mime->data(format));
    if (uuid.isEmpty()) {
        event->ignore();
        return;
    }
    LTNGObject *object = m_core->findObjectOfUuid(uuid);
    if (object && !object->canBeDeleted())
        object = nullptr;
    m_draggedObject = object;
    if (object)
        event->acceptProposedAction();
    else
        event->ignore();
}

void OVProjectBrowserTreeWidget::dropEvent(QDropEvent *event)
{
    // The rows follow from the browser's own updates once the move is done; nothing here.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    QTreeWidgetItem *row = itemAt(event->pos());
    if (!row || !m_core)
        return;
    m_targetObject = m_core->findObjectOfUuid(row->data(0, uuidRole).toString());
    LTNGObject *dragged = m_draggedObject;
    LTNGObject *target = m_targetObject;
    if (!dragged || !target || dragged == target || !target->nodeGraph())
        return;
    if (dragged->getChildObjectList(true).contains(target))
        return;
    emit moveObject(dragged, target);
}

void OVProjectBrowserTreeWidget::keyPressEvent(QKeyEvent *event)
{
    QTreeWidget::keyPressEvent(event);
    event->ignore();
}
