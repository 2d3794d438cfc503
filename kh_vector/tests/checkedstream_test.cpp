#include "khv_checkedstream.h"

#include <QByteArray>
#include <QDataStream>

#include <gtest/gtest.h>

namespace {

using kh_vector::CheckedStream;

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
        qint32 count;
    };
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
        qint32 count = -5;
        EXPECT_EQ(in.readCount(count, c.recordBytes), c.accepted) << c.what;
        EXPECT_EQ(count, c.count) << c.what;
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
    in.fail();
    EXPECT_EQ(stream.status(), QDataStream::ReadCorruptData);
    EXPECT_FALSE(in.ok());

    QDataStream detached;
    EXPECT_EQ(CheckedStream(detached).bytesLeft(), 0);
}

} // namespace
