// A material template dragged from the material browser onto an editable box in a scene view
// while "Edit Faces" runs: the two faces selected with clicks take the material (the first free
// material id, 1, and the dispatcher's "mat2"), the other faces and "mat1" stay as they were, and
// undo gives the faces back their id. The window is built with its default workspace, whose scene
// views take the drop; a picture of the window (facematerial.png) is written when
// OVALDRA_SCREENSHOT_DIR names a folder.

#include "editablecubewindowtest.h"

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovmainwindow.h"
#include "ovmaterialbrowser.h"
#include "ovsceneview.h"
#include "ovtemplatecontainer.h"

#include "ltf_ngobject.h"
#include "ltf_template.h"

#include "ltn_terminal.h"
#include "lton_meshelementselection.h"
#include "ltu_params_container.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidget>
#include <QUndoStack>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString redUuid = QStringLiteral("{c3a1f6e2-58b4-4d07-9e3a-7b2c1d0e9f48}");

class WindowFaceMaterial : public EditableCubeWindowTest
{
protected:
    void SetUp() override
    {
        // The drop lands on one of the default workspace's scene views.
        workspacePanes = DefaultWorkspacePanes;
        EditableCubeWindowTest::SetUp();
    }

    // The material template "Red" (a red plain material), saved into the store's folder and
    // listed in the material browser.
    LTTemplate *addRedTemplate()
    {
        OVTemplateContainer *store = core->templateContainer();
        EXPECT_NE(store, nullptr);
        if (!store)
            return nullptr;
        LTTemplate *red = store->createMaterialTemplate(nullptr);
        EXPECT_TRUE(red && red->materialInstance());
        if (!red || !red->materialInstance())
            return nullptr;
        red->setName(QStringLiteral("Red"));
        red->setUuid(redUuid);
        LTNodes::Node *paint = red->materialInstance()->nodeGraph()->lastNode();
        paint->paramContainer()->setColorParam(
            QStringLiteral("color"), VAZevir::Color(0.9f, 0.05f, 0.05f, 1.0f));
        EXPECT_FLOAT_EQ(paint->paramContainer()->getColorParam(QStringLiteral("color")).r, 0.9f);
        EXPECT_TRUE(store->saveTemplate(red->materialInstance(), false, false));
        // The row carries the uuid the template has now.
        store->addMaterialBrowserItem(red, true);
        return red;
    }

    // A click at the middle of a view placed at position looking along direction, as the scene
    // view hands it to the core, with the modifiers given.
    void clickFrom(const VAZevir::Point &position, const VAZevir::Vector &direction,
        Qt::KeyboardModifiers modifiers)
    {
        CoreTest::FakeSceneView view;
        view.position = position;
        view.direction = direction;
        view.isPerspective = true;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20.0, 20.0), Qt::LeftButton,
            Qt::LeftButton, modifiers);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20.0, 20.0), Qt::LeftButton,
            Qt::NoButton, modifiers);
        core->sceneViewMousePress(&press, &view);
        core->sceneViewMouseRelease(&release, &view);
        runPendingEvents();
    }

    // The window's scene views.
    QList<OVSceneView *> sceneViews() const
    {
        QList<OVSceneView *> views;
        for (LTDocumentEditor *pane : window->documentEditors()) {
            auto *document = qobject_cast<OVDocument *>(pane->document());
            if (auto *view = document ? qobject_cast<OVSceneView *>(document->widget()) : nullptr)
                views.append(view);
        }
        return views;
    }

    // The browser row's drag data dragged over view and dropped at pixel, as Qt hands a drag and
    // drop to the view.
    static void dragAndDrop(const QMimeData &data, OVSceneView *view, const QPoint &pixel)
    {
        QDragEnterEvent enter(pixel, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(pixel), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &drop);
    }

    Facetry::SharedPointer<Facetry::Mesh> editedMesh() const
    {
        auto *shape = dynamic_cast<LTTracer::BaseGeometricNode *>(editorNode());
        return shape ? shape->shape()->mesh() : Facetry::SharedPointer<Facetry::Mesh>();
    }
    QList<int> faceIds() const
    {
        QList<int> ids;
        const Facetry::SharedPointer<Facetry::Mesh> mesh = editedMesh();
        for (int face = 0; mesh && face < mesh->faceCount(); ++face)
            ids.append(mesh->materialId(face));
        return ids;
    }
    LTNodes::Node *linkedTo(const QString &input) const
    {
        LTNodes::Terminal *terminal = dispatcher->getTerminal(input);
        return terminal && terminal->numConnections() > 0 ? terminal->connectedToHost(0) : nullptr;
    }
    // The uuid of the template of the material sub-graph linked to input; empty when none.
    QString linkedTemplate(const QString &input) const
    {
        LTNodes::Node *linked = linkedTo(input);
        LTNGObject *material = linked ? LTNGObject::objectOf(linked->parentGraph()) : nullptr;
        LTTemplate *templ = material ? material->getTemplate() : nullptr;
        return templ ? templ->uuid() : QString();
    }
};

} // namespace

