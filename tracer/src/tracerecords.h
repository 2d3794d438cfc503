#pragma once

// The plain records that travel between the parts of the tracer and between the tracer and the
// cameras, shapes and materials: the ray a camera casts (SolidRay), what a ray query finds
// (HitRecord), the state of one traced path (TraceContext) and the direction samples of scattering
// functions and light sources (ScatterDirSample, DirShapeSample).
//
// All of them are values owned by whoever made them: a render thread's records belong to that
// thread; nothing here is shared between threads or locked. None has behaviour beyond
// construction, copying and SolidRay::inObject.

#include "ltu_color.h"
#include "ltu_random.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

#include <cmath>

namespace LTOVNodes {
struct TransformPath;
} // namespace LTOVNodes

namespace LTTracer {

// Whether every component of v is a finite number (neither infinite nor NaN).
inline bool isFiniteVector(const VAZevir::Vector &v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

class NearPhoton;

// How far a ray is searched when nothing limits it, e.g. a shadow ray towards the environment: the
// distance a new hit record starts with.
constexpr float EnvironmentDistance = 1000000.0f;

// What a ray query found. The caller owns the record and hands it to each query by reference; a
// query reads distance as its search limit and overwrites the fields only for a closer hit, so a
// query that finds nothing leaves the record as it was. Shapes and materials complete the fields
// of the hit they refine. Copying copies every field.
class HitRecord
{
public:
    // Ray parameter of the nearest hit so far, which is also the limit of the next query.
    float distance = EnvironmentDistance;
    // The placed object hit (not owned; it lives in the root graph's path list).
    const LTOVNodes::TransformPath *path = nullptr;
    // Face number of a mesh hit.
    int face = -1;
    // The triangle of a quad face that was hit: 0 the vertices 0, 1, 2; 1 the vertices 0, 2, 3.
    // Set together with face.
    int quadHalf = 0;
    // Material slot chosen at the hit point by the shape (readers use slot 0 when it lies outside
    // 0..15), and texture slot (used only when 0..14); -1 when none was chosen.
    int materialIndex = -1;
    int textureIndex = -1;
    // Surface texture coordinates, written by the shape's refinement.
    float u = 0.0f;
    float v = 0.0f;
    // Barycentric coordinates within the triangle named by quadHalf.
    float baryU = 0.0f;
    float baryV = 0.0f;
    // The hit point: in the object's frame after a hit, in world space after the material
    // provider's local-properties step.
    VAZevir::Point point {0.0f, 0.0f, 0.0f};
    // Where solid textures are evaluated; set by the material lookup.
    VAZevir::Point texturePoint {0.0f, 0.0f, 0.0f};
    // Surface tangents along u and v; object frame after refinement, world space after the
    // local-properties step.
    VAZevir::Vector tangents[2] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    // Shading normal, set by the shading basis.
    VAZevir::Vector normal {0.0f, 0.0f, 0.0f};
    // The path knot whose node provides the material; its transform takes point and tangents to
    // world space.
    int knotIndex = 0;
    // InterfacePickTag marks a pick from the user interface (the camera gizmo ignores such rays);
    // shapes may use bit 16 as a scratch flag during refinement. Starts at 0, so that a record is
    // never a pick by accident.
    int queryTag = 0;
    // Side flag kept by the shapes: analytic solids write 1 for the near and 0 for the far
    // intersection; triangle meshes flip it for every face hit beyond 0.0001.
    int entering = 1;
    // A second material slot mixed in at the hit point (-1: none) and its weight.
    int blendMaterialIndex = -1;
    float blendWeight = 0.0f;

    static constexpr int InterfacePickTag = -100;
};

// One direction sample towards a light source or the environment light. Light shapes and the
// environment light write them into a render thread's buffer; direct lighting and the ambient
// shadow factor read them. A default sample is unusable (weight 0).
class DirShapeSample
{
public:
    VAZevir::Vector direction {0.0f, 0.0f, 0.0f};
    // Contribution factor: the inverse of the sample's probability density with any area factor
    // folded in; 0 marks an unusable sample.
    float weight = 0.0f;
    // Distance along direction to the sampled point of the light.
    float distance = 0.0f;
};

// One sample of a scattering function. direction lies in the shading frame (x along the first
// tangent, y along the second, z along the shading normal). A sample with weight <= 0 is
// unusable; a default sample is one.
class ScatterDirSample
{
public:
    VAZevir::Vector direction {0.0f, 0.0f, 0.0f};
    VAZevir::Color color {0.0f, 0.0f, 0.0f, 1.0f};
    float weight = 0.0f;
};

// The state of one traced path. Tile tracing makes one per camera sample; every continuation ray
// works on a copy on its caller's stack. Copying copies every field, the states of both generators
// included, so a copy draws the same numbers as its source from then on without disturbing it;
// the two scratch buffers are shared by the copies, not duplicated (they belong to the render
// thread). When a child call returns, its caller takes over the child's generators by assigning
// random1 and random2 back, so the random sequence of a pixel runs on through the whole tree of
// rays in depth-first order.
//
// A default context holds what a camera ray starts with (time 0.5, white weight, black radiance,
// a clear medium of index 1 outside every refracting object, emission counted) and no buffers;
// both generators start from seed 1 with values in [0, 1). Tile tracing sets the time, the
// buffers, the generators' seeds and the pixel for each sample.
class TraceContext
{
public:
    TraceContext()
        : random1(1, 1.0f, 0.0f)
        , random2(1, 1.0f, 0.0f)
    { }

    // Time sample of the camera ray.
    float time = 0.5f;
    // Path weight: every colour the path adds to radiance is first multiplied by it.
    VAZevir::Color weight {1.0f, 1.0f, 1.0f, 1.0f};
    // Colour the path has gathered.
    VAZevir::Color radiance {0.0f, 0.0f, 0.0f, 1.0f};
    // Surface hits counted along the path.
    int depth = 0;
    // The path contains a reflection.
    bool reflected = false;
    // The path contains a refraction, or the scene holds volume objects.
    bool refracted = false;
    // A miss adds no environment light.
    bool noEnvironment = false;
    // Transmittance per unit of ray parameter of the medium the ray travels in; white is clear.
    VAZevir::Color absorption {1.0f, 1.0f, 1.0f, 1.0f};
    // Refractive index of that medium.
    float ior = 1.0f;
    // The ray travels outside any refracting object.
    bool outside = true;
    // The emission of the surface hit is counted.
    bool addEmission = true;
    // Share of the environment light a miss adds: below 1 for a ray a glossy surface sampled
    // while its direct lighting samples the same environment (each way counts its share once).
    // Reset to 1 at every hit, so only the sampled ray itself carries it.
    float environmentWeight = 1.0f;
    // The render thread's direction-sample scratch ("shadowRays" entries; not owned).
    DirShapeSample *sampleBuffer = nullptr;
    // The render thread's near-photon scratch ("nearPhotons" entries; not owned).
    NearPhoton *nearPhotonBuffer = nullptr;
    // The path's two generators.
    VAZevir::UniformRandomGen random1;
    VAZevir::UniformRandomGen random2;
    // The sample's position on the image, relative to the image centre.
    float pixel[2] = {0.0f, 0.0f};
};

// The ray a camera casts for a pixel sample and the ray every tracing step works with: an origin
// and a direction that need not have unit length (ray parameters measure multiples of it). A
// camera ray may carry neighbours, the rays through the points half a pixel to the right of and
// below the sample, for texture filtering; continuation rays never do. The default ray has no
// neighbours and leaves origin and direction unset, like VAZevir::Ray.
class SolidRay : public VAZevir::Ray
{
public:
    SolidRay() = default;

    // A copy mapped into the transform's object frame (origin as a point, direction as a vector),
    // neighbours included when this ray has them.
    SolidRay inObject(const VAZevir::AffineTransform &transform) const;

    // Right, then below; valid only when hasNeighbours is set.
    VAZevir::Ray neighbours[2];
    bool hasNeighbours = false;
};

} // namespace LTTracer
