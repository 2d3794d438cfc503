/*
 * Turns edited object placements into 3 x 4 matrices and back, and derives inverses, Euler angles,
 * normals and OpenGL matrices from them. The free functions work on raw float arrays;
 * TransformMatrix wraps one such array, and AffineTransform pairs a forward matrix with its
 * inverse. Setting an AffineTransform from components builds both matrices directly from those
 * components, without a general matrix inversion, and then update() derives the scale values from
 * the forward matrix. The OpenGL export and identity() trust those cached values, so update() has
 * to follow a direct write to the matrix.
 */
#include "ltu_transform.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace VAZevir {

namespace {

constexpr float DegreesToRadians = 0.017453292f;
constexpr float RadiansToDegrees = 57.295776f;

// Mirroring is folded into the sign of the scale here: scale 2 with a non-zero mirror flag gives
// -2.
inline float signedScale(const ComposedTransform &t, int axis)
{
    return t.mirror[axis] ? -t.scale[axis] : t.scale[axis];
}

// Transposes into column-major order, so m[1][3] lands in out[13]. The factors touch the linear
// columns alone; the translation is copied unscaled.
inline void writeGlMatrix(const float (&m)[3][4], const float (&columnFactor)[3], float *out)
{
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            out[column * 4 + row] = m[row][column] * columnFactor[column];
        out[column * 4 + 3] = 0.0f;
    }
    out[12] = m[0][3];
    out[13] = m[1][3];
    out[14] = m[2][3];
    out[15] = 1.0f;
}

} // namespace

void multiplyAffineMatrix(float (&a)[3][4], const float (&b)[3][4])
{
    for (int i = 0; i < 3; ++i) {
        // The whole row is saved first because the loop overwrites a[i][0] while the later columns
        // still need its old value. Rows of b are read again for each i, which is why b may not be
        // a.
        const float a0 = a[i][0], a1 = a[i][1], a2 = a[i][2], a3 = a[i][3];
        for (int j = 0; j < 3; ++j)
            a[i][j] = a0 * b[0][j] + a1 * b[1][j] + a2 * b[2][j];
        // The lone a3 comes from the implied fourth row 0, 0, 0, 1 of b.
        a[i][3] = a0 * b[0][3] + a1 * b[1][3] + a2 * b[2][3] + a3;
    }
}

void multiplyAffineMatrix(float (&r)[3][4], const float (&a)[3][4], const float (&b)[3][4])
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
        r[i][3] = a[i][0] * b[0][3] + a[i][1] * b[1][3] + a[i][2] * b[2][3] + a[i][3];
    }
}

void composedTransToMatrix(float (&m)[3][4], const ComposedTransform &t)
{
    float r[3][3];
    rotationMatrix(r, t.rotation[0], t.rotation[1], t.rotation[2]);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            m[i][j] = r[i][j];
        m[i][3] = t.pivot[i];
    }

    // Linear part D + H: signed scales on the diagonal, the shear values beside them.
    const float s[3][4] = {
        {signedScale(t, 0), t.shear[0], t.shear[1], 0.0f},
        {t.shear[2], signedScale(t, 1), t.shear[3], 0.0f},
        {t.shear[4], t.shear[5], signedScale(t, 2), 0.0f},
    };
    // The zero last column of s leaves the pivot in m[i][3] untouched, ready for the step below.
    multiplyAffineMatrix(m, s);

    // Moves the pivot to pivot + translation. With scale 2, pivot x = 1 and no translation or
    // rotation, m[0][3] becomes 1 + (0 - 2) = -1, so the point x = 1 maps to 2 - 1 = 1 and stays
    // put.
    const Point &p = t.pivot;
    for (int i = 0; i < 3; ++i)
        m[i][3]
            = m[i][3] + (t.translation[i] - m[i][0] * p.x() - m[i][1] * p.y() - m[i][2] * p.z());
}

