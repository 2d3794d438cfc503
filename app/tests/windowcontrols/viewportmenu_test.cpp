// The scene views' context menu of the main window: its entries in order with their texts and
// tips, the transform entries that follow the core's tool mode, snapping and world space, the
// select modes, the visibility flags of the one selected object (also on a group), the viewport
// render entries of the focused scene view, "Make Editable" at the end, and the two toggles that
// keep their own state. The menu is only inspected (QMenu::actions), never run; a picture of the
// open menu (viewportmenu.png) is written when OVALDRA_SCREENSHOT_DIR names a folder.

#include "windowtestsupport.h"

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovdocument.h"
#include "ovsceneview.h"
#include "ovviewportmenu.h"

#include "ltf_ngobject.h"
#include "ltui_document.h"

#include "lton_descriptors.h"
#include "lton_eventdispatcher.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "lton_tooltables.h"
#include "lton_visibilityflags.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGLFormat>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QUuid>

#include <iterator>
#include <memory>
#include <vector>

namespace {

using LTOVNodes::IEventDispatcher;
using LTOVNodes::IEventSubscriber;
using LTOVNodes::OVNodeGraph;
using LTOVNodes::ToolDescriptor;

// The id under which the "Make Editable" case finds the tool's row in LTOVNodes::BuiltinTools, so
// that it can swap the row's status function and put it back afterwards.
const char *const MakeEditableUuid = "26df9804-8bef-4afc-9f65-695a82b846c8";

// A manipulator subscriber offering move handles; whether it transforms in world space is the
// case's choice.
class FakeMoveSubscriber : public IEventSubscriber
{
public:
    // The answer is fixed for the subscriber's life. A case that needs the other answer builds a
    // new subscriber and subscribes that one.
    explicit FakeMoveSubscriber(bool worldSpace)
        : m_worldSpace(worldSpace)
    { }
    // Move is the only handle offered, so the core has to be in MoveMode for this subscriber to
    // count as the owner of the handles.
    QFlags<SrmFlag> srmToolsSupported() const override { return QFlags<SrmFlag>(SrmMove); }
    bool worldTransSupported() const override { return m_worldSpace; }

private:
    bool m_worldSpace;
};

// A scene view whose viewport render and render area the case sets, and whose draw-mode word
// it reads.
class ProbeSceneView : public OVSceneView
{
public:
    explicit ProbeSceneView(OVCore *core)
        : OVSceneView(core, QGLFormat::defaultFormat(), nullptr)
    { }
    // Writes the four inherited edges directly, in the order left, top, right, bottom, with no
    // check and no notice to the menu. The render entries follow only after the next
    // contextMenu(). The values (0, 0, 4096, 4096) stand for the whole viewport, that is, for no
    // chosen area.
    void setTraceRect(int left, int top, int right, int bottom)
    {
        m_traceRect[0] = left;
        m_traceRect[1] = top;
        m_traceRect[2] = right;
        m_traceRect[3] = bottom;
    }
    // A null image stands for "nothing rendered". For the menu it only matters whether the picture
    // is null, not what it shows.
    void setTracedPicture(const QImage &picture) { m_tracedPicture = picture; }
};

// Stands in for a tool's status function and gives the same answer for any graph list, even an
// empty one. The out parameter is optional; when given, it is set to null so that the caller
// doesn't read a pointer left uninitialised.
int applicableStatus(const QList<const OVNodeGraph *> &, VAZevir::IParameterContainer **params)
{
    if (params)
        *params = nullptr;
    return 1;
}

// Builds a fresh main window for each case and gives access to its core. The cases change the
// core, call window->contextMenu() to refresh the menu, and then read the actions. A change made
// in the core alone is not expected to show in the entries before that call.
class ViewportMenu : public WindowTest
{
protected:
    // The base class has to run first, as it prepares what buildWindow() needs. A failed ASSERT
    // here makes GoogleTest skip the case's body but still call TearDown(), which therefore checks
    // the window before using it.
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_NE(buildWindow(), nullptr);
        runPendingEvents();
        core = window->core;
        ASSERT_NE(core, nullptr);
        ASSERT_NE(window->visibilityFlagsMenu, nullptr);
        ASSERT_NE(window->renderMenu, nullptr);
    }

    // The order matters. The core goes back to select mode with nothing selected while the window
    // is still there, then the test's own panes leave the window's list, and only then are they
    // deleted. The base class comes last because everything before it still uses the window and
    // its core.
    void TearDown() override
    {
        if (window) {
            core->setToolMode(LTOVNodes::SelectMode);
            core->setSelectedObjects({});
            // The window's list holds plain pointers, so a pane deleted while still listed would
            // leave a dangling entry for the window to trip over when it goes.
            for (LTDocumentEditor *editor : ownPanes)
                window->documentEditorList.removeAll(editor);
        }
        // qDeleteAll() deletes the panes but leaves the pointers in the list, hence the clear()
        // after it.
        qDeleteAll(ownPanes);
        ownPanes.clear();
        WindowTest::TearDown();
    }

    // Adds a sphere graph under the given name and returns its scene object, or null when no graph
    // could be made, so callers assert on the result. The core is updated before the object is
    // looked up, so that the object list and the selection can work with the new graph.
    LTNGObject *addObject(const QString &name)
    {
        CoreTest::SceneObjectGraph added = CoreTest::addSphereGraph(*core, name);
        if (!added.graph)
            return nullptr;
        core->updateAfterChangingGraph(nullptr);
        return LTNGObject::objectOf(added.graph);
    }

