#pragma once

// Moving faces between editable meshes: the mesh copies shared by join, paste and detach, the move
// of the material and texture networks from one object's dispatcher to another's, and the "Copy",
// "Cut" and "Paste" tools of the face work mode and the mesh editor with their undo commands.
//
// Numbering: a face's material id k is coloured by the dispatcher terminal "mat<k + 1>", its
// texture id k (-1 none) by "tex<k + 1>" and "alpha<k + 1>". Appending object B to object A shifts
// B's ids by A's counts and B's networks onto A's terminals by the same counts, so both stay
// together. Geometry moved between objects keeps its world position: points go to world space by
// the source's first transformation path and back by the destination's.

#include "lton_mesh_editor_undo.h"
#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"
#include "lton_mesheditortool.h"

#include "lton_nodegraph.h"

#include "FacetryMesh.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUndoCommand>

#include <utility>
#include <vector>

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

namespace LTTracer {
class NodeMaterialDispatcher;
} // namespace LTTracer

namespace LTOVNodes {

class IToolCallback;

// Appends every vertex and face of source to destination, in source index order. Vertices keep
// their state (position, normal, flags, tangent) but get fresh ids; faces keep their corner order,
// state and corner texture coordinates, their material id is raised by materialOffset and a
// texture id (0 or above) by textureOffset (a face without texture stays without). vertexMap gets
// the new id of each source vertex, faceMap that of each source face, entry i belonging to source
// element i; the first form also keeps each source face's material id before the offset. The maps
// are appended to. An empty source adds nothing. A source without deleted elements is appended in
// one pass at the kernel level (Mesh::appendMesh: its edges keep the source's numbering); any
// other goes face by face, and its vertices and faces marked deleted (not collected yet) are not
// copied: their map entries are the invalid id.
void copy_mesh(const Facetry::SharedPointer<Facetry::Mesh> &destination,
    const Facetry::SharedPointer<Facetry::Mesh> &source,
    std::vector<Facetry::VertexDynHandle> &vertexMap,
    std::vector<std::pair<Facetry::FaceDynHandle, int>> &faceMap, int textureOffset,
    int materialOffset);
void copy_mesh(const Facetry::SharedPointer<Facetry::Mesh> &destination,
    const Facetry::SharedPointer<Facetry::Mesh> &source,
    std::vector<Facetry::VertexDynHandle> &vertexMap, std::vector<Facetry::FaceDynHandle> &faceMap,
    int textureOffset, int materialOffset);

// Copies the listed faces of source (indices of existing faces, each once) with the vertices they
// use into destination: a vertex shared by listed faces is copied once, new vertices appear in
// order of first use. Material and texture ids and corner coordinates are copied unchanged.
// newFaceHandles is cleared and receives the new face ids in list order; a listed face marked
// deleted (not collected yet) is not copied and gets the invalid id.
void copy_elements(const Facetry::SharedPointer<Facetry::Mesh> &destination,
    const Facetry::SharedPointer<Facetry::Mesh> &source, const QList<int> &faceIndices,
    std::vector<Facetry::FaceDynHandle> &newFaceHandles);

// Deletes the network that feeds the dispatcher's terminal of that name: the connected node and
// everything upstream of it, each node once, the connected node last; graphs left empty by that
// are removed too, going outwards, each announced to the callback (when given) first. False when
// the dispatcher has no such terminal; true otherwise, also when nothing was connected.
bool destroy_connected_nodes(LTTracer::NodeMaterialDispatcher *dispatcher,
    const QString &terminalName, IToolCallback *callback);

// The helpers of the material and texture move and of the tools that use it.
namespace MaterialTransfer {

// Where a moved node came from: its uid before the move and the uid of the graph that held it.
struct MovedNode
{
    int oldUid = -1;
    int formerParentUid = -1;
};

// What the recording move did, so that it can be moved back. A moved node keeps its uid when no
// node of the destination's tree has it, else it takes a fresh one; nodes is keyed by the uid the
// node has in the destination. renumbered lists (uid now, uid before) of nodes inside a graph
// moved whole that had to take a fresh uid for the same reason.
struct Record
{
    QMap<QString, QString> terminals;
    QMap<int, MovedNode> nodes;
    QList<QPair<int, int>> renumbered;

