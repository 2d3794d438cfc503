// The mesh editor's registration row by row: the node descriptor with its two factories, the four
// tool tables with every field of their 67 rows (top level 29, vertex mode 12, edge mode 10, face
// mode 16), the class each row's create function makes (named by the warning it writes for an
// empty graph list) or its placeholder for the rows whose tools are not built yet, and the root's
// tool list, which holds the top-level rows and none of the work-mode rows.

#include "lton_bend_tool.h"
#include "lton_extrudeface_tool.h"
#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"

#include "meshtooltestsupport.h"
#include "warningcollectingtest.h"

#include "lton_descriptors.h"
#include "lton_nodegraph.h"
#include "lton_tooltables.h"

#include "ltu_params_container.h"

#include <QKeySequence>
#include <QSet>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

using LTOVNodes::BuiltinTools;
using LTOVNodes::ToolDescriptor;

// One row as the registration lists it. shortcut in portable text ("" none); tool the class the
// create function makes, null for a row that keeps its placeholder; subRows the length of the
// row's sub-table (0 none).
struct Row
{
    // Names repeat across the tables, "Select Loop" in all three work modes for example, so a name
    // alone does not identify a row. It is compared as text and also labels the failure trace.
    const char *name;
    // The row's identity: besides being compared, the uuid of the registered row is what the
    // registration lookup is asked with. Rows that share a name, such as the two "Edge Loop" rows,
    // still have different uuids.
    const char *uuid;
    // Starts with "WorkMode." on the three rows that own a sub-table and with "Tool." on all the
    // others.
    const char *category;
    const char *help;
    const char *icon;
    // Often the same as the name, but where a name repeats, the tag tells the rows apart: "Edge
    // Loop" has "Edge Loop Object" at the top level and "Edge Loop Faces" in face mode.
    const char *helpTag;
    // Not a key: "Del" stands in all three work-mode tables, so a shortcut says nothing about
    // which row it belongs to without its table.
    const char *shortcut;
    // Has to match the start of the warning letter by letter, because the expected message is
    // built from it. Null also means that the row's uuid must not be registered, so giving a
    // placeholder a real tool means changing this field too.
    const char *tool;
    // The three non-zero values, 12, 10 and 16, are the lengths of the work-mode arrays below. A
    // row added to one of those arrays needs this number raised as well, and the total of 38 in
    // the last test.
    int subRows;
};

