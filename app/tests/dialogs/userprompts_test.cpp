/*
 * Runs the prompt functions against scripted answers, so every answer comes from the test and not
 * from a user at a window. Each test that asks something puts a ScriptedPrompts on the stack,
 * queues its answers in the order the calls will come, calls the OVUserPrompts functions, and then
 * compares the returned values with the script and the recorded prompts with the arguments. The
 * current responder is state shared by all callers: a ScriptedPrompts takes that place while it
 * lives and gives it back at the end of its scope.
 */
#include "ovuserprompts.h"
#include "scriptedprompts.h"

#include <QDialog>

#include <gtest/gtest.h>

TEST(UserPrompts, QuestionsAndMessagesReachTheResponderWithTheirWording)
{
    ScriptedPrompts prompts;
    // Answers are handed out in the order they were queued: No goes to the question, Ok to the
    // message.
    prompts.pressButton(QMessageBox::No);
    prompts.pressButton(QMessageBox::Ok);

    EXPECT_EQ(OVUserPrompts::question(nullptr, "Save?", "The scene was changed.",
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes),
        QMessageBox::No);
    EXPECT_EQ(
        OVUserPrompts::message(nullptr, QMessageBox::Warning, "Skin", "Restart."), QMessageBox::Ok);

    // Fatal on purpose of indexing: at(0) and at(1) below need both records to exist.
    ASSERT_EQ(prompts.prompts().size(), 2);
    const OVPrompt &question = prompts.prompts().at(0);
    EXPECT_EQ(question.kind, OVPrompt::Question);
    EXPECT_EQ(question.title, QString("Save?"));
    EXPECT_EQ(question.text, QString("The scene was changed."));
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(question.defaultButton, QMessageBox::Yes);
    const OVPrompt &message = prompts.prompts().at(1);
    EXPECT_EQ(message.kind, OVPrompt::Message);
    EXPECT_EQ(message.icon, QMessageBox::Warning);
}

TEST(UserPrompts, FileChoicesGiveThePathAndTheChosenFilterOnlyWhenAFileWasChosen)
{
    ScriptedPrompts prompts;
    prompts.chooseFile("/tmp/a.png", "PNG (*.png)");
    // The empty path plays a cancelled dialog, and the JPG filter queued with it must not reach
    // the caller.
    prompts.chooseFile(QString(), "JPG (*.jpg)");
    prompts.chooseFile("/tmp/folder");

    // Starts as TIFF, so finding PNG afterwards proves that the call wrote it.
    QString filter = "TIFF (*.tif)";
    EXPECT_EQ(
        OVUserPrompts::saveFileName(nullptr, "Save", "/tmp", "PNG (*.png);;TIFF (*.tif)", &filter),
        QString("/tmp/a.png"));
    EXPECT_EQ(filter, QString("PNG (*.png)"));
    // Nothing chosen: the caller's filter is not touched.
    EXPECT_TRUE(OVUserPrompts::openFileName(nullptr, "Open", "/tmp", "*", &filter).isEmpty());
    EXPECT_EQ(filter, QString("PNG (*.png)"));
    EXPECT_EQ(OVUserPrompts::existingDirectory(nullptr, "Folder", "/"), QString("/tmp/folder"));

    ASSERT_EQ(prompts.prompts().size(), 3);
    EXPECT_EQ(prompts.prompts().at(0).kind, OVPrompt::SaveFile);
    EXPECT_EQ(prompts.prompts().at(0).filter, QString("PNG (*.png);;TIFF (*.tif)"));
    EXPECT_EQ(prompts.prompts().at(1).kind, OVPrompt::OpenFile);
    EXPECT_EQ(prompts.prompts().at(2).kind, OVPrompt::Directory);
}

TEST(UserPrompts, TextQueriesTellAcceptedFromCancelled)
{
    ScriptedPrompts prompts;
    prompts.enterText("sequence_");
    prompts.cancelText();

    bool accepted = false;
    EXPECT_EQ(OVUserPrompts::text(nullptr, "Name", "Base name:", "frame_", &accepted),
        QString("sequence_"));
    EXPECT_TRUE(accepted);
    // A text query records its initial text in the folder field.
    EXPECT_EQ(prompts.prompts().at(0).folder, QString("frame_"));
    // accepted is still true from the call before, so the false below must have been written by
    // the cancelled query.
    EXPECT_TRUE(OVUserPrompts::text(nullptr, "Name", "Base name:", "frame_", &accepted).isEmpty());
    EXPECT_FALSE(accepted);
}

TEST(UserPrompts, DialogsRunThroughTheResponderAndANullDialogIsRejected)
{
    ScriptedPrompts prompts;
    prompts.finishDialog(QDialog::Accepted);
    QDialog dialog;
    dialog.setWindowTitle("Welcome");
    EXPECT_EQ(OVUserPrompts::execDialog(&dialog), int(QDialog::Accepted));
    EXPECT_EQ(prompts.prompts().at(0).dialog, &dialog);
    EXPECT_EQ(prompts.prompts().at(0).title, QString("Welcome"));
    EXPECT_EQ(OVUserPrompts::execDialog(nullptr), int(QDialog::Rejected));
    // The count stays at 1 because the null dialog was turned down without asking the responder.
    EXPECT_EQ(prompts.prompts().size(), 1);
}

TEST(UserPrompts, ScopedRespondersNestAndRestoreTheOuterOne)
{
    EXPECT_EQ(OVUserPrompts::responder(), nullptr);
    {
        ScriptedPrompts outer;
        {
            ScriptedPrompts inner;
            EXPECT_EQ(OVUserPrompts::responder(), &inner);
        }
        EXPECT_EQ(OVUserPrompts::responder(), &outer);
    }
    EXPECT_EQ(OVUserPrompts::responder(), nullptr);
}
