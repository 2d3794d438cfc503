// The wiring subsystems: end points, cursors, layer generators, canvas modification (with and
// without the real canvas), text, the transform receiver choice and the path interactor.

#include "painttestsupport.h"

#include "document/layermgr.h"
#include "toolsubsystems.h"
#include "transforminteractor.h"
#include "vector/vectorinteractor.h"

#include <QPainterPath>
#include <QTransform>

#include <gtest/gtest.h>

namespace {

// These uuids are plain keys here, and the subsystems are driven directly with them, without a
// tool object behind them. A and B normally have something registered under them. Plain mostly
// does not, except in the transform tests, which register a transformer under it.
const QString A = QStringLiteral("{a}");
const QString B = QStringLiteral("{b}");
const QString Plain = QStringLiteral("{no-roles}");

TEST(EventSubsystem, TheActiveToolsListenerEndsTheChain)
{
    struct Case
    {
        const char *name;
        // The steps run in list order, so a case can also deactivate a tool that is no longer the
        // current one.
        QStringList steps; // "+uuid" activates, "-uuid" deactivates
        int expectedEnd;   // 0 none, 1 a's listener, 2 b's
    };
    // In the last case activating {no-roles} without first deactivating {a} leaves a's listener in
    // place. Activation alone therefore never clears the end point; only the deactivation of the
    // tool that owns it does.
    const Case cases[] = {
        {"activate a", {"+{a}"}, 1},
        {"a then b", {"+{a}", "-{a}", "+{b}"}, 2},
        {"deactivating the current clears", {"+{a}", "-{a}"}, 0},
        {"deactivating a non-current one leaves it", {"+{a}", "+{b}", "-{a}"}, 2},
        {"a tool without listener keeps none", {"+{a}", "-{a}", "+{no-roles}"}, 0},
        {"unknown uuid changes nothing", {"+{a}", "+{no-roles}", "-{no-roles}"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own subsystem, so an end point left by one case cannot satisfy the
        // next.
        EventSubsystem events;
        CountingListener a;
        CountingListener b;
        events.registerEventListener(A, &a);
        events.registerEventListener(B, &b);
        for (const QString &step : c.steps) {
            // The first character selects the call and mid(1) is the uuid, so "+{a}" becomes
            // activateTool("{a}").
            if (step.startsWith('+'))
                events.activateTool(step.mid(1));
            else
                events.deactivateTool(step.mid(1));
        }
        // The order has to match the numbers of expectedEnd: index 0 is the null end point, 1 is a
        // and 2 is b.
        AbstractEventListener *expected[] = {nullptr, &a, &b};
        EXPECT_EQ(events.chain()->eventEndPoint(), expected[c.expectedEnd]);
    }
}

TEST(CursorsSubsystem, ReceiversShowTheActiveToolsCursorOrTheArrow)
{
    CursorsSubsystem cursors;
    DefaultCursor cross(Qt::CrossCursor, nullptr);
    DefaultCursor hand(Qt::OpenHandCursor, nullptr);
    cursors.registerCursor(A, &cross);
    cursors.registerCursor(B, &hand);
    CursorRecorder first;
    CursorRecorder second;
    cursors.addReceiver(&first);
    // With the arrow current a new receiver is told nothing.
    EXPECT_TRUE(first.shown.isEmpty());
    // The shape is read from the default builder itself, because the receiver was sent nothing it
    // could be compared with.
    EXPECT_EQ(cursors.defaultCursor()->makeCursor(1.0).shape(), Qt::ArrowCursor);

    cursors.activateTool(A);
    EXPECT_EQ(first.last(), &cross);
    // The current builder and what the receivers were told are separate results, so both are
    // checked.
    EXPECT_EQ(cursors.currentBuilder(), &cross);
    // A receiver added while a tool's cursor is current shows it at once.
    cursors.addReceiver(&second);
    // Comparing the whole list also proves that the late receiver was told exactly once; last()
    // would hide a repeated call.
    EXPECT_EQ(second.shown, QList<CursorBuilder *>({&cross}));

    // B's activation replaces it; deactivating A afterwards leaves the receivers alone.
    cursors.activateTool(B);
    // This is the reverse of a normal switch: A leaves after B has arrived. The subsystem has to
    // compare the uuid with the current tool before it resets anything, or the hand would be lost
    // to the arrow here.
    cursors.deactivateTool(A);
    EXPECT_EQ(first.last(), &hand);
    EXPECT_EQ(second.shown, QList<CursorBuilder *>({&cross, &hand}));

    // Deactivating the current one restores the arrow.
    cursors.deactivateTool(B);
    EXPECT_EQ(first.last(), cursors.defaultCursor());
    // Null means that no tool's cursor is current. The receivers are still given the default
    // builder, so the two differ in this state.
    EXPECT_EQ(cursors.currentBuilder(), nullptr);

    // A tool without a cursor resets every receiver to the arrow, even when it already is.
    const int before = second.shown.size();
    // The receiver's last entry is the arrow before and after this call, so only the growth of the
    // list by one shows that a reset was sent.
    cursors.activateTool(Plain);
    EXPECT_EQ(second.shown.size(), before + 1);
    EXPECT_EQ(second.last(), cursors.defaultCursor());

    // Removed receivers hear nothing more.
    cursors.removeReceiver(&second);
    cursors.activateTool(A);
    // The activation above did send a cursor, as first shows on the next line, so the unchanged
    // entry here comes from the removal.
    EXPECT_EQ(second.last(), cursors.defaultCursor());
    EXPECT_EQ(first.last(), &cross);
}

// Keeps only the last manager it was given. As the field starts as null, a null value alone does
// not tell a call with null from no call at all.
class Generator : public LayerGenerator
{
public:
    void setLayerManager(LayerMgr *given) override { manager = given; }
    LayerMgr *manager = nullptr;
};

TEST(LayerGeneratoSubsystem, TheActiveGeneratorHoldsTheManager)
{
    LayerGeneratoSubsystem layers;
    LayerMgr manager;
    // The manager is known before the generator is registered, yet registration must not pass it
    // on. The null check after Plain's activation covers both that and the activation of a
    // different tool.
    layers.setLayerManager(&manager);
    Generator a;
    layers.registerLayerGenerator(A, &a);
    layers.activateTool(Plain);
    EXPECT_EQ(a.manager, nullptr);
    layers.activateTool(A);
    EXPECT_EQ(a.manager, &manager);
    // Deactivation has to hand over null, so that an idle generator keeps no pointer to the layer
    // manager.
    layers.deactivateTool(A);
    EXPECT_EQ(a.manager, nullptr);
}

// The layer manager's canvas as the tests see it.
class RealCanvas : public MutableCanvas
{
public:
    // Rectangle and transform are appended together, so entries with the same index belong to the
    // same call.
    void modifyCanvas(const QRect &rect, const QTransform &transform) override
    {
        modified.append(rect);
        transforms.append(transform);
    }
    // Differs from the document rectangle on purpose of the check: a subsystem that forwarded the
    // wrong one of the two would return (0, 0, 50, 60) instead of (1, 2, 30, 40).
    QRect workingRect() const override { return QRect(1, 2, 30, 40); }
    QRect documentRect() const override { return QRect(0, 0, 50, 60); }
    int dpi() const override { return resolution; }
    void setDpi(int dpi) override { resolution = dpi; }
    QList<QRect> modified;
    QList<QTransform> transforms;
    int resolution = 300;
};

// One object plays both roles, but each role is registered by its own call: addModifier for
// receiving the canvas and addListener for hearing of changes.
class Modifier : public CanvasModifier, public CanvasModificationListener
{
public:
    void setMutableCanvas(MutableCanvas *given) override { canvas = given; }
    void onCanvasModified(MutableCanvas *given) override { told.append(given); }
    MutableCanvas *canvas = nullptr;
    QList<MutableCanvas *> told;
};

TEST(CanvasModifySubsystem, ModificationsPassThroughTheSubsystemAndTellEveryListener)
{
    CanvasModifySubsystem modify;
    RealCanvas real;
    // Set before activation, though the tool will not see this pointer: the subsystem is itself a
    // MutableCanvas and forwards to it.
    modify.setMutableCanvas(&real);
    Modifier a;
    Modifier b;
    modify.addModifier(A, &a);
    modify.addListener(A, &a);
    modify.addListener(B, &b);

    modify.activateTool(A);
    // The tool holds the subsystem, never the real canvas.
    ASSERT_EQ(a.canvas, &modify);
    // The call goes from the tool into the subsystem, from there to the real canvas, and then to
    // the listeners of A and B. If tools held the real canvas directly, the listeners would miss
    // the change.
    a.canvas->modifyCanvas(QRect(0, 0, 64, 32), QTransform::fromTranslate(3, 4));
    EXPECT_EQ(real.modified, QList<QRect>({QRect(0, 0, 64, 32)}));
    EXPECT_EQ(real.transforms.at(0), QTransform::fromTranslate(3, 4));
    // B is not active and is told all the same, with the real canvas.
    EXPECT_EQ(a.told, QList<MutableCanvas *>({&real}));
    // A single entry also shows that one modification gives one notification.
    EXPECT_EQ(b.told, QList<MutableCanvas *>({&real}));
    EXPECT_EQ(modify.workingRect(), QRect(1, 2, 30, 40));
    // Changes the real canvas from 300 to 150. Reading it back at both ends shows that the
    // subsystem forwards the value in both directions.
    modify.setDpi(150);
    EXPECT_EQ(real.resolution, 150);
    EXPECT_EQ(modify.dpi(), 150);

    modify.deactivateTool(A);
    EXPECT_EQ(a.canvas, nullptr);
}

TEST(CanvasModifySubsystem, WithoutTheRealCanvasNothingHappens)
{
    // No canvas is set in this test, so each call below has to cope with a null target: the
    // modification is dropped without notice to listeners, the rectangle is null and the
    // resolution falls back to 72.
    CanvasModifySubsystem modify;
    Modifier listener;
    modify.addListener(A, &listener);
    modify.modifyCanvas(QRect(0, 0, 10, 10), QTransform());
    EXPECT_TRUE(listener.told.isEmpty());
    EXPECT_TRUE(modify.workingRect().isNull());
    EXPECT_EQ(modify.dpi(), 72);
    // The value is dropped and not kept for later, so dpi() still answers the fallback of 72.
    modify.setDpi(600);
    EXPECT_EQ(modify.dpi(), 72);
}

// The counter rises for null sources too, which lets a test tell a reset from no call.
class TextEnd : public TextReciver
{
public:
    void setTextSource(TextSource *given) override
    {
        source = given;
        ++calls;
    }
    TextSource *source = nullptr;
    int calls = 0;
};

// The answers are fixed and play no part in the test, which compares only the address of the
// source.
class TextLayer : public TextSource
{
public:
    Text text() const override { return Text(); }
    void setText(const Text &) override { }
    bool isTextLayer() const override { return true; }
    bool hasRasterData() const override { return false; }
    bool isVisible() const override { return true; }
};

TEST(TextSubsystem, TheActiveReceiverHoldsTheOneSource)
{
    TextSubsystem text;
    TextLayer first;
    TextLayer second;
    TextEnd receiver;
    text.registerTextReciver(A, &receiver);
    text.registerTextSource(&first);
    // There is one slot for the source, so this registration replaces the first and the receiver
    // is later given the second.
    text.registerTextSource(&second);
    text.activateTool(A);
    EXPECT_EQ(receiver.source, &second);
    text.deactivateTool(A);
    EXPECT_EQ(receiver.source, nullptr);
    text.activateTool(B);
    // One call brought the source and one brought null on deactivation. Activating B, which has no
    // receiver, must not add a third.
    EXPECT_EQ(receiver.calls, 2);
}

// Records the receiver and counts the calls, so that being given null and not being called at all
// can be told apart.
class TransformerRole : public Transformer
{
public:
    void setTransformReceiver(TransformReceiver *given) override
    {
        receiver = given;
        ++calls;
    }
    TransformReceiver *receiver = nullptr;
    int calls = 0;
};

TEST(TransformInteractor, TheTransformToolGetsTheRightReceiver)
{
    const QString LayerManager = QStringLiteral("{layers}");
    const QString Selection = QStringLiteral("{selection}");
    const QString UvEditor = QStringLiteral("{uv}");
    const QString Transform = QStringLiteral("{transform}");
    struct Case
    {
        const char *name;
        bool selectionHasSelection;
        bool uvTransformable;
        QString before; // the tool active just before the transform tool
        int expected;   // 0 layer manager, 1 selection, 2 UV editor
    };
    // The tool active just before comes first if its receiver can be transformed, even against a
    // higher priority: in the first case the selection (1) beats the UV editor (2). Otherwise the
    // receivers are tried from the highest priority down. Plain has no receiver, so the third case
    // goes straight to the UV editor.
    const Case cases[] = {
        {"selection with a selection", true, true, Selection, 1},
        {"selection without one: the UV editor before the layer manager", false, true,
            Selection, 2},
        {"after another tool the highest priority wins", true, true, Plain, 2},
        {"nothing above the layer manager can be transformed", false, false, Selection, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TransformInteractor interactor;
        // The layer manager always accepts, which leaves a last choice at priority 0 when the
        // other two refuse.
        FixedReceiver layers(true);
        FixedReceiver selection(c.selectionHasSelection);
        FixedReceiver uv(c.uvTransformable);
        interactor.registerReceiver(LayerManager, &layers, 0);
        interactor.registerReceiver(Selection, &selection, 1);
        interactor.registerReceiver(UvEditor, &uv, 2);
        TransformerRole transformer;
        interactor.registerTool(Transform, &transformer);

        // The previous tool is activated and deactivated as in a real switch. The interactor has
        // to remember it beyond its deactivation, since the choice is made only when the transform
        // tool is activated.
        interactor.activateTool(c.before);
        interactor.deactivateTool(c.before);
        interactor.activateTool(Transform);
        TransformReceiver *expected[] = {&layers, &selection, &uv};
        EXPECT_EQ(transformer.receiver, expected[c.expected]);
        interactor.deactivateTool(Transform);
        // Checked in each case, whichever receiver had been chosen.
        EXPECT_EQ(transformer.receiver, nullptr);
    }
}

TEST(TransformInteractor, EqualPrioritiesAreTriedInRegistrationOrder)
{
    TransformInteractor interactor;
    FixedReceiver first(true);
    FixedReceiver second(true);
    FixedReceiver third(true);
    // All three share priority 1 and accept, so only the order of these calls can decide between
    // them.
    interactor.registerReceiver(A, &first, 1);
    interactor.registerReceiver(B, &second, 1);
    interactor.registerReceiver(QStringLiteral("{c}"), &third, 1);
    TransformerRole transformer;
    interactor.registerTool(Plain, &transformer);
    interactor.activateTool(Plain);
    EXPECT_EQ(transformer.receiver, &first);

    // With the first not transformable the second comes next.
    first.transformable = false;
    // The receiver is chosen on activation, so the tool is switched off and on again to make the
    // changed answer count.
    interactor.deactivateTool(Plain);
    interactor.activateTool(Plain);
    EXPECT_EQ(transformer.receiver, &second);
}

TEST(TransformInteractor, WithoutAnyTransformableReceiverTheToolIsNotCalled)
{
    TransformInteractor interactor;
    TransformerRole transformer;
    interactor.registerTool(A, &transformer);
    interactor.activateTool(A);
    // The count shows that the tool is not even given null when there is no receiver to offer.
    EXPECT_EQ(transformer.calls, 0);
    FixedReceiver frozen(false);
    // A high priority does not help a receiver that cannot be transformed; it is passed over and
    // the count stays at 0.
    interactor.registerReceiver(B, &frozen, 5);
    interactor.activateTool(A);
    EXPECT_EQ(transformer.calls, 0);
    interactor.setDefaultReceiver(&frozen);
    EXPECT_EQ(interactor.defaultReceiver(), &frozen);
}

// Serves as source and as receiver, so one class covers both ends of a path's way. Paths and
// chains are appended together and share their index.
class PathEnd : public PathReceiver, public PathSource
{
public:
    explicit PathEnd(QString text)
        : text(std::move(text))
    { }
    QString description() const override { return text; }
    void receviePath(const QPainterPath &path, PaintChain *chain) override
    {
        paths.append(path);
        chains.append(chain);
    }
    void setVectorInteractor(VectorInteractor *given) override { interactor = given; }
    QString text;
    QList<QPainterPath> paths;
    QList<PaintChain *> chains;
    VectorInteractor *interactor = nullptr;
};

TEST(VectorInteractorSystem, PathsReachTheirReceiverByUuid)
{
    VectorInteractorSystem system;
    EXPECT_TRUE(system.availableReceivers().isEmpty());
    PathEnd source(QStringLiteral("source"));
    system.registerSource(A, &source);
    // A source gets the interactor on registration, with no activation of its tool needed.
    EXPECT_EQ(source.interactor, &system);

    PathEnd fill(QStringLiteral("Fill path"));
    PathEnd stroke(QStringLiteral("Stroke path"));
    // A is already the key of a source. Sources and receivers are kept apart, so the same uuid can
    // serve both and the source does not show up in the list of receivers.
    system.registerReceiver(A, &fill);
    system.registerReceiver(B, &stroke);
    QList<QPair<QString, QString>> receivers = system.availableReceivers();
    // The test does not rely on the order of the returned list. Pairs sort by uuid first, which
    // puts {a} before {b}.
    std::sort(receivers.begin(), receivers.end());
    EXPECT_EQ(receivers, (QList<QPair<QString, QString>>{{A, "Fill path"}, {B, "Stroke path"}}));

    QPainterPath path;
    path.addRect(0, 0, 5, 5);
    PaintChain chain;
    // A path for an uuid without a receiver is dropped; it does not go to some other receiver.
    system.sendPath(QStringLiteral("{unknown}"), &chain, path);
    EXPECT_TRUE(fill.paths.isEmpty());
    EXPECT_TRUE(stroke.paths.isEmpty());
    system.sendPath(B, &chain, path);
    EXPECT_TRUE(fill.paths.isEmpty());
    ASSERT_EQ(stroke.paths.size(), 1);
    EXPECT_EQ(stroke.paths.at(0), path);
    // The chain arrives as the same pointer that was sent.
    EXPECT_EQ(stroke.chains.at(0), &chain);
}

} // namespace
