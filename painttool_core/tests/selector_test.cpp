// The selectors as the editor drives them: each made with the facade double as parent and the
// selection tool's settings, set up on the facade and activated by its action, then fed press,
// drag and release events in document pixels at the event chain's end point, keys with and
// without auto-repeat, and the paint editor's undo stack, which every case starts empty.

#include "facadedouble.h"
#include "layerstestsupport.h"
#include "rastertoolrig.h"

#include "base/khselection.h"
#include "selection/selectiontoolsettings.h"
#include "selection/selector.h"
#include "selection/selectorkinds.h"
#include "options/sizeoption.h"
#include "document/undostack.h"
#include "options/valueoptions.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QPainterPath>
#include <QSignalSpy>
#include <QToolButton>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The cases compare boundingRect(false) with the very rectangle passed in here, so the path has to
// stay one plain rectangle.
KHSelection rectangleSelection(const QRectF &rect)
{
    QPainterPath path;
    path.addRect(rect);
    return KHSelection(path, 0.0);
}

// Searches the settings' child objects at any depth for an option whose name() equals the given
// text. It returns null when none matches, and callers use the result at once, so the name must be
// that of an existing option.
BoolOption *boolOption(SelectionToolSettings &settings, const char *name)
{
    for (BoolOption *option : settings.findChildren<BoolOption *>()) {
        if (option->name() == QLatin1String(name))
            return option;
    }
    return nullptr;
}

// One step of a gesture: a mouse event at a document position, a key, or an undo step.
struct Step
{
    // Each kind reads just some of the members below: mouse steps use position and modifiers, key
    // steps use key and modifiers, and Undo and Redo use none.
    enum Kind { Press, Drag, Release, KeyPress, KeyRelease, Undo, Redo };
    Kind kind;
    QPointF position;
    // The helpers below fill a Step by position and leave out trailing members, which then take
    // these defaults. A new member therefore belongs at the end, with a default of its own.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    int key = 0;
    // Read for KeyRelease alone; a KeyPress step is sent without auto-repeat whatever this holds.
    bool autoRepeat = false;
};

Step press(double x, double y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return {Step::Press, QPointF(x, y), modifiers};
}
// Drag and release steps carry no modifiers, even in cases that hold Shift or Control. The
// expected union or subtraction thus has to come from the key press and the mouse press before
// them.
Step drag(double x, double y) { return {Step::Drag, QPointF(x, y)}; }
Step release(double x, double y) { return {Step::Release, QPointF(x, y)}; }
Step keyPress(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return {Step::KeyPress, QPointF(), modifiers, key};
}
// A repeat of true stands for the releases that arrive while a key is held down, false for the
// final one when it is let go.
Step keyRelease(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
{
    return {Step::KeyRelease, QPointF(), modifiers, key, repeat};
}
Step undo() { return {Step::Undo, QPointF()}; }
Step redo() { return {Step::Redo, QPointF()}; }

// Keeps the undo stack, the tool settings and the facade that the selectors of a test share.
// Selectors are made as children of the facade and are not deleted by the tests; deleting the
// facade ends them too. Gestures reach a selector through the facade's event chain, so it has to
// be activated before run() can drive it.
class SelectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp is also called by hand inside the looping tests, when this stack is already
        // installed, so it is taken off first and then installed again.
        UndoStack::instance()->setStack(nullptr);
        UndoStack::instance()->setStack(&stack);
        // Drops the commands of the preceding case. In the looping tests this comes before the
        // facade is deleted, so commands that change a selector's selection go while that selector
        // still exists.
        stack.clear();
    }
    void TearDown() override
    {
        // The selectors were given a pointer to the settings member, so they go here, before the
        // fixture's members are destroyed.
        delete facade;
        facade = nullptr;
        // The UndoStack instance outlives the fixture while the stack is a fixture member, so the
        // pointer has to be withdrawn before the member goes.
        UndoStack::instance()->setStack(nullptr);
    }

    // Made as the selection tool makes it, then set up on the facade.
    template<class T>
    T *make()
    {
        T *selector = new T(facade, &settings);
        selector->setup(facade);
        return selector;
    }
    template<class T>
    T *makeActive()
    {
        T *selector = make<T>();
        // Triggering the action, as a click would, makes the selector the end point of the event
        // chain. After make() alone, the steps of run() would not be sent to it.
        selector->activationAction()->trigger();
        return selector;
    }

    // Asked for anew on each use, because activating or deactivating a selector, or replacing the
    // facade, changes the answer.
    AbstractEventListener *endPoint() const
    {
        return facade->eventSubsystem->chain()->eventEndPoint();
    }

    // Mouse events in document pixels, as the canvas delivers them (the raster tools' helper).
    static PaintMouseEvent mouseEvent(QEvent::Type type, const QPointF &position,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        return RasterToolRig::event(type, position, button, 1.0, modifiers);
    }

    // Turns one step into the event or undo call it stands for. The assertion on the listener
    // leaves this function alone, not the test, so a missing end point is reported once for every
    // step that follows.
    void run(const Step &step)
    {
        AbstractEventListener *listener = endPoint();
        ASSERT_NE(listener, nullptr);
        switch (step.kind) {
        case Step::Press: {
            PaintMouseEvent e = mouseEvent(QEvent::MouseButtonPress, step.position, step.modifiers);
            listener->mousePressEvent(e);
            break;
        }
        case Step::Drag: {
            PaintMouseEvent e = mouseEvent(QEvent::MouseMove, step.position, step.modifiers);
            listener->mouseMovedEvent(e);
            break;
        }
        case Step::Release: {
            PaintMouseEvent e
                = mouseEvent(QEvent::MouseButtonRelease, step.position, step.modifiers);
            listener->mouseReleaseEvent(e);
            // Expected of every release sent through run(), including one that comes after an undo
            // has already ended the gesture. A test that wants a release to be ignored has to send
            // the event itself.
            EXPECT_TRUE(e.isAccepted());
            break;
        }
        case Step::KeyPress: {
            QKeyEvent e(QEvent::KeyPress, step.key, step.modifiers);
            listener->keyPressEvent(e);
            break;
        }
        case Step::KeyRelease: {
            // The auto-repeat flag follows the text in the constructor, so an empty text is passed
            // to reach it.
            QKeyEvent e(QEvent::KeyRelease, step.key, step.modifiers, QString(), step.autoRepeat);
            listener->keyReleaseEvent(e);
            break;
        }
        case Step::Undo:
            // The stack reached through the instance is the fixture's own, installed in SetUp, so
            // its index and count show the effect of this step.
            UndoStack::instance()->stack()->undo();
            break;
        case Step::Redo:
            UndoStack::instance()->stack()->redo();
            break;
        }
    }

    // Lists undone commands as well, since count() includes those that can still be redone. After
    // a drag and one undo the list still holds "Selection changed" while the index is 0.
    QStringList commandTexts() const
    {
        QStringList texts;
        for (int i = 0; i < stack.count(); ++i)
            texts << stack.text(i);
        return texts;
    }

    // Takes the second argument of each recorded selectionChanged, in the order of the signals, so
    // a case can check how many went out and with which flag.
    static QList<int> flagsOf(const QSignalSpy &spy)
    {
        QList<int> flags;
        for (const QList<QVariant> &arguments : spy)
            flags << arguments.at(1).toInt();
        return flags;
    }

    QUndoStack stack;
    SelectionToolSettings settings {nullptr};
    FacadeDouble *facade = new FacadeDouble();
};

