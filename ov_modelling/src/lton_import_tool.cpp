/*
 * Imports a Wavefront OBJ file into the top-level node graph, giving each object or group a
 * sub-graph with a mesh editor, dispatcher, transform and default material. The run happens inside
 * the constructor: runImport hands the file to the mesh library's reader or has parse read it line
 * by line, followed by finishMeshes and then cleanUp. parse keeps its place in a Reader, while
 * m_objects, m_meshes and m_materialGraphs record what was built, so that the later passes can
 * finish or prune it. A cancelled parse ends in removeAll, which takes the created objects out
 * again.
 */
#include "lton_import_tool.h"

#include "lton_exportsupport.h"
#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"
#include "ovnlpnodegraphcopy.h"

#include "lton_drawershareddata.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_toolfactory.h"

#include "ltn_terminal.h"

#include "ltu_color.h"
#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"
#include "ltu_statusobserver.h"

#include "FacetryMeshImpl.h"
#include "FacetryMeshImportExport.h"
#include "FacetryMeshTriangulator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QReadWriteLock>
#include <QSet>
#include <QUuid>
#include <QtDebug>

#include <charconv>
#include <cmath>
#include <string_view>

namespace LTOVNodes {

// Metres per length unit, indexed by the id of the "lengthUnits" entry, so the order must match
// the units table in generateParams. A length of 12 with id 3 (inch) becomes 12 * 0.0254 = 0.3048.
const float g_scales[6] = {0.001f, 0.01f, 1.0f, 0.0254f, 0.3048f, 0.9144f};

namespace {

const char MeshEditorType[] = "geometry.modifier.mesheditor";
const char TransformType[] = "geometry.afftrans";
const char MaterialType[] = "material.material";
const char DispatcherType[] = "matdispatcher";
// Nodes are created by the type names above but recognised later by these descriptor ids, so a
// name and its id must denote the same node type.
const char TransformUuid[] = "e6c96b40-8b7d-47d2-8213-6831dd0ab941";
const char MaterialUuid[] = "53dc9f4f-f30d-4723-8636-bb3c99242a28";
const char DispatcherUuid[] = "7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4";
const int ChunkBytes = 64 * 1024;

using Token = std::string_view;

// The line break characters are among the blanks, so a "\n" or "\r\n" at the end of a line does
// not become part of a token.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Reads the lines of a file: a UTF-8 byte-order mark at the start is skipped, "#" starts a
// comment that runs to the line's end, and a line longer than ImportTool::MaxLineBytes is skipped
// whole. Lines come without their end.
class LineReader
{
public:
    explicit LineReader(QIODevice &device)
        : m_device(device)
    {
        // QIODevice::readLine ends its data with a zero byte inside the given size, so one byte
        // more than ChunkBytes is needed to receive ChunkBytes bytes.
        m_chunk.resize(ChunkBytes + 1);
    }

    // The next line into line; false at the end of the file (or on a read error).
    bool next(QByteArray &line)
    {
        line.clear();
        bool any = false;
        bool tooLong = false;
        // A long line arrives in pieces, and only a piece ending in "\n" completes it. Once the
        // limit is passed the text is dropped, but reading goes on to the line's end; otherwise
        // the next call would start in the middle of this line and take its rest for a line of its
        // own.
        for (;;) {
            const qint64 count = m_device.readLine(m_chunk.data(), ChunkBytes + 1);
            if (count <= 0)
                break;
            any = true;
            const bool complete = m_chunk[int(count) - 1] == '\n';
            if (!tooLong) {
                // The extra 1 leaves room for the newline: a line of exactly MaxLineBytes followed
                // by "\n" is still taken.
                if (line.size() + count > qint64(ImportTool::MaxLineBytes) + 1) {
                    tooLong = true;
                    line.clear();
                } else {
                    line.append(m_chunk.constData(), int(count));
                }
            }
            if (complete)
                break;
        }
        // A last line without a newline still counts, because its bytes have set any; false comes
        // only when nothing at all was read.
        if (!any)
            return false;
        // The mark is looked for on the first line only. Left in place it would stick to the first
        // keyword, which would then match none of the known ones.
        if (m_first) {
            m_first = false;
            if (line.startsWith("\xEF\xBB\xBF"))
                line.remove(0, 3);
        }
        // A skipped line is handed out as an empty one with true, so that the caller's loop goes
        // on instead of taking it for the end of the file.
        if (tooLong) {
            ++m_skipped;
            line.clear();
            return true;
        }
        const int hash = line.indexOf('#');
        if (hash >= 0)
            line.truncate(hash);
        return true;
    }