void composedTransToMatrixInv(float (&m)[3][4], const ComposedTransform &t)
{
    // The forward linear part D + H factors as H1 * D, where H1 has a unit diagonal and the
    // off-diagonal entries h[i][j] / s[j] (s the signed scales). Inverting that product keeps this
    // matrix the exact inverse of the forward one also when shear meets scales other than 1; with
    // no shear, or with all signed scales 1, the entries are the plain shear values.
    const float s[3] = {signedScale(t, 0), signedScale(t, 1), signedScale(t, 2)};
    // Column of each shear entry in the 3 x 3 matrix. H1 * D multiplies column j by s[j], so the
    // entry is divided by that column's scale: shear[0] = 1 with a y scale of 2 gives h[0] = 0.5.
    static const int shearColumn[6] = {1, 2, 0, 2, 0, 1};
    float h[6];
    for (int k = 0; k < 6; ++k)
        h[k] = t.shear[k] != 0.0f ? t.shear[k] / s[shearColumn[k]] : 0.0f;

    const float det
        = 1.0f - h[2] * h[0] - h[4] * h[1] - h[5] * h[3] + h[2] * h[5] * h[1] + h[4] * h[0] * h[3];
    // The determinant's reciprocal is merged into d, so the entries below are plain cofactors of
    // H1 times d. This needs non-zero scales and a non-zero det.
    const float a = 1.0f / det;
    float d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = t.mirror[i] ? -a / t.scale[i] : a / t.scale[i];

    // D^-1 * H1^-1, the translation column holding the pivot.
    m[0][0] = d[0] * (1.0f - h[3] * h[5]);
    m[0][1] = d[0] * (h[5] * h[1] - h[0]);
    m[0][2] = d[0] * (h[0] * h[3] - h[1]);
    m[1][0] = d[1] * (h[4] * h[3] - h[2]);
    m[1][1] = d[1] * (1.0f - h[4] * h[1]);
    m[1][2] = d[1] * (h[2] * h[1] - h[3]);
    m[2][0] = d[2] * (h[2] * h[5] - h[4]);
    m[2][1] = d[2] * (h[4] * h[0] - h[5]);
    m[2][2] = d[2] * (1.0f - h[2] * h[0]);
    for (int i = 0; i < 3; ++i)
        m[i][3] = t.pivot[i];

    float r[3][3];
    rotationMatrix(r, t.rotation[0], t.rotation[1], t.rotation[2]);
    // A rotation's inverse is its transpose, so no further inversion is needed.
    const float rt[3][4] = {
        {r[0][0], r[1][0], r[2][0], 0.0f},
        {r[0][1], r[1][1], r[2][1], 0.0f},
        {r[0][2], r[1][2], r[2][2], 0.0f},
    };
    multiplyAffineMatrix(m, rt);

    // World position of the pivot. The result is pivot + L * (world - c), with L the inverse
    // linear part: for scale 2, pivot 1 and translation 3, object x = 2 goes to world 6, and 0.5 *
    // 6 + 1 - 0.5 * 4 brings back 2.
    const float c[3] = {t.pivot.x() + t.translation[0], t.pivot.y() + t.translation[1],
        t.pivot.z() + t.translation[2]};
    for (int i = 0; i < 3; ++i)
        m[i][3] = m[i][3] - (m[i][0] * c[0] + m[i][1] * c[1] + m[i][2] * c[2]);
}

void matrixToComposedTrans(const float (&m)[3][4], ComposedTransform &t)
{
    float rotation[3][4];
    for (int i = 0; i < 3; ++i) {
        // Copying the column directly agrees with composedTransToMatrix when the pivot is zero,
        // since the pivot terms vanish there.
        t.translation[i] = m[i][3];
        const float length = std::sqrt(m[0][i] * m[0][i] + m[1][i] * m[1][i] + m[2][i] * m[2][i]);
        t.scale[i] = length;
        for (int row = 0; row < 3; ++row)
            rotation[row][i] = m[row][i] / length;
        rotation[i][3] = 0.0f;
    }

    // In gimbal lock only the sum or difference of the x and z turns is defined; the target's
    // current z turn is kept there (0 for the fresh transforms the callers pass).
    float angles[2][3] = {{0.0f, 0.0f, t.rotation[2] * DegreesToRadians}, {0.0f, 0.0f, 0.0f}};
    extractRotationAngles(rotation, angles);
    // Takes the first solution, whose y angle lies between -90 and 90 degrees; the second
    // describes the same rotation.
    for (int i = 0; i < 3; ++i)
        t.rotation[i] = angles[0][i] * RadiansToDegrees;
}

int extractRotationAngles(const float (&matrix)[3][4], float (*out)[3])
{
    // The rotation of a scaled matrix: its columns brought to unit length (a zero column stays).
    float m[3][3];
    for (int j = 0; j < 3; ++j) {
        const float length = std::sqrt(matrix[0][j] * matrix[0][j] + matrix[1][j] * matrix[1][j]
            + matrix[2][j] * matrix[2][j]);
        const float factor = length > 0.0f ? 1.0f / length : 1.0f;
        for (int i = 0; i < 3; ++i)
            m[i][j] = matrix[i][j] * factor;
    }

    // In Rz * Ry * Rx the entry [2][0] is -sin(y). Beyond these limits y is within about 0.26
    // degrees of a right angle, and cos(y) is too small to separate x from z.
    if (-0.99999f < m[2][0] && m[2][0] < 0.99999f) {
        out[0][1] = std::asin(-m[2][0]);
        // Both angles have the same sine: [2][0] = -0.5 gives 30 degrees and 150 degrees.
        out[1][1] = 3.1415927f - out[0][1];
        for (int k = 0; k < 2; ++k) {
            // The factor keeps the signs right for the second solution, whose cosine is negative.
            const float c = 1.0f / std::cos(out[k][1]);
            out[k][0] = std::atan2(m[2][1] * c, m[2][2] * c);
            out[k][2] = std::atan2(m[1][0] * c, m[0][0] * c);
        }
        return 2;
    }
    // At y = 90 degrees, [0][1] and [0][2] are the sine and cosine of x - z; at -90 degrees they
    // are the negated sine and cosine of x + z. The preset z therefore fixes x.
    if (m[2][0] < 0.0f) {
        out[0][1] = 1.5707964f;
        out[0][0] = out[0][2] + std::atan2(m[0][1], m[0][2]);
    } else {
        out[0][1] = -1.5707964f;
        out[0][0] = std::atan2(-m[0][1], -m[0][2]) - out[0][2];
    }
    return 1;
}

