/*
 * Turns points, vectors and rays by three angles, intersects rays with planes, samples directions
 * over a hemisphere and offers a few small numeric helpers. Each rotation builds its matrix with
 * rotationMatrix and passes it to the helpers at the top, which take the centre into account for
 * positions and ignore it for directions. The forms that return a result copy the object and run
 * the in-place form on the copy. The sampling functions compute a unit direction about +z, or pass
 * the same coefficients through buildBasis to place it about a normal. Nothing is kept between
 * calls.
 */
#include "ltu_vector.h"

#include <cmath>

namespace VAZevir {

namespace {

// Degrees to radians in single precision.
constexpr float DegreesToRadians = 0.017453292f;

// d' = R d, and its inverse d' = R^T d.
inline void applyRotation(const float (&r)[3][3], float &x, float &y, float &z)
{
    // The parameters are references that get overwritten, so all three sums are formed from the
    // old values before the first one is stored.
    const float nx = r[0][0] * x + r[0][1] * y + r[0][2] * z;
    const float ny = r[1][0] * x + r[1][1] * y + r[1][2] * z;
    const float nz = r[2][0] * x + r[2][1] * y + r[2][2] * z;
    x = nx;
    y = ny;
    z = nz;
}

// The rows of a rotation matrix are orthonormal, so its transpose undoes it and the same matrix
// serves both ways. Negating the three angles would not be enough, because the order of the axes
// would have to be reversed as well.
inline void applyRotationTransposed(const float (&r)[3][3], float &x, float &y, float &z)
{
    const float nx = r[0][0] * x + r[1][0] * y + r[2][0] * z;
    const float ny = r[0][1] * x + r[1][1] * y + r[2][1] * z;
    const float nz = r[0][2] * x + r[1][2] * y + r[2][2] * z;
    x = nx;
    y = ny;
    z = nz;
}

// Rotates the point p about the centre c, forwards or backwards.
inline void rotateAbout(
    const float (&r)[3][3], bool inverse, Point &p, float cx, float cy, float cz)
{
    float x = p.x() - cx;
    float y = p.y() - cy;
    float z = p.z() - cz;
    if (inverse)
        applyRotationTransposed(r, x, y, z);
    else
        applyRotation(r, x, y, z);
    p.set(x + cx, y + cy, z + cz);
}

inline void rotateDirection(const float (&r)[3][3], bool inverse, Vector &v)
{
    float x = v.x();
    float y = v.y();
    float z = v.z();
    if (inverse)
        applyRotationTransposed(r, x, y, z);
    else
        applyRotation(r, x, y, z);
    v.set(x, y, z);
}

// Lower bound of the v sample: keeps sqrt(v) and v^e away from 0 (a NaN also maps to it).
inline float clampedSample(float v)
{
    return v > 0.0001f ? v : 0.0001f;
}

// The direction in the basis of n with the given tangential and normal coefficients; a result
// facing away from ref gets its tangential part negated once.
Vector directionAboutNormal(const Vector &n, float a, float b, float c, const Vector *ref)
{
    Vector basis[3];
    buildBasis(basis, n);
    Vector result = buildVectorFromBasis(basis, a, b, c);
    // Negating a and b is a half turn about n; c stays, so the result does not change sides of n's
    // plane. The second result is not tested again and may still face away from ref when the
    // normal part dominates.
    if (ref && dotProduct(*ref, result) < 0.0f)
        result = buildVectorFromBasis(basis, -a, -b, c);
    return result;
}

} // namespace

void rotationMatrix(float (&r)[3][3], float ax, float ay, float az)
{
    const float a1 = ax * DegreesToRadians;
    const float a2 = ay * DegreesToRadians;
    const float a3 = az * DegreesToRadians;
    const float s1 = std::sin(a1), c1 = std::cos(a1);
    const float s2 = std::sin(a2), c2 = std::cos(a2);
    const float s3 = std::sin(a3), c3 = std::cos(a3);

    // Each column is the image of one axis. With az = 90 and the other angles 0 the first column
    // is about (0, 1, 0), so +x turns to +y.
    r[0][0] = c2 * c3;
    r[0][1] = s1 * s2 * c3 - c1 * s3;
    r[0][2] = c1 * s2 * c3 + s1 * s3;
    r[1][0] = c2 * s3;
    r[1][1] = s1 * s2 * s3 + c1 * c3;
    r[1][2] = c1 * s2 * s3 - s1 * c3;
    r[2][0] = -s2;
    r[2][1] = s1 * c2;
    r[2][2] = c1 * c2;
}

void Point::rotate(float ax, float ay, float az, float cx, float cy, float cz)
{
    float r[3][3];
    rotationMatrix(r, ax, ay, az);
    rotateAbout(r, false, *this, cx, cy, cz);
}

Point Point::rotated(float ax, float ay, float az, float cx, float cy, float cz) const
{
    Point p(*this);
    p.rotate(ax, ay, az, cx, cy, cz);
    return p;
}

void Point::rotateInv(float ax, float ay, float az, float cx, float cy, float cz)
{
    float r[3][3];
    rotationMatrix(r, ax, ay, az);
    rotateAbout(r, true, *this, cx, cy, cz);
}

Point Point::rotatedInv(float ax, float ay, float az, float cx, float cy, float cz) const
{
    Point p(*this);
    p.rotateInv(ax, ay, az, cx, cy, cz);
    return p;
}

void Vector::rotate(float ax, float ay, float az)
{
    float r[3][3];
    rotationMatrix(r, ax, ay, az);
    rotateDirection(r, false, *this);
}

Vector Vector::rotated(float ax, float ay, float az) const
{
    Vector v(*this);
    v.rotate(ax, ay, az);
    return v;
}

void Vector::rotateInv(float ax, float ay, float az)
{
    float r[3][3];
    rotationMatrix(r, ax, ay, az);
    rotateDirection(r, true, *this);
}

Vector Vector::rotatedInv(float ax, float ay, float az) const
{
    Vector v(*this);
    v.rotateInv(ax, ay, az);
    return v;
}

void Ray::rotate(float ax, float ay, float az, float cx, float cy, float cz)
{
    float r[3][3];
    rotationMatrix(r, ax, ay, az);
    // One matrix serves both parts, so the rotated ray at t is the rotated point of the old ray at
    // t, and ray parameters stay valid.
    rotateAbout(r, false, origin, cx, cy, cz);
    rotateDirection(r, false, direction);
}

Ray Ray::rotated(float ax, float ay, float az, float cx, float cy, float cz) const
{
    Ray ray(*this);
    ray.rotate(ax, ay, az, cx, cy, cz);
    return ray;
}

void Ray::rotateInv(float ax, float ay, float az, float cx, float cy, float cz)
{
    float r[3][3];
    rotationMatrix(r, ax, ay, az);
    rotateAbout(r, true, origin, cx, cy, cz);
    rotateDirection(r, true, direction);
}

Ray Ray::rotatedInv(float ax, float ay, float az, float cx, float cy, float cz) const
{
    Ray ray(*this);
    ray.rotateInv(ax, ay, az, cx, cy, cz);
    return ray;
}

Point intersectionPlane(const Ray &r, const Point &p)
{
    // Projects the vector to p onto the direction. From the origin along (2, 0, 0) with p = (3, 4,
    // 0), t is 6 / 4 = 1.5 and the foot is (3, 0, 0). A zero direction gives 0 / 0.
    const float t = dotProduct(r.direction, Vector(r.origin, p)) / r.direction.magnitude2();
    return r(t);
}

Point rayPlaneIntersection(const Ray &r, const Point &p, const Vector &n, float *t)
{
    // The limit on den is absolute, so the lengths of n and of the direction count as well as the
    // angle between them. t0 may be negative: a plane behind the origin is still hit.
    const float den = dotProduct(n, r.direction);
    if (std::fabs(den) > 0.0000001f) {
        const float t0 = dotProduct(n, Vector(r.origin, p)) / den;
        if (t)
            *t = t0;
        return r(t0);
    }
    if (t)
        *t = 1000000.0f;
    return r.origin;
}

Point intersectionMainPlane(const Ray &r)
{
    const float dx = std::fabs(r.direction.x());
    const float dy = std::fabs(r.direction.y());
    const float dz = std::fabs(r.direction.z());
    int axis = AxisZ;
    // On a tie the later axis wins. The divisor below is the component of largest size, so it is
    // zero only for a zero direction.
    if (dx > dy && dx > dz)
        axis = AxisX;
    else if (dy > dz)
        axis = AxisY;
    const float t0 = -r.origin[axis] / r.direction[axis];
    return r(t0);
}

bool planeIntersectPos(Vector &out, const Ray &r, const Point &p, const Vector &u, const Vector &v)
{
    const Vector n = crossProduct(u, v);
    // When u and v are parallel or zero, n is zero and the call ends here too; past this test the
    // divisors below, both equal to n's squared length, stand for a real plane.
    const float den = dotProduct(n, r.direction);
    if (std::fabs(den) <= 0.00001f)
        return false;

    const Vector toPlanePoint(r.origin, p);
    const float t0 = dotProduct(n, toPlanePoint) / den;
    const Vector w = toPlanePoint - r.direction * t0;

    const float uv = dotProduct(u, v);
    // uPrime is perpendicular to v and vPrime to u, so each dot product isolates one coordinate
    // even when u and v are neither unit length nor at right angles. With p at 0, u = x, v = y and
    // a hit at (2, 3, 0), out starts with -2, -3.
    const Vector uPrime = u * v.magnitude2() - v * uv;
    const Vector vPrime = v * u.magnitude2() - u * uv;
    out.set(dotProduct(w, uPrime) / dotProduct(u, uPrime),
        dotProduct(w, vPrime) / dotProduct(v, vPrime), t0);
    return true;
}

float distPointToLine(const Point &q, const Line &l)
{
    const Vector d(l.first, l.second);
    const Vector w(q, l.first);
    // Pythagoras: the squared distance to the first point less the squared part along the line.
    // The line's two points must differ, as d's squared length is the divisor.
    const float dw = dotProduct(d, w);
    return std::sqrt(w.magnitude2() - dw * dw / d.magnitude2());
}

void tangentsFromNormal(const Vector &n, Vector &t1, Vector &t2)
{
    // Leaving out the smaller of x and y keeps t1 nonzero for every nonzero n. For n = (0, 0, 1)
    // the tangents are (-1, 0, 0) and (0, -1, 0).
    if (std::fabs(n.x()) >= std::fabs(n.y()))
        t1.set(-n.z(), 0.0f, n.x());
    else
        t1.set(0.0f, n.z(), -n.y());
    t2 = crossProduct(n, t1);
}

void buildBasis(Vector *basis, const Vector &n)
{
    const Vector w = n.normalized();
    basis[2] = w;
    // With the smaller of x and y left out, the remaining squares sum to at least about one half,
    // so rsqrt stays well away from a zero argument.
    if (std::fabs(w.x()) >= std::fabs(w.y())) {
        const float r = rsqrt(w.x() * w.x() + w.z() * w.z());
        basis[0].set(-w.z() * r, 0.0f, w.x() * r);
    } else {
        const float r = rsqrt(w.y() * w.y() + w.z() * w.z());
        basis[0].set(0.0f, w.z() * r, -w.y() * r);
    }
    basis[1] = crossProduct(basis[2], basis[0]);
}

Vector genCosineDistVec(float u, float v)
{
    const float vc = clampedSample(v);
    const float phi = 6.2831855f * u;
    // The height is sqrt(v) and the radius sqrt(1 - v), which makes the length 1: v = 0.25 gives
    // 0.5 and about 0.866. A v above 1 would take the root of a negative number.
    const float s = std::sqrt(1.0f - vc);
    return Vector(s * std::cos(phi), s * std::sin(phi), std::sqrt(vc));
}

Vector genCosineDistVec(const Vector &n, float u, float v, const Vector *ref)
{
    const float vc = clampedSample(v);
    const float phi = 6.2831855f * u;
    const float s = std::sqrt(1.0f - vc);
    return directionAboutNormal(n, s * std::cos(phi), s * std::sin(phi), std::sqrt(vc), ref);
}

Vector genNCosineDistVec(float e, float u, float v)
{
    // e = 0.5 gives the plain cosine case. A negative e would push z above 1 and make the root
    // below NaN.
    const float z = std::pow(clampedSample(v), e);
    const float phi = 6.2831855f * u;
    const float s = std::sqrt(1.0f - z * z);
    return Vector(s * std::cos(phi), s * std::sin(phi), z);
}

Vector genNCosineDistVec(const Vector &n, float e, float u, float v, const Vector *ref)
{
    const float z = std::pow(clampedSample(v), e);
    const float phi = 6.2831855f * u;
    const float s = std::sqrt(1.0f - z * z);
    return directionAboutNormal(n, s * std::cos(phi), s * std::sin(phi), z, ref);
}

float easeInOutQuadratic(float a, float b, float t)
{
    // A NaN t fails every comparison and ends at the final 0.
    if (t < 0.0f)
        return 0.0f;
    if (t < a) {
        const float rest = a - t;
        // Half of a gives 0.5; with a = 0.2, t = 0.05 gives 0.0025 / (0.0025 + 0.0225) = 0.1. The
        // divisor cannot vanish, since rest is positive here.
        return t * t / (t * t + rest * rest);
    }
    if (t <= b)
        return 1.0f;
    if (t < 1.0f) {
        const float s = 1.0f - t;
        const float past = t - b;
        return s * s / (s * s + past * past);
    }
    return 0.0f;
}

float quantizeValue5(float v)
{
    // These must go first: zero would keep the first loop running for ever and infinity the
    // second, while a NaN would pass both and come out as 5.
    if (std::isnan(v) || v < 0.0001f || v > 10000.0f)
        return 1.0f;
    int e = 0;
    // Scales v to roughly 0.75 to 7.5 and counts the decades in e. 0.02 becomes 2 with e = -2 and
    // yields 0.01; 40 becomes 4 with e = 1 and yields 50; 8 becomes 0.8 and yields 10.
    while (v < 0.75f) {
        --e;
        v *= 10.0f;
    }
    while (v > 7.5f) {
        ++e;
        v *= 0.1f;
    }
    const float power = std::pow(10.0f, static_cast<float>(e));
    return v < 3.0f ? power : power * 5.0f;
}

QString ieeefToCompactString(float value, int precision)
{
    QString text = QString::number(value, 'f', precision);
    // Only a fractional part may lose its zeros: without a decimal point (precision 0) the
    // trailing zeros belong to the integer ("100" must stay "100").
    if (text.contains(QLatin1Char('.'))) {
        int strip = 0;
        while (strip < text.size() && text.at(text.size() - 1 - strip) == QLatin1Char('0'))
            ++strip;
        // "2.000" loses three zeros and then its point; "1.500" stops at the 5 and keeps the
        // point.
        if (strip < text.size() && text.at(text.size() - 1 - strip) == QLatin1Char('.'))
            ++strip;
        text.chop(strip);
    }
    // Must follow the stripping, which is what turns "-0.00" into "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

} // namespace VAZevir
