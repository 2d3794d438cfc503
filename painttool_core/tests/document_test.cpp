// The paint document: naming, inserting and removing entries, moves, merges, groups, refused
// commits, sizes; and its compositing of the two composites and the material masks.

#include "layerstestsupport.h"

#include "document/materialhandler.h"

#include <QSignalSpy>

#include <functional>

namespace {

using DocumentFixture = LayersFixture;

// Names of the entries, bottom first.
QStringList names(KHDocument *document)
{
    QStringList result;
    for (const LayerAdapter &layer : document->layers())
        result << layer.name();
    return result;
}

// Lists the index of each entry that reports isChecked(), in the order of layers(). Tests compare
// the whole list, so an extra checked entry fails them just as a missing one does.
QList<int> checkedPositions(KHDocument *document)
{
    QList<int> result;
    for (const LayerAdapter &layer : document->layers()) {
        if (layer.isChecked())
            result << layer.index();
    }
    return result;
}

} // namespace

// Runs a table of small scenarios in one gtest test. Each lambda gets the fixture and builds its
// own document with id 0, which works because the loop at the end renews the fixture before every
// case.
TEST_F(DocumentFixture, DocumentCases)
{
    struct Case
    {
        const char *name;
        std::function<void(DocumentFixture &)> run;
    };
    const QSize size(8, 8);
    const QList<Case> cases = {
        {"a new document is Untitled, changed it carries the mark",
            [&](DocumentFixture &f) {
                KHDocument *document = f.makeDocument(0, size, 0);
                // Clears the flag first, so that the star seen below can only come from adding the
                // layer.
                document->setChanged(false);
                EXPECT_EQ(document->name(), QStringLiteral("Untitled"));
                document->addNormalLayer();
                EXPECT_EQ(document->name(), QStringLiteral("Untitled*"));
            }},
        {"insert at -1 goes on top and is the only checked entry",
            [&](DocumentFixture &f) {
                KHDocument *document = f.makeDocument(0, size, 2);
                // The two layers hold positions 0 and 1, so the new entry must land at 2. The list
                // {2} below also proves that inserting unchecked whatever was checked before.
                document->insertLayer(-1, QStringLiteral("Top"), 1.0, true, QImage(), QString());
                EXPECT_EQ(names(document).last(), QStringLiteral("Top"));
                EXPECT_EQ(checkedPositions(document), QList<int>({2}));
                EXPECT_EQ(document->selectedLayer().index(), 2);
            }},
        {"an image of another size inserts nothing but is announced",
            [&](DocumentFixture &f) {
                KHDocument *document = f.makeDocument(0, size, 1);
                // The flag is cleared and the spy attached before the refused insert, so the one
                // signal and the changed state below both stem from that insert alone.
                document->setChanged(false);
                QSignalSpy added(document, &KHDocument::addedLayer);
                document->insertLayer(
                    -1, QStringLiteral("Wrong"), 1.0, true, transparent(QSize(3, 3)), QString());
                EXPECT_EQ(document->layersCount(), 1);
                EXPECT_EQ(added.count(), 1);
                EXPECT_TRUE(document->isChanged());
                // The refused layer is not left among the document's children.
                EXPECT_EQ(document->findChildren<NormalLayer *>().size(), 1);
            }},
        {"only the first layer after setBackground(1) is white",
            [&](DocumentFixture &f) {
                KHDocument *document = f.makeDocument(0, size, 0);
                // The request is used up by the first layer added. Two opposite corners are tested
                // on that layer to show that the fill reaches the whole 8 x 8 area, while the
                // second layer stays transparent.
                document->setBackground(1);
                document->addNormalLayer();
                document->addNormalLayer();
                const QImage first = document->layer(0).toImage();
                const QImage second = document->layer(1).toImage();
                EXPECT_EQ(first.pixel(0, 0), qRgba(255, 255, 255, 255));
                EXPECT_EQ(first.pixel(7, 7), qRgba(255, 255, 255, 255));
                EXPECT_EQ(qAlpha(second.pixel(3, 3)), 0);
            }},
        {"removing the selected entry checks the top, another keeps the selection",
            [&](DocumentFixture &f) {
                KHDocument *document = f.makeDocument(0, size, 4);
                // Moves the check from the top entry to position 1 by hand, so the removal below
                // hits the selected entry. Three entries then remain at 0 to 2, and the check goes
                // to the top one, 2.
                document->layer(3).setChecked(false);
                document->layer(1).setChecked(true);
                document->removeLayer(1);
                EXPECT_EQ(checkedPositions(document), QList<int>({2}));
                // This entry is not the checked one. The checked entry keeps its check and merely
                // slides down from 2 to 1 as the entry below it disappears.
                document->removeLayer(0);
                EXPECT_EQ(checkedPositions(document), QList<int>({1}));
            }},
        {"swapLayers(0, 2) moves the top to the bottom and recomposites all it passed",
            [&](DocumentFixture &f) {
                KHDocument *document = f.makeDocument(0, size, 3);
                document->layer(0).setName(QStringLiteral("A"));
                document->layer(1).setName(QStringLiteral("B"));
                document->layer(2).setName(QStringLiteral("C"));
                // A and C do not meet; B overlaps C at x 4 and 5.
                paint(document, 0, QRect(0, 0, 4, 4), Qt::red);
                // B covers x 2 to 5 and C covers x 4 to 7, so at x 4 the upper of the two decides
                // the colour: blue before the move, green once B lies above C.
                paint(document, 1, QRect(2, 0, 4, 4), Qt::green);
                paint(document, 2, QRect(4, 0, 4, 4), Qt::blue);
                // This is a move and not an exchange: the entry at 2 goes to 0 and those it passed
                // shift up by one. A, B, C becomes C, A, B, where an exchange would give C, B, A.
                document->swapLayers(0, 2);
                EXPECT_EQ(names(document), QStringList({"C", "A", "B"}));
                const QImage moved = document->merge(document->rect(), true);
                EXPECT_EQ(pixel(moved, 4, 1), QColor(Qt::green));
                // The picture was taken straight after the swap, before this explicit update. Both
                // must be equal, so a part that the swap left stale would show up as a difference.
                document->updateWithMaskAndMaterial(QRect());
                EXPECT_EQ(moved, document->merge(document->rect(), true));
                document->swapLayers(1, 1);
                EXPECT_EQ(names(document), QStringList({"C", "A", "B"}));
            }},
        {"a merge of locked entries only does nothing",
            [&](DocumentFixture &f) {
                KHDocument *document = f.makeDocument(0, size, 2);
                // With both entries locked there is no entry left to serve as the target, so the
                // call must neither change the list nor leave an empty step on the undo stack.
                document->layer(0).setLocked(true);
                document->layer(1).setLocked(true);
                document->mergeLayers({0, 1});
                EXPECT_EQ(document->layersCount(), 2);
                EXPECT_EQ(f.stack.count(), 0);
            }},
        {"a merge skips the locked entry: the next is the target and takes the others",
            [&](DocumentFixture &f) {
                KHDocument *document = f.makeDocument(0, size, 3);
                paint(document, 1, QRect(0, 0, 2, 2), Qt::red);
                paint(document, 2, QRect(4, 4, 2, 2), Qt::blue);
                // Entry 0 drops out, so entry 1 becomes the target and takes in entry 2. The
                // result is the locked entry at 0 and the merged one at 1, holding both the red
                // and the blue square.
                document->layer(0).setLocked(true);
                document->mergeLayers({0, 1, 2});
                ASSERT_EQ(document->layersCount(), 2);
                EXPECT_TRUE(document->layer(0).isLocked());
                const QImage merged = document->layer(1).toImage();
                EXPECT_EQ(pixel(merged, 0, 0), QColor(Qt::red));
                EXPECT_EQ(pixel(merged, 5, 5), QColor(Qt::blue));
                EXPECT_EQ(f.stack.count(), 1);
                EXPECT_EQ(f.stack.text(0), QStringLiteral("Merge"));
            }},
        {"a merge looks as the layers did, a target with an opacity of its own too",
            [&](DocumentFixture &f) {
                KHDocument *document = f.makeDocument(0, size, 2);
                paint(document, 0, QRect(0, 0, 4, 4), Qt::red);
                paint(document, 1, QRect(2, 2, 4, 4), Qt::blue);
                // Red covers 0 to 3 and blue 2 to 5 on both axes. The points below therefore test
                // red alone at (1, 1), both at (3, 3) and blue alone at (5, 5).
                document->layer(0).setOpacity(0.5);
                const QImage before = document->merge(document->rect(), true);
                document->mergeLayers({0, 1});
                ASSERT_EQ(document->layersCount(), 1);
                const QImage after = document->merge(document->rect(), true);
                for (const QPoint p : {QPoint(1, 1), QPoint(3, 3), QPoint(5, 5)}) {
                    // One level of difference is allowed because working the opacity of 0.5 into
                    // 8-bit pixels can round differently from applying it while compositing. After
                    // the undo no such allowance is made: the composite must match exactly.
                    EXPECT_NEAR(qAlpha(after.pixel(p)), qAlpha(before.pixel(p)), 1) << p.x();
                    EXPECT_NEAR(qRed(after.pixel(p)), qRed(before.pixel(p)), 1) << p.x();
                    EXPECT_NEAR(qBlue(after.pixel(p)), qBlue(before.pixel(p)), 1) << p.x();
                }
                // One step: undone, the layers and the target's opacity are back.
                ASSERT_EQ(f.stack.count(), 1);
                f.stack.undo();
                ASSERT_EQ(document->layersCount(), 2);
                EXPECT_EQ(document->layer(0).opacity(), 0.5);
                EXPECT_EQ(document->merge(document->rect(), true), before);
            }},
        {"ungrouping a group of three at 2 gives 2, 3, 4",
            [&](DocumentFixture &f) {
                KHDocument *document = f.makeDocument(0, size, 5);
                document->layer(4).setName(QStringLiteral("Base"));
                // Three entries collapse into one group at position 2, leaving 3 entries.
                // Ungrouping returns the positions the members get back, and the name at 4 shows
                // that they kept their order.
                document->groupLayers({2, 3, 4});
                ASSERT_EQ(document->layersCount(), 3);
                EXPECT_EQ(document->layer(2).groupItemsCount(), 3);
                EXPECT_EQ(document->ungroupLayers(2), QList<int>({2, 3, 4}));
                EXPECT_EQ(document->layersCount(), 5);
                EXPECT_EQ(document->layer(4).name(), QStringLiteral("Base"));
            }},
        {"grouping with a listed group takes every member of it",
            [&](DocumentFixture &f) {
                KHDocument *document = f.makeDocument(0, size, 3);
                document->groupLayers({0, 1});
                ASSERT_EQ(document->layer(0).groupItemsCount(), 2);
                // The same positions now mean something else: 0 is the group of two and 1 is the
                // layer that was at 2. Together they form one group of 2 + 1 = 3 members, not a
                // group nested in another.
                document->groupLayers({0, 1});
                ASSERT_EQ(document->layersCount(), 1);
                EXPECT_EQ(document->layer(0).groupItemsCount(), 3);
                // Listing a single entry must not change the number of entries.
                document->groupLayers({0});
                EXPECT_EQ(document->layersCount(), 1);
            }},
        {"painting a hidden layer is refused and changes no pixel",
            [&](DocumentFixture &f) {
                KHDocument *document = f.makeDocument(0, size, 1);
                document->layer(0).setVisible(false);
                // The patch covers pixels 1 and 2 on both axes, so pixel (1, 1), read below, would
                // turn red if the paint went through.
                document->update(filledImage(QSize(2, 2), Qt::red), QRect(1, 1, 2, 2));
                ASSERT_EQ(f.prompts.asked.size(), 1);
                const OVPrompt &box = f.prompts.asked.first();
                EXPECT_EQ(box.kind, OVPrompt::Message);
                EXPECT_EQ(box.icon, QMessageBox::Information);
                EXPECT_EQ(box.parent, nullptr);
                EXPECT_EQ(box.title, QStringLiteral("Information"));
                EXPECT_EQ(box.text, QStringLiteral("You are trying to draw on invisible layer."));
                EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
                EXPECT_EQ(qAlpha(document->layer(0).toImage().pixel(1, 1)), 0);
                EXPECT_EQ(f.stack.count(), 0);
            }},
        {"a zero width gives null composites",
            [&](DocumentFixture &f) {
                KHDocument *document = f.makeDocument(0, size, 1);
                // One zero side is enough: an image without any columns is a null QImage. Both
                // composites must come back null even though the rectangle asked for is not empty.
                document->setSize(QSize(0, 8));
                EXPECT_TRUE(document->merge(QRect(0, 0, 4, 4), true).isNull());
                EXPECT_TRUE(document->merge(QRect(0, 0, 4, 4), false).isNull());
            }},
        {"setDpi of the same value still announces it",
            [&](DocumentFixture &f) {
                KHDocument *document = f.makeDocument(0, size, 1);
                // The spy must be connected before setDpi(), as it records only what is emitted
                // afterwards. The count is asserted before first() is used, since first() needs a
                // list that is not empty.
                QSignalSpy dpi(document, &KHDocument::dpiChanged);
                document->setDpi(KHDocument::DEFAULT_DPI);
                ASSERT_EQ(dpi.count(), 1);
                EXPECT_EQ(dpi.first().first().toInt(), KHDocument::DEFAULT_DPI);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a fresh manager, history and prompt list.
        TearDown();
        // Cleared so that a message from one case cannot count in the next: the hidden layer case
        // expects exactly one prompt.
        prompts.asked.clear();
        // The calls stay paired with those of gtest, which ran SetUp() before this body and runs
        // TearDown() after it. Hence the loop tears down first and sets up second; the last set-up
        // is undone by gtest itself.
        SetUp();
        // A failing ASSERT inside a case returns from its lambda only, so the remaining cases
        // still run.
        c.run(*this);
    }
}

// Compositing.

TEST_F(DocumentFixture, MaskClipsAtFullStrengthWhateverTheTopOpacity)
{
    const QSize size(8, 4);
    KHDocument *document = makeDocument(0, size, 2);
    QImage mask = transparent(size);
    {
        // The block ends the painter's life, and with it the painting, before the mask is handed
        // to the document.
        QPainter painter(&mask);
        painter.fillRect(QRect(0, 0, 4, 4), Qt::white);
    }
    // Painted before the mask comes, the layers keep their pixels outside it: only the
    // composites' mask pass clips there.
    paint(document, 0, QRect(QPoint(0, 0), size), Qt::red);
    paint(document, 1, QRect(QPoint(0, 0), size), Qt::blue);
    // The half opacity is what gives the test its point. If the mask were applied with the opacity
    // of the top layer, about half of the alpha would survive at x 6 instead of none.
    document->layer(1).setOpacity(0.5);
    document->setMask(mask);
    // Guards the premise: the layer itself is still opaque outside the mask, so the zero found in
    // the composite must come from compositing and not from clipped paint.
    ASSERT_EQ(qAlpha(document->layer(0).toImage().pixel(6, 1)), 255);
    for (bool withMask : {true, false}) {
        SCOPED_TRACE(withMask);
        const QImage composite = document->merge(document->rect(), withMask);
        // Inside the mask the opaque red below keeps the area opaque; outside nothing is left.
        EXPECT_EQ(qAlpha(composite.pixel(1, 1)), 255);
        EXPECT_EQ(qAlpha(composite.pixel(6, 1)), 0);
    }
}

TEST_F(DocumentFixture, HiddenEntriesAndHiddenGroupsAreLeftOut)
{
    // The three squares do not overlap, so each of the pixels (0, 0), (4, 4) and (6, 0) speaks for
    // one layer alone.
    const QSize size(8, 8);
    KHDocument *document = makeDocument(0, size, 3);
    paint(document, 0, QRect(0, 0, 2, 2), Qt::red);
    paint(document, 1, QRect(4, 4, 2, 2), Qt::green);
    paint(document, 2, QRect(6, 0, 2, 2), Qt::blue);
    document->groupLayers({1, 2});
    ASSERT_EQ(document->layersCount(), 2);
    // After the grouping, position 1 is the group of the green and blue layers and position 0 is
    // the red layer. Hiding the group has to hide both members without touching either of them.
    document->layer(1).setVisible(false);
    document->layer(0).setVisible(false);
    for (bool withMask : {true, false}) {
        SCOPED_TRACE(withMask);
        const QImage composite = document->merge(document->rect(), withMask);
        EXPECT_EQ(qAlpha(composite.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(composite.pixel(4, 4)), 0);
        EXPECT_EQ(qAlpha(composite.pixel(6, 0)), 0);
    }
    // Showing the group again must bring back both members, in the composite too.
    document->layer(1).setVisible(true);
    const QImage shown = document->merge(document->rect(), true);
    EXPECT_EQ(pixel(shown, 4, 4), QColor(Qt::green));
    EXPECT_EQ(pixel(shown, 6, 0), QColor(Qt::blue));
}

TEST_F(DocumentFixture, MaterialMaskMarksPaintNotCoveredAbove)
{
    const QSize size(8, 4);
    manager->addMaterialTemplate(
        QStringLiteral("{m}"), QStringLiteral("Stone"), filledImage(QSize(2, 2), Qt::gray));
    KHDocument *document = makeDocument(0, size, 0);
    document->insertLayer(0, QStringLiteral("Stone"), 1.0, true, QImage(), QStringLiteral("{m}"));
    document->addNormalLayer();
    // The material layer is painted over the full 8 x 4 area, and the red above it covers x 0 to 3
    // only. So the mask must be empty at x 1, where red lies on top, and set at x 6.
    paint(document, 0, QRect(QPoint(0, 0), size), Qt::black);
    paint(document, 1, QRect(0, 0, 4, 4), Qt::red);
    const QList<MaterialMask> masks = document->materialMasks();
    ASSERT_EQ(masks.size(), 1);
    EXPECT_EQ(masks.first().materialUuid, QStringLiteral("{m}"));
    EXPECT_EQ(qAlpha(masks.first().mask.pixel(1, 1)), 0);
    EXPECT_GT(qAlpha(masks.first().mask.pixel(6, 1)), 0);
    // The material layer is left out of the composite without mask and material.
    EXPECT_EQ(qAlpha(document->merge(document->rect(), false).pixel(6, 1)), 0);
    EXPECT_GT(qAlpha(document->merge(document->rect(), true).pixel(6, 1)), 0);
}

TEST_F(DocumentFixture, RemovingAMaterialRemovesItsLayers)
{
    manager->addMaterialTemplate(
        QStringLiteral("{m}"), QStringLiteral("Stone"), filledImage(QSize(2, 2), Qt::gray));
    KHDocument *document = makeDocument(0, QSize(4, 4), 1);
    document->insertLayer(1, QString(), 1.0, true, QImage(), QStringLiteral("{m}"));
    // Confirms that the second entry really belongs to the material before that material is
    // removed. Otherwise the count of 1 below would prove little.
    ASSERT_EQ(document->layer(1).materialUuid(), QStringLiteral("{m}"));
    manager->removeMaterialTemplate(QStringLiteral("{m}"));
    EXPECT_EQ(document->layersCount(), 1);
    EXPECT_TRUE(document->layer(0).materialUuid().isEmpty());
}

namespace {

// Soft colours of every alpha, different per seed, for compositing that shows every rounding.
QImage gradientImage(const QSize &size, int seed)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // The format stores colours multiplied by alpha, so the plain values have to be
            // converted. For x 10, y 20 and seed 1 they are red 70, green 110, blue 47 and alpha
            // 81; red is then stored as about 70 * 81 / 255 = 22.
            line[x] = qPremultiply(qRgba((x * 3 + seed * 40) & 255, (y * 5 + x) & 255,
                ((x ^ y) + seed * 17) & 255, (x + 2 * y + seed * 31) % 256));
        }
    }
    return image;
}

} // namespace

