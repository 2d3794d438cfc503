#include "trianglemesh.h"

#include "tracerecords.h"

#include "ltu_transform.h"

#include <algorithm>

namespace LTTracer {

namespace {

// Hits nearer than this ray parameter belong to the surface the ray starts from.
const float NearLimit = 1e-4f;

} // namespace

int rayTriangleHit(const VAZevir::Point &p0, const VAZevir::Point &p1, const VAZevir::Point &p2,
    const VAZevir::Ray &ray, float *t, float *beta, float *gamma)
{
    // Cramer's rule on p0 + beta (p1 - p0) + gamma (p2 - p0) = O + t D.
    const float e1x = p0.x() - p1.x(), e1y = p0.y() - p1.y(), e1z = p0.z() - p1.z();
    const float e2x = p0.x() - p2.x(), e2y = p0.y() - p2.y(), e2z = p0.z() - p2.z();
    const float wx = p0.x() - ray.origin.x(), wy = p0.y() - ray.origin.y(),
                wz = p0.z() - ray.origin.z();
    const float dx = ray.direction.x(), dy = ray.direction.y(), dz = ray.direction.z();

    // M = E2 x D
    const float mx = e2y * dz - e2z * dy;
    const float my = e2z * dx - e2x * dz;
    const float mz = e2x * dy - e2y * dx;
    const float inv = 1.0f / (e1x * mx + e1y * my + e1z * mz);

    const float b = (wx * mx + wy * my + wz * mz) * inv;
    *beta = b;
    if (b <= -1e-5f || b >= 1.00001f)
        return 0;

    // N = E1 x W
    const float nx = e1y * wz - e1z * wy;
    const float ny = e1z * wx - e1x * wz;
    const float nz = e1x * wy - e1y * wx;
    const float g = (dx * nx + dy * ny + dz * nz) * inv;
    *gamma = g;
    if (g <= -1e-5f || b + g >= 1.00001f)
        return 0;

    *t = -(e2x * nx + e2y * ny + e2z * nz) * inv;
    return 1;
}

int rayQuadHit(const VAZevir::Point &p0, const VAZevir::Point &p1, const VAZevir::Point &p2,
    const VAZevir::Point &p3, const VAZevir::Ray &ray, float *t, float *beta, float *gamma,
    int *half)
{
    if (rayTriangleHit(p0, p1, p2, ray, t, beta, gamma)) {
        *half = 0;
        return 1;
    }
    if (rayTriangleHit(p0, p2, p3, ray, t, beta, gamma)) {
        *half = 1;
        return 1;
    }
    return 0;
}

TriangleMesh::TriangleMesh(VAZevir::IParameterContainer *host)
    : m_params(QStringLiteral("TriangleMeshParams"), QString())
    , m_hostContainer(host)
    , m_sharedMesh(new Facetry::Mesh)
    , m_faceTree(new BvhTree)
{
    rebuildFaces();
}

TriangleMesh::~TriangleMesh() = default;

VAZevir::IParameterContainer *TriangleMesh::paramContainer()
{
    return m_hostContainer ? m_hostContainer : &m_params;
}

const VAZevir::IParameterContainer *TriangleMesh::paramContainer() const
{
    return m_hostContainer ? m_hostContainer : &m_params;
}

void TriangleMesh::setMesh(const Facetry::SharedPointer<Facetry::Mesh> &mesh)
{
    m_sharedMesh = mesh;
    rebuildFaces();
}

Facetry::SharedPointer<Facetry::Mesh> TriangleMesh::mesh() const
{
    return m_sharedMesh;
}

bool TriangleMesh::isAnalyticalShape() const
{
    return false;
}

void TriangleMesh::rebuildFaces()
{
    m_faceCorners.clear();
    m_faceCornerCounts.clear();
    m_positions.clear();
    const Facetry::Mesh *mesh = m_sharedMesh;
    if (mesh) {
        const int vertexCount = mesh->vertexCount();
        m_positions.reserve(std::size_t(std::max(vertexCount, 0)));
        for (int i = 0; i < vertexCount; ++i) {
            const Facetry::Vec3 p = mesh->vertex(i);
            m_positions.push_back(VAZevir::Point(p.x(), p.y(), p.z()));
        }
        const int faceCount = mesh->faceCount();
        m_faceCorners.assign(std::size_t(std::max(faceCount, 0)) * 4, -1);
        m_faceCornerCounts.assign(std::size_t(std::max(faceCount, 0)), 0);
        for (int f = 0; f < faceCount; ++f) {
            const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
            // Only the first four corners are traced.
            const int corners = std::min(face.vertexCount(), 4);
            bool valid = true;
            for (int c = 0; c < corners; ++c) {
                const int index = face.v(c).idx();
                valid = valid && index >= 0 && index < vertexCount;
                m_faceCorners[std::size_t(f) * 4 + std::size_t(c)] = index;
            }
            m_faceCornerCounts[std::size_t(f)] = valid ? static_cast<unsigned char>(corners) : 0;
        }
    }
    m_faceTree->buildTree(m_sharedMesh);
}

int TriangleMesh::hitFace(
    const VAZevir::Ray &ray, int part, float &t, float &beta, float &gamma, int &subTriangle) const
{
    const int corners = m_faceCornerCounts[std::size_t(part)];
    const int *index = &m_faceCorners[std::size_t(part) * 4];
    if (corners < 3)
        return 0;
    const VAZevir::Point &c0 = m_positions[std::size_t(index[0])];
    const VAZevir::Point &c1 = m_positions[std::size_t(index[1])];
    const VAZevir::Point &c2 = m_positions[std::size_t(index[2])];
    if (corners == 3) {
        subTriangle = -1;
        return rayTriangleHit(c0, c1, c2, ray, &t, &beta, &gamma);
    }
    const VAZevir::Point &c3 = m_positions[std::size_t(index[3])];
    if (!rayQuadHit(c0, c1, c2, c3, ray, &t, &beta, &gamma, &subTriangle))
        return 0;
    if (subTriangle == 0) {
        // rayQuadHit stops at the first half the line meets. A quad that is not flat can be met in
        // both halves, the second one nearer, or the first behind the origin; the surface the ray
        // reaches first is the nearer half in front of the origin (half 0 on a tie, as on the
        // diagonal of a flat quad).
        float t1;
        float beta1;
        float gamma1;
        if (rayTriangleHit(c0, c2, c3, ray, &t1, &beta1, &gamma1) && t1 > NearLimit
            && (!(t > NearLimit) || t1 < t)) {
            t = t1;
            beta = beta1;
            gamma = gamma1;
            subTriangle = 1;
        }
    }
    return 1;
}

int TriangleMesh::hit(const VAZevir::Ray &ray, HitRecord &record, int part) const
{
    if (part < 0)
        return m_faceTree->hit(BvhRay(ray), record, this);
    if (part >= int(m_faceCornerCounts.size()))
        return 0;

    float t = 0.0f;
    float beta = 0.0f;
    float gamma = 0.0f;
    int subTriangle = -1;
    if (!hitFace(ray, part, t, beta, gamma, subTriangle) || !(t > NearLimit))
        return 0;
    // Every face crossing the search meets flips the side, nearer or not.
    record.entering = record.entering == 0 ? 1 : 0;
    if (!(t < record.distance))
        return 0;
    record.distance = t;
    record.point = ray(t);
    record.face = part;
    record.quadHalf = subTriangle;
    record.baryU = beta;
    record.baryV = gamma;
    return 1;
}

int TriangleMesh::refineHit(const SolidRay &ray, HitRecord &record) const
{
    const int part = record.face;
    if (part < 0 || part >= int(m_faceCornerCounts.size())
        || m_faceCornerCounts[std::size_t(part)] < 3)
        return 0;
    const int *index = &m_faceCorners[std::size_t(part) * 4];
    const bool secondHalf = m_faceCornerCounts[std::size_t(part)] > 3 && record.quadHalf > 0;
    const VAZevir::Point &a = m_positions[std::size_t(index[0])];
    const VAZevir::Point &b = m_positions[std::size_t(index[secondHalf ? 2 : 1])];
    const VAZevir::Point &c = m_positions[std::size_t(index[secondHalf ? 3 : 2])];
    VAZevir::Vector n = VAZevir::crossProduct(VAZevir::Vector(a, b), VAZevir::Vector(a, c));
    if (VAZevir::dotProduct(n, ray.direction) > 0.0f)
        n = -n;
    VAZevir::tangentsFromNormal(n, record.tangents[0], record.tangents[1]);
    return 0;
}

void TriangleMesh::calcBox(
    VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const
{
    const auto place
        = [transform](const VAZevir::Point &p) { return transform ? transform->toWorld(p) : p; };
    const std::size_t count = m_positions.size();
    if (count < 2) {
        const VAZevir::Point origin = place(VAZevir::Point(0.0f, 0.0f, 0.0f));
        box.set(origin, origin);
        return;
    }
    box.set(place(m_positions[0]), place(m_positions[1]));
    for (std::size_t i = 2; i < count; ++i)
        box += place(m_positions[i]);
}

} // namespace LTTracer