void invertMatrix(const float (&a)[3][4], float (&b)[3][4])
{
    // Row order of the permuted matrix: partial pivoting, ties keep the lower row.
    int first = 0;
    if (std::fabs(a[1][0]) > std::fabs(a[first][0]))
        first = 1;
    if (std::fabs(a[2][0]) > std::fabs(a[first][0]))
        first = 2;
    // The two remaining rows in ascending order; for first = 1 they are 0 and 2.
    int second = first == 0 ? 1 : 0;
    int third = first == 2 ? 1 : 2;
    // Trial elimination of column 0, done to compare the candidates for the second pivot before
    // the factors are built.
    const float ratio = a[first][1] / a[first][0];
    const float secondPivot = a[second][1] - a[second][0] * ratio;
    const float thirdPivot = a[third][1] - a[third][0] * ratio;
    if (std::fabs(thirdPivot) > std::fabs(secondPivot))
        std::swap(second, third);
    const int order[3] = {first, second, third};

    // L U factors of the permuted rows; the translation column is carried along in u, so that
    // u[.][3] ends as L^-1 times the permuted translation.
    float u[3][4];
    std::memcpy(u[0], a[first], sizeof(u[0]));
    const float l10 = a[second][0] / u[0][0];
    const float l20 = a[third][0] / u[0][0];
    float rest[4];
    u[1][0] = 0.0f;
    u[2][0] = 0.0f;
    u[2][1] = 0.0f;
    for (int j = 1; j < 4; ++j) {
        u[1][j] = a[second][j] - l10 * u[0][j];
        rest[j] = a[third][j] - l20 * u[0][j];
    }
    const float l21 = rest[1] / u[1][1];
    for (int j = 2; j < 4; ++j)
        u[2][j] = rest[j] - l21 * u[1][j];

    // v = U^-1 (upper triangular) and li = L^-1 (unit lower triangular).
    const float v00 = 1.0f / u[0][0];
    const float v11 = 1.0f / u[1][1];
    const float v22 = 1.0f / u[2][2];
    const float v12 = -(u[1][2] * v22) * v11;
    const float v01 = -(u[0][1] * v11) * v00;
    const float v02 = -(u[0][1] * v12 + u[0][2] * v22) * v00;
    const float v[3][3] = {{v00, v01, v02}, {0.0f, v11, v12}, {0.0f, 0.0f, v22}};
    const float li10 = -l10;
    const float li21 = -l21;
    // The product term comes from inverting the unit lower triangle; negating l20 alone would be
    // right only when l10 or l21 is zero.
    const float li20 = l21 * l10 - l20;

    for (int i = 0; i < 3; ++i) {
        // Row i of U^-1 L^-1, its columns permuted back to those of a's rows.
        b[i][order[0]] = v[i][0] + v[i][1] * li10 + v[i][2] * li20;
        b[i][order[1]] = v[i][1] + v[i][2] * li21;
        b[i][order[2]] = v[i][2];
        // u[.][3] already includes L^-1 and the row order, so U^-1 alone completes the negated,
        // inverse-mapped translation.
        b[i][3] = -(v[i][0] * u[0][3] + v[i][1] * u[1][3] + v[i][2] * u[2][3]);
    }
}

// TransformMatrix

TransformMatrix::TransformMatrix(const float (&m)[3][4])
{
    std::memcpy(values, m, sizeof(values));
}

TransformMatrix::TransformMatrix(const ComposedTransform &t, bool inverse)
{
    if (inverse)
        composedTransToMatrixInv(values, t);
    else
        composedTransToMatrix(values, t);
}

TransformMatrix &TransformMatrix::operator=(const ComposedTransform &t)
{
    composedTransToMatrix(values, t);
    return *this;
}

TransformMatrix TransformMatrix::operator*(const TransformMatrix &other) const
{
    // A separate result keeps the product's target distinct from both operands, even for m * m.
    TransformMatrix result;
    multiplyAffineMatrix(result.values, values, other.values);
    return result;
}

