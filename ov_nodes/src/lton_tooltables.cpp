/*
 * Turns static lists of row texts into the descriptor tables that BuiltinTools hands out, and lets
 * create and status functions be plugged into the rows later. The first call that needs a table
 * builds all of them in one go: texts are translated, uuids parsed, placeholders set and parent
 * rows linked to their sub-tool tables. From then on lookups by table index and by uuid reach the
 * same row objects, so a registration shows through pointers handed out earlier. The build order
 * matters, because a parent row stores the address of a sub-tool table that must already be
 * complete.
 */
#include "lton_tooltables.h"

#include <QCoreApplication>
#include <QDebug>
#include <QtGlobal>

#include <vector>

namespace LTOVNodes {

namespace {

// Captions, categories and help texts are translated in this context when the tables are built:
// the context that every tool table of the system translates its texts in.
const char *const TranslationContext = "QObject";

// What an unregistered row does: it creates nothing and is never applicable.
ITool *unregisteredCreate(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    // The arguments play no part, and no warning is written here. What counts is the address of
    // this function: a row holding it has a create function that is not null, so the table does
    // not end there, and isRegistered compares against it.
    Q_UNUSED(graphs)
    Q_UNUSED(dispatcher)
    Q_UNUSED(callback)
    Q_UNUSED(params)
    return nullptr;
}

// Stands in for a missing status function, both in fresh rows and in rows registered with a null
// one. Besides answering 0 it clears the caller's parameter pointer, so no leftover value can be
// taken for a container made here; params itself may be null.
int unregisteredStatus(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **params)
{
    Q_UNUSED(graphs)
    if (params)
        *params = nullptr;
    // The same 0 comes back for every selection, an empty list included, because graphs is not
    // looked at.
    return 0;
}

// Marks a row without a sub-tool table.
const int NoSubTools = -1;

// One row as the table lists it, texts untranslated; key is a Qt key code with modifiers, 0 for
// no shortcut.
struct RowText
{
    // Source text for the translation. It need not be unique: "Edit Line" stands in three tables,
    // so rows are told apart by uuid.
    const char *name;
    // The uuid in text form, parsed when the tables are built. Registration finds its row through
    // this value alone, so changing it cuts the row off from the code that registers under the old
    // one.
    const char *uuid;
    // A dotted path such as "Tool.Object.Modifier". It goes through the translator like the
    // caption, so the descriptor may hold a different text from the one listed here.
    const char *category;
    // Source text of the help line, translated together with name and category.
    const char *help;
    // Copied without translation. Rows may share an icon: both Weld by Threshold rows name the
    // same one.
    const char *icon;
    // Copied without translation. It often carries a suffix where captions repeat: "Select Loop"
    // has the tags "Select Loop Vertices", "Select Loop Edges" and "Select Loop Faces".
    const char *helpTag;
    // Modifier and key are added into one int: Qt::CTRL + Qt::Key_E is 0x04000000 + 0x45 =
    // 0x04000045. The same code may occur in several tables, as Qt::Key_Delete does in the vertex,
    // edge and face tables.
    int key;
    // Ends up in the descriptor's autoActivate. The rows here use 0 or 1; the 1s are Object Mode,
    // Camera Tool and the three Edit Line rows.
    int priority;
    // A BuiltinTools::Table value naming the table of sub-tools, or NoSubTools. The marker has to
    // be negative, since 0 is a real table, NodeTransform. An index is kept here rather than a
    // pointer because the descriptor tables do not exist yet when these lists are defined.
    int subTable;
};

// LTTracer::NodeTransform
const RowText nodeTransformRows[] = {
    {"Object Mode", "dc819caa-fa29-45ae-882f-011057dce526", "WorkMode.Object",
        "Move, scale or rotate an object", "ObjectModeIcon", "Object Mode", Qt::Key_O, 1,
        NoSubTools},
    {"Group", "15e17092-8e3e-438c-98a8-f958d75102d1", "Tool.Object.Modifier",
        "Group several object into one", "GroupIcon", "Group", Qt::Key_G, 0, NoSubTools},
    {"UnGroup", "a3783d96-3e67-4f16-a701-282b49bbb39a", "Tool.Object.Modifier",
        "Break a group of objects", "UngroupIcon", "Ungroup", Qt::Key_U, 0, NoSubTools},
    {"Rest On Ground", "97701141-2231-4f1f-8f42-8f37d094b9e9", "Tool.Object.Modifier",
        "Drops the selected object on the Z axis until it rests on the underlying object.",
        "RestGroundIcon", "RestGround", Qt::CTRL + Qt::Key_R, 0, NoSubTools},
};

// LTTracer::NodeArrayInstancer
const RowText nodeArrayInstancerRows[] = {
    {"Array Instancing", "fa2281c4-4d05-4a35-8ac8-f8b61ed51b1e", "Tool.Object.Modifier",
        "This tool creates instances of the geometric object(s) it is applied to. The instances "
        "can be distributed randomly or in a grid structure.",
        "ArrayInstancingIcon", "ArrayInstancing", 0, 0, NoSubTools},
};

// LTTracer::NodeCircleInstancer
const RowText nodeCircleInstancerRows[] = {
    {"Circle Instancing", "a1c13086-57dd-4cca-9a0b-998e7c55305b", "Tool.Object.Modifier",
        "This tool creates instances of the geometric object(s) it is applied to in a circular "
        "formation. The instances can be distributed randomly or in a uniform structure.",
        "CircleInstancingIcon", "CircleInstancing", 0, 0, NoSubTools},
};

// LTOVNodes::NodeMeshEditor
const RowText nodeMeshEditorRows[] = {
    {"Make Editable", "26df9804-8bef-4afc-9f65-695a82b846c8", "Tool.Object.Modifier",
        "Tessellate a mathematical shape into a polygon mesh", "MakeEditableIcon", "Make Editable",
        Qt::CTRL + Qt::Key_E, 0, NoSubTools},
    {"Edit Vertices", "9f05a2a4-2f12-4b50-9905-6c2236e09264", "WorkMode.Vertex",
        "Edit vertices of a mesh", "EditVerticesIcon", "Edit Vertices", 0, 0,
        BuiltinTools::EditVerticesTool},
    {"Edit Edges", "06ca6b54-8ebe-4105-8af7-a49f5ad6207e", "WorkMode.Edge", "Edit edges of a mesh",
        "EditEdgeIcon", "Edit Edges", 0, 0, BuiltinTools::EditEdgesTool},
    {"Edit Faces", "b5b9f32d-6680-4917-a0ee-607c9f9d383b", "WorkMode.Face", "Edit faces of a mesh",
        "EditFacesIcon", "Edit Faces", 0, 0, BuiltinTools::EditFacesTool},
    {"Subdivision (C-Clark)", "10445067-a720-4776-b263-06aec1f23ff6", "Tool.Mesh.Modifier",
        "Catmull-Clark based Mesh Subdivision", "CCSubdivisionIcon", "Subdivision (C-Clark)",
        Qt::Key_S, 0, NoSubTools},
    {"Subdivision Collapse", "d8bd4de6-1190-4983-a714-bf34e7456649", "Tool.Mesh.Modifier",
        "Subdivision Collapse", "SubdivisionCollapseIcon", "Subdivision Collapse", 0, 0,
        NoSubTools},
    {"Fill Holes", "878f95cb-f239-43d0-b5a0-1985b16f8ae9", "Tool.Mesh.Modifier", "Fill Holes",
        "FillHolesIcon", "Fill Holes", 0, 0, NoSubTools},
    {"Global Remesh", "7e2acb35-af20-4dbb-8c47-37f3bf71871c", "Tool.Mesh.Modifier", "Global Remesh",
        "GlobalRemeshIcon", "Global Remesh", 0, 0, NoSubTools},
    {"Triangulate Mesh", "5143334b-bc92-4b57-8f54-f0dac6f397e1", "Tool.Mesh.Modifier",
        "Triangulates the Mesh", "MeshTriangulateIcon", "Triangulate Mesh", 0, 0, NoSubTools},
    {"Update Normals", "d0b7cd5b-8bc8-4dcf-9dbd-8d5594c631f0", "Tool.Mesh.Modifier",
        "Update Normals", "UpdateNormalsIcon", "Update Normals", 0, 0, NoSubTools},
    {"Bend", "83cf2597-3282-49a0-8a4f-5177689e8eb3", "Tool.Object.Modifier", "Bend mesh",
        "BendIcon", "Bend", Qt::CTRL + Qt::Key_B, 0, NoSubTools},
    {"Edge Loop", "e1430abd-0cb7-4b24-95c1-742849929ab8", "Tool.Object.Modifier", "Edge loop",
        "EdgeLoopIcon", "Edge Loop Object", Qt::Key_D, 0, NoSubTools},
    {"Mirror Mesh", "0918be61-0a3a-4092-aa8f-2c85b1ea038c", "Tool.Object.Modifier", "Mirror Mesh",
        "MirrorMeshIcon", "Mirror Mesh", Qt::CTRL + Qt::Key_M, 0, NoSubTools},
    {"Boolean", "9a30a954-afcb-4b64-8d58-f0a1ea0e2aa8", "Tool.Object.Modifier",
        "Boolean operation over two meshes", "BooleanIcon", "Boolean", 0, 0, NoSubTools},
    {"Join", "54e28c0e-fb52-4ee3-bcd6-ff23c0001818", "Tool.Object.Modifier",
        "Join two meshes together.", "JoinIcon", "Join", 0, 0, NoSubTools},
    {"Paste", "6254fa0c-ac43-41f4-97c7-31e1fb31ffe8", "Tool.Object.CopyPaste", "Paste", "PasteIcon",
        "Paste", Qt::CTRL + Qt::Key_V, 0, NoSubTools},
    {"Shell", "46bfde44-8893-46a7-b184-a0ed541d7eb8", "Tool.Object.Modifier", "Shell tool.",
        "ShellIcon", "Shell", Qt::CTRL + Qt::Key_E, 0, NoSubTools},
    {"UV Mapping", "c7a94280-f21c-482a-91ea-07d7d1c1c4e2", "Tool.Object.Modifier", "UV Mapping",
        "UVMappingIcon", "UV Mapping Object", 0, 0, NoSubTools},
    {"Remove Texture", "fcde7dca-82d2-4331-8f52-ffa7844f8973", "Tool.Object.Modifier",
        "Remove texture tool.", "RemoveTextureIcon", "Remove Texture", 0, 0, NoSubTools},
    {"Reset Transforms", "f2814512-6fea-41e3-b702-cb5cc1fe14c8", "Tool.Object.Modifier",
        "Reset Transforms", "ResetTransformsIcon", "ResetTransform", 0, 0, NoSubTools},
    {"Center Object", "2aa831b5-c1ad-4de2-ba7c-b52996090db7", "Tool.Object.Modifier",
        "Center Object", "CenterObjectIcon", "CenterObject", 0, 0, NoSubTools},
    {"OBJ Export", "9852a101-3e63-4436-b28e-274956409cd2", "Tool.Object.Exporter", "OBJ Export",
        "ObjExportIcon", "ObjExport", 0, 0, NoSubTools},
    {"STL Export", "3dd74b82-7482-4cac-9cdc-8ddc78f8ee76", "Tool.Object.Exporter", "STL Export",
        "StlExportIcon", "StlExport", 0, 0, NoSubTools},
    {"BIN Export", "6fe96e79-26fb-464b-b7f1-3667255d38ea", "Tool.Object.Exporter", "BIN Export",
        "BinExportIcon", "BinExport", 0, 0, NoSubTools},
    {"Json Geometry Export", "eaca415a-7284-47c6-bbf1-444910b9a6d4", "Tool.Object.Exporter",
        "Json Geometry Export", "ObjExportIcon", "JsonGeometryExport", 0, 0, NoSubTools},
    {"FBX Export", "d714e76c-713f-4eb1-bc1b-9b6bde1f8d0b", "Tool.Object.Exporter", "FBX Export",
        "FbxExportIcon", "FbxExport", 0, 0, NoSubTools},
    {"OBJ Import", "ed93d437-676f-42c4-95d6-0a94369b4ee5", "Tool.Object.Importer", "OBJ Import",
        "ObjImportIcon", "ObjImport", 0, 0, NoSubTools},
    {"Flip Normals", "91d7da00-5edc-436e-98ae-d5d455f66a03", "Tool.Object.Modifier", "Flip Normals",
        "FlipNormalsIcon", "FlipNormals", 0, 0, NoSubTools},
    {"Weld by Threshold", "0ef21c1b-2b7d-4544-8ae2-22f798f1a6b1", "Tool.Object.Modifier",
        "Weld by Threshold", "WeldByThresholdIcon", "Weld by Threshold", 0, 0, NoSubTools},
};

// LTOVNodes::NodePath
const RowText nodePathRows[] = {
    {"Motion Path", "3a93ef2b-6f11-47e6-b21a-aa00f9abb09a", "Tool.Object.Creator",
        "Creates / Edits motion trajectories for camera and objects", "PathToolIcon", "Motion Path",
        0, 0, NoSubTools},
    {"Bind Object to Path", "254f95bc-7a43-49b3-8b01-9ca0d110a2a7", "Tool.Object.Modifier",
        "Binds the object to the motion trajectory", "BindPathIcon", "Bind Object to Path", 0, 0,
        NoSubTools},
};

// LTTracer::NodeCamera
const RowText nodeCameraRows[] = {
    {"Camera Tool", "cbc94bac-4f70-4177-8d3f-c6db9a41e46a", "Tool.Camera",
        "Allows to move the camera, adjust its view direction and angle", "CameraToolIcon",
        "Camera Tool", Qt::Key_C, 1, NoSubTools},
};

// LTOVNodes::NodeText
const RowText nodeTextRows[] = {
    {"Text Tool", "8e569bf1-f695-4964-ae76-f44b8922d3f8", "Tool.Object.Creator",
        "Create a Mesh based Text Object", "CreateTextObjectIcon", "Text Tool", 0, 0, NoSubTools},
};

// LTOVNodes::NodeLathe
const RowText nodeLatheRows[] = {
    {"Lathe Tool", "acf4ba61-9edb-4596-b666-7829f0f44622", "Tool.Object.Creator",
        "Create a Lathe Tool Instance", "CreateLatheObjectIcon", "Lathe Tool", 0, 0,
        BuiltinTools::LatheObjectTool},
};

// LTOVNodes::EditVerticesTool
const RowText editVerticesToolRows[] = {
    {"Create Face", "34527303-8310-46ee-b801-42d06c2e836c", "Tool.Object.Modifier",
        "Create face on vertices selected", "CreateFaceIcon", "Create Face", Qt::Key_F, 0,
        NoSubTools},
    {"Delete Vertex", "4cb0469b-6559-4f7b-a91e-fdf717c49607", "Tool.Object.Modifier",
        "Delete vertex(s) of a mesh", "DeleteVertexIcon", "Delete Vertex", Qt::Key_Delete, 0,
        NoSubTools},
    {"Weld Vertices", "0b453dd0-0aef-41f0-9ac2-e1aa56c77016", "Tool.Object.Modifier",
        "Weld vertices of a mesh", "WeldVertexIcon", "Weld Vertices", Qt::CTRL + Qt::Key_W, 0,
        NoSubTools},
    {"Shrink Selection", "7eed2697-ded0-401d-b37b-eea09f33e8d8", "Tool.Object.Modifier",
        "Shrink Selection", "ShrinkSelectionIcon", "Shrink Selection Vertices", Qt::Key_BracketLeft,
        0, NoSubTools},
    {"Expand Selection", "a12fa21a-a769-4906-a20a-b4ba4cad3ad3", "Tool.Object.Modifier",
        "Expand Selection", "ExpandSelectionIcon", "Expand Selection Vertices",
        Qt::Key_BracketRight, 0, NoSubTools},
    {"Select by Element", "a42322c1-4717-4e20-a964-85d2867cd078", "Tool.Object.Modifier",
        "Select by Element", "SelectbyElementIcon", "Select by Element Vertices", 0, 0, NoSubTools},
    {"Invert Selection", "783e6303-912d-4147-aa07-d2dcda83f036", "Tool.Object.Modifier",
        "Invert Selection", "InvertSelectionIcon", "Invert Selection Vertices", 0, 0, NoSubTools},
    {"Vertex Connection", "ac302b22-4c15-4ad3-8e4e-2d3f187bad9a", "Tool.Object.Modifier",
        "Vertex Connection", "VertexConnectionIcon", "Vertex Connection", 0, 0, NoSubTools},
    {"Select Loop", "747fd7b7-81a9-4c65-b118-4b47065fa56d", "Tool.Object.Modifier", "Select Loop",
        "SelectLoopIcon", "Select Loop Vertices", Qt::CTRL + Qt::Key_D, 0, NoSubTools},
    {"Align Vertices", "2649de78-81dd-472e-bee0-7ccdc1cdd0a2", "Tool.Object.Modifier",
        "Transforms selected Vertices to a particular location in 3D space along the chosen Axis.",
        "AlignVerticesIcon", "Align Vertices", 0, 0, NoSubTools},
    {"Measure Distance", "a6536a37-dd8a-4ced-9ded-daff2950cea2", "Tool.Object.Modifier",
        "Measure Distance", "MeasureDistanceIcon", "Measure Distance", 0, 0, NoSubTools},
    {"Weld by Threshold", "d7e62176-5d08-4678-9b51-501a047002b7", "Tool.Object.Modifier",
        "Weld By Threshold", "WeldByThresholdIcon", "Weld By Threshold Vertices", 0, 0, NoSubTools},
};

// LTOVNodes::EditEdgesTool
const RowText editEdgesToolRows[] = {
    {"Delete Edge", "a3a14827-6308-4057-88fe-1e38155cd6be", "Tool.Object.Modifier",
        "Delete edge(s) of a mesh", "DeleteEdgeIcon", "Delete Edge", Qt::Key_Delete, 0, NoSubTools},
    {"Switch Sharpness", "f4a56a6b-e3b5-4372-aa61-75807fb805e0", "Tool.Object.Modifier",
        "Switch Sharpness of the Edge", "SwitchSharpnessIcon", "Switch Sharpness", 0, 0,
        NoSubTools},
    {"Shrink Selection", "8d9409da-1f17-4aed-9eb6-b9a8d1f78851", "Tool.Object.Modifier",
        "Shrink Selection", "ShrinkSelectionIcon", "Shrink Selection Edges", Qt::Key_BracketLeft, 0,
        NoSubTools},
    {"Expand Selection", "72286e06-67da-44c1-a6f3-f0b5cb632001", "Tool.Object.Modifier",
        "Expand Selection", "ExpandSelectionIcon", "Expand Selection Edges", Qt::Key_BracketRight,
        0, NoSubTools},
    {"Select by Element", "f7a3e2a9-ea47-45c4-8217-27e9ab440f86", "Tool.Object.Modifier",
        "Select by Element", "SelectbyElementIcon", "Select by Element Edges", 0, 0, NoSubTools},
    {"Invert Selection", "984e40ef-849c-460c-83cc-4673ab59df2f", "Tool.Object.Modifier",
        "Invert Selection", "InvertSelectionIcon", "Invert Selection Edges", 0, 0, NoSubTools},
    {"Select Loop", "98d4df88-4888-4480-a8f8-a7c5bcb2d1ee", "Tool.Object.Modifier", "Select Loop",
        "SelectLoopIcon", "Select Loop Edges", Qt::CTRL + Qt::Key_D, 0, NoSubTools},
    {"Extrude Edge", "4e4992ef-5e01-4db3-8879-c0673afc05eb", "Tool.Object.Modifier", "Extrude Edge",
        "ExtrudeEdgeIcon", "Extrude Edge", Qt::Key_X, 0, NoSubTools},
    {"Slide Tool", "37b67369-e798-4f1f-abe4-b6f66bca0385", "Tool.Object.Modifier", "Slide Tool",
        "SlideToolIcon", "Slide Tool", Qt::ALT + Qt::Key_D, 0, NoSubTools},
    {"Edge Glue", "e5a7665a-c7ff-45d0-b389-a0994475e5f1", "Tool.Object.Modifier", "Edge Glue",
        "EdgeglueIcon", "Edge Glue", 0, 0, NoSubTools},
};

// LTOVNodes::EditFacesTool
const RowText editFacesToolRows[] = {
    {"Extrude Face", "938470d0-9f1c-42b3-8bfb-983e71db8bca", "Tool.Object.Modifier",
        "Extrude face(s) of a mesh", "ExtrudeFaceIcon", "Extrude Face", Qt::Key_X, 0, NoSubTools},
    {"Remesh Face", "fff42929-6cee-4c33-b693-0a5cb0e96055", "Tool.Object.Modifier",
        "Remesh face(s) of a mesh", "RemeshFaceIcon", "Remesh Face", 0, 0, NoSubTools},
    {"Delete Face", "f5437c8f-d660-41fb-9882-9c94d2fc7f0e", "Tool.Object.Modifier",
        "Delete face(s) of a mesh", "DeleteFaceIcon", "Delete Face", Qt::Key_Delete, 0, NoSubTools},
    {"Triangulate Face", "d0a68dff-d42e-4bfa-aa15-88b4dd50bb5c", "Tool.Object.Modifier",
        "Triangulate face(s) of a mesh", "TriangulateFaceIcon", "Triangulate Face", 0, 0,
        NoSubTools},
    {"Edge Loop", "097508ee-f303-427a-9b9f-67408c96a27b", "Tool.Object.Modifier", "Edge loop",
        "EdgeLoopIcon", "Edge Loop Faces", Qt::Key_D, 0, NoSubTools},
    {"Shrink Selection", "561b5135-626d-4a21-b630-9f89db4f2319", "Tool.Object.Modifier",
        "Shrink Selection", "ShrinkSelectionIcon", "Shrink Selection Faces", Qt::Key_BracketLeft, 0,
        NoSubTools},
    {"Expand Selection", "00ced6c2-451c-41cf-80d3-146da8ea7ddb", "Tool.Object.Modifier",
        "Expand Selection", "ExpandSelectionIcon", "Expand Selection Faces", Qt::Key_BracketRight,
        0, NoSubTools},
    {"Select Loop", "d60c320a-1155-4772-8d8b-4e89491ecddb", "Tool.Object.Modifier", "Select Loop",
        "SelectLoopIcon", "Select Loop Faces", Qt::CTRL + Qt::Key_D, 0, NoSubTools},
    {"Select by Element", "875f63d2-2787-455b-a82a-48d2e0847861", "Tool.Object.Modifier",
        "Select by Element", "SelectbyElementIcon", "Select by Element Faces", 0, 0, NoSubTools},
    {"Invert Selection", "1da199e9-b483-4c50-9d2f-ef08b4c7c0eb", "Tool.Object.Modifier",
        "Invert Selection", "InvertSelectionIcon", "Invert Selection Faces", 0, 0, NoSubTools},
    {"Select by Material", "0f957e3d-7ef9-4e91-80e4-d35747dcab04", "Tool.Object.Modifier",
        "Select by Material", "SelectByMaterialIcon", "Select by Material", 0, 0, NoSubTools},
    {"UV Mapping", "8189724a-8b68-4ca1-b9a0-8efefe5c18e2", "Tool.Object.Modifier", "UV Mapping",
        "UVMappingIcon", "UV Mapping Faces", 0, 0, NoSubTools},
    {"Bridge", "55bf5b67-77d1-40f7-9168-d7985c1aee51", "Tool.Object.Modifier", "Bridge",
        "BridgeIcon", "Bridge", Qt::Key_B, 0, NoSubTools},
    {"Detach", "981afa0e-1a9b-44de-bccd-834d8f2356c4", "Tool.Object.Modifier", "Detach",
        "DetachIcon", "Detach", 0, 0, NoSubTools},
    {"Copy", "a6d48b6e-d138-454c-85dd-e2d58b48b31c", "Tool.Object.CopyPaste", "Copy", "CopyIcon",
        "Copy", Qt::CTRL + Qt::Key_C, 0, NoSubTools},
    {"Cut", "6a2c29f8-141e-4c54-804b-88d525b7b1ed", "Tool.Object.CopyPaste", "Cut", "CutIcon",
        "Cut", Qt::CTRL + Qt::Key_X, 0, NoSubTools},
};

// LTOVNodes::LatheObjectTool
const RowText latheObjectToolRows[] = {
    {"Edit Line", "385ca1cd-ca7f-4931-8c6d-9a922cad1e3b", "Tool.Line.Edit",
        "Edit lathe control lines", "EditLineIcon", "edit line lathe tool", 0, 1, NoSubTools},
    {"Create Mesh", "c9c24b25-c098-459f-9428-cd5726ebde19", "Tool.Object.Create",
        "Create lathe object", "CreateObjectIcon", "create mesh lathe tool", 0, 0, NoSubTools},
};

// LTOVNodes::NodeLofter
const RowText nodeLofterRows[] = {
    {"Lofter Tool", "34231da1-6d07-40d1-8c51-7cbedd394614", "Tool.Object.Creator",
        "Create a Lofter Tool Instance", "CreateLoftingObjectIcon", "lofter tool", 0, 0,
        BuiltinTools::CreateLoftingObjectTool},
};

// LTOVNodes::CreateLoftingObjectTool
const RowText createLoftingObjectToolRows[] = {
    {"Edit Line", "3be6d287-7638-4a4b-bd80-3c9a908d739b", "Tool.Line.Edit",
        "Add / Edit Lofter Lines", "EditLineIcon", "edit line lofter tool", 0, 1, NoSubTools},
    {"Delete Line", "037d5c68-6a1d-49a5-99d4-14172e70fa99", "Tool.Line.Edit",
        "Delete selected Lofter Lines", "DeleteLineIcon", "delete line lofter tool", 0, 0,
        NoSubTools},
    {"Copy Line", "0780a1f3-c6e1-4b45-bb44-46c2d8d381c4", "Tool.Line.Edit",
        "Copy selected Lofter Lines", "CopyLineIcon", "copy line lofter tool", 0, 0, NoSubTools},
    {"Weld Points", "6f020995-927b-4ae3-8394-1f526f07051d", "Tool.Line.Edit", "Weld / Join Lines",
        "WeldLineIcon", "weld lines lofter tool", 0, 0, NoSubTools},
    {"Split Lines", "46e4d1ab-1906-4d70-8170-a79debb6e332", "Tool.Line.Edit",
        "Split selected Lines", "SplitLineIcon", "split line lofter tool", 0, 0, NoSubTools},
    {"Add Face", "08f13e66-ef24-4f34-8935-11e809b80080", "Tool.Line.Edit",
        "Creates a Lofter Face from selected Lines", "AddFaceIcon", "add face lofter tool", 0, 0,
        NoSubTools},
    {"Create Mesh", "25e6c965-41c7-4b33-8c1d-97211ec402a0", "Tool.Polyline.Edit",
        "Lofter uses Faces to create a Mesh", "CreateObjectIcon", "create mesh lofter tool", 0, 0,
        NoSubTools},
    {"Switch Smoothness", "dceb85d3-a1c0-4352-9ad1-58cc718a7bfa", "Tool.Polyline.Edit",
        "Switches Smoothness of selected Lines", "SwitchSmoothnessIcon",
        "switch smoothness lofter tool", 0, 0, NoSubTools},
};

// LTOVNodes::NodeExtruder
const RowText nodeExtruderRows[] = {
    {"Extrusion Tool", "73d6b59d-9482-4741-860f-80fc4d9c3676", "Tool.Object.Creator",
        "Create a Extrusion Tool Instance", "CreateExtrusionObjectIcon", "Extrusion Tool", 0, 0,
        BuiltinTools::ExtrudeObjectTool},
};

// LTOVNodes::ExtrudeObjectTool
const RowText extrudeObjectToolRows[] = {
    {"Edit Line", "3f01c235-1e8b-43fb-ac74-ebefb0c085b5", "Tool.Line.Edit",
        "Edit extruder control lines", "EditLineIcon", "edit line extruder tool", 0, 1, NoSubTools},
    {"Create Mesh", "bee4be3a-f6bf-4459-8de8-0f789aecec29", "Tool.Line.Edit",
        "Create object with extrusion", "CreateObjectIcon", "create mesh extruder tool", 0, 0,
        NoSubTools},
};

// Derived from the last enumerator, which works because the enum counts up from 0 without gaps:
// ExtrudeObjectTool is 15, giving 16 tables. An enumerator added after it must take its place in
// this expression, or its index would lie past the end of m_tables.
const int TableCount = BuiltinTools::ExtrudeObjectTool + 1;

// The rows of every table, each followed by its end row. Built once; the vectors never grow
// afterwards, so the rows keep their addresses for the whole run.
class Tables
{
public:
    // Fills each of the 16 tables exactly once. Translation happens here too, so a translator has
    // to be installed before the first use of the tables to have an effect on their texts; the
    // strings are not translated again later.
    Tables()
    {
        // Sub-tool tables first: the rows of their parents point to them.
        fill(BuiltinTools::EditVerticesTool, editVerticesToolRows);
        // The order among these six sub-tool tables is free, since none of their rows has a
        // sub-tool table of its own. Nesting is therefore one level deep; a deeper level would
        // need its innermost table filled first.
        fill(BuiltinTools::EditEdgesTool, editEdgesToolRows);
        fill(BuiltinTools::EditFacesTool, editFacesToolRows);
        fill(BuiltinTools::LatheObjectTool, latheObjectToolRows);
        fill(BuiltinTools::CreateLoftingObjectTool, createLoftingObjectToolRows);
        fill(BuiltinTools::ExtrudeObjectTool, extrudeObjectToolRows);
        // From here on come the node tables. No row points to one of them, so their order among
        // themselves is free too, as long as they stay below the six sub-tool tables.
        fill(BuiltinTools::NodeTransform, nodeTransformRows);
        fill(BuiltinTools::NodeArrayInstancer, nodeArrayInstancerRows);
        fill(BuiltinTools::NodeCircleInstancer, nodeCircleInstancerRows);
        // Three rows of this table, Edit Vertices, Edit Edges and Edit Faces, take the addresses
        // of tables filled above. Were this call moved to the top, first() would be asked for the
        // start of vectors that are still empty, and the links would not lead to the rows.
        fill(BuiltinTools::NodeMeshEditor, nodeMeshEditorRows);
        fill(BuiltinTools::NodePath, nodePathRows);
        fill(BuiltinTools::NodeCamera, nodeCameraRows);
        fill(BuiltinTools::NodeText, nodeTextRows);
        // The single row here links to the LatheObjectTool table; the lofter and extruder rows
        // below link to theirs in the same way.
        fill(BuiltinTools::NodeLathe, nodeLatheRows);
        fill(BuiltinTools::NodeLofter, nodeLofterRows);
        // A new enumerator needs a fill call of its own. Without one its vector would stay empty,
        // without even an end row, and first() would return a pointer that must not be read.
        fill(BuiltinTools::NodeExtruder, nodeExtruderRows);
    }

