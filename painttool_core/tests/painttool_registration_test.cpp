// Registration through the editor facade: each of the tool handler's operations, made by a probe
// tool in its setup, lands in the subsystem that serves it, at once or while the probe is the
// current tool; the actions' flags sort them into the context menus and the shortcut blocker;
// options add their states in order; the colour tool's shared colours go to the tools made after
// it; a second registration under a key replaces the first.

#include "facadestandins.h"

#include "canvas/innerpaintcanvas.h"
#include "canvas/paintcanvas.h"
#include "painttool.h"
#include "canvas/scrollcanvas.h"

#include <QBuffer>
#include <QDataStream>
#include <QMenu>
#include <QTransform>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Each instantiation is an ordinary function, so &make<T> can stand as the second member of a
// ToolRow. The facade can then make any tool type through the same pointer type, as a Tool.
template<class T>
Tool *make(PaintTool &facade)
{
    return facade.createTool<T>();
}

// Four of the tool types below use this uuid, so the checks can look any of them up in the same
// way. Each of them sits in a facade of its own: two in one table would compete for the same key
// of toolsMap().
const QString ProbeUuid = QStringLiteral("{probe}");
const QString OtherUuid = QStringLiteral("{other}");

// Registers the operations set before it is made.
class ProbeTool : public RoleTool
{
public:
    // The table's create function takes no tool arguments, so the operations reach the constructor
    // through this static. The value stays until the next assignment, so it must be set anew
    // before each facade that holds a probe is made.
    static inline QList<int> nextOperations;

    explicit ProbeTool(QObject *parent)
        : RoleTool(parent, ProbeUuid, nextOperations)
    { }
};

// A second tool: a transformer and a text receiver.
class OtherTool : public RoleTool
{
public:
    // Both roles are on the receiving side. What the probe offers, a transform receiver or a text
    // source, can be seen by activating this tool and looking at what it was given.
    explicit OtherTool(QObject *parent)
        : RoleTool(parent, OtherUuid, {TransformTool, TextReceiverRole})
    { }
};

// A layer manager, the probe and the other tool, over the facade's own handler.
struct Editor
{
    // When the constructor returns, all three tools have been made and set up, and none has been
    // activated here. This is the state the atSetup checks see.
    explicit Editor(QList<int> operations)
    {
        // This must come before the facade is made, because the facade's constructor makes the
        // tools and the probe copies the list then. In the other order the probe would register
        // the operations of the previous case.
        ProbeTool::nextOperations = std::move(operations);
        // The row numbers give the order of the tools: manager 5, probe 10, other 11. The manager
        // is thus set up first, and its targets stand before the probe's in the chains they share.
        facade = std::make_unique<PaintTool>(nullptr,
            QList<PaintTool::ToolRow>{{5, &make<LayerManagerStandIn>}, {10, &make<ProbeTool>},
                {11, &make<OtherTool>}});
        // A tool that is missing, or of another type, gives null here and not a failure, since a
        // constructor cannot use the ASSERT macros. The table-driven test checks the three
        // pointers before it uses them.
        manager = qobject_cast<LayerManagerStandIn *>(facade->toolsMap().value(LayerMgr::UUID));
        probe = qobject_cast<RoleTool *>(facade->toolsMap().value(ProbeUuid));
        other = qobject_cast<RoleTool *>(facade->toolsMap().value(OtherUuid));
        // The action needs a shortcut of its own, so that blocking shows as an empty shortcut list
        // and unblocking as the return of this key.
        blocked.setShortcut(QKeySequence(Qt::Key_B));
    }

    // This canvas is itself a paint target. It is the first entry of the main and the
    // visualisation chain, so the expected lists below begin with it.
    InnerPaintCanvas *inner() const { return facade->viewport()->canvas(); }

    // The facade is the one owning pointer here. The three tool pointers below are looked up in it
    // and are of use only while it lives.
    std::unique_ptr<PaintTool> facade;
    LayerManagerStandIn *manager = nullptr;
    RoleTool *probe = nullptr;
    RoleTool *other = nullptr;
    QAction blocked;
};

// Offers the actions set before it is made.
struct MenuProbe : RoleTool
{
    // It works like ProbeTool::nextOperations: the list must be filled before the facade is made.
    // Each pair holds the flags first and then the action.
    static inline QList<QPair<unsigned int, QAction *>> nextActions;
    explicit MenuProbe(QObject *parent)
        : RoleTool(parent, ProbeUuid, {})
    {
        // The actions are taken over in the constructor because the facade has already collected
        // them by the time its own constructor is done.
        actions = nextActions;
    }
};

