// Layer entries and their handles: membership and order, the relayed signals, the group forms of
// opacity and visibility, the composites of a group, and handles that resolve to nothing.

#include "layerstestsupport.h"

#include "document/materialhandler.h"
#include "base/paintchain.h"
#include "vector/vectorlayer.h"

#include <QSignalSpy>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using LayerGroupFixture = LayersFixture;

// Every signal of an entry, in the order it arrived, as its name (with the argument where the
// cases read it).
class EntryRecorder
{
public:
    // The lambdas capture this, and m_context is the receiver of each connection. When the
    // recorder goes before the entry, as in these cases, its connections go with it and no signal
    // reaches a dead log.
    explicit EntryRecorder(LayerGroup *entry)
    {
        QObject::connect(
            entry, &LayerGroup::pathCleaned, &m_context, [this] { log << "pathCleaned"; });
        QObject::connect(entry, &LayerGroup::nameChanged, &m_context,
            [this](const QString &name) { log << "nameChanged:" + name; });
        QObject::connect(entry, &LayerGroup::opacityChanged, &m_context,
            [this](int percent) { log << "opacityChanged:" + QString::number(percent); });
        // The bool is formatted as a number, so the log reads visibilityChanged:1 or
        // visibilityChanged:0.
        QObject::connect(entry, &LayerGroup::visibilityChanged, &m_context,
            [this](bool visible) { log << QString("visibilityChanged:%1").arg(visible); });
        // updated has two overloads, and each is logged under its own text because the cases check
        // the order in which the two arrive.
        QObject::connect(entry, QOverload<QImage, QRect>::of(&LayerGroup::updated), &m_context,
            [this](const QImage &, const QRect &) { log << "updated(image,rect)"; });
        QObject::connect(
            entry, &LayerGroup::maskChanged, &m_context, [this] { log << "maskChanged"; });
        QObject::connect(entry, QOverload<>::of(&LayerGroup::updated), &m_context,
            [this] { log << "updated()"; });
        QObject::connect(entry, &LayerGroup::checked, &m_context, [this] { log << "checked"; });
        QObject::connect(entry, &LayerGroup::cleared, &m_context, [this] { log << "cleared"; });
        QObject::connect(
            entry, &LayerGroup::sizeChanged, &m_context, [this] { log << "sizeChanged"; });
        QObject::connect(
            entry, &LayerGroup::previewUpdated, &m_context, [this] { log << "previewUpdated"; });
        QObject::connect(
            entry, &LayerGroup::lockChanged, &m_context, [this] { log << "lockChanged"; });
        QObject::connect(
            entry, &LayerGroup::vectorUpdate, &m_context, [this] { log << "vectorUpdate"; });
    }

    // Cases compare the whole list, so a missing, doubled or misplaced signal fails them; they
    // clear it between steps.
    QStringList log;

private:
    // Declared after log and therefore destroyed before it: the connections are cut while the list
    // they write to still exists.
    QObject m_context;
};

// The pixel as stored premultiplied, whatever the image's format.
QRgb premultiplied(const QImage &image, int x, int y)
{
    // The conversion guarantees 32 bits per pixel, which the cast of the scan line to QRgb needs.
    const QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return reinterpret_cast<const QRgb *>(converted.constScanLine(y))[x];
}

// Allows one step per channel, since 8-bit blending rounds: half of 255 is 127.5 and may come out
// as 127 or 128.
void expectNear(QRgb actual, int r, int g, int b, int a, const char *where)
{
    EXPECT_NEAR(qRed(actual), r, 1) << where;
    EXPECT_NEAR(qGreen(actual), g, 1) << where;
    EXPECT_NEAR(qBlue(actual), b, 1) << where;
    EXPECT_NEAR(qAlpha(actual), a, 1) << where;
}

// A layer of an 8 x 8 document painted with colour over rect (nothing for an empty rect).
NormalLayer *paintedLayer(QObject *parent, const QString &name, const QRect &rect, QRgb colour)
{
    // The parent owns the layer. The cases declare their owner object before the entry, so the
    // entry is destroyed first and does not outlive its layers.
    auto *layer = new NormalLayer(QSize(8, 8), name, parent);
    if (!rect.isEmpty()) {
        // The image has the size of rect, and update places it at rect's position in the layer.
        QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
        // fill writes the raw pixel value, so colour has to be premultiplied already: full blue at
        // alpha 128 is qRgba(0, 0, 128, 128), not qRgba(0, 0, 255, 128).
        image.fill(colour);
        layer->update(image, rect);
    }
    return layer;
}

} // namespace