// A large area is composited in bands side by side; the pixels must be those of compositing it
// piece by piece in areas too small for bands.
TEST_F(DocumentFixture, LargeCompositesEqualTheirPiecesCompositedAlone)
{
    const QSize size(700, 520);
    manager->addMaterialTemplate(
        QStringLiteral("{m}"), QStringLiteral("Stone"), filledImage(QSize(3, 3), Qt::gray));
    struct Case
    {
        const char *name;
        std::function<void(KHDocument *)> setUp;
    };
    const QList<Case> cases = {
        {"plain layers", [](KHDocument *) {}},
        {"a group",
            [](KHDocument *document) {
                // Runs after the loop has set the opacity of 0.6 on layer 1 and Multiply on layer
                // 2, so the group holds members with both settings.
                document->groupLayers({1, 2});
                ASSERT_EQ(document->layersCount(), 2);
            }},
        {"a mask",
            [size](KHDocument *document) {
                QImage mask = transparent(size);
                QPainter painter(&mask);
                // The alpha of 180 gives three kinds of result to compare: nothing outside the
                // rectangle, partly kept pixels inside it, and the edge between them, which runs
                // through several pieces.
                painter.fillRect(QRect(50, 40, 500, 300), QColor(255, 255, 255, 180));
                painter.end();
                document->setMask(mask);
            }},
        {"a material layer",
            [](KHDocument *document) {
                // Inserting at 1 pushes the former layers 1 and 2 up to 2 and 3, so layerGroup(1)
                // on the next statement is the new material layer.
                document->insertLayer(
                    1, QStringLiteral("Stone"), 0.8, true, QImage(), QStringLiteral("{m}"));
                document->layerGroup(1)->update(
                    gradientImage(QSize(300, 300), 9), QRect(100, 100, 300, 300));
            }},
        {"a hidden material layer",
            [](KHDocument *document) {
                document->insertLayer(
                    1, QStringLiteral("Stone"), 0.8, false, QImage(), QStringLiteral("{m}"));
                // Painted through the layer group, since KHDocument::update() refuses a hidden
                // layer and asks a message instead.
                document->layerGroup(1)->update(
                    gradientImage(QSize(300, 300), 9), QRect(100, 100, 300, 300));
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KHDocument *document = makeDocument(0, size, 3);
        document->layerGroup(0)->update(gradientImage(size, 1), QRect(QPoint(0, 0), size));
        // The rectangle starts 40 pixels left of the canvas, so compositing also meets a layer
        // patch that was cut at the border.
        document->layerGroup(1)->update(
            gradientImage(QSize(500, 400), 2), QRect(-40, 90, 500, 400));
        document->layerGroup(2)->update(
            gradientImage(QSize(650, 300), 3), QRect(30, 200, 650, 300));
        document->layerGroup(1)->toLayer()->setOpacity(0.6);
        document->layerGroup(2)->toLayer()->setCompositionMode(QPainter::CompositionMode_Multiply);
        // Called last, because the cases regroup or insert entries and so change which layer a
        // position stands for.
        c.setUp(document);

        document->updateMerge(document->rect());
        // Both reference pictures are taken before the pieces are redone. QImage shares its data
        // until one side is written to, so repainting the document's composites later does not
        // alter them.
        const QImage with = document->merge(document->rect(), true);
        const QImage without = document->merge(document->rect(), false);
        // Gives 6 rows of 5 pieces, 30 in all. 700 and 520 are not multiples of 150 and 100, so
        // the last column, x 600 to 749, and the last row, y 500 to 599, reach past the canvas.
        for (int y = 0; y < size.height(); y += 100) {
            for (int x = 0; x < size.width(); x += 150) {
                const QRect piece(x, y, 150, 100);
                document->updateWithMaskAndMaterial(piece);
                document->updateWithoutMaskAndMaterial(piece);
            }
        }
        // Compared without any tolerance: a single pixel rounded differently, or composited twice
        // where two bands meet, fails the case.
        EXPECT_TRUE(document->merge(document->rect(), true) == with);
        EXPECT_TRUE(document->merge(document->rect(), false) == without);
        // Not a picture left blank.
        EXPECT_GT(qAlpha(with.pixel(300, 250)), 0);
        // Frees id 0 for the next case, as this loop keeps one fixture throughout; the material
        // template registered above has to stay for the cases that use it.
        manager->deleteDocument(0);
    }
}
