/*
 * Runs the OVUserPrompts calls with no user present, by letting a ScriptedPrompts object answer
 * them. A test queues its answers on that object, makes the calls, which use the answers up in the
 * order queued, and then reads back what was asked from the recorded OVPrompt entries. The object
 * acts as responder from its construction to the end of its scope, so it has to exist before the
 * first call. The menu tests share a fixture with a real QMenu, which lets them watch signals and
 * check marks as well as return values.
 */
#include "ltui_userprompts.h"
#include "scriptedprompts.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

TEST(UserPrompts, QuestionsAndMessagesReachTheResponderWithTheirWording)
{
    ScriptedPrompts prompts;
    // Answers are handed out first in, first out: No goes to the question and Ok to the message.
    prompts.pressButton(QMessageBox::No);
    prompts.pressButton(QMessageBox::Ok);

    EXPECT_EQ(OVUserPrompts::question(nullptr, "Save?", "The scene was changed.",
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes),
        QMessageBox::No);
    EXPECT_EQ(
        OVUserPrompts::message(nullptr, QMessageBox::Warning, "Skin", "Restart."), QMessageBox::Ok);

    // An ASSERT, because the at(0) and at(1) below would be out of range if a prompt had not been
    // recorded.
    ASSERT_EQ(prompts.prompts().size(), 2);
    const OVPrompt &question = prompts.prompts().at(0);
    EXPECT_EQ(question.kind, OVPrompt::Question);
    EXPECT_EQ(question.title, QString("Save?"));
    EXPECT_EQ(question.text, QString("The scene was changed."));
    // The buttons are compared as a set of flags, so the order in which they are combined plays no
    // part.
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(question.defaultButton, QMessageBox::Yes);
    const OVPrompt &message = prompts.prompts().at(1);
    EXPECT_EQ(message.kind, OVPrompt::Message);
    EXPECT_EQ(message.icon, QMessageBox::Warning);
}

// A question may name its buttons in its own words; the answer is still the standard button, and
// a plain question carries no texts of its own.
TEST(UserPrompts, AQuestionsOwnButtonTextsReachTheResponder)
{
    ScriptedPrompts prompts;
    prompts.pressButton(QMessageBox::YesToAll);
    prompts.pressButton(QMessageBox::Yes);
    const QMap<QMessageBox::StandardButton, QString> texts
        = {{QMessageBox::Yes, "Run Once"}, {QMessageBox::YesToAll, "Always"}};
    EXPECT_EQ(
        OVUserPrompts::question(nullptr, "Run?", "Downloaded.",
            QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No, QMessageBox::No, texts),
        QMessageBox::YesToAll);
    // With the buttons, the default and the texts left out, the call still uses up the second
    // queued answer, Yes.
    EXPECT_EQ(OVUserPrompts::question(nullptr, "Save?", "Changed."), QMessageBox::Yes);
    ASSERT_EQ(prompts.prompts().size(), 2);
    const OVPrompt &named = prompts.prompts().at(0);
    EXPECT_EQ(named.kind, OVPrompt::Question);
    // The map names two of the three buttons offered; No has no entry, and the map arrives just as
    // it was given.
    EXPECT_EQ(named.buttonTexts, texts);
    EXPECT_EQ(named.defaultButton, QMessageBox::No);
    EXPECT_EQ(named.textFormat, Qt::PlainText);
    EXPECT_TRUE(prompts.prompts().at(1).buttonTexts.isEmpty());
}