TEST_F(LayerGroupFixture, MembershipAndOrder)
{
    KHDocument *document = makeDocument(0, QSize(8, 8), 1);
    document->layer(0).setName(QStringLiteral("Paper"));
    // A new entry wraps its one layer and answers with that layer's name.
    LayerGroup *single = document->layerGroup(0);
    EXPECT_FALSE(single->isGroup());
    EXPECT_EQ(single->groupItemsCount(), 1);
    EXPECT_EQ(single->name(), QStringLiteral("Paper"));

    QObject owner;
    NormalLayer *a = paintedLayer(&owner, "A", QRect(), 0);
    NormalLayer *b = paintedLayer(&owner, "B", QRect(), 0);
    NormalLayer *c = paintedLayer(&owner, "C", QRect(), 0);
    LayerGroup entry(c);
    // Each new member goes directly below the base: with c as base, adding a and then b gives a,
    // b, c. The base stays last and is the layer that toLayer answers.
    entry.group(a);
    entry.group(b);
    EXPECT_EQ(entry.members(), QList<NormalLayer *>({a, b, c}));
    EXPECT_EQ(entry.toLayer(), c);
    EXPECT_TRUE(entry.isGroup());
    EXPECT_EQ(entry.groupItemsCount(), 3);
    // With more than one member the entry stops answering with the base layer's name and uses a
    // default until setName gives it another.
    EXPECT_EQ(entry.name(), QStringLiteral("Group"));

    // Renaming a group names the group only, silently.
    EntryRecorder recorder(&entry);
    entry.setName(QStringLiteral("Trees"));
    EXPECT_EQ(entry.name(), QStringLiteral("Trees"));
    EXPECT_EQ(c->name(), QStringLiteral("C"));
    EXPECT_TRUE(recorder.log.isEmpty()) << recorder.log.join(", ").toStdString();

    // The base is not among the layers handed back; it stays behind as the entry's one layer.
    EXPECT_EQ(entry.ungroup(), QList<NormalLayer *>({a, b}));
    EXPECT_EQ(entry.members(), QList<NormalLayer *>({c}));
    EXPECT_FALSE(entry.isGroup());
    // The name Trees was kept by the group and not written to the layer, so the entry answers with
    // the layer's own name again.
    EXPECT_EQ(entry.name(), QStringLiteral("C"));
}

TEST_F(LayerGroupFixture, EveryMemberSignalIsRelayedOnceUntilUngrouped)
{
    struct Case
    {
        const char *expected;
        // Emits one signal straight on the layer. Calling a setter instead could change state and
        // send several signals, which would blur what was relayed.
        std::function<void(NormalLayer *)> emitOn;
    };
    // The texts must match what EntryRecorder writes, argument included. One name changes on the
    // way: the layer's lockChange leaves the entry as lockChanged.
    const QList<Case> cases = {
        {"pathCleaned", [](NormalLayer *l) { emit l->pathCleaned(); }},
        {"nameChanged:n", [](NormalLayer *l) { emit l->nameChanged("n"); }},
        {"opacityChanged:40", [](NormalLayer *l) { emit l->opacityChanged(40); }},
        {"visibilityChanged:0", [](NormalLayer *l) { emit l->visibilityChanged(false); }},
        {"updated(image,rect)", [](NormalLayer *l) { emit l->updated(QImage(), QRect()); }},
        {"maskChanged", [](NormalLayer *l) { emit l->maskChanged(QImage()); }},
        {"updated()", [](NormalLayer *l) { emit l->updated(); }},
        {"checked", [](NormalLayer *l) { emit l->checked(true); }},
        {"cleared", [](NormalLayer *l) { emit l->cleared(); }},
        {"sizeChanged", [](NormalLayer *l) { emit l->sizeChanged(QSize(2, 2)); }},
        {"previewUpdated", [](NormalLayer *l) { emit l->previewUpdated(QImage()); }},
        {"lockChanged", [](NormalLayer *l) { emit l->lockChange(true); }},
        {"vectorUpdate", [](NormalLayer *l) { emit l->vectorUpdate(); }},
    };
    QObject owner;
    NormalLayer *member = paintedLayer(&owner, "A", QRect(), 0);
    NormalLayer *base = paintedLayer(&owner, "C", QRect(), 0);
    LayerGroup entry(base);
    entry.group(member);
    EntryRecorder recorder(&entry);
    for (const Case &row : cases) {
        // The base came in through the constructor and the member through group, so both ways of
        // joining are tried.
        for (NormalLayer *layer : {member, base}) {
            recorder.log.clear();
            row.emitOn(layer);
            // The whole log is compared, so a layer connected twice fails here with two equal
            // lines.
            EXPECT_EQ(recorder.log, QStringList({row.expected}))
                << row.expected << " from " << layer->name().toStdString();
        }
    }
    // Has to cut the member's connections while the base keeps exactly one set: the loop below
    // finds a leftover on the member as well as a lost or doubled one on the base.
    entry.ungroup();
    for (const Case &row : cases) {
        recorder.log.clear();
        row.emitOn(member);
        EXPECT_TRUE(recorder.log.isEmpty()) << row.expected << " after ungroup";
        // The base layer is relayed again, once.
        row.emitOn(base);
        EXPECT_EQ(recorder.log, QStringList({row.expected})) << row.expected << " of the base";
    }
}

