// A document's composites and the layer manager's live compositing are kept up to date by changed
// area: after any run of writes, undos, redos and stack changes they must equal what a build from
// scratch gives, on stacks with groups, hidden layers, opacities, blend modes and a mask.

#include "layerstestsupport.h"

#include "document/layermanagervisualization.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

using DocumentCompositeFixture = LayersFixture;

const QSize Size(24, 16);

// Transparent layers, each with a translucent block of its own; spread, with a faint pixel in two
// corners so that each layer's content spans the document.
LayerList blockLayers(int count, bool spread = false)
{
    QList<QImage> images;
    const QColor colours[] = {QColor(200, 40, 40, 255), QColor(40, 180, 60, 160),
        QColor(30, 60, 220, 120), QColor(230, 200, 20, 200)};
    for (int i = 0; i < count; ++i) {
        QImage image = transparent(Size);
        QPainter painter(&image);
        painter.fillRect(QRect(2 + 4 * i, 1 + 2 * i, 10, 9), colours[i % 4]);
        if (spread) {
            painter.fillRect(QRect(0, 0, 1, 1), QColor(9, 9, 9, 9));
            painter.fillRect(QRect(Size.width() - 1, Size.height() - 1, 1, 1), QColor(9, 9, 9, 9));
        }
        images << image;
    }
    return LayerList(images);
}

QImage premultiplied(const QSize &size, const QColor &colour)
{
    return filledImage(size, colour);
}

struct Stack
{
    const char *name;
    int layers;
    // Layers whose content spans the document: a blend mode may turn transparent pixels of a
    // layer's content into faint ones, so a write that widens the content would change pixels
    // outside what it wrote.
    bool spread;
    // Shapes the stack after it is made (grouping, modes, visibility, the current layer).
    std::function<void(LayerMgr *, KHDocument *)> shape;

    QImage mask;
};

QImage rightColumnsCut()
{
    QImage mask = filledImage(Size, Qt::white);
    QPainter painter(&mask);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(18, 0, 6, 16), Qt::transparent);
    painter.fillRect(QRect(0, 12, 24, 4), QColor(255, 255, 255, 128));
    return mask;
}

std::vector<Stack> stacks()
{
    return {
        {"three plain layers, the top one current", 3, false, [](LayerMgr *, KHDocument *) {}, QImage()},
        {"the middle layer current, hidden below, half opacity above", 3, false,
            [](LayerMgr *manager, KHDocument *document) {
                document->layer(0).setVisible(false);
                document->layerGroup(2)->setOpacity(0.5);
                manager->setLayerChecked(document->id(), 2, false);
                manager->setLayerChecked(document->id(), 1, true);
            },
            QImage()},
        {"blend modes below, at and above the current layer", 4, true,
            [](LayerMgr *manager, KHDocument *document) {
                document->layerGroup(0)->setCompositionMode(QPainter::CompositionMode_Screen);
                document->layerGroup(1)->setCompositionMode(QPainter::CompositionMode_Multiply);
                document->layerGroup(2)->setCompositionMode(QPainter::CompositionMode_Darken);
                document->layerGroup(3)->setCompositionMode(QPainter::CompositionMode_Overlay);
                manager->setLayerChecked(document->id(), 3, false);
                manager->setLayerChecked(document->id(), 2, true);
            },
            QImage()},
        {"a group with its own opacity under the current layer", 4, false,
            [](LayerMgr *manager, KHDocument *document) {
                document->groupLayers({0, 1});
                document->layerGroup(0)->members().first()->setOpacity(0.6);
                document->layerGroup(0)->setOpacity(0.7);
                manager->setLayerChecked(document->id(), document->layersCount() - 1, true);
            },
            QImage()},
        {"the current layer a group, a mask over all", 3, false,
            [](LayerMgr *manager, KHDocument *document) {
                document->groupLayers({1, 2});
                for (int i = 0; i < document->layersCount(); ++i)
                    manager->setLayerChecked(document->id(), i, false);
                manager->setLayerChecked(document->id(), 1, true);
            },
            rightColumnsCut()},
    };
}

// The composites read now against the same composites drawn again whole.
void expectCompositesAsFromScratch(KHDocument *document, const char *step)
{
    SCOPED_TRACE(step);
    const QImage withMask = document->merge(document->rect(), true);
    const QImage withoutMask = document->merge(document->rect(), false);
    const QImage part = document->mergedPart(QRect(3, 2, 15, 11));
    document->updateMerge(document->rect());
    EXPECT_EQ(withMask, document->merge(document->rect(), true));
    EXPECT_EQ(withoutMask, document->merge(document->rect(), false));
    EXPECT_EQ(part, document->merge(QRect(3, 2, 15, 11), true));
}

