/*
 * Ties the disk's parameters to the ray and sampling queries and to its preview mesh. A parameter
 * change refreshes cached radians, squared inner radius and UV factors, which the const queries
 * then read without recomputing them. Intersection and surface detail go through the shared
 * routines in diskroutines.h, while area, sample points and mesh are worked out here. All of them
 * measure the wedge angle from the -y axis toward +x, so hits, samples and preview agree on where
 * the sector lies.
 */
#include "disk.h"

#include "diskroutines.h"
#include "samplers.h"
#include "tracerecords.h"

#include "ltu_boundingbox.h"
#include "ltu_params_choice.h"
#include "ltu_params_numgroup.h"
#include "ltu_random.h"
#include "ltu_transform.h"

#include <algorithm>
#include <cmath>

namespace LTTracer {

namespace {

const float Pi = 3.14159265f;
const float DegreesToRadians = 0.017453292f;
// 1 / (2 pi): turns the angle around z into the texture coordinate u.
const float InvTwoPi = 0.15915494f;
// Half the thickness of the disk's box.
const float HalfThickness = 1e-6f;
// Below this wedge (degrees) the disk gives no samples.
const float SmallestSampledWedge = 0.001f;
// Below this wedge (degrees) the preview mesh leaves the gap open.
const float WholePreviewWedge = 359.999f;
// Texture coordinates of the preview are taken this fraction of the way toward the face's centre.
const float CornerNudge = 0.01f;

} // namespace

Disk::Disk(VAZevir::IParameterContainer *host)
    : AnalyticShape(host, QStringLiteral("Disk"), QStringLiteral("disk"), true)
    , m_wedgeDegrees(360.0f)
    , m_wedgeRadians(2.0f * Pi)
    , m_innerRadius(0.0f)
    , m_innerSquare(0.0f)
    , m_squeezeUV(0)
    , m_squeezeParam(nullptr)
    , m_uScale(1.0f)
    , m_vScale(1.0f)
    , m_quadFaces(1)
    , m_numFaces(20)
{
    // Each parameter is bound to the address of a member, so the members must keep their place for
    // as long as the parameters exist.
    VAZevir::IParameterContainer *c = listingContainer();
    addParam(new VAZevir::GroupBoxParameter(QStringLiteral("diskBox"), tr("Disk"), c, 1, false));
    addParam(new VAZevir::NumGroupParameter<float>(QStringLiteral("diskInnerRadius"),
        tr("Inner Radius:"), c, &m_innerRadius, 1, 0.0f, 0.999f, 0.0f, true, 1));
    addWedgeAngle(QStringLiteral("diskWedgeAngle"), &m_wedgeDegrees);
    m_squeezeParam = addSqueezeUV(QStringLiteral("diskSqueezeUV"), &m_squeezeUV);

    addTessellationBox(QStringLiteral("diskTesselBox"), tr("Disk Tessellation"),
        QStringLiteral("diskQuadFaces"), &m_quadFaces);
    addTessellationFaces(QStringLiteral("diskNumFaces"), &m_numFaces, 3, 10000, 20);

    // The handler runs once by hand with null after every parameter is in place, which fills the
    // derived members from the parameter values. It touches m_squeezeParam, so it has to come
    // after that pointer is set.
    listenToChanges(this);
    paramChanged(nullptr);
}

Disk::~Disk() = default;

void Disk::paramChanged(VAZevir::Parameter *p)
{
    if (!concerns(p, QStringLiteral("disk")))
        return;
    meshValid = false;
    if (!p || p->named(QStringLiteral("diskWedgeAngle"))
        || p->named(QStringLiteral("diskInnerRadius"))) {
        m_wedgeRadians = m_wedgeDegrees * DegreesToRadians;
        // The inner radius is a fraction of the outer radius 0.5, hence the factor 0.25: a setting
        // of 0.5 means a real radius of 0.25 and a square of 0.0625.
        m_innerSquare = m_innerRadius * m_innerRadius * 0.25f;
        // A whole disk without a hole has nothing to squeeze.
        showActive(m_squeezeParam, m_wedgeDegrees < 360.0f || m_innerRadius > 0.0f);
    }
    // This runs for any disk parameter, so switching squeeze on also picks up the current wedge
    // and hole. A 90 degree wedge gives a u factor of 4, and an inner radius of 0.5 gives a v
    // factor of 2. With squeeze off the factors may be stale, so readers must test m_squeezeUV
    // first.
    if (m_squeezeUV) {
        m_uScale = 360.0f / m_wedgeDegrees;
        m_vScale = 1.0f / (1.0f - m_innerRadius);
    }
}

int Disk::hit(const VAZevir::Ray &ray, HitRecord &record, int face) const
{
    Q_UNUSED(face)
    return diskHit(ray, record, 0.0f, 0.25f, m_innerSquare, m_wedgeRadians);
}

int Disk::refineHit(const SolidRay &ray, HitRecord &record) const
{
    diskRefineHit(ray, record, 0.5f);
    // Unsqueezed, u ends at wedge / 360 and v at 1 - inner radius, so the factors stretch both to
    // end at 1.
    if (m_squeezeUV) {
        record.u *= m_uScale;
        record.v *= m_vScale;
    }
    return 0;
}

void Disk::calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const
{
    if (!transform) {
        box.set(VAZevir::Point(-0.5f, -0.5f, -HalfThickness),
            VAZevir::Point(0.5f, 0.5f, HalfThickness));
        return;
    }
    box.reset();
    // The three low bits of the counter choose the signs of x, y and z, so corner 5 is (+, -, +).
    // All eight are needed because a rotation can make any of them the extreme one.
    for (int corner = 0; corner < 8; ++corner) {
        VAZevir::Point p((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
            (corner & 4) ? HalfThickness : -HalfThickness);
        transform->toWorld(p);
        box += p;
    }
}

float Disk::area() const
{
    // For a whole disk without a hole this is 0.5 * 2 pi * 0.25, about 0.785.
    return 0.5f * m_wedgeRadians * (0.25f - m_innerSquare);
}

float Disk::surfaceArea(const VAZevir::AffineTransform *transform) const
{
    const float a = area();
    if (!transform || !transform->scaled)
        return a;
    const VAZevir::Vector x = transform->toWorld(VAZevir::Vector(1.0f, 0.0f, 0.0f));
    const VAZevir::Vector y = transform->toWorld(VAZevir::Vector(0.0f, 1.0f, 0.0f));
    // One square root of the product of squared lengths equals the product of the lengths: axes
    // stretched to 2 and 3 multiply the area by 6.
    return a * std::sqrt(x.magnitude2() * y.magnitude2());
}

VAZevir::Point Disk::samplePoint(float a, float b) const
{
    const float angle = a * m_wedgeRadians;
    const float radius = ringSampleRadius(m_innerRadius, b);
    // Angle 0 lies on -y and a quarter turn on +x, the same convention diskHit uses to test the
    // wedge.
    return VAZevir::Point(radius * std::sin(angle), -radius * std::cos(angle), 0.0f);
}

int Disk::sampleDirectional(const VAZevir::Ray &ray, int count, DirShapeSample *samples,
    VAZevir::UniformRandomGen &random) const
{
    if (m_wedgeDegrees < SmallestSampledWedge)
        return 0;
    // One pair of random shifts serves the whole batch, and the sample index j tells the points
    // apart.
    const float shiftU = random.get();
    const float shiftV = random.get();
    const float weight = area();
    for (int j = 0; j < count; ++j) {
        float ab[1][2];
        Sampler2D::getSamples(ab, j, j, shiftU, shiftV);
        const VAZevir::Point p = samplePoint(ab[0][0], ab[0][1]);
        DirShapeSample &s = samples[j];
        s.distance = 1.0f;
        s.direction = VAZevir::Vector(ray.origin, p);
        // ray.direction acts as the receiver's normal. A point behind it keeps its slot with
        // weight 0, so the returned count still matches the array. The direction is not
        // normalised: origin plus distance 1 times direction lands on the point.
        s.weight = VAZevir::dotProduct(s.direction, ray.direction) > 0.0f ? weight : 0.0f;
    }
    return count;
}

int Disk::sample(int count, VAZevir::Ray *rays, VAZevir::UniformRandomGen &random) const
{
    if (m_wedgeDegrees < SmallestSampledWedge)
        return 0;
    const float shiftU = random.get();
    const float shiftV = random.get();
    for (int j = 0; j < count; ++j) {
        float ab[1][2];
        Sampler2D::getSamples(ab, j, j, shiftU, shiftV);
        rays[j].origin = samplePoint(ab[0][0], ab[0][1]);
        rays[j].direction.set(0.0f, 0.0f, random.get() < 0.5f ? 1.0f : -1.0f);
    }
    return count;
}

void Disk::updateMesh() const
{
    meshData.init(0, 0);
    const int n = std::min(std::max(m_numFaces, 3), 10000);
    const bool partial = m_wedgeDegrees < WholePreviewWedge;
    const bool hole = m_innerRadius > 0.0f;
    const bool quads = m_quadFaces != 0;

    // Without a hole this vertex falls on the centre and becomes the hub of the triangle fan.
    const int inner0 = meshData.addVertex(0.0f, -0.5f * m_innerRadius, 0.0f);
    const int outer0 = meshData.addVertex(0.0f, -0.5f, 0.0f);
    const float step = m_wedgeRadians / float(n);
    // A closed ring needs no vertex for its last step, since that step returns to the first one.
    // With 20 faces and no hole, a whole disk has 20 rim vertices and a partial one 21.
    const int last = partial ? n : n - 1;
    int innerPrev = inner0;
    int outerPrev = outer0;
    for (int k = 1; k <= last; ++k) {
        const float x = 0.5f * std::sin(float(k) * step);
        const float y = -0.5f * std::cos(float(k) * step);
        const int outer = meshData.addVertex(x, y, 0.0f);
        if (hole) {
            const int inner = meshData.addVertex(m_innerRadius * x, m_innerRadius * y, 0.0f);
            // Corners run counterclockwise seen from +z, as do the fan's triangles; keep that
            // order so neighbouring faces agree.
            meshData.addFace(quads, innerPrev, outerPrev, outer, inner);
            innerPrev = inner;
        } else {
            meshData.addTriangle(inner0, outerPrev, outer);
        }
        outerPrev = outer;
    }
    // The closing face reuses the first vertices, so the seam has no duplicates.
    if (!partial) {
        if (hole)
            meshData.addFace(quads, innerPrev, outerPrev, outer0, inner0);
        else
            meshData.addTriangle(inner0, outerPrev, outer0);
    }
    meshData.fillNormals();

    Facetry::Mesh &mesh = *static_cast<Facetry::Mesh *>(meshData.meshPtr());
    const int faceCount = mesh.faceCount();
    for (int f = 0; f < faceCount; ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(f);
        const int corners = face.vertexCount();
        if (corners <= 0)
            continue;
        float cx = 0.0f;
        float cy = 0.0f;
        for (int c = 0; c < corners; ++c) {
            const Facetry::Vec3 p = mesh.vertex(face.v(c));
            cx += p.x();
            cy += p.y();
        }
        cx /= float(corners);
        cy /= float(corners);
        for (int c = 0; c < corners; ++c) {
            const Facetry::Vec3 p = mesh.vertex(face.v(c));
            // Moving the corner slightly into its own face settles u where the angle is ambiguous.
            // The rim vertex at -y gets u near 0 in the first face but near 1 in the last, and the
            // hub gets a u that suits each triangle.
            const float qx = p.x() + (cx - p.x()) * CornerNudge;
            const float qy = p.y() + (cy - p.y()) * CornerNudge;
            float u = (Pi - std::atan2(qx, qy)) * InvTwoPi;
            float v = (0.5f - std::sqrt(qx * qx + qy * qy)) * 2.0f;
            if (m_squeezeUV) {
                u *= m_uScale;
                v *= m_vScale;
            }
            // Coordinates are stored per vertex and face, which lets a shared vertex carry
            // different values on either side of the seam.
            mesh.setVertexTexCoord(face.v(c).idx(), f, Facetry::Vec3(u, v, 0.0f));
        }
    }
}

} // namespace LTTracer