// Registers a first option, a second, and the first again.
struct TwoOptions : RoleTool
{
    explicit TwoOptions(QObject *parent)
        : RoleTool(parent, ProbeUuid, {})
        , second(-7)
    {
        // Four different bytes make the byte order of the saved state visible. The value has to be
        // set here, before setup, because the state is taken at the moment of registration.
        option.value = 0x01020304;
    }
    // The base class is given no operations, so the three calls below alone decide the content and
    // the order of the option list.
    void setup(ToolHandler *handler) override
    {
        RoleTool::setup(handler);
        handler->registerOption(&option);
        handler->registerOption(&second);
        // The same pointer is passed again on purpose: the list must then hold it twice, and its
        // state must be written twice.
        handler->registerOption(&option);
    }
    // A negative value shows that the sign survives in the saved state.
    NumberOption second;
};

// Registers a second end point under its uuid and a second top target.
struct Twice : RoleTool
{
    // The two roles make the base class register its own listener and top target first. The setup
    // below then adds a rival for each.
    explicit Twice(QObject *parent)
        : RoleTool(parent, ProbeUuid, {RoleTool::EventEndPoint, RoleTool::TopVisualisationTargetRole})
    { }
    void setup(ToolHandler *handler) override
    {
        RoleTool::setup(handler);
        // The key is the uuid the base class used for its own listener, so this registration
        // competes with that one and does not add to it.
        handler->registerEventEndPoint(ProbeUuid, &secondListener);
        // No key is passed here, so nothing ties this target to the first one, and both remain in
        // the chain.
        handler->registerTopVisualisationTarget(&secondTop);
    }
    CountingListener secondListener;
    QueueVectorTarget secondTop;
};

using Check = std::function<void(Editor &)>;

// One row of the table below. Its three checks run in order on the same Editor, so a later check
// sees what an earlier one left behind, such as an action handed to the blocker at setup.
struct RegistrationCase
{
    const char *name;
    // A RoleTool operation, or 0 for a probe that is made without any.
    int operation;
    // Right after construction, while the probe is the current tool, after it was deactivated.
    Check atSetup;
    // The check may leave the probe inactive, as the noAutoActivation row does. The loop still
    // calls deactivate() afterwards.
    Check whileActive;
    Check afterDeactivation;
};

// Fills the places where a row has nothing to check. An empty std::function would throw when the
// loop calls it.
void none(Editor &) { }

// The lists are compared whole in many checks, so the order of the targets counts as well as their
// presence.
QList<PaintTarget *> targets(PaintChain *chain)
{
    return chain->targets();
}

} // namespace