// Names in boxes come from outside (a web service, a downloaded record): the boxes show their
// text as plain text, so a tag in a name is shown as written; a caller may ask for rich text.
TEST(UserPrompts, BoxesShowTheirTextAsPlainTextUnlessAskedOtherwise)
{
    // Holds quotes and tags, so escaping or stripping anything on the way would make the
    // comparison of the recorded text fail.
    const QString text = QStringLiteral("Really delete \"<b>Chair</b><img src=x>\" ?");
    struct Case
    {
        const char *name;
        // Kept as a callable so that the box is asked inside the loop, once that round's responder
        // exists and has its answer.
        std::function<void()> ask;
        Qt::TextFormat expected;
    };
    const Case cases[] = {
        {"question", [&text] { OVUserPrompts::question(nullptr, "Delete", text); }, Qt::PlainText},
        {"message",
            [&text] { OVUserPrompts::message(nullptr, QMessageBox::Warning, "Delete", text); },
            Qt::PlainText},
        {"rich question",
            [&text] {
                // The format comes sixth, so the default button before it has to be spelled out;
                // NoButton fills that place.
                OVUserPrompts::question(nullptr, "Delete", text, QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::NoButton, Qt::RichText);
            },
            Qt::RichText},
        {"rich message",
            [&text] {
                OVUserPrompts::message(
                    nullptr, QMessageBox::Warning, "Delete", text, QMessageBox::Ok, Qt::RichText);
            },
            Qt::RichText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new responder for each case starts with an empty record, so index 0 is the box of this
        // case.
        ScriptedPrompts prompts;
        // Some answer has to be queued, but its value does not matter here: the callables ignore
        // what the boxes return.
        prompts.pressButton(QMessageBox::Ok);
        c.ask();
        ASSERT_EQ(prompts.prompts().size(), 1);
        EXPECT_EQ(prompts.prompts().at(0).text, text);
        EXPECT_EQ(prompts.prompts().at(0).textFormat, c.expected);
    }
}

TEST(UserPrompts, FileChoicesGiveThePathAndTheChosenFilterOnlyWhenAFileWasChosen)
{
    ScriptedPrompts prompts;
    // One answer for each of the three calls below: a path with a filter, an empty path standing
    // for a dialog closed without a choice, and a path with no filter.
    prompts.chooseFile("/tmp/a.png", "PNG (*.png)");
    prompts.chooseFile(QString(), "JPG (*.jpg)");
    prompts.chooseFile("/tmp/folder");

    // Differs from the scripted filter, so finding PNG afterwards proves that the call wrote to
    // it.
    QString filter = "TIFF (*.tif)";
    EXPECT_EQ(
        OVUserPrompts::saveFileName(nullptr, "Save", "/tmp", "PNG (*.png);;TIFF (*.tif)", &filter),
        QString("/tmp/a.png"));
    EXPECT_EQ(filter, QString("PNG (*.png)"));
    // Nothing chosen: the caller's filter is not touched.
    EXPECT_TRUE(OVUserPrompts::openFileName(nullptr, "Open", "/tmp", "*", &filter).isEmpty());
    // The empty answer carried "JPG (*.jpg)"; had it been passed on, the filter would now read
    // that.
    EXPECT_EQ(filter, QString("PNG (*.png)"));
    EXPECT_EQ(OVUserPrompts::existingDirectory(nullptr, "Folder", "/"), QString("/tmp/folder"));

    ASSERT_EQ(prompts.prompts().size(), 3);
    EXPECT_EQ(prompts.prompts().at(0).kind, OVPrompt::SaveFile);
    // The record keeps the whole list of filters offered, not the one that was chosen.
    EXPECT_EQ(prompts.prompts().at(0).filter, QString("PNG (*.png);;TIFF (*.tif)"));
    EXPECT_EQ(prompts.prompts().at(1).kind, OVPrompt::OpenFile);
    EXPECT_EQ(prompts.prompts().at(2).kind, OVPrompt::Directory);
}

TEST(UserPrompts, TextQueriesTellAcceptedFromCancelled)
{
    ScriptedPrompts prompts;
    prompts.enterText("sequence_");
    prompts.cancelText();

    // The flag goes from false to true to false, so each call must set it itself; a value left
    // from before would fail one of the two checks.
    bool accepted = false;
    EXPECT_EQ(OVUserPrompts::text(nullptr, "Name", "Base name:", "frame_", &accepted),
        QString("sequence_"));
    EXPECT_TRUE(accepted);
    // For a text query the record holds the initial text in its folder field.
    EXPECT_EQ(prompts.prompts().at(0).folder, QString("frame_"));
    // Cancelling gives an empty string, not the initial "frame_".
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
    // No answer is queued for this call. The null dialog is turned down before the responder is
    // asked, which is why the count below stays at 1.
    EXPECT_EQ(OVUserPrompts::execDialog(nullptr), int(QDialog::Rejected));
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
        // Leaving the inner scope brings back the outer responder rather than none: the sequence
        // is null, outer, inner, outer, null.
        EXPECT_EQ(OVUserPrompts::responder(), &outer);
    }
    EXPECT_EQ(OVUserPrompts::responder(), nullptr);
}

// A menu with a checkable entry, a disabled one, a hidden one, a separator and a submenu whose
// entry shares its text with a hidden top-level entry.
class UserPromptsMenu : public ::testing::Test
{
protected:
    // Runs anew for each TEST_F on a fresh fixture, so an entry checked or disabled in one test
    // does not carry over to the next.
    void SetUp() override
    {
        m_grid = m_menu.addAction("&Grid");
        m_grid->setCheckable(true);
        m_disabled = m_menu.addAction("Delete");
        m_disabled->setEnabled(false);
        // Added before the submenu, so a search in menu order that ignored visibility would stop
        // at this "Copy".
        m_hidden = m_menu.addAction("Copy");
        m_hidden->setVisible(false);
        m_menu.addSeparator();
        m_submenu = m_menu.addMenu("Edit");
        m_copy = m_submenu->addAction("Copy");
    }

