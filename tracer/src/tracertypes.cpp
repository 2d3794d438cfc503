#include "tracertypes.h"

#include "basegeometricdrawer.h"
#include "cameratool.h"
#include "nodecamera.h"
#include "nodecameradrawer.h"
#include "nodegeometricprimitive.h"
#include "nodetransform.h"
#include "objecttransformtool.h"

#include "lton_nodetypes.h"
#include "lton_tooltables.h"

namespace LTTracer {

void registerTracerTypes()
{
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        LTOVNodes::NodeTypes::camera(), &NodeCamera::create, &NodeCameraDrawer::create);
    LTOVNodes::BuiltinTools::registerTool(
        QUuid(QStringLiteral("cbc94bac-4f70-4177-8d3f-c6db9a41e46a")), &CameraTool::create,
        &CameraTool::status);
    LTOVNodes::BuiltinTools::registerTool(
        QUuid(QStringLiteral("dc819caa-fa29-45ae-882f-011057dce526")), &ObjectTransformTool::create,
        &ObjectTransformTool::status);
    // The transform node draws nothing itself.
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        QUuid(QStringLiteral("e6c96b40-8b7d-47d2-8213-6831dd0ab941")), &NodeTransform::create,
        nullptr);
    LTOVNodes::BuiltinNodeTypes::registerNodeType(
        QUuid(QStringLiteral("19d3a33a-2e91-4de9-a1fd-9612c400bfc6")),
        &NodeGeometricPrimitive::create, &BaseGeometricDrawer::create);
}

} // namespace LTTracer
