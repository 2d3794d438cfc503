// The crop frame item painted through a vector layer offscreen at several zooms (device-pixel
// lines and handles, thirds lines, the dimmed surround), its record written and read back, and
// the bounded pen and brush readers that guard item records against damaged counts.

#include "vector/cropitem.h"
#include "vector/genericvectoritem.h"
#include "vector/itemstreams.h"
#include "skintestsupport.h"
#include "vector/vectorlayer.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The scene of a layer holding one frame item over a canvas, rendered at zoom into an image of
// the canvas's device size.
QImage render(const QRect &canvas, const QRect &frame, double zoom, CropItem **made = nullptr)
{
    VectorLayer layer(nullptr);
    layer.setSceneRect(canvas);
    auto *item = new CropItem(nullptr);
    item->setOuterRect(canvas);
    item->setInnerRect(frame);
    layer.addGenericItem(item);
    if (made)
        *made = item;
    const QSize size(qRound(canvas.width() * zoom), qRound(canvas.height() * zoom));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    layer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(canvas));
    painter.end();
    return image;
}

QColor at(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

const QColor Frame(128, 128, 128);

bool isDim(const QColor &c)
{
    return c.alpha() == 64 && qAbs(c.red() - 128) <= 4;
}

// Reads a pen's (pen) or a brush's record followed by the marker 7 with the readers that check
// the bytes first: whether they read it. A refused record leaves the stream corrupt, nothing
// read and the pen and brush as they were; a read one is taken exactly, up to the marker.
bool readMarkedRecord(const QByteArray &bytes, bool pen, QPen &readPen, QBrush &readBrush)
{
    const QPen penBefore = readPen;
    const QBrush brushBefore = readBrush;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    const bool read
        = pen ? itemstreams::readPen(in, readPen) : itemstreams::readBrush(in, readBrush);
    if (!read) {
        EXPECT_EQ(in.status(), QDataStream::ReadCorruptData);
        EXPECT_EQ(in.device()->pos(), 0) << "nothing is read";
        EXPECT_EQ(readPen, penBefore);
        EXPECT_EQ(readBrush, brushBefore);
        return false;
    }
    qint32 after = 0;
    in >> after;
    EXPECT_EQ(after, 7) << "the reader took exactly the record";
    return true;
}

// The record Qt writes of the pen (pen) or of the brush.
QByteArray recordOf(bool pen, const QPen &p, const QBrush &b)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    if (pen)
        out << p;
    else
        out << b;
    return bytes;
}

// The record of a pen of width 2 with the brush (pen) or of the brush, followed by the marker 7.
QByteArray markedRecordOf(bool pen, const QBrush &brush)
{
    QByteArray bytes = recordOf(pen, QPen(brush, 2), brush);
    QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    out.setVersion(QDataStream::Qt_5_15);
    out << qint32(7);
    return bytes;
}

// A record written from what the readers read reads again into a pen or brush that writes the
// same record.
void expectWrittenRecordReadsBackTheSame(const QByteArray &written, bool pen)
{
    QDataStream back(written);
    back.setVersion(QDataStream::Qt_5_15);
    QPen againPen;
    QBrush againBrush;
    ASSERT_TRUE(
        pen ? itemstreams::readPen(back, againPen) : itemstreams::readBrush(back, againBrush));
    EXPECT_EQ(recordOf(pen, againPen, againBrush), written);
}

} // namespace

