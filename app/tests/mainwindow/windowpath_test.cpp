// A motion path in the main window, as a person makes one: "Motion Path" from the left tool bar
// with nothing selected adds a "Path" object and starts drawing; clicks in a scene view (as the
// views hand them to the core) put three points; two Escapes typed in a view end the tool. With a
// box and the path selected in the project list, "Bind Object to Path" makes the box follow the
// path: its position is keyed from the first point at frame 0 to the last at the last frame, the
// keys spaced by the length along the path. A picture of the window with the path
// (motionpath.png) is written when OVALDRA_SCREENSHOT_DIR names a folder.

#include "sceneviewwindowtest.h"

#include "coretestsupport.h"
#include "ovcore.h"
#include "ovdocument.h"
#include "ovmainwindow.h"
#include "ovprojectbrowser.h"
#include "ovsceneview.h"
#include "qactiongroupex.h"

#include "lton_modellingtypes.h"
#include "lton_path.h"

#include "itracer.h"
#include "ltf_ngobject.h"
#include "ltui_document.h"

#include "lton_nodegraph.h"

#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The one path node of the scene (at any depth), or null.
LTOVNodes::NodePath *pathOf(LTOVNodes::OVNodeGraph *root)
{
    QList<LTOVNodes::NodePath *> found;
    if (root)
        root->findNodesWithType(found);
    return found.size() == 1 ? found.first() : nullptr;
}

// A scene view that can hold the keyboard focus: keys typed there go up to the window, which
// hands Escape to the core; the core takes keys only while a scene view has the focus.
class KeyboardView : public QWidget, public CoreTest::FakeSceneView
{
public:
    explicit KeyboardView(QWidget *parent)
        : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
    }
};

class WindowPath : public SceneViewWindowTest
{
protected:
    void typeEscape()
    {
        QApplication::setActiveWindow(window.get());
        keyboardView->show();
        keyboardView->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), keyboardView) << "the view has no focus";
        QTest::keyClick(keyboardView, Qt::Key_Escape);
        runPendingEvents();
    }

    KeyboardView *keyboardView = nullptr;
};

} // namespace

