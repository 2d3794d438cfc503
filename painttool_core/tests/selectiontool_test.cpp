// The selection tool inside the real editor facade over a 640 x 480 opaque document: the clip of
// painting, the selection commands, crop, the clipboard (the offscreen in-process clipboard,
// whose contents each case puts back), the outline files and the held passes of a document
// switch.

#include "chaintestsupport.h"
#include "clipboardkeeper.h"
#include "layerstestsupport.h"
#include "rastertoolrig.h"

#include "selection/aifile.h"
#include "base/coremouseeventfilter.h"
#include "selection/magicwand.h"
#include "base/paintchain.h"
#include "base/paintmouseevent.h"
#include "painttool.h"
#include "selection/selectionmask.h"
#include "selection/selectiontool.h"
#include "selection/selectiontoolsettings.h"
#include "selection/selectionmimedata.h"
#include "selection/selector.h"
#include "selection/selectorkinds.h"
#include "selection/selectorvisualization.h"
#include "base/transformcursorbuilder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <csignal>
#include <memory>

namespace {

// Paper is the document's colour and Ink the painted one. Both are opaque and differ in every
// channel, so a sampled pixel tells which of the two it holds.
const QColor Paper(200, 30, 40);
const QColor Ink(0, 0, 255);

QPainterPath rectPath(const QRectF &rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

// Each case gets a facade of its own with one document, a rectangle selector already active and an
// empty undo history. The helpers go through the same selector and chain as the tool, so the
// effects seen are those of the wired parts together.
class SelectionToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The undo stack is reached through a static accessor and so is shared between cases;
        // whatever an earlier case left there is dropped before the facade is made.
        UndoStack::instance()->setStack(nullptr);
        facade = std::make_unique<PaintTool>(nullptr);
        facade->setUndoStack(&history);
        manager = facade->layerManager();
        manager->slotSetImageList(0, LayerList({filledImage(QSize(640, 480), Paper)}));
        // The document has to be in place before the selector is activated, since the tool takes
        // its size from it.
        facade->editImage(0);
        tool = qobject_cast<SelectionTool *>(facade->toolsMap().value(SelectionTool::UUID));
        ASSERT_NE(tool, nullptr);
        selector = tool->selectors().value(RectSelector::UUID);
        ASSERT_NE(selector, nullptr);
        selector->activate();
        // Setting up may leave undo steps, and the cases count from zero.
        history.clear();
    }
    void TearDown() override
    {
        // The facade was given a pointer to history, so it is destroyed while that still exists.
        facade.reset();
        UndoStack::instance()->setStack(nullptr);
    }

    QImage layer() const { return manager->currentDocument()->selectedLayer().toImage(); }
    // Goes through the selector and does not write to the settings, so the tool hears of the
    // change as it would in use.
    void select(const QRectF &rect) { selector->changeSelection(KHSelection(rectPath(rect), 1.0), 1); }
    QRectF selected() const { return tool->currentSelection().boundingRect(false); }
    // Commits a block of ink to the main chain, which contains the selection tool, so the block is
    // clipped on its way to the layer.
    void paint(const QRect &rect)
    {
        facade->mainChain()->commit(filledImage(rect.size(), Ink), rect);
        facade->mainChain()->updateChain();
    }

    QUndoStack history;
    std::unique_ptr<PaintTool> facade;
    // These three are looked up in SetUp and borrowed from the facade; none may be used after
    // TearDown has reset it.
    LayerMgr *manager = nullptr;
    SelectionTool *tool = nullptr;
    Selector *selector = nullptr;
};

} // namespace

TEST_F(SelectionToolTest, TheFacadeMakesOneToolWiredToTheDocumentSize)
{
    EXPECT_EQ(tool->documentSize(), QSize(640, 480));
    EXPECT_TRUE(facade->mainChain()->contains(tool));
    EXPECT_TRUE(tool->isRegisteredSelector(EllipticSelector::UUID));
    EXPECT_FALSE(tool->isRegisteredSelector(SelectionTool::UUID));
    EXPECT_DOUBLE_EQ(tool->viewScale(), 1.0);
    // The scale arrives in percent and is kept as a factor: 250 becomes 2.5.
    tool->scaleChanged(250);
    EXPECT_DOUBLE_EQ(tool->viewScale(), 2.5);
    // A selector active switches the core mouse filter off; another tool on again.
    ASSERT_NE(facade->coreMouseEventFilter(), nullptr);
    EXPECT_FALSE(facade->coreMouseEventFilter()->isFilterEnabled());
    facade->toolsMap().value(PaintToolUuid::Pen)->activate();
    EXPECT_TRUE(facade->coreMouseEventFilter()->isFilterEnabled());
}

