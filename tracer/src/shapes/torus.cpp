/*
 * Intersects rays with a torus by solving a quartic in the ray parameter, and separately builds a
 * polygon mesh of the same ring. paramChanged turns the user's values into squared radii, cap
 * limits, a wedge in radians and texture scales; the tracing methods read these derived members,
 * so it must run first, and the constructor ends with that call. hit stores the distance and point
 * of an accepted root, and refineHit then needs that point for tangents and texture coordinates.
 * updateMesh turns a tube profile around z column by column, joins neighbouring columns, and
 * shares normalAt and textureCoordinates with refineHit.
 */
#include "torus.h"

#include "tracerecords.h"

#include "ltu_boundingbox.h"
#include "ltu_params_choice.h"
#include "ltu_params_numgroup.h"
#include "ltu_polysolver.h"
#include "ltu_quaternion.h"
#include "ltu_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace LTTracer {

namespace {

const float Pi = 3.1415927f;
const float TwoPi = 6.2831855f;
const float InvTwoPi = 0.15915494f;
const float DegToRad = 0.017453292f;
// Compared with the ray parameter, not a length: with a direction of length 2 it skips the first
// 0.02 units. It keeps a ray that starts on the tube from hitting its own starting point.
const float MinDistance = 0.01f;
// Keeps the whole tube on the inner side of a cap left at ±1 while the other cap cuts.
const float CapMargin = 1.005f;

// asin gives no number outside −1 to 1, so updateMesh passes both caps through here before taking
// their angles.
float clampUnit(float value)
{
    return std::min(1.0f, std::max(-1.0f, value));
}

} // namespace

// The parameters are bound to the members by address. The squared radii and cap limits start at
// zero and become usable only with the closing paramChanged(nullptr).
Torus::Torus(VAZevir::IParameterContainer *host)
    : AnalyticShape(host, QStringLiteral("Torus"), QStringLiteral("torus"), true)
    , sideFace(1)
    , topFace(1)
    , bottomFace(1)
    , openingFace(1)
    , radiiRatio(0.3f)
    , majorRadius2(0.0f)
    , minorRadius2(0.0f)
    , topCap(1.0f)
    , topLimit(0.0f)
    , bottomCap(-1.0f)
    , bottomLimit(0.0f)
    , topCapParam(nullptr)
    , botCapParam(nullptr)
    , wedgeAngle(360.0f)
    , wedgeRad(TwoPi)
    , squeezeUV(0)
    , squeezeParam(nullptr)
    , uScale(1.0f)
    , vScale(1.0f)
    , vOffset(0.0f)
    , useQuads(1)
    , numFaces(500)
{
    VAZevir::IParameterContainer *c = listingContainer();
    addParam(new VAZevir::GroupBoxParameter(QStringLiteral("torusBox"), tr("Torus"), c, 1, false));
    addParam(new VAZevir::NumGroupParameter<int>(QStringLiteral("torusSideFace"),
        tr("Show Side Face:"), c, &sideFace, 1, 0, 1, 1, false, 1));
    addParam(new VAZevir::NumGroupParameter<int>(
        QStringLiteral("torusTopFace"), tr("Show Top Face:"), c, &topFace, 1, 0, 1, 1, false, 1));
    addParam(new VAZevir::NumGroupParameter<int>(QStringLiteral("torusBottomFace"),
        tr("Show Bottom Face:"), c, &bottomFace, 1, 0, 1, 1, false, 1));
    addParam(new VAZevir::NumGroupParameter<int>(QStringLiteral("torusOpeningFace"),
        tr("Show Opening Face:"), c, &openingFace, 1, 0, 1, 1, true, 1));
    addParam(new VAZevir::NumGroupParameter<float>(QStringLiteral("torusRadiiRatio"),
        tr("Radii Ratio:"), c, &radiiRatio, 1, 0.01f, 1.0f, 0.3f, true, 1));
    // The pointers of the two caps and of the squeeze switch are kept because paramChanged
    // recognises these parameters by identity.
    topCapParam = addParam(new VAZevir::NumGroupParameter<float>(
        QStringLiteral("torusTopCap"), tr("Top Cap:"), c, &topCap, 1, -1.0f, 1.0f, 1.0f, true, 1));
    botCapParam = addParam(new VAZevir::NumGroupParameter<float>(QStringLiteral("torusBotCap"),
        tr("Bottom Cap:"), c, &bottomCap, 1, -1.0f, 1.0f, -1.0f, true, 1));
    addWedgeAngle(QStringLiteral("torusWedgeAngle"), &wedgeAngle);
    squeezeParam = addSqueezeUV(QStringLiteral("torusSqueezeUV"), &squeezeUV);
    addTessellationBox(QStringLiteral("torusTesselBox"), tr("Torus Tessellation"),
        QStringLiteral("torusTesselQuadFaces"), &useQuads);
    addTessellationFaces(QStringLiteral("torusTesselNumFaces"), &numFaces, 100, 10000, 500);

    listenToChanges(this);
    paramChanged(nullptr);
}

