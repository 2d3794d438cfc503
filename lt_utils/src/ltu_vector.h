#pragma once

// Single-precision geometric value types (points, vectors, rays, lines) and the free vector
// functions the modelling tools, the viewport and the tracer compute with. All types are plain
// values: no virtual operations, no heap memory, no error reporting. Operations that can meet a
// zero length or a zero divisor do not guard against it; callers keep their inputs in range.

#include <QString>
#include <QtGlobal>

#include <cmath>
#include <type_traits>

namespace VAZevir {

class Vector;

// Coordinate axis, usable directly as a component index; the third axis of two distinct axes a
// and b is 3 - a - b.
enum Axis { AxisX = 0, AxisY = 1, AxisZ = 2 };

// A 3D position: exactly three contiguous floats x, y, z. Other libraries view their own
// three-float vectors in place as Points, so nothing may be added to the layout. The default
// constructor leaves the coordinates uninitialised.
class Point
{
public:
    Point() = default;
    Point(float x, float y, float z)
        : m_coords {x, y, z}
    { }
    explicit Point(const float *values)
        : m_coords {values[0], values[1], values[2]}
    { }

    void set(float x, float y, float z)
    {
        m_coords[0] = x;
        m_coords[1] = y;
        m_coords[2] = z;
    }
    void set(const float *values) { set(values[0], values[1], values[2]); }
    void setZ(float z) { m_coords[2] = z; }

    float x() const { return m_coords[0]; }
    float y() const { return m_coords[1]; }
    float z() const { return m_coords[2]; }
    float operator[](int i) const { return m_coords[i]; }
    float &operator[](int i) { return m_coords[i]; }
    const float *data() const { return m_coords; }
    float *data() { return m_coords; }

    inline Point operator+(const Vector &v) const;
    inline Point operator-(const Vector &v) const;
    inline Point &operator+=(const Vector &v);
    inline Point &operator-=(const Vector &v);

    // Component-wise arithmetic between points; the difference of two points is a Point.
    Point operator+(const Point &p) const
    {
        return Point(
            m_coords[0] + p.m_coords[0], m_coords[1] + p.m_coords[1], m_coords[2] + p.m_coords[2]);
    }
    Point operator-(const Point &p) const
    {
        return Point(
            m_coords[0] - p.m_coords[0], m_coords[1] - p.m_coords[1], m_coords[2] - p.m_coords[2]);
    }
    Point operator*(const Point &p) const
    {
        return Point(
            m_coords[0] * p.m_coords[0], m_coords[1] * p.m_coords[1], m_coords[2] * p.m_coords[2]);
    }
    Point &operator+=(const Point &p)
    {
        m_coords[0] += p.m_coords[0];
        m_coords[1] += p.m_coords[1];
        m_coords[2] += p.m_coords[2];
        return *this;
    }
    Point &operator*=(const Point &p)
    {
        m_coords[0] *= p.m_coords[0];
        m_coords[1] *= p.m_coords[1];
        m_coords[2] *= p.m_coords[2];
        return *this;
    }

    Point operator*(float a) const
    {
        return Point(m_coords[0] * a, m_coords[1] * a, m_coords[2] * a);
    }
    Point &operator*=(float a)
    {
        m_coords[0] *= a;
        m_coords[1] *= a;
        m_coords[2] *= a;
        return *this;
    }
    // Division multiplies by the reciprocal, computed once.
    Point operator/(float a) const { return *this * (1.0f / a); }
    Point &operator/=(float a) { return *this *= 1.0f / a; }

    // Exact comparison; a NaN coordinate always compares different.
    bool operator!=(const Point &p) const
    {
        return m_coords[0] != p.m_coords[0] || m_coords[1] != p.m_coords[1]
            || m_coords[2] != p.m_coords[2];
    }

    float distTo2(const Point &p) const
    {
        const float dx = m_coords[0] - p.m_coords[0];
        const float dy = m_coords[1] - p.m_coords[1];
        const float dz = m_coords[2] - p.m_coords[2];
        return dx * dx + dy * dy + dz * dz;
    }
    float distTo(const Point &p) const { return std::sqrt(distTo2(p)); }
    float distTo2() const
    {
        return m_coords[0] * m_coords[0] + m_coords[1] * m_coords[1] + m_coords[2] * m_coords[2];
    }
    float distTo() const { return std::sqrt(distTo2()); }

