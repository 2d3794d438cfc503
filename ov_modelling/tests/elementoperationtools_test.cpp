// The rows of the element operation tools as the tool browser sees them: each row registered
// with its class's functions, each status function's container (name, lists, parameters with
// ranges, defaults and slider flags, help titles, bodies and links) and its answers for the
// selection counts, the texts that go through translation, the remesh parameters restored from a
// stored state, and the commands' own texts and parameters as a host sees them.

#include "lton_elementoperationtools.h"
#include "lton_mesh_editor_undo.h"
#include "lton_meshtoollinks.h"
#include "markingtranslator.h"
#include "meshtooltestsupport.h"
#include "warningcollectingtest.h"

#include "lton_tooltables.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QTranslator>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace LTOVNodes;
using MeshToolTest::EditorObject;
using MeshToolTest::FakeHost;
using MeshToolTest::Shared;

// A parameter as the table of the tools lists it; kind 'i' int group, 'f' float group.
struct ParameterSpec
{
    // Rows are matched to the container's parameters by position, so the order of the specs counts
    // as much as their names.
    const char *name;
    const char *text;
    // Picks the number type of the check in expectContainer: 'i' compares as
    // NumGroupParameter<int>, anything else as NumGroupParameter<float>.
    char kind;
    // How many numbers the group holds: 3 for "xyzDist", 1 for the other parameters in these
    // tables.
    int count;
    // The range is held in double so that one spec serves int and float groups; a single minimum
    // and maximum cover all the components of a group.
    double minimum;
    double maximum;
    // Expected both as the default and as the current value of each component, since the
    // containers are checked just after they are made.
    double value;
    bool slider;
    // When empty, the parameter must have neither a help title nor a help body; when set, the
    // title must match and the body must hold some text, whose wording is not compared.
    const char *helpTitle;
};

// Lists the parameters without the "generalBox" group box that heads each real list;
// expectContainer allows for that extra entry.
struct ListSpec
{
    const char *name;
    std::vector<ParameterSpec> parameters;
};

// Links are compared by position, the address after both sides have been turned into a QUrl.
struct LinkSpec
{
    const char *name;
    const char *url;
};

// One row: its uuid, the status function the table should hold, the container it hands out.
struct RowSpec
{
    // A label for failure messages only. It is not compared with the container, whose own name can
    // differ: the row "Remesh Face" hands out "faceremesh".
    const char *tool;
    // Null for a tool that no table lists; code that walks meshRows has to test it before building
    // a QUuid from it.
    const char *uuid;
    // Compared by address with the function in the registered descriptor; the whole-mesh test also
    // calls it directly, which lets it cover the row without a uuid.
    ToolStatusFunction status;
    const char *container;
    const char *helpTitle;
    // The opening words of the help body, enough to tell the texts apart without repeating them in
    // full. When it is empty the body must be empty too.
    const char *helpBodyStart;
    std::vector<LinkSpec> links;
    std::vector<ListSpec> lists;
};

// The dash in the article's title is written as its percent-encoded UTF-8 bytes. The text is read
// through QLatin1String, which would turn a literal dash into wrong characters, and the links test
// compares it as plain text.
const char CatmullClarkArticle[]
    = "https://en.wikipedia.org/wiki/Catmull%E2%80%93Clark_subdivision_surface";

// "needMerge" has to stay last: the Global Remesh row takes this list without its final entry. The
// list must also stand above both row tables, since objects in one source file are initialised
// from top to bottom and the tables copy from it.
const std::vector<ParameterSpec> remeshParameters = {
    {"numVerts", "Number of Vertices:", 'i', 1, 3, 1000000, 100, false, "Vertex count"},
    {"gradation", "Gradation:", 'f', 1, 0, 2, 0, true, "Gradation"},
    {"subsampling_threshold", "Subsampling Threshold:", 'i', 1, 0, 40, 10, true,
        "Subsampling threshold"},
    {"needMerge", "Merge:", 'i', 1, 0, 1, 1, false, "Merge"},
};

// The order matters beyond this table: RefuseAnEmptyGraphList walks the rows and expects one
// warning for each in the same sequence, so a row added or moved here needs the same change there.
const RowSpec rows[] = {
    {"Create Face", "34527303-8310-46ee-b801-42d06c2e836c", &FaceCreateTool::status, "Create Face",
        "Create Face", "Creates a new face connecting three or four selected", {}, {}},
    {"Delete Vertex", "4cb0469b-6559-4f7b-a91e-fdf717c49607", &VertexDeleteTool::status,
        "Delete Vertex", "Delete Vertex", "Removes the currently selected Vertices.", {}, {}},
    {"Weld Vertices", "0b453dd0-0aef-41f0-9ac2-e1aa56c77016", &WeldTool::status, "Weld Vertices",
        "Weld Vertices", "", {},
        {{"weld", {{"weldToAverage", "Weld to Average", 'i', 1, 0, 1, 0, false, ""}}}}},
    {"Vertex Connection", "ac302b22-4c15-4ad3-8e4e-2d3f187bad9a", &VertexConnectionTool::status,
        "Vertex Connection", "Vertex Connection", "Divides a quad-based Face into a 2 triangular",
        {}, {}},
    {"Measure Distance", "a6536a37-dd8a-4ced-9ded-daff2950cea2", &DistanceMeasurementTool::status,
        "Distance Measurement", "Measure Distance Tool",
        "Tool for measuring distance between two selected Vertices.", {},
        {{"Distance Measurement",
            {{"xyzDist", "XYZ Distance:", 'f', 3, -1000000, 1000000, 0, false, ""},
                {"dist", "Distance:", 'f', 1, -1000000, 1000000, 0, false, ""}}}}},
    {"Delete Edge", "a3a14827-6308-4057-88fe-1e38155cd6be", &EdgeDeleteTool::status, "Delete Edge",
        "Delete Edge", "The tool deletes edge selected.", {}, {}},
    {"Switch Sharpness", "f4a56a6b-e3b5-4372-aa61-75807fb805e0", &SwitchSharpnessTool::status,
        "Switch Sharpness", "Switch Sharpness", "The tool switches edge sharpness characteristic.",
        {{"Catmull-Clark Subdivision", CatmullClarkArticle}}, {}},
    {"Remesh Face", "fff42929-6cee-4c33-b693-0a5cb0e96055", &FaceRemeshTool::status, "faceremesh",
        "Remesh Face", "Replaces selected Faces with new geometry", {},
        {{"Remesh Mesh", remeshParameters}}},
    {"Delete Face", "f5437c8f-d660-41fb-9882-9c94d2fc7f0e", &FaceDeleteTool::status, "Delete Face",
        "Delete Face", "When chosen, Delete Face removes the currently selected", {}, {}},
    {"Triangulate Face", "d0a68dff-d42e-4bfa-aa15-88b4dd50bb5c", &FaceTriangulateTool::status,
        "Face Triangulate", "Triangulate Face", "Divides any selected Quad-based Faces", {}, {}},
};