    // The object must not be null. The result is null when its node graph is not an OVNodeGraph;
    // the visibility word can only be read and written through that type.
    static OVNodeGraph *graphOf(LTNGObject *object)
    {
        return dynamic_cast<OVNodeGraph *>(object->nodeGraph());
    }

    // A pane of the type showing a probe scene view, listed among the window's panes.
    ProbeSceneView *addPane(int type)
    {
        // The pane is built by hand instead of through openNewDocument(), because only then can
        // the view be a ProbeSceneView. The fixture therefore owns the editor, and TearDown() has
        // to take it out of the window's list again. The type is cast unchecked; the cases pass 0
        // to 7.
        auto *document = new OVDocument(core);
        auto *editor = new LTDocumentEditor(document);
        auto *view = new ProbeSceneView(core);
        document->setWidget(view);
        document->setType(OVDocument::Type(type));
        ownPanes.append(editor);
        window->documentEditorList.append(editor);
        return view;
    }

    QList<QAction *> entries() const { return window->viewportMenu.actions(); }

    // The two modes of the menu that every view pane follows, with their draw flags.
    struct ViewMode
    {
        // The flag is a single bit of the word that drawModeFlags() returns, so a case tests it
        // with a bitwise "and" and the other draw bits don't disturb the result.
        const char *name;
        QAction *action;
        int flag;
    };
    // Built on each call rather than kept as a constant, because the two actions belong to the
    // window and exist only once SetUp() has built it.
    std::vector<ViewMode> viewModes() const
    {
        return {{"show normals", window->normalsAction, 0x10000},
            {"isolate selection", window->isolateAction, 0x8000}};
    }

