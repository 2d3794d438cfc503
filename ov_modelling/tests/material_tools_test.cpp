// The texturing tools of editable meshes: UV mapping with its undo step (projections, the new
// texture and its image node), the removal of a texture with the nodes that fed it, and the
// material id of the selected faces.

#include "editorscenetestsupport.h"
#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"
#include "uvimagetestnode.h"
#include "warningcollectingtest.h"

#include "lton_material_tools.h"
#include "lton_mesheditor.h"

#include "materialdispatcher.h"

#include "lton_imagetexture.h"
#include "lton_nodegraph.h"
#include "lton_tooltables.h"

#include "ltn_terminal.h"

#include "ltu_params.h"
#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <QMap>
#include <QUuid>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using Facetry::Vec3;
using Facetry::VertexHandle;
using LTOVNodes::RemoveTextureTool;
using LTOVNodes::RemoveTextureUndo;
using LTOVNodes::SetMaterialIdTool;
using LTOVNodes::SetMaterialIdUndo;
using LTOVNodes::UVMappingTool;
using LTOVNodes::UVMappingUndo;
using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;
using UvImageTest::UvImageNode;

namespace {

// Absolute bound for UVs that a whole mapping run has scaled into 0..1, roughly 84 float steps at
// 1.0. Tests that call a projection method directly get unscaled values and state their own
// bounds.
const float Tolerance = 1e-5f;

// Builds a mesh from points and from faces that index those points. The index is turned straight
// into a VertexHandle, which relies on addVertex numbering the vertices 0, 1, 2 in the order they
// are added.
MeshPtr meshOf(std::initializer_list<Vec3> points, std::initializer_list<std::vector<int>> faces)
{
    MeshPtr mesh(new Facetry::Mesh);
    for (const Vec3 &p : points)
        mesh->addVertex(p);
    for (const std::vector<int> &face : faces) {
        std::vector<VertexHandle> corners;
        for (int v : face)
            corners.push_back(VertexHandle(v));
        // EXPECT instead of ASSERT because a fatal gtest assertion returns from a void function,
        // and this one returns the mesh. A rejected face is reported and building goes on.
        EXPECT_GE(mesh->addFace(corners).idx(), 0);
    }
    // Planar and cubic mapping choose mirroring and cube side by the face normal, so the normals
    // have to be current before a mesh is handed out.
    mesh->updateNormals(true, true);
    return mesh;
}

// The UV of every corner of the mesh, by (face, vertex).
QMap<QPair<int, int>, Vec3> cornerUvs(const Facetry::Mesh &mesh)
{
    // A vertex shared by several faces gets one entry for each of them, since a texture coordinate
    // belongs to the corner and not to the vertex. QMap keeps its keys sorted, so two snapshots of
    // one mesh can be compared with ==, and that comparison allows no tolerance.
    QMap<QPair<int, int>, Vec3> uvs;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const Facetry::FaceT<VertexHandle> corners = mesh.face(f);
        for (int c = 0; c < corners.vertexCount(); ++c)
            uvs.insert(
                qMakePair(f, corners.v(c).idx()), mesh.vertexTexCoord(corners.v(c).idx(), f));
    }
    return uvs;
}

// The position in the result is the face index. In these tests -1 stands for a face without a
// texture.
std::vector<int> textureIds(const Facetry::Mesh &mesh)
{
    std::vector<int> ids;
    for (int f = 0; f < mesh.faceCount(); ++f)
        ids.push_back(mesh.textureId(f));
    return ids;
}

// Built like textureIds(), but an untouched face reads 0 here, not -1.
std::vector<int> materialIds(const Facetry::Mesh &mesh)
{
    std::vector<int> ids;
    for (int f = 0; f < mesh.faceCount(); ++f)
        ids.push_back(mesh.materialId(f));
    return ids;
}

// Every linked input of the dispatcher: its name, the source node and the source's terminal.
QMap<QString, QPair<LTNodes::Node *, QString>> inputLinks(const LTNodes::Node *dispatcher)
{
    QMap<QString, QPair<LTNodes::Node *, QString>> links;
    // The walk ends at the first index for which terminal() gives null, so the number of terminals
    // need not be known. An input without a link gets no entry: contains() is then false and
    // value() yields a pair with a null node.
    for (int i = 0; LTNodes::Terminal *terminal = dispatcher->terminal(i); ++i) {
        // Only connection 0 is looked at, which is enough for an input with a single source. The
        // "out" and "geom" terminals are skipped below so that the map holds nothing but the links
        // which texture tools may change.
        LTNodes::Terminal *peer = terminal->connectedTo(0);
        if (peer && terminal->name() != QLatin1String("out")
            && terminal->name() != QLatin1String("geom"))
            links.insert(terminal->name(), qMakePair(peer->hostNode(), peer->name()));
    }
    return links;
}

// Chooses an entry of a list parameter by id. Changing "mapType" this way also switches the "axis"
// parameter on or off, so the order of calls on one container can matter. A failing ASSERT leaves
// only this helper; the calling test runs on.
void setList(VAZevir::IParameterContainer *container, const char *name, int id)
{
    VAZevir::Parameter *parameter = container->getParamByName(QLatin1String(name));
    ASSERT_NE(parameter, nullptr) << name;
    // The cast works on the Parameter object, not on its pointer, and so goes through a conversion
    // the class offers. The result is checked because the parameter might be of another kind.
    auto *list = static_cast<VAZevir::ListParameter *>(*parameter);
    ASSERT_NE(list, nullptr) << name;
    ASSERT_EQ(list->setValue(id, false), 0) << name;
}

// Sets the first element, index 0, of an integer group. Any result from 0 upwards counts as
// success here, while setList() insists on exactly 0.
void setInt(VAZevir::IParameterContainer *container, const char *name, int value)
{
    VAZevir::Parameter *parameter = container->getParamByName(QLatin1String(name));
    ASSERT_NE(parameter, nullptr) << name;
    auto *group = static_cast<VAZevir::NumGroupParameter<int> *>(*parameter);
    ASSERT_NE(group, nullptr) << name;
    ASSERT_EQ(group->setValue(value, 0, false) >= 0, true) << name;
}

// The "uvmapping" container of the face or the object tool with the given map type and axis.
std::unique_ptr<VAZevir::IParameterContainer> mappingParams(
    int mapType, int axis, bool objectMode = false, int worldCoordinates = 0)
{
    // status() fills in the container even for an empty list of graphs, and the caller then owns
    // it. It goes into a unique_ptr before the first check, so a failed expectation does not leak
    // it.
    VAZevir::IParameterContainer *container = nullptr;
    UVMappingTool::status({}, &container, objectMode);
    std::unique_ptr<VAZevir::IParameterContainer> owned(container);
    EXPECT_NE(container, nullptr);
    if (container) {
        // The ids as the tests use them: 0 planar, 1 cylindrical, 2 cubic, 3 spherical, 4
        // flattening; axis 0, 1, 2 is X, Y, Z. The axis can be set even when the map type has made
        // it inactive, so this order works for each type.
        setList(container, "mapType", mapType);
        setList(container, "axis", axis);
        setInt(container, "worldCoordinates", worldCoordinates);
    }
    return owned;
}

// Objects as the scene holds them after Make Editable, with their paths renewed, a host and a
// collector of warnings.
class MaterialToolsTest : public WarningCollectingTest
{
protected:
    // The result is a small bundle of pointers into the scene. Copies of it, such as the one kept
    // in TexturedObject, refer to the same graph and mesh editor.
    EditorSceneTest::EditorObject addObject(const MeshPtr &mesh)
    {
        EditorSceneTest::EditorObject object = scene.addEditorObject(QStringLiteral("Box"), mesh);
        scene.renewPaths();
        return object;
    }

    static LTTracer::NodeMaterialDispatcher *dispatcherOf(const EditorSceneTest::EditorObject &o)
    {
        // The dispatcher is looked up by the id of its node type. A graph without one gives null,
        // which dynamic_cast passes through, so a caller that needs the node has to check.
        return dynamic_cast<LTTracer::NodeMaterialDispatcher *>(o.graph->findFirstNode(
            QUuid(QStringLiteral("7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4")), false));
    }

    // Runs the mapping tool of that mode over the object's graph.
    void map(const EditorSceneTest::EditorObject &object, VAZevir::IParameterContainer *params,
        bool objectMode = false)
    {
        const QList<LTOVNodes::OVNodeGraph *> graphs {object.graph};
        // Creating the tool is the whole run: it pushes its undo step to the host, which carries
        // it out. The tool may therefore go at the end of this function, while the step stays on
        // host.stack for later undo and redo. A null container makes the tool use its defaults.
        std::unique_ptr<LTOVNodes::ITool> tool(objectMode
                ? UVMappingTool::create_object_mode(graphs, nullptr, &host, params)
                : UVMappingTool::create(graphs, nullptr, &host, params));
        ASSERT_TRUE(tool);
    }

