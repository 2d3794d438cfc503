#include "ltcmdnodepaste.h"

#include "ltcmdnodeinsertion_p.h"
#include "ltngnodegraphview.h"

#include "ltn_nodegraph.h"

#include <QObject>

LTCmdNodePaste::LTCmdNodePaste(LTNGNodeGraphView *view, LTNodes::NodeGraph *graph,
    LTNodes::NodeGraph *targetGraph, const QString &name, const QString &typePath, QBuffer *data,
    QPoint position)
    : view(view)
    , graph(graph)
    , name(name)
    , typePath(typePath)
    , targetGraphUid(targetGraph ? targetGraph->graphUid() : -1)
    , position(position)
{
    if (data)
        this->data.setData(data->data());
    setText(QObject::tr("Paste Node") + QStringLiteral(": ") + name);
}

LTCmdNodePaste::~LTCmdNodePaste() = default;

void LTCmdNodePaste::redo()
{
    // After an undo the item comes back under the uids that the steps recorded since know.
    const bool again = !createdContent.isEmpty();
    createdUid
        = LTCmdNodeInsertion::insert(view, graph, targetGraphUid, LTCmdNodeInsertion::Kind::Paste,
            name, typePath, again ? createdContent : data.data(), position, createdUid, again);
}

void LTCmdNodePaste::undo()
{
    createdContent = LTCmdNodeInsertion::remove(view, graph, createdUid);
}
