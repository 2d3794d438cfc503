// The selection tool as transform receiver, called as the transform tools call it: workingRect
// and canBeTransformed first, visualize while dragging into the facade's visualisation chain and
// save inside a "Transforming" macro on the paint editor's undo stack. A 640 x 480 document of
// paper with a 100 x 100 ink square under a selection of the same square.

#include "clipboardkeeper.h"
#include "layerstestsupport.h"

#include "base/paintchain.h"
#include "painttool.h"
#include "selection/selectionmask.h"
#include "selection/selectionmimedata.h"
#include "selection/selectiontool.h"
#include "selection/selectiontoolsettings.h"
#include "selection/selector.h"
#include "selection/selectorkinds.h"
#include "base/toolroles.h"
#include "transforminteractor.h"
#include "options/valueoptions.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <cmath>
#include <functional>
#include <memory>

namespace {

const QColor Paper(200, 30, 40);
const QColor Ink(0, 0, 255);
const QRect Square(100, 100, 100, 100);

QPainterPath rectPath(const QRectF &rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

// A transform tool as the interactor sees it: it keeps the receiver it is handed.
class ReceiverProbe : public Transformer
{
public:
    void setTransformReceiver(TransformReceiver *given) override { receiver = given; }
    TransformReceiver *receiver = nullptr;
};

class SelectionTransformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UndoStack::instance()->setStack(nullptr);
        facade = std::make_unique<PaintTool>(nullptr);
        facade->setUndoStack(&history);
        manager = facade->layerManager();
        QImage picture = filledImage(QSize(640, 480), Paper);
        {
            QPainter painter(&picture);
            painter.fillRect(Square, Ink);
        }
        original = picture;
        manager->slotSetImageList(0, LayerList({picture}));
        facade->editImage(0);
        tool = qobject_cast<SelectionTool *>(facade->toolsMap().value(SelectionTool::UUID));
        ASSERT_NE(tool, nullptr);
        selector = tool->selectors().value(RectSelector::UUID);
        ASSERT_NE(selector, nullptr);
        selector->activate();
        selector->changeSelection(KHSelection(rectPath(Square), 1.0), 1);
        history.clear();
    }
    void TearDown() override
    {
        facade.reset();
        UndoStack::instance()->setStack(nullptr);
    }

    // The editor shows picture anew, the square selected, with an empty history.
    void startOver(const QImage &picture)
    {
        manager->slotSetImageList(0, LayerList({picture}));
        facade->editImage(0);
        selector->activate();
        selector->changeSelection(KHSelection(rectPath(Square), 1.0), 1);
        history.clear();
    }
    void setContentMoves(bool moves) { tool->settings()->transformContentOption()->setValue(moves); }
    QImage layer() const { return manager->currentDocument()->selectedLayer().toImage(); }
    QRectF selected() const { return tool->currentSelection().boundingRect(false); }
    // As the transform tool applies: one macro around save.
    void apply(const QTransform &transform)
    {
        ASSERT_TRUE(tool->canBeTransformed());
        history.beginMacro(QStringLiteral("Transforming"));
        tool->save(transform, facade->mainChain());
        history.endMacro();
    }
    // The picture the visualisation chain shows.
    QImage shown() const { return facade->visualisationChain()->targets().first()->input(); }

    QUndoStack history;
    std::unique_ptr<PaintTool> facade;
    LayerMgr *manager = nullptr;
    SelectionTool *tool = nullptr;
    Selector *selector = nullptr;
    QImage original;
};

} // namespace

TEST_F(SelectionTransformTest, TheWorkingRectIsTheAlignedSelectionAndAnEmptyOneCannotBeTransformed)
{
    selector->changeSelection(KHSelection(rectPath(QRectF(10.5, 10.5, 20, 20)), 1.0), 1);
    EXPECT_EQ(tool->workingRect(), QRect(10, 10, 21, 21));
    EXPECT_TRUE(tool->canBeTransformed());
    selector->changeSelection(KHSelection(), 1);
    EXPECT_FALSE(tool->canBeTransformed());
    EXPECT_TRUE(tool->workingRect().isEmpty());
}

