// The builder as the text-to-scene parser uses it: a document built into the scene with the
// noun's variables, and a built component rebuilt from the summary left in its graph.

#include "buildertestsupport.h"

#include "ovbuildertexttoscene.h"

#include "ovnlp.h"
#include "ovnlpextensionengine.h"
#include "ovnlpinstance.h"

#include "scriptconsent.h"

#include "ltf_ngobject.h"

#include "ltn_nodegraph.h"
#include "lton_geometricnode.h"
#include "lton_mesheditor.h"
#include "lton_nodegraph.h"

#include "ltu_boundingbox.h"
#include "ltu_params_container.h"

#include "FacetryMesh.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using BuilderTest::boxBody;
using BuilderTest::BuilderFixture;
using BuilderTest::classCode;
using BuilderTest::ownNodeNamed;
using BuilderTest::WallBody;

class BuilderTextToScene : public BuilderFixture
{
protected:
    OVComponent *box(const QString &className, const QString &name, const QString &high)
    {
        OVComponent *c = component(className,
            boxBody(QStringLiteral("PlaceOnTop"), QStringLiteral("Static"), QStringLiteral("1"),
                QStringLiteral("1"), high, QString()));
        c->setName(name);
        c->setUuid(QStringLiteral("{00000000-0000-4000-8000-0000000000%1}").arg(c->id() + 10));
        return c;
    }

    // The first sub-graph of graph named name.
    static LTNodes::NodeGraph *subGraphNamed(LTNodes::NodeGraph *graph, const QString &name)
    {
        for (LTNodes::Node *node : graph->nodeList()) {
            if (node->toNodeGraph() && node->name() == name)
                return node->toNodeGraph();
        }
        return nullptr;
    }

    static float heightOf(LTNodes::NodeGraph *graph)
    {
        LTTracer::BaseGeometricNode *size
            = LTOVNodes::geometricNodeOf(ownNodeNamed(graph, QStringLiteral("size")));
        EXPECT_NE(size, nullptr);
        return size ? size->worldBox().span(2) : -1.0f;
    }

    OVBuilderTextToScene route;
};

TEST_F(BuilderTextToScene, ADocumentIsBuiltIntoTheSceneWithTheNounsVariables)
{
    OVComponent *base = box(QStringLiteral("Floor"), QStringLiteral("Base Area"), "0.2");
    OVComponent *block = box(QStringLiteral("Block"), QStringLiteral("Block"), "1");
    base->addChild(block);
    block->editBinding(QStringLiteral("high"), OVComponent::BindToVariable, QStringLiteral("height"));
    builder->addVariable(QStringLiteral("height"), QStringLiteral("1 meter"));
    builder->setBaseComponent(base, &core.scene.root);
    const QString document = builder->writeToString();
    builder.reset();

    LTNodes::NodeGraph *graph = route.buildDocument(&core, &extensions, document,
        {{QStringLiteral("height"), QStringLiteral("2.000 meter")}}, &core.scene.root);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->parentGraph(), &core.scene.root);
    EXPECT_NE(LTNGObject::objectOf(graph), nullptr);
    EXPECT_EQ(graph->name(), QStringLiteral("Base Area"));
    LTNodes::NodeGraph *built = subGraphNamed(graph, QStringLiteral("Block"));
    ASSERT_NE(built, nullptr);
    core.scene.root.renew();
    core.scene.root.updateTransPaths();
    EXPECT_NEAR(heightOf(built), 2.0f, 1e-5f);
    // Without the variable the document's own value holds.
    LTNodes::NodeGraph *second
        = route.buildDocument(&core, &extensions, document, {}, &core.scene.root);
    ASSERT_NE(second, nullptr);
    core.scene.root.renew();
    core.scene.root.updateTransPaths();
    EXPECT_NEAR(heightOf(subGraphNamed(second, QStringLiteral("Block"))), 1.0f, 1e-5f);

    // Nothing to build: unreadable text, no root component, a graph that is no scene graph.
    const int before = core.scene.root.nodeList().size();
    EXPECT_EQ(route.buildDocument(&core, &extensions, QStringLiteral("<Builder><Comp"), {},
                  &core.scene.root),
        nullptr);
    EXPECT_EQ(route.buildDocument(&core, &extensions,
                  QStringLiteral("<!DOCTYPE LathmereBuilder><Builder/>"), {}, &core.scene.root),
        nullptr);
    EXPECT_EQ(route.buildDocument(&core, &extensions, document, {}, nullptr), nullptr);
    EXPECT_EQ(core.scene.root.nodeList().size(), before);
}

