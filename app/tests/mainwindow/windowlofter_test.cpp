// A lofted object made in the main window: with the lofter type listed on the root, "Lofter Tool"
// starts with "Edit Line" as its sub-tool; clicks from the top view, as the scene views deliver
// them to the core, draw four lines around a square; "Add Face" makes a face of the four selected
// lines, "Create Mesh" lofts it, and Escape typed in a scene view ends both tools with the lofted
// mesh shown. A picture of the window with the lofted mesh (lofter.png) is written when
// OVALDRA_SCREENSHOT_DIR names a folder.

#include "editablecubewindowtest.h"

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovmainwindow.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "lton_descriptors.h"
#include "lton_lofter.h"
#include "lton_lofterdrawer.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "lton_tooltables.h"

#include "FacetryMesh.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>
#include <QUndoStack>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QUuid LofterToolRow(QStringLiteral("34231da1-6d07-40d1-8c51-7cbedd394614"));
const QUuid AddFaceRow(QStringLiteral("08f13e66-ef24-4f34-8935-11e809b80080"));
const QUuid CreateMeshRow(QStringLiteral("25e6c965-41c7-4b33-8c1d-97211ec402a0"));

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

class WindowLofter : public EditableCubeWindowTest
{
protected:
    void SetUp() override
    {
        EditableCubeWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        keyboardView = new KeyboardView(window.get());
        // The top view, straight down onto the plane z = 0.
        top.direction = VAZevir::Vector(0.0f, 0.0f, -1.0f);
        top.isPerspective = false;
    }

    const LTOVNodes::ToolDescriptor *row(const QUuid &uuid) const
    {
        const LTOVNodes::ToolDescriptor *found = LTOVNodes::BuiltinTools::find(uuid);
        EXPECT_NE(found, nullptr) << uuid.toString().toStdString();
        return found;
    }

    // The one lofter of the scene, or null.
    LTOVNodes::NodeLofter *lofter() const
    {
        QList<LTOVNodes::NodeLofter *> found;
        core->tracer()->graph()->findNodesWithType(found);
        return found.size() == 1 ? found.first() : nullptr;
    }

    void aimAt(float x, float y) { top.position = VAZevir::Point(x, y, 5.0f); }

    void clickAt(float x, float y)
    {
        aimAt(x, y);
        clickIn(top);
    }

    // The events of a double click as the scene view receives them: press, release, double
    // click, release.
    void doubleClickAt(float x, float y)
    {
        aimAt(x, y);
        clickIn(top);
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(20.0, 20.0), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        core->sceneViewMouseDoubleClick(&twice, &top);
        mouseIn(top, QEvent::MouseButtonRelease, QPoint(20, 20));
        runPendingEvents();
    }

    void typeKey(Qt::Key key)
    {
        QApplication::setActiveWindow(window.get());
        keyboardView->show();
        keyboardView->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), keyboardView) << "the view has no focus";
        QTest::keyClick(keyboardView, key);
        runPendingEvents();
    }

    // A sub-tool row started as the tool browser starts it, on the selected object, with the
    // container its status hands out (kept until the next start).
    void startSubTool(const QUuid &uuid)
    {
        const LTOVNodes::ToolDescriptor *descriptor = row(uuid);
        ASSERT_NE(descriptor, nullptr);
        QList<LTOVNodes::OVNodeGraph *> graphs;
        LTNGObject *selected = core->selectedObject();
        ASSERT_NE(selected, nullptr);
        auto *graph = dynamic_cast<LTOVNodes::OVNodeGraph *>(selected->nodeGraph());
        ASSERT_NE(graph, nullptr);
        graphs.append(graph);
        VAZevir::IParameterContainer *out = nullptr;
        ASSERT_EQ(descriptor->status(
                      QList<const LTOVNodes::OVNodeGraph *>(graphs.begin(), graphs.end()), &out),
            2);
        subToolParams.reset(out);
        core->activateTool(descriptor, {selected}, true, out, false);
        runPendingEvents();
    }

    KeyboardView *keyboardView = nullptr;
    CoreTest::FakeSceneView top;
    std::unique_ptr<VAZevir::IParameterContainer> subToolParams;
};

} // namespace