    int skipped() const { return m_skipped; }

private:
    QIODevice &m_device;
    QByteArray m_chunk;
    bool m_first = true;
    int m_skipped = 0;
};

// The line's tokens (runs of non-blank bytes).
void splitTokens(const QByteArray &line, std::vector<Token> &tokens)
{
    // The tokens are views into the buffer of line, not copies. They hold only until line is
    // changed, so a caller has to finish with them before it reads the next line.
    tokens.clear();
    const char *p = line.constData();
    const char *end = p + line.size();
    while (p < end) {
        while (p < end && isBlank(*p))
            ++p;
        const char *start = p;
        while (p < end && !isBlank(*p))
            ++p;
        if (p > start)
            tokens.emplace_back(start, size_t(p - start));
    }
}

// The rest of the line after its first token, trimmed, as text.
QString restOfLine(const QByteArray &line, const Token &keyword)
{
    // The keyword must be a token of this same line, since its offset is the difference of two
    // pointers into one buffer. Blanks inside a name survive this way: "usemtl dark red wood"
    // gives "dark red wood", and a keyword standing alone gives an empty text.
    const qsizetype start
        = qsizetype(keyword.data() - line.constData()) + qsizetype(keyword.size());
    return QString::fromUtf8(line.constData() + start, int(line.size() - start)).trimmed();
}

QString tokenText(const Token &token)
{
    return QString::fromUtf8(token.data(), int(token.size()));
}

// A number token as a float: text that is no number, and a number that is not finite, give 0.
float readFloat(Token token)
{
    // std::from_chars accepts no leading plus sign, so it is cut off first. The function ignores
    // the locale, so the decimal separator is a point on every system.
    if (!token.empty() && token.front() == '+')
        token.remove_prefix(1);
    float value = 0.0f;
    const char *end = token.data() + token.size();
    const std::from_chars_result result = std::from_chars(token.data(), end, value);
    // The number must use up the whole token: "1.5x" gives 0 and not 1.5. "nan", "inf" and a value
    // outside the float range, such as "1e99", give 0 as well, so no such value gets into a mesh
    // or a material.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return 0.0f;
    return value;
}

// values[i] = token i + 1 read as a float, 0 where the line has no such token.
void getNVal(float *values, const std::vector<Token> &tokens, int count)
{
    // Token 0 is the keyword, hence the shift by one: "v 1 2" read with count 3 gives 1, 2, 0.
    for (int i = 0; i < count; ++i)
        values[i] = size_t(i) + 1 < tokens.size() ? readFloat(tokens[size_t(i) + 1]) : 0.0f;
}

// A reference of a face token: false when the text is no whole decimal integer.
bool readInteger(Token token, long long &value)
{
    if (!token.empty() && token.front() == '+')
        token.remove_prefix(1);
    const char *end = token.data() + token.size();
    const std::from_chars_result result = std::from_chars(token.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && !token.empty();
}

// The index a reference names among count entries (1 the first, -1 the last), -1 when it names
// none (0, or beyond what was read so far).
long long resolveReference(long long reference, size_t count)
{
    // With 5 entries, the references 5 and -1 both give index 4, while 6 and -6 fall outside and
    // give -1. Negative references count back from what has been read so far, so the caller must
    // pass the size at the time of the face line, not a final one.
    const long long n = static_cast<long long>(count);
    const long long index = reference > 0 ? reference - 1 : n + reference;
    return reference != 0 && index >= 0 && index < n ? index : -1;
}

bool isRegularReadable(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.exists() && info.isFile() && info.isReadable();
}

// The existing regular file path names, when it lies inside folder (its canonical form below the
// folder's); empty otherwise.
QString fileInside(const QString &path, const QString &folder)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return QString();
    // Canonical paths have symbolic links and ".." resolved, so real locations are compared and
    // not spellings.
    const QString canonical = info.canonicalFilePath();
    const QString base = QFileInfo(folder).canonicalFilePath();
    if (base.isEmpty() || canonical.isEmpty())
        return QString();
    // The closing slash matters: without it the file "/a/texture/x.png" would pass as lying inside
    // the folder "/a/tex".
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    return canonical.startsWith(prefix) ? canonical : QString();
}

// The part of a path after its last "/" or "\".
QString fileNamePart(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool isTransform(const LTNodes::Node *node)
{
    const auto *ovNode = dynamic_cast<const OVNode *>(node);
    return ovNode && ovNode->descriptor()
        && ovNode->descriptor()->uuid == QUuid(QLatin1String(TransformUuid));
}

// The index of the dispatcher input a material's "out" feeds ("mat3" is 2), -1 when none.
int connectedMaterialIndex(LTNodes::Node *material)
{
    LTNodes::Terminal *out = material->getTerminal(QStringLiteral("out"));
    for (int i = 0; out && i < out->numConnections(); ++i) {
        const LTNodes::Terminal *input = out->connectedTo(i);
        const QString name = input ? input->name() : QString();
        if (!name.startsWith(QLatin1String("mat")))
            continue;
        // A name whose rest is no number, or "mat0", is passed over and the next connection is
        // tried, so a match gives an index of 0 or more.
        bool ok = false;
        const int number = name.midRef(3).toInt(&ok);
        if (ok && number > 0)
            return number - 1;
    }
    return -1;
}

bool outConnected(LTNodes::Node *node)
{
    LTNodes::Terminal *out = node->getTerminal(QStringLiteral("out"));
    return out && out->numConnections() > 0;
}

} // namespace

// ---- The reader's state during one parse ----

struct ImportTool::Reader
{
    // Already scaled and turned when stored. References count through these three lists from the
    // start of the file, so they are kept when a new object or group begins.
    std::vector<Facetry::Vec3> positions;
    // Two floats per entry, u then v, so the number of entries is half the size.
    std::vector<float> textureCoordinates;
    std::vector<Facetry::Vec3> normals;
    // The vertex of each position in the current mesh: valid while its stamp is the current one,
    // so that a reset is one increment.
    std::vector<Facetry::VertexHandle> vertices;
    std::vector<quint32> stamps;
    quint32 stamp = 1;
    // The positions and vertices a face line has named so far (stamped per face), and the
    // texture coordinate each of its vertices takes (-1 none).
    std::vector<quint32> positionMarks;
    // Indexed by the vertex of the current mesh, yet not cleared when the mesh changes: faceStamp
    // goes on counting across meshes, so a mark left by an earlier mesh does not match the current
    // face.
    std::vector<quint32> vertexMarks;
    std::vector<long long> vertexTextures;
    quint32 faceStamp = 0;

    NodeMeshEditor *editor = nullptr;
    Facetry::Mesh *mesh = nullptr;
    LTNodes::NodeGraph *graph = nullptr;
    OVNode *objectTransform = nullptr;
    LTNodes::NodeGraph *defaultMaterial = nullptr;
    // The zero-based dispatcher input given to new faces as their material id. While it is below
    // 0, faces keep the id the mesh gave them.
    int materialIndex = -1;
    // The material in force ("usemtl"), and whether the current object or group still has to
    // switch to it at its first face.
    QString materialName;
    bool hasMaterial = false;
    bool switchPending = false;
    bool hasFaces = false;
    bool firstObject = true;
    // The clean-up slot of the current object's own mesh until its first group, -1 after.
    int objectSlot = -1;
    int droppedFaces = 0;
    // Meshes with deleted duplicate faces, compacted when they are finished.
    QSet<Facetry::Mesh *> withDeletedFaces;

    void resetVertices()
    {
        // The stamp 0 is reserved for positions that have no vertex yet, the value new entries
        // get. When the counter wraps, old stamps could equal new ones, so all are set to 0 and
        // counting starts at 1 again.
        if (++stamp == 0) {
            std::fill(stamps.begin(), stamps.end(), 0u);
            stamp = 1;
        }
        vertices.resize(positions.size());
        stamps.resize(positions.size(), 0u);
    }

    void useEditor(NodeMeshEditor *newEditor)
    {
        // mesh is a plain pointer into what the editor holds. When that editor is removed from its
        // graph, another editor must be set here before the next face is added.
        editor = newEditor;
        mesh = newEditor ? newEditor->mesh().ptr() : nullptr;
        if (mesh) {
            // The new editor's mesh is emptied, so that the later tests for a mesh without faces
            // see only what the file brought.
            mesh->clear();
            mesh->collectGarbage();
        }
    }
};

// ---- Tool protocol ----

ImportTool::ImportTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    Q_UNUSED(dispatcher)
    OVNodeGraph *first = graphs.isEmpty() ? nullptr : graphs.first();
    // Without a graph m_root stays null, and only the progress and notification calls below take
    // place. The failure list is cleared before the run, so that what it collects belongs to this
    // import.
    m_root = first ? first->topLevelGraph() : nullptr;
    InterchangeFailure::clear();
    m_loadNormals = params && params->getIntParam(QStringLiteral("loadNormals"), 0) != 0;
    const QString fileName
        = params ? params->getStringParam(QStringLiteral("fileName")) : QString();
    const VAZevir::ListItem *unit
        = params ? params->getListParam(QStringLiteral("lengthUnits")) : nullptr;
    // A missing unit or an unknown id counts as metres, factor 1. This also keeps the index within
    // the six entries of g_scales.
    const int unitId = unit && unit->id >= 0 && unit->id < 6 ? unit->id : 2;
    const bool compatibility
        = params && params->getIntParam(QStringLiteral("compatibilityMode"), 0) != 0;

