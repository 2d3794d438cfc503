/*
 * Places objects on or into surfaces by rewriting mesh vertices, and dumps meshes as OBJ text.
 * matchToFace and putInside share one path: gather the object's points in world space, replace its
 * primitives by mesh editors, compute a rotation and a shift, apply both to the meshes and store
 * the new facing. putInside also cuts an opening into the target, then carries materials, textures
 * and named areas over to the new faces by testing which old planes hold each new triangle.
 * Placement is worked out in world space, and the vertices are taken back to object space at the
 * end.
 */
#include "lton_mesh_utils.h"

#include "lton_copypaste.h"
#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"

#include "lton_baseshape.h"
#include "lton_drawershareddata.h"
#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_transformpath.h"
#include "lton_visibilityflags.h"

#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

#include "ltu_boundingbox.h"
#include "ltu_params_numgroup.h"
#include "ltu_savefile.h"
#include "ltu_transform.h"

#include "FacetryBooleanCmd.h"
#include "FacetryMeshImpl.h"
#include "FacetryTypes.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QWriteLocker>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

namespace LTOVNodes {

namespace {

// "%f" of the C locale: QByteArray::number never follows the user's locale.
void appendNumber(QByteArray &text, float value)
{
    text += QByteArray::number(double(value), 'f', 6);
}

} // namespace

void saveMeshToObj(Facetry::SharedPointer<Facetry::Mesh> mesh, const char *path)
{
    if (!mesh || !path || !*path)
        return;
    // Deleted elements keep their slots until the garbage is collected: the dump is that of the
    // mesh without them.
    if (Facetry::hasDeletedElements(mesh->getMeshData().data())) {
        // mesh is this function's own share, so pointing it at a compacted copy leaves the
        // caller's mesh with its slots and with the element numbers others may hold.
        mesh = new Facetry::Mesh(mesh.reference());
        mesh->collectGarbage();
    }

    QByteArray text;
    const int vertexCount = mesh->vertexCount();
    const int faceCount = mesh->faceCount();
    text.reserve(vertexCount * 32 + faceCount * 16);
    for (int i = 0; i < vertexCount; ++i) {
        const Facetry::Vec3 p = mesh->vertex(i);
        text += "v ";
        appendNumber(text, p[0]);
        text += ' ';
        appendNumber(text, p[1]);
        text += ' ';
        appendNumber(text, p[2]);
        text += '\n';
    }
    for (int f = 0; f < faceCount; ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
        text += 'f';
        for (int c = 0; c < face.vertexCount(); ++c) {
            text += ' ';
            // OBJ counts vertices from 1, the mesh from 0: a triangle on vertices 0, 1, 2 becomes
            // "f 1 2 3". The numbers fit because the v lines were written above for every slot, in
            // order.
            text += QByteArray::number(face.v(c).idx() + 1);
        }
        text += '\n';
    }
    // A failure has nowhere to go but the log: the export is a diagnostic aid.
    QString error;
    if (!VAZevir::writeFileAtomically(QFile::decodeName(path), text, &error))
        qWarning("Mesh OBJ dump to %s failed: %s", path, qPrintable(error));
}

// --- Placement on a surface ----------------------------------------------------------------------

namespace {

// The smallest normal single-precision float: squared lengths below it count as zero.
const float SmallestNormal = 1.1754944e-38f;

bool isMeshEditorNode(const LTNodes::Node *node)
{
    // Compares the registered descriptor and not the C++ type, so a class derived from
    // NodeMeshEditor with a descriptor of its own does not count as a mesh editor here.
    const LTNodes::NodeDescriptor *descriptor = node ? node->descriptor() : nullptr;
    return descriptor && descriptor->uuid == NodeMeshEditor::m_descriptor.uuid;
}

VAZevir::Point pointOf(const Facetry::Vec3 &v)
{
    return VAZevir::Point(v[0], v[1], v[2]);
}

Facetry::Vec3 vec3Of(const VAZevir::Point &p)
{
    return Facetry::Vec3(p.x(), p.y(), p.z());
}

VAZevir::NumGroupParameter<float> *orientationOf(LTNodes::NodeGraph *graph)
{
    VAZevir::IParameterContainer *container = graph ? graph->paramContainer() : nullptr;
    VAZevir::Parameter *parameter
        = container ? container->getParamByName(QStringLiteral("orientation")) : nullptr;
    return parameter ? static_cast<VAZevir::NumGroupParameter<float> *>(*parameter) : nullptr;
}

VAZevir::Vector readOrientation(LTNodes::NodeGraph *graph)
{
    // These values stay when the graph has no orientation parameter: such an object is taken to
    // face along -Y.
    float values[3] = {0.0f, -1.0f, 0.0f};
    if (VAZevir::NumGroupParameter<float> *orientation = orientationOf(graph))
        orientation->getValues(values, 3);
    return VAZevir::Vector(values[0], values[1], values[2]);
}

// The object now faces n. Written normalised: a normal of any length would otherwise be refused
// by the parameter's range beyond +-100 and the object would keep a facing it no longer has.
void writeOrientation(LTNodes::NodeGraph *graph, const VAZevir::Vector &n)
{
    VAZevir::NumGroupParameter<float> *orientation = orientationOf(graph);
    if (!orientation)
        return;
    const VAZevir::Vector unit = n.normalized();
    const float values[3] = {unit.x(), unit.y(), unit.z()};
    orientation->setValues(values, 3, false);
}

// Turns one mesh about the world origin by q and moves it by s, through transform (may be null).
void turnAndShift(Facetry::Mesh &mesh, const VAZevir::AffineTransform *transform,
    const VAZevir::Quaternion &q, const VAZevir::Vector &s)
{
    // The order of steps is fixed: q turns about the world origin, so a vertex has to be in world
    // space before it, and s was worked out for points already turned. Slots of deleted vertices
    // are moved as well.
    const int count = mesh.vertexCount();
    for (int i = 0; i < count; ++i) {
        VAZevir::Point p = pointOf(mesh.vertex(i));
        if (transform)
            transform->toWorld(p);
        q.rotatePoint(p);
        p += s;
        if (transform)
            transform->toObject(p);
        mesh.setVertex(Facetry::VertexHandle(i), vec3Of(p));
    }
}

// The part of v across the unit normal nn.
VAZevir::Vector inPlane(const VAZevir::Vector &v, const VAZevir::Vector &nn)
{
    // nn has to have length 1, or the wrong amount is taken off. With nn = (0, 0, 1), v = (1, 2,
    // 3) gives (1, 2, 0).
    return v - nn * VAZevir::dotProduct(v, nn);
}

} // namespace

float safeSqrt(float value)
{
    // Rounding can push a cosine just past 1, which makes the half-angle terms in
    // normalAlignRotation slightly negative; those, and NaN, give 0 here instead of NaN.
    return value > 0.0f ? std::sqrt(value) : 0.0f;
}

bool meshIsFine(const Facetry::SharedPointer<Facetry::Mesh> &mesh, const char *callerName)
{
    Q_UNUSED(callerName)
    return mesh && mesh->vertexCount() >= 2;
}

bool normalIsFine(const VAZevir::Vector &normal, const char *callerName)
{
    Q_UNUSED(callerName)
    for (int i = 0; i < 3; ++i) {
        if (normal[i] != normal[i])
            return false;
    }
    // The callers go on to divide by this vector's length, so one whose square falls below the
    // smallest normal float is refused as having no direction.
    return normal.magnitude2() >= SmallestNormal;
}

void extractUpRightFromNormal(const VAZevir::Vector &n, VAZevir::Vector &up, VAZevir::Vector &right)
{
    // Up is the world's Z made perpendicular to n. When n is vertical to within about a millionth,
    // Y takes over, because Z minus its part along n would leave nothing to normalise. For n = (0,
    // -1, 0), up is (0, 0, 1) and right is (1, 0, 0).
    const float z = std::fabs(n.z());
    if (z > 1000000.0f * std::fabs(n.x()) && z > 1000000.0f * std::fabs(n.y()))
        up.set(0.0f, 1.0f, 0.0f);
    else
        up.set(0.0f, 0.0f, 1.0f);
    up = up - n * (VAZevir::dotProduct(n, up) / n.magnitude2());
    up.normalize();
    right = VAZevir::crossProduct(up, n);
    right.normalize();
}

// Turns in two stages: first to the level direction of n, with its Z dropped, then up or down onto
// n itself, so the object tilts about a level axis. For n straight up or down the first stage has
// no direction and stays the identity. orientation has to be a unit vector, since the dot products
// are read as cosines.
VAZevir::Quaternion normalAlignRotation(
    const VAZevir::Vector &orientation, const VAZevir::Vector &n)
{
    // One turn of v onto the unit direction h; the identity when they already agree.
    auto turnOnto = [](const VAZevir::Vector &v, const VAZevir::Vector &h) {
        const float d = VAZevir::dotProduct(h, v);
        if (!(d < 0.99999f))
            return VAZevir::Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
        // Half-angle formulas turn the cosine d into the parts of a quaternion: d = 0, a quarter
        // turn, gives s = c = 0.7071.
        const float s = safeSqrt((1.0f - d) * 0.5f);
        const float c = safeSqrt((1.0f + d) * 0.5f);
        VAZevir::Vector axis(1.0f, 0.0f, 0.0f);
        if (d > -0.99999f)
            axis = VAZevir::crossProduct(v, h).normalized();
        return VAZevir::Quaternion(c, s * axis.x(), s * axis.y(), s * axis.z());
    };

    VAZevir::Vector v = orientation;
    VAZevir::Quaternion q1(1.0f, 0.0f, 0.0f, 0.0f);
    VAZevir::Vector h(n.x(), n.y(), 0.0f);
    if (h.magnitude2() > SmallestNormal) {
        h.normalize();
        q1 = turnOnto(orientation, h);
        q1.rotateVector(v);
    }
    VAZevir::Quaternion q2(1.0f, 0.0f, 0.0f, 0.0f);
    h = n;
    if (h.magnitude2() > SmallestNormal) {
        h.normalize();
        q2 = turnOnto(v, h);
    }
    // The right factor acts first, so this is q1 followed by q2, matching the way v was turned on
    // to feed the second stage.
    return q2 * q1;
}

void calculateAlignRotationAndShift(const Facetry::SharedPointer<Facetry::Mesh> &cloud,
    const VAZevir::Vector &orientation, const VAZevir::Point &p, const VAZevir::Vector &n,
    float upOffset, float rightOffset, VAZevir::Quaternion &q, VAZevir::Vector &s)
{
    VAZevir::Vector up, right;
    extractUpRightFromNormal(n, up, right);
    const VAZevir::Point a = p + up * upOffset + right * rightOffset;
    q = normalAlignRotation(orientation, n);
    const VAZevir::Vector nn = n.normalized();

    VAZevir::BoundingBox box;
    box.reset();
    // Distances are measured along the unit normal from a, after the turn, since the turn decides
    // which point is lowest. The cloud needs at least one live vertex, otherwise lowest stays at
    // the largest float.
    float lowest = std::numeric_limits<float>::max();
    const int count = cloud ? cloud->vertexCount() : 0;
    for (int i = 0; i < count; ++i) {
        if (cloud->vertexStatus(i).deleted())
            continue;
        VAZevir::Point x = pointOf(cloud->vertex(i));
        q.rotatePoint(x);
        box += x;
        const float d = VAZevir::dotProduct(VAZevir::Vector(a, x), nn);
        if (d < lowest)
            lowest = d;
    }
    const VAZevir::Vector centre = inPlane(VAZevir::Vector(a, box.centroid()), nn);
    // Two separate corrections: along the normal, the lowest point is brought level with a; across
    // it, the middle of the box is brought to a. A lowest of -0.3 gives a lift of 0.3, and one of
    // 0.2 lets the object down by 0.2.
    s = nn * (-lowest) - centre;
}

void applyRotationsAndShift(LTNodes::NodeGraph *graph, const VAZevir::Quaternion &q,
    const VAZevir::Vector &s, const char *callerName)
{
    if (!graph)
        return;
    // A null from node(i) ends the walk. Nested graphs get the same q and s, which works because
    // both are in world space.
    for (int i = 0;; ++i) {
        LTNodes::Node *node = graph->node(i);
        if (!node)
            break;
        if (LTNodes::NodeGraph *sub = node->toNodeGraph()) {
            applyRotationsAndShift(sub, q, s, callerName);
            continue;
        }
        auto *ovNode = dynamic_cast<OVNode *>(node);
        LTTracer::BaseGeometricNode *geometric
            = ovNode ? static_cast<LTTracer::BaseGeometricNode *>(*ovNode) : nullptr;
        if (!geometric || !geometric->shape())
            continue;
        auto *editor = dynamic_cast<NodeMeshEditor *>(node);
        if (!editor || !isMeshEditorNode(node)) {
            qWarning().noquote() << callerName << "error: object" << graph->name()
                                 << "contains a geometrical primitive (only meshes are supported) "
                                    "and cannot be embedded correctly";
            continue;
        }
        // Only the first path of an instanced object is used for the way to world space and back.
        const VAZevir::AffineTransform *transform = MaterialTransfer::worldTransformOf(editor);
        // The base mesh of a subdivision moves along with the displayed one, so the two stay in
        // the same place. Either may be missing, and one with fewer than 3 vertices cannot hold a
        // face.
        Facetry::SharedPointer<Facetry::Mesh> meshes[2] = {editor->base_mesh(), editor->mesh()};
        for (Facetry::SharedPointer<Facetry::Mesh> &mesh : meshes) {
            if (!mesh || mesh->vertexCount() < 3)
                continue;
            turnAndShift(mesh.reference(), transform, q, s);
        }
        editor->meshUpdated();
    }
}

void appendMeshesInWorldCoords(LTNodes::NodeGraph *graph,
    Facetry::SharedPointer<Facetry::Mesh> cloud, QList<LTTracer::BaseGeometricNode *> &primitives)
{
    if (!graph || !cloud)
        return;
    // Adds one copy of the vertices for each active path, so a shape of 8 vertices shown twice
    // gives 16 points; the cloud gets no faces. Primitives are only listed, as replacing them here
    // would change the graph during a walk by index.
    for (int i = 0;; ++i) {
        LTNodes::Node *node = graph->node(i);
        if (!node)
            break;
        if (LTNodes::NodeGraph *sub = node->toNodeGraph()) {
            appendMeshesInWorldCoords(sub, cloud, primitives);
            continue;
        }
        auto *ovNode = dynamic_cast<OVNode *>(node);
        LTTracer::BaseGeometricNode *geometric
            = ovNode ? static_cast<LTTracer::BaseGeometricNode *>(*ovNode) : nullptr;
        const LTTracer::BaseShape *shape = geometric ? geometric->shape() : nullptr;
        const Facetry::SharedPointer<Facetry::Mesh> mesh
            = shape ? shape->mesh() : Facetry::SharedPointer<Facetry::Mesh>();
        if (!mesh || mesh->vertexCount() < 3)
            continue;

        bool active = false;
        const TransPathRefList &refs = geometric->transPathRefs();
        const int count = mesh->vertexCount();
        for (int r = refs.size() - 1; r >= 0; --r) {
            const TransPathRef &ref = refs.at(r);
            if (!ref.path || !(ref.path->visibilityFlags & VisibilityActive))
                continue;
            active = true;
            for (int v = 0; v < count; ++v) {
                if (mesh->vertexStatus(v).deleted())
                    continue;
                VAZevir::Point p = pointOf(mesh->vertex(v));
                if (ref.ownTransform)
                    ref.ownTransform->toWorld(p);
                cloud->addVertex(vec3Of(p));
            }
        }
        if (active && !isMeshEditorNode(node))
            primitives.append(geometric);
    }
}

void replacePrimitives(const QList<LTTracer::BaseGeometricNode *> &primitives)
{
    if (primitives.isEmpty())
        return;
    // Fetched before the loop, while the first primitive is still in the graph. Paths are rebuilt
    // once, for this one top-level graph, so the whole list has to come from a single scene.
    auto *root = dynamic_cast<OVNodeGraph *>(primitives.first()->topLevelGraph());
    const QString output = QStringLiteral("out");
    for (LTTracer::BaseGeometricNode *primitive : primitives) {
        auto *parent = dynamic_cast<OVNodeGraph *>(primitive->parentGraph());
        if (!parent)
            continue;
        auto *editor = dynamic_cast<NodeMeshEditor *>(
            parent->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1));
        if (!editor)
            continue;
        const LTTracer::BaseShape *shape = primitive->shape();
        const Facetry::SharedPointer<Facetry::Mesh> display
            = shape ? shape->mesh() : Facetry::SharedPointer<Facetry::Mesh>();
        if (display)
            editor->mesh().reference() = display.reference();
        static_cast<LTTracer::TriangleMesh *>(editor)->update();

        // The outgoing connections are noted before removeNode(), because the primitive is not
        // touched after it. Connecting the new editor's output to the same terminals then puts it
        // in the primitive's place.
        QList<LTNodes::Terminal *> consumers;
        if (LTNodes::Terminal *out = primitive->getTerminal(output)) {
            for (int i = 0;; ++i) {
                LTNodes::Terminal *other = out->connectedTo(i);
                if (!other)
                    break;
                consumers.append(other);
            }
        }
        parent->removeNode(primitive);
        if (LTNodes::Terminal *out = editor->getTerminal(output)) {
            for (LTNodes::Terminal *consumer : consumers)
                out->connect(consumer);
        }
        parent->sortNodes();
    }
    if (root)
        root->updateTransPaths();
}