    // Rotation by the angles ax, ay, az (degrees; about x, then y, then z, fixed axes) about the
    // centre (cx, cy, cz); the Inv forms apply the exact inverse rotation.
    void rotate(float ax, float ay, float az, float cx, float cy, float cz);
    Point rotated(float ax, float ay, float az, float cx, float cy, float cz) const;
    void rotateInv(float ax, float ay, float az, float cx, float cy, float cz);
    Point rotatedInv(float ax, float ay, float az, float cx, float cy, float cz) const;

private:
    float m_coords[3];
};

// A 3D direction or displacement: exactly three contiguous floats x, y, z, viewed in place by
// other libraries like Point. The default constructor leaves the components uninitialised.
class Vector
{
public:
    Vector() = default;
    Vector(float x, float y, float z)
        : m_coords {x, y, z}
    { }
    explicit Vector(const float *values)
        : m_coords {values[0], values[1], values[2]}
    { }
    // The vector from a to b.
    Vector(const Point &a, const Point &b)
        : m_coords {b.x() - a.x(), b.y() - a.y(), b.z() - a.z()}
    { }

    void set(float x, float y, float z)
    {
        m_coords[0] = x;
        m_coords[1] = y;
        m_coords[2] = z;
    }
    void set(const float *values) { set(values[0], values[1], values[2]); }
    void set(const Point &a, const Point &b) { set(b.x() - a.x(), b.y() - a.y(), b.z() - a.z()); }
    void setX(float x) { m_coords[0] = x; }
    void setY(float y) { m_coords[1] = y; }
    void setZ(float z) { m_coords[2] = z; }

    float x() const { return m_coords[0]; }
    float y() const { return m_coords[1]; }
    float z() const { return m_coords[2]; }
    float operator[](int i) const { return m_coords[i]; }
    float &operator[](int i) { return m_coords[i]; }
    const float *data() const { return m_coords; }
    float *data() { return m_coords; }

    Vector operator+(const Vector &v) const
    {
        return Vector(
            m_coords[0] + v.m_coords[0], m_coords[1] + v.m_coords[1], m_coords[2] + v.m_coords[2]);
    }
    Vector operator-(const Vector &v) const
    {
        return Vector(
            m_coords[0] - v.m_coords[0], m_coords[1] - v.m_coords[1], m_coords[2] - v.m_coords[2]);
    }
    Vector &operator+=(const Vector &v)
    {
        m_coords[0] += v.m_coords[0];
        m_coords[1] += v.m_coords[1];
        m_coords[2] += v.m_coords[2];
        return *this;
    }
    Vector &operator-=(const Vector &v)
    {
        m_coords[0] -= v.m_coords[0];
        m_coords[1] -= v.m_coords[1];
        m_coords[2] -= v.m_coords[2];
        return *this;
    }
    Vector &operator+=(const Point &p)
    {
        m_coords[0] += p.x();
        m_coords[1] += p.y();
        m_coords[2] += p.z();
        return *this;
    }
    Vector &operator-=(const Point &p)
    {
        m_coords[0] -= p.x();
        m_coords[1] -= p.y();
        m_coords[2] -= p.z();
        return *this;
    }
    // Component-wise product with a point's coordinates.
    Vector operator*(const Point &p) const
    {
        return Vector(m_coords[0] * p.x(), m_coords[1] * p.y(), m_coords[2] * p.z());
    }
    Vector &operator*=(const Point &p)
    {
        m_coords[0] *= p.x();
        m_coords[1] *= p.y();
        m_coords[2] *= p.z();
        return *this;
    }
    // Adds the scalar to every component.
    Vector &operator+=(float a)
    {
        m_coords[0] += a;
        m_coords[1] += a;
        m_coords[2] += a;
        return *this;
    }

    Vector operator*(float a) const
    {
        return Vector(m_coords[0] * a, m_coords[1] * a, m_coords[2] * a);
    }
    Vector &operator*=(float a)
    {
        m_coords[0] *= a;
        m_coords[1] *= a;
        m_coords[2] *= a;
        return *this;
    }
    // Division multiplies by the reciprocal, computed once.
    Vector operator/(float a) const { return *this * (1.0f / a); }
    Vector &operator/=(float a) { return *this *= 1.0f / a; }

    Vector operator-() const { return Vector(-m_coords[0], -m_coords[1], -m_coords[2]); }
    Vector flipped() const { return -*this; }
    void flip()
    {
        m_coords[0] = -m_coords[0];
        m_coords[1] = -m_coords[1];
        m_coords[2] = -m_coords[2];
    }

    // Exact comparison; NaN components never compare equal.
    bool operator==(const Vector &v) const
    {
        return m_coords[0] == v.m_coords[0] && m_coords[1] == v.m_coords[1]
            && m_coords[2] == v.m_coords[2];
    }
    bool operator!=(const Vector &v) const { return !(*this == v); }

