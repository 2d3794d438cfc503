#pragma once

// Square float matrices, the builders of 4 x 4 affine transforms with their application to
// points and vectors, planes, and the intersection of a segment with a plane.
//
// Transforms use column vectors: a 4 x 4 matrix M maps the point p to the first three components
// of M * (p, 1) and the vector v to those of M * (v, 0); the translation is the last column,
// element (i, j) is row i, column j, angles are in radians, and (A * B) applied to p is A applied
// to (B applied to p).

#include "FacetryTypes.h"

#include <memory>

namespace Facetry {

// An N x N matrix (N is 3 or 4) that owns its elements in a private part. Default construction
// leaves the elements unset; copies own their elements.
template<typename T, int N>
class MatrixT
{
public:
    MatrixT();
    MatrixT(const MatrixT &other);
    MatrixT &operator=(const MatrixT &other);
    ~MatrixT();

    static MatrixT zero();
    static MatrixT identity();

    // Element (row, column); the indices are not checked.
    T &operator()(int row, int col);
    const T &operator()(int row, int col) const;

    // Exact comparison of all elements.
    bool operator==(const MatrixT &other) const;
    bool operator!=(const MatrixT &other) const;
    // True when no element differs from the other's by more than the tolerance.
    bool equal(const MatrixT &other, T tolerance) const;

    MatrixT operator*(T factor) const;
    MatrixT &operator*=(T factor);
    // Matrix product with this matrix on the left.
    MatrixT operator*(const MatrixT &other) const;
    MatrixT &operator*=(const MatrixT &other);

    VecT<T, N> row(int i) const;
    VecT<T, N> col(int j) const;
    int rows() const { return N; }
    int cols() const { return N; }

    MatrixT transpose() const;
    void transposeInPlace();
    // Not checked for singularity: a singular matrix gives non-finite elements.
    MatrixT inverse() const;
    void inverseInPlace();
    T determinant() const;
    // Frobenius norm: the square root of the sum of the squared elements.
    T norm() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// M * v, each component summed from j = 0 upward.
template<typename T>
VecT<T, 4> operator*(const MatrixT<T, 4> &m, const VecT<T, 4> &v);

// Builders of 4 x 4 affine transforms (last row always (0, 0, 0, 1)) and their application.
template<typename T>
class MatrixUtilsT
{
public:
    static MatrixT<T, 4> translation3D(T tx, T ty, T tz);
    // Rotation by the angle (radians) about the axis through the origin, counter-clockwise when
    // the axis points at the viewer. The axis must have unit length; it is used as given.
    static MatrixT<T, 4> rotateAxis3D(const VecT<T, 3> &axis, T angle);
    static MatrixT<T, 4> scale(T factor);
    static MatrixT<T, 4> scale(const VecT<T, 3> &factors);

    // The first three components of m * (p, 1), without a perspective division.
    static VecT<T, 3> transformPoint3D(const MatrixT<T, 4> &m, const VecT<T, 3> &point);
    // The first three components of m * (v, 0).
    static VecT<T, 3> transformVector3D(const MatrixT<T, 4> &m, const VecT<T, 3> &vector);
};

// The plane a*x + b*y + c*z + d = 0, held as the tuple (a, b, c, d). The normal (a, b, c) has
// unit length whenever a constructor or setNormal set it (a zero normal gives non-finite
// components); the plane constant is k = -d, so the plane is also normal * p = k.
template<typename T>
class PlaneT
{
public:
    // The tuple (0, 0, 0, 0).
    PlaneT();
    PlaneT(const VecT<T, 3> &normal, T constant);
    PlaneT(const VecT<T, 3> &normal, const VecT<T, 3> &point);
    // The plane through the point spanned by the directions u and v, with the normal u x v.
    PlaneT(const VecT<T, 3> &u, const VecT<T, 3> &v, const VecT<T, 3> &point);

    Vec3T<T> getNormal() const;
    // Stores the normal scaled to unit length; the constant term d stays.
    void setNormal(const VecT<T, 3> &normal);
    T getConstant() const;
    void setConstant(T constant);
    // Positive on the side the normal points to; the signed distance for a unit normal.
    T distanceTo(const VecT<T, 3> &point) const;

    bool operator==(const PlaneT &other) const;
    T &operator[](int i) { return m_tuple[i]; }
    T operator[](int i) const { return m_tuple[i]; }
    // The tuple as the array (a, b, c, d).
    operator T *() { return m_tuple.data(); }
    operator const T *() const { return m_tuple.data(); }
    operator Vec4T<T>() const { return m_tuple; }

private:
    Vec4T<T> m_tuple;
};

template<typename T>
class MathUtilsT
{
public:
    // Where the segment from a to b meets the plane, end points included. Returns false and
    // leaves the result untouched when it does not meet it, when it runs parallel to it, and
    // when the whole segment lies in the plane (there is no single intersection point).
    static bool segmentPlaneIntersection(
        VecT<T, 3> &result, const PlaneT<T> &plane, const VecT<T, 3> &a, const VecT<T, 3> &b);
};

extern template class MatrixT<float, 3>;
extern template class MatrixT<float, 4>;
extern template class MatrixUtilsT<float>;
extern template class PlaneT<float>;
extern template class MathUtilsT<float>;
extern template VecT<float, 4> operator*(const MatrixT<float, 4> &m, const VecT<float, 4> &v);

} // namespace Facetry