TEST_F(SelectionToolTest, PaintingIsClippedToTheHeldSelection)
{
    // No selection and no selector: nothing is clipped.
    facade->toolsMap().value(PaintToolUuid::Pen)->activate();
    // The fixture leaves a selector active, so the pen has to take over before the unclipped state
    // can be seen.
    EXPECT_EQ(tool->visualization()->state(), SelectorVisualization::NoSelection);
    paint(QRect(0, 0, 4, 4));
    EXPECT_EQ(layer().pixelColor(3, 3), Ink);

    selector->activate();
    select(QRectF(100, 100, 50, 50));
    EXPECT_EQ(tool->visualization()->state(), SelectorVisualization::SelectionHeld);
    // A stroke across the edge changes the inside only.
    paint(QRect(80, 80, 100, 100));
    QImage after = layer();
    // The block covers 80 to 179 and the selection 100 to 149. The points (90, 90) and (170, 120)
    // are inside the block but outside the selection, one on either side.
    EXPECT_EQ(after.pixelColor(120, 120), Ink);
    EXPECT_EQ(after.pixelColor(90, 90), Paper);
    EXPECT_EQ(after.pixelColor(170, 120), Paper);
    // One wholly outside changes nothing.
    const int steps = history.count();
    paint(QRect(300, 300, 20, 20));
    EXPECT_EQ(layer(), after);
    // Painting that is clipped away entirely must not leave an undo step that would undo nothing.
    EXPECT_EQ(history.count(), steps);
}

TEST_F(SelectionToolTest, APenStrokeAcrossTheSelectionChangesTheInsideOnly)
{
    select(QRectF(100, 100, 50, 50));
    Tool *pen = facade->toolsMap().value(PaintToolUuid::Pen);
    ASSERT_NE(pen, nullptr);
    pen->activate();
    // The selection was made with a selector and has to survive the change to the pen, or there
    // would be nothing to clip the stroke.
    EXPECT_EQ(tool->visualization()->state(), SelectorVisualization::SelectionHeld);
    // The events go to the end point of the event chain, which has to be the pen once it is
    // active; otherwise the stroke would reach another tool.
    AbstractEventListener *endPoint = facade->eventSubsystem()->chain()->eventEndPoint();
    ASSERT_EQ(endPoint, dynamic_cast<AbstractEventListener *>(pen));
    const auto send = [endPoint](QEvent::Type type, const QPointF &position) {
        // Follows Qt's convention: a move names no button of its own but reports the left one as
        // held, and a release names the left button and no longer holds it.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        PaintMouseEvent event(QMouseEvent(type, position, button, held, Qt::NoModifier));
        if (type == QEvent::MouseButtonPress)
            endPoint->mousePressEvent(event);
        else if (type == QEvent::MouseMove)
            endPoint->mouseMovedEvent(event);
        else
            endPoint->mouseReleaseEvent(event);
    };
    // A horizontal stroke at y = 125 from x = 50 to x = 200.
    send(QEvent::MouseButtonPress, QPointF(50, 125));
    for (int x = 60; x <= 200; x += 10)
        send(QEvent::MouseMove, QPointF(x, 125));
    send(QEvent::MouseButtonRelease, QPointF(200, 125));
    const QImage after = layer();
    // Compared with the paper and not with a colour, because the pen's own colour and hardness are
    // not set here.
    EXPECT_NE(after.pixelColor(125, 125), Paper);
    // x = 70 and x = 180 lie on the stroke, before and behind the selected columns 100 to 149.
    EXPECT_EQ(after.pixelColor(70, 125), Paper);
    EXPECT_EQ(after.pixelColor(180, 125), Paper);
}

TEST_F(SelectionToolTest, SelectionsUnderFourSquarePixelsAreEmpty)
{
    struct Case
    {
        QRectF rect;
        bool kept;
    };
    // The area decides, not a side: 1 x 3 and 3 x 1 are 3 square pixels and are dropped, 2 x 2 is
    // exactly 4 and is kept. The kept one is in the middle, so the last case also shows a held
    // selection giving way to an empty one.
    const Case cases[] = {{QRectF(10, 10, 1, 3), false}, {QRectF(10, 10, 2, 2), true},
        {QRectF(10, 10, 3, 1), false}};
    for (const Case &c : cases) {
        select(c.rect);
        EXPECT_EQ(tool->currentSelection().isEmpty(), !c.kept) << c.rect.width();
        EXPECT_EQ(tool->visualization()->state(),
            c.kept ? SelectorVisualization::SelectionHeld : SelectorVisualization::NoSelection);
    }
}

