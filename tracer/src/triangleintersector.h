#pragma once

// The world-space triangles of the scene's meshes as the triangle-intersection library (Embree 3)
// traces them: one device, one scene with one triangle geometry per mesh over arrays this class
// owns, the nearest-hit query and an occlusion query that also tells the blocker.

#include "ltu_vector.h"

#include <embree3/rtcore.h>

#include <QtGlobal>

#include <limits>
#include <vector>

namespace LTTracer {

// Owns one library device (created on the first build, errors go to the Qt warning log), the
// current scene and the vertex and triangle arrays the scene reads. Each mesh is a geometry of
// its own over its run of the triangle array, so that a hit names its mesh by the geometry and,
// for a mesh whose faces are all triangles, its face by the triangle's number within the mesh:
// the common hit reads no triangle record. A build hands in new arrays and makes a new scene over
// them; the previous scene and its arrays are released only after the new one is committed, so a
// failed build never leaves a half-built scene behind.
//
// Threads: build and clear change everything and must not overlap a query (the tracer's scene
// lock sees to that); intersect and occluded only read and may run from any number of threads at
// once, each with the caller's own records.
class TriangleIntersector
{
public:
    // One traced triangle: three vertex numbers and the face number of its mesh, bit 31 set on
    // the second triangle of a quad. 16 bytes, read by the library as an index buffer of that
    // stride.
    struct Triangle
    {
        quint32 vertices[3];
        quint32 face;
    };
    // One world-space vertex, padded to 16 bytes.
    struct Vertex
    {
        float x;
        float y;
        float z;
        float padding;
    };

    static constexpr quint32 SecondHalfBit = 0x80000000u;
    // Both queries ignore hits nearer than this ray parameter.
    static constexpr float NearLimit = 0.0001f;

    // One mesh: its run of triangles and the index of its transformation path in the root
    // graph's path list.
    struct Mesh
    {
        quint32 firstTriangle;
        quint32 triangleCount;
        quint32 pathIndex;
    };

    // What a query found: the ray parameter, the barycentric coordinates (nearest hit only), the
    // mesh's number (meshPathIndex gives its path) and the triangle's face number (bit 31 set on
    // the second triangle of a quad; nearest hit only).
    struct Hit
    {
        float distance = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
        int mesh = -1;
        quint32 face = 0;
    };

    TriangleIntersector();
    ~TriangleIntersector();

    TriangleIntersector(const TriangleIntersector &) = delete;
    TriangleIntersector &operator=(const TriangleIntersector &) = delete;

    // Takes the arrays and builds a new scene over them, one geometry per mesh (the meshes cover
    // runs of the triangle array, in order, each of triangles of one path). Vertex numbers must lie
    // below the vertex count. An empty triangle list leaves no scene. False when the library could
    // not be set up or failed to build (a warning says why); there is no scene then either.
    bool build(std::vector<Triangle> &&triangles, std::vector<Vertex> &&vertices,
        std::vector<Mesh> &&meshes);
    // Releases the scene and the arrays; the device stays.
    void clear();
    // Whether a scene exists to be queried.
    bool hasScene() const { return m_scene != nullptr; }
    int triangleCount() const { return int(m_triangles.size()); }
    // The meshes of the scene, numbered as hits name them, and the path index of each.
    int meshCount() const { return int(m_meshes.size()); }
    quint32 meshPathIndex(int mesh) const { return m_meshes[std::size_t(mesh)].pathIndex; }

    // The caller's stack record of an occlusion query: the library's context first, so that the
    // filter that notes the blocker reaches the rest through the context pointer it is given.
    struct OcclusionContext
    {
        RTCIntersectContext context;
        float distance;
        unsigned geometry;
    };

    // The nearest triangle hit in (NearLimit, farLimit]; false (hit untouched) without one or
    // without a scene.
    bool intersect(const VAZevir::Ray &ray, float farLimit, Hit &hit) const;
    // Whether some triangle lies in (NearLimit, farLimit]; when one does, hit receives that
    // blocker's distance and mesh (any blocker, not necessarily the nearest; u, v and
    // the face are not set).
    bool occluded(const VAZevir::Ray &ray, float farLimit, Hit &hit) const;