// Runs each row of the table on a new facade and selector, then checks the selection, the flags of
// the signals, the command texts, the undo index and the mode. Previews count among the flags, so
// a row with one more drag that gives a preview needs one more flag.
TEST_F(SelectorTest, GesturesKeysAndUndoStepsChangeTheSelectionAsDefined)
{
    struct Case
    {
        const char *name;
        QRectF held; // the selection held before (none when null)
        bool square;
        QList<Step> steps;
        QRectF bounds; // of the held selection afterwards (none when null)
        QList<int> flags; // of every selectionChanged during the steps
        QStringList commands;
        // Counts the commands in effect, so after an undo it is smaller than the number of texts
        // in commands.
        int index; // of the undo stack afterwards
        // Bounds cannot show a hole. Cutting (15, 15) to (25, 25) out of the held square from 10
        // to 30 leaves its bounds as they were, so the point (20, 20) has to show that the area is
        // gone.
        QPointF outside = QPointF(-1, -1); // a point the result must not hold, if >= 0
    };
    // A default rectangle is null, which the loop reads as nothing held before and as an empty
    // selection expected afterwards.
    const QRectF none;
    // Covers 10 to 30 both ways, so presses at (15, 15) and (25, 25) fall inside it and start a
    // move unless a modifier is held.
    const QRectF held(10, 10, 20, 20);
    const QString changed = QStringLiteral("Selection changed");
    const QString moved = QStringLiteral("Selection moved");
    // Flag 1 goes with drawn or dropped selections, flag 2 with moves. A move is measured from
    // press to release: (15, 15) to (25, 20) is 10 right and 5 down, which takes the held square
    // to (20, 15). In "held right, undo" two repeats reach 12 without a step and the last release
    // pushes 12 to 13, so the undo stops at 12 and not at 10. In the midway rows a push on release
    // would delete the undone command, which is why its text is still expected with index 0.
    const Case cases[] = {
        // A click drops the selection in replace mode, without an undo step.
        {"click, replace", QRectF(50, 50, 10, 10), false, {press(5, 5), release(5, 5)}, none, {1},
            {}, 0},
        // Two previews of 1, then the push's redo with 1: (10, 10) to (30, 20) is 20 x 10.
        {"drag", none, false, {press(10, 10), drag(20, 15), drag(30, 20), release(30, 20)},
            QRectF(10, 10, 20, 10), {1, 1, 1}, {changed}, 1},
        {"drag, undo", none, false, {press(10, 10), drag(30, 20), release(30, 20), undo()}, none,
            {1, 1, 1}, {changed}, 0},
        {"drag, undo, redo", none, false,
            {press(10, 10), drag(30, 20), release(30, 20), undo(), redo()}, QRectF(10, 10, 20, 10),
            {1, 1, 1, 1}, {changed}, 1},
        // The press dropped the held selection; undoing the replacing drag gives it back.
        {"replacing drag, undo", QRectF(50, 50, 10, 10), false,
            {press(10, 10), drag(30, 20), release(30, 20), undo()}, QRectF(50, 50, 10, 10),
            {1, 1, 1}, {changed}, 0},
        // The square's side is the larger of 20 and 10, from the rectangle's top-left corner.
        {"square down right", none, true, {press(10, 10), drag(30, 20), release(30, 20)},
            QRectF(10, 10, 20, 20), {1, 1}, {changed}, 1},
        {"square up left", none, true, {press(30, 20), drag(10, 10), release(10, 10)},
            QRectF(10, 10, 20, 20), {1, 1}, {changed}, 1},
        // (30, 20) to (20, 0): the rectangle (20, 0, 10, 20) grows to 20 x 20 rightwards.
        {"square up", none, true, {press(30, 20), drag(20, 0), release(20, 0)},
            QRectF(20, 0, 20, 20), {1, 1}, {changed}, 1},
        // A drag inside moves: preview flags 2, then the push's redo with 2.
        {"move", held, false, {press(15, 15), drag(20, 18), release(25, 20)},
            QRectF(20, 15, 20, 20), {2, 2}, {moved}, 1},
        {"move, undo", held, false, {press(15, 15), drag(20, 18), release(25, 20), undo()}, held,
            {2, 2, 2}, {moved}, 0},
        // A click inside moves nothing: no step. Dragged away and back neither; the release
        // shows the held selection again after the previews.
        {"click inside", held, false, {press(15, 15), release(15, 15)}, held, {}, {}, 0},
        {"away and back", held, false, {press(15, 15), drag(25, 20), drag(15, 15), release(15, 15)},
            held, {2, 2, 2}, {}, 0},
        {"click inside after a move", held, false,
            {press(15, 15), drag(20, 18), release(25, 20), press(25, 25), release(25, 25)},
            QRectF(20, 15, 20, 20), {2, 2}, {moved}, 1},
        // Control held: the press inside draws a subtraction instead of moving.
        {"control subtracts inside", held, false,
            {keyPress(Qt::Key_Control), press(15, 15, Qt::ControlModifier), drag(25, 25),
                release(25, 25), keyRelease(Qt::Key_Control)},
            held, {1, 1}, {changed}, 1, QPointF(20, 20)},
        // Shift held: the drag unites, the selection grows.
        {"shift unites", held, false,
            {keyPress(Qt::Key_Shift), press(25, 25, Qt::ShiftModifier), drag(40, 40),
                release(40, 40), keyRelease(Qt::Key_Shift, Qt::ShiftModifier)},
            QRectF(10, 10, 30, 30), {1, 1}, {changed}, 1},
        // Arrows: 1 pixel, 10 with Shift; a press is not handled.
        {"right", held, false, {keyRelease(Qt::Key_Right)}, QRectF(11, 10, 20, 20), {2}, {moved},
            1},
        {"shift left", held, false, {keyRelease(Qt::Key_Left, Qt::ShiftModifier)},
            QRectF(0, 10, 20, 20), {2}, {moved}, 1},
        {"up, down", held, false, {keyRelease(Qt::Key_Up), keyRelease(Qt::Key_Down)}, held, {2, 2},
            {moved, moved}, 2},
        {"arrow press", held, false, {keyPress(Qt::Key_Right)}, held, {}, {}, 0},
        // Held down: auto-repeated releases move without undo steps, the final one pushes one.
        {"held right", held, false,
            {keyRelease(Qt::Key_Right, Qt::NoModifier, true),
                keyRelease(Qt::Key_Right, Qt::NoModifier, true), keyRelease(Qt::Key_Right)},
            QRectF(13, 10, 20, 20), {2, 2, 2}, {moved}, 1},
        {"held right, undo", held, false,
            {keyRelease(Qt::Key_Right, Qt::NoModifier, true),
                keyRelease(Qt::Key_Right, Qt::NoModifier, true), keyRelease(Qt::Key_Right), undo()},
            QRectF(12, 10, 20, 20), {2, 2, 2, 2}, {moved}, 0},
        // Other keys are ignored.
        {"other key", held, false, {keyRelease(Qt::Key_A)}, held, {}, {}, 0},
        // A step of the history taken while a gesture is held ends the gesture: the release
        // pushes nothing and the step stays redoable.
        {"move, undo midway", held, false,
            {keyRelease(Qt::Key_Right), press(16, 15), drag(21, 18), undo(), release(26, 20)}, held,
            {2, 2, 2}, {moved}, 0},
        {"drag, undo midway", none, false,
            {press(10, 10), drag(30, 20), release(30, 20), press(40, 40), drag(50, 50), undo(),
                release(60, 60)},
            none, {1, 1, 1, 1}, {changed}, 0},
    };
    for (const Case &c : cases) {
        // The framework calls SetUp once per test, not once per row, so it is repeated here to
        // empty the stack that the rows share.
        SetUp();
        // A new facade means a new event chain and no selector left from the row before. It has to
        // follow SetUp, which removes the old commands first.
        delete facade;
        facade = new FacadeDouble();
        // The settings are kept from row to row, so the option is written for false as well as for
        // true; otherwise a square row would affect the ones after it.
        boolOption(settings, "Square")->setValue(c.square);
        RectSelector *selector = makeActive<RectSelector>();
        // Set before the spy exists, so its signal is not among the expected flags; setSelection
        // pushes no undo step either, which leaves the index at 0.
        if (!c.held.isNull())
            selector->setSelection(rectangleSelection(c.held), 0);
        QSignalSpy changes(selector, &Selector::selectionChanged);
        for (const Step &step : c.steps)
            run(step);
        const KHSelection result = selector->selection();
        if (c.bounds.isNull())
            EXPECT_TRUE(result.isEmpty()) << c.name;
        else
            EXPECT_EQ(result.boundingRect(false), c.bounds) << c.name;
        EXPECT_EQ(flagsOf(changes), c.flags) << c.name;
        EXPECT_EQ(commandTexts(), c.commands) << c.name;
        EXPECT_EQ(stack.index(), c.index) << c.name;
        if (c.outside.x() >= 0)
            EXPECT_FALSE(result.fullPath().contains(c.outside)) << c.name;
        // Holds for the modifier rows too, since each row that presses Shift or Control as a key
        // also releases it.
        EXPECT_EQ(selector->mode(), KHSelection::Replacement) << c.name;
    }
    boolOption(settings, "Square")->setValue(false);
}

