#pragma once

// Object placement: transforms edited as components, 3 x 4 affine matrices (row-major, column 3
// the translation, the fourth row implied as 0, 0, 0, 1) and the object-to-world transform that
// carries a matrix together with its inverse.

#include "ltu_vector.h"

#include <cstdint>

namespace VAZevir {

// A placement as the user edits it: scale, mirror and shear about the pivot, then rotation about
// the pivot (angles in degrees about x, then y, then z, fixed axes), then translation. The fields
// are bound directly to node parameters. The default is the identity.
class ComposedTransform
{
public:
    float scale[3] = {1.0f, 1.0f, 1.0f};
    // A non-zero flag negates that axis's scale.
    std::int32_t mirror[3] = {0, 0, 0};
    // Off-diagonal entries of the scale-and-shear matrix at [0][1], [0][2], [1][0], [1][2],
    // [2][0], [2][1]: each consecutive pair belongs to one output axis.
    float shear[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float rotation[3] = {0.0f, 0.0f, 0.0f};
    float translation[3] = {0.0f, 0.0f, 0.0f};
    Point pivot {0.0f, 0.0f, 0.0f};
};

// One 3 x 4 affine matrix; the default is the identity.
class TransformMatrix
{
public:
    TransformMatrix() { reset(); }
    TransformMatrix(const float (&m)[3][4]);
    // The object-to-world matrix of t, or its world-to-object matrix when inverse is true.
    TransformMatrix(const ComposedTransform &t, bool inverse);

    TransformMatrix &operator=(const ComposedTransform &t);

    // this * other: other applied first.
    TransformMatrix operator*(const TransformMatrix &other) const;
    TransformMatrix operator*(const ComposedTransform &t) const;
    TransformMatrix &operator*=(const TransformMatrix &other);
    TransformMatrix &operator*=(const ComposedTransform &t);

    void reset();
    // The 16 floats of the matching column-major OpenGL matrix.
    void getGlMatrix(float *out) const;

    float values[3][4];
};

// A point and a vector through the 3 x 4 matrix m (the vector without the translation). Inline,
// so that a copy of a transform's matrix kept beside other data does the same arithmetic.
inline Point applyToPoint(const float (&m)[3][4], const Point &p)
{
    return Point(m[0][0] * p.x() + m[0][1] * p.y() + m[0][2] * p.z() + m[0][3],
        m[1][0] * p.x() + m[1][1] * p.y() + m[1][2] * p.z() + m[1][3],
        m[2][0] * p.x() + m[2][1] * p.y() + m[2][2] * p.z() + m[2][3]);
}

inline Vector applyToVector(const float (&m)[3][4], const Vector &v)
{
    return Vector(m[0][0] * v.x() + m[0][1] * v.y() + m[0][2] * v.z(),
        m[1][0] * v.x() + m[1][1] * v.y() + m[1][2] * v.z(),
        m[2][0] * v.x() + m[2][1] * v.y() + m[2][2] * v.z());
}

// An object-to-world transform with its inverse and the per-axis scale of the object (the lengths
// of the columns of the linear part). Owners rebuild it; any number of threads then read it.
// Invariant after update(): scaled is true exactly when a column's squared length lies outside
// [0.998, 1.002]; then scale holds the column lengths and invScale their reciprocals, otherwise all
// six values are 1.
class AffineTransform
{
public:
    AffineTransform();
    AffineTransform(const ComposedTransform &t);
    // The caller guarantees that inv is the inverse of m.
    AffineTransform(const TransformMatrix &m, const TransformMatrix &inv);

    void set(const ComposedTransform &t);
    // Recomputes scaled, scale and invScale after matrix was written.
    void update();
    void reset();
    // True when the transform is the identity within 0.001.
    bool identity() const;

    // Object to world: points with translation, vectors without; ray directions stay
    // unnormalised, so ray parameters keep their meaning.
    void toWorld(Point &p) const;
    Point toWorld(const Point &p) const;
    void toWorld(Vector &v) const;
    Vector toWorld(const Vector &v) const;
    void toWorld(Ray &r) const;

    // World to object, through the inverse matrix.
    void toObject(Point &p) const;
    Point toObject(const Point &p) const;
    void toObject(Vector &v) const;
    Vector toObject(const Vector &v) const;
    void toObject(Ray &r) const;
    Ray toObject(const Ray &r) const;

