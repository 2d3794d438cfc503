#include "FacetryBufferObject.h"

#include "FacetryGlFunctions.h"

#include <GL/glu.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QScreen>
#include <QSurfaceFormat>
#include <QThread>
#include <QWindow>

#include <atomic>
#include <utility>
#include <vector>

namespace Facetry {

namespace {

const char *const noContextText = "no OpenGL context is current on this thread";
const char *const foreignContextText
    = "no OpenGL context of the buffer's sharing group is current on this thread";

// One parked name: the context it was made in, that context's sharing group, the name.
struct ParkedName
{
    QPointer<QObject> context;
    QPointer<QObject> group;
    GLuint name = 0;
};

// Whether a name made in madeIn (of sharing group madeInGroup) may be deleted with context (of
// sharing group group) current: made in it, or made in a context of the group that is gone since
// (the name then belongs to the group alone).
bool deletableWith(const QPointer<QObject> &madeIn, const QPointer<QObject> &madeInGroup,
    QObject *context, QObject *group)
{
    return madeIn.data() == context || (madeIn.isNull() && madeInGroup.data() == group);
}

// Buffer names whose last share was released where the context they were made in was not
// current. Guarded by one mutex (a leaf lock).
class ParkedBufferNames
{
public:
    void park(const QPointer<QObject> &context, const QPointer<QObject> &group, GLuint name)
    {
        bool first = false;
        {
            QMutexLocker locker(&m_mutex);
            m_names.push_back({context, group, name});
            m_count.store(int(m_names.size()));
            first = !m_releaseQueued;
            m_releaseQueued = true;
        }
        // The event loop deletes them at its next turn, with their contexts made current once.
        if (first) {
            if (QCoreApplication *application = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(
                    application, [] { BufferObject::releaseParked(); }, Qt::QueuedConnection);
            } else {
                QMutexLocker locker(&m_mutex);
                m_releaseQueued = false;
            }
        }
    }

    int count() const { return m_count.load(); }

    // Takes the parked names that context (current on this thread) may delete; drops those of
    // groups that are gone.
    std::vector<GLuint> takeDeletable(QObject *context, QObject *group)
    {
        std::vector<GLuint> names;
        if (m_count.load() == 0 || !context)
            return names;
        QMutexLocker locker(&m_mutex);
        std::vector<ParkedName> kept;
        for (ParkedName &entry : m_names) {
            if (entry.group.isNull())
                continue;
            if (deletableWith(entry.context, entry.group, context, group))
                names.push_back(entry.name);
            else
                kept.push_back(std::move(entry));
        }
        m_names.swap(kept);
        m_count.store(int(m_names.size()));
        return names;
    }

    // The contexts that parked names wait for (a living context of the group for names whose own
    // context is gone), each once; the queued release is taken as done.
    std::vector<QPointer<QOpenGLContext>> waitedFor()
    {
        QMutexLocker locker(&m_mutex);
        m_releaseQueued = false;
        std::vector<QPointer<QOpenGLContext>> contexts;
        const auto add = [&contexts](QOpenGLContext *context) {
            for (const QPointer<QOpenGLContext> &known : contexts) {
                if (known.data() == context)
                    return;
            }
            contexts.emplace_back(context);
        };
        for (const ParkedName &entry : m_names) {
            if (auto *context = qobject_cast<QOpenGLContext *>(entry.context.data())) {
                add(context);
            } else if (auto *group = qobject_cast<QOpenGLContextGroup *>(entry.group.data())) {
                const QList<QOpenGLContext *> shares = group->shares();
                if (!shares.isEmpty())
                    add(shares.first());
            }
        }
        return contexts;
    }

private:
    QMutex m_mutex;
    std::vector<ParkedName> m_names;
    // The size of m_names, readable without the lock so that the common case costs no locking.
    std::atomic<int> m_count {0};
    bool m_releaseQueued = false;
};

// Made once and never destroyed, so that buffers released during process exit still find it.
ParkedBufferNames &parkedBufferNames()
{
    static ParkedBufferNames *names = new ParkedBufferNames;
    return *names;
}

// Deletes the parked names that the current context may delete; how many.
int deleteParked(const GlBufferFunctions &gl)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return 0;
    const std::vector<GLuint> names
        = parkedBufferNames().takeDeletable(context, context->shareGroup());
    if (names.empty())
        return 0;
    GlDebugUtils::resetErrorFlag();
    gl.deleteBuffers(GLsizei(names.size()), names.data());
    FACETRY_CHECK_GL("~BufferObject");
    return int(names.size());
}

// The surface the parked names' contexts are made current on: one offscreen surface per format
// and screen asked for (the surface's own format may differ from the one asked for), made on first
// use on the interface thread and kept until the application goes.
QOffscreenSurface *surfaceFor(QOpenGLContext *context)
{
    struct Made
    {
        QSurfaceFormat format;
        QScreen *screen;
        QPointer<QOffscreenSurface> surface;
    };
    static QList<Made> surfaces;
    for (const Made &made : qAsConst(surfaces)) {
        if (made.surface && made.format == context->format() && made.screen == context->screen())
            return made.surface;
    }
    if (!QCoreApplication::instance()
        || QThread::currentThread() != QCoreApplication::instance()->thread())
        return nullptr;
    auto *surface = new QOffscreenSurface(context->screen());
    surface->setFormat(context->format());
    surface->create();
    surface->setParent(QCoreApplication::instance());
    if (!surface->isValid()) {
        delete surface;
        return nullptr;
    }
    surfaces.append({context->format(), context->screen(), surface});
    return surface;
}

// The surface context deletes its parked names on: the window it was last current on, while
// that window still exists with its native window, else an offscreen surface of its format.
// Why its own window: a context moved to another surface lets go of its window's drawing state,
// and Mesa's software renderer then makes the window's buffers anew at its next frame (about
// 7 MB for a view of 500 x 370 with multisampling, the old ones kept until then).
QSurface *releaseSurfaceFor(QOpenGLContext *context)
{
    // Compared with the living windows only: a context keeps the address of its last surface
    // after that surface is gone.
    if (QSurface *last = context->surface()) {
        const QWindowList windows = QGuiApplication::allWindows();
        for (QWindow *window : windows) {
            if (static_cast<QSurface *>(window) == last && window->handle()
                && window->supportsOpenGL())
                return window;
        }
    }
    return surfaceFor(context);
}

} // namespace

