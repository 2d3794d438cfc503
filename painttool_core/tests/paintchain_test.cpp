// Paint targets and chains: the base target outside a chain, its first-in first-out queue, the
// passing of a three-target chain down to its root, the vector pass, and the chain's edges.

#include "chaintestsupport.h"
#include "canvas/innerpaintcanvas.h"
#include "painttestsupport.h"
#include "canvas/visiblesizelayer.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <ostream>

namespace {

QImage filled(QColor colour, QSize size = QSize(2, 2))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

TEST(PaintTarget, OutsideAChainItHasNoImageNorRectangle)
{
    PaintTarget target;
    EXPECT_TRUE(target.input().isNull());
    EXPECT_TRUE(target.inputRect().isNull());
    EXPECT_EQ(target.paintChain(), nullptr);
}

TEST(PaintTarget, OutputHandsEntriesOnInArrivalOrderWhateverTheRectangle)
{
    PaintTarget target;
    const QImage red = filled(Qt::red);
    const QImage blue = filled(Qt::blue);
    target.chain(red, QRect(0, 0, 2, 2));
    target.chain(blue, QRect(5, 5, 2, 2));
    EXPECT_EQ(target.affectedArea(), QList<QRect>({QRect(0, 0, 2, 2), QRect(5, 5, 2, 2)}));
    // Asking for the second rectangle first still gives the oldest entry.
    EXPECT_EQ(target.output(QRect(5, 5, 2, 2)), red);
    EXPECT_EQ(target.affectedArea(), QList<QRect>({QRect(5, 5, 2, 2)}));
    EXPECT_EQ(target.output(QRect(100, 100, 1, 1)), blue);
    EXPECT_TRUE(target.affectedArea().isEmpty());
}

TEST(PaintTarget, OutputWithNothingQueuedIsANullImageAndChangesNothing)
{
    PaintTarget target;
    EXPECT_TRUE(target.output(QRect(0, 0, 1, 1)).isNull());
    EXPECT_TRUE(target.affectedArea().isEmpty());
    // The queue still works afterwards.
    target.chain(filled(Qt::green), QRect(1, 1, 2, 2));
    EXPECT_EQ(target.affectedArea().size(), 1);
    EXPECT_EQ(target.output(QRect()), filled(Qt::green));
}

TEST(PaintChain, TargetsReadTheRootsImageThroughTheChain)
{
    PaintChain chain;
    DisplayTarget root(QSize(4, 3));
    PaintTarget middle;
    PaintTarget top;
    chain.addTarget(&root);
    chain.addTarget(&middle);
    chain.addTarget(&top);
    EXPECT_EQ(top.paintChain(), &chain);
    EXPECT_EQ(top.input(), root.image);
    EXPECT_EQ(top.inputRect(), QRect(0, 0, 4, 3));
    EXPECT_EQ(chain.previousTarget(&top), &middle);
    EXPECT_EQ(chain.previousTarget(&root), nullptr);
    PaintTarget absent;
    EXPECT_EQ(chain.previousTarget(&absent), nullptr);

    chain.removeTarget(&middle);
    EXPECT_EQ(middle.paintChain(), nullptr);
    EXPECT_EQ(chain.previousTarget(&top), &root);
    chain.removeTarget(&absent);
    EXPECT_EQ(chain.targets(), QList<PaintTarget *>({&root, &top}));
    chain.prependTarget(&middle);
    EXPECT_EQ(chain.targets(), QList<PaintTarget *>({&middle, &root, &top}));
}

TEST(PaintChain, UpdateHandsTwoCommitsDownToTheRootInOrder)
{
    PaintChain chain;
    DisplayTarget root(QSize(8, 8));
    QueueVectorTarget middle;
    PaintTarget top;
    chain.addTarget(&root);
    chain.addTarget(&middle);
    chain.addTarget(&top);
    QSignalSpy changed(&chain, &PaintChain::imageChanged);

    const QImage red = filled(Qt::red);
    const QImage blue = filled(Qt::blue);
    chain.commit(red, QRect(0, 0, 2, 2));
    chain.commit(blue, QRect(1, 1, 2, 2));
    EXPECT_TRUE(middle.affectedArea().isEmpty());
    chain.updateChain();

    // The middle passed on both pairs in order; the root painted them with Source, so the blue
    // square overwrote the red one at (1, 1).
    EXPECT_TRUE(top.affectedArea().isEmpty());
    EXPECT_TRUE(middle.affectedArea().isEmpty());
    EXPECT_EQ(root.received, QList<QRect>({QRect(0, 0, 2, 2), QRect(1, 1, 2, 2)}));
    EXPECT_EQ(root.image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(root.image.pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(root.image.pixelColor(2, 2), QColor(Qt::blue));
    EXPECT_EQ(root.image.pixelColor(3, 3).alpha(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QImage>(), root.image);
}

TEST(PaintChain, MiddleTargetReceivesBothPairsBeforeTheRoot)
{
    // A middle target that records what reaches it, still queueing it for the root.
    struct RecordingTarget : PaintTarget
    {
        void chain(const QImage &image, const QRect &rect) override
        {
            rects.append(rect);
            images.append(image);
            PaintTarget::chain(image, rect);
        }
        QList<QRect> rects;
        QList<QImage> images;
    };
    PaintChain chain;
    DisplayTarget root;
    RecordingTarget middle;
    PaintTarget top;
    chain.addTarget(&root);
    chain.addTarget(&middle);
    chain.addTarget(&top);
    const QImage red = filled(Qt::red);
    const QImage blue = filled(Qt::blue, QSize(3, 1));
    chain.commit(red, QRect(4, 4, 2, 2));
    chain.commit(blue, QRect(0, 0, 3, 1));
    chain.updateChain();
    EXPECT_EQ(middle.rects, QList<QRect>({QRect(4, 4, 2, 2), QRect(0, 0, 3, 1)}));
    EXPECT_EQ(middle.images, QList<QImage>({red, blue}));
    EXPECT_EQ(root.received, middle.rects);
}

TEST(PaintChain, AnEmptyChainCommitsAndAnnouncesNothing)
{
    PaintChain chain;
    QSignalSpy changed(&chain, &PaintChain::imageChanged);
    chain.commit(filled(Qt::red), QRect(0, 0, 2, 2));
    chain.updateChain();
    EXPECT_EQ(changed.count(), 0);

    VectorPaintChain vectorChain;
    QSignalSpy vectorChanged(&vectorChain, &PaintChain::imageChanged);
    vectorChain.commitVector(QByteArray("data"), QRect(0, 0, 1, 1));
    vectorChain.updateChain();
    EXPECT_EQ(vectorChanged.count(), 0);
}

TEST(VectorPaintChain, VectorDataReachesTheFirstVectorTargetAndTheRootIsDrained)
{
    VectorPaintChain chain;
    DisplayTarget root;
    PaintTarget rasterOnly;
    RecordingVectorTarget top;
    chain.addVectorTarget(&root);
    chain.addTarget(&rasterOnly);
    chain.addVectorTarget(&top);
    QSignalSpy changed(&chain, &PaintChain::imageChanged);

    chain.commitVector(QByteArray("first"), QRect(0, 0, 4, 4));
    chain.commitVector(QByteArray("second"), QRect(1, 1, 4, 4));
    chain.commit(filled(Qt::green), QRect(2, 2, 2, 2));
    chain.updateChain();

    // The top's whole content (the second commit replaced the first) reaches the root once per
    // rectangle the top reported.
    EXPECT_EQ(root.vectorData, QList<QByteArray>({"second", "second"}));
    EXPECT_EQ(root.vectorRects, QList<QRect>({QRect(0, 0, 4, 4), QRect(1, 1, 4, 4)}));
    EXPECT_TRUE(top.vectorAffectedArea().isEmpty());
    EXPECT_EQ(root.received, QList<QRect>({QRect(2, 2, 2, 2)}));
    EXPECT_EQ(root.image.pixelColor(2, 2), QColor(Qt::green));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QImage>(), root.image);

    chain.removeVectorTarget(&top);
    EXPECT_FALSE(chain.contains(&top));
    chain.commitVector(QByteArray("third"), QRect(0, 0, 1, 1));
    EXPECT_EQ(root.vectorData.size(), 3);
}

// Chains of every height, each with several commits at the top: the table of shapes.
struct ChainShape
{
    const char *name;
    int plainAbove;
    int commits;
    bool vectorChain;
};

// Failures name the shape.
void PrintTo(const ChainShape &shape, std::ostream *out)
{
    *out << shape.name;
}

const int MaxAbove = 4;

class ChainShapeTest : public ::testing::TestWithParam<ChainShape>
{ };

TEST_P(ChainShapeTest, EveryTargetSeesTheCommitsInOrderAndEveryQueueEndsEmpty)
{
    const ChainShape shape = GetParam();
    std::unique_ptr<PaintChain> chain;
    VectorSurfaceTarget vectorBottom;
    SurfaceTarget plainBottom;
    if (shape.vectorChain) {
        auto *vector = new VectorPaintChain;
        chain.reset(vector);
        vector->addVectorTarget(&vectorBottom);
    } else {
        chain.reset(new PaintChain);
        chain->addTarget(&plainBottom);
    }
    RecordingTarget above[MaxAbove];
    ASSERT_LE(shape.plainAbove, MaxAbove);
    for (int n = 0; n < shape.plainAbove; ++n)
        chain->addTarget(&above[n]);
    QSignalSpy changed(chain.get(), &PaintChain::imageChanged);

    QList<QRect> rects;
    QList<QImage> images;
    for (int n = 0; n < shape.commits; ++n) {
        rects.append(QRect(n, 2 * n, 2 + n, 3));
        images.append(filled(QColor(40 * n, 200, 10), QSize(2 + n, 3)));
        chain->commit(images.last(), rects.last());
    }
    chain->updateChain();

    const QList<ReceivedPair> &atBottom
        = shape.vectorChain ? vectorBottom.received : plainBottom.received;
    // The bottom gets every commit, straight from commit() when it is the top as well.
    QList<QRect> bottomRects;
    for (const ReceivedPair &pair : atBottom)
        bottomRects.append(pair.rect);
    EXPECT_EQ(bottomRects, rects) << shape.name;
    // Every target below the top received each pair in commit order, exactly what the target
    // above handed on.
    for (int n = 0; n + 1 < shape.plainAbove; ++n) {
        ASSERT_EQ(above[n].received.size(), shape.commits) << shape.name << " level " << n;
        for (int c = 0; c < shape.commits; ++c) {
            EXPECT_EQ(above[n].received[c].rect, rects[c]) << shape.name;
            EXPECT_EQ(above[n].received[c].image, above[n + 1].outputs[c]) << shape.name;
        }
    }
    for (int c = 0; c < qMin(shape.commits, atBottom.size()); ++c)
        EXPECT_EQ(atBottom[c].image, images[c]) << shape.name;
    for (PaintTarget *target : chain->targets())
        EXPECT_TRUE(target->affectedArea().isEmpty()) << shape.name;
    ASSERT_EQ(changed.count(), 1) << shape.name;
    EXPECT_EQ(changed[0][0].value<QImage>(),
        shape.vectorChain ? vectorBottom.image : plainBottom.image);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ChainShapeTest,
    ::testing::Values(ChainShape{"bottom only", 0, 0, false},
        ChainShape{"bottom only, committed", 0, 2, false},
        ChainShape{"two targets", 1, 1, false}, ChainShape{"three targets", 2, 2, false},
        ChainShape{"five targets", 4, 3, false}, ChainShape{"vector bottom only", 0, 1, true},
        ChainShape{"vector, three targets", 2, 2, true},
        ChainShape{"three targets, nothing committed", 2, 0, false}),
    [](const ::testing::TestParamInfo<ChainShape> &info) {
        QString name = QString::fromLatin1(info.param.name);
        name.remove(QLatin1Char(' ')).remove(QLatin1Char(','));
        return name.toStdString();
    });

TEST(PaintChain, AnEmptyChainAnswersNullAndDoesNothing)
{
    PaintChain chain;
    QSignalSpy changed(&chain, &PaintChain::imageChanged);
    EXPECT_TRUE(chain.topTarget().isNull());
    EXPECT_TRUE(chain.documentRect().isNull());
    chain.notify();
    chain.updateChain();
    EXPECT_EQ(changed.count(), 0);

    // A vector chain of plain targets only has no vector content to give or take.
    VectorPaintChain vectorChain;
    RecordingTarget plain;
    vectorChain.addTarget(&plain);
    EXPECT_TRUE(vectorChain.topVectorTarget().isEmpty());
    vectorChain.commitVector(QByteArray("lost"), QRect(0, 0, 1, 1));
    EXPECT_TRUE(plain.received.isEmpty());
    VectorPaintChain emptyVector;
    QSignalSpy vectorChanged(&emptyVector, &PaintChain::imageChanged);
    emptyVector.updateChain();
    emptyVector.notify();
    EXPECT_EQ(vectorChanged.count(), 0);
}

TEST(PaintChain, TheTopAndTheDocumentRectangleComeFromTheBottomThroughTheChain)
{
    PaintChain chain;
    SurfaceTarget bottom(QSize(7, 5));
    RecordingTarget top;
    chain.addTarget(&bottom);
    chain.addTarget(&top);
    EXPECT_EQ(chain.topTarget(), bottom.image);
    EXPECT_EQ(chain.documentRect(), QRect(0, 0, 7, 5));
}

TEST(PaintChain, UpdatingFromTheMiddleLeavesTheTopAndEmptiesTheBottom)
{
    PaintChain chain;
    SurfaceTarget bottom;
    RecordingTarget middle;
    RecordingTarget top;
    chain.addTarget(&bottom);
    chain.addTarget(&middle);
    chain.addTarget(&top);
    QSignalSpy changed(&chain, &PaintChain::imageChanged);
    const QImage red = filled(Qt::red);
    top.chain(filled(Qt::blue), QRect(0, 0, 2, 2));
    middle.chain(red, QRect(3, 3, 2, 2));

    chain.updateFromTarget(&middle);
    EXPECT_EQ(top.affectedArea(), QList<QRect>({QRect(0, 0, 2, 2)}));
    EXPECT_TRUE(middle.affectedArea().isEmpty());
    ASSERT_EQ(bottom.received.size(), 1);
    EXPECT_EQ(bottom.received[0].image, red);
    EXPECT_TRUE(bottom.affectedArea().isEmpty());
    EXPECT_EQ(changed.count(), 0);
}

TEST(PaintChain, MembershipEdges)
{
    PaintChain chain;
    PaintChain other;
    RecordingTarget bottom;
    RecordingTarget top;
    RecordingTarget outsider;
    chain.addTarget(&bottom);
    chain.addTarget(&top);
    other.addTarget(&outsider);
    EXPECT_EQ(chain.previousTarget(&bottom), nullptr);
    EXPECT_EQ(chain.previousTarget(&outsider), nullptr);

    // Removing a target that is not in the chain clears its pointer and leaves the list alone.
    chain.removeTarget(&outsider);
    EXPECT_EQ(outsider.paintChain(), nullptr);
    EXPECT_EQ(chain.targets(), QList<PaintTarget *>({&bottom, &top}));

    // Added twice: listed twice, removed once.
    chain.addTarget(&top);
    EXPECT_EQ(chain.targets(), QList<PaintTarget *>({&bottom, &top, &top}));
    chain.removeTarget(&top);
    EXPECT_EQ(chain.targets(), QList<PaintTarget *>({&bottom, &top}));
    EXPECT_TRUE(chain.contains(&top));
    EXPECT_EQ(top.paintChain(), nullptr);
    chain.removeTarget(&top);
    EXPECT_FALSE(chain.contains(&top));

    // A target in two chains points to the one that added it last.
    chain.addTarget(&outsider);
    EXPECT_EQ(outsider.paintChain(), &chain);
    // Destroying a chain leaves its targets alone.
    {
        PaintChain shortLived;
        RecordingTarget survivor;
        shortLived.addTarget(&survivor);
    }
}

// Bottom vector, plain, top vector: the top's content skips the plain target.
TEST(VectorPaintChain, TheTopsContentReachesTheBottomOncePerChangedRectangle)
{
    struct Case
    {
        const char *name;
        QList<QRect> changed;
    };
    const Case cases[] = {
        {"no change", {}},
        {"one rectangle", {QRect(1, 1, 3, 3)}},
        {"three rectangles", {QRect(0, 0, 1, 1), QRect(2, 2, 4, 4), QRect(5, 0, 2, 9)}},
    };
    for (const Case &c : cases) {
        VectorPaintChain chain;
        VectorSurfaceTarget bottom;
        RecordingTarget plain;
        RecordingVectorTarget top;
        chain.addVectorTarget(&bottom);
        chain.addTarget(&plain);
        chain.addVectorTarget(&top);
        bottom.content = "bottom's own";
        top.content = "top";
        top.changed = c.changed;
        chain.updateChain();
        ASSERT_EQ(bottom.vectorReceived.size(), c.changed.size()) << c.name;
        for (int n = 0; n < c.changed.size(); ++n) {
            EXPECT_EQ(bottom.vectorReceived[n].data, QByteArray("top")) << c.name;
            EXPECT_EQ(bottom.vectorReceived[n].rect, c.changed[n]) << c.name;
        }
        EXPECT_EQ(bottom.content, c.changed.isEmpty() ? QByteArray("bottom's own") : "top")
            << c.name;
        // The content is asked for only when a changed rectangle takes it down.
        EXPECT_EQ(top.vectorOutputs, c.changed.isEmpty() ? 0 : 1) << c.name;
    }
}

// The content for the rectangles a target reports goes to the vector target below in one hand-over
// with them all, in their order (a target may read it once for them); the default hand-over
// gives it to vectorChain once per rectangle. A middle target that reports no change is not asked
// for its content, and nothing reaches the bottom from it.
TEST(VectorPaintChain, TheRectanglesOfATargetGoDownInOneHandOver)
{
    // Records each hand-over before the default one runs.
    class HandOverTarget : public RecordingVectorTarget
    {
    public:
        void vectorChainAreas(const QByteArray &data, const QList<QRect> &rects) override
        {
            handOvers.append(rects);
            RecordingVectorTarget::vectorChainAreas(data, rects);
        }
        QList<QList<QRect>> handOvers;
    };
    const QList<QRect> three {QRect(0, 0, 1, 1), QRect(2, 2, 4, 4), QRect(5, 0, 2, 9)};

    VectorPaintChain chain;
    HandOverTarget bottom;
    HandOverTarget middle;
    RecordingVectorTarget top;
    chain.addVectorTarget(&bottom);
    chain.addVectorTarget(&middle);
    chain.addVectorTarget(&top);
    top.content = "top";
    top.changed = three;
    chain.updateChain();
    ASSERT_EQ(middle.handOvers.size(), 1);
    EXPECT_EQ(middle.handOvers.first(), three);
    ASSERT_EQ(middle.vectorReceived.size(), 3);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(middle.vectorReceived[n].data, QByteArray("top"));
        EXPECT_EQ(middle.vectorReceived[n].rect, three[n]);
    }
    // The middle noted the three as its own change: they reach the bottom in one hand-over too.
    ASSERT_EQ(bottom.handOvers.size(), 1);
    EXPECT_EQ(bottom.handOvers.first(), three);
    EXPECT_EQ(bottom.content, QByteArray("top"));
    EXPECT_EQ(top.vectorOutputs, 1);
    EXPECT_EQ(middle.vectorOutputs, 1);

    // Nothing changed since: no target is asked for its content, nothing is handed over.
    chain.updateChain();
    EXPECT_EQ(top.vectorOutputs, 1);
    EXPECT_EQ(middle.vectorOutputs, 1);
    EXPECT_EQ(middle.handOvers.size(), 1);
    EXPECT_EQ(bottom.handOvers.size(), 1);
}

// Three vector targets: what arrives from above is applied before a target's own change and
// content are read, so the bottom gets the middle's content with the rectangles of both.
TEST(VectorPaintChain, ContentFromAboveIsAppliedBeforeAMiddleTargetIsRead)
{
    VectorPaintChain chain;
    VectorSurfaceTarget bottom;
    RecordingVectorTarget middle;
    RecordingVectorTarget top;
    chain.addVectorTarget(&bottom);
    chain.addVectorTarget(&middle);
    chain.addVectorTarget(&top);
    middle.changed = {QRect(9, 9, 1, 1)};
    chain.commitVector("drawn", QRect(0, 0, 2, 2));
    EXPECT_EQ(chain.topVectorTarget(), QByteArray("drawn"));
    chain.updateChain();
    ASSERT_EQ(middle.vectorReceived.size(), 1);
    EXPECT_EQ(middle.vectorReceived[0].data, QByteArray("drawn"));
    EXPECT_EQ(middle.vectorReceived[0].rect, QRect(0, 0, 2, 2));
    ASSERT_EQ(bottom.vectorReceived.size(), 2);
    EXPECT_EQ(bottom.vectorReceived[0].rect, QRect(9, 9, 1, 1));
    EXPECT_EQ(bottom.vectorReceived[1].rect, QRect(0, 0, 2, 2));
    EXPECT_EQ(bottom.vectorReceived[0].data, QByteArray("drawn"));
    EXPECT_EQ(bottom.vectorReceived[1].data, QByteArray("drawn"));
}

// Previews as a tool paints them: the bottom's queue must not keep them all.
TEST(PaintChain, TenThousandPreviewUpdatesLeaveNoPendingEntries)
{
    PaintChain chain;
    SurfaceTarget bottom(QSize(32, 32));
    RecordingTarget middle;
    PaintTarget top;
    chain.addTarget(&bottom);
    chain.addTarget(&middle);
    chain.addTarget(&top);
    const QImage preview = filled(Qt::magenta, QSize(4, 4));
    for (int n = 0; n < 10000; ++n) {
        chain.commit(preview, QRect(n % 28, (n / 28) % 28, 4, 4));
        chain.updateChain();
        middle.received.clear();
        middle.outputs.clear();
        bottom.received.clear();
    }
    EXPECT_TRUE(top.affectedArea().isEmpty());
    EXPECT_TRUE(middle.affectedArea().isEmpty());
    EXPECT_TRUE(bottom.affectedArea().isEmpty());
}

TEST(PaintChain, TheDrawingSurfaceAtTheBottomKeepsNoPreview)
{
    InnerPaintCanvas canvas(nullptr);
    canvas.resize(QSize(20, 20));
    PaintChain chain;
    PaintTarget top;
    chain.addTarget(&canvas);
    chain.addTarget(&top);
    for (int n = 0; n < 50; ++n) {
        chain.commit(filled(Qt::cyan, QSize(3, 3)), QRect(n % 17, 2, 3, 3));
        chain.updateChain();
    }
    EXPECT_TRUE(canvas.affectedArea().isEmpty());
    EXPECT_EQ(canvas.input().pixelColor(16, 2), QColor(Qt::cyan));
    // Dropping its visible-size picture on each change leaves nothing queued there either.
    EXPECT_TRUE(canvas.visibleSizeLayer()->affectedArea().isEmpty());
}

} // namespace
