// The layer undo facade and its commands, on an undo stack handed over as the host's is.

#include "layerstestsupport.h"

#include "document/layergroup.h"
#include "document/undocommands.h"
#include "vector/vectorlayer.h"

#include <QPointer>
#include <QSignalSpy>
#include <QUndoStack>

#include <memory>

namespace {

using UndoFixture = LayersFixture;

// Only the string and the position are set, and the tests read back only the string, so nothing
// here depends on the text's other properties.
Text sampleText(const QString &string)
{
    Text text;
    text.setText(string);
    text.setPosition(QPoint(1, 1));
    return text;
}

} // namespace

// The spies are attached after makeDocument, so they count the one push alone. Pushing a command
// on a QUndoStack runs its redo at once, which is why adding a layer counts as a redo. clear() is
// expected to report an undo although stack.undo() is never called.
TEST_F(UndoFixture, FirstPushReportsRedoAndClearReportsUndo)
{
    KHDocument *document = makeDocument(0, QSize(4, 4), 1);
    QSignalSpy redo(UndoStack::instance(), &UndoStack::redoSignal);
    QSignalSpy undo(UndoStack::instance(), &UndoStack::undoSignal);
    UndoStack::instance()->addLayer(document->id(), 1, QImage(), QString());
    EXPECT_EQ(redo.count(), 1);
    EXPECT_EQ(undo.count(), 0);
    UndoStack::instance()->clear();
    EXPECT_EQ(undo.count(), 1);
    // The layer manager answered with its own events: 1104 after the redo, 1103 after the undo.
    EXPECT_TRUE(events.types.contains(QEvent::User + 104));
    EXPECT_TRUE(events.types.contains(QEvent::User + 103));
}

// Handing a host stack over while the facade runs on its own must first take back what the own
// stack recorded: 1 layer plus 2 additions makes 3, and after the hand-over 1 is left. The reverse
// way differs, since a host's stack is given up with its history intact.
TEST_F(UndoFixture, AdoptingAHostStackUndoesTheOwnOne)
{
    // Passing null lets go of the fixture's stack, so the facade has to make one of its own.
    // Without this the additions below would be recorded on the fixture's stack and there would be
    // no own history to undo.
    UndoStack::instance()->setStack(nullptr);
    ASSERT_TRUE(UndoStack::instance()->ownsStack());
    KHDocument *document = makeDocument(0, QSize(4, 4), 1);
    UndoStack::instance()->addLayer(document->id(), 1, QImage(), QString());
    UndoStack::instance()->addLayer(document->id(), 2, QImage(), QString());
    ASSERT_EQ(document->layersCount(), 3);
    QUndoStack host;
    UndoStack::instance()->setStack(&host);
    EXPECT_EQ(document->layersCount(), 1);
    EXPECT_FALSE(UndoStack::instance()->ownsStack());
    EXPECT_EQ(UndoStack::instance()->stack(), &host);
    // Given no stack, the facade makes its own again and leaves the host's alone.
    UndoStack::instance()->addLayer(document->id(), 1, QImage(), QString());
    UndoStack::instance()->setStack(nullptr);
    EXPECT_TRUE(UndoStack::instance()->ownsStack());
    EXPECT_NE(UndoStack::instance()->stack(), &host);
    // The addition made while the host was adopted is still on its stack: giving a host stack up
    // neither undoes nor clears it.
    EXPECT_EQ(host.count(), 1);
    // A QUndoStack emits indexChanged when it undoes, so zero signals from the facade show that it
    // no longer listens to the former host. The spy starts after the switch and therefore doesn't
    // count the signals of the switch itself.
    QSignalSpy forwarded(UndoStack::instance(), &UndoStack::indexChanged);
    host.undo();
    EXPECT_EQ(forwarded.count(), 0);
    // Gives the facade the fixture's stack again, undoing the start of this test before the local
    // host goes out of scope.
    UndoStack::instance()->setStack(&stack);
}

