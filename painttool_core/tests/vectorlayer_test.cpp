// The vector layer's generic items and blob: the stream's fields, the round trip through the
// factory, items taken out before a read, the guarded reading of hostile blobs, and the
// conversion of widget mouse events into scene events.

#include "genericvectoritem.h"
#include "griditem.h"
#include "guideitem.h"
#include "vectorlayer.h"

#include <QBuffer>
#include <QDataStream>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QByteArray streamOf(const VectorLayer &layer)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << layer;
    return bytes;
}

// A blob from hand-written stream bytes.
template<typename Writer>
QByteArray blobOf(Writer write)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        write(out);
    }
    return qCompress(bytes);
}

TEST(VectorLayerTest, AnEmptyLayerStreamsNineBytes)
{
    VectorLayer layer;
    EXPECT_EQ(streamOf(layer), QByteArray::fromHex("010000000000000000"));
    EXPECT_EQ(layer.serealize().left(4), QByteArray::fromHex("00000009"));
}

TEST(VectorLayerTest, ItemsRoundTripByClassId)
{
    VectorLayer source;
    auto *guide = new GuideItem(QPoint(12, 0), 300, Qt::Vertical);
    guide->setColor(Qt::red);
    auto *grid = new GridItem(40, 4);
    grid->resize(QSize(80, 60));
    grid->setColor(Qt::gray);
    source.addGenericItem(guide);
    source.addGenericItem(grid);

    VectorLayer reader;
    QSignalSpy rects(&reader, &VectorLayer::rectsUpdated);
    ASSERT_TRUE(reader.deserealize(source.serealize()));
    ASSERT_EQ(reader.genericItems().size(), 2);
    EXPECT_EQ(rects.count(), 1);
    auto *readGuide = dynamic_cast<GuideItem *>(reader.genericItems()[0]);
    auto *readGrid = dynamic_cast<GridItem *>(reader.genericItems()[1]);
    ASSERT_NE(readGuide, nullptr);
    ASSERT_NE(readGrid, nullptr);
    EXPECT_EQ(readGuide->line(), QLineF(12, 0, 12, 300));
    EXPECT_TRUE(readGuide->isVertical());
    EXPECT_EQ(readGuide->color(), QColor(Qt::red));
    EXPECT_EQ(readGuide->scene(), &reader);
    EXPECT_EQ(readGrid->size(), QSize(80, 60));
    EXPECT_EQ(readGrid->step(), 10);
    EXPECT_EQ(readGrid->verticalLines().keys(), QList<int>({10, 20, 30, 40, 50, 60, 70}));
    EXPECT_EQ(reader.serealize(), source.serealize());
}

TEST(VectorLayerTest, ReadingReplacesItemsButNotOnesTakenOutBefore)
{
    VectorLayer layer;
    auto *kept = new GuideItem(QPoint(0, 10), 100, Qt::Horizontal);
    layer.addGenericItem(kept);
    layer.addGenericItem(new GuideItem(QPoint(0, 20), 100, Qt::Horizontal));
    layer.takeGenericItem(kept);
    EXPECT_EQ(kept->scene(), nullptr);

    VectorLayer other;
    other.addGenericItem(new GridItem(50, 5));
    ASSERT_TRUE(layer.deserealize(other.serealize()));
    ASSERT_EQ(layer.genericItems().size(), 1);
    EXPECT_EQ(layer.genericItems().first()->classId(), QStringLiteral("GridItem"));
    // The taken item lives on and can be added again.
    layer.addGenericItem(kept);
    EXPECT_EQ(kept->line().y1(), 10);
    layer.removeGenericItem(kept);
    EXPECT_EQ(layer.genericItems().size(), 1);
    delete kept;
}