Facetry::SharedPointer<Facetry::Mesh> worldSpaceMesh(
    const Facetry::SharedPointer<Facetry::Mesh> &mesh, const VAZevir::AffineTransform *transform)
{
    // The very same pointer comes back when nothing has to be converted, and putInside compares
    // pointers to learn whether it worked on a copy. A caller that writes to the result may thus
    // be writing to the original.
    if (!mesh || !transform || transform->identity())
        return mesh;
    Facetry::SharedPointer<Facetry::Mesh> world(new Facetry::Mesh(mesh.reference()));
    const int count = world->vertexCount();
    for (int i = 0; i < count; ++i) {
        VAZevir::Point p = pointOf(world->vertex(i));
        transform->toWorld(p);
        world->setVertex(Facetry::VertexHandle(i), vec3Of(p));
    }
    world->updateNormals(true, true);
    return world;
}

void transformMeshToObjectSpace(const Facetry::SharedPointer<Facetry::Mesh> &world,
    const Facetry::SharedPointer<Facetry::Mesh> &target, const VAZevir::AffineTransform *transform)
{
    if (!world || !target)
        return;
    // Assigns into the existing object instead of swapping pointers, so everyone who shares target
    // sees the new mesh. receiver is a second share of that same object, not a copy.
    Facetry::SharedPointer<Facetry::Mesh> receiver = target;
    Facetry::Mesh &mesh = receiver.reference();
    mesh = world.reference();
    if (transform) {
        const int count = mesh.vertexCount();
        for (int i = 0; i < count; ++i) {
            VAZevir::Point p = pointOf(mesh.vertex(i));
            transform->toObject(p);
            mesh.setVertex(Facetry::VertexHandle(i), vec3Of(p));
        }
    }
    mesh.updateNormals(true, true);
}

