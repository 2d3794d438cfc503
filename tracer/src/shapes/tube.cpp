/*
 * Traces, light-samples and tessellates a z-aligned cylinder of radius 0.5 that may carry a hole
 * and a wedge cut. The constructor binds the parameters to members, and paramChanged turns those
 * into radians, squared radii, the end direction and the sampling table that the other methods
 * read. A trace runs in two steps: hit shrinks record.distance surface by surface and notes the
 * winning face, then refineHit uses that face and point for tangents and texture coordinates.
 * Sampling picks a surface from the table and then a point on it. The preview mesh is built
 * separately from a profile swept around the axis.
 */
#include "tube.h"

#include "diskroutines.h"
#include "samplers.h"
#include "tracerecords.h"

#include "ltu_boundingbox.h"
#include "ltu_params_choice.h"
#include "ltu_params_numgroup.h"
#include "ltu_random.h"
#include "ltu_transform.h"

#include <cmath>
#include <vector>

namespace LTTracer {

namespace {

const float Pi = 3.14159265f;
const float DegToRad = 0.017453292f;
const float InvTwoPi = 0.15915494f;
// Wall roots at or before this distance belong to the surface the ray starts from.
const float WallMinDistance = 2e-4f;
// The same for the openings.
const float OpeningMinDistance = 1e-4f;
// Below this inner radius the preview is the solid cylinder.
const float SmallestHole = 1e-4f;
// Texture coordinates of the preview are taken this fraction of the way toward the face's centre.
const float CornerNudge = 0.01f;
// The beginning opening's half-plane direction (toward -y).
const VAZevir::Vector BeginDirection(0.001f, -1.0f, 0.0f);

// atan2 takes x first, so the angle starts at -y and grows through +x: (0, -1) gives Pi - Pi = 0
// and (1, 0) gives Pi - Pi / 2, a quarter turn. The full-wedge test comes first, so a whole tube
// never loses a point to rounding near 2 Pi.
bool inWedge(const VAZevir::Point &p, float wedge)
{
    return wedge >= FullWedgeAngle || Pi - std::atan2(p.x(), p.y()) <= wedge;
}

// u of a point: phi / (2 pi), 0 where the angle is undefined.
float angleU(float x, float y)
{
    const float u = (Pi - std::atan2(x, y)) * InvTwoPi;
    return std::isnan(u) ? 0.0f : u;
}

// The wall of squared radius radiusSq: the near root beyond 2e-4 strictly between the end planes
// (entering), else the far root with the end planes included (leaving).
int cylinderHit(const VAZevir::Ray &ray, HitRecord &record, float radiusSq, float wedge)
{
    const VAZevir::Point &o = ray.origin;
    const VAZevir::Vector &d = ray.direction;
    // The z components drop out, leaving c t^2 + 2 b t + (o.x^2 + o.y^2 - radiusSq) = 0 with b as
    // half the linear coefficient. A ray from x = -2 along +x against radiusSq 0.25 has b = -2, c
    // = 1 and disc = 4 - 3.75 = 0.25, so the roots are 1.5 and 2.5.
    const float b = d.x() * o.x() + d.y() * o.y();
    const float c = d.x() * d.x() + d.y() * d.y();
    const float disc = b * b - c * (o.x() * o.x() + o.y() * o.y() - radiusSq);
    // A ray parallel to the axis has c = 0 and disc = 0, so the sign test alone would let it
    // through to a division by zero.
    if (disc < 0.0f || c == 0.0f)
        return 0;
    const float s = std::sqrt(disc);
    const float t1 = (-b - s) / c;
    // The far root is never smaller than the near one, so when the near root is no improvement the
    // whole wall can be dropped. The negated comparison also rejects NaN.
    if (!(t1 < record.distance))
        return 0;
    if (t1 > WallMinDistance) {
        const VAZevir::Point p = ray(t1);
        if (p.z() > -0.5f && p.z() < 0.5f && inWedge(p, wedge)) {
            record.distance = t1;
            record.point = p;
            record.entering = 1;
            return 1;
        }
    }
    // Reached when the near root lies behind the start, or when its point is cut away by an end
    // plane or the wedge. The ray can then still meet the wall from within, as when it comes in
    // through an open top.
    const float t2 = (s - b) / c;
    if (!(t2 < record.distance) || !(t2 > WallMinDistance))
        return 0;
    const VAZevir::Point p = ray(t2);
    if (p.z() < -0.5f || p.z() > 0.5f || !inWedge(p, wedge))
        return 0;
    record.distance = t2;
    record.point = p;
    record.entering = 0;
    return 1;
}

// The rectangle of the half-plane through the z axis toward n, between the squared radii
// minRadiusSq and 0.25 (both excluded) and strictly between the end planes.
int verticalRectangleHit(
    const VAZevir::Ray &ray, HitRecord &record, float minRadiusSq, const VAZevir::Vector &n)
{
    const VAZevir::Point &o = ray.origin;
    const VAZevir::Vector &d = ray.direction;
    // Solves n.y * x - n.x * y = 0 along the ray, the plane that holds both the z axis and n. A
    // ray parallel to the plane divides by zero and yields an infinity or NaN, which the negated
    // range test below turns into a miss.
    const float t = (n.y() * o.x() - n.x() * o.y()) / (n.x() * d.y() - n.y() * d.x());
    if (!(t > OpeningMinDistance && t < record.distance))
        return 0;
    const VAZevir::Point p = ray(t);
    const float r2 = p.x() * p.x() + p.y() * p.y();
    // The plane extends to both sides of the axis; the last condition keeps the side n points to.
    // Without it the opening would also appear mirrored across the axis. The entering flag is left
    // as it was.
    if (!(p.z() > -0.5f && p.z() < 0.5f) || !(r2 > minRadiusSq && r2 < 0.25f)
        || !(n.x() * p.x() + n.y() * p.y() > 0.0f))
        return 0;
    record.distance = t;
    record.point = p;
    return 1;
}

// Keeps the rule that the cross product of the two tangents points against the ray. Negating one
// tangent reverses the product while both still span the same plane.
void flipToFaceTheRay(const SolidRay &ray, HitRecord &record)
{
    if (VAZevir::dotProduct(
            VAZevir::crossProduct(record.tangents[0], record.tangents[1]), ray.direction)
        > 0.0f)
        record.tangents[0] = -record.tangents[0];
}

void cylinderRefineHit(const SolidRay &ray, HitRecord &record)
{
    const VAZevir::Point &p = record.point;
    if (ray.hasNeighbours) {
        for (int k = 0; k < 2; ++k) {
            const VAZevir::Ray &n = ray.neighbours[k];
            // Meets the neighbouring ray with the tangent plane at p, whose normal is (p.x, p.y,
            // 0). The normal needs no unit length because its scale cancels in the quotient. A
            // neighbour that misses the wall itself still gets a usable point, since only the
            // plane is intersected; a neighbour parallel to that plane would divide by zero.
            const float t = (p.x() * (p.x() - n.origin.x()) + p.y() * (p.y() - n.origin.y()))
                / (p.x() * n.direction.x() + p.y() * n.direction.y());
            record.tangents[k] = VAZevir::Vector(p, n(t));
        }
        flipToFaceTheRay(ray, record);
    } else {
        const VAZevir::Vector &d = ray.direction;
        // The sign does here what flipToFaceTheRay does in the other branch. With z component s,
        // the cross product is (-s p.x, -s p.y, 0): a ray heading inward takes s = -1 and gets the
        // outward normal, a ray heading outward takes s = 1 and gets the inward one.
        record.tangents[0].set(0.0f, 0.0f, d.x() * p.x() + d.y() * p.y() < 0.0f ? -1.0f : 1.0f);
        record.tangents[1].set(-p.y(), p.x(), 0.0f);
    }
    record.u = angleU(p.x(), p.y());
    record.v = p.z() + 0.5f;
}

} // namespace

// The parameters receive the addresses of members, so the initial values above must be in place
// before they are added. The pointers kept from addParam and the helpers are dereferenced later by
// paramChanged and steps.
Tube::Tube(VAZevir::IParameterContainer *host)
    : AnalyticShape(host, QStringLiteral("Tube"), QStringLiteral("tube"), true)
    , surfaceEnabled {1, 1, 1, 1, 1, 1}
    , insideParam(nullptr)
    , openBeginParam(nullptr)
    , openEndParam(nullptr)
    , endDirection(0.0f, 1.0f, 0.0f)
    , innerRadius(0.0f)
    , innerSq4(0.0f)
    , wedgeAngle(360.0f)
    , wedgeRad(360.0f * DegToRad)
    , squeezeUV(0)
    , squeezeParam(nullptr)
    , uScale(1.0f)
    , sampleCdf {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}
    , sampleWeight {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}
    , sampleArea(0.0f)
    , useQuads(1)
    , angularSteps(20)
    , heightSteps(4)
    , radialSteps(1)
    , angularParam(nullptr)
    , heightParam(nullptr)
    , radialParam(nullptr)
{
    VAZevir::IParameterContainer *c = listingContainer();
    addParam(new VAZevir::GroupBoxParameter(QStringLiteral("tubeBox"), tr("Tube"), c, 1, false));
    addParam(new VAZevir::NumGroupParameter<float>(QStringLiteral("tubeInnerRadius"),
        tr("Inner Radius:"), c, &innerRadius, 1, 0.0f, 0.999f, 0.0f, true, 1));
    addWedgeAngle(QStringLiteral("tubeWedgeAngle"), &wedgeAngle);
    squeezeParam = addSqueezeUV(QStringLiteral("tubeSqueezeUV"), &squeezeUV);
    addParam(new VAZevir::GroupBoxParameter(
        QStringLiteral("tubeBoxFaces"), tr("Tube Surfaces"), c, 1, false));
    addParam(new VAZevir::NumGroupParameter<int>(QStringLiteral("tubeFaceOutside"), tr("Outside:"),
        c, &surfaceEnabled[Outside], 1, 0, 1, 1, false, 1));
    insideParam = addParam(new VAZevir::NumGroupParameter<int>(QStringLiteral("tubeFaceInside"),
        tr("Inside:"), c, &surfaceEnabled[Inside], 1, 0, 1, 1, false, 1));
    addParam(new VAZevir::NumGroupParameter<int>(
        QStringLiteral("tubeFaceTop"), tr("Top:"), c, &surfaceEnabled[Top], 1, 0, 1, 1, false, 1));
    addParam(new VAZevir::NumGroupParameter<int>(QStringLiteral("tubeFaceBottom"), tr("Bottom:"), c,
        &surfaceEnabled[Bottom], 1, 0, 1, 1, false, 1));
    openBeginParam = addParam(new VAZevir::NumGroupParameter<int>(QStringLiteral("tubeFaceOpenBeg"),
        tr("Opening Beginning:"), c, &surfaceEnabled[OpenBegin], 1, 0, 1, 1, true, 1));
    openEndParam = addParam(new VAZevir::NumGroupParameter<int>(QStringLiteral("tubeFaceOpenEnd"),
        tr("Opening End:"), c, &surfaceEnabled[OpenEnd], 1, 0, 1, 1, true, 1));
    addTessellationBox(QStringLiteral("tubeTesselBox"), tr("Tube Tessellation"),
        QStringLiteral("tubeTesselQuad"), &useQuads);
    angularParam = addTessellationCount(
        QStringLiteral("tubeTesselAngular"), tr("Angular:"), &angularSteps, 3, 200, 20);
    heightParam = addTessellationCount(
        QStringLiteral("tubeTesselHeight"), tr("Height:"), &heightSteps, 1, 100, 4);
    radialParam = addTessellationCount(
        QStringLiteral("tubeTesselRadial"), tr("Radial:"), &radialSteps, 1, 50, 1);

    // The null call must come last: it derives every dependent value and reads the display flags
    // of parameters that have to exist by then.
    listenToChanges(this);
    paramChanged(nullptr);
}

Tube::~Tube() = default;

// The blocks run in dependency order: angle and radius values first, then the display flags that
// rest on them, then the sampler, which reads wedgeRad and innerSq4.
void Tube::paramChanged(VAZevir::Parameter *p)
{
    if (!concerns(p, QStringLiteral("tube")))
        return;
    // Done for each tube parameter, tessellation counts and UV squeezing included, since they all
    // shape the preview.
    meshValid = false;
    const bool wedgeChanged = !p || p->named(QStringLiteral("tubeWedgeAngle"));
    const bool innerChanged = !p || p->named(QStringLiteral("tubeInnerRadius"));
    if (wedgeChanged) {
        wedgeRad = wedgeAngle * DegToRad;
        // Stretches u so that the sector's end reaches 1: a wedge of 90 degrees gives 4, and its
        // last angle has u = 0.25 before scaling.
        uScale = 360.0f / wedgeAngle;
        // The end direction is refreshed only for a cut tube. At 360 degrees it keeps its previous
        // value, which hit does not use because it skips the openings.
        const bool cut = wedgeAngle < 360.0f;
        showActive(squeezeParam, cut);
        showActive(openBeginParam, cut);
        showActive(openEndParam, cut);
        if (cut)
            endDirection.set(std::sin(wedgeRad), -std::cos(wedgeRad), 0.0f);
    }
    if (innerChanged) {
        // This is the squared inner radius in object units: a fraction of 0.5 means a radius of
        // 0.25, and 0.25 * 0.5 * 0.5 = 0.0625.
        innerSq4 = 0.25f * innerRadius * innerRadius;
        showActive(insideParam, innerRadius > 0.0f);
    }
    // p->name() is reached only with a non-null p, because a null p has already set both flags.
    if (wedgeChanged || innerChanged || p->name().startsWith(QStringLiteral("tubeFace"))) {
        const bool outer = surfaceEnabled[Outside] != 0;
        const bool inner = surfaceEnabled[Inside] != 0;
        const bool top = surfaceEnabled[Top] != 0;
        const bool bottom = surfaceEnabled[Bottom] != 0;
        const bool openCut = wedgeAngle < 360.0f
            && (surfaceEnabled[OpenBegin] != 0 || surfaceEnabled[OpenEnd] != 0);
        // Read after the block above has updated the flag, so a hole that has just been closed
        // counts here at once.
        const bool insideActive = (insideParam->displayFlags() & 1) != 0;
        // A count is shown as active only while some surface uses it. This reaches the mesh as
        // well, since steps treats an inactive count as 1.
        showActive(angularParam, top || bottom || outer || (inner && insideActive));
        showActive(radialParam, top || bottom || openCut);
        showActive(heightParam, outer || inner || openCut);
        updateSampler();
    }
}

// A full turn without a hole gives areas of 3.1416 for the outer wall and 0.7854 for each cap,
// 4.7124 in all. The thresholds become 0.667 for the outer wall, 0.833 for the top and 1.001 for
// the bottom, while the inner wall's slot stays 0 and is passed over.
void Tube::updateSampler()
{
    // The area of each sampled surface over the sector: a wall of radius rho and height 1 has
    // wedge rho, a ring 0.5 wedge (0.25 - (0.5 i)^2). The inner wall exists only with a hole.
    float area[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (surfaceEnabled[Outside])
        area[Outside] = 0.5f * wedgeRad;
    if (surfaceEnabled[Inside] && innerRadius > 0.0f)
        area[Inside] = 0.5f * innerRadius * wedgeRad;
    const float ring = 0.5f * wedgeRad * (0.25f - innerSq4);
    if (surfaceEnabled[Top])
        area[Top] = ring;
    if (surfaceEnabled[Bottom])
        area[Bottom] = ring;

    sampleArea = area[0] + area[1] + area[2] + area[3];
    // The slots of the openings are cleared too and never filled, which keeps them out of the
    // selection.
    for (int k = 0; k < 6; ++k) {
        sampleCdf[k] = 0.0f;
        sampleWeight[k] = 0.0f;
    }
    // With nothing to sample the table stays zero; going on would divide by zero and index slot -1
    // below.
    if (!(sampleArea > 0.0f))
        return;
    float sum = 0.0f;
    int last = -1;
    for (int k = 0; k < 4; ++k) {
        if (!(area[k] > 0.0f))
            continue;
        sum += area[k] / sampleArea;
        sampleCdf[k] = sum;
        // The surface's area over its selection probability area / sampleArea.
        sampleWeight[k] = sampleArea;
        last = k;
    }
    // The running sum may round to slightly less than 1. Raising the last threshold above 1 keeps
    // a random number close to 1 from falling past it.
    sampleCdf[last] = 1.001f;
}

// Each accepted hit lowers record.distance, which becomes the limit for the next surface. The face
// written last is therefore the nearest one, and the order of the tests does not decide between
// surfaces at different distances.
int Tube::hit(const VAZevir::Ray &ray, HitRecord &record, int element) const
{
    Q_UNUSED(element)
    int result = 0;
    if (surfaceEnabled[Outside] && cylinderHit(ray, record, 0.25f, wedgeRad)) {
        record.face = Outside;
        result = 1;
    }
    // The radius test is needed even with the switch on: without a hole the wall would shrink to
    // the axis itself.
    if (surfaceEnabled[Inside] && innerRadius > 0.0f
        && cylinderHit(ray, record, innerSq4, wedgeRad)) {
        record.face = Inside;
        result = 1;
    }
    if (surfaceEnabled[Top] && diskHit(ray, record, 0.5f, 0.25f, innerSq4, wedgeRad)) {
        record.face = Top;
        result = 1;
    }
    if (surfaceEnabled[Bottom] && diskHit(ray, record, -0.5f, 0.25f, innerSq4, wedgeRad)) {
        record.face = Bottom;
        result = 1;
    }
    if (wedgeAngle < 360.0f) {
        if (surfaceEnabled[OpenBegin]
            && verticalRectangleHit(ray, record, innerSq4, BeginDirection)) {
            record.face = OpenBegin;
            result = 1;
        }
        if (surfaceEnabled[OpenEnd] && verticalRectangleHit(ray, record, innerSq4, endDirection)) {
            record.face = OpenEnd;
            result = 1;
        }
    }
    return result;
}

// Relies on the face and point that hit stored in the record. The squeeze comes after the switch
// so that it applies to every kind of surface.
int Tube::refineHit(const SolidRay &ray, HitRecord &record) const
{
    const VAZevir::Point &p = record.point;
    switch (record.face) {
    case Outside:
    case Inside:
        cylinderRefineHit(ray, record);
        break;
    case Top:
    case Bottom:
        // Only v is replaced here, giving 1 on the top and 0 on the bottom; the rest stays as
        // diskRefineHit left it.
        diskRefineHit(ray, record, 0.5f);
        record.v = p.z() + 0.5f;
        break;
    default: {
        const bool begin = record.face == OpenBegin;
        record.u = angleU(p.x(), p.y());
        record.v = p.z() + 0.5f;
        if (ray.hasNeighbours) {
            const VAZevir::Vector &n = endDirection;
            for (int k = 0; k < 2; ++k) {
                const VAZevir::Ray &r = ray.neighbours[k];
                // The beginning lies in the plane x = 0, so its quotient is short. The end uses
                // the same plane equation as verticalRectangleHit, applied to the neighbouring
                // ray.
                const float t = begin ? -r.origin.x() / r.direction.x()
                                      : (n.y() * r.origin.x() - n.x() * r.origin.y())
                        / (n.x() * r.direction.y() - n.y() * r.direction.x());
                record.tangents[k] = VAZevir::Vector(p, r(t));
            }
        } else {
            // Without neighbours the tangents are the two edges of the rectangle, up the axis and
            // outward from it. Their order does not settle which side faces the ray; the flip
            // below does.
            record.tangents[0].set(0.0f, 0.0f, 1.0f);
            if (begin)
                record.tangents[1].set(0.0f, -1.0f, 0.0f);
            else
                record.tangents[1] = endDirection;
        }
        flipToFaceTheRay(ray, record);
        break;
    }
    }
    if (squeezeUV)
        record.u *= uScale;
    return 0;
}

void Tube::calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const
{
    float xMin = -0.5f;
    float yMax = 0.5f;
    // The sector starts at -y and grows through +x, so up to half a turn it stays at x >= 0 and up
    // to a quarter turn also at y <= 0. A wedge of 120 degrees gives x from 0 to 0.5 and y from
    // -0.5 to 0.5.
    if (wedgeAngle <= 180.0f)
        xMin = 0.0f;
    if (wedgeAngle <= 90.0f)
        yMax = 0.0f;
    box.reset();
    // The bits of the counter choose x, y and z. All eight corners are transformed because under a
    // rotation any of them can become an extreme.
    for (int corner = 0; corner < 8; ++corner) {
        VAZevir::Point p(
            (corner & 1) ? 0.5f : xMin, (corner & 2) ? yMax : -0.5f, (corner & 4) ? 0.5f : -0.5f);
        if (transform)
            transform->toWorld(p);
        box += p;
    }
}

float Tube::surfaceArea(const VAZevir::AffineTransform *transform) const
{
    if (!transform || !transform->scaled)
        return sampleArea;
    const VAZevir::Vector cx = transform->toWorld(VAZevir::Vector(1.0f, 0.0f, 0.0f));
    const VAZevir::Vector cy = transform->toWorld(VAZevir::Vector(0.0f, 1.0f, 0.0f));
    const VAZevir::Vector cz = transform->toWorld(VAZevir::Vector(0.0f, 0.0f, 1.0f));
    const float a = 0.5f * cx.magnitude();
    const float b = 0.5f * cy.magnitude();
    const float h = cz.magnitude();
    // This is the ellipse perimeter without its factor Pi, which 0.5 * wedgeRad supplies below for
    // a full turn. With a = b = 0.5 it is 3 - sqrt(2.5 + 1.5) = 1, and 1 * Pi is the circumference
    // of the unscaled tube.
    const float perimeter = 3.0f * (a + b) - std::sqrt(10.0f * a * b + 3.0f * (a * a + b * b));
    float area = 0.0f;
    if (surfaceEnabled[Outside])
        area += h * perimeter;
    if (surfaceEnabled[Inside] && innerRadius > 0.0f)
        area += h * innerRadius * perimeter;
    // An elliptic ring: pi a b (1 - i^2) over the whole turn.
    const float ring = a * b * (1.0f - innerRadius * innerRadius);
    if (surfaceEnabled[Top])
        area += ring;
    if (surfaceEnabled[Bottom])
        area += ring;
    area *= 0.5f * wedgeRad;
    if (wedgeAngle < 360.0f) {
        if (surfaceEnabled[OpenBegin])
            area += 0.5f * (1.0f - innerRadius);
        if (surfaceEnabled[OpenEnd])
            area += 0.5f * (1.0f - innerRadius);
    }
    return area;
}

// Skipping zero weights matters because an unsampled slot has threshold 0 and no area. The result
// is -1 only when no surface is sampled, a case sampleDirectional and sample rule out before they
// get here.
int Tube::chooseSurface(float x) const
{
    int last = -1;
    for (int k = 0; k < 4; ++k) {
        if (!(sampleWeight[k] > 0.0f))
            continue;
        if (x < sampleCdf[k])
            return k;
        last = k;
    }
    return last;
}

// The angle is the wedge angle used throughout, so (sin a, -cos a) starts at -y. The inner wall's
// normal points toward the axis and has a fixed factor of 0.5 rather than r, so its length does
// not shrink with the hole.
VAZevir::Point Tube::surfacePoint(int k, float a, float s, VAZevir::Vector *normal) const
{
    const float sine = std::sin(a);
    const float cosine = std::cos(a);
    switch (k) {
    case Outside:
        *normal = VAZevir::Vector(0.5f * sine, -0.5f * cosine, 0.0f);
        return VAZevir::Point(0.5f * sine, -0.5f * cosine, s - 0.5f);
    case Inside: {
        const float r = 0.5f * innerRadius;
        *normal = VAZevir::Vector(-0.5f * sine, 0.5f * cosine, 0.0f);
        return VAZevir::Point(r * sine, -r * cosine, s - 0.5f);
    }
    default: {
        // The disk routines spread s over the whole disk as radius 0.5 sqrt(s); handing them
        // i^2 + s (1 - i^2) spreads the points evenly over the ring instead.
        const float height = k == Top ? 0.5f : -0.5f;
        // With an inner radius of 0.5, s = 0 maps to 0.25 and radius 0.25, s = 1 maps to 1 and
        // radius 0.5, and s = 0.5 maps to 0.625 and radius about 0.395, which splits the ring into
        // two equal areas.
        const float i2 = innerRadius * innerRadius;
        VAZevir::Ray ray;
        sampleDisk(ray, height, a, i2 + s * (1.0f - i2));
        *normal = ray.direction;
        return ray.origin;
    }
    }
}

int Tube::stratifiedPoint(int i, float r1, float r2, VAZevir::UniformRandomGen &random,
    VAZevir::Point *point, VAZevir::Vector *normal) const
{
    float table[1][2];
    // First and last index are both i because the table has a single row. The callers pass the
    // same shifts for the whole run; fresh ones per point would break the stratification between
    // the points.
    Sampler2D::getSamples(table, i, i, r1, r2);
    const float a = table[0][0] * wedgeRad;
    // The surface comes from its own random number, so the position pair stays independent of the
    // choice and is never rescaled.
    const int k = chooseSurface(random.get());
    *point = surfacePoint(k, a, table[0][1], normal);
    return k;
}

int Tube::sampleDirectional(const VAZevir::Ray &ray, int count, DirShapeSample *samples,
    VAZevir::UniformRandomGen &random) const
{
    if (!(sampleArea > 0.0f))
        return 0;
    // Drawn once per call, ahead of the loop, and shared by all its points. Each point then takes
    // one more number for its surface.
    const float r1 = random.get();
    const float r2 = random.get();
    for (int i = 0; i < count; ++i) {
        VAZevir::Point p;
        VAZevir::Vector normal;
        const int k = stratifiedPoint(i, r1, r2, random, &p, &normal);
        DirShapeSample &sample = samples[i];
        // The direction is left unnormalised and spans the whole way from the receiver to the
        // point, so distance 1 along it ends exactly on the surface.
        sample.distance = 1.0f;
        sample.direction = VAZevir::Vector(ray.origin, p);
        // A point behind the receiving plane keeps its place in the array with weight 0, so the
        // count returned stays equal to the count asked for. The weight contains no cosine or
        // distance falloff.
        sample.weight
            = VAZevir::dotProduct(sample.direction, ray.direction) > 0.0f ? sampleWeight[k] : 0.0f;
    }
    return count;
}

int Tube::sample(int count, VAZevir::Ray *rays, VAZevir::UniformRandomGen &random) const
{
    // The early return leaves the rays untouched and takes no numbers from the generator.
    if (!(sampleArea > 0.0f))
        return 0;
    const float r1 = random.get();
    const float r2 = random.get();
    for (int i = 0; i < count; ++i)
        stratifiedPoint(i, r1, r2, random, &rays[i].origin, &rays[i].direction);
    return count;
}

// The result is at least 1, which the mesh builders need because they divide by it.
int Tube::steps(const VAZevir::Parameter *parameter, int value)
{
    if ((parameter->displayFlags() & 1) == 0)
        return 1;
    return value < 1 ? 1 : value;
}

// Rows run down from z = 0.5 and columns run outward from the inner edge. Border cells reuse the
// vertices of the slice, so the opening joins the walls and rings without duplicate points along
// the cut.
template<typename ProfileVertex>
void Tube::addOpening(
    bool end, int rows, int columns, float innerRadiusOfGrid, ProfileVertex profileVertex) const
{
    const int enabled = surfaceEnabled[end ? OpenEnd : OpenBegin];
    if (!enabled)
        return;
    const int h = rows;
    const int r = columns;
    const float dr = (0.5f - innerRadiusOfGrid) / float(r);
    const int profileSize = 2 * (h + r);
    // grid[C][D]: the border from the profile loop, the interior new.
    std::vector<std::vector<int>> grid(std::size_t(h + 1), std::vector<int>(std::size_t(r + 1)));
    for (int c = 0; c <= h; ++c) {
        for (int d = 0; d <= r; ++d) {
            int vertex;
            // The profile loop runs outward along the top, down the outer wall, inward along the
            // bottom and up the inner side. With 2 rows and 1 column it has 6 points, and the grid
            // rows become 0 1, 5 2 and 4 3. The order of the tests settles the corners, where two
            // sides meet.
            if (c == 0)
                vertex = profileVertex(d);
            else if (d == r)
                vertex = profileVertex(r + c);
            else if (c == h)
                vertex = profileVertex(h + 2 * r - d);
            else if (d == 0)
                vertex = profileVertex(profileSize - c);
            else {
                const float radius = innerRadiusOfGrid + float(d) * dr;
                const float z = 0.5f - float(c) / float(h);
                if (end)
                    vertex = meshData.addVertex(
                        endDirection.x() * radius, endDirection.y() * radius, z);
                else
                    vertex = meshData.addVertex(0.0f, -radius, z);
            }
            grid[std::size_t(c)][std::size_t(d)] = vertex;
        }
    }
    const bool quads = useQuads != 0;
    auto g = [&grid](int c, int d) { return grid[std::size_t(c)][std::size_t(d)]; };
    for (int c = 0; c < h; ++c) {
        for (int d = 0; d < r; ++d) {
            // The two openings face opposite ways, so their corners are listed in opposite order.
            // That makes the beginning face -x, away from the solid.
            if (end)
                meshData.addFace(quads, g(c, d), g(c, d + 1), g(c + 1, d + 1), g(c + 1, d));
            else
                meshData.addFace(quads, g(c, d), g(c + 1, d), g(c + 1, d + 1), g(c, d + 1));
        }
    }
}

// Vertex k of slice j has index profileSize * j + k. This holds only because updateMesh clears the
// mesh first and all slices are added before addOpening creates its interior vertices.
void Tube::updateMeshTube() const
{
    const int a = steps(angularParam, angularSteps);
    const int h = steps(heightParam, heightSteps);
    const int r = steps(radialParam, radialSteps);
    const bool partial = wedgeAngle < 360.0f;
    // A sector needs a section at both ends, one more than its steps. A full turn reuses slice 0
    // as its end.
    const int slices = partial ? a + 1 : a;
    const float step = wedgeRad / float(a);
    const int profileSize = 2 * (h + r);
    const float ri = 0.5f * innerRadius;
    const float dr = 0.5f * (1.0f - innerRadius) / float(r);
    const bool quads = useQuads != 0;

    // The profile in the plane x = 0 toward -y: (radius, z) per point, a closed loop.
    std::vector<float> radius(static_cast<std::size_t>(profileSize));
    std::vector<float> height(static_cast<std::size_t>(profileSize));
    // Fills top and bottom together, the bottom backwards so that the loop continues inward. With
    // h = 4 and r = 1 the loop has 10 points: 0 and 1 on top, 2 to 4 on the outer wall, 5 and 6 at
    // the bottom, 7 to 9 on the inner wall.
    for (int i = 0; i <= r; ++i) {
        radius[std::size_t(i)] = ri + float(i) * dr;
        height[std::size_t(i)] = 0.5f;
        radius[std::size_t(h + 2 * r - i)] = ri + float(i) * dr;
        height[std::size_t(h + 2 * r - i)] = -0.5f;
    }
    // The corners belong to the rings already, so only points strictly between them are set. In
    // the same example i = 2 also fills point 9, both at z = 0.25.
    for (int i = r + 1; i <= h + r - 1; ++i) {
        const float z = 0.5f - float(i - r) / float(h);
        radius[std::size_t(i)] = 0.5f;
        height[std::size_t(i)] = z;
        radius[std::size_t(profileSize + r - i)] = ri;
        height[std::size_t(profileSize + r - i)] = z;
    }
    for (int j = 0; j < slices; ++j) {
        const float sine = std::sin(float(j) * step);
        const float cosine = std::cos(float(j) * step);
        for (int k = 0; k < profileSize; ++k) {
            const float rho = radius[std::size_t(k)];
            meshData.addVertex(rho * sine, -rho * cosine, height[std::size_t(k)]);
        }
    }

    // The surface of profile edge k (from point k - 1 to k; edge profileSize closes the loop).
    auto edgeSurface = [h, r](int k) {
        if (k <= r)
            return int(Top);
        if (k <= h + r)
            return int(Outside);
        if (k <= h + 2 * r)
            return int(Bottom);
        return int(Inside);
    };
    auto sweep = [&](int previous, int current) {
        for (int k = 1; k < profileSize; ++k) {
            if (surfaceEnabled[edgeSurface(k)])
                meshData.addFace(
                    quads, previous + k - 1, previous + k, current + k, current + k - 1);
        }
        // The closing edge returns to point 0 of the same slice. Carrying on with k = profileSize
        // in the loop above would run into the next slice's vertices.
        if (surfaceEnabled[Inside])
            meshData.addFace(
                quads, previous + profileSize - 1, previous, current, current + profileSize - 1);
    };
    for (int j = 1; j < slices; ++j)
        sweep(profileSize * (j - 1), profileSize * j);
    if (!partial) {
        sweep(profileSize * (a - 1), 0);
        return;
    }
    // The beginning rests on slice 0, where profile and vertex numbers agree; the end rests on the
    // last slice and needs its offset.
    addOpening(false, h, r, ri, [](int k) { return k; });
    const int lastSlice = profileSize * a;
    addOpening(true, h, r, ri, [lastSlice](int k) { return lastSlice + k; });
}

// Points on the axis coincide for every angle, so they are stored once, with slice 0. Later slices
// hold only the points from 1 to bottomCentre - 1, which is why their stride is perSlice and not
// profileSize.
void Tube::updateMeshCylinder() const
{
    const int a = steps(angularParam, angularSteps);
    const int h = steps(heightParam, heightSteps);
    const int r = steps(radialParam, radialSteps);
    const bool partial = wedgeAngle < 360.0f;
    const int slices = partial ? a + 1 : a;
    const float step = wedgeRad / float(a);
    const int bottomCentre = h + 2 * r;
    // The axis points between the two centres are needed only by the openings, so a full turn ends
    // its profile at the bottom centre.
    const int profileSize = partial ? 2 * (h + r) : h + 2 * r + 1;
    const int perSlice = h + 2 * r - 1;
    const float dr = 0.5f / float(r);
    const bool quads = useQuads != 0;

    // Profile point k: (radius, z).
    auto profilePoint = [&](int k, float &rho, float &z) {
        if (k <= r) {
            rho = float(k) * dr;
            z = 0.5f;
        } else if (k < h + r) {
            rho = 0.5f;
            z = 0.5f - float(k - r) / float(h);
        } else if (k <= bottomCentre) {
            rho = float(bottomCentre - k) * dr;
            z = -0.5f;
        } else {
            // The axis points of a partial wedge, going up.
            rho = 0.0f;
            z = 0.5f - float(2 * (h + r) - k) / float(h);
        }
    };
    // Centres and axis points are shared by every slice.
    auto index = [&](int j, int k) {
        // With h = 4, r = 1 and a partial wedge, slice 0 takes indices 0 to 9 and later slices
        // take 5 each: point 1 is vertex 10 in slice 1 and 15 in slice 2. The vertex loop below
        // must add them in just this order.
        if (j == 0 || k == 0 || k >= bottomCentre)
            return k;
        return profileSize + perSlice * (j - 1) + k - 1;
    };
    for (int j = 0; j < slices; ++j) {
        const float sine = std::sin(float(j) * step);
        const float cosine = std::cos(float(j) * step);
        const int first = j == 0 ? 0 : 1;
        const int last = j == 0 ? profileSize - 1 : bottomCentre - 1;
        for (int k = first; k <= last; ++k) {
            float rho;
            float z;
            profilePoint(k, rho, z);
            meshData.addVertex(rho * sine, -rho * cosine, z);
        }
    }

    auto edgeSurface = [h, r](int k) {
        if (k <= r)
            return int(Top);
        if (k <= h + r)
            return int(Outside);
        return int(Bottom);
    };
    auto sweep = [&](int previous, int current) {
        // The first and last profile edges touch the axis, where both slices share one vertex, so
        // they give triangles. A four-cornered face there would name the same vertex twice.
        if (surfaceEnabled[Top])
            meshData.addTriangle(0, index(previous, 1), index(current, 1));
        for (int k = 2; k <= bottomCentre - 1; ++k) {
            if (surfaceEnabled[edgeSurface(k)])
                meshData.addFace(quads, index(current, k), index(current, k - 1),
                    index(previous, k - 1), index(previous, k));
        }
        if (surfaceEnabled[Bottom])
            meshData.addTriangle(
                bottomCentre, index(current, bottomCentre - 1), index(previous, bottomCentre - 1));
    };
    for (int j = 1; j < slices; ++j)
        sweep(j - 1, j);
    if (!partial) {
        sweep(a - 1, 0);
        return;
    }
    // Column 0 of these grids lies on the axis, so both openings share its vertices. Going through
    // index hides that these are stored only once.
    addOpening(false, h, r, 0.0f, [&index](int k) { return index(0, k); });
    addOpening(true, h, r, 0.0f, [&index, a](int k) { return index(a, k); });
}

// The builders add vertices for switched-off surfaces too, because their index arithmetic needs
// complete slices. The unused ones can go only after all faces exist, and the texture loop runs
// last, on the final vertex and face numbers.
void Tube::updateMesh() const
{
    meshData.clear();
    // The threshold concerns the preview alone: hit tests the inner wall for any inner radius
    // above 0.
    if (innerRadius > SmallestHole)
        updateMeshTube();
    else
        updateMeshCylinder();
    Facetry::SharedPointer<Facetry::Mesh> &mesh = meshData.meshPtr();
    mesh->deleteIsolatedVertices();
    meshData.collectGarbage();
    meshData.fillNormals();

    const int faceCount = mesh->faceCount();
    for (int f = 0; f < faceCount; ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh->face(f);
        const int corners = face.vertexCount();
        // A face without corners has no centre, and the average below would divide by zero.
        if (corners <= 0)
            continue;
        Facetry::Vec3 centre(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < corners; ++k)
            centre = centre + mesh->vertex(face.v(k));
        centre = centre * (1.0f / float(corners));
        for (int k = 0; k < corners; ++k) {
            // A vertex at angle 0 belongs to both the first and the last slice of a full turn. The
            // nudge moves it to the side of its face: with 20 steps it shifts by about 0.09
            // degrees, so u is about 0.00025 in the first slice and 0.99975 in the last. For a cap
            // triangle it also moves the centre vertex off the axis, where it has no angle of its
            // own.
            const Facetry::Vec3 p = mesh->vertex(face.v(k));
            const Facetry::Vec3 q = p + (centre - p) * CornerNudge;
            float u = (Pi - std::atan2(q.x(), q.y())) * InvTwoPi;
            if (squeezeUV)
                u *= uScale;
            // Stored per face and vertex, since a single value per vertex could not hold both ends
            // of the seam.
            mesh->setVertexTexCoord(face.v(k).idx(), f, Facetry::Vec3(u, q.z() + 0.5f, 0.0f));
        }
    }
}

} // namespace LTTracer