// The manager's live compositing, after the set-up the history asks for, against one set up
// afresh on a compositing of its own.
void expectLiveCompositingAsFromScratch(LayerMgr *manager, KHDocument *document, const char *step)
{
    SCOPED_TRACE(step);
    manager->paintVisualization();
    LayerManagerVisualization *live = manager->visualization();
    const QImage before = live->before();
    const QImage layer = live->layer();
    const QImage after = live->after();
    const QPainter::CompositionMode beforeMode = live->beforeCM();
    const QPainter::CompositionMode layerMode = live->layerCM();
    LayerManagerVisualization fresh;
    document->setupVisualisation(&fresh);
    EXPECT_EQ(before, fresh.before());
    EXPECT_EQ(layer, fresh.layer());
    EXPECT_EQ(after, fresh.after());
    EXPECT_EQ(beforeMode, fresh.beforeCM());
    EXPECT_EQ(layerMode, fresh.layerCM());
    EXPECT_EQ(live->mask(), fresh.mask());
    EXPECT_EQ(live->isLayerVisible(), fresh.isLayerVisible());
    EXPECT_DOUBLE_EQ(live->currentLayerOpacity(), fresh.currentLayerOpacity());
}

struct Step
{
    const char *name;
    std::function<void(QUndoStack &, KHDocument *)> run;
    // Whether the composites are compared after it: a layer cleared through the history is not
    // recomposited (the canvas change that goes with it redraws the document).
    bool composites = true;
};

std::vector<Step> steps()
{
    UndoStack *undo = UndoStack::instance();
    return {
        {"a write on the current layer",
            [](QUndoStack &, KHDocument *document) {
                document->update(
                    premultiplied(QSize(7, 5), QColor(10, 90, 200, 180)), QRect(4, 3, 7, 5));
            }},
        {"a write on the bottom layer reaching past its content",
            [undo](QUndoStack &, KHDocument *document) {
                undo->drawLayer(document->layer(0),
                    premultiplied(QSize(9, 6), QColor(250, 250, 250, 90)), QRect(14, 9, 9, 6));
            }},
        {"a write on the top layer", [undo](QUndoStack &, KHDocument *document) {
             const int top = document->layersCount() - 1;
             undo->drawLayer(document->layer(top),
                 premultiplied(QSize(5, 12), QColor(0, 0, 0, 255)), QRect(0, 2, 5, 12));
         }},
        {"one undo", [](QUndoStack &stack, KHDocument *) { stack.undo(); }},
        {"a second undo", [](QUndoStack &stack, KHDocument *) { stack.undo(); }},
        {"one redo", [](QUndoStack &stack, KHDocument *) { stack.redo(); }},
        {"an opacity change of the bottom entry", [undo](QUndoStack &, KHDocument *document) {
             undo->changeLayerOpacity(document->layer(0), 0.4);
         }},
        {"a write inside a macro after it", [undo](QUndoStack &stack, KHDocument *document) {
             stack.beginMacro(QStringLiteral("Transforming"));
             document->update(
                 premultiplied(QSize(24, 4), QColor(0, 0, 0, 0)), QRect(0, 6, 24, 4));
             undo->drawLayer(document->layer(0),
                 premultiplied(QSize(3, 3), QColor(120, 0, 120, 255)), QRect(20, 0, 3, 3));
             stack.endMacro();
         }},
        {"the macro undone", [](QUndoStack &stack, KHDocument *) { stack.undo(); }},
        {"the bottom two swapped", [undo](QUndoStack &, KHDocument *document) {
             undo->swapLayers(document->id(), 0, 1);
         }},
        {"the swap undone", [](QUndoStack &stack, KHDocument *) { stack.undo(); }},
        {"the bottom layer cleared", [undo](QUndoStack &, KHDocument *document) {
             undo->clearLayer(document->id(), 0);
         },
            false},
        {"the clearing undone", [](QUndoStack &stack, KHDocument *) { stack.undo(); }, false},
    };
}

} // namespace

