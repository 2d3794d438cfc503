#include "ltu_spline.h"

#include <QMatrix4x4>
#include <QVector4D>

#include <vector>

namespace VAZevir {

QList<CubicPolynomial> calcCubicSpline2D(const QList<Point2D> &points)
{
    QList<CubicPolynomial> segments;
    const int n = points.size();
    if (n < 2)
        return segments;

    // Tangents: the chord of the first and last segment at the ends, the chord between the two
    // neighbours inside.
    std::vector<float> slopes(n);
    slopes[0] = (points[1][1] - points[0][1]) / (points[1][0] - points[0][0]);
    for (int i = 1; i < n - 1; ++i)
        slopes[i] = (points[i - 1][1] - points[i + 1][1]) / (points[i - 1][0] - points[i + 1][0]);
    slopes[n - 1] = (points[n - 2][1] - points[n - 1][1]) / (points[n - 2][0] - points[n - 1][0]);

    segments.reserve(n - 1);
    for (int i = 0; i < n - 1; ++i) {
        const float xp = points[i][0];
        const float xq = points[i + 1][0];
        // Rows: f(xp) = yp, f(xq) = yq, f'(xp) = s_i, f'(xq) = s_i+1.
        const QMatrix4x4 m(xp * xp * xp, xp * xp, xp, 1.0f, xq * xq * xq, xq * xq, xq, 1.0f,
            3.0f * xp * xp, xp + xp, 1.0f, 0.0f, 3.0f * xq * xq, xq + xq, 1.0f, 0.0f);
        const QVector4D v(points[i][1], points[i + 1][1], slopes[i], slopes[i + 1]);
        // A singular matrix (two points with the same x) stands in as the identity, leaving the
        // values and tangents as they are.
        bool invertible = false;
        QMatrix4x4 inverse = m.inverted(&invertible);
        if (!invertible)
            inverse.setToIdentity();
        const QVector4D coefficients = inverse * v;
        segments.append(CubicPolynomial(
            coefficients.x(), coefficients.y(), coefficients.z(), coefficients.w()));
    }
    return segments;
}

} // namespace VAZevir
