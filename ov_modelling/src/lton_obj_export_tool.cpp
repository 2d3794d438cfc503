#include "lton_obj_export_tool.h"

#include "lton_exportsupport.h"
#include "lton_mesheditor.h"

#include "materialdispatcher.h"

#include "lton_geometricnode.h"
#include "lton_imagetexture.h"
#include "lton_nodegraph.h"
#include "lton_toolfactory.h"
#include "lton_transformpath.h"

#include "ltn_terminal.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include "FacetryMesh.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>

#include <charconv>
#include <cmath>
#include <vector>

namespace LTOVNodes {

namespace {

// The preview size of the pictures of texture nodes that hold no picture of their own.
const int PictureWidth = 800;
const int PictureHeight = 600;

// The picture an image texture node holds, at its own size and with its alpha; a null image when
// it holds none.
QImage ownPicture(const LTNodes::Node *host)
{
    const auto *texture = dynamic_cast<const IImageTexture *>(host);
    const QImage *picture = texture ? texture->image() : nullptr;
    if (!picture || picture->isNull())
        return QImage();
    return picture->convertToFormat(QImage::Format_ARGB32);
}

const char DefaultMaterial[] = "texture_dummy";
// The five lines every material of the library shares, after its "newmtl" line.
const char MaterialBody[] = "Ka 1.000 1.000 1.000\n"
                            "Kd 1.000 1.000 1.000\n"
                            "Ks 0.000 0.000 0.000\n"
                            "d 1.0\n"
                            "illum 1\n";

// A coordinate as standard stream output writes it by default: six significant digits in the C
// locale, no trailing zeros, the exponent form below 1e-4 and from 1e6 on. A negative zero is
// written as 0.
void appendNumber(QByteArray &text, float value)
{
    char buffer[32];
    const std::to_chars_result result = std::to_chars(
        buffer, buffer + sizeof buffer, value + 0.0f, std::chars_format::general, 6);
    text.append(buffer, int(result.ptr - buffer));
}

void appendInteger(QByteArray &text, int value)
{
    char buffer[16];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, int(result.ptr - buffer));
}

// A world point or direction in the OBJ's axes: Y up, so (x, y, z) becomes (x, z, -y), the
// inverse of the OBJ import's (x, -z, y).
void appendTriple(QByteArray &text, const char *tag, float x, float y, float z)
{
    text += tag;
    appendNumber(text, x);
    text += ' ';
    appendNumber(text, z);
    text += ' ';
    appendNumber(text, 0.0f - y);
    text += '\n';
}

// A name on one line: line breaks, and blanks when asked, become "_".
QByteArray lineName(QString name, bool blanksToo)
{
    name.replace(QLatin1Char('\n'), QLatin1Char('_'));
    name.replace(QLatin1Char('\r'), QLatin1Char('_'));
    if (blanksToo)
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name.toUtf8();
}

} // namespace

ObjExportTool::ObjExportTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    Q_UNUSED(dispatcher)
    Q_UNUSED(callback)
    const QString prefixParameter
        = params ? params->getStringParam(QStringLiteral("materialPrefix")) : QString();
    QString fileName = params ? params->getStringParam(QStringLiteral("fileName")) : QString();
    if (fileName.isEmpty())
        fileName = QStringLiteral("export.obj");
    const QString prefix = prefixParameter.isEmpty() ? materialPrefixOf(fileName) : prefixParameter;
    write_objects(graphs, fileName, prefix);
}

ObjExportTool::~ObjExportTool() = default;

ITool *ObjExportTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<ObjExportTool>(graphs, dispatcher, callback, params);
}

int ObjExportTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        *out = new VAZevir::ParameterContainer(QStringLiteral("Obj Export"), QString());
        generateParams(*out);
    }
    return !graphs.isEmpty() && holdsMeshEditor(graphs.first()) ? 2 : 0;
}