TEST_F(LayerGroupFixture, GroupOpacityIsCheckedStoredAndAnnounced)
{
    struct Case
    {
        const char *name;
        double opacity;
        bool lockBase;
        // An empty list means that the call is refused in silence, with neither a signal nor a
        // changed value.
        QStringList expected;
        double opacityAfter;
    };
    // Every ordered comparison with NaN is false, so a check for "below 0 or above 1" alone would
    // let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QList<Case> cases = {
        {"a half", 0.5, false, {"updated(image,rect)", "updated()", "opacityChanged:50"}, 0.5},
        // 0.57 x 100 is 56.99...; truncated, not rounded.
        {"truncated percent", 0.57, false,
            {"updated(image,rect)", "updated()", "opacityChanged:56"}, 0.57},
        {"above 1", 1.5, false, {}, 1.0},
        {"below 0", -0.1, false, {}, 1.0},
        {"not a number", nan, false, {}, 1.0},
        {"the current value", 1.0, false, {}, 1.0},
        {"a locked base", 0.5, true, {}, 1.0},
    };
    for (const Case &row : cases) {
        // Fresh layers for each row, because a stored opacity or a lock would carry over into the
        // next one.
        QObject owner;
        NormalLayer *member = paintedLayer(&owner, "A", QRect(0, 0, 2, 2), qRgba(255, 0, 0, 255));
        NormalLayer *base = paintedLayer(&owner, "C", QRect(4, 4, 2, 2), qRgba(0, 0, 255, 255));
        LayerGroup entry(base);
        entry.group(member);
        // Locked before the recorder is attached, so that the lock's own signal stays out of the
        // log.
        if (row.lockBase)
            base->setLocked(true);
        EntryRecorder recorder(&entry);
        entry.setOpacity(row.opacity);
        // The order counts too: both forms of updated come before opacityChanged.
        EXPECT_EQ(recorder.log, row.expected) << row.name;
        EXPECT_DOUBLE_EQ(entry.opacity(), row.opacityAfter) << row.name;
        // The members keep their own opacity.
        EXPECT_DOUBLE_EQ(base->opacity(), 1.0) << row.name;
        // The contents cover 0..1 and 4..5 in both directions, so the changed area is the box
        // around them, 0..5, six pixels each way.
        if (!row.expected.isEmpty())
            EXPECT_TRUE(entry.updatedRects().contains(QRect(0, 0, 6, 6))) << row.name;
    }

    // A single-layer entry hands the opacity to its layer.
    QObject owner;
    NormalLayer *layer = paintedLayer(&owner, "A", QRect(0, 0, 2, 2), qRgba(255, 0, 0, 255));
    LayerGroup single(layer);
    single.setOpacity(0.25);
    // The opposite of a group: here the value lands in the layer itself, and the entry reads it
    // back from there.
    EXPECT_DOUBLE_EQ(layer->opacity(), 0.25);
    EXPECT_DOUBLE_EQ(single.opacity(), 0.25);
}