Torus::~Torus() = default;

// Recomputes what depends on the changed parameter. The order matters: the cap limits need the
// fresh minor radius and the caps as keepCapsOrdered leaves them.
void Torus::paramChanged(VAZevir::Parameter *p)
{
    if (!concerns(p, QStringLiteral("torus")))
        return;
    if (!p || p != static_cast<VAZevir::Parameter *>(squeezeParam))
        meshValid = false;
    if (!p || p->named(QStringLiteral("torusWedgeAngle")))
        wedgeRad = wedgeAngle * DegToRad;
    const bool radiiChanged = !p || p->named(QStringLiteral("torusRadiiRatio"));
    if (radiiChanged) {
        // Solves R + r = 0.5 with r = ratio · R. A ratio of 0.3 gives R = 0.3846 and r = 0.1154; a
        // ratio of 1 gives 0.25 for both, and the hole shrinks to a point.
        const float major = 0.5f / (1.0f + radiiRatio);
        const float minor = 0.5f - major;
        majorRadius2 = major * major;
        minorRadius2 = minor * minor;
    }

    const bool topMoved = p && p == static_cast<VAZevir::Parameter *>(topCapParam);
    const bool bottomMoved = p && p == static_cast<VAZevir::Parameter *>(botCapParam);
    keepCapsOrdered(p, topCapParam, botCapParam, topCap, bottomCap);

    // Both limits scale with r, so a new ratio moves them even when the caps stay. With ratio 0.3
    // and top cap 0.5 the top limit is 0.1154 · 0.5 · 1.005 = 0.058.
    if (!p || topMoved || bottomMoved || radiiChanged) {
        const float minor = std::sqrt(minorRadius2);
        topLimit = minor * topCap * CapMargin;
        bottomLimit = minor * bottomCap * CapMargin;
    }

    // The scales are refreshed only while the switch is on. Turning it on also comes through here,
    // so textureCoordinates does not meet old values. A wedge of 180 degrees gives uScale 2, which
    // stretches u from 0..0.5 to 0..1.
    if (squeezeUV) {
        uScale = 360.0f / wedgeAngle;
        capBandSqueeze(bottomCap, topCap, vScale, vOffset);
    }

    if (!p || !p->named(QStringLiteral("torusSqueezeUV")))
        showActive(squeezeParam, wedgeAngle < 360.0f || topCap < 1.0f || bottomCap > -1.0f);
}

int Torus::hit(const VAZevir::Ray &ray, HitRecord &record, int element) const
{
    Q_UNUSED(element)
    const VAZevir::Point &o = ray.origin;
    const VAZevir::Vector &d = ray.direction;
    // The coefficients are differences of fourth-degree products that nearly cancel close to the
    // surface, so they are formed in double precision.
    const double ox = o.x(), oy = o.y(), oz = o.z();
    const double dx = d.x(), dy = d.y(), dz = d.z();
    const double r2 = minorRadius2;
    // Along the ray |P|² − R² − r² equals a t² + b t + c; squaring this and adding the z term
    // gives the coefficients, lowest power first. The direction need not have unit length, since a
    // stays in. With R = r = 0.25, origin (0, −2, 0) and direction (0, 1, 0) they are 15, −31,
    // 23.75, −8 and 1, with roots 1.5, 2, 2 and 2.5; the first is the outer point y = −0.5.
    const double a = dx * dx + dy * dy + dz * dz;
    const double b = 2.0 * (ox * dx + oy * dy + oz * dz);
    const double c = ox * ox + oy * oy + oz * oz - double(majorRadius2) - r2;
    const double k = 4.0 * double(majorRadius2);

    // (|P|² − R² − r²)² + 4R² (z² − r²) = 0 along P = O + t D.
    const double coefficients[5] = {
        c * c + k * (oz * oz - r2),
        2.0 * (b * c + k * oz * dz),
        b * b + 2.0 * a * c + k * dz * dz,
        2.0 * a * b,
        a * a,
    };
    double roots[4];
    const int count = VAZevir::solveQuartic(coefficients, roots);

    const bool capped = topCap < 1.0f || bottomCap > -1.0f;
    const bool partial = wedgeAngle < 360.0f;
    int result = 0;
    // The roots may come in any order: each accepted one shortens record.distance, so a later one
    // must be nearer to replace it.
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(roots[i]);
        // Written as a negated test so that a root that is not a number is dropped too.
        if (!(t > MinDistance && t < record.distance))
            continue;
        const VAZevir::Point p = ray(t);
        // A root that is cut away leaves record.distance alone, so a ray entering through the
        // opening can still hit the inside of the tube behind it.
        if (capped && (p.z() < bottomLimit || p.z() > topLimit))
            continue;
        // A wedge of 90 degrees keeps azimuths from 0 at −y to π/2 at +x and drops +y, which lies
        // at π, and −x at 3π/2.
        if (partial && Pi - std::atan2(p.x(), p.y()) > wedgeRad)
            continue;
        record.distance = t;
        record.point = p;
        result = 1;
    }
    return result;
}