TEST_F(DocumentCompositeFixture, WritesUndosAndRedosKeepEverythingAsBuiltFromScratch)
{
    int id = 0;
    for (const Stack &layout : stacks()) {
        SCOPED_TRACE(layout.name);
        ++id;
        manager->slotSetImageList(id, blockLayers(layout.layers, layout.spread), layout.mask);
        KHDocument *document = manager->document(id);
        ASSERT_NE(document, nullptr);
        if (manager->currentDocument() != document)
            manager->editImage(id);
        ASSERT_EQ(manager->currentDocument(), document);
        layout.shape(manager, document);
        ASSERT_TRUE(document->selectedLayer().isValid());
        // Shaped outside the history: the composites start from the shaped stack.
        document->updateMerge(document->rect());
        stack.clear();
        expectLiveCompositingAsFromScratch(manager, document, "the stack as made");
        bool compared = true;
        for (const Step &step : steps()) {
            step.run(stack, document);
            compared = compared && step.composites;
            if (compared)
                expectCompositesAsFromScratch(document, step.name);
            expectLiveCompositingAsFromScratch(manager, document, step.name);
        }
        EXPECT_TRUE(prompts.asked.isEmpty());
        stack.clear();
        manager->deleteDocument(id);
    }
}

TEST_F(DocumentCompositeFixture, AWriteOverAnUnchangedStackIsDrawnIntoTheLiveImagesInPlace)
{
    manager->slotSetImageList(0, blockLayers(3));
    KHDocument *document = manager->document(0);
    ASSERT_NE(document, nullptr);
    if (manager->currentDocument() != document)
        manager->editImage(0);
    ASSERT_EQ(manager->currentDocument(), document);
    manager->setLayerChecked(document->id(), 2, false);
    manager->setLayerChecked(document->id(), 1, true);
    manager->paintVisualization();
    LayerManagerVisualization *live = manager->visualization();
    // The storage of an image is the upper half of its key; writes into it change the lower.
    const qint64 storage = live->layer().cacheKey() >> 32;
    const qint64 belowStorage = live->before().cacheKey() >> 32;
    document->update(premultiplied(QSize(4, 4), QColor(0, 255, 0, 255)), QRect(1, 1, 4, 4));
    EXPECT_EQ(live->layer().cacheKey() >> 32, storage);
    EXPECT_EQ(live->before().cacheKey() >> 32, belowStorage);
    EXPECT_EQ(live->layer().pixel(2, 2), qRgba(0, 255, 0, 255));

    // A change of the stack sets everything up again.
    document->layer(0).setVisible(false);
    EXPECT_NE(live->before().cacheKey() >> 32, belowStorage);
    manager->deleteDocument(0);
}

TEST_F(DocumentCompositeFixture, ADestroyedLayerLeavesNoContentRectangleBehind)
{
    manager->slotSetImageList(0, blockLayers(3));
    KHDocument *document = manager->document(0);
    ASSERT_NE(document, nullptr);
    document->groupLayers({1, 2});
    ASSERT_TRUE(document->layer(1).isGroup());
    LayerManagerVisualization live;
    document->setupVisualisation(&live);
    const QList<NormalLayer *> members = document->layerGroup(1)->members();
    ASSERT_EQ(members.size(), 2);
    QList<const NormalLayer *> seen;
    for (const NormalLayer *member : members) {
        EXPECT_TRUE(document->knowsRectOf(member));
        seen << member;
    }

    // Rasterizing the group hands its members to the history, which deletes them when it is
    // cleared; only the base layer stays in the document.
    UndoStack::instance()->rasterizeLayer(document->id(), 1);
    ASSERT_FALSE(document->layer(1).isGroup());
    const NormalLayer *base = document->layerGroup(1)->toLayer();
    stack.clear();
    int destroyed = 0;
    for (const NormalLayer *member : qAsConst(seen)) {
        if (member == base)
            continue;
        ++destroyed;
        EXPECT_FALSE(document->knowsRectOf(member));
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(document->knowsRectOf(base));

    // A layer made afterwards is seen afresh, and the composites stay as built from scratch.
    document->addNormalLayer();
    paint(document, 2, QRect(3, 3, 5, 5), QColor(10, 20, 200, 255));
    document->setupVisualisation(&live);
    EXPECT_TRUE(document->knowsRectOf(document->layerGroup(2)->toLayer()));
    expectCompositesAsFromScratch(document, "after a new layer");
    manager->deleteDocument(0);
}

namespace {

// The largest difference of any component between two pictures of one size (256 when the
// sizes differ).
int largestDifference(const QImage &first, const QImage &second)
{
    if (first.size() != second.size())
        return 256;
    const QImage a = first.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *one = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *other = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            largest = std::max({largest, std::abs(qRed(one[x]) - qRed(other[x])),
                std::abs(qGreen(one[x]) - qGreen(other[x])),
                std::abs(qBlue(one[x]) - qBlue(other[x])),
                std::abs(qAlpha(one[x]) - qAlpha(other[x]))});
        }
    }
    return largest;
}