TEST_F(SelectionToolTest, SelectAllInvertAndReselect)
{
    LayerEventListener events;
    tool->setMouseEventListener(&events);
    tool->selectAll();
    EXPECT_EQ(selected(), QRectF(0, 0, 640, 480));
    EXPECT_TRUE(events.types.contains(SelectionTool::SelectionChangedEvent));
    // The inverse of everything is empty, and the inverse of that is the whole document again, so
    // an empty selection has to remain invertible.
    tool->invertSelection();
    EXPECT_TRUE(tool->currentSelection().isEmpty());
    tool->invertSelection();
    EXPECT_EQ(selected(), QRectF(0, 0, 640, 480));

    select(QRectF(10, 20, 30, 40));
    tool->removeSelection();
    EXPECT_TRUE(tool->currentSelection().isEmpty());
    EXPECT_EQ(tool->visualization()->state(), SelectorVisualization::NoSelection);
    tool->reselectSelection();
    EXPECT_EQ(selected(), QRectF(10, 20, 30, 40));
    // The stored selection was used up.
    tool->removeSelection();
    // Removing stores the selection anew, so the store is emptied by hand; reselecting then has
    // nothing to bring back.
    tool->settings()->setStoredSelection(KHSelection());
    tool->reselectSelection();
    EXPECT_TRUE(tool->currentSelection().isEmpty());
    // The listener is a local object and has to be taken off before it goes out of scope.
    tool->setMouseEventListener(nullptr);
}

TEST_F(SelectionToolTest, ASecondReselectDoesNothing)
{
    select(QRectF(10, 20, 30, 40));
    tool->removeSelection();
    tool->reselectSelection();
    // A different selection is made in between, because a second reselect that still found the old
    // one would replace it and show up.
    select(QRectF(200, 200, 10, 10));
    tool->reselectSelection();
    EXPECT_EQ(selected(), QRectF(200, 200, 10, 10));
}

TEST_F(SelectionToolTest, PositionMovesTheSelectionAndModeSetsTheCursor)
{
    select(QRectF(10, 10, 30, 30));
    // Called by name through the meta-object system. The arguments are the new top-left corner,
    // not an offset: x goes from 10 to 20 and y stays at 10, and repeating the call moves nothing.
    QMetaObject::invokeMethod(tool, "onPositionChanged", Q_ARG(int, 20), Q_ARG(int, 10));
    EXPECT_EQ(selected(), QRectF(20, 10, 30, 30));
    QMetaObject::invokeMethod(tool, "onPositionChanged", Q_ARG(int, 20), Q_ARG(int, 10));
    EXPECT_EQ(selected(), QRectF(20, 10, 30, 30));

    tool->onModeChanged(KHSelection::Subtraction);
    EXPECT_EQ(tool->cursorBuilder()->requestedId(), 19);
    tool->onModeChanged(KHSelection::Union);
    EXPECT_EQ(tool->cursorBuilder()->requestedId(), 18);
    tool->onModeChanged(KHSelection::Mode(3));
    // A mode value of 3 resets the id to 0, so the cursor of the mode before it does not linger.
    EXPECT_EQ(tool->cursorBuilder()->requestedId(), 0);
}

TEST_F(SelectionToolTest, CropLeavesTheSelectedPartAndSelectsAllOfIt)
{
    select(QRectF(50, 50, 100, 80));
    // Making the selection may have added steps of its own; cleared here, the crop's two steps are
    // at index 0 and 1.
    history.clear();
    tool->cropAction()->trigger();
    EXPECT_EQ(manager->currentDocument()->size(), QSize(100, 80));
    // An assertion and not an expectation, as the texts of two steps are read next.
    ASSERT_GE(history.count(), 2);
    EXPECT_EQ(history.text(0), QStringLiteral("Modify canvas"));
    EXPECT_EQ(history.text(1), QStringLiteral("Selection changed"));
    // The document's origin has moved to the old (50, 50), so the selection starts at (0, 0) in
    // the new coordinates.
    EXPECT_EQ(selected(), QRectF(0, 0, 100, 80));
    EXPECT_FALSE(tool->isActive());

    // A selection covering the layer crops nothing.
    const int steps = history.count();
    tool->selectAll();
    // Selecting all adds a step itself, so the count to compare with is taken after it and before
    // the crop.
    const int afterSelect = history.count();
    tool->cropAction()->trigger();
    EXPECT_EQ(manager->currentDocument()->size(), QSize(100, 80));
    EXPECT_EQ(history.count(), afterSelect);
    EXPECT_GT(afterSelect, steps);
}