    // Normals go through the transposed linear part of the inverse; not renormalised.
    void normalToWorld(Vector &n) const;
    Vector normalToWorld(const Vector &n) const;
    // The origin as a point, the direction as a normal.
    Ray normalToWorld(const Ray &r) const;

    // World to object space without the object's scale: object axes in world units.
    void toObjectNoScale(Point &p) const;
    Vector toObjectNoScale(const Vector &v) const;

    // The OpenGL matrix, with the scale divided out when noScale is set.
    void getGlMatrix(float *out, bool noScale) const;
    void getGlMatrixNoScale(float *out) const;

    TransformMatrix matrix; // object to world
    TransformMatrix inverse; // world to object
    float invScale[3];
    float scale[3];
    bool scaled;
};

// The mappings of points, vectors and rays are inline: the renderer applies them for every ray
// and sample.

inline void AffineTransform::toWorld(Point &p) const
{
    p = applyToPoint(matrix.values, p);
}

inline Point AffineTransform::toWorld(const Point &p) const
{
    return applyToPoint(matrix.values, p);
}

inline void AffineTransform::toWorld(Vector &v) const
{
    v = applyToVector(matrix.values, v);
}

inline Vector AffineTransform::toWorld(const Vector &v) const
{
    return applyToVector(matrix.values, v);
}

inline void AffineTransform::toWorld(Ray &r) const
{
    r.origin = applyToPoint(matrix.values, r.origin);
    r.direction = applyToVector(matrix.values, r.direction);
}

inline void AffineTransform::toObject(Point &p) const
{
    p = applyToPoint(inverse.values, p);
}

inline Point AffineTransform::toObject(const Point &p) const
{
    return applyToPoint(inverse.values, p);
}

inline void AffineTransform::toObject(Vector &v) const
{
    v = applyToVector(inverse.values, v);
}

inline Vector AffineTransform::toObject(const Vector &v) const
{
    return applyToVector(inverse.values, v);
}

inline void AffineTransform::toObject(Ray &r) const
{
    r.origin = applyToPoint(inverse.values, r.origin);
    r.direction = applyToVector(inverse.values, r.direction);
}

inline Ray AffineTransform::toObject(const Ray &r) const
{
    return Ray(applyToPoint(inverse.values, r.origin), applyToVector(inverse.values, r.direction));
}

inline void AffineTransform::toObjectNoScale(Point &p) const
{
    p = applyToPoint(inverse.values, p);
    if (scaled)
        p.set(scale[0] * p.x(), scale[1] * p.y(), scale[2] * p.z());
}

inline Vector AffineTransform::toObjectNoScale(const Vector &v) const
{
    const Vector object = applyToVector(inverse.values, v);
    if (!scaled)
        return object;
    return Vector(scale[0] * object.x(), scale[1] * object.y(), scale[2] * object.z());
}

// a = a * b; b must not be a.
void multiplyAffineMatrix(float (&a)[3][4], const float (&b)[3][4]);
// r = a * b; r must be neither a nor b.
void multiplyAffineMatrix(float (&r)[3][4], const float (&a)[3][4], const float (&b)[3][4]);

// The object-to-world and world-to-object matrices of t; they are exact inverses of each other.
void composedTransToMatrix(float (&m)[3][4], const ComposedTransform &t);
void composedTransToMatrixInv(float (&m)[3][4], const ComposedTransform &t);
// Writes translation, scale and rotation of t from m; mirror, shear and pivot stay as they are.
void matrixToComposedTrans(const float (&m)[3][4], ComposedTransform &t);
// The Euler-angle solutions (radians, for R = Rz * Ry * Rx) of the rotation of m (its columns
// normalised first, so scaled matrices give their rotation) into out[0] and out[1]; returns their
// number. In gimbal lock only out[0] is written and the z angle the caller
// preset in out[0][2] is kept.
int extractRotationAngles(const float (&m)[3][4], float (*out)[3]);
// b = the inverse affine map of a; no test for a singular matrix is made.
void invertMatrix(const float (&a)[3][4], float (&b)[3][4]);

} // namespace VAZevir
