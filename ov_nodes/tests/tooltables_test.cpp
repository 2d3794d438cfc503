/*
 * Compares the built-in tool tables, row by row and in order, with a hand-written copy of their
 * contents, and checks how functions are attached to rows. The ToolRow arrays hold the expected
 * values, rowsOf and the lists of a root node supply the actual rows, and expectRow compares the
 * two field by field. The tables are shared by the whole process, so a registration made by one
 * test stays in force for the tests that run later. Row texts are fixed when the tables are built,
 * which is why the translation check gets a process of its own.
 */
#include "lton_nodegraph.h"
#include "lton_tooltables.h"
#include "markingtranslator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeySequence>
#include <QSet>
#include <QTranslator>
#include <QUuid>

#include <cstdlib>
#include <memory>

using LTOVNodes::BuiltinTools;
using LTOVNodes::OVNodeGraph;
using LTOVNodes::ToolDescriptor;

namespace {

// One row as the tool tables of the scene graph list it; shortcut as written there, subTools
// the number of rows of the row's sub-tool table.
struct ToolRow
{
    // The untranslated text. Names are unique among the root's rows but not across tables: "Select
    // Loop" stands in the vertex, edge and face tables alike.
    const char *name;
    // The identity of the tool: lookup and registration go by this value alone, so it must differ
    // in every row of every table.
    const char *uuid;
    // Translated like name and help, so the comparison with this source text holds only while no
    // translator was installed when the tables were built.
    const char *category;
    const char *help;
    // Not translated, and not unique: "OBJ Export" and "Json Geometry Export" share one icon.
    const char *icon;
    // Not translated. It often tells apart rows of equal name, as "Edge Loop Object" and "Edge
    // Loop Faces" do.
    const char *helpTag;
    const char *shortcut;
    // Compared with the row's autoActivate. It is 1 for Object Mode, Camera Tool and the three
    // Edit Line rows, and 0 for the others.
    int priority;
    // Only the number is kept here; the contents of the sub-tool tables are compared through their
    // own ToolRow arrays. Adding a row to such an array also means raising the number in its
    // parent row.
    int subTools;
};

// LTTracer::NodeTransform
const ToolRow transformTools[] = {
    {"Object Mode", "dc819caa-fa29-45ae-882f-011057dce526", "WorkMode.Object",
        "Move, scale or rotate an object", "ObjectModeIcon", "Object Mode", "O", 1, 0},
    {"Group", "15e17092-8e3e-438c-98a8-f958d75102d1", "Tool.Object.Modifier",
        "Group several object into one", "GroupIcon", "Group", "G", 0, 0},
    {"UnGroup", "a3783d96-3e67-4f16-a701-282b49bbb39a", "Tool.Object.Modifier",
        "Break a group of objects", "UngroupIcon", "Ungroup", "U", 0, 0},
    {"Rest On Ground", "97701141-2231-4f1f-8f42-8f37d094b9e9", "Tool.Object.Modifier",
        "Drops the selected object on the Z axis until it rests on the underlying object.",
        "RestGroundIcon", "RestGround", "Ctrl+R", 0, 0},
};

// LTTracer::NodeArrayInstancer
const ToolRow arrayInstancerTools[] = {
    {"Array Instancing", "fa2281c4-4d05-4a35-8ac8-f8b61ed51b1e", "Tool.Object.Modifier",
        "This tool creates instances of the geometric object(s) it is applied to. The instances "
        "can be distributed randomly or in a grid structure.",
        "ArrayInstancingIcon", "ArrayInstancing", "", 0, 0},
};

// LTTracer::NodeCircleInstancer
const ToolRow circleInstancerTools[] = {
    {"Circle Instancing", "a1c13086-57dd-4cca-9a0b-998e7c55305b", "Tool.Object.Modifier",
        "This tool creates instances of the geometric object(s) it is applied to in a circular "
        "formation. The instances can be distributed randomly or in a uniform structure.",
        "CircleInstancingIcon", "CircleInstancing", "", 0, 0},
};

// LTOVNodes::NodeMeshEditor
const ToolRow meshEditorTools[] = {
    {"Make Editable", "26df9804-8bef-4afc-9f65-695a82b846c8", "Tool.Object.Modifier",
        "Tessellate a mathematical shape into a polygon mesh", "MakeEditableIcon", "Make Editable",
        "Ctrl+E", 0, 0},
    {"Edit Vertices", "9f05a2a4-2f12-4b50-9905-6c2236e09264", "WorkMode.Vertex",
        "Edit vertices of a mesh", "EditVerticesIcon", "Edit Vertices", "", 0, 12},
    {"Edit Edges", "06ca6b54-8ebe-4105-8af7-a49f5ad6207e", "WorkMode.Edge", "Edit edges of a mesh",
        "EditEdgeIcon", "Edit Edges", "", 0, 10},
    {"Edit Faces", "b5b9f32d-6680-4917-a0ee-607c9f9d383b", "WorkMode.Face", "Edit faces of a mesh",
        "EditFacesIcon", "Edit Faces", "", 0, 16},
    {"Subdivision (C-Clark)", "10445067-a720-4776-b263-06aec1f23ff6", "Tool.Mesh.Modifier",
        "Catmull-Clark based Mesh Subdivision", "CCSubdivisionIcon", "Subdivision (C-Clark)", "S",
        0, 0},
    {"Subdivision Collapse", "d8bd4de6-1190-4983-a714-bf34e7456649", "Tool.Mesh.Modifier",
        "Subdivision Collapse", "SubdivisionCollapseIcon", "Subdivision Collapse", "", 0, 0},
    {"Fill Holes", "878f95cb-f239-43d0-b5a0-1985b16f8ae9", "Tool.Mesh.Modifier", "Fill Holes",
        "FillHolesIcon", "Fill Holes", "", 0, 0},
    {"Global Remesh", "7e2acb35-af20-4dbb-8c47-37f3bf71871c", "Tool.Mesh.Modifier", "Global Remesh",
        "GlobalRemeshIcon", "Global Remesh", "", 0, 0},
    {"Triangulate Mesh", "5143334b-bc92-4b57-8f54-f0dac6f397e1", "Tool.Mesh.Modifier",
        "Triangulates the Mesh", "MeshTriangulateIcon", "Triangulate Mesh", "", 0, 0},
    {"Update Normals", "d0b7cd5b-8bc8-4dcf-9dbd-8d5594c631f0", "Tool.Mesh.Modifier",
        "Update Normals", "UpdateNormalsIcon", "Update Normals", "", 0, 0},
    {"Bend", "83cf2597-3282-49a0-8a4f-5177689e8eb3", "Tool.Object.Modifier", "Bend mesh",
        "BendIcon", "Bend", "Ctrl+B", 0, 0},
    {"Edge Loop", "e1430abd-0cb7-4b24-95c1-742849929ab8", "Tool.Object.Modifier", "Edge loop",
        "EdgeLoopIcon", "Edge Loop Object", "D", 0, 0},
    {"Mirror Mesh", "0918be61-0a3a-4092-aa8f-2c85b1ea038c", "Tool.Object.Modifier", "Mirror Mesh",
        "MirrorMeshIcon", "Mirror Mesh", "Ctrl+M", 0, 0},
    {"Boolean", "9a30a954-afcb-4b64-8d58-f0a1ea0e2aa8", "Tool.Object.Modifier",
        "Boolean operation over two meshes", "BooleanIcon", "Boolean", "", 0, 0},
    {"Join", "54e28c0e-fb52-4ee3-bcd6-ff23c0001818", "Tool.Object.Modifier",
        "Join two meshes together.", "JoinIcon", "Join", "", 0, 0},
    {"Paste", "6254fa0c-ac43-41f4-97c7-31e1fb31ffe8", "Tool.Object.CopyPaste", "Paste", "PasteIcon",
        "Paste", "Ctrl+V", 0, 0},
    {"Shell", "46bfde44-8893-46a7-b184-a0ed541d7eb8", "Tool.Object.Modifier", "Shell tool.",
        "ShellIcon", "Shell", "Ctrl+E", 0, 0},
    {"UV Mapping", "c7a94280-f21c-482a-91ea-07d7d1c1c4e2", "Tool.Object.Modifier", "UV Mapping",
        "UVMappingIcon", "UV Mapping Object", "", 0, 0},
    {"Remove Texture", "fcde7dca-82d2-4331-8f52-ffa7844f8973", "Tool.Object.Modifier",
        "Remove texture tool.", "RemoveTextureIcon", "Remove Texture", "", 0, 0},
    {"Reset Transforms", "f2814512-6fea-41e3-b702-cb5cc1fe14c8", "Tool.Object.Modifier",
        "Reset Transforms", "ResetTransformsIcon", "ResetTransform", "", 0, 0},
    {"Center Object", "2aa831b5-c1ad-4de2-ba7c-b52996090db7", "Tool.Object.Modifier",
        "Center Object", "CenterObjectIcon", "CenterObject", "", 0, 0},
    {"OBJ Export", "9852a101-3e63-4436-b28e-274956409cd2", "Tool.Object.Exporter", "OBJ Export",
        "ObjExportIcon", "ObjExport", "", 0, 0},
    {"STL Export", "3dd74b82-7482-4cac-9cdc-8ddc78f8ee76", "Tool.Object.Exporter", "STL Export",
        "StlExportIcon", "StlExport", "", 0, 0},
    {"BIN Export", "6fe96e79-26fb-464b-b7f1-3667255d38ea", "Tool.Object.Exporter", "BIN Export",
        "BinExportIcon", "BinExport", "", 0, 0},
    {"Json Geometry Export", "eaca415a-7284-47c6-bbf1-444910b9a6d4", "Tool.Object.Exporter",
        "Json Geometry Export", "ObjExportIcon", "JsonGeometryExport", "", 0, 0},
    {"FBX Export", "d714e76c-713f-4eb1-bc1b-9b6bde1f8d0b", "Tool.Object.Exporter", "FBX Export",
        "FbxExportIcon", "FbxExport", "", 0, 0},
    {"OBJ Import", "ed93d437-676f-42c4-95d6-0a94369b4ee5", "Tool.Object.Importer", "OBJ Import",
        "ObjImportIcon", "ObjImport", "", 0, 0},
    {"Flip Normals", "91d7da00-5edc-436e-98ae-d5d455f66a03", "Tool.Object.Modifier", "Flip Normals",
        "FlipNormalsIcon", "FlipNormals", "", 0, 0},
    {"Weld by Threshold", "0ef21c1b-2b7d-4544-8ae2-22f798f1a6b1", "Tool.Object.Modifier",
        "Weld by Threshold", "WeldByThresholdIcon", "Weld by Threshold", "", 0, 0},
};

// LTOVNodes::NodePath
const ToolRow pathTools[] = {
    {"Motion Path", "3a93ef2b-6f11-47e6-b21a-aa00f9abb09a", "Tool.Object.Creator",
        "Creates / Edits motion trajectories for camera and objects", "PathToolIcon", "Motion Path",
        "", 0, 0},
    {"Bind Object to Path", "254f95bc-7a43-49b3-8b01-9ca0d110a2a7", "Tool.Object.Modifier",
        "Binds the object to the motion trajectory", "BindPathIcon", "Bind Object to Path", "", 0,
        0},
};

// LTTracer::NodeCamera
const ToolRow cameraTools[] = {
    {"Camera Tool", "cbc94bac-4f70-4177-8d3f-c6db9a41e46a", "Tool.Camera",
        "Allows to move the camera, adjust its view direction and angle", "CameraToolIcon",
        "Camera Tool", "C", 1, 0},
};

// LTOVNodes::NodeText
const ToolRow textTools[] = {
    {"Text Tool", "8e569bf1-f695-4964-ae76-f44b8922d3f8", "Tool.Object.Creator",
        "Create a Mesh based Text Object", "CreateTextObjectIcon", "Text Tool", "", 0, 0},
};

// LTOVNodes::NodeLathe
const ToolRow latheTools[] = {
    {"Lathe Tool", "acf4ba61-9edb-4596-b666-7829f0f44622", "Tool.Object.Creator",
        "Create a Lathe Tool Instance", "CreateLatheObjectIcon", "Lathe Tool", "", 0, 2},
};

// LTOVNodes::EditVerticesTool
const ToolRow editVerticesTools[] = {
    {"Create Face", "34527303-8310-46ee-b801-42d06c2e836c", "Tool.Object.Modifier",
        "Create face on vertices selected", "CreateFaceIcon", "Create Face", "F", 0, 0},
    {"Delete Vertex", "4cb0469b-6559-4f7b-a91e-fdf717c49607", "Tool.Object.Modifier",
        "Delete vertex(s) of a mesh", "DeleteVertexIcon", "Delete Vertex", "Delete", 0, 0},
    {"Weld Vertices", "0b453dd0-0aef-41f0-9ac2-e1aa56c77016", "Tool.Object.Modifier",
        "Weld vertices of a mesh", "WeldVertexIcon", "Weld Vertices", "Ctrl+W", 0, 0},
    {"Shrink Selection", "7eed2697-ded0-401d-b37b-eea09f33e8d8", "Tool.Object.Modifier",
        "Shrink Selection", "ShrinkSelectionIcon", "Shrink Selection Vertices", "[", 0, 0},
    {"Expand Selection", "a12fa21a-a769-4906-a20a-b4ba4cad3ad3", "Tool.Object.Modifier",
        "Expand Selection", "ExpandSelectionIcon", "Expand Selection Vertices", "]", 0, 0},
    {"Select by Element", "a42322c1-4717-4e20-a964-85d2867cd078", "Tool.Object.Modifier",
        "Select by Element", "SelectbyElementIcon", "Select by Element Vertices", "", 0, 0},
    {"Invert Selection", "783e6303-912d-4147-aa07-d2dcda83f036", "Tool.Object.Modifier",
        "Invert Selection", "InvertSelectionIcon", "Invert Selection Vertices", "", 0, 0},
    {"Vertex Connection", "ac302b22-4c15-4ad3-8e4e-2d3f187bad9a", "Tool.Object.Modifier",
        "Vertex Connection", "VertexConnectionIcon", "Vertex Connection", "", 0, 0},
    {"Select Loop", "747fd7b7-81a9-4c65-b118-4b47065fa56d", "Tool.Object.Modifier", "Select Loop",
        "SelectLoopIcon", "Select Loop Vertices", "Ctrl+D", 0, 0},
    {"Align Vertices", "2649de78-81dd-472e-bee0-7ccdc1cdd0a2", "Tool.Object.Modifier",
        "Transforms selected Vertices to a particular location in 3D space along the chosen Axis.",
        "AlignVerticesIcon", "Align Vertices", "", 0, 0},
    {"Measure Distance", "a6536a37-dd8a-4ced-9ded-daff2950cea2", "Tool.Object.Modifier",
        "Measure Distance", "MeasureDistanceIcon", "Measure Distance", "", 0, 0},
    {"Weld by Threshold", "d7e62176-5d08-4678-9b51-501a047002b7", "Tool.Object.Modifier",
        "Weld By Threshold", "WeldByThresholdIcon", "Weld By Threshold Vertices", "", 0, 0},
};

// LTOVNodes::EditEdgesTool
const ToolRow editEdgesTools[] = {
    {"Delete Edge", "a3a14827-6308-4057-88fe-1e38155cd6be", "Tool.Object.Modifier",
        "Delete edge(s) of a mesh", "DeleteEdgeIcon", "Delete Edge", "Delete", 0, 0},
    {"Switch Sharpness", "f4a56a6b-e3b5-4372-aa61-75807fb805e0", "Tool.Object.Modifier",
        "Switch Sharpness of the Edge", "SwitchSharpnessIcon", "Switch Sharpness", "", 0, 0},
    {"Shrink Selection", "8d9409da-1f17-4aed-9eb6-b9a8d1f78851", "Tool.Object.Modifier",
        "Shrink Selection", "ShrinkSelectionIcon", "Shrink Selection Edges", "[", 0, 0},
    {"Expand Selection", "72286e06-67da-44c1-a6f3-f0b5cb632001", "Tool.Object.Modifier",
        "Expand Selection", "ExpandSelectionIcon", "Expand Selection Edges", "]", 0, 0},
    {"Select by Element", "f7a3e2a9-ea47-45c4-8217-27e9ab440f86", "Tool.Object.Modifier",
        "Select by Element", "SelectbyElementIcon", "Select by Element Edges", "", 0, 0},
    {"Invert Selection", "984e40ef-849c-460c-83cc-4673ab59df2f", "Tool.Object.Modifier",
        "Invert Selection", "InvertSelectionIcon", "Invert Selection Edges", "", 0, 0},
    {"Select Loop", "98d4df88-4888-4480-a8f8-a7c5bcb2d1ee", "Tool.Object.Modifier", "Select Loop",
        "SelectLoopIcon", "Select Loop Edges", "Ctrl+D", 0, 0},
    {"Extrude Edge", "4e4992ef-5e01-4db3-8879-c0673afc05eb", "Tool.Object.Modifier", "Extrude Edge",
        "ExtrudeEdgeIcon", "Extrude Edge", "X", 0, 0},
    {"Slide Tool", "37b67369-e798-4f1f-abe4-b6f66bca0385", "Tool.Object.Modifier", "Slide Tool",
        "SlideToolIcon", "Slide Tool", "Alt+D", 0, 0},
    {"Edge Glue", "e5a7665a-c7ff-45d0-b389-a0994475e5f1", "Tool.Object.Modifier", "Edge Glue",
        "EdgeglueIcon", "Edge Glue", "", 0, 0},
};

// LTOVNodes::EditFacesTool
const ToolRow editFacesTools[] = {
    {"Extrude Face", "938470d0-9f1c-42b3-8bfb-983e71db8bca", "Tool.Object.Modifier",
        "Extrude face(s) of a mesh", "ExtrudeFaceIcon", "Extrude Face", "X", 0, 0},
    {"Remesh Face", "fff42929-6cee-4c33-b693-0a5cb0e96055", "Tool.Object.Modifier",
        "Remesh face(s) of a mesh", "RemeshFaceIcon", "Remesh Face", "", 0, 0},
    {"Delete Face", "f5437c8f-d660-41fb-9882-9c94d2fc7f0e", "Tool.Object.Modifier",
        "Delete face(s) of a mesh", "DeleteFaceIcon", "Delete Face", "Delete", 0, 0},
    {"Triangulate Face", "d0a68dff-d42e-4bfa-aa15-88b4dd50bb5c", "Tool.Object.Modifier",
        "Triangulate face(s) of a mesh", "TriangulateFaceIcon", "Triangulate Face", "", 0, 0},
    {"Edge Loop", "097508ee-f303-427a-9b9f-67408c96a27b", "Tool.Object.Modifier", "Edge loop",
        "EdgeLoopIcon", "Edge Loop Faces", "D", 0, 0},
    {"Shrink Selection", "561b5135-626d-4a21-b630-9f89db4f2319", "Tool.Object.Modifier",
        "Shrink Selection", "ShrinkSelectionIcon", "Shrink Selection Faces", "[", 0, 0},
    {"Expand Selection", "00ced6c2-451c-41cf-80d3-146da8ea7ddb", "Tool.Object.Modifier",
        "Expand Selection", "ExpandSelectionIcon", "Expand Selection Faces", "]", 0, 0},
    {"Select Loop", "d60c320a-1155-4772-8d8b-4e89491ecddb", "Tool.Object.Modifier", "Select Loop",
        "SelectLoopIcon", "Select Loop Faces", "Ctrl+D", 0, 0},
    {"Select by Element", "875f63d2-2787-455b-a82a-48d2e0847861", "Tool.Object.Modifier",
        "Select by Element", "SelectbyElementIcon", "Select by Element Faces", "", 0, 0},
    {"Invert Selection", "1da199e9-b483-4c50-9d2f-ef08b4c7c0eb", "Tool.Object.Modifier",
        "Invert Selection", "InvertSelectionIcon", "Invert Selection Faces", "", 0, 0},
    {"Select by Material", "0f957e3d-7ef9-4e91-80e4-d35747dcab04", "Tool.Object.Modifier",
        "Select by Material", "SelectByMaterialIcon", "Select by Material", "", 0, 0},
    {"UV Mapping", "8189724a-8b68-4ca1-b9a0-8efefe5c18e2", "Tool.Object.Modifier", "UV Mapping",
        "UVMappingIcon", "UV Mapping Faces", "", 0, 0},
    {"Bridge", "55bf5b67-77d1-40f7-9168-d7985c1aee51", "Tool.Object.Modifier", "Bridge",
        "BridgeIcon", "Bridge", "B", 0, 0},
    {"Detach", "981afa0e-1a9b-44de-bccd-834d8f2356c4", "Tool.Object.Modifier", "Detach",
        "DetachIcon", "Detach", "", 0, 0},
    {"Copy", "a6d48b6e-d138-454c-85dd-e2d58b48b31c", "Tool.Object.CopyPaste", "Copy", "CopyIcon",
        "Copy", "Ctrl+C", 0, 0},
    {"Cut", "6a2c29f8-141e-4c54-804b-88d525b7b1ed", "Tool.Object.CopyPaste", "Cut", "CutIcon",
        "Cut", "Ctrl+X", 0, 0},
};

// LTOVNodes::LatheObjectTool
const ToolRow latheObjectTools[] = {
    {"Edit Line", "385ca1cd-ca7f-4931-8c6d-9a922cad1e3b", "Tool.Line.Edit",
        "Edit lathe control lines", "EditLineIcon", "edit line lathe tool", "", 1, 0},
    {"Create Mesh", "c9c24b25-c098-459f-9428-cd5726ebde19", "Tool.Object.Create",
        "Create lathe object", "CreateObjectIcon", "create mesh lathe tool", "", 0, 0},
};

// LTOVNodes::NodeLofter
const ToolRow lofterTools[] = {
    {"Lofter Tool", "34231da1-6d07-40d1-8c51-7cbedd394614", "Tool.Object.Creator",
        "Create a Lofter Tool Instance", "CreateLoftingObjectIcon", "lofter tool", "", 0, 8},
};

// LTOVNodes::CreateLoftingObjectTool
const ToolRow createLoftingObjectTools[] = {
    {"Edit Line", "3be6d287-7638-4a4b-bd80-3c9a908d739b", "Tool.Line.Edit",
        "Add / Edit Lofter Lines", "EditLineIcon", "edit line lofter tool", "", 1, 0},
    {"Delete Line", "037d5c68-6a1d-49a5-99d4-14172e70fa99", "Tool.Line.Edit",
        "Delete selected Lofter Lines", "DeleteLineIcon", "delete line lofter tool", "", 0, 0},
    {"Copy Line", "0780a1f3-c6e1-4b45-bb44-46c2d8d381c4", "Tool.Line.Edit",
        "Copy selected Lofter Lines", "CopyLineIcon", "copy line lofter tool", "", 0, 0},
    {"Weld Points", "6f020995-927b-4ae3-8394-1f526f07051d", "Tool.Line.Edit", "Weld / Join Lines",
        "WeldLineIcon", "weld lines lofter tool", "", 0, 0},
    {"Split Lines", "46e4d1ab-1906-4d70-8170-a79debb6e332", "Tool.Line.Edit",
        "Split selected Lines", "SplitLineIcon", "split line lofter tool", "", 0, 0},
    {"Add Face", "08f13e66-ef24-4f34-8935-11e809b80080", "Tool.Line.Edit",
        "Creates a Lofter Face from selected Lines", "AddFaceIcon", "add face lofter tool", "", 0,
        0},
    {"Create Mesh", "25e6c965-41c7-4b33-8c1d-97211ec402a0", "Tool.Polyline.Edit",
        "Lofter uses Faces to create a Mesh", "CreateObjectIcon", "create mesh lofter tool", "", 0,
        0},
    {"Switch Smoothness", "dceb85d3-a1c0-4352-9ad1-58cc718a7bfa", "Tool.Polyline.Edit",
        "Switches Smoothness of selected Lines", "SwitchSmoothnessIcon",
        "switch smoothness lofter tool", "", 0, 0},
};

// LTOVNodes::NodeExtruder
const ToolRow extruderTools[] = {
    {"Extrusion Tool", "73d6b59d-9482-4741-860f-80fc4d9c3676", "Tool.Object.Creator",
        "Create a Extrusion Tool Instance", "CreateExtrusionObjectIcon", "Extrusion Tool", "", 0,
        2},
};

// LTOVNodes::ExtrudeObjectTool
const ToolRow extrudeObjectTools[] = {
    {"Edit Line", "3f01c235-1e8b-43fb-ac74-ebefb0c085b5", "Tool.Line.Edit",
        "Edit extruder control lines", "EditLineIcon", "edit line extruder tool", "", 1, 0},
    {"Create Mesh", "bee4be3a-f6bf-4459-8de8-0f789aecec29", "Tool.Line.Edit",
        "Create object with extrusion", "CreateObjectIcon", "create mesh extruder tool", "", 0, 0},
};

// Parses the shortcut text of a ToolRow into the form the descriptors hold, so that the comparison
// is between key sequences and not between spellings. An empty text gives an empty sequence.
QKeySequence keyFromText(const char *text)
{
    QString portable = QLatin1String(text);
    // Qt's portable format writes this key as "Del", while the expected rows spell it out. Only
    // the whole text is replaced, so a combination such as "Ctrl+Delete" would pass through
    // unchanged.
    if (portable == QLatin1String("Delete"))
        portable = QStringLiteral("Del");
    // Portable text reads the same on every platform and in every locale, which native text does
    // not.
    return QKeySequence(portable, QKeySequence::PortableText);
}

// Counts the sub-tools by walking to the row that ends the table; the table carries no length of
// its own.
int subToolCount(const ToolDescriptor *row)
{
    int count = 0;
    // A row without a sub-tool table has a null pointer here and counts as 0. A null create
    // function marks the end, so rows that no one has registered must still carry a non-null one
    // or the count would stop at them.
    for (const ToolDescriptor *sub = row->subTools; sub && sub->create; ++sub)
        ++count;
    return count;
}

// Checks one descriptor against its expected row. The fields use EXPECT, so a single run reports
// every field that differs and not just the first.
void expectRow(const ToolDescriptor *row, const ToolRow &expected)
{
    // Many rows go through the same lines below, so without the trace a failure would not tell
    // which row it belongs to.
    SCOPED_TRACE(expected.name);
    // A fatal assertion leaves only this function; the caller goes on with its next row. It also
    // requires the function to return void.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name, QLatin1String(expected.name));
    EXPECT_EQ(row->uuid, QUuid(QLatin1String(expected.uuid)));
    EXPECT_EQ(row->category, QLatin1String(expected.category));
    EXPECT_EQ(row->help, QLatin1String(expected.help));
    EXPECT_EQ(row->icon, QLatin1String(expected.icon));
    EXPECT_EQ(row->helpTag, QLatin1String(expected.helpTag));
    EXPECT_EQ(row->shortcut, keyFromText(expected.shortcut));
    EXPECT_EQ(row->autoActivate, expected.priority);
    // Both functions must be callable even for a tool that is not registered: callers invoke them
    // without a null check, and a null create would read as the end of the table.
    EXPECT_NE(row->create, nullptr);
    EXPECT_NE(row->status, nullptr);
    EXPECT_EQ(subToolCount(row), expected.subTools);
}

// Appends pointers to the rows of one expected table, so that several tables can be joined in the
// order in which the root should list them. The pointers stay valid because the arrays have static
// storage. Taking the array by reference lets N be deduced from its size.
template<int N>
void appendRows(QList<const ToolRow *> &rows, const ToolRow (&table)[N])
{
    for (const ToolRow &row : table)
        rows.append(&row);
}

// Compares a complete list with a complete expected table, position by position, so a swapped pair
// of rows fails as well as a missing one.
template<int N>
void expectRows(const QList<const ToolDescriptor *> &rows, const ToolRow (&expected)[N])
{
    // Must be fatal: with a list shorter than N, the loop below would index past its end.
    ASSERT_EQ(rows.size(), N);
    for (int i = 0; i < N; ++i)
        expectRow(rows.at(i), expected[i]);
}

// Collects pointers to the rows of a table up to its closing row, which is left out. The pointers
// lead to the table itself and not to copies, so a later registration shows through them. The
// table pointer must not be null, since the first row is read at once.
QList<const ToolDescriptor *> rowsOf(const ToolDescriptor *table)
{
    QList<const ToolDescriptor *> rows;
    for (const ToolDescriptor *row = table; row->create; ++row)
        rows.append(row);
    return rows;
}

// Returns the first row with the given name, or null if there is none. That is unambiguous in the
// root's list, where names do not repeat, but a joined list of several tables would need the uuid
// instead.
const ToolDescriptor *findIn(const QList<const ToolDescriptor *> &rows, const char *name)
{
    for (const ToolDescriptor *row : rows) {
        if (row->name == QLatin1String(name))
            return row;
    }
    return nullptr;
}

// Tools that the registration tests below give functions; the others stay unregistered in every
// run of this test program.
const char *const BendTool = "83cf2597-3282-49a0-8a4f-5177689e8eb3";
// Belongs to a table that no root lists, whereas BendTool is a row of the root's own list;
// together they cover registration in both places.
const char *const ExtrusionTool = "73d6b59d-9482-4741-860f-80fc4d9c3676";

// The only trace that fakeCreate leaves, as its result is null just like that of an unregistered
// row. It is never reset, so tests compare it with a value read beforehand.
int fakeCreateCalls = 0;

// Stands in for a tool factory. It builds nothing, so the tests have no tool to delete.
LTOVNodes::ITool *fakeCreate(const QList<OVNodeGraph *> &, LTOVNodes::IEventDispatcher *,
    LTOVNodes::IToolCallback *, VAZevir::IParameterContainer *)
{
    ++fakeCreateCalls;
    return nullptr;
}

// Answers 2 because an unregistered row answers 0: the value shows which function was reached. The
// parameter output is left untouched.
int fakeStatus(const QList<const OVNodeGraph *> &, VAZevir::IParameterContainer **)
{
    return 2;
}

} // namespace

