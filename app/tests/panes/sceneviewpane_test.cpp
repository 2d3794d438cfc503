// The scene view of the view panes: the progress of its viewport render in the main window's
// status bar, only when the core's window is a QMainWindow, and its place in a view pane. The
// views are GL widgets, made on the X display the test command provides (skipped without one).

#include "ovsceneview.h"

#include "coretestsupport.h"
#include "ovcore.h"
#include "ovdocument.h"

#include "tracercallback.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QStatusBar>

#include <memory>

namespace {

// A main window that is also the core's host, as the application's is.
class MainWindowHost : public QMainWindow, public ICoreHost
{
};

class SceneViewPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no display to open an OpenGL context on";
    }

    static void reportProgress(OVSceneView &view, int percent)
    {
        LTTracer::TraceStat stat;
        stat.percent = percent;
        // The slot is private in the pane's view; the progress signal reaches it as the base's
        // virtual slot.
        static_cast<LTSceneView &>(view).viewportRenderCallback(&stat);
    }

    CoreTest::SettingsSandbox settings;
};

} // namespace

TEST_F(SceneViewPaneTest, ViewportRenderProgressGoesToTheMainWindowsStatusBar)
{
    struct Case
    {
        int percent;
        const char *message;
    };
    const Case cases[] = {
        {42, "Viewport Rendering: 42%"},
        {0, "Viewport Rendering: 0%"},
        {100, "Viewport Rendering: 100%"},
    };
    MainWindowHost window;
    OVCore core(&window);
    OVSceneView view(&core, QGLFormat::defaultFormat(), nullptr);
    EXPECT_TRUE(view.supportsViewportRender());
    EXPECT_EQ(view.ovCore(), &core);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.percent);
        reportProgress(view, c.percent);
        EXPECT_EQ(window.statusBar()->currentMessage(), QString(c.message));
    }
}

TEST_F(SceneViewPaneTest, ProgressWithoutAMainWindowOnlyRepaints)
{
    // A host that is not a QMainWindow, and a UI-less core: nothing to show the message in.
    CoreTest::FakeCoreHost host;
    OVCore hostedCore(&host);
    OVSceneView hostedView(&hostedCore, QGLFormat::defaultFormat(), nullptr);
    reportProgress(hostedView, 42);
    EXPECT_EQ(host.callCount(QStringLiteral("showStatusMessage")), 0);

    OVCore backgroundCore(nullptr);
    OVSceneView backgroundView(&backgroundCore, QGLFormat::defaultFormat(), nullptr);
    reportProgress(backgroundView, 42);
}

TEST_F(SceneViewPaneTest, AViewPaneReportsItsSceneViewOnlyAsAViewPane)
{
    OVCore core(nullptr);
    auto *document = new OVDocument(&core);
    LTDocumentEditor editor(document);
    auto *view = new OVSceneView(&core, QGLFormat::defaultFormat(), nullptr);
    document->setWidget(view);
    for (const OVDocument::Type type : {OVDocument::Front, OVDocument::Isometric,
             OVDocument::Camera}) {
        document->setType(type);
        EXPECT_EQ(document->sceneView(), static_cast<ISceneView *>(view)) << int(type);
    }
    for (const OVDocument::Type type : {OVDocument::NodeGraph, OVDocument::Raytracing}) {
        document->setType(type);
        EXPECT_EQ(document->sceneView(), nullptr) << int(type);
        EXPECT_EQ(document->raytracingView(), nullptr) << int(type);
    }
}
