/*
 * Turns a selection of objects into one undoable command that lowers them onto whatever lies
 * beneath. The tool's constructor filters the selection to graphs that end in a transform node,
 * builds the command and hands it to the callback. The command measures and sorts the objects
 * once, when it is made, and those entries stay fixed afterwards. Each redo works from them,
 * casting rays from sampled vertices and writing new positions, while undo writes the measured
 * positions back. Because one object may land on another, the ray structures have to be renewed
 * after each move, before the next object is handled.
 */
#include "lton_restground_tool.h"

#include "itracer.h"
#include "nodetransform.h"
#include "tracerecords.h"

#include "lton_eventdispatcher.h"
#include "lton_geometricnode.h"
#include "lton_toolfactory.h"
#include "lton_transformpath.h"
#include "lton_visibilityflags.h"

#include "ltu_params_container.h"
#include "ltu_transform.h"

#include "FacetryMesh.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace LTOVNodes {

namespace {

const char HelpBody[]
    = "Drops the selected object on the Z axis until it rests on the underlying object.";

// Marks an empty footprint cell and a search that found nothing.
const float Empty = 1000000.0f;
// A footprint has 16 cells, so an object costs at most 16 rays however many vertices it has.
const int GridSize = 4;

LTTracer::NodeTransform *transformOf(const LTNodes::NodeGraph *graph)
{
    return graph ? dynamic_cast<LTTracer::NodeTransform *>(graph->lastNode()) : nullptr;
}

// The footprint column (row) of a coordinate: the integer part of 4 (value - low) / extent, in
// 0..3; an extent that is not positive puts everything into 0, without forming the quotient.
int gridIndex(float value, float low, float high)
{
    const double extent = double(high) - double(low);
    // Written as a negation so that an extent that is not a number also ends up in cell 0.
    if (!(extent > 0.0))
        return 0;
    const double q = GridSize * (double(value) - double(low)) / extent;
    if (!(q >= 1.0))
        return 0; // also a quotient that is not a number
    // The range is checked before the conversion, since converting an out-of-range quotient to int
    // is undefined. With low 0 and high 8, value 5 gives 2.5 and so index 2, while value 8 gives 4
    // and is held at 3.
    if (q >= GridSize - 1)
        return GridSize - 1;
    return int(q);
}

template<typename Graph>
QList<Graph *> movable(const QList<Graph *> &graphs)
{
    QList<Graph *> result;
    for (Graph *graph : graphs) {
        if (transformOf(graph))
            result.append(graph);
    }
    return result;
}

} // namespace

QList<OVNodeGraph *> movableObjects(const QList<OVNodeGraph *> &graphs)
{
    return movable(graphs);
}

QList<const OVNodeGraph *> movableObjects(const QList<const OVNodeGraph *> &graphs)
{
    return movable(graphs);
}

bool higherAboveGround(const RestGroundObjectEntry &a, const RestGroundObjectEntry &b)
{
    // Strict, as the sort requires: equal bottoms compare false both ways and keep their order.
    return a.minZ > b.minZ;
}

// ---- RestGroundUndo ----

RestGroundUndo::RestGroundUndo(
    const QString &text, const QList<OVNodeGraph *> &objects, IEventDispatcher *dispatcher)
    : QUndoCommand(text)
    , m_sceneGraph(
          objects.isEmpty() || !objects.first() ? nullptr : objects.first()->topLevelGraph())
    , m_dispatcher(dispatcher)
{
    if (!m_sceneGraph)
        return;
    // The terrain's geometry follows its current placement before anything is measured.
    if (auto *terrain
        = dynamic_cast<OVNode *>(m_sceneGraph->findFirstNode(NodeTypes::terrainGenerator(), true)))
        terrain->transPathsUpdated();
    updateQueries();

    // Walked backwards because redo also reads the entries from the end: among objects with equal
    // bottoms, the one selected first is dropped first.
    for (int i = objects.size() - 1; i >= 0; --i) {
        LTTracer::NodeTransform *node = transformOf(objects.at(i));
        if (!node)
            continue;
        RestGroundObjectEntry entry;
        // The uid is kept instead of the pointer, so redo and undo look the node up afresh and can
        // skip one that no longer exists.
        entry.uid = node->graphUid();
        float position[3] = {0.0f, 0.0f, 0.0f};
        node->paramContainer()->getFloatGroupParam(QStringLiteral("position"), position);
        entry.position = VAZevir::Point(position[0], position[1], position[2]);
        const VAZevir::BoundingBox &box = node->worldBox();
        entry.minX = box.min[0];
        entry.maxX = box.max[0];
        entry.minY = box.min[1];
        entry.maxY = box.max[1];
        entry.minZ = box.min[2];
        m_entries.append(entry);
    }
    // Bottoms at 2, 5 and 1 become 5, 2, 1, which redo takes from the end as 1, 2, 5.
    std::stable_sort(m_entries.begin(), m_entries.end(), higherAboveGround);
}