// Pins the content and the order of the root's list: the tables of eight node types joined one
// after another, 4 + 1 + 1 + 29 + 2 + 1 + 1 + 1 = 40 rows.
TEST(BuiltinToolTables, RootListsTheFortyToolsOfItsNodeTypesInOrder)
{
    OVNodeGraph root(nullptr, nullptr);
    // The order of these calls is itself the expectation; a table appended in another place would
    // shift every row after it.
    QList<const ToolRow *> expected;
    appendRows(expected, transformTools);
    appendRows(expected, arrayInstancerTools);
    appendRows(expected, circleInstancerTools);
    appendRows(expected, meshEditorTools);
    appendRows(expected, pathTools);
    appendRows(expected, cameraTools);
    appendRows(expected, textTools);
    appendRows(expected, latheTools);
    // Checks the test's own data first. Together with the size check on the root's list, it keeps
    // both at(i) calls in the loop within range.
    ASSERT_EQ(expected.size(), 40);

    const QList<const ToolDescriptor *> &tools = *root.availableToolList();
    ASSERT_EQ(tools.size(), 40);
    for (int i = 0; i < 40; ++i)
        expectRow(tools.at(i), *expected.at(i));
    // States the two ends of the order in plain sight, apart from the joined tables.
    EXPECT_EQ(tools.first()->name, QStringLiteral("Object Mode"));
    EXPECT_EQ(tools.last()->name, QStringLiteral("Lathe Tool"));
}