// A host stack destroyed while adopted leaves the facade a fresh stack of its own, on which
// changes are recorded again; a former host that goes after the next hand-over changes nothing.
TEST_F(UndoFixture, DestroyedHostStackIsReplacedByAnOwnOne)
{
    KHDocument *document = makeDocument(0, QSize(4, 4), 1);
    // Held by a unique_ptr so that the test picks the moment of destruction; a local stack would
    // live until the end of the test.
    auto host = std::make_unique<QUndoStack>();
    UndoStack::instance()->setStack(host.get());
    // The stack dies while the facade still uses it. The pointer handed over dangles from here on,
    // so the facade must have replaced it by the time stack() is asked for.
    host.reset();
    ASSERT_NE(UndoStack::instance()->stack(), nullptr);
    EXPECT_TRUE(UndoStack::instance()->ownsStack());
    UndoStack::instance()->addLayer(document->id(), 1, QImage(), QString());
    EXPECT_EQ(UndoStack::instance()->stack()->count(), 1);
    EXPECT_EQ(document->layersCount(), 2);

    auto former = std::make_unique<QUndoStack>();
    UndoStack::instance()->setStack(former.get());
    // The order matters: former is given up first and destroyed afterwards. If the facade still
    // reacted to the end of a stack it has left, it would swap the fixture's stack for one of its
    // own.
    UndoStack::instance()->setStack(&stack);
    former.reset();
    EXPECT_EQ(UndoStack::instance()->stack(), &stack);
    EXPECT_FALSE(UndoStack::instance()->ownsStack());
}

// The template is found by the identifier given as the last argument of addLayer. The new layer is
// named by its place, second in the document and so "Layer 2", and not after the template's
// "Stone".
TEST_F(UndoFixture, MaterialLayerTakesTheNextLayerName)
{
    manager->addMaterialTemplate(
        QStringLiteral("{m}"), QStringLiteral("Stone"), filledImage(QSize(2, 2), Qt::gray));
    KHDocument *document = makeDocument(0, QSize(4, 4), 1);
    UndoStack::instance()->addLayer(document->id(), 1, QImage(), QStringLiteral("{m}"));
    EXPECT_EQ(document->layer(1).name(), QStringLiteral("Layer 2"));
    EXPECT_EQ(document->layer(1).type(), 1);
    stack.undo();
    EXPECT_EQ(document->layersCount(), 1);
}

// New layers have names of their own: "Layer n" for the n-th layer, or the next number no
// layer is called by; undone and redone, a layer keeps the name it had.
TEST_F(UndoFixture, NewLayersAreNamedApart)
{
    KHDocument *document = makeDocument(0, QSize(4, 4), 1);
    manager->addLayer();
    manager->addLayer();
    ASSERT_EQ(document->layersCount(), 3);
    EXPECT_EQ(document->layer(1).name(), QStringLiteral("Layer 2"));
    EXPECT_EQ(document->layer(2).name(), QStringLiteral("Layer 3"));
    // Undo takes the third layer away and redo puts it back. The name has to survive that round
    // trip.
    stack.undo();
    stack.redo();
    EXPECT_EQ(document->layer(2).name(), QStringLiteral("Layer 3"));

    // A name already taken is passed over: the fourth layer would be "Layer 4".
    document->layerGroup(0)->setName(QStringLiteral("Layer 4"));
    // Three layers exist, so the next would be "Layer 4". The bottom layer has just taken that
    // name, and the count moves on to 5.
    manager->addLayer();
    ASSERT_EQ(document->layersCount(), 4);
    EXPECT_EQ(document->layer(3).name(), QStringLiteral("Layer 5"));
    // The document's own adding names the same way.
    document->addNormalLayer();
    // The same rule once more: the fifth layer would be "Layer 5", which the layer before it
    // already has, so it becomes "Layer 6".
    EXPECT_EQ(document->layer(4).name(), QStringLiteral("Layer 6"));
    QStringList names;
    for (int i = 0; i < document->layersCount(); ++i)
        names << document->layer(i).name();
    // removeDuplicates() returns how many entries it took out, so 0 means that no two layers share
    // a name.
    EXPECT_EQ(names.removeDuplicates(), 0) << names.join(", ").toStdString();
}