    // The index is not checked, so it must be a Table value; NoSubTools has to be sorted out
    // before the call. The table's length is not returned: a reader walks on from this pointer
    // until it meets the end row.
    const ToolDescriptor *first(int table) const { return m_tables[table].data(); }

    // Linear search over all tables in enum order, not in the order they were filled. If two rows
    // had the same uuid, the one in the lower-numbered table would win and the other could not be
    // reached. The result is writable, which registerTool relies on.
    ToolDescriptor *find(const QUuid &uuid)
    {
        // The end rows are default descriptors whose uuid is null. Without this test a null uuid
        // would match the end row of the first table, and a registration could write a create
        // function into it, so that the table no longer ended there.
        if (uuid.isNull())
            return nullptr;
        // Both loops must go by reference: a copy would make the returned address dangle and the
        // registered functions vanish.
        for (std::vector<ToolDescriptor> &table : m_tables) {
            for (ToolDescriptor &row : table) {
                // Uuids are compared by value, so letter case or braces in the text a caller
                // parsed make no difference.
                if (row.uuid == uuid)
                    return &row;
            }
        }
        // Sub-tool rows have been searched as well by now, since their tables lie in the same
        // array as the node tables.
        return nullptr;
    }

private:
    // N is deduced from the array, so adding a row to a list needs no count to be kept in step. An
    // array without rows cannot be passed, as C++ has no arrays of length zero.
    template<int N>
    void fill(int table, const RowText (&rows)[N])
    {
        // Expected to be empty. A second fill of the same table would append rows behind the end
        // row, where readers stop before reaching them, and could move the storage that parent
        // rows already point to.
        std::vector<ToolDescriptor> &target = m_tables[table];
        // One place more than there are rows, for the end row: the lathe sub-tool list has 2 rows,
        // so 3 places are reserved and the pushes below never reallocate.
        target.reserve(N + 1);
        for (const RowText &text : rows) {
            ToolDescriptor row;
            // Looked up at run time from a variable, so the translation files need entries for
            // these texts under the "QObject" context. Where no translation is found, translate
            // returns the source text itself.
            row.name = QCoreApplication::translate(TranslationContext, text.name);
            // QUuid turns text it cannot parse into a null uuid. Such a row would still be listed,
            // but find() turns null uuids away, so it could never be registered.
            row.uuid = QUuid(QLatin1String(text.uuid));
            row.category = QCoreApplication::translate(TranslationContext, text.category);
            row.help = QCoreApplication::translate(TranslationContext, text.help);
            row.icon = QLatin1String(text.icon);
            row.helpTag = QLatin1String(text.helpTag);
            // A key of 0 gives an empty key sequence, which is how a row without a shortcut is
            // expressed.
            row.shortcut = QKeySequence(text.key);
            row.autoActivate = text.priority;
            // Set before the row is stored, so no listed row ever has a null create function, not
            // even between the build and its registration.
            row.create = unregisteredCreate;
            row.status = unregisteredStatus;
            // The address stays good because the sub-tool table is complete and its vector is not
            // touched again. For Edit Vertices, subTable is 8 and the pointer leads to the Create
            // Face row; for a row marked NoSubTools it is null.
            row.subTools = text.subTable == NoSubTools ? nullptr : first(text.subTable);
            target.push_back(row);
        }
        // A default descriptor closes the table. Its create function is the null that readers stop
        // at, so it must come last and must not be filled in.
        target.push_back(ToolDescriptor());
    }

