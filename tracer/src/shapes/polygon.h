#pragma once

// The flat polygon primitive in the object plane y = 0: a right triangle, the unit square or the
// unbounded plane, chosen by one list parameter.

#include "analyticshape.h"

#include <QCoreApplication>

namespace LTTracer {

// The polygon shape. Its list "polygon" holds the type (0 triangle, 1 square, 2 plane); it has no
// tessellation settings, and its one-face preview mesh is rebuilt as soon as the type changes.
// Texture coordinates are u = x + 0.5, v = z + 0.5, for hits and preview alike.
//
// The three types have different extents: the triangle (-0.5, 0, -0.5), (0.5, 0, -0.5),
// (-0.5, 0, 0.5) and the square from (-0.5, 0, -0.5) to (0.5, 0, 0.5) are traced as they are; the
// plane is traced without bound for hits nearer than 2000, previewed as the square of side 20 and
// boxed as the square of side 20000.
//
// Ownership and threads as for every analytic shape (AnalyticShape): hits, refinements, boxes and
// samples are const and run on many render threads at once; type changes run on the interface
// thread.
class Polygon : public AnalyticShape
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::Polygon)

public:
    enum Type { Triangle = 0, Square = 1, Plane = 2 };

    // host: the container the list "polygon" goes to; null for the shape's own "PolygonParams".
    explicit Polygon(VAZevir::IParameterContainer *host);
    ~Polygon() override;

    // The polygon's interior (edges excluded; the plane has none) for 0.0001 < t < 2000 and t
    // below the record's distance: writes distance, point, u and v and returns 1. A ray parallel
    // to the plane misses. No part index, no entering flag.
    int hit(const VAZevir::Ray &ray, HitRecord &record, int face) const override;
    // Tangents from the neighbour rays' crossings of y = 0 (tangent 1 negated when their cross
    // product faces along the ray), else (0, 0, +-1) and (1, 0, 0) facing back against the ray.
    // The texture coordinates stay as the hit wrote them. Returns 0.
    int refineHit(const SolidRay &ray, HitRecord &record) const override;
    // The corners' box (half size 0.5, 10000 for the plane), at least 0.0002 thick on every axis.
    void calcBox(
        VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const override;
    // count samples with distance 1 and directions ending on the sampled point: spread evenly over
    // the triangle (weight 0.5) or the square (weight 1); for the plane, over the patch of side
    // e = max(3 |height|, 0.1) centred under or over the receiving point, weight e^2 (the patch's
    // area). No sample is dropped for lying below the receiving surface.
    int sampleDirectional(const VAZevir::Ray &ray, int count, DirShapeSample *samples,
        VAZevir::UniformRandomGen &random) const override;

    // The change handler: rebuilds the preview mesh for null or "polygonType", ignores the rest.
    void paramChanged(VAZevir::Parameter *p);

    int type() const { return m_type; }

protected:
    // One triangle or one quad, wound so that its normal points along -y.
    void updateMesh() const override;

private:
    int m_type;
};

} // namespace LTTracer
