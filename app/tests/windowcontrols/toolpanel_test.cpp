// The transform tool panel: which parameter it shows for a tool's container, how it follows the
// container through its callback entry, when it is visible, that its parameter widget edits the
// tool's parameter (also when the edit switches the tool's settings), and that it lets go of a
// container completely (no entry left, no widget on the container's parameters) before the
// container dies.
#include "ltnodedescriptiontitle.h"
#include "ltparamatom.h"
#include "ovcore.h"
#include "ovsrmcontainerwidget.h"

#include "ltu_params.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using VAZevir::IParameterContainer;
using VAZevir::Parameter;
using VAZevir::ParameterCallback;

// A tool's parameter container as the transform tools hand it out: one list per manipulator
// ("move", "rotate", "scale": a group box, then the values), and an empty list "pivot". All
// lists start inactive; the tool switches the one in use on. The container owns its parameters;
// the values live here.
class FakeToolContainer : public VAZevir::ParameterContainer
{
public:
    enum List { Move = 0, Rotate = 1, Scale = 2, Pivot = 3 };

    explicit FakeToolContainer(const QString &name)
        : VAZevir::ParameterContainer(name, QString())
    {
        addList(QStringLiteral("move"), QStringLiteral("position"), QStringLiteral("Position:"),
            position);
        addList(QStringLiteral("rotate"), QStringLiteral("rotation"), QStringLiteral("Rotation:"),
            rotation);
        addList(QStringLiteral("scale"), QStringLiteral("scale"), QStringLiteral("Scale:"), scale);
        paramLists().append(VAZevir::ParameterList(QStringLiteral("pivot"), false));
    }

    // Sets the active flags of the lists without telling anybody.
    void setActiveLists(const std::vector<int> &active)
    {
        for (VAZevir::ParameterList &list : paramLists())
            list.active = false;
        for (int index : active)
            paramLists()[index].active = true;
    }

    Parameter *values(List list) const { return paramLists().at(list).parameters.last(); }

    float position[3] = {0, 0, 0};
    float rotation[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};

private:
    void addList(const QString &listName, const QString &name, const QString &text, float *storage)
    {
        VAZevir::ParameterList list(listName, false);
        list.parameters.append(
            new VAZevir::GroupBoxParameter(name + QStringLiteral("Box"), text, this, 1, false));
        list.parameters.append(new VAZevir::NumGroupParameter<float>(
            name, text, this, storage, 3, -1000.0f, 1000.0f, 0.0f, false, 1));
        paramLists().append(list);
    }
};

// A tool that owns its container, as the transform tools do; the core deletes tools.
struct FakeTool
{
    std::unique_ptr<FakeToolContainer> container
        = std::make_unique<FakeToolContainer>(QStringLiteral("SRMObjectTransParams"));
};

// The entries of container's callback list whose user data is listener.
int entriesOf(IParameterContainer *container, const void *listener)
{
    int count = 0;
    for (const ParameterCallback &callback : container->paramCallbacks()) {
        if (callback.userData == listener)
            ++count;
    }
    return count;
}

LTParamAtom *atomOf(const OVSRMContainerWidget &panel)
{
    const QList<LTParamAtom *> atoms = panel.findChildren<LTParamAtom *>();
    return atoms.size() == 1 ? atoms.first() : nullptr;
}

int atomCount(const OVSRMContainerWidget &panel)
{
    return panel.findChildren<LTParamAtom *>().size();
}

// The number line edits of a widget, in element order.
QList<QLineEdit *> numberEdits(const LTParamAtom *atom)
{
    QList<QLineEdit *> edits;
    for (QLineEdit *edit : atom->findChildren<QLineEdit *>()) {
        if (edit->property("Double").isValid())
            edits.append(edit);
    }
    return edits;
}

// A listener of someone else on the same container.
void foreignListener(IParameterContainer *, Parameter *, void *userData)
{
    ++*static_cast<int *>(userData);
}

