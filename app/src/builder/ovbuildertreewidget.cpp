#include "ovbuildertreewidget.h"

#include "ovcore.h"
#include "ovscriptengine.h"

#include "ltsv_dropdata.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace OVComponentRows {

const QString InsertComponentKind = QStringLiteral("Insert:Component");
const QString ComponentKind = QStringLiteral("Component");

void fillScriptRows(QTreeWidget *list, OVScriptEngine *engine)
{
    list->clear();
    if (!engine)
        return;
    for (OVScript *script : engine->getScriptListOfType(OVScript::Component)) {
        auto *item = new QTreeWidgetItem(list);
        item->setText(0, script->name());
        item->setData(0, KindRole, InsertComponentKind);
        item->setData(0, KeyRole, script->uuid());
    }
}

OVScript *scriptOfRow(const QTreeWidgetItem *row, OVScriptEngine *engine)
{
    if (!row || !engine || row->data(0, KindRole).toString() != InsertComponentKind)
        return nullptr;
    return engine->getScriptFromUuid(row->data(0, KeyRole).toString());
}

} // namespace OVComponentRows

using OVComponentRows::ComponentKind;
using OVComponentRows::InsertComponentKind;

OVBuilderTreeWidget::OVBuilderTreeWidget(QWidget *parent)
    : QTreeWidget(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
}

void OVBuilderTreeWidget::dragEnterEvent(QDragEnterEvent *event)
{
    const QString mimeType = QLatin1String(LTSceneViewDrop::itemModelMimeType);
    if (!event->mimeData() || !event->mimeData()->hasFormat(mimeType)) {
        event->ignore();
        return;
    }
    QString kind;
    QVariant key;
    // A stream the checked reader refuses is a drag of another kind.
    if (!LTSceneViewDrop::readDropItems(event->mimeData()->data(mimeType), kind, key)) {
        event->ignore();
        return;
    }
    if (kind == InsertComponentKind) {
        const QString uuid = key.toString();
        OVScriptEngine *engine = m_core ? m_core->scriptEngine() : nullptr;
        OVScript *script = !uuid.isEmpty() && engine ? engine->getScriptFromUuid(uuid) : nullptr;
        if (!script) {
            event->ignore();
            return;
        }
        m_draggedScript = script;
        m_draggedComponentId = -1;
        event->acceptProposedAction();
        return;
    }
    if (kind == ComponentKind && key.isValid()) {
        bool ok = false;
        const int id = key.toInt(&ok);
        if (ok && id >= 0) {
            m_draggedScript = nullptr;
            m_draggedComponentId = id;
            event->acceptProposedAction();
            return;
        }
    }
    event->ignore();
}

void OVBuilderTreeWidget::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *target = itemAt(event->pos());
    // The toolkit's own drop handling never runs: the editor restructures the tree itself.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (!target)
        return;
    if (m_draggedScript)
        emit componentScriptDroppedOnItem(target, m_draggedScript);
    else if (m_draggedComponentId >= 0)
        emit moveComponent(target, m_draggedComponentId);
}