// The ellipse selector as well: a click inside its selection leaves the history as it was, a
// drag inside moves the selection by one step.
TEST_F(SelectorTest, AClickInsideAnEllipseMovesNothingAndPushesNoStep)
{
    // The point (30, 20) is the centre of the ellipse in the rectangle from (10, 10) to (50, 30),
    // so the press is inside the shape itself and not just inside its bounds.
    EllipticSelector *selector = makeActive<EllipticSelector>();
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(10, 10, 40, 20));
    selector->setSelection(KHSelection(ellipse, 0.0), 0);
    run(press(30, 20));
    run(release(30, 20));
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(selector->selection().boundingRect(false), QRectF(10, 10, 40, 20));

    // The result counts from press to release: (30, 20) to (35, 25) moves by 5 both ways, so the
    // bounds go from (10, 10) to (15, 15). The drag point between them leaves no trace in the
    // result.
    run(press(30, 20));
    run(drag(33, 22));
    run(release(35, 25));
    EXPECT_EQ(commandTexts(), QStringList({QStringLiteral("Selection moved")}));
    EXPECT_EQ(selector->selection().boundingRect(false), QRectF(15, 15, 40, 20));
}

// Stops before the release, so that what selection() returns during a gesture can be told apart
// from what the signal carries.
TEST_F(SelectorTest, DuringADragOnlyPreviewsGoOutAndTheHeldSelectionStays)
{
    RectSelector *selector = makeActive<RectSelector>();
    selector->setSelection(rectangleSelection(QRectF(10, 10, 20, 20)), 0);
    QSignalSpy changes(selector, &Selector::selectionChanged);
    // Union mode has to be on before the press. In replace mode a press at (40, 40), outside the
    // held square, would drop the selection this test expects to stay.
    run(keyPress(Qt::Key_Shift));
    run(press(40, 40, Qt::ShiftModifier));
    run(drag(50, 50));
    run(drag(40, 40)); // back on the start point: no preview
    ASSERT_EQ(changes.count(), 1);
    const KHSelection preview = changes.first().at(0).value<KHSelection>();
    // The preview is already combined with the held selection: 10 to 30 united with 40 to 50 has
    // bounds from 10 to 50, though the two squares do not touch.
    EXPECT_EQ(preview.boundingRect(false), QRectF(10, 10, 40, 40));
    EXPECT_EQ(selector->selection().boundingRect(false), QRectF(10, 10, 20, 20));
    EXPECT_EQ(stack.count(), 0);
}

