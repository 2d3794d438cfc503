/*
 * Collects the active shapes of a list of graphs, turns their meshes into facets and writes these
 * as one STL file, in text or binary form. The constructor runs the whole export through
 * writeObjects, which goes over the shapes twice: first for their union box, which gives the
 * shift, and for the totals, then to append the facets to one byte array. Both mesh writers take
 * their triangles from faceFacets, so the two forms hold the same facets and differ in encoding
 * alone. The file is opened only after the array is complete, so an export that stops earlier has
 * not touched it.
 */
#include "lton_stl_export_tool.h"

#include "lton_exportsupport.h"

#include "lton_geometricnode.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_toolfactory.h"

#include "ltu_boundingbox.h"
#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_transform.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryMeshTriangulator.h"

#include <QtDebug>
#include <QtEndian>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace LTOVNodes {

namespace {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

// The corners of a quad's second facet.
const int tri2_ids[3] = {0, 2, 3};

// The shapes of graph that are written: those whose own graph has the "A" flag.
QList<LTTracer::BaseGeometricNode *> activeShapes(const LTNodes::NodeGraph *graph)
{
    QList<LTTracer::BaseGeometricNode *> shapes = GraphUtils::findShapes(graph, true);
    // Runs from the back, so that removeAt does not move the entries still to be looked at. A
    // shape without a parent graph is dropped as well.
    for (int i = shapes.size() - 1; i >= 0; --i) {
        const OVNodeGraph *holder = shapes.at(i)->parentGraph();
        if (!holder || !(holder->visibilityFlags().testFlag(VisibilityActive)))
            shapes.removeAt(i);
    }
    return shapes;
}

// One facet: normal and three corners, world coordinates shifted, negative coordinates as 0.
struct Facet
{
    // Of unit length, or zero for a face that has no normal.
    float normal[3];
    float corners[3][3];
};

// The facets of one face (none for a face marked deleted or of fewer than three corners),
// appended to facets. Triangles and quads are read from the kernel in place; only larger faces
// go through the triangulator.
void faceFacets(const MeshPtr &mesh, const Facetry::MeshKernel &kernel, int index,
    const VAZevir::AffineTransform *transform, const VAZevir::Vector &shift,
    const Facetry::MeshTriangulator &triangulator, std::vector<Facet> &facets)
{
    const OpenMesh::FaceHandle handle(index);
    if (!Facetry::isLiveFace(kernel, handle))
        return;
    OpenMesh::VertexHandle corners[4];
    int count = 0;
    for (auto it = kernel.cfv_ccwiter(handle); it.is_valid(); ++it) {
        // Only the first four corners are kept but all are counted: a face of seven corners leaves
        // count at 7, which sends it to the triangulator below.
        if (count < 4)
            corners[count] = *it;
        ++count;
    }
    if (count < 3)
        return;
    // The normal is the one stored with the face, not one computed from the corners, so all facets
    // cut from a face share it.
    const Facetry::Vec3 stored = mesh->faceNormal(index);
    VAZevir::Vector normal(stored[0], stored[1], stored[2]);
    if (transform)
        transform->normalToWorld(normal);
    // Measured after the transform, since a scaling in it may change the length of the normal.
    const float length2
        = normal.x() * normal.x() + normal.y() * normal.y() + normal.z() * normal.z();
    // A face without a normal keeps the zero vector rather than a division by zero.
    const float scale = length2 > 0.0f ? 1.0f / std::sqrt(length2) : 0.0f;

    // The shift is derived from world boxes, so it is added after the transform and not before.
    auto corner = [&](const OpenMesh::VertexHandle &vertex, float *out) {
        const auto &p = kernel.point(vertex);
        VAZevir::Point point(p[0], p[1], p[2]);
        if (transform)
            transform->toWorld(point);
        for (int axis = 0; axis < 3; ++axis) {
            const float value = point[axis] + shift[axis];
            // The shift brings the lowest point of the scene to 0, but rounding can leave a
            // coordinate slightly below it; such a value is written as 0.
            out[axis] = value < 0.0f ? 0.0f : value;
        }
    };
    auto add = [&](const OpenMesh::VertexHandle &a, const OpenMesh::VertexHandle &b,
                   const OpenMesh::VertexHandle &c) {
        Facet facet;
        facet.normal[0] = normal.x() * scale;
        facet.normal[1] = normal.y() * scale;
        facet.normal[2] = normal.z() * scale;
        corner(a, facet.corners[0]);
        corner(b, facet.corners[1]);
        corner(c, facet.corners[2]);
        facets.push_back(facet);
    };
    // A quad is split along the diagonal from corner 0 to corner 2, and both halves keep the
    // direction in which the face was walked.
    if (count <= 4) {
        add(corners[0], corners[1], corners[2]);
        if (count == 4)
            add(corners[tri2_ids[0]], corners[tri2_ids[1]], corners[tri2_ids[2]]);
        return;
    }
    // The polygon's triangulation; the mesh stays as it is.
    std::vector<Facetry::FaceT<Facetry::VertexHandle>> triangles;
    // The triangles name vertices of this same mesh by index, so the lambda corner can read their
    // points from the kernel as it does for small faces. Entries that do not have three vertices
    // are passed over.
    triangulator.triangulate2(mesh, Facetry::FaceHandle(index), triangles);
    for (const Facetry::FaceT<Facetry::VertexHandle> &triangle : triangles) {
        if (triangle.vertexCount() == 3)
            add(OpenMesh::VertexHandle(triangle.v(0).idx()),
                OpenMesh::VertexHandle(triangle.v(1).idx()),
                OpenMesh::VertexHandle(triangle.v(2).idx()));
    }
}

// A number as C's "%f" writes it (fixed, six decimals), in the C form whatever the locale.
void appendNumber(QByteArray &out, float value)
{
    // The largest float has 39 digits before the point; with a sign, the point and six decimals
    // that makes 47 characters, so every finite value fits. to_chars writes no terminating zero,
    // which is why the length comes from result.ptr.
    char buffer[64];
    const std::to_chars_result result
        = std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::fixed, 6);
    out.append(buffer, int(result.ptr - buffer));
}

