/*
 * Gathers what a model export needs from a node graph and records what went wrong on the way. The
 * graph searches pick the mesh editors to write and the graphs left out; for each editor,
 * exportInstances gives its placements and exportVertices a vertex list in which hard edges are
 * split, while tangentNormal carries normals through an instance's transform. The finished bytes
 * go through ExportFile, where open must succeed before commit. Failures from there end up in one
 * process-wide report behind a mutex, which InterchangeFailure fills, empties and reads.
 */
#include "lton_exportsupport.h"

#include "lton_mesheditor.h"

#include "lton_baseshape.h"
#include "lton_geometricnode.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_transformpath.h"
#include "lton_visibilityflags.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtDebug>

#include "FacetryMeshImpl.h"

#include <algorithm>
#include <cstring>

namespace LTOVNodes {

namespace {

// The mutex guards both other fields. The flag is kept apart from the lines because notes add
// lines too, so a report with text in it need not be a failed run.
struct FailureReport
{
    QMutex mutex;
    QStringList lines;
    bool failed = false;
};

QString reportLine(const QString &fileName, const QString &text)
{
    if (fileName.isEmpty())
        return text;
    // Both values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a file name containing "%2" would have the reason inserted into it.
    return InterchangeFailure::tr("%1: %2").arg(QDir::toNativeSeparators(fileName), text);
}

FailureReport &failureReport()
{
    // Built on the first call, and the language makes that first construction thread-safe, so no
    // start-up order has to be kept.
    static FailureReport report;
    return report;
}

QString meshEditorType()
{
    return NodeMeshEditor::m_descriptor.uuid.toString();
}

} // namespace

// ---- InterchangeFailure ----

void InterchangeFailure::clear()
{
    FailureReport &report = failureReport();
    QMutexLocker locker(&report.mutex);
    report.lines.clear();
    report.failed = false;
}

void InterchangeFailure::add(const QString &fileName, const QString &reason)
{
    const QString line = reportLine(fileName, reason);
    // Logged before the lock is taken. The mutex is not recursive, so a message handler that reads
    // the report from here would otherwise block itself.
    qWarning().noquote() << "Model interchange failed:" << line;
    FailureReport &report = failureReport();
    QMutexLocker locker(&report.mutex);
    report.lines.append(line);
    report.failed = true;
}

void InterchangeFailure::note(const QString &fileName, const QString &text)
{
    const QString line = reportLine(fileName, text);
    qInfo().noquote() << "Model interchange:" << line;
    FailureReport &report = failureReport();
    QMutexLocker locker(&report.mutex);
    report.lines.append(line);
}

bool InterchangeFailure::failed()
{
    FailureReport &report = failureReport();
    QMutexLocker locker(&report.mutex);
    return report.failed;
}

QString InterchangeFailure::text()
{
    FailureReport &report = failureReport();
    QMutexLocker locker(&report.mutex);
    return report.lines.join(QLatin1Char('\n'));
}

// ---- Vertices split at hard edges ----

ExportVertices exportVertices(const Facetry::Mesh &mesh)
{
    ExportVertices result;
    const int vertexCount = mesh.vertexCount();
    const int faceCount = mesh.faceCount();
    result.source.resize(std::size_t(vertexCount));
    result.normals.resize(std::size_t(vertexCount));
    // Every mesh vertex starts as its own written vertex with its stored normal. Vertices without
    // corners, and those whose corners agree, stay like this to the end.
    for (int v = 0; v < vertexCount; ++v) {
        result.source[std::size_t(v)] = v;
        result.normals[std::size_t(v)] = mesh.vertexNormal(v);
    }
    // One entry more than there are faces, so that the last face has an end too. Faces with 4, 0
    // and 3 corners give 0, 4, 4, 7: an empty face repeats the offset before it.
    result.offsets.assign(std::size_t(faceCount) + 1, 0);

    const Facetry::MeshKernel &kernel = mesh.getMeshData();
    const bool cornerNormals = kernel.has_halfedge_normals();
    // The corner normal of every corner, beside its mesh vertex.
    std::vector<int> cornerVertex;
    std::vector<Facetry::Vec3> cornerNormal;
    cornerVertex.reserve(std::size_t(faceCount) * 4);
    cornerNormal.reserve(std::size_t(faceCount) * 4);
    for (int f = 0; f < faceCount; ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(f);
        const int count = face.vertexCount();
        if (count > 0) {
            // The face's halfedges from its stored one: each ends at the corner face() lists at
            // the same place.
            OpenMesh::HalfedgeHandle h = kernel.halfedge_handle(OpenMesh::FaceHandle(f));
            for (int k = 0; k < count; ++k) {
                const int vertex = face.v(k).idx();
                Facetry::Vec3 normal = mesh.vertexNormal(vertex);
                // The halfedge's normal is taken when it really ends at this corner's vertex;
                // otherwise the corner falls back to the vertex normal rather than getting that of
                // a neighbouring corner.
                if (cornerNormals && kernel.to_vertex_handle(h).idx() == vertex)
                    normal = Facetry::cvt(kernel.normal(h));
                cornerVertex.push_back(vertex);
                cornerNormal.push_back(normal);
                h = kernel.next_halfedge_handle(h);
            }
        }
        result.offsets[std::size_t(f) + 1] = int(cornerVertex.size());
    }

    // Compares bits, without a tolerance: 0.0 and -0.0 count as different normals, and a NaN
    // matches an identical NaN, so it cannot produce endless copies.
    const auto same = [](const Facetry::Vec3 &a, const Facetry::Vec3 &b) {
        return std::memcmp(&a, &b, sizeof(a)) == 0;
    };
    // Which vertices have corners of more than one normal.
    std::vector<int> firstCorner(std::size_t(vertexCount), -1);
    // Splits are found in a pass of their own because a vertex's first corner cannot tell whether
    // a later one will differ, and an unsplit vertex must keep its stored normal instead of the
    // corner's.
    std::vector<char> split(std::size_t(vertexCount), 0);
    for (std::size_t c = 0; c < cornerVertex.size(); ++c) {
        const std::size_t v = std::size_t(cornerVertex[c]);
        if (firstCorner[v] < 0)
            firstCorner[v] = int(c);
        else if (!same(cornerNormal[std::size_t(firstCorner[v])], cornerNormal[c]))
            split[v] = 1;
    }
    // The written vertices of each split vertex: (normal, index), the first one the vertex itself.
    std::vector<std::vector<std::pair<Facetry::Vec3, int>>> copies(
        static_cast<std::size_t>(vertexCount));
    result.corners.resize(cornerVertex.size());
    for (std::size_t c = 0; c < cornerVertex.size(); ++c) {
        const int v = cornerVertex[c];
        if (!split[std::size_t(v)]) {
            result.corners[c] = v;
            continue;
        }
        std::vector<std::pair<Facetry::Vec3, int>> &own = copies[std::size_t(v)];
        int written = -1;
        for (const auto &copy : own) {
            if (same(copy.first, cornerNormal[c]))
                written = copy.second;
        }
        if (written < 0) {
            // The first normal met takes the vertex's own index, later ones go to the end. In a
            // cube with 8 vertices and three distinct normals at each, every vertex keeps one
            // normal and gains two copies, giving 24 written vertices. An appended index is at
            // least vertexCount, so it can never equal v and be mistaken for the first case.
            written = own.empty() ? v : int(result.source.size());
            if (written == v) {
                result.normals[std::size_t(v)] = cornerNormal[c];
            } else {
                result.source.push_back(v);
                result.normals.push_back(cornerNormal[c]);
            }
            own.emplace_back(cornerNormal[c], written);
        }
        result.corners[c] = written;
    }
    return result;
}

// ---- Nodes and instances ----

QList<NodeMeshEditor *> exportMeshEditors(const OVNodeGraph *graph)
{
    QList<NodeMeshEditor *> editors;
    if (!graph)
        return editors;
    QList<LTNodes::Node *> found;
    graph->findNode(meshEditorType(), &found, true);
    editors.reserve(found.size());
    for (LTNodes::Node *node : qAsConst(found)) {
        // The search returns plain nodes. One that is no OVNode, or that converts to a null mesh
        // editor, is dropped, so callers get no null entries.
        auto *ovNode = dynamic_cast<OVNode *>(node);
        if (NodeMeshEditor *editor = ovNode ? static_cast<NodeMeshEditor *>(*ovNode) : nullptr)
            editors.append(editor);
    }
    return editors;
}

bool holdsMeshEditor(const OVNodeGraph *graph)
{
    return graph && graph->findFirstNode(NodeMeshEditor::m_descriptor.uuid, true);
}

QList<const OVNodeGraph *> graphsLeftOutOfExport(const OVNodeGraph *graph)
{
    QList<const OVNodeGraph *> holders;
    for (const LTTracer::BaseGeometricNode *node : GraphUtils::findShapes(graph, true)) {
        if (dynamic_cast<const NodeMeshEditor *>(node) || node->transPathRefs().isEmpty())
            continue;
        // Asking whether the holder is already listed comes before fetching the mesh, so one
        // qualifying shape settles its graph and later shapes there cost no mesh access.
        const OVNodeGraph *holder = node->parentGraph();
        if (!holder || !holder->visibilityFlags().testFlag(VisibilityActive)
            || holders.contains(holder))
            continue;
        const LTTracer::BaseShape *shape = node->shape();
        const Facetry::SharedPointer<Facetry::Mesh> mesh
            = shape ? shape->mesh() : Facetry::SharedPointer<Facetry::Mesh>();
        if (mesh && mesh->vertexCount() > 0)
            holders.append(holder);
    }
    return holders;
}

bool exportWritesMeshOf(const OVNodeGraph *graph)
{
    const QList<NodeMeshEditor *> editors = exportMeshEditors(graph);
    // A mesh editor without a transform path has no instance to write and so does not count.
    return std::any_of(editors.cbegin(), editors.cend(),
        [](const NodeMeshEditor *editor) { return !editor->transPathRefs().isEmpty(); });
}

QList<const VAZevir::AffineTransform *> exportInstances(const LTTracer::BaseGeometricNode *node)
{
    QList<const VAZevir::AffineTransform *> instances;
    if (!node)
        return instances;
    // Null transforms are passed on and not skipped, so the list's length equals the number of
    // references. The entries are the references' own pointers, not copies.
    for (const TransPathRef &ref : node->transPathRefs())
        instances.append(ref.ownTransform);
    return instances;
}

VAZevir::Vector tangentNormal(const VAZevir::Vector &n, const VAZevir::AffineTransform *transform)
{
    // Tangents are transformed in place of the normal because a non-uniform scale would tilt the
    // normal off the surface. For n = (0.6, 0.8, 0) and x scaled by 2, t = (0, 0, -0.8) and b
    // becomes (-1.28, 0.48, 0), giving (0.384, 1.024, 0), which leans towards y as the stretched
    // surface does; scaling n itself would give (1.2, 0.8, 0). An n close to the x axis makes the
    // first product nearly zero, hence the second axis.
    VAZevir::Vector t = VAZevir::crossProduct(n, VAZevir::Vector(1.0f, 0.0f, 0.0f));
    if (t.magnitude2() < 0.0001f)
        t = VAZevir::crossProduct(n, VAZevir::Vector(0.0f, 1.0f, 0.0f));
    VAZevir::Vector b = VAZevir::crossProduct(n, t);
    if (transform) {
        transform->toWorld(t);
        transform->toWorld(b);
    }
    return VAZevir::crossProduct(t, b);
}

// ---- ExportFile ----

ExportFile::ExportFile(const QString &fileName)
    : m_fileName(fileName)
    , m_file(fileName)
{ }

bool ExportFile::open()
{
    // Unbuffered: the count write() returns is what reached the file, not what went into a buffer
    // whose later flush could come up short.
    m_opened = m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!m_opened)
        InterchangeFailure::add(m_fileName, m_file.errorString());
    return m_opened;
}

