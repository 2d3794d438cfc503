// "Join" and "Detach": the availability and options, the joined and detached geometry with its
// world place, the moved and copied material and texture networks, and undo and redo.

#include "copypastetestsupport.h"
#include "mesheditortestsupport.h"

#include "lton_detach_tool.h"
#include "lton_join_tool.h"

#include "ltu_params_container.h"

#include "FacetryMeshImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using CopyPasteTest::expectSameMesh;
using CopyPasteTest::hasDeleted;
using CopyPasteTest::issueIds;
using CopyPasteTest::MeshPtr;
using CopyPasteTest::Object;
using CopyPasteTest::Scene;
using CopyPasteTest::sheetWithDeletions;

namespace {

// A cube whose faces use materials 0 to count - 1 (face i material i % count).
MeshPtr cubeWithMaterials(int count)
{
    MeshPtr mesh = MeshEditorTest::makeCube();
    for (int f = 0; f < 6; ++f)
        mesh->setMaterialId(f, f % count);
    return mesh;
}

std::unique_ptr<VAZevir::IParameterContainer> joinPage(
    const QList<const LTOVNodes::OVNodeGraph *> &graphs, int *status)
{
    VAZevir::IParameterContainer *page = nullptr;
    *status = LTOVNodes::JoinTool::status(graphs, &page);
    return std::unique_ptr<VAZevir::IParameterContainer>(page);
}

int flagsOf(VAZevir::IParameterContainer *page, const char *name)
{
    VAZevir::Parameter *parameter = page->getParamByName(QLatin1String(name));
    return parameter ? parameter->displayFlags() & 1 : -1;
}

} // namespace

class JoinToolTest : public ::testing::Test
{
protected:
    void join(const Object &a, const Object &b)
    {
        int status = 0;
        std::unique_ptr<VAZevir::IParameterContainer> page = joinPage({a.graph, b.graph}, &status);
        ASSERT_EQ(status, 2);
        std::unique_ptr<LTOVNodes::ITool> tool(
            LTOVNodes::JoinTool::create(scene.graphs({a, b}), nullptr, &scene.host, page.get()));
        ASSERT_NE(tool, nullptr);
        QList<LTOVNodes::OVNodeGraph *> listed;
        EXPECT_EQ(tool->activeStatus(&listed, false), 0);
        EXPECT_EQ(listed, QList<LTOVNodes::OVNodeGraph *>({a.graph}));
    }

    Scene scene;
};

TEST_F(JoinToolTest, OptionsFollowTheAllowanceRules)
{
    struct Case
    {
        int materialsA, materialsB, texturesA, texturesB;
        int mixMat, mixTex;
    };
    const Case cases[]
        = {{1, 1, 0, 0, 1, 1}, {3, 2, 0, 0, 0, 1}, {2, 2, 1, 0, 1, 0}, {1, 0, 0, 0, 1, 1}};
    for (const Case &c : cases) {
        Scene local;
        MeshPtr meshA = cubeWithMaterials(std::max(c.materialsA, 1));
        MeshPtr meshB = cubeWithMaterials(std::max(c.materialsB, 1));
        if (c.materialsB == 0)
            meshB->removeMaterial(0);
        if (c.texturesA > 0)
            meshA->setTextureId(0, c.texturesA - 1);
        const Object a = local.add(QStringLiteral("A"), meshA);
        const Object b = local.add(QStringLiteral("B"), meshB);
        int status = 0;
        std::unique_ptr<VAZevir::IParameterContainer> page = joinPage({a.graph, b.graph}, &status);
        ASSERT_EQ(status, 2);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->name(), QStringLiteral("join"));
        EXPECT_EQ(page->getIntParam(QStringLiteral("mixMat"), 0), c.mixMat) << c.materialsA;
        EXPECT_EQ(page->getIntParam(QStringLiteral("mixTex"), 0), c.mixTex) << c.materialsA;
        EXPECT_EQ(flagsOf(page.get(), "mixMat"), c.mixMat);
        EXPECT_EQ(flagsOf(page.get(), "mixTex"), c.mixTex);
    }
}

