/*
 * Projects or unwraps UV coordinates onto mesh faces, removes a texture together with the image
 * nodes linked for it, and sets material ids on selected faces, each as an undoable step. A tool
 * does its work in its constructor: it reads the parameter container into a new undo command and
 * hands that to the callback, while status() builds the container. The commands find the editor
 * and the dispatcher again by graph uid on each run and do nothing when the editor is gone. Nodes
 * that a run takes out of the scene wait in the command's own holding graph, from which the
 * opposite run moves them back. Mesh data and dispatcher links have to change together and in
 * opposite orders in redo and undo, so the two halves of a command must be edited as a pair.
 */
#include "lton_material_tools.h"

#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"

#include "materialdispatcher.h"
#include "meshedit.h"

#include "lton_drawershareddata.h"
#include "lton_geometricnode.h"
#include "lton_imagetexture.h"
#include "lton_nodetypes.h"
#include "lton_toolfactory.h"
#include "lton_transformpath.h"

#include "ltn_terminal.h"

#include "ltu_params.h"
#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include "FacetryABF.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <QDebug>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <set>

namespace LTOVNodes {

namespace {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;
using Box = std::pair<Facetry::Vec3, Facetry::Vec3>;

// RemoveTextureTool searches the object graph for a node of this type; UVMappingUndo takes the
// dispatcher from the editor's transform path instead.
const QUuid MaterialDispatcherType(QStringLiteral("7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4"));

// The numbers of the projections, as single-precision values.
const float Epsilon = 1e-4f;
const float TwoPi = 6.2831854820251465f;
const float HalfPi = 1.5707963705062866f;
const float Pi = 3.1415927410125732f;

// The values are the item ids of the "mapType" list and are stored as plain ints in UVMappingUndo,
// so the list in generateParams() and the switch in uvMap() must keep to the same numbers.
enum MapType { Planar = 0, Cylindric = 1, Cubic = 2, Spherical = 3, ABF = 4 };

// Gives the id of the chosen item, not its position in the list. A null container and an absent
// parameter both give the fallback.
int listValue(const VAZevir::IParameterContainer *params, const QString &name, int fallback)
{
    const VAZevir::ListItem *item = params ? params->getListParam(name) : nullptr;
    return item ? item->id : fallback;
}

// The faces of the node's element selection that lie in the mesh, each once, in selection order.
std::vector<int> selectedFaces(NodeMeshEditor *node, int faceCount)
{
    std::vector<int> faces;
    DrawerSharedData<MeshEditorDrawer::MeshEditorShared> shared
        = DrawerSingleton::instance().getSharedData<MeshEditorDrawer::MeshEditorShared>(node);
    // An editor without drawer data counts as having no selection: SetMaterialIdUndo then changes
    // nothing, while UVMappingUndo maps the whole mesh.
    if (!shared.data())
        return faces;
    // The range test drops indices that do not fit the mesh as it is now. Each face must come once
    // because the undo steps record its old value: with material 2 changed to 5, a repeated face
    // would be recorded as 2 and then as 5, and undo would end on 5.
    std::set<int> seen;
    for (int f : qAsConst(shared.data()->selection.faces)) {
        if (f >= 0 && f < faceCount && seen.insert(f).second)
            faces.push_back(f);
    }
    return faces;
}

// A negative uid stands for "no node" and is answered without a search. The callers take null as a
// reason to leave the scene alone.
NodeMeshEditor *meshEditorByUid(LTNodes::NodeGraph *top, int uid)
{
    if (!top || uid < 0)
        return nullptr;
    auto *node = dynamic_cast<OVNode *>(top->findNode(uid, true));
    return node ? static_cast<NodeMeshEditor *>(*node) : nullptr;
}

LTTracer::NodeMaterialDispatcher *dispatcherByUid(LTNodes::NodeGraph *top, int uid)
{
    if (!top || uid < 0)
        return nullptr;
    return dynamic_cast<LTTracer::NodeMaterialDispatcher *>(top->findNode(uid, true));
}

// Builds the dispatcher's input names, for example "tex" and 3 give "tex3".
QString numbered(const char *kind, int n)
{
    return QLatin1String(kind) + QString::number(n);
}

// The node linked to the dispatcher's input of that name, with the name of its terminal; null
// when the input is missing or not linked.
LTNodes::Node *sourceOf(
    const LTNodes::Node *dispatcher, const QString &input, QString *sourceTerminal = nullptr)
{
    // Only the first link of the input is looked at. When there is none, *sourceTerminal keeps its
    // old content, so a caller that reuses the string has to clear it first.
    LTNodes::Terminal *terminal = dispatcher->getTerminal(input);
    LTNodes::Terminal *peer = terminal ? terminal->connectedTo(0) : nullptr;
    if (!peer)
        return nullptr;
    if (sourceTerminal)
        *sourceTerminal = peer->name();
    return peer->hostNode();
}

// Moves the source of a removed texture with its private input tree into the holding graph.
void holdSource(LTNodes::Node *source, OVNodeGraph &holding)
{
    // The input tree is collected before the first move, while the links that define it are still
    // in one graph; the source itself comes last.
    QList<LTNodes::Node *> nodes = source->getSubTree();
    nodes.append(source);
    for (LTNodes::Node *node : qAsConst(nodes))
        node->move(&holding, true);
}

// Moves the sources linked to the dispatcher's pair "tex" from / "alpha" from to the pair to,
// when both inputs of from are linked.
void shiftPair(LTNodes::Node *dispatcher, int from, int to)
{
    LTNodes::Terminal *alphaFrom = dispatcher->getTerminal(numbered("alpha", from));
    LTNodes::Terminal *texFrom = dispatcher->getTerminal(numbered("tex", from));
    if (!alphaFrom || !texFrom || !alphaFrom->numConnections() || !texFrom->numConnections())
        return;
    // Both source terminals are read before anything is disconnected, since the inputs no longer
    // lead to them afterwards. The target pair is expected to be free, which the callers ensure by
    // the order in which they shift.
    LTNodes::Terminal *alphaSource = alphaFrom->connectedTo(0);
    LTNodes::Terminal *texSource = texFrom->connectedTo(0);
    alphaSource->disconnect(alphaFrom, false);
    texSource->disconnect(texFrom, false);
    if (LTNodes::Terminal *alphaTo = dispatcher->getTerminal(numbered("alpha", to)))
        alphaSource->connect(alphaTo);
    if (LTNodes::Terminal *texTo = dispatcher->getTerminal(numbered("tex", to)))
        texSource->connect(texTo);
}

} // namespace

// ---- UVMappingTool ----

UVMappingTool::UVMappingTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params, bool objectMode)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    // When the base could not bind an editor, or there is no callback to take the command, the
    // tool ends here without an undo step.
    if (!editor || !meshEdit || !nodeValid() || !callback)
        return;
    // Object mode maps the whole object: execute() takes all faces when none is selected. The
    // selection is cleared before the centre is asked for, so the pivot does not come from a
    // leftover selection either.
    if (objectMode)
        meshEdit->unselect();
    const VAZevir::Point centre = meshEdit->center_of_selection(false);
    // Without a container the mapping runs with this tool's defaults.
    VAZevir::ParameterContainer defaults(QStringLiteral("uvmapping"), QString());
    // The command reads its values from the container in its constructor and keeps no pointer to
    // it, so a container that lives only as long as this call is enough.
    if (!params) {
        generateParams(&defaults, nullptr, objectMode);
        params = &defaults;
    }
    callback->notifyChange(new UVMappingUndo(QStringLiteral("UV Mapping"), editor,
        Facetry::Vec3(centre[0], centre[1], centre[2]), callback, params));
}

