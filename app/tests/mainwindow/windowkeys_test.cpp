// The main window's keyboard and what it switches: the Shift and Ctrl state with the scene-view
// cursors, the transform-tool keys and actions, the work-mode keys, Backspace as Delete in a
// focused scene view; and the small object commands around them: the Object menu's enabling, the
// reaction to locking and unlocking a selected object, and the lock of Undo and Redo while a tool
// is in progress.
//
// Tools are rows of the built-in tool tables; for the rows used here the test registers its own
// create and status functions and puts the rows' own functions back afterwards. Tool shortcuts
// are probed with descriptors of the test's own, added to the root graph's tool list.

#include "windowtestsupport.h"

#include "coretestsupport.h"
#include "toolrowoverrides.h"

#include "ltui_document.h"
#include "ltui_styleconfig.h"
#include "ovcore.h"
#include "ovcoreaccessor.h"
#include "ovdocument.h"
#include "ovmainwindow.h"
#include "ovsceneview.h"
#include "ovtoolbrowser.h"
#include "ovutilities.h"

#include "ltf_core.h"
#include "ltf_ngobject.h"

#include "itracer.h"
#include "lton_descriptors.h"
#include "lton_eventdispatcher.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "lton_tooltables.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QGLFormat>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QUndoCommand>
#include <QUndoStack>

#include <gtest/gtest.h>

using LTOVNodes::IEventDispatcher;
using LTOVNodes::IEventSubscriber;
using LTOVNodes::ITool;
using LTOVNodes::OVNodeGraph;
using LTOVNodes::ToolDescriptor;