// Each row is checked on a fresh Editor whose probe has just that one operation, so an effect seen
// can be put down to it.
TEST(PaintToolRegistration, EachOperationLandsInItsSubsystem)
{
    using R = RoleTool;
    const QList<RegistrationCase> cases = {
        {"registerTool", 0,
            [](Editor &e) {
                EXPECT_EQ(e.facade->toolsMap().value(ProbeUuid), e.probe);
                EXPECT_EQ(e.facade->toolPlainList(),
                    QList<Tool *>({e.manager, e.probe, e.other}));
            },
            [](Editor &e) { EXPECT_EQ(e.facade->currentToolUuid(), ProbeUuid); },
            [](Editor &e) { EXPECT_TRUE(e.facade->currentToolUuid().isEmpty()); }},
        {"registerPaintTarget", R::PaintTargetRole,
            [](Editor &e) { EXPECT_EQ(targets(e.facade->mainChain()), QList<PaintTarget *>({e.inner()})); },
            [](Editor &e) {
                // A plain paint target comes and goes with the activation of its tool, behind the
                // canvas. The vector target in the next row joins at setup and stays.
                EXPECT_EQ(targets(e.facade->mainChain()),
                    QList<PaintTarget *>({e.inner(), &e.probe->paintTarget}));
            },
            [](Editor &e) { EXPECT_EQ(targets(e.facade->mainChain()), QList<PaintTarget *>({e.inner()})); }},
        {"registerVectorTarget", R::VectorTargetRole,
            [](Editor &e) {
                EXPECT_EQ(targets(e.facade->mainChain()),
                    QList<PaintTarget *>({e.inner(), &e.probe->vectorTarget}));
            },
            none,
            [](Editor &e) { EXPECT_TRUE(e.facade->mainChain()->contains(&e.probe->vectorTarget)); }},
        {"registerVisualisationTarget", R::VisualisationTargetRole,
            [](Editor &e) {
                EXPECT_FALSE(e.facade->visualisationChain()->contains(&e.probe->previewTarget));
            },
            [](Editor &e) {
                // Only the last place is checked, because the layer manager's always-on preview is
                // in this chain as well.
                EXPECT_EQ(targets(e.facade->visualisationChain()).last(), &e.probe->previewTarget);
            },
            [](Editor &e) {
                EXPECT_FALSE(e.facade->visualisationChain()->contains(&e.probe->previewTarget));
            }},
        {"registerTopVisualisationTarget", R::TopVisualisationTargetRole,
            [](Editor &e) { EXPECT_EQ(targets(e.facade->onTopChain()).last(), &e.probe->topTarget); },
            none,
            [](Editor &e) { EXPECT_TRUE(e.facade->onTopChain()->contains(&e.probe->topTarget)); }},
        {"wantDraw", R::WantDraw, [](Editor &e) { EXPECT_EQ(e.probe->canvas, nullptr); },
            [](Editor &e) { EXPECT_EQ(e.probe->canvas, e.facade->mainChain()); },
            [](Editor &e) { EXPECT_EQ(e.probe->canvas, nullptr); }},
        {"wantVector", R::WantVector, [](Editor &e) { EXPECT_EQ(e.probe->vectorCanvas, nullptr); },
            [](Editor &e) { EXPECT_EQ(e.probe->vectorCanvas, e.facade->mainChain()); },
            [](Editor &e) { EXPECT_EQ(e.probe->vectorCanvas, nullptr); }},
        {"wantVisualize", R::WantVisualize, [](Editor &e) { EXPECT_EQ(e.probe->preview, nullptr); },
            [](Editor &e) { EXPECT_EQ(e.probe->preview, e.facade->visualisationChain()); },
            [](Editor &e) { EXPECT_EQ(e.probe->preview, nullptr); }},
        {"wantVisualizeOnTop", R::WantVisualizeOnTop,
            [](Editor &e) { EXPECT_EQ(e.probe->onTop, e.facade->onTopChain()); },
            [](Editor &e) { EXPECT_EQ(e.probe->onTop, e.facade->onTopChain()); },
            [](Editor &e) { EXPECT_EQ(e.probe->onTop, e.facade->onTopChain()); }},
        {"registerEventLink", R::EventLink,
            [](Editor &e) {
                EXPECT_EQ(e.facade->eventSubsystem()->chain()->eventLinks(),
                    QList<AbstractMouseEventLink *>({&e.probe->link}));
            },
            none,
            [](Editor &e) { EXPECT_EQ(e.facade->eventSubsystem()->chain()->eventLinks().size(), 1); }},
        {"registerEventEndPoint", R::EventEndPoint,
            [](Editor &e) { EXPECT_EQ(e.facade->eventSubsystem()->chain()->eventEndPoint(), nullptr); },
            [](Editor &e) {
                EXPECT_EQ(e.facade->eventSubsystem()->chain()->eventEndPoint(), &e.probe->listener);
            },
            [](Editor &e) { EXPECT_EQ(e.facade->eventSubsystem()->chain()->eventEndPoint(), nullptr); }},
        {"notAutoDeactivate", R::NotAutoDeactivate, none,
            [](Editor &e) {
                // Activating a second tool would normally end the first. Here the probe stays
                // active while the current uuid passes to the other tool, so being active and
                // being current are two separate states.
                e.other->activate();
                EXPECT_TRUE(e.probe->isActive());
                EXPECT_EQ(e.facade->currentToolUuid(), OtherUuid);
                // Ends the other tool, so that the loop's deactivate() that follows concerns the
                // probe alone.
                e.other->deactivate();
            },
            none},
        {"noActivation", R::NoActivation, none,
            [](Editor &e) { EXPECT_TRUE(e.facade->currentToolUuid().isEmpty()); }, none},
        {"noAutoActivation", R::NoAutoActivation, none,
            [](Editor &e) {
                // A temporary tool started over it does not come back to it.
                e.other->activateInStack();
                // Ending a temporary tool would otherwise bring back the one it was started over.
                // With this operation the current uuid stays empty and the probe inactive.
                e.other->deactivate();
                EXPECT_TRUE(e.facade->currentToolUuid().isEmpty());
                EXPECT_FALSE(e.probe->isActive());
            },
            none},
        {"registerLayerGenerator", R::LayerGeneratorRole,
            [](Editor &e) { EXPECT_EQ(e.probe->layerManager, nullptr); },
            [](Editor &e) { EXPECT_EQ(e.probe->layerManager, e.manager); },
            [](Editor &e) { EXPECT_EQ(e.probe->layerManager, nullptr); }},
        {"registerOption", R::OptionRole,
            [](Editor &e) { EXPECT_EQ(e.facade->options(), QList<Option *>({&e.probe->option})); },
            none, none},
        {"registerPathSource", R::PathSourceRole,
            [](Editor &e) { EXPECT_EQ(e.probe->vectorInteractor, &e.facade->vectorInteractor()); },
            none, none},
        {"registerPathReceiver", R::PathReceiverRole,
            [](Editor &e) {
                EXPECT_EQ(e.facade->vectorInteractor().availableReceivers(),
                    (QList<QPair<QString, QString>>{{ProbeUuid, QStringLiteral("Probe paths")}}));
            },
            none, none},
        {"registerTransformTool", R::TransformTool,
            [](Editor &e) { EXPECT_EQ(e.probe->transformReceiver, nullptr); },
            // The layer manager is the only receiver.
            [](Editor &e) {
                // The manager is both a Tool and a TransformReceiver. The cast picks the receiver
                // part, whose address can differ from that of the whole object.
                EXPECT_EQ(e.probe->transformReceiver, static_cast<TransformReceiver *>(e.manager));
            },
            [](Editor &e) { EXPECT_EQ(e.probe->transformReceiver, nullptr); }},
        {"registerTransformReceiver", R::TransformReceiverRole, none, none,
            // The receiver of the tool active last goes to the next transformer.
            [](Editor &e) {
                // The probe has already been deactivated, yet its receiver is still the one handed
                // out. Without this role the layer manager's would be, as in the row above.
                e.other->activate();
                EXPECT_EQ(e.other->transformReceiver, static_cast<TransformReceiver *>(e.probe));
            }},
        {"registerCursor", R::Cursor,
            [](Editor &e) { EXPECT_EQ(e.facade->cursorsSubsystem()->currentBuilder(), nullptr); },
            [](Editor &e) { EXPECT_EQ(e.facade->cursorsSubsystem()->currentBuilder(), &e.probe->cursor); },
            [](Editor &e) { EXPECT_EQ(e.facade->cursorsSubsystem()->currentBuilder(), nullptr); }},
        {"registerCanvasModifier", R::CanvasModifierRole,
            [](Editor &e) { EXPECT_EQ(e.probe->mutableCanvas, nullptr); },
            [](Editor &e) {
                // ASSERT is used because the pointer is called through next. It leaves only this
                // lambda, so the loop still goes on to deactivate the probe.
                ASSERT_EQ(e.probe->mutableCanvas,
                    static_cast<MutableCanvas *>(e.facade->canvasModifySubsystem()));
                // Through the subsystem the layer manager's canvas is changed.
                e.probe->mutableCanvas->modifyCanvas(QRect(0, 0, 4, 4), QTransform());
                EXPECT_EQ(e.manager->modifications, 1);
            },
            [](Editor &e) { EXPECT_EQ(e.probe->mutableCanvas, nullptr); }},
        {"registerCanvasModificationListener", R::CanvasModificationListenerRole,
            [](Editor &e) {
                // The probe has not been activated yet: a listener is told of modifications from
                // setup on, whether or not its tool is active.
                e.facade->canvasModifySubsystem()->modifyCanvas(QRect(0, 0, 2, 2), QTransform());
                EXPECT_EQ(e.probe->canvasModifications, 1);
            },
            none, none},
        {"registerCanvasImageListener", R::CanvasImageListener,
            [](Editor &e) {
                // Counted from here: the empty document made at construction announced one.
                const int before = e.probe->canvasImages;
                // The difference is checked and not the total, so announcements made during
                // construction do not matter.
                e.facade->mainChain()->notify();
                EXPECT_EQ(e.probe->canvasImages, before + 1);
            },
            none, none},
        {"registerTextSource", R::TextSourceRole, none, none,
            // It replaces the layer manager's source.
            [](Editor &e) {
                e.other->activate();
                EXPECT_EQ(e.other->textSource, static_cast<TextSource *>(e.probe));
            }},
        {"registerTextReciver", R::TextReceiverRole,
            [](Editor &e) { EXPECT_EQ(e.probe->textSource, nullptr); },
            [](Editor &e) { EXPECT_EQ(e.probe->textSource, static_cast<TextSource *>(e.manager)); },
            [](Editor &e) { EXPECT_EQ(e.probe->textSource, nullptr); }},
        {"registerPasteResolver", R::PasteResolverRole,
            [](Editor &e) {
                EXPECT_EQ(e.probe->pasteSubsystem, &e.facade->pasteResolveSubsystem());
            },
            none, none},
        {"registerPasteReceiver", R::PasteReceiverRole,
            [](Editor &e) {
                const auto receivers = e.facade->pasteResolveSubsystem().receivers();
                // Guards the calls of first() below, which must not be made on an empty list.
                ASSERT_EQ(receivers.size(), 1);
                EXPECT_EQ(receivers.first().uuid, ProbeUuid);
                EXPECT_EQ(receivers.first().mime, QStringLiteral("image/png"));
                EXPECT_EQ(receivers.first().receiver, static_cast<PasteReceiver *>(e.probe));
            },
            [](Editor &e) { EXPECT_EQ(e.facade->pasteResolveSubsystem().activeUuid(), ProbeUuid); },
            none},
        {"requireShortcutsBlocked", R::ShortcutsBlocked,
            [](Editor &e) { e.facade->addActionToBlock(&e.blocked); },
            [](Editor &e) { EXPECT_TRUE(e.blocked.shortcuts().isEmpty()); },
            [](Editor &e) { EXPECT_EQ(e.blocked.shortcut(), QKeySequence(Qt::Key_B)); }},
        {"registerViewportModifier", R::ViewportModifier,
            [](Editor &e) { EXPECT_EQ(e.probe->viewportSubsystem, nullptr); },
            [](Editor &e) {
                EXPECT_EQ(e.probe->viewportSubsystem, &e.facade->viewportGeometrySubsystem());
            },
            [](Editor &e) { EXPECT_EQ(e.probe->viewportSubsystem, nullptr); }},
        {"registerViewportListener", R::ViewportListener,
            [](Editor &e) {
                // The primary view is the viewport subsystem's: taking the focus it tells the
                // listener the size known so far (none yet), then the layer manager's new one.
                emit e.facade->viewport()->scrollArea()->gotFocus();
                emit e.manager->sizeChanged(QSize(5, 6));
                // QSize(-1, -1) is what a default-made QSize holds, so the first entry stands for
                // a size not yet known.
                EXPECT_EQ(e.probe->sizes, QList<QSize>({QSize(-1, -1), QSize(5, 6)}));
            },
            none, none},
        {"registerVisibleSizeTarget", R::VisibleSizeTarget,
            [](Editor &e) {
                EXPECT_EQ(targets(e.facade->visibleSizeChain()).last(), &e.probe->visibleSizeTarget);
            },
            none,
            [](Editor &e) {
                EXPECT_TRUE(e.facade->visibleSizeChain()->contains(&e.probe->visibleSizeTarget));
            }},
        {"registerVisibleSizeVisualiser", R::VisibleSizeVisualiserRole,
            [](Editor &e) { EXPECT_EQ(e.probe->visibleSize, nullptr); },
            [](Editor &e) { EXPECT_EQ(e.probe->visibleSize, e.facade->visibleSizeChain()); },
            [](Editor &e) { EXPECT_EQ(e.probe->visibleSize, nullptr); }},
        {"registerMaterialPaintTarget", R::MaterialPaintTarget,
            [](Editor &e) {
                // Unlike the main chain, this one holds no canvas at first, so the probe's target
                // is its only entry.
                EXPECT_EQ(targets(e.facade->materialChain()),
                    QList<PaintTarget *>({&e.probe->materialTarget}));
            },
            none,
            [](Editor &e) { EXPECT_TRUE(e.facade->materialChain()->contains(&e.probe->materialTarget)); }},
        {"registerMaterialPainter", R::MaterialPainterRole,
            [](Editor &e) { EXPECT_EQ(e.probe->material, e.facade->materialChain()); },
            [](Editor &e) { EXPECT_EQ(e.probe->material, e.facade->materialChain()); },
            [](Editor &e) { EXPECT_EQ(e.probe->material, e.facade->materialChain()); }},
    };
    // Fixes the number of rows, so that one lost or added by accident is noticed.
    ASSERT_EQ(cases.size(), 35);
    for (const RegistrationCase &c : cases) {
        // Adds the row's name to every failure message inside the loop; without it a failing
        // lambda would not tell which operation it belongs to.
        SCOPED_TRACE(c.name);
        Editor editor(c.operation == 0 ? QList<int>() : QList<int>({c.operation}));
        // The checks dereference these pointers without testing them, so a failed lookup has to
        // stop the test here.
        ASSERT_TRUE(editor.manager && editor.probe && editor.other);
        c.atSetup(editor);
        editor.probe->activate();
        c.whileActive(editor);
        editor.probe->deactivate();
        c.afterDeactivation(editor);
    }
}