TEST(CropFrameItem, LinesAndHandlesAreOneDevicePixelAtEveryZoom)
{
    ScopedSkinValues skin;
    skin.set(QStringLiteral("transform_center"), QVariant());
    for (const double zoom : {1.0, 2.0, 0.5}) {
        // The frame (20, 20, 120, 60) of a 200 x 100 canvas, in device pixels.
        const QRect device(
            qRound(20 * zoom), qRound(20 * zoom), qRound(120 * zoom), qRound(60 * zoom));
        const QImage image = render(QRect(0, 0, 200, 100), QRect(20, 20, 120, 60), zoom);
        const int y = device.top() + device.height() / 6;
        SCOPED_TRACE(zoom);
        // Left side: dimmed outside, the frame line, the light line, then the clear inside.
        EXPECT_TRUE(isDim(at(image, device.left() - 1, y)));
        EXPECT_EQ(at(image, device.left(), y), Frame);
        EXPECT_EQ(at(image, device.left() + 1, y).alpha(), 64);
        EXPECT_GT(at(image, device.left() + 1, y).red(), 200);
        EXPECT_EQ(at(image, device.left() + 2, y).alpha(), 0);
        // The first vertical thirds line with its light line to the left.
        const int third = device.left() + device.width() / 3;
        EXPECT_EQ(at(image, third, y), Frame);
        EXPECT_EQ(at(image, third - 1, y).alpha(), 64);
        EXPECT_EQ(at(image, third + 1, y).alpha(), 0);
        // The top-left handle: 5 x 5 white around a 3 x 3 black square with a white centre.
        const QPoint corner = device.topLeft();
        EXPECT_EQ(at(image, corner.x() - 2, corner.y() - 2), QColor(Qt::white));
        EXPECT_EQ(at(image, corner.x() + 2, corner.y() + 2), QColor(Qt::white));
        EXPECT_EQ(at(image, corner.x() - 1, corner.y() - 1), QColor(Qt::black));
        EXPECT_EQ(at(image, corner.x(), corner.y()), QColor(Qt::white));
        EXPECT_TRUE(isDim(at(image, corner.x() - 3, corner.y() - 3)));
        // The middle of the top side carries a handle too.
        const int middle = int(std::lround((device.left() + device.right()) / 2.0));
        EXPECT_EQ(at(image, middle, device.top() - 1), QColor(Qt::black));
    }
}

TEST(CropFrameItem, NarrowFramesHaveNoThirdsLinesAcrossThem)
{
    ScopedSkinValues skin;
    skin.set(QStringLiteral("transform_center"), QVariant());
    // Two device pixels wide and 40 high: no vertical thirds line (which would lighten the
    // dimmed column left of the frame); 40 wide and 2 high: no horizontal one above the frame.
    const QImage tall = render(QRect(0, 0, 100, 100), QRect(50, 20, 2, 40), 1.0);
    // Rows clear of the handles (at the corners and the side middles).
    for (int y = 24; y < 37; ++y)
        EXPECT_TRUE(isDim(at(tall, 49, y))) << y;
    const QImage wide = render(QRect(0, 0, 100, 100), QRect(20, 50, 40, 2), 1.0);
    for (int x = 24; x < 37; ++x)
        EXPECT_TRUE(isDim(at(wide, x, 49))) << x;
    // Six pixels wide has both, two pixels apart.
    const QImage six = render(QRect(0, 0, 100, 100), QRect(50, 20, 6, 40), 1.0);
    EXPECT_EQ(at(six, 52, 30), Frame);
    EXPECT_EQ(at(six, 54, 30), Frame);
    EXPECT_EQ(at(six, 53, 30).alpha(), 64);
}

TEST(CropFrameItem, AFrameOnTheCanvasEdgesLeavesNothingDimmed)
{
    ScopedSkinValues skin;
    skin.set(QStringLiteral("transform_center"), QVariant());
    const QImage image = render(QRect(0, 0, 90, 60), QRect(0, 0, 90, 60), 1.0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_FALSE(isDim(at(image, x, y))) << x << "," << y;
}

TEST(CropFrameItem, ARecordReadIntoAFreshItemPaintsTheSamePicture)
{
    ScopedSkinValues skin;
    QPixmap marker(5, 3);
    marker.fill(Qt::green);
    skin.set(QStringLiteral("transform_center"), marker);
    CropItem *first = nullptr;
    const QImage original = render(QRect(0, 0, 120, 80), QRect(10, 15, 70, 40), 2.0, &first);

    // Through the factory and a whole layer blob, as the on-top chain makes it.
    VectorLayer layer(nullptr);
    layer.setSceneRect(QRect(0, 0, 120, 80));
    auto *item = new CropItem(nullptr);
    item->setPen(QPen(Qt::blue, 3, Qt::DashLine));
    item->setOuterRect(QRect(0, 0, 120, 80));
    item->setInnerRect(QRect(10, 15, 70, 40));
    layer.addGenericItem(item);
    VectorLayer copy(nullptr);
    ASSERT_TRUE(copy.deserealize(layer.serealize()));
    ASSERT_EQ(copy.genericItems().size(), 1);
    auto *read = dynamic_cast<CropItem *>(copy.genericItems().first());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->pen(), item->pen());
    EXPECT_EQ(read->outerPath(), item->outerPath());
    EXPECT_EQ(read->innerPath(), item->innerPath());
    EXPECT_EQ(read->pos(), QPointF(0, 0));

    QImage again(original.size(), QImage::Format_ARGB32_Premultiplied);
    again.fill(Qt::transparent);
    QPainter painter(&again);
    copy.setSceneRect(QRect(0, 0, 120, 80));
    copy.render(&painter, QRectF(again.rect()), QRectF(0, 0, 120, 80));
    painter.end();
    EXPECT_EQ(again, original);
    // The centre marker (5 x 3) sits at the frame's centre: device frame (20, 30, 140, 80),
    // centre (89, 69), marker from (88, 69).
    EXPECT_EQ(at(original, 88, 69), QColor(Qt::green));
    EXPECT_EQ(at(original, 92, 71), QColor(Qt::green));
    EXPECT_NE(at(original, 87, 69), QColor(Qt::green));
}

