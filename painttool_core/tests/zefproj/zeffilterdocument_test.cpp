// The project tool applying a graph to a paint document's layer through the layer manager, as the
// editor's main chain does: an application on every thread of the pass leaves the pixels a pass
// on one thread gives (read in place from an opaque layer, converted from a translucent one) and
// one undo step that brings the picture back, and once committed no buffer of the pass is held;
// a cancel while the progress runs leaves the picture and the history as they were.
#include "effects/zeffiltertool.h"

#include "base/paintchain.h"
#include "chaintestsupport.h"
#include "document/layerlist.h"
#include "layerstestsupport.h"
#include "zefneighbourhoodchains.h"
#include "zefslowgraph.h"
#include "zeftoolprompts.h"

#include "ltzn_nodegraph.h"
#include "ltzn_passbuffer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QSignalSpy>

namespace {

class ZefFilterOnDocument : public LayersFixture
{
protected:
    void TearDown() override
    {
        chain.removeTarget(&committed);
        chain.removeTarget(manager);
        LayersFixture::TearDown();
    }

    // Document 0, current, of one layer holding picture (straight alpha), under the chain's top.
    void openDocument(const QImage &picture)
    {
        manager->slotSetImageList(
            0, LayerList({picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)}));
        KHDocument *document = manager->document(0);
        ASSERT_NE(document, nullptr);
        if (manager->currentDocument() != document)
            manager->editImage(0);
        ASSERT_EQ(manager->currentDocument(), document);
        if (!document->selectedLayer().isValid())
            manager->setLayerChecked(0, 0, true);
        ASSERT_TRUE(document->selectedLayer().isValid());
        if (!chain.contains(manager)) {
            chain.addTarget(manager);
            chain.addTarget(&committed);
        }
        stack.clear();
    }
    // The layer's pixels (premultiplied).
    QImage layerPicture() const
    {
        return manager->document(0)->layerGroup(0)->toLayer()->toImage();
    }
    // Waits until the render has ended and its end has been delivered.
    static bool renderDelivered(ZefFilterTool &tool, QSignalSpy &finished)
    {
        if (!(finished.count() > 0 || finished.wait(60000)))
            return false;
        tool.filterRenderer()->wait();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return true;
    }

    PaintChain chain;
    // The chain's top: what the tool commits, handed on to the layer manager below.
    RecordingTarget committed;
};

TEST_F(ZefFilterOnDocument, AnApplicationIsOneUndoStepWithThePixelsOfAPassOnOneThread)
{
    // Odd sides. An opaque layer is read in place, a translucent one converted to straight alpha;
    // the pass reads the straight pixels either way.
    struct Layer
    {
        const char *name;
        bool opaque;
    };
    const Layer layers[] = {{"opaque layer", true}, {"translucent layer", false}};
    for (const Layer &l : layers) {
        openDocument(ZefChains::oddPicture(157, 93, l.opaque));
        const QImage before = layerPicture().copy();
        const QImage straight = before.convertToFormat(QImage::Format_ARGB32);
        for (const ZefChains::Chain &c : ZefChains::Chains) {
            SCOPED_TRACE(std::string(l.name) + ", " + c.name);
            LTZEFNodes::ZEFNodeGraph graph(nullptr);
            graph.setName(QString::fromLatin1(c.name));
            c.build(graph, straight);
            const QImage single = ZefChains::onePass(graph, straight);
            ASSERT_FALSE(single.isNull());
            ASSERT_NE(single, straight);

            ZefFilterTool tool;
            tool.setCanvas(&chain);
            ToolPrompts prompts;
            QSignalSpy finished(tool.filterRenderer(), &QThread::finished);
            const int index = stack.index();
            const int received = committed.received.size();
            tool.apply(&graph, true);
            ASSERT_TRUE(renderDelivered(tool, finished));
            EXPECT_TRUE(tool.filterRenderer()->completedSucceeded());
            ASSERT_EQ(committed.received.size(), received + 1);
            EXPECT_EQ(committed.received.last().rect, before.rect());
            EXPECT_EQ(ZefChains::firstDifference(committed.received.last().image, single), "same");
            ASSERT_EQ(stack.index(), index + 1);
            EXPECT_EQ(stack.text(index), graph.name());
            if (l.opaque) {
                EXPECT_EQ(ZefChains::firstDifference(layerPicture(),
                              single.convertToFormat(QImage::Format_ARGB32_Premultiplied)),
                    "same");
            }
            EXPECT_FALSE(tool.progress()->isVisible());
            EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();

            stack.undo();
            EXPECT_EQ(ZefChains::firstDifference(layerPicture(), before), "same");
        }
    }
}