// One mode can be saved at a time. The first modifier pressed saves the current mode and sets its
// own; a second one changes nothing while a mode is saved, and the release of either key brings
// the saved mode back.
TEST_F(SelectorTest, ModifierKeysSwitchTheModeWhileHeldAndOnlyTheSavedOneReturns)
{
    RectSelector *selector = makeActive<RectSelector>();
    QSignalSpy modes(selector, &Selector::modeChanged);
    const auto modeAfter = [&](const Step &step) {
        run(step);
        return selector->mode();
    };
    EXPECT_EQ(modeAfter(keyPress(Qt::Key_Shift)), KHSelection::Union);
    EXPECT_EQ(modeAfter(keyPress(Qt::Key_Control)), KHSelection::Union); // a mode is saved
    EXPECT_EQ(modeAfter(keyRelease(Qt::Key_Control)), KHSelection::Replacement);
    EXPECT_EQ(modeAfter(keyRelease(Qt::Key_Shift)), KHSelection::Replacement); // nothing saved
    // Four key events but two changes: the Shift press to Union and the Control release back to
    // Replacement. The Control press and the Shift release changed nothing, so they must not
    // signal.
    EXPECT_EQ(modes.count(), 2);
    EXPECT_EQ(modeAfter(keyPress(Qt::Key_Control)), KHSelection::Subtraction);
    // This release still carries the Control modifier, unlike the one above, and the mode has to
    // return in both forms.
    EXPECT_EQ(modeAfter(keyRelease(Qt::Key_Control, Qt::ControlModifier)),
        KHSelection::Replacement);

    // Built by hand rather than with run(), because the test has to look at the event's accepted
    // state afterwards.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    endPoint()->keyPressEvent(other);
    EXPECT_FALSE(other.isAccepted());
    // No mode is saved at this point, yet the release of a modifier key still counts as handled.
    QKeyEvent shift(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    endPoint()->keyReleaseEvent(shift);
    EXPECT_TRUE(shift.isAccepted());
}

// Cancels once through the action with the Escape shortcut and once through "Remove Selection",
// which must behave alike: one request, one undo step, and the selection back after the undo.
TEST_F(SelectorTest, ACancelDropsAValidSelectionAsOneUndoStep)
{
    for (const char *trigger : {"Escape", "Remove Selection"}) {
        SetUp();
        delete facade;
        facade = new FacadeDouble();
        RectSelector *selector = makeActive<RectSelector>();
        selector->setSelection(rectangleSelection(QRectF(10, 10, 20, 20)), 0);
        QSignalSpy cancels(selector, &Selector::cancelRequest);
        QSignalSpy changes(selector, &Selector::selectionChanged);
        QAction *action = nullptr;
        const bool byKey = QLatin1String(trigger) == QLatin1String("Escape");
        // The cancel action is looked up by its shortcut and the other by its text, so the test
        // does not depend on their places in the list.
        for (const auto &entry : selector->toolActions()) {
            const bool wanted = byKey
                ? entry.second->shortcut() == QKeySequence(Qt::Key_Escape)
                : entry.second->text() == QLatin1String(trigger);
            if (wanted)
                action = entry.second;
        }
        ASSERT_NE(action, nullptr) << trigger;
        action->trigger();
        EXPECT_EQ(cancels.count(), 1) << trigger;
        EXPECT_TRUE(selector->selection().isEmpty()) << trigger;
        EXPECT_EQ(commandTexts(), QStringList({QStringLiteral("Selection canceled")})) << trigger;
        stack.undo();
        EXPECT_EQ(selector->selection().boundingRect(false), QRectF(10, 10, 20, 20)) << trigger;
        // An undo gives one signal, as in the gesture table, so the other two of the three come
        // from the cancel itself.
        EXPECT_EQ(flagsOf(changes), QList<int>({1, 1, 1})) << trigger;

        // Without a valid selection only the request goes out.
        stack.clear();
        // Passing false drops the selection without an undo step. The stack was emptied just
        // before, so the count of 0 below covers this call as well as the cancel that follows.
        selector->removeAllSelections(false);
        action->trigger();
        EXPECT_EQ(cancels.count(), 2) << trigger;
        EXPECT_EQ(stack.count(), 0) << trigger;
    }
}

// The double click has to fall inside the held selection. At (50, 50), outside the square from 10
// to 30, the event stays unaccepted and the count of requests stays at 1.
TEST_F(SelectorTest, ADoubleClickInsideAsksToApply)
{
    RectSelector *selector = makeActive<RectSelector>();
    selector->setSelection(rectangleSelection(QRectF(10, 10, 20, 20)), 0);
    QSignalSpy applies(selector, &Selector::applyRequest);
    PaintMouseEvent inside = mouseEvent(QEvent::MouseButtonDblClick, QPointF(15, 15));
    endPoint()->mouseDoubleClickEvent(inside);
    EXPECT_TRUE(inside.isAccepted());
    PaintMouseEvent outside = mouseEvent(QEvent::MouseButtonDblClick, QPointF(50, 50));
    endPoint()->mouseDoubleClickEvent(outside);
    EXPECT_FALSE(outside.isAccepted());
    EXPECT_EQ(applies.count(), 1);

    // A release of another button is ignored and the gesture goes on.
    run(press(40, 40));
    // Sent directly, because run() expects every release to be accepted and builds its events with
    // the left button.
    PaintMouseEvent right
        = mouseEvent(QEvent::MouseButtonRelease, QPointF(50, 50), Qt::NoModifier, Qt::RightButton);
    endPoint()->mouseReleaseEvent(right);
    EXPECT_FALSE(right.isAccepted());
    run(drag(50, 50));
    run(release(50, 50));
    EXPECT_EQ(selector->selection().boundingRect(false), QRectF(40, 40, 10, 10));
}

TEST_F(SelectorTest, ALassoOntoNothingIsClosedAndOntoASelectionCombined)
{
    FreeSelector *lasso = makeActive<FreeSelector>();
    // The square's corners in order, without coming back to (10, 10), so the outline is left open
    // and closing it is up to the selector.
    const QList<QPointF> corners {QPointF(10, 10), QPointF(40, 10), QPointF(40, 40),
        QPointF(10, 40)};
    run(press(corners[0].x(), corners[0].y()));
    for (const QPointF &corner : corners.mid(1))
        run(drag(corner.x(), corner.y()));
    run(release(10, 40));
    // The size is asserted before elementAt() is used, since an empty path has no first or last
    // element.
    const QPainterPath drawn = lasso->selection().fullPath();
    ASSERT_GT(drawn.elementCount(), 0);
    // Closed before smoothing: the last element comes back to the first point.
    const QPainterPath::Element first = drawn.elementAt(0);
    const QPainterPath::Element last = drawn.elementAt(drawn.elementCount() - 1);
    EXPECT_EQ(QPointF(last), QPointF(first));
    EXPECT_TRUE(drawn.contains(QPointF(25, 25)));
    EXPECT_EQ(stack.count(), 1);

    // Onto that selection, with Shift: the open lasso is combined as a closed area.
    run(keyPress(Qt::Key_Shift));
    // Starts outside the first lasso's area, and its points stay clear of it, so the two areas can
    // be tested by one point each.
    run(press(60, 60, Qt::ShiftModifier));
    run(drag(90, 60));
    run(drag(90, 90));
    run(release(60, 90));
    const QPainterPath both = lasso->selection().fullPath();
    EXPECT_TRUE(both.contains(QPointF(25, 25)));
    // The point (80, 75) lies within the triangle (60, 60), (90, 60), (90, 90), so it is inside
    // whether or not the release at (60, 90) adds a corner.
    EXPECT_TRUE(both.contains(QPointF(80, 75)));
    EXPECT_EQ(stack.count(), 2);
}

// Checks the action list by position: 0 to 5 are the edit actions, 6 the activation, 7 apply, 8
// cancel and 9 clear. Other tests here pick actions by these indexes, so a change of order has to
// be carried over to them.
TEST_F(SelectorTest, ActionsCarryTheirPlacementBitsTextsAndShortcuts)
{
    struct Expected
    {
        QString text;
        QKeySequence shortcut;
    };
    // In the order in which toolActions() returns its first six entries, as the loop below
    // compares them index by index.
    const QList<Expected> edits {
        {QStringLiteral("Cut"), QKeySequence(QKeySequence::Cut)},
        {QStringLiteral("Copy"), QKeySequence(QKeySequence::Copy)},
        {QStringLiteral("Select All"), QKeySequence(QKeySequence::SelectAll)},
        {QStringLiteral("Remove Selection"), QKeySequence(Qt::CTRL + Qt::Key_D)},
        {QStringLiteral("Invert Selection"), QKeySequence(Qt::CTRL + Qt::Key_I)},
        {QStringLiteral("Reselect"), QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_R)},
    };
    const QList<unsigned int> plain {0x2220, 0x2220, 0xA200, 0xA200, 0xA200, 0xA200, 0x1, 0x800,
        0x800, 0x800};
    // Differs from the plain list by 0x400 in the six edit actions, for example 0x2620 against
    // 0x2220; the last four values are the same.
    const QList<unsigned int> lasso {0x2620, 0x2620, 0xA600, 0xA600, 0xA600, 0xA600, 0x1, 0x800,
        0x800, 0x800};
    // All three selectors live on the same facade, none active at first. Each is activated and
    // deactivated in turn by the loop, so the next one starts with its apply, cancel and clear
    // actions disabled.
    const QList<QPair<Selector *, QList<unsigned int>>> selectors {
        {make<RectSelector>(), plain}, {make<EllipticSelector>(), plain},
        {make<FreeSelector>(), lasso}};
    for (const auto &entry : selectors) {
        Selector *selector = entry.first;
        const ActionList actions = selector->toolActions();
        // Asserted rather than expected, because the checks below index up to 9.
        ASSERT_EQ(actions.size(), 10) << selector->toolName().toStdString();
        QList<unsigned int> flags;
        for (const auto &action : actions)
            flags << action.first;
        EXPECT_EQ(flags, entry.second) << selector->toolName().toStdString();
        for (int i = 0; i < edits.size(); ++i) {
            EXPECT_EQ(actions[i].second->text(), edits[i].text);
            EXPECT_EQ(actions[i].second->toolTip(), edits[i].text);
            EXPECT_EQ(actions[i].second->shortcut(), edits[i].shortcut) << i;
        }
        EXPECT_EQ(actions[6].second, selector->activationAction());
        EXPECT_TRUE(selector->activationAction()->isCheckable());
        // List equality includes the order, so Enter has to stay ahead of Return, and Delete ahead
        // of Backspace below.
        EXPECT_EQ(actions[7].second->shortcuts(),
            QList<QKeySequence>({QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)}));
        EXPECT_EQ(actions[8].second->shortcut(), QKeySequence(Qt::Key_Escape));
        EXPECT_EQ(actions[9].second->shortcuts(),
            QList<QKeySequence>({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)}));

        // Apply, cancel and clear work only while the selector is active.
        for (int i = 7; i < 10; ++i)
            EXPECT_FALSE(actions[i].second->isEnabled()) << i;
        QSignalSpy ready(selector, &Selector::ready);
        selector->activationAction()->trigger();
        EXPECT_TRUE(selector->activationAction()->isChecked());
        EXPECT_EQ(ready.count(), 1);
        EXPECT_EQ(ready.first().at(0).toString(), selector->uuid());
        for (int i = 7; i < 10; ++i)
            EXPECT_TRUE(actions[i].second->isEnabled()) << i;
        // The cast gives both sides of the comparison the same pointer type, that of the listener
        // base class.
        EXPECT_EQ(endPoint(), static_cast<AbstractEventListener *>(selector));
        selector->deactivate();
        EXPECT_FALSE(selector->activationAction()->isChecked());
        for (int i = 7; i < 10; ++i)
            EXPECT_FALSE(actions[i].second->isEnabled()) << i;
    }
}

