// The extrude face tool in the main window, on a cube made editable: the face mode, a click on
// the top face, "Extrude Face" started from its key, a drag of the move handle's X arrow by 0.5
// as the core hands it to the manipulator subscriber, the live preview, Accept with one step and
// the cap selected, undo and redo, and a second run cancelled; and the shared shortcuts of the
// mesh editor's tables as the core resolves them. A picture of the extruded cube
// (extrudeface.png) is written when OVALDRA_SCREENSHOT_DIR names a folder.

#include "editablecubewindowtest.h"

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovmainwindow.h"
#include "ovtoolbrowser.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "lton_descriptors.h"
#include "lton_meshelementselection.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "lton_tooltables.h"
#include "nodegeometricprimitive.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QUndoStack>
#include <QUuid>

#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const QUuid ExtrudeFaceRow(QStringLiteral("938470d0-9f1c-42b3-8bfb-983e71db8bca"));
const QUuid ShellRow(QStringLiteral("46bfde44-8893-46a7-b184-a0ed541d7eb8"));
const QUuid FaceEdgeLoopRow(QStringLiteral("097508ee-f303-427a-9b9f-67408c96a27b"));
const QUuid CopyRow(QStringLiteral("a6d48b6e-d138-454c-85dd-e2d58b48b31c"));
const QUuid CutRow(QStringLiteral("6a2c29f8-141e-4c54-804b-88d525b7b1ed"));

class WindowExtrudeFace : public EditableCubeWindowTest
{
protected:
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

// When a sub-tool of the face mode ends, the status bar names the face mode again and the tool
// browser holds no sub-tool any more. The rows run in order on the one cube: the extrusion is
// accepted (Return), which leaves the cap selected; a second one is cancelled (Escape), which
// keeps it selected; Delete Face on the cap ends as soon as it has started.
TEST_F(WindowExtrudeFace, TheStatusBarNamesTheFaceModeAgainWhenASubToolEnds)
{
    struct Case
    {
        const char *name;
        QKeySequence key;
        const char *subTool;
        bool interactive; // runs until ended; else it ends within its start
        bool terminate; // how an interactive one is ended: cancelled, else accepted
    };
    const Case cases[] = {
        {"Extrude Face accepted", QKeySequence(Qt::Key_X), "Extrude Face", true, false},
        {"Extrude Face cancelled", QKeySequence(Qt::Key_X), "Extrude Face", true, true},
        {"Delete Face", QKeySequence(Qt::Key_Delete), "Delete Face", false, false},
    };
    ASSERT_NE(editTopFace(), nullptr);
    const std::string faceMode = "Active: Edit Faces";
    ASSERT_EQ(window->activeToolLabel->text().toStdString(), faceMode);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(core->activateToolByShortcut(c.key));
        runPendingEvents();
        if (c.interactive) {
            ASSERT_NE(core->currentSubToolDescriptor(), nullptr);
            EXPECT_EQ(
                window->activeToolLabel->text().toStdString(), std::string("Active: ") + c.subTool);
            // The sub-tool's row under the work mode is current; it waits for Accept or Cancel.
            QTreeWidgetItem *row = window->toolBrowser->ui.treeWidget->currentItem();
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->data(0, Qt::UserRole + 1).toString(),
                core->currentSubToolDescriptor()->uuid.toString());
            EXPECT_FALSE(window->toolBrowser->ui.acceptButton->isHidden());
            core->deactivateCurrentTool(c.terminate, true);
            runPendingEvents();
        }
        EXPECT_EQ(core->currentSubTool(), nullptr);
        ASSERT_NE(core->currentToolDescriptor(), nullptr);
        EXPECT_EQ(core->currentToolDescriptor()->uuid, EditFacesRow);
        EXPECT_EQ(window->activeToolLabel->text().toStdString(), faceMode);
        // Back to the apply controls.
        EXPECT_TRUE(window->toolBrowser->ui.acceptButton->isHidden());
        EXPECT_FALSE(window->toolBrowser->ui.applyToolButton->isHidden());
    }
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
