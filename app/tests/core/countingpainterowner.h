#pragma once

// An image-node stand-in for painter tests and fuzz targets: it counts the texture notifications
// and renders no atlas preview.

#include "lton_uvpainter.h"

#include <QImage>

class CountingPainterOwner : public LTOVNodes::UvPainterOwner
{
public:
    void textureUpdated() override { ++updates; }
    void generateAtlasPreview(QImage &image, VAZevir::StatusObserver *observer) const override
    {
        Q_UNUSED(image)
        Q_UNUSED(observer)
    }

    int updates = 0;
};
