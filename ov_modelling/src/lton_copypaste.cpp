/*
 * Carries faces, and the material network that belongs to them, between objects by way of XML copy
 * buffers. Copy and cut store a scratch clone of the object whose mesh holds just the selected
 * faces; paste reads such a buffer back, brings its vertices into the target's space, appends the
 * mesh and moves the connected nodes over. Material and texture numbers are shifted past those of
 * the target, and faces and terminals must be shifted by the same offsets. PasteUndo keeps the
 * counts it found and the dynamic handles it made, since its undo works from these.
 */
#include "lton_copypaste.h"

#include "ltu_xmlcheck.h"
#include "materialdispatcher.h"
#include "meshedit.h"

#include "lton_toolfactory.h"
#include "lton_uvpainter.h"

#include "ltn_terminal.h"

#include "ltu_params_base.h"
#include "ltu_params_container.h"

#include "FacetryElementCommands.h"
#include "FacetryElementState.h"
#include "FacetryMeshImpl.h"
#include "FacetryParallel.h"

#include <QDomDocument>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <map>
#include <memory>

namespace LTOVNodes {

namespace {

// The search key of firstDispatcher. The static is built on the first call, so the text is parsed
// once and later calls return the same object.
const QUuid &dispatcherType()
{
    static const QUuid type(QStringLiteral("7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4"));
    return type;
}

// Copies the corner coordinates of source face f onto the new face, corner by corner: the
// coordinate of each source corner goes to the corner of the new face at the vertex made for it
// (also when the mesh had to add the face in reversed order).
void copyCornerCoordinates(Facetry::Mesh &to, const Facetry::Mesh &from,
    const Facetry::FaceT<Facetry::VertexHandle> &sourceFace, int sourceIndex,
    const std::vector<Facetry::VertexHandle> &corners, int newFace)
{
    for (int k = 0; k < sourceFace.vertexCount(); ++k)
        to.setVertexTexCoord(corners[std::size_t(k)].idx(), newFace,
            from.vertexTexCoord(sourceFace.v(k).idx(), sourceIndex));
}

// The element-by-element body of both forms of copy_mesh, the maps already reserved; addEntry
// appends the face map entry of (new face id, source material id). Vertices and faces marked
// deleted in the source (not collected yet) are no part of it: nothing is made for them and their
// map entries are the invalid id, so that the target never holds a copy of a deleted element, nor
// a live face marked deleted (an undo deleting the new vertices would delete such a face again).
template<typename AddEntry>
void copyMeshInto(Facetry::Mesh &to, const Facetry::Mesh &from,
    std::vector<Facetry::VertexDynHandle> &vertexMap, int textureOffset, int materialOffset,
    AddEntry addEntry)
{
    // Both counts are taken before anything is added, so the loops end even when source and
    // destination are the same mesh, which grows while it is copied.
    const int vertexCount = from.vertexCount();
    const int faceCount = from.faceCount();

    // The handles of the new vertices, by source index: the vertex map's ids resolved once, from
    // what addVertex answered, instead of a search per corner. Deleted vertices keep the invalid
    // handle.
    std::vector<Facetry::VertexHandle> created(static_cast<std::size_t>(vertexCount));
    // Entries are appended: source vertex v lands at the map's former size plus v, which holds
    // only as long as each pass of the loop pushes exactly one entry.
    for (int v = 0; v < vertexCount; ++v) {
        const Facetry::VertexHandle sourceVertex(v);
        if (from.vertexStatus(sourceVertex).deleted()) {
            vertexMap.push_back(Facetry::VertexDynHandle());
            continue;
        }
        const Facetry::VertexHandle vertex = to.addVertex(from.vertex(sourceVertex));
        to.setVertexState(vertex, from.vertexState(sourceVertex));
        // Reset after the state has been copied and before the id is read, so that the map gets
        // the id the new vertex ends up with.
        to.resetDynHandle(vertex);
        vertexMap.push_back(to.vertexDynHandle(vertex));
        created[std::size_t(v)] = vertex;
    }

    std::vector<Facetry::VertexHandle> corners;
    for (int f = 0; f < faceCount; ++f) {
        const int material = from.materialId(f);
        // Kept in step with the source: entry f stays the entry of source face f.
        if (from.faceStatus(f).deleted()) {
            addEntry(Facetry::FaceDynHandle(), material);
            continue;
        }
        const Facetry::FaceT<Facetry::VertexHandle> face = from.face(f);
        corners.resize(std::size_t(face.vertexCount()));
        // A live face with a deleted corner cannot be rebuilt: that corner has the invalid handle,
        // addFace is not called and the face gets an invalid entry.
        bool cornersMade = true;
        for (int k = 0; k < face.vertexCount(); ++k) {
            corners[std::size_t(k)] = created[std::size_t(face.v(k).idx())];
            cornersMade = cornersMade && corners[std::size_t(k)].isValid();
        }
        const Facetry::FaceHandle added = cornersMade
            ? to.addFace(corners.data(), unsigned(corners.size()))
            : Facetry::FaceHandle();
        // A face the destination refuses keeps its place in the map. The vertices made for it in
        // the first loop stay in the destination.
        if (!added.isValid()) {
            addEntry(Facetry::FaceDynHandle(), material);
            continue;
        }
        to.setFaceState(added, from.faceState(Facetry::FaceHandle(f)));
        to.resetDynHandle(added);
        to.setMaterialId(added.idx(), material + materialOffset);
        const int texture = from.textureId(f);
        // A negative texture id must not be shifted: with an offset of 3, texture 0 becomes 3, but
        // -1 would become 2 and so name a texture. Material ids are shifted without such a test.
        to.setTextureId(added.idx(), texture >= 0 ? texture + textureOffset : -1);
        copyCornerCoordinates(to, from, face, f, corners, added.idx());
        // The entry gets the material id of the source, not the shifted one that was just given to
        // the new face.
        addEntry(to.faceDynHandle(added), material);
    }
}

// The whole-mesh copy in one pass at the kernel level (Mesh::appendMesh), with the maps reserved
// (also when it fails); false when the mesh cannot take that path (the source is the destination
// or holds deleted elements) and nothing was added: copyMeshInto then copies element by element.
bool appendWhole(Facetry::Mesh &to, const Facetry::Mesh &from,
    std::vector<Facetry::VertexDynHandle> &vertexMap, std::vector<Facetry::FaceDynHandle> &faceMap,
    int textureOffset, int materialOffset)
{
    vertexMap.reserve(vertexMap.size() + std::size_t(from.vertexCount()));
    faceMap.reserve(faceMap.size() + std::size_t(from.faceCount()));
    // The material offset is passed ahead of the texture offset, the reverse of this function's
    // own parameter order. Both are plain ints, so the compiler would not notice a swap.
    return to.appendMesh(from, materialOffset, textureOffset, &vertexMap, &faceMap);
}

// Whether a node of top's tree (top itself not counted) other than moving and the nodes inside it
// has that uid.
bool uidUsed(const LTNodes::NodeGraph *top, int uid, const LTNodes::Node *moving)
{
    const LTNodes::Node *found = top ? top->findNode(uid, true) : nullptr;
    if (!found || found == moving)
        return false;
    const LTNodes::NodeGraph *graph = moving->toNodeGraph();
    // A hit inside the moving graph is no clash, since that node travels along with it.
    return !(graph && found->isInsideOf(graph));
}

// The nodes inside graph at any depth.
void collectInside(const LTNodes::NodeGraph *graph, QList<LTNodes::Node *> &out)
{
    for (LTNodes::Node *node : graph->nodeList()) {
        // Appended before the descent, so a graph is listed ahead of the nodes inside it.
        out.append(node);
        if (const LTNodes::NodeGraph *inner = node->toNodeGraph())
            collectInside(inner, out);
    }
}

// Moves node into destination. Recording: it keeps its uid when destination's tree has no node
// with it, and the move is entered into the record; otherwise it takes the next free uid. Nodes
// inside a moved graph whose uids are taken in the destination's tree take fresh ones too.
void moveNode(
    LTNodes::Node *node, LTNodes::NodeGraph *destination, MaterialTransfer::Record *record)
{
    LTNodes::NodeGraph *top = destination->topLevelGraph();
    // The uid and the parent are read before the move, because afterwards the node sits in the
    // destination and may have another uid. A node without a parent is recorded with parent uid
    // -1.
    const int oldUid = node->graphUid();
    const LTNodes::NodeGraph *formerParent = node->parentGraph();
    const int formerParentUid = formerParent ? formerParent->graphUid() : -1;

    // Clashes are looked for while the inner nodes are still in their old place. Once moved they
    // belong to the destination's tree themselves, and a lookup by uid could answer the inner node
    // instead of the one it clashes with.
    QList<LTNodes::Node *> clashing;
    if (const LTNodes::NodeGraph *graph = node->toNodeGraph()) {
        QList<LTNodes::Node *> inside;
        collectInside(graph, inside);
        for (LTNodes::Node *inner : inside) {
            if (uidUsed(top, inner->graphUid(), node))
                clashing.append(inner);
        }
    }
    const bool keep = record && !uidUsed(top, oldUid, node);
    // A nonzero answer means that the node was not moved: nothing is renumbered and nothing is
    // recorded.
    if (node->move(destination, keep) != 0)
        return;
    for (LTNodes::Node *inner : clashing) {
        const int fresh = top->getUid();
        // The pair is (new uid, old uid), so it has to be entered before setGraphUid overwrites
        // the old one.
        if (record)
            record->renumbered.append(qMakePair(fresh, inner->graphUid()));
        inner->setGraphUid(fresh);
    }
    // Keyed by the uid the node has after the move; the one it had before is in the value.
    if (record)
        record->nodes.insert(
            node->graphUid(), MaterialTransfer::MovedNode {oldUid, formerParentUid});
}

// Moves the network of host (host and everything upstream of it) into destination: as its holder
// graph when that holds nothing else, else node by node.
void moveNetwork(LTNodes::Node *host, LTNodes::NodeGraph *destination, IToolCallback *callback,
    MaterialTransfer::Record *record)
{
    LTNodes::NodeGraph *holder = host->parentGraph();
    // A host that already sits directly in the destination ends the move here, and its upstream
    // nodes are left where they are as well.
    if (!holder || !destination || holder == destination)
        return;
    QList<LTNodes::Node *> network {host};
    // Keeps a node from being listed twice, and serves again below to tell whether the holder has
    // nodes that are foreign to the network.
    QSet<LTNodes::Node *> seen {host};
    for (LTNodes::Node *upstream : host->getSubNodes(true)) {
        if (!seen.contains(upstream)) {
            seen.insert(upstream);
            network.append(upstream);
        }
    }

    // The holder moves as a unit if it is not a top-level graph, does not contain the destination,
    // has all upstream nodes inside it at some depth, and has no direct node outside the network.
    // A holder with the host and one node feeding it moves whole; with a third, unconnected node
    // in it, the two move one by one and the holder stays with the third. The loop starts at 1
    // because entry 0 is the host, whose parent is the holder.
    bool whole = holder->parentGraph() && !destination->isInsideOf(holder);
    for (int i = 1; whole && i < network.size(); ++i)
        whole = network.at(i)->isInsideOf(holder);
    for (LTNodes::Node *own : holder->nodeList()) {
        if (!whole)
            break;
        whole = seen.contains(own);
    }

    if (whole) {
        // Announced while the holder is still in its old graph, and just for recorded moves.
        if (record && callback)
            callback->graphIsGoingToBeRemoved(holder);
        moveNode(holder, destination, record);
        return;
    }
    for (LTNodes::Node *node : network) {
        // A node that sits inside the destination already, or inside a graph moved before it,
        // stays where it is.
        if (node->parentGraph() == destination || node->isInsideOf(destination))
            continue;
        moveNode(node, destination, record);
    }
}

// Selects faces (current indices) in the editor's selection, in face mode while the selection has
// no mode, so that the selection lists their corners too.
void selectFaces(NodeMeshEditor *editor, const QList<int> &faces)
{
    DrawerSharedData<MeshEditorDrawer::MeshEditorShared> shared
        = DrawerSingleton::instance().getSharedData<MeshEditorDrawer::MeshEditorShared>(editor);
    if (!shared.data())
        return;
    LTTracer::Selection &selection = shared.data()->selection;
    selection.clear();
    // Read after the selection has been cleared. Mode 3 is borrowed for the edit below and set
    // back to 0 afterwards; a mode that was set already is kept.
    const bool noMode = selection.mode == 0;
    if (noMode)
        selection.mode = 3;
    {
        // The inner scope ends the edit before the mode is put back, so whatever its destructor
        // does still finds the borrowed mode.
        LTTracer::MeshEdit edit(editor, &selection);
        edit.select(faces);
    }
    if (noMode)
        selection.mode = 0;
}

// The status shared by the three tools: container first (when asked), then the checks.
int clipboardStatus(const QList<const OVNodeGraph *> &graphs, bool needsSelectedFace)
{
    if (graphs.size() != 1 || !graphs.first())
        return 0;
    const NodeMeshEditor *editor = MaterialTransfer::firstMeshEditor(graphs.first());
    if (!editor || editor->base_mesh())
        return 0;
    // Asked for by copy and cut. Paste takes its faces from the buffer and works without a
    // selection.
    if (needsSelectedFace) {
        // The selection of the first mesh editor, wherever it sits in the object.
        DrawerSharedData<MeshEditorDrawer::MeshEditorShared> shared
            = DrawerSingleton::instance().getSharedData<MeshEditorDrawer::MeshEditorShared>(editor);
        if (!shared.data() || shared.data()->selection.faces.isEmpty())
            return 0;
    }
    return 2;
}

// Shared by the three generateParams methods. The list has a name but no parameters, as none of
// these tools reads any.
void appendPage(VAZevir::IParameterContainer *container, const QString &list, const QString &title)
{
    if (!container)
        return;
    container->paramLists().append(VAZevir::ParameterList(list, true));
    container->helpItem().setTitle(title);
}

} // namespace

// Appends source to destination and pairs each new face with the material id it had in the source.
// The one-pass append is tried first; when it answers false nothing was added, so the copy by
// elements can start with the same vertex map. Both maps are appended to, not cleared.
void copy_mesh(const Facetry::SharedPointer<Facetry::Mesh> &destination,
    const Facetry::SharedPointer<Facetry::Mesh> &source,
    std::vector<Facetry::VertexDynHandle> &vertexMap,
    std::vector<std::pair<Facetry::FaceDynHandle, int>> &faceMap, int textureOffset,
    int materialOffset)
{
    if (!destination || !source)
        return;
    faceMap.reserve(faceMap.size() + std::size_t(source->faceCount()));
    std::vector<Facetry::FaceDynHandle> faces;
    if (appendWhole(*destination, *source, vertexMap, faces, textureOffset, materialOffset)) {
        // The local list started empty, so its index is the source face number and the material
        // can be looked up by it. The result must have the same form as the entries of the slower
        // path below: the unshifted material id.
        for (std::size_t f = 0; f < faces.size(); ++f)
            faceMap.emplace_back(faces[f], source->materialId(int(f)));
        return;
    }
    copyMeshInto(*destination, *source, vertexMap, textureOffset, materialOffset,
        [&](const Facetry::FaceDynHandle &face, int material) {
            faceMap.emplace_back(face, material);
        });
}

// The same copy without material ids. The entries already have the type appendMesh fills in, so
// the caller's map is passed straight through.
void copy_mesh(const Facetry::SharedPointer<Facetry::Mesh> &destination,
    const Facetry::SharedPointer<Facetry::Mesh> &source,
    std::vector<Facetry::VertexDynHandle> &vertexMap, std::vector<Facetry::FaceDynHandle> &faceMap,
    int textureOffset, int materialOffset)
{
    if (!destination || !source)
        return;
    if (appendWhole(*destination, *source, vertexMap, faceMap, textureOffset, materialOffset))
        return;
    copyMeshInto(*destination, *source, vertexMap, textureOffset, materialOffset,
        [&](const Facetry::FaceDynHandle &face, int) { faceMap.push_back(face); });
}

// Copies the listed faces with just the corners they use, in two passes: vertices first, then
// faces, as a face can be added only once all its corners exist. The result has one entry per
// listed index, in the list's order, invalid where no face was made. The indices have to be faces
// of the source; they are not checked against its range.
void copy_elements(const Facetry::SharedPointer<Facetry::Mesh> &destination,
    const Facetry::SharedPointer<Facetry::Mesh> &source, const QList<int> &faceIndices,
    std::vector<Facetry::FaceDynHandle> &newFaceHandles)
{
    newFaceHandles.clear();
    if (!destination || !source)
        return;
    Facetry::Mesh &to = *destination;
    const Facetry::Mesh &from = *source;
    newFaceHandles.reserve(std::size_t(faceIndices.size()));

    // A listed face marked deleted (not collected yet) is not copied, nor are its corners: its
    // entry is the invalid id, as for a face the destination refuses.
    std::map<int, Facetry::VertexHandle> copied;
    std::vector<Facetry::FaceT<Facetry::VertexHandle>> faces;
    faces.reserve(std::size_t(faceIndices.size()));
    for (int index : faceIndices) {
        if (from.faceStatus(index).deleted()) {
            // An empty placeholder keeps faces[i] in step with faceIndices[i] for the second pass.
            faces.emplace_back();
            continue;
        }
        faces.push_back(from.face(index));
        const Facetry::FaceT<Facetry::VertexHandle> &face = faces.back();
        for (int k = 0; k < face.vertexCount(); ++k) {
            const Facetry::VertexHandle sourceVertex = face.v(k);
            // A corner shared by several listed faces is made once, which keeps the copy
            // connected: two quads with a common edge give 6 vertices, not 8.
            if (copied.count(sourceVertex.idx()))
                continue;
            const Facetry::VertexHandle vertex = to.addVertex(from.vertex(sourceVertex));
            copied.emplace(sourceVertex.idx(), vertex);
            to.setVertexState(vertex, from.vertexState(sourceVertex));
            to.resetDynHandle(vertex);
        }
    }

    std::vector<Facetry::VertexHandle> corners;
    for (int i = 0; i < faceIndices.size(); ++i) {
        const int index = faceIndices.at(i);
        const Facetry::FaceT<Facetry::VertexHandle> &face = faces[std::size_t(i)];
        if (from.faceStatus(index).deleted()) {
            newFaceHandles.push_back(Facetry::FaceDynHandle());
            continue;
        }
        corners.resize(std::size_t(face.vertexCount()));
        // The lookup cannot miss: the first pass entered the corners of each listed face that is
        // not deleted.
        for (int k = 0; k < face.vertexCount(); ++k)
            corners[std::size_t(k)] = copied.at(face.v(k).idx());
        const Facetry::FaceHandle added = to.addFace(corners.data(), unsigned(corners.size()));
        if (!added.isValid()) {
            newFaceHandles.push_back(Facetry::FaceDynHandle());
            continue;
        }
        to.setFaceState(added, from.faceState(Facetry::FaceHandle(index)));
        to.resetDynHandle(added);
        newFaceHandles.push_back(to.faceDynHandle(added));
        // Copied without an offset, so the clip keeps the numbers of its source. The shift is made
        // when the clip is pasted.
        to.setMaterialId(added.idx(), from.materialId(index));
        to.setTextureId(added.idx(), from.textureId(index));
        copyCornerCoordinates(to, from, face, index, corners, added.idx());
    }
}

// Removes the node linked to the named terminal together with everything upstream of it. False
// means that there is no such terminal, or no dispatcher; a terminal with nothing connected
// answers true. PasteUndo::undo depends on this difference: it counts terminal numbers up until it
// gets false.
bool destroy_connected_nodes(LTTracer::NodeMaterialDispatcher *dispatcher,
    const QString &terminalName, IToolCallback *callback)
{
    LTNodes::Terminal *terminal = dispatcher ? dispatcher->getTerminal(terminalName) : nullptr;
    if (!terminal)
        return false;
    LTNodes::Node *connected = terminal->connectedToHost(0);
    if (!connected)
        return true;

    // The list is complete before the first removal, because taking nodes out also takes away the
    // links that getSubNodes follows. The connected node goes last.
    QList<LTNodes::Node *> doomed;
    QSet<LTNodes::Node *> seen {connected};
    for (LTNodes::Node *upstream : connected->getSubNodes(true)) {
        if (!seen.contains(upstream)) {
            seen.insert(upstream);
            doomed.append(upstream);
        }
    }
    doomed.append(connected);

    LTNodes::NodeGraph *top = dispatcher->topLevelGraph();
    for (LTNodes::Node *node : doomed) {
        // A node that went with an emptied graph before is not touched again.
        if (!top || !top->containsNode(node, true))
            continue;
        LTNodes::NodeGraph *graph = node->parentGraph();
        if (!graph)
            continue;
        graph->removeNode(node);
        // Climbs from a graph that has just become empty and removes it from its parent, then
        // looks at the parent in the same way. It stops at the first graph that still has nodes,
        // or at the one without a parent, which stays even when empty.
        while (graph->numNodes() == 0 && graph->parentGraph()) {
            if (callback)
                callback->graphIsGoingToBeRemoved(graph);
            // Fetched before the removal, since graph must not be used after it.
            LTNodes::NodeGraph *parent = graph->parentGraph();
            parent->removeNode(graph);
            graph = parent;
        }
    }
    return true;
}

namespace MaterialTransfer {

// Moves the link of one numbered terminal from source to destination, along with the network
// behind it. With prefix "mat", number 2 and offset 3, what feeds "mat2" of the source ends at
// "mat5" of the destination. False means that a node is missing or the source has no terminal of
// that number, and it ends the counting loops in transfer; an unconnected terminal or a missing
// counterpart answers true, so the count goes on.
bool reconnect(LTNodes::Node *destination, const QString &prefix, int number, int offset,
    LTNodes::Node *source, IToolCallback *callback, Record *record)
{
    if (!destination || !source)
        return false;
    const QString name = prefix + QString::number(number);
    LTNodes::Terminal *from = source->getTerminal(name);
    if (!from)
        return false;
    LTNodes::Terminal *feeding = from->connectedTo(0);
    if (!feeding)
        return true;
    // Nothing moves before it is sure that the link can be made.
    const QString shiftedName = prefix + QString::number(number + offset);
    LTNodes::Terminal *to = destination->getTerminal(shiftedName);
    if (!to)
        return true;

    LTNodes::Node *host = from->connectedToHost(0);
    // For a host that is not an OVNode no nodes are moved, and just the link is remade.
    if (dynamic_cast<OVNode *>(host))
        moveNetwork(host, destination->parentGraph(), callback, record);

    from->disconnectAll(false);
    // The old link is taken off before the new one is tried; an answer of 0 means that it was
    // made. The record maps the destination's terminal name to the source's, such as "mat5" to
    // "mat2".
    if (feeding->connect(to) == 0) {
        if (record)
            record->terminals.insert(shiftedName, name);
    } else {
        // The dispatcher refused the link: it goes back where it was.
        feeding->connect(from);
    }
    return true;
}

void transfer(LTTracer::NodeMaterialDispatcher *destination,
    LTTracer::NodeMaterialDispatcher *source, int textureOffset, int materialOffset, bool textures,
    bool materials, IToolCallback *callback, Record *record)
{
    if (!destination || !source)
        return;
    if (textures) {
        // Terminals are numbered from 1 and the loop has no upper bound: it ends at the first
        // number the source has no terminal for. Unconnected numbers in between are passed over.
        for (int number = 1;; ++number) {
            if (!reconnect(destination, QStringLiteral("tex"), number, textureOffset, source,
                    callback, record))
                break;
            // The alpha terminal follows its texture with the same number and offset. Just its
            // link is remade and no nodes are moved for it, so it comes after the "tex" terminal
            // of that number, whose network has been dealt with by then.
            const QString alphaName = QStringLiteral("alpha") + QString::number(number);
            LTNodes::Terminal *alpha = source->getTerminal(alphaName);
            LTNodes::Terminal *feeding = alpha ? alpha->connectedTo(0) : nullptr;
            if (!feeding)
                continue;
            const QString shiftedName
                = QStringLiteral("alpha") + QString::number(number + textureOffset);
            LTNodes::Terminal *to = destination->getTerminal(shiftedName);
            if (!to)
                continue;
            // The same order as in reconnect: off the old terminal, onto the new one, and back
            // again if that is refused.
            alpha->disconnectAll(false);
            if (feeding->connect(to) == 0) {
                if (record)
                    record->terminals.insert(shiftedName, alphaName);
            } else {
                feeding->connect(alpha);
            }
        }
    }
    if (materials) {
        for (int number = 1;; ++number) {
            if (!reconnect(destination, QStringLiteral("mat"), number, materialOffset, source,
                    callback, record))
                break;
        }
    }
    // Called once after all links are in place, also when both flags are false.
    destination->textureUpdated(nullptr);
}

int textureOffsetOf(const Facetry::Mesh &mesh)
{
    return mesh.texturesNum();
}

// The number of materials in the mesh, with one exception: a mesh that lists none, but whose
// dispatcher has something connected to "mat1", counts as 1. Pasted material 0 then becomes 1 and
// the pasted "mat1" goes to "mat2", which leaves the connected network its terminal. With an
// offset of 0 both would claim "mat1".
int materialOffsetOf(const Facetry::Mesh &mesh, const LTNodes::Node *dispatcher)
{
    const int count = mesh.materialsNum();
    if (count != 0 || !dispatcher)
        return count;
    const LTNodes::Terminal *first = dispatcher->getTerminal(QStringLiteral("mat1"));
    return first && first->connectedTo(0) ? 1 : 0;
}

LTTracer::NodeMaterialDispatcher *firstDispatcher(const LTNodes::NodeGraph *graph)
{
    return graph ? dynamic_cast<LTTracer::NodeMaterialDispatcher *>(
               graph->findFirstNode(dispatcherType(), true))
                 : nullptr;
}

// A null graph gives null, so redo and undo can pass on the result of a failed lookup without a
// test of their own.
NodeMeshEditor *firstMeshEditor(const LTNodes::NodeGraph *graph)
{
    return graph ? dynamic_cast<NodeMeshEditor *>(
               graph->findFirstNode(NodeMeshEditor::m_descriptor.uuid, true))
                 : nullptr;
}

LTNodes::NodeGraph *findGraph(LTNodes::NodeGraph *top, int uid)
{
    if (!top)
        return nullptr;
    // The tree is searched before top's own uid is compared. A uid that belongs to a node inside
    // top is answered by that node's toNodeGraph, without falling back to top.
    if (LTNodes::Node *node = top->findNode(uid, true))
        return node->toNodeGraph();
    return top->graphUid() == uid ? top : nullptr;
}

// The first path stands for the node, even when it has several. Null means that there is no path,
// and moveBetweenSpaces takes it as no transformation.
const VAZevir::AffineTransform *worldTransformOf(const LTTracer::BaseGeometricNode *node)
{
    if (!node || node->transPathRefs().isEmpty())
        return nullptr;
    return node->transPathRefs().first().ownTransform;
}

// Takes the vertices from firstVertex onward out of the object space of one transform into that of
// another, by way of world space. A null transform counts as the identity, and with both null
// nothing is touched. A negative firstVertex counts as 0.
void moveBetweenSpaces(Facetry::Mesh &mesh, const VAZevir::AffineTransform *from,
    const VAZevir::AffineTransform *to, int firstVertex)
{
    const int first = std::max(firstVertex, 0);
    const int count = mesh.vertexCount() - first;
    if ((!from && !to) || count <= 0)
        return;
    // Through the kernel and split over threads: a join moves every vertex of a whole object.
    Facetry::MeshKernel &kernel = mesh.getMeshData();
    Facetry::forRanges(count, [&kernel, from, to, first](int begin, int end) {
        // The ranges count from 0, so first is added back: with 10 vertices and first at 8, count
        // is 2 and vertices 8 and 9 are moved.
        for (int v = first + begin; v < first + end; ++v) {
            OpenMesh::Vec3f &position = kernel.point(OpenMesh::VertexHandle(v));
            VAZevir::Point point(position[0], position[1], position[2]);
            if (from)
                from->toWorld(point);
            if (to)
                to->toObject(point);
            position = OpenMesh::Vec3f(point.x(), point.y(), point.z());
        }
    });
    // The points were written directly in the kernel, so the mesh has to be told of the change
    // separately.
    mesh.markEdited();
}

} // namespace MaterialTransfer

// --- Copy buffers --------------------------------------------------------------------------------

QBuffer *store_faces(const QList<OVNodeGraph *> &graphs, IToolCallback *callback)
{
    Q_UNUSED(callback)
    auto *buffer = new QBuffer;
    // Whatever is missing from here on, the answer is a buffer and never null; it stays empty when
    // the object cannot be stored.
    OVNodeGraph *object = graphs.isEmpty() ? nullptr : graphs.first();
    NodeMeshEditor *editor = MaterialTransfer::firstMeshEditor(object);
    LTNodes::NodeGraph *top = object ? object->topLevelGraph() : nullptr;
    if (!editor || !top)
        return buffer;

    // The object as it is, read back into a scratch graph, where its mesh editor gets the clip.
    std::unique_ptr<QDomDocument> whole(
        top->store(QList<LTNodes::Node *> {object}, true, true, false));
    // The clip has to sit in a complete object, with its transformation and materials. The live
    // editor is only read; the clone is the one whose mesh gets replaced.
    OVNodeGraph scratch(nullptr, nullptr);
    QList<LTNodes::Node *> loaded;
    scratch.load(whole->documentElement(), true, LTNodes::LoadConnectionsFound, &loaded, nullptr);
    whole.reset();
    // Found by the uids of the live nodes, so this relies on the load having kept them. If either
    // is not found, the buffer stays empty.
    LTNodes::Node *copy = scratch.findNode(object->graphUid(), false);
    NodeMeshEditor *scratchEditor
        = dynamic_cast<NodeMeshEditor *>(scratch.findNode(editor->graphUid(), true));
    if (!copy || !scratchEditor)
        return buffer;

    DrawerSharedData<MeshEditorDrawer::MeshEditorShared> shared
        = DrawerSingleton::instance().getSharedData<MeshEditorDrawer::MeshEditorShared>(editor);
    // Without shared data the list is empty, and the stored object then has a mesh without faces.
    const QList<int> faces = shared.data() ? shared.data()->selection.faces : QList<int>();
    Facetry::SharedPointer<Facetry::Mesh> clip(new Facetry::Mesh);
    std::vector<Facetry::FaceDynHandle> created;
    copy_elements(clip, editor->mesh(), faces, created);
    scratchEditor->setMesh(clip);
    // Dropped so that the base mesh of the whole object is not stored along with the clip.
    scratchEditor->baseMesh = Facetry::SharedPointer<Facetry::Mesh>();

    std::unique_ptr<QDomDocument> document(
        scratch.store(QList<LTNodes::Node *> {copy}, true, true, false));
    if (document && buffer->open(QIODevice::WriteOnly)) {
        QTextStream stream(buffer);
        document->save(stream, 4);
        // The stream holds text back in a buffer of its own; it has to reach the device before
        // that is closed.
        stream.flush();
        buffer->close();
    }
    return buffer;
}

// --- Copy ----------------------------------------------------------------------------------------

ITool *CopyTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<CopyTool>(graphs, dispatcher, callback, params);
}

