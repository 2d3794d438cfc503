#pragma once

// What the renderer traces, as the triangle-intersection library (Embree 3) holds it: one device,
// one scene with one triangle geometry per mesh over arrays this class owns and one user geometry
// over the analytic shapes, whose exact tests the caller supplies per query. One traversal of
// the library's tree serves every ray: the nearest-hit query and an occlusion query that also
// tells the blocker.

#include "ltu_vector.h"

#include <embree3/rtcore.h>

#include <QtGlobal>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace LTTracer {

// Owns one library device (created on the first build, errors go to the Qt warning log), the
// current scene and the vertex and triangle arrays the scene reads. Each mesh is a geometry of
// its own over its run of the triangle array, so that a hit names its mesh by the geometry and,
// for a mesh whose faces are all triangles, its face by the triangle's number within the mesh:
// the common hit reads no triangle record. The analytic shapes are the primitives of one user
// geometry after the meshes, each known to the library by its world box only: when a ray reaches
// one, the query's ShapeTest decides. A build hands in new arrays and makes a new scene over
// them; the previous scene and its arrays are released only after the new one is committed, so a
// failed build never leaves a half-built scene behind.
//
// The limits, as the renderer's records keep them: a triangle hit counts when strictly nearer
// than the query's limit, a shape hit when its test finds it nearer than the limit; on equal
// distances a shape's hit stays, whichever the library meets first. For occlusion a triangle
// blocks only up to the limit less NearLimit, a shape up to the limit itself.
//
// Threads: build and clear change everything and must not overlap a query (the tracer's scene
// lock sees to that); intersect and occluded only read and may run from any number of threads at
// once, each with the caller's own records and shape test.
class SceneIntersector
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
    // Both queries ignore triangle hits nearer than this ray parameter (shape tests keep their
    // own near limits).
    static constexpr float NearLimit = 0.0001f;

    // One mesh: its run of triangles and the index of its transformation path in the root
    // graph's path list.
    struct Mesh
    {
        quint32 firstTriangle;
        quint32 triangleCount;
        quint32 pathIndex;
    };

    // The world box of one analytic shape; finite and not empty.
    struct ShapeBox
    {
        float lower[3];
        float upper[3];
    };

    // The caller's exact test of the analytic shapes for one query's ray: whether shape (its
    // number in the build's box list) is hit nearer than limit; on a hit, distance receives the
    // ray parameter and the test keeps whatever else the caller wants of the hit. A test that
    // finds a hit will be asked later only with smaller limits.
    class ShapeTest
    {
    public:
        virtual bool hit(unsigned shape, float limit, float &distance) = 0;

    protected:
        ~ShapeTest() = default;
    };

    // What a query found: the ray parameter, the barycentric coordinates (triangles, nearest hit
    // only), the mesh's number (meshPathIndex gives its path) and the triangle's number within
    // the mesh (nearest hit only; face gives its face), or the shape's number.
    struct Hit
    {
        float distance = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
        int mesh = -1;
        quint32 triangle = 0;
        int shape = -1;
    };

    SceneIntersector();
    ~SceneIntersector();

    SceneIntersector(const SceneIntersector &) = delete;
    SceneIntersector &operator=(const SceneIntersector &) = delete;

    // Takes the arrays and builds a new scene over them, one geometry per mesh (the meshes cover
    // runs of the triangle array, in order, each of triangles of one path) and one over the
    // shapes. Vertex numbers must lie below the vertex count. Without triangles and shapes there
    // is no scene. False when the library could not be set up or failed to build (a warning says
    // why); there is no scene then either.
    bool build(std::vector<Triangle> &&triangles, std::vector<Vertex> &&vertices,
        std::vector<Mesh> &&meshes, std::vector<ShapeBox> &&shapes = {});
    // Releases the scene and the arrays; the device stays.
    void clear();
    // Whether a scene exists to be queried.
    bool hasScene() const { return m_scene != nullptr; }
    // The meshes of the scene, numbered as hits name them, and the path index of each.
    int meshCount() const { return int(m_meshes.size()); }
    quint32 meshPathIndex(int mesh) const { return m_meshes[std::size_t(mesh)].pathIndex; }
    // Whether triangle k of the mesh is its face k (every face a triangle, none left out): then a
    // hit's triangle number is its face number.
    bool trianglesAreFaces(int mesh) const { return m_meshes[std::size_t(mesh)].trianglesAreFaces; }
    // The face number of triangle of mesh, bit 31 set on the second triangle of a quad.
    quint32 face(int mesh, quint32 triangle) const
    {
        const MeshInfo &info = m_meshes[std::size_t(mesh)];
        return info.trianglesAreFaces ? triangle : m_triangles[info.firstTriangle + triangle].face;
    }

    // The caller's stack record of a query: the library's context first, so that the callbacks
    // reach the rest through the context pointer they are given.
    struct QueryContext
    {
        RTCIntersectContext context;
        ShapeTest *shapes;
        // Nearest hit: the distance and number of the nearest shape hit so far (infinity before
        // one).
        float shapeDistance;
        unsigned primitive;
        // Occlusion: the limits of shapes and of triangles, and the blocker found (its distance,
        // geometry and, for a shape, primitive).
        float shapeLimit;
        float triangleLimit;
        float distance;
        unsigned geometry;
    };

    // The nearest hit nearer than farLimit, shapes through shapes (no shape is hit without one);
    // false (hit untouched) without one or without a scene.
    bool intersect(
        const VAZevir::Ray &ray, float farLimit, Hit &hit, ShapeTest *shapes = nullptr) const;
    // Whether something blocks the ray within farLimit (triangles within farLimit - NearLimit);
    // when something does, hit receives that blocker's distance and mesh or shape (any blocker,
    // not necessarily the nearest; u, v and the triangle are not set).
    bool occluded(
        const VAZevir::Ray &ray, float farLimit, Hit &hit, ShapeTest *shapes = nullptr) const;
    // The same answer without naming the blocker: over meshes alone the library only walks its
    // tree to the triangles' limit, with no call back per triangle met. The library then decides
    // at that limit by its own distance test, not by the distance it reports: a triangle within a
    // few float steps of the limit can be taken by one query and not by the other.
    bool blocked(const VAZevir::Ray &ray, float farLimit, ShapeTest *shapes = nullptr) const;

