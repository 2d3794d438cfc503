// The subsystems that follow the active tool in the user interface: the paste receiver chosen by
// mime patterns and the active tool, the canvases' context menus, and the single-key shortcuts
// taken away while a text-entry tool is active.

#include "facadedouble.h"
#include "canvas/innerpaintcanvas.h"
#include "canvas/interfacesubsystems.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// These uuids are compared as plain strings, so short readable names do; what matters is that the
// four differ.
const QString Selection = QStringLiteral("{selection}");
const QString Layers = QStringLiteral("{layers}");
const QString Text = QStringLiteral("{text}");
// Other has no receiver in PasteFixture and is not registered as a blocking tool, so the tests use
// it as the uuid a subsystem does not know yet.
const QString Other = QStringLiteral("{other}");

// Counts pastes; its own check answers what the test sets.
class CountingPasteReceiver : public PasteReceiver
{
public:
    // Counts the question before answering, so a test can tell a receiver that refused from one
    // that was not asked.
    bool checkMime(const QMimeData *) const override
    {
        ++checks;
        return accepts;
    }
    void paste(const QMimeData *data) override
    {
        ++pastes;
        // Only the address is kept, for comparison with what the test passed in; the data stays
        // owned by the test.
        pasted = data;
    }

    bool accepts = false;
    // Mutable because checkMime is const in the interface and still has to count its calls.
    mutable int checks = 0;
    int pastes = 0;
    const QMimeData *pasted = nullptr;
};

class RecordingResolver : public PasteResolver
{
public:
    // The spelling of the name has to match the base class, or override would not compile. Keeping
    // the pointer lets a test check which subsystem was handed over.
    void setResolveSubsytem(PasteResolveSubsystem *subsystem) override { handed = subsystem; }
    PasteResolveSubsystem *handed = nullptr;
};

// Data whose formats come in the given order.
std::unique_ptr<QMimeData> mimeData(const QStringList &formats)
{
    // The tests rely on QMimeData listing formats in the order they were set. The one-byte content
    // is a filler, since the checks depend on the format names alone.
    auto data = std::make_unique<QMimeData>();
    for (const QString &format : formats)
        data->setData(format, QByteArray("x"));
    return data;
}

// The receivers of the editor's paste tests: the layers' "application/x-qt-image" registered
// first, then the selection's "image/.*", then the text tool's "text/plain".
struct PasteFixture
{
    PasteFixture()
    {
        // The layers go first on purpose: for data listing "image/png" before
        // "application/x-qt-image", registration order would pick the layers and format order the
        // selection, so the two rules give different results.
        subsystem.addPasteReceiver(Layers, QStringLiteral("application/x-qt-image"), &layers);
        subsystem.addPasteReceiver(Selection, QStringLiteral("image/.*"), &selection);
        subsystem.addPasteReceiver(Text, QStringLiteral("text/plain"), &text);
    }

    // The receivers are plain members handed over by address, so the subsystem must not delete
    // them.
    PasteResolveSubsystem subsystem;
    CountingPasteReceiver layers;
    CountingPasteReceiver selection;
    CountingPasteReceiver text;
};