TEST_F(WindowPath, PathDrawnInAViewIsFollowedByTheBoxBoundToIt)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "no display to open the scene views' OpenGL contexts on";
    buildWindow();
    window->resize(1200, 800);
    window->show();
    keyboardView = new KeyboardView(window.get());
    runPendingEvents();
    OVCore *core = window->core;
    LTOVNodes::OVNodeGraph *root = core->tracer()->graph();
    LTOVNodes::OVNode *camera = CoreTest::sceneCamera(*core);
    ASSERT_NE(camera, nullptr);
    const float target[3] = {1.5f, 2.0f, 0.0f};
    camera->paramContainer()->setFloatGroupParam(QStringLiteral("looksAt"), target);
    const QImage empty = viewFrame();
    ASSERT_FALSE(empty.isNull());

    // Nothing selected: the left tool bar offers Motion Path for the scene.
    window->displayLeftToolBarTools(root);
    QAction *motionPath = leftToolBarAction(QStringLiteral("Motion Path"));
    ASSERT_NE(motionPath, nullptr);
    motionPath->trigger();
    runPendingEvents();

    QUndoStack *stack = core->undoStack();
    ASSERT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->text(0), QStringLiteral("Create new path"));
    LTOVNodes::NodePath *path = pathOf(root);
    ASSERT_NE(path, nullptr);
    LTOVNodes::OVNodeGraph *pathObject = path->parentGraph();
    ASSERT_NE(pathObject, nullptr);
    EXPECT_EQ(pathObject->name(), QStringLiteral("Path"));
    EXPECT_EQ(pathObject->LTNodes::Node::parentGraph(), root);
    ASSERT_NE(core->currentToolDescriptor(), nullptr);
    EXPECT_EQ(core->currentToolDescriptor()->name, QStringLiteral("Motion Path"));

    // Three clicks put three points, one undo step each: segments of length 3 and 4.
    const std::vector<Facetry::Vec3> points
        = {{0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, {3.0f, 4.0f, 0.0f}};
    for (const Facetry::Vec3 &p : points)
        clickAt(p[0], p[1]);
    ASSERT_EQ(path->polylines.size(), 1u);
    ASSERT_EQ(path->polylines.front().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(path->polylines.front().getPoint(i), points[std::size_t(i)]) << i;
    EXPECT_EQ(stack->count(), 4);

    // The first Escape leaves the tool on (point editing), the second ends it.
    typeEscape();
    ASSERT_NE(core->currentToolDescriptor(), nullptr);
    EXPECT_EQ(core->currentToolDescriptor()->name, QStringLiteral("Motion Path"));
    typeEscape();
    EXPECT_TRUE(core->currentToolDescriptor() == nullptr
        || core->currentToolDescriptor()->name != QStringLiteral("Motion Path"));
    EXPECT_TRUE(LTOVNodes::PathDrawer::shared(path)->finished);

    // The views show the path.
    core->updateAfterChangingGraph(nullptr);
    runPendingEvents();
    const QImage shown = viewFrame();
    EXPECT_GT(differingPixels(empty, shown), 20);
    const QString pictures = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (!pictures.isEmpty())
        storePicture(QDir(pictures).filePath(QStringLiteral("motionpath.png")));

    // A box away from the path, then the box and the path selected in the project list.
    CoreTest::SceneObjectGraph box = CoreTest::addSphereGraph(*core, QStringLiteral("Box"), -4.0f);
    ASSERT_NE(box.shape, nullptr);
    box.shape->paramContainer()->setIntParam(QStringLiteral("primitiveType"), 2);
    core->updateAfterChangingGraph(nullptr);
    runPendingEvents();
    LTNGObject *boxObject = LTNGObject::objectOf(box.graph);
    LTNGObject *pathSceneObject = LTNGObject::objectOf(pathObject);
    ASSERT_NE(boxObject, nullptr);
    ASSERT_NE(pathSceneObject, nullptr);
    emit window->projectBrowser->selectedObjectChanged(boxObject);
    emit window->projectBrowser->addToSelectedObjects(pathSceneObject);
    runPendingEvents();
    ASSERT_EQ(core->selectedObjects().size(), 2);

    window->displayLeftToolBarTools(root);
    EXPECT_EQ(leftToolBarAction(QStringLiteral("Motion Path")), nullptr);
    QAction *bind = leftToolBarAction(QStringLiteral("Bind Object to Path"));
    ASSERT_NE(bind, nullptr);
    bind->trigger();
    runPendingEvents();

    ASSERT_EQ(stack->count(), 5);
    EXPECT_EQ(stack->text(4), QStringLiteral("Bind Box to Path"));
    EXPECT_EQ(pathObject->LTNodes::Node::parentGraph(), box.graph);
    EXPECT_TRUE(core->currentToolDescriptor() == nullptr
        || core->currentToolDescriptor()->name != QStringLiteral("Bind Object to Path"));

    // Keys at 0, at 3 / 7 of the way and at the last frame, holding the points.
    VAZevir::IParameterContainer *params = box.transform->paramContainer();
    const int frames = params->numFrames();
    ASSERT_GE(frames, 2);
    auto *position = dynamic_cast<VAZevir::NumGroupParameter<float> *>(
        params->getParamByName(QStringLiteral("position")));
    ASSERT_NE(position, nullptr);
    const int middle = int(3.0f / 7.0f * float(frames - 1) + 0.5f);
    EXPECT_EQ(position->keyframes(), (QList<int> {0, middle, frames - 1}));
    const struct
    {
        int frame;
        Facetry::Vec3 point;
    } expected[] = {{0, points[0]}, {middle, points[1]}, {frames - 1, points[2]}};
    for (const auto &key : expected) {
        params->setCurrentFrame(key.frame);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(params->getFloatParam(QStringLiteral("position"), axis), key.point[axis],
                1e-5f)
                << "frame " << key.frame << " axis " << axis;
        }
    }
    params->setCurrentFrame(0);

    // Undone, the box is where it was and the path back at the top of the scene.
    stack->undo();
    runPendingEvents();
    EXPECT_TRUE(position->keyframes().isEmpty());
    EXPECT_FLOAT_EQ(params->getFloatParam(QStringLiteral("position"), 0), -4.0f);
    EXPECT_EQ(pathObject->LTNodes::Node::parentGraph(), root);
}
