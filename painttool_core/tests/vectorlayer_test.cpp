// The vector layer's generic items and blob: the stream's fields, the round trip through the
// factory, items taken out before a read, the guarded reading of hostile blobs, and the
// conversion of widget mouse events into scene events.

#include "vector/cropitem.h"
#include "vector/genericvectoritem.h"
#include "vector/griditem.h"
#include "vector/guideitem.h"
#include "vector/selectionitem.h"
#include "vector/transformitem.h"
#include "vector/khv_shape.h"
#include "vector/vectorcursor.h"
#include "vector/vectorlayer.h"

#include "skintestsupport.h"

#include <QBuffer>
#include <QDataStream>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPointer>
#include <QPolygonF>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds small layers, turns them into bytes and checks what a second layer makes of them. One
// helper gives the plain field sequence, others compress it into the form deserealize reads, so a
// test can cut or forge fields first. The fields are a flag that is true when there is no main
// shape, the shape's bytes if there is one, a counted list of UV shapes and a counted list of
// items, each led by its class id. Further tests feed the scene mouse events and check the repaint
// signals, the item factory and the cursor.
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
        // The inner block ends the stream's life before the bytes are compressed.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        write(out);
    }
    return qCompress(bytes);
}

// A closed triangle: three curves.
QPainterPath trianglePath()
{
    QPainterPath path;
    // The fourth point repeats the first, so the path is one move and three lines, which become
    // the three curves that later tests count. Its bounds are 40 x 30.
    path.addPolygon(QPolygonF({{0, 0}, {40, 0}, {0, 30}, {0, 0}}));
    return path;
}

TEST(VectorLayerTest, AnEmptyLayerStreamsNineBytes)
{
    VectorLayer layer;
    // One byte for the flag (01, no main shape), four for a UV shape count of 0 and four for an
    // item count of 0.
    EXPECT_EQ(streamOf(layer), QByteArray::fromHex("010000000000000000"));
    // qCompress puts the uncompressed length in front as four big-endian bytes, here 9.
    EXPECT_EQ(layer.serealize().left(4), QByteArray::fromHex("00000009"));
}

TEST(VectorLayerTest, ItemsRoundTripByClassId)
{
    VectorLayer source;
    auto *guide = new GuideItem(QPoint(12, 0), 300, Qt::Vertical);
    guide->setColor(Qt::red);
    auto *grid = new GridItem(40, 4);
    // The resize must leave the step alone: the grid starts with 40 / 4 = 10 and still reads back
    // as 10 at a width of 80.
    grid->resize(QSize(80, 60));
    grid->setColor(Qt::gray);
    source.addGenericItem(guide);
    source.addGenericItem(grid);

    VectorLayer reader;
    QSignalSpy rects(&reader, &VectorLayer::rectsUpdated);
    ASSERT_TRUE(reader.deserealize(source.serealize()));
    ASSERT_EQ(reader.genericItems().size(), 2);
    // Two items are read but one repaint is reported, so the signal belongs to the whole read and
    // not to each item.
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
    // Lines lie strictly inside the width: with step 10 and width 80 they run from 10 to 70, with
    // none at the borders 0 and 80.
    EXPECT_EQ(readGrid->verticalLines().keys(), QList<int>({10, 20, 30, 40, 50, 60, 70}));
    // Writing the read layer again must give identical bytes, which also covers fields not
    // compared one by one above.
    EXPECT_EQ(reader.serealize(), source.serealize());
}

TEST(VectorLayerTest, ReadingReplacesItemsButNotOnesTakenOutBefore)
{
    VectorLayer layer;
    auto *kept = new GuideItem(QPoint(0, 10), 100, Qt::Horizontal);
    layer.addGenericItem(kept);
    layer.addGenericItem(new GuideItem(QPoint(0, 20), 100, Qt::Horizontal));
    // Taking an item out hands it to the caller. The read below deletes the items still in the
    // layer, so without this step the pointer would dangle.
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
    // Removing does not delete the item either: it leaves the grid as the one item in the layer,
    // and the test has to delete the guide itself.
    layer.removeGenericItem(kept);
    EXPECT_EQ(layer.genericItems().size(), 1);
    delete kept;
}

