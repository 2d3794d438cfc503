// The tracer's scene structures and ray queries: update, updateIntersector, the render threads'
// nearest-hit and occlusion queries, the pick and the box search of snapping.

#include "basetracer.h"
#include "basetracer_queries.h"
#include "nodeground.h"
#include "tracerecords.h"

#include "lton_baseshape.h"
#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_transformpath.h"

#include "ltu_color.h"

#include <QReadLocker>
#include <QWriteLocker>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

namespace LTTracer {

using LTOVNodes::TransformPath;
using LTOVNodes::TransformPathList;
using LTOVNodes::VisibilityFlags;

namespace {

// Ray parameter by which searches step past an object they skip.
const float SkipStep = 0.0001f;

bool isBlack(const VAZevir::Color &c)
{
    return c.r < 0.0001f && c.g < 0.0001f && c.b < 0.0001f;
}

// What the scene update makes of a path: nothing, a placement spot, a volume or a light.
enum class PathRole { None, Spot, Volume, Light };

// The role of a path; a light's power goes into the path. An inactive path is nothing; a spot is
// only a spot and a volume only a volume, whatever else they carry; a light needs "L" and a
// non-black emission: its material's average emission (power: area times luminance) or, without
// a material, its shape's point-light colour (power: its luminance).
PathRole roleOf(TransformPath &path)
{
    if (!path.visibilityFlags.testFlag(LTOVNodes::VisibilityActive))
        return PathRole::None;
    if (path.visibilityFlags.testFlag(LTOVNodes::SpotPathFlag))
        return PathRole::Spot;
    if (path.shape && path.shape->volumeScatterer() && path.worldBox.volume() > 0.0f)
        return PathRole::Volume;
    if (!path.visibilityFlags.testFlag(LTOVNodes::EmitsLight))
        return PathRole::None;
    if (path.materialProvider) {
        const VAZevir::Color emission = path.materialProvider->getAverageEmission();
        if (isBlack(emission))
            return PathRole::None;
        path.power = path.surfaceArea * emission.Y();
        return PathRole::Light;
    }
    if (path.shape && path.shape->deltaLight()) {
        const VAZevir::Color &emission = *path.shape->deltaLight();
        if (isBlack(emission))
            return PathRole::None;
        path.power = emission.Y();
        return PathRole::Light;
    }
    return PathRole::None;
}

// Whether the path places the scene's ground: its end node is a ground node.
bool isGround(const TransformPath &path)
{
    return !path.knots.isEmpty() && dynamic_cast<const NodeGround *>(path.knots.at(0).node);
}

// The box the environment's photons are aimed at (see BaseTracer::photonTargetBox): the paths
// the render tree takes, as its scene box takes them (finite boxes spanning less than 1000 on
// every axis), the ground left out and the union widened by half its largest extent.
VAZevir::BoundingBox photonTargetBoxOf(
    const LTOVNodes::TransformPathList &paths, const VAZevir::BoundingBox &sceneBox)
{
    VAZevir::BoundingBox box;
    box.reset();
    bool found = false;
    for (const TransformPath &path : paths) {
        const unsigned flags = unsigned(path.visibilityFlags);
        if (!(flags & LTOVNodes::VisibilityActive) || (flags & LTOVNodes::SpotPathFlag)
            || !path.shape || !(flags & LTOVNodes::VisibleInRenders) || isGround(path))
            continue;
        const VAZevir::BoundingBox &world = path.worldBox;
        bool usable = true;
        for (int axis = 0; axis < 3; ++axis)
            usable = usable && world.max[axis] >= world.min[axis] && world.span(axis) < 1000.0f;
        if (!usable)
            continue;
        box += world;
        found = true;
    }
    if (!found)
        return sceneBox;
    const float margin = 0.5f * std::max({box.span(0), box.span(1), box.span(2)});
    for (int axis = 0; axis < 3; ++axis) {
        box.min[axis] -= margin;
        box.max[axis] += margin;
    }
    return box;
}

BvhBox pathBox(const TransformPath &path)
{
    BvhBox box(path.worldBox);
    box.path = &path;
    box.face = -1;
    return box;
}

// Where an analytic shape is traced: in the library by its box, in the traced-shape tree when the
// box is not finite (the library cannot hold it), nowhere when the box is empty (the reset box of
// an object without extent: no ray enters it).
enum class ShapePlace { Library, Tree, Nowhere };

ShapePlace shapePlace(const TransformPath &path, SceneIntersector::ShapeBox &box)
{
    bool empty = false;
    for (int axis = 0; axis < 3; ++axis) {
        box.lower[axis] = path.worldBox.min[axis];
        box.upper[axis] = path.worldBox.max[axis];
        if (!std::isfinite(box.lower[axis]) || !std::isfinite(box.upper[axis]))
            return ShapePlace::Tree;
        empty = empty || box.lower[axis] > box.upper[axis];
    }
    return empty ? ShapePlace::Nowhere : ShapePlace::Library;
}

// What a hit on the placed path reads (trianglesAreFaces: false for shapes and for meshes whose
// triangles are not their faces one by one).
TracedObject tracedObject(const TransformPath &path, bool trianglesAreFaces)
{
    TracedObject object;
    object.path = &path;
    object.frame = TracedObject::World;
    object.trianglesAreFaces = trianglesAreFaces;
    if (path.knots.isEmpty())
        return object;
    const float(&m)[3][4] = path.knots.at(0).transform.inverse.values;
    std::memcpy(object.matrix, m, sizeof(object.matrix));
    bool diagonal = true;
    bool unit = true;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == column)
                unit = unit && m[row][column] == 1.0f;
            else
                diagonal = diagonal && m[row][column] == 0.0f;
        }
        // A translation of -0 gives points other signed zeros by the shortcut than by the whole
        // matrix: such a frame takes the whole matrix.
        diagonal = diagonal && !(m[row][3] == 0.0f && std::signbit(m[row][3]));
    }
    object.frame = !diagonal ? TracedObject::General
        : unit               ? TracedObject::Moved
                             : TracedObject::Scaled;
    return object;
}