TEST_F(SelectionToolTest, EachDocumentKeepsItsSelections)
{
    manager->slotSetImageList(1, LayerList({filledImage(QSize(640, 480), Paper)}));
    facade->editImage(0);
    selector->activate();
    select(QRectF(10, 10, 20, 20));
    // Removing puts this rectangle in the store, and the next one becomes current. Document 0 thus
    // has two different selections to lose.
    tool->removeSelection();
    select(QRectF(100, 100, 20, 20));
    facade->editImage(1);
    select(QRectF(300, 300, 40, 40));
    facade->editImage(0);
    EXPECT_EQ(selected(), QRectF(100, 100, 20, 20));
    // The stored selection is checked as well as the current one, since a switch has to carry
    // both.
    EXPECT_EQ(tool->settings()->storedSelection().boundingRect(false), QRectF(10, 10, 20, 20));
    facade->editImage(1);
    EXPECT_EQ(selected(), QRectF(300, 300, 40, 40));
}

// A new size and the settings put back each pass the whole picture down the visualisation chain;
// held (a document switch), the passes asked for are one pass at the last release, holds nest,
// a release without a hold or with nothing asked makes none, and the selection put back is
// current at once.
TEST_F(SelectionToolTest, HeldPassesOfTheWholePictureAreOnePassAtTheLastRelease)
{
    RecordingTarget bottom;
    // The recorder is local while the chain keeps a pointer to it, which is why it is removed
    // again at the end of the case.
    facade->visualisationChain()->prependTarget(&bottom);
    const QRect whole(0, 0, 640, 480);
    // Counts the recorded passes whose rectangle is the whole picture and then empties the record,
    // so each call tells what arrived since the one before. Smaller passes are not counted.
    const auto wholePasses = [&bottom, whole] {
        int passes = 0;
        for (const ReceivedPair &pair : qAsConst(bottom.received))
            passes += pair.rect == whole ? 1 : 0;
        bottom.received.clear();
        return passes;
    };
    // Two separate requests, a new size and the signal that settings were read back. Unheld, each
    // makes a pass, hence the 2.
    const auto askTwice = [this] {
        tool->resize(QSize(640, 480));
        emit tool->settings()->deserialized();
    };
    askTwice();
    EXPECT_EQ(wholePasses(), 2);

    tool->holdSelectionPasses();
    tool->holdSelectionPasses();
    askTwice();
    select(QRectF(10, 10, 20, 20));
    tool->settings()->setCurrentSelection(KHSelection(rectPath(QRectF(50, 60, 30, 40)), 1.0));
    emit tool->settings()->deserialized();
    // A hold delays the passes but not the state: the selection from the settings replaces the one
    // made just before, while both holds are still on.
    EXPECT_EQ(selected(), QRectF(50, 60, 30, 40));
    EXPECT_EQ(wholePasses(), 0);
    tool->releaseSelectionPasses();
    // Two holds were taken, so the first release still leaves one and nothing may pass yet.
    EXPECT_EQ(wholePasses(), 0);
    tool->releaseSelectionPasses();
    EXPECT_EQ(wholePasses(), 1);
    tool->releaseSelectionPasses();
    EXPECT_EQ(wholePasses(), 0);

    tool->holdSelectionPasses();
    tool->releaseSelectionPasses();
    EXPECT_EQ(wholePasses(), 0);
    // Unheld again, every pass is made at once.
    askTwice();
    EXPECT_EQ(wholePasses(), 2);
    facade->visualisationChain()->removeTarget(&bottom);
}

