#pragma once

// The analytic unit cube: corners at ±0.5 on every axis of its object space (z up). Each of the six
// faces can be hidden on its own; a hidden face is neither hit, drawn nor sampled, so the inside
// shows through the gap. Face index (also the part index of a hit): 0 bottom (z = −0.5), 1 front
// (y = −0.5), 2 right (x = +0.5), 3 back (y = +0.5), 4 left (x = −0.5), 5 top (z = +0.5).

#include "analyticshape.h"

#include <QCoreApplication>

namespace LTTracer {

// The "Cube" type of the primitive shape node. Owns nothing beyond the common members of the
// analytic shapes; its parameters belong to the listing container and leave with the cube (see
// AnalyticShape).
// Threads: hit, refineHit, calcBox, surfaceArea, sampleDirectional and sample read only the face
// switches and run on many threads at once; paramChanged and mesh() run on the interface thread
// between renders.
class Cube : public AnalyticShape
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::Cube)

public:
    enum Face { Bottom = 0, Front = 1, Right = 2, Back = 3, Left = 4, Top = 5 };

    // host: the container of the node, or null (then the cube's own "CubeParams").
    explicit Cube(VAZevir::IParameterContainer *host);
    ~Cube() override;

    // Slab test: the entry, else the exit beyond 1e-4 and nearer than the record, on an enabled
    // face. Writes the face as the part index; the entering flag is 1 for the entry and 0 for the
    // exit (1 when both coincide). An edge or corner belongs to its x face before y before z.
    int hit(const VAZevir::Ray &ray, HitRecord &record, int element) const override;
    // Per-face texture coordinates over the unit square and tangents (toward the differential
    // rays' meeting points with the face plane, else axis vectors facing the ray). A part index
    // of -1 is first taken from the hit point. Returns 0.
    int refineHit(const SolidRay &ray, HitRecord &record) const override;
    // The whole cube whatever faces are hidden; transformed by its eight corners.
    void calcBox(
        VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const override;
    // The enabled faces' area: their number, or under a scaling transform the lengths of the
    // cross products of the transformed axes that span them.
    float surfaceArea(const VAZevir::AffineTransform *transform) const override;
    // Points uniform on a face chosen by the weights of four probe points per face as seen from
    // the receiving point; returns count, or 0 when no face faces the point.
    int sampleDirectional(const VAZevir::Ray &ray, int count, DirShapeSample *samples,
        VAZevir::UniformRandomGen &random) const override;
    // Rays along the outward normals from points on faces chosen with equal probability; a draw
    // of a hidden face is lost. At most 4 count attempts; returns the rays written.
    int sample(int count, VAZevir::Ray *rays, VAZevir::UniformRandomGen &random) const override;

    // The change handler: any parameter named "cube..." (or null) makes the mesh stale.
    void paramChanged(VAZevir::Parameter *p);

protected:
    void updateMesh() const override;

private:
    // The (n + 1)² grid between the edges b→a and c→d (corner vertices of the scratch builder)
    // into the scratch builder, as quads or triangle pairs.
    void fillFace(int a, int b, int c, int d, MeshData &scratch) const;
    // The index of the first vertex of meshData within 0.01 of p, or a new vertex at p.
    int findPoint(const VAZevir::Point &p) const;
    // The scratch builder's faces into meshData, sharing coincident vertices.
    void copyFaces(const MeshData &scratch) const;

    int useQuads;
    int elementsPerFace;
    int faceEnabled[6];
};

} // namespace LTTracer