    QAction *entryNamed(const QString &text) const
    {
        for (QAction *action : entries()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    // Finds an entry of the render submenu by its exact text, or returns null. The separator has
    // no text and so is not found by any of the names the cases ask for.
    QAction *renderEntry(const char *text) const
    {
        for (QAction *action : window->renderMenu->actions()) {
            if (action->text() == QLatin1String(text))
                return action;
        }
        return nullptr;
    }

    // Borrowed from the window, and valid only as long as the window is.
    OVCore *core = nullptr;
    // The panes made by addPane(), owned here. Panes opened through the window's own
    // openNewDocument() are not in this list.
    QList<LTDocumentEditor *> ownPanes;
};

// --- Order, texts and tips ----------------------------------------------------------------------

TEST_F(ViewportMenu, StartsWithUndoAndRedoThenTheSectionsAndEntriesInOrder)
{
    // The new scene starts its camera tool for its selection; the tool's own entries stand above
    // Undo. The order checked here is the menu's own, without a tool: with nothing selected, no
    // tool starts again by itself when this one ends.
    core->setSelectedObjects({});
    core->deactivateCurrentTool(false, false);
    runPendingEvents();
    ASSERT_EQ(core->currentToolDescriptor(), nullptr);
    // An enabled "Make Editable" is listed behind "Isolate Selection", which would make nineteen
    // actions instead of the eighteen in the table below.
    window->ui.actionMakeEditable->setEnabled(false);
    QMenu *menu = window->contextMenu();
    ASSERT_EQ(menu, &window->viewportMenu);
    // With collapsing on, Qt merges neighbouring separators and hides those at the edges of a
    // menu. The titled sections are separators too, so they would be subject to the same
    // treatment.
    EXPECT_FALSE(menu->separatorsCollapsible());

    struct Case
    {
        const char *text; // null: the undo or redo action, checked by identity
        bool separator;
    };
    // The position in the table is the position in the menu, counted from 0: "Transform Center" is
    // 6, "Visibility Flags" 14 and "Viewport Rendering" 15, and the identity checks after the loop
    // rely on these numbers. An entry added in the middle moves all that follow it.
    const Case cases[] = {
        {nullptr, false},
        {nullptr, false},
        {"Selection Mode", true},
        {"Brush", false},
        {"Rectangle", false},
        {"Lasso", false},
        {"Transform Center", true},
        {"Selection Center", false},
        {"Pivot", false},
        {"Origin", false},
        {"Mouse Position", false},
        {"", true},
        {"Enable Snapping", false},
        {"World Space Transform", false},
        {"Visibility Flags", false},
        {"Viewport Rendering", false},
        {"Show Normals", false},
        {"Isolate Selection", false},
    };
    const QList<QAction *> actions = menu->actions();
    // Has to be an ASSERT, because the loop and the fixed positions below index both the actions
    // and the table up to this size.
    ASSERT_EQ(actions.size(), int(std::size(cases)));
    EXPECT_EQ(actions.at(0), window->undoAction);
    EXPECT_EQ(actions.at(1), window->redoAction);
    // Starts at 2, since the undo and redo rows have no text to compare and were checked by
    // identity just above.
    for (int i = 2; i < actions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actions.at(i)->text(), QLatin1String(cases[i].text));
        EXPECT_EQ(actions.at(i)->isSeparator(), cases[i].separator);
        // The two submenu entries are left out: they open a menu and have no check mark of their
        // own. All other entries from position 2 on are either separators or checkable.
        if (!cases[i].separator && !actions.at(i)->menu()) {
            EXPECT_TRUE(actions.at(i)->isCheckable());
        }
    }
    EXPECT_EQ(actions.at(14), window->visibilityFlagsMenu->menuAction());
    EXPECT_EQ(actions.at(15), window->renderMenu->menuAction());
    EXPECT_EQ(actions.at(6), window->transformCenterSection);

    EXPECT_EQ(window->selectModeActions[0]->statusTip(),
        QStringLiteral("Continuous selection mode. Press and hold LMB, drag the mouse cursor over "
                       "the viewport to select objects or mesh elements."));
    EXPECT_EQ(window->selectModeActions[1]->statusTip(),
        QStringLiteral("Select objects or mesh elements inside a rectangular area. Left-to-right "
                       "direction (yellow rect) will only select elements that entirely fit into "
                       "the area, right-to-left direction (violet rect) will select partially fit "
                       "elements as well."));
    EXPECT_EQ(window->selectModeActions[2]->statusTip(),
        QStringLiteral("Select objects or mesh elements inside a curved area. CCW direction "
                       "(yellow curve) will only select elements that entirely fit into the area, "
                       "CW direction (violet curve) will select partially fit elements as well."));
    EXPECT_EQ(window->visibilityFlagsMenu->statusTip(),
        QStringLiteral("Various Visibility / Light / Shadow Properties of the selected Object."));
    for (QAction *action : window->transformCenterActions)
        EXPECT_TRUE(action->statusTip().isEmpty()) << action->text().toStdString();
}

TEST_F(ViewportMenu, VisibilitySubmenuListsThirteenFlagsWithSeparatorsAfterTheGroups)
{
    // Seventeen rows: thirteen flags and four separators. For the tip only the beginning is
    // compared, so the rest of its wording is free to change.
    struct Case
    {
        const char *label; // null: a separator
        unsigned flag;
        const char *tipStart;
    };
    const Case cases[] = {
        {"Active", 0x1, "Completely disables"},
        {nullptr, 0, nullptr},
        {"Visible in Scene View", 0x2, "If disabled, hides selected Object in Viewports."},
        {"Visible to Camera", 0x4, "If disabled, hides selected Object to the Rendering Camera"},
        {"Visible to Reflection", 0x8,
            "If disabled, prevents selected Object from appearing in "
            "Reflections"},
        {"Visible to Refraction", 0x10,
            "If disabled, prevents selected Object from appearing in "
            "Refractions"},
        {nullptr, 0, nullptr},
        {"Casts Shadows", 0x20, "If disabled, prevents selected Object from casting Shadows"},
        {"Receives Shadows", 0x40, "If disabled, selected Object will not receive Shadows"},
        {nullptr, 0, nullptr},
        {"Receives Ambient Light", 0x80, "If disabled, excludes Ambient Light"},
        {"Receives Direct Light", 0x100, "If disabled, excludes Direct Light"},
        {"Receives Indirect Light", 0x200, "If disabled, excludes Indirect Light"},
        {"Receives Caustic Light", 0x400, "If disabled, excludes Caustic Light"},
        {"Receives Environment Light", 0x800, "If disabled, excludes Environment Light"},
        {nullptr, 0, nullptr},
        {"Emits Light", 0x100000, "If disabled, disables Light Emission"},
    };
    const QList<QAction *> actions = window->visibilityFlagsMenu->actions();
    ASSERT_EQ(actions.size(), int(std::size(cases)));
    // items() holds the flags alone while actions() counts the separators as well. "Casts Shadows"
    // is therefore item 5 but action 7; the cases further down use the item number.
    ASSERT_EQ(window->visibilityFlagsMenu->items().size(), 13);

    // One object, every bit below 0x100000 set (the default word) but the one of the case: only
    // that item is unchecked. The bit 0x100000 is off by default, so its row sees the default word.
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    ASSERT_NE(ball, nullptr);
    core->setSelectedObjects({ball});
    OVNodeGraph *graph = graphOf(ball);
    ASSERT_NE(graph, nullptr);

    for (int i = 0; i < actions.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(i);
        if (!c.label) {
            EXPECT_TRUE(actions.at(i)->isSeparator());
            continue;
        }
        EXPECT_EQ(actions.at(i)->text(), QLatin1String(c.label));
        EXPECT_TRUE(actions.at(i)->statusTip().startsWith(QLatin1String(c.tipStart)));
        // The items are children of the window and not of the submenu, so the submenu has to
        // delete them itself when it goes; the lifetime case near the end checks that.
        EXPECT_EQ(actions.at(i)->parent(), window.get());

        // For "Casts Shadows" this gives 0x1fffff & ~0x20 = 0x1fffdf: every bit set but its own.
        // For "Emits Light" it gives 0xfffff, in which only bit 0x100000 is missing. Each row thus
        // has exactly one bit clear among the thirteen.
        const unsigned word = c.flag == 0x100000 ? 0xfffffu : (0xfffffu | 0x100000u) & ~c.flag;
        graph->setVisibilityFlags(QFlags<LTOVNodes::VisibilityFlags>(word), false);
        // The word was written straight to the graph, so the items learn of it only through this
        // refresh.
        window->contextMenu();
        ASSERT_TRUE(window->visibilityFlagsMenu->isEnabled());
        for (QAction *item : window->visibilityFlagsMenu->actions()) {
            if (!item->isSeparator()) {
                // All thirteen items are compared for every row, not only the one of the row. Two
                // items with their flags swapped would both show up, as the wrong one would be
                // unchecked.
                EXPECT_EQ(item->isChecked(), item != actions.at(i)) << item->text().toStdString();
            }
        }
    }
}

// --- Transform entries, snapping and world space -------------------------------------------------

TEST_F(ViewportMenu, TransformEntriesFollowTheToolModeAndTheHandleOwner)
{
    // The tests expect setToolMode() to return -1 when the mode is already the current one and 0
    // when it changes. The -1 here thus shows the starting mode without a separate getter.
    ASSERT_EQ(core->setToolMode(LTOVNodes::SelectMode), -1) << "the core starts in select mode";
    window->contextMenu();
    EXPECT_FALSE(window->transformCenterSection->isVisible());
    for (QAction *action : window->transformCenterActions)
        EXPECT_FALSE(action->isVisible()) << action->text().toStdString();
    EXPECT_FALSE(window->worldTransformAction->isVisible());
    // Snapping differs from the six transform entries: in select mode it stays in the menu and is
    // only disabled, while the others are hidden.
    EXPECT_TRUE(window->snapAction->isVisible());
    EXPECT_FALSE(window->snapAction->isEnabled());

    struct Case
    {
        const char *name;
        bool subscriber;
        bool worldSpace;
        bool worldEnabled;
    };
    const Case cases[] = {
        {"owner without world space", true, false, false},
        {"owner with world space", true, true, true},
    };
    // The mode has to change before an owner subscribes, since the fake owner offers handles for
    // moving only.
    ASSERT_EQ(core->setToolMode(LTOVNodes::MoveMode), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeMoveSubscriber owner(c.worldSpace);
        core->subscribe(&owner, QFlags<IEventDispatcher::EventFlag>(IEventDispatcher::MoveEvents));
        // Makes sure that the core asks this subscriber. With another handle owner the world space
        // result below would say nothing about the case's value.
        ASSERT_EQ(core->srmSubscriber(), &owner);
        window->contextMenu();
        EXPECT_TRUE(window->transformCenterSection->isVisible());
        for (QAction *action : window->transformCenterActions) {
            EXPECT_TRUE(action->isVisible()) << action->text().toStdString();
            EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
        }
        EXPECT_TRUE(window->worldTransformAction->isVisible());
        // Two separate conditions meet in this entry: the tool mode decides whether it is shown,
        // the handle owner's worldTransSupported() whether it can be used. In the first row it is
        // therefore visible but disabled.
        EXPECT_EQ(window->worldTransformAction->isEnabled(), c.worldEnabled);
        EXPECT_TRUE(window->snapAction->isEnabled());
        // The owner lives on the stack of this loop pass. The core must drop its pointer before
        // the pass ends, or it would later call a destroyed subscriber.
        core->unsubscribe(&owner);
    }

    // Back to plain selection: the six entries go again.
    core->setToolMode(LTOVNodes::SelectMode);
    window->contextMenu();
    EXPECT_FALSE(window->transformCenterSection->isVisible());
    EXPECT_FALSE(window->worldTransformAction->isVisible());
}

TEST_F(ViewportMenu, ChoosingATransformCenterSnappingOrWorldSpaceWritesTheCore)
{
    // A transform mode is set first, because in select mode the centre and world space entries are
    // hidden.
    ASSERT_EQ(core->setToolMode(LTOVNodes::RotateMode), 0);
    // Centres 0 Selection Center, 1 Pivot, 2 Origin, 3 Mouse Position; each chosen in turn is
    // the only one checked after the next refresh.
    for (int chosen : {2, 3, 1, 0}) {
        SCOPED_TRACE(chosen);
        window->transformCenterActions[chosen]->trigger();
        // The core changes at once with the press, but the check marks of the four entries are
        // only compared after contextMenu() has read the core again.
        EXPECT_EQ(int(core->transformCenter()), chosen);
        window->contextMenu();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(window->transformCenterActions[i]->isChecked(), i == chosen) << i;
    }

    // The starting state of snapping is read and not assumed; the two presses then lead away from
    // it and back. World space below is instead required to start switched off.
    const bool snapBefore = core->snapOn();
    window->snapAction->trigger();
    EXPECT_EQ(core->snapOn(), !snapBefore);
    window->contextMenu();
    EXPECT_EQ(window->snapAction->isChecked(), !snapBefore);
    window->snapAction->trigger();
    EXPECT_EQ(core->snapOn(), snapBefore);

    ASSERT_FALSE(core->worldSpaceTrans());
    window->worldTransformAction->trigger();
    EXPECT_TRUE(core->worldSpaceTrans());
    window->contextMenu();
    EXPECT_TRUE(window->worldTransformAction->isChecked());
    window->worldTransformAction->trigger();
    EXPECT_FALSE(core->worldSpaceTrans());
    window->contextMenu();
    EXPECT_FALSE(window->worldTransformAction->isChecked());
}

TEST_F(ViewportMenu, ChoosingASelectModeLeavesOnlyItCheckedAfterTheNextRefresh)
{
    // Modes 0 Brush, 1 Rectangle, 2 Lasso.
    for (int chosen : {1, 2, 0, 1}) {
        SCOPED_TRACE(chosen);
        window->selectModeActions[chosen]->trigger();
        EXPECT_EQ(core->selectMode(), chosen);
        window->contextMenu();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(window->selectModeActions[i]->isChecked(), i == chosen) << i;
            EXPECT_TRUE(window->selectModeActions[i]->isEnabled()) << i;
        }
    }
}

