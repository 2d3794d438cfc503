#include "FacetryMatrix.h"

#include <Eigen/Geometry>

#include <cmath>

namespace Facetry {

template<typename T, int N>
class MatrixT<T, N>::Impl
{
public:
    // Fixed-size Eigen matrices may need aligned storage.
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    Eigen::Matrix<T, N, N> m;
};

template<typename T, int N>
MatrixT<T, N>::MatrixT()
    : m_impl(new Impl)
{ }

template<typename T, int N>
MatrixT<T, N>::MatrixT(const MatrixT &other)
    : m_impl(new Impl(*other.m_impl))
{ }

template<typename T, int N>
MatrixT<T, N> &MatrixT<T, N>::operator=(const MatrixT &other)
{
    m_impl->m = other.m_impl->m;
    return *this;
}

template<typename T, int N>
MatrixT<T, N>::~MatrixT() = default;

template<typename T, int N>
MatrixT<T, N> MatrixT<T, N>::zero()
{
    MatrixT result;
    result.m_impl->m.setZero();
    return result;
}

template<typename T, int N>
MatrixT<T, N> MatrixT<T, N>::identity()
{
    MatrixT result;
    result.m_impl->m.setIdentity();
    return result;
}

template<typename T, int N>
T &MatrixT<T, N>::operator()(int row, int col)
{
    return m_impl->m(row, col);
}

template<typename T, int N>
const T &MatrixT<T, N>::operator()(int row, int col) const
{
    return m_impl->m(row, col);
}

template<typename T, int N>
bool MatrixT<T, N>::operator==(const MatrixT &other) const
{
    return m_impl->m == other.m_impl->m;
}

template<typename T, int N>
bool MatrixT<T, N>::operator!=(const MatrixT &other) const
{
    return !(*this == other);
}

template<typename T, int N>
bool MatrixT<T, N>::equal(const MatrixT &other, T tolerance) const
{
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            const T difference = std::abs(m_impl->m(i, j) - other.m_impl->m(i, j));
            if (!(difference <= tolerance))
                return false;
        }
    }
    return true;
}

template<typename T, int N>
MatrixT<T, N> MatrixT<T, N>::operator*(T factor) const
{
    MatrixT result;
    result.m_impl->m = m_impl->m * factor;
    return result;
}

template<typename T, int N>
MatrixT<T, N> &MatrixT<T, N>::operator*=(T factor)
{
    m_impl->m *= factor;
    return *this;
}

template<typename T, int N>
MatrixT<T, N> MatrixT<T, N>::operator*(const MatrixT &other) const
{
    MatrixT result;
    result.m_impl->m = m_impl->m * other.m_impl->m;
    return result;
}

template<typename T, int N>
MatrixT<T, N> &MatrixT<T, N>::operator*=(const MatrixT &other)
{
    // Eigen evaluates the product into a temporary, so `m *= m` is safe.
    m_impl->m = m_impl->m * other.m_impl->m;
    return *this;
}

template<typename T, int N>
VecT<T, N> MatrixT<T, N>::row(int i) const
{
    VecT<T, N> result;
    for (int j = 0; j < N; ++j)
        result[j] = m_impl->m(i, j);
    return result;
}

template<typename T, int N>
VecT<T, N> MatrixT<T, N>::col(int j) const
{
    VecT<T, N> result;
    for (int i = 0; i < N; ++i)
        result[i] = m_impl->m(i, j);
    return result;
}

template<typename T, int N>
MatrixT<T, N> MatrixT<T, N>::transpose() const
{
    MatrixT result;
    result.m_impl->m = m_impl->m.transpose();
    return result;
}

template<typename T, int N>
void MatrixT<T, N>::transposeInPlace()
{
    m_impl->m.transposeInPlace();
}

template<typename T, int N>
MatrixT<T, N> MatrixT<T, N>::inverse() const
{
    MatrixT result;
    result.m_impl->m = m_impl->m.inverse();
    return result;
}

template<typename T, int N>
void MatrixT<T, N>::inverseInPlace()
{
    const Eigen::Matrix<T, N, N> inverted = m_impl->m.inverse();
    m_impl->m = inverted;
}

template<typename T, int N>
T MatrixT<T, N>::determinant() const
{
    return m_impl->m.determinant();
}

template<typename T, int N>
T MatrixT<T, N>::norm() const
{
    return m_impl->m.norm();
}

template<typename T>
VecT<T, 4> operator*(const MatrixT<T, 4> &m, const VecT<T, 4> &v)
{
    VecT<T, 4> result;
    for (int i = 0; i < 4; ++i) {
        T sum = T(0);
        for (int j = 0; j < 4; ++j)
            sum += m(i, j) * v[j];
        result[i] = sum;
    }
    return result;
}

namespace {

// Copies the full 4 x 4 matrix of an Eigen affine transform, whose last row is (0, 0, 0, 1).
template<typename T>
MatrixT<T, 4> fromAffine(const Eigen::Transform<T, 3, Eigen::Affine> &transform)
{
    MatrixT<T, 4> result;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            result(i, j) = transform.matrix()(i, j);
    }
    return result;
}