    m_progress = callback ? callback->getProgressDialog(tr("Import OBJ")) : nullptr;
    if (m_progress)
        m_progress->started();
    if (m_root)
        runImport(fileName, g_scales[unitId], compatibility);
    // The dialog belongs to this run: it is deleted here and the member set to null, so that
    // report does not touch it later. The change notification below follows in any case, also
    // after a failed or cancelled import.
    if (m_progress) {
        m_progress->completed();
        delete m_progress;
        m_progress = nullptr;
    }
    if (callback)
        callback->notifyChange(nullptr);
}

ImportTool::~ImportTool() = default;

ITool *ImportTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<ImportTool>(graphs, dispatcher, callback, params);
}

int ImportTool::status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    // Answers 1 for a single graph that is top-level or a camera. On 0 the out pointer is left as
    // it was; on 1 a requested container is newly allocated and handed to the caller.
    if (graphs.size() != 1 || !graphs.first())
        return 0;
    const OVNodeGraph *graph = graphs.first();
    if (graph->parentGraph() && !GraphUtils::isCamera(graph))
        return 0;
    if (out) {
        *out = new VAZevir::ParameterContainer(QStringLiteral("import"), QString());
        generateParams(*out);
    }
    return 1;
}

void ImportTool::generateParams(VAZevir::IParameterContainer *container)
{
    if (!container)
        return;
    // The ids double as indices into g_scales. The constructor reads the values by the parameter
    // names used below, so a name changed here must be changed there too. Static storage keeps the
    // table alive for as long as a parameter may refer to it.
    static const VAZevir::ListItem units[]
        = {{0, QStringLiteral("mm")}, {1, QStringLiteral("cm")}, {2, QStringLiteral("m")},
            {3, QStringLiteral("inch")}, {4, QStringLiteral("foot")}, {5, QStringLiteral("yard")}};
    VAZevir::ParameterList list(QStringLiteral("Import Tool"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("lengthUnits"), tr("Length Units:"), container, nullptr, units, 6, 2, 5));
    list.parameters.append(new VAZevir::StringParameter(
        QStringLiteral("fileName"), tr("Filename:"), container, nullptr, true, 1));
    list.parameters.append(new VAZevir::CheckParameter(
        QStringLiteral("loadNormals"), tr("Load Normals:"), container, nullptr, 0, 1));
    list.parameters.append(new VAZevir::CheckParameter(
        QStringLiteral("compatibilityMode"), tr("Compatibility Mode:"), container, nullptr, 0, 1));
    list.moveToContainer(container);
    container->helpItem() = VAZevir::HelpItem(QStringLiteral("Import Tool"), QString());
}

int ImportTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(graphs)
    Q_UNUSED(closing)
    return 0;
}

// ---- Objects ----

namespace {

// The four nodes of an object or group in a new sub-graph of parent; null when a type is missing.
struct ObjectNodes
{
    OVNodeGraph *graph = nullptr;
    NodeMeshEditor *editor = nullptr;
    OVNode *transform = nullptr;
    OVNode *dispatcher = nullptr;
    LTNodes::NodeGraph *defaultMaterial = nullptr;
};

// The editor feeds "geom" and the material "mat1" of the dispatcher, which feeds the transform.
// The transform's own output stays open, and for a group the caller connects it to the object's
// transform. When one of the nodes cannot be made, the half-built sub-graph is removed and every
// member returned is null, so callers need to test only one of them.
ObjectNodes buildObjectNodes(LTNodes::NodeGraph *parent, const QString &name)
{
    ObjectNodes nodes;
    auto *ovParent = dynamic_cast<OVNodeGraph *>(parent);
    nodes.graph = ovParent ? ovParent->addSubGraph(-1) : nullptr;
    if (!nodes.graph)
        return nodes;
    nodes.graph->setName(name);
    nodes.editor
        = dynamic_cast<NodeMeshEditor *>(nodes.graph->addNode(QLatin1String(MeshEditorType), -1));
    nodes.transform = nodes.graph->addNode(QLatin1String(TransformType), -1);
    OVNode *material = nodes.graph->addNode(QLatin1String(MaterialType), -1);
    nodes.dispatcher = nodes.graph->addNode(QLatin1String(DispatcherType), -1);
    if (!nodes.editor || !nodes.transform || !material || !nodes.dispatcher) {
        parent->removeNode(nodes.graph);
        return ObjectNodes();
    }
    material->connect(QStringLiteral("out"), nodes.dispatcher, QStringLiteral("mat1"));
    nodes.editor->connect(QStringLiteral("out"), nodes.dispatcher, QStringLiteral("geom"));
    nodes.dispatcher->connect(QStringLiteral("out"), nodes.transform, QStringLiteral("in"));
    // Collapsing gives the material a sub-graph of its own, so that switchMaterial can later take
    // the default material away as one node.
    nodes.defaultMaterial = nodes.graph->collapse(material, -1);
    if (nodes.defaultMaterial)
        nodes.defaultMaterial->setName(QStringLiteral("Default Material"));
    return nodes;
}

} // namespace

// Enters the object in both lists: m_objects, from which whole objects are removed, and m_meshes,
// which the finishing passes walk. Groups are built without this method because they belong in
// m_meshes only. Each out pointer may be null; the others receive null when the nodes could not be
// built.
NodeMeshEditor *ImportTool::createObject(const QString &name, OVNode **transform,
    LTNodes::NodeGraph **materialGraph, OVNode **dispatcher)
{
    const ObjectNodes nodes = buildObjectNodes(m_root, name);
    if (nodes.graph) {
        m_objects.append(nodes.graph);
        m_meshes.append(MeshSlot {nodes.editor, nodes.graph});
    }
    if (transform)
        *transform = nodes.transform;
    if (materialGraph)
        *materialGraph = nodes.defaultMaterial;
    if (dispatcher)
        *dispatcher = nodes.dispatcher;
    return nodes.editor;
}

void ImportTool::scale(Facetry::Mesh &mesh, float factor)
{
    // Only the compatible import needs this pass, since parse applies the factor to each "v" line
    // as it reads it.
    const int count = mesh.vertexCount();
    for (int i = 0; i < count; ++i) {
        const Facetry::VertexHandle vertex(i);
        mesh.setVertex(vertex, mesh.vertex(i) * factor);
    }
}