// The panel inside a shown window, so that isVisible() answers whether it would be seen.
class ToolPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(240, 200);
        panel = new OVSRMContainerWidget(&window);
        new QVBoxLayout(&window);
        window.layout()->addWidget(panel);
        window.show();
    }

    // Declared before the window: the panel (a child of the window) lets go of it first.
    FakeToolContainer srm {QStringLiteral("SRMObjectTransParams")};
    QWidget window;
    OVSRMContainerWidget *panel = nullptr;
};

TEST_F(ToolPanelTest, StartsHiddenUnderItsTitle)
{
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(atomCount(*panel), 0);

    auto *title = panel->findChild<LTNodeDescriptionTitle *>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->title(), QStringLiteral("Transform Tools Parameter"));
    EXPECT_EQ(title->minimumHeight(), 19);
    EXPECT_EQ(title->maximumHeight(), 19);
    auto *outer = qobject_cast<QVBoxLayout *>(panel->layout());
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(outer->spacing(), 0);
    // The title sits above the inner layout that takes the parameter widget.
    ASSERT_EQ(outer->count(), 2);
    EXPECT_EQ(outer->itemAt(0)->widget(), title);
    ASSERT_NE(outer->itemAt(1)->layout(), nullptr);
    EXPECT_EQ(outer->itemAt(1)->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
}

// The panel shows the last parameter of the last active list; an active list without
// parameters offers none, so the one before it counts.
TEST_F(ToolPanelTest, ShowsTheLastParameterOfTheLastActiveList)
{
    struct Case
    {
        std::vector<int> active;
        const char *expectedName; // null: no widget, panel hidden
        int expectedListIndex;
    };
    const Case cases[] = {
        {{FakeToolContainer::Move}, "position", 0},
        {{FakeToolContainer::Rotate}, "rotation", 1},
        // Two active lists: the later one wins.
        {{FakeToolContainer::Move, FakeToolContainer::Scale}, "scale", 2},
        // The empty "pivot" list after "scale" adds no candidate.
        {{FakeToolContainer::Scale, FakeToolContainer::Pivot}, "scale", 2},
        {{FakeToolContainer::Pivot}, nullptr, -1},
        {{}, nullptr, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expectedName ? c.expectedName : "none");
        // Declared first: the panel must let go of the container before it goes.
        FakeToolContainer container(QStringLiteral("SRMMeshElementParams"));
        container.setActiveLists(c.active);
        OVSRMContainerWidget shown(&window);
        shown.setWidgetEnabled(true);
        shown.displayContainer(&container);

        LTParamAtom *atom = atomOf(shown);
        if (!c.expectedName) {
            EXPECT_EQ(atomCount(shown), 0);
            EXPECT_FALSE(shown.isVisible());
            continue;
        }
        ASSERT_NE(atom, nullptr);
        EXPECT_EQ(atom->parameter()->name(), QLatin1String(c.expectedName));
        EXPECT_EQ(atom->parameterListOffset(), c.expectedListIndex);
        // The container keeps its parameter: the widget must not delete it.
        EXPECT_FALSE(atom->ownsParameter());
        EXPECT_TRUE(shown.isVisible());
    }
}

