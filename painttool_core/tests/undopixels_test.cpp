// The pixels the layer undo steps keep: drawing steps give back every bit however the content
// rectangle grows and shrinks, keep only the tiles they changed, and the steps of a closed
// document let go of everything they hold.

#include "layerstestsupport.h"
#include "painttestsupport.h"

#include "document/pixeltiles.h"
#include "document/undocommands.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QUndoCommand>
#include <QUndoStack>

#include <functional>
#include <typeinfo>

namespace {

using UndoPixelsFixture = LayersFixture;

// What a layer shows and keeps: its content rectangle and pixels.
struct LayerState
{
    QRect rect;
    QImage data;
};

LayerState stateOf(const NormalLayer *layer)
{
    // A deep copy: the layer's later changes must not reach the record.
    return {layer->realLayerRect(), layer->realLayerData().copy()};
}

void expectSame(const LayerState &seen, const LayerState &expected)
{
    EXPECT_EQ(seen.rect, expected.rect);
    ASSERT_EQ(seen.data.size(), expected.data.size());
    EXPECT_TRUE(seen.data == expected.data) << "pixels differ";
}

// Every drawing command of the stack, macros' children included.
QList<const UndoSettings *> pixelCommands(const QUndoStack &stack)
{
    QList<const UndoSettings *> found;
    std::function<void(const QUndoCommand *)> visit = [&](const QUndoCommand *command) {
        if (const auto *settings = dynamic_cast<const UndoSettings *>(command))
            found.append(settings);
        for (int i = 0; i < command->childCount(); ++i)
            visit(command->child(i));
    };
    for (int i = 0; i < stack.count(); ++i)
        visit(stack.command(i));
    return found;
}

qint64 keptBytes(const QUndoStack &stack)
{
    qint64 bytes = 0;
    for (const UndoSettings *command : pixelCommands(stack))
        bytes += command->pixelBytes();
    return bytes;
}

} // namespace

// Random drawings (noise with every alpha, of one pixel up to wider than the document, inside
// the content, across its edge and beyond the document's odd-sized edges), then undo to the
// start and redo to the end: at every step the layer's content rectangle and every pixel are
// those it had there.
TEST_F(UndoPixelsFixture, RandomDrawingsUndoAndRedoEveryBit)
{
    struct Case
    {
        const char *name;
        bool content; // painted before, outside the history
        bool masked; // the document's paintable-area mask applies to every drawing
    };
    const QList<Case> cases = {
        {"empty layer", false, false},
        {"layer with content", true, false},
        {"masked layer", true, true},
    };
    const QSize size(203, 150);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        QRandomGenerator random(20261231);
        KHDocument *document = makeDocument(0, size, 1);
        NormalLayer *layer = document->layerGroup(0)->toLayer();
        if (c.content)
            layer->update(translucentNoise(QSize(70, 40), random), QRect(60, 50, 70, 40));
        if (c.masked) {
            QImage mask(size, QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x)
                    mask.setPixel(x, y, qRgba(0, 0, 0, (x * 5 + y * 3) & 0xff));
            }
            layer->setMask(mask);
        }
        QList<LayerState> states = {stateOf(layer)};
        for (int step = 0; step < 24; ++step) {
            // Sizes 1 to 140 wide and 1 to 90 high; corners from 10 left of and above the
            // document to 10 beyond its right and bottom edges (where the mask reads nothing).
            const int w = step % 6 == 0 ? 1 : 1 + int(random.bounded(140));
            const int h = step % 6 == 0 ? 1 : 1 + int(random.bounded(90));
            const QRect rect(int(random.bounded(size.width() + 20)) - 10,
                int(random.bounded(size.height() + 20)) - 10, w, h);
            const QRect inside = c.masked ? rect.intersected(QRect(QPoint(), size)) : rect;
            if (inside.isEmpty())
                continue;
            UndoStack::instance()->drawLayer(
                document->layer(0), translucentNoise(inside.size(), random), inside);
            states.append(stateOf(layer));
        }
        ASSERT_GT(states.size(), 12);
        for (int i = states.size() - 2; i >= 0; --i) {
            SCOPED_TRACE(i);
            stack.undo();
            expectSame(stateOf(layer), states.at(i));
        }
        for (int i = 1; i < states.size(); ++i) {
            SCOPED_TRACE(i);
            stack.redo();
            expectSame(stateOf(layer), states.at(i));
        }
    }
}

