// The test program's entry. The views are GL widgets, so the application object is made once and
// kept to the end (Qt's offscreen platform leaks its screen object when the application goes,
// which LeakSanitizer would report). The offscreen platform opens GLX contexts on the X display in
// DISPLAY; with many test processes starting at once the virtual X server now and then refuses a
// connection, so the display is waited for before Qt opens its own. The tracer's node types are
// registered before any scene graph is built, as the application does at start-up.
#include "ltui_resources.h"
#include "tracertypes.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// Last: Xlib's macros (None, Bool, Status) clash with the names of the headers above.
#include <X11/Xlib.h>

namespace {

void waitForDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (Display *display = XOpenDisplay(nullptr)) {
            XCloseDisplay(display);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    waitForDisplay();
    static QApplication *application = new QApplication(argc, argv);
    Q_UNUSED(application)
    initLtUiResources();
    LTTracer::registerTracerTypes();
    return RUN_ALL_TESTS();
}