TEST_F(LayerGroupFixture, VisibilityAndTheChangedArea)
{
    QObject owner;
    NormalLayer *member = paintedLayer(&owner, "A", QRect(1, 1, 2, 2), qRgba(255, 0, 0, 255));
    NormalLayer *base = paintedLayer(&owner, "C", QRect(4, 3, 3, 2), qRgba(0, 0, 255, 255));
    LayerGroup entry(base);
    entry.group(member);
    // Starts from empty lists, so that the area found below stems from the change of visibility.
    entry.cleanRects();
    member->cleanRects();
    EntryRecorder recorder(&entry);
    entry.setVisible(false);
    EXPECT_FALSE(entry.isVisible());
    // Hiding the entry reaches the layer below the handle of the group, not just a flag of the
    // group.
    EXPECT_FALSE(base->isVisible());
    // Only the end of the log is compared, so signals relayed from the layers may come earlier;
    // these three have to close it in this order.
    EXPECT_EQ(recorder.log.mid(recorder.log.size() - 3),
        QStringList({"updated(image,rect)", "updated()", "visibilityChanged:0"}));
    // (1, 1) to (6, 4): the union of both members' content.
    ASSERT_FALSE(entry.updatedRects().isEmpty());
    // The corners of a QRect are inclusive: x = 1 to 6 is 6 wide and y = 1 to 4 is 4 high.
    EXPECT_EQ(entry.updatedRects().last(), QRect(1, 1, 6, 4));
    entry.cleanRects();
    EXPECT_FALSE(entry.updatedRects().contains(QRect(1, 1, 6, 4)));

    // A single-layer entry hears its layer's announcement and its own: twice.
    NormalLayer *alone = paintedLayer(&owner, "B", QRect(), 0);
    LayerGroup single(alone);
    EntryRecorder singleRecorder(&single);
    single.setVisible(false);
    // Both announcements carry the same value, so listeners have to bear hearing it twice.
    EXPECT_EQ(singleRecorder.log.count("visibilityChanged:0"), 2);
    single.setVisible(true);
    EXPECT_TRUE(single.isVisible());
}

TEST_F(LayerGroupFixture, CompositesOfAGroup)
{
    QObject owner;
    // A: opaque red over (0, 0)-(3, 3) at opacity 0.5; C (base, on top): blue at alpha 128 over
    // (2, 2)-(5, 5) at full opacity.
    NormalLayer *a = paintedLayer(&owner, "A", QRect(0, 0, 4, 4), qRgba(255, 0, 0, 255));
    NormalLayer *c = paintedLayer(&owner, "C", QRect(2, 2, 4, 4), qRgba(0, 0, 128, 128));
    // This is the member's own opacity; the group's stays at 1.0, so the numbers below hold the
    // layer's factor alone.
    a->setOpacity(0.5);
    LayerGroup entry(c);
    entry.group(a);

    // dataForRect over (1, 1) 6 x 6: red at half strength is (128, 0, 0, 128); blue over it keeps
    // 127/255 of it: (64, 0, 128, 192).
    const QImage data = entry.dataForRect(QRect(1, 1, 6, 6));
    ASSERT_EQ(data.size(), QSize(6, 6));
    expectNear(premultiplied(data, 0, 0), 128, 0, 0, 128, "only A");
    // 128 x 127 / 255 is 63.7, so 64 of the red is left, and the alpha becomes 128 + 64 = 192.
    expectNear(premultiplied(data, 2, 2), 64, 0, 128, 192, "A under C");
    expectNear(premultiplied(data, 4, 4), 0, 0, 128, 128, "only C");
    expectNear(premultiplied(data, 5, 0), 0, 0, 0, 0, "neither");

    // realGroupImage over the union (0, 0) 6 x 6: with opacity as dataForRect, without it A at
    // full strength: blue over opaque red is (128, 0, 128, 255).
    EXPECT_EQ(entry.realGroupRect(), QRect(0, 0, 6, 6));
    expectNear(premultiplied(entry.realGroupImage(true), 3, 3), 64, 0, 128, 192, "with opacity");
    // Red keeps 255 x 127 / 255 = 127, within the tolerance of 128, and the alpha adds up to 128 +
    // 127 = 255.
    expectNear(premultiplied(entry.realGroupImage(false), 3, 3), 128, 0, 128, 255, "without");

    // The document-size merge applies each opacity too.
    const QImage merged = entry.toMergedImage();
    // The merge has the size of the document, not of the content, so (7, 7) exists and is
    // transparent.
    ASSERT_EQ(merged.size(), QSize(8, 8));
    expectNear(premultiplied(merged, 3, 3), 64, 0, 128, 192, "merged");
    expectNear(premultiplied(merged, 7, 7), 0, 0, 0, 0, "merged outside");

    // Hidden members leave the composites, but not the preview.
    a->setVisible(false);
    // Image (0, 0) is document (1, 1), where only A has content, so hiding A leaves nothing there.
    expectNear(premultiplied(entry.dataForRect(QRect(1, 1, 6, 6)), 0, 0), 0, 0, 0, 0, "hidden");
    const QImage preview = entry.preview();
    ASSERT_FALSE(preview.isNull());
    // C starts at (2, 2), so alpha in the corner has to come from the hidden A. Only its presence
    // is checked, not its strength.
    EXPECT_GT(qAlpha(preview.pixel(0, 0)), 0) << "the hidden member is drawn in the preview";
}