// --- Visibility flags ----------------------------------------------------------------------------

TEST_F(ViewportMenu, VisibilityFlagsNeedExactlyOneDeletableUnlockedObject)
{
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    LTNGObject *cube = addObject(QStringLiteral("Cube"));
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(cube, nullptr);
    LTNGObject *camera = nullptr;
    // Picks an object that can't be deleted, the last one if there are several. If the scene has
    // none, the pointer stays null and its row is left out of the table.
    for (LTNGObject *object : core->objectList()) {
        if (!object->canBeDeleted())
            camera = object;
    }

    struct Case
    {
        const char *name;
        QList<LTNGObject *> selection;
        // Written to the ball in every row, also where the ball isn't selected. That way the
        // locked word of one row doesn't carry over into the next.
        unsigned ballFlags;
        bool enabled;
    };
    // 0xfffff is the default word; 0xfffff & ~0x1000 = 0xfefff is the same word locked.
    std::vector<Case> cases = {
        {"nothing selected", {}, 0xfffffu, false},
        {"one object", {ball}, 0xfffffu, true},
        {"two objects", {ball, cube}, 0xfffffu, false},
        {"one locked object", {ball}, 0xfefffu, false},
    };
    if (camera)
        cases.push_back({"the camera", {camera}, 0xfffffu, false});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Flags first, then the selection, then the refresh: the enabled state is worked out in
        // contextMenu() from what both hold at that moment.
        graphOf(ball)->setVisibilityFlags(QFlags<LTOVNodes::VisibilityFlags>(c.ballFlags), false);
        core->setSelectedObjects(c.selection);
        window->contextMenu();
        EXPECT_EQ(window->visibilityFlagsMenu->isEnabled(), c.enabled);
        // The submenu and its entry in the parent menu are two objects. The entry's own state is
        // what greys it out there, so both are checked.
        EXPECT_EQ(window->visibilityFlagsMenu->menuAction()->isEnabled(), c.enabled);
    }

    // A press with two objects selected changes neither, and leaves the scene unmodified.
    graphOf(ball)->setVisibilityFlags(QFlags<LTOVNodes::VisibilityFlags>(0xfffffu), false);
    core->setSelectedObjects({ball, cube});
    // Adding and changing objects may have marked the scene already. Clearing the mark here ties
    // the check below to this one press.
    core->setModified(false);
    // Triggering the item directly goes past the submenu's enabled state, so it is the item's own
    // handler that has to refuse a selection of two.
    window->visibilityFlagsMenu->items().at(5)->trigger(); // Casts Shadows
    EXPECT_EQ(unsigned(graphOf(ball)->visibilityFlags()), 0xfffffu);
    EXPECT_EQ(unsigned(graphOf(cube)->visibilityFlags()), 0xfffffu);
    EXPECT_FALSE(core->isModified());

    // With one object the flag changes, and the scene, which stores it, is marked modified: a
    // close would lose it unasked otherwise.
    core->setSelectedObjects({ball});
    // The refused press may have flipped the item's check mark. The refresh takes the mark from
    // the ball's word again, so the next press unchecks it and clears the bit: 0xfffff & ~0x20 =
    // 0xfffdf.
    window->contextMenu();
    window->visibilityFlagsMenu->items().at(5)->trigger();
    EXPECT_EQ(unsigned(graphOf(ball)->visibilityFlags()), 0xfffffu & ~0x20u);
    EXPECT_TRUE(core->isModified());
}

