#pragma once

// What the material dispatcher uses of the image texture node ("material.texture.image"), which
// a later library implements: its picture and its UV painter. Image nodes are recognised by their
// type uuid; the dispatcher then reaches this interface by a checked cast from the node.

#include <QUuid>

QT_BEGIN_NAMESPACE
class QImage;
QT_END_NAMESPACE

namespace LTOVNodes {

class UvPainter;

// The type uuid of the image texture node, "material.texture.image".
const QUuid &imageTextureType();

// The image texture node as a texture of an object. The node owns its picture and its painter;
// both are used on the thread that edits the graph.
class IImageTexture
{
public:
    virtual ~IImageTexture() = default;

    // The current picture; a null image when none is loaded.
    virtual QImage *image() const = 0;
    // The node's UV painter, made on the first call from its graph's painter factory; null when
    // the graph has no factory.
    virtual UvPainter *uvPainter() = 0;
};

} // namespace LTOVNodes