int CopyTool::status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    // Filled before the checks, so the caller gets a container even when the answer is 0.
    if (out) {
        auto *container = new VAZevir::ParameterContainer(QStringLiteral("copy"), QString());
        generateParams(container);
        *out = container;
    }
    return clipboardStatus(graphs, true);
}

void CopyTool::generateParams(VAZevir::IParameterContainer *container)
{
    appendPage(container, QStringLiteral("Copy"), tr("Copy Tool"));
}

CopyTool::CopyTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    // Copying leaves the mesh as it is, so no undo step is pushed. Without a callback nobody would
    // take the buffer, and it is deleted.
    QBuffer *buffer = store_faces(graphs, callback);
    if (callback)
        callback->setCopyBuffers(QList<QBuffer *> {buffer});
    else
        delete buffer;
}

CopyTool::~CopyTool() = default;

// --- Cut -----------------------------------------------------------------------------------------

ITool *CutTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<CutTool>(graphs, dispatcher, callback, params);
}

int CutTool::status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        auto *container = new VAZevir::ParameterContainer(QStringLiteral("copy"), QString());
        generateParams(container);
        *out = container;
    }
    return clipboardStatus(graphs, true);
}

void CutTool::generateParams(VAZevir::IParameterContainer *container)
{
    appendPage(container, QStringLiteral("Cut"), tr("Cut Tool"));
}