TEST(PaintToolRegistration, AlwaysOnTargetsJoinAtOnceAndStayThroughActivation)
{
    using R = RoleTool;
    // The names differ from the plain roles, but the targets are the same members, paintTarget and
    // previewTarget. Only the time of joining differs.
    Editor editor({R::AlwaysOnPaintTarget, R::AlwaysOnVisualisationTarget});
    PaintTool &facade = *editor.facade;
    const QList<PaintTarget *> main = {editor.inner(), &editor.probe->paintTarget};
    // The layer manager's always-on preview came first.
    const QList<PaintTarget *> preview
        = {editor.inner(), &editor.manager->alwaysOnPreview, &editor.probe->previewTarget};
    EXPECT_EQ(targets(facade.mainChain()), main);
    EXPECT_EQ(targets(facade.visualisationChain()), preview);
    // Two rounds, since a target added again on activation would appear twice in the list, and one
    // removed on deactivation would be missing from it. The second round also starts from the
    // other tool and not from an idle editor.
    for (int round = 0; round < 2; ++round) {
        editor.probe->activate();
        EXPECT_EQ(targets(facade.mainChain()), main);
        EXPECT_EQ(targets(facade.visualisationChain()), preview);
        editor.other->activate();
        // The probe is deactivated after the other tool has taken over, so this also covers ending
        // a tool that is no longer the current one.
        editor.probe->deactivate();
        EXPECT_EQ(targets(facade.mainChain()), main);
        EXPECT_EQ(targets(facade.visualisationChain()), preview);
    }
}