TransformMatrix TransformMatrix::operator*(const ComposedTransform &t) const
{
    return *this * TransformMatrix(t, false);
}

TransformMatrix &TransformMatrix::operator*=(const TransformMatrix &other)
{
    // The in-place product must not read the matrix it is overwriting, so squaring goes through a
    // copy.
    if (&other == this) {
        const TransformMatrix copy(*this);
        multiplyAffineMatrix(values, copy.values);
    } else {
        multiplyAffineMatrix(values, other.values);
    }
    return *this;
}

TransformMatrix &TransformMatrix::operator*=(const ComposedTransform &t)
{
    const TransformMatrix other(t, false);
    multiplyAffineMatrix(values, other.values);
    return *this;
}

void TransformMatrix::reset()
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            values[i][j] = i == j ? 1.0f : 0.0f;
}

void TransformMatrix::getGlMatrix(float *out) const
{
    static const float unit[3] = {1.0f, 1.0f, 1.0f};
    writeGlMatrix(values, unit, out);
}

// AffineTransform

AffineTransform::AffineTransform()
{
    reset();
}

AffineTransform::AffineTransform(const ComposedTransform &t)
{
    set(t);
}

AffineTransform::AffineTransform(const TransformMatrix &m, const TransformMatrix &inv)
    : matrix(m)
    , inverse(inv)
{
    update();
}

void AffineTransform::set(const ComposedTransform &t)
{
    composedTransToMatrix(matrix.values, t);
    composedTransToMatrixInv(inverse.values, t);
    update();
}

void AffineTransform::update()
{
    const float(&m)[3][4] = matrix.values;
    float q[3];
    scaled = false;
    // The flag has to be settled over all three axes before any scale is stored: lengths 2, 1 and
    // 1.0005 set it through the first axis, and the third then keeps 1.0005 instead of 1. Lengths
    // carry no sign, so a pure mirror leaves scaled false.
    for (int i = 0; i < 3; ++i) {
        q[i] = m[0][i] * m[0][i] + m[1][i] * m[1][i] + m[2][i] * m[2][i];
        if (q[i] < 0.998f || q[i] > 1.002f)
            scaled = true;
    }
    for (int i = 0; i < 3; ++i) {
        if (scaled) {
            scale[i] = std::sqrt(q[i]);
            invScale[i] = 1.0f / std::sqrt(q[i]);
        } else {
            scale[i] = 1.0f;
            invScale[i] = 1.0f;
        }
    }
}

void AffineTransform::reset()
{
    matrix.reset();
    inverse.reset();
    scaled = false;
    for (int i = 0; i < 3; ++i) {
        scale[i] = 1.0f;
        invScale[i] = 1.0f;
    }
}

bool AffineTransform::identity() const
{
    if (scaled)
        return false;
    const float(&m)[3][4] = matrix.values;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            const float deviation = i == j ? m[i][j] - 1.0f : m[i][j];
            // Written as a negated comparison so that a NaN entry counts as not identity.
            if (!(std::fabs(deviation) < 0.001f))
                return false;
        }
    }
    return true;
}

void AffineTransform::normalToWorld(Vector &n) const
{
    // The cast selects the overload that returns a vector; a non-const n would pick this void one.
    n = normalToWorld(static_cast<const Vector &>(n));
}

Vector AffineTransform::normalToWorld(const Vector &n) const
{
    // Indexing the inverse by column applies its transpose. With x scaled by 2, normal (1, 1, 0)
    // becomes (0.5, 1, 0), still perpendicular to the tangent (1, -1, 0), which becomes (2, -1,
    // 0).
    const float(&inv)[3][4] = inverse.values;
    return Vector(inv[0][0] * n.x() + inv[1][0] * n.y() + inv[2][0] * n.z(),
        inv[0][1] * n.x() + inv[1][1] * n.y() + inv[2][1] * n.z(),
        inv[0][2] * n.x() + inv[1][2] * n.y() + inv[2][2] * n.z());
}

Ray AffineTransform::normalToWorld(const Ray &r) const
{
    return Ray(applyToPoint(matrix.values, r.origin), normalToWorld(r.direction));
}

void AffineTransform::getGlMatrix(float *out, bool noScale) const
{
    if (noScale && scaled)
        getGlMatrixNoScale(out);
    else
        matrix.getGlMatrix(out);
}

void AffineTransform::getGlMatrixNoScale(float *out) const
{
    if (!scaled) {
        matrix.getGlMatrix(out);
        return;
    }
    // A column of length 2 times its invScale of 0.5 has length 1 again; rotation, mirroring and
    // translation remain.
    writeGlMatrix(matrix.values, invScale, out);
}

} // namespace VAZevir