// Checks the way from a root tool to its sub-tools: four tools lead to tables, the other 36 to
// empty lists.
TEST(BuiltinToolTables, SubToolListsOfTheRootTools)
{
    OVNodeGraph root(nullptr, nullptr);
    const QList<const ToolDescriptor *> &tools = *root.availableToolList();
    // If the name were not found, findIn would pass null, the list would be empty, and expectRows
    // would stop at its size check with 0 against 12.
    expectRows(root.availableSubToolList(findIn(tools, "Edit Vertices")), editVerticesTools);
    expectRows(root.availableSubToolList(findIn(tools, "Edit Edges")), editEdgesTools);
    expectRows(root.availableSubToolList(findIn(tools, "Edit Faces")), editFacesTools);
    expectRows(root.availableSubToolList(findIn(tools, "Lathe Tool")), latheObjectTools);

    const QSet<QString> withSubTools {QStringLiteral("Edit Vertices"), QStringLiteral("Edit Edges"),
        QStringLiteral("Edit Faces"), QStringLiteral("Lathe Tool")};
    // Covers the remaining tools, so a sub-tool table attached to the wrong row is noticed here.
    // The tool's name goes into the message because all of them share this line.
    for (const ToolDescriptor *tool : tools) {
        if (!withSubTools.contains(tool->name)) {
            EXPECT_TRUE(root.availableSubToolList(tool).isEmpty()) << qPrintable(tool->name);
        }
    }
    // A null tool is a valid argument and gives an empty list.
    EXPECT_TRUE(root.availableSubToolList(nullptr).isEmpty());
}

