// Whole user journeys through the main window: text processed in the Wordstage tab, objects
// selected with clicks in a view, grouped and ungrouped, moved, deleted, undone and redone,
// scenes made new, saved, opened again and opened from the recent files, the project browser's
// object panel following the selection. Each journey runs twice: as it is, and with every step
// that adds to the history undone and redone at once.

#include "journeytest.h"
#include "projectbrowsertestaccess.h"

#include "itracer.h"
#include "ovnlputilities.h"

#include "ltf_ngobject.h"
#include "ltparamatom.h"
#include "ltparamcrucial.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "lton_descriptors.h"
#include "lton_generators.h"
#include "lton_geometricnode.h"
#include "lton_graphutils.h"
#include "lton_ovnode.h"

#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>
#include <QUuid>

namespace {

// Each test hands runJourney() a list of steps, each a name, an action that drives the window as a
// user would, and a check of what the window then holds. Values found in one step, such as names
// and centres, go into locals of the test, and the lambdas of later steps read them by reference,
// so the order of the steps matters. Answers to questions and file dialogs are given to prompts
// before the action that brings them up. The checks read the scene through userObjects(), the
// core's selection and the undo history rather than through the widgets that were clicked.
// SceneText is shared by two tests that also rely on where its table stands.
const QString SceneText
    = QStringLiteral("a red chair next to a table. a lamp on the table. 3 boxes "
                     "in a row in front of the table.");

// The bool parameter is the only difference between the two runs of a test. GoogleTest builds a
// new fixture for each run, so no member value passes from the straight run to the interleaved
// one.
class Journey : public JourneyTest, public ::testing::WithParamInterface<bool>
{
protected:
    // GetParam() is valid only while a parameterised test runs. Each test passes the result on as
    // the last argument of runJourney().
    bool interleaved() const { return GetParam(); }