TEST_F(SelectionToolTest, ACopyIsTheAlignedBoxOfTheWholePixelsACutClears)
{
    ClipboardKeeper keeper;
    QPainterPath ellipse;
    // The ellipse spans 100.5 to 140.5 and 100.5 to 130.5. Aligned outwards to whole pixels that
    // is 100 to 141 and 100 to 131, hence the 41 x 31 picture.
    ellipse.addEllipse(QRectF(100.5, 100.5, 40, 30));
    selector->changeSelection(KHSelection(ellipse, 1.0), 1);
    ASSERT_TRUE(tool->copySelection());
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasImage());
    const QImage image = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(image.size(), QSize(41, 31));
    // The box's corners lie outside the ellipse and must be transparent, while (20, 15) is near
    // its centre.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(40, 30)), 0);
    EXPECT_EQ(qAlpha(image.pixel(20, 15)), 255);
    EXPECT_TRUE(data->hasFormat(SelectionMimeData::FormatString));
    // Over the opaque paper every pixel is taken whole or not at all, and a cut clears just the
    // pixels the copy takes: none is lost at the edge, none is left half there.
    // (The cut replaces the clipboard's data.)
    const QImage paper = layer();
    tool->cutSelection();
    const QImage cut = layer();
    // Drops the content the cut left in the settings, so that it cannot take part in what follows.
    tool->settings()->setSelectionContent(QImage());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            ASSERT_TRUE(alpha == 0 || alpha == 255) << x << ", " << y << ": " << alpha;
            // The box starts at document (100, 100), so picture pixel (x, y) belongs to (100 + x,
            // 100 + y).
            const QPoint at(100 + x, 100 + y);
            if (alpha == 255) {
                EXPECT_EQ(image.pixel(x, y), paper.pixel(at)) << x << ", " << y;
                EXPECT_EQ(qAlpha(cut.pixel(at)), 0) << x << ", " << y;
            } else {
                EXPECT_EQ(cut.pixel(at), paper.pixel(at)) << x << ", " << y;
            }
        }
    }
    // The cut has to be a single undo step, as one undo must bring the whole layer back.
    history.undo();
    ASSERT_EQ(layer(), paper);

    // Only copied, never shown: applying writes nothing.
    ASSERT_TRUE(tool->copySelection());
    ASSERT_FALSE(tool->settings()->selectionContent().isNull());
    const QImage before = layer();
    // The copy left content in the settings, but it was not pasted. Flushing has to discard it
    // without touching the layer.
    tool->flushBuffer();
    EXPECT_EQ(layer(), before);
    EXPECT_TRUE(tool->settings()->selectionContent().isNull());
}

TEST_F(SelectionToolTest, CutThenPasteFloatsThePixelsBackInPlace)
{
    ClipboardKeeper keeper;
    const QImage before = layer();
    select(QRectF(100, 100, 50, 40));
    tool->cutSelection();
    EXPECT_EQ(qAlpha(layer().pixel(120, 120)), 0);
    tool->pasteSelection();
    // The outline travels on the clipboard beside the pixels, which is how the paste finds the old
    // place again.
    EXPECT_EQ(selected(), QRectF(100, 100, 50, 40));
    // The pasted pixels belong to the visualisation at first; flushBuffer is what writes them into
    // the layer.
    EXPECT_TRUE(tool->visualization()->hasContent());
    // The document waits until the content is applied.
    EXPECT_EQ(qAlpha(layer().pixel(120, 120)), 0);
    tool->flushBuffer();
    EXPECT_EQ(layer().pixelColor(120, 120), Paper);
    // One pixel in from the selection's corner, where a shift during the round trip would show.
    EXPECT_EQ(layer().pixelColor(101, 101), Paper);
    EXPECT_EQ(layer().pixelColor(300, 300), before.pixelColor(300, 300));
}

TEST_F(SelectionToolTest, PastedContentIsPlacedInTheDocument)
{
    struct Case
    {
        QSize image;
        bool withOutline;
        QRectF outline;
        QRectF expected;
    };
    const Case cases[] = {
        // Centred: left 320 - 49, top 240 - 24.
        {QSize(100, 50), false, QRectF(), QRectF(271, 216, 100, 50)},
        // Larger than the document: at the origin.
        {QSize(800, 600), false, QRectF(), QRectF(0, 0, 800, 600)},
        // From another document's (600, 400): its centre (650, 450) goes to (319, 239).
        {QSize(100, 100), true, QRectF(600, 400, 100, 100), QRectF(269, 189, 100, 100)},
        // Inside the document: where it was.
        {QSize(30, 20), true, QRectF(5, 6, 30, 20), QRectF(5, 6, 30, 20)},
    };
    for (const Case &c : cases) {
        SelectionMimeData data;
        data.setImageData(QVariant(filledImage(c.image, Ink)));
        if (c.withOutline)
            data.setPathData(rectPath(c.outline));
        // The payload is handed over directly, so this case does not use the clipboard.
        tool->paste(&data);
        // The outline's case moves by whole pixels: from (650, 450) to (319, 239) is -331 and
        // -211, so the corner (600, 400) lands on (269, 189). The picture without an outline is
        // placed from (320, 240) instead, which gives 271 and 216.
        EXPECT_EQ(selected(), c.expected) << c.image.width();
        EXPECT_TRUE(tool->visualization()->hasContent());
        // Selection, stored content and shown content are three separate states; each is cleared
        // so that the next case does not start with a floating picture.
        tool->removeSelection();
        tool->settings()->setSelectionContent(QImage());
        tool->visualization()->setContent(QImage());
    }
}

