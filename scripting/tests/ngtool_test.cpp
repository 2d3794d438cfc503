// Tools run from scripts: the graph list decides whether anything happens, every container asked
// for is a new one that goes with its wrapper, the wrapper answers the tool host's calls without
// a user interface, one-shot tools change the object at once without leaving a history, and tools
// that wait for viewport input end harmlessly without a dispatcher.

#include "heldwrapper.h"
#include "scriptenginefixture.h"

#include "ngnodegraph.h"
#include "ngparametercontainer.h"
#include "ngtool.h"

#include "editorscenetestsupport.h"
#include "mesheditortestsupport.h"

#include "lton_mesheditor.h"
#include "lton_nodegraph.h"
#include "lton_transformpath.h"

#include "ltu_params_container.h"
#include "ltu_transform.h"

#include "FacetryCommand.h"
#include "FacetryMesh.h"

#include <QBuffer>
#include <QUndoCommand>

#include <vector>

#include <angelscript.h>

using namespace AngelScript;
using namespace VEDoriro;

namespace {

const char *const resetTransformsUuid = "{f2814512-6fea-41e3-b702-cb5cc1fe14c8}";
const char *const triangulateMeshUuid = "{5143334b-bc92-4b57-8f54-f0dac6f397e1}";
// Tools that subscribe to viewport input when they start: the mirror and the vertex work mode.
const char *const mirrorUuid = "{0918be61-0a3a-4092-aa8f-2c85b1ea038c}";
const char *const editVerticesUuid = "{9f05a2a4-2f12-4b50-9905-6c2236e09264}";

// A command that counts its runs and tells when it goes.
struct CountingCommand : QUndoCommand
{
    CountingCommand(int *redos, bool *deleted)
        : redos(redos)
        , deleted(deleted)
    { }
    ~CountingCommand() override { *deleted = true; }
    void redo() override { ++*redos; }
    void undo() override { }
    int *redos;
    bool *deleted;
};

std::vector<Facetry::Vec3> verticesOf(const Facetry::Mesh &mesh)
{
    std::vector<Facetry::Vec3> vertices;
    for (int v = 0; v < mesh.vertexCount(); ++v)
        vertices.push_back(mesh.vertex(v));
    return vertices;
}

// A scene with one editable object: mesh editor -> dispatcher -> transform, under a root.
class ToolRuns : public ScriptEngineFixture
{
protected:
    void SetUp() override
    {
        ScriptEngineFixture::SetUp();
        object = scene.addEditorObject(QStringLiteral("Cube"), MeshEditorTest::makeCube());
        scene.renewPaths();
    }

    // A new list of one wrapper of the object graph.
    NGNodeGraphList *objectList() const
    {
        auto *list = new NGNodeGraphList;
        list->append(new NGNodeGraph(object.graph));
        return list;
    }

    NGTool *tool(const char *uuid)
    {
        Held<NGNodeGraph> root(new NGNodeGraph(&scene.root));
        return root->getTool(uuid);
    }

    std::vector<float> transformValue(const char *name) const
    {
        const float *values
            = object.transform->paramContainer()->getFloatGroupParam(QLatin1String(name));
        return std::vector<float>(values, values + 3);
    }

    unsigned int editorHistory() const
    {
        return object.editor->commandManager ? object.editor->commandManager->commandsCount() : 0u;
    }

    EditorSceneTest::Scene scene;
    EditorSceneTest::EditorObject object;
};

} // namespace

TEST_F(ToolRuns, AnEmptyGraphListGivesNoContainerAndRunsNothing)
{
    Held<NGTool> reset(tool(resetTransformsUuid));
    ASSERT_TRUE(reset.get());
    object.setPosition(1.0f, 2.0f, 3.0f);
    scene.renewPaths();
    const std::vector<Facetry::Vec3> before = verticesOf(*object.editor->mesh());

    EXPECT_EQ(reset->paramContainer(new NGNodeGraphList), nullptr);
    EXPECT_EQ(reset->paramContainer(nullptr), nullptr);
    // The container that comes with the run is given back even when nothing runs.
    Held<NGParameterContainer> params(reset->paramContainer(objectList()));
    ASSERT_TRUE(params.get());
    reset->execute(new NGNodeGraphList, params.handle());
    reset->execute(nullptr, nullptr);

    EXPECT_EQ(verticesOf(*object.editor->mesh()), before);
    EXPECT_EQ(transformValue("position"), (std::vector<float> {1.0f, 2.0f, 3.0f}));
}

