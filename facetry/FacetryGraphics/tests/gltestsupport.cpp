#include "gltestsupport.h"

#include "FacetryMesh.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace GlTest {

namespace {

// The application, surface, context and render target, made once per test process on first use
// and never destroyed: Qt's offscreen platform leaks its screen object when the application
// object goes, which LeakSanitizer would report, while objects kept to the end are reachable.
struct GlState
{
    QGuiApplication *application = nullptr;
    QOpenGLContext *context = nullptr;
    QOffscreenSurface *surface = nullptr;
    QOpenGLFramebufferObject *target = nullptr;
    bool ready = false;
    std::string failure;
};

GlState &state()
{
    static GlState *instance = new GlState;
    return *instance;
}

int applicationArgc = 1;
char applicationName[] = "facetry_graphics_tests";
char *applicationArgv[] = {applicationName, nullptr};

// Draws one triangle so that Mesa sets up its per-context drawing state. Mesa's software renderer
// keeps two small blocks from its first draw call without a reference LeakSanitizer can see, and
// its code has no frame pointers, so the report cannot be suppressed by library name; the
// blocks are allocated here, with leak checking off for this thread, instead.
void warmUpRenderer()
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler leaksNotTracked;
#endif
    glBegin(GL_TRIANGLES);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(0.0f, -1.0f);
    glVertex2f(-1.0f, 0.0f);
    glEnd();
    glFinish();
}

// With many test processes starting at once, the virtual X server now and then refuses a
// connection or a GLX context. Qt's offscreen platform keeps the connection it opened first, failed
// or not, so the display is probed (and waited for) before Qt opens its own, and the context is
// asked for again after a pause. On a loaded machine the server can stay busy for seconds: the
// probe gives it ten before the suite is failed.
constexpr int connectionAttempts = 40;
constexpr std::chrono::milliseconds attemptPause(250);
// Qt's platform opens that connection of its own on the first context and keeps it, refused or
// not: once refused, every context of that application fails. After contextAttempts failed
// contexts the application is made anew, which connects anew, up to applicationAttempts times.
constexpr int contextAttempts = 20;
constexpr int applicationAttempts = 4;

bool displayAnswers()
{
    for (int attempt = 0; attempt < connectionAttempts; ++attempt) {
        if (Display *display = XOpenDisplay(nullptr)) {
            XCloseDisplay(display);
            return true;
        }
        std::this_thread::sleep_for(attemptPause);
    }
    return false;
}

QOpenGLContext *createContext(const QSurfaceFormat &format)
{
    for (int attempt = 0; attempt < contextAttempts; ++attempt) {
        auto context = std::make_unique<QOpenGLContext>();
        context->setFormat(format);
        if (context->create())
            return context.release();
        std::this_thread::sleep_for(attemptPause);
    }
    return nullptr;
}

bool makeState()
{
    GlState &gl = state();
    if (gl.ready)
        return true;
    if (!gl.failure.empty())
        return false;
    // Qt's offscreen platform opens GLX contexts on the X display in DISPLAY. (The xcb platform
    // would do as well, but its keyboard set-up trips AddressSanitizer's strict string checks.)
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!displayAnswers()) {
        gl.failure = "the X display in DISPLAY does not answer";
        return false;
    }
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    QOpenGLContext *context = nullptr;
    for (int attempt = 0; attempt < applicationAttempts && !context; ++attempt) {
        delete gl.application;
        gl.application = new QGuiApplication(applicationArgc, applicationArgv);
        context = gl.context = createContext(format);
    }
    if (!context) {
        gl.failure = "no OpenGL context could be created";
        return false;
    }
    gl.surface = new QOffscreenSurface;
    gl.surface->setFormat(context->format());
    gl.surface->create();
    if (!context->makeCurrent(gl.surface)) {
        gl.failure = "the OpenGL context cannot be made current";
        return false;
    }
    gl.target = new QOpenGLFramebufferObject(
        targetSize, targetSize, QOpenGLFramebufferObject::CombinedDepthStencil);
    if (!gl.target->isValid()) {
        gl.failure = "no framebuffer object to render into";
        return false;
    }
    warmUpRenderer();
    gl.ready = true;
    return true;
}

std::mutex logMutex;
std::vector<std::string> *capturedLines = nullptr;
QtMessageHandler previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const std::string line = message.toStdString();
    {
        std::lock_guard<std::mutex> lock(logMutex);
        if (capturedLines && line.rfind("Facetry", 0) == 0) {
            capturedLines->push_back(line);
            return;
        }
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

std::vector<std::string> capturedStorage;

} // namespace

void GlFixture::SetUp()
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display to open an OpenGL context on";
    ASSERT_TRUE(makeState()) << state().failure;
    makeContextCurrent();
    glViewport(0, 0, targetSize, targetSize);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 3.0, -1.0, 3.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    while (glGetError() != GL_NO_ERROR) { }
}

void GlFixture::TearDown()
{
    if (!state().ready)
        return;
    makeContextCurrent();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "a test left an OpenGL error behind";
}

void GlFixture::releaseContext()
{
    state().context->doneCurrent();
}

void GlFixture::makeContextCurrent()
{
    GlState &gl = state();
    ASSERT_TRUE(gl.context->makeCurrent(gl.surface));
    ASSERT_TRUE(gl.target->bind());
}

std::unique_ptr<QOpenGLContext> GlFixture::makeSharingContext()
{
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(state().context->format());
    context->setShareContext(state().context);
    if (!context->create() || !QOpenGLContext::areSharing(context.get(), state().context)) {
        ADD_FAILURE() << "no second context in the fixture's sharing group";
        return nullptr;
    }
    return context;
}

QSurface *GlFixture::surface()
{
    return state().surface;
}

unsigned GlFixture::samplesPassed(const std::function<void()> &draw)
{
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    draw();
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    return samples;
}

std::vector<int> GlFixture::pixel(int x, int y)
{
    unsigned char rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

GLuint GlFixture::boundBuffer(GLenum binding)
{
    GLint name = 0;
    glGetIntegerv(binding, &name);
    return GLuint(name);
}

LogCapture::LogCapture()
{
    std::lock_guard<std::mutex> lock(logMutex);
    capturedStorage.clear();
    capturedLines = &capturedStorage;
    previousHandler = qInstallMessageHandler(captureMessage);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previousHandler);
    std::lock_guard<std::mutex> lock(logMutex);
    capturedLines = nullptr;
}

const std::vector<std::string> &LogCapture::lines() const
{
    return capturedStorage;
}

Facetry::SharedPointer<Facetry::Mesh> makeGrid()
{
    using namespace Facetry;
    SharedPointer<Mesh> mesh = new Mesh;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x)
            mesh->addVertex(Vec3(float(x), float(y), 0.0f));
    }
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            const int v = y * 3 + x;
            mesh->addFace(
                {VertexHandle(v), VertexHandle(v + 1), VertexHandle(v + 4), VertexHandle(v + 3)});
        }
    }
    mesh->updateNormals(true, true);
    return mesh;
}

} // namespace GlTest
