#pragma once

// The analytic tube: a cylinder around z of outer radius 0.5 between z = -0.5 and 0.5, made a
// thick-walled pipe by an inner radius (a fraction of the outer one) and cut to a sector by a wedge
// angle on phi = pi - atan2(x, y) (0 toward -y, growing through +x). Part index of a hit and index
// of its switch: 0 outer wall, 1 inner wall, 2 top ring, 3 bottom ring, 4 the opening at the
// sector's beginning (toward -y), 5 the opening at its end.

#include "analyticshape.h"

#include <QCoreApplication>

namespace LTTracer {

// The "Tube" type of the primitive shape node, also built on its own without a host container.
// Owns nothing beyond the common members of the analytic shapes; its parameters belong to the
// listing container and leave with the tube (see AnalyticShape).
//
// Light sampling draws from the walls and rings that exist and are switched on (the inner wall
// only with an inner radius above 0), each chosen in proportion to its area and spread evenly over
// it, so that every sample weighs that surface's area over the chance of choosing it. The openings
// are traced but not sampled.
// Threads: hit, refineHit, calcBox, surfaceArea, sampleDirectional and sample run on many threads
// at once and only read; paramChanged and mesh() run on the interface thread between renders.
class Tube : public AnalyticShape
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::Tube)

public:
    enum Part { Outside = 0, Inside = 1, Top = 2, Bottom = 3, OpenBegin = 4, OpenEnd = 5 };

    // host: the container of the node, or null (then the tube's own "TubeParams").
    explicit Tube(VAZevir::IParameterContainer *host);
    ~Tube() override;

    // The switched-on surfaces in part order, each taking the hit only when strictly nearer than
    // the record; sets the part index. The walls set the entering flag (1 on the near root, 0 on
    // the far one); the openings exist only below 360 degrees. element is ignored.
    int hit(const VAZevir::Ray &ray, HitRecord &record, int element) const override;
    // Cylindrical texture coordinates (u = phi / (2 pi), v = z + 0.5; u stretched over the sector
    // when "Squeeze UV:" is on) and tangents by the record's part index. Returns 0.
    int refineHit(const SolidRay &ray, HitRecord &record) const override;
    // The quarter, half or whole square of the wedge from z = -0.5 to 0.5; transformed by its
    // eight corners.
    void calcBox(
        VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const override;
    // Without a scaling transform the sampled area (see sampleDirectional). Under one, the walls
    // and rings measured on the transformed cross-section (an ellipse perimeter after Ramanujan),
    // plus the openings switched on.
    float surfaceArea(const VAZevir::AffineTransform *transform) const override;
    // count samples toward ray.origin (receiving normal ray.direction): a surface chosen by area,
    // a point spread evenly on it, distance 1, weight the sampled area (the surface's area over its
    // chance) or 0 for points below the receiving surface. 0 when no sampled surface is on.
    int sampleDirectional(const VAZevir::Ray &ray, int count, DirShapeSample *samples,
        VAZevir::UniformRandomGen &random) const override;
    // count emission rays from points chosen as above, each along its surface's outward normal
    // (length 0.5). 0 when no sampled surface is on.
    int sample(int count, VAZevir::Ray *rays, VAZevir::UniformRandomGen &random) const override;

    // The change handler: ignores names without the prefix "tube"; null means all changed.
    void paramChanged(VAZevir::Parameter *p);

protected:
    // updateMeshTube with a hole above 1e-4, else updateMeshCylinder; then texture coordinates.
    void updateMesh() const override;

private:
    // The pipe's profile swept over the wedge, with its openings.
    void updateMeshTube() const;
    // The solid cylinder, its caps and openings meeting on the axis.
    void updateMeshCylinder() const;
    // The opening grids of both builders: profileVertex(k) is the mesh vertex of profile point k
    // of the slice the opening rests on; innerRadiusOfGrid the radius of column 0.
    template<typename ProfileVertex>
    void addOpening(bool end, int rows, int columns, float innerRadiusOfGrid,
        ProfileVertex profileVertex) const;
    // The sampled surface for the uniform number x: an index of the sampler table.
    int chooseSurface(float x) const;
    // The point of sampled surface k at angle a (radians) and uniform s; its outward normal of
    // length 0.5 into normal.
    VAZevir::Point surfacePoint(int k, float a, float s, VAZevir::Vector *normal) const;
    // The i-th point of a stratified run over the sampled surfaces (r1, r2 the run's shifts): the
    // surface drawn with one more number of random, the point and its normal. Returns the surface.
    int stratifiedPoint(int i, float r1, float r2, VAZevir::UniformRandomGen &random,
        VAZevir::Point *point, VAZevir::Vector *normal) const;
    // Recomputes the sampler table and the sampled area from the switches and the shape.
    void updateSampler();
    // Steps of a tessellation parameter, 1 while it is inactive.
    static int steps(const VAZevir::Parameter *parameter, int value);

    int surfaceEnabled[6];
    VAZevir::Parameter *insideParam;
    VAZevir::Parameter *openBeginParam;
    VAZevir::Parameter *openEndParam;
    VAZevir::Vector endDirection;
    float innerRadius;
    float innerSq4;
    float wedgeAngle;
    float wedgeRad;
    int squeezeUV;
    VAZevir::Parameter *squeezeParam;
    float uScale;
    // Cumulative selection thresholds of the outer wall, inner wall, top and bottom (slots 0 to
    // 3); the last sampled surface's slot is 1.001. sampleWeight holds each surface's area over its
    // selection probability, 0 for a surface that is not sampled.
    float sampleCdf[6];
    float sampleWeight[6];
    float sampleArea;
    int useQuads;
    int angularSteps;
    int heightSteps;
    int radialSteps;
    VAZevir::Parameter *angularParam;
    VAZevir::Parameter *heightParam;
    VAZevir::Parameter *radialParam;
};

} // namespace LTTracer
