#include "lton_modellingtypes.h"

#include "lton_addtopologicalfacetool.h"
#include "lton_align_tool.h"
#include "lton_bend_tool.h"
#include "lton_bin_export_tool.h"
#include "lton_boolean_tool.h"
#include "lton_bridge_tool.h"
#include "lton_center_object.h"
#include "lton_copypaste.h"
#include "lton_copypolylinetool.h"
#include "lton_createloftingobjecttool.h"
#include "lton_createobjecttool.h"
#include "lton_diamondsquare.h"
#include "lton_deletepolylinetool.h"
#include "lton_detach_tool.h"
#include "lton_edgeglue_tool.h"
#include "lton_edgeloop.h"
#include "lton_editelementstool.h"
#include "lton_editloftingpolylinetool.h"
#include "lton_elementoperationtools.h"
#include "lton_extender.h"
#include "lton_extrudeface_tool.h"
#include "lton_extruder.h"
#include "lton_fbx_export_tool.h"
#include "lton_flip_object_tool.h"
#include "lton_imagenode.h"
#include "lton_import_tool.h"
#include "lton_join_tool.h"
#include "lton_lanemark.h"
#include "lton_json_export_tool.h"
#include "lton_lathe.h"
#include "lton_lofter.h"
#include "lton_lofterdrawer.h"
#include "lton_makeeditable.h"
#include "lton_material_tools.h"
#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"
#include "lton_meshtexturing.h"
#include "lton_mirror_tool.h"
#include "lton_obj_export_tool.h"
#include "lton_objimporter.h"
#include "lton_path.h"
#include "lton_pattern.h"
#include "lton_road.h"
#include "lton_reset_transform.h"
#include "lton_restground_tool.h"
#include "lton_selection_tool.h"
#include "lton_script1dgen.h"
#include "lton_shell_tool.h"
#include "lton_slide_tool.h"
#include "lton_slope.h"
#include "lton_smoke.h"
#include "lton_splitpolylinetool.h"
#include "lton_spot.h"
#include "lton_stl_export_tool.h"
#include "lton_stone.h"
#include "lton_subdivision_modifier.h"
#include "lton_terrain.h"
#include "lton_switchsmoothflagtool.h"
#include "lton_text.h"
#include "lton_text_tool.h"
#include "lton_vertexmodifier.h"
#include "lton_weld_tool.h"
#include "lton_weldpolylinetool.h"
#include "lton_wood.h"

#include "basegeometricdrawer.h"

#include "lton_nodetypes.h"
#include "lton_toolfactory.h"
#include "lton_tooltables.h"

#include <QUuid>