TEST_F(SelectionTransformTest, ATransformToolGetsTheSelectionWhileItCanBeTransformed)
{
    ReceiverProbe probe;
    TransformInteractor &interactor = facade->transformInteractor();
    const QString probeId = QStringLiteral("{transform-probe}");
    interactor.registerTool(probeId, &probe);
    auto *asReceiver = static_cast<TransformReceiver *>(tool);
    auto *layers = static_cast<TransformReceiver *>(manager);

    // After a selector: its receiver, the selection tool.
    interactor.activateTool(probeId);
    EXPECT_EQ(probe.receiver, asReceiver);
    // After another tool: the selection tool's priority 1 before the layer manager's 0.
    interactor.activateTool(PaintToolUuid::Pen);
    probe.receiver = nullptr;
    interactor.activateTool(probeId);
    EXPECT_EQ(probe.receiver, asReceiver);
    // Without a selection the layer manager is left.
    selector->changeSelection(KHSelection(), 1);
    interactor.activateTool(selector->uuid());
    probe.receiver = nullptr;
    interactor.activateTool(probeId);
    EXPECT_EQ(probe.receiver, layers);
}

TEST_F(SelectionTransformTest, WithoutContentOnlyTheOutlineMovesInOneSelectionStep)
{
    setContentMoves(false);
    tool->visualize(QTransform(), facade->visualisationChain());
    tool->save(QTransform::fromTranslate(30, 0), facade->mainChain());
    EXPECT_EQ(selected(), QRectF(130, 100, 100, 100));
    EXPECT_EQ(layer(), original);
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.text(0), QStringLiteral("Selection changed"));
}

TEST_F(SelectionTransformTest, WithContentAMoveLeavesAHoleAndOneUndoRestoresEverything)
{
    setContentMoves(true);
    tool->visualize(QTransform(), facade->visualisationChain());
    tool->visualize(QTransform::fromTranslate(15, 0), facade->visualisationChain());
    apply(QTransform::fromTranslate(30, 0));

    const QImage after = layer();
    EXPECT_EQ(selected(), QRectF(130, 100, 100, 100));
    for (int x : {100, 115, 129})
        EXPECT_EQ(qAlpha(after.pixel(x, 150)), 0) << x;
    // Every selected pixel moves, the outermost ring included.
    for (int x : {130, 131, 150, 199, 228, 229})
        EXPECT_EQ(after.pixelColor(x, 150), Ink) << x;
    for (int y : {100, 199})
        EXPECT_EQ(after.pixelColor(180, y), Ink) << y;
    EXPECT_EQ(after.pixelColor(231, 150), Paper);
    EXPECT_EQ(after.pixelColor(150, 99), Paper);
    // The system clipboard was not used to lift the pixels, and nothing floats afterwards.
    EXPECT_TRUE(tool->settings()->selectionContent().isNull());
    EXPECT_FALSE(tool->visualization()->hasContent());

    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.text(0), QStringLiteral("Transforming"));
    history.undo();
    EXPECT_EQ(layer(), original);
    EXPECT_EQ(selected(), QRectF(Square));
}