// The exact tests of the traced shapes for one query, each in its object's frame as the box tree
// asks them: every test starts from a copy of the caller's record (a new record when the caller
// gives none), made when the first shape is reached, and the record of the nearest hit is kept,
// so that a hit carries nothing of shapes met before it.
class TracedShapeTest final : public SceneIntersector::ShapeTest
{
public:
    TracedShapeTest(
        const VAZevir::Ray &ray, const HitRecord *start, const std::vector<TracedObject> &shapes)
        : m_ray(ray)
        , m_start(start)
        , m_shapes(shapes)
    { }

    bool hit(unsigned shape, float limit, float &distance) override
    {
        HitRecord *trial = record(m_trial);
        if (!m_trialReady) {
            trial = m_start ? new (m_records[m_trial]) HitRecord(*m_start)
                            : new (m_records[m_trial]) HitRecord;
            m_trialReady = true;
        }
        const TracedObject &object = m_shapes[shape];
        trial->distance = limit;
        if (!object.path->shape->hit(object.toObject(m_ray), *trial, -1))
            return false;
        trial->path = object.path;
        distance = trial->distance;
        m_found = m_trial;
        m_trial = 1 - m_trial;
        m_trialReady = false;
        return true;
    }

    // The record of the nearest hit; null before one.
    const HitRecord *found() { return m_found < 0 ? nullptr : record(m_found); }

private:
    HitRecord *record(int k) { return reinterpret_cast<HitRecord *>(m_records[k]); }

    const VAZevir::Ray &m_ray;
    const HitRecord *m_start;
    const std::vector<TracedObject> &m_shapes;
    // Two records made only when needed: the one of the nearest hit and the one being tried.
    alignas(HitRecord) unsigned char m_records[2][sizeof(HitRecord)];
    int m_found = -1;
    int m_trial = 0;
    bool m_trialReady = false;
};

static_assert(std::is_trivially_destructible<HitRecord>::value
        && std::is_trivially_copyable<HitRecord>::value,
    "shape tests keep records in raw storage");

// Whether the renderer traces the path: active, seen by some kind of ray or casting shadows,
// with a shape.
bool isTraced(const TransformPath &path)
{
    const QFlags<VisibilityFlags> seen = LTOVNodes::VisibleInRenders
        | LTOVNodes::VisibleInReflections | LTOVNodes::VisibleInRefractions
        | LTOVNodes::CastsShadows;
    return path.visibilityFlags.testFlag(LTOVNodes::VisibilityActive)
        && (path.visibilityFlags & seen) && path.shape;
}

