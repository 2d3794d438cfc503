/*
 * Writes the meshes of the given graphs, with their placements, into one JSON message file. All
 * the work happens during construction: the constructor reads the parameters and calls
 * write_objects, so a tool that exists has already finished its run. write_objects walks the
 * geometric nodes, has serializeMesh turn each mesh into an object, and adds a matrix and a mesh
 * index for every instance. The document is built in memory and committed to the file in one go at
 * the end. The progress receiver passes from the constructor to write_objects, which deletes it.
 */
#include "lton_json_export_tool.h"

#include "lton_exportsupport.h"

#include "lton_baseshape.h"
#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_toolfactory.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"
#include "ltu_statusobserver.h"

#include "FacetryMesh.h"

#include <QMap>

#include <memory>

namespace LTOVNodes {

namespace {

// The 16 numbers of an instance's object-to-world matrix, column-major with the scale; the
// identity for a null transform.
VAZevir::JsonValue matrixOf(const VAZevir::AffineTransform *transform)
{
    // Stays in place when there is no transform. In this column-major layout a translation by (5,
    // 0, 0) puts the 5 into element 12, not element 3.
    float values[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (transform)
        transform->getGlMatrix(values, false);
    VAZevir::JsonValue matrix(VAZevir::JsonValue::Array);
    for (float value : values)
        matrix.append(VAZevir::JsonValue(double(value)));
    return matrix;
}

} // namespace

JsonGeomteryExportTool::JsonGeomteryExportTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    Q_UNUSED(dispatcher)
    if (callback)
        m_progress = callback->getProgressDialog(QStringLiteral("Export Json Geometry"));
    // Without a container both strings are empty: the file name then falls back to the default
    // below, while the message id is written as it is.
    QString fileName = params ? params->getStringParam(QStringLiteral("fileName")) : QString();
    m_messageId = params ? params->getStringParam(QStringLiteral("messageId")) : QString();
    if (fileName.isEmpty())
        fileName = QStringLiteral("export.json");
    write_objects(graphs, fileName);
}

JsonGeomteryExportTool::~JsonGeomteryExportTool()
{
    // Normally deletes null, because write_objects takes the receiver over and clears the member.
    delete m_progress;
}

ITool *JsonGeomteryExportTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<JsonGeomteryExportTool>(graphs, dispatcher, callback, params);
}

int JsonGeomteryExportTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    Q_UNUSED(graphs)
    if (out) {
        // The OBJ export's container name, as stored settings of the tool know it.
        *out = new VAZevir::ParameterContainer(QStringLiteral("Obj Export"), QString());
        generateParams(*out);
    }
    return 2;
}

void JsonGeomteryExportTool::generateParams(VAZevir::IParameterContainer *container)
{
    if (!container)
        return;
    VAZevir::ParameterList list(QStringLiteral("JsonExport"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    // The strings are bound to no variable (nullptr); the constructor fetches them from the
    // container by name, so the names here and there must stay the same.
    list.parameters.append(new VAZevir::StringParameter(
        QStringLiteral("fileName"), tr("File Name:"), container, nullptr, true, 1));
    list.parameters.append(new VAZevir::StringParameter(
        QStringLiteral("messageId"), tr("Message ID"), container, nullptr, false, 1));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("objectExport"),
        QStringLiteral("Object export"), container, nullptr, 1, 0, 1, 0, false, 1));
    list.moveToContainer(container);
    container->helpItem() = VAZevir::HelpItem(QStringLiteral("JSON Export Tool"), QString());
}

VAZevir::JsonValue JsonGeomteryExportTool::serializeMesh(const Facetry::Mesh &mesh)
{
    VAZevir::JsonValue object(VAZevir::JsonValue::Object);
    VAZevir::JsonValue vertices(VAZevir::JsonValue::Array);
    VAZevir::JsonValue normals(VAZevir::JsonValue::Array);
    // Vertices split where the corner normals differ, so that hard edges stay hard.
    const ExportVertices written = exportVertices(mesh);
    // Counts the written vertices, which can exceed those of the mesh. A cube whose three faces at
    // each corner have different normals has 8 vertices but 24 written ones, giving 72 numbers in
    // each of the two arrays.
    const int vertexCount = int(written.source.size());
    for (int i = 0; i < vertexCount; ++i) {
        // source maps a written vertex to the mesh vertex it came from, so split vertices repeat
        // the position and differ in the normal.
        const Facetry::Vec3 p = mesh.vertex(written.source[std::size_t(i)]);
        const Facetry::Vec3 n = written.normals[std::size_t(i)];
        for (int k = 0; k < 3; ++k) {
            vertices.append(VAZevir::JsonValue(double(p[k])));
            normals.append(VAZevir::JsonValue(double(n[k])));
        }
    }
    object["vertices"] = vertices;
    object["normals"] = normals;
    object["faces3"] = VAZevir::JsonValue(VAZevir::JsonValue::Array);
    object["faces4"] = VAZevir::JsonValue(VAZevir::JsonValue::Array);

    // The face arrays by corner count, filled apart and put into the object at the end.
    QMap<int, VAZevir::JsonValue> faces;
    // Entered in advance so that both keys appear, with empty arrays, even for a mesh without
    // triangles or quads.
    faces.insert(3, VAZevir::JsonValue(VAZevir::JsonValue::Array));
    faces.insert(4, VAZevir::JsonValue(VAZevir::JsonValue::Array));
    const int faceCount = mesh.faceCount();
    for (int f = 0; f < faceCount; ++f) {
        // The corners of face f run from offsets[f] up to but not including offsets[f + 1].
        // Offsets of 0, 3, 7 mean a triangle with corners 0 to 2 and a quad with corners 3 to 6.
        const int first = written.offsets[std::size_t(f)];
        const int corners = written.offsets[std::size_t(f) + 1] - first;
        // A face marked deleted has no corners and no entry.
        if (corners == 0)
            continue;
        auto found = faces.find(corners);
        if (found == faces.end())
            found = faces.insert(corners, VAZevir::JsonValue(VAZevir::JsonValue::Array));
        // Indices are appended flat, without a separator between faces; the key tells a reader how
        // many belong together. They refer to the written vertices, not to the vertex numbers of
        // the mesh.
        for (int k = 0; k < corners; ++k)
            found.value().append(VAZevir::JsonValue(written.corners[std::size_t(first + k)]));
    }
    // The corner count becomes part of the key, so pentagons are stored under "faces5".
    for (auto it = faces.cbegin(); it != faces.cend(); ++it)
        object[QStringLiteral("faces") + QString::number(it.key())] = it.value();
    return object;
}

int JsonGeomteryExportTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(graphs)
    Q_UNUSED(closing)
    return 0;
}

void JsonGeomteryExportTool::write_objects(
    const QList<OVNodeGraph *> &graphs, const QString &fileName)
{
    // Drops what an earlier export noted, so that a failure found afterwards belongs to this run.
    InterchangeFailure::clear();
    // The receiver is deleted when the run ends, whichever way it ends.
    std::unique_ptr<VAZevir::StatusObserver> progress(m_progress);
    // The local pointer is now the sole owner; without this line the destructor would delete the
    // receiver a second time.
    m_progress = nullptr;

    // A file that cannot be made ends the run before the receiver hears of it.
    ExportFile file(fileName);
    // The receiver gets neither started() nor completed() on this path, yet it is still deleted on
    // return.
    if (!file.open())
        return;

    // The two arrays are linked by position: a reference names its mesh by index in meshes, so
    // entries must not be reordered or removed once references exist.
    VAZevir::JsonValue meshes(VAZevir::JsonValue::Array);
    VAZevir::JsonValue references(VAZevir::JsonValue::Array);
    if (progress) {
        progress->started();
        progress->statusChanged(tr("Creation of the json scene started"));
    }
    for (OVNodeGraph *graph : graphs) {
        if (!graph)
            continue;
        QList<LTTracer::BaseGeometricNode *> nodes;
        graph->findNodesWithType(nodes);
        const int count = nodes.size();
        // Progress starts again at 0 for each graph, as the fractions below count only that
        // graph's nodes.
        if (progress)
            progress->completePercentChanged(0.0, 0.0);
        // Counting from 1 lets the last node report 1.0: with 4 nodes the values are 0.25, 0.5,
        // 0.75 and 1. A graph without nodes never reaches the division.
        for (int k = 1; k <= count; ++k) {
            if (progress) {
                const double fraction = double(k) / double(count);
                progress->completePercentChanged(fraction, fraction);
            }
            const LTTracer::BaseGeometricNode *node = nodes.at(k - 1);
            const LTTracer::BaseShape *shape = node->shape();
            const Facetry::SharedPointer<Facetry::Mesh> mesh
                = shape ? shape->mesh() : Facetry::SharedPointer<Facetry::Mesh>();
            // Such a node still counts towards the progress but takes no mesh index.
            if (!mesh)
                continue;
            meshes.append(serializeMesh(mesh.reference()));
            // Read after the append, so it names the entry just added. If that is the third mesh,
            // the index is 2, and a node with three instances yields three references to mesh 2.
            const int meshIndex = meshes.itemCount() - 1;
            for (const VAZevir::AffineTransform *transform : exportInstances(node)) {
                VAZevir::JsonValue reference(VAZevir::JsonValue::Object);
                // An instance without a transform gets the identity, so every reference carries a
                // full matrix.
                reference["matrix"] = matrixOf(transform);
                reference["mesh"] = VAZevir::JsonValue(meshIndex);
                references.append(reference);
            }
        }
    }

    // Reached with empty arrays too: if no node had a mesh, the message is still written, with no
    // meshes and no references.
    VAZevir::JsonValue scene(VAZevir::JsonValue::Object);
    scene["meshes"] = meshes;
    scene["references"] = references;
    VAZevir::JsonValue message(VAZevir::JsonValue::Object);
    message["id"] = VAZevir::JsonValue(m_messageId);
    message["type"] = VAZevir::JsonValue("result");
    message["data"]["scene"] = scene;
    // Nothing is handed to the file before this call, so the whole document has to fit in memory
    // first.
    file.commit(message.serialize(false));

    if (progress) {
        progress->statusChanged(tr("Creation of the json scene finished"));
        progress->completed();
    }
}

} // namespace LTOVNodes
