// The rectangle vector item: its record through the item factory and through a vector-layer
// blob, its bounding rectangle, records that are short or hold coordinates that are no numbers,
// and the fuzz seed of a layer that holds one.

#include "vector/genericrectitem.h"
#include "vector/genericvectoritem.h"
#include "vector/vectorlayer.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// Fixes the stream version so that the bytes do not vary with the Qt in use. Streams that read
// these records back set the same version.
QByteArray recordOf(GenericVectorItem &item)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    item.serialize(stream);
    return bytes;
}

TEST(GenericRectItem, ARectangleWrittenAndReadThroughTheFactoryStaysTheSame)
{
    GenericRectItem written(QRectF(3.5, -2, 40.25, 12));
    EXPECT_EQ(written.classId(), QStringLiteral("RectItem"));
    EXPECT_FALSE(written.flags().testFlag(QGraphicsItem::ItemIsMovable));
    EXPECT_TRUE(written.flags().testFlag(QGraphicsItem::ItemSendsGeometryChanges));
    // Four doubles of 8 bytes make 32, which leaves no room for a class name. A reader has to know
    // the type beforehand, which is why the factory is asked for "RectItem" by name below.
    const QByteArray record = recordOf(written);
    // The record is the rectangle alone: four doubles.
    EXPECT_EQ(record.size(), 32);

    std::unique_ptr<GenericVectorItem> read(
        GenericVectorItemFactory::createObject(QStringLiteral("RectItem")));
    // The cast yields null both for an unknown name that produced nothing and for an item of
    // another type, so one assertion covers both.
    auto *rect = dynamic_cast<GenericRectItem *>(read.get());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->parentItem(), nullptr);
    // The fresh item starts with a null rectangle, so the values compared at the end can only have
    // come from the record.
    EXPECT_TRUE(rect->rect().isNull());
    QDataStream stream(record);
    stream.setVersion(QDataStream::Qt_5_15);
    rect->deserialize(stream);
    EXPECT_EQ(stream.status(), QDataStream::Ok);
    EXPECT_EQ(rect->rect(), QRectF(3.5, -2, 40.25, 12));
}

TEST(GenericRectItem, TheBoundingRectangleReachesTenOutAtTheTopLeftAndTwentyAtTheBottomRight)
{
    struct Case
    {
        QRect rect;
        QRectF bounds;
    };
    // The bounds start 10 further left and up and are 30 wider and higher: (10, 20, 31, 11)
    // becomes x 0, y 10, width 61, height 41. Empty rectangles get the same margins, so their
    // bounds are still 30 by 30.
    const Case cases[] = {{QRect(), QRectF(-10, -10, 30, 30)},
        {QRect(5, 7, 0, 0), QRectF(-5, -3, 30, 30)},
        {QRect(10, 20, 31, 11), QRectF(0, 10, 61, 41)}};
    for (const Case &c : cases) {
        GenericRectItem item;
        item.setRect(c.rect);
        EXPECT_EQ(item.rect(), QRectF(c.rect));
        EXPECT_EQ(item.boundingRect(), c.bounds) << c.rect.x();
    }
}

TEST(GenericRectItem, ARecordCutShortOrNotFiniteLeavesTheItemAndFailsTheStream)
{
    GenericRectItem source(QRectF(1, 2, 3, 4));
    const QByteArray whole = recordOf(source);
    // These two records have the full 32 bytes, so length alone cannot reject them. One spoils the
    // width with NaN, the other the x position with infinity.
    QByteArray notFinite;
    {
        QDataStream stream(&notFinite, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_5_15);
        stream << QRectF(0, 0, std::numeric_limits<double>::quiet_NaN(), 4);
    }
    QByteArray infinite;
    {
        QDataStream stream(&infinite, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_5_15);
        stream << QRectF(std::numeric_limits<double>::infinity(), 0, 4, 4);
    }
    // 31 bytes cut into the last double, 8 bytes hold x alone, and the empty array holds nothing.
    for (const QByteArray &bytes : {whole.left(31), whole.left(8), QByteArray(), notFinite, infinite}) {
        // Starts with values that differ from the source record, so even a partly applied read,
        // such as x alone, would show in the comparison below.
        GenericRectItem item(QRectF(9, 9, 9, 9));
        QDataStream stream(bytes);
        stream.setVersion(QDataStream::Qt_5_15);
        item.deserialize(stream);
        EXPECT_NE(stream.status(), QDataStream::Ok) << bytes.size();
        EXPECT_EQ(item.rect(), QRectF(9, 9, 9, 9)) << bytes.size();
    }
}

TEST(GenericRectItem, ALayerBlobKeepsItsRectangleAndSeedsTheVectorStreamsTarget)
{
    VectorLayer layer(nullptr);
    layer.setSceneRect(QRectF(0, 0, 640, 480));
    layer.addGenericItem(new GenericRectItem(QRectF(120, 80, 200, 150)));
    const QByteArray blob = layer.serealize();
    VectorLayer read(nullptr);
    // Goes through a second layer, so the item found afterwards was built from the blob and is not
    // the one added above.
    ASSERT_TRUE(read.deserealize(blob));
    ASSERT_EQ(read.genericItems().size(), 1);
    auto *item = dynamic_cast<GenericRectItem *>(read.genericItems().first());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->rect(), QRectF(120, 80, 200, 150));

    // The seed: byte 3 (the blob reader) and such a blob.
    QFile seed(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/../../fuzz/corpus/vector_streams/layer_blob_rect_item"));
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    const QByteArray bytes = seed.readAll();
    ASSERT_FALSE(bytes.isEmpty());
    // The remainder picks the reader, so a first byte of 3, 7 or 11 would all pass. The assertion
    // before it keeps at(0) within the array.
    EXPECT_EQ(bytes.at(0) % 4, 3);
    VectorLayer seeded(nullptr);
    // Drops the selector byte, because the layer blob proper starts at the second byte.
    ASSERT_TRUE(seeded.deserealize(bytes.mid(1)));
    ASSERT_EQ(seeded.genericItems().size(), 1);
    auto *seededItem = dynamic_cast<GenericRectItem *>(seeded.genericItems().first());
    ASSERT_NE(seededItem, nullptr);
    EXPECT_EQ(seededItem->rect(), QRectF(120, 80, 200, 150));
}

} // namespace
