#include "lton_modellingtypes.h"

#include "lton_editelementstool.h"
#include "lton_makeeditable.h"
#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"

#include "lton_nodetypes.h"
#include "lton_toolfactory.h"
#include "lton_tooltables.h"

#include <QUuid>

namespace LTOVNodes {

namespace {

// The rows of the mesh editor's table that this library implements so far.
const char MakeEditableRow[] = "26df9804-8bef-4afc-9f65-695a82b846c8";
const char EditVerticesRow[] = "9f05a2a4-2f12-4b50-9905-6c2236e09264";
const char EditEdgesRow[] = "06ca6b54-8ebe-4105-8af7-a49f5ad6207e";
const char EditFacesRow[] = "b5b9f32d-6680-4917-a0ee-607c9f9d383b";

} // namespace

void registerModellingTypes()
{
    BuiltinNodeTypes::registerNodeType(
        NodeMeshEditor::m_descriptor.uuid, &NodeMeshEditor::create, &MeshEditorDrawer::create);

    BuiltinTools::registerTool(QUuid(QLatin1String(MakeEditableRow)), &createTool<MakeEditableTool>,
        &MakeEditableTool::status);
    BuiltinTools::registerTool(QUuid(QLatin1String(EditVerticesRow)), &createTool<EditVerticesTool>,
        &EditElementsTool::status);
    BuiltinTools::registerTool(
        QUuid(QLatin1String(EditEdgesRow)), &createTool<EditEdgesTool>, &EditElementsTool::status);
    BuiltinTools::registerTool(
        QUuid(QLatin1String(EditFacesRow)), &createTool<EditFacesTool>, &EditElementsTool::status);
}

} // namespace LTOVNodes
