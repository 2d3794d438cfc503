/*
 * Writes the mesh editors of the given graphs as a binary geometry file with two text files beside
 * it, one for materials and one for the scene. Constructing the tool runs the whole export: the
 * constructor derives the folder and name prefix, and write_objects produces the three files. The
 * geometry is put together in memory as a zeroed header, positions, normals, a triangle block and
 * a quad block, after which the header's counts are filled in. Face indices are plain positions in
 * the vertex array, so write_vertices and write_polys must walk nodes and instances in the same
 * order and skip the same nodes.
 */
#include "lton_bin_export_tool.h"

#include "lton_exportsupport.h"
#include "lton_mesheditor.h"

#include "lton_nodegraph.h"
#include "lton_toolfactory.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include "FacetryMesh.h"
#include "FacetryMeshTriangulator.h"

#include <QBuffer>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <vector>

namespace LTOVNodes {

// materialsPmrText looks for the "buffers" entry of this text character by character, so a changed
// space or name there would leave the default file name in the output. The single material has
// index 0, the number write_polys gives every face.
const char materials_pmr_text[] = " {\n"
                                  "\"metadata\" : {\n"
                                  "\"formatVersion\" : 1.0,\n"
                                  "\"generatedBy\"\t: \"Ovaldra Export Tool\",\n"
                                  "\"materials\"\t: 1\n"
                                  "},\n"
                                  "\n"
                                  "\"materials\":[{\n"
                                  "\"groupIndex\"\t: 0,\n"
                                  "\"smooth\"\t: 1,\n"
                                  "\"materialIndex\" : 0,\n"
                                  "\"materialName\" : \"mat_material\",\n"
                                  "\"pellmarshPreset\" : \"basicPlastic\",\n"
                                  "\"cd\"\t: [0.655, 0.847, 0.000]\n"
                                  "}],\n"
                                  "\"buffers\":\"geometry.bin\"\n"
                                  "}\n";

// "focalLenght" is the renderer's own key.
const char scene_pmr_text[] = "\"metadata\" : {\n"
                              " \"formatVersion\" : 1.0,\n"
                              " \"generatedBy\" : \"Ovaldra\",\n"
                              " \"project\" : \"Pellmarsh\",\n"
                              " \"author\" : \"Lathmere\"\n"
                              " }\n"
                              "\n"
                              "\"film\" : {\n"
                              " \"image\" : {\n"
                              " \"width\" : 640,\n"
                              " \"height\" : 360\n"
                              " }\n"
                              " }\n"
                              "\n"
                              "\"lights\" : {\n"
                              " \"sceneLight\" : {\n"
                              " \"enable\" : 1,\n"
                              " \"origin\" : [10.0, 10.0, 10.0],\n"
                              " \"radius\" : 3.14159,\n"
                              " \"radiance\" : 2.7,\n"
                              " \"color\" : [0.7, 0.8, 0.9],\n"
                              " \"shadows\" : 1\n"
                              " }\n"
                              " }\n"
                              "\n"
                              "\"camera\" : {\n"
                              " \"focalLenght\" : 35.123,\n"
                              " \"origin\" : [+12.440425, +1.291392, +13.848392],\n"
                              " \"target\" : [+0.000000, +0.892132, -0.318803],\n"
                              " \"shootsFilename\" : \"none\",\n"
                              " \"firstShoot\" : 3,\n"
                              " \"lastShoot\" : 7\n"
                              "}\n"
                              "\n"
                              "\"camera\" : {\n"
                              " \"dof\" : {\n"
                              " \"enable\" : 0,\n"
                              " \"focalDistance\" : 5.75,\n"
                              " \"apertureRadius\" : 0.0333\n"
                              " }\n"
                              " }\n"
                              "\n"
                              "\"camera\" : {\n"
                              " \"vignet\" : {\n"
                              " \"enable\" : 0,\n"
                              " \"width\" : 5.789,\n"
                              " \"alpha\" : 0.765\n"
                              " }\n"
                              " }\n"
                              "\n"
                              "\"camera\" : {\n"
                              " \"blur\" : {\n"
                              " \"enable\" : 0,\n"
                              " \"power\" : 1.0,\n"
                              " \"magnitudes\" : [3.5, 0.7, 0.1]\n"
                              " }\n"
                              " }\n"
                              "\n"
                              "\"materials\" : {\n"
                              " \"globalKa\" : 0.99,\n"
                              " \"backgroundColor\" : [0.5, 0.6, 0.7],\n"
                              "}";

namespace {

const char Signature[] = "Three.js 003";
// The array also holds a terminating zero, which is not part of the file, hence a length of its
// own instead of sizeof.
const int SignatureSize = 12;
// The eight one-byte size fields and the eleven counts after the signature.
const int HeaderZeros = 8 + 11 * 4;
// 12 signature bytes and 8 size bytes come before the counts. With the 44 bytes of counts the
// header is 64 bytes long.
const int CountsOffset = 20;

// The corner indices (into the node's mesh) of the faces of the block of n corners, in face
// order; with n = 3 the triangles of faces of five or more corners stand at their face's place.
std::vector<int> blockCorners(const Facetry::SharedPointer<Facetry::Mesh> &mesh, int n)
{
    // A quad goes only into the block for n = 4, and faces of fewer than three corners go into
    // neither. For a triangle, a quad and a pentagon cut into three triangles, n = 3 gives 3 + 9 =
    // 12 indices and n = 4 gives 4.
    std::vector<int> corners;
    const Facetry::MeshTriangulator triangulator;
    std::vector<Facetry::FaceT<Facetry::VertexHandle>> triangles;
    const int faceCount = mesh->faceCount();
    for (int f = 0; f < faceCount; ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
        const int count = face.vertexCount();
        if (count == n) {
            for (int k = 0; k < count; ++k)
                corners.push_back(face.v(k).idx());
        } else if (n == 3 && count >= 5) {
            // The list is reused from face to face; clearing it keeps an earlier polygon's
            // triangles from being added again.
            triangles.clear();
            triangulator.triangulate2(mesh, Facetry::FaceHandle(f), triangles);
            for (const Facetry::FaceT<Facetry::VertexHandle> &triangle : triangles) {
                for (int k = 0; k < 3; ++k)
                    corners.push_back(triangle.v(k).idx());
            }
        }
    }
    return corners;
}

} // namespace

// Maps a component from -1 to 1 onto a signed byte. The cast cuts toward zero: 1 gives 127.5 and
// so 127, 0.5 gives 64, 0 gives 0, and -1 gives -126.5 and so -126. The caller has to normalise
// first, since a result beyond the range of qint8 has no defined conversion.
qint8 normalByte(double c)
{
    return qint8(c * 127.0 + 0.5);
}

// Writes zeros in pieces of at most 64 bytes, so a count of 100 is written as 64 and then 36. A
// count of 0 writes nothing, which lets callers pass the size of an empty block.
void fill(QIODevice &stream, int count)
{
    static const char zeros[64] = {};
    while (count > 0) {
        const int chunk = qMin(count, int(sizeof zeros));
        stream.write(zeros, chunk);
        count -= chunk;
    }
}

void write_float(QIODevice &stream, float value)
{
    quint32 bits = 0;
    static_assert(sizeof bits == sizeof value, "a float has four bytes");
    // Copying the bytes gives the float's bit pattern without reading it through a pointer of
    // another type; the integer can then be put in little-endian order on any host.
    std::memcpy(&bits, &value, sizeof bits);
    const quint32 little = qToLittleEndian(bits);
    stream.write(reinterpret_cast<const char *>(&little), 4);
}

void write_char(QIODevice &stream, qint8 value)
{
    const char byte = char(value);
    stream.write(&byte, 1);
}

void write_int(QIODevice &stream, qint32 value)
{
    const qint32 little = qToLittleEndian(value);
    stream.write(reinterpret_cast<const char *>(&little), 4);
}

void write_short(QIODevice &stream, qint16 value)
{
    const qint16 little = qToLittleEndian(value);
    stream.write(reinterpret_cast<const char *>(&little), 2);
}

PMBinExportTool::PMBinExportTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    Q_UNUSED(dispatcher)
    Q_UNUSED(callback)
    QString fileName = params ? params->getStringParam(QStringLiteral("fileName")) : QString();
    // The file name only supplies a folder and a prefix; no file of that exact name is written.
    // "out/car.v2.zip" gives the folder "out/" and the prefix "car.v2_", and so
    // "out/car.v2_geometry.bin". A name such as ".zip" has an empty base name and gives no prefix.
    if (fileName.isEmpty())
        fileName = QStringLiteral("export_to_pellmarsh.zip");
    const QString stem = QFileInfo(fileName).completeBaseName();
    m_fileStem = stem.isEmpty() ? QString() : stem + QLatin1Char('_');
    write_objects(graphs, QFileInfo(fileName).path() + QLatin1Char('/'));
}