// Pixels a copy or a cut left in the settings do not float: a transform with content lifts the
// selected pixels as they are then, where it moved the copy over them (a stroke made after the
// copy was lost, and a cut's pixels came back at the moved place).
TEST_F(SelectionTransformTest, AnEarlierCopyIsNotWhatATransformMoves)
{
    const ClipboardKeeper keeper;
    const QColor Stroke(0, 200, 0);
    const struct
    {
        const char *name;
        bool cut;
    } cases[] = {{"copy, then a stroke inside", false}, {"cut", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        startOver(original);
        setContentMoves(true);
        if (c.cut) {
            tool->cutSelection();
        } else {
            ASSERT_TRUE(tool->copySelection());
            facade->mainChain()->commit(
                filledImage(QSize(20, 20), Stroke), QRect(120, 120, 20, 20));
            facade->mainChain()->updateChain();
        }
        ASSERT_FALSE(tool->visualization()->hasContent());
        tool->visualize(QTransform(), facade->visualisationChain());
        tool->visualize(QTransform::fromTranslate(15, 0), facade->visualisationChain());
        apply(QTransform::fromTranslate(30, 0));

        const QImage after = layer();
        EXPECT_EQ(selected(), QRectF(130, 100, 100, 100));
        if (c.cut) {
            // Nothing visible was selected: nothing is lifted, drawn or cleared.
            EXPECT_EQ(qAlpha(after.pixel(150, 150)), 0);
            EXPECT_EQ(after.pixelColor(215, 150), Paper);
        } else {
            EXPECT_EQ(after.pixelColor(155, 125), Stroke);
            EXPECT_EQ(after.pixelColor(215, 150), Ink);
            EXPECT_EQ(qAlpha(after.pixel(110, 150)), 0);
        }
    }
}

TEST_F(SelectionTransformTest, ARotationWithContentFillsTheLargerBoxSmoothly)
{
    setContentMoves(true);
    QTransform rotation;
    rotation.translate(150, 150);
    rotation.rotate(45);
    rotation.translate(-150, -150);
    apply(rotation);

    // The selection is the rotated outline: a diamond of half-diagonal 70.7 around the centre.
    const QRectF bounds = selected();
    EXPECT_NEAR(bounds.width(), 141.42, 0.1);
    EXPECT_NEAR(bounds.center().x(), 150.0, 0.1);
    EXPECT_TRUE(tool->currentSelection().fullPath().contains(QPointF(150, 85)));
    EXPECT_FALSE(tool->currentSelection().fullPath().contains(QPointF(105, 105)));

    const QImage after = layer();
    // The tips of the diamond reach beyond the old square and carry ink.
    EXPECT_EQ(after.pixelColor(150, 90), Ink);
    EXPECT_EQ(after.pixelColor(210, 150), Ink);
    // The old corners lie outside the diamond: cleared.
    EXPECT_EQ(qAlpha(after.pixel(103, 103)), 0);
}

TEST_F(SelectionTransformTest, ARotatedSeamInsideTheContentIsInterpolated)
{
    // The square's right half in a second ink: after the turn the seam between the two runs
    // slanted through the centre, and the pixels along it mix both inks.
    const QColor second(0, 255, 0);
    QImage picture = original;
    {
        QPainter painter(&picture);
        painter.fillRect(QRect(150, 100, 50, 100), second);
    }
    manager->slotSetImageList(0, LayerList({picture}));
    facade->editImage(0);
    selector->changeSelection(KHSelection(rectPath(Square), 1.0), 1);
    history.clear();
    setContentMoves(true);
    QTransform rotation;
    rotation.translate(150, 150);
    rotation.rotate(45);
    rotation.translate(-150, -150);
    apply(rotation);

    const QImage after = layer();
    int mixed = 0;
    for (int x = 120; x < 180; ++x) {
        const QColor c = after.pixelColor(x, 150);
        if (c.alpha() == 255 && c.green() > 0 && c.blue() > 0)
            ++mixed;
    }
    EXPECT_GT(mixed, 0);
}

TEST_F(SelectionTransformTest, HalfOutOfTheDocumentKeepsTheInsidePart)
{
    for (bool content : {false, true}) {
        SCOPED_TRACE(content);
        setContentMoves(content);
        selector->changeSelection(KHSelection(rectPath(Square), 1.0), 1);
        apply(QTransform::fromTranslate(490, 0));
        EXPECT_EQ(selected(), QRectF(590, 100, 50, 100));
        if (content)
            EXPECT_EQ(layer().pixelColor(620, 150), Ink);
    }
}

TEST_F(SelectionTransformTest, ASelectionMovedWhollyOutsideClearsTheOldPixelsAndDrawsNothing)
{
    setContentMoves(true);
    apply(QTransform::fromTranslate(1000, 0));
    EXPECT_FALSE(tool->canBeTransformed());
    const QImage after = layer();
    EXPECT_EQ(qAlpha(after.pixel(150, 150)), 0);
    EXPECT_EQ(after.pixelColor(300, 150), Paper);
    history.undo();
    EXPECT_EQ(layer(), original);
}

TEST_F(SelectionTransformTest, PreviewsDraggedBackAndForthLeaveOnlyTheLastFrame)
{
    setContentMoves(true);
    PaintChain *chain = facade->visualisationChain();
    ASSERT_EQ(shown().size(), QSize(640, 480));
    const QImage before = shown();
    const QTransform last = QTransform::fromTranslate(40, 25);

    tool->visualize(last, chain);
    const QImage single = shown();
    // The frame moved the ink and emptied the old place.
    EXPECT_NE(single, before);
    EXPECT_EQ(single.pixelColor(230, 170), Ink);
    EXPECT_EQ(qAlpha(single.pixel(110, 110)), 0);

    QTransform rotation;
    rotation.translate(150, 150);
    rotation.rotate(30);
    rotation.translate(-150, -150);
    for (const QTransform &frame : {QTransform::fromTranslate(-60, 0), rotation,
             QTransform::fromTranslate(200, 120), QTransform::fromScale(1.5, 1.5), last})
        tool->visualize(frame, chain);
    EXPECT_EQ(shown(), single);

    // The preview never touched the document.
    EXPECT_EQ(layer(), original);
    EXPECT_EQ(history.count(), 0);
}

TEST_F(SelectionTransformTest, APreviewWithoutAChainMovesTheOutlineOnly)
{
    setContentMoves(true);
    const QImage before = shown();
    tool->visualize(QTransform::fromTranslate(30, 0), nullptr);
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(selected(), QRectF(Square));
}

namespace {

// Premultiplied noise with opaque, clear and partial pixels.
QImage noisyPicture(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    quint32 state = 12345;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            const int kind = int(state >> 29);
            const int alpha = kind < 3 ? 255 : kind < 5 ? 0 : int((state >> 8) & 0xff);
            line[x] = qPremultiply(
                qRgba(int((state >> 16) & 0xff), int((state >> 4) & 0xff), int(state & 0xff), alpha));
        }
    }
    return image;
}

