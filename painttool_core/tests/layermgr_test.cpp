// The layer manager alone, under a test chain: naming, activation, closing, cycling, ids, filling
// from images, the layer events it sends, its widgets, and a commit through the chain.

#include "chaintestsupport.h"
#include "layerstestsupport.h"

#include "document/layerspanel.h"
#include "base/paintchain.h"

#include <QSignalSpy>

namespace {

using ManagerFixture = LayersFixture;

// The tests compare these numbers with events.types as plain integers, so they must equal the
// types the manager sends. Selecting a layer is expected to give Joins then Reread, deselecting
// one Leaves then Reread.
const int Leaves = QEvent::User + 100;
const int Joins = QEvent::User + 101;
const int Reread = QEvent::User + 102;

} // namespace

TEST_F(ManagerFixture, NewDocumentsAreNamedAfterTheirIds)
{
    struct Case
    {
        int id;
        const char *name;
    };
    // Named "Untitled" followed by id + 1, except id 0.
    const QList<Case> cases
        = {{0, "Untitled"}, {1, "Untitled2"}, {5, "Untitled6"}, {-2, "Untitled-1"}};
    // All cases run on one manager. Despite its name, getExistingDocument makes the document when
    // the id is not there yet. For id -2 the suffix is -2 + 1, which gives "Untitled-1".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // A new spy for each case counts only that document's naming. Id 0 keeps the plain name
        // and is expected to announce nothing.
        QSignalSpy named(manager, &LayerMgr::documentNameChanged);
        KHDocument *document = manager->getExistingDocument(c.id);
        EXPECT_EQ(document->name(), QString::fromLatin1(c.name));
        EXPECT_EQ(named.count(), c.id == 0 ? 0 : 1);
    }
}

TEST_F(ManagerFixture, GettingADocumentActivatesWithoutMakingItCurrent)
{
    KHDocument *current = makeDocument(1, QSize(4, 4), 1);
    KHDocument *other = manager->getExistingDocument(2);
    other->setDpi(150);
    // The spies start after setDpi, so the change to 150 itself is not counted. Fetching document
    // 1, the current one, must stay silent. Fetching document 2 announces its id and its dpi, yet
    // currentDocument() still returns document 1.
    QSignalSpy activated(manager, &LayerMgr::documentActivated);
    QSignalSpy dpi(manager, &LayerMgr::dpiChanged);
    EXPECT_EQ(manager->getExistingDocument(1), current);
    EXPECT_EQ(activated.count(), 0);
    EXPECT_EQ(manager->getExistingDocument(2), other);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().first().toInt(), 2);
    ASSERT_EQ(dpi.count(), 1);
    EXPECT_EQ(dpi.first().first().toInt(), 150);
    EXPECT_EQ(manager->currentDocument(), current);
}

TEST_F(ManagerFixture, EditImageSwitchesOnlyFromACurrentDocument)
{
    // Document 3 exists here but nothing is current, so editImage(3) leaves the id at -1. The same
    // call works once makeDocument has made document 1 current.
    manager->getExistingDocument(3);
    manager->editImage(3);
    EXPECT_EQ(manager->currentImageList(), -1);
    makeDocument(1, QSize(4, 4), 1);
    QSignalSpy sizes(manager, &LayerMgr::sizeChanged);
    manager->editImage(3);
    EXPECT_EQ(manager->currentImageList(), 3);
    EXPECT_EQ(sizes.count(), 1);
    sizes.clear();
    // Switching to -1 drops the current document without a sizeChanged, unlike closing the last
    // document, which sends an invalid size.
    manager->editImage(-1);
    EXPECT_EQ(manager->currentImageList(), -1);
    EXPECT_EQ(sizes.count(), 0);
}

TEST_F(ManagerFixture, ClosingAndCyclingDocuments)
{
    makeDocument(2, QSize(4, 4), 1);
    makeDocument(7, QSize(4, 4), 1);
    makeDocument(4, QSize(4, 4), 1);
    // Cycling goes by id, not by order of creation: after 4 comes 7, and after 7, the highest, it
    // wraps round to 2.
    EXPECT_EQ(manager->nextDocumentId(), 7);
    manager->editImage(7);
    EXPECT_EQ(manager->nextDocumentId(), 2);
    manager->editImage(4);
    QSignalSpy removed(manager, &LayerMgr::documentRemoved);
    // Closing the current document 4 falls back to 2, although 7 is the next one in the cycle.
    // Closing 7 afterwards leaves the current document alone, as it is not the one shown.
    manager->deleteDocument(4);
    EXPECT_EQ(manager->currentImageList(), 2);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.first().first().toInt(), 4);
    manager->deleteDocument(7);
    EXPECT_EQ(manager->currentImageList(), 2);
    QSignalSpy sizes(manager, &LayerMgr::sizeChanged);
    manager->deleteDocument(2);
    EXPECT_EQ(manager->currentDocument(), nullptr);
    ASSERT_EQ(sizes.count(), 1);
    EXPECT_FALSE(sizes.first().first().toSize().isValid());
    EXPECT_EQ(manager->nextDocumentId(), -1);
    // Closing an id that does not exist, with no documents left, must simply do nothing.
    manager->deleteDocument(9);
    EXPECT_FALSE(manager->hasDocuments());
}

