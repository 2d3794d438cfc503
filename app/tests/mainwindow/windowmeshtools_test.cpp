// Making an object editable in the main window and selecting its faces: the Object menu's
// "Make Editable" on a cube (one undo step named after the object, a mesh editor where the cube's
// output was), the "Edit Faces" work mode it enables, a click on a face as the scene views deliver
// it to the core, the selection label, undo and redo from the scene's stack; the work mode started
// by the core directly on a shape object; and the container of Ctrl+E kept by the core while the
// shape's nodes die with a dropped step. A picture of the window with the selected face
// (makeeditable.png) is written when OVALDRA_SCREENSHOT_DIR names a folder.

#include "editablecubewindowtest.h"

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovmainwindow.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "lton_descriptors.h"
#include "lton_meshelementselection.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "lton_tooltables.h"
#include "nodegeometricprimitive.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QUndoStack>
#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>

// The cube made editable and its faces selected in the window.
using WindowMeshTools = EditableCubeWindowTest;

TEST_F(WindowMeshTools, MakeEditableThenAFaceClickedInTheFaceMode)
{
    ASSERT_NE(addCube(QStringLiteral("Box")), nullptr);
    QAction *faces = editFacesAction();
    ASSERT_NE(faces, nullptr);
    EXPECT_FALSE(faces->isEnabled());
    const int cubeUid = cube.shape->graphUid();
    const int tessellated
        = dynamic_cast<LTTracer::BaseGeometricNode *>(cube.shape)->shape()->mesh()->vertexCount();

    // The Object menu offers the command for the selected shape object, under Ctrl+E.
    emit window->ui.menuObject->aboutToShow();
    ASSERT_TRUE(window->ui.actionMakeEditable->isEnabled());
    EXPECT_EQ(window->ui.actionMakeEditable->shortcut(), QKeySequence(Qt::CTRL + Qt::Key_E));
    window->ui.actionMakeEditable->trigger();
    runPendingEvents();

    QUndoStack *stack = core->undoStack();
    ASSERT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->text(0), QStringLiteral("Make Editable: Box"));
    LTNodes::Node *editor = editorNode();
    ASSERT_NE(editor, nullptr);
    auto *editorShape = dynamic_cast<LTTracer::BaseGeometricNode *>(editor);
    ASSERT_NE(editorShape, nullptr);
    const Facetry::SharedPointer<Facetry::Mesh> mesh = editorShape->shape()->mesh();
    EXPECT_EQ(mesh->vertexCount(), tessellated);
    EXPECT_EQ(geometrySource(), editor);
    EXPECT_EQ(core->tracer()->graph()->findNode(cubeUid, true), nullptr);
    const int editorUid = editor->graphUid();
    // The one-shot tool has ended (the window starts its object mode again).
    EXPECT_EQ(dynamic_cast<LTOVNodes::IMeshElementSelection *>(core->currentTool()), nullptr);

    // The face mode is offered now; started, nothing is selected yet.
    ASSERT_TRUE(faces->isEnabled());
    faces->trigger();
    runPendingEvents();
    const auto *elements
        = dynamic_cast<const LTOVNodes::IMeshElementSelection *>(core->currentTool());
    ASSERT_NE(elements, nullptr);
    EXPECT_TRUE(elements->editsFaces());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->selectionLabel->text() == QStringLiteral("Selection: None"); }, 2000))
        << window->selectionLabel->text().toStdString();

    // A click from above picks the cube's top face.
    CoreTest::FakeSceneView view;
    view.position = VAZevir::Point(0.1f, 0.2f, 5.0f);
    view.direction = VAZevir::Vector(0.0f, 0.0f, -1.0f);
    view.isPerspective = true;
    clickIn(view);
    // The window renews its label a moment after the change.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->selectionLabel->text() == QStringLiteral("Selection: 1 Face"); },
        2000))
        << window->selectionLabel->text().toStdString();
    const QVector<int> selected = elements->facesSelected();
    ASSERT_EQ(selected.size(), 1);
    const Facetry::Vec3 normal = mesh->faceNormal(selected.first());
    EXPECT_NEAR(normal[2], 1.0f, 1e-4f);
    EXPECT_EQ(stack->count(), 1);

    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (!target.isEmpty())
        storePicture(QDir(target).filePath(QStringLiteral("makeeditable.png")));

    // Undo: the cube is back with its type and its link, the editor has left the scene, and the
    // face mode, which has nothing to edit, ends.
    stack->undo();
    runPendingEvents();
    EXPECT_EQ(core->tracer()->graph()->findNode(cubeUid, true), cube.shape);
    EXPECT_EQ(geometrySource(), cube.shape);
    auto *primitive = dynamic_cast<LTTracer::NodeGeometricPrimitive *>(cube.shape);
    ASSERT_NE(primitive, nullptr);
    EXPECT_EQ(primitive->type(), LTTracer::NodeGeometricPrimitive::CubeType);
    EXPECT_EQ(editorNode(), nullptr);
    EXPECT_EQ(dynamic_cast<const LTOVNodes::IMeshElementSelection *>(core->currentTool()), nullptr);

    // Redo: the same node with the same mesh.
    stack->redo();
    runPendingEvents();
    EXPECT_EQ(editorNode(), editor);
    EXPECT_EQ(editor->graphUid(), editorUid);
    EXPECT_EQ(editorShape->shape()->mesh(), mesh);
    EXPECT_EQ(geometrySource(), editor);
}

