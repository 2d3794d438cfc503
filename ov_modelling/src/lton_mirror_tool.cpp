#include "lton_mirror_tool.h"

#include "lton_manipulatordrawer.h"
#include "lton_nodegraph.h"
#include "lton_oglcontext.h"
#include "lton_tool_container.h"
#include "lton_toolfactory.h"
#include "lton_transformpath.h"

#include "ltu_params.h"
#include "ltu_params_container.h"

#include "FacetryMeshImpl.h"
#include "FacetryMeshTriangulator.h"
#include "FacetryParallel.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace LTOVNodes {

namespace {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

static_assert(sizeof(VAZevir::Point) == 3 * sizeof(float), "a Point must be three floats");
const VAZevir::Vector *asVector(const VAZevir::Point &point)
{
    return reinterpret_cast<const VAZevir::Vector *>(point.data());
}

// Vertex index of the kernel (unless it is marked deleted) through the transform, to world space
// or back to object space.
void mapVertex(
    Facetry::MeshKernel &k, int index, const VAZevir::AffineTransform &transform, bool toWorld)
{
    const OpenMesh::VertexHandle v(index);
    if (k.has_vertex_status() && k.status(v).deleted())
        return;
    const OpenMesh::Vec3f &q = k.point(v);
    VAZevir::Point p(q[0], q[1], q[2]);
    if (toWorld)
        transform.toWorld(p);
    else
        transform.toObject(p);
    k.set_point(v, OpenMesh::Vec3f(p[0], p[1], p[2]));
}

// The vertices of mesh from index `first` on (but the deleted ones) through the transform, to
// world space or back to object space; large meshes on the shared workers.
void mapVertices(
    Facetry::Mesh &mesh, const VAZevir::AffineTransform &transform, bool toWorld, int first = 0)
{
    Facetry::MeshKernel &k = mesh.getMeshData().data();
    Facetry::forRanges(static_cast<int>(k.n_vertices()) - first, [&](int begin, int end) {
        for (int index = first + begin; index < first + end; ++index)
            mapVertex(k, index, transform, toWorld);
    });
    mesh.markEdited();
}

// The faces of more than four corners (but the deleted ones), in index order, and with a
// transform every vertex (but the deleted ones) back to object space through it: both passes over
// the result in one run of the shared workers, each part of the faces into a list of its own.
std::vector<Facetry::FaceHandle> toObjectFindingPolygons(
    Facetry::Mesh &mesh, const VAZevir::AffineTransform *transform)
{
    Facetry::MeshKernel &kernel = mesh.getMeshData().data();
    const int vertexCount = transform ? static_cast<int>(kernel.n_vertices()) : 0;
    const int faceCount = static_cast<int>(kernel.n_faces());
    const Facetry::SplitParts split(std::max(vertexCount, faceCount));
    std::vector<std::vector<Facetry::FaceHandle>> found(std::size_t(split.parts()));
    split.run([&](int part) {
        for (int index = split.shareBegin(part, vertexCount);
             index < split.shareEnd(part, vertexCount); ++index)
            mapVertex(kernel, index, *transform, false);
        for (int f = split.shareBegin(part, faceCount); f < split.shareEnd(part, faceCount); ++f) {
            const OpenMesh::FaceHandle face(f);
            if (Facetry::isLiveFace(kernel, face) && kernel.valence(face) > 4)
                found[std::size_t(part)].push_back(Facetry::FaceHandle(f));
        }
    });
    if (transform)
        mesh.markEdited();
    std::vector<Facetry::FaceHandle> faces;
    for (const std::vector<Facetry::FaceHandle> &part : found)
        faces.insert(faces.end(), part.begin(), part.end());
    return faces;
}

// The Params axis as the mirrored object's axis; anything but 1 and 2 is X.
Facetry::MirroredObject::MirrorAxis mirrorAxis(int axis)
{
    switch (axis) {
    case 1:
        return Facetry::MirroredObject::AxisY;
    case 2:
        return Facetry::MirroredObject::AxisZ;
    default:
        return Facetry::MirroredObject::AxisX;
    }
}

} // namespace

// ---- MirrorMeshValues ----

MirrorMeshValues MirrorMeshValues::of(const Facetry::Mesh &mesh)
{
    MirrorMeshValues values;
    values.materials = mesh.materialsNum();
    values.textures = mesh.texturesNum();
    values.smoothingAngle = mesh.smoothShadingAngle();
    return values;
}