// Order counts, since row i is compared with entry i of the registered table. The tests also use
// fixed positions counted from 0: 1 to 3 for the work modes, 10 for "Bend" and 11 for "Edge Loop".
// A row inserted before these shifts them, and any change of length has to reach the literal 29 in
// the last test. Two rows here are placeholders, "UV Mapping" and "Remove Texture".
const Row topLevelRows[] = {
    {"Make Editable", "26df9804-8bef-4afc-9f65-695a82b846c8", "Tool.Object.Modifier",
        "Tessellate a mathematical shape into a polygon mesh", "MakeEditableIcon", "Make Editable",
        "Ctrl+E", "MakeEditableTool", 0},
    {"Edit Vertices", "9f05a2a4-2f12-4b50-9905-6c2236e09264", "WorkMode.Vertex",
        "Edit vertices of a mesh", "EditVerticesIcon", "Edit Vertices", "", "EditVerticesTool", 12},
    {"Edit Edges", "06ca6b54-8ebe-4105-8af7-a49f5ad6207e", "WorkMode.Edge", "Edit edges of a mesh",
        "EditEdgeIcon", "Edit Edges", "", "EditEdgesTool", 10},
    {"Edit Faces", "b5b9f32d-6680-4917-a0ee-607c9f9d383b", "WorkMode.Face", "Edit faces of a mesh",
        "EditFacesIcon", "Edit Faces", "", "EditFacesTool", 16},
    {"Subdivision (C-Clark)", "10445067-a720-4776-b263-06aec1f23ff6", "Tool.Mesh.Modifier",
        "Catmull-Clark based Mesh Subdivision", "CCSubdivisionIcon", "Subdivision (C-Clark)", "S",
        "CCSubdivisionModifierTool", 0},
    {"Subdivision Collapse", "d8bd4de6-1190-4983-a714-bf34e7456649", "Tool.Mesh.Modifier",
        "Subdivision Collapse", "SubdivisionCollapseIcon", "Subdivision Collapse", "",
        "SubdivisionCollapseTool", 0},
    {"Fill Holes", "878f95cb-f239-43d0-b5a0-1985b16f8ae9", "Tool.Mesh.Modifier", "Fill Holes",
        "FillHolesIcon", "Fill Holes", "", "FillHolesTool", 0},
    {"Global Remesh", "7e2acb35-af20-4dbb-8c47-37f3bf71871c", "Tool.Mesh.Modifier", "Global Remesh",
        "GlobalRemeshIcon", "Global Remesh", "", "GlobalRemeshTool", 0},
    {"Triangulate Mesh", "5143334b-bc92-4b57-8f54-f0dac6f397e1", "Tool.Mesh.Modifier",
        "Triangulates the Mesh", "MeshTriangulateIcon", "Triangulate Mesh", "",
        "MeshTriangulateTool", 0},
    {"Update Normals", "d0b7cd5b-8bc8-4dcf-9dbd-8d5594c631f0", "Tool.Mesh.Modifier",
        "Update Normals", "UpdateNormalsIcon", "Update Normals", "", "UpdateNormalsTool", 0},
    {"Bend", "83cf2597-3282-49a0-8a4f-5177689e8eb3", "Tool.Object.Modifier", "Bend mesh",
        "BendIcon", "Bend", "Ctrl+B", "BendTool", 0},
    {"Edge Loop", "e1430abd-0cb7-4b24-95c1-742849929ab8", "Tool.Object.Modifier", "Edge loop",
        "EdgeLoopIcon", "Edge Loop Object", "D", "EdgeLoopTool", 0},
    {"Mirror Mesh", "0918be61-0a3a-4092-aa8f-2c85b1ea038c", "Tool.Object.Modifier", "Mirror Mesh",
        "MirrorMeshIcon", "Mirror Mesh", "Ctrl+M", "MirrorTool", 0},
    {"Boolean", "9a30a954-afcb-4b64-8d58-f0a1ea0e2aa8", "Tool.Object.Modifier",
        "Boolean operation over two meshes", "BooleanIcon", "Boolean", "", "BooleanTool", 0},
    {"Join", "54e28c0e-fb52-4ee3-bcd6-ff23c0001818", "Tool.Object.Modifier",
        "Join two meshes together.", "JoinIcon", "Join", "", "JoinTool", 0},
    {"Paste", "6254fa0c-ac43-41f4-97c7-31e1fb31ffe8", "Tool.Object.CopyPaste", "Paste", "PasteIcon",
        "Paste", "Ctrl+V", "PasteTool", 0},
    {"Shell", "46bfde44-8893-46a7-b184-a0ed541d7eb8", "Tool.Object.Modifier", "Shell tool.",
        "ShellIcon", "Shell", "Ctrl+E", "ShellTool", 0},
    {"UV Mapping", "c7a94280-f21c-482a-91ea-07d7d1c1c4e2", "Tool.Object.Modifier", "UV Mapping",
        "UVMappingIcon", "UV Mapping Object", "", nullptr, 0},
    {"Remove Texture", "fcde7dca-82d2-4331-8f52-ffa7844f8973", "Tool.Object.Modifier",
        "Remove texture tool.", "RemoveTextureIcon", "Remove Texture", "", nullptr, 0},
    {"Reset Transforms", "f2814512-6fea-41e3-b702-cb5cc1fe14c8", "Tool.Object.Modifier",
        "Reset Transforms", "ResetTransformsIcon", "ResetTransform", "", "ResetTransformTool", 0},
    {"Center Object", "2aa831b5-c1ad-4de2-ba7c-b52996090db7", "Tool.Object.Modifier",
        "Center Object", "CenterObjectIcon", "CenterObject", "", "CenterObjectTool", 0},
    {"OBJ Export", "9852a101-3e63-4436-b28e-274956409cd2", "Tool.Object.Exporter", "OBJ Export",
        "ObjExportIcon", "ObjExport", "", "ObjExportTool", 0},
    {"STL Export", "3dd74b82-7482-4cac-9cdc-8ddc78f8ee76", "Tool.Object.Exporter", "STL Export",
        "StlExportIcon", "StlExport", "", "StlExportTool", 0},
    {"BIN Export", "6fe96e79-26fb-464b-b7f1-3667255d38ea", "Tool.Object.Exporter", "BIN Export",
        "BinExportIcon", "BinExport", "", "PMBinExportTool", 0},
    {"Json Geometry Export", "eaca415a-7284-47c6-bbf1-444910b9a6d4", "Tool.Object.Exporter",
        "Json Geometry Export", "ObjExportIcon", "JsonGeometryExport", "", "JsonGeomteryExportTool",
        0},
    {"FBX Export", "d714e76c-713f-4eb1-bc1b-9b6bde1f8d0b", "Tool.Object.Exporter", "FBX Export",
        "FbxExportIcon", "FbxExport", "", "FBXExportTool", 0},
    {"OBJ Import", "ed93d437-676f-42c4-95d6-0a94369b4ee5", "Tool.Object.Importer", "OBJ Import",
        "ObjImportIcon", "ObjImport", "", "ImportTool", 0},
    {"Flip Normals", "91d7da00-5edc-436e-98ae-d5d455f66a03", "Tool.Object.Modifier", "Flip Normals",
        "FlipNormalsIcon", "FlipNormals", "", "FlipObjectTool", 0},
    {"Weld by Threshold", "0ef21c1b-2b7d-4544-8ae2-22f798f1a6b1", "Tool.Object.Modifier",
        "Weld by Threshold", "WeldByThresholdIcon", "Weld by Threshold", "", "WeldByThresholdTool",
        0},
};

