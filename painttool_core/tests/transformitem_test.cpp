// The tools' control item in every kind: pixmap sizes, bounding rectangles, drawing in device
// pixels (the polygon's triple outline at two zooms), its records in vector-layer blobs read back
// through the item factory, and the records it refuses: cut ones and counts or pictures beyond
// the bytes, without allocating for them.

#include "vector/genericvectoritem.h"
#include "base/transformcursorbuilder.h"
#include "vector/transformitem.h"
#include "vector/vectorlayer.h"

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

// A picture of the size filled with the colour.
QPixmap filledPixmap(int width, int height, const QColor &colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return QPixmap::fromImage(image);
}

// The record of a line item whose pen, second pen or brush is the given one.
QByteArray lineRecordWith(const QPen &pen, const QBrush &brush)
{
    TransformItem item(QLineF(0, 0, 10, 0));
    item.setPos(4, 5);
    item.setPen(pen);
    item.setBrush(brush);
    return recordOf(item);
}

// Reads bytes into a fresh item.
std::unique_ptr<TransformItem> readRecord(const QByteArray &bytes, QDataStream::Status *status)
{
    auto item = std::make_unique<TransformItem>();
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    item->deserialize(in);
    *status = in.status();
    return item;
}

// Replaces the 32-bit value expected at offset by value.
void patchCount(QByteArray &bytes, int offset, quint32 expected, quint32 value)
{
    QDataStream patch(&bytes, QIODevice::ReadWrite);
    patch.setVersion(QDataStream::Qt_5_15);
    patch.device()->seek(offset);
    quint32 found = 0;
    patch >> found;
    ASSERT_EQ(found, expected);
    patch.device()->seek(offset);
    patch << value;
}

// A PNG file whose header announces width x height pixels, with an empty image stream.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    const auto chunk = [](const QByteArray &type, const QByteArray &data) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << quint32(data.size());
        bytes += type + data;
        const QByteArray crcInput = type + data;
        quint32 crc = 0xffffffffu;
        for (char byte : crcInput) {
            crc ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                crc = (crc & 1) ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
        }
        QByteArray tail;
        QDataStream end(&tail, QIODevice::WriteOnly);
        end << (crc ^ 0xffffffffu);
        return bytes + tail;
    };
    QByteArray header;
    {
        QDataStream out(&header, QIODevice::WriteOnly);
        out << width << height << quint8(8) << quint8(6) << quint8(0) << quint8(0) << quint8(0);
    }
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header)
        + chunk("IDAT", QByteArray::fromHex("789c030000000001")) + chunk("IEND", QByteArray());
}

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

