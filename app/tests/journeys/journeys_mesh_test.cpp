// A mesh journey through the main window: a box made from text, made editable from the Object
// menu, its top face selected in the face work mode with a click in the top view, and the mesh
// tools applied as a user reaches them: the face mode's Extrude Face and Delete Face from their
// keys typed in a scene view (the extrusion dragged in the top view, Return accepting it), then
// Fill Holes and Triangulate Mesh from the left tool bar. Each tool changes the mesh in one undo
// step; undone step by step, the mesh is as Make Editable made it, and undoing that brings the
// box back. A second journey gives the editable box a texture from the Object menu's "Allocate
// Texture...": one image node feeding the box's material, in one undo step, its document in the
// paint editor. Runs as it is and with every step undone and redone at once.

#include "journeytest.h"

#include "coretestsupport.h"
#include "recordingprompts.h"

#include "ovcore.h"
#include "qactiongroupex.h"

#include "document/layermgr.h"
#include "painttool.h"
#include "uv/textureallocatortool.h"

#include "itracer.h"
#include "lton_descriptors.h"
#include "lton_imagenode.h"
#include "lton_meshelementselection.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "nodegeometricprimitive.h"

#include "FacetryMesh.h"

#include <QActionGroup>
#include <QApplication>
#include <QSpinBox>
#include <QTest>
#include <QUuid>
#include <QWidget>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The row of the face work mode.
const QUuid EditFacesRow(QStringLiteral("b5b9f32d-6680-4917-a0ee-607c9f9d383b"));

// How far the top face is extruded: the drag in the top view along x.
constexpr float Extrusion = 0.3f;

// A 3D view that holds the keyboard focus, as the scene view under the mouse does (a scene view
// takes the focus when the mouse enters it). Keys typed there go up to the window, which starts
// the tools of their shortcuts and hands the rest (Return, Escape) to the core; the core takes
// keys only while a scene view has the focus.
class KeyboardView : public QWidget, public CoreTest::FakeSceneView
{
public:
    explicit KeyboardView(QWidget *parent)
        : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
    }
};

// What a mesh is made of, to compare a mesh with an earlier state of itself: its live faces, how
// many are triangles, and their corners, sorted.
struct MeshShape
{
    int faces = 0;
    int triangles = 0;
    std::vector<std::array<float, 3>> corners;
    float topZ = -1e9f;
};

MeshShape shapeOf(const Facetry::Mesh &mesh)
{
    MeshShape shape;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const auto face = mesh.face(f);
        const int count = face.vertexCount();
        if (count == 0)
            continue;
        ++shape.faces;
        if (count == 3)
            ++shape.triangles;
        for (int i = 0; i < count; ++i) {
            const Facetry::Vec3 p = mesh.vertex(face.v(i));
            shape.corners.push_back({p[0], p[1], p[2]});
            shape.topZ = std::max(shape.topZ, p[2]);
        }
    }
    std::sort(shape.corners.begin(), shape.corners.end());
    return shape;
}

void expectSameShape(const MeshShape &actual, const MeshShape &expected)
{
    EXPECT_EQ(actual.faces, expected.faces);
    EXPECT_EQ(actual.triangles, expected.triangles);
    ASSERT_EQ(actual.corners.size(), expected.corners.size());
    for (size_t i = 0; i < actual.corners.size(); ++i) {
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(actual.corners[i][axis], expected.corners[i][axis], 1e-4f)
                << "corner " << i << " axis " << axis;
    }
}

class MeshJourney : public JourneyTest, public ::testing::WithParamInterface<bool>
{
protected:
    bool interleaved() const { return GetParam(); }

    void SetUp() override
    {
        JourneyTest::SetUp();
        if (HasFatalFailure())
            return;
        keyboardView = new KeyboardView(window.get());
    }

    // The box object, the one object of the text scene.
    LTNGObject *box() const { return objectNamed(QStringLiteral("box")); }