RestGroundUndo::~RestGroundUndo() = default;

void *RestGroundUndo::tracer() const
{
    auto *graph = dynamic_cast<OVNodeGraph *>(m_sceneGraph);
    return graph ? graph->getTracer() : nullptr;
}

bool RestGroundUndo::updateQueries() const
{
    if (m_dispatcher) {
        m_dispatcher->updateBoxes();
        return true;
    }
    auto *rayTracer = static_cast<LTTracer::ITracer *>(tracer());
    if (!rayTracer)
        return false;
    rayTracer->update();
    return true;
}

void RestGroundUndo::redo()
{
    if (!m_sceneGraph)
        return;
    auto *rayTracer = static_cast<LTTracer::ITracer *>(tracer());
    // Without a dispatcher the search below calls the tracer directly, so one of the two must
    // exist.
    if (!m_dispatcher && !rayTracer)
        return;
    // Undo moves the objects back without renewing the ray structures, so a repeated redo has to
    // do it before its first ray.
    updateQueries();

    const QFlags<VisibilityFlags> flags(VisibleInRenders);
    for (int e = m_entries.size() - 1; e >= 0; --e) {
        const RestGroundObjectEntry &entry = m_entries.at(e);
        auto *node
            = dynamic_cast<LTTracer::NodeTransform *>(m_sceneGraph->findNode(entry.uid, true));
        if (!node)
            continue;
        const TransPathRefList &refs = node->transPathRefs();

        // The lowest world vertex in each footprint cell.
        VAZevir::Point cells[GridSize * GridSize];
        for (VAZevir::Point &cell : cells)
            cell = VAZevir::Point(0.0f, 0.0f, Empty);
        std::unordered_set<const TransformPath *> ownPaths;
        for (int r = refs.size() - 1; r >= 0; --r) {
            const TransformPath *path = refs.at(r).path;
            if (!path)
                continue;
            // Recorded before the shape checks, so that a hit on any path of this object is
            // recognised as its own.
            ownPaths.insert(path);
            if (!path->shape || path->knots.isEmpty())
                continue;
            const Facetry::SharedPointer<Facetry::Mesh> mesh = path->shape->mesh();
            if (!mesh)
                continue;
            const VAZevir::AffineTransform &toWorld = path->knots.first().transform;
            for (int v = mesh->vertexCount() - 1; v >= 0; --v) {
                if (mesh->vertexStatus(v).deleted())
                    continue;
                const Facetry::Vec3 p = mesh->vertex(v);
                const VAZevir::Point world = toWorld.toWorld(VAZevir::Point(p[0], p[1], p[2]));
                // Column plus 4 times row: column 2 in row 1 is cell 6. A vertex outside the
                // stored extent falls into an edge cell.
                const int cell = gridIndex(world[0], entry.minX, entry.maxX)
                    + GridSize * gridIndex(world[1], entry.minY, entry.maxY);
                if (cells[cell][2] > world[2])
                    cells[cell] = world;
            }
        }

        // The smallest drop onto something else below the sampled points.
        float d = Empty;
        for (const VAZevir::Point &cell : cells) {
            if (!(cell[2] < Empty - 1.0f))
                continue;
            const VAZevir::Ray ray(VAZevir::Point(cell[0], cell[1], cell[2] - 0.001f),
                VAZevir::Vector(0.00001f, 0.00001f, -1.0f));
            LTTracer::HitRecord hit;
            const bool found = m_dispatcher
                ? m_dispatcher->findClosestObject(ray, hit, flags)
                : rayTracer->findClosestObject(ray, hit, flags, 0.5f) != 0;
            // A cell whose closest hit is the object itself gives no drop; its ray is not
            // continued.
            if (!found || ownPaths.count(hit.path) != 0)
                continue;
            const VAZevir::Point h = ray(hit.distance);
            // Measured from the vertex, not from the ray's start 0.001 lower: a vertex at 3 above
            // a surface at 1 gives 2.
            d = std::min(d, cell[2] - h[2]);
        }

        // The ground plane holds what lies above it.
        const float minZ = entry.minZ;
        // With the bottom at 3, a found drop of 4 would end at -1, so 3 is used; a found drop of 2
        // stays. With nothing found and the bottom at -2, the drop is -2, which raises the object
        // to 0.
        if ((d > Empty - 1.0f && minZ > -5.0f) || (minZ > 0.0001f && minZ - d < -0.001f))
            d = minZ;
        // Also stops a drop still at Empty, as when nothing was found under a bottom at -10, and
        // one that is not a number.
        if (!(d < 1000.0f))
            continue;

        VAZevir::Vector drop(0.0f, 0.0f, -d);
        if (!refs.isEmpty() && refs.first().ownTransform)
            refs.first().ownTransform->toObject(drop);
        // Added to the measured position, not the current one, so repeated redos do not add up.
        const float position[3] = {
            entry.position[0] + drop[0], entry.position[1] + drop[1], entry.position[2] + drop[2]};
        node->paramContainer()->setFloatGroupParam(QStringLiteral("position"), position);
        // The objects dropped later land on this one in its new place.
        updateQueries();
    }
}

