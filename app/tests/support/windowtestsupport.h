#pragma once

// Shared by the main-window tests: a fixture that builds the one main window over an empty
// temporary storage root and empty settings, with every prompt answered by a script, and
// destroys it at the end of the case. The test program's entry (windowtest_main.cpp) makes the
// application object, the temporary folders and loads the skin.

#include "ovdocument.h"
#include "ovmainwindow.h"
#include "scriptedprompts.h"

#include <QString>
#include <QStringList>
#include <QUndoCommand>

#include <gtest/gtest.h>

#include <memory>

class LTDocumentEditor;
class LTNGObject;
class QSplashScreen;
class QWidget;

// Where the test program keeps the storage root ($OVALDRA_STORAGE_DIR).
namespace WindowTestEnvironment {
void setStorageRoot(const QString &path);
QString storageRoot();
} // namespace WindowTestEnvironment

// A command that does nothing ("note"), to give an undo stack a history.
class NoteCommand : public QUndoCommand
{
public:
    NoteCommand()
        : QUndoCommand(QStringLiteral("note"))
    { }
    void redo() override { }
    void undo() override { }
};

// Closes the window's own first-start downloads at once (its start-up timer fires two seconds
// after the window is made, which a busy machine reaches in the middle of a long case); every
// other prompt goes to the responder installed before it.
class WelcomeCloser : public OVPromptResponder
{
public:
    WelcomeCloser();
    ~WelcomeCloser() override;
    WelcomeCloser(const WelcomeCloser &) = delete;
    WelcomeCloser &operator=(const WelcomeCloser &) = delete;

    OVPromptAnswer answer(const OVPrompt &prompt) override;

private:
    OVPromptResponder *m_previous = nullptr;
};

class WindowTest : public ::testing::Test
{
protected:
    // Empties the storage root and the settings; installs the scripted prompts.
    void SetUp() override;
    // Destroys the window (when built) and runs what it left for the event loop.
    void TearDown() override;

    // Builds the window as main does, after the settings a case has written, with
    // workspacePanes panes in its workspace. splash may be null (no splash screen, as with
    // "--nosplash"). The application object is the test program's.
    OVMainWindow *buildWindow(QSplashScreen *splash = nullptr);
    // Destroys the window now and runs the deferred deletions it left.
    void destroyWindow();
    // From now on until the end of the case the window's first-start downloads are closed at once
    // (WelcomeCloser), for cases with a web service whose window lives long.
    void closeFirstStartDownloads();
    // Runs the events that are due now, a few rounds, without waiting for timers.
    static void runPendingEvents();
    // Clicks the side panel's selector of that text, then runs the pending events; fails the
    // current test when the window has no such selector.
    void chooseSidePanel(const QString &text);

    // Adds to the root graph of the window's core an object graph named name with a sphere at
    // (x, 0, 0) and lets the core make its scene object (the core selects it, and the window
    // follows). Null, failing the current test, when the graph or its object is not made.
    LTNGObject *addObject(const QString &name, float x = 0.0f);
    // The paragraphs of the window's debug output, oldest first; empty when there is none.
    QStringList debugLines() const;
    // A pane as the workspace makes it, for the window's core: the document in its editor, the
    // title bar's type list filled and showing type (set without signals), content as the
    // document's widget (none when null), then the type. The caller owns the pane, lists it among
    // the window's panes and takes it off the list before the pane goes.
    std::unique_ptr<LTDocumentEditor> makePane(OVDocument::Type type, QWidget *content);

    // The panes the workspace opens with. None unless a fixture or case asks for the program's
    // default workspace (DefaultWorkspacePanes) before building, or the run takes pictures
    // (OVALDRA_SCREENSHOT_DIR): the OpenGL views are nine tenths of what building a window costs,
    // and most cases never look at them.
    static constexpr int DefaultWorkspacePanes = OVMainWindow::DefaultWorkspacePanes;
    int workspacePanes = 0;

    // Answers every prompt; a prompt with no answer queued fails the case.
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<WelcomeCloser> welcomeCloser;
    std::unique_ptr<OVMainWindow> window;
};
