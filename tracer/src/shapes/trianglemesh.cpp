#include "trianglemesh.h"

#include "samplers.h"
#include "tracerecords.h"

#include "FacetryMeshImpl.h"
#include "FacetryParallel.h"

#include "ltu_params.h"
#include "ltu_random.h"
#include "ltu_transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace LTTracer {

namespace {

// Hits nearer than this ray parameter belong to the surface the ray starts from.
const float NearLimit = 1e-4f;

// The 32-bit hash of the vertex positions quantised to 1/25000 unit, in wrapping unsigned
// arithmetic, taken vertex by vertex in index order. A scaled coordinate outside the int range (or
// not a number) counts as INT_MIN.
class VertexHash
{
public:
    // p: anything with the three coordinates at [0], [1] and [2].
    template<typename P>
    void add(int index, const P &p)
    {
        const std::uint32_t k = 177u * std::uint32_t(index);
        for (std::uint32_t j = 0; j < 3; ++j) {
            const float scaled = p[int(j)] * 25000.0f;
            const std::int32_t quantised = scaled >= -2147483648.0f && scaled < 2147483648.0f
                ? std::int32_t(scaled)
                : INT32_MIN;
            m_hash = (std::uint32_t(quantised) ^ (m_hash + 2028571480u + j + k)) * 987654323u;
        }
    }
    int value() const { return std::int32_t(m_hash); }

private:
    std::uint32_t m_hash = 0;
};

int vertexHash(const Facetry::MeshKernel &kernel)
{
    VertexHash hash;
    const int count = int(kernel.n_vertices());
    const OpenMesh::Vec3f *points = kernel.points();
    for (int i = 0; i < count; ++i)
        hash.add(i, points[i]);
    return hash.value();
}

bool isUsable(const VAZevir::Vector &n)
{
    const float length2 = n.magnitude2();
    return length2 > 0.0f && std::isfinite(length2);
}

// The normal at x of a quad with corners p and corner normals n by mean-value weights: a corner's
// normal within 1e-4 of it, the inverse-distance mix of the two ends on an edge, else
// sum(w_i n_i) / sum(w_i) with w_i = (tan(a_(i-1) / 2) + tan(a_i / 2)) / r_i, a_i the angle at x
// between corners i and i + 1.
VAZevir::Vector quadNormal(
    const VAZevir::Point &x, const VAZevir::Point (&p)[4], const VAZevir::Vector (&n)[4])
{
    VAZevir::Vector s[4];
    float r[4];
    for (int i = 0; i < 4; ++i) {
        s[i] = VAZevir::Vector(p[i], x);
        r[i] = s[i].magnitude();
    }
    for (int i = 0; i < 4; ++i) {
        if (r[i] < 1e-4f)
            return n[i];
    }
    float area[4];
    for (int i = 0; i < 4; ++i)
        area[i] = VAZevir::crossProduct(s[i], s[(i + 1) % 4]).magnitude();
    for (int i = 0; i < 4; ++i) {
        if (area[i] < 1e-8f) {
            const int j = (i + 1) % 4;
            const float wi = float(1.0 / double(r[i]));
            const float wj = float(1.0 / double(r[j]));
            const float sum = wi + wj;
            return VAZevir::Vector((n[i][0] * wi + n[j][0] * wj) / sum,
                (n[i][1] * wi + n[j][1] * wj) / sum, (n[i][2] * wi + n[j][2] * wj) / sum);
        }
    }
    float tanHalf[4];
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        tanHalf[i] = (r[i] * r[j] - VAZevir::dotProduct(s[i], s[j])) / area[i];
    }
    VAZevir::Vector sum(0.0f, 0.0f, 0.0f);
    float weights = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float w = (tanHalf[(i + 3) % 4] + tanHalf[i]) / r[i];
        sum += n[i] * w;
        weights += w;
    }
    return VAZevir::Vector(sum[0] / weights, sum[1] / weights, sum[2] / weights);
}

VAZevir::Vector toVector(const OpenMesh::Vec3f &v)
{
    return VAZevir::Vector(v[0], v[1], v[2]);
}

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

