/*
 * Feeds hand-built byte arrays to CheckedStream, readPainterPath() and readColor(), then checks
 * the value read, the stream status and what is left to read. CheckedStream wraps a QDataStream
 * that the test still holds, so a fault found through the wrapper shows in the status of the outer
 * stream. Sound input comes mostly from Qt's own stream operators, damaged input from ints() and
 * rawPath(), which write the fields as plain numbers.
 */
#include "khv_checkedstream.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QPainterPath>

#include <limits>

#include <gtest/gtest.h>

namespace {

using kh_vector::CheckedStream;

// QDataStream writes big-endian by default, 4 bytes per qint32, so ints({2, 7, 8}) is 12 bytes: a
// count of 2 followed by 8 bytes of payload.
QByteArray ints(std::initializer_list<qint32> values)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    for (qint32 value : values)
        out << value;
    return bytes;
}

TEST(CheckedStream, CountsAreCappedByTheBytesLeft)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        qint64 recordBytes;
        bool accepted;
        // Expected value after the call. A refused count comes back as 0, so a caller that loops
        // on it does nothing.
        qint32 count;
    };
    // 0x7fffffff records of 40 bytes come to 85899345880 bytes, far past 32 bits, so the size
    // comparison has to be made in 64 bits or without multiplying.
    const Case cases[] = {
        // After the count 8 bytes are left: two 4-byte records fit, three do not.
        {"fits exactly", ints({2, 7, 8}), 4, true, 2},
        {"one record too many", ints({3, 7, 8}), 4, false, 0},
        {"zero records", ints({0}), 40, true, 0},
        {"negative", ints({-1, 7}), 4, false, 0},
        {"beyond any memory", ints({0x7fffffff, 1}), 40, false, 0},
        {"no count at all", QByteArray("\x01\x02", 2), 4, false, 0},
    };
    for (const Case &c : cases) {
        QDataStream stream(c.bytes);
        CheckedStream in(stream);
        // Neither an accepted nor a refused result, so a readCount() that left its argument alone
        // would be noticed.
        qint32 count = -5;
        EXPECT_EQ(in.readCount(count, c.recordBytes), c.accepted) << c.what;
        EXPECT_EQ(count, c.count) << c.what;
        // Two leftover bytes are too few for the count itself, yet that case too must end in
        // ReadCorruptData, not in the ReadPastEnd that a plain read() leaves.
        EXPECT_EQ(stream.status(), c.accepted ? QDataStream::Ok : QDataStream::ReadCorruptData)
            << c.what;
    }
}

TEST(CheckedStream, ReadsStopAtTheFirstFault)
{
    const QByteArray bytes = ints({5}) + QByteArray(2, '\0');
    QDataStream stream(bytes);
    CheckedStream in(stream);
    EXPECT_EQ(in.bytesLeft(), 6);
    qint32 value = 0;
    EXPECT_TRUE(in.read(value));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(in.read(value)); // two bytes cannot hold an int
    EXPECT_EQ(stream.status(), QDataStream::ReadPastEnd);
    // QDataStream::setStatus() keeps the first error until resetStatus(), so turning ReadPastEnd
    // into ReadCorruptData needs the old status cleared first.
    in.fail();
    EXPECT_EQ(stream.status(), QDataStream::ReadCorruptData);
    EXPECT_FALSE(in.ok());

    // A stream with no device has nothing to ask for its size; the answer must be 0.
    QDataStream detached;
    EXPECT_EQ(CheckedStream(detached).bytesLeft(), 0);
}

// Writes a path element by element in Qt's stream form, so hostile forms can be built.
struct RawElement
{
    // Element kind as Qt numbers it: 0 move, 1 line, 2 curve-to, 3 curve-to data. A plain integer
    // also admits kinds that QPainterPath lacks, such as 7.
    qint32 type;
    double x;
    double y;
};

// The count is passed apart from the elements so that the two can disagree. Each element takes 4 +
// 8 + 8 = 20 bytes and the trailer 8, so two elements with their count make 4 + 40 + 8 = 52 bytes.
QByteArray rawPath(qint32 count, std::initializer_list<RawElement> elements, qint32 lastStart,
                   qint32 fillRule)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << count;
    for (const RawElement &element : elements)
        out << element.type << element.x << element.y;
    out << lastStart << fillRule;
    return bytes;
}

QByteArray written(const QPainterPath &path)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << path;
    return bytes;
}

TEST(CheckedPathReader, WrittenPathsReadBackElementByElement)
{
    QPainterPath rectangle;
    rectangle.addRect(2, 3, 40, 50);
    QPainterPath curves;
    curves.moveTo(0, 0);
    curves.cubicTo(10, 0, 20, 10, 20, 20);
    curves.cubicTo(20, 30, 10, 40, 0, 40);
    curves.closeSubpath();
    QPainterPath subpaths;
    subpaths.addRect(0, 0, 10, 10);
    subpaths.addEllipse(20, 20, 8, 6);
    subpaths.addRect(-5, 30, 3, 3);
    QPainterPath winding = subpaths;
    winding.setFillRule(Qt::WindingFill);

    const struct
    {
        const char *what;
        QPainterPath path;
    } cases[] = {
        {"empty", QPainterPath()},       {"rectangle", rectangle}, {"cubic curves", curves},
        {"three subpaths", subpaths}, {"winding fill", winding},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = written(c.path);
        bytes.append("tail", 4); // the reader must stop at the end of the path
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        QPainterPath read;
        EXPECT_TRUE(kh_vector::readPainterPath(in, read));
        EXPECT_EQ(in.status(), QDataStream::Ok);
        ASSERT_EQ(read.elementCount(), c.path.elementCount());
        for (int i = 0; i < read.elementCount(); ++i) {
            EXPECT_EQ(read.elementAt(i).type, c.path.elementAt(i).type) << i;
            EXPECT_EQ(read.elementAt(i).x, c.path.elementAt(i).x) << i;
            EXPECT_EQ(read.elementAt(i).y, c.path.elementAt(i).y) << i;
        }
        EXPECT_EQ(read.fillRule(), c.path.fillRule());
        // QPainterPath has no public getter for the index where its last subpath starts, so it is
        // compared through the written bytes.
        EXPECT_EQ(written(read), written(c.path)); // same subpath start as well
        EXPECT_EQ(buffer.bytesAvailable(), 4);
    }
}