TEST_F(JoinToolTest, NotOfferedForInstancersSubdivisionsOrOtherCounts)
{
    const Object a = scene.add(QStringLiteral("A"), MeshEditorTest::makeCube());
    Object b = scene.add(QStringLiteral("B"), MeshEditorTest::makeCube());
    const Object c = scene.add(QStringLiteral("C"), MeshEditorTest::makeCube());
    EXPECT_EQ(LTOVNodes::JoinTool::status({a.graph}, nullptr), 0);
    EXPECT_EQ(LTOVNodes::JoinTool::status({a.graph, b.graph, c.graph}, nullptr), 0);
    b.editor->baseMesh = MeshEditorTest::makeCube();
    EXPECT_EQ(LTOVNodes::JoinTool::status({a.graph, b.graph}, nullptr), 0);
    b.editor->baseMesh = MeshPtr();
    EXPECT_EQ(LTOVNodes::JoinTool::status({a.graph, b.graph}, nullptr), 2);
    ASSERT_NE(b.graph->addNode(QStringLiteral("geometry.instancing.circle"), -1), nullptr);
    EXPECT_EQ(LTOVNodes::JoinTool::status({a.graph, b.graph}, nullptr), 0);
    EXPECT_EQ(LTOVNodes::JoinTool::create({}, nullptr, &scene.host, nullptr), nullptr);
}

TEST_F(JoinToolTest, MixedMaterialsLeaveBsNetworkInItsGraph)
{
    const Object a = scene.add(QStringLiteral("A"), MeshEditorTest::makeCube());
    const Object b = scene.add(QStringLiteral("B"), MeshEditorTest::makeCube(), 3.0f);
    scene.addMaterial(a, 1, true);
    LTNodes::Node *materialB = scene.addMaterial(b, 1, true);
    join(a, b);
    EXPECT_EQ(scene.host.pushed, QStringList({QStringLiteral("Join")}));
    EXPECT_EQ(a.mesh()->faceCount(), 12);
    EXPECT_EQ(a.mesh()->materialsNum(), 1);
    for (int f = 6; f < 12; ++f)
        EXPECT_EQ(a.mesh()->materialId(f), 0);
    EXPECT_TRUE(materialB->isInsideOf(b.graph));
    EXPECT_EQ(scene.root.findNode(b.graph->graphUid(), true), nullptr);
}

TEST_F(JoinToolTest, ShiftedMaterialsMoveAndUndoPutsEverythingBack)
{
    const Object a = scene.add(QStringLiteral("A"), cubeWithMaterials(3), 1.0f);
    const Object b = scene.add(QStringLiteral("B"), cubeWithMaterials(2), 5.0f, 1.0f);
    for (int n = 1; n <= 3; ++n)
        scene.addMaterial(a, n, true);
    LTNodes::Node *first = scene.addMaterial(b, 1, true);
    LTNodes::Node *second = scene.addMaterial(b, 2, false);
    const int firstUid = first->graphUid();
    const int firstHolderUid = first->parentGraph()->graphUid();
    const int secondUid = second->graphUid();
    const int bUid = b.graph->graphUid();
    const VAZevir::Point corner = CopyPasteTest::worldPoint(b, 7);

    join(a, b);
    ASSERT_EQ(a.mesh()->faceCount(), 12);
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(a.mesh()->materialId(6 + f), 3 + f % 2) << f;
    EXPECT_EQ(a.mesh()->materialsNum(), 5);
    EXPECT_EQ(a.on(QStringLiteral("mat4")), first);
    EXPECT_EQ(a.on(QStringLiteral("mat5")), second);
    EXPECT_TRUE(first->isInsideOf(a.graph));
    EXPECT_TRUE(second->isInsideOf(a.graph));
    EXPECT_EQ(scene.root.findNode(bUid, true), nullptr);
    // B keeps its world place inside A.
    const VAZevir::Point joined = CopyPasteTest::worldPoint(a, 8 + 7);
    EXPECT_NEAR(joined.x(), corner.x(), 1e-4f);
    EXPECT_NEAR(joined.y(), corner.y(), 1e-4f);
    EXPECT_NEAR(joined.z(), corner.z(), 1e-4f);

    scene.host.stack.undo();
    EXPECT_EQ(scene.root.findNode(bUid, true), b.graph);
    EXPECT_EQ(a.mesh()->faceCount(), 6);
    EXPECT_EQ(a.mesh()->vertexCount(), 8);
    EXPECT_EQ(a.mesh()->materialsNum(), 3);
    EXPECT_EQ(b.on(QStringLiteral("mat1")), first);
    EXPECT_EQ(b.on(QStringLiteral("mat2")), second);
    EXPECT_EQ(a.on(QStringLiteral("mat4")), nullptr);
    EXPECT_EQ(first->graphUid(), firstUid);
    EXPECT_EQ(first->parentGraph()->graphUid(), firstHolderUid);
    EXPECT_EQ(first->parentGraph()->parentGraph(), b.graph);
    EXPECT_EQ(second->graphUid(), secondUid);
    EXPECT_EQ(second->parentGraph(), b.graph);
    EXPECT_EQ(b.mesh()->faceCount(), 6);

    scene.host.stack.redo();
    EXPECT_EQ(a.mesh()->faceCount(), 12);
    EXPECT_EQ(a.on(QStringLiteral("mat4")), first);
    scene.host.stack.undo();
    EXPECT_EQ(a.mesh()->faceCount(), 6);
    EXPECT_EQ(b.on(QStringLiteral("mat1")), first);
}