// A face counts as a duplicate when all its edges have the same single face on their other side,
// as with two triangles joined back to back over the same three vertices. A border edge or a
// second neighbour ends the walk with false. The face must already be in the mesh, because the
// answer comes from its half-edge links.
bool ImportTool::duplicatedFaces(const Facetry::MeshKernel &kernel, const Facetry::FaceHandle &face)
{
    const OpenMesh::FaceHandle own(face.idx());
    OpenMesh::FaceHandle other;
    bool first = true;
    for (const OpenMesh::HalfedgeHandle halfedge : kernel.fh_range(own)) {
        const OpenMesh::FaceHandle across
            = kernel.face_handle(kernel.opposite_halfedge_handle(halfedge));
        if (first) {
            if (!across.is_valid())
                return false;
            other = across;
            first = false;
        } else if (across != other) {
            return false;
        }
    }
    // A face without any half-edge has met no neighbour and is not a duplicate.
    return !first;
}

// ---- The import run ----

void ImportTool::runImport(const QString &fileName, float factor, bool compatibility)
{
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !isRegularReadable(fileName)) {
        qWarning().noquote() << "OBJ Import: cannot read" << fileName;
        InterchangeFailure::add(fileName,
            fileName.isEmpty()                    ? tr("No file was chosen.")
                : info.exists() && !info.isFile() ? tr("It is not a regular file.")
                                                  : tr("The file cannot be read."));
        return;
    }
    if (compatibility) {
        importCompatible(fileName, factor);
        return;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "OBJ Import: cannot read" << fileName;
        InterchangeFailure::add(fileName, file.errorString());
        return;
    }
    // parse gives false only when the user cancels; lines it cannot use do not fail it.
    // finishMeshes has to come before cleanUp, which empties the m_meshes list that both walk.
    if (!parse(info.baseName(), file, info.absolutePath(), factor)) {
        removeAll();
        return;
    }
    finishMeshes();
    cleanUp();
}

void ImportTool::importCompatible(const QString &fileName, float factor)
{
    // This path passes by parse, finishMeshes and cleanUp: the library's mesh is scaled and given
    // to the editor in one piece, and the object keeps its default material.
    Facetry::ImportExportOptions options;
    Facetry::SharedPointer<Facetry::Mesh> mesh
        = Facetry::MeshImportExport::read(fileName.toUtf8().toStdString(), options);
    // An empty mesh is reported before any node is made, so a failure here leaves nothing to take
    // back.
    if (!mesh || mesh->vertexCount() == 0 || mesh->faceCount() == 0) {
        qWarning().noquote() << "OBJ Import: cannot read" << fileName;
        InterchangeFailure::add(fileName, tr("The mesh library's reader found no mesh in it."));
        return;
    }
    NodeMeshEditor *editor
        = createObject(QFileInfo(fileName).baseName(), nullptr, nullptr, nullptr);
    if (!editor)
        return;
    scale(*mesh, factor);
    editor->setMesh(mesh);
    DrawerSharedData<MeshEditorDrawer::MeshEditorShared> shared
        = DrawerSingleton::instance().getSharedData<MeshEditorDrawer::MeshEditorShared>(editor);
    // The flag is set under the write lock because the data is shared with the drawer, and after
    // setMesh, so that whoever reacts to it finds the new mesh in place.
    if (MeshEditorDrawer::MeshEditorShared *data = shared.data()) {
        QWriteLocker locker(shared.lock());
        data->dirty = true;
    }
}

// Called for every line, so it has to be cheap: between two reports it answers true without asking
// the dialog, and a cancellation is noticed only when the next report is due. force skips that
// wait; parse uses it at its end so that a late cancellation still counts. Without a dialog the
// import cannot be cancelled.
bool ImportTool::report(double fraction, bool force)
{
    if (!m_progress)
        return true;
    if (!m_clock.isValid())
        m_clock.start();
    const qint64 now = m_clock.elapsed();
    if (!force && m_lastReport >= 0 && now - m_lastReport < ReportIntervalMs)
        return true;
    m_lastReport = now;
    m_progress->completePercentChanged(0.0, fraction);
    return !m_progress->cancelationRequested();
}

void ImportTool::removeAll()
{
    // Groups and material graphs lie inside the objects and go with them, so the lists that point
    // to them are emptied too. The test against the root's list passes over an object that is no
    // longer there.
    for (LTNodes::NodeGraph *object : qAsConst(m_objects)) {
        if (m_root->nodeList().contains(object))
            m_root->removeNode(object);
    }
    m_objects.clear();
    m_meshes.clear();
    m_materialGraphs.clear();
}

