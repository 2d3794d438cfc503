/*
 * Gives scripts a mutable vector of three floats with transform, normalisation and tangent
 * operations. The in-place operations call their counterparts with this vector as the result, so
 * those counterparts must finish reading the coordinates before they write any. Results go into
 * vectors the caller supplies; only the factories create new objects.
 */
#include "ngvector3.h"

#include "ngtransmatrix.h"
#include "vedoriroregistration_p.h"

#include "ltu_vector.h"

#include <cmath>

#include <angelscript.h>

using namespace AngelScript;

namespace VEDoriro {

NGVector3::NGVector3()
    : NGVector3(0.0f, 0.0f, 0.0f)
{ }

NGVector3::NGVector3(float x, float y, float z)
    : m_x(x)
    , m_y(y)
    , m_z(z)
{ }

NGVector3::~NGVector3() = default;

void NGVector3::set(float x, float y, float z)
{
    m_x = x;
    m_y = y;
    m_z = z;
}

// Does not check the range: an index other than 0 or 1, negative ones included, gives z.
float NGVector3::index(int i) const
{
    if (i == 0)
        return m_x;
    if (i == 1)
        return m_y;
    return m_z;
}

void NGVector3::transform(const NGTransMatrix &matrix)
{
    transformed(matrix, *this);
}

void NGVector3::transformed(const NGTransMatrix &matrix, NGVector3 &result) const
{
    // All three from the old coordinates, also when result is this vector.
    float mapped[3];
    // The vector is mapped as a point, so the matrix's translation is added as well; a direction
    // would be shifted by it too.
    matrix.map(m_x, m_y, m_z, mapped);
    result.set(mapped[0], mapped[1], mapped[2]);
}

void NGVector3::normalize()
{
    // Passing this vector as its own result works because the scale and all three products are
    // computed before set() stores anything.
    normalized(*this);
}

void NGVector3::normalized(NGVector3 &result) const
{
    const float squared = m_x * m_x + m_y * m_y + m_z * m_z;
    // 1.1754944e-38: the smallest normal float.
    if (squared < 1.1754944e-38f) {
        // A vector this short, the zero vector included, is copied unscaled, which avoids dividing
        // by zero. The limit applies to the squared length, so it catches lengths below about
        // 1.08e-19. The result is written here too and does not keep its old value.
        result.set(m_x, m_y, m_z);
        return;
    }
    // For (3, 0, 4) the squared length is 25 and the scale 0.2, giving (0.6, 0, 0.8).
    const float scale = 1.0f / std::sqrt(squared);
    result.set(m_x * scale, m_y * scale, m_z * scale);
}

float NGVector3::length() const
{
    return std::sqrt(m_x * m_x + m_y * m_y + m_z * m_z);
}

void NGVector3::tangents(NGVector3 &tang1, NGVector3 &tang2) const
{
    VAZevir::Vector basis[3];
    // The basis is complete before either result is written, so tang1 or tang2 may be this very
    // vector. The third basis vector is not handed out.
    VAZevir::buildBasis(basis, VAZevir::Vector(m_x, m_y, m_z));
    tang1.set(basis[0].x(), basis[0].y(), basis[0].z());
    tang2.set(basis[1].x(), basis[1].y(), basis[1].z());
}

NGVector3 *NGVector3_Factory(float x, float y, float z)
{
    return new NGVector3(x, y, z);
}

NGVector3 *NGVector3_FactoryCopy(const NGVector3 &other)
{
    // Copies only the coordinates through the ordinary constructor, so the new object does not
    // take over the reference count of the other.
    return new NGVector3(other.x(), other.y(), other.z());
}

NGVector3 *NGVector3_FactoryEmpty()
{
    return new NGVector3;
}

// "TransMatrix" must be registered first, because two of the method declarations name it.
void registerVector3Type(asIScriptEngine *engine)
{
    registerReferenceType<NGVector3>(engine, "Vector3");
    engine->RegisterObjectMethod(
        "Vector3", "float x( void ) const", asMETHOD(NGVector3, x), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Vector3", "float y( void ) const", asMETHOD(NGVector3, y), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Vector3", "float z( void ) const", asMETHOD(NGVector3, z), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Vector3", "void setX( float x )", asMETHOD(NGVector3, setX), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Vector3", "void setY( float y )", asMETHOD(NGVector3, setY), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Vector3", "void setZ( float z )", asMETHOD(NGVector3, setZ), asCALL_THISCALL);
    engine->RegisterObjectMethod("Vector3", "void set( float x, float y, float z )",
        asMETHOD(NGVector3, set), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Vector3", "float index( int ) const", asMETHOD(NGVector3, index), asCALL_THISCALL);
    engine->RegisterObjectMethod("Vector3", "void transform( const TransMatrix& matrix )",
        asMETHOD(NGVector3, transform), asCALL_THISCALL);
    // A reference without "in" or "out" passes the script's own object, so what is written to
    // result is seen by the script.
    engine->RegisterObjectMethod("Vector3",
        "void transformed( const TransMatrix& matrix, Vector3& result ) const",
        asMETHOD(NGVector3, transformed), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Vector3", "void normalize()", asMETHOD(NGVector3, normalize), asCALL_THISCALL);
    engine->RegisterObjectMethod("Vector3", "void normalized( Vector3& result ) const",
        asMETHOD(NGVector3, normalized), asCALL_THISCALL);
    engine->RegisterObjectMethod(
        "Vector3", "float length() const", asMETHOD(NGVector3, length), asCALL_THISCALL);
    engine->RegisterObjectMethod("Vector3", "void tangents( Vector3& tang1, Vector3& tang2 ) const",
        asMETHOD(NGVector3, tangents), asCALL_THISCALL);
    // The three factories differ only in their parameter lists, from which the engine picks the
    // one that fits the script's arguments.
    engine->RegisterObjectBehaviour("Vector3", asBEHAVE_FACTORY,
        "Vector3@ f( float x, float y, float z )", asFUNCTION(NGVector3_Factory), asCALL_CDECL);
    engine->RegisterObjectBehaviour("Vector3", asBEHAVE_FACTORY, "Vector3@ f( const Vector3& )",
        asFUNCTION(NGVector3_FactoryCopy), asCALL_CDECL);
    engine->RegisterObjectBehaviour("Vector3", asBEHAVE_FACTORY, "Vector3@ f(void)",
        asFUNCTION(NGVector3_FactoryEmpty), asCALL_CDECL);
}

} // namespace VEDoriro