TEST(CropFrameItem, AShortOrDamagedRecordLeavesTheItemAsItWas)
{
    CropItem source(nullptr);
    source.setOuterRect(QRect(0, 0, 50, 40));
    source.setInnerRect(QRect(5, 5, 20, 20));
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        source.serialize(out);
    }
    for (int length = 0; length < bytes.size(); ++length) {
        CropItem target(nullptr);
        target.setOuterRect(QRect(0, 0, 9, 9));
        target.setInnerRect(QRect(1, 1, 3, 3));
        QByteArray cut = bytes.left(length);
        QDataStream in(&cut, QIODevice::ReadOnly);
        in.setVersion(QDataStream::Qt_5_15);
        target.deserialize(in);
        ASSERT_NE(in.status(), QDataStream::Ok) << length;
        ASSERT_EQ(target.innerPath().boundingRect(), QRectF(1, 1, 3, 3)) << length;
        ASSERT_EQ(target.outerPath().boundingRect(), QRectF(0, 0, 9, 9)) << length;
    }
    // A position that is no number is refused.
    QByteArray damaged = bytes;
    {
        QDataStream patch(&damaged, QIODevice::WriteOnly);
        patch.setVersion(QDataStream::Qt_5_15);
        patch << QPointF(std::nan(""), 0);
    }
    CropItem target(nullptr);
    QDataStream in(&damaged, QIODevice::ReadOnly);
    in.setVersion(QDataStream::Qt_5_15);
    target.deserialize(in);
    EXPECT_NE(in.status(), QDataStream::Ok);
    EXPECT_TRUE(target.outerPath().isEmpty());
}

TEST(CropFrameItem, AnEmptyInnerRectangleLeavesTheInnerPathEmpty)
{
    CropItem item(nullptr);
    item.setInnerRect(QRect(1, 1, 8, 8));
    for (const QRect &empty : {QRect(), QRect(5, 5, 0, 10), QRect(5, 5, 10, -1)}) {
        item.setInnerRect(empty);
        EXPECT_TRUE(item.innerPath().isEmpty());
    }
    item.setOuterRect(QRect(2, 3, 40, 30));
    EXPECT_EQ(item.boundingRect(), QRectF(2, 3, 40, 30));
    EXPECT_EQ(item.classId(), QStringLiteral("CropItem"));
    std::unique_ptr<GenericVectorItem> made(GenericVectorItemFactory::createObject("CropItem"));
    EXPECT_NE(dynamic_cast<CropItem *>(made.get()), nullptr);
}

