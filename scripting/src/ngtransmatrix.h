#pragma once

#include "ngrefcounted.h"

namespace VEDoriro {

// Degrees to radians in single precision (degrees x 0.017453292), the conversion every script
// angle goes through.
float degToRad(float degrees);

// "TransMatrix": an affine transform of three rows of four floats, the left 3 x 3 block rotation
// times scale and the last column the translation, built from scale, rotation (degrees, rotating
// first about x, then y, then z), position and pivot. Scripts only make it and hand it to the
// "Vector3" transforms; it has no script methods of its own.
class NGTransMatrix : public NGRefCounted<NGTransMatrix>
{
public:
    // The identity.
    NGTransMatrix();
    // R . S . (p - pivot) + pivot + position, with R = Rz . Ry . Rx.
    NGTransMatrix(float scaleX, float scaleY, float scaleZ, float rotX, float rotY, float rotZ,
        float posX, float posY, float posZ, float pivotX, float pivotY, float pivotZ);
    virtual ~NGTransMatrix();

    // Element (row, column), row 0 to 2, column 0 to 3; not checked.
    float element(int row, int column) const { return m_rows[row][column]; }

    // The point (x, y, z) mapped by the matrix into out.
    void map(float x, float y, float z, float (&out)[3]) const;

private:
    float m_rows[3][4];
};

// The script factories: a new matrix with count 1.
NGTransMatrix *NGTransMatrix_Factory(float scaleX, float scaleY, float scaleZ, float rotX,
    float rotY, float rotZ, float posX, float posY, float posZ, float pivotX, float pivotY,
    float pivotZ);
NGTransMatrix *NGTransMatrix_FactoryEmpty();

} // namespace VEDoriro