TEST(VectorLayerTest, BlobsThatDoNotInflateLeaveTheLayerUntouched)
{
    VectorLayer source;
    source.addGenericItem(new GuideItem(QPoint(0, 10), 100, Qt::Horizontal));
    // The first four bytes of a blob are the claimed uncompressed size, highest byte first, so
    // changing byte 0 inflates the claim while the compressed data stays intact.
    QByteArray forgedHeader = source.serealize();
    // Claims 2 GB uncompressed.
    forgedHeader[0] = char(0x7f);

    // Blobs that have to be refused before a single field is read.
    const struct
    {
        const char *what;
        QByteArray blob;
    } cases[] = {
        {"empty", QByteArray()},
        {"not compressed", QByteArray("not a blob at all")},
        {"a header beyond the cap", forgedHeader},
        {"a header claiming 4 GB", QByteArray::fromHex("ffffffff") + forgedHeader.mid(4)},
    };
    for (const auto &c : cases) {
        VectorLayer layer;
        // The layer is given a shape, an item and the editing flag so that each can be seen to
        // survive. A successful read would replace the item and clear the flag.
        layer.createShape();
        kh_vector::Shape *shape = layer.shape();
        auto *item = new GuideItem(QPoint(0, 33), 100, Qt::Horizontal);
        layer.addGenericItem(item);
        layer.setVectorEditing(true);
        // Attached after the setup, so the zero expected below counts the failed read alone.
        QSignalSpy rects(&layer, &VectorLayer::rectsUpdated);
        EXPECT_FALSE(layer.deserealize(c.blob)) << c.what;
        ASSERT_EQ(layer.genericItems().size(), 1) << c.what;
        // Comparing the pointer, not just the values, shows that the item was not rebuilt.
        EXPECT_EQ(layer.genericItems().first(), item) << c.what;
        EXPECT_EQ(item->line().y1(), 33) << c.what;
        EXPECT_EQ(layer.shape(), shape) << c.what;
        EXPECT_TRUE(layer.vectorEditing()) << c.what;
        EXPECT_EQ(rects.count(), 0) << c.what;
    }
}

TEST(VectorLayerTest, DamagedStreamsKeepWhatWasReadBeforeTheFault)
{
    VectorLayer source;
    source.addGenericItem(new GuideItem(QPoint(0, 10), 100, Qt::Horizontal));
    source.addGenericItem(new GuideItem(QPoint(0, 20), 100, Qt::Horizontal));
    const QByteArray stream = streamOf(source);
    kh_vector::Shape triangle;
    triangle.addPath(trianglePath());
    const QByteArray shapeBytes = triangle.serialize();

    // Blobs that inflate well but whose fields break off or make no sense, each with the content
    // that must remain after the failed read.
    const struct
    {
        const char *what;
        QByteArray blob;
        // Whether a main shape is expected; if so it must hold the triangle's three curves.
        bool shape;
        // Number of UV shapes read whole before the fault, each again with three curves.
        int uvShapes;
        // Number of items read whole before the fault. An item that breaks off halfway is not
        // counted.
        int items;
    } cases[] = {
        {"the second item cut short", qCompress(stream.left(stream.size() - 5)), false, 0, 1},
        {"an unknown class id after one item", blobOf([](QDataStream &out) {
             // No main shape, no UV shapes, two items announced. The class id goes in front by
             // hand because the item's own serialize writes just the data after it.
             out << true << qint32(0) << qint32(2) << QStringLiteral("GridItem");
             GridItem(30, 3).serialize(out);
             // An item carries no length of its own, so a reader that does not know the class
             // cannot step over its data and has to stop here.
             out << QStringLiteral("Teapot") << 1.0;
         }),
            false, 0, 1},
        {"a class id of an item not built yet", blobOf([](QDataStream &out) {
             out << true << qint32(0) << qint32(1) << QStringLiteral("CropItem") << 1.0;
         }),
            false, 0, 0},
        {"an item count the bytes cannot hold",
            blobOf([](QDataStream &out) { out << true << qint32(0) << qint32(100000000); }), false,
            0, 0},
        {"an item count of 2^31 - 1 after a shape and a UV shape", blobOf([&](QDataStream &out) {
             // False announces a main shape. Both shapes are whole, then the item count is the
             // largest a qint32 can hold with no bytes behind it, so it must not be used to
             // reserve memory or to loop.
             out << false << shapeBytes << qint32(1) << shapeBytes << qint32(0x7fffffff);
         }),
            true, 1, 0},
        {"a UV shape count the bytes cannot hold", blobOf([&](QDataStream &out) {
             // The main shape is complete and stays, while the UV count of 50 million is followed
             // by just four bytes.
             out << false << shapeBytes << qint32(50000000) << qint32(0);
         }),
            true, 0, 0},
        {"the second UV shape cut short", blobOf([&](QDataStream &out) {
             // The 900 stands where the length of the second shape's bytes belongs, with nothing
             // after it. The first UV shape is already complete and is kept.
             out << true << qint32(2) << shapeBytes << quint32(900);
         }),
            false, 1, 0},
        {"shape bytes cut short",
            blobOf([](QDataStream &out) { out << false << quint32(1000) << qint32(0); }), false, 0,
            0},
    };
    for (const auto &c : cases) {
        VectorLayer layer;
        // Old content that must be gone after the read although the read fails: once a blob
        // inflates, the layer's content is replaced.
        auto *item = new GuideItem(QPoint(0, 33), 100, Qt::Horizontal);
        layer.addGenericItem(item);
        layer.addUvAtlasShape(new kh_vector::Shape());
        QSignalSpy rects(&layer, &VectorLayer::rectsUpdated);
        EXPECT_FALSE(layer.deserealize(c.blob)) << c.what;
        EXPECT_EQ(layer.hasShape(), c.shape) << c.what;
        if (c.shape)
            EXPECT_EQ(layer.shape()->impl()->curves.size(), 3) << c.what;
        ASSERT_EQ(layer.uvAtlasShapes().size(), c.uvShapes) << c.what;
        for (kh_vector::Shape *uv : layer.uvAtlasShapes())
            EXPECT_EQ(uv->impl()->curves.size(), 3) << c.what;
        ASSERT_EQ(layer.genericItems().size(), c.items) << c.what;
        for (GenericVectorItem *read : layer.genericItems())
            EXPECT_NE(read, item) << c.what;
        // A failed read still repaints once here, because the content has changed. Blobs that do
        // not inflate send no signal.
        EXPECT_EQ(rects.count(), 1) << c.what;
        // What was kept writes a stream that reads whole.
        VectorLayer again;
        // The counts are written from what the layer holds, not from what the damaged blob
        // claimed, so the new blob is consistent.
        EXPECT_TRUE(again.deserealize(layer.serealize())) << c.what;
        EXPECT_EQ(again.genericItems().size(), c.items) << c.what;
    }
}