// Reads the file in a single pass, acting on each line as it comes, so a reference can only name
// what stands before it. False means cancelled. When the first object cannot be built the result
// is true, and the later passes find no meshes to work on.
bool ImportTool::parse(
    const QString &objectName, QIODevice &file, const QString &folder, float factor)
{
    Reader reader;
    OVNode *transform = nullptr;
    LTNodes::NodeGraph *defaultMaterial = nullptr;
    // The first object is made before any line is read, so that geometry ahead of an "o" line has
    // a mesh to go into. The first "o" line then only renames it, and later ones build new
    // objects.
    reader.useEditor(createObject(objectName, &transform, &defaultMaterial, nullptr));
    if (!reader.editor)
        return true;
    reader.graph = m_objects.last();
    reader.objectTransform = transform;
    reader.defaultMaterial = defaultMaterial;
    reader.objectSlot = m_meshes.size() - 1;

    // At least 1, so that the progress fraction does not divide by zero when the device reports no
    // size.
    const double size = double(qMax<qint64>(file.size(), 1));
    LineReader lines(file);
    QByteArray line;
    std::vector<Token> tokens;
    // One face's corners: position indices, texture and normal indices (-1 none).
    struct Corner
    {
        long long position;
        long long texture;
        long long normal;
    };
    std::vector<Corner> corners;
    std::vector<Facetry::VertexHandle> faceVertices;

    // The material switch of a "usemtl" line (and of a new object or group's first face).
    auto switchMaterial = [&](const QString &name) {
        // While the mesh has no faces nothing uses the default material, so it is removed before
        // the new one is connected. That frees "mat1", and the first named material gets index 0.
        // Once there are faces it stays, and the named material takes the next free input, "mat2"
        // with index 1.
        if (!reader.hasFaces && reader.defaultMaterial) {
            if (LTNodes::NodeGraph *parent = reader.defaultMaterial->parentGraph())
                parent->removeNode(reader.defaultMaterial);
            reader.defaultMaterial = nullptr;
        }
        reader.materialIndex = getMtlIdx(reader.graph, name);
    };
    // Switches everything tied to one mesh together. The vertices are reset, so a position used by
    // two groups becomes a vertex in each of them. The material in force is not connected at once
    // but marked as pending until the first face, so that an object or group without faces gets no
    // material copy.
    auto startMesh = [&](const ObjectNodes &nodes) {
        reader.resetVertices();
        m_meshes.append(MeshSlot {nodes.editor, nodes.graph});
        reader.useEditor(nodes.editor);
        reader.graph = nodes.graph;
        reader.defaultMaterial = nodes.defaultMaterial;
        reader.hasFaces = false;
        reader.switchPending = reader.hasMaterial;
    };

    while (lines.next(line)) {
        if (!report(double(file.pos()) / size, false))
            return false;
        splitTokens(line, tokens);
        if (tokens.empty())
            continue;
        const Token &keyword = tokens.front();
        if (keyword == "v" || keyword == "vn") {
            float values[3];
            getNVal(values, tokens, 3);
            // The file's y axis becomes the mesh's z axis: (x, y, z) goes to (x, -z, y), a pure
            // rotation that keeps the winding of the faces. "v 1 2 3" in centimetres is stored as
            // (0.01, -0.03, 0.02). Normals are turned the same way but not scaled.
            if (keyword == "v")
                reader.positions.emplace_back(
                    values[0] * factor, -values[2] * factor, values[1] * factor);
            else
                reader.normals.emplace_back(values[0], -values[2], values[1]);
        } else if (keyword == "vt") {
            float values[2];
            getNVal(values, tokens, 2);
            reader.textureCoordinates.push_back(values[0]);
            reader.textureCoordinates.push_back(values[1]);
        } else if (keyword == "f") {
            if (reader.switchPending) {
                reader.switchPending = false;
                switchMaterial(reader.materialName);
            }
            // Positions read since the last face have no slots yet. Their stamps start at 0, which
            // marks them as not yet placed in this mesh.
            if (reader.vertices.size() != reader.positions.size()) {
                reader.vertices.resize(reader.positions.size());
                reader.stamps.resize(reader.positions.size(), 0u);
            }
            // Every reference first: a face with a position reference that names nothing is
            // dropped before it adds a vertex.
            corners.clear();
            bool valid = true;
            const size_t textureCount = reader.textureCoordinates.size() / 2;
            for (size_t i = 1; i < tokens.size() && valid; ++i) {
                const Token token = tokens[i];
                Token parts[3];
                int partCount = 0;
                size_t start = 0;
                // k runs one step past the last byte, so that the end of the token closes its last
                // part. "7//3" splits into "7", "" and "3"; the empty middle part is no integer,
                // so the texture index stays -1.
                for (size_t k = 0; k <= token.size() && partCount < 3; ++k) {
                    if (k == token.size() || token[k] == '/') {
                        parts[partCount++] = token.substr(start, k - start);
                        start = k + 1;
                    }
                }
                long long reference = 0;
                Corner corner {-1, -1, -1};
                if (!readInteger(parts[0], reference)
                    || (corner.position = resolveReference(reference, reader.positions.size()))
                        < 0) {
                    valid = false;
                    break;
                }
                // Only the position can drop a face. A texture or normal reference that names
                // nothing resolves to -1, and the corner goes on without it.
                if (partCount > 1 && readInteger(parts[1], reference))
                    corner.texture = resolveReference(reference, textureCount);
                if (partCount > 2 && readInteger(parts[2], reference))
                    corner.normal = resolveReference(reference, reader.normals.size());
                corners.push_back(corner);
            }
            // Repeated corners collapse; fewer than three distinct ones are no face. A mark per
            // position and per vertex, stamped for this face, keeps the work linear in corners.
            faceVertices.clear();
            bool anyTexture = false;
            size_t distinct = 0;
            if (++reader.faceStamp == 0) {
                std::fill(reader.positionMarks.begin(), reader.positionMarks.end(), 0u);
                std::fill(reader.vertexMarks.begin(), reader.vertexMarks.end(), 0u);
                reader.faceStamp = 1;
            }
            if (reader.positionMarks.size() < reader.positions.size())
                reader.positionMarks.resize(reader.positions.size(), 0u);
            // "f 1 2 2 3" counts 3 distinct positions and is kept as a triangle, while "f 1 1 2"
            // counts 2 and is dropped. The count comes before the vertices are added, so a dropped
            // face leaves no stray vertex in the mesh.
            for (size_t i = 0; valid && i < corners.size(); ++i) {
                quint32 &mark = reader.positionMarks[size_t(corners[i].position)];
                distinct += mark == reader.faceStamp ? 0 : 1;
                mark = reader.faceStamp;
            }
            if (!valid || distinct < 3) {
                ++reader.droppedFaces;
                continue;
            }
            for (const Corner &corner : corners) {
                const size_t p = size_t(corner.position);
                // A position gets its vertex at its first use in this mesh; later faces take the
                // same one, which is what joins neighbouring faces along their edges.
                if (reader.stamps[p] != reader.stamp) {
                    reader.vertices[p] = reader.mesh->addVertex(reader.positions[p]);
                    reader.stamps[p] = reader.stamp;
                }
                const Facetry::VertexHandle vertex = reader.vertices[p];
                const size_t v = size_t(vertex.idx());
                if (reader.vertexMarks.size() <= v) {
                    reader.vertexMarks.resize(v + 1, 0u);
                    reader.vertexTextures.resize(v + 1, -1);
                }
                // At its first appearance in this face the vertex loses the coordinate an earlier
                // face left behind. When a corner is repeated, the last one with a texture
                // reference decides.
                if (reader.vertexMarks[v] != reader.faceStamp) {
                    reader.vertexMarks[v] = reader.faceStamp;
                    reader.vertexTextures[v] = -1;
                    faceVertices.push_back(vertex);
                }
                if (corner.texture >= 0) {
                    reader.vertexTextures[v] = corner.texture;
                    anyTexture = true;
                }
                // The normal is stored per vertex, not per corner: when faces give one position
                // different normals, the one read last stays.
                if (corner.normal >= 0)
                    reader.mesh->setVertexNormal(vertex, reader.normals[size_t(corner.normal)]);
            }
            const Facetry::FaceHandle face = reader.mesh->addFace(faceVertices);
            if (!face.isValid()) {
                // Refused both ways: dropped, though the object counts as having faces.
                ++reader.droppedFaces;
                reader.hasFaces = true;
                continue;
            }
            if (duplicatedFaces(reader.mesh->getMeshData().data(), face)) {
                // The face is only marked as deleted here. Compacting the mesh can renumber its
                // elements, and reader.vertices and the marks indexed by vertex must keep their
                // meaning while faces are still being added, so collectGarbage waits until all
                // lines are read.
                reader.mesh->deleteFace(face, false);
                reader.withDeletedFaces.insert(reader.mesh);
                continue;
            }
            if (reader.materialIndex >= 0)
                reader.mesh->setMaterialId(face.idx(), reader.materialIndex);
            if (anyTexture) {
                // The corners are read back from the mesh and their coordinates looked up by
                // vertex, so the result does not depend on the order in which the mesh holds them.
                // A corner without a coordinate gets (0, 0) when another corner of the face has
                // one.
                const Facetry::FaceT<Facetry::VertexHandle> faceCorners = reader.mesh->face(face);
                for (int k = faceCorners.vertexCount() - 1; k >= 0; --k) {
                    const int vertex = faceCorners.v(k).idx();
                    const long long texture = reader.vertexTextures[size_t(vertex)];
                    // For a texture of -1 this product wraps to a huge value, so t may be used
                    // only in the branch where texture is at least 0.
                    const size_t t = size_t(texture) * 2;
                    const Facetry::Vec3 uv = texture >= 0
                        ? Facetry::Vec3(
                            reader.textureCoordinates[t], reader.textureCoordinates[t + 1], 0.0f)
                        : Facetry::Vec3(0.0f, 0.0f, 0.0f);
                    reader.mesh->setVertexTexCoord(vertex, face.idx(), uv);
                }
            }
            reader.hasFaces = true;
        } else if (keyword == "o") {
            const QString name = tokens.size() > 1 ? tokenText(tokens[1]) : objectName;
            if (reader.firstObject) {
                reader.firstObject = false;
                m_objects.first()->setName(name);
                continue;
            }
            const ObjectNodes nodes = buildObjectNodes(m_root, name);
            if (!nodes.graph)
                continue;
            m_objects.append(nodes.graph);
            startMesh(nodes);
            reader.objectTransform = nodes.transform;
            reader.objectSlot = m_meshes.size() - 1;
        } else if (keyword == "g") {
            LTNodes::NodeGraph *object
                = reader.objectTransform ? reader.objectTransform->parentGraph() : nullptr;
            // The parent is the object and not the current group, so groups lie side by side. The
            // group is built before anything of the object is pruned: when it fails, the current
            // mesh is untouched and the following faces still go into it.
            const ObjectNodes nodes
                = buildObjectNodes(object, tokens.size() > 1 ? tokenText(tokens[1]) : QString());
            if (!nodes.graph)
                continue;
            // The object's own mesh is complete at its first group. When it holds no face, its
            // editor, dispatcher and the materials they alone kept go now, while the object is
            // small: removing them later, beside every group, refreshes every group again.
            if (reader.objectSlot >= 0) {
                if (m_meshes.at(reader.objectSlot).editor->mesh()->faceCount() == 0)
                    pruneObjectMesh(reader.objectSlot);
                reader.objectSlot = -1;
            }
            // The group's output runs through the object's transform, so that a change to that
            // transform reaches its groups as well.
            nodes.transform->connect(
                QStringLiteral("out"), reader.objectTransform, QStringLiteral("in"));
            startMesh(nodes);
        } else if (keyword == "usemtl") {
            reader.materialName = restOfLine(line, keyword);
            reader.hasMaterial = true;
            // The explicit switch replaces the one still pending from the start of the object or
            // group, which the next face would otherwise carry out again.
            reader.switchPending = false;
            switchMaterial(reader.materialName);
        } else if (keyword == "mtllib") {
            // Library materials are placed in the object's graph even when a group is current;
            // getMtlIdx copies them into a group that uses them.
            LTNodes::NodeGraph *object
                = reader.objectTransform ? reader.objectTransform->parentGraph() : reader.graph;
            parseMtl(object, folder, restOfLine(line, keyword));
        }
    }
    for (Facetry::Mesh *mesh : qAsConst(reader.withDeletedFaces))
        mesh->collectGarbage();
    if (reader.droppedFaces > 0) {
        qWarning().noquote() << "OBJ Import:" << reader.droppedFaces
                             << "faces were dropped (references to nothing, fewer than three "
                                "corners, or refused by the mesh)";
        const QFileDevice *device = qobject_cast<const QFileDevice *>(&file);
        InterchangeFailure::note(device ? device->fileName() : QString(),
            reader.droppedFaces == 1
                ? tr("1 face was dropped: it names vertices the file does not have, has fewer "
                     "than three corners, or cannot join the mesh.")
                : tr("%1 faces were dropped: they name vertices the file does not have, have "
                     "fewer than three corners, or cannot join the mesh.")
                      .arg(reader.droppedFaces));
    }
    if (lines.skipped() > 0)
        qWarning().noquote() << "OBJ Import:" << lines.skipped()
                             << "lines over 16 MiB were skipped";
    return report(1.0, true);
}

