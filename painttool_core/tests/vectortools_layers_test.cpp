// The vector tools on real documents: the facade double with the layer manager and a 200 x 200
// document, the undo facade on a stack of the case's own. Commits become "Vector drawing" steps
// of the current layer, refused commits show the document's box and are reloaded away, and
// "Create New Shape" gives every primitive a layer of its own.

#include "facadedouble.h"
#include "layerstestsupport.h"
#include "vectortooltestsupport.h"

#include "options/comboboxoption.h"
#include "document/layeradapter.h"
#include "tools/arrowtool.h"
#include "tools/shapetool.h"
#include "vector/khv_modes.h"

#include <QAction>

#include <gtest/gtest.h>

#include <memory>

using namespace VectorToolTestSupport;

namespace {

const int DocumentId = 1;

// The curves of the main shape of the document's layer at position.
int layerCurves(KHDocument *document, int position)
{
    VectorLayer *vector = document->layerGroup(position)->vectorLayer();
    return vector && vector->hasShape() ? vector->shape()->impl()->curves.size() : 0;
}

class VectorToolsOnLayers : public testing::Test
{
protected:
    void SetUp() override
    {
        UndoStack::instance()->setStack(nullptr);
        UndoStack::instance()->setStack(&stack);
        facade = std::make_unique<FacadeDouble>();
        manager = facade->createTool<LayerMgr>();
        facade->setLayerManager(manager, manager);
        facade->registerTopVisualisationTarget(&overlay);
        arrow = facade->createTool<ArrowTool>();
        shapes = facade->createTool<ShapeTool>();
        manager->slotSetImageList(DocumentId, LayerList({transparent(QSize(200, 200))}));
        document = manager->document(DocumentId);
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(manager->currentDocument(), document);
    }
    void TearDown() override
    {
        facade.reset();
        UndoStack::instance()->setStack(nullptr);
    }

    void polyline(const QList<QPoint> &points)
    {
        arrow->polylineModeAction()->trigger();
        Pointer pointer(*arrow);
        for (const QPoint &p : points)
            pointer.click(p);
    }

    int copyCurves() const
    {
        VectorLayer *copy = arrow->workingCopy();
        return copy->hasShape() ? copy->shape()->impl()->curves.size() : 0;
    }

    QUndoStack stack;
    PromptRecorder prompts;
    OverlayRecorder overlay;
    std::unique_ptr<FacadeDouble> facade;
    LayerMgr *manager = nullptr;
    ArrowTool *arrow = nullptr;
    ShapeTool *shapes = nullptr;
    KHDocument *document = nullptr;
};

} // namespace

TEST_F(VectorToolsOnLayers, EveryArrowReleaseIsAVectorDrawingStepAndUndoReloadsTheCopy)
{
    polyline({{10, 10}, {60, 10}, {60, 60}});
    ASSERT_EQ(stack.count(), 3);
    for (int i = 0; i < stack.count(); ++i)
        EXPECT_EQ(stack.command(i)->text(), QStringLiteral("Vector drawing")) << i;
    EXPECT_EQ(layerCurves(document, 0), 2);
    // The layer keeps the blob without decorations.
    VectorLayer *stored = document->layerGroup(0)->vectorLayer();
    ASSERT_TRUE(stored->hasShape());
    EXPECT_FALSE(stored->shape()->visualisationMode());

    // One undo takes the second curve away, in the layer and, through the reload event, in the
    // working copy.
    stack.undo();
    EXPECT_EQ(layerCurves(document, 0), 1);
    EXPECT_EQ(copyCurves(), 1);
    EXPECT_TRUE(prompts.asked.isEmpty());
}