TEST(VectorLayerTest, DamagedShapeBytesEndOnlyThatShapesRead)
{
    // The shape bytes are nonsense, but each array is stored with its length. The reader can step
    // past it and find the next field in place, which is why the read as a whole succeeds and the
    // guide arrives.
    const QByteArray blob = blobOf([](QDataStream &out) {
        out << false << QByteArray("shape") << qint32(1) << QByteArray("uv island") << qint32(1)
            << QStringLiteral("GuideItem") << QLineF(0, 7, 50, 7) << quint32(1) << QColor(Qt::red);
    });
    VectorLayer layer;
    ASSERT_TRUE(layer.deserealize(blob));
    ASSERT_EQ(layer.genericItems().size(), 1);
    EXPECT_EQ(static_cast<GuideItem *>(layer.genericItems().first())->line(), QLineF(0, 7, 50, 7));
    ASSERT_TRUE(layer.hasShape());
    EXPECT_TRUE(layer.shape()->isEmpty());
    ASSERT_EQ(layer.uvAtlasShapes().size(), 1);
    EXPECT_TRUE(layer.uvAtlasShapes().first()->isEmpty());
    // Written back: no main shape (it has no curves), the UV shape and the guide.
    const QByteArray written = streamOf(layer);
    // The flag 01 says no main shape, then 00000001 counts one UV shape. An empty UV shape is
    // still counted, unlike an empty main shape.
    EXPECT_EQ(written.left(5), QByteArray::fromHex("0100000001"));
}