QByteArray materialsPmrText(const QString &buffer)
{
    // The buffer's name as a JSON string's content: quotes, backslashes and control characters
    // escaped, so that no file name can end the string early.
    QByteArray escaped;
    // The loop runs over UTF-8 bytes. Those of non-ASCII characters are 0x80 or above and are
    // copied as they are; the unsigned cast keeps them from looking like control characters where
    // char is signed.
    for (const char c : buffer.toUtf8()) {
        if (c == '"' || c == '\\') {
            escaped += '\\';
            escaped += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            escaped += QByteArray("\\u00") + QByteArray::number(int(c), 16).rightJustified(2, '0');
        } else {
            escaped += c;
        }
    }
    QByteArray text(materials_pmr_text);
    text.replace(QByteArray("\"buffers\":\"geometry.bin\""),
        QByteArray("\"buffers\":\"") + escaped + '"');
    return text;
}

PMBinExportTool::~PMBinExportTool() = default;

ITool *PMBinExportTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<PMBinExportTool>(graphs, dispatcher, callback, params);
}

int PMBinExportTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        *out = new VAZevir::ParameterContainer(QStringLiteral("Bin Export"), QString());
        generateParams(*out);
    }
    // Only the first graph decides the status, while the export takes the mesh editors of every
    // graph in the list.
    return !graphs.isEmpty() && holdsMeshEditor(graphs.first()) ? 2 : 0;
}

