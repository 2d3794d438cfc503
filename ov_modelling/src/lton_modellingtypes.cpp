#include "lton_modellingtypes.h"

#include "lton_addtopologicalfacetool.h"
#include "lton_copypolylinetool.h"
#include "lton_createloftingobjecttool.h"
#include "lton_createobjecttool.h"
#include "lton_deletepolylinetool.h"
#include "lton_editelementstool.h"
#include "lton_elementoperationtools.h"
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

    // The one-shot element operations of the work modes' tables.
    const struct
    {
        const char *uuid;
        ToolCreateFunction create;
        ToolStatusFunction status;
    } elementOperations[] = {
        // Vertex table.
        {"34527303-8310-46ee-b801-42d06c2e836c", &FaceCreateTool::create, &FaceCreateTool::status},
        {"4cb0469b-6559-4f7b-a91e-fdf717c49607", &VertexDeleteTool::create,
            &VertexDeleteTool::status},
        {"0b453dd0-0aef-41f0-9ac2-e1aa56c77016", &WeldTool::create, &WeldTool::status},
        {"ac302b22-4c15-4ad3-8e4e-2d3f187bad9a", &VertexConnectionTool::create,
            &VertexConnectionTool::status},
        {"a6536a37-dd8a-4ced-9ded-daff2950cea2", &DistanceMeasurementTool::create,
            &DistanceMeasurementTool::status},
        // Edge table.
        {"a3a14827-6308-4057-88fe-1e38155cd6be", &EdgeDeleteTool::create, &EdgeDeleteTool::status},
        {"f4a56a6b-e3b5-4372-aa61-75807fb805e0", &SwitchSharpnessTool::create,
            &SwitchSharpnessTool::status},
        // Face table.
        {"fff42929-6cee-4c33-b693-0a5cb0e96055", &FaceRemeshTool::create, &FaceRemeshTool::status},
        {"f5437c8f-d660-41fb-9882-9c94d2fc7f0e", &FaceDeleteTool::create, &FaceDeleteTool::status},
        {"d0a68dff-d42e-4bfa-aa15-88b4dd50bb5c", &FaceTriangulateTool::create,
            &FaceTriangulateTool::status},
    };
    for (const auto &row : elementOperations)
        BuiltinTools::registerTool(QUuid(QLatin1String(row.uuid)), row.create, row.status);
}

} // namespace LTOVNodes