// The whole-mesh rows of the mesh editor's own table, and the Catmull-Clark subdivision, which no
// table lists (no uuid).
const RowSpec meshRows[] = {
    {"Fill Holes", "878f95cb-f239-43d0-b5a0-1985b16f8ae9", &FillHolesTool::status, "Fill Holes",
        "Fill Holes",
        "Automatically closes all holes in a mesh surface with a triangle-based mesh.", {}, {}},
    {"Global Remesh", "7e2acb35-af20-4dbb-8c47-37f3bf71871c", &GlobalRemeshTool::status,
        "globalremesh", "Global Remesh", "Completely rebuilds the selected object with a new", {},
        {{"Remesh Mesh",
            std::vector<ParameterSpec>(remeshParameters.begin(), remeshParameters.end() - 1)}}},
    {"Triangulate Mesh", "5143334b-bc92-4b57-8f54-f0dac6f397e1", &MeshTriangulateTool::status,
        "Mesh Triangulate", "Triangulate Mesh",
        "The tool divides all square faces of the mesh into triangle ones.",
        {{"Triangle Mesh", "https://en.wikipedia.org/wiki/Triangle_mesh"}}, {}},
    {"Update Normals", "d0b7cd5b-8bc8-4dcf-9dbd-8d5594c631f0", &UpdateNormalsTool::status,
        "updatenormals", "Update Normals", "Recalculates the Face and Vertex Normals of a mesh",
        {{"Surface Normal", "https://en.wikipedia.org/wiki/Normal_(geometry)"}},
        {{"Update Normals",
            {{"updateFaceNormals", "Update Face Normals:", 'i', 1, 0, 1, 1, false, ""},
                {"updateVertexNormals", "Update Vertex Normals:", 'i', 1, 0, 1, 1, false, ""}}}}},
    {"Catmull-Clark Subdivision", nullptr, &CCSubdivisionTool::status, "ccsubdivision",
        "Catmull-Clark Subdivision",
        "The tool performs Catmull-Clark subdivision process on the mesh. Result is smooter, less "
        "edgy surface.",
        {{"Catmull-Clark Surface", CatmullClarkArticle}},
        {{"Catmull-Clark Subdivision",
            {{"numIters", "Number of Iterations:", 'i', 1, 1, 10, 1, false,
                "Subdivisions iterations count."}}}}},
};

// Checks one number group against its spec, with T as the type the group really stores. A failed
// ASSERT leaves this helper only, so the remaining parameters of the list are still checked.
template<typename T>
void expectGroup(const VAZevir::Parameter *parameter, const ParameterSpec &spec)
{
    // The cast is applied to the parameter object, not to its address, so it runs a conversion of
    // Parameter that yields a pointer to the typed group. The result is tested before it is used.
    const auto *group = static_cast<const VAZevir::NumGroupParameter<T> *>(*parameter);
    ASSERT_NE(group, nullptr) << spec.name;
    EXPECT_EQ(group->numValues(), spec.count) << spec.name;
    T minimum {};
    T maximum {};
    // getRange writes through plain pointers, so the buffer needs its full size beforehand: three
    // elements for "xyzDist".
    std::vector<T> defaults(std::size_t(spec.count));
    group->getRange(&minimum, &maximum, defaults.data());
    // Exact comparison is sound here: int and float both widen to double without loss, and the
    // limits in the tables, up to 1000000, are whole numbers that float holds exactly.
    EXPECT_EQ(double(minimum), spec.minimum) << spec.name;
    EXPECT_EQ(double(maximum), spec.maximum) << spec.name;
    // For "xyzDist" this visits components 0, 1 and 2 and expects 0 for each, as default and as
    // current value.
    for (int k = 0; k < spec.count; ++k) {
        EXPECT_EQ(double(group->defaults()[k]), spec.value) << spec.name;
        EXPECT_EQ(double(group->value(k)), spec.value) << spec.name;
    }
    EXPECT_EQ(group->showAsSlider(), spec.slider) << spec.name;
}