UVMappingTool::~UVMappingTool() = default;

ITool *UVMappingTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    if (graphs.isEmpty()) {
        warnToolCreationFailed(ClassName);
        return nullptr;
    }
    return new UVMappingTool(graphs, dispatcher, callback, params, false);
}

// Differs from create() in passing object mode on and in giving null for an empty graph list
// without a warning.
ITool *UVMappingTool::create_object_mode(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    if (graphs.isEmpty())
        return nullptr;
    return new UVMappingTool(graphs, dispatcher, callback, params, true);
}

int UVMappingTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out, bool objectMode)
{
    // The container is made and filled whatever the answer below turns out to be, so a caller that
    // passes out receives a new object even for a status of 0. The base gets null because *out is
    // already set.
    if (out) {
        *out = new VAZevir::ParameterContainer(QStringLiteral("uvmapping"), QString());
        generateParams(*out, nullptr, objectMode);
        (*out)->paramCallbacks().append(
            VAZevir::ParameterCallback {&UVMappingParamCallback, nullptr});
    }
    return MeshEditorTool::status(graphs, nullptr);
}

int UVMappingTool::status_face_mode(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return status(graphs, out, false);
}

int UVMappingTool::status_object_mode(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    return status(graphs, out, true);
}

// With params given, the parameters are bound to its fields; with null they stand alone in the
// container, which is how status() and the constructor use it.
void UVMappingTool::generateParams(
    VAZevir::IParameterContainer *container, Params *params, bool objectMode)
{
    if (!container)
        return;
    VAZevir::ParameterList list(QStringLiteral("UV Mapping"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    const VAZevir::ListItem types[] = {
        VAZevir::ListItem(Planar, tr("Planar")),
        VAZevir::ListItem(Cylindric, tr("Cylindric")),
        VAZevir::ListItem(Cubic, tr("Cubic")),
        VAZevir::ListItem(Spherical, tr("Spherical")),
        VAZevir::ListItem(ABF, tr("ABF")),
    };
    list.parameters.append(new VAZevir::ListParameter(QStringLiteral("mapType"), tr("Map type:"),
        container, params ? &params->mapType : nullptr, types, 5, objectMode ? Cubic : Planar, 1));
    const VAZevir::ListItem axes[] = {
        VAZevir::ListItem(0, tr("X")),
        VAZevir::ListItem(1, tr("Y")),
        VAZevir::ListItem(2, tr("Z")),
    };
    // Object mode starts on Cubic, where uvCubic() picks an axis for each face by itself, so the
    // last argument differs from face mode, which starts on Planar and needs the axis.
    list.parameters.append(new VAZevir::ListParameter(QStringLiteral("axis"), tr("Axis:"),
        container, params ? &params->axis : nullptr, axes, 3, 0, objectMode ? 0 : 1));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("worldCoordinates"),
        tr("World Coordinates"), container, params ? &params->worldCoordinates : nullptr, 1, 0, 1,
        0, false, 1));
    list.moveToContainer(container);
    container->helpItem() = VAZevir::HelpItem(tr("UV Mapping (Edit Faces)"),
        objectMode ? tr("Applies UV Mapping Coordinates to the selected object.")
                   : tr("Applies UV Mapping Coordinates to the selected region of Faces."));
}

