#pragma once

#include "ngrefcounted.h"

namespace VEDoriro {

class NGTransMatrix;

// "Vector3": three floats that scripts use for positions, normals and texture coordinates. The
// mesh operations read and return it by value (a returned vector is a new object); it refers to
// nothing else.
class NGVector3 : public NGRefCounted<NGVector3>
{
public:
    // (0, 0, 0).
    NGVector3();
    NGVector3(float x, float y, float z);
    virtual ~NGVector3();

    float x() const { return m_x; }
    float y() const { return m_y; }
    float z() const { return m_z; }
    void setX(float x) { m_x = x; }
    void setY(float y) { m_y = y; }
    void setZ(float z) { m_z = z; }
    void set(float x, float y, float z);
    // 0 gives x, 1 gives y, every other number z.
    float index(int i) const;

    // The matrix applied to this vector as a point, in place or into result.
    void transform(const NGTransMatrix &matrix);
    void transformed(const NGTransMatrix &matrix, NGVector3 &result) const;
    // Scaled to length 1; a vector whose squared length is below the smallest normal float
    // (a zero vector) stays as it is.
    void normalize();
    void normalized(NGVector3 &result) const;
    float length() const;
    // Two unit tangents that form a right-handed orthonormal basis with this vector's direction
    // (tang1, tang2, direction). No guard: a zero vector gives components that are not numbers.
    void tangents(NGVector3 &tang1, NGVector3 &tang2) const;

private:
    float m_x;
    float m_y;
    float m_z;
};

// The script factories: a new vector with count 1.
NGVector3 *NGVector3_Factory(float x, float y, float z);
NGVector3 *NGVector3_FactoryCopy(const NGVector3 &other);
NGVector3 *NGVector3_FactoryEmpty();

} // namespace VEDoriro