bool MirrorMeshValues::operator==(const MirrorMeshValues &other) const
{
    return materials == other.materials && textures == other.textures
        && std::memcmp(&smoothingAngle, &other.smoothingAngle, sizeof(smoothingAngle)) == 0;
}

// ---- MirrorFaceRecords ----

const Facetry::Mesh &MirrorFaceRecords::keptTemplate(const MeshPtr &source)
{
    // The template's mesh-wide values are those of the source (set without raising the edit
    // generation, so they are compared themselves).
    if (!m_template || m_templateSource != source
        || m_templateGeneration != source->editGeneration()
        || !(MirrorMeshValues::of(*m_template) == MirrorMeshValues::of(*source))) {
        m_template = MeshPtr(new Facetry::Mesh(source.reference()));
        m_template->clear();
        m_templateSource = source;
        m_templateGeneration = source->editGeneration();
    }
    return m_template.reference();
}

// ---- MirrorCmd ----

MirrorCmd::MirrorCmd(Facetry::SharedPointer<Facetry::Mesh> target,
    Facetry::MirroredObject::MirrorAxis axis, bool weld, bool flip, float offset, int tolerance,
    const VAZevir::AffineTransform *transform, Facetry::SharedPointer<Facetry::Mesh> source,
    std::shared_ptr<MirrorFaceRecords> records, Facetry::SharedPointer<MirrorCmd> previous)
    : Facetry::ReplaceMeshCmd(target, std::string(), DeferredSnapshot())
    , m_target(target)
    , m_axis(axis)
    , m_weld(weld)
    , m_flip(flip)
    , m_offset(offset)
    , m_tolerance(tolerance)
    , m_planePos(0.0f, 0.0f, 0.0f)
    , m_hasTransform(transform != nullptr)
    , m_source(source)
    , m_records(records)
    , m_previous(previous)
{
    if (transform)
        m_transform = *transform;
}

MirrorCmd::~MirrorCmd() = default;

Facetry::SharedPointer<Facetry::MirroredObject> MirrorCmd::mirrorOf(MeshPtr source) const
{
    Facetry::SharedPointer<Facetry::MirroredObject> mirror(new Facetry::MirroredObject(source));
    mirror->setNormalsUpdate(false);
    mirror->setReflectedHalfKept(false);
    if (m_records)
        mirror->setFaceBuildRecords(&m_records->kept, &m_records->reflected, &m_records->joined);
    mirror->setMirrorAxis(m_axis);
    mirror->enableWeld(m_weld);
    mirror->enableFlip(m_flip);
    mirror->setOffset(double(m_offset));
    mirror->setTolerance(m_tolerance);
    mirror->showOriginal(false);
    return mirror;
}

void MirrorCmd::doOperation(VAZevir::StatusObserver *observer)
{
    m_mirrored = false;
    m_rewrotePrevious = false;
    MeshPtr target = destMesh();
    if (!target)
        return;
    m_rewrotePrevious = remirrorPrevious();
    // The chain of replaced steps is not kept.
    m_previous = nullptr;
    if (m_rewrotePrevious)
        return;
    m_layout.clear();
    // The mirrored object displaces the mesh it works on; it never gets the target itself. The
    // run's own copy goes into its kept half (or, with the preview's records, the clip reads the
    // source and writes the kept half into a copy of the template), the reflection goes onto that
    // half without a reflected half of its own, and the normals are computed once at the end.
    // Preview steps record how the result is made, for the step after.
    Facetry::SharedPointer<Facetry::MirroredObject> mirror;
    if (m_source && m_records) {
        mirror = mirrorOf(m_source);
        mirror->setSourceBorrowed(&m_records->keptTemplate(m_source));
    } else {
        mirror = mirrorOf(
            MeshPtr(new Facetry::Mesh(m_source ? m_source.reference() : target.reference())));
        mirror->setSourceTaken(true);
    }
    if (m_records)
        mirror->setLayoutRecord(&m_layout);
    m_sourceValues = MirrorMeshValues::of(m_source ? *m_source : *target);
    mirror->doMirror(observer);
    mirror->planePos(m_planePos);
    if (m_source)
        m_sourceGeneration = m_source->editGeneration();

    MeshPtr result = mirror->mirroredFinalMesh();
    if (!result || result->vertexCount() == 0) {
        storedMesh() = target.reference();
        return;
    }
    // The result is this run's own mesh: its contents move into the target instead of a copy,
    // and the target's former contents become the state undo gives back.
    target->swap(result.reference());
    storedMesh().swap(result.reference());
    m_mirrored = true;
    const std::vector<Facetry::FaceHandle> polygons
        = toObjectFindingPolygons(target.reference(), m_hasTransform ? &m_transform : nullptr);
    // The triangulator collects the garbage of the faces it replaced: the result is laid out
    // another way.
    if (!polygons.empty()) {
        m_layout.clear();
        Facetry::MeshTriangulator().triangulate(target, polygons, observer);
    }
    target->updateNormals(true, true);
    m_resultValues = MirrorMeshValues::of(*target);
}