// Removing a group pushes one macro with two children: the first flattens the group, the second
// removes the resulting plain layer. Qt undoes a macro's children in reverse order, so a single
// undo puts the flat layer back and then turns it into the group again.
TEST_F(UndoFixture, RemovingAGroupFlattensItInOneMacroAndUndoGivesTheGroupBack)
{
    KHDocument *document = makeDocument(0, QSize(8, 8), 2);
    paint(document, 0, QRect(0, 0, 2, 2), Qt::red);
    // The squares don't overlap: red covers 0 to 1 and blue 4 to 5 both ways. The layer at
    // position 1 becomes the group's base, so the base holds blue only, and a red pixel found in
    // it would mean that it kept the flattened picture.
    paint(document, 1, QRect(4, 4, 2, 2), Qt::blue);
    document->groupLayers({0, 1});
    ASSERT_TRUE(document->layer(0).isGroup());
    UndoStack::instance()->removeLayer(document->layer(0));
    EXPECT_EQ(document->layersCount(), 0);
    ASSERT_EQ(stack.count(), 1);
    const QUndoCommand *macro = stack.command(0);
    EXPECT_EQ(macro->text(), QStringLiteral("Remove Layer"));
    ASSERT_EQ(macro->childCount(), 2);
    EXPECT_EQ(macro->child(0)->text(), QStringLiteral("Rasterize Group"));
    EXPECT_EQ(macro->child(1)->text(), QStringLiteral("Remove Layer"));
    stack.undo();
    ASSERT_EQ(document->layersCount(), 1);
    EXPECT_EQ(document->layer(0).groupItemsCount(), 2);
    const QImage composite = document->merge(document->rect(), true);
    EXPECT_EQ(pixel(composite, 0, 0), QColor(Qt::red));
    EXPECT_EQ(pixel(composite, 5, 5), QColor(Qt::blue));
    // The base layer holds its own pixels again, not the flattened picture.
    EXPECT_EQ(qAlpha(document->layerGroup(0)->toLayer()->toImage().pixel(0, 0)), 0);
}