void matchToFace(LTNodes::NodeGraph *graph, const VAZevir::Point &p, const VAZevir::Vector &n,
    float upOffset, float rightOffset)
{
    if (!graph)
        return;
    Facetry::SharedPointer<Facetry::Mesh> cloud(new Facetry::Mesh);
    QList<LTTracer::BaseGeometricNode *> primitives;
    appendMeshesInWorldCoords(graph, cloud, primitives);
    replacePrimitives(primitives);
    if (!meshIsFine(cloud, "matchToFace") || !normalIsFine(n, "matchToFace"))
        return;

    // The old facing is read before the move and the new one written after it: the rotation is
    // worked out from the first, and a later placement starts from the second.
    const VAZevir::Vector orientation = readOrientation(graph);
    VAZevir::Quaternion q;
    VAZevir::Vector s;
    calculateAlignRotationAndShift(cloud, orientation, p, n, upOffset, rightOffset, q, s);
    applyRotationsAndShift(graph, q, s, "matchToFace");
    writeOrientation(graph, n);
}

void putInside(
    const QList<ObjectEmbedData> &records, NodeMeshEditor *editor, const QString &areaName)
{
    if (records.isEmpty() || !editor || !editor->areas().contains(areaName))
        return;

    // A copy: replacing the objects' primitives rebuilds the scene's paths, and with them the
    // transform a path reference points at.
    const VAZevir::AffineTransform *pathTransform = MaterialTransfer::worldTransformOf(editor);
    const bool transformed = pathTransform != nullptr;
    const VAZevir::AffineTransform transformCopy
        = transformed ? *pathTransform : VAZevir::AffineTransform();
    const VAZevir::AffineTransform *transform = transformed ? &transformCopy : nullptr;
    const Facetry::SharedPointer<Facetry::Mesh> own = editor->mesh();
    const Facetry::SharedPointer<Facetry::Mesh> target = worldSpaceMesh(own, transform);

    // Anchor and normal are taken once, before any carving, so each record's offsets start from
    // the same point however many holes have been cut by then.
    VAZevir::BoundingBox box;
    VAZevir::Vector normal;
    if (editor->areaBox(areaName, box, &normal) < 0 || !normalIsFine(normal, "putInside"))
        return;
    const VAZevir::Point anchor = box.centroid();

    Facetry::SharedPointer<Facetry::Mesh> cloud(new Facetry::Mesh);
    QList<LTTracer::BaseGeometricNode *> primitives;
    for (const ObjectEmbedData &record : records) {
        if (!record.objectGraph)
            continue;
        // One cloud and one list serve all records, so both are emptied first; leftovers of the
        // previous object would widen the next hole.
        cloud->clear();
        primitives.clear();
        appendMeshesInWorldCoords(record.objectGraph, cloud, primitives);
        replacePrimitives(primitives);
        if (!meshIsFine(cloud, "putInside"))
            continue;
        const VAZevir::Vector orientation = readOrientation(record.objectGraph);
        VAZevir::Quaternion q;
        VAZevir::Vector s;
        // The area lists go in by reference and are rewritten by a successful carve, so the next
        // record finds lists that fit the mesh as it is by then.
        calculateAlignRotationShiftAndCarve(cloud, orientation, target, editor->areas(), anchor,
            normal, record.upOffset, record.rightOffset, q, s);
        applyRotationsAndShift(record.objectGraph, q, s, "putInside");
        writeOrientation(record.objectGraph, normal);
    }

    // Without a transform the carving went straight into the node's mesh and there is nothing to
    // bring back.
    if (target != own)
        transformMeshToObjectSpace(target, own, transform);
    // The base mesh of a subdivision is not carved; the scene file would hold it in place of the
    // carved mesh and reading would subdivide the hole away. The carved mesh becomes the base.
    if (editor->base_mesh()) {
        editor->baseMesh = Facetry::SharedPointer<Facetry::Mesh>();
        editor->subdivIterations = 0;
    }
    static_cast<LTTracer::TriangleMesh *>(editor)->update();
    DrawerSharedData<MeshEditorDrawer::MeshEditorShared> shared
        = DrawerSingleton::instance().getSharedData<MeshEditorDrawer::MeshEditorShared>(editor);
    if (MeshEditorDrawer::MeshEditorShared *data = shared.data()) {
        QWriteLocker locker(shared.lock());
        data->dirty = true;
    }
}

