#pragma once

// NOT THERE YET: the paint editor's vector layer. Until the vector tools exist it is a bare
// graphics scene: it streams nothing, so serealize() answers the compressed form of no data and
// deserealize() leaves the scene as it is. Its changed(QList<QRectF>) signal and the ownership of
// its items are those of QGraphicsScene.

#include <QByteArray>
#include <QGraphicsScene>

// A layer of vector items. Owned by whoever creates it (a QObject parent or a plain member).
// GUI thread only.
class VectorLayer : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit VectorLayer(QObject *parent = nullptr)
        : QGraphicsScene(parent)
    { }

    // The layer's data, compressed with qCompress at the default level.
    QByteArray serealize() const { return qCompress(QByteArray()); }
    // Loads data made by serealize(); data that holds nothing leaves the layer unchanged.
    void deserealize(const QByteArray &data) { Q_UNUSED(data) }
};