    // The mesh editor node that Make Editable put into the box, or null.
    LTNodes::Node *editorNode() const { return meshEditorOf(box()); }
    // The box's cube primitive (the text scene's geometry before Make Editable), or null.
    LTTracer::NodeGeometricPrimitive *cube() const
    {
        LTNGObject *object = box();
        if (!object || !object->nodeGraph())
            return nullptr;
        for (LTNodes::Node *node : object->nodeGraph()->nodeList()) {
            auto *primitive = dynamic_cast<LTTracer::NodeGeometricPrimitive *>(node);
            if (primitive && primitive->type() == LTTracer::NodeGeometricPrimitive::CubeType)
                return primitive;
        }
        return nullptr;
    }
    // The image texture nodes of the box's graph.
    QList<LTOVNodes::NodeImage *> imageNodes() const { return CoreTest::imageNodesOf(box()); }
    // The shape of the mesh the editor holds; fails the step without an editor.
    MeshShape editedShape() const
    {
        auto *shape = dynamic_cast<LTTracer::BaseGeometricNode *>(editorNode());
        EXPECT_NE(shape, nullptr) << "no mesh editor in the box";
        if (!shape || !shape->shape() || !shape->shape()->mesh())
            return MeshShape();
        return shapeOf(*shape->shape()->mesh());
    }

    // The work mode action of the row.
    QAction *workMode(const QUuid &row) const
    {
        for (QAction *action : window->workModeGroup->actions()) {
            if (QUuid(action->data().toString()) == row)
                return action;
        }
        return nullptr;
    }
    // The face mode's selection, or null when the face mode does not run.
    const LTOVNodes::IMeshElementSelection *faceSelection() const
    {
        const auto *selection
            = dynamic_cast<const LTOVNodes::IMeshElementSelection *>(window->core->currentTool());
        return selection && selection->editsFaces() ? selection : nullptr;
    }

    // Starts the face mode (when it does not run yet) and clicks the top face from above.
    void selectTopFace(float topZ)
    {
        if (!faceSelection()) {
            QAction *faces = workMode(EditFacesRow);
            ASSERT_NE(faces, nullptr);
            trigger(faces);
        }
        ASSERT_NE(faceSelection(), nullptr) << "the face mode did not start";
        clickAt(0.05f, 0.1f);
        const QVector<int> selected = faceSelection()->facesSelected();
        ASSERT_EQ(selected.size(), 1);
        auto *shape = dynamic_cast<LTTracer::BaseGeometricNode *>(editorNode());
        ASSERT_NE(shape, nullptr);
        const Facetry::SharedPointer<Facetry::Mesh> mesh = shape->shape()->mesh();
        EXPECT_NEAR(mesh->faceNormal(selected.first())[2], 1.0f, 1e-4f) << "not the top face";
        const auto face = mesh->face(selected.first());
        for (int i = 0; i < face.vertexCount(); ++i)
            EXPECT_NEAR(mesh->vertex(face.v(i))[2], topZ, 1e-4f);
    }

    // The history ends with one step per tool applied since Make Editable, count of them, the
    // last one named name.
    void expectLastStep(int count, const QString &name) const
    {
        ASSERT_EQ(historyIndex(), editableStep + count);
        EXPECT_EQ(window->core->undoStack()->text(historyIndex() - 1), name);
    }

    // A key typed in the scene view that has the focus.
    void typeKey(Qt::Key key)
    {
        QApplication::setActiveWindow(window.get());
        keyboardView->show();
        keyboardView->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), keyboardView) << "the view has no focus";
        QTest::keyClick(keyboardView, key);
        runPendingEvents();
    }

    KeyboardView *keyboardView = nullptr;
    LTTracer::NodeGeometricPrimitive *madeFromText = nullptr;
    // The mesh as Make Editable made it, and after each tool.
    MeshShape editable;
    MeshShape extruded;
    MeshShape holed;
    MeshShape filled;
    int editableStep = 0;
};

std::string stepsName(const ::testing::TestParamInfo<bool> &info)
{
    return info.param ? "UndoRedoInterleaved" : "Straight";
}

INSTANTIATE_TEST_SUITE_P(Journeys, MeshJourney, ::testing::Bool(), stepsName);