int rayFaceHit(const VAZevir::Point *corners, int count, const VAZevir::Ray &ray, float *t,
    float *beta, float *gamma, int *half)
{
    if (count == 3) {
        *half = -1;
        return rayTriangleHit(corners[0], corners[1], corners[2], ray, t, beta, gamma);
    }
    if (count != 4
        || !rayQuadHit(corners[0], corners[1], corners[2], corners[3], ray, t, beta, gamma, half))
        return 0;
    if (*half == 0) {
        // rayQuadHit stops at the first half the line meets. A quad that is not flat can be met in
        // both halves, the second one nearer, or the first behind the origin; the surface the ray
        // reaches first is the nearer half in front of the origin (half 0 on a tie, as on the
        // diagonal of a flat quad).
        float t1;
        float beta1;
        float gamma1;
        if (rayTriangleHit(corners[0], corners[2], corners[3], ray, &t1, &beta1, &gamma1)
            && t1 > NearLimit && (!(*t > NearLimit) || t1 < *t)) {
            *t = t1;
            *beta = beta1;
            *gamma = gamma1;
            *half = 1;
        }
    }
    return 1;
}

TriangleMesh::TriangleMesh(VAZevir::IParameterContainer *host)
    : m_params(QStringLiteral("TriangleMeshParams"), QString())
    , m_hostContainer(host)
    , m_smoothShading(1)
    , m_edgeSmoothingAngle(45.0f)
    , m_faceTree(new BvhTree)
    , m_faceTreeBuilt(true)
    , m_cachedMesh(nullptr)
    , m_cachedGeneration(0)
    , m_cachedVertexCount(-1)
    , m_cachedEdgeCount(-1)
    , m_cachedFaceCount(-1)
    , m_cachedHash(-1)
    , m_cachedHashKnown(true)
    , m_allVerticesLive(true)
    , m_faceDataProperty(-1)
{
    VAZevir::IParameterContainer *listing = listingContainer();
    VAZevir::ParameterList list(QStringLiteral("mesh"), true);
    m_ownParameters.append(
        new VAZevir::GroupBoxParameter(QStringLiteral("meshBox"), tr("Mesh"), listing, 1, false));
    m_ownParameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("smoothShading"),
        tr("Smooth Shading:"), listing, &m_smoothShading, 1, 0, 1, 1, false, 5));
    m_ownParameters.append(
        new VAZevir::NumGroupParameter<float>(QStringLiteral("edgeSmoothingAngle"), tr("Angle:"),
            listing, &m_edgeSmoothingAngle, 1, 0.0f, 180.0f, 45.0f, true, 5));
    list.parameters = m_ownParameters;
    listing->paramLists().append(list);
    listing->paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<TriangleMesh>, this});

    stubMeshGenerate();
}

TriangleMesh::~TriangleMesh()
{
    VAZevir::IParameterContainer *listing = listingContainer();
    listing->removeFromParamCallbacks(this);
    // The own container deletes the parameters with itself. A host keeps its lists: take ours out
    // of it, with the parameters bound to this shape's members, so no later change, read or
    // stored state of the host reaches them.
    if (!m_hostContainer)
        return;
    QList<VAZevir::ParameterList> &lists = listing->paramLists();
    for (int i = lists.size() - 1; i >= 0; --i) {
        const VAZevir::ParameterList &list = lists.at(i);
        if (list.name == QLatin1String("mesh") && !m_ownParameters.isEmpty()
            && list.parameters.contains(m_ownParameters.first())) {
            lists.removeAt(i);
            break;
        }
    }
    for (VAZevir::Parameter *p : qAsConst(m_ownParameters)) {
        listing->dereferenceParam(p);
        for (VAZevir::ParameterList &list : lists)
            list.parameters.removeAll(p);
    }
    // A parameter another container took over (a list moved there) is that container's.
    for (VAZevir::Parameter *p : qAsConst(m_ownParameters)) {
        if (p->container() == listing)
            delete p;
    }
}

VAZevir::IParameterContainer *TriangleMesh::listingContainer() const
{
    return m_hostContainer ? m_hostContainer : const_cast<VAZevir::ParameterContainer *>(&m_params);
}

VAZevir::IParameterContainer *TriangleMesh::paramContainer()
{
    return listingContainer();
}

const VAZevir::IParameterContainer *TriangleMesh::paramContainer() const
{
    return listingContainer();
}

void TriangleMesh::paramChanged(VAZevir::Parameter *parameter)
{
    if (!parameter || parameter->named(QStringLiteral("edgeSmoothingAngle")))
        m_sharedMesh->setSmoothShadingAngle(m_edgeSmoothingAngle);
}

