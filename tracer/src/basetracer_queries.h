#pragma once

// The tracer's ray queries over its intersection library, inline for the sources that trace
// rays (shading, photon shooting, the scene queries) and the tests and benchmarks that query a
// tracer directly. basetracer.h declares them; only the sources that include this header read the
// intersection library's own header.

#include "basetracer.h"
#include "sceneintersector.h"

namespace LTTracer {

// Fills the record with a hit on mesh: distance, triangle coordinates, path, face and quad half,
// and the point in the mesh's frame.
inline void takeMeshHit(const SceneIntersector &intersector, const TracedObject &mesh,
    const VAZevir::Ray &ray, const SceneIntersector::Hit &found, HitRecord &hit)
{
    hit.distance = found.distance;
    hit.baryU = found.u;
    hit.baryV = found.v;
    hit.path = mesh.path;
    if (mesh.trianglesAreFaces) {
        hit.face = int(found.triangle);
        hit.quadHalf = 0;
    } else {
        const quint32 face = intersector.face(found.mesh, found.triangle);
        hit.face = int(face & ~SceneIntersector::SecondHalfBit);
        hit.quadHalf = (face & SceneIntersector::SecondHalfBit) ? 1 : 0;
    }
    hit.point = mesh.toObject(ray(found.distance));
}

inline bool BaseTracer::findIntersection(const VAZevir::Ray &ray, HitRecord &hit) const
{
    countRayQuery();
    if (tracesShapes())
        return findIntersectionWithShapes(ray, hit);
    // Read before the query, so that the hit's record is one load away after it.
    const TracedObject *meshes = m_tracedMeshes.data();
    const SceneIntersector &intersector = *m_intersector;
    SceneIntersector::Hit found;
    if (!intersector.intersect(ray, hit.distance, found))
        return false;
    takeMeshHit(intersector, meshes[found.mesh], ray, found, hit);
    return true;
}

inline bool BaseTracer::occludedWithin(const VAZevir::Ray &ray, float limit) const
{
    countRayQuery();
    if (tracesShapes())
        return occludedWithinWithShapes(ray, limit);
    return m_intersector->blocked(ray, limit);
}

} // namespace LTTracer