TEST_P(MeshJourney, BoxMadeEditableFacesExtrudedDeletedFilledTriangulatedAndUndone)
{
    runJourney(
        {
            {QStringLiteral("process the text"), [&] { processText(QStringLiteral("a box")); },
                [&] {
                    ASSERT_NE(box(), nullptr);
                    madeFromText = cube();
                    EXPECT_NE(madeFromText, nullptr) << "the box is no cube";
                    // The text's step.
                    EXPECT_EQ(historyCount(), 1);
                }},
            {QStringLiteral("click the box"), [&] { clickOn(box()); },
                [&] { EXPECT_EQ(window->core->selectedObject(), box()); }},
            {QStringLiteral("Object > Make Editable"),
                [&] { ASSERT_TRUE(chooseFromObjectMenu(window->ui.actionMakeEditable)); },
                [&] {
                    ASSERT_NE(editorNode(), nullptr);
                    EXPECT_EQ(cube(), nullptr);
                    editable = editedShape();
                    // The box's six sides.
                    EXPECT_EQ(editable.faces, 6);
                    EXPECT_EQ(editable.triangles, 0);
                    editableStep = historyIndex();
                    ASSERT_NE(workMode(EditFacesRow), nullptr);
                    EXPECT_TRUE(workMode(EditFacesRow)->isEnabled());
                }},
            {QStringLiteral("select the top face"), [&] { selectTopFace(editable.topZ); },
                [&] { expectSameShape(editedShape(), editable); }},
            // X starts Extrude Face; a drag along x in the top view pushes the face out along its
            // normal (the move handle's X axis), and Return accepts the extrusion.
            {QStringLiteral("extrude the top face"),
                [&] {
                    typeKey(Qt::Key_X);
                    const LTOVNodes::ToolDescriptor *started
                        = window->core->currentSubToolDescriptor();
                    ASSERT_NE(started, nullptr) << "X started no tool";
                    ASSERT_EQ(started->name, QStringLiteral("Extrude Face"));
                    dragFrom(0.05f, 0.1f, Extrusion, 0.0f);
                    typeKey(Qt::Key_Return);
                },
                [&] {
                    EXPECT_EQ(window->core->currentSubTool(), nullptr);
                    expectLastStep(1, QStringLiteral("Extrude Face"));
                    extruded = editedShape();
                    // The cap and its four sides take the place of the top face.
                    EXPECT_EQ(extruded.faces, editable.faces + 4);
                    EXPECT_NEAR(extruded.topZ, editable.topZ + Extrusion, 1e-3f);
                }},
            // Delete, in the face mode, starts Delete Face on the selected faces.
            {QStringLiteral("delete the cap"),
                [&] {
                    selectTopFace(editable.topZ + Extrusion);
                    typeKey(Qt::Key_Delete);
                },
                [&] {
                    ASSERT_NE(box(), nullptr) << "the box was deleted";
                    expectLastStep(2, QStringLiteral("Face Delete"));
                    holed = editedShape();
                    EXPECT_EQ(holed.faces, extruded.faces - 1);
                }},
            {QStringLiteral("Fill Holes from the left tool bar"),
                [&] {
                    QAction *fill = leftToolBarAction(QStringLiteral("Fill Holes"));
                    ASSERT_NE(fill, nullptr) << "the left tool bar offers no Fill Holes";
                    trigger(fill);
                },
                [&] {
                    expectLastStep(3, QStringLiteral("Fill Holes"));
                    filled = editedShape();
                    EXPECT_GT(filled.faces, holed.faces);
                }},
            {QStringLiteral("Triangulate Mesh from the left tool bar"),
                [&] {
                    QAction *triangulate = leftToolBarAction(QStringLiteral("Triangulate Mesh"));
                    ASSERT_NE(triangulate, nullptr)
                        << "the left tool bar offers no Triangulate Mesh";
                    trigger(triangulate);
                },
                [&] {
                    expectLastStep(4, QStringLiteral("Mesh Triangulate"));
                    const MeshShape triangulated = editedShape();
                    EXPECT_GT(triangulated.faces, filled.faces);
                    EXPECT_EQ(triangulated.triangles, triangulated.faces);
                }},
            {QStringLiteral("undo step by step to the editable box"),
                [&] {
                    const std::vector<const MeshShape *> before = {&filled, &holed, &extruded};
                    for (const MeshShape *expected : before) {
                        trigger(window->undoAction);
                        settle();
                        expectSameShape(editedShape(), *expected);
                        checkWindow();
                    }
                    trigger(window->undoAction);
                    settle();
                },
                [&] {
                    EXPECT_EQ(historyIndex(), editableStep);
                    expectSameShape(editedShape(), editable);
                }},
            {QStringLiteral("undo Make Editable"), [&] { trigger(window->undoAction); },
                [&] {
                    // Down to the text's step.
                    EXPECT_EQ(historyIndex(), 1);
                    ASSERT_NE(box(), nullptr);
                    EXPECT_EQ(editorNode(), nullptr);
                    EXPECT_EQ(cube(), madeFromText);
                    EXPECT_EQ(faceSelection(), nullptr);
                }},
        },
        interleaved());
}

