#pragma once

// Closed and open triangle meshes for the boolean tests, and the checks every boolean result must
// pass: finite positions, closed and manifold surfaces, and the enclosed volume.

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <cmath>
#include <string>
#include <vector>

namespace BooleanShapes {

using Facetry::Mesh;
using Facetry::SharedPointer;
using Facetry::Vec3;
using Facetry::VertexHandle;

const double Pi = 3.14159265358979323846;

inline void addTriangle(Mesh &mesh, int a, int b, int c)
{
    mesh.addFace({VertexHandle(a), VertexHandle(b), VertexHandle(c)});
}

// The closed box [lo, hi] as 12 triangles facing out; its 8 corners are vertex x + 2 y + 4 z for
// x, y, z in {0, 1} (0 the low, 1 the high coordinate). Each side is a quad counter-clockwise seen
// from outside, split along the diagonal from its first corner; side s holds faces 2 s and 2 s + 1
// in the order -z, +z, -y, +y, -x, +x.
inline SharedPointer<Mesh> makeBox(const Vec3 &lo, const Vec3 &hi)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int v = 0; v < 8; ++v)
        mesh->addVertex(
            Vec3((v & 1) ? hi[0] : lo[0], (v & 2) ? hi[1] : lo[1], (v & 4) ? hi[2] : lo[2]));
    const int sides[6][4]
        = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto &side : sides) {
        addTriangle(*mesh, side[0], side[1], side[2]);
        addTriangle(*mesh, side[0], side[2], side[3]);
    }
    return mesh;
}

// A closed prism of `segments` sides around the vertical line through (x, y), from z0 up to z1,
// its ring corners at radius r from angle 0 on (so a corner lies at (x + r, y)); caps are fans
// around their centres. Vertices: bottom ring, top ring, bottom centre, top centre.
inline SharedPointer<Mesh> makeCylinder(
    double x, double y, double r, double z0, double z1, int segments)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (double z : {z0, z1}) {
        for (int i = 0; i < segments; ++i) {
            const double angle = 2 * Pi * i / segments;
            mesh->addVertex(Vec3(float(x + r * std::cos(angle)), float(y + r * std::sin(angle)),
                float(z)));
        }
    }
    const int bottom = mesh->addVertex(Vec3(float(x), float(y), float(z0))).idx();
    const int top = mesh->addVertex(Vec3(float(x), float(y), float(z1))).idx();
    for (int i = 0; i < segments; ++i) {
        const int j = (i + 1) % segments;
        addTriangle(*mesh, i, j, segments + j);
        addTriangle(*mesh, i, segments + j, segments + i);
        addTriangle(*mesh, bottom, j, i);
        addTriangle(*mesh, top, segments + i, segments + j);
    }
    return mesh;
}

// A UV sphere: two poles and stacks - 1 rings of slices vertices, all faces facing out.
inline SharedPointer<Mesh> makeSphere(const Vec3 &centre, double radius, int slices, int stacks)
{
    SharedPointer<Mesh> mesh(new Mesh);
    mesh->addVertex(centre + Vec3(0, 0, float(radius)));
    for (int ring = 1; ring < stacks; ++ring) {
        const double polar = Pi * ring / stacks;
        for (int slice = 0; slice < slices; ++slice) {
            const double azimuth = 2 * Pi * slice / slices;
            mesh->addVertex(centre
                + Vec3(float(radius * std::sin(polar) * std::cos(azimuth)),
                    float(radius * std::sin(polar) * std::sin(azimuth)),
                    float(radius * std::cos(polar))));
        }
    }
    const int south = mesh->addVertex(centre + Vec3(0, 0, float(-radius))).idx();
    auto ringVertex = [slices](int ring, int slice) {
        return 1 + (ring - 1) * slices + slice % slices;
    };
    for (int slice = 0; slice < slices; ++slice)
        addTriangle(*mesh, 0, ringVertex(1, slice), ringVertex(1, slice + 1));
    for (int ring = 1; ring + 1 < stacks; ++ring) {
        for (int slice = 0; slice < slices; ++slice) {
            addTriangle(*mesh, ringVertex(ring, slice), ringVertex(ring + 1, slice),
                ringVertex(ring + 1, slice + 1));
            addTriangle(*mesh, ringVertex(ring, slice), ringVertex(ring + 1, slice + 1),
                ringVertex(ring, slice + 1));
        }
    }
    for (int slice = 0; slice < slices; ++slice)
        addTriangle(*mesh, south, ringVertex(stacks - 1, slice + 1), ringVertex(stacks - 1, slice));
    return mesh;
}