// Every composition mode the layers panel offers, Source Over to Exclusion.
QList<QPainter::CompositionMode> panelModes()
{
    QList<QPainter::CompositionMode> modes;
    for (int mode = QPainter::CompositionMode_SourceOver; mode <= QPainter::CompositionMode_Exclusion;
         ++mode)
        modes << QPainter::CompositionMode(mode);
    return modes;
}

// Seeded premultiplied noise of opaque, clear and partial pixels.
QImage noise(const QSize &size, quint32 seed)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int kind = int(seed >> 29);
            const int alpha = kind < 4 ? 255 : kind < 5 ? 0 : int((seed >> 8) & 0xff);
            line[x] = qPremultiply(
                qRgba(int((seed >> 16) & 0xff), int((seed >> 4) & 0xff), int(seed & 0xff), alpha));
        }
    }
    return image;
}

} // namespace

// A layer's mode acts on the whole document, as drawing its picture of the whole document (its
// paint, transparent elsewhere) over the layers below does: an empty layer in Clear empties the
// picture, one dot far away in Destination In keeps only that dot's place.
TEST_F(DocumentCompositeFixture, EveryModeActsOnTheWholeDocument)
{
    const QImage below = noise(Size, 5);
    QImage dot = transparent(Size);
    dot.setPixel(21, 13, qPremultiply(qRgba(30, 200, 90, 180)));
    const struct
    {
        const char *name;
        QImage top;
        double opacity;
    } tops[] = {
        {"an empty layer", transparent(Size), 1.0},
        {"one dot far away", dot, 1.0},
        {"one dot far away at 0.6", dot, 0.6},
    };
    for (const auto &top : tops) {
        for (const QPainter::CompositionMode mode : panelModes()) {
            SCOPED_TRACE(testing::Message() << top.name << ", mode " << int(mode));
            manager->slotSetImageList(0, LayerList({transparent(Size), transparent(Size)}));
            KHDocument *document = manager->document(0);
            ASSERT_NE(document, nullptr);
            document->layerGroup(0)->toLayer()->update(below, QRect(QPoint(0, 0), Size));
            // The empty layer is never painted: it has no content at all.
            if (top.top.pixel(21, 13) != 0)
                document->layerGroup(1)->toLayer()->update(top.top.copy(20, 12, 3, 3), QRect(20, 12, 3, 3));
            document->layerGroup(1)->setOpacity(top.opacity);
            document->layerGroup(1)->setCompositionMode(mode);

            QImage expected = transparent(Size);
            {
                QPainter painter(&expected);
                painter.drawImage(0, 0, below);
                painter.setOpacity(top.opacity);
                painter.setCompositionMode(mode);
                painter.drawImage(0, 0, top.top);
            }
            // The blend modes (Multiply on) keep what lies under transparent pixels; the
            // painter's rounding of them may move it by one level, so they are compared within
            // one level, the others exactly.
            const int tolerance = mode >= QPainter::CompositionMode_Multiply ? 1 : 0;
            EXPECT_LE(largestDifference(document->merge(document->rect(), true), expected), tolerance);
            EXPECT_LE(largestDifference(document->merge(document->rect(), false), expected), tolerance);
            // Recomposited over a part, the same pixels.
            document->updateMerge(QRect(2, 3, 9, 7));
            EXPECT_LE(largestDifference(document->merge(QRect(2, 3, 9, 7), true),
                          expected.copy(2, 3, 9, 7)),
                tolerance);
        }
    }
}