// Each value is preceded by a space, so the prefix must not end in one: the normal 0, 0, 1 gives "
// facet normal 0.000000 0.000000 1.000000".
void appendTriple(QByteArray &out, const char *prefix, const float *values)
{
    out += prefix;
    for (int i = 0; i < 3; ++i) {
        out += ' ';
        appendNumber(out, values[i]);
    }
    out += '\n';
}

// Appends the facets of one placement of the mesh. The "solid" and "endsolid" lines around them
// come from writeObjects, because one solid may hold several meshes and placements.
void writeMeshAscii(const MeshPtr &mesh, const VAZevir::AffineTransform *transform,
    const VAZevir::Vector &shift, QByteArray &file)
{
    const Facetry::MeshTriangulator triangulator;
    const Facetry::MeshKernel &kernel = mesh->getMeshData().data();
    std::vector<Facet> facets;
    const int faces = mesh->faceCount();
    for (int i = 0; i < faces; ++i) {
        // Clearing keeps the vector's memory, so the faces of a mesh share one allocation instead
        // of making one each.
        facets.clear();
        faceFacets(mesh, kernel, i, transform, shift, triangulator, facets);
        for (const Facet &facet : facets) {
            appendTriple(file, "  facet normal", facet.normal);
            file += "    outer loop\n";
            for (const float *corner : facet.corners)
                appendTriple(file, "      vertex", corner);
            file += "    endloop\n";
            file += "  endfacet\n";
        }
    }
}

// Stores a float little-endian at out.
void storeFloat(char *out, float value)
{
    // The bits are copied because reading a float through an integer pointer is undefined in C++.
    // The target is a plain byte address and needs no alignment.
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, out);
}

// Appends one record for each facet and no count. writeObjects works the count out from the length
// of the array, so nothing but whole records of 50 bytes may be appended here.
void writeMeshBinary(const MeshPtr &mesh, const VAZevir::AffineTransform *transform,
    const VAZevir::Vector &shift, QByteArray &file)
{
    const Facetry::MeshTriangulator triangulator;
    const Facetry::MeshKernel &kernel = mesh->getMeshData().data();
    std::vector<Facet> facets;
    const int faces = mesh->faceCount();
    // 12 bytes of normal, 36 of corners and 2 of attribute count. The record is reused for all
    // facets; the loops overwrite its first 48 bytes and leave the last two at zero.
    char record[50];
    // The attribute byte count.
    record[48] = record[49] = '\0';
    for (int i = 0; i < faces; ++i) {
        facets.clear();
        faceFacets(mesh, kernel, i, transform, shift, triangulator, facets);
        for (const Facet &facet : facets) {
            for (int k = 0; k < 3; ++k)
                storeFloat(record + 4 * k, facet.normal[k]);
            for (int c = 0; c < 3; ++c) {
                // Corner 2 on axis 1 goes to 12 + 24 + 4 = 40, and the last float, at 44, ends
                // just before the attribute bytes.
                for (int axis = 0; axis < 3; ++axis)
                    storeFloat(record + 12 + 12 * c + 4 * axis, facet.corners[c][axis]);
            }
            file.append(record, int(sizeof record));
        }
    }
}