// A torus around the y axis through the origin (its ring in the plane y = 0), major radius R,
// minor radius r, facing out.
inline SharedPointer<Mesh> makeTorus(double R, double r, int around, int tube)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int i = 0; i < around; ++i) {
        const double u = 2 * Pi * i / around;
        for (int j = 0; j < tube; ++j) {
            const double v = 2 * Pi * j / tube;
            const double d = R + r * std::cos(v);
            mesh->addVertex(
                Vec3(float(d * std::cos(u)), float(r * std::sin(v)), float(d * std::sin(u))));
        }
    }
    auto at = [around, tube](int i, int j) { return (i % around) * tube + j % tube; };
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < tube; ++j) {
            addTriangle(*mesh, at(i, j), at(i + 1, j + 1), at(i + 1, j));
            addTriangle(*mesh, at(i, j), at(i, j + 1), at(i + 1, j + 1));
        }
    }
    return mesh;
}

// An open square sheet in the plane z = height over [lo, hi]^2, divisions^2 quads each split in
// two triangles, facing +z.
inline SharedPointer<Mesh> makeSheet(double lo, double hi, double height, int divisions)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int y = 0; y <= divisions; ++y) {
        for (int x = 0; x <= divisions; ++x) {
            mesh->addVertex(Vec3(float(lo + (hi - lo) * x / divisions),
                float(lo + (hi - lo) * y / divisions), float(height)));
        }
    }
    for (int y = 0; y < divisions; ++y) {
        for (int x = 0; x < divisions; ++x) {
            const int v = y * (divisions + 1) + x;
            addTriangle(*mesh, v, v + 1, v + divisions + 2);
            addTriangle(*mesh, v, v + divisions + 2, v + divisions + 1);
        }
    }
    return mesh;
}

// The signed volume enclosed by the faces (positive for outward faces): the sum over the fan
// triangles of every live face of (p0 - c) . ((p1 - c) x (p2 - c)) / 6, with c the centre of the
// mesh's box, in double.
inline double enclosedVolume(const Mesh &mesh)
{
    Vec3 lo, hi;
    mesh.computeAABoundingBox(lo, hi);
    double c[3];
    for (int axis = 0; axis < 3; ++axis)
        c[axis] = mesh.vertexCount() > 0 ? (double(lo[axis]) + hi[axis]) / 2 : 0.0;
    double volume = 0;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        if (mesh.faceStatus(f).deleted())
            continue;
        const Facetry::FaceT<VertexHandle> corners = mesh.face(f);
        auto at = [&](int corner, int axis) {
            return double(mesh.vertex(corners.v(corner))[axis]) - c[axis];
        };
        for (int k = 1; k + 1 < corners.vertexCount(); ++k) {
            const double cx = at(k, 1) * at(k + 1, 2) - at(k, 2) * at(k + 1, 1);
            const double cy = at(k, 2) * at(k + 1, 0) - at(k, 0) * at(k + 1, 2);
            const double cz = at(k, 0) * at(k + 1, 1) - at(k, 1) * at(k + 1, 0);
            volume += (at(0, 0) * cx + at(0, 1) * cy + at(0, 2) * cz) / 6.0;
        }
    }
    return volume;
}

// What is wrong with a result that should be a closed, manifold surface with finite positions:
// empty when nothing is.
inline std::string solidFault(const Mesh &mesh)
{
    const Facetry::MeshKernel &kernel = mesh.getMeshData().data();
    for (const OpenMesh::VertexHandle vertex : kernel.vertices()) {
        const OpenMesh::Vec3f &p = kernel.point(vertex);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            return "a position is not finite";
        if (!kernel.is_isolated(vertex) && !kernel.is_manifold(vertex))
            return "a vertex is not manifold";
    }
    for (const OpenMesh::EdgeHandle edge : kernel.edges()) {
        if (kernel.is_boundary(edge))
            return "an edge is open";
    }
    return std::string();
}

} // namespace BooleanShapes