TEST(GenericVectorItemFactoryTest, MakesTheClassesJoinedByClassId)
{
    // These items are in no scene, so the unique_ptr is their sole owner.
    std::unique_ptr<GenericVectorItem> guide(
        GenericVectorItemFactory::createObject(QStringLiteral("GuideItem")));
    std::unique_ptr<GenericVectorItem> grid(
        GenericVectorItemFactory::createObject(QStringLiteral("GridItem")));
    std::unique_ptr<GenericVectorItem> outline(
        GenericVectorItemFactory::createObject(QStringLiteral("SelectionItem")));
    ASSERT_NE(dynamic_cast<GuideItem *>(guide.get()), nullptr);
    ASSERT_NE(dynamic_cast<GridItem *>(grid.get()), nullptr);
    ASSERT_NE(dynamic_cast<SelectionItem *>(outline.get()), nullptr);
    EXPECT_EQ(outline->parentItem(), nullptr);
    std::unique_ptr<GenericVectorItem> control(
        GenericVectorItemFactory::createObject(QStringLiteral("TransformItem")));
    ASSERT_NE(dynamic_cast<TransformItem *>(control.get()), nullptr);
    // Class ids are compared with their case, so a lower-case id finds no class.
    EXPECT_EQ(GenericVectorItemFactory::createObject(QStringLiteral("guideitem")), nullptr);

    // Only the ids of the vector items join; those whose class is not built yet make nothing.
    EXPECT_FALSE(GenericVectorItemFactory::registerClass(
        QStringLiteral("TestRuleItem"), [] { return new GridItem(nullptr); }));
    // The refused registration must leave no trace: asking for the id gives null, as does the null
    // id below.
    EXPECT_EQ(GenericVectorItemFactory::createObject(QStringLiteral("TestRuleItem")), nullptr);
    EXPECT_EQ(GenericVectorItemFactory::createObject(QString()), nullptr);
    std::unique_ptr<GenericVectorItem> frame(
        GenericVectorItemFactory::createObject(QStringLiteral("CropItem")));
    ASSERT_NE(dynamic_cast<CropItem *>(frame.get()), nullptr);
    EXPECT_EQ(frame->parentItem(), nullptr);
}