bool GlDebugUtils::resetErrorFlag()
{
    // GL keeps one flag per error kind; the bound only protects against a driver that keeps
    // reporting an error forever (a lost context).
    bool pending = false;
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i)
        pending = true;
    return pending;
}

std::string GlDebugUtils::getErrorDesc(unsigned code)
{
    std::string text = "Error: " + std::to_string(code) + ". Description: ";
    if (const GLubyte *description = gluErrorString(code))
        text += reinterpret_cast<const char *>(description);
    return text;
}

BufferObject::BufferObject(unsigned target)
    : m_target(target)
{
    create();
}

BufferObject::BufferObject(unsigned target, long size, const void *data, unsigned usage)
    : m_target(target)
{
    if (create())
        setData(size, data, usage);
}

bool BufferObject::create()
{
    const GlBufferFunctions *gl = currentGlBufferFunctions();
    if (!gl) {
        FACETRY_LOG_GL_FAILURE("BufferObject", noContextText);
        return false;
    }
    deleteParked(*gl);

    GlDebugUtils::resetErrorFlag();
    GLuint name = 0;
    gl->genBuffers(1, &name);
    if (!FACETRY_CHECK_GL("BufferObject"))
        return false;
    m_name = name;
    m_context = QOpenGLContext::currentContext();
    m_shareGroup = currentGlShareGroup();
    return true;
}

BufferObject::~BufferObject()
{
    if (m_name == 0 || m_shareGroup.isNull())
        return; // no name was made, or it died with its sharing group's last context
    QOpenGLContext *current = QOpenGLContext::currentContext();
    const GlBufferFunctions *gl = currentGlBufferFunctions();
    if (!gl || !deletableWith(m_context, m_shareGroup, current, current->shareGroup())) {
        // Deleting the name here would hit another group's buffer or no context at all, or leave
        // the buffer's storage to the context it was made in (see the header).
        parkedBufferNames().park(m_context, m_shareGroup, m_name);
        return;
    }
    GlDebugUtils::resetErrorFlag();
    gl->deleteBuffers(1, &m_name);
    FACETRY_CHECK_GL("~BufferObject");
    deleteParked(*gl);
}

bool BufferObject::setData(long size, const void *data, unsigned usage)
{
    GlDebugUtils::resetErrorFlag();
    if (!bind())
        return false;
    currentGlBufferFunctions()->bufferData(m_target, GLsizeiptrARB(size), data, usage);
    return FACETRY_CHECK_GL("setData");
}

bool BufferObject::getData(long size, void *data, long offset)
{
    GlDebugUtils::resetErrorFlag();
    if (!bind())
        return false;
    currentGlBufferFunctions()->getBufferSubData(
        m_target, GLintptrARB(offset), GLsizeiptrARB(size), data);
    return FACETRY_CHECK_GL("getData");
}