    // Indexed directly by the Table value. Only the function members of rows change after
    // construction; the vectors keep their size and storage.
    std::vector<ToolDescriptor> m_tables[TableCount];
};

// The one way to the shared tables for lookups and registration alike. Whichever call comes first,
// even a registerTool, pays for building all of them.
Tables &tables()
{
    // A local static is built on the first call, not at program load, which leaves the application
    // time to install its translators. C++ guards this construction against concurrent first
    // calls, but not the later writes to the rows.
    static Tables instance;
    return instance;
}

} // namespace

// The pointer may be kept for the rest of the run. Functions registered later appear in the rows
// it leads to, so there is no need to fetch it again.
const ToolDescriptor *BuiltinTools::table(Table table)
{
    return tables().first(table);
}

// The same search registerTool uses, but with a const result, so callers outside cannot alter the
// row. A row found this way may still carry placeholders; isRegistered tells the difference.
const ToolDescriptor *BuiltinTools::find(const QUuid &toolUuid)
{
    return tables().find(toolUuid);
}

// Writes into the row in place; captions, uuid, order and sub-tool link stay as built. Both checks
// come before the first write, so a refused call leaves an earlier registration as it was.
bool BuiltinTools::registerTool(
    const QUuid &toolUuid, ToolCreateFunction create, ToolStatusFunction status)
{
    // A null uuid also ends up in the warning below, since find() returns null for it.
    ToolDescriptor *row = tables().find(toolUuid);
    if (!row) {
        qWarning() << "Tool registration: no built-in tool has the uuid" << toolUuid;
        return false;
    }
    // A null create function would look like the end of the table and hide every row after this
    // one. The test follows the lookup so that the warning can name the row by its translated
    // caption.
    if (!create) {
        qWarning() << "Tool registration: no create function given for" << row->name;
        return false;
    }
    row->create = create;
    // A null status function is replaced rather than stored, so the row's status can be called
    // without a test. Such a row answers 0, yet isRegistered reports true for it.
    row->status = status ? status : unregisteredStatus;
    return true;
}

bool BuiltinTools::isRegistered(const QUuid &toolUuid)
{
    const ToolDescriptor *row = tables().find(toolUuid);
    // Only create is compared, because status may be the placeholder in a registered row as well.
    // The row test comes first, so an unknown uuid gives false instead of a read through null.
    return row && row->create != unregisteredCreate;
}

ToolCreateFunction BuiltinTools::placeholderCreate()
{
    // The very pointer that isRegistered compares with. Passing it to registerTool is accepted, as
    // it is not null, and returns the row to the unregistered state.
    return unregisteredCreate;
}

ToolStatusFunction BuiltinTools::placeholderStatus()
{
    // To undo a registration completely, pass this together with placeholderCreate(); a null
    // status has the same effect, since registerTool puts this function in its place.
    return unregisteredStatus;
}

} // namespace LTOVNodes