TEST(VectorLayerTest, MouseEventsReachTheSceneAsSceneEvents)
{
    QMouseEvent press(QEvent::MouseButtonDblClick, QPointF(12.5, 7.25), Qt::LeftButton,
        Qt::LeftButton, Qt::ShiftModifier);
    // The caller owns the converted event.
    std::unique_ptr<QGraphicsSceneMouseEvent> converted(
        VectorLayer::toGraphicsSceneMouseEvent(&press));
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->type(), QEvent::GraphicsSceneMouseDoubleClick);
    EXPECT_EQ(converted->scenePos(), QPointF(12.5, 7.25));
    // There is no earlier event to refer to, so the last position equals the current one.
    EXPECT_EQ(converted->lastScenePos(), QPointF(12.5, 7.25));
    // The item positions stay at zero, since the conversion knows of no item the event belongs to.
    EXPECT_EQ(converted->pos(), QPointF(0, 0));
    EXPECT_EQ(converted->lastPos(), QPointF(0, 0));
    EXPECT_EQ(converted->buttonDownScenePos(Qt::LeftButton), QPointF(12.5, 7.25));
    EXPECT_EQ(converted->modifiers(), Qt::ShiftModifier);
    // A key event posing as a mouse event must be turned down by its type, before any mouse field
    // is read from it.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(
        VectorLayer::toGraphicsSceneMouseEvent(reinterpret_cast<QMouseEvent *>(&key)), nullptr);

    // A press on a movable guide grabs it and a move drags it.
    VectorLayer layer;
    layer.setSceneRect(0, 0, 100, 100);
    auto *guide = new GuideItem(QPoint(0, 40), 100, Qt::Horizontal);
    layer.addGenericItem(guide);
    // The press lies one unit below the guide at y = 40 and must still hit it.
    QMouseEvent down(
        QEvent::MouseButtonPress, QPointF(50, 41), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    layer.event(&down);
    EXPECT_EQ(layer.mouseGrabberItem(), guide);
    // A move has no button of its own but reports the held one in the button state; the drag
    // depends on that state.
    QMouseEvent move(
        QEvent::MouseMove, QPointF(50, 61), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    layer.event(&move);
    QMouseEvent up(
        QEvent::MouseButtonRelease, QPointF(50, 61), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    layer.event(&up);
    // The pointer went from 41 to 61, 20 units down. The check asks just that the guide followed
    // downwards, not for an exact position.
    EXPECT_GT(guide->line().y1(), 40);
}

TEST(VectorLayerTest, BlobsCarryTheMainShapeIntoTheReadersOwnShape)
{
    VectorLayer source;
    source.addNewPath(trianglePath());
    source.addUvAtlasShape(new kh_vector::Shape());
    source.uvAtlasShapes().first()->addPath(trianglePath());
    const QByteArray blob = source.serealize();
    // The flag byte 00 says that a main shape follows.
    EXPECT_EQ(streamOf(source).left(1), QByteArray::fromHex("00"));

    // A reader with a shape keeps that object (and its connections); its old UV shapes and
    // items are deleted.
    VectorLayer reader;
    reader.createShape();
    // A QPointer turns null when its object is deleted, so it can tell a kept shape from a
    // replaced one.
    QPointer<kh_vector::Shape> own = reader.shape();
    QPointer<kh_vector::Shape> oldUv = new kh_vector::Shape();
    reader.addUvAtlasShape(oldUv);
    reader.addGenericItem(new GridItem(10, 2));
    reader.setVectorEditing(true);
    ASSERT_TRUE(reader.deserealize(blob));
    EXPECT_EQ(reader.shape(), own.data());
    EXPECT_EQ(reader.shape()->impl()->curves.size(), 3);
    // A successful read switches vector editing off, while one that does not inflate leaves it on.
    EXPECT_FALSE(reader.vectorEditing());
    EXPECT_TRUE(oldUv.isNull());
    ASSERT_EQ(reader.uvAtlasShapes().size(), 1);
    EXPECT_EQ(reader.uvAtlasShapes().first()->scene(), &reader);
    EXPECT_TRUE(reader.genericItems().isEmpty());
    EXPECT_EQ(reader.currentShapePath().boundingRect(), QRectF(0, 0, 40, 30));

    // A reader without one gets a new shape, connected to shapeUpdated.
    VectorLayer fresh;
    ASSERT_TRUE(fresh.deserealize(blob));
    ASSERT_TRUE(fresh.hasShape());
    EXPECT_EQ(fresh.shape()->scene(), &fresh);
    QSignalSpy shapeUpdated(&fresh, &VectorLayer::shapeUpdated);
    // The signal is emitted by hand to test the connection itself, without editing the shape.
    emit fresh.shape()->changed();
    EXPECT_EQ(shapeUpdated.count(), 1);

    // A shape without curves streams as none and deletes the reader's shape.
    VectorLayer emptied;
    emptied.createShape();
    EXPECT_EQ(streamOf(emptied), QByteArray::fromHex("010000000000000000"));
    // Remembered before the read, because afterwards the layer no longer leads to the old shape.
    QPointer<kh_vector::Shape> gone = fresh.shape();
    ASSERT_TRUE(fresh.deserealize(emptied.serealize()));
    EXPECT_FALSE(fresh.hasShape());
    EXPECT_TRUE(gone.isNull());
}

// The blob as defined: the stream operator<< writes (Qt 5.15), compressed by qCompress at the
// zlib default level.
QByteArray definedBlob(const VectorLayer &layer)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // With a fixed version the expected bytes do not follow the default of the Qt the test
        // runs with.
        out.setVersion(QDataStream::Qt_5_15);
        out << layer;
    }
    return qCompress(bytes, -1);
}