bool MirrorCmd::remirrorPrevious()
{
    const MirrorCmd *previous = m_previous.ptr();
    // The same source as previous read, and points mapped back to object space the same way.
    if (!previous || !previous->m_layout.valid() || previous->m_axis != m_axis
        || previous->m_weld != m_weld || previous->m_flip != m_flip
        || previous->m_tolerance != m_tolerance || previous->m_hasTransform != m_hasTransform
        || (m_hasTransform
            && std::memcmp(previous->m_transform.inverse.values, m_transform.inverse.values,
                   sizeof(m_transform.inverse.values))
                != 0)
        || previous->m_source.ptr() != m_source.ptr()
        || (m_source && m_source->editGeneration() != previous->m_sourceGeneration))
        return false;
    Facetry::Mesh *result = undoneResult(m_previous.ptr());
    MeshPtr target = destMesh();
    if (!result
        || !(MirrorMeshValues::of(m_source ? *m_source : *target) == previous->m_sourceValues)
        || !(MirrorMeshValues::of(*result) == previous->m_resultValues))
        return false;
    // Without a world copy the source is the target, back in the state previous mirrored.
    const Facetry::SharedPointer<Facetry::MirroredObject> mirror
        = mirrorOf(m_source ? m_source : target);
    if (!mirror->remirror(previous->m_layout, *result))
        return false;
    mirror->planePos(m_planePos);
    // The rewritten result goes into the target, whose contents become this step's stored state;
    // the vertices the plane moved go back to object space, and the normals are computed again.
    storedMesh().swap(*result);
    target->swap(storedMesh());
    m_layout = std::move(m_previous->m_layout);
    takeOver(*m_previous);
    if (m_hasTransform)
        mapVertices(target.reference(), m_transform, false, m_layout.movedVerticesBegin());
    target->updateNormals(true, true);
    m_sourceGeneration = m_source ? m_source->editGeneration() : 0;
    m_sourceValues = previous->m_sourceValues;
    m_resultValues = previous->m_resultValues;
    m_mirrored = true;
    return true;
}

// ---- MirrorUndo ----

MirrorUndo::MirrorUndo(const QString &text, NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager, IToolCallback *callback,
    VAZevir::IParameterContainer *params, const VAZevir::AffineTransform *transform,
    Facetry::SharedPointer<Facetry::Mesh> source)
    : MeshEditorCommandUndo(text, node, manager, callback, params, true)
    , m_hasTransform(transform != nullptr)
    , m_source(source)
{
    if (transform)
        m_transform = *transform;
}

MirrorUndo::~MirrorUndo() = default;

void MirrorUndo::undo()
{
    MeshEditorCommandUndo::undo();
    tellUvPainters();
}

void MirrorUndo::redo()
{
    MeshEditorCommandUndo::redo();
    tellUvPainters();
}

void MirrorUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(shared)
    Q_UNUSED(callback)
    const RestoredToolParams<MirrorTool::Params> restored(
        QStringLiteral("MirrorParams"), parameters, &MirrorTool::generateParams);
    const MirrorTool::Params &values = restored.values;
    if (!node || !manager || !node->mesh())
        return;
    manager->execute(Facetry::SharedPointer<Facetry::Command>(new MirrorCmd(node->mesh(),
                         mirrorAxis(values.axis), values.weld != 0, values.flip != 0, values.offset,
                         values.tolerance, m_hasTransform ? &m_transform : nullptr, m_source)),
        nullptr);
}

void MirrorUndo::tellUvPainters()
{
    MeshEditUndo::tellUvPainters(findNode());
}

// ---- MirrorTool ----