// Compares a whole container with its row: name, help, links, then each list with its parameters.
// The count checks are ASSERTs because the loops after them index by the row's sizes; a mismatch
// ends this helper but not the test that called it.
void expectContainer(const VAZevir::IParameterContainer &container, const RowSpec &row)
{
    EXPECT_EQ(container.name(), QLatin1String(row.container));
    EXPECT_TRUE(container.text().isEmpty());
    // The cast lets helpItem() be called on a const container; the help is only read here.
    const VAZevir::HelpItem &help
        = const_cast<VAZevir::IParameterContainer &>(container).helpItem();
    EXPECT_EQ(help.title(), QLatin1String(row.helpTitle));
    // The empty case needs its own branch, because every text starts with an empty prefix and
    // startsWith would then accept any body.
    if (row.helpBodyStart[0] == '\0')
        EXPECT_TRUE(help.body().isEmpty());
    else
        EXPECT_TRUE(help.body().startsWith(QLatin1String(row.helpBodyStart)))
            << qPrintable(help.body());
    ASSERT_EQ(help.links().size(), int(row.links.size()));
    for (std::size_t k = 0; k < row.links.size(); ++k) {
        EXPECT_EQ(help.links()[int(k)].name(), QLatin1String(row.links[k].name));
        EXPECT_EQ(help.links()[int(k)].url(), QUrl(QLatin1String(row.links[k].url)));
    }

    const QList<VAZevir::ParameterList> &lists = container.paramLists();
    ASSERT_EQ(lists.size(), int(row.lists.size()));
    for (std::size_t l = 0; l < row.lists.size(); ++l) {
        const VAZevir::ParameterList &list = lists[int(l)];
        const ListSpec &spec = row.lists[l];
        EXPECT_EQ(list.name, QLatin1String(spec.name));
        EXPECT_TRUE(list.active);
        // One more than the row lists, for the group box in front: four specs for Remesh Face mean
        // five parameters, three for Global Remesh mean four.
        ASSERT_EQ(list.parameters.size(), int(spec.parameters.size()) + 1);
        // The box must come first, since the loop below takes every later entry as a parameter of
        // the row.
        const VAZevir::Parameter *box = list.parameters.first();
        EXPECT_EQ(box->name(), QLatin1String("generalBox"));
        EXPECT_EQ(box->text(), QLatin1String("General"));
        const auto *group = static_cast<const VAZevir::GroupBoxParameter *>(*box);
        ASSERT_NE(group, nullptr);
        EXPECT_FALSE(group->foldedByDefault());
        EXPECT_EQ(box->displayFlags(), 1);
        for (std::size_t p = 0; p < spec.parameters.size(); ++p) {
            // Shifted by one past the box, so spec 0 is compared with parameter 1.
            const VAZevir::Parameter *parameter = list.parameters[int(p) + 1];
            const ParameterSpec &expected = spec.parameters[p];
            EXPECT_EQ(parameter->name(), QLatin1String(expected.name));
            EXPECT_EQ(parameter->text(), QLatin1String(expected.text));
            EXPECT_EQ(parameter->displayFlags(), 1) << expected.name;
            EXPECT_EQ(parameter->helpItem().title(), QLatin1String(expected.helpTitle));
            // Both sides are booleans: a body is required exactly when the row names a help title.
            EXPECT_EQ(parameter->helpItem().body().isEmpty(), expected.helpTitle[0] == '\0');
            if (expected.kind == 'i')
                expectGroup<int>(parameter, expected);
            else
                expectGroup<float>(parameter, expected);
        }
    }
}

class ElementOperationRows : public ::testing::Test
{
protected:
    // Runs before every test of the suite, so registerTypes is called many times in one process
    // and has to bear repetition.
    void SetUp() override { MeshToolTest::registerTypes(); }
};

TEST_F(ElementOperationRows, EveryRowHandsOutItsContainerWhateverItAnswers)
{
    // One object serves all the rows, since asking for a status must leave neither the graph nor
    // the selection changed for the next row.
    EditorObject object(MeshToolTest::makeTriangle());
    for (const RowSpec &row : rows) {
        SCOPED_TRACE(row.tool);
        const ToolDescriptor *descriptor = BuiltinTools::find(QUuid(QLatin1String(row.uuid)));
        ASSERT_NE(descriptor, nullptr);
        EXPECT_TRUE(BuiltinTools::isRegistered(descriptor->uuid));
        // Comparing the function pointers shows that the uuid leads to this very tool and not to
        // another one that happens to give the same answers.
        EXPECT_EQ(descriptor->status, row.status);
        // Nothing selected: not offered, the container all the same.
        VAZevir::IParameterContainer *out = nullptr;
        EXPECT_EQ(descriptor->status({object.graph}, &out), 0);
        ASSERT_NE(out, nullptr);
        // The container handed out belongs to the caller, so it is taken over before
        // expectContainer can return early.
        std::unique_ptr<VAZevir::IParameterContainer> container(out);
        expectContainer(*container, row);
        // Without a graph too.
        out = nullptr;
        // The answer is 0 as well, and deleting out is right whether or not a container was set,
        // as deleting null does nothing.
        EXPECT_EQ(descriptor->status({}, &out), 0);
        delete out;
        // A caller that wants only the answer passes no place for the container.
        EXPECT_EQ(descriptor->status({}, nullptr), 0);
    }
}

