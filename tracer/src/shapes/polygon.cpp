/*
 * Traces, boxes, samples and previews a flat shape in the object plane y = 0, whose outline
 * depends on the single value m_type. A change of the type parameter runs paramChanged, which
 * rebuilds the preview mesh at once; the tracing methods read m_type directly and never touch the
 * mesh. hit finds the crossing and writes its texture coordinates, which refineHit leaves alone
 * while it adds the tangents, so hit has to come first.
 */
#include "polygon.h"

#include "samplers.h"
#include "tracerecords.h"

#include "ltu_boundingbox.h"
#include "ltu_params_choice.h"
#include "ltu_random.h"
#include "ltu_transform.h"

#include <cmath>

namespace LTTracer {

namespace {

// Hits at or nearer than this belong to the surface the ray starts from.
const float NearLimit = 0.0001f;
// The plane is not hit from this distance on.
const float FarLimit = 2000.0f;
// Half the side of the plane's preview square and of its box.
const float PlanePreviewHalfSize = 10.0f;
const float PlaneBoxHalfSize = 10000.0f;
// Boxes are at least twice this thick on every axis.
const float HalfThickness = 0.0001f;
// The plane's sample patch is never smaller than this.
const float SmallestPatch = 0.1f;

} // namespace

Polygon::Polygon(VAZevir::IParameterContainer *host)
    : AnalyticShape(host, QStringLiteral("Polygon"), QStringLiteral("polygon"), false)
    , m_type(Triangle)
{
    VAZevir::IParameterContainer *c = listingContainer();
    addParam(
        new VAZevir::GroupBoxParameter(QStringLiteral("polygonBox"), tr("Polygon"), c, 1, false));
    const VAZevir::ListItem items[] = {
        VAZevir::ListItem(Triangle, tr("Triangle")),
        VAZevir::ListItem(Square, tr("Square")),
        VAZevir::ListItem(Plane, tr("Plane")),
    };
    addParam(new VAZevir::ListParameter(
        QStringLiteral("polygonType"), tr("Type:"), c, &m_type, items, 3, Triangle, 5));

    listenToChanges(this);
    // Null passes the name filter, so the preview exists as soon as the shape does, without
    // waiting for a first change.
    paramChanged(nullptr);
}

Polygon::~Polygon() = default;

void Polygon::paramChanged(VAZevir::Parameter *p)
{
    if (p && !p->named(QStringLiteral("polygonType")))
        return;
    // The preview always matches the type: mesh() only hands it out.
    updateMesh();
    meshValid = true;
}

int Polygon::hit(const VAZevir::Ray &ray, HitRecord &record, int face) const
{
    Q_UNUSED(face)
    const VAZevir::Point &o = ray.origin;
    const VAZevir::Vector &d = ray.direction;
    // A ray parallel to the plane gives an infinite or undefined g, and so a t that fails the
    // distance test below.
    const float g = 1.0f / d.y();
    // At the crossing with y = 0, v is z + 0.5 and u is x + 0.5. From (0, 2, 0) along (0, -1, 0),
    // g is -1, u and v are 0.5 and t is 2: the square is hit, but the triangle is missed because u
    // + v is not below 1.
    const float v = ((0.5f + o.z()) * d.y() - o.y() * d.z()) * g;
    if (m_type != Plane && !(v > 0.0f && v < 1.0f))
        return 0;
    const float u = (d.y() * (0.5f + o.x()) - d.x() * o.y()) * g;
    if (m_type != Plane) {
        if (!(u > 0.0f))
            return 0;
        if (m_type == Triangle ? !(u + v < 1.0f) : !(u < 1.0f))
            return 0;
    }
    const float t = -o.y() * g;
    if (!(t > NearLimit && t < FarLimit && t < record.distance))
        return 0;
    // Nothing is written before this point, so a miss leaves the record with the nearest hit found
    // so far.
    record.distance = t;
    record.point = ray(t);
    record.u = u;
    record.v = v;
    return 1;
}

int Polygon::refineHit(const SolidRay &ray, HitRecord &record) const
{
    if (ray.hasNeighbours) {
        for (int k = 0; k < 2; ++k) {
            const VAZevir::Ray &n = ray.neighbours[k];
            const float t = -n.origin.y() / n.direction.y();
            record.tangents[k] = VAZevir::Vector(record.point, n(t));
        }
        const VAZevir::Vector normal
            = VAZevir::crossProduct(record.tangents[0], record.tangents[1]);
        if (VAZevir::dotProduct(normal, ray.direction) > 0.0f)
            record.tangents[0] = -record.tangents[0];
    } else {
        // The cross product of (0, 0, s) and (1, 0, 0) is (0, s, 0), so s takes the sign opposite
        // to the ray's y direction to make the normal face the ray.
        const float s = ray.direction.y() >= 0.0f ? -1.0f : 1.0f;
        record.tangents[0].set(0.0f, 0.0f, s);
        record.tangents[1].set(1.0f, 0.0f, 0.0f);
    }
    return 0;
}

void Polygon::calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const
{
    const float h = m_type == Plane ? PlaneBoxHalfSize : 0.5f;
    if (!transform) {
        box.set(VAZevir::Point(-h, -HalfThickness, -h), VAZevir::Point(h, HalfThickness, h));
        return;
    }
    box.reset();
    box += transform->toWorld(VAZevir::Point(-h, 0.0f, -h));
    box += transform->toWorld(VAZevir::Point(-h, 0.0f, h));
    box += transform->toWorld(VAZevir::Point(h, 0.0f, -h));
    // The triangle has no corner at (h, 0, h), and leaving it out can make its transformed box
    // tighter. Without a transform the other three corners already span the square, so one box
    // serves both.
    if (m_type != Triangle)
        box += transform->toWorld(VAZevir::Point(h, 0.0f, h));
    for (int axis = 0; axis < 3; ++axis) {
        // A shape that stays level in the world has no height: moved up by 3, its y range of 3 to
        // 3 becomes 2.9999 to 3.0001.
        if (box.max[axis] - box.min[axis] < 2.0f * HalfThickness) {
            const float middle = (box.min[axis] + box.max[axis]) * 0.5f;
            box.min[axis] = middle - HalfThickness;
            box.max[axis] = middle + HalfThickness;
        }
    }
}

int Polygon::sampleDirectional(const VAZevir::Ray &ray, int count, DirShapeSample *samples,
    VAZevir::UniformRandomGen &random) const
{
    const float shiftU = random.get();
    const float shiftV = random.get();
    const VAZevir::Point &o = ray.origin;
    // The patch grows with the height of the receiving point: at height 2 its side is 6 and the
    // weight 36. Close to the plane the lower limit takes over, since patch and weight would
    // otherwise shrink to zero.
    float patch = 3.0f * std::fabs(o.y());
    if (!(patch > SmallestPatch))
        patch = SmallestPatch;
    for (int j = 0; j < count; ++j) {
        float ab[1][2];
        Sampler2D::getSamples(ab, j, j, shiftU, shiftV);
        const float a = ab[0][0];
        const float b = ab[0][1];
        DirShapeSample &s = samples[j];
        s.distance = 1.0f;
        switch (m_type) {
        case Triangle: {
            // e is the triangle's extent in z at the chosen x; the square root puts more samples
            // where that extent is larger, which keeps the density even. With a = 0.75 and b =
            // 0.5, e is 0.5 and the point is (0, 0, -0.25).
            const float e = std::sqrt(1.0f - a);
            s.direction = VAZevir::Vector(o, VAZevir::Point(0.5f - e, 0.0f, b * e - 0.5f));
            s.weight = 0.5f;
            break;
        }
        case Square:
            s.direction = VAZevir::Vector(o, VAZevir::Point(a - 0.5f, 0.0f, b - 0.5f));
            s.weight = 1.0f;
            break;
        default:
            // Points spread evenly over the patch: the density per unit area is 1 / patch^2.
            s.direction.set((a - 0.5f) * patch, -o.y(), (b - 0.5f) * patch);
            s.weight = patch * patch;
            break;
        }
    }
    return count;
}

void Polygon::updateMesh() const
{
    meshData.clear();
    if (m_type == Triangle) {
        const int a = meshData.addVertex(-0.5f, 0.0f, -0.5f);
        const int b = meshData.addVertex(0.5f, 0.0f, -0.5f);
        const int c = meshData.addVertex(-0.5f, 0.0f, 0.5f);
        meshData.addTriangle(a, b, c);
    } else {
        const float h = m_type == Plane ? PlanePreviewHalfSize : 0.5f;
        const int a = meshData.addVertex(-h, 0.0f, -h);
        const int b = meshData.addVertex(h, 0.0f, -h);
        const int c = meshData.addVertex(-h, 0.0f, h);
        const int e = meshData.addVertex(h, 0.0f, h);
        // The corners go round the outline; taken in the order they were added, the quad would
        // cross itself.
        meshData.addQuad(a, b, e, c);
    }
    meshData.fillNormals();

    Facetry::Mesh &mesh = *static_cast<Facetry::Mesh *>(meshData.meshPtr());
    const int faceCount = mesh.faceCount();
    for (int f = 0; f < faceCount; ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(f);
        for (int c = 0; c < face.vertexCount(); ++c) {
            const Facetry::Vec3 p = mesh.vertex(face.v(c));
            mesh.setVertexTexCoord(
                face.v(c).idx(), f, Facetry::Vec3(p.x() + 0.5f, p.z() + 0.5f, 0.0f));
        }
    }
}

} // namespace LTTracer