// Each row activates and deactivates tools, resolves one set of formats and compares the pastes of
// all three receivers. With "image/png" then "application/x-qt-image", the matches are selection
// then layers: the selection pastes when no tool is active, but with {layers} active the second
// match wins and the counts are 1, 0, 0.
TEST(PasteResolveSubsystem, ThePreferenceGoesToTheActiveToolsMatchElseTheFirstInFormatOrder)
{
    struct Case
    {
        const char *name;
        QStringList formats;
        // Run from left to right, so a later step can undo an earlier one.
        QStringList steps; // "+uuid" activates, "-uuid" deactivates
        int layers, selection, text; // pastes each receiver gets
    };
    const QStringList pngAndQt = {"image/png", "application/x-qt-image"};
    const Case cases[] = {
        {"no pattern matches", {"text/html", "application/pdf"}, {}, 0, 0, 0},
        {"patterns are case-sensitive", {"Image/PNG", "TEXT/PLAIN"}, {}, 0, 0, 0},
        {"a pattern matches the whole format only", {"xtext/plain", "image"}, {}, 0, 0, 0},
        {"one exact match", {"text/plain"}, {"+{selection}"}, 0, 0, 1},
        {"one match through the regular expression", {"image/png"}, {}, 0, 1, 0},
        // Matches [selection (image/png), layers (application/x-qt-image)]: format order, not
        // registration order.
        {"no tool active: the first in format order", pngAndQt, {}, 0, 1, 0},
        {"the second match's tool active", pngAndQt, {"+{layers}"}, 1, 0, 0},
        {"a third tool active: the first match", pngAndQt, {"+{text}"}, 0, 1, 0},
        {"an unregistered uuid active: the first match", pngAndQt, {"+{other}"}, 0, 1, 0},
        {"the active tool deactivated", pngAndQt, {"+{layers}", "-{layers}"}, 0, 1, 0},
        {"another uuid deactivated keeps the active one", pngAndQt, {"+{layers}", "-{text}"}, 1,
            0, 0},
        // The selection matches both formats (two entries in the list) and still pastes once.
        {"one receiver matching two formats", {"image/png", "image/bmp"}, {"+{text}"}, 0, 1, 0},
        {"the receiver of the later format when its tool is active",
            {"text/plain", "image/png"}, {"+{selection}"}, 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row starts the counters at zero and leaves no tool active from
        // the row before.
        PasteFixture fixture;
        for (const QString &step : c.steps) {
            // The first character selects the call and mid(1) strips it, leaving the bare uuid.
            if (step.startsWith('+'))
                fixture.subsystem.activateTool(step.mid(1));
            else
                fixture.subsystem.deactivateTool(step.mid(1));
        }
        const auto data = mimeData(c.formats);
        fixture.subsystem.resolveMime(data.get());
        EXPECT_EQ(fixture.layers.pastes, c.layers);
        EXPECT_EQ(fixture.selection.pastes, c.selection);
        EXPECT_EQ(fixture.text.pastes, c.text);
        for (const CountingPasteReceiver *receiver :
            {&fixture.layers, &fixture.selection, &fixture.text}) {
            // The receivers' own check is never asked when resolving.
            EXPECT_EQ(receiver->checks, 0);
            // A receiver that got no paste still holds a null pointer, so only those called are
            // compared. They must get the very object that was resolved, not a copy.
            if (receiver->pastes)
                EXPECT_EQ(receiver->pasted, data.get());
        }
    }
}

// Shows that checkMime and resolveMime decide independently: the first asks the receivers
// themselves, the second goes by the patterns, so one can say yes where the other pastes nothing.
TEST(PasteResolveSubsystem, CheckMimeAsksTheReceiversInOrderAndIgnoresThePatterns)
{
    PasteFixture fixture;
    const auto html = mimeData({"text/html"});
    EXPECT_FALSE(fixture.subsystem.checkMime(html.get()));
    // The text receiver was registered last, so its count of 1 shows that refusals do not end the
    // search early.
    EXPECT_EQ(fixture.text.checks, 1);

    // The selection accepts the data itself although no pattern matches it: checkMime answers
    // true, stopping at the selection, and resolving still calls nobody.
    fixture.selection.accepts = true;
    // The text tool would accept as well, so the true answer alone does not show who gave it; the
    // counts below do.
    fixture.text.accepts = true;
    EXPECT_TRUE(fixture.subsystem.checkMime(html.get()));
    // The counts add up over both calls: layers and selection are asked twice, while text stays at
    // the 1 from the first call because the selection had already accepted.
    EXPECT_EQ(fixture.layers.checks, 2);
    EXPECT_EQ(fixture.selection.checks, 2);
    EXPECT_EQ(fixture.text.checks, 1);
    fixture.subsystem.resolveMime(html.get());
    EXPECT_EQ(fixture.layers.pastes + fixture.selection.pastes + fixture.text.pastes, 0);

    // With no receivers registered there is nobody to accept, and the answer is false.
    PasteResolveSubsystem empty;
    EXPECT_FALSE(empty.checkMime(html.get()));
}

TEST(PasteResolveSubsystem, TheResolverGetsTheSubsystemAndAnyActivatedUuidIsPreferred)
{
    FacadeDouble facade;
    RecordingResolver resolver;
    facade.registerPasteResolver(&resolver);
    // Registering the resolver must link both ways: it receives the facade's own subsystem, and
    // that subsystem remembers it.
    EXPECT_EQ(resolver.handed, &facade.pasteSubsystem);
    EXPECT_EQ(facade.pasteSubsystem.pasteResolver(), &resolver);

    // A uuid that had registered nothing when it was activated is preferred once it does.
    facade.pasteSubsystem.activateTool(Other);
    EXPECT_EQ(facade.pasteSubsystem.activeUuid(), Other);
    CountingPasteReceiver first;
    CountingPasteReceiver late;
    // Both patterns match "image/png" and this receiver is registered first, so the paste reaching
    // the later one below shows the effect of the active uuid.
    facade.registerPasteReceiver(Selection, QStringLiteral("image/.*"), &first);
    facade.registerPasteReceiver(Other, QStringLiteral("image/png"), &late);
    // An assertion rather than an expectation, since at(1) on a shorter list would be out of
    // range.
    ASSERT_EQ(facade.pasteSubsystem.receivers().size(), 2);
    EXPECT_EQ(facade.pasteSubsystem.receivers().at(1).uuid, Other);
    const auto png = mimeData({"image/png"});
    facade.pasteSubsystem.resolveMime(png.get());
    EXPECT_EQ(first.pastes, 0);
    EXPECT_EQ(late.pastes, 1);
}

// Two canvases and actions that outlive every menu.
class ContextMenuTest : public ::testing::Test
{
protected:
    // Runs before each test on a newly built fixture, so actions and the active uuid do not carry
    // over from one test to the next.
    void SetUp() override
    {
        subsystem.addCanvas(&first);
        subsystem.addCanvas(&second);
    }

    // A canvas without a menu yields an empty list instead of a null dereference. Tests that must
    // tell a missing menu from an empty one look at contextMenu() directly.
    static QList<QAction *> menuActions(InnerPaintCanvas &canvas)
    {
        return canvas.contextMenu() ? canvas.contextMenu()->actions() : QList<QAction *>();
    }

    InnerPaintCanvas first{nullptr};
    InnerPaintCanvas second{nullptr};
    ContextMenuSubsystem subsystem;
    QAction undo{QStringLiteral("Undo")};
    QAction redo{QStringLiteral("Redo")};
    QAction cut{QStringLiteral("Cut")};
    QAction stroke{QStringLiteral("Stroke")};
};

TEST_F(ContextMenuTest, AToolWithoutActionsLeavesEveryCanvasWithoutMenu)
{
    subsystem.addContextAction(Selection, &cut);
    subsystem.activateTool(Selection);
    // Without this check the null menus below would prove nothing, as there might have been no
    // menu to remove.
    ASSERT_NE(first.contextMenu(), nullptr);
    subsystem.activateTool(Text);
    EXPECT_EQ(first.contextMenu(), nullptr);
    EXPECT_EQ(second.contextMenu(), nullptr);
    EXPECT_EQ(subsystem.activeUuid(), Text);
    // The action left with the deleted menus.
    EXPECT_EQ(cut.text(), QStringLiteral("Cut"));
    // A destroyed widget drops out of its actions' associated widgets, so an empty list shows that
    // neither canvas's old menu still holds the action.
    EXPECT_TRUE(cut.associatedWidgets().isEmpty());
}

TEST_F(ContextMenuTest, AlwaysAccessibleActionsComeFirstWithASeparatorThenTheToolsNewestFirst)
{
    subsystem.addAlwaysAcessibleAction(&undo);
    subsystem.addAlwaysAcessibleAction(&redo);

    // Only always-accessible actions: they and a separator that QMenu's collapsing hides.
    subsystem.activateTool(Text);
    for (InnerPaintCanvas *canvas : {&first, &second}) {
        const QList<QAction *> actions = menuActions(*canvas);
        // Stops the test before the at() calls could run past the end of a shorter list.
        ASSERT_EQ(actions.size(), 3);
        EXPECT_EQ(actions.at(0), &undo);
        EXPECT_EQ(actions.at(1), &redo);
        EXPECT_TRUE(actions.at(2)->isSeparator());
        EXPECT_TRUE(canvas->contextMenu()->separatorsCollapsible());
    }
    // Every canvas has a menu of its own.
    EXPECT_NE(first.contextMenu(), second.contextMenu());

    // Cut is added before stroke but expected after it: the whole menu is undo, redo, separator,
    // stroke, cut. The shared actions keep the order they were added in, while the tool's own are
    // reversed.
    subsystem.addContextAction(Selection, &cut);
    subsystem.addContextAction(Selection, &stroke);
    subsystem.activateTool(Selection);
    for (InnerPaintCanvas *canvas : {&first, &second}) {
        const QList<QAction *> actions = menuActions(*canvas);
        ASSERT_EQ(actions.size(), 5);
        EXPECT_EQ(actions.at(0), &undo);
        EXPECT_EQ(actions.at(1), &redo);
        EXPECT_TRUE(actions.at(2)->isSeparator());
        EXPECT_EQ(actions.at(3), &stroke);
        EXPECT_EQ(actions.at(4), &cut);
    }
}

TEST_F(ContextMenuTest, AToolsActionsAloneGiveAMenuWithALeadingSeparator)
{
    // Without always-accessible actions the menu is empty when the separator would come: none.
    subsystem.addContextAction(Selection, &cut);
    subsystem.activateTool(Selection);
    // Comparing the whole list makes an extra separator fail the test as well as a missing action.
    EXPECT_EQ(menuActions(first), QList<QAction *>({&cut}));

    // An invisible action alone leaves the menu empty: it is deleted.
    cut.setVisible(false);
    // Activating the tool that is already active must rebuild the menus, otherwise the changed
    // visibility would not be noticed.
    subsystem.activateTool(Selection);
    EXPECT_EQ(first.contextMenu(), nullptr);
}

// Goes through the conditions one at a time: no always-accessible action, then the wrong uuid,
// then the active uuid with such an action present. Only the last changes the menus.
TEST_F(ContextMenuTest, DeactivationRebuildsOnlyForTheActiveToolWithAlwaysAccessibleActions)
{
    subsystem.addContextAction(Selection, &cut);
    subsystem.activateTool(Selection);
    // Kept so that the check after the deactivation compares the menu object itself and not just
    // its actions.
    QMenu *const toolMenu = first.contextMenu();
    // No always-accessible actions: the menus stay until the next activation.
    subsystem.deactivateTool(Selection);
    EXPECT_EQ(first.contextMenu(), toolMenu);

    subsystem.addAlwaysAcessibleAction(&undo);
    // The newly added undo gets into the menus through this activation, which also gives the
    // following checks a new menu to compare with.
    subsystem.activateTool(Selection);
    QMenu *const rebuilt = first.contextMenu();
    // Another uuid's deactivation changes nothing.
    subsystem.deactivateTool(Text);
    EXPECT_EQ(first.contextMenu(), rebuilt);

    // The active one's: a new menu of the always-accessible actions alone, no separator; the
    // active uuid stays.
    subsystem.deactivateTool(Selection);
    for (InnerPaintCanvas *canvas : {&first, &second})
        EXPECT_EQ(menuActions(*canvas), QList<QAction *>({&undo}));
    EXPECT_EQ(subsystem.activeUuid(), Selection);
    // The uuid is still the active one, so a second deactivation passes the same conditions again.
    // It must end with undo listed once, not twice.
    subsystem.deactivateTool(Selection);
    EXPECT_EQ(menuActions(first), QList<QAction *>({&undo}));
}

TEST_F(ContextMenuTest, ActionsSurviveTheirMenusAndRemovedCanvasesGetNoMenu)
{
    // The action's parent is undo, not a menu, so deleting a menu must leave it alive. QPointer
    // turns null when its object is destroyed, which makes both outcomes visible.
    QPointer<QAction> owned = new QAction(QStringLiteral("Owned"), &undo);
    subsystem.addAlwaysAcessibleAction(owned);
    subsystem.addContextAction(Selection, &cut);
    subsystem.activateTool(Selection);
    QPointer<QMenu> menu = first.contextMenu();
    subsystem.activateTool(Text);
    // No event loop runs in between, so the old menu has to be destroyed within activateTool
    // itself; a deferred deletion would leave this pointer set.
    EXPECT_TRUE(menu.isNull());
    EXPECT_FALSE(owned.isNull());
    // value(0) gives null for an empty list, so a missing menu fails the comparison instead of
    // reading out of range.
    EXPECT_EQ(menuActions(first).value(0), owned.data());

    subsystem.removeCanvas(&second);
    // Read after the removal, because the point is that a later activation leaves the canvas as it
    // is, whatever menu it has by then.
    QMenu *const kept = second.contextMenu();
    subsystem.activateTool(Selection);
    EXPECT_EQ(second.contextMenu(), kept);
    EXPECT_EQ(subsystem.canvases(), QList<InnerPaintCanvas *>({&first}));
}

// A tool offering an always-accessible action, a context action and its own action with a
// single-key shortcut, as the editor's tools list them.
class ActionTool : public NamedTool
{
public:
    ActionTool()
        : NamedTool(QStringLiteral("{actions}"))
    {
        // One key without modifiers is a shortcut that can be blocked. The other two actions have
        // none, so this is the only one the shortcut subsystem can record.
        own.setShortcut(QKeySequence(Qt::Key_T));
    }
    ActionList toolActions() override
    {
        // The facade test below shows where each flag leads: 0x4000 ahead of the menu's separator,
        // 0x2000 after it, and 0x1 into neither part of the menu.
        return ActionList({{0x4000u, &always}, {0x2000u, &context}, {0x1u, &own}});
    }

    QAction always{QStringLiteral("Always")};
    QAction context{QStringLiteral("Context")};
    QAction own{QStringLiteral("Own")};
};

// A single activate() or deactivate() on the tool must reach the paste, context menu and shortcut
// subsystems together, without the test calling any of them directly.
TEST(InterfaceSubsystemsInTheFacade, ToolActionsAreSortedByTheirFlagsAndTheSubsystemsFollowTools)
{
    FacadeDouble facade;
    const QList<GenericSubsystem *> subsystems = facade.subsystems();
    // The positions below count from the start of the list, so adding or moving a subsystem in the
    // facade means updating this size and the indices.
    ASSERT_EQ(subsystems.size(), 16);
    EXPECT_EQ(subsystems.at(12), &facade.pasteSubsystem);
    EXPECT_EQ(subsystems.at(13), &facade.contextMenuSubsystem);
    EXPECT_EQ(subsystems.at(14), &facade.shortcutSubsystem);
    EXPECT_EQ(subsystems.at(15), &facade.viewportSubsystem);

    InnerPaintCanvas canvas(nullptr);
    // The canvas is added before the tool is activated, since activation is what builds the menus.
    facade.contextMenuSubsystem.addCanvas(&canvas);
    auto *tool = facade.createTool<ActionTool>();
    // Makes this tool one that blocks shortcuts. Without it the activation below would leave the
    // tool's own shortcut in place.
    facade.requireShortcutsBlocked(tool->uuid());
    EXPECT_EQ(facade.shortcutSubsystem.recordedActions(), QList<QAction *>({&tool->own}));

    tool->activate();
    EXPECT_EQ(facade.pasteSubsystem.activeUuid(), tool->uuid());
    ASSERT_NE(canvas.contextMenu(), nullptr);
    const QList<QAction *> actions = canvas.contextMenu()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions.at(0), &tool->always);
    EXPECT_TRUE(actions.at(1)->isSeparator());
    EXPECT_EQ(actions.at(2), &tool->context);
    EXPECT_TRUE(tool->own.shortcuts().isEmpty());

    tool->deactivate();
    EXPECT_EQ(tool->own.shortcut(), QKeySequence(Qt::Key_T));
    // The paste subsystem forgets the uuid on deactivation, unlike the context menu subsystem,
    // which keeps it.
    EXPECT_TRUE(facade.pasteSubsystem.activeUuid().isEmpty());
    EXPECT_EQ(canvas.contextMenu()->actions(), QList<QAction *>({&tool->always}));
}