void ImportTool::finishMeshes()
{
    const Facetry::MeshTriangulator triangulator;
    for (const MeshSlot &slot : qAsConst(m_meshes)) {
        NodeMeshEditor *editor = slot.editor;
        // A null editor marks an object mesh that pruneObjectMesh has already taken away.
        if (!editor)
            continue;
        DrawerSharedData<MeshEditorDrawer::MeshEditorShared> shared
            = DrawerSingleton::instance().getSharedData<MeshEditorDrawer::MeshEditorShared>(editor);
        if (MeshEditorDrawer::MeshEditorShared *data = shared.data()) {
            QWriteLocker locker(shared.lock());
            data->dirty = true;
        }
        Facetry::SharedPointer<Facetry::Mesh> mesh = editor->mesh();
        std::vector<Facetry::FaceHandle> polygons;
        // Triangles and quads stay as they are; only faces with five or more corners are split.
        // Their handles are collected first, because triangulating changes the very faces this
        // loop counts through.
        for (int i = mesh->faceCount() - 1; i >= 0; --i) {
            if (mesh->face(i).vertexCount() > 4)
                polygons.emplace_back(i);
        }
        if (!polygons.empty())
            triangulator.triangulate(mesh, polygons, nullptr);
        // The qualified name calls TriangleMesh's own update, not an override of it. It comes
        // after the triangulation so that it works on the final faces.
        editor->LTTracer::TriangleMesh::update();
        // The file's normals stay with "Load Normals:"; the faces' own are computed either way.
        mesh->updateNormals(true, !m_loadNormals);
    }
}

void ImportTool::removeUnfedDispatcher(LTNodes::NodeGraph *graph)
{
    const QUuid dispatcherType = QUuid(QLatin1String(DispatcherUuid));
    for (LTNodes::Node *node : graph->nodeList()) {
        const auto *ovNode = dynamic_cast<const OVNode *>(node);
        if (ovNode && ovNode->descriptor() && ovNode->descriptor()->uuid == dispatcherType) {
            // Without geometry the dispatcher has nothing to apply materials to. The loop ends
            // right after this node, because removing it changes the list being walked, and each
            // sub-graph is built with one dispatcher.
            LTNodes::Terminal *geometry = node->getTerminal(QStringLiteral("geom"));
            if (!geometry || geometry->numConnections() == 0)
                graph->removeNode(node);
            return;
        }
    }
}