// The answers for selection counts: which counts each rule offers, and 0 for every row while a
// subdivision is applied, whatever is selected.
TEST_F(ElementOperationRows, StatusFollowsTheSelectionCountsAndTheBaseMesh)
{
    EditorObject object(MeshToolTest::makeTriangle());
    Shared *shared = MeshToolTest::sharedOf(object.editor);
    ASSERT_NE(shared, nullptr);
    const struct
    {
        ToolStatusFunction status;
        const char *tool;
        // Answers for 0 to 5 selected elements of the tool's kind.
        int answers[6];
        // Which selection list the count goes into: 'v' vertices, 'e' edges, anything else faces.
        char kind;
    } cases[] = {
        {&FaceCreateTool::status, "Create Face", {0, 0, 0, 2, 2, 0}, 'v'},
        {&VertexDeleteTool::status, "Delete Vertex", {0, 2, 2, 2, 2, 2}, 'v'},
        {&WeldTool::status, "Weld Vertices", {0, 2, 2, 2, 2, 2}, 'v'},
        {&VertexConnectionTool::status, "Vertex Connection", {0, 0, 2, 0, 0, 0}, 'v'},
        {&DistanceMeasurementTool::status, "Measure Distance", {0, 0, 2, 0, 0, 0}, 'v'},
        {&EdgeDeleteTool::status, "Delete Edge", {0, 2, 2, 2, 2, 2}, 'e'},
        {&SwitchSharpnessTool::status, "Switch Sharpness", {0, 2, 2, 2, 2, 2}, 'e'},
        {&FaceRemeshTool::status, "Remesh Face", {0, 2, 2, 2, 2, 2}, 'f'},
        {&FaceDeleteTool::status, "Delete Face", {0, 2, 2, 2, 2, 2}, 'f'},
        {&FaceTriangulateTool::status, "Triangulate Face", {0, 2, 2, 2, 2, 2}, 'f'},
    };
    // Ten tools times six counts, each asked with and without a base mesh.
    for (const auto &c : cases) {
        for (int count = 0; count <= 5; ++count) {
            SCOPED_TRACE(std::string(c.tool) + " with " + std::to_string(count));
            // The selection is shared state of the one object, so it is emptied before each count;
            // otherwise vertices from the last pass would add to this one.
            shared->selection.clear();
            QList<int> &list = c.kind == 'v' ? shared->selection.vertices
                : c.kind == 'e'              ? shared->selection.edges
                                             : shared->selection.faces;
            // Fills in the indices 0 to count - 1 without asking whether the mesh has such
            // elements; what is tested is the answer to the length of the list.
            for (int k = 0; k < count; ++k)
                list.append(k);
            // For Create Face, three selected vertices read answers[3], which is 2, and five read
            // answers[5], which is 0.
            EXPECT_EQ(c.status({object.graph}, nullptr), c.answers[count]);
            // A set base mesh is what marks a subdivision as applied. The same selection is asked
            // again, so a change from 2 to 0 can come from the base mesh alone.
            object.editor->baseMesh = MeshToolTest::makeTriangle();
            EXPECT_EQ(c.status({object.graph}, nullptr), 0);
            // Back to a null pointer, or the next count would be answered 0 for the wrong reason.
            object.editor->baseMesh = Facetry::SharedPointer<Facetry::Mesh>();
        }
    }
    // The base rule wants exactly one graph; the selection rule reads the first one only.
    EditorObject other(MeshToolTest::makeTriangle());
    shared->selection.clear();
    // Two vertices are a count that Vertex Connection and Measure Distance accept for a single
    // graph, so their 0 below comes from the second graph.
    shared->selection.vertices = {0, 1};
    EXPECT_EQ(VertexConnectionTool::status({object.graph, other.graph}, nullptr), 0);
    EXPECT_EQ(DistanceMeasurementTool::status({object.graph, other.graph}, nullptr), 0);
    // Weld Vertices answers by the graph at the front: 2 with the selected object first, 0 when
    // the object with nothing selected takes its place.
    EXPECT_EQ(WeldTool::status({object.graph, other.graph}, nullptr), 2);
    EXPECT_EQ(WeldTool::status({other.graph, object.graph}, nullptr), 0);
}

