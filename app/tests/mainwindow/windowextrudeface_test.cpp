// The extrude face tool in the main window, on a cube made editable: the face mode, a click on
// the top face, "Extrude Face" started from its key, a drag of the move handle's X arrow by 0.5
// as the core hands it to the manipulator subscriber, the live preview, Accept with one step and
// the cap selected, undo and redo, and a second run cancelled; and the shared shortcuts of the
// mesh editor's tables as the core resolves them. A picture of the extruded cube
// (extrudeface.png) is written when OVALDRA_SCREENSHOT_DIR names a folder.

#include "windowtestsupport.h"

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovdocument.h"
#include "ovmainwindow.h"
#include "ovsceneview.h"

#include "ltui_document.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "lton_descriptors.h"
#include "lton_meshelementselection.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "lton_tooltables.h"
#include "nodegeometricprimitive.h"

#include "ltn_terminal.h"

#include "ltu_params_choice.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QUndoStack>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const QUuid MeshEditorType(QStringLiteral("6418DA0A-0742-4426-9BC6-52CCEE696555"));
const QUuid EditFacesRow(QStringLiteral("b5b9f32d-6680-4917-a0ee-607c9f9d383b"));
const QUuid EditVerticesRow(QStringLiteral("9f05a2a4-2f12-4b50-9905-6c2236e09264"));

const QUuid ExtrudeFaceRow(QStringLiteral("938470d0-9f1c-42b3-8bfb-983e71db8bca"));
const QUuid ShellRow(QStringLiteral("46bfde44-8893-46a7-b184-a0ed541d7eb8"));
const QUuid FaceEdgeLoopRow(QStringLiteral("097508ee-f303-427a-9b9f-67408c96a27b"));
const QUuid CopyRow(QStringLiteral("a6d48b6e-d138-454c-85dd-e2d58b48b31c"));
const QUuid CutRow(QStringLiteral("6a2c29f8-141e-4c54-804b-88d525b7b1ed"));

class WindowExtrudeFace : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        buildWindow();
        ASSERT_NE(window, nullptr);
        core = window->core;
    }

    // A unit cube named name at the origin, fed through a plain material to its transform, as a
    // cube from the object browser is; the core selects it.
    LTNGObject *addCube(const QString &name)
    {
        cube = CoreTest::addSphereGraph(*core, name);
        EXPECT_NE(cube.shape, nullptr);
        if (!cube.shape)
            return nullptr;
        VAZevir::Parameter *type
            = cube.shape->paramContainer()->getParamByName(QStringLiteral("primitiveType"));
        auto *list = type ? static_cast<VAZevir::ListParameter *>(*type) : nullptr;
        EXPECT_TRUE(list && list->setValue(2, false) == 0);
        CoreTest::addPlainMaterial(cube);
        dispatcher = cube.shape->getTerminal(QStringLiteral("out"))->connectedToHost(0);
        core->updateAfterChangingGraph(nullptr);
        LTNGObject *object = LTNGObject::objectOf(cube.graph);
        EXPECT_NE(object, nullptr);
        core->setSelectedObject(object);
        runPendingEvents();
        return object;
    }

    // What feeds the material dispatcher's "geom".
    LTNodes::Node *geometrySource() const
    {
        LTNodes::Terminal *geom = dispatcher->getTerminal(QStringLiteral("geom"));
        return geom && geom->numConnections() == 1 ? geom->connectedToHost(0) : nullptr;
    }

    LTNodes::Node *editorNode() const { return cube.graph->findFirstNode(MeshEditorType, false); }

    QAction *editFacesAction() const { return workModeAction(EditFacesRow); }
    QAction *workModeAction(const QUuid &row) const
    {
        for (QAction *action : window->workModeGroup->actions()) {
            if (QUuid(action->data().toString()) == row)
                return action;
        }
        return nullptr;
    }

    // A left click without a drag at the middle of view, as the scene view hands it to the core.
    void clickIn(CoreTest::FakeSceneView &view)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20.0, 20.0), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20.0, 20.0), Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        core->sceneViewMousePress(&press, &view);
        core->sceneViewMouseRelease(&release, &view);
        runPendingEvents();
    }

    // A left-button mouse event of kind at pixel, as the scene view hands it to the core.
    void mouseIn(CoreTest::FakeSceneView &view, QEvent::Type kind, const QPoint &pixel)
    {
        const Qt::MouseButtons held
            = kind == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(kind, QPointF(pixel), Qt::LeftButton, held, Qt::NoModifier);
        if (kind == QEvent::MouseButtonPress)
            core->sceneViewMousePress(&event, &view);
        else if (kind == QEvent::MouseMove)
            core->sceneViewMouseMove(&event, &view);
        else
            core->sceneViewMouseRelease(&event, &view);
    }

    // The window shown, with the frames of its scene views laid over it (they draw into buffers
    // of their own); the top view shows the cube's marked top face.
    void storePicture(const QString &path)
    {
        window->resize(1200, 800);
        window->show();
        runPendingEvents();
        QImage picture = window->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        QPainter painter(&picture);
        for (LTDocumentEditor *pane : window->documentEditors()) {
            auto *document = qobject_cast<OVDocument *>(pane->document());
            auto *view = document ? qobject_cast<OVSceneView *>(document->widget()) : nullptr;
            if (!view)
                continue;
            view->updateGL();
            const QImage frame = view->grabFrameBuffer();
            if (!frame.isNull())
                painter.drawImage(view->mapTo(window.get(), QPoint(0, 0)), frame);
        }
        painter.end();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        EXPECT_TRUE(picture.save(path, "PNG"));
    }

    // The cube made editable from the Object menu, the face mode on and its top face clicked.
    const LTOVNodes::IMeshElementSelection *editTopFace()
    {
        if (!addCube(QStringLiteral("Box")))
            return nullptr;
        window->ui.actionMakeEditable->trigger();
        runPendingEvents();
        QAction *faces = editFacesAction();
        EXPECT_TRUE(faces && faces->isEnabled());
        if (!faces)
            return nullptr;
        faces->trigger();
        runPendingEvents();
        const auto *elements
            = dynamic_cast<const LTOVNodes::IMeshElementSelection *>(core->currentTool());
        EXPECT_NE(elements, nullptr);
        if (!elements)
            return nullptr;
        CoreTest::FakeSceneView view;
        view.position = VAZevir::Point(0.1f, 0.2f, 5.0f);
        view.direction = VAZevir::Vector(0.0f, 0.0f, -1.0f);
        view.isPerspective = true;
        clickIn(view);
        EXPECT_EQ(elements->facesSelected().size(), 1);
        return elements;
    }

    Facetry::SharedPointer<Facetry::Mesh> editedMesh() const
    {
        auto *shape = dynamic_cast<LTTracer::BaseGeometricNode *>(editorNode());
        return shape ? shape->shape()->mesh() : Facetry::SharedPointer<Facetry::Mesh>();
    }
    float topZ() const
    {
        const Facetry::SharedPointer<Facetry::Mesh> mesh = editedMesh();
        float z = -1e9f;
        for (int v = 0; mesh && v < mesh->vertexCount(); ++v)
            z = std::max(z, mesh->vertex(v)[2]);
        return z;
    }

    OVCore *core = nullptr;
    CoreTest::SceneObjectGraph cube;
    LTNodes::Node *dispatcher = nullptr;
};

} // namespace