// The name has to stay one word on the "solid" line, so spaces and line breaks become underscores:
// "Old rock 1" is written as "Old_rock_1". Other characters are kept.
QString formatName(const QString &name)
{
    QString line = name;
    for (QChar &c : line) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char('_');
    }
    return line;
}

} // namespace

StlExportTool::StlExportTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    Q_UNUSED(dispatcher)
    Q_UNUSED(callback)
    const QString fileName
        = params ? params->getStringParam(QStringLiteral("fileName")) : QString();
    // Stays in force when there is no container or no chosen item.
    int format = Binary;
    if (const VAZevir::ListItem *item
        = params ? params->getListParam(QStringLiteral("format")) : nullptr)
        format = item->id;
    if (!fileName.isEmpty())
        writeObjects(graphs, fileName, format);
}

StlExportTool::~StlExportTool() = default;

ITool *StlExportTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<StlExportTool>(graphs, dispatcher, callback, params);
}

int StlExportTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        // The names "fileName" and "format" given to the parameters below are the ones the
        // constructor asks for; a name changed here has to be changed there too.
        auto *container = new VAZevir::ParameterContainer(QStringLiteral("STL Export"), QString());
        // Static, so that the items outlive this call, whatever the parameter keeps of them. Their
        // ids are the StlFormat values, which the constructor reads back from the chosen item.
        static const VAZevir::ListItem formats[]
            = {{Ascii, QStringLiteral("ASCII")}, {Binary, QStringLiteral("Binary")}};
        VAZevir::ParameterList list(QStringLiteral("StlExport"), true);
        list.parameters.append(new VAZevir::GroupBoxParameter(
            QStringLiteral("generalBox"), tr("General"), container, 1, false));
        list.parameters.append(new VAZevir::StringParameter(
            QStringLiteral("fileName"), tr("File Name:"), container, nullptr, true, 1));
        list.parameters.append(new VAZevir::ListParameter(
            QStringLiteral("format"), tr("Format:"), container, nullptr, formats, 2, Binary, 1));
        list.moveToContainer(container);
        VAZevir::HelpItem help(QStringLiteral("STL Export Tool"), QString());
        help.addLink(VAZevir::HelpLink(QStringLiteral("Wikipedia"),
            QStringLiteral("https://en.wikipedia.org/wiki/STL_(file_format)")));
        container->helpItem() = help;
        *out = container;
    }
    // Uses the same selection as the export. A 2 therefore promises an active shape, but not that
    // the shape has a mesh.
    for (const OVNodeGraph *graph : graphs) {
        if (!activeShapes(graph).isEmpty())
            return 2;
    }
    return 0;
}

int StlExportTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(graphs)
    Q_UNUSED(closing)
    return 0;
}

