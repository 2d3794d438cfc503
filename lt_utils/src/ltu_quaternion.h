#pragma once

#include "ltu_vector.h"

namespace VAZevir {

// Rotation quaternion w + xi + yj + zk, scalar part first. Nothing keeps it at unit length; the
// rotation operations assume a unit quaternion. The default constructor leaves it uninitialised.
class Quaternion
{
public:
    Quaternion() = default;
    Quaternion(float w, float x, float y, float z)
        : w(w)
        , x(x)
        , y(y)
        , z(z)
    { }
    // Rotation by angle (radians) about axis; a unit axis gives a unit quaternion.
    Quaternion(const Vector &axis, float angle);

    void set(float w, float x, float y, float z)
    {
        this->w = w;
        this->x = x;
        this->y = y;
        this->z = z;
    }

    // Hamilton product this * q: q applied first, then this.
    Quaternion operator*(const Quaternion &q) const
    {
        return Quaternion(w * q.w - x * q.x - y * q.y - z * q.z,
            w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w);
    }
    Quaternion &operator*=(const Quaternion &q) { return *this = *this * q; }

    // v -> q v q*, in place or as a copy; rotatePoint turns a point about the origin.
    void rotateVector(Vector &v) const;
    Vector rotatedVector(const Vector &v) const;
    void rotatePoint(Point &p) const;

    // Euler angles in radians: out[0] about x, out[1] about y, out[2] about z, such that this
    // quaternion turns about x first, then about z, then about y (fixed axes).
    void getRotationAngles(float *out) const;

    float w;
    float x;
    float y;
    float z;
};

} // namespace VAZevir