// --- Embedding hole carving ----------------------------------------------------------------------

void calculateAlignRotationShiftAndCarve(const Facetry::SharedPointer<Facetry::Mesh> &cloud,
    const VAZevir::Vector &orientation, const Facetry::SharedPointer<Facetry::Mesh> &target,
    QMap<QString, QList<int>> &areas, const VAZevir::Point &p, const VAZevir::Vector &n,
    float upOffset, float rightOffset, VAZevir::Quaternion &q, VAZevir::Vector &s)
{
    VAZevir::Vector up, right;
    extractUpRightFromNormal(n, up, right);
    const VAZevir::Point a = p + up * upOffset + right * rightOffset;
    q = normalAlignRotation(orientation, n);
    const VAZevir::Vector nn = n.normalized();

    VAZevir::BoundingBox box;
    box.reset();
    const float largest = std::numeric_limits<float>::max();
    // The object's extent along up and right is measured after the turn and sizes the opening.
    // Only the differences count: u from -0.4 to 0.6 gives a width of 1.0, whatever the distance
    // from a.
    float upMax = -largest, upMin = largest, rightMax = -largest, rightMin = largest;
    const int count = cloud ? cloud->vertexCount() : 0;
    for (int i = 0; i < count; ++i) {
        if (cloud->vertexStatus(i).deleted())
            continue;
        VAZevir::Point x = pointOf(cloud->vertex(i));
        q.rotatePoint(x);
        box += x;
        const VAZevir::Vector d(a, x);
        const float u = VAZevir::dotProduct(d, up);
        const float r = VAZevir::dotProduct(d, right);
        if (u > upMax)
            upMax = u;
        if (u < upMin)
            upMin = u;
        if (r > rightMax)
            rightMax = r;
        if (r < rightMin)
            rightMin = r;
    }
    const VAZevir::Point c = box.centroid();
    const VAZevir::Vector centre = inPlane(VAZevir::Vector(a, c), nn);
    const float depth
        = makeHole(target, areas, a, nn, up, right, upMax - upMin, rightMax - rightMin);
    target->updateNormals(true, true);
    const float e = VAZevir::dotProduct(VAZevir::Vector(a, c), nn);
    // e is the height of the box centre over a, so the centre ends at depth. For a wall 0.2 thick
    // with a on its face, the rim spans 0 to -0.2, depth is -0.1 and the object sits in the middle
    // of the wall.
    s = nn * (depth - e) - centre;
}

