#pragma once

// OpenGL buffer objects (ARB_vertex_buffer_object) and the text of OpenGL errors.
//
// Threads: every operation issues OpenGL calls and runs on the thread whose GL context is
// current. A buffer remembers the object-sharing group of the context it was made in; the GL
// buffer is deleted when the last share of its BufferObject goes, if a context of that group is
// current on the releasing thread. A release anywhere else (another thread, or no context current)
// issues no OpenGL call: the name is parked and deleted by the next buffer creation or deletion
// with a context of the group current, or dies with the group's last context.
//
// Locking: the parked names are guarded by one process-wide mutex, a leaf lock (nothing else is
// taken while it is held, and no OpenGL call is made under it).

#include "FacetryShared.h"

#include <QObject>
#include <QPointer>

#include <string>

namespace Facetry {

// Functions that turn OpenGL error codes into log text.
class GlDebugUtils
{
public:
    // Reads glGetError until no error is pending; true when at least one was.
    static bool resetErrorFlag();
    // "Error: <code in decimal>. Description: <GLU's text for the code>"; without a GLU text the
    // description stays empty.
    static std::string getErrorDesc(unsigned code);
};

// One OpenGL buffer object of one target (GL_ARRAY_BUFFER for attribute arrays,
// GL_ELEMENT_ARRAY_BUFFER for index lists). Shared through SharedPointer; the GL buffer lives
// exactly as long as this object. Failures are logged to the library log and reported by the
// results; nothing throws. A buffer whose name could not be made (no context current, or a GL
// error) has name 0 and cannot be bound; neither can any buffer while no context of its sharing
// group is current.
class BufferObject : public RefCountedItem
{
public:
    // Makes a buffer name.
    explicit BufferObject(unsigned target);
    // Makes a buffer name, then fills the store like setData (unless making the name failed).
    BufferObject(unsigned target, long size, const void *data, unsigned usage);
    BufferObject(const BufferObject &) = delete;
    BufferObject &operator=(const BufferObject &) = delete;
    ~BufferObject() override;

    // Binds, then replaces the whole store by `size` bytes (null data: storage without contents).
    bool setData(long size, const void *data, unsigned usage);
    // Binds, then reads `size` bytes from `offset` into `data`.
    bool getData(long size, void *data, long offset);
    // Binds, then maps the store; null on failure.
    void *map(unsigned access);
    // Binds, then unmaps; false also when GL reports the contents lost.
    bool unmap();
    // The mapping pointer of the buffer bound to this object's target now (no bind first).
    void *getMappedData() const;
    // Whether GL knows the buffer name.
    bool isValid();
    // Binds, then the store's size in bytes; 0 when binding fails.
    int getDataSize();

    // Binds the buffer to its target; no GL bind call when it is bound already.
    bool bind();
    // The name bound to this object's target now.
    int getCurrent();

    // Binds any name to the target (0 unbinds).
    static bool bind(unsigned target, unsigned name);
    static void unbind(unsigned target);

private:
    bool create();
    // Whether a context of the buffer's sharing group is current on this thread.
    bool inOwnContext() const;

    unsigned m_name = 0;
    unsigned m_target;
    // The sharing group of the context the name was made in; null once that group is gone.
    QPointer<QObject> m_shareGroup;
};

} // namespace Facetry