TEST_F(LayerGroupFixture, SingleLayerComposites)
{
    QObject owner;
    // One pixel of content: the no-data rectangle shape, so no image.
    LayerGroup onePixel(paintedLayer(&owner, "P", QRect(3, 3, 1, 1), qRgba(255, 0, 0, 255)));
    // A content rectangle of one pixel reads the same as the one that stands for no data, so the
    // red pixel yields a null image, with or without opacity. Callers have to expect null even for
    // a layer that was painted.
    EXPECT_TRUE(onePixel.realGroupImage(true).isNull());
    EXPECT_TRUE(onePixel.realGroupImage(false).isNull());
    LayerGroup empty(paintedLayer(&owner, "E", QRect(), 0));
    EXPECT_TRUE(empty.realGroupImage(true).isNull());

    // A single layer's own opacity is left to whoever draws the content, but the merge applies it.
    NormalLayer *half = paintedLayer(&owner, "H", QRect(0, 0, 2, 2), qRgba(255, 0, 0, 255));
    half->setOpacity(0.5);
    LayerGroup single(half);
    // Passing true applies each member's opacity in a group but not here: the alpha stays 255, and
    // a caller that draws this image has to apply the 0.5 itself.
    expectNear(premultiplied(single.realGroupImage(true), 0, 0), 255, 0, 0, 255, "content");
    // Half of 255 is 127.5, so red and alpha both come out near 128.
    expectNear(premultiplied(single.toMergedImage(), 0, 0), 128, 0, 0, 128, "merged");
    // dataForRect is the layer's own: at full strength.
    expectNear(premultiplied(single.dataForRect(QRect(0, 0, 2, 2)), 1, 1), 255, 0, 0, 255, "data");
}