TEST_F(ViewportMenu, ItemsKeepTheirCheckMarksWhileNothingIsSelected)
{
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    ASSERT_NE(ball, nullptr);
    // Casts Shadows (0x20) cleared: 0xfffff - 0x20 = 0xfffdf.
    graphOf(ball)->setVisibilityFlags(QFlags<LTOVNodes::VisibilityFlags>(0xfffdfu), false);
    // The ball is selected and shown once, so that the items hold marks that differ from one
    // another before the selection goes.
    core->setSelectedObjects({ball});
    window->contextMenu();
    VisibilityFlagsMenuItem *castsShadows = window->visibilityFlagsMenu->items().at(5);
    VisibilityFlagsMenuItem *active = window->visibilityFlagsMenu->items().at(0);
    ASSERT_EQ(castsShadows->text(), QStringLiteral("Casts Shadows"));
    EXPECT_FALSE(castsShadows->isChecked());
    EXPECT_TRUE(active->isChecked());

    core->setSelectedObjects({});
    // A refresh without a selection disables the submenu but leaves the marks as the last object
    // set them. The unchecked item shows that they aren't reset to the default word, the checked
    // one that they aren't all cleared.
    window->contextMenu();
    EXPECT_FALSE(window->visibilityFlagsMenu->isEnabled());
    EXPECT_FALSE(castsShadows->isChecked());
    EXPECT_TRUE(active->isChecked());
}