TEST_F(SelectorTest, TheEditActionsAreSignalledOnly)
{
    RectSelector *selector = make<RectSelector>();
    const ActionList actions = selector->toolActions();
    QSignalSpy cut(selector, &Selector::cutRequest);
    QSignalSpy copy(selector, &Selector::copyRequest);
    QSignalSpy all(selector, &Selector::selectAllRequest);
    QSignalSpy invert(selector, &Selector::invertRequest);
    QSignalSpy reselect(selector, &Selector::reselectRequest);
    QSignalSpy apply(selector, &Selector::applyRequest);
    QSignalSpy clear(selector, &Selector::clearRegionRequest);
    QSignalSpy paste(selector, &Selector::pasteRequest);
    QSignalSpy pasteNew(selector, &Selector::pasteToNewLayerRequest);
    // Apply and clear are disabled until the selector is active, and triggering a disabled action
    // does nothing, so their signals would be missing without this.
    selector->activationAction()->trigger();
    // Leaves out 3 and 8, which cancel the selection, and 6, the activation action already
    // triggered above.
    for (int i : {0, 1, 2, 4, 5, 7, 9})
        actions[i].second->trigger();
    for (QSignalSpy *spy : {&cut, &copy, &all, &invert, &reselect, &apply, &clear})
        EXPECT_EQ(spy->count(), 1);
    EXPECT_EQ(paste.count(), 0);
    EXPECT_EQ(pasteNew.count(), 0);
    EXPECT_EQ(stack.count(), 0);
}