TEST_F(JoinToolTest, NoMaterialInTheMeshButALinkedMat1ShiftsFacesAndLinksByOne)
{
    MeshPtr meshA = MeshEditorTest::makeCube();
    meshA->removeMaterial(0);
    ASSERT_EQ(meshA->materialsNum(), 0);
    const Object a = scene.add(QStringLiteral("A"), meshA);
    const Object b = scene.add(QStringLiteral("B"), cubeWithMaterials(2));
    scene.addMaterial(a, 1, true);
    LTNodes::Node *material = scene.addMaterial(b, 1, true);
    join(a, b);
    EXPECT_EQ(a.mesh()->materialId(6), 1);
    EXPECT_EQ(a.on(QStringLiteral("mat2")), material);
}

namespace {

// The outward normals of the unit cube's faces 0 to 5 (z = 0, y = 0, x = 1, y = 1, x = 0, z = 1).
const float CubeFaceNormals[6][3]
    = {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};

// The normals of a joined pair of unit cubes: A's faces 0 to 5 and vertices 0 to 7 as made, B's
// at 6 to 11 and 8 to 15 turned by B's 90 degrees about z, (x, y, z) -> (-y, x, z). At a smoothing
// angle of 100 degrees every corner smooths over its three faces (90 degrees apart), so a vertex
// normal and each corner normal ending at the vertex are both (+-1, +-1, +-1) / sqrt(3), the signs
// those of the corner's place (vertex i: x for bit 0, y for bit 1, z for bit 2).
void expectCubeNormals(const Facetry::Mesh &mesh, int cubes)
{
    const auto turned = [](int cube, float x, float y, float z) {
        return cube == 0 ? Facetry::Vec3(x, y, z) : Facetry::Vec3(-y, x, z);
    };
    const auto expectNear = [](const Facetry::Vec3 &actual, const Facetry::Vec3 &expected,
                                const char *what, int index) {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(actual[k], expected[k], 1e-5f) << what << " " << index << " axis " << k;
    };
    ASSERT_EQ(mesh.faceCount(), 6 * cubes);
    ASSERT_EQ(mesh.vertexCount(), 8 * cubes);
    const float s = 1.0f / std::sqrt(3.0f);
    std::vector<Facetry::Vec3> vertexNormals;
    for (int cube = 0; cube < cubes; ++cube) {
        for (int f = 0; f < 6; ++f) {
            const float *n = CubeFaceNormals[f];
            expectNear(mesh.faceNormal(6 * cube + f), turned(cube, n[0], n[1], n[2]), "face",
                6 * cube + f);
        }
        for (int i = 0; i < 8; ++i) {
            vertexNormals.push_back(turned(cube, i & 1 ? s : -s, i & 2 ? s : -s, i & 4 ? s : -s));
            expectNear(
                mesh.vertexNormal(8 * cube + i), vertexNormals.back(), "vertex", 8 * cube + i);
        }
    }
    const Facetry::MeshKernel &kernel = mesh.getMeshData().data();
    for (int h = 0; h < int(kernel.n_halfedges()); ++h) {
        const OpenMesh::HalfedgeHandle halfedge(h);
        ASSERT_TRUE(kernel.face_handle(halfedge).is_valid()) << h;
        const Facetry::Vec3 n(
            kernel.normal(halfedge)[0], kernel.normal(halfedge)[1], kernel.normal(halfedge)[2]);
        expectNear(
            n, vertexNormals[std::size_t(kernel.to_vertex_handle(halfedge).idx())], "corner", h);
    }
}

} // namespace