void *BufferObject::map(unsigned access)
{
    GlDebugUtils::resetErrorFlag();
    if (!bind())
        return nullptr;
    void *pointer = currentGlBufferFunctions()->mapBuffer(m_target, access);
    FACETRY_CHECK_GL("map");
    return pointer;
}

bool BufferObject::unmap()
{
    GlDebugUtils::resetErrorFlag();
    if (!bind())
        return false;
    const GLboolean intact = currentGlBufferFunctions()->unmapBuffer(m_target);
    const bool ok = FACETRY_CHECK_GL("unmap");
    return ok && intact == GL_TRUE;
}

void *BufferObject::getMappedData() const
{
    const GlBufferFunctions *gl = currentGlBufferFunctions();
    if (!gl) {
        FACETRY_LOG_GL_FAILURE("getMappedData", noContextText);
        return nullptr;
    }
    GlDebugUtils::resetErrorFlag();
    void *pointer = nullptr;
    gl->getBufferPointerv(m_target, GL_BUFFER_MAP_POINTER_ARB, &pointer);
    FACETRY_CHECK_GL("getMappedData");
    return pointer;
}

bool BufferObject::isValid()
{
    return m_name != 0 && inOwnContext() && currentGlBufferFunctions()->isBuffer(m_name) == GL_TRUE;
}

bool BufferObject::inOwnContext() const
{
    return currentGlBufferFunctions() && !m_shareGroup.isNull()
        && currentGlShareGroup() == m_shareGroup.data();
}

int BufferObject::getDataSize()
{
    if (!bind())
        return 0;
    GLint size = 0;
    currentGlBufferFunctions()->getBufferParameteriv(m_target, GL_BUFFER_SIZE_ARB, &size);
    return size;
}

bool BufferObject::bind()
{
    // Name 0 is never this buffer's: "binding" it would leave the target without a buffer, and
    // GL would then take array offsets as addresses in client memory.
    if (m_name == 0)
        return false;
    // The same number names an unrelated buffer (or none yet) in a context of another group.
    if (!inOwnContext()) {
        FACETRY_LOG_GL_FAILURE("bind", foreignContextText);
        return false;
    }
    if (getCurrent() == int(m_name))
        return true;
    return bind(m_target, m_name);
}

int BufferObject::getCurrent()
{
    GLenum query;
    switch (m_target) {
    case GL_ARRAY_BUFFER_ARB:
        query = GL_ARRAY_BUFFER_BINDING_ARB;
        break;
    case GL_ELEMENT_ARRAY_BUFFER_ARB:
        query = GL_ELEMENT_ARRAY_BUFFER_BINDING_ARB;
        break;
    default:
        return 0; // not a supported target: every bind goes to GL, which judges it
    }
    GLint name = 0;
    glGetIntegerv(query, &name);
    return name;
}

bool BufferObject::bind(unsigned target, unsigned name)
{
    const GlBufferFunctions *gl = currentGlBufferFunctions();
    if (!gl) {
        FACETRY_LOG_GL_FAILURE("bind", noContextText);
        return false;
    }
    GlDebugUtils::resetErrorFlag();
    gl->bindBuffer(target, name);
    return FACETRY_CHECK_GL("bind");
}

void BufferObject::unbind(unsigned target)
{
    bind(target, 0);
}

int BufferObject::releaseParked()
{
    const std::vector<QPointer<QOpenGLContext>> contexts = parkedBufferNames().waitedFor();
    if (contexts.empty())
        return 0;
    QOpenGLContext *previous = QOpenGLContext::currentContext();
    QSurface *previousSurface = previous ? previous->surface() : nullptr;
    int deleted = 0;
    bool switched = false;
    for (const QPointer<QOpenGLContext> &context : contexts) {
        if (!context || context->thread() != QThread::currentThread())
            continue;
        if (context != QOpenGLContext::currentContext()) {
            QSurface *surface = releaseSurfaceFor(context);
            if (!surface || !context->makeCurrent(surface))
                continue;
            switched = true;
        }
        if (const GlBufferFunctions *gl = currentGlBufferFunctions())
            deleted += deleteParked(*gl);
    }
    if (switched) {
        if (previous && previousSurface)
            previous->makeCurrent(previousSurface);
        else if (QOpenGLContext *current = QOpenGLContext::currentContext())
            current->doneCurrent();
    }
    return deleted;
}

int BufferObject::parkedCount()
{
    return parkedBufferNames().count();
}

} // namespace Facetry