// The whole document's merge is the composite itself, shared: no second picture of the document
// for a caller that keeps it (the image node keeps it for the render). A merge kept across later
// writes still shows what it showed; a part is a copy of its own; each composite, with and without
// the mask, is what it was.
TEST_F(DocumentCompositeFixture, TheWholeMergeIsTheCompositeSharedAndKeepsWhatItShowed)
{
    manager->slotSetImageList(0, blockLayers(2, true));
    KHDocument *document = manager->document(0);
    ASSERT_NE(document, nullptr);
    for (const bool withMask : {true, false}) {
        SCOPED_TRACE(withMask ? "with mask and material" : "without");
        const QImage first = document->merge(document->rect(), withMask);
        ASSERT_EQ(first.size(), Size);
        EXPECT_EQ(document->merge(document->rect(), withMask).constBits(), first.constBits());
        const QImage part = document->merge(QRect(3, 2, 15, 11), withMask);
        EXPECT_EQ(part, first.copy(3, 2, 15, 11));
        const QImage shown = first.copy();

        // Written over: the document changes, what was handed out does not.
        const QColor colour = withMask ? QColor(10, 200, 30, 255) : QColor(200, 10, 90, 255);
        document->layerGroup(0)->toLayer()->update(
            premultiplied(Size, colour), QRect(QPoint(0, 0), Size));
        document->layerGroup(1)->setVisible(false);
        const QImage after = document->merge(document->rect(), withMask);
        EXPECT_EQ(first, shown);
        EXPECT_EQ(part, shown.copy(3, 2, 15, 11));
        EXPECT_NE(after, shown);
        EXPECT_EQ(after.pixel(5, 5), premultiplied(Size, colour).pixel(5, 5));
        document->layerGroup(1)->setVisible(true);
        expectCompositesAsFromScratch(document, "after the writes");
    }
}

// Hiding, showing or fading a layer whose mode acts on every pixel changes the whole picture,
// not only where the layer has paint; so does leaving such a mode.
TEST_F(DocumentCompositeFixture, AWholeDocumentModeCarriesItsChangesOverTheWholeDocument)
{
    const QImage below = noise(Size, 9);
    manager->slotSetImageList(0, LayerList({transparent(Size), transparent(Size)}));
    KHDocument *document = manager->document(0);
    ASSERT_NE(document, nullptr);
    document->layerGroup(0)->toLayer()->update(below, QRect(QPoint(0, 0), Size));
    document->layerGroup(1)->toLayer()->update(
        filledImage(QSize(2, 2), QColor(30, 200, 90)), QRect(21, 13, 2, 2));
    manager->setLayerChecked(0, 0, false);
    manager->setLayerChecked(0, 1, true);
    document->setCompositionModeToLayer(QPainter::CompositionMode_DestinationIn);
    // Destination In keeps the picture below only under the opaque dot.
    QImage kept = transparent(Size);
    {
        QPainter painter(&kept);
        painter.drawImage(QPoint(21, 13), below.copy(21, 13, 2, 2));
    }
    ASSERT_EQ(document->merge(document->rect(), true), kept);

    document->layerGroup(1)->setVisible(false);
    EXPECT_EQ(document->merge(document->rect(), true), below);
    document->layerGroup(1)->setVisible(true);
    EXPECT_EQ(document->merge(document->rect(), true), kept);

    // At half opacity the picture below keeps half of its alpha away from the dot.
    document->layerGroup(1)->setOpacity(0.5);
    QImage half = transparent(Size);
    {
        QPainter painter(&half);
        painter.drawImage(0, 0, below);
        painter.setOpacity(0.5);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QImage dot = transparent(Size);
        QPainter(&dot).fillRect(QRect(21, 13, 2, 2), QColor(30, 200, 90));
        painter.drawImage(0, 0, dot);
    }
    EXPECT_EQ(document->merge(document->rect(), true), half);

    // Back to Source Over through the panel: the picture below with the dot over it.
    document->setCompositionModeToLayer(QPainter::CompositionMode_SourceOver);
    document->layerGroup(1)->setOpacity(1.0);
    QImage over = below;
    QPainter(&over).fillRect(QRect(21, 13, 2, 2), QColor(30, 200, 90));
    EXPECT_EQ(document->merge(document->rect(), true), over);
}

namespace {

// The current entry's picture as the live view's set-up defines it: each visible member's paint
// at its place over transparent pixels, the entry drawn in its own mode.
QImage currentEntryPicture(KHDocument *document)
{
    const LayerGroup *entry = document->layerGroup(document->selectedLayer().index());
    QImage members = transparent(document->size());
    {
        QPainter painter(&members);
        for (const NormalLayer *layer : entry->members()) {
            if (layer->isVisible())
                painter.drawImage(layer->realLayerRect().topLeft(), layer->realLayerData());
        }
    }
    QImage picture = transparent(document->size());
    QPainter painter(&picture);
    painter.setCompositionMode(entry->compositionMode());
    painter.drawImage(0, 0, members);
    return picture;
}

bool liesIn(const QImage &image, const QImage &storage)
{
    const uchar *bits = image.constBits();
    return bits >= storage.constBits() && bits < storage.constBits() + storage.sizeInBytes();
}

} // namespace

