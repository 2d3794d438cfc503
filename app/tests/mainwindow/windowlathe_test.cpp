// The lathe in the main window, as a person uses it: "Lathe Tool" from the left tool bar makes a
// "Lathe" object and starts its Edit Line at once; clicks in a scene view (as the views hand them
// to the core) draw the profile; Create Mesh turns it into a solid of revolution that the views
// draw and the tracer renders; the scene saved and opened again keeps the profile and the mesh.
// A picture of the window with the turned solid (lathe.png) is written when
// OVALDRA_SCREENSHOT_DIR names a folder.

#include "sceneviewwindowtest.h"

#include "coretestsupport.h"
#include "ovcore.h"
#include "ovdocument.h"
#include "ovmainwindow.h"
#include "ovsceneview.h"
#include "qactiongroupex.h"

#include "lton_lathe.h"
#include "lton_modellingtypes.h"

#include "itracer.h"
#include "ltf_ngobject.h"
#include "ltui_document.h"

#include "lton_basetool.h"
#include "lton_nodegraph.h"
#include "lton_tooltables.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include "FacetryMesh.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const QUuid CreateMeshRow(QStringLiteral("c9c24b25-c098-459f-9428-cd5726ebde19"));

// The lathe node of the scene (searched at any depth); null without one.
LTOVNodes::NodeLathe *latheOf(LTOVNodes::OVNodeGraph *root)
{
    return dynamic_cast<LTOVNodes::NodeLathe *>(
        root ? root->findFirstNode(LTOVNodes::NodeLathe::m_descriptor.uuid, true) : nullptr);
}

class WindowLathe : public SceneViewWindowTest
{
protected:
    QTemporaryDir folder;
    // The Create Mesh panel the case fills, as the parameter panel would; it outlives the window.
    std::unique_ptr<VAZevir::IParameterContainer> panel;
};

} // namespace

TEST_F(WindowLathe, ProfileDrawnInAViewTurnsIntoASolidThatIsDrawnRenderedAndSaved)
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
    LTOVNodes::OVNode *camera = CoreTest::sceneCamera(*core);
    ASSERT_NE(camera, nullptr);
    const float target[3] = {0.0f, 1.5f, 0.0f};
    camera->paramContainer()->setFloatGroupParam(QStringLiteral("looksAt"), target);
    const QImage empty = viewFrame();
    ASSERT_FALSE(empty.isNull());

    // Nothing selected: the left tool bar offers the lathe for the scene.
    window->displayLeftToolBarTools(root);
    QAction *latheTool = leftToolBarAction(QStringLiteral("Lathe Tool"));
    ASSERT_NE(latheTool, nullptr);
    latheTool->trigger();
    runPendingEvents();

    QUndoStack *stack = core->undoStack();
    ASSERT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->text(0), QStringLiteral("Lathe Object"));
    LTOVNodes::NodeLathe *lathe = latheOf(root);
    ASSERT_NE(lathe, nullptr);
    LTNodes::NodeGraph *object = lathe->LTNodes::Node::parentGraph();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->name(), QStringLiteral("Lathe"));
    ASSERT_NE(core->currentToolDescriptor(), nullptr);
    EXPECT_EQ(core->currentToolDescriptor()->name, QStringLiteral("Lathe Tool"));
    ASSERT_NE(core->currentSubToolDescriptor(), nullptr);
    EXPECT_EQ(core->currentSubToolDescriptor()->name, QStringLiteral("Edit Line"));
    ASSERT_NE(core->currentSubTool(), nullptr);

    // Four clicks draw the profile of a vase in the xy plane, one undo step each.
    const std::vector<Facetry::Vec3> profile
        = {{1.0f, 0.0f, 0.0f}, {1.5f, 1.0f, 0.0f}, {0.75f, 2.0f, 0.0f}, {1.25f, 3.0f, 0.0f}};
    for (const Facetry::Vec3 &p : profile)
        clickAt(p[0], p[1]);
    ASSERT_EQ(lathe->polylines.size(), 1u);
    ASSERT_EQ(lathe->polylines.front().size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lathe->polylines.front().getPoint(i), profile[std::size_t(i)]) << i;
    EXPECT_EQ(stack->count(), 5);

    // Create Mesh about the y axis, from its panel.
    const LTOVNodes::ToolDescriptor *createMesh = LTOVNodes::BuiltinTools::find(CreateMeshRow);
    ASSERT_NE(createMesh, nullptr);
    LTNGObject *latheObject = LTNGObject::objectOf(object);
    ASSERT_NE(latheObject, nullptr);
    auto *objectGraph = dynamic_cast<LTOVNodes::OVNodeGraph *>(object);
    VAZevir::IParameterContainer *made = nullptr;
    ASSERT_EQ(createMesh->status({objectGraph}, &made), 2);
    panel.reset(made);
    static_cast<VAZevir::ListParameter *>(panel->getParamByName(QStringLiteral("axis")))
        ->setValue(1, true);
    core->activateTool(createMesh, {latheObject}, true, panel.get(), false);
    runPendingEvents();
    EXPECT_EQ(lathe->axis, 1);
    // 16 rings of the 4 profile points, 16 strips of 3 quads; no undo step of its own.
    ASSERT_EQ(lathe->mesh()->vertexCount(), 64);
    EXPECT_EQ(lathe->mesh()->faceCount(), 48);
    EXPECT_EQ(stack->count(), 5);

    // The Lathe Tool stays on until the user leaves it; then the views show the mesh.
    EXPECT_EQ(core->currentToolDescriptor()->name, QStringLiteral("Lathe Tool"));
    core->deactivateCurrentTool(false, false);
    runPendingEvents();
    core->updateAfterChangingGraph(nullptr);
    runPendingEvents();
    const QImage shown = viewFrame();
    EXPECT_GT(differingPixels(empty, shown), 100);

    const QString pictures = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (!pictures.isEmpty())
        storePicture(QDir(pictures).filePath(QStringLiteral("lathe.png")));

    // The render sees the solid in the middle of the camera's small picture.
    core->initCamera(true);
    CoreTest::setCameraSize(*core, 32, 24);
    CoreTest::setRenderQuality(*core, 0);
    core->start();
    ASSERT_TRUE(core->wait(60000)) << "the render did not end";
    ASSERT_NE(core->image(), nullptr);
    const QImage &image = *core->image();
    ASSERT_EQ(image.size(), QSize(32, 24));
    int covered = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            covered += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
    }
    EXPECT_GT(covered, 10);
    EXPECT_LT(covered, 32 * 24);

    // Saved and opened again: the profile and the mesh come back.
    const QString file = folder.filePath(QStringLiteral("lathe.ovg"));
    ASSERT_TRUE(window->saveNodeGraph(root, file));
    core->setModified(false);
    ASSERT_TRUE(window->on_actionNew_triggered());
    runPendingEvents();
    EXPECT_EQ(latheOf(root), nullptr);
    window->openNodeGraph(root, file);
    runPendingEvents();
    LTOVNodes::NodeLathe *opened = latheOf(root);
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->polylines.size(), 1u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(opened->polylines.front().getPoint(i), profile[std::size_t(i)]) << i;
    ASSERT_EQ(opened->mesh()->vertexCount(), 64);
    EXPECT_EQ(opened->mesh()->faceCount(), 48);
    // The settings are not stored.
    EXPECT_EQ(opened->axis, 2);
}