    static QList<UvImageNode *> imagesIn(const LTOVNodes::OVNodeGraph *graph)
    {
        // The images keep the order of the graph's node list. UndoAndRedoMoveTheSameImageNode
        // relies on this when it takes the last one as the newest.
        QList<UvImageNode *> images;
        for (LTNodes::Node *node : graph->nodeList()) {
            if (auto *image = dynamic_cast<UvImageNode *>(node))
                images.append(image);
        }
        return images;
    }

    // Declared before the host on purpose of lifetime: members are destroyed in reverse order, so
    // the host and its undo steps go first, while the scene nodes those steps refer to still
    // exist.
    EditorSceneTest::Scene scene;
    MeshToolTest::FakeHost host;
};

// With the test program's image type registered for the case.
class MaterialToolsImageTest : public MaterialToolsTest
{
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the registration of the image type lies
        // entirely inside the base fixture's own set-up.
        MaterialToolsTest::SetUp();
        imageType.reset(new UvImageTest::UvImageTypeScope);
    }
    void TearDown() override
    {
        // The type is unregistered while scene and host still hold image nodes, since both are
        // destroyed only with the fixture object. Existing nodes thus outlive their registration
        // for a moment.
        imageType.reset();
        MaterialToolsTest::TearDown();
    }

    // Held by pointer so that registration follows SetUp and TearDown instead of the fixture's
    // constructor. The plain MaterialToolsTest never registers the type, and
    // WithoutTheImageTypeTheUvsAndIdsAreStillWritten depends on that.
    std::unique_ptr<UvImageTest::UvImageTypeScope> imageType;
};

} // namespace

// ---- Tool rows, parameters and the map type callback ----

TEST_F(MaterialToolsTest, ParametersOfTheFaceAndTheObjectTool)
{
    const struct
    {
        // The two modes differ in their starting map type, and the axis flag follows from it: the
        // face tool starts planar (0) with an active axis, the object tool cubic (2) with an
        // inactive one. The help title is the same for both, only the body differs.
        bool objectMode;
        int mapType;
        int axisFlags;
        const char *body;
    } cases[] = {
        {false, 0, 1, "Applies UV Mapping Coordinates to the selected region of Faces."},
        {true, 2, 0, "Applies UV Mapping Coordinates to the selected object."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.objectMode ? "object tool" : "face tool");
        VAZevir::IParameterContainer *container = nullptr;
        EXPECT_EQ(UVMappingTool::status({}, &container, c.objectMode), 0);
        std::unique_ptr<VAZevir::IParameterContainer> owned(container);
        ASSERT_NE(container, nullptr);
        auto *own = dynamic_cast<VAZevir::ParameterContainer *>(container);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->name(), QStringLiteral("uvmapping"));
        ASSERT_EQ(container->paramLists().size(), 1);
        EXPECT_EQ(container->paramLists().first().name, QStringLiteral("UV Mapping"));
        EXPECT_TRUE(container->paramLists().first().active);
        EXPECT_EQ(container->getListParam(QStringLiteral("mapType"))->id, c.mapType);
        EXPECT_EQ(container->getListParam(QStringLiteral("axis"))->id, 0);
        EXPECT_EQ(container->getParamByName(QStringLiteral("axis"))->displayFlags(), c.axisFlags);
        EXPECT_EQ(container->getParamByName(QStringLiteral("mapType"))->displayFlags(), 1);
        EXPECT_EQ(container->getParamByName(QStringLiteral("generalBox"))->displayFlags(), 1);
        EXPECT_EQ(container->getIntParam(QStringLiteral("worldCoordinates")), 0);
        EXPECT_EQ(container->helpItem().title(), QStringLiteral("UV Mapping (Edit Faces)"));
        EXPECT_EQ(container->helpItem().body(), QLatin1String(c.body));
    }
}

// Planar, cylindrical and spherical mapping need an axis, cubic mapping and flattening do not. The
// callback behind "mapType" expresses this by the lowest display flag of "axis", changing the
// existing parameter in place, so the pointer fetched once stays good.
TEST_F(MaterialToolsTest, TheMapTypeSwitchesTheAxis)
{
    std::unique_ptr<VAZevir::IParameterContainer> params = mappingParams(0, 0);
    const VAZevir::Parameter *axis = params->getParamByName(QStringLiteral("axis"));
    // Map type, and whether "axis" is active after choosing it.
    const std::pair<int, bool> cases[]
        = {{2, false}, {1, true}, {4, false}, {3, true}, {2, false}, {0, true}};
    // The order of the cases makes the expected flag flip at every step, starting from active:
    // off, on, off, on, off, on. A callback that missed a change would leave the previous state
    // and fail at once.
    for (const auto &c : cases) {
        setList(params.get(), "mapType", c.first);
        EXPECT_EQ((axis->displayFlags() & 1) != 0, c.second) << "map type " << c.first;
    }
    // Another parameter leaves the axis alone.
    setList(params.get(), "mapType", 2);
    // An inactive axis still accepts a value. Setting it must not run the logic of the map type
    // and switch the flag back on.
    setList(params.get(), "axis", 1);
    EXPECT_EQ(axis->displayFlags() & 1, 0);
}

// A status of 2 means the tool can be used, which holds for exactly one editable object here; two
// objects or none give 0. The factories return null for an empty list and push nothing.
TEST_F(MaterialToolsTest, StatusAndFactories)
{
    const EditorSceneTest::EditorObject object = addObject(MeshEditorTest::makeCube());
    const EditorSceneTest::EditorObject other = addObject(MeshEditorTest::makeCube());
    EXPECT_EQ(UVMappingTool::status_face_mode({object.graph}, nullptr), 2);
    EXPECT_EQ(UVMappingTool::status_object_mode({object.graph}, nullptr), 2);
    EXPECT_EQ(RemoveTextureTool::status({object.graph}, nullptr), 2);
    EXPECT_EQ(SetMaterialIdTool::status({object.graph}, nullptr), 2);
    EXPECT_EQ(UVMappingTool::status_face_mode({object.graph, other.graph}, nullptr), 0);
    EXPECT_EQ(RemoveTextureTool::status({}, nullptr), 0);

    warnings().clear();
    // The factory of the face tool reports the missing graph with one warning. The one for object
    // mode returns null silently, as the empty warning list after it shows; the removal tool warns
    // again under its own name.
    EXPECT_EQ(UVMappingTool::create({}, nullptr, &host, nullptr), nullptr);
    EXPECT_EQ(warnings(),
        QStringList {
            QStringLiteral("UVMappingTool tool creation failed: nodegraph is not specified")});
    warnings().clear();
    EXPECT_EQ(UVMappingTool::create_object_mode({}, nullptr, &host, nullptr), nullptr);
    EXPECT_TRUE(warnings().isEmpty());
    EXPECT_EQ(RemoveTextureTool::create({}, nullptr, &host, nullptr), nullptr);
    EXPECT_EQ(warnings(),
        QStringList {
            QStringLiteral("RemoveTextureTool tool creation failed: nodegraph is not specified")});
    EXPECT_TRUE(host.pushed.isEmpty());

    // The rows of the tables are this library's.
    const char *const rows[] = {"8189724a-8b68-4ca1-b9a0-8efefe5c18e2",
        "c7a94280-f21c-482a-91ea-07d7d1c1c4e2", "fcde7dca-82d2-4331-8f52-ffa7844f8973"};
    for (const char *uuid : rows) {
        const LTOVNodes::ToolDescriptor *row
            = LTOVNodes::BuiltinTools::find(QUuid(QLatin1String(uuid)));
        ASSERT_NE(row, nullptr) << uuid;
        EXPECT_TRUE(LTOVNodes::BuiltinTools::isRegistered(row->uuid)) << uuid;
        // Calls status through the function held in the table row. The 2 shows that the row leads
        // to a working status function and is not just present.
        EXPECT_EQ(row->status({object.graph}, nullptr), 2) << uuid;
    }
}

TEST_F(MaterialToolsTest, ParametersOfTheRemovalAndTheMaterialId)
{
    const struct
    {
        const char *container;
        const char *list;
        const char *parameter;
        int max;
    } cases[] = {
        {"removetexture", "Remove Texture", "textureId", 15},
        {"setmaterialid", "Set Material Id", "materialId", 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.container);
        VAZevir::IParameterContainer *container = nullptr;
        // The tools share no base for their static status(), so the case's container name picks
        // the call. The graph list is empty, as parameters are handed out independently of whether
        // the tool can run.
        if (QLatin1String(c.container) == QLatin1String("removetexture"))
            RemoveTextureTool::status({}, &container);
        else
            SetMaterialIdTool::status({}, &container);
        std::unique_ptr<VAZevir::IParameterContainer> owned(container);
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(dynamic_cast<VAZevir::ParameterContainer *>(container)->name(),
            QLatin1String(c.container));
        ASSERT_EQ(container->paramLists().size(), 1);
        EXPECT_EQ(container->paramLists().first().name, QLatin1String(c.list));
        VAZevir::Parameter *parameter = container->getParamByName(QLatin1String(c.parameter));
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->displayFlags(), 1);
        auto *group = static_cast<VAZevir::NumGroupParameter<int> *>(*parameter);
        ASSERT_NE(group, nullptr);
        // All three start at -1, a value none of them is expected to have, so a getRange() that
        // left one unwritten would be noticed.
        int min = -1, max = -1, def = -1;
        group->getRange(&min, &max, &def);
        EXPECT_EQ(group->value(0), 0);
        EXPECT_EQ(min, 0);
        EXPECT_EQ(max, c.max);
        EXPECT_EQ(def, 0);
        EXPECT_FALSE(group->showAsSlider());
    }
}