MirrorTool::MirrorTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
    , m_preview(new Facetry::CommandManager(100))
    , m_container(params)
{
    if (!editor || !editor->mesh() || !shared.data())
        return;
    m_worldCopy = MeshPtr(new Facetry::Mesh(editor->mesh().reference()));
    if (dispatcher)
        dispatcher->subscribe(this, IEventDispatcher::CommonEvents | IEventDispatcher::MoveEvents);
    srmState.move.elementMask = 1;
    if (const VAZevir::AffineTransform *own = editorOwnTransform())
        m_objectTransform = *own;
    if (!worldSpace())
        m_handleTransform = m_objectTransform;
    srmState.transform = &m_handleTransform;
    srmState.move.offset = asVector(shared.data()->planePoint);
    mapVertices(m_worldCopy.reference(), m_objectTransform, true);
    attachToolContainer(this, m_container, m_ownsContainer, QStringLiteral("mirror"),
        [](VAZevir::IParameterContainer *container) { generateParams(container, nullptr); });
    paramChanged(nullptr);
}

MirrorTool::~MirrorTool()
{
    if (editor && nodeValid()) {
        if (m_preview->canUndo())
            m_preview->undo(nullptr);
        if (m_cancelled) {
            if (shared.data()) {
                QWriteLocker locker(shared.data()->lock());
                shared.data()->dirty = true;
            }
            static_cast<const LTTracer::TriangleMesh *>(editor)->update();
            if (callback)
                callback->notifyChange(nullptr);
        } else if (callback) {
            const bool world = worldSpace();
            // The node's transform as it is now, copied by the step.
            const VAZevir::AffineTransform *transform = world ? editorOwnTransform() : nullptr;
            VAZevir::AffineTransform identity;
            if (world && !transform)
                transform = &identity;
            callback->notifyChange(
                new MirrorUndo(QStringLiteral("Mirror Mesh"), editor, editor->commandManager,
                    callback, m_container, transform, world ? m_worldCopy : MeshPtr()));
        }
    }
    if (editor && shared.data()) {
        shared.data()->planeAxis = -1;
        shared.data()->planeTransform = nullptr;
    }
    if (callback)
        callback->redrawScene();
    releaseToolContainer(m_container, m_ownsContainer, this);
}

ITool *MirrorTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<MirrorTool>(graphs, dispatcher, callback, params);
}

int MirrorTool::status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        *out = new VAZevir::ParameterContainer(QStringLiteral("mirror"), QString());
        generateParams(*out, nullptr);
    }
    return MeshEditorTool::status(graphs, nullptr);
}

void MirrorTool::generateParams(VAZevir::IParameterContainer *container, Params *storage)
{
    if (!container)
        return;
    VAZevir::ParameterList list(QStringLiteral("Mirror"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    const VAZevir::ListItem axes[] = {
        VAZevir::ListItem(0, QStringLiteral("X")),
        VAZevir::ListItem(1, QStringLiteral("Y")),
        VAZevir::ListItem(2, QStringLiteral("Z")),
    };
    list.parameters.append(new VAZevir::ListParameter(QStringLiteral("axis"), tr("Mirror Axis:"),
        container, storage ? &storage->axis : nullptr, axes, 3, 0, 1));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("weld"), tr("Weld:"),
        container, storage ? &storage->weld : nullptr, 1, 0, 1, 0, false, 1));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("flip"), tr("Flip:"),
        container, storage ? &storage->flip : nullptr, 1, 0, 1, 0, false, 1));
    list.parameters.append(
        new VAZevir::NumGroupParameter<float>(QStringLiteral("offset"), tr("Offset:"), container,
            storage ? &storage->offset : nullptr, 1, -10.0f, 10.0f, 0.0f, true, 1));
    list.parameters.append(
        new VAZevir::NumGroupParameter<int>(QStringLiteral("tolerance"), tr("Weld Tolerance:"),
            container, storage ? &storage->tolerance : nullptr, 1, 0, 10, 2, true, 1));
    list.moveToContainer(container);
    container->helpItem() = VAZevir::HelpItem(QStringLiteral("Mirror Mesh"),
        tr("Mirrors the geometry of an object on the chosen Mirror Axis. The Offset Parameter "
           "moves the Mirror Axis along the chosen Axis accordingly. The Weld Parameter creates a "
           "welded Seam at the Mirror Axis when checked. The Flip Parameter reverses the Mirror "
           "direction when checked."));
}

bool MirrorTool::commonEvent(
    CommonEvent kind, const EventContext &context, const OglContext *oglContext)
{
    Q_UNUSED(context)
    Q_UNUSED(oglContext)
    switch (kind) {
    case Drag:
    case EscapeKey:
        return false;
    case WorldSpaceSwitched:
        paramChanged(nullptr);
        return true;
    default:
        return true;
    }
}