// Shift and the keypad modifier do not stop a key from being blockable, but Ctrl, Alt or Meta do,
// even together with Shift. A sequence of two keys and an empty one are refused too.
TEST(ShortcutBlockSubsystem, OnlyOneKeyWithoutCtrlAltOrMetaIsBlockable)
{
    struct Case
    {
        QKeySequence sequence;
        bool blockable;
    };
    const Case cases[] = {
        {QKeySequence(Qt::Key_B), true},
        {QKeySequence(Qt::SHIFT + Qt::Key_B), true},
        {QKeySequence(Qt::Key_Delete), true},
        {QKeySequence(Qt::Key_BracketLeft), true},
        {QKeySequence(Qt::KeypadModifier + Qt::Key_Plus), true},
        {QKeySequence(Qt::CTRL + Qt::Key_B), false},
        {QKeySequence(Qt::ALT + Qt::Key_B), false},
        {QKeySequence(Qt::META + Qt::Key_B), false},
        {QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_B), false},
        {QKeySequence(Qt::Key_G, Qt::Key_B), false},
        {QKeySequence(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sequence.toString().toStdString());
        EXPECT_EQ(ShortcutBlockSubsystem::isBlockable(c.sequence), c.blockable);
        // A new subsystem for each row, so the recorded count is 0 or 1 for that row's action
        // alone. It checks that addActionToBlock filters by the same rule as isBlockable.
        ShortcutBlockSubsystem subsystem;
        QAction action;
        action.setShortcut(c.sequence);
        subsystem.addActionToBlock(&action);
        EXPECT_EQ(subsystem.recordedActions().size(), c.blockable ? 1 : 0);
    }
}

