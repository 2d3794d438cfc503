#pragma once

// NOT THERE YET: the paint editor's layer manager. Only what the tool wiring needs of it exists:
// a QObject that announces the size of the current document. It holds no documents or layers.

#include <QObject>
#include <QSize>

// The layer manager tool. Owned by the paint editor facade. GUI thread only.
class LayerMgr : public QObject
{
    Q_OBJECT

public:
    explicit LayerMgr(QObject *parent = nullptr)
        : QObject(parent)
    { }

signals:
    // The current document's size changed.
    void sizeChanged(QSize nSize);
};
