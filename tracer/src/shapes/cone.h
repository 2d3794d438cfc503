#pragma once

// The analytic cone: a base disk of radius 0.5 at z = -0.5 narrowing toward the apex (0, 0, 0.5),
// cut off below the apex by a top cap at height zt = c - 0.5 (c the "Top Cap:" fraction) and kept
// within a wedge of the angle phi = pi - atan2(x, y) (0 toward -y, growing through +x). Part index
// of a hit: 0 flank, 1 top cap, 2 bottom, 3 the opening at the wedge's beginning (the half-plane
// x = 0, y <= 0), 4 the opening at its end. The cone emits no light samples.

#include "analyticshape.h"

#include <QCoreApplication>

namespace LTTracer {

// The flank x^2 + y^2 = 0.25 (0.5 - z)^2 between z = -0.5 and zt = c - 0.5 inside the wedge of
// wedge radians (whole from FullWedgeAngle on). The near root counts beyond 0.0002, nearer than
// the record and strictly between the heights (entering flag 1); otherwise the far root under the
// same conditions, the heights included (entering flag 0). On a hit writes distance, point and
// entering flag and returns 1; else returns 0 with the record untouched. A ray parallel to a
// generating line of the cone misses.
int coneHit(const VAZevir::Ray &ray, HitRecord &record, float topCap, float wedge);
// Shading data of a flank hit: tangents toward the neighbour rays' crossings of the tangent plane
// (else two vectors around the outward normal), tangent 1 negated when tangent 1 x tangent 2 faces
// along the ray; u = phi / (2 pi), v = z + 0.5.
void coneRefineHit(const SolidRay &ray, HitRecord &record);
// The tangents of a hit on the plane with normal normal, as coneRefineHit makes them, and
// v = z + 0.5; u is left to the caller.
void flatPolyRefineHit(const SolidRay &ray, HitRecord &record, const VAZevir::Vector &normal);

// The "Cone" type of the primitive shape node, also built on its own without a host container.
// Owns nothing beyond the common members of the analytic shapes; its parameters belong to the
// listing container and leave with the cone (see AnalyticShape).
// Threads: hit, refineHit, calcBox and surfaceArea run on many threads at once and only read;
// paramChanged and mesh() run on the interface thread between renders.
class Cone : public AnalyticShape
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::Cone)

public:
    enum Part { Flank = 0, TopCap = 1, Bottom = 2, OpeningBegin = 3, OpeningEnd = 4 };

    // host: the container of the node, or null (then the cone's own "ConeParams").
    explicit Cone(VAZevir::IParameterContainer *host);
    ~Cone() override;

    // The shown parts in part order, each taking the hit only when strictly nearer than the record
    // (so on a tie the earlier part keeps it); sets the part index. The openings exist only below
    // 359.9999 degrees and count beyond 0.0001; the disks and openings leave the entering flag
    // alone. element is ignored.
    int hit(const VAZevir::Ray &ray, HitRecord &record, int element) const override;
    // Tangents and texture coordinates by the record's part index (v = z + 0.5 on every part; u 0
    // on the beginning opening and W / 360 on the end opening), squeezed when "Squeeze UV:" is on.
    // Returns 0.
    int refineHit(const SolidRay &ray, HitRecord &record) const override;
    // The axis from the base to the top and the rim points of the sine tables from angle 0 up to
    // and including the first one beyond the wedge, each taken to world space when a transform is
    // given.
    void calcBox(
        VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const override;
    // The flank of the truncated whole cone, pi sqrt(5) (0.25 - r^2), whatever the wedge and the
    // switches; under a scaling transform times the product of the three axis scales.
    float surfaceArea(const VAZevir::AffineTransform *transform) const override;

    // The change handler: ignores names without the prefix "cone"; null means all changed.
    void paramChanged(VAZevir::Parameter *p);

protected:
    // Only the vertices that shown faces use; "Faces:" segments over the wedge.
    void updateMesh() const override;

private:
    int sideFace;
    int topFace;
    int bottomFace;
    int openBegin;
    int openEnd;
    VAZevir::Parameter *topFaceParam;
    VAZevir::Parameter *openBeginParam;
    VAZevir::Parameter *openEndParam;
    float topCap;
    float topRadius;
    float wedgeAngle;
    float wedgeRad;
    int squeezeUV;
    VAZevir::Parameter *squeezeParam;
    float uScale;
    float vScale;
    int useQuads;
    int numFaces;
};

} // namespace LTTracer
