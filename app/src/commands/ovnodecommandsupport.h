#pragma once

// What the undo commands of node-graph edits share: node snapshots kept as node-graph XML in a
// buffer the command owns, finding graphs again by uid, taking a node out of its graph and
// wrapping a new sub-graph in a scene object.

#include "ltn_nodegraph.h"

#include <QList>
#include <QString>

QT_BEGIN_NAMESPACE
class QBuffer;
QT_END_NAMESPACE

class LTNGObject;
class OVCore;

// Free operations without state; nothing is owned except what a call says it hands over.
// Interface thread only.
namespace OVNodeCommandSupport {

// Writes node (with the links that touch it, no view callbacks, nothing embedded) as a document
// of type "LathmereGraphNode" with the root "graph", stored by the top-level graph (every link
// touching the node, also to older nodes outside its parent graph), into
// buffer, replacing what it held. False, buffer unchanged, when the node has no parent graph or
// the buffer cannot be opened for writing.
bool storeSnapshot(LTNodes::Node *node, QBuffer *buffer);

// Reads a snapshot into graph keeping the stored uids; connections says which stored links are
// made (LoadConnectionsFound also makes the links to nodes anywhere in graph's top-level graph,
// not only inside graph). The created nodes (at any depth) go to loaded when given. False when the
// buffer holds no readable document or nothing could be read.
bool loadSnapshot(LTNodes::NodeGraph *graph, QBuffer *buffer, LTNodes::loadConnFlag connections,
    QList<LTNodes::Node *> *loaded = nullptr);

// The uid of node, the command's way of finding it again; -1 for no node.
int uidOf(const LTNodes::Node *node);

// The uid of the graph node lies in; -1 for no node or one in no graph.
int parentUidOf(const LTNodes::Node *node);

// The text of an undo command acting on node: action, a space and the node's name (nothing after
// the space for no node).
QString commandText(const QString &action, const LTNodes::Node *node);

// The node of uid in topLevel (0: topLevel itself) as a graph; null when it is gone or no graph.
LTNodes::NodeGraph *findGraph(LTNodes::NodeGraph *topLevel, int uid);

// Takes node out of its graph and deletes it: through the scene object of the graph it lies in
// when there is one (whose root object is marked for an update), else through the graph itself;
// a sub-graph node goes with its own scene object (made for the purpose when it has none), which
// leaves the core's object list first.
// Returns the graph whose interface is to be refreshed: the root object's graph, else the
// node's former parent graph. Null, nothing done, for a null node or one without parent graph.
LTNodes::NodeGraph *removeNode(OVCore *core, LTNodes::Node *node);

// A new scene object over graph, the object the caller keeps in the graph. The objects that the
// graph's direct sub-graphs had are replaced by new ones (LTNGObject does so); the replaced ones,
// which no longer have a graph, leave the core's lists and are deleted from the event loop. When
// graph lies directly in a top-level graph and listAtTop is set, the object joins the core's
// object list.
LTNGObject *wrapInObject(OVCore *core, LTNodes::NodeGraph *graph, bool listAtTop = true);

// Dissolves sub-graph graph into its parent graph, lets its scene object go and deletes it (the
// object leaves the core's list first). Returns the parent graph; null, nothing done, when graph
// has no parent.
LTNodes::NodeGraph *dissolveSubGraph(OVCore *core, LTNodes::NodeGraph *graph);

} // namespace OVNodeCommandSupport