TEST(CheckedPathReader, DamagedPathsReadAsEmptyAndCorrupt)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const RawElement move{0, 1, 1};
    const RawElement line{1, 5, 5};
    const RawElement curve{2, 5, 0};
    const RawElement data{3, 6, 1};
    // A cubic is one curve-to followed by exactly two data elements, and a subpath index must lie
    // in 0 to count - 1, so 2 is already out for two elements. The -1.5e7 coordinate shows that
    // the limit applies to the magnitude. The missing trailer keeps 48 of 52 bytes: the subpath
    // index is there, the fill rule is not.
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        // Two elements announced, one there: 4 + 20 + 8 bytes cannot hold 2 * 20 + 8.
        {"count past the bytes", rawPath(2, {move}, 0, 0)},
        // 2^31-1 elements would be 40 GiB; only 12 bytes follow.
        {"count of 2^31-1", ints({0x7fffffff, 0, 0, 0})},
        {"negative count", rawPath(-1, {move}, 0, 0)},
        {"element type 7", rawPath(2, {move, {7, 2, 2}}, 0, 0)},
        {"first element not a move", rawPath(2, {line, line}, 0, 0)},
        {"curve-to with one curve data", rawPath(4, {move, curve, data, line}, 0, 0)},
        {"curve data at the end", rawPath(3, {move, curve, data}, 0, 0)},
        {"stray curve data", rawPath(3, {move, line, data}, 0, 0)},
        {"NaN coordinate", rawPath(2, {move, {1, nan, 3}}, 0, 0)},
        {"coordinate 1e300", rawPath(2, {move, {1, 1e300, 3}}, 0, 0)},
        {"coordinate past 1e7", rawPath(2, {move, {1, 3, -1.5e7}}, 0, 0)},
        {"last-subpath index past the end", rawPath(2, {move, line}, 2, 0)},
        {"negative last-subpath index", rawPath(2, {move, line}, -1, 0)},
        {"fill rule 2", rawPath(2, {move, line}, 0, 2)},
        {"trailer missing", rawPath(2, {move, line}, 0, 0).left(4 + 40 + 4)},
        {"no count", QByteArray("\x00\x00", 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = c.bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        QPainterPath read;
        read.addRect(0, 0, 1, 1); // whatever was there is not kept
        EXPECT_FALSE(kh_vector::readPainterPath(in, read));
        EXPECT_TRUE(read.isEmpty());
        EXPECT_EQ(read.elementCount(), 0);
        EXPECT_EQ(in.status(), QDataStream::ReadCorruptData);
    }

    // The checks accept the smallest sound forms beside those faults.
    QByteArray sound = rawPath(4, {move, curve, data, data}, 0, 1);
    QDataStream in(sound);
    QPainterPath read;
    EXPECT_TRUE(kh_vector::readPainterPath(in, read));
    EXPECT_EQ(read.elementCount(), 4);
    EXPECT_EQ(read.fillRule(), Qt::WindingFill);
}


// A colour reads as Qt wrote it, in the stream's byte order, and what follows it is read on from
// there; a model Qt does not know fails the stream and leaves the colour as it was.
TEST(CheckedStream, AColourReadsAsQtWroteItInTheStreamsByteOrder)
{
    // RGB, HSV, CMYK and an invalid colour, since QColor stores a different model tag for each.
    const QColor colours[] = {QColor(10, 200, 30, 140), QColor::fromHsvF(0.3, 0.6, 0.9, 0.5),
        QColor::fromCmyk(1, 2, 3, 4), QColor()};
    for (const QDataStream::ByteOrder order : {QDataStream::BigEndian, QDataStream::LittleEndian}) {
        for (const QColor &colour : colours) {
            SCOPED_TRACE(colour.name(QColor::HexArgb).toStdString() + (order ? " little" : " big"));
            QByteArray bytes;
            {
                QDataStream out(&bytes, QIODevice::WriteOnly);
                out.setByteOrder(order);
                out << colour << qint32(77);
            }
            QDataStream stream(bytes);
            // The byte order is not recorded in the bytes, so the reader must be given the
            // writer's setting.
            stream.setByteOrder(order);
            CheckedStream in(stream);
            QColor read(Qt::magenta);
            ASSERT_TRUE(kh_vector::readColor(in, read));
            EXPECT_EQ(read, colour);
            qint32 after = 0;
            EXPECT_TRUE(in.read(after));
            EXPECT_EQ(after, 77);
        }
    }
    QByteArray unknown;
    {
        QDataStream out(&unknown, QIODevice::WriteOnly);
        out << QColor(Qt::red);
    }
    // The first byte of a streamed QColor is its model tag.
    unknown[0] = char(42);
    QDataStream stream(unknown);
    CheckedStream in(stream);
    QColor read(Qt::magenta);
    EXPECT_FALSE(kh_vector::readColor(in, read));
    EXPECT_EQ(read, QColor(Qt::magenta));
    EXPECT_FALSE(in.ok());
}

} // namespace