    // Whether the device was made and runs filter functions, so that the blocker of an occlusion
    // query is recorded while the library walks its tree.
    bool recordsBlockers() const { return m_recordsBlockers; }

private:
    bool ensureDevice();
    void releaseScene();
    // Fills the mesh and face of hit for triangle primitive of geometry.
    void name(unsigned geometry, unsigned primitive, Hit &hit) const;
    // The library's ray for the query: near NearLimit, far farLimit, time 0.
    static void setUpRay(RTCRay &out, const VAZevir::Ray &ray, float farLimit);

    // What a hit reads of a mesh: where its triangles start, its path index, and whether
    // triangle k of it is face k (every face a triangle, none left out).
    struct MeshInfo
    {
        quint32 firstTriangle;
        quint32 pathIndex;
        bool trianglesAreFaces;
    };

    RTCDevice m_device;
    RTCScene m_scene;
    bool m_recordsBlockers;
    std::vector<Triangle> m_triangles;
    std::vector<Vertex> m_vertices;
    std::vector<MeshInfo> m_meshes;
};

// The queries and the naming of a hit are inline: they run once per traced ray.

inline void TriangleIntersector::setUpRay(RTCRay &out, const VAZevir::Ray &ray, float farLimit)
{
    out.org_x = ray.origin.x();
    out.org_y = ray.origin.y();
    out.org_z = ray.origin.z();
    out.tnear = NearLimit;
    out.dir_x = ray.direction.x();
    out.dir_y = ray.direction.y();
    out.dir_z = ray.direction.z();
    out.time = 0.0f;
    out.tfar = farLimit;
    out.mask = 0xffffffffu;
    out.id = 0;
    out.flags = 0;
}

inline void TriangleIntersector::name(unsigned geometry, unsigned primitive, Hit &hit) const
{
    const MeshInfo &mesh = m_meshes[geometry];
    hit.mesh = int(geometry);
    hit.face = mesh.trianglesAreFaces ? quint32(primitive)
                                      : m_triangles[mesh.firstTriangle + primitive].face;
}

inline bool TriangleIntersector::intersect(const VAZevir::Ray &ray, float farLimit, Hit &hit) const
{
    if (!m_scene)
        return false;
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRayHit query;
    setUpRay(query.ray, ray, farLimit);
    query.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    query.hit.primID = RTC_INVALID_GEOMETRY_ID;
    query.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(m_scene, &context, &query);
    if (query.hit.geomID == RTC_INVALID_GEOMETRY_ID)
        return false;
    hit.distance = query.ray.tfar;
    hit.u = query.hit.u;
    hit.v = query.hit.v;
    name(query.hit.geomID, query.hit.primID, hit);
    return true;
}

inline bool TriangleIntersector::occluded(const VAZevir::Ray &ray, float farLimit, Hit &hit) const
{
    if (!m_scene)
        return false;
    if (!m_recordsBlockers) {
        // Without filter functions the nearest hit names a blocker.
        return intersect(ray, farLimit, hit);
    }
    OcclusionContext occlusion;
    rtcInitIntersectContext(&occlusion.context);
    occlusion.distance = farLimit;
    occlusion.geometry = RTC_INVALID_GEOMETRY_ID;
    RTCRay query;
    setUpRay(query, ray, farLimit);
    rtcOccluded1(m_scene, &occlusion.context, &query);
    // The library marks a blocked ray with a far value of minus infinity.
    if (query.tfar != -std::numeric_limits<float>::infinity()
        || occlusion.geometry == RTC_INVALID_GEOMETRY_ID)
        return false;
    hit.distance = occlusion.distance;
    hit.mesh = int(occlusion.geometry);
    return true;
}

static_assert(sizeof(TriangleIntersector::Triangle) == 16, "the library reads 16-byte triangles");
static_assert(sizeof(TriangleIntersector::Vertex) == 16, "the library reads 16-byte vertices");

} // namespace LTTracer