void ImportTool::removeUnlinkedMaterials(LTNodes::NodeGraph *graph, bool keepLibraryGraphs)
{
    // A material is unlinked when its "out" feeds nothing. If it lies in a sub-graph directly
    // below graph, that whole sub-graph goes, unless it holds a mesh editor and so is a group.
    // keepLibraryGraphs must be set while lines are still being read: m_materialGraphs points to
    // those graphs, and getMtlIdx copies from them for later groups.
    QList<LTNodes::Node *> materials;
    graph->findNode(QLatin1String(MaterialUuid), &materials, true);
    QList<LTNodes::Node *> doomed;
    for (LTNodes::Node *material : qAsConst(materials)) {
        if (outConnected(material))
            continue;
        LTNodes::NodeGraph *holder = material->parentGraph();
        LTNodes::Node *target = nullptr;
        if (holder == graph)
            target = material;
        else if (holder && holder->parentGraph() == graph
            && !holder->findFirstNode(NodeMeshEditor::m_descriptor.uuid, true)
            && !(keepLibraryGraphs && m_materialGraphs.contains(holder)))
            target = holder;
        if (target && !doomed.contains(target))
            doomed.append(target);
    }
    // Removal waits until the search is over, and each target is listed once even when it holds
    // several unlinked materials, so none is removed twice.
    for (LTNodes::Node *node : qAsConst(doomed))
        graph->removeNode(node);
}

void ImportTool::pruneObjectMesh(int slot)
{
    // The order matters: without the editor the dispatcher has no geometry and goes, and without
    // the dispatcher the materials are unlinked and go. The transform stays for the groups to
    // connect to. The slot itself is kept with a null editor, so that finishMeshes and cleanUp
    // pass over the missing mesh.
    MeshSlot &mesh = m_meshes[slot];
    mesh.graph->removeNode(mesh.editor);
    mesh.editor = nullptr;
    removeUnfedDispatcher(mesh.graph);
    removeUnlinkedMaterials(mesh.graph, true);
}

void ImportTool::cleanUp()
{
    // This graph may be removed further down, so the pointer is looked up in m_objects again
    // before it is followed.
    LTNodes::NodeGraph *lastCreated = m_objects.isEmpty() ? nullptr : m_objects.last();
    for (const MeshSlot &slot : qAsConst(m_meshes)) {
        LTNodes::NodeGraph *graph = slot.graph;
        if (slot.editor) {
            Facetry::SharedPointer<Facetry::Mesh> mesh = slot.editor->mesh();
            if (mesh->vertexCount() == 0 || mesh->faceCount() == 0)
                graph->removeNode(slot.editor);
        }
        // The same order as in pruneObjectMesh, but library graphs may go as well now, since
        // nothing is copied from them any more.
        removeUnfedDispatcher(graph);
        removeUnlinkedMaterials(graph, false);
        LTNodes::NodeGraph *parent = graph->parentGraph();
        // Slots stand in the order of creation, an object before its groups. An object that still
        // holds groups at this point has more than its transform and is kept; if those groups go
        // later in this loop, the next loop finds it.
        if (parent && graph->nodeList().size() == 1 && isTransform(graph->nodeList().first())) {
            m_objects.removeAll(graph);
            parent->removeNode(graph);
        }
    }
    // An object whose groups all went holds its transform alone: it goes as well.
    for (int i = m_objects.size() - 1; i >= 0; --i) {
        LTNodes::NodeGraph *object = m_objects.at(i);
        if (object->nodeList().size() == 1 && isTransform(object->nodeList().first())) {
            m_root->removeNode(object);
            m_objects.removeAt(i);
        }
    }
    // The last object made, when it is made of a single group, becomes a plain object.
    LTNodes::NodeGraph *last = m_objects.contains(lastCreated) ? lastCreated : nullptr;
    if (last && last->nodeList().size() == 2) {
        // Two nodes are the object's transform and its one group. Expanding the group changes the
        // node list, so the loop must not go on after it.
        for (LTNodes::Node *node : last->nodeList()) {
            if (LTNodes::NodeGraph *group = node->toNodeGraph()) {
                last->expand(group);
                break;
            }
        }
    }
    m_meshes.clear();
}

// ---- Materials ----

int ImportTool::findMatTerm(LTNodes::Node *dispatcher, LTNodes::Terminal **input)
{
    // Takes the unconnected input with the lowest number: with "mat1" in use and "mat2" and "mat3"
    // free the result is 1. When nothing fits, 17 is returned together with a null terminal, so a
    // caller must test the terminal and not the index.
    int best = 17;
    LTNodes::Terminal *bestTerminal = nullptr;
    for (int i = dispatcher ? dispatcher->numTerminals() - 1 : -1; i >= 0; --i) {
        LTNodes::Terminal *terminal = dispatcher->terminal(i);
        if (!terminal || terminal->inConnectFlags() == 0 || terminal->numConnections() > 0)
            continue;
        const QString name = terminal->name();
        if (!name.startsWith(QLatin1String("mat")))
            continue;
        bool ok = false;
        const int number = name.midRef(3).toInt(&ok);
        if (ok && number > 0 && number - 1 < best) {
            best = number - 1;
            bestTerminal = terminal;
        }
    }
    if (input)
        *input = bestTerminal;
    return best;
}

// A material of that name already in graph and connected gives the index of its input, so repeated
// "usemtl" lines share one input. One that is there but unconnected gets the lowest free input,
// and one that is missing is first copied from the library graphs. When no material or free input
// is found the result is -1, and the faces that follow get no material id.
int ImportTool::getMtlIdx(LTNodes::NodeGraph *graph, const QString &name)
{
    if (!graph)
        return -1;
    LTNodes::Node *material = nullptr;
    QList<LTNodes::Node *> materials;
    graph->findNode(QLatin1String(MaterialUuid), &materials, true);
    for (LTNodes::Node *node : qAsConst(materials)) {
        if (node->name() == name) {
            material = node;
            break;
        }
    }
    if (material) {
        const int index = connectedMaterialIndex(material);
        if (index >= 0)
            return index;
    } else {
        // Walked from the end, so that among library graphs of the same name the one read last is
        // copied.
        for (int i = m_materialGraphs.size() - 1; i >= 0 && !material; --i) {
            LTNodes::NodeGraph *source = m_materialGraphs.at(i);
            if (source->name() != name)
                continue;
            LTNodes::NodeGraph *copy = OVNLPNodeGraphCopy().copyNodeGraph(source, graph);
            material
                = copy ? copy->findFirstNode(QUuid(QLatin1String(MaterialUuid)), true) : nullptr;
            if (!material)
                return -1;
        }
        if (!material)
            return -1;
    }
    LTNodes::Node *dispatcher = graph->findFirstNode(QUuid(QLatin1String(DispatcherUuid)), true);
    LTNodes::Terminal *input = nullptr;
    const int index = findMatTerm(dispatcher, &input);
    LTNodes::Terminal *out = material->getTerminal(QStringLiteral("out"));
    if (!input || !out || out->connect(input) < 0)
        return -1;
    return index;
}