TEST_F(SelectionToolTest, OversizedOrDamagedPastes)
{
    // 20000 a side is beyond the picture reader's bounds: nothing is pasted.
    {
        QMimeData data;
        // One bit per pixel keeps the test picture at 2500 * 20000 = 50 million bytes, where 32
        // bits would need 1.6 billion.
        data.setImageData(QVariant(QImage(20000, 20000, QImage::Format_Mono)));
        tool->paste(&data);
        EXPECT_TRUE(tool->currentSelection().isEmpty());
        EXPECT_FALSE(tool->visualization()->hasContent());
    }
    // An outline that does not read: the image's rectangle, centred.
    {
        QMimeData data;
        data.setImageData(QVariant(filledImage(QSize(100, 50), Ink)));
        // The count reads 0x7fffffff with no such number of elements behind it. The length 13
        // includes the literal's terminating zero.
        data.setData(SelectionMimeData::FormatString, QByteArray("\x7f\xff\xff\xff garbage", 13));
        // The picture alone makes the data acceptable; the unreadable outline does not spoil it.
        EXPECT_TRUE(tool->checkMime(&data));
        tool->paste(&data);
        EXPECT_EQ(selected(), QRectF(271, 216, 100, 50));
    }
}

TEST_F(SelectionToolTest, ApplyingOnALockedLayerChangesNothing)
{
    PromptRecorder prompts;
    SelectionMimeData data;
    data.setImageData(QVariant(filledImage(QSize(20, 20), Ink)));
    data.setPathData(rectPath(QRectF(10, 10, 20, 20)));
    tool->paste(&data);
    // Locked after the paste, so that the paste itself succeeds and the lock is met when the
    // content is applied.
    manager->currentDocument()->selectedLayer().setLocked(true);
    const QImage before = layer();
    tool->flushBuffer();
    EXPECT_EQ(layer(), before);
    // Checked first because last() must not be called on an empty list.
    ASSERT_FALSE(prompts.asked.isEmpty());
    EXPECT_EQ(prompts.asked.last().text,
        QStringLiteral("The layer is locked, to unlock use the unlock button."));
}

TEST_F(SelectionToolTest, CreateLayerAddsOneLayerWithACopy)
{
    ClipboardKeeper keeper;
    select(QRectF(10, 10, 20, 20));
    const int layers = manager->currentDocument()->layersCount();
    emit tool->settings()->createLayer();
    ASSERT_EQ(manager->currentDocument()->layersCount(), layers + 1);
    // Indices start at 0, so the former layer count is the index of the added layer.
    const LayerAdapter added = manager->currentDocument()->layer(layers);
    // The selected pixels at their place in the new layer, nothing around them.
    const QImage copy = added.dataForRect(QRect(10, 10, 20, 20));
    ASSERT_FALSE(copy.isNull());
    // The copy starts at document (10, 10), so its pixel (10, 10) is document (20, 20), the middle
    // of the selection.
    EXPECT_EQ(copy.pixelColor(10, 10), Paper);
    const QImage around = added.dataForRect(QRect(100, 100, 10, 10));
    // Both answers mean that nothing is there: no data for that place, or data that is
    // transparent.
    EXPECT_TRUE(around.isNull() || qAlpha(around.pixel(5, 5)) == 0);
    // The layer it came from keeps them.
    EXPECT_EQ(manager->currentDocument()->layer(0).toImage().pixelColor(15, 15), Paper);
    EXPECT_FALSE(tool->visualization()->hasContent());
}