TEST_F(ViewportMenu, UncheckingCastsShadowsOnAGroupClearsTheBitInEverySubGraph)
{
    LTNGObject *group = addObject(QStringLiteral("Group"));
    LTNGObject *member = addObject(QStringLiteral("Member"));
    // The counterexample: it stays outside the group, so a change that reached the whole scene
    // would show in its word.
    LTNGObject *outside = addObject(QStringLiteral("Outside"));
    ASSERT_NE(group, nullptr);
    ASSERT_NE(member, nullptr);
    ASSERT_NE(outside, nullptr);
    // There is no special group type here: a sphere object becomes a group by having another moved
    // below it. The check that follows makes sure the nesting took place, without which the case
    // would prove nothing about sub-graphs.
    window->moveObject(member, group);
    ASSERT_EQ(member->nodeGraph()->parentGraph(), group->nodeGraph());

    core->setSelectedObjects({group});
    window->contextMenu();
    ASSERT_TRUE(window->visibilityFlagsMenu->isEnabled());
    VisibilityFlagsMenuItem *castsShadows = window->visibilityFlagsMenu->items().at(5);
    ASSERT_EQ(castsShadows->text(), QStringLiteral("Casts Shadows"));
    // The press toggles the mark, so it has to be set beforehand for the first press to mean
    // "off".
    ASSERT_TRUE(castsShadows->isChecked());

    // Unchecked: 0xfffff - 0x20 = 0xfffdf in the group and its member; the other object keeps
    // the default word.
    castsShadows->trigger();
    EXPECT_EQ(unsigned(graphOf(group)->visibilityFlags()), 0xfffdfu);
    EXPECT_EQ(unsigned(graphOf(member)->visibilityFlags()), 0xfffdfu);
    EXPECT_EQ(unsigned(graphOf(outside)->visibilityFlags()), 0xfffffu);
    window->contextMenu();
    EXPECT_FALSE(castsShadows->isChecked());

    // Checked again: the bit comes back everywhere below the group.
    castsShadows->trigger();
    EXPECT_EQ(unsigned(graphOf(group)->visibilityFlags()), 0xfffffu);
    EXPECT_EQ(unsigned(graphOf(member)->visibilityFlags()), 0xfffffu);
}

// --- Viewport rendering --------------------------------------------------------------------------

TEST_F(ViewportMenu, RenderSubmenuEntriesWithTheirTipsShortcutAndIcons)
{
    struct Case
    {
        const char *text; // null: separator
        const char *tip;
        bool icon;
        // An empty sequence means no shortcut and compares equal to that of an action without one.
        // Only "Select Render Area" has one, Alt+S.
        QKeySequence shortcut;
    };
    const Case cases[] = {
        {"Render All", "Render the entire viewport area", true, {}},
        {"Render Selection", "Render selected area of the viewport", true, {}},
        {nullptr, nullptr, false, {}},
        {"Clear", "Remove rendering shown in the viewport", false, {}},
        {"Select Render Area", "Select the area of the viewport to render", false,
            QKeySequence(Qt::ALT + Qt::Key_S)},
        {"Reset Selection", "Reset selected render area of the viewport", false, {}},
    };
    EXPECT_EQ(window->renderMenu->title(), QStringLiteral("Viewport Rendering"));
    const QList<QAction *> actions = window->renderMenu->actions();
    ASSERT_EQ(actions.size(), int(std::size(cases)));
    for (int i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(i);
        const Case &c = cases[i];
        // Unlike the visibility items, which belong to the window, these entries are children of
        // the submenu.
        EXPECT_EQ(actions.at(i)->parent(), window->renderMenu);
        if (!c.text) {
            EXPECT_TRUE(actions.at(i)->isSeparator());
            continue;
        }
        EXPECT_EQ(actions.at(i)->text(), QLatin1String(c.text));
        EXPECT_EQ(actions.at(i)->statusTip(), QLatin1String(c.tip));
        // Only the presence of an icon is compared, not its picture.
        EXPECT_EQ(!actions.at(i)->icon().isNull(), c.icon);
        EXPECT_EQ(actions.at(i)->shortcut(), c.shortcut);
    }
}

