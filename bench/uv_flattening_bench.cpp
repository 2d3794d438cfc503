// Angle-based flattening of one open chart against CGAL's least-squares conformal map (LSCM) of
// the same chart, CGAL's default LSCM with its two fixed border vertices and its Eigen solver.
//
// Inputs: an open hemisphere of radius 1 as a UV sphere's upper half, a fan of triangles at the
// pole and two triangles per quad between rings down to the equator, which is the chart's border.
// Sizes: 160 slices x 63 rings (160 * 125 = 20,000 triangles) and an odd 101 x 50 (9,999).
// Everything runs on one thread.
//
// - abf/<size>: directABF of every face, the mesh its own geometry (a compacted mesh, which the
//   flattening's garbage collection leaves as it is): the working copy, triangulation, the angle
//   correction and the layout solve, the normalisation and the write-back.
// - lscm/<size>: CGAL's parameterize with LSCM_parameterizer_3 over a Surface_mesh built from the
//   same triangles outside the timed part, from the longest border's halfedge (found outside it
//   too): the comparison point. The flattening should stay within 4 times of it.
//
// After the run the ratios abf / lscm. The benchmarks run in five interleaved repetitions; the
// ratios take the best repetition of each. The flattening's time is mostly its two sparse LU
// factorisations (of F + 2I and 2V - 4 unknowns, against one system of the conformal map), whose
// memory-bound panel updates suffer more than the conformal map from a loaded machine.

#include "FacetryABF.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryShared.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Surface_mesh_parameterization/LSCM_parameterizer_3.h>
#include <CGAL/Surface_mesh_parameterization/Two_vertices_parameterizer_3.h>
#include <CGAL/Surface_mesh_parameterization/parameterize.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

struct Size
{
    int slices;
    int rings;
};

const Size Sizes[] = {{160, 63}, {101, 50}};

int triangleCount(const Size &size)
{
    return size.slices * (2 * size.rings - 1);
}

std::string sizeName(const Size &size)
{
    return "triangles:" + std::to_string(triangleCount(size));
}

// The pole (0, 0, 1), then ring k = 1 .. rings at polar angle (pi / 2) k / rings, slices vertices
// each; ring rings is the equator. Faces face outwards.
SharedPointer<Mesh> makeHemisphere(const Size &size)
{
    const double pi = 3.14159265358979323846;
    SharedPointer<Mesh> mesh(new Mesh);
    mesh->addVertex(Vec3(0, 0, 1));
    for (int ring = 1; ring <= size.rings; ++ring) {
        const double polar = 0.5 * pi * ring / size.rings;
        for (int slice = 0; slice < size.slices; ++slice) {
            const double azimuth = 2 * pi * slice / size.slices;
            mesh->addVertex(Vec3(float(std::sin(polar) * std::cos(azimuth)),
                float(std::sin(polar) * std::sin(azimuth)), float(std::cos(polar))));
        }
    }
    const auto at = [&](int ring, int slice) {
        return VertexHandle(1 + (ring - 1) * size.slices + slice % size.slices);
    };
    for (int slice = 0; slice < size.slices; ++slice)
        mesh->addFace({VertexHandle(0), at(1, slice), at(1, slice + 1)});
    for (int ring = 1; ring < size.rings; ++ring) {
        for (int slice = 0; slice < size.slices; ++slice) {
            mesh->addFace({at(ring, slice), at(ring + 1, slice), at(ring + 1, slice + 1)});
            mesh->addFace({at(ring, slice), at(ring + 1, slice + 1), at(ring, slice + 1)});
        }
    }
    return mesh;
}

using Kernel = CGAL::Simple_cartesian<double>;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
using VertexIndex = SurfaceMesh::Vertex_index;
using UvMap = SurfaceMesh::Property_map<VertexIndex, Kernel::Point_2>;
namespace SMP = CGAL::Surface_mesh_parameterization;

SurfaceMesh surfaceMeshOf(const Mesh &mesh)
{
    SurfaceMesh out;
    std::vector<VertexIndex> vertices;
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        const Vec3 p = mesh.vertex(v);
        vertices.push_back(out.add_vertex(Kernel::Point_3(p[0], p[1], p[2])));
    }
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const FaceT<VertexHandle> corners = mesh.face(f);
        out.add_face(vertices[size_t(corners.v(0).idx())], vertices[size_t(corners.v(1).idx())],
            vertices[size_t(corners.v(2).idx())]);
    }
    return out;
}

void abf(benchmark::State &state, Size size)
{
    const SharedPointer<Mesh> mesh = makeHemisphere(size);
    std::vector<int> faces(size_t(mesh->faceCount()));
    for (int f = 0; f < mesh->faceCount(); ++f)
        faces[size_t(f)] = f;
    MeshKernel &kernel = mesh->getMeshData().data();
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        const bool flattened = directABF(nullptr, &kernel, &kernel, faces);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (!flattened)
            state.SkipWithError("the flattening kept its UVs");
    }
}

void lscm(benchmark::State &state, Size size)
{
    SurfaceMesh mesh = surfaceMeshOf(*makeHemisphere(size));
    const auto border = CGAL::Polygon_mesh_processing::longest_border(mesh).first;
    UvMap uv = mesh.add_property_map<VertexIndex, Kernel::Point_2>("v:uv").first;
    using Parameterizer
        = SMP::LSCM_parameterizer_3<SurfaceMesh, SMP::Two_vertices_parameterizer_3<SurfaceMesh>>;
    for (auto _ : state) {
        const BenchSupport::Clock::time_point start = BenchSupport::Clock::now();
        const SMP::Error_code result = SMP::parameterize(mesh, Parameterizer(), border, uv);
        BenchSupport::setIterationTime(state, BenchSupport::secondsSince(start));
        if (result != SMP::OK)
            state.SkipWithError("CGAL's LSCM failed");
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::initialize(argc, argv, 5);
    for (const Size &size : Sizes) {
        const std::string name = sizeName(size);
        BenchSupport::registerTimed(
            ("abf/" + name).c_str(), [size](benchmark::State &state) { abf(state, size); });
        BenchSupport::registerTimed(
            ("lscm/" + name).c_str(), [size](benchmark::State &state) { lscm(state, size); });
    }
    BenchSupport::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Size &size : Sizes) {
        const std::string name = sizeName(size);
        reporter.printRatio(("abf / lscm, " + name).c_str(), ("abf/" + name).c_str(),
            ("lscm/" + name).c_str(), "at most 4");
    }
    benchmark::Shutdown();
    return reporter.finish();
}
