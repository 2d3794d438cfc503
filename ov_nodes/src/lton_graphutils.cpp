#include "lton_graphutils.h"

#include "lton_materialdispatcher.h"

namespace LTOVNodes {

namespace {

// The type of the material dispatcher node.
const QUuid MaterialDispatcherType(QStringLiteral("7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4"));

} // namespace

namespace GraphUtils {

IMaterialDispatcher *findMaterialDispatcher(const LTNodes::NodeGraph *graph)
{
    if (!graph)
        return nullptr;
    return dynamic_cast<IMaterialDispatcher *>(graph->findFirstNode(MaterialDispatcherType, false));
}

} // namespace GraphUtils
} // namespace LTOVNodes
