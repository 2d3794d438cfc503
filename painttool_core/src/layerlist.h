#pragma once

// The layers of a document to be made, as the facade hands them to the layer manager: each layer
// a picture and a name. Plain values, copied freely; passed by value through queued slots.

#include <QImage>
#include <QList>
#include <QString>

// One layer to be created: its picture and its name (empty for a default name).
struct LayerTemplate
{
    QImage image;
    QString name;
};

// The layers of a document to be made, bottom first.
struct LayerList
{
    LayerList() = default;
    // One layer per image, in order, each without a name.
    LayerList(const QList<QImage> &images)
    {
        for (const QImage &image : images)
            layers.append(LayerTemplate{image, QString()});
    }

    QList<LayerTemplate> layers;
};