// The live view's picture of a single visible layer in Source Over whose paint holds the whole
// document is read from the layer's pixels in place: no second picture of them, and a write on
// the layer is not preceded by a copy of all of them. Every other current entry (another mode, a
// group, a hidden layer) keeps a drawing of its own. Either way the picture is the entry drawn
// over transparent pixels, with a fresh picture's properties (not those of the file the layer
// came from), and it follows the writes.
TEST_F(DocumentCompositeFixture, ThePlainCurrentLayerIsReadInPlaceByTheLiveView)
{
    // Opaque corners: the paint's bounds are the whole document.
    QImage picture = noise(Size, 11);
    for (const QPoint &corner : {QPoint(0, 0), QPoint(23, 0), QPoint(0, 15), QPoint(23, 15)})
        picture.setPixel(corner, qRgba(90, 20, 200, 255));
    picture.setText(QStringLiteral("Title"), QStringLiteral("grain"));
    picture.setDotsPerMeterX(5000);
    const QImage fresh(1, 1, QImage::Format_ARGB32_Premultiplied);
    struct Case
    {
        const char *name;
        std::function<void(LayerMgr *, KHDocument *)> shape;
        bool inPlace;
    };
    const Case cases[] = {
        {"one plain layer", [](LayerMgr *, KHDocument *) {}, true},
        {"its paint reaching past the document's corner",
            [](LayerMgr *, KHDocument *document) {
                paint(document, 0, QRect(-3, -2, 6, 5), QColor(250, 200, 0, 255));
            },
            true},
        {"at half opacity",
            [](LayerMgr *, KHDocument *document) { document->layerGroup(0)->setOpacity(0.5); },
            true},
        {"a layer above it, the first one current",
            [](LayerMgr *manager, KHDocument *document) {
                document->addNormalLayer();
                paint(document, 1, QRect(4, 4, 6, 6), QColor(0, 200, 0, 255));
                manager->setLayerChecked(document->id(), 1, false);
                manager->setLayerChecked(document->id(), 0, true);
            },
            true},
        {"in Destination Out",
            [](LayerMgr *, KHDocument *document) {
                document->setCompositionModeToLayer(QPainter::CompositionMode_DestinationOut);
            },
            false},
        {"hidden",
            [](LayerMgr *, KHDocument *document) { document->layer(0).setVisible(false); },
            false},
        {"a group of two covering layers",
            [picture](LayerMgr *manager, KHDocument *document) {
                document->addNormalLayer();
                document->layerGroup(1)->toLayer()->update(
                    picture.mirrored(true, false), QRect(QPoint(0, 0), Size));
                document->groupLayers({0, 1});
                manager->setLayerChecked(document->id(), 0, true);
            },
            false},
    };
    int id = 0;
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        ++id;
        // A copy: the layer takes the picture itself, which a write would copy while held here.
        manager->slotSetImageList(id, LayerList({picture.copy()}));
        KHDocument *document = manager->document(id);
        ASSERT_NE(document, nullptr);
        if (manager->currentDocument() != document)
            manager->editImage(id);
        row.shape(manager, document);
        ASSERT_EQ(document->selectedLayer().index(), 0);
        const NormalLayer *layer = document->layerGroup(0)->toLayer();
        manager->paintVisualization();
        LayerManagerVisualization *live = manager->visualization();
        {
            const QImage shown = live->layer();
            EXPECT_EQ(shown, currentEntryPicture(document));
            EXPECT_EQ(live->input(), shown);
            EXPECT_EQ(live->inputRect(), document->rect());
            EXPECT_EQ(liesIn(shown, layer->realLayerData()), row.inPlace);
            EXPECT_TRUE(shown.textKeys().isEmpty());
            EXPECT_EQ(shown.dotsPerMeterX(), fresh.dotsPerMeterX());
        }

        // A write inside the paint, with no picture of the live view kept (through the history
        // itself: the document refuses to draw on a hidden layer).
        const qint64 storage = layer->realLayerData().cacheKey() >> 32;
        UndoStack::instance()->drawLayer(document->layer(0),
            premultiplied(QSize(3, 3), QColor(0, 0, 0, 255)), QRect(5, 4, 3, 3));
        if (row.inPlace)
            EXPECT_EQ(layer->realLayerData().cacheKey() >> 32, storage);
        EXPECT_EQ(live->layer(), currentEntryPicture(document));
        expectLiveCompositingAsFromScratch(manager, document, "after the write");
        stack.undo();
        EXPECT_EQ(live->layer(), currentEntryPicture(document));
        expectLiveCompositingAsFromScratch(manager, document, "after its undo");
        EXPECT_TRUE(prompts.asked.isEmpty());
        stack.clear();
        manager->deleteDocument(id);
    }
}

