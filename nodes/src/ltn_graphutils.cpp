#include "ltn_graphutils.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

namespace LTNodes {
namespace GraphUtils {

namespace {

constexpr unsigned multiLinkBit = 1u;

// Whether a terminal with this mask (its in- or out-mask) can take one more link without
// dropping one.
bool isFree(const Terminal *t, unsigned mask)
{
    return t->numConnections() == 0 || (mask & multiLinkBit) != 0;
}

} // namespace

int connectNodes(Node *source, Node *target, bool force)
{
    if (!source || !target)
        return -1;
    for (int i = 0; Terminal *output = source->terminal(i); ++i) {
        const unsigned out = output->outConnectFlags();
        if (out == 0 || (!force && !isFree(output, out)))
            continue;
        for (int j = 0; Terminal *input = target->terminal(j); ++j) {
            const unsigned in = input->inConnectFlags();
            if (in == 0 || (!force && !isFree(input, in)))
                continue;
            if ((out & in) != 0)
                return output->connect(input);
        }
    }
    return -1;
}

int deleteNodeInFrontOf(Node *node, bool all)
{
    if (!node)
        return -1;
    for (Node *n : node->getSubTree()) {
        if (!all && !node->isConnectedTo(n))
            continue;
        // A node outside any graph has no owner here to delete it.
        if (NodeGraph *graph = n->parentGraph())
            graph->removeNode(n);
    }
    return 0;
}

} // namespace GraphUtils
} // namespace LTNodes