void TriangleMesh::setMesh(const Facetry::SharedPointer<Facetry::Mesh> &mesh)
{
    if (!mesh) {
        stubMeshGenerate();
        return;
    }
    m_sharedMesh = mesh;
    update();
}

void TriangleMesh::stubMeshGenerate()
{
    m_sharedMesh = Facetry::SharedPointer<Facetry::Mesh>(new Facetry::Mesh);
    m_sharedMesh->setSmoothShadingAngle(m_edgeSmoothingAngle);
    update();
}

Facetry::SharedPointer<Facetry::Mesh> TriangleMesh::mesh() const
{
    return m_sharedMesh;
}

bool TriangleMesh::isAnalyticalShape() const
{
    return false;
}

void TriangleMesh::update() const
{
    const Facetry::Mesh *mesh = m_sharedMesh;
    const int vertexCount = mesh->vertexCount();
    const int edgeCount = mesh->edgeCount();
    const int faceCount = mesh->faceCount();
    const unsigned long long generation = mesh->editGeneration();
    // The hash guards against positions written into the kernel without a new generation. It is a
    // serial chain over every vertex, so it is taken only when everything else matches: the
    // hash of the build is that of the positions the build copied, taken then on first need.
    if (mesh == m_cachedMesh && generation == m_cachedGeneration
        && vertexCount == m_cachedVertexCount && edgeCount == m_cachedEdgeCount
        && faceCount == m_cachedFaceCount) {
        if (!m_cachedHashKnown) {
            VertexHash built;
            for (std::size_t i = 0; i < m_positions.size(); ++i)
                built.add(int(i), m_positions[i]);
            m_cachedHash = built.value();
            m_cachedHashKnown = true;
        }
        if (vertexHash(mesh->getMeshData().data()) == m_cachedHash)
            return;
    }
    m_cachedMesh = mesh;
    m_cachedGeneration = generation;
    m_cachedVertexCount = vertexCount;
    m_cachedEdgeCount = edgeCount;
    m_cachedFaceCount = faceCount;
    rebuildFaces();
}

void TriangleMesh::rebuildFaces() const
{
    const Facetry::Mesh *mesh = m_sharedMesh;
    const Facetry::MeshKernel &kernel = mesh->getMeshData().data();
    const int vertexCount = std::max(mesh->vertexCount(), 0);
    const int faceCount = std::max(mesh->faceCount(), 0);
    // Every slot is written below, so the arrays are only sized: no work when the counts are
    // those of the last rebuild, and an array that must grow beyond its room drops its former
    // values first instead of copying them into the larger block (a join doubles the mesh).
    const auto size = [](auto &array, std::size_t count) {
        if (count > array.capacity())
            array.clear();
        array.resize(count);
    };
    size(m_positions, std::size_t(vertexCount));
    size(m_faceCorners, std::size_t(faceCount) * 4);
    size(m_faceCornerCounts, std::size_t(faceCount));
    m_cachedHashKnown = false;
    // The positions, and the corners straight from the kernel in the order Mesh::face gives them
    // (without the corner list that call allocates for every face). Each index writes only its
    // own slots: the indices are split over the library's workers, in balanced ranges (the
    // rebuild ends every mesh edit, and waits for its last range).
    const OpenMesh::Vec3f *points = kernel.points();
    VAZevir::Point *positions = m_positions.data();
    int *corners = m_faceCorners.data();
    unsigned char *counts = m_faceCornerCounts.data();
    const auto copy = [&kernel, points, positions, corners, counts, vertexCount, faceCount](
                          int begin, int end) {
        for (int v = begin; v < std::min(end, vertexCount); ++v)
            positions[v] = VAZevir::Point(points[v][0], points[v][1], points[v][2]);
        for (int f = begin; f < std::min(end, faceCount); ++f) {
            int *face = corners + std::size_t(f) * 4;
            face[0] = face[1] = face[2] = face[3] = -1;
            counts[f] = 0;
            // A face marked deleted (not collected yet) is no part of the shape: its halfedges
            // are relinked by the deletion, and a walk from it need not come back to its start.
            if (kernel.status(OpenMesh::FaceHandle(f)).deleted())
                continue;
            // Only the first four corners are traced.
            int total = 0;
            bool valid = true;
            for (auto corner = kernel.cfv_ccwiter(OpenMesh::FaceHandle(f)); corner.is_valid();
                 ++corner, ++total) {
                if (total >= 4)
                    continue;
                const int index = corner->idx();
                valid = valid && index >= 0 && index < vertexCount;
                face[total] = index;
            }
            counts[f] = valid ? static_cast<unsigned char>(std::min(total, 4)) : 0;
        }
    };
    Facetry::forBalancedRanges(std::max(vertexCount, faceCount), copy);
    // The vertices that light sampling and the box may use: a deleted vertex is on no face.
    const std::vector<OpenMesh::Attributes::StatusInfo> &statuses
        = kernel.property(kernel.vertex_status_pph()).data_vector();
    const auto deleted
        = [](const OpenMesh::Attributes::StatusInfo &status) { return status.deleted(); };
    m_liveVertices.clear();
    m_allVerticesLive = std::none_of(statuses.begin(), statuses.end(), deleted);
    if (!m_allVerticesLive) {
        for (int v = 0; v < vertexCount; ++v) {
            if (!statuses[std::size_t(v)].deleted())
                m_liveVertices.push_back(v);
        }
    }
    // Shading reads the faces' material and texture ids from the kernel property itself: the
    // mesh's own material reader may raise the material count, a write no render thread may do.
    OpenMesh::FPropHandleT<Facetry::FaceTextureData> faceData;
    m_faceDataProperty = mesh->getMeshData().data().get_property_handle(
                             faceData, Facetry::MeshPropertyName::faceTextures)
        ? faceData.idx()
        : -1;
    m_faceTreeBuilt.store(false, std::memory_order_release);
}

