#include "perforatedcube.h"

#include "tracerecords.h"

#include "FacetryMeshImpl.h"

#include "ltu_boundingbox.h"
#include "ltu_params_choice.h"
#include "ltu_params_numgroup.h"
#include "ltu_transform.h"

#include <algorithm>
#include <cmath>

namespace LTTracer {

namespace {

// The half edge of the unit cube.
const float PCUBE_H2 = 0.5f;
// Cut values closer than this merge; holes narrower than this (half-edge units) are ignored.
const float CutTolerance = 0.0001f;
const int HoleCount = 5;

bool equal(const Facetry::Vec3 &a, const Facetry::Vec3 &b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// The first vertex exactly at p, searched from index 0, else a new vertex there.
Facetry::VertexHandle findVertex(Facetry::Mesh &mesh, const Facetry::Vec3 &p)
{
    const int count = mesh.vertexCount();
    for (int i = 0; i < count; ++i) {
        if (equal(mesh.vertex(i), p))
            return Facetry::VertexHandle(i);
    }
    return mesh.addVertex(p);
}

// The hole rectangle in cube units, bounds included; y is not tested.
bool inside(const Facetry::Vec3 &p, const PerforatedCube::Hole &hole)
{
    return hole.minX() <= p[0] && p[0] <= hole.maxX() && hole.minZ() <= p[2] && p[2] <= hole.maxZ();
}

// Sorted, and of two values closer than the tolerance the smaller one dropped.
void thin(std::vector<float> &cuts)
{
    std::sort(cuts.begin(), cuts.end());
    size_t i = 0;
    while (i + 1 < cuts.size()) {
        if (cuts[i + 1] - cuts[i] < CutTolerance)
            cuts.erase(cuts.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

void addQuad(Facetry::Mesh &mesh, const Facetry::Vec3 &a, const Facetry::Vec3 &b,
    const Facetry::Vec3 &c, const Facetry::Vec3 &d)
{
    const Facetry::VertexHandle corners[4]
        = {findVertex(mesh, a), findVertex(mesh, b), findVertex(mesh, c), findVertex(mesh, d)};
    mesh.addFace(corners, 4);
}

// The cells of the cut grid on the bottom face (facing −y) and on the top face (facing +y), each
// grid one connected sheet through shared corners.
void addBlock(Facetry::Mesh &mesh, const std::vector<float> &x, const std::vector<float> &z)
{
    for (size_t i = 0; i + 1 < z.size(); ++i) {
        for (size_t j = 0; j + 1 < x.size(); ++j) {
            addQuad(mesh, Facetry::Vec3(x[j], -PCUBE_H2, z[i]),
                Facetry::Vec3(x[j + 1], -PCUBE_H2, z[i]),
                Facetry::Vec3(x[j + 1], -PCUBE_H2, z[i + 1]),
                Facetry::Vec3(x[j], -PCUBE_H2, z[i + 1]));
            addQuad(mesh, Facetry::Vec3(x[j], PCUBE_H2, z[i]),
                Facetry::Vec3(x[j], PCUBE_H2, z[i + 1]),
                Facetry::Vec3(x[j + 1], PCUBE_H2, z[i + 1]),
                Facetry::Vec3(x[j + 1], PCUBE_H2, z[i]));
        }
    }
}

// Deletes every face whose first four corners lie in the hole (cube units), with the vertices
// left alone, then compacts the mesh.
void removeHole(Facetry::Mesh &mesh, const PerforatedCube::Hole &hole)
{
    for (int f = mesh.faceCount() - 1; f >= 0; --f) {
        if (mesh.faceStatus(f).deleted())
            continue;
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(f);
        if (face.vertexCount() < 4)
            continue;
        bool within = true;
        for (int k = 0; k < 4 && within; ++k)
            within = inside(mesh.vertex(face.v(k)), hole);
        if (within)
            mesh.deleteFace(Facetry::FaceHandle(f), true);
    }
    mesh.collectGarbage();
}

// Closes the two sheets with walls: every boundary half-edge a -> b of the bottom sheet gets the
// quad (a, b, b', a') up to the top sheet. The bottom boundary runs so that each wall faces away
// from the solid. Half-edges added on the way are walked too; they all end on the top or lie
// inside the surface by the time they are reached.
void fillHoles(Facetry::Mesh &mesh)
{
    Facetry::MeshKernel &kernel = mesh.getMeshData().data();
    for (size_t h = 0; h < kernel.n_halfedges(); ++h) {
        const OpenMesh::HalfedgeHandle halfedge(static_cast<int>(h));
        if (kernel.status(kernel.edge_handle(halfedge)).deleted() || !kernel.is_boundary(halfedge))
            continue;
        const OpenMesh::VertexHandle from = kernel.from_vertex_handle(halfedge);
        const OpenMesh::VertexHandle to = kernel.to_vertex_handle(halfedge);
        if (!(kernel.point(to)[1] + PCUBE_H2 < CutTolerance))
            continue;
        const Facetry::Vec3 a = mesh.vertex(from.idx());
        const Facetry::Vec3 b = mesh.vertex(to.idx());
        const Facetry::VertexHandle corners[4] = {Facetry::VertexHandle(from.idx()),
            Facetry::VertexHandle(to.idx()), findVertex(mesh, Facetry::Vec3(b[0], PCUBE_H2, b[2])),
            findVertex(mesh, Facetry::Vec3(a[0], PCUBE_H2, a[2]))};
        mesh.addFace(corners, 4);
    }
}

// The preview's texture coordinates of a corner on a face with normal n, box-projected along the
// face's axis.
Facetry::Vec3 boxCoordinates(const Facetry::Vec3 &n, const Facetry::Vec3 &p)
{
    const float x = p[0];
    const float y = p[1];
    const float z = p[2];
    if (n[0] > 0.1f)
        return Facetry::Vec3(0.5f - z, 0.5f + y, 0.0f);
    if (n[0] < -0.1f)
        return Facetry::Vec3(0.5f + z, 0.5f + y, 0.0f);
    if (n[1] > 0.1f)
        return Facetry::Vec3(0.5f + x, 0.5f - z, 0.0f);
    if (n[1] < -0.1f)
        return Facetry::Vec3(0.5f + x, 0.5f + z, 0.0f);
    if (n[2] > 0.0f)
        return Facetry::Vec3(0.5f + x, 0.5f + y, 0.0f);
    return Facetry::Vec3(0.5f - x, 0.5f + y, 0.0f);
}

} // namespace

PerforatedCube::PerforatedCube(VAZevir::IParameterContainer *host)
    : AnalyticShape(
        host, QStringLiteral("PerforatedCube"), QStringLiteral("perforated_cube"), false)
    , inner(nullptr)
    , holesNumber(0)
    , holes()
{
    // Flat shading: the cube's faces meet at sharp edges.
    inner.setIntParam(QStringLiteral("smoothShading"), 0);

    VAZevir::IParameterContainer *c = listingContainer();
    addParam(new VAZevir::GroupBoxParameter(
        QStringLiteral("cubeBox"), tr("Perforated Cube"), c, 1, false));
    addParam(new VAZevir::NumGroupParameter<int>(QStringLiteral("holesNumber"), tr("Holes num:"), c,
        &holesNumber, 1, 0, HoleCount, 0, false, 1));
    // The records are the parameters' storage: the vector keeps its size from here on.
    holes.assign(HoleCount, Hole());
    for (int i = 0; i < HoleCount; ++i) {
        addParam(new VAZevir::NumGroupParameter<float>(QStringLiteral("hole") + QString::number(i),
            tr("Hole:"), c, holes[static_cast<size_t>(i)].values, 4, -1.0f, 1.0f, 0.0f, false, 1));
    }

    listenToChanges(this);
    paramChanged(nullptr);
}

PerforatedCube::~PerforatedCube() = default;

void PerforatedCube::paramChanged(VAZevir::Parameter *p)
{
    if (concerns(p, QStringLiteral("hole")))
        meshValid = false;
}

VAZevir::ParameterContainer *PerforatedCube::meshSettings() const
{
    return const_cast<VAZevir::ParameterContainer *>(&meshParams);
}

Facetry::SharedPointer<Facetry::Mesh> PerforatedCube::mesh() const
{
    if (!meshValid) {
        updateMesh();
        meshValid = true;
    }
    return inner.mesh();
}

void PerforatedCube::updateMesh() const
{
    std::vector<float> xCuts = {-PCUBE_H2, PCUBE_H2};
    std::vector<float> zCuts = {-PCUBE_H2, PCUBE_H2};
    std::vector<Hole> used;
    const int count = std::min(std::max(holesNumber, 0), HoleCount);
    for (int i = 0; i < count; ++i) {
        const Hole &hole = holes[static_cast<size_t>(i)];
        if (!(hole.maxZ() - hole.minZ() > CutTolerance && hole.maxX() - hole.minX() > CutTolerance))
            continue;
        xCuts.push_back(hole.minX() * 0.5f);
        xCuts.push_back(hole.maxX() * 0.5f);
        zCuts.push_back(hole.minZ() * 0.5f);
        zCuts.push_back(hole.maxZ() * 0.5f);
        used.push_back(
            Hole(hole.minX() * 0.5f, hole.minZ() * 0.5f, hole.maxX() * 0.5f, hole.maxZ() * 0.5f));
    }
    thin(xCuts);
    thin(zCuts);

    // A new mesh object rather than the old one cleared: whoever still holds the previous mesh
    // (a drawer's buffers, a trace that has not finished) keeps reading a whole mesh.
    Facetry::SharedPointer<Facetry::Mesh> built(new Facetry::Mesh);
    built->setSmoothShadingAngle(inner.edgeSmoothingAngle());
    Facetry::Mesh &mesh = *built;
    addBlock(mesh, xCuts, zCuts);
    for (const Hole &hole : used)
        removeHole(mesh, hole);
    fillHoles(mesh);
    mesh.updateNormals(true, true);

    for (int f = 0; f < mesh.faceCount(); ++f) {
        const Facetry::Vec3 normal = mesh.faceNormal(f);
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(f);
        for (int k = 0; k < face.vertexCount(); ++k) {
            const int index = face.v(k).idx();
            mesh.setVertexTexCoord(index, f, boxCoordinates(normal, mesh.vertex(index)));
        }
    }

    inner.setMesh(built);
}

int PerforatedCube::hit(const VAZevir::Ray &ray, HitRecord &record, int element) const
{
    return inner.hit(ray, record, element);
}

int PerforatedCube::refineHit(const SolidRay &ray, HitRecord &record) const
{
    const int result = inner.refineHit(ray, record);
    const VAZevir::Vector n = VAZevir::crossProduct(record.tangents[0], record.tangents[1]);
    const VAZevir::Point &p = record.point;
    const float ax = std::fabs(n.x());
    const float ay = std::fabs(n.y());
    const float az = std::fabs(n.z());
    if (ax > ay && ax > az) {
        record.u = p.y() + 0.5f;
        record.v = p.z() + 0.5f;
    } else if (ay > ax && ay > az) {
        record.u = p.x() + 0.5f;
        record.v = p.z() + 0.5f;
    } else if (az > ay && az > ax) {
        record.u = p.x() + 0.5f;
        record.v = p.y() + 0.5f;
    }
    return result;
}

void PerforatedCube::calcBox(
    VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const
{
    if (!transform) {
        box.set(VAZevir::Point(-PCUBE_H2, -PCUBE_H2, -PCUBE_H2),
            VAZevir::Point(PCUBE_H2, PCUBE_H2, PCUBE_H2));
        return;
    }
    box.reset();
    for (int corner = 0; corner < 8; ++corner) {
        VAZevir::Point p((corner & 1) ? PCUBE_H2 : -PCUBE_H2, (corner & 2) ? PCUBE_H2 : -PCUBE_H2,
            (corner & 4) ? PCUBE_H2 : -PCUBE_H2);
        transform->toWorld(p);
        box += p;
    }
}

float PerforatedCube::surfaceArea(const VAZevir::AffineTransform *transform) const
{
    if (!transform || !transform->scaled)
        return 6.0f;
    VAZevir::Vector columns[3];
    for (int k = 0; k < 3; ++k)
        columns[k].set(transform->matrix.values[0][k], transform->matrix.values[1][k],
            transform->matrix.values[2][k]);
    return 2.0f
        * (VAZevir::crossProduct(columns[0], columns[2]).magnitude()
            + VAZevir::crossProduct(columns[0], columns[1]).magnitude()
            + VAZevir::crossProduct(columns[1], columns[2]).magnitude());
}

} // namespace LTTracer