TEST_F(ManagerFixture, ClosingADocumentSendsNoLayerEvents)
{
    makeDocument(0, QSize(4, 4), 3);
    // Events from building the three layers are dropped, so the checks below see only what closing
    // sends. They look for two types and leave room for others.
    events.types.clear();
    manager->deleteDocument(0);
    EXPECT_FALSE(events.types.contains(Leaves));
    EXPECT_FALSE(events.types.contains(Reread));
}

// The visualisation's canvas-sized pictures belong to the document shown: closing it, or
// switching away from it, leaves none of them behind; the next reader gets the pictures of the
// document now shown.
TEST_F(ManagerFixture, TheVisualisationLetsGoOfTheDocumentItShowed)
{
    struct Case
    {
        const char *name;
        bool close; // else switch away
    };
    const QList<Case> cases = {{"closing it", true}, {"switching away", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh manager, so the fixture is taken down and set up by hand. The
        // test framework's own TearDown then ends the last round. Pointers from an earlier round
        // must not be used after this.
        TearDown();
        SetUp();
        // The small document is made first, so that the big one is current and document 5 remains
        // to be shown after either way of leaving document 1.
        makeDocument(5, QSize(6, 6), 1);
        KHDocument *big = makeDocument(1, QSize(300, 200), 2);
        paint(big, 0, QRect(0, 0, 300, 200), Qt::red);
        manager->paintVisualization();
        LayerManagerVisualization *shown = manager->visualization();
        ASSERT_EQ(shown->before().size(), QSize(300, 200));
        ASSERT_EQ(shown->layer().size(), QSize(300, 200));
        // Held without a refresh, as a reader's copy would hold them.
        QImage before;
        QImage layer;
        QImage after;
        shown->takeImages(before, layer, after);
        shown->setBefore(before, QPainter::CompositionMode_SourceOver);
        shown->setLayer(layer, QPainter::CompositionMode_SourceOver);
        shown->setAfter(after);
        // QImage shares its pixels between copies. Dropping the local ones leaves the
        // visualisation as the holder under test.
        before = layer = after = QImage();
        if (c.close)
            manager->deleteDocument(1);
        else
            manager->editImage(5);
        QImage keptBefore;
        QImage keptLayer;
        QImage keptAfter;
        // Taking the pictures shows what is held at this moment, before paintVisualization() runs
        // again. An area of at most 1 accepts a null image or a single pixel, against 60000 pixels
        // for 300 x 200.
        shown->takeImages(keptBefore, keptLayer, keptAfter);
        EXPECT_LE(keptBefore.width() * keptBefore.height(), 1);
        EXPECT_LE(keptLayer.width() * keptLayer.height(), 1);
        EXPECT_LE(keptAfter.width() * keptAfter.height(), 1);
        // Read again, the pictures are the 6 x 6 document's.
        manager->paintVisualization();
        EXPECT_EQ(shown->layer().size(), QSize(6, 6));
    }
}

TEST_F(ManagerFixture, DocumentIdSequence)
{
    EXPECT_EQ(manager->generateDocumentId(), 0);
    EXPECT_EQ(manager->generateDocumentId(), 1);
    // The sequence is only ever raised: 10 makes the next id 11, while 3 is below what was already
    // given out and leaves 12 as the next.
    manager->updateDocumentIdSequence(10);
    EXPECT_EQ(manager->generateDocumentId(), 11);
    manager->updateDocumentIdSequence(3);
    EXPECT_EQ(manager->generateDocumentId(), 12);
    EXPECT_EQ(manager->dpi(), 96);
}

TEST_F(ManagerFixture, FillingWithAnEmptyListKeepsTheLayersAndAnnouncesAll)
{
    KHDocument *document = makeDocument(0, QSize(6, 4), 2);
    // With no current document, the fill below has to make document 0 current again by itself. The
    // paint sets the changed flag, which the fill must clear even though it replaces no layer.
    manager->editImage(-1);
    paint(document, 0, QRect(0, 0, 2, 2), Qt::red);
    ASSERT_TRUE(document->isChanged());
    QSignalSpy added(manager, &LayerMgr::documentAdded);
    QSignalSpy sizes(manager, &LayerMgr::sizeChanged);
    QSignalSpy list(manager, &LayerMgr::imageListChanged);
    QSignalSpy image(manager, &LayerMgr::imageChanged);
    manager->slotSetImageList(0, LayerList());
    EXPECT_EQ(manager->currentDocument(), document);
    EXPECT_EQ(document->layersCount(), 2);
    EXPECT_EQ(document->size(), QSize(6, 4));
    EXPECT_FALSE(document->isChanged());
    EXPECT_EQ(manager->layersPanel()->shownView()->document(), document);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(sizes.count(), 1);
    EXPECT_EQ(list.count(), 1);
    EXPECT_GE(image.count(), 1);
}

TEST_F(ManagerFixture, FillingTwiceConnectsVisibilityOnce)
{
    KHDocument *document = makeDocument(0, QSize(4, 4), 1);
    // imageChanged after one visibility change, with the document filled once.
    QSignalSpy once(manager, &LayerMgr::imageChanged);
    document->layer(0).setVisible(false);
    // The number of signals for one change is measured, not assumed. If filling again connected
    // the layer a second time, the later count would come out higher than this one.
    const int afterOne = once.count();
    manager->slotSetImageList(0, LayerList());
    QSignalSpy twice(manager, &LayerMgr::imageChanged);
    document->layer(0).setVisible(true);
    EXPECT_EQ(twice.count(), afterOne);
}

TEST_F(ManagerFixture, SelectionChangesSendLayerEventsInOrder)
{
    KHDocument *document = makeDocument(0, QSize(4, 4), 2);
    events.types.clear();
    document->layer(0).setChecked(true);
    // The whole list is compared, so an extra event or a swapped order fails as well.
    EXPECT_EQ(events.types, QList<int>({Joins, Reread}));
    events.types.clear();
    document->layer(0).setChecked(false);
    EXPECT_EQ(events.types, QList<int>({Leaves, Reread}));
}

TEST_F(ManagerFixture, ToolWidgetsAreTheSameThreeForEveryRole)
{
    const QList<QPair<unsigned int, QWidget *>> expected = {
        {1u, manager->layersPanel()}, {32u, manager->tabBar()}, {256u, manager->sizeIndicator()}};
    // The argument does not filter the result: even 0, or a value with many bits set, gives the
    // same three widgets under the keys 1, 32 and 256.
    for (int places : {0, 1, 32, 256, 0xffff}) {
        SCOPED_TRACE(places);
        EXPECT_EQ(manager->toolWidgets(places), expected);
    }
    makeDocument(0, QSize(30, 20), 1);
    EXPECT_EQ(manager->sizeIndicator()->text(), QStringLiteral("Width: 30 Height: 20"));
}

TEST_F(ManagerFixture, ChainCommitLandsOnTheSelectedLayerAsOneDrawingStep)
{
    KHDocument *document = makeDocument(0, QSize(8, 8), 2);
    // The upper layer is deselected first, so that the lower one alone is selected and receives
    // the commit.
    document->layer(1).setChecked(false);
    document->layer(0).setChecked(true);
    SurfaceTarget surface(QSize(8, 8));
    PaintChain chain;
    chain.addTarget(&surface);
    chain.addTarget(manager);
    stack.clear();
    // The 2 x 2 image covers pixels 3 to 4 in both directions, so (4, 4), read from the surface
    // below, is its last pixel.
    chain.commit(filledImage(QSize(2, 2), Qt::red), QRect(3, 3, 2, 2));
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), QStringLiteral("Drawing"));
    EXPECT_EQ(pixel(document->layer(0).toImage(), 3, 3), QColor(Qt::red));
    EXPECT_EQ(qAlpha(document->layer(1).toImage().pixel(3, 3)), 0);
    // The push refreshed the chain: the composite reached the surface.
    EXPECT_EQ(pixel(surface.image, 4, 4), QColor(Qt::red));
    // The manager belongs to the fixture and outlives this local chain, so it is taken off before
    // the chain goes out of scope.
    chain.removeTarget(manager);
    chain.removeTarget(&surface);
}

TEST_F(ManagerFixture, WidgetsPlacedElsewhereMayGoFirst)
{
    makeDocument(0, QSize(4, 4), 2);
    QWidget *dock = new QWidget();
    manager->layersPanel()->setParent(dock);
    manager->tabBar()->setParent(dock);
    // Deleting a QWidget deletes its children too, so the panel and the tab bar are gone while the
    // manager lives on. Its getters must then return null, not the old addresses.
    delete dock;
    EXPECT_EQ(manager->layersPanel(), nullptr);
    EXPECT_EQ(manager->tabBar(), nullptr);
    // The manager goes on without them and goes without touching them.
    makeDocument(1, QSize(4, 4), 1);
    manager->deleteDocument(0);
    EXPECT_EQ(manager->currentImageList(), 1);
}
