// A scene file holding an editable mesh (a mesh editor node) opened in the main window: the
// object is there with the mesh the file stored, the viewport draws it and the renderer shows it.
// The modelling library's node types are registered by this program's cases, as the program's
// entry registers them after the tracer's.

#include "sceneviewwindowtest.h"

#include "coretestsupport.h"
#include "ovcore.h"
#include "ovsceneview.h"

#include "lton_mesheditor.h"
#include "lton_modellingtypes.h"

#include "itracer.h"
#include "ltf_ngobject.h"
#include "ltui_document.h"

#include "lton_nodegraph.h"
#include "lton_nodetypes.h"

#include "FacetryMesh.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

// The cube from (-1, -1, -1) to (1, 1, 1) as six outward quads.
MeshPtr makeCube()
{
    MeshPtr mesh(new Facetry::Mesh);
    std::vector<Facetry::VertexHandle> v;
    for (int i = 0; i < 8; ++i)
        v.push_back(mesh->addVertex(
            Facetry::Vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f)));
    const int faces[6][4]
        = {{0, 2, 3, 1}, {0, 1, 5, 4}, {3, 7, 5, 1}, {3, 2, 6, 7}, {6, 2, 0, 4}, {6, 4, 5, 7}};
    for (const int(&f)[4] : faces)
        mesh->addFace({v[std::size_t(f[0])], v[std::size_t(f[1])], v[std::size_t(f[2])],
            v[std::size_t(f[3])]});
    mesh->updateNormals(true, true);
    return mesh;
}

// The mesh editor node of an object graph; null without one.
LTOVNodes::NodeMeshEditor *editorOf(LTNodes::NodeGraph *graph)
{
    auto *node = dynamic_cast<LTOVNodes::OVNode *>(
        graph ? graph->findFirstNode(LTOVNodes::NodeTypes::meshEditor(), true) : nullptr);
    return node ? static_cast<LTOVNodes::NodeMeshEditor *>(*node) : nullptr;
}

class WindowMeshEditorScene : public SceneViewWindowTest
{
protected:
    QTemporaryDir folder;
};

TEST_F(WindowMeshEditorScene, OpenedSceneShowsTheStoredMeshInTheViewAndTheRender)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no display to open the scene views' OpenGL contexts on";
    ASSERT_TRUE(folder.isValid());
    buildWindow();
    window->resize(1200, 800);
    window->show();
    runPendingEvents();
    OVCore *core = window->core;
    LTOVNodes::OVNodeGraph *root = core->tracer()->graph();

    // The scene as "Make Editable" leaves an object: the mesh editor feeding a material dispatcher
    // under a transform, the camera aimed at the origin.
    LTOVNodes::OVNodeGraph *object = root->addSubGraph(-1);
    object->setName(QStringLiteral("Box"));
    LTOVNodes::OVNode *editorNode
        = object->addNode(QStringLiteral("geometry.modifier.mesheditor"), -1);
    LTOVNodes::OVNode *dispatcher = object->addNode(QStringLiteral("matdispatcher"), -1);
    LTOVNodes::OVNode *material = object->addNode(QStringLiteral("material.material"), -1);
    LTOVNodes::OVNode *transform = object->addNode(QStringLiteral("geometry.afftrans"), -1);
    ASSERT_NE(editorNode, nullptr);
    ASSERT_NE(dispatcher, nullptr);
    ASSERT_NE(material, nullptr);
    ASSERT_NE(transform, nullptr);
    LTOVNodes::NodeMeshEditor *editor = editorOf(object);
    ASSERT_NE(editor, nullptr);
    editor->setMesh(makeCube());
    editor->areas().insert(QStringLiteral("top"), {5});
    ASSERT_EQ(editorNode->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
    ASSERT_EQ(dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in")), 0);
    ASSERT_EQ(material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")), 0);
    LTOVNodes::OVNode *camera = CoreTest::sceneCamera(*core);
    ASSERT_NE(camera, nullptr);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    camera->paramContainer()->setFloatGroupParam(QStringLiteral("looksAt"), origin);
    core->updateAfterChangingGraph(nullptr);
    const QString file = folder.filePath(QStringLiteral("box.ovg"));
    ASSERT_TRUE(window->saveNodeGraph(root, file));

    // A new, empty scene, then the file.
    core->setModified(false);
    ASSERT_TRUE(window->on_actionNew_triggered());
    runPendingEvents();
    EXPECT_EQ(editorOf(root), nullptr);
    const QImage empty = viewFrame();
    ASSERT_FALSE(empty.isNull());

    window->openNodeGraph(root, file);
    runPendingEvents();
    LTOVNodes::NodeMeshEditor *opened = editorOf(root);
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, editor);
    ASSERT_EQ(opened->mesh()->faceCount(), 6);
    EXPECT_EQ(opened->mesh()->vertex(7), Facetry::Vec3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(opened->areas().value(QStringLiteral("top")), QList<int>({5}));
    bool listed = false;
    for (LTNGObject *sceneObject : core->objectList())
        listed = listed || (sceneObject->nodeGraph() && sceneObject->nodeGraph()->name() == "Box");
    EXPECT_TRUE(listed);

    // The viewport draws the cube over the empty scene.
    const QImage shown = viewFrame();
    EXPECT_GT(differingPixels(empty, shown), 100);

    // The render: the cube fills the middle of the camera's small picture, opaque; the corner
    // sees nothing.
    core->initCamera(true);
    CoreTest::setCameraSize(*core, 32, 24);
    CoreTest::setRenderQuality(*core, 0);
    core->start();
    ASSERT_TRUE(core->wait(60000)) << "the render did not end";
    ASSERT_NE(core->image(), nullptr);
    const QImage &image = *core->image();
    ASSERT_EQ(image.size(), QSize(32, 24));
    const QRgb middle = image.pixel(16, 12);
    EXPECT_EQ(qAlpha(middle), 255);
    EXPECT_GT(qRed(middle) + qGreen(middle) + qBlue(middle), 0);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

} // namespace
