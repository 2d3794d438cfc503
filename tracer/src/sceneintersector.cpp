#include "sceneintersector.h"

#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <limits>

namespace LTTracer {

namespace {

void warnAboutLibraryError(void *userPtr, RTCError code, const char *text)
{
    Q_UNUSED(userPtr)
    qWarning("Triangle intersection library error %d: %s", int(code), text ? text : "");
}

// The world box of a shape, for the library's tree.
void shapeBounds(const RTCBoundsFunctionArguments *args)
{
    const auto *shapes = static_cast<const SceneIntersector::ShapeBox *>(args->geometryUserPtr);
    const SceneIntersector::ShapeBox &box = shapes[args->primID];
    args->bounds_o->lower_x = box.lower[0];
    args->bounds_o->lower_y = box.lower[1];
    args->bounds_o->lower_z = box.lower[2];
    args->bounds_o->upper_x = box.upper[0];
    args->bounds_o->upper_y = box.upper[1];
    args->bounds_o->upper_z = box.upper[2];
}

// A ray of a nearest-hit query reaches a shape's box: the query's test decides. The ray's far
// value is one step below the nearest shape hit so far or the caller's limit, or a triangle's
// distance, which a shape hit at the same distance beats: the shape's limit is the step above,
// never beyond the nearest shape hit. A hit puts the far value one step below it again, so that
// triangles at its distance no longer count.
void intersectShape(const RTCIntersectFunctionNArguments *args)
{
    if (!args->valid[0])
        return;
    auto *query = reinterpret_cast<SceneIntersector::QueryContext *>(args->context);
    if (!query->shapes)
        return;
    RTCRayN *ray = RTCRayHitN_RayN(args->rayhit, args->N);
    float &far = RTCRayN_tfar(ray, args->N, 0);
    const float limit = std::min(floatAbove(far), query->shapeDistance);
    float distance = 0.0f;
    if (!query->shapes->hit(args->primID, limit, distance))
        return;
    query->shapeDistance = distance;
    query->primitive = args->primID;
    far = floatBelow(distance);
    RTCHitN *hit = RTCRayHitN_HitN(args->rayhit, args->N);
    RTCHitN_geomID(hit, args->N, 0) = args->geomID;
    RTCHitN_primID(hit, args->N, 0) = args->primID;
    RTCHitN_instID(hit, args->N, 0, 0) = args->context->instID[0];
    RTCHitN_u(hit, args->N, 0) = 0.0f;
    RTCHitN_v(hit, args->N, 0) = 0.0f;
    RTCHitN_Ng_x(hit, args->N, 0) = 0.0f;
    RTCHitN_Ng_y(hit, args->N, 0) = 0.0f;
    RTCHitN_Ng_z(hit, args->N, 0) = 0.0f;
}

// A ray of an occlusion query reaches a shape's box: a hit of the query's test within the
// shapes' limit blocks the ray and is noted.
void occludeByShape(const RTCOccludedFunctionNArguments *args)
{
    if (!args->valid[0])
        return;
    auto *query = reinterpret_cast<SceneIntersector::QueryContext *>(args->context);
    float distance = 0.0f;
    if (!query->shapes || !query->shapes->hit(args->primID, query->shapeLimit, distance))
        return;
    query->distance = distance;
    query->geometry = args->geomID;
    query->primitive = args->primID;
    RTCRayN_tfar(args->ray, args->N, 0) = -std::numeric_limits<float>::infinity();
}

} // namespace

void recordBlocker(const RTCFilterFunctionNArguments *args)
{
    if (!args->valid[0])
        return;
    auto *query = reinterpret_cast<SceneIntersector::QueryContext *>(args->context);
    const float distance = RTCRayN_tfar(args->ray, args->N, 0);
    if (!(distance <= query->triangleLimit)) {
        args->valid[0] = 0;
        return;
    }
    query->distance = distance;
    query->geometry = RTCHitN_geomID(args->hit, args->N, 0);
}

SceneIntersector::SceneIntersector()
    : m_device(nullptr)
    , m_scene(nullptr)
    , m_recordsBlockers(false)
    , m_shapeGeometry(RTC_INVALID_GEOMETRY_ID)
{ }

SceneIntersector::~SceneIntersector()
{
    releaseScene();
    if (m_device)
        rtcReleaseDevice(m_device);
}

bool SceneIntersector::ensureDevice()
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

void SceneIntersector::releaseScene()
{
    if (m_scene) {
        rtcReleaseScene(m_scene);
        m_scene = nullptr;
    }
}

void SceneIntersector::clear()
{
    releaseScene();
    std::vector<Triangle>().swap(m_triangles);
    std::vector<Vertex>().swap(m_vertices);
    std::vector<MeshInfo>().swap(m_meshes);
    std::vector<ShapeBox>().swap(m_shapes);
    m_shapeGeometry = RTC_INVALID_GEOMETRY_ID;
}

bool SceneIntersector::build(std::vector<Triangle> &&triangles, std::vector<Vertex> &&vertices,
    std::vector<Mesh> &&meshes, std::vector<ShapeBox> &&shapes)
{
    if (triangles.empty() && shapes.empty()) {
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
    if (scene && m_recordsBlockers)
        rtcSetSceneFlags(scene, RTC_SCENE_FLAG_CONTEXT_FILTER_FUNCTION);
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
            triangles.data(), std::size_t(mesh.firstTriangle) * sizeof(Triangle), sizeof(Triangle),
            mesh.triangleCount);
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
        infos.push_back({mesh.firstTriangle, mesh.pathIndex, trianglesAreFaces});
    }
    unsigned shapeGeometry = RTC_INVALID_GEOMETRY_ID;
    if (made && !shapes.empty()) {
        RTCGeometry geometry = rtcNewGeometry(m_device, RTC_GEOMETRY_TYPE_USER);
        made = geometry != nullptr;
        if (made) {
            rtcSetGeometryUserPrimitiveCount(geometry, unsigned(shapes.size()));
            rtcSetGeometryUserData(geometry, shapes.data());
            rtcSetGeometryBoundsFunction(geometry, &shapeBounds, nullptr);
            rtcSetGeometryIntersectFunction(geometry, &intersectShape);
            rtcSetGeometryOccludedFunction(geometry, &occludeByShape);
            rtcCommitGeometry(geometry);
            shapeGeometry = rtcAttachGeometry(scene, geometry);
            rtcReleaseGeometry(geometry);
            made = shapeGeometry == unsigned(infos.size());
        }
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
    m_shapeGeometry = shapeGeometry;
    m_shapes = std::move(shapes);
    return true;
}

} // namespace LTTracer
