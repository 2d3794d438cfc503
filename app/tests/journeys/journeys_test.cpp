// Whole user journeys through the main window: text processed in the Wordstage tab, objects
// selected with clicks in a view, grouped and ungrouped, moved, deleted, undone and redone,
// scenes made new, saved, opened again and opened from the recent files. Each journey runs twice:
// as it is, and with every step that adds to the history undone and redone at once.

#include "journeytest.h"

#include "ltf_ngobject.h"
#include "lton_descriptors.h"

#include <QFileInfo>
#include <QMenu>

namespace {

const QString SceneText = QStringLiteral("a red chair next to a table. a lamp on the table. 3 boxes "
                                         "in a row in front of the table.");

class Journey
    : public JourneyTest
    , public ::testing::WithParamInterface<bool>
{
protected:
    bool interleaved() const { return GetParam(); }

    // The names of the scene's top-level objects, sorted.
    QStringList topNames() const
    {
        QStringList names;
        for (LTNGObject *object : userObjects())
            names.append(object->name());
        names.sort();
        return names;
    }
};

std::string stepsName(const ::testing::TestParamInfo<bool> &info)
{
    return info.param ? "UndoRedoInterleaved" : "Straight";
}

INSTANTIATE_TEST_SUITE_P(Journeys, Journey, ::testing::Bool(), stepsName);

// The text scene is one object (related objects go into the object they relate to). Ungrouping
// it gives each object back to the user: one can be clicked alone and moved, and the scene can
// be made new and the saved one opened again.
TEST_P(Journey, TextSceneUngroupedMovedSavedAndOpened)
{
    LTNGObject *box = nullptr;
    VAZevir::Point boxStart;
    QStringList ungroupedNames;
    const QString saved = files.filePath(QStringLiteral("room.ovg"));

    runJourney(
        {
            {QStringLiteral("process the text"), [&] { processText(SceneText); },
                [&] {
                    ASSERT_NE(groupObject(), nullptr) << topNames().join(", ").toStdString();
                    EXPECT_EQ(historyCount(), 0);
                }},
            // Beside the lamp, on the table top.
            {QStringLiteral("click the table"), [&] { clickAt(-0.3f, 0.0f); },
                [&] {
                    ASSERT_EQ(window->core->selectedObjects().size(), 1);
                    EXPECT_EQ(window->core->selectedObject(), groupObject());
                }},
            {QStringLiteral("Object > Ungroup"),
                [&] { ASSERT_TRUE(chooseFromObjectMenu(window->ui.actionUngroup)); },
                [&] {
                    EXPECT_GT(userObjects().size(), 1);
                    ungroupedNames = topNames();
                    // The one-shot tool is over; what runs now is the selection's own tool.
                    const LTOVNodes::ToolDescriptor *tool
                        = window->core->currentToolDescriptor();
                    EXPECT_TRUE(!tool || tool->name != QStringLiteral("UnGroup"));
                }},
            {QStringLiteral("click one box"),
                [&] {
                    box = objectNamed(QStringLiteral("box"));
                    ASSERT_NE(box, nullptr) << topNames().join(", ").toStdString();
                    clickOn(box);
                },
                [&] {
                    ASSERT_EQ(window->core->selectedObjects().size(), 1);
                    box = window->core->selectedObject();
                    EXPECT_TRUE(box->name().startsWith(QStringLiteral("box"), Qt::CaseInsensitive))
                        << box->name().toStdString();
                    boxStart = centreOf(box);
                }},
            {QStringLiteral("move it one unit along x"),
                [&] {
                    trigger(window->moveAction);
                    dragFrom(boxStart[0], boxStart[1], 1.0f, 0.0f);
                },
                [&] {
                    LTNGObject *moved = window->core->selectedObject();
                    ASSERT_NE(moved, nullptr);
                    EXPECT_NEAR(centreOf(moved)[0], boxStart[0] + 1.0f, 0.05f);
                    EXPECT_NEAR(centreOf(moved)[1], boxStart[1], 0.05f);
                }},
            {QStringLiteral("undo the move"), [&] { trigger(window->undoAction); },
                [&] {
                    LTNGObject *moved = window->core->selectedObject();
                    ASSERT_NE(moved, nullptr);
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
                    prompts->pressButton(QMessageBox::Cancel);
                    trigger(window->ui.actionNew);
                },
                [&] {
                    EXPECT_EQ(topNames(), ungroupedNames);
                    EXPECT_TRUE(window->core->isModified());
                }},
            {QStringLiteral("File > New, saving first"),
                [&] {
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
                    EXPECT_EQ(topNames(), ungroupedNames);
                    EXPECT_TRUE(title().contains(QStringLiteral("room")));
                    EXPECT_FALSE(window->core->isModified());
                }},
        },
        interleaved());
}

} // namespace
