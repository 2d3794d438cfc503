/*
 * Sorts corner pairs into a box and derives the sphere around it.
 */
#include "ltu_boundingbox.h"

namespace VAZevir {

void BoundingBox::set(const Point &a, const Point &b)
{
    for (int i = 0; i < 3; ++i) {
        if (a[i] > b[i]) {
            min[i] = b[i];
            max[i] = a[i];
        } else {
            min[i] = a[i];
            max[i] = b[i];
        }
    }
}

Point BoundingBox::boundingSphere(float &radius) const
{
    const Point centre = centroid();
    // By symmetry all eight corners lie equally far from the centroid.
    radius = centre.distTo(min);
    return centre;
}

} // namespace VAZevir