CutTool::CutTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    // Stored before the delete step is handed over, because storing reads the selection and the
    // faces that this step removes.
    QBuffer *buffer = store_faces(graphs, callback);
    if (!callback) {
        delete buffer;
        return;
    }
    callback->setCopyBuffers(QList<QBuffer *> {buffer});
    NodeMeshEditor *cutEditor = MaterialTransfer::firstMeshEditor(graphs.first());
    if (!cutEditor)
        return;
    callback->notifyChange(
        new CutUndo(QStringLiteral("Cut"), cutEditor, cutEditor->commandManager, callback, true));
}

CutTool::~CutTool() = default;

CutUndo::CutUndo(const QString &text, NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager, IToolCallback *callback,
    bool clearSelection)
    : MeshEditorCommandUndo(text, node, manager, callback, clearSelection)
{ }

void CutUndo::execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(callback)
    Q_UNUSED(parameters)
    Facetry::SharedPointer<Facetry::Mesh> mesh = node->mesh();
    if (!manager || !mesh || !shared)
        return;
    std::vector<Facetry::FaceHandle> faces;
    // Ids outside the mesh's present face range are dropped, so an outdated selection cannot hand
    // the command an index that does not exist.
    for (int face : shared->selection.faces) {
        if (face >= 0 && face < mesh->faceCount())
            faces.emplace_back(face);
    }
    manager->execute(Facetry::SharedPointer<Facetry::Command>(
                         new Facetry::DeleteFaceCmd(mesh, faces, true, "Delete Face")),
        nullptr);
    // The listed ids name faces that have just been deleted.
    shared->selection.clear();
}