TEST(ItemStreams, PensAndBrushesReadBackWhileBadCountsAreRefused)
{
    QLinearGradient linear(QPointF(0, 0), QPointF(10, 5));
    linear.setColorAt(0, Qt::red);
    linear.setColorAt(1, Qt::blue);
    QRadialGradient radial(QPointF(3, 3), 7, QPointF(2, 2));
    radial.setColorAt(0.5, Qt::green);
    QConicalGradient conical(QPointF(1, 1), 30);
    conical.setColorAt(0.2, Qt::yellow);
    QPen dashed(Qt::red, 2.5, Qt::CustomDashLine, Qt::RoundCap, Qt::MiterJoin);
    dashed.setDashPattern({1, 2, 3, 4});
    const QList<QPen> pens {QPen(), QPen(Qt::NoPen), dashed, QPen(QBrush(linear), 3),
        QPen(QBrush(radial), 1), QPen(QBrush(conical), 0)};
    for (const QPen &pen : pens) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << pen << pen.brush() << qint32(7);
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        QPen read;
        QBrush brush;
        qint32 after = 0;
        ASSERT_TRUE(itemstreams::readPen(in, read));
        ASSERT_TRUE(itemstreams::readBrush(in, brush));
        in >> after;
        EXPECT_EQ(read, pen);
        EXPECT_EQ(brush, pen.brush());
        EXPECT_EQ(after, 7) << "the reader took exactly the pen and the brush";

        for (int length = 0; length < bytes.size() - 4; ++length) {
            QByteArray cut = bytes.left(length);
            QDataStream short_(cut);
            short_.setVersion(QDataStream::Qt_5_15);
            QPen p;
            QBrush b;
            EXPECT_FALSE(itemstreams::readPen(short_, p) && itemstreams::readBrush(short_, b));
        }
    }

    // A dash count far beyond the bytes: refused without reserving room for it.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << dashed;
    }
    // The count stands after style (2), cosmetic (1), width (8), brush (1 + 11 + 72), miter (8).
    const int countAt = 2 + 1 + 8 + 1 + 11 + 72 + 8;
    {
        QDataStream patch(&bytes, QIODevice::ReadWrite);
        patch.setVersion(QDataStream::Qt_5_15);
        patch.device()->seek(countAt);
        quint32 count = 0;
        patch >> count;
        ASSERT_EQ(count, 4u);
        patch.device()->seek(countAt);
        patch << quint32(0x7fffffff);
    }
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    QPen read(Qt::green);
    EXPECT_FALSE(itemstreams::readPen(in, read));
    EXPECT_EQ(read, QPen(Qt::green));
    EXPECT_EQ(in.status(), QDataStream::ReadCorruptData);

    // A texture brush is not an item's.
    QByteArray texture;
    {
        QDataStream out(&texture, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        QImage tile(2, 2, QImage::Format_ARGB32);
        tile.fill(Qt::red);
        out << QBrush(tile);
    }
    QDataStream textureIn(texture);
    textureIn.setVersion(QDataStream::Qt_5_15);
    QBrush brush;
    EXPECT_FALSE(itemstreams::readBrush(textureIn, brush));
}

// A gradient's stops lie at positions from 0 to 1. Qt's gradient drops a stop outside them and
// puts one whose position is no number before the stops it holds, so that such a gradient reads
// back with its stops in another order each time: the readers refuse both, reading nothing,
// while a stop anywhere from 0 to 1 reads as Qt reads it and writes the same record again.
TEST(ItemStreams, GradientStopsOutsideZeroToOneOrNotANumberAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *name;
        double position;
        bool read;
    };
    const Case cases[] = {
        {"0", 0, true},
        {"1", 1, true},
        {"0.25", 0.25, true},
        {"below 0", -0.5, false},
        {"above 1", 1.5, false},
        {"infinite", inf, false},
        {"minus infinite", -inf, false},
        {"not a number", nan, false},
    };
    // The first of two stops, red at 0.3 and blue at 0.8, is moved to the case's position.
    QLinearGradient gradient(QPointF(0, 0), QPointF(10, 5));
    gradient.setColorAt(0.3, Qt::red);
    gradient.setColorAt(0.8, Qt::blue);
    for (bool pen : {false, true}) {
        const QByteArray bytes = markedRecordOf(pen, QBrush(gradient));
        // The pen's style (2), cosmetic flag (1) and width (8), then the brush's style (1),
        // colour (11), gradient type, spread, coordinate and interpolation modes (16) and the
        // count of stops (4).
        const int firstStop = (pen ? 11 : 0) + 1 + 11 + 16 + 4;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (pen ? " in a pen" : " in a brush"));
            QByteArray patched = bytes;
            {
                QDataStream patch(&patched, QIODevice::ReadWrite);
                patch.setVersion(QDataStream::Qt_5_15);
                patch.device()->seek(firstStop);
                double found = 0;
                patch >> found;
                ASSERT_EQ(found, 0.3);
                patch.device()->seek(firstStop);
                patch << c.position;
            }
            QPen readPen(Qt::green);
            QBrush readBrush(Qt::yellow);
            ASSERT_EQ(readMarkedRecord(patched, pen, readPen, readBrush), c.read);
            if (!c.read)
                continue;
            const QBrush got = pen ? readPen.brush() : readBrush;
            ASSERT_NE(got.gradient(), nullptr);
            // The stops in the order of their positions.
            const QGradientStops expected = c.position < 0.8
                ? QGradientStops {{c.position, QColor(Qt::red)}, {0.8, QColor(Qt::blue)}}
                : QGradientStops {{0.8, QColor(Qt::blue)}, {c.position, QColor(Qt::red)}};
            EXPECT_EQ(got.gradient()->stops(), expected);

            // Written and read again, the record is the same.
            expectWrittenRecordReadsBackTheSame(recordOf(pen, readPen, readBrush), pen);
        }
    }
}

