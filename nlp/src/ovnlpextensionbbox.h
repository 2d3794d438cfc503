#pragma once

#include "ltu_boundingbox.h"

// The script value "BBox": a bounding box as extension scripts receive it, twelve floats in this
// order (the script sees them as properties of these names). A plain value, copied bitwise by the
// script engine: no virtual operations, no members beyond the twelve floats.
class OVNLPExtensionBBox
{
public:
    // The zero box: all twelve values 0.
    OVNLPExtensionBBox() = default;
    // The corners of box (index 0 the minimum, 1 the maximum), the extent of each axis and half
    // of it.
    explicit OVNLPExtensionBBox(const VAZevir::BoundingBox &box);

    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    float minZ = 0.0f;
    float maxZ = 0.0f;
    float sizeX = 0.0f;
    float sizeY = 0.0f;
    float sizeZ = 0.0f;
    float halfSizeX = 0.0f;
    float halfSizeY = 0.0f;
    float halfSizeZ = 0.0f;
};
