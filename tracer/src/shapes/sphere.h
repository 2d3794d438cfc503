#pragma once

// The analytic sphere of radius 0.5 around the origin of its object space (z up), optionally cut
// by a top and a bottom cap (cap values are sines of latitude: a value c cuts at z = 0.5 c) and
// limited to a wedge of azimuth φ = π − atan2(x, y), 0 toward −y and growing through +x. Only the
// spherical band is traced; the cap and opening switches close the cuts in the preview mesh alone.

#include "analyticshape.h"

#include <QCoreApplication>

namespace LTTracer {

// The "Sphere" type of the primitive shape node, also built on its own without a host container.
// Owns nothing beyond the common members of the analytic shapes; its parameters belong to the
// listing container and leave with the sphere (see AnalyticShape).
// Threads: hit, refineHit, calcBox, surfaceArea, sampleDirectional and sample run on many threads
// at once and only read; paramChanged and mesh() run on the interface thread between renders.
class Sphere : public AnalyticShape
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::Sphere)

public:
    // host: the container of the node, or null (then the sphere's own "SphereParams").
    explicit Sphere(VAZevir::IParameterContainer *host);
    ~Sphere() override;

    // The near root beyond 3e-4 and nearer than the record when it lies in the kept region
    // (entering flag 1), else the far root under the same conditions (entering flag 0). Does not
    // touch the part index; element is ignored.
    int hit(const VAZevir::Ray &ray, HitRecord &record, int element) const override;
    // Spherical texture coordinates (squeezed when "Squeeze UV:" is on) and tangents: toward the
    // differential rays' meeting points with the tangent plane, else from the normal; tangent 1
    // is negated when tangent 1 x tangent 2 faces along the ray. Returns 0.
    int refineHit(const SolidRay &ray, HitRecord &record) const override;
    // The box of the kept band and wedge; transformed by its eight corners.
    void calcBox(
        VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const override;
    // The zone's area times the wedge's share; under a scaling transform times the ellipsoid
    // factor of Thomsen's approximation.
    float surfaceArea(const VAZevir::AffineTransform *transform) const override;
    // Directions in the cone that holds the whole sphere, seen from the ray's origin; none when
    // the point lies inside or nearly on the sphere (0). Returns count otherwise.
    int sampleDirectional(const VAZevir::Ray &ray, int count, DirShapeSample *samples,
        VAZevir::UniformRandomGen &random) const override;
    // count radial rays from points uniform on the sphere of radius 0.55. Returns count.
    int sample(int count, VAZevir::Ray *rays, VAZevir::UniformRandomGen &random) const override;

    // The change handler: ignores names without the prefix "sphere"; null means all changed.
    void paramChanged(VAZevir::Parameter *p);

protected:
    void updateMesh() const override;

private:
    // True when the point of the sphere lies between the caps and inside the wedge.
    bool inRegion(const VAZevir::Point &p) const;

    float topCap;
    float bottomCap;
    int topCapEnable;
    int botCapEnable;
    int openingEnable;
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
