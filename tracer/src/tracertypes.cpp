#include "tracertypes.h"

#include "nodecamera.h"

#include "lton_nodetypes.h"

namespace LTTracer {

void registerTracerTypes()
{
    // Drawers of the tracer's node types come with the drawing code; until then the types are
    // registered without one.
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodeTypes::camera(), &NodeCamera::create, nullptr);
}

} // namespace LTTracer