// --- Paste ---------------------------------------------------------------------------------------

ITool *PasteTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<PasteTool>(graphs, dispatcher, callback, params);
}

int PasteTool::status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        auto *container = new VAZevir::ParameterContainer(QStringLiteral("paste"), QString());
        generateParams(container);
        *out = container;
    }
    return clipboardStatus(graphs, false);
}

void PasteTool::generateParams(VAZevir::IParameterContainer *container)
{
    appendPage(container, QStringLiteral("Paste"), tr("Paste Tool"));
}

PasteTool::PasteTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    // The constructor hands over the command and does no pasting itself; without a callback
    // nothing happens.
    if (callback)
        callback->notifyChange(new PasteUndo(graphs, callback));
}

PasteTool::~PasteTool() = default;

PasteUndo::PasteUndo(const QList<OVNodeGraph *> &graphs, IToolCallback *callback)
    : QUndoCommand()
    , m_graphUid(graphs.isEmpty() || !graphs.first() ? -1 : graphs.first()->graphUid())
    , m_topLevelGraph(
          graphs.isEmpty() || !graphs.first() ? nullptr : graphs.first()->topLevelGraph())
    , m_callback(callback)
{
    if (!callback)
        return;
    // The data is copied, so a later copy or cut that sets other buffers does not change what a
    // repeated redo pastes. A null entry becomes an empty buffer, which keeps the number of
    // buffers the same.
    for (const QBuffer *buffer : callback->copyBuffers()) {
        auto *copy = new QBuffer;
        if (buffer)
            copy->setData(buffer->data());
        m_buffers.append(copy);
    }
}