void StlExportTool::writeObjects(
    const QList<OVNodeGraph *> &graphs, const QString &fileName, int format)
{
    // The report holds this export's failures only, as with the other exports.
    InterchangeFailure::clear();
    // First pass: the union box of the active shapes and the totals of the binary header.
    VAZevir::BoundingBox box;
    box.reset();
    // Counted once for each placement: two placements of a cube with 8 vertices add 16. Both
    // totals go into the header text only and decide nothing.
    quint32 vertices = 0;
    quint32 edges = 0;
    // The facets of the placed faces if every face were a triangle, to size the buffer once.
    qint64 facetGuess = 0;
    bool any = false;
    for (const OVNodeGraph *graph : graphs) {
        for (LTTracer::BaseGeometricNode *node : activeShapes(graph)) {
            any = true;
            // Taken before the mesh is looked at, so a shape without a mesh also counts for the
            // box and thus for the shift.
            box += node->worldBox();
            const quint32 placements = quint32(node->transPathRefs().size());
            const MeshPtr mesh = node->shape() ? node->shape()->mesh() : MeshPtr();
            if (!mesh)
                continue;
            vertices += placements * quint32(mesh->vertexCount());
            edges += placements * quint32(mesh->edgeCount());
            facetGuess += qint64(placements) * mesh->faceCount();
        }
    }
    if (!any) {
        qWarning().noquote() << "STL Export Error: No valid meshes found";
        InterchangeFailure::add(fileName, tr("No valid meshes found."));
        return;
    }

    // A scene wholly on the positive side of an axis stays; otherwise its lowest point goes to 0.
    VAZevir::Vector shift(0.0f, 0.0f, 0.0f);
    // A lowest value of -3 gives a shift of 3; a lowest value of 2 gives -2, which is below 0 and
    // becomes 0. One shift serves all objects, so their positions relative to each other stay.
    for (int axis = 0; axis < 3; ++axis)
        shift[axis] = -box.min[axis] < 0.0f ? 0.0f : -box.min[axis];

    // Second pass. The binary header goes in front once the facets are counted, so that its count
    // is the number of records whatever a polygon's triangulation gave.
    const int headerBytes = 84;
    QByteArray bytes;
    if (format != Ascii) {
        // Keeps the place of 80 bytes of text and 4 of facet count, filled in after the loop.
        bytes.fill('\0', headerBytes);
        const qint64 guess = headerBytes + 50 * facetGuess;
        // reserve takes an int, and the guess only saves reallocations, so from 1 GiB on it is
        // left out and the array grows as needed. It may also be too low: a cube of 6 quads is
        // guessed at 384 bytes and takes 684.
        if (guess < qint64(1) << 30)
            bytes.reserve(int(guess));
    }
    for (const OVNodeGraph *graph : graphs) {
        const QList<LTTracer::BaseGeometricNode *> shapes = activeShapes(graph);
        if (shapes.isEmpty())
            continue;
        const QByteArray name = formatName(graph->name()).toLocal8Bit();
        // In text form each graph with active shapes becomes a solid of its own. The binary form
        // has no such division, and the records of all graphs follow one another.
        if (format == Ascii)
            bytes += "solid " + name + '\n';
        for (LTTracer::BaseGeometricNode *node : shapes) {
            const MeshPtr mesh = node->shape() ? node->shape()->mesh() : MeshPtr();
            if (!mesh)
                continue;
            // A null transform stands for the identity; faceFacets then takes points and normals
            // as they are.
            for (const VAZevir::AffineTransform *transform : exportInstances(node)) {
                if (format == Ascii)
                    writeMeshAscii(mesh, transform, shift, bytes);
                else
                    writeMeshBinary(mesh, transform, shift, bytes);
            }
        }
        if (format == Ascii)
            bytes += "endsolid " + name + '\n';
    }
    if (format != Ascii) {
        // For the cube of 6 quads this is (684 - 84) / 50 = 12.
        const quint32 facets = quint32((bytes.size() - headerBytes) / 50);
        // The first pass only made sure that there are active shapes. They may all lack a mesh or
        // have no face that gives a facet, and a binary export then ends here.
        if (facets == 0) {
            qWarning().noquote() << "STL Export Error: No valid meshes found";
            InterchangeFailure::add(fileName, tr("No valid meshes found."));
            return;
        }
        // One byte more than the header, for the terminating zero of snprintf; the copy of 80
        // bytes leaves it out. The text must not begin with "solid", by which many readers
        // recognise the text form.
        char header[81] = {};
        std::snprintf(header, sizeof header, "STL Ovaldra v%u e%u f%u", vertices, edges, facets);
        std::memcpy(bytes.data(), header, 80);
        // Follows the text at byte 80, little-endian like the floats, whatever the byte order of
        // the machine.
        const quint32 count = qToLittleEndian(facets);
        std::memcpy(bytes.data() + 80, &count, 4);
    }

    ExportFile file(fileName);
    if (!file.open()) {
        qWarning().noquote() << "STL Export Error: Cannot open" << fileName << "for writing";
        return;
    }
    if (!file.commit(bytes))
        qWarning().noquote() << "STL Export Error: Cannot write" << fileName;
}

} // namespace LTOVNodes