bool ExportFile::commit(const QByteArray &bytes)
{
    // After a failed open() the reason is already in the report, so nothing is added here.
    // Clearing the flag next lets each successful open() serve one commit.
    if (!m_opened)
        return false;
    m_opened = false;
    const qint64 written = m_file.write(bytes);
    if (written != qint64(bytes.size())) {
        // A write cut short sets no error on the file; its count is the only sign of it.
        QString reason = InterchangeFailure::tr(
            "Only %1 of %2 bytes could be written (the disk may be full or the file too large).")
                             .arg(qMax<qint64>(written, 0))
                             .arg(bytes.size());
        // The error text has to be read before cancelWriting(), which sets an error of its own on
        // the file. A write() result of -1 is shown as 0 bytes.
        if (m_file.error() != QFileDevice::NoError)
            reason += QLatin1Char(' ') + m_file.errorString();
        m_file.cancelWriting();
        InterchangeFailure::add(m_fileName, reason);
        return false;
    }
    if (!m_file.commit()) {
        InterchangeFailure::add(m_fileName, m_file.errorString());
        return false;
    }
    return true;
}

bool writeExportFile(const QString &fileName, const QByteArray &bytes)
{
    ExportFile file(fileName);
    return file.open() && file.commit(bytes);
}

} // namespace LTOVNodes
