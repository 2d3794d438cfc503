/*
 * Builds and releases the Embree scene that the inline queries in the header trace. A build makes
 * the device on first use, wraps each usable mesh in a geometry that reads the caller's arrays in
 * place, commits the scene, and then takes over the arrays. Because Embree keeps pointers into
 * them, a scene has to be released before its arrays are freed. Geometry numbers double as indices
 * into m_meshes, which is how a hit finds its mesh.
 */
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

// Runs for the blocker the library accepts (nothing is rejected, so it runs once per query) and
// notes its distance and mesh.
void recordBlocker(const RTCFilterFunctionNArguments *args)
{
    // A zero entry marks an inactive ray. The occlusion query traces a single ray, so slot 0 is
    // the one to read.
    if (!args->valid[0])
        return;
    // The cast holds only because context is the first member of OcclusionContext. An occlusion
    // query on these geometries must therefore pass such a record, not a bare RTCIntersectContext,
    // or the writes below would land past its end.
    auto *occlusion = reinterpret_cast<TriangleIntersector::OcclusionContext *>(args->context);
    occlusion->distance = RTCRayN_tfar(args->ray, args->N, 0);
    occlusion->geometry = RTCHitN_geomID(args->hit, args->N, 0);
}

} // namespace

TriangleIntersector::TriangleIntersector()
    : m_device(nullptr)
    , m_scene(nullptr)
    , m_recordsBlockers(false)
{ }

TriangleIntersector::~TriangleIntersector()
{
    // The arrays are members and are destroyed after this body, so they outlive the scene that
    // reads them.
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
        // Without a device there is no handle to ask, so the error is fetched with nullptr.
        // m_device stays null and the next build tries again.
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
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity.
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
        // The subtraction avoids the wrap-around that adding two 32-bit numbers could cause. With
        // 10 triangles and a run starting at 8, a count of 2 passes and 3 is skipped. A skipped
        // mesh takes no number, so later meshes move down by one.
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
        // The offset is in bytes: a run starting at triangle 100 begins at 1600. The 16-byte
        // stride steps over the face number.
        rtcSetSharedGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
            triangles.data(), std::size_t(mesh.firstTriangle) * sizeof(Triangle),
            sizeof(Triangle), mesh.triangleCount);
        if (m_recordsBlockers)
            rtcSetGeometryOccludedFilterFunction(geometry, &recordBlocker);
        rtcCommitGeometry(geometry);
        // Geometries are numbered in the order they are attached, from 0: the mesh's number.
        const unsigned id = rtcAttachGeometry(scene, geometry);
        // The scene holds its own reference after attaching, so this one can go.
        rtcReleaseGeometry(geometry);
        if (id != unsigned(infos.size())) {
            made = false;
            break;
        }
        // A mesh with faces 0, 1 and the second half of quad 1 fails at k = 2, whose face is
        // 0x80000001, so its hits look the face up in the triangle record.
        bool trianglesAreFaces = true;
        for (quint32 k = 0; k < mesh.triangleCount && trianglesAreFaces; ++k)
            trianglesAreFaces = triangles[mesh.firstTriangle + k].face == k;
        infos.push_back(
            {mesh.firstTriangle, mesh.pathIndex, trianglesAreFaces});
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
    // Moving a vector keeps its heap block, so the addresses given to Embree stay valid.
    m_triangles = std::move(triangles);
    m_vertices = std::move(vertices);
    m_meshes = std::move(infos);
    return true;
}

} // namespace LTTracer
