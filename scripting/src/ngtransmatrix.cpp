/*
 * Builds a 3 x 4 affine matrix from scale, rotation, position and pivot, and applies it to points.
 * The constructor folds the whole transform into the matrix once, so map() needs only three
 * multiplications and three additions per row. The factories hand new matrices to scripts, and
 * registration makes both known to the engine.
 */
#include "ngtransmatrix.h"

#include "vedoriroregistration_p.h"

#include <cmath>

#include <angelscript.h>

using namespace AngelScript;

namespace VEDoriro {

float degToRad(float degrees)
{
    return degrees * 0.017453292f;
}

NGTransMatrix::NGTransMatrix()
    : m_rows {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}}
{ }

NGTransMatrix::NGTransMatrix(float scaleX, float scaleY, float scaleZ, float rotX, float rotY,
    float rotZ, float posX, float posY, float posZ, float pivotX, float pivotY, float pivotZ)
{
    const float ax = degToRad(rotX);
    const float ay = degToRad(rotY);
    const float az = degToRad(rotZ);
    const float sx = std::sin(ax), cx = std::cos(ax);
    const float sy = std::sin(ay), cy = std::cos(ay);
    const float sz = std::sin(az), cz = std::cos(az);

    // Column j of R = Rz . Ry . Rx scaled by scale j.
    m_rows[0][0] = cy * cz * scaleX;
    // The scales multiply whole columns, so scaling happens along the unrotated axes, before the
    // rotation. With rotZ 90 and scaleX 2, column 0 is about (0, 2, 0): the point (1, 0, 0) lands
    // on (0, 2, 0).
    m_rows[0][1] = (-cx * sz + sx * sy * cz) * scaleY;
    m_rows[0][2] = (sx * sz + cx * sy * cz) * scaleZ;
    m_rows[1][0] = cy * sz * scaleX;
    m_rows[1][1] = (cx * cz + sx * sy * sz) * scaleY;
    m_rows[1][2] = (-sx * cz + cx * sy * sz) * scaleZ;
    m_rows[2][0] = -sy * scaleX;
    m_rows[2][1] = sx * cy * scaleY;
    m_rows[2][2] = cx * cy * scaleZ;

    // The pivot is the centre of scaling and rotation; the position is added after.
    const float pivot[3] = {pivotX, pivotY, pivotZ};
    const float position[3] = {posX, posY, posZ};
    // Reads the finished 3 x 3 block, so it must run after the assignments above. With scale 2, no
    // rotation, pivot x 1 and position 0, the x translation is 1 + (0 - 2) = -1, and the pivot
    // stays in place: 2 * 1 - 1 = 1.
    for (int row = 0; row < 3; ++row) {
        m_rows[row][3] = pivot[row]
            + (position[row] - m_rows[row][0] * pivotX - m_rows[row][1] * pivotY
                - m_rows[row][2] * pivotZ);
    }
}

NGTransMatrix::~NGTransMatrix() = default;

void NGTransMatrix::map(float x, float y, float z, float (&out)[3]) const
{
    for (int row = 0; row < 3; ++row) {
        out[row] = m_rows[row][0] * x + m_rows[row][1] * y + m_rows[row][2] * z + m_rows[row][3];
    }
}

// The twelve floats are passed by position, so their order must match the script declaration
// below; a swapped pair would still compile.
NGTransMatrix *NGTransMatrix_Factory(float scaleX, float scaleY, float scaleZ, float rotX,
    float rotY, float rotZ, float posX, float posY, float posZ, float pivotX, float pivotY,
    float pivotZ)
{
    return new NGTransMatrix(
        scaleX, scaleY, scaleZ, rotX, rotY, rotZ, posX, posY, posZ, pivotX, pivotY, pivotZ);
}

NGTransMatrix *NGTransMatrix_FactoryEmpty()
{
    return new NGTransMatrix;
}

void registerTransMatrixType(asIScriptEngine *engine)
{
    // The type has to exist before its factories are attached, and before other types name it in
    // their signatures.
    registerReferenceType<NGTransMatrix>(engine, "TransMatrix");
    engine->RegisterObjectBehaviour("TransMatrix", asBEHAVE_FACTORY,
        "TransMatrix@ f( float scaleX, float scaleY, float scaleZ, float rotX, float rotY, "
        "float rotZ, float posX, float posY, float posZ, float pivotX, float pivotY, "
        "float pivotZ )",
        asFUNCTION(NGTransMatrix_Factory), asCALL_CDECL);
    engine->RegisterObjectBehaviour("TransMatrix", asBEHAVE_FACTORY, "TransMatrix@ f(void)",
        asFUNCTION(NGTransMatrix_FactoryEmpty), asCALL_CDECL);
}

} // namespace VEDoriro