// The join ends with every normal of the joined mesh recomputed in A's space: B's (copied in B's
// space, its corners without normals) and A's own, even where A's stored ones were stale (inverted,
// corners of another smoothing angle); undo and redo recompute them likewise.
TEST_F(JoinToolTest, EveryNormalOfTheJoinedMeshIsRecomputedInTheFirstObjectsSpace)
{
    const Object a = scene.add(QStringLiteral("A"), MeshEditorTest::makeCube());
    const Object b = scene.add(QStringLiteral("B"), MeshEditorTest::makeCube(), 5.0f, 1.0f);
    const float rotation[3] = {0.0f, 0.0f, 90.0f};
    b.transform->paramContainer()->setFloatGroupParam(QStringLiteral("rotation"), rotation);
    scene.root.updateTransPaths();
    a.mesh()->setSmoothShadingAngle(100.0f, false);
    a.mesh()->invertNormals(true, true);

    join(a, b);
    expectCubeNormals(*a.mesh(), 2);
    // B's own mesh is not touched: its normals stay those of B's space.
    EXPECT_NEAR(b.mesh()->faceNormal(1)[1], -1.0f, 1e-6f);

    scene.host.stack.undo();
    expectCubeNormals(*a.mesh(), 1);
    a.mesh()->invertNormals(true, true);
    scene.host.stack.redo();
    expectCubeNormals(*a.mesh(), 2);
}

// --- Detach --------------------------------------------------------------------------------------

class DetachToolTest : public ::testing::Test
{
protected:
    DetachToolTest()
    {
        source
            = scene.add(QStringLiteral("Sheet"), MeshEditorTest::makeSheet(2), 2.0f, -1.0f, 0.5f);
        const float scale[3] = {2.0f, 2.0f, 2.0f};
        source.transform->paramContainer()->setFloatGroupParam(QStringLiteral("scale"), scale);
        scene.root.updateTransPaths();
    }

    LTOVNodes::DetachTool *detach(int copy)
    {
        VAZevir::IParameterContainer *page = nullptr;
        EXPECT_EQ(LTOVNodes::DetachTool::status({source.graph}, &page), 2);
        container.reset(page);
        if (page)
            page->setIntParam(QStringLiteral("copy"), copy, 0);
        auto *tool = dynamic_cast<LTOVNodes::DetachTool *>(LTOVNodes::DetachTool::create(
            scene.graphs({source}), nullptr, &scene.host, container.get()));
        this->tool.reset(tool);
        return tool;
    }

    Scene scene;
    Object source;
    std::unique_ptr<VAZevir::IParameterContainer> container;
    std::unique_ptr<LTOVNodes::DetachTool> tool;
};

TEST_F(DetachToolTest, StatusNeedsOneObjectWithSelectedFacesAndNoSubdivision)
{
    VAZevir::IParameterContainer *page = nullptr;
    EXPECT_EQ(LTOVNodes::DetachTool::status({source.graph}, &page), 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->name(), QStringLiteral("detach"));
    EXPECT_EQ(page->getIntParam(QStringLiteral("copy"), 0), 0);
    delete page;
    Scene::selectFaces(source.editor, {0});
    EXPECT_EQ(LTOVNodes::DetachTool::status({source.graph}, nullptr), 2);
    const Object other = scene.add(QStringLiteral("B"), MeshEditorTest::makeCube());
    EXPECT_EQ(LTOVNodes::DetachTool::status({source.graph, other.graph}, nullptr), 0);
    source.editor->baseMesh = MeshEditorTest::makeCube();
    EXPECT_EQ(LTOVNodes::DetachTool::status({source.graph}, nullptr), 0);
    source.editor->baseMesh = MeshPtr();
}