TEST_F(SelectorTest, ToolWidgetsAreTheFourModeButtonsWithThePanelAndThePositionField)
{
    RectSelector *selector = make<RectSelector>();
    struct Case
    {
        int places;
        QList<unsigned int> placements;
    };
    // The value is a set of bits. 8 puts one widget with placement 8 ahead of the four mode
    // buttons and 4 adds one behind them, so 12 gives 1 + 4 + 1 = 6 widgets, and 0 the buttons
    // alone.
    const Case cases[] = {
        {0, {4, 4, 4, 4}},
        {4, {4, 4, 4, 4, 4}},
        {8, {8, 4, 4, 4, 4}},
        {12, {8, 4, 4, 4, 4, 4}},
    };
    for (const Case &c : cases) {
        const auto widgets = selector->toolWidgets(c.places);
        QList<unsigned int> placements;
        for (const auto &entry : widgets)
            placements << entry.first;
        EXPECT_EQ(placements, c.placements) << c.places;
        // The widget added by bit 8 comes first and moves the buttons to indexes 1 to 4.
        const int firstButton = (c.places & 8) ? 1 : 0;
        for (int i = firstButton; i < firstButton + 4; ++i)
            EXPECT_NE(qobject_cast<QToolButton *>(widgets[i].second), nullptr) << c.places;
        // The widgets are new for each call and belong to the caller, so every row deletes its
        // own.
        for (const auto &entry : widgets)
            delete entry.second;
    }
}

