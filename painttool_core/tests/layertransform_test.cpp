// The layer manager as transform receiver and mutable canvas: the live preview of the selected
// layer under a transform (its cache and the clearing of what the last preview covered), applying
// a transform, and re-framing the whole canvas as one undoable step, groups included.

#include "chaintestsupport.h"
#include "layerstestsupport.h"

#include "base/paintchain.h"
#include "base/text.h"

namespace {

// Adds a document with one known square and a text form of the grouping to the shared layer
// fixture, so that expected positions can be worked out by hand from (5, 5, 10, 10).
class LayerTransforms : public LayersFixture
{
public:
    // A document of 40 x 30 with a red square at (5, 5, 10, 10) on its one layer.
    KHDocument *squareDocument()
    {
        KHDocument *document = makeDocument(1, QSize(40, 30), 1);
        paint(document, 0, QRect(5, 5, 10, 10), Qt::red);
        return document;
    }

    // The pixel colours of each entry's members, by name, bottom first.
    static QStringList groupShape(KHDocument *document)
    {
        // Each entry becomes one string of its members' layer names, so a group of L0 and L1 reads
        // as the two names joined by '+' and a single layer as its bare name. Comparing two such
        // lists shows a change in grouping, order or naming at once.
        QStringList shape;
        for (int i = 0; i < document->layersCount(); ++i) {
            QStringList members;
            for (NormalLayer *layer : document->layerGroup(i)->members())
                members << layer->name();
            shape << members.join(QLatin1Char('+'));
        }
        return shape;
    }
};

bool isTransparent(const QImage &image)
{
    // An image without pixels passes as transparent, because the loops never run. Callers that
    // need a real picture must check its size as well.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

TEST_F(LayerTransforms, ThePreviewTransformsTheLayerOncePerLayerAndScale)
{
    KHDocument *document = squareDocument();
    PaintChain chain;
    SurfaceTarget surface(QSize(40, 30));
    chain.addTarget(&surface);

    manager->visualize(QTransform(), &chain);
    ASSERT_FALSE(surface.received.isEmpty());
    // The preview is cut to the painted area and does not span the whole 40 x 30 layer. Pixel (4,
    // 4) of the picture is therefore canvas pixel (9, 9).
    EXPECT_EQ(surface.received.last().rect, QRect(5, 5, 10, 10));
    EXPECT_EQ(pixel(surface.received.last().image, 4, 4), QColor(Qt::red));

    // Pixels changed behind the cache's back: the same layer at the same scale shows the cached
    // picture, moved.
    paint(document, 0, QRect(5, 5, 10, 10), Qt::blue);
    surface.received.clear();
    // The rectangle moves from x = 5 to 8, but the picture is still red although the layer is blue
    // by now. That is how the test tells the cache from a fresh read.
    manager->visualize(QTransform::fromTranslate(3, 0), &chain);
    EXPECT_EQ(surface.received.last().rect, QRect(8, 5, 10, 10));
    EXPECT_EQ(pixel(surface.received.last().image, 4, 4), QColor(Qt::red));

    // Another scale refills it.
    SurfaceTarget half(QSize(20, 15));
    PaintChain zoomed;
    zoomed.addTarget(&half);
    manager->visualize(QTransform(), &zoomed);
    const ReceivedPair scaled = half.received.last();
    // The target is half the document's size, so the 10 pixel square becomes 5 wide, with one
    // pixel allowed for rounding. Blue at its centre shows that the layer was read again.
    EXPECT_LE(qAbs(scaled.rect.width() - 5), 1);
    EXPECT_EQ(
        pixel(scaled.image, scaled.rect.width() / 2, scaled.rect.height() / 2), QColor(Qt::blue));

    // So does another selected layer.
    manager->slotSetImageList(2, LayerList({transparent(QSize(40, 30))}));
    // Document 2 became current when it was filled, so its layer is the selected one. The scale is
    // the same as in the first preview, but the cached picture belongs to another layer and must
    // not be used.
    paint(manager->document(2), 0, QRect(0, 0, 4, 4), Qt::green);
    surface.received.clear();
    manager->visualize(QTransform(), &chain);
    EXPECT_EQ(surface.received.last().rect, QRect(0, 0, 4, 4));
    EXPECT_EQ(pixel(surface.received.last().image, 1, 1), QColor(Qt::green));

    // A commit through the chain empties the cache too.
    manager->editImage(1);
    // This preview fills the cache with document 1's blue square again. Without it the cache would
    // still hold document 2's layer, and the yellow below would prove nothing about the commit.
    manager->visualize(QTransform(), &chain);
    manager->chain(filledImage(QSize(10, 10), Qt::yellow), QRect(5, 5, 10, 10));
    surface.received.clear();
    manager->visualize(QTransform(), &chain);
    EXPECT_EQ(pixel(surface.received.last().image, 4, 4), QColor(Qt::yellow));
}

TEST_F(LayerTransforms, AMovedPreviewClearsTheStripItLeft)
{
    squareDocument();
    PaintChain chain;
    SurfaceTarget surface(QSize(40, 30));
    chain.addTarget(&surface);
    // The first preview leaves behind the area that the second one has to clear. Its output is
    // dropped, so that only the clearing and the moved picture are examined.
    manager->visualize(QTransform(), &chain);
    surface.received.clear();
    manager->visualize(QTransform::fromTranslate(10, 0), &chain);

    // The last area grown by 5 on each side, less the new area, is cleared first.
    const QRect cleared(0, 0, 20, 20);
    const QRect shown(15, 5, 10, 10);
    ASSERT_GE(surface.received.size(), 2);
    // The picture comes last, after the clearing. Once it is taken off, what remains in the list
    // is the cleared strips.
    const ReceivedPair last = surface.received.takeLast();
    EXPECT_EQ(last.rect, shown);
    int area = 0;
    // How the strip is split into rectangles is left open. Each piece must lie in the grown old
    // area, stay off the new one and be as large as its image.
    for (const ReceivedPair &pair : surface.received) {
        SCOPED_TRACE(pair.rect.x());
        EXPECT_TRUE(cleared.contains(pair.rect));
        EXPECT_FALSE(pair.rect.intersects(shown));
        EXPECT_TRUE(isTransparent(pair.image));
        EXPECT_EQ(pair.image.size(), pair.rect.size());
        area += pair.rect.width() * pair.rect.height();
    }
    // The old area (5, 5, 10, 10) grows to 20 x 20 from the origin. The new one covers x 15 to 19
    // of it over 10 rows, so 400 - 50 = 350 pixels are to be cleared. Overlapping pieces would add
    // up to more.
    EXPECT_EQ(area, 20 * 20 - 5 * 10);
    EXPECT_EQ(qAlpha(surface.image.pixel(7, 7)), 0);
    EXPECT_EQ(pixel(surface.image, 17, 7), QColor(Qt::red));
}

TEST_F(LayerTransforms, ApplyingMovesThePixelsAndForgetsThePreview)
{
    KHDocument *document = squareDocument();
    PaintChain chain;
    SurfaceTarget surface(QSize(40, 30));
    chain.addTarget(&surface);
    VectorPaintChain vectors;
    EXPECT_TRUE(manager->canBeTransformed());
    EXPECT_EQ(manager->workingRect(), document->layerGroup(0)->toLayer()->realLayerRect());

    // A preview comes first, so that there is a cached picture and a last area for save() to
    // forget.
    manager->visualize(QTransform(), &chain);
    // The square moves from (5, 5) to (25, 15), so the red that was at (7, 7) is found at (27,
    // 17).
    manager->save(QTransform::fromTranslate(20, 10), &vectors);
    const QImage moved = document->layerGroup(0)->toImage();
    EXPECT_EQ(qAlpha(moved.pixel(7, 7)), 0);
    EXPECT_EQ(pixel(moved, 27, 17), QColor(Qt::red));

    // The next preview starts afresh: no clearing, the pixels as they are now.
    surface.received.clear();
    manager->visualize(QTransform(), &chain);
    // One pair means that no strip was cleared. A last area kept from before the save would have
    // added some.
    ASSERT_EQ(surface.received.size(), 1);
    EXPECT_EQ(pixel(surface.received.first().image, surface.received.first().rect.width() / 2,
                  surface.received.first().rect.height() / 2),
        QColor(Qt::red));
    // The rectangle only has to contain the moved square, since it may come out a little larger.
    // For the same reason the colour is read at its centre and not at a fixed offset.
    EXPECT_TRUE(surface.received.first().rect.contains(QRect(25, 15, 10, 10)));
}

TEST_F(LayerTransforms, TextLayersAndGroupsArePreviewedAsPixelsAfterOneUndoableStep)
{
    PaintChain chain;
    SurfaceTarget surface(QSize(60, 40));
    chain.addTarget(&surface);
    for (bool group : {false, true}) {
        SCOPED_TRACE(group ? "group" : "text");
        stack.clear();
        KHDocument *document = makeDocument(group ? 6 : 7, QSize(60, 40), 2);
        paint(document, 0, QRect(0, 0, 8, 8), Qt::red);
        paint(document, 1, QRect(10, 10, 8, 8), Qt::blue);
        if (group) {
            document->groupLayers({0, 1});
        } else {
            Text text;
            text.setText(QStringLiteral("T"));
            text.setPosition(QPoint(20, 5));
            document->layerGroup(1)->toLayer()->setText(text);
        }
        // Grouping joins both layers into one entry, so this is 1 for the group and 2 for the text
        // case. In both, entries - 1 is the entry that the preview rasterises.
        const int entries = document->layersCount();
        manager->visualize(QTransform(), &chain);
        EXPECT_EQ(stack.count(), 1);
        // The entry is looked up again through the selection after the preview, because
        // rasterising may have replaced the one known before.
        LayerGroup *selected = document->layerGroup(document->selectedLayer().index());
        EXPECT_FALSE(selected->isGroup());
        EXPECT_FALSE(selected->isTextLayer());
        // Previewing again rasterises nothing more.
        manager->visualize(QTransform::fromTranslate(1, 1), &chain);
        EXPECT_EQ(stack.count(), 1);
        stack.undo();
        EXPECT_EQ(document->layersCount(), entries);
        LayerGroup *back = document->layerGroup(entries - 1);
        // The undo must bring back the kind of entry as well as the number of entries: a group
        // again, or a text layer again.
        EXPECT_EQ(group ? back->isGroup() : back->isTextLayer(), true);
    }
}

TEST_F(LayerTransforms, ModifyingTheCanvasCropsEveryLayerInOneStep)
{
    KHDocument *document = makeDocument(1, QSize(130, 100), 2);
    paint(document, 0, QRect(20, 30, 5, 5), Qt::red);
    // The new canvas spans x 10 to 109 and y 10 to 89 of the old one. The blue area, x 100 to 119,
    // is therefore cut in half and ends up at x 90 to 99, y 70 to 79, where (95, 75) is read.
    paint(document, 1, QRect(100, 80, 20, 10), Qt::blue);
    document->layerGroup(1)->toLayer()->setVisible(false);
    const QImage bottom = document->layerGroup(0)->toImage();
    const QImage top = document->layerGroup(1)->toImage();

    manager->modifyCanvas(QRect(10, 10, 100, 80), QTransform());
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(document->size(), QSize(100, 80));
    ASSERT_EQ(document->layersCount(), 2);
    const QImage croppedBottom = document->layerGroup(0)->toImage();
    const QImage croppedTop = document->layerGroup(1)->toImage();
    // The red corner moves from (20, 30) to (10, 20). Its old place must be empty, which a canvas
    // that was only resized without shifting its layers would fail.
    EXPECT_EQ(pixel(croppedBottom, 10, 20), QColor(Qt::red));
    EXPECT_EQ(qAlpha(croppedBottom.pixel(20, 30)), 0);
    // A hidden layer is cropped as well: what stays inside the new canvas.
    EXPECT_EQ(pixel(croppedTop, 95, 75), QColor(Qt::blue));

    stack.undo();
    EXPECT_EQ(document->size(), QSize(130, 100));
    EXPECT_EQ(document->layerGroup(0)->toImage(), bottom);
    EXPECT_EQ(document->layerGroup(1)->toImage(), top);
}

TEST_F(LayerTransforms, ModifyingTheCanvasKeepsEveryGroup)
{
    KHDocument *document = makeDocument(1, QSize(50, 20), 8);
    // Each layer gets its own name and colour, so that a mix-up shows. L2 is (60, 195, 0) and
    // covers x 10 to 13.
    for (int i = 0; i < 8; ++i) {
        document->layerGroup(i)->toLayer()->setName(QStringLiteral("L%1").arg(i));
        paint(document, i, QRect(i * 5, 5, 4, 4), QColor(30 * i, 255 - 30 * i, 0));
    }
    // The groups are made from the top down, because joining two entries moves those above them
    // down by one. Starting with {0, 1} would make the later indexes point at other layers.
    document->groupLayers({6, 7});
    document->groupLayers({3, 4});
    document->groupLayers({0, 1});
    const QStringList shape = groupShape(document);
    ASSERT_EQ(shape.size(), 5);
    ASSERT_TRUE(document->layerGroup(0)->isGroup());
    ASSERT_TRUE(document->layerGroup(2)->isGroup());
    ASSERT_TRUE(document->layerGroup(4)->isGroup());
    QList<QImage> before;
    for (int i = 0; i < 5; ++i)
        before << document->layerGroup(i)->toMergedImage();

    // The crop starts at x = 5, so L0, painted at x 0 to 3, loses all its pixels. It must still
    // stay a member of its group, which the shape comparison checks.
    manager->modifyCanvas(QRect(5, 0, 45, 20), QTransform());
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(groupShape(document), shape);
    EXPECT_EQ(document->size(), QSize(45, 20));
    // The third layer (L2, alone at position 1) moved left by 5.
    EXPECT_EQ(pixel(document->layerGroup(1)->toMergedImage(), 6, 6), QColor(60, 195, 0));

    stack.undo();
    EXPECT_EQ(groupShape(document), shape);
    EXPECT_EQ(document->size(), QSize(50, 20));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(document->layerGroup(i)->toMergedImage(), before.at(i));
    }
}

TEST_F(LayerTransforms, WithoutADocumentNothingIsDone)
{
    PaintChain chain;
    SurfaceTarget surface(QSize(10, 10));
    chain.addTarget(&surface);
    manager->modifyCanvas(QRect(0, 0, 5, 5), QTransform());
    manager->visualize(QTransform(), &chain);
    manager->setDpi(300);
    EXPECT_EQ(stack.count(), 0);
    EXPECT_TRUE(surface.received.isEmpty());
    // Without a document, setDpi(300) is not kept for later, and the default is still reported.
    EXPECT_EQ(manager->dpi(), KHDocument::DEFAULT_DPI);
    EXPECT_EQ(manager->workingRect(), QRect());
    // This is true even with no document, so callers cannot use it to find out whether there is
    // anything to transform.
    EXPECT_TRUE(manager->canBeTransformed());
}

TEST_F(LayerTransforms, ModifyingTheCanvasKeepsTheTextOfATextLayer)
{
    KHDocument *document = makeDocument(1, QSize(80, 50), 1);
    Text text;
    QFont font = text.font();
    font.setPointSize(20);
    text.setFont(font);
    text.setText(QStringLiteral("W"));
    text.setPosition(QPoint(20, 10));
    document->layerGroup(0)->toLayer()->setText(text);
    const QImage before = document->layerGroup(0)->toImage();
    // If the font drew nothing, the comparisons below would hold between two empty images, so the
    // test stops here in that case.
    ASSERT_FALSE(isTransparent(before));

    manager->modifyCanvas(QRect(10, 5, 70, 45), QTransform());
    EXPECT_EQ(stack.count(), 1);
    // The glyph is still there, moved with the canvas.
    const QImage after = document->layerGroup(0)->toImage();
    // The whole image must match the old one cut at (10, 5), pixel for pixel, so the glyph may not
    // be scaled or drawn at a slightly different place.
    EXPECT_EQ(after, before.copy(QRect(10, 5, 70, 45)));

    stack.undo();
    EXPECT_EQ(document->layerGroup(0)->toImage(), before);
    EXPECT_TRUE(document->layerGroup(0)->isTextLayer());
}

TEST_F(LayerTransforms, ApplyingToALayerThatRefusesDrawingKeepsItsPixels)
{
    PaintChain chain;
    SurfaceTarget surface(QSize(40, 30));
    chain.addTarget(&surface);
    VectorPaintChain vectors;
    struct Case
    {
        const char *name;
        bool hidden;
        bool text;
    };
    for (const Case &c : {Case {"hidden", true, false}, Case {"text", false, true}}) {
        SCOPED_TRACE(c.name);
        KHDocument *document = squareDocument();
        NormalLayer *layer = document->layerGroup(0)->toLayer();
        if (c.text) {
            Text text;
            text.setText(QStringLiteral("M"));
            text.setPosition(QPoint(20, 2));
            layer->setText(text);
        }
        if (c.hidden)
            layer->setVisible(false);
        const QImage before = layer->toImage();
        // Messages from setting up the case are dropped, so that a prompt found below comes from
        // save() itself.
        prompts.asked.clear();
        manager->save(QTransform::fromTranslate(4, 0), &vectors);
        // For the text case, copying from x = -4 puts the old column 0 at column 4 and leaves
        // columns 0 to 3 transparent. That is the picture a move of 4 to the right has to give.
        const QImage after = document->layerGroup(0)->toImage();
        if (c.hidden) {
            // Refused with its message; nothing is lost.
            EXPECT_EQ(after, before);
            EXPECT_FALSE(prompts.asked.isEmpty());
        } else {
            // Rasterised first, then moved as pixels.
            EXPECT_EQ(after, before.copy(QRect(-4, 0, 40, 30)));
        }
    }
}
