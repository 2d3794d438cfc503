// The clipboard payload of a selection: its formats, the stored bytes of the outline and the
// refusal of bytes that are not one well-formed outline.

#include "selection/selectionmimedata.h"

#include <QDataStream>

#include <limits>

#include <gtest/gtest.h>

TEST(SelectionMimeData, TheTypeIsListedBeforeAnythingIsStored)
{
    SelectionMimeData data;
    EXPECT_TRUE(data.formats().contains(SelectionMimeData::FormatString));
    // Listing the type and holding data for it are separate answers: the type is offered from
    // construction on, but hasFormat turns true after a path is set.
    EXPECT_FALSE(data.hasFormat(SelectionMimeData::FormatString));
    EXPECT_TRUE(data.pathData().value<QPainterPath>().isEmpty());
}

TEST(SelectionMimeData, AnEmptyPathIsAZeroCount)
{
    SelectionMimeData data;
    data.setPathData(QPainterPath());
    EXPECT_TRUE(data.hasFormat(SelectionMimeData::FormatString));
    // The bytes start with a 32-bit element count, so no elements means four zero bytes. This
    // still counts as stored data.
    EXPECT_EQ(data.data(SelectionMimeData::FormatString), QByteArray(4, '\0'));
    EXPECT_TRUE(data.pathData().value<QPainterPath>().isEmpty());
}

TEST(SelectionMimeData, ARectangleReadsBackElementForElement)
{
    SelectionMimeData data;
    QPainterPath first;
    first.addEllipse(0, 0, 5, 5);
    // The ellipse is there to be replaced: the second call must not append to it.
    data.setPathData(first);
    QPainterPath rect;
    rect.addRect(10, 20, 30, 40);
    data.setPathData(rect);
    const QPainterPath read = data.pathData().value<QPainterPath>();
    // addRect makes one move and four lines, the last of them back to the start.
    ASSERT_EQ(read.elementCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(read.elementAt(i).type, rect.elementAt(i).type);
        EXPECT_EQ(QPointF(read.elementAt(i)), QPointF(rect.elementAt(i)));
    }
}

TEST(SelectionMimeData, DamagedBytesGiveAnEmptyOutline)
{
    QPainterPath rect;
    rect.addRect(10, 20, 30, 40);
    const QByteArray good = SelectionMimeData::encodePath(rect);

    QByteArray hugeCount = good;
    // The count is stored with its high byte first, so 5 becomes 0x7f000005, far more elements
    // than the bytes can hold.
    hugeCount[0] = char(0x7f);
    QByteArray badType = good;
    badType[7] = char(9); // the first element's type
    QByteArray notFinite = good;
    {
        QDataStream stream(&notFinite, QIODevice::WriteOnly);
        // Four bytes of count and four of type come first, so offset 8 is the first element's x.
        stream.device()->seek(8);
        stream << std::numeric_limits<double>::quiet_NaN();
    }
    const QByteArray cases[] = {good.left(good.size() - 3), hugeCount, badType, notFinite,
        QByteArray("\x00\x00", 2)};
    for (const QByteArray &bytes : cases) {
        SelectionMimeData data;
        data.setData(SelectionMimeData::FormatString, bytes);
        EXPECT_TRUE(data.pathData().value<QPainterPath>().isEmpty()) << bytes.toHex().constData();
        QPainterPath path;
        // The same bytes are also given straight to decodePath, whose return value tells a refusal
        // from a stored empty path.
        EXPECT_FALSE(SelectionMimeData::decodePath(bytes, path));
    }
    QPainterPath path;
    EXPECT_TRUE(SelectionMimeData::decodePath(good, path));
    EXPECT_EQ(path.elementCount(), 5);
}
