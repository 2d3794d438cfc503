// The marching ants: the shared timer's life, the shared dash offset, the record and the pixels
// of the outline at 200 %.

#include "base/khselection.h"
#include "vector/selectionitem.h"
#include "vector/vectorlayer.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

KHSelection rectangleSelection(const QRectF &rect, double indentation = 0.0)
{
    QPainterPath path;
    path.addRect(rect);
    return KHSelection(path, indentation);
}

QByteArray record(SelectionItem &item)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    item.serialize(out);
    return bytes;
}

// Paints the item into a transparent image under a uniform scale.
QImage painted(SelectionItem &item, const QSize &size, double scale)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    QStyleOptionGraphicsItem option;
    item.paint(&painter, &option, nullptr);
    painter.end();
    return image;
}

// Every case starts with the offset at 0 and no item registered with the shared timer.
class SelectionItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SelectionItem::m_currentOffset = 0;
        if (!SelectionItem::m_pGlobalFliker.isNull())
            ASSERT_TRUE(SelectionItem::m_pGlobalFliker->items().isEmpty());
    }
};

TEST_F(SelectionItemTest, FirstItemMakesAStoppedTimerThatThePaintStartsAndTheLastItemStops)
{
    auto item = std::make_unique<SelectionItem>(nullptr);
    Flicker *flicker = SelectionItem::m_pGlobalFliker.data();
    ASSERT_NE(flicker, nullptr);
    EXPECT_EQ(flicker->parent(), QCoreApplication::instance());
    EXPECT_EQ(flicker->interval(), SelectionItem::FlickingInterval);
    EXPECT_EQ(flicker->interval(), 200);
    EXPECT_FALSE(flicker->isActive());
    EXPECT_EQ(flicker->items(), QList<SelectionItem *>({item.get()}));

    item->setSelection(rectangleSelection(QRectF(2, 2, 6, 6)));
    painted(*item, QSize(16, 16), 1.0);
    EXPECT_TRUE(flicker->isActive());

    // A second item made while the timer runs shares it; only the last one's going stops it.
    auto second = std::make_unique<SelectionItem>(nullptr);
    EXPECT_EQ(SelectionItem::m_pGlobalFliker.data(), flicker);
    item.reset();
    EXPECT_TRUE(flicker->isActive());
    second.reset();
    EXPECT_FALSE(flicker->isActive());
    EXPECT_TRUE(flicker->items().isEmpty());
}

TEST_F(SelectionItemTest, TheSharedOffsetAdvancesOncePerRegisteredItemPerTick)
{
    struct Case
    {
        int items;
        int timeouts;
        int offset;
    };
    // The period is 2 x DashLength x pen width = 10 steps: n items move the offset n per tick.
    const Case cases[] = {
        {1, 1, 1},
        {1, 9, 9},
        {1, 10, 0}, // 0, 1, ..., 9, back to 0
        {1, 13, 3},
        {2, 5, 0}, // 5 ticks x 2 items = 10 steps
        {2, 3, 6},
        {3, 4, 2}, // 12 steps
    };
    for (const Case &c : cases) {
        SelectionItem::m_currentOffset = 0;
        std::vector<std::unique_ptr<SelectionItem>> items;
        for (int i = 0; i < c.items; ++i)
            items.push_back(std::make_unique<SelectionItem>(nullptr));
        // One of them holds a valid selection, the others none: both kinds advance the offset.
        items.front()->setSelection(rectangleSelection(QRectF(0, 0, 4, 4)));
        for (int i = 0; i < c.timeouts; ++i)
            SelectionItem::m_pGlobalFliker->onTimeout();
        EXPECT_EQ(SelectionItem::m_currentOffset, c.offset)
            << c.items << " items, " << c.timeouts << " timeouts";
    }
}

TEST_F(SelectionItemTest, ATimeoutWithNothingRegisteredStopsTheTimer)
{
    auto item = std::make_unique<SelectionItem>(nullptr);
    Flicker *flicker = SelectionItem::m_pGlobalFliker.data();
    item.reset();
    flicker->start();
    flicker->onTimeout();
    EXPECT_FALSE(flicker->isActive());
    EXPECT_EQ(SelectionItem::m_currentOffset, 0);
}