// Asked for its blob after each change, the layer answers the content as it is then: also after
// changes it hears of only through its items and shapes (a guide moved to a line of the same
// length, a point of the shape moved, a colour: streams of the same length), after reading
// another layer's blob, and after reading the same content stored without compression (the
// layer answers the content at the default level, not the blob it read).
TEST(VectorLayerTest, EveryBlobIsTheContentAsItIsThen)
{
    VectorLayer layer;
    // The guide and the UV shape below are used by the first changes through these pointers.
    // Reading another blob deletes both, so changes that use them must come before the first read
    // in the table.
    auto *guide = new GuideItem(QPoint(0, 10), 100, Qt::Horizontal);
    layer.addGenericItem(guide);
    layer.addNewPath(trianglePath());
    auto *uv = new kh_vector::Shape();
    uv->addPath(trianglePath());
    layer.addUvAtlasShape(uv);

    VectorLayer other;
    other.addGenericItem(new GridItem(40, 4));
    other.addNewPath(trianglePath());
    const QByteArray otherBlob = other.serealize();
    // Level 0 stores the bytes without packing them: the same content, but a different blob. If
    // the layer handed back the blob it had read, the comparison with the default level would
    // fail.
    const QByteArray stored = qCompress(qUncompress(otherBlob), 0);
    ASSERT_NE(stored, otherBlob);

    // The changes run in this order on one layer, each building on the state the one before left
    // behind.
    const struct
    {
        const char *what;
        std::function<void()> change;
    } changes[] = {
        {"nothing", [] {}},
        {"a guide moved", [&] { guide->setLine(QLine(0, 12, 100, 12)); }},
        {"a point of the shape moved",
            [&] { layer.shape()->impl()->curves.first().start()->setPosition(QPointF(3, 4)); }},
        {"the colour of a UV shape", [&] { uv->setDarkColor(QColor(1, 2, 3)); }},
        {"the colour of a guide", [&] { guide->setColor(QColor(4, 5, 6)); }},
        {"a guide added",
            [&] { layer.addGenericItem(new GuideItem(QPoint(7, 0), 50, Qt::Vertical)); }},
        {"another layer's blob read", [&] { ASSERT_TRUE(layer.deserealize(otherBlob)); }},
        {"nothing after the read", [] {}},
        {"a point moved after the read",
            [&] { layer.shape()->impl()->curves.last().end()->setPosition(QPointF(9, 9)); }},
        {"the same content stored uncompressed read",
            [&] { ASSERT_TRUE(layer.deserealize(stored)); }},
        {"the other blob read again", [&] { ASSERT_TRUE(layer.deserealize(otherBlob)); }},
        {"the grid's colour after the read",
            [&] {
                // Looked up when the change runs, as the reads before it have replaced the items.
                // For an empty list value(0) gives null instead of failing.
                auto *grid = dynamic_cast<GridItem *>(layer.genericItems().value(0));
                // A failed ASSERT leaves just this lambda; the loop below goes on with the next
                // change.
                ASSERT_NE(grid, nullptr);
                grid->setColor(QColor(7, 8, 9));
            }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        const QByteArray blob = layer.serealize();
        // The expected blob is built afresh from the layer, so an answer remembered from before
        // the change would differ.
        EXPECT_EQ(blob, definedBlob(layer));
        // Asking again without a change must give the same bytes.
        EXPECT_EQ(layer.serealize(), blob);
    }
    // Reading its blob twice elsewhere has not altered the source layer.
    EXPECT_EQ(other.serealize(), otherBlob);
}

TEST(VectorLayerTest, UpdateReportsTheSceneOrTheGivenRectangle)
{
    VectorLayer layer;
    layer.setSceneRect(0, 0, 300, 200);
    QSignalSpy rects(&layer, &VectorLayer::rectsUpdated);
    QSignalSpy updated(&layer, &VectorLayer::updated);
    layer.update();
    layer.update(QRectF(5, 6, 7, 8));
    // Reading an empty layer's blob is the third report and, like update() without a rectangle, it
    // names the whole scene.
    ASSERT_TRUE(layer.deserealize(VectorLayer().serealize()));
    ASSERT_EQ(rects.count(), 3);
    EXPECT_EQ(rects.at(0).at(0).value<QList<QRectF>>(), QList<QRectF>({QRectF(0, 0, 300, 200)}));
    EXPECT_EQ(rects.at(1).at(0).value<QList<QRectF>>(), QList<QRectF>({QRectF(5, 6, 7, 8)}));
    EXPECT_EQ(rects.at(2).at(0).value<QList<QRectF>>(), QList<QRectF>({QRectF(0, 0, 300, 200)}));
    EXPECT_EQ(updated.count(), 3);
}

TEST(VectorLayerTest, WithoutShapeTheForwardersChangeNothing)
{
    VectorLayer layer;
    QSignalSpy rects(&layer, &VectorLayer::rectsUpdated);
    layer.setShowBasePoints(true);
    layer.setVisualisationMode(true);
    layer.showPoints();
    layer.hidePoints();
    layer.removeSelectedPoints();
    layer.joinPoints();
    layer.removeSelectedCurve();
    layer.setSelectMode(true);
    EXPECT_EQ(rects.count(), 0);
    EXPECT_FALSE(layer.hasShape());
    EXPECT_TRUE(layer.items().isEmpty());
    EXPECT_TRUE(layer.currentShapePath().isEmpty());
    EXPECT_TRUE(layer.shapeBoundingRect().isNull());
    // Two million units each way around the origin, so a false answer means there is nothing to
    // find rather than a missed area.
    EXPECT_FALSE(layer.hasItemInside(QRectF(-1e6, -1e6, 2e6, 2e6)));

    // With a shape they reach it and repaint.
    layer.addNewPath(trianglePath());
    layer.setSelectMode(true);
    EXPECT_EQ(layer.shape()->modeType(), kh_vector::SelectModeType);
    layer.setSelectMode(false);
    EXPECT_EQ(layer.shape()->modeType(), kh_vector::EditModeType);
    // The spy has been counting since before the shape existed, so two is the total for adding the
    // path and both mode switches.
    EXPECT_EQ(rects.count(), 2);
    // The rectangle runs from (38, -2) to (42, 2), around the triangle's corner at (40, 0).
    EXPECT_TRUE(layer.hasItemInside(QRectF(38, -2, 4, 4)));
    EXPECT_EQ(layer.shapeBoundingRect(), layer.shape()->boundingRect().toRect());
}

TEST(VectorLayerTest, VectorEditingFeedsTheShapeInsteadOfTheItems)
{
    VectorLayer layer;
    layer.setSceneRect(0, 0, 100, 100);
    layer.addNewPath(trianglePath());
    auto *guide = new GuideItem(QPoint(0, 40), 100, Qt::Horizontal);
    layer.addGenericItem(guide);
    layer.setVectorEditing(true);
    QSignalSpy rects(&layer, &VectorLayer::rectsUpdated);
    // The same press grabs the guide when vector editing is off; here the guide must neither be
    // grabbed nor move.
    QMouseEvent down(
        QEvent::MouseButtonPress, QPointF(50, 41), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    layer.event(&down);
    QMouseEvent up(
        QEvent::MouseButtonRelease, QPointF(50, 41), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    layer.event(&up);
    EXPECT_EQ(layer.mouseGrabberItem(), nullptr);
    EXPECT_EQ(guide->line().y1(), 40);
    // Press and release together give two repaint reports.
    EXPECT_EQ(rects.count(), 2);
}

TEST(VectorCursorTest, SelectionStatesShowTheSkinPixmapsAroundTheirCentre)
{
    ScopedSkinValues skin;
    // The two pixmaps differ in width and height, so a mix-up shows in the size and in the hot
    // spot.
    QPixmap selection(16, 12);
    selection.fill(Qt::red);
    QPixmap add(20, 10);
    add.fill(Qt::blue);
    skin.set(QStringLiteral("cursor_selection"), selection);
    skin.set(QStringLiteral("cursor_selection_add"), add);
    VectorCursor cursor;
    QSignalSpy updated(&cursor, &CursorBuilder::updated);

    // The hot spot is half the pixmap size, such as (8, 6) for 16 x 12. An empty size stands for
    // the plain arrow, expected in state 0 and in state 3.
    const struct
    {
        int state;
        QSize pixmap;
        QPoint hotSpot;
    } cases[] = {
        {0, QSize(), QPoint()},
        {1, QSize(16, 12), QPoint(8, 6)},
        {2, QSize(20, 10), QPoint(10, 5)},
        {3, QSize(), QPoint()},
    };
    for (const auto &c : cases) {
        cursor.setState(c.state);
        EXPECT_EQ(cursor.state(), c.state);
        // The argument of 0.25 must not scale the picture: the sizes expected below are those of
        // the skin pixmaps.
        const QCursor shown = cursor.makeCursor(0.25);
        if (c.pixmap.isEmpty()) {
            EXPECT_EQ(shown.shape(), Qt::ArrowCursor) << c.state;
            continue;
        }
        EXPECT_EQ(shown.shape(), Qt::BitmapCursor) << c.state;
        EXPECT_EQ(shown.pixmap().size(), c.pixmap) << c.state;
        EXPECT_EQ(shown.hotSpot(), c.hotSpot) << c.state;
    }
    // Four setState calls give four signals in all, so making the cursors adds none.
    EXPECT_EQ(updated.count(), 4);
    // Every layer carries one, in state 0.
    VectorLayer layer;
    ASSERT_NE(layer.cursor(), nullptr);
    EXPECT_EQ(layer.cursor()->state(), 0);
}

TEST(GenericVectorItemFactoryTest, TheStreamOperatorsWriteAndReadTheItemsRecord)
{
    GuideItem guide(QPoint(0, 17), 200, Qt::Horizontal);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << static_cast<GenericVectorItem *>(&guide);
    }
    // Built with another position, length and direction, so the line can match only if it came
    // from the stream.
    GuideItem read(QPoint(), 0, Qt::Vertical);
    QDataStream in(bytes);
    in >> static_cast<GenericVectorItem *>(&read);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_EQ(read.line(), guide.line());
}

} // namespace