TEST(ShortcutBlockSubsystem, BlockingToolsTakeTheRecordedShortcutsAndEveryDeactivationGivesThemBack)
{
    ShortcutBlockSubsystem subsystem;
    QAction brush;
    brush.setShortcut(QKeySequence(Qt::Key_B));
    QAction save;
    save.setShortcut(QKeySequence(Qt::CTRL + Qt::Key_S));
    // Recorded once per blockable shortcut, each time with the whole list.
    QAction zoom;
    const QList<QKeySequence> zoomKeys = {QKeySequence(Qt::Key_Z),
        QKeySequence(Qt::CTRL + Qt::Key_Z), QKeySequence(Qt::SHIFT + Qt::Key_Z)};
    // Two of the three shortcuts, Z and Shift+Z, are blockable, so zoom is recorded twice. Ctrl+Z
    // is not, yet it also disappears while blocked, because the action's whole list is cleared and
    // later restored.
    zoom.setShortcuts(zoomKeys);
    for (QAction *action : {&brush, &save, &zoom})
        subsystem.addActionToBlock(action);
    EXPECT_EQ(subsystem.recordedActions(), QList<QAction *>({&brush, &zoom, &zoom}));
    subsystem.registerTool(Text);
    subsystem.registerTool(Layers);

    struct Step
    {
        const char *name;
        // Empty for the first step, when no tool has been active yet.
        QString deactivated;
        QString activated;
        bool blocked;
    };
    // The steps share one subsystem and build on each other, so their order matters: each one
    // deactivates the tool that the step before activated.
    const Step steps[] = {
        {"a non-blocking tool", QString(), Selection, false},
        {"to a blocking tool", Selection, Text, true},
        {"back to a non-blocking tool", Text, Selection, false},
        {"blocking again", Selection, Text, true},
        {"between two blocking tools", Text, Layers, true},
        {"an unregistered uuid", Layers, Other, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Deactivation has to come first. Going from Text to Layers, Text's deactivation gives the
        // shortcuts back and Layers' activation takes them again; the other way round they would
        // end up restored while a blocking tool is active.
        if (!step.deactivated.isEmpty())
            subsystem.deactivateTool(step.deactivated);
        subsystem.activateTool(step.activated);
        EXPECT_EQ(brush.shortcuts(),
            step.blocked ? QList<QKeySequence>() : QList<QKeySequence>({QKeySequence(Qt::Key_B)}));
        // The comparison covers the order of the list too, so restoring zoom through both of its
        // entries must neither duplicate nor reorder its three shortcuts.
        EXPECT_EQ(zoom.shortcuts(), step.blocked ? QList<QKeySequence>() : zoomKeys);
        // An action without a blockable shortcut is never touched.
        EXPECT_EQ(save.shortcut(), QKeySequence(Qt::CTRL + Qt::Key_S));
    }
}

TEST(ShortcutBlockSubsystem, AnActionDestroyedBeforeTheEditorIsSkipped)
{
    ShortcutBlockSubsystem subsystem;
    // Allocated on its own so that it can be destroyed while the subsystem still has it recorded.
    auto *gone = new QAction;
    gone->setShortcut(QKeySequence(Qt::Key_G));
    QAction kept;
    kept.setShortcut(QKeySequence(Qt::Key_K));
    // Recorded ahead of kept, so blocking and restoring must both pass the entry of the destroyed
    // action to reach the living one.
    subsystem.addActionToBlock(gone);
    subsystem.addActionToBlock(&kept);
    subsystem.registerTool(Text);
    delete gone;
    subsystem.activateTool(Text);
    EXPECT_TRUE(kept.shortcuts().isEmpty());
    subsystem.deactivateTool(Text);
    // Here the deactivation alone brings the shortcut back, with no other tool activated after it.
    EXPECT_EQ(kept.shortcut(), QKeySequence(Qt::Key_K));
}

} // namespace
