/*
 * Turns vectors and points by a quaternion and converts between quaternions, axis-angle and Euler
 * angles. The rotating methods copy the coordinates out, run them through one shared sandwich
 * product and write them back.
 */
#include "ltu_quaternion.h"

#include <cmath>

namespace VAZevir {

namespace {

// Vector part of q * (0, v) * conjugate(q).
void rotateCoordinates(const Quaternion &q, float &vx, float &vy, float &vz)
{
    const Quaternion t = q * Quaternion(0.0f, vx, vy, vz);
    // The conjugate equals the inverse only at unit length; a quaternion of length 2 would also
    // scale the result by 4.
    const Quaternion r = t * Quaternion(q.w, -q.x, -q.y, -q.z);
    vx = r.x;
    vy = r.y;
    vz = r.z;
}

} // namespace

Quaternion::Quaternion(const Vector &axis, float angle)
{
    // Half the angle, because rotation multiplies by the quaternion twice: 90 degrees about z
    // gives w = z = 0.7071.
    const float half = angle * 0.5f;
    const float s = std::sin(half);
    w = std::cos(half);
    x = s * axis.x();
    y = s * axis.y();
    z = s * axis.z();
}

void Quaternion::rotateVector(Vector &v) const
{
    float vx = v.x(), vy = v.y(), vz = v.z();
    rotateCoordinates(*this, vx, vy, vz);
    v.set(vx, vy, vz);
}

Vector Quaternion::rotatedVector(const Vector &v) const
{
    Vector result(v);
    rotateVector(result);
    return result;
}

void Quaternion::rotatePoint(Point &p) const
{
    float px = p.x(), py = p.y(), pz = p.z();
    rotateCoordinates(*this, px, py, pz);
    p.set(px, py, pz);
}

void Quaternion::getRotationAngles(float *out) const
{
    const float test = 2.0f * (x * y + z * w);
    const float unit = w * w + x * x + y * y + z * z;
    // Comparing against unit cancels the quaternion's length. 0.999 is reached about 2.6 degrees
    // short of the quarter turn.
    if (test > 0.999f * unit) {
        // Turned a quarter about z: only the sum of the x and y turns is defined.
        out[0] = 0.0f;
        out[1] = 2.0f * std::atan2(x, w);
        out[2] = 1.5707964f;
        return;
    }
    if (test < -0.999f * unit) {
        out[0] = 0.0f;
        // Here only the y turn minus the x turn is defined, hence the sign.
        out[1] = -2.0f * std::atan2(x, w);
        out[2] = -1.5707964f;
        return;
    }
    out[0] = std::atan2(2.0f * (x * w - y * z), w * w - x * x + y * y - z * z);
    out[1] = std::atan2(2.0f * (y * w - x * z), w * w + x * x - y * y - z * z);
    out[2] = std::asin(test / unit);
}

} // namespace VAZevir