TEST_F(SelectionToolTest, SaveAndLoadTheOutline)
{
    PromptRecorder prompts;
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("outline.ai"));

    // Makes sure nothing is selected, so that the save is refused with a message and creates no
    // file.
    tool->removeSelection();
    emit tool->settings()->saveAction(name);
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].title, QStringLiteral("Saving Selection"));
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("There is no selection to save"));
    EXPECT_EQ(prompts.asked[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(QFile::exists(name));

    select(QRectF(12, 34, 56, 78));
    emit tool->settings()->saveAction(name);
    // Still the one message from before: a successful save says nothing.
    EXPECT_EQ(prompts.asked.size(), 1);
    tool->removeSelection();
    // Cleared so that loading can be seen to add exactly one undo step.
    history.clear();
    emit tool->settings()->loadAction(name);
    EXPECT_EQ(selected(), QRectF(12, 34, 56, 78));
    EXPECT_EQ(history.count(), 1);

    // A file without path lines changes nothing.
    QFile empty(dir.filePath(QStringLiteral("empty.ai")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.write("%%BoundingBox: 0 0 640 480\n");
    // Closed before loading, since the written line may still be in the file's buffer.
    empty.close();
    emit tool->settings()->loadAction(empty.fileName());
    EXPECT_EQ(selected(), QRectF(12, 34, 56, 78));
}

TEST_F(SelectionToolTest, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    PromptRecorder prompts;
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("outline.ai"));
    {
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    select(QRectF(12, 34, 56, 78));
    // A file-size limit below the document's size makes the write fail, also for root, for
    // whom a read-only folder is no obstacle.
    rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, the write
    // returns an error instead, so this has to come before the limit is set.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Only the soft limit is lowered; the hard one stays, so the process is allowed to raise it
    // again. The limit holds for every file the process writes.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    emit tool->settings()->saveAction(name);
    // Put back straight after the save, the limit before the signal handler, so that no later
    // write can meet the limit with the default handling in force.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    QFile old(name);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The failed save must not have truncated or partly overwritten the file that was there.
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].title, QStringLiteral("Saving Selection"));
    EXPECT_EQ(prompts.asked[0].text,
        QStringLiteral("The selection could not be saved to \"%1\".").arg(name));
}

TEST_F(SelectionToolTest, CopyAndCutGiveTheMasksPixels)
{
    ClipboardKeeper keeper;
    // Premultiplied noise with opaque, clear and partial pixels.
    QImage picture(640, 480, QImage::Format_ARGB32_Premultiplied);
    // A fixed seed, so that each run cuts the same pixels. The top three bits of each state choose
    // between opaque, clear and partial.
    quint32 state = 99;
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            const int kind = int(state >> 29);
            const int alpha = kind < 3 ? 255 : kind < 5 ? 0 : int((state >> 8) & 0xff);
            line[x] = qPremultiply(
                qRgba(int((state >> 16) & 0xff), int((state >> 4) & 0xff), int(state & 0xff), alpha));
        }
    }
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(200.5, 150.25, 120, 90));
    QPainterPath holed = rectPath(QRectF(100, 100, 200, 150));
    // Inside the rectangle and filled by the odd-even rule, the ellipse is a hole whose pixels the
    // cut has to leave.
    holed.addEllipse(QRectF(150, 140, 60, 50));
    const struct
    {
        const char *name;
        QPainterPath path;
    } cases[] = {
        {"on the grid", rectPath(QRectF(120, 100, 150, 110))},
        {"off the grid", rectPath(QRectF(120.4, 99.7, 150.3, 110.5))},
        {"ellipse", ellipse},
        {"lasso with a hole", holed},
        {"partly outside", rectPath(QRectF(560.5, 400.5, 150, 120))},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        // The picture is loaded afresh for each case, because the previous one cut a piece out of
        // it.
        manager->slotSetImageList(0, LayerList({picture}));
        facade->editImage(0);
        selector->activate();
        selector->changeSelection(KHSelection(item.path, 1.0), 1);
        const QImage before = layer();
        // The expected pictures below are computed in the layer's format, so that format is pinned
        // first.
        ASSERT_EQ(before.format(), QImage::Format_ARGB32_Premultiplied);
        const QRect rect = tool->currentSelection().boundingRect(false).toAlignedRect();
        // Rectangle and path are read back from the tool, so the expectation uses the selection as
        // the tool holds it.
        const QPainterPath path = tool->currentSelection().fullPath();
        const QImage part = before.copy(rect);

        // Copy and cut go through the one whole-pixel mask: the copy takes exactly the pixels
        // the cut clears.
        ASSERT_TRUE(tool->copySelection());
        EXPECT_EQ(tool->settings()->selectionContent(),
            SelectionMask::clearedOuter(part, rect, path, rect, 0));
        tool->settings()->setSelectionContent(QImage());

        tool->cutSelection();
        QImage expected = before;
        {
            QPainter painter(&expected);
            // The source mode replaces pixels, transparent ones included. Drawn over in the
            // default mode, the cleared pixels would leave the old ones visible.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            // For the selection partly outside, the part reaches past column 639 and row 479; the
            // painter drops what does not fit.
            painter.drawImage(rect.topLeft(), SelectionMask::clearedInner(part, rect, path, rect, 0));
        }
        EXPECT_EQ(layer(), expected);
    }
}