Facetry::Vec3 toNonZeroFacetryVec3(const VAZevir::Point &point)
{
    // Moves coordinates close to zero out to 0.003 on their own side: 0.001 becomes 0.003, -0.002
    // becomes -0.003 and 0 itself 0.003. A corner can thus leave its exact place by up to 0.003
    // per axis.
    Facetry::Vec3 v(point.x(), point.y(), point.z());
    for (int i = 0; i < 3; ++i) {
        if (v[i] > -0.003f && v[i] < 0.003f)
            v[i] = v[i] < 0.0f ? -0.003f : 0.003f;
    }
    return v;
}

float makeHole(const Facetry::SharedPointer<Facetry::Mesh> &target,
    QMap<QString, QList<int>> &areas, const VAZevir::Point &a, const VAZevir::Vector &n,
    const VAZevir::Vector &up, const VAZevir::Vector &right, float w, float h)
{
    if (!target)
        return 0.0f;
    // The cutter reaches 10 units to either side of a along n, so a wall is cut right through only
    // while its far side is nearer than that. w runs along up and h along right.
    const VAZevir::Point c0 = a + n * 10.0f + up * (w * 0.5f) + right * (h * 0.5f);
    const VAZevir::Point c1 = c0 - right * h;
    const VAZevir::Point c2 = c1 - up * w;
    const VAZevir::Point c3 = c2 + right * h;
    const VAZevir::Point c4 = a - n * 10.0f + up * (w * 0.5f) + right * (h * 0.5f);
    const VAZevir::Point c5 = c4 - up * w;
    const VAZevir::Point c6 = c5 - right * h;
    const VAZevir::Point c7 = c6 + up * w;
    Facetry::SharedPointer<Facetry::Mesh> cutter(new Facetry::Mesh);
    std::vector<Facetry::VertexHandle> corner;
    for (const VAZevir::Point *point : {&c0, &c1, &c2, &c3, &c4, &c5, &c6, &c7})
        corner.push_back(cutter->addVertex(toNonZeroFacetryVec3(*point)));
    // Each row lists its corners counter-clockwise seen from outside, so the normals point out of
    // the box; the two ends run in opposite senses for that reason. Reversing a row would turn
    // that side inside out for the boolean.
    const int faces[6][4]
        = {{0, 1, 2, 3}, {4, 5, 6, 7}, {4, 7, 1, 0}, {4, 0, 3, 5}, {1, 7, 6, 2}, {3, 2, 6, 5}};
    for (const int(&face)[4] : faces)
        cutter->addFace({corner[std::size_t(face[0])], corner[std::size_t(face[1])],
            corner[std::size_t(face[2])], corner[std::size_t(face[3])]});
    cutter->updateNormals(true, true);

    Facetry::SharedPointer<Facetry::Mesh> result(new Facetry::Mesh);
    // Copied before the command, which triangulates target: the area lists number the faces of
    // this earlier mesh, and a failed cut is restored from it.
    const Facetry::Mesh old(target.reference());
    // Run directly: the carve is part of the placement, which the caller's build undoes as a whole.
    Facetry::SharedPointer<Facetry::BooleanCmd> command(
        new Facetry::BooleanCmd(result, target, cutter, 2, false, 0.0001f));
    command->execute(nullptr);
    Facetry::SharedPointer<Facetry::Mesh> receiver = target;
    Facetry::Mesh &carved = receiver.reference();
    if (!command->hasResult()) {
        // The boolean failed: the wall stays whole (the command has triangulated it in place).
        carved = old;
        // The areas are untouched and still fit the restored mesh. A depth of 0 makes the caller
        // set the object's centre level with a.
        return 0.0f;
    }
    matchMaterialsTexturesAreas(old, result.reference(), areas);
    carved = result.reference();

    float lowest = 1000000.0f;
    float highest = -1000000.0f;
    const float halfW = w * 0.5f;
    const float halfH = h * 0.5f;
    const int count = carved.vertexCount();
    for (int i = 0; i < count; ++i) {
        if (carved.vertexStatus(i).deleted())
            continue;
        const VAZevir::Vector d(a, pointOf(carved.vertex(i)));
        const float u = VAZevir::dotProduct(d, up);
        const float r = VAZevir::dotProduct(d, right);
        // A vertex is on the rim when it lies on a side line of the opening and within the length
        // of that side. With w = 1 and h = 2, u = 0.5 with r = 0.3 counts, while u = 0.5 with r =
        // 1.4 does not.
        const bool acrossUp = std::fabs(u - halfW) < 0.0001f || std::fabs(u + halfW) < 0.0001f;
        const bool acrossRight = std::fabs(r - halfH) < 0.0001f || std::fabs(r + halfH) < 0.0001f;
        if ((acrossUp && -halfH <= r && r <= halfH) || (acrossRight && -halfW <= u && u <= halfW)) {
            const float depth = VAZevir::dotProduct(d, n);
            if (depth > highest)
                highest = depth;
            if (depth < lowest)
                lowest = depth;
        }
    }
    // The start values are crossed, so if no vertex was on the rim, highest is still below lowest.
    if (highest < lowest)
        return 0.0f;
    return (lowest + highest) * 0.5f;
}