TEST(TransformItemTest, RecordsThatCannotBeReadGiveAnEmptyItemOrLeaveItAsItWas)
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
        out << qint32(2) << QPointF(1, 1) << QLineF(0, nan, 1, 1) << QPen() << QPen() << QBrush();
    }
    // Once the position is read, a refused record leaves an empty item there with the default
    // pens, brush and font.
    struct Refused
    {
        const char *name;
        QByteArray bytes;
        QPointF position;
    };
    const Refused refusedAfterPosition[] = {
        {"cut in the pens", whole.left(whole.size() - 6), QPointF(0, 0)},
        {"a pixmap kind without its picture", withKind(1, QPointF(1, 2)) + QByteArray(2, '\0'),
            QPointF(1, 2)},
        {"a polygon kind without its points", withKind(3, QPointF(3, 4)), QPointF(3, 4)},
        {"a line that is not finite", nanLine, QPointF(1, 1)},
    };
    for (const Refused &c : refusedAfterPosition) {
        SCOPED_TRACE(c.name);
        TransformItem item(QLineF(7, 7, 9, 9));
        item.setPen(QPen(Qt::blue, 2));
        item.setFont(QFont(QStringLiteral("Serif"), 31));
        QDataStream in(c.bytes);
        in.setVersion(QDataStream::Qt_5_15);
        item.deserialize(in);
        EXPECT_EQ(in.status(), QDataStream::ReadCorruptData);
        EXPECT_EQ(item.kind(), TransformItem::EmptyKind);
        EXPECT_EQ(item.pos(), c.position);
        EXPECT_TRUE(item.line().isNull());
        EXPECT_EQ(item.pen(), QPen());
        EXPECT_EQ(item.font(), QFont());
    }
    // Without a position there is nowhere to put it: the item stays as it was.
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case unplaced[] = {
        {"cut in the position", whole.left(10)},
        {"a position that is not finite", withKind(0, QPointF(nan, 0))},
    };
    for (const Case &c : unplaced) {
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

TEST(TransformItemTest, APixmapIsSizedByItsType)
{
    // 40 x 20 scaled into the square sizes keeps its 2:1 ratio.
    struct Case
    {
        TransformItem::PixmapType type;
        QSize stored;
    };
    const Case cases[] = {
        {TransformItem::SmallPixmap, QSize(16, 8)},
        {TransformItem::MediumPixmap, QSize(24, 12)},
        {TransformItem::LargePixmap, QSize(32, 16)},
        {TransformItem::UnscaledPixmap, QSize(40, 20)},
        {TransformItem::PixmapType(7), QSize(40, 20)},
    };
    for (const Case &c : cases) {
        const TransformItem item(filledPixmap(40, 20, Qt::red), c.type);
        EXPECT_EQ(item.kind(), TransformItem::PixmapKind);
        EXPECT_EQ(item.pixmap().size(), c.stored) << int(c.type);
        // Centred on the origin.
        EXPECT_EQ(item.boundingRect(),
            QRectF(-c.stored.width() / 2.0, -c.stored.height() / 2.0, c.stored.width(),
                c.stored.height()));
        EXPECT_TRUE(item.acceptHoverEvents());
    }
}

TEST(TransformItemTest, APixmapIsDrawnUnscaledAtItsCentreLessIntegerHalves)
{
    // 17 x 17 at the origin: the centre (0, 0) less (8, 8). The painter is moved by (20, 20) and
    // scaled by 3 so the pixmap lands inside the picture: (20, 20) - (8, 8) = (12, 12), and the
    // scale does not enlarge it.
    TransformItem item(filledPixmap(17, 17, Qt::red), TransformItem::UnscaledPixmap);
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(20, 20);
    painter.scale(3, 3);
    QStyleOptionGraphicsItem option;
    item.paint(&painter, &option);
    painter.end();
    EXPECT_EQ(qAlpha(image.pixel(11, 12)), 0);
    EXPECT_EQ(qAlpha(image.pixel(12, 11)), 0);
    EXPECT_EQ(image.pixel(12, 12), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(28, 28), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(image.pixel(29, 28)), 0);
    EXPECT_EQ(qAlpha(image.pixel(28, 29)), 0);
}

TEST(TransformItemTest, APolygonIsThreeOutlinesOnePixelApartAtAnyZoom)
{
    // The square (10, 10)-(30, 30) drawn clockwise on screen with the frame pen: shifted +1 it
    // lies outside (grey), in place faint light, shifted -1 inside opaque light. Across the left
    // edge at the middle row exactly three pixels are drawn, at every zoom.
    TransformItem item(QPolygonF(QRectF(10, 10, 20, 20)));
    item.setPen(QPen(QColor(128, 128, 128), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    for (int zoom : {1, 3}) {
        SCOPED_TRACE(zoom);
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.scale(zoom, zoom);
        QStyleOptionGraphicsItem option;
        item.paint(&painter, &option);
        painter.end();
        const int edge = 10 * zoom;
        const int row = 20 * zoom;
        int drawn = 0;
        for (int x = edge - 4; x <= edge + 4; ++x)
            drawn += qAlpha(image.pixel(x, row)) != 0;
        EXPECT_EQ(drawn, 3);
        const QColor outside = QColor::fromRgba(image.pixel(edge - 1, row));
        const QColor middle = QColor::fromRgba(image.pixel(edge, row));
        const QColor inside = QColor::fromRgba(image.pixel(edge + 1, row));
        EXPECT_EQ(outside, QColor(128, 128, 128));
        EXPECT_EQ(middle.alpha(), 64);
        EXPECT_NEAR(middle.red(), 221, 3);
        EXPECT_EQ(inside, QColor(221, 221, 221, 255));
        // The top edge too: outside above, inside below.
        EXPECT_EQ(QColor::fromRgba(image.pixel(row, edge - 1)), QColor(128, 128, 128));
        EXPECT_EQ(QColor::fromRgba(image.pixel(row, edge + 1)), QColor(221, 221, 221, 255));
    }
}

TEST(TransformItemTest, EveryKindComesBackFromALayerBlobWithoutTypeCursorOrId)
{
    VectorLayer layer;
    layer.setSceneRect(0, 0, 200, 100);
    TransformCursorBuilder cursors;
    QPen pen(QColor(10, 20, 30), 2.5, Qt::DashLine);
    QBrush brush(QColor(1, 2, 3, 4));

    auto *pixmap = new TransformItem(filledPixmap(40, 20, Qt::blue), TransformItem::SmallPixmap);
    pixmap->setPos(10, 11);
    pixmap->setCursorBuilder(&cursors);
    pixmap->setCursorId(TransformCursorBuilder::Center);
    pixmap->setPen(pen);
    pixmap->setBrush(brush);
    auto *polygon = new TransformItem(QPolygonF({QPointF(1, 2), QPointF(30, 4), QPointF(5, 60)}));
    polygon->setPos(12, 13);
    polygon->setPen(pen);
    QPainterPath shape;
    shape.moveTo(0, 0);
    shape.cubicTo(10, 0, 20, 10, 20, 20);
    auto *path = new TransformItem(shape);
    path->setPos(14, 15);
    path->setBrush(brush);
    auto *text = new TransformItem(QStringLiteral("+90.0\u00b0"));
    text->setFont(QFont(QStringLiteral("Sans"), 13));
    text->setPos(16, 17);
    text->setSecondPen(pen);
    auto *empty = new TransformItem(TransformCursorBuilder::TopLeft);
    empty->setPos(18, 19);
    for (TransformItem *item : {pixmap, polygon, path, text, empty})
        layer.addGenericItem(item);

    VectorLayer read;
    ASSERT_TRUE(read.deserealize(layer.serealize()));
    ASSERT_EQ(read.genericItems().size(), 5);
    QList<TransformItem *> items;
    for (GenericVectorItem *generic : read.genericItems()) {
        EXPECT_EQ(generic->classId(), QStringLiteral("TransformItem"));
        items.append(dynamic_cast<TransformItem *>(generic));
        ASSERT_NE(items.last(), nullptr);
        EXPECT_EQ(items.last()->cursorBuilder(), nullptr);
        EXPECT_EQ(items.last()->cursorId(), TransformCursorBuilder::Default);
    }
    // The pixmap keeps its stored 16 x 8 pixels but not its pen, brush or font, and accepts
    // hover.
    EXPECT_EQ(items[0]->kind(), TransformItem::PixmapKind);
    EXPECT_EQ(items[0]->pos(), QPointF(10, 11));
    EXPECT_EQ(items[0]->pixmap().size(), QSize(16, 8));
    EXPECT_EQ(items[0]->pixmap().toImage().pixel(3, 3), QColor(Qt::blue).rgb());
    EXPECT_EQ(items[0]->pen(), QPen());
    EXPECT_EQ(items[0]->brush(), QBrush());
    EXPECT_EQ(items[0]->font(), QFont());
    EXPECT_TRUE(items[0]->acceptHoverEvents());

    EXPECT_EQ(items[1]->kind(), TransformItem::PolygonKind);
    EXPECT_EQ(items[1]->polygon(), polygon->polygon());
    EXPECT_EQ(items[1]->pos(), QPointF(12, 13));
    EXPECT_EQ(items[1]->pen(), pen);
    EXPECT_FALSE(items[1]->acceptHoverEvents());

    EXPECT_EQ(items[2]->kind(), TransformItem::PathKind);
    EXPECT_EQ(items[2]->path(), shape);
    EXPECT_EQ(items[2]->brush(), brush);

    EXPECT_EQ(items[3]->kind(), TransformItem::TextKind);
    EXPECT_EQ(items[3]->text(), QStringLiteral("+90.0\u00b0"));
    EXPECT_EQ(items[3]->font(), QFont(QStringLiteral("Sans"), 13));
    EXPECT_EQ(items[3]->secondPen(), pen);
    EXPECT_EQ(items[3]->boundingRect(), text->boundingRect());

    EXPECT_EQ(items[4]->kind(), TransformItem::EmptyKind);
    EXPECT_EQ(items[4]->pos(), QPointF(18, 19));
}

TEST(TransformItemTest, ASetterChangingTheKindEmptiesTheOtherGeometry)
{
    TransformItem item(filledPixmap(10, 10, Qt::red), TransformItem::UnscaledPixmap);
    TransformCursorBuilder cursors;
    item.setCursorBuilder(&cursors);
    item.setCursorId(TransformCursorBuilder::TopRight);
    ASSERT_TRUE(item.acceptHoverEvents());
    item.setPolygon(QPolygonF(QRectF(0, 0, 5, 5)));
    EXPECT_EQ(item.kind(), TransformItem::PolygonKind);
    EXPECT_TRUE(item.pixmap().isNull());
    EXPECT_FALSE(item.acceptHoverEvents());
    EXPECT_EQ(item.boundingRect(), QRectF(0, 0, 5, 5));
    // The cursor builder and id stay.
    EXPECT_EQ(item.cursorBuilder(), &cursors);
    EXPECT_EQ(item.cursorId(), TransformCursorBuilder::TopRight);
    item.setText(QStringLiteral("x"));
    EXPECT_TRUE(item.polygon().isEmpty());
    item.setLine(QLineF(0, 0, 1, 1));
    EXPECT_TRUE(item.text().isEmpty());
    EXPECT_EQ(item.kind(), TransformItem::LineKind);
}

TEST(TransformItemTest, AnnouncedCountsAndPicturesBeyondTheBytesGiveAnEmptyItem)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    QList<Case> cases;

    // 2^30 polygon points: the count stands after kind (4) and position (16).
    {
        TransformItem item(QPolygonF(QVector<QPointF> {QPointF(1, 1), QPointF(2, 2)}));
        item.setPos(4, 5);
        QByteArray bytes = recordOf(item);
        patchCount(bytes, 20, 2, 1u << 30);
        cases.append({"2^30 polygon points", bytes});
    }
    // A pen of 2^30 dashes: after kind, position, line (32), the pen's style (2), cosmetic (1),
    // width (8), brush (1 + 11 + 72) and miter limit (8).
    {
        QPen dashed(Qt::red, 2);
        dashed.setDashPattern({1, 2, 3, 4});
        QByteArray bytes = lineRecordWith(dashed, QBrush());
        patchCount(bytes, 4 + 16 + 32 + 2 + 1 + 8 + 84 + 8, 4, 1u << 30);
        cases.append({"2^30 dashes", bytes});
    }
    // A brush of 2^31 gradient stops: after two default pens (116 bytes each) the brush's style
    // (1), colour (11), gradient type, spread, coordinate and interpolation modes (16).
    {
        QLinearGradient gradient(0, 0, 1, 1);
        gradient.setColorAt(0, Qt::red);
        gradient.setColorAt(1, Qt::blue);
        QByteArray bytes = lineRecordWith(QPen(), QBrush(gradient));
        patchCount(bytes, 4 + 16 + 32 + 116 + 116 + 1 + 11 + 16, 2, 1u << 31);
        cases.append({"2^31 gradient stops", bytes});
    }
    // A PNG announcing 100000 x 100000 pixels, as the pixmap and as a texture brush.
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << qint32(1) << QPointF(4, 5) << pngHeaderOnly(100000, 100000);
        cases.append({"a pixmap of 100000 x 100000", bytes});
    }
    {
        QByteArray bytes = lineRecordWith(QPen(), QBrush(filledPixmap(3, 3, Qt::red)));
        // The texture's PNG file, from its signature to the end of its IEND chunk (and CRC),
        // is replaced by one announcing the huge picture.
        const int at = bytes.indexOf(QByteArray("\x89PNG", 4));
        const int end = bytes.indexOf("IEND", at) + 8;
        ASSERT_GT(at, 0);
        bytes.replace(at, end - at, pngHeaderOnly(100000, 100000));
        cases.append({"a texture of 100000 x 100000", bytes});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDataStream::Status status = QDataStream::Ok;
        const auto item = readRecord(c.bytes, &status);
        EXPECT_EQ(status, QDataStream::ReadCorruptData);
        EXPECT_EQ(item->kind(), TransformItem::EmptyKind);
        EXPECT_EQ(item->pos(), QPointF(4, 5));
        EXPECT_TRUE(item->boundingRect().isNull());
    }
}

TEST(TransformItemTest, ATextureBrushAndAPictureThatIsNoPngReadBack)
{
    // A texture brush within bounds reads back through the guarded picture reader.
    QDataStream::Status status = QDataStream::ReadPastEnd;
    const QBrush texture(filledPixmap(3, 2, Qt::green));
    const auto item = readRecord(lineRecordWith(QPen(texture, 3), texture), &status);
    EXPECT_EQ(status, QDataStream::Ok);
    EXPECT_EQ(item->kind(), TransformItem::LineKind);
    EXPECT_EQ(item->brush().style(), Qt::TexturePattern);
    EXPECT_EQ(item->brush().texture().size(), QSize(3, 2));
    EXPECT_EQ(item->pen().brush().style(), Qt::TexturePattern);

    // Bytes that are no PNG leave a pixmap item with a null pixmap, as a picture that fails to
    // load does.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << qint32(1) << QPointF(2, 3) << QByteArray("not a picture");
    }
    const auto broken = readRecord(bytes, &status);
    EXPECT_EQ(status, QDataStream::Ok);
    EXPECT_EQ(broken->kind(), TransformItem::PixmapKind);
    EXPECT_TRUE(broken->pixmap().isNull());
    EXPECT_EQ(broken->boundingRect(), QRectF(0, 0, 0, 0));
}
