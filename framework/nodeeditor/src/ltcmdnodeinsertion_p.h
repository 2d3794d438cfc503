#pragma once

// What the paste command and the custom-library command share: creating a node or a sub-graph
// from node-graph XML in a graph found by uid, and removing it again by uid. Internal to the node
// editor's undo commands.

#include <QByteArray>
#include <QPoint>
#include <QString>

class LTNGNodeGraphView;

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

namespace LTCmdNodeInsertion {

// The type path that names a whole sub-graph instead of a node type.
extern const char *const subGraphPath;

// How the item is named and when its sub-graph gets its scene object.
enum class Kind {
    // "Copy of " + name; the scene object is made before the content is loaded.
    Paste,
    // The name unchanged; the content is loaded first, the scene object made last (so it takes
    // the template link and makes the objects of the nested sub-graphs at once).
    LibraryItem,
};

// Creates the item in the graph of targetUid, found from topLevel: a node of typePath whose state
// is the first child element of the first "node" element of data, or, for subGraphPath, a new
// sub-graph with "posX" and "posY" at position, its scene object and the graph document of data
// as content. Data that is no XML still creates the node or sub-graph (it loads nothing). Then
// the view (when there is one) emits its graph-changed signal, also when a sub-graph was asked
// into a node that is no graph. Returns the created node's uid, -1 when nothing was created;
// nothing is emitted when the target is gone.
// A redo after an undo makes the item again as the steps recorded after it know it: under uid
// (-1, or a uid in use by now: a new one) and, with keepUids, the content's nodes under their
// stored uids (data then is what remove returned).
int insert(LTNGNodeGraphView *view, LTNodes::NodeGraph *topLevel, int targetUid, Kind kind,
    const QString &name, const QString &typePath, const QByteArray &data, QPoint position,
    int uid = -1, bool keepUids = false);

// Removes the node of createdUid, found from topLevel, from its graph; a sub-graph's scene
// objects (its own and those of every nested sub-graph) are deleted before the graphs, which go
// with their nodes (static ones too, as their graph goes). Then the view (when there is one)
// emits its graph-changed signal. Nothing when the node is gone. Returns a removed sub-graph's
// graph document with its nodes' uids, for insert to make it again; empty for a single node or
// when nothing was removed.
QByteArray remove(LTNGNodeGraphView *view, LTNodes::NodeGraph *topLevel, int createdUid);

} // namespace LTCmdNodeInsertion