TEST(PaintToolRegistration, ActionFlagsSortActionsIntoTheContextMenusAndTheShortcutBlocker)
{
    // The actions are declared before the facade and so are destroyed after it; the facade holds
    // pointers to them throughout its life.
    QAction always(QStringLiteral("Always"));
    QAction alwaysAndOwn(QStringLiteral("Always and own"));
    QAction own(QStringLiteral("Own"));
    QAction plain(QStringLiteral("Plain"));
    for (QAction *action : {&always, &alwaysAndOwn, &own, &plain})
        action->setShortcut(QKeySequence(Qt::Key_K));

    // The flags are bits: 0x6000 carries both 0x4000 and 0x2000, while 0x1 carries neither. The
    // last action therefore reaches the blocker but no menu.
    MenuProbe::nextActions
        = {{0x4000, &always}, {0x6000, &alwaysAndOwn}, {0x2000, &own}, {0x1, &plain}};
    PaintTool facade(nullptr, {{10, &make<MenuProbe>}});
    Tool *probe = facade.toolsMap().value(ProbeUuid);
    ASSERT_NE(probe, nullptr);

    // Every action is handed to the shortcut blocker.
    EXPECT_EQ(facade.shortcutBlockSubsystem().recordedActions(),
        QList<QAction *>({&always, &alwaysAndOwn, &own, &plain}));

    // Both 0x4000 actions are reachable from every menu, the 0x4000 | 0x2000 one only so.
    probe->activate();
    QMenu *menu = facade.viewport()->canvas()->contextMenu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction *> entries = menu->actions();
    // Two shared actions, a separator and the tool's own action make four. The action with both
    // flags is not repeated below the separator, and the plain one is absent.
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries.at(0), &always);
    EXPECT_EQ(entries.at(1), &alwaysAndOwn);
    EXPECT_TRUE(entries.at(2)->isSeparator());
    EXPECT_EQ(entries.at(3), &own);
    probe->deactivate();
    // The menu is fetched again because its content depends on the current tool. With none active,
    // the separator goes together with the tool's own action.
    menu = facade.viewport()->canvas()->contextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions(), QList<QAction *>({&always, &alwaysAndOwn}));
}