// A flattened group looks as the group did, whatever the group's and its members' opacities; the
// removal of a group, undone, gives it back with its name and opacity.
TEST_F(UndoFixture, AFlattenedGroupKeepsItsLookAndComesBackNamedAsItWas)
{
    // base is the opacity of the layer at position 1, which becomes the group's base when grouped;
    // group is the opacity of the group itself. The rows lower one at a time and then both, so a
    // factor that is lost or applied twice shows up.
    const struct
    {
        const char *name;
        double base;
        double group;
    } cases[]
        = {{"the base at half", 0.5, 1.0}, {"the group at half", 1.0, 0.5}, {"both", 0.5, 0.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture isn't set up again for each case. Clearing the history drops the former
        // round's steps before document 0 is made anew.
        stack.clear();
        KHDocument *document = makeDocument(0, QSize(8, 8), 2);
        paint(document, 0, QRect(0, 0, 4, 4), Qt::red);
        paint(document, 1, QRect(2, 2, 4, 4), Qt::blue);
        document->layer(1).setOpacity(c.base);
        document->groupLayers({0, 1});
        LayerGroup *group = document->layerGroup(0);
        ASSERT_TRUE(group->isGroup());
        group->setName(QStringLiteral("Sky"));
        group->setOpacity(c.group);
        const QImage before = document->merge(document->rect(), true);

        UndoStack::instance()->rasterizeLayer(document->id(), 0);
        ASSERT_FALSE(document->layerGroup(0)->isGroup());
        const QImage flattened = document->merge(document->rect(), true);
        // Red covers 0 to 3 and blue 2 to 5 both ways, so the three points lie in red alone, in
        // the overlap and in blue alone.
        for (const QPoint p : {QPoint(1, 1), QPoint(3, 3), QPoint(5, 5)}) {
            // Flattening works the opacities into 8-bit pixels, so a channel may be off by one
            // from rounding. The comparisons after an undo are exact, because there the original
            // layers and opacities are back.
            EXPECT_NEAR(qAlpha(flattened.pixel(p)), qAlpha(before.pixel(p)), 1) << p.x();
            EXPECT_NEAR(qRed(flattened.pixel(p)), qRed(before.pixel(p)), 1) << p.x();
            EXPECT_NEAR(qBlue(flattened.pixel(p)), qBlue(before.pixel(p)), 1) << p.x();
        }
        stack.undo();
        ASSERT_TRUE(document->layerGroup(0)->isGroup());
        EXPECT_EQ(document->merge(document->rect(), true), before);

        // The rasterizing above has been undone, so this removes the group and not a flat layer.
        // The push also discards the undone step, and the one undo below takes back the removal
        // with its flattening.
        UndoStack::instance()->removeLayer(document->layer(0));
        ASSERT_EQ(document->layersCount(), 0);
        stack.undo();
        ASSERT_EQ(document->layersCount(), 1);
        const LayerGroup *back = document->layerGroup(0);
        ASSERT_TRUE(back->isGroup());
        EXPECT_EQ(back->name(), QStringLiteral("Sky"));
        // An exact comparison is fine here, as 0.5 and 1.0 have exact binary forms and the value
        // is only kept and given back.
        EXPECT_EQ(back->opacity(), c.group);
        EXPECT_EQ(back->toLayer()->opacity(), c.base);
        EXPECT_EQ(document->merge(document->rect(), true), before);
    }
}

// A text layer takes the same path as a group: a macro that rasterizes first and removes second.
// One undo reverses both, so the layer comes back as text with its string and not as a picture of
// it.
TEST_F(UndoFixture, RemovingATextLayerRasterizesFirstAndUndoGivesEditableText)
{
    KHDocument *document = makeDocument(0, QSize(64, 32), 1);
    document->layer(0).setText(sampleText(QStringLiteral("Hi")));
    ASSERT_TRUE(document->layer(0).isTextLayer());
    UndoStack::instance()->removeLayer(document->layer(0));
    ASSERT_EQ(stack.count(), 1);
    ASSERT_EQ(stack.command(0)->childCount(), 2);
    EXPECT_EQ(stack.command(0)->child(0)->text(), QStringLiteral("Rasterize"));
    stack.undo();
    ASSERT_EQ(document->layersCount(), 1);
    EXPECT_TRUE(document->layer(0).isTextLayer());
    EXPECT_EQ(document->layer(0).text().text(), QStringLiteral("Hi"));
}

// The text sits at position 1 and so becomes the group's base. Flattening has to deal with the
// text and the group together: one step on the stack, with no separate "Rasterize" step for the
// text before it.
TEST_F(UndoFixture, RasterizingAGroupOverATextBaseIsOneStep)
{
    KHDocument *document = makeDocument(0, QSize(64, 32), 2);
    document->layer(1).setText(sampleText(QStringLiteral("Hi")));
    document->groupLayers({0, 1});
    UndoStack::instance()->rasterizeLayer(document->id(), 0);
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), QStringLiteral("Rasterize Group"));
    EXPECT_FALSE(document->layer(0).isTextLayer());
    EXPECT_FALSE(document->layer(0).isGroup());
}