TEST_F(WindowMeshTools, TheFaceModeStartedOnAShapeMakesItEditableFirst)
{
    LTNGObject *object = addCube(QStringLiteral("Crate"));
    ASSERT_NE(object, nullptr);
    const LTOVNodes::ToolDescriptor *row = LTOVNodes::BuiltinTools::find(EditFacesRow);
    ASSERT_NE(row, nullptr);
    core->activateTool(row, {object}, false, nullptr, false);
    runPendingEvents();

    QUndoStack *stack = core->undoStack();
    ASSERT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->text(0), QStringLiteral("Make Editable: Crate"));
    EXPECT_EQ(core->currentToolDescriptor(), row);
    EXPECT_NE(editorNode(), nullptr);

    // Undone, the face mode has nothing to edit and ends (the window may start its object mode).
    stack->undo();
    runPendingEvents();
    EXPECT_EQ(geometrySource(), cube.shape);
    EXPECT_NE(core->currentToolDescriptor(), row);
}

TEST_F(WindowMeshTools, TheShortcutsContainerOutlivesTheShapeNodes)
{
    ASSERT_NE(addCube(QStringLiteral("Box")), nullptr);
    QUndoStack *stack = core->undoStack();

    // Undone, then dropped by a new step: the editor goes with the step.
    ASSERT_TRUE(core->activateToolByShortcut(QKeySequence(Qt::CTRL + Qt::Key_E)));
    runPendingEvents();
    ASSERT_EQ(stack->count(), 1);
    stack->undo();
    stack->push(new NoteCommand);
    runPendingEvents();
    EXPECT_EQ(stack->count(), 1);
    EXPECT_EQ(geometrySource(), cube.shape);

    // Done, then dropped: the cube's nodes go with the step while the core still keeps the
    // container that lists their tessellation settings; the window then releases it.
    core->setSelectedObject(LTNGObject::objectOf(cube.graph));
    ASSERT_TRUE(core->activateToolByShortcut(QKeySequence(Qt::CTRL + Qt::Key_E)));
    runPendingEvents();
    ASSERT_NE(editorNode(), nullptr);
    stack->clear();
    runPendingEvents();
    destroyWindow();
}