void ObjExportTool::generateParams(VAZevir::IParameterContainer *container)
{
    if (!container)
        return;
    VAZevir::ParameterList list(QStringLiteral("ObjExport"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    list.parameters.append(new VAZevir::StringParameter(
        QStringLiteral("fileName"), tr("File Name:"), container, nullptr, true, 1));
    list.parameters.append(new VAZevir::StringParameter(QStringLiteral("materialPrefix"),
        tr("Material Filename Prefix:"), container, nullptr, true, 1));
    list.moveToContainer(container);
    container->helpItem() = VAZevir::HelpItem(QStringLiteral("OBJ Export Tool"), QString());
}

QString ObjExportTool::materialPrefixOf(const QString &fileName)
{
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    const QString name = fileName.mid(slash + 1);
    // Only the extension goes: two files whose names differ anywhere before it get libraries and
    // pictures of their own.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return fileName.left(slash + 1) + (dot > 0 ? name.left(dot) : name);
}

int ObjExportTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(graphs)
    Q_UNUSED(closing)
    return 0;
}

void ObjExportTool::write_objects(
    const QList<OVNodeGraph *> &graphs, const QString &fileName, const QString &prefix)
{
    InterchangeFailure::clear();
    m_materialFileCounter = 0;
    m_textureCounter = 0;
    m_pictures.clear();

    // Nothing at all is written when the OBJ file itself cannot be made.
    ExportFile objFile(fileName);
    if (!objFile.open())
        return;

    QByteArray library;
    QString libraryName;
    QString folder;
    create_mtl(prefix, libraryName, folder, library);

    QByteArray text;
    text += "mtllib ";
    text += libraryName.toUtf8();
    text += '\n';
    for (OVNodeGraph *graph : graphs) {
        if (!graph)
            continue;
        text += "o ";
        text += lineName(graph->name(), true);
        text += '\n';
        for (NodeMeshEditor *editor : exportMeshEditors(graph)) {
            // One material list per node, shared by all its instances.
            QStringList names;
            write_mtl(editor->transPathRefs(), library, folder, names);
            const Facetry::SharedPointer<Facetry::Mesh> mesh = editor->mesh();
            if (!mesh)
                continue;
            const OVNodeGraph *holder = editor->parentGraph();
            const QString holderName = holder ? holder->name() : QString();
            for (const VAZevir::AffineTransform *transform : exportInstances(editor)) {
                text += "# instance of the object ";
                text += lineName(holderName, false);
                text += "\ng ";
                text += lineName(holderName, true);
                text += '\n';
                write_mesh(mesh.reference(), transform, text, names);
            }
        }
    }

    // The library and the pictures follow only a written OBJ file, which names them.
    if (!objFile.commit(text))
        return;
    writeExportFile(m_materialFileName, library);
    for (const QPair<QString, QByteArray> &picture : qAsConst(m_pictures))
        writeExportFile(picture.first, picture.second);
    m_pictures.clear();
}

void ObjExportTool::create_mtl(
    const QString &prefix, QString &name, QString &folder, QByteArray &stream)
{
    m_materialFileName = prefix + QString::number(m_materialFileCounter++) + QStringLiteral(".mtl");
    name = QFileInfo(m_materialFileName).fileName();
    folder = QFileInfo(prefix).path() + QLatin1Char('/');
    m_pictureStem = QFileInfo(m_materialFileName).completeBaseName() + QLatin1Char('_');
    stream += "newmtl ";
    stream += DefaultMaterial;
    stream += '\n';
    stream += MaterialBody;
}

void ObjExportTool::write_mtl(const TransPathRefList &references, QByteArray &stream,
    const QString &folder, QStringList &names)
{
    if (references.isEmpty() || !references.first().path)
        return;
    // The knots run from the node up to the top of the scene; the dispatchers are taken from the
    // top down.
    const QList<TransformPathKnot> &knots = references.first().path->knots;
    for (int i = knots.size() - 1; i >= 0; --i) {
        if (const auto *dispatcher
            = dynamic_cast<const LTTracer::NodeMaterialDispatcher *>(knots.at(i).node))
            write_textures(dispatcher, stream, folder, names);
    }
}

void ObjExportTool::write_textures(const LTTracer::NodeMaterialDispatcher *dispatcher,
    QByteArray &stream, const QString &folder, QStringList &names)
{
    if (!dispatcher)
        return;
    for (int i = 1;; ++i) {
        const LTNodes::Terminal *terminal
            = dispatcher->getTerminal(QStringLiteral("tex") + QString::number(i));
        if (!terminal || !terminal->connectedTo(0))
            break;
        const LTNodes::Node *host = terminal->connectedToHost(0);
        // Procedural textures have no picture to write.
        if (!NodeTypes::isOfType(host, imageTextureType()))
            continue;

        QImage picture = ownPicture(host);
        if (picture.isNull()) {
            // A node without a picture of its own: its preview.
            picture = QImage(PictureWidth, PictureHeight, QImage::Format_ARGB32);
            picture.fill(0);
            host->getPreview(&picture);
        }
        const QString material = QStringLiteral("texture_") + QString::number(m_textureCounter);
        const QString pictureName = m_pictureStem + material + QStringLiteral(".png");
        const QString pictureFile = folder + pictureName;
        QByteArray png;
        QBuffer buffer(&png);
        if (buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"))
            m_pictures.append(qMakePair(pictureFile, png));
        else
            InterchangeFailure::add(pictureFile, tr("The picture could not be encoded as PNG."));

        names.append(material);
        const QByteArray pictureBytes = pictureName.toUtf8();
        stream += "newmtl ";
        stream += material.toUtf8();
        stream += '\n';
        stream += MaterialBody;
        stream += "map_Ka " + pictureBytes + '\n';
        stream += "map_Kd " + pictureBytes + '\n';
        stream += "map_Ks " + pictureBytes + '\n';
        ++m_textureCounter;
    }
}

void ObjExportTool::write_mesh(const Facetry::Mesh &mesh, const VAZevir::AffineTransform *transform,
    QByteArray &stream, const QStringList &names) const
{
    const int vertexCount = mesh.vertexCount();
    const int faceCount = mesh.faceCount();
    // The corner normals; where the faces at a vertex meet at more than the smoothing angle, its
    // corners have different ones, and the block then writes one "vn" per corner, as it writes
    // "vt", so that hard edges stay hard. Otherwise one "vn" per "v", as the vertex normals.
    const ExportVertices written = exportVertices(mesh);
    const bool normalPerCorner = int(written.source.size()) > vertexCount;
    // A rough size of the block, so that the text grows in few steps; at least doubled, so that
    // many small blocks do not copy the text again for each.
    const int wanted = stream.size() + vertexCount * 64 + faceCount * (normalPerCorner ? 96 : 48);
    if (wanted > stream.capacity())
        stream.reserve(qMax(wanted, 2 * stream.capacity()));

    for (int i = 0; i < vertexCount; ++i) {
        const Facetry::Vec3 v = mesh.vertex(i);
        VAZevir::Point p(v[0], v[1], v[2]);
        if (transform)
            transform->toWorld(p);
        appendTriple(stream, "v ", p.x(), p.y(), p.z());
    }
    stream += '\n';

    const auto writeNormal = [&](const Facetry::Vec3 &v) {
        const VAZevir::Vector n = tangentNormal(VAZevir::Vector(v[0], v[1], v[2]), transform);
        // Written as a unit vector: the construction's length means nothing to a reader.
        const double length
            = std::sqrt(double(n.x()) * n.x() + double(n.y()) * n.y() + double(n.z()) * n.z());
        if (length > 0.0 && std::isfinite(length)) {
            appendTriple(
                stream, "vn ", float(n.x() / length), float(n.y() / length), float(n.z() / length));
        } else {
            appendTriple(stream, "vn ", 0.0f, 0.0f, 0.0f);
        }
    };
    if (normalPerCorner) {
        for (const int corner : written.corners)
            writeNormal(written.normals[std::size_t(corner)]);
    } else {
        for (int i = 0; i < vertexCount; ++i)
            writeNormal(mesh.vertexNormal(i));
    }
    stream += '\n';

    // The corners of every face, with the offset of each face's first corner.
    std::vector<int> corners;
    corners.reserve(std::size_t(faceCount) * 4);
    const std::vector<int> &offsets = written.offsets;
    std::vector<int> textures(std::size_t(faceCount), -1);
    for (int f = 0; f < faceCount; ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(f);
        for (int k = 0; k < int(face.vertexCount()); ++k) {
            const int vertex = face.v(k).idx();
            corners.push_back(vertex);
            const Facetry::Vec3 uv = mesh.vertexTexCoord(vertex, f);
            stream += "vt ";
            appendNumber(stream, uv[0]);
            stream += ' ';
            appendNumber(stream, uv[1]);
            stream += '\n';
        }
        textures[std::size_t(f)] = face.vertexCount() > 0 ? mesh.textureId(f) : -1;
    }
    stream += '\n';

    const int cornerCount = int(corners.size());
    const auto writeFace = [&](int f) {
        const int first = offsets[std::size_t(f)];
        const int end = offsets[std::size_t(f) + 1];
        // A face marked deleted has no corners and no line.
        if (first == end)
            return;
        stream += 'f';
        for (int c = first; c < end; ++c) {
            const int position = corners[std::size_t(c)] - vertexCount;
            stream += ' ';
            appendInteger(stream, position);
            stream += '/';
            appendInteger(stream, c - cornerCount);
            stream += '/';
            appendInteger(stream, normalPerCorner ? c - cornerCount : position);
        }
        stream += '\n';
    };

    const int textureCount = mesh.texturesNum();
    for (int t = 0; t < textureCount; ++t) {
        stream += "usemtl ";
        stream += t < names.size() ? names.at(t).toUtf8() : QByteArray(DefaultMaterial);
        stream += '\n';
        for (int f = 0; f < faceCount; ++f) {
            if (textures[std::size_t(f)] == t)
                writeFace(f);
        }
        stream += '\n';
    }
    // Untextured faces, and those whose texture index the mesh does not count, so that no face
    // is lost.
    stream += "usemtl ";
    stream += DefaultMaterial;
    stream += '\n';
    for (int f = 0; f < faceCount; ++f) {
        const int t = textures[std::size_t(f)];
        if (t < 0 || t >= textureCount)
            writeFace(f);
    }
    stream += '\n';
}

} // namespace LTOVNodes