TEST_F(UndoFixture, DrawingUndoRestoresTheOverlapAndTheFormerExtent)
{
    struct Case
    {
        const char *name;
        QRect content; // painted before, outside the history; null for none
        QRect drawn;
    };
    // The first drawing stays within the content, so the extent doesn't grow. The second covers 2
    // to 5 over content of 0 to 3: undo must give back the red under 2 to 3 and also shrink the
    // extent again. The third starts without content, so undo has to return to the rectangle the
    // layer reported before.
    const QList<Case> cases = {
        {"inside the content", QRect(0, 0, 6, 6), QRect(1, 1, 2, 2)},
        {"over the content's edge", QRect(0, 0, 4, 4), QRect(2, 2, 4, 4)},
        {"on a layer without content", QRect(), QRect(2, 2, 2, 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is torn down and set up by hand for each case, so that each starts with an
        // empty history; the count of 1 below relies on it.
        TearDown();
        SetUp();
        KHDocument *document = makeDocument(0, QSize(8, 8), 1);
        if (!c.content.isNull())
            paint(document, 0, c.content, Qt::red);
        NormalLayer *layer = document->layerGroup(0)->toLayer();
        // Rectangle and picture are recorded separately because a leftover transparent margin
        // would change the layer's extent without showing in the picture.
        const QRect formerRect = layer->realLayerRect();
        const QImage former = layer->toImage();
        UndoStack::instance()->drawLayer(
            document->layer(0), filledImage(c.drawn.size(), Qt::blue), c.drawn);
        ASSERT_EQ(stack.count(), 1);
        EXPECT_EQ(stack.text(0), QStringLiteral("Drawing"));
        EXPECT_EQ(pixel(layer->toImage(), c.drawn.x(), c.drawn.y()), QColor(Qt::blue));
        stack.undo();
        EXPECT_EQ(layer->realLayerRect(), formerRect);
        EXPECT_EQ(layer->toImage(), former);
        stack.redo();
        EXPECT_EQ(pixel(layer->toImage(), c.drawn.x(), c.drawn.y()), QColor(Qt::blue));
    }
}

// The canvas rectangle is (10, 10) to (17, 17), so the image at (100, 100) lies outside and gets
// no layer. The other two land at (0, 0) and (4, 4).
TEST_F(UndoFixture, ImportSkipsImagesOutsideAndUndoRemovesExactlyItsLayers)
{
    KHDocument *document = makeDocument(0, QSize(8, 8), 1);
    // Puts a step on the stack first, because an import into an empty history isn't recorded and
    // there would be nothing to undo.
    UndoStack::instance()->addLayer(document->id(), 1, QImage(), QString());
    const QList<QPair<QRect, QImage>> images = {
        {QRect(10, 10, 4, 4), filledImage(QSize(4, 4), Qt::red)},
        {QRect(100, 100, 4, 4), filledImage(QSize(4, 4), Qt::green)},
        {QRect(14, 14, 4, 4), filledImage(QSize(4, 4), Qt::blue)},
    };
    // The origin shifts (10, 10) to the document's corner.
    UndoStack::instance()->importLayers(document->id(), images, QRect(10, 10, 8, 8));
    // Two steps: the addition above and the whole import. The import is one step however many
    // layers it makes, here 2 on top of the 2 already there.
    ASSERT_EQ(stack.count(), 2);
    ASSERT_EQ(document->layersCount(), 4);
    EXPECT_EQ(pixel(document->layer(2).toImage(), 0, 0), QColor(Qt::red));
    EXPECT_EQ(pixel(document->layer(3).toImage(), 4, 4), QColor(Qt::blue));
    stack.undo();
    EXPECT_EQ(document->layersCount(), 2);
    stack.redo();
    ASSERT_EQ(document->layersCount(), 4);
    EXPECT_EQ(pixel(document->layer(2).toImage(), 0, 0), QColor(Qt::red));
    EXPECT_EQ(pixel(document->layer(3).toImage(), 4, 4), QColor(Qt::blue));
}

// The import still takes effect, leaving 2 layers, but no step is pushed, so it can't be undone.
TEST_F(UndoFixture, ImportIntoAnEmptyHistoryIsNotRecorded)
{
    KHDocument *document = makeDocument(0, QSize(8, 8), 1);
    UndoStack::instance()->importLayers(document->id(),
        {{QRect(0, 0, 4, 4), filledImage(QSize(4, 4), Qt::red)}}, QRect(0, 0, 8, 8));
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(document->layersCount(), 2);
}

TEST_F(UndoFixture, ClonesOfHiddenAndTextLayers)
{
    KHDocument *document = makeDocument(0, QSize(64, 32), 2);
    paint(document, 0, QRect(0, 0, 4, 4), Qt::red);
    document->layer(0).setVisible(false);
    document->layer(1).setText(sampleText(QStringLiteral("Hi")));
    document->cloneLayer(0, -1);
    ASSERT_EQ(document->layersCount(), 3);
    EXPECT_FALSE(document->layer(0).isVisible());
    EXPECT_FALSE(document->layer(1).isVisible());
    EXPECT_EQ(pixel(document->layer(1).toImage(), 1, 1), QColor(Qt::red));
    // The first clone was put in next to its original and moved the text layer from position 1 to
    // 2, hence the 2 here. The text's own clone then stands at 3.
    document->cloneLayer(2, -1);
    ASSERT_EQ(document->layersCount(), 4);
    EXPECT_TRUE(document->layer(3).isTextLayer());
    EXPECT_EQ(document->layer(3).text().text(), QStringLiteral("Hi"));
    stack.undo();
    stack.undo();
    EXPECT_EQ(document->layersCount(), 2);
    // A group is refused with a box, before any command.
    document->groupLayers({0, 1});
    document->cloneLayer(0, -1);
    // The fixture records message boxes instead of showing them. Exactly one means that the two
    // clones before went through without a prompt.
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked.first().text,
        QStringLiteral("Clone action for grouped layers is not applicable."));
}

TEST_F(UndoFixture, VectorUndoAloneSendsTheRereadEvent)
{
    KHDocument *document = makeDocument(0, QSize(8, 8), 1);
    VectorLayer empty;
    const int reread = QEvent::User + 102;
    // An empty drawing will do, since the test watches only which events are sent and not what is
    // drawn.
    UndoStack::instance()->drawLayerVector(
        document->layer(0), empty.serealize(), QRectF(0, 0, 8, 8));
    ASSERT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.text(0), QStringLiteral("Vector drawing"));
    // Forgets the events of the push, so that the count below belongs to the undo alone. The same
    // is done again before the redo, which must not send this event.
    events.types.clear();
    stack.undo();
    EXPECT_EQ(events.types.count(reread), 1);
    events.types.clear();
    stack.redo();
    EXPECT_EQ(events.types.count(reread), 0);
}

