// Fuzz target of the line objects' mesh building over the whole ranges of their Create Mesh
// panels: NodeLathe::updateMesh (degrees 0 to 360, "Number of segments" 1 to 25,000, the axis)
// and NodeExtruder::buildMesh (extrusion 0 to 10, bevel -5 to 5, top and bottom caps) over a
// line of up to 12 points taken from the input, with repeated points, points on the axis and
// points on one line as they come.
//
// Byte 0 picks the node (even: the lathe, odd: the extrusion). The lathe reads a byte for the
// angle (0: 360 exactly, 1: 0, 2: 359.9, else a word scaled to 0..360), a byte for the segments
// (below 200: 1 to 8, else a word giving 1 to 25,000, lowered so that the mesh holds at most
// 120,000 vertices), a byte for the axis (-1 to 3), a byte for the point count (0 to 8) and the
// points. The extrusion reads two words for the extrusion and the bevel, a byte whose bits are
// the caps, a byte for the point count (0 to 12) and the points; a point is three signed bytes
// divided by 4.
//
// Whatever the input, the half-edge kernel logs nothing (no face is handed to it that it
// refuses), every face has three or more distinct corners, every position is finite; the lathe
// has one ring of the profile's points per step and, but for a full turn of one or two segments,
// a quad for every pair of neighbouring points in every strip.

#include "fuzz_bytes.h"
#include "fuzz_support.h"

#include "lton_extruder.h"
#include "lton_lathe.h"

#include "FacetryMesh.h"
#include "FacetryPolyline.h"

#include <OpenMesh/Core/System/omstream.hh>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int maxLatheVertices = 120000;

// What the kernel wrote on its error stream since the last call. Joined once for the run: the
// kernel's stream keeps what it was joined to.
std::string takeKernelErrors()
{
    static std::ostringstream *log = [] {
        auto *made = new std::ostringstream;
        omerr().connect(*made);
        return made;
    }();
    omerr().flush();
    const std::string text = log->str();
    log->str(std::string());
    return text;
}

Facetry::PolylineT<Facetry::Vec3> lineOf(FuzzSupport::ByteReader &input, int count)
{
    Facetry::PolylineT<Facetry::Vec3> line;
    for (int i = 0; i < count; ++i)
        line.pushBack(input.vector<Facetry::Vec3>());
    return line;
}

void requireValidMesh(const Facetry::Mesh &mesh)
{
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        const Facetry::Vec3 p = mesh.vertex(v);
        FuzzSupport::require(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]),
            "every position is finite");
    }
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(f);
        FuzzSupport::require(face.vertexCount() >= 3, "every face has three corners or more");
        for (int i = 0; i < face.vertexCount(); ++i) {
            for (int j = 0; j < i; ++j)
                FuzzSupport::require(face.v(i) != face.v(j), "no face names a corner twice");
        }
    }
    FuzzSupport::require(takeKernelErrors().empty(), "the kernel refuses no face it is given");
}

void lathe(FuzzSupport::ByteReader &input)
{
    const int angle = input.byte();
    const float degrees = angle == 0 ? 360.0f
        : angle == 1                 ? 0.0f
        : angle == 2                 ? 359.9f
                                     : float(input.word()) / 65535.0f * 360.0f;
    const int steps = input.byte();
    int segments = steps < 200 ? steps % 8 + 1 : input.word() % 25000 + 1;
    const int axis = input.below(5) - 1;
    const int points = input.below(9);
    if (points > 0)
        segments = std::min(segments, std::max(1, maxLatheVertices / points - 1));

    LTOVNodes::NodeLathe node(1);
    node.polylines.push_back(lineOf(input, points));
    node.degrees = degrees;
    node.segments = segments;
    node.axis = axis;
    FuzzSupport::require(node.updateMesh(), "a lathe with a profile builds");

    const Facetry::Mesh &mesh = *node.mesh();
    requireValidMesh(mesh);
    const bool full = double(degrees) == 360.0;
    const int rings = full ? segments : segments + 1;
    FuzzSupport::require(mesh.vertexCount() == rings * points, "one ring of the profile per step");
    const int quads = points > 1 ? segments * (points - 1) : 0;
    if (full && segments <= 2)
        FuzzSupport::require(mesh.faceCount() <= quads, "no more faces than quads asked for");
    else
        FuzzSupport::require(mesh.faceCount() == quads, "every quad of the strips is built");
    FuzzSupport::require(node.meshless() == (mesh.faceCount() == 0), "meshless says so");
}

void extrusion(FuzzSupport::ByteReader &input)
{
    const float height = float(input.word()) / 65535.0f * 10.0f;
    const float bevel = float(input.word()) / 65535.0f * 10.0f - 5.0f;
    const int caps = input.byte();
    const int points = input.below(13);

    LTOVNodes::NodeExtruder node(1);
    node.polylines.push_back(lineOf(input, points));
    node.buildMesh(0, height, bevel, (caps & 1) != 0, (caps & 2) != 0);
    requireValidMesh(*node.mesh());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::silenceQtLog();
    takeKernelErrors();
    FuzzSupport::ByteReader input(data, size);
    if (input.byte() % 2 == 0)
        lathe(input);
    else
        extrusion(input);
    return 0;
}