TEST_F(ToolRuns, EachContainerRequestGivesANewContainerAtItsDefaults)
{
    Held<NGTool> reset(tool(resetTransformsUuid));
    ASSERT_TRUE(reset.get());
    Held<NGParameterContainer> first(reset->paramContainer(objectList()));
    Held<NGParameterContainer> second(reset->paramContainer(objectList()));
    ASSERT_TRUE(first.get() && second.get());
    EXPECT_NE(first->parameterContainer(), second->parameterContainer());
    EXPECT_EQ(first->name(), "resettransformtool");
    EXPECT_EQ(first->contents(), second->contents());

    // A value set in one container stays there; a third request starts at the default again.
    first->addIntParam("extra", "Extra", 5, 0, 10);
    first->setIntParam("extra", 7, 0);
    Held<NGParameterContainer> third(reset->paramContainer(objectList()));
    EXPECT_EQ(first->getIntParam("extra", 0), 7);
    EXPECT_EQ(third->contents(), second->contents());
    // Releasing the wrappers frees the containers (the leak check of the run sees to it).
}

TEST_F(ToolRuns, TheWrapperIsAHostWithoutDialogsOrBuffers)
{
    Held<NGTool> reset(tool(resetTransformsUuid));
    ASSERT_TRUE(reset.get());
    EXPECT_EQ(reset->category(), reset->descriptor()->category.toStdString());
    EXPECT_EQ(reset->caption(), "Reset Transforms");
    EXPECT_EQ(reset->uuid(), resetTransformsUuid);
    EXPECT_EQ(reset->uuid().size(), 38u);
    Held<NGTool> again(tool(reset->uuid().c_str()));
    ASSERT_TRUE(again.get());
    EXPECT_EQ(again->descriptor(), reset->descriptor());

    EXPECT_EQ(reset->showDialog(LTOVNodes::ToolDialog()), -1);
    EXPECT_EQ(reset->hideDialog(3), -1);
    EXPECT_EQ(reset->getProgressDialog(QStringLiteral("Working")), nullptr);
    QBuffer buffer;
    reset->setCopyBuffers({&buffer});
    EXPECT_TRUE(reset->copyBuffers().isEmpty());
    reset->redrawScene();
    reset->graphIsGoingToBeRemoved(object.graph);

    // A null change is nothing; a command runs once at once and goes with the wrapper.
    const std::vector<Facetry::Vec3> before = verticesOf(*object.editor->mesh());
    reset->notifyChange(nullptr);
    EXPECT_EQ(verticesOf(*object.editor->mesh()), before);
    int redos = 0;
    bool deleted = false;
    NGTool *host = tool(resetTransformsUuid);
    host->notifyChange(new CountingCommand(&redos, &deleted));
    EXPECT_EQ(redos, 1);
    EXPECT_FALSE(deleted);
    host->release();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(redos, 1);
}