void TriangleMesh::ensureFaceTree() const
{
    if (m_faceTreeBuilt.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> locker(m_faceTreeLock);
    if (m_faceTreeBuilt.load(std::memory_order_relaxed))
        return;
    // The face boxes from the corners the last rebuild gathered, in face order: the mesh is not
    // walked again. A face of fewer than three traced corners gets an empty box.
    const int faceCount = int(m_faceCornerCounts.size());
    QVector<BvhBox> boxes;
    boxes.reserve(faceCount);
    for (int f = 0; f < faceCount; ++f) {
        VAZevir::BoundingBox faceBox;
        faceBox.reset();
        const int corners = m_faceCornerCounts[std::size_t(f)];
        if (corners >= 3) {
            const int *index = &m_faceCorners[std::size_t(f) * 4];
            faceBox.set(m_positions[std::size_t(index[0])], m_positions[std::size_t(index[1])]);
            faceBox += m_positions[std::size_t(index[2])];
            if (corners > 3)
                faceBox += m_positions[std::size_t(index[3])];
        }
        BvhBox box(faceBox);
        box.face = f;
        boxes.append(box);
    }
    m_faceTree->buildTree(boxes);
    m_faceTreeBuilt.store(true, std::memory_order_release);
}

const BvhTree &TriangleMesh::faceTree() const
{
    ensureFaceTree();
    return *m_faceTree;
}

int TriangleMesh::liveVertexCount() const
{
    return m_allVerticesLive ? int(m_positions.size()) : int(m_liveVertices.size());
}

int TriangleMesh::liveVertex(int k) const
{
    return m_allVerticesLive ? k : m_liveVertices[std::size_t(k)];
}

int TriangleMesh::hitFace(
    const VAZevir::Ray &ray, int part, float &t, float &beta, float &gamma, int &subTriangle) const
{
    const int corners = m_faceCornerCounts[std::size_t(part)];
    const int *index = &m_faceCorners[std::size_t(part) * 4];
    if (corners < 3)
        return 0;
    VAZevir::Point positions[4];
    for (int c = 0; c < corners; ++c)
        positions[c] = m_positions[std::size_t(index[c])];
    return rayFaceHit(positions, corners, ray, &t, &beta, &gamma, &subTriangle);
}

int TriangleMesh::hit(const VAZevir::Ray &ray, HitRecord &record, int part) const
{
    if (part < 0)
        return faceTree().hit(BvhRay(ray), record, this);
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
    const Facetry::Mesh *mesh = m_sharedMesh;
    const Facetry::MeshKernel &kernel = mesh->getMeshData().data();
    const OpenMesh::FaceHandle face(record.face);
    if (!Facetry::isLiveFace(kernel, face))
        return 0;

    // The first four corners at most, in the face's corner order: each half-edge with the vertex
    // it points to. Larger faces are shaded as the quad of their first four corners, as they are
    // traced.
    OpenMesh::HalfedgeHandle halfedges[4];
    VAZevir::Point positions[4];
    OpenMesh::VertexHandle vertices[4];
    int corners = 0;
    for (auto it = kernel.cfh_ccwiter(face); it.is_valid() && corners < 4; ++it) {
        halfedges[corners] = *it;
        vertices[corners] = kernel.to_vertex_handle(*it);
        const OpenMesh::Vec3f &p = kernel.point(vertices[corners]);
        positions[corners].set(p[0], p[1], p[2]);
        ++corners;
    }
    if (corners < 3)
        return 0;

    const float b = record.baryU;
    const float g = record.baryV;
    const bool secondHalf = corners == 4 && record.quadHalf > 0;
    const int second = secondHalf ? 2 : 1;
    const int third = secondHalf ? 3 : 2;

    // Texture coordinates of the sub-triangle's corners.
    const Facetry::Vec3 uv0 = mesh->halfedgeTexCoord(halfedges[0].idx());
    const Facetry::Vec3 uv1 = mesh->halfedgeTexCoord(halfedges[second].idx());
    const Facetry::Vec3 uv2 = mesh->halfedgeTexCoord(halfedges[third].idx());
    const float u = uv0[0] * (1.0f - (b + g)) + uv1[0] * b + uv2[0] * g;
    const float v = uv0[1] * (1.0f - (b + g)) + uv1[1] * b + uv2[1] * g;
    record.u = std::isnan(u) ? 0.0f : u;
    record.v = std::isnan(v) ? 0.0f : v;

    if (m_faceDataProperty >= 0) {
        const Facetry::FaceTextureData &ids = kernel.property(
            OpenMesh::FPropHandleT<Facetry::FaceTextureData>(m_faceDataProperty), face);
        record.materialIndex = ids.materialId;
        record.textureIndex = ids.textureId;
    }

    VAZevir::Vector n(0.0f, 0.0f, 0.0f);
    if (!m_smoothShading) {
        n = toVector(kernel.normal(face));
    } else {
        VAZevir::Vector cornerNormals[4];
        for (int k = 0; k < corners; ++k) {
            cornerNormals[k] = m_edgeSmoothingAngle == 0.0f ? toVector(kernel.normal(vertices[k]))
                                                            : toVector(kernel.normal(halfedges[k]));
        }
        if (corners == 3) {
            n = cornerNormals[0] * (1.0f - b - g) + cornerNormals[1] * b + cornerNormals[2] * g;
        } else {
            n = quadNormal(record.point, positions, cornerNormals);
        }
    }
    // Normals the mesh never computed (zero) or that cancel out: the plane of the sub-triangle.
    if (!isUsable(n)) {
        n = VAZevir::crossProduct(VAZevir::Vector(positions[0], positions[second]),
            VAZevir::Vector(positions[0], positions[third]));
    }

    const VAZevir::Point &x = record.point;
    if (ray.hasNeighbours) {
        for (int k = 0; k < 2; ++k) {
            const VAZevir::Ray &neighbour = ray.neighbours[k];
            const float t = VAZevir::dotProduct(n, VAZevir::Vector(neighbour.origin, x))
                / VAZevir::dotProduct(n, neighbour.direction);
            record.tangents[k] = VAZevir::Vector(x, neighbour(t));
        }
        if (VAZevir::dotProduct(
                VAZevir::crossProduct(record.tangents[0], record.tangents[1]), ray.direction)
            > 0.0f)
            record.tangents[0] = -record.tangents[0];
    } else {
        if (VAZevir::dotProduct(n, ray.direction) > 0.0f)
            n = -n;
        VAZevir::tangentsFromNormal(n, record.tangents[0], record.tangents[1]);
    }
    return 0;
}

void TriangleMesh::calcBox(
    VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const
{
    const auto place
        = [transform](const VAZevir::Point &p) { return transform ? transform->toWorld(p) : p; };
    const int count = liveVertexCount();
    if (count < 2) {
        const VAZevir::Point origin = place(VAZevir::Point(0.0f, 0.0f, 0.0f));
        box.set(origin, origin);
        return;
    }
    const auto position = [this](int k) { return m_positions[std::size_t(liveVertex(k))]; };
    box.set(place(position(0)), place(position(1)));
    for (int k = 2; k < count; ++k)
        box += place(position(k));
}

int TriangleMesh::sampleDirectional(const VAZevir::Ray &ray, int count, DirShapeSample *samples,
    VAZevir::UniformRandomGen &random) const
{
    // The pick needs a vertex: a mesh without any sends no light.
    const int vertexCount = liveVertexCount();
    if (count <= 0 || vertexCount == 0)
        return 0;
    const VAZevir::Point &p = ray.origin;
    const VAZevir::Vector &normal = ray.direction;
    const int allowedMisses = std::max(count + 4, 2 * count);
    int found = 0;
    int misses = 0;
    while (found < count && misses < allowedMisses) {
        const int k
            = std::min(std::max(int(random.get() * float(vertexCount)), 0), vertexCount - 1);
        const VAZevir::Vector direction(p, m_positions[std::size_t(liveVertex(k))]);
        if (VAZevir::dotProduct(direction, normal) > 0.0f
            && VAZevir::cosVectors2(direction, normal) > 0.01f) {
            HitRecord record;
            if (hit(VAZevir::Ray(p, direction), record, -1) && record.point.distTo2(p) > 0.003f) {
                DirShapeSample &sample = samples[found];
                sample.direction = direction;
                sample.weight = 1.0f;
                sample.distance = record.distance;
                ++found;
                continue;
            }
        }
        ++misses;
    }
    if (found == 0)
        return 0;

    // The area the samples stand for: the box's projection seen from p, each face of the box
    // weighted by how far p lies off it along its axis.
    const BvhBox &box = faceTree().box();
    const VAZevir::Point centre = box.centroid();
    const float vx = std::fabs(centre[0] - p[0]);
    const float vy = std::fabs(centre[1] - p[1]);
    const float vz = std::fabs(centre[2] - p[2]);
    const float sx = box.span(0);
    const float sy = box.span(1);
    const float sz = box.span(2);
    float area = (sx * sy * vz + sx * sz * vy + sy * sz * vx) / (vx + vy + vz);
    // At the box centre the projection has no direction: the samples carry no weight rather than
    // a weight that is not a number.
    if (!std::isfinite(area))
        area = 0.0f;
    const float weight = area * float(found) / float(count);
    for (int i = 0; i < found; ++i)
        samples[i].weight = weight;
    return found;
}

int TriangleMesh::sample(int count, VAZevir::Ray *rays, VAZevir::UniformRandomGen &random) const
{
    const int vertexCount = liveVertexCount();
    if (count <= 0 || vertexCount == 0)
        return 0;
    float radius = 0.0f;
    const VAZevir::Point centre = faceTree().box().boundingSphere(radius);
    const float probeRadius = 1.1f * radius;
    const float offsetU = random.get();
    const float offsetV = random.get();
    const Facetry::Mesh *mesh = m_sharedMesh;
    for (int i = 0; i < count; ++i) {
        float s[1][2];
        Sampler2D::getSamples(s, i, i, offsetU, offsetV);
        const float z = 1.0f - 2.0f * s[0][0];
        const float rho = probeRadius * std::sqrt(std::max(0.0f, 1.0f - z * z));
        const float phi = 6.2831855f * s[0][1];
        const VAZevir::Point probe(centre[0] + rho * std::cos(phi), centre[1] + rho * std::sin(phi),
            centre[2] + probeRadius * z);
        SolidRay toCentre;
        toCentre.origin = probe;
        toCentre.direction = VAZevir::Vector(probe, centre);
        HitRecord record;
        if (hit(toCentre, record, -1)) {
            refineHit(toCentre, record);
            rays[i] = VAZevir::Ray(
                record.point, VAZevir::crossProduct(record.tangents[0], record.tangents[1]));
            continue;
        }
        const int k = liveVertex(std::min(
            std::max(int((s[0][0] + s[0][1]) * 0.5f * float(vertexCount)), 0), vertexCount - 1));
        const VAZevir::Vector normal = k < mesh->vertexCount()
            ? VAZevir::Vector(mesh->vertexNormal(k))
            : VAZevir::Vector(0.0f, 0.0f, 0.0f);
        rays[i] = VAZevir::Ray(m_positions[std::size_t(k)], normal);
    }
    return count;
}

} // namespace LTTracer
