#pragma once

#include "lton_drawershareddata.h"
#include "lton_nodegraph.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace LTTracer {
class BaseGeometricNode;
} // namespace LTTracer

namespace VAZevir {
class ComposedTransform;
} // namespace VAZevir

namespace LTOVNodes {

class IMaterialDispatcher;

// Stateless queries on the node graphs of the 3D scene (is an object a material, a camera, a
// light; where are its materials, shapes, camera and material dispatcher) and structural edits
// of them (splice a node into a chain where its type belongs, take a node out of a chain, switch
// the preview display of mesh editors). Nothing is kept between calls; the graphs own everything.
// Node types are recognised by their descriptor uuid, compared as uuids. "The graph's nodes" are
// its generic nodes by index; searches "at any depth" go graph by graph, depth first: a graph's
// own nodes in order, then those of each sub-graph in turn.
namespace GraphUtils {

// Which of several candidate targets insertNode takes: the first one found, or the last.
enum Direction { FirstFound = 0, LastFound = 1 };

// --- Queries ------------------------------------------------------------------------------------

// True when no terminal of any node directly in the graph carries the geometry kind (8) in its
// input or output mask; a graph without nodes is a material. False for a null graph.
bool isMaterial(const LTNodes::NodeGraph *graph);
// Every material node at any depth, level by level: first those of the graph itself, then those
// one graph down, and so on, each level in node order.
QList<OVNode *> getMaterialList(const LTNodes::NodeGraph *graph);
// Appends the material nodes that lie exactly depth graphs below graph; true when that level
// holds a sub-graph (so a deeper level exists).
bool findMaterials(const LTNodes::NodeGraph *graph, QList<OVNode *> &list, int depth);
// Whether the graph holds a camera node at any depth.
bool isCamera(const LTNodes::NodeGraph *graph);
// Whether some material of the graph emits light (its "texLight" above 0 or a component of its
// "light" colour above 0, or a link into its "light" or "texLight" terminal) and feeds, through
// its "out" terminal, a node that lies at most maxDepth graphs inside graph (a node outside the
// graph counts, its depth being -1).
bool isLight(const LTNodes::NodeGraph *graph, int maxDepth);
// The first node of the camera type (NodeTypes::camera()) at any depth, as a scene node; null for
// a null graph, when there is none, or when that node is not a scene node. Callers that need the
// camera interface cast it (LTOVNodes::ISceneCamera, or the tracer's camera node class).
OVNode *findCamera(const LTNodes::NodeGraph *graph);
// The material dispatcher among the graph's own nodes (sub-graphs are not searched): the first
// node of the dispatcher type, as the dispatcher interface. Null for a null graph, when there is
// none, or when the node of that type does not implement the interface.
IMaterialDispatcher *findMaterialDispatcher(const LTNodes::NodeGraph *graph);
// The first geometric node that has a shape, searching each sub-graph (when recursive) where it
// stands among the nodes. Null for a null graph or when there is none.
LTTracer::BaseGeometricNode *findShape(const LTNodes::NodeGraph *graph, bool recursive);
// The geometric nodes whose shape is not a point-like light, in depth-first node order (a
// sub-graph's, when recursive, right after the sub-graph). Empty for a null graph.
QList<LTTracer::BaseGeometricNode *> findShapes(const LTNodes::NodeGraph *graph, bool recursive);

// --- Edits --------------------------------------------------------------------------------------

// Sets "showAsBox" of every mesh editor of the graph (sub-graphs too when recursive) to 1 (show
// the preview box) or 0.
void enablePreviewMeshes(LTNodes::NodeGraph *graph, bool enable, bool recursive);
// Flips "showAsBox" of every such mesh editor: 1 where it reads 0, 0 elsewhere.
void togglePreviewMeshes(LTNodes::NodeGraph *graph, bool recursive);

// Splices node into the chain at target's terminal of that name: node moves into target's graph,
// the links of that terminal move to the first terminals of node that accept them, and the first
// terminal of node that links to the terminal completes the splice (0). When none does, the links
// are given back to the terminal as they were and node is removed from its graph and deleted
// (-1). -1 without any change when target has no such terminal or no graph, or node cannot move
// into target's graph.
int insertNode(LTNodes::Node *node, LTNodes::Node *target, const QString &terminalName);
// Splices node in at the insertion point of its type in graph (a 3D graph); -1 without any change
// when there is none. Otherwise as the splice above (so node may be deleted).
int insertNode(LTNodes::Node *node, LTNodes::NodeGraph *graph);
// Where a node of the type belongs in graph, searching at any depth; terminalName, when given,
// receives the name of the terminal at which to splice. Null when there is no such place:
//  - the mesh editor: with exactly one material dispatcher, the node of type
//    9759E0D8-A601-4A5A-A78F-9F666A96B18F at its terminal "in" when there is exactly one such
//    node, else the dispatcher at "geom";
//  - the type 9759E0D8-...: with exactly one material dispatcher, the dispatcher at "geom";
//  - the type 15777cba-4919-48c7-a926-928a1ec69ff9: with exactly one mesh editor whose "out"
//    has exactly one link, the node at the other end, at the terminal there;
//  - any other type: none.
OVNode *insertionPoint(
    const QString &typeUuid, const LTNodes::NodeGraph *graph, QString *terminalName);
// Creates a node of the type in target's graph and splices it in at target's terminal. On
// success created (when given) receives the node and the result is 0; on failure the new node is
// gone again, created stays null and the result is negative.
int insertNode(
    const QString &typeUuid, OVNode *target, const QString &terminalName, OVNode **created);
// The same with the target found by type: of the nodes of type afterTypeUuid at any depth, the
// first found (FirstFound) or the last; -1 when there is none.
int insertNode(const QString &typeUuid, LTNodes::NodeGraph *graph, const QString &afterTypeUuid,
    const QString &terminalName, Direction direction, OVNode **created);
// The same with target and terminal from insertionPoint; -1 when there is none.
int insertNode(const QString &typeUuid, LTNodes::NodeGraph *graph, OVNode **created);

// Takes node out of its chain: every source linked to one of its inputs is linked directly to
// every consumer of each of its terminals whose output kind the input accepts (each pair once).
// When no such pair exists, every link of node is cut instead. Node stays in its graph. Always 0.
int extractNode(LTNodes::Node *node);

// Sets the transform parameters ("scale", "rotation", "position") of target's top node so that
// it takes the placement of source's top node relative to its own: the transform below target's
// top node on its first path, times the inverse of that below source's top node on its first
// path, after the paths of target's scene were recomputed. The decomposition is also copied to
// result when given. Returns 0; -1 without changing any parameter when either graph has no
// geometric top node or that node lies on no path (or has no transform below it on its path).
int tweakTransforms(
    OVNodeGraph *target, const OVNodeGraph *source, VAZevir::ComposedTransform *result);

// The shared drawer data, as an S, of the first node of N's type among the graph's own nodes
// (no recursion); an empty handle when there is none, or when that node is not an N. Line-editing
// tools use it to reach the object they edit.
template<typename N, typename S>
DrawerSharedData<S> takeSharedData(OVNodeGraph *graph)
{
    if (!graph)
        return DrawerSharedData<S>();
    const auto *node = dynamic_cast<const N *>(graph->findFirstNode(N::m_descriptor.uuid, false));
    if (!node)
        return DrawerSharedData<S>();
    return DrawerSingleton::instance().getSharedData<S>(node);
}

} // namespace GraphUtils
} // namespace LTOVNodes