// Reacts to a change of "mapType" alone. Cubic chooses its axis per face and ABF uses none, so the
// axis is inactive for these two and active for the other three.
void UVMappingParamCallback(
    VAZevir::IParameterContainer *container, VAZevir::Parameter *parameter, void *userData)
{
    Q_UNUSED(userData)
    if (!container || !parameter || !parameter->named(QStringLiteral("mapType")))
        return;
    VAZevir::Parameter *axis = container->getParamByName(QStringLiteral("axis"));
    const VAZevir::ListItem *type = container->getListParam(QStringLiteral("mapType"));
    if (!axis || !type)
        return;
    if (type->id == Cubic || type->id == ABF)
        axis->setInactive();
    else
        axis->setActive();
}

// ---- UVMappingUndo ----

const Facetry::Vec3 UVMappingUndo::g_cube_face_displacement[3][2] = {
    {Facetry::Vec3(0.0f, 0.5f, 0.0f), Facetry::Vec3(0.5f, 0.5f, 0.0f)},
    {Facetry::Vec3(0.25f, 0.5f, 0.0f), Facetry::Vec3(0.25f, 0.0f, 0.0f)},
    {Facetry::Vec3(0.25f, 0.25f, 0.0f), Facetry::Vec3(0.25f, 0.75f, 0.0f)},
};

