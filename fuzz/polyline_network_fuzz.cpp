// Fuzz target of polyline networks: the bytes give a face loop of up to 12 bounded polylines (the
// sides, 1 to 16 segments each), maybe damaged, which is skinned into a new mesh once without and
// once with flipped orientation, and may be skinned a second time into the same mesh (vertices
// found again, faces refused). The bytes after those give a network builder's polylines, crease
// flags and faces; the builder makes the indexed network and lofts a preview of each face.
//
// Checks: sides that form no cycle (a gap between two sides, after the damage) leave the mesh as
// it was; otherwise every face has three or more distinct live corners, every position is finite,
// and there are no more faces than T * T / 2 + 1 and no more vertices than T + T * T / 2 for T
// boundary segments (each advance takes two segments off the boundary and adds at most one quad
// and one point per segment of the longest side).
//
// Input layout (every read past the end gives 0):
//   byte     side count - 1 (modulo 12)
//   byte     per side: segment count - 1 (modulo 16)
//   byte     placement (modulo 3): 0 the loop's points evenly on a circle of radius 8, 1 the same
//            with every point moved by three coordinate bytes divided by 16, 2 every point at
//            three coordinate bytes (few values, so points coincide)
//   byte     damage (modulo 4): 0 none, 1 the end of side d moved by 1/4 along z (a broken
//            chain), 2 sides d and d + 1 swapped (crossed), 3 side d reversed; then the byte d
//            (modulo the side count)
//   byte     second skinning into the same mesh (modulo 3): 0 none, 1 the same sides again,
//            2 the sides with the other flip
// A coordinate byte is a signed byte divided by 4.
//
// Then the bytes describe a network builder, whose indexed network and face previews are made:
//   byte     polyline count (modulo 9)
//   byte     per polyline: point count (modulo 7), then a lattice byte per point
//   byte     crease flag count (modulo 10), then per flag a signed byte
//   byte     face count (modulo 5); per face: index count (modulo 7), then per index a signed
//            byte (indices past the polylines and negative ones included)
// A lattice byte b gives the point (b & 3, (b >> 2) & 3, (b >> 4) & 1), with x negated when bit 5
// is set (0 becomes -0) and moved up by one float step when bit 6 is set, so that points meet
// often, and sometimes miss by the last bit.
//
// Checks of the network: one index list per polyline, of its length, naming the control point
// equal to each point; no two control points equal; corners, loops and polylines within their
// lists; one loop per face, empty for a face without indices or with one past the polylines; the
// crease flags as sharp edges. Checks of the previews: one per face, null only for a face whose
// loop in the network is empty; finite positions in every mesh.

#include "fuzz_bytes.h"
#include "fuzz_mesh.h"
#include "fuzz_support.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryPolyline.h"
#include "FacetryPolylineNetwork.h"
#include "FacetryPolylineNetworkBuilder.h"
#include "FacetrySkinning.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

using namespace Facetry;
using FuzzSupport::ByteReader;
using FuzzSupport::require;