// A drawing handed in over the whole layer that changes a 10 x 10 spot across a tile corner keeps
// the four tiles around it, done and undone, instead of two whole-layer pictures.
TEST_F(UndoPixelsFixture, DrawingStepKeepsOnlyTheChangedTiles)
{
    QRandomGenerator random(5);
    const QSize size(640, 640);
    KHDocument *document = makeDocument(0, size, 1);
    NormalLayer *layer = document->layerGroup(0)->toLayer();
    layer->update(opaqueNoise(size, random), QRect(QPoint(), size));
    const LayerState before = stateOf(layer);
    QImage drawn = before.data.copy();
    // 60..69 both ways: the tiles (0, 0), (64, 0), (0, 64) and (64, 64).
    for (int y = 60; y < 70; ++y) {
        for (int x = 60; x < 70; ++x)
            drawn.setPixel(x, y, ~drawn.pixel(x, y) | 0xff000000);
    }
    UndoStack::instance()->drawLayer(document->layer(0), drawn, QRect(QPoint(), size));
    ASSERT_EQ(stack.count(), 1);
    const auto *command = dynamic_cast<const DrawLayerCommand *>(stack.command(0));
    ASSERT_NE(command, nullptr);
    const QVector<QRect> tiles
        = {QRect(0, 0, 64, 64), QRect(64, 0, 64, 64), QRect(0, 64, 64, 64), QRect(64, 64, 64, 64)};
    // Four opaque noise tiles: 4 x 64 x 64 x 4 = 65,536 bytes and a record each, of which
    // deflating saves at most the alpha bytes, a quarter. The whole layer's pixels are
    // 640 x 640 x 4 = 1,638,400 bytes.
    const qint64 tileBytes = 4 * 64 * 64 * 4;
    EXPECT_EQ(command->keptTiles(), tiles);
    EXPECT_GE(command->pixelBytes(), tileBytes * 3 / 4);
    EXPECT_LE(command->pixelBytes(), tileBytes + 4 * 64);
    EXPECT_EQ(layer->realLayerData(), drawn);
    stack.undo();
    expectSame(stateOf(layer), before);
    EXPECT_EQ(command->keptTiles(), tiles);
    EXPECT_LE(command->pixelBytes(), tileBytes + 4 * 64);
    stack.redo();
    EXPECT_EQ(layer->realLayerData(), drawn);
}

// Every step of a closed document lets go of its pixels and of the layers it holds, though the
// history keeps the steps; running them afterwards changes nothing.
TEST_F(UndoPixelsFixture, ClosingADocumentReleasesWhatItsStepsKeep)
{
    QRandomGenerator random(9);
    const QSize size(130, 70);
    KHDocument *document = makeDocument(4, size, 3);
    for (int i = 0; i < 3; ++i)
        paint(document, i, QRect(10 * i, 5, 60, 40), QColor(40 * i, 200, 90, 255));
    UndoStack::instance()->drawLayer(
        document->layer(0), translucentNoise(QSize(50, 30), random), QRect(20, 20, 50, 30));
    UndoStack::instance()->clearLayer(4, 1);
    UndoStack::instance()->removeLayer(document->layer(2));
    document->groupLayers({0, 1});
    QPointer<NormalLayer> member = document->layerGroup(0)->members().first();
    UndoStack::instance()->rasterizeLayer(4, 0);
    UndoStack::instance()->resize(QRect(QPoint(), size), QRect(3, 3, 100, 50), 4);
    UndoStack::instance()->importLayers(4,
        {qMakePair(QRect(0, 0, 30, 30), translucentNoise(QSize(30, 30), random))},
        QRect(0, 0, 100, 50));
    ASSERT_FALSE(member.isNull());
    // Each kind keeps pixels while its document is open.
    for (const char *kind : {"DrawLayerCommand", "ClearLayerCommand", "RemoveLayerCommand",
             "ResizeCommand", "ImportCommand"}) {
        SCOPED_TRACE(kind);
        bool kept = false;
        for (const UndoSettings *command : pixelCommands(stack)) {
            if (QByteArray(typeid(*command).name()).contains(kind))
                kept = kept || command->pixelBytes() > 0;
        }
        EXPECT_TRUE(kept);
    }
    const int steps = stack.count();

    manager->deleteDocument(4);
    EXPECT_EQ(stack.count(), steps);
    EXPECT_EQ(keptBytes(stack), 0);
    EXPECT_TRUE(member.isNull());
    while (stack.canUndo())
        stack.undo();
    while (stack.canRedo())
        stack.redo();
    EXPECT_EQ(manager->document(4), nullptr);
}
