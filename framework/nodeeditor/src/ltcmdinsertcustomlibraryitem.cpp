/*
 * Inserts a library item into a graph as an undo step through LTCmdNodeInsertion. Redo keeps the
 * uid that the insertion returns; undo removes the node with that uid and keeps what was stored of
 * it for the next redo.
 */
#include "ltcmdinsertcustomlibraryitem.h"

#include "ltcmdnodeinsertion_p.h"
#include "ltngnodegraphview.h"

#include "ltn_nodegraph.h"

#include <QObject>

LTCmdInsertCustomLibraryItem::LTCmdInsertCustomLibraryItem(LTNGNodeGraphView *view,
    LTNodes::NodeGraph *graph, LTNodes::NodeGraph *targetGraph, const QString &name,
    const QString &typePath, QBuffer *data, QPoint position)
    : view(view)
    , graph(graph)
    , name(name)
    , typePath(typePath)
    , targetGraphUid(targetGraph ? targetGraph->graphUid() : -1)
    , position(position)
{
    if (data)
        this->data.setData(data->data());
    setText(QObject::tr("Insert from Custom Library") + QStringLiteral(": ") + name);
}

LTCmdInsertCustomLibraryItem::~LTCmdInsertCustomLibraryItem() = default;

void LTCmdInsertCustomLibraryItem::redo()
{
    // After an undo the item comes back under the uids that the steps recorded since know.
    const bool again = !createdContent.isEmpty();
    // A single node leaves no content on removal, so its redo loads the original data again, yet
    // still asks for the old uid. A failed insertion gives -1, which a later undo ignores.
    createdUid = LTCmdNodeInsertion::insert(view, graph, targetGraphUid,
        LTCmdNodeInsertion::Kind::LibraryItem, name, typePath, again ? createdContent : data.data(),
        position, createdUid, again);
}

void LTCmdInsertCustomLibraryItem::undo()
{
    createdContent = LTCmdNodeInsertion::remove(view, graph, createdUid);
}