// Qt's reader moves a radial gradient's focal point that lies beyond its radius less a thousandth
// (9.99 for the radius 10 here) onto that circle, and for a negative radius through the centre to
// the other side, so that such a gradient reads back with another focal point each time: the
// readers refuse it, reading nothing, while a focal point Qt keeps reads and writes the same
// record again.
TEST(ItemStreams, RadialGradientsWhoseFocalPointQtWouldMoveAreRefused)
{
    struct Case
    {
        const char *name;
        QPointF centre;
        QPointF focal;
        double radius;
        bool read;
    };
    const QPointF origin(0, 0);
    const Case cases[] = {
        {"inside", origin, QPointF(3, 4), 10, true},
        {"at the centre", origin, QPointF(0, 0), 10, true},
        {"at 9.9 of 10", origin, QPointF(0, -9.9), 10, true},
        {"beyond the radius", origin, QPointF(30, 40), 10, false},
        {"at 9.999 of 10", origin, QPointF(9.999, 0), 10, false},
        {"a negative radius", origin, QPointF(3, 4), -10, false},
        {"a radius 0 with the focal point elsewhere", origin, QPointF(3, 4), 0, false},
        {"a radius 0 with the focal point at the centre", origin, QPointF(0, 0), 0, true},
        // Nearly the same point, as Qt's fuzzy comparison sees it, yet a length above 0.
        {"a negative radius with the focal point a hair from the centre", QPointF(1e6, 1e6),
            QPointF(1e6, 1e6 + 1e-7), -10, false},
        {"a negative radius with the focal point at the centre", QPointF(5, 5), QPointF(5, 5), -10,
            true},
    };
    QRadialGradient gradient(QPointF(0, 0), 10, QPointF(1, 2));
    gradient.setColorAt(0.5, Qt::green);
    for (bool pen : {false, true}) {
        const QByteArray bytes = markedRecordOf(pen, QBrush(gradient));
        // The pen's style (2), cosmetic flag (1) and width (8), then the brush's style (1),
        // colour (11), gradient type, spread, coordinate and interpolation modes (16), the count
        // of stops (4) and the one stop (8 + 11), then the centre (16).
        const int focalAt = (pen ? 11 : 0) + 1 + 11 + 16 + 4 + 19 + 16;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (pen ? " in a pen" : " in a brush"));
            QByteArray patched = bytes;
            {
                QDataStream patch(&patched, QIODevice::ReadWrite);
                patch.setVersion(QDataStream::Qt_5_15);
                patch.device()->seek(focalAt - 16);
                QPointF centre;
                QPointF focal;
                double radius = 0;
                patch >> centre >> focal >> radius;
                ASSERT_EQ(centre, QPointF(0, 0));
                ASSERT_EQ(focal, QPointF(1, 2));
                ASSERT_EQ(radius, 10.0);
                patch.device()->seek(focalAt - 16);
                patch << c.centre << c.focal << c.radius;
            }
            QPen readPen(Qt::green);
            QBrush readBrush(Qt::yellow);
            ASSERT_EQ(readMarkedRecord(patched, pen, readPen, readBrush), c.read);
            if (!c.read)
                continue;
            const QBrush got = pen ? readPen.brush() : readBrush;
            ASSERT_EQ(got.style(), Qt::RadialGradientPattern);
            const auto *radial = static_cast<const QRadialGradient *>(got.gradient());
            EXPECT_EQ(radial->center(), c.centre);
            EXPECT_EQ(radial->focalPoint(), c.focal);
            EXPECT_EQ(radial->radius(), c.radius);

            // Written and read again, the record is the same.
            const QByteArray written = recordOf(pen, readPen, readBrush);
            EXPECT_EQ(written, patched.left(patched.size() - 4));
            expectWrittenRecordReadsBackTheSame(written, pen);
        }
    }
}