TEST(VectorLayerTest, BlobsThatDoNotReadWholeAreRefused)
{
    VectorLayer source;
    source.addGenericItem(new GuideItem(QPoint(0, 10), 100, Qt::Horizontal));
    QByteArray stream;
    {
        QDataStream out(&stream, QIODevice::WriteOnly);
        out << source;
    }
    QByteArray forgedHeader = qCompress(stream);
    // Claims 2 GB uncompressed.
    forgedHeader[0] = char(0x7f);

    const struct
    {
        const char *what;
        QByteArray blob;
    } cases[] = {
        {"empty", QByteArray()},
        {"not compressed", QByteArray("not a blob at all")},
        {"an item cut short", qCompress(stream.left(stream.size() - 5))},
        {"a header beyond the cap", forgedHeader},
        {"an unknown class id", blobOf([](QDataStream &out) {
             out << true << qint32(0) << qint32(1) << QStringLiteral("Teapot") << 1.0;
         })},
        {"an item count the bytes cannot hold", blobOf([](QDataStream &out) {
             out << true << qint32(0) << qint32(100000000);
         })},
        {"a UV shape count the bytes cannot hold", blobOf([](QDataStream &out) {
             out << true << qint32(50000000) << qint32(0);
         })},
        {"shape bytes cut short", blobOf([](QDataStream &out) {
             out << false << quint32(1000) << qint32(0);
         })},
    };
    for (const auto &c : cases) {
        VectorLayer layer;
        auto *item = new GuideItem(QPoint(0, 33), 100, Qt::Horizontal);
        layer.addGenericItem(item);
        QSignalSpy rects(&layer, &VectorLayer::rectsUpdated);
        EXPECT_FALSE(layer.deserealize(c.blob)) << c.what;
        ASSERT_EQ(layer.genericItems().size(), 1) << c.what;
        EXPECT_EQ(layer.genericItems().first(), item) << c.what;
        EXPECT_EQ(item->line().y1(), 33) << c.what;
        EXPECT_EQ(rects.count(), 0) << c.what;
    }
}

TEST(VectorLayerTest, ShapeBytesAreReadPastAndTheItemsStillRead)
{
    const QByteArray blob = blobOf([](QDataStream &out) {
        out << false << QByteArray("shape") << qint32(1) << QByteArray("uv island") << qint32(1)
            << QStringLiteral("GuideItem") << QLineF(0, 7, 50, 7) << quint32(1)
            << QColor(Qt::red);
    });
    VectorLayer layer;
    ASSERT_TRUE(layer.deserealize(blob));
    ASSERT_EQ(layer.genericItems().size(), 1);
    EXPECT_EQ(static_cast<GuideItem *>(layer.genericItems().first())->line(), QLineF(0, 7, 50, 7));
    // Written back without shapes.
    EXPECT_EQ(streamOf(layer).left(9), QByteArray::fromHex("010000000000000001"));
}

TEST(GenericVectorItemFactoryTest, MakesTheClassesJoinedByClassId)
{
    std::unique_ptr<GenericVectorItem> guide(
        GenericVectorItemFactory::createObject(QStringLiteral("GuideItem")));
    std::unique_ptr<GenericVectorItem> grid(
        GenericVectorItemFactory::createObject(QStringLiteral("GridItem")));
    ASSERT_NE(dynamic_cast<GuideItem *>(guide.get()), nullptr);
    ASSERT_NE(dynamic_cast<GridItem *>(grid.get()), nullptr);
    EXPECT_EQ(GenericVectorItemFactory::createObject(QStringLiteral("guideitem")), nullptr);

    GenericVectorItemFactory::registerClass(
        QStringLiteral("TestRuleItem"), [] { return new GridItem(nullptr); });
    std::unique_ptr<GenericVectorItem> joined(
        GenericVectorItemFactory::createObject(QStringLiteral("TestRuleItem")));
    EXPECT_NE(joined, nullptr);
}

TEST(VectorLayerTest, MouseEventsReachTheSceneAsSceneEvents)
{
    QMouseEvent press(QEvent::MouseButtonDblClick, QPointF(12.5, 7.25), Qt::LeftButton,
        Qt::LeftButton, Qt::ShiftModifier);
    std::unique_ptr<QGraphicsSceneMouseEvent> converted(
        VectorLayer::toGraphicsSceneMouseEvent(&press));
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->type(), QEvent::GraphicsSceneMouseDoubleClick);
    EXPECT_EQ(converted->scenePos(), QPointF(12.5, 7.25));
    EXPECT_EQ(converted->lastScenePos(), QPointF(12.5, 7.25));
    EXPECT_EQ(converted->pos(), QPointF(0, 0));
    EXPECT_EQ(converted->lastPos(), QPointF(0, 0));
    EXPECT_EQ(converted->buttonDownScenePos(Qt::LeftButton), QPointF(12.5, 7.25));
    EXPECT_EQ(converted->modifiers(), Qt::ShiftModifier);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(VectorLayer::toGraphicsSceneMouseEvent(reinterpret_cast<QMouseEvent *>(&key)),
        nullptr);

    // A press on a movable guide grabs it and a move drags it.
    VectorLayer layer;
    layer.setSceneRect(0, 0, 100, 100);
    auto *guide = new GuideItem(QPoint(0, 40), 100, Qt::Horizontal);
    layer.addGenericItem(guide);
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(50, 41), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    layer.event(&down);
    EXPECT_EQ(layer.mouseGrabberItem(), guide);
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 61), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    layer.event(&move);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(50, 61), Qt::LeftButton, Qt::NoButton,
        Qt::NoModifier);
    layer.event(&up);
    EXPECT_GT(guide->line().y1(), 40);
}

} // namespace