PasteUndo::~PasteUndo()
{
    qDeleteAll(m_buffers);
}

OVNodeGraph *PasteUndo::targetGraph() const
{
    if (!m_topLevelGraph)
        return nullptr;
    // Searched by uid at each run instead of keeping a pointer, as the object can have been
    // removed and made anew in between. If it is gone, redo and undo find no editor and do
    // nothing.
    return dynamic_cast<OVNodeGraph *>(m_topLevelGraph->findNode(m_graphUid, true));
}

bool PasteUndo::reconnect(LTNodes::Node *destination, const QString &prefix, int number, int offset,
    LTNodes::Node *source)
{
    return MaterialTransfer::reconnect(
        destination, prefix, number, offset, source, m_callback, nullptr);
}

void PasteUndo::redo()
{
    OVNodeGraph *object = targetGraph();
    NodeMeshEditor *editor = MaterialTransfer::firstMeshEditor(object);
    if (!editor || !editor->mesh())
        return;
    // Taken before the first buffer is joined: undo cuts the mesh and the terminals back to these
    // numbers. A "mat1" in use on a mesh without materials is saved as 1, so undo starts at "mat2"
    // and leaves that network alone.
    m_savedTextures = MaterialTransfer::textureOffsetOf(*editor->mesh());
    m_savedMaterials = MaterialTransfer::materialOffsetOf(
        *editor->mesh(), MaterialTransfer::firstDispatcher(object));
    // Started afresh at each run, or a repeated redo would add its handles to those of the run
    // before.
    m_vertices.clear();
    m_faces.clear();
    m_textureOffset = 0;
    m_materialOffset = 0;
    m_transferred = false;
    // The buffers are joined one after another. Each finds the mesh as the one before left it and
    // works out its own offsets, while the handles of all of them add up for undo.
    for (QBuffer *buffer : m_buffers)
        join_mesh(editor->parentGraph(), editor, buffer);
    editor->meshUpdated();
}