TEST(PaintToolRegistration, OptionStatesAppendInRegistrationOrderEvenTwice)
{
    PaintTool facade(nullptr, {{10, &make<TwoOptions>}});
    // TwoOptions declares no Q_OBJECT macro, which qobject_cast needs for its target type, so the
    // cast relies on C++ type information.
    auto *tool = dynamic_cast<TwoOptions *>(facade.toolsMap().value(ProbeUuid));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(facade.options(), QList<Option *>({&tool->option, &tool->second, &tool->option}));
    // Three big-endian 32-bit numbers: 0x01020304, -7, 0x01020304.
    const QByteArray expected = QByteArray::fromHex("01020304" "fffffff9" "01020304");
    EXPECT_EQ(facade.defaultOptionState(), expected);
    // A later change of the option does not change the state taken at registration.
    tool->option.value = 9;
    EXPECT_EQ(facade.defaultOptionState(), expected);
}

TEST(PaintToolRegistration, TheColourToolsSharedColoursGoToTheToolsMadeAfterIt)
{
    // The colour tool has the lowest number and is made first, so its colours exist when the
    // selection and brush tools are made.
    PaintTool facade(nullptr,
        {{1, &make<ColourStandIn>}, {7, &make<SelectionStandIn>}, {11, &make<BrushStandIn>}});
    auto *colours = qobject_cast<ColourStandIn *>(facade.toolsMap().value(PaintToolUuid::GlobalSettings));
    ASSERT_NE(colours, nullptr);
    // The colour tool provides the colours but is not given any itself.
    EXPECT_EQ(colours->globalSettings(), nullptr);
    for (const QString &uuid : {PaintToolUuid::Selection, PaintToolUuid::Brush}) {
        Tool *tool = facade.toolsMap().value(uuid);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->globalSettings(), static_cast<GlobalSettings *>(colours));
        // Reading a colour through the shared pointer shows that it leads to a working object and
        // not merely to the right address.
        EXPECT_EQ(tool->globalSettings()->foregroundColor(), QColor(Qt::red));
    }
    // The colour tool is listed before the others.
    EXPECT_EQ(facade.toolPlainList().first(), colours);

    // Without a colour tool nobody gets colours.
    PaintTool plain(nullptr, {{11, &make<BrushStandIn>}});
    EXPECT_EQ(plain.toolsMap().value(PaintToolUuid::Brush)->globalSettings(), nullptr);
}