    void clear()
    {
        terminals.clear();
        nodes.clear();
        renumbered.clear();
    }
};

// One step of the move: the network on source's terminal prefix<number> goes into the graph of
// destination and onto its terminal prefix<number + offset>. False when source has no terminal
// of that name; true otherwise. An unconnected terminal changes nothing; so does a destination
// without the shifted terminal (the network and its link stay on source, nothing is recorded).
// With a record the move is recorded (see Record); without one the moved nodes take fresh uids.
// The callback (may be null) hears of graphs moved whole.
bool reconnect(LTNodes::Node *destination, const QString &prefix, int number, int offset,
    LTNodes::Node *source, IToolCallback *callback, Record *record);

// The whole move from source's dispatcher to destination's: textures (with their alpha links)
// unless skipped, then materials unless skipped, every existing numbered terminal visited; then
// destination hears that its textures changed. Nothing without both dispatchers.
void transfer(LTTracer::NodeMaterialDispatcher *destination,
    LTTracer::NodeMaterialDispatcher *source, int textureOffset, int materialOffset, bool textures,
    bool materials, IToolCallback *callback, Record *record);

// The offsets for appending into the mesh coloured by dispatcher (may be null): its textures
// count, and its materials count or 1 when that is 0 while "mat1" is connected.
int textureOffsetOf(const Facetry::Mesh &mesh);
int materialOffsetOf(const Facetry::Mesh &mesh, const LTNodes::Node *dispatcher);

// The first material dispatcher and mesh editor in graph, sub-graphs searched; null for none.
LTTracer::NodeMaterialDispatcher *firstDispatcher(const LTNodes::NodeGraph *graph);
NodeMeshEditor *firstMeshEditor(const LTNodes::NodeGraph *graph);
// The graph with that uid in top (top itself included); null for none.
LTNodes::NodeGraph *findGraph(LTNodes::NodeGraph *top, int uid);
// The object-to-world transform of the node's first transformation path; null when it has none.
const VAZevir::AffineTransform *worldTransformOf(const LTTracer::BaseGeometricNode *node);
// Every vertex of mesh from firstVertex on from the space of from into that of to (either may be
// null: identity).
void moveBetweenSpaces(Facetry::Mesh &mesh, const VAZevir::AffineTransform *from,
    const VAZevir::AffineTransform *to, int firstVertex = 0);

} // namespace MaterialTransfer

// The clip of the first graph's selected faces: a node-graph document of the whole object graph
// in which the mesh editor holds exactly those faces and their vertices (object coordinates),
// written with indentation 4 into a new buffer that the caller owns (empty when it cannot be
// opened). The document is written from a scratch copy of the object graph, so the live node,
// its drawers and its mesh never see the clip. An empty buffer without a mesh editor.
QBuffer *store_faces(const QList<OVNodeGraph *> &graphs, IToolCallback *callback);

// The face-mode "Copy": hands the host a list holding the clip of the selected faces. One-shot.
class CopyTool : public MeshEditorTool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::CopyTool)

public:
    static constexpr const char *ClassName = "CopyTool";

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // With out given, first a new container "copy" with the tool's page. 2 for exactly one graph
    // holding a mesh editor (sub-graphs searched) without subdivision and with a selected face;
    // else 0.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // The list "Copy" and the help title "Copy Tool".
    static void generateParams(VAZevir::IParameterContainer *container);

    CopyTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~CopyTool() override;
};

// The face-mode "Cut": the clip as Copy makes it, then the selected faces deleted as one mesh
// edit (CutUndo, "Cut"). One-shot.
class CutTool : public MeshEditorTool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::CutTool)

public:
    static constexpr const char *ClassName = "CutTool";

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // As CopyTool::status, with the page "Cut" in the container "copy".
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    static void generateParams(VAZevir::IParameterContainer *container);

    CutTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~CutTool() override;
};

// The deletion of the selected faces of a cut (and of the vertices they leave alone), as one mesh
// edit; the selection is cleared. Later runs go through the node's command manager.
class CutUndo : public MeshEditorCommandUndo
{
public:
    CutUndo(const QString &text, NodeMeshEditor *node,
        Facetry::SharedPointer<Facetry::CommandManager> manager, IToolCallback *callback,
        bool clearSelection);

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;
};

// The mesh editor's "Paste": hands the host a PasteUndo of the copy buffers. One-shot; offered
// also while the buffers are empty.
class PasteTool : public MeshEditorTool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::PasteTool)

public:
    static constexpr const char *ClassName = "PasteTool";

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // With out given, first a new container "paste" with the tool's page. 2 for exactly one graph
    // holding a mesh editor (sub-graphs searched) without subdivision; else 0.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    static void generateParams(VAZevir::IParameterContainer *container);

    PasteTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~PasteTool() override;
};

// The paste of the copy buffers into the first graph's mesh editor, as one step with an empty
// text. The command takes a snapshot of the host's buffers when it is made, so a redo after the
// buffers changed pastes what was copied then. Each redo pastes every buffer in turn (join_mesh):
// the buffer's object is loaded into a scratch graph, its mesh brought into the target's space
// and appended with the target's offsets, and its networks moved onto the target's dispatcher
// (not recorded); a buffer from the same object (same dispatcher uid) uses no offsets, moves no
// node and selects the pasted faces. Undo deletes the pasted vertices with their faces, brings
// the material and texture counts back and deletes the networks the paste connected.
//
// Ownership: the undo stack owns the command; the command owns its snapshot buffers. The
// top-level graph and the callback are borrowed; nodes are found by uid at every run. Interface
// thread only.
class PasteUndo : public QUndoCommand
{
public:
    PasteUndo(const QList<OVNodeGraph *> &graphs, IToolCallback *callback);
    ~PasteUndo() override;

    PasteUndo(const PasteUndo &) = delete;
    PasteUndo &operator=(const PasteUndo &) = delete;

    void undo() override;
    void redo() override;

    // Pastes one buffer into editor, which graph holds; a buffer that does not parse or holds no
    // mesh editor adds nothing.
    void join_mesh(LTNodes::NodeGraph *graph, NodeMeshEditor *editor, QBuffer *buffer);

    // The non-recording step of the network move (MaterialTransfer::reconnect without record).
    bool reconnect(LTNodes::Node *destination, const QString &prefix, int number, int offset,
        LTNodes::Node *source);

    const QList<QBuffer *> &snapshot() const { return m_buffers; }

private:
    OVNodeGraph *targetGraph() const;

    int m_graphUid;
    LTNodes::NodeGraph *m_topLevelGraph;
    QList<QBuffer *> m_buffers;
    IToolCallback *m_callback;
    std::vector<Facetry::VertexDynHandle> m_vertices;
    std::vector<Facetry::FaceDynHandle> m_faces;
    int m_textureOffset = 0;
    int m_materialOffset = 0;
    int m_savedTextures = 0;
    int m_savedMaterials = 0;
    // Whether the last redo moved networks onto the target's dispatcher; undo deletes networks
    // above the saved counts only then, so a paste back into the same object never deletes the
    // object's own materials.
    bool m_transferred = false;
};

} // namespace LTOVNodes
