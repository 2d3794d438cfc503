/*
 * Traces, samples and meshes the cube from -0.5 to 0.5, whose six faces can be switched off one by
 * one. The face index links the parts: it selects the entry of faceEnabled, the row of Frames and
 * the corner list in updateMesh, so their orders must agree. hit writes that index to the record
 * for refineHit, and sampleDirectional calls hit to find hidden faces. The mesh is built in two
 * stages, separate face grids in a scratch mesh and then a merged copy in meshData.
 */
#include "cube.h"

#include "samplers.h"
#include "tracerecords.h"

#include "ltu_boundingbox.h"
#include "ltu_params_choice.h"
#include "ltu_params_numgroup.h"
#include "ltu_random.h"
#include "ltu_transform.h"

#include <algorithm>
#include <cmath>

namespace LTTracer {

namespace {

const float MinDistance = 1e-4f;

// The axis a face lies across, the sign of its plane, and its two in-plane axes (a1 < a2).
struct FaceFrame
{
    int axis;
    // Holds the plane's coordinate itself, not just its sign, so facePoint can store it directly.
    float side;
    int first;
    int second;
};

const FaceFrame Frames[6] = {
    {2, -0.5f, 0, 1}, // bottom
    {1, -0.5f, 0, 2}, // front
    {0, 0.5f, 1, 2}, // right
    {1, 0.5f, 0, 2}, // back
    {0, -0.5f, 1, 2}, // left
    {2, 0.5f, 0, 1}, // top
};

// The point of a face with in-plane coordinates s0 (first axis) and s1 (second axis).
VAZevir::Point facePoint(int face, float s0, float s1)
{
    const FaceFrame &frame = Frames[face];
    float coords[3];
    coords[frame.axis] = frame.side;
    coords[frame.first] = s0;
    coords[frame.second] = s1;
    return VAZevir::Point(coords[0], coords[1], coords[2]);
}

// The face on the axis by the sign of the point's coordinate there.
int faceOnAxis(int axis, float coordinate)
{
    switch (axis) {
    case 0:
        return coordinate > 0.0f ? Cube::Right : Cube::Left;
    case 1:
        return coordinate > 0.0f ? Cube::Back : Cube::Front;
    default:
        return coordinate > 0.0f ? Cube::Top : Cube::Bottom;
    }
}

} // namespace

Cube::Cube(VAZevir::IParameterContainer *host)
    : AnalyticShape(host, QStringLiteral("Cube"), QStringLiteral("cube"), true)
    , useQuads(1)
    , elementsPerFace(1)
    , faceEnabled {1, 1, 1, 1, 1, 1}
{
    VAZevir::IParameterContainer *c = listingContainer();
    addParam(new VAZevir::GroupBoxParameter(QStringLiteral("cubeBox"), tr("Cube"), c, 1, false));
    addParam(new VAZevir::NumGroupParameter<int>(QStringLiteral("cubeFrontFace"),
        tr("Show Front Face:"), c, &faceEnabled[Front], 1, 0, 1, 1, false, 1));
    addParam(new VAZevir::NumGroupParameter<int>(QStringLiteral("cubeBackFace"),
        tr("Show Back Face:"), c, &faceEnabled[Back], 1, 0, 1, 1, false, 1));
    addParam(new VAZevir::NumGroupParameter<int>(QStringLiteral("cubeTopFace"),
        tr("Show Top Face:"), c, &faceEnabled[Top], 1, 0, 1, 1, false, 1));
    addParam(new VAZevir::NumGroupParameter<int>(QStringLiteral("cubeBotFace"),
        tr("Show Bottom Face:"), c, &faceEnabled[Bottom], 1, 0, 1, 1, false, 1));
    addParam(new VAZevir::NumGroupParameter<int>(QStringLiteral("cubeLeftFace"),
        tr("Show Left Face:"), c, &faceEnabled[Left], 1, 0, 1, 1, false, 1));
    addParam(new VAZevir::NumGroupParameter<int>(QStringLiteral("cubeRightFace"),
        tr("Show Right Face:"), c, &faceEnabled[Right], 1, 0, 1, 1, false, 1));
    addTessellationBox(QStringLiteral("cubeTesselBox"), tr("Cube Tessellation"),
        QStringLiteral("cubeTesselQuadFaces"), &useQuads);
    VAZevir::Parameter *elements = addTessellationCount(
        QStringLiteral("cubeTesselElemPerFace"), tr("Face Elements:"), &elementsPerFace, 1, 8, 1);
    elements->setHelpItem(
        VAZevir::HelpItem(tr("Faces"), tr("Number of elements per face after tessellation.")));

    listenToChanges(this);
    paramChanged(nullptr);
}

Cube::~Cube() = default;

void Cube::paramChanged(VAZevir::Parameter *p)
{
    // No derived members need updating, since the ray operations read faceEnabled directly; only
    // the mesh goes stale.
    if (concerns(p, QStringLiteral("cube")))
        meshValid = false;
}

int Cube::hit(const VAZevir::Ray &ray, HitRecord &record, int element) const
{
    Q_UNUSED(element)
    float nearT[3];
    float farT[3];
    for (int i = 0; i < 3; ++i) {
        // A zero component gives an infinite inverse. With the origin strictly between the two
        // planes the slab then spans minus to plus infinity and sets no limit; with the origin
        // outside them both ends are the same infinity, which leads to a miss.
        const float inv = 1.0f / ray.direction[i];
        if (inv > 0.0f) {
            nearT[i] = (-0.5f - ray.origin[i]) * inv;
            farT[i] = (0.5f - ray.origin[i]) * inv;
        } else {
            farT[i] = (-0.5f - ray.origin[i]) * inv;
            nearT[i] = (0.5f - ray.origin[i]) * inv;
        }
    }
    // The ray is inside the cube while it is inside all three slabs, so the last entry and the
    // first exit bound it. From (0, 0, 2) straight down they are 1.5 on the top face and 2.5 on
    // the bottom face.
    const float tEnter = std::max(nearT[0], std::max(nearT[1], nearT[2]));
    const float tExit = std::min(farT[0], std::min(farT[1], farT[2]));
    if (!(tExit >= tEnter))
        return 0;

    const float candidates[2] = {tEnter, tExit};
    const float *slabs[2] = {nearT, farT};
    for (int n = 0; n < 2; ++n) {
        // The entry is tried first. If its face is switched off or the distance is out of range,
        // the exit gets its turn, which shows the inner side of the far face through a missing
        // near one.
        const float t = candidates[n];
        if (!(t > MinDistance && t < record.distance))
            continue;
        const VAZevir::Point p = ray(t);
        int face;
        // Exact comparison works here because t is a copy of one of these three values, picked by
        // max or min. On an edge, where two agree, x goes before y and y before z.
        if (t == slabs[n][0])
            face = faceOnAxis(0, p.x());
        else if (t == slabs[n][1])
            face = faceOnAxis(1, p.y());
        else
            face = faceOnAxis(2, p.z());
        if (!faceEnabled[face])
            continue;
        record.distance = t;
        record.point = p;
        record.face = face;
        // The entry is followed by an exit at or beyond it and gets 1. The exit gets 0, unless the
        // ray only grazes the cube and both distances are equal.
        record.entering = candidates[1 - n] >= t ? 1 : 0;
        return 1;
    }
    return 0;
}

int Cube::refineHit(const SolidRay &ray, HitRecord &record) const
{
    const VAZevir::Point &p = record.point;
    // Without a valid index the face follows from the coordinate of largest magnitude: (0.5, 0.2,
    // -0.1) is on the right face. Ties go to the later axis, so a corner counts as top or bottom.
    // The index is needed below to look up Frames.
    if (record.face < 0 || record.face > 5) {
        const float ax = std::fabs(p.x());
        const float ay = std::fabs(p.y());
        const float az = std::fabs(p.z());
        if (ax > std::max(ay, az))
            record.face = faceOnAxis(0, p.x());
        else if (ay > az)
            record.face = faceOnAxis(1, p.y());
        else
            record.face = faceOnAxis(2, p.z());
    }
    const int face = record.face;
    const int axis = Frames[face].axis;
    const VAZevir::Vector &d = ray.direction;

    if (ray.hasNeighbours) {
        for (int j = 0; j < 2; ++j) {
            const VAZevir::Ray &neighbour = ray.neighbours[j];
            const float t = (p[axis] - neighbour.origin[axis]) / neighbour.direction[axis];
            record.tangents[j] = VAZevir::Vector(p, neighbour(t));
        }
    } else {
        // Two of the face plane's axes, their order following the side the ray comes from.
        const VAZevir::Vector x(1.0f, 0.0f, 0.0f);
        const VAZevir::Vector y(0.0f, 1.0f, 0.0f);
        const VAZevir::Vector z(0.0f, 0.0f, 1.0f);
        // The order is chosen so that tangent 1 x tangent 2 points against the ray. With d.x > 0
        // the pair is z, y and z x y = -x; otherwise it is y, z with the product +x.
        auto setTangents
            = [&record](bool inOrder, const VAZevir::Vector &a, const VAZevir::Vector &b) {
                  record.tangents[0] = inOrder ? a : b;
                  record.tangents[1] = inOrder ? b : a;
              };
        switch (axis) {
        case 0:
            setTangents(d.x() > 0.0f, z, y);
            break;
        case 1:
            setTangents(d.y() < 0.0f, z, x);
            break;
        default:
            setTangents(d.z() > 0.0f, y, x);
            break;
        }
    }

    switch (face) {
    case Right:
        record.u = 0.5f + p.y();
        record.v = 0.5f + p.z();
        break;
    case Left:
        record.u = 0.5f - p.y();
        record.v = 0.5f + p.z();
        break;
    case Back:
        record.u = 0.5f + p.x();
        record.v = 0.5f - p.z();
        break;
    case Front:
        record.u = 0.5f + p.x();
        record.v = 0.5f + p.z();
        break;
    case Top:
        record.u = 0.5f + p.x();
        record.v = 0.5f + p.y();
        break;
    default:
        record.u = 0.5f - p.x();
        record.v = 0.5f + p.y();
        break;
    }

    // Only tangents built from neighbour rays can come out in either order; the fixed pairs above
    // already face the ray.
    if (ray.hasNeighbours
        && VAZevir::dotProduct(VAZevir::crossProduct(record.tangents[0], record.tangents[1]), d)
            > 0.0f)
        record.tangents[0] = -record.tangents[0];
    return 0;
}

void Cube::calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const
{
    if (!transform) {
        box.set(VAZevir::Point(-0.5f, -0.5f, -0.5f), VAZevir::Point(0.5f, 0.5f, 0.5f));
        return;
    }
    box.reset();
    // The three bits of corner pick the signs of x, y and z, so corner 5 is (0.5, -0.5, 0.5).
    // Switched-off faces still count toward the box.
    for (int corner = 0; corner < 8; ++corner) {
        VAZevir::Point p(
            (corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
        transform->toWorld(p);
        box += p;
    }
}

float Cube::surfaceArea(const VAZevir::AffineTransform *transform) const
{
    if (!transform || !transform->scaled) {
        int enabled = 0;
        for (int face = 0; face < 6; ++face)
            enabled += faceEnabled[face] ? 1 : 0;
        return static_cast<float>(enabled);
    }
    // The matrix columns are the cube's edges after the transform, and the length of the cross
    // product of two edges is the area of the face they span, sheared or not. Scales of 2, 3 and 4
    // with all faces shown give 2 * 6 + 2 * 8 + 2 * 12 = 52.
    VAZevir::Vector columns[3];
    for (int k = 0; k < 3; ++k)
        columns[k].set(transform->matrix.values[0][k], transform->matrix.values[1][k],
            transform->matrix.values[2][k]);
    auto pairCount = [this](int a, int b) {
        return static_cast<float>((faceEnabled[a] ? 1 : 0) + (faceEnabled[b] ? 1 : 0));
    };
    return pairCount(Bottom, Top) * VAZevir::crossProduct(columns[0], columns[1]).magnitude()
        + pairCount(Front, Back) * VAZevir::crossProduct(columns[0], columns[2]).magnitude()
        + pairCount(Left, Right) * VAZevir::crossProduct(columns[1], columns[2]).magnitude();
}

int Cube::sampleDirectional(const VAZevir::Ray &ray, int count, DirShapeSample *samples,
    VAZevir::UniformRandomGen &random) const
{
    const VAZevir::Point &p = ray.origin;
    const VAZevir::Vector &n = ray.direction;
    const bool outside
        = std::fabs(p.x()) > 0.5f || std::fabs(p.y()) > 0.5f || std::fabs(p.z()) > 0.5f;
    // Outside this becomes the squared distance to the cube's centre, inside the squared distance
    // to the farthest corner, so it stays above 0 in both cases.
    float scale = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (outside)
            scale += p[i] * p[i];
        else
            scale += (std::fabs(p[i]) + 0.5f) * (std::fabs(p[i]) + 0.5f);
    }

    // Weight each enabled face by four probe points that lie in front of the receiving plane and,
    // seen from outside, are not hidden behind another face of the cube.
    float weights[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float cdf[6];
    float total = 0.0f;
    for (int face = 0; face < 6; ++face) {
        if (faceEnabled[face]) {
            const int axis = Frames[face].axis;
            for (int probe = 0; probe < 4; ++probe) {
                const VAZevir::Point q
                    = facePoint(face, (probe & 1) ? 0.4f : -0.4f, (probe & 2) ? 0.4f : -0.4f);
                const VAZevir::Vector v(p, q);
                const float c = VAZevir::dotProduct(n, v);
                if (!(c > 0.0f))
                    continue;
                if (outside) {
                    HitRecord record;
                    // The direction v is not normalised, so the probe point lies at distance 1.
                    // Stopping at 0.999 finds faces in front of the probe but not the probed face
                    // itself.
                    record.distance = 0.999f;
                    if (hit(VAZevir::Ray(p, v), record, -1))
                        continue;
                }
                const float length2 = v.magnitude2();
                // For a unit n, c and the component of v along the face's axis each hold one
                // factor of length, so the first length2 leaves two cosines and the second adds
                // the falloff with squared distance. The common scale cancels when weights are
                // divided by total.
                weights[face] += c * std::fabs(v[axis]) / (length2 * (length2 / scale));
            }
        }
        total += weights[face];
        cdf[face] = total;
    }
    if (!(total > 0.0f))
        return 0;
    // Turns each weight into the inverse of the chance of picking its face. Weights 3 and 1 give
    // 4/3 and 4; faces that got nothing stay at 0.
    for (float &weight : weights)
        weight = weight > 0.0f ? total / weight : 0.0f;

    const float r1 = random.get();
    const float r2 = random.get();
    for (int i = 0; i < count; ++i) {
        float table[1][2];
        Sampler2D::getSamples(table, i, i, r1, r2);
        const float x = random.get() * total;
        int face = 5;
        // Picks the first face whose running sum reaches x. With weights 3 for bottom and 1 for
        // front, x = 3.2 passes the sum 3 and stops at front, whose sum is 4. If no earlier sum
        // reaches x, the top face remains.
        for (int j = 0; j < 5; ++j) {
            if (cdf[j] >= x) {
                face = j;
                break;
            }
        }
        const VAZevir::Point q = facePoint(face, table[0][0] - 0.5f, table[0][1] - 0.5f);
        // Left unnormalised, so the sampled point lies at distance 1 along it, which is the
        // distance stored below.
        samples[i].direction = VAZevir::Vector(p, q);
        samples[i].weight = weights[face];
        samples[i].distance = 1.0f;
    }
    return count;
}

int Cube::sample(int count, VAZevir::Ray *rays, VAZevir::UniformRandomGen &random) const
{
    // Each face has its own pair of offsets and its own counter, so it advances through its own
    // sample sequence whatever the order in which faces are drawn.
    float firstOffsets[6];
    float secondOffsets[6];
    for (float &offset : firstOffsets)
        offset = random.get();
    for (float &offset : secondOffsets)
        offset = random.get();
    int counters[6] = {0, 0, 0, 0, 0, 0};

    int written = 0;
    // Draws that land on a switched-off face are discarded, and the limit on attempts ends the
    // loop even when no face is shown. Callers must therefore use the returned count: with one
    // face shown, a request for 6 rays has 24 attempts and gets about 4.
    for (int attempt = 0; written < count && attempt < 4 * count; ++attempt) {
        // The min keeps the index at 5 should the product reach 6.
        const int face = std::min(5, static_cast<int>(random.get() * 6.0f));
        if (!faceEnabled[face])
            continue;
        float table[1][2];
        Sampler2D::getSamples(
            table, counters[face], counters[face], firstOffsets[face], secondOffsets[face]);
        const FaceFrame &frame = Frames[face];
        float normal[3] = {0.0f, 0.0f, 0.0f};
        normal[frame.axis] = frame.side > 0.0f ? 1.0f : -1.0f;
        rays[written].origin = facePoint(face, table[0][0] - 0.5f, table[0][1] - 0.5f);
        rays[written].direction.set(normal[0], normal[1], normal[2]);
        ++counters[face];
        ++written;
    }
    return written;
}

void Cube::fillFace(int a, int b, int c, int d, MeshData &scratch) const
{
    const int n = elementsPerFace;
    const VAZevir::Point pa = scratch.vertex(a);
    const VAZevir::Point pb = scratch.vertex(b);
    const VAZevir::Point pc = scratch.vertex(c);
    const VAZevir::Point pd = scratch.vertex(d);
    const VAZevir::Vector ba(pb, pa);
    const VAZevir::Vector cd(pc, pd);
    const int first = scratch.numVerts();
    // Row i runs from a point on edge b-a to the matching point on edge c-d, in n + 1 steps of j.
    // With n = 2 this adds 9 vertices, and the last cell, k = l = 1, uses offsets 4, 5, 8 and 7
    // from first. n must be at least 1, which is the lower limit of its parameter.
    for (int i = 0; i <= n; ++i) {
        const float s = static_cast<float>(i) / static_cast<float>(n);
        const VAZevir::Point from = pb + ba * s;
        const VAZevir::Point to = pc + cd * s;
        const VAZevir::Vector across(from, to);
        for (int j = 0; j <= n; ++j)
            scratch.addVertex(from + across * (static_cast<float>(j) / static_cast<float>(n)));
    }
    for (int k = 0; k < n; ++k) {
        for (int l = 0; l < n; ++l) {
            const int g = first + k * (n + 1) + l;
            if (useQuads) {
                scratch.addQuad(g, g + 1, g + n + 2, g + n + 1);
            } else {
                scratch.addTriangle(g, g + 1, g + n + 2);
                scratch.addTriangle(g, g + n + 2, g + n + 1);
            }
        }
    }
}

int Cube::findPoint(const VAZevir::Point &p) const
{
    const int count = meshData.numVerts();
    for (int i = 0; i < count; ++i) {
        // The limit is a squared distance, so vertices closer than 0.01 merge. The finest grid has
        // a spacing of 1/8, so only coincident vertices on shared edges and corners fall together.
        if (meshData.vertex(i).distTo2(p) < 1e-4f)
            return i;
    }
    return meshData.addVertex(p);
}

void Cube::copyFaces(const MeshData &scratch) const
{
    const int faces = scratch.numTris();
    for (int f = 0; f < faces; ++f) {
        const int corners = scratch.face_vertices_count(f);
        int indices[4];
        const int used = std::min(corners, 4);
        // Vertices are copied only through the faces that use them, so the eight corner vertices
        // made in updateMesh add nothing of their own.
        for (int k = 0; k < used; ++k)
            indices[k] = findPoint(scratch.face_vertex(f, k));
        if (corners == 4)
            meshData.addQuad(indices);
        else if (corners == 3)
            meshData.addTriangle(indices);
    }
}

void Cube::updateMesh() const
{
    meshData.init(0, 0);
    MeshData scratch;
    int corner[8];
    for (int i = 0; i < 8; ++i)
        corner[i] = scratch.addVertex(
            (i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);

    // Arguments per face in face-index order; every face winds counter-clockwise from outside.
    const int faceCorners[6][4] = {
        {3, 1, 0, 2}, // bottom
        {0, 1, 5, 4}, // front
        {1, 3, 7, 5}, // right
        {3, 2, 6, 7}, // back
        {2, 0, 4, 6}, // left
        {4, 5, 7, 6}, // top
    };
    for (int face = 0; face < 6; ++face) {
        if (!faceEnabled[face])
            continue;
        const int *c = faceCorners[face];
        fillFace(corner[c[0]], corner[c[1]], corner[c[2]], corner[c[3]], scratch);
    }
    copyFaces(scratch);
    meshData.fillNormals();

    // A cross-shaped atlas in a 4 x 4 grid of cells: back (1, 0), bottom (1, 1), left (0, 2),
    // front (1, 2), right (2, 2), top (1, 3).
    Facetry::SharedPointer<Facetry::Mesh> &mesh = meshData.meshPtr();
    for (int f = 0; f < mesh->faceCount(); ++f) {
        const Facetry::Vec3 normal = mesh->faceNormal(f);
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
        for (int k = 0; k < face.vertexCount(); ++k) {
            const int index = face.v(k).idx();
            const VAZevir::Point p = meshData.vertex(index);
            float u;
            float v;
            // The face normal picks the cell, because merged vertices belong to several faces.
            // Corner (0.5, 0.5, 0.5) gets (0.75, 0.75) on the right face but (0.5, 1) on the top,
            // so coordinates are stored per vertex and face. Within one axis the sign of the
            // vertex coordinate tells the two opposite faces apart.
            if (std::fabs(normal[0]) > 0.1f) {
                u = p.x() > 0.0f ? 2.5f + p.y() : 0.5f - p.y();
                v = 2.5f + p.z();
            } else if (std::fabs(normal[1]) > 0.1f) {
                u = 1.5f + p.x();
                v = p.y() > 0.0f ? 0.5f - p.z() : 2.5f + p.z();
            } else {
                u = 1.5f + p.x();
                v = p.z() > 0.0f ? 3.5f + p.y() : 1.5f - p.y();
            }
            mesh->setVertexTexCoord(index, f, Facetry::Vec3(u * 0.25f, v * 0.25f, 0.0f));
        }
    }
}

} // namespace LTTracer