// rect of picture replaced by part, clipped to the picture.
void writeInto(QImage &picture, const QImage &part, const QRect &rect)
{
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(rect.topLeft(), part);
}

// The layer after a save with content, step by step through the painter: the pixels lifted and
// their place cleared through the whole-pixel mask, the lifted pixels drawn smoothly into the
// moved box, that box drawn over the layer.
QImage savedWithContent(QImage picture, const QPainterPath &path, const QTransform &transform)
{
    const KHSelection before(path, 1.0);
    const QRect document = picture.rect();
    const QRect rect = before.boundingRect(false).toAlignedRect();
    const QImage part = picture.copy(rect);
    const QImage mask = SelectionMask::createMask(before.fullPath(), rect, 0);
    QImage lifted = SelectionMask::clearedOuter(part, rect, mask, rect);
    bool visible = false;
    for (int y = 0; y < lifted.height() && !visible; ++y)
        for (int x = 0; x < lifted.width() && !visible; ++x)
            visible = qAlpha(lifted.pixel(x, y)) > 0;
    if (visible)
        writeInto(picture, SelectionMask::clearedInner(part, rect, mask, rect), rect);
    else
        lifted = QImage();
    const KHSelection moved = before.transformed(transform).intersected(document);
    const QRect target = moved.boundingRect(false).toAlignedRect();
    if (target.isEmpty())
        return picture;
    QImage content(target.size(), QImage::Format_ARGB32_Premultiplied);
    content.fill(qRgba(0, 0, 0, 0));
    {
        QPainter painter(&content);
        painter.setWorldTransform(transform * QTransform::fromTranslate(-target.x(), -target.y()));
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(rect.topLeft(), lifted);
    }
    QImage over = picture.copy(target);
    {
        QPainter painter(&over);
        painter.drawImage(0, 0, content);
    }
    writeInto(picture, over, target);
    return picture;
}

} // namespace