// A removed layer comes back with its lock, the visibility of its vector drawing and its blend
// mode, where it came back unlocked, its drawing shown and blending normally.
TEST_F(UndoFixture, ARemovedLayerComesBackLockedHiddenVectorAndBlendedAsItWas)
{
    KHDocument *document = makeDocument(0, QSize(8, 8), 2);
    paint(document, 1, QRect(0, 0, 4, 4), Qt::red);
    document->layer(1).setCompositionMode(QPainter::CompositionMode_Multiply);
    document->layer(1).setVisibleVector(false);
    // Unlike the blend mode and the vector visibility, which are set directly on the layer, the
    // lock goes through the history. The stack therefore holds two steps, the lock and then the
    // removal, and they are undone in the opposite order.
    UndoStack::instance()->lockLayer(document->id(), 1);
    ASSERT_TRUE(document->layer(1).isLocked());
    const QImage before = document->merge(document->rect(), true);

    UndoStack::instance()->removeLayer(document->layer(1));
    ASSERT_EQ(document->layersCount(), 1);
    stack.undo();
    ASSERT_EQ(document->layersCount(), 2);
    EXPECT_TRUE(document->layer(1).isLocked());
    EXPECT_FALSE(document->layer(1).isVisibleVector());
    EXPECT_EQ(document->layer(1).compositionMode(), QPainter::CompositionMode_Multiply);
    EXPECT_EQ(document->merge(document->rect(), true), before);
    // The lock's own step is undone as before.
    stack.undo();
    EXPECT_FALSE(document->layer(1).isLocked());
}