private:
    bool ensureDevice();
    void releaseScene();
    // The library's ray for the query: near NearLimit, far farLimit, time 0.
    static void setUpRay(RTCRay &out, const VAZevir::Ray &ray, float farLimit);
    static void initContext(QueryContext &query, ShapeTest *shapes);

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
    // Whether the device runs filter functions, so that the blocker of an occlusion query is
    // recorded while the library walks its tree. The scene takes the filter from the query's
    // context, so that a query that needs no blocker runs none.
    bool m_recordsBlockers;
    // The shapes' geometry number (after the meshes'); RTC_INVALID_GEOMETRY_ID without shapes.
    unsigned m_shapeGeometry;
    std::vector<Triangle> m_triangles;
    std::vector<Vertex> m_vertices;
    std::vector<MeshInfo> m_meshes;
    std::vector<ShapeBox> m_shapes;
};

// The queries are inline: they run once per traced ray.

// The filter of a query that names its blocker: for each triangle the library would take as a
// blocker, one beyond the triangles' occlusion limit is turned down (the ray's far value reaches
// the shapes' limit, a little farther), the first within it is noted with its distance and mesh
// and ends the query.
void recordBlocker(const RTCFilterFunctionNArguments *args);

// The neighbouring floats of x towards zero and towards infinity, as std::nextafter gives them,
// by a step of the bit pattern for a positive x (the limits and distances of the queries).
inline float floatBelow(float x)
{
    if (!(x > 0.0f))
        return std::nextafter(x, 0.0f);
    quint32 bits;
    std::memcpy(&bits, &x, sizeof bits);
    --bits;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

inline float floatAbove(float x)
{
    if (!(x > 0.0f) || x == std::numeric_limits<float>::infinity())
        return std::nextafter(x, std::numeric_limits<float>::infinity());
    quint32 bits;
    std::memcpy(&bits, &x, sizeof bits);
    ++bits;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

inline void SceneIntersector::setUpRay(RTCRay &out, const VAZevir::Ray &ray, float farLimit)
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

inline void SceneIntersector::initContext(QueryContext &query, ShapeTest *shapes)
{
    rtcInitIntersectContext(&query.context);
    query.shapes = shapes;
    query.shapeDistance = std::numeric_limits<float>::infinity();
    query.geometry = RTC_INVALID_GEOMETRY_ID;
}

inline bool SceneIntersector::intersect(
    const VAZevir::Ray &ray, float farLimit, Hit &hit, ShapeTest *shapes) const
{
    if (!m_scene)
        return false;
    RTCRayHit rayHit;
    rayHit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rayHit.hit.primID = RTC_INVALID_GEOMETRY_ID;
    rayHit.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    if (m_shapes.empty()) {
        // Triangles only: the plain context; a hit at the limit itself does not count.
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        setUpRay(rayHit.ray, ray, farLimit);
        rtcIntersect1(m_scene, &context, &rayHit);
        if (rayHit.hit.geomID == RTC_INVALID_GEOMETRY_ID || !(rayHit.ray.tfar < farLimit))
            return false;
        hit.distance = rayHit.ray.tfar;
        hit.u = rayHit.hit.u;
        hit.v = rayHit.hit.v;
        hit.shape = -1;
        hit.mesh = int(rayHit.hit.geomID);
        hit.triangle = rayHit.hit.primID;
        return true;
    }
    QueryContext query;
    initContext(query, shapes);
    // The library takes triangle hits up to its far value inclusive: one step below the limit
    // keeps them strictly nearer. The shapes' test reads the limit back as the step above.
    setUpRay(rayHit.ray, ray, floatBelow(farLimit));
    rtcIntersect1(m_scene, &query.context, &rayHit);
    const unsigned geometry = rayHit.hit.geomID;
    if (geometry == RTC_INVALID_GEOMETRY_ID)
        return false;
    // A triangle's distance is rounded after the library's own test and may come out at the
    // limit or at a shape hit met before: then it does not count.
    if (geometry == m_shapeGeometry
        || !(rayHit.ray.tfar < farLimit && rayHit.ray.tfar < query.shapeDistance)) {
        if (!(query.shapeDistance < farLimit))
            return false;
        hit.distance = query.shapeDistance;
        hit.u = 0.0f;
        hit.v = 0.0f;
        hit.mesh = -1;
        hit.triangle = 0;
        hit.shape = int(query.primitive);
        return true;
    }
    hit.distance = rayHit.ray.tfar;
    hit.u = rayHit.hit.u;
    hit.v = rayHit.hit.v;
    hit.shape = -1;
    hit.mesh = int(geometry);
    hit.triangle = rayHit.hit.primID;
    return true;
}

inline bool SceneIntersector::occluded(
    const VAZevir::Ray &ray, float farLimit, Hit &hit, ShapeTest *shapes) const
{
    if (!m_scene)
        return false;
    if (!m_recordsBlockers) {
        // Without filter functions the nearest hit names a blocker; a triangle must lie within
        // the occlusion limit.
        if (!intersect(ray, farLimit, hit, shapes))
            return false;
        return hit.shape >= 0 || hit.distance <= farLimit - NearLimit;
    }
    QueryContext query;
    initContext(query, shapes);
    query.context.filter = &recordBlocker;
    query.shapeLimit = farLimit;
    query.triangleLimit = farLimit - NearLimit;
    RTCRay occlusion;
    setUpRay(occlusion, ray, farLimit);
    rtcOccluded1(m_scene, &query.context, &occlusion);
    // The library marks a blocked ray with a far value of minus infinity.
    if (occlusion.tfar != -std::numeric_limits<float>::infinity()
        || query.geometry == RTC_INVALID_GEOMETRY_ID)
        return false;
    hit.distance = query.distance;
    if (query.geometry == m_shapeGeometry) {
        hit.mesh = -1;
        hit.shape = int(query.primitive);
    } else {
        hit.mesh = int(query.geometry);
        hit.shape = -1;
    }
    return true;
}

inline bool SceneIntersector::blocked(
    const VAZevir::Ray &ray, float farLimit, ShapeTest *shapes) const
{
    if (!m_scene)
        return false;
    if (!m_recordsBlockers || !m_shapes.empty()) {
        // The triangles' limit lies below the shapes': only the filter tells them apart.
        Hit blocker;
        return occluded(ray, farLimit, blocker, shapes);
    }
    // Triangles alone: the library takes hits up to its far value inclusive, as the filter takes
    // them up to the triangles' limit.
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRay occlusion;
    setUpRay(occlusion, ray, farLimit - NearLimit);
    rtcOccluded1(m_scene, &context, &occlusion);
    return occlusion.tfar == -std::numeric_limits<float>::infinity();
}

static_assert(sizeof(SceneIntersector::Triangle) == 16, "the library reads 16-byte triangles");
static_assert(sizeof(SceneIntersector::Vertex) == 16, "the library reads 16-byte vertices");

} // namespace LTTracer