TEST_F(WindowExtrudeFace, ExtrudeTheTopFaceAcceptUndoRedoAndCancel)
{
    const LTOVNodes::IMeshElementSelection *elements = editTopFace();
    ASSERT_NE(elements, nullptr);
    QUndoStack *stack = core->undoStack();
    const int steps = stack->count();
    const float top = topZ();
    const int faceCount = editedMesh()->faceCount();

    // X in the face mode starts the face mode's "Extrude Face".
    ASSERT_TRUE(core->activateToolByShortcut(QKeySequence(Qt::Key_X)));
    runPendingEvents();
    ASSERT_NE(core->currentSubToolDescriptor(), nullptr);
    EXPECT_EQ(core->currentSubToolDescriptor()->uuid, ExtrudeFaceRow);
    LTOVNodes::ITool *extrude = core->currentSubTool();
    ASSERT_NE(extrude, nullptr);
    // The move handle's X arrow dragged by 0.5, as the core hands the drag to the tool.
    EXPECT_TRUE(extrude->moveEvent(LTOVNodes::MoveStart, VAZevir::Vector(0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(extrude->moveEvent(LTOVNodes::MoveUpdate, VAZevir::Vector(0.5f, 0.0f, 0.0f)));
    EXPECT_TRUE(extrude->moveEvent(LTOVNodes::MoveEnd, VAZevir::Vector(0.5f, 0.0f, 0.0f)));
    runPendingEvents();
    EXPECT_NEAR(topZ(), top + 0.5f, 1e-4f);
    EXPECT_EQ(stack->count(), steps);

    // Accept: one step, the cap selected.
    core->deactivateCurrentTool(false, true);
    runPendingEvents();
    ASSERT_EQ(stack->count(), steps + 1);
    EXPECT_EQ(stack->text(steps), QStringLiteral("Extrude Face"));
    EXPECT_NEAR(topZ(), top + 0.5f, 1e-4f);
    const QVector<int> caps = elements->facesSelected();
    ASSERT_EQ(caps.size(), 1);
    EXPECT_NEAR(editedMesh()->faceNormal(caps.first())[2], 1.0f, 1e-4f);

    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (!target.isEmpty())
        storePicture(QDir(target).filePath(QStringLiteral("extrudeface.png")));

    stack->undo();
    runPendingEvents();
    EXPECT_NEAR(topZ(), top, 1e-5f);
    EXPECT_EQ(editedMesh()->faceCount(), faceCount);
    stack->redo();
    runPendingEvents();
    EXPECT_NEAR(topZ(), top + 0.5f, 1e-4f);

    // A second run cancelled leaves no step and the mesh as it was. Redo cleared the selection;
    // the top face (now the cap) is clicked again.
    CoreTest::FakeSceneView view;
    view.position = VAZevir::Point(0.1f, 0.2f, 5.0f);
    view.direction = VAZevir::Vector(0.0f, 0.0f, -1.0f);
    view.isPerspective = true;
    clickIn(view);
    ASSERT_EQ(elements->facesSelected().size(), 1);
    ASSERT_TRUE(core->activateToolByShortcut(QKeySequence(Qt::Key_X)));
    runPendingEvents();
    ASSERT_NE(core->currentSubTool(), nullptr);
    core->currentSubTool()->moveEvent(LTOVNodes::MoveStart, VAZevir::Vector(0.0f, 0.0f, 0.0f));
    core->currentSubTool()->moveEvent(LTOVNodes::MoveUpdate, VAZevir::Vector(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(topZ(), top + 1.5f, 1e-4f);
    core->deactivateCurrentTool(true, true);
    runPendingEvents();
    EXPECT_EQ(stack->count(), steps + 1);
    EXPECT_NEAR(topZ(), top + 0.5f, 1e-4f);
}

TEST_F(WindowExtrudeFace, SharedShortcutsOfTheMeshEditorTables)
{
    ASSERT_NE(addCube(QStringLiteral("Box")), nullptr);
    QUndoStack *stack = core->undoStack();
    // Ctrl+E on a plain object: "Make Editable".
    ASSERT_TRUE(core->activateToolByShortcut(QKeySequence(Qt::CTRL + Qt::Key_E)));
    runPendingEvents();
    ASSERT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->text(0), QStringLiteral("Make Editable: Box"));
    ASSERT_NE(editorNode(), nullptr);

    // Without a work mode, the work modes' keys start nothing.
    core->deactivateCurrentTool(false, false);
    runPendingEvents();
    core->setSelectedObject(LTNGObject::objectOf(cube.graph));
    runPendingEvents();
    if (core->currentToolDescriptor() && core->currentToolDescriptor()->subTools)
        core->deactivateCurrentTool(false, false);
    for (const QKeySequence &keys :
        {QKeySequence(Qt::Key_X), QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_BracketLeft),
            QKeySequence(Qt::Key_BracketRight), QKeySequence(Qt::CTRL + Qt::Key_D)}) {
        EXPECT_FALSE(core->activateToolByShortcut(keys)) << keys.toString().toStdString();
        EXPECT_EQ(core->currentSubTool(), nullptr);
    }
    EXPECT_EQ(stack->count(), 1);

    // Ctrl+E on the editable object: "Make Editable" is not applicable, the key reaches "Shell".
    ASSERT_TRUE(core->activateToolByShortcut(QKeySequence(Qt::CTRL + Qt::Key_E)));
    runPendingEvents();
    const LTOVNodes::ToolDescriptor *started = core->currentSubToolDescriptor()
        ? core->currentSubToolDescriptor()
        : core->currentToolDescriptor();
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->uuid, ShellRow);
    core->deactivateCurrentTool(true, false);
    runPendingEvents();

    // D in the face mode tries the face mode's "Edge Loop" first.
    QAction *faces = editFacesAction();
    ASSERT_NE(faces, nullptr);
    faces->trigger();
    runPendingEvents();
    const LTOVNodes::ToolDescriptor *faceMode = core->currentToolDescriptor();
    ASSERT_NE(faceMode, nullptr);
    ASSERT_NE(faceMode->subTools, nullptr);
    EXPECT_EQ(faceMode->subTools[4].uuid, FaceEdgeLoopRow);
    EXPECT_EQ(faceMode->subTools[4].shortcut, QKeySequence(Qt::Key_D));
    if (core->activateToolByShortcut(QKeySequence(Qt::Key_D))) {
        runPendingEvents();
        ASSERT_NE(core->currentSubToolDescriptor(), nullptr);
        EXPECT_EQ(core->currentSubToolDescriptor()->uuid, FaceEdgeLoopRow);
        core->deactivateCurrentTool(true, true);
        runPendingEvents();
    }
    // Copy and Cut of the face mode are its rows 15 and 16, found by their uuids.
    EXPECT_EQ(LTOVNodes::BuiltinTools::find(CopyRow), &faceMode->subTools[14]);
    EXPECT_EQ(LTOVNodes::BuiltinTools::find(CutRow), &faceMode->subTools[15]);
}