// Runs one kind of step per case on a hidden layer. The layer's own picture is compared rather
// than the merged document, because a hidden layer adds nothing to the merge and lost pixels would
// go unnoticed.
TEST_F(UndoFixture, HiddenLayerComesBackWithItsPixels)
{
    struct Case
    {
        const char *name;
        std::function<void(KHDocument *)> push;
    };
    const QList<Case> cases = {
        {"remove", [](KHDocument *d) { UndoStack::instance()->removeLayer(d->layer(0)); }},
        {"clear", [](KHDocument *d) { UndoStack::instance()->clearLayer(d->id(), 0); }},
        {"canvas resize",
            [](KHDocument *d) {
                // Crops the 8 x 8 canvas to the 4 x 4 area at (2, 2). Undo has to restore the
                // canvas size as well as the layer, which is what the size check below is for.
                UndoStack::instance()->resize(QRect(0, 0, 8, 8), QRect(2, 2, 4, 4), d->id());
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        KHDocument *document = makeDocument(0, QSize(8, 8), 1);
        paint(document, 0, QRect(2, 2, 4, 4), Qt::red);
        document->layer(0).setVisible(false);
        const QImage before = document->layerGroup(0)->toLayer()->toImage();
        c.push(document);
        stack.undo();
        ASSERT_EQ(document->layersCount(), 1);
        EXPECT_EQ(document->size(), QSize(8, 8));
        EXPECT_EQ(document->layerGroup(0)->toLayer()->toImage(), before);
    }
}

// The id alone must not be enough for a step to find its document. Three steps are recorded on
// document 3 and run back after it is closed, one is redone with no document open, and the other
// two are redone once a new document has the same id. All three are then undone against the new
// one.
TEST_F(UndoFixture, CommandsOfAClosedOrReopenedDocumentChangeNothing)
{
    KHDocument *document = makeDocument(3, QSize(8, 8), 1);
    UndoStack::instance()->drawLayer(
        document->layer(0), filledImage(QSize(4, 4), Qt::red), QRect(0, 0, 4, 4));
    UndoStack::instance()->addLayer(3, 1, QImage(), QString());
    UndoStack::instance()->offLayer(document->layer(0));
    manager->deleteDocument(3);
    stack.undo();
    stack.undo();
    stack.undo();
    stack.redo();
    // A new document under the same id: the former one's history leaves it alone.
    KHDocument *reopened = makeDocument(3, QSize(8, 8), 1);
    // Taken before the remaining steps run, as the reference for an untouched document.
    const QImage picture = reopened->layer(0).toImage();
    stack.redo();
    stack.redo();
    EXPECT_EQ(reopened->layersCount(), 1);
    EXPECT_TRUE(reopened->layer(0).isVisible());
    EXPECT_EQ(reopened->layer(0).toImage(), picture);
    stack.undo();
    stack.undo();
    stack.undo();
    EXPECT_EQ(reopened->layersCount(), 1);
    EXPECT_EQ(reopened->layer(0).toImage(), picture);
}

TEST_F(UndoFixture, CommandsWhosePositionsAreGoneDoNothing)
{
    KHDocument *document = makeDocument(0, QSize(8, 8), 3);
    UndoStack::instance()->offLayer(document->layer(2));
    UndoStack::instance()->changeLayerName(document->layer(2), QStringLiteral("Renamed"));
    UndoStack::instance()->changeLayerOpacity(document->layer(2), 0.5);
    // Moves the changed layer from position 2 to 0, so it outlives the removal of the two entries
    // above it. The steps before still refer to position 2.
    UndoStack::instance()->swapLayers(document->id(), 0, 2);
    // Outside the history the document loses its top entries: the moved one stays, hidden,
    // renamed and at half opacity.
    document->removeLayer(2);
    // Removed from the top down, directly on the document, so neither removal is recorded and the
    // steps don't learn of it.
    document->removeLayer(1);
    ASSERT_EQ(document->layer(0).name(), QStringLiteral("Renamed"));
    // Undoes all four steps, the swap first. Each needs position 2, which is gone, and must leave
    // the remaining layer alone instead of changing whichever layer is there. The redo then tries
    // the hiding step in the same state.
    stack.undo();
    stack.undo();
    stack.undo();
    stack.undo();
    stack.redo();
    EXPECT_EQ(document->layersCount(), 1);
    EXPECT_FALSE(document->layer(0).isVisible());
    EXPECT_EQ(document->layer(0).name(), QStringLiteral("Renamed"));
    EXPECT_DOUBLE_EQ(document->layer(0).opacity(), 0.5);
}

TEST_F(UndoFixture, FlattenedGroupMembersAreHeldOutsideTheDocumentAndReleased)
{
    KHDocument *document = makeDocument(0, QSize(8, 8), 2);
    paint(document, 0, QRect(0, 0, 2, 2), Qt::red);
    document->groupLayers({0, 1});
    // A QPointer becomes null when its object is destroyed, so it can tell a member that is held
    // from one that is gone. The first member is the layer from position 0, not the base.
    QPointer<NormalLayer> member = document->layerGroup(0)->members().first();
    UndoStack::instance()->rasterizeLayer(document->id(), 0);
    ASSERT_FALSE(member.isNull());
    // Without a parent the member isn't deleted along with the document's children; while the step
    // is done, the command has to look after it. Undo hands it back to the document.
    EXPECT_EQ(member->parent(), nullptr);
    stack.undo();
    EXPECT_EQ(member->parent(), document);
    EXPECT_EQ(document->layer(0).groupItemsCount(), 2);
    stack.redo();
    // Destroyed while done, the command takes the members it holds with it.
    stack.clear();
    EXPECT_TRUE(member.isNull());
}

// Entries go from 3 to 2 when positions 1 and 2 are grouped, and back to 3 when ungrouped. The
// first undo restores the group at position 1, the second leaves three separate layers.
TEST_F(UndoFixture, GroupAndUngroupRoundTrip)
{
    KHDocument *document = makeDocument(0, QSize(8, 8), 3);
    UndoStack::instance()->groupLayers(document->id(), {1, 2});
    ASSERT_EQ(document->layersCount(), 2);
    EXPECT_EQ(document->layer(1).groupItemsCount(), 2);
    UndoStack::instance()->ungroupLayer(document->id(), 1);
    EXPECT_EQ(document->layersCount(), 3);
    stack.undo();
    EXPECT_EQ(document->layer(1).groupItemsCount(), 2);
    stack.undo();
    EXPECT_EQ(document->layersCount(), 3);
    EXPECT_FALSE(document->layer(1).isGroup());
}

// Grouping an entry that is a group already with another keeps the layers' order, and its undo
// gives back each listed group as it was, with its name, opacity and visibility, below or on top;
// the steps before it then find their layers where they left them.
TEST_F(UndoFixture, UndoingAGroupOfGroupsGivesBackEachGroup)
{
    // After the first grouping two entries are left, so the second always takes {0, 1}. Grouping
    // {0, 1} leaves "Inner" at 0 with L2 above it; grouping {1, 2} leaves L0 at 0 and "Inner" at
    // 1.
    const struct
    {
        const char *name;
        QList<int> first; // grouped first into "Inner"
        QList<int> second; // then grouped with the remaining layer
        int innerAt; // where "Inner" stands before the second grouping
    } cases[] = {
        {"a group below", {0, 1}, {0, 1}, 0},
        {"a group on top", {1, 2}, {0, 1}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        stack.clear();
        KHDocument *document = makeDocument(0, QSize(8, 8), 3);
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < 3; ++i) {
            // The three layers cover the same area in different colours, so the merged picture
            // also depends on their order and on the group's opacity.
            paint(document, i, QRect(0, 0, 4, 4), colours[i]);
            document->layer(i).setName(QStringLiteral("L%1").arg(i));
        }
        UndoStack::instance()->groupLayers(document->id(), c.first);
        LayerGroup *inner = document->layerGroup(c.innerAt);
        ASSERT_TRUE(inner->isGroup());
        // Name and opacity are set directly on the group, outside the history. No earlier step
        // could bring them back, so the second grouping itself has to remember them.
        inner->setName(QStringLiteral("Inner"));
        inner->setOpacity(0.5);
        const QImage before = document->merge(document->rect(), true);

        UndoStack::instance()->groupLayers(document->id(), c.second);
        ASSERT_EQ(document->layersCount(), 1);
        QStringList order;
        for (const NormalLayer *layer : document->layerGroup(0)->members())
            order << layer->name();
        // The result is one flat group of three layers, not a group within a group.
        EXPECT_EQ(order, QStringList({"L0", "L1", "L2"}));

        stack.undo();
        ASSERT_EQ(document->layersCount(), 2);
        // Looked up again by position: the pointer taken earlier belongs to the time before the
        // second grouping and isn't used past it.
        const LayerGroup *back = document->layerGroup(c.innerAt);
        EXPECT_EQ(back->groupItemsCount(), 2);
        EXPECT_EQ(back->name(), QStringLiteral("Inner"));
        EXPECT_EQ(back->opacity(), 0.5);
        EXPECT_EQ(document->merge(document->rect(), true), before);
        // Collects the names across both entries from the bottom up, to show that splitting the
        // group put no layer in the wrong entry or order.
        order.clear();
        for (int i = 0; i < 2; ++i) {
            for (const NormalLayer *layer : document->layerGroup(i)->members())
                order << layer->name();
        }
        EXPECT_EQ(order, QStringList({"L0", "L1", "L2"}));

        // Undoes the first grouping, which finds its layers only if the undo before it put "Inner"
        // back at its former position.
        stack.undo();
        EXPECT_EQ(document->layersCount(), 3);
        stack.redo();
        stack.redo();
        EXPECT_EQ(document->layersCount(), 1);
        // Redoing both groupings gives the flat group of three again, so the steps can be repeated
        // after a full undo.
        EXPECT_EQ(document->layerGroup(0)->groupItemsCount(), 3);
    }
}