// The lofter and extruder tables exist but are not part of what a root offers, so they are read
// directly through BuiltinTools::table.
TEST(BuiltinToolTables, TablesOfTypesThatNoRootOffers)
{
    expectRows(rowsOf(BuiltinTools::table(BuiltinTools::NodeLofter)), lofterTools);
    expectRows(rowsOf(BuiltinTools::table(BuiltinTools::CreateLoftingObjectTool)),
        createLoftingObjectTools);
    expectRows(rowsOf(BuiltinTools::table(BuiltinTools::NodeExtruder)), extruderTools);
    expectRows(rowsOf(BuiltinTools::table(BuiltinTools::ExtrudeObjectTool)), extrudeObjectTools);
    // Compares addresses: the parent row must point to the very table that can be fetched by its
    // own key, not to a copy. A registration in that table is then seen through both.
    EXPECT_EQ(BuiltinTools::table(BuiltinTools::NodeLofter)->subTools,
        BuiltinTools::table(BuiltinTools::CreateLoftingObjectTool));

    // The counterpart to the checks above: neither of the two parent tools may turn up in a root's
    // list. They are matched by uuid, which identifies a tool where a name need not.
    OVNodeGraph root(nullptr, nullptr);
    for (const ToolDescriptor *tool : *root.availableToolList()) {
        EXPECT_NE(tool->uuid, QUuid(QStringLiteral("34231da1-6d07-40d1-8c51-7cbedd394614")));
        EXPECT_NE(tool->uuid, QUuid(QLatin1String(ExtrusionTool)));
    }
}

