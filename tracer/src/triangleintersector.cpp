#include "triangleintersector.h"

#include <QtDebug>

#include <limits>

namespace LTTracer {

namespace {

void warnAboutLibraryError(void *userPtr, RTCError code, const char *text)
{
    Q_UNUSED(userPtr)
    qWarning("Triangle intersection library error %d: %s", int(code), text ? text : "");
}

// The caller's stack record of an occlusion query: the library's context first, so that the
// filter reaches the rest through the context pointer it is given.
struct OcclusionContext
{
    RTCIntersectContext context;
    float distance;
    unsigned geometry;
    unsigned primitive;
};

// Runs for the blocker the library accepts (nothing is rejected, so it runs once per query) and
// notes its distance and triangle.
void recordBlocker(const RTCFilterFunctionNArguments *args)
{
    if (!args->valid[0])
        return;
    auto *occlusion = reinterpret_cast<OcclusionContext *>(args->context);
    occlusion->distance = RTCRayN_tfar(args->ray, args->N, 0);
    occlusion->geometry = RTCHitN_geomID(args->hit, args->N, 0);
    occlusion->primitive = RTCHitN_primID(args->hit, args->N, 0);
}

void setUpRay(RTCRay &out, const VAZevir::Ray &ray, float farLimit)
{
    out.org_x = ray.origin.x();
    out.org_y = ray.origin.y();
    out.org_z = ray.origin.z();
    out.tnear = TriangleIntersector::NearLimit;
    out.dir_x = ray.direction.x();
    out.dir_y = ray.direction.y();
    out.dir_z = ray.direction.z();
    out.time = 0.0f;
    out.tfar = farLimit;
    out.mask = 0xffffffffu;
    out.id = 0;
    out.flags = 0;
}

} // namespace

TriangleIntersector::TriangleIntersector()
    : m_device(nullptr)
    , m_scene(nullptr)
    , m_recordsBlockers(false)
{ }

TriangleIntersector::~TriangleIntersector()
{
    releaseScene();
    if (m_device)
        rtcReleaseDevice(m_device);
}

bool TriangleIntersector::ensureDevice()
{
    if (m_device)
        return true;
    m_device = rtcNewDevice(nullptr);
    if (!m_device) {
        qWarning(
            "Triangle intersection library error %d: no device", int(rtcGetDeviceError(nullptr)));
        return false;
    }
    rtcSetDeviceErrorFunction(m_device, &warnAboutLibraryError, nullptr);
    m_recordsBlockers
        = rtcGetDeviceProperty(m_device, RTC_DEVICE_PROPERTY_FILTER_FUNCTION_SUPPORTED) != 0;
    return true;
}

void TriangleIntersector::releaseScene()
{
    if (m_scene) {
        rtcReleaseScene(m_scene);
        m_scene = nullptr;
    }
}

void TriangleIntersector::clear()
{
    releaseScene();
    std::vector<Triangle>().swap(m_triangles);
    std::vector<Vertex>().swap(m_vertices);
    std::vector<MeshInfo>().swap(m_meshes);
}

bool TriangleIntersector::build(std::vector<Triangle> &&triangles, std::vector<Vertex> &&vertices,
    std::vector<Mesh> &&meshes)
{
    if (triangles.empty()) {
        clear();
        return true;
    }
    if (!ensureDevice()) {
        clear();
        return false;
    }
    // Forget errors of earlier calls, so that the check below sees this build's only.
    rtcGetDeviceError(m_device);
    RTCScene scene = rtcNewScene(m_device);
    std::vector<MeshInfo> infos;
    infos.reserve(meshes.size());
    bool made = scene != nullptr;
    for (const Mesh &mesh : meshes) {
        if (!made)
            break;
        if (mesh.triangleCount == 0 || mesh.firstTriangle >= triangles.size()
            || mesh.triangleCount > triangles.size() - mesh.firstTriangle)
            continue;
        RTCGeometry geometry = rtcNewGeometry(m_device, RTC_GEOMETRY_TYPE_TRIANGLE);
        if (!geometry) {
            made = false;
            break;
        }
        rtcSetSharedGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
            vertices.data(), 0, sizeof(Vertex), vertices.size());
        rtcSetSharedGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
            triangles.data(), std::size_t(mesh.firstTriangle) * sizeof(Triangle),
            sizeof(Triangle), mesh.triangleCount);
        if (m_recordsBlockers)
            rtcSetGeometryOccludedFilterFunction(geometry, &recordBlocker);
        rtcCommitGeometry(geometry);
        // Geometries are numbered in the order they are attached, from 0: the mesh's number.
        const unsigned id = rtcAttachGeometry(scene, geometry);
        rtcReleaseGeometry(geometry);
        if (id != unsigned(infos.size())) {
            made = false;
            break;
        }
        bool trianglesAreFaces = true;
        for (quint32 k = 0; k < mesh.triangleCount && trianglesAreFaces; ++k)
            trianglesAreFaces = triangles[mesh.firstTriangle + k].face == k;
        infos.push_back(
            {mesh.firstTriangle, triangles[mesh.firstTriangle].pathIndex, trianglesAreFaces});
    }
    if (made)
        rtcCommitScene(scene);
    if (!made || rtcGetDeviceError(m_device) != RTC_ERROR_NONE) {
        if (scene)
            rtcReleaseScene(scene);
        clear();
        return false;
    }
    // The new scene is complete: only now do the old scene and its arrays go.
    releaseScene();
    m_scene = scene;
    m_triangles = std::move(triangles);
    m_vertices = std::move(vertices);
    m_meshes = std::move(infos);
    return true;
}

void TriangleIntersector::name(unsigned geometry, unsigned primitive, Hit &hit) const
{
    const MeshInfo &mesh = m_meshes[geometry];
    hit.mesh = int(geometry);
    hit.pathIndex = mesh.pathIndex;
    hit.face = mesh.trianglesAreFaces ? quint32(primitive)
                                      : m_triangles[mesh.firstTriangle + primitive].face;
}

bool TriangleIntersector::intersect(const VAZevir::Ray &ray, float farLimit, Hit &hit) const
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

bool TriangleIntersector::occluded(const VAZevir::Ray &ray, float farLimit, Hit &hit) const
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
    occlusion.primitive = RTC_INVALID_GEOMETRY_ID;
    RTCRay query;
    setUpRay(query, ray, farLimit);
    rtcOccluded1(m_scene, &occlusion.context, &query);
    // The library marks a blocked ray with a far value of minus infinity.
    if (query.tfar != -std::numeric_limits<float>::infinity()
        || occlusion.geometry == RTC_INVALID_GEOMETRY_ID)
        return false;
    hit.distance = occlusion.distance;
    name(occlusion.geometry, occlusion.primitive, hit);
    return true;
}

} // namespace LTTracer
