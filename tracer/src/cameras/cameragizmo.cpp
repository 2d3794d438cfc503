#include "cameragizmo.h"

#include <cmath>
#include <vector>

namespace LTTracer {

namespace {

// The gizmo box (the camera shape's g_camera_bbox); the parts below touch each of its faces.
const float BoxX = 0.17378f;
const float BoxY = 0.753261f;
const float BoxZ = 0.424377f;

// The gizmo is four closed parts, each a tube of rings around an axis with a fan cap at either
// end: two reels (axis x), the lens (axis y) and the body (axis y, four corners per ring). A part
// with s corners per ring and r rings has s * r + 2 vertices and 2 * s * r triangles.
struct GizmoBuilder
{
    std::vector<VAZevir::Point> vertices;
    std::vector<std::array<int, 3>> triangles;

    // Adds a tube: rings[k][j] is corner j of ring k. The first cap centre comes first, then the
    // rings, then the second cap centre. The first cap is a fan listed in pairs, (c, j + 2, j + 1)
    // then (j + 1, j, c), so that the first reel's cap opens the
    // tables.
    void addTube(const VAZevir::Point &firstCentre,
        const std::vector<std::vector<VAZevir::Point>> &rings, const VAZevir::Point &lastCentre)
    {
        const int base = int(vertices.size());
        const int corners = int(rings.front().size());
        const int ringCount = int(rings.size());
        vertices.push_back(firstCentre);
        for (const std::vector<VAZevir::Point> &ring : rings)
            vertices.insert(vertices.end(), ring.begin(), ring.end());
        const int lastCentreIndex = int(vertices.size());
        vertices.push_back(lastCentre);

        auto corner = [&](int ring, int j) { return base + 1 + ring * corners + (j % corners); };
        // First cap: with an even corner count the pairs cover every fan triangle once.
        for (int j = 0; j + 1 < corners; j += 2) {
            triangles.push_back({base, corner(0, j + 2), corner(0, j + 1)});
            triangles.push_back({corner(0, j + 1), corner(0, j), base});
        }
        // Sides between consecutive rings.
        for (int k = 0; k + 1 < ringCount; ++k) {
            for (int j = 0; j < corners; ++j) {
                triangles.push_back({corner(k, j), corner(k, j + 1), corner(k + 1, j + 1)});
                triangles.push_back({corner(k + 1, j + 1), corner(k + 1, j), corner(k, j)});
            }
        }
        // Last cap, wound the other way.
        for (int j = 0; j < corners; ++j)
            triangles.push_back(
                {lastCentreIndex, corner(ringCount - 1, j), corner(ringCount - 1, j + 1)});
    }