// The timer runs while an outline moves: a tick with no item holding a valid selection stops it
// (an item painted without one kept waking the program five times a second for good), and the
// next paint of an outline starts it again.
TEST_F(SelectionItemTest, ATickWithoutAnOutlineStopsTheTimerUntilTheNextPaint)
{
    auto item = std::make_unique<SelectionItem>(nullptr);
    Flicker *flicker = SelectionItem::m_pGlobalFliker.data();
    painted(*item, QSize(16, 16), 1.0);
    ASSERT_TRUE(flicker->isActive());
    flicker->onTimeout();
    EXPECT_FALSE(flicker->isActive());

    item->setSelection(rectangleSelection(QRectF(2, 2, 6, 6)));
    painted(*item, QSize(16, 16), 1.0);
    ASSERT_TRUE(flicker->isActive());
    flicker->onTimeout();
    EXPECT_TRUE(flicker->isActive());
    // The selection given up: the next tick stops the timer.
    item->setSelection(KHSelection());
    flicker->onTimeout();
    EXPECT_FALSE(flicker->isActive());
}

TEST_F(SelectionItemTest, AnItemAddedTwiceIsHeldTwiceAndRemovedOnceAtATime)
{
    auto item = std::make_unique<SelectionItem>(nullptr);
    Flicker *flicker = SelectionItem::m_pGlobalFliker.data();
    flicker->addItem(item.get());
    flicker->onTimeout();
    EXPECT_EQ(SelectionItem::m_currentOffset, 2);
    flicker->removeItem(item.get());
    EXPECT_EQ(flicker->items().size(), 1);
}

TEST_F(SelectionItemTest, TwoRectanglesRoundTripAsOnePathWithTheirIndentation)
{
    SelectionItem written(nullptr);
    KHSelection selection = rectangleSelection(QRectF(0, 0, 10, 10), 1.0);
    selection.update([] {
        QPainterPath path;
        path.addRect(QRectF(20, 5, 10, 10));
        return path;
    }(), KHSelection::Union);
    written.setSelection(selection);
    // Bounds (0, 0)-(30, 15); the indentation takes 1 off the left and top, adds 2 at the right
    // and bottom: (-1, -1, 33, 18).
    ASSERT_EQ(written.boundingRect(), QRectF(-1, -1, 33, 18));

    QByteArray bytes = record(written);
    SelectionItem read(nullptr);
    QDataStream in(&bytes, QIODevice::ReadOnly);
    in.setVersion(QDataStream::Qt_5_15);
    read.deserialize(in);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_TRUE(in.atEnd());
    EXPECT_DOUBLE_EQ(read.selection().indentation(), 1.0);
    EXPECT_EQ(read.boundingRect(), written.boundingRect());
    const QPainterPath shape = read.selection().fullPath();
    for (const QPointF inside : {QPointF(5, 5), QPointF(25, 10)})
        EXPECT_TRUE(shape.contains(inside)) << inside.x();
    EXPECT_FALSE(shape.contains(QPointF(15, 7)));
    EXPECT_EQ(read.classId(), QStringLiteral("SelectionItem"));
}

TEST_F(SelectionItemTest, ARecordThatDoesNotReadWholeLeavesTheItemAsItWas)
{
    SelectionItem source(nullptr);
    source.setSelection(rectangleSelection(QRectF(0, 0, 8, 8), 2.0));
    const QByteArray whole = record(source);
    QByteArray nanIndentation;
    {
        QDataStream out(&nanIndentation, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << source.selection().fullPath() << std::numeric_limits<double>::quiet_NaN();
    }
    QByteArray hugeCount;
    {
        QDataStream out(&hugeCount, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << qint32(0x7fffffff);
    }
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"cut inside the path", whole.left(30)},
        {"indentation missing", whole.left(whole.size() - 8)},
        {"indentation cut", whole.left(whole.size() - 3)},
        {"indentation NaN", nanIndentation},
        {"element count 2^31-1", hugeCount},
    };
    for (const Case &c : cases) {
        SelectionItem item(nullptr);
        item.setSelection(rectangleSelection(QRectF(40, 40, 5, 5), 0.5));
        QByteArray bytes = c.bytes;
        QDataStream in(&bytes, QIODevice::ReadOnly);
        in.setVersion(QDataStream::Qt_5_15);
        item.deserialize(in);
        EXPECT_NE(in.status(), QDataStream::Ok) << c.name;
        EXPECT_EQ(item.boundingRect(), QRectF(39.5, 39.5, 6.5, 6.5)) << c.name;
    }
}

TEST_F(SelectionItemTest, TheVectorLayerMakesTheItemAgainFromItsBlob)
{
    VectorLayer written;
    auto *item = new SelectionItem(nullptr);
    item->setSelection(rectangleSelection(QRectF(3, 4, 10, 6), 1.0));
    written.addGenericItem(item);
    VectorLayer read;
    ASSERT_TRUE(read.deserealize(written.serealize()));
    ASSERT_EQ(read.genericItems().size(), 1);
    auto *copy = dynamic_cast<SelectionItem *>(read.genericItems().first());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->boundingRect(), item->boundingRect());
}