// Checks the closing row that rowsOf and subToolCount rely on. All its fields must be empty or
// zero, not just create, on which the loops stop.
TEST(BuiltinToolTables, EveryTableEndsWithAnEmptyRow)
{
    // Row counts are written out again here, independent of the ToolRow arrays. They add up to the
    // 92 rows that the uniqueness test counts. A new table needs an entry here, as this loop does
    // not run over the enumeration.
    const struct
    {
        BuiltinTools::Table table;
        int rows;
    } cases[] = {{BuiltinTools::NodeTransform, 4}, {BuiltinTools::NodeArrayInstancer, 1},
        {BuiltinTools::NodeCircleInstancer, 1}, {BuiltinTools::NodeMeshEditor, 29},
        {BuiltinTools::NodePath, 2}, {BuiltinTools::NodeCamera, 1}, {BuiltinTools::NodeText, 1},
        {BuiltinTools::NodeLathe, 1}, {BuiltinTools::EditVerticesTool, 12},
        {BuiltinTools::EditEdgesTool, 10}, {BuiltinTools::EditFacesTool, 16},
        {BuiltinTools::LatheObjectTool, 2}, {BuiltinTools::NodeLofter, 1},
        {BuiltinTools::CreateLoftingObjectTool, 8}, {BuiltinTools::NodeExtruder, 1},
        {BuiltinTools::ExtrudeObjectTool, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.table));
        // The row directly after the last real one: for NodeTransform with 4 rows, index 4. It is
        // reached by the stated count and not by searching, so each count has to match its table.
        const ToolDescriptor *end = BuiltinTools::table(c.table) + c.rows;
        // Fails if a null create function stands earlier in the table, which would hide the rows
        // after it.
        EXPECT_EQ(rowsOf(BuiltinTools::table(c.table)).size(), c.rows);
        EXPECT_EQ(end->create, nullptr);
        EXPECT_EQ(end->status, nullptr);
        EXPECT_EQ(end->subTools, nullptr);
        // Lookups with a null uuid must find nothing although the closing rows carry exactly that
        // value; another test checks this.
        EXPECT_TRUE(end->uuid.isNull());
        EXPECT_TRUE(end->name.isEmpty() && end->category.isEmpty() && end->help.isEmpty());
        EXPECT_TRUE(end->icon.isEmpty() && end->helpTag.isEmpty() && end->shortcut.isEmpty());
        EXPECT_EQ(end->autoActivate, 0);
    }
}