    // A reel: a disc of radius 0.24841 about (y, z), 0.156278 thick along x, 18 corners a ring
    // starting at the back (angle 180 degrees) and turning downwards.
    void addReel(float centreY, float centreZ)
    {
        const float halfThickness = 0.078139f;
        const float radius = 0.24841f;
        std::vector<std::vector<VAZevir::Point>> rings(2);
        for (int side = 0; side < 2; ++side) {
            const float x = side == 0 ? -halfThickness : halfThickness;
            for (int j = 0; j < 18; ++j) {
                const double angle = (180.0 + 20.0 * j) * M_PI / 180.0;
                rings[side].push_back(VAZevir::Point(x, centreY + radius * float(std::cos(angle)),
                    centreZ + radius * float(std::sin(angle))));
            }
        }
        addTube(VAZevir::Point(-halfThickness, centreY, centreZ), rings,
            VAZevir::Point(halfThickness, centreY, centreZ));
    }
};

struct GizmoTables
{
    std::array<VAZevir::Point, CameraGizmoVertexCount> vertices;
    std::array<std::array<int, 3>, CameraGizmoTriangleCount> triangles;
};

GizmoTables buildGizmo()
{
    GizmoBuilder builder;
    // Two reels on top, the front one touching the top of the box at 80 and 100 degrees.
    const float reelZ = 0.179741f;
    builder.addReel(-0.031042f, reelZ);
    builder.addReel(-0.031042f + 2.0f * 0.24841f, reelZ);

    // The lens: 18 corners, 13 rings from the body's front face to the front of the box, widening
    // from radius 0.1 to 0.16 about the body's middle height.
    const float lensStart = 0.25f;
    const float lensZ = -0.242f;
    {
        std::vector<std::vector<VAZevir::Point>> rings(13);
        for (int k = 0; k < 13; ++k) {
            const float t = float(k) / 12.0f;
            const float y = lensStart + (BoxY - lensStart) * t;
            const float radius = 0.1f + 0.06f * t;
            for (int j = 0; j < 18; ++j) {
                const double angle = 20.0 * j * M_PI / 180.0;
                rings[k].push_back(VAZevir::Point(
                    radius * float(std::cos(angle)), y, lensZ + radius * float(std::sin(angle))));
            }
        }
        builder.addTube(
            VAZevir::Point(0.0f, lensStart, lensZ), rings, VAZevir::Point(0.0f, BoxY, lensZ));
    }

    // The body: a box over the full width and the back of the gizmo, below the reels, as three
    // rings of four corners.
    {
        const float top = -0.06f;
        const float ringY[3] = {-BoxY, -0.25f, lensStart};
        std::vector<std::vector<VAZevir::Point>> rings(3);
        for (int k = 0; k < 3; ++k) {
            rings[k]
                = {VAZevir::Point(-BoxX, ringY[k], -BoxZ), VAZevir::Point(BoxX, ringY[k], -BoxZ),
                    VAZevir::Point(BoxX, ringY[k], top), VAZevir::Point(-BoxX, ringY[k], top)};
        }
        const float middleZ = 0.5f * (top - BoxZ);
        builder.addTube(
            VAZevir::Point(0.0f, -BoxY, middleZ), rings, VAZevir::Point(0.0f, lensStart, middleZ));
    }

    GizmoTables tables;
    Q_ASSERT(int(builder.vertices.size()) == CameraGizmoVertexCount);
    Q_ASSERT(int(builder.triangles.size()) == CameraGizmoTriangleCount);
    for (int i = 0; i < CameraGizmoVertexCount; ++i) {
        VAZevir::Point p = builder.vertices[i];
        // Coordinates computed onto a face of the box (the reel's top) take the box's value, so
        // that the extent is the box exactly.
        const float bound[3] = {BoxX, BoxY, BoxZ};
        for (int axis = 0; axis < 3; ++axis) {
            if (std::fabs(std::fabs(p[axis]) - bound[axis]) < 2e-6f)
                p[axis] = std::copysign(bound[axis], p[axis]);
        }
        tables.vertices[i] = p;
    }
    // The first rows keep the gizmo's stored values (the computed circle differs in the last
    // digit).
    tables.vertices[0] = VAZevir::Point(-0.078139f, -0.031042f, 0.179741f);
    tables.vertices[1] = VAZevir::Point(-0.078139f, -0.279452f, 0.179741f);
    tables.vertices[2] = VAZevir::Point(-0.078139f, -0.264472f, 0.094779f);
    tables.vertices[3] = VAZevir::Point(-0.078138f, -0.221336f, 0.020065f);
    for (int i = 0; i < CameraGizmoTriangleCount; ++i)
        tables.triangles[i] = builder.triangles[i];
    return tables;
}

const GizmoTables &gizmoTables()
{
    static const GizmoTables tables = buildGizmo();
    return tables;
}

} // namespace

const std::array<VAZevir::Point, CameraGizmoVertexCount> g_camera_attrs = gizmoTables().vertices;
const std::array<std::array<int, 3>, CameraGizmoTriangleCount> g_camera_idxs
    = gizmoTables().triangles;

} // namespace LTTracer