TEST_F(WindowLofter, FourClickedLinesBecomeAFaceAndALoftedMeshAndEscapeEndsTheTools)
{
    LTOVNodes::OVNodeGraph *root = core->tracer()->graph();
    ASSERT_NE(root, nullptr);
    root->addNodeType(&LTOVNodes::NodeLofter::m_descriptor);

    // "Lofter Tool" on nothing selected makes the lofted object and starts "Edit Line".
    core->activateTool(row(LofterToolRow), {}, false, nullptr, false);
    runPendingEvents();
    ASSERT_NE(core->currentToolDescriptor(), nullptr);
    EXPECT_EQ(core->currentToolDescriptor()->uuid, LofterToolRow);
    LTOVNodes::NodeLofter *node = lofter();
    ASSERT_NE(node, nullptr);
    ASSERT_NE(core->currentSubToolDescriptor(), nullptr);
    EXPECT_EQ(core->currentSubToolDescriptor()->name, QStringLiteral("Edit Line"));
    LTOVNodes::LofterDrawer::LofterShared *shared = LTOVNodes::LofterDrawer::shared(node);
    ASSERT_NE(shared, nullptr);

    // Each line from a corner to the next, finished with a double click there; the last one ends
    // on the first corner, which finishes it.
    const float corners[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int side = 0; side < 4; ++side) {
        clickAt(corners[side][0], corners[side][1]);
        if (side < 3)
            doubleClickAt(corners[side + 1][0], corners[side + 1][1]);
        else
            clickAt(corners[side + 1][0], corners[side + 1][1]);
    }
    ASSERT_EQ(node->polylines.size(), 4u);
    for (int side = 0; side < 4; ++side) {
        const Facetry::PolylineT<Facetry::Vec3> &drawn = node->polylines[std::size_t(side)];
        ASSERT_EQ(drawn.size(), 2u) << side;
        EXPECT_EQ(drawn.getPoint(0), Facetry::Vec3(corners[side][0], corners[side][1], 0)) << side;
        EXPECT_EQ(drawn.getPoint(1), Facetry::Vec3(corners[side + 1][0], corners[side + 1][1], 0))
            << side;
    }
    EXPECT_EQ(node->creaseFlags, std::vector<int>({1, 1, 1, 1}));
    EXPECT_EQ(shared->lineShared.drawingMode, LTOVNodes::Edit);

    // The four lines selected by a window around them, as the top view hands it to the tool.
    LTOVNodes::ITool *editLine = core->currentSubTool();
    ASSERT_NE(editLine, nullptr);
    const VAZevir::Point area[] = {{0.5f, 0.5f, 10}, {-0.5f, -0.5f, 5}, {1.5f, -0.5f, 5},
        {1.5f, 1.5f, 5}, {-0.5f, 1.5f, 5}, {0.5f, 0.5f, 9}, {1000000, 1000000, 1000000}};
    EXPECT_TRUE(editLine->selectEvent(LTOVNodes::SelectAreaWindow, area,
        QFlags<LTOVNodes::IEventSubscriber::ViewFlag>(
            LTOVNodes::IEventSubscriber::OrthographicView)));
    EXPECT_EQ(shared->selectedPolylines.size(), 4u);

    startSubTool(AddFaceRow);
    ASSERT_EQ(node->faces.size(), 1u);
    ASSERT_EQ(node->faceMeshes.size(), 1u);
    EXPECT_TRUE(node->faceMeshes.front());
    EXPECT_EQ(core->undoStack()->text(core->undoStack()->index() - 1), QStringLiteral("Add Face"));

    startSubTool(CreateMeshRow);
    const Facetry::SharedPointer<Facetry::Mesh> lofted = node->shape()->mesh();
    ASSERT_TRUE(lofted);
    EXPECT_GT(lofted->vertexCount(), 4);
    EXPECT_EQ(
        core->undoStack()->text(core->undoStack()->index() - 1), QStringLiteral("Create Object"));

    // The one-shot tools have ended; "Edit Line" runs again under the creator.
    ASSERT_NE(core->currentSubToolDescriptor(), nullptr);
    EXPECT_EQ(core->currentSubToolDescriptor()->name, QStringLiteral("Edit Line"));

    // Escape in a scene view: the line editing is finished and both tools end; the mesh is shown.
    typeKey(Qt::Key_Escape);
    EXPECT_TRUE(shared->finished);
    EXPECT_EQ(core->currentSubTool(), nullptr);
    const LTOVNodes::ToolDescriptor *after = core->currentToolDescriptor();
    EXPECT_TRUE(!after || after->uuid != LofterToolRow);
    EXPECT_EQ(shared->lineShared.drawingMode, LTOVNodes::Normal);
    EXPECT_EQ(node->polylines.size(), 4u);

    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (!target.isEmpty())
        storePicture(QDir(target).filePath(QStringLiteral("lofter.png")));
}
