// The positioning aids: grid lines, snapping to guides and to the grid, dragging out a new
// guide, the Guides and Grid blobs, and the overlay scene that keeps them over new content.

#include "chaintestsupport.h"

#include "base/paintchain.h"
#include "vector/griditem.h"
#include "vector/guideitem.h"
#include "canvas/guides.h"
#include "vector/vectorlayer.h"
#include "canvas/vectorpainttargetprivate.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace {

// A move at document position doc, shown at zoom (widget position = doc x zoom).
PaintMouseEvent eventAt(QPointF doc, double zoom)
{
    PaintMouseEvent event(
        QMouseEvent(QEvent::MouseMove, doc, Qt::NoButton, Qt::NoButton, Qt::NoModifier));
    event.setRealPos(doc * zoom);
    return event;
}

QList<int> keys(const QMap<int, GuideItem *> &lines)
{
    return lines.keys();
}

bool shown(GenericVectorItem *item, VectorPaintTargetPrivate &target)
{
    return item->scene() == target.layer() && target.genericItems().contains(item);
}

TEST(GridItemTest, LinesEveryStepWithNoneAtTheEdges)
{
    // 50 / 3 = 16: 16 ... 96 inside 100, none at 0 or 100.
    GridItem grid(50, 3);
    grid.resize(QSize(100, 100));
    const QList<int> expected = {16, 32, 48, 64, 80, 96};
    EXPECT_EQ(keys(grid.verticalLines()), expected);
    EXPECT_EQ(keys(grid.horizontalLines()), expected);
    EXPECT_EQ(grid.verticalLines().value(16)->line(), QLineF(16, 0, 16, 100));
    EXPECT_EQ(grid.horizontalLines().value(96)->line(), QLineF(0, 96, 100, 96));
    EXPECT_TRUE(grid.isValid());

    // The same count again keeps the lines; a new one rebuilds them.
    GuideItem *first = grid.verticalLines().value(16);
    grid.setCountSubdivisions(3);
    EXPECT_EQ(grid.verticalLines().value(16), first);
    grid.setCountSubdivisions(5);
    EXPECT_EQ(keys(grid.verticalLines()), QList<int>({10, 20, 30, 40, 50, 60, 70, 80, 90}));
}

TEST(GridItemTest, SettingsWithoutAStepOrBeyondTheCapsGiveNoLines)
{
    struct Case
    {
        const char *what;
        int distance;
        int subdivisions;
        QSize size;
    };
    const Case cases[] = {
        {"no subdivisions", 50, 0, QSize(100, 100)},
        {"distance below the subdivisions", 3, 5, QSize(100, 100)},
        {"negative subdivisions", 50, -5, QSize(100, 100)},
        {"a width beyond 32768", 50, 5, QSize(40000, 10)},
        {"a height beyond 32768", 1, 1, QSize(10, 32769)},
    };
    for (const Case &c : cases) {
        GridItem grid(c.distance, c.subdivisions);
        grid.resize(c.size);
        EXPECT_FALSE(grid.isValid()) << c.what;
        EXPECT_TRUE(grid.verticalLines().isEmpty()) << c.what;
        EXPECT_TRUE(grid.horizontalLines().isEmpty()) << c.what;
        EXPECT_EQ(grid.snappedPointToGrid(QPointF(20.5, 20.5), 100), QPointF(20.5, 20.5)) << c.what;
    }

    // The lowest distance over -1 does not fit an int: the step stays the largest one, no lines.
    GridItem huge(std::numeric_limits<int>::min(), -1);
    huge.resize(QSize(100, 100));
    EXPECT_EQ(huge.step(), std::numeric_limits<int>::max());
    EXPECT_TRUE(huge.verticalLines().isEmpty());

    // At the largest side every line is made: 2 x 32767.
    GridItem largest(1, 1);
    largest.resize(QSize(GridItem::MAX_SIDE, GridItem::MAX_SIDE));
    EXPECT_TRUE(largest.isValid());
    EXPECT_EQ(largest.verticalLines().size() + largest.horizontalLines().size(), 65534);
}