// A redone drawing step is the working copy's too: the next release commits it again, where it
// committed the copy from before the redo over the redone curve.
TEST_F(VectorToolsOnLayers, ARedoneDrawingStepIsTakenUpByTheWorkingCopy)
{
    polyline({{10, 10}, {60, 10}, {60, 60}});
    ASSERT_EQ(layerCurves(document, 0), 2);
    arrow->editAction()->trigger();
    stack.undo();
    ASSERT_EQ(copyCurves(), 1);
    stack.redo();
    ASSERT_EQ(layerCurves(document, 0), 2);
    EXPECT_EQ(copyCurves(), 2);

    Pointer(*arrow).click(QPoint(150, 150));
    EXPECT_EQ(layerCurves(document, 0), 2);
    EXPECT_EQ(copyCurves(), 2);
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(VectorToolsOnLayers, ACommitToAHiddenVectorShowsTheBoxAndIsReloadedAway)
{
    polyline({{10, 10}, {60, 10}});
    ASSERT_EQ(layerCurves(document, 0), 1);
    const int steps = stack.count();
    document->selectedLayer().setVisibleVector(false);

    Pointer pointer(*arrow);
    pointer.click(QPoint(60, 60));
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked.first().title, QStringLiteral("Information"));
    EXPECT_EQ(prompts.asked.first().text,
        QStringLiteral(
            "The vector drawing is hidden on current layer. Please show vector and try again."));
    EXPECT_EQ(stack.count(), steps);
    EXPECT_EQ(layerCurves(document, 0), 1);
    // The edit is gone from the working copy too: the reload finds the hidden drawing withheld.
    EXPECT_EQ(copyCurves(), 0);
    // Shown again, the next reload brings back the layer's one curve.
    document->selectedLayer().setVisibleVector(true);
    sendLayerEvent(*arrow, 102);
    EXPECT_EQ(copyCurves(), 1);
}

TEST_F(VectorToolsOnLayers, ALayerLeavingTheSelectionLetsTheCopyGoAndCommitsNothing)
{
    polyline({{10, 10}, {60, 10}});
    ASSERT_EQ(copyCurves(), 1);
    const int steps = stack.count();
    const int shown = overlay.blobs.size();
    manager->setSelectedLayerChecked(DocumentId, false);
    // 1100 empties the copy and the overlay (the reload that follows it reads again).
    bool emptied = false;
    for (int i = shown; i < overlay.blobs.size(); ++i) {
        VectorLayer scene;
        scene.deserealize(overlay.blobs.at(i));
        emptied = emptied || !scene.hasShape();
    }
    EXPECT_TRUE(emptied);
    // Nothing was committed on the way: the layer keeps its curve.
    EXPECT_EQ(stack.count(), steps);
    EXPECT_EQ(layerCurves(document, 0), 1);
}

TEST_F(VectorToolsOnLayers, CreateNewShapeGivesEveryPrimitiveALayerOfItsOwn)
{
    shapes->creationModeOption()->setCurrentIndex(0);
    shapes->activate();
    Pointer pointer(*shapes);
    pointer.stroke({{10, 10}, {40, 30}});
    pointer.stroke({{50, 50}, {90, 80}});
    pointer.stroke({{100, 20}, {150, 60}});
    ASSERT_EQ(document->layersCount(), 4);
    EXPECT_EQ(layerCurves(document, 0), 0);
    for (int position = 1; position < 4; ++position)
        EXPECT_EQ(layerCurves(document, position), 4) << position;
    // A flat drag adds no layer.
    pointer.stroke({{10, 150}, {90, 150}});
    EXPECT_EQ(document->layersCount(), 4);
}

TEST_F(VectorToolsOnLayers, AddToCurrentShapePutsEveryPrimitiveIntoTheCurrentLayer)
{
    shapes->activate();
    Pointer pointer(*shapes);
    pointer.stroke({{10, 10}, {40, 30}});
    pointer.stroke({{50, 50}, {90, 80}});
    pointer.stroke({{100, 20}, {150, 60}});
    EXPECT_EQ(document->layersCount(), 1);
    EXPECT_EQ(layerCurves(document, 0), 12);
    EXPECT_EQ(stack.count(), 3);
}

TEST_F(VectorToolsOnLayers, CreateNewShapeDrawsIntoTheNewLayerWhenTheCurrentOneHidesItsVector)
{
    document->selectedLayer().setVisibleVector(false);
    shapes->creationModeOption()->setCurrentIndex(0);
    shapes->activate();
    Pointer pointer(*shapes);
    pointer.stroke({{10, 10}, {40, 30}});
    // The new layer is the selected one by the time the rectangle is committed.
    ASSERT_EQ(document->layersCount(), 2);
    EXPECT_EQ(layerCurves(document, 1), 4);
    EXPECT_EQ(layerCurves(document, 0), 0);
    EXPECT_TRUE(prompts.asked.isEmpty());
}