TEST_F(SelectorTest, AModeButtonClickGivesTwoModeChangesTheClickedLast)
{
    RectSelector *selector = make<RectSelector>();
    // With 0 the list holds nothing but the four tool buttons, so the cast below gives a button
    // for each entry.
    const auto widgets = selector->toolWidgets(0);
    QList<QAction *> buttons;
    for (const auto &entry : widgets)
        buttons << qobject_cast<QToolButton *>(entry.second)->defaultAction();
    ASSERT_EQ(buttons.size(), 4);
    QStringList texts;
    for (QAction *action : buttons)
        texts << action->text();
    EXPECT_EQ(texts,
        QStringList({QStringLiteral("Creation"), QStringLiteral("Union"),
            QStringLiteral("Subtraction"), QStringLiteral("Intersection")}));
    EXPECT_EQ(buttons[2]->statusTip(), QStringLiteral("Subtract from current selection"));
    EXPECT_TRUE(buttons[0]->isChecked());

    QSignalSpy modes(selector, &Selector::modeChanged);
    buttons[3]->trigger();
    // One click gives two signals, so a listener must go by the last one; only that is sure here
    // to carry the clicked mode.
    ASSERT_EQ(modes.count(), 2);
    EXPECT_EQ(modes.last().at(0).value<KHSelection::Mode>(), KHSelection::Intersection);
    EXPECT_EQ(selector->mode(), KHSelection::Intersection);

    // The next set of buttons shows replace checked whatever the mode is.
    const auto again = selector->toolWidgets(0);
    EXPECT_TRUE(qobject_cast<QToolButton *>(again[0].second)->defaultAction()->isChecked());
    for (const auto &entry : widgets + again)
        delete entry.second;
}