UVMappingUndo::UVMappingUndo(const QString &text, const NodeMeshEditor *node,
    const Facetry::Vec3 &pivot, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : AtlasEditUndo(text, node)
    , m_uid(node ? node->graphUid() : -1)
    , m_topGraph(node ? node->topLevelGraph() : nullptr)
    , m_holding(nullptr, nullptr)
    , m_callback(callback)
    , m_axis(listValue(params, QStringLiteral("axis"), 0))
    , m_mapType(listValue(params, QStringLiteral("mapType"), 0))
    , m_worldCoordinates(params ? params->getIntParam(QStringLiteral("worldCoordinates"), 0) : 0)
    , m_pivot(pivot)
    , m_imageUid(-1)
    , m_redone(false)
    , m_withoutImage(false)
{
    // The axis indexes three-component vectors in uvPlanar() and uvAngular(), so any other value
    // falls back to X.
    if (m_axis < 0 || m_axis > 2)
        m_axis = 0;
}

UVMappingUndo::~UVMappingUndo() = default;

// Uses only the first transform path of the editor, the same one whose transform execute() applies
// for world coordinates. Null means that there is no path or that its material provider is not a
// dispatcher.
LTTracer::NodeMaterialDispatcher *UVMappingUndo::dispatcherOf(NodeMeshEditor *node) const
{
    const TransPathRefList &refs = node->transPathRefs();
    if (refs.isEmpty() || !refs.first().path)
        return nullptr;
    const auto *dispatcher = dynamic_cast<const LTTracer::NodeMaterialDispatcher *>(
        refs.first().path->materialProvider);
    return const_cast<LTTracer::NodeMaterialDispatcher *>(dispatcher);
}

// Computes the new UVs on a copy and writes only texture coordinates to the real mesh, whose
// vertices stay put even when world space is used. Returns the UVs the corners had before, and
// notes each face's old texture id for undo(). The ids are appended without clearing the list, so
// one run per command is expected.
QList<AtlasEditUndo::Corner> UVMappingUndo::execute()
{
    QList<Corner> result;
    NodeMeshEditor *node = findNode();
    const MeshPtr target = node ? node->mesh() : MeshPtr();
    if (!target)
        return result;
    Facetry::Mesh copy(*target);
    Facetry::Vec3 pivot = m_pivot;
    if (m_worldCoordinates != 0) {
        const TransPathRefList &refs = node->transPathRefs();
        // Without a path or a transform the option has no effect and the mapping runs in the
        // mesh's own space.
        const VAZevir::AffineTransform *transform
            = refs.isEmpty() ? nullptr : refs.first().ownTransform;
        if (transform) {
            const auto toWorld = [transform](const Facetry::Vec3 &p) {
                const VAZevir::Point world = transform->toWorld(VAZevir::Point(p[0], p[1], p[2]));
                return Facetry::Vec3(world[0], world[1], world[2]);
            };
            for (int v = 0; v < copy.vertexCount(); ++v)
                copy.setVertex(Facetry::VertexHandle(v), toWorld(copy.vertex(v)));
            // The projection centre follows the vertices into world space.
            pivot = toWorld(pivot);
        }
    }
    // The projections read the face normals: those of the positions projected.
    copy.updateNormals(true, true);
    // uvAngular() reads the pivot from m_pivot, so the member holds the world-space pivot during
    // the projection. It must be put back on every way out from here on, or another run would
    // transform a pivot that is already in world space.
    const Facetry::Vec3 ownPivot = m_pivot;
    m_pivot = pivot;

    const int faceCount = copy.faceCount();
    std::vector<int> faces = selectedFaces(node, faceCount);
    // No selection means the whole mesh.
    if (faces.empty()) {
        for (int f = 0; f < faceCount; ++f)
            faces.push_back(f);
    }

    // The box spans the whole mesh, not just the chosen faces, and is widened to take in the
    // pivot. Offsets from its minimum are therefore never negative, which keeps the planar
    // coordinates between 0 and 1.
    Facetry::Vec3 min, max;
    copy.computeAABoundingBox(min, max);
    for (int i = 0; i < 3; ++i) {
        min[i] = std::min(min[i], pivot[i]);
        max[i] = std::max(max[i], pivot[i]);
    }
    const Box box(min, max);

    result.reserve(int(faces.size()) * 4);
    for (int f : faces) {
        const Facetry::FaceT<Facetry::VertexHandle> corners = target->face(f);
        for (int c = 0; c < corners.vertexCount(); ++c) {
            // Old UVs are read from the target before anything is written to it. They are kept per
            // half-edge because a vertex can have different UVs in each face around it; a corner
            // without a half-edge is left out.
            const int halfedge = target->halfedgeIdx(corners.v(c).idx(), f);
            if (halfedge >= 0)
                result.append(Corner(halfedge, target->halfedgeTexCoord(halfedge)));
        }
        // The face is kept by its dynamic handle rather than its index; redo() and undo() turn it
        // back into an index and skip a face whose handle no longer resolves.
        m_previousTextureIds.append(
            qMakePair(target->faceDynHandle(Facetry::FaceHandle(f)), target->textureId(f)));
    }

    // ABF unwraps all the faces in one call and needs neither the projection nor the fitting
    // below, so it leaves early, after restoring the pivot.
    if (m_mapType == ABF) {
        directABF(nullptr, &target->getMeshData().data(), &copy.getMeshData().data(), faces);
        m_pivot = ownPivot;
        return result;
    }

    // The first pass projects every face and measures the joint UV range, the second fits that
    // range into the unit square. They cannot be merged, because the scale is known only after the
    // last face.
    float umin = 1000000.0f, vmin = 1000000.0f;
    float umax = -1000000.0f, vmax = -1000000.0f;
    bool finite = true;
    for (int f : faces) {
        uvMap(copy, f, box);
        const Facetry::FaceT<Facetry::VertexHandle> corners = copy.face(f);
        for (int c = 0; c < corners.vertexCount(); ++c) {
            const Facetry::Vec3 uv = copy.vertexTexCoord(corners.v(c).idx(), f);
            // std::min and std::max, called with the running value first, ignore a NaN, so the
            // range alone would not show one. A planar projection of a box without extent in the
            // plane gives 0/0 and is caught here.
            if (!std::isfinite(uv[0]) || !std::isfinite(uv[1]))
                finite = false;
            umin = std::min(umin, uv[0]);
            vmin = std::min(vmin, uv[1]);
            umax = std::max(umax, uv[0]);
            vmax = std::max(vmax, uv[1]);
        }
    }
    const float du = umax - umin;
    const float dv = vmax - vmin;
    const float s = std::max(du, dv);
    // No scale when every UV coincides or one is not finite: every corner takes the centre.
    const bool centre = !finite || !(s > 0.0f) || !std::isfinite(s);
    // One scale for both directions keeps the proportions, and the shorter side is centred. With
    // du = 2 and dv = 1, s is 2, ou is 0 and ov is (1 - 0.5) / 2 = 0.25, so u fills 0 to 1 and v
    // runs from 0.25 to 0.75.
    const float ou = centre ? 0.0f : (1.0f - du / s) / 2.0f;
    const float ov = centre ? 0.0f : (1.0f - dv / s) / 2.0f;
    for (int f : faces) {
        const Facetry::FaceT<Facetry::VertexHandle> corners = copy.face(f);
        for (int c = 0; c < corners.vertexCount(); ++c) {
            const int v = corners.v(c).idx();
            const Facetry::Vec3 uv = copy.vertexTexCoord(v, f);
            const Facetry::Vec3 mapped = centre
                ? Facetry::Vec3(0.5f, 0.5f, 0.0f)
                : Facetry::Vec3((uv[0] - umin) / s + ou, (uv[1] - vmin) / s + ov, 0.0f);
            target->setVertexTexCoord(v, f, mapped);
        }
    }
    m_pivot = ownPivot;
    return result;
}

// Projects one face and stores the result per corner of that face, so neighbours that share a
// vertex do not overwrite each other. ABF does not reach this point.
void UVMappingUndo::uvMap(Facetry::Mesh &mesh, int face, const Box &box)
{
    switch (m_mapType) {
    case Planar:
        uvPlanar(mesh, face, m_axis, box, false);
        break;
    case Cylindric:
        uvCylindric(mesh, face);
        break;
    case Cubic:
        uvCubic(mesh, face, box);
        break;
    case Spherical:
        uvSpherical(mesh, face);
        break;
    default:
        break;
    }
}

// Drops axis a and uses the other two as u and v: Y and Z for a = 0, X and Z for a = 1, X and Y
// for a = 2. Dividing both by the larger extent avoids stretching; with allAxes the third extent
// counts too, so all the sides of a cubic mapping share one scale.
void UVMappingUndo::uvPlanar(Facetry::Mesh &mesh, int face, int a, const Box &box, bool allAxes)
{
    const int lo = a == 0 ? 1 : 0;
    const int hi = a == 2 ? 1 : 2;
    const Facetry::Vec3 n = mesh.faceNormal(face);
    const Facetry::Vec3 size = box.second - box.first;
    float s = std::max(size[lo], size[hi]);
    if (allAxes)
        s = std::max(s, size[a]);
    const Facetry::FaceT<Facetry::VertexHandle> corners = mesh.face(face);
    for (int c = 0; c < corners.vertexCount(); ++c) {
        const int v = corners.v(c).idx();
        const Facetry::Vec3 d = mesh.vertex(corners.v(c)) - box.first;
        float u = d[lo] / s;
        const float w = d[hi] / s;
        // Mirrors u on faces that point down the axis, so that an image is not reversed on the far
        // side.
        if (n[a] < 0.0f)
            u = 1.0f - u;
        // X and Z in that order are left-handed about +Y, so axis 1 needs the opposite mirroring.
        // For u = 0.3, a face towards -Y is flipped twice and stays at 0.3, one towards +Y ends at
        // 0.7, and one edge-on to the axis keeps 0.3.
        if (a == 1 && n[a] != 0.0f)
            u = 1.0f - u;
        mesh.setVertexTexCoord(v, face, Facetry::Vec3(u, w, 0.0f));
    }
}

// Assigns the face to the cube side its normal points to most, projects it along that axis and
// places it in that side's cell of an unfolded cube.
void UVMappingUndo::uvCubic(Facetry::Mesh &mesh, int face, const Box &box)
{
    const Facetry::Vec3 n = mesh.faceNormal(face);
    int k = 0;
    // The strict comparison gives ties to the lower axis: a normal of (0.7, 0.7, 0) counts as X.
    for (int i = 1; i < 3; ++i) {
        if (std::fabs(n[i]) > std::fabs(n[k]))
            k = i;
    }
    uvPlanar(mesh, face, k, box, true);
    // Mirroring both u and v turns the cell by half a turn, which is done for the +Y and -Z sides.
    const bool flip = (k == 1 && n[1] >= 0.0f) || (k == 2 && n[2] < 0.0f);
    // The six cells are a quarter of the square wide and do not overlap. For a +X face the offset
    // is (0.5, 0.5), so a projected corner at (1, 1) lands on (0.75, 0.75) and one at (0, 0) on
    // (0.5, 0.5).
    const Facetry::Vec3 &offset = g_cube_face_displacement[k][n[k] > 0.0f ? 1 : 0];
    const Facetry::FaceT<Facetry::VertexHandle> corners = mesh.face(face);
    for (int c = 0; c < corners.vertexCount(); ++c) {
        const int v = corners.v(c).idx();
        Facetry::Vec3 uv = mesh.vertexTexCoord(v, face);
        if (flip)
            uv = Facetry::Vec3(1.0f - uv[0], 1.0f - uv[1], 0.0f);
        mesh.setVertexTexCoord(
            v, face, Facetry::Vec3(uv[0] / 4.0f + offset[0], uv[1] / 4.0f + offset[1], 0.0f));
    }
}

void UVMappingUndo::uvCylindric(Facetry::Mesh &mesh, int face)
{
    uvAngular(mesh, face, false);
}

void UVMappingUndo::uvSpherical(Facetry::Mesh &mesh, int face)
{
    uvAngular(mesh, face, true);
}

// Takes u from the angle around the mapping axis through the pivot, and v from the height
// (cylindric) or from the angle to the axis (spherical). The angle jumps by a full turn on the
// half-plane where a1 is zero and a2 is negative, so corners near it get special treatment to keep
// a face from being smeared across the whole map.
void UVMappingUndo::uvAngular(Facetry::Mesh &mesh, int face, bool spherical)
{
    const int a = m_axis;
    const int a1 = (a + 1) % 3;
    const int a2 = (a + 2) % 3;
    const Facetry::FaceT<Facetry::VertexHandle> corners = mesh.face(face);
    const int count = corners.vertexCount();
    // The corners' offsets from the pivot, for any corner count.
    std::vector<Facetry::Vec3> d(static_cast<size_t>(count));
    bool above = false, below = false;
    for (int c = 0; c < count; ++c) {
        d[size_t(c)] = mesh.vertex(corners.v(c)) - m_pivot;
        above = above || d[size_t(c)][a1] > Epsilon;
        below = below || d[size_t(c)][a1] < -Epsilon;
    }
    // The face has corners on both sides of the plane a1 = 0 and so may cross the jump.
    const bool straddles = above && below;
    // The cylindric value is the plain height above the pivot. The spherical one runs from -pi on
    // the negative side of the axis through -pi/2 at right angles to it up to 0 on the positive
    // side.
    const auto latitude = [&](const Facetry::Vec3 &offset) {
        if (!spherical)
            return offset[a];
        const float length
            = std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
        // A corner at the pivot has no latitude of its own: it takes the pole.
        if (!(length > 0.0f))
            return -HalfPi;
        // Rounding can push the ratio slightly past 1, for which acos would give NaN.
        const float cosine = std::max(-1.0f, std::min(1.0f, offset[a] / length));
        return -float(std::acos(double(cosine)));
    };

    float mean = 0.0f;
    int counted = 0;
    std::vector<int> deferred;
    for (int c = 0; c < count; ++c) {
        const Facetry::Vec3 &o = d[size_t(c)];
        // These corners lie on the axis, where the angle is undefined, or on the jump, where it
        // could be either end. They wait until the other corners show which value fits the face.
        if (std::fabs(o[a1]) < Epsilon && o[a2] < Epsilon) {
            deferred.push_back(c);
            continue;
        }
        float angle = -std::atan2(o[a1], o[a2]);
        // Moves the corners past the jump by a full turn so that the face stays in one piece.
        // Corners at a2 = -1 with a1 = 0.1 and -0.1 have angles of about -3.04 and 3.04; the
        // second becomes -3.24, which is 0.2 away instead of 6.08.
        if (straddles && o[a1] < 0.0f && o[a2] < -Epsilon)
            angle = float(double(angle) - double(TwoPi));
        // The cylindric u is half the angle, which is why its seam value below is HalfPi instead
        // of Pi.
        const float u = spherical ? angle : angle * 0.5f;
        // Running average of the u values placed so far; it stays 0 when every corner is deferred.
        mean = (mean * float(counted) + u) / float(counted + 1);
        ++counted;
        mesh.setVertexTexCoord(corners.v(c).idx(), face, Facetry::Vec3(u, latitude(o), 0.0f));
    }
    const float seam = spherical ? Pi : HalfPi;
    for (int c : deferred) {
        const Facetry::Vec3 &o = d[size_t(c)];
        // A corner on the axis takes the average u of the others. One on the jump takes the end of
        // the range on their side: with the mean at -3.1 a spherical corner gets -pi, not pi.
        const float u = std::fabs(o[a2]) < Epsilon ? mean : (mean >= 0.0f ? seam : -seam);
        mesh.setVertexTexCoord(corners.v(c).idx(), face, Facetry::Vec3(u, latitude(o), 0.0f));
    }
}

// Links an image texture node to a "tex"/"alpha" input pair of the dispatcher. The first success
// fixes the pair and the node's uid, and later runs use the same ones again. Returns false when
// nothing could be linked, with a warning only on the first redo.
bool UVMappingUndo::linkImage(NodeMeshEditor *node)
{
    const bool first = !m_redone;
    const auto refuse = [first](const char *why) {
        if (first)
            qWarning() << "UV Mapping: no image texture node is linked:" << why;
        return false;
    };
    LTTracer::NodeMaterialDispatcher *dispatcher = dispatcherOf(node);
    OVNodeGraph *place = dispatcher ? dispatcher->parentGraph() : nullptr;
    if (!place)
        return refuse("the object has no material dispatcher");

    QString texName = m_textureInput;
    QString alphaName = m_alphaInput;
    if (texName.isEmpty() || alphaName.isEmpty()) {
        int largest = 0;
        // Searches for the highest linked "tex" number and takes the next, so gaps are not filled:
        // with tex1 and tex3 linked the new pair is tex4 and alpha4. Names whose rest is not a
        // number are passed over.
        for (int i = 0; LTNodes::Terminal *terminal = dispatcher->terminal(i); ++i) {
            if (!terminal->numConnections() || !terminal->name().startsWith(QLatin1String("tex")))
                continue;
            bool ok = false;
            const int k = terminal->name().mid(3).toInt(&ok, 10);
            if (ok)
                largest = std::max(largest, k);
        }
        const int n = largest + 1;
        texName = numbered("tex", n);
        alphaName = numbered("alpha", n);
    }
    if (!dispatcher->getTerminal(texName) || !dispatcher->getTerminal(alphaName))
        return refuse("the material dispatcher has no free texture input");

    // After an undo the node waits in the holding graph, and moving it back keeps whatever was set
    // on it. A new node is made only when this step has never linked one.
    LTNodes::Node *image
        = m_holding.numNodes() > 0 ? m_holding.findFirstNode(imageTextureType(), true) : nullptr;
    if (image) {
        image->move(place, true);
    } else if (m_imageUid >= 0) {
        // The image node this step linked was deleted meanwhile: none is made in its place.
        return false;
    } else {
        const OVNodeDescriptor *type = BuiltinNodeTypes::find(imageTextureType());
        image = type && type->create ? place->addNode(imageTextureType().toString(), -1) : nullptr;
        if (!image)
            return refuse("the image texture node type is not registered");
    }
    m_imageUid = image->graphUid();
    image->connect(QStringLiteral("rgb"), dispatcher, texName);
    image->connect(QStringLiteral("alpha"), dispatcher, alphaName);
    m_textureInput = texName;
    m_alphaInput = alphaName;
    return true;
}

// The null passed to the callback hands over no new undo step; it only reports that the scene
// changed.
void UVMappingUndo::announce(NodeMeshEditor *node)
{
    if (OVNodeGraph *graph = node->parentGraph()) {
        const QList<UvPainter *> painters = graph->uvPainters();
        for (UvPainter *painter : painters)
            painter->atlasUpdated();
    }
    node->sendNotification(LTNodes::NodeSubscriber::ContentChanged);
    if (m_callback)
        m_callback->notifyChange(nullptr);
}

// The base writes the UVs, then the mapped faces get a new texture id, then the image node is
// linked. The base has to go first, because the faces come from m_previousTextureIds, which
// execute() fills.
void UVMappingUndo::redo()
{
    NodeMeshEditor *node = meshEditorByUid(m_topGraph, m_uid);
    const MeshPtr mesh = node ? node->mesh() : MeshPtr();
    if (!mesh)
        return;
    AtlasEditUndo::redo();

    std::vector<int> faces;
    faces.reserve(size_t(m_previousTextureIds.size()));
    for (const auto &entry : qAsConst(m_previousTextureIds)) {
        const Facetry::FaceHandle face = mesh->getFaceHandle(entry.first);
        if (face.idx() >= 0)
            faces.push_back(face.idx());
    }
    mesh->newTexture(faces);

    // One failure is final for this command: later redos restore UVs and texture ids but do not
    // try to link an image again.
    if (!m_withoutImage && !linkImage(node))
        m_withoutImage = true;
    m_redone = true;
    announce(node);
}

void UVMappingUndo::undo()
{
    NodeMeshEditor *node = meshEditorByUid(m_topGraph, m_uid);
    const MeshPtr mesh = node ? node->mesh() : MeshPtr();
    if (!mesh)
        return;
    AtlasEditUndo::undo();

    // Takes the texture added by redo() to be the last one, which holds as long as later steps
    // were undone first. Removing a texture also renumbers faces, so the saved ids are written
    // back afterwards.
    mesh->removeTexture(mesh->texturesNum() - 1);
    for (const auto &entry : qAsConst(m_previousTextureIds)) {
        const Facetry::FaceHandle face = mesh->getFaceHandle(entry.first);
        if (face.idx() >= 0)
            mesh->setTextureId(face.idx(), entry.second);
    }

    LTNodes::Node *image
        = m_imageUid >= 0 && m_topGraph ? m_topGraph->findNode(m_imageUid, true) : nullptr;
    // The node may have been deleted since, in which case there is nothing to hold. Unlinking
    // frees the input pair, whose names stay recorded for the next redo.
    if (image && NodeTypes::isOfType(image, imageTextureType())) {
        image->disconnectAllTerminals(false);
        image->move(&m_holding, true);
    }
    announce(node);
}

// ---- RemoveTextureTool ----

RemoveTextureTool::RemoveTextureTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    if (!editor || !nodeValid() || !callback || graphs.isEmpty() || !graphs.first())
        return;
    // Stays null when the object has no dispatcher; the command then finds nothing to remove and
    // leaves the mesh untouched.
    auto *materialDispatcher = dynamic_cast<LTTracer::NodeMaterialDispatcher *>(
        graphs.first()->findFirstNode(MaterialDispatcherType, true));
    callback->notifyChange(new RemoveTextureUndo(
        QStringLiteral("Remove Texture"), editor, materialDispatcher, callback, params));
}

