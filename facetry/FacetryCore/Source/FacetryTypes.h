#pragma once

// Small value types of the geometry library: float vectors of three and four components, index
// handles and 64-bit element ids of mesh elements, a face as an ordered vertex list, an edge as a
// vertex pair, a bool property value that starts false and a closed interval. All of them are
// plain values without virtual functions; only FaceT owns heap memory (its vertex list).
//
// The free functions `cvt` convert between these types and the OpenMesh and Eigen types the
// library is built on.

#include "ltu_vector.h"

#include <Eigen/Core>
#include <OpenMesh/Core/Geometry/VectorT.hh>
#include <OpenMesh/Core/Mesh/Handles.hh>

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Facetry {

// N contiguous components of type T, the arithmetic core of the vector types. Default
// construction leaves the components unset. The operations that only make sense for 3D vectors
// (ordering, subtraction, negation, dot product, division, lengths) exist for N == 3 only.
template<typename T, int N>
class VecT
{
    template<int M>
    using OnlyFor3 = std::enable_if_t<M == 3, int>;

public:
    VecT() = default;

    T &operator[](int i) { return m_values[i]; }
    const T &operator[](int i) const { return m_values[i]; }
    T *data() { return m_values; }
    const T *data() const { return m_values; }

    // Exact comparison of every component.
    bool operator==(const VecT &other) const
    {
        for (int i = 0; i < N; ++i) {
            if (m_values[i] != other.m_values[i])
                return false;
        }
        return true;
    }

    VecT operator+(const VecT &other) const
    {
        VecT result;
        for (int i = 0; i < N; ++i)
            result.m_values[i] = m_values[i] + other.m_values[i];
        return result;
    }

    // Every component multiplied by the factor.
    VecT operator*(T factor) const
    {
        VecT result;
        for (int i = 0; i < N; ++i)
            result.m_values[i] = m_values[i] * factor;
        return result;
    }

    template<int M = N, OnlyFor3<M> = 0>
    bool operator!=(const VecT &other) const
    {
        return !(*this == other);
    }

    // Lexicographic order (x, then y, then z) with exact comparisons, for ordered containers.
    template<int M = N, OnlyFor3<M> = 0>
    bool operator<(const VecT &other) const
    {
        for (int i = 0; i < N; ++i) {
            if (m_values[i] < other.m_values[i])
                return true;
            if (other.m_values[i] < m_values[i])
                return false;
        }
        return false;
    }

    template<int M = N, OnlyFor3<M> = 0>
    VecT operator-(const VecT &other) const
    {
        VecT result;
        for (int i = 0; i < N; ++i)
            result.m_values[i] = m_values[i] - other.m_values[i];
        return result;
    }

    template<int M = N, OnlyFor3<M> = 0>
    VecT operator-() const
    {
        VecT result;
        for (int i = 0; i < N; ++i)
            result.m_values[i] = -m_values[i];
        return result;
    }

    template<int M = N, OnlyFor3<M> = 0>
    VecT &operator+=(const VecT &other)
    {
        for (int i = 0; i < N; ++i)
            m_values[i] += other.m_values[i];
        return *this;
    }

    template<int M = N, OnlyFor3<M> = 0>
    VecT &operator-=(const VecT &other)
    {
        for (int i = 0; i < N; ++i)
            m_values[i] -= other.m_values[i];
        return *this;
    }

    // Dot product, summed from 0 in component order.
    template<int M = N, OnlyFor3<M> = 0>
    T operator*(const VecT &other) const
    {
        T sum = T(0);
        for (int i = 0; i < N; ++i)
            sum += m_values[i] * other.m_values[i];
        return sum;
    }

    template<int M = N, OnlyFor3<M> = 0>
    VecT &operator*=(T factor)
    {
        for (int i = 0; i < N; ++i)
            m_values[i] *= factor;
        return *this;
    }

    // Division multiplies by the reciprocal, computed once.
    template<int M = N, OnlyFor3<M> = 0>
    VecT operator/(T divisor) const
    {
        return *this * (T(1) / divisor);
    }

    template<int M = N, OnlyFor3<M> = 0>
    VecT &operator/=(T divisor)
    {
        return *this *= T(1) / divisor;
    }

    template<int M = N, OnlyFor3<M> = 0>
    T squaredLength() const
    {
        return *this * *this;
    }

    template<int M = N, OnlyFor3<M> = 0>
    T length() const
    {
        return std::sqrt(squaredLength());
    }

    // A new vector scaled by the reciprocal of the length; a zero vector gives non-finite
    // components (the division is not guarded).
    template<int M = N, OnlyFor3<M> = 0>
    VecT normalize() const
    {
        return *this * (T(1) / length());
    }

private:
    T m_values[N];
};

// A 3D vector with named components and the cross product.
template<typename T>
class Vec3T : public VecT<T, 3>
{
public:
    Vec3T() = default;
    Vec3T(T x, T y, T z)
    {
        (*this)[0] = x;
        (*this)[1] = y;
        (*this)[2] = z;
    }
    Vec3T(const VecT<T, 3> &other)
        : VecT<T, 3>(other)
    { }

    T x() const { return (*this)[0]; }
    T y() const { return (*this)[1]; }
    T z() const { return (*this)[2]; }

    // This vector times b.
    Vec3T cross(const VecT<T, 3> &b) const
    {
        return Vec3T(y() * b[2] - z() * b[1], z() * b[0] - x() * b[2], x() * b[1] - y() * b[0]);
    }
};

// The library's point and vector: exactly three floats, laid out like VAZevir::Point and
// VAZevir::Vector so that it can be handed to the application's code in place, without a copy.
class Vec3 : public Vec3T<float>
{
public:
    Vec3() = default;
    Vec3(float x, float y, float z)
        : Vec3T<float>(x, y, z)
    { }
    // Copies three consecutive floats.
    explicit Vec3(const float *values)
        : Vec3T<float>(values[0], values[1], values[2])
    { }
    Vec3(const Vec3T<float> &other)
        : Vec3T<float>(other)
    { }
    Vec3(const VecT<float, 3> &other)
        : Vec3T<float>(other)
    { }
    Vec3(const Vec3 &other) = default;
    Vec3 &operator=(const Vec3 &other) = default;

    // The same storage seen as the application's point and vector types; writes through the
    // returned reference change this vector.
    operator VAZevir::Point &() { return *reinterpret_cast<VAZevir::Point *>(data()); }
    operator const VAZevir::Point &() const
    {
        return *reinterpret_cast<const VAZevir::Point *>(data());
    }
    operator VAZevir::Vector &() { return *reinterpret_cast<VAZevir::Vector *>(data()); }
    operator const VAZevir::Vector &() const
    {
        return *reinterpret_cast<const VAZevir::Vector *>(data());
    }
};

// The in-place views above are only sound while all three types are the same three floats.
static_assert(sizeof(Vec3) == 3 * sizeof(float), "Vec3 must be exactly three floats");
static_assert(std::is_standard_layout<Vec3>::value, "Vec3 must have standard layout");
static_assert(std::is_trivially_copyable<Vec3>::value, "Vec3 must be trivially copyable");
static_assert(sizeof(VAZevir::Point) == sizeof(Vec3) && alignof(VAZevir::Point) == alignof(Vec3),
    "VAZevir::Point must match the layout of Vec3");
static_assert(std::is_standard_layout<VAZevir::Point>::value, "VAZevir::Point layout");
static_assert(sizeof(VAZevir::Vector) == sizeof(Vec3) && alignof(VAZevir::Vector) == alignof(Vec3),
    "VAZevir::Vector must match the layout of Vec3");
static_assert(std::is_standard_layout<VAZevir::Vector>::value, "VAZevir::Vector layout");

// Four components: RGBA colours (each 0..1) and the (a, b, c, d) tuple of a plane.
template<typename T>
class Vec4T : public VecT<T, 4>
{
public:
    Vec4T() = default;
    Vec4T(T a, T b, T c, T d)
    {
        (*this)[0] = a;
        (*this)[1] = b;
        (*this)[2] = c;
        (*this)[3] = d;
    }
    Vec4T(const VecT<T, 4> &other)
        : VecT<T, 4>(other)
    { }
};

static_assert(sizeof(Vec4T<float>) == 4 * sizeof(float), "Vec4T<float> must be four floats");

// An element named by its position in the mesh kernel's element array; valid until the mesh is
// compacted. -1 means invalid.
class BaseHandle
{
public:
    BaseHandle() = default;
    explicit BaseHandle(int index)
        : m_index(index)
    { }

    int idx() const { return m_index; }
    bool isValid() const { return m_index != -1; }

    bool operator==(const BaseHandle &other) const { return m_index == other.m_index; }
    bool operator!=(const BaseHandle &other) const { return m_index != other.m_index; }
    bool operator<(const BaseHandle &other) const { return m_index < other.m_index; }

private:
    int m_index = -1;
};

// The three kinds below are distinct types: each compares only with its own kind, and none
// converts into another.

// A vertex by kernel index.
class VertexHandle : public BaseHandle
{
public:
    VertexHandle() = default;
    explicit VertexHandle(int index)
        : BaseHandle(index)
    { }

    bool operator==(const VertexHandle &other) const { return BaseHandle::operator==(other); }
    bool operator!=(const VertexHandle &other) const { return BaseHandle::operator!=(other); }
    bool operator<(const VertexHandle &other) const { return BaseHandle::operator<(other); }
};

// A face by kernel index.
class FaceHandle : public BaseHandle
{
public:
    FaceHandle() = default;
    explicit FaceHandle(int index)
        : BaseHandle(index)
    { }

    bool operator==(const FaceHandle &other) const { return BaseHandle::operator==(other); }
    bool operator!=(const FaceHandle &other) const { return BaseHandle::operator!=(other); }
    bool operator<(const FaceHandle &other) const { return BaseHandle::operator<(other); }
};

// An edge by kernel index.
class EdgeHandle : public BaseHandle
{
public:
    EdgeHandle() = default;
    explicit EdgeHandle(int index)
        : BaseHandle(index)
    { }

    bool operator==(const EdgeHandle &other) const { return BaseHandle::operator==(other); }
    bool operator!=(const EdgeHandle &other) const { return BaseHandle::operator!=(other); }
    bool operator<(const EdgeHandle &other) const { return BaseHandle::operator<(other); }
};

// An element named by the 64-bit id the mesh issues once per element; the id survives
// compaction of the mesh, so undo records and commands hold these. -1 means invalid.
class BaseDynHandle
{
public:
    BaseDynHandle() = default;
    explicit BaseDynHandle(std::int64_t id)
        : m_id(id)
    { }

    std::int64_t idx() const { return m_id; }
    bool isValid() const { return m_id != -1; }

    bool operator==(const BaseDynHandle &other) const { return m_id == other.m_id; }
    bool operator<(const BaseDynHandle &other) const { return m_id < other.m_id; }

private:
    std::int64_t m_id = -1;
};

// A vertex by element id.
class VertexDynHandle : public BaseDynHandle
{
public:
    VertexDynHandle() = default;
    explicit VertexDynHandle(std::int64_t id)
        : BaseDynHandle(id)
    { }

    bool operator==(const VertexDynHandle &other) const { return BaseDynHandle::operator==(other); }
    bool operator<(const VertexDynHandle &other) const { return BaseDynHandle::operator<(other); }
};

// A face by element id.
class FaceDynHandle : public BaseDynHandle
{
public:
    FaceDynHandle() = default;
    explicit FaceDynHandle(std::int64_t id)
        : BaseDynHandle(id)
    { }

    bool operator==(const FaceDynHandle &other) const { return BaseDynHandle::operator==(other); }
    bool operator<(const FaceDynHandle &other) const { return BaseDynHandle::operator<(other); }
};

// An edge by element id.
class EdgeDynHandle : public BaseDynHandle
{
public:
    EdgeDynHandle() = default;
    explicit EdgeDynHandle(std::int64_t id)
        : BaseDynHandle(id)
    { }

    bool operator==(const EdgeDynHandle &other) const { return BaseDynHandle::operator==(other); }
    bool operator<(const EdgeDynHandle &other) const { return BaseDynHandle::operator<(other); }
};

// A face as its vertices in winding order plus the handle of the mesh face it describes (-1
// where there is none). VH is VertexHandle or VertexDynHandle. The face owns its vertex list.
template<typename VH>
class FaceT
{
public:
    FaceT() = default;
    // A triangle, vertices in the given order.
    FaceT(const VH &v0, const VH &v1, const VH &v2)
        : m_vertices {v0, v1, v2}
    { }
    explicit FaceT(const std::vector<VH> &vertices)
        : m_vertices(vertices)
    { }

    int vertexCount() const { return static_cast<int>(m_vertices.size()); }
    // The i-th vertex; i is not checked.
    const VH &v(int i) const { return m_vertices[static_cast<size_t>(i)]; }
    void setVertex(int i, const VH &vertex) { m_vertices[static_cast<size_t>(i)] = vertex; }

    const FaceHandle &handle() const { return m_handle; }
    void setHandle(const FaceHandle &handle) { m_handle = handle; }

private:
    FaceHandle m_handle;
    std::vector<VH> m_vertices;
};

// An edge as its two end vertices, both -1 until set.
class Edge
{
public:
    Edge() = default;
    Edge(const VertexHandle &v1, const VertexHandle &v2)
        : m_v1(v1)
        , m_v2(v2)
    { }

    const VertexHandle &v1() const { return m_v1; }
    const VertexHandle &v2() const { return m_v2; }

private:
    VertexHandle m_v1;
    VertexHandle m_v2;
};

// A bool that reads false after default construction: the value type of per-element kernel
// properties, so that elements created after the property read false.
struct InitializedBool
{
    bool value = false;
};

// The closed interval [lower, upper]; the bounds are stored as given, neither checked nor
// swapped.
template<typename T>
class RangeT
{
public:
    RangeT(T lower, T upper)
        : m_lower(lower)
        , m_upper(upper)
    { }

    T lbound() const { return m_lower; }
    T ubound() const { return m_upper; }
    T length() const { return m_upper - m_lower; }
    // False when upper is below lower or either bound is not a number.
    bool validate() const { return m_upper >= m_lower; }

private:
    T m_lower;
    T m_upper;
};

extern template class VecT<float, 3>;
extern template class VecT<float, 4>;
extern template class Vec3T<float>;
extern template class Vec4T<float>;
extern template class FaceT<VertexHandle>;
extern template class FaceT<VertexDynHandle>;
extern template class RangeT<double>;

// Conversions to and from the OpenMesh kernel and Eigen. An invalid handle stays invalid.

inline Vec3 cvt(const OpenMesh::Vec3f &v)
{
    return Vec3(v[0], v[1], v[2]);
}

inline OpenMesh::Vec3f cvt(const Vec3 &v)
{
    return OpenMesh::Vec3f(v[0], v[1], v[2]);
}

inline Vec3 cvt(const Eigen::Vector3f &v)
{
    return Vec3(v[0], v[1], v[2]);
}

inline VertexHandle cvt(const OpenMesh::VertexHandle &handle)
{
    return VertexHandle(handle.idx());
}

inline OpenMesh::VertexHandle cvt(const VertexHandle &handle)
{
    return OpenMesh::VertexHandle(handle.idx());
}

inline FaceHandle cvt(const OpenMesh::FaceHandle &handle)
{
    return FaceHandle(handle.idx());
}

inline OpenMesh::FaceHandle cvt(const FaceHandle &handle)
{
    return OpenMesh::FaceHandle(handle.idx());
}

inline EdgeHandle cvt(const OpenMesh::EdgeHandle &handle)
{
    return EdgeHandle(handle.idx());
}

inline OpenMesh::EdgeHandle cvt(const EdgeHandle &handle)
{
    return OpenMesh::EdgeHandle(handle.idx());
}

} // namespace Facetry