void RestGroundUndo::undo()
{
    if (!m_sceneGraph)
        return;
    // The order does not matter here, since each stored position is written as it is, whether or
    // not redo moved the object.
    for (int e = m_entries.size() - 1; e >= 0; --e) {
        const RestGroundObjectEntry &entry = m_entries.at(e);
        auto *node
            = dynamic_cast<LTTracer::NodeTransform *>(m_sceneGraph->findNode(entry.uid, true));
        if (!node)
            continue;
        const float position[3] = {entry.position[0], entry.position[1], entry.position[2]};
        node->paramContainer()->setFloatGroupParam(QStringLiteral("position"), position);
    }
}

// ---- RestGroundTool ----

RestGroundTool::RestGroundTool(
    const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher, IToolCallback *callback)
{
    if (!callback)
        return;
    m_objects = movableObjects(graphs);
    // The command needs at least one object; the status offers the tool only then.
    if (m_objects.isEmpty())
        return;
    // Making the command only measures; the objects move when its redo runs, which a QUndoStack
    // does on push.
    callback->notifyChange(new RestGroundUndo(tr("Rest On Ground"), m_objects, dispatcher));
}

RestGroundTool::~RestGroundTool() = default;

ITool *RestGroundTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    Q_UNUSED(params)
    if (graphs.isEmpty()) {
        warnToolCreationFailed(ClassName);
        return nullptr;
    }
    // A selection without movable objects still yields a tool, but one that has pushed no command.
    return new RestGroundTool(graphs, dispatcher, callback);
}

int RestGroundTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        auto *container
            = new VAZevir::ParameterContainer(QStringLiteral("Rest On Ground"), QString());
        container->helpItem()
            = VAZevir::HelpItem(QStringLiteral("Rest On Ground"), QLatin1String(HelpBody));
        *out = container;
    }
    // The container is filled in even when the result is 0.
    return movableObjects(graphs).isEmpty() ? 0 : 1;
}

int RestGroundTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    if (graphs)
        *graphs = m_objects;
    return 0;
}

} // namespace LTOVNodes