TEST_F(ToolRuns, AScriptResetsTransformsIntoTheMeshAtOnce)
{
    const float position[3] = {1.0f, 2.0f, 3.0f};
    const float rotation[3] = {0.0f, 0.0f, 90.0f};
    const float scale[3] = {2.0f, 2.0f, 2.0f};
    VAZevir::IParameterContainer *params = object.transform->paramContainer();
    params->setFloatGroupParam(QStringLiteral("position"), position);
    params->setFloatGroupParam(QStringLiteral("rotation"), rotation);
    params->setFloatGroupParam(QStringLiteral("scale"), scale);
    scene.renewPaths();
    const LTOVNodes::TransPathRefList &refs = object.editor->transPathRefs();
    ASSERT_FALSE(refs.isEmpty());
    ASSERT_TRUE(refs.first().ownTransform);
    const VAZevir::AffineTransform toWorld = *refs.first().ownTransform;
    const Facetry::SharedPointer<Facetry::Mesh> mesh = object.editor->mesh();
    std::vector<VAZevir::Point> world;
    for (const Facetry::Vec3 &p : verticesOf(*mesh))
        world.push_back(toWorld.toWorld(VAZevir::Point(p[0], p[1], p[2])));
    const unsigned int history = editorHistory();

    ASSERT_TRUE(build(R"AS(
        void run(NodeGraph@ object)
        {
            Tool@ tool = object.getTool("{f2814512-6fea-41e3-b702-cb5cc1fe14c8}");
            check(tool !is null, "the tool is found");
            NodeGraphList graphs;
            graphs.append(object);
            ParameterContainer@ params = tool.paramContainer(graphs);
            check(params !is null, "the tool offers its parameters");
            tool.execute(graphs, params);
        }
    )AS"))
        << messages().join('\n').toStdString();
    asIScriptFunction *run = engine->GetModule("case1")->GetFunctionByDecl("void run(NodeGraph@)");
    ASSERT_NE(run, nullptr);
    Held<NGNodeGraph> wrapper(new NGNodeGraph(object.graph));
    asIScriptContext *context = engine->CreateContext();
    context->Prepare(run);
    context->SetArgObject(0, wrapper.get());
    EXPECT_EQ(context->Execute(), asEXECUTION_FINISHED);
    context->Release();
    EXPECT_TRUE(failures().isEmpty()) << failures().join('\n').toStdString();

    // Baked at once: the vertices stand where the transform put them, the transform is neutral.
    EXPECT_EQ(transformValue("position"), (std::vector<float> {0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(transformValue("rotation"), (std::vector<float> {0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(transformValue("scale"), (std::vector<float> {1.0f, 1.0f, 1.0f}));
    ASSERT_EQ(mesh->vertexCount(), int(world.size()));
    for (int v = 0; v < mesh->vertexCount(); ++v) {
        SCOPED_TRACE(v);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(mesh->vertex(v)[k], world[std::size_t(v)][k], 1e-4f);
    }
    EXPECT_EQ(editorHistory(), history);
}

TEST_F(ToolRuns, TriangulateMeshFoundByItsUuidSplitsEveryQuad)
{
    object.editor->setMesh(MeshEditorTest::makeSheet(2));
    Held<NGTool> triangulate(tool(triangulateMeshUuid));
    ASSERT_TRUE(triangulate.get());
    EXPECT_EQ(triangulate->caption(), "Triangulate Mesh");
    Held<NGParameterContainer> params(triangulate->paramContainer(objectList()));
    triangulate->execute(objectList(), params.get() ? params.handle() : nullptr);

    const Facetry::SharedPointer<Facetry::Mesh> mesh = object.editor->mesh();
    EXPECT_EQ(mesh->vertexCount(), 9);
    int triangles = 0;
    int faces = 0;
    for (int f = 0; f < mesh->faceCount(); ++f) {
        if (mesh->faceStatus(f).deleted())
            continue;
        ++faces;
        triangles += mesh->face(f).vertexCount() == 3;
    }
    EXPECT_EQ(faces, 8);
    EXPECT_EQ(triangles, 8);
}

TEST_F(ToolRuns, ToolsWaitingForViewportInputEndWithoutADispatcher)
{
    const std::vector<Facetry::Vec3> before = verticesOf(*object.editor->mesh());
    for (const char *uuid : {mirrorUuid, editVerticesUuid}) {
        SCOPED_TRACE(uuid);
        Held<NGTool> interactive(tool(uuid));
        ASSERT_TRUE(interactive.get());
        Held<NGParameterContainer> params(interactive->paramContainer(objectList()));
        interactive->execute(objectList(), params.get() ? params.handle() : nullptr);
        EXPECT_EQ(verticesOf(*object.editor->mesh()), before);
    }
}

TEST_F(ToolRuns, AListWithAGraphThatIsGoneRunsNoTool)
{
    // A wrapper kept past its graph stands in the list beside a live object: the tools take
    // every graph they get to be one, so the list is refused as a whole.
    LTOVNodes::OVNodeGraph *doomed = scene.root.addSubGraph(-1);
    NGNodeGraphList *list = objectList();
    list->append(new NGNodeGraph(doomed));
    Held<NGNodeGraphList> graphs(list);
    scene.root.removeNode(doomed);
    const std::vector<Facetry::Vec3> before = verticesOf(*object.editor->mesh());
    for (const char *uuid :
        {resetTransformsUuid, triangulateMeshUuid, mirrorUuid, editVerticesUuid}) {
        SCOPED_TRACE(uuid);
        Held<NGTool> chosen(tool(uuid));
        ASSERT_TRUE(chosen.get());
        Held<NGParameterContainer> refused(chosen->paramContainer(graphs.handle()));
        EXPECT_EQ(refused.get(), nullptr);
        Held<NGParameterContainer> params(chosen->paramContainer(objectList()));
        chosen->execute(graphs.handle(), params.get() ? params.handle() : nullptr);
    }
    EXPECT_EQ(verticesOf(*object.editor->mesh()), before);
    EXPECT_EQ(object.editor->mesh()->faceCount(), 6);
}