// Appends the world-space triangles of one mesh: each face of three corners as one triangle,
// each larger face as the two triangles (0, 1, 2) and (0, 2, 3) of its first quad; faces marked
// deleted (not collected yet), faces of fewer corners and faces naming vertices the mesh lacks are
// left out. Every vertex slot is appended, so that triangles name vertices by their mesh index; a
// deleted vertex is named by no live face and so by no triangle. A mesh that gives triangles adds
// its run of them, with its path index, to meshes.
void appendMesh(const Facetry::Mesh &mesh, const VAZevir::AffineTransform &toWorld,
    quint32 pathIndex, std::vector<SceneIntersector::Triangle> &triangles,
    std::vector<SceneIntersector::Vertex> &vertices, std::vector<SceneIntersector::Mesh> &meshes)
{
    const quint32 firstTriangle = quint32(triangles.size());
    const quint32 first = quint32(vertices.size());
    const int vertexCount = mesh.vertexCount();
    for (int i = 0; i < vertexCount; ++i) {
        const auto position = mesh.vertex(i);
        const VAZevir::Point world
            = toWorld.toWorld(VAZevir::Point(position[0], position[1], position[2]));
        vertices.push_back({world.x(), world.y(), world.z(), 0.0f});
    }
    const int faceCount = mesh.faceCount();
    for (int f = 0; f < faceCount; ++f) {
        if (mesh.faceStatus(f).deleted())
            continue;
        const auto face = mesh.face(f);
        const int corners = face.vertexCount();
        if (corners < 3)
            continue;
        quint32 v[4];
        bool valid = true;
        for (int j = 0; j < 4 && j < corners; ++j) {
            const int index = face.v(j).idx();
            valid = valid && index >= 0 && index < vertexCount;
            v[j] = first + quint32(index);
        }
        if (!valid)
            continue;
        triangles.push_back({{v[0], v[1], v[2]}, quint32(f)});
        if (corners > 3) {
            triangles.push_back({{v[0], v[2], v[3]}, quint32(f) | SceneIntersector::SecondHalfBit});
        }
    }
    const quint32 count = quint32(triangles.size()) - firstTriangle;
    if (count > 0)
        meshes.push_back({firstTriangle, count, pathIndex});
}

} // namespace

// --- Scene update --------------------------------------------------------------------------------

int BaseTracer::update()
{
    // A pick's update never waits for a render: the pick then answers from what is there.
    if (!m_sceneLock.tryLockForWrite())
        return 0;
    const int result = updateWithLockHeld();
    m_sceneLock.unlock();
    return result;
}

int BaseTracer::updateWithLockHeld()
{
    if (m_structuresCurrent) {
        // Values changed since (a light's intensity, a material's emission): the paths and the
        // trees still hold, only the lights and their powers are looked at again.
        if (!m_lightsCurrent && m_graph)
            collectLights();
        return 0;
    }
    m_lights.clear();
    m_lightCount = 0;
    m_volumes.clear();
    if (!m_graph)
        return 0;

    m_graph->renew();
    m_graph->updateTransPaths();
    TransformPathList &paths = *m_graph->transPathList();

    QVector<BvhBox> spotBoxes;
    for (int i = paths.size() - 1; i >= 0; --i) {
        TransformPath &path = paths[i];
        switch (roleOf(path)) {
        case PathRole::Spot:
            spotBoxes.append(pathBox(path));
            break;
        case PathRole::Volume:
            m_volumes.append(&path);
            break;
        case PathRole::Light:
            m_lights.append(&path);
            ++m_lightCount;
            break;
        case PathRole::None:
            break;
        }
    }
    m_lightsCurrent = true;

    m_sceneViewTree.buildTree(paths, LTOVNodes::VisibleInSceneViews);
    m_sceneBox = m_renderTree.buildTree(paths, LTOVNodes::VisibleInRenders);
    m_photonTargetBox = photonTargetBoxOf(paths, m_sceneBox);
    m_spotTree.buildTree(spotBoxes);
    m_structuresCurrent = true;
    return 0;
}

