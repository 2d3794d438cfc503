// The fast material preview beside the node list: which material to render, and showing what the
// preview's thread rendered.

#include "ovnodegrapheditor.h"

#include "ui_ovnodegrapheditor.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltngnodegraphview.h"

#include <QImage>
#include <QLabel>
#include <QMutexLocker>
#include <QPixmap>
#include <QTreeWidget>

void OVNodeGraphEditor::renderMaterialPreview()
{
    if (m_previewRequestHolds > 0) {
        m_previewRequested = true;
        return;
    }
    m_previewRequested = false;
    dropGoneGraph();
    LTNGObject *object = nullptr;
    LTNodes::NodeGraph *graph = ui->nodeGraphView->nodeGraph();
    if (graph && LTNGNodeGraphView::isMaterial(graph)) {
        object = LTNGObject::objectOf(graph);
    } else if (QTreeWidgetItem *row = ui->treeWidget->currentItem()) {
        LTNodes::Node *node = nodeOfRow(row);
        LTNodes::NodeGraph *rowGraph = node ? node->toNodeGraph() : nullptr;
        LTNGObject *rowObject = LTNGObject::objectOf(rowGraph);
        if (rowObject && LTNGNodeGraphView::isMaterial(rowObject->nodeGraph()))
            object = rowObject;
    }

    const QImage cleared = m_preview.clearMaterialImage();
    if (object) {
        m_preview.setMaterialObject(object);
        // A running render finishes with what it took; the material is read only when a render
        // starts, here on the interface thread.
        if (!m_preview.isRunning())
            m_preview.startRender(OVMaterialPreview::prepareSimplePreview(object, nullptr));
    } else {
        ui->materialPreview->setPixmap(QPixmap::fromImage(cleared));
    }
}

void OVNodeGraphEditor::materialPreviewRendered(QImage *image)
{
    if (!image)
        return;
    QPixmap pixmap;
    {
        QMutexLocker locker(&m_preview.imageLock());
        pixmap = QPixmap::fromImage(*image);
    }
    ui->materialPreview->setPixmap(pixmap);
}

void OVNodeGraphEditor::materialPreviewRendered(LTNGObject *object, QImage *image)
{
    (void)object;
    (void)image;
}

void OVNodeGraphEditor::materialTemplateRendered(LTTemplate *templ)
{
    if (templ)
        ui->nodeGraphView->materialRendered(templ->materialIcon());
}
