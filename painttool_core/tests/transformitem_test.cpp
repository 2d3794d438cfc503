// The tools' control item in its line and empty kinds: bounding rectangles, drawing in device
// pixels, and its record in vector-layer blobs read back through the item factory, with the
// records it refuses.

#include "genericvectoritem.h"
#include "transformitem.h"
#include "vectorlayer.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

QByteArray recordOf(TransformItem &item)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    item.serialize(out);
    return bytes;
}

} // namespace

TEST(TransformItemTest, ALineIsBoundedByItsExtentWithAMarginOfTen)
{
    struct Case
    {
        QLineF line;
        QRectF bounds;
    };
    const Case cases[] = {
        {QLineF(0, 0, 100, 0), QRectF(-10, -10, 120, 20)},
        {QLineF(100, 50, 20, 10), QRectF(10, 0, 100, 60)},
        {QLineF(5, 5, 5, 5), QRectF(-5, -5, 20, 20)},
        {QLineF(-3.5, 2, 4.5, -6), QRectF(-13.5, -16, 28, 28)},
    };
    for (const Case &c : cases) {
        const TransformItem item(c.line);
        EXPECT_EQ(item.kind(), TransformItem::LineKind);
        EXPECT_EQ(item.boundingRect(), c.bounds) << c.line.x1() << "," << c.line.y1();
    }
    const TransformItem empty;
    EXPECT_EQ(empty.kind(), TransformItem::EmptyKind);
    EXPECT_TRUE(empty.boundingRect().isNull());
    EXPECT_EQ(empty.classId(), QStringLiteral("TransformItem"));
}

TEST(TransformItemTest, ALineIsDrawnInDevicePixels)
{
    // At four times the scale a pen of width 1 stays one device pixel wide.
    TransformItem item(QLineF(1, 2, 5, 2));
    item.setPen(QPen(Qt::red, 1));
    QImage image(32, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(4, 4);
    QStyleOptionGraphicsItem option;
    item.paint(&painter, &option);
    // The painter comes back as it was.
    EXPECT_EQ(painter.transform(), QTransform::fromScale(4, 4));
    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
    painter.end();
    EXPECT_EQ(image.pixel(12, 8), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(image.pixel(12, 9)), 0);
    EXPECT_EQ(qAlpha(image.pixel(12, 7)), 0);
    EXPECT_EQ(qAlpha(image.pixel(8, 8)), 255);
    EXPECT_EQ(qAlpha(image.pixel(28, 8)), 0);
}

TEST(TransformItemTest, ALineInALayerBlobComesBackThroughTheFactory)
{
    VectorLayer layer;
    layer.setSceneRect(0, 0, 200, 100);
    auto *item = new TransformItem(QLineF(QPointF(10.5, 20), QPointF(150, 80.25)));
    item->setPos(3, 4);
    item->setPen(QPen(QBrush(Qt::red), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    item->setSecondPen(QPen(QColor(1, 2, 3), 2.5, Qt::DashLine));
    item->setBrush(QColor(10, 200, 30, 40));
    layer.addGenericItem(item);
    layer.addGenericItem(new TransformItem());
    const QByteArray blob = layer.serealize();

    VectorLayer read;
    ASSERT_TRUE(read.deserealize(blob));
    ASSERT_EQ(read.genericItems().size(), 2);
    auto *line = dynamic_cast<TransformItem *>(read.genericItems().at(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->kind(), TransformItem::LineKind);
    EXPECT_EQ(line->line(), item->line());
    EXPECT_EQ(line->pos(), QPointF(3, 4));
    EXPECT_EQ(line->pen(), item->pen());
    EXPECT_EQ(line->secondPen(), item->secondPen());
    EXPECT_EQ(line->brush(), item->brush());
    EXPECT_EQ(line->boundingRect(), item->boundingRect());
    auto *empty = dynamic_cast<TransformItem *>(read.genericItems().at(1));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->kind(), TransformItem::EmptyKind);
    // Written again, the layer gives the same blob.
    EXPECT_EQ(read.serealize(), blob);
}

TEST(TransformItemTest, RecordsThatCannotBeReadLeaveTheItemAsItWas)
{
    TransformItem source(QLineF(0, 0, 40, 30));
    source.setPen(QPen(Qt::green, 3));
    const QByteArray whole = recordOf(source);

    const auto withKind = [](qint32 kind, const QPointF &position) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << kind << position;
        return bytes;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QByteArray nanLine;
    {
        QDataStream out(&nanLine, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << qint32(2) << QPointF(0, 0) << QLineF(0, nan, 1, 1) << QPen() << QPen() << QBrush();
    }
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"cut in the pens", whole.left(whole.size() - 6)},
        {"cut in the position", whole.left(10)},
        {"a pixmap kind", withKind(1, QPointF(1, 1)) + QByteArray(16, '\0')},
        {"a polygon kind", withKind(3, QPointF(1, 1))},
        {"a position that is not finite", withKind(0, QPointF(nan, 0))},
        {"a line that is not finite", nanLine},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TransformItem item(QLineF(7, 7, 9, 9));
        item.setPen(QPen(Qt::blue, 2));
        QDataStream in(c.bytes);
        in.setVersion(QDataStream::Qt_5_15);
        item.deserialize(in);
        EXPECT_NE(in.status(), QDataStream::Ok);
        EXPECT_EQ(item.line(), QLineF(7, 7, 9, 9));
        EXPECT_EQ(item.pen(), QPen(Qt::blue, 2));
        EXPECT_EQ(item.kind(), TransformItem::LineKind);
    }

    // A kind no item has gives an empty item at the position read, and nothing more is read.
    TransformItem item(QLineF(7, 7, 9, 9));
    const QByteArray unknown = withKind(9, QPointF(5, 6)) + QByteArray("tail");
    QDataStream in(unknown);
    in.setVersion(QDataStream::Qt_5_15);
    item.deserialize(in);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_EQ(item.kind(), TransformItem::EmptyKind);
    EXPECT_EQ(item.pos(), QPointF(5, 6));
    EXPECT_TRUE(item.boundingRect().isNull());
    EXPECT_EQ(in.device()->bytesAvailable(), 4);
}
