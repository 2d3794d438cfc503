/*
 * Finds the nearest hit of a ray on a polygon mesh and computes the mesh's bounding box. A
 * whole-mesh query passes through the face tree and comes back to meshHit once per face leaf
 * reached, with the face index set. The caller's record carries the nearest distance from one leaf
 * to the next.
 */
#include "meshshapehit.h"

#include "bvh.h"
#include "tracerecords.h"
#include "trianglemesh.h"

#include "FacetryMeshImpl.h"

namespace LTOVNodes {

namespace {

// Hits nearer than this ray parameter belong to the surface the ray starts from.
const float NearLimit = 0.0001f;

} // namespace

int meshHit(const LTTracer::BvhTree *tree, const LTTracer::BaseShape *shape,
    const Facetry::SharedPointer<Facetry::Mesh> &mesh, const VAZevir::Ray &ray,
    LTTracer::HitRecord &record, int face)
{
    if (face < 0)
        return tree && shape ? tree->hit(LTTracer::BvhRay(ray), record, shape) : 0;
    if (!mesh)
        return 0;

    // The corners straight from the kernel, in the face's own order, without building a vertex
    // list: this runs for every face leaf a render ray reaches.
    const Facetry::MeshKernel &kernel = mesh->getMeshData().data();
    const OpenMesh::FaceHandle handle(face);
    // Tested before the corner iterator is made, which needs a face that exists and still has its
    // half-edges.
    if (!Facetry::isLiveFace(kernel, handle))
        return 0;
    VAZevir::Point corners[4];
    int count = 0;
    // The bound of four protects the corners array when a face has more.
    for (auto it = kernel.cfv_ccwiter(handle); it.is_valid() && count < 4; ++it) {
        const OpenMesh::Vec3f &p = kernel.point(*it);
        corners[count++].set(p[0], p[1], p[2]);
    }
    if (count < 3)
        return 0;

    float t = 0.0f;
    float beta = 0.0f;
    float gamma = 0.0f;
    int half = -1;
    // The negated comparisons also turn a NaN t into a miss.
    if (!LTTracer::rayFaceHit(corners, count, ray, &t, &beta, &gamma, &half) || !(t > NearLimit)
        || !(t < record.distance))
        return 0;
    // Lowers the limit for the faces tested later: after a hit at 3, one at 4 is rejected.
    record.distance = t;
    record.point = ray(t);
    record.face = face;
    record.quadHalf = half;
    return 1;
}

VAZevir::BoundingBox meshWorldBox(
    const Facetry::SharedPointer<Facetry::Mesh> &mesh, const VAZevir::AffineTransform *transform)
{
    const VAZevir::Point origin(0.0f, 0.0f, 0.0f);
    VAZevir::BoundingBox box(origin, origin);
    if (!mesh)
        return box;
    if (!transform) {
        Facetry::Vec3 min;
        Facetry::Vec3 max;
        mesh->computeAABoundingBox(min, max);
        box.set(VAZevir::Point(min[0], min[1], min[2]), VAZevir::Point(max[0], max[1], max[2]));
        return box;
    }
    const int count = mesh->vertexCount();
    // The first live vertex replaces the origin box instead of growing it; otherwise a mesh
    // spanning x from 10 to 12 would get a box from 0 to 12.
    bool first = true;
    for (int i = 0; i < count; ++i) {
        if (mesh->vertexStatus(i).deleted())
            continue;
        const Facetry::Vec3 v = mesh->vertex(i);
        const VAZevir::Point world = transform->toWorld(VAZevir::Point(v[0], v[1], v[2]));
        if (first)
            box.set(world, world);
        else
            box += world;
        first = false;
    }
    return box;
}

} // namespace LTOVNodes