namespace {

// The single layer's pixels over the document, as drawing it over transparent pixels in Source
// Over at full opacity gives them: its data's part, read independently of the composites.
QImage layerOverDocument(const KHDocument *document)
{
    const NormalLayer *layer = document->layerGroup(0)->toLayer();
    return layer->realLayerData().copy(
        document->rect().translated(-layer->realLayerRect().topLeft()));
}

// Where the document's top-left pixel lies in the single layer's data.
const uchar *documentOriginInData(const KHDocument *document)
{
    const NormalLayer *layer = document->layerGroup(0)->toLayer();
    const QPoint at = -layer->realLayerRect().topLeft();
    return layer->realLayerData().constBits()
        + qsizetype(at.y()) * layer->realLayerData().bytesPerLine() + qsizetype(at.x()) * 4;
}

void expectComposites(KHDocument *document, const QImage &expected, const char *step)
{
    SCOPED_TRACE(step);
    const QRect part(3, 2, 15, 11);
    // Reaching 4 pixels past the right and bottom edges: transparent there, as a copy gives it.
    const QRect across(20, 10, 8, 10);
    for (const bool withMask : {true, false}) {
        SCOPED_TRACE(withMask ? "with mask and material" : "without");
        EXPECT_EQ(document->merge(document->rect(), withMask), expected);
        EXPECT_EQ(document->merge(part, withMask), expected.copy(part));
        EXPECT_EQ(document->merge(across, withMask), expected.copy(across));
    }
    EXPECT_EQ(document->mergedPart(part), expected.copy(part));
    EXPECT_EQ(document->mergedPart(across), expected.copy(across));
    EXPECT_EQ(document->mergedPart(document->rect()), expected);
}

} // namespace

// A document of one plain layer whose data reaches past the document on every side keeps no
// composite of its own: the whole merge reads the layer's data in place. It is still a picture of
// its own for the caller: a write of the layer afterwards copies the layer's data first, so what
// was handed out shows what it showed; undo and redo come back to the very pixels.
TEST_F(DocumentCompositeFixture, ASinglePlainLayerIsTheCompositeReadInPlace)
{
    manager->slotSetImageList(0, LayerList({noise(Size, 21)}));
    KHDocument *document = manager->document(0);
    ASSERT_NE(document, nullptr);
    UndoStack *undo = UndoStack::instance();
    // 3 left of and 2 above the document, then 4 past its right and 5 past its bottom edge.
    undo->drawLayer(document->layer(0), premultiplied(QSize(8, 6), QColor(250, 20, 20, 255)),
        QRect(-3, -2, 8, 6));
    undo->drawLayer(document->layer(0), premultiplied(QSize(8, 9), QColor(20, 20, 250, 140)),
        QRect(20, 12, 8, 9));
    const NormalLayer *layer = document->layerGroup(0)->toLayer();
    ASSERT_EQ(layer->realLayerRect(), QRect(-3, -2, 31, 23));
    const QImage drawn = layerOverDocument(document);
    expectComposites(document, drawn, "after the writes past the edges");
    const QImage kept = document->merge(document->rect(), false);
    EXPECT_EQ(kept.constBits(), documentOriginInData(document));
    EXPECT_EQ(document->mergedPart(document->rect()).constBits(), kept.constBits());

    // Written over while the merge is kept: the layer's data is copied first.
    document->update(premultiplied(QSize(10, 4), QColor(0, 120, 0, 255)), QRect(5, 5, 10, 4));
    EXPECT_EQ(kept, drawn);
    EXPECT_NE(documentOriginInData(document), kept.constBits());
    const QImage written = layerOverDocument(document);
    EXPECT_EQ(written.pixel(6, 6), qRgba(0, 120, 0, 255));
    EXPECT_EQ(written.pixel(6, 4), drawn.pixel(6, 4));
    expectComposites(document, written, "after a write while a merge is kept");

    stack.undo();
    expectComposites(document, drawn, "the write undone");
    stack.redo();
    expectComposites(document, written, "the write redone");

    // Cleared through the history, which notes no change of the composites: read from the layer,
    // they show it cleared (kept ones would show the pixels it had until the next write).
    undo->clearLayer(document->id(), 0);
    expectComposites(document, transparent(Size), "the layer cleared");
    stack.undo();
    expectComposites(document, written, "the clearing undone");
    EXPECT_TRUE(prompts.asked.isEmpty());
}