TEST_F(BuilderTextToScene, ABuiltWallRebuiltFromItsSummaryGetsTheSameMeshAndAreas)
{
    // The class is found in the code: it need not be called Component_Wall. The wall is 6 wide,
    // not its script's 10: the rebuild must take the width from the summary.
    OVComponent *wall = component(QStringLiteral("Garden_Wall"), WallBody);
    wall->setUuid(QStringLiteral("{00000000-0000-4000-8000-000000000077}"));
    wall->paramContainer()->setStringParam(QStringLiteral("wide"), QStringLiteral("6 meter"));
    builder->setBaseComponent(wall, &core.scene.root);
    builder->buildGraph();
    LTOVNodes::OVNodeGraph *graph = wall->graph();
    ASSERT_NE(graph, nullptr);
    LTOVNodes::NodeMeshEditor *editor = wall->mesh();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->mesh()->faceCount(), 7);
    const QString code = wall->code();
    builder.reset();

    auto extentX = [editor] {
        const Facetry::Mesh &mesh = editor->mesh().reference();
        float low = 1e9f;
        float high = -1e9f;
        for (int v = 0; v < mesh.vertexCount(); ++v) {
            low = std::min(low, mesh.vertex(v)[0]);
            high = std::max(high, mesh.vertex(v)[0]);
        }
        return high - low;
    };
    OVNLP parser {&core};
    OVNLPInstance instance(QString(), &core, &parser, 0);
    instance.setExtensionEngine(&extensions);
    auto rebuild = [&](const QString &withCode) {
        route.rebuildComponent(&instance, graph, withCode,
            OVNLPExtensionEngine::builderAttributeItems(
                graph->graphAuxData().value(QStringLiteral("builderAttributes")).toString()));
    };
    // The intact wall is built anew, not doubled; its areas come back too.
    editor->areas().clear();
    rebuild(code);
    EXPECT_EQ(editor->mesh()->faceCount(), 7);
    EXPECT_NEAR(extentX(), 6.0f, 1e-5f);
    EXPECT_EQ(editor->areas().value(QStringLiteral("front")), (QList<int> {1, 2}));
    EXPECT_TRUE(instance.errorText().isEmpty());

    // Code without a class that builds: nothing happens. Had it run, its default dynamic mesh
    // type would have emptied the areas.
    rebuild(classCode(QStringLiteral("Idle"), QString()));
    EXPECT_EQ(editor->mesh()->faceCount(), 7);
    EXPECT_EQ(editor->areas().value(QStringLiteral("front")), (QList<int> {1, 2}));

    // A downloaded script is not run without consent, and says so.
    VEDoriro::ScriptConsent::markDownloaded(graph->graphAuxData().value("builderUuid").toString());
    editor->mesh()->clear();
    rebuild(code);
    EXPECT_EQ(editor->mesh()->faceCount(), 0);
    EXPECT_EQ(instance.errorText().size(), 1);
    QSettings().setValue(QStringLiteral("Scripts::RunDownloadedCode"), true);
    rebuild(code);
    EXPECT_EQ(editor->mesh()->faceCount(), 7);

    // A build that removes the editor leaves no areas to write into it.
    static_cast<LTNodes::Node *>(editor)->setName(QStringLiteral("editor"));
    rebuild(classCode(QStringLiteral("Remover"),
        QStringLiteral(
            "void onBuild( Builder &builder, ParameterContainer &pc, NodeGraph &build )\n"
            "{\nbuild.removeNode(build.findNodeByName(\"editor\"));\n}\n")));
    EXPECT_EQ(ownNodeNamed(graph, QStringLiteral("editor")), nullptr);
}

} // namespace