TEST_F(LayerGroupFixture, HandlesOutsideTheListResolveToNothing)
{
    KHDocument *document = makeDocument(0, QSize(8, 8), 3);
    paint(document, 0, QRect(0, 0, 8, 8), Qt::red);
    document->layer(0).setName(QStringLiteral("Bottom"));
    // Counted after the setup, so the comparison at the end shows whether a call on an unresolved
    // handle added a command.
    const int commands = stack.count();

    // Three layers take the positions 0 to 2, so 3 is the first one past the end, 5 lies further
    // out and -1 comes before the start.
    for (int position : {5, 3, -1}) {
        LayerAdapter handle(position, 0);
        EXPECT_FALSE(handle.isValid()) << position;
        EXPECT_EQ(handle.item(), nullptr);
        // -1 rather than 0 marks a missing entry; an entry with a single layer answers 1.
        EXPECT_EQ(handle.groupItemsCount(), -1);
        EXPECT_TRUE(handle.isNull());
        EXPECT_EQ(handle.name(), QString());
        // The fallbacks read like a fully transparent, hidden and unlocked layer, so these values
        // alone do not tell a missing entry from a real one; isValid does.
        EXPECT_EQ(handle.opacity(), 0.0);
        EXPECT_FALSE(handle.isVisible());
        EXPECT_FALSE(handle.isChecked());
        EXPECT_FALSE(handle.isLocked());
        EXPECT_FALSE(handle.isGroup());
        EXPECT_FALSE(handle.size().isValid());
        EXPECT_TRUE(handle.rect().isNull());
        EXPECT_TRUE(handle.toImage().isNull());
        EXPECT_TRUE(handle.mask().isNull());
        EXPECT_TRUE(handle.preview().isNull());
        // A normal layer has type 0 as well, so the type cannot show that a handle is unresolved.
        EXPECT_EQ(handle.type(), 0);
        EXPECT_TRUE(handle.updatedRects().isEmpty());
        EXPECT_TRUE(handle.dataForRect(QRect(0, 0, 2, 2)).isNull());
        // 0 is also Qt's SourceOver, the mode the untouched layers report below.
        EXPECT_EQ(int(handle.compositionMode()), 0);
        // Callers have to check this pointer before using it.
        EXPECT_EQ(handle.vectorLayer(), nullptr);
        EXPECT_FALSE(handle.isVisibleVector());
        EXPECT_FALSE(handle.hasVector());
        EXPECT_TRUE(handle.text().text().isEmpty());
        EXPECT_FALSE(handle.isTextLayer());
        EXPECT_FALSE(handle.hasRasterData());
        EXPECT_TRUE(handle.realRect().isNull());
        EXPECT_TRUE(handle.realData().isNull());
        EXPECT_EQ(handle.materialUuid(), QString());
        EXPECT_TRUE(handle.materialMask().mask.isNull());
        EXPECT_TRUE(handle.materialMask().materialUuid.isEmpty());

        // Setters reach no entry.
        Text text;
        text.setText(QStringLiteral("Hi"));
        // Values such as X, 0.5 and hidden differ from what the three layers hold, so a handle
        // that fell back on a real layer would show in the loop below.
        handle.setName(QStringLiteral("X"));
        handle.setOpacity(0.5);
        handle.setVisible(false);
        handle.setChecked(true);
        handle.setLocked(true);
        handle.update(filledImage(QSize(8, 8), Qt::blue), QRect(0, 0, 8, 8));
        handle.setCompositionMode(QPainter::CompositionMode_Multiply);
        handle.setVisibleVector(false);
        handle.setText(text);
        handle.shrinkToRect(QRect(0, 0, 1, 1));
        handle.setMaterial(Material(QStringLiteral("m"), QStringLiteral("M"), QImage()));
        handle.clear();
        handle.rasterize();
    }
    // All the layers are looked at, because a wrong position could be clamped to the first layer
    // as easily as to the last.
    for (const LayerAdapter &layer : document->layers()) {
        EXPECT_DOUBLE_EQ(layer.opacity(), 1.0);
        EXPECT_TRUE(layer.isVisible());
        EXPECT_FALSE(layer.isLocked());
        EXPECT_TRUE(layer.isVisibleVector());
        EXPECT_FALSE(layer.isTextLayer());
        EXPECT_EQ(layer.compositionMode(), QPainter::CompositionMode_SourceOver);
        EXPECT_NE(layer.name(), QStringLiteral("X"));
    }
    EXPECT_EQ(document->layer(0).name(), QStringLiteral("Bottom"));
    // The bottom layer was filled with red beforehand, so a stray update, clear or shrinkToRect
    // would show in its pixels or in its content rectangle.
    EXPECT_EQ(pixel(document->layer(0).toImage(), 3, 3), QColor(Qt::red));
    EXPECT_EQ(document->layer(0).realRect(), QRect(0, 0, 8, 8));
    // Calls that reach no entry must not leave an undo step that does nothing.
    EXPECT_EQ(stack.count(), commands);

    // A document id that does not exist resolves to nothing either.
    EXPECT_FALSE(LayerAdapter(0, 7).isValid());
    // The same position in document 0 resolves, so it was the document id alone that made the
    // previous handle fail.
    EXPECT_TRUE(LayerAdapter(0, 0).isValid());
}

TEST_F(LayerGroupFixture, HandlesAnswerAsUnresolvedOnceTheManagerIsGone)
{
    makeDocument(0, QSize(8, 8), 2);
    // Taken while the manager exists and kept past its end. It must find its entry anew at each
    // call, because a pointer stored here would dangle after the delete.
    const LayerAdapter handle(1, 0);
    ASSERT_TRUE(handle.isValid());
    ASSERT_EQ(handle.groupItemsCount(), 1);
    delete manager;
    // The pointer belongs to the fixture, so it is cleared to keep later code from using or
    // deleting the dead manager again.
    manager = nullptr;
    // The static accessor has to answer null and not the old address: the handle has no other way
    // to its entry, and the checks below rest on it.
    EXPECT_EQ(LayerAdapter::layerManager(), nullptr);
    EXPECT_FALSE(handle.isValid());
    EXPECT_EQ(handle.item(), nullptr);
    EXPECT_EQ(handle.groupItemsCount(), -1);
    EXPECT_TRUE(handle.isNull());
    EXPECT_EQ(handle.name(), QString());
}