// Every row here has a tool. "Weld by Threshold" shares its name and icon with the last top-level
// row, but has its own uuid and makes a different class, so the two expectations must not be
// merged.
const Row vertexModeRows[] = {
    {"Create Face", "34527303-8310-46ee-b801-42d06c2e836c", "Tool.Object.Modifier",
        "Create face on vertices selected", "CreateFaceIcon", "Create Face", "F", "FaceCreateTool",
        0},
    {"Delete Vertex", "4cb0469b-6559-4f7b-a91e-fdf717c49607", "Tool.Object.Modifier",
        "Delete vertex(s) of a mesh", "DeleteVertexIcon", "Delete Vertex", "Del",
        "VertexDeleteTool", 0},
    {"Weld Vertices", "0b453dd0-0aef-41f0-9ac2-e1aa56c77016", "Tool.Object.Modifier",
        "Weld vertices of a mesh", "WeldVertexIcon", "Weld Vertices", "Ctrl+W", "WeldTool", 0},
    {"Shrink Selection", "7eed2697-ded0-401d-b37b-eea09f33e8d8", "Tool.Object.Modifier",
        "Shrink Selection", "ShrinkSelectionIcon", "Shrink Selection Vertices", "[",
        "ShrinkVertexSelectionTool", 0},
    {"Expand Selection", "a12fa21a-a769-4906-a20a-b4ba4cad3ad3", "Tool.Object.Modifier",
        "Expand Selection", "ExpandSelectionIcon", "Expand Selection Vertices", "]",
        "ExpandVertexSelectionTool", 0},
    {"Select by Element", "a42322c1-4717-4e20-a964-85d2867cd078", "Tool.Object.Modifier",
        "Select by Element", "SelectbyElementIcon", "Select by Element Vertices", "",
        "SelectByElementVertexTool", 0},
    {"Invert Selection", "783e6303-912d-4147-aa07-d2dcda83f036", "Tool.Object.Modifier",
        "Invert Selection", "InvertSelectionIcon", "Invert Selection Vertices", "",
        "InvertSelectionVertexTool", 0},
    {"Vertex Connection", "ac302b22-4c15-4ad3-8e4e-2d3f187bad9a", "Tool.Object.Modifier",
        "Vertex Connection", "VertexConnectionIcon", "Vertex Connection", "",
        "VertexConnectionTool", 0},
    {"Select Loop", "747fd7b7-81a9-4c65-b118-4b47065fa56d", "Tool.Object.Modifier", "Select Loop",
        "SelectLoopIcon", "Select Loop Vertices", "Ctrl+D", "SelectLoopVertexTool", 0},
    {"Align Vertices", "2649de78-81dd-472e-bee0-7ccdc1cdd0a2", "Tool.Object.Modifier",
        "Transforms selected Vertices to a particular location in 3D space along the chosen Axis.",
        "AlignVerticesIcon", "Align Vertices", "", "AlignVerticesTool", 0},
    {"Measure Distance", "a6536a37-dd8a-4ced-9ded-daff2950cea2", "Tool.Object.Modifier",
        "Measure Distance", "MeasureDistanceIcon", "Measure Distance", "",
        "DistanceMeasurementTool", 0},
    {"Weld by Threshold", "d7e62176-5d08-4678-9b51-501a047002b7", "Tool.Object.Modifier",
        "Weld By Threshold", "WeldByThresholdIcon", "Weld By Threshold Vertices", "",
        "WeldByThresholdVerticesTool", 0},
};