TEST(GuidesTest, SnapsStrictlyWithinTheDistanceOverTheZoom)
{
    VectorPaintTargetPrivate target;
    target.setSceneRect(QRectF(0, 0, 200, 200));
    Guides guides(&target);
    guides.addGuide(QPoint(0, 50), Qt::Horizontal);
    guides.setOffsetSnapping(10);

    struct Case
    {
        const char *what;
        QPointF doc;
        double zoom;
        QPoint expected;
    };
    const Case cases[] = {
        // 10 screen px at 200 % are 5 document px: 4 away snaps, 5 does not.
        {"4 px away at 200 %", QPointF(30, 54), 2, QPoint(30, 50)},
        {"5 px away at 200 %", QPointF(30, 55), 2, QPoint(30, 55)},
        // At 100 % the reach is 10.
        {"9 px away at 100 %", QPointF(30, 41), 1, QPoint(30, 50)},
        // On the left edge the zoom comes from y.
        {"left edge", QPointF(0, 54), 2, QPoint(0, 50)},
        // Both document coordinates 0: no zoom, passed unchanged.
        {"origin", QPointF(0, 0), 2, QPoint(0, 0)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(guides.filteredEvent(eventAt(c.doc, c.zoom)).pos(), c.expected) << c.what;

    // A guide at y 2 is in reach of the origin, which still passes unchanged.
    guides.addGuide(QPoint(0, 2), Qt::Horizontal);
    EXPECT_EQ(guides.filteredEvent(eventAt(QPointF(0, 0), 2)).pos(), QPoint(0, 0));
}

TEST(GuidesTest, TheLaterOfTwoGuidesInReachDecides)
{
    VectorPaintTargetPrivate target;
    Guides guides(&target);
    guides.addGuide(QPoint(10, 0), Qt::Vertical);
    guides.addGuide(QPoint(13, 0), Qt::Vertical);
    guides.addGuide(QPoint(0, 30), Qt::Horizontal);
    guides.setOffsetSnapping(5);
    // x goes to the later vertical guide, y to the horizontal one.
    EXPECT_EQ(guides.filteredEvent(eventAt(QPointF(11, 28), 1)).pos(), QPoint(13, 30));

    // Off, the filter passes a copy through the chain's handlers.
    EXPECT_FALSE(guides.isOn());
}

TEST(GridTest, SnapsToANodeOrTheNearestCellLine)
{
    VectorPaintTargetPrivate target;
    Grid grid(&target);
    // 50 / 5: lines every 10 px from 10 to 90.
    grid.resize(QSize(100, 100));

    struct Case
    {
        const char *what;
        int offset;
        QPointF doc;
        QPoint expected;
    };
    const Case cases[] = {
        // Reach 2 at 200 %... offset 4: (21, 19) is 1.41 from the node (20, 20).
        {"one node in reach", 4, QPointF(21, 19), QPoint(20, 20)},
        // 0.5 from the line y 20, 5 from every node: not moved.
        {"near a line only", 4, QPointF(25, 20.5), QPoint(25, 21)},
        // Reach 6: nodes (20, 20) and (30, 20) are 5.1 away; the top line y 20 is 1 away.
        {"two nodes in reach", 12, QPointF(25, 21), QPoint(25, 20)},
        // Right of the last vertical line and below the last horizontal one: unchanged.
        {"past the last vertical line", 40, QPointF(95, 50), QPoint(95, 50)},
        {"below the last horizontal line", 40, QPointF(50, 96), QPoint(50, 96)},
        {"left edge", 4, QPointF(0, 19), QPoint(0, 20)},
    };
    for (const Case &c : cases) {
        grid.setOffsetSnapping(c.offset);
        EXPECT_EQ(grid.filteredEvent(eventAt(c.doc, 2)).pos(), c.expected) << c.what;
    }
}

TEST(GuidesTest, ANewGuideSurvivesOnlyWhenReleasedInsideTheDocument)
{
    VectorPaintTargetPrivate target;
    target.setSceneRect(QRectF(0, 0, 100, 100));
    Guides guides(&target);

    guides.processCreating(QPoint(50, 40), Qt::Horizontal);
    ASSERT_EQ(guides.guides().size(), 1);
    EXPECT_TRUE(shown(guides.guides().first(), target));
    guides.processCreating(QPoint(150, 40), Qt::Horizontal);
    guides.endCreating(QPoint(150, 40));
    EXPECT_TRUE(guides.guides().isEmpty());
    EXPECT_TRUE(target.genericItems().isEmpty());

    guides.processCreating(QPoint(50, 40), Qt::Vertical);
    guides.processCreating(QPoint(60, 45), Qt::Vertical);
    guides.endCreating(QPoint(60, 45));
    ASSERT_EQ(guides.guides().size(), 1);
    EXPECT_EQ(guides.guides().first()->pos(), QPointF(60, 45));
    EXPECT_FALSE(guides.isCreating());

    // Removing by position needs the exact position.
    guides.removeGuide(QPoint(60, 44));
    EXPECT_EQ(guides.guides().size(), 1);
    guides.removeGuide(QPoint(60, 45));
    EXPECT_TRUE(guides.guides().isEmpty());

    // Guides dragged off the document go after a release; those inside stay.
    guides.addGuide(QPoint(0, 20), Qt::Horizontal);
    guides.addGuide(QPoint(0, 70), Qt::Horizontal);
    guides.guides().first()->setPos(0, -15);
    EXPECT_TRUE(guides.isPosOfGuide(QPointF(0, -15)));
    guides.removeGuidesOffScene();
    ASSERT_EQ(guides.guides().size(), 1);
    EXPECT_EQ(guides.guides().first()->line().y1(), 70);
    EXPECT_FALSE(guides.isPosOfGuide(QPointF(0, -15)));
}

TEST(GuidesTest, TheBlobRoundTripsAndItsVisibilityDecidesTheScene)
{
    VectorPaintTargetPrivate firstTarget;
    firstTarget.setSceneRect(QRectF(0, 0, 300, 200));
    Guides first(&firstTarget);
    first.setColor(Qt::red);
    first.addGuide(QPoint(0, 30), Qt::Horizontal);
    first.addGuide(QPoint(40, 0), Qt::Vertical);
    first.setOffsetSnapping(7);
    first.filterOn();
    first.setColor(Qt::green);
    const QByteArray blob = first.serialize();

    VectorPaintTargetPrivate secondTarget;
    Guides second(&secondTarget);
    second.setColor(Qt::blue);
    second.addGuide(QPoint(0, 99), Qt::Horizontal);
    second.deserialize(blob);
    ASSERT_EQ(second.guides().size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(second.guides()[i]->line(), first.guides()[i]->line());
        EXPECT_EQ(second.guides()[i]->orientation(), first.guides()[i]->orientation());
        // The guides read take the collection's colour; the stored one is for later guides.
        EXPECT_EQ(second.guides()[i]->color(), QColor(Qt::blue));
        EXPECT_TRUE(shown(second.guides()[i], secondTarget));
    }
    EXPECT_EQ(second.color(), QColor(Qt::green));
    EXPECT_DOUBLE_EQ(second.offsetSnapping(), 7);
    EXPECT_TRUE(second.isOn());
    EXPECT_TRUE(second.isVisible());

    first.setVisible(false);
    second.deserialize(first.serialize());
    ASSERT_EQ(second.guides().size(), 2);
    EXPECT_FALSE(second.isVisible());
    for (GuideItem *guide : second.guides())
        EXPECT_EQ(guide->scene(), nullptr);
    EXPECT_TRUE(secondTarget.genericItems().isEmpty());
    second.setVisible(true);
    EXPECT_TRUE(shown(second.guides().first(), secondTarget));
}

TEST(GuidesTest, ABlobThatDoesNotReadWholeChangesNothing)
{
    VectorPaintTargetPrivate target;
    Guides source(&target);
    source.addGuide(QPoint(0, 30), Qt::Horizontal);
    source.addGuide(QPoint(40, 0), Qt::Vertical);
    const QByteArray good = source.serialize();

    QByteArray hugeCount = good;
    hugeCount[0] = char(0x10);
    QByteArray negativeCount = good;
    negativeCount[0] = char(0x80);
    // The collection colour is the last 11 bytes: its model byte 9 names no colour model.
    QByteArray unknownColourModel = good;
    unknownColourModel[good.size() - 11] = char(9);
    QByteArray nonFinite;
    {
        QDataStream out(&nonFinite, QIODevice::WriteOnly);
        out << qint32(2) << QLineF(qInf(), 0, 1, 0) << quint32(1) << QColor(Qt::red)
            << QLineF(0, 70, 100, 70) << quint32(7) << QColor(Qt::red) << 3.0 << true << false
            << QColor(Qt::red);
    }

    const struct
    {
        const char *what;
        QByteArray blob;
    } refused[] = {
        {"empty", QByteArray()},
        {"cut in the last guide", good.left(good.size() - 30)},
        {"cut in the colour", good.left(good.size() - 2)},
        {"a count the bytes cannot hold", hugeCount},
        {"a negative count", negativeCount},
        {"a colour model Qt does not know", unknownColourModel},
    };
    for (const auto &c : refused) {
        VectorPaintTargetPrivate readerTarget;
        Guides reader(&readerTarget);
        reader.addGuide(QPoint(0, 12), Qt::Horizontal);
        reader.setOffsetSnapping(4);
        reader.deserialize(c.blob);
        ASSERT_EQ(reader.guides().size(), 1) << c.what;
        EXPECT_EQ(reader.guides().first()->line().y1(), 12) << c.what;
        EXPECT_DOUBLE_EQ(reader.offsetSnapping(), 4) << c.what;
        EXPECT_TRUE(reader.isVisible()) << c.what;
    }

    // A guide whose line is not finite is dropped; an orientation other than 1 reads vertical.
    VectorPaintTargetPrivate readerTarget;
    Guides reader(&readerTarget);
    reader.deserialize(nonFinite);
    ASSERT_EQ(reader.guides().size(), 1);
    EXPECT_TRUE(reader.guides().first()->isVertical());
    EXPECT_EQ(reader.guides().first()->line(), QLineF(0, 70, 100, 70));
    EXPECT_DOUBLE_EQ(reader.offsetSnapping(), 3);
}

TEST(GridTest, TheBlobRoundTripsAndPutsTheItemInTheSceneExactlyWhenVisible)
{
    VectorPaintTargetPrivate firstTarget;
    Grid first(&firstTarget);
    first.resize(QSize(120, 80));
    first.setDistanceBetweenDivisions(40);
    first.setCountSubdivisions(4);
    first.setColor(Qt::darkGray);
    first.setOffsetSnapping(6);
    first.setState(true);
    first.setVisible(true);
    EXPECT_TRUE(shown(first.gridItem(), firstTarget));
    const QByteArray blob = first.serialize();

    VectorPaintTargetPrivate secondTarget;
    Grid second(&secondTarget);
    ASSERT_FALSE(second.isVisible());
    second.deserialize(blob);
    EXPECT_TRUE(second.isVisible());
    EXPECT_TRUE(shown(second.gridItem(), secondTarget));
    EXPECT_EQ(second.gridItem()->size(), QSize(120, 80));
    EXPECT_EQ(second.gridItem()->step(), 10);
    EXPECT_EQ(second.gridItem()->color(), QColor(Qt::darkGray));
    EXPECT_EQ(keys(second.gridItem()->verticalLines()).size(), 11);
    EXPECT_DOUBLE_EQ(second.offsetSnapping(), 6);
    EXPECT_TRUE(second.isOn());
    EXPECT_EQ(second.serialize(), blob);

    first.setVisible(false);
    second.deserialize(first.serialize());
    EXPECT_FALSE(second.isVisible());
    EXPECT_EQ(second.gridItem()->scene(), nullptr);
    // show() works after reading.
    second.setVisible(true);
    EXPECT_TRUE(shown(second.gridItem(), secondTarget));

    // A blob cut short changes nothing.
    second.deserialize(blob.left(blob.size() - 1));
    EXPECT_TRUE(second.isVisible());
    EXPECT_EQ(second.gridItem()->size(), QSize(120, 80));
}

TEST(OverlaySceneTest, NewVectorContentKeepsGuidesAndGrid)
{
    VectorPaintTargetPrivate target;
    target.setSceneRect(QRectF(0, 0, 100, 100));
    Guides guides(&target);
    Grid grid(&target);
    guides.addGuide(QPoint(0, 30), Qt::Horizontal);
    grid.setVisible(true);

    VectorLayer content;
    content.addGenericItem(new GuideItem(QPoint(0, 5), 50, Qt::Horizontal));
    target.vectorChain(content.serealize(), QRect(1, 2, 3, 4));

    EXPECT_TRUE(shown(guides.guides().first(), target));
    EXPECT_TRUE(shown(grid.gridItem(), target));
    // The aids plus the one item of the new content.
    EXPECT_EQ(target.layer()->genericItems().size(), 3);
    EXPECT_TRUE(target.vectorAffectedArea().contains(QRect(1, 2, 3, 4)));
    target.vectorOutput();
    EXPECT_TRUE(target.vectorAffectedArea().isEmpty());

    // A second replacement destroys the content's item and still keeps the aids.
    target.vectorChain(VectorLayer().serealize(), QRect());
    EXPECT_EQ(target.layer()->genericItems().size(), 2);
    EXPECT_TRUE(shown(guides.guides().first(), target));
}

TEST(OverlaySceneTest, SceneChangesArriveFromTheEventLoopAndReSerialiseBoth)
{
    VectorPaintTargetPrivate target;
    target.setSceneRect(QRectF(0, 0, 100, 100));
    Guides guides(&target);
    Grid grid(&target);
    QSignalSpy guidesState(&guides, &Guides::serialized);
    QSignalSpy gridState(&grid, &Grid::serialized);
    QSignalSpy changed(&target, &VectorPaintTargetPrivate::changed);

    guides.addGuide(QPoint(0, 30), Qt::Horizontal);
    QCoreApplication::processEvents();
    ASSERT_GE(changed.count(), 1);
    ASSERT_GE(guidesState.count(), 1);
    ASSERT_GE(gridState.count(), 1);
    VectorPaintTargetPrivate otherTarget;
    Guides other(&otherTarget);
    other.deserialize(guidesState.last().at(0).toByteArray());
    EXPECT_EQ(other.guides().size(), 1);

    // Removing an item reports its scene rectangle at once.
    grid.resize(QSize(100, 100));
    grid.setVisible(true);
    QCoreApplication::processEvents();
    grid.setVisible(false);
    EXPECT_EQ(target.vectorAffectedArea(), QList<QRect>({QRect(0, 0, 100, 100)}));
}

// In a chain, content from above is read into the scene and handed on to the target below in the
// same pass; the scene's report of that reading, from the event loop, hands nothing on again
// (the chain still runs and the change is announced). A change of the scene's own (a new
// guide), and the same content once a target was added below, are handed on as before.
TEST(OverlaySceneTest, TheSceneReportOfContentReadFromAboveIsNotHandedOnAgain)
{
    VectorPaintChain chain;
    RecordingVectorTarget bottom;
    VectorPaintTargetPrivate target;
    RecordingVectorTarget top;
    target.setSceneRect(QRectF(0, 0, 100, 100));
    Guides guides(&target);
    chain.addVectorTarget(&bottom);
    chain.addVectorTarget(&target);
    chain.addVectorTarget(&top);
    QCoreApplication::processEvents();
    bottom.vectorReceived.clear();

    VectorLayer content;
    content.addGenericItem(new GuideItem(QPoint(0, 5), 50, Qt::Horizontal));
    top.content = content.serealize();
    top.changed = {QRect(0, 0, 50, 10)};
    chain.updateChain();
    ASSERT_EQ(bottom.vectorReceived.size(), 1);
    const QByteArray handed = bottom.vectorReceived.first().data;
    EXPECT_EQ(handed, target.vectorInput());

    QSignalSpy changed(&target, &VectorPaintTargetPrivate::changed);
    QSignalSpy chainRan(&chain, &PaintChain::imageChanged);
    const int outputsBefore = top.vectorOutputs;
    QCoreApplication::processEvents();
    EXPECT_GE(changed.count(), 1);
    EXPECT_GE(chainRan.count(), 1);
    // The top reports no change of its own: its content is not asked for.
    EXPECT_EQ(top.vectorOutputs, outputsBefore);
    EXPECT_EQ(bottom.vectorReceived.size(), 1);

    // A guide of the scene's own goes down with the content.
    guides.addGuide(QPoint(0, 30), Qt::Horizontal);
    QCoreApplication::processEvents();
    ASSERT_EQ(bottom.vectorReceived.size(), 2);
    EXPECT_EQ(bottom.vectorReceived.last().data, target.vectorInput());
    EXPECT_NE(bottom.vectorReceived.last().data, handed);

    // Content handed down before a target joined below: the next report gives it to that one.
    RecordingVectorTarget joined;
    top.changed = {QRect(0, 0, 50, 10)};
    chain.updateChain();
    QCoreApplication::processEvents();
    const int received = bottom.vectorReceived.size();
    chain.prependVectorTarget(&joined);
    target.layer()->update(QRectF(0, 0, 10, 10));
    QCoreApplication::processEvents();
    EXPECT_EQ(bottom.vectorReceived.size(), received + 1);
    chain.removeVectorTarget(&joined);
}

// Content handed down a chain goes on below a scene that has just read it: as the very blob it came
// in when the scene writes the same bytes (read whole, a blob a layer made, no shown item beside
// it), else as the scene serialises it.
TEST(OverlaySceneTest, ContentJustReadGoesOnAsItCameOnlyWhenTheSceneWritesItsBytes)
{
    VectorLayer content;
    content.addGenericItem(new GuideItem(QPoint(0, 5), 50, Qt::Horizontal));
    const QByteArray written = content.serealize();
    // The same content, stored without compression: other bytes than a layer writes.
    const QByteArray stored = qCompress(qUncompress(written), 0);
    ASSERT_NE(stored, written);
    const struct
    {
        const char *what;
        QByteArray blob;
        bool guideShown;
        bool handedAsItCame;
    } cases[] = {
        {"a blob a layer wrote", written, false, true},
        {"a blob of other bytes", stored, false, false},
        {"a shown guide beside the content", written, true, false},
    };
    for (const auto &c : cases) {
        VectorPaintChain chain;
        RecordingVectorTarget bottom;
        VectorPaintTargetPrivate target;
        RecordingVectorTarget top;
        target.setSceneRect(QRectF(0, 0, 100, 100));
        Guides guides(&target);
        if (c.guideShown)
            guides.addGuide(QPoint(0, 30), Qt::Horizontal);
        chain.addVectorTarget(&bottom);
        chain.addVectorTarget(&target);
        chain.addVectorTarget(&top);
        QCoreApplication::processEvents();
        bottom.vectorReceived.clear();

        top.content = c.blob;
        top.changed = {QRect(0, 0, 50, 10)};
        chain.updateChain();
        ASSERT_EQ(bottom.vectorReceived.size(), 1) << c.what;
        const QByteArray handed = bottom.vectorReceived.first().data;
        EXPECT_EQ(handed.isSharedWith(c.blob), c.handedAsItCame) << c.what;
        // Whichever way, the bytes are the scene's own.
        EXPECT_EQ(handed, target.layer()->serealize()) << c.what;
        EXPECT_TRUE(target.vectorAffectedArea().isEmpty()) << c.what;
        VectorLayer below;
        ASSERT_TRUE(below.deserealize(handed)) << c.what;
        EXPECT_EQ(below.genericItems().size(), c.guideShown ? 2 : 1) << c.what;

        // The scene's report of the reading hands nothing on again.
        QCoreApplication::processEvents();
        EXPECT_EQ(bottom.vectorReceived.size(), 1) << c.what;
    }
}

TEST(OverlaySceneTest, ItemsShownOutliveTheSceneAndTheirOwnersDestroyThem)
{
    auto *target = new VectorPaintTargetPrivate;
    Guides guides(target);
    Grid grid(target);
    guides.addGuide(QPoint(0, 30), Qt::Horizontal);
    grid.setVisible(true);
    delete target;
    // Still owned, out of every scene.
    EXPECT_EQ(guides.guides().first()->scene(), nullptr);
    EXPECT_EQ(grid.gridItem()->scene(), nullptr);
    guides.addGuide(QPoint(0, 40), Qt::Horizontal);
    guides.clear();
    EXPECT_TRUE(guides.guides().isEmpty());
}

} // namespace