void BaseTracer::collectLights()
{
    m_lights.clear();
    m_lightCount = 0;
    TransformPathList &paths = *m_graph->transPathList();
    for (int i = paths.size() - 1; i >= 0; --i) {
        TransformPath &path = paths[i];
        if (roleOf(path) == PathRole::Light) {
            m_lights.append(&path);
            ++m_lightCount;
        }
    }
    m_lightsCurrent = true;
}

void BaseTracer::updateIntersector()
{
    QWriteLocker locker(&m_sceneLock);
    updateIntersectorWithLockHeld();
}

void BaseTracer::updateIntersectorWithLockHeld()
{
    if (m_intersectorCurrent)
        return;
    m_allCastShadows = true;
    QVector<BvhBox> boxes;
    if (!m_graph) {
        m_intersector->clear();
        m_tracedMeshes.clear();
        m_tracedShapes.clear();
        m_tracedShapeTree.buildTree(boxes);
        return;
    }
    const TransformPathList &paths = *m_graph->transPathList();

    std::vector<SceneIntersector::Triangle> triangles;
    std::vector<SceneIntersector::Vertex> vertices;
    std::vector<SceneIntersector::Mesh> runs;
    std::vector<SceneIntersector::ShapeBox> shapeBoxes;
    std::vector<const TransformPath *> shapes;
    bool meshesTraced = m_libraryUsable;
    if (meshesTraced) {
        // The meshes of the traced paths, each asked for once, with their path index.
        struct MeshEntry
        {
            int pathIndex;
            Facetry::SharedPointer<Facetry::Mesh> mesh;
        };
        std::vector<MeshEntry> meshes;
        std::size_t vertexTotal = 0;
        std::size_t triangleTotal = 0;
        for (int i = paths.size() - 1; i >= 0; --i) {
            const TransformPath &path = paths.at(i);
            if (!isTraced(path))
                continue;
            if (!path.visibilityFlags.testFlag(LTOVNodes::CastsShadows))
                m_allCastShadows = false;
            if (path.shape->isAnalyticalShape()) {
                SceneIntersector::ShapeBox box;
                switch (shapePlace(path, box)) {
                case ShapePlace::Library:
                    shapeBoxes.push_back(box);
                    shapes.push_back(&path);
                    break;
                case ShapePlace::Tree:
                    boxes.append(pathBox(path));
                    break;
                case ShapePlace::Nowhere:
                    break;
                }
                continue;
            }
            Facetry::SharedPointer<Facetry::Mesh> mesh = path.shape->mesh();
            if (!mesh)
                continue;
            vertexTotal += std::size_t(mesh->vertexCount());
            // One triangle per face at least; quads add their second half as they come.
            triangleTotal += std::size_t(mesh->faceCount());
            meshes.push_back({i, mesh});
        }
        triangles.reserve(triangleTotal);
        vertices.reserve(vertexTotal);
        for (const MeshEntry &entry : meshes) {
            appendMesh(*entry.mesh, paths.at(entry.pathIndex).knots.at(0).transform,
                quint32(entry.pathIndex), triangles, vertices, runs);
        }
        if (!m_intersector->build(std::move(triangles), std::move(vertices), std::move(runs),
                std::move(shapeBoxes))) {
            qWarning("Meshes are traced without the triangle-intersection library");
            meshesTraced = false;
        }
    }
    if (!meshesTraced) {
        m_intersector->clear();
        shapes.clear();
        boxes.clear();
        m_allCastShadows = true;
        for (int i = paths.size() - 1; i >= 0; --i) {
            const TransformPath &path = paths.at(i);
            if (!isTraced(path))
                continue;
            if (!path.visibilityFlags.testFlag(LTOVNodes::CastsShadows))
                m_allCastShadows = false;
            boxes.append(pathBox(path));
        }
    }
    // What a hit reads: the path and its frame, at hand by the mesh's or shape's number.
    m_tracedMeshes.clear();
    m_tracedShapes.clear();
    if (m_intersector->hasScene()) {
        m_tracedMeshes.reserve(std::size_t(m_intersector->meshCount()));
        for (int i = 0; i < m_intersector->meshCount(); ++i) {
            m_tracedMeshes.push_back(tracedObject(
                paths.at(int(m_intersector->meshPathIndex(i))), m_intersector->trianglesAreFaces(i)));
        }
        m_tracedShapes.reserve(shapes.size());
        for (const TransformPath *path : shapes)
            m_tracedShapes.push_back(tracedObject(*path, false));
    }
    m_tracedShapeTree.buildTree(boxes);
    m_intersectorCurrent = true;
}