TEST_F(WindowFaceMaterial, MaterialDroppedOnTwoSelectedFacesGoesToThoseFaces)
{
    LTTemplate *red = addRedTemplate();
    ASSERT_NE(red, nullptr);
    LTNGObject *box = addCube(QStringLiteral("Box"));
    ASSERT_NE(box, nullptr);
    window->ui.actionMakeEditable->trigger();
    runPendingEvents();
    ASSERT_NE(editorNode(), nullptr);
    QAction *faces = editFacesAction();
    ASSERT_TRUE(faces && faces->isEnabled());
    faces->trigger();
    runPendingEvents();
    const auto *elements
        = dynamic_cast<const LTOVNodes::IMeshElementSelection *>(core->currentTool());
    ASSERT_NE(elements, nullptr);

    // The top face from above, then the face towards +x from the side with Shift.
    clickFrom(VAZevir::Point(0.1f, 0.2f, 5.0f), VAZevir::Vector(0.0f, 0.0f, -1.0f), Qt::NoModifier);
    clickFrom(
        VAZevir::Point(5.0f, 0.1f, 0.2f), VAZevir::Vector(-1.0f, 0.0f, 0.0f), Qt::ShiftModifier);
    const QVector<int> selected = elements->facesSelected();
    ASSERT_EQ(selected.size(), 2);
    const Facetry::SharedPointer<Facetry::Mesh> mesh = editedMesh();
    ASSERT_TRUE(mesh);
    EXPECT_NEAR(mesh->faceNormal(selected[0])[2], 1.0f, 1e-4f);
    EXPECT_NEAR(mesh->faceNormal(selected[1])[0], 1.0f, 1e-4f);
    const QList<int> idsBefore = faceIds();
    ASSERT_EQ(idsBefore, QVector<int>(mesh->faceCount(), 0).toList());
    const int firstMaterial
        = linkedTo(QStringLiteral("mat1")) ? linkedTo(QStringLiteral("mat1"))->graphUid() : -1;
    ASSERT_GE(firstMaterial, 0);

    // The browser row's own drag data, dropped at the middle of a scene view that shows the box
    // there.
    QTreeWidget *tree = window->materialBrowser->materialBrowserTreeWidget();
    QTreeWidgetItem *row = red->materialInstance()->objectEditorMaterialTreeWidgetItem();
    ASSERT_NE(row, nullptr);
    const QModelIndex index = tree->model()->index(tree->indexOfTopLevelItem(row), 0);
    std::unique_ptr<QMimeData> data(tree->model()->mimeData({index}));
    ASSERT_NE(data, nullptr);
    window->resize(1200, 800);
    window->show();
    runPendingEvents();
    OVSceneView *target = nullptr;
    QPoint middle;
    for (OVSceneView *view : sceneViews()) {
        const QPoint pixel(view->width() / 2, view->height() / 2);
        if (core->hitObject(view->getViewRay(pixel), nullptr,
                QFlags<LTOVNodes::VisibilityFlags>(LTOVNodes::VisibleInSceneViews))
            == box) {
            target = view;
            middle = pixel;
            break;
        }
    }
    ASSERT_NE(target, nullptr);
    QUndoStack *stack = core->undoStack();
    const int steps = stack->count();
    ASSERT_NO_FATAL_FAILURE(dragAndDrop(*data, target, middle));
    runPendingEvents();

    // The two faces took id 1, the material sits on "mat2", the rest is as it was.
    QList<int> expected = idsBefore;
    for (int face : selected)
        expected[face] = 1;
    EXPECT_EQ(faceIds(), expected);
    ASSERT_NE(linkedTo(QStringLiteral("mat1")), nullptr);
    EXPECT_EQ(linkedTo(QStringLiteral("mat1"))->graphUid(), firstMaterial);
    EXPECT_EQ(linkedTemplate(QStringLiteral("mat2")), redUuid);
    EXPECT_EQ(stack->count(), steps + 1);
    ASSERT_NE(core->currentToolDescriptor(), nullptr);
    EXPECT_EQ(core->currentToolDescriptor()->uuid, EditFacesRow);

    // The window with the two faces still selected in the face mode, and a render of the camera's
    // view, which shows the top face in the dropped red (the views draw every face in one colour).
    const QString pictures = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (!pictures.isEmpty()) {
        storePicture(QDir(pictures).filePath(QStringLiteral("facematerial.png")));
        CoreTest::setCameraSize(*core, 240, 160);
        CoreTest::setRenderQuality(*core, 0);
        OVCoreTestAccess::runRenderHere(*core);
        ASSERT_NE(core->image(), nullptr);
        EXPECT_TRUE(core->image()->save(
            QDir(pictures).filePath(QStringLiteral("facematerial_render.png")), "PNG"));
    }

    // Undo brings the object back as it was before the drop, from its snapshot (same uids, new
    // nodes).
    const int boxUid = cube.graph->graphUid();
    const int dispatcherUid = dispatcher->graphUid();
    core->deactivateCurrentTool(false, false);
    runPendingEvents();
    stack->undo();
    runPendingEvents();
    LTNodes::Node *restored = core->findNode(boxUid);
    ASSERT_NE(restored, nullptr);
    cube.graph = dynamic_cast<LTOVNodes::OVNodeGraph *>(restored->toNodeGraph());
    ASSERT_NE(cube.graph, nullptr);
    dispatcher = core->findNode(dispatcherUid);
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_EQ(faceIds(), idsBefore);
    ASSERT_NE(linkedTo(QStringLiteral("mat1")), nullptr);
    EXPECT_EQ(linkedTo(QStringLiteral("mat1"))->graphUid(), firstMaterial);
    EXPECT_EQ(linkedTo(QStringLiteral("mat2")), nullptr);
}