RemoveTextureTool::~RemoveTextureTool() = default;

ITool *RemoveTextureTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<RemoveTextureTool>(graphs, dispatcher, callback, params);
}

int RemoveTextureTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        *out = new VAZevir::ParameterContainer(QStringLiteral("removetexture"), QString());
        generateParams(*out, nullptr);
    }
    return MeshEditorTool::status(graphs, nullptr);
}

void RemoveTextureTool::generateParams(VAZevir::IParameterContainer *container, Params *params)
{
    if (!container)
        return;
    VAZevir::ParameterList list(QStringLiteral("Remove Texture"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    list.parameters.append(
        new VAZevir::NumGroupParameter<int>(QStringLiteral("textureId"), tr("Texture Id:"),
            container, params ? &params->textureId : nullptr, 1, 0, 15, 0, false, 1));
    list.moveToContainer(container);
}

// ---- RemoveTextureUndo ----

RemoveTextureUndo::RemoveTextureUndo(const QString &text, const NodeMeshEditor *node,
    LTTracer::NodeMaterialDispatcher *dispatcher, IToolCallback *callback,
    VAZevir::IParameterContainer *params)
    : QUndoCommand(text)
    , m_callback(callback)
    , m_nodeUid(node ? node->graphUid() : -1)
    , m_dispatcherUid(dispatcher ? dispatcher->graphUid() : -1)
    , m_topGraph(node ? node->topLevelGraph() : nullptr)
    , m_nothingRemoved(false)
    , m_meshChanged(false)
    , m_texturesBefore(0)
    , m_textureId(params ? params->getIntParam(QStringLiteral("textureId"), 0) : 0)
    , m_holding(nullptr, nullptr)
    , m_colourUid(-1)
    , m_alphaUid(-1)
{ }

RemoveTextureUndo::~RemoveTextureUndo() = default;

// Removes the texture from the mesh, takes its source nodes out of the scene and closes the gap in
// the dispatcher's inputs. Without a node on the colour input nothing is changed, and
// m_nothingRemoved makes the following undo() do nothing as well.
void RemoveTextureUndo::redo()
{
    m_nothingRemoved = false;
    NodeMeshEditor *node = meshEditorByUid(m_topGraph, m_nodeUid);
    LTTracer::NodeMaterialDispatcher *dispatcher = dispatcherByUid(m_topGraph, m_dispatcherUid);
    const MeshPtr mesh = node ? node->mesh() : MeshPtr();
    const int t = m_textureId;
    // Texture ids count from 0 and dispatcher inputs from 1, so texture id 2 belongs to "tex3" and
    // "alpha3".
    const QString texInput = numbered("tex", t + 1);
    const QString alphaInput = numbered("alpha", t + 1);
    LTNodes::Node *colour = mesh && dispatcher && t >= 0
        ? sourceOf(dispatcher, texInput, &m_colourTerminal)
        : nullptr;
    if (!colour) {
        m_nothingRemoved = true;
        return;
    }

    // An id at or above the count (an image linked by hand) leaves the faces and the count alone.
    m_meshChanged = t < mesh->texturesNum();
    m_texturesBefore = mesh->texturesNum();
    m_faces = m_meshChanged ? mesh->removeTexture(t) : std::vector<int>();

    // sourceOf() leaves the name untouched when the input is unlinked, so a name from an earlier
    // run must be cleared here.
    m_alphaTerminal.clear();
    LTNodes::Node *alpha = sourceOf(dispatcher, alphaInput, &m_alphaTerminal);
    m_colourUid = colour->graphUid();
    m_alphaUid = alpha ? alpha->graphUid() : -1;

    dispatcher->disconnect(colour);
    holdSource(colour, m_holding);
    // Colour and alpha often come from one image node, as linkImage() connects them; that node has
    // already been moved and must not be handled twice.
    if (alpha && alpha != colour) {
        dispatcher->disconnect(alpha);
        holdSource(alpha, m_holding);
    }

    // Runs upwards, so each pair moves into inputs just vacated. With 4 textures and t = 1 the
    // count is now 3: pair 3 goes to 2, then pair 4 to 3. For an id at or above the count the loop
    // does not run.
    for (int k = t + 1; k <= mesh->texturesNum(); ++k)
        shiftPair(dispatcher, k + 1, k);

    node->sendNotification(LTNodes::NodeSubscriber::ContentChanged);
    if (m_callback)
        m_callback->notifyChange(nullptr);
}

void RemoveTextureUndo::undo()
{
    if (m_nothingRemoved)
        return;
    NodeMeshEditor *node = meshEditorByUid(m_topGraph, m_nodeUid);
    LTTracer::NodeMaterialDispatcher *dispatcher = dispatcherByUid(m_topGraph, m_dispatcherUid);
    const MeshPtr mesh = node ? node->mesh() : MeshPtr();
    OVNodeGraph *place = dispatcher ? dispatcher->parentGraph() : nullptr;
    if (!mesh || !place)
        return;
    const int t = m_textureId;

    // Ids from t upwards are raised before the removed faces get t back; the other way round those
    // faces would be raised too. For t = 1, ids 0, 1, 2 become 0, 2, 3, and id 1 is free for
    // m_faces. The face indices are only right while the mesh has the faces it had after redo().
    if (m_meshChanged) {
        for (int f = 0; f < mesh->faceCount(); ++f) {
            const int id = mesh->textureId(f);
            if (id >= t)
                mesh->setTextureId(f, id + 1);
        }
        for (int f : m_faces) {
            if (f >= 0 && f < mesh->faceCount())
                mesh->setTextureId(f, t);
        }
        // Relabelling the faces raises the count only up to the highest id a face carries; the
        // removal lowered it by one in any case, so a texture that no face uses (the removed one
        // or one above it) would otherwise stay off the count while its image is linked again.
        while (mesh->texturesNum() < m_texturesBefore)
            mesh->newTexture({});
    }

    // Works on a copy of the list, since each move takes a node out of the holding graph. The
    // nodes must be back in the scene before they are looked up by uid below.
    const QList<LTNodes::Node *> held = m_holding.nodeList();
    for (LTNodes::Node *heldNode : held)
        heldNode->move(place, true);

    // Mirrors the loop in redo() and runs downwards so that no pair meets an occupied input. With
    // 4 textures and t = 1, pair 3 goes to 4 and pair 2 to 3, which leaves pair 2 for the removed
    // source. The bound needs the texture count already restored above.
    for (int k = mesh->texturesNum() - 1; k >= t + 1; --k)
        shiftPair(dispatcher, k, k + 1);

    LTNodes::Node *colour = m_topGraph->findNode(m_colourUid, true);
    if (colour)
        colour->connect(m_colourTerminal, dispatcher, numbered("tex", t + 1));
    // The alpha uid is -1 when the alpha input had no link, and it then stays unlinked.
    LTNodes::Node *alpha = m_alphaUid >= 0 ? m_topGraph->findNode(m_alphaUid, true) : nullptr;
    if (alpha)
        alpha->connect(m_alphaTerminal, dispatcher, numbered("alpha", t + 1));

    node->sendNotification(LTNodes::NodeSubscriber::ContentChanged);
    if (m_callback)
        m_callback->notifyChange(nullptr);
}

// ---- SetMaterialIdTool ----

SetMaterialIdTool::SetMaterialIdTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    if (!editor || !nodeValid() || !callback)
        return;
    callback->notifyChange(
        new SetMaterialIdUndo(QStringLiteral("Set Material Id"), editor, params));
}

SetMaterialIdTool::~SetMaterialIdTool() = default;

int SetMaterialIdTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        *out = new VAZevir::ParameterContainer(QStringLiteral("setmaterialid"), QString());
        generateParams(*out, nullptr);
    }
    return MeshEditorTool::status(graphs, nullptr);
}

