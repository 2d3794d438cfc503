#pragma once

// The layers of a document to be made, as the facade hands them to the layer manager: each layer
// a picture, a name and a material template. Plain values, copied freely; passed by value through queued slots.

#include <QImage>
#include <QList>
#include <QString>

// One layer to be created: its picture, its name (empty for a default name) and the material
// template it paints with (empty for a normal layer).
struct LayerTemplate
{
    QImage image;
    QString name;
    QString materialUuid;
};

// The layers of a document to be made, bottom first.
struct LayerList
{
    LayerList() = default;
    // One layer per image, in order, each without a name.
    LayerList(const QList<QImage> &images)
    {
        for (const QImage &image : images)
            layers.append(LayerTemplate{image, QString(), QString()});
    }

    QList<LayerTemplate> layers;
};
