#include "ltsv_bitmaptext.h"

#include <GL/freeglut.h>
// Xlib last: its macros (None, Bool, Status) collide with names of other headers.
#include <X11/Xlib.h>

namespace {

bool initialiseGlut()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
    int argc = 1;
    char name[] = "ovaldra";
    char *argv[] = {name, nullptr};
    glutInit(&argc, argv);
    return true;
}

} // namespace

bool sceneViewBitmapTextReady()
{
    // A function-local static runs glutInit exactly once, however many views paint.
    static const bool ready = initialiseGlut();
    return ready;
}
