#pragma once

// The flat disk primitive: a disk of radius 0.5 in the object plane z = 0, optionally with a hole
// (a ring) and cut down to a sector by a wedge angle.

#include "analyticshape.h"

#include <QCoreApplication>

namespace LTTracer {

// The disk shape. Its list "disk" holds the inner radius (a fraction of the outer radius), the
// wedge angle in degrees, the squeeze-UV switch and the tessellation controls; the change handler
// keeps the values that hits and samples read (radians, squared inner radius, squeeze factors)
// current, so that the render threads never touch a parameter.
//
// Ownership and threads as for every analytic shape (AnalyticShape): the parameters live in the
// listing container and leave it with the shape; hits, refinements, boxes and samples are const
// and run on many render threads at once; changes and mesh() run on the interface thread.
class Disk : public AnalyticShape
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::Disk)

public:
    // host: the container the list "disk" goes to; null for the shape's own "DiskParams".
    explicit Disk(VAZevir::IParameterContainer *host);
    ~Disk() override;

    // The ring sector of the plane z = 0 (diskHit); the face argument is not used. Leaves the part
    // index and the entering flag alone.
    int hit(const VAZevir::Ray &ray, HitRecord &record, int face) const override;
    // diskRefineHit with radius 0.5, then u and v stretched by the squeeze factors when squeeze UV
    // is on. Returns 0.
    int refineHit(const SolidRay &ray, HitRecord &record) const override;
    // The square of the whole outer disk, 2e-6 thick: (+-0.5, +-0.5, +-1e-6), or the box around
    // those eight corners taken to world space. The hole and the wedge never shrink it.
    void calcBox(
        VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const override;
    // The ring sector's area 0.5 W (0.25 - (0.5 i)^2); under a scaling transform times the
    // lengths of the images of the x and y axes.
    float surfaceArea(const VAZevir::AffineTransform *transform) const override;
    // count samples spread evenly over the ring sector (distance 1, direction ending on the
    // point), weighted by the sector's area, 0 for points below the receiving surface. 0 samples
    // for a wedge below 0.001 degrees.
    int sampleDirectional(const VAZevir::Ray &ray, int count, DirShapeSample *samples,
        VAZevir::UniformRandomGen &random) const override;
    // count points spread evenly over the ring sector, each leaving along +z or -z at random.
    int sample(int count, VAZevir::Ray *rays, VAZevir::UniformRandomGen &random) const override;

    // The change handler: ignores parameters whose names do not start with "disk"; null means
    // everything changed.
    void paramChanged(VAZevir::Parameter *p);

protected:
    // The fan (or ring of cells) of "diskNumFaces" segments over the wedge, with normals and
    // per-corner texture coordinates.
    void updateMesh() const override;

private:
    // The point of the ring sector that the pair (a, b) in [0, 1)^2 picks: angle a W, squared
    // radius uniform between the rims.
    VAZevir::Point samplePoint(float a, float b) const;
    // The sector's area in object units.
    float area() const;

    float m_wedgeDegrees;
    float m_wedgeRadians;
    float m_innerRadius;
    float m_innerSquare;
    int m_squeezeUV;
    VAZevir::Parameter *m_squeezeParam;
    float m_uScale;
    float m_vScale;
    int m_quadFaces;
    int m_numFaces;
};

} // namespace LTTracer
