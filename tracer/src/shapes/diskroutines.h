#pragma once

// Intersection, refinement and sampling of a flat disk (or ring sector) lying in a plane
// z = constant of an object frame. The disk shape traces its whole surface with them; the tube
// and the cone use them for their end caps, so they take the plane height and the radii as
// arguments instead of reading a shape.
//
// Angles around z follow the circular shapes' convention phi = pi - atan2(x, y): 0 on the -y
// axis, pi/2 on +x, pi on +y. All arithmetic is single precision; nothing here allocates, locks
// or keeps state, so any render thread may call these at once.

#include "ltu_vector.h"

namespace LTTracer {

class DirShapeSample;
class HitRecord;
class SolidRay;

// From this wedge angle (radians, 2 pi - pi / 1000) on, the wedge test is skipped: the disk is
// traced whole.
constexpr float FullWedgeAngle = 6.2800436f;

// Ray against the ring sector of the plane z = height whose squared radius lies in
// [innerSquare, outerSquare] (both rims included) and whose angle phi is at most wedge radians.
// A ray whose |direction z| is below 1e-6 misses (even one lying in the plane), as does a hit
// with t below 1e-6 or not strictly nearer than record.distance. On a hit: record.distance = t,
// record.point = the hit (x, y, height), returns 1; nothing else of the record changes (the
// callers set the part index, the entering flag is left alone). Otherwise 0, record untouched.
int diskHit(const VAZevir::Ray &ray, HitRecord &record, float height, float outerSquare,
    float innerSquare, float wedge);

// Shading data of a hit of diskHit on a disk of radius radius. With neighbour rays, tangent k is
// the vector from the hit point to neighbour k's crossing of the hit's plane, tangent 1 negated
// when tangent 1 x tangent 2 faces along the main direction; without them tangent 1 = (+-1, 0, 0)
// and tangent 2 = (0, 1, 0), the sign chosen so that their cross product points to the side of
// the ray's origin. u = phi / (2 pi) (0 where the angle is undefined), v = (radius - r) / radius
// with r the hit's distance from the axis: 1 at the centre, 0 on the rim.
void diskRefineHit(const SolidRay &ray, HitRecord &record, float radius);

// The radius of the point that the uniform number s in [0, 1) picks on a ring of outer radius 0.5
// and inner radius 0.5 * innerRatio, so that uniform s spreads the points evenly over the ring's
// area (the squared radius is uniform between the two rims): 0.5 * sqrt(i^2 + s (1 - i^2)).
// innerRatio 0 gives the whole disk, 0.5 * sqrt(s).
float ringSampleRadius(float innerRatio, float s);

// A point of the whole disk of radius 0.5 in the plane z = height, at angle angle (radians, the
// convention above) and radius 0.5 * sqrt(s): ray.origin = that point, ray.direction =
// (0, 0, height), unnormalised (for caps at z = +-0.5 the outward normal of length 0.5).
void sampleDisk(VAZevir::Ray &ray, float height, float angle, float s);

// The direction from ray.origin to the point that sampleDisk picks for the same height, angle and
// s. Only the direction is written; the caller sets the weight and the distance.
void sampleDiskDirectional(
    DirShapeSample &sample, const VAZevir::Ray &ray, float height, float angle, float s);

} // namespace LTTracer
