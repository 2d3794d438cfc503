/*
 * Looks up the buffer entry points of the current OpenGL context through Qt, keeps them per
 * thread, and turns a pending OpenGL error into a log entry. currentGlBufferFunctions() refills
 * its table through resolveAll() when the current context has changed and otherwise hands back the
 * stored one. checkGlError() passes what it finds to logGlFailure(), which does the writing.
 */
#include <QOpenGLContext>
#include <QPointer>

#include "FacetryGlFunctions.h"

#include "FacetryBufferObject.h"
#include "FacetryLog.h"

namespace Facetry {

namespace {

// The resolved table of the context that was current when this thread last asked. Entry points
// are resolved again whenever another context is current; the guarded pointer also tells a new
// context apart from a destroyed one that lived at the same address.
struct ThreadGlFunctions
{
    QPointer<QOpenGLContext> context;
    // A failed lookup is remembered too: a context lacking an entry point yields null on later
    // calls without a new search.
    bool complete = false;
    GlBufferFunctions functions;
};

template<typename Function>
bool resolve(QOpenGLContext *context, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(context->getProcAddress(name));
    return function != nullptr;
}

bool resolveAll(QOpenGLContext *context, GlBufferFunctions &gl)
{
    // resolve() stands before "&& ok" so that it runs even after a failure; the other order would
    // leave pointers of the previous context in the table.
    bool ok = resolve(context, "glGenBuffersARB", gl.genBuffers);
    ok = resolve(context, "glDeleteBuffersARB", gl.deleteBuffers) && ok;
    ok = resolve(context, "glBindBufferARB", gl.bindBuffer) && ok;
    ok = resolve(context, "glBufferDataARB", gl.bufferData) && ok;
    ok = resolve(context, "glGetBufferSubDataARB", gl.getBufferSubData) && ok;
    ok = resolve(context, "glMapBufferARB", gl.mapBuffer) && ok;
    ok = resolve(context, "glUnmapBufferARB", gl.unmapBuffer) && ok;
    ok = resolve(context, "glGetBufferPointervARB", gl.getBufferPointerv) && ok;
    ok = resolve(context, "glGetBufferParameterivARB", gl.getBufferParameteriv) && ok;
    ok = resolve(context, "glIsBufferARB", gl.isBuffer) && ok;
    return ok;
}

} // namespace

const GlBufferFunctions *currentGlBufferFunctions()
{
    thread_local ThreadGlFunctions cache;
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return nullptr;
    if (context != cache.context) {
        cache.context = context;
        cache.complete = resolveAll(context, cache.functions);
    }
    return cache.complete ? &cache.functions : nullptr;
}

QObject *currentGlShareGroup()
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? context->shareGroup() : nullptr;
}

bool checkGlError(const char *file, int line, const char *operation)
{
    // glGetError returns one flag and clears it, so an error left by an earlier call is reported
    // under this operation. Code 1282 gives "Error: 1282. Description: invalid operation" after
    // the prefix.
    const GLenum code = glGetError();
    if (code == GL_NO_ERROR)
        return true;
    logGlFailure(
        file, line, operation, "OpenGL error encountered: " + GlDebugUtils::getErrorDesc(code));
    return false;
}

void logGlFailure(const char *file, int line, const char *operation, const std::string &text)
{
    LogProvider::log().error() << file << ": " << line << ": " << operation << ": " << text;
}

} // namespace Facetry
