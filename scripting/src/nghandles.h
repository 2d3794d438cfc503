#pragma once

#include "ngrefcounted.h"

#include "FacetryTypes.h"

namespace VEDoriro {

// "VertexHandle", "EdgeHandle", "FaceHandle": one element of a mesh by its index (-1 when
// invalid). A handle does not know its mesh: it is a plain index, which any mesh accepts and
// checks against its own elements, and which a garbage collection of the mesh makes stale.

class NGVertexHandle : public NGRefCounted<NGVertexHandle>
{
public:
    explicit NGVertexHandle(const Facetry::VertexHandle &handle);

    // The index; an invalid handle gives 4294967295 (-1 read as unsigned).
    unsigned int index() const { return static_cast<unsigned int>(m_handle.idx()); }
    const Facetry::VertexHandle &handle() const { return m_handle; }

private:
    Facetry::VertexHandle m_handle;
};

class NGEdgeHandle : public NGRefCounted<NGEdgeHandle>
{
public:
    explicit NGEdgeHandle(const Facetry::EdgeHandle &handle);

    unsigned int index() const { return static_cast<unsigned int>(m_handle.idx()); }
    const Facetry::EdgeHandle &handle() const { return m_handle; }

private:
    Facetry::EdgeHandle m_handle;
};

class NGFaceHandle : public NGRefCounted<NGFaceHandle>
{
public:
    explicit NGFaceHandle(const Facetry::FaceHandle &handle);

    unsigned int index() const { return static_cast<unsigned int>(m_handle.idx()); }
    const Facetry::FaceHandle &handle() const { return m_handle; }

private:
    Facetry::FaceHandle m_handle;
};

// The script factories: a new handle of that index with count 1, tested against no mesh.
NGVertexHandle *NGVertexHandle_Factory(int index);
NGEdgeHandle *NGEdgeHandle_Factory(int index);
NGFaceHandle *NGFaceHandle_Factory(int index);

} // namespace VEDoriro
