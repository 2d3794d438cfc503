#define GL_GLEXT_PROTOTYPES 1

#include "ovgltest.h"

// The context is made through GLX on the X display directly rather than through a Qt platform:
// the OpenGL calls under test need nothing from Qt, Qt's offscreen platform leaks its screen at
// exit, and its xcb platform trips AddressSanitizer inside the keyboard library it loads. It
// draws on a small window that is never shown and renders into a framebuffer object of its own.
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace OVGlTest {

namespace {

// The display, context, window and render target, made once per test process and released by
// the test environment before the process ends.
struct GlState
{
    Display *display = nullptr;
    GLXContext context = nullptr;
    Colormap colormap = 0;
    Window window = 0;
    GLuint framebuffer = 0;
    GLuint renderbuffers[2] = {0, 0};
    std::string failure;
};

GlState &state()
{
    static GlState instance;
    return instance;
}

// X errors while the context is made are failures of the test set-up, not of the process.
int xErrors = 0;

int countXError(Display *, XErrorEvent *)
{
    ++xErrors;
    return 0;
}

bool makeState()
{
    GlState &gl = state();
    if (gl.context)
        return true;
    if (!gl.failure.empty())
        return false;
    // With many test processes starting at once the virtual X server now and then refuses a
    // connection; it is asked again after a pause.
    for (int attempt = 0; attempt < 8 && !gl.display; ++attempt) {
        gl.display = XOpenDisplay(nullptr);
        if (!gl.display)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    if (!gl.display) {
        gl.failure = "the X display cannot be opened";
        return false;
    }
    const int configAttributes[] = {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE,
        GLX_RGBA_BIT, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, None};
    int count = 0;
    GLXFBConfig *configs
        = glXChooseFBConfig(gl.display, DefaultScreen(gl.display), configAttributes, &count);
    if (!configs || count == 0) {
        if (configs)
            XFree(configs);
        gl.failure = "no frame-buffer configuration for a window";
        return false;
    }
    const GLXFBConfig config = configs[0];
    XFree(configs);

    XErrorHandler previous = XSetErrorHandler(countXError);
    xErrors = 0;
    auto createContext = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte *>("glXCreateContextAttribsARB")));
    if (createContext) {
        const int contextAttributes[]
            = {GLX_CONTEXT_MAJOR_VERSION_ARB, 2, GLX_CONTEXT_MINOR_VERSION_ARB, 1,
                GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB, None};
        gl.context = createContext(gl.display, config, nullptr, True, contextAttributes);
    } else {
        gl.context = glXCreateNewContext(gl.display, config, GLX_RGBA_TYPE, nullptr, True);
    }
    if (XVisualInfo *visual = glXGetVisualFromFBConfig(gl.display, config)) {
        const Window root = RootWindow(gl.display, visual->screen);
        gl.colormap = XCreateColormap(gl.display, root, visual->visual, AllocNone);
        XSetWindowAttributes attributes = {};
        attributes.colormap = gl.colormap;
        attributes.border_pixel = 0;
        gl.window = XCreateWindow(gl.display, root, 0, 0, targetSize, targetSize, 0, visual->depth,
            InputOutput, visual->visual, CWColormap | CWBorderPixel, &attributes);
        XFree(visual);
    }
    XSync(gl.display, False);
    XSetErrorHandler(previous);

    if (!gl.context || !gl.window || xErrors > 0) {
        gl.failure = "no OpenGL context could be made";
        return false;
    }
    if (!glXMakeContextCurrent(gl.display, gl.window, gl.window, gl.context)) {
        gl.failure = "the OpenGL context cannot be made current";
        return false;
    }

    glGenRenderbuffers(2, gl.renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, gl.renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, targetSize, targetSize);
    glBindRenderbuffer(GL_RENDERBUFFER, gl.renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, targetSize, targetSize);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &gl.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, gl.framebuffer);
    glFramebufferRenderbuffer(
        GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl.renderbuffers[0]);
    glFramebufferRenderbuffer(
        GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gl.renderbuffers[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        gl.failure = "no framebuffer object to render into";
        return false;
    }
    return true;
}

class GlEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        GlState &gl = state();
        if (!gl.display)
            return;
        if (gl.framebuffer) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &gl.framebuffer);
            glDeleteRenderbuffers(2, gl.renderbuffers);
        }
        glXMakeContextCurrent(gl.display, None, None, nullptr);
        if (gl.context)
            glXDestroyContext(gl.display, gl.context);
        if (gl.window)
            XDestroyWindow(gl.display, gl.window);
        if (gl.colormap)
            XFreeColormap(gl.display, gl.colormap);
        XSync(gl.display, False);
        // The connection stays open until the process ends: closing it unloads Mesa's driver,
        // which leaves two allocations of its software renderer behind.
        gl.context = nullptr;
        gl.window = 0;
        gl.colormap = 0;
        gl.framebuffer = 0;
    }
};

[[maybe_unused]] ::testing::Environment *const environment
    = ::testing::AddGlobalTestEnvironment(new GlEnvironment);

} // namespace

void GlFixture::SetUp()
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display to open an OpenGL context on";
    ASSERT_TRUE(makeState()) << state().failure;
    glViewport(0, 0, targetSize, targetSize);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, targetSize, 0.0, targetSize, 1.0, -1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    while (glGetError() != GL_NO_ERROR) { }
}

void GlFixture::TearDown()
{
    if (!state().context)
        return;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a test left an OpenGL error behind";
}

std::array<int, 4> GlFixture::pixel(int x, int y)
{
    unsigned char rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

} // namespace OVGlTest
