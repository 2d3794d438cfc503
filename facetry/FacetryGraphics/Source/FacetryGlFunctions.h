#pragma once

// Internal to the drawing library: the ARB buffer-object entry points of the OpenGL context that
// is current on the calling thread, that context's object-sharing group, and the check that turns
// a pending OpenGL error into one entry of the library log.
//
// The entry points are looked up through the current QOpenGLContext, so every buffer operation
// needs a context made current through Qt (the viewport's contexts are). Without a current
// context the buffer operations issue no OpenGL call and report failure instead.

#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

class QObject;

namespace Facetry {

// The ARB_vertex_buffer_object entry points of one context.
struct GlBufferFunctions
{
    PFNGLGENBUFFERSARBPROC genBuffers = nullptr;
    PFNGLDELETEBUFFERSARBPROC deleteBuffers = nullptr;
    PFNGLBINDBUFFERARBPROC bindBuffer = nullptr;
    PFNGLBUFFERDATAARBPROC bufferData = nullptr;
    PFNGLGETBUFFERSUBDATAARBPROC getBufferSubData = nullptr;
    PFNGLMAPBUFFERARBPROC mapBuffer = nullptr;
    PFNGLUNMAPBUFFERARBPROC unmapBuffer = nullptr;
    PFNGLGETBUFFERPOINTERVARBPROC getBufferPointerv = nullptr;
    PFNGLGETBUFFERPARAMETERIVARBPROC getBufferParameteriv = nullptr;
    PFNGLISBUFFERARBPROC isBuffer = nullptr;
};

// The entry points of the context current on this thread; null when no context is current or the
// context lacks any of them. The table stays valid while that context stays current.
const GlBufferFunctions *currentGlBufferFunctions();

// The object-sharing group of the context current on this thread, null when none is current.
// Buffer names are valid in every context of one group.
QObject *currentGlShareGroup();

// Reads glGetError once. On an error writes one entry, "<file>: <line>: <operation>: OpenGL error
// encountered: <description>", to the library log and returns false.
bool checkGlError(const char *file, int line, const char *operation);

// Writes one error entry "<file>: <line>: <operation>: <text>" to the library log.
void logGlFailure(const char *file, int line, const char *operation, const std::string &text);

} // namespace Facetry

#define FACETRY_CHECK_GL(operation) ::Facetry::checkGlError(__FILE__, __LINE__, operation)
#define FACETRY_LOG_GL_FAILURE(operation, text)                                                    \
    ::Facetry::logGlFailure(__FILE__, __LINE__, operation, text)
