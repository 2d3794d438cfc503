#include "FacetryBufferObject.h"

#include "FacetryGlFunctions.h"

#include <GL/glu.h>

#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <utility>
#include <vector>

namespace Facetry {

namespace {

const char *const noContextText = "no OpenGL context is current on this thread";
const char *const foreignContextText
    = "no OpenGL context of the buffer's sharing group is current on this thread";

// Buffer names whose last share was released where no context of their sharing group was
// current. They are deleted the next time a buffer is made or deleted with a context of that
// group current; names of a group that no longer exists died with it and are dropped.
class ParkedBufferNames
{
public:
    void park(const QPointer<QObject> &group, GLuint name)
    {
        QMutexLocker locker(&m_mutex);
        m_names.emplace_back(group, name);
        m_count.store(int(m_names.size()));
    }

    // Deletes the parked names of `group`, whose context must be current on this thread.
    void deleteParked(QObject *group, const GlBufferFunctions &gl)
    {
        if (m_count.load() == 0 || !group)
            return;
        std::vector<GLuint> names;
        {
            QMutexLocker locker(&m_mutex);
            std::vector<std::pair<QPointer<QObject>, GLuint>> kept;
            for (auto &entry : m_names) {
                if (entry.first.isNull())
                    continue;
                if (entry.first.data() == group)
                    names.push_back(entry.second);
                else
                    kept.push_back(std::move(entry));
            }
            m_names.swap(kept);
            m_count.store(int(m_names.size()));
        }
        if (names.empty())
            return;
        GlDebugUtils::resetErrorFlag();
        gl.deleteBuffers(GLsizei(names.size()), names.data());
        FACETRY_CHECK_GL("~BufferObject");
    }

private:
    QMutex m_mutex;
    std::vector<std::pair<QPointer<QObject>, GLuint>> m_names;
    // The size of m_names, readable without the lock so that the common case costs no locking.
    std::atomic<int> m_count {0};
};

// Made once and never destroyed, so that buffers released during process exit still find it.
ParkedBufferNames &parkedBufferNames()
{
    static ParkedBufferNames *names = new ParkedBufferNames;
    return *names;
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
    QObject *group = currentGlShareGroup();
    parkedBufferNames().deleteParked(group, *gl);

    GlDebugUtils::resetErrorFlag();
    GLuint name = 0;
    gl->genBuffers(1, &name);
    if (!FACETRY_CHECK_GL("BufferObject"))
        return false;
    m_name = name;
    m_shareGroup = group;
    return true;
}

BufferObject::~BufferObject()
{
    if (m_name == 0 || m_shareGroup.isNull())
        return; // no name was made, or it died with its sharing group's last context
    QObject *group = currentGlShareGroup();
    const GlBufferFunctions *gl = currentGlBufferFunctions();
    if (!gl || group != m_shareGroup.data()) {
        // Deleting the name here would hit another context's buffer, or no context at all.
        parkedBufferNames().park(m_shareGroup, m_name);
        return;
    }
    GlDebugUtils::resetErrorFlag();
    gl->deleteBuffers(1, &m_name);
    FACETRY_CHECK_GL("~BufferObject");
    parkedBufferNames().deleteParked(group, *gl);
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

} // namespace Facetry