TEST_F(ViewportMenu, RenderEntriesFollowTheFocusedViewsRenderAndArea)
{
    ProbeSceneView *view = addPane(0);
    LTDocumentEditor *editor = ownPanes.last();
    view->setFocusPolicy(Qt::StrongFocus);
    editor->resize(320, 240);
    // The menu works on the view that has the keyboard focus, and Qt gives focus only within an
    // active window. So the pane is shown, made active and focused, and the events are run before
    // the focus is checked; a failure there means the setup didn't work, not the menu.
    editor->show();
    QApplication::setActiveWindow(editor);
    view->setFocus();
    runPendingEvents();
    ASSERT_EQ(QApplication::focusWidget(), view);

    // Looked up once and reused for all rows: a refresh changes the state of these entries but
    // does not replace them.
    QAction *renderAll = renderEntry("Render All");
    QAction *renderSelection = renderEntry("Render Selection");
    QAction *clear = renderEntry("Clear");
    QAction *selectArea = renderEntry("Select Render Area");
    QAction *resetSelection = renderEntry("Reset Selection");
    ASSERT_TRUE(renderAll && renderSelection && clear && selectArea && resetSelection);

    struct Case
    {
        const char *name;
        bool picture;
        int rect[4];
        bool clearEnabled;
        bool selectionEnabled;
    };
    // The full area is (0, 0, 4096, 4096); any edge inside it makes an area.
    const Case cases[] = {
        {"no render, full area", false, {0, 0, 4096, 4096}, false, false},
        {"area chosen", false, {10, 20, 200, 150}, false, true},
        {"only the right edge in", false, {0, 0, 4095, 4096}, false, true},
        {"rendered, full area", true, {0, 0, 4096, 4096}, true, false},
        {"rendered with an area", true, {1, 0, 4096, 4096}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The pixels of the 8 by 8 image are never filled in; it only has to be non-null.
        view->setTracedPicture(c.picture ? QImage(8, 8, QImage::Format_RGB32) : QImage());
        view->setTraceRect(c.rect[0], c.rect[1], c.rect[2], c.rect[3]);
        window->contextMenu();
        // contextMenu() passes the focused view on to the submenu. Checked first, because the
        // states below would otherwise describe some other view.
        EXPECT_EQ(window->renderMenu->sceneView(), view);
        EXPECT_EQ(clear->isEnabled(), c.clearEnabled);
        EXPECT_EQ(renderSelection->isEnabled(), c.selectionEnabled);
        EXPECT_EQ(resetSelection->isEnabled(), c.selectionEnabled);
        EXPECT_TRUE(renderAll->isEnabled());
        EXPECT_TRUE(selectArea->isEnabled());
    }

    // "Reset Selection" and "Clear" act on the focused view.
    view->setTraceRect(10, 20, 200, 150);
    view->setTracedPicture(QImage(8, 8, QImage::Format_RGB32));
    // Refreshed once more so that both entries are enabled and aimed at this view before they are
    // pressed.
    window->contextMenu();
    resetSelection->trigger();
    EXPECT_FALSE(view->traceRectSpecified());
    clear->trigger();
    EXPECT_TRUE(view->tracedPicture().isNull());

    // Without a focused scene view the three are disabled and a press changes nothing.
    view->clearFocus();
    editor->hide();
    runPendingEvents();
    ASSERT_NE(QApplication::focusWidget(), view);
    // The earlier reset has removed the area. It is set again so that the last check can tell an
    // ignored press, which keeps the area, from one that still reached the view.
    view->setTraceRect(10, 20, 200, 150);
    window->contextMenu();
    EXPECT_EQ(window->renderMenu->sceneView(), nullptr);
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_FALSE(renderSelection->isEnabled());
    EXPECT_FALSE(resetSelection->isEnabled());
    resetSelection->trigger();
    EXPECT_TRUE(view->traceRectSpecified());
}

TEST_F(ViewportMenu, RenderMenuLetsGoOfAViewThatIsDeleted)
{
    // Owned by the case and not put in a pane, so that it can be deleted on its own while the
    // submenu still points to it.
    auto view = std::make_unique<ProbeSceneView>(core);
    view->setTraceRect(10, 20, 200, 150);
    window->renderMenu->setSceneView(view.get());
    ASSERT_EQ(window->renderMenu->sceneView(), view.get());
    // No refresh follows the deletion, so the submenu has to notice by itself that its view is
    // gone.
    view.reset();
    EXPECT_EQ(window->renderMenu->sceneView(), nullptr);
    // The entries still enabled from the deleted view do nothing.
    renderEntry("Reset Selection")->trigger();
    // No result is compared after these two presses. They only have to return without using the
    // deleted view.
    renderEntry("Clear")->trigger();
}

// --- Make Editable -------------------------------------------------------------------------------

TEST_F(ViewportMenu, MakeEditableIsListedOnceAtTheEndExactlyWhileTheObjectMenuEnablesIt)
{
    // The tool answers "applicable" for any object, so the Object menu's refresh enables
    // "Make Editable" for one deletable selected object and disables it without a selection.
    const ToolDescriptor *row
        = LTOVNodes::BuiltinTools::find(QUuid(QLatin1String(MakeEditableUuid)));
    ASSERT_NE(row, nullptr);
    struct Restore
    {
        // A copy, taken before registerTool() replaces the row under the same uuid. The tool table
        // is reached through static functions and isn't part of the window, so the change would
        // last beyond this case. The destructor puts the old row back on every way out, also when
        // an ASSERT returns early.
        ToolDescriptor row;
        ~Restore() { LTOVNodes::BuiltinTools::registerTool(row.uuid, row.create, row.status); }
    } restore {*row};
    // The uuid and create function stay the same; only the status function is exchanged, so the
    // tool itself is still the real one.
    ASSERT_TRUE(LTOVNodes::BuiltinTools::registerTool(row->uuid, row->create, &applicableStatus));

    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    ASSERT_NE(ball, nullptr);
    QAction *makeEditable = window->ui.actionMakeEditable;

    struct Case
    {
        const char *name;
        bool selected;
        bool listed;
    };
    // The order of the rows counts, as all of them use the same menu. Opening it a second time
    // must not add the entry twice, losing the selection must take it out again, and a new
    // selection must bring it back.
    const Case cases[] = {
        {"nothing selected", false, false},
        {"one object", true, true},
        {"one object, opened again", true, true},
        {"selection gone", false, false},
        {"selected once more", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        core->setSelectedObjects(c.selected ? QList<LTNGObject *> {ball} : QList<LTNGObject *>());
        // The action is put into the expected state beforehand. The check after contextMenu() then
        // shows that opening the menu agrees with that state and did not switch it over.
        makeEditable->setEnabled(c.listed);
        const QList<QAction *> actions = window->contextMenu()->actions();
        EXPECT_EQ(makeEditable->isEnabled(), c.listed);
        EXPECT_EQ(actions.count(makeEditable), c.listed ? 1 : 0);
        // When the entry isn't listed, "Isolate Selection" is last again, so nothing such as a
        // stray separator may be left behind it.
        EXPECT_EQ(actions.last(), c.listed ? makeEditable : window->isolateAction);
    }
}

// --- Show Normals and Isolate Selection ----------------------------------------------------------

TEST_F(ViewportMenu, ShowNormalsAndIsolateToggleByThemselvesOnEveryViewPane)
{
    // One pane for each type from 0 to 7, added in order, so the index into this list is also the
    // pane's type.
    std::vector<ProbeSceneView *> views;
    for (int type = 0; type <= 7; ++type)
        views.push_back(addPane(type));

    const std::vector<ViewMode> cases = viewModes();
    for (const ViewMode &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.action->isChecked());
        // Two full rounds of on and off. The last press leaves the mode off, which the direct
        // presses of the isolate action after the loop count on.
        for (const bool on : {true, false, true, false}) {
            c.action->trigger();
            // The refresh leaves the action's own state alone.
            window->contextMenu();
            EXPECT_EQ(c.action->isChecked(), on);
            EXPECT_TRUE(c.action->isEnabled());
            for (int type = 0; type <= 7; ++type)
                EXPECT_EQ((views[type]->drawModeFlags() & c.flag) != 0, on) << "pane " << type;
        }
    }
    // Isolating is also a state of the core and not just a draw flag of the views, so it is
    // checked there as well.
    window->isolateAction->trigger();
    EXPECT_TRUE(core->isolatedSelection());
    window->isolateAction->trigger();
    EXPECT_FALSE(core->isolatedSelection());
}

// A pane opened while a mode is on, with a new view or with the view of a pane closed before the
// mode changed, shows the mode as the other panes do.
TEST_F(ViewportMenu, PanesOpenedLaterFollowShowNormalsAndIsolate)
{
    const std::vector<ViewMode> cases = viewModes();
    // The view of the newest pane, or null when that pane holds another kind of document or
    // widget. The window's pane list must not be empty.
    const auto lastView = [this] {
        auto *document = qobject_cast<OVDocument *>(window->documentEditorList.last()->document());
        return document ? qobject_cast<LTSceneView *>(document->widget()) : nullptr;
    };
    for (const ViewMode &c : cases) {
        SCOPED_TRACE(c.name);
        window->openNewDocument(OVDocument::Front, false);
        // Opened while the mode is still off and kept for later: this pane gets the mode by the
        // press, the next one by being opened under it.
        LTDocumentEditor *shown = window->documentEditorList.last();
        c.action->trigger();
        window->openNewDocument(OVDocument::Front, false);
        LTSceneView *made = lastView();
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made->drawModeFlags() & c.flag, 0) << "a new view";

        // A pane closed while the mode is on, opened again after it went off.
        window->closeDocument(window->documentEditorList.last()->document(), false);
        window->closeDocument(shown->document(), false);
        c.action->trigger();
        window->openNewDocument(OVDocument::Front, false);
        window->openNewDocument(OVDocument::Front, false);
        // Two panes were closed and two of the same type opened, so the last two entries of the
        // list are the ones to check. A view used again without being brought up to date would
        // still carry the bit.
        for (LTDocumentEditor *editor :
            {window->documentEditorList.at(window->documentEditorList.size() - 2),
                window->documentEditorList.last()}) {
            auto *document = qobject_cast<OVDocument *>(editor->document());
            auto *view = document ? qobject_cast<LTSceneView *>(document->widget()) : nullptr;
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->drawModeFlags() & c.flag, 0) << "a pane taken up again";
        }
    }
}