bool verticesAreAllOnPlane(const VAZevir::Point &p0, const VAZevir::Point &p1,
    const VAZevir::Point &p2, const VAZevir::Point &q, const VAZevir::Vector &n)
{
    for (const VAZevir::Point *p : {&p0, &p1, &p2}) {
        // The value tested is a distance only while n has length 1. Written as a negated <=, the
        // test also refuses NaN.
        if (!(std::fabs(VAZevir::dotProduct(n, VAZevir::Vector(q, *p))) <= 0.000001f))
            return false;
    }
    return true;
}

namespace {

// The plane of one face of the old mesh; a face marked deleted has none (live false).
struct FacePlane
{
    VAZevir::Point point;
    VAZevir::Vector normal;
    bool live = true;
};

// The averaged plane of one named area.
struct AreaPlane : FacePlane
{
    QString areaName;
};

// Finds, for a triangle, the first face plane (in face order) on which its three corners lie, the
// answer of a scan over all planes, without scanning all of them. A plane can only hold a
// triangle whose normal is close to its own (or to the opposite): with the tolerance of the plane
// test, the angle between the two is bounded by the tolerance over the triangle's smallest height.
// So the planes are kept in cells of their normal directions, each cell's planes in face order; a
// triangle gathers the planes of the cells near its normal and tests them in face order. A
// triangle too thin for a useful bound, and planes without a unit normal, go the whole way. Planes
// of faces marked deleted hold nothing.
class FacePlaneIndex
{
public:
    // Keeps a reference to planes, which therefore has to outlive the index and keep its elements
    // in place. Planes are entered by rising number, which gives each cell's list the order that
    // find() depends on.
    explicit FacePlaneIndex(const std::vector<FacePlane> &planes)
        : m_planes(planes)
    {
        float extent = 0.0f;
        for (int i = 0; i < int(planes.size()); ++i) {
            const FacePlane &plane = planes[std::size_t(i)];
            if (!plane.live)
                continue;
            for (int k = 0; k < 3; ++k)
                extent = std::max(extent, std::fabs(plane.point[k]));
            const float length2 = plane.normal.magnitude2();
            // A squared length of 0 or NaN fails this test, so a plane without a usable direction
            // goes to the list that find() adds to every search by cells.
            if (length2 > 0.5f && length2 < 2.0f)
                m_cells[cellKey(plane.normal)].push_back(i);
            else
                m_unsorted.push_back(i);
        }
        m_extent = extent;
    }