bool MirrorTool::moveEvent(MoveEvent kind, const VAZevir::Vector &delta)
{
    if (!m_container)
        return true;
    if (kind == MoveStart) {
        m_dragOffset = m_container->getFloatParam(QStringLiteral("offset"), 0);
        return true;
    }
    if (kind == MoveEnd) {
        clearSnapMarks();
        return true;
    }
    if (kind != MoveUpdate)
        return true;

    VAZevir::Vector v = delta;
    const OglContext *view = dispatcher ? dispatcher->currentOglContext() : nullptr;
    const int snapFlags = dispatcher ? dispatcher->snapFlags() : 0;
    if ((snapFlags & SnapEnabled) && view && view->viewType < 6) {
        // The plane's point on the axis at the drag start, moved by the drag and snapped; the
        // offset follows the snapped point.
        const int axis = m_container->getListParam(QStringLiteral("axis"))
            ? m_container->getListParam(QStringLiteral("axis"))->id
            : 0;
        VAZevir::Point base(0.0f, 0.0f, 0.0f);
        if (axis >= 0 && axis < 3)
            base[axis] = m_dragOffset;
        float snapped[3] = {-1000.0f, -1000.0f, -1000.0f};
        TransformPath *paths[3] = {nullptr, nullptr, nullptr};
        const VAZevir::Point point
            = dispatcher->snapPoint(base, delta, view->snapStep, snapped, paths, &graphs);
        for (int i = 0; i < 3; ++i) {
            if (m_snapPaths[i])
                m_snapPaths[i]->flag = false;
            m_snapPaths[i] = paths[i];
        }
        for (TransformPath *path : m_snapPaths) {
            if (path)
                path->flag = true;
        }
        if (view->srmDrawer)
            view->srmDrawer->setSnappedAt(snapped);
        v = VAZevir::Vector(base, point);
    }
    m_container->setFloatParam(QStringLiteral("offset"), m_dragOffset + v[0] + v[1] + v[2], 0);
    return true;
}

int MirrorTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    if (graphs)
        *graphs = this->graphs;
    return 2;
}

bool MirrorTool::terminate()
{
    m_cancelled = true;
    return false;
}

void MirrorTool::paramChanged(VAZevir::Parameter *parameter)
{
    Q_UNUSED(parameter)
    if (!m_container || !nodeValid() || !shared.data())
        return;
    MeshPtr mesh = editor->mesh();
    if (!mesh)
        return;
    if (m_preview->canUndo())
        m_preview->undo(nullptr);

    const VAZevir::ListItem *item = m_container->getListParam(QStringLiteral("axis"));
    const int axis = item && item->id >= 0 && item->id <= 2 ? item->id : 0;
    const bool weld = m_container->getIntParam(QStringLiteral("weld"), 0) != 0;
    const bool flip = m_container->getIntParam(QStringLiteral("flip"), 0) != 0;
    const float offset = m_container->getFloatParam(QStringLiteral("offset"), 0);
    const int tolerance = m_container->getIntParam(QStringLiteral("tolerance"), 0);
    const bool world = worldSpace();

    // The step may take over the one just undone: a drag of the offset mostly divides the mesh
    // as the step before did, and then only the positions the plane moves are written again.
    auto *command = new MirrorCmd(mesh, mirrorAxis(axis), weld, flip, offset, tolerance,
        world ? &m_objectTransform : nullptr, world ? m_worldCopy : MeshPtr(), m_records,
        m_lastStep);
    m_lastStep = command;
    m_preview->execute(Facetry::SharedPointer<Facetry::Command>(command), nullptr);
    // The preview shows the same shading as the committed step (a mirrored mesh comes with its
    // normals computed).
    if (!command->mirrored())
        mesh->updateNormals(true, true);

    showPreviewStep();
    MeshEditorDrawer::MeshEditorShared *state = shared.data();

    srmState.move.elementMask = 1 << axis;
    state->planeAxis = axis;
    m_handleTransform = world ? VAZevir::AffineTransform() : m_objectTransform;
    const Facetry::Vec3 &plane = command->planePos();
    state->planePoint = VAZevir::Point(plane[0], plane[1], plane[2]);
    state->planeTransform = world ? &m_objectTransform : nullptr;
}

bool MirrorTool::worldSpace() const
{
    return dispatcher && dispatcher->worldSpaceTrans();
}

void MirrorTool::clearSnapMarks()
{
    for (TransformPath *&path : m_snapPaths) {
        if (path)
            path->flag = false;
        path = nullptr;
    }
    const OglContext *view = dispatcher ? dispatcher->currentOglContext() : nullptr;
    if (view && view->srmDrawer)
        view->srmDrawer->setSnappedAt(nullptr);
}

} // namespace LTOVNodes