TEST_F(SelectionTransformTest, SavedContentIsThePaintersLiftClearAndSmoothDraw)
{
    setContentMoves(true);
    const QImage picture = noisyPicture(QSize(640, 480));
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(200.5, 150.25, 120, 90));
    QPainterPath holed;
    holed.moveTo(100, 100);
    holed.lineTo(300, 120);
    holed.lineTo(260, 320);
    holed.lineTo(90, 280);
    holed.closeSubpath();
    holed.addEllipse(QRectF(150, 170, 60, 50));
    QTransform turn;
    turn.translate(250, 200);
    turn.rotate(30);
    turn.scale(1.2, 0.9);
    turn.translate(-250, -200);
    const struct
    {
        const char *name;
        QPainterPath path;
        QTransform transform;
    } cases[] = {
        {"on the grid, turned", rectPath(QRectF(120, 100, 150, 110)), turn},
        {"off the grid, moved", rectPath(QRectF(120.4, 99.7, 150.3, 110.5)),
         QTransform::fromTranslate(33.5, -12.25)},
        {"ellipse, turned", ellipse, turn},
        {"lasso with a hole, turned", holed, turn},
        {"partly outside, moved", rectPath(QRectF(560.5, 400.5, 150, 120)),
         QTransform::fromTranslate(-70, -50)},
        {"moved partly out", rectPath(QRectF(40, 30, 120, 100)), QTransform::fromTranslate(-80, -60)},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        manager->slotSetImageList(0, LayerList({picture}));
        facade->editImage(0);
        selector->activate();
        selector->changeSelection(KHSelection(item.path, 1.0), 1);
        history.clear();
        ASSERT_EQ(layer().format(), QImage::Format_ARGB32_Premultiplied);
        const QImage expected = savedWithContent(layer(), item.path, item.transform);
        apply(item.transform);
        EXPECT_EQ(layer(), expected);
    }
}

TEST_F(SelectionTransformTest, APreviewShowsThePixelsTheReleaseWrites)
{
    // Outlines off the pixel grid, moved by whole pixels and by fractions, turned and pushed
    // partly out of the document; each shown as the last frame of one preview and of a drag of
    // several, whose frames reach beyond the last one.
    setContentMoves(true);
    PaintChain *chain = facade->visualisationChain();
    const QImage picture = noisyPicture(QSize(640, 480));
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(200.5, 150.25, 120, 90));
    QTransform turn;
    turn.translate(250, 200);
    turn.rotate(30);
    turn.translate(-250, -200);
    QTransform narrowedTop;
    ASSERT_TRUE(QTransform::quadToQuad(QPolygonF() << QPointF(150.5, 120.5) << QPointF(350.5, 120.5)
                                                   << QPointF(350.5, 270.5) << QPointF(150.5, 270.5),
        QPolygonF() << QPointF(180.5, 120.5) << QPointF(320.5, 120.5) << QPointF(370.5, 270.5)
                    << QPointF(130.5, 270.5),
        narrowedTop));
    const struct
    {
        const char *name;
        QPainterPath path;
        QTransform transform;
    } cases[] = {
        {"off the grid, moved by whole pixels", rectPath(QRectF(120.4, 99.7, 150.3, 110.5)),
         QTransform::fromTranslate(30, 20)},
        {"off the grid, moved by fractions", rectPath(QRectF(120.6, 99.3, 150.3, 110.5)),
         QTransform::fromTranslate(33.5, -12.25)},
        {"ellipse, turned", ellipse, turn},
        {"off the grid, in perspective", rectPath(QRectF(150.5, 120.5, 200, 150)), narrowedTop},
        {"moved partly out", rectPath(QRectF(40.5, 30.5, 120, 100)),
         QTransform::fromTranslate(-80.5, -60)},
    };
    const QList<QTransform> dragFrames = {QTransform::fromTranslate(5, 3), turn,
        QTransform::fromTranslate(-150.5, 90.25), QTransform::fromScale(1.5, 1.5)};
    for (const auto &item : cases) {
        for (bool drag : {false, true}) {
            SCOPED_TRACE(std::string(item.name) + (drag ? ", dragged" : ", one frame"));
            manager->slotSetImageList(0, LayerList({picture}));
            facade->editImage(0);
            selector->activate();
            selector->changeSelection(KHSelection(item.path, 1.0), 1);
            history.clear();
            if (drag) {
                for (const QTransform &frame : dragFrames)
                    tool->visualize(frame, chain);
            }
            tool->visualize(item.transform, chain);
            const QImage preview = shown();
            EXPECT_EQ(differingPixels(layer(), picture), 0);
            apply(item.transform);
            EXPECT_EQ(differingPixels(preview, layer()), 0);
            EXPECT_EQ(differingPixels(preview, shown()), 0);
        }
    }
}