// Every row here has a tool too. The selection rows repeat names, icons and shortcuts of the
// vertex table, while uuid, help tag and class are those of the edge variant.
const Row edgeModeRows[] = {
    {"Delete Edge", "a3a14827-6308-4057-88fe-1e38155cd6be", "Tool.Object.Modifier",
        "Delete edge(s) of a mesh", "DeleteEdgeIcon", "Delete Edge", "Del", "EdgeDeleteTool", 0},
    {"Switch Sharpness", "f4a56a6b-e3b5-4372-aa61-75807fb805e0", "Tool.Object.Modifier",
        "Switch Sharpness of the Edge", "SwitchSharpnessIcon", "Switch Sharpness", "",
        "SwitchSharpnessTool", 0},
    {"Shrink Selection", "8d9409da-1f17-4aed-9eb6-b9a8d1f78851", "Tool.Object.Modifier",
        "Shrink Selection", "ShrinkSelectionIcon", "Shrink Selection Edges", "[",
        "ShrinkEdgeSelectionTool", 0},
    {"Expand Selection", "72286e06-67da-44c1-a6f3-f0b5cb632001", "Tool.Object.Modifier",
        "Expand Selection", "ExpandSelectionIcon", "Expand Selection Edges", "]",
        "ExpandEdgeSelectionTool", 0},
    {"Select by Element", "f7a3e2a9-ea47-45c4-8217-27e9ab440f86", "Tool.Object.Modifier",
        "Select by Element", "SelectbyElementIcon", "Select by Element Edges", "",
        "SelectByElementEdgeTool", 0},
    {"Invert Selection", "984e40ef-849c-460c-83cc-4673ab59df2f", "Tool.Object.Modifier",
        "Invert Selection", "InvertSelectionIcon", "Invert Selection Edges", "",
        "InvertSelectionEdgeTool", 0},
    {"Select Loop", "98d4df88-4888-4480-a8f8-a7c5bcb2d1ee", "Tool.Object.Modifier", "Select Loop",
        "SelectLoopIcon", "Select Loop Edges", "Ctrl+D", "SelectLoopEdgeTool", 0},
    {"Extrude Edge", "4e4992ef-5e01-4db3-8879-c0673afc05eb", "Tool.Object.Modifier", "Extrude Edge",
        "ExtrudeEdgeIcon", "Extrude Edge", "X", "ExtenderTool", 0},
    {"Slide Tool", "37b67369-e798-4f1f-abe4-b6f66bca0385", "Tool.Object.Modifier", "Slide Tool",
        "SlideToolIcon", "Slide Tool", "Alt+D", "SlideTool", 0},
    {"Edge Glue", "e5a7665a-c7ff-45d0-b389-a0994475e5f1", "Tool.Object.Modifier", "Edge Glue",
        "EdgeglueIcon", "Edge Glue", "", "EdgeGlueTool", 0},
};