// Calls the functions of each row that the tests leave unregistered: the status must be 0, the
// parameter output null and the created tool null.
TEST(BuiltinToolTables, UnregisteredRowsCreateNothingAndAreNeverApplicable)
{
    // Registrations last until the process ends and tests may run in any order, so these two rows
    // are skipped whether or not they have been registered yet. A test that registers a further
    // tool has to add it here.
    const QSet<QUuid> registeredByTests {
        QUuid(QLatin1String(BendTool)), QUuid(QLatin1String(ExtrusionTool))};
    // A non-null marker that is never dereferenced. It only has to differ from null, so that a
    // status function which writes null can be told from one that writes nothing.
    VAZevir::IParameterContainer *placeholder = reinterpret_cast<VAZevir::IParameterContainer *>(1);
    OVNodeGraph root(nullptr, nullptr);
    const QList<OVNodeGraph *> graphs {&root};
    const QList<const OVNodeGraph *> constGraphs {&root};
    // Runs over the enumeration by number, which needs its values to be consecutive, with these
    // two as first and last.
    for (int table = BuiltinTools::NodeTransform; table <= BuiltinTools::ExtrudeObjectTool;
         ++table) {
        for (const ToolDescriptor *row :
            rowsOf(BuiltinTools::table(static_cast<BuiltinTools::Table>(table)))) {
            if (registeredByTests.contains(row->uuid))
                continue;
            SCOPED_TRACE(qPrintable(row->name));
            // Set anew for each row. The call below turns it into null, so a marker set once
            // before the loops would test the first row only.
            VAZevir::IParameterContainer *params = placeholder;
            EXPECT_EQ(row->status(constGraphs, &params), 0);
            EXPECT_EQ(params, nullptr);
            // The output pointer is optional; the answer must be the same without it.
            EXPECT_EQ(row->status(constGraphs, nullptr), 0);
            // The null result is what tells the caller that there is no tool yet. No dispatcher,
            // callback or parameters are needed for it.
            EXPECT_EQ(row->create(graphs, nullptr, nullptr, nullptr), nullptr);
        }
    }
}