// ---- Projections ----

TEST_F(MaterialToolsImageTest, APlanarQuadFillsTheSquareAlongItsLongerSide)
{
    // A quad 2 wide and 1 high, seen along Z. The longer side sets one scale for both directions:
    // x from 0..2 becomes 0..1, y from 0..1 becomes 0..0.5, and the free half is split evenly, (1
    // - 0.5) / 2 = 0.25. Hence v runs from 0.25 to 0.75 and the proportions are kept.
    const EditorSceneTest::EditorObject object = addObject(
        meshOf({Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(2, 1, 0), Vec3(0, 1, 0)}, {{0, 1, 2, 3}}));
    std::unique_ptr<VAZevir::IParameterContainer> params = mappingParams(0, 2);
    map(object, params.get());
    EXPECT_EQ(host.pushed, QStringList {QStringLiteral("UV Mapping")});

    const MeshPtr mesh = object.editor->mesh();
    const std::pair<int, Vec3> expected[] = {{0, Vec3(0, 0.25f, 0)}, {1, Vec3(1, 0.25f, 0)},
        {2, Vec3(1, 0.75f, 0)}, {3, Vec3(0, 0.75f, 0)}};
    for (const auto &e : expected) {
        const Vec3 uv = mesh->vertexTexCoord(e.first, 0);
        EXPECT_NEAR(uv[0], e.second[0], Tolerance) << "vertex " << e.first;
        EXPECT_NEAR(uv[1], e.second[1], Tolerance) << "vertex " << e.first;
    }
    // The mesh had no texture, so the new one gets id 0. The id of a new texture is the count
    // before the mapping.
    EXPECT_EQ(mesh->textureId(0), 0);
    EXPECT_EQ(mesh->texturesNum(), 1);
}

// Checks the scaling shared by the projections without fixing single coordinates. Map type 4 is
// not in the list because a closed box cannot be flattened and would keep its old UVs.
TEST_F(MaterialToolsImageTest, EveryProjectionSpansTheUnitSquare)
{
    // A box longer in x, off the origin, mapped whole by the object tool with each map type.
    for (int type : {0, 1, 2, 3}) {
        SCOPED_TRACE(type);
        const EditorSceneTest::EditorObject object
            = addObject(MeshEditorTest::makeBox(1.0f, 2.0f, 0.5f, 4.0f, 3.0f, 1.5f));
        std::unique_ptr<VAZevir::IParameterContainer> params = mappingParams(type, 2, true);
        map(object, params.get(), true);
        const MeshPtr mesh = object.editor->mesh();
        // Starts inverted, so the first corner replaces both bounds.
        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
        for (const Vec3 &uv : cornerUvs(*mesh)) {
            for (int i = 0; i < 2; ++i) {
                ASSERT_TRUE(std::isfinite(uv[i]));
                lo[i] = std::min(lo[i], uv[i]);
                hi[i] = std::max(hi[i], uv[i]);
            }
        }
        // Which direction is longer depends on the projection, so it is read from the result. That
        // one has to run from 0 to 1. The other is centred, which means its ends add up to 1, as
        // 0.25 and 0.75 do.
        const int longer = hi[0] - lo[0] >= hi[1] - lo[1] ? 0 : 1;
        EXPECT_NEAR(lo[longer], 0.0f, Tolerance);
        EXPECT_NEAR(hi[longer], 1.0f, Tolerance);
        EXPECT_NEAR(lo[1 - longer] + hi[1 - longer], 1.0f, Tolerance);
        EXPECT_EQ(textureIds(*mesh), std::vector<int>(6, 0));
    }
}

TEST_F(MaterialToolsImageTest, TheObjectToolClearsTheSelectionAndMapsEveryFace)
{
    const EditorSceneTest::EditorObject object = addObject(MeshEditorTest::makeCube());
    MeshToolTest::Shared *shared = MeshToolTest::sharedOf(object.editor);
    // Mode 3 is used wherever these tests select faces. With a single face selected, the face tool
    // would map just that one; the object tool has to drop the selection and map all six.
    shared->selection.mode = 3;
    shared->selection.faces = {1};
    shared->selection.vertices = {0, 1, 4, 5};
    // No container: the object tool's defaults (Cubic).
    map(object, nullptr, true);
    EXPECT_TRUE(shared->selection.faces.isEmpty());
    EXPECT_EQ(textureIds(*object.editor->mesh()), std::vector<int>(6, 0));
    // Cubic: each side a quarter cell of the cross.
    for (const Vec3 &uv : cornerUvs(*object.editor->mesh())) {
        EXPECT_GE(uv[0], -Tolerance);
        EXPECT_LE(uv[0], 1.0f + Tolerance);
    }
}

// Selected faces get the new texture and new UVs. For the rest both the id -1 and the corner UVs
// must be exactly what they were, without tolerance. The selection is given as {5, 2} to show that
// its order does not matter.
TEST_F(MaterialToolsImageTest, TheFaceToolMapsTheSelectedFacesOnly)
{
    const EditorSceneTest::EditorObject object = addObject(MeshEditorTest::makeCube());
    const QMap<QPair<int, int>, Vec3> before = cornerUvs(*object.editor->mesh());
    MeshToolTest::Shared *shared = MeshToolTest::sharedOf(object.editor);
    shared->selection.mode = 3;
    shared->selection.faces = {5, 2};
    std::unique_ptr<VAZevir::IParameterContainer> params = mappingParams(0, 2);
    map(object, params.get());
    const MeshPtr mesh = object.editor->mesh();
    EXPECT_EQ(textureIds(*mesh), (std::vector<int> {-1, -1, 0, -1, -1, 0}));
    const QMap<QPair<int, int>, Vec3> after = cornerUvs(*mesh);
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (it.key().first != 5 && it.key().first != 2)
            EXPECT_EQ(after.value(it.key()), it.value());
    }
    shared->selection.faces.clear();
}

// Checks the rule that keeps a texture readable from the side a face looks to. For X and Z, u is
// mirrored when the normal's component along the axis is negative, for Y when it is positive. A
// component of zero is never mirrored.
TEST_F(MaterialToolsTest, PlanarMirrorsByTheNormalAlongTheAxis)
{
    // The projection methods work on the mesh passed to them, so the step can be made without an
    // editor, host or parameters. It is never redone; only its arithmetic is used.
    UVMappingUndo step(QStringLiteral("UV Mapping"), nullptr, Vec3(0, 0, 0), nullptr, nullptr);
    // Axis, the triangle (its normal), and whether u is mirrored.
    const struct
    {
        int axis;
        std::vector<int> corners;
        bool mirrored;
    } cases[] = {
        // Points: 0 origin, 1 (0, 1, 0), 2 (0, 0, 1), 3 (1, 0, 0); 0-1-2 faces +X, 0-2-1 -X.
        {0, {0, 1, 2}, false}, {0, {0, 2, 1}, true},
        {0, {0, 3, 1}, false}, // normal along Z: parallel to X
        {1, {0, 2, 3}, true}, // +Y
        {1, {0, 3, 2}, false}, // -Y
        {1, {0, 3, 1}, false}, // parallel to Y
        {2, {0, 3, 1}, false}, // +Z
        {2, {0, 1, 3}, true}, // -Z
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message()
            << "axis " << c.axis << " corners " << c.corners[1] << c.corners[2]);
        MeshPtr mesh(new Facetry::Mesh);
        for (const Vec3 &p : {Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 0, 0)})
            mesh->addVertex(p);
        std::vector<VertexHandle> face;
        for (int v : c.corners)
            face.push_back(VertexHandle(v));
        ASSERT_EQ(mesh->addFace(face).idx(), 0);
        mesh->updateNormals(true, true);
        // A box of side 2 from the origin turns a coordinate into u by halving it. The corner at 1
        // gives 0.5 mirrored or not, so it is the corners at 0 that tell the cases apart: u is 0
        // plainly and 1 when mirrored.
        const std::pair<Vec3, Vec3> box(Vec3(0, 0, 0), Vec3(2, 2, 2));
        step.uvPlanar(*mesh, 0, c.axis, box, false);
        // The coordinate that becomes u is the first one other than the projection axis: y when
        // looking along X, x when looking along Y or Z.
        const int lo = c.axis == 0 ? 1 : 0;
        for (int v : c.corners) {
            const float raw = mesh->vertex(v)[lo] / 2.0f;
            EXPECT_FLOAT_EQ(mesh->vertexTexCoord(v, 0)[0], c.mirrored ? 1.0f - raw : raw)
                << "vertex " << v;
        }
    }
}

