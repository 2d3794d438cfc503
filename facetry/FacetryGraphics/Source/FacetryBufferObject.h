#pragma once

// OpenGL buffer objects (ARB_vertex_buffer_object) and the text of OpenGL errors.
//
// Threads: every operation issues OpenGL calls and runs on the thread whose GL context is
// current. A buffer remembers the context it was made in and that context's object-sharing
// group. The GL buffer is deleted when the last share of its BufferObject goes, if the context it
// was made in is current on the releasing thread (or, once that context is gone, any context of
// its group). A release anywhere else (another thread, no context current, or another context of
// the group current) issues no OpenGL call: the name is parked. Parked names are deleted by the
// next buffer creation or deletion with their context current, and at the next turn of the event
// loop, where each context with parked names is made current once and deletes them in one call;
// names of a group that no longer exists died with it and are dropped.
//
// Why the context that made the buffer: the drivers that keep a deleted buffer's storage until
// the context that made it lets go of it (Mesa does) hold a buffer deleted through another
// context of the group alive, and each later deletion walks all buffers so held. A scene of
// thousands of objects drawn in one view and let go while another view's context was current
// kept its buffers' memory and took seconds to delete.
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

    // Deletes the parked names of every context of this thread that can be made current (on the
    // window it was last current on while that exists, else on an offscreen surface of its
    // format), one call per context, then makes the context that was current before current
    // again. The event loop does this by itself at its next turn after a name was parked;
    // callers that let go of many buffers at once may do it earlier. The number of names
    // deleted.
    static int releaseParked();
    // How many names are parked, on every thread.
    static int parkedCount();

private:
    bool create();
    // Whether a context of the buffer's sharing group is current on this thread.
    bool inOwnContext() const;

    unsigned m_name = 0;
    unsigned m_target;
    // The context the name was made in (null once it is gone) and its sharing group (null once
    // that group is gone).
    QPointer<QObject> m_context;
    QPointer<QObject> m_shareGroup;
};

} // namespace Facetry