TEST_F(SelectorTest, TheSetupAnnouncesTheModeAndProgrammaticChangesAreUndoableOrNot)
{
    // Built without make(), because the first modeChanged goes out during setup() and the spy has
    // to be connected before that.
    RectSelector *selector = new RectSelector(facade, &settings);
    QSignalSpy modes(selector, &Selector::modeChanged);
    selector->setup(facade);
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes.first().at(0).value<KHSelection::Mode>(), KHSelection::Replacement);

    QSignalSpy changes(selector, &Selector::selectionChanged);
    selector->setSelection(rectangleSelection(QRectF(0, 0, 5, 5)), 0);
    EXPECT_EQ(stack.count(), 0);
    // Unlike setSelection, this pushes an undo step. The text stays "Selection changed" even with
    // flag 2, and the undo signals with the same flag, which gives 0, 2, 2 in all.
    selector->changeSelection(rectangleSelection(QRectF(1, 1, 5, 5)), 2);
    EXPECT_EQ(commandTexts(), QStringList({QStringLiteral("Selection changed")}));
    stack.undo();
    EXPECT_EQ(selector->selection().boundingRect(false), QRectF(0, 0, 5, 5));
    EXPECT_EQ(flagsOf(changes), QList<int>({0, 2, 2}));
    selector->removeAllSelections(true);
    EXPECT_TRUE(selector->selection().isEmpty());
    EXPECT_EQ(flagsOf(changes).last(), 1);
}

// The layer manager's events, sent down its link of the event chain to the selector after it.
class SelectorLayerEventsTest : public LayersFixture
{
protected:
    void TearDown() override
    {
        // The test's selector goes with the local facade when the test body ends, so the manager
        // must be pointed back to the fixture's listener before the base class tears down.
        manager->setMouseEventListener(&events);
        LayersFixture::TearDown();
    }
};

TEST_F(SelectorLayerEventsTest, LayerEventsApplyOrRefreshAValidSelectionOnly)
{
    FacadeDouble facade;
    SelectionToolSettings settings(nullptr);
    auto *selector = new RectSelector(&facade, &settings);
    selector->setup(&facade);
    // The selector is not activated here; as the manager's next listener it gets the layer events
    // directly.
    manager->setMouseEventListener(selector);
    KHDocument *document = makeDocument(0, QSize(40, 40), 2);
    QSignalSpy applies(selector, &Selector::applyRequest);
    QSignalSpy changes(selector, &Selector::selectionChanged);

    // Nothing held: neither event gives anything.
    document->layer(0).setChecked(true);
    document->layer(0).setChecked(false);
    EXPECT_EQ(applies.count(), 0);
    EXPECT_EQ(changes.count(), 0);

    selector->setSelection(rectangleSelection(QRectF(5, 5, 10, 10)), 0);
    // Removes the signal given by setSelection, so the counts below cover the layer events alone.
    changes.clear();
    // Checking the layer sends the held selection out again, unchanged and with flag 0, and asks
    // for no apply.
    document->layer(0).setChecked(true); // 1101
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().at(1).toInt(), 0);
    EXPECT_EQ(changes.first().at(0).value<KHSelection>().boundingRect(false),
        QRectF(5, 5, 10, 10));
    EXPECT_EQ(applies.count(), 0);
    // Unchecking asks to apply instead and sends no further selectionChanged, so that count stays
    // at 1.
    document->layer(0).setChecked(false); // 1100
    EXPECT_EQ(applies.count(), 1);
    EXPECT_EQ(changes.count(), 1);
}

} // namespace