// Cubic mapping projects each face along the axis in which its normal is largest. Here X and Y are
// equally large, and X must win, so that the choice is the same on every run.
TEST_F(MaterialToolsTest, CubicTiesKeepTheEarlierAxis)
{
    UVMappingUndo step(QStringLiteral("UV Mapping"), nullptr, Vec3(0, 0, 0), nullptr, nullptr);
    // The normal of this triangle is (-1, -1, 0) / sqrt 2.
    MeshPtr mesh = meshOf({Vec3(0, 0, 0), Vec3(1, -1, 0), Vec3(0, 0, 1)}, {{0, 1, 2}});
    const Vec3 n = mesh->faceNormal(0);
    // The tie has to be exact in floating point. A difference in the last bit would make one axis
    // larger and the test would no longer reach the case it is for.
    ASSERT_EQ(std::fabs(n[0]), std::fabs(n[1]));
    ASSERT_LT(n[0], 0.0f);
    const std::pair<Vec3, Vec3> box(Vec3(-1, -1, -1), Vec3(1, 1, 1));
    // A copy of the mesh gets the plain projection along X with the same box and serves as
    // reference. A flat value of 0.5 has to come out of the cubic mapping as 0.5 / 4 = 0.125 plus
    // the offset of the side.
    MeshPtr planar(new Facetry::Mesh(*mesh));
    step.uvPlanar(*planar, 0, 0, box, true);
    step.uvCubic(*mesh, 0, box);
    // The X side with a normal component <= 0: quarter size, offset (0, 0.5), not turned.
    const Vec3 &offset = UVMappingUndo::g_cube_face_displacement[0][0];
    EXPECT_EQ(offset, Vec3(0.0f, 0.5f, 0.0f));
    for (int v = 0; v < 3; ++v) {
        const Vec3 flat = planar->vertexTexCoord(v, 0);
        const Vec3 uv = mesh->vertexTexCoord(v, 0);
        EXPECT_FLOAT_EQ(uv[0], flat[0] / 4.0f + offset[0]) << v;
        EXPECT_FLOAT_EQ(uv[1], flat[1] / 4.0f + offset[1]) << v;
    }
}

// The offsets place six cells of a quarter size as a cross. The column at u = 0.25 holds four of
// them, at v = 0, 0.25, 0.5 and 0.75; the other two sit left and right of it at v = 0.5. As all
// six differ, no two sides share texture space.
TEST_F(MaterialToolsTest, TheCubeTable)
{
    const Vec3 expected[3][2] = {{Vec3(0, 0.5f, 0), Vec3(0.5f, 0.5f, 0)},
        {Vec3(0.25f, 0.5f, 0), Vec3(0.25f, 0, 0)}, {Vec3(0.25f, 0.25f, 0), Vec3(0.25f, 0.75f, 0)}};
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = 0; sign < 2; ++sign)
            EXPECT_EQ(UVMappingUndo::g_cube_face_displacement[axis][sign], expected[axis][sign]);
    }
}

TEST_F(MaterialToolsTest, CylindricalSeamAndAxisCorners)
{
    std::unique_ptr<VAZevir::IParameterContainer> params = mappingParams(1, 2);
    UVMappingUndo step(QStringLiteral("UV Mapping"), nullptr, Vec3(0, 0, 0), nullptr, params.get());

    // A quad behind the Z axis across the seam (x from -0.5 to 0.5 at y = -1).
    MeshPtr behind
        = meshOf({Vec3(-0.5f, -1, 0), Vec3(0.5f, -1, 0), Vec3(0.5f, -1, 1), Vec3(-0.5f, -1, 1)},
            {{0, 1, 2, 3}});
    // Here u is minus half the angle atan2(x, y). For the corners at x = -0.5 and 0.5 that is
    // about 1.339 and -1.339, a gap of 2.678 across the seam. Moving one side by pi leaves 0.464,
    // which is atan(0.5), the true half angle. The test takes the absolute value since either side
    // may be the one moved.
    step.uvCylindric(*behind, 0);
    const float left = behind->vertexTexCoord(0, 0)[0];
    const float right = behind->vertexTexCoord(1, 0)[0];
    // Contiguous: the two sides lie the face's half angle apart, not across a jump of pi.
    EXPECT_NEAR(std::fabs(left - right), float(std::atan(0.5)), 1e-5f);
    // Corner 3 stands straight above corner 0, so it has the same angle and must be moved together
    // with it. The height goes into v as it is, unscaled, at this stage.
    EXPECT_NEAR(behind->vertexTexCoord(3, 0)[0], left, 1e-6f);
    EXPECT_FLOAT_EQ(behind->vertexTexCoord(2, 0)[1], 1.0f);

    // A corner on the axis takes the mean u of the others.
    MeshPtr fan = meshOf({Vec3(0, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 1)}, {{0, 1, 2}});
    // Corner 0 lies on the axis and has no angle. The others have atan2(1, 1) = pi / 4 and
    // atan2(0, 1) = 0, giving u = -pi / 8 and 0, so corner 0 gets -pi / 16.
    step.uvCylindric(*fan, 0);
    const float b = fan->vertexTexCoord(1, 0)[0];
    const float c = fan->vertexTexCoord(2, 0)[0];
    EXPECT_NEAR(b, -float(M_PI) / 8.0f, 1e-6f);
    EXPECT_NEAR(c, 0.0f, 1e-6f);
    EXPECT_NEAR(fan->vertexTexCoord(0, 0)[0], (b + c) / 2.0f, 1e-6f);
    EXPECT_FLOAT_EQ(fan->vertexTexCoord(2, 0)[1], 1.0f);
}

TEST_F(MaterialToolsTest, AngularProjectionsTakeFacesOfAnyCornerCount)
{
    // A hexagon about (3, 0, 1), clear of the seam: every corner gets its own angle.
    std::vector<Vec3> points;
    // With the centre at x = 3 and radius 1, x stays between 2 and 4. The seam lies at x = 0 on
    // the negative y side, so no corner is moved by the seam handling and the plain formula can be
    // compared. The heights rise by 0.1 to give every corner its own v.
    for (int i = 0; i < 6; ++i) {
        const double t = M_PI / 3.0 * i;
        points.push_back(
            Vec3(3.0f + float(std::cos(t)), float(std::sin(t)), 1.0f + 0.1f * float(i)));
    }
    MeshPtr mesh(new Facetry::Mesh);
    std::vector<VertexHandle> corners;
    for (const Vec3 &p : points)
        corners.push_back(mesh->addVertex(p));
    ASSERT_EQ(mesh->addFace(corners).idx(), 0);
    mesh->updateNormals(true, true);

    for (int type : {1, 3}) {
        SCOPED_TRACE(type);
        std::unique_ptr<VAZevir::IParameterContainer> params = mappingParams(type, 2);
        UVMappingUndo step(
            QStringLiteral("UV Mapping"), nullptr, Vec3(0, 0, 0), nullptr, params.get());
        // Each projection writes into a fresh copy, so no value left by the cylindrical run can
        // make the spherical one pass.
        MeshPtr copy(new Facetry::Mesh(*mesh));
        if (type == 1)
            step.uvCylindric(*copy, 0);
        else
            step.uvSpherical(*copy, 0);
        for (int i = 0; i < 6; ++i) {
            const Vec3 &p = points[size_t(i)];
            // The angle is measured from the +Y axis, hence atan2(x, y) with x first. The
            // cylindrical u uses half of it and v is the height; the spherical u uses all of it
            // and v is minus the angle from the Z axis, between -pi and 0.
            const float angle = -std::atan2(p[0], p[1]);
            const Vec3 uv = copy->vertexTexCoord(i, 0);
            EXPECT_NEAR(uv[0], type == 1 ? angle * 0.5f : angle, 1e-5f) << i;
            const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            EXPECT_NEAR(uv[1], type == 1 ? p[2] : -std::acos(p[2] / length), 1e-5f) << i;
        }
    }
}

TEST_F(MaterialToolsTest, ASphericalCornerAtThePivotTakesThePole)
{
    std::unique_ptr<VAZevir::IParameterContainer> params = mappingParams(3, 2);
    UVMappingUndo step(QStringLiteral("UV Mapping"), nullptr, Vec3(0, 0, 0), nullptr, params.get());
    MeshPtr mesh = meshOf({Vec3(0, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 1)}, {{0, 1, 2}});
    // Corner 0 coincides with the pivot, so its distance is zero and z / length would be 0 / 0. It
    // must still get a finite u and v = -pi / 2. Corner 2 at (0, 1, 1) is the regular case: acos(1
    // / sqrt 2) = pi / 4.
    step.uvSpherical(*mesh, 0);
    const Vec3 pole = mesh->vertexTexCoord(0, 0);
    EXPECT_FLOAT_EQ(pole[1], -1.5707964f);
    EXPECT_TRUE(std::isfinite(pole[0]));
    EXPECT_NEAR(mesh->vertexTexCoord(2, 0)[1], -float(M_PI) / 4.0f, 1e-6f);
}