namespace {

// The rows of the built-in tables the tests drive, one slot each.
enum Slot { ObjectMode, Group, MakeEditable, Ungroup, SlotCount };

const char *const SlotUuids[SlotCount] = {
    "{dc819caa-fa29-45ae-882f-011057dce526}", // "Object Mode", WorkMode.Object
    "{15e17092-8e3e-438c-98a8-f958d75102d1}", // "Group"
    "{26df9804-8bef-4afc-9f65-695a82b846c8}", // "Make Editable"
    "{a3783d96-3e67-4f16-a701-282b49bbb39a}", // "UnGroup"
};

struct SlotSpec
{
    int status = 0;
    int autoActivation = 0;
};

struct Bench
{
    SlotSpec specs[SlotCount];
    int createCalls[SlotCount] = {};
    QList<LTOVNodes::OVNodeGraph *> createGraphs[SlotCount];
    int toolsAlive = 0;
};
Bench bench;

class FakeTool : public ITool
{
public:
    explicit FakeTool(int slot)
        : m_slot(slot)
    {
        ++bench.toolsAlive;
    }
    ~FakeTool() override { --bench.toolsAlive; }
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override
    {
        Q_UNUSED(graphs)
        Q_UNUSED(closing)
        return 1;
    }
    int srmToolsAutoActivation() const override { return bench.specs[m_slot].autoActivation; }

private:
    int m_slot;
};

template<int SlotIndex>
ITool *fakeCreate(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    LTOVNodes::IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    Q_UNUSED(dispatcher)
    Q_UNUSED(callback)
    Q_UNUSED(params)
    ++bench.createCalls[SlotIndex];
    bench.createGraphs[SlotIndex] = graphs;
    return new FakeTool(SlotIndex);
}

template<int SlotIndex>
int fakeStatus(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **params)
{
    Q_UNUSED(graphs)
    if (params)
        *params = nullptr;
    return bench.specs[SlotIndex].status;
}

const LTOVNodes::ToolCreateFunction SlotCreates[SlotCount]
    = {fakeCreate<0>, fakeCreate<1>, fakeCreate<2>, fakeCreate<3>};
const LTOVNodes::ToolStatusFunction SlotStatuses[SlotCount]
    = {fakeStatus<0>, fakeStatus<1>, fakeStatus<2>, fakeStatus<3>};

// A tool-shortcut probe: counts how often the core looked at it for a shortcut (it answers
// inapplicable, so nothing starts).
int shortcutProbeCalls = 0;
int shortcutProbeStatus(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **params)
{
    Q_UNUSED(graphs)
    if (params)
        *params = nullptr;
    ++shortcutProbeCalls;
    return 0;
}

class WindowKeys : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The real functions are registered first, so that they do not replace the fakes later.
        CoreTest::registerNodeTypes();
        bench = Bench();
        shortcutProbeCalls = 0;
        for (int slot = 0; slot < SlotCount; ++slot) {
            rows[slot] = rowOverrides.replace(
                QUuid(QLatin1String(SlotUuids[slot])), SlotCreates[slot], SlotStatuses[slot]);
            ASSERT_NE(rows[slot], nullptr) << SlotUuids[slot];
        }
        ASSERT_NE(buildWindow(), nullptr);
        core = window->core;
        ASSERT_NE(core, nullptr);
        ASSERT_NE(core->tracer(), nullptr);
        root = core->tracer()->graph();
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->availableToolList(), nullptr);
        // The new scene starts with its camera selected and a tool for it running; the cases
        // start with no selection and no tool, so that nothing listens to transform events.
        core->projectAccessor()->setSelectedObjects({});
        {
            QSignalBlocker quiet(core);
            core->deactivateCurrentTool(true, false);
        }
        ASSERT_EQ(core->numSubscribers(QFlags<IEventDispatcher::EventFlag>(29)), 0);
    }

    void TearDown() override
    {
        if (window) {
            {
                QSignalBlocker quiet(core);
                core->deactivateCurrentTool(true, false);
            }
            for (const ToolDescriptor *probe : probes)
                root->availableToolList()->removeAll(probe);
            for (LTDocumentEditor *editor : ownPanes)
                window->documentEditorList.removeAll(editor);
            qDeleteAll(ownPanes);
            ownPanes.clear();
        }
        WindowTest::TearDown();
        qDeleteAll(probes);
        probes.clear();
        EXPECT_EQ(bench.toolsAlive, 0);
        rowOverrides.restore();
    }

    // A pane of the type showing a scene view, listed among the window's panes.
    OVSceneView *addPane(int type)
    {
        auto *document = new OVDocument(core);
        auto *editor = new LTDocumentEditor(document);
        auto *view = new OVSceneView(core, QGLFormat::defaultFormat(), nullptr);
        document->setWidget(view);
        document->setType(OVDocument::Type(type));
        ownPanes.append(editor);
        window->documentEditorList.append(editor);
        return view;
    }

    // A descriptor of the test's own with that shortcut, at the end of the root's tool list.
    void addShortcutProbe(const QKeySequence &shortcut)
    {
        auto *probe = new ToolDescriptor;
        probe->name = QStringLiteral("Shortcut Probe");
        probe->uuid = QUuid(QStringLiteral("{5c0e7a11-0000-4000-8000-0000000000aa}"));
        probe->category = QStringLiteral("Tool");
        probe->shortcut = shortcut;
        probe->status = &shortcutProbeStatus;
        probes.append(probe);
        root->availableToolList()->append(probe);
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(window.get(), &event);
    }
    void release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(window.get(), &event);
    }

    // The skin picture the view's cursor shows; a null image when the view has no cursor of
    // its own (the default arrow).
    static QImage cursorPicture(const QWidget *view)
    {
        if (!view->testAttribute(Qt::WA_SetCursor))
            return QImage();
        return view->cursor().pixmap().toImage();
    }
    static QImage skinPicture(const char *key)
    {
        return LTStyleConfig::instance()->value<QPixmap>(QLatin1String(key)).toImage();
    }

    QList<QAction *> transformActions() const
    {
        return {window->selectAction, window->scaleAction, window->rotateAction, window->moveAction,
            window->pivotAction};
    }
    // The check marks of the five transform actions, in tool-mode order (select, scale, rotate,
    // move, pivot), as a string of 0 and 1.
    QString checkMarks() const
    {
        QString marks;
        for (QAction *action : transformActions())
            marks += action->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        return marks;
    }

    const ToolDescriptor *rows[SlotCount] = {};
    OVCore *core = nullptr;
    OVNodeGraph *root = nullptr;
    QList<LTDocumentEditor *> ownPanes;
    QList<ToolDescriptor *> probes;

private:
    ToolRowOverrides rowOverrides;
};

} // namespace