// Positions 0 ("Extrude Face") and 4 ("Edge Loop") are used by number in the test of the four
// tables, so new rows are easiest to add after them. "UV Mapping" is the one placeholder of this
// table.
const Row faceModeRows[] = {
    {"Extrude Face", "938470d0-9f1c-42b3-8bfb-983e71db8bca", "Tool.Object.Modifier",
        "Extrude face(s) of a mesh", "ExtrudeFaceIcon", "Extrude Face", "X", "ExtrudeFaceTool", 0},
    {"Remesh Face", "fff42929-6cee-4c33-b693-0a5cb0e96055", "Tool.Object.Modifier",
        "Remesh face(s) of a mesh", "RemeshFaceIcon", "Remesh Face", "", "FaceRemeshTool", 0},
    {"Delete Face", "f5437c8f-d660-41fb-9882-9c94d2fc7f0e", "Tool.Object.Modifier",
        "Delete face(s) of a mesh", "DeleteFaceIcon", "Delete Face", "Del", "FaceDeleteTool", 0},
    {"Triangulate Face", "d0a68dff-d42e-4bfa-aa15-88b4dd50bb5c", "Tool.Object.Modifier",
        "Triangulate face(s) of a mesh", "TriangulateFaceIcon", "Triangulate Face", "",
        "FaceTriangulateTool", 0},
    {"Edge Loop", "097508ee-f303-427a-9b9f-67408c96a27b", "Tool.Object.Modifier", "Edge loop",
        "EdgeLoopIcon", "Edge Loop Faces", "D", "EdgeLoopTool", 0},
    {"Shrink Selection", "561b5135-626d-4a21-b630-9f89db4f2319", "Tool.Object.Modifier",
        "Shrink Selection", "ShrinkSelectionIcon", "Shrink Selection Faces", "[",
        "ShrinkFaceSelectionTool", 0},
    {"Expand Selection", "00ced6c2-451c-41cf-80d3-146da8ea7ddb", "Tool.Object.Modifier",
        "Expand Selection", "ExpandSelectionIcon", "Expand Selection Faces", "]",
        "ExpandFaceSelectionTool", 0},
    {"Select Loop", "d60c320a-1155-4772-8d8b-4e89491ecddb", "Tool.Object.Modifier", "Select Loop",
        "SelectLoopIcon", "Select Loop Faces", "Ctrl+D", "SelectLoopFaceTool", 0},
    {"Select by Element", "875f63d2-2787-455b-a82a-48d2e0847861", "Tool.Object.Modifier",
        "Select by Element", "SelectbyElementIcon", "Select by Element Faces", "",
        "SelectByElementFaceTool", 0},
    {"Invert Selection", "1da199e9-b483-4c50-9d2f-ef08b4c7c0eb", "Tool.Object.Modifier",
        "Invert Selection", "InvertSelectionIcon", "Invert Selection Faces", "",
        "InvertSelectionFaceTool", 0},
    {"Select by Material", "0f957e3d-7ef9-4e91-80e4-d35747dcab04", "Tool.Object.Modifier",
        "Select by Material", "SelectByMaterialIcon", "Select by Material", "",
        "SameMaterialSelectionTool", 0},
    {"UV Mapping", "8189724a-8b68-4ca1-b9a0-8efefe5c18e2", "Tool.Object.Modifier", "UV Mapping",
        "UVMappingIcon", "UV Mapping Faces", "", nullptr, 0},
    {"Bridge", "55bf5b67-77d1-40f7-9168-d7985c1aee51", "Tool.Object.Modifier", "Bridge",
        "BridgeIcon", "Bridge", "B", "BridgeTool", 0},
    {"Detach", "981afa0e-1a9b-44de-bccd-834d8f2356c4", "Tool.Object.Modifier", "Detach",
        "DetachIcon", "Detach", "", "DetachTool", 0},
    {"Copy", "a6d48b6e-d138-454c-85dd-e2d58b48b31c", "Tool.Object.CopyPaste", "Copy", "CopyIcon",
        "Copy", "Ctrl+C", "CopyTool", 0},
    {"Cut", "6a2c29f8-141e-4c54-804b-88d525b7b1ed", "Tool.Object.CopyPaste", "Cut", "CutIcon",
        "Cut", "Ctrl+X", "CutTool", 0},
};