    // The names of the scene's top-level objects, sorted.
    QStringList topNames() const
    {
        QStringList names;
        for (LTNGObject *object : userObjects())
            names.append(object->name());
        // The lists are compared with == between steps, so the order in which the objects are held
        // must not count. Equal names stay in the list as often as they occur, so a doubled object
        // makes the comparison fail too.
        names.sort();
        return names;
    }
};

// GoogleTest appends this to the test's name, as in
// Journeys/Journey.NewOpenSaveAsOpenRecent/Straight. The names must be unique within the suite and
// hold no spaces or dashes.
std::string stepsName(const ::testing::TestParamInfo<bool> &info)
{
    return info.param ? "UndoRedoInterleaved" : "Straight";
}

// Bool() gives false and then true, so a TEST_P added to this fixture gets both runs without
// further work.
INSTANTIATE_TEST_SUITE_P(Journeys, Journey, ::testing::Bool(), stepsName);

// The first graph named name at any depth below graph, or null.
LTNodes::NodeGraph *graphNamed(LTNodes::NodeGraph *graph, const QString &name)
{
    // A null graph gives null without a search, so the result of one lookup can be handed to the
    // next.
    LTNodes::Node *found = graph ? OVNLPUtilities::findNodeByName(graph, name) : nullptr;
    return found ? found->toNodeGraph() : nullptr;
}

// The text scene is one object (related objects go into the object they relate to). Ungrouping
// it gives each object back to the user: one can be clicked alone and moved, and the scene can
// be made new and the saved one opened again.
TEST_P(Journey, TextSceneUngroupedMovedSavedAndOpened)
{
    // These locals are declared ahead of runJourney() because the steps share them: one step's
    // check fills them in and later steps read them.
    LTNGObject *box = nullptr;
    VAZevir::Point boxStart;
    QStringList ungroupedNames;
    const QString saved = files.filePath(QStringLiteral("room.ovg"));

    runJourney(
        {
            {QStringLiteral("process the text"), [&] { processText(SceneText); },
                [&] {
                    // An ASSERT leaves only the lambda it stands in. It guards the lines below it
                    // here, and the names in the message show what the text made instead of a
                    // group.
                    ASSERT_NE(groupObject(), nullptr) << topNames().join(", ").toStdString();
                    // The text's scene is the one step of the history.
                    EXPECT_EQ(historyCount(), 1);
                }},
            // Beside the lamp, on the table top.
            {QStringLiteral("click the table"), [&] { clickAt(-0.3f, 0.0f); },
                [&] {
                    ASSERT_EQ(window->core->selectedObjects().size(), 1);
                    // The click lands on the table alone, yet the whole group must be selected,
                    // since the table is not an object of its own until the group is taken apart.
                    EXPECT_EQ(window->core->selectedObject(), groupObject());
                }},
            {QStringLiteral("Object > Ungroup"),
                [&] { ASSERT_TRUE(chooseFromObjectMenu(window->ui.actionUngroup)); },
                [&] {
                    EXPECT_GT(userObjects().size(), 1);
                    // These names are the reference for two later checks: after the cancelled File
                    // > New, and after the saved scene is opened again.
                    ungroupedNames = topNames();
                    // The one-shot tool is over; what runs now is the selection's own tool.
                    const LTOVNodes::ToolDescriptor *tool = window->core->currentToolDescriptor();
                    // No tool at all is as good as another tool here; only a descriptor still
                    // named "UnGroup" fails. The null test comes first because the name is read
                    // through the pointer.
                    EXPECT_TRUE(!tool || tool->name != QStringLiteral("UnGroup"));
                }},
            {QStringLiteral("click one box"),
                [&] {
                    // The name only serves to find a place to click. Which object the click really
                    // took is read back from the selection in the check.
                    box = objectNamed(QStringLiteral("box"));
                    ASSERT_NE(box, nullptr) << topNames().join(", ").toStdString();
                    clickOn(box);
                },
                [&] {
                    ASSERT_EQ(window->core->selectedObjects().size(), 1);
                    // From here on box is the object that was hit, whichever one that is, so the
                    // name test below asks only for the beginning "box" in any case; "box 2"
                    // passes as well.
                    box = window->core->selectedObject();
                    EXPECT_TRUE(box->name().startsWith(QStringLiteral("box"), Qt::CaseInsensitive))
                        << box->name().toStdString();
                    // The centre is taken before the move. The drag starts from it, and the checks
                    // of the move, its undo and its redo all measure from it.
                    boxStart = centreOf(box);
                }},
            {QStringLiteral("move it one unit along x"),
                [&] {
                    // The move tool has to be active before the drag. The last two arguments of
                    // dragFrom() are the distance, not the end point: a box centred at x = 2 is
                    // dragged by 1 and should end at x = 3.
                    trigger(window->moveAction);
                    dragFrom(boxStart[0], boxStart[1], 1.0f, 0.0f);
                },
                [&] {
                    // The object is taken from the selection again instead of from box, so the
                    // check does not rely on an address kept from an earlier step.
                    LTNGObject *moved = window->core->selectedObject();
                    ASSERT_NE(moved, nullptr);
                    // The tolerance leaves room for a small error in the drag but is far below the
                    // one unit moved: from x = 2, anything between 2.95 and 3.05 passes, and a box
                    // that stayed at 2 fails.
                    EXPECT_NEAR(centreOf(moved)[0], boxStart[0] + 1.0f, 0.05f);
                    EXPECT_NEAR(centreOf(moved)[1], boxStart[1], 0.05f);
                }},
            {QStringLiteral("undo the move"), [&] { trigger(window->undoAction); },
                [&] {
                    LTNGObject *moved = window->core->selectedObject();
                    ASSERT_NE(moved, nullptr);
                    // The selection must survive the undo, and the box must be back at its start;
                    // a move that was not undone would be a whole unit off.
                    EXPECT_NEAR(centreOf(moved)[0], boxStart[0], 0.05f);
                }},
            {QStringLiteral("redo the move"), [&] { trigger(window->redoAction); },
                [&] {
                    LTNGObject *moved = window->core->selectedObject();
                    ASSERT_NE(moved, nullptr);
                    EXPECT_NEAR(centreOf(moved)[0], boxStart[0] + 1.0f, 0.05f);
                }},
            {QStringLiteral("File > New, cancelled at the save question"),
                [&] {
                    // The answer must be in place before trigger(), which brings the question up.
                    prompts->pressButton(QMessageBox::Cancel);
                    trigger(window->ui.actionNew);
                },
                [&] {
                    EXPECT_EQ(topNames(), ungroupedNames);
                    // Cancelling must leave the changes unsaved, and the next step needs that: its
                    // File > New has to ask the save question once more.
                    EXPECT_TRUE(window->core->isModified());
                }},
            {QStringLiteral("File > New, saving first"),
                [&] {
                    // One trigger leads to two prompts here. The scene has no file yet, so
                    // answering Save leads on to a file dialog, which needs its own answer.
                    prompts->pressButton(QMessageBox::Save);
                    prompts->chooseFile(saved);
                    trigger(window->ui.actionNew);
                },
                [&] {
                    EXPECT_TRUE(QFileInfo::exists(saved));
                    EXPECT_TRUE(userObjects().isEmpty()) << topNames().join(", ").toStdString();
                    EXPECT_EQ(historyCount(), 0);
                    EXPECT_TRUE(title().contains(QStringLiteral("Untitled")));
                }},
            {QStringLiteral("File > Open the saved scene"),
                [&] {
                    prompts->chooseFile(saved);
                    trigger(window->ui.actionOpen);
                },
                [&] {
                    // The file was saved from the ungrouped scene, so the separate names must come
                    // back and not the one group the text made. Only the names are compared, not
                    // the positions.
                    EXPECT_EQ(topNames(), ungroupedNames);
                    EXPECT_TRUE(title().contains(QStringLiteral("room")));
                    EXPECT_FALSE(window->core->isModified());
                }},
        },
        interleaved());
}

// Two objects made one group and taken apart again, grouped once more, the whole history undone
// and redone; then one object deleted and brought back.
TEST_P(Journey, GroupUngroupGroupUndoAllRedoAllDeleteUndo)
{
    QStringList separate;
    // The value -1 is no index of the history; it stands until the second grouping stores the real
    // one.
    int groupedIndex = -1;
    VAZevir::Point first;
    VAZevir::Point second;
    VAZevir::Point third;
    // The plain click starts a new selection and the click with Shift adds to it, so their order
    // matters. The two points are read when the lambda runs, after the first step has set them.
    const auto selectTwo = [&] {
        clickAt(first[0], first[1]);
        clickAt(second[0], second[1], Qt::ShiftModifier);
    };
    // Three boxes with two of them grouped leave two top-level objects, the group and the third
    // box, and the group must hold exactly the two that were selected.
    const auto expectOneGroup = [&] {
        ASSERT_EQ(userObjects().size(), 2) << topNames().join(", ").toStdString();
        ASSERT_NE(groupObject(), nullptr);
        EXPECT_EQ(groupObject()->getChildObjectList(false).size(), 2);
    };
    runJourney(
        {
            {QStringLiteral("process three boxes"),
                [&] { processText(QStringLiteral("3 boxes in a row.")); },
                [&] {
                    separate = topNames();
                    ASSERT_EQ(separate.size(), 3) << separate.join(", ").toStdString();
                    // The centres are taken while the boxes are separate. Later steps click on
                    // these points instead of looking the boxes up by name, which works because
                    // nothing in this journey moves them.
                    first = centreOf(objectNamed(QStringLiteral("box 1")));
                    second = centreOf(objectNamed(QStringLiteral("box 2")));
                    third = centreOf(objectNamed(QStringLiteral("box 3")));
                }},
            {QStringLiteral("click the first box, shift-click the second"), selectTwo,
                [&] { EXPECT_EQ(window->core->selectedObjects().size(), 2); }},
            {QStringLiteral("Object > Group"),
                [&] { ASSERT_TRUE(chooseFromObjectMenu(window->ui.actionGroup)); }, expectOneGroup},
            // A click takes the box made from its template; a second click on the same spot the
            // group around it.
            {QStringLiteral("click the first box twice, Object > Ungroup"),
                [&] {
                    clickAt(first[0], first[1]);
                    clickAt(first[0], first[1]);
                    // This makes sure that Ungroup gets the group. With only the inner box
                    // selected, the menu action would be applied to the wrong object.
                    ASSERT_EQ(window->core->selectedObject(), groupObject());
                    ASSERT_TRUE(chooseFromObjectMenu(window->ui.actionUngroup));
                },
                [&] { EXPECT_EQ(topNames(), separate); }},
            {QStringLiteral("select both again, Object > Group"),
                [&] {
                    selectTwo();
                    ASSERT_TRUE(chooseFromObjectMenu(window->ui.actionGroup));
                    // This is the top of the history before everything is undone, and the place
                    // that "redo all" must reach again.
                    groupedIndex = historyIndex();
                },
                expectOneGroup},
            // Back to the text's scene, whose own step stays.
            {QStringLiteral("undo all the edits"),
                [&] {
                    // The index stops the loop at 1, with the text's own step still done. The test
                    // of the action ends it when nothing can be undone, so a history that gets
                    // stuck fails in the check below instead of looping forever.
                    while (window->undoAction->isEnabled() && historyIndex() > 1)
                        trigger(window->undoAction);
                },
                [&] {
                    EXPECT_EQ(historyIndex(), 1);
                    EXPECT_EQ(topNames(), separate);
                }},
            {QStringLiteral("redo all"),
                [&] {
                    // Redo stays possible up to the old top because no new command was pushed
                    // after the undos; a new one would have dropped the undone steps.
                    while (window->redoAction->isEnabled())
                        trigger(window->redoAction);
                },
                [&] {
                    EXPECT_EQ(historyIndex(), groupedIndex);
                    expectOneGroup();
                }},
            {QStringLiteral("click the third box, Edit > Delete"),
                [&] {
                    clickAt(third[0], third[1]);
                    // The third box is outside the group, so a single click takes it. The check
                    // stands before the deletion so that a missed click is reported here and not
                    // as a wrong deletion.
                    ASSERT_EQ(window->core->selectedObjects().size(), 1);
                    trigger(window->ui.actionDelete);
                },
                [&] {
                    // Of the group and the third box only the group is left, and the deleted box
                    // must not linger in the selection.
                    EXPECT_EQ(userObjects().size(), 1) << topNames().join(", ").toStdString();
                    EXPECT_TRUE(window->core->selectedObjects().isEmpty());
                }},
            {QStringLiteral("undo the deletion"), [&] { trigger(window->undoAction); },
                [&] { expectOneGroup(); }},
        },
        interleaved());
}

// The project browser's object panel, on its "Nodes" tab, follows the selection: nothing is made
// for it while the "Properties" tab is in front; shown, the tab has the selected box's panel, the
// next clicked box's at once, and after File > New the camera's.
TEST_P(Journey, TheObjectPanelFollowsTheSelectionOnceItsTabIsShown)
{
    using Access = OVProjectBrowserTestAccess;
    Ui::OVProjectBrowser *browserForm = Access::form(*window->projectBrowser);
    // The panel is asked for anew at each use: it is null until the "Nodes" tab has been shown,
    // and a pointer kept from one step might not be the panel of the next.
    const auto panel = [&] { return Access::crucialPanel(*window->projectBrowser); };
    // The shown panel has rows of the selected object's nodes only.
    const auto expectPanelOfSelection = [&] {
        LTParamCrucial *shown = panel();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
        LTNGObject *selected = window->core->selectedObject();
        ASSERT_NE(selected, nullptr);
        // Without this the loop below would pass on an empty panel, having nothing to compare.
        ASSERT_FALSE(shown->atoms().isEmpty());
        for (LTParamAtom *atom : shown->atoms()) {
            // The test goes one way: each row must belong to the selected object, but a node of
            // that object without a row is no failure. Rows left over from the box selected before
            // would fail here.
            EXPECT_TRUE(selected->containsNode(atom->node(), false))
                << qPrintable(selected->name());
        }
    };
    VAZevir::Point first;
    VAZevir::Point second;
    runJourney(
        {
            {QStringLiteral("process three boxes, the Properties tab in front"),
                [&] {
                    // The tab is put in front before the text makes any object, so the null panel
                    // checked below cannot be a leftover from the other tab.
                    browserForm->tabWidget->setCurrentWidget(browserForm->propertiesTabPage);
                    processText(QStringLiteral("3 boxes in a row."));
                },
                [&] {
                    ASSERT_EQ(userObjects().size(), 3) << topNames().join(", ").toStdString();
                    first = centreOf(objectNamed(QStringLiteral("box 1")));
                    second = centreOf(objectNamed(QStringLiteral("box 2")));
                    EXPECT_EQ(panel(), nullptr);
                }},
            {QStringLiteral("click the first box"), [&] { clickAt(first[0], first[1]); },
                [&] {
                    EXPECT_EQ(window->core->selectedObject(), objectNamed(QStringLiteral("box 1")));
                    // Selecting an object is not enough to make the panel while its tab is hidden.
                    EXPECT_EQ(panel(), nullptr);
                }},
            {QStringLiteral("show the Nodes tab"),
                [&] {
                    browserForm->tabWidget->setCurrentWidget(browserForm->nodesTabPage);
                    // Work that the change of tab has put into the event queue gets done before
                    // the check looks for the panel.
                    runPendingEvents();
                },
                expectPanelOfSelection},
            {QStringLiteral("click the second box"), [&] { clickAt(second[0], second[1]); },
                [&] {
                    EXPECT_EQ(window->core->selectedObject(), objectNamed(QStringLiteral("box 2")));
                    expectPanelOfSelection();
                }},
            {QStringLiteral("File > New, discarding the boxes"),
                [&] {
                    prompts->pressButton(QMessageBox::Discard);
                    trigger(window->ui.actionNew);
                },
                [&] {
                    EXPECT_TRUE(userObjects().isEmpty()) << topNames().join(", ").toStdString();
                    // There are no user objects now, but this check still needs a selected object
                    // and a panel with rows: the camera counts as selected without being one of
                    // userObjects().
                    expectPanelOfSelection();
                }},
        },
        interleaved());
}

// The same text processed twice gives the same scene once; a second text after the scene was
// edited replaces it; text processed after Ungroup replaces the ungrouped scene.
TEST_P(Journey, TextProcessedAgainAfterEditsAndAfterUngroup)
{
    QStringList first;
    runJourney(
        {
            {QStringLiteral("process the text"), [&] { processText(SceneText); },
                [&] {
                    first = topNames();
                    ASSERT_FALSE(first.isEmpty());
                }},
            // The text's scene is unsaved work: the new scene asks first.
            {QStringLiteral("process the same text again, discarding the first text's scene"),
                [&] {
                    prompts->pressButton(QMessageBox::Discard);
                    processText(SceneText);
                },
                [&] { EXPECT_EQ(topNames(), first); }},
            {QStringLiteral("click the table, Object > Ungroup"),
                [&] {
                    clickAt(-0.3f, 0.0f);
                    ASSERT_TRUE(chooseFromObjectMenu(window->ui.actionUngroup));
                },
                [&] { EXPECT_GT(userObjects().size(), 1); }},
            {QStringLiteral("process the text once more, discarding the ungrouped scene"),
                [&] {
                    prompts->pressButton(QMessageBox::Discard);
                    processText(SceneText);
                },
                [&] {
                    EXPECT_EQ(topNames(), first);
                    // The text over the ungrouped scene goes on top of the history: two texts,
                    // the ungroup, this text.
                    EXPECT_EQ(historyCount(), 4);
                    // The commands are numbered from 0, so with a count of 4 the newest one is
                    // text(3).
                    EXPECT_EQ(window->core->undoStack()->text(historyCount() - 1),
                        QStringLiteral("Process Language"));
                }},
            {QStringLiteral("move the scene"),
                [&] {
                    // The text has made one object again, so the click on the table takes the
                    // whole scene, and the drag moves all of it two units along y.
                    clickAt(-0.3f, 0.0f);
                    ASSERT_EQ(window->core->selectedObjects().size(), 1);
                    trigger(window->moveAction);
                    dragFrom(-0.3f, 0.0f, 0.0f, 2.0f);
                },
                [&] { EXPECT_TRUE(window->core->isModified()); }},
            {QStringLiteral("process another text, discarding the moved scene"),
                [&] {
                    prompts->pressButton(QMessageBox::Discard);
                    processText(QStringLiteral("a lamp."));
                },
                [&] { EXPECT_EQ(topNames(), QStringList {QStringLiteral("lamp")}); }},
        },
        interleaved());
}

// A house and a tree on a landscape, from the starter library: each stands on ground levelled
// under its footprint by the spot of its own "Flat Area".
TEST_P(Journey, ObjectsOnALandscapeStandOnLevelledGround)
{
    // The nodes are looked up by these type ids and not by name: the first finds the spot inside a
    // "Flat Area", the second the generator inside the terrain.
    const QUuid spotType(QStringLiteral("0d5d54c9-23b9-4680-a699-b309c497d0bf"));
    const QUuid terrainType(QStringLiteral("ee0593ba-7fa7-45a3-92b9-8f68cb39bb47"));
    // Three things have to agree for the house and for the tree: the box around its shapes, the
    // size and level set on its spot, and the heights the terrain really gets under that box.
    const auto standOnLevelledGround = [&] {
        LTNGObject *terrain = objectNamed(QStringLiteral("terrain"));
        ASSERT_NE(terrain, nullptr) << topNames().join(", ").toStdString();
        LTNodes::Node *generator = terrain->nodeGraph()->findFirstNode(terrainType, true);
        ASSERT_NE(generator, nullptr);
        // The tracer's graph is brought up to date before any box or height is read below.
        window->core->tracer()->graph()->renew();
        window->core->tracer()->graph()->updateTransPaths();
        const LTNodes::Terminal *heightInput = generator->getTerminal(QStringLiteral("height_map"));
        // With exactly one connection, index 0 below is valid and is the only source of the
        // terrain's height.
        ASSERT_EQ(heightInput->numConnections(), 1);
        auto *source = dynamic_cast<LTOVNodes::OVNode *>(heightInput->connectedToHost(0));
        // The source may be of another node class, or a node that is no such generator. Both cases
        // end as null and are caught by the one check that follows.
        const LTOVNodes::Base1DGenerator *heights = source ? source->toBase1DGenerator() : nullptr;
        ASSERT_NE(heights, nullptr);
        for (const char *name : {"house", "tree"}) {
            SCOPED_TRACE(name);
            LTNodes::NodeGraph *graph = graphNamed(terrain->nodeGraph(), QLatin1String(name));
            ASSERT_NE(graph, nullptr);
            LTNodes::NodeGraph *area = graphNamed(graph, QStringLiteral("Flat Area"));
            ASSERT_NE(area, nullptr);
            LTNodes::Node *spot = area->findFirstNode(spotType, true);
            ASSERT_NE(spot, nullptr);
            // The "Flat Area" lies inside the object's own graph, so it is left out; the box then
            // measures the house or tree alone, and the spot is compared with something other than
            // itself.
            const VAZevir::BoundingBox box = CoreTest::shapesBoxWithout(graph, area);
            VAZevir::IParameterContainer *parameters = spot->paramContainer();
            EXPECT_NEAR(parameters->getFloatParam(QStringLiteral("size"), 0), box.span(0), 1e-3f);
            EXPECT_NEAR(parameters->getFloatParam(QStringLiteral("size"), 1), box.span(1), 1e-3f);
            // The lowest point of the shapes must lie at the level of the spot, so that the object
            // neither floats above the ground nor sinks into it.
            EXPECT_NEAR(box.min.z(), parameters->getFloatParam(QStringLiteral("level"), 0), 1e-3f);
            for (int i = 0; i <= 2; ++i) {
                for (int j = 0; j <= 2; ++j) {
                    // The steps 0, 1 and 2 give the near edge, the middle and the far edge. A box
                    // from x = 2 with a span of 4 is sampled at 2, 4 and 6, and with y that makes
                    // nine points, corners included. The float() keeps the half from being cut to
                    // 0.
                    const float x = box.min.x() + box.span(0) * float(i) / 2;
                    const float y = box.min.y() + box.span(1) * float(j) / 2;
                    const float uv[2] = {x, y};
                    // The same x and y go in as the point and as the uv pair, so both describe one
                    // place on the ground.
                    EXPECT_NEAR(heights->getSample(VAZevir::Point(x, y, 0.0f), uv, nullptr),
                        box.min.z(), 1e-3f)
                        << "at " << x << ", " << y;
                }
            }
        }
    };
    runJourney(
        {
            {QStringLiteral("process a house and a tree on a landscape"),
                [&] {
                    processText(
                        QStringLiteral("a house on a landscape. a tree on the landscape."));
                },
                standOnLevelledGround},
        },
        interleaved());
}

// Scenes saved under two names, made new, opened from the recent files and from the Open
// dialog, with and without unsaved changes.
TEST_P(Journey, NewOpenSaveAsOpenRecent)
{
    const QString first = files.filePath(QStringLiteral("first.ovg"));
    const QString second = files.filePath(QStringLiteral("second.ovg"));
    const auto modify = [&] {
        clickOn(userObjects().value(0));
        trigger(window->moveAction);
        // The centre is read at each call because the chair has been moved by earlier steps; a
        // stored point could miss it. This lets the same lambda serve every move in the journey.
        const VAZevir::Point centre = centreOf(userObjects().value(0));
        dragFrom(centre[0], centre[1], 1.0f, 0.0f);
    };
    runJourney(
        {
            {QStringLiteral("process a text, File > Save As"),
                [&] {
                    processText(QStringLiteral("a chair."));
                    prompts->chooseFile(first);
                    trigger(window->ui.actionSaveAs);
                },
                [&] {
                    EXPECT_TRUE(QFileInfo::exists(first));
                    // The next step relies on this: its File > New is given no answer for a save
                    // question, because a saved scene should not ask one.
                    EXPECT_FALSE(window->core->isModified());
                    EXPECT_TRUE(title().contains(QStringLiteral("first")));
                }},
            {QStringLiteral("File > New, nothing to save"), [&] { trigger(window->ui.actionNew); },
                [&] {
                    EXPECT_TRUE(userObjects().isEmpty());
                    EXPECT_TRUE(title().contains(QStringLiteral("Untitled")));
                }},
            {QStringLiteral("File > first.ovg from the recent files"),
                [&] { trigger(window->ui.actionRecentFile1); },
                [&] {
                    EXPECT_EQ(topNames(), QStringList {QStringLiteral("chair")});
                    EXPECT_TRUE(title().contains(QStringLiteral("first")));
                    // An opened file starts with an empty history, which is what tells a real
                    // opening from a refused one in the steps below.
                    EXPECT_EQ(historyCount(), 0);
                }},
            {QStringLiteral("move the chair"), modify,
                [&] { EXPECT_TRUE(window->core->isModified()); }},
            {QStringLiteral("the recent file again, cancelled at the save question"),
                [&] {
                    prompts->pressButton(QMessageBox::Cancel);
                    trigger(window->ui.actionRecentFile1);
                },
                [&] {
                    EXPECT_TRUE(window->core->isModified());
                    // The move is still in the history. Had the file been opened in spite of the
                    // cancel, the count would be 0.
                    EXPECT_GT(historyCount(), 0);
                }},
            {QStringLiteral("File > Save As second.ovg"),
                [&] {
                    prompts->chooseFile(second);
                    trigger(window->ui.actionSaveAs);
                },
                [&] {
                    EXPECT_TRUE(QFileInfo::exists(second));
                    EXPECT_FALSE(window->core->isModified());
                    EXPECT_TRUE(title().contains(QStringLiteral("second")));
                    // The newest file comes first: saving second.ovg pushes first.ovg down to the
                    // second entry.
                    EXPECT_EQ(window->ui.actionRecentFile1->data().toString(), second);
                    EXPECT_EQ(window->ui.actionRecentFile2->data().toString(), first);
                }},
            {QStringLiteral("move the chair again"), modify,
                [&] { EXPECT_TRUE(window->core->isModified()); }},
            {QStringLiteral("File > Open first.ovg, discarding the move"),
                [&] {
                    prompts->chooseFile(first);
                    // Both prompts of this one action are answered ahead: the question about the
                    // unsaved move and the dialog that asks for the file.
                    prompts->pressButton(QMessageBox::Discard);
                    trigger(window->ui.actionOpen);
                },
                [&] {
                    EXPECT_TRUE(title().contains(QStringLiteral("first")));
                    EXPECT_FALSE(window->core->isModified());
                    EXPECT_EQ(historyCount(), 0);
                }},
            {QStringLiteral("move the chair, File > second.ovg from the recent files, saving"),
                [&] {
                    modify();
                    prompts->pressButton(QMessageBox::Save);
                    // Opening first.ovg in the step before put it at the head of the recent files,
                    // so second.ovg is now the second entry. The move is saved into first.ovg,
                    // which the scene already has as its file, so no file name is given to
                    // prompts.
                    trigger(window->ui.actionRecentFile2);
                },
                [&] {
                    EXPECT_TRUE(title().contains(QStringLiteral("second")));
                    EXPECT_FALSE(window->core->isModified());
                }},
        },
        interleaved());
}

} // namespace