namespace LTOVNodes {

namespace {

// The modifier's and the terrain's drawer: the plain drawer of geometric nodes over the node's own
// mesh.
IDrawer *createGeometricDrawer(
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
const char BooleanRow[] = "9a30a954-afcb-4b64-8d58-f0a1ea0e2aa8";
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
    // The UV atlases of the scene graph reach mesh editor nodes through this access.
    UvAtlasMeshAccess::install(&MeshEditorAtlasAccess::instance());
    BuiltinNodeTypes::registerNodeType(
        NodeMeshEditor::m_descriptor.uuid, &NodeMeshEditor::create, &MeshEditorDrawer::create);
    BuiltinNodeTypes::registerNodeType(
        ObjImporter::typeId(), &ObjImporter::create, &LTTracer::BaseGeometricDrawer::create);
    BuiltinNodeTypes::registerNodeType(
        VertexModifier::typeId(), &VertexModifier::create, &createGeometricDrawer);
    // The procedural terrain and its height generators.
    BuiltinNodeTypes::registerNodeType(
        NodeTerrain2::m_descriptor.uuid, &NodeTerrain2::create, &createGeometricDrawer);
    BuiltinNodeTypes::registerNodeType(NodeSpot::m_descriptor.uuid, &NodeSpot::create, nullptr);
    BuiltinNodeTypes::registerNodeType(NodeSlope::m_descriptor.uuid, &NodeSlope::create, nullptr);
    // The wood, stone and image textures.
    BuiltinNodeTypes::registerNodeType(NodeWood::m_descriptor.uuid, &NodeWood::create, nullptr);
    BuiltinNodeTypes::registerNodeType(NodeStone::m_descriptor.uuid, &NodeStone::create, nullptr);
    BuiltinNodeTypes::registerNodeType(NodeImage::m_descriptor.uuid, &NodeImage::create, nullptr);
    // The pattern, road and lane-mark textures.
    BuiltinNodeTypes::registerNodeType(
        NodePattern::m_descriptor.uuid, &NodePattern::create, nullptr);
    BuiltinNodeTypes::registerNodeType(NodeRoad::m_descriptor.uuid, &NodeRoad::create, nullptr);
    BuiltinNodeTypes::registerNodeType(
        NodeLaneMark::m_descriptor.uuid, &NodeLaneMark::create, nullptr);
    // The smoke and fog volume, the scripted generator, and the diamond-square generator, which
    // no root offers (code creates it with its create function).
    BuiltinNodeTypes::registerNodeType(
        NodeSmoke::m_descriptor.uuid, &NodeSmoke::create, &LTTracer::BaseGeometricDrawer::create);
    BuiltinNodeTypes::registerNodeType(
        NodeScript1DGen::m_descriptor.uuid, &NodeScript1DGen::create, nullptr);
    BuiltinNodeTypes::registerNodeType(
        DiamondSquare::m_descriptor.uuid, &DiamondSquare::create, nullptr);
    // The lofted object: not among the types a root offers (a root lists it after addNodeType).
    BuiltinNodeTypes::registerNodeType(
        NodeLofter::m_descriptor.uuid, &NodeLofter::create, &LofterDrawer::create);
    // The text object: its node with its drawer, and "Text Tool" of its table.
    BuiltinNodeTypes::registerNodeType(
        NodeText::m_descriptor.uuid, &NodeText::create, &TextDrawer::create);
    BuiltinTools::registerTool(QUuid(QStringLiteral("8e569bf1-f695-4964-ae76-f44b8922d3f8")),
        &TextObjectTool::create, &TextObjectTool::status);
    BuiltinTools::registerTool(QUuid(QStringLiteral("34231da1-6d07-40d1-8c51-7cbedd394614")),
        &CreateLoftingObjectTool::create, &CreateLoftingObjectTool::status);
    BuiltinTools::registerTool(QUuid(QStringLiteral("3be6d287-7638-4a4b-bd80-3c9a908d739b")),
        &EditLoftingPolylineTool::create, &EditLoftingPolylineTool::status);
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

    // The extrusion (not among the types a root offers) and the lathe, each with its main tool
    // and the sub-tools "Edit Line" and "Create Mesh".
    BuiltinNodeTypes::registerNodeType(
        NodeExtruder::m_descriptor.uuid, &NodeExtruder::create, &ExtruderDrawer::create);
    BuiltinNodeTypes::registerNodeType(
        NodeLathe::m_descriptor.uuid, &NodeLathe::create, &LatheDrawer::create);
    BuiltinTools::registerTool(QUuid(QStringLiteral("73d6b59d-9482-4741-860f-80fc4d9c3676")),
        &ExtrudeObjectTool::create, &ExtrudeObjectTool::status);
    BuiltinTools::registerTool(QUuid(QStringLiteral("3f01c235-1e8b-43fb-ac74-ebefb0c085b5")),
        &EditExtruderLineTool::create, &EditExtruderLineTool::status);
    BuiltinTools::registerTool(QUuid(QStringLiteral("bee4be3a-f6bf-4459-8de8-0f789aecec29")),
        &CreateExtruderObjectTool::create, &CreateExtruderObjectTool::status);
    BuiltinTools::registerTool(QUuid(QStringLiteral("acf4ba61-9edb-4596-b666-7829f0f44622")),
        &LatheObjectTool::create, &LatheObjectTool::status);
    BuiltinTools::registerTool(QUuid(QStringLiteral("385ca1cd-ca7f-4931-8c6d-9a922cad1e3b")),
        &LatheLineEditorTool::create, &LatheLineEditorTool::status);
    BuiltinTools::registerTool(QUuid(QStringLiteral("c9c24b25-c098-459f-9428-cd5726ebde19")),
        &LatheCreateMeshTool::create, &LatheCreateMeshTool::status);
    // The motion path, offered by every root, with "Motion Path" and "Bind Object to Path".
    BuiltinNodeTypes::registerNodeType(
        NodePath::m_descriptor.uuid, &NodePath::create, &PathDrawer::create);
    BuiltinTools::registerTool(QUuid(QStringLiteral("3a93ef2b-6f11-47e6-b21a-aa00f9abb09a")),
        &PathTool::create, &PathTool::status);
    BuiltinTools::registerTool(QUuid(QStringLiteral("254f95bc-7a43-49b3-8b01-9ca0d110a2a7")),
        &BindPathTool::create, &BindPathTool::status);

    BuiltinTools::registerTool(QUuid(QLatin1String(MakeEditableRow)), &createTool<MakeEditableTool>,
        &MakeEditableTool::status);
    BuiltinTools::registerTool(QUuid(QLatin1String(EditVerticesRow)), &createTool<EditVerticesTool>,
        &EditElementsTool::status);
    BuiltinTools::registerTool(
        QUuid(QLatin1String(EditEdgesRow)), &createTool<EditEdgesTool>, &EditElementsTool::status);
    BuiltinTools::registerTool(
        QUuid(QLatin1String(EditFacesRow)), &createTool<EditFacesTool>, &EditElementsTool::status);

    // The tools of the work modes' and the mesh editor's tables, each under its row.
    const struct
    {
        const char *uuid;
        ToolCreateFunction create;
        ToolStatusFunction status;
    } rows[] = {
        // One-shot element operations: vertex table.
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
        // The face extrusion (face work mode) and the bend of the mesh editor's own table.
        {"938470d0-9f1c-42b3-8bfb-983e71db8bca", &ExtrudeFaceTool::create,
            &ExtrudeFaceTool::status},
        {"83cf2597-3282-49a0-8a4f-5177689e8eb3", &BendTool::create, &BendTool::status},
        // Whole-mesh operations of the mesh editor's own table.
        {"878f95cb-f239-43d0-b5a0-1985b16f8ae9", &FillHolesTool::create, &FillHolesTool::status},
        {"7e2acb35-af20-4dbb-8c47-37f3bf71871c", &GlobalRemeshTool::create,
            &GlobalRemeshTool::status},
        {"5143334b-bc92-4b57-8f54-f0dac6f397e1", &MeshTriangulateTool::create,
            &MeshTriangulateTool::status},
        {"d0b7cd5b-8bc8-4dcf-9dbd-8d5594c631f0", &UpdateNormalsTool::create,
            &UpdateNormalsTool::status},
        // Edge loops (face work mode and object table), the edge slide and the element
        // selection tools of the three work modes.
        {"097508ee-f303-427a-9b9f-67408c96a27b", &EdgeLoopTool::create, &EdgeLoopTool::status},
        {"e1430abd-0cb7-4b24-95c1-742849929ab8", &EdgeLoopTool::create, &EdgeLoopTool::status},
        {"37b67369-e798-4f1f-abe4-b6f66bca0385", &SlideTool::create, &SlideTool::status},
        {"7eed2697-ded0-401d-b37b-eea09f33e8d8", &ShrinkVertexSelectionTool::create,
            &ShrinkVertexSelectionTool::status},
        {"a12fa21a-a769-4906-a20a-b4ba4cad3ad3", &ExpandVertexSelectionTool::create,
            &ExpandVertexSelectionTool::status},
        {"a42322c1-4717-4e20-a964-85d2867cd078", &SelectByElementVertexTool::create,
            &SelectByElementVertexTool::status},
        {"783e6303-912d-4147-aa07-d2dcda83f036", &InvertSelectionVertexTool::create,
            &InvertSelectionVertexTool::status},
        {"747fd7b7-81a9-4c65-b118-4b47065fa56d", &SelectLoopVertexTool::create,
            &SelectLoopVertexTool::status},
        {"8d9409da-1f17-4aed-9eb6-b9a8d1f78851", &ShrinkEdgeSelectionTool::create,
            &ShrinkEdgeSelectionTool::status},
        {"72286e06-67da-44c1-a6f3-f0b5cb632001", &ExpandEdgeSelectionTool::create,
            &ExpandEdgeSelectionTool::status},
        {"f7a3e2a9-ea47-45c4-8217-27e9ab440f86", &SelectByElementEdgeTool::create,
            &SelectByElementEdgeTool::status},
        {"984e40ef-849c-460c-83cc-4673ab59df2f", &InvertSelectionEdgeTool::create,
            &InvertSelectionEdgeTool::status},
        {"98d4df88-4888-4480-a8f8-a7c5bcb2d1ee", &SelectLoopEdgeTool::create,
            &SelectLoopEdgeTool::status},
        {"561b5135-626d-4a21-b630-9f89db4f2319", &ShrinkFaceSelectionTool::create,
            &ShrinkFaceSelectionTool::status},
        {"00ced6c2-451c-41cf-80d3-146da8ea7ddb", &ExpandFaceSelectionTool::create,
            &ExpandFaceSelectionTool::status},
        {"d60c320a-1155-4772-8d8b-4e89491ecddb", &SelectLoopFaceTool::create,
            &SelectLoopFaceTool::status},
        {"875f63d2-2787-455b-a82a-48d2e0847861", &SelectByElementFaceTool::create,
            &SelectByElementFaceTool::status},
        {"1da199e9-b483-4c50-9d2f-ef08b4c7c0eb", &InvertSelectionFaceTool::create,
            &InvertSelectionFaceTool::status},
        {"0f957e3d-7ef9-4e91-80e4-d35747dcab04", &SameMaterialSelectionTool::create,
            &SameMaterialSelectionTool::status},
        {BooleanRow, &BooleanTool::create, &BooleanTool::status},
        // Moving faces between objects.
        {JoinRow, &JoinTool::create, &JoinTool::status},
        {PasteRow, &PasteTool::create, &PasteTool::status},
        {DetachRow, &DetachTool::create, &DetachTool::status},
        {CopyRow, &CopyTool::create, &CopyTool::status},
        {CutRow, &CutTool::create, &CutTool::status},
        // Extrude edge (edge work mode), bridge (face work mode), and the mirror, shell and
        // subdivision rows of the object and mesh tools.
        {"4e4992ef-5e01-4db3-8879-c0673afc05eb", &ExtenderTool::create, &ExtenderTool::status},
        {"55bf5b67-77d1-40f7-9168-d7985c1aee51", &BridgeTool::create, &BridgeTool::status},
        {"0918be61-0a3a-4092-aa8f-2c85b1ea038c", &MirrorTool::create, &MirrorTool::status},
        {"46bfde44-8893-46a7-b184-a0ed541d7eb8", &ShellTool::create, &ShellTool::status},
        {"10445067-a720-4776-b263-06aec1f23ff6", &CCSubdivisionModifierTool::create,
            &CCSubdivisionModifierTool::status},
        {"d8bd4de6-1190-4983-a714-bf34e7456649", &SubdivisionCollapseTool::create,
            &SubdivisionCollapseTool::status},
        // Weld by threshold (object table and vertex work mode), edge glue (edge work mode), align
        // vertices (vertex work mode), the object tools flip normals, reset transform and center
        // object, and rest on ground (the transform node's object-mode table).
        {"0ef21c1b-2b7d-4544-8ae2-22f798f1a6b1", &WeldByThresholdTool::create,
            &WeldByThresholdTool::status},
        {"d7e62176-5d08-4678-9b51-501a047002b7", &WeldByThresholdVerticesTool::create,
            &WeldByThresholdVerticesTool::status},
        {"e5a7665a-c7ff-45d0-b389-a0994475e5f1", &EdgeGlueTool::create, &EdgeGlueTool::status},
        {"2649de78-81dd-472e-bee0-7ccdc1cdd0a2", &AlignVerticesTool::create,
            &AlignVerticesTool::status},
        {"91d7da00-5edc-436e-98ae-d5d455f66a03", &FlipObjectTool::create, &FlipObjectTool::status},
        {"f2814512-6fea-41e3-b702-cb5cc1fe14c8", &ResetTransformTool::create,
            &ResetTransformTool::status},
        {"2aa831b5-c1ad-4de2-ba7c-b52996090db7", &CenterObjectTool::create,
            &CenterObjectTool::status},
        {"97701141-2231-4f1f-8f42-8f37d094b9e9", &RestGroundTool::create, &RestGroundTool::status},
        // The OBJ, JSON geometry, binary scene and FBX exports of the mesh editor's table.
        {"9852a101-3e63-4436-b28e-274956409cd2", &ObjExportTool::create, &ObjExportTool::status},
        {"eaca415a-7284-47c6-bbf1-444910b9a6d4", &JsonGeomteryExportTool::create,
            &JsonGeomteryExportTool::status},
        {"6fe96e79-26fb-464b-b7f1-3667255d38ea", &PMBinExportTool::create,
            &PMBinExportTool::status},
        {"d714e76c-713f-4eb1-bc1b-9b6bde1f8d0b", &FBXExportTool::create, &FBXExportTool::status},
        // The STL export and the OBJ import of the same table.
        {"3dd74b82-7482-4cac-9cdc-8ddc78f8ee76", &StlExportTool::create, &StlExportTool::status},
        {"ed93d437-676f-42c4-95d6-0a94369b4ee5", &ImportTool::create, &ImportTool::status},
        // UV mapping of the face work mode and of the object, and the texture removal.
        {"8189724a-8b68-4ca1-b9a0-8efefe5c18e2", &UVMappingTool::create,
            &UVMappingTool::status_face_mode},
        {"c7a94280-f21c-482a-91ea-07d7d1c1c4e2", &UVMappingTool::create_object_mode,
            &UVMappingTool::status_object_mode},
        {"fcde7dca-82d2-4331-8f52-ffa7844f8973", &RemoveTextureTool::create,
            &RemoveTextureTool::status},
    };
    for (const auto &row : rows)
        BuiltinTools::registerTool(QUuid(QLatin1String(row.uuid)), row.create, row.status);
}

} // namespace LTOVNodes