// Counts rows up to the first record without a create function, which is how a table marks its
// end. A null table counts as 0, so the sub-table pointer of an ordinary row can be passed without
// a check. A table that is not null must have an end record, or the walk runs past the array.
int rowCount(const ToolDescriptor *table)
{
    int count = 0;
    // The null test matters for the pointer passed in; after the first step it is the missing
    // create function that stops the loop.
    for (const ToolDescriptor *row = table; row && row->create; ++row)
        ++count;
    return count;
}

// Joins the warning collection of its base with the check of a whole table. The warnings are
// essential here: a create function called without graphs returns null for every row, so the text
// it writes is what reveals the class behind it.
class MeshEditorRegistration : public WarningCollectingTest
{
protected:
    void SetUp() override
    {
        // The override hides the base's SetUp from GoogleTest, so it has to be called here by
        // hand.
        WarningCollectingTest::SetUp();
        MeshToolTest::registerTypes();
    }

    // Every field of the rows of table against expected, and the class its create function makes.
    template<int N>
    void expectTable(const ToolDescriptor *table, const Row (&expected)[N])
    {
        // A failed ASSERT leaves this helper but not the test that called it, so the remaining
        // tables are still checked.
        ASSERT_NE(table, nullptr);
        // N is deduced from the expected array, so a row missing on either side fails here. The
        // check has to come before any indexing: with equal counts, entries 0 to N-1 are real rows
        // and entry N is the end record.
        ASSERT_EQ(rowCount(table), N);
        // The end record: empty texts, null uuid, no shortcut, flag 0, no functions.
        const ToolDescriptor &end = table[N];
        // That this record has no create function needs no check of its own, because the count
        // above stopped exactly here.
        EXPECT_TRUE(end.name.isEmpty() && end.category.isEmpty() && end.help.isEmpty());
        EXPECT_TRUE(end.uuid.isNull());
        EXPECT_TRUE(end.shortcut.isEmpty());
        EXPECT_EQ(end.autoActivate, 0);
        EXPECT_EQ(end.subTools, nullptr);
        for (int i = 0; i < N; ++i) {
            // Both sides are taken at the same index, so two swapped rows fail even when each of
            // them is correct in itself.
            const ToolDescriptor &row = table[i];
            const Row &e = expected[i];
            // The trace counts from 1 while the tests index from 0: "row 11 Bend" is the entry
            // written as top[10] below.
            SCOPED_TRACE(
                QStringLiteral("row %1 %2").arg(i + 1).arg(QLatin1String(e.name)).toStdString());
            EXPECT_EQ(row.name, QLatin1String(e.name));
            // Compares parsed values, so the case of the hex digits in the expected text does not
            // matter.
            EXPECT_EQ(row.uuid, QUuid(QLatin1String(e.uuid)));
            EXPECT_EQ(row.category, QLatin1String(e.category));
            EXPECT_EQ(row.help, QLatin1String(e.help));
            EXPECT_EQ(row.icon, QLatin1String(e.icon));
            EXPECT_EQ(row.helpTag, QLatin1String(e.helpTag));
            // An empty text gives an empty key sequence, so the rows with "" are checked for
            // having no shortcut. The portable format keeps the parsing independent of the user's
            // language.
            EXPECT_EQ(
                row.shortcut, QKeySequence(QLatin1String(e.shortcut), QKeySequence::PortableText));
            EXPECT_EQ(row.autoActivate, 0);
            // Gives 0 for a null sub-table as well as for one that holds just an end record, so
            // this line does not tell those two apart.
            EXPECT_EQ(rowCount(row.subTools), e.subRows);
            // Asserted rather than expected, because both functions are called through these
            // pointers further down.
            ASSERT_NE(row.create, nullptr);
            ASSERT_NE(row.status, nullptr);

            // Drops what the previous rows wrote; otherwise the exact comparison below would see
            // their messages as well.
            warnings().clear();
            MeshToolTest::FakeHost host;
            // With an empty graph list both kinds of row must return null, a real tool because it
            // refuses and a placeholder because it has nothing to make. The host is a real object,
            // so that a tool pushed to it in spite of this would be noticed on the next line.
            EXPECT_EQ(row.create({}, nullptr, &host, nullptr), nullptr);
            EXPECT_TRUE(host.pushed.isEmpty());
            // Registration and the expected class have to agree in both directions: a registered
            // placeholder fails just as an unregistered tool does.
            EXPECT_EQ(BuiltinTools::isRegistered(row.uuid), e.tool != nullptr);
            if (e.tool) {
                // The whole list is compared, so exactly one warning is allowed. For the "Bend"
                // row it must read "BendTool tool creation failed: nodegraph is not specified".
                EXPECT_EQ(warnings(),
                    QStringList {QLatin1String(e.tool)
                        + QStringLiteral(" tool creation failed: nodegraph is not specified")});
            } else {
                // A placeholder makes nothing, says nothing and is never applicable.
                EXPECT_TRUE(warnings().isEmpty());
                // The pointer starts out on a real container, so finding null afterwards proves
                // that the status function reset it. Had it started as null, a function that never
                // touched it would pass too.
                VAZevir::ParameterContainer sentinel(QStringLiteral("sentinel"), QString());
                VAZevir::IParameterContainer *container = &sentinel;
                EXPECT_EQ(row.status({}, &container), 0);
                EXPECT_EQ(container, nullptr);
            }
        }
    }
};

} // namespace

