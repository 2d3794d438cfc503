#pragma once

// Shared by the main-window tests: a fixture that builds the one main window over an empty
// temporary storage root and empty settings, with every prompt answered by a script, and
// destroys it at the end of the case. The test program's entry (windowtest_main.cpp) makes the
// application object, the temporary folders and loads the skin.

#include "ovmainwindow.h"
#include "scriptedprompts.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

class QSplashScreen;

// Where the test program keeps the storage root ($OVALDRA_STORAGE_DIR).
namespace WindowTestEnvironment {
void setStorageRoot(const QString &path);
QString storageRoot();
} // namespace WindowTestEnvironment

class WindowTest : public ::testing::Test
{
protected:
    // Empties the storage root and the settings; installs the scripted prompts.
    void SetUp() override;
    // Destroys the window (when built) and runs what it left for the event loop.
    void TearDown() override;

    // Builds the window as main does, after the settings a case has written. splash may be null
    // (no splash screen, as with "--nosplash"). The application object is the test program's.
    OVMainWindow *buildWindow(QSplashScreen *splash = nullptr);
    // Destroys the window now and runs the deferred deletions it left.
    void destroyWindow();
    // Runs the events that are due now, a few rounds, without waiting for timers.
    static void runPendingEvents();

    // Answers every prompt; a prompt with no answer queued fails the case.
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<OVMainWindow> window;
};