    // The index of the first plane holding the triangle; -1 when none does.
    int find(const VAZevir::Point &p0, const VAZevir::Point &p1, const VAZevir::Point &p2)
    {
        const VAZevir::Vector e1(p0, p1);
        const VAZevir::Vector e2(p0, p2);
        const VAZevir::Vector cross = VAZevir::crossProduct(e1, e2);
        const float area2 = cross.magnitude();
        float extent = m_extent;
        for (const VAZevir::Point *p : {&p0, &p1, &p2}) {
            for (int k = 0; k < 3; ++k)
                extent = std::max(extent, std::fabs((*p)[k]));
        }
        // Each corner is within the tolerance of the plane, give or take the rounding of the
        // test over distances up to the scene's size; the edges then are within twice that.
        const float slack = 2.0e-6f + 4.0e-6f * extent;
        const float e1Length = e1.magnitude();
        const float e2Length = e2.magnitude();
        // Bounds how far the normal of a plane holding the triangle can be from m. With edges of
        // length 1 at a right angle and an extent of 10, slack is 0.000042 and bound about
        // 0.00014. Edges of the same length nearly folded together, with area2 = 0.005, give about
        // 0.026. No area at all gives 1.
        const float bound = area2 > 0.0f
            ? 1.5f * (slack * (e1Length + e2Length) + 1.0e-6f * e1Length * e2Length) / area2
                + 1.0e-5f
            : 1.0f;
        // The limit is 0.0156, so of the two triangles above the first is searched by cells and
        // the folded one by the full scan. The negation sends a NaN bound to the scan too.
        if (!(bound < 0.5f * CellSize))
            return scanAll(p0, p1, p2);

        const VAZevir::Vector m = cross / area2;
        // The cells' lists are in face order: walk them together, lowest index first, and stop at
        // the first plane that holds the triangle.
        m_ranges.clear();
        // Both signs are needed, since the plane test takes the absolute value and so accepts
        // faces turned the other way.
        for (float sign : {1.0f, -1.0f})
            gather(m * sign, bound);
        if (!m_unsorted.empty())
            m_ranges.push_back({m_unsorted.data(), m_unsorted.data() + m_unsorted.size()});
        int last = -1;
        for (;;) {
            Range *next = nullptr;
            // Picks the smallest number at the head of the lists. With one list of 2, 9 and
            // another of 5, the planes are tried as 2, 5, 9, so the first hit is the one scanAll()
            // would return.
            for (Range &range : m_ranges) {
                while (range.first != range.second && *range.first <= last)
                    ++range.first;
                if (range.first != range.second && (!next || *range.first < *next->first))
                    next = &range;
            }
            if (!next)
                break;
            last = *next->first++;
            const FacePlane &plane = m_planes[std::size_t(last)];
            if (verticesAreAllOnPlane(p0, p1, p2, plane.point, plane.normal))
                return last;
        }
        return -1;
    }

private:
    static constexpr float CellSize = 1.0f / 32.0f;
    static constexpr int CellsPerAxis = 65;

    static int cellOf(float component)
    {
        // Maps -1 to 0, 0 to 32 and 1 to 64, which is why an axis has 65 cells and not 64. The
        // clamp takes in components that the added bound pushes past the ends, such as 1.01.
        const int cell = int(std::floor((component + 1.0f) / CellSize));
        return std::min(std::max(cell, 0), CellsPerAxis - 1);
    }
    static int cellKey(const VAZevir::Vector &n)
    {
        // The three cell numbers act as digits in base 65, so different cells get different keys,
        // up to 274624. gather() builds its keys by the same formula, and the two have to change
        // together.
        return cellOf(n.x()) + CellsPerAxis * (cellOf(n.y()) + CellsPerAxis * cellOf(n.z()));
    }

    void gather(const VAZevir::Vector &m, float bound)
    {
        int low[3], high[3];
        for (int k = 0; k < 3; ++k) {
            // bound is below half a cell here, so low and high differ by at most 1 and at most 8
            // cells are visited for each sign.
            low[k] = cellOf(m[k] - bound);
            high[k] = cellOf(m[k] + bound);
        }
        for (int z = low[2]; z <= high[2]; ++z) {
            for (int y = low[1]; y <= high[1]; ++y) {
                for (int x = low[0]; x <= high[0]; ++x) {
                    const auto cell = m_cells.find(x + CellsPerAxis * (y + CellsPerAxis * z));
                    if (cell != m_cells.end() && !cell->second.empty())
                        m_ranges.push_back(
                            {cell->second.data(), cell->second.data() + cell->second.size()});
                }
            }
        }
    }

    int scanAll(const VAZevir::Point &p0, const VAZevir::Point &p1, const VAZevir::Point &p2) const
    {
        for (int i = 0; i < int(m_planes.size()); ++i) {
            const FacePlane &plane = m_planes[std::size_t(i)];
            if (plane.live && verticesAreAllOnPlane(p0, p1, p2, plane.point, plane.normal))
                return i;
        }
        return -1;
    }

