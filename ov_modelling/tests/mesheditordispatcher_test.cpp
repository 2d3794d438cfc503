// A material dispatcher fed by a mesh editor node: the UV atlases of its painters are bound to
// that node while it feeds "geom", and the dispatcher's texture event names it.

#include "lton_mesheditor.h"
#include "lton_modellingtypes.h"

#include "dispatchertestnodes.h"
#include "mesheditortestsupport.h"

#include "materialdispatcher.h"
#include "tracertypes.h"

#include "lton_imagetexture.h"
#include "lton_nodegraph.h"
#include "lton_nodetypes.h"

#include "ltn_terminal.h"

#include <gtest/gtest.h>

using DispatcherTest::TestImageNode;
using LTOVNodes::NodeMeshEditor;
using LTTracer::NodeMaterialDispatcher;
using MeshEditorTest::EventRecorder;

namespace {

class MeshEditorDispatcherTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
        DispatcherTest::registerTestImageType();
    }
    // The image type without a node again, as the suites after this one expect it.
    static void TearDownTestSuite()
    {
        LTOVNodes::BuiltinNodeTypes::unregisterNodeType(LTOVNodes::imageTextureType());
    }

    MeshEditorDispatcherTest()
        : root(nullptr, nullptr)
    {
        graph = root.addSubGraph(-1);
        dispatcher = new NodeMaterialDispatcher(0);
        graph->addNode(dispatcher, -1);
        image = new TestImageNode;
        image->setName(QStringLiteral("image"));
        image->log = &log;
        graph->addNode(image, -1);
        editor = static_cast<NodeMeshEditor *>(*static_cast<LTOVNodes::OVNode *>(
            graph->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1)));
        editor->setMesh(MeshEditorTest::makeCube());
    }

    int linkGeometry(LTNodes::Node *source)
    {
        return source->getTerminal(QStringLiteral("out"))
            ->connect(dispatcher->getTerminal(QStringLiteral("geom")));
    }

    LTOVNodes::OVNodeGraph root;
    LTOVNodes::OVNodeGraph *graph = nullptr;
    NodeMaterialDispatcher *dispatcher = nullptr;
    TestImageNode *image = nullptr;
    NodeMeshEditor *editor = nullptr;
    QStringList log;
};

} // namespace

TEST_F(MeshEditorDispatcherTest, AtlasesAreBoundToTheMeshEditorAtGeom)
{
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(image->painter, nullptr);
    EXPECT_EQ(image->painter->atlas().meshNode(), nullptr);

    log.clear();
    ASSERT_EQ(linkGeometry(editor), 0);
    EXPECT_EQ(dispatcher->atlasProvider(), editor);
    EXPECT_EQ(dispatcher->geometryShape(), editor->shape());
    EXPECT_EQ(image->painter->atlas().meshNode(), editor);
    EXPECT_EQ(log, QStringList({QStringLiteral("image:atlasUpdated")}));

    // A painter registered later gets the same node.
    auto *second = new TestImageNode;
    graph->addNode(second, -1);
    ASSERT_NE(second->painter, nullptr);
    EXPECT_EQ(second->painter->atlas().meshNode(), editor);

    // The texture event names the mesh editor as its origin.
    EventRecorder recorder;
    recorder.subscribe(dispatcher);
    dispatcher->textureUpdated(nullptr);
    ASSERT_EQ(recorder.entries.size(), 1);
    EXPECT_EQ(recorder.entries.first().event, LTNodes::NodeSubscriber::ContentChanged);
    EXPECT_EQ(recorder.entries.first().node, static_cast<LTNodes::Node *>(editor));

    // Unlinked: the atlases are detached, and the event names the dispatcher again.
    log.clear();
    dispatcher->getTerminal(QStringLiteral("geom"))
        ->disconnect(editor->getTerminal(QStringLiteral("out")), false);
    EXPECT_EQ(dispatcher->atlasProvider(), nullptr);
    EXPECT_EQ(image->painter->atlas().meshNode(), nullptr);
    EXPECT_EQ(second->painter->atlas().meshNode(), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("image:atlasUpdated")));
    recorder.entries.clear();
    dispatcher->textureUpdated(nullptr);
    ASSERT_EQ(recorder.entries.size(), 1);
    EXPECT_EQ(recorder.entries.first().node, static_cast<LTNodes::Node *>(dispatcher));
    recorder.unsubscribe(dispatcher);
}

TEST_F(MeshEditorDispatcherTest, AnotherGeometricNodeBindsNoAtlas)
{
    LTNodes::Node *shape = graph->addNode(QStringLiteral("geometry.shape"), -1);
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(linkGeometry(shape), 0);
    EXPECT_EQ(dispatcher->atlasProvider(), nullptr);
    EXPECT_EQ(image->painter->atlas().meshNode(), nullptr);
    EXPECT_NE(dispatcher->geometryShape(), nullptr);
}