void SetMaterialIdTool::generateParams(VAZevir::IParameterContainer *container, Params *params)
{
    if (!container)
        return;
    VAZevir::ParameterList list(QStringLiteral("Set Material Id"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    list.parameters.append(
        new VAZevir::NumGroupParameter<int>(QStringLiteral("materialId"), tr("Material Id:"),
            container, params ? &params->materialId : nullptr, 1, 0, 10, 0, false, 1));
    list.moveToContainer(container);
}

// ---- SetMaterialIdUndo ----

SetMaterialIdUndo::SetMaterialIdUndo(
    const QString &text, const NodeMeshEditor *node, VAZevir::IParameterContainer *params)
    : QUndoCommand(text)
    , m_nodeUid(node ? node->graphUid() : -1)
    , m_topGraph(node ? node->topLevelGraph() : nullptr)
    , m_materialId(params ? params->getIntParam(QStringLiteral("materialId"), 0) : 0)
{ }

SetMaterialIdUndo::~SetMaterialIdUndo() = default;

NodeMeshEditor *SetMaterialIdUndo::findNode() const
{
    return meshEditorByUid(m_topGraph, m_nodeUid);
}

// The first run takes the faces from the selection and records their old ids; later runs go by
// that record, because the selection may have changed since. With nothing selected the record
// stays empty and no face changes, unlike UV mapping, which then takes all faces.
void SetMaterialIdUndo::redo()
{
    NodeMeshEditor *node = findNode();
    const MeshPtr mesh = node ? node->mesh() : MeshPtr();
    if (!mesh)
        return;
    if (!m_previousMaterialIds.isEmpty()) {
        for (const auto &entry : qAsConst(m_previousMaterialIds)) {
            const Facetry::FaceHandle face = mesh->getFaceHandle(entry.first);
            if (face.idx() >= 0)
                mesh->setMaterialId(face.idx(), m_materialId);
        }
        return;
    }
    for (int f : selectedFaces(node, mesh->faceCount())) {
        // The old id has to be read before the new one is written.
        m_previousMaterialIds.append(
            qMakePair(mesh->faceDynHandle(Facetry::FaceHandle(f)), mesh->materialId(f)));
        mesh->setMaterialId(f, m_materialId);
    }
}

void SetMaterialIdUndo::undo()
{
    NodeMeshEditor *node = findNode();
    const MeshPtr mesh = node ? node->mesh() : MeshPtr();
    if (!mesh)
        return;
    // Faces that no longer exist are skipped. The record is kept, since the next redo() takes its
    // faces from it.
    for (const auto &entry : qAsConst(m_previousMaterialIds)) {
        const Facetry::FaceHandle face = mesh->getFaceHandle(entry.first);
        if (face.idx() >= 0)
            mesh->setMaterialId(face.idx(), entry.second);
    }
}

} // namespace LTOVNodes
