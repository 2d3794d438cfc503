// Tool changes through the facade double: a brush-like canvas tool and a transform-like tool
// switched back and forth leave only the active tool's roles connected; activating the current
// tool again reaches no subsystem; in-stack activation restores the previous tool.

#include "facadedouble.h"

#include "document/layermgr.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Records every switch it sees, in order.
class SwitchRecorder : public GenericSubsystem
{
public:
    // Each call becomes one string, such as "+{brush}", so a whole sequence of switches can be
    // compared as a single list.
    void activateTool(const QString &uuid) override { calls.append("+" + uuid); }
    void deactivateTool(const QString &uuid) override { calls.append("-" + uuid); }
    QStringList calls;
};

// Wires the facade once for all tests: a layer manager, two cursor receivers, one transform
// receiver and the two tools. The two helpers then check the state of both tools at once, so a
// role left behind by the inactive one is noticed.
class Switching : public ::testing::Test
{
protected:
    Switching()
    {
        facade.setLayerManager(&layers, nullptr);
        facade.cursorsSubsystem->addReceiver(&innerCanvas);
        facade.cursorsSubsystem->addReceiver(&scrollCanvas);
        // The only transform receiver registered by the fixture, so it is the one the transform
        // tool is expected to get.
        facade.transformInteractor.registerReceiver(QStringLiteral("{layers}"), &layerReceiver, 0);
        brush = facade.createTool<BrushLikeTool>();
        transform = facade.createTool<TransformLikeTool>();
        // The recorder joins the facade's own subsystems and sees the same switches, without
        // affecting the roles.
        facade.addSubsystem(&recorder);
    }

    void expectBrushConnected()
    {
        // The canvas root stays first in both chains and the brush's target follows it. The
        // comparison of whole lists would also catch a target added twice.
        EXPECT_EQ(facade.mainChain.targets(),
            QList<PaintTarget *>({&facade.canvasRoot, &brush->target}));
        EXPECT_EQ(facade.visualisationChain.targets(),
            QList<PaintTarget *>({&facade.canvasRoot, &brush->previewTarget}));
        EXPECT_EQ(brush->canvas, &facade.mainChain);
        EXPECT_EQ(brush->preview, &facade.visualisationChain);
        EXPECT_EQ(brush->layerManager, &layers);
        EXPECT_EQ(facade.eventSubsystem->chain()->eventEndPoint(), &brush->listener);
        EXPECT_EQ(innerCanvas.last(), &brush->cursor);
        EXPECT_EQ(scrollCanvas.last(), &brush->cursor);
        EXPECT_EQ(transform->receiver, nullptr);
        EXPECT_TRUE(brush->isActive());
        EXPECT_FALSE(transform->isActive());
    }

    void expectTransformConnected()
    {
        // Only the root is left, which proves that the brush's target was taken out on its
        // deactivation.
        EXPECT_EQ(facade.mainChain.targets(), QList<PaintTarget *>({&facade.canvasRoot}));
        EXPECT_EQ(facade.visualisationChain.targets(), QList<PaintTarget *>({&facade.canvasRoot}));
        EXPECT_EQ(brush->canvas, nullptr);
        EXPECT_EQ(brush->preview, nullptr);
        EXPECT_EQ(brush->layerManager, nullptr);
        EXPECT_EQ(facade.eventSubsystem->chain()->eventEndPoint(), &transform->listener);
        // The brush's cursor must not linger, so both receivers are back at the default one.
        EXPECT_EQ(innerCanvas.last(), facade.cursorsSubsystem->defaultCursor());
        EXPECT_EQ(scrollCanvas.last(), facade.cursorsSubsystem->defaultCursor());
        EXPECT_EQ(transform->receiver, &layerReceiver);
        EXPECT_FALSE(brush->isActive());
        EXPECT_TRUE(transform->isActive());
    }

    FacadeDouble facade;
    LayerMgr layers;
    CursorRecorder innerCanvas;
    CursorRecorder scrollCanvas;
    FixedReceiver layerReceiver;
    SwitchRecorder recorder;
    BrushLikeTool *brush = nullptr;
    TransformLikeTool *transform = nullptr;
};

TEST_F(Switching, OnlyTheActiveToolsRolesAreConnectedAfterEachSwitch)
{
    EXPECT_EQ(facade.listedTools, QList<Tool *>({brush, transform}));
    // The first round starts with no tool active and the second with the transform tool active, so
    // the brush is also connected after a switch back.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        brush->activate();
        expectBrushConnected();
        transform->activate();
        expectTransformConnected();
    }
    // The brush's deactivation ran completely before the transform tool's activation.
    EXPECT_EQ(recorder.calls,
        QStringList({"+{brush}", "-{brush}", "+{transform}", "-{transform}", "+{brush}",
            "-{brush}", "+{transform}"}));
}

TEST_F(Switching, ActivatingTheCurrentToolAgainCallsNoSubsystem)
{
    brush->activate();
    // Removes the "+{brush}" of the first activation, so that anything recorded from here on comes
    // from the second one.
    recorder.calls.clear();
    // Created after the first activation, so it counts only what the repeated call emits.
    QSignalSpy deactivated(brush, &Tool::deactivated);
    brush->activate();
    EXPECT_TRUE(recorder.calls.isEmpty());
    EXPECT_EQ(deactivated.count(), 0);
    expectBrushConnected();
}

TEST_F(Switching, PaintingWhileActiveUpdatesTheMainChainOnFinish)
{
    brush->activate();
    QImage red(2, 2, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    brush->beginPainting();
    // The canvas is the main chain that activation gave the brush. The 2 by 2 image placed at (3,
    // 3) covers the pixels 3 and 4 in each direction, so (4, 4), read below, is its far corner.
    brush->canvas->commit(red, QRect(3, 3, 2, 2));
    brush->finishPainting();
    // One begin and one finish must reach the facade for a single bracketed stroke.
    EXPECT_EQ(facade.paintBegins, 1);
    EXPECT_EQ(facade.paintFinishes, 1);
    EXPECT_EQ(facade.canvasRoot.image.pixelColor(4, 4), QColor(Qt::red));
}

TEST_F(Switching, InStackActivationRestoresThePreviousTool)
{
    brush->activate();
    // Unlike a plain activation, this one remembers the brush, which deactivateInStack needs in
    // order to bring it back.
    transform->activateInStack();
    EXPECT_EQ(facade.currentUuid(), TransformLikeTool::UUID);
    EXPECT_EQ(facade.eventSubsystem->chain()->eventEndPoint(), &transform->listener);
    // The brush was deactivated on the way and comes back when the temporary tool leaves.
    transform->deactivateInStack();
    EXPECT_EQ(facade.currentUuid(), BrushLikeTool::UUID);
    // The full check matters here: the brush has to regain its targets, cursor and listener, not
    // just be named as current.
    expectBrushConnected();
}

} // namespace