// Checks the static descriptor first and then calls the node factory directly, so a wrong entry in
// the descriptor and a faulty factory show up as separate failures.
TEST_F(MeshEditorRegistration, TheNodeDescriptorAndItsFactories)
{
    const LTOVNodes::OVNodeDescriptor &type = LTOVNodes::NodeMeshEditor::m_descriptor;
    EXPECT_EQ(type.path, QStringLiteral("geometry.modifier.mesheditor"));
    EXPECT_EQ(type.uuid, QUuid(QStringLiteral("6418DA0A-0742-4426-9BC6-52CCEE696555")));
    // Lower-case and upper-case uuids name the same type.
    EXPECT_EQ(type.uuid, QUuid(QStringLiteral("6418da0a-0742-4426-9bc6-52ccee696555")));
    EXPECT_EQ(type.caption, QStringLiteral("Mesh Editor"));
    EXPECT_TRUE(type.info.isEmpty());
    // Function addresses are compared, so a wrapper that does the same work would not pass.
    EXPECT_EQ(type.create, &LTOVNodes::NodeMeshEditor::create);
    EXPECT_EQ(type.drawerFactory, &LTOVNodes::MeshEditorDrawer::create);
    // Asks for the very array the other tests read, not for one with equal contents. This is what
    // ties their row checks to the node type.
    EXPECT_EQ(type.toolTable, BuiltinTools::table(BuiltinTools::NodeMeshEditor));

    // The factory hands back an owning pointer, which is held as the base class, so the concrete
    // type has to be checked with a cast. The argument 7 is an arbitrary id that must come back as
    // the graph uid.
    std::unique_ptr<LTNodes::Node> node(LTOVNodes::NodeMeshEditor::create(7));
    // The cast of a null pointer is null too, so this one check also protects the dereference that
    // follows.
    ASSERT_NE(dynamic_cast<LTOVNodes::NodeMeshEditor *>(node.get()), nullptr);
    EXPECT_EQ(node->graphUid(), 7);
}

