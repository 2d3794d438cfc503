/*
 * Builds a box mesh and reduces meshes to plain numbers and index lists that tests can compare.
 * The functions share no state and read a mesh by index, where deleted faces still have a place. A
 * test typically takes a snapshot, runs an operation and compares again, while volume and corner
 * order show whether the faces still enclose the same body.
 */
#include "ngmeshtestsupport.h"

#include <algorithm>

namespace MeshTest {

MeshPtr makeQuadBox(const Facetry::Vec3 &lo, const Facetry::Vec3 &hi)
{
    MeshPtr mesh(new Facetry::Mesh);
    for (int v = 0; v < 8; ++v) {
        // Bit 0 of v picks x, bit 1 y and bit 2 z: v = 5 gives high x, low y, high z.
        mesh->addVertex(Facetry::Vec3(
            (v & 1) ? hi[0] : lo[0], (v & 2) ? hi[1] : lo[1], (v & 4) ? hi[2] : lo[2]));
    }
    // The winding decides the sign of enclosedVolume(): side 0, 2, 3, 1 runs so that its normal
    // points to -z, away from the box.
    const int sides[6][4]
        = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto &side : sides) {
        mesh->addFace({Facetry::VertexHandle(side[0]), Facetry::VertexHandle(side[1]),
            Facetry::VertexHandle(side[2]), Facetry::VertexHandle(side[3])});
    }
    return mesh;
}

double enclosedVolume(const Facetry::Mesh &mesh)
{
    // Sums signed tetrahedra from the origin, so faces wound inwards subtract. For the unit box
    // the three sides through the origin give 0 and the others 1/3 each, together 1.
    double volume = 0;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        if (mesh.faceStatus(f).deleted())
            continue;
        const Facetry::FaceT<Facetry::VertexHandle> corners = mesh.face(f);
        const Facetry::Vec3 p0 = mesh.vertex(corners.v(0));
        for (int c = 1; c + 1 < corners.vertexCount(); ++c) {
            const Facetry::Vec3 p1 = mesh.vertex(corners.v(c));
            const Facetry::Vec3 p2 = mesh.vertex(corners.v(c + 1));
            volume += (p0[0] * (double(p1[1]) * p2[2] - double(p1[2]) * p2[1])
                          + p0[1] * (double(p1[2]) * p2[0] - double(p1[0]) * p2[2])
                          + p0[2] * (double(p1[0]) * p2[1] - double(p1[1]) * p2[0]))
                / 6.0;
        }
    }
    return volume;
}

bool allTriangles(const Facetry::Mesh &mesh)
{
    for (int f = 0; f < mesh.faceCount(); ++f) {
        if (mesh.face(f).vertexCount() != 3)
            return false;
    }
    return mesh.faceCount() > 0;
}

std::vector<int> cornersOf(const Facetry::Mesh &mesh, int face)
{
    std::vector<int> corners;
    const Facetry::FaceT<Facetry::VertexHandle> f = mesh.face(face);
    for (int c = 0; c < f.vertexCount(); ++c)
        corners.push_back(f.v(c).idx());
    return corners;
}

bool sameCycle(const std::vector<int> &a, const std::vector<int> &b)
{
    if (a.size() != b.size())
        return false;
    // Turning {0, 1, 2} by 1 gives {1, 2, 0}; the reversed {2, 1, 0} is never reached, so a
    // flipped face does not match.
    for (std::size_t start = 0; start < a.size(); ++start) {
        std::vector<int> turned(a.begin() + start, a.end());
        turned.insert(turned.end(), a.begin(), a.begin() + start);
        if (turned == b)
            return true;
    }
    return a.empty();
}

std::vector<double> snapshot(const Facetry::Mesh &mesh)
{
    std::vector<double> values {double(mesh.vertexCount()), double(mesh.edgeCount()),
        double(mesh.faceCount()), double(mesh.materialsNum()), double(mesh.texturesNum())};
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        values.push_back(mesh.vertexStatus(v).deleted());
        for (int axis = 0; axis < 3; ++axis) {
            values.push_back(mesh.vertex(v)[axis]);
            values.push_back(mesh.vertexNormal(v)[axis]);
        }
    }
    for (int e = 0; e < mesh.edgeCount(); ++e)
        values.push_back(mesh.edgeStatus(e).deleted());
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const bool deleted = mesh.faceStatus(f).deleted();
        values.push_back(deleted);
        for (int axis = 0; axis < 3; ++axis)
            values.push_back(mesh.faceNormal(f)[axis]);
        values.push_back(mesh.materialId(f));
        values.push_back(mesh.textureId(f));
        // The flag, normal and ids of a deleted face are recorded, but its corners are not read.
        if (deleted)
            continue;
        for (int corner : cornersOf(mesh, f)) {
            values.push_back(corner);
            const Facetry::Vec3 uv = mesh.vertexTexCoord(corner, f);
            values.push_back(uv[0]);
            values.push_back(uv[1]);
        }
    }
    return values;
}

} // namespace MeshTest