TEST_P(MeshJourney, EditableBoxGetsATextureFromTheObjectMenu)
{
    QAction *allocate = nullptr;
    int madeEditable = 0;
    runJourney(
        {
            {QStringLiteral("process the text"), [&] { processText(QStringLiteral("a box")); },
                [&] { ASSERT_NE(box(), nullptr); }},
            {QStringLiteral("click the box"), [&] { clickOn(box()); },
                [&] { EXPECT_EQ(window->core->selectedObject(), box()); }},
            {QStringLiteral("Object > Make Editable"),
                [&] { ASSERT_TRUE(chooseFromObjectMenu(window->ui.actionMakeEditable)); },
                [&] {
                    ASSERT_NE(editorNode(), nullptr);
                    EXPECT_TRUE(imageNodes().isEmpty());
                    madeEditable = historyIndex();
                    ASSERT_NE(window->core->paintTool(), nullptr);
                    allocate = window->core->paintTool()->textureAllocator()->allocateAction();
                    EXPECT_TRUE(window->ui.menuObject->actions().contains(allocate));
                    // An editable object without a texture can be given one.
                    EXPECT_TRUE(allocate->isEnabled());
                }},
            {QStringLiteral("Object > Allocate Texture... answered 64 x 64"),
                [&] {
                    RecordingPrompts answers;
                    answers.answerFor = [](const OVPrompt &prompt) {
                        return textureAllocation(prompt, QSize(64, 64));
                    };
                    ASSERT_TRUE(chooseFromObjectMenu(allocate));
                    ASSERT_EQ(answers.asked.size(), 1);
                },
                [&] {
                    ASSERT_EQ(historyIndex(), madeEditable + 1);
                    EXPECT_EQ(window->core->undoStack()->text(historyIndex() - 1),
                        QStringLiteral("Allocate Texture"));
                    const QList<LTOVNodes::NodeImage *> images = imageNodes();
                    ASSERT_EQ(images.size(), 1);
                    ASSERT_NE(images.first()->uvPainter(), nullptr);
                    const int id = images.first()->uvPainter()->documentId();
                    PaintTool *paint = window->core->paintTool();
                    EXPECT_EQ(window->core->selectedObject(), box());
                    // The editor shows the selected box's new texture, also after an undo and
                    // a redo of the allocation.
                    EXPECT_EQ(paint->currentDocumentId(), id);
                    EXPECT_EQ(paint->currentIdInAllocator(), id);
                    EXPECT_TRUE(paint->isAllocated(id));
                    EXPECT_EQ(paint->merged(id).size(), QSize(64, 64));
                    // The box has its texture now: the action offers no second one.
                    EXPECT_FALSE(allocate->isEnabled());
                }},
            {QStringLiteral("undo the allocation"), [&] { trigger(window->undoAction); },
                [&] {
                    EXPECT_EQ(historyIndex(), madeEditable);
                    EXPECT_TRUE(imageNodes().isEmpty());
                    EXPECT_NE(editorNode(), nullptr);
                    // The box, still selected, has no texture again: the editor shows no
                    // document and offers a new texture.
                    EXPECT_EQ(window->core->selectedObject(), box());
                    EXPECT_EQ(window->core->paintTool()->currentDocumentId(),
                        LayerMgr::DUMMY_DOCUMENT_ID);
                    EXPECT_TRUE(allocate->isEnabled());
                }},
        },
        interleaved());
}

} // namespace