void BaseTracer::clearStructures()
{
    const QVector<BvhBox> none;
    m_sceneViewTree.buildTree(none);
    m_renderTree.buildTree(none);
    m_spotTree.buildTree(none);
    m_tracedShapeTree.buildTree(none);
    m_intersector->clear();
    m_tracedMeshes.clear();
    m_tracedShapes.clear();
    m_lights.clear();
    m_lightCount = 0;
    m_volumes.clear();
    m_allCastShadows = true;
    m_sceneBox.reset();
    m_photonTargetBox.reset();
    m_structuresCurrent = false;
    m_intersectorCurrent = false;
    m_lightsCurrent = false;
}

// --- Render queries ------------------------------------------------------------------------------

bool BaseTracer::findIntersectionWithShapes(const VAZevir::Ray &ray, HitRecord &hit) const
{
    // Without shapes outside the library the ray's inverse direction is not worth computing.
    const bool treeHit
        = !m_tracedShapeTree.isEmpty() && m_tracedShapeTree.hit(BvhRay(ray), hit, nullptr) != 0;
    SceneIntersector::Hit found;
    TracedShapeTest shapes(ray, &hit, m_tracedShapes);
    if (!m_intersector->intersect(ray, hit.distance, found, &shapes))
        return treeHit;
    if (found.shape >= 0)
        hit = *shapes.found();
    else
        takeMeshHit(*m_intersector, m_tracedMeshes[std::size_t(found.mesh)], ray, found, hit);
    return true;
}

bool BaseTracer::findIntersection(
    const VAZevir::Ray &ray, HitRecord &hit, QFlags<VisibilityFlags> flags) const
{
    // The caller's limit holds for the whole search: each object passed through shortens it.
    VAZevir::Ray stretch = ray;
    float offset = 0.0f;
    for (;;) {
        HitRecord candidate = hit;
        candidate.distance = hit.distance - offset;
        if (!(candidate.distance > 0.0f) || !findIntersection(stretch, candidate))
            return false;
        if ((candidate.path->visibilityFlags & flags) == flags) {
            hit = candidate;
            hit.distance = candidate.distance + offset;
            return true;
        }
        offset += candidate.distance + SkipStep;
        stretch.origin = ray(offset);
    }
}

bool BaseTracer::occluded(const VAZevir::Ray &ray, HitRecord &hit) const
{
    countRayQuery();
    if (tracesShapes())
        return occludedWithShapes(ray, hit);
    SceneIntersector::Hit blocker;
    if (!m_intersector->occluded(ray, hit.distance, blocker))
        return false;
    hit.distance = blocker.distance;
    hit.path = m_tracedMeshes[std::size_t(blocker.mesh)].path;
    return true;
}

bool BaseTracer::occludedWithShapes(const VAZevir::Ray &ray, HitRecord &hit) const
{
    if (!m_tracedShapeTree.isEmpty() && m_tracedShapeTree.occluded(BvhRay(ray), hit))
        return true;
    SceneIntersector::Hit blocker;
    TracedShapeTest shapes(ray, &hit, m_tracedShapes);
    if (!m_intersector->occluded(ray, hit.distance, blocker, &shapes))
        return false;
    if (blocker.shape >= 0) {
        hit = *shapes.found();
    } else {
        hit.distance = blocker.distance;
        hit.path = m_tracedMeshes[std::size_t(blocker.mesh)].path;
    }
    return true;
}

bool BaseTracer::occludedWithinWithShapes(const VAZevir::Ray &ray, float limit) const
{
    // The shapes' tests write into records as they go: a default one with the limit, as the
    // callers of occluded hand in. Without shapes in the box tree no record is needed before a
    // shape is reached, and the tests start from new records (each test sets its limit first).
    if (m_tracedShapeTree.isEmpty()) {
        TracedShapeTest shapes(ray, nullptr, m_tracedShapes);
        return m_intersector->blocked(ray, limit, &shapes);
    }
    HitRecord hit;
    hit.distance = limit;
    if (m_tracedShapeTree.occluded(BvhRay(ray), hit))
        return true;
    TracedShapeTest shapes(ray, &hit, m_tracedShapes);
    return m_intersector->blocked(ray, limit, &shapes);
}