// Joins one stored clip to the editor's mesh: load it into a graph of its own, move its vertices,
// append the mesh, then either select the new faces or take over the material network. The order
// matters, as each step uses what the one before has left.
void PasteUndo::join_mesh(LTNodes::NodeGraph *graph, NodeMeshEditor *editor, QBuffer *buffer)
{
    if (!graph || !editor || !buffer || !editor->mesh())
        return;
    QDomDocument document;
    // Text that is not accepted ends the work on this buffer before the target has been touched.
    if (!VAZevir::readOutsideXml(document, buffer->data(), QStringLiteral("a pasted mesh")))
        return;

    auto *ovGraph = dynamic_cast<OVNodeGraph *>(graph);
    UvPainterFactory *factory = ovGraph ? ovGraph->uvPainterFactory() : nullptr;
    // The mode is meant for the load alone. A return added between these two calls would leave the
    // factory in it.
    if (factory)
        factory->setHaveToKeepId(true);
    OVNodeGraph pasted(nullptr, factory);
    QList<LTNodes::Node *> loaded;
    QMap<int, int> uidMap;
    pasted.load(document.documentElement(), true, LTNodes::LoadConnectionsFound, &loaded, &uidMap);
    if (factory)
        factory->setHaveToKeepId(false);
    // The transformation paths of the loaded graph have to be up to date before worldTransformOf
    // reads them below.
    pasted.updateTransPaths();

    NodeMeshEditor *pastedEditor = MaterialTransfer::firstMeshEditor(&pasted);
    if (!pastedEditor || !pastedEditor->mesh())
        return;
    Facetry::SharedPointer<Facetry::Mesh> mesh = pastedEditor->mesh();
    // Done while the pasted vertices are still in a mesh of their own, so the target's vertices
    // need not be told apart from them.
    MaterialTransfer::moveBetweenSpaces(*mesh, MaterialTransfer::worldTransformOf(pastedEditor),
        MaterialTransfer::worldTransformOf(editor));

    Facetry::SharedPointer<Facetry::Mesh> target = editor->mesh();
    LTTracer::NodeMaterialDispatcher *targetDispatcher = MaterialTransfer::firstDispatcher(graph);
    LTTracer::NodeMaterialDispatcher *pastedDispatcher = MaterialTransfer::firstDispatcher(&pasted);
    // Read before copy_mesh, because the new faces bring their material and texture numbers into
    // the target.
    m_textureOffset = MaterialTransfer::textureOffsetOf(*target);
    m_materialOffset = MaterialTransfer::materialOffsetOf(*target, targetDispatcher);
    // Equal dispatcher uids are taken to mean that the clip comes from this very object. Its
    // material and texture numbers then fit already, so nothing is shifted and no nodes are moved.
    const bool sameObject = targetDispatcher && pastedDispatcher
        && targetDispatcher->graphUid() == pastedDispatcher->graphUid();
    if (sameObject) {
        m_textureOffset = 0;
        m_materialOffset = 0;
    }

    std::vector<Facetry::VertexDynHandle> vertices;
    std::vector<Facetry::FaceDynHandle> faces;
    copy_mesh(target, mesh, vertices, faces, m_textureOffset, m_materialOffset);
    m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
    m_faces.insert(m_faces.end(), faces.begin(), faces.end());

    if (sameObject) {
        std::vector<Facetry::FaceHandle> handles;
        // The selection works with indices, so the lasting ids are resolved to present handles
        // first. Faces that were not made come back invalid and are left out.
        target->getFaceHandles(faces, handles);
        QList<int> indices;
        for (const Facetry::FaceHandle &face : handles) {
            if (face.isValid())
                indices.append(face.idx());
        }
        selectFaces(editor, indices);
    } else if (targetDispatcher && pastedDispatcher) {
        // The terminals move by the same offsets as the faces: with 2 materials in the target,
        // pasted material 0 has become 2, and "mat1" goes to "mat3". The nodes have to leave the
        // pasted graph here, as that is a local object and ends with this method.
        MaterialTransfer::transfer(targetDispatcher, pastedDispatcher, m_textureOffset,
            m_materialOffset, true, true, m_callback, nullptr);
        // Tells undo that nodes were taken over. After a paste into the same object it stays
        // false, and undo leaves the dispatcher's nodes alone.
        m_transferred = true;
    }

    if (targetDispatcher)
        targetDispatcher->textureUpdated(nullptr);
    if (m_callback)
        m_callback->notifyChange(nullptr);
}