    float magnitude2() const
    {
        return m_coords[0] * m_coords[0] + m_coords[1] * m_coords[1] + m_coords[2] * m_coords[2];
    }
    float magnitude() const { return std::sqrt(magnitude2()); }
    // No zero-length guard: a zero vector becomes NaN.
    inline void normalize();
    inline Vector normalized() const;

    // Rotation by the angles ax, ay, az (degrees; about x, then y, then z, fixed axes); the Inv
    // forms apply the exact inverse rotation.
    void rotate(float ax, float ay, float az);
    Vector rotated(float ax, float ay, float az) const;
    void rotateInv(float ax, float ay, float az);
    Vector rotatedInv(float ax, float ay, float az) const;

private:
    float m_coords[3];
};

static_assert(sizeof(Point) == 3 * sizeof(float), "Point must be exactly three floats");
static_assert(sizeof(Vector) == 3 * sizeof(float), "Vector must be exactly three floats");
static_assert(std::is_standard_layout<Point>::value && std::is_trivially_copyable<Point>::value
        && std::is_trivially_default_constructible<Point>::value,
    "Point is viewed in place over plain float storage");
static_assert(std::is_standard_layout<Vector>::value && std::is_trivially_copyable<Vector>::value
        && std::is_trivially_default_constructible<Vector>::value,
    "Vector is viewed in place over plain float storage");

inline Point Point::operator+(const Vector &v) const
{
    return Point(m_coords[0] + v.x(), m_coords[1] + v.y(), m_coords[2] + v.z());
}

inline Point Point::operator-(const Vector &v) const
{
    return Point(m_coords[0] - v.x(), m_coords[1] - v.y(), m_coords[2] - v.z());
}

inline Point &Point::operator+=(const Vector &v)
{
    m_coords[0] += v.x();
    m_coords[1] += v.y();
    m_coords[2] += v.z();
    return *this;
}

inline Point &Point::operator-=(const Vector &v)
{
    m_coords[0] -= v.x();
    m_coords[1] -= v.y();
    m_coords[2] -= v.z();
    return *this;
}

class Vector2D;

// A 2D position of two floats x, y; the default constructor leaves them uninitialised.
class Point2D
{
public:
    Point2D() = default;
    Point2D(float x, float y)
        : m_coords {x, y}
    { }

    void set(float x, float y)
    {
        m_coords[0] = x;
        m_coords[1] = y;
    }
    float operator[](int i) const { return m_coords[i]; }
    float &operator[](int i) { return m_coords[i]; }

    inline Point2D operator+(const Vector2D &v) const;
    inline Point2D operator-(const Vector2D &v) const;
    inline Point2D &operator+=(const Vector2D &v);
    inline Point2D &operator-=(const Vector2D &v);

    float distTo2(const Point2D &p) const
    {
        const float dx = m_coords[0] - p.m_coords[0];
        const float dy = m_coords[1] - p.m_coords[1];
        return dx * dx + dy * dy;
    }

private:
    float m_coords[2];
};

// A 2D displacement of two floats x, y; the default constructor leaves them uninitialised.
class Vector2D
{
public:
    Vector2D() = default;
    // The vector from a to b.
    Vector2D(const Point2D &a, const Point2D &b)
        : m_coords {b[0] - a[0], b[1] - a[1]}
    { }

    float operator[](int i) const { return m_coords[i]; }
    float magnitude2() const { return m_coords[0] * m_coords[0] + m_coords[1] * m_coords[1]; }
    float magnitude() const { return std::sqrt(magnitude2()); }

private:
    float m_coords[2];
};

inline Point2D Point2D::operator+(const Vector2D &v) const
{
    return Point2D(m_coords[0] + v[0], m_coords[1] + v[1]);
}

inline Point2D Point2D::operator-(const Vector2D &v) const
{
    return Point2D(m_coords[0] - v[0], m_coords[1] - v[1]);
}

inline Point2D &Point2D::operator+=(const Vector2D &v)
{
    m_coords[0] += v[0];
    m_coords[1] += v[1];
    return *this;
}

inline Point2D &Point2D::operator-=(const Vector2D &v)
{
    m_coords[0] -= v[0];
    m_coords[1] -= v[1];
    return *this;
}

// A half-line: origin followed by direction. Nothing here normalises the direction, so a ray's
// parameter t measures in units of the direction's length.
class Ray
{
public:
    Ray() = default;
    Ray(const Point &origin, const Vector &direction)
        : origin(origin)
        , direction(direction)
    { }
    // From one point towards another; the direction is their unnormalised difference.
    Ray(const Point &from, const Point &to)
        : origin(from)
        , direction(from, to)
    { }

    // The point origin + t * direction.
    Point operator()(float t) const
    {
        return Point(direction.x() * t + origin.x(), direction.y() * t + origin.y(),
            direction.z() * t + origin.z());
    }