// The whole-mesh rows follow the base rule whatever is selected: 2 for one graph whose mesh
// editor has no subdivision applied, 0 with a base mesh, for two graphs, without a graph and for
// a graph without a mesh editor; the container comes all the same.
TEST_F(ElementOperationRows, WholeMeshRowsFollowTheBaseRule)
{
    EditorObject object(MeshToolTest::makeTriangle());
    EditorObject other(MeshToolTest::makeTriangle());
    // Supplies the graph without a mesh editor.
    MeshToolTest::ShapeObject shape;
    for (const RowSpec &row : meshRows) {
        SCOPED_TRACE(row.tool);
        // The subdivision has no uuid and so no descriptor to look up; its status is still checked
        // below through the row's own function pointer.
        if (row.uuid) {
            const ToolDescriptor *descriptor = BuiltinTools::find(QUuid(QLatin1String(row.uuid)));
            ASSERT_NE(descriptor, nullptr);
            EXPECT_TRUE(BuiltinTools::isRegistered(descriptor->uuid));
            EXPECT_EQ(descriptor->status, row.status);
            EXPECT_NE(descriptor->create, nullptr);
        }
        VAZevir::IParameterContainer *out = nullptr;
        EXPECT_EQ(row.status({object.graph}, &out), 2);
        ASSERT_NE(out, nullptr);
        // From here the container has its owner, so out can be set to null and used again further
        // down.
        std::unique_ptr<VAZevir::IParameterContainer> container(out);
        expectContainer(*container, row);
        // Stray white space at the end would pass expectContainer, which looks only at how the
        // body begins.
        EXPECT_EQ(container->helpItem().body(), container->helpItem().body().trimmed());

        Shared *shared = MeshToolTest::sharedOf(object.editor);
        // With vertices and a face selected the answer stays 2, the same as with nothing selected.
        shared->selection.vertices = {0, 1, 2};
        shared->selection.faces = {0};
        EXPECT_EQ(row.status({object.graph}, nullptr), 2);
        // The object is reused by the next row, which starts from an empty selection and, two
        // steps on, from no base mesh.
        shared->selection.clear();
        object.editor->baseMesh = MeshToolTest::makeTriangle();
        EXPECT_EQ(row.status({object.graph}, nullptr), 0);
        object.editor->baseMesh = Facetry::SharedPointer<Facetry::Mesh>();
        EXPECT_EQ(row.status({object.graph, other.graph}, nullptr), 0);
        EXPECT_EQ(row.status({shape.graph}, nullptr), 0);
        out = nullptr;
        EXPECT_EQ(row.status({}, &out), 0);
        EXPECT_NE(out, nullptr);
        delete out;
    }
    // The subdivision has no row in the mesh editor's tables.
    std::function<int(const ToolDescriptor *)> scan = [&scan](const ToolDescriptor *table) {
        int rows = 0;
        // A table ends at the entry with a null uuid; a null table counts as empty.
        for (const ToolDescriptor *entry = table; entry && !entry->uuid.isNull(); ++entry) {
            EXPECT_NE(entry->status, &CCSubdivisionTool::status) << qPrintable(entry->name);
            // Each entry counts as one plus all the entries of its sub table, at any depth.
            rows += 1 + (entry->subTools ? scan(entry->subTools) : 0);
        }
        return rows;
    };
    // Guards against a scan that finds nothing and so proves nothing: the count has to exceed the
    // four whole-mesh rows that carry a uuid.
    EXPECT_GT(scan(NodeMeshEditor::m_descriptor.toolTable), 4);
}

// The update-normals and subdivision records fill from a stored state as the commands restore
// them.
TEST_F(ElementOperationRows, NormalsAndSubdivisionParametersRestoreIntoTheirRecords)
{
    VAZevir::ParameterContainer normals(QStringLiteral("updatenormals"), QString());
    // With null for the record the parameters live in the container alone, as for the tool
    // browser; with a record, as further down, loading also writes into its fields.
    UpdateNormalsTool::generateParams(&normals, nullptr);
    EXPECT_EQ(normals.setIntParam(QStringLiteral("updateVertexNormals"), 0), 1);
    VAZevir::ParameterContainer subdivision(QStringLiteral("ccsubdivision"), QString());
    CCSubdivisionTool::generateParams(&subdivision, nullptr);
    EXPECT_EQ(subdivision.setIntParam(QStringLiteral("numIters"), 4), 1);
    // 11 lies outside the range 1 to 10, so it is refused with a result below 1, and the 4 set
    // before must survive, as the last check of this test shows.
    EXPECT_LT(subdivision.setIntParam(QStringLiteral("numIters"), 11), 1);
    QDomDocument document;
    QDomElement nodes = document.createElement(QStringLiteral("nodes"));
    // Each storeState adds one child to nodes. The order matters, because the states are found
    // again by position: normals first, subdivision as its sibling.
    normals.storeState(document, nodes, false, false);
    subdivision.storeState(document, nodes, false, false);

    UpdateNormalsTool::Params normalsRecord;
    // The name differs from that of the stored container, which shows that a state can be loaded
    // without the two names matching.
    VAZevir::ParameterContainer normalsScratch(
        QStringLiteral("UpdateNormalsUndoParams"), QString());
    UpdateNormalsTool::generateParams(&normalsScratch, &normalsRecord);
    normalsScratch.loadState(nodes.firstChildElement());
    // The face switch was left at its default of 1 and only the vertex switch was set to 0, so the
    // pair also shows that the two fields are not mixed up.
    EXPECT_EQ(normalsRecord.updateFaceNormals, 1);
    EXPECT_EQ(normalsRecord.updateVertexNormals, 0);

    CCSubdivisionTool::Params subdivisionRecord;
    VAZevir::ParameterContainer subdivisionScratch(
        QStringLiteral("CCSubdivisionUndoParams"), QString());
    CCSubdivisionTool::generateParams(&subdivisionScratch, &subdivisionRecord);
    // Checked before loading: the record starts at 1, so the 4 afterwards can have come only from
    // the stored state.
    EXPECT_EQ(subdivisionRecord.numIters, 1);
    subdivisionScratch.loadState(nodes.firstChildElement().nextSiblingElement());
    EXPECT_EQ(subdivisionRecord.numIters, 4);
}