TEST_F(DetachToolTest, MovesTheFacesIntoANewObjectAtTheSamePlace)
{
    source.mesh()->setMaterialId(0, 1);
    source.mesh()->setTextureId(0, 0);
    scene.addMaterial(source, 1, true, QStringLiteral("Red"));
    scene.addMaterial(source, 2, true, QStringLiteral("Blue"));
    scene.addTexture(source, 1, true);
    Scene::selectFaces(source.editor, {0, 3});
    const VAZevir::Point corner = CopyPasteTest::worldPoint(source, 0);
    ASSERT_NE(detach(0), nullptr);

    EXPECT_EQ(scene.host.pushed, QStringList({QStringLiteral("Detach")}));
    EXPECT_EQ(source.mesh()->faceCount(), 2);
    EXPECT_EQ(source.mesh()->vertexCount(), 7);
    EXPECT_TRUE(Scene::selection(source.editor).faces.isEmpty());

    LTOVNodes::OVNodeGraph *object = tool->newObject();
    ASSERT_NE(object, nullptr);
    QList<LTOVNodes::OVNodeGraph *> listed;
    EXPECT_EQ(tool->activeStatus(&listed, false), 0);
    EXPECT_EQ(listed, QList<LTOVNodes::OVNodeGraph *>({source.graph, object}));
    EXPECT_EQ(object->name(), QStringLiteral("New Object"));
    scene.root.updateTransPaths();
    LTOVNodes::NodeMeshEditor *editor = LTOVNodes::MaterialTransfer::firstMeshEditor(object);
    LTTracer::NodeMaterialDispatcher *dispatcher
        = LTOVNodes::MaterialTransfer::firstDispatcher(object);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(dispatcher, nullptr);
    ASSERT_EQ(editor->mesh()->faceCount(), 2);
    EXPECT_EQ(editor->mesh()->vertexCount(), 7);
    EXPECT_EQ(editor->mesh()->materialId(0), 1);
    EXPECT_EQ(editor->mesh()->textureId(0), 0);
    Object detached {object, editor, dispatcher, nullptr};
    const VAZevir::Point placed = CopyPasteTest::worldPoint(detached, 0);
    EXPECT_NEAR(placed.x(), corner.x(), 1e-4f);
    EXPECT_NEAR(placed.y(), corner.y(), 1e-4f);
    EXPECT_NEAR(placed.z(), corner.z(), 1e-4f);
    LTNodes::Node *red = detached.on(QStringLiteral("mat1"));
    LTNodes::Node *blue = detached.on(QStringLiteral("mat2"));
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(red->parentGraph()->name(), QStringLiteral("Red"));
    EXPECT_EQ(blue->parentGraph()->name(), QStringLiteral("Blue"));
    EXPECT_NE(red, source.on(QStringLiteral("mat1")));
    LTNodes::Node *texture = detached.on(QStringLiteral("tex1"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(detached.on(QStringLiteral("alpha1")), texture);
    EXPECT_TRUE(texture->isInsideOf(object));

    scene.host.stack.undo();
    EXPECT_EQ(source.mesh()->faceCount(), 4);
    EXPECT_EQ(source.mesh()->vertexCount(), 9);
    EXPECT_TRUE(Scene::selection(source.editor).faces.isEmpty());
    EXPECT_EQ(scene.root.findNode(object->graphUid(), true), nullptr);
    scene.host.stack.redo();
    EXPECT_EQ(source.mesh()->faceCount(), 2);
    EXPECT_EQ(scene.root.findNode(object->graphUid(), true), object);
}

TEST_F(DetachToolTest, CopyLeavesTheSourceAndAGapStillCopiesHigherMaterials)
{
    scene.addMaterial(source, 1, true);
    LTNodes::Node *second = scene.addMaterial(source, 2, true);
    scene.addMaterial(source, 3, true, QStringLiteral("Third"));
    source.dispatcher->getTerminal(QStringLiteral("mat2"))->disconnectAll(false);
    Q_UNUSED(second)
    Scene::selectFaces(source.editor, {1});
    ASSERT_NE(detach(1), nullptr);
    EXPECT_EQ(source.mesh()->faceCount(), 4);
    EXPECT_EQ(Scene::selection(source.editor).faces, QList<int>({1}));
    LTOVNodes::OVNodeGraph *object = tool->newObject();
    ASSERT_NE(object, nullptr);
    LTTracer::NodeMaterialDispatcher *dispatcher
        = LTOVNodes::MaterialTransfer::firstDispatcher(object);
    Object detached {object, nullptr, dispatcher, nullptr};
    EXPECT_NE(detached.on(QStringLiteral("mat1")), nullptr);
    EXPECT_EQ(detached.on(QStringLiteral("mat2")), nullptr);
    ASSERT_NE(detached.on(QStringLiteral("mat3")), nullptr);
    EXPECT_EQ(detached.on(QStringLiteral("mat3"))->parentGraph()->name(), QStringLiteral("Third"));

    scene.host.stack.undo();
    EXPECT_EQ(source.mesh()->faceCount(), 4);
    EXPECT_EQ(scene.root.findNode(object->graphUid(), true), nullptr);
}

TEST_F(DetachToolTest, WithoutADispatcherTheNewObjectStillGetsItsOwn)
{
    source.graph->removeNode(source.dispatcher);
    Scene::selectFaces(source.editor, {0});
    ASSERT_NE(detach(0), nullptr);
    LTOVNodes::OVNodeGraph *object = tool->newObject();
    ASSERT_NE(object, nullptr);
    EXPECT_NE(LTOVNodes::MaterialTransfer::firstDispatcher(object), nullptr);
    ASSERT_NE(LTOVNodes::MaterialTransfer::firstMeshEditor(object), nullptr);
    EXPECT_EQ(LTOVNodes::MaterialTransfer::firstMeshEditor(object)->mesh()->faceCount(), 1);
}

TEST_F(DetachToolTest, ADroppedUndoneStepDestroysTheParkedObject)
{
    Scene::selectFaces(source.editor, {2});
    auto *command = new LTOVNodes::DetachUndo(source.editor, source.graph, nullptr, nullptr);
    command->redo();
    const int uid = command->newObject()->graphUid();
    command->undo();
    EXPECT_EQ(scene.root.findNode(uid, true), nullptr);
    EXPECT_EQ(command->holdingGraph().nodeList().size(), 1);
    // The leak checker sees the parked object go with the step.
    delete command;
    EXPECT_EQ(source.mesh()->faceCount(), 4);
}

namespace {

// Every position of both meshes, compared exactly: both ways of taking B's vertices to A's space
// run the same computation on the same values.
void expectSamePositions(const Facetry::Mesh &expected, const Facetry::Mesh &actual)
{
    ASSERT_EQ(actual.vertexCount(), expected.vertexCount());
    ASSERT_EQ(actual.faceCount(), expected.faceCount());
    for (int v = 0; v < expected.vertexCount(); ++v) {
        EXPECT_EQ(actual.vertex(v).x(), expected.vertex(v).x()) << "vertex " << v;
        EXPECT_EQ(actual.vertex(v).y(), expected.vertex(v).y()) << "vertex " << v;
        EXPECT_EQ(actual.vertex(v).z(), expected.vertex(v).z()) << "vertex " << v;
    }
    for (int f = 0; f < expected.faceCount(); ++f)
        EXPECT_EQ(actual.materialId(f), expected.materialId(f)) << "face " << f;
}

} // namespace

// The geometry step appending B's own mesh in B's space (the join's path) against appending a
// copy already moved to A's space: the same mesh after the run, after undo and after redo, B's
// mesh untouched throughout, and an edit of B after the undo not seen by the redo (the step took
// its copy at the undo).
TEST(JoinCmdTest, AppendingBInItsOwnSpaceGivesTheMovedCopysResult)
{
    VAZevir::ComposedTransform placeB;
    placeB.translation[0] = 3.5f;
    placeB.translation[2] = -1.25f;
    placeB.rotation[1] = 0.7f;
    placeB.scale[0] = 1.5f;
    VAZevir::ComposedTransform placeA;
    placeA.translation[1] = 2.0f;
    placeA.rotation[2] = -0.4f;
    const VAZevir::AffineTransform fromB(placeB);
    const VAZevir::AffineTransform toA(placeA);

    MeshPtr b = cubeWithMaterials(2);
    const Facetry::Mesh bBefore(*b);

    MeshPtr expectedTarget = cubeWithMaterials(3);
    MeshPtr moved(new Facetry::Mesh(*b));
    LTOVNodes::MaterialTransfer::moveBetweenSpaces(*moved, &fromB, &toA);
    LTOVNodes::JoinCmd expected(expectedTarget, moved, false, false);
    expected.setOffsets(0, 3);

    MeshPtr actualTarget = cubeWithMaterials(3);
    LTOVNodes::JoinCmd actual(actualTarget, b, false, false);
    actual.setOffsets(0, 3);
    actual.setSourceSpace(&fromB, &toA);

    expected.execute(nullptr);
    actual.execute(nullptr);
    expectSamePositions(*expectedTarget, *actualTarget);
    EXPECT_EQ(actual.vertexMap().size(), 8u);
    EXPECT_EQ(actual.faceMap(), expected.faceMap());
    // B really moved: its corner is not where it was.
    EXPECT_NE(actualTarget->vertex(8 + 7).x(), b->vertex(7).x());
    expectSamePositions(bBefore, *b);

    expected.undo(nullptr);
    actual.undo(nullptr);
    expectSamePositions(*expectedTarget, *actualTarget);
    EXPECT_EQ(actualTarget->vertexCount(), 8);
    expectSamePositions(bBefore, *b);

    b->setVertex(Facetry::VertexHandle(0), Facetry::Vec3(40.0f, 41.0f, 42.0f));
    expected.redo(nullptr);
    actual.redo(nullptr);
    expectSamePositions(*expectedTarget, *actualTarget);
}

// The move between spaces, which a join makes over a whole object and so splits over threads:
// every vertex from the first one named exactly as the transforms take it one by one, the ones
// before it untouched, and the mesh marked edited.
TEST(JoinCmdTest, MoveBetweenSpacesTakesEveryLaterVertexAsTheTransformsDo)
{
    VAZevir::ComposedTransform placeFrom;
    placeFrom.translation[0] = -2.5f;
    placeFrom.rotation[0] = 0.3f;
    placeFrom.scale[2] = 0.75f;
    VAZevir::ComposedTransform placeTo;
    placeTo.translation[2] = 4.0f;
    placeTo.rotation[1] = 1.1f;
    const VAZevir::AffineTransform from(placeFrom);
    const VAZevir::AffineTransform to(placeTo);

    // More vertices than one thread takes.
    constexpr int Count = 40000;
    constexpr int First = 123;
    Facetry::Mesh mesh;
    for (int v = 0; v < Count; ++v)
        mesh.addVertex(Facetry::Vec3(0.01f * float(v), float(v % 17), -0.5f * float(v % 29)));
    const Facetry::Mesh before(mesh);
    const unsigned long long generation = mesh.editGeneration();

    LTOVNodes::MaterialTransfer::moveBetweenSpaces(mesh, &from, &to, First);

    EXPECT_GT(mesh.editGeneration(), generation);
    for (int v = 0; v < Count; ++v) {
        VAZevir::Point expected = before.vertex(v);
        if (v >= First) {
            from.toWorld(expected);
            to.toObject(expected);
        }
        const Facetry::Vec3 actual = mesh.vertex(v);
        ASSERT_EQ(actual.x(), expected.x()) << "vertex " << v;
        ASSERT_EQ(actual.y(), expected.y()) << "vertex " << v;
        ASSERT_EQ(actual.z(), expected.z()) << "vertex " << v;
    }
}

// --- Second meshes holding uncollected deletions -------------------------------------------------

namespace {

// The kernel's links agree with the status words: every halfedge of a live edge borders nothing
// or a live face, and every live face's loop runs through halfedges that name it, between live
// vertices.
void expectConsistentLinks(const Facetry::Mesh &mesh)
{
    const Facetry::MeshKernel &kernel = mesh.getMeshData().data();
    for (const OpenMesh::EdgeHandle edge : kernel.all_edges()) {
        if (kernel.status(edge).deleted())
            continue;
        for (int side = 0; side < 2; ++side) {
            const OpenMesh::FaceHandle face
                = kernel.face_handle(kernel.halfedge_handle(edge, side));
            EXPECT_TRUE(!face.is_valid() || !kernel.status(face).deleted())
                << "edge " << edge.idx() << " borders deleted face " << face.idx();
        }
    }
    for (const OpenMesh::FaceHandle face : kernel.all_faces()) {
        if (kernel.status(face).deleted())
            continue;
        int corners = 0;
        for (auto it = kernel.cfh_ccwiter(face); it.is_valid() && corners < 64; ++it, ++corners) {
            EXPECT_EQ(kernel.face_handle(*it), face) << "face " << face.idx();
            EXPECT_FALSE(kernel.status(kernel.to_vertex_handle(*it)).deleted())
                << "face " << face.idx();
        }
        EXPECT_GE(corners, 3) << "face " << face.idx();
    }
}

// What the join step appended for source, by the maps: nothing of a deleted source element (its
// entry the invalid id), and for every other element a live copy (at the same place, source and
// target sharing their space) with the same corners and the material shifted by materialOffset.
void expectAppendedLiveElementsOnly(const Facetry::Mesh &target, const Facetry::Mesh &source,
    const std::vector<Facetry::VertexDynHandle> &vertexMap,
    const std::vector<std::pair<Facetry::FaceDynHandle, int>> &faceMap, int materialOffset)
{
    ASSERT_EQ(int(vertexMap.size()), source.vertexCount());
    ASSERT_EQ(int(faceMap.size()), source.faceCount());
    std::vector<Facetry::VertexHandle> vertices;
    target.getVertexHandles(vertexMap, vertices);
    for (int v = 0; v < source.vertexCount(); ++v) {
        SCOPED_TRACE(v);
        const Facetry::VertexHandle copy = vertices[std::size_t(v)];
        ASSERT_EQ(copy.isValid(), !source.vertexStatus(v).deleted());
        if (copy.isValid()) {
            EXPECT_FALSE(target.vertexStatus(copy).deleted());
            EXPECT_TRUE(target.vertex(copy) == source.vertex(v));
        }
    }
    for (int f = 0; f < source.faceCount(); ++f) {
        SCOPED_TRACE(f);
        const Facetry::FaceHandle copy = target.getFaceHandle(faceMap[std::size_t(f)].first);
        ASSERT_EQ(copy.isValid(), !source.faceStatus(f).deleted());
        if (!copy.isValid())
            continue;
        EXPECT_FALSE(target.faceStatus(copy).deleted());
        EXPECT_EQ(faceMap[std::size_t(f)].second, source.materialId(f));
        EXPECT_EQ(target.materialId(copy.idx()), source.materialId(f) + materialOffset);
        const Facetry::FaceT<Facetry::VertexHandle> made = target.face(copy);
        const Facetry::FaceT<Facetry::VertexHandle> original = source.face(f);
        ASSERT_EQ(made.vertexCount(), original.vertexCount());
        for (int k = 0; k < original.vertexCount(); ++k)
            EXPECT_TRUE(target.vertex(made.v(k)) == source.vertex(original.v(k))) << k;
    }
}

} // namespace

// The join step with a second mesh that holds deleted vertices, edges and faces (the element by
// element path): exactly B's live elements are appended, none of them marked deleted, and the
// undo takes exactly those away again, run after run.
TEST(JoinCmdTest, DeletedElementsOfTheSecondMeshAreNeitherAppendedNorDeletedAgain)
{
    const MeshPtr b = sheetWithDeletions();
    issueIds(*b);
    const Facetry::Mesh bBefore(*b);
    MeshPtr target = cubeWithMaterials(3);
    issueIds(*target);
    const Facetry::Mesh targetBefore(*target);

    LTOVNodes::JoinCmd command(target, b, false, false);
    command.setOffsets(0, 3);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        if (run == 0)
            command.execute(nullptr);
        else
            command.redo(nullptr);
        EXPECT_EQ(target->vertexCount(), 8 + 15);
        EXPECT_EQ(target->faceCount(), 6 + 6);
        EXPECT_FALSE(hasDeleted(*target));
        expectConsistentLinks(*target);
        expectAppendedLiveElementsOnly(*target, *b, command.vertexMap(), command.faceMap(), 3);
        EXPECT_EQ(target->materialsNum(), 5);

        command.undo(nullptr);
        expectSameMesh(targetBefore, *target);
        expectSameMesh(bBefore, *b);
    }
}

// The whole tool: B's mesh holds uncollected deletions; join, undo, redo and undo again give A's
// mesh back exactly each time and leave B's mesh as it was.
TEST_F(JoinToolTest, SecondMeshWithUncollectedDeletionsJoinsAndUndoesCleanly)
{
    const Object a = scene.add(QStringLiteral("A"), cubeWithMaterials(2));
    const Object b = scene.add(QStringLiteral("B"), sheetWithDeletions(), 4.0f);
    issueIds(*a.mesh());
    issueIds(*b.mesh());
    const Facetry::Mesh aBefore(*a.mesh());
    const Facetry::Mesh bBefore(*b.mesh());

    join(a, b);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(a.mesh()->vertexCount(), 8 + 15);
        EXPECT_EQ(a.mesh()->faceCount(), 6 + 6);
        EXPECT_FALSE(hasDeleted(*a.mesh()));
        expectConsistentLinks(*a.mesh());
        EXPECT_EQ(scene.root.findNode(b.graph->graphUid(), true), nullptr);

        scene.host.stack.undo();
        expectSameMesh(aBefore, *a.mesh());
        expectSameMesh(bBefore, *b.mesh());
        EXPECT_EQ(scene.root.findNode(b.graph->graphUid(), true), b.graph);
        if (run == 0)
            scene.host.stack.redo();
    }
}