// Shows that registering changes the existing row in place, and that this works for a listed row
// as well as for one outside the root's list.
TEST(BuiltinToolTables, RegistrationSuppliesTheFunctionsOfTheRowEveryRootLists)
{
    OVNodeGraph root(nullptr, nullptr);
    // Fetched before the registration on purpose: the later checks go through this old pointer and
    // would fail if registering replaced the row by a new one.
    const ToolDescriptor *bend = findIn(*root.availableToolList(), "Bend");
    ASSERT_NE(bend, nullptr);

    EXPECT_TRUE(BuiltinTools::registerTool(QUuid(QLatin1String(BendTool)), fakeCreate, fakeStatus));
    // The root points to the rows themselves, so it sees the registration at once.
    EXPECT_EQ(bend->status({&root}, nullptr), 2);
    // Only the difference counts, since other tests may have raised the counter already.
    const int before = fakeCreateCalls;
    bend->create({&root}, nullptr, nullptr, nullptr);
    EXPECT_EQ(fakeCreateCalls, before + 1);
    // Lookup by uuid must return the same address that the root's list holds.
    EXPECT_EQ(BuiltinTools::find(QUuid(QLatin1String(BendTool))), bend);
    // Registration fills in a row and adds none.
    EXPECT_EQ(root.availableToolList()->size(), 40);

    // A null status function answers 0; sub-tool rows and rows of unlisted tables register too.
    EXPECT_TRUE(
        BuiltinTools::registerTool(QUuid(QLatin1String(ExtrusionTool)), fakeCreate, nullptr));
    // This row is in no root's list, so it is looked up by uuid. The lookup must succeed before
    // the checks below read through the pointer.
    const ToolDescriptor *extrusion = BuiltinTools::find(QUuid(QLatin1String(ExtrusionTool)));
    ASSERT_NE(extrusion, nullptr);
    EXPECT_EQ(extrusion->create, fakeCreate);
    // The null given as status function is not stored as such: the row stays callable and answers
    // 0. This also holds if another test registered the tool with fakeStatus before, because the
    // later registration replaces it.
    EXPECT_EQ(extrusion->status({&root}, nullptr), 0);
}