    const std::vector<FacePlane> &m_planes;
    std::unordered_map<int, std::vector<int>> m_cells;
    std::vector<int> m_unsorted;
    // A cell's list still to walk.
    struct Range
    {
        const int *first;
        const int *second;
    };
    // A member so that its storage is reused from one triangle to the next, which means one index
    // cannot serve two threads at once. The pointers stay good because the lists do not change
    // after the constructor.
    std::vector<Range> m_ranges;
    float m_extent = 0.0f;
};

} // namespace

void matchMaterialsTexturesAreas(
    const Facetry::Mesh &oldMesh, Facetry::Mesh &newMesh, QMap<QString, QList<int>> &areas)
{
    // Old faces become planes first; then each new triangle takes material and texture from the
    // first plane that holds it and joins the first area whose plane holds it. No record of which
    // face was cut into which is needed, since the pieces of a flat face stay in its plane.
    const int oldFaces = oldMesh.faceCount();
    std::vector<FacePlane> facePlanes(std::size_t(std::max(oldFaces, 0)));
    std::vector<int> cornerCounts(facePlanes.size());
    for (int f = 0; f < oldFaces; ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = oldMesh.face(f);
        const int corners = face.vertexCount();
        VAZevir::Point sum(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < corners; ++k)
            sum += pointOf(oldMesh.vertex(face.v(k)));
        FacePlane &plane = facePlanes[std::size_t(f)];
        plane.live = corners > 0;
        // The mean of the corners lies in the plane of a flat face. A face without corners is
        // marked not live, which keeps the index from offering it.
        plane.point = corners > 0 ? sum / float(corners) : sum;
        const Facetry::Vec3 normal = oldMesh.faceNormal(f);
        plane.normal = VAZevir::Vector(normal[0], normal[1], normal[2]).normalized();
        cornerCounts[std::size_t(f)] = corners;
    }

    QStringList names = areas.keys();
    // Runs backwards so that a removal does not shift the entries still to be checked. Empty areas
    // leave the map for good, as it is filled again from areaPlanes alone.
    for (int i = names.size() - 1; i >= 0; --i) {
        if (areas.value(names.at(i)).isEmpty())
            names.removeAt(i);
    }
    std::vector<AreaPlane> areaPlanes;
    areaPlanes.reserve(std::size_t(names.size()));
    for (const QString &name : names) {
        AreaPlane plane;
        plane.areaName = name;
        VAZevir::Point point(0.0f, 0.0f, 0.0f);
        VAZevir::Vector normal(0.0f, 0.0f, 0.0f);
        int counted = 0;
        for (int index : areas.value(name)) {
            // Indices come from scene files: one outside the mesh is skipped like a face too small.
            if (index < 0 || index >= oldFaces || cornerCounts[std::size_t(index)] <= 2)
                continue;
            point += facePlanes[std::size_t(index)].point;
            normal += facePlanes[std::size_t(index)].normal;
            ++counted;
        }
        if (counted > 0) {
            // For faces in one plane the averages describe that plane: centres at x = 1 and x = 3,
            // both with normal (0, 0, 1), give a point at x = 2 and the same normal.
            plane.point = point / float(counted);
            plane.normal = normal / float(counted);
        } else {
            // An area without a usable face gets a plane far from ordinary geometry, so that
            // triangles do not join it and its name drops out of the map.
            plane.point.set(1000000.0f, 1000000.0f, 1000000.0f);
            plane.normal.set(0.0f, 0.0f, 1.0f);
        }
        areaPlanes.push_back(plane);
    }

    areas.clear();
    std::vector<QList<int>> newLists(areaPlanes.size());
    FacePlaneIndex index(facePlanes);
    Facetry::MeshKernel &kernel = newMesh.getMeshData().data();
    const int newFaces = newMesh.faceCount();
    for (int k = 0; k < newFaces; ++k) {
        if (!Facetry::isLiveFace(kernel, OpenMesh::FaceHandle(k)))
            continue;
        VAZevir::Point corner[3];
        int corners = 0;
        for (auto it = kernel.fv_iter(kernel.face_handle(k)); it.is_valid(); ++it) {
            // Three corners are stored but all are counted, so a polygon with more ends up with
            // corners above 3 and is skipped by the test below.
            if (corners < 3)
                corner[corners] = pointOf(newMesh.vertex(it->idx()));
            ++corners;
        }
        if (corners != 3)
            continue;
        const int match = index.find(corner[0], corner[1], corner[2]);
        // A triangle on no old plane, as a wall of the new opening usually is, keeps the ids
        // newMesh gave it.
        if (match >= 0) {
            newMesh.setMaterialId(k, oldMesh.materialId(match));
            newMesh.setTextureId(k, oldMesh.textureId(match));
        }
        for (std::size_t a = 0; a < areaPlanes.size(); ++a) {
            if (verticesAreAllOnPlane(
                    corner[0], corner[1], corner[2], areaPlanes[a].point, areaPlanes[a].normal)) {
                // The break gives a triangle to one area at most; when two areas share a plane,
                // the first in the map's key order takes it.
                newLists[a].append(k);
                break;
            }
        }
    }
    for (std::size_t a = 0; a < areaPlanes.size(); ++a) {
        if (!newLists[a].isEmpty())
            areas.insert(areaPlanes[a].areaName, newLists[a]);
    }
}

} // namespace LTOVNodes
