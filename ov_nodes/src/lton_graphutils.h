#pragma once

#include "lton_drawershareddata.h"
#include "lton_nodegraph.h"

#include <QUuid>

namespace LTOVNodes {

class IMaterialDispatcher;

// Stateless queries on the node graphs of the 3D scene.
namespace GraphUtils {

// The material dispatcher among the graph's own nodes (sub-graphs are not searched): the first
// node of the dispatcher type, as the dispatcher interface. Null for a null graph, when there is
// none, or when the node of that type does not implement the interface.
IMaterialDispatcher *findMaterialDispatcher(const LTNodes::NodeGraph *graph);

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