// Covers the refusals: a missing factory for a known tool, an unknown uuid and a null uuid. A
// refused call returns false and must leave the row's create function as it was.
TEST(BuiltinToolTables, RegistrationRefusesUnknownToolsAndNullFactories)
{
    const ToolDescriptor *group
        = BuiltinTools::find(QUuid(QStringLiteral("15e17092-8e3e-438c-98a8-f958d75102d1")));
    ASSERT_NE(group, nullptr);
    // Compared with itself later, and not with a particular function, so the test does not depend
    // on what the row holds at the start.
    const LTOVNodes::ToolCreateFunction before = group->create;

    // The uuid is known and the status function given, so the null factory alone causes the
    // refusal. Stored in the row, it would be taken for the end of the table and cut off the rows
    // after "Group".
    EXPECT_FALSE(BuiltinTools::registerTool(group->uuid, nullptr, fakeStatus));
    EXPECT_EQ(group->create, before);
    EXPECT_FALSE(BuiltinTools::registerTool(
        QUuid(QStringLiteral("00000000-1111-2222-3333-444444444444")), fakeCreate, fakeStatus));
    // The closing rows have null uuids, so a search that included them would match here and write
    // functions into an end marker.
    EXPECT_FALSE(BuiltinTools::registerTool(QUuid(), fakeCreate, fakeStatus));
    EXPECT_EQ(BuiltinTools::find(QUuid()), nullptr);
}

// A row's create function is non-null in either state, so a null check cannot tell them apart;
// isRegistered is what does.
TEST(BuiltinToolTables, IsRegisteredTellsSuppliedRowsFromPlaceholders)
{
    // "Copy" (a sub-tool row of the face-editing tool) is registered by no test: listed, but
    // still a placeholder. "Extrusion Tool" is registered by the tests above and here; a row
    // registered without a status function still counts as registered.
    const QUuid copy(QStringLiteral("a6d48b6e-d138-454c-85dd-e2d58b48b31c"));
    // Proves that the row exists, so that the false below means "not registered" and not "not
    // found"; isRegistered answers false in both cases.
    ASSERT_NE(BuiltinTools::find(copy), nullptr);
    EXPECT_FALSE(BuiltinTools::isRegistered(copy));
    // A refused registration must not mark the row as registered, even though a usable status
    // function came with it.
    EXPECT_FALSE(BuiltinTools::registerTool(copy, nullptr, fakeStatus));
    EXPECT_FALSE(BuiltinTools::isRegistered(copy));

    const QUuid extrusion {QLatin1String(ExtrusionTool)};
    // Registers the tool itself instead of relying on an earlier test, so the result is the same
    // when this test runs alone or first.
    ASSERT_TRUE(BuiltinTools::registerTool(extrusion, fakeCreate, nullptr));
    EXPECT_TRUE(BuiltinTools::isRegistered(extrusion));
    // Registering a second time is allowed and succeeds; the tool stays registered.
    ASSERT_TRUE(BuiltinTools::registerTool(extrusion, fakeCreate, fakeStatus));
    EXPECT_TRUE(BuiltinTools::isRegistered(extrusion));

    // No row at all.
    EXPECT_FALSE(
        BuiltinTools::isRegistered(QUuid(QStringLiteral("00000000-1111-2222-3333-444444444444"))));
    EXPECT_FALSE(BuiltinTools::isRegistered(QUuid()));
}

// find and registerTool take nothing but a uuid, so two rows sharing one would leave one of them
// out of reach. The set spans all tables, not each table alone.
TEST(BuiltinToolTables, ToolUuidsAreUnique)
{
    QSet<QUuid> seen;
    int rows = 0;
    for (int table = BuiltinTools::NodeTransform; table <= BuiltinTools::ExtrudeObjectTool;
         ++table) {
        for (const ToolDescriptor *row :
            rowsOf(BuiltinTools::table(static_cast<BuiltinTools::Table>(table)))) {
            // Checked before the insertion below, which would otherwise make every row look like a
            // duplicate. The name in the message is that of the second row to use the uuid.
            EXPECT_FALSE(seen.contains(row->uuid)) << qPrintable(row->name);
            seen.insert(row->uuid);
            ++rows;
        }
    }
    // Guards the loop itself, which would pass with nothing to compare. The 40 rows of the root,
    // 12 + 10 + 16 + 2 sub-tools of these, and 1 + 8 + 1 + 2 rows of the lofter and extruder
    // tables make 92.
    EXPECT_EQ(rows, 92);
}

namespace {

// Installs the translator and then builds the tables: 0 when a row's name, category and help
// come translated and its untranslated fields stay as they are.
int translatedRowsCheck()
{
    // QCoreApplication keeps references to argc and argv, so both are locals that outlive it.
    int argc = 1;
    char name[] = "tooltables";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    OVNodesTest::MarkingTranslator translator;
    // Has to come before the first access to any table, because that access builds the rows and
    // fixes their texts. An installed translator needs the application object created above.
    QCoreApplication::installTranslator(&translator);
    const ToolDescriptor *row = BuiltinTools::table(BuiltinTools::NodeMeshEditor);
    // The angle brackets show that a text went through the translator. The icon and help tag are
    // compared without them, since they serve as keys that must not change with the language.
    const bool translated = row->name == QLatin1String("<Make Editable>")
        && row->category == QLatin1String("<Tool.Object.Modifier>")
        && row->help == QLatin1String("<Tessellate a mathematical shape into a polygon mesh>")
        && row->icon == QLatin1String("MakeEditableIcon")
        && row->helpTag == QLatin1String("Make Editable");
    QCoreApplication::removeTranslator(&translator);
    // The result becomes the exit code of the process, where 0 means success.
    return translated ? 0 : 1;
}

} // namespace

// The tables translate once, when they are built, so the check runs in a process of its own in
// which nothing has built them yet (the death-test runner starts the program again for it).
TEST(BuiltinToolTablesDeathTest, RowTextsAreTranslatedInTheQObjectContext)
{
    // Must be set before the death test below. In this style the child starts the program afresh
    // instead of continuing from a fork, which would inherit any tables that the parent had
    // already built without a translator.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _Exit: the check's process ends without the leak checker's pass over what Qt keeps.
    EXPECT_EXIT(std::_Exit(translatedRowsCheck()), ::testing::ExitedWithCode(0), "");
}