// Runs the row check over each table and then compares pointers between tables, which the expected
// arrays cannot express.
TEST_F(MeshEditorRegistration, EveryRowOfTheFourTables)
{
    const ToolDescriptor *top = BuiltinTools::table(BuiltinTools::NodeMeshEditor);
    {
        // The braces end the trace with the block, so a failure is labelled with its own table and
        // not with earlier ones as well.
        SCOPED_TRACE("top level");
        expectTable(top, topLevelRows);
    }
    // The work-mode rows lead to the three tables, and no other row has one.
    EXPECT_EQ(top[1].subTools, BuiltinTools::table(BuiltinTools::EditVerticesTool));
    // Equal addresses are stricter than the equal lengths checked through the expected rows: the
    // sub-table must be the shared array itself, not a copy.
    EXPECT_EQ(top[2].subTools, BuiltinTools::table(BuiltinTools::EditEdgesTool));
    EXPECT_EQ(top[3].subTools, BuiltinTools::table(BuiltinTools::EditFacesTool));
    {
        SCOPED_TRACE("vertex mode");
        expectTable(BuiltinTools::table(BuiltinTools::EditVerticesTool), vertexModeRows);
    }
    {
        SCOPED_TRACE("edge mode");
        expectTable(BuiltinTools::table(BuiltinTools::EditEdgesTool), edgeModeRows);
    }
    {
        SCOPED_TRACE("face mode");
        expectTable(BuiltinTools::table(BuiltinTools::EditFacesTool), faceModeRows);
    }
    // Both "Edge Loop" rows make the same class with the same functions.
    EXPECT_EQ(top[11].create, BuiltinTools::table(BuiltinTools::EditFacesTool)[4].create);
    // Just the functions are shared. The two rows remain separate records with different uuids and
    // help tags.
    EXPECT_EQ(top[11].status, BuiltinTools::table(BuiltinTools::EditFacesTool)[4].status);
    // The two rows of this part's tools carry their own functions.
    EXPECT_EQ(top[10].create, &LTOVNodes::BendTool::create);
    EXPECT_EQ(top[10].status, &LTOVNodes::BendTool::status);
    // Entry 0 of the face table is "Extrude Face", as entry 10 of the top level is "Bend".
    EXPECT_EQ(BuiltinTools::table(BuiltinTools::EditFacesTool)[0].create,
        &LTOVNodes::ExtrudeFaceTool::create);
    EXPECT_EQ(BuiltinTools::table(BuiltinTools::EditFacesTool)[0].status,
        &LTOVNodes::ExtrudeFaceTool::status);
}

// Works on row addresses throughout, since the root's list holds pointers to table rows. Names
// would not do: "Edge Loop", "UV Mapping" and "Weld by Threshold" occur both at the top level and
// in a work mode.
TEST_F(MeshEditorRegistration, TheRootListsTheTopLevelRowsAndNoWorkModeRow)
{
    LTOVNodes::OVNodeGraph root(nullptr, nullptr);
    // A reference to the list behind the returned pointer, used while the root is still alive.
    const QList<const ToolDescriptor *> &tools = *root.availableToolList();
    const ToolDescriptor *top = BuiltinTools::table(BuiltinTools::NodeMeshEditor);
    // Looks for the address of the table's first row. The result is -1 when it is not listed,
    // which the next line turns into a failure before it is used as an offset.
    const int first = tools.indexOf(top);
    ASSERT_GE(first, 0);
    // Keeps the loop below within the list. If the first row stood at 5, the last index read would
    // be 5 + 28 = 33, so the list would need at least 34 entries.
    ASSERT_LE(first + 29, tools.size());
    // The rows must stand next to each other and in table order; tools of other tables may come
    // before or after the block.
    for (int i = 0; i < 29; ++i)
        EXPECT_EQ(tools.at(first + i), top + i) << i;
    // Built from the complete list, not just from the block of 29, so a work-mode row is found
    // wherever it might stand.
    QSet<const ToolDescriptor *> listed;
    for (const ToolDescriptor *tool : tools)
        listed.insert(tool);
    // Counts the rows visited, because the negative checks below would also pass if the tables
    // were empty.
    int workModeRows = 0;
    for (BuiltinTools::Table table : {BuiltinTools::EditVerticesTool, BuiltinTools::EditEdgesTool,
             BuiltinTools::EditFacesTool}) {
        // Ends at the record without a create function, as the row count does, but has no null
        // test, so each of the three tables must exist.
        for (const ToolDescriptor *row = BuiltinTools::table(table); row->create; ++row) {
            ++workModeRows;
            EXPECT_FALSE(listed.contains(row)) << row->name.toStdString();
        }
    }
    // 12 vertex, 10 edge and 16 face rows. Together with the 29 top-level rows this makes the 67
    // of the whole registration.
    EXPECT_EQ(workModeRows, 38);
}
