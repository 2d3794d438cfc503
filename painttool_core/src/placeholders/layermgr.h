#pragma once

// NOT THERE YET: the paint editor's layer manager. Only what the tool wiring needs of it exists:
// a tool under the layer manager's uuid that announces the size of the current document and
// takes the primitive tools' request for a new layer. It holds no documents or layers; the editor's document calls reach the real one through
// LayerManagerInterface, which this one does not implement.

#include "layermanagerinterface.h"
#include "tool.h"
#include "toolhandler.h"

#include <QPixmap>
#include <QSize>

// The layer manager tool. Owned by the paint editor facade. GUI thread only.
class LayerMgr : public Tool
{
    Q_OBJECT

public:
    static inline const QString UUID = LayerManagerInterface::UUID;

    explicit LayerMgr(QObject *parent = nullptr)
        : Tool(parent)
    { }

    QString toolName() const override { return tr("Layers"); }
    QPixmap toolIcon() const override { return QPixmap(); }
    QString uuid() const override { return UUID; }
    // Listed; never the current tool and never deactivated by another tool's activation.
    void setup(ToolHandler *handler) override
    {
        handler->registerTool(UUID, this, true);
        handler->notAutoDeactivate(UUID);
        handler->noActivation(UUID);
    }

    // An undoable new empty layer on top of the current document; without a document, as here,
    // nothing happens.
    void addLayer() { }

signals:
    // The current document's size changed.
    void sizeChanged(QSize nSize);
};