TEST_F(WindowKeys, ShiftAndCtrlPressesGiveTheSelectionModifierState)
{
    using M = Qt::KeyboardModifiers;
    const M none = Qt::NoModifier;
    const M shift = Qt::ShiftModifier;
    const M ctrl = Qt::ControlModifier;
    const M both = shift | ctrl;
    const M altShift = Qt::AltModifier | Qt::ShiftModifier;
    struct Case
    {
        int key;
        M modifiers;
        int expected;
    };
    // 2 (subtract) when the other key of the pair is held as well; 1 (add) for Shift alone,
    // whether or not the platform counts Shift among the modifiers of its own press; 0 for
    // anything else, Ctrl alone included.
    const Case cases[] = {
        {Qt::Key_Shift, none, 1},
        {Qt::Key_Shift, shift, 1},
        {Qt::Key_Shift, ctrl, 2},
        {Qt::Key_Shift, both, 2},
        {Qt::Key_Control, shift, 2},
        {Qt::Key_Control, both, 2},
        {Qt::Key_Control, none, 0},
        {Qt::Key_Control, ctrl, 0},
        {Qt::Key_Shift, altShift, 0},
        {Qt::Key_Control, altShift, 0},
    };
    for (int start = 0; start < 3; ++start) {
        for (const Case &c : cases) {
            window->cursorModifierMode = start;
            press(c.key, c.modifiers);
            EXPECT_EQ(window->cursorModifierMode, c.expected)
                << "from " << start << ", key " << c.key << ", modifiers " << int(c.modifiers);
        }
    }

    struct ReleaseCase
    {
        int before;
        int key;
        int expected;
    };
    // Only letting Ctrl go from 2 keeps Shift's add; every other release gives 0.
    const ReleaseCase releases[] = {
        {2, Qt::Key_Control, 1},
        {2, Qt::Key_Shift, 0},
        {1, Qt::Key_Control, 0},
        {1, Qt::Key_Shift, 0},
        {0, Qt::Key_Shift, 0},
    };
    for (const ReleaseCase &c : releases) {
        window->cursorModifierMode = c.before;
        release(c.key, Qt::NoModifier);
        EXPECT_EQ(window->cursorModifierMode, c.expected) << c.before << " " << c.key;
    }
}