// A font reads back as Qt writes it at every stream version the item records use, and the reader
// takes exactly its record; a list of families whose count or strings the bytes cannot hold is
// refused before Qt's reader would reserve room for it.
TEST(ItemStreams, FontsReadBackWhileAListOfFamiliesBeyondTheBytesIsRefused)
{
    QFont plain(QStringLiteral("DejaVu Sans"), 12);
    QFont styled;
    styled.setFamily(QStringLiteral("X"));
    styled.setPixelSize(30);
    styled.setStyleName(QStringLiteral("Bold Italic"));
    styled.setFamilies({QStringLiteral("A"), QStringLiteral("Bee")});
    styled.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
    styled.setWordSpacing(3);
    for (int version : {int(QDataStream::Qt_5_5), int(QDataStream::Qt_5_12),
             int(QDataStream::Qt_5_13), int(QDataStream::Qt_5_15)}) {
        for (const QFont &font : {plain, styled, QFont()}) {
            QByteArray bytes;
            {
                QDataStream out(&bytes, QIODevice::WriteOnly);
                out.setVersion(version);
                out << font << qint32(7);
            }
            QDataStream qt(bytes);
            qt.setVersion(version);
            QFont expected;
            qt >> expected;
            QDataStream in(bytes);
            in.setVersion(version);
            QFont read;
            qint32 after = 0;
            ASSERT_TRUE(itemstreams::readFont(in, read)) << version;
            in >> after;
            EXPECT_EQ(read, expected) << version;
            EXPECT_EQ(read.families(), expected.families()) << version;
            EXPECT_EQ(after, 7) << "the reader took exactly the font, version " << version;
        }
    }

    // The list of families ends the record: its count patched to 2^31 - 1, and a cut string.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << styled;
    }
    // The count of two families, before "A" (4 + 2 bytes) and "Bee" (4 + 6 bytes).
    const int countAt = bytes.size() - 16 - 4;
    ASSERT_EQ(bytes.mid(countAt, 4), QByteArray::fromHex("00000002"));
    QByteArray huge = bytes;
    huge.replace(countAt, 4, QByteArray::fromHex("7fffffff"));
    // The family "X" (4 + 2 bytes) with an odd length: Qt's reader would take none of its bytes
    // and read the list's count from them.
    QByteArray oddFamily = bytes;
    ASSERT_EQ(oddFamily.left(4), QByteArray::fromHex("00000002"));
    oddFamily.replace(0, 4, QByteArray::fromHex("00000001"));
    for (const QByteArray &damaged : {huge, oddFamily, bytes.left(bytes.size() - 1)}) {
        QDataStream in(damaged);
        in.setVersion(QDataStream::Qt_5_15);
        QFont read(QStringLiteral("Kept"));
        EXPECT_FALSE(itemstreams::readFont(in, read));
        EXPECT_NE(in.status(), QDataStream::Ok);
        EXPECT_EQ(read.family(), QStringLiteral("Kept"));
    }
}

TEST(ItemStreams, PensAndBrushesWithATextureReadBackWhole)
{
    QImage tile(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < tile.height(); ++y) {
        for (int x = 0; x < tile.width(); ++x)
            tile.setPixel(x, y, qRgba(40 * x, 80 * y, 200, 255 - 30 * x));
    }
    QBrush texture(tile);
    texture.setColor(QColor(10, 20, 30));
    texture.setTransform(QTransform::fromTranslate(2, 3).rotate(30));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(tile.save(&buffer, "PNG"));
    }
    const auto sameBrush = [&texture, &tile](const QBrush &read) {
        EXPECT_EQ(read.style(), Qt::TexturePattern);
        EXPECT_EQ(read.color(), texture.color());
        EXPECT_EQ(read.transform(), texture.transform());
        EXPECT_EQ(read.textureImage().convertToFormat(QImage::Format_ARGB32), tile);
    };
    struct Case
    {
        const char *name;
        bool pen;
    };
    const Case cases[] = {{"a texture brush", false}, {"a pen with a texture brush", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPen pen(texture, 2.5, Qt::DashLine, Qt::RoundCap, Qt::BevelJoin);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_5_15);
            if (c.pen)
                out << pen;
            else
                out << texture;
            out << qint32(7);
        }
        ASSERT_TRUE(bytes.contains(png)) << "the record holds the tile's PNG file";
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        QPen readPen;
        QBrush readBrush;
        ASSERT_TRUE(c.pen ? itemstreams::readPen(in, readPen, itemstreams::Allowed)
                          : itemstreams::readBrush(in, readBrush, itemstreams::Allowed));
        qint32 after = 0;
        in >> after;
        EXPECT_EQ(after, 7) << "the reader took exactly the record";
        if (c.pen) {
            EXPECT_DOUBLE_EQ(readPen.widthF(), pen.widthF());
            EXPECT_EQ(readPen.style(), pen.style());
            EXPECT_EQ(readPen.capStyle(), pen.capStyle());
            EXPECT_EQ(readPen.joinStyle(), pen.joinStyle());
            sameBrush(readPen.brush());
        } else {
            sameBrush(readBrush);
        }
    }
}