namespace {

using Sides = std::vector<PolylineT<Vec3>>;

bool finite(const Vec3 &v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Whether the sides form a cycle: two or more points each, each starting where the previous one
// ends, the last ending where the first starts.
bool formCycle(const Sides &sides)
{
    if (sides.empty())
        return false;
    for (const PolylineT<Vec3> &side : sides) {
        if (side.size() < 2)
            return false;
    }
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const PolylineT<Vec3> &side = sides[i];
        if (side.getPoint(int(side.size()) - 1) != sides[(i + 1) % sides.size()].getPoint(0))
            return false;
    }
    return true;
}

void checkMesh(const Mesh &mesh, long boundarySegments)
{
    const MeshKernel &kernel = mesh.getMeshData().data();
    for (auto v : kernel.vertices())
        require(finite(cvt(kernel.point(v))), "every position is finite");
    for (auto f : kernel.faces()) {
        std::set<int> distinct;
        int corners = 0;
        for (auto v : kernel.fv_range(f)) {
            require(!kernel.status(v).deleted(), "every face corner is a live vertex");
            distinct.insert(v.idx());
            ++corners;
        }
        require(corners >= 3 && int(distinct.size()) == corners,
            "every face has three or more distinct corners");
    }
    const long t = boundarySegments;
    require(long(kernel.n_faces()) <= t * t / 2 + 1, "no more faces than T * T / 2 + 1");
    require(long(kernel.n_vertices()) <= t + t * t / 2, "no more vertices than T + T * T / 2");
}

void skinAndCheck(const Sides &sides, bool flip, int second, long boundarySegments)
{
    SharedPointer<Mesh> mesh(new Mesh);
    Skinning skinning;
    skinning.evaluate(mesh, sides, flip);
    if (!formCycle(sides)) {
        require(mesh->vertexCount() == 0 && mesh->faceCount() == 0 && mesh->editGeneration() == 0,
            "sides that form no cycle leave the mesh unchanged");
        return;
    }
    checkMesh(mesh.reference(), boundarySegments);
    if (second == 0)
        return;
    const int vertices = mesh->vertexCount();
    const int faces = mesh->faceCount();
    skinning.evaluate(mesh, sides, second == 1 ? flip : !flip);
    checkMesh(mesh.reference(), 2 * boundarySegments);
    if (second == 1) {
        // The same rows again: every point finds its vertex.
        require(mesh->vertexCount() == vertices, "skinning twice finds every vertex again");
    }
    require(mesh->faceCount() >= faces, "a second skinning removes no face");
}

Vec3 latticePoint(uint8_t b)
{
    float x = float(b & 3);
    if (b & 0x20)
        x = -x;
    if (b & 0x40)
        x = std::nextafter(x, 8.0f);
    return Vec3(x, float((b >> 2) & 3), float((b >> 4) & 1));
}

void buildAndCheck(ByteReader &in)
{
    std::vector<PolylineT<Vec3>> polylines(std::size_t(in.below(9)));
    for (PolylineT<Vec3> &polyline : polylines) {
        const int points = in.below(7);
        for (int i = 0; i < points; ++i)
            polyline.pushBack(latticePoint(in.byte()));
    }
    std::vector<int> flags(std::size_t(in.below(10)));
    for (int &flag : flags)
        flag = int(int8_t(in.byte()));
    std::vector<std::vector<int>> faces(std::size_t(in.below(5)));
    for (std::vector<int> &face : faces) {
        face.resize(std::size_t(in.below(7)));
        for (int &index : face)
            index = int(int8_t(in.byte()));
    }
    SharedPointer<PolylineNetworkBuilder> builder(
        new PolylineNetworkBuilder(polylines, flags, faces));

    const PolylineNetwork network = builder->getPolylineNetwork();
    const std::vector<Vec3> points = network.getControlPoints();
    const PolylineNetwork::IndexLists indexed = network.getIndexedPolylines();
    require(indexed.size() == polylines.size(), "one index list per polyline");
    for (std::size_t p = 0; p < polylines.size(); ++p) {
        require(indexed[p].size() == polylines[p].size(), "an index per point");
        for (std::size_t i = 0; i < indexed[p].size(); ++i) {
            const int index = indexed[p][i];
            require(
                index >= 0 && std::size_t(index) < points.size(), "indices name control points");
            require(points[std::size_t(index)] == polylines[p].getPoint(int(i)),
                "each point's index names an equal control point");
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j)
            require(points[i] != points[j], "equal points are merged");
    }
    for (const auto &corner : network.getIndexedCornerVertices()) {
        require(corner.first >= 0 && std::size_t(corner.first) < points.size(),
            "corners are control points");
        for (int polyline : corner.second)
            require(polyline >= 0 && std::size_t(polyline) < polylines.size(),
                "corners list polylines");
    }
    const PolylineNetwork::IndexLists loops = network.getIndexedFaces();
    require(loops.size() == faces.size(), "one loop per face");
    for (std::size_t f = 0; f < faces.size(); ++f) {
        for (int index : loops[f])
            require(index >= 0 && std::size_t(index) < points.size(), "loops name control points");
        bool inside = !faces[f].empty();
        for (int polyline : faces[f])
            inside = inside && polyline >= 0 && std::size_t(polyline) < polylines.size();
        require(inside || loops[f].empty(), "a face outside the polylines has an empty loop");
    }
    PolylineNetwork::SharpEdgeMap sharp;
    for (std::size_t i = 0; i < flags.size(); ++i)
        sharp[int(i)] = flags[i];
    require(network.getSharpEdges() == sharp, "the crease flags become the sharp edges");

    const std::vector<SharedPointer<Mesh>> previews = builder->generateTopologicalFaces();
    require(previews.size() == faces.size(), "one preview per face");
    for (std::size_t f = 0; f < previews.size(); ++f) {
        if (!previews[f]) {
            require(loops[f].empty(), "a null preview is a face without a loop");
            continue;
        }
        const MeshKernel &kernel = previews[f]->getMeshData().data();
        for (auto v : kernel.vertices())
            require(finite(cvt(kernel.point(v))), "every preview position is finite");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    FuzzSupport::silenceMeshLog();

    ByteReader in(data, size);
    const int count = 1 + in.below(12);
    std::vector<int> lengths(count);
    long total = 0;
    for (int &length : lengths) {
        length = 1 + in.below(16);
        total += length;
    }

    const int placement = in.below(3);
    std::vector<Vec3> loop;
    for (long i = 0; i < total; ++i) {
        const double angle = 6.283185307179586 * double(i) / double(total);
        Vec3 point(float(8.0 * std::cos(angle)), float(8.0 * std::sin(angle)), 0.0f);
        if (placement == 1) {
            const Vec3 offset = in.vector<Vec3>();
            point = point + Vec3(offset[0] / 16.0f, offset[1] / 16.0f, offset[2] / 16.0f);
        } else if (placement == 2) {
            point = in.vector<Vec3>();
        }
        loop.push_back(point);
    }

    Sides sides;
    long start = 0;
    for (int length : lengths) {
        PolylineT<Vec3> side;
        for (long i = 0; i <= length; ++i)
            side.pushBack(loop[std::size_t((start + i) % total)]);
        sides.push_back(side);
        start += length;
    }

    const int damage = in.below(4);
    const int d = in.below(count);
    if (damage == 1) {
        Vec3 &end = sides[std::size_t(d)].data().back();
        end = Vec3(end[0], end[1], end[2] + 0.25f);
    } else if (damage == 2) {
        std::swap(sides[std::size_t(d)], sides[std::size_t((d + 1) % count)]);
    } else if (damage == 3) {
        std::vector<Vec3> &points = sides[std::size_t(d)].data();
        std::reverse(points.begin(), points.end());
    }
    const int second = in.below(3);

    skinAndCheck(sides, false, second, total);
    skinAndCheck(sides, true, second, total);

    buildAndCheck(in);
    return 0;
}
