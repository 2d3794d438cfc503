#pragma once

// The attribute arrays of one drawable mesh, bound together for indexed drawing.

#include "FacetryBufferObject.h"
#include "FacetryShared.h"

#include <memory>

namespace Facetry {

// Four attribute slots (vertices, normals, texture coordinates, colours), each empty or holding
// one buffer with its array layout, and the indexed draw call over them. Shared through
// SharedPointer; each slot owns its record, and the record holds a share of its buffer. Drawing
// runs on the GL thread and leaves the client vertex-array state (enables, pointers, buffer
// bindings) as it found it.
class VBOPack : public RefCountedItem
{
public:
    // One attribute slot: the buffer and the array layout over it.
    struct VertexBufferInPack
    {
        SharedPointer<BufferObject> buffer;
        int count = 0;
        unsigned type = 0;
        int stride = 0;
    };

    VBOPack();
    VBOPack(const VBOPack &) = delete;
    VBOPack &operator=(const VBOPack &) = delete;
    ~VBOPack() override;

    // Each setter replaces the slot's record, releasing the previous buffer's share. Normals
    // always have 3 components, texture coordinates 2 and colours 3.
    void setVertexesVBO(
        SharedPointer<BufferObject> buffer, int count, unsigned type, unsigned stride);
    void setNormalsVBO(SharedPointer<BufferObject> buffer, unsigned type, unsigned stride);
    void setTexCoordsVBO(SharedPointer<BufferObject> buffer, unsigned type, unsigned stride);
    void setColorVBO(SharedPointer<BufferObject> buffer, unsigned type, unsigned stride);

    // A slot's buffer and layout. An empty slot gives an empty pointer and leaves the layout
    // arguments as they were.
    SharedPointer<BufferObject> getVertexesVBO(int &count, unsigned &type, unsigned &stride) const;
    SharedPointer<BufferObject> getNormalsVBO(unsigned &type, unsigned &stride) const;
    SharedPointer<BufferObject> getTexCoordsVBO(unsigned &type, unsigned &stride) const;
    SharedPointer<BufferObject> getColorVBO(unsigned &type, unsigned &stride) const;

    // Sets up the client arrays of the filled slots whose buffers hold data (colours only when
    // useColors is set); every other array is disabled. A buffer that cannot be bound is logged
    // and leaves its array disabled; the result is false then.
    bool bindVBOs(bool useColors);
    // One glDrawElements of `count` 32-bit indices from `indices` over the arrays. Nothing is
    // drawn (and the failure is logged) when an array buffer or the index buffer cannot be bound.
    void draw(unsigned mode, SharedPointer<BufferObject> indices, unsigned count, bool useColors);

    // The indices drawn on this thread so far, for a view to tell how much a frame drew.
    static unsigned long long drawnIndices();

private:
    enum Slot { Vertices, Normals, TexCoords, Colors, SlotCount };

    void setSlot(
        Slot slot, SharedPointer<BufferObject> buffer, int count, unsigned type, unsigned stride);
    SharedPointer<BufferObject> getSlot(Slot slot, unsigned &type, unsigned &stride) const;

    std::unique_ptr<VertexBufferInPack> m_slots[SlotCount];
};

} // namespace Facetry