    // Rotates the origin about the centre and the direction as a vector (see Point::rotate).
    void rotate(float ax, float ay, float az, float cx, float cy, float cz);
    Ray rotated(float ax, float ay, float az, float cx, float cy, float cz) const;
    void rotateInv(float ax, float ay, float az, float cx, float cy, float cz);
    Ray rotatedInv(float ax, float ay, float az, float cx, float cy, float cz) const;

    Point origin;
    Vector direction;
};

// The infinite line through two stored points.
class Line
{
public:
    Line(const Point &first, const Point &second)
        : first(first)
        , second(second)
    { }

    Point first;
    Point second;
};

inline float dotProduct(const Vector &a, const Vector &b)
{
    return a.x() * b.x() + a.y() * b.y() + a.z() * b.z();
}

inline Vector crossProduct(const Vector &a, const Vector &b)
{
    return Vector(a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - a.x() * b.z(),
        a.x() * b.y() - a.y() * b.x());
}

// 1 / sqrt(v), exact in single precision; +infinity for 0.
inline float rsqrt(float v)
{
    return 1.0f / std::sqrt(v);
}

inline void Vector::normalize()
{
    *this *= rsqrt(magnitude2());
}

inline Vector Vector::normalized() const
{
    return *this * rsqrt(magnitude2());
}

// Cosine of the angle between a and b.
inline float cosVectors(const Vector &a, const Vector &b)
{
    return dotProduct(a, b) * rsqrt(a.magnitude2() * b.magnitude2());
}

// Squared cosine of the angle between a and b (the sign is lost).
inline float cosVectors2(const Vector &a, const Vector &b)
{
    const float d = dotProduct(a, b);
    return d * d / (a.magnitude2() * b.magnitude2());
}

// The three-angle rotation matrix R = Rz(az) * Ry(ay) * Rx(ax), angles in degrees. Shared by the
// rotations above and by the composed transforms.
void rotationMatrix(float (&r)[3][3], float ax, float ay, float az);

// The foot of the perpendicular from p onto the ray's line.
Point intersectionPlane(const Ray &r, const Point &p);
// Hit of the ray with the plane through p with normal n; the ray parameter goes to *t when t is
// not null. A ray parallel to the plane yields its origin and t = 1000000.
Point rayPlaneIntersection(const Ray &r, const Point &p, const Vector &n, float *t);
// Hit of the ray with the coordinate plane its direction crosses most steeply.
Point intersectionMainPlane(const Ray &r);
// Hit of the ray with the plane through p spanned by u and v: out holds the coordinates of
// (p - hit) in the basis (u, v) and the ray parameter. False, out untouched, for a parallel ray.
bool planeIntersectPos(Vector &out, const Ray &r, const Point &p, const Vector &u, const Vector &v);
// Distance of q from the infinite line l.
float distPointToLine(const Point &q, const Line &l);

// Two unnormalised tangents perpendicular to n.
void tangentsFromNormal(const Vector &n, Vector &t1, Vector &t2);
// A right-handed orthonormal basis of three vectors whose third is n normalised.
void buildBasis(Vector *basis, const Vector &n);
inline Vector buildVectorFromBasis(const Vector *basis, float a, float b, float c)
{
    return Vector(a * basis[0].x() + b * basis[1].x() + c * basis[2].x(),
        a * basis[0].y() + b * basis[1].y() + c * basis[2].y(),
        a * basis[0].z() + b * basis[1].z() + c * basis[2].z());
}

// Cosine-weighted hemisphere directions about +z or about n, from uniform u, v in [0, 1). With ref
// given, a result facing away from ref has its tangential part turned half a turn about n.
Vector genCosineDistVec(float u, float v);
Vector genCosineDistVec(const Vector &n, float u, float v, const Vector *ref);
// Cosine-power directions; the exponent e = 1 / (n + 1) gives a density proportional to cos^n.
Vector genNCosineDistVec(float e, float u, float v);
Vector genNCosineDistVec(const Vector &n, float e, float u, float v, const Vector *ref);

// Weight that rises from 0 at t = 0 to 1 at t = a, stays 1 up to b and falls to 0 at t = 1.
float easeInOutQuadratic(float a, float b, float t);
// 1 or 5 times a power of ten, near v; 1 for NaN and values outside [0.0001, 10000].
float quantizeValue5(float v);
// Fixed-point text with the given number of decimals, trailing zeros (and a bare decimal
// point) removed, "-0" written as "0".
QString ieeefToCompactString(float value, int precision);

} // namespace VAZevir

Q_DECLARE_TYPEINFO(VAZevir::Point, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(VAZevir::Vector, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(VAZevir::Point2D, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(VAZevir::Vector2D, Q_PRIMITIVE_TYPE);