TEST_F(MaterialToolsImageTest, CoincidingUvsTakeTheCentre)
{
    // Every corner at one place: the projected UVs coincide and give no scale.
    const EditorSceneTest::EditorObject object
        = addObject(meshOf({Vec3(1, 1, 1), Vec3(1, 1, 1), Vec3(1, 1, 1)}, {{0, 1, 2}}));
    // Scaling to the unit square divides by the extent of the UVs, which is zero here. The result
    // must be exactly the centre, not NaN. The same object is mapped four times, so each run after
    // the first starts from UVs already at 0.5.
    for (int type : {0, 1, 2, 3}) {
        SCOPED_TRACE(type);
        std::unique_ptr<VAZevir::IParameterContainer> params = mappingParams(type, 2);
        map(object, params.get());
        for (const Vec3 &uv : cornerUvs(*object.editor->mesh())) {
            EXPECT_EQ(uv[0], 0.5f);
            EXPECT_EQ(uv[1], 0.5f);
        }
    }
}

TEST_F(MaterialToolsImageTest, WorldCoordinatesTakeThePivotAlong)
{
    // A quad beside the z axis of its object; the object stands at x = 10.
    const auto quad = [] {
        return meshOf(
            {Vec3(1, -1, 0), Vec3(1, 1, 0), Vec3(1, 1, 1), Vec3(1, -1, 1)}, {{0, 1, 2, 3}});
    };
    QList<QMap<QPair<int, int>, Vec3>> results;
    for (int world : {0, 1}) {
        EditorSceneTest::EditorObject object
            = scene.addEditorObject(QStringLiteral("Quad"), quad());
        // Moves the object 10 away from the origin, which is where its own axis then stands in
        // world coordinates. The paths are renewed afterwards, before the tool runs.
        object.setPosition(10.0f, 0.0f, 0.0f);
        scene.renewPaths();
        std::unique_ptr<VAZevir::IParameterContainer> params = mappingParams(1, 2, false, world);
        map(object, params.get());
        results.append(cornerUvs(*object.editor->mesh()));
    }
    ASSERT_EQ(results.size(), 2);
    // World coordinates shift corners and pivot alike, so the differences and the UVs stay the
    // same. Were the pivot left at the world origin, the quad would be seen from x = 11 and its u
    // range before scaling would shrink from about 0.785 to 0.091, with the height still 1, which
    // shows in the result.
    for (auto it = results[0].begin(); it != results[0].end(); ++it) {
        const Vec3 world = results[1].value(it.key());
        EXPECT_NEAR(world[0], it.value()[0], 1e-5f);
        EXPECT_NEAR(world[1], it.value()[1], 1e-5f);
    }
}

TEST_F(MaterialToolsImageTest, FlatteningKeepsThePiecesItCannotFlatten)
{
    // An open sheet flattens into the unit square; the closed cube keeps its UVs; both get the
    // new texture.
    const EditorSceneTest::EditorObject sheet = addObject(MeshEditorTest::makeSheet(3));
    const EditorSceneTest::EditorObject cube = addObject(MeshEditorTest::makeCube());
    const QMap<QPair<int, int>, Vec3> cubeBefore = cornerUvs(*cube.editor->mesh());
    std::unique_ptr<VAZevir::IParameterContainer> params = mappingParams(4, 0);
    map(sheet, params.get());
    map(cube, params.get());

    // The largest value over both directions. Only one direction has to fill the square, and which
    // one is up to the flattening, so a single maximum near 1 is all that can be asked.
    float hi = 0.0f;
    for (const Vec3 &uv : cornerUvs(*sheet.editor->mesh())) {
        EXPECT_GE(uv[0], -Tolerance);
        EXPECT_GE(uv[1], -Tolerance);
        EXPECT_LE(uv[0], 1.0f + Tolerance);
        EXPECT_LE(uv[1], 1.0f + Tolerance);
        hi = std::max(hi, std::max(uv[0], uv[1]));
    }
    EXPECT_NEAR(hi, 1.0f, 1e-4f);
    EXPECT_EQ(textureIds(*sheet.editor->mesh()), std::vector<int>(9, 0));
    // Compared exactly: a piece that cannot be flattened must not even be rescaled. Its faces
    // still move to the new texture, so id and image node are created independently of whether the
    // UVs changed.
    EXPECT_EQ(cornerUvs(*cube.editor->mesh()), cubeBefore);
    EXPECT_EQ(textureIds(*cube.editor->mesh()), std::vector<int>(6, 0));
    EXPECT_EQ(imagesIn(cube.graph).size(), 1);
}

// ---- The new texture and its image node ----

TEST_F(MaterialToolsImageTest, UndoAndRedoMoveTheSameImageNode)
{
    const EditorSceneTest::EditorObject object = addObject(MeshEditorTest::makeCube());
    LTTracer::NodeMaterialDispatcher *dispatcher = dispatcherOf(object);
    ASSERT_NE(dispatcher, nullptr);
    // One pointer is enough for the whole test, since the steps change this mesh in place and do
    // not exchange it for another.
    const MeshPtr mesh = object.editor->mesh();
    const QMap<QPair<int, int>, Vec3> uvsBefore = cornerUvs(*mesh);
    const std::vector<int> idsBefore = textureIds(*mesh);
    const int nodesBefore = object.graph->numNodes();

    std::unique_ptr<VAZevir::IParameterContainer> params = mappingParams(2, 0, true);
    map(object, params.get(), true);
    ASSERT_EQ(host.stack.count(), 1);
    EXPECT_EQ(textureIds(*mesh), std::vector<int>(6, 0));
    EXPECT_EQ(mesh->texturesNum(), 1);
    const QList<UvImageNode *> images = imagesIn(object.graph);
    ASSERT_EQ(images.size(), 1);
    UvImageNode *image = images.first();
    const QMap<QString, QPair<LTNodes::Node *, QString>> linked = inputLinks(dispatcher);
    // Texture ids count from 0 and the inputs from 1, so texture 0 belongs to "tex1" and "alpha1".
    // The whole link map is kept as well, for comparison after each redo.
    EXPECT_EQ(linked.value(QStringLiteral("tex1")),
        qMakePair<LTNodes::Node *>(image, QStringLiteral("rgb")));
    EXPECT_EQ(linked.value(QStringLiteral("alpha1")),
        qMakePair<LTNodes::Node *>(image, QStringLiteral("alpha")));
    // The faces' texture 0 is served by the pair "tex1"/"alpha1": the painter paints it.
    EXPECT_EQ(image->painter.atlas().activeTextureId(), 0);
    EXPECT_GT(image->painter.atlasUpdates, 0);
    EXPECT_EQ(image->painter.atlas().meshNode(), object.editor);
    const QMap<QPair<int, int>, Vec3> uvsMapped = cornerUvs(*mesh);
    EXPECT_NE(uvsMapped, uvsBefore);
    EXPECT_GT(host.changes, 0);

    // The second round shows that a step which has been undone and redone still holds what it
    // needs to do both again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        host.stack.undo();
        EXPECT_EQ(cornerUvs(*mesh), uvsBefore);
        EXPECT_EQ(textureIds(*mesh), idsBefore);
        EXPECT_EQ(mesh->texturesNum(), 0);
        EXPECT_EQ(object.graph->numNodes(), nodesBefore);
        EXPECT_TRUE(imagesIn(object.graph).isEmpty());
        // The undone image node is not deleted. It waits in a graph of its own that has no parent,
        // which is why the pointer can still be used here and why redo can bring back the same
        // node with its settings.
        EXPECT_EQ(image->LTNodes::Node::parentGraph()->parentGraph(), nullptr);
        EXPECT_TRUE(inputLinks(dispatcher).isEmpty());

        host.stack.redo();
        EXPECT_EQ(cornerUvs(*mesh), uvsMapped);
        EXPECT_EQ(textureIds(*mesh), std::vector<int>(6, 0));
        EXPECT_EQ(imagesIn(object.graph), QList<UvImageNode *> {image});
        EXPECT_EQ(inputLinks(dispatcher), linked);
    }

    // A second mapping takes the next pair.
    map(object, params.get(), true);
    // The newest node is expected at the end of the list. The new pair goes to the next free
    // inputs, and the first image keeps "tex1".
    const QList<UvImageNode *> both = imagesIn(object.graph);
    ASSERT_EQ(both.size(), 2);
    UvImageNode *second = both.last();
    EXPECT_NE(second, image);
    EXPECT_EQ(inputLinks(dispatcher).value(QStringLiteral("tex2")),
        qMakePair<LTNodes::Node *>(second, QStringLiteral("rgb")));
    EXPECT_EQ(inputLinks(dispatcher).value(QStringLiteral("alpha2")),
        qMakePair<LTNodes::Node *>(second, QStringLiteral("alpha")));
    EXPECT_EQ(inputLinks(dispatcher).value(QStringLiteral("tex1")).first, image);
    // All faces change to texture 1, yet the count becomes 2: texture 0 stays on the mesh with its
    // image, though no face carries it now.
    EXPECT_EQ(textureIds(*mesh), std::vector<int>(6, 1));
    EXPECT_EQ(mesh->texturesNum(), 2);
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(MaterialToolsImageTest, WithoutAFreeInputNoImageNodeIsLinked)
{
    // Every "tex" input of the dispatcher already linked by hand.
    const EditorSceneTest::EditorObject object = addObject(MeshEditorTest::makeCube());
    LTTracer::NodeMaterialDispatcher *dispatcher = dispatcherOf(object);
    auto *feeder = new UvImageNode;
    object.graph->addNode(feeder, -1);
    // One feeder is linked to all fifteen "tex" inputs, as an output may have many links. The
    // "alpha" inputs stay free, which shows that a free "tex" input is what decides.
    for (int n = 1; n <= 15; ++n) {
        ASSERT_EQ(
            feeder->connect(QStringLiteral("rgb"), dispatcher, QStringLiteral("tex%1").arg(n)), 0)
            << n;
    }
    const int nodesBefore = object.graph->numNodes();
    // Read from the mesh and not assumed to be 0, because linking an image with a painter to the
    // dispatcher can itself put a texture on the mesh.
    const int texturesBefore = object.editor->mesh()->texturesNum();
    std::unique_ptr<VAZevir::IParameterContainer> params = mappingParams(0, 2);
    map(object, params.get());
    // No node is left behind unlinked: the image is not added to the graph at all, and one warning
    // tells of it. Nothing is selected, and the face tool then maps all six faces.
    EXPECT_EQ(object.graph->numNodes(), nodesBefore);
    EXPECT_EQ(warnings().size(), 1);
    // The UVs and the new texture all the same.
    EXPECT_EQ(textureIds(*object.editor->mesh()), std::vector<int>(6, texturesBefore));
    EXPECT_EQ(object.editor->mesh()->texturesNum(), texturesBefore + 1);
}