TEST(PaintToolRegistration, ASecondRegistrationUnderAKeyReplacesTheFirstButTopTargetsAllStay)
{
    PaintTool facade(nullptr, {{10, &make<Twice>}});
    auto *tool = dynamic_cast<Twice *>(facade.toolsMap().value(ProbeUuid));
    ASSERT_NE(tool, nullptr);
    tool->activate();
    // The end point is set only while its tool is active, so the tool had to be activated before
    // this could be compared.
    EXPECT_EQ(facade.eventSubsystem()->chain()->eventEndPoint(), &tool->secondListener);
    const QList<PaintTarget *> onTop = targets(facade.onTopChain());
    // The first two places belong to targets that are not this tool's. The tool's own follow in
    // the order of registration, and the size is asserted because at() needs valid indexes.
    ASSERT_EQ(onTop.size(), 4);
    EXPECT_EQ(onTop.at(2), &tool->topTarget);
    EXPECT_EQ(onTop.at(3), &tool->secondTop);
}

TEST(PaintToolRegistration, TheProgramsTableHoldsTheToolsThatExistInOrder)
{
    // The table is read without making a facade, so this test looks at the rows alone and no tool
    // is created.
    const QList<PaintTool::ToolRow> rows = PaintTool::toolRows();
    ASSERT_FALSE(rows.isEmpty());
    // Each number must be greater than the one before it, which rules out duplicates as well as a
    // wrong order. Gaps are allowed: 5 followed by 7 passes, 5 followed by 5 does not.
    for (int index = 1; index < rows.size(); ++index)
        EXPECT_LT(rows.at(index - 1).number, rows.at(index).number);
    for (const PaintTool::ToolRow &row : rows) {
        EXPECT_GE(row.number, 1);
        EXPECT_LE(row.number, 39);
        EXPECT_NE(row.create, nullptr);
    }
}
