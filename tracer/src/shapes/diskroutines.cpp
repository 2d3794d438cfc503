/*
 * Stateless helpers for flat disks, rings and sectors lying at a given height parallel to the x-y
 * plane. A hit test records distance and point, and the refinement step later derives tangents and
 * texture coordinates from that stored point, so it must follow a successful hit. The sampling
 * helpers turn an angle and a uniform number into points spread evenly by area.
 */
#include "diskroutines.h"

#include "tracerecords.h"

#include <cmath>

namespace LTTracer {

namespace {

const float Pi = 3.14159265f;
// 1 / (2 pi): turns phi into the texture coordinate u.
const float InvTwoPi = 0.15915494f;
// Rays whose direction has a smaller z component count as parallel to the plane.
const float ParallelLimit = 1e-6f;
// Hits nearer than this belong to the surface the ray starts from.
const float NearLimit = 1e-6f;

// The point of a whole disk of radius 0.5 at the given angle and radius, in the plane's x-y.
inline void diskPoint(float angle, float radius, float &x, float &y)
{
    x = radius * std::sin(angle);
    y = -radius * std::cos(angle);
}

} // namespace

int diskHit(const VAZevir::Ray &ray, HitRecord &record, float height, float outerSquare,
    float innerSquare, float wedge)
{
    const float dz = ray.direction.z();
    if (std::fabs(dz) < ParallelLimit)
        return 0;
    const float t = (height - ray.origin.z()) / dz;
    // The negated comparison also rejects a NaN distance.
    if (t < NearLimit || !(t < record.distance))
        return 0;
    const float x = ray.origin.x() + t * ray.direction.x();
    const float y = ray.origin.y() + t * ray.direction.y();
    const float q = x * x + y * y;
    if (q > outerSquare || q < innerSquare)
        return 0;
    // The angle runs from 0 at -y through pi / 2 at +x. With a wedge of pi / 2, the point (0.3,
    // -0.3) has angle pi / 4 and is kept, while (0, 0.3) has angle pi and is missed.
    if (wedge < FullWedgeAngle && Pi - std::atan2(x, y) > wedge)
        return 0;
    record.distance = t;
    record.point.set(x, y, height);
    return 1;
}

void diskRefineHit(const SolidRay &ray, HitRecord &record, float radius)
{
    const VAZevir::Point &p = record.point;
    if (ray.hasNeighbours) {
        for (int k = 0; k < 2; ++k) {
            const VAZevir::Ray &n = ray.neighbours[k];
            const float t = (p.z() - n.origin.z()) / n.direction.z();
            const float qx = n.origin.x() + t * n.direction.x();
            const float qy = n.origin.y() + t * n.direction.y();
            record.tangents[k].set(qx - p.x(), qy - p.y(), 0.0f);
        }
        const VAZevir::Vector normal
            = VAZevir::crossProduct(record.tangents[0], record.tangents[1]);
        // Flipping one tangent reverses the cross product, so the normal faces against the ray.
        if (VAZevir::dotProduct(normal, ray.direction) > 0.0f)
            record.tangents[0] = -record.tangents[0];
    } else {
        const float side = ray.origin.z() > p.z() ? 1.0f : -1.0f;
        record.tangents[0].set(side, 0.0f, 0.0f);
        record.tangents[1].set(0.0f, 1.0f, 0.0f);
    }
    const float u = (Pi - std::atan2(p.x(), p.y())) * InvTwoPi;
    record.u = std::isnan(u) ? 0.0f : u;
    // v is 0 at the rim and 1 at the centre.
    record.v = (radius - std::sqrt(p.x() * p.x() + p.y() * p.y())) * (1.0f / radius);
}

float ringSampleRadius(float innerRatio, float s)
{
    const float inner2 = innerRatio * innerRatio;
    // The square root offsets the growth of area with radius. For ratio 0.5, s = 0 gives 0.25, s =
    // 0.5 about 0.395 and s = 1 gives 0.5.
    return 0.5f * std::sqrt(inner2 + s * (1.0f - inner2));
}

void sampleDisk(VAZevir::Ray &ray, float height, float angle, float s)
{
    float x, y;
    diskPoint(angle, std::sqrt(s) * 0.5f, x, y);
    ray.origin.set(x, y, height);
    // The sign of the height picks the side: a disk at +0.5 emits along +z, one at -0.5 along -z.
    ray.direction.set(0.0f, 0.0f, height);
}

void sampleDiskDirectional(
    DirShapeSample &sample, const VAZevir::Ray &ray, float height, float angle, float s)
{
    float x, y;
    diskPoint(angle, std::sqrt(s) * 0.5f, x, y);
    // Sets just the unnormalised direction; distance and weight are left to the caller.
    sample.direction.set(x - ray.origin.x(), y - ray.origin.y(), height - ray.origin.z());
}

} // namespace LTTracer