template<typename T>
Eigen::Matrix<T, 3, 1> toEigen(const VecT<T, 3> &v)
{
    return Eigen::Matrix<T, 3, 1>(v[0], v[1], v[2]);
}

template<typename T>
VecT<T, 3> firstThree(const VecT<T, 4> &v)
{
    VecT<T, 3> result;
    for (int i = 0; i < 3; ++i)
        result[i] = v[i];
    return result;
}

} // namespace

template<typename T>
MatrixT<T, 4> MatrixUtilsT<T>::translation3D(T tx, T ty, T tz)
{
    Eigen::Transform<T, 3, Eigen::Affine> transform(
        Eigen::Translation<T, 3>(Eigen::Matrix<T, 3, 1>(tx, ty, tz)));
    return fromAffine(transform);
}

// Eigen builds the rotation as c*I + s*[axis]x + (1 - c)*axis*axis^T from the axis as given.
template<typename T>
MatrixT<T, 4> MatrixUtilsT<T>::rotateAxis3D(const VecT<T, 3> &axis, T angle)
{
    Eigen::Transform<T, 3, Eigen::Affine> transform(Eigen::AngleAxis<T>(angle, toEigen(axis)));
    return fromAffine(transform);
}

template<typename T>
MatrixT<T, 4> MatrixUtilsT<T>::scale(T factor)
{
    Eigen::Transform<T, 3, Eigen::Affine> transform(Eigen::Scaling(factor));
    return fromAffine(transform);
}

template<typename T>
MatrixT<T, 4> MatrixUtilsT<T>::scale(const VecT<T, 3> &factors)
{
    Eigen::Transform<T, 3, Eigen::Affine> transform(
        Eigen::Scaling(factors[0], factors[1], factors[2]));
    return fromAffine(transform);
}

template<typename T>
VecT<T, 3> MatrixUtilsT<T>::transformPoint3D(const MatrixT<T, 4> &m, const VecT<T, 3> &point)
{
    return firstThree(m * VecT<T, 4>(Vec4T<T>(point[0], point[1], point[2], T(1))));
}

template<typename T>
VecT<T, 3> MatrixUtilsT<T>::transformVector3D(const MatrixT<T, 4> &m, const VecT<T, 3> &vector)
{
    return firstThree(m * VecT<T, 4>(Vec4T<T>(vector[0], vector[1], vector[2], T(0))));
}

template<typename T>
PlaneT<T>::PlaneT()
    : m_tuple(T(0), T(0), T(0), T(0))
{ }

template<typename T>
PlaneT<T>::PlaneT(const VecT<T, 3> &normal, T constant)
{
    setNormal(normal);
    m_tuple[3] = -constant;
}

template<typename T>
PlaneT<T>::PlaneT(const VecT<T, 3> &normal, const VecT<T, 3> &point)
{
    setNormal(normal);
    m_tuple[3] = -(getNormal() * point);
}

template<typename T>
PlaneT<T>::PlaneT(const VecT<T, 3> &u, const VecT<T, 3> &v, const VecT<T, 3> &point)
{
    setNormal(Vec3T<T>(u).cross(v));
    m_tuple[3] = -(getNormal() * point);
}

template<typename T>
Vec3T<T> PlaneT<T>::getNormal() const
{
    return Vec3T<T>(m_tuple[0], m_tuple[1], m_tuple[2]);
}

template<typename T>
void PlaneT<T>::setNormal(const VecT<T, 3> &normal)
{
    const VecT<T, 3> unit = normal / normal.length();
    for (int i = 0; i < 3; ++i)
        m_tuple[i] = unit[i];
}

template<typename T>
T PlaneT<T>::getConstant() const
{
    return -m_tuple[3];
}

template<typename T>
void PlaneT<T>::setConstant(T constant)
{
    m_tuple[3] = -constant;
}

template<typename T>
T PlaneT<T>::distanceTo(const VecT<T, 3> &point) const
{
    return m_tuple[0] * point[0] + m_tuple[1] * point[1] + m_tuple[2] * point[2] + m_tuple[3];
}

template<typename T>
bool PlaneT<T>::operator==(const PlaneT &other) const
{
    return m_tuple == other.m_tuple;
}

template<typename T>
bool MathUtilsT<T>::segmentPlaneIntersection(
    VecT<T, 3> &result, const PlaneT<T> &plane, const VecT<T, 3> &a, const VecT<T, 3> &b)
{
    const T k = plane.getConstant();
    const Vec3T<T> n = plane.getNormal();
    const VecT<T, 3> direction = b - a;
    const T t = (k - n * a) / (direction * n);
    // Also rejects the infinite t of a parallel segment off the plane and the 0 / 0 of a segment
    // lying in it.
    if (!(t >= T(0) && t <= T(1)))
        return false;
    result = a + direction * t;
    return true;
}

template class MatrixT<float, 3>;
template class MatrixT<float, 4>;
template class MatrixUtilsT<float>;
template class PlaneT<float>;
template class MathUtilsT<float>;
template VecT<float, 4> operator*(const MatrixT<float, 4> &m, const VecT<float, 4> &v);

} // namespace Facetry
