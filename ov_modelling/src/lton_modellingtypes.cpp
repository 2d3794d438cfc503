#include "lton_modellingtypes.h"

#include "lton_addtopologicalfacetool.h"
#include "lton_copypolylinetool.h"
#include "lton_createloftingobjecttool.h"
#include "lton_copypaste.h"
#include "lton_createobjecttool.h"
#include "lton_deletepolylinetool.h"
#include "lton_detach_tool.h"
#include "lton_editelementstool.h"
#include "lton_join_tool.h"
#include "lton_lofter.h"
#include "lton_makeeditable.h"
#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"
#include "lton_objimporter.h"
#include "lton_splitpolylinetool.h"
#include "lton_switchsmoothflagtool.h"
#include "lton_vertexmodifier.h"
#include "lton_weldpolylinetool.h"

#include "basegeometricdrawer.h"

#include "lton_nodetypes.h"
#include "lton_toolfactory.h"
#include "lton_tooltables.h"

#include <QUuid>

namespace LTOVNodes {

namespace {

// The modifier's drawer: the plain drawer of geometric nodes over its own mesh.
IDrawer *createVertexModifierDrawer(
    const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer)
{
    auto *drawer = new LTTracer::BaseGeometricDrawer(context, node, graphDrawer);
    drawer->init();
    return drawer;
}

// The rows of the mesh editor's table that this library implements so far.
const char MakeEditableRow[] = "26df9804-8bef-4afc-9f65-695a82b846c8";
const char EditVerticesRow[] = "9f05a2a4-2f12-4b50-9905-6c2236e09264";
const char EditEdgesRow[] = "06ca6b54-8ebe-4105-8af7-a49f5ad6207e";
const char EditFacesRow[] = "b5b9f32d-6680-4917-a0ee-607c9f9d383b";
// Moving faces between objects: join and paste of the object and mesh tools, detach, copy and cut
// of the face work mode.
const char JoinRow[] = "54e28c0e-fb52-4ee3-bcd6-ff23c0001818";
const char PasteRow[] = "6254fa0c-ac43-41f4-97c7-31e1fb31ffe8";
const char DetachRow[] = "981afa0e-1a9b-44de-bccd-834d8f2356c4";
const char CopyRow[] = "a6d48b6e-d138-454c-85dd-e2d58b48b31c";
const char CutRow[] = "6a2c29f8-141e-4c54-804b-88d525b7b1ed";

} // namespace

void registerModellingTypes()
{
    BuiltinNodeTypes::registerNodeType(
        NodeMeshEditor::m_descriptor.uuid, &NodeMeshEditor::create, &MeshEditorDrawer::create);
    BuiltinNodeTypes::registerNodeType(
        ObjImporter::typeId(), &ObjImporter::create, &LTTracer::BaseGeometricDrawer::create);
    BuiltinNodeTypes::registerNodeType(
        VertexModifier::typeId(), &VertexModifier::create, &createVertexModifierDrawer);
    // The lofted object: not among the types a root offers (a root lists it after addNodeType).
    // Its drawer comes with the lofter's drawer; until then the type has none. The "Edit Line"
    // row of the creator's sub-tools keeps its placeholder until the line editor is there.
    BuiltinNodeTypes::registerNodeType(NodeLofter::m_descriptor.uuid, &NodeLofter::create, nullptr);
    BuiltinTools::registerTool(QUuid(QStringLiteral("34231da1-6d07-40d1-8c51-7cbedd394614")),
        &CreateLoftingObjectTool::create, &CreateLoftingObjectTool::status);
    BuiltinTools::registerTool(QUuid(QStringLiteral("037d5c68-6a1d-49a5-99d4-14172e70fa99")),
        &DeletePolylineTool::create, &DeletePolylineTool::status);
    BuiltinTools::registerTool(QUuid(QStringLiteral("0780a1f3-c6e1-4b45-bb44-46c2d8d381c4")),
        &CopyPolylineTool::create, &CopyPolylineTool::status);
    BuiltinTools::registerTool(QUuid(QStringLiteral("6f020995-927b-4ae3-8394-1f526f07051d")),
        &WeldPolylineTool::create, &WeldPolylineTool::status);
    BuiltinTools::registerTool(QUuid(QStringLiteral("46e4d1ab-1906-4d70-8170-a79debb6e332")),
        &SplitPolylineTool::create, &SplitPolylineTool::status);
    BuiltinTools::registerTool(QUuid(QStringLiteral("08f13e66-ef24-4f34-8935-11e809b80080")),
        &AddTopologicalFaceTool::create, &AddTopologicalFaceTool::status);
    BuiltinTools::registerTool(QUuid(QStringLiteral("25e6c965-41c7-4b33-8c1d-97211ec402a0")),
        &CreateObjectTool::create, &CreateObjectTool::status);
    BuiltinTools::registerTool(QUuid(QStringLiteral("dceb85d3-a1c0-4352-9ad1-58cc718a7bfa")),
        &SwitchSmoothFlagTool::create, &SwitchSmoothFlagTool::status);

    BuiltinTools::registerTool(QUuid(QLatin1String(MakeEditableRow)), &createTool<MakeEditableTool>,
        &MakeEditableTool::status);
    BuiltinTools::registerTool(QUuid(QLatin1String(EditVerticesRow)), &createTool<EditVerticesTool>,
        &EditElementsTool::status);
    BuiltinTools::registerTool(
        QUuid(QLatin1String(EditEdgesRow)), &createTool<EditEdgesTool>, &EditElementsTool::status);
    BuiltinTools::registerTool(
        QUuid(QLatin1String(EditFacesRow)), &createTool<EditFacesTool>, &EditElementsTool::status);
    BuiltinTools::registerTool(
        QUuid(QLatin1String(JoinRow)), &JoinTool::create, &JoinTool::status);
    BuiltinTools::registerTool(
        QUuid(QLatin1String(PasteRow)), &PasteTool::create, &PasteTool::status);
    BuiltinTools::registerTool(
        QUuid(QLatin1String(DetachRow)), &DetachTool::create, &DetachTool::status);
    BuiltinTools::registerTool(QUuid(QLatin1String(CopyRow)), &CopyTool::create, &CopyTool::status);
    BuiltinTools::registerTool(QUuid(QLatin1String(CutRow)), &CutTool::create, &CutTool::status);
}

} // namespace LTOVNodes
