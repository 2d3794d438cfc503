#pragma once

namespace LTNodes {

class Node;

// Operations on whole nodes that the editors, undo commands and scripts share.
namespace GraphUtils {

// Links the first suitable output of source to the first suitable input of target. Without
// force, an output or input that already holds a link and may hold only one is passed over.
// The first pair whose masks share any bit (bit 0 included) is linked and the result of that
// connect returned; -1 when no pair qualifies or a node is null.
int connectNodes(Node *source, Node *target, bool force);

// Removes (through their graphs, which delete them) the nodes of node's private input tree:
// all of them when all is set, else only those linked to node directly. The node itself stays.
// 0, or -1 for a null node.
int deleteNodeInFrontOf(Node *node, bool all);

} // namespace GraphUtils
} // namespace LTNodes