TEST_F(ToolPanelTest, OnlyManipulatorSettingsGiveAWidget)
{
    struct Case
    {
        const char *name;
        bool shown;
    };
    const Case cases[] = {
        {"SRMObjectTransParams", true},
        {"SRM", true},
        // The prefix is case-sensitive and must begin the name.
        {"srmObjectTransParams", false},
        {"MySRMParams", false},
        {"ExtrudeParams", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeToolContainer container(QLatin1String(c.name));
        container.setActiveLists({FakeToolContainer::Move});
        OVSRMContainerWidget shown(&window);
        shown.setWidgetEnabled(true);
        shown.displayContainer(&container);
        EXPECT_EQ(atomCount(shown), c.shown ? 1 : 0);
        EXPECT_EQ(shown.isVisible(), c.shown);
        // Every displayed container is followed, shown or not.
        EXPECT_EQ(entriesOf(&container, &shown), 1);
    }
}

// The camera tool's container ("cameratool", exactly) leaves the panel as it was: same widget,
// still visible, the callback still on the first container and none on the camera's.
TEST_F(ToolPanelTest, CameraToolLeavesThePanelUntouched)
{
    struct Case
    {
        const char *name;
        bool untouched;
    };
    const Case cases[] = {
        {"cameratool", true},
        {"CameraTool", false},
        {"cameratool2", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OVSRMContainerWidget shown(&window);
        shown.setWidgetEnabled(true);
        FakeToolContainer transform(QStringLiteral("SRMObjectTransParams"));
        transform.setActiveLists({FakeToolContainer::Move});
        shown.displayContainer(&transform);
        LTParamAtom *before = atomOf(shown);
        ASSERT_NE(before, nullptr);

        // A camera container with an active list of its own, so that a panel that did not stop
        // at once would show something else.
        FakeToolContainer camera(QLatin1String(c.name));
        camera.setActiveLists({FakeToolContainer::Rotate});
        shown.displayContainer(&camera);

        if (c.untouched) {
            EXPECT_EQ(atomOf(shown), before);
            EXPECT_TRUE(shown.isVisible());
            EXPECT_EQ(entriesOf(&transform, &shown), 1);
            EXPECT_EQ(entriesOf(&camera, &shown), 0);
            // The panel still follows the first container: a switch of its list replaces the
            // widget.
            transform.setParamListState(FakeToolContainer::Move, false, false);
            transform.setParamListState(FakeToolContainer::Scale, true, true);
            ASSERT_NE(atomOf(shown), nullptr);
            EXPECT_EQ(atomOf(shown)->parameter(), transform.values(FakeToolContainer::Scale));
        } else {
            EXPECT_EQ(atomCount(shown), 0);
            EXPECT_FALSE(shown.isVisible());
            EXPECT_EQ(entriesOf(&transform, &shown), 0);
            EXPECT_EQ(entriesOf(&camera, &shown), 1);
        }
        shown.displayContainer(nullptr);
    }
}

TEST_F(ToolPanelTest, TheSameContainerTwiceKeepsOneCallbackAndRefreshesTheWidget)
{
    panel->setWidgetEnabled(true);
    srm.setActiveLists({FakeToolContainer::Move});
    panel->displayContainer(&srm);
    LTParamAtom *atom = atomOf(*panel);
    ASSERT_NE(atom, nullptr);
    ASSERT_EQ(numberEdits(atom).size(), 3);
    EXPECT_EQ(numberEdits(atom).at(0)->text(), QStringLiteral("0.000"));

    // The value changes while the container holds its notifications back: only the second
    // display can tell the widget.
    srm.blockSignals(true);
    srm.setFloatParam(QStringLiteral("position"), 5.0f, 0);
    EXPECT_EQ(numberEdits(atom).at(0)->text(), QStringLiteral("0.000"));
    panel->displayContainer(&srm);

    EXPECT_EQ(atomOf(*panel), atom);
    EXPECT_EQ(numberEdits(atom).at(0)->text(), QStringLiteral("5.000"));
    // (While blocked the container hands out its recording list; its own list counts after.)
    srm.blockSignals(false);
    EXPECT_EQ(entriesOf(&srm, panel), 1);
    EXPECT_EQ(atomOf(*panel), atom);
}

TEST_F(ToolPanelTest, SwitchingToAnotherToolsContainerMovesTheCallbackAndHides)
{
    panel->setWidgetEnabled(true);
    srm.setActiveLists({FakeToolContainer::Move});
    panel->displayContainer(&srm);
    ASSERT_TRUE(panel->isVisible());

    FakeToolContainer other(QStringLiteral("ExtrudeParams"));
    other.setActiveLists({FakeToolContainer::Move});
    panel->displayContainer(&other);
    EXPECT_EQ(entriesOf(&srm, panel), 0);
    EXPECT_EQ(entriesOf(&other, panel), 1);
    EXPECT_EQ(atomCount(*panel), 0);
    EXPECT_FALSE(panel->isVisible());

    // A change of the first container no longer reaches the panel.
    srm.setParamListState(FakeToolContainer::Rotate, true, true);
    EXPECT_EQ(atomCount(*panel), 0);

    // Another manipulator container: a widget on its own parameter.
    FakeToolContainer mesh(QStringLiteral("SRMMeshElementParams"));
    mesh.setActiveLists({FakeToolContainer::Rotate});
    panel->displayContainer(&mesh);
    EXPECT_EQ(entriesOf(&other, panel), 0);
    EXPECT_EQ(entriesOf(&mesh, panel), 1);
    ASSERT_NE(atomOf(*panel), nullptr);
    EXPECT_EQ(atomOf(*panel)->parameter(), mesh.values(FakeToolContainer::Rotate));
    EXPECT_TRUE(panel->isVisible());
    panel->displayContainer(nullptr);
}

TEST_F(ToolPanelTest, DisabledPanelStaysHiddenUntilEnabled)
{
    srm.setActiveLists({FakeToolContainer::Move});
    // Not enabled yet (the main window enables it once the work view is set up).
    panel->displayContainer(&srm);
    ASSERT_NE(atomOf(*panel), nullptr);
    EXPECT_FALSE(panel->isVisible());

    panel->setWidgetEnabled(true);
    EXPECT_TRUE(panel->isVisible());

    panel->setWidgetEnabled(false);
    EXPECT_FALSE(panel->isVisible());
    // Neither a refresh nor a new widget shows a disabled panel.
    panel->displayContainer(&srm);
    EXPECT_FALSE(panel->isVisible());
    srm.setParamListState(FakeToolContainer::Move, false, false);
    srm.setParamListState(FakeToolContainer::Rotate, true, true);
    ASSERT_NE(atomOf(*panel), nullptr);
    EXPECT_EQ(atomOf(*panel)->parameter(), srm.values(FakeToolContainer::Rotate));
    EXPECT_FALSE(panel->isVisible());

    panel->setWidgetEnabled(true);
    EXPECT_TRUE(panel->isVisible());

    // Enabled without a widget: nothing to show.
    panel->displayContainer(nullptr);
    panel->setWidgetEnabled(true);
    EXPECT_FALSE(panel->isVisible());
}

// Every change of the displayed container displays it again, unless the core blocks its
// focus-out handling (the main window does so while it rearranges the work view).
TEST_F(ToolPanelTest, FollowsTheActiveListUnlessTheCoreBlocks)
{
    struct Case
    {
        const char *label;
        bool withCore;
        bool blocked;
        bool followed;
    };
    const Case cases[] = {
        {"no core", false, false, true},
        {"core", true, false, true},
        {"core blocking", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        OVCore core(nullptr);
        core.setBlockFocusOutEvents(c.blocked);
        FakeToolContainer container(QStringLiteral("SRMObjectTransParams"));
        container.setActiveLists({FakeToolContainer::Move});
        OVSRMContainerWidget shown(&window);
        if (c.withCore)
            shown.setCore(&core);
        shown.setWidgetEnabled(true);
        shown.displayContainer(&container);
        LTParamAtom *first = atomOf(shown);
        ASSERT_NE(first, nullptr);

        // The tool switches from the move to the rotate settings.
        container.setParamListState(FakeToolContainer::Move, false, false);
        container.setParamListState(FakeToolContainer::Rotate, true, true);

        ASSERT_NE(atomOf(shown), nullptr);
        const Parameter *expected = c.followed ? container.values(FakeToolContainer::Rotate)
                                               : container.values(FakeToolContainer::Move);
        EXPECT_EQ(atomOf(shown)->parameter(), expected);
        EXPECT_EQ(atomOf(shown)->parameterListOffset(), c.followed ? 1 : 0);

        // A change of a value refreshes the same widget.
        LTParamAtom *current = atomOf(shown);
        container.setFloatParam(QStringLiteral("rotation"), 45.0f, 0);
        EXPECT_EQ(atomOf(shown), current);

        // Switching every list off leaves nothing to show.
        container.setParamListState(FakeToolContainer::Move, false, false);
        container.setParamListState(FakeToolContainer::Rotate, false, true);
        EXPECT_EQ(atomCount(shown), c.followed ? 0 : 1);
        EXPECT_EQ(shown.isVisible(), !c.followed);
        shown.setCore(nullptr);
    }
}

// The panel's entry goes with it; entries of other listeners before and after it stay, in order.
TEST_F(ToolPanelTest, DeletingThePanelLeavesNoCallbackEntry)
{
    int before = 0;
    int after = 0;
    srm.paramCallbacks().append({&foreignListener, &before});
    srm.setActiveLists({FakeToolContainer::Move});
    panel->setWidgetEnabled(true);
    panel->displayContainer(&srm);
    srm.paramCallbacks().append({&foreignListener, &after});
    ASSERT_EQ(srm.paramCallbacks().size(), 3);

    const void *gone = panel;
    delete panel;
    panel = nullptr;

    EXPECT_EQ(entriesOf(&srm, gone), 0);
    ASSERT_EQ(srm.paramCallbacks().size(), 2);
    EXPECT_EQ(srm.paramCallbacks().at(0).userData, &before);
    EXPECT_EQ(srm.paramCallbacks().at(1).userData, &after);
    // The parameters outlive the panel's widget, and a change reaches the others only.
    EXPECT_EQ(srm.setFloatParam(QStringLiteral("position"), 2.0f, 0), 1);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
}

// A tool deleted by the core takes its container along; the panel is told first
// (displayContainer(nullptr)) and then holds nothing of the container: no callback entry, no
// widget on its parameters. Whatever the panel does afterwards touches nothing that is gone (the
// sanitizer run of the tests reports any use of the freed container).
TEST_F(ToolPanelTest, LetsGoOfAToolContainerBeforeTheToolDies)
{
    auto tool = std::make_unique<FakeTool>();
    tool->container->setActiveLists({FakeToolContainer::Scale});
    panel->setWidgetEnabled(true);
    panel->displayContainer(tool->container.get());
    ASSERT_NE(atomOf(*panel), nullptr);

    panel->displayContainer(nullptr);
    EXPECT_EQ(entriesOf(tool->container.get(), panel), 0);
    EXPECT_EQ(atomCount(*panel), 0);
    EXPECT_FALSE(panel->isVisible());

    tool.reset();

    panel->paramChanged(nullptr);
    panel->setWidgetEnabled(false);
    panel->setWidgetEnabled(true);
    panel->setInDestruction(true);
    EXPECT_FALSE(panel->isVisible());
    delete panel;
    panel = nullptr;
}

// At shutdown the widget stops reacting to its parameter and to late signals of its controls.
TEST_F(ToolPanelTest, InDestructionReachesTheWidget)
{
    panel->setWidgetEnabled(true);
    srm.setActiveLists({FakeToolContainer::Move});
    panel->displayContainer(&srm);
    LTParamAtom *atom = atomOf(*panel);
    ASSERT_NE(atom, nullptr);
    ASSERT_EQ(numberEdits(atom).size(), 3);
    QLineEdit *x = numberEdits(atom).at(0);

    panel->setInDestruction(true);
    EXPECT_TRUE(atom->inDestruction());
    srm.setFloatParam(QStringLiteral("position"), 5.0f, 0);
    EXPECT_EQ(atomOf(*panel), atom);
    EXPECT_EQ(x->text(), QStringLiteral("0.000"));
    x->setText(QStringLiteral("9"));
    emit x->editingFinished();
    EXPECT_FLOAT_EQ(srm.position[0], 5.0f);

    panel->setInDestruction(false);
    EXPECT_FALSE(atom->inDestruction());
    srm.setFloatParam(QStringLiteral("position"), 6.0f, 0);
    EXPECT_EQ(x->text(), QStringLiteral("6.000"));
}

// The widget edits the tool's own parameter, which stays the container's.
TEST_F(ToolPanelTest, EditsInTheWidgetReachTheToolsParameter)
{
    panel->setWidgetEnabled(true);
    srm.setActiveLists({FakeToolContainer::Move});
    panel->displayContainer(&srm);
    LTParamAtom *atom = atomOf(*panel);
    ASSERT_NE(atom, nullptr);
    ASSERT_EQ(numberEdits(atom).size(), 3);

    QLineEdit *y = numberEdits(atom).at(1);
    y->setText(QStringLiteral("2.5"));
    QTest::keyClick(y, Qt::Key_Return);
    EXPECT_FLOAT_EQ(srm.position[0], 0.0f);
    EXPECT_FLOAT_EQ(srm.position[1], 2.5f);
    EXPECT_FLOAT_EQ(srm.position[2], 0.0f);
    EXPECT_EQ(atomOf(*panel), atom);
    EXPECT_EQ(y->text(), QStringLiteral("2.500"));
    EXPECT_EQ(srm.getParamByName(QStringLiteral("position")), atom->parameter());
}

// A tool may switch its settings when one of them is edited: the panel then replaces the widget
// from within the widget's own edit, and the widget goes only once its handler has returned.
TEST_F(ToolPanelTest, AnEditThatSwitchesTheToolsSettingsReplacesTheWidgetSafely)
{
    struct Switch
    {
        FakeToolContainer *container;
        bool done = false;
    } toolSwitch {&srm};
    const auto switchOnMove = [](IParameterContainer *, Parameter *changed, void *userData) {
        auto *sw = static_cast<Switch *>(userData);
        if (sw->done || changed != sw->container->values(FakeToolContainer::Move))
            return;
        sw->done = true;
        sw->container->setParamListState(FakeToolContainer::Move, false, false);
        sw->container->setParamListState(FakeToolContainer::Rotate, true, true);
    };
    srm.paramCallbacks().append({switchOnMove, &toolSwitch});
    panel->setWidgetEnabled(true);
    srm.setActiveLists({FakeToolContainer::Move});
    panel->displayContainer(&srm);
    QPointer<LTParamAtom> moveAtom = atomOf(*panel);
    ASSERT_FALSE(moveAtom.isNull());
    ASSERT_EQ(numberEdits(moveAtom).size(), 3);

    QLineEdit *x = numberEdits(moveAtom).at(0);
    x->setText(QStringLiteral("4"));
    QTest::keyClick(x, Qt::Key_Return);

    EXPECT_TRUE(toolSwitch.done);
    EXPECT_FLOAT_EQ(srm.position[0], 4.0f);
    ASSERT_NE(atomOf(*panel), nullptr);
    EXPECT_EQ(atomOf(*panel)->parameter(), srm.values(FakeToolContainer::Rotate));
    EXPECT_TRUE(panel->isVisible());
    // The replaced widget is out of the panel and goes with the deferred deletions.
    ASSERT_FALSE(moveAtom.isNull());
    EXPECT_NE(moveAtom->parentWidget(), panel);
    EXPECT_FALSE(moveAtom->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(moveAtom.isNull());
    panel->displayContainer(nullptr);
}

// A replaced widget whose deferred deletion has not come yet goes with the panel.
TEST_F(ToolPanelTest, DeletingThePanelTakesReplacedWidgetsAlong)
{
    panel->setWidgetEnabled(true);
    srm.setActiveLists({FakeToolContainer::Move});
    panel->displayContainer(&srm);
    QPointer<LTParamAtom> moveAtom = atomOf(*panel);
    ASSERT_FALSE(moveAtom.isNull());
    srm.setParamListState(FakeToolContainer::Move, false, false);
    srm.setParamListState(FakeToolContainer::Rotate, true, true);
    ASSERT_FALSE(moveAtom.isNull());
    EXPECT_NE(atomOf(*panel), moveAtom.data());

    delete panel;
    panel = nullptr;
    EXPECT_TRUE(moveAtom.isNull());
}

} // namespace
