#pragma once

#include "ltu_vector.h"

namespace VAZevir {

// Axis-aligned box of a scene object, mesh or selection: the minimum corner followed by the
// maximum corner (also reached as box[0] and box[1]). The default constructor leaves both corners
// uninitialised; users call reset() or set() first. The empty box runs from +1000000 down to
// -1000000 on every axis, so the first point added becomes both corners as long as coordinates
// stay within that range; a box whose maximum lies below its minimum on some axis measures as
// empty.
class BoundingBox
{
public:
    BoundingBox() = default;
    BoundingBox(const Point &a, const Point &b) { set(a, b); }

    void reset()
    {
        min.set(1000000.0f, 1000000.0f, 1000000.0f);
        max.set(-1000000.0f, -1000000.0f, -1000000.0f);
    }
    // The box spanned by two opposite corners given in any order.
    void set(const Point &a, const Point &b);

    BoundingBox &operator+=(const Point &p)
    {
        for (int i = 0; i < 3; ++i) {
            if (p[i] < min[i])
                min[i] = p[i];
            if (p[i] > max[i])
                max[i] = p[i];
        }
        return *this;
    }
    BoundingBox &operator+=(const BoundingBox &box)
    {
        for (int i = 0; i < 3; ++i) {
            if (box.min[i] < min[i])
                min[i] = box.min[i];
            if (box.max[i] > max[i])
                max[i] = box.max[i];
        }
        return *this;
    }

    // Corner 0 is the minimum, corner 1 the maximum.
    const Point &operator[](int corner) const { return corner == 0 ? min : max; }
    Point &operator[](int corner) { return corner == 0 ? min : max; }

    // Extent along the axis; 0 for an empty axis.
    float span(int axis) const
    {
        const float d = max[axis] - min[axis];
        return d < 0.0f ? 0.0f : d;
    }
    // Surface and volume; 0 unless the box has a positive extent on all three axes.
    float area() const
    {
        const float dx = max.x() - min.x();
        const float dy = max.y() - min.y();
        const float dz = max.z() - min.z();
        if (dx > 0.0f && dy > 0.0f && dz > 0.0f)
            return 2.0f * (dx * dy + dx * dz + dy * dz);
        return 0.0f;
    }
    float volume() const
    {
        const float dx = max.x() - min.x();
        const float dy = max.y() - min.y();
        const float dz = max.z() - min.z();
        if (dx > 0.0f && dy > 0.0f && dz > 0.0f)
            return dx * dy * dz;
        return 0.0f;
    }
    Point centroid() const
    {
        return Point(
            (min.x() + max.x()) * 0.5f, (min.y() + max.y()) * 0.5f, (min.z() + max.z()) * 0.5f);
    }
    // The centroid; radius receives its distance to the minimum corner.
    Point boundingSphere(float &radius) const;

    Point min;
    Point max;
};

static_assert(sizeof(BoundingBox) == 2 * sizeof(Point), "BoundingBox is its two corners");

} // namespace VAZevir