TEST_F(LayerGroupFixture, HandlesOfMaterialAndNormalLayers)
{
    const QString uuid = QStringLiteral("{7d5c0c9e-bark}");
    QImage bark(4, 4, QImage::Format_ARGB32_Premultiplied);
    bark.fill(qRgba(120, 80, 40, 255));
    // Registered first, because insertLayer is given no more than the uuid of the material.
    manager->addMaterialTemplate(uuid, QStringLiteral("Bark"), bark);
    KHDocument *document = makeDocument(0, QSize(8, 8), 1);
    // Position -1 adds the layer after the last one, so the material layer is found at position 1
    // and the normal layer stays at 0.
    document->insertLayer(-1, QStringLiteral("Bark layer"), 1.0, true, QImage(), uuid);
    ASSERT_EQ(document->layersCount(), 2);

    // Both handles are kept through the calls of setMaterial below, which go through other
    // handles, so they also show that handles of one position share one entry.
    const LayerAdapter normal = document->layer(0);
    const LayerAdapter material = document->layer(1);
    EXPECT_EQ(normal.materialUuid(), QString());
    EXPECT_EQ(normal.type(), 0);
    EXPECT_TRUE(normal.materialMask().mask.isNull());
    EXPECT_EQ(material.type(), 1);
    EXPECT_EQ(material.materialUuid(), uuid);
    EXPECT_EQ(material.materialMask().materialUuid, uuid);

    // A material is only taken by a material layer.
    const QString other = QStringLiteral("{stone}");
    // A normal layer ignores the call in silence, so its uuid stays empty.
    LayerAdapter(0, 0).setMaterial(Material(other, QStringLiteral("Stone"), bark));
    EXPECT_EQ(normal.materialUuid(), QString());
    LayerAdapter(1, 0).setMaterial(Material(other, QStringLiteral("Stone"), bark));
    // The stone material was not registered as a template, so the uuid comes from the Material
    // that was passed in.
    EXPECT_EQ(material.materialUuid(), other);
}

TEST_F(LayerGroupFixture, HandlesPassTextVectorAndShrinkToTheirEntry)
{
    KHDocument *document = makeDocument(0, QSize(8, 8), 1);
    paint(document, 0, QRect(0, 0, 8, 8), Qt::red);
    PaintChain chain;
    chain.addTarget(manager);
    // Attached after the painting and after the target was added, so the count starts at zero and
    // holds just what the calls below cause.
    QSignalSpy recomposed(&chain, &PaintChain::imageChanged);

    LayerAdapter handle = document->layer(0);
    handle.setVisibleVector(false);
    EXPECT_FALSE(handle.isVisibleVector());
    // One change of the vector's visibility has to recompose the picture once, neither missed nor
    // repeated.
    EXPECT_EQ(recomposed.count(), 1);
    // The handle gives out the layer's own object, not a copy, so both ways lead to the same
    // pointer.
    EXPECT_EQ(handle.vectorLayer(), document->layerGroup(0)->toLayer()->vectorLayer());

    handle.shrinkToRect(QRect(2, 2, 3, 3));
    // The layer was filled from edge to edge, so the content becomes exactly the rectangle asked
    // for, still in document coordinates, and the data shrinks to 3 by 3 with it.
    EXPECT_EQ(handle.realRect(), QRect(2, 2, 3, 3));
    EXPECT_EQ(handle.realData().size(), QSize(3, 3));

    // The handle is the text tool's text source of its entry.
    TextSource *source = &handle;
    Text text;
    text.setText(QStringLiteral("Hi"));
    // Set through the interface and read back below both through it and from the entry, which
    // shows that the text is stored in the entry and not in the handle.
    source->setText(text);
    EXPECT_TRUE(source->isTextLayer());
    EXPECT_EQ(source->text().text(), QStringLiteral("Hi"));
    // The vector was hidden above, but that does not hide the layer, so the text source still
    // counts as visible.
    EXPECT_TRUE(source->isVisible());
    EXPECT_TRUE(document->layerGroup(0)->isTextLayer());
    // The chain is local and ends before the fixture's manager, so the two are parted while both
    // still exist.
    chain.removeTarget(manager);
}