// A quarter of the gradient of the quartic's left side. On the surface its length is 2 · R · r
// times the distance from the z axis, so only its direction is meaningful. On the outer equator s
// − R² is 2Rr, pointing away from the axis; on the inner equator it is −2Rr, pointing toward the
// axis and so still out of the tube.
VAZevir::Vector Torus::normalAt(const VAZevir::Point &p) const
{
    const float s = p.x() * p.x() + p.y() * p.y() + p.z() * p.z() - minorRadius2;
    return VAZevir::Vector(
        p.x() * (s - majorRadius2), p.y() * (s - majorRadius2), p.z() * (s + majorRadius2));
}

void Torus::textureCoordinates(const VAZevir::Point &p, float &u, float &v) const
{
    u = (Pi - std::atan2(p.x(), p.y())) * InvTwoPi;
    // z stays within ±r, so without squeezing v covers only a middle band: about 0.442 to 0.558
    // for a ratio of 0.3.
    v = (1.0f + p.z()) * 0.5f;
    if (squeezeUV) {
        u *= uScale;
        v = v * vScale + vOffset;
    }
}

int Torus::refineHit(const SolidRay &ray, HitRecord &record) const
{
    const VAZevir::Point &p = record.point;
    const VAZevir::Vector normal = normalAt(p);
    if (ray.hasNeighbours) {
        for (int j = 0; j < 2; ++j) {
            const VAZevir::Ray &neighbour = ray.neighbours[j];
            const VAZevir::Vector toPoint(neighbour.origin, p);
            // The parameter at which the neighbouring ray meets the tangent plane through p; the
            // tangent is the step from p to that point.
            const float t = VAZevir::dotProduct(normal, toPoint)
                / VAZevir::dotProduct(normal, neighbour.direction);
            record.tangents[j] = VAZevir::Vector(p, neighbour(t));
        }
        // Negating one tangent reverses the cross product, which turns it back against the ray.
        if (VAZevir::dotProduct(
                VAZevir::crossProduct(record.tangents[0], record.tangents[1]), ray.direction)
            > 0.0f)
            record.tangents[0] = -record.tangents[0];
    } else if (VAZevir::dotProduct(normal, ray.direction) < 0.0f) {
        VAZevir::tangentsFromNormal(normal, record.tangents[0], record.tangents[1]);
    } else {
        // On a hit from inside the tube the normal points along the ray; swapping the two tangents
        // reverses their cross product without touching the normal.
        VAZevir::tangentsFromNormal(normal, record.tangents[1], record.tangents[0]);
    }
    textureCoordinates(p, record.u, record.v);
    return 0;
}

void Torus::calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const
{
    const float lo[3] = {-0.5f, -0.5f, bottomLimit};
    const float hi[3] = {0.5f, 0.5f, topLimit};
    if (!transform) {
        box.set(VAZevir::Point(lo[0], lo[1], lo[2]), VAZevir::Point(hi[0], hi[1], hi[2]));
        return;
    }
    // Emptied first because the corners are added one at a time. The bits of corner choose the low
    // or high end per axis: 5 takes high x, low y, high z. A rotated box is therefore enclosed,
    // though not tightly.
    box.reset();
    for (int corner = 0; corner < 8; ++corner) {
        VAZevir::Point p((corner & 1) ? hi[0] : lo[0], (corner & 2) ? hi[1] : lo[1],
            (corner & 4) ? hi[2] : lo[2]);
        transform->toWorld(p);
        box += p;
    }
}