    // Owns the submenu and, directly or through it, the actions; the plain pointers below are
    // valid as long as it lives and must not be deleted.
    QMenu m_menu {"View"};
    QMenu *m_submenu = nullptr;
    QAction *m_grid = nullptr;
    QAction *m_disabled = nullptr;
    QAction *m_hidden = nullptr;
    QAction *m_copy = nullptr;
};

TEST_F(UserPromptsMenu, TheNamedActionIsChosenAndTriggeredAsAClickWould)
{
    ScriptedPrompts prompts;
    prompts.chooseMenuAction("&Grid");
    prompts.chooseMenuAction("Copy");
    QSignalSpy menuTriggered(&m_menu, &QMenu::triggered);

    EXPECT_EQ(OVUserPrompts::execMenu(&m_menu, QPoint(40, 30)), m_grid);
    // The entry starts unchecked; returning the action without triggering it would leave it so.
    EXPECT_TRUE(m_grid->isChecked());
    // The hidden top-level "Copy" is passed over for the one in the submenu, whose choice reaches
    // the top menu as well.
    EXPECT_EQ(OVUserPrompts::execMenu(&m_menu, QPoint()), m_copy);
    // One signal for each choice: the submenu's action must not be reported twice to the top menu.
    ASSERT_EQ(menuTriggered.size(), 2);
    EXPECT_EQ(menuTriggered.at(1).at(0).value<QAction *>(), m_copy);

    ASSERT_EQ(prompts.prompts().size(), 2);
    const OVPrompt &prompt = prompts.prompts().at(0);
    EXPECT_EQ(prompt.kind, OVPrompt::Menu);
    EXPECT_EQ(prompt.menu, &m_menu);
    EXPECT_EQ(prompt.title, QString("View"));
    EXPECT_EQ(prompt.position, QPoint(40, 30));
}

TEST_F(UserPromptsMenu, NamesThatFindNoChoosableActionChooseNothing)
{
    const char *const names[] = {
        "", // closed without a choice
        "Grid", // the text holds the shortcut letter's '&'
        "Delete", // disabled
        "Edit", // an entry that only opens its submenu
        "Paste", // no such entry
        "Copy", // hidden at the top, disabled in the submenu
    };
    // With the top-level "Copy" hidden, this leaves no "Copy" that can be chosen, as the last name
    // in the list needs.
    m_copy->setEnabled(false);
    ScriptedPrompts prompts;
    QSignalSpy menuTriggered(&m_menu, &QMenu::triggered);
    for (const char *name : names) {
        SCOPED_TRACE(name);
        prompts.chooseMenuAction(name);
        EXPECT_EQ(OVUserPrompts::execMenu(&m_menu, QPoint()), nullptr);
    }
    EXPECT_TRUE(menuTriggered.isEmpty());
    // Would be checked if "Grid" had been matched to "&Grid" with the '&' ignored.
    EXPECT_FALSE(m_grid->isChecked());
    // No menu: nothing is asked.
    EXPECT_EQ(OVUserPrompts::execMenu(nullptr, QPoint()), nullptr);
    // Six names give six recorded prompts, even though none found an action; the call without a
    // menu adds no seventh.
    EXPECT_EQ(prompts.prompts().size(), 6);
}

TEST_F(UserPromptsMenu, AMenuThatFillsItselfWhenItOpensHoldsItsEntriesForTheResponder)
{
    QMenu recent("Recent");
    int hidden = 0;
    QObject::connect(&recent, &QMenu::aboutToShow, [&recent] {
        // Empties the menu first, so that opening it again would not pile up entries. This deletes
        // the old actions, so a pointer to one is good only until the next opening.
        recent.clear();
        recent.addAction("scene.ovd");
    });
    QObject::connect(&recent, &QMenu::aboutToHide, [&hidden] { ++hidden; });

    ScriptedPrompts prompts;
    // Names an entry that does not exist yet; it can be found only if aboutToShow is emitted
    // before the responder looks through the menu.
    prompts.chooseMenuAction("scene.ovd");
    QAction *chosen = OVUserPrompts::execMenu(&recent, QPoint());
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->text(), QString("scene.ovd"));
    // The menu must also be told that it closes, exactly once, to match the opening.
    EXPECT_EQ(hidden, 1);
}