namespace {

// Seeded premultiplied noise of opaque, clear and partial pixels, with a flat disc of one colour
// in the middle for the magic wand.
QImage noiseWithADisc(const QSize &size, const QPointF &centre, double radius)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // The seed is fixed, so the pixels round the disc, and with them the wand's result, are the
    // same in each run.
    quint32 state = 7;
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            const int kind = int(state >> 29);
            const int alpha = kind < 3 ? 255 : kind < 5 ? 0 : int((state >> 8) & 0xff);
            line[x] = qPremultiply(
                qRgba(int((state >> 16) & 0xff), int((state >> 4) & 0xff), int(state & 0xff), alpha));
        }
    }
    QPainter painter(&picture);
    // Without this the default pen would draw a black outline round the disc. Antialiasing is off
    // by default too, so the disc keeps a hard edge and a single colour.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(10, 220, 90));
    painter.drawEllipse(centre, radius, radius);
    return picture;
}

} // namespace

TEST_F(SelectionToolTest, CutPasteAndApplyInPlaceRestoreThePicture)
{
    ClipboardKeeper keeper;
    // The disc covers roughly 410 to 491 by 260 to 341, away from the other outlines, and the
    // click at (450, 300) falls in its middle.
    const QImage picture = noiseWithADisc(QSize(640, 480), QPointF(450.5, 300.5), 40);
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(200.5, 150.25, 120, 90));
    QPainterPath lasso;
    lasso.addPolygon(QPolygonF({QPointF(90.3, 80.7), QPointF(260.2, 95.1), QPointF(210.8, 230.4),
        QPointF(150.5, 160.5), QPointF(70.1, 210.9)}));
    lasso.closeSubpath();
    QPainterPath holed = rectPath(QRectF(100, 100, 200, 150));
    holed.addEllipse(QRectF(150.5, 140.5, 60, 50));

    // The magic wand's selection of the flat disc, as a user makes it.
    manager->slotSetImageList(0, LayerList({picture}));
    facade->editImage(0);
    auto *wand = qobject_cast<MagicWand *>(facade->toolsMap().value(MagicWand::UUID));
    ASSERT_NE(wand, nullptr);
    wand->activate();
    PaintMouseEvent click
        = RasterToolRig::event(QEvent::MouseButtonRelease, QPoint(450, 300), Qt::LeftButton);
    // The release is sent straight to the wand, and the selection is read from the tool right
    // after it.
    wand->mouseReleaseEvent(click);
    // Kept as a path, because the loop loads the picture again and replaces the selection.
    const QPainterPath wandPath = tool->currentSelection().fullPath();
    ASSERT_FALSE(wandPath.isEmpty()) << "the wand selected nothing";

    const struct
    {
        const char *name;
        QPainterPath path;
    } cases[] = {
        {"rectangle on the grid", rectPath(QRectF(100, 100, 20, 20))},
        {"rectangle off the grid", rectPath(QRectF(120.4, 99.7, 150.3, 110.5))},
        {"ellipse", ellipse},
        {"lasso", lasso},
        {"lasso with a hole", holed},
        {"magic wand", wandPath},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        manager->slotSetImageList(0, LayerList({picture}));
        facade->editImage(0);
        // The wand was the last tool activated before the loop, so the rectangle selector has to
        // be made active again.
        selector->activate();
        selector->changeSelection(KHSelection(item.path, 1.0), 1);
        // Cleared after the selection is made, so the undo at the end takes back just the steps
        // from the cut on.
        history.clear();
        const QImage before = layer();
        ASSERT_EQ(before, picture);
        const QRectF place = selected();

        tool->cutSelection();
        // Without this check a cut that did nothing would pass the comparison with the original
        // below.
        ASSERT_NE(layer(), before) << "the cut cleared nothing";
        tool->pasteSelection();
        EXPECT_EQ(selected(), place);
        ASSERT_TRUE(tool->visualization()->hasContent());
        tool->flushBuffer();
        // The comparison is exact, partial alphas included. This works because the mask takes
        // whole pixels: each cut pixel leaves a fully clear place, and a picture drawn over that
        // keeps its own values. A mask with soft edges would leave remainders that do not add up
        // to the old pixel.
        EXPECT_EQ(layer(), before);

        // Undoing the apply and the cut leaves the picture as it was too.
        while (history.canUndo())
            history.undo();
        EXPECT_EQ(layer(), before);
    }
}