TEST_F(SelectionTransformTest, APreviewAfterAnotherSelectionMovesTheNewPiece)
{
    // A preview left without a release, the selection changed (as an undo step, by the position
    // fields without one, or by a paste that leaves the picture floating), and a preview again:
    // the second drag moves the new piece.
    setContentMoves(true);
    PaintChain *chain = facade->visualisationChain();
    const KHSelection leftHalf(rectPath(QRectF(100, 100, 50, 100)), 1.0);
    const QColor green(0, 255, 0);
    const auto pasteGreen = [&] {
        SelectionMimeData data;
        data.setImageData(QVariant(filledImage(QSize(40, 40), green)));
        data.setPathData(rectPath(QRectF(300, 100, 40, 40)));
        tool->paste(&data);
    };
    const struct
    {
        const char *name;
        std::function<void()> change;
        QPoint movedTo;
        QColor colour;
    } cases[] = {
        {"the left half selected", [&] { selector->changeSelection(leftHalf, 1); },
         QPoint(120, 280), Ink},
        {"the outline placed lower", [&] { tool->onPositionChanged(100, 150); },
         QPoint(150, 330), Ink},
        {"a picture pasted", pasteGreen, QPoint(320, 270), green},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        startOver(original);
        tool->visualize(QTransform::fromTranslate(20, 0), chain);
        item.change();
        const QTransform down = QTransform::fromTranslate(0, 150);
        tool->visualize(down, chain);
        const QImage preview = shown();
        EXPECT_EQ(preview.pixelColor(item.movedTo), item.colour);
        apply(down);
        EXPECT_EQ(differingPixels(preview, layer()), 0);
    }
}

TEST_F(SelectionTransformTest, APreviewAfterThePictureChangedMovesTheNewPixels)
{
    // A preview left without a release, then the pixels under the selection change (an undo of
    // a move, another picture of the same size loaded), and a preview again: the second drag
    // shows what the release writes from the new pixels.
    setContentMoves(true);
    PaintChain *chain = facade->visualisationChain();
    const QColor green(0, 255, 0);
    QImage other = filledImage(QSize(640, 480), Paper);
    {
        QPainter painter(&other);
        painter.fillRect(Square, green);
    }
    const struct
    {
        const char *name;
        QTransform moved;
        std::function<void()> change;
        QColor colour;
    } cases[] = {
        {"a move undone", QTransform::fromTranslate(300, 0), [&] { history.undo(); }, Ink},
        {"another picture", QTransform(),
         [&] {
             manager->slotSetImageList(0, LayerList({other}));
             facade->editImage(0);
         },
         green},
    };
    for (const auto &item : cases) {
        SCOPED_TRACE(item.name);
        startOver(original);
        if (!item.moved.isIdentity())
            apply(item.moved);
        tool->visualize(QTransform::fromTranslate(20, 0), chain);
        item.change();
        ASSERT_EQ(selected(), QRectF(Square));
        const QTransform down = QTransform::fromTranslate(0, 150);
        tool->visualize(down, chain);
        const QImage preview = shown();
        EXPECT_EQ(preview.pixelColor(150, 300), item.colour);
        EXPECT_EQ(qAlpha(preview.pixel(150, 150)), 0);
        apply(down);
        EXPECT_EQ(differingPixels(preview, layer()), 0);
    }
}