// The composites of a single layer against those of the same layer under a hidden empty one
// (which are always drawn): equal through every change that ends the reading in place (the
// layer faded, hidden, in another mode, under a mask, its content inside the document, a second
// layer over it), through a write while it lasts, and once the layer is plain again.
TEST_F(DocumentCompositeFixture, ASingleLayerComposesAsUnderAHiddenLayerThroughItsChanges)
{
    struct Case
    {
        const char *name;
        std::function<void(KHDocument *)> change;
        // Makes the layer plain again and holding the whole document; none for a case that stays.
        std::function<void(KHDocument *)> restore;
    };
    const QImage picture = noise(Size, 33);
    const auto plainAgain = [picture](KHDocument *document) {
        LayerGroup *entry = document->layerGroup(0);
        entry->setOpacity(1.0);
        entry->setVisible(true);
        // A mode is noted by the document's own call only (as setCompositionModeToLayer does).
        entry->setCompositionMode(QPainter::CompositionMode_SourceOver);
        document->updateMerge(document->rect());
        entry->toLayer()->update(picture, QRect(QPoint(0, 0), Size));
    };
    const std::vector<Case> cases = {
        {"half opacity", [](KHDocument *document) { document->layerGroup(0)->setOpacity(0.5); },
            plainAgain},
        {"hidden", [](KHDocument *document) { document->layerGroup(0)->setVisible(false); },
            plainAgain},
        {"multiply mode",
            [](KHDocument *document) {
                document->layerGroup(0)->setCompositionMode(QPainter::CompositionMode_Multiply);
                document->updateMerge(document->rect());
            },
            plainAgain},
        {"content inside the document only",
            [](KHDocument *document) {
                NormalLayer *layer = document->layerGroup(0)->toLayer();
                // Clearing notes nothing itself (the canvas change that goes with it does).
                layer->clear();
                document->updateMerge(document->rect());
                layer->update(
                    premultiplied(QSize(6, 5), QColor(90, 30, 160, 200)), QRect(4, 3, 6, 5));
            },
            plainAgain},
        {"under a mask", [](KHDocument *document) { document->setMask(rightColumnsCut()); },
            nullptr},
        // 6 columns and 4 rows wider than the layer: the composites keep what they showed at the
        // top left, transparent beyond it.
        {"the document grown past the layer",
            [](KHDocument *document) { document->setSize(Size + QSize(6, 4)); }, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        manager->slotSetImageList(0, LayerList({picture}));
        manager->slotSetImageList(1, LayerList({picture, transparent(Size)}));
        KHDocument *single = manager->document(0);
        KHDocument *twin = manager->document(1);
        ASSERT_TRUE(single && twin);
        twin->layerGroup(1)->setVisible(false);
        const auto compare = [&](const char *step) {
            SCOPED_TRACE(step);
            // A part inside, and one reaching 4 pixels past the right and bottom edges.
            for (const QRect &area : {single->rect(), QRect(3, 2, 15, 11), QRect(20, 10, 8, 10)}) {
                SCOPED_TRACE(area.x());
                EXPECT_EQ(single->merge(area, true), twin->merge(area, true));
                EXPECT_EQ(single->merge(area, false), twin->merge(area, false));
                EXPECT_EQ(single->mergedPart(area), twin->mergedPart(area));
            }
        };
        compare("plain");
        EXPECT_EQ(single->merge(single->rect(), true), picture);
        for (KHDocument *document : {single, twin})
            c.change(document);
        compare("changed");
        for (KHDocument *document : {single, twin})
            UndoStack::instance()->drawLayer(document->layer(0),
                premultiplied(QSize(9, 7), QColor(200, 200, 30, 170)), QRect(12, 6, 9, 7));
        compare("written while changed");
        // The history is shared: the twin's write goes first, the single document's second.
        stack.undo();
        stack.undo();
        compare("both writes undone");
        if (c.restore) {
            for (KHDocument *document : {single, twin})
                c.restore(document);
            compare("plain again");
            EXPECT_EQ(
                single->merge(single->rect(), false).constBits(), documentOriginInData(single));
        }
        // A second layer over the single one, painted as the twin's hidden one is shown.
        single->addNormalLayer();
        twin->layerGroup(1)->setVisible(true);
        for (KHDocument *document : {single, twin})
            paint(document, 1, QRect(1, 1, 7, 7), QColor(20, 160, 160, 150));
        compare("a second layer shown over it");
        stack.clear();
        manager->deleteDocument(0);
        manager->deleteDocument(1);
    }
    EXPECT_TRUE(prompts.asked.isEmpty());
}
