#pragma once

// Snapshots of one mesh element (vertex, face or edge) for undo, redo and copying elements
// between meshes. Each record is an independent value: it owns its fields, and changing the mesh
// after a snapshot does not change the record. Only the mesh reads and writes the fields: it
// takes snapshots and applies them to elements, giving the target the recorded element id.

#include "FacetryTypes.h"

#include <OpenMesh/Core/Geometry/VectorT.hh>
#include <OpenMesh/Core/Mesh/Status.hh>

#include <memory>

namespace Facetry {

class Mesh;

// Everything about one vertex: position, normal, tangent, kernel status word and element id.
class VertexState
{
public:
    VertexState();
    VertexState(const VertexState &other);
    VertexState &operator=(const VertexState &other);
    ~VertexState();

private:
    friend class Mesh;
    class Impl;

    Impl &impl() { return *m_impl; }
    const Impl &impl() const { return *m_impl; }

    std::unique_ptr<Impl> m_impl;
};

// Everything about one face: normal, kernel status word and element id.
class FaceState
{
public:
    FaceState();
    FaceState(const FaceState &other);
    FaceState &operator=(const FaceState &other);
    ~FaceState();

private:
    friend class Mesh;
    class Impl;

    Impl &impl() { return *m_impl; }
    const Impl &impl() const { return *m_impl; }

    std::unique_ptr<Impl> m_impl;
};

// Everything about one edge: kernel status word, element id and crease flag.
class EdgeState
{
public:
    EdgeState();
    EdgeState(const EdgeState &other);
    EdgeState &operator=(const EdgeState &other);
    ~EdgeState();

private:
    friend class Mesh;
    class Impl;

    Impl &impl() { return *m_impl; }
    const Impl &impl() const { return *m_impl; }

    std::unique_ptr<Impl> m_impl;
};

// The records' fields, reachable only through the mesh. Vectors start at zero (callers must not
// rely on that), status words at 0, element ids at -1.

class VertexState::Impl
{
public:
    void setPosition(const OpenMesh::Vec3f &position) { m_position = position; }
    void setNormal(const OpenMesh::Vec3f &normal) { m_normal = normal; }
    // Records a tangent; snapshots of meshes without vertex tangents never call this, and
    // hasTangent() tells the mesh whether the record carries one.
    void setTangent(const OpenMesh::Vec3f &tangent)
    {
        m_tangent = tangent;
        m_hasTangent = true;
    }
    void setStatusInfo(const OpenMesh::Attributes::StatusInfo &status) { m_status = status; }
    void setDynHandle(const VertexDynHandle &handle) { m_dynamicHandle = handle; }

    const OpenMesh::Vec3f &position() const { return m_position; }
    const OpenMesh::Vec3f &normal() const { return m_normal; }
    const OpenMesh::Vec3f &tangent() const { return m_tangent; }
    bool hasTangent() const { return m_hasTangent; }
    const OpenMesh::Attributes::StatusInfo &statusInfo() const { return m_status; }
    const VertexDynHandle &dynamicHandle() const { return m_dynamicHandle; }

private:
    OpenMesh::Vec3f m_position {0.0f, 0.0f, 0.0f};
    OpenMesh::Vec3f m_normal {0.0f, 0.0f, 0.0f};
    OpenMesh::Vec3f m_tangent {0.0f, 0.0f, 0.0f};
    OpenMesh::Attributes::StatusInfo m_status;
    VertexDynHandle m_dynamicHandle;
    bool m_hasTangent = false;
};

class FaceState::Impl
{
public:
    void setNormal(const OpenMesh::Vec3f &normal) { m_normal = normal; }
    void setStatusInfo(const OpenMesh::Attributes::StatusInfo &status) { m_status = status; }
    void setDynHandle(const FaceDynHandle &handle) { m_dynamicHandle = handle; }

    const OpenMesh::Vec3f &normal() const { return m_normal; }
    const OpenMesh::Attributes::StatusInfo &statusInfo() const { return m_status; }
    const FaceDynHandle &dynamicHandle() const { return m_dynamicHandle; }

private:
    OpenMesh::Vec3f m_normal {0.0f, 0.0f, 0.0f};
    OpenMesh::Attributes::StatusInfo m_status;
    FaceDynHandle m_dynamicHandle;
};

class EdgeState::Impl
{
public:
    void setStatusInfo(const OpenMesh::Attributes::StatusInfo &status) { m_status = status; }
    void setDynHandle(const EdgeDynHandle &handle) { m_dynamicHandle = handle; }
    // The edge's crease flag (its "edge_sharpness" value).
    void setEdgeSharpness(bool creased) { m_creased = creased; }

    const OpenMesh::Attributes::StatusInfo &statusInfo() const { return m_status; }
    const EdgeDynHandle &dynamicHandle() const { return m_dynamicHandle; }
    bool edgeShapess() const { return m_creased; }

private:
    OpenMesh::Attributes::StatusInfo m_status;
    EdgeDynHandle m_dynamicHandle;
    bool m_creased = false;
};

} // namespace Facetry