TEST_F(WindowKeys, TheModifierKeysChangeTheSceneViewCursors)
{
    OVSceneView *front = addPane(OVDocument::Front);
    OVSceneView *camera = addPane(OVDocument::Camera);
    OVSceneView *raytracingContent = addPane(OVDocument::Raytracing);
    core->setSelectMode(LTCore::Rectangle, true);
    ASSERT_FALSE(skinPicture("sceneViewCursorRectSelect").isNull());
    window->updateSceneViewCursor();
    EXPECT_EQ(cursorPicture(front), skinPicture("sceneViewCursorRectSelect"));

    // Ctrl alone: still plain.
    press(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(window->cursorModifierMode, 0);
    EXPECT_EQ(cursorPicture(front), skinPicture("sceneViewCursorRectSelect"));
    // Shift with Ctrl held: subtract.
    press(Qt::Key_Shift, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(cursorPicture(front), skinPicture("sceneViewCursorRectSelectSub"));
    EXPECT_EQ(cursorPicture(camera), skinPicture("sceneViewCursorRectSelectSub"));
    EXPECT_EQ(front->cursor().hotSpot(), QPoint(0, 0));
    // Letting Ctrl go: add; then Shift: plain.
    release(Qt::Key_Control, Qt::ShiftModifier);
    EXPECT_EQ(cursorPicture(front), skinPicture("sceneViewCursorRectSelectAdd"));
    release(Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(cursorPicture(front), skinPicture("sceneViewCursorRectSelect"));
    // Only the 3D view panes get the cursors.
    EXPECT_FALSE(raytracingContent->testAttribute(Qt::WA_SetCursor));
}

TEST_F(WindowKeys, TheCursorFollowsTheSelectModeAndTheModifierState)
{
    OVSceneView *view = addPane(OVDocument::Top);
    struct Case
    {
        LTCore::SelectMode mode;
        int state;
        const char *key;
    };
    const Case cases[] = {
        {LTCore::Rectangle, 0, "sceneViewCursorRectSelect"},
        {LTCore::Rectangle, 1, "sceneViewCursorRectSelectAdd"},
        {LTCore::Rectangle, 2, "sceneViewCursorRectSelectSub"},
        {LTCore::Brush, 0, "sceneViewCursorBrushSelect"},
        {LTCore::Brush, 1, "sceneViewCursorBrushSelectAdd"},
        {LTCore::Brush, 2, "sceneViewCursorBrushSelectSub"},
        {LTCore::Lasso, 0, "sceneViewCursorLassoSelect"},
        {LTCore::Lasso, 1, "sceneViewCursorLassoSelectAdd"},
        {LTCore::Lasso, 2, "sceneViewCursorLassoSelectSub"},
    };
    for (const Case &c : cases) {
        window->cursorModifierMode = c.state;
        // The core asks for new cursors when its select mode changes.
        core->setSelectMode(c.mode, true);
        ASSERT_FALSE(skinPicture(c.key).isNull()) << c.key;
        EXPECT_EQ(cursorPicture(view), skinPicture(c.key)) << c.key;
    }
    // The nine pictures are told apart.
    for (const Case &a : cases) {
        for (const Case &b : cases) {
            if (&a != &b) {
                EXPECT_NE(skinPicture(a.key), skinPicture(b.key)) << a.key << " " << b.key;
            }
        }
    }
}

TEST_F(WindowKeys, ATransformToolShowsTheArrowUnlessASelectionDragRuns)
{
    OVSceneView *view = addPane(OVDocument::Left);
    core->setSelectMode(LTCore::Lasso, true);
    ASSERT_TRUE(view->testAttribute(Qt::WA_SetCursor));

    window->onToolShortcutKey(LTOVNodes::MoveMode);
    EXPECT_EQ(core->toolMode(), LTOVNodes::MoveMode);
    EXPECT_FALSE(view->testAttribute(Qt::WA_SetCursor));

    core->setSelecting(true);
    window->updateSceneViewCursor();
    EXPECT_EQ(cursorPicture(view), skinPicture("sceneViewCursorLassoSelect"));
    core->setSelecting(false);
    window->updateSceneViewCursor();
    EXPECT_FALSE(view->testAttribute(Qt::WA_SetCursor));

    window->resetSRMTools();
    EXPECT_EQ(cursorPicture(view), skinPicture("sceneViewCursorLassoSelect"));
}

TEST_F(WindowKeys, TransformKeysSwitchTheToolModeOnlyThroughEnabledActions)
{
    struct Case
    {
        int key;
        int actionIndex; // in tool-mode order: 1 scale, 2 rotate, 3 move, 4 pivot
        bool enabled;
        int expectedMode;
        const char *expectedMarks; // select, scale, rotate, move, pivot
    };
    const Case cases[] = {
        {Qt::Key_R, 1, true, 1, "01000"},
        {Qt::Key_E, 2, true, 2, "00100"},
        {Qt::Key_W, 3, true, 3, "00010"},
        {Qt::Key_T, 4, true, 4, "00001"},
        // Disabled: nothing changes.
        {Qt::Key_R, 1, false, 0, "10000"},
        {Qt::Key_E, 2, false, 0, "10000"},
        {Qt::Key_W, 3, false, 0, "10000"},
        {Qt::Key_T, 4, false, 0, "10000"},
    };
    for (const Case &c : cases) {
        window->resetSRMTools();
        ASSERT_EQ(core->toolMode(), LTOVNodes::SelectMode);
        ASSERT_EQ(checkMarks(), QStringLiteral("10000"));
        transformActions().at(c.actionIndex)->setEnabled(c.enabled);
        press(c.key);
        EXPECT_EQ(int(core->toolMode()), c.expectedMode) << c.key << " " << c.enabled;
        EXPECT_EQ(checkMarks(), QLatin1String(c.expectedMarks)) << c.key << " " << c.enabled;
    }
}

TEST_F(WindowKeys, ADisabledTransformKeyIsConsumedButAShiftedOneGoesToToolShortcuts)
{
    addShortcutProbe(QKeySequence(Qt::Key_W));
    addShortcutProbe(QKeySequence(Qt::SHIFT + Qt::Key_W));
    window->resetSRMTools();
    ASSERT_FALSE(window->moveAction->isEnabled());

    press(Qt::Key_W);
    EXPECT_EQ(shortcutProbeCalls, 0);
    EXPECT_EQ(core->toolMode(), LTOVNodes::SelectMode);

    press(Qt::Key_W, Qt::ShiftModifier);
    EXPECT_GE(shortcutProbeCalls, 1);
    EXPECT_EQ(core->toolMode(), LTOVNodes::SelectMode);
}

TEST_F(WindowKeys, TheTransformActionsAndResetKeepTheCheckMarksEqualToTheToolMode)
{
    window->resetSRMTools();
    for (QAction *action : transformActions())
        action->setEnabled(true);

    // Triggering an action switches the mode; the group keeps exactly one checked.
    window->rotateAction->trigger();
    EXPECT_EQ(core->toolMode(), LTOVNodes::RotateMode);
    EXPECT_EQ(checkMarks(), QStringLiteral("00100"));
    window->onToolShortcutKey(LTOVNodes::PivotMode);
    EXPECT_EQ(checkMarks(), QStringLiteral("00001"));
    window->scaleAction->trigger();
    EXPECT_EQ(core->toolMode(), LTOVNodes::ScaleMode);
    EXPECT_EQ(checkMarks(), QStringLiteral("01000"));
    EXPECT_EQ(window->transformToolGroup->checkedAction(), window->scaleAction);

    // Asking for the current mode again changes nothing.
    window->onToolShortcutKey(LTOVNodes::ScaleMode);
    EXPECT_EQ(checkMarks(), QStringLiteral("01000"));

    // Undo resets to plain selection; without subscribers the four are off.
    window->resetSRMTools();
    EXPECT_EQ(core->toolMode(), LTOVNodes::SelectMode);
    EXPECT_EQ(checkMarks(), QStringLiteral("10000"));
    EXPECT_FALSE(window->moveAction->isEnabled());
    EXPECT_FALSE(window->rotateAction->isEnabled());
    EXPECT_FALSE(window->scaleAction->isEnabled());
    EXPECT_FALSE(window->pivotAction->isEnabled());
    EXPECT_TRUE(window->selectAction->isEnabled());
}

TEST_F(WindowKeys, ATransformModeAskedForByTheActiveToolIsSwitchedOn)
{
    struct Case
    {
        int autoActivation;
        int expectedMode;
        const char *expectedMarks;
    };
    // The tool's handle flag: 4 move (mode 3), 1 scale (1), 2 rotate (2), 16 pivot (4); any
    // other value leaves plain selection.
    const Case cases[] = {
        {4, 3, "00010"},
        {1, 1, "01000"},
        {2, 2, "00100"},
        {16, 4, "00001"},
        {0, 0, "10000"},
        {8, 0, "10000"},
    };
    bench.specs[Group].status = 2;
    for (const Case &c : cases) {
        window->resetSRMTools();
        bench.specs[Group].autoActivation = c.autoActivation;
        core->activateTool(rows[Group], {}, false, nullptr, false);
        ASSERT_NE(core->currentTool(), nullptr);
        EXPECT_EQ(int(core->toolMode()), c.expectedMode) << c.autoActivation;
        EXPECT_EQ(checkMarks(), QLatin1String(c.expectedMarks)) << c.autoActivation;
        {
            QSignalBlocker quiet(core);
            core->deactivateCurrentTool(false, false);
        }
    }
}

TEST_F(WindowKeys, SpaceTriggersTheNextEnabledWorkModeWrappingRound)
{
    const QList<QAction *> modes = window->workModeGroup->actions();
    ASSERT_EQ(modes.size(), 4); // vertices, edges, faces, object
    QSignalSpy triggered(window->workModeGroup, &QActionGroup::triggered);
    struct Case
    {
        int checked; // -1: none
        const char *enabled; // vertices, edges, faces, object
        int expected; // the action triggered; -1: none
    };
    const Case cases[] = {
        {3, "1111", 0}, // Object Mode wraps round to Edit Vertices
        {3, "0111", 1}, // wraps round past the disabled Edit Vertices
        {0, "1111", 1}, // the next one
        {0, "1011", 2}, // the next enabled one
        {1, "1101", 3}, // past the disabled Edit Faces
        {2, "0101", 3}, // Object Mode after Faces
        {2, "0110", 1}, // nothing after Faces: the first enabled before it
        {1, "0100", -1}, // only the checked one: never triggered again
        {-1, "1111", -1}, // none checked: nothing
    };
    for (const Case &c : cases) {
        for (int i = 0; i < 4; ++i)
            modes.at(i)->setEnabled(c.enabled[i] == '1');
        if (c.checked >= 0) {
            modes.at(c.checked)->setChecked(true);
        } else {
            window->workModeGroup->setExclusive(false);
            for (QAction *mode : modes)
                mode->setChecked(false);
        }
        triggered.clear();
        press(Qt::Key_Space);
        window->workModeGroup->setExclusive(true);
        if (c.expected < 0) {
            EXPECT_EQ(triggered.count(), 0) << c.checked << " " << c.enabled;
        } else {
            ASSERT_EQ(triggered.count(), 1) << c.checked << " " << c.enabled;
            EXPECT_EQ(triggered.at(0).at(0).value<QAction *>(), modes.at(c.expected))
                << c.checked << " " << c.enabled;
            EXPECT_TRUE(modes.at(c.expected)->isChecked());
        }
    }
}

TEST_F(WindowKeys, NumberKeysTriggerTheEnabledWorkModeOfTheirIndex)
{
    const QList<QAction *> modes = window->workModeGroup->actions();
    ASSERT_EQ(modes.size(), 4);
    QSignalSpy triggered(window->workModeGroup, &QActionGroup::triggered);
    struct Case
    {
        int key;
        bool enabled;
        int expected;
    };
    const Case cases[] = {
        {Qt::Key_1, true, 0},
        {Qt::Key_2, true, 1},
        {Qt::Key_3, true, 2},
        {Qt::Key_4, true, 3},
        {Qt::Key_1, false, -1},
        {Qt::Key_3, false, -1},
    };
    for (const Case &c : cases) {
        for (QAction *mode : modes)
            mode->setEnabled(c.enabled);
        // Start from another mode, so that the key's own trigger checks its action.
        modes.at(c.expected == 3 ? 0 : 3)->setChecked(true);
        triggered.clear();
        press(c.key);
        if (c.expected < 0) {
            EXPECT_EQ(triggered.count(), 0) << c.key;
        } else {
            ASSERT_EQ(triggered.count(), 1) << c.key;
            EXPECT_EQ(triggered.at(0).at(0).value<QAction *>(), modes.at(c.expected)) << c.key;
        }
    }

    // A work-mode switch leaves plain selection with move, rotate and scale unchecked; the
    // selection and pivot actions keep their check marks.
    window->resetSRMTools();
    window->pivotAction->setEnabled(true);
    window->onToolShortcutKey(LTOVNodes::PivotMode);
    for (QAction *mode : modes)
        mode->setEnabled(true);
    press(Qt::Key_2);
    EXPECT_EQ(core->toolMode(), LTOVNodes::SelectMode);
    EXPECT_EQ(checkMarks(), QStringLiteral("00001"));
}

TEST_F(WindowKeys, NumberKeysBeyondAShortWorkModeGroupDoNothing)
{
    // A group of two modes (a tool list without face and object modes): keys 3 and 4 have no
    // action under them.
    QList<QAction *> modes = window->workModeGroup->actions();
    ASSERT_EQ(modes.size(), 4);
    delete modes.at(3);
    delete modes.at(2);
    modes = window->workModeGroup->actions();
    ASSERT_EQ(modes.size(), 2);
    for (QAction *mode : modes)
        mode->setEnabled(true);
    modes.at(1)->setChecked(true);
    QSignalSpy triggered(window->workModeGroup, &QActionGroup::triggered);

    press(Qt::Key_3);
    press(Qt::Key_4);
    EXPECT_EQ(triggered.count(), 0);
    EXPECT_TRUE(modes.at(1)->isChecked());
    press(Qt::Key_1);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_TRUE(modes.at(0)->isChecked());
}

TEST_F(WindowKeys, BackspaceDeletesTheSelectionWhileASceneViewHasTheFocus)
{
    OVSceneView *view = addPane(OVDocument::Front);
    LTNGObject *object = addObject(QStringLiteral("Chair"));
    ASSERT_NE(object, nullptr);
    QUndoStack *stack = core->undoStack();
    ASSERT_NE(stack, nullptr);

    // Without a focused scene view the key deletes nothing.
    core->projectAccessor()->setSelectedObjects({object});
    const int before = stack->count();
    press(Qt::Key_Backspace);
    EXPECT_EQ(stack->count(), before);
    EXPECT_TRUE(core->objectList().contains(object));

    LTDocumentEditor *pane = ownPanes.last();
    pane->show();
    QApplication::setActiveWindow(pane);
    view->setFocus();
    if (QApplication::focusWidget() != view)
        GTEST_SKIP() << "the platform gives no keyboard focus";
    core->projectAccessor()->setSelectedObjects({object});
    press(Qt::Key_Backspace);
    EXPECT_EQ(stack->count(), before + 1);
    EXPECT_TRUE(core->selectedObjects().isEmpty());
    runPendingEvents();
    EXPECT_FALSE(core->objectList().contains(object));
}

TEST_F(WindowKeys, LockingASelectedObjectTurnsTheManipulatorOffAndUnlockingStartsObjectMode)
{
    LTNGObject *chair = addObject(QStringLiteral("Chair"));
    LTNGObject *table = addObject(QStringLiteral("Table"));
    ASSERT_TRUE(chair && table);
    bench.specs[ObjectMode].status = 2;
    bench.specs[Group].status = 2;
    core->projectAccessor()->setSelectedObjects({chair});
    core->activateTool(rows[Group], {chair}, false, nullptr, false);
    ASSERT_EQ(core->currentToolDescriptor(), rows[Group]);
    for (QAction *action : transformActions())
        action->setEnabled(true);

    // An object that is not selected changes nothing.
    window->objectLockStatusChanged(true, table);
    EXPECT_EQ(core->currentToolDescriptor(), rows[Group]);
    EXPECT_TRUE(window->moveAction->isEnabled());
    const int objectModeStarts = bench.createCalls[ObjectMode];
    window->objectLockStatusChanged(false, table);
    EXPECT_EQ(bench.createCalls[ObjectMode], objectModeStarts);

    // Locking the selected one ends the tool and turns the four actions off.
    window->onToolShortcutKey(LTOVNodes::MoveMode);
    {
        // No tool starts by itself in place of the ended one here.
        QSignalBlocker quiet(core);
        window->objectLockStatusChanged(true, chair);
    }
    EXPECT_EQ(core->currentTool(), nullptr);
    EXPECT_EQ(core->toolMode(), LTOVNodes::SelectMode);
    EXPECT_EQ(checkMarks(), QStringLiteral("10000"));
    EXPECT_FALSE(window->moveAction->isEnabled());
    EXPECT_FALSE(window->rotateAction->isEnabled());
    EXPECT_FALSE(window->scaleAction->isEnabled());
    EXPECT_FALSE(window->pivotAction->isEnabled());

    // Unlocking it starts Object Mode on that object alone (its last node is its transform).
    ASSERT_NE(chair->lastNode(), nullptr);
    window->objectLockStatusChanged(false, chair);
    EXPECT_EQ(bench.createCalls[ObjectMode], objectModeStarts + 1);
    EXPECT_EQ(bench.createGraphs[ObjectMode],
        QList<OVNodeGraph *>({dynamic_cast<OVNodeGraph *>(chair->nodeGraph())}));
    EXPECT_EQ(core->currentToolDescriptor(), rows[ObjectMode]);
}

TEST_F(WindowKeys, DisableUndoRedoFollowsTheUndoGroupWhenLifted)
{
    QUndoStack *stack = core->undoStack();
    ASSERT_NE(stack, nullptr);
    stack->clear();
    struct Case
    {
        int pushes;
        int undos;
        bool disable;
        bool undo;
        bool redo;
    };
    const Case cases[] = {
        {0, 0, false, false, false}, // empty stack: Undo stays off
        {0, 0, true, false, false},
        {1, 0, false, true, false},
        {1, 0, true, false, false},
        {2, 1, false, true, true},
        {1, 1, false, false, true},
        {1, 1, true, false, false},
    };
    for (const Case &c : cases) {
        stack->clear();
        for (int i = 0; i < c.pushes; ++i)
            stack->push(new NoteCommand);
        for (int i = 0; i < c.undos; ++i)
            stack->undo();
        // The tool browser's signal reaches the slot.
        emit window->toolBrowser->disableUndoRedo(c.disable);
        EXPECT_EQ(window->undoAction->isEnabled(), c.undo)
            << c.pushes << " " << c.undos << " " << c.disable;
        EXPECT_EQ(window->redoAction->isEnabled(), c.redo)
            << c.pushes << " " << c.undos << " " << c.disable;
    }
    stack->clear();
}

TEST_F(WindowKeys, TheObjectMenuEnablesItsEntriesForTheSelection)
{
    LTNGObject *chair = addObject(QStringLiteral("Chair"));
    LTNGObject *table = addObject(QStringLiteral("Table"));
    LTNGObject *lamp = addObject(QStringLiteral("Lamp"));
    ASSERT_TRUE(chair && table && lamp);
    LTNGObject *camera = nullptr;
    for (LTNGObject *object : core->objectList()) {
        if (!object->canBeDeleted())
            camera = object;
    }
    ASSERT_NE(camera, nullptr);
    // The lamp goes into the table: the table is a group with one child that is no material.
    LTNodes::NodeGraph *lampGraph = lamp->nodeGraph();
    OVUtilities::moveNodeToNodeGraph(core, lampGraph, table->nodeGraph());
    core->updateAfterChangingGraph(nullptr);
    runPendingEvents();
    ASSERT_EQ(table->getChildObjectList(false).size(), 1);
    lamp = LTNGObject::objectOf(lampGraph);
    ASSERT_NE(lamp, nullptr);

    struct Case
    {
        const char *name;
        QList<LTNGObject *> selection;
        int makeEditableStatus;
        bool makeEditable;
        bool group;
        bool ungroup;
    };
    const Case cases[] = {
        {"nothing selected", {}, 1, false, false, false},
        // Ungroup looks at the first selected object only.
        {"a group and a primitive, tool applicable", {table, chair}, 1, true, true, true},
        {"a primitive and a group", {chair, table}, 1, true, true, false},
        {"two primitives, tool available", {chair, lamp}, 2, true, true, false},
        {"two primitives, tool not there", {chair, lamp}, 0, false, true, false},
        {"one primitive", {chair}, 1, true, false, false},
        {"the camera cannot be made editable", {camera, chair}, 1, false, true, false},
        {"a group", {table}, 0, false, false, true},
    };
    for (const Case &c : cases) {
        core->projectAccessor()->setSelectedObjects(c.selection);
        bench.specs[MakeEditable].status = c.makeEditableStatus;
        window->ui.actionMakeEditable->setEnabled(true);
        window->ui.actionGroup->setEnabled(true);
        window->ui.actionUngroup->setEnabled(true);
        emit window->ui.menuObject->aboutToShow();
        EXPECT_EQ(window->ui.actionMakeEditable->isEnabled(), c.makeEditable) << c.name;
        EXPECT_EQ(window->ui.actionGroup->isEnabled(), c.group) << c.name;
        EXPECT_EQ(window->ui.actionUngroup->isEnabled(), c.ungroup) << c.name;
    }
}

TEST_F(WindowKeys, KeyFiveFlipsTheBoxPreviewFlagAndModifiedKeysLeaveItAlone)
{
    ASSERT_FALSE(window->previewMeshesEnabled);
    press(Qt::Key_5);
    EXPECT_TRUE(window->previewMeshesEnabled);
    // With a modifier the key is no preview key.
    press(Qt::Key_5, Qt::ShiftModifier);
    EXPECT_TRUE(window->previewMeshesEnabled);
    // Key 6 works on the selection's own graphs and leaves the scene-wide flag as it is.
    LTNGObject *chair = addObject(QStringLiteral("Chair"));
    ASSERT_NE(chair, nullptr);
    core->projectAccessor()->setSelectedObjects({chair});
    press(Qt::Key_6);
    EXPECT_TRUE(window->previewMeshesEnabled);
    press(Qt::Key_5);
    EXPECT_FALSE(window->previewMeshesEnabled);
}

TEST_F(WindowKeys, MakeEditableGroupAndUngroupStartTheirToolsOnTheSelection)
{
    LTNGObject *chair = addObject(QStringLiteral("Chair"));
    LTNGObject *table = addObject(QStringLiteral("Table"));
    ASSERT_TRUE(chair && table);
    core->projectAccessor()->setSelectedObjects({chair, table});
    const QList<OVNodeGraph *> selectedGraphs = {dynamic_cast<OVNodeGraph *>(chair->nodeGraph()),
        dynamic_cast<OVNodeGraph *>(table->nodeGraph())};
    bench.specs[Group].status = 1;
    bench.specs[MakeEditable].status = 1;
    bench.specs[Ungroup].status = 1;

    struct Case
    {
        QAction *action;
        int slot;
    };
    const Case cases[] = {
        {window->ui.actionMakeEditable, MakeEditable},
        {window->ui.actionGroup, Group},
        {window->ui.actionUngroup, Ungroup},
    };
    for (const Case &c : cases) {
        c.action->setEnabled(true);
        const int before = bench.createCalls[c.slot];
        c.action->trigger();
        EXPECT_EQ(bench.createCalls[c.slot], before + 1) << SlotUuids[c.slot];
        EXPECT_EQ(bench.createGraphs[c.slot], selectedGraphs) << SlotUuids[c.slot];
        QSignalBlocker quiet(core);
        core->deactivateCurrentTool(false, false);
    }
}