// Soft Glow's shape on a layer big enough that the pass's result picture and its blur's memo are
// blocks of their own: once the render is committed to the layer, neither is held, by the graph
// or by the keep of freed pass buffers (the result picture went into it when the tool let go of
// it after the commit), and the layer holds the pass's pixels.
TEST_F(ZefFilterOnDocument, ACommittedRenderLeavesNoPassBufferHeld)
{
    // 301 x 233: a result picture of 280,532 bytes and a colour memo of 561,064.
    const QImage picture = ZefChains::oddPicture(301, 233, true);
    openDocument(picture);
    // The commit reaches the layer manager straight, as in the editor: no recording target above
    // it keeps the result.
    chain.removeTarget(&committed);
    const QImage straight = layerPicture().convertToFormat(QImage::Format_ARGB32);
    LTZEFNodes::ZEFNodeGraph graph(nullptr);
    graph.setName(QStringLiteral("Glow"));
    ZefChains::buildGlow(graph, straight);
    const QImage single = ZefChains::onePass(graph, straight);
    ASSERT_FALSE(single.isNull());
    LTZEFNodes::PassBuffer::releaseKept();

    ZefFilterTool tool;
    tool.setCanvas(&chain);
    ToolPrompts prompts;
    QSignalSpy finished(tool.filterRenderer(), &QThread::finished);
    tool.apply(&graph, true);
    ASSERT_TRUE(renderDelivered(tool, finished));
    EXPECT_TRUE(tool.filterRenderer()->completedSucceeded());
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(ZefChains::firstDifference(
                  layerPicture(), single.convertToFormat(QImage::Format_ARGB32_Premultiplied)),
        "same");
    EXPECT_EQ(graph.filteredImage(), nullptr);
    EXPECT_EQ(graph.passBufferBytes(), 0u);
    EXPECT_EQ(LTZEFNodes::PassBuffer::keptBlocks(), 0);
    EXPECT_EQ(LTZEFNodes::PassBuffer::keptBytes(), 0u);
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();
}

TEST_F(ZefFilterOnDocument, ACancelWhileTheProgressRunsLeavesThePictureAndTheHistory)
{
    // 10 rows of 200 ms for each thread of the pass: two seconds, long enough for a report.
    const QImage original = ZefChains::oddPicture(9, 10 * ZefSlow::passThreads(), true);
    openDocument(original);
    const QImage before = layerPicture().copy();
    ZefSlow::SlowGraph slow(original, 200);
    slow.graph.setName(QStringLiteral("Slow"));

    ZefFilterTool tool;
    tool.setCanvas(&chain);
    ToolPrompts prompts;
    QSignalSpy finished(tool.filterRenderer(), &QThread::finished);
    QSignalSpy progress(tool.filterRenderer(), &ZEfFilterRenderer::progress);
    QSignalSpy deactivated(&tool, &Tool::deactivated);
    tool.apply(&slow.graph, true);
    ASSERT_TRUE(tool.filterRenderer()->isRunning());
    EXPECT_TRUE(tool.progress()->isVisible());

    // The first report reaches the progress bar; then the user cancels.
    ASSERT_TRUE(progress.count() > 0 || progress.wait(20000));
    QCoreApplication::processEvents();
    const int reported = progress.first().first().toInt();
    EXPECT_GT(reported, 0);
    EXPECT_LT(reported, 100);
    EXPECT_EQ(tool.progress()->value(), progress.last().first().toInt());
    emit tool.progress()->canceled();
    EXPECT_FALSE(tool.filterRenderer()->isRunning());
    ASSERT_TRUE(renderDelivered(tool, finished));

    EXPECT_LT(slow.slow->rowsStarted.load(), original.height());
    EXPECT_FALSE(tool.filterRenderer()->completedSucceeded());
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(ZefChains::firstDifference(layerPicture(), before), "same");
    EXPECT_FALSE(tool.progress()->isVisible());
    EXPECT_GE(deactivated.count(), 1);
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();
}

} // namespace