float Torus::surfaceArea(const VAZevir::AffineTransform *transform) const
{
    const float area = 4.9348025f * std::sqrt(majorRadius2 * minorRadius2) * (topCap - bottomCap)
        * (wedgeAngle / 360.0f);
    if (!transform || !transform->scaled)
        return area;
    float lengths2[3];
    // The squared length of each matrix column is the squared scale along that object axis.
    for (int k = 0; k < 3; ++k) {
        const VAZevir::Vector column(transform->matrix.values[0][k], transform->matrix.values[1][k],
            transform->matrix.values[2][k]);
        lengths2[k] = column.magnitude2();
    }
    const float e = lengths2[0];
    const float g = lengths2[1];
    const float h = lengths2[2];
    // The exponents are half of 1.6075 and its reciprocal, since the lengths are already squared.
    // A uniform scale of 2 gives products of 16, a mean of 9.29 and a factor of 4, as an area
    // should grow.
    const float mean
        = (std::pow(e * g, 0.80375f) + std::pow(e * h, 0.80375f) + std::pow(g * h, 0.80375f))
        / 3.0f;
    return area * std::pow(mean, 0.622084f);
}

void Torus::updateMesh() const
{
    const float ratio = radiiRatio;
    // Chosen so that around · segments is near half of numFaces: 500 faces at ratio 0.3 give 8
    // points and 27 segments, or 216 quads. The count is made even because the outer and inner
    // sides each take half the steps. Very thin tubes fall back to 4 points and can exceed the
    // requested number.
    int around = static_cast<int>(std::sqrt(static_cast<float>(numFaces) * ratio * 0.5f));
    around -= around % 2;
    if (around <= 4)
        around = 4;
    int segments = static_cast<int>(static_cast<float>(around) / ratio + 0.5f);
    if (segments <= 3)
        segments = 3;

    const bool full = TwoPi - wedgeRad < 0.0001f;
    const bool bottomCut = !(bottomCap < -0.9999f);
    const bool topCut = !(topCap > 0.9999f);
    // A cut needs two edge points where an uncut extreme has one, hence one extra point per cut. A
    // partial ring needs its own end column, while a full ring reuses the first.
    const int np = around + (bottomCut ? 1 : 0) + (topCut ? 1 : 0);
    const int columns = full ? segments : segments + 1;
    // The last point of the outer side; with a cut bottom the inner side starts after it.
    const int half = (np - 1) / 2;

    meshData.init(0, 0);

    // The profile in the plane x = 0 on the −y side, from the top (or the top cap's outer edge)
    // down the outer side.
    const float major = std::sqrt(majorRadius2);
    const float minor = std::sqrt(minorRadius2);
    const float topAngle = std::asin(clampUnit(topCap));
    const float bottomAngle = std::asin(clampUnit(bottomCap));
    const float step = 2.0f * (bottomAngle - topAngle) / static_cast<float>(around);
    std::vector<VAZevir::Vector> profile(static_cast<size_t>(np));
    for (int i = 0; i < np; ++i) {
        // Jumps from the outer edge of the bottom cut to the inner edge at the same height: with
        // the bottom at −30 degrees, point half + 1 lands on −150 degrees, and the steps continue
        // upward from there.
        const float offset = (bottomCut && i > half) ? -Pi - 2.0f * bottomAngle - step : 0.0f;
        const float theta = topAngle + offset + static_cast<float>(i) * step;
        profile[static_cast<size_t>(i)].set(
            0.0f, -major - minor * std::cos(theta), minor * std::sin(theta));
    }

    // Only the points that some shown face uses become vertices.
    auto used = [&](int c, int i) {
        return sideFace || (topFace && topCut && (i == 0 || i == np - 1))
            || (bottomFace && bottomCut && (i == half || i == half + 1))
            || (openingFace && !full && (c == 0 || c == segments));
    };
    // Maps column and profile point to a vertex index; −1 marks a point that no shown face uses.
    std::vector<int> table(static_cast<size_t>(np * columns), -1);
    const VAZevir::Quaternion turn(
        VAZevir::Vector(0.0f, 0.0f, 1.0f), wedgeRad / static_cast<float>(segments));
    for (int c = 0; c < columns; ++c) {
        for (int i = 0; i < np; ++i) {
            VAZevir::Vector &q = profile[static_cast<size_t>(i)];
            if (used(c, i)) {
                const VAZevir::Point p(q.x(), q.y(), q.z());
                const int index = meshData.addVertex(p);
                meshData.setNormal(index, normalAt(p));
                table[static_cast<size_t>(c * np + i)] = index;
            }
            // Turns the profile in place, skipped points included, so that the whole profile
            // stands at the next column's azimuth when that column begins.
            turn.rotateVector(q);
        }
    }

    auto at = [&](int j) { return table[static_cast<size_t>(j)]; };
    auto quad = [&](int a, int b, int c, int d) {
        meshData.addFace(useQuads != 0, at(a), at(b), at(c), at(d));
    };
    // The side strip between profile points i and i + 1, or the piece of the bottom cap there.
    auto stripShown = [&](int i) {
        const bool bottomPiece = bottomCut && i == half;
        return (bottomFace && bottomPiece) || (sideFace && !bottomPiece);
    };
    // The closing quad between the last profile point and the first: the top cap or the side.
    const bool closingShown = (topFace && topCut) || (sideFace && !topCut);

    // A full ring has no column after the last one, so its closing strip is built separately
    // below.
    const int lastStrip = full ? segments - 2 : segments - 1;
    for (int c = 0; c <= lastStrip; ++c) {
        for (int i = 0; i < np - 1; ++i) {
            if (!stripShown(i))
                continue;
            const int j = c * np + i;
            quad(j, j + 1, j + np + 1, j + np);
        }
        if (closingShown) {
            const int j = c * np + np - 1;
            // The same winding as the strips above, with the point after the last one wrapping
            // round to point 0 of the same column.
            quad(j, j - np + 1, j + 1, j + np);
        }
    }
    if (full) {
        // The strip from the last column back to the first.
        for (int i = 0; i < np - 1; ++i) {
            if (!stripShown(i))
                continue;
            const int p = (segments - 1) * np + i;
            quad(p, p + 1, i + 1, i);
        }
        if (closingShown) {
            const int p = segments * np - 1;
            quad(p, p - np + 1, 0, np - 1);
        }
    }

    if (!full && openingFace) {
        // Both wedge ends closed flat, pairing the outer and inner sides from the top down.
        const int b = segments * np;
        // Outer point j pairs with inner point m − 1 − j. An uncut top has a single point 0
        // without a partner, which shifts the pairing by one: with 8 points and no cuts, 1 pairs
        // with 7 and 2 with 6.
        const int m = topCut ? np : np + 1;
        int first = 1;
        int last = around / 2 - 2;
        if (topCut && bottomCut) {
            first = 0;
            last = around / 2 - 1;
        } else if (topCut) {
            first = 0;
        } else if (bottomCut) {
            last = around / 2 - 1;
        }
        for (int j = first; j <= last; ++j) {
            // The two ends are wound in opposite order so that each faces out of the kept part of
            // the ring.
            quad(j + 1, j, m - 1 - j, m - 2 - j);
            quad(b + j, b + j + 1, b + m - 2 - j, b + m - 1 - j);
        }
        // An uncut top or bottom narrows to one point, so a triangle closes it instead of a quad.
        // With 4 points and no cuts the loop adds nothing and these triangles fill each end.
        if (!topCut) {
            meshData.addTriangle(at(1), at(0), at(np - 1));
            meshData.addTriangle(at(b), at(b + 1), at(b + np - 1));
        }
        if (!bottomCut) {
            const int mid = np / 2;
            meshData.addTriangle(at(mid), at(mid - 1), at(mid + 1));
            meshData.addTriangle(at(b + mid), at(b + mid + 1), at(b + mid - 1));
        }
    }

    Facetry::SharedPointer<Facetry::Mesh> &mesh = meshData.meshPtr();
    mesh->updateNormals(true, false);

    // Per face corner, from the corner nudged 1 % toward its face's centre, so that corners on
    // the −y seam take their own face's side of the wrap.
    for (int f = 0; f < mesh->faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
        const int corners = face.vertexCount();
        if (corners == 0)
            continue;
        VAZevir::Point centre(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < corners; ++k)
            centre += meshData.vertex(face.v(k).idx());
        centre = centre * (1.0f / static_cast<float>(corners));
        for (int k = 0; k < corners; ++k) {
            const int index = face.v(k).idx();
            const VAZevir::Point p = meshData.vertex(index);
            const VAZevir::Point q = p + VAZevir::Vector(p, centre) * 0.01f;
            float u;
            float v;
            textureCoordinates(q, u, v);
            // Stored per vertex and face, so a shared seam vertex can hold two values of u: near 0
            // for the first strip and near 1 for the last.
            mesh->setVertexTexCoord(index, f, Facetry::Vec3(u, v, 0.0f));
        }
    }
}

} // namespace LTTracer
