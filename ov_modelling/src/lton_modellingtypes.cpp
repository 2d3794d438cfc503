#include "lton_modellingtypes.h"

#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"

#include "lton_nodetypes.h"

namespace LTOVNodes {

void registerModellingTypes()
{
    BuiltinNodeTypes::registerNodeType(
        NodeMeshEditor::m_descriptor.uuid, &NodeMeshEditor::create, &MeshEditorDrawer::create);
}

} // namespace LTOVNodes