bool BaseTracer::occludedByShadowCastingObject(const VAZevir::Ray &ray, HitRecord &hit) const
{
    // Blockers that cast no shadow are passed: first the stretch in front of one is searched,
    // then the search goes on from just behind it.
    VAZevir::Ray stretch = ray;
    float offset = 0.0f;
    for (;;) {
        HitRecord blocker = hit;
        blocker.distance = hit.distance - offset;
        if (!(blocker.distance > 0.0f) || !occluded(stretch, blocker))
            return false;
        if (!blocker.path->visibilityFlags.testFlag(LTOVNodes::CastsShadows)) {
            HitRecord inFront = blocker;
            if (occludedByShadowCastingObject(stretch, inFront))
                blocker = inFront;
        }
        if (blocker.path->visibilityFlags.testFlag(LTOVNodes::CastsShadows)) {
            hit = blocker;
            hit.distance = blocker.distance + offset;
            return true;
        }
        offset += blocker.distance + SkipStep;
        stretch.origin = ray(offset);
    }
}

// --- Interface queries ---------------------------------------------------------------------------

int BaseTracer::findClosestObject(
    const VAZevir::Ray &ray, HitRecord &hit, QFlags<VisibilityFlags> flags, float value) const
{
    Q_UNUSED(value)
    if (!m_sceneLock.tryLockForRead())
        return 0;
    int found = 0;
    if (m_graph && m_structuresCurrent) {
        const BvhRay bvhRay(ray);
        if (flags.testFlag(LTOVNodes::VisibleInSceneViews))
            found |= m_sceneViewTree.hit(bvhRay, hit, nullptr);
        if (flags.testFlag(LTOVNodes::VisibleInRenders))
            found |= m_renderTree.hit(bvhRay, hit, nullptr);
        if (flags.testFlag(LTOVNodes::SpotPathFlag))
            found |= m_spotTree.hit(bvhRay, hit);
    }
    m_sceneLock.unlock();
    return found;
}

void BaseTracer::findBoxes(const VAZevir::Point &point, float radius, QVector<const BvhBox *> &out,
    const QList<LTOVNodes::OVNodeGraph *> *ignore) const
{
    if (m_sceneLock.tryLockForWrite()) {
        findBoxesWithLockHeld(point, radius, out, ignore, true);
        m_sceneLock.unlock();
    } else if (m_sceneLock.tryLockForRead()) {
        findBoxesWithLockHeld(point, radius, out, ignore, false);
        m_sceneLock.unlock();
    }
}

void BaseTracer::findBoxesWithLockHeld(const VAZevir::Point &point, float radius,
    QVector<const BvhBox *> &out, const QList<LTOVNodes::OVNodeGraph *> *ignore,
    bool exclusive) const
{
    if (!m_graph)
        return;
    if (exclusive) {
        m_graph->updateTransPaths();
        // The other structures stay stale, so that the next update still rebuilds them all.
        if (!m_structuresCurrent)
            m_sceneViewTree.buildTree(*m_graph->transPathList(), LTOVNodes::VisibleInSceneViews);
    } else if (!m_structuresCurrent) {
        // A render holds the paths: a stale tree may point into paths that are gone.
        return;
    }

    QVector<const BvhBox *> found;
    m_sceneViewTree.findBoxesNearby(point, radius, found);
    for (int i = found.size() - 1; i >= 0; --i) {
        const TransformPath *path = found.at(i)->path;
        bool drop = LTOVNodes::NodeTypes::isOfType(
            path->knots.at(0).node, LTOVNodes::NodeTypes::camera());
        if (!drop && ignore) {
            for (int g = ignore->size() - 1; g >= 0 && !drop; --g) {
                const LTNodes::Node *last = ignore->at(g) ? ignore->at(g)->lastNode() : nullptr;
                if (!last)
                    continue;
                for (const LTOVNodes::TransformPathKnot &knot : path->knots) {
                    if (static_cast<const LTNodes::Node *>(knot.node) == last) {
                        drop = true;
                        break;
                    }
                }
            }
        }
        if (drop)
            found.remove(i);
    }
    out += found;
}

} // namespace LTTracer
