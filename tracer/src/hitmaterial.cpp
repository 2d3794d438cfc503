#include "hitmaterial.h"

#include "tracerecords.h"

#include "lton_geometricnode.h"
#include "lton_transformpath.h"

namespace LTTracer {

namespace {

// Index of the first knot whose node is the provider; 0 when none is.
int providerKnot(const LTOVNodes::TransformPath &path, const MaterialProvider *provider)
{
    for (int i = 0; i < path.knots.size(); ++i) {
        const BaseGeometricNode *node = path.knots.at(i).node;
        if (node && static_cast<const MaterialProvider *>(*node) == provider)
            return i;
    }
    return 0;
}

} // namespace

const MaterialProvider *hitPointMaterial(HitRecord &hit)
{
    const LTOVNodes::TransformPath *path = hit.path;
    if (!path)
        return nullptr;
    const int mode = path->coordMode;
    // Made once: the hot paths ask for it at every hit.
    static const VAZevir::AffineTransform identity;
    const VAZevir::AffineTransform &objectTransform
        = path->knots.isEmpty() ? identity : path->knots.at(0).transform;
    const VAZevir::Point p = hit.point;
    const VAZevir::Point world = objectTransform.toWorld(p);

    // Modes 2 and 3 with the provider on the object's own node read the provider's frame as the
    // object's frame, so they coincide with modes 0 and 1.
    switch (mode) {
    case 1:
    case 3: {
        VAZevir::Point q = world;
        objectTransform.toObjectNoScale(q);
        hit.texturePoint = q;
        break;
    }
    case 4:
        hit.texturePoint = world;
        break;
    default:
        hit.texturePoint = p;
        break;
    }
    const VAZevir::Vector offset(0.00013f, 0.00013f, 0.00013f);
    hit.texturePoint = hit.texturePoint + offset;
    hit.knotIndex = 0;

    const MaterialProvider *provider = path->materialProvider;
    if (!provider)
        return nullptr;

    const int index = providerKnot(*path, provider);
    if (index > 0) {
        const VAZevir::AffineTransform &providerTransform = path->knots.at(index).transform;
        if (mode == 3) {
            VAZevir::Point q = world;
            providerTransform.toObjectNoScale(q);
            hit.texturePoint = q + offset;
        } else if (mode == 2) {
            hit.texturePoint = providerTransform.toObject(world) + offset;
        }
        hit.point = providerTransform.toObject(world);
        for (VAZevir::Vector &tangent : hit.tangents) {
            const VAZevir::Vector objectTangent = tangent;
            tangent = providerTransform.toObject(objectTransform.toWorld(objectTangent));
        }
    }

    // The provider's UV transform applies to the hit's own texture coordinates, which the
    // material and its textures read from here on.
    float uv[2] = {hit.u, hit.v};
    provider->transformMatCoords(hit.texturePoint, uv, nullptr);
    hit.u = uv[0];
    hit.v = uv[1];
    hit.knotIndex = index;
    return provider;
}

} // namespace LTTracer