// --- Lifetime ------------------------------------------------------------------------------------

TEST_F(ViewportMenu, SubmenusDeleteTheirEntriesWhenTheyGo)
{
    // The host outlives both submenus in this case, so entries that vanish with a submenu can't
    // have been deleted by the host as their parent.
    QWidget host;
    auto *visibility = new VisibilityFlagsMenu(&host, core);
    // A QPointer turns null when its object is destroyed, which makes the deletion visible without
    // touching freed memory.
    QList<QPointer<QAction>> items;
    for (VisibilityFlagsMenuItem *item : visibility->items()) {
        EXPECT_EQ(item->parent(), &host);
        items.append(item);
    }
    ASSERT_EQ(items.size(), 13);
    delete visibility;
    for (const QPointer<QAction> &item : items)
        EXPECT_TRUE(item.isNull());

    auto *render = new RenderMenu(&host, core);
    QList<QPointer<QAction>> entries;
    for (QAction *action : render->actions())
        entries.append(action);
    // Five entries and one separator; unlike items() above, actions() counts the separator too.
    ASSERT_EQ(entries.size(), 6);
    delete render;
    for (const QPointer<QAction> &entry : entries)
        EXPECT_TRUE(entry.isNull());
}

// --- Picture -------------------------------------------------------------------------------------

TEST_F(ViewportMenu, StoresAPictureOfTheOpenMenu)
{
    // An unset variable and an empty one both give an empty string, and in both cases the picture
    // is skipped and not counted as a failure.
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";

    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    ASSERT_NE(ball, nullptr);
    core->setSelectedObjects({ball});
    // With an object selected and the move mode on, the picture also shows the transform entries,
    // which select mode would hide.
    ASSERT_EQ(core->setToolMode(LTOVNodes::MoveMode), 0);
    runPendingEvents();
    window->resize(1280, 800);
    runPendingEvents();

    QMenu *menu = window->contextMenu();
    // popup() returns at once, while exec() would wait in its own event loop until someone closed
    // the menu. The point is given in the window's coordinates and mapped, as popup() expects a
    // global position.
    menu->popup(window->mapToGlobal(QPoint(200, 120)));
    runPendingEvents();
    ASSERT_TRUE(menu->isVisible());
    const QPixmap picture = menu->grab();
    // Hidden right after the picture is taken and before the remaining checks, so that a failed
    // save doesn't leave the menu open.
    menu->hide();
    ASSERT_FALSE(picture.isNull());
    // mkpath() creates missing parent folders as well and also succeeds when the folder is already
    // there.
    ASSERT_TRUE(QDir().mkpath(target));
    EXPECT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("viewportmenu.png"))));
}

} // namespace