// The remesh parameters as the remesh commands restore them: a stored state of the tool
// browser's container loaded into a container bound to a record fills the record; without the
// merge switch there is no "needMerge".
TEST_F(ElementOperationRows, RemeshParametersRestoreIntoTheRecord)
{
    VAZevir::ParameterContainer browser(QStringLiteral("faceremesh"), QString());
    FaceRemeshTool::generateParams(&browser, nullptr, true);
    // All four values are set away from their defaults (250 for 100, 1.5 for 0, 20 for 10, 0 for
    // 1), so a field that loading misses shows up below.
    EXPECT_EQ(browser.setIntParam(QStringLiteral("numVerts"), 250), 1);
    EXPECT_EQ(browser.setFloatParam(QStringLiteral("gradation"), 1.5f), 1);
    EXPECT_EQ(browser.setIntParam(QStringLiteral("subsampling_threshold"), 20), 1);
    EXPECT_EQ(browser.setIntParam(QStringLiteral("needMerge"), 0), 1);
    QDomDocument document;
    QDomElement nodes = document.createElement(QStringLiteral("nodes"));
    browser.storeState(document, nodes, false, false);

    FaceRemeshTool::Params record;
    VAZevir::ParameterContainer scratch(QStringLiteral("FaceRemeshUndoParams"), QString());
    FaceRemeshTool::generateParams(&scratch, &record, true);
    // The record holds the defaults once it is bound, before any state is loaded.
    EXPECT_EQ(record.numVerts, 100);
    EXPECT_EQ(record.needMerge, 1);
    scratch.loadState(nodes.firstChildElement());
    EXPECT_EQ(record.numVerts, 250);
    // Exact equality holds because 1.5 has an exact binary form and passes through the stored text
    // unchanged.
    EXPECT_EQ(record.gradation, 1.5f);
    EXPECT_EQ(record.subsamplingThreshold, 20);
    EXPECT_EQ(record.needMerge, 0);

    VAZevir::ParameterContainer global(QStringLiteral("globalremesh"), QString());
    FaceRemeshTool::generateParams(&global, nullptr, false);
    ASSERT_EQ(global.paramLists().size(), 1);
    // The group box and three parameters; with the merge switch there would be five.
    EXPECT_EQ(global.paramLists().first().parameters.size(), 4);
    EXPECT_EQ(global.getParamByName(QStringLiteral("needMerge")), nullptr);
    // The shared generator sets this title whatever the container is called. The container from
    // GlobalRemeshTool::status is titled "Global Remesh", as its row expects, so that text does
    // not come from here.
    EXPECT_EQ(global.helpItem().title(), QLatin1String("Remesh Face"));
}

// The one table of links: each subject one address; an unknown name none.
TEST(MeshToolLinksTest, OneAddressPerSubject)
{
    // Two names, one ending in "Subdivision" and one in "Surface", lead to the same article; the
    // tools show different link names for it.
    EXPECT_EQ(
        MeshToolLinks::address("Catmull-Clark Subdivision"), QLatin1String(CatmullClarkArticle));
    EXPECT_EQ(MeshToolLinks::address("Catmull-Clark Surface"), QLatin1String(CatmullClarkArticle));
    EXPECT_EQ(MeshToolLinks::address("Triangle Mesh"),
        QLatin1String("https://en.wikipedia.org/wiki/Triangle_mesh"));
    EXPECT_EQ(MeshToolLinks::address("Surface Normal"),
        QLatin1String("https://en.wikipedia.org/wiki/Normal_(geometry)"));
    // An unknown name gives an empty text and not some default address.
    EXPECT_TRUE(MeshToolLinks::address("Nothing").isEmpty());
    // link() pairs the name it is given with the address the table holds for it.
    const VAZevir::HelpLink link = MeshToolLinks::link("Triangle Mesh");
    EXPECT_EQ(link.name(), QLatin1String("Triangle Mesh"));
    EXPECT_EQ(link.url(), QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Triangle_mesh")));
}

// A host that records the titles it is asked for progress dialogs.
class ProgressHost : public FakeHost
{
public:
    // Returns no observer, so a command that asks for progress also has to run without one.
    VAZevir::StatusObserver *getProgressDialog(const QString &text) override
    {
        titles.append(text);
        return nullptr;
    }
    QStringList titles;
};

// The tools' own texts reach the stack; Remesh Face asks for its progress under the command's
// text; the weld command keeps "weldToAverage" as the container held it when it was made.
TEST_F(ElementOperationRows, CommandsCarryTheirTextsAndParameters)
{
    // Each case needs a selection its tool accepts: three vertices for Face Create, two for Vertex
    // Connection, at least one element for the others.
    const struct
    {
        ToolCreateFunction create;
        QList<int> faces;
        QList<int> vertices;
        // The command's text, which is not the tool's name in the rows: Remesh Face pushes "Face
        // Subdivision".
        const char *text;
    } starts[] = {
        {&FaceTriangulateTool::create, {0}, {}, "Face Triangulate"},
        {&FaceRemeshTool::create, {0}, {}, "Face Subdivision"},
        {&FaceDeleteTool::create, {0}, {}, "Face Delete"},
        {&VertexDeleteTool::create, {}, {0}, "Vertex Delete"},
        {&WeldTool::create, {}, {0, 1}, "Vertices Weld"},
        {&FaceCreateTool::create, {}, {0, 1, 2}, "Face Create"},
        {&VertexConnectionTool::create, {}, {0, 1}, "Vertex Connection"},
    };
    for (const auto &s : starts) {
        SCOPED_TRACE(s.text);
        // A fresh object and host for each case, because tools such as Face Delete change the
        // mesh, and the pushed texts and titles would pile up.
        EditorObject object(MeshToolTest::makeTriangle());
        ProgressHost host;
        Shared *shared = MeshToolTest::sharedOf(object.editor);
        // The selection has to be in place before create is called, as the tool is made from the
        // graph's current state.
        shared->selection.faces = s.faces;
        shared->selection.vertices = s.vertices;
        std::unique_ptr<ITool> tool(s.create({object.graph}, nullptr, &host, nullptr));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
        // Comparing the whole list checks the number as well as the text: exactly one command is
        // pushed.
        EXPECT_EQ(host.pushed, QStringList {QLatin1String(s.text)});
        // Remesh Face is the one case here that asks for a progress dialog; for the others the
        // list of titles must stay empty.
        const bool remesh = s.create == &FaceRemeshTool::create;
        EXPECT_EQ(
            host.titles, remesh ? QStringList {QStringLiteral("Face Subdivision")} : QStringList());
    }

    VAZevir::ParameterContainer *out = nullptr;
    WeldTool::status({}, reinterpret_cast<VAZevir::IParameterContainer **>(&out));
    std::unique_ptr<VAZevir::IParameterContainer> container(out);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->setIntParam(QStringLiteral("weldToAverage"), 1), 1);
    EditorObject object(MeshToolTest::makeTriangle());
    // The command is made while the container says 1.
    WeldUndo weld(QStringLiteral("Vertices Weld"), object.editor, object.editor->commandManager,
        nullptr, nullptr, container.get());
    // Changed after the command was made: the command still answers 1, so it keeps its own value
    // and a later edit in the tool browser cannot alter it.
    EXPECT_EQ(container->setIntParam(QStringLiteral("weldToAverage"), 0), 1);
    EXPECT_EQ(weld.weldToAverage(), 1);
    // Without a container the command falls back to 0, the default of "weldToAverage".
    WeldUndo unset(QStringLiteral("Vertices Weld"), object.editor, object.editor->commandManager,
        nullptr, nullptr, nullptr);
    EXPECT_EQ(unset.weldToAverage(), 0);
}