TEST_F(MaterialToolsTest, WithoutTheImageTypeTheUvsAndIdsAreStillWritten)
{
    const struct
    {
        const char *name;
        // Each case lacks exactly one of the two things an image node needs. With a dispatcher the
        // image type is missing; without a dispatcher the type is registered, so the missing
        // dispatcher alone must account for the warning.
        bool withDispatcher;
    } cases[] = {{"image type not registered", true}, {"no dispatcher", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The image type, registered only for the case without a dispatcher.
        const UvImageTest::UvImageTypeScope imageType(!c.withDispatcher);
        const MeshPtr cube = MeshEditorTest::makeCube();
        EditorSceneTest::EditorObject object;
        if (c.withDispatcher) {
            object = addObject(cube);
        } else {
            // Built by hand, since addObject() supplies a dispatcher as well. The graph holds only
            // the mesh editor.
            object.graph = scene.root.addSubGraph(-1);
            object.editor = new LTOVNodes::NodeMeshEditor(0);
            object.graph->addNode(object.editor, -1);
            object.editor->setMesh(cube);
            scene.renewPaths();
        }
        const MeshPtr mesh = object.editor->mesh();
        const QMap<QPair<int, int>, Vec3> uvsBefore = cornerUvs(*mesh);
        const int nodesBefore = object.graph->numNodes();
        // Warnings and undo steps of the previous case have to go, as both cases share the fixture
        // and the counts below are absolute.
        warnings().clear();
        host.stack.clear();

        std::unique_ptr<VAZevir::IParameterContainer> params = mappingParams(2, 0, true);
        map(object, params.get(), true);
        EXPECT_EQ(object.graph->numNodes(), nodesBefore);
        EXPECT_EQ(warnings().size(), 1);
        EXPECT_EQ(textureIds(*mesh), std::vector<int>(6, 0));
        const QMap<QPair<int, int>, Vec3> mapped = cornerUvs(*mesh);
        EXPECT_NE(mapped, uvsBefore);

        host.stack.undo();
        EXPECT_EQ(cornerUvs(*mesh), uvsBefore);
        EXPECT_EQ(textureIds(*mesh), std::vector<int>(6, -1));
        EXPECT_EQ(mesh->texturesNum(), 0);
        host.stack.redo();
        EXPECT_EQ(cornerUvs(*mesh), mapped);
        EXPECT_EQ(textureIds(*mesh), std::vector<int>(6, 0));
        EXPECT_EQ(object.graph->numNodes(), nodesBefore);
        // Still the one warning from the first run. Redo writes UVs and ids again but does not try
        // to create the image node a second time.
        EXPECT_EQ(warnings().size(), 1);
    }
}

TEST_F(MaterialToolsImageTest, NodesGoneMakeTheStepsDoNothing)
{
    const EditorSceneTest::EditorObject object = addObject(MeshEditorTest::makeCube());
    std::unique_ptr<VAZevir::IParameterContainer> params = mappingParams(0, 2);
    map(object, params.get());
    ASSERT_EQ(host.stack.count(), 1);
    // The image node removed by hand: undo still restores the mesh.
    UvImageNode *image = imagesIn(object.graph).value(0);
    ASSERT_NE(image, nullptr);
    // From here on the step's own record of the node is out of date and the test does not touch
    // the pointer again. Undo has to notice that the node is no longer there and still restore the
    // mesh.
    object.graph->removeNode(image);
    host.stack.undo();
    EXPECT_EQ(textureIds(*object.editor->mesh()), std::vector<int>(6, -1));
    host.stack.redo();
    EXPECT_EQ(textureIds(*object.editor->mesh()), std::vector<int>(6, 0));
    // The image node is not made anew.
    EXPECT_TRUE(imagesIn(object.graph).isEmpty());
    // The mesh editor gone: neither step touches anything.
    scene.root.removeNode(object.graph);
    // Graph and editor have left the scene, so the step finds nothing to work on. No expectation
    // follows: the test passes if both calls return without touching the nodes that are gone.
    host.stack.undo();
    host.stack.redo();
}

// ---- Texture removal ----

namespace {

// A cube object with three textures: faces 0, 1 carry texture 0, face 2 texture 1, faces 3, 4
// texture 2, face 5 none. Image node i feeds "tex" i+1 and "alpha" i+1; node 0 is fed by a private
// source, and a shared source feeds nodes 0 and 1.
struct TexturedObject
{
    // The pointers below remain usable after a removal, because the undo step keeps the removed
    // nodes alive. Those for textures that were not asked for stay null, and so does sharedSource
    // with fewer than two textures.
    EditorSceneTest::EditorObject object;
    LTTracer::NodeMaterialDispatcher *dispatcher = nullptr;
    UvImageNode *images[3] = {nullptr, nullptr, nullptr};
    UvImageNode *privateSource = nullptr;
    UvImageNode *sharedSource = nullptr;
};

} // namespace

// Adds a cube with a small network of image nodes and a helper that runs the removal tool. The
// network contains a node used by one texture only and a node used by two, since the removal must
// treat them differently.
class RemoveTextureTest : public MaterialToolsImageTest
{
protected:
    TexturedObject makeTextured(int textures = 3, bool painters = true)
    {
        TexturedObject t;
        t.object = addObject(MeshEditorTest::makeCube());
        t.dispatcher = dispatcherOf(t.object);
        const MeshPtr mesh = t.object.editor->mesh();
        // The ids are set before any image is linked. An id the object is not to have becomes -1:
        // with two textures the faces read 0, 0, 1, -1, -1, -1. The highest id left is textures -
        // 1, which gives the count checked at the end.
        const int ids[6] = {0, 0, 1, 2, 2, -1};
        for (int f = 0; f < 6; ++f)
            mesh->setTextureId(f, ids[f] < textures ? ids[f] : -1);
        for (int i = 0; i < textures; ++i) {
            t.images[i] = new UvImageNode;
            // Has to be decided before the node is linked below, since linking is the moment at
            // which a painter acts on the mesh.
            t.images[i]->noPainter = !painters;
            t.images[i]->setName(QStringLiteral("image%1").arg(i));
            t.object.graph->addNode(t.images[i], -1);
            EXPECT_EQ(t.images[i]->connect(
                          QStringLiteral("rgb"), t.dispatcher, QStringLiteral("tex%1").arg(i + 1)),
                0);
            EXPECT_EQ(t.images[i]->connect(QStringLiteral("alpha"), t.dispatcher,
                          QStringLiteral("alpha%1").arg(i + 1)),
                0);
        }
        t.privateSource = new UvImageNode;
        t.privateSource->setName(QStringLiteral("private"));
        t.object.graph->addNode(t.privateSource, -1);
        EXPECT_EQ(
            t.privateSource->connect(QStringLiteral("rgb"), t.images[0], QStringLiteral("in")), 0);
        if (textures > 1) {
            // In node 0's tree, but feeding node 1 as well.
            t.sharedSource = new UvImageNode;
            // This node feeds the private source, and through it image 0, and also image 1
            // directly. It is therefore upstream of texture 0 without belonging to it alone.
            t.sharedSource->setName(QStringLiteral("shared"));
            t.object.graph->addNode(t.sharedSource, -1);
            EXPECT_EQ(t.sharedSource->connect(
                          QStringLiteral("rgb"), t.privateSource, QStringLiteral("in")),
                0);
            EXPECT_EQ(
                t.sharedSource->connect(QStringLiteral("rgb"), t.images[1], QStringLiteral("in")),
                0);
        }
        EXPECT_EQ(mesh->texturesNum(), textures);
        return t;
    }

    // Runs the removal tool on the object. Only t.object.graph is read, so a TexturedObject with
    // nothing else filled in will do. As in map(), the step outlives the tool on host.stack.
    void remove(const TexturedObject &t, int textureId)
    {
        VAZevir::IParameterContainer *container = nullptr;
        RemoveTextureTool::status({t.object.graph}, &container);
        std::unique_ptr<VAZevir::IParameterContainer> owned(container);
        setInt(container, "textureId", textureId);
        std::unique_ptr<LTOVNodes::ITool> tool(
            RemoveTextureTool::create({t.object.graph}, nullptr, &host, container));
        ASSERT_TRUE(tool);
    }

    static QList<LTNodes::Node *> nodesOf(const LTOVNodes::OVNodeGraph *graph)
    {
        // Returned by value, so the caller has a snapshot that later changes to the graph do not
        // alter.
        return graph->nodeList();
    }
};

// Removing texture 0 moves everything above it down by one. The faces go from 0, 0, 1, 2, 2, -1 to
// -1, -1, 0, 1, 1, -1, and images 1 and 2 move from inputs 2 and 3 to 1 and 2. Ids and inputs must
// move together, or faces would show the wrong image.
TEST_F(RemoveTextureTest, TheFirstOfThreeTexturesClosesTheGap)
{
    TexturedObject t = makeTextured();
    const MeshPtr mesh = t.object.editor->mesh();
    const std::vector<int> idsBefore = textureIds(*mesh);
    const auto linksBefore = inputLinks(t.dispatcher);
    const QList<LTNodes::Node *> nodesBefore = nodesOf(t.object.graph);

    remove(t, 0);
    ASSERT_EQ(host.pushed, QStringList {QStringLiteral("Remove Texture")});
    EXPECT_EQ(textureIds(*mesh), (std::vector<int> {-1, -1, 0, 1, 1, -1}));
    EXPECT_EQ(mesh->texturesNum(), 2);
    // Image 0 (which fed both its inputs) and its private source leave; the shared source, which
    // also feeds image 1, stays.
    const QList<LTNodes::Node *> after = nodesOf(t.object.graph);
    EXPECT_EQ(after.size(), nodesBefore.size() - 2);
    EXPECT_FALSE(after.contains(t.images[0]));
    EXPECT_FALSE(after.contains(t.privateSource));
    EXPECT_TRUE(after.contains(t.sharedSource));
    // Its link into the held tree stays, so that undo finds the tree as it was.
    EXPECT_EQ(t.sharedSource->getTerminal(QStringLiteral("rgb"))->numConnections(), 2);
    const auto links = inputLinks(t.dispatcher);
    EXPECT_EQ(links.value(QStringLiteral("tex1")).first, t.images[1]);
    EXPECT_EQ(links.value(QStringLiteral("alpha1")).first, t.images[1]);
    EXPECT_EQ(links.value(QStringLiteral("tex2")).first, t.images[2]);
    EXPECT_EQ(links.value(QStringLiteral("alpha2")).first, t.images[2]);
    EXPECT_FALSE(links.contains(QStringLiteral("tex3")));
    EXPECT_FALSE(links.contains(QStringLiteral("alpha3")));
    // The held tree keeps its own links.
    EXPECT_EQ(t.images[0]->getTerminal(QStringLiteral("in"))->connectedToHost(0), t.privateSource);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        host.stack.undo();
        EXPECT_EQ(textureIds(*mesh), idsBefore);
        EXPECT_EQ(mesh->texturesNum(), 3);
        EXPECT_EQ(inputLinks(t.dispatcher), linksBefore);
        const QList<LTNodes::Node *> back = nodesOf(t.object.graph);
        EXPECT_EQ(back.size(), nodesBefore.size());
        // Each node is counted instead of comparing the lists, because undo may put nodes back in
        // another order. A count of 1 also rules out a node that was added twice.
        for (LTNodes::Node *node : nodesBefore)
            EXPECT_EQ(back.count(node), 1) << node->name().toStdString();
        EXPECT_EQ(
            t.images[0]->getTerminal(QStringLiteral("in"))->connectedToHost(0), t.privateSource);
        EXPECT_EQ(
            t.privateSource->getTerminal(QStringLiteral("in"))->connectedToHost(0), t.sharedSource);
        host.stack.redo();
        EXPECT_EQ(textureIds(*mesh), (std::vector<int> {-1, -1, 0, 1, 1, -1}));
        EXPECT_EQ(inputLinks(t.dispatcher), links);
    }
}

