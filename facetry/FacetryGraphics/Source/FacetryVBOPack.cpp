#include "FacetryVBOPack.h"

#include "FacetryGlFunctions.h"

#include <GL/gl.h>

#include <utility>

namespace Facetry {

VBOPack::VBOPack() = default;

VBOPack::~VBOPack() = default;

void VBOPack::setSlot(
    Slot slot, SharedPointer<BufferObject> buffer, int count, unsigned type, unsigned stride)
{
    std::unique_ptr<VertexBufferInPack> record(new VertexBufferInPack);
    record->buffer = std::move(buffer);
    record->count = count;
    record->type = type;
    record->stride = int(stride);
    m_slots[slot] = std::move(record);
}

SharedPointer<BufferObject> VBOPack::getSlot(Slot slot, unsigned &type, unsigned &stride) const
{
    const VertexBufferInPack *record = m_slots[slot].get();
    if (!record)
        return SharedPointer<BufferObject>();
    type = record->type;
    stride = unsigned(record->stride);
    return record->buffer;
}

void VBOPack::setVertexesVBO(
    SharedPointer<BufferObject> buffer, int count, unsigned type, unsigned stride)
{
    setSlot(Vertices, std::move(buffer), count, type, stride);
}

void VBOPack::setNormalsVBO(SharedPointer<BufferObject> buffer, unsigned type, unsigned stride)
{
    setSlot(Normals, std::move(buffer), 3, type, stride);
}

void VBOPack::setTexCoordsVBO(SharedPointer<BufferObject> buffer, unsigned type, unsigned stride)
{
    setSlot(TexCoords, std::move(buffer), 2, type, stride);
}

void VBOPack::setColorVBO(SharedPointer<BufferObject> buffer, unsigned type, unsigned stride)
{
    setSlot(Colors, std::move(buffer), 3, type, stride);
}

SharedPointer<BufferObject> VBOPack::getVertexesVBO(
    int &count, unsigned &type, unsigned &stride) const
{
    if (const VertexBufferInPack *record = m_slots[Vertices].get())
        count = record->count;
    return getSlot(Vertices, type, stride);
}

SharedPointer<BufferObject> VBOPack::getNormalsVBO(unsigned &type, unsigned &stride) const
{
    return getSlot(Normals, type, stride);
}

SharedPointer<BufferObject> VBOPack::getTexCoordsVBO(unsigned &type, unsigned &stride) const
{
    return getSlot(TexCoords, type, stride);
}

SharedPointer<BufferObject> VBOPack::getColorVBO(unsigned &type, unsigned &stride) const
{
    return getSlot(Colors, type, stride);
}

bool VBOPack::bindVBOs(bool useColors)
{
    static const GLenum arrays[SlotCount]
        = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_COLOR_ARRAY};

    GlDebugUtils::resetErrorFlag();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_INDEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_EDGE_FLAG_ARRAY);

    bool ready = true;
    for (int slot = 0; slot < SlotCount; ++slot) {
        const VertexBufferInPack *record = m_slots[slot].get();
        if (!record || !record->buffer || (slot == Colors && !useColors))
            continue;
        // The array is enabled only once its buffer is bound: an enabled array with no buffer
        // bound would make GL read the array from client memory at address 0.
        if (!record->buffer->bind()) {
            FACETRY_LOG_GL_FAILURE("bindVBOs",
                "OpenGL error encountered: " + GlDebugUtils::getErrorDesc(glGetError()));
            ready = false;
            continue;
        }
        if (record->buffer->getDataSize() <= 0)
            continue; // an empty buffer leaves its array disabled
        glEnableClientState(arrays[slot]);
        switch (slot) {
        case Vertices:
            glVertexPointer(record->count, record->type, record->stride, nullptr);
            break;
        case Normals:
            glNormalPointer(record->type, record->stride, nullptr);
            break;
        case TexCoords:
            glTexCoordPointer(record->count, record->type, record->stride, nullptr);
            break;
        case Colors:
            glColorPointer(record->count, record->type, record->stride, nullptr);
            break;
        }
    }
    return ready;
}

namespace {

// How many indices a context draws before its commands are flushed. A software renderer (Mesa's
// llvmpipe, on machines without a graphics driver) bins everything drawn until a flush and keeps
// the largest such batch's memory for reuse, in every context, for as long as the context lives:
// unflushed, the four views of a text's scene of 800 objects kept about 670 MiB. A flush every
// 1,048,576 indices bounds that to about 70 MiB a view, which goes when the views' contexts are
// made anew after a scene went; such a frame takes about a tenth longer than unflushed, and half
// the time it took with a flush every 65,536 indices. A graphics driver takes a few submissions
// more.
constexpr unsigned long FlushIndices = 1ul << 20;

// The indices drawn on this thread so far.
thread_local unsigned long long drawnTotal = 0;

// Counts count indices drawn on this thread; flushes the current context's commands each time
// the count passes a multiple of FlushIndices, so that no more than FlushIndices plus one call's
// indices go unflushed. Views draw one after another, each ending with a swap that flushes anyway:
// a count carried over from another view's context only brings the next flush a little earlier.
void countDrawnIndices(unsigned count)
{
    const unsigned long long before = drawnTotal;
    drawnTotal += count;
    if (drawnTotal / FlushIndices != before / FlushIndices)
        glFlush();
}

} // namespace

unsigned long long VBOPack::drawnIndices()
{
    return drawnTotal;
}

void VBOPack::draw(
    unsigned mode, SharedPointer<BufferObject> indices, unsigned count, bool useColors)
{
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    BufferObject::unbind(GL_ELEMENT_ARRAY_BUFFER);
    BufferObject::unbind(GL_ARRAY_BUFFER);

    // Draw only over fully set-up arrays and a bound index buffer: without one, GL would take the
    // index offset 0 as an address in client memory.
    if (bindVBOs(useColors)) {
        if (indices && indices->bind()) {
            glDrawElements(mode, GLsizei(count), GL_UNSIGNED_INT, nullptr);
            countDrawnIndices(count);
        } else
            FACETRY_LOG_GL_FAILURE("draw", "the index buffer cannot be bound; nothing drawn");
    }

    BufferObject::unbind(GL_ELEMENT_ARRAY_BUFFER);
    BufferObject::unbind(GL_ARRAY_BUFFER);
    glPopClientAttrib();
}

} // namespace Facetry