// No tool is made for an empty graph list: null, with the one warning line.
class ElementOperationFactories : public WarningCollectingTest
{ };

TEST_F(ElementOperationFactories, RefuseAnEmptyGraphList)
{
    // Called here because this fixture builds on the warning collector and does not share the
    // SetUp of ElementOperationRows.
    MeshToolTest::registerTypes();
    for (const RowSpec &row : rows) {
        const ToolDescriptor *descriptor = BuiltinTools::find(QUuid(QLatin1String(row.uuid)));
        ASSERT_NE(descriptor, nullptr);
        FakeHost host;
        EXPECT_EQ(descriptor->create({}, nullptr, &host, nullptr), nullptr) << row.tool;
        // A refused tool must leave nothing on the host's stack.
        EXPECT_TRUE(host.pushed.isEmpty());
    }
    // One line for each of the ten rows, in the order of the table, starting with the class name
    // and not the row's name. The extra parentheses keep the macro from taking the commas inside
    // the braces as separate arguments.
    EXPECT_EQ(warnings(),
        (QStringList {
            QStringLiteral("FaceCreateTool tool creation failed: nodegraph is not specified"),
            QStringLiteral("VertexDeleteTool tool creation failed: nodegraph is not specified"),
            QStringLiteral("WeldTool tool creation failed: nodegraph is not specified"),
            QStringLiteral("VertexConnectionTool tool creation failed: nodegraph is not specified"),
            QStringLiteral(
                "DistanceMeasurementTool tool creation failed: nodegraph is not specified"),
            QStringLiteral("EdgeDeleteTool tool creation failed: nodegraph is not specified"),
            QStringLiteral("SwitchSharpnessTool tool creation failed: nodegraph is not specified"),
            QStringLiteral("FaceRemeshTool tool creation failed: nodegraph is not specified"),
            QStringLiteral("FaceDeleteTool tool creation failed: nodegraph is not specified"),
            QStringLiteral(
                "FaceTriangulateTool tool creation failed: nodegraph is not specified")}));
}

TEST_F(ElementOperationFactories, WholeMeshRowsRefuseAnEmptyGraphList)
{
    MeshToolTest::registerTypes();
    for (const RowSpec &row : meshRows) {
        // Without a uuid there is no descriptor and so no create function to call.
        if (!row.uuid)
            continue;
        const ToolDescriptor *descriptor = BuiltinTools::find(QUuid(QLatin1String(row.uuid)));
        ASSERT_NE(descriptor, nullptr);
        FakeHost host;
        EXPECT_EQ(descriptor->create({}, nullptr, &host, nullptr), nullptr) << row.tool;
        EXPECT_TRUE(host.pushed.isEmpty());
    }
    // Four lines for five rows, as the subdivision was skipped.
    EXPECT_EQ(warnings(),
        (QStringList {
            QStringLiteral("FillHolesTool tool creation failed: nodegraph is not specified"),
            QStringLiteral("GlobalRemeshTool tool creation failed: nodegraph is not specified"),
            QStringLiteral("MeshTriangulateTool tool creation failed: nodegraph is not specified"),
            QStringLiteral("UpdateNormalsTool tool creation failed: nodegraph is not specified")}));
}