void PMBinExportTool::generateParams(VAZevir::IParameterContainer *container)
{
    if (!container)
        return;
    VAZevir::ParameterList list(QStringLiteral("BinExport"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    list.parameters.append(new VAZevir::StringParameter(
        QStringLiteral("fileName"), tr("File Name:"), container, nullptr, true, 1));
    list.moveToContainer(container);
    container->helpItem() = VAZevir::HelpItem(QStringLiteral("BIN Export Tool"), QString());
}

int PMBinExportTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    // The work is already done when the constructor returns, so the tool never reports itself as
    // active.
    Q_UNUSED(graphs)
    Q_UNUSED(closing)
    return 0;
}

void PMBinExportTool::write_objects(const QList<OVNodeGraph *> &graphs, const QString &folder)
{
    InterchangeFailure::clear();
    // Nothing at all is written when the geometry cannot be.
    ExportFile geometry(folder + m_fileStem + QStringLiteral("geometry.bin"));
    if (!geometry.open())
        return;
    write_materials_pmr(folder);
    write_scene_pmr(folder);
    QByteArray bytes;
    // write_geometry_bin goes back to the header once the counts are known, which needs a seekable
    // device. The buffer offers that, and the file receives the finished bytes in one commit.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write_geometry_bin(graphs, buffer);
    buffer.close();
    geometry.commit(bytes);
}

void PMBinExportTool::write_materials_pmr(const QString &folder)
{
    // The buffer name put into the text has to match the name under which write_objects opens the
    // geometry file, prefix included.
    writeExportFile(folder + m_fileStem + QStringLiteral("materials.pmr"),
        materialsPmrText(m_fileStem + QStringLiteral("geometry.bin")));
}

void PMBinExportTool::write_scene_pmr(const QString &folder)
{
    writeExportFile(folder + m_fileStem + QStringLiteral("scene.pmr"), QByteArray(scene_pmr_text));
}

void PMBinExportTool::write_geometry_bin(const QList<OVNodeGraph *> &graphs, QIODevice &stream)
{
    // One flat list over all graphs serves the vertex pass and both face passes, so that their
    // running vertex offsets agree.
    QList<NodeMeshEditor *> nodes;
    for (OVNodeGraph *graph : graphs)
        nodes += exportMeshEditors(graph);

    // The header is found again relative to this position, so the stream need not be at its
    // beginning.
    const qint64 start = stream.pos();
    stream.write(Signature, SignatureSize);
    fill(stream, HeaderZeros);

    const int vertices = write_vertices(nodes, stream);
    // Normals take three bytes per vertex, and the padding brings the next block back to a
    // multiple of four. Five vertices give 15 bytes and one byte of padding; four give 12 and
    // none.
    const int normalBytes = 3 * vertices;
    if (normalBytes % 4 != 0)
        fill(stream, 4 - normalBytes % 4);
    const int triangles = write_polys(nodes, stream, 3);
    // Each face ends in a two-byte material index, so an odd number of faces leaves the block two
    // bytes short of a multiple of four. Three triangles take 3 * 26 = 78 bytes and are padded to
    // 80.
    if (triangles % 2 != 0)
        fill(stream, 2);
    const int quads = write_polys(nodes, stream, 4);
    if (quads % 2 != 0)
        fill(stream, 2);

    // The counts over the header's zeros: vertices, normals, UVs, then the triangle and quad
    // counts by kind (flat, smooth, flat textured, smooth textured).
    const qint64 end = stream.pos();
    stream.seek(start + CountsOffset);
    // The vertex count stands twice because each position has exactly one normal. All faces are
    // counted as smooth and untextured, which suits blocks made of vertex indices, normal indices
    // and a material.
    const qint32 counts[11] = {vertices, vertices, 0, 0, triangles, 0, 0, 0, quads, 0, 0};
    for (qint32 count : counts)
        write_int(stream, count);
    // Returning to the end leaves the stream behind the geometry, not in the middle of its header.
    stream.seek(end);
}

// Writes all positions before the first normal, hence two walks over the same nodes and instances.
// The result counts every instance: a mesh of 8 vertices placed three times adds 24.
int PMBinExportTool::write_vertices(const QList<NodeMeshEditor *> &nodes, QIODevice &stream)
{
    int written = 0;
    for (const NodeMeshEditor *node : nodes) {
        const Facetry::SharedPointer<Facetry::Mesh> mesh = node->mesh();
        if (!mesh)
            continue;
        const int count = mesh->vertexCount();
        for (const VAZevir::AffineTransform *transform : exportInstances(node)) {
            for (int i = 0; i < count; ++i) {
                const Facetry::Vec3 v = mesh->vertex(i);
                VAZevir::Point p(v[0], v[1], v[2]);
                // Without a transform the vertex is written in the object's own coordinates.
                if (transform)
                    transform->toWorld(p);
                write_float(stream, p.x());
                write_float(stream, p.y());
                write_float(stream, p.z());
            }
            written += count;
        }
    }
    for (const NodeMeshEditor *node : nodes) {
        const Facetry::SharedPointer<Facetry::Mesh> mesh = node->mesh();
        if (!mesh)
            continue;
        const int count = mesh->vertexCount();
        for (const VAZevir::AffineTransform *transform : exportInstances(node)) {
            for (int i = 0; i < count; ++i) {
                const Facetry::Vec3 v = mesh->vertexNormal(i);
                const VAZevir::Vector n
                    = tangentNormal(VAZevir::Vector(v[0], v[1], v[2]), transform);
                // The sum is formed in double, so that squares of large float components do not
                // overflow.
                const double length = std::sqrt(
                    double(n.x()) * n.x() + double(n.y()) * n.y() + double(n.z()) * n.z());
                // A zero length fails the first test, as does one that is not a number, and an
                // infinite one fails the second. Such a normal is still written, as three zero
                // bytes, because leaving it out would shift every later normal away from its
                // vertex.
                if (length > 0.0 && std::isfinite(length)) {
                    write_char(stream, normalByte(n.x() / length));
                    write_char(stream, normalByte(n.y() / length));
                    write_char(stream, normalByte(n.z() / length));
                } else {
                    fill(stream, 3);
                }
            }
        }
    }
    return written;
}

int PMBinExportTool::write_polys(const QList<NodeMeshEditor *> &nodes, QIODevice &stream, int n)
{
    // The block's indices over the whole position array, node by node and instance by instance.
    std::vector<qint32> indices;
    // Index of the first vertex of the current instance in the written array. If the first mesh
    // has 8 vertices and two instances, their bases are 0 and 8, and the next node starts at 16.
    qint32 base = 0;
    for (const NodeMeshEditor *node : nodes) {
        const Facetry::SharedPointer<Facetry::Mesh> mesh = node->mesh();
        if (!mesh)
            continue;
        const std::vector<int> corners = blockCorners(mesh, n);
        // This number has to equal the number of transforms write_vertices goes through for the
        // node; otherwise the indices of all later instances would point at the wrong vertices.
        const int instances = node->transPathRefs().size();
        for (int instance = 0; instance < instances; ++instance) {
            for (int corner : corners)
                indices.push_back(base + corner);
            // The base moves on even when the mesh has no face for this block, since its vertices
            // stand in the array all the same.
            base += mesh->vertexCount();
        }
    }
    // Vertex indices, then the same numbers as normal indices, then material 0 per face.
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass can repeat the numbers because normals are written in the order of the
        // positions.
        for (qint32 index : indices)
            write_int(stream, index);
    }
    // blockCorners adds n indices per face, so the division is exact: 12 indices with n = 3 are 4
    // faces, followed by 8 zero bytes as their material indices.
    const int faces = int(indices.size()) / n;
    fill(stream, 2 * faces);
    return faces;
}

} // namespace LTOVNodes