TEST_F(RemoveTextureTest, TheLastTextureLeavesTheOtherInputs)
{
    TexturedObject t = makeTextured();
    const MeshPtr mesh = t.object.editor->mesh();
    const auto linksBefore = inputLinks(t.dispatcher);
    remove(t, 2);
    EXPECT_EQ(textureIds(*mesh), (std::vector<int> {0, 0, 1, -1, -1, -1}));
    EXPECT_EQ(mesh->texturesNum(), 2);
    // The expected map is the old one less two entries, so any other link that moved or vanished
    // shows up. Above the last texture there is nothing to shift.
    auto expected = linksBefore;
    expected.remove(QStringLiteral("tex3"));
    expected.remove(QStringLiteral("alpha3"));
    EXPECT_EQ(inputLinks(t.dispatcher), expected);
    EXPECT_FALSE(nodesOf(t.object.graph).contains(t.images[2]));
    host.stack.undo();
    EXPECT_EQ(inputLinks(t.dispatcher), linksBefore);
    EXPECT_EQ(textureIds(*mesh), (std::vector<int> {0, 0, 1, 2, 2, -1}));
}

TEST_F(RemoveTextureTest, UndoGivesBackACountAboveTheFacesIds)
{
    // Texture 2 carried by no face while the count stays 3; removing it, or texture 1 below it,
    // lowers the count by one, and undo raises it to 3 again with every input linked as before.
    const struct
    {
        // First case: the faces read 0, 0, 1, 1, 1, -1 and the unused texture 2 is removed. Second
        // case: they read 0, 0, 1, 0, 0, -1 and texture 1 goes, with the unused texture 2 above
        // it.
        int relabelledTo;
        int removed;
    } cases[] = {{1, 2}, {0, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.relabelledTo << " " << c.removed);
        TexturedObject t = makeTextured(3);
        const MeshPtr mesh = t.object.editor->mesh();
        // Giving a face a lower id does not lower the mesh's count, which is how a texture without
        // faces comes about.
        mesh->setTextureId(3, c.relabelledTo);
        mesh->setTextureId(4, c.relabelledTo);
        ASSERT_EQ(mesh->texturesNum(), 3);
        const std::vector<int> idsBefore = textureIds(*mesh);
        const auto linksBefore = inputLinks(t.dispatcher);
        host.stack.clear();

        remove(t, c.removed);
        EXPECT_EQ(mesh->texturesNum(), 2);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            host.stack.undo();
            // The count cannot be worked out from the face ids: in both cases the highest restored
            // id is 1, which would give 2. The step has to remember the 3 it started from.
            EXPECT_EQ(mesh->texturesNum(), 3);
            EXPECT_EQ(textureIds(*mesh), idsBefore);
            EXPECT_EQ(inputLinks(t.dispatcher), linksBefore);
            host.stack.redo();
            EXPECT_EQ(mesh->texturesNum(), 2);
        }
    }
}