// 0 when exactly the texts meant for translation come marked: interface texts, "General", the
// parameters' help and the help marked for translation; names, list names, the other container
// help and link names plain.
int translatedTextsCheck()
{
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // are locals declared ahead of it.
    int argc = 1;
    char name[] = "elementoperationtools";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    OVNodesTest::MarkingTranslator translator;
    // Installed before the first container is made, so that texts translated while a container is
    // being built come out marked.
    QCoreApplication::installTranslator(&translator);
    MeshToolTest::registerTypes();
    int failures = 0;
    // Failures are only counted, as the result leaves this process through its exit code; a failed
    // condition does not stop the checks after it.
    auto expect = [&failures](bool condition) { failures += condition ? 0 : 1; };

    VAZevir::IParameterContainer *out = nullptr;
    // out is reused for every tool: each status call puts a new container in it and a unique_ptr
    // takes that one over straight away.
    DistanceMeasurementTool::status({}, &out);
    std::unique_ptr<VAZevir::IParameterContainer> measure(out);
    expect(measure->name() == QLatin1String("Distance Measurement"));
    // The translator puts a translated text in angle brackets, so "<...>" means it went through
    // translation and a bare text means it did not.
    expect(measure->helpItem().title() == QLatin1String("<Measure Distance Tool>"));
    expect(measure->helpItem().body().startsWith(QLatin1String("<Tool for measuring")));
    const VAZevir::ParameterList &list = measure->paramLists().first();
    expect(list.name == QLatin1String("Distance Measurement"));
    // Entry 0 is the group box, whose text is translated; entry 1 is the first real parameter,
    // with a plain name and a translated text.
    expect(list.parameters[0]->text() == QLatin1String("<General>"));
    expect(list.parameters[1]->name() == QLatin1String("xyzDist"));
    expect(list.parameters[1]->text() == QLatin1String("<XYZ Distance:>"));

    SwitchSharpnessTool::status({}, &out);
    std::unique_ptr<VAZevir::IParameterContainer> sharpness(out);
    // Here neither title nor body is marked, unlike Measure Distance above where both are.
    expect(sharpness->helpItem().title() == QLatin1String("Switch Sharpness"));
    expect(sharpness->helpItem().body().startsWith(QLatin1String("The tool switches")));
    expect(
        sharpness->helpItem().links().first().name() == QLatin1String("Catmull-Clark Subdivision"));

    FaceRemeshTool::status({}, &out);
    std::unique_ptr<VAZevir::IParameterContainer> remesh(out);
    // The two parts of one help item can differ: a plain title with a translated body.
    expect(remesh->helpItem().title() == QLatin1String("Remesh Face"));
    expect(remesh->helpItem().body().startsWith(QLatin1String("<Replaces selected Faces")));
    const VAZevir::Parameter *gradation = remesh->getParamByName(QStringLiteral("gradation"));
    // The pointer is tested first in each check, so a missing parameter counts as a failure
    // instead of ending the process.
    expect(gradation && gradation->text() == QLatin1String("<Gradation:>"));
    expect(gradation && gradation->helpItem().title() == QLatin1String("<Gradation>"));
    expect(gradation && gradation->helpItem().body().startsWith(QLatin1String("<Gradation is")));

    WeldTool::status({}, &out);
    std::unique_ptr<VAZevir::IParameterContainer> weld(out);
    expect(weld->helpItem().title() == QLatin1String("Weld Vertices"));
    const VAZevir::Parameter *average = weld->getParamByName(QStringLiteral("weldToAverage"));
    expect(average && average->text() == QLatin1String("<Weld to Average>"));

    GlobalRemeshTool::status({}, &out);
    std::unique_ptr<VAZevir::IParameterContainer> global(out);
    expect(global->name() == QLatin1String("globalremesh"));
    // Marked in title and body, while the Remesh Face title above is plain, although both tools
    // draw on the same parameters.
    expect(global->helpItem().title() == QLatin1String("<Global Remesh>"));
    expect(global->helpItem().body().startsWith(QLatin1String("<Completely rebuilds")));
    expect(global->getParamByName(QStringLiteral("needMerge")) == nullptr);

    MeshTriangulateTool::status({}, &out);
    std::unique_ptr<VAZevir::IParameterContainer> triangulate(out);
    expect(triangulate->helpItem().title() == QLatin1String("Triangulate Mesh"));
    expect(triangulate->helpItem().body().startsWith(QLatin1String("The tool divides")));
    expect(triangulate->helpItem().links().first().name() == QLatin1String("Triangle Mesh"));

    UpdateNormalsTool::status({}, &out);
    std::unique_ptr<VAZevir::IParameterContainer> normals(out);
    expect(normals->helpItem().title() == QLatin1String("Update Normals"));
    expect(normals->paramLists().first().name == QLatin1String("Update Normals"));
    const VAZevir::Parameter *faceNormals
        = normals->getParamByName(QStringLiteral("updateFaceNormals"));
    expect(faceNormals && faceNormals->text() == QLatin1String("<Update Face Normals:>"));

    CCSubdivisionTool::status({}, &out);
    std::unique_ptr<VAZevir::IParameterContainer> subdivision(out);
    expect(subdivision->helpItem().title() == QLatin1String("Catmull-Clark Subdivision"));
    expect(subdivision->helpItem().body().startsWith(QLatin1String("The tool performs")));
    const VAZevir::Parameter *iterations = subdivision->getParamByName(QStringLiteral("numIters"));
    expect(iterations && iterations->text() == QLatin1String("<Number of Iterations:>"));
    expect(iterations
        && iterations->helpItem().title() == QLatin1String("<Subdivisions iterations count.>"));
    expect(subdivision->paramLists().first().parameters[0]->text() == QLatin1String("<General>"));

    // Taken out before the function ends, while the translator and the application both still
    // exist.
    QCoreApplication::removeTranslator(&translator);
    return failures;
}

// In a process of its own: the application object the translator needs is made there.
TEST(ElementOperationRowsDeathTest, TextsAreTranslatedInTheQObjectContextWhereMeant)
{
    // In this style the child runs the test program afresh up to this statement instead of going
    // on from a fork, so it starts without threads or Qt state left by other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _Exit ends the child at once with the number of failures as its code, skipping the
    // destructors of static objects; only a count of 0 passes.
    EXPECT_EXIT(std::_Exit(translatedTextsCheck()), ::testing::ExitedWithCode(0), "");
}

} // namespace