TEST_F(WindowMeshTools, AVertexDraggedInTheTopViewEndsOnTheGridInOneStep)
{
    ASSERT_NE(addCube(QStringLiteral("Box")), nullptr);
    window->ui.actionMakeEditable->trigger();
    runPendingEvents();
    auto *editorShape = dynamic_cast<LTTracer::BaseGeometricNode *>(editorNode());
    ASSERT_NE(editorShape, nullptr);
    const Facetry::SharedPointer<Facetry::Mesh> mesh = editorShape->shape()->mesh();
    QAction *vertices = workModeAction(EditVerticesRow);
    ASSERT_NE(vertices, nullptr);
    ASSERT_TRUE(vertices->isEnabled());
    vertices->trigger();
    runPendingEvents();
    const auto *elements
        = dynamic_cast<const LTOVNodes::IMeshElementSelection *>(core->currentTool());
    ASSERT_NE(elements, nullptr);

    // The corner of the cube with the largest x + y + z, picked from above.
    int corner = 0;
    for (int v = 1; v < mesh->vertexCount(); ++v) {
        const Facetry::Vec3 p = mesh->vertex(v);
        const Facetry::Vec3 q = mesh->vertex(corner);
        if (p[0] + p[1] + p[2] > q[0] + q[1] + q[2])
            corner = v;
    }
    const Facetry::Vec3 start = mesh->vertex(corner);
    CoreTest::FakeSceneView above;
    above.position = VAZevir::Point(start[0], start[1], start[2] + 5.0f);
    above.direction = VAZevir::Vector(0.0f, 0.0f, -1.0f);
    above.isPerspective = true;
    clickIn(above);
    ASSERT_EQ(elements->verticesSelected().size(), 1);
    const int picked = elements->verticesSelected().first();
    const Facetry::Vec3 before = mesh->vertex(picked);
    QUndoStack *stack = core->undoStack();
    const int steps = stack->count();

    // Grid snapping on; the top view looks down y with a grid step of 0.3 along x and z.
    core->snapSettings().setIntParam(QStringLiteral("snapEnable"), 1);
    core->snapSettings().setIntParam(QStringLiteral("snapToGrid"), 1);
    ASSERT_TRUE(core->gridSnapOn());
    ASSERT_EQ(core->setToolMode(LTOVNodes::MoveMode), 0);
    runPendingEvents();
    CoreTest::FakeSceneView top(0);
    top.ogl.viewType = 0;
    top.ogl.perspective = false;
    top.ogl.objectScale = VAZevir::Point(1.0f, 1.0f, 1.0f);
    top.ogl.snapStep[0] = 0.3f;
    top.ogl.snapStep[2] = 0.3f;
    QString info;
    top.ogl.infoText = &info;
    // Pixel (x, y) looks down from (before.x + x / 100, 5, before.z + y / 100).
    top.useOrthographicRays(VAZevir::Point(before[0], 5.0f, before[2]),
        VAZevir::Vector(0.01f, 0.0f, 0.0f), VAZevir::Vector(0.0f, 0.0f, -0.01f),
        VAZevir::Vector(0.0f, -1.0f, 0.0f));
    const LTOVNodes::SrmControlState *handles = core->currentTool()->srmControlState();
    ASSERT_NE(handles, nullptr);
    ASSERT_NE(handles->move.offset, nullptr);
    auto expectHandleOnVertex = [&](const char *when) {
        const Facetry::Vec3 p = mesh->vertex(picked);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR((*handles->move.offset)[i], p[i], 1e-4f) << when << " axis " << i;
    };

    // The last step ends 0.02 past a grid line on each axis, within the snap reach.
    auto pixelNear = [](float from) {
        const float line = std::round((from + 0.4f) / 0.3f) * 0.3f;
        return int(std::lround((line + 0.02f - from) * 100.0f));
    };
    const QPoint last(pixelNear(before[0]), pixelNear(before[2]));
    mouseIn(top, QEvent::MouseButtonPress, QPoint(0, 0));
    expectHandleOnVertex("pressed");
    for (const QPoint &pixel : {QPoint(20, 10), QPoint(30, 25), last}) {
        mouseIn(top, QEvent::MouseMove, pixel);
        expectHandleOnVertex("dragging");
    }
    EXPECT_FALSE(info.isEmpty());
    mouseIn(top, QEvent::MouseButtonRelease, last);
    runPendingEvents();
    expectHandleOnVertex("released");

    const Facetry::Vec3 after = mesh->vertex(picked);
    for (int axis : {0, 2}) {
        const float onGrid = std::round(after[axis] / 0.3f) * 0.3f;
        EXPECT_NEAR(after[axis], onGrid, 1e-4f) << "axis " << axis;
        EXPECT_GT(std::fabs(after[axis] - before[axis]), 0.2f) << "axis " << axis;
    }
    EXPECT_NEAR(after[1], before[1], 1e-5f);
    ASSERT_EQ(stack->count(), steps + 1);
    EXPECT_EQ(stack->text(steps), QStringLiteral("Vertex Move"));
    EXPECT_TRUE(info.isEmpty());

    stack->undo();
    runPendingEvents();
    const Facetry::Vec3 undone = mesh->vertex(picked);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(undone[i], before[i], 1e-5f);
    EXPECT_EQ(elements->verticesSelected(), QVector<int>({picked}));
    stack->redo();
    runPendingEvents();
    const Facetry::Vec3 redone = mesh->vertex(picked);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(redone[i], after[i], 1e-5f);
}
