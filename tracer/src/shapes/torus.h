#pragma once

// The analytic torus around the z axis of its object space: major radius R and minor radius r
// with r / R the "Radii Ratio:" k and R + r = 0.5, so the ring fills the unit box in x and y. Two
// cap planes z = r · cap · 1.005 may cut the tube from above and below, and a wedge of azimuth
// φ = π − atan2(x, y) (0 toward −y, growing through +x) may keep part of the ring. Only the
// tube's surface is traced, so a cut torus is open; the cap and opening switches close the cuts
// in the preview mesh alone.

#include "analyticshape.h"

#include <QCoreApplication>

namespace LTTracer {

// The "Torus" type of the primitive shape node, also built on its own without a host container.
// Owns nothing beyond the common members of the analytic shapes; its parameters belong to the
// listing container and leave with the torus (see AnalyticShape). It emits no light samples.
// Threads: hit, refineHit, calcBox and surfaceArea run on many threads at once and only read the
// members that paramChanged derives; paramChanged and mesh() run on the interface thread between
// renders.
class Torus : public AnalyticShape
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::Torus)

public:
    // host: the container of the node, or null (then the torus's own "TorusParams").
    explicit Torus(VAZevir::IParameterContainer *host);
    ~Torus() override;

    // The nearest root of the torus quartic beyond 0.01 and nearer than the record that lies
    // between the cap limits (when a cap cuts) and inside the wedge (when it is partial); writes
    // distance and point. Part index and entering flag are left alone; element is ignored.
    int hit(const VAZevir::Ray &ray, HitRecord &record, int element) const override;
    // Tangents around the outward normal (toward the differential rays' meeting points with the
    // tangent plane when the ray carries them), tangent 1 x tangent 2 facing back against the ray;
    // u = φ / 2π, v = (1 + z) / 2, squeezed when "Squeeze UV:" is on. Returns 0.
    int refineHit(const SolidRay &ray, HitRecord &record) const override;
    // (−0.5, −0.5, bottom limit) to (0.5, 0.5, top limit) whatever the wedge; transformed by its
    // eight corners.
    void calcBox(
        VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const override;
    // π²/2 · R · r times (top cap − bottom cap) times the wedge's share of 360 degrees; under a
    // scaling transform times the ellipsoid factor of Thomsen's approximation.
    float surfaceArea(const VAZevir::AffineTransform *transform) const override;

    // The change handler: ignores names without the prefix "torus"; null means all changed.
    void paramChanged(VAZevir::Parameter *p);

protected:
    void updateMesh() const override;

private:
    // u and v of an object-space point, squeezed when the switch is on.
    void textureCoordinates(const VAZevir::Point &p, float &u, float &v) const;
    // The unnormalised outward normal at a point of the surface.
    VAZevir::Vector normalAt(const VAZevir::Point &p) const;

    int sideFace;
    int topFace;
    int bottomFace;
    int openingFace;
    float radiiRatio;
    float majorRadius2;
    float minorRadius2;
    float topCap;
    float topLimit;
    float bottomCap;
    float bottomLimit;
    VAZevir::NumGroupParameter<float> *topCapParam;
    VAZevir::NumGroupParameter<float> *botCapParam;
    float wedgeAngle;
    float wedgeRad;
    int squeezeUV;
    VAZevir::NumGroupParameter<int> *squeezeParam;
    float uScale;
    float vScale;
    float vOffset;
    int useQuads;
    int numFaces;
};

} // namespace LTTracer
