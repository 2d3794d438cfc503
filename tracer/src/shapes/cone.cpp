/*
 * Intersects rays with a wedge-cut, capped cone, shades the hits, bounds the shape and builds its
 * preview mesh. A parameter change reaches paramChanged, which derives the top radius, the wedge
 * in radians and the texture scales that the ray operations and updateMesh then read. In tracing,
 * hit leaves the nearest shown part's index, point and distance in the record; refineHit must come
 * after it, since that index selects the tangents and texture coordinates. The flank uses the same
 * angle and height formulas for rays and for the mesh.
 */
#include "cone.h"

#include "diskroutines.h"
#include "tracerecords.h"
#include "trianglemesh.h"

#include "ltu_boundingbox.h"
#include "ltu_params_choice.h"
#include "ltu_params_numgroup.h"
#include "ltu_sinetables.h"
#include "ltu_transform.h"

#include <algorithm>
#include <cmath>

namespace LTTracer {

namespace {

const float Pi = 3.14159265f;
const float DegToRad = 0.017453292f;
const float InvTwoPi = 0.15915494f;
// Flank roots at or before this distance belong to the surface the ray starts from.
const float FlankMinDistance = 0.0002f;
// The same for the flat openings.
const float OpeningMinDistance = 0.0001f;
// From this top cap on the openings are triangles through the apex.
const float PointedCap = 0.9999f;
// From this wedge (degrees) on the cone is whole: no openings.
const float WholeWedge = 359.9999f;
// A top radius below this makes the preview's top a single point.
const float PointTopRadius = 0.0001f;
// Degrees between two entries of the sine tables.
const float TableStep = 5.625f;
// pi sqrt(5): the flank area of the whole cone over 0.25 - r^2.
const float FlankAreaFactor = 7.024815f;
// Texture coordinates of the preview are taken this fraction of the way toward the face's centre.
const float CornerNudge = 0.01f;

// The angle is 0 toward -y, pi/2 toward +x and 3 pi/2 toward -x, so (-0.5, 0) lies outside a
// half-circle wedge. A full wedge is answered before the arc tangent, so rounding near 2 pi can't
// cut a slit into a whole cone.
bool inWedge(float x, float y, float wedge)
{
    return wedge >= FullWedgeAngle || Pi - std::atan2(x, y) <= wedge;
}

// The tangents toward the neighbour rays' crossings of the plane through the hit point with the
// given normal, else around the normal; tangent 1 x tangent 2 then faces the incoming ray.
void planeTangents(const SolidRay &ray, HitRecord &record, const VAZevir::Vector &normal)
{
    const VAZevir::Point &p = record.point;
    if (ray.hasNeighbours) {
        for (int k = 0; k < 2; ++k) {
            const VAZevir::Ray &n = ray.neighbours[k];
            // Solves normal . (origin + t direction - p) = 0 for the neighbour ray. The length of
            // the normal cancels in the quotient, so callers may pass it unnormalised.
            const float t = VAZevir::dotProduct(normal, VAZevir::Vector(n.origin, p))
                / VAZevir::dotProduct(normal, n.direction);
            record.tangents[k] = VAZevir::Vector(p, n(t));
        }
    } else {
        VAZevir::tangentsFromNormal(normal, record.tangents[0], record.tangents[1]);
    }
    if (VAZevir::dotProduct(
            VAZevir::crossProduct(record.tangents[0], record.tangents[1]), ray.direction)
        > 0.0f)
        record.tangents[0] = -record.tangents[0];
}

// A flat opening (quad, or triangle when cornerCount is 3) taken when it is met beyond the
// openings' minimum distance and nearer than the record.
bool openingHit(
    const VAZevir::Point *corners, int cornerCount, const VAZevir::Ray &ray, HitRecord &record)
{
    float t = 0.0f;
    float beta = 0.0f;
    float gamma = 0.0f;
    int half = 0;
    const int hit = cornerCount == 4
        ? rayQuadHit(corners[0], corners[1], corners[2], corners[3], ray, &t, &beta, &gamma, &half)
        : rayTriangleHit(corners[0], corners[1], corners[2], ray, &t, &beta, &gamma);
    // The negated comparisons also reject a t that is not a number. The record is written only
    // after both tests, so a miss keeps the hit of an earlier part.
    if (!hit || !(t > OpeningMinDistance) || !(t < record.distance))
        return false;
    record.distance = t;
    record.point = ray(t);
    return true;
}

} // namespace

int coneHit(const VAZevir::Ray &ray, HitRecord &record, float topCap, float wedge)
{
    const VAZevir::Point &o = ray.origin;
    const VAZevir::Vector &d = ray.direction;
    const float zt = topCap - 0.5f;
    // Putting the ray into the flank's equation gives a t^2 + 2 h t + k = 0, with above as the
    // origin's depth below the apex. Because h is half the linear coefficient, the roots are (-h -
    // s) / a and (-h + s) / a.
    const float above = 0.5f - o.z();
    const float a = d.x() * d.x() + d.y() * d.y() - 0.25f * d.z() * d.z();
    const float h = o.x() * d.x() + o.y() * d.y() + 0.25f * above * d.z();
    const float k = o.x() * o.x() + o.y() * o.y() - 0.25f * above * above;
    const float disc = h * h - a * k;
    if (disc < 0.0f)
        return 0;
    const float s = std::sqrt(disc);

    // The nearer root when a > 0. For a steep ray a < 0 and it is the farther one, but then only
    // one root can lie below the apex; the other is on the mirrored cone above and fails the
    // height test. Straight down from (0.1, 0, 2), a = -0.25, h = 0.375 and s = 0.05 give t1 = 1.7
    // at z = 0.3, which is entering, and t2 = 1.3 at z = 0.7, which is dropped.
    const float t1 = (-h - s) / a;
    // When a is 0 the quotient is infinite or not a number, so one of these comparisons fails and
    // the ray misses.
    if (t1 > FlankMinDistance && t1 < record.distance) {
        const VAZevir::Point p = ray(t1);
        if (p.z() > -0.5f && p.z() < zt && inWedge(p.x(), p.y(), wedge)) {
            record.distance = t1;
            record.point = p;
            record.entering = 1;
            return 1;
        }
    }
    const float t2 = (s - h) / a;
    if (t2 > FlankMinDistance && t2 < record.distance) {
        const VAZevir::Point p = ray(t2);
        if (p.z() >= -0.5f && p.z() <= zt && inWedge(p.x(), p.y(), wedge)) {
            record.distance = t2;
            record.point = p;
            record.entering = 0;
            return 1;
        }
    }
    return 0;
}

void coneRefineHit(const SolidRay &ray, HitRecord &record)
{
    const VAZevir::Point &p = record.point;
    // Half the gradient of x^2 + y^2 - 0.25 (0.5 - z)^2, pointing outward and up: (0.25, 0, 0.125)
    // at the flank point (0.25, 0, 0).
    planeTangents(ray, record, VAZevir::Vector(p.x(), p.y(), 0.25f * (0.5f - p.z())));
    record.u = (Pi - std::atan2(p.x(), p.y())) * InvTwoPi;
    record.v = p.z() + 0.5f;
}

void flatPolyRefineHit(const SolidRay &ray, HitRecord &record, const VAZevir::Vector &normal)
{
    planeTangents(ray, record, normal);
    record.v = record.point.z() + 0.5f;
}

// The parameters come first, then the listener, then the call with null that computes the derived
// members and the active state of the controls. That call passes the stored parameter pointers to
// showActive, so they must be set before it.
Cone::Cone(VAZevir::IParameterContainer *host)
    : AnalyticShape(host, QStringLiteral("Cone"), QStringLiteral("cone"), true)
    , sideFace(1)
    , topFace(1)
    , bottomFace(1)
    , openBegin(1)
    , openEnd(1)
    , topFaceParam(nullptr)
    , openBeginParam(nullptr)
    , openEndParam(nullptr)
    , topCap(1.0f)
    , topRadius(0.0f)
    , wedgeAngle(360.0f)
    , wedgeRad(360.0f * DegToRad)
    , squeezeUV(0)
    , squeezeParam(nullptr)
    , uScale(1.0f)
    , vScale(1.0f)
    , useQuads(1)
    , numFaces(40)
{
    VAZevir::IParameterContainer *c = listingContainer();
    addParam(new VAZevir::GroupBoxParameter(QStringLiteral("coneBox"), tr("Cone"), c, 1, false));
    addParam(new VAZevir::NumGroupParameter<int>(
        QStringLiteral("coneSideFace"), tr("Show Side Face:"), c, &sideFace, 1, 0, 1, 1, false, 1));
    topFaceParam = addParam(new VAZevir::NumGroupParameter<int>(
        QStringLiteral("coneTopFace"), tr("Show Top Face:"), c, &topFace, 1, 0, 1, 1, false, 1));
    addParam(new VAZevir::NumGroupParameter<int>(QStringLiteral("coneBottomFace"),
        tr("Show Bottom Face:"), c, &bottomFace, 1, 0, 1, 1, false, 1));
    openBeginParam = addParam(new VAZevir::NumGroupParameter<int>(QStringLiteral("coneFaceOpenBeg"),
        tr("Opening Beginning:"), c, &openBegin, 1, 0, 1, 1, false, 1));
    openEndParam = addParam(new VAZevir::NumGroupParameter<int>(
        QStringLiteral("coneFaceOpenEnd"), tr("Opening End:"), c, &openEnd, 1, 0, 1, 1, false, 1));
    addParam(new VAZevir::NumGroupParameter<float>(QStringLiteral("coneCap"), tr("Top Cap:"), c,
        &topCap, VAZevir::NumGroupRangeDefs1<float>(0.01f, 1.0f, 1.0f), true, 1));
    addWedgeAngle(QStringLiteral("coneWedgeAngle"), &wedgeAngle);
    squeezeParam = addSqueezeUV(QStringLiteral("coneSqueezeUV"), &squeezeUV);
    addTessellationBox(QStringLiteral("coneTesselBox"), tr("Cone Tessellation"),
        QStringLiteral("coneTesselQuadFaces"), &useQuads);
    addTessellationFaces(QStringLiteral("coneTesselNumFaces"), &numFaces, 3, 2000, 40);

    listenToChanges(this);
    paramChanged(nullptr);
}

Cone::~Cone() = default;

void Cone::paramChanged(VAZevir::Parameter *p)
{
    if (!concerns(p, QStringLiteral("cone")))
        return;
    meshValid = false;
    if (!p || p->named(QStringLiteral("coneWedgeAngle"))) {
        wedgeRad = wedgeAngle * DegToRad;
        showActive(openBeginParam, wedgeAngle < 360.0f);
        showActive(openEndParam, wedgeAngle < 360.0f);
    }
    if (!p || p->named(QStringLiteral("coneCap"))) {
        // The flank's radius 0.5 (0.5 - z) taken at z = topCap - 0.5: a cap of 0.6 ends at z = 0.1
        // with radius 0.2.
        topRadius = 0.5f * (1.0f - topCap);
        // A whole cone ends in its apex: there is no top cap to show.
        showActive(topFaceParam, topCap < 1.0f);
    }
    // Renewed on each change to the cone while the switch is on, including the change that turns
    // it on. While it is off the scales may be out of date, so readers must test squeezeUV first,
    // as refineHit and updateMesh do. A 90 degree wedge with a cap of 0.5 gives uScale 4 and
    // vScale 2.
    if (squeezeUV) {
        uScale = 360.0f / wedgeAngle;
        vScale = 1.0f / topCap;
    }
    if (!p || !p->named(QStringLiteral("coneSqueezeUV")))
        showActive(squeezeParam, wedgeAngle < 360.0f || topCap < 1.0f);
}

int Cone::hit(const VAZevir::Ray &ray, HitRecord &record, int element) const
{
    Q_UNUSED(element)
    int result = 0;
    const float zt = topCap - 0.5f;
    // A successful test shortens record.distance, so later parts compete with the nearest hit so
    // far and face ends up naming the winner. The distance the caller passes in acts as the far
    // limit.
    if (sideFace && coneHit(ray, record, topCap, wedgeRad)) {
        record.face = Flank;
        result = 1;
    }
    if (topFace && topCap < 1.0f
        && diskHit(ray, record, zt, topRadius * topRadius, 0.0f, wedgeRad)) {
        record.face = TopCap;
        result = 1;
    }
    if (bottomFace && diskHit(ray, record, -0.5f, 0.25f, 0.0f, wedgeRad)) {
        record.face = Bottom;
        result = 1;
    }
    if (wedgeAngle >= WholeWedge)
        return result;

    // So close to the apex the quad's top edge would have almost no length. The fourth corner is
    // therefore ignored and the first one lifted to z = 0.5, which leaves a triangle of apex, base
    // centre and base rim.
    const bool pointed = topCap >= PointedCap;
    const int cornerCount = pointed ? 3 : 4;
    const VAZevir::Point top(0.0f, 0.0f, pointed ? 0.5f : zt);
    const VAZevir::Point base(0.0f, 0.0f, -0.5f);
    if (openBegin) {
        const VAZevir::Point corners[4]
            = {top, base, VAZevir::Point(0.0f, -0.5f, -0.5f), VAZevir::Point(0.0f, -topRadius, zt)};
        if (openingHit(corners, cornerCount, ray, record)) {
            record.face = OpeningBegin;
            result = 1;
        }
    }
    if (openEnd) {
        const float s = std::sin(wedgeRad);
        const float c = std::cos(wedgeRad);
        const VAZevir::Point corners[4] = {top, base, VAZevir::Point(0.5f * s, -0.5f * c, -0.5f),
            VAZevir::Point(topRadius * s, -topRadius * c, zt)};
        if (openingHit(corners, cornerCount, ray, record)) {
            record.face = OpeningEnd;
            result = 1;
        }
    }
    return result;
}

int Cone::refineHit(const SolidRay &ray, HitRecord &record) const
{
    switch (record.face) {
    case Flank:
        coneRefineHit(ray, record);
        break;
    case TopCap:
    case Bottom:
        diskRefineHit(ray, record, record.face == TopCap ? topRadius : 0.5f);
        // Height replaces any v from the disk routine, so a disk has one constant v, 0 on the base
        // and topCap on the top, equal to the flank's v along the shared rim.
        record.v = record.point.z() + 0.5f;
        break;
    case OpeningBegin:
        flatPolyRefineHit(ray, record, VAZevir::Vector(-1.0f, 0.0f, 0.0f));
        record.u = 0.0f;
        break;
    default:
        // The outward normal is the direction of growing angle at the cut: (0, 1, 0) for a 90
        // degree wedge. This branch also takes any index not listed above.
        flatPolyRefineHit(
            ray, record, VAZevir::Vector(std::cos(wedgeRad), std::sin(wedgeRad), 0.0f));
        record.u = wedgeAngle / 360.0f;
        break;
    }
    if (squeezeUV) {
        record.u *= uScale;
        record.v *= vScale;
    }
    return 0;
}

void Cone::calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const
{
    const float zt = topCap - 0.5f;
    const float topRim = 0.5f * (1.0f - topCap);
    auto world = [transform](VAZevir::Point p) {
        if (transform)
            transform->toWorld(p);
        return p;
    };
    box.set(world(VAZevir::Point(0.0f, 0.0f, -0.5f)), world(VAZevir::Point(0.0f, 0.0f, zt)));
    for (int j = 0; j < VAZevir::SineTableSize; ++j) {
        const float s = VAZevir::sin_lut[j];
        const float c = VAZevir::cos_lut[j];
        box += world(VAZevir::Point(0.5f * s, -0.5f * c, -0.5f));
        if (topCap < PointedCap)
            box += world(VAZevir::Point(topRim * s, -topRim * c, zt));
        // Tested after the points are added, so that the box reaches past the cut instead of
        // stopping short of it. At 90 degrees entry 16 is still inside, and entry 17 at 95.625
        // degrees is added before the loop ends.
        if (float(j) * TableStep > wedgeAngle)
            break;
    }
}

float Cone::surfaceArea(const VAZevir::AffineTransform *transform) const
{
    // This is pi (0.5 + r) times the slant height sqrt(5) (0.5 - r). A pointed cone gives about
    // 1.756, a cap of 0.5 with r = 0.25 about 1.317.
    const float area = FlankAreaFactor * (0.25f - topRadius * topRadius);
    if (!transform || !transform->scaled)
        return area;
    const VAZevir::Vector x = transform->toWorld(VAZevir::Vector(1.0f, 0.0f, 0.0f));
    const VAZevir::Vector y = transform->toWorld(VAZevir::Vector(0.0f, 1.0f, 0.0f));
    const VAZevir::Vector z = transform->toWorld(VAZevir::Vector(0.0f, 0.0f, 1.0f));
    return area * std::sqrt(x.magnitude2() * y.magnitude2() * z.magnitude2());
}

void Cone::updateMesh() const
{
    meshData.clear();
    const int n = std::max(numFaces, 3);
    const float r = 0.5f * (1.0f - topCap);
    const float zt = topCap - 0.5f;
    const bool point = r < PointTopRadius;
    const bool whole = wedgeAngle > WholeWedge;
    const bool quads = useQuads != 0;
    const bool side = sideFace != 0;
    const bool top = topFace != 0 && !point;
    const bool bottom = bottomFace != 0;
    const bool begin = !whole && openBegin != 0;
    const bool end = !whole && openEnd != 0;
    const float step = wedgeRad / float(n);

    // An index of -1 marks a vertex no shown face needs. These conditions must cover each later
    // use of the index, or -1 would be passed on as a corner.
    const int topCentre
        = (begin || end || top || (side && point)) ? meshData.addVertex(0.0f, 0.0f, zt) : -1;
    const int baseCentre = (bottom || begin || end) ? meshData.addVertex(0.0f, 0.0f, -0.5f) : -1;
    int topRimFirst = -1;
    if (begin || side || top)
        topRimFirst = point ? topCentre : meshData.addVertex(0.0f, -r, zt);
    const int baseRimFirst
        = (begin || side || bottom) ? meshData.addVertex(0.0f, -0.5f, -0.5f) : -1;

    int topPrev = topRimFirst;
    int basePrev = baseRimFirst;
    // A whole cone has n distinct rim positions, and its last segment is closed after the loop
    // with the first vertices, so no seam vertex is doubled. A cut cone needs n + 1 positions.
    // With 40 faces over 360 degrees the step is 9 degrees and k ends at 39.
    const int last = whole ? n - 1 : n;
    for (int k = 1; k <= last; ++k) {
        const float theta = float(k) * step;
        const float s = std::sin(theta);
        const float c = std::cos(theta);
        const bool endHere = end && k == n;
        int base = -1;
        if (side || bottom || endHere) {
            base = meshData.addVertex(0.5f * s, -0.5f * c, -0.5f);
            if (bottom)
                meshData.addTriangle(baseCentre, base, basePrev);
        }
        int rim = topCentre;
        if (!point && (side || top || endHere)) {
            rim = meshData.addVertex(r * s, -r * c, zt);
            if (top)
                meshData.addTriangle(topCentre, topPrev, rim);
            if (side)
                meshData.addFace(quads, topPrev, basePrev, base, rim);
        } else if (point && side) {
            meshData.addTriangle(topCentre, basePrev, base);
        }
        // After the loop these hold the rim vertices of the last angle, which the closing segment
        // or the end opening needs.
        topPrev = rim;
        basePrev = base;
    }

    if (whole) {
        if (bottom)
            meshData.addTriangle(baseCentre, baseRimFirst, basePrev);
        if (!point) {
            if (top)
                meshData.addTriangle(topCentre, topPrev, topRimFirst);
            if (side)
                meshData.addFace(quads, topPrev, basePrev, baseRimFirst, topRimFirst);
        } else if (side) {
            meshData.addTriangle(topCentre, basePrev, baseRimFirst);
        }
    } else if (point) {
        if (begin)
            meshData.addTriangle(topCentre, baseCentre, baseRimFirst);
        if (end)
            meshData.addTriangle(baseCentre, topCentre, basePrev);
    } else {
        if (begin)
            meshData.addFace(quads, topCentre, baseCentre, baseRimFirst, topRimFirst);
        if (end)
            meshData.addFace(quads, baseCentre, topCentre, topPrev, basePrev);
    }
    meshData.fillNormals();

    Facetry::Mesh &mesh = *static_cast<Facetry::Mesh *>(meshData.meshPtr());
    const int faceCount = mesh.faceCount();
    for (int f = 0; f < faceCount; ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> face = mesh.face(f);
        const int corners = face.vertexCount();
        if (corners <= 0)
            continue;
        Facetry::Vec3 centre(0.0f, 0.0f, 0.0f);
        for (int k = 0; k < corners; ++k)
            centre = centre + mesh.vertex(face.v(k));
        centre = centre * (1.0f / float(corners));
        for (int k = 0; k < corners; ++k) {
            const Facetry::Vec3 p = mesh.vertex(face.v(k));
            // The nudge gives a vertex the angle of its own face. Without it the apex would get u
            // = 0.5 in each flank face, as atan2(0, 0) is 0, and the closing face of a whole cone
            // would read 0 at the seam instead of nearly 1. With 40 faces the apex of the first
            // flank triangle leans toward 4.5 degrees, so u = 0.0125.
            const Facetry::Vec3 q = p + (centre - p) * CornerNudge;
            float u = (Pi - std::atan2(q.x(), q.y())) * InvTwoPi;
            float v = q.z() + 0.5f;
            if (squeezeUV) {
                u *= uScale;
                v *= vScale;
            }
            // Stored per vertex and face, because faces that share a vertex can need different u
            // there.
            mesh.setVertexTexCoord(face.v(k).idx(), f, Facetry::Vec3(u, v, 0.0f));
        }
    }
}

} // namespace LTTracer