TEST(ItemStreams, StreamsReadingDoublesAsFloatsAreRefused)
{
    // The bytes are looked at as Qt writes doubles at double precision: a stream at single
    // precision reads another record than the one checked (the texture's marker and file among
    // them), however well the walk fits. The bytes after the record make room for the walk.
    struct Case
    {
        const char *name;
        bool pen;
    };
    const Case cases[] = {{"a brush", false}, {"a pen", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QBrush written(QColor(10, 20, 30), Qt::Dense3Pattern);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_5_15);
            out.setFloatingPointPrecision(QDataStream::SinglePrecision);
            if (c.pen)
                out << QPen(written, 2.5);
            else
                out << written;
            out.writeRawData(QByteArray(256, '\0').constData(), 256);
        }
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        in.setFloatingPointPrecision(QDataStream::SinglePrecision);
        QPen pen(Qt::green);
        QBrush brush(Qt::blue);
        EXPECT_FALSE(c.pen ? itemstreams::readPen(in, pen, itemstreams::Allowed)
                           : itemstreams::readBrush(in, brush, itemstreams::Allowed));
        EXPECT_EQ(in.status(), QDataStream::ReadCorruptData);
        EXPECT_EQ(in.device()->pos(), 0) << "nothing is read";
        EXPECT_EQ(pen, QPen(Qt::green));
        EXPECT_EQ(brush, QBrush(Qt::blue));
    }
}

// With OVALDRA_SCREENSHOT_DIR set: a frame over a 640 x 480 document at 100 % and at 200 %
// (the 200 % view shows the frame's top-left quarter), side by side, as crop_frame.png.
TEST(CropFrameItem, Screenshot)
{
    const QString folder = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    ScopedSkinValues skin;
    skin.set(QStringLiteral("transform_center"),
        QPixmap(QStringLiteral(PAINTTOOL_TEST_SKIN_DIR "/images/transform_center.png")));
    QImage document(640, 480, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&document);
        QLinearGradient sky(0, 0, 0, 480);
        sky.setColorAt(0, QColor(70, 130, 200));
        sky.setColorAt(1, QColor(230, 200, 120));
        painter.fillRect(document.rect(), sky);
        painter.setBrush(QColor(40, 110, 40));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(200, 520), 320, 200);
        painter.drawEllipse(QPointF(520, 540), 260, 180);
    }
    QImage shot(640 + 10 + 640, 480, QImage::Format_ARGB32_Premultiplied);
    shot.fill(QColor(60, 60, 60));
    QPainter painter(&shot);
    for (const double zoom : {1.0, 2.0}) {
        const QRectF view = zoom == 1.0 ? QRectF(0, 0, 640, 480) : QRectF(0, 0, 320, 240);
        const QRectF target(zoom == 1.0 ? 0 : 650, 0, 640, 480);
        painter.save();
        painter.setClipRect(target);
        painter.drawImage(target, document, view);
        VectorLayer layer(nullptr);
        layer.setSceneRect(QRect(0, 0, 640, 480));
        auto *item = new CropItem(nullptr);
        item->setOuterRect(QRect(0, 0, 640, 480));
        item->setInnerRect(QRect(100, 80, 400, 300));
        layer.addGenericItem(item);
        layer.render(&painter, target, view);
        painter.restore();
    }
    painter.end();
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("crop_frame.png"))));
}