// The colour of a pixel: 'w' white, 'b' black, '.' transparent, '?' anything else.
char pixelKind(const QImage &image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    if (qAlpha(p) == 0)
        return '.';
    if (p == qRgb(255, 255, 255))
        return 'w';
    if (p == qRgb(0, 0, 0))
        return 'b';
    return '?';
}

TEST_F(SelectionItemTest, AtTwoHundredPercentTheOutlineIsOnePixelWideWithFivePixelDashes)
{
    SelectionItem item(nullptr);
    // (10, 10)-(40, 30) in document pixels is (20, 20)-(80, 60) on the device.
    item.setSelection(rectangleSelection(QRectF(10, 10, 30, 20)));
    const QImage image = painted(item, QSize(100, 80), 2.0);

    // The top edge, away from the corners: black dashes and white gaps only, runs of five.
    QString top;
    for (int x = 22; x < 78; ++x)
        top += QLatin1Char(pixelKind(image, x, 20));
    EXPECT_FALSE(top.contains(QLatin1Char('?'))) << top.toStdString();
    EXPECT_FALSE(top.contains(QLatin1Char('.'))) << top.toStdString();
    EXPECT_TRUE(top.contains(QStringLiteral("bbbbb"))) << top.toStdString();
    EXPECT_TRUE(top.contains(QStringLiteral("wwwww"))) << top.toStdString();
    EXPECT_FALSE(top.contains(QStringLiteral("bbbbbb"))) << top.toStdString();
    EXPECT_FALSE(top.contains(QStringLiteral("wwwwww"))) << top.toStdString();
    // One pixel wide: the rows beside the edge stay transparent, and so does the inside.
    for (int x = 22; x < 78; ++x) {
        EXPECT_EQ(pixelKind(image, x, 19), '.') << x;
        EXPECT_EQ(pixelKind(image, x, 21), '.') << x;
        EXPECT_EQ(pixelKind(image, x, 40), '.') << x;
    }
    // The left edge is dashed alike.
    QString left;
    for (int y = 22; y < 58; ++y)
        left += QLatin1Char(pixelKind(image, 20, y));
    EXPECT_FALSE(left.contains(QLatin1Char('?'))) << left.toStdString();
    EXPECT_TRUE(left.contains(QStringLiteral("bbbbb"))) << left.toStdString();
    EXPECT_TRUE(left.contains(QStringLiteral("wwwww"))) << left.toStdString();
    EXPECT_EQ(pixelKind(image, 19, 40), '.');
    EXPECT_EQ(pixelKind(image, 21, 40), '.');

    // One tick moves every dash one pixel along the outline.
    SelectionItem::m_currentOffset = 1;
    const QImage moved = painted(item, QSize(100, 80), 2.0);
    QString shifted;
    for (int x = 22; x < 78; ++x)
        shifted += QLatin1Char(pixelKind(moved, x, 20));
    EXPECT_EQ(shifted.mid(0, shifted.size() - 1), top.mid(1)) << shifted.toStdString();
}

TEST_F(SelectionItemTest, AnEmptySelectionPaintsNothing)
{
    SelectionItem item(nullptr);
    const QImage image = painted(item, QSize(20, 20), 2.0);
    QImage transparent(QSize(20, 20), QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    EXPECT_EQ(image, transparent);
    EXPECT_EQ(item.boundingRect(), QRectF());
}

TEST(SelectionItemLifetimeDeathTest, ItemsOutlivingTheApplicationObjectTouchNoDeadTimer)
{
    // In a child process: the application object goes while an item exists, then that item goes
    // and another is made, painted and ticked. A touch of the dead timer is a sanitizer report.
    EXPECT_EXIT(
        {
            auto early = std::make_unique<SelectionItem>(nullptr);
            early->setSelection(rectangleSelection(QRectF(1, 1, 5, 5)));
            painted(*early, QSize(10, 10), 1.0);
            delete QCoreApplication::instance();
            if (!SelectionItem::m_pGlobalFliker.isNull())
                std::_Exit(2);
            early.reset();
            auto late = std::make_unique<SelectionItem>(nullptr);
            late->setSelection(rectangleSelection(QRectF(1, 1, 5, 5)));
            painted(*late, QSize(10, 10), 1.0);
            late->onTimerTick();
            if (!SelectionItem::m_pGlobalFliker.isNull())
                std::_Exit(3);
            late.reset();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
