/*
 * Derives a box's extents and half extents from its two corners, once, at construction.
 */
#include "ovnlpextensionbbox.h"

// Members initialise in declaration order, so corners must stay declared before sizes, and sizes
// before halves; x from -1 to 3 gives 4, then 2.
OVNLPExtensionBBox::OVNLPExtensionBBox(const VAZevir::BoundingBox &box)
    : minX(box[0][0])
    , maxX(box[1][0])
    , minY(box[0][1])
    , maxY(box[1][1])
    , minZ(box[0][2])
    , maxZ(box[1][2])
    , sizeX(maxX - minX)
    , sizeY(maxY - minY)
    , sizeZ(maxZ - minZ)
    // Halved in double precision, then stored as float.
    , halfSizeX(static_cast<float>(sizeX * 0.5))
    , halfSizeY(static_cast<float>(sizeY * 0.5))
    , halfSizeZ(static_cast<float>(sizeZ * 0.5))
{ }
