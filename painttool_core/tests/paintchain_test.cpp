// Paint targets and chains: the base target outside a chain, its first-in first-out queue, the
// passing of a three-target chain down to its root, the vector pass, and the chain's edges.

#include "painttestsupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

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
    QueueVectorTarget top;
    chain.addVectorTarget(&root);
    chain.addTarget(&rasterOnly);
    chain.addVectorTarget(&top);
    QSignalSpy changed(&chain, &PaintChain::imageChanged);

    chain.commitVector(QByteArray("first"), QRect(0, 0, 4, 4));
    chain.commitVector(QByteArray("second"), QRect(1, 1, 4, 4));
    chain.commit(filled(Qt::green), QRect(2, 2, 2, 2));
    chain.updateChain();

    EXPECT_EQ(root.vectorData, QList<QByteArray>({"first", "second"}));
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

} // namespace