OVNode *ImportTool::addMaterial(LTNodes::NodeGraph *graph, const QString &name)
{
    auto *ovGraph = dynamic_cast<OVNodeGraph *>(graph);
    OVNodeGraph *materialGraph = ovGraph ? ovGraph->addSubGraph(-1) : nullptr;
    if (!materialGraph)
        return nullptr;
    materialGraph->setName(name);
    OVNode *material = materialGraph->addNode(QLatin1String(MaterialType), -1);
    if (!material) {
        graph->removeNode(materialGraph);
        return nullptr;
    }
    // The sub-graph and the material inside both need the name: getMtlIdx compares the material's
    // name within a mesh's graph, but the sub-graph's name when it searches the library.
    material->setName(name);
    m_materialGraphs.append(materialGraph);
    return material;
}

LTNodes::Node *ImportTool::readMap(
    OVNode *material, const QString &input, const QStringList &tokens, const QString &folder)
{
    auto *graph = material ? dynamic_cast<OVNodeGraph *>(material->parentGraph()) : nullptr;
    if (!graph || tokens.size() < 2)
        return nullptr;
    OVNode *image = graph->addNode(QLatin1String(ImageNodeType), -1);
    if (!image)
        return nullptr;
    // An input that refuses the colour output answers with a negative value and is given the
    // luminance instead.
    if (image->connect(QStringLiteral("rgb"), material, input) < 0)
        image->connect(QStringLiteral("luma"), material, input);
    // Only files inside the library's folder are taken, whatever the line names.
    const QString path = tokens.last();
    // A library written on another system may use backslashes, which QFileInfo treats as
    // separators on Windows only. Cutting after the last one turns "C:\tex\wood.png" into
    // "wood.png" everywhere.
    const QString tail = path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
    // The path is the last token, so options before it, as in "map_Kd -s 2 2 2 wood.png", are
    // passed over. The path as written is tried first, then its bare file name: "../maps/wood.png"
    // lies outside the folder and is refused, but a "wood.png" inside it is taken. When nothing is
    // found the image node stays, without a file.
    QStringList candidates;
    if (QFileInfo(path).isRelative())
        candidates.append(folder + QLatin1Char('/') + path);
    candidates.append(folder + QLatin1Char('/') + QFileInfo(path).fileName());
    candidates.append(folder + QLatin1Char('/') + tail);
    for (const QString &candidate : qAsConst(candidates)) {
        const QString found = fileInside(candidate, folder);
        if (!found.isEmpty()) {
            image->paramContainer()->setStringParam(QStringLiteral("fileName"), found);
            break;
        }
    }
    return image;
}

bool ImportTool::parseMtl(
    LTNodes::NodeGraph *graph, const QString &folder, const QString &libraryName)
{
    // The library is taken from the OBJ file's folder by its file name, whatever folder it names.
    const QString fileName = folder + QLatin1Char('/') + fileNamePart(libraryName);
    const QString found = fileInside(fileName, folder);
    // Without its library the import goes on, the objects keeping the default material.
    if (found.isEmpty() || !isRegularReadable(found)) {
        InterchangeFailure::note(fileName,
            QFileInfo(fileName).exists()
                ? tr("The material library cannot be read; the objects keep the default "
                     "material.")
                : tr("The material library was not found; the objects keep the default "
                     "material."));
        return false;
    }
    QFile file(found);
    if (file.size() > MaxLibraryBytes) {
        InterchangeFailure::note(fileName,
            tr("The material library is larger than 64 MiB and was not read; the objects keep "
               "the default material."));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        InterchangeFailure::note(fileName,
            tr("The material library cannot be read (%1); the objects keep the default "
               "material.")
                .arg(file.errorString()));
        return false;
    }
    const QString libraryFolder = QFileInfo(found).absolutePath();
    LineReader lines(file);
    QByteArray line;
    std::vector<Token> tokens;
    OVNode *material = nullptr;
    while (lines.next(line)) {
        splitTokens(line, tokens);
        // Skips keywords without a value, and colours given as "Kd spectral ..." or "Kd xyz ...",
        // whose arguments are not red, green and blue.
        if (tokens.size() < 2 || tokens[1] == "spectral" || tokens[1] == "xyz")
            continue;
        const Token &keyword = tokens.front();
        if (keyword == "newmtl") {
            // When the material cannot be made this becomes null, and the lines up to the next
            // "newmtl" are passed over instead of changing the material before it.
            material = addMaterial(graph, restOfLine(line, keyword));
            continue;
        }
        if (!material)
            continue;
        VAZevir::IParameterContainer *params = material->paramContainer();
        const char *colour = keyword == "Ka" || keyword == "Kd" ? "color"
            : keyword == "Ks"                                   ? "specColor"
            : keyword == "Tf"                                   ? "filtColor"
                                                                : nullptr;
        const char *map = keyword == "map_Kd"            ? "color"
            : keyword == "map_Ks"                        ? "specColor"
            : keyword == "map_Ns"                        ? "gloss"
            : keyword == "map_d"                         ? "transp"
            : keyword == "map_bump" || keyword == "bump" ? "bumps"
                                                         : nullptr;
        if (colour) {
            float values[3];
            getNVal(values, tokens, 3);
            // One number is a grey; with two the third channel is 0.
            if (tokens.size() == 2)
                values[1] = values[2] = values[0];
            params->setColorParam(
                QLatin1String(colour), VAZevir::Color(values[0], values[1], values[2], 1.0f));
        } else if (keyword == "d") {
            // The file gives opacity while the parameter holds transparency: "d 0.25" sets 0.75.
            params->setFloatParam(QStringLiteral("transp"), 1.0f - readFloat(tokens[1]), 0);
        } else if (keyword == "Ns") {
            params->setFloatParam(QStringLiteral("gloss"), readFloat(tokens[1]), 0);
        } else if (keyword == "Ni") {
            params->setFloatParam(QStringLiteral("refrIdx"), readFloat(tokens[1]), 0);
        } else if (map) {
            QStringList texts;
            for (const Token &token : tokens)
                texts.append(tokenText(token));
            // Null here means that no image node could be made, which would repeat for every map
            // line, so each library is warned about once.
            if (!readMap(material, QLatin1String(map), texts, libraryFolder)
                && !m_warnedLibraries.contains(found)) {
                m_warnedLibraries.append(found);
                qWarning().noquote() << "OBJ Import:" << found
                                     << ": texture maps left out, no image texture node type";
            }
        }
    }
    return true;
}

} // namespace LTOVNodes