TEST_F(RemoveTextureTest, AnUnlinkedTextureChangesNothing)
{
    TexturedObject t = makeTextured(2);
    const MeshPtr mesh = t.object.editor->mesh();
    const auto linksBefore = inputLinks(t.dispatcher);
    const std::vector<int> idsBefore = textureIds(*mesh);
    const int nodesBefore = t.object.graph->numNodes();
    // Only textures 0 and 1 exist, so nothing is linked for 15. A step is pushed all the same, but
    // it marks itself as having removed nothing and reports no change to the host.
    remove(t, 15);
    ASSERT_EQ(host.stack.count(), 1);
    const auto *step = dynamic_cast<const RemoveTextureUndo *>(host.stack.command(0));
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->nothingRemoved());
    EXPECT_EQ(host.changes, 0);
    // The first pass looks at the state after the removal, the second at the state after undoing
    // it. Both must equal the original.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(textureIds(*mesh), idsBefore);
        EXPECT_EQ(mesh->texturesNum(), 2);
        EXPECT_EQ(inputLinks(t.dispatcher), linksBefore);
        EXPECT_EQ(t.object.graph->numNodes(), nodesBefore);
        host.stack.undo();
    }
}

TEST_F(RemoveTextureTest, AnImageLinkedAboveTheTextureCountLeavesTheFaces)
{
    // Textures linked by hand past the mesh's count: the faces' ids and the count stay, the
    // image node and its inputs are handled as for any texture.
    const struct
    {
        // First case: the mesh has no texture and image 0 is removed. Second case: all faces carry
        // texture 0, the only one on the mesh, and image 1 is removed. Each time the removed id
        // equals the count, so it is just past the mesh's last texture.
        int texturesOnMesh;
        int removed;
    } cases[] = {{0, 0}, {1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.texturesOnMesh << " " << c.removed);
        // Without painters: linking an image with a painter would fill the faces with its id.
        TexturedObject t = makeTextured(2, false);
        const MeshPtr mesh = t.object.editor->mesh();
        for (int f = 0; f < 6; ++f)
            mesh->setTextureId(f, c.texturesOnMesh ? 0 : -1);
        // The higher texture is taken off first, because removing one shifts those above it down
        // and 1 would then name nothing. The faces were moved off texture 1 before this, so only
        // the count changes.
        mesh->removeTexture(1);
        if (!c.texturesOnMesh)
            mesh->removeTexture(0);
        ASSERT_EQ(mesh->texturesNum(), c.texturesOnMesh);
        const std::vector<int> ids = textureIds(*mesh);
        const auto linksBefore = inputLinks(t.dispatcher);
        host.stack.clear();

        remove(t, c.removed);
        EXPECT_EQ(textureIds(*mesh), ids);
        EXPECT_EQ(mesh->texturesNum(), c.texturesOnMesh);
        EXPECT_FALSE(nodesOf(t.object.graph).contains(t.images[c.removed]));
        // The input may be empty or hold the image that moved down from above, depending on the
        // case. The only demand is that the removed image no longer feeds it; an unlinked input
        // gives null and passes too.
        EXPECT_NE(inputLinks(t.dispatcher).value(QStringLiteral("tex%1").arg(c.removed + 1)).first,
            t.images[c.removed]);
        host.stack.undo();
        EXPECT_EQ(textureIds(*mesh), ids);
        EXPECT_EQ(mesh->texturesNum(), c.texturesOnMesh);
        EXPECT_EQ(inputLinks(t.dispatcher), linksBefore);
        EXPECT_TRUE(nodesOf(t.object.graph).contains(t.images[c.removed]));
    }
}

TEST_F(RemoveTextureTest, WithoutADispatcherNothingIsRemoved)
{
    MeshToolTest::EditorObject bare(MeshEditorTest::makeCube());
    const MeshPtr mesh = bare.editor->mesh();
    // The null container below means the default texture id 0, and this makes all faces carry
    // exactly that id. So it is the missing dispatcher, not a texture that does not match, which
    // stops the removal.
    mesh->fillWithTexture(0);
    std::unique_ptr<LTOVNodes::ITool> tool(
        RemoveTextureTool::create({bare.graph}, nullptr, &host, nullptr));
    ASSERT_EQ(host.stack.count(), 1);
    EXPECT_TRUE(dynamic_cast<const RemoveTextureUndo *>(host.stack.command(0))->nothingRemoved());
    EXPECT_EQ(textureIds(*mesh), std::vector<int>(6, 0));
    host.stack.undo();
    EXPECT_EQ(textureIds(*mesh), std::vector<int>(6, 0));
    EXPECT_EQ(mesh->texturesNum(), 1);
}

TEST_F(RemoveTextureTest, AMappedTextureComesOffWithItsImageNode)
{
    const EditorSceneTest::EditorObject object = addObject(MeshEditorTest::makeCube());
    std::unique_ptr<VAZevir::IParameterContainer> params = mappingParams(2, 0, true);
    map(object, params.get(), true);
    UvImageNode *image = imagesIn(object.graph).value(0);
    ASSERT_NE(image, nullptr);
    // Wraps the mapped object just to call remove(), which needs the graph alone.
    TexturedObject t;
    t.object = object;
    remove(t, 0);
    EXPECT_EQ(textureIds(*object.editor->mesh()), std::vector<int>(6, -1));
    EXPECT_TRUE(imagesIn(object.graph).isEmpty());
    host.stack.undo();
    EXPECT_EQ(imagesIn(object.graph), QList<UvImageNode *> {image});
    EXPECT_EQ(textureIds(*object.editor->mesh()), std::vector<int>(6, 0));
    // The second undo reaches the mapping step below the removal. It can take the image out again
    // only because undoing the removal put back the very node it had linked, not a copy.
    host.stack.undo();
    EXPECT_TRUE(imagesIn(object.graph).isEmpty());
    EXPECT_EQ(object.editor->mesh()->texturesNum(), 0);
}

// ---- Material ids ----

TEST_F(MaterialToolsTest, MaterialIdOfTheSelectedFaces)
{
    const EditorSceneTest::EditorObject object = addObject(MeshEditorTest::makeCube());
    const MeshPtr mesh = object.editor->mesh();
    ASSERT_EQ(mesh->materialsNum(), 1);
    MeshToolTest::Shared *shared = MeshToolTest::sharedOf(object.editor);
    shared->selection.mode = 3;
    shared->selection.faces = {4, 1};

    VAZevir::IParameterContainer *container = nullptr;
    SetMaterialIdTool::status({object.graph}, &container);
    std::unique_ptr<VAZevir::IParameterContainer> owned(container);
    setInt(container, "materialId", 3);
    // Constructed directly, not through a factory; the constructor pushes the step, as the next
    // line shows.
    SetMaterialIdTool tool({object.graph}, nullptr, &host, container);
    EXPECT_EQ(host.pushed, QStringList {QStringLiteral("Set Material Id")});
    EXPECT_EQ(materialIds(*mesh), (std::vector<int> {0, 3, 0, 0, 3, 0}));
    // Assigning id 3 raises the number of materials to 3 + 1 = 4. Undo gives the faces their old
    // ids back but leaves the count at 4, as checked below.
    EXPECT_EQ(mesh->materialsNum(), 4);
    EXPECT_EQ(host.changes, 0);

    // The recorded faces, whatever the selection is at the next steps.
    shared->selection.faces = {0};
    host.stack.undo();
    EXPECT_EQ(materialIds(*mesh), std::vector<int>(6, 0));
    EXPECT_EQ(mesh->materialsNum(), 4);
    host.stack.redo();
    // The step keeps the faces it was first applied to. Had it read the selection again, face 0
    // would have changed in place of 4 and 1.
    EXPECT_EQ(materialIds(*mesh), (std::vector<int> {0, 3, 0, 0, 3, 0}));
    EXPECT_EQ(host.changes, 0);
    EXPECT_EQ(host.redraws, 0);
    shared->selection.faces.clear();
}

// The step records its faces at the first redo that finds a selection, not when it is created. An
// empty selection means no faces here, unlike in UV mapping, where it means all of them.
TEST_F(MaterialToolsTest, AMaterialIdStepWithoutFacesTakesTheNextSelection)
{
    const EditorSceneTest::EditorObject object = addObject(MeshEditorTest::makeCube());
    const MeshPtr mesh = object.editor->mesh();
    MeshToolTest::Shared *shared = MeshToolTest::sharedOf(object.editor);
    shared->selection.faces.clear();
    VAZevir::ParameterContainer container(QStringLiteral("setmaterialid"), QString());
    SetMaterialIdTool::generateParams(&container, nullptr);
    setInt(&container, "materialId", 2);
    // The step is driven by hand, without host or undo stack, so the selection can be changed
    // between the single calls.
    SetMaterialIdUndo step(QStringLiteral("Set Material Id"), object.editor, &container);
    step.redo();
    EXPECT_EQ(materialIds(*mesh), std::vector<int>(6, 0));
    step.undo();
    shared->selection.faces = {2};
    // The first redo had recorded nothing, so this one takes face 2. From then on the record is
    // fixed, and selecting face 3 afterwards has no effect on undo or redo.
    step.redo();
    EXPECT_EQ(materialIds(*mesh), (std::vector<int> {0, 0, 2, 0, 0, 0}));
    shared->selection.faces = {3};
    step.undo();
    step.redo();
    EXPECT_EQ(materialIds(*mesh), (std::vector<int> {0, 0, 2, 0, 0, 0}));
    shared->selection.faces.clear();
}