void PasteUndo::undo()
{
    OVNodeGraph *object = targetGraph();
    NodeMeshEditor *editor = MaterialTransfer::firstMeshEditor(object);
    if (!editor || !editor->mesh())
        return;
    Facetry::SharedPointer<Facetry::Mesh> mesh = editor->mesh();
    std::vector<Facetry::VertexHandle> handles;
    // All ids are resolved before the first deletion. Vertices that no longer exist come back
    // invalid and are skipped. The new faces need no pass of their own, because they go with their
    // vertices.
    mesh->getVertexHandles(m_vertices, handles);
    for (const Facetry::VertexHandle &vertex : handles) {
        if (vertex.isValid())
            mesh->deleteVertex(vertex, false);
    }
    // Collected before the material and texture ids are removed, so that no pasted face is left
    // that uses them.
    mesh->collectGarbage();
    // From the highest id down, so the ids still to be removed keep their numbers: with 2 saved
    // and 5 present, it removes 4, 3 and 2.
    for (int id = mesh->materialsNum() - 1; id >= m_savedMaterials; --id)
        mesh->removeMaterial(id);
    for (int id = mesh->texturesNum() - 1; id >= m_savedTextures; --id)
        mesh->removeTexture(id);
    editor->meshUpdated();

    if (m_transferred) {
        LTTracer::NodeMaterialDispatcher *dispatcher = MaterialTransfer::firstDispatcher(object);
        // Ids count from 0 but terminals from 1: with 2 materials saved, the first pasted one has
        // id 2 and terminal "mat3". The loop ends at the first number without a terminal, not at
        // an unconnected one.
        for (int n = m_savedMaterials + 1;; ++n) {
            if (!destroy_connected_nodes(
                    dispatcher, QStringLiteral("mat") + QString::number(n), m_callback))
                break;
        }
        // Textures follow in the same way from their own saved count.
        for (int n = m_savedTextures + 1;; ++n) {
            if (!destroy_connected_nodes(
                    dispatcher, QStringLiteral("tex") + QString::number(n), m_callback))
                break;
        }
        if (dispatcher)
            dispatcher->textureUpdated(nullptr);
    }
    // The cast names the base class whose update is called.
    static_cast<LTTracer::TriangleMesh *>(editor)->update();
    if (m_callback) {
        m_callback->notifyChange(nullptr);
        // Comes last, when mesh, materials and nodes are all back to their state before the paste.
        m_callback->redrawScene();
    }
}

} // namespace LTOVNodes
